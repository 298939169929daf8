// Station look-ups with the base's plan built once answer exactly as the
// source data's own per-point look-ups, for each kind of base, on a table of
// plan points on, beside and beyond the base, and for every borehole with
// and without a ground line.
#include "GeologyTestSupport.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxGoBaseStations.h"
#include "KxGoHooks.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxStNoValue.h>

#include <cmath>

namespace {

// The number of vertices the line gives for a section (none below two).
inline int BsVertexCount(const KxDbGeologySampleLine& line) {
  ZcArray<ZcGePoint2d> points;
  line.getSampleLineForSection(points);
  return points.length();
}

using gotest::Drawing;

// A ground line rising from 90 to 110 over stations 0 to 100, falling to 95
// at 200.
int BsGround(const KxDbGeologyExtendedData*, ZcArray<ZcGePoint2d>& points) {
  points.append(ZcGePoint2d(0, 90));
  points.append(ZcGePoint2d(100, 110));
  points.append(ZcGePoint2d(200, 95));
  return 1;
}

// Plan points: on the vertices, on segments, beside the bends on either
// side, before the start and past the end.
const ZcGePoint2d kBsPoints[] = {{0, 0},     {20, 0},   {40, 15},  {35, -4}, {60, 30},  {90, 20},
                                 {-15, 3},   {140, 25}, {70, 70},  {41, 16}, {10, -12}, {120, 5}};

class GeologyBaseStations : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    site = MakeSite();
    element = MakeElement(site, L"1");
    // Mouths on a bent line: (0, 0), (40, 15), (90, 20), (120, 5).
    for (const ZcGePoint3d& mouth : {ZcGePoint3d(0, 0, 100), ZcGePoint3d(40, 15, 104), ZcGePoint3d(90, 20, 99),
                                     ZcGePoint3d(120, 5, 101)}) {
      const ZcDbObjectId id = MakeBorehole(site, mouth.x, mouth.z, {{element, 3.0}});
      KxDbGeologyBorehole* b = nullptr;
      EXPECT_EQ(zcdbOpenObject(b, id, ZcDb::kForWrite), Zcad::eOk);
      b->setPosition(mouth);
      b->close();
      boreholes.append(id);
    }
  }
  void TearDown() override {
    kxgo::callbacks().sampleLineProfile = nullptr;
    Drawing::TearDown();
  }
  ZcDbObjectId SourceOn(const ZcDbObjectId& base) {
    auto* data = new KxDbGeologyExtendedData(site, base);
    data->boreholeAppend(boreholes);
    return Append(data);
  }
  // Every point of the table and every borehole, by both ways, bit for bit;
  // a null borehole id stands in the list as well, and indices outside it
  // are asked.
  void ExpectSameAnswers(const ZcDbObjectId& dataId, const char* what, bool measures = true) {
    KxDbGeologyExtendedData* data = nullptr;
    ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
    const KxGoBaseStations stations(data);
    int moved = 0;
    for (const ZcGePoint2d& p : kBsPoints) {
      const ZcGePoint2d expected = data->stationOffset(p), got = stations.stationOffset(p);
      EXPECT_EQ(got.x, expected.x) << what << " at " << p.x << ", " << p.y;
      EXPECT_EQ(got.y, expected.y) << what << " at " << p.x << ", " << p.y;
      moved += std::abs(expected.x) > 1e-9 && std::abs(expected.x) < 1e19;
    }
    if (measures) {
      EXPECT_GT(moved, 3) << what << ": the table measures real stations";
    }
    for (int i = -1; i <= data->boreholeCount(); ++i) {
      for (const int own : {0, 1}) {
        const ZcGePoint3d expected = data->boreholePosition(i, own), got = stations.boreholePosition(i, own);
        EXPECT_EQ(got.x, expected.x) << what << " borehole " << i;
        EXPECT_EQ(got.y, expected.y) << what << " borehole " << i;
        EXPECT_EQ(got.z, expected.z) << what << " borehole " << i << " own elevation " << own;
      }
      const double expected = data->boreholeStation(i), got = stations.boreholeStation(i);
      EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected))) << what << " station " << i;
    }
    data->close();
  }
  ZcDbObjectId site, element;
  ZcDbObjectIdArray boreholes;
};

