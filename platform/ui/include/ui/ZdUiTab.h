// CZdUiTab: the tab control of a host tabbed dialog. Each tab shows one child
// dialog (a page), made from its template the first time its tab becomes
// active and laid over the tab's display area. Before the user leaves a tab
// the active page is asked (CZdUiTabChildDialog::OnTabChanging); FALSE keeps
// the user on it. Pages are told OnTabActivation(FALSE) before they hide and
// OnTabActivation(TRUE) after they show.
#pragma once

#include <mfc/TabCtrl.h>

#include <vector>

class CDialog;
class CZdUiTabMainDialog;

class CZdUiTab : public CTabCtrl {
  DECLARE_DYNAMIC(CZdUiTab)
public:
  CZdUiTab();
  ~CZdUiTab() override;

  // Adds a page at `index` (appended when beyond the end); the dialog is
  // the caller's and is made as a child of the main dialog when shown.
  BOOL AddTab(int index, LPCTSTR name, UINT templateId, CDialog* pDialog);
  int GetTabCount() const { return int(m_pages.size()); }
  int GetActiveTab() const { return m_active; }
  // Shows the page (as the program's choice: the active page is not asked).
  BOOL SetActiveTab(int index);
  CDialog* GetDialogPointer(int index) const;
  CZdUiTabMainDialog* GetMainDialog() const;
  // The page area in the main dialog's client coordinates.
  CRect GetPageRect() const;

protected:
  afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  struct Page {
    UINT templateId;
    CDialog* dialog;
  };
  bool Activate(int index);
  std::vector<Page> m_pages;
  int m_active = -1;
};
