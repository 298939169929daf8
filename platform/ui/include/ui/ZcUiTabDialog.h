// The tabbed dialog classes that plug-in dialogs derive from.
#pragma once

#include <ui/ZcUiDialog.h>
#include <ui/ZdUiTabDialog.h>

// OK and Cancel reach the pages through the inherited CZdUiTabMainDialog handlers; nothing is
// overridden here.
class CZcUiTabMainDialog : public CZdUiTabMainDialog {
  DECLARE_DYNAMIC(CZcUiTabMainDialog)
public:
  explicit CZcUiTabMainDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZcUiTabMainDialog() override;
};

class CZcUiTabChildDialog : public CZdUiTabChildDialog {
  DECLARE_DYNAMIC(CZcUiTabChildDialog)
public:
  // Takes no template id: the page's template is given to CZdUiTab::AddTab together with the
  // dialog.
  explicit CZcUiTabChildDialog(CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
  ~CZcUiTabChildDialog() override;
};
