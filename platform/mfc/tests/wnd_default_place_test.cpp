// Windows created with CW_USEDEFAULT: an overlapped window is cascaded and
// gets the default size, a pop-up or child window gets 0.
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

namespace {

CRect DefaultPlacedRect(CWnd& w, DWORD style, HWND parent, int x, int cx) {
  EXPECT_TRUE(w.CreateEx(0, L"Static", L"", style, x, 7, cx, 9, parent, nullptr));
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

TEST(WndDefaultPlaceTest, OnlyOverlappedWindowsArePlacedAndSizedByDefault) {
  CWnd first, second, popup, parent, child, given;
  const CRect a = DefaultPlacedRect(first, WS_OVERLAPPED | WS_CAPTION, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
  const CRect b = DefaultPlacedRect(second, WS_OVERLAPPEDWINDOW, nullptr, CW_USEDEFAULT, CW_USEDEFAULT);
  // Three quarters of the 1920 x 1080 screen, each next one at another step
  // of the diagonal cascade; y and the height given with CW_USEDEFAULT are ignored.
  EXPECT_EQ(a.Size(), CSize(1440, 810));
  EXPECT_EQ(b.Size(), CSize(1440, 810));
  EXPECT_EQ(a.left, a.top);
  EXPECT_NE(b.left, a.left);
  EXPECT_EQ(b.left - a.left, b.top - a.top);

  EXPECT_EQ(DefaultPlacedRect(popup, WS_POPUP | WS_BORDER, nullptr, CW_USEDEFAULT, CW_USEDEFAULT), CRect(0, 0, 0, 0));

  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, CRect(100, 200, 300, 400), nullptr, 0));
  const CRect c = DefaultPlacedRect(child, WS_CHILD, parent.m_hWnd, CW_USEDEFAULT, CW_USEDEFAULT);
  EXPECT_EQ(c, CRect(100, 200, 100, 200));

  // Given values are kept: only the default ones are replaced.
  const CRect g = DefaultPlacedRect(given, WS_OVERLAPPED, nullptr, 40, 50);
  EXPECT_EQ(g, CRect(40, 7, 90, 16));
}

}  // namespace
