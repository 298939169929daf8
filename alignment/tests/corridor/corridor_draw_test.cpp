// Drawing of coded corridors: strings with their code styles, the four passes
// of a surface strip (faces, hatch, slope strokes, border), the selection
// markers of regions, strings and strips, and extents.
#include "CorridorTestSupport.h"

#include <gi/RecordingDraw.h>
#include <primitives/KxObServices.h>

#include <gtest/gtest.h>

namespace {

using cortest::Line3d;

class CorridorDraw : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    lineStyle = cortest::AddStyle(db, new KxDbCorridorStylePolyline());
    surfaceStyle = cortest::AddStyle(db, new KxDbCorridorStyleSurface());
    region = new KxRsCorridorRegion();
    region->styleSet().polylineCodeNoCodes()->setObjectStyleId(lineStyle);
    region->styleSet().surfaceCodeNoCodes()->setObjectStyleId(surfaceStyle);
    corridor.append(region);
  }
  void TearDown() override {
    kxutSetProjectData(0, GUID_NULL);
    agkit::DrawingFixture::TearDown();
  }

  // Switches the plan components of a style on or off by position and
  // gives each its colour (the position + 1).
  template <class Style>
  void SetComponents(const ZcDbObjectId& id, std::initializer_list<int> visible) {
    Style* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForWrite), Zcad::eOk);
    int i = 0;
    for (int v : visible) {
      style->displayStyle2dAt(i)->setVisible(v);
      ZcCmColor colour;
      colour.setColorIndex(static_cast<std::uint16_t>(i + 1));
      style->displayStyle2dAt(i)->setColor(colour);
      ++i;
    }
    style->close();
  }
  void WithSurfaceStyle(const std::function<void(KxDbCorridorStyleSurface&)>& change) {
    KxDbCorridorStyleSurface* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, surfaceStyle, ZcDb::kForWrite), Zcad::eOk);
    change(*style);
    style->close();
  }
  void Draw(kxp::RecordingDraw& rec) {
    rec.clear();
    EXPECT_TRUE(corridor.worldDraw(&rec));
  }
  // The recorded polylines drawn with a colour.
  static std::vector<const kxp::RecordedCall*> Drawn(const kxp::RecordingDraw& rec, int colour) {
    std::vector<const kxp::RecordedCall*> out;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
      if (c->depth == 0 && c->traits.colorIndex() == colour) out.push_back(c);
    return out;
  }

  ZcDbObjectId lineStyle, surfaceStyle;
  KxDbCorridor corridor;
  KxRsCorridorRegion* region = nullptr;
};

// A plan along the X axis from (0, 0), `length` long.
void CdStraightPlan(KxRsAlignmentPlan& plan, double length) {
  agkit::StartAt(plan, ZcGePoint2d(0, 0), 0.0, length);
}

TEST_F(CorridorDraw, StringSegmentsWithCrossesBeforeTheirLine) {
  SetComponents<KxDbCorridorStylePolyline>(lineStyle, {1, 1, 0});
  auto* s = new KxRsCorridorPolyline();
  ZcGePolyline3d a = Line3d({{0, 0, 1}, {5, 0, 1}, {10, 0, 1}});
  ZcGePolyline3d b = Line3d({{0, 3, 2}, {5, 3, 2}, {10, 3, 2}});
  ZcArray<ZcGePolyline3d*> segments;
  segments.append(&a);
  segments.append(&b);
  s->setSegments(segments);
  region->polylineAppend(s);
  kxp::RecordingDraw rec;
  Draw(rec);
  std::vector<int> sequence;  // 2 for a cross stroke, 3 for a string line
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    sequence.push_back(c->traits.colorIndex() == 2 ? 2 : static_cast<int>(c->points.size()));
  const std::vector<int> expected = {2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 3};
  EXPECT_EQ(sequence, expected);
  const std::vector<const kxp::RecordedCall*> lines = Drawn(rec, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]->points[2], ZcGePoint3d(10, 3, 2));
  // Crosses are centred on the fit points.
  const auto crosses = Drawn(rec, 2);
  const ZcGePoint3d mid = crosses[2]->points[0] + (crosses[2]->points[1] - crosses[2]->points[0]) / 2.0;
  EXPECT_TRUE(mid.isEqualTo(ZcGePoint3d(5, 0, 1)));
}

