// The dialog base and its numeric edit fields, driven through the window
// model: typing, focus changes, Enter, Cancel, tooltips, help, persistent
// dialog data, the drawing hand-over and the modal state of the frames.
#include <foundation/CKxUiBitmapButton.h>
#include <foundation/CKxUiDialog.h>
#include <foundation/CKxUiNumericEdit.h>
#include <foundation/KxBsServices.h>

#include "FoundationTestSupport.h"

#include <ed/SysVars.h>
#include <gdi/CommCtrl.h>
#include <gdi/Recording.h>
#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <ui/ZdUiDialog.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum : UINT {
  IDD_UI = 6500,
  IDC_DBL = 6501,
  IDC_INT = 6502,
  IDC_ANG = 6503,
  IDC_PLAIN = 6504,
  IDC_BTN = 6505,
  // The value 9 is the Win32 IDHELP. The dialog base finds its help button under this id and greys
  // it when no topic is set at initialisation, so another number here would break the help test.
  IDC_HELPBTN = 9,
};

// The default style gives a popup that can run modally. A caller that wants another style must
// unregister IDD_UI first, as the child dialog test does, because SetUp has already registered the
// popup form under the same id.
void RegisterTemplate(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
  kxp::DialogTemplate t(IDD_UI, L"Поля", CRect(0, 0, 200, 125), style);
  t.AddStatic(0, L"Длина:", CRect(5, 7, 50, 17))
      .AddEdit(IDC_DBL, CRect(55, 5, 130, 17))
      .AddStatic(0, L"Число:", CRect(5, 22, 50, 32))
      .AddEdit(IDC_INT, CRect(55, 20, 130, 32))
      .AddStatic(0, L"Угол:", CRect(5, 37, 50, 47))
      .AddEdit(IDC_ANG, CRect(55, 35, 130, 47))
      .AddEdit(IDC_PLAIN, CRect(55, 50, 130, 62))
      .AddButton(IDC_BTN, L"Кнопка", CRect(140, 5, 195, 19))
      .AddButton(IDOK, L"Да", CRect(30, 90, 80, 104), BS_DEFPUSHBUTTON | WS_TABSTOP)
      .AddButton(IDCANCEL, L"Отмена", CRect(85, 90, 135, 104))
      .AddButton(IDC_HELPBTN, L"Помощь", CRect(140, 90, 195, 104));
  kxp::RegisterDialogTemplate(t);
}

class CTestDlg : public CKxUiDialog {
public:
  explicit CTestDlg(CWnd* parent) : CKxUiDialog(IDD_UI, parent) { SetDialogName(L"KxTest-CTestDlg"); }

  CKxUiNumericDblEdit m_dbl;
  CKxUiNumericIntEdit m_int;
  CKxUiNumericAngEdit m_ang;
  CKxUiBitmapButton m_btn;
  // Hook calls in the order they arrive, written as "before:dbl" or "cancel:int", so a test can
  // compare the whole sequence at once.
  std::vector<std::string> m_hooks;
  std::vector<int> m_tipIds;
  // Text that OnToolTip appends for id 0 and IDC_PLAIN. It stays empty unless a test sets it, so
  // the other tests see the tooltips of the base alone.
  CString m_extraTip;

