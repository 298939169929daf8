// The 3D street edited as a curve and through its grips: splitting into
// pieces with their own cross-sections, extending an end, intersections of
// the axis only, grips on the axis rounding, drags taken back when an
// offset line breaks, and the measured dimensions of a hot grip.
#include "KxDbStreet.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"
#include "KxRsStreetSection.h"
#include "KxRsStreetVertex.h"

#include "Street3dCounts.h"
#include "UrbanTestSupport.h"

#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/RadialDimension.h>
#include <ge/Matrix3d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

KxRsStreetSection::COneSection E3Section(const wchar_t* name, double scale) {
  KxRsStreetSection::COneSection s;
  s.name = name;
  for (double w : {3.5, 6.0, 8.0}) {
    KxRsStreetSection::KxBand band;
    band.width = w * scale;
    band.slope = 0.02;
    s.leftBands.Add(band);
  }
  s.rightBands = s.leftBands;
  return s;
}

// A street whose vertices name cross-section `sections[i]` (all of one
// section when the list is empty).
std::unique_ptr<KxDbStreet3D> E3Street(const std::vector<ZcGePoint2d>& points, int joinType = 0, double radius = 0.0,
                                       const std::vector<int>& sections = {}) {
  KxDbStreet3D::rxInit();
  auto street = std::make_unique<KxDbStreet3D>();
  KxRsStreetSection set;
  set.appendSection(E3Section(L"A", 1.0));
  set.appendSection(E3Section(L"B", 1.2));
  set.appendSection(E3Section(L"Unused", 2.0));
  street->setSection(set);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int section = sections.empty() ? 0 : sections[i];
    EXPECT_EQ(street->appendVertex(cvtest::Street3dVertex(points[i].x, points[i].y, joinType, radius, section)), 1);
  }
  return street;
}

struct E3Grips {
  ZcDbGripDataPtrArray grips;
  ~E3Grips() {
    for (int i = 0; i < grips.length(); ++i) delete grips[i];
  }
  KxGpData* record(int i) const { return static_cast<KxGpData*>(grips[i]->appData()); }
  int find(int kind, int vertex) const {
    for (int i = 0; i < grips.length(); ++i)
      if (record(i)->kind == kind && record(i)->vertexIndex == vertex) return i;
    return -1;
  }
};

double E3Length(const ZcDbCurve& c) {
  double end = 0.0, length = 0.0;
  c.getEndParam(end);
  c.getDistAtParam(end, length);
  return length;
}

}  // namespace

TEST(Street3DEdit, SplitPiecesChainAndCarryTheirCrossSections) {
  auto street = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(40, 0), ZcGePoint2d(70, 40), ZcGePoint2d(120, 40)}, 0, 0.0,
                         {0, 1, 0, 1});
  ZcGeDoubleArray params;
  params.append(0.5);
  params.append(2.25);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(street->getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  std::vector<std::unique_ptr<KxDbStreet3D>> owned;
  for (int i = 0; i < pieces.length(); ++i) owned.emplace_back(static_cast<KxDbStreet3D*>(pieces[i]));
  double sum = 0.0;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    sum += E3Length(*owned[i]);
    if (i > 0) {
      ZcGePoint3d end, start;
      owned[i - 1]->getEndPoint(end);
      owned[i]->getStartPoint(start);
      EXPECT_NEAR(end.distanceTo(start), 0.0, 1e-9) << i;
    }
    // Each piece holds only the cross-sections its vertices use, each once.
    const KxRsStreetSection own = owned[i]->getSection();
    EXPECT_LE(own.numSections(), 2);
    for (int v = 0; v < KxDbStreet3DCounts::vertices(*owned[i]); ++v) {
      const int index = owned[i]->getVertexAt(v)->getSectionIndex();
      ASSERT_LT(index, own.numSections());
      EXPECT_NE(own.getSectionAt(index).name, CString(L"Unused"));
      EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*owned[i]->getVertexAt(v)), owned[i].get());
    }
  }
  EXPECT_NEAR(sum, E3Length(*street), 1e-9);
  ZcGePoint3d cut;
  owned[0]->getEndPoint(cut);
  EXPECT_NEAR(cut.distanceTo(ZcGePoint3d(20, 0, 0)), 0.0, 1e-9);
  // The first piece ends on a clone of vertex 1, of section B.
  EXPECT_EQ(owned[0]->getSection().numSections(), 2);
  EXPECT_NEAR(owned[0]->getVertexAt(1)->getWidth(1, 1), 3.5 * 1.2, 1e-12);
  // By points: the same cut.
  ZcGePoint3dArray points;
  points.append(ZcGePoint3d(20, 0, 7));
  ZcDbVoidPtrArray byPoint;
  ASSERT_EQ(street->getSplitCurves(points, byPoint), Zcad::eOk);
  ASSERT_EQ(byPoint.length(), 2);
  for (int i = 0; i < byPoint.length(); ++i) delete static_cast<KxDbStreet3D*>(byPoint[i]);
}

