// The tab main and child dialogs of the control library.
#include <foundation/CKxUiTabDialog.h>

#include <ed/CommandLine.h>
#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/KxBsServices.h>
#include <gdi/CommCtrl.h>
#include <gdi/ToolTipCtrl.h>
#include <mfc/MessageQueue.h>
#include <ui/ZdUiTab.h>

#include "CKxUiFormInternal.h"

IMPLEMENT_DYNAMIC(CKxUiTabChildDialog, CZcUiTabChildDialog)
IMPLEMENT_DYNAMIC(CKxUiTabMainDialog, CZcUiTabMainDialog)

// ---- pages ----------------------------------------------------------------------

CKxUiTabChildDialog::CKxUiTabChildDialog(CWnd* parent, HINSTANCE resourceInstance)
    : CZcUiTabChildDialog(parent, resourceInstance) {}
CKxUiTabChildDialog::~CKxUiTabChildDialog() = default;

void CKxUiTabChildDialog::AddEditControl(CWnd* edit) {
  m_edits.Add(edit);
  if (edit != nullptr && edit->GetSafeHwnd() != nullptr) edit->EnableToolTips(FALSE);
}

CKxUiNumericEdit* CKxUiTabChildDialog::GetNumericEditCtrl(UINT id) {
  CWnd* child = m_hWnd ? GetDlgItem(int(id)) : nullptr;
  return child ? kxbs::ui::FindEdit(m_edits, child->GetSafeHwnd()) : nullptr;
}

CKxUiNumericEdit* CKxUiTabChildDialog::GetNumericEditCtrl(CWnd* wnd) {
  return wnd ? kxbs::ui::FindEdit(m_edits, wnd->GetSafeHwnd()) : nullptr;
}

void CKxUiTabChildDialog::StartAcadCommand() {
  BeginEditorCommand();
  ShowWindow(SW_HIDE);
}

void CKxUiTabChildDialog::FinishAcadCommand() {
  CompleteEditorCommand(TRUE);
  zcedPostCommandPrompt();
  ShowWindow(SW_SHOWNORMAL);
}

unsigned long CKxUiTabChildDialog::GetControlSizeX(int id) {
  CWnd* child = m_hWnd ? GetDlgItem(id) : nullptr;
  if (child == nullptr) return 0;
  CRect r;
  child->GetWindowRect(&r);
  return static_cast<unsigned long>(r.Width());
}

unsigned long CKxUiTabChildDialog::GetControlSizeY(int id) {
  CWnd* child = m_hWnd ? GetDlgItem(id) : nullptr;
  if (child == nullptr) return 0;
  CRect r;
  child->GetWindowRect(&r);
  return static_cast<unsigned long>(r.Height());
}

void CKxUiTabChildDialog::AfterChangeValue(CKxUiNumericEdit*) {}
void CKxUiTabChildDialog::InitControlResize() {}
void CKxUiTabChildDialog::DoDataExchange(CDataExchange* pDX) { CZcUiTabChildDialog::DoDataExchange(pDX); }
BOOL CKxUiTabChildDialog::PreTranslateMessage(MSG* pMsg) { return CZcUiTabChildDialog::PreTranslateMessage(pMsg); }

void CKxUiTabChildDialog::OnKillFocusEdit(UINT id) {
  if (m_bCancelling) return;
  CKxUiNumericEdit* edit = GetNumericEditCtrl(id);
  if (edit == nullptr) return;
  const HWND focus = ::GetFocus();
  if (CZdUiTabMainDialog* main = GetMainDialog())
    if (CWnd* cancel = main->GetDlgItem(IDCANCEL); cancel != nullptr && focus == cancel->GetSafeHwnd()) {
      m_bRejected = 0;  // the field left without validation holds no rejected value
      return;
    }
  if (edit->ValidateValue()) {
    m_bRejected = 0;
    AfterChangeValue(edit);
  } else {
    m_bRejected = 1;  // the field takes the focus back through a posted message
  }
}

