/*
 * Keeps a list of edit controls on a property page and has a numeric one check its value when it
 * loses the focus; a valid value is passed to AfterChangeValue. Pressing Enter and leaving the
 * page both move the focus on purpose, so they run through that same check. Cancelling leaves it
 * out, by m_bCancelling or because the focus went to the sheet's Cancel button. StartAcadCommand
 * and FinishAcadCommand form a pair around work done in the host window while the sheet is hidden.
 */
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/CKxUiPropertyPage.h>

#include <ed/CommandLine.h>
#include <gdi/CommCtrl.h>
#include <mfc/MessageQueue.h>

#include "CKxUiFormInternal.h"

IMPLEMENT_DYNAMIC(CKxUiPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKxUiPropertyPage, CPropertyPage)
  ON_CONTROL_RANGE(EN_KILLFOCUS, 0, 0xFFFF, &CKxUiPropertyPage::OnKillFocusEdit)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CKxUiPropertyPage::OnToolTipNotify)
END_MESSAGE_MAP()

CKxUiPropertyPage::CKxUiPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

CKxUiPropertyPage::~CKxUiPropertyPage() = default;

void CKxUiPropertyPage::AddEditControl(CWnd* wnd) {
  // A null window is not registered: switching its tooltips off would
  // dereference it at once (a crash), and so would every focus change.
  if (wnd == nullptr) return;
  // The list holds bare pointers and each lookup dereferences them, so a registered control has to
  // live as long as the page uses it.
  m_EditControls.Add(wnd);
  wnd->EnableToolTips(FALSE);
}

void CKxUiPropertyPage::AfterChangeValue(CKxUiNumericEdit*) {}

CKxUiNumericEdit* CKxUiPropertyPage::GetNumericEditCtrl(CWnd* wnd) {
  if (wnd == nullptr) return nullptr;
  for (INT_PTR i = 0; i < m_EditControls.GetSize(); ++i) {
    auto* registered = static_cast<CWnd*>(m_EditControls[i]);
    // CWnd::GetFocus may return a different CWnd object for the same window, hence the second
    // comparison by handle.
    if (registered == wnd || (registered->GetSafeHwnd() != nullptr && registered->GetSafeHwnd() == wnd->GetSafeHwnd()))
      return DYNAMIC_DOWNCAST(CKxUiNumericEdit, registered);
  }
  return nullptr;
}

CKxUiNumericEdit* CKxUiPropertyPage::GetNumericEditCtrl(UINT id) {
  if (GetSafeHwnd() == nullptr) return nullptr;
  for (INT_PTR i = 0; i < m_EditControls.GetSize(); ++i) {
    auto* registered = static_cast<CWnd*>(m_EditControls[i]);
    // Control ids are unique only within one parent, so a registered control that sits in another
    // window is passed over.
    if (registered->GetSafeHwnd() != nullptr && registered->GetParent() == this &&
        UINT(registered->GetDlgCtrlID()) == id)
      return DYNAMIC_DOWNCAST(CKxUiNumericEdit, registered);
  }
  return nullptr;
}

void CKxUiPropertyPage::OnKillFocusEdit(UINT id) {
  if (m_bCancelling) return;
  CKxUiNumericEdit* edit = GetNumericEditCtrl(id);
  if (edit == nullptr) return;
  // OnCancel sets m_bCancelling only after the button has taken the focus, so a move to Cancel has
  // to be recognised here.
  const HWND focus = ::GetFocus();
  if (CPropertySheet* sheet = GetSheet()) {
    CWnd* cancel = sheet->GetDlgItem(IDCANCEL);
    if (focus != nullptr && cancel != nullptr && focus == cancel->GetSafeHwnd()) return;
  }
  if (edit->ValidateValue()) AfterChangeValue(edit);
}

BOOL CKxUiPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // The focus goes to the page before the key is handled further, so the typed value is checked
  // first.
  if (pMsg != nullptr && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
      GetNumericEditCtrl(CWnd::GetFocus()) != nullptr)
    SetFocus();
  return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CKxUiPropertyPage::OnKillActive() {
  if (GetNumericEditCtrl(CWnd::GetFocus()) != nullptr) {
    CPropertySheet* sheet = GetSheet();
    CWnd* ok = sheet != nullptr ? sheet->GetDlgItem(IDOK) : nullptr;
    if (ok != nullptr) {
      ok->SetFocus();
      // If the focus is no longer on OK once messages have run, FALSE keeps this page active.
      kxp::PumpMessages();
      CWnd* now = CWnd::GetFocus();
      if (now == nullptr || now->GetSafeHwnd() != ok->GetSafeHwnd()) return FALSE;
    }
  }
  return CPropertyPage::OnKillActive();
}

void CKxUiPropertyPage::OnCancel() {
  // Set before the base call, so focus changes during closing no longer validate.
  m_bCancelling = 1;
  CPropertyPage::OnCancel();
}

BOOL CKxUiPropertyPage::OnToolTipNotify(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  if (pNMHDR == nullptr) return FALSE;
  const int id = kxbs::ui::ToolTipControlId(pNMHDR);
  const CString text = kxbs::ui::ControlToolTip(this, id, id != 0 ? GetNumericEditCtrl(UINT(id)) : nullptr);
  // A longer text is cut to what the fixed buffer holds.
  kxbs::ui::FillToolTip(pNMHDR, text);
  if (pResult != nullptr) *pResult = 0;
  return FALSE;
}

void CKxUiPropertyPage::StartAcadCommand() {
  if (CWnd* host = AfxGetMainWnd()) host->EnableWindow(TRUE);
  if (CPropertySheet* sheet = GetSheet()) sheet->ShowWindow(SW_HIDE);
}

void CKxUiPropertyPage::FinishAcadCommand() {
  if (CWnd* host = AfxGetMainWnd()) host->EnableWindow(FALSE);
  zcedPostCommandPrompt();
  if (CPropertySheet* sheet = GetSheet()) {
    sheet->ShowWindow(SW_SHOW);
    sheet->EnableWindow(TRUE);
  }
}
