// The geological section computed from the boreholes of a section line:
// points on the boreholes carry their contacts, the strata are those of the
// boreholes' elements, and a borehole without intervals changes nothing.
#include "GeologySectionSupport.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySection.h"
#include "KxGoHooks.h"

#include <primitives/KxDb3dPolyline.h>
#include <win/MessageBox.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

namespace {

class GeologySectionAnalysis : public gotest::SectionSite {};

}  // namespace

TEST_F(GeologySectionAnalysis, PointsOnBoreholesCarryTheirContactsAndStrataTileTheElements) {
  // Sand 2 m over clay 3 m under mouths at 100: contacts at 100, 98, 95.
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 50.0, 100.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  EXPECT_EQ(s->isCorrect(), 1);

  // Element numbers are 0-based positions in the site's list: sand 0, clay 1.
  int onBoreholes = 0;
  for (int j = 0; j < s->pointCount(KxGo::kSectionDrawModeMain); ++j) {
    const KxRsGeologySectionPoint* p = s->pointAt(j, KxGo::kSectionDrawModeMain);
    EXPECT_EQ(p->number(), j);
    if (p->type() != KxRsGeologySectionPoint::kOnBorehole) continue;
    ++onBoreholes;
    EXPECT_TRUE(holes.contains(p->boreholeId()));
    const double depth = 100.0 - p->elevation();
    const long top = p->topElementNumber(), bottom = p->bottomElementNumber();
    if (std::abs(depth) < 1e-6) EXPECT_EQ((std::pair{top, bottom}), (std::pair{-1L, 0L}));
    else if (std::abs(depth - 2.0) < 1e-6) EXPECT_EQ((std::pair{top, bottom}), (std::pair{0L, 1L}));
    else if (std::abs(depth - 5.0) < 1e-6) EXPECT_EQ((std::pair{top, bottom}), (std::pair{1L, -1L}));
    else ADD_FAILURE() << "point at depth " << depth;
  }
  EXPECT_EQ(onBoreholes, 9);
  std::set<ZcDbObjectId> elements;
  for (int i = 0; i < s->stratumCount(KxGo::kSectionDrawModeMain); ++i)
    elements.insert(s->stratumAt(i, KxGo::kSectionDrawModeMain)->elementId());
  EXPECT_EQ(elements, (std::set<ZcDbObjectId>{sand, clay}));
  double s0 = 0, s1 = 0, bottom = 0, top = 0;
  s->getBoundaries(s0, s1, bottom, top);
  EXPECT_NEAR(top, 100.0, 1e-9);
  EXPECT_NEAR(bottom, 95.0, 1e-9);
  // A rebuild that fails keeps the strata but leaves the section not correct;
  // its lower border is the failed computation's (none without points).
  const int strata = s->stratumCount(KxGo::kSectionDrawModeMain);
  s->pointRemoveAll(KxGo::kSectionDrawModeMain);
  ASSERT_FALSE(s->bottomBorder().isEmpty());
  EXPECT_EQ(s->createPolygon(), 0);
  EXPECT_EQ(s->isCorrect(), 0);
  EXPECT_EQ(s->stratumCount(KxGo::kSectionDrawModeMain), strata);
  EXPECT_TRUE(s->bottomBorder().isEmpty());
  // Recomputing from no points fails in the fitting to the ground line, after
  // the ground line was taken from the source data; no point is made.
  ZcArray<ZcGePoint2d> stale;
  stale.append(ZcGePoint2d(-5, 1234));
  s->setSurfaceBorder(stale);
  EXPECT_EQ(s->analysis(0), 0);
  EXPECT_EQ(s->pointCount(KxGo::kSectionDrawModeMain), 0);
  ZcArray<ZcGePoint2d> ground, profile;
  EXPECT_EQ(s->getSectionSurfaceBorder(ground), 1);
  KxDbGeologyExtendedData* source = s->extendedData();
  ASSERT_NE(source, nullptr);
  source->getSectionProfile(profile);
  source->close();
  EXPECT_EQ(ground, profile);
  s->close();
}