TEST_F(CorridorDraw, StringsFindTheirCodeWithoutRegardToCase) {
  const ZcDbObjectId coded = cortest::AddStyle(db, new KxDbCorridorStylePolyline());
  SetComponents<KxDbCorridorStylePolyline>(coded, {1, 0, 0});
  SetComponents<KxDbCorridorStylePolyline>(lineStyle, {0, 0, 0});  // "<БЕЗ КОДА>" draws nothing visible
  region->styleSet().polylineAppend(CString(L"edge"))->setObjectStyleId(coded);
  region->polylineAppend(cortest::NewString(L"EDGE", {{0, 0, 0}, {1, 0, 0}}));
  region->polylineAppend(cortest::NewString(L"other", {{0, 1, 0}, {1, 1, 0}}));
  kxp::RecordingDraw rec;
  Draw(rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Polyline)->points[0], ZcGePoint3d(0, 0, 0));

  // An uncoded string draws with the no-code entry, and disappears with it.
  SetComponents<KxDbCorridorStylePolyline>(lineStyle, {1, 0, 0});
  Draw(rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 2);
  region->styleSet().polylineCodeNoCodes()->setVisibility(0);
  Draw(rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 1);
  // A code whose style is gone draws nothing.
  region->styleSet().polylineAt(0)->setObjectStyleId(ZcDbObjectId::kNull);
  Draw(rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
}

TEST_F(CorridorDraw, StripFacesHatchAndBorder) {
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {1, 1, 0, 1});
  const ZcGePolyline3d p = Line3d({{0, 0, 5}, {10, 0, 5}, {20, 0, 5}});
  const ZcGePolyline3d q = Line3d({{0, 4, 4}, {10, 4, 4}, {20, 6, 4}});
  KxRsCorridorSurface* strip = cortest::NewStrip(L"Полоса", p, q);
  // Two triangles over four vertices.
  ZcArray<int> a, b, c;
  a.append(0), b.append(1), c.append(3);
  a.append(1), b.append(2), c.append(3);
  strip->setFaceIndex(a, b, c);
  region->surfaceAppend(strip);
  kxp::RecordingDraw rec;
  Draw(rec);

  const kxp::RecordedCall* shell = rec.first(kxp::GiCall::Shell);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->points.size(), 4u);
  EXPECT_EQ(shell->faceList, (std::vector<Adesk::Int32>{3, 0, 1, 3, 3, 1, 2, 3}));
  EXPECT_EQ(shell->traits.colorIndex(), 2);

  // The hatch: one loop P1, P2, P3, Q3, Q2, Q1, P1 at elevation 0.
  const kxp::RecordedCall* hatchCall = rec.first(kxp::GiCall::Draw);
  ASSERT_NE(hatchCall, nullptr);
  EXPECT_EQ(hatchCall->traits.colorIndex(), 4);
  EXPECT_GT(rec.count(kxp::GiCall::Polygon) + rec.count(kxp::GiCall::Shell), 1);

  // The border: both boundaries, then the start and the end line.
  const std::vector<const kxp::RecordedCall*> border = Drawn(rec, 1);
  ASSERT_EQ(border.size(), 4u);
  EXPECT_EQ(border[0]->points, (std::vector<ZcGePoint3d>{{0, 0, 5}, {10, 0, 5}, {20, 0, 5}}));
  EXPECT_EQ(border[1]->points, (std::vector<ZcGePoint3d>{{0, 4, 4}, {10, 4, 4}, {20, 6, 4}}));
  EXPECT_EQ(border[2]->points, (std::vector<ZcGePoint3d>{{0, 0, 5}, {0, 4, 4}}));
  EXPECT_EQ(border[3]->points, (std::vector<ZcGePoint3d>{{20, 0, 5}, {20, 6, 4}}));

  // A style without hatch styles (an upgraded older one) leaves the hatch
  // out and draws the rest.
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) { s.deleteDisplayHatchStyles(); });
  Draw(rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(Drawn(rec, 1).size(), 4u);

  // Without an end boundary only the faces are left.
  region->surfaceAt(0)->setEndBoundary(ZcGePolyline3d());
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {1, 1, 1, 1});
  Draw(rec);
  EXPECT_EQ(rec.count(kxp::GiCall::Shell), 1);
  EXPECT_EQ(rec.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
}

