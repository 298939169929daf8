// Painting a window into a memory bitmap, and the header's requested layout.
#include <gdi/DC.h>
#include <gdi/HeaderCtrl.h>
#include <gdi/HeaderLayout.h>
#include <gdi/OffscreenPaint.h>
#include <gdi/Recording.h>
#include <mfc/Controls.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Checks that a window's client area can be painted into a memory bitmap and that a header control
// reports the row it wants. Drawing is verified through recorded operations: the button is painted
// into the bitmap, the bitmap is copied to the host, and the host's picture is then searched.
// Since the copy is recorded as one operation with its own source picture, Flatten descends into
// such sources depth first, collecting pointers that stay valid only while the picture lives.
void Flatten(const kxp::GdiPicture& p, std::vector<const kxp::GdiOp*>& out) {
  for (const kxp::GdiOp& op : p.ops) {
    out.push_back(&op);
    if (op.call == kxp::GdiCall::kBlt && op.source) Flatten(*op.source, out);
  }
}

class OffscreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Done before any test creates a header, whose window class is one of the common controls.
    kxp::RegisterCommonControls();
    ASSERT_TRUE(host.CreateEx(0, L"Host", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  CWnd host;
};

// A button drawn into a memory bitmap and copied to the host in one step:
// the host's picture holds the copy, whose source shows the button's text.
TEST_F(OffscreenTest, ClientAreaIsPaintedIntoTheBitmap) {
  CButton button;
  ASSERT_TRUE(button.Create(L"Press", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 40), &host, 5));
  CClientDC screen(&host);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 80, 30));
  // The bitmap has the button's size, 80 by 30, and must be selected before painting so that the
  // drawing lands in it.
  CBitmap* old = memory.SelectObject(&bitmap);
  EXPECT_FALSE(kxp::PaintClientInto(button.GetSafeHwnd(), screen.m_hDC)) << "not a memory DC";
  EXPECT_FALSE(kxp::PaintClientInto(nullptr, memory.m_hDC));
  ASSERT_TRUE(kxp::PaintClientInto(button.GetSafeHwnd(), memory.m_hDC));
  screen.BitBlt(0, 0, 80, 30, &memory, 0, 0, SRCCOPY);
  // Locals are destroyed in reverse order, so bitmap goes before memory; deselecting it here keeps
  // it from being deleted while still selected.
  memory.SelectObject(old);
  auto picture = kxp::WindowPicture(host.GetSafeHwnd());
  ASSERT_NE(picture, nullptr);
  std::vector<const kxp::GdiOp*> ops;
  Flatten(*picture, ops);
  EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const kxp::GdiOp* op) {
    return op->call == kxp::GdiCall::kDrawText && op->text == L"Press";
  }));
}

TEST_F(OffscreenTest, HeaderAsksForOneTitleRow) {
  CHeaderCtrl header;
  ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 6));
  CClientDC dc(&header);
  TEXTMETRIC tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  CRect area(5, 10, 205, 110);
  const CRect pos = kxp::HeaderLayout(header.GetSafeHwnd(), &area);
  // The row spans the area's width and is the text height plus 6 high. With a text height of 16 it
  // would end at 10 + 16 + 6 = 32, and the area left over would start there.
  EXPECT_EQ(pos, CRect(5, 10, 205, 10 + tm.tmHeight + 6));
  EXPECT_EQ(area, CRect(5, 10 + tm.tmHeight + 6, 205, 110));
  CRect tiny(0, 0, 100, 4);
  // The row needs more than the 4 pixels available, so the remaining area's top is held at its
  // bottom edge.
  kxp::HeaderLayout(header.GetSafeHwnd(), &tiny);
  EXPECT_EQ(tiny.top, 4) << "never past the bottom";
  EXPECT_TRUE(kxp::HeaderLayout(host.GetSafeHwnd(), &area).IsRectEmpty()) << "not a header";
  EXPECT_TRUE(kxp::HeaderLayout(header.GetSafeHwnd(), nullptr).IsRectEmpty());
}

}  // namespace
