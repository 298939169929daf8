// The bitmap button: the image maths with worked values, where image and
// caption go, and clicks, check boxes and radio groups through the window
// model.
#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiColorButton.h>
#include <foundation/KxBsDlgSelectColor.h>
#include <foundation/CKxUiDialog.h>

#include "FoundationTestSupport.h"
#include "CKxUiInternal.h"

#include <ed/ColorSettings.h>
#include <gdi/Cursor.h>
#include <gdi/Icon.h>
#include <gdi/Recording.h>
#include <gdi/ResourceTable.h>
#include <gdi/SystemColors.h>
#include <mfc/CursorPosition.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <mfc/PropertySheet.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

COLORREF Rgb(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

TEST(UiButtonImageTest, DisabledGreyFollowsTheWeightedSum) {
  CKxUiBitmapButton button;
  struct Case {
    COLORREF in, out;
  };
  const Case cases[] = {
      {Rgb(255, 0, 0), Rgb(93, 93, 93)},      // 255 * 30 / 100 = 76, + 17
      {Rgb(255, 255, 255), Rgb(255, 255, 255)},
      {Rgb(0, 0, 0), Rgb(17, 17, 17)},
      {Rgb(0, 0, 255), Rgb(45, 45, 45)},      // 255 * 11 / 100 = 28, + 17
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, button.GetGrayColor(c.in, 0xFFFFFFFF));
  EXPECT_EQ(Rgb(255, 0, 255), button.GetGrayColor(Rgb(255, 0, 255), Rgb(255, 0, 255)));
}

TEST(UiButtonImageTest, TransparentColourIsTheMostSharedCorner) {
  CKxUiBitmapButton button;
  const COLORREF m = Rgb(255, 0, 255), w = Rgb(255, 255, 255), inner = Rgb(9, 9, 9);
  struct Case {
    COLORREF corners[4];  // top-left, top-right, bottom-left, bottom-right
    COLORREF expected;
  } cases[] = {
      {{m, m, w, m}, m},
      {{Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12)}, Rgb(1, 2, 3)},
      {{w, m, m, w}, w},  // a tie: the earlier corner wins
  };
  for (const Case& c : cases) {
    // A 3 x 3 bitmap of the inner colour with the four corners set.
    CBitmap bm;
    ASSERT_TRUE(bm.CreateBitmap(3, 3, 1, 32, nullptr));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, 3, 3, inner);
    dc.SetPixel(0, 0, c.corners[0]);
    dc.SetPixel(2, 0, c.corners[1]);
    dc.SetPixel(0, 2, c.corners[2]);
    dc.SetPixel(2, 2, c.corners[3]);
    dc.SelectObject(old);
    EXPECT_EQ(c.expected, button.GetTransColor(&bm));
    EXPECT_EQ(c.expected, button.GetTransColor(HBITMAP(bm.GetSafeHandle())));
  }
}

TEST(UiButtonImageTest, ChannelAdjustmentRoundsAndLightensBlack) {
  CKxUiBitmapButton button;
  EXPECT_EQ(128, button.AdjustChannel(255, 0.5));  // 127.5 rounds up
  EXPECT_EQ(255, button.AdjustChannel(200, 2.0));
  EXPECT_EQ(128, button.AdjustChannel(0, 1.5));  // (1.5 - 1) * 255
  EXPECT_EQ(Rgb(50, 100, 125), button.PixelAlpha(Rgb(100, 200, 250), 0.5, 0.5, 0.5));
}

enum : UINT { IDD_BTN = 6700, IDC_B1 = 6701, IDC_CHECK = 6702, IDC_R1 = 6703, IDC_R2 = 6704, IDC_R3 = 6705 };

class CButtonDlg : public CKxUiDialog {
public:
  explicit CButtonDlg(CWnd* parent) : CKxUiDialog(IDD_BTN, parent) {}
  CKxUiBitmapButton m_b1, m_check, m_r1, m_r2, m_r3;
  std::vector<int> m_clicks;

  BOOL OnInitDialog() override {
    CKxUiDialog::OnInitDialog();
    m_b1.SubclassDlgItem(IDC_B1, this);
    m_check.SubclassDlgItem(IDC_CHECK, this);
    m_r1.SubclassDlgItem(IDC_R1, this);
    m_r2.SubclassDlgItem(IDC_R2, this);
    m_r3.SubclassDlgItem(IDC_R3, this);
    return 1;
  }
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    if (HIWORD(w) == BN_CLICKED && LOWORD(w) >= IDC_B1 && LOWORD(w) <= IDC_R3) m_clicks.push_back(LOWORD(w));
    return CKxUiDialog::OnCommand(w, l);
  }
  std::vector<CPoint> m_eraseOrigins;  // the DC's window origin at each erase
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == WM_ERASEBKGND) {
      if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(w))) m_eraseOrigins.push_back(dc->GetWindowOrg());
    }
    return CKxUiDialog::OnWndMsg(m, w, l, r);
  }
};

class UiButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    kxp::DialogTemplate t(IDD_BTN, L"Кнопки", CRect(0, 0, 200, 100));
    t.AddButton(IDC_B1, L"5005|Указать", CRect(5, 5, 60, 19))
        .AddCheckBox(IDC_CHECK, L"Флажок", CRect(5, 25, 80, 37))
        .AddRadioButton(IDC_R1, L"Один", CRect(5, 45, 60, 57), true)
        .AddRadioButton(IDC_R2, L"Два", CRect(65, 45, 120, 57), false)
        .AddRadioButton(IDC_R3, L"Три", CRect(125, 45, 180, 57), false)
        .AddButton(IDOK, L"Да", CRect(140, 80, 195, 94), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
    kxp::RegisterDialogTemplate(t);
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    dlg_ = std::make_unique<CButtonDlg>(&frame_);
    ASSERT_TRUE(dlg_->Create(IDD_BTN, &frame_));
    dlg_->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    dlg_->DestroyWindow();
    dlg_.reset();
    frame_.DestroyWindow();
    kxp::UnregisterDialogTemplate(IDD_BTN);
  }
  void Click(CWnd& w, CPoint offset = CPoint(-1, -1)) {
    CRect r;
    w.GetWindowRect(&r);
    CPoint p = offset.x < 0 ? r.CenterPoint() : CPoint(r.left + offset.x, r.top + offset.y);
    kxp::SimulateMouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, p);
  }

  CFrameWnd frame_;
  std::unique_ptr<CButtonDlg> dlg_;
};

