// The true-colour button: index clamping, meta colours, the colour text in
// both directions, the varies marker, the click through the colour dialog
// with message 1124, and the swatch it paints.
#include <foundation/CKxUiTrueColorButton.h>

#include <db/CmColorNames.h>
#include <ed/ColorDialog.h>
#include <ed/ColorSettings.h>
#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kColorChanged = 1124;  // WM_USER + 100, to the owner

// Takes the expected text from the colour class itself, so the tests do not depend on the display
// language. The cast would wrap a negative number, so callers pass only indexes from 0 to 256.
CString NameOf(int index) {
  ZcCmColor c;
  c.setColorIndex(std::uint16_t(index));
  return c.colorNameForDisplay();
}

class UiTruecolorCOwnerFrame : public CFrameWnd {
public:
  std::vector<WPARAM> changes;
  int clickCommands = 0;
  BOOL OnWndMsg(UINT m, WPARAM w, LPARAM l, LRESULT* r) override {
    // Only recorded: the message still goes on to the base class.
    if (m == kColorChanged) changes.push_back(w);
    return CFrameWnd::OnWndMsg(m, w, l, r);
  }
  // Counts clicks that reach the owner as an ordinary button command. The click test expects none.
  afx_msg void OnButton() { ++clickCommands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UiTruecolorCOwnerFrame, CFrameWnd)
  ON_BN_CLICKED(66, &UiTruecolorCOwnerFrame::OnButton)
END_MESSAGE_MAP()

class TrueColorTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    // The id 66 must match the entry in the frame's message map, or clickCommands would stay 0
    // whatever the button sent.
    ASSERT_TRUE(button_.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 150, 34), &frame_, 66));
  }
  void TearDown() override {
    // The drivers capture locals of the test body by reference, and those are gone by now, so the
    // driver must not stay installed.
    kxp::SetModalDialogDriver({});
    // Two tests add the same book entry; clearing the books gives each of them an empty start.
    kxp::ClearColorBooks();
    button_.DestroyWindow();
    frame_.DestroyWindow();
  }
  CString Text() {
    CString t;
    button_.GetWindowText(t);
    return t;
  }
  void Click() {
    CRect r;
    button_.GetWindowRect(&r);
    kxp::SimulateMouse(WM_LBUTTONDOWN, r.CenterPoint(), MK_LBUTTON);
    kxp::SimulateMouse(WM_LBUTTONUP, r.CenterPoint());
  }
  UiTruecolorCOwnerFrame frame_;
  CKxUiTrueColorButton button_;
};

TEST_F(TrueColorTest, IndexOutsideTheRangeBecomesByLayer) {
  struct Case {
    int in, out;
  };
  // Only numbers from 0 to 256 are kept. 257 is a case of its own and becomes 0, while 300 and -5
  // fall back to 256.
  for (const Case c : {Case{300, 256}, Case{257, 0}, Case{0, 0}, Case{-5, 256}, Case{7, 7}, Case{256, 256}}) {
    button_.SetColorIndex(c.in);
    EXPECT_EQ(c.out, button_.GetColorIndex()) << c.in;
    EXPECT_EQ(NameOf(c.out), Text()) << c.in;
  }
  // Relies on the last case above having left 256 in the button: the switch itself must move the
  // colour to 1, with no new SetColorIndex.
  button_.SetAllowMetaColor(0);  // ByLayer is not allowed any more
  EXPECT_EQ(1, button_.GetColorIndex());
  EXPECT_EQ(0, button_.IsAllowMetaColor());
}

TEST_F(TrueColorTest, ColourTextReadsNamesNumbersAndBooks) {
  const wchar_t* names[9] = {};
  ASSERT_TRUE(zccmGetLocalizedColorNames(names));
  // Entry 8 is the name of index 256, while entries 0 and 3 stand for their own numbers. Upper
  // case shows that the match ignores case.
  CString upper(names[8]);
  upper.MakeUpper();
  button_.SetColorString(upper);
  EXPECT_EQ(256, button_.GetColorIndex());
  button_.SetColorString(names[0]);
  EXPECT_EQ(0, button_.GetColorIndex());
  button_.SetColorString(names[3]);
  EXPECT_EQ(3, button_.GetColorIndex());
  button_.SetColorString(L"257");
  EXPECT_EQ(0, button_.GetColorIndex());
  button_.SetColorString(L"10,20,30");
  EXPECT_EQ(10, button_.GetTrueColor().red());
  EXPECT_EQ(30, button_.GetTrueColor().blue());
  // The button holds 10,20,30 here, so 256 can only come from the fallback for unreadable text.
  button_.SetColorString(L"не цвет");
  EXPECT_EQ(256, button_.GetColorIndex());

  ASSERT_TRUE(kxp::AddColorBookColor(L"Книга", L"Морской", 0, 80, 160));
  button_.SetColorString(L"Книга|Морской");
  EXPECT_EQ(CString(L"Книга|Морской"), button_.GetColorString());
  EXPECT_EQ(160, button_.GetTrueColor().blue());
  // The book exists but the colour does not: the button falls back to 256 and does not keep the
  // book colour set before.
  button_.SetColorString(L"Книга|Нет такого");
  EXPECT_EQ(256, button_.GetColorIndex());
}

TEST_F(TrueColorTest, VariesMarkerOutlivesColourChanges) {
  button_.SetColorString(L"*var*");
  EXPECT_EQ(1, button_.IsVarValue());
  EXPECT_EQ(CString(L"*VAR*"), Text());
  // The colour underneath changes to 5 while both texts still give the marker; clearing the flag
  // below brings the name of 5 out.
  button_.SetColorString(L"5");
  EXPECT_EQ(5, button_.GetColorIndex());
  EXPECT_EQ(CString(L"*VAR*"), Text());
  EXPECT_EQ(CString(L"*VAR*"), button_.GetColorString());
  button_.SetVarValue(0);
  EXPECT_EQ(NameOf(5), Text());
  EXPECT_EQ(NameOf(5), button_.GetColorString());
}

