/*
 * Stores a circular arc as a centre, radius, unit normal, thickness and two angles in radians, and
 * derives everything else from these when asked. An arc runs counterclockwise about its normal
 * from the start angle, and sweepOf turns the two stored angles into a positive sweep, so
 * parameters go from the start angle to start plus sweep and may pass a full turn. Geometric
 * methods build a CircleFrame from centre, normal and radius to move between angles and points.
 * Edits first work out new points or values, then assert write access, then store fields and
 * measure the angles again in the new frame. The filing methods also carry the centre as a file
 * gave it, beside the world centre.
 */
#include <dbent/Arc.h>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <ge/CircArc3d.h>
#include <ge/EllipArc3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbArc, L"AcDbArc", ZcDbCurve, L"ARC")

using namespace kxp::ent;

namespace {

// Version 2 adds the centre as a file gave it in the entity's own coordinate
// system; a record without one is written as version 1.
constexpr std::uint32_t kArcVersion = 2;

// The swept angle of an arc from its two angles: a full turn for equal ones.
double sweepOf(double start, double end) {
  // With start 270 degrees and end 90 degrees the difference is -180, which becomes a sweep of
  // 180. With both at 30 degrees the difference is 0, which the next line turns into a full turn,
  // so an arc can never have an empty sweep.
  const double s = NormAngle(end - start);
  return s <= 0.0 ? kTwoPi : s;
}

}  // namespace

ZcDbArc::ZcDbArc() = default;

// Both angles are brought into one turn, which the rest of the class relies on when it adds a
// sweep to the start angle. The radius is stored as given, without the check that setRadius makes.
ZcDbArc::ZcDbArc(const ZcGePoint3d& center, double radius, double startAngle, double endAngle)
    : mCenter(center), mRadius(radius), mStartAngle(NormAngle(startAngle)), mEndAngle(NormAngle(endAngle)) {}

// A normal that cannot be used falls back to the Z axis instead of failing, since a constructor
// has no status to return. A usable one is stored at unit length.
ZcDbArc::ZcDbArc(const ZcGePoint3d& center, const ZcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : mCenter(center),
      mRadius(radius),
      mStartAngle(NormAngle(startAngle)),
      mEndAngle(NormAngle(endAngle)),
      mNormal(IsValidNormal(normal) ? normal.normal() : ZcGeVector3d::kZAxis) {}

ZcDbArc::~ZcDbArc() = default;

ZcGePoint3d ZcDbArc::center() const {
  assertReadEnabled();
  return mCenter;
}

// As in the other setters, the input is tested before write access is asserted, so a refused value
// leaves the arc untouched. The centre kept from a file is not updated here; the filing methods
// compare it with the current centre and normal when they write.
Zcad::ErrorStatus ZcDbArc::setCenter(const ZcGePoint3d& center) {
  if (!IsFinite(center)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = center;
  return Zcad::eOk;
}

double ZcDbArc::radius() const {
  assertReadEnabled();
  return mRadius;
}

// Zero is refused here, but both readers accept a radius of zero. That is why methods dividing by
// the radius test it first.
Zcad::ErrorStatus ZcDbArc::setRadius(double radius) {
  if (!std::isfinite(radius) || radius <= 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRadius = radius;
  return Zcad::eOk;
}

double ZcDbArc::startAngle() const {
  assertReadEnabled();
  return mStartAngle;
}

Zcad::ErrorStatus ZcDbArc::setStartAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mStartAngle = NormAngle(angle);
  return Zcad::eOk;
}

double ZcDbArc::endAngle() const {
  assertReadEnabled();
  return mEndAngle;
}

Zcad::ErrorStatus ZcDbArc::setEndAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mEndAngle = NormAngle(angle);
  return Zcad::eOk;
}

double ZcDbArc::totalAngle() const {
  assertReadEnabled();
  return sweepOf(mStartAngle, mEndAngle);
}

double ZcDbArc::length() const {
  assertReadEnabled();
  return mRadius * sweepOf(mStartAngle, mEndAngle);
}

double ZcDbArc::thickness() const {
  assertReadEnabled();
  return mThickness;
}

Zcad::ErrorStatus ZcDbArc::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbArc::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbArc::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mNormal = normal.normal();
  return Zcad::eOk;
}

