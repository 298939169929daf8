// The curve protocol of a net through its working polyline: parameter
// conversions, rim points of body vertices, offsets, splits, intersections
// and the span under a point; and the plan helpers behind the offsets.
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtGeometry.h"

#include "NetworkTestSupport.h"
#include "NetworkTestWell.h"

#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using nttest::Build;
using nttest::Line;

// The curve calls hand over new objects as bare pointers in the list, so they must be freed here.
// Resetting the length afterwards leaves no dangling pointers behind, and a second call on the
// same list does nothing.
void DeleteAll(ZcDbVoidPtrArray& list) {
  for (int i = 0; i < list.length(); ++i) delete static_cast<ZcDbObject*>(list[i]);
  list.setLogicalLength(0);
}

// Without body vertices there are no rim points, so the working polyline has the same four
// vertices as the net and both conversions must return their input.
TEST(NetCurve, PlainNetParametersAreWorkingParameters) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 10}, {0, 20}});
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> vertexFlags, pipeFlags;
  EXPECT_EQ(net.get3dPolyline(poly, &vertexFlags, &pipeFlags), 1);
  EXPECT_EQ(poly.numVerts(), 4);
  EXPECT_EQ(pipeFlags.length(), 3);
  for (double p : {0.0, 0.25, 1.0, 1.5, 2.75, 2.999}) {
    EXPECT_NEAR(net.convertParamToLocal(p), p, 1e-9) << p;
    EXPECT_NEAR(net.convertParamToGlobal(p), p, 1e-9) << p;
  }
  // Four vertices give parameters 0 to 3. These values lie well outside, and the answer is exactly
  // -1, which no valid parameter can equal.
  for (double bad : {-0.1, 4.0, 7.0}) EXPECT_EQ(net.convertParamToLocal(bad), -1.0) << bad;
  double end = 0;
  ASSERT_EQ(net.getEndParam(end), Zcad::eOk);
  EXPECT_NEAR(end, 3.0, 1e-12);
  // The stored polyline's own elevation at the start, the net's elevation
  // through the working polyline.
  ZcGePoint3d start, at0;
  net.getStartPoint(start);
  net.getPointAtParam(0.0, at0);
  EXPECT_NEAR(start.z, 0.0, 1e-12);
  EXPECT_NEAR(at0.z, 100.0, 1e-12);
  EXPECT_TRUE(ZcGePoint2d(start.x, start.y).isEqualTo(ZcGePoint2d(at0.x, at0.y)));
}

TEST(NetCurve, WellsAddRimPointsExceptAtTheEnds) {
  nttest::WellKind wells;
  struct Case {
    std::initializer_list<int> at;
    int workingVerts;
  };
  // A line of 4 vertices 10 apart; a middle well adds two rim points, a
  // well at either end one.
  for (const Case& c : {Case{{}, 4}, Case{{1}, 6}, Case{{0}, 5}, Case{{3}, 5}, Case{{0, 1, 2, 3}, 10}}) {
    KxDbNet net;
    Build(net, Line(4));
    nttest::MakeWells(net, c.at);
    KxDb3dPolyline poly(1.0, 0.0);
    ZcArray<int> vertexFlags, pipeFlags;
    const int plain = net.get3dPolyline(poly, &vertexFlags, &pipeFlags);
    // With all four vertices as wells the sum is 4 centres plus 1 + 2 + 2 + 1 rim points, which
    // gives 10.
    EXPECT_EQ(poly.numVerts(), c.workingVerts);
    // The return value tells whether the working polyline matches the net vertex for vertex: 1
    // without wells, 0 as soon as a rim point was added.
    EXPECT_EQ(plain, c.workingVerts == 4 ? 1 : 0);
    EXPECT_EQ(vertexFlags.length(), c.workingVerts);
    EXPECT_EQ(pipeFlags.length(), c.workingVerts - 1);
    int centres = 0, pipes = 0;
    // A flag is 1 at a net vertex and 0 at a rim point, so the sum counts the centres. In the same
    // way the pipe flags are 1 on spans of pipe and 0 on the stretches between a rim and its
    // centre. One middle well gives 5 working spans, 3 of them pipe.
    for (int i = 0; i < vertexFlags.length(); ++i) centres += vertexFlags[i];
    for (int i = 0; i < pipeFlags.length(); ++i) pipes += pipeFlags[i];
    EXPECT_EQ(centres, 4);
    EXPECT_EQ(pipes, 3);  // one span of pipe between each pair of vertices
  }
}

