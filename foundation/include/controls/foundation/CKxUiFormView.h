// CKxUiFormView: a form view (a dialog template shown as a view) with the
// dialog base's treatment of numeric edit fields (validated when they lose
// the focus, with hooks before, after and on failure; leaving for Cancel
// validates nothing), tooltips for those fields and for bitmap buttons,
// Enter in a numeric field moving the focus to OK, and a help topic opened
// by the Help button (id 9) and F1.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/FormView.h>

class CKxUiNumericEdit;
struct tagNMHDR;

class CKxUiFormView : public CFormView {
  DECLARE_DYNAMIC(CKxUiFormView)
public:
  explicit CKxUiFormView(UINT templateId);
  ~CKxUiFormView() override;

  void SetHelpTheme(const CString& topic) { m_strHelpTheme = topic; }
  CString GetHelpTheme() const { return m_strHelpTheme; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
  // Registers a numeric edit field of the derived view (not owned) and turns
  // its own tooltips off; the view answers for them.
  void AddEditControl(CWnd* edit);
  // The registered numeric field that is the child `id`, or that window.
  CKxUiNumericEdit* GetNumericEditCtrl(UINT id);
  CKxUiNumericEdit* GetNumericEditCtrl(CWnd* wnd);

  virtual void AfterChangeValue(CKxUiNumericEdit* edit);
  virtual void BeforeChangeValue(CKxUiNumericEdit* edit);
  virtual void CancelChangeValue(CKxUiNumericEdit* edit);
  virtual void OnToolTip(int id, CString& text);

  void OnKillFocusEdit(UINT id);

private:
  void OpenHelp();

  CObArray m_edits;
  CString m_strHelpTheme;
};
