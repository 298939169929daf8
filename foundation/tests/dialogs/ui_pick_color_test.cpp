// The colour pick dialog driven through the window model: palette layout,
// logical colours and their permissions, the number field and its bounds,
// and the drawing of a swatch.
#include <foundation/KxBsDlgSelectColor.h>

#include "FoundationTestSupport.h"

#include <ed/ColorSettings.h>
#include <gdi/Recording.h>
#include <gdi/SystemColors.h>
#include <mfc/DataExchange.h>
#include <mfc/FrameWnd.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace fndtest;
using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;
using D = KxBsDlgSelectColor;

namespace {

// Drives the colour pick dialog through scripted rounds and checks what its controls, preview and
// result hold. In the dialog tests a driver callback inspects the live window, returns the next
// action, and leaves values in locals that are checked after DoModal. The fixture collects data
// exchange messages, which is how a refused number is noticed. The last test needs no dialog: it
// renders single swatches and examines the recorded drawing calls. Dlg casts without a check, so
// it may be given only the handle of a colour pick dialog.
D* Dlg(HWND h) { return static_cast<D*>(CWnd::FromHandle(h)); }

// Gives a control's rectangle in the dialog's client coordinates, so that positions compare
// without regard to where the dialog stands. A missing control gives an empty rectangle, which
// then fails the size checks.
CRect ChildRect(HWND dialog, int id) {
  CRect rc;
  CWnd* w = CWnd::FromHandle(dialog)->GetDlgItem(id);
  if (w == nullptr) return CRect();
  w->GetWindowRect(&rc);
  CWnd::FromHandle(dialog)->ScreenToClient(&rc);
  return rc;
}

class ColorPick : public ::testing::Test {
protected:
  void SetUp() override {
    // Messages are stored instead of shown, and the previous sink is kept for TearDown to put
    // back.
    oldSink_ = kxp::SetDataExchangeMessageSink([this](const CString& m) { messages_.push_back(m); });
  }
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    // The installed sink captures this fixture and must not outlast it.
    kxp::SetDataExchangeMessageSink(oldSink_);
  }
  kxp::DataExchangeMessageSink oldSink_;
  std::vector<CString> messages_;
};

}  // namespace

TEST_F(ColorPick, DefaultsAndPaletteLayout) {
  CString number;
  // -5 is not an index used in these tests, so the later check for 0 passes only if the preview
  // was really read.
  int preview = -5;
  bool logicalEnabled = false;
  std::set<int> present;
  CRect c45, c11, c248, c18, c1, c2;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // Round 0 clicks swatch 45, which only selects it; OK in the next round closes the dialog with
    // that index.
    if (r.round > 0) return Ans::Do({A::Click(IDOK)});
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    dlg->GetDlgItemText(D::kIdNumber, number);
    preview = Dlg(r.dialog)->Preview().GetColorIndex();
    logicalEnabled = dlg->GetDlgItem(D::kIdByBlock)->IsWindowEnabled() &&
                     dlg->GetDlgItem(D::kIdByLayer)->IsWindowEnabled() &&
                     dlg->GetDlgItem(D::kIdByEntity)->IsWindowEnabled();
    // The probe runs past both ends of the palette, so swatches for the logical values 0, 256 and
    // 257, or for -1 and 258, would be noticed.
    for (int i = -1; i <= 258; ++i)
      if (dlg->GetDlgItem(D::kIdFirstSwatch + i) != nullptr) present.insert(i);
    c45 = ChildRect(r.dialog, 10045);
    c11 = ChildRect(r.dialog, 10011);
    c248 = ChildRect(r.dialog, 10248);
    c18 = ChildRect(r.dialog, 10018);
    c1 = ChildRect(r.dialog, 10001);
    c2 = ChildRect(r.dialog, 10002);
    fndtest::RenderToScratchPng(r.dialog);
    return Ans::Do({A::Click(10045)});
  });
  D dlg(nullptr);
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(45, dlg.m_nColorIndex);
  EXPECT_EQ(CString(L"0"), number);
  EXPECT_EQ(0, preview);
  EXPECT_TRUE(logicalEnabled);
  // Every indexed colour once, no logical colour among the swatches.
  EXPECT_EQ(255u, present.size());
  // The set is ordered and without duplicates: 255 entries with 1 as the lowest and 255 as the
  // highest leave no gap between them.
  EXPECT_EQ(1, *present.begin());
  EXPECT_EQ(255, *present.rbegin());
  // Lower block row 2, column 3 is 45; upper block row 0, column 23 is 248.
  EXPECT_EQ(CSize(15, 15), c45.Size());
  // Measured from 11, index 45 lies three tens further, giving 3 columns or 45 pixels right. Its
  // last digit 5 is the third odd digit, giving row 2 or 30 pixels down.
  EXPECT_EQ(CPoint(c11.left + 3 * 15, c11.top + 2 * 15), c45.TopLeft());
  // The tens of 248 are 23 beyond those of 18, which puts it 345 pixels to the right in the same
  // row.
  EXPECT_EQ(CPoint(c18.left + 23 * 15, c18.top), c248.TopLeft());
  EXPECT_EQ(c18.top + 81, c11.top);
  EXPECT_EQ(CSize(22, 22), c1.Size());
  // The right edge of a rectangle is exclusive, so equal values mean neither a gap nor an overlap.
  EXPECT_EQ(c1.right, c2.left) << "neighbouring swatches touch";
}