// The whole part of a net parameter names the span and the fraction is the share of the path from
// centre to centre. Rim points shift the working parameters but must not shift these.
TEST(NetCurve, NetParameterIsTheShareOfPathBetweenCentres) {
  nttest::WellKind wells;
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 20}, {30, 20}});
  nttest::MakeWells(net, {1, 2});
  // Centre to centre distances: 10, 20, 20, whatever the rim points.
  const double centres[] = {0.0, 10.0, 30.0, 50.0};
  for (int k = 0; k < 3; ++k) {
    // The share stops short of 1 because k + 1 already belongs to the next span; the very end of
    // the net is checked after the loop.
    for (double f : {0.0, 0.25, 0.5, 0.9}) {
      double d = 0;
      ASSERT_EQ(net.getDistAtParam(k + f, d), Zcad::eOk);
      // For example, parameter 1.25 lies a quarter along the second span: 10 + 0.25 x 20 = 15.
      EXPECT_NEAR(d, centres[k] + f * (centres[k + 1] - centres[k]), 1e-9) << k + f;
      double back = 0;
      ASSERT_EQ(net.getParamAtDist(d, back), Zcad::eOk);
      EXPECT_NEAR(back, k + f, 1e-9);
      // The working parameter depends on how many rim points come before it, so its own value is
      // not compared, just the way there and back.
      const double local = net.convertParamToLocal(k + f);
      EXPECT_NEAR(net.convertParamToGlobal(local), k + f, 1e-9);
    }
  }
  double d = 0;
  net.getDistAtParam(3.0, d);
  EXPECT_NEAR(d, 50.0, 1e-9);
  // A point's parameter goes through the same conversion.
  double p = 0;
  // The plan position decides: (10, 10) is halfway along the span from (10, 0) to (10, 20), hence
  // 1.5, although z = 7 is far from the net's elevation.
  ASSERT_EQ(net.getParamAtPoint(ZcGePoint3d(10.0, 10.0, 7.0), p), Zcad::eOk);
  EXPECT_NEAR(p, 1.5, 1e-9);
}

TEST(NetCurve, SegmentEndsAreRimPointsWithRecordElevations) {
  nttest::WellKind wells;
  KxDbNet net;
  Build(net, Line(3));
  nttest::MakeWells(net, {1});
  // This changes the elevation in the span's own record, so the end of span 0 can differ from the
  // elevation stored elsewhere for the well.
  net.segmentInfo(0)->setZInEndOfSegment(97.0);
  ZcGePoint3d s, e;
  // Starts at a wrong value so that the 0.0 expected below proves the call wrote it.
  double bulge = 1.0;
  ASSERT_EQ(net.getSegment(0, s, e, bulge), 1);
  EXPECT_TRUE(s.isEqualTo(ZcGePoint3d(0, 0, 100.0)));
  // The well at x = 10 has a radius of 1, so the pipe ends at x = 9, and z comes from the record
  // set above.
  EXPECT_TRUE(e.isEqualTo(ZcGePoint3d(9.0, 0, 97.0)));
  EXPECT_EQ(bulge, 0.0);
  ASSERT_EQ(net.getSegment(1, s, e, bulge), 1);
  EXPECT_TRUE(s.isEqualTo(ZcGePoint3d(11.0, 0, net.segmentInfo(1)->zInStartOfSegment())));
  // Three vertices have spans 0 and 1; an index on either side of that range is answered with 0.
  EXPECT_EQ(net.getSegment(2, s, e, bulge), 0);
  EXPECT_EQ(net.getSegment(-1, s, e, bulge), 0);
}

