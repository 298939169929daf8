// CDialog: a dialog made from a registered template (see DialogTemplate.h),
// modeless (Create) or modal (DoModal).
//
// DoModal runs a nested message loop. With nobody at the keyboard, the loop
// asks the modal-dialog driver (ModalDriver.h) what the user does each time
// the queue is empty: the driver types into controls, clicks, picks list
// entries, checks boxes, presses keys, or closes the dialog with a button.
// Without a driver the dialog is cancelled. Everything the driver does goes
// through the same messages a user's input would (keyboard, mouse, the
// dialog manager's Enter/Escape/Tab), so the dialog's handlers, validation
// and data exchange run as they would for a person.
#pragma once

#include <mfc/DialogTemplate.h>
#include <mfc/Wnd.h>

class CDataExchange;
class CFont;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: makes the window (visible when the template says so).
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  // Modal: IDOK, IDCANCEL or the EndDialog value; -1 when the template is
  // missing or the window could not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // The dialog is given a font (WM_SETFONT: the template's font when the
  // dialog is made); null when the handle has no font object. The base does
  // nothing; the window keeps the font either way.
  virtual void OnSetFont(CFont* pFont);
  // Moves data between the controls and the members; FALSE when a value did
  // not validate (the focus is then on the control at fault).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void MapDialogRect(LPRECT lpRect) const;
  void SetDefID(UINT nID) { SendMessage(DM_SETDEFID, nID); }
  DWORD GetDefID() const { return DWORD(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID)); }
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);

  UINT GetTemplateId() const { return m_nIDHelp; }
  BOOL IsModal() const { return m_bModal; }
  BOOL IsEnded() const { return m_bEnded; }
  int GetModalResult() const { return m_nModalResult; }

  UINT m_nIDHelp = 0;  // the template's resource id
  CWnd* m_pParentWnd = nullptr;

protected:
  BOOL CreateFromTemplate(const kxp::DialogTemplate& tmpl, CWnd* pParentWnd, bool visible);
  afx_msg void OnOkCommand() { OnOK(); }
  afx_msg void OnCancelCommand() { OnCancel(); }

  DECLARE_MESSAGE_MAP()

private:
  int m_nModalResult = -1;
  BOOL m_bModal = FALSE;
  BOOL m_bEnded = FALSE;
};

namespace kxp {
// The dialog manager's keyboard handling (Enter, Escape, Tab) for a message
// to a dialog or one of its controls; TRUE when it took the message.
BOOL IsDialogMessage(CWnd* dialog, MSG* msg);
// The dialog that runs modally now (the innermost), null when none.
CDialog* CurrentModalDialog();
}  // namespace kxp