TEST_F(UiButtonTest, KindComesFromTheStyleAndTheButtonBecomesOwnerDrawn) {
  EXPECT_FALSE(dlg_->m_b1.IsCheckBox());
  EXPECT_TRUE(dlg_->m_check.IsCheckBox());
  EXPECT_TRUE(dlg_->m_check.IsAutoCheck());
  EXPECT_TRUE(dlg_->m_r2.IsRadioButton());
  EXPECT_EQ(DWORD(BS_OWNERDRAW), dlg_->m_check.GetStyle() & BS_TYPEMASK);
  EXPECT_EQ(DLGC_RADIOBUTTON, int(dlg_->m_r1.SendMessage(WM_GETDLGCODE)));
  EXPECT_EQ(DLGC_BUTTON, int(dlg_->m_b1.SendMessage(WM_GETDLGCODE)));
}

// Counts the owner's drawing requests that reach the button.
// The size of a button's current images as SizeToContent measures them:
// with an empty caption the size is the image's plus 10 each way, the
// height at least the caption's. A one-pixel font makes the caption lower
// than any image; a height no greater than the caption's means no image.
CSize ImageSize(CKxUiBitmapButton& b) {
  CString keep;
  b.GetWindowText(keep);
  const auto oldFont = b.SendMessage(WM_GETFONT);
  LOGFONT lf{};
  lf.lfHeight = -1;
  CFont tiny;
  EXPECT_TRUE(tiny.CreateFontIndirect(&lf));
  b.SendMessage(WM_SETFONT, WPARAM(tiny.GetSafeHandle()), FALSE);
  b.SetWindowText(L"");
  const CSize s = b.SizeToContent(TRUE);
  int captionHeight = 0;
  {
    CClientDC dc(&b);
    CFont* old = b.SelectFont(&dc);
    captionHeight = dc.GetTextExtent(CString()).cy;
    dc.SelectObject(old);
  }
  b.SendMessage(WM_SETFONT, WPARAM(oldFont), FALSE);
  b.SetWindowText(keep);
  return CSize(s.cx - 10, s.cy - 10 > captionHeight ? s.cy - 10 : 0);
}

class CCountingButton : public CKxUiBitmapButton {
public:
  int draws = 0;
  UINT textFormat = 0;  // the last caption's DrawText format and rectangle
  CRect textRect;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    CKxUiBitmapButton::DrawItem(dis);
  }
  void OnDrawText(CDC* dc, const CRect& rect, const CString& text, UINT format) override {
    textFormat = format;
    textRect = rect;
    CKxUiBitmapButton::OnDrawText(dc, rect, text, format);
  }
};