// A section line through the mouths, bare, on a ground line, and with a
// ground line that fails; its stations are the lengths along the mouths.
TEST_F(GeologyBaseStations, OnASectionLineTheyMatchThePerPointLookUps) {
  auto* line = new KxDbGeologySampleLine();
  line->setStyleId(Add(new KxDbGeologySampleLineStyle()));
  const ZcDbObjectId lineId = Append(line);
  const ZcDbObjectId dataId = SourceOn(lineId);
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForWrite), Zcad::eOk);
  data->updateReferences();
  data->close();
  KxDbGeologySampleLine* l = nullptr;
  ASSERT_EQ(zcdbOpenObject(l, lineId, ZcDb::kForWrite), Zcad::eOk);
  l->setGeologySiteId(site);
  l->updateLine();
  ASSERT_EQ(BsVertexCount(*l), 4);
  l->close();
  ExpectSameAnswers(dataId, "bare line");
  {
    ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
    const KxGoBaseStations stations(data);
    const double along[] = {0.0, std::hypot(40, 15), std::hypot(40, 15) + std::hypot(50, 5),
                            std::hypot(40, 15) + std::hypot(50, 5) + std::hypot(30, 15)};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(stations.boreholeStation(i), along[i], 1e-9) << i;
    data->close();
  }
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForWrite), Zcad::eOk);
  data->setSurfaceName(CString(L"EG"));
  data->close();
  ExpectSameAnswers(dataId, "surface without provider");
  kxgo::callbacks().sampleLineProfile = &BsGround;
  ExpectSameAnswers(dataId, "ground line");
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  const KxGoBaseStations stations(data);
  // The second mouth stands on the ground line at its station (x 42.72).
  EXPECT_NEAR(stations.boreholePosition(1, 0).z, 90 + 0.2 * std::hypot(40, 15), 1e-9);
  data->close();
}

// An alignment, a cross-section sample line, a base that is no base and
// one that is gone.
TEST_F(GeologyBaseStations, OnOtherBasesTheyMatchThePerPointLookUps) {
  auto* alignment = new KxDbAlignment();
  ZcGePoint2dArray points;
  for (const ZcGePoint2d& p : {ZcGePoint2d(-10, 0), ZcGePoint2d(50, 10), ZcGePoint2d(130, 10)}) points.append(p);
  ASSERT_TRUE(alignment->plan().append(ZcGePolyline2d(points)));
  const ZcDbObjectId alignmentId = Append(alignment);
  ExpectSameAnswers(SourceOn(alignmentId), "alignment");

  // A sample line across the alignment at station 60, bent at the crossing.
  auto* sample = new KxDbSampleLine();
  sample->setStation(60.0);
  ZcArray<ZcGePoint2d> across;
  for (const ZcGePoint2d& p : {ZcGePoint2d(30, 60), ZcGePoint2d(49.2, 9.9), ZcGePoint2d(60, -40)}) across.append(p);
  sample->setGeometryPolyline(across);
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead), Zcad::eOk);
  sample->updateLine(alignment);
  alignment->close();
  ExpectSameAnswers(SourceOn(Append(sample)), "sample line");

  ExpectSameAnswers(SourceOn(element), "an element as base", false);
  const ZcDbObjectId gone = Append(new KxDbGeologySampleLine());
  const ZcDbObjectId dataId = SourceOn(gone);
  ZcDbObject* object = nullptr;
  ASSERT_EQ(zcdbOpenObject(object, gone, ZcDb::kForWrite), Zcad::eOk);
  object->erase();
  object->close();
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  const KxGoBaseStations stations(data);
  EXPECT_EQ(stations.stationOffset(ZcGePoint2d(1, 1)), ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  EXPECT_EQ(stations.stationOffset(ZcGePoint2d(1, 1)), data->stationOffset(ZcGePoint2d(1, 1)));
  data->close();
}

}  // namespace
