// The header's requested layout.
#include <gdi/HeaderLayout.h>

#include "CommonInternal.h"

#include <mfc/Wnd.h>

#include <algorithm>

namespace kxp {

// Places a header control along the top of the area, as high as its text plus 6, and moves the
// area's top below it, stopping at the area's bottom.
CRect HeaderLayout(HWND header, RECT* area) {
  CWnd* w = CWnd::FromHandle(header);
  if (area == nullptr || w == nullptr || !::IsWindow(header)) return CRect();
  if (w->GetClassName().CompareNoCase(WC_HEADER) != 0) return CRect();
  const int height = ControlMetrics(header).tmHeight + 6;
  CRect pos(area->left, area->top, area->right, area->top + height);
  area->top = std::min<LONG>(area->top + height, std::max(area->top, area->bottom));
  return pos;
}

}  // namespace kxp
