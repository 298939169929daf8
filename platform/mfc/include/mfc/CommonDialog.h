// CCommonDialog: the base of the system's common dialogs (file, font). On
// this platform they are dialogs of the window model, made from templates
// the model registers itself, so the modal-dialog driver answers them with
// the same actions as any dialog: type into a field, pick a list entry,
// check a box, press OK or Cancel. The request names the dialog by its
// template id (kxp::kFileDialogId, kxp::kFontDialogId, kxp::kFolderDialogId).
#pragma once

#include <mfc/Dialog.h>

// Control ids of the common dialogs (as the system's dialogs number them).
#define stc1 0x0440
#define stc2 0x0441
#define chx1 0x0410
#define chx2 0x0411
#define cmb1 0x0470
#define cmb2 0x0471
#define cmb3 0x0472
#define edt1 0x0480

namespace kxp {
inline constexpr UINT kFileDialogId = 0x7E01;
inline constexpr UINT kFontDialogId = 0x7E02;
inline constexpr UINT kFolderDialogId = 0x7E03;
}  // namespace kxp

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
public:
  explicit CCommonDialog(CWnd* pParentWnd);
  ~CCommonDialog() override;
};