// Evaluates the circle at any angle with no range check, so an angle outside the arc gives a point
// on its missing part. getPointAtParam is the checked form.
void ZcDbArc::pointAt(double angle, ZcGePoint3d& p) const { p = CircleFrame(mCenter, mNormal, mRadius).at(angle); }

// --- drawing and listing ---

bool ZcDbArc::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  SetPieceMarker(mode);
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  // The drawing call takes a start direction and a sweep instead of two angles, so an arc through
  // angle zero needs no special case: 270 to 90 degrees is drawn from the 270 direction through
  // 180 degrees.
  const ZcGeVector3d startVec = f.x * std::cos(mStartAngle) + f.y * std::sin(mStartAngle);
  mode->geometry().circularArc(mCenter, mRadius, f.n, startVec, sweep);
  // A thickness draws the arc a second time, shifted along the normal, and joins the two with a
  // straight line at each end. A negative thickness shifts the other way.
  if (mThickness != 0.0) {
    const ZcGeVector3d up = f.n * mThickness;
    mode->geometry().circularArc(mCenter + up, mRadius, f.n, startVec, sweep);
    const ZcGePoint3d s = f.at(mStartAngle), e = f.at(mStartAngle + sweep);
    const ZcGePoint3d a[2] = {s, s + up};
    const ZcGePoint3d b[2] = {e, e + up};
    mode->geometry().polyline(2, a);
    mode->geometry().polyline(2, b);
  }
  return true;
}

void ZcDbArc::list() const {
  ZcDbCurve::list();
  ListPoint(this, L"center point,", mCenter);
  ListValue(this, L"radius", mRadius);
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) ListVector(this, L"Extrusion direction", mNormal);
  ListValue(this, L"start angle", mStartAngle * 180.0 / kPi);
  ListValue(this, L"end angle", mEndAngle * 180.0 / kPi);
  ListValue(this, L"length", length());
  ListValue(this, L"total angle", sweepOf(mStartAngle, mEndAngle) * 180.0 / kPi);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbArc::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  // Only a transform with equal scale in all directions keeps a circle a circle. For the others
  // getTransformedCopy makes a new entity, because this object cannot change its own type.
  if (!xform.isUniScaledOrtho()) return Zcad::eCannotScaleNonUniformly;
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  // The end points are taken before anything changes and are carried through the transform. Their
  // images give the new angles, which is needed because the frame built from the new normal may
  // have its zero direction elsewhere.
  ZcGePoint3d c = mCenter, s = f.at(mStartAngle), e = f.at(mStartAngle + sweep);
  c.transformBy(xform);
  s.transformBy(xform);
  e.transformBy(xform);
  ZcGeVector3d n = f.n, xImage = f.x;
  n.transformBy(xform);
  xImage.transformBy(xform);
  const double scale = xImage.length();
  // All results are tested before write access is asserted and the first field is changed, so a
  // transform that fails leaves the arc whole.
  if (!IsFinite(c) || !IsValidNormal(n) || !(scale > 0.0) || !std::isfinite(scale)) return Zcad::eInvalidInput;
  const bool mirror = xform.det() < 0.0;
  assertWriteEnabled();
  // This must come before mNormal is replaced, because the thickness is converted along the old
  // normal.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  mCenter = c;
  mNormal = n.normal();
  mRadius *= scale;
  // With the transform x to -x, normal Z and an arc from 0 to 90 degrees, the start lands at 180
  // and the end at 90. Swapping them gives 90 to 180, the mirrored quarter; without the swap the
  // arc would cover the other 270 degrees.
  const CircleFrame g(mCenter, mNormal, mRadius);
  double a0 = g.angleOf(s), a1 = g.angleOf(e);
  // A mirror turns the arc's sense about the (vector-transformed) normal.
  if (mirror) std::swap(a0, a1);
  // The ends of a full turn coincide, but rounding could leave their measured angles slightly
  // apart, and sweepOf would then give a tiny arc. Equal angles keep the full turn.
  if (sweep >= kTwoPi) a1 = a0;
  mStartAngle = a0;
  mEndAngle = a1;
  return Zcad::eOk;
}

