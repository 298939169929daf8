/*
 * Links a tab dialog with its pages. OK or Cancel on the main dialog first tells the tab child
 * pages whose windows exist, in tab order, and then runs the base handler; pages without a window
 * are skipped. A page that gets OK or Cancel itself passes it on through GetMainDialog.
 */
#include <ui/ZdUiTabDialog.h>

IMPLEMENT_DYNAMIC(CZdUiTabMainDialog, CZdUiDialog)
IMPLEMENT_DYNAMIC(CZdUiTabChildDialog, CZdUiDialog)

CZdUiTabMainDialog::CZdUiTabMainDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiDialog(idd, pParent, hDialogResource) {}

CZdUiTabMainDialog::~CZdUiTabMainDialog() = default;

void CZdUiTabMainDialog::OnOK() {
  if (m_pTab)
    for (int i = 0; i < m_pTab->GetTabCount(); ++i)
      if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(m_pTab->GetDialogPointer(i)); child && child->m_hWnd)
        child->OnMainDialogOK();
  CZdUiDialog::OnOK();
}

void CZdUiTabMainDialog::OnCancel() {
  if (m_pTab)
    for (int i = 0; i < m_pTab->GetTabCount(); ++i)
      if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(m_pTab->GetDialogPointer(i)); child && child->m_hWnd)
        child->OnMainDialogCancel();
  CZdUiDialog::OnCancel();
}

CZdUiTabChildDialog::CZdUiTabChildDialog(CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiDialog(0, pParent, hDialogResource) {}

CZdUiTabChildDialog::~CZdUiTabChildDialog() = default;

CZdUiTabMainDialog* CZdUiTabChildDialog::GetMainDialog() const {
  // AddTab sets m_pTab; a page used without a tab falls back to its parent window.
  if (m_pTab) return m_pTab->GetMainDialog();
  CWnd* parent = GetParent();
  return parent ? dynamic_cast<CZdUiTabMainDialog*>(parent) : nullptr;
}

void CZdUiTabChildDialog::OnOK() {
  if (CZdUiTabMainDialog* main = GetMainDialog()) main->OnOK();
}

void CZdUiTabChildDialog::OnCancel() {
  if (CZdUiTabMainDialog* main = GetMainDialog()) main->OnCancel();
}

// Goes to CWnd directly, so the CDialog handling in between is skipped for a page.
BOOL CZdUiTabChildDialog::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }
