// CKxUiTabMainDialog and CKxUiTabChildDialog: a tabbed dialog on the host's
// tab dialog classes. The pages validate their numeric edit fields when
// they lose the focus and refuse a tab change while a field holds a value
// its validation rejects; Cancel, from the page or the main dialog, marks
// the active page as cancelling so that leaving a field validates nothing.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <ui/ZcUiTabDialog.h>

class CKxUiNumericEdit;

class CKxUiTabChildDialog : public CZcUiTabChildDialog {
  DECLARE_DYNAMIC(CKxUiTabChildDialog)
public:
  CKxUiTabChildDialog(CWnd* parent, HINSTANCE resourceInstance);
  ~CKxUiTabChildDialog() override;

  void AddEditControl(CWnd* edit);
  void StartAcadCommand();
  void FinishAcadCommand();
  void SetExitCancel() { m_bCancelling = 1; }
  unsigned long GetControlSizeX(int id);
  unsigned long GetControlSizeY(int id);

  BOOL OnTabChanging() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  virtual void AfterChangeValue(CKxUiNumericEdit* edit);
  virtual void InitControlResize();

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  CKxUiNumericEdit* GetNumericEditCtrl(UINT id);
  CKxUiNumericEdit* GetNumericEditCtrl(CWnd* wnd);
  void OnKillFocusEdit(UINT id);

private:
  int m_bCancelling = 0;
  int m_bRejected = 0;  // a field's value was just rejected (see OnTabChanging)
  CObArray m_edits;
};

class CKxUiTabMainDialog : public CZcUiTabMainDialog {
  DECLARE_DYNAMIC(CKxUiTabMainDialog)
public:
  CKxUiTabMainDialog(UINT templateId, CWnd* parent, HINSTANCE resourceInstance);
  ~CKxUiTabMainDialog() override;

  void StartAcadCommand();
  void FinishAcadCommand();
  void SetHelpTheme(const CString& topic) { m_strHelpTheme = topic; }
  CString GetHelpTheme() const { return m_strHelpTheme; }

  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  virtual void InitControlResize();

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  CString m_strHelpTheme;
};
