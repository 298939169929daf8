/*
 * Runs tabbed dialogs whose pages are dialogs themselves. The sheet builds a temporary template
 * sized to its pages and creates each page window when that page is first shown. It talks to pages
 * through WM_NOTIFY with PSN_ codes, which CPropertyPage::OnNotify turns into virtual calls. A
 * page being left is asked with PSN_KILLACTIVE before ShowPage sends PSN_SETACTIVE to the next.
 * The sheet keeps plain pointers and does not delete its pages, so a page must outlive the sheet
 * or be removed first.
 */
#include <mfc/DialogTemplate.h>
#include <mfc/PropertySheet.h>

#include "WindowModel.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

// ---- CPropertyPage -----------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
  CString caption;
  // The string resource wins; the template's own caption is used when there is no id or loading
  // fails.
  if (nIDCaption && caption.LoadString(nIDCaption))
    m_strCaption = caption;
  else if (const kxp::DialogTemplate* t = kxp::FindDialogTemplate(nIDTemplate))
    m_strCaption = t->caption.c_str();
}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() {
  // The first time the controls were filled by OnInitDialog.
  if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
  else UpdateData(FALSE);
  return TRUE;
}

// A failed transfer from the controls refuses the change, which keeps this page active.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
void CPropertyPage::OnOK() { m_bModified = FALSE; }
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL bChanged) {
  // Stored before the sheet is told, because PageChanged reads the flags of its pages.
  m_bModified = bChanged;
  if (m_pSheet) m_pSheet->PageChanged(this, bChanged);
}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  // Only notifications sent by the sheet are handled here; those from the page's own controls go
  // to CDialog.
  if (hdr && m_pSheet && hdr->hwndFrom == m_pSheet->m_hWnd) {
    LRESULT r = 0;
    switch (hdr->code) {
      // The answers are inverted for the sheet: a virtual returning TRUE becomes 0, which lets the
      // sheet go on.
      case PSN_SETACTIVE: r = OnSetActive() ? 0 : -1; break;
      case PSN_KILLACTIVE: r = OnKillActive() ? FALSE : TRUE; break;
      case PSN_APPLY: r = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
      case PSN_RESET: OnReset(); break;
      case PSN_QUERYCANCEL: r = OnQueryCancel() ? FALSE : TRUE; break;
      default: return CDialog::OnNotify(wParam, lParam, pResult);
    }
    if (pResult) *pResult = r;
    return TRUE;
  }
  return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// ---- CPropertySheet ----------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
  ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnApplyNow)
  ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChange)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : L""), m_nStartPage(int(iSelectPage)) {
  m_pParentWnd = pParentWnd;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_nStartPage(int(iSelectPage)) {
  m_strCaption.LoadString(nIDCaption);
  m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
  for (CPropertyPage* p : m_pages) p->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
  // Adding a page twice has no effect.
  if (!pPage || GetPageIndex(pPage) >= 0) return;
  m_pages.push_back(pPage);
  pPage->m_pSheet = this;
  if (m_tab.m_hWnd) m_tab.InsertItem(int(m_pages.size()) - 1, pPage->m_strCaption.GetString());
}

// An unknown page gives index -1, which the other overload ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= int(m_pages.size())) return;
  CPropertyPage* page = m_pages[size_t(nPage)];
  bool wasActive = m_hWnd && nPage == m_nActive;
  if (page->m_hWnd) page->DestroyWindow();
  page->m_pSheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_tab.m_hWnd) m_tab.DeleteItem(nPage);
  if (!m_hWnd) return;
  if (wasActive) {
    // Cleared first so that ShowPage sees no old page to hide. The page that moves into the gap is
    // shown, or the new last one: removing index 2 of three pages shows index 1.
    m_nActive = -1;
    if (!m_pages.empty()) ShowPage(std::min(nPage, int(m_pages.size()) - 1));
  } else if (nPage < m_nActive) {
    // The active page moved down one place: with page 2 active, removing page 0 makes it page 1.
    --m_nActive;
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < int(m_pages.size()) ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
  m_strCaption = lpszText ? lpszText : L"";
  if (m_hWnd) SetWindowText(m_strCaption);
}

