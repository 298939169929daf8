// The host dialog bases driven through the window model: data exchange,
// the validating edit, modal results from the driver, the editor hand-over,
// dialog data in the registry, the control-resizing table and tab dialogs.
#include <ui/ZcUiDialog.h>
#include <ui/ZcUiEdit.h>
#include <ui/ZcUiTabDialog.h>

#include <mfc/DataExchange.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every test of this program keeps its registry in a folder of its own.
struct HostDialogRegistryFolder {
  HostDialogRegistryFolder() {
    // The process id keeps test programs running at the same time out of each other's folders. The
    // global object is built before main, so the variable is set before a test starts.
    path = std::filesystem::temp_directory_path() / ("kx_ui_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    ::setenv("KX_REGISTRY_DIR", path.string().c_str(), 1);
  }
  ~HostDialogRegistryFolder() {
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
} gHostDialogRegistry;

enum : UINT {
  IDD_HOST = 6100,
  IDC_NAME = 6101,
  IDC_LENGTH = 6102,
  IDC_PICK = 6103,
  IDC_LIST = 6104,
  IDD_MAIN = 6200,
  IDC_TAB = 6201,
  IDD_PAGE_A = 6210,
  IDC_A_VALUE = 6211,
  IDD_PAGE_B = 6220,
  IDC_B_TEXT = 6221,
};

// The resizing test calls this again with WS_THICKFRAME after SetUp and relies on the second
// registration taking the place of the first.
void RegisterHostTemplate(DWORD extraStyle = 0) {
  kxp::DialogTemplate t(IDD_HOST, L"Host", CRect(0, 0, 200, 120),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | extraStyle);
  t.AddEdit(IDC_NAME, CRect(5, 5, 100, 17))
      .AddEdit(IDC_LENGTH, CRect(5, 20, 100, 32))
      .AddButton(IDC_PICK, L"&Pick <", CRect(110, 20, 150, 32))
      .AddListBox(IDC_LIST, CRect(5, 40, 150, 90))
      .AddButton(IDOK, L"OK", CRect(100, 100, 140, 114), BS_DEFPUSHBUTTON | WS_TABSTOP)
      .AddButton(IDCANCEL, L"Cancel", CRect(150, 100, 190, 114));
  kxp::RegisterDialogTemplate(t);
}

// The sample: a name (plain text), a length (validating numeric edit
// 0..100) and a Pick button that hands over to the editor.
class CHostDlg : public CZcUiDialog {
public:
  // Tests that check the placement set another name, so that a position left here by an earlier
  // dialog does not reach them.
  CHostDlg() : CZcUiDialog(IDD_HOST) { SetDialogName(L"KxTest-HostDlg"); }
  CString m_name = L"Ann";
  double m_length = 12.5;
  CZcUiEdit m_lengthEdit;
  // Seen inside the Pick handler, between the hand-over calls.
  BOOL m_visibleDuringPick = TRUE;
  BOOL m_ownerEnabledDuringPick = FALSE;
  int m_picks = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // Attaches the edit object to its control before the text moves, so the validating edit is in
    // place when the first value arrives.
    DDX_Control(pDX, IDC_LENGTH, m_lengthEdit);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_LENGTH, m_length);
    // Has to follow the DDX_Text of the same field: a refusal is reported for the control
    // exchanged last.
    DDV_MinMaxDouble(pDX, m_length, 0.0, 100.0);
  }
  BOOL OnInitDialog() override {
    // Mask and range are set before the base call, because that call runs the first data exchange,
    // which attaches the edit and fills it.
    m_lengthEdit.SetStyleMask(ZC_ES_NUMERIC);
    m_lengthEdit.SetRange(0.0, 100.0);
    return CZcUiDialog::OnInitDialog();
  }
  afx_msg void OnPick() {
    ++m_picks;
    BeginEditorCommand();
    // Read between the two hand-over calls, the one moment when the dialog should be hidden and
    // its owner enabled.
    m_visibleDuringPick = IsWindowVisible();
    CWnd* owner = GetParent();
    m_ownerEnabledDuringPick = owner ? owner->IsWindowEnabled() : FALSE;
    // The default argument brings the dialog back; the test checks this through visibleAfter.
    CompleteEditorCommand();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostDlg, CZcUiDialog)
  ON_BN_CLICKED(IDC_PICK, &CHostDlg::OnPick)
END_MESSAGE_MAP()

class HostDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterHostTemplate();
    // A root of its own keeps these dialogs apart from the default one. The root is process-wide,
    // so it is set again for each test.
    kxp::SetHostDialogsRootKey(L"Software\\KxTest\\Dialogs");
    // Plays the application frame: the owner that a modal dialog disables and an editor command
    // enables again.
    frame_.CreateEx(0, L"Frame", L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
  }
  void TearDown() override {
    // The driver lambdas hold references to locals of the test body, which are gone by now, so the
    // driver goes before the windows do.
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
    kxp::UnregisterDialogTemplate(IDD_HOST);
  }
  CWnd frame_;
};

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

