// The selected code entry: copying, its four filed values and reads of
// damaged bytes.
#include "KxCrSelectedCode.h"

#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

TEST(SelectedCode, CopiesAllFieldsAndFilesFourWithoutTheReservedValue) {
  KxCrSelectedCode code;
  code.code = L"Верх";
  code.firstFlag = 1;
  code.secondFlag = 0;
  code.codeType = KxCrSelectedCode::kLinkCode;
  code.reservedValue = 7;
  const KxCrSelectedCode copy = code;
  EXPECT_EQ(copy.code, CString(L"Верх"));
  EXPECT_EQ(copy.reservedValue, 7);

  // Text (4-byte count and UTF-16 units), two 4-byte Booleans, Int32.
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(code);
  EXPECT_EQ(bytes.size(), 4u + 2u * 4u + 4u + 4u + 4u);
  KxCrSelectedCode back;
  back.reservedValue = 5;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.code, code.code);
  EXPECT_EQ(back.firstFlag, 1);
  EXPECT_EQ(back.secondFlag, 0);
  EXPECT_EQ(back.codeType, 1);
  EXPECT_EQ(back.reservedValue, 0);
}

TEST(SelectedCode, ReadsFieldByFieldSoACutReadKeepsWhatCameBeforeIt) {
  KxCrSelectedCode code;
  code.code = L"ETW";
  code.firstFlag = 1;
  code.codeType = KxCrSelectedCode::kLinkCode;
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(code);
  // Text "ETW" takes 4 + 3 x 2 bytes; cut there, only the text is read.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + 10);
  KxCrSelectedCode target;
  target.code = L"old";
  target.codeType = 7;
  target.reservedValue = 9;
  kxp::MemoryDwgFiler in(cut.data(), cut.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(target.dwgInFields(&in), Zcad::eOk);
  EXPECT_NE(in.filerStatus(), Zcad::eOk);
  EXPECT_EQ(target.code, CString(L"ETW"));
  EXPECT_EQ(target.reservedValue, 0);
}

TEST(SelectedCode, DamagedBytesAnswerZeroAndLeaveTheStatusToTheFiler) {
  KxCrSelectedCode code;
  code.code = L"ETW";
  code.codeType = KxCrSelectedCode::kPointCode;
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(code);
  auto [ok, refused] = kxp::testing::mutateRecord(good, 200, 885395u, [](const std::vector<std::uint8_t>& bytes) {
    KxCrSelectedCode target;
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    // The record answers 0 whatever the filer says; its owner asks the filer.
    EXPECT_EQ(target.dwgInFields(&in), Zcad::eOk);
    EXPECT_EQ(target.reservedValue, 0);
    return in.filerStatus();
  });
  // Every truncation is refused.
  EXPECT_GE(refused, static_cast<int>(good.size()));
  EXPECT_GT(ok, 0);
}
