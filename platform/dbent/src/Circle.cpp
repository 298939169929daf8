/*
 * Implements a circle entity kept as a centre, a radius, a unit normal and an extrusion thickness,
 * with its drawing, editing, curve queries and filing. Most geometry goes through a CircleFrame
 * built on demand from those members, so the curve parameter is an angle in radians from 0 to a
 * full turn and arc length is radius times parameter. Methods that change the circle check their
 * input first, then call assertWriteEnabled, then assign, so a refused call leaves it as it was. A
 * centre read from a file in entity coordinates is kept beside the world centre, and only the
 * filing methods use it.
 */
#include <dbent/Circle.h>

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/EntityIntersect.h>
#include <ge/CircArc3d.h>
#include <ge/EllipArc3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbCircle, L"AcDbCircle", ZcDbCurve, L"CIRCLE")

using namespace kxp::ent;

namespace {
// Version 2 adds the centre as a file gave it in the entity's own coordinate
// system; a record without one is written as version 1.
constexpr std::uint32_t kCircleVersion = 2;
}

ZcDbCircle::ZcDbCircle() = default;

// An unusable normal falls back to the Z axis because a constructor has no status to return.
// Centre and radius are stored unchecked, so callers such as getOffsetCurves test the radius
// beforehand.
ZcDbCircle::ZcDbCircle(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius)
    : mCenter(center), mRadius(radius), mNormal(IsValidNormal(normal) ? normal.normal() : ZcGeVector3d::kZAxis) {}

ZcDbCircle::~ZcDbCircle() = default;

ZcGePoint3d ZcDbCircle::center() const {
  assertReadEnabled();
  return mCenter;
}

// The kept entity-coordinate centre is not updated here. The filing methods hand it over together
// with the current centre and normal, and the choice between the two is made there.
Zcad::ErrorStatus ZcDbCircle::setCenter(const ZcGePoint3d& center) {
  if (!IsFinite(center)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = center;
  return Zcad::eOk;
}

double ZcDbCircle::radius() const {
  assertReadEnabled();
  return mRadius;
}

Zcad::ErrorStatus ZcDbCircle::setRadius(double radius) {
  // Zero is refused here, yet dwgInFields and dxfInFields accept a radius of 0 from a file. Code
  // that divides by the radius must therefore still allow for it, as getParamAtDist does.
  if (!std::isfinite(radius) || radius <= 0.0) return Zcad::eInvalidInput;
  // Must come before the assignment: the call checks the open mode and records the old state for
  // undo.
  assertWriteEnabled();
  mRadius = radius;
  return Zcad::eOk;
}

double ZcDbCircle::diameter() const { return 2.0 * radius(); }
// The diameter and circumference setters convert and pass on to setRadius, so they share its
// checks: a zero, negative or non-finite value gives eInvalidInput. A circumference of 4 pi sets a
// radius of 2.
Zcad::ErrorStatus ZcDbCircle::setDiameter(double diameter) { return setRadius(diameter / 2.0); }
double ZcDbCircle::circumference() const { return kTwoPi * radius(); }
Zcad::ErrorStatus ZcDbCircle::setCircumference(double circumference) { return setRadius(circumference / kTwoPi); }

double ZcDbCircle::thickness() const {
  assertReadEnabled();
  return mThickness;
}

// A negative thickness is valid and extrudes against the normal; 0 means a flat circle.
Zcad::ErrorStatus ZcDbCircle::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbCircle::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbCircle::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // The stored normal must have unit length: drawing multiplies it by the thickness, and the grip
  // code uses it to remove the out-of-plane part of a vector. Every method that sets it keeps to
  // this.
  mNormal = normal.normal();
  return Zcad::eOk;
}

// Makes no read check of its own; the methods here that call it have already called
// assertReadEnabled.
ZcGePoint3d ZcDbCircle::pointAt(double angle) const { return CircleFrame(mCenter, mNormal, mRadius).at(angle); }

// --- drawing and listing ---

bool ZcDbCircle::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  // Set before any geometry, so both circles and the generator lines carry the same marker.
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  mode->geometry().circle(mCenter, mRadius, mNormal);
  // With thickness the circle is drawn again at the far end of the extrusion, moved along the
  // normal by the signed thickness.
  if (mThickness != 0.0) {
    const ZcGeVector3d up = mNormal * mThickness;
    mode->geometry().circle(mCenter + up, mRadius, mNormal);
    // Four generator lines at the quadrants show the cylinder.
    for (int k = 0; k < 4; ++k) {
      const ZcGePoint3d p = pointAt(k * kHalfPi);
      const ZcGePoint3d seg[2] = {p, p + up};
      mode->geometry().polyline(2, seg);
    }
  }
  // True tells the host that no separate drawing per viewport is needed.
  return true;
}

