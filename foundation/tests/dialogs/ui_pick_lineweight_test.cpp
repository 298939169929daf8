// The line-weight pick dialog driven through the window model, its text
// notation and the drawing of its list items.
#include <foundation/KxBsDlgGetLineWeight.h>

#include "FoundationTestSupport.h"

#include <gdi/DC.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace fndtest;
using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;
using UiPickLineweightD = KxBsDlgGetLineWeight;

namespace {

// Returns the text the control shows at the moment of the call, so the round in which a driver
// calls it decides whether the old or the new value is seen.
CString ItemText(HWND dialog, int id) {
  CString s;
  CWnd::FromHandle(dialog)->GetDlgItemText(id, s);
  return s;
}

CListBox* ListOf(HWND dialog) { return static_cast<CListBox*>(CWnd::FromHandle(dialog)->GetDlgItem(UiPickLineweightD::kIdList)); }

// These tests need no drawing. Only the driver is reset, since it refers to locals of a test that
// has ended.
class LineWeightPick : public ::testing::Test {
protected:
  void TearDown() override { kxp::SetModalDialogDriver({}); }
};

}  // namespace

TEST(LineWeightText, LogicalNamesAndMillimetres) {
  // Negative values are the logical weights and have names. The others are hundredths of a
  // millimetre, so 5 becomes 0.05 and 211 becomes 2.11.
  const std::pair<int, const wchar_t*> cases[] = {
      {-3, L"Обычный"}, {-2, L"ПоБлоку"}, {-1, L"ПоСлою"},   {0, L"0.00 мм"},   {5, L"0.05 мм"},
      {9, L"0.09 мм"},  {25, L"0.25 мм"}, {100, L"1.00 мм"}, {106, L"1.06 мм"}, {211, L"2.11 мм"},
  };
  for (const auto& [weight, text] : cases) EXPECT_EQ(CString(text), LineWeightText(weight)) << weight;
  // A second method: every offered weight is its value in millimetres with two decimals.
  for (int w : UiPickLineweightD::StandardWeights()) {
    // Logical weights have no value in millimetres, so the formula does not apply to them.
    if (w < 0) continue;
    wchar_t expected[32];
    // Dividing by 100.0 keeps the fraction: 106 gives 1.06, where an integer division would give
    // 1.00.
    std::swprintf(expected, 32, L"%.2f мм", w / 100.0);
    EXPECT_EQ(CString(expected), LineWeightText(w)) << w;
  }
}

TEST_F(LineWeightPick, PickedWeightComesBackAndOnlyTheNewLineChanges) {
  CString current, newBefore, newAfter;
  int firstSelected = -2;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    CListBox* list = ListOf(r.dialog);
    if (r.round == 0) {
      // The weight is kept as the item data of the row, so the selection is checked by weight and
      // not by position.
      firstSelected = int(list->GetItemData(list->GetCurSel()));
      newBefore = ItemText(r.dialog, UiPickLineweightD::kIdNew);
      // Row 21 is 1.06 mm only while the two logical rows stand at the top, as they do by default
      // here; without them each later row moves up by two.
      return Ans::Do({A::Pick(UiPickLineweightD::kIdList, 21)  /* 1.06 мм */});
    }
    // The current line is read after the pick, to show that it still has the old weight while the
    // new line has changed.
    current = ItemText(r.dialog, UiPickLineweightD::kIdCurrent);
    newAfter = ItemText(r.dialog, UiPickLineweightD::kIdNew);
    return Ans::Do({A::Click(IDOK)});
  });
  UiPickLineweightD dlg(nullptr);
  dlg.m_nLineWeight = 50;
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(106, dlg.m_nLineWeight);
  EXPECT_EQ(50, firstSelected);
  EXPECT_EQ(CString(L"Новый:\t\t0.50 мм"), newBefore);
  EXPECT_EQ(CString(L"Новый:\t\t1.06 мм"), newAfter);
  EXPECT_EQ(CString(L"Текущий:\t0.50 мм"), current);
}

TEST_F(LineWeightPick, ListContentsWithAndWithoutLogicalWeights) {
  struct Case {
    int logical;
    int initial;
    int count;
    std::vector<int> head;
    bool selected;
  };
  // Switching the logical rows off removes -1 and -2, which takes the count from 27 to 25; -3
  // stays in both lists. An initial weight that is not listed, such as -1 without the logical rows
  // or 7, leaves nothing selected.
  const Case cases[] = {
      {1, -1, 27, {-1, -2, -3, 0}, true},
      {0, -1, 25, {-3, 0, 5}, false},  // by layer not listed: nothing selected
      {0, 211, 25, {-3, 0, 5}, true},
      {1, 7, 27, {-1, -2}, false},  // not a host weight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.initial);
    std::vector<int> data;
    int sel = -2;
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      CListBox* list = ListOf(r.dialog);
      for (int i = 0; i < list->GetCount(); ++i) {
        // The item data is unsigned, and the cast back to int restores the negative logical
        // weights.
        data.push_back(int(list->GetItemData(i)));
        EXPECT_EQ(0, list->GetTextLen(i)) << "the items are empty; their text is only drawn";
      }
      sel = list->GetCurSel();
      return Ans::Do({A::Click(IDOK)});
    });
    UiPickLineweightD dlg(nullptr);
    dlg.m_bByLayerByBlock = c.logical;
    dlg.m_nLineWeight = c.initial;
    // OK succeeds even with nothing selected, unlike in the line-type dialog, and the weight then
    // stays as it was, including the unlisted 7.
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(std::size_t(c.count), data.size());
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(c.head[i], data[i]);
    EXPECT_EQ(211, data.back());
    EXPECT_EQ(c.selected, sel >= 0);
    EXPECT_EQ(c.initial, dlg.m_nLineWeight) << "OK without another pick keeps the weight";
  }
}