TEST_F(GeologySectionAnalysis, ABoreholeWithoutIntervalsLeavesTheSectionAsItWas) {
  ZcDbObjectIdArray holes;
  holes.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}}));
  holes.append(MakeBorehole(site, 50.0, 100.0, {}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  const auto before = kxp::testing::filedBytes(*s);
  // The user is told once, by an exclamation box with an OK button.
  int boxes = 0;
  std::wstring text;
  UINT type = 0;
  const kxp::MessageBoxSink previous = kxp::SetMessageBoxSink(
      [&boxes, &text, &type](HWND, const wchar_t* message, const wchar_t*, UINT kind) {
        text = message != nullptr ? message : L"";
        type = kind;
        return ++boxes, IDOK;
      });
  EXPECT_EQ(s->analysis(1), 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, L"Не возможно произвести рассчет. В одной из выработок отсутствует литология.");
  EXPECT_EQ(type, 48u);
  kxp::SetMessageBoxSink(previous);
  EXPECT_EQ(kxp::testing::filedBytes(*s), before);
  // Without points nothing can be recomputed from them.
  EXPECT_EQ(s->analysis(0), 0);
  s->setGeologyExtendedDataId(ZcDbObjectId::kNull);
  EXPECT_EQ(s->analysis(1), 0);
  s->close();
}

TEST_F(GeologySectionAnalysis, ElementAtAPointAndErasingOnlyThroughTheSourceData) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  double s0 = 0, s1 = 0, bottom = 0, top = 0;
  s->getBoundaries(s0, s1, bottom, top);
  const double middle = (s0 + s1) / 2;
  EXPECT_EQ(s->getElementByPoint(ZcGePoint2d(middle, 99.0)), sand);
  EXPECT_EQ(s->getElementByPoint(ZcGePoint2d(middle, 96.5)), clay);
  EXPECT_EQ(s->getElementByPoint(ZcGePoint2d(middle, 120.0)), ZcDbObjectId::kNull);
  // On its own the section refuses to be erased.
  EXPECT_NE(s->erase(), Zcad::eOk);
  EXPECT_FALSE(s->isErased());
  s->close();
}

TEST(GeologySectionAquiferClip, FollowsTheAquiferLineToTheCrossingThenTheGround) {
  const auto line = [](std::initializer_list<ZcGePoint2d> points) {
    ZcArray<ZcGePoint2d> out;
    for (const ZcGePoint2d& p : points) out.append(p);
    return out;
  };
  const ZcArray<ZcGePoint2d> ground = line({{0, 100}, {20, 100}});
  struct Row {
    ZcArray<ZcGePoint2d> aquifer, expected;
  };
  const Row rows[] = {
      // Under the ground all along: unchanged.
      {line({{0, 97}, {20, 98}}), line({{0, 97}, {20, 98}})},
      // Rising through the ground at 10: the ground line after it.
      {line({{0, 95}, {20, 105}}), line({{0, 95}, {10, 100}, {10, 100}, {20, 100}})},
      // Above the ground between 5 and 15: the ground line there.
      {line({{0, 95}, {10, 105}, {20, 95}}),
       line({{0, 95}, {5, 100}, {5, 100}, {15, 100}, {15, 100}, {20, 95}})},
      // A single observation, under or on the ground: kept.
      {line({{10, 97}}), line({{10, 97}})},
      {line({{10, 100}}), line({{10, 100}})},
  };
  KxDbGeologySection section;
  for (const Row& r : rows) {
    ZcArray<ZcGePoint2d> result;
    ASSERT_EQ(section.setAuqiferByProfile(r.aquifer, ground, result), 1);
    ASSERT_EQ(result.length(), r.expected.length());
    for (int i = 0; i < result.length(); ++i) EXPECT_TRUE(result[i].isEqualTo(r.expected[i])) << i;
  }
  ZcArray<ZcGePoint2d> result;
  EXPECT_EQ(section.setAuqiferByProfile(ZcArray<ZcGePoint2d>(), ground, result), 0);
  EXPECT_EQ(section.setAuqiferByProfile(ground, ZcArray<ZcGePoint2d>(), result), 0);
  EXPECT_TRUE(result.isEmpty());
}