// Every kind ends up drawn by the button itself: the whole button type
// becomes BS_OWNERDRAW (the owner-draw bits put on top of a plain radio
// button would give the type 15, which no one draws). A button made in code
// keeps the kind and alignment its style asked for although its style is
// owner-drawn by the time it is attached.
TEST_F(UiButtonTest, EveryKindIsDrawnByTheButtonAndButtonsMadeInCodeKeepTheirKind) {
  CWnd plain;
  ASSERT_TRUE(plain.Create(L"Button", L"Простая", BS_RADIOBUTTON | WS_CHILD | WS_VISIBLE, CRect(5, 60, 60, 75),
                           dlg_.get(), 6790));
  CCountingButton radio;
  ASSERT_TRUE(radio.SubclassWindow(plain.Detach()));
  EXPECT_TRUE(radio.IsRadioButton());
  EXPECT_FALSE(radio.IsAutoCheck());
  radio.RedrawWindow();
  kxp::PumpMessages();
  EXPECT_GT(radio.draws, 0) << "a plain radio button is drawn by the bitmap button";
  radio.DestroyWindow();

  const struct {
    const char* label;
    DWORD style;
    bool check, radio, autoCheck;
    UINT textAlign;  // the caption's DrawText alignment
  } cases[] = {
      {"auto check box, left", BS_AUTOCHECKBOX | BS_LEFT, true, false, true, DT_LEFT},
      {"check box, right", BS_CHECKBOX | BS_RIGHT, true, false, false, DT_RIGHT},
      {"radio button, centre", BS_RADIOBUTTON | BS_CENTER, false, true, false, DT_CENTER},
      {"auto radio button, left", BS_AUTORADIOBUTTON | BS_LEFT, false, true, true, DT_LEFT},
      {"default push button, alignment unused", BS_DEFPUSHBUTTON | BS_LEFT, false, false, false, DT_CENTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CCountingButton b;
    ASSERT_TRUE(b.Create(L"X", c.style | WS_CHILD | WS_VISIBLE, CRect(10, 60, 60, 75), dlg_.get(), 6791));
    EXPECT_EQ(c.check, bool(b.IsCheckBox()));
    EXPECT_EQ(c.radio, bool(b.IsRadioButton()));
    EXPECT_EQ(c.autoCheck, bool(b.IsAutoCheck()));
    EXPECT_EQ(DWORD(BS_OWNERDRAW), b.GetStyle() & BS_TYPEMASK);
    b.RedrawWindow();
    kxp::PumpMessages();
    EXPECT_GT(b.draws, 0);
    EXPECT_EQ(c.textAlign, b.textFormat & (DT_CENTER | DT_RIGHT));
    b.DestroyWindow();
  }
}

TEST_F(UiButtonTest, AutoRepeatReportsWhilePressedOverTheButton) {
  CKxUiBitmapButton& b = dlg_->m_b1;
  b.SetAutorepeatMode(100);
  EXPECT_TRUE(b.IsAutorepeatCommandMode());
  CRect r;
  b.GetWindowRect(&r);
  const CPoint inside = r.CenterPoint(), outside(r.right + 40, r.CenterPoint().y);
  auto clicks = [&] { return std::count(dlg_->m_clicks.begin(), dlg_->m_clicks.end(), int(IDC_B1)); };
  // The clock moves in 50 ms steps (timer messages do not pile up).
  auto wait = [](DWORD ms) {
    for (DWORD t = 0; t < ms; t += 50) {
      kxp::AdvanceClock(50);
      kxp::PumpMessages();
    }
  };
  kxp::SimulateMouse(WM_LBUTTONDOWN, inside, MK_LBUTTON);
  wait(350);
  EXPECT_EQ(3, clicks()) << "one report per period while held";
  kxp::SimulateMouse(WM_MOUSEMOVE, outside, MK_LBUTTON);
  wait(300);
  EXPECT_EQ(3, clicks()) << "outside the button it is not pushed";
  kxp::SimulateMouse(WM_MOUSEMOVE, inside, MK_LBUTTON);
  wait(100);
  EXPECT_EQ(4, clicks()) << "back over it the reports resume";
  kxp::SimulateMouse(WM_LBUTTONUP, inside);
  const auto released = clicks();
  EXPECT_EQ(5, released) << "the release itself is the ordinary click";
  wait(500);
  EXPECT_EQ(released, clicks()) << "the release stops the timer";
}

TEST_F(UiButtonTest, ParentBackgroundIsErasedThroughAShiftedOrigin) {
  // The dialog erases its background; the button asks it to do so under itself.
  CKxUiBitmapButton& b = dlg_->m_b1;
  CRect place;
  b.GetWindowRect(&place);
  dlg_->ScreenToClient(&place);
  CClientDC dc(&b);
  dc.SetWindowOrg(3, 4);
  CRect clip(0, 0, 10, 10);
  EXPECT_TRUE(b.DrawParentBackground(&b, &dc, &clip));
  ASSERT_FALSE(dlg_->m_eraseOrigins.empty());
  EXPECT_EQ(CPoint(3 + place.left, 4 + place.top), dlg_->m_eraseOrigins.back());
  EXPECT_EQ(CPoint(3, 4), dc.GetWindowOrg()) << "the origin comes back";
  EXPECT_FALSE(b.DrawParentBackground(nullptr, &dc, nullptr));
  EXPECT_EQ(0, b.DrawXPTheme(&dc, CRect(0, 0, 10, 10), &b, 0)) << "no visual styles here";
}

TEST_F(UiButtonTest, AutoLoadSplitsBitmapAndCaption) {
  CKxUiBitmapButton& b = dlg_->m_b1;
  b.AutoLoad();
  CString caption;
  b.GetWindowText(caption);
  EXPECT_EQ(CString(L"Указать"), caption);
  EXPECT_EQ(CSize(16, 16), ImageSize(b));
  b.SetWindowText(L"5006|a|b");
  b.AutoLoad();
  b.GetWindowText(caption);
  EXPECT_EQ(CString(L"a|b"), caption) << "a second bar stays in the text";
  b.SetWindowText(L"plain");
  b.AutoLoad();  // no bar: nothing changes
  b.GetWindowText(caption);
  EXPECT_EQ(CString(L"plain"), caption);
  EXPECT_EQ(CSize(16, 16), ImageSize(b));
  // A bitmap resource registered under a name loads as well.
  kxp::RegisterBitmapResource(L"wideBmp", [] {
    return kxp::MakePixelBitmap(24, 12, std::vector<COLORREF>(24 * 12, Rgb(0, 128, 0)));
  });
  b.SetWindowText(L"wideBmp|Широкая");
  b.AutoLoad();
  kxp::UnregisterBitmapResource(L"wideBmp");
  EXPECT_EQ(CSize(24, 12), ImageSize(b));
  b.SetWindowText(L"missing|Нет");
  b.AutoLoad();  // a bitmap that cannot be loaded leaves the set empty
  EXPECT_EQ(CSize(0, 0), ImageSize(b));
}

// The caption serves as the tooltip: the text after AutoLoad's bar, the
// caption of the pick and select buttons, and, with full-text tooltips, a
// caption that no longer fits after the button is made narrower.
TEST_F(UiButtonTest, CaptionServesAsTheTooltip) {
  const auto tipOf = [](CKxUiBitmapButton& b) {
    CString tip;
    if (b.GetToolTipCtrl().GetToolCount() != 0) b.GetToolTipCtrl().GetText(tip, &b);
    return tip;
  };
  dlg_->m_b1.AutoLoad();
  EXPECT_EQ(CString(L"Указать"), tipOf(dlg_->m_b1));

  CKxUiPickButton pick;
  CKxUiSelectButton select;
  ASSERT_TRUE(pick.Create(L"Указать в чертеже", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 60, 40, 80), dlg_.get(), 6801));
  ASSERT_TRUE(select.Create(L"Выбрать объекты", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(50, 60, 80, 80), dlg_.get(), 6802));
  for (CKxUiBitmapButton* b : {static_cast<CKxUiBitmapButton*>(&pick), static_cast<CKxUiBitmapButton*>(&select)}) {
    CString caption;
    b->GetWindowText(caption);
    if (b == &pick) pick.AutoLoad(); else select.AutoLoad();
    EXPECT_EQ(CSize(16, 16), ImageSize(*b));
    EXPECT_EQ(caption, tipOf(*b));
    CString after;
    b->GetWindowText(after);
    EXPECT_EQ(caption, after);
    EXPECT_TRUE(b->IsImageOnly()) << "the caption is not drawn";
  }

  CKxUiBitmapButton wide;
  ASSERT_TRUE(wide.Create(L"Довольно длинная надпись", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 85, 400, 105),
                          dlg_.get(), 6803));
  wide.EnableImageOnly(false);
  wide.EnableFullTextTooltip(TRUE);
  wide.RedrawWindow();
  EXPECT_EQ(0, wide.GetToolTipCtrl().GetToolCount()) << "a caption that fits shows no tooltip";
  wide.SetWindowPos(nullptr, 0, 0, 40, 20, SWP_NOMOVE | SWP_NOZORDER);
  wide.RedrawWindow();
  EXPECT_EQ(CString(L"Довольно длинная надпись"), tipOf(wide));
}

