// Point lists, curve sampling, text frames and polygon triangulation.
#include <toolkit/KxUtPointLists.h>

#include "TkTestSupport.h"

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Face.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <ge/Matrix3d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Covers thinning of point lists, sampling of curves into polylines, frames around text and
// splitting of a polygon into faces. Most inputs are entities built on the stack, and each
// expected number follows from the geometry given in the test. Sampled results come back as new
// entities that the tests must delete, and Vertices reads them as plain points whether they are
// lightweight or 3D polylines. The text tests run on a drawing fixture, the others without one.
ZcArray<ZcGePoint3d> P3(std::initializer_list<ZcGePoint3d> pts) {
  ZcArray<ZcGePoint3d> a;
  for (const auto& p : pts) a.append(p);
  return a;
}

TEST(PointLists, ReductionAndDuplicates) {
  auto a = P3({{0, 0, 0}, {1, 1, 0}, {0, 0, 5}});
  kxutReductPoint3dArray(a);
  // Only X and Y count here: (0, 0, 5) goes because it repeats (0, 0, 0) in plan, and the earlier
  // point is the one kept.
  ASSERT_EQ(2, a.length());
  EXPECT_TRUE(a[1].isEqualTo(ZcGePoint3d(1, 1, 0)));

  auto b = P3({{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {2, 0, 0}});
  // The return value is a flag and not a count: two points are removed here and the result is
  // still 1, while a list with nothing to remove gives 0.
  EXPECT_EQ(1, kxutRemoveDuplicatesPoints3D(b));
  ASSERT_EQ(4, b.length()) << "points repeating an earlier one in every coordinate go";
  EXPECT_TRUE(b[2].isEqualTo(ZcGePoint3d(0, 0, 1)));
  EXPECT_TRUE(b[3].isEqualTo(ZcGePoint3d(2, 0, 0)));
  auto one = P3({{1, 2, 3}});
  EXPECT_EQ(0, kxutRemoveDuplicatesPoints3D(one));

  ZcArray<ZcGePoint2d> c;
  for (auto p : {ZcGePoint2d(0, 0), ZcGePoint2d(1, 1), ZcGePoint2d(0, 0), ZcGePoint2d(3, 1), ZcGePoint2d(1, 1)}) {
    c.append(p);
  }
  EXPECT_EQ(1, kxutRemoveDuplicatesPoints2D(c));
  ASSERT_EQ(3, c.length());
  EXPECT_TRUE(c[2].isEqualTo(ZcGePoint2d(3, 1)));
}

TEST(PointLists, WeedingByLineSegments) {
  ZcArray<ZcGePoint3d> out;
  auto run = P3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  // The third argument is the distance limit and the fourth the allowed offset from a straight
  // line; zero turns a rule off. With an offset of 0.01 the three middle points go and the two
  // ends stay.
  EXPECT_EQ(1, kxutWeedPointsByLineSeg(run, out, 0, 0.01));
  ASSERT_EQ(2, out.length());
  EXPECT_TRUE(out[1].isEqualTo(ZcGePoint3d(4, 0, 0)));
  EXPECT_EQ(0, kxutWeedPointsByLineSeg(run, out, 0, 0));
  // With both rules off the call fails, yet it still empties the two points left in the output by
  // the call before.
  EXPECT_EQ(0, out.length());

  // A ring: the point on the straight bottom side goes, the corners stay and
  // the ring is closed again.
  auto ring = P3({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}});
  EXPECT_EQ(1, kxutWeedPointsByLineSeg(ring, out, 0, 0.01));
  // Six points go in, with the first repeated at the end. Dropping (1, 0, 0) leaves four corners
  // plus the closing point.
  ASSERT_EQ(5, out.length());
  EXPECT_TRUE(out[1].isEqualTo(ZcGePoint3d(2, 0, 0)));
  EXPECT_TRUE(out[4].isEqualTo(out[0]));

  // By distance: a point closer than the limit to the one before goes.
  auto close = P3({{0, 0, 0}, {0.05, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  // Only the distance rule is active: 0.05 is below 0.1, so the second point goes and three
  // remain.
  EXPECT_EQ(1, kxutWeedPointsByLineSeg(close, out, 0.1, 0));
  EXPECT_EQ(3, out.length());
}

// Consecutive points of a sampled curve, as plain points.
std::vector<ZcGePoint3d> Vertices(ZcDbEntity* e) {
  std::vector<ZcGePoint3d> v;
  if (auto* pl = ZcDbPolyline::cast(e)) {
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      ZcGePoint3d p;
      pl->getPointAt(i, p);
      v.push_back(p);
    }
  } else if (auto* p3 = ZcDb3dPolyline::cast(e)) {
    double end = 0;
    p3->getEndParam(end);
    // Vertex i of a 3D polyline sits at parameter i, so the end parameter gives the last index.
    // Rounding it first keeps a value such as 9.9999999 from losing a vertex in the cast.
    for (int i = 0; i <= int(std::lround(end)); ++i) {
      ZcGePoint3d p;
      p3->getPointAtParam(i, p);
      v.push_back(p);
    }
  }
  return v;
}

TEST(PointLists, ObjectWeedingSamplesCurves) {
  ZcDbCircle circle(ZcGePoint3d(5, 5, 2), ZcGeVector3d::kZAxis, 1.0);
  ZcDbEntity* result = nullptr;
  ASSERT_EQ(1, kxutObjectWeeding(&circle, &result, 1.0, 1));
  // The sampled polyline belongs to the caller, and the smart pointer also frees it when an
  // assertion leaves the test early.
  std::unique_ptr<ZcDbEntity> owned(result);
  ASSERT_NE(nullptr, ZcDbPolyline::cast(result));
  EXPECT_DOUBLE_EQ(2.0, ZcDbPolyline::cast(result)->elevation());
  auto v = Vertices(result);
  // Even spacing fits whole steps into the circumference: 6.28 / 1 gives 6 parts of pi/3 each.
  // That makes six chords of length 2 sin(pi/6) = 1 and seven vertices, the last repeating the
  // first.
  ASSERT_EQ(7u, v.size());
  EXPECT_TRUE(v.front().isEqualTo(v.back()));
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_NEAR(1.0, v[i - 1].distanceTo(v[i]), 1e-9) << "chord of pi/3";

  // An arc of length pi with step 1: points at 0, 1, 2, 3, then the end.
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 1.0, 0.0, M_PI);
  ASSERT_EQ(1, kxutObjectWeeding(&arc, &result, 1.0, 0));
  // The call has already written the new pointer, so reset deletes only the polyline of the
  // previous case.
  owned.reset(result);
  v = Vertices(result);
  ASSERT_EQ(5u, v.size());
  EXPECT_TRUE(v.back().isEqualTo(ZcGePoint3d(-1, 0, 0)));

  // A spline keeps its fit points; rising fit points give a 3D polyline.
  ZcGePoint3dArray fit;
  for (auto p : {ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 5, 1), ZcGePoint3d(20, 0, 2)}) fit.append(p);
  ZcDbSpline spline(fit, 3, 0.0);
  ASSERT_EQ(1, kxutObjectWeeding(&spline, &result, 2.0, 1));
  owned.reset(result);
  ASSERT_NE(nullptr, ZcDb3dPolyline::cast(result));
  v = Vertices(result);
  ASSERT_GT(v.size(), 10u);
  int found = 0;
  for (const auto& p : v) found += fit.contains(p) ? 1 : 0;
  // The samples fall at steps of their own, so finding all three fit points shows that they were
  // added as vertices in their own right.
  EXPECT_EQ(3, found);
  for (const auto& p : v) {
    ZcGePoint3d on;
    ASSERT_EQ(Zcad::eOk, spline.getClosestPointTo(p, on));
    EXPECT_NEAR(0.0, on.distanceTo(p), 1e-6) << "every point lies on the spline";
  }

  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  EXPECT_EQ(0, kxutObjectWeeding(&line, &result, 1.0, 0));
  EXPECT_EQ(0, kxutObjectWeeding(&circle, &result, 0.0, 0)) << "a step that is not positive";
}