  // The base runs first, then the members are attached to the template's controls, and Set comes
  // last so that the values show up in real windows. Returning 1 leaves the initial focus to the
  // dialog manager.
  BOOL OnInitDialog() override {
    CKxUiDialog::OnInitDialog();
    m_dbl.SubclassDlgItem(IDC_DBL, this);
    m_int.SubclassDlgItem(IDC_INT, this);
    m_ang.SubclassDlgItem(IDC_ANG, this);
    m_btn.SubclassDlgItem(IDC_BTN, this);
    AddEditControl(&m_dbl);
    AddEditControl(&m_int);
    AddEditControl(&m_ang);
    // The arguments are value, name, display decimals, minimum and maximum: 12.5 with 4 decimals
    // reads "12.5000". Many tests below count on this text, on the range 0..100 and on the
    // integer's 3 in 1..10.
    m_dbl.Set(12.5, L"Длина", 4, 0.0, 100.0);
    m_int.Set(3, L"Число", 1, 10);
    // Equal bounds do not set a range, so the angle field stays at its initial 0..0. Tests that
    // type angles such as 45.5 pass because the range style is not switched on here.
    m_ang.Set(30.0, L"", 2, 0.0, 0.0);
    return 1;
  }
  // An accepted entry gives "before" and then "after"; a refused one gives "before" and then
  // "cancel". The overrides record the call and do not pass it on to the base.
  void BeforeChangeValue(CKxUiNumericEdit* e) override { m_hooks.push_back(std::string("before:") + Name(e)); }
  void AfterChangeValue(CKxUiNumericEdit* e) override { m_hooks.push_back(std::string("after:") + Name(e)); }
  void CancelChangeValue(CKxUiNumericEdit* e) override { m_hooks.push_back(std::string("cancel:") + Name(e)); }
  void OnToolTip(int id, CString& text) override {
    m_tipIds.push_back(id);
    if (id == 0 || id == IDC_PLAIN) text += m_extraTip;
  }
  using CKxUiDialog::GetNumericEditCtrl;

private:
  // Identifies a field by its address. A "?" in m_hooks means that a hook was called for an edit
  // that is not one of the three members.
  const char* Name(CKxUiNumericEdit* e) const {
    return e == &m_dbl ? "dbl" : e == &m_int ? "int" : e == &m_ang ? "ang" : "?";
  }
};

using A = kxp::DialogAction;
using Ans = kxp::ModalDialogAnswer;

// Gives each test a fresh template, frame and message box recorder. Tests open their own CTestDlg,
// either modeless through Open or modally with a driver, and must destroy a modeless one before it
// goes out of scope.
class UiDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTemplate();
    kxp::SetHostDialogsRootKey(L"Software\\KxTest\\Dialogs");
    frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    // Message boxes end up here instead of on the screen, and IDOK is answered at once so that no
    // test blocks. The three vectors grow together: the same index in each describes the same box.
    // The lambda holds this, so TearDown has to put the old sink back.
    oldSink_ = kxp::SetMessageBoxSink([this](HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
      boxes_.push_back(text);
      captions_.push_back(caption);
      types_.push_back(type);
      return IDOK;
    });
  }
  void TearDown() override {
    kxp::SetMessageBoxSink(oldSink_);
    // The drivers capture locals of the test body by reference, and those are gone by now. The
    // driver is therefore dropped before the frame is destroyed.
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
    // Frees IDD_UI for the RegisterTemplate call in the next test's SetUp.
    kxp::UnregisterDialogTemplate(IDD_UI);
  }

  // A modeless dialog to work on directly.
  void Open(CTestDlg& dlg) { ASSERT_TRUE(dlg.Create(IDD_UI, &frame_)); }
  // Types into a field and leaves it for the plain edit.
  static void TypeAndLeave(CTestDlg& dlg, UINT id, const wchar_t* text, bool pump = true) {
    CEdit* edit = static_cast<CEdit*>(dlg.GetDlgItem(int(id)));
    edit->SetFocus();
    // Selects the whole text, so the typed characters replace the old value instead of being
    // inserted into it.
    edit->SetSel(0, -1);
    kxp::SimulateChars(text);
    // Losing the focus is what makes a numeric field check its text. The plain edit has no check
    // of its own and so serves as a neutral place to go.
    dlg.GetDlgItem(IDC_PLAIN)->SetFocus();
    // Without the pump a test can look at the state right after the focus change, before posted
    // messages are handled.
    if (pump) kxp::PumpMessages();
  }
  // Returns what the window displays, which can differ from GetValue: after a silent check, for
  // instance, the typed text stays as it was.
  static CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
  }

  // Declared first, so it is constructed before the frame and destroyed after it.
  fndtest::TempRegistry registry_;
  CFrameWnd frame_;
  kxp::MessageBoxSink oldSink_;
  std::vector<std::wstring> boxes_, captions_;
  std::vector<UINT> types_;
};

// --- numeric fields --------------------------------------------------------