// The tooltip window is made with the button object, before the button has
// a window; the button owns it while its window lives; it outlives that
// window (a window made again for the same button gets its own tool) and
// goes with the button object.
TEST_F(UiButtonTest, TooltipWindowIsMadeWithTheButtonAndGoesWithIt) {
  HWND tipWindow = nullptr;
  {
    CKxUiBitmapButton b;
    CToolTipCtrl& tip = b.GetToolTipCtrl();
    tipWindow = tip.GetSafeHwnd();
    ASSERT_NE(nullptr, tipWindow) << "made by the constructor";
    EXPECT_EQ(nullptr, tip.GetOwner());
    for (const wchar_t* text : {L"Первая", L"Вторая"}) {
      SCOPED_TRACE(kxp::WideToUtf8(text));
      ASSERT_TRUE(b.Create(L"Кнопка", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(220, 10, 290, 40), dlg_.get(), 6804));
      EXPECT_EQ(tipWindow, tip.GetSafeHwnd()) << "the same tooltip for every window of the button";
      EXPECT_EQ(&b, tip.GetOwner());
      b.SetTooltip(text);
      ASSERT_EQ(1, tip.GetToolCount());
      CString tool;
      tip.GetText(tool, &b);
      EXPECT_EQ(CString(text), tool);
      // The mouse resting on the button shows the tip, below the mouse.
      CRect r;
      b.GetWindowRect(&r);
      kxp::SimulateMouse(WM_MOUSEMOVE, r.CenterPoint());
      EXPECT_TRUE(::IsWindowVisible(tipWindow));
      CString shown;
      tip.GetWindowText(shown);
      EXPECT_EQ(CString(text), shown);
      CRect tipRect;
      tip.GetWindowRect(&tipRect);
      EXPECT_EQ(r.CenterPoint().x, tipRect.left);
      EXPECT_GT(tipRect.top, r.CenterPoint().y);
      b.DestroyWindow();
      EXPECT_TRUE(::IsWindow(tipWindow));
      EXPECT_FALSE(::IsWindowVisible(tipWindow)) << "the tip of a button that goes is hidden";
      EXPECT_EQ(0, tip.GetToolCount());
      EXPECT_EQ(nullptr, tip.GetOwner());
    }
  }
  EXPECT_FALSE(::IsWindow(tipWindow));
}

TEST_F(UiButtonTest, CursorShowsOnlyInsideTheButton) {
  CKxUiBitmapButton& b = dlg_->m_b1;
  HCURSOR cross = ::LoadCursor(nullptr, IDC_CROSS);
  b.SetMouseCursor(reinterpret_cast<HICON>(cross));
  CRect r;
  b.GetWindowRect(&r);
  ::SetCursor(nullptr);
  ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
  EXPECT_EQ(TRUE, b.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(b.GetSafeHwnd()), 1));
  EXPECT_EQ(cross, ::GetCursor());
  ::SetCursor(nullptr);
  ::SetCursorPos(r.right + 20, r.bottom + 20);
  b.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(b.GetSafeHwnd()), 1);
  EXPECT_NE(cross, ::GetCursor());
}

// A 16 x 16 image (blue on magenta corners) in a 40 x 20 button: alone it is
// centred, (40 - 16) / 2 = 12 and (20 - 16) / 2 = 2; with a caption it sits
// 5 pixels in and the left-aligned caption starts at 16 + 5 + 5 = 26.
TEST_F(UiButtonTest, ImageAndCaptionLayout) {
  const COLORREF blue = RGB(0, 0, 255);
  CBitmap image;
  ASSERT_TRUE(image.CreateBitmap(16, 16, 1, 32, nullptr));
  {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&image);
    dc.FillSolidRect(0, 0, 16, 16, blue);
    for (int x : {0, 15})
      for (int y : {0, 15}) dc.SetPixel(x, y, RGB(255, 0, 255));
    dc.SelectObject(old);
  }
  // The top-left of the blue area in the rendered button.
  auto blueAt = [&](CWnd& wnd) {
    auto picture = kxp::RenderWindow(wnd.GetSafeHwnd());
    const std::vector<uint32_t> px = kxp::RasterizePicture(*picture);
    CPoint first(-1, -1);
    for (int y = picture->height - 1; y >= 0; --y)
      for (int x = picture->width - 1; x >= 0; --x)
        if ((px[size_t(y) * size_t(picture->width) + size_t(x)] & 0xFFFFFF) == 0x0000FF) {
          if (first.x < 0 || x < first.x) first.x = x;
          if (first.y < 0 || y < first.y) first.y = y;
        }
    return first;
  };
  CCountingButton b;
  ASSERT_TRUE(b.Create(L"", BS_AUTOCHECKBOX | BS_LEFT | WS_CHILD | WS_VISIBLE, CRect(10, 60, 50, 80), dlg_.get(), 6792));
  b.EnableImageOnly(false);
  b.SetImage(HBITMAP(image.GetSafeHandle()), FALSE, nullptr, FALSE);
  EXPECT_EQ(CPoint(12, 2), blueAt(b));
  b.SetWindowText(L"ab");
  b.RedrawWindow();
  kxp::PumpMessages();
  EXPECT_EQ(CPoint(5, 2), blueAt(b));
  EXPECT_EQ(26, b.textRect.left);
  b.DestroyWindow();
}

TEST_F(UiButtonTest, CheckBoxTogglesOnClickAndSpaceButNotOnAPressReleasedOutside) {
  CKxUiBitmapButton& c = dlg_->m_check;
  Click(c);
  EXPECT_EQ(BST_CHECKED, int(c.SendMessage(BM_GETCHECK)));
  c.SetFocus();
  kxp::SimulateKey(VK_SPACE);
  EXPECT_EQ(BST_UNCHECKED, int(c.SendMessage(BM_GETCHECK)));
  EXPECT_EQ((std::vector<int>{IDC_CHECK, IDC_CHECK}), dlg_->m_clicks);
  // Press inside, release outside.
  CRect r;
  c.GetWindowRect(&r);
  kxp::SimulateMouse(WM_LBUTTONDOWN, r.CenterPoint(), MK_LBUTTON);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(r.right + 40, r.bottom + 40), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, CPoint(r.right + 40, r.bottom + 40));
  EXPECT_EQ(BST_UNCHECKED, int(c.SendMessage(BM_GETCHECK)));
  EXPECT_EQ(2u, dlg_->m_clicks.size());
}