// A uniform transform goes to the base class. Otherwise the arc is written as c + u cos t + v sin
// t, a form that any affine transform keeps with the same t, so the original start and end
// parameters still serve after c, u and v are transformed. The new curve is returned through pEnt,
// which stays null when MakeConic fails.
Zcad::ErrorStatus ZcDbArc::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  pEnt = nullptr;
  assertReadEnabled();
  if (xform.isUniScaledOrtho()) return ZcDbCurve::getTransformedCopy(xform, pEnt);
  const CircleFrame f(mCenter, mNormal, mRadius);
  ZcGePoint3d c = mCenter;
  ZcGeVector3d u = f.x * mRadius, v = f.y * mRadius;
  c.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  ZcDbCurve* conic = nullptr;
  const Zcad::ErrorStatus es =
      MakeConic(c, u, v, mStartAngle, mStartAngle + sweepOf(mStartAngle, mEndAngle), false, conic);
  if (es != Zcad::eOk) return es;
  CopyProperties(this, conic);
  pEnt = conic;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ArcExtents(CircleFrame(mCenter, mNormal, mRadius), mStartAngle, sweepOf(mStartAngle, mEndAngle), mThickness,
             extents);
  return Zcad::eOk;
}

bool ZcDbArc::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbArc::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mCenter, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbArc::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbArc::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0102); }

// --- grips ---

Zcad::ErrorStatus ZcDbArc::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  // The order start, end, middle, centre is a contract: moveGripPointsAt reads these positions as
  // indices 0 to 3.
  gripPoints.append(f.at(mStartAngle));
  gripPoints.append(f.at(mStartAngle + sweep));
  gripPoints.append(f.at(mStartAngle + sweep / 2.0));
  gripPoints.append(mCenter);
  return Zcad::eOk;
}

// Rebuilds the arc through three points while keeping the side its normal points to. Otherwise
// dragging the middle grip across the chord would turn the normal over, and the thickness with it.
Zcad::ErrorStatus ZcDbArc::refit(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e) {
  ZcGe::ErrorCondition err = ZcGe::kOk;
  ZcGeCircArc3d arc;
  arc.set(s, m, e, err);
  // Points that make no arc (collinear or coincident) leave the arc as it is.
  if (err != ZcGe::kOk || !(arc.radius() > 0.0) || !std::isfinite(arc.radius())) return Zcad::eOk;
  ZcGeVector3d n = arc.normal();
  // For points that run clockwise about the kept normal, the three-point arc has the opposite
  // normal. The normal is then negated, and the start and end are exchanged below so that the arc
  // still passes through m.
  const bool flip = n.dotProduct(mNormal) < 0.0;
  if (flip) n = -n;
  assertWriteEnabled();
  mCenter = arc.center();
  mRadius = arc.radius();
  mNormal = n.normal();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // The three-point arc runs from s through m to e about its own normal; seen
  // from the kept normal it may run the other way.
  mStartAngle = f.angleOf(flip ? e : s);
  mEndAngle = f.angleOf(flip ? s : e);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // Flags make a repeated index harmless: the offset is applied once. An index outside 0 to 3 ends
  // the call before anything has moved.
  bool moved[4] = {false, false, false, false};
  for (int i = 0; i < indices.length(); ++i) {
    if (indices[i] < 0 || indices[i] > 3) return Zcad::eInvalidIndex;
    moved[indices[i]] = true;
  }
  if (!moved[0] && !moved[1] && !moved[2] && !moved[3]) return Zcad::eOk;
  if (moved[3] || (moved[0] && moved[1] && moved[2]) || (moved[0] && moved[1])) {
    // The centre, or both ends: the arc moves as a whole.
    assertWriteEnabled();
    mCenter += offset;
    return Zcad::eOk;
  }
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  getGripPoints(g, modes, ids);
  // The grip order differs from the argument order of refit: the middle point is grip 2 but goes
  // between start and end. With only the end moved, the new arc still passes through the old start
  // and middle, so centre and radius both change.
  ZcGePoint3d s = g[0], e = g[1], m = g[2];
  if (moved[0]) s += offset;
  if (moved[1]) e += offset;
  if (moved[2]) m += offset;
  return refit(s, m, e);
}

