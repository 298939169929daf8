// The plan street in a drawing as the host edits it: grip dimensions with
// typed values and the selected-vertex message, the curve protocol that
// splits, extends, intersects and snaps, stations, the line type of the
// axis, stale partners, and a start that continues another street.
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include "StreetGripAccess.h"
#include "UrbanTestSupport.h"

#include <db/LinetypeTable.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Arc.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/RadialDimension.h>
#include <ed/CommandLine.h>
#include <ge/CircArc2d.h>
#include <ge/Plane.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

KxDbStreet* EdStreet(std::vector<KxRsStreetVertex*> vertices) {
  auto* s = new KxDbStreet();
  for (KxRsStreetVertex* v : vertices) EXPECT_EQ(s->appendVertex(v), 1);
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    s->appendOffsetName(name);
    s->appendOffsetCouplingName(name);
    ZcCmColor c;
    c.setColorIndex(2);
    s->addBorderColor(c);
  }
  return s;
}

void EdSearch(const ZcDbObjectId& id) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  for (int j = 1; j < s->getWidthNum(); ++j) {
    s->findIntersectionStart(id, j);
    s->findIntersectionEnd(id, j);
  }
  s->close();
}

std::vector<ZcGePoint2d> EdVertices(const KxDbStreet& s) {
  std::vector<ZcGePoint2d> out;
  for (int i = 0; i < s.vertexCount(); ++i) {
    const ZcGePoint3d p = s.vertexAt(i)->getVertex();
    out.emplace_back(p.x, p.y);
  }
  return out;
}

// Collects what the command line prints while it lives.
struct EdCommandLine {
  std::wstring text;
  kxp::CommandLineSink old;
  EdCommandLine() { old = kxp::SetCommandLineSink([this](const std::wstring& t) { text += t; }); }
  ~EdCommandLine() { kxp::SetCommandLineSink(old); }
};

void EdFreeDims(ZcDbDimDataPtrArray& dims) {
  for (ZcDbDimData* d : dims) {
    delete d->dimension();
    delete d;
  }
  dims.setLogicalLength(0);
}

// A street in a drawing: (0,0) - (50,0) rounded with radius 10 - (50,60),
// lanes 3 and walks 2 on both sides.
class StreetEdit : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    m_db = cvtest::OpenDrawing()->database();
    m_id = kxp::testing::AppendToModelSpace(
        m_db, EdStreet({cvtest::StreetVertex(0, 0, {0.0, 3, 2}),
                        cvtest::StreetVertex(50, 0, {0.0, 3, 2}, 10.0, KxRsStreetVertex::kJoinRound),
                        cvtest::StreetVertex(50, 60, {0.0, 3, 2})}));
  }
  void TearDown() override {
    for (ZcDbGripData* g : m_grips) delete g;
    cvtest::ModuleFixture::TearDown();
  }
  // The grip of a kind at a vertex (with an offset index for width grips).
  ZcDbGripData* grip(int kind, int vertex, int offset = 0) {
    if (m_grips.isEmpty()) {
      KxDbStreet* s = nullptr;
      EXPECT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
      s->getGripPoints(m_grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
      s->close();
    }
    for (ZcDbGripData* g : m_grips) {
      const auto* r = static_cast<KxGpData*>(g->appData());
      if (r->kind == kind && r->vertexIndex == vertex && r->offsetIndex == offset) return g;
    }
    return nullptr;
  }
  ZcDbDatabase* m_db = nullptr;
  ZcDbObjectId m_id;
  ZcDbGripDataPtrArray m_grips;
};

}  // namespace

TEST(StreetGripDimensions, TextRotationFollowsTheQuadrantTable) {
  const double pi = std::numbers::pi;
  const struct {
    double dx, dy, rotation;
  } cases[] = {
      {1, 1, pi / 4},   {-1, 1, 7 * pi / 4}, {1, -1, -pi / 4}, {-1, -1, -3 * pi / 4},
      {-1, 0, -pi},     {0, -1, pi / 2},     {2, 0, 0.0},      {0, 3, pi / 2},
  };
  for (const auto& c : cases) {
    const ZcGePoint3d p1(10, 20, 0);
    const ZcGePoint3d p2(10 + c.dx, 20 + c.dy, 0);
    EXPECT_NEAR(KxDbStreetGripAccess::textRotation(p1, p2), c.rotation, 1e-12) << c.dx << "," << c.dy;
  }
}

TEST(StreetCorners, InscribedArcTouchesBothLegsAtTheTangentLength) {
  const KxDbStreet s;
  for (const double theta : {std::numbers::pi / 3, std::numbers::pi / 2, 2.5}) {
    for (const double r : {0.5, 2.0}) {
      const ZcGePoint2d corner(3, 4), p1(13, 4), p3(3 + 8 * std::cos(theta), 4 + 8 * std::sin(theta));
      ZcGeCircArc2d arc;
      ASSERT_EQ(s.localInscribeArcByRadius(p1, corner, p3, r, arc), 1) << theta << " " << r;
      EXPECT_NEAR(arc.radius(), r, 1e-9);
      const double tangent = r / std::tan(theta / 2);
      EXPECT_NEAR(arc.startPoint().distanceTo(ZcGePoint2d(3 + tangent, 4)), 0.0, 1e-9);
      EXPECT_NEAR(arc.endPoint().distanceTo(corner + (p3 - corner).normal() * tangent), 0.0, 1e-9);
      // The centre lies r from both legs.
      EXPECT_NEAR(arc.center().y - 4, r, 1e-9);
      const ZcGeVector2d leg = (p3 - corner).normal();
      const ZcGeVector2d toCentre = arc.center() - corner;
      EXPECT_NEAR(std::fabs(leg.x * toCentre.y - leg.y * toCentre.x), r, 1e-9);
    }
  }
  // Too large for the second leg: refused, the arc as it was.
  ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 1.0);
  EXPECT_EQ(s.localInscribeArcByRadius(ZcGePoint2d(10, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 3), 5.0, arc), 0);
  EXPECT_EQ(arc.radius(), 1.0);
}

