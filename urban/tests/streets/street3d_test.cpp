// The 3D street: data and record, offset lines with their cross slopes,
// polylines, drawing and vertex editing.
#include "KxDbStreet3D.h"
#include "KxRsStreetSection.h"
#include "KxRsStreetVertex.h"

#include "Street3dCounts.h"
#include "UrbanTestSupport.h"

#include <db/Extents.h>
#include <db/LinetypeTable.h>
#include <db/ResbufDxfFiler.h>
#include <ed/CommandLine.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc3d.h>
#include <ge/Matrix3d.h>
#include <ge/LinearEnt3d.h>
#include <mfc/Exceptions.h>
#include <primitives/KxDb3dPolyline.h>
#include <gi/SubEntityTraits.h>
#include <primitives/KxGiWorldDraw.h>
#include <toolkit/KxUtTextHeight.h>

#include <win/testing/SourcePath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace {

KxRsStreetSection::KxBand S3Band(double width, double slope, int colorIndex) {
  KxRsStreetSection::KxBand band;
  band.width = width;
  band.slope = slope;
  band.color.setColorIndex(static_cast<std::uint16_t>(colorIndex));
  return band;
}

// Carriageway 3.5 m at 2 %, sidewalk to 6 m at 1.5 %, lawn to 8 m level.
KxRsStreetSection S3Sections() {
  KxRsStreetSection sections;
  KxRsStreetSection::COneSection s;
  s.name = L"Main";
  s.leftBands = cvtest::Bands({S3Band(3.5, 0.02, 1), S3Band(6.0, 0.015, 3), S3Band(8.0, 0.0, 5)});
  s.rightBands = s.leftBands;
  sections.appendSection(s);
  return sections;
}

std::unique_ptr<KxDbStreet3D> S3Street(const std::vector<ZcGePoint2d>& points, int joinType = 0,
                                       double radius = 0.0) {
  KxDbStreet3D::rxInit();
  auto street = std::make_unique<KxDbStreet3D>();
  street->setSection(S3Sections());
  for (const ZcGePoint2d& p : points)
    EXPECT_EQ(street->appendVertex(cvtest::Street3dVertex(p.x, p.y, joinType, radius)), 1);
  for (int k = 0; k < 4; ++k) {
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(k + 1));
    street->addBorderColor(c);
  }
  return street;
}

double S3DistToLine(const ZcGePoint2d& a, const ZcGePoint2d& b, const ZcGePoint3d& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

}  // namespace

TEST(Street3D, WidthCountFollowsTheWidestCrossSection) {
  KxDbStreet3D::rxInit();
  KxDbStreet3D street;
  KxRsStreetSection sections;
  KxRsStreetSection::COneSection a, b;
  a.name = L"A";
  a.leftBands = cvtest::Bands({S3Band(1, 0, 1), S3Band(2, 0, 1)});
  a.rightBands = cvtest::Bands({S3Band(1, 0, 1), S3Band(2, 0, 1), S3Band(3, 0, 1)});
  b.name = L"B";
  b.leftBands = cvtest::Bands({S3Band(1, 0, 1), S3Band(2, 0, 1), S3Band(3, 0, 1), S3Band(4, 0, 1)});
  sections.appendSection(a);
  sections.appendSection(b);
  street.setSection(sections);
  EXPECT_EQ(street.getWidthNum(), 0);  // no vertex yet
  ASSERT_EQ(street.appendVertex(cvtest::Street3dVertex(0, 0)), 1);
  EXPECT_EQ(street.getWidthNum(), 5);
  // Without a typical cross-section only the added widths count: a record
  // with addedWidthCount 2 (the Int32 just before the cross-sections).
  street.setSection(KxRsStreetSection());
  EXPECT_EQ(street.getWidthNum(), 0);
  std::vector<std::uint8_t> bytes = cvtest::Filed(street);
  kxp::MemoryDwgFiler emptySections;
  KxRsStreetSection().dwgOutFields(&emptySections);
  const std::size_t at = bytes.size() - emptySections.buffer().size() - 4;
  ASSERT_EQ(bytes[at], 0);
  bytes[at] = 2;
  KxDbStreet3D back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.getAddedWidthCount(), 2);
  EXPECT_EQ(back.getWidthNum(), 2);
}

