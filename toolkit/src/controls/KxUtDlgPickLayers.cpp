// The layer list dialog: a sorted multi-selection list of layer names with
// buttons to tick all, none or the inverse.
#include <toolkit/KxUtDlgPickLayers.h>

#include "ToolkitStrings.h"

#include <mfc/DataExchange.h>
#include <mfc/DialogTemplate.h>

#include <vector>

namespace {

// Dialog template 7000 in dialog units.
struct TemplateRegistration {
  // Describes the dialog in code and registers it under its IDD, so the constructor below can
  // refer to the template by number.
  TemplateRegistration() {
    kxp::DialogTemplate t(KxUtDlgPickLayers::IDD, L"Список Слоев", CRect(0, 0, 199, 218));
    t.WithFont(L"MS Shell Dlg", 8);
    t.AddButton(IDOK, L"Да", CRect(19, 199, 69, 213), BS_DEFPUSHBUTTON | WS_TABSTOP)
        .AddButton(IDCANCEL, L"Отмена", CRect(75, 199, 125, 213))
        .AddListBox(KxUtDlgPickLayers::kIdList, CRect(5, 26, 194, 194),
                    LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER |
                        WS_TABSTOP)
        .AddButton(KxUtDlgPickLayers::kIdSelectAll, L"Выбрать &Все", CRect(5, 5, 64, 21))
        .AddButton(KxUtDlgPickLayers::kIdClearAll, L"&Очистить Все", CRect(70, 5, 129, 21))
        .AddButton(KxUtDlgPickLayers::kIdInvert, L"&Инвертировать", CRect(135, 5, 194, 21))
        .AddButton(9, L"Помощь", CRect(131, 199, 181, 213));
    kxp::RegisterDialogTemplate(t);
  }
};
// The constructor of this static object does the registration during static initialization, before
// a dialog is normally created.
const TemplateRegistration gTemplate;

}  // namespace

BEGIN_MESSAGE_MAP(KxUtDlgPickLayers, CKxUiDialog)
  ON_BN_CLICKED(KxUtDlgPickLayers::kIdSelectAll, &KxUtDlgPickLayers::OnSelectAll)
  ON_BN_CLICKED(KxUtDlgPickLayers::kIdClearAll, &KxUtDlgPickLayers::OnClearAll)
  ON_BN_CLICKED(KxUtDlgPickLayers::kIdInvert, &KxUtDlgPickLayers::OnInvert)
  ON_LBN_DBLCLK(KxUtDlgPickLayers::kIdList, &KxUtDlgPickLayers::OnDblClkList)
END_MESSAGE_MAP()

KxUtDlgPickLayers::KxUtDlgPickLayers(CWnd* parent) : CKxUiDialog(IDD, parent, kxut::ModuleInstance()) {
  SetDialogName(L"KxToolkit-KxUtDlgPickLayers");
  SetHelpTheme(L"ut_lay.htm");
}

void KxUtDlgPickLayers::DoDataExchange(CDataExchange* pDX) {
  CKxUiDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kIdList, m_list);
}

BOOL KxUtDlgPickLayers::OnInitDialog() {
  CenterWindow();
  // The base initialization comes before any use of m_list, since data exchange is what attaches
  // the member to the list box.
  CKxUiDialog::OnInitDialog();
  SetWindowText(m_strTitle.GetString());
  m_list.ResetContent();
  if (m_pItems != nullptr) {
    for (INT_PTR i = 0; i < m_pItems->GetSize(); ++i) m_list.AddString((*m_pItems)[i].GetString());
  }
  // The result array is also an input: names left from an earlier run are selected again. They are
  // looked up by text because LBS_SORT may place items in another order than m_pItems; a name that
  // is not found is skipped.
  if (m_pResult != nullptr) {
    for (INT_PTR i = 0; i < m_pResult->GetSize(); ++i) {
      const int at = m_list.FindString(-1, (*m_pResult)[i].GetString());
      if (at >= 0) m_list.SetSel(at, TRUE);
    }
  }
  return TRUE;
}

// The result is rebuilt from the selection only on OK, so Cancel leaves the caller's array as it
// was. Names come out in list order, which is sorted, and an empty selection gives an empty array.
void KxUtDlgPickLayers::OnOK() {
  if (m_pResult != nullptr) {
    m_pResult->RemoveAll();
    const int n = m_list.GetCount();
    for (int i = 0; i < n; ++i) {
      if (m_list.GetSel(i) > 0) {
        CString text;
        m_list.GetText(i, text);
        m_pResult->Add(text);
      }
    }
  }
  CKxUiDialog::OnOK();
}

// In a multiple-selection list box, index -1 applies the state to all items at once.
void KxUtDlgPickLayers::OnSelectAll() { m_list.SetSel(-1, TRUE); }

void KxUtDlgPickLayers::OnClearAll() { m_list.SetSel(-1, FALSE); }

void KxUtDlgPickLayers::OnInvert() {
  const int n = m_list.GetCount();
  // GetSel returns a positive value for a selected item and 0 for an unselected one. Each item is
  // read and flipped on its own, so the order does not matter.
  for (int i = 0; i < n; ++i) m_list.SetSel(i, m_list.GetSel(i) > 0 ? FALSE : TRUE);
}

// A double click accepts the dialog with the whole current selection, not just the clicked item.
void KxUtDlgPickLayers::OnDblClkList() { OnOK(); }