LRESULT CPropertySheet::Notify(CPropertyPage* page, UINT code) {
  // A missing page or one without a window answers 0, which callers read as consent.
  if (!page || !page->m_hWnd) return 0;
  // May live on the stack because SendMessage returns only after the page has handled it.
  PSHNOTIFY n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

UINT CPropertySheet::BuildTemplate(DWORD style, DWORD exStyle) {
  // Each built template gets a new id, so sheets open at the same time do not share one.
  static UINT next = 0x7F000000u;
  // The page area is as large as the largest page (dialog units).
  int w = 120, h = 60;
  for (CPropertyPage* p : m_pages)
    if (const kxp::DialogTemplate* t = kxp::FindDialogTemplate(p->GetTemplateId())) {
      w = std::max(w, int(t->rect.Width()));
      h = std::max(h, int(t->rect.Height()));
    }
  // The tab adds its row (26 px) and a 4 px inset around the pages.
  int tabW = w + 6, tabH = h + 24;
  // For a largest page of 200 by 100, the tab is 206 by 124, the sheet 214 wide, the buttons start
  // at 134 and the height is 154.
  int width = tabW + 8, buttonsTop = 4 + tabH + 6, height = buttonsTop + 14 + 6;
  kxp::DialogTemplate t(++next, m_strCaption.GetString(), CRect(0, 0, width, height), style);
  t.exStyle = exStyle;
  t.AddControl(AFX_IDC_TAB_CONTROL, WC_TABCONTROL, L"", CRect(4, 4, 4 + tabW, 4 + tabH), WS_TABSTOP);
  // Places three buttons of 50 with gaps of 4 against the right margin: at width 214, x is 52 and
  // Apply ends at 210.
  int x = width - 4 - 3 * 50 - 2 * 4;
  t.AddButton(IDOK, L"OK", CRect(x, buttonsTop, x + 50, buttonsTop + 14), BS_DEFPUSHBUTTON | WS_TABSTOP);
  t.AddButton(IDCANCEL, L"Cancel", CRect(x + 54, buttonsTop, x + 104, buttonsTop + 14), WS_TABSTOP);
  t.AddButton(ID_APPLY_NOW, L"&Apply", CRect(x + 108, buttonsTop, x + 158, buttonsTop + 14), WS_TABSTOP);
  kxp::RegisterDialogTemplate(t);
  return t.resourceId;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd) return -1;
  m_nIDHelp = BuildTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0);
  INT_PTR r = CDialog::DoModal();
  // The template is registered only while the dialog runs; the next run builds another from the
  // pages held then.
  kxp::UnregisterDialogTemplate(m_nIDHelp);
  return r;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle) {
  if (m_hWnd) return FALSE;
  if (dwStyle == DWORD(-1)) dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  UINT id = BuildTemplate(dwStyle | WS_VISIBLE, dwExStyle);
  BOOL ok = CDialog::Create(id, pParentWnd ? pParentWnd : m_pParentWnd);
  kxp::UnregisterDialogTemplate(id);
  return ok;
}

BOOL CPropertySheet::OnInitDialog() {
  // Reset because the sheet may be opened again after an earlier run.
  m_nActive = -1;
  m_tab.SubclassDlgItem(AFX_IDC_TAB_CONTROL, this);
  for (int i = 0; i < int(m_pages.size()); ++i) m_tab.InsertItem(i, m_pages[size_t(i)]->m_strCaption.GetString());
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
  // A start page out of range falls back to the first.
  int start = (m_nStartPage >= 0 && m_nStartPage < int(m_pages.size())) ? m_nStartPage : 0;
  if (!m_pages.empty()) ShowPage(start);
  return TRUE;
}