TEST(Street3D, OffsetPointsLieAtTheirWidthAndCrossSlope) {
  // A bent street: every offset point of every straight piece lies at the
  // band's width from its axis segment, at z = -tan(slope) * width.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 10), ZcGePoint2d(70, -20)});
  const KxRsStreetSection::COneSection s = S3Sections().getSectionAt(0);
  for (int k = 1; k < street->getWidthNum(); ++k) {
    const double w = s.leftBands[k - 1].width;
    const double z = -std::tan(s.leftBands[k - 1].slope) * w;
    for (int side : {1, -1}) {
      ZcGePoint3d run;
      ASSERT_EQ(street->calcStreet(0, run, k, side, nullptr, nullptr, nullptr), 1);
      for (int i = 1; i < 3; ++i) {
        ZcGeLineSeg3d seg;
        ASSERT_EQ(street->calcStreet(i, run, k, side, nullptr, &seg, nullptr), 1);
        const ZcGePoint2d a(street->getVertexAt(i - 1)->getVertex().x, street->getVertexAt(i - 1)->getVertex().y);
        const ZcGePoint2d b(street->getVertexAt(i)->getVertex().x, street->getVertexAt(i)->getVertex().y);
        for (const ZcGePoint3d& p : {seg.startPoint(), seg.endPoint()}) {
          EXPECT_NEAR(S3DistToLine(a, b, p), w, 1e-7) << k << " " << side << " " << i;
          EXPECT_NEAR(p.z, z, 1e-9);
          // On the side asked for: left of the direction for side 1.
          EXPECT_GT(side * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)), 0.0);
        }
      }
    }
  }
  // The 3D offset polyline carries the same elevations.
  KxDb3dPolyline* poly = nullptr;
  ASSERT_EQ(street->CreateOffset3DPoly(poly, 1, 1), 1);
  std::unique_ptr<KxDb3dPolyline> owned(poly);
  for (int j = 0; j < poly->numVerts(); ++j) EXPECT_NEAR(poly->elevationAt(j), -std::tan(0.02) * 3.5, 1e-9);
  KxDb3dPolyline* axis = nullptr;
  ASSERT_EQ(street->CreateAxes3DPoly(axis), 1);
  std::unique_ptr<KxDb3dPolyline> ownedAxis(axis);
  ASSERT_EQ(axis->numVerts(), 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(axis->elevationAt(j), 0.0);
}

TEST(Street3D, PlanPolylinesAreAsWideAsTheLineWeightsOfTheirLines) {
  // Line weights 0.30 mm on the axis and 0.50 mm on line 1 at every vertex
  // but the last, which has none of its own (no width).
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 10), ZcGePoint2d(70, -20)});
  for (int i = 0; i < 2; ++i) {
    street->getVertexAt(i)->appendThickness(30);
    street->getVertexAt(i)->appendThickness(50);
  }
  const double axisWidth = kxutCalculateTxtHeightToDrw(0.30, zcdbCurDwg());
  const double lineWidth = kxutCalculateTxtHeightToDrw(0.50, zcdbCurDwg());
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(street->CreateAxesPoly(axis), 1);
  std::unique_ptr<ZcDbPolyline> ownedAxis(axis);
  ASSERT_EQ(axis->numVerts(), 3u);
  for (unsigned int j = 0; j < 3; ++j) {
    double a = -1, b = -1;
    ASSERT_EQ(axis->getWidthsAt(j, a, b), Zcad::eOk);
    EXPECT_NEAR(a, j < 2 ? axisWidth : 0.0, 1e-12) << j;
    EXPECT_NEAR(b, a, 1e-12) << j;
  }
  ZcDbPolyline* line = nullptr;
  ASSERT_EQ(street->CreateOffsetPoly(line, 1, -1), 1);
  std::unique_ptr<ZcDbPolyline> ownedLine(line);
  ASSERT_GE(line->numVerts(), 3u);
  double a = -1, b = -1;
  ASSERT_EQ(line->getWidthsAt(0, a, b), Zcad::eOk);
  EXPECT_NEAR(a, lineWidth, 1e-12);
  ASSERT_EQ(line->getWidthsAt(line->numVerts() - 1, a, b), Zcad::eOk);
  EXPECT_NEAR(a, 0.0, 1e-12);
}