// Types a number under different permissions and checks two separate outcomes: what the preview
// shows at once, and whether OK accepts the value. They can differ: 300 is previewed as 300 but
// refused by OK, while a barred or empty entry previews as -1.
TEST_F(ColorPick, PermissionsBoundsAndThePreviewOfTypedText) {
  struct Case {
    const char* label;
    int logical, byEntity;
    const wchar_t* typed;
    int preview;
    bool accepted;
  };
  const Case cases[] = {
      {"all allowed, 257", 1, 1, L"257", 257, true},
      {"no logical, 256", 0, 1, L"256", -1, false},
      {"no logical, 0", 0, 1, L"0", -1, false},
      {"no logical, 255", 0, 1, L"255", 255, true},
      {"no by entity, 257", 1, 0, L"257", -1, false},
      {"no by entity, 256", 1, 0, L"256", 256, true},
      {"empty", 1, 1, L"", -1, false},
      {"out of range", 1, 1, L"300", 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case judges only its own messages, so those of the case before are dropped.
    messages_.clear();
    int preview = -5;
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      if (r.round == 0) {
        if (*c.typed == 0) {  // clearing the field
          // The text is cleared directly, and the focus action is there only to give the driver
          // something to do before round 1 reads the preview.
          CWnd::FromHandle(r.dialog)->SetDlgItemText(D::kIdNumber, L"");
          return Ans::Do({A::Focus(D::kIdNumber)});
        }
        return Ans::Do({A::Type(D::kIdNumber, c.typed)});
      }
      if (r.round == 1) {
        // The preview is read before OK is clicked, so it reflects the typed text and not the
        // result of validation.
        preview = Dlg(r.dialog)->Preview().GetColorIndex();
        return Ans::Do({A::Click(IDOK)});
      }
      return Ans::Do({A::Click(IDCANCEL)});  // still open: OK refused the value
    });
    D dlg(nullptr);
    dlg.m_bLogical = c.logical;
    dlg.m_bByEntity = c.byEntity;
    // 7 is none of the typed numbers, so an accepted result must have come from the field.
    dlg.m_nColorIndex = 7;
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(c.preview, preview);
    EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, result);
    // A refusal has to raise a message, and an accepted value must raise none.
    EXPECT_EQ(c.accepted, messages_.empty());
    // Only accepted cases are converted, since std::stoi throws on the empty text.
    if (c.accepted) {
      EXPECT_EQ(std::stoi(c.typed), dlg.m_nColorIndex);
    }
  }
}

