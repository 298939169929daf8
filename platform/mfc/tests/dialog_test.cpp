// Dialogs from templates, data exchange, and modal dialogs answered by the
// modal-dialog driver.
#include <mfc/Controls.h>
#include <mfc/DataExchange.h>
#include <mfc/Dialog.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives one sample dialog through its whole life: it is built from a template, loaded from
// members, operated by a scripted user, validated and closed. DoModal hands each round to the
// installed modal driver, whose answer types, clicks or closes, and the tests then compare the
// dialog's members, its result code and its notification counters. A few tests go round DoModal,
// either creating the dialog modeless or asking the driver directly. The driver and the data
// exchange message sink are global, so they have to be cleared again once a test has installed
// them.
enum : UINT {
  IDD_SAMPLE = 5000,
  IDC_NAME = 5001,
  IDC_COUNT = 5002,
  IDC_SCALE = 5003,
  IDC_ACTIVE = 5004,
  IDC_R0 = 5005,
  IDC_R1 = 5006,
  IDC_R2 = 5007,
  IDC_KIND = 5008,
  IDC_LIST = 5009,
  IDC_APPLY = 5010,
  IDC_NOTES = 5011,
};

void RegisterSample() {
  kxp::DialogTemplate t(IDD_SAMPLE, L"Sample", CRect(0, 0, 240, 180));
  // The order of the calls matters: the name edit is the first tab stop and gets the initial
  // focus. The radio buttons follow one another and the combo box after them carries WS_GROUP,
  // which ends their group. ES_WANTRETURN makes the notes edit keep Enter for itself, where in the
  // other edits it presses the default button.
  t.AddStatic(IDC_STATIC, L"&Name:", CRect(5, 5, 40, 15))
      .AddEdit(IDC_NAME, CRect(45, 5, 140, 17))
      .AddEdit(IDC_COUNT, CRect(45, 20, 140, 32))
      .AddEdit(IDC_SCALE, CRect(45, 35, 140, 47))
      .AddCheckBox(IDC_ACTIVE, L"&Active", CRect(5, 50, 100, 60))
      .AddRadioButton(IDC_R0, L"Zero", CRect(5, 62, 60, 72), true)
      .AddRadioButton(IDC_R1, L"One", CRect(65, 62, 120, 72), false)
      .AddRadioButton(IDC_R2, L"Two", CRect(125, 62, 180, 72), false)
      .AddComboBox(IDC_KIND, CRect(5, 76, 140, 140), CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP)
      .AddListBox(IDC_LIST, CRect(150, 5, 235, 70))
      .AddEdit(IDC_NOTES, CRect(5, 95, 140, 130), ES_MULTILINE | ES_WANTRETURN | WS_BORDER | WS_TABSTOP)
      .AddButton(IDOK, L"OK", CRect(80, 160, 120, 174), BS_DEFPUSHBUTTON | WS_TABSTOP)
      .AddButton(IDCANCEL, L"Cancel", CRect(125, 160, 165, 174))
      .AddButton(IDC_APPLY, L"&Apply", CRect(170, 160, 210, 174));
  kxp::RegisterDialogTemplate(t);
}

// The sample dialog under test. Its starting values lie within the validation limits, so an
// untouched dialog can be accepted, and several tests rely on the name being "Ann". The counters
// record how often each notification handler ran.
class CSampleDlg : public CDialog {
public:
  CSampleDlg() : CDialog(IDD_SAMPLE) {}
  CString m_name = L"Ann";
  int m_count = 3;
  double m_scale = 1.5;
  int m_active = 0;
  // Zero-based position within the radio group, not a control id: 2 stands for IDC_R2.
  int m_radio = 0;
  int m_kind = 0;
  // -1 means that no row is selected.
  int m_list = -1;
  CString m_notes;
  CComboBox m_combo;
  CListBox m_listBox;
  int nameChanges = 0;
  int kindChanges = 0;
  int listChanges = 0;
  int activeClicks = 0;

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();  // subclasses m_combo, loads the values
    m_combo.AddString(L"Road");
    m_combo.AddString(L"Rail");
    m_combo.AddString(L"River");
    // The combo box was still empty when the base class loaded the values, so the selection can
    // only be made now that the strings are there.
    m_combo.SetCurSel(m_kind);
    m_listBox.AddString(L"north");
    m_listBox.AddString(L"south");
    m_listBox.AddString(L"east");
    nameChanges = 0;  // loading the values is not the user's change
    // TRUE leaves the initial focus to the dialog, which puts it on the first tab stop.
    return TRUE;
  }
  // Runs in both directions: it loads the controls when the dialog opens and reads them back on OK
  // or UpdateData(TRUE). Each DDV check stands directly after the DDX call for its value, because
  // it judges the value just moved and a failure sends the focus back to that control.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_KIND, m_combo);
    DDX_Control(pDX, IDC_LIST, m_listBox);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDV_MaxChars(pDX, m_name, 8);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 10);
    DDX_Text(pDX, IDC_SCALE, m_scale);
    DDV_MinMaxDouble(pDX, m_scale, 0.5, 4.0);
    DDX_Check(pDX, IDC_ACTIVE, m_active);
    DDX_Radio(pDX, IDC_R0, m_radio);
    // Exchanged only when saving, because on loading the combo box has no strings yet and
    // OnInitDialog selects the row instead.
    if (pDX->m_bSaveAndValidate) DDX_CBIndex(pDX, IDC_KIND, m_kind);
    DDX_LBIndex(pDX, IDC_LIST, m_list);
    DDX_Text(pDX, IDC_NOTES, m_notes);
  }
  afx_msg void OnNameChange() { ++nameChanges; }
  afx_msg void OnKindChange() { ++kindChanges; }
  afx_msg void OnListChange() { ++listChanges; }
  afx_msg void OnActive() { ++activeClicks; }
  // Closes with a code that is neither IDOK nor IDCANCEL and does not read the controls, so the
  // members keep their old values.
  afx_msg void OnApply() { EndDialog(77); }
  DECLARE_MESSAGE_MAP()
};

