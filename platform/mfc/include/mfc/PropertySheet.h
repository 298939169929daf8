// Property sheets: a dialog with a tab per page, OK, Cancel and Apply.
//
// A page (CPropertyPage) is a child dialog made from its template the first
// time its tab becomes active. The sheet talks to its pages with WM_NOTIFY
// property-sheet notifications, which CPropertyPage turns into virtual
// calls:
//   PSN_SETACTIVE   OnSetActive      FALSE refuses the activation
//   PSN_KILLACTIVE  OnKillActive     FALSE keeps the user on the page
//                                    (the default validates with UpdateData)
//   PSN_APPLY       OnApply          FALSE: the values are not accepted
//   PSN_QUERYCANCEL OnQueryCancel    FALSE keeps the sheet open
//   PSN_RESET       OnReset          after the sheet was cancelled
// Switching tabs sends PSN_KILLACTIVE to the page being left, then
// PSN_SETACTIVE to the page coming. OK sends PSN_KILLACTIVE to the active
// page, then PSN_APPLY to every page made so far, in tab order, and closes
// with IDOK when all accepted; Apply does the same without closing and
// disables itself; Cancel sends PSN_QUERYCANCEL to the active page, then
// PSN_RESET to every page made so far, and closes with IDCANCEL. The Apply
// button is enabled by a page's SetModified(TRUE).
//
// The sheet is a dialog of the window model (modal through DoModal, answered
// by the modal-dialog driver, or modeless through Create); its tab control
// has the id AFX_IDC_TAB_CONTROL and its Apply button ID_APPLY_NOW.
#pragma once

#include <mfc/Dialog.h>
#include <mfc/TabCtrl.h>

#include <vector>

#ifndef PSN_FIRST
#define PSN_FIRST (0U - 200U)
#endif
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021

typedef struct _PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  // The tab caption comes from the string table (nIDCaption), else from the
  // template's caption.
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  ~CPropertyPage() override;

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  // A page's OK and Cancel do nothing: the sheet closes.
  void OnOK() override;
  void OnCancel() override;

  // Enables (or disables) the sheet's Apply button for this page's changes.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }
  CString GetCaption() const { return m_strCaption; }
  // Sets the tab caption (before the page is added to a made sheet).
  void SetCaption(LPCTSTR lpszCaption) { m_strCaption = lpszCaption ? lpszCaption : L""; }

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The sheet does the keyboard for its pages.
  BOOL PreTranslateMessage(MSG* pMsg) override;

private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet = nullptr;
  CString m_strCaption;
  BOOL m_bModified = FALSE;
  BOOL m_bFirstSetActive = TRUE;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  CPropertySheet();
  explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  // The caption from the string table of the current resource module.
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return int(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
  int GetActiveIndex() const { return m_hWnd ? m_nActive : m_nStartPage; }
  // Switches pages as the program's choice: the page left is still asked
  // (PSN_KILLACTIVE). FALSE when refused or out of range.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  CTabCtrl* GetTabControl() { return m_tab.m_hWnd ? &m_tab : nullptr; }
  void SetTitle(LPCTSTR lpszText);
  // Presses one of the sheet's buttons (PSBTN_OK, PSBTN_APPLYNOW, PSBTN_CANCEL).
  BOOL PressButton(int nButton);

  INT_PTR DoModal() override;
  using CDialog::Create;
  // Modeless; the sheet shows at once.
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Called by a page's SetModified.
  void PageChanged(CPropertyPage* pPage, BOOL bChanged);

protected:
  afx_msg void OnApplyNow();
  afx_msg void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  UINT BuildTemplate(DWORD style, DWORD exStyle);
  LRESULT Notify(CPropertyPage* page, UINT code);
  bool MakePage(int index);
  bool ShowPage(int index);
  bool ApplyAll();

  CString m_strCaption;
  std::vector<CPropertyPage*> m_pages;
  CTabCtrl m_tab;
  int m_nStartPage = 0;
  int m_nActive = -1;
};
