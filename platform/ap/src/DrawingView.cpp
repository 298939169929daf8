/*
 * Holds a process-wide drawing view pointer, null until set, never deleted here.
 */
#include <ap/DrawingView.h>

namespace {
CWnd* gDrawingView = nullptr;
}  // namespace

CWnd* zcedGetZcadDwgView() { return gDrawingView; }

void kxp::SetDrawingViewWindow(CWnd* view) { gDrawingView = view; }