void ZcDbCircle::list() const {
  ZcDbCurve::list();
  ListPoint(this, L"center point,", mCenter);
  ListValue(this, L"radius", mRadius);
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) ListVector(this, L"Extrusion direction", mNormal);
  ListValue(this, L"circumference", kTwoPi * mRadius);
  ListValue(this, L"area", kPi * mRadius * mRadius);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbCircle::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  // Any other transform would turn the circle into an ellipse, which this class cannot hold;
  // getTransformedCopy handles that case by making a new entity.
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  ZcGePoint3d c = mCenter;
  c.transformBy(xform);
  const CircleFrame f(mCenter, mNormal, mRadius);
  ZcGeVector3d n = f.n, xImage = f.x;
  n.transformBy(xform);
  xImage.transformBy(xform);
  // The frame's x axis has length 1, so the length of its image is the scale factor: a radius of 5
  // under a uniform scale of 3 gives an image of length 3 and a radius of 15.
  const double scale = xImage.length();
  if (!IsFinite(c) || !IsValidNormal(n) || !(scale > 0.0) || !std::isfinite(scale)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Has to run before mNormal is replaced, since the thickness is measured along the old normal.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mCenter = c;
  mNormal = n.normal();
  mRadius *= scale;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  pEnt = nullptr;
  assertReadEnabled();
  // A transform that keeps the circle round takes the base class path; only the others need a new
  // kind of curve.
  if (xform.isUniScaledOrtho()) return ZcDbCurve::getTransformedCopy(xform, pEnt);
  const CircleFrame f(mCenter, mNormal, mRadius);
  ZcGePoint3d c = mCenter;
  // Two perpendicular radius vectors describe the circle, and their images describe the resulting
  // conic. With radius 2 and a scale of 3 along f.x only, u becomes 6 long and v stays 2. The
  // images need not be perpendicular, so they cannot simply be taken as ellipse axes.
  ZcGeVector3d u = f.x * mRadius, v = f.y * mRadius;
  c.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  ZcDbCurve* conic = nullptr;
  const Zcad::ErrorStatus es = MakeConic(c, u, v, 0.0, kTwoPi, true, conic);
  if (es != Zcad::eOk) return es;
  CopyProperties(this, conic);
  pEnt = conic;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ArcExtents(CircleFrame(mCenter, mNormal, mRadius), 0.0, kTwoPi, mThickness, extents);
  return Zcad::eOk;
}

bool ZcDbCircle::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbCircle::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mCenter, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbCircle::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // Depends on the normal alone; the centre does not enter into the entity coordinate system.
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbCircle::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0103); }

// --- grips ---

Zcad::ErrorStatus ZcDbCircle::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(mCenter);
  for (int k = 0; k < 4; ++k) gripPoints.append(pointAt(k * kHalfPi));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  bool center = false;
  int quadrant = -1;
  // All indices are checked before anything moves, so one bad index leaves the circle unchanged.
  // When several quadrants are given, the last one in the list decides.
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] < 0 || indices[i] > 4) return Zcad::eInvalidIndex;
    if (indices[i] == 0)
      center = true;
    else
      quadrant = indices[i];
  }
  // The centre takes precedence: with it selected the whole circle moves and the quadrants follow,
  // so the radius must not change as well.
  if (center) {
    assertWriteEnabled();
    mCenter += offset;
    return Zcad::eOk;
  }
  // An empty index list is not an error and changes nothing.
  if (quadrant < 0) return Zcad::eOk;
  // The radius becomes the distance of the moved quadrant in the circle's plane.
  const ZcGeVector3d v = pointAt((quadrant - 1) * kHalfPi) + offset - mCenter;
  // Subtracting the part along the normal keeps the circle in its plane. With radius 5, moving a
  // quadrant by 12 along the tangent gives a vector of 5 and 12, so a radius of 13; moving it only
  // along the normal leaves 5.
  const double r = (v - mNormal * v.dotProduct(mNormal)).length();
  // Dragging a quadrant onto the centre would leave no circle, so the old radius stays and the
  // call still reports success.
  if (!(r > OnTol(mRadius))) return Zcad::eOk;
  assertWriteEnabled();
  mRadius = r;
  return Zcad::eOk;
}

