// Copying a section view style from another object: an object of the same
// class is copied whole; one of another class is refused and changes
// nothing, since copying it as this class would read a foreign object as
// one of its own layout.
#include "KxDbGroupPlotStyle.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"

#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

namespace {

template <class T>
void ExpectCopyFromOnlyItsOwnClass(T& source, ZcDbObject& foreign) {
  T target;
  EXPECT_EQ(target.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(target), kxp::testing::filedBytes(source));
  T untouched;
  const auto before = kxp::testing::filedBytes(untouched);
  EXPECT_EQ(untouched.copyFrom(&foreign), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(kxp::testing::filedBytes(untouched), before);
}

TEST(StyleCopy, CopyFromTakesOnlyItsOwnClass) {
  KxDbSectionViewBandStyleSection data;
  data.createDefaultDistance();
  data.setPrecision(2);
  KxDbSectionViewBandStyleSegment segments;
  segments.createDefault();
  segments.setGradePrecision(-1);
  KxDbGroupPlotStyle plot;
  plot.setPlotRule(KxDbGroupPlotStyle::kColumns);
  plot.setRowSpace(12.5);
  ExpectCopyFromOnlyItsOwnClass(data, plot);
  ExpectCopyFromOnlyItsOwnClass(segments, data);
  ExpectCopyFromOnlyItsOwnClass(plot, segments);
}

}  // namespace