TEST_F(UiButtonTest, ArrowsMoveTheRadioSelectionOverDisabledButtons) {
  dlg_->m_r1.SendMessage(BM_SETCHECK, BST_CHECKED);
  dlg_->m_r2.EnableWindow(FALSE);
  dlg_->m_r1.SetFocus();
  kxp::SimulateKey(VK_RIGHT);
  EXPECT_EQ(BST_CHECKED, int(dlg_->m_r3.SendMessage(BM_GETCHECK)));
  EXPECT_EQ(BST_UNCHECKED, int(dlg_->m_r1.SendMessage(BM_GETCHECK))) << "the group has one checked button";
  EXPECT_EQ(dlg_->m_r3.GetSafeHwnd(), ::GetFocus());
  EXPECT_EQ((std::vector<int>{IDC_R3}), dlg_->m_clicks);
  // Only disabled others: nothing moves.
  dlg_->m_r1.EnableWindow(FALSE);
  kxp::SimulateKey(VK_RIGHT);
  EXPECT_EQ(BST_CHECKED, int(dlg_->m_r3.SendMessage(BM_GETCHECK)));
  EXPECT_EQ(1u, dlg_->m_clicks.size());
}

TEST_F(UiButtonTest, EnterAndDoubleClickReportClicks) {
  CKxUiBitmapButton& b = dlg_->m_b1;
  b.SetFocus();
  kxp::SimulateKey(VK_RETURN);
  EXPECT_EQ((std::vector<int>{IDC_B1}), dlg_->m_clicks);
  CRect r;
  b.GetWindowRect(&r);
  dlg_->m_clicks.clear();
  kxp::SimulateMouse(WM_LBUTTONDOWN, r.CenterPoint(), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, r.CenterPoint());
  kxp::SimulateMouse(WM_LBUTTONDBLCLK, r.CenterPoint(), MK_LBUTTON);
  kxp::SimulateMouse(WM_LBUTTONUP, r.CenterPoint());
  EXPECT_GE(dlg_->m_clicks.size(), 2u) << "the first press and the double click each report";
}

TEST_F(UiButtonTest, PushLockKeepsThePressedLookUntilRelease) {
  CKxUiBitmapButton& b = dlg_->m_b1;
  b.SetPush(TRUE);
  CRect r;
  b.GetWindowRect(&r);
  kxp::SimulateMouse(WM_MOUSEMOVE, CPoint(r.right + 50, r.bottom + 50));
  dlg_->m_check.SetFocus();
  EXPECT_TRUE(b.IsPressed());
  b.SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(b.IsPressed());
}

TEST_F(UiButtonTest, Rendered) {
  dlg_->m_b1.AutoLoad();
  dlg_->m_b1.EnableImageOnly(false);
  dlg_->m_check.SendMessage(BM_SETCHECK, BST_CHECKED);
  // The buttons on the face colour, their edges, images and texts in others.
  const fndtest::RenderedWindow shot = fndtest::RenderToScratchPng(dlg_->GetSafeHwnd());
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_3DFACE))));
  EXPECT_GE(shot.colours.size(), 3u);
}

TEST(UiColorButtonTest, IndexesFallBackAndFollowThePermissions) {
  CKxUiColorButton b;
  EXPECT_EQ(256, b.GetColor());
  b.SetColor(300);
  EXPECT_EQ(256, b.GetColor());
  b.SetColor(0);
  b.EnableLogical(FALSE);
  EXPECT_EQ(1, b.GetColor());
  b.EnableLogical(TRUE);
  b.SetColor(257);
  b.EnableByEntity(FALSE);
  EXPECT_EQ(256, b.GetColor());
}

enum : UINT { IDD_COLOR = 6800, IDC_COLOR = 6801, IDD_COLOR_PAGE = 6802 };

class CColorDlg : public CKxUiDialog {
public:
  explicit CColorDlg(CWnd* parent) : CKxUiDialog(IDD_COLOR, parent) {}
  CKxUiColorButton m_color;
  std::vector<int> m_told;
  BOOL OnInitDialog() override {
    CKxUiDialog::OnInitDialog();
    m_color.SubclassDlgItem(IDC_COLOR, this);
    return 1;
  }
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    if (m == KXUI_COLOR_CHANGED) m_told.push_back(int(w));
    return CKxUiDialog::OnWndMsg(m, w, l, r);
  }
};

// The colour button's dialog, shown over a frame.
struct ColorDialogOnFrame {
  CFrameWnd frame;
  CColorDlg dlg{&frame};
  bool Open() {
    kxp::DialogTemplate t(IDD_COLOR, L"Цвет", CRect(0, 0, 120, 40));
    t.AddButton(IDC_COLOR, L"", CRect(5, 5, 70, 20), BS_OWNERDRAW | WS_TABSTOP);
    kxp::RegisterDialogTemplate(t);
    frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300));
    if (!dlg.Create(IDD_COLOR, &frame)) return false;
    dlg.ShowWindow(SW_SHOW);
    return true;
  }
};

TEST(UiColorButtonTest, ClickChoosesAColourAndTellsTheOwner) {
  ColorDialogOnFrame shown;
  ASSERT_TRUE(shown.Open());
  CFrameWnd& frame = shown.frame;
  CColorDlg& dlg = shown.dlg;
  // The colour pick dialog opens over the button with its permissions and
  // index; the user clicks the swatch of index 7 and OK.
  std::wstring caption;
  int shownNumber = -1;
  BOOL byLayerEnabled = FALSE, byEntityEnabled = TRUE;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round > 0) return kxp::ModalDialogAnswer::Cancel();
    caption = req.caption;
    CWnd* picker = CWnd::FromHandle(req.dialog);
    shownNumber = int(picker->GetDlgItemInt(KxBsDlgSelectColor::kIdNumber));
    byLayerEnabled = picker->GetDlgItem(KxBsDlgSelectColor::kIdByLayer)->IsWindowEnabled();
    byEntityEnabled = picker->GetDlgItem(KxBsDlgSelectColor::kIdByEntity)->IsWindowEnabled();
    return kxp::ModalDialogAnswer::Do({kxp::DialogAction::Click(KxBsDlgSelectColor::kIdFirstSwatch + 7),
                                       kxp::DialogAction::Click(IDOK)});
  });
  dlg.m_color.Click();
  EXPECT_EQ(L"Выберите цвет", caption);
  EXPECT_EQ(256, shownNumber) << "the dialog starts from the button's colour";
  EXPECT_TRUE(byLayerEnabled) << "logical colours are offered";
  EXPECT_FALSE(byEntityEnabled) << "by entity is off for a new button";
  EXPECT_EQ(7, dlg.m_color.GetColor());
  EXPECT_EQ((std::vector<int>{7}), dlg.m_told);
  // Cancelling changes and tells nothing.
  kxp::SetModalDialogDriver({});
  dlg.m_color.Click();
  EXPECT_EQ(7, dlg.m_color.GetColor());
  EXPECT_EQ(1u, dlg.m_told.size());
  // The button is framed by its risen border: light at the top-left inside
  // the highlight edge.
  auto pic = kxp::RenderWindow(dlg.m_color.GetSafeHwnd());
  ASSERT_TRUE(pic);
  int light = 0;
  for (const kxp::GdiOp& op : pic->ops)
    light += op.call == kxp::GdiCall::kFillRect && op.rect.left == 1 && op.rect.top == 1 &&
             op.fillColor == GetSysColor(COLOR_3DLIGHT);
  EXPECT_GT(light, 0);
  fndtest::RenderToScratchPng(dlg.GetSafeHwnd());
  dlg.DestroyWindow();
  frame.DestroyWindow();
  kxp::UnregisterDialogTemplate(IDD_COLOR);
}