// Points at s, 2s, ... strictly below the length are all taken, however
// close the last one comes to the end. r = 15/7, step 1, even: L = 2 pi r,
// s = L / 13, and 13 s lies just below L: 0 .. 13 s and then the end, 15 points.
TEST(PointLists, ObjectWeedingKeepsASampleJustBelowTheEnd) {
  const double r = 15.0 / 7.0, length = 2 * M_PI * r, s = length / 13;
  // The case depends on how 13 s rounds. If it did not come out below the length, the test would
  // no longer reach the situation it is meant for, so it stops here.
  ASSERT_LT(13 * s, length);
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kZAxis, r);
  ZcDbEntity* result = nullptr;
  ASSERT_EQ(1, kxutObjectWeeding(&circle, &result, 1.0, 1));
  std::unique_ptr<ZcDbEntity> owned(result);
  const auto v = Vertices(result);
  ASSERT_EQ(15u, v.size());
  // The last pair is left out because 13 s and the end nearly coincide. The other chords have the
  // length 2 r sin(s / 2r) that belongs to an arc of length s.
  for (std::size_t i = 1; i + 1 < v.size(); ++i) EXPECT_NEAR(2 * r * std::sin(s / (2 * r)), v[i - 1].distanceTo(v[i]), 1e-9);
  EXPECT_TRUE(v.front().isEqualTo(v.back()));
}