TEST(Street3DEdit, ExtendMovesTheEndVertexAndIntersectionsUseTheAxis) {
  auto street = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0)});
  // Beside the end segment's line: the last vertex still goes there.
  ASSERT_EQ(street->extend(false, ZcGePoint3d(70, 5, 3)), Zcad::eOk);
  EXPECT_EQ(street->getVertexAt(1)->getVertex(), ZcGePoint3d(70, 5, 0));
  // A point on the axis changes nothing.
  ASSERT_EQ(street->extend(true, ZcGePoint3d(14, 1, 0)), Zcad::eOk);
  EXPECT_EQ(street->getVertexAt(0)->getVertex(), ZcGePoint3d(0, 0, 0));
  // By parameter: the axis runs on along its last segment.
  auto straight = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0)});
  ASSERT_EQ(straight->extend(2.0), Zcad::eOk);
  EXPECT_NEAR(straight->getVertexAt(1)->getVertex().distanceTo(ZcGePoint3d(100, 0, 0)), 0.0, 1e-9);
  // A line crossing only the left carriageway edge meets nothing, even with
  // the marker of an offset line.
  const ZcDbLine edge(ZcGePoint3d(20, 2, 0), ZcGePoint3d(20, 5, 0));
  ZcGePoint3dArray found;
  EXPECT_EQ(straight->intersectWith(&edge, ZcDb::kOnBothOperands, found, 3, 0), Zcad::eOk);
  EXPECT_EQ(found.length(), 0);
  const ZcDbLine across(ZcGePoint3d(20, -2, 0), ZcGePoint3d(20, 5, 0));
  EXPECT_EQ(straight->intersectWith(&across, ZcDb::kOnBothOperands, found, 3, 0), Zcad::eOk);
  ASSERT_EQ(found.length(), 1);
  EXPECT_NEAR(found[0].distanceTo(ZcGePoint3d(20, 0, 0)), 0.0, 1e-9);
  ZcDbEntity* copy = nullptr;
  EXPECT_EQ(straight->getTransformedCopy(ZcGeMatrix3d(), copy), Zcad::eNotImplementedYet);
  EXPECT_EQ(copy, nullptr);
}