// Ties each control's notification to its counter. Apply ends the dialog instead of counting.
BEGIN_MESSAGE_MAP(CSampleDlg, CDialog)
  ON_EN_CHANGE(IDC_NAME, &CSampleDlg::OnNameChange)
  ON_CBN_SELCHANGE(IDC_KIND, &CSampleDlg::OnKindChange)
  ON_LBN_SELCHANGE(IDC_LIST, &CSampleDlg::OnListChange)
  ON_BN_CLICKED(IDC_ACTIVE, &CSampleDlg::OnActive)
  ON_BN_CLICKED(IDC_APPLY, &CSampleDlg::OnApply)
END_MESSAGE_MAP()

using kxp::DialogAction;
using kxp::ModalDialogAnswer;
using kxp::ModalDialogRequest;

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterSample();
    kxp::ResetMessageQueue();
    kxp::SetModalDialogDriver(nullptr);
    // Later counts are compared with this one, so windows that existed before the test do not
    // matter.
    baseline_ = kxp::LiveWindowCount();
  }
  void TearDown() override {
    kxp::SetModalDialogDriver(nullptr);
    // Catches a window that outlives its test, which is why tests that create an owner or a
    // modeless dialog must destroy it themselves.
    EXPECT_EQ(kxp::LiveWindowCount(), baseline_);
  }
  int baseline_ = 0;
};

TEST_F(DialogTest, WithoutADriverAModalDialogIsCancelled) {
  CSampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_name, CString(L"Ann"));
  CDialog missing(4999);
  // No template is registered under 4999, and a dialog that cannot be created returns -1, distinct
  // from a cancelled one.
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, ScriptedUserFillsTheDialogAndPressesOk) {
  std::vector<ModalDialogRequest> seen;
  // The first answer acts on the controls and leaves the dialog open, so the driver is asked
  // again, and the second answer presses OK.
  auto script = kxp::ScriptedModalDialogDriver({
      ModalDialogAnswer::Do({DialogAction::Type(IDC_NAME, L"Bob"), DialogAction::Type(IDC_COUNT, L"7"),
                             DialogAction::Type(IDC_SCALE, L"2.25"), DialogAction::Check(IDC_ACTIVE, 1),
                             DialogAction::Click(IDC_R2), DialogAction::PickText(IDC_KIND, L"River"),
                             DialogAction::Pick(IDC_LIST, 1), DialogAction::Type(IDC_NOTES, L"a\rb")}),
      ModalDialogAnswer::Ok(-1),
  });
  // Wraps the script to record each request before passing it on.
  kxp::SetModalDialogDriver([&](const ModalDialogRequest& r) {
    seen.push_back(r);
    return script(r);
  });
  CSampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_name, CString(L"Bob"));
  EXPECT_EQ(dlg.m_count, 7);
  EXPECT_DOUBLE_EQ(dlg.m_scale, 2.25);
  EXPECT_EQ(dlg.m_active, 1);
  EXPECT_EQ(dlg.m_radio, 2);
  // "River" was the third string added, so its index is 2.
  EXPECT_EQ(dlg.m_kind, 2);
  EXPECT_EQ(dlg.m_list, 1);
  EXPECT_EQ(dlg.m_notes, CString(L"a\r\nb"));  // Enter in a want-return edit is a new line, not OK
  EXPECT_EQ(dlg.nameChanges, 3);                // "Bob" typed over the selected "Ann"
  EXPECT_EQ(dlg.kindChanges, 1);
  EXPECT_EQ(dlg.listChanges, 1);
  EXPECT_EQ(dlg.activeClicks, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].resourceId, UINT(IDD_SAMPLE));
  EXPECT_EQ(seen[0].caption, L"Sample");
  EXPECT_EQ(seen[1].round, 1);
  EXPECT_EQ(dlg.m_combo.m_hWnd, nullptr);  // the subclassed control went with the dialog
}

