// The records of the classes that file only their version for now, and of
// the link style: a round trip, a later version refused with 301 before any
// own field is read, and damaged records answered with a status.
#include "RoadwayTestSupport.h"

#include "KxCrObjects.h"
#include "KxDbCorridorElementStyles.h"

#include <db/testing/RecordTesting.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

template <class T>
void CheckVersionRecord(std::uint32_t seed) {
  T object;
  const auto good = filedBytes(object);
  T back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  // The own version is the record's last four bytes.
  ASSERT_GE(good.size(), 4u);
  EXPECT_EQ(good[good.size() - 4], 0);
  auto later = good;
  later[later.size() - 4] = 1;
  EXPECT_EQ(static_cast<int>(readBytesInto(back, later)), 301);
  EXPECT_EQ(filedBytes(back), good);
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 600, seed, [](const std::vector<std::uint8_t>& bytes) {
    T fresh;
    return readBytesInto(fresh, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_EQ(ok + bad, static_cast<int>(good.size()) + 600);
}

using MinimalRecords = crkit::Drawing;

TEST_F(MinimalRecords, VersionRecordsRoundTripAndRefuseLaterOnes) {
  {
    SCOPED_TRACE("KxDbCorridorLinkStyle");
    CheckVersionRecord<KxDbCorridorLinkStyle>(3u);
  }
}

}  // namespace