TEST(Street3DEdit, GripsStandOnTheAxisRoundingWithoutWidthGrips) {
  // A right-angle left turn rounded with 5: the axis takes 5 + the left
  // width 8, so its tangent points lie 13 from the corner.
  auto street = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 40)}, 1, 5.0);
  E3Grips g;
  ASSERT_EQ(street->getGripPoints(g.grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  int kinds[6] = {};
  for (int i = 0; i < g.grips.length(); ++i) ++kinds[g.record(i)->kind];
  EXPECT_EQ(kinds[5], 0);
  EXPECT_EQ(kinds[3], 3);
  EXPECT_EQ(kinds[4], 2);
  EXPECT_EQ(kinds[0] + kinds[1] + kinds[2], 3);
  EXPECT_NEAR(g.grips[g.find(1, 1)]->gripPoint().distanceTo(ZcGePoint3d(37, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(g.grips[g.find(2, 1)]->gripPoint().distanceTo(ZcGePoint3d(50, 13, 0)), 0.0, 1e-9);
  // The segment grip of segment 1 sits in the middle of its straight part.
  EXPECT_NEAR(g.grips[g.find(4, 1)]->gripPoint().distanceTo(ZcGePoint3d(18.5, 0, 0)), 0.0, 1e-9);
  // Glyphs: circles on the arc, a triangle on the rounded vertex, the host's
  // own grip elsewhere; every vertex grip has the do-nothing hot operation.
  for (int kind : {0, 1, 2}) EXPECT_EQ(g.grips[g.find(kind, 1)]->worldDraw(), &KxDbStreet::grip_worldDrawCircle);
  EXPECT_EQ(g.grips[g.find(3, 1)]->worldDraw(), &KxDbStreet::grip_worldDrawTriangle);
  EXPECT_EQ(g.grips[g.find(3, 0)]->worldDraw(), nullptr);
  EXPECT_EQ(g.grips[g.find(4, 1)]->worldDraw(), nullptr);
  for (int v : {0, 1, 2}) EXPECT_EQ(g.grips[g.find(3, v)]->hotGripFunc(), &KxDbStreet3D::grip_hotGripNoOp);
  EXPECT_EQ(g.grips[g.find(4, 1)]->hotGripFunc(), nullptr);
  EXPECT_EQ(KxDbStreet3D::grip_hotGripNoOp(g.grips[g.find(3, 1)], ZcDbObjectId(), 0), ZcDbGripOperations::eOk);
  EXPECT_EQ(street->gripRecordCount(), g.grips.length());
  street->gripStatus(ZcDb::kGripsToBeDeleted);
  EXPECT_EQ(street->gripRecordCount(), 0);
  // Three vertices on one line: no fillet grips.
  auto straight = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(100, 0)}, 1, 5.0);
  E3Grips h;
  straight->getGripPoints(h.grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  EXPECT_EQ(h.find(0, 1), -1);
  EXPECT_EQ(h.grips.length(), 5);
  // The host ends every grip session so: the street lets its records go.
  straight->gripStatus(ZcDb::kGripsToBeDeleted);
}

TEST(Street3DEdit, DragsMoveTheAxisOrAreTakenBack) {
  auto street = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 40)});
  E3Grips g;
  street->getGripPoints(g.grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  ZcDbVoidPtrArray records;
  // The first segment's grip moved up 5: vertex 0 stays, vertex 1 slides
  // along the next segment's line.
  records.append(g.record(g.find(4, 1)));
  ASSERT_EQ(street->moveGripPointsAt(records, ZcGeVector3d(3, 5, 0), 0), Zcad::eOk);
  EXPECT_EQ(street->getVertexAt(0)->getVertex(), ZcGePoint3d(0, 0, 0));
  EXPECT_NEAR(street->getVertexAt(1)->getVertex().distanceTo(ZcGePoint3d(50, 5, 0)), 0.0, 1e-9);
  // Vertex 2 dragged onto vertex 1: the last segment has no length, the
  // offset lines cannot be built, the drag is taken back.
  records.removeAll();
  records.append(g.record(g.find(3, 2)));
  const ZcGePoint3d before = street->getVertexAt(2)->getVertex();
  ASSERT_EQ(street->moveGripPointsAt(records, street->getVertexAt(1)->getVertex() - before, 0), Zcad::eOk);
  EXPECT_EQ(street->getVertexAt(2)->getVertex(), before);
  // The middle grip of a right-angle corner dragged by t along the bisector,
  // away from the corner, on the arc of the stored radius: the radius grows
  // by t / (1 / sin 45 deg - 1).
  auto rounded = E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 40)}, 1, 5.0);
  E3Grips r;
  rounded->getGripPoints(r.grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  records.removeAll();
  records.append(r.record(r.find(0, 1)));
  const double t = 1.0;
  ASSERT_EQ(rounded->moveGripPointsAt(records, ZcGeVector3d(-t, t, 0) / std::sqrt(2.0), 0), Zcad::eOk);
  EXPECT_NEAR(rounded->getVertexAt(1)->getRadius(), 5.0 + t / (std::sqrt(2.0) - 1.0), 1e-9);
  street->gripStatus(ZcDb::kGripsToBeDeleted);
  rounded->gripStatus(ZcDb::kGripsToBeDeleted);
}

// Reaches the elevation helper that places the arc grips and the radius
// dimension's chord point.
struct KxDbStreet3DTesting {
  static double elevation(const ZcDbLine& line, const ZcGePoint2d& point) {
    return KxDbStreet3D::localGetElevation(line, point);
  }
  static void arc(const KxDbStreet3D& s, ZcGePoint3d a, ZcGePoint3d m, ZcGePoint3d b, ZcGiWorldDraw* d) {
    s.localDrawArc(a, m, b, d, 0.0, L"Continuous");
  }
};