TEST_F(StreetEdit, VertexAndSegmentGripsShowTheLengthsAtTheirVertex) {
  const struct {
    int kind, vertex;
    std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> segments;
  } cases[] = {
      {3, 0, {{ZcGePoint3d(0, 0, 0), ZcGePoint3d(50, 0, 0)}}},
      {3, 1, {{ZcGePoint3d(0, 0, 0), ZcGePoint3d(50, 0, 0)}, {ZcGePoint3d(50, 0, 0), ZcGePoint3d(50, 60, 0)}}},
      {4, 2, {{ZcGePoint3d(50, 0, 0), ZcGePoint3d(50, 60, 0)}}},
  };
  for (const auto& c : cases) {
    ZcDbGripData* g = grip(c.kind, c.vertex);
    ASSERT_NE(g, nullptr);
    ZcDbDimDataPtrArray dims;
    g->hoverDimensionFunc()(g, m_id, 10.0, dims);
    ASSERT_EQ(dims.length(), static_cast<int>(c.segments.size()));
    for (int i = 0; i < dims.length(); ++i) {
      auto* dim = ZcDbAlignedDimension::cast(dims[i]->dimension());
      ASSERT_NE(dim, nullptr);
      const auto& [p1, p2] = c.segments[static_cast<std::size_t>(i)];
      EXPECT_TRUE(dim->xLine1Point().isEqualTo(p1));
      EXPECT_TRUE(dim->xLine2Point().isEqualTo(p2));
      // One tenth of the dimension scale to the left of the segment's end.
      const ZcGeVector3d left = ZcGeVector3d(-(p2.y - p1.y), p2.x - p1.x, 0).normal();
      EXPECT_TRUE(dim->dimLinePoint().isEqualTo(p2 + left));
      EXPECT_EQ(dims[i]->bitFlags(), static_cast<unsigned int>(ZcDbDimData::kDimFocal));
      EXPECT_EQ(dims[i]->dimSetFunc(), nullptr);
    }
    // Hovering remembers nothing in the record.
    EXPECT_EQ(static_cast<KxGpData*>(g->appData())->dimDataList.length(), 0);
    EdFreeDims(dims);
  }
  ZcDbGripData* middle = grip(3, 1);
  ZcDbDimDataPtrArray dims;
  EdCommandLine out;
  middle->hotGripDimensionFunc()(middle, m_id, 10.0, dims);
  const auto* record = static_cast<KxGpData*>(middle->appData());
  ASSERT_EQ(record->dimKinds.length(), 2);
  EXPECT_EQ(record->dimKinds[0], -1);
  EXPECT_EQ(record->dimKinds[1], 1);
  EXPECT_EQ(out.text, L"\nВыбрана вершина номер 1, X=50.000000, Y=0.000000, R=10.000000");
  EdFreeDims(dims);
  // A hot segment grip prints nothing.
  out.text.clear();
  ZcDbGripData* segment = grip(4, 1);
  segment->hotGripDimensionFunc()(segment, m_id, 10.0, dims);
  EXPECT_EQ(out.text, L"");
  EdFreeDims(dims);
}

TEST_F(StreetEdit, RadiusDimensionOfARightTurnTakesTheLeftWidth) {
  // A right turn at (50, 0) with radius 10; the outermost left line lies 5
  // from the axis, the right one 2: the grips stand on the rounding of
  // radius 12 inside the turn, the dimension on that of radius 15.
  auto* v0 = cvtest::StreetVertex(0, 0, {0.0, 3, 2});
  auto* v1 = cvtest::StreetVertex(50, 0, {0.0, 3, 2}, 10.0, KxRsStreetVertex::kJoinRound);
  auto* v2 = cvtest::StreetVertex(50, -60, {0.0, 3, 2});
  for (KxRsStreetVertex* v : {v0, v1, v2}) {
    v->setWidthSingleAt(1, 1, 1.0);
    v->setWidthSingleAt(2, 1, 1.0);
  }
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(m_db, EdStreet({v0, v1, v2}));
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  s->close();
  ZcDbGripData* arcStart = nullptr;
  for (ZcDbGripData* g : grips)
    if (static_cast<KxGpData*>(g->appData())->kind == 1) arcStart = g;
  ASSERT_NE(arcStart, nullptr);
  EXPECT_TRUE(arcStart->gripPoint().isEqualTo(ZcGePoint3d(38, 0, 0)));
  ZcDbDimDataPtrArray dims;
  arcStart->hoverDimensionFunc()(arcStart, id, 10.0, dims);
  ASSERT_EQ(dims.length(), 1);
  auto* radial = ZcDbRadialDimension::cast(dims[0]->dimension());
  ASSERT_NE(radial, nullptr);
  EXPECT_TRUE(radial->center().isEqualTo(ZcGePoint3d(35, -15, 0)));
  EXPECT_TRUE(radial->chordPoint().isEqualTo(ZcGePoint3d(35, 0, 0)));
  EdFreeDims(dims);
  for (ZcDbGripData* g : grips) delete g;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->gripStatus(ZcDb::kGripsToBeDeleted);
  s->close();
}