bool CPropertySheet::MakePage(int index) {
  CPropertyPage* page = m_pages[size_t(index)];
  // A page window is made once and then kept, so its controls hold their contents while other tabs
  // are shown.
  if (page->m_hWnd) return true;
  // Pages are children of the sheet whatever their template says.
  UINT id = page->GetTemplateId();
  const kxp::DialogTemplate* t = kxp::FindDialogTemplate(id);
  if (!t) return false;
  // A full copy, needed to put the template back after the page has been created from a changed
  // one.
  kxp::DialogTemplate original = *t;
  bool patched = !(original.style & (WS_CHILD | DS_CONTROL));
  if (patched) {
    kxp::DialogTemplate child = original;
    child.style = (child.style & ~DWORD(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
    kxp::RegisterDialogTemplate(child);
  }
  BOOL made = page->Create(id, this);
  // Restored before the result is checked, so a failed creation does not leave the changed
  // template registered.
  if (patched) kxp::RegisterDialogTemplate(original);
  if (!made) return false;
  CRect area;
  m_tab.GetWindowRect(&area);
  // The page is a child of the sheet, so the tab's screen rectangle must become sheet coordinates
  // before AdjustRect cuts it down to the page area.
  ScreenToClient(&area);
  m_tab.AdjustRect(FALSE, &area);
  page->MoveWindow(&area);
  return true;
}

// Activates a page without asking the one being left (already asked).
bool CPropertySheet::ShowPage(int index) {
  if (index < 0 || index >= int(m_pages.size())) return false;
  if (!MakePage(index)) return false;
  CPropertyPage* page = m_pages[size_t(index)];
  // Asked before anything is hidden, so a refusal leaves the old page visible and active.
  if (Notify(page, PSN_SETACTIVE) != 0) return false;
  if (CPropertyPage* old = GetPage(m_nActive); old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
  m_nActive = index;
  m_tab.SetCurSel(index);
  page->ShowWindow(SW_SHOW);
  return true;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= int(m_pages.size())) return FALSE;
  if (!m_hWnd) {
    // Without a window the page is only remembered, and OnInitDialog opens it.
    m_nStartPage = nPage;
    return TRUE;
  }
  if (nPage == m_nActive) return TRUE;
  if (Notify(GetActivePage(), PSN_KILLACTIVE) != 0) return FALSE;
  return ShowPage(nPage) ? TRUE : FALSE;
}

void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* pResult) {
  *pResult = Notify(GetActivePage(), PSN_KILLACTIVE) != 0 ? TRUE : FALSE;
}

void CPropertySheet::OnTabChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // The tab control has already moved its selection by now, so a refusal has to move it back.
  int want = m_tab.GetCurSel();
  if (!ShowPage(want)) m_tab.SetCurSel(m_nActive);
}

bool CPropertySheet::ApplyAll() {
  if (Notify(GetActivePage(), PSN_KILLACTIVE) != 0) return false;
  for (int i = 0; i < int(m_pages.size()); ++i) {
    CPropertyPage* page = m_pages[size_t(i)];
    // Pages that were never shown have no window and are not asked to apply.
    if (!page->m_hWnd) continue;
    LRESULT r = Notify(page, PSN_APPLY);
    // PSNRET_INVALID brings the refusing page to the front; the other refusals leave the current
    // page. Pages earlier in the list have already applied by then.
    if (r == PSNRET_INVALID) ShowPage(i);
    if (r != PSNRET_NOERROR) return false;
  }
  // Reached only when no page refused, so a failed apply keeps the modified flags and the Apply
  // button as they are.
  for (CPropertyPage* p : m_pages) p->m_bModified = FALSE;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
  return true;
}

void CPropertySheet::OnOK() {
  if (ApplyAll()) EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  // Only the active page can stop the cancel; afterwards each page that has a window is told to
  // reset.
  if (Notify(GetActivePage(), PSN_QUERYCANCEL) != 0) return;
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) Notify(p, PSN_RESET);
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() { ApplyAll(); }

void CPropertySheet::PageChanged(CPropertyPage*, BOOL bChanged) {
  if (!m_hWnd) return;
  bool any = bChanged;
  // A page reporting no changes does not switch Apply off while another page is still modified.
  for (CPropertyPage* p : m_pages) any = any || p->m_bModified;
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(any ? TRUE : FALSE);
}

BOOL CPropertySheet::PressButton(int nButton) {
  if (!m_hWnd) return FALSE;
  int id = nButton == PSBTN_OK ? IDOK : nButton == PSBTN_CANCEL ? IDCANCEL : nButton == PSBTN_APPLYNOW ? ID_APPLY_NOW : 0;
  if (!id) return FALSE;
  HWND ctl = ::GetDlgItem(m_hWnd, id);
  // A disabled button refuses the press, as it would a real click.
  if (ctl && !::IsWindowEnabled(ctl)) return FALSE;
  // The handler runs before this returns, so TRUE means that the button was pressed, not that the
  // pages accepted.
  SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
  return TRUE;
}
