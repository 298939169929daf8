// The line entity: its curve protocol against the geometry segment, offsets,
// splitting, extending, transformations and the errors of bad input.
#include <dbent/Line.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>

#include <db/Extents.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>

#include "CurveTestSupport.h"

using kxtest::Near;

namespace {

TEST(Line, ProtocolAgreesWithGeometrySegment) {
  const ZcGePoint3d s(1, 2, 3), e(7, -2, 5);
  ZcDbLine line(s, e);
  kxtest::ExpectMatchesGe(line, ZcGeLineSeg3d(s, e));
  // Starting from -1 makes a call that leaves its output unwritten fail the checks below.
  double p0 = -1, p1 = -1;
  line.getStartParam(p0);
  line.getEndParam(p1);
  // The parameter is the distance from the start.
  EXPECT_EQ(p0, 0.0);
  EXPECT_DOUBLE_EQ(p1, s.distanceTo(e));
  ZcGeVector3d d1;
  // (4, 0, 4) is the midpoint of the segment. Because the parameter is a distance, the first
  // derivative is the unit direction and not the full vector from start to end.
  ASSERT_EQ(line.getFirstDeriv(ZcGePoint3d(4, 0, 4), d1), Zcad::eOk);
  EXPECT_TRUE(Near(d1, (e - s).normal()));
}

TEST(Line, QueriesRefusePointsAndParametersOffTheSegment) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  double param = 0;
  ZcGePoint3d p;
  // One unit beside the line: a point off the curve is refused, not moved to the nearest place on
  // it.
  EXPECT_EQ(line.getParamAtPoint(ZcGePoint3d(5, 1, 0), param), Zcad::eInvalidInput);
  EXPECT_EQ(line.getParamAtPoint(ZcGePoint3d(11, 0, 0), param), Zcad::eInvalidInput);  // on the extension
  EXPECT_EQ(line.getPointAtParam(-0.5, p), Zcad::eInvalidInput);
  // NaN compares false with both ends of the range, so a test written as "below the start or above
  // the end" would let it through.
  EXPECT_EQ(line.getPointAtParam(std::nan(""), p), Zcad::eInvalidInput);
  EXPECT_EQ(line.getParamAtDist(10.5, param), Zcad::eInvalidInput);
  EXPECT_EQ(line.setStartPoint(ZcGePoint3d(INFINITY, 0, 0)), Zcad::eInvalidInput);
  EXPECT_EQ(line.setNormal(ZcGeVector3d(0, 0, 0)), Zcad::eInvalidInput);
  // The refused setter must leave the old start point in place.
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(0, 0, 0)));
}

TEST(Line, ClosestPointsWithAndWithoutExtensionAndDirection) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  ZcGePoint3d q;
  // The foot of the perpendicular is at x = 15, beyond the end at 10, so the answer is the end
  // point. With extension allowed, the second call returns the foot itself.
  ASSERT_EQ(line.getClosestPointTo(ZcGePoint3d(15, 3, 0), q), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(10, 0, 0)));
  ASSERT_EQ(line.getClosestPointTo(ZcGePoint3d(15, 3, 0), q, true), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(15, 0, 0)));
  // Seen along (1, 0, -1): the point (4, 2, 3) projects onto the line at x = 7.
  ASSERT_EQ(line.getClosestPointTo(ZcGePoint3d(4, 2, 3), ZcGeVector3d(1, 0, -1), q), Zcad::eOk);
  // Moving (4, 2, 3) by 3 along (1, 0, -1) brings it to (7, 2, 0), which is nearest to the line at
  // x = 7.
  EXPECT_TRUE(Near(q, ZcGePoint3d(7, 0, 0)));
  EXPECT_EQ(line.getClosestPointTo(ZcGePoint3d(4, 2, 3), ZcGeVector3d(0, 0, 0), q), Zcad::eInvalidInput);
}