TEST_F(StreetEdit, RadiusAndWidthDimensionsTakeTypedValues) {
  ZcDbGripData* arcStart = grip(1, 1);
  ASSERT_NE(arcStart, nullptr);
  ZcDbDimDataPtrArray dims;
  {
    EdCommandLine out;
    arcStart->hotGripDimensionFunc()(arcStart, m_id, 10.0, dims);
    // The grip's own position, not the vertex's.
    EXPECT_EQ(out.text, L"\nВыбрана вершина номер 1, X=35.000000, Y=0.000000, R=10.000000");
  }
  ASSERT_EQ(dims.length(), 1);
  auto* radial = ZcDbRadialDimension::cast(dims[0]->dimension());
  ASSERT_NE(radial, nullptr);
  EXPECT_EQ(CString(radial->dimensionTextConst()), CString(L"Радиус внутреннего смещения: 10.00м."));
  // The axis rounding inside the left turn: radius 10 + 5 about (35, 15),
  // starting where the grip stands.
  EXPECT_TRUE(radial->center().isEqualTo(ZcGePoint3d(35, 15, 0)));
  EXPECT_TRUE(radial->chordPoint().isEqualTo(static_cast<KxGpData*>(arcStart->appData())->point));
  EXPECT_TRUE(radial->chordPoint().isEqualTo(ZcGePoint3d(35, 0, 0)));
  EXPECT_TRUE(dims[0]->isDimEditable());

  ZcDbGripData* width = grip(5, 1, 2);
  ZcDbGripData* lane = grip(5, 1, -1);
  ASSERT_NE(width, nullptr);
  ASSERT_NE(lane, nullptr);
  ZcDbDimDataPtrArray widthDims;
  width->hoverDimensionFunc()(width, m_id, 10.0, widthDims);
  lane->hoverDimensionFunc()(lane, m_id, 10.0, widthDims);
  ASSERT_EQ(widthDims.length(), 2);
  EXPECT_EQ(CString(widthDims[0]->dimension()->dimensionTextConst()), CString(L"Ширина смещения: 5.00м."));

  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  // Values are taken by magnitude; a width is the band's own width.
  dims[0]->dimSetFunc()(dims[0], s, -7.5, ZcGeVector3d(0, 0, 0));
  EXPECT_EQ(s->vertexAt(1)->getRadius(), 7.5);
  widthDims[0]->dimSetFunc()(widthDims[0], s, 4.0, ZcGeVector3d(0, 0, 0));
  EXPECT_EQ(s->vertexAt(1)->getWidthRelative(2, 1), 4.0);
  EXPECT_EQ(s->vertexAt(1)->getWidth(2, 1), 7.0);
  EXPECT_EQ(s->vertexAt(1)->getWidth(2, -1), 5.0);
  // A typed value is applied without any test of the geometry: a right lane
  // of width 0 at the corner puts its line on the axis, and is kept.
  widthDims[1]->dimSetFunc()(widthDims[1], s, 0.0, ZcGeVector3d(0, 0, 0));
  EXPECT_EQ(s->vertexAt(1)->getWidthRelative(1, -1), 0.0);
  EXPECT_EQ(s->vertexAt(1)->getWidth(1, -1), 0.0);
  KxDbStreet::dim_changeText(s, static_cast<KxGpData*>(width->appData()));
  EXPECT_EQ(CString(widthDims[0]->dimension()->dimensionTextConst()), CString(L"Ширина смещения: 7.00м."));
  s->gripStatus(ZcDb::kGripsToBeDeleted);
  EXPECT_EQ(KxDbStreetGripAccess::recordCount(*s), 0);
  s->close();
  EdFreeDims(dims);
  EdFreeDims(widthDims);
}

