// CZdUiBaseDialog: the host's base of its dialogs. Adds to CDialog the
// resource module the template comes from and the hand-over to the editor:
//
//   BeginEditorCommand();          // the dialog (and every host dialog that
//   ... zcedGetPoint(...) ...      //   owns it) hides, the drawing window is
//   CompleteEditorCommand();       //   usable; then everything comes back
//
// While an editor interaction runs, the window that the modal loop disabled
// (the dialog chain's owner) is enabled again, so the user can work in the
// drawing; completing the interaction disables it again and, with
// restoreDialogs, shows the hidden dialogs and gives this one the focus.
#pragma once

#include <mfc/Dialog.h>

#include <vector>

class CZdUiBaseDialog : public CDialog {
  DECLARE_DYNAMIC(CZdUiBaseDialog)
public:
  explicit CZdUiBaseDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZdUiBaseDialog() override;

  INT_PTR DoModal() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Hides the dialog and the host dialogs that own it and hands the input
  // to the editor. A second call before the completion does nothing.
  void BeginEditorCommand();
  // Takes the input back; restoreDialogs shows the hidden dialogs again
  // (FALSE leaves them hidden, for a dialog that is about to close).
  void CompleteEditorCommand(BOOL restoreDialogs = TRUE);
  // The interaction was given up: the dialogs come back as with
  // CompleteEditorCommand(TRUE).
  void CancelEditorCommand();
  BOOL IsEditorCommandActive() const { return m_bEditorCommand; }

  HINSTANCE GetDialogResource() const { return m_hDialogResource; }

private:
  HINSTANCE m_hDialogResource;
  BOOL m_bEditorCommand = FALSE;
  std::vector<HWND> m_hidden;       // dialogs hidden by BeginEditorCommand, innermost first
  HWND m_hEnabledOwner = nullptr;   // the owner enabled for the interaction
};