TEST(Line, OffsetsLieAtTheDistanceOnTheRight) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  // Both signs are tried: 2.5 puts the offset at y = -2.5, and -1.0 puts it on the other side at y
  // = 1.
  for (double d : {2.5, -1.0}) {
    kxtest::Owned out;
    ASSERT_EQ(line.getOffsetCurves(d, out.items), Zcad::eOk);
    ASSERT_EQ(out.items.length(), 1);
    auto* off = ZcDbLine::cast(static_cast<ZcDbEntity*>(out.items[0]));
    ASSERT_NE(off, nullptr);
    // Positive to the right of +X seen from +Z: towards -Y.
    EXPECT_TRUE(Near(off->startPoint(), ZcGePoint3d(0, -d, 0)));
    EXPECT_TRUE(Near(off->endPoint(), ZcGePoint3d(10, -d, 0)));
  }
  // Seen from -Z the right side is +Y.
  kxtest::Owned flipped;
  ASSERT_EQ(line.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d(0, 0, -1), 1.0, flipped.items), Zcad::eOk);
  EXPECT_TRUE(Near(ZcDbLine::cast(static_cast<ZcDbEntity*>(flipped.items[0]))->startPoint(), ZcGePoint3d(0, 1, 0)));
  kxtest::Owned bad;
  // This normal is parallel to the line, so the plane it describes cannot contain the line and
  // there is no right-hand side to offset to.
  EXPECT_EQ(line.getOffsetCurvesGivenPlaneNormal(ZcGeVector3d(1, 0, 0), 1.0, bad.items), Zcad::eInvalidInput);
  // Start and end coincide, so the line has no direction from which to take a side.
  ZcDbLine point(ZcGePoint3d(1, 1, 1), ZcGePoint3d(1, 1, 1));
  EXPECT_EQ(point.getOffsetCurves(1.0, bad.items), Zcad::eDegenerateGeometry);
  // The array was passed to both refused calls, so this covers the two of them: an error adds no
  // curve.
  EXPECT_EQ(bad.items.length(), 0);
}

TEST(Line, SplitPiecesTileTheLine) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(0, 12, 0));
  line.setThickness(2.0);
  kxtest::Owned out;
  ZcGeDoubleArray params;
  // The cuts are out of order, hold 3 twice and include both ends of the line. They have to be
  // sorted, the repeat merged and the ends dropped, which leaves 3 and 9 and so three pieces.
  // Otherwise there would be pieces of zero length.
  for (double p : {9.0, 3.0, 3.0, 0.0, 12.0}) params.append(p);
  ASSERT_EQ(line.getSplitCurves(params, out.items), Zcad::eOk);
  ASSERT_EQ(out.items.length(), 3);
  const double cuts[] = {0, 3, 9, 12};
  for (int i = 0; i < 3; ++i) {
    auto* piece = ZcDbLine::cast(static_cast<ZcDbEntity*>(out.items[i]));
    EXPECT_TRUE(Near(piece->startPoint(), ZcGePoint3d(0, cuts[i], 0)));
    EXPECT_TRUE(Near(piece->endPoint(), ZcGePoint3d(0, cuts[i + 1], 0)));
    // The pieces inherit the properties of the line they were cut from, not just its geometry.
    EXPECT_EQ(piece->thickness(), 2.0);
  }
  // Split at points, one off the line: refused, nothing made.
  kxtest::Owned none;
  ZcGePoint3dArray pts;
  // The valid point comes first, so a split that made pieces while still checking its input would
  // leave some behind in the array.
  pts.append(ZcGePoint3d(0, 5, 0));
  pts.append(ZcGePoint3d(1, 5, 0));
  EXPECT_EQ(line.getSplitCurves(pts, none.items), Zcad::eInvalidInput);
  EXPECT_EQ(none.items.length(), 0);
  ZcGeDoubleArray outside;
  outside.append(13.0);
  EXPECT_EQ(line.getSplitCurves(outside, none.items), Zcad::eInvalidInput);
}

TEST(Line, ExtendKeepsTheLineAndRefusesShortening) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
  // The line is 5 long along (0.6, 0.8), so parameter 10 lies at (6, 8).
  ASSERT_EQ(line.extend(10.0), Zcad::eOk);
  EXPECT_TRUE(Near(line.endPoint(), ZcGePoint3d(6, 8, 0)));
  // A negative parameter lies before the start, so the start moves: -5 * (0.6, 0.8) = (-3, -4).
  // The line is now 15 long and its parameters count from the new start, which puts the 2.0 tried
  // next inside it.
  ASSERT_EQ(line.extend(-5.0), Zcad::eOk);
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(-3, -4, 0)));
  EXPECT_EQ(line.extend(2.0), Zcad::eInvalidInput);  // inside: that would shorten
  // The flag chooses the end to move: true for the start, false for the end.
  ASSERT_EQ(line.extend(true, ZcGePoint3d(-6, -8, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(-6, -8, 0)));
  EXPECT_EQ(line.extend(false, ZcGePoint3d(10, 0, 0)), Zcad::eInvalidInput);  // off the line
  // The origin is on the line's carrier but between its ends, so moving the end there would
  // shorten it.
  EXPECT_EQ(line.extend(false, ZcGePoint3d(0, 0, 0)), Zcad::eInvalidInput);   // behind the end
}