TEST_F(CorridorDraw, FacesLeaveOutTrianglesThatMissTheVertices) {
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {0, 1, 0, 0});
  KxRsCorridorSurface* strip =
      cortest::NewStrip(L"Полоса", Line3d({{0, 0, 0}, {10, 0, 0}}), Line3d({{0, 4, 0}, {10, 4, 0}}));
  // Four vertices; the second triangle names -1, the fourth has no second
  // and third index.
  ZcArray<int> a, b, c;
  for (const int i : {0, 1, 0, 2}) a.append(i);
  for (const int i : {1, -1, 2}) b.append(i);
  for (const int i : {3, 2, 3}) c.append(i);
  strip->setFaceIndex(a, b, c);
  region->surfaceAppend(strip);
  kxp::RecordingDraw rec;
  Draw(rec);
  const kxp::RecordedCall* shell = rec.first(kxp::GiCall::Shell);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->faceList, (std::vector<Adesk::Int32>{3, 0, 1, 3, 3, 0, 2, 3}));

  // No triangles: the shell is still drawn, with an empty face list.
  strip->setFaceIndex(ZcArray<int>(), ZcArray<int>(), ZcArray<int>());
  Draw(rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Shell), 1);
  EXPECT_TRUE(rec.first(kxp::GiCall::Shell)->faceList.empty());
}

TEST_F(CorridorDraw, HatchOutlineRunsAlongStartAndBackAlongEnd) {
  // The strip's plan outline P1 P2 P3 Q3 Q2 Q1 P1, dropped to elevation 0.
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {0, 0, 0, 1});
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) {
    s.display2dHatchSurface()->setHatchName(CString(L"SOLID"));
  });
  const ZcGePolyline3d p = Line3d({{0, 0, 9}, {10, 5, 9}, {20, 0, 9}});
  const ZcGePolyline3d q = Line3d({{0, 2, 1}, {10, 7, 1}, {20, 2, 1}});
  region->surfaceAppend(cortest::NewStrip(L"x", p, q));
  kxp::RecordingDraw rec;
  Draw(rec);
  ASSERT_EQ(rec.count(kxp::GiCall::Draw), 1);
  // A solid hatch draws its loop as one filled polygon, in plan.
  const kxp::RecordedCall* fill = rec.first(kxp::GiCall::Polygon);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->depth, 1);
  EXPECT_EQ(fill->traits.colorIndex(), 4);
  const std::vector<ZcGePoint3d> outline = {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {20, 2, 0},
                                            {10, 7, 0}, {0, 2, 0},  {0, 0, 0}};
  EXPECT_EQ(fill->worldPoints, outline);
}

TEST_F(CorridorDraw, SlopeStrokesAlongThePlan) {
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {0, 0, 1, 0});
  // Edges 20 apart across a straight plan: A at y 0 (z 10), B at y 20 (z 0).
  const ZcGePolyline3d a = Line3d({{-1, 0, 10}, {50, 0, 10}});
  const ZcGePolyline3d b = Line3d({{-1, 20, 0}, {50, 20, 0}});
  region->surfaceAppend(cortest::NewStrip(L"Откос", a, b));
  CdStraightPlan(region->alignPlan(), 4.0);
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) {
    s.setSlopeLongLengthByPercent(0);
    s.setSlopeLongLength(10.0);
    s.setSlopeShortLengthByPercent(1);
    s.setSlopeShortPercent(0.25);
  });
  kxp::RecordingDraw rec;
  Draw(rec);
  // Stations 0, 1.5 and 3.0: long, short, long.
  std::vector<const kxp::RecordedCall*> strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 3u);
  const double stations[] = {0.0, 1.5, 3.0};
  const double reach[] = {0.5, 0.25, 0.5};  // 10 of 20 is halfway
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(strokes[i]->points.size(), 2u);
    EXPECT_TRUE(strokes[i]->points[0].isEqualTo(ZcGePoint3d(stations[i], 0, 10))) << i;
    EXPECT_TRUE(strokes[i]->points[1].isEqualTo(ZcGePoint3d(stations[i], 20 * reach[i], 10 * (1 - reach[i])))) << i;
  }

  // From the end boundary: B is now the first edge; strokes still start at
  // the higher edge.
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) { s.setSlopeFromStart(0); });
  Draw(rec);
  strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_TRUE(strokes[0]->points[0].isEqualTo(ZcGePoint3d(0, 0, 10)));

  // Equal elevations: the stroke starts on A, the end boundary here.
  region->surfaceAt(0)->setStartBoundary(Line3d({{-1, 0, 0}, {50, 0, 0}}));
  Draw(rec);
  strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_TRUE(strokes[0]->points[0].isEqualTo(ZcGePoint3d(0, 20, 0)));

  // Stations where an edge is missed draw nothing: with B ending at x 1,
  // only station 0 meets it.
  region->surfaceAt(0)->setEndBoundary(Line3d({{-1, 20, 5}, {1, 20, 5}}));
  Draw(rec);
  strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 1u);

  // A stroke longer than the slope is wide ends at the lower edge. A kind in
  // percent mode draws with its own line weight (by layer here), a kind in
  // length mode with the weight in force: the slope component's (0.30) at
  // first, then the one the percent-mode kind set.
  region->surfaceAt(0)->setStartBoundary(a);
  region->surfaceAt(0)->setEndBoundary(b);
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) {
    s.displayStyle2dAt(2)->setLineWeight(ZcDb::kLnWt030);
    s.setSlopeFromStart(1);
    s.setSlopeLongLength(30.0);
    s.setSlopeLongLineWeigth(ZcDb::kLnWt050);
    s.setSlopeShortLineWeigth(ZcDb::kLnWtByLayer);
  });
  Draw(rec);
  strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_TRUE(strokes[0]->points[1].isEqualTo(ZcGePoint3d(0, 20, 0)));
  EXPECT_EQ(strokes[0]->traits.lineWeight, ZcDb::kLnWt030);
  EXPECT_EQ(strokes[1]->traits.lineWeight, ZcDb::kLnWtByLayer);
  EXPECT_EQ(strokes[2]->traits.lineWeight, ZcDb::kLnWtByLayer);
  // The long kind in percent mode as well: its own weight, 0.50.
  WithSurfaceStyle([](KxDbCorridorStyleSurface& s) {
    s.setSlopeLongLengthByPercent(1);
    s.setSlopeLongPercent(0.5);
  });
  Draw(rec);
  strokes = Drawn(rec, 3);
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0]->traits.lineWeight, ZcDb::kLnWt050);
  EXPECT_EQ(strokes[1]->traits.lineWeight, ZcDb::kLnWtByLayer);
  EXPECT_EQ(strokes[2]->traits.lineWeight, ZcDb::kLnWt050);
}