TEST_F(UiDialogTest, RealFieldRefusesOutOfRangeWithTheNamedMessageAndRestoresTheText) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  EXPECT_EQ(CString(L"12.5000"), Text(dlg.m_dbl));
  // 150 lies above the maximum of 100. The pump is held back to show that the focus is already
  // back on the field before any posted message runs.
  TypeAndLeave(dlg, IDC_DBL, L"150", false);
  EXPECT_EQ(dlg.m_dbl.GetSafeHwnd(), ::GetFocus()) << "the field holds the focus as soon as it refuses";
  kxp::PumpMessages();
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"Значение для \"Длина\" должно быть в диапазоне\nот 0 до 100.", boxes_[0]);
  EXPECT_EQ(L"LORVANE ZIVEV", captions_[0]);
  // The mask 0xF0 keeps the icon bits of the box type, so the buttons and other flags do not
  // matter to the comparison.
  EXPECT_EQ(UINT(MB_ICONWARNING), types_[0] & 0xF0u);
  EXPECT_EQ(12.5, dlg.m_dbl.GetValue());
  EXPECT_EQ(CString(L"12.5000"), Text(dlg.m_dbl));
  EXPECT_EQ(dlg.m_dbl.GetSafeHwnd(), ::GetFocus()) << "the focus comes back to the refused field";
  int s = -1, e = -1;
  dlg.m_dbl.GetSel(s, e);
  EXPECT_EQ(0, s);
  // "12.5000" has 7 characters, so a selection from 0 to 7 covers the restored text.
  EXPECT_EQ(7, e) << "its whole text is selected";
  EXPECT_EQ((std::vector<std::string>{"before:dbl", "cancel:dbl"}), dlg.m_hooks);
  dlg.DestroyWindow();
}

// The value name is wrapped in double quotes, unless it already starts or
// ends with one.
TEST(UiNumericEditName, ValueNameGetsItsQuotesOnce) {
  // The two ends are treated separately: a name with only an opening quote gains the closing one.
  // A lone quote counts as both ends and stays single. An empty name stays empty, which makes the
  // messages leave the name out. No window is needed for any of this.
  const struct {
    const wchar_t* given;
    const wchar_t* kept;
  } cases[] = {{L"", L""},          {L"Длина", L"\"Длина\""}, {L"\"Длина", L"\"Длина\""},
               {L"Длина\"", L"\"Длина\""}, {L"\"Длина\"", L"\"Длина\""}, {L"\"", L"\""}};
  for (const auto& c : cases) {
    CKxUiNumericIntEdit field;
    field.Set(1, c.given, 0, 0);
    EXPECT_EQ(CString(c.kept), field.GetValueName()) << c.given;
  }
}