TEST(Street3D, CornerArcsOfARoundedVertexAreConcentric) {
  // A left turn of 90 degrees rounded with radius 10: with equal widths on
  // both sides every offset line's arc shares one centre, inner radius
  // 10 + (wmax - w), outer 10 + wmax + w.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 50)}, 1, 10.0);
  const double wmax = 8.0;
  const double widths[] = {3.5, 6.0, 8.0};
  ZcGePoint3d centre;
  bool first = true;
  for (int k = 1; k < street->getWidthNum(); ++k) {
    for (int side : {1, -1}) {
      ZcGePoint3d run;
      ASSERT_EQ(street->calcStreet(0, run, k, side, nullptr, nullptr, nullptr), 1);
      ZcGeCircArc3d arc;
      ASSERT_EQ(street->calcStreet(1, run, k, side, nullptr, nullptr, &arc), 1);
      const double w = widths[k - 1];
      EXPECT_NEAR(arc.radius(), side == 1 ? 10.0 + wmax - w : 10.0 + wmax + w, 1e-6) << k << " " << side;
      const ZcGePoint3d c(arc.center().x, arc.center().y, 0.0);
      if (first) centre = c;
      first = false;
      EXPECT_NEAR(c.distanceTo(centre), 0.0, 1e-6) << k << " " << side;
    }
  }
  // Without rounding the outer side keeps its sharp corner at w from both legs.
  auto sharp = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 50)});
  ZcGePoint3d run;
  ASSERT_EQ(sharp->calcStreet(0, run, 2, -1, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(sharp->calcStreet(1, run, 2, -1, nullptr, nullptr, nullptr), 1);
  EXPECT_NEAR(run.x, 56.0, 1e-9);
  EXPECT_NEAR(run.y, -6.0, 1e-9);
}

TEST(Street3D, RecordRoundTripsAndRefusesDamage) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 10), ZcGePoint2d(70, -20)});
  street->setStartJoin(KxDbStreet3D::kJoinStreet);
  const std::vector<std::uint8_t> good = cvtest::Filed(*street);

  KxDbStreet3D back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(back), good);
  ASSERT_EQ(KxDbStreet3DCounts::vertices(back), 3);
  EXPECT_EQ(back.getVertexAt(-2), back.getVertexAt(2));
  EXPECT_EQ(back.getVertexAt(3), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*back.getVertexAt(i)), &back);
  EXPECT_EQ(back.getVertexAt(1)->getWidth(2, 1), 6.0);  // through the street's cross-sections
  EXPECT_EQ(KxDbStreet3DCounts::colours(back), 4);
  EXPECT_EQ(back.getOffsetColorAt(3).colorIndex(), 4);
  EXPECT_EQ(back.getStartJoin(), KxDbStreet3D::kJoinStreet);

  // A default street: counts 0, showVertex 1, no cross-section.
  KxDbStreet3D empty, emptyBack;
  ASSERT_EQ(kxp::testing::readBytesInto(emptyBack, cvtest::Filed(empty)), Zcad::eOk);
  EXPECT_EQ(emptyBack.getShowVertex(), 1);
  EXPECT_EQ(emptyBack.getSection().numSections(), 0);

  // A newer version is refused before anything changes.
  kxp::MemoryDwgFiler hostPart;
  ASSERT_EQ(empty.KxDbCurve::dwgOutFields(&hostPart), Zcad::eOk);
  std::vector<std::uint8_t> newer = good;
  ASSERT_EQ(newer[hostPart.buffer().size()], 1);
  newer[hostPart.buffer().size()] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(cvtest::Filed(back), good);

  // Damaged records: a clear status; the old vertices are gone before the
  // new ones are read, and every vertex read belongs to the street.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 84u, [&](const std::vector<std::uint8_t>& bytes) {
    auto target = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(100, 0), ZcGePoint2d(200, 0), ZcGePoint2d(300, 0)});
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(*target, bytes);
    for (int i = 0; i < KxDbStreet3DCounts::vertices(*target); ++i) EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*target->getVertexAt(i)), target.get());
    return es;
  });
  // A record that breaks off in its cross-sections keeps what came before:
  // the three new vertices replace the four old ones.
  auto cut = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(100, 0), ZcGePoint2d(200, 0), ZcGePoint2d(300, 0)});
  const std::vector<std::uint8_t> shortRecord(good.begin(), good.end() - 6);
  EXPECT_NE(kxp::testing::readBytesInto(*cut, shortRecord), Zcad::eOk);
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*cut), 3);
  EXPECT_EQ(cut->getStartJoin(), KxDbStreet3D::kJoinStreet);
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 400);
}

TEST(Street3D, ColoursAreFiledAsFortyByteBlocks) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(10, 0)});
  ZcCmColor rgb;
  rgb.setRGB(10, 20, 30);
  street->setOffsetColorAt(2, rgb);
  const std::vector<std::uint8_t> four = cvtest::Filed(*street);
  street->addBorderColor(rgb);
  const std::vector<std::uint8_t> five = cvtest::Filed(*street);
  EXPECT_EQ(five.size(), four.size() + 40);
  KxDbStreet3D back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, five), Zcad::eOk);
  EXPECT_EQ(back.getOffsetColorAt(2), rgb);
  EXPECT_EQ(back.getOffsetColorAt(4), rgb);
}

TEST(Street3D, DxfCarriesOnlyTheHostEntityPart) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 10), ZcGePoint2d(70, -20)});
  kxp::ResbufDxfFiler host;
  ASSERT_EQ(street->KxDbCurve::dxfOutFields(&host), Zcad::eOk);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(street->dxfOutFields(&out), Zcad::eOk);
  const std::vector<kxp::DxfItem> items = out.items();
  ASSERT_EQ(items.size(), host.items().size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].code, host.items()[i].code) << i;

  // Such a record reads back; the street's own contents are not in it.
  kxp::ResbufDxfFiler in;
  in.setItems(items);
  KxDbStreet3D back;
  EXPECT_EQ(back.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(back.numVerts(), 0);
}