TEST_F(CorridorDraw, StrokesStartWhereTheCrossLineFirstMeetsAnEdge) {
  // Edge A runs out along one line and back along another, 24 points each
  // way: the cross line meets it twice, and the earlier segment counts.
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {0, 0, 1, 0});
  CdStraightPlan(region->alignPlan(), 1.0);
  for (const double out : {0.0, 30.0}) {
    const double back = 30.0 - out;
    ZcGePoint3dArray a;
    for (int i = 0; i < 24; ++i) a.append(ZcGePoint3d(-1.0 + i, out, 10));
    for (int i = 23; i >= 0; --i) a.append(ZcGePoint3d(-1.0 + i, back, 10));
    region->surfaceRemoveAll();
    region->surfaceAppend(
        cortest::NewStrip(L"Откос", ZcGePolyline3d(a), Line3d({{-1, 15, 0}, {50, 15, 0}})));
    kxp::RecordingDraw rec;
    Draw(rec);
    const std::vector<const kxp::RecordedCall*> strokes = Drawn(rec, 3);
    ASSERT_EQ(strokes.size(), 1u) << out;
    EXPECT_TRUE(strokes[0]->points[0].isEqualTo(ZcGePoint3d(0, out, 10))) << out;
  }
}

TEST_F(CorridorDraw, StrokeSpacingFollowsTheOutputScale) {
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {1, 0, 1, 0});
  region->surfaceAppend(
      cortest::NewStrip(L"Откос", Line3d({{-1, 0, 1}, {50, 0, 1}}), Line3d({{-1, 8, 0}, {50, 8, 0}})));
  CdStraightPlan(region->alignPlan(), 10.0);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, new KxDbCorridor(corridor));
  ASSERT_FALSE(id.isNull());
  auto strokes = [&](double scale) {
    kxobSetOutputScale(scale, db);
    KxDbCorridor* resident = nullptr;
    EXPECT_EQ(zcdbOpenObject(resident, id, ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    resident->worldDraw(&rec);
    resident->close();
    return Drawn(rec, 3).size();
  };
  // Stations 0, 1.5, ... 9.0; 0, 3, 6, 9; none for a scale that would not
  // advance. The slope pass also draws both edges with the border.
  EXPECT_EQ(strokes(1.0), 7u);
  EXPECT_EQ(strokes(2.0), 4u);
  EXPECT_EQ(strokes(0.0), 0u);
  EXPECT_EQ(strokes(-1.0), 0u);

  // A plan of end station 0: no strokes, but the edges with the border
  // component, once in the slope pass and once in the border pass.
  region->alignPlan().removeAll();
  kxp::RecordingDraw rec;
  Draw(rec);
  EXPECT_EQ(Drawn(rec, 3).size(), 0u);
  EXPECT_EQ(Drawn(rec, 1).size(), 6u);
}

TEST_F(CorridorDraw, MarkersOfRegionsStringsAndStrips) {
  SetComponents<KxDbCorridorStylePolyline>(lineStyle, {1, 0, 0});
  SetComponents<KxDbCorridorStyleSurface>(surfaceStyle, {1, 0, 0, 0});
  region->polylineAppend(cortest::NewString(L"a", {{0, 0, 0}, {1, 0, 0}}));
  region->polylineAppend(cortest::NewString(L"b", {{0, 1, 0}, {1, 1, 0}}));
  region->surfaceAppend(cortest::NewStrip(L"s", Line3d({{0, 0, 0}, {1, 0, 0}}), Line3d({{0, 1, 0}, {1, 1, 0}})));
  auto* hidden = new KxRsCorridorRegion(*region);
  hidden->setVisibility(0);
  corridor.append(hidden);
  corridor.append(new KxRsCorridorRegion(*region));
  kxp::RecordingDraw rec;
  Draw(rec);
  std::vector<Adesk::LongPtr> markers;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) markers.push_back(c->traits.selectionMarker);
  const Adesk::LongPtr s = 0x7FFFFFFF;
  // Region 1 and region 3: strings 1 and 2, the strip's four border lines.
  const std::vector<Adesk::LongPtr> expected = {1, 2, s, s, s, s, 1, 2, s, s, s, s};
  EXPECT_EQ(markers, expected);
  // A hidden region still takes its marker: the last one set is 2 + 1.
  KxDbCorridor markers2;
  markers2.append(new KxRsCorridorRegion());
  auto* last = new KxRsCorridorRegion();
  last->setVisibility(0);
  markers2.append(new KxRsCorridorRegion(*last));
  markers2.append(last);
  rec.clear();
  markers2.worldDraw(&rec);
  EXPECT_EQ(rec.traits().selectionMarker(), 3);
  EXPECT_TRUE(rec.calls().empty());
}