Zcad::ErrorStatus ZcDbArc::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

Zcad::ErrorStatus ZcDbArc::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  ZcDbIntArray indices;
  // The 4 is the number of points that getGripPoints appends. It has to change together with the
  // size and index test of the moved array.
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, 4, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

// --- snaps, intersections, sub-entities ---

Zcad::ErrorStatus ZcDbArc::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                          const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                          ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  SnapExtras extras;
  extras.hasCenter = true;
  extras.center = mCenter;
  for (int k = 0; k < 4; ++k) {
    const double a = k * kHalfPi;
    // A quadrant point is offered only where the arc reaches it. For an arc from 45 to 200 degrees
    // the sweep is 155; the offsets of 0, 90, 180 and 270 from the start are 315, 45, 135 and 225,
    // so only 90 and 180 qualify.
    if (NormAngle(a - mStartAngle) <= sweep + 1e-12) extras.quadrants.push_back(f.at(a));
  }
  const ZcGeCircArc3d ge(mCenter, f.n, f.x, mRadius, mStartAngle, mStartAngle + sweep);
  return CurveSnapPoints(this, ge, extras, osnapMode, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus ZcDbArc::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                         Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDbArc::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                         ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

Zcad::ErrorStatus ZcDbArc::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark, const ZcGePoint3d&,
                                                    const ZcGeMatrix3d&, int& numPaths, ZcDbFullSubentPath*& subentPaths,
                                                    int, ZcDbObjectId*) const {
  return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);
}

Zcad::ErrorStatus ZcDbArc::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                    ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return SimpleGsMarkers(subPath, gsMarkers);
}

ZcDbEntity* ZcDbArc::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }

// --- curve protocol ---

bool ZcDbArc::isClosed() const { return false; }
// Constant, like isClosed above: even an arc with equal angles, whose ends coincide, answers false
// to both.
bool ZcDbArc::isPeriodic() const { return false; }