TEST_F(TrueColorTest, ClickOpensTheDialogAndReportsAChange) {
  button_.SetColorIndex(3);
  button_.SetVarValue(1);
  std::vector<kxp::ModalDialogRequest> asked;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    asked.push_back(r);
    // The request is stored before the size is tested, so the first click sees size 1. Two meta
    // entries come first in the list, so colour n stands at n + 1: entry 6 is "5".
    return asked.size() == 1 ? kxp::ModalDialogAnswer::Ok(2 + 4)   // "5"
                             : asked.size() == 2 ? kxp::ModalDialogAnswer::Ok(2 + 4)  // unchanged
                                                 : kxp::ModalDialogAnswer::Cancel();
  });
  Click();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(L"TrueColorDialog", asked[0].stateName);
  ASSERT_EQ(1u, asked[0].selected.size());
  // The varies marker does not hide the button's colour from the dialog: 3 is still preselected.
  EXPECT_EQ(L"3", asked[0].entries[size_t(asked[0].selected[0])]);
  EXPECT_EQ(5, button_.GetColorIndex());
  EXPECT_EQ(0, button_.IsVarValue());
  ASSERT_EQ(1u, frame_.changes.size());
  // The message carries the button's address, which tells the owner which button changed.
  EXPECT_EQ(reinterpret_cast<WPARAM>(&button_), frame_.changes[0]);
  EXPECT_EQ(0, frame_.clickCommands);  // the click is the button's own
  Click();  // the same colour again: no message
  Click();  // cancelled: no message
  EXPECT_EQ(1u, frame_.changes.size());
  EXPECT_EQ(5, button_.GetColorIndex());
}

TEST_F(TrueColorTest, DialogReceivesTheMetaFlagAndTabs) {
  ASSERT_TRUE(kxp::AddColorBookColor(L"Книга", L"Морской", 0, 80, 160));
  std::vector<kxp::ModalDialogRequest> asked;
  const wchar_t* typed = L"1,2,3";
  // Captures typed by reference, so assigning a new text later changes the answer to the second
  // click.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    asked.push_back(r);
    return kxp::ModalDialogAnswer::Press(typed);
  });
  button_.SetAllowMetaColor(0);
  // The call counter outlives a single test, so only its growth is compared.
  const int before = kxp::LastColorDialogCall().calls;
  Click();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(before + 1, kxp::LastColorDialogCall().calls);
  EXPECT_FALSE(kxp::LastColorDialogCall().allowMetaColor);
  EXPECT_EQ(7, kxp::LastColorDialogCall().tabs);
  EXPECT_EQ(1, kxp::LastColorDialogCall().color.colorIndex());  // a copy of the button's colour
  EXPECT_EQ(ZcCmColor(), kxp::LastColorDialogCall().curLayerColor);
  // No ByBlock and ByLayer on offer.
  EXPECT_EQ(L"1", asked[0].entries.front());
  // The true-colour tab is open: an RGB colour is taken.
  EXPECT_EQ(2, button_.GetTrueColor().green());
  EXPECT_EQ(1u, frame_.changes.size());
  // So is the colour-book tab.
  typed = L"Книга|Морской";
  Click();
  EXPECT_EQ(CString(L"Книга|Морской"), button_.GetColorString());
  EXPECT_EQ(2u, frame_.changes.size());
}

TEST_F(TrueColorTest, ShowingTheButtonRefreshesItsText) {
  button_.SetColorIndex(5);
  // Goes around the button's own setters, so the right text can only come back through ShowWindow.
  button_.SetWindowText(L"stale");
  button_.ShowWindow(SW_HIDE);
  button_.ShowWindow(SW_SHOW);
  EXPECT_EQ(NameOf(5), Text());
  button_.SetVarValue(1);
  button_.SetWindowText(L"stale");
  // Hiding alone is enough to refresh the text; the button is not shown again before the check.
  button_.ShowWindow(SW_HIDE);
  EXPECT_EQ(CString(L"*VAR*"), Text());
}

TEST_F(TrueColorTest, SwatchShowsTheColourOfTheIndex) {
  button_.SetColorIndex(1);
  auto pic = kxp::RenderWindow(button_.GetSafeHwnd());
  ASSERT_TRUE(pic);
  // Client 140 x 24: R = (3, 3, 137, 21), H = 18, swatch (5, 5)-(21, 19).
  bool framed = false, filled = false;
  for (const kxp::GdiOp& op : pic->ops) {
    if (op.call == kxp::GdiCall::kFrameRect && op.rect == CRect(5, 5, 21, 19)) framed = true;
    // The fill lies one pixel inside the frame: (5, 5, 21, 19) shrinks to (6, 6, 20, 18).
    if (op.call == kxp::GdiCall::kFillRect && op.rect == CRect(6, 6, 20, 18) && op.fillColor == zcedGetRGB(1))
      filled = true;
  }
  EXPECT_TRUE(framed);
  EXPECT_TRUE(filled);
  button_.EnableWindow(FALSE);
  pic = kxp::RenderWindow(button_.GetSafeHwnd());
  filled = false;
  // Any fill of that rectangle counts now, whatever its colour, because a disabled button must
  // leave the swatch unfilled.
  for (const kxp::GdiOp& op : pic->ops)
    if (op.call == kxp::GdiCall::kFillRect && op.rect == CRect(6, 6, 20, 18)) filled = true;
  EXPECT_FALSE(filled);
}

}  // namespace
