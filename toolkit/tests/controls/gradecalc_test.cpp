// The grade calculator: worked values of the direct solution, unit
// conversions as round trips, and the dialog through the window model.
#include <toolkit/KxUtGradeCalculator.h>

#include <mfc/ModalDriver.h>
#include <mfc/MessageQueue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kxp::DialogAction;
using kxp::ModalDialogAnswer;

// Checks the calculator as a direct call, as unit conversions and as a dialog played by a driver.
// The first argument picks the value to solve: 0 the elevation, 1 the grade, 2 the length. Values
// go in and out through the same pointers, so a later call works on what an earlier one left. The
// unit last used in the dialog outlives the call, which ties consecutive dialog runs together.
TEST(GradeCalculator, DirectSolutionWorkedValues) {
  double base = 100, length = 50, grade = 0.02, calc = 0;
  EXPECT_TRUE(kxutGradeCalculator(0, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
  // 100 - 50 * 0.02 = 99. The next two calls reuse this elevation: (100 - 99) / 50 = 0.02, then 1
  // / 0.02 = 50.
  EXPECT_DOUBLE_EQ(calc, 99.0);
  grade = 0;
  EXPECT_TRUE(kxutGradeCalculator(1, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
  EXPECT_DOUBLE_EQ(grade, 0.02);
  length = 0;
  EXPECT_TRUE(kxutGradeCalculator(2, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
  EXPECT_DOUBLE_EQ(length, 50.0);

  // Zero divisors: FALSE and the solved value 0.
  grade = 0;
  // Starts at 7 so that the 0 expected below must have been written by the call.
  length = 7;
  EXPECT_FALSE(kxutGradeCalculator(2, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
  EXPECT_EQ(length, 0.0);
  grade = 5;
  // The divisor is the length, left at 0 by the call before.
  EXPECT_FALSE(kxutGradeCalculator(1, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
  EXPECT_EQ(grade, 0.0);
  // A mode outside 0 to 2 still returns TRUE, even with length and grade both 0.
  EXPECT_TRUE(kxutGradeCalculator(9, &base, &length, &grade, &calc, 1, 1, FALSE, nullptr));
}

TEST(GradeCalculator, UnitsRoundTripThroughTheRatio) {
  // Zero is included because 1:x would divide by it; it converts to 0 and back to 0.
  const double values[] = {0.02, -0.5, 1.0, 0.0};
  for (double r : values) {
    for (int u = 0; u < 4; ++u) EXPECT_NEAR(kxutGradeToRatio(kxutGradeFromRatio(r, u), u), r, 1e-12) << r << " " << u;
  }
  EXPECT_NEAR(kxutGradeFromRatio(1.0, kGradeDegrees), 45.0, 1e-12);
  EXPECT_DOUBLE_EQ(kxutGradeFromRatio(0.02, kGradePercent), 2.0);
  EXPECT_DOUBLE_EQ(kxutGradeFromRatio(0.02, kGradePerMille), 20.0);
  EXPECT_DOUBLE_EQ(kxutGradeFromRatio(0.02, kGradeRatio1X), 50.0);
  EXPECT_EQ(kxutGradeFromRatio(0.0, kGradeRatio1X), 0.0);
}

class GradeDialogTest : public ::testing::Test {
protected:
  void TearDown() override {
    kxp::SetModalDialogDriver({});
    kxp::ResetMessageQueue();
    // The remembered unit is shared state: left at 1:x, it would make a following test open in
    // that unit instead of degrees.
    kxut::SetRememberedGradeUnits(0);
  }
  static std::wstring Text(HWND dlg, int id) {
    CString t;
    CWnd::FromHandle(dlg)->GetDlgItemText(id, t);
    return t.GetString();
  }
};

TEST_F(GradeDialogTest, UnitsSwitchShowsTheSameGradeAndOkReturnsIt) {
  std::vector<std::wstring> shown;
  bool baseEnabled = true;
  int round = 0;
  const wchar_t* units[] = {L"Проценты", L"Промилле", L"Отношение (1:x)"};
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    shown.push_back(Text(r.dialog, 302));
    if (round == 0) baseEnabled = CWnd::FromHandle(r.dialog)->GetDlgItem(300)->IsWindowEnabled() != FALSE;
    // The driver is asked once per step. Calls one to three record the text and pick the next
    // unit, the fourth records and clicks OK, so four texts are collected.
    if (round < 3) return ModalDialogAnswer::Do({DialogAction::PickText(304, units[round++])});
    return ModalDialogAnswer::Do({DialogAction::Click(IDOK)});
  });
  double base = 100, length = 50, grade = 0.02, calc = 0;
  ASSERT_TRUE(kxutGradeCalculator(0, &base, &length, &grade, &calc, 1, 1, TRUE, nullptr));
  // Starts in degrees: atan(0.02) is about 1.1458, shown as 1.15.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"1.15", L"2.00", L"20.00", L"50.0000"}));
  EXPECT_TRUE(baseEnabled);
  // The rounded display does not feed back: the tangent of 1.15 degrees is about 0.02007, far
  // outside this tolerance.
  EXPECT_NEAR(grade, 0.02, 1e-12);
  EXPECT_NEAR(calc, 99.0, 1e-12);
  EXPECT_EQ(kxut::RememberedGradeUnits(), kGradeRatio1X);

  // The next call opens in 1:x; not editable: the base is disabled; Cancel
  // hands nothing back.
  shown.clear();
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    shown.push_back(Text(r.dialog, 302));
    baseEnabled = CWnd::FromHandle(r.dialog)->GetDlgItem(300)->IsWindowEnabled() != FALSE;
    return ModalDialogAnswer::Do({DialogAction::Click(IDCANCEL)});
  });
  grade = 0.04;
  calc = 1;
  EXPECT_FALSE(kxutGradeCalculator(0, &base, &length, &grade, &calc, 0, 1, TRUE, nullptr));
  // 1 / 0.04 = 25, in the unit kept from the first run.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"25.0000"}));
  EXPECT_FALSE(baseEnabled);
  // Still the value set before the call; OK would have given 100 - 50 * 0.04 = 98.
  EXPECT_EQ(calc, 1.0);
}

TEST_F(GradeDialogTest, EditedLengthRecomputesTheElevation) {
  std::wstring calcShown, slopeShown;
  int round = 0;
  kxp::SetModalDialogDriver([&](const kxp::ModalDialogRequest& r) {
    // Moving the focus to another field ends the typing in 301; the results are read on the
    // driver's next call.
    if (round++ == 0) return ModalDialogAnswer::Do({DialogAction::Type(301, L"200"), DialogAction::Focus(300)});
    calcShown = Text(r.dialog, 303);
    slopeShown = Text(r.dialog, 305);
    return ModalDialogAnswer::Do({DialogAction::Click(IDOK)});
  });
  double base = 10, length = 50, grade = 0.75, calc = 0;
  ASSERT_TRUE(kxutGradeCalculator(0, &base, &length, &grade, &calc, 1, 1, TRUE, nullptr));
  EXPECT_DOUBLE_EQ(length, 200.0);
  EXPECT_NEAR(calc, 10 - 0.75 * 200, 1e-9);
  EXPECT_EQ(calcShown, L"-140.00");
  // The drop is 0.75 * 200 = 150, and the slope length is sqrt(200² + 150²) = 250.
  EXPECT_EQ(slopeShown, L"250.00") << "3-4-5 triangle";
}

}  // namespace