// A spline lying at one height comes back as a lightweight polyline at that
// height; one that leaves it (a rising end tangent) as a 3D polyline.
TEST(PointLists, ObjectWeedingOfFlatSplines) {
  ZcGePoint3dArray fit, ctrl;
  for (auto p : {ZcGePoint3d(0, 0, 4), ZcGePoint3d(5, 3, 4), ZcGePoint3d(10, 0, 4)}) fit.append(p);
  for (auto p : {ZcGePoint3d(0, 0, -2.5), ZcGePoint3d(3, 4, -2.5), ZcGePoint3d(7, -1, -2.5), ZcGePoint3d(9, 3, -2.5),
                 ZcGePoint3d(12, 0, -2.5)})
    ctrl.append(p);
  ZcGeDoubleArray knots, weights;
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots; the four equal values at each end
  // make the curve start and finish on its outer control points.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 2.0, 2.0, 2.0}) knots.append(k);
  ZcDbSpline byFit(fit);
  ZcDbSpline levelTangents(fit, ZcGeVector3d(1, 1, 0), ZcGeVector3d(1, -1, 0));
  ZcDbSpline byControl(3, false, false, false, ctrl, knots, weights);
  // All fit points lie at Z 4, but the start tangent has a Z part, so the curve leaves that height
  // between them. Looking at the fit points alone would wrongly call it flat.
  ZcDbSpline risingTangent(fit, ZcGeVector3d(1, 1, 1), ZcGeVector3d(1, -1, 0));
  struct Case {
    const char* what;
    ZcDbSpline* spline;
    bool flat;
    double z;
  } cases[] = {
      {"fit points at Z 4", &byFit, true, 4.0},
      {"fit points at Z 4, level end tangents", &levelTangents, true, 4.0},
      {"control points at Z -2.5", &byControl, true, -2.5},
      {"fit points at Z 4, rising start tangent", &risingTangent, false, 0.0},
  };
  for (const Case& c : cases) {
    for (int even = 0; even <= 1; ++even) {
      ZcDbEntity* result = nullptr;
      ASSERT_EQ(1, kxutObjectWeeding(c.spline, &result, 0.7, even)) << c.what;
      std::unique_ptr<ZcDbEntity> owned(result);
      const auto v = Vertices(result);
      ASSERT_GT(v.size(), 10u) << c.what;
      if (!c.flat) {
        EXPECT_NE(nullptr, ZcDb3dPolyline::cast(result)) << c.what;
        continue;
      }
      const ZcDbPolyline* pl = ZcDbPolyline::cast(result);
      ASSERT_NE(nullptr, pl) << c.what << ": a 3D polyline";
      // The comparison is exact on purpose: the elevation must be the spline's own height, without
      // rounding error from the sampling.
      EXPECT_EQ(c.z, pl->elevation()) << c.what;
      for (const auto& p : v) {
        ZcGePoint3d on;
        ASSERT_EQ(Zcad::eOk, c.spline->getClosestPointTo(p, on));
        EXPECT_NEAR(0.0, on.distanceTo(p), 1e-6) << c.what << ": every point lies on the spline";
      }
    }
  }
}

using BoundingPointsTest = tktest::DrawingFixture;

