// Pattern brushes: an 8x8 tile repeated from the device origin by every
// brush fill. A one-bit tile takes the DC's text colour for its 0 bits and
// the background colour for its 1 bits at the time of drawing. Pixels are
// read from one rasterisation of the window's picture.
#include <gdi/DC.h>
#include <gdi/GdiObject.h>
#include <gdi/Recording.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Rows alternate 0xAA / 0x55, each padded to a word as one-bit rows are.
const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

class PatternFill : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.CreateEx(0, L"KxTest", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 64, 48), nullptr, 0));
    dc = std::make_unique<CClientDC>(&wnd);
    dc->FillSolidRect(0, 0, 64, 48, kWhite);
    ASSERT_TRUE(checkerBits.CreateBitmap(8, 8, 1, 1, kChecker));
    ASSERT_TRUE(checker.CreatePatternBrush(&checkerBits));
  }
  void TearDown() override {
    dc.reset();
    wnd.DestroyWindow();
  }
  // Rasterises the window's picture once; Px reads it.
  void Snap() {
    auto pic = kxp::WindowPicture(wnd.m_hWnd);
    ASSERT_NE(pic, nullptr);
    width = pic->width;
    px = kxp::RasterizePicture(*pic);
    ASSERT_FALSE(px.empty());
  }
  COLORREF Px(int x, int y) const {
    uint32_t v = px[size_t(y) * size_t(width) + size_t(x)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Every pixel of r is the checkerboard of text (odd x + y) and
  // background (even x + y) colours, counted from the device origin.
  void ExpectChecker(const CRect& r, COLORREF text, COLORREF bk) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        ASSERT_EQ(Px(x, y), (x + y) % 2 == 0 ? bk : text) << x << "," << y;
  }
  CWnd wnd;
  std::unique_ptr<CClientDC> dc;
  CBitmap checkerBits;
  CBrush checker;
  int width = 0;
  std::vector<uint32_t> px;
};

TEST_F(PatternFill, MonochromeTileTakesTheColoursCurrentAtEachFill) {
  LOGBRUSH lb{};
  ASSERT_EQ(checker.GetLogBrush(&lb), int(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbStyle, UINT(BS_PATTERN));
  dc->SetTextColor(kRed);
  dc->SetBkColor(kBlue);
  const CRect a(3, 5, 20, 17);  // odd offsets: the tile stays on the device grid
  dc->FillRect(&a, &checker);
  dc->SetTextColor(kGreen);
  dc->SetBkColor(kBlack);
  const CRect b(30, 2, 41, 13);
  ::FillRect(dc->m_hDC, &b, checker);
  Snap();
  ExpectChecker(a, kRed, kBlue);
  ExpectChecker(b, kGreen, kBlack);
  // Nothing outside the rectangles.
  EXPECT_EQ(Px(2, 5), kWhite);
  EXPECT_EQ(Px(20, 16), kWhite);
  EXPECT_EQ(Px(25, 10), kWhite);
}

TEST_F(PatternFill, SelectedBrushFillsShapesAndPatBlt) {
  dc->SetTextColor(kRed);
  dc->SetBkColor(kBlue);
  CBrush* oldBrush = dc->SelectObject(&checker);
  dc->SelectStockObject(NULL_PEN);
  ASSERT_TRUE(dc->PatBlt(2, 2, 10, 10, PATCOPY));
  ASSERT_TRUE(dc->Rectangle(20, 2, 32, 14));
  // Fixed raster operations and solid fills ignore the selected pattern.
  ASSERT_TRUE(dc->PatBlt(40, 2, 6, 6, WHITENESS));
  dc->FillSolidRect(40, 20, 6, 6, kGreen);
  dc->SelectObject(oldBrush);
  Snap();
  ExpectChecker(CRect(2, 2, 12, 12), kRed, kBlue);
  // The rectangle's interior (the null pen leaves its last row and column).
  ExpectChecker(CRect(21, 3, 30, 12), kRed, kBlue);
  for (int y = 20; y < 26; ++y)
    for (int x = 40; x < 46; ++x) ASSERT_EQ(Px(x, y), kGreen);
  EXPECT_EQ(Px(41, 3), kWhite);
}

TEST_F(PatternFill, ColourBitmapTileRepeatsItsPixels) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap tile;
  ASSERT_TRUE(tile.CreateCompatibleBitmap(&mem, 8, 8));
  CBitmap* old = mem.SelectObject(&tile);
  mem.FillSolidRect(0, 0, 4, 8, kRed);
  mem.FillSolidRect(4, 0, 4, 8, kGreen);
  mem.FillSolidRect(0, 6, 8, 2, kBlue);
  mem.SelectObject(old);
  // Its pixels read back in one go: blue, green, red, 0 per pixel.
  std::vector<uint8_t> bytes(8 * 8 * 4 + 4, 0xEE);
  ASSERT_EQ(tile.GetBitmapBits(8 * 8 * 4 + 4, bytes.data()), 8u * 8u * 4u);
  EXPECT_EQ(bytes[0], 0);      // (0,0) red
  EXPECT_EQ(bytes[2], 255);
  EXPECT_EQ(bytes[5 * 4 + 1], 255);  // (5,0) green
  EXPECT_EQ(bytes[(7 * 8 + 1) * 4], 255);  // (1,7) blue
  EXPECT_EQ(bytes[8 * 8 * 4], 0xEE);  // nothing past the pixels
  EXPECT_EQ(tile.GetBitmapBits(3, bytes.data()), 3u);
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(&tile));
  // The DC's colours do not affect a colour tile.
  dc->SetTextColor(kBlack);
  dc->SetBkColor(kBlack);
  const CRect r(5, 3, 37, 29);
  dc->FillRect(&r, &brush);
  Snap();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF want = y % 8 >= 6 ? kBlue : x % 8 < 4 ? kRed : kGreen;
      ASSERT_EQ(Px(x, y), want) << x << "," << y;
    }
}

TEST(PatternBrush, OneBitBitmapShowsItsBitsAndBadBitmapsAreRefused) {
  // A one-bit bitmap copied elsewhere shows its set bits white on black.
  const WORD rows[2] = {0x80C0, 0x0000};  // bytes 0xC0 0x80: pixels 0, 1 and 8 of row 0
  CBitmap bits;
  ASSERT_TRUE(bits.CreateBitmap(10, 2, 1, 1, rows));
  CDC src, dest;
  ASSERT_TRUE(src.CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dest.CreateCompatibleDC(nullptr));
  src.SelectObject(&bits);
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&dest, 10, 2));
  dest.SelectObject(&canvas);
  ASSERT_TRUE(dest.BitBlt(0, 0, 10, 2, &src, 0, 0, SRCCOPY));
  const bool want[10] = {true, true, false, false, false, false, false, false, true, false};
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(dest.GetPixel(x, 0), want[x] ? kWhite : kBlack) << x;
    EXPECT_EQ(dest.GetPixel(x, 1), kBlack) << x;
  }

  CBrush none;
  EXPECT_FALSE(none.CreatePatternBrush(nullptr));
  CBitmap gone;
  ASSERT_TRUE(gone.CreateBitmap(8, 8, 1, 1, kChecker));
  HBITMAP h = gone;
  gone.DeleteObject();
  EXPECT_EQ(::CreatePatternBrush(h), nullptr);
  EXPECT_EQ(::CreatePatternBrush(reinterpret_cast<HBITMAP>(GetStockObject(BLACK_BRUSH))), nullptr);
}

}  // namespace
