// The line-type pick dialog (resource 109) over the working drawing's
// line-type table and the host's line-type file "ziviso.lin".
#pragma once

#include <foundation/CKxUiDriverDialog.h>

#include <db/ObjectId.h>

class KxBsDlgGetLineType : public CKxUiDriverDialog {
public:
  explicit KxBsDlgGetLineType(CWnd* pParent = nullptr);
  ~KxBsDlgGetLineType() override;

  // Set before DoModal: non-zero adds "ПоБлоку" and "ПоСлою" in front of the list.
  int m_bByBlockByLayer = 0;
  // Set before DoModal: the current line type, preselected.
  ZcDbObjectId m_idLineType;
  // Read after OK: the chosen name ("ПоБлоку" / "ПоСлою" for by-block / by-layer)
  // and the line-type file to load it from (empty when the drawing has it).
  CString m_strLineType;
  CString m_strFile;

protected:
  void Describe(kxp::ModalDialogRequest& request) override;
  bool OnOK(const std::vector<int>& chosen) override;

private:
  struct Entry {
    CString name;
    CString file;  // empty: in the drawing (or by-block / by-layer)
    ZcDbObjectId id;
  };
  std::vector<Entry> m_entries;
};
