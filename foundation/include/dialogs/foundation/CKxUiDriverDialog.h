// CKxUiDriverDialog: the interim base of the pick dialogs that run through the
// modal-dialog driver alone (no window), until they are rebuilt on CKxUiDialog.
//
// DoModal runs the dialog between kxbsBeginModalState and kxbsEndModalState.
// Until the dialogs are built in full, the user's part is played by the
// platform's modal-dialog driver (mfc/ModalDriver.h): the dialog describes
// its lists and extra buttons, the driver answers with a choice and OK,
// Cancel, an extra button or a source switch, and the dialog carries out
// what the answer means.
#pragma once

#include <mfc/CString.h>
#include <mfc/ModalDriver.h>
#include <mfc/WinTypes.h>

#include <string>
#include <vector>

class CWnd;

class CKxUiDriverDialog {
public:
  CKxUiDriverDialog(UINT nIDTemplate, CWnd* pParent, const wchar_t* stateName);
  virtual ~CKxUiDriverDialog();
  CKxUiDriverDialog(const CKxUiDriverDialog&) = delete;
  CKxUiDriverDialog& operator=(const CKxUiDriverDialog&) = delete;

  // Runs the dialog modally; IDOK (1) or IDCANCEL (2).
  virtual INT_PTR DoModal();

  UINT templateId() const { return m_nIDTemplate; }
  const CString& stateName() const { return m_strStateName; }

protected:
  // Describes the dialog as it is now: list entries, selection, buttons, sources.
  virtual void Describe(kxp::ModalDialogRequest& request) = 0;
  // OK with the chosen entries (indices into the last description); false
  // keeps the dialog open (nothing valid chosen).
  virtual bool OnOK(const std::vector<int>& chosen) = 0;
  virtual void OnCancel() {}
  // An extra button: a result closes the dialog with it, 0 keeps it open.
  virtual int OnButton(const std::wstring& caption) { return 0; }
  // A source of the source list was selected.
  virtual void OnSource(int index) {}

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;
  CString m_strStateName;
};
