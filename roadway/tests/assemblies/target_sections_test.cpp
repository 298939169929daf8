// Targets across a sample line: the surface section of the first surface
// entry that gives one (through the installed surface-section provider),
// and the stations of a target object's geometry on the alignment.
#include "RoadwayTestSupport.h"

#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <primitives/KxDb3dPolyline.h>
#include <dbent/Polyline.h>
#include <ge/Plane.h>
#include <ge/Polyline3d.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The stub provider's sections by surface name: the 3D cut and the 2D one
// (distance along the plan line, elevation). It keeps its polylines, as
// the real one does.
struct TsCut {
  ZcGePolyline3d cut3d;
  ZcGePolyline2d cut2d;
};
std::map<std::wstring, TsCut> tsCuts;
std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> tsPlanLines;

int TsProvider(const CString& name, ZcGePolyline2d* plan, ZcArray<void*>& lines3d, ZcArray<void*>& lines2d) {
  tsPlanLines.emplace_back(plan->fitPointAt(0), plan->fitPointAt(1));
  const auto it = tsCuts.find(std::wstring(name.GetString()));
  if (it == tsCuts.end()) return 0;
  lines3d.append(&it->second.cut3d);
  lines2d.append(&it->second.cut2d);
  return 1;
}

// 3D points above the line, `distances` along it for the 2D cut.
TsCut TsMakeCut(const std::vector<double>& heights, const std::vector<double>& distances) {
  ZcGePoint3dArray p3;
  for (double z : heights) p3.append(ZcGePoint3d(10.0, 0.0, z));
  ZcGePoint2dArray p2;
  for (std::size_t i = 0; i < distances.size(); ++i) p2.append(ZcGePoint2d(distances[i], heights[i]));
  return TsCut{ZcGePolyline3d(p3), ZcGePolyline2d(p2)};
}

class TargetSections : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    // An alignment heading east from (0, 0), 200 m; a sample line at
    // station 10, 30 m to each side: its left end (10, 30), right (10, -30).
    auto* alignment = agkit::StraightAlignment(200);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    const ZcDbObjectId containerId = sections.container;
    sampleLineId = sckit::AppendSampleLine(db, containerId, 10.0, 30.0, 30.0);
  }
  void TearDown() override {
    crkit::SetSurfaceSectionProvider(nullptr);
    tsCuts.clear();
    tsPlanLines.clear();
    Drawing::TearDown();
  }

  ZcDbObjectId alignmentId, sampleLineId;
};

TEST_F(TargetSections, FirstEntryWithASectionAlongTheSampleLine) {
  // The 2D cut is one point shorter than the 3D one: the last 3D point is
  // never paired with a point past the 2D cut's end.
  tsCuts[L"EG"] = TsMakeCut({101.0, 102.0, 103.0, 999.0}, {5.0, 20.0, 45.0});
  // Out of order, the largest offset twice: sorted, the second one dropped.
  tsCuts[L"Old"] = TsMakeCut({112.0, 111.0, 113.0, 114.0}, {20.0, 5.0, 45.0, 45.0});
  tsCuts[L"Dot"] = TsMakeCut({101.0}, {5.0});
  crkit::SetSurfaceSectionProvider(&TsProvider);
  const ZcGePoint3d base(10.0, 0.0, 100.0);
  const ZcGePlane section(base, ZcGeVector3d(-1.0, 0.0, 0.0));
  struct Row {
    std::vector<KxTargetSurface> entries;
    int calculated;
    std::vector<std::pair<double, double>> expected;
  } rows[] = {
      // No provider answer, no cross section of that name, a single point:
      // none counts; the surface after them gives the section.
      {{{L"Nowhere", 1}, {L"EG", 0}, {L"Dot", 1}, {L"EG", 1}}, 1, {{-25, 1}, {-10, 2}, {15, 3}}},
      {{{L"Old", 1}, {L"EG", 1}}, 1, {{-25, 11}, {-10, 12}, {15, 13}}},
      {{{L"Dot", 1}, {L"Nowhere", 1}}, 0, {}},
  };
  for (const Row& r : rows) {
    KxRsTarget target(L"Ground", L"", KxRsTarget::kTargetSurface, L"Ground");
    ZcArray<KxTargetSurface> entries;
    for (const KxTargetSurface& e : r.entries) entries.append(e);
    target.setSurfaceNamesArray(entries);
    target.setSampleLineId(sampleLineId);
    ASSERT_EQ(target.calculate(base, section), r.calculated);
    ZcGePolyline2d poly;
    if (!r.calculated) continue;
    ASSERT_EQ(target.getSurfacePoly(poly), 1);
    ASSERT_EQ(poly.numFitPoints(), static_cast<int>(r.expected.size()));
    for (int i = 0; i < poly.numFitPoints(); ++i) {
      EXPECT_NEAR(poly.fitPointAt(i).x, r.expected[i].first, 1e-9) << i;
      EXPECT_NEAR(poly.fitPointAt(i).y, r.expected[i].second, 1e-9) << i;
    }
  }
  // The plan line runs from the left end to the right end of the line.
  ASSERT_FALSE(tsPlanLines.empty());
  EXPECT_TRUE(tsPlanLines[0].first.isEqualTo(ZcGePoint2d(10, 30)));
  EXPECT_TRUE(tsPlanLines[0].second.isEqualTo(ZcGePoint2d(10, -30)));
}