TEST_F(StreetEdit, SplitPiecesShareTheirJointAndKeepTheVertices) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  ZcDbVoidPtrArray whole;
  ASSERT_EQ(s->getSplitCurves(ZcGeDoubleArray(), whole), Zcad::eOk);
  ASSERT_EQ(whole.length(), 1);
  auto* copy = static_cast<KxDbStreet*>(whole[0]);
  EXPECT_EQ(EdVertices(*copy), EdVertices(*s));
  EXPECT_EQ(copy->getNameOffset(2), CString(L"Тротуар"));
  delete copy;
  // Parameter 0.5 lies on the first straight stretch (0,0)-(35,0).
  ZcGeDoubleArray at;
  at.append(0.5);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(s->getSplitCurves(at, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  auto* first = static_cast<KxDbStreet*>(pieces[0]);
  auto* second = static_cast<KxDbStreet*>(pieces[1]);
  const std::vector<ZcGePoint2d> a = EdVertices(*first), b = EdVertices(*second);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_TRUE(a.back().isEqualTo(ZcGePoint2d(17.5, 0)));
  EXPECT_TRUE(b.front().isEqualTo(a.back()));
  EXPECT_TRUE(b.back().isEqualTo(ZcGePoint2d(50, 60)));
  EXPECT_EQ(second->vertexAt(1)->getRadius(), 10.0);
  delete first;
  delete second;
  // By points: the same split; a point off the axis splits nothing.
  ZcGePoint3dArray points;
  points.append(ZcGePoint3d(17.5, 0, 0));
  ASSERT_EQ(s->getSplitCurves(points, pieces), Zcad::eOk);
  EXPECT_EQ(pieces.length(), 2);
  for (void* p : pieces) delete static_cast<KxDbStreet*>(p);
  pieces.removeAll();
  points[0] = ZcGePoint3d(17.5, 1, 0);
  EXPECT_NE(s->getSplitCurves(points, pieces), Zcad::eOk);
  EXPECT_EQ(pieces.length(), 0);
  s->close();
}

TEST_F(StreetEdit, ExtendMovesAnEndAlongItsSegmentOnly) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  const auto before = cvtest::Filed(*s);
  // Beside the prolongation, on the axis, or at the wrong end: nothing
  // moves, and the answer is still eOk.
  EXPECT_EQ(s->extend(true, ZcGePoint3d(-10, 1, 0)), Zcad::eOk);
  EXPECT_EQ(s->extend(true, ZcGePoint3d(10, 0, 0)), Zcad::eOk);
  EXPECT_EQ(s->extend(false, ZcGePoint3d(-10, 0, 0)), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(*s), before);
  // Open for read only: nothing moves, eOk.
  s->close();
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->extend(true, ZcGePoint3d(-10, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(s->vertexAt(0)->getVertex().isEqualTo(ZcGePoint3d(0, 0, 0)));
  s->close();
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->extend(true, ZcGePoint3d(-10, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(s->vertexAt(0)->getVertex().isEqualTo(ZcGePoint3d(-10, 0, 0)));
  // By parameter: 5 beyond the end parameter along the last segment.
  double end = 0.0;
  ASSERT_EQ(s->getEndParam(end), Zcad::eOk);
  ASSERT_EQ(s->extend(end + 0.5), Zcad::eOk);
  EXPECT_NEAR(s->vertexAt(2)->getVertex().distanceTo(ZcGePoint3d(50, 60 + 22.5, 0)), 0.0, 1e-9);
  s->close();
}

TEST_F(StreetEdit, StationsCountAlongTheAxisAndItsChords) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  const struct {
    double station;
    int index;
  } chords[] = {{0.0, 0}, {50.0, 0}, {50.001, 1}, {110.0, 1}, {110.001, 0}};
  for (const auto& c : chords) EXPECT_EQ(s->vertexIndexAtAtStation(c.station), c.index) << c.station;
  // The rounding of radius 15 replaces 30 of the legs by a quarter circle.
  const double roundEnd = 35.0 + 15.0 * std::numbers::pi / 2;
  EXPECT_TRUE(s->pointAtStation(roundEnd + 10).isEqualTo(ZcGePoint2d(50, 25)));
  EXPECT_NEAR(s->stationAtPoint(ZcGePoint2d(53, 25)), roundEnd + 10, 1e-9);
  EXPECT_TRUE(s->pointAtStation(1e6).isEqualTo(ZcGePoint2d(0, 0)));
  ASSERT_EQ(s->addVertexAtStation(cvtest::StreetVertex(0, 0, {0.0, 3, 2}), 20.0), 1);
  EXPECT_TRUE(EdVertices(*s)[1].isEqualTo(ZcGePoint2d(20, 0)));
  s->close();
}

TEST_F(StreetEdit, IntersectionsBySelectionMarker) {
  // A line across the first stretch, and a street crossing it there.
  ZcDbLine line(ZcGePoint3d(20, -20, 0), ZcGePoint3d(20, 20, 0));
  std::unique_ptr<KxDbStreet> other(
      EdStreet({cvtest::StreetVertex(25, -20, {0.0, 1, 1}), cvtest::StreetVertex(25, 20, {0.0, 1, 1})}));
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  const struct {
    const ZcDbEntity* with;
    Adesk::GsMarker marker;
    std::vector<double> ys;
  } cases[] = {
      {&line, 0, {0, 3, -3, 5, -5}}, {&line, 1, {0}}, {&line, 3, {5}},
      {&line, 5, {-5}},              {other.get(), 0, {0}},
  };
  for (const auto& c : cases) {
    ZcGePoint3dArray points;
    ASSERT_EQ(s->intersectWith(c.with, ZcDb::kOnBothOperands, points, c.marker, 0), Zcad::eOk);
    ASSERT_EQ(points.length(), static_cast<int>(c.ys.size())) << c.marker;
    for (int i = 0; i < points.length(); ++i) EXPECT_NEAR(points[i].y, c.ys[static_cast<std::size_t>(i)], 1e-9);
    ZcGePoint3dArray onPlane;
    EXPECT_EQ(s->intersectWith(c.with, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, onPlane, c.marker, 0), Zcad::eOk);
    EXPECT_EQ(onPlane.length(), points.length());
  }
  // A whole street meets another street axis to axis, whatever line of the
  // other was picked; a line of this street named by its marker meets the
  // other's line named by the other marker (its left line runs at x = 24),
  // and the whole other street (its axis at x = 25 and its lines 1 and 2 on
  // both sides) without one.
  const struct {
    Adesk::GsMarker mine, theirs;
    std::vector<double> xs;
  } streets[] = {{0, 2, {25}}, {1, 2, {24}}, {3, 1, {25}}, {3, 0, {23, 24, 25, 26, 27}}};
  for (const auto& c : streets) {
    ZcGePoint3dArray points;
    ASSERT_EQ(s->intersectWith(other.get(), ZcDb::kOnBothOperands, points, c.mine, c.theirs), Zcad::eOk);
    ASSERT_EQ(points.length(), static_cast<int>(c.xs.size())) << c.mine << " " << c.theirs;
    std::vector<double> xs;
    for (const ZcGePoint3d& p : points) {
      EXPECT_NEAR(p.y, c.mine == 3 ? 5.0 : 0.0, 1e-9) << c.mine << " " << c.theirs;
      xs.push_back(p.x);
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-9) << c.mine << " " << c.theirs;
  }
  EXPECT_EQ(NeedStreetsToReload(0), 1);
  // The end snap of the picked left sidewalk line.
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  ASSERT_EQ(s->getOsnapPoints(ZcDb::kOsModeEnd, 3, ZcGePoint3d(5, 5.5, 0), ZcGePoint3d(), ZcGeMatrix3d::kIdentity,
                              snaps, ids),
            Zcad::eOk);
  bool startOfLine = false;
  for (const ZcGePoint3d& p : snaps) startOfLine = startOfLine || p.isEqualTo(ZcGePoint3d(0, 5, 0));
  EXPECT_TRUE(startOfLine);
  ZcDbEntity* copy = nullptr;
  EXPECT_EQ(s->getTransformedCopy(ZcGeMatrix3d::kIdentity, copy), Zcad::eNotImplementedYet);
  EXPECT_EQ(copy, nullptr);
  std::unique_ptr<KxDbStreet> twin(static_cast<KxDbStreet*>(s->clone()));
  EXPECT_EQ(EdVertices(*twin), EdVertices(*s));
  s->close();
}

TEST_F(StreetEdit, DerivedCurvesComeFromTheAxisAndNeedIt) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  double axisLength = 0.0, end = 0.0;
  ASSERT_EQ(s->getEndParam(end), Zcad::eOk);
  ASSERT_EQ(s->getDistAtParam(end, axisLength), Zcad::eOk);
  ZcDbVoidPtrArray offsets;
  ASSERT_EQ(s->getOffsetCurves(2.0, offsets), Zcad::eOk);
  ASSERT_EQ(offsets.length(), 1);
  std::unique_ptr<ZcDbCurve> offset(static_cast<ZcDbCurve*>(offsets[0]));
  ZcGePoint3d start;
  offset->getStartPoint(start);
  EXPECT_NEAR(std::fabs(start.y), 2.0, 1e-9);
  EXPECT_NEAR(start.x, 0.0, 1e-9);
  ZcDbCurve* flat = nullptr;
  ASSERT_EQ(s->getOrthoProjectedCurve(ZcGePlane::kXYPlane, flat), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> hold(flat);
  double flatEnd = 0.0, flatLength = 0.0;
  flat->getEndParam(flatEnd);
  flat->getDistAtParam(flatEnd, flatLength);
  EXPECT_NEAR(flatLength, axisLength, 1e-9);
  // On the rounding of radius 15 the second derivative points at its centre.
  ZcGeVector3d second;
  ASSERT_EQ(s->getSecondDeriv(1.5, second), Zcad::eOk);
  ZcGePoint3d onArc;
  s->getPointAtParam(1.5, onArc);
  EXPECT_TRUE(second.isCodirectionalTo(ZcGePoint3d(35, 15, 0) - onArc));
  s->close();
  // A street without an axis answers a failure and makes nothing.
  KxDbStreet lone;
  lone.appendVertex(cvtest::StreetVertex(0, 0, {0.0, 3, 2}));
  EXPECT_NE(lone.getOffsetCurves(2.0, offsets), Zcad::eOk);
  EXPECT_NE(lone.getSecondDeriv(0.0, second), Zcad::eOk);
  ZcGePoint3dArray points;
  ZcDbLine line(ZcGePoint3d(-5, -5, 0), ZcGePoint3d(5, 5, 0));
  EXPECT_NE(lone.intersectWith(&line, ZcDb::kOnBothOperands, ZcGePlane::kXYPlane, points), Zcad::eOk);
  EXPECT_EQ(lone.extend(true, ZcGePoint3d(-5, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(lone.vertexAt(0)->getVertex().isEqualTo(ZcGePoint3d(0, 0, 0)));
}

TEST_F(StreetEdit, DrawingAStreetLoadsTheAxisLineType) {
  auto hasCenter = [&] {
    ZcDbLinetypeTable* table = nullptr;
    if (m_db->getLinetypeTable(table, ZcDb::kForRead) != Zcad::eOk) return false;
    const bool has = table->has(L"CENTER");
    table->close();
    return has;
  };
  // Adding the street to the drawing, or building its axis, loads nothing;
  // drawing it does.
  EXPECT_FALSE(hasCenter());
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(s->CreateAxesPoly(axis), 1);
  delete axis;
  EXPECT_FALSE(hasCenter());
  for (int pass = 0; pass < 2; ++pass) {  // a drawing that has it keeps it
    KxGiWorldDraw capture;
    EXPECT_TRUE(s->worldDraw(&capture));
    EXPECT_TRUE(hasCenter());
    ZcDbVoidPtrArray drawn;  // the captured pieces are the caller's
    capture.entityArray(drawn);
    for (int i = 0; i < drawn.length(); ++i) delete static_cast<ZcDbEntity*>(drawn[i]);
  }
  // Now the axis carries it.
  ASSERT_EQ(s->CreateAxesPoly(axis), 1);
  s->close();
  wchar_t* linetype = axis->linetype();  // the caller's copy
  EXPECT_EQ(CString(linetype), CString(L"CENTER"));
  delete[] linetype;
  delete axis;
}

TEST_F(StreetEdit, MovingAStreetRebuildsItsPartnerList) {
  const ZcDbObjectId side = kxp::testing::AppendToModelSpace(
      m_db, EdStreet({cvtest::StreetVertex(20, 40, {0.0, 2, 1}), cvtest::StreetVertex(20, 0, {0.0, 2, 1})}));
  addAllStreetId(m_id);
  addAllStreetId(side);
  EdSearch(m_id);
  EdSearch(side);
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(s->adjoiningStreetCount(), 1);
  s->close();
  // The side street moves off; the main street keeps listing it (opening
  // and closing it changes nothing) until its own junctions are searched.
  KxDbStreet* moved = nullptr;
  ASSERT_EQ(zcdbOpenObject(moved, side, ZcDb::kForWrite), Zcad::eOk);
  moved->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, 10, 0)));
  EXPECT_EQ(moved->getEndJoin(), KxDbStreet::kJoinNone);
  moved->close();
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  s->close();
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->adjoiningStreetCount(), 1);
  s->close();
  // Moving the main street empties its list and searches its own ends
  // again: the side street no longer meets it.
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(s->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 0, 0))), Zcad::eOk);
  EXPECT_EQ(s->adjoiningStreetCount(), 0);
  EXPECT_EQ(s->getStartJoin(), KxDbStreet::kJoinNone);
  EXPECT_EQ(s->getEndJoin(), KxDbStreet::kJoinNone);
  s->close();
}

