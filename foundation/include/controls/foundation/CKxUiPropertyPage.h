// CKxUiPropertyPage: the base of the pages of a property sheet in the
// product's dialogs. Registered numeric fields (CKxUiNumericEdit) follow the
// dialog base's protocol: a field is validated when it loses the focus,
// Enter in a field validates it instead of closing the sheet, the page
// cannot be left while a field holds an invalid value, and fields and
// bitmap buttons show their tooltips. A page can also hand the drawing to
// the host for an interactive pick and take it back.
#pragma once

#include <mfc/Collections.h>
#include <mfc/PropertySheet.h>

class CKxUiNumericEdit;

class CKxUiPropertyPage : public CPropertyPage {
  DECLARE_DYNAMIC(CKxUiPropertyPage)
public:
  explicit CKxUiPropertyPage(UINT templateId);
  ~CKxUiPropertyPage() override;

  // Registers a field (not owned); its own tooltips are switched off, the
  // page supplies them.
  void AddEditControl(CWnd* wnd);
  // Called after a field accepted its value.
  virtual void AfterChangeValue(CKxUiNumericEdit* edit);
  // Enables the host's main window and hides the sheet, so the user can
  // work in the drawing; FinishAcadCommand undoes it.
  void StartAcadCommand();
  void FinishAcadCommand();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnKillActive() override;
  void OnCancel() override;
  BOOL IsCancelling() const { return m_bCancelling != 0; }

protected:
  void DoDataExchange(CDataExchange*) override {}
  CKxUiNumericEdit* GetNumericEditCtrl(UINT id);
  CKxUiNumericEdit* GetNumericEditCtrl(CWnd* wnd);

  afx_msg void OnKillFocusEdit(UINT id);
  afx_msg BOOL OnToolTipNotify(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

  CObArray m_EditControls;
  int m_bCancelling = 0;
};
