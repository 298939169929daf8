// The host's drawing view: the window in which the working drawing is shown.
// The host sets it when it makes the window; null while there is none.
#pragma once

class CWnd;

CWnd* zcedGetZcadDwgView();

namespace kxp {
// Makes `view` the drawing view (null: none).
void SetDrawingViewWindow(CWnd* view);
}  // namespace kxp
