// A drop-down combo box shows and takes the mouse only in its selection
// field while closed; its list shows (and covers what lies beneath) only
// while dropped.
#include <gdi/DC.h>
#include <gdi/Recording.h>
#include <mfc/Controls.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ComboDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(top_.CreateEx(0, L"KxTest", L"top", WS_POPUP | WS_VISIBLE, CRect(200, 100, 400, 300), nullptr, 0));
    // The combo is created first, so it lies above the list box below it.
    ASSERT_TRUE(combo_.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 190, 150), &top_, 1));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 190, 190), &top_, 2));
    for (const wchar_t* s : {L"alpha", L"beta", L"gamma"}) combo_.AddString(s);
    combo_.SetCurSel(1);
    list_.AddString(L"under");
  }
  void TearDown() override { top_.DestroyWindow(); }

  // The lowest picture row the combo's drawing reaches (what its clip lets show).
  static int LowestComboRow(const kxp::GdiPicture& pic, HWND combo) {
    int lowest = -1;
    for (const kxp::GdiOp& op : pic.ops) {
      if (op.hwnd != combo) continue;
      CRect seen = op.rect;
      if (op.hasClip && !seen.IntersectRect(&seen, &op.clip)) continue;
      if (!seen.IsRectEmpty()) lowest = std::max(lowest, int(seen.bottom));
    }
    return lowest;
  }
  static bool DrewText(const kxp::GdiPicture& pic, HWND hwnd, const wchar_t* text) {
    return std::any_of(pic.ops.begin(), pic.ops.end(), [&](const kxp::GdiOp& op) {
      return op.hwnd == hwnd && op.call == kxp::GdiCall::kDrawText && op.text == text;
    });
  }

  CWnd top_;
  CComboBox combo_;
  CListBox list_;
};

TEST_F(ComboDropTest, ClosedComboShowsOnlyItsField) {
  const int field = kxp::ComboFieldHeight(combo_.m_hWnd);
  ASSERT_GT(field, 0);
  ASSERT_LT(field, 30) << "one entry high, not the list's height";
  CRect wr;
  combo_.GetWindowRect(&wr);
  EXPECT_EQ(140, wr.Height()) << "the window keeps the height it was given";
  EXPECT_EQ(CRect(210, 110, 390, 110 + field), kxp::ShownWindowRect(combo_.m_hWnd));
  EXPECT_EQ(0, kxp::ComboFieldHeight(list_.m_hWnd));

  // Hit-testing: the field is the combo's, the list box below it is reachable.
  EXPECT_EQ(combo_.m_hWnd, kxp::WindowFromPoint(CPoint(300, 115)));
  EXPECT_EQ(list_.m_hWnd, kxp::WindowFromPoint(CPoint(300, 180)));

  auto pic = kxp::RenderWindow(top_.m_hWnd);
  ASSERT_TRUE(pic);
  EXPECT_EQ(10 + field, LowestComboRow(*pic, combo_.m_hWnd));
  EXPECT_TRUE(DrewText(*pic, combo_.m_hWnd, L"beta")) << "the selection shows in the field";
  EXPECT_FALSE(DrewText(*pic, combo_.m_hWnd, L"alpha")) << "no list entries while closed";
}

TEST_F(ComboDropTest, DroppedComboShowsItsListOverWhatIsBeneath) {
  combo_.ShowDropDown(TRUE);
  ASSERT_TRUE(combo_.GetDroppedState());
  CRect wr;
  combo_.GetWindowRect(&wr);
  EXPECT_EQ(wr, kxp::ShownWindowRect(combo_.m_hWnd));
  EXPECT_EQ(combo_.m_hWnd, kxp::WindowFromPoint(CPoint(300, 180)));
  auto pic = kxp::RenderWindow(top_.m_hWnd);
  ASSERT_TRUE(pic);
  EXPECT_EQ(150, LowestComboRow(*pic, combo_.m_hWnd));
  for (const wchar_t* s : {L"alpha", L"beta", L"gamma"}) EXPECT_TRUE(DrewText(*pic, combo_.m_hWnd, s)) << s;

  // Closing it (as a click on the field does) hides the list again.
  kxp::SimulateMouse(WM_LBUTTONDOWN, CPoint(300, 115), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, CPoint(300, 115));
  EXPECT_FALSE(combo_.GetDroppedState());
  EXPECT_EQ(list_.m_hWnd, kxp::WindowFromPoint(CPoint(300, 180)));
}

TEST_F(ComboDropTest, SimpleComboAndShortComboAreShownWhole) {
  CComboBox simple, shortOne;
  ASSERT_TRUE(simple.Create(WS_CHILD | WS_VISIBLE | CBS_SIMPLE, CRect(10, 10, 100, 120), &top_, 3));
  ASSERT_TRUE(shortOne.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 160, 100, 170), &top_, 4));
  EXPECT_EQ(0, kxp::ComboFieldHeight(simple.m_hWnd));
  CRect wr;
  simple.GetWindowRect(&wr);
  EXPECT_EQ(wr, kxp::ShownWindowRect(simple.m_hWnd));
  EXPECT_EQ(10, kxp::ComboFieldHeight(shortOne.m_hWnd)) << "never more than the window";
}

}  // namespace
