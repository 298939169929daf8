// The shared corridor helpers: section polylines, comparators, sorting by
// station and by side, layers and help topics.
#include "RoadwayTestSupport.h"

#include "KxCrUtilities.h"
#include "KxRsCorridorElements.h"

#include <KxDbSampleLine.h>

#include <db/LayerTable.h>
#include <db/entities/Line.h>
#include <ge/Point2d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>
#include <toolkit/KxUtAcadX.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

ZcGePolyline2d UtSection(std::initializer_list<ZcGePoint2d> points) {
  ZcGePoint2dArray fit;
  for (const ZcGePoint2d& p : points) fit.append(p);
  return ZcGePolyline2d(fit);
}

}  // namespace

TEST(CorridorUtilities, SectionPolylineElevationsAndCrossings) {
  const ZcGePolyline2d section = UtSection({{0, 10}, {10, 20}});
  const struct {
    double offset, elevation;
  } rows[] = {{5, 15}, {0, 10}, {10, 20}, {-0.1, 1e20}, {10.1, 1e20}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(KxCrUtilities::getPolyElevationAt(section, r.offset), r.elevation) << r.offset;
  EXPECT_EQ(KxCrUtilities::getPolyElevationAt(UtSection({{0, 10}}), 0.0), 1e20);
  // At a vertical step the first segment reaching the offset answers.
  EXPECT_EQ(KxCrUtilities::getPolyElevationAt(UtSection({{0, 0}, {5, 0}, {5, 3}, {9, 3}}), 5.0), 0.0);

  // A V: the ray from above crosses both arms; the nearer crossing wins.
  const ZcGePolyline2d v = UtSection({{0, 10}, {10, 0}, {20, 10}});
  ZcGePoint2d at(-7, -7);
  ASSERT_EQ(KxCrUtilities::getIntersPointPolyRay(v, ZcGePoint2d(0, 5), ZcGeVector2d(1, 0), at), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(5, 5)));
  at.set(-7, -7);
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyRay(v, ZcGePoint2d(0, 20), ZcGeVector2d(1, 0), at), 0);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(-7, -7)));
  // Beyond the segment's end: 0, with the crossing written all the same.
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyLineSeg(v, ZcGePoint2d(0, 5), ZcGePoint2d(2, 5), at), 0);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(5, 5)));
  EXPECT_EQ(KxCrUtilities::getIntersPointPolyLineSeg(v, ZcGePoint2d(0, 5), ZcGePoint2d(6, 5), at), 1);
  ZcArray<ZcGePoint2d> all;
  all.append(ZcGePoint2d(1, 1));
  ASSERT_EQ(KxCrUtilities::getIntersPointsPolyRay(v, ZcGePoint2d(0, 5), ZcGeVector2d(1, 0), all), 1);
  ASSERT_EQ(all.length(), 2);
  EXPECT_TRUE(all[1].isEqualTo(ZcGePoint2d(15, 5)));
  // Through the vertex: once for each arm.
  ASSERT_EQ(KxCrUtilities::getIntersPointsPolyRay(v, ZcGePoint2d(10, -5), ZcGeVector2d(0, 1), all), 1);
  EXPECT_EQ(all.length(), 2);
}

TEST(CorridorUtilities, ComparatorsSortLikeTheLanguage) {
  std::vector<double> values = {3.5, -1.0, 2.0, -1.0, 0.0};
  std::qsort(values.data(), values.size(), sizeof(double), &KxCrUtilities::compareDbl);
  EXPECT_EQ(values, (std::vector<double>{-1.0, -1.0, 0.0, 2.0, 3.5}));
  const double a = 1.0, b = 1.0 + 1e-15, nan = std::nan("");
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &b), -1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&b, &a), 1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &a), 0);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&nan, &a), 1);
  EXPECT_EQ(KxCrUtilities::kxcrDblCmp(&a, &nan), 1);
}