TEST_F(DialogTest, ValuesAreLoadedIntoTheControls) {
  CString name, count, scale;
  int checked = -1, kind = -1;
  // The controls exist only while DoModal runs, so the driver copies their contents into locals
  // for the checks that follow.
  kxp::SetModalDialogDriver([&](const ModalDialogRequest& r) {
    CWnd* d = CWnd::FromHandle(r.dialog);
    d->GetDlgItemText(IDC_NAME, name);
    d->GetDlgItemText(IDC_COUNT, count);
    d->GetDlgItemText(IDC_SCALE, scale);
    checked = d->GetCheckedRadioButton(IDC_R0, IDC_R2);
    kind = int(d->SendDlgItemMessage(IDC_KIND, CB_GETCURSEL));
    // The focus starts on the first tab stop with its text selected.
    EXPECT_EQ(CWnd::GetFocus(), d->GetDlgItem(IDC_NAME));
    // EM_GETSEL packs the start in the low word and the end in the high word: 0 to 3 covers all of
    // "Dee".
    EXPECT_EQ(d->SendDlgItemMessage(IDC_NAME, EM_GETSEL), MAKELONG(0, 3));
    return ModalDialogAnswer::Cancel();
  });
  CSampleDlg dlg;
  dlg.m_name = L"Cy";
  dlg.m_count = 9;
  dlg.m_scale = 0.75;
  dlg.m_radio = 1;
  dlg.m_kind = 1;
  dlg.m_name = L"Dee";
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(name, CString(L"Dee"));
  EXPECT_EQ(count, CString(L"9"));
  EXPECT_EQ(scale, CString(L"0.75"));
  // GetCheckedRadioButton returns a control id, whereas m_radio holds the position 1.
  EXPECT_EQ(checked, int(IDC_R1));
  EXPECT_EQ(kind, 1);
}

TEST_F(DialogTest, FailedValidationKeepsTheDialogOpenUntilFixed) {
  std::vector<CString> messages;
  kxp::SetDataExchangeMessageSink([&](const CString& m) { messages.push_back(m); });
  int focusAfterFailure = 0;
  int round = 0;
  kxp::SetModalDialogDriver([&](const ModalDialogRequest& r) {
    ++round;
    // 42 converts to an integer but exceeds the limit of 10, so DDV_MinMaxInt rejects it. The
    // dialog stays open and the driver gets another round.
    if (r.round == 0) return ModalDialogAnswer::Do({DialogAction::Type(IDC_COUNT, L"42"), DialogAction::Enter()});
    if (r.round == 1) {
      // Read at the start of the next round, after the failed exchange has moved the focus.
      focusAfterFailure = GetDlgCtrlID(GetFocus());
      // "x" fails earlier, in DDX_Text, which cannot convert it and so gives the message without a
      // range.
      return ModalDialogAnswer::Do({DialogAction::Type(IDC_COUNT, L"x"), DialogAction::Enter()});
    }
    return ModalDialogAnswer::Do({DialogAction::Type(IDC_COUNT, L"5"), DialogAction::Key(VK_TAB),
                                  DialogAction::Enter()});
  });
  CSampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(round, 3);
  EXPECT_EQ(dlg.m_count, 5);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], CString(L"Please enter an integer between 1 and 10."));
  EXPECT_EQ(messages[1], CString(L"Please enter an integer."));
  EXPECT_EQ(kxp::LastDataExchangeMessage(), messages[1]);
  EXPECT_EQ(focusAfterFailure, int(IDC_COUNT));  // the control at fault
  // The sink refers to a local vector and TearDown does not clear it, so it must be removed before
  // the test returns.
  kxp::SetDataExchangeMessageSink(nullptr);
}