TEST(NetCurve, SegmentIndexOfPoints) {
  KxDbNet net;
  Build(net, Line(4));
  EXPECT_EQ(net.segmentIndex(ZcGePoint3d(5, 0, 0)), 0);
  // A point on an inner vertex belongs to the span that starts there. The last vertex starts none,
  // so it falls to the span that ends there.
  EXPECT_EQ(net.segmentIndex(ZcGePoint3d(10, 0, 0)), 1);
  EXPECT_EQ(net.segmentIndex(ZcGePoint3d(30, 0, 0)), 2);  // the last vertex
  EXPECT_EQ(net.segmentIndex(ZcGePoint3d(25, 4, 0)), 2);  // off the net: its closest point
  EXPECT_EQ(net.segmentIndex(net.segmentInfo(1)), 1);
  // The cast selects the overload taking a segment record; a null record gives -1, the same as no
  // index.
  EXPECT_EQ(net.segmentIndex(static_cast<const KxDbSegmentInfo*>(nullptr)), -1);
}

TEST(NetCurve, IntersectionsSplitsAndProjection) {
  KxDbNet net;
  Build(net, Line(3));
  // The line runs at z = 3, far below the net, so the two meet in plan but not in space. The
  // crossing must still be found.
  ZcDbLine cross(ZcGePoint3d(15, -5, 3), ZcGePoint3d(15, 5, 3));
  ZcGePoint3dArray points;
  ASSERT_EQ(net.intersectWith(&cross, ZcDb::kOnBothOperands, points), Zcad::eOk);
  ASSERT_EQ(points.length(), 1);
  EXPECT_NEAR(points[0].x, 15.0, 1e-9);
  EXPECT_NEAR(points[0].y, 0.0, 1e-9);

  ZcGeDoubleArray params;
  // Parameter 0.5 cuts the first span at x = 5. The first piece is then a single span, so its
  // parameter 1.0 is its end and the distance there is its whole length.
  params.append(0.5);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(net.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  double length = 0;
  static_cast<KxDb3dPolyline*>(pieces[0])->getDistAtParam(1.0, length);
  EXPECT_NEAR(length, 5.0, 1e-9);
  DeleteAll(pieces);

  ZcDbPolyline plan;
  EXPECT_EQ(net.getPolyline(plan), 1);
  EXPECT_EQ(plan.numVerts(), 3u);

  // The source line lives on the stack and is just lent to the input list, while the flattened
  // copy in the output list is new and has to be deleted at the end.
  ZcDbLine raised(ZcGePoint3d(0, 0, 4), ZcGePoint3d(1, 1, 9));
  ZcArray<ZcDbEntity*> in, out;
  in.append(&raised);
  KxDbNet::projection(in, out);
  ASSERT_EQ(out.length(), 1);
  auto* flat = ZcDbLine::cast(out[0]);
  ASSERT_NE(flat, nullptr);
  EXPECT_NEAR(flat->startPoint().z, 0.0, 1e-12);
  EXPECT_NEAR(flat->endPoint().z, 0.0, 1e-12);
  delete out[0];
}

// --- offsets ---

// Span i of a polyline as a 2D arc or null for a straight span.
std::unique_ptr<ZcGeCircArc2d> SpanArc(const ZcDbPolyline& pl, unsigned int i) {
  double b = 0;
  pl.getBulgeAt(i, b);
  // A bulge this close to zero counts as straight, since an arc built from it would have a
  // practically endless radius. Callers must test for null.
  if (std::fabs(b) < 1e-12) return nullptr;
  ZcGePoint2d a, c;
  pl.getPointAt(i, a);
  // The index wraps round so that the last span of a closed polyline ends at vertex 0.
  pl.getPointAt((i + 1) % pl.numVerts(), c);
  return std::make_unique<ZcGeCircArc2d>(a, c, b, false);
}

// The cross product with the unit direction gives the distance to the endless line through a and
// b, not to the segment. That matters at corners, where an offset vertex can lie beyond the ends
// of its source span. The points a and b must differ, or there is no direction.
double DistToLine(const ZcGePoint2d& p, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGeVector2d u = (b - a).normal();
  const ZcGeVector2d v = p - a;
  return std::fabs(u.x * v.y - u.y * v.x);
}

// Every span of `offset` lies |d| from the matching span of `source`: lines
// parallel at |d|, arcs concentric with radius changed by |d|.
void ExpectSpansAway(const ZcDbPolyline& source, const ZcDbPolyline& offset, double d) {
  ASSERT_EQ(offset.numVerts(), source.numVerts());
  // A closed polyline has one span more than an open one with the same vertices, the span back to
  // the start.
  const unsigned int spans = source.isClosed() ? source.numVerts() : source.numVerts() - 1;
  for (unsigned int i = 0; i < spans; ++i) {
    ZcGePoint2d a, b, oa, ob;
    source.getPointAt(i, a);
    source.getPointAt((i + 1) % source.numVerts(), b);
    offset.getPointAt(i, oa);
    offset.getPointAt((i + 1) % offset.numVerts(), ob);
    auto arc = SpanArc(source, i);
    if (arc == nullptr) {
      // Both ends at the same distance make the spans parallel. Just the size is compared, not the
      // side on which the offset lies.
      EXPECT_NEAR(DistToLine(oa, a, b), std::fabs(d), 1e-9) << i;
      EXPECT_NEAR(DistToLine(ob, a, b), std::fabs(d), 1e-9) << i;
      continue;
    }
    auto oarc = SpanArc(offset, i);
    ASSERT_NE(oarc, nullptr) << i;
    EXPECT_LT(oarc->center().distanceTo(arc->center()), 1e-7) << i;
    // The radius grows or shrinks depending on the side of the offset, so the absolute difference
    // is compared.
    EXPECT_NEAR(std::fabs(oarc->radius() - arc->radius()), std::fabs(d), 1e-7) << i;
  }
}

TEST(NetOffset, VertexPreservingOffsetOpenAndClosed) {
  ZcDbPolyline open;
  open.addVertexAt(0, ZcGePoint2d(0, 0));
  // A bulge belongs to the span that starts at its vertex, so this arc runs from (20, 0) to (30,
  // 10).
  open.addVertexAt(1, ZcGePoint2d(20, 0), 0.4);
  open.addVertexAt(2, ZcGePoint2d(30, 10));
  open.addVertexAt(3, ZcGePoint2d(30, 30));
  ZcDbPolyline closed;
  closed.addVertexAt(0, ZcGePoint2d(0, 0));
  closed.addVertexAt(1, ZcGePoint2d(20, 0));
  closed.addVertexAt(2, ZcGePoint2d(20, 20), 0.3);
  closed.addVertexAt(3, ZcGePoint2d(0, 20));
  closed.setClosed(true);
  for (const ZcDbPolyline* source : {&open, &closed}) {
    // The two signs put the offset on opposite sides, so each arc is once widened and once
    // tightened.
    for (double d : {1.5, -2.0}) {
      std::unique_ptr<ZcDbEntity> made(kxobGetOffsetPoly(source, d));
      auto* offset = ZcDbPolyline::cast(made.get());
      ASSERT_NE(offset, nullptr) << d;
      EXPECT_EQ(offset->isClosed(), source->isClosed());
      ExpectSpansAway(*source, *offset, d);
    }
  }
  ZcDbLine notAPolyline(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  EXPECT_EQ(kxobGetOffsetPoly(&notAPolyline, 1.0), nullptr);
  ZcDbPolyline single;
  single.addVertexAt(0, ZcGePoint2d(0, 0));
  // One vertex makes no span to offset, and the answer is null as for an entity of another kind.
  EXPECT_EQ(kxobGetOffsetPoly(&single, 1.0), nullptr);
}

TEST(NetOffset, ThreeDPolylineKeepsItsElevations) {
  KxDb3dPolyline poly(1.0, 0.0);
  poly.addVertexAt(0, ZcGePoint3d(0, 0, 5));
  poly.addVertexAt(1, ZcGePoint3d(10, 0, 6));
  poly.addVertexAt(2, ZcGePoint3d(10, 10, 7));
  std::unique_ptr<ZcDbEntity> made(kxobGetOffsetPoly(&poly, 1.0));
  auto* offset = KxDb3dPolyline::cast(made.get());
  ASSERT_NE(offset, nullptr);
  ASSERT_EQ(offset->numVerts(), 3);
  // Elevations are carried over by index rather than computed, so they must match exactly: 5, 6
  // and 7.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(offset->elevationAt(i), 5.0 + i);
  ZcGePoint3d corner;
  offset->getPointAt(1, corner);
  // The new corner lies 1 away from both spans meeting at (10, 0), which puts it at (9, 1) or (11,
  // -1). The absolute values accept either side.
  EXPECT_NEAR(std::fabs(corner.x - 10.0), 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(corner.y), 1.0, 1e-9);
}

// The copy moves its plan vertices; vertex objects, ids, name and
// elevations stay as copied.
TEST(NetOffset, NetCopyMovesPlanVerticesOnly) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 10}});
  net.setUniqueName(L"В1");
  ZcDbVoidPtrArray out;
  // A distance of zero is no error, but no copy is added for it.
  EXPECT_EQ(net.getOffsetCurves(0.0, out), Zcad::eOk);
  EXPECT_EQ(out.length(), 0);
  ASSERT_EQ(net.getOffsetCurves(2.0, out), Zcad::eOk);
  ASSERT_EQ(out.length(), 1);
  // Takes over the copy from the list, which still holds the same pointer.
  std::unique_ptr<KxDbNet> copy(static_cast<KxDbNet*>(out[0]));
  ASSERT_EQ(copy->numVerts(), 3);
  EXPECT_EQ(copy->uniqueName(), net.uniqueName());
  for (int i = 0; i < 3; ++i) {
    int a = 0, b = 0;
    net.getVertexId(i, a);
    copy->getVertexId(i, b);
    EXPECT_EQ(a, b);
    double za = 0, zb = 0;
    net.getZInVertex(i, za);
    copy->getZInVertex(i, zb);
    EXPECT_EQ(za, zb);
  }
  ExpectSpansAway(*net.polyline(), *copy->polyline(), 2.0);
  // An arc of radius 1 cannot be offset 2 inwards: refused, nothing added.
  KxDbNet tight;
  Build(tight, {{0, 0}, {2, 0}, {10, 0}});
  // A bulge of 1 is a half circle, so the chord of 2 gives the radius of 1; moving it 2 inwards
  // would leave a radius of -1.
  tight.setBulgeAt(0, 1.0);
  // Just forgets the old pointer. DeleteAll here would free the copy, which its unique_ptr frees
  // again at the end of the test.
  out.setLogicalLength(0);
  const double inwards = -2.0;  // the centre lies to the left of a counter-clockwise arc
  EXPECT_EQ(tight.getOffsetCurves(inwards, out), Zcad::eInvalidInput);
  EXPECT_EQ(out.length(), 0);
  // Frees nothing when the call was refused as expected; it matters if the check above fails and a
  // copy was added.
  DeleteAll(out);
}

