// The line-type pick dialog (resource 109, "Типы линий"): the line types of
// the working drawing, or those of a line-type file ("ziviso.lin" by default).
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/KxBsLayersListCtrl.h>

#include <db/ObjectId.h>
#include <mfc/Controls.h>
#include <mfc/CString.h>

#include <string>
#include <string_view>
#include <vector>

class KxBsDlgGetLineType : public CKxUiDialog {
public:
  enum { IDD = 109 };
  static constexpr int kIdList = 2041;
  static constexpr int kIdFromDrawing = 2043;
  static constexpr int kIdFromFile = 2044;
  static constexpr int kIdFileName = 2045;
  static constexpr int kIdBrowse = 2046;

  explicit KxBsDlgGetLineType(CWnd* pParent = nullptr);
  ~KxBsDlgGetLineType() override;

private:
  CButton m_radioDrawing;
  KxBsLayersListCtrl m_list;

public:
  // The line-type file; after OK empty when the choice came from the drawing.
  CString m_strFile;
  // In: preselects by name when no id is given. Out (OK): the chosen name
  // ("ПоБлоку" / "ПоСлою" for by block / by layer).
  CString m_strLineType;
  // Set before DoModal: the current line type, preselected.
  ZcDbObjectId m_idLineType;
  // Set before DoModal: non-zero lists "ПоБлоку" and "ПоСлою".
  int m_bByBlockByLayer = 1;

  // One definition header of a line-type file: "*NAME,description".
  struct FileEntry {
    std::wstring name;
    std::wstring description;
  };
  // The definitions named in a line-type file's text: each line holding an
  // asterisk and a comma, the name between the first of each, the
  // description after the comma. Lines end at CR LF (an empty line joins the
  // next; text after the last CR LF is not read); at most 20000 lines.
  static std::vector<FileEntry> ParseFileEntries(std::wstring_view text);

  BOOL OnInitDialog() override;
  void OnOK() override;
  KxBsLayersListCtrl& List() { return m_list; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFromDrawing();
  afx_msg void OnFromFile();
  afx_msg void OnBrowse();
  afx_msg void OnDblClkList(NMHDR* nm, LRESULT* result);
  DECLARE_MESSAGE_MAP()

private:
  void FillFromDrawing();
  void FillFromFile();
};