TEST_F(DialogTest, EscapeCancelsAndButtonsArePressedByCaption) {
  struct Case {
    ModalDialogAnswer answer;
    INT_PTR result;
  };
  // Each row closes the dialog without saving. The first also types a new name, to show that
  // Escape discards it. Press finds the button by "Apply" although the template caption is
  // "&Apply".
  const Case cases[] = {
      {ModalDialogAnswer::Do({DialogAction::Type(IDC_NAME, L"Zed"), DialogAction::Escape()}), IDCANCEL},
      {ModalDialogAnswer::Press(L"Apply"), 77},
      {ModalDialogAnswer::Do({DialogAction::Click(IDC_APPLY)}), 77},
      {ModalDialogAnswer::Do({DialogAction::Click(IDCANCEL)}), IDCANCEL},
  };
  for (const Case& c : cases) {
    // A new script and a new dialog for each row keep one case from affecting the next.
    kxp::SetModalDialogDriver(kxp::ScriptedModalDialogDriver({c.answer}));
    CSampleDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.m_name, CString(L"Ann"));  // nothing was saved
  }
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRuns) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, L"KxTest", L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
  BOOL enabledInside = TRUE;
  HWND parentInside = nullptr;
  kxp::SetModalDialogDriver([&](const ModalDialogRequest& r) {
    enabledInside = owner.IsWindowEnabled();
    parentInside = GetParent(r.dialog);
    // A click on the disabled owner reaches nothing.
    CPoint p(700, 500);
    // The owner covers 800 by 600, so the point lies inside it and would find it if it were
    // enabled.
    EXPECT_EQ(kxp::WindowFromPoint(p), nullptr);
    return ModalDialogAnswer::Cancel();
  });
  CSampleDlg dlg;
  dlg.m_pParentWnd = &owner;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(enabledInside);
  EXPECT_EQ(parentInside, owner.m_hWnd);
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

TEST_F(DialogTest, ADriverThatNeverClosesCannotHang) {
  int asked = 0;
  kxp::SetModalDialogDriver([&](const ModalDialogRequest&) {
    ++asked;
    // No button has this caption, so no round closes the dialog. DoModal gives up after
    // kMaxModalDialogRounds requests and reports a cancel.
    return ModalDialogAnswer::Press(L"No such button");
  });
  CSampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(asked, kxp::kMaxModalDialogRounds);
}

TEST_F(DialogTest, ModelessDialogExchangesOnRequest) {
  CSampleDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
  EXPECT_FALSE(dlg.IsModal());
  EXPECT_EQ(dlg.GetDlgItem(IDC_NAME)->GetWindowTextLength(), 3);
  // 9 is above the upper limit of 4, so UpdateData returns FALSE while the dialog stays open.
  dlg.SetDlgItemText(IDC_SCALE, L"9");
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(kxp::LastDataExchangeMessage(), CString(L"Please enter a number between 0.5 and 4."));
  dlg.SetDlgItemText(IDC_SCALE, L"3.5");
  // Text set by the program is not cut to the edit's limit, so nine characters get in and
  // DDV_MaxChars has to refuse them.
  dlg.SetDlgItemText(IDC_NAME, L"123456789");
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(kxp::LastDataExchangeMessage(), CString(L"Please enter no more than 8 characters."));
  dlg.SetDlgItemText(IDC_NAME, L"Eve");
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_name, CString(L"Eve"));
  EXPECT_DOUBLE_EQ(dlg.m_scale, 3.5);
  // The name edit took the limit from DDV_MaxChars when the values were loaded.
  EXPECT_EQ(dlg.SendDlgItemMessage(IDC_NAME, EM_GETLIMITTEXT), 8);
  // Template units become pixels with the dialog base units.
  CRect r(0, 0, 40, 16);
  // Horizontal units are quarters and vertical units eighths of the base size: 40 becomes 60 and
  // 16 becomes 26, which matches a base of 6 by 13 pixels.
  dlg.MapDialogRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 60, 26));
  // The default button answers Enter; DM_SETDEFID moves it.
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDOK);
  dlg.SetDefID(IDC_APPLY);
  // The focus must be in an edit without ES_WANTRETURN, or Enter would not reach the default
  // button.
  dlg.GetDlgItem(IDC_NAME)->SetFocus();
  kxp::SimulateKey(VK_RETURN);
  // Ending a modeless dialog records the result and hides the window but does not destroy it, so
  // DestroyWindow is still needed.
  EXPECT_TRUE(dlg.IsEnded());
  EXPECT_EQ(dlg.GetModalResult(), 77);
  EXPECT_FALSE(dlg.IsWindowVisible());
  dlg.DestroyWindow();
}

// The pick dialogs' protocol is unchanged by the window-model additions.
TEST_F(DialogTest, PickDialogAnswersStillWork) {
  kxp::SetModalDialogDriver([](const ModalDialogRequest& r) {
    // A pick request carries its entries in the request itself and has no dialog window. The
    // answer lists zero-based positions, here "a" and "c".
    EXPECT_EQ(r.dialog, nullptr);
    return ModalDialogAnswer::OkMany({0, 2});
  });
  ModalDialogRequest req;
  req.resourceId = 42;
  req.entries = {L"a", L"b", L"c"};
  ModalDialogAnswer a = kxp::AskModalDialogDriver(req);
  EXPECT_EQ(a.kind, ModalDialogAnswer::Kind::kClose);
  EXPECT_EQ(a.result, IDOK);
  EXPECT_EQ(a.chosen, (std::vector<int>{0, 2}));
}

}  // namespace