// Follows a value both ways: member to control when the dialog opens, control to member on OK. The
// driver is asked again after an answer that leaves the dialog open, and round counts those calls
// from 0.
TEST_F(HostDialogTest, DataMovesBothWaysAndTheDriverClosesTheDialog) {
  CHostDlg dlg;
  dlg.m_pParentWnd = &frame_;
  CString shownName, shownLength;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) {
      // Members -> controls at initialisation.
      CWnd* d = CWnd::FromHandle(req.dialog);
      // Read before the typing below, so these are the texts that the first data exchange put
      // there.
      d->GetDlgItemText(IDC_NAME, shownName);
      d->GetDlgItemText(IDC_LENGTH, shownLength);
      return Ans::Do({A::Type(IDC_NAME, L"Bob"), A::Type(IDC_LENGTH, L"42.25")});
    }
    return Ans::Ok(-1);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(L"Ann"), shownName);
  // Compares the parsed number, since the exact way 12.5 is written out does not matter here.
  EXPECT_EQ(12.5, std::wcstod(shownLength.GetString(), nullptr));
  EXPECT_EQ(CString(L"Bob"), dlg.m_name);
  EXPECT_EQ(42.25, dlg.m_length);
  EXPECT_FALSE(::IsWindowEnabled(frame_.m_hWnd) == FALSE) << "the owner is enabled again after the dialog";
}

TEST_F(HostDialogTest, ValidatingEditFiltersTypingAndTracksUserChanges) {
  CHostDlg dlg;
  dlg.m_pParentWnd = &frame_;
  // Both flags start opposite to the expected result, so the test also fails if round 1 is never
  // reached.
  BOOL changedAfterTyping = FALSE, changedAfterSetText = TRUE;
  CString typed;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // The edit should drop the x and the semicolon one by one: 1x2.5;e leaves 12.5e, which is
    // allowed while typing although it is no complete number.
    if (req.round == 0) return Ans::Do({A::Type(IDC_LENGTH, L"1x2.5;e")});
    if (req.round == 1) {
      dlg.m_lengthEdit.GetWindowText(typed);
      changedAfterTyping = dlg.m_lengthEdit.HasChanged();
      // Text set by the program is not a user change, so this call has to clear the flag that the
      // typing raised.
      dlg.m_lengthEdit.SetWindowText(L"7");
      changedAfterSetText = dlg.m_lengthEdit.HasChanged();
    }
    // Cancel closes without the data exchange, so the text in the edit is not validated on the way
    // out.
    return Ans::Cancel();
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(CString(L"12.5e"), typed) << "letters other than the exponent and ';' are not typed";
  EXPECT_TRUE(changedAfterTyping);
  EXPECT_FALSE(changedAfterSetText);
}