TEST_F(UiDialogTest, RangeAndFormatMessagesOfEachFieldKind) {
  struct Case {
    const char* label;
    UINT id;
    bool named;
    const wchar_t* typed;
    std::wstring message;
  };
  const Case cases[] = {
      {"real, no name", IDC_DBL, false, L"-3", L"Значение должно быть в диапазоне\nот 0 до 100."},
      {"real, bad format", IDC_DBL, true, L"-", L"Значение для \"Длина\" имеет неправильный формат."},
      {"real, bad format, no name", IDC_DBL, false, L"1e", L"Значение имеет неправильный формат."},
      {"int, named", IDC_INT, true, L"11", L"Значение для \"Число\" должно быть в диапазоне\nот 1 до 10."},
      {"int, no name", IDC_INT, false, L"0", L"Значение должно быть в диапазоне\nот 1 до 10."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The recorder belongs to the fixture and lives through the whole loop, so it is emptied for
    // the count of one box to hold in every case.
    boxes_.clear();
    CTestDlg dlg(&frame_);
    Open(dlg);
    // Repeats the values and ranges of OnInitDialog with an empty name, so that nothing but the
    // wording of the message changes.
    if (!c.named) {
      dlg.m_dbl.Set(12.5, L"", 4, 0.0, 100.0);
      dlg.m_int.Set(3, L"", 1, 10);
    }
    TypeAndLeave(dlg, c.id, c.typed);
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_EQ(c.message, boxes_[0]);
    dlg.DestroyWindow();
  }
}

// Set, unlike SetValue, stores a value outside the range. The kinds differ when such a field is
// left with its text untouched: the real field holding 150 and the angle field holding 200 let go,
// while the integer holding 50 in 1..10 complains and takes the focus back.
TEST_F(UiDialogTest, ProgramValueOutsideTheRangeIsKeptByRealAndAngleButRefusedByInteger) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  dlg.m_dbl.Set(150.0, L"Длина", 4, 0.0, 100.0);
  dlg.m_ang.Set(200.0, L"Угол", 2, 0.0, 90.0);
  dlg.m_ang.SetStyleMask(ZC_ES_ANGLE | ZC_ES_ANGLERANGE);
  dlg.m_int.Set(50, L"Число", 1, 10);
  for (CWnd* w : {static_cast<CWnd*>(&dlg.m_dbl), static_cast<CWnd*>(&dlg.m_ang)}) {
    // Enters and leaves the field without typing, so the value under test is still the one the
    // program set.
    w->SetFocus();
    dlg.GetDlgItem(IDC_PLAIN)->SetFocus();
  }
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? std::wstring() : boxes_[0]);
  EXPECT_EQ(150.0, dlg.m_dbl.GetValue());
  EXPECT_EQ(200.0, dlg.m_ang.GetValue());
  dlg.m_int.SetFocus();
  dlg.GetDlgItem(IDC_PLAIN)->SetFocus();
  kxp::PumpMessages();
  EXPECT_EQ(dlg.m_int.GetSafeHwnd(), ::GetFocus());
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"Значение для \"Число\" должно быть в диапазоне\nот 1 до 10.", boxes_[0]);
  // The angle field writes its bounds with its display precision.
  dlg.m_int.Set(5, L"Число", 1, 10);  // else the integer field keeps refusing to let go
  boxes_.clear();
  // 95 exceeds the maximum of 90. With 2 display decimals the bounds read "0.00" and "90.00",
  // whereas the real field writes plain "0" and "100".
  TypeAndLeave(dlg, IDC_ANG, L"95");
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"Значение для \"Угол\" должно быть в диапазоне\nот 0.00 до 90.00.", boxes_[0]);
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, AngleFieldHeldToItsRangeChecksTheBoundsEvenWhenTheyAreEqual) {
  // With the range style the angle field compares the number with both bounds
  // itself, so an untouched 0..0 range lets only 0 through.
  CTestDlg dlg(&frame_);
  Open(dlg);
  // The bounds 5 and 5 are equal and therefore ignored: the range stays 0..0, as the message with
  // "0.0" twice confirms. The one decimal in it comes from the precision of 1 given here.
  dlg.m_ang.Set(0.0, L"Угол", 1, 5.0, 5.0);
  dlg.m_ang.SetStyleMask(ZC_ES_ANGLE | ZC_ES_ANGLERANGE);
  TypeAndLeave(dlg, IDC_ANG, L"45");
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"Значение для \"Угол\" должно быть в диапазоне\nот 0.0 до 0.0.", boxes_[0]);
  EXPECT_EQ(0.0, dlg.m_ang.GetValue());
  boxes_.clear();
  TypeAndLeave(dlg, IDC_ANG, L"0");
  EXPECT_TRUE(boxes_.empty());
  // Without the range style the host checks the notation only.
  dlg.m_ang.SetStyleMask(ZC_ES_ANGLE);
  TypeAndLeave(dlg, IDC_ANG, L"45");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_DOUBLE_EQ(45.0, dlg.m_ang.GetValue());
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, AcceptedValuesAreRoundedSignedAndConverted) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  // The last two arguments switch rounding on, to 2 decimals. Display keeps its own 4 decimals, so
  // 1.23456 is stored as 1.23 and shown as "1.2300".
  dlg.m_dbl.Set(0.0, L"Длина", 4, 0.0, 100.0, 1, 2);
  TypeAndLeave(dlg, IDC_DBL, L"1.23456");
  EXPECT_DOUBLE_EQ(1.23, dlg.m_dbl.GetValue());
  EXPECT_EQ(CString(L"1.2300"), Text(dlg.m_dbl));
  EXPECT_FALSE(dlg.m_dbl.HasChanged());
  // Degrees and minutes are converted to decimal degrees: 45 + 30/60 = 45.5, shown with the
  // field's 2 decimals as "45.50".
  TypeAndLeave(dlg, IDC_ANG, L"45d30'");
  EXPECT_DOUBLE_EQ(45.5, dlg.m_ang.GetValue());
  EXPECT_EQ(CString(L"45.50"), Text(dlg.m_ang));
  // The range is widened so that both the typed -7 and its absolute value 7 lie inside it. With
  // SetShowAbs the stored value becomes 7 as well, not just the display.
  dlg.m_int.Set(3, L"Число", -10, 10);
  dlg.m_int.SetShowAbs(1);
  TypeAndLeave(dlg, IDC_INT, L"-7");
  EXPECT_EQ(7, dlg.m_int.GetValue());
  EXPECT_TRUE(boxes_.empty());
  // Only the three typed entries appear. The calls to Set in between change fields without
  // reaching the hooks.
  EXPECT_EQ((std::vector<std::string>{"before:dbl", "after:dbl", "before:ang", "after:ang", "before:int", "after:int"}),
            dlg.m_hooks);
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, ShowPlusMarksOnlyPositiveValues) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  // The range has to include negative numbers, because SetValue ignores a value outside it and -5
  // would never be displayed.
  dlg.m_dbl.Set(0.0, L"", 4, -100.0, 100.0);
  dlg.m_dbl.SetShowPlus(1);
  const std::pair<double, const wchar_t*> cases[] = {{5.0, L"+5.0000"}, {0.0, L"0.0000"}, {-5.0, L"-5.0000"}};
  for (const auto& [v, shown] : cases) {
    dlg.m_dbl.SetValue(v);
    EXPECT_EQ(CString(shown), Text(dlg.m_dbl));
  }
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, SetValueOutsideTheRangeAndEqualBoundsChangeNothing) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  // 101 is above 100 and, on the next line, 0 is below 1. SetValue drops both without a message
  // and leaves value and text alone.
  dlg.m_dbl.SetValue(101.0);
  dlg.m_int.SetValue(0);
  EXPECT_EQ(12.5, dlg.m_dbl.GetValue());
  EXPECT_EQ(CString(L"12.5000"), Text(dlg.m_dbl));
  EXPECT_EQ(3, dlg.m_int.GetValue());
  dlg.m_dbl.Set(7.0, L"Длина", 4, 5.0, 5.0);  // equal bounds keep 0..100
  EXPECT_EQ(0.0, dlg.m_dbl.GetMinValue());
  EXPECT_EQ(100.0, dlg.m_dbl.GetMaxValue());
  EXPECT_TRUE(boxes_.empty());
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, VariesTextInAnyCaseEntersTheVariesState) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  dlg.m_dbl.SetVarEnabled(1);
  dlg.m_int.SetVarEnabled(1);
  TypeAndLeave(dlg, IDC_DBL, L"*var*");
  // Typing filters letters in a numeric field; put the text as a paste would.
  if (Text(dlg.m_dbl) != CString(L"*VAR*")) {
    dlg.m_dbl.SetWindowText(L"*var*");
    EXPECT_EQ(1, dlg.m_dbl.ValidateValue());
  }
  // Whichever way the text got in, the field now holds the marker value and shows the text in
  // capitals, also in its tooltip.
  EXPECT_EQ(CKxUiNumericDblEdit::kVaries, dlg.m_dbl.GetValue());
  EXPECT_EQ(CString(L"*VAR*"), Text(dlg.m_dbl));
  EXPECT_EQ(CString(L"*VAR*"), dlg.m_dbl.GetToolTip());
  dlg.m_int.SetValue(CKxUiNumericIntEdit::kVaries);
  EXPECT_EQ(CString(L"*VAR*"), Text(dlg.m_int));
  // Without the flag the marker is an ordinary (out-of-range) value.
  dlg.m_dbl.SetVarEnabled(0);
  // This is kVaries itself, -1e20, written with the field's 4 decimals. Clearing the flag
  // redisplays the value at once and raises no message.
  EXPECT_EQ(CString(L"-100000000000000000000.0000"), Text(dlg.m_dbl));
  EXPECT_TRUE(boxes_.empty());
  dlg.DestroyWindow();
}

