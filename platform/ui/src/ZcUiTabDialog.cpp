/*
 * Thin named layer over CZdUiTabMainDialog and CZdUiTabChildDialog: the constructors pass their
 * arguments straight on, and the behaviour comes from the base classes, with runtime class
 * information added.
 */
#include <ui/ZcUiTabDialog.h>

IMPLEMENT_DYNAMIC(CZcUiTabMainDialog, CZdUiTabMainDialog)
IMPLEMENT_DYNAMIC(CZcUiTabChildDialog, CZdUiTabChildDialog)

CZcUiTabMainDialog::CZcUiTabMainDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiTabMainDialog(idd, pParent, hDialogResource) {}
CZcUiTabMainDialog::~CZcUiTabMainDialog() = default;

CZcUiTabChildDialog::CZcUiTabChildDialog(CWnd* pParent, HINSTANCE hDialogResource)
    : CZdUiTabChildDialog(pParent, hDialogResource) {}
CZcUiTabChildDialog::~CZcUiTabChildDialog() = default;