TEST_F(StreetEdit, AStartMeetingAnotherStartBorrowsItsVertexOnce) {
  double freeArea = 0.0;
  {
    KxDbStreet* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, m_id, ZcDb::kForRead), Zcad::eOk);
    freeArea = m->area(1);
    m->close();
  }
  // A street leaving westwards from the main street's start, searched
  // first: the two starts meet head to head.
  const ZcDbObjectId next = kxp::testing::AppendToModelSpace(
      m_db, EdStreet({cvtest::StreetVertex(0, 0, {0.0, 3, 2}), cvtest::StreetVertex(-60, 0, {0.0, 3, 2})}));
  addAllStreetId(next);
  addAllStreetId(m_id);
  for (int pass = 0; pass < 2; ++pass) {
    EdSearch(next);
    KxDbStreet* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, next, ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(n->getStartExtended());
    ASSERT_EQ(n->vertexCount(), 3);
    // The borrowed vertex is the main street's vertex after its start.
    EXPECT_TRUE(n->vertexAt(0)->getVertex().isEqualTo(ZcGePoint3d(50, 0, 0)));
    EXPECT_EQ(n->getStartJoin(), KxDbStreet::kJoinStreet);
    EXPECT_EQ(n->getStartId(), m_id);
    ZcGePoint3d start;
    n->getStartPoint(start);
    EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(0, 0, 0)));
    // The lanes meet the main street's lanes across the joint.
    EXPECT_TRUE(n->getLeftStart(1).isEqualTo(ZcGePoint2d(0, -3)));
    EXPECT_TRUE(n->getRightStart(1).isEqualTo(ZcGePoint2d(0, 3)));
    n->close();
    KxDbStreet* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, m_id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(m->getStartContinuationId(), next);
    EXPECT_TRUE(m->getStartContinuationPoint().isEqualTo(ZcGePoint3d(0, 0, 0)));
    m->close();
  }
  // The main street's own search leaves the continuation to the other, and
  // its area is closed across the joint as before.
  EdSearch(m_id);
  KxDbStreet* m = nullptr;
  ASSERT_EQ(zcdbOpenObject(m, m_id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(m->getStartExtended());
  EXPECT_EQ(m->vertexCount(), 3);
  EXPECT_NEAR(m->area(1), freeArea, 1e-9);
  // Drawn, its first straights run on from the other street's lines on the
  // same side of the road (the other street's left is its right): none
  // crosses the axis.
  KxGiWorldDraw capture;
  ASSERT_TRUE(m->worldDraw(&capture));
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  int firstPieces = 0;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* curve = ZcDbCurve::cast(e.get());
    if (curve == nullptr || ZcDbArc::cast(e.get()) != nullptr) continue;
    ZcGePoint3d a, b;
    curve->getStartPoint(a);
    curve->getEndPoint(b);
    if (std::min(a.x, b.x) > 1e-9) continue;
    ++firstPieces;
    EXPECT_NEAR(a.y, b.y, 1e-9) << a.x << ", " << a.y << " - " << b.x << ", " << b.y;
  }
  EXPECT_GE(firstPieces, 4);
  m->close();
}