// In a 100 x 24 button the swatch runs from (4, 4) to (21, 19), framed in
// black and filled with the colour the host shows for the index: white (7)
// is drawn black on a light model background and white on a dark one, and
// the logical colours take the colour of index 255. The name is centred in
// the rest, (23, 4) to (95, 19).
TEST(UiColorButtonTest, SwatchTakesTheHostsColourOfTheIndex) {
  ColorDialogOnFrame shown;
  ASSERT_TRUE(shown.Open());
  CFrameWnd& frame = shown.frame;
  CColorDlg& dlg = shown.dlg;
  dlg.m_color.MoveWindow(10, 10, 100, 24);
  struct Shot {
    std::vector<uint32_t> px;
    int width = 0;
    std::wstring text;
    CRect textRect;
    COLORREF at(int x, int y) const {
      const uint32_t p = px[std::size_t(y * width + x)];
      return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
  };
  auto render = [&] {
    Shot shot;
    auto pic = kxp::RenderWindow(dlg.m_color.GetSafeHwnd());
    if (!pic) return shot;
    shot.px = kxp::RasterizePicture(*pic);
    shot.width = pic->width;
    for (const kxp::GdiOp& op : pic->ops)
      if (op.call == kxp::GdiCall::kDrawText) {
        shot.text = op.lines.empty() ? op.text : op.lines[0];
        shot.textRect = op.rect;
      }
    return shot;
  };
  ZcColorSettings saved;
  ASSERT_TRUE(zcedGetCurrentColors(&saved));
  const struct {
    const char* label;
    DWORD background;
    int index;
    COLORREF shown;
    const wchar_t* text;
  } cases[] = {
      {"white on light", 0xFFFFFF, 7, RGB(0, 0, 0), L"Цвет 7"},
      {"white on dark", 0x000000, 7, RGB(255, 255, 255), L"Цвет 7"},
      {"red", 0xFFFFFF, 1, RGB(255, 0, 0), L"Цвет 1"},
      {"by layer", 0xFFFFFF, 256, COLORREF(zcedGetRGB(255)), L"ПоСлою"},
      {"out of range is by layer", 0xFFFFFF, 300, COLORREF(zcedGetRGB(255)), L"ПоСлою"},
      {"by block", 0x000000, 0, COLORREF(zcedGetRGB(255)), L"ПоБлоку"},
      {"by entity", 0x000000, 257, COLORREF(zcedGetRGB(255)), L"ПоПрим"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ZcColorSettings colours = saved;
    colours.dwGfxModelBkColor = c.background;
    ASSERT_TRUE(zcedSetCurrentColors(&colours));
    dlg.m_color.SetColor(c.index);
    const Shot shot = render();
    ASSERT_EQ(100, shot.width);
    EXPECT_EQ(RGB(0, 0, 0), shot.at(4, 4));
    EXPECT_EQ(RGB(0, 0, 0), shot.at(20, 18));
    EXPECT_EQ(c.shown, shot.at(5, 5));
    EXPECT_EQ(c.shown, shot.at(19, 17));
    EXPECT_EQ(c.text, shot.text);
    EXPECT_EQ(CRect(23, 4, 95, 19), shot.textRect);
  }
  zcedSetCurrentColors(&saved);
  dlg.DestroyWindow();
  frame.DestroyWindow();
  kxp::UnregisterDialogTemplate(IDD_COLOR);
}

// A colour button on a property page of a sheet over the main frame: after
// the nested colour dialog the frame is disabled and the sheet enabled, so
// the sheet stays modal.
class CColorPage : public CPropertyPage {
public:
  CColorPage() : CPropertyPage(IDD_COLOR_PAGE) {}
  CKxUiColorButton m_color;
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    m_color.SubclassDlgItem(IDC_COLOR, this);
    return 1;
  }
};

TEST(UiColorButtonTest, OnASheetOverTheMainFrameTheSheetStaysModal) {
  kxp::DialogTemplate t(IDD_COLOR_PAGE, L"Цвет", CRect(0, 0, 120, 40), WS_CHILD | DS_CONTROL);
  t.AddButton(IDC_COLOR, L"", CRect(5, 5, 70, 20), BS_OWNERDRAW | WS_TABSTOP);
  kxp::RegisterDialogTemplate(t);
  CWinApp localApp(L"KxTest");
  CWinApp* app = AfxGetApp();
  ASSERT_NE(nullptr, app);
  CFrameWnd frame;
  frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300));
  CWnd* oldMain = app->m_pMainWnd;
  app->m_pMainWnd = &frame;
  CColorPage page;
  CPropertySheet sheet(L"Лист", &frame);
  sheet.AddPage(&page);
  ASSERT_TRUE(sheet.Create(&frame));
  ASSERT_NE(nullptr, page.m_color.GetSafeHwnd());
  EXPECT_TRUE(frame.IsWindowEnabled()) << "a modeless sheet leaves the frame enabled";
  kxp::SetModalDialogDriver({});  // the colour dialog is cancelled
  page.m_color.Click();
  EXPECT_FALSE(frame.IsWindowEnabled());
  EXPECT_TRUE(sheet.IsWindowEnabled());
  EXPECT_EQ(256, page.m_color.GetColor());
  frame.EnableWindow(TRUE);
  sheet.DestroyWindow();
  app->m_pMainWnd = oldMain;
  frame.DestroyWindow();
  kxp::UnregisterDialogTemplate(IDD_COLOR_PAGE);
}

}  // namespace