// OK with 150 fails the 0 to 100 check and must not end the modal loop; OK with 99 then does.
TEST_F(HostDialogTest, RefusedValueKeepsTheDialogOpenUntilCorrected) {
  CHostDlg dlg;
  dlg.m_pParentWnd = &frame_;
  int rounds = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    rounds = req.round + 1;
    switch (req.round) {
      case 0: return Ans::Do({A::Type(IDC_LENGTH, L"150")});
      case 1: return Ans::Ok(-1);  // refused by DDV: stays open
      case 2: return Ans::Do({A::Type(IDC_LENGTH, L"99")});
      default: return Ans::Ok(-1);
    }
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  // Type 150, refused OK, type 99, accepted OK. An OK that closed the dialog too early would give
  // 2.
  EXPECT_EQ(4, rounds);
  EXPECT_EQ(99.0, dlg.m_length);
}

// OnPick records the state during the hand-over and round 1 the state after it, so both halves of
// the editor command are checked.
TEST_F(HostDialogTest, EditorCommandHidesTheDialogAndFreesTheOwner) {
  CHostDlg dlg;
  dlg.m_pParentWnd = &frame_;
  BOOL visibleAfter = FALSE, ownerEnabledAfter = TRUE;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) return Ans::Do({A::Click(IDC_PICK)});
    visibleAfter = dlg.IsWindowVisible();
    // Still inside the modal loop, so the frame has to be disabled again although
    // BeginEditorCommand had enabled it.
    ownerEnabledAfter = frame_.IsWindowEnabled();
    return Ans::Cancel();
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, dlg.m_picks);
  EXPECT_FALSE(dlg.m_visibleDuringPick);
  EXPECT_TRUE(dlg.m_ownerEnabledDuringPick);
  EXPECT_TRUE(visibleAfter);
  EXPECT_FALSE(ownerEnabledAfter) << "the modal loop owns the frame again";
}

// Two dialogs deep: the command starts on the inner one, yet the outer one must hide as well and
// the frame behind both must become usable.
TEST_F(HostDialogTest, NestedHostDialogsAllHideAndComeBack) {
  CHostDlg outer;
  outer.m_pParentWnd = &frame_;
  CHostDlg inner;
  BOOL outerHidden = FALSE, innerHidden = FALSE, frameFree = FALSE, bothBack = FALSE, staysHidden = FALSE;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // One driver serves both dialogs, so the request's window tells them apart. The inner DoModal
    // runs inside this call and enters the driver again.
    if (req.dialog == outer.m_hWnd && req.round == 0) {
      // Makes the owner chain inner, outer, frame. BeginEditorCommand walks it and stops at the
      // frame, which is no host dialog.
      inner.m_pParentWnd = &outer;
      inner.DoModal();
      return Ans::Cancel();
    }
    if (req.dialog == inner.m_hWnd) {
      inner.BeginEditorCommand();
      outerHidden = !outer.IsWindowVisible();
      innerHidden = !inner.IsWindowVisible();
      frameFree = frame_.IsWindowEnabled();
      inner.CompleteEditorCommand(TRUE);
      // The frame must be disabled again as well, not just the two dialogs visible.
      bothBack = outer.IsWindowVisible() && inner.IsWindowVisible() && !frame_.IsWindowEnabled();
      inner.BeginEditorCommand();
      // FALSE is for a dialog about to close: the windows stay hidden, while the command still
      // ends and its list is cleared.
      inner.CompleteEditorCommand(FALSE);
      staysHidden = !inner.IsWindowVisible();
    }
    return Ans::Cancel();
  });
  outer.DoModal();
  EXPECT_TRUE(outerHidden);
  EXPECT_TRUE(innerHidden);
  EXPECT_TRUE(frameFree);
  EXPECT_TRUE(bothBack);
  EXPECT_TRUE(staysHidden);
}

// ---- The validating edit's contract, checked on texts -------------------

struct ValidateCase {
  DWORD style;
  // Equal bounds mean that no range is set.
  double min, max;
  const wchar_t* text;
  // The answer expected from ValidateData.
  int code;
};