TEST(CorridorUtilities, PointsBySideFromTheEdgesInwards) {
  std::vector<std::unique_ptr<KxRsCorridorPoint>> owned;
  ZcArray<KxRsCorridorPoint*> points;
  auto add = [&](double offset, double elevation) {
    owned.push_back(std::make_unique<KxRsCorridorPoint>());
    owned.back()->set(offset, elevation);
    points.append(owned.back().get());
    return owned.back().get();
  };
  for (double offset : {2.0, -1.0, 5.0, -3.0, 0.0}) add(offset, 0.0);
  ZcArray<KxRsCorridorPoint*> left, right;
  KxCrUtilities::sortPointsBySide(points, left, right);
  auto offsets = [](const ZcArray<KxRsCorridorPoint*>& list) {
    std::vector<double> out;
    for (auto* p : list) out.push_back(p->offset());
    return out;
  };
  EXPECT_EQ(offsets(left), (std::vector<double>{-3, -1}));
  EXPECT_EQ(offsets(right), (std::vector<double>{5, 2, 0}));

  // At -1 again: the same elevation is left out, another goes first; on the
  // right an equal offset goes after the ones there.
  points.setLogicalLength(0);
  add(-1.0, 0.0);
  KxRsCorridorPoint* higher = add(-1.0, 4.0);
  KxRsCorridorPoint* secondTwo = add(2.0, 0.0);
  KxCrUtilities::sortPointsBySide(points, left, right);
  ASSERT_EQ(left.length(), 3);
  EXPECT_EQ(left[1], higher);
  EXPECT_EQ(offsets(right), (std::vector<double>{5, 2, 2, 0}));
  EXPECT_EQ(right[2], secondTwo);
}

// Worked values: the first and the last type of the topic list, types named
// with a space, a type whose name begins another's; names that differ in
// case, spacing, spelling or length take the general topic.
TEST(CorridorUtilities, HelpTopicsByExactTypeName) {
  const wchar_t* const general = L"el_konstr.htm";
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"LinkSlopeToSurface", L"zv2.htm"},
      {L"SuperShoulderOutside", L"oboch_ushirenie.htm"},
      {L"Daylight standart", L"zv4a.htm"},
      {L"Daylight General", L"common_vyhod.htm"},
      {L"SimpleSidewalk", L"trotuar.htm"},
      {L"SimpleSidewalk2", L"trotuar2.htm"},
      {L"LinkSlopeBetweenMarkers", L"zv_otk_mez_pomech_tochk.htm"},
      {L"ConditionToMarker", L"usl_el_pomech_tochk.htm"},
      {L"simpleroad", general},
      {L"SIMPLEROAD", general},
      {L"", general},
      {L"Daylight Standart", general},
      {L"Daylight standard", general},
      {L"SimpleRoad ", general},
      {L"Simple", general},
      {L"SimpleSidewalk3", general},
  };
  for (const auto& [type, topic] : cases)
    EXPECT_EQ(KxCrUtilities::getSubassemblyHelpTheme(type), CString(topic)) << CString(type).GetString();
}

using CorridorUtilitiesDrawing = crkit::Drawing;

TEST_F(CorridorUtilitiesDrawing, SampleLinesAndDesignSectionsByStation) {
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
  EXPECT_EQ(ids[1], second20);
  EXPECT_EQ(ids[2], first20);

  // Design sections follow their sample lines; a line without one is skipped.
  const ZcDbObjectId sectionA = sampleLine(99.0), sectionB = sampleLine(98.0);
  for (auto [line, section] : {std::pair{first20, sectionA}, std::pair{at10, sectionB}}) {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(section);
  }
  ZcArray<ZcDbObjectId> sections;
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

TEST_F(CorridorUtilitiesDrawing, LayersFoundOrMade) {
  EXPECT_TRUE(KxCrUtilities::getLayerId(L"Откосы", 0, db).isNull());
  const ZcDbObjectId made = KxCrUtilities::getLayerId(L"Откосы", 1, db);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(KxCrUtilities::getLayerId(L"Откосы", 0, db), made);
  EXPECT_EQ(KxCrUtilities::getLayerId(L"Откосы", 1, db), made);
  EXPECT_TRUE(KxCrUtilities::getLayerId(L"x", 1, nullptr).isNull());
}

TEST_F(CorridorUtilitiesDrawing, ZoomsToTheObjectWithATenthAround) {
  KxUtAcadX acad;
  ZcGePoint3d ul, lr;
  // A line 20 by 5 grows to 24 by 6; the view (4 wide to 3 high) takes the
  // width: 24 by 18 about the line's centre (10, 2.5).
  KxCrUtilities::zoomObject(Append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(20, 5, 0))));
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(-2, 11.5, 0))) << ul.x << ", " << ul.y;
  EXPECT_TRUE(lr.isEqualTo(ZcGePoint3d(22, -6.5, 0))) << lr.x << ", " << lr.y;
  // An object without extent, or none at all, leaves the view.
  KxCrUtilities::zoomObject(Append(new ZcDbLine(ZcGePoint3d(50, 50, 0), ZcGePoint3d(50, 50, 0))));
  KxCrUtilities::zoomObject(ZcDbObjectId());
  ASSERT_EQ(acad.getScreenCorners(ul, lr), 1);
  EXPECT_TRUE(ul.isEqualTo(ZcGePoint3d(-2, 11.5, 0)));
}
