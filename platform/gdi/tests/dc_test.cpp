// Device contexts: text layout against the font model's documented
// advances (every digit advances 0.7 of the character height), attribute
// state, and pixels of rendered pictures.
#include <gdi/DC.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/Wnd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Draws into a window-less picture we can read back: a window's screen
// picture is reachable by handle, a memory bitmap is not, so text layout is
// checked through a client DC on a real window.
class TextLayout : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.CreateEx(0, L"KxTest", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    LOGFONT lf{};
    lf.lfHeight = -10;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc = std::make_unique<CClientDC>(&wnd);
    dc->SelectObject(&font);
  }
  void TearDown() override {
    dc.reset();
    wnd.DestroyWindow();
  }
  const kxp::GdiOp& Last() { return kxp::WindowPicture(wnd.m_hWnd)->ops.back(); }
  CWnd wnd;
  CFont font;
  std::unique_ptr<CClientDC> dc;
};

// The non-client metrics come in either of the host's two structure sizes;
// their menu font is the interface font.
TEST(SystemParameters, NonClientMetricsGiveTheInterfaceFontsForBothSizes) {
  LOGFONT gui{};
  ASSERT_NE(0, ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui));
  for (UINT size : {500u, 504u}) {
    NONCLIENTMETRICS m{};
    m.cbSize = size;
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, size, &m, 0)) << size;
    EXPECT_EQ(gui.lfHeight, m.lfMenuFont.lfHeight);
    EXPECT_EQ(gui.lfWeight, m.lfMenuFont.lfWeight);
    EXPECT_EQ(std::wstring(gui.lfFaceName), std::wstring(m.lfMenuFont.lfFaceName));
    EXPECT_EQ(FW_BOLD, int(m.lfCaptionFont.lfWeight));
    EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), m.iScrollWidth);
  }
  NONCLIENTMETRICS m{};
  m.cbSize = 500;
  EXPECT_FALSE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 504, &m, 0)) << "sizes disagree";
  m.cbSize = 400;
  EXPECT_FALSE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 400, &m, 0)) << "no such size";
  EXPECT_FALSE(::SystemParametersInfo(0x0030, 0, &m, 0)) << "another action";
}

TEST_F(TextLayout, MetricsAndExtentsFollowTheFontModel) {
  TEXTMETRIC tm{};
  ASSERT_TRUE(dc->GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmAscent, 10);
  EXPECT_EQ(tm.tmDescent, 4);
  EXPECT_EQ(tm.tmHeight, 14);
  EXPECT_EQ(tm.tmAveCharWidth, 7);
  EXPECT_EQ(dc->GetTextExtent(L"1234", 4), CSize(28, 14));
  EXPECT_EQ(dc->GetTextExtent(L"1234", 2), CSize(14, 14));
  // A cell height (positive) is 4/3 of the character height.
  CFont cell;
  LOGFONT lf{};
  lf.lfHeight = 20;
  cell.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&cell);
  EXPECT_EQ(old, &font);
  dc->GetTextMetrics(&tm);
  EXPECT_EQ(tm.tmAscent, 15);
  EXPECT_EQ(dc->GetTextExtent(L"00", 2).cx, 21);
}

TEST_F(TextLayout, DrawTextAlignmentFlags) {
  struct Case {
    UINT format;
    CPoint origin;
    int result;
  } cases[] = {
      {DT_LEFT | DT_TOP | DT_SINGLELINE, {10, 20}, 14},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE, {10 + (100 - 28) / 2, 20 + (50 - 14) / 2}, (50 - 14) / 2 + 14},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {110 - 28, 70 - 14}, 50},
      {DT_RIGHT, {110 - 28, 20}, 14},
  };
  for (const auto& c : cases) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(dc->DrawText(L"1234", -1, &r, c.format), c.result) << c.format;
    const kxp::GdiOp& op = Last();
    ASSERT_EQ(op.call, kxp::GdiCall::kDrawText);
    ASSERT_EQ(op.lines.size(), 1u);
    EXPECT_EQ(op.lines[0], L"1234");
    EXPECT_EQ(op.lineOrigins[0], c.origin) << c.format;
    EXPECT_EQ(op.rect, CRect(10, 20, 110, 70));
    EXPECT_EQ(r, CRect(10, 20, 110, 70));  // not changed without DT_CALCRECT
  }
}