TEST(Street3D, EditsThatBreakAnOffsetLineAreRefused) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0)});
  // A third vertex on the second: the outgoing direction has no length.
  std::unique_ptr<KxRsStreetVertex> twin(cvtest::Street3dVertex(40, 0));
  EXPECT_EQ(street->appendVertex(twin.get()), 0);
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*street), 2);
  ASSERT_EQ(street->appendVertex(cvtest::Street3dVertex(80, 30)), 1);
  // Replacing vertex 2 by a copy of vertex 1: refused, yet the new vertex
  // stays in place and the replaced one is the caller's.
  std::unique_ptr<KxRsStreetVertex> old(street->getVertexAt(2));
  KxRsStreetVertex* refused = twin.release();
  EXPECT_EQ(street->setVertexAt(2, refused), 0);
  EXPECT_EQ(street->getVertexAt(2), refused);
  std::unique_ptr<KxRsStreetVertex> moved(cvtest::Street3dVertex(80, 40));
  EXPECT_EQ(street->setVertexAt(2, moved.release()), 1);
  delete refused;  // replaced in its turn: the caller's again
  EXPECT_EQ(street->getVertexAt(2)->getVertex().y, 40.0);
  street->removeVertexAt(1);
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*street), 2);
  // The end record follows the last offset point.
  const ZcGePoint3d end = ZcGePoint3d(80, 40, 0) + ZcGeVector3d(-40, 80, 0).normal() * 3.5;
  EXPECT_NEAR(street->getLeftEnd(1).x, end.x, 1e-9);
  EXPECT_NEAR(street->getLeftEnd(1).y, end.y, 1e-9);
}

TEST(Street3D, OnlyAppendingAndInsertingAtTheStartGrowTheJunctionArrays) {
  // Three bands a side: four offset indices (0 the axis).
  auto one = S3Street({ZcGePoint2d(0, 0)});
  ASSERT_EQ(one->getWidthNum(), 4);
  EXPECT_EQ(one->junctionRecordCount(), 4);  // an empty street takes the width count
  struct Case {
    const char* what;
    int vertices;  // of the street before the edit
    int expected;  // junction records after it
  };
  for (const Case& c : {Case{"append to one vertex", 1, 5}, Case{"insert at 1 of one vertex", 1, 4},
                        Case{"insert at 0 of an empty street", 0, 0}, Case{"insert at the start of one", 1, 4},
                        Case{"insert at the start of an empty street", 0, 4}}) {
    const std::string what = c.what;
    auto street = S3Street(c.vertices == 1 ? std::vector<ZcGePoint2d>{ZcGePoint2d(0, 0)} : std::vector<ZcGePoint2d>{});
    KxRsStreetVertex* v = cvtest::Street3dVertex(40, 0);
    int result = 0;
    if (what.rfind("append", 0) == 0) result = street->appendVertex(v);
    else if (what.rfind("insert at 1", 0) == 0) result = street->addVertexAt(1, v);
    else if (what.rfind("insert at 0", 0) == 0) result = street->addVertexAt(0, v);
    else result = street->addVertexStart(v);
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(street->junctionRecordCount(), c.expected) << c.what;
  }
}

TEST(Street3D, ClosestPolylineIsTheNearestLineRightSideFirstOnATie) {
  // Straight street along +X: left offsets at y = 3.5, 6, 8; right at -3.5, -6, -8.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0)});
  struct Case {
    ZcGePoint3d p;
    double distance;
    double lineY;  // plan y of the polyline handed back
  };
  for (const Case& c : {Case{ZcGePoint3d(10, 0, 0), 0.0, 0.0}, Case{ZcGePoint3d(10, 1, 0), 1.0, 0.0},
                        Case{ZcGePoint3d(10, 3, 0), 0.5, 3.5}, Case{ZcGePoint3d(10, -5, 0), 1.0, -6.0},
                        Case{ZcGePoint3d(10, -7, 0), 1.0, -6.0},  // -6 and -8 tie: -6 comes first
                        Case{ZcGePoint3d(10, 8, 0), 0.0, 8.0}, Case{ZcGePoint3d(10, 20, 0), 12.0, 8.0}}) {
    ZcDbPolyline* line = nullptr;
    EXPECT_NEAR(street->getClosestPLineTo(c.p, line), c.distance, 1e-9) << c.p.y;
    ASSERT_NE(line, nullptr);
    std::unique_ptr<ZcDbPolyline> held(line);
    ZcGePoint2d start;
    held->getPointAt(0, start);
    EXPECT_NEAR(start.y, c.lineY, 1e-9) << c.p.y;
  }
  // A tie between the axis and a line: the axis (y = 1.75 lies 1.75 from both).
  ZcDbPolyline* line = nullptr;
  EXPECT_NEAR(street->getClosestPLineTo(ZcGePoint3d(10, 1.75, 0), line), 1.75, 1e-9);
  std::unique_ptr<ZcDbPolyline> held(line);
  ZcGePoint2d start;
  held->getPointAt(0, start);
  EXPECT_NEAR(start.y, 0.0, 1e-9);
}

