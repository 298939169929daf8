// Helpers shared by the form view, the tab dialogs and the tool dialog.
#pragma once

#include <mfc/CArray.h>
#include <mfc/CString.h>
#include <mfc/Wnd.h>

class CKxUiNumericEdit;

namespace kxbs::ui {

// Copies a tooltip text into the notification's 80-character buffer (a
// longer text is cut).
void FillToolTip(NMHDR* hdr, CString text);
// The control id a TTN_NEEDTEXT notification is about.
int ToolTipControlId(const NMHDR* hdr);
// The tooltip of control `id` of `owner`: the registered numeric field's own
// tip (`edit`, null when the control is none), else a bitmap button's caption,
// else empty.
CString ControlToolTip(CWnd* owner, int id, CKxUiNumericEdit* edit);
// The registered numeric field that is the window, null when none.
CKxUiNumericEdit* FindEdit(const CObArray& edits, HWND hwnd);

}  // namespace kxbs::ui
