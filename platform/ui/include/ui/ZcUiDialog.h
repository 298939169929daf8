// CZcUiDialog: the host dialog that plug-in dialogs derive from. Answers the
// host's keep-focus query (WM_ZCAD_KEEPFOCUS) with TRUE: a dialog keeps the
// focus unless it says otherwise.
#pragma once

#include <ui/ZdUiDialog.h>

// Asked of a modeless host dialog when the drawing window would take the
// focus; non-zero keeps it in the dialog.
#define WM_ZCAD_KEEPFOCUS (WM_USER + 0x6D01)

class CZcUiDialog : public CZdUiDialog {
  DECLARE_DYNAMIC(CZcUiDialog)
public:
  explicit CZcUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZcUiDialog() override;

protected:
  afx_msg LRESULT OnZcadKeepFocus(WPARAM, LPARAM) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};