TEST(Street3D, DrawsAxisAndOffsetLinesInTheirBandColours) {
  ZcApDocument* doc = cvtest::OpenDrawing();
  auto hasCenter = [&] {
    ZcDbLinetypeTable* table = nullptr;
    if (doc->database()->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return false;
    const bool has = table->has(L"CENTER");
    table->close();
    return has;
  };
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0), ZcGePoint2d(40, 40)}, 1, 5.0);
  street->setShowVertex(0);
  // Drawing loads the axis's line type into the working drawing, even for a
  // street outside it.
  EXPECT_FALSE(hasCenter());
  KxGiWorldDraw outside;
  EXPECT_TRUE(street->worldDraw(&outside));
  EXPECT_TRUE(hasCenter());
  const int axisOnly = outside.entityCount();
  EXPECT_GT(axisOnly, 0);
  {
    ZcDbVoidPtrArray drawn;  // the capture's entities are the caller's
    outside.entityArray(drawn);
    for (int i = 0; i < drawn.length(); ++i) delete static_cast<ZcDbEntity*>(drawn[i]);
  }
  KxDbStreet3D* raw = street.release();
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(doc->database(), raw);
  KxDbStreet3D* inDb = nullptr;
  ASSERT_EQ(zcdbOpenObject(inDb, id, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  EXPECT_TRUE(inDb->worldDraw(&capture));
  // Per offset line and side: two straight pieces and a corner arc.
  EXPECT_EQ(capture.entityCount(), axisOnly + 3 * 2 * 3);
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  double lowest = 0.0;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    ZcDbExtents ext;
    if (e->getGeomExtents(ext) == Zcad::eOk) lowest = std::min(lowest, ext.minPoint().z);
  }
  EXPECT_NEAR(lowest, -std::tan(0.015) * 6.0, 1e-6);  // the sidewalk's edge lies lowest
  inDb->close();
}