TEST(ZcUiEditTest, ValidateDataAnswersTheCodeForEachText) {
  // Text without any number differs from a number followed by something: abc is
  // ZC_ES_NOT_A_NUMBER, 12abc is ZC_ES_EXTRA_CHARS. The zero and negative rows use equal bounds,
  // so the range check cannot answer in their place.
  const ValidateCase cases[] = {
      {ZC_ES_NUMERIC, 0, 100, L"42", ZC_ES_VALID},
      {ZC_ES_NUMERIC, 0, 100, L" 1.5e1 ", ZC_ES_VALID},
      {ZC_ES_NUMERIC, 0, 100, L"100", ZC_ES_VALID},           // bounds are inclusive
      {ZC_ES_NUMERIC, 0, 100, L"100.0001", ZC_ES_OUT_OF_RANGE},
      {ZC_ES_NUMERIC, 0, 100, L"-0.5", ZC_ES_OUT_OF_RANGE},
      {ZC_ES_NUMERIC, 0, 0, L"-1e6", ZC_ES_VALID},            // equal bounds: no range
      {ZC_ES_NUMERIC, 0, 100, L"abc", ZC_ES_NOT_A_NUMBER},
      {ZC_ES_NUMERIC, 0, 100, L"", ZC_ES_NOT_A_NUMBER},
      {ZC_ES_NUMERIC | ZC_ES_NOBLANK, 0, 100, L"  ", ZC_ES_BLANK},
      {ZC_ES_NUMERIC, 0, 100, L"12abc", ZC_ES_EXTRA_CHARS},
      {ZC_ES_NUMERIC, 0, 100, L"1.2.3", ZC_ES_EXTRA_CHARS},
      {ZC_ES_NUMERIC | ZC_ES_NOZERO, 0, 0, L"0.0", ZC_ES_ZERO},
      {ZC_ES_NUMERIC | ZC_ES_NONEGATIVE, 0, 0, L"-3", ZC_ES_NEGATIVE},
      {ZC_ES_ANGLE, 0, 90, L"45d30'", ZC_ES_VALID},
      {ZC_ES_ANGLE, 0, 90, L"135", ZC_ES_VALID},                  // angles ignore the range...
      {ZC_ES_ANGLE | ZC_ES_ANGLERANGE, 0, 90, L"135", ZC_ES_OUT_OF_RANGE},  // ...unless asked
      {ZC_ES_ANGLE, 0, 90, L"45x", ZC_ES_BAD_ANGLE},
      {ZC_ES_ANGLE, 0, 90, L"10d75'", ZC_ES_BAD_ANGLE},         // minutes below 60
      {ZC_ES_SYMBOL, 0, 0, L"Layer-1", ZC_ES_VALID},
      {ZC_ES_SYMBOL, 0, 0, L"a<b", ZC_ES_BAD_SYMBOL},
      {ZC_ES_STRING | ZC_ES_NOBLANK, 0, 0, L"", ZC_ES_BLANK},
      {ZC_ES_STRING, 0, 0, L"", ZC_ES_VALID},
  };
  for (const auto& c : cases) {
    // A new edit for each row, so no style or range carries over from the row before.
    CZcUiEdit edit;
    edit.SetStyleMask(c.style);
    edit.SetRange(c.min, c.max);
    CString text(c.text);
    EXPECT_EQ(c.code, edit.ValidateData(text)) << "style " << c.style << " text '" << CString(c.text).GetString()
                                                  << "'";
  }
}

// Minutes count 1/60 and seconds 1/3600 of a degree, and the sign covers the whole: -12d15'36" is
// -(12 + 0.25 + 0.01) = -12.26. A g marks gradians, 100 * 0.9 = 90, an r radians, 0.5 * 180 / pi =
// 28.6478897565, and a bare number is degrees.
TEST(ZcUiEditTest, ConvertDataWritesAnglesAsDecimalDegrees) {
  struct Case {
    const wchar_t* text;
    double degrees;
  } cases[] = {
      {L"45d30'", 45.5},  {L"-12d15'36\"", -12.26},  {L"90\u00B0", 90.0},
      {L"100g", 90.0},    {L"0.5r", 28.6478897565}, {L" 30 ", 30.0},
  };
  CZcUiEdit edit;
  edit.SetStyleMask(ZC_ES_ANGLE);
  for (const auto& c : cases) {
    CString text(c.text);
    ASSERT_TRUE(edit.ConvertData(text)) << CString(c.text).GetString();
    // The radian value in the table is cut to ten decimals, so the comparison needs a tolerance.
    EXPECT_NEAR(c.degrees, std::wcstod(text.GetString(), nullptr), 1e-9) << CString(c.text).GetString();
    // Converting the converted text again changes nothing.
    CString again = text;
    edit.ConvertData(again);
    EXPECT_EQ(text, again);
  }
  // No angle can be read from this text; the call has to say so and leave the text as it was.
  CString bad(L"north");
  EXPECT_FALSE(edit.ConvertData(bad));
  EXPECT_EQ(CString(L"north"), bad);
}