// Wraps the points of the simpler overload, so both grip protocols share one numbering.
Zcad::ErrorStatus ZcDbCircle::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                            int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

Zcad::ErrorStatus ZcDbCircle::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  ZcDbIntArray indices;
  // The 5 is the number of grips getGripPoints produces, the centre and four quadrants; change
  // both together.
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, 5, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

// --- snaps, intersections, sub-entities ---

Zcad::ErrorStatus ZcDbCircle::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                             const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                             ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // Centre and quadrants are handed over separately because the general curve passed beside them
  // has no notion of these special points.
  SnapExtras extras;
  extras.hasCenter = true;
  extras.center = mCenter;
  for (int k = 0; k < 4; ++k) extras.quadrants.push_back(f.at(k * kHalfPi));
  const ZcGeCircArc3d ge(mCenter, f.n, f.x, mRadius, 0.0, kTwoPi);
  return CurveSnapPoints(this, ge, extras, osnapMode, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

// The null plane means a true intersection in space; the overload below passes its projection
// plane to the same routine.
Zcad::ErrorStatus ZcDbCircle::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDbCircle::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                            ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

Zcad::ErrorStatus ZcDbCircle::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                       const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                       ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);
}

Zcad::ErrorStatus ZcDbCircle::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                       ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return SimpleGsMarkers(subPath, gsMarkers);
}

ZcDbEntity* ZcDbCircle::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }

// --- curve protocol ---

bool ZcDbCircle::isClosed() const { return true; }
bool ZcDbCircle::isPeriodic() const { return true; }