TEST(Street3D, ReadsTheFiledFixtureOfVersionOne) {
  std::ifstream in(kxp::testing::sourceDir(__FILE__) / ".." / "data" / "street3d_v1.bin", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<std::uint8_t> own((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  KxDbStreet3D::rxInit();
  KxDbStreet3D street;
  kxp::MemoryDwgFiler hostPart;
  ASSERT_EQ(street.KxDbCurve::dwgOutFields(&hostPart), Zcad::eOk);
  std::vector<std::uint8_t> record = hostPart.buffer();
  record.insert(record.end(), own.begin(), own.end());
  ASSERT_EQ(kxp::testing::readBytesInto(street, record), Zcad::eOk);
  ASSERT_EQ(KxDbStreet3DCounts::vertices(street), 3);
  EXPECT_EQ(street.getVertexAt(1)->getVertex(), ZcGePoint3d(40, 10, 0));
  EXPECT_EQ(street.getVertexAt(1)->getJoinType(), KxRsStreetVertex::kJoinRound);
  EXPECT_EQ(street.getVertexAt(1)->getRadius(), 5.0);
  EXPECT_EQ(street.getStartJoin(), KxDbStreet3D::kJoinSelf);
  EXPECT_EQ(street.getShowVertex(), 0);
  EXPECT_EQ(KxDbStreet3DCounts::colours(street), 4);
  EXPECT_EQ(street.getOffsetColorAt(2).colorIndex(), 3);
  EXPECT_EQ(street.getSection().getSectionAt(0).name, CString(L"Main"));
  EXPECT_EQ(street.getWidthNum(), 4);
  EXPECT_EQ(street.junctionRecordCount(), 5);  // sized by the first vertex, grown by the next
  ZcGePoint3d p;
  ASSERT_EQ(street.calcStreet(0, p, 1, -1, nullptr, nullptr, nullptr), 1);
  EXPECT_NEAR(p.z, -std::tan(0.02) * 3.5, 1e-12);
  EXPECT_EQ(cvtest::Filed(street), record);  // written back byte for byte
}

TEST(Street3D, StripAreasExplodeAndTransform) {
  // A straight street of length 40: each strip is 40 * w.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0)});
  for (int side : {1, -1}) {
    EXPECT_NEAR(street->area(1, side), 40.0 * 3.5, 1e-9);
    EXPECT_NEAR(street->area(3, side), 40.0 * 8.0, 1e-9);
  }
  // A bent, rounded street: the strip area matches the width times the
  // length of the line halfway between axis and offset line (Pappus).
  auto bent = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 50)}, 1, 10.0);
  ZcDbPolyline* axis = nullptr;
  ZcDbPolyline* edge = nullptr;
  ASSERT_EQ(bent->CreateAxesPoly(axis), 1);
  ASSERT_EQ(bent->CreateOffsetPoly(edge, 1, 1), 1);
  std::unique_ptr<ZcDbPolyline> a(axis), e(edge);
  double la = 0.0, le = 0.0, end = 0.0;
  a->getEndParam(end);
  a->getDistAtParam(end, la);
  e->getEndParam(end);
  e->getDistAtParam(end, le);
  EXPECT_NEAR(bent->area(1, 1), 3.5 * 0.5 * (la + le), 1e-6);

  // list: one line per offset index 1 .. 3, the two strips together.
  {
    std::wstring printed;
    const kxp::CommandLineSink old = kxp::SetCommandLineSink([&printed](const std::wstring& t) { printed += t; });
    street->list();
    kxp::SetCommandLineSink(old);
    for (const wchar_t* line : {L"\nПлощадь 1-го смещения = 280.000000", L"\nПлощадь 2-го смещения = 480.000000",
                                L"\nПлощадь 3-го смещения = 640.000000"})
      EXPECT_NE(printed.find(line), std::wstring::npos) << printed.size();
    EXPECT_EQ(printed.find(L"4-го"), std::wstring::npos);
  }
  double both = 0.0;
  ASSERT_EQ(street->getArea(both), Zcad::eOk);
  EXPECT_NEAR(both, street->area(1, 1) + street->area(1, -1), 1e-9);
  ZcDbExtents box;
  ASSERT_EQ(street->getGeomExtents(box), Zcad::eOk);  // the plan axis alone, at elevation 0
  EXPECT_NEAR(box.minPoint().distanceTo(ZcGePoint3d(0, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(box.maxPoint().distanceTo(ZcGePoint3d(40, 0, 0)), 0.0, 1e-9);

  // Explode: axis, right 1..3, left 1..3, coloured by band.
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(street->explode(parts), Zcad::eOk);
  ASSERT_EQ(parts.length(), 7);
  const int expectedColour[] = {1, 1, 3, 5, 1, 3, 5};
  const double expectedY[] = {0.0, -3.5, -6.0, -8.0, 3.5, 6.0, 8.0};
  for (int i = 0; i < 7; ++i) {
    std::unique_ptr<KxDb3dPolyline> p(static_cast<KxDb3dPolyline*>(parts[i]));
    EXPECT_EQ(p->colorIndex(), expectedColour[i]) << i;
    ZcGePoint3d start;
    p->getStartPoint(start);
    EXPECT_NEAR(start.y, expectedY[i], 1e-9) << i;
  }
  ZcDbVoidPtrArray model;
  EXPECT_TRUE(street->model3d(model));
  for (int i = 0; i < model.length(); ++i) delete static_cast<ZcDbEntity*>(model[i]);
  KxDbStreet3D lone;
  // Nothing to explode: still success, with no entity.
  ZcDbVoidPtrArray none;
  EXPECT_TRUE(lone.model2d(none));
  EXPECT_EQ(none.length(), 0);

  // Transform there and back: the vertices return, at z = 0.
  ZcGeMatrix3d m = ZcGeMatrix3d::rotation(0.7, ZcGeVector3d::kZAxis, ZcGePoint3d(3, 4, 0));
  m = ZcGeMatrix3d::translation(ZcGeVector3d(10, -5, 7)) * m;
  ASSERT_EQ(bent->transformBy(m), Zcad::eOk);
  EXPECT_EQ(bent->getVertexAt(1)->getVertex().z, 0.0);
  ZcGeMatrix3d back = ZcGeMatrix3d::translation(ZcGeVector3d(10, -5, 0)) *
                      ZcGeMatrix3d::rotation(0.7, ZcGeVector3d::kZAxis, ZcGePoint3d(3, 4, 0));
  back.invert();
  ASSERT_EQ(bent->transformBy(back), Zcad::eOk);
  const ZcGePoint3d expected[] = {ZcGePoint3d(0, 0, 0), ZcGePoint3d(50, 0, 0), ZcGePoint3d(50, 50, 0)};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(bent->getVertexAt(i)->getVertex().distanceTo(expected[i]), 0.0, 1e-9);
}

TEST(Street3D, CloneOwnsCopiesOfItsVerticesAndCrossSections) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 10), ZcGePoint2d(70, -20)}, 1, 5.0);
  street->setStartJoin(KxDbStreet3D::kJoinStreet);
  street->setShowVertex(0);
  std::unique_ptr<KxDbStreet3D> copy(static_cast<KxDbStreet3D*>(street->clone()));
  ASSERT_EQ(KxDbStreet3DCounts::vertices(*copy), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(copy->getVertexAt(i), street->getVertexAt(i));
    EXPECT_EQ(copy->getVertexAt(i)->getVertex(), street->getVertexAt(i)->getVertex());
    EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*copy->getVertexAt(i)), copy.get());
  }
  EXPECT_EQ(copy->getStartJoin(), KxDbStreet3D::kJoinNone);  // the ends are free
  EXPECT_EQ(copy->junctionRecordCount(), street->junctionRecordCount());
  for (int k = 1; k < street->getWidthNum(); ++k) {
    EXPECT_EQ(copy->getLeftEnd(k).x, street->getLeftEnd(k).x);
    EXPECT_EQ(copy->getRightEnd(k).y, street->getRightEnd(k).y);
  }
  EXPECT_EQ(KxDbStreet3DCounts::colours(*copy), 0);  // colours are not copied
  EXPECT_EQ(copy->getShowVertex(), 1);
  // The copy's offset lines stand without the original (whose start,
  // joined to no street, could not be built).
  street->setStartJoin(KxDbStreet3D::kJoinNone);
  ZcDbPolyline* before = nullptr;
  ASSERT_EQ(street->CreateOffsetPoly(before, 2, -1), 1);
  std::unique_ptr<ZcDbPolyline> expected(before);
  street.reset();
  ZcDbPolyline* after = nullptr;
  ASSERT_EQ(copy->CreateOffsetPoly(after, 2, -1), 1);
  std::unique_ptr<ZcDbPolyline> got(after);
  ASSERT_EQ(got->numVerts(), expected->numVerts());
  for (unsigned int j = 0; j < got->numVerts(); ++j) {
    ZcGePoint2d a, b;
    got->getPointAt(j, a);
    expected->getPointAt(j, b);
    EXPECT_NEAR(a.distanceTo(b), 0.0, 1e-12);
  }
}