// HighlightRect and the shared light brush: pixels read back from the
// drawing layer, expected values worked from the channel rules.
namespace {

COLORREF Halfway(COLORREF c, COLORREF h) {
  auto ch = [](int a, int b) { return std::min(255, a + (b - a) / 2); };
  return RGB(ch(GetRValue(c), GetRValue(h)), ch(GetGValue(c), GetGValue(h)), ch(GetBValue(c), GetBValue(h)));
}

struct MemCanvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  MemCanvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
  }
  ~MemCanvas() { dc.SelectObject(old); }
  // All pixels, rendered once: 0x00RRGGBB row by row.
  std::vector<COLORREF> Pixels(int w, int h) {
    std::vector<BYTE> b(size_t(w) * size_t(h) * 4);
    bmp.GetBitmapBits(DWORD(b.size()), b.data());
    std::vector<COLORREF> out(size_t(w) * size_t(h));
    for (size_t i = 0; i < out.size(); ++i) out[i] = RGB(b[i * 4 + 2], b[i * 4 + 1], b[i * 4]);
    return out;
  }
};

// Restores a true-colour display after a test that pretends otherwise.
struct PaletteDisplay {
  PaletteDisplay() {
    kxp::SetScreenBitsPerPixel(8);
    kxbs::ui::ReloadButtonResources();
  }
  ~PaletteDisplay() {
    kxp::SetScreenBitsPerPixel(32);
    kxbs::ui::ReloadButtonResources();
  }
};

}  // namespace

TEST(UiButtonHighlightTest, LightensEveryPixelButTheTransparentOnes) {
  CKxUiBitmapButton button;
  constexpr COLORREF kA = RGB(100, 50, 200), kB = RGB(255, 0, 10), kMagenta = RGB(255, 0, 255);
  const COLORREF hl = GetSysColor(COLOR_BTNHIGHLIGHT);
  struct Case {
    int percent;
    COLORREF a, b;  // what kA and kB become
  } cases[] = {
      {-1, Halfway(kA, hl), Halfway(kB, hl)},
      {50, RGB(50, 25, 100), RGB(128, 0, 5)},     // round(x * 0.5)
      {150, RGB(150, 75, 255), RGB(255, 128, 15)},  // capped at 255; a zero channel becomes round(0.5 * 255)
  };
  for (const Case& c : cases) {
    MemCanvas m(12, 6);
    m.dc.FillSolidRect(0, 0, 4, 6, kA);
    m.dc.FillSolidRect(4, 0, 4, 6, kB);
    m.dc.FillSolidRect(8, 0, 4, 6, kMagenta);
    EXPECT_EQ(button.HighlightRect(&m.dc, CRect(1, 1, 11, 5), c.percent, kMagenta), 1);
    std::vector<COLORREF> px = m.Pixels(12, 6);
    auto at = [&](int x, int y) { return px[size_t(y) * 12 + size_t(x)]; };
    EXPECT_EQ(at(2, 2), c.a) << c.percent;
    EXPECT_EQ(at(6, 4), c.b) << c.percent;
    EXPECT_EQ(at(9, 2), kMagenta) << c.percent;  // transparent
    EXPECT_EQ(at(0, 0), kA) << c.percent;        // outside the rectangle
    EXPECT_EQ(at(5, 5), kB) << c.percent;
  }
}

TEST(UiButtonHighlightTest, NoOpAndFailureLeaveThePixels) {
  CKxUiBitmapButton button;
  constexpr COLORREF kA = RGB(10, 20, 30);
  MemCanvas m(8, 8);
  m.dc.FillSolidRect(0, 0, 8, 8, kA);
  EXPECT_EQ(button.HighlightRect(&m.dc, CRect(0, 0, 8, 8), 100, 0xFFFFFFFF), 1);
  EXPECT_EQ(button.HighlightRect(&m.dc, CRect(4, 4, 4, 8), -1, 0xFFFFFFFF), 1);
  // Too wide for an off-screen bitmap.
  EXPECT_EQ(button.HighlightRect(&m.dc, CRect(0, 0, 40000, 8), -1, 0xFFFFFFFF), 0);
  for (COLORREF c : m.Pixels(8, 8)) ASSERT_EQ(c, kA);
}

TEST(UiButtonHighlightTest, PaletteDisplayFillsTheFaceAndHighlightCheckerboard) {
  CKxUiBitmapButton button;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hl = GetSysColor(COLOR_BTNHIGHLIGHT);
  ASSERT_NE(face, hl);
  {
    PaletteDisplay palette;
    MemCanvas m(10, 10);
    m.dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3));
    m.dc.SetTextColor(RGB(9, 9, 9));
    EXPECT_EQ(button.HighlightRect(&m.dc, CRect(1, 1, 9, 9), -1, 0xFFFFFFFF), 1);
    EXPECT_EQ(m.dc.GetTextColor(), RGB(9, 9, 9));  // the DC's colours are restored
    std::vector<COLORREF> px = m.Pixels(10, 10);
    for (int y = 1; y < 9; ++y)
      for (int x = 1; x < 9; ++x) ASSERT_EQ(px[size_t(y) * 10 + size_t(x)], (x + y) % 2 == 0 ? hl : face) << x << "," << y;
    EXPECT_EQ(px[0], RGB(1, 2, 3));
  }
  // Back on a true-colour display the light brush is solid again.
  MemCanvas m(4, 4);
  m.dc.FillSolidRect(0, 0, 4, 4, face);
  button.HighlightRect(&m.dc, CRect(0, 0, 4, 4), -1, 0xFFFFFFFF);
  for (COLORREF c : m.Pixels(4, 4)) ASSERT_EQ(c, Halfway(face, hl));
}