Zcad::ErrorStatus ZcDbCircle::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getEndParam(double& param) const {
  assertReadEnabled();
  param = kTwoPi;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  // Uses angle 0 instead of a full turn, so that the end equals the start exactly; the sine of a
  // rounded 2 pi is not quite zero.
  point = pointAt(0.0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  // The small margin admits parameters that rounding has pushed just past either end, such as a
  // computed full turn. The angle is then used unclamped, which does no harm because the circle is
  // periodic.
  if (!std::isfinite(param) || param < -1e-12 || param > kTwoPi + 1e-12) return Zcad::eInvalidInput;
  point = pointAt(param);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // The tolerance grows with the largest coordinate involved, because points far from the origin
  // carry larger rounding errors than the radius alone would suggest.
  const double tol = OnTol(std::max(Magnitude(point), Magnitude(mCenter) + mRadius));
  if (!IsFinite(point) || f.distance(point) > tol) return Zcad::eInvalidInput;
  param = f.angleOf(point);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (!std::isfinite(param) || param < -1e-12 || param > kTwoPi + 1e-12) return Zcad::eInvalidInput;
  // Clamping keeps the distance within 0 and the circumference even when the parameter lies in the
  // accepted margin. With radius 2, parameter pi gives 2 pi.
  dist = mRadius * std::clamp(param, 0.0, kTwoPi);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  // Guards the division below, as a circle read from a file may have radius 0.
  if (!(mRadius > 0.0)) return Zcad::eDegenerateGeometry;
  const double len = kTwoPi * mRadius;
  if (!std::isfinite(dist) || dist < -OnTol(len) || dist > len + OnTol(len)) return Zcad::eInvalidInput;
  // The inverse of getDistAtParam: with radius 2, a distance of pi gives parameter pi / 2.
  param = std::clamp(dist / mRadius, 0.0, kTwoPi);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGePoint3d p;
  // Called only for its read check and its parameter range check; the point itself is discarded.
  // getSecondDeriv does the same.
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  firstDeriv = CircleFrame(mCenter, mNormal, mRadius).d1(param);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  ZcGePoint3d p;
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  secDeriv = CircleFrame(mCenter, mNormal, mRadius).d2(param);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve, bool) const {
  assertReadEnabled();
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  const CircleFrame f(mCenter, mNormal, mRadius);
  const ZcGeVector3d v = givenPnt - mCenter;
  const ZcGeVector3d inPlane = v - f.n * v.dotProduct(f.n);
  // A point on the circle's axis is equally far from the whole circle and has no angle, so the
  // point at angle 0 is returned.
  pointOnCurve = f.at(inPlane.isZeroLength() ? 0.0 : f.angleOf(givenPnt));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  if (!IsValidNormal(direction) || !IsFinite(givenPnt)) return Zcad::eInvalidInput;
  // Looking along the normal, the circle appears undistorted. Dropping the point onto the circle's
  // plane therefore reduces the question to the plain closest point.
  if (direction.isParallelTo(mNormal)) {
    const ZcGePoint3d onPlane = givenPnt - mNormal * (givenPnt - mCenter).dotProduct(mNormal);
    return getClosestPointTo(onPlane, pointOnCurve, extend);
  }
  const CircleFrame f(mCenter, mNormal, mRadius);
  const ZcGeCircArc3d ge(mCenter, f.n, f.x, mRadius, 0.0, kTwoPi);
  pointOnCurve = ge.projClosestPointTo(givenPnt, direction);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return getProjectedCurve(plane, plane.normal(), projCrv);
}

Zcad::ErrorStatus ZcDbCircle::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                ZcDbCurve*& projCrv) const {
  projCrv = nullptr;
  assertReadEnabled();
  // A direction lying in the target plane never meets it, so no projection exists.
  if (!IsValidNormal(projDir) || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  const ZcGeMatrix3d proj = ZcGeMatrix3d::projection(plane, projDir);
  const CircleFrame f(mCenter, mNormal, mRadius);
  ZcGePoint3d c = mCenter;
  // The same method as in getTransformedCopy: the images of two perpendicular radius vectors
  // define the projected conic.
  ZcGeVector3d u = f.x * mRadius, v = f.y * mRadius;
  c.transformBy(proj);
  u.transformBy(proj);
  v.transformBy(proj);
  Zcad::ErrorStatus es = MakeConic(c, u, v, 0.0, kTwoPi, true, projCrv);
  if (es != Zcad::eOk) return es;
  CopyProperties(this, projCrv);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  const double r = mRadius + offsetDist;
  // A positive distance grows the circle whatever its normal. Radius 5 with distance 2 gives 7,
  // while -5 or less leaves no circle and is refused.
  if (!(r > OnTol(mRadius))) return Zcad::eInvalidInput;
  auto* circle = new ZcDbCircle(mCenter, mNormal, r);
  CopyProperties(this, circle);
  circle->mThickness = mThickness;
  // The new circle is in no database; whoever receives the array becomes its owner.
  offsetCurves.append(circle);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                              ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!IsValidNormal(normal) || !normal.isParallelTo(mNormal)) return Zcad::eInvalidInput;
  // The sign of the distance is relative to the given normal. Seen from the opposite side it is
  // reversed: radius 5 with distance 2 and a normal against mNormal gives radius 3.
  return getOffsetCurves(normal.dotProduct(mNormal) > 0.0 ? offsetDist : -offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbCircle::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // The circle is passed as an ellipse with two equal radii.
  return SplineFromGe(ZcGeEllipArc3d(mCenter, f.x, f.y, mRadius, mRadius, 0.0, kTwoPi), this, spline);
}

Zcad::ErrorStatus ZcDbCircle::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(params, 0.0, kTwoPi, true, cuts);
  if (es != Zcad::eOk) return es;
  // An arc cannot run a full turn from a point back to it: two cuts at least.
  if (cuts.size() < 2) return Zcad::eInvalidInput;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const double a0 = cuts[i];
    // The last piece runs on through the start point to the first cut, one turn later. Cuts at 1
    // and 4 give arcs from 1 to 4 and from 4 to 1 + 2 pi, so the number of pieces equals the
    // number of cuts.
    const double a1 = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + kTwoPi;
    auto* piece = new ZcDbArc(mCenter, mNormal, mRadius, a0, a1);
    CopyProperties(this, piece);
    piece->setThickness(mThickness);
    curveSegments.append(piece);
  }
  return Zcad::eOk;
}

// A circle has no ends to move.
Zcad::ErrorStatus ZcDbCircle::extend(double) { return Zcad::eNotApplicable; }
Zcad::ErrorStatus ZcDbCircle::extend(bool, const ZcGePoint3d&) { return Zcad::eNotApplicable; }