// ---- Dialog data and placement -------------------------------------------

TEST_F(HostDialogTest, DialogDataPersistsUnderTheDialogsKey) {
  // The dialog is never opened here: the key and its values depend on the name alone, not on a
  // window.
  CHostDlg dlg;
  CString key;
  ASSERT_TRUE(dlg.GetDialogKey(key));
  EXPECT_EQ(CString(L"Software\\KxTest\\Dialogs\\KxTest-HostDlg"), key);

  EXPECT_TRUE(dlg.SetDialogData(L"Scale", L"0.33333333"));
  // Above 2147483647, so a detour through a signed int would show. The cast picks the DWORD
  // overload.
  EXPECT_TRUE(dlg.SetDialogData(L"Count", DWORD(4000000000u)));
  CHostDlg other;  // another object of the same name reads the same store
  CString s;
  DWORD n = 0;
  EXPECT_TRUE(other.GetDialogData(L"Scale", s));
  EXPECT_EQ(CString(L"0.33333333"), s);
  EXPECT_TRUE(other.GetDialogData(L"Count", n));
  EXPECT_EQ(4000000000u, n);

  // Missing values and kind mismatches leave the variable alone.
  CString keep(L"keep");
  DWORD keepN = 7;
  EXPECT_FALSE(other.GetDialogData(L"Missing", keep));
  EXPECT_EQ(CString(L"keep"), keep);
  // Scale was stored as text, so the number overload refuses it.
  EXPECT_FALSE(other.GetDialogData(L"Scale", keepN));
  EXPECT_EQ(7u, keepN);
  // The default is filled in, yet the answer stays FALSE, so a caller can still tell that nothing
  // was stored.
  EXPECT_FALSE(other.GetDialogData(L"Missing", keep, L"dflt"));
  EXPECT_EQ(CString(L"dflt"), keep);

  // Without a name GetDialogKey gives no key, and so nothing can be stored.
  CZcUiDialog nameless(IDD_HOST);
  EXPECT_FALSE(nameless.GetDialogKey(key));
  EXPECT_FALSE(nameless.SetDialogData(L"X", L"y"));
  CZcUiDialog sneaky(IDD_HOST);
  // The backslashes would turn the name into a path away from the dialogs' root; GetDialogKey
  // refuses it before a key is opened.
  sneaky.SetDialogName(L"..\\..\\Elsewhere");
  EXPECT_FALSE(sneaky.SetDialogData(L"X", L"y"));
}

TEST_F(HostDialogTest, NamedDialogReopensWhereItWasClosed) {
  CHostDlg first;
  first.SetDialogName(L"KxTest-Placement");
  // Opened without a modal loop, so the test can move and close the window itself.
  ASSERT_TRUE(first.Create(IDD_HOST, &frame_));
  // A size unlike the template's, or the size check at the end would prove nothing.
  first.MoveWindow(123, 77, 300, 200);
  CRect before;
  first.GetWindowRect(&before);
  // WM_DESTROY writes the placement, so this must come before the second dialog opens.
  first.DestroyWindow();

  CHostDlg second;
  second.SetDialogName(L"KxTest-Placement");
  ASSERT_TRUE(second.Create(IDD_HOST, &frame_));
  CRect after;
  second.GetWindowRect(&after);
  EXPECT_EQ(CPoint(123, 77), after.TopLeft());
  EXPECT_NE(before.Size(), after.Size()) << "no sizing frame: only the position is restored";
  second.DestroyWindow();
}