TEST_F(UiButtonTest, CheckedButtonOnAPaletteDisplayShowsTheCheckerboard) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hl = GetSysColor(COLOR_BTNHIGHLIGHT);
  PaletteDisplay palette;
  dlg_->m_check.SendMessage(BM_SETCHECK, BST_CHECKED);
  auto pic = kxp::RenderWindow(dlg_->m_check.GetSafeHwnd());
  ASSERT_NE(pic, nullptr);
  std::vector<uint32_t> px = kxp::RasterizePicture(*pic);
  ASSERT_FALSE(px.empty());
  auto at = [&](int x, int y) {
    uint32_t v = px[size_t(y) * size_t(pic->width) + size_t(x)];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  };
  // Just inside the border, left of any caption: neighbours alternate.
  const COLORREF c = at(3, 3);
  EXPECT_TRUE(c == face || c == hl);
  EXPECT_EQ(at(4, 3), c == face ? hl : face);
  EXPECT_EQ(at(3, 4), c == face ? hl : face);
  EXPECT_EQ(at(4, 4), c);
}

namespace {

// A 4 x 4 bitmap on magenta with four coloured pixels in the middle.
void FillSample(CBitmap& bm) {
  ASSERT_TRUE(bm.CreateBitmap(4, 4, 1, 32, nullptr));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap* old = dc.SelectObject(&bm);
  dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));
  dc.SetPixel(1, 1, RGB(255, 0, 0));
  dc.SetPixel(2, 1, RGB(255, 255, 255));
  dc.SetPixel(1, 2, RGB(0, 0, 0));
  dc.SetPixel(2, 2, RGB(0, 0, 255));
  dc.SelectObject(old);
}

std::vector<COLORREF> BitmapPixels(CBitmap& bm) {
  std::vector<BYTE> b(4 * 4 * 4);
  bm.GetBitmapBits(DWORD(b.size()), b.data());
  std::vector<COLORREF> out(16);
  for (size_t i = 0; i < out.size(); ++i) out[i] = RGB(b[i * 4 + 2], b[i * 4 + 1], b[i * 4]);
  return out;
}

// Records which set each disabled image is made for.
class DisableSpyButton : public CKxUiBitmapButton {
public:
  std::vector<BOOL> made;
  BOOL CreateMyDisable(HBITMAP bitmap, BOOL checked) override {
    made.push_back(checked);
    return CKxUiBitmapButton::CreateMyDisable(bitmap, checked);
  }
};

}  // namespace

TEST(UiButtonDisabledImageTest, DisabledStateDrawsTheGreyCopyAndTheSourceStays) {
  CBitmap source;
  FillSample(source);
  const std::vector<COLORREF> before = BitmapPixels(source);
  DisableSpyButton b;
  ASSERT_TRUE(b.SetImage(HBITMAP(source), FALSE, nullptr, FALSE));
  ASSERT_EQ(b.made, std::vector<BOOL>{FALSE});
  EXPECT_EQ(BitmapPixels(source), before) << "the given bitmap is left unchanged";

  struct Case {
    UINT state;
    COLORREF red, white, black, blue;
  } cases[] = {
      {ODS_DISABLED, RGB(93, 93, 93), RGB(255, 255, 255), RGB(17, 17, 17), RGB(45, 45, 45)},
      {0, RGB(255, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    MemCanvas m(4, 4);
    m.dc.FillSolidRect(0, 0, 4, 4, RGB(0, 128, 0));
    b.OnDraw(&m.dc, CRect(0, 0, 4, 4), c.state);
    const std::vector<COLORREF> px = m.Pixels(4, 4);
    EXPECT_EQ(px[5], c.red) << c.state;
    EXPECT_EQ(px[6], c.white) << c.state;
    EXPECT_EQ(px[9], c.black) << c.state;
    EXPECT_EQ(px[10], c.blue) << c.state;
    EXPECT_EQ(px[0], RGB(0, 128, 0)) << "the transparent colour is neither greyed nor drawn";
  }

  // The checked set gets a disabled image of its own; a null image only
  // clears its set and makes none.
  ASSERT_TRUE(b.SetCheckedImage(HBITMAP(source), FALSE, nullptr, FALSE));
  EXPECT_EQ(b.made, (std::vector<BOOL>{FALSE, TRUE}));
  b.SetCheckedImage(HBITMAP(nullptr), FALSE, nullptr, FALSE);
  EXPECT_EQ(b.made.size(), 2u);
  EXPECT_FALSE(b.CreateMyDisable(nullptr, FALSE)) << "no bitmap, no disabled image";
}

TEST(UiButtonDisabledImageTest, IconSetsTakeTheIconSizeAndGetADisabledImageToo) {
  // A 20 x 12 red icon whose left column is transparent.
  auto makeIcon = [] {
    HBITMAP colour = kxp::MakePixelBitmap(20, 12, std::vector<COLORREF>(20 * 12, RGB(200, 0, 0)));
    std::vector<BYTE> bits(4 * 12, 0);
    for (int y = 0; y < 12; ++y) bits[std::size_t(y * 4)] = 0x80;
    CBitmap mask;
    mask.CreateBitmap(20, 12, 1, 1, bits.data());
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(mask.m_hObject), colour};
    HICON icon = CreateIconIndirect(&info);
    ::DeleteObject(colour);
    return icon;
  };
  DisableSpyButton b;
  HICON icon = makeIcon();
  ASSERT_NE(nullptr, icon);
  ASSERT_TRUE(b.SetImage(icon, FALSE, nullptr));
  EXPECT_EQ(CSize(20, 12), ImageSize(b)) << "the size of the icon's colour bitmap";
  EXPECT_TRUE(kxp::IsIcon(icon)) << "kept without autoDestroy";
  HICON checked = makeIcon();
  ASSERT_TRUE(b.SetCheckedImage(checked, TRUE, nullptr));
  EXPECT_FALSE(kxp::IsIcon(checked)) << "destroyed with autoDestroy";
  EXPECT_EQ(b.made, (std::vector<BOOL>{FALSE, TRUE}));
  // Something that is no icon leaves the set empty.
  EXPECT_FALSE(b.SetImage(reinterpret_cast<HICON>(std::uintptr_t(0x51)), FALSE, nullptr));
  EXPECT_EQ(CSize(0, 0), ImageSize(b));
  DestroyIcon(icon);
}
