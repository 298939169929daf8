// The status bar's progress meter and its record of calls.
#include <ed/StatusBar.h>

#include <gtest/gtest.h>

namespace {

// Drives the progress meter through refusal, display, movement and removal, and checks the
// recorded calls, a record shared by the process and so cleared at both ends.
TEST(StatusBarMeter, SetMoveRestoreAreRecordedInOrder) {
  kxp::ClearStatusBarRecord();
  // Takes down a meter left by an earlier test. The second clear drops any record of this call.
  zcedRestoreStatusBar();
  kxp::ClearStatusBarRecord();
  EXPECT_EQ(zcedSetStatusBarProgressMeterPos(1), -1);  // no meter shown
  // A range whose minimum 5 lies above its maximum 2 is refused and not recorded.
  EXPECT_EQ(zcedSetStatusBarProgressMeter(L"Working", 5, 2), -1);
  EXPECT_FALSE(kxp::StatusBarMeterShown());
  EXPECT_TRUE(kxp::StatusBarRecord().empty());

  ASSERT_EQ(zcedSetStatusBarProgressMeter(L"Converting objects...", 0, 3), 0);
  EXPECT_TRUE(kxp::StatusBarMeterShown());
  for (int pos : {0, 2, 7, -1}) EXPECT_EQ(zcedSetStatusBarProgressMeterPos(pos), 0);
  zcedRestoreStatusBar();
  EXPECT_FALSE(kxp::StatusBarMeterShown());

  const auto& calls = kxp::StatusBarRecord();
  // One set, four positions and one restore.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, kxp::StatusBarCall::kSet);
  EXPECT_EQ(calls[0].label, L"Converting objects...");
  EXPECT_EQ(calls[0].maxPos, 3);
  const int held[] = {0, 2, 3, 0};  // outside the range: held at its ends
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(calls[1 + i].kind, kxp::StatusBarCall::kPos);
    EXPECT_EQ(calls[1 + i].pos, held[i]) << i;
  }
  EXPECT_EQ(calls[5].kind, kxp::StatusBarCall::kRestore);
  kxp::ClearStatusBarRecord();
}

}  // namespace