// Each stored placement must be passed over, which shows when the dialog opens exactly where a
// dialog without a stored placement does.
TEST_F(HostDialogTest, DamagedPlacementInTheStoreIsIgnored) {
  struct Case {
    DWORD left, top;
    bool textKind;  // stored as text instead of a number
  } cases[] = {{DWORD(-5000000), 10, false}, {10, 2000000000u, false}, {40, 50, true}};
  for (const auto& c : cases) {
    // Never opened; it just puts the values under the name that dlg uses below.
    CHostDlg writer;
    writer.SetDialogName(L"KxTest-Damaged");
    if (c.textKind) {
      writer.SetDialogData(L"WindowLeft", L"40");
      writer.SetDialogData(L"WindowTop", L"50");
    } else {
      writer.SetDialogData(L"WindowLeft", c.left);
      writer.SetDialogData(L"WindowTop", c.top);
    }
    CHostDlg dlg;
    dlg.SetDialogName(L"KxTest-Damaged");
    ASSERT_TRUE(dlg.Create(IDD_HOST, &frame_));
    CRect r, fresh;
    dlg.GetWindowRect(&r);
    // Closing stores the real placement over the damaged one, so each round of the loop writes its
    // values first.
    dlg.DestroyWindow();
    // Has no name and therefore no stored placement: its rectangle is the plain starting position
    // to compare with.
    CZcUiDialog plain(IDD_HOST);
    ASSERT_TRUE(plain.Create(IDD_HOST, &frame_));
    plain.GetWindowRect(&fresh);
    plain.DestroyWindow();
    EXPECT_EQ(fresh, r) << "left " << c.left << " top " << c.top;
  }
  // This type selects the unsigned long overload, which passes the question on to the DWORD one.
  unsigned long wide = 0;
  CHostDlg reader;
  reader.SetDialogName(L"KxTest-Damaged");
  // Written again as text because the last dialog left a number here when it closed.
  reader.SetDialogData(L"WindowLeft", L"40");
  EXPECT_FALSE(reader.GetDialogData(L"WindowLeft", wide)) << "stored as text, asked as a number";
}

TEST_F(HostDialogTest, ControlPropertiesMoveAndStretchWithTheDialog) {
  // The sizing frame replaces the plain template before the dialog is created.
  RegisterHostTemplate(WS_THICKFRAME);
  CHostDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_HOST, &frame_));
  auto rectOf = [&](int id) {
    CRect r;
    dlg.GetDlgItem(id)->GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    return r;
  };
  // Taken from the open window before the table is set, so they match the base rectangles captured
  // by SetControlProperty.
  CRect list0 = rectOf(IDC_LIST), ok0 = rectOf(IDOK), cancel0 = rectOf(IDCANCEL), name0 = rectOf(IDC_NAME);
  // IDOK has two rows with different shares: all of the height change but half of the width
  // change.
  DLGCTLINFO table[] = {
      {IDC_LIST, ELASTICXY, 100}, {IDOK, MOVEY, 100}, {IDOK, MOVEX, 50}, {IDCANCEL, MOVEXY, 100},
      {IDC_NAME, ELASTICX, 50},
  };
  // The window is already open, so this call also captures the present layout as the base.
  ASSERT_TRUE(dlg.SetControlProperty(table, DWORD(std::size(table))));
  CRect w;
  dlg.GetWindowRect(&w);
  // The frame keeps its thickness, so the client area grows by the same 40 and 30; these are dx
  // and dy in ApplyLayout.
  dlg.MoveWindow(w.left, w.top, w.Width() + 40, w.Height() + 30);

  CRect list1 = rectOf(IDC_LIST), ok1 = rectOf(IDOK), cancel1 = rectOf(IDCANCEL), name1 = rectOf(IDC_NAME);
  EXPECT_EQ(list0.TopLeft(), list1.TopLeft());
  // Stretched by the full change with its top left corner fixed.
  EXPECT_EQ(CSize(list0.Width() + 40, list0.Height() + 30), list1.Size());
  EXPECT_EQ(CPoint(ok0.left + 20, ok0.top + 30), ok1.TopLeft());  // rows for one control add up
  EXPECT_EQ(ok0.Size(), ok1.Size());
  EXPECT_EQ(CPoint(cancel0.left + 40, cancel0.top + 30), cancel1.TopLeft());
  // Half of the 40 extra pixels, as its row says 50 percent.
  EXPECT_EQ(name0.Width() + 20, name1.Width());
  // Back to the first size: back to the first layout.
  dlg.MoveWindow(w.left, w.top, w.Width(), w.Height());
  // Equality is exact because the rectangles come from the base again and not from undoing the
  // last move.
  EXPECT_EQ(list0, rectOf(IDC_LIST));
  EXPECT_EQ(ok0, rectOf(IDOK));
  dlg.DestroyWindow();
}