TEST_F(GeologySectionAnalysis, AnAquiferMissingInOneBoreholeGivesTwoBorders) {
  const ZcDbObjectId water = MakeAquifer(site, L"W1");
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 40.0, 80.0, 120.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  for (int i : {0, 1, 3}) {
    KxDbGeologyBorehole* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(b, holes[i], ZcDb::kForWrite), Zcad::eOk);
    b->aquiferAppend(water, 1.5);
    b->close();
  }
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  const ZcArray<ZcGePolyline2d>& borders = s->aquiferBorders();
  ASSERT_EQ(borders.length(), 2);
  EXPECT_EQ(borders[0].numFitPoints(), 2);
  EXPECT_EQ(borders[1].numFitPoints(), 1);
  EXPECT_NEAR(borders[0].fitPointAt(1).y, 98.5, 1e-9);
  EXPECT_NEAR(borders[1].fitPointAt(0).x - borders[0].fitPointAt(0).x, 120.0, 1e-6);
  s->close();
}

TEST_F(GeologySectionAnalysis, OutlinesOfTheElementAtAPoint) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  double s0 = 0, s1 = 0, bottom = 0, top = 0;
  s->getBoundaries(s0, s1, bottom, top);
  ZcArray<void*> outlines;
  ASSERT_EQ(s->getClosestElementBoreder((s0 + s1) / 2, 96.5, outlines, 1), 1);
  ASSERT_FALSE(outlines.isEmpty());
  // The clay outline spans the contacts at 98 and 95 only.
  for (int i = 0; i < outlines.length(); ++i) {
    auto* polyline = static_cast<KxDb3dPolyline*>(outlines[i]);
    for (int v = 0; v < polyline->numVerts(); ++v) {
      ZcGePoint3d p;
      polyline->getPointAt(v, p);
      EXPECT_GE(p.y, 95.0 - 1e-9);
      EXPECT_LE(p.y, 98.0 + 1e-9);
    }
    delete polyline;
  }
  // The fragment touches the boreholes: no outline of the fragment alone.
  outlines.setLogicalLength(0);
  EXPECT_EQ(s->getClosestElementBoreder((s0 + s1) / 2, 96.5, outlines, 0), 0);
  EXPECT_TRUE(outlines.isEmpty());
  s->close();
}

