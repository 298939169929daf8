/*
 * Routes WM_ZCAD_KEEPFOCUS to its handler and leaves messages without an entry here to
 * CZdUiDialog's map.
 */
#include <ui/ZcUiDialog.h>

IMPLEMENT_DYNAMIC(CZcUiDialog, CZdUiDialog)

BEGIN_MESSAGE_MAP(CZcUiDialog, CZdUiDialog)
  ON_MESSAGE(WM_ZCAD_KEEPFOCUS, &CZcUiDialog::OnZcadKeepFocus)
END_MESSAGE_MAP()

CZcUiDialog::CZcUiDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiDialog(idd, pParent, hDialogResource) {}

CZcUiDialog::~CZcUiDialog() = default;
