// Comparators of doubles, and sample lines and their design sections
// sorted by station, through the class the outside modules call.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"

#include <KxDbSampleLine.h>

#include <cmath>
#include <cstdlib>
#include <vector>

// Checks the double comparators and the ordering of sample lines by station, both through
// KxCrUtilities. The comparator test needs no drawing. The second test appends sample lines to the
// fixture's drawing, sorts their ids in place, then links sections to two of them and collects
// those in station order.
TEST(SectionSort, ComparatorsSortLikeTheLanguage) {
  std::vector<double> values = {3.5, -1.0, 2.0, -1.0, 0.0};
  std::qsort(values.data(), values.size(), sizeof(double), &KxCrUtilities::compareDbl);
  EXPECT_EQ(values, (std::vector<double>{-1.0, -1.0, 0.0, 2.0, 3.5}));
  // The gap of 1e-15 is several times the spacing of doubles near 1.0, so b is distinct from a and
  // a tolerance in the comparison would show up as 0.
  const double a = 1.0, b = 1.0 + 1e-15, nan = std::nan("");
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &b), -1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&b, &a), 1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &a), 0);
  // NaN gives 1 on either side, so swapping the arguments does not flip the sign; sorting with
  // this comparator needs input free of NaN.
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&nan, &a), 1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &nan), 1);
}

using SectionSortDrawing = crkit::Drawing;

TEST_F(SectionSortDrawing, SampleLinesAndDesignSectionsByStation) {
  auto sampleLine = [&](double station) {
    auto* line = new KxDbSampleLine();
    line->setStation(station);
    return Append(line);
  };
  const ZcDbObjectId first20 = sampleLine(20.0), at10 = sampleLine(10.0), second20 = sampleLine(20.0);
  ZcArray<ZcDbObjectId> ids;
  ids.append(first20);
  ids.append(at10);
  ids.append(ZcDbObjectId());  // opens as nothing: dropped
  ids.append(second20);
  KxCrUtilities::sortSampleLines(ids);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], at10);
  // Equal stations come out in reverse of their input order: second20 was appended after first20
  // but precedes it.
  EXPECT_EQ(ids[1], second20);
  EXPECT_EQ(ids[2], first20);

  // Design sections follow their sample lines; a line without one is skipped.
  const ZcDbObjectId sectionA = sampleLine(99.0), sectionB = sampleLine(98.0);
  for (auto [line, section] : {std::pair{first20, sectionA}, std::pair{at10, sectionB}}) {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(section);
  }
  ZcArray<ZcDbObjectId> sections;
  // An entry left from before must not survive: the call replaces the output array instead of
  // appending to it.
  sections.append(first20);
  ZcArray<ZcDbObjectId> lines;
  lines.append(first20);
  lines.append(second20);
  lines.append(at10);
  KxCrUtilities::getSortedRedSections(lines, sections);
  ASSERT_EQ(sections.length(), 2);
  EXPECT_EQ(sections[0], sectionB);
  EXPECT_EQ(sections[1], sectionA);
}