// A host edit that answers a code the fields do not know.
class CStrangeEdit : public CKxUiNumericDblEdit {
public:
  // Ignores the text, so the failure below comes from the returned code and not from the "3",
  // which is a well-formed number.
  int ValidateData(CString&) override { return ZC_ES_ZERO; }
};

TEST_F(UiDialogTest, UnknownHostCodeFailsWithAnEmptyMessage) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  CStrangeEdit edit;
  edit.SubclassWindow(dlg.GetDlgItem(IDC_PLAIN)->GetSafeHwnd());
  edit.Set(2.0, L"X", 1, 0.0, 0.0);
  edit.SetWindowText(L"3");
  EXPECT_EQ(0, edit.ValidateValue());
  ASSERT_EQ(1u, boxes_.size());
  EXPECT_EQ(L"", boxes_[0]);
  CString shown;
  edit.GetWindowText(shown);
  // The refused "3" is replaced by the stored value 2 with 1 decimal, the same restoring as after
  // a known error.
  EXPECT_EQ(CString(L"2.0"), shown);
  EXPECT_EQ(0, edit.IsValueValid());
  // The edit is a local object on a control that belongs to the dialog. It lets go of the window
  // before the dialog destroys it.
  edit.UnsubclassWindow();
  dlg.DestroyWindow();
}