TEST_F(TextLayout, CalcRectWordBreakAndLines) {
  // Each word is 28 wide: in a 40-wide box every word needs its own line.
  CRect r(5, 5, 45, 5);
  size_t before = kxp::WindowPicture(wnd.m_hWnd)->ops.size();
  EXPECT_EQ(dc->DrawText(L"1111 2222 3333", -1, &r, DT_WORDBREAK | DT_CALCRECT), 42);
  EXPECT_EQ(r, CRect(5, 5, 33, 47));
  EXPECT_EQ(kxp::WindowPicture(wnd.m_hWnd)->ops.size(), before);  // measuring draws nothing

  CRect box(0, 0, 40, 100);
  dc->DrawText(L"1111 2222 3333", -1, &box, DT_WORDBREAK | DT_CENTER);
  const kxp::GdiOp& op = Last();
  ASSERT_EQ(op.lines.size(), 3u);
  EXPECT_EQ(op.lines[1], L"2222");
  EXPECT_EQ(op.lineOrigins[2], CPoint(6, 28));

  // Explicit line breaks, and a single line ignores them.
  CRect two(0, 0, 0, 0);
  EXPECT_EQ(dc->DrawText(L"12\r\n3456", -1, &two, DT_CALCRECT), 28);
  EXPECT_EQ(two, CRect(0, 0, 28, 28));
  CRect one(0, 0, 0, 0);
  EXPECT_EQ(dc->DrawText(L"12\r\n3456", -1, &one, DT_CALCRECT | DT_SINGLELINE), 14);
  EXPECT_EQ(one.Width(), 42);
}