// --- arc helpers ---

TEST(NetArcs, BulgeFromThreePoints) {
  // Points on a circle of radius 5 from angle 0 through a middle angle to
  // the sweep: the bulge is tan(sweep / 4), negative when clockwise.
  for (double sweep : {0.3, std::numbers::pi / 2, std::numbers::pi, 4.0, 6.0}) {
    for (int sense : {1, -1}) {
      // Mirroring the angle turns the same sweep clockwise, which must give the same bulge with a
      // minus sign.
      auto at = [&](double a) { return ZcGePoint3d(5 * std::cos(sense * a), 5 * std::sin(sense * a), 0); };
      double b = 0;
      // The middle point lies at 0.3 of the sweep, not at half, so the result must not depend on
      // where between the ends it is taken.
      kxobGetBulgeFrom3Point(at(0), at(sweep * 0.3), at(sweep), b);
      // A quarter circle gives tan(pi / 8), about 0.414. Sweeps of 4.0 and 6.0 pass the half
      // circle, so their bulges exceed 1.
      EXPECT_NEAR(b, sense * std::tan(sweep / 4), 1e-9) << sweep << " " << sense;
    }
  }
  // Three points on one line define no circle; the starting 7 must be overwritten with 0, a
  // straight span.
  double b = 7;
  kxobGetBulgeFrom3Point(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0), ZcGePoint3d(3, 3, 0), b);
  EXPECT_EQ(b, 0.0);
}