// The dialog keeps the font its template states ("MS Shell Dlg" 8); its list
// gets that font at a height of 13.
namespace {
// Counts the calls of OnSetFont and copies the font it is given, then passes the call on, so the
// dialog's own handling still runs and its effect can be read from the windows.
class LineWeightFontProbe : public KxBsDlgGetLineWeight {
public:
  LineWeightFontProbe() : KxBsDlgGetLineWeight(nullptr) {}
  int fontsGiven = 0;
  LOGFONT given{};
  void OnSetFont(CFont* pFont) override {
    ++fontsGiven;
    if (pFont != nullptr) pFont->GetLogFont(&given);
    KxBsDlgGetLineWeight::OnSetFont(pFont);
  }
};
}  // namespace

TEST_F(LineWeightPick, TheListTakesTheDialogFontAtHeightThirteen) {
  LOGFONT dialogFont{}, listFont{}, okFont{};
  // The fonts are asked for while the dialog is open, because its controls and their font handles
  // exist only then.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    ::GetObject(HFONT(dlg->SendMessage(WM_GETFONT)), sizeof dialogFont, &dialogFont);
    ::GetObject(HFONT(ListOf(r.dialog)->SendMessage(WM_GETFONT)), sizeof listFont, &listFont);
    ::GetObject(HFONT(dlg->GetDlgItem(IDOK)->SendMessage(WM_GETFONT)), sizeof okFont, &okFont);
    return Ans::Do({A::Click(IDCANCEL)});
  });
  LineWeightFontProbe dlg;
  ASSERT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, dlg.fontsGiven);
  EXPECT_EQ(std::wstring(L"MS Shell Dlg"), dlg.given.lfFaceName);
  // A negative height means the character height: 8 * 96 / 72 is 10.67, rounded to 11. The
  // positive 13 of the list below is a cell height, so the two numbers are not on the same scale.
  EXPECT_EQ(-11, dlg.given.lfHeight) << "8 points at 96 dots per inch";
  EXPECT_EQ(std::wstring(L"MS Shell Dlg"), dialogFont.lfFaceName);
  EXPECT_EQ(std::wstring(L"MS Shell Dlg"), okFont.lfFaceName) << "the controls have the dialog's font";
  EXPECT_EQ(-11, okFont.lfHeight);
  EXPECT_EQ(std::wstring(L"MS Shell Dlg"), listFont.lfFaceName);
  EXPECT_EQ(13, listFont.lfHeight);
  // Together with the face name this shows that the list's font follows the dialog's font and
  // differs from it in height.
  EXPECT_EQ(dialogFont.lfWeight, listFont.lfWeight);
}

TEST_F(LineWeightPick, DoubleClickClosesWithTheItemAndCancelKeepsTheWeight) {
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    // Setting the selection from code sends no notification, so the double click is sent by hand
    // on the next line, with the control id in the low word and the code in the high word.
    ListOf(r.dialog)->SetCurSel(2);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(UiPickLineweightD::kIdList, LBN_DBLCLK), LPARAM(ListOf(r.dialog)->GetSafeHwnd()));
    // This answer presses no button, so the IDOK below can only come from the double click.
    return Ans::Do({A::Focus(UiPickLineweightD::kIdList)});
  });
  UiPickLineweightD dlg(nullptr);
  dlg.m_nLineWeight = 25;
  ASSERT_EQ(IDOK, dlg.DoModal());
  // Row 2 holds -3, after the logical rows -1 and -2.
  EXPECT_EQ(-3, dlg.m_nLineWeight);

  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest&) {
    // The pick changes the selection before Cancel is pressed, so the unchanged 25 shows that a
    // pick alone does not reach the caller.
    return Ans::Do({A::Pick(UiPickLineweightD::kIdList, 26)  /* 2.11 мм */, A::Click(IDCANCEL)});
  });
  UiPickLineweightD cancelled(nullptr);
  cancelled.m_nLineWeight = 25;
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ(25, cancelled.m_nLineWeight);
}