// IsValueValid stores a good value but leaves the text as typed, so "33.333" does not become
// "33.3330". For a bad one such as 333 it returns 0 without a message box, where ValidateValue
// would show one.
TEST_F(UiDialogTest, SilentCheckTakesTheValueWithoutRedisplay) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  CEdit* e = &dlg.m_dbl;
  e->SetFocus();
  e->SetSel(0, -1);
  kxp::SimulateChars(L"33.333");
  EXPECT_EQ(1, dlg.m_dbl.IsValueValid());
  EXPECT_DOUBLE_EQ(33.333, dlg.m_dbl.GetValue());
  EXPECT_EQ(CString(L"33.333"), Text(dlg.m_dbl)) << "no redisplay";
  e->SetSel(0, -1);
  kxp::SimulateChars(L"333");
  EXPECT_EQ(0, dlg.m_dbl.IsValueValid());
  EXPECT_TRUE(boxes_.empty());
  // A valid text again, so that leaving the field is not refused.
  e->SetSel(0, -1);
  kxp::SimulateChars(L"33");
  dlg.m_int.SetFocus();
  dlg.m_int.SetSel(0, -1);
  kxp::SimulateChars(L"8");
  EXPECT_EQ(1, dlg.m_int.IsValueValid());
  EXPECT_EQ(8, dlg.m_int.GetValue());
  dlg.DestroyWindow();
}

// --- the dialog base -------------------------------------------------------

TEST_F(UiDialogTest, EnterInAFieldMovesToOkAndValidatesAndTheSecondEnterCloses) {
  CTestDlg dlg(&frame_);
  // Filled in by the driver while the dialog is up, since its windows no longer exist once DoModal
  // has returned.
  HWND focusAfterEnter = nullptr, ok = nullptr;
  double valueAfterEnter = 0.0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // Enter in the field moves the focus to OK, and losing the focus makes the field check and
    // store 42. The dialog stays open, so the driver is asked for another round.
    if (req.round == 0) return Ans::Do({A::Type(IDC_DBL, L"42"), A::Enter()});
    if (req.round == 1) {
      focusAfterEnter = ::GetFocus();
      ok = dlg.GetDlgItem(IDOK)->GetSafeHwnd();
      valueAfterEnter = dlg.m_dbl.GetValue();
      return Ans::Do({A::Enter()});
    }
    // A fallback for when the second Enter does not close the dialog: DoModal then returns
    // IDCANCEL and the test fails instead of looping.
    return Ans::Cancel();
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(ok, focusAfterEnter);
  EXPECT_EQ(42.0, valueAfterEnter);
}

TEST_F(UiDialogTest, CancelNeverValidates) {
  CTestDlg dlg(&frame_);
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // 500 is out of range, and the click takes the focus away from the field. That would normally
    // bring a refusal, so the empty boxes_ and m_hooks show that cancelling skips the check
    // altogether.
    if (req.round == 0) return Ans::Do({A::Type(IDC_DBL, L"500"), A::Click(IDCANCEL)});
    return Ans::Cancel();
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(dlg.m_hooks.empty());
  EXPECT_EQ(1, dlg.IsCancelling());
}