TEST(Street3D, AnswersAsACurveAlongItsPlanAxis) {
  // Sharp corners: the axis length is the sum of the segment lengths.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(30, 40), ZcGePoint2d(90, 40)});
  double end = 0.0, length = 0.0;
  ASSERT_EQ(street->getEndParam(end), Zcad::eOk);
  ASSERT_EQ(street->getDistAtParam(end, length), Zcad::eOk);
  EXPECT_NEAR(length, 50.0 + 60.0, 1e-9);
  ZcGePoint3d p;
  ASSERT_EQ(street->getPointAtDist(25.0, p), Zcad::eOk);
  EXPECT_NEAR(p.distanceTo(ZcGePoint3d(15, 20, 0)), 0.0, 1e-9);
  double param = 0.0;
  ASSERT_EQ(street->getParamAtPoint(ZcGePoint3d(60, 40, 12.0), param), Zcad::eOk);  // z does not count
  EXPECT_NEAR(param, 1.5, 1e-9);
  ASSERT_EQ(street->getClosestPointTo(ZcGePoint3d(60, 50, 0), p), Zcad::eOk);
  EXPECT_NEAR(p.distanceTo(ZcGePoint3d(60, 40, 0)), 0.0, 1e-9);
  EXPECT_FALSE(street->isClosed());
  KxDbStreet3D lone;
  EXPECT_EQ(lone.getEndParam(end), Zcad::eDegenerateGeometry);
}

TEST(Street3D, APieceFallsFromOneVertexCrossSectionToTheNext) {
  // Vertex 0 names a steep section, vertices 1 and 2 a level one: the piece
  // 0-1 keeps vertex 0's width and its cross fall changes along it, so the
  // line arrives at vertex 1 on that vertex's slope and runs on without a
  // step in elevation.
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0), ZcGePoint2d(80, 0)});
  KxRsStreetSection sections = street->getSection();
  KxRsStreetSection::COneSection level = sections.getSectionAt(0);
  level.name = L"Level";
  for (auto* bands : {&level.leftBands, &level.rightBands})
    for (auto& band : *bands) band.slope = 0.0;
  const int levelIndex = sections.appendSection(level);
  street->setSection(sections);
  street->getVertexAt(1)->setSectionIndex(levelIndex);
  street->getVertexAt(2)->setSectionIndex(levelIndex);
  ZcGePoint3d run;
  ZcGeLineSeg3d first, second;
  ASSERT_EQ(street->calcStreet(0, run, 1, 1, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(street->calcStreet(1, run, 1, 1, nullptr, &first, nullptr), 1);
  ASSERT_EQ(street->calcStreet(2, run, 1, 1, nullptr, &second, nullptr), 1);
  const double steep = -std::tan(0.02) * 3.5;
  EXPECT_NEAR(first.startPoint().z, steep, 1e-12);
  EXPECT_NEAR(first.endPoint().z, 0.0, 1e-12);
  EXPECT_NEAR(second.startPoint().distanceTo(first.endPoint()), 0.0, 1e-9);
  EXPECT_NEAR(second.endPoint().z, 0.0, 1e-12);
}

// The added width count is read as filed, whatever its size.
TEST(Street3D, AddedWidthCountIsReadAsFiled) {
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(10, 5)});
  const std::vector<std::uint8_t> bytes = cvtest::Filed(*street);
  // The count lies just before the typical cross-sections, the last item.
  kxp::MemoryDwgFiler sections(ZcDb::kCopyFiler);
  ASSERT_EQ(street->getSection().dwgOutFields(&sections), Zcad::eOk);
  const std::size_t at = bytes.size() - sections.buffer().size() - 4;
  for (const std::uint32_t count : {3u, 2000u}) {
    std::vector<std::uint8_t> patched = bytes;
    for (int b = 0; b < 4; ++b) patched[at + b] = static_cast<std::uint8_t>(count >> (8 * b));
    KxDbStreet3D back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, patched), Zcad::eOk) << count;
    EXPECT_EQ(back.getAddedWidthCount(), static_cast<int>(count));
  }
}

