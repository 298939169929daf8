// Shared helpers of the common controls.
#pragma once

#include <gdi/CommCtrl.h>
#include <gdi/DC.h>
#include <mfc/Wnd.h>

#include <string>

namespace kxp {
// Sends WM_NOTIFY with the header filled from the control to its parent;
// returns the parent's answer.
LRESULT SendNotify(HWND control, NMHDR* hdr, UINT code);
// The text metrics of the control's font.
TEXTMETRIC ControlMetrics(HWND hwnd);
// The state of the keyboard's modifier keys as the input simulation left it.
bool ShiftDown();
bool ControlDown();
// Lower-case copy (for case-insensitive matching).
std::wstring LowerText(const std::wstring& s);
// The image list behind a CImageList (for drawing images).
void DrawImage(CImageList* list, int index, CDC& dc, CPoint pt, UINT style);
CSize ImageSize(CImageList* list);
}  // namespace kxp
