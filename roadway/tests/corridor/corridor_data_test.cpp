// Corridor data over the sample lines of its alignment: the lines of
// intervals, their design sections, and removing an interval erases the
// design sections at its lines.
#include "RoadwayTestSupport.h"

#include "KxCrObjects.h"
#include "KxDbCorridorData.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <SectionsTestKit.h>
#include <ed/CommandLine.h>

#include <vector>

namespace {

class CorridorDataLines : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    auto* alignment = agkit::StraightAlignment(100);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    const ZcDbObjectId containerId = sections.container;
    for (double station : {10.0, 20.0, 30.0})
      lines.push_back(sckit::AppendSampleLine(db, containerId, station, 10.0, 10.0));
    // Intervals 0 (0..20) and 1 (20..40).
    auto* data = new KxDbCorridorData(alignmentId, 0);
    data->appendInterval();
    data->intervalAt(0)->setStationEnd(20.0);
    data->appendInterval();
    data->intervalAt(1)->setStationEnd(40.0);
    dataId = Append(data);
  }

  static ZcArray<int> Indices(std::initializer_list<int> list) {
    ZcArray<int> out;
    for (int i : list) out.append(i);
    return out;
  }
  std::vector<ZcDbObjectId> Lines(std::initializer_list<int> which) const {
    std::vector<ZcDbObjectId> out;
    for (int i : which) out.push_back(lines[static_cast<std::size_t>(i)]);
    return out;
  }
  static std::vector<ZcDbObjectId> List(const ZcDbObjectIdArray& ids) {
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }

  ZcDbObjectId alignmentId, dataId;
  std::vector<ZcDbObjectId> lines;
};

TEST_F(CorridorDataLines, SampleLinesOfIntervalsAndTheirDesignSections) {
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  // A line on the border of two listed intervals counts once, for the first.
  EXPECT_EQ(List(data->formatSampleLineIds(Indices({0, 1}))), Lines({0, 1, 2}));
  EXPECT_EQ(List(data->formatSampleLineIds(1)), Lines({1, 2}));
  EXPECT_EQ(List(data->formatSampleLineIds(0)), Lines({0, 1}));
  EXPECT_TRUE(data->formatSampleLineIds(Indices({})).isEmpty());
  // An index past the intervals names none and is passed over.
  EXPECT_EQ(List(data->formatSampleLineIds(Indices({1, 6}))), Lines({1, 2}));
  EXPECT_TRUE(data->formatSampleLineIds(6).isEmpty());
  // Descriptions ask through their interval numbers.
  KxRsCorridorSurfaceDescription* desc = data->surfaceDescriptionAt(data->createSurfaceDescription());
  EXPECT_EQ(data->surfaceDescriptionAt(1), nullptr);
  EXPECT_EQ(data->slopeDescriptionAt(0), nullptr);
  desc->addInterval(2, 0);
  desc->addInterval(7, 0);
  EXPECT_EQ(List(desc->getSampleLines()), Lines({1, 2}));

  const ZcDbObjectId section = Append(new KxDbRedSection());
  {
    Opened<KxDbSampleLine> line(lines[2], ZcDb::kForWrite);
    line->setRedSectionId(section);
  }
  EXPECT_EQ(List(data->formatRedSectionIds(Indices({1}))),
            (std::vector<ZcDbObjectId>{ZcDbObjectId::kNull, section}));
  // Removing the interval erases the design sections at its lines.
  data->removeIntervalAt(1);
  EXPECT_EQ(data->intervalCount(), 1);
  ZcDbObject* erased = nullptr;
  EXPECT_NE(zcdbOpenObject(erased, section, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(desc->getSampleLines().isEmpty());
}

// Listing prints the styled entity's listing and nothing of its own.
TEST(CorridorDataListing, IsTheStyledEntitys) {
  KxDbCorridorData data(ZcDbObjectId::kNull, 0);
  data.setName(CString(L"Коридор"));
  data.setNumber(3);
  auto listed = [&data](bool baseOnly) {
    std::wstring printed;
    kxp::CommandLineSink old = kxp::SetCommandLineSink([&](const std::wstring& t) { printed += t; });
    if (baseOnly) data.KxDbStyleEntity::list();
    else data.list();
    kxp::SetCommandLineSink(old);
    return printed;
  };
  const std::wstring own = listed(false);
  EXPECT_NE(own.find(L"Коридор"), std::wstring::npos) << own;
  EXPECT_EQ(own, listed(true));
}

}  // namespace