TEST_F(UiDialogTest, ChildDialogSwallowsEnter) {
  // SetUp has registered the popup form under this id, so it is removed before the child form
  // takes its place.
  kxp::UnregisterDialogTemplate(IDD_UI);
  RegisterTemplate(WS_CHILD | DS_CONTROL);
  CTestDlg dlg(&frame_);
  Open(dlg);
  dlg.m_dbl.SetFocus();
  MSG msg{};
  msg.hwnd = dlg.m_dbl.GetSafeHwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = 13;
  // The key message is built by hand and passed straight in. TRUE means it was consumed, so it
  // goes no further to the edit or to the default button.
  EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
  EXPECT_EQ(dlg.m_dbl.GetSafeHwnd(), ::GetFocus()) << "nothing moves";
  EXPECT_TRUE(dlg.m_hooks.empty());
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, TooltipsOfFieldsButtonsAndOtherControls) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  dlg.ShowWindow(SW_SHOW);
  dlg.EnableToolTips(TRUE);
  dlg.m_extraTip = L"!";
  // The mouse resting on a control asks the dialog for the text.
  auto hover = [&](CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    kxp::SimulateMouse(WM_MOUSEMOVE, r.CenterPoint());
    return kxp::CurrentToolTipText();
  };
  // The tooltip shows 8 decimals, more than the 4 of the field itself, so it reveals digits that
  // the display rounds away.
  EXPECT_EQ(L"12.50000000", hover(&dlg.m_dbl));
  EXPECT_EQ(L"3", hover(&dlg.m_int));
  EXPECT_EQ(L"Кнопка", hover(&dlg.m_btn));
  EXPECT_EQ(L"!", hover(dlg.GetDlgItem(IDC_PLAIN))) << "only OnToolTip speaks for other controls";
  EXPECT_FALSE(dlg.m_dbl.IsToolTipsEnabled());
  // A notification without a control reaches OnToolTip with id 0.
  auto ask = [&]() {
    // The zeroed header leaves the sender id at 0, which is the id OnToolTip receives.
    NMTTDISPINFOW info{};
    info.hdr.code = TTN_NEEDTEXTW;
    dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    return std::wstring(info.szText);
  };
  EXPECT_EQ(L"!", ask());
  EXPECT_EQ(0, dlg.m_tipIds.back());
  dlg.m_extraTip = CString(L'x', 100);
  // szText holds 80 characters including the terminating null, so 79 of the 100 remain.
  EXPECT_EQ(std::wstring(79, L'x'), ask()) << "a long text is cut to the buffer";
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, HelpButtonFollowsTheTopicAtInitialisationAndF1AnswersTrue) {
  {
    CTestDlg dlg(&frame_);
    Open(dlg);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_HELPBTN)->IsWindowEnabled());
    dlg.SetHelpTheme(L"later.htm");
    EXPECT_FALSE(dlg.GetDlgItem(IDC_HELPBTN)->IsWindowEnabled()) << "a later topic does not enable it";
    EXPECT_EQ(TRUE, dlg.SendMessage(WM_HELP));
    dlg.DestroyWindow();
  }
  CTestDlg dlg(&frame_);
  // The topic must be set before the window is created, because the button's state is decided
  // during initialisation.
  dlg.SetHelpTheme(L"topic.htm");
  Open(dlg);
  EXPECT_TRUE(dlg.GetDlgItem(IDC_HELPBTN)->IsWindowEnabled());
  EXPECT_EQ(CString(L"topic.htm"), dlg.GetHelpTheme());
  EXPECT_EQ(TRUE, dlg.SendMessage(WM_HELP));
  EXPECT_EQ(0, dlg.SendMessage(WM_ZCAD_KEEPFOCUS)) << "the dialog does not hold the focus against the drawing";
  dlg.DestroyWindow();
}

TEST_F(UiDialogTest, DialogDataKeepsTypedValues) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  // Real numbers are stored as text with 8 decimals. 1/3 therefore comes back as 0.33333333 and
  // not as the original double, while -2.5 survives exactly.
  EXPECT_TRUE(dlg.SetDialogData(L"Third", 1.0 / 3.0));
  EXPECT_TRUE(dlg.SetDialogData(L"Neg", -2.5));
  EXPECT_TRUE(dlg.SetDialogData(L"Int", -5));
  EXPECT_TRUE(dlg.SetDialogData(L"Text", L"abc"));
  CString text;
  ASSERT_TRUE(dlg.GetDialogData(L"Third", text));
  EXPECT_EQ(CString(L"0.33333333"), text);
  double d = 0.0;
  ASSERT_TRUE(dlg.GetDialogData(L"Third", d));
  EXPECT_EQ(0.33333333, d);
  ASSERT_TRUE(dlg.GetDialogData(L"Neg", d));
  EXPECT_EQ(-2.5, d);
  int i = 0;
  ASSERT_TRUE(dlg.GetDialogData(L"Int", i));
  EXPECT_EQ(-5, i);
  // Recognisable values, to show that a failed read leaves the caller's variable untouched and a
  // default placed there beforehand survives.
  d = 7.0;
  i = 9;
  EXPECT_FALSE(dlg.GetDialogData(L"Missing", d));
  EXPECT_FALSE(dlg.GetDialogData(L"Missing", i));
  EXPECT_EQ(7.0, d);
  EXPECT_EQ(9, i);
  ASSERT_TRUE(dlg.GetDialogData(L"Text", d));
  EXPECT_EQ(0.0, d) << "a text that is no number reads as 0";
  dlg.DestroyWindow();
}