BOOL CKxUiTabChildDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_KILLFOCUS) {
    const BOOL r = CZcUiTabChildDialog::OnCommand(wParam, lParam);
    OnKillFocusEdit(LOWORD(wParam));
    return r;
  }
  return CZcUiTabChildDialog::OnCommand(wParam, lParam);
}

BOOL CKxUiTabChildDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (hdr != nullptr && hdr->code == TTN_NEEDTEXTW) {
    const int id = kxbs::ui::ToolTipControlId(hdr);
    CString text = kxbs::ui::ControlToolTip(this, id, id != 0 ? GetNumericEditCtrl(UINT(id)) : nullptr);
    kxbs::ui::FillToolTip(hdr, text);
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CZcUiTabChildDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CKxUiTabChildDialog::OnTabChanging() {
  // On this platform a click on a tab takes the focus (validating the field
  // that had it) before the tab asks whether it may change, and the rejected
  // field has the focus back, showing its previous valid value, by the time
  // it asks: the field test below would let the change through. The flag set
  // by that rejection refuses this one change, so the user stays on the page
  // with the field. It lasts only until the next ask (which it refuses, or
  // which clears it after its own validation below) or until the focus leaves
  // the field again (validating, or to Cancel without validation), so a later
  // change is decided afresh.
  if (m_bRejected) {
    m_bRejected = 0;
    kxp::PumpMessages();
    return FALSE;
  }
  CWnd* focus = CWnd::GetFocus();
  if (GetNumericEditCtrl(focus) != nullptr) {
    // Moving the focus validates the field; a rejected value keeps it there.
    CZdUiTabMainDialog* main = GetMainDialog();
    CWnd* ok = main ? main->GetDlgItem(IDOK) : nullptr;
    if (ok != nullptr) {
      ok->SetFocus();
      // A rejected value puts the focus back through a posted message.
      kxp::PumpMessages();
      // A rejection here is refused by this focus test; the flag it set must
      // not refuse the next ask as well.
      m_bRejected = 0;
      if (CWnd::GetFocus() != ok) return FALSE;
    }
  }
  return CZcUiTabChildDialog::OnTabChanging();
}

void CKxUiTabChildDialog::OnCancel() {
  m_bCancelling = 1;
  CZcUiTabChildDialog::OnCancel();
}

// ---- the main dialog ---------------------------------------------------------------

CKxUiTabMainDialog::CKxUiTabMainDialog(UINT templateId, CWnd* parent, HINSTANCE resourceInstance)
    : CZcUiTabMainDialog(templateId, parent, resourceInstance) {}
CKxUiTabMainDialog::~CKxUiTabMainDialog() = default;

void CKxUiTabMainDialog::StartAcadCommand() { BeginEditorCommand(); }
void CKxUiTabMainDialog::FinishAcadCommand() { CompleteEditorCommand(TRUE); }
void CKxUiTabMainDialog::InitControlResize() {}
void CKxUiTabMainDialog::DoDataExchange(CDataExchange* pDX) { CZcUiTabMainDialog::DoDataExchange(pDX); }

void CKxUiTabMainDialog::OnCancel() {
  if (CZdUiTab* tab = GetTabControl()) {
    const int active = tab->GetActiveTab();
    if (auto* page = dynamic_cast<CKxUiTabChildDialog*>(active >= 0 ? tab->GetDialogPointer(active) : nullptr))
      page->SetExitCancel();
  }
  CZcUiTabMainDialog::OnCancel();
}

BOOL CKxUiTabMainDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == 9 && HIWORD(wParam) == BN_CLICKED) {
    if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
    return TRUE;
  }
  return CZcUiTabMainDialog::OnCommand(wParam, lParam);
}

BOOL CKxUiTabMainDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_HELP) {
    if (!m_strHelpTheme.IsEmpty()) kxbsHelp(m_hWnd, m_strHelpTheme);
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CZcUiTabMainDialog::OnWndMsg(message, wParam, lParam, pResult);
}
