// The drawing settings dialog run modally with scripted user actions: the
// custom field's enabling, a standard denominator typed into it, and the
// warning asked on OK only when the scale or height mode changes.
#include <foundation/KxBsDlgDwgSettings.h>

#include <mfc/FrameWnd.h>
#include <mfc/MessageQueue.h>
#include <mfc/ModalDriver.h>
#include <win/MessageBox.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kxp::DialogAction;
using kxp::ModalDialogAnswer;
using kxp::ModalDialogRequest;

// Runs the drawing settings dialog without a user and checks its controls, its result and its
// warnings. Each modal test hands Run a callback, which the modal driver calls once per round to
// read the live controls and to return the next actions or the final answer. Message boxes go to a
// sink that records their text in boxes_ and replies with answer_, so a test sets answer_ before
// the round that presses OK. Both members keep their contents between the blocks of one test. The
// last test creates a second dialog modelessly and reads its controls directly.
class DwgSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::ResetMessageQueue();
    ASSERT_TRUE(frame_.Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    // The sink reads answer_ when the box is raised, so a test may change the reply after SetUp.
    // The mask keeps only the button style, leaving icon flags out of the comparison.
    kxp::SetMessageBoxSink([this](HWND, const wchar_t* text, const wchar_t*, UINT type) {
      boxes_.push_back(text);
      EXPECT_EQ(UINT(MB_YESNO), type & 0xF);
      return answer_;
    });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to be removed before the fixture is gone.
    kxp::SetMessageBoxSink({});
    kxp::SetModalDialogDriver({});
    frame_.DestroyWindow();
  }
  // Runs the dialog; `look` sees the dialog at every round and answers.
  INT_PTR Run(KxBsDlgDwgSettings& dlg, std::function<ModalDialogAnswer(CWnd&, int round)> look) {
    // The driver keeps its own copy of look and stays installed until the next Run or TearDown.
    // Locals that look captures by reference must therefore live until DoModal returns.
    kxp::SetModalDialogDriver([look](const ModalDialogRequest& r) {
      CWnd* w = CWnd::FromHandle(r.dialog);
      // The round limit ends a script whose OK is refused again and again; otherwise DoModal would
      // not return.
      if (w == nullptr || r.round > 20) return ModalDialogAnswer::Cancel();
      return look(*w, r.round);
    });
    return dlg.DoModal();
  }
  static ModalDialogAnswer Ok() {
    ModalDialogAnswer a;
    a.result = IDOK;
    return a;
  }

  CFrameWnd frame_;
  std::vector<std::wstring> boxes_;
  int answer_ = IDYES;
};

// Choices 4 and -1 enable the field, while 0 and 3 leave it disabled. The text 250 is expected in
// all four cases, so disabling must not clear it.
TEST_F(DwgSettingsTest, CustomFieldIsEnabledOnlyForTheCustomChoice) {
  for (int choice : {0, 3, 4, -1}) {
    KxBsDlgDwgSettings dlg(&frame_);
    dlg.m_nScale = choice;
    dlg.m_nCustomScale = 250;
    bool enabled = false, hiddenUnits = false;
    CString text;
    Run(dlg, [&](CWnd& w, int) {
      // The controls are read inside the callback because their windows exist only while the
      // dialog is open; the checks follow after Run.
      enabled = w.GetDlgItem(KxBsDlgDwgSettings::kIdCustomField)->IsWindowEnabled();
      hiddenUnits = !w.GetDlgItem(KxBsDlgDwgSettings::kIdHeightUnits)->IsWindowVisible();
      w.GetDlgItemText(KxBsDlgDwgSettings::kIdCustomField, text);
      return ModalDialogAnswer::Cancel();
    });
    EXPECT_EQ(choice == 4 || choice == -1, enabled) << choice;
    EXPECT_TRUE(hiddenUnits);
    EXPECT_EQ(CString(L"250"), text);
  }
}

TEST_F(DwgSettingsTest, StandardDenominatorTypedInTheFieldSelectsItsButton) {
  KxBsDlgDwgSettings dlg(&frame_);
  dlg.m_nScale = 4;
  dlg.m_nCustomScale = 300;
  dlg.m_dPrevScale = 0.3;
  // Both flags start opposite to the expected values, so the test fails if the second round is not
  // reached.
  bool checked = false, enabled = true;
  CString text;
  const INT_PTR rc = Run(dlg, [&](CWnd& w, int round) {
    // Round 0 types 2000 and then moves the focus to another control; the effect is read one round
    // later.
    if (round == 0)
      return ModalDialogAnswer::Do({DialogAction::Type(KxBsDlgDwgSettings::kIdCustomField, L"2000"),
                                    DialogAction::Focus(KxBsDlgDwgSettings::kIdShowAtOpen)});
    checked = w.IsDlgButtonChecked(KxBsDlgDwgSettings::kIdScale2000) != 0;
    enabled = w.GetDlgItem(KxBsDlgDwgSettings::kIdCustomField)->IsWindowEnabled();
    w.GetDlgItemText(KxBsDlgDwgSettings::kIdCustomField, text);
    return Ok();
  });
  EXPECT_TRUE(checked);
  EXPECT_FALSE(enabled);
  // The field shows neither the typed 2000 nor the earlier 300: once the standard button takes
  // over, the custom value goes to 100, and OK stores that in m_nCustomScale too.
  EXPECT_EQ(CString(L"100"), text);
  EXPECT_EQ(IDOK, rc);
  EXPECT_EQ(1, dlg.m_nScale);
  EXPECT_EQ(100, dlg.m_nCustomScale);
  EXPECT_EQ(1u, boxes_.size());  // 0.3 became 2
}

