// The host's tabbed dialog: a main dialog holding a CZdUiTab, and the child
// dialogs that are its pages.
//
// OK and Cancel belong to the main dialog: OK calls OnMainDialogOK of every
// page made so far, then closes as a dialog's OK does; Cancel calls
// OnMainDialogCancel of each, then closes. A page leaves the keyboard to the
// main dialog (Enter and Escape reach the main dialog's buttons), and its
// own OK/Cancel are passed on to the main dialog.
#pragma once

#include <ui/ZdUiDialog.h>
#include <ui/ZdUiTab.h>

class CZdUiTabChildDialog;

class CZdUiTabMainDialog : public CZdUiDialog {
  DECLARE_DYNAMIC(CZdUiTabMainDialog)
public:
  explicit CZdUiTabMainDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZdUiTabMainDialog() override;

  // The tab control (a member of the derived dialog, subclassed onto the
  // template's tab control in its OnInitDialog).
  void SetTabControl(CZdUiTab* pTab) { m_pTab = pTab; }
  CZdUiTab* GetTabControl() const { return m_pTab; }

  void OnOK() override;
  void OnCancel() override;

private:
  CZdUiTab* m_pTab = nullptr;
};

class CZdUiTabChildDialog : public CZdUiDialog {
  DECLARE_DYNAMIC(CZdUiTabChildDialog)
public:
  explicit CZdUiTabChildDialog(CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZdUiTabChildDialog() override;

  CZdUiTabMainDialog* GetMainDialog() const;
  CZdUiTab* GetTab() const { return m_pTab; }

  // TRUE lets the user switch to another tab.
  virtual BOOL OnTabChanging() { return TRUE; }
  virtual void OnTabActivation(BOOL /*bActivate*/) {}
  virtual void OnMainDialogOK() {}
  virtual void OnMainDialogCancel() {}
  virtual void OnMainDialogHelp() {}

  void SetDirty(BOOL bDirty = TRUE) { m_bDirty = bDirty; }
  BOOL IsDirty() const { return m_bDirty; }

  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

private:
  friend class CZdUiTab;
  CZdUiTab* m_pTab = nullptr;
  BOOL m_bDirty = FALSE;
};