// ---- Tab dialogs ------------------------------------------------------------

void RegisterTabTemplates() {
  kxp::DialogTemplate main(IDD_MAIN, L"Tabs", CRect(0, 0, 220, 160));
  main.AddControl(IDC_TAB, WC_TABCONTROL, L"", CRect(5, 5, 215, 130), WS_TABSTOP)
      .AddButton(IDOK, L"OK", CRect(120, 140, 160, 154), BS_DEFPUSHBUTTON | WS_TABSTOP)
      .AddButton(IDCANCEL, L"Cancel", CRect(170, 140, 210, 154));
  kxp::RegisterDialogTemplate(main);
  // Page A is a child by its template and page B a pop-up, so the two cover both ways through
  // CZdUiTab::Activate.
  kxp::DialogTemplate a(IDD_PAGE_A, L"", CRect(0, 0, 200, 100), WS_CHILD | DS_CONTROL);
  a.AddEdit(IDC_A_VALUE, CRect(5, 5, 100, 17));
  kxp::RegisterDialogTemplate(a);
  kxp::DialogTemplate b(IDD_PAGE_B, L"", CRect(0, 0, 200, 100), WS_POPUP);  // made a child anyway
  b.AddEdit(IDC_B_TEXT, CRect(5, 5, 100, 17));
  kxp::RegisterDialogTemplate(b);
}

// Writes its hooks to a log shared with page B, which makes the order across pages visible. The
// log has to be set before the dialog opens, since page A is activated during initialisation and
// the pointer is not checked.
class CPageA : public CZcUiTabChildDialog {
public:
  std::vector<std::string>* log = nullptr;
  BOOL allowLeave = TRUE;
  BOOL OnTabChanging() override {
    log->push_back("A changing");
    // FALSE keeps the user on this page.
    return allowLeave;
  }
  void OnTabActivation(BOOL on) override { log->push_back(on ? "A on" : "A off"); }
  void OnMainDialogOK() override { log->push_back("A ok"); }
  void OnMainDialogCancel() override { log->push_back("A cancel"); }
};

// Does not override OnTabChanging, so leaving this page adds no changing entry to the log.
class CPageB : public CZcUiTabChildDialog {
public:
  std::vector<std::string>* log = nullptr;
  void OnTabActivation(BOOL on) override { log->push_back(on ? "B on" : "B off"); }
  void OnMainDialogOK() override { log->push_back("B ok"); }
  void OnMainDialogCancel() override { log->push_back("B cancel"); }
};

class CTabsDlg : public CZcUiTabMainDialog {
public:
  CTabsDlg() : CZcUiTabMainDialog(IDD_MAIN) {}
  CZdUiTab m_tab;
  CPageA m_a;
  CPageB m_b;

protected:
  BOOL OnInitDialog() override {
    CZcUiTabMainDialog::OnInitDialog();
    // AddTab refuses a control without a window, so the tab object is attached first.
    m_tab.SubclassDlgItem(IDC_TAB, this);
    // Gives the main dialog its way to the pages; without it OnOK and OnCancel would tell none of
    // them.
    SetTabControl(&m_tab);
    // The first page added becomes active at once, so page A is created here and logs its first
    // entry.
    m_tab.AddTab(0, L"First", IDD_PAGE_A, &m_a);
    m_tab.AddTab(1, L"Second", IDD_PAGE_B, &m_b);
    return TRUE;
  }
};

