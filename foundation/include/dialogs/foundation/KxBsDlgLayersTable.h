// KxBsDlgLayersTable: the modal layer choice dialog (resource 111, "Выбор
// слоя"). It lists the layers of one open drawing (the source), lets the user
// switch the source among the open drawings, choose one layer or several,
// choose "by block" or create a new layer (KxBsDlgGetLayer). A layer chosen
// in another drawing is copied into the target drawing.
//
// The caller constructs it, sets the fields it needs, calls DoModal() and on
// IDOK reads m_idLayer, m_arrLayers and m_bByBlockChosen.
#pragma once

#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiListCtrlEx.h>

#include <db/ObjectId.h>
#include <mfc/Controls.h>
#include <mfc/CString.h>
#include <rx/ZcArray.h>

class ZcApDocument;
class ZcDbDatabase;

class KxBsDlgLayersTable : public CKxUiDialog {
public:
  explicit KxBsDlgLayersTable(CWnd* parent);
  ~KxBsDlgLayersTable() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CKxUiListCtrlEx m_list;
  CComboBox m_sources;
  // The layer name last handled.
  CString m_strLayerName = L"0";
  // Position of the source drawing in the source list, and its database.
  int m_nSourceIndex = 0;
  ZcDbDatabase* m_pSourceDb = nullptr;
  // In: the layer to preselect. Out: the chosen layer (first of the chosen
  // list); null for by block.
  ZcDbObjectId m_idLayer;
  // The "ПоБлоку" button is shown and enabled.
  int m_bByBlock = 0;
  // The source list is enabled.
  int m_bChooseSource = 1;
  // "Создать..." may be enabled (only while the source is the target).
  int m_bCreate = 1;
  // Out: the by-block button was used.
  int m_bByBlockChosen = 0;
  // Optional out lists (caller-owned): layers created or copied into the
  // target drawing, and line types loaded while creating layers.
  ZcDbObjectIdArray* m_pArrCreated = nullptr;
  ZcDbObjectIdArray* m_pArrLoadedLineTypes = nullptr;
  // The drawing in which the chosen layers must exist.
  ZcApDocument* m_pDoc = nullptr;
  // Appearance of the create-layer dialog's grid: host style, two-tone look.
  int m_bAcadStyle = 1;
  int m_bVSDotNetLook = 1;
  int m_nSortColumn = 0;
  // 1: one layer; 0: several.
  int m_bSingle = 1;
  // Out: the chosen layers, in list order.
  ZcDbObjectIdArray m_arrLayers;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClickList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnCreateLayer();
  afx_msg void OnSourceChanged();
  afx_msg void OnByBlock();
  DECLARE_MESSAGE_MAP()

private:
  // Sort comparison of two rows (indices) by the texts of the sort column.
  static int CompareRows(LPARAM a, LPARAM b, LPARAM column);
  void FillList();
  // The suggested name of a new layer: "Слой" and the first number from 1
  // that no listed layer name begins with.
  CString SuggestedName();
  // Cancels as a failure: the cancelling flag and the host's cancel.
  void CancelFailed();

  // The open instance (for the sort comparison); null when none.
  static KxBsDlgLayersTable* s_pCurrent;
};
