// The layer pick dialog (resource 111) over the layers of a document, with
// an optional by-block button, source list and "Создать..." button.
#pragma once

#include <foundation/CKxUiDriverDialog.h>

#include <db/ObjectId.h>

class ZcApDocument;

class KxBsDlgLayersTable : public CKxUiDriverDialog {
public:
  explicit KxBsDlgLayersTable(CWnd* pParent = nullptr);

  // In/out: the layer (preselected); null after the by-block button.
  ZcDbObjectId m_idLayer;
  // Shows and enables the by-block button "ПоБлоку".
  int m_bByBlock = 0;
  // Enables the layer-source list "Источник слоев:" (the open drawings).
  int m_bChooseSource = 0;
  // Enables "Создать..." while the chosen source is m_pDoc.
  int m_bCreate = 0;
  // Receives the ids of layers created in the dialog (may be null; caller-owned).
  ZcDbObjectIdArray* m_pArrCreated = nullptr;
  // The document whose layers are shown (null: the current document).
  ZcApDocument* m_pDoc = nullptr;
  // 1: one layer; 0: several.
  int m_bSingle = 1;
  // Read after OK: the chosen layers (several) and whether by-block was chosen.
  ZcDbObjectIdArray m_arrLayers;
  int m_bByBlockChosen = 0;

  // Caption of the by-block button, the create button and the source list.
  static CString ByBlockCaption();
  static CString CreateCaption();

protected:
  void Describe(kxp::ModalDialogRequest& request) override;
  bool OnOK(const std::vector<int>& chosen) override;
  int OnButton(const std::wstring& caption) override;
  void OnSource(int index) override;

private:
  ZcApDocument* sourceDocument() const;
  std::vector<ZcApDocument*> m_sources;
  ZcApDocument* m_pSource = nullptr;
  ZcDbObjectIdArray m_listed;
};
