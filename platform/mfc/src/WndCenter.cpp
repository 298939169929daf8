// CWnd::CenterWindow: centring a window over its owner, its parent's client
// area or the screen.
#include <mfc/Wnd.h>

#include "WindowModel.h"

#include <algorithm>

namespace {

// Shifts `r` so that it lies inside `bounds` where it fits; a rectangle
// larger than the bounds keeps its top-left corner inside them.
void KeepInside(CRect& r, const CRect& bounds) {
  if (r.right > bounds.right) r.OffsetRect(bounds.right - r.right, 0);
  if (r.bottom > bounds.bottom) r.OffsetRect(0, bounds.bottom - r.bottom);
  if (r.left < bounds.left) r.OffsetRect(bounds.left - r.left, 0);
  if (r.top < bounds.top) r.OffsetRect(0, bounds.top - r.top);
}

}  // namespace

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (m_hWnd == nullptr) return;
  CRect self;
  GetWindowRect(&self);
  const int w = self.Width(), h = self.Height();

  if ((GetStyle() & WS_CHILD) != 0) {
    // A child centres in its parent's client area (parent client coordinates).
    CWnd* parent = GetParent();
    if (parent == nullptr) return;
    CRect area;
    parent->GetClientRect(&area);
    CRect r(0, 0, w, h);
    r.OffsetRect(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2);
    KeepInside(r, area);
    SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }

  const CRect screen(0, 0, kxp::kScreenWidth, kxp::kScreenHeight);
  CWnd* owner = pAlternateOwner != nullptr ? pAlternateOwner : GetParent();
  if (owner != nullptr && owner->m_hWnd != nullptr && pAlternateOwner == nullptr) owner = owner->GetTopLevelParent();
  CRect over = screen;
  if (owner != nullptr && owner->m_hWnd != nullptr && owner != this && owner->IsWindowVisible()) {
    owner->GetWindowRect(&over);
  }
  CRect r(0, 0, w, h);
  r.OffsetRect(over.left + (over.Width() - w) / 2, over.top + (over.Height() - h) / 2);
  KeepInside(r, screen);
  SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