TEST_F(TargetSections, GeometryStationsOfPolylinesAndAlignments) {
  KxRsAlignmentPlan plan;
  ASSERT_TRUE(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(200, 0))));
  auto* poly = new ZcDbPolyline;
  const double xs[] = {0.0, 30.0, 70.0, 120.0};
  for (unsigned int i = 0; i < 4; ++i) poly->addVertexAt(i, ZcGePoint2d(xs[i], 5.0 + i));
  const ZcDbObjectId polyId = Append(poly);
  struct Row {
    KxRsTarget::TargetType type;
    ZcDbObjectId id;
    std::vector<double> expected;
  } rows[] = {
      {KxRsTarget::kTargetOffset, polyId, {0, 30, 70, 120}},
      {KxRsTarget::kTargetOffsetOfAssemblyOffset, alignmentId, {0, 200}},
      {KxRsTarget::kTargetElevation, polyId, {}},  // a 2D polyline gives no elevations
      {KxRsTarget::kTargetSurface, polyId, {}},
      {KxRsTarget::kTargetOffset, ZcDbObjectId::kNull, {}},
  };
  for (const Row& r : rows) {
    ZcArray<double> stations;
    stations.append(-1.0);  // appended to, never cleared
    KxRsTarget::getTargetGeometryPoints(r.type, plan, r.id, stations);
    ASSERT_EQ(stations.length(), static_cast<int>(r.expected.size()) + 1) << r.type;
    EXPECT_EQ(stations[0], -1.0);
    for (std::size_t i = 0; i < r.expected.size(); ++i) EXPECT_NEAR(stations[int(i) + 1], r.expected[i], 1e-9);
  }
}

// The module's 3D polyline along the road, 5 m to its right, from 105 at
// x = 30 to 107 at x = 50: 106 at the section through (40, 0, 100), 6 above.
TEST_F(TargetSections, ElevationOfTheModulesThreeDPolyline) {
  auto* poly = new KxDb3dPolyline;
  ASSERT_EQ(poly->addVertexAt(0, ZcGePoint3d(30.0, -5.0, 105.0)), Zcad::eOk);
  ASSERT_EQ(poly->addVertexAt(1, ZcGePoint3d(50.0, -5.0, 107.0)), Zcad::eOk);
  const ZcDbObjectId id = Append(poly);
  const ZcGePoint3d base(40.0, 0.0, 100.0);
  KxRsTarget target(L"Ditch", L"", KxRsTarget::kTargetElevation, L"Ditch");
  target.addObjectId(id);
  ASSERT_EQ(target.calculate(base, ZcGePlane(base, ZcGeVector3d(-1.0, 0.0, 0.0))), 1);
  double value = 0.0;
  target.getElevation(value);
  EXPECT_NEAR(value, 6.0, 1e-9);
  KxRsAlignmentPlan plan;
  ASSERT_TRUE(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(200, 0))));
  ZcArray<double> stations;
  KxRsTarget::getTargetGeometryPoints(KxRsTarget::kTargetElevation, plan, id, stations);
  ASSERT_EQ(stations.length(), 2);
  EXPECT_NEAR(stations[0], 30.0, 1e-9);
  EXPECT_NEAR(stations[1], 50.0, 1e-9);
}

}  // namespace
