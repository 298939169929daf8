#include <ui/ZdUiBaseDialog.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CZdUiBaseDialog, CDialog)

CZdUiBaseDialog::CZdUiBaseDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CDialog(idd, pParent), m_hDialogResource(hDialogResource) {}

CZdUiBaseDialog::~CZdUiBaseDialog() = default;

INT_PTR CZdUiBaseDialog::DoModal() {
  m_bEditorCommand = FALSE;
  m_hidden.clear();
  m_hEnabledOwner = nullptr;
  INT_PTR r = CDialog::DoModal();
  // A dialog that closed during an interaction gives the input back.
  if (m_bEditorCommand) CompleteEditorCommand(FALSE);
  return r;
}

BOOL CZdUiBaseDialog::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }

void CZdUiBaseDialog::BeginEditorCommand() {
  if (m_bEditorCommand || !m_hWnd) return;
  m_bEditorCommand = TRUE;
  m_hidden.clear();
  m_hEnabledOwner = nullptr;
  // This dialog and the host dialogs that own it, innermost first.
  HWND last = m_hWnd;
  for (HWND h = m_hWnd; h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || !w->IsKindOf(RUNTIME_CLASS(CZdUiBaseDialog))) break;
    last = h;
    if (::IsWindowVisible(h)) {
      ::ShowWindow(h, SW_HIDE);
      m_hidden.push_back(h);
    }
  }
  // The window beyond the chain (the application frame) was disabled by the
  // modal loop; the editor needs it.
  HWND owner = ::GetParent(last);
  if (owner && !::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, TRUE);
    m_hEnabledOwner = owner;
  }
}

void CZdUiBaseDialog::CompleteEditorCommand(BOOL restoreDialogs) {
  if (!m_bEditorCommand) return;
  m_bEditorCommand = FALSE;
  if (m_hEnabledOwner && ::IsWindow(m_hEnabledOwner) && IsModal()) ::EnableWindow(m_hEnabledOwner, FALSE);
  m_hEnabledOwner = nullptr;
  if (restoreDialogs) {
    for (auto it = m_hidden.rbegin(); it != m_hidden.rend(); ++it)
      if (::IsWindow(*it)) ::ShowWindow(*it, SW_SHOWNORMAL);
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
      HWND focus = ::GetFocus();
      if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) SetFocus();
    }
  }
  m_hidden.clear();
}

void CZdUiBaseDialog::CancelEditorCommand() { CompleteEditorCommand(TRUE); }
