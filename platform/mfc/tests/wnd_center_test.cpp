// Centring windows: over the owner, in the parent's client area, on the
// screen without an owner, and kept inside the screen.
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* what;
  CRect owner;     // empty: no owner
  CSize size;      // the pop-up's size
  CPoint expected; // its top-left corner after centring
};

// The result is in screen coordinates, for children too.
CRect RectOf(CWnd& w) {
  CRect r;
  w.GetWindowRect(&r);
  return r;
}

}  // namespace

// The first owner has its centre at (300, 250); taking off half of 200x100 gives (200, 200). Near
// the right edge the centre is x 1800, so a width of 600 would start at 1500 and end at 2100; it
// is pulled back to 1320. A window larger than the screen keeps its top-left corner visible.
TEST(CenterWindow, PopupsCentreOverTheirOwnerOrTheScreenAndStayOnIt) {
  const Case cases[] = {
      {"over an owner", CRect(100, 100, 500, 400), CSize(200, 100), CPoint(200, 200)},
      {"no owner: the screen", CRect(), CSize(400, 200), CPoint((1920 - 400) / 2, (1080 - 200) / 2)},
      {"owner near the right edge", CRect(1700, 50, 1900, 150), CSize(600, 100), CPoint(1920 - 600, 50)},
      {"owner above the top", CRect(-300, -300, 100, -100), CSize(300, 300), CPoint(0, 0)},
      {"larger than the screen", CRect(), CSize(2000, 1200), CPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd owner;
    CWnd* ownerPtr = nullptr;
    if (!c.owner.IsRectEmpty()) {
      ASSERT_TRUE(owner.CreateEx(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, c.owner, nullptr, 0));
      ownerPtr = &owner;
    }
    CWnd popup;
    // The starting corner (5, 5) differs from every expected one, so a CenterWindow that did
    // nothing would fail each case.
    ASSERT_TRUE(popup.CreateEx(0, L"Static", L"popup", WS_POPUP, CRect(5, 5, 5 + c.size.cx, 5 + c.size.cy), ownerPtr, 0));
    popup.CenterWindow();
    const CRect r = RectOf(popup);
    EXPECT_EQ(c.expected, r.TopLeft());
    EXPECT_EQ(c.size, r.Size()) << "centring never resizes";
    // The pop-up goes first, while its owner still exists.
    popup.DestroyWindow();
    if (ownerPtr) owner.DestroyWindow();
  }
}

TEST(CenterWindow, AnAlternateOwnerWinsAndAnInvisibleOwnerCountsAsNone) {
  CWnd parent, other, popup;
  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"parent", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(other.CreateEx(0, L"Static", L"other", WS_POPUP | WS_VISIBLE, CRect(1000, 500, 1400, 900), nullptr, 0));
  ASSERT_TRUE(popup.CreateEx(0, L"Static", L"popup", WS_POPUP, CRect(0, 0, 200, 200), &parent, 0));
  popup.CenterWindow();  // the owner is hidden: the screen
  // On the 1920x1080 screen: (1920 - 200) / 2 = 860 and (1080 - 200) / 2 = 440.
  EXPECT_EQ(CPoint(860, 440), RectOf(popup).TopLeft());
  popup.CenterWindow(&other);
  // The other window's centre is (1200, 700), less 100 each way. The hidden real owner plays no
  // part once an alternate is given.
  EXPECT_EQ(CPoint(1100, 600), RectOf(popup).TopLeft());
}

TEST(CenterWindow, AChildCentresInItsParentsClientArea) {
  CWnd parent, child;
  ASSERT_TRUE(parent.CreateEx(0, L"Static", L"parent", WS_POPUP | WS_VISIBLE, CRect(300, 200, 700, 500), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, L"Static", L"child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &parent, 0));
  child.CenterWindow();
  CRect client;
  parent.GetClientRect(&client);
  CRect r = RectOf(child);
  // GetWindowRect answered in screen coordinates; the expected corner is relative to the parent's
  // client area, so the rectangle is converted first.
  parent.ScreenToClient(&r);
  EXPECT_EQ(CPoint((client.Width() - 100) / 2, (client.Height() - 50) / 2), r.TopLeft());
  EXPECT_EQ(CSize(100, 50), r.Size());
}