// A corner arc through three points on one plan line (flat in plan, or one
// plan point at three heights): the host's arc through such points is the
// unit circle about the origin, so whatever is drawn must stay by the points.
TEST(Street3DEdit, AFlatCornerArcDrawsNothingAwayFromItsPoints) {
  cvtest::OpenDrawing();
  const struct {
    ZcGePoint3d a, m, b;
  } cases[] = {
      {{100, 100, 0}, {105, 100, 1}, {110, 100, 2}},
      {{100, 100, 0}, {100, 100, 1}, {100, 100, 2}},
  };
  for (const auto& c : cases) {
    KxDbStreet3D s;
    KxGiWorldDraw capture;
    KxDbStreet3DTesting::arc(s, c.a, c.m, c.b, &capture);
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    for (int i = 0; i < ents.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
      ZcDbExtents ext;
      ASSERT_EQ(e->getGeomExtents(ext), Zcad::eOk);
      EXPECT_GT(ext.minPoint().x, 90.0) << c.m.x;
      EXPECT_GT(ext.minPoint().y, 90.0) << c.m.x;
    }
  }
}

TEST(Street3DEdit, ElevationAboveAPlanPoint) {
  const ZcDbLine sloped(ZcGePoint3d(0, 0, 10), ZcGePoint3d(10, 0, 20));
  const ZcDbLine level(ZcGePoint3d(0, 0, 7), ZcGePoint3d(4, 3, 7));
  const struct {
    const ZcDbLine* line;
    ZcGePoint2d point;
    double z;
  } cases[] = {
      {&sloped, ZcGePoint2d(5, 0), 15.0},  {&sloped, ZcGePoint2d(5, 1), 0.0},  // off the line
      {&sloped, ZcGePoint2d(15, 0), 25.0},                                     // beyond its end
      {&level, ZcGePoint2d(2, 1.5), 7.0},                                      // level lines keep theirs
  };
  for (const auto& c : cases)
    EXPECT_NEAR(KxDbStreet3DTesting::elevation(*c.line, c.point), c.z, 1e-9) << c.point.x << "," << c.point.y;
}

class Street3DGripDimensions : public cvtest::ModuleFixture {};