// Two streets meeting end to end at a left turn: A runs (0,0)-(100,0), B
// (100,0)-(100,60) or, reversed, (100,60)-(100,0); lanes 3 and walks 2 on
// both sides. Whichever street
// borrows the other's vertex rounds the joint; the lending street's lines
// stop where the borrower's start. The two areas of an offset line then add
// up to the area of the whole road, worked out by hand: with a rounded
// joint (radius 10, join 1) all lines turn about (85, 15) and the road is
// 85 * 2w + the ring quarter + 45 * 2w; with a sharp joint it is the
// L-shaped polygon (shoelace) plus the inner rounding of radius W - w.
TEST_F(StreetEdit, StreetsMeetingEndToEndShareTheRoadAreaWhicheverBorrows) {
  const auto shoelace = [](const std::vector<ZcGePoint2d>& ring) {
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const ZcGePoint2d& p = ring[i];
      const ZcGePoint2d& q = ring[(i + 1) % ring.size()];
      twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2.0;
  };
  const double pi = std::numbers::pi;
  struct Case {
    bool rounded;
    bool bFirst;    // B is searched first and borrows A's vertex
    bool reversed;  // B runs towards the joint: its end meets A's end
  };
  const Case cases[] = {{true, true, false},  {true, false, false}, {false, true, false}, {false, false, false},
                        {true, true, true},   {true, false, true},  {false, true, true},  {false, false, true}};
  double dx = 1000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rounded " << c.rounded << ", B first " << c.bFirst << ", reversed "
                                      << c.reversed);
    dx += 1000.0;
    const double radius = c.rounded ? 10.0 : 0.0;
    const int join = c.rounded ? 1 : 0;
    const ZcDbObjectId a = kxp::testing::AppendToModelSpace(
        m_db, EdStreet({cvtest::StreetVertex(dx, 0, {0.0, 3, 2}),
                        cvtest::StreetVertex(dx + 100, 0, {0.0, 3, 2}, radius,
                                             static_cast<KxRsStreetVertex::KxJoinType>(join))}));
    const ZcDbObjectId b = kxp::testing::AppendToModelSpace(
        m_db, c.reversed ? EdStreet({cvtest::StreetVertex(dx + 100, 60, {0.0, 3, 2}),
                                     cvtest::StreetVertex(dx + 100, 0, {0.0, 3, 2}, radius,
                                                          static_cast<KxRsStreetVertex::KxJoinType>(join))})
                         : EdStreet({cvtest::StreetVertex(dx + 100, 0, {0.0, 3, 2}, radius,
                                                          static_cast<KxRsStreetVertex::KxJoinType>(join)),
                                     cvtest::StreetVertex(dx + 100, 60, {0.0, 3, 2})}));
    addAllStreetId(a);
    addAllStreetId(b);
    for (int pass = 0; pass < 2; ++pass) {
      EdSearch(c.bFirst ? b : a);
      EdSearch(c.bFirst ? a : b);
    }
    KxDbStreet* sa = nullptr;
    KxDbStreet* sb = nullptr;
    ASSERT_EQ(zcdbOpenObject(sa, a, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(sb, b, ZcDb::kForRead), Zcad::eOk);
    // One borrowed vertex, on the street searched first, and the other
    // street names it as its continuation.
    EXPECT_EQ(c.reversed ? sb->getEndExtended() : sb->getStartExtended(), c.bFirst);
    EXPECT_EQ(sa->getEndExtended(), !c.bFirst);
    EXPECT_EQ(sb->vertexCount() + sa->vertexCount(), 5);
    if (c.bFirst) {
      EXPECT_EQ(sa->getEndContinuationId(), b);
      EXPECT_EQ(sa->getEndJoin(), KxDbStreet::kJoinNone);
    } else {
      EXPECT_EQ(c.reversed ? sb->getEndContinuationId() : sb->getStartContinuationId(), a);
      EXPECT_EQ(c.reversed ? sb->getEndJoin() : sb->getStartJoin(), KxDbStreet::kJoinNone);
    }
    for (int k = 1; k <= 2; ++k) {
      const double w = 3.0 * (k == 1) + 5.0 * (k == 2);
      double road = 0.0;
      if (c.rounded) {
        const double inner = 10.0 + 5.0 - w, outer = 10.0 + 5.0 + w;
        const double ring = pi / 4.0 * (outer * outer - inner * inner);
        road = 85.0 * 2 * w + ring + 45.0 * 2 * w;
        // The rounding belongs to the borrower.
        EXPECT_NEAR(sa->area(k), 85.0 * 2 * w + (c.bFirst ? 0.0 : ring), 1e-6);
        EXPECT_NEAR(sb->area(k), 45.0 * 2 * w + (c.bFirst ? ring : 0.0), 1e-6);
      } else {
        const double x = dx;
        const double r = 5.0 - w;
        road = shoelace({{x, -w}, {x + 100 + w, -w}, {x + 100 + w, 60}, {x + 100 - w, 60}, {x + 100 - w, w}, {x, w}}) +
               (r * r - pi * r * r / 4.0);
      }
      EXPECT_NEAR(sa->area(k) + sb->area(k), road, 1e-6) << "offset line " << k;
      // Each of A's lines ends where B's line on the same side of the road
      // starts (ends, B reversed: its other side).
      for (int side : {1, -1}) {
        ZcDbPolyline* la = nullptr;
        ZcDbPolyline* lb = nullptr;
        ASSERT_EQ(sa->CreateOffsetPoly(la, k, side), 1);
        ASSERT_EQ(sb->CreateOffsetPoly(lb, k, c.reversed ? -side : side), 1);
        ZcGePoint3d aEnd, bStart;
        la->getEndPoint(aEnd);
        if (c.reversed) lb->getEndPoint(bStart);
        else lb->getStartPoint(bStart);
        EXPECT_LE(aEnd.distanceTo(bStart), 1e-9) << "offset line " << k << ", side " << side;
        delete la;
        delete lb;
      }
    }
    // Drawn, the two streets' lines join up: every end of a drawn offset
    // piece away from the road's two free ends meets exactly one other, and
    // no line of A crosses over to the other side at the joint.
    std::map<std::pair<long long, long long>, int> ends;
    for (KxDbStreet* st : {sa, sb}) {
      KxGiWorldDraw capture;
      ASSERT_TRUE(st->worldDraw(&capture));
      ZcDbVoidPtrArray ents;
      capture.entityArray(ents);
      for (int i = 0; i < ents.length(); ++i) {
        std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
        auto* curve = ZcDbCurve::cast(e.get());
        if (curve == nullptr) continue;
        ZcGePoint3d p[2];
        curve->getStartPoint(p[0]);
        curve->getEndPoint(p[1]);
        const auto onAxis = [&](const ZcGePoint3d& q) {
          return std::fabs(q.y) < 1e-9 || std::fabs(q.x - dx - 100) < 1e-9;
        };
        if (onAxis(p[0]) && onAxis(p[1])) continue;
        // A's straights run along its axis (its rounding is an arc).
        if (st == sa && ZcDbArc::cast(e.get()) == nullptr) {
          EXPECT_NEAR(p[0].y, p[1].y, 1e-9) << p[0].x - dx << ", " << p[0].y << " - " << p[1].x - dx << ", " << p[1].y;
        }
        for (const ZcGePoint3d& q : p)
          if (q.x - dx > 1e-9 && q.y < 60 - 1e-9) ++ends[{std::llround(q.x * 1e6), std::llround(q.y * 1e6)}];
      }
    }
    for (const auto& [at, n] : ends) EXPECT_EQ(n, 2) << at.first * 1e-6 - dx << ", " << at.second * 1e-6;
    sa->close();
    sb->close();
  }
}