TEST_F(BoundingPointsTest, FrameTurnsWithTheText) {
  ZcDbText flat(ZcGePoint3d(10, 20, 0), L"SAMPLE", ZcDbObjectId::kNull, 2.5, 0.0);
  ZcDbText turned(ZcGePoint3d(10, 20, 0), L"SAMPLE", ZcDbObjectId::kNull, 2.5, M_PI / 2);
  ZcArray<ZcGePoint3d> a, b;
  ASSERT_EQ(1, kxutGetBoundingPoints(&flat, a, 0.5, 0.25));
  ASSERT_EQ(1, kxutGetBoundingPoints(&turned, b, 0.5, 0.25));
  ASSERT_EQ(4, a.length());
  ASSERT_EQ(4, b.length());
  // The frame starts at the bottom left, moved out by the margins: (10 - 0.5, 20 - 0.25). The
  // order goes on with top left and then top right.
  EXPECT_TRUE(a[0].isEqualTo(ZcGePoint3d(9.5, 19.75, 0)));
  EXPECT_NEAR(2.5 + 0.5, a[1].y - a[0].y, 1e-9) << "text height plus both margins";
  EXPECT_GT(a[2].x - a[1].x, 1.0);
  ZcGeMatrix3d rot = ZcGeMatrix3d::rotation(M_PI / 2, ZcGeVector3d::kZAxis, ZcGePoint3d(10, 20, 0));
  // Turning the flat frame about the insertion point must give the turned one, which holds only if
  // the margins are applied along the text's own axes.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(0.0, b[i].distanceTo(ZcGePoint3d(a[i]).transformBy(rot)), 1e-9) << i;

  ZcDbMText mt;
  mt.setLocation(ZcGePoint3d(0, 0, 0));
  mt.setTextHeight(2.0);
  mt.setContents(L"Two\\Plines");
  mt.setAttachment(ZcDbMText::kTopLeft);
  ZcArray<ZcGePoint3d> m;
  ASSERT_EQ(1, kxutGetBoundingPoints(&mt, m, 1.0, 1.0));
  ZcGePoint3dArray corners;
  ASSERT_EQ(Zcad::eOk, mt.getBoundingPoints(corners));
  // The two corner orders differ: the entity lists top left, top right, bottom left, while the
  // frame starts at the bottom left and goes round. Index 0 therefore pairs with corner 2, and
  // index 2 with corner 1.
  EXPECT_TRUE(m[0].isEqualTo(corners[2] + ZcGeVector3d(-1, -1, 0)));  // bottom left, moved out
  EXPECT_TRUE(m[2].isEqualTo(corners[1] + ZcGeVector3d(1, 1, 0)));    // top right

  ZcDbLine line;
  // The list is filled beforehand to show that an unsupported entity neither clears it nor adds to
  // it.
  ZcArray<ZcGePoint3d> untouched = P3({{1, 1, 1}});
  EXPECT_EQ(0, kxutGetBoundingPoints(&line, untouched, 1, 1));
  EXPECT_EQ(1, untouched.length());
}

TEST(Triangulation, FacesCoverTheLShapeAndHideInnerEdges) {
  ZcDbPolyline l;
  const ZcGePoint2d pts[] = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
  for (unsigned i = 0; i < 6; ++i) l.addVertexAt(i, pts[i]);
  l.setClosed(true);
  l.setElevation(3.0);
  ZcArray<ZcDbFace*> faces;
  ASSERT_EQ(1, kxutTriangByPolyline(&l, faces, 1));
  ASSERT_EQ(4, faces.length()) << "a simple polygon of n corners: n - 2 triangles";
  double area = 0;
  int visible = 0;
  for (int i = 0; i < faces.length(); ++i) {
    ZcGePoint3d a, b, c;
    faces[i]->getVertexAt(0, a);
    faces[i]->getVertexAt(1, b);
    faces[i]->getVertexAt(2, c);
    EXPECT_DOUBLE_EQ(3.0, a.z);
    // Half the cross product is the triangle's area, and the absolute value makes the winding
    // irrelevant. The sum must reach 6 x 2 + 2 x 4 = 20; together with the centroid check this
    // rules out gaps and overlaps.
    area += 0.5 * std::fabs((b - a).crossProduct(c - a).z);
    // The centroid lies inside the L (no triangle covers the notch).
    const ZcGePoint3d g((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0);
    EXPECT_FALSE(g.x > 2 && g.y > 2) << i;
    for (std::uint16_t e = 0; e < 3; ++e) {
      bool vis = false;
      faces[i]->isEdgeVisibleAt(e, vis);
      visible += vis ? 1 : 0;
    }
    // The faces are handed over to the caller and were not added to a drawing, so each is deleted
    // once it has been measured.
    delete faces[i];
  }
  EXPECT_NEAR(20.0, area, 1e-9);
  // Four triangles have 12 edges. The three inner diagonals each belong to two triangles, which
  // hides 6 of them and leaves 6.
  EXPECT_EQ(6, visible) << "only the six sides of the L stay visible";
  EXPECT_EQ(0, kxutTriangByPolyline(nullptr, faces, 0));
}

}  // namespace