Zcad::ErrorStatus ZcDbArc::getStartParam(double& param) const {
  assertReadEnabled();
  param = mStartAngle;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getEndParam(double& param) const {
  assertReadEnabled();
  // The end parameter is not the stored end angle when the arc passes angle zero. From 270 to 90
  // degrees it is 450, so parameters grow steadily along the arc; callers must not bring it back
  // into one turn.
  param = mStartAngle + sweepOf(mStartAngle, mEndAngle);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  pointAt(mStartAngle, point);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  pointAt(mStartAngle + sweepOf(mStartAngle, mEndAngle), point);
  return Zcad::eOk;
}

namespace {
// Whether param lies in [lo, hi] within an angular tolerance.
bool inRange(double param, double lo, double hi, double tol) {
  return std::isfinite(param) && param >= lo - tol && param <= hi + tol;
}
}  // namespace

Zcad::ErrorStatus ZcDbArc::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  const double hi = mStartAngle + sweepOf(mStartAngle, mEndAngle);
  // The tolerance grows with the size of the end parameter to absorb rounding in start plus sweep.
  // A parameter just outside is accepted and evaluated as it stands, not clamped.
  if (!inRange(param, mStartAngle, hi, 1e-12 * (1.0 + std::fabs(hi)))) return Zcad::eInvalidInput;
  pointAt(param, point);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // The distance tolerance follows the size of the coordinates, since points far from the origin
  // carry larger rounding errors. Dividing it by the radius below gives the matching angle, or
  // zero for a zero radius.
  const double tol = OnTol(std::max(Magnitude(point), Magnitude(mCenter) + mRadius));
  if (!IsFinite(point) || f.distance(point) > tol) return Zcad::eInvalidInput;
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  double rel = NormAngle(f.angleOf(point) - mStartAngle);
  const double angTol = mRadius > 0.0 ? tol / mRadius : 0.0;
  // Just before the start (within the tolerance) counts as the start.
  if (rel > sweep + angTol) {
    if (kTwoPi - rel <= angTol)
      rel = 0.0;
    else
      return Zcad::eInvalidInput;
  }
  // A point just past the end, within the tolerance, is held to the end parameter, so the result
  // always lies in the range the other curve methods accept.
  param = mStartAngle + std::min(rel, sweep);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  const double hi = mStartAngle + sweepOf(mStartAngle, mEndAngle);
  if (!inRange(param, mStartAngle, hi, 1e-12 * (1.0 + std::fabs(hi)))) return Zcad::eInvalidInput;
  // Clamping removes the slight excess that the range test lets through, so the distance is never
  // negative or longer than the arc.
  dist = mRadius * (std::clamp(param, mStartAngle, hi) - mStartAngle);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (!(mRadius > 0.0)) return Zcad::eDegenerateGeometry;
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  const double len = mRadius * sweep;
  // The inverse of getDistAtParam. With radius 2 and a sweep of 90 degrees the length is pi; a
  // distance of pi / 2 divided by the radius gives 45 degrees past the start.
  if (!inRange(dist, 0.0, len, OnTol(len))) return Zcad::eInvalidInput;
  param = mStartAngle + std::clamp(dist / mRadius, 0.0, sweep);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGePoint3d p;
  // The point itself is not used: the call checks read access and the parameter range, so
  // derivatives are refused for the same parameters as points.
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  firstDeriv = CircleFrame(mCenter, mNormal, mRadius).d1(param);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  ZcGePoint3d p;
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  secDeriv = CircleFrame(mCenter, mNormal, mRadius).d2(param);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                             bool extend) const {
  assertReadEnabled();
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  const ZcGeVector3d v = givenPnt - mCenter;
  // Removing the part along the normal shows whether the point lies on the circle's axis, where no
  // angle can be measured.
  const ZcGeVector3d inPlane = v - f.n * v.dotProduct(f.n);
  // From the axis every point is equally close: the start.
  const double a = inPlane.isZeroLength() ? mStartAngle : f.angleOf(givenPnt);
  const double rel = NormAngle(a - mStartAngle);
  if (extend || rel <= sweep) {
    pointOnCurve = f.at(a);
    return Zcad::eOk;
  }
  // When the point's direction falls in the gap, distance along the arc grows with the angle away
  // from that direction, so the closest point must be one of the two ends. A tie gives the start.
  const ZcGePoint3d s = f.at(mStartAngle), e = f.at(mStartAngle + sweep);
  pointOnCurve = givenPnt.distanceTo(s) <= givenPnt.distanceTo(e) ? s : e;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                             ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  if (!IsValidNormal(direction) || !IsFinite(givenPnt)) return Zcad::eInvalidInput;
  // Seen along the normal the arc keeps its shape: the plain closest point
  // of the point brought into the arc's plane.
  if (direction.isParallelTo(mNormal)) {
    const ZcGeVector3d n = mNormal.normal();
    const ZcGePoint3d onPlane = givenPnt - n * (givenPnt - mCenter).dotProduct(n);
    return getClosestPointTo(onPlane, pointOnCurve, extend);
  }
  const CircleFrame f(mCenter, mNormal, mRadius);
  // Extending means searching the whole circle, so the sweep becomes a full turn from the same
  // start.
  const double sweep = extend ? kTwoPi : sweepOf(mStartAngle, mEndAngle);
  const ZcGeCircArc3d ge(mCenter, f.n, f.x, mRadius, mStartAngle, mStartAngle + sweep);
  pointOnCurve = ge.projClosestPointTo(givenPnt, direction);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return getProjectedCurve(plane, plane.normal(), projCrv);
}

