/*
 * Shows one dialog page at a time for a tab control. m_pages runs parallel to the control's items,
 * and m_active is the index of the current page, negative when there is none. A user's click
 * arrives as OnSelChanging, where the page may refuse, and then as OnSelChange. OnSelChange,
 * AddTab and SetActiveTab lead to Activate, which hides the old page and creates the new one on
 * first use.
 */
#include <ui/ZdUiTab.h>
#include <ui/ZdUiTabDialog.h>

#include <mfc/DialogTemplate.h>

IMPLEMENT_DYNAMIC(CZdUiTab, CTabCtrl)

BEGIN_MESSAGE_MAP(CZdUiTab, CTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGING, &CZdUiTab::OnSelChanging)
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, &CZdUiTab::OnSelChange)
END_MESSAGE_MAP()

CZdUiTab::CZdUiTab() = default;
CZdUiTab::~CZdUiTab() = default;

BOOL CZdUiTab::AddTab(int index, LPCTSTR name, UINT templateId, CDialog* pDialog) {
  if (!m_hWnd || !pDialog) return FALSE;
  if (index < 0 || index > int(m_pages.size())) index = int(m_pages.size());
  // The control goes first: if it refuses the item, m_pages is still unchanged and the indexes
  // agree.
  if (InsertItem(index, name) < 0) return FALSE;
  m_pages.insert(m_pages.begin() + index, Page{templateId, pDialog});
  if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(pDialog)) child->m_pTab = this;
  // A page inserted at or before the active one pushes it up: active 1 and index 0 give 2.
  if (m_active >= index && m_active >= 0) ++m_active;
  if (m_active < 0) Activate(0);
  return TRUE;
}

CDialog* CZdUiTab::GetDialogPointer(int index) const {
  return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].dialog : nullptr;
}

CZdUiTabMainDialog* CZdUiTab::GetMainDialog() const {
  CWnd* parent = GetParent();
  return parent ? dynamic_cast<CZdUiTabMainDialog*>(parent) : nullptr;
}

CRect CZdUiTab::GetPageRect() const {
  CRect r;
  GetWindowRect(&r);
  // Pages are children of the tab's parent, so the rectangle is needed in that window's client
  // coordinates.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  const_cast<CZdUiTab*>(this)->AdjustRect(FALSE, &r);
  return r;
}

BOOL CZdUiTab::SetActiveTab(int index) {
  if (index < 0 || index >= int(m_pages.size())) return FALSE;
  // SetCurSel sends no selection notifications, so Activate is called here and OnTabChanging is
  // not asked.
  SetCurSel(index);
  return Activate(index) ? TRUE : FALSE;
}

bool CZdUiTab::Activate(int index) {
  if (index < 0 || index >= int(m_pages.size())) return false;
  if (index == m_active) return true;
  CWnd* parent = GetParent();
  if (!parent) return false;
  if (CDialog* old = GetDialogPointer(m_active); old && old->m_hWnd) {
    if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(old)) child->OnTabActivation(FALSE);
    old->ShowWindow(SW_HIDE);
  }
  CDialog* page = m_pages[size_t(index)].dialog;
  if (!page->m_hWnd) {
    // Pages are children of the main dialog whatever their template says.
    UINT id = m_pages[size_t(index)].templateId;
    const kxp::DialogTemplate* t = kxp::FindDialogTemplate(id);
    if (!t) return false;
    kxp::DialogTemplate original = *t;
    bool patched = !(original.style & (WS_CHILD | DS_CONTROL));
    if (patched) {
      kxp::DialogTemplate child = original;
      child.style = (child.style & ~DWORD(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
      kxp::RegisterDialogTemplate(child);
    }
    BOOL made = page->Create(id, parent);
    // The child style was registered just for this Create; the original goes back even when
    // creation failed.
    if (patched) kxp::RegisterDialogTemplate(original);
    if (!made) return false;
  }
  m_active = index;
  CRect area = GetPageRect();
  page->MoveWindow(&area);
  page->ShowWindow(SW_SHOW);
  if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(page)) child->OnTabActivation(TRUE);
  return true;
}

void CZdUiTab::OnSelChanging(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // TRUE as the result makes the tab control keep its selection.
  if (auto* child = dynamic_cast<CZdUiTabChildDialog*>(GetDialogPointer(m_active)); child && child->m_hWnd)
    if (!child->OnTabChanging()) *pResult = TRUE;
}

void CZdUiTab::OnSelChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (!Activate(GetCurSel())) SetCurSel(m_active);
}