// Sends the dialog a hand-made draw request for one item and checks the recorded drawing calls.
// The weight travels in itemData, so a single row position serves for each case.
TEST_F(LineWeightPick, ItemsDrawTheirBarAndText) {
  struct Case {
    int weight;
    bool selected;
    int thickness;
  };
  const Case cases[] = {{25, false, 1}, {30, true, 3}, {106, false, 10}, {211, true, 14}, {-1, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      CListBox* list = ListOf(r.dialog);
      CClientDC dc(list);
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = UiPickLineweightD::kIdList;
      dis.itemID = 0;
      dis.itemState = c.selected ? ODS_SELECTED : 0;
      dis.hwndItem = list->GetSafeHwnd();
      dis.hDC = dc.GetSafeHdc();
      // The rectangle starts at 20 and not at 0, so drawing that ignored the item's top would be
      // noticed. Its odd width of 201 gives a half of exactly 100 for the bar and the text.
      dis.rcItem = CRect(0, 20, 201, 40);
      dis.itemData = ULONG_PTR(c.weight);
      const COLORREF textBefore = dc.GetTextColor();
      CWnd::FromHandle(r.dialog)->SendMessage(WM_DRAWITEM, UiPickLineweightD::kIdList, LPARAM(&dis));
      EXPECT_EQ(textBefore, dc.GetTextColor()) << "the DC's colours are restored";
      auto pic = kxp::WindowPicture(list->GetSafeHwnd());
      if (pic == nullptr) {
        // The ASSERT macros return void and cannot be used in a lambda that returns an answer, so
        // the failure is recorded and the dialog closed by hand.
        ADD_FAILURE() << "nothing drawn";
        return Ans::Cancel();
      }
      const kxp::GdiOp* bar = nullptr;
      const kxp::GdiOp* text = nullptr;
      const kxp::GdiOp* back = nullptr;
      // Picks the calls by their shape: the background fills the whole item, and the bar is the
      // fill that starts one pixel in. A later match replaces an earlier one, so the last drawing
      // counts.
      for (const auto& op : pic->ops) {
        if (op.call == kxp::GdiCall::kFillRect && op.rect == CRect(0, 20, 201, 40)) back = &op;
        if (op.call == kxp::GdiCall::kFillRect && op.rect.left == 1) bar = &op;
        if (op.call == kxp::GdiCall::kDrawText) text = &op;
      }
      EXPECT_NE(nullptr, back);
      if (back && c.selected) {
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), back->fillColor);
      }
      if (bar != nullptr) {
        // The item is 20 pixels high, so a bar of 10 leaves 5 above and 5 below, while a bar of 3
        // leaves 17, split into 8 and 9. That is why the centring check allows one pixel.
        EXPECT_EQ(c.thickness, bar->rect.Height());
        EXPECT_EQ(101, bar->rect.right);  // (right - 1) / 2 + 1
        // Centred: the space above and below differs by at most one pixel.
        EXPECT_LE(std::abs((bar->rect.top - 20) - (40 - bar->rect.bottom)), 1);
        EXPECT_EQ(c.selected ? RGB(255, 255, 255) : RGB(0, 0, 0), bar->fillColor);
      } else {
        ADD_FAILURE() << "no bar";
      }
      if (text != nullptr) {
        EXPECT_EQ(LineWeightText(c.weight).GetString(), text->text);
        // The text begins 7 pixels after the middle, (201 - 1) / 2 = 100, which keeps it clear of
        // the bar that ends at 101.
        EXPECT_EQ(100 + 7, text->rect.left);
        if (c.selected) {
          EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHTTEXT), text->textColor);
        }
      } else {
        ADD_FAILURE() << "no text";
      }
      return Ans::Cancel();
    });
    UiPickLineweightD dlg(nullptr);
    dlg.DoModal();
  }
}

TEST_F(LineWeightPick, RendersToPng) {
  fndtest::RenderedWindow shot;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // The picture has to be taken while the window exists; only its set of colours is checked
    // afterwards, not the position of single pixels.
    shot = fndtest::RenderToScratchPng(r.dialog);
    return Ans::Cancel();
  });
  UiPickLineweightD dlg(nullptr);
  dlg.m_nLineWeight = 35;
  dlg.DoModal();
  // The dialog on the face colour, its list of weights and texts in other
  // colours.
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_3DFACE))));
  EXPECT_GE(shot.colours.size(), 3u);
}

TEST_F(LineWeightPick, PageScrollMovesTheTopByFourItems) {
  std::vector<int> tops;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    CListBox* list = ListOf(r.dialog);
    // Opening the dialog may have scrolled the list to its selection, so the top is set to a known
    // row first.
    list->SetTopIndex(0);
    // SendMessage returns after the scroll has been handled, so the new top can be read at once: 0
    // to 4, then 8, and back to 4.
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    tops.push_back(list->GetTopIndex());
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    tops.push_back(list->GetTopIndex());
    list->SendMessage(WM_VSCROLL, SB_PAGEUP);
    tops.push_back(list->GetTopIndex());
    return Ans::Cancel();
  });
  UiPickLineweightD dlg(nullptr);
  dlg.DoModal();
  EXPECT_EQ((std::vector<int>{4, 8, 4}), tops);
}