// The offset calculation at vertex 0 of a street of at most one vertex
// answers 1 and leaves the point as it was.
TEST(Street3D, NoVertexOrOneVertexAnswersOneAtVertexZero) {
  for (const int n : {0, 1}) {
    std::vector<ZcGePoint2d> points(static_cast<std::size_t>(n), ZcGePoint2d(0, 0));
    auto street = S3Street(points);
    ZcGePoint3d p(7, 8, 9);
    EXPECT_EQ(street->calcStreet(0, p, 1, 1, nullptr, nullptr, nullptr), 1) << n;
    EXPECT_EQ(p, ZcGePoint3d(7, 8, 9)) << n;
  }
  // With a drawing context the one-vertex street still gives the drawing the
  // band colour of vertex 0; a street without vertices has none to give (and
  // reading one would run past its vertex list).
  for (const int n : {0, 1}) {
    std::vector<ZcGePoint2d> points(static_cast<std::size_t>(n), ZcGePoint2d(0, 0));
    auto street = S3Street(points);
    KxGiWorldDraw capture;
    ZcCmEntityColor before;
    before.setColorIndex(200);
    capture.subEntityTraits().setTrueColor(before);
    ZcGePoint3d p(7, 8, 9);
    EXPECT_EQ(street->calcStreet(0, p, 1, 1, &capture, nullptr, nullptr), 1) << n;
    const ZcCmEntityColor expected = n == 1 ? street->getVertexAt(0)->getBandColor(1, 1).entityColor() : before;
    EXPECT_EQ(capture.subEntityTraits().trueColor().colorIndex(), expected.colorIndex()) << n;
    cvtest::FreeCaptured(capture);
  }
}

// The host makes an arc through three points that are one point (or lie on
// one line) as the unit circle about the origin. A rounded vertex between
// two collinear segments has a point arc on every offset line: drawn as
// given, each would show such a circle at the origin, far from the street.
TEST(Street3D, APointCornerArcDrawsNoStrayCircle) {
  const ZcGeCircArc3d host(ZcGePoint3d(50, 0, 0), ZcGePoint3d(50, 0, 0), ZcGePoint3d(50, 0, 0));
  ASSERT_EQ(host.center(), ZcGePoint3d(0, 0, 0));
  ASSERT_EQ(host.radius(), 1.0);

  ZcApDocument* doc = cvtest::OpenDrawing();
  auto street = S3Street({ZcGePoint2d(100, 100), ZcGePoint2d(150, 100), ZcGePoint2d(200, 100)}, 1, 5.0);
  street->setShowVertex(0);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(doc->database(), street.release());
  KxDbStreet3D* inDb = nullptr;
  ASSERT_EQ(zcdbOpenObject(inDb, id, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  EXPECT_TRUE(inDb->worldDraw(&capture));
  inDb->close();
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  ASSERT_GT(ents.length(), 0);
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    ZcDbExtents ext;
    ASSERT_EQ(e->getGeomExtents(ext), Zcad::eOk);
    EXPECT_GT(ext.minPoint().x, 90.0) << i;
    EXPECT_GT(ext.minPoint().y, 90.0) << i;
  }
}

namespace {

// A damaged record: its vertices name a cross-section the street does not
// hold. The record reads as filed; drawing it raises nothing out of the
// street (the host's drawing would otherwise end the session).
TEST(Street3D, AVertexNamingNoCrossSectionDrawsWithoutRaising) {
  cvtest::OpenDrawing();
  auto street = S3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0)});
  street->getVertexAt(0)->setSectionIndex(4);
  street->getVertexAt(1)->setSectionIndex(4);
  const std::vector<std::uint8_t> bytes = cvtest::Filed(*street);
  KxDbStreet3D back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(back.getVertexAt(1)->getSectionIndex(), 4);
  KxGiWorldDraw capture;
  bool raised = false;
  try {
    back.worldDraw(&capture);
  } catch (CException* e) {
    raised = true;
    e->Delete();
  }
  EXPECT_FALSE(raised);
  cvtest::FreeCaptured(capture);
}

}  // namespace