// For each logical button, checks that a double-click closes the dialog with the button's value,
// or that a barred button is disabled and the index stays as it was.
TEST_F(ColorPick, LogicalButtonsAndDoubleClicks) {
  struct Case {
    const char* label;
    int logical, byEntity;
    int control;
    bool enabled;
  };
  const Case cases[] = {
      {"by layer", 1, 1, D::kIdByLayer, true},  {"by block", 1, 1, D::kIdByBlock, true},
      {"by entity", 1, 1, D::kIdByEntity, true}, {"by entity barred", 1, 0, D::kIdByEntity, false},
      {"by block barred", 0, 1, D::kIdByBlock, false},
  };
  // Maps each button to the index it stands for; the loop below looks up the value expected for
  // the case.
  const std::pair<int, int> values[] = {{D::kIdByLayer, 256}, {D::kIdByBlock, 0}, {D::kIdByEntity, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int expected = -1;
    for (const auto& [id, v] : values)
      if (id == c.control) expected = v;
    bool enabled = false;
    kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
      enabled = CWnd::FromHandle(r.dialog)->GetDlgItem(c.control)->IsWindowEnabled() != FALSE;
      // A barred button gets no messages; the dialog is cancelled and must keep index 5.
      if (!enabled) return Ans::Cancel();
      // A double-click: the click, then the double-click notification.
      CWnd* dlg = CWnd::FromHandle(r.dialog);
      HWND button = dlg->GetDlgItem(c.control)->GetSafeHwnd();
      // SendMessage returns only after the dialog has handled the notification, so the click is
      // complete before the double-click arrives.
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, BN_CLICKED), LPARAM(button));
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(c.control, BN_DOUBLECLICKED), LPARAM(button));
      // No OK is clicked here, so the IDOK expected below must come from the double-click itself.
      return Ans::Do({A::Focus(D::kIdNumber)});
    });
    D dlg(nullptr);
    dlg.m_bLogical = c.logical;
    dlg.m_bByEntity = c.byEntity;
    // 5 differs from 0, 256 and 257, so a changed index cannot be mistaken for the starting one.
    dlg.m_nColorIndex = 5;
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(c.enabled, enabled);
    EXPECT_EQ(c.enabled ? IDOK : IDCANCEL, result);
    EXPECT_EQ(c.enabled ? expected : 5, dlg.m_nColorIndex);
  }
  // A palette swatch double-clicked closes with its index.
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    CWnd* dlg = CWnd::FromHandle(r.dialog);
    // Only the double-click notification is sent, without a click before it, so it must pick index
    // 250 as well as close the dialog.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(10250, BN_DOUBLECLICKED), LPARAM(dlg->GetDlgItem(10250)->GetSafeHwnd()));
    return Ans::Do({A::Focus(D::kIdNumber)});
  });
  D dlg(nullptr);
  ASSERT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(250, dlg.m_nColorIndex);
}

// Renders one swatch per case and sorts its recorded drawing calls into face, fill, letters and
// lines. Enabled swatches show letters for 0, 256 and 257, a colour for 1 and 7, and a cross for
// -1 and 300. Disabled ones show the face alone, whatever their index.
TEST_F(ColorPick, SwatchDrawsLettersFillCrossOrOnlyItsFace) {
  struct Case {
    int index;
    bool enabled;
    const wchar_t* letters;
    bool fill;
    bool cross;
  };
  const Case cases[] = {
      {0, true, L"BB", false, false},   {256, true, L"BL", false, false}, {257, true, L"BE", false, false},
      {1, true, nullptr, true, false},  {7, true, nullptr, true, false},
      {-1, true, nullptr, false, true}, {300, true, nullptr, false, true},
      {1, false, nullptr, false, false}, {-1, false, nullptr, false, false},
  };
  CFrameWnd frame;
  frame.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    KxBsCtlColorButton swatch;
    ASSERT_TRUE(swatch.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 30, 30), &frame, 77));
    swatch.SetColorIndex(c.index);
    swatch.EnableWindow(c.enabled ? TRUE : FALSE);
    auto pic = kxp::RenderWindow(swatch.GetSafeHwnd());
    ASSERT_NE(nullptr, pic);
    bool face = false, fill = false, letters = false;
    COLORREF fillColour = 0;
    int lines = 0;
    for (const auto& op : pic->ops) {
      // The button is 20 by 20, so this is its area less 2 pixels on each side; fills of other
      // rectangles are not counted.
      if (op.call == kxp::GdiCall::kFillRect && op.rect == CRect(2, 2, 18, 18)) {
        // The face and the colour fill cover the same rectangle, so only the colour used tells
        // them apart.
        if (op.fillColor == ::GetSysColor(COLOR_BTNFACE)) face = true;
        else {
          fill = true;
          fillColour = op.fillColor;
        }
      }
      // The null test must come first, because cases without letters have no text to compare with.
      if (op.call == kxp::GdiCall::kDrawText && c.letters != nullptr && op.text == c.letters) letters = true;
      if (op.call == kxp::GdiCall::kLine) ++lines;
    }
    EXPECT_TRUE(face);
    EXPECT_EQ(c.fill, fill);
    // The host's colour for the index, as the session shows it (7 follows the background).
    if (c.fill) {
      // Checked only when a fill is expected, as fillColour otherwise keeps its initial 0.
      EXPECT_EQ(COLORREF(zcedGetRGB(c.index)), fillColour);
    }
    EXPECT_EQ(c.letters != nullptr, letters);
    // The cross consists of two lines; the other cases must draw no line.
    EXPECT_EQ(c.cross ? 2 : 0, lines);
    // Each swatch window goes before the next case creates another with the same id in the same
    // frame.
    swatch.DestroyWindow();
  }
  frame.DestroyWindow();
}