TEST(Line, TransformsExtentsPlaneAndReverse) {
  ZcDbLine line(ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 2, 0));
  line.setThickness(1.5);
  // A uniform scale acts on the thickness as well as on the points: 1.5 becomes 3.0.
  ASSERT_EQ(line.transformBy(ZcGeMatrix3d::scaling(2.0)), Zcad::eOk);
  EXPECT_TRUE(Near(line.endPoint(), ZcGePoint3d(2, 4, 0)));
  EXPECT_DOUBLE_EQ(line.thickness(), 3.0);
  // A non-uniform scale is fine for a line.
  ZcGeMatrix3d stretch;
  // A new matrix is the identity, so this entry stretches X alone: x goes from 2 to 6 while y and
  // the thickness stay.
  stretch.entry[0][0] = 3.0;
  ASSERT_EQ(line.transformBy(stretch), Zcad::eOk);
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(6, 0, 0)));
  ZcDbExtents ext;
  ASSERT_EQ(line.getGeomExtents(ext), Zcad::eOk);
  EXPECT_TRUE(Near(ext.minPoint(), ZcGePoint3d(6, 0, 0)));
  // The line itself lies at z = 0; the upper z of 3 comes from its thickness, which is extruded
  // along the normal.
  EXPECT_TRUE(Near(ext.maxPoint(), ZcGePoint3d(6, 4, 3)));
  ZcGePlane plane;
  ZcDb::Planarity planarity;
  ASSERT_EQ(line.getPlane(plane, planarity), Zcad::eOk);
  // Infinitely many planes contain a straight line, so the result is marked linear, and the next
  // check asks only that the returned plane holds both ends.
  EXPECT_EQ(planarity, ZcDb::kLinear);
  EXPECT_TRUE(plane.isOn(line.startPoint()) && plane.isOn(line.endPoint()));
  ASSERT_EQ(line.reverseCurve(), Zcad::eOk);
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(6, 4, 0)));
  // Projected onto the XY plane, along Z and along a slanted direction.
  ZcDbLine slope(ZcGePoint3d(0, 0, 2), ZcGePoint3d(4, 0, 6));
  ZcDbCurve* proj = nullptr;
  ASSERT_EQ(slope.getOrthoProjectedCurve(ZcGePlane::kXYPlane, proj), Zcad::eOk);
  // The caller owns the projected curve. It has to be taken over here, before the next call
  // overwrites the pointer.
  std::unique_ptr<ZcDbCurve> p1(proj);
  EXPECT_TRUE(Near(ZcDbLine::cast(proj)->endPoint(), ZcGePoint3d(4, 0, 0)));
  ASSERT_EQ(slope.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d(1, 0, 1), proj), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> p2(proj);
  // The slope runs along (4, 0, 4), parallel to the projection direction, so both ends land on one
  // point: (0, 0, 2) moves back by 2 and (4, 0, 6) by 6, each to x = -2. The result is still a
  // line, of zero length, and not an error.
  EXPECT_TRUE(Near(ZcDbLine::cast(proj)->startPoint(), ZcGePoint3d(-2, 0, 0)));
  EXPECT_TRUE(Near(ZcDbLine::cast(proj)->endPoint(), ZcGePoint3d(-2, 0, 0)));
  // A direction lying in the plane never reaches it.
  EXPECT_EQ(slope.getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d(1, 0, 0), proj), Zcad::eInvalidInput);
  double area = -1;
  EXPECT_EQ(line.getArea(area), Zcad::eOk);
  EXPECT_EQ(area, 0.0);
}

TEST(Line, GeometryCurveBothWays) {
  ZcDbLine line(ZcGePoint3d(0, 1, 2), ZcGePoint3d(3, 1, 2));
  ZcGeCurve3d* ge = nullptr;
  ASSERT_EQ(line.getZcGeCurve(ge), Zcad::eOk);
  // The geometry curve is handed over to the caller, as is the entity made from it below.
  std::unique_ptr<ZcGeCurve3d> owned(ge);
  EXPECT_EQ(ge->type(), ZcGe::kLineSeg3d);
  ZcDbCurve* made = nullptr;
  ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(*ge, made), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> madeOwned(made);
  ASSERT_NE(ZcDbLine::cast(made), nullptr);
  EXPECT_TRUE(Near(ZcDbLine::cast(made)->endPoint(), ZcGePoint3d(3, 1, 2)));
  // An unbounded line has no end points to give a segment, so it is refused.
  EXPECT_EQ(line.setFromZcGeCurve(ZcGeLine3d(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0))), Zcad::eInvalidInput);
}