TEST_F(GeologySectionAnalysis, BoreholesStandOnTheGroundLine) {
  // Mouths at 103 and 104 under a ground line at 100: each borehole's run
  // stands on the ground at its station, its contacts keeping their depths.
  ZcDbObjectIdArray holes;
  holes.append(MakeBorehole(site, 0.0, 103.0, {{sand, 2.0}, {clay, 3.0}}));
  holes.append(MakeBorehole(site, 50.0, 104.0, {{sand, 1.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes, true);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  std::set<std::pair<long, long>> contacts;  // (station, elevation × 10)
  for (int j = 0; j < s->pointCount(KxGo::kSectionDrawModeMain); ++j) {
    const KxRsGeologySectionPoint* p = s->pointAt(j, KxGo::kSectionDrawModeMain);
    if (p->type() == KxRsGeologySectionPoint::kOnBorehole)
      contacts.insert({std::lround(p->station()), std::lround(p->elevation() * 10)});
  }
  EXPECT_EQ(contacts, (std::set<std::pair<long, long>>{{0, 1000}, {0, 980}, {0, 950}, {50, 1000}, {50, 990}, {50, 960}}));
  s->close();
}

namespace {

// Ground at 100 with a hump of 4 m half-way between stations 0 and 50.
int SectionHumpGround(const KxDbGeologyExtendedData*, ZcArray<ZcGePoint2d>& points) {
  for (const ZcGePoint2d& p : {ZcGePoint2d(-10, 100), ZcGePoint2d(0, 100), ZcGePoint2d(25, 104), ZcGePoint2d(50, 100),
                               ZcGePoint2d(300, 100)})
    points.append(p);
  return 1;
}

}  // namespace

TEST_F(GeologySectionAnalysis, TheSectionFollowsTheGroundLineBetweenBoreholes) {
  kxgo::callbacks().sampleLineProfile = &SectionHumpGround;
  ZcDbObjectIdArray holes;
  holes.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  holes.append(MakeBorehole(site, 50.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes, true);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  // The hump's top is a point of the section's upper border, and the sand
  // fills it.
  ZcArray<ZcGePoint2d> ground;
  s->getSectionSurfaceBorder(ground);
  EXPECT_TRUE(ground.contains(ZcGePoint2d(25, 104))) << ground.length();
  EXPECT_EQ(s->getElementByPoint(ZcGePoint2d(25, 103)), sand);
  EXPECT_EQ(s->getElementByPoint(ZcGePoint2d(25, 104.5)), ZcDbObjectId::kNull);
  // Recomputed from its own points the section stays as it is.
  const int points = s->pointCount(KxGo::kSectionDrawModeMain);
  ASSERT_EQ(s->analysis(0), 1);
  EXPECT_EQ(s->pointCount(KxGo::kSectionDrawModeMain), points);
  s->close();
}

TEST_F(GeologySectionAnalysis, TheBoreholesPassedEndAtTheFirstOneOfAnotherSite) {
  // The second borehole belongs to another site: only the first is passed,
  // and its column stands on its own top at station 0.
  const ZcDbObjectId other = MakeSite();
  ZcDbObjectIdArray holes;
  holes.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  holes.append(MakeBorehole(other, 50.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  holes.append(MakeBorehole(site, 100.0, 100.0, {{sand, 1.0}, {clay, 1.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  std::set<std::pair<long, long>> contacts;  // (station, elevation × 10)
  for (int j = 0; j < s->pointCount(KxGo::kSectionDrawModeMain); ++j) {
    const KxRsGeologySectionPoint* p = s->pointAt(j, KxGo::kSectionDrawModeMain);
    if (p->type() != KxRsGeologySectionPoint::kOnBorehole) continue;
    EXPECT_EQ(p->boreholeId(), holes[0]);
    contacts.insert({std::lround(p->station()), std::lround(p->elevation() * 10)});
  }
  EXPECT_EQ(contacts, (std::set<std::pair<long, long>>{{0, 1000}, {0, 980}, {0, 950}}));
  s->close();
}

namespace {

using GeologySectionAnalysisDeathTest = GeologySectionAnalysis;

}  // namespace

// The site and the source data must exist for the analysis and the polygon
// rebuild: one that does not open (here: held open for write elsewhere)
// stops the host, naming the section and the place.
TEST_F(GeologySectionAnalysisDeathTest, ASiteOrSourceDataThatDoesNotOpenStopsTheHost) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId data = s->geologyExtendedDataId();
  const auto held = [](const ZcDbObjectId& object) {
    ZcDbObject* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, object, ZcDb::kForWrite), Zcad::eOk);
  };
  EXPECT_DEATH({ held(site); s->analysis(1); }, "KxDbGeologySection@1675: eWasOpenForWrite");
  ASSERT_EQ(s->analysis(1), 1);
  EXPECT_DEATH({ held(data); s->createPolygon(); }, "KxDbGeologySection@1857: eWasOpenForWrite");
  EXPECT_DEATH({ held(site); s->createPolygon(); }, "KxDbGeologySection@1862: eWasOpenForWrite");
  EXPECT_EQ(s->createPolygon(), 1);
  s->close();
}