// The nearest of the axis and the offset lines (y = 0, ±3, ±5 along the
// first leg): its distance and a polyline of it, found by where it starts.
// Offset names (case-insensitive, by magnitude), colours and the records
// reached by a signed index; a replaced record goes back to the caller.
TEST_F(StreetEdit, NamesColoursAndReplacedVertices) {
  std::unique_ptr<KxDbStreet> s(
      EdStreet({cvtest::StreetVertex(0, 0, {0.0, 3, 5}), cvtest::StreetVertex(50, 0, {0.0, 3, 5}),
                cvtest::StreetVertex(100, 0, {0.0, 3, 5})}));
  ZcArray<CString> names;
  names.append(CString(L"Ось"));
  names.append(CString(L"Проезд"));
  s->setOffsetNames(names);
  EXPECT_EQ(s->getIndexOffsetByName(CString(L"ПРОЕЗД")), 1);
  EXPECT_EQ(s->getIndexOffsetByName(CString(L"Газон")), 1);  // absent: the last index
  EXPECT_EQ(s->hasName(CString(L"ось")), 1);
  s->setNameOffsetAt(5, CString(L"Газон"));
  EXPECT_EQ(s->getNameOffset(-1), CString(L"Проезд"));
  EXPECT_EQ(s->getNameOffset(9), CString(L"Проезд"));
  s->removeNameOffsetAt(0);
  EXPECT_EQ(s->getNameOffset(0), CString(L"Проезд"));
  s->removeNameOffsetAll();
  EXPECT_EQ(s->getIndexOffsetByName(CString(L"Проезд")), -1);
  s->setNameOffsetCoupling(names);
  s->setNameOffsetCouplingAt(-1, CString(L"Тротуар"));
  EXPECT_EQ(s->getIndexNeedOffsetByName(CString(L"тротуар")), 1);

  EXPECT_EQ(s->getColorIndexOffset(-1), -1);
  EXPECT_EQ(s->getColorIndexOffset(3), -1);
  EXPECT_EQ(s->getColorIndexOffset(2), 2);
  EXPECT_EQ(s->getAcColorOffset(7).colorIndex(), 2);

  EXPECT_EQ(s->getVertexAt(-2), s->vertexAt(2));
  EXPECT_EQ(s->getVertexAt(3), nullptr);
  std::unique_ptr<KxRsStreetVertex> old(s->getVertexAt(1));
  EXPECT_EQ(s->setVertexAt(1, cvtest::StreetVertex(50, 10, {0.0, 3, 5})), 1);
  EXPECT_TRUE(s->vertexAt(1)->getVertex().isEqualTo(ZcGePoint3d(50, 10, 0)));
  EXPECT_TRUE(old->getVertex().isEqualTo(ZcGePoint3d(50, 0, 0)));
  EXPECT_EQ(s->vertexCount(), 3);
  EXPECT_EQ(s->setVertexAt(1, nullptr), 0);
  std::unique_ptr<KxRsStreetVertex> refused(cvtest::StreetVertex(0, 0, {0.0, 3, 5}));
  EXPECT_EQ(s->setVertexAt(3, refused.get()), 0);
}

TEST_F(StreetEdit, NearestLineToAPoint) {
  const struct {
    ZcGePoint3d point;
    double distance;
    ZcGePoint2d lineStart;
  } cases[] = {
      {{20, 0, 7}, 0.0, {0, 0}},    // on the axis (seen along Z)
      {{20, -2.5, 0}, 0.5, {0, -3}},
      {{20, 4.2, 0}, 0.8, {0, 5}},
      {{20, 5, 0}, 0.0, {0, 5}},
      {{20, 4, 0}, 1.0, {0, 3}},    // a tie keeps the first line met
      {{20, -9, 0}, 4.0, {0, -5}},
  };
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, m_id, ZcDb::kForRead), Zcad::eOk);
  for (const auto& c : cases) {
    ZcDbPolyline* line = nullptr;
    EXPECT_NEAR(s->getClosestPLineTo(c.point, line), c.distance, 1e-9) << c.point.y;
    ASSERT_NE(line, nullptr);
    ZcGePoint3d start;
    line->getStartPoint(start);
    EXPECT_NEAR(start.x, c.lineStart.x, 1e-9) << c.point.y;
    EXPECT_NEAR(start.y, c.lineStart.y, 1e-9) << c.point.y;
    delete line;
  }
  s->close();
}