class TabDialogTest : public HostDialogTest {
protected:
  void SetUp() override {
    // The base part sets up the frame and the registry root that these dialogs need too.
    HostDialogTest::SetUp();
    RegisterTabTemplates();
  }
};

TEST_F(TabDialogTest, PagesAreMadeOnActivationAndAskedBeforeTheUserLeaves) {
  std::vector<std::string> log;
  CTabsDlg dlg;
  dlg.m_pParentWnd = &frame_;
  dlg.m_a.log = dlg.m_b.log = &log;
  dlg.m_a.allowLeave = FALSE;
  bool bMadeEarly = true, stayedOnA = false, movedToB = false, pageInsideTab = false;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    if (req.round == 0) {
      // Only an activation creates a page, so page B must have no window yet.
      bMadeEarly = dlg.m_b.m_hWnd != nullptr;
      // Acts like the user's click and so asks the page first, which SetActiveTab would not do.
      kxp::UserSelectTab(dlg.m_tab.m_hWnd, 1);  // refused by page A
      // The refusal has to hold in three places: the page index, the selected tab and the visible
      // page.
      stayedOnA = dlg.m_tab.GetActiveTab() == 0 && dlg.m_tab.GetCurSel() == 0 && dlg.m_a.IsWindowVisible();
      dlg.m_a.allowLeave = TRUE;
      kxp::UserSelectTab(dlg.m_tab.m_hWnd, 1);
      // The WS_CHILD test shows that page B was made a child although its template says pop-up.
      movedToB = dlg.m_tab.GetActiveTab() == 1 && dlg.m_b.m_hWnd && dlg.m_b.IsWindowVisible() &&
                 !dlg.m_a.IsWindowVisible() && (dlg.m_b.GetStyle() & WS_CHILD);
      CRect tab, page;
      dlg.m_tab.GetWindowRect(&tab);
      dlg.m_b.GetWindowRect(&page);
      // The page overlaps the tab control and starts below its top edge, where the tab labels are.
      pageInsideTab = CRect().IntersectRect(&tab, &page) && CRect(tab).UnionRect(&tab, &page) && tab.top < page.top;
      // Goes back and forth once more; the pages now exist and are shown again instead of created.
      return Ans::Do({A::PickText(IDC_TAB, L"First"), A::PickText(IDC_TAB, L"Second")});
    }
    return Ans::Ok(-1);
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_FALSE(bMadeEarly);
  EXPECT_TRUE(stayedOnA);
  EXPECT_TRUE(movedToB);
  EXPECT_TRUE(pageInsideTab);
  // In order: opening, the refused click, the accepted click (changing, A off, B on), back to
  // First (B off, A on), again to Second (changing, A off, B on), then OK told to both pages in
  // tab order.
  const std::vector<std::string> want = {"A on", "A changing", "A changing", "A off", "B on",
                                         "B off", "A on", "A changing", "A off", "B on", "A ok", "B ok"};
  EXPECT_EQ(want, log);
}

TEST_F(TabDialogTest, EscapeInAPageCancelsTheMainDialogOnce) {
  std::vector<std::string> log;
  CTabsDlg dlg;
  dlg.m_pParentWnd = &frame_;
  dlg.m_a.log = dlg.m_b.log = &log;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // The edit belongs to page A, not to the main dialog whose request this is, so the action has
    // to find it inside the page.
    if (req.round == 0) return Ans::Do({A::Type(IDC_A_VALUE, L"x")});
    if (req.round == 1) {
      CString typed;
      // Shows that the typing reached the page before Escape is tried there.
      dlg.m_a.GetDlgItemText(IDC_A_VALUE, typed);
      log.push_back("typed " + std::string(typed == L"x" ? "x" : "?"));
      return Ans::Do({A::Escape()});
    }
    return Ans::Ok(-1);  // not reached: Escape closed it
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  // One cancel entry shows that the key was not handled twice, by the page and by the main dialog.
  const std::vector<std::string> want = {"A on", "typed x", "A cancel"};
  EXPECT_EQ(want, log) << "page B was never made, so it is not told";
}

}  // namespace