TEST_F(TextLayout, PrefixesAndEllipsis) {
  CRect r(0, 0, 0, 0);
  dc->DrawText(L"&12&&", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), 14 + dc->GetTextExtent(L"&", 1).cx);
  CRect raw(0, 0, 0, 0);
  dc->DrawText(L"&12", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(raw.Width(), 14 + dc->GetTextExtent(L"&", 1).cx);

  CRect box(0, 0, 40, 20);
  dc->DrawText(L"12345678", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS);
  std::wstring shown = Last().lines.at(0);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
  EXPECT_LE(dc->GetTextExtent(shown.c_str(), int(shown.size())).cx, 40);
  // One more character would not have fitted.
  std::wstring longer = std::wstring(L"12345678").substr(0, shown.size() - 2) + L"...";
  EXPECT_GT(dc->GetTextExtent(longer.c_str(), int(longer.size())).cx, 40);
  // Text that fits is left alone.
  CRect wide(0, 0, 100, 20);
  dc->DrawText(L"1234", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(Last().lines.at(0), L"1234");
}

TEST_F(TextLayout, BadArgumentsAreRefused) {
  EXPECT_EQ(dc->DrawText(L"12", -1, nullptr, 0), 0);
  EXPECT_EQ(dc->DrawText(nullptr, 2, CRect(0, 0, 5, 5), 0), 0);
  CDC detached;
  CRect r(0, 0, 10, 10);
  EXPECT_EQ(detached.DrawText(L"12", -1, &r, 0), 0);
  EXPECT_FALSE(detached.LineTo(1, 1));
  EXPECT_EQ(detached.GetTextExtent(L"12", 2), CSize(0, 0));
  EXPECT_EQ(::DeleteObject(::GetStockObject(BLACK_PEN)), FALSE);  // stock objects stay
  EXPECT_EQ(dc->SelectObject(reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  CBitmap huge;
  EXPECT_FALSE(huge.CreateCompatibleBitmap(dc.get(), 100000, 10));
}

TEST(DcState, SaveRestoreAndAttributesRecorded) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  dc.SetTextColor(RGB(1, 2, 3));
  dc.SetBkMode(TRANSPARENT);
  int saved = dc.SaveDC();
  EXPECT_EQ(saved, 1);
  dc.SetTextColor(RGB(9, 9, 9));
  dc.SetBkMode(OPAQUE);
  dc.SetViewportOrg(5, 6);
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
  EXPECT_FALSE(dc.RestoreDC(1));  // nothing saved any more
  EXPECT_EQ(dc.SetBkMode(7), 0);  // not a mode
}

// Pixels: a bitmap drawn in a memory DC and copied with BitBlt shows at the
// destination, shifted by the copy's offsets; the clip keeps drawing inside.
TEST(DcPixels, BitBltAndClipping) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 20, 20));
  CBitmap* old = mem.SelectObject(&bmp);
  ASSERT_NE(old, nullptr);
  mem.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  mem.FillSolidRect(5, 5, 10, 10, RGB(255, 0, 0));
  EXPECT_EQ(mem.GetPixel(7, 7), RGB(255, 0, 0));
  EXPECT_EQ(mem.GetPixel(2, 2), RGB(255, 255, 255));

  CDC dest;
  ASSERT_TRUE(dest.CreateCompatibleDC(nullptr));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&dest, 100, 100));
  dest.SelectObject(&canvas);
  dest.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 255));
  ASSERT_TRUE(dest.BitBlt(40, 30, 20, 20, &mem, 0, 0, SRCCOPY));
  // Later drawing into the source does not change what was copied.
  mem.FillSolidRect(0, 0, 20, 20, RGB(0, 255, 0));
  EXPECT_EQ(dest.GetPixel(40 + 7, 30 + 7), RGB(255, 0, 0));
  EXPECT_EQ(dest.GetPixel(40 + 2, 30 + 2), RGB(255, 255, 255));
  EXPECT_EQ(dest.GetPixel(39, 30), RGB(0, 0, 255));
  // Doubled by StretchBlt.
  ASSERT_TRUE(dest.StretchBlt(0, 0, 40, 40, &mem, 0, 0, 20, 20, SRCCOPY));
  EXPECT_EQ(dest.GetPixel(39, 39), RGB(0, 255, 0));

  dest.IntersectClipRect(0, 0, 10, 10);
  dest.FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
  EXPECT_EQ(dest.GetPixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(dest.GetPixel(47, 37), RGB(255, 0, 0));  // outside the clip: unchanged
  CRect box;
  dest.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 10, 10));
  // Rectangle: pen outline on the border pixels, brush inside.
  dest.SelectClipRgn(nullptr);
  CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
  CBrush brush(RGB(0, 255, 255));
  dest.SelectObject(&pen);
  dest.SelectObject(&brush);
  dest.Rectangle(60, 60, 70, 70);
  EXPECT_EQ(dest.GetPixel(60, 65), RGB(255, 255, 0));
  EXPECT_EQ(dest.GetPixel(69, 65), RGB(255, 255, 0));
  EXPECT_EQ(dest.GetPixel(65, 65), RGB(0, 255, 255));
  EXPECT_EQ(dest.GetPixel(70, 65), RGB(0, 0, 255));
  EXPECT_EQ(dest.GetPixel(200, 5), CLR_INVALID);
}

TEST(DcPixels, DrawStateCopiesTheBitmap) {
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 6, 4));
  mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, 6, 4, RGB(0, 200, 0));
  CDC dest;
  ASSERT_TRUE(dest.CreateCompatibleDC(nullptr));
  CBitmap canvas;
  ASSERT_TRUE(canvas.CreateCompatibleBitmap(&dest, 20, 20));
  dest.SelectObject(&canvas);
  ASSERT_TRUE(DrawStateW(dest.m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(bmp)), 0, 10, 10, 0,
                         0, DST_BITMAP | DSS_NORMAL));
  EXPECT_EQ(dest.GetPixel(10, 10), RGB(0, 200, 0));
  EXPECT_EQ(dest.GetPixel(15, 13), RGB(0, 200, 0));
  EXPECT_EQ(dest.GetPixel(16, 13), RGB(0, 0, 0));
  EXPECT_FALSE(DrawStateW(dest.m_hDC, nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_BITMAP));
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32W(dest.m_hDC, L"00", 2, &sz));
  EXPECT_EQ(sz.cx, 15);  // default font 11 pixels: two digits 2 * 0.7 * 11 = 15.4, rounded once
}

TEST(SystemValues, FixedSchemeAndMetrics) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(999), 0u);
  EXPECT_NE(GetSysColorBrush(COLOR_HIGHLIGHT), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
  EXPECT_EQ(MulDiv(80, 96, 720), 11);
  EXPECT_EQ(MulDiv(-7, 1, 2), -4);
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
}

}  // namespace
