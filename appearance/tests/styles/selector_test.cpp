// The style selector: range selection, editing and filing.
#include <appearance/KxRsStyleSelector.h>
#include <appearance/KxStNoValue.h>

#include <db/MemoryDwgFiler.h>

#include "AppearanceTestSupport.h"

namespace selectortest {

// Tests the selector as an ordered list of from/to ranges with a style id each. The ids are only
// compared and their objects are not opened here, so a layer and a linetype will do.
class SelectorTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    a = db->layerZero();  // any two distinct ids serve as styles
    b = db->byLayerLinetype();
  }
  ZcDbObjectId a, b;
};

// Both ends belong to a range, and list order settles overlaps: 7 lies in 0..10 and in 5..20 and
// yields a, 10 still yields a, and 10.000001 falls through to b.
TEST_F(SelectorTest, FirstRangeHoldingTheValueWins) {
  KxRsStyleSelector selector(nullptr);
  selector.append(0, 10, a);
  selector.append(5, 20, b);
  const ZcDbObjectId none = db->byBlockLinetype();
  struct Case {
    double value;
    ZcDbObjectId expected;  // `none` when no range holds the value
  } cases[] = {{0, a}, {7, a}, {10, a}, {10.000001, b}, {15, b}, {20, b}, {25, none}, {-0.5, none}};
  for (const Case& c : cases) {
    // Reset for each case, so that a miss shows the untouched argument and not the previous hit.
    ZcDbObjectId got = none;
    EXPECT_EQ(selector.getStyleId(c.value, got), c.expected == none ? 0 : 1) << c.value;
    EXPECT_EQ(got, c.expected) << c.value;
  }
  // The switch is the caller's business.
  EXPECT_EQ(selector.useSelector(), 0);
  // No ranges: false, out argument untouched.
  KxRsStyleSelector empty(nullptr);
  ZcDbObjectId out = a;
  EXPECT_FALSE(empty.getStyleId(1, out));
  EXPECT_EQ(out, a);
}

TEST_F(SelectorTest, EditingKeepsOrder) {
  KxRsStyleSelector selector(nullptr);
  selector.append(0, 1, a);
  selector.append(2, 3, b);
  selector.append(4, 5, a);
  // With three ranges the valid indexes are 0 to 2; 3 and -1 fall just outside and are ignored.
  selector.removeAt(3);
  selector.removeAt(-1);
  EXPECT_EQ(selector.count(), 3);
  selector.removeAt(1);
  ASSERT_EQ(selector.count(), 2);
  EXPECT_EQ(selector.at(1).from, 4);
  KxRsStyleSelector::Range range;
  EXPECT_EQ(range.from, KxSt::kNoValue);
  EXPECT_TRUE(range.styleId.isNull());
  range.from = 10;
  range.to = 1;  // reversed ranges are kept, and hold nothing
  range.styleId = b;
  selector.setAt(0, range);
  ZcDbObjectId out;
  // The new range asks for a value of at least 10 and at most 1, which 7 cannot meet, and 4..5
  // does not hold 7 either.
  EXPECT_FALSE(selector.getStyleId(7, out));
  KxRsStyleSelector copy(selector);
  EXPECT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.at(0).styleId, b);
}

TEST_F(SelectorTest, FilingKeepsRangesInOrder) {
  KxRsStyleSelector selector(nullptr);
  selector.setUseSelector(1);
  selector.append(5, 20, b);
  // The lower range goes in second, so a reader that sorted by value would fail the checks below.
  selector.append(0, 10, a);
  const std::vector<std::uint8_t> bytes = sttest::Filed(selector);
  KxRsStyleSelector read(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  EXPECT_EQ(read.useSelector(), 1);
  ASSERT_EQ(read.count(), 2);
  EXPECT_EQ(read.at(0).styleId, b);
  EXPECT_EQ(read.at(1).to, 10);
  EXPECT_EQ(sttest::Filed(read), bytes);

  // A negative count gives an empty list; a newer version is refused.
  kxp::MemoryDwgFiler negative;
  // Version, switch and count, with no ranges after them. The two ranges from the previous read
  // must go.
  negative.writeUInt32(1);
  negative.writeBoolean(1);
  negative.writeInt32(-4);
  ASSERT_EQ(kxp::testing::readBytesInto(read, negative.buffer()), Zcad::eOk);
  EXPECT_EQ(read.count(), 0);
  std::vector<std::uint8_t> newer = bytes;
  // The version is filed first with its low byte in front, so this turns 1 into 2.
  newer[0] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(read, newer), Zcad::eMakeMeProxy);
  kxp::MemoryDwgFiler zero;
  // Version 0 is accepted with nothing behind it and leaves the switch at 1.
  zero.writeUInt32(0);
  read.setUseSelector(1);
  ASSERT_EQ(kxp::testing::readBytesInto(read, zero.buffer()), Zcad::eOk);
  EXPECT_EQ(read.useSelector(), 1);
}

TEST_F(SelectorTest, CorruptedRecordsFailCleanly) {
  KxRsStyleSelector selector(nullptr);
  selector.append(0, 10, a);
  selector.append(5, 20, b);
  const std::vector<std::uint8_t> good = sttest::Filed(selector);
  for (std::size_t len = 0; len < good.size(); ++len) {
    KxRsStyleSelector reader(nullptr);
    reader.append(1, 2, a);
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    EXPECT_NE(kxp::testing::readBytesInto(reader, cut), Zcad::eOk) << len;
    EXPECT_LE(reader.count(), 2) << len;  // never more ranges than the file names
  }
  // A huge count in a short record ends with the data, not after 2^31 steps.
  kxp::MemoryDwgFiler huge;
  huge.writeUInt32(1);
  huge.writeBoolean(1);
  huge.writeInt32(0x7fffffff);
  KxRsStyleSelector reader(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(reader, huge.buffer()), Zcad::eOk);
  // Some damage, as in a bound of a range, can still leave a readable record, so both outcomes
  // must turn up.
  const auto [ok, refused] = sttest::Mutate(good, 3000, [](const std::vector<std::uint8_t>& bad) {
    KxRsStyleSelector r(nullptr);
    return kxp::testing::readBytesInto(r, bad);
  });
  EXPECT_GT(ok, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace selectortest
