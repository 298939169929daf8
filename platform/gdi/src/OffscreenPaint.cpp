// Painting a window's client area into a memory bitmap.
#include <gdi/OffscreenPaint.h>

#include "GdiInternal.h"

#include <mfc/Wnd.h>

namespace kxp {

BOOL PaintClientInto(HWND hwnd, HDC memoryDc) {
  CWnd* w = CWnd::FromHandle(hwnd);
  DcState* target = FindDc(memoryDc);
  if (w == nullptr || !::IsWindow(hwnd) || target == nullptr || !target->memory) return FALSE;
  // The window draws itself (erase, paint, its children) into a picture of
  // its own; the client part of it is then copied into the bitmap.
  std::shared_ptr<GdiPicture> picture = RenderWindow(hwnd);
  if (!picture || !::IsWindow(hwnd)) return FALSE;
  CRect window;
  w->GetWindowRect(&window);
  CPoint client(0, 0);
  w->ClientToScreen(&client);
  CRect rc;
  w->GetClientRect(&rc);
  if (rc.IsRectEmpty()) return TRUE;
  DcState source;
  source.picture = picture;
  source.memory = true;
  HDC src = NewDc(std::move(source));
  CDC* dst = CDC::FromHandle(memoryDc);
  CDC* srcDc = CDC::FromHandle(src);
  BOOL ok = dst != nullptr && srcDc != nullptr &&
            dst->BitBlt(0, 0, rc.Width(), rc.Height(), srcDc, client.x - window.left, client.y - window.top, SRCCOPY);
  DeleteDcState(src);
  return ok;
}

}  // namespace kxp