Zcad::ErrorStatus ZcDbCircle::getArea(double& area) const {
  assertReadEnabled();
  area = kPi * mRadius * mRadius;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::reverseCurve() {
  assertWriteEnabled();
  // The angle runs counter-clockwise about the normal, so negating the normal reverses the travel.
  // The frame is derived from the normal, so the point at parameter 0 may change too.
  mNormal = -mNormal;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // Ownership of the new curve goes to the caller. It has the same frame and angle range as the
  // entity, so parameters agree between the two.
  pGeCurve = new ZcGeCircArc3d(mCenter, f.n, f.x, mRadius, 0.0, kTwoPi);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal, const ZcGeTol&) {
  // The type test makes the cast below valid. The closed test is needed as well, because a partial
  // arc has the same type.
  if (geCurve.type() != ZcGe::kCircArc3d || !geCurve.isClosed()) return Zcad::eInvalidInput;
  const auto& arc = static_cast<const ZcGeCircArc3d&>(geCurve);
  ZcGeVector3d n = arc.normal();
  // A caller's normal may only choose which way round the circle runs; one that is not parallel to
  // the curve's normal is refused.
  if (normal != nullptr) {
    if (!IsValidNormal(*normal) || !normal->isParallelTo(n)) return Zcad::eInvalidInput;
    n = *normal;
  }
  if (!(arc.radius() > 0.0) || !IsValidNormal(n)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = arc.center();
  mRadius = arc.radius();
  mNormal = n.normal();
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbCircle::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Decided before anything is written, because the version number comes first in the record and
  // tells the reader whether the extra point follows at the end.
  const bool keepOcs = KeptOcsPointNeeded(mCenter, mNormal, mHaveOcsCenter, mOcsCenter);
  filer->writeUInt32(keepOcs ? kCircleVersion : 1);
  filer->writePoint3d(mCenter);
  filer->writeDouble(mRadius);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  if (keepOcs) filer->writePoint3d(mOcsCenter);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbCircle::dwgInFields(ZcDbDwgFiler* filer) {
  // The fields must be read in exactly the order dwgOutFields writes them.
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kCircleVersion, &version);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c;
  double r = 0.0, thickness = 0.0;
  ZcGeVector3d n;
  filer->readPoint3d(&c);
  filer->readDouble(&r);
  filer->readDouble(&thickness);
  filer->readVector3d(&n);
  ZcGePoint3d ocs;
  // A version 1 record ends at the normal, so reading a further point would consume data belonging
  // to whatever follows.
  if (version >= 2) filer->readPoint3d(&ocs);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Values were read into locals, so a damaged record leaves the circle's own members untouched.
  // The error is also set on the filer so that later reads see it.
  if (!IsFinite(c) || !std::isfinite(r) || r < 0.0 || !std::isfinite(thickness) || !IsValidNormal(n) || !IsFinite(ocs)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mCenter = c;
  mRadius = r;
  mThickness = thickness;
  mNormal = n.normal();
  mOcsCenter = ocs;
  mHaveOcsCenter = version >= 2;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbCircle::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbCircle");
  // Thickness and normal are left out when they have their default values; dxfInFields starts from
  // the same defaults, 0 and the Z axis.
  if (mThickness != 0.0) filer->writeDouble(ZcDb::kDxfThickness, mThickness);
  // DXF stores a circle's centre in entity coordinates, not world coordinates.
  filer->writePoint3d(ZcDb::kDxfXCoord, OcsPointToWrite(mCenter, mNormal, mHaveOcsCenter, mOcsCenter));
  filer->writeDouble(ZcDb::kDxfReal, mRadius);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbCircle::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbCircle");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d ocs;
  double r = 0.0, thickness = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  bool haveCenter = false, haveRadius = false;
  // Groups are only collected here, each with a check of its value. The centre cannot be converted
  // yet, because the normal that defines its coordinate system may come after it.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: ocs = RbPoint(rb); haveCenter = true; return IsFinite(ocs);
      case 40: r = rb.resval.rreal; haveRadius = true; return std::isfinite(r) && r >= 0.0;
      case 39: thickness = rb.resval.rreal; return std::isfinite(thickness);
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // Centre and radius have no usable default, so their absence is an error; if both are missing,
  // the message names the centre.
  if (!haveCenter || !haveRadius)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: CIRCLE without %s", haveCenter ? L"radius" : L"centre");
  // Serves only to obtain the unit normal that the conversion below and the member need.
  const CircleFrame f(ZcGePoint3d::kOrigin, n, r);
  mCenter = OcsPointToWorld(ocs, f.n);
  // The coordinates are kept as read, since converting to world and back could alter the last
  // digits when the drawing is written again.
  mOcsCenter = ocs;
  mHaveOcsCenter = true;
  mRadius = r;
  mThickness = thickness;
  mNormal = f.n;
  return Zcad::eOk;
}