Zcad::ErrorStatus ZcDbArc::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                             ZcDbCurve*& projCrv) const {
  projCrv = nullptr;
  assertReadEnabled();
  // A direction that lies in the plane never meets it, so no projection exists. On this refusal
  // projCrv is already null.
  if (!IsValidNormal(projDir) || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  const ZcGeMatrix3d proj = ZcGeMatrix3d::projection(plane, projDir);
  const CircleFrame f(mCenter, mNormal, mRadius);
  ZcGePoint3d c = mCenter;
  // The projected radius vectors need not stay equal or perpendicular. The form c + u cos t + v
  // sin t still holds for them, so MakeConic receives the same parameter range as the arc.
  ZcGeVector3d u = f.x * mRadius, v = f.y * mRadius;
  c.transformBy(proj);
  u.transformBy(proj);
  v.transformBy(proj);
  Zcad::ErrorStatus es = MakeConic(c, u, v, mStartAngle, mStartAngle + sweepOf(mStartAngle, mEndAngle), false, projCrv);
  if (es != Zcad::eOk) return es;
  CopyProperties(this, projCrv);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  // A positive distance goes outwards. With radius 10 an offset of -4 gives 6, while -10 or less
  // leaves no radius and is refused.
  const double r = mRadius + offsetDist;
  if (!(r > OnTol(mRadius))) return Zcad::eInvalidInput;
  auto* arc = new ZcDbArc(mCenter, mNormal, r, mStartAngle, mEndAngle);
  CopyProperties(this, arc);
  arc->mThickness = mThickness;
  offsetCurves.append(arc);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                           ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!IsValidNormal(normal) || !normal.isParallelTo(mNormal)) return Zcad::eInvalidInput;
  // Seen from the opposite side the arc runs clockwise: right is inwards.
  return getOffsetCurves(normal.dotProduct(mNormal) > 0.0 ? offsetDist : -offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbArc::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double a0 = mStartAngle, a1 = mStartAngle + sweepOf(mStartAngle, mEndAngle);
  // The arc is passed on as an elliptical arc with two equal radii, over the same frame and
  // parameter range.
  return SplineFromGe(ZcGeEllipArc3d(mCenter, f.x, f.y, mRadius, mRadius, a0, a1), this, spline);
}

Zcad::ErrorStatus ZcDbArc::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  const double hi = mStartAngle + sweep;
  // Parameters may be given as plain angles: bring those below the start
  // into the arc's range.
  ZcGeDoubleArray adjusted;
  for (int i = 0; i < params.length(); ++i) {
    double p = params[i];
    // For an arc from 270 to 90 degrees the range is 270 to 450, so a cut given as 0 becomes 360.
    // The shift is made only when the result falls inside the range; other values pass on
    // unchanged for InnerSplitParams to judge.
    if (std::isfinite(p) && p < mStartAngle - 1e-12 && p + kTwoPi <= hi + 1e-12) p += kTwoPi;
    adjusted.append(p);
  }
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(adjusted, mStartAngle, hi, false, cuts);
  if (es != Zcad::eOk) return es;
  // Adding both ends lets each neighbouring pair form one piece. An arc from 0 to 180 degrees cut
  // at 60 and 90 gives 0 to 60, 60 to 90 and 90 to 180. The pieces are new objects handed over
  // through curveSegments.
  cuts.insert(cuts.begin(), mStartAngle);
  cuts.push_back(hi);
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    auto* piece = new ZcDbArc(mCenter, mNormal, mRadius, cuts[i], cuts[i + 1]);
    CopyProperties(this, piece);
    piece->mThickness = mThickness;
    curveSegments.append(piece);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::extend(double newParam) {
  assertReadEnabled();
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  const double hi = mStartAngle + sweep;
  if (!std::isfinite(newParam) || (newParam >= mStartAngle && newParam <= hi)) return Zcad::eInvalidInput;
  // The sweep is measured from the end that stays. For 30 to 120 degrees, a new parameter of -30
  // gives 150 and moves the start to 330. A parameter of 390 gives 360 and is refused, because its
  // end angle would equal the start.
  const double newSweep = newParam < mStartAngle ? hi - newParam : newParam - mStartAngle;
  if (newSweep >= kTwoPi) return Zcad::eInvalidInput;
  assertWriteEnabled();
  if (newParam < mStartAngle)
    mStartAngle = NormAngle(newParam);
  else
    mEndAngle = NormAngle(newParam);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double tol = OnTol(std::max(Magnitude(toPoint), Magnitude(mCenter) + mRadius));
  if (!IsFinite(toPoint) || f.distance(toPoint) > tol) return Zcad::eInvalidInput;
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  const double rel = NormAngle(f.angleOf(toPoint) - mStartAngle);
  const double angTol = mRadius > 0.0 ? tol / mRadius : 0.0;
  // The point must lie off the arc (on the circle's missing part).
  if (rel <= sweep + angTol || kTwoPi - rel <= angTol) return Zcad::eInvalidInput;
  assertWriteEnabled();
  if (extendStart)
    mStartAngle = f.angleOf(toPoint);
  else
    mEndAngle = f.angleOf(toPoint);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getArea(double& area) const {
  assertReadEnabled();
  const double t = sweepOf(mStartAngle, mEndAngle);
  // The area between the arc and its chord: the sector less the triangle to the centre. With
  // radius 2 and a quarter turn it is 4 (1.5708 - 1) / 2, about 1.14. Beyond a half turn the sine
  // is negative and the triangle is added; a full turn gives the whole disc.
  area = mRadius * mRadius * (t - std::sin(t)) / 2.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::reverseCurve() {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  const double sweep = sweepOf(mStartAngle, mEndAngle);
  // The end points are taken in the old frame, before the normal turns over. An arc only runs
  // counterclockwise about its normal, so reversing it means negating the normal and measuring the
  // old end as the new start.
  const ZcGePoint3d s = f.at(mStartAngle), e = f.at(mStartAngle + sweep);
  assertWriteEnabled();
  mNormal = -mNormal;
  const CircleFrame g(mCenter, mNormal, mRadius);
  mStartAngle = g.angleOf(e);
  mEndAngle = sweep >= kTwoPi ? mStartAngle : g.angleOf(s);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  const CircleFrame f(mCenter, mNormal, mRadius);
  // The caller receives a new curve object whose angles are the arc's own parameters, with the end
  // beyond a full turn where the sweep passes angle zero.
  pGeCurve = new ZcGeCircArc3d(mCenter, f.n, f.x, mRadius, mStartAngle, mStartAngle + sweepOf(mStartAngle, mEndAngle));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal, const ZcGeTol&) {
  // The type must be tested before the cast below, which makes no check of its own.
  if (geCurve.type() != ZcGe::kCircArc3d) return Zcad::eInvalidInput;
  const auto& arc = static_cast<const ZcGeCircArc3d&>(geCurve);
  ZcGeVector3d n = arc.normal();
  const ZcGePoint3d s = arc.startPoint(), e = arc.endPoint();
  const double sweep = arc.endAng() - arc.startAng();
  bool flip = false;
  // A caller may choose which side the normal points to, but only along the curve's own axis.
  // Choosing the opposite side exchanges start and end, so the same part of the circle is kept.
  if (normal != nullptr) {
    if (!IsValidNormal(*normal) || !normal->isParallelTo(n)) return Zcad::eInvalidInput;
    flip = normal->dotProduct(n) < 0.0;
    if (flip) n = -n;
  }
  if (!(arc.radius() > 0.0) || !IsValidNormal(n)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = arc.center();
  mRadius = arc.radius();
  mNormal = n.normal();
  const CircleFrame f(mCenter, mNormal, mRadius);
  mStartAngle = f.angleOf(flip ? e : s);
  // A sweep within rounding of a full turn is stored as equal angles, since measuring two
  // coinciding ends could yield a tiny arc.
  mEndAngle = sweep >= kTwoPi - 1e-12 ? mStartAngle : f.angleOf(flip ? s : e);
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbArc::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The version depends on the data: the kept centre is written only when it is needed beside the
  // world centre, and the reader uses the version number to know whether that last point follows.
  const bool keepOcs = KeptOcsPointNeeded(mCenter, mNormal, mHaveOcsCenter, mOcsCenter);
  filer->writeUInt32(keepOcs ? kArcVersion : 1);
  filer->writePoint3d(mCenter);
  filer->writeDouble(mRadius);
  filer->writeDouble(mStartAngle);
  filer->writeDouble(mEndAngle);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  if (keepOcs) filer->writePoint3d(mOcsCenter);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbArc::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  es = ReadDwgVersion(filer, kArcVersion, &version);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c;
  double r = 0.0, a0 = 0.0, a1 = 0.0, thickness = 0.0;
  ZcGeVector3d n;
  filer->readPoint3d(&c);
  filer->readDouble(&r);
  filer->readDouble(&a0);
  filer->readDouble(&a1);
  filer->readDouble(&thickness);
  filer->readVector3d(&n);
  ZcGePoint3d ocs;
  if (version >= 2) filer->readPoint3d(&ocs);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // Values are read into locals and tested together before any is stored, so a bad record leaves
  // this class's fields as they were. The base class has read its own part by then.
  if (!IsFinite(c) || !std::isfinite(r) || r < 0.0 || !std::isfinite(a0) || !std::isfinite(a1) ||
      !std::isfinite(thickness) || !IsValidNormal(n) || !IsFinite(ocs)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mCenter = c;
  mRadius = r;
  mStartAngle = NormAngle(a0);
  mEndAngle = NormAngle(a1);
  mThickness = thickness;
  mNormal = n.normal();
  mOcsCenter = ocs;
  // A version 1 record clears the flag, so a kept centre from an earlier read is not used with the
  // new one.
  mHaveOcsCenter = version >= 2;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbArc::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbCircle");
  // Thickness and normal are left out at their defaults of zero and the Z axis, the values
  // dxfInFields starts from when the groups are absent.
  if (mThickness != 0.0) filer->writeDouble(ZcDb::kDxfThickness, mThickness);
  filer->writePoint3d(ZcDb::kDxfXCoord, OcsPointToWrite(mCenter, mNormal, mHaveOcsCenter, mOcsCenter));
  filer->writeDouble(ZcDb::kDxfReal, mRadius);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbArc");
  filer->writeDouble(ZcDb::kDxfAngle, mStartAngle * 180.0 / kPi);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(51), mEndAngle * 180.0 / kPi);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbArc::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbCircle");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d ocs;
  double r = 0.0, thickness = 0.0, a0 = 0.0, a1 = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  bool haveCenter = false, haveRadius = false;
  // Returning false refuses a value, while groups with other codes are passed over. The centre is
  // only collected here, because the normal that defines its coordinate system may come after it.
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
  es = ExpectSubclass(filer, L"AcDbArc");
  if (es != Zcad::eOk) return es;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 50: a0 = rb.resval.rreal; return std::isfinite(a0);
      case 51: a1 = rb.resval.rreal; return std::isfinite(a1);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // Centre and radius are required, but angles are not: with both left at zero the arc reads as a
  // full turn.
  if (!haveCenter || !haveRadius)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: ARC without %s", haveCenter ? L"radius" : L"centre");
  // Built at the origin because just its normal is used, both to convert the centre to world
  // coordinates and as the stored normal.
  const CircleFrame f(ZcGePoint3d::kOrigin, n, r);
  mCenter = OcsPointToWorld(ocs, f.n);
  mOcsCenter = ocs;
  mHaveOcsCenter = true;
  mRadius = r;
  mThickness = thickness;
  mNormal = f.n;
  mStartAngle = NormAngle(a0 * kPi / 180.0);
  mEndAngle = NormAngle(a1 * kPi / 180.0);
  return Zcad::eOk;
}
