// The static label in a frame: gradient bands, flashing text, text formats,
// and the link click, which notifies the parent or opens the hyperlink with
// the shell.
#include <foundation/CKxUiStatic.h>

#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/Utf16.h>
#include <win/Process.h>

#include "FoundationTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

COLORREF UiStaticRgb(int r, int g, int b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

class CNotifyFrame : public CFrameWnd {
public:
  std::vector<NMHDR> notes;
  BOOL OnNotify(WPARAM w, LPARAM l, LRESULT* r) override {
    notes.push_back(*reinterpret_cast<NMHDR*>(l));
    return CFrameWnd::OnNotify(w, l, r);
  }
};

// The picture the label drew off screen and copied to the window.
std::shared_ptr<const kxp::GdiPicture> OffscreenPicture(HWND label) {
  auto pic = kxp::WindowPicture(label);
  if (!pic) return nullptr;
  for (const kxp::GdiOp& op : pic->ops)
    if (op.call == kxp::GdiCall::kBlt) return op.source;
  return nullptr;
}

std::vector<kxp::GdiOp> OpsOf(const std::shared_ptr<const kxp::GdiPicture>& pic, kxp::GdiCall call) {
  std::vector<kxp::GdiOp> out;
  if (pic)
    for (const kxp::GdiOp& op : pic->ops)
      if (op.call == call) out.push_back(op);
  return out;
}

class UiStaticTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
  }
  void TearDown() override {
    if (label_.GetSafeHwnd()) label_.DestroyWindow();
    frame_.DestroyWindow();
  }
  void Make(int width, DWORD style = 0, const wchar_t* text = L"Метка") {
    ASSERT_TRUE(label_.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 40), &frame_, 77));
  }
  void ClickLabel() {
    CRect r;
    label_.GetWindowRect(&r);
    kxp::SimulateMouse(WM_LBUTTONDOWN, r.CenterPoint(), MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, r.CenterPoint());
  }

  // A program that leaves a file "opened" beside itself when it runs.
  static std::filesystem::path MarkingProgram(const std::filesystem::path& folder) {
    const auto program = folder / "открыть ссылку.sh";
    std::ofstream(program) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/opened\"\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }
  // Whether `file` appears within `seconds` (a started program runs on its own).
  static bool Appears(const std::filesystem::path& file, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(file)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  CNotifyFrame frame_;
  CKxUiStatic label_;
};

TEST_F(UiStaticTest, GradientBandsFollowWidthAndSteps) {
  struct Case {
    int width, bands, bandWidth;
  };
  for (const Case c : {Case{50, 50, 1}, Case{300, 100, 3}, Case{1, 1, 1}}) {
    Make(c.width);
    label_.SetBkColor(UiStaticRgb(0, 0, 0), UiStaticRgb(255, 255, 255), CKxUiStatic::Gradient);
    const auto rects = OpsOf(OffscreenPicture(label_), kxp::GdiCall::kRectangle);
    ASSERT_EQ(size_t(c.bands), rects.size()) << c.width;
    EXPECT_EQ(0, rects.front().rect.left);
    EXPECT_EQ(c.bandWidth + 1, rects.front().rect.Width());  // right edge + 1
    EXPECT_EQ(c.width + 1, rects.back().rect.right);         // the last band reaches the edge
    EXPECT_EQ(UiStaticRgb(0, 0, 0), rects.front().brushColor);
    EXPECT_FALSE(rects.front().hasPen);
    if (c.bands > 1) {  // channels grow by 255 * 256 / d per band, 8 fractional bits
      const int step = (255 * 256) / c.bands;
      EXPECT_EQ(COLORREF(UiStaticRgb(step / 256, step / 256, step / 256)), rects[1].brushColor);
      const int last = (step * (c.bands - 1)) / 256;
      EXPECT_EQ(COLORREF(UiStaticRgb(last, last, last)), rects.back().brushColor);
    }
    label_.DestroyWindow();
  }
}

TEST_F(UiStaticTest, FlashingTextVanishesEveryOtherHalfSecond) {
  Make(120);
  label_.SetBkColor(UiStaticRgb(10, 20, 30), 0, CKxUiStatic::Normal).SetTextColor(UiStaticRgb(200, 0, 0)).FlashText(TRUE);
  EXPECT_EQ(500u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  auto textColour = [&] {
    const auto texts = OpsOf(OffscreenPicture(label_), kxp::GdiCall::kDrawText);
    return texts.empty() ? COLORREF(0xFFFFFFFF) : texts.front().textColor;
  };
  EXPECT_EQ(UiStaticRgb(10, 20, 30), textColour());  // phase 0: the background's colour
  kxp::AdvanceClock(500);
  kxp::PumpMessages();
  EXPECT_EQ(UiStaticRgb(200, 0, 0), textColour());
  kxp::AdvanceClock(500);
  kxp::PumpMessages();
  EXPECT_EQ(UiStaticRgb(10, 20, 30), textColour());
  // Off in the vanishing phase: the mode is cleared, so the text shows at
  // once, and the timer is stopped.
  label_.FlashText(FALSE);
  EXPECT_EQ(UiStaticRgb(200, 0, 0), textColour());
  EXPECT_EQ(0u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  kxp::AdvanceClock(500);
  kxp::PumpMessages();
  EXPECT_EQ(UiStaticRgb(200, 0, 0), textColour());
  // Background flashing runs the timer but paints nothing differently.
  label_.FlashBackground(TRUE);
  EXPECT_EQ(500u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  EXPECT_EQ(UiStaticRgb(200, 0, 0), textColour());
  label_.FlashBackground(FALSE);
  EXPECT_EQ(0u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  // Switching background flashing off stops the timer only: text flashing
  // stopped that way keeps its mode, so the text stays hidden in phase 0.
  label_.FlashText(TRUE);
  EXPECT_EQ(500u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  label_.FlashBackground(FALSE);
  EXPECT_EQ(0u, kxp::TimerPeriod(label_.GetSafeHwnd(), 1));
  label_.RedrawWindow();
  EXPECT_EQ(UiStaticRgb(10, 20, 30), textColour());
  kxp::AdvanceClock(500);
  kxp::PumpMessages();
  EXPECT_EQ(UiStaticRgb(10, 20, 30), textColour());
}

TEST_F(UiStaticTest, TextFormatFollowsTheStaticStyle) {
  struct Case {
    DWORD style;
    const wchar_t* text;
    UINT format;
  };
  const Case cases[] = {
      {SS_LEFT, L"a", DT_LEFT | DT_WORDBREAK},
      {SS_CENTER, L"a", DT_CENTER | DT_WORDBREAK},
      {SS_RIGHT, L"a", DT_RIGHT | DT_WORDBREAK},
      {SS_LEFTNOWORDWRAP, L"a", DT_LEFT},
      {SS_CENTER | SS_CENTERIMAGE, L"одна строка", DT_SINGLELINE | DT_VCENTER | DT_CENTER},
      {SS_CENTER | SS_CENTERIMAGE, L"две\r\nстроки", DT_CENTER},
  };
  for (const Case& c : cases) {
    Make(100, c.style, c.text);
    label_.SetTextColor(0);
    const auto texts = OpsOf(OffscreenPicture(label_), kxp::GdiCall::kDrawText);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(c.format, texts.front().flags & 0xFFFF);
    label_.DestroyWindow();
  }
}

TEST_F(UiStaticTest, SettersChainAndShapeTheFont) {
  Make(100);
  label_.SetFontBold(TRUE).SetFontItalic(TRUE).SetFontUnderline(TRUE).SetFontName(L"Arial", 204);
  // The label paints with the font made from the description.
  auto paintedFont = [&](kxp::GdiCall call) {
    const auto texts = OpsOf(OffscreenPicture(label_), call);
    return texts.empty() ? kxp::GdiFontSpec{} : texts.front().font;
  };
  const kxp::GdiFontSpec f = paintedFont(kxp::GdiCall::kDrawText);
  EXPECT_EQ(FW_BOLD, f.weight);
  EXPECT_TRUE(f.italic);
  EXPECT_TRUE(f.underline);
  EXPECT_EQ(204, f.charSet);
  EXPECT_EQ(L"Arial", f.face);
  label_.SetFontName(CString(L'x', 40), DEFAULT_CHARSET);  // cut to the 31 characters the field holds
  EXPECT_EQ(std::wstring(31, L'x'), paintedFont(kxp::GdiCall::kDrawText).face);
  label_.SetRotationAngle(90, TRUE);
  const auto texts = OpsOf(OffscreenPicture(label_), kxp::GdiCall::kText);
  ASSERT_EQ(1u, texts.size());  // rotated text is written at the centre
  EXPECT_EQ(900, texts.front().font.escapement);
  label_.SetSunken(TRUE).SetBorder(TRUE).SetTransparent(TRUE);
  EXPECT_TRUE(label_.GetExStyle() & WS_EX_STATICEDGE);
  EXPECT_TRUE(label_.GetStyle() & WS_BORDER);
  EXPECT_TRUE(label_.GetExStyle() & WS_EX_TRANSPARENT);
  label_.SetSunken(FALSE).SetBorder(FALSE);
  EXPECT_FALSE(label_.GetExStyle() & WS_EX_STATICEDGE);
  EXPECT_FALSE(label_.GetStyle() & WS_BORDER);
}

TEST_F(UiStaticTest, RaisedTextIsDrawnTwiceShifted) {
  Make(100);
  label_.SetText3DHiliteColor(UiStaticRgb(1, 2, 3)).SetFont3D(TRUE, CKxUiStatic::Sunken);
  const auto texts = OpsOf(OffscreenPicture(label_), kxp::GdiCall::kDrawText);
  ASSERT_EQ(2u, texts.size());
  EXPECT_EQ(texts[0].rect.left + 1, texts[1].rect.left);
  EXPECT_EQ(texts[0].rect.top + 1, texts[1].rect.top);
  EXPECT_EQ(UiStaticRgb(1, 2, 3), texts[1].textColor);
}

TEST_F(UiStaticTest, LinkClickNotifiesTheParent) {
  fndtest::TempDir dir;
  const auto program = MarkingProgram(dir.path());
  Make(100);
  label_.SetLink(TRUE, TRUE).SetHyperlink(kxp::Utf8ToWide(program.string()).c_str());
  EXPECT_TRUE(label_.GetStyle() & SS_NOTIFY);
  ClickLabel();
  ASSERT_EQ(1u, frame_.notes.size());
  EXPECT_EQ(0x8200u, frame_.notes[0].code);
  EXPECT_EQ(77u, frame_.notes[0].idFrom);
  EXPECT_EQ(label_.GetSafeHwnd(), frame_.notes[0].hwndFrom);
  EXPECT_FALSE(Appears(dir.path() / "opened", 0.5)) << "the parent is told instead of opening the link";
  label_.SetLink(FALSE, FALSE);
  EXPECT_FALSE(label_.GetStyle() & SS_NOTIFY);
}

// A click opens the hyperlink with the shell's "open": a program named by the
// link starts (the link is the program's own text, not outside input); a
// link the shell cannot open is ignored.
TEST_F(UiStaticTest, LinkClickOpensTheHyperlinkWithTheShell) {
  fndtest::TempDir dir;
  const auto program = MarkingProgram(dir.path());
  Make(100);
  label_.SetLink(TRUE, FALSE);
  for (const std::filesystem::path& missing : {dir.path() / "нет такого.txt", std::filesystem::path()}) {
    label_.SetHyperlink(kxp::Utf8ToWide(missing.string()).c_str());
    ClickLabel();
  }
  EXPECT_TRUE(::IsWindow(label_.GetSafeHwnd()));
  label_.SetHyperlink(kxp::Utf8ToWide(program.string()).c_str());
  ClickLabel();
  EXPECT_TRUE(Appears(dir.path() / "opened", 10.0));
  EXPECT_TRUE(frame_.notes.empty());
}

}  // namespace