// The same joint where B's lanes are 4 wide and A's 3: B's line along the
// borrowed segment leaves A's width for its own, and A's line still ends
// where B's starts. The two areas add up to the area inside the outline
// that both streets' lines and their free end caps make.
TEST_F(StreetEdit, StreetsOfDifferentWidthsMeetingEndToEndShareTheOutline) {
  // The vertices of a polyline in order (or reversed, bulges negated),
  // without its last one, appended to an outline.
  const auto take = [](ZcDbPolyline& outline, const ZcDbPolyline& line, bool reversed) {
    const int n = static_cast<int>(line.numVerts());
    for (int i = 0; i + 1 < n; ++i) {
      const int v = reversed ? n - 1 - i : i;
      ZcGePoint2d p;
      double b = 0.0;
      line.getPointAt(v, p);
      line.getBulgeAt(reversed ? v - 1 : v, b);
      outline.addVertexAt(outline.numVerts(), p, reversed ? -b : b);
    }
  };
  for (int bFirst = 0; bFirst < 2; ++bFirst) {
    SCOPED_TRACE(bFirst);
    const double dx = 20000.0 + 1000.0 * bFirst;
    const ZcDbObjectId a = kxp::testing::AppendToModelSpace(
        m_db, EdStreet({cvtest::StreetVertex(dx, 0, {0.0, 3, 2}),
                        cvtest::StreetVertex(dx + 100, 0, {0.0, 3, 2}, 10.0, KxRsStreetVertex::kJoinRound)}));
    const ZcDbObjectId b = kxp::testing::AppendToModelSpace(
        m_db, EdStreet({cvtest::StreetVertex(dx + 100, 0, {0.0, 4, 2}, 10.0, KxRsStreetVertex::kJoinRound),
                        cvtest::StreetVertex(dx + 100, 60, {0.0, 4, 2})}));
    addAllStreetId(a);
    addAllStreetId(b);
    EdSearch(bFirst ? b : a);
    EdSearch(bFirst ? a : b);
    KxDbStreet* sa = nullptr;
    KxDbStreet* sb = nullptr;
    ASSERT_EQ(zcdbOpenObject(sa, a, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(sb, b, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(bFirst ? sb->getStartExtended() : sa->getEndExtended(), true);
    for (int k = 1; k <= 2; ++k) {
      std::unique_ptr<ZcDbPolyline> lines[4];  // A left, B left, B right, A right
      const std::pair<KxDbStreet*, int> which[4] = {{sa, 1}, {sb, 1}, {sb, -1}, {sa, -1}};
      for (int i = 0; i < 4; ++i) {
        ZcDbPolyline* raw = nullptr;
        ASSERT_EQ(which[i].first->CreateOffsetPoly(raw, k, which[i].second), 1);
        lines[i].reset(raw);
      }
      for (int side = 0; side < 2; ++side) {
        ZcGePoint3d aEnd, bStart;
        lines[side == 0 ? 0 : 3]->getEndPoint(aEnd);
        lines[side == 0 ? 1 : 2]->getStartPoint(bStart);
        EXPECT_LE(aEnd.distanceTo(bStart), 1e-9) << k << " " << side;
      }
      ZcDbPolyline outline;
      take(outline, *lines[0], false);
      take(outline, *lines[1], false);
      ZcGePoint2d bLeftEnd;
      lines[1]->getPointAt(lines[1]->numVerts() - 1, bLeftEnd);
      outline.addVertexAt(outline.numVerts(), bLeftEnd, 0.0);
      take(outline, *lines[2], true);
      take(outline, *lines[3], true);
      ZcGePoint2d aRightStart;
      lines[3]->getPointAt(0, aRightStart);
      outline.addVertexAt(outline.numVerts(), aRightStart, 0.0);
      outline.setClosed(true);
      double inside = 0.0;
      ASSERT_EQ(outline.getArea(inside), Zcad::eOk);
      EXPECT_GT(sa->area(k), 0.0);
      EXPECT_GT(sb->area(k), 0.0);
      EXPECT_NEAR(sa->area(k) + sb->area(k), std::fabs(inside), 1e-6) << "offset line " << k;
    }
    sa->close();
    sb->close();
  }
}

namespace street_append_run {

// The filed state of a street (what a recomputation leaves on it).
std::vector<std::uint8_t> FiledBytes(const KxDbStreet& s) {
  kxp::MemoryDwgFiler filer(ZcDb::kCopyFiler);
  EXPECT_EQ(s.dwgOutFields(&filer), Zcad::eOk);
  return filer.buffer();
}

// Appending vertex by vertex computes only the pieces the new vertex
// touches; a street whose write check runs between the appends (so nothing
// kept may be used) recomputes every piece. Both must agree on every append
// (accepted or refused) and on the state they leave, also when a vertex
// that makes a piece impossible is appended, and when an earlier vertex is
// edited so that an earlier piece can no longer be computed.
TEST(StreetAppendRun, VertexByVertexMatchesAFullRecompute) {
  KxDbStreet kept, full;
  std::vector<int> keptResults, fullResults;
  // A refused vertex stays the caller's.
  auto append = [](KxDbStreet& street, double x, double y, double radius) {
    std::unique_ptr<KxRsStreetVertex> v(
        cvtest::StreetVertex(x, y, {0.0, 3.5, 2.0}, radius, KxRsStreetVertex::kJoinRound));
    const int result = street.appendVertex(v.get());
    if (result == 1) v.release();
    return result;
  };
  auto both = [&](double x, double y, double radius) {
    keptResults.push_back(append(kept, x, y, radius));
    full.assertWriteEnabled();
    fullResults.push_back(append(full, x, y, radius));
  };
  for (int i = 0; i < 120; ++i) {
    both(i * 40.0, (i % 2) * 30.0 + (i % 7) * 3.0, i % 3 == 0 ? 0.0 : 6.0);
    if (i == 60) both(i * 40.0, (i % 2) * 30.0 + (i % 7) * 3.0, 0.0);  // the same point again
  }
  ASSERT_EQ(keptResults, fullResults);
  EXPECT_EQ(std::count(keptResults.begin(), keptResults.end(), 0), 1);
  EXPECT_EQ(FiledBytes(kept), FiledBytes(full));

  // An earlier vertex moved onto the next one: that corner has no way out,
  // so no vertex can be appended any more (the kept points must not hide it).
  const ZcGePoint3d next = kept.getVertexAt(31)->getVertex();
  kept.getVertexAt(30)->setVertex(next);
  full.getVertexAt(30)->setVertex(next);
  both(120 * 40.0, 0.0, 0.0);
  EXPECT_EQ(keptResults.back(), 0);
  EXPECT_EQ(keptResults, fullResults);
  EXPECT_EQ(FiledBytes(kept), FiledBytes(full));
}

}  // namespace street_append_run