TEST(NetArcs, SplitPiecesAddUpToTheArc) {
  for (double bulge : {0.2, 1.0, -0.5, 2.5}) {
    const ZcGeCircArc2d arc(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), bulge, false);
    for (double share : {0.2, 0.5, 0.8}) {
      const double t = arc.startAng() + share * (arc.endAng() - arc.startAng());
      double first = 0, second = 0;
      kxobSplitArc(arc, arc.evalPoint(t), first, second);
      // The arc tangent of a bulge is a quarter of its sweep, so these values add up where the
      // bulges themselves do not. Halving a half circle gives two bulges of about 0.414, not 0.5.
      EXPECT_NEAR(std::atan(first) + std::atan(second), std::atan(bulge), 1e-9) << bulge << " " << share;
      // A positive product means the piece turns the same way as the whole arc and is not empty.
      EXPECT_GT(first * bulge, 0.0);
      EXPECT_GT(second * bulge, 0.0);
    }
  }
}

// A point the net gives out lies at the pipe's elevation; asked back, it is
// found on the net (round trip of parameter, distance and direction).
TEST(NetCurve, PointsAtThePipesElevationAreFoundOnTheNet) {
  KxDbNet net;
  Build(net, {{0, 0}, {10, 0}, {10, 10}});
  for (int i = 0; i < 3; ++i) ASSERT_EQ(net.setZInVertex(i, 100.0 + i), 1);
  for (double p : {0.0, 0.5, 1.0, 1.25, 2.0}) {
    SCOPED_TRACE(p);
    ZcGePoint3d at;
    ASSERT_EQ(net.getPointAtParam(p, at), Zcad::eOk);
    // Makes sure the point really carries the pipe's elevation; at z = 0 the way back would prove
    // nothing about points in space.
    EXPECT_GT(at.z, 99.0);
    // The starting values differ from one another, so outputs left unwritten could not agree by
    // chance.
    double back = -1.0, dist = -1.0, expected = -2.0;
    ASSERT_EQ(net.getParamAtPoint(at, back), Zcad::eOk);
    EXPECT_NEAR(back, p, 1e-9);
    ASSERT_EQ(net.getDistAtParam(p, expected), Zcad::eOk);
    ASSERT_EQ(net.getDistAtPoint(at, dist), Zcad::eOk);
    EXPECT_NEAR(dist, expected, 1e-9);
    ZcGeVector3d byPoint, byParam;
    ASSERT_EQ(net.getFirstDeriv(at, byPoint), Zcad::eOk);
    ASSERT_EQ(net.getFirstDeriv(p, byParam), Zcad::eOk);
    // Just the plan directions are compared. At p = 1.0, the corner, both calls must choose the
    // same one of the two spans.
    EXPECT_NEAR(std::atan2(byPoint.y, byPoint.x), std::atan2(byParam.y, byParam.x), 1e-9);
  }
  // A vertex's distance from the start goes through its 3D position.
  EXPECT_NEAR(net.vertex(1)->distanceFromStart(), 10.0, 1e-9);
  // The net rises by 1 on each span of 10, yet the distances stay 10 and 20: they are measured in
  // plan, as the slope length would be about 10.05 per span.
  EXPECT_NEAR(net.vertex(2)->distanceFromStart(), 20.0, 1e-9);
}

}  // namespace
