// CKxUiDialog: the dialog base of the control library.
//
// Over the host's dialog (CZcUiDialog) it adds:
//  - validation of its numeric edit fields (CKxUiNumericEdit, registered
//    with AddEditControl) when they lose the focus, with three hooks; a
//    focus move to Cancel, and everything after Cancel, validates nothing;
//  - tooltip texts for those fields and for bitmap buttons, with OnToolTip
//    as the last word;
//  - Enter in a numeric field moves the focus to OK instead of closing (the
//    field validates on the way); a dialog embedded as a child window
//    swallows Enter altogether;
//  - a help topic opened by the Help button (id 9) and by F1;
//  - typed access to the host's persistent per-dialog data;
//  - the system-wide modal state around the modal loop;
//  - hiding the dialog while the user works in the drawing
//    (StartAcadCommand / FinishAcadCommand), with a layout switched to model
//    space for the interaction and back afterwards.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <ui/ZcUiDialog.h>

class CKxUiNumericEdit;


class CKxUiDialog : public CZcUiDialog {
  DECLARE_DYNAMIC(CKxUiDialog)
public:
  explicit CKxUiDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resourceInstance = nullptr);
  ~CKxUiDialog() override;

  // Registers a numeric edit field of the derived dialog (not owned) and
  // turns its own tooltips off; the dialog answers for them.
  void AddEditControl(CWnd* edit);

  void SetHelpTheme(const CString& topic) { m_strHelpTheme = topic; }
  CString GetHelpTheme() const { return m_strHelpTheme; }

  // The host's persistent data of this dialog; non-zero on success. The
  // double is kept as fixed-point text with eight decimals; its read sets
  // the value only when the text was found.
  BOOL SetDialogData(const wchar_t* name, const wchar_t* value);
  BOOL SetDialogData(const wchar_t* name, unsigned long value);
  BOOL SetDialogData(const wchar_t* name, int value);
  BOOL SetDialogData(const wchar_t* name, double value);
  BOOL GetDialogData(const wchar_t* name, CString& value);
  BOOL GetDialogData(const wchar_t* name, unsigned long& value);
  BOOL GetDialogData(const wchar_t* name, int& value);
  BOOL GetDialogData(const wchar_t* name, double& value);

  // Hands the input to the drawing and hides the dialog; with switchToModel
  // a layout is left for model space (one level deep).
  void StartAcadCommand(int switchToModel);
  // Takes the input back and shows the dialog; with restoreLayout the layout
  // left by StartAcadCommand comes back.
  void FinishAcadCommand(int restoreLayout);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Hooks around the validation of a numeric field on focus loss.
  virtual void AfterChangeValue(CKxUiNumericEdit* edit);
  virtual void BeforeChangeValue(CKxUiNumericEdit* edit);
  virtual void CancelChangeValue(CKxUiNumericEdit* edit);
  // Last chance to set the tooltip text of control `id` (also asked for 0).
  virtual void OnToolTip(int id, CString& text);

  int IsCancelling() const { return m_bCancelling; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;

  // The registered numeric field that is the child `id`, or that window.
  CKxUiNumericEdit* GetNumericEditCtrl(UINT id);
  CKxUiNumericEdit* GetNumericEditCtrl(CWnd* wnd);
  // Sets the cancelling flag without closing (for dialogs with their own Cancel).
  void MarkCancelling() { m_bCancelling = 1; }

  afx_msg LRESULT OnAcadKeepFocus(WPARAM, LPARAM);
  afx_msg void OnKillFocusEdit(UINT id);
  afx_msg BOOL OnToolTipNotify(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHelp();
  afx_msg BOOL OnHelpInfo(void* pHelpInfo);
  DECLARE_MESSAGE_MAP()

private:
  void OpenHelp();

  int m_bCancelling;
  CObArray m_edits;  // CWnd*, in order of registration, not owned
  CString m_strHelpTheme;
  int m_nSavedTileMode;
  short m_nTileModeType;  // the variable's type code as the host reported it
};