int TileMode() {
  resbuf rb{};
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
  // SetTileMode returns void and can use it.
  EXPECT_EQ(RTNORM, zcedGetVar(L"TILEMODE", &rb));
  return rb.restype == RTSHORT ? rb.resval.rint : int(rb.resval.rlong);
}

void SetTileMode(int v) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = short(v);
  ASSERT_EQ(RTNORM, zcedSetVar(L"TILEMODE", &rb));
}

TEST_F(UiDialogTest, DrawingInteractionSwitchesToModelAndBackOneLevelDeep) {
  fndtest::OpenDrawing();
  // TILEMODE is 1 in model space and 0 in a layout. The field during is the expected value between
  // StartAcadCommand and FinishAcadCommand, and after is the one once the dialog is back.
  struct Case {
    int start, switchToModel, secondStart, restore;
    int during, after;
  };
  const Case cases[] = {
      {0, 1, 0, 1, 1, 0},  // layout -> model -> layout
      {0, 1, 0, 0, 1, 1},  // no restore: stays in model space
      {0, 0, 0, 1, 0, 0},  // no switch asked
      {1, 1, 0, 1, 1, 1},  // model space: nothing changes
      {0, 1, 1, 1, 1, 0},  // a second start keeps the first saved layout
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << c.switchToModel << c.secondStart << c.restore);
    SetTileMode(c.start);
    CTestDlg dlg(&frame_);
    Open(dlg);
    dlg.ShowWindow(SW_SHOW);
    dlg.StartAcadCommand(c.switchToModel);
    // The first start saves 0 and switches to 1. If this one saved again it would store 1, and the
    // last row would end in model space instead of returning to 0.
    if (c.secondStart) dlg.StartAcadCommand(1);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(c.during, TileMode());
    // One finish is enough to show the dialog again, even after two starts.
    dlg.FinishAcadCommand(c.restore);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(c.after, TileMode());
    dlg.DestroyWindow();
  }
}

TEST_F(UiDialogTest, NestedModalDialogsPutTheFramesIntoModalStateOnce) {
  int begins = 0, ends = 0;
  // The frame is in modal state while the frame's depth is above 0.
  kxbsRegisterFrameWnd(&frame_);
  CTestDlg outer(&frame_);
  // The -1 stays if the driver never reaches the inner dialog, and the expectations below then
  // fail.
  int beginsInside = -1, endsInside = -1;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& req) {
    // The inner dialog calls this same driver while the outer call is still running. Its handle
    // does not match, so it falls through to Cancel.
    if (req.dialog == outer.GetSafeHwnd() && req.round == 0) {
      CTestDlg inner(&outer);
      inner.DoModal();  // the driver cancels it
      // Read after the inner dialog has closed and while the outer one is still open. A depth of 1
      // shows that the inner one neither added a level nor took away the outer one's.
      beginsInside = frame_.GetModalDepth();
      endsInside = frame_.InModalState() ? 0 : 1;
    }
    return Ans::Cancel();
  });
  outer.DoModal();
  // Despite their names, these two hold the frame's modal depth and whether it is enabled once
  // both dialogs are gone: 0 and 1 are expected.
  begins = frame_.GetModalDepth();
  ends = frame_.IsWindowEnabled() ? 1 : 0;
  kxbsUnregisterFrameWnd(&frame_);
  EXPECT_EQ(1, beginsInside) << "entered once for both dialogs";
  EXPECT_EQ(0, endsInside);
  EXPECT_EQ(0, begins) << "left after the outer dialog";
  EXPECT_EQ(1, ends);
}

TEST_F(UiDialogTest, RenderedDialogShowsItsFields) {
  CTestDlg dlg(&frame_);
  Open(dlg);
  dlg.ShowWindow(SW_SHOW);
  dlg.m_btn.SetImage(UINT(5005), 0);
  // Drawn on the face colour, with its fields, frames and texts in other
  // colours.
  const fndtest::RenderedWindow shot = fndtest::RenderToScratchPng(dlg.GetSafeHwnd());
  EXPECT_EQ(1u, shot.colours.count(fndtest::PixelOf(GetSysColor(COLOR_3DFACE))));
  EXPECT_GE(shot.colours.size(), 3u);
  dlg.DestroyWindow();
}

}  // namespace