TEST(XlineRay, ParametersEndsSplitAndOffsets) {
  ZcDbXline xline;
  xline.setBasePoint(ZcGePoint3d(1, 1, 0));
  // The direction is the vector from the base to the second point, (0, 3, 0), brought to unit
  // length. The base must therefore be set first.
  ASSERT_EQ(xline.setSecondPoint(ZcGePoint3d(1, 4, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(xline.unitDir(), ZcGeVector3d(0, 1, 0)));
  double p = 0;
  ZcGePoint3d pt;
  EXPECT_EQ(xline.getStartParam(p), Zcad::eNotApplicable);
  EXPECT_EQ(xline.getEndPoint(pt), Zcad::eNotApplicable);
  ASSERT_EQ(xline.getParamAtPoint(ZcGePoint3d(1, -9, 0), p), Zcad::eOk);
  // The parameter is the signed distance from the base: from y = 1 back to y = -9 is -10. The ray
  // below has the same base and refuses this very point.
  EXPECT_DOUBLE_EQ(p, -10);
  ZcDbRay ray;
  ray.setBasePoint(ZcGePoint3d(1, 1, 0));
  ray.setUnitDir(ZcGeVector3d(0, 2, 0));
  EXPECT_EQ(ray.getParamAtPoint(ZcGePoint3d(1, -9, 0), p), Zcad::eInvalidInput);  // behind the base
  ASSERT_EQ(ray.getStartPoint(pt), Zcad::eOk);
  EXPECT_TRUE(Near(pt, ZcGePoint3d(1, 1, 0)));
  EXPECT_EQ(ray.reverseCurve(), Zcad::eNotApplicable);
  // The xline cut twice: a ray back, a line, a ray on.
  kxtest::Owned pieces;
  ZcGeDoubleArray cuts;
  // Given in descending order on purpose. From the base at y = 1 the cuts fall at y = 6 and y =
  // -1, and the pieces still come out in the order of the xline's direction.
  cuts.append(5);
  cuts.append(-2);
  ASSERT_EQ(xline.getSplitCurves(cuts, pieces.items), Zcad::eOk);
  ASSERT_EQ(pieces.items.length(), 3);
  auto* back = ZcDbRay::cast(static_cast<ZcDbEntity*>(pieces.items[0]));
  auto* mid = ZcDbLine::cast(static_cast<ZcDbEntity*>(pieces.items[1]));
  auto* on = ZcDbRay::cast(static_cast<ZcDbEntity*>(pieces.items[2]));
  // Stops the test before a piece of the wrong kind is dereferenced as a null pointer.
  ASSERT_TRUE(back && mid && on);
  EXPECT_TRUE(Near(back->basePoint(), ZcGePoint3d(1, -1, 0)));
  // The first piece starts at the lower cut and runs backwards, against the xline's own direction,
  // since a ray is unbounded only away from its base.
  EXPECT_TRUE(Near(back->unitDir(), ZcGeVector3d(0, -1, 0)));
  EXPECT_TRUE(Near(mid->endPoint(), ZcGePoint3d(1, 6, 0)));
  EXPECT_TRUE(Near(on->basePoint(), ZcGePoint3d(1, 6, 0)));
  // Offsets to the right of +Y seen from +Z: towards +X.
  kxtest::Owned off;
  ASSERT_EQ(ray.getOffsetCurves(2, off.items), Zcad::eOk);
  EXPECT_TRUE(Near(ZcDbRay::cast(static_cast<ZcDbEntity*>(off.items[0]))->basePoint(), ZcGePoint3d(3, 1, 0)));
  ZcGePoint3d q;
  // The foot of the perpendicular, at y = -3, is behind the base, so the base is the nearest
  // point. Only with extension allowed does the ray reach the foot.
  ASSERT_EQ(ray.getClosestPointTo(ZcGePoint3d(5, -3, 0), q), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(1, 1, 0)));
  ASSERT_EQ(ray.getClosestPointTo(ZcGePoint3d(5, -3, 0), q, true), Zcad::eOk);
  EXPECT_TRUE(Near(q, ZcGePoint3d(1, -3, 0)));
  EXPECT_EQ(xline.setUnitDir(ZcGeVector3d(0, 0, 0)), Zcad::eInvalidInput);
}

}  // namespace