TEST_F(Street3DGripDimensions, MeasureAndFollowTheDrag) {
  ZcDbDatabase* db = cvtest::OpenDrawing()->database();
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(
      db, E3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(50, 40)}, 1, 5.0).release());
  KxDbStreet3D* street = nullptr;
  ASSERT_EQ(zcdbOpenObject(street, id, ZcDb::kForRead), Zcad::eOk);
  E3Grips g;
  street->getGripPoints(g.grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  street->close();
  ZcArray<ZcDbDimData*> dims;
  // Vertex 0: nothing; vertex 2: the segment before it only.
  KxDbStreet3D::hoverDimensionCbackFunc(g.grips[g.find(3, 0)], id, 1.0, dims);
  EXPECT_EQ(dims.length(), 0);
  KxDbStreet3D::hotGripDimensionCbackFunc(g.grips[g.find(3, 2)], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  auto* segment = ZcDbAlignedDimension::cast(dims[0]->dimension());
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->xLine1Point(), ZcGePoint3d(50, 0, 0));
  EXPECT_EQ(segment->xLine2Point(), ZcGePoint3d(50, 40, 0));
  // The radius dimension measures the axis rounding: 5 + 8.
  KxDbStreet3D::hoverDimensionCbackFunc(g.grips[g.find(0, 1)], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  auto* radius = ZcDbRadialDimension::cast(dims[1]->dimension());
  ASSERT_NE(radius, nullptr);
  EXPECT_NEAR(radius->center().distanceTo(radius->chordPoint()), 13.0, 1e-9);
  // Vertex 2 dragged right by 10: the hot segment dimension follows.
  ASSERT_EQ(zcdbOpenObject(street, id, ZcDb::kForWrite), Zcad::eOk);
  ZcDbVoidPtrArray records;
  records.append(g.record(g.find(3, 2)));
  ASSERT_EQ(street->moveGripPointsAt(records, ZcGeVector3d(10, 0, 0), 0), Zcad::eOk);
  street->close();
  EXPECT_EQ(segment->xLine2Point(), ZcGePoint3d(60, 40, 0));
  EXPECT_EQ(segment->dimLinePoint(), ZcGePoint3d(60, 40, 0));
  for (int i = 0; i < dims.length(); ++i) {
    delete dims[i]->dimension();
    delete dims[i];
  }
  // While a street is being built no drag is taken.
  setCreationProcess(1);
  ASSERT_EQ(zcdbOpenObject(street, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(street->moveGripPointsAt(records, ZcGeVector3d(10, 0, 0), 0), Zcad::eOk);
  EXPECT_EQ(street->getVertexAt(2)->getVertex(), ZcGePoint3d(60, 40, 0));
  street->gripStatus(ZcDb::kGripsToBeDeleted);
  street->close();
  setCreationProcess(0);
}

namespace street3d_append_run {

std::vector<std::uint8_t> FiledBytes3D(const KxDbStreet3D& s) {
  kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler);
  EXPECT_EQ(s.dwgOutFields(&filer), Zcad::eOk);
  return filer.buffer();
}

// Appending vertex by vertex computes only the vertices the new one
// touches; a street whose write check runs between the appends (so nothing
// kept may be used) recomputes every vertex. Both must agree on every append
// (accepted or refused) and on the state they leave, also after an earlier
// vertex is edited so that its piece can no longer be computed.
TEST(Street3DAppendRun, VertexByVertexMatchesAFullRecompute) {
  KxDbStreet3D::rxInit();
  KxDbStreet3D kept, full;
  for (KxDbStreet3D* s : {&kept, &full}) {
    KxRsStreetSection set;
    set.appendSection(E3Section(L"A", 1.0));
    set.appendSection(E3Section(L"B", 1.2));
    s->setSection(set);
  }
  std::vector<int> keptResults, fullResults;
  // A refused vertex stays the caller's.
  auto append = [](KxDbStreet3D& street, double x, double y, int section, int join, double radius) {
    auto v = std::make_unique<KxRsStreetVertex>();
    v->setVertex(ZcGePoint3d(x, y, 0.0));
    v->setSectionIndex(section);
    v->setJoinType(static_cast<KxRsStreetVertex::KxJoinType>(join));
    v->setRadius(radius);
    const int result = street.appendVertex(v.get());
    if (result == 1) v.release();
    EXPECT_EQ(v == nullptr, result == 1);
    return result;
  };
  auto both = [&](double x, double y, int section, int join, double radius) {
    keptResults.push_back(append(kept, x, y, section, join, radius));
    full.assertWriteEnabled();
    fullResults.push_back(append(full, x, y, section, join, radius));
  };
  for (int i = 0; i < 80; ++i) {
    both(i * 40.0, (i % 2) * 30.0 + (i % 7) * 3.0, (i / 5) % 2, i % 3 == 0 ? 0 : 1, i % 4 == 0 ? 0.0 : 6.0);
    // The same point again: the piece up to it has no direction.
    if (i == 40) both(i * 40.0, (i % 2) * 30.0 + (i % 7) * 3.0, 0, 0, 0.0);
  }
  ASSERT_EQ(keptResults, fullResults);
  EXPECT_EQ(std::count(keptResults.begin(), keptResults.end(), 0), 1);
  EXPECT_EQ(std::count(keptResults.begin(), keptResults.end(), 1), 80);
  EXPECT_EQ(kept.numVerts(), 80);
  EXPECT_EQ(FiledBytes3D(kept), FiledBytes3D(full));

  // Wider cross-sections change every vertex's offsets: the next append
  // must not run on from the old ones.
  for (KxDbStreet3D* s : {&kept, &full}) {
    KxRsStreetSection set;
    set.appendSection(E3Section(L"A", 1.5));
    set.appendSection(E3Section(L"B", 1.8));
    s->setSection(set);
  }
  both(80 * 40.0, 30.0, 0, 1, 6.0);
  EXPECT_EQ(keptResults, fullResults);
  EXPECT_EQ(FiledBytes3D(kept), FiledBytes3D(full));

  // An earlier vertex moved onto the next one: its piece has no direction,
  // so no vertex can be appended any more (the kept points must not hide it).
  const ZcGePoint3d next = kept.getVertexAt(31)->getVertex();
  kept.getVertexAt(30)->setVertex(next);
  full.getVertexAt(30)->setVertex(next);
  both(81 * 40.0, 0.0, 0, 0, 0.0);
  EXPECT_EQ(keptResults.back(), 0);
  EXPECT_EQ(keptResults, fullResults);
  EXPECT_EQ(FiledBytes3D(kept), FiledBytes3D(full));
}

}  // namespace street3d_append_run