TEST_F(DwgSettingsTest, WarningOnlyWhenScaleOrHeightModeChanges) {
  {
    KxBsDlgDwgSettings dlg(&frame_);
    dlg.m_nScale = 0;
    dlg.m_dPrevScale = 5.0;
    dlg.m_nHeightMode = 0;
    // Choice 0 corresponds to the previous scale 5.0 and the height mode is untouched, so OK
    // closes without asking.
    EXPECT_EQ(IDOK, Run(dlg, [](CWnd&, int) { return Ok(); }));
    EXPECT_TRUE(boxes_.empty());
  }
  {
    KxBsDlgDwgSettings dlg(&frame_);
    dlg.m_nScale = 0;
    dlg.m_dPrevScale = 5.0;
    dlg.m_nHeightMode = 0;
    answer_ = IDNO;
    int rounds = 0;
    const INT_PTR rc = Run(dlg, [&](CWnd&, int round) {
      // Holds the last round seen. The value 2 expected below shows that the dialog came back
      // after OK was answered with No.
      rounds = round;
      if (round == 0) return ModalDialogAnswer::Do({DialogAction::Check(KxBsDlgDwgSettings::kIdScale1000, 1)});
      if (round == 1) return Ok();  // No: the dialog stays open
      return ModalDialogAnswer::Cancel();
    });
    EXPECT_EQ(IDCANCEL, rc);
    EXPECT_EQ(2, rounds);
    // Stops the test here if no box was recorded, because boxes_[0] is read next.
    ASSERT_EQ(1u, boxes_.size());
    EXPECT_EQ(std::wstring(KxBsDlgDwgSettings::WarningText().GetString()), boxes_[0]);
    EXPECT_NE(std::wstring::npos, boxes_[0].find(L"Продолжить?"));
  }
  {
    // The warning from the block above is still recorded. answer_ also stays IDNO, so an
    // unexpected warning here would keep the dialog open until the round limit cancels it.
    boxes_.clear();
    KxBsDlgDwgSettings dlg(&frame_);
    dlg.m_nScale = 4;
    dlg.m_nCustomScale = 250;
    // 250 / 1000 is 0.25, the same as the previous scale, so a custom choice that changes nothing
    // raises no warning.
    dlg.m_dPrevScale = 0.25;
    dlg.m_nHeightMode = 0;
    EXPECT_EQ(IDOK, Run(dlg, [](CWnd&, int) { return Ok(); }));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(250, dlg.m_nCustomScale);
    EXPECT_DOUBLE_EQ(0.25, KxBsDlgDwgSettings::ScaleOf(4, 250));
  }
  {
    KxBsDlgDwgSettings dlg(&frame_);  // a changed height mode asks too, unless suppressed
    dlg.m_nScale = 2;
    dlg.m_dPrevScale = 1.0;
    dlg.m_nHeightMode = 1;
    // With this flag set, OK must close the dialog with no box at all, even though answer_ is
    // still IDNO.
    dlg.m_bWarningSuppressed = 1;
    EXPECT_EQ(IDOK, Run(dlg, [](CWnd&, int) { return Ok(); }));
    EXPECT_TRUE(boxes_.empty());
  }
}

TEST_F(DwgSettingsTest, TestDialogOnlyCreatesItsWindow) {
  KxBsDlgTest dlg(&frame_);
  ASSERT_TRUE(dlg.Create(KxBsDlgTest::IDD, &frame_));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(CString(L"Dialog"), caption);
  EXPECT_NE(nullptr, dlg.GetDlgItem(2021));
  // The template's combo is a plain window object: its entries are read through a combo attached to it.
  CComboBox combo;
  ASSERT_TRUE(combo.Attach(dlg.GetDlgItem(2022)->GetSafeHwnd()));
  // The loop below reads by index, so a wrong count ends the test first. The entries run from pt1
  // to pt4.
  ASSERT_EQ(4, combo.GetCount());
  for (int i = 0; i < 4; ++i) {
    CString entry;
    combo.GetLBText(i, entry);
    EXPECT_EQ(kxp::Sprintf(L"pt%d", i + 1), entry);
  }
  // The combo object only borrows the handle. Without Detach its destructor would act on a window
  // that belongs to the dialog.
  combo.Detach();
  dlg.DestroyWindow();
}

}  // namespace