TEST_F(CorridorDraw, ExtentsOfStringsStripsAndRegions) {
  KxDbCorridor empty;
  ZcDbExtents box;
  EXPECT_EQ(empty.getGeomExtents(box), Zcad::eInvalidExtents);
  EXPECT_EQ(corridor.getGeomExtents(box), Zcad::eInvalidExtents);  // a region without content

  // A string without points has no extents however many segments it has;
  // a strip without vertices neither.
  auto* noPoints = cortest::NewString(L"a", {{0, 0, 0}, {1, 0, 0}});
  noPoints->setPolyline(ZcArray<ZcGePoint3d>());
  region->polylineAppend(noPoints);
  auto* noVertices = cortest::NewStrip(L"s", Line3d({{0, 0, 0}, {1, 0, 0}}), Line3d({{0, 1, 0}, {1, 1, 0}}));
  noVertices->setCoordinate(ZcArray<ZcGePoint3d>());
  region->surfaceAppend(noVertices);
  EXPECT_EQ(noPoints->getGeomExtents(box), Zcad::eInvalidExtents);
  EXPECT_EQ(noVertices->getGeomExtents(box), Zcad::eInvalidExtents);
  EXPECT_EQ(corridor.getGeomExtents(box), Zcad::eInvalidExtents);

  // Points count, segments do not; a hidden region counts.
  auto* pointsOnly = new KxRsCorridorPolyline();
  ZcArray<ZcGePoint3d> points;
  points.append(ZcGePoint3d(-2, 3, 7));
  points.append(ZcGePoint3d(4, -1, 2));
  pointsOnly->setPolyline(points);
  region->polylineAppend(pointsOnly);
  auto* other = new KxRsCorridorRegion();
  other->setVisibility(0);
  other->surfaceAppend(cortest::NewStrip(L"s", Line3d({{10, 0, 0}, {11, 0, 0}}), Line3d({{10, 1, -3}, {11, 1, 0}})));
  corridor.append(other);
  ASSERT_EQ(corridor.getGeomExtents(box), Zcad::eOk);
  EXPECT_EQ(box.minPoint(), ZcGePoint3d(-2, -1, -3));
  EXPECT_EQ(box.maxPoint(), ZcGePoint3d(11, 3, 7));
  kxp::RecordingDraw rec;
  Draw(rec);
  // Without extents the string's segment and the strip's border still draw;
  // pointsOnly has no segments and the hidden region draws nothing.
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 1 + 4);
}

}  // namespace
