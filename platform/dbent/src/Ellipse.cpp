/*
 * Implements an elliptical arc entity held as centre, unit normal, major axis vector, radius ratio
 * and a parameter range. A point is centre + major * cos t + (normal x major) * ratio * sin t, and
 * pointAt() is the one place that evaluates it. Setters and readers pass their range through
 * setParams(), which keeps the start within one turn and the end above it by at most a full turn.
 * Transforms, projections and imported curves go through PrincipalAxes(), which turns two
 * conjugate half-axes back into major and minor. Lengths, closest points, sampling and splines are
 * delegated to a temporary ZcGeEllipArc3d built by geEllipse().
 */
#include <dbent/Ellipse.h>

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/EntityIntersect.h>
#include <dbent/Spline.h>
#include <ge/EllipArc3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "CurveSplines.h"
#include "EntitySupport.h"

// The class name given here is also the text that dxfOutFields() writes and dxfInFields() expects
// as the subclass marker, so the three must stay in step.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbEllipse, L"AcDbEllipse", ZcDbCurve, L"ELLIPSE")

using namespace kxp::ent;

namespace {

// dwgOutFields() writes this ahead of the geometry and dwgInFields() hands it to ReadDwgVersion()
// before reading any value. A change to the field list or its order needs a new number.
constexpr std::uint32_t kEllipseVersion = 1;

// Sweeps closer to a full turn than this are a full turn.
constexpr double kFullTurnTol = 1e-12;

// Counter-clockwise sweep from t0 to t1, ignoring whole turns: from 3pi/2 to pi/2 the difference
// is -pi, which normalises to pi. Equal parameters give a full turn, so an arc of zero length
// cannot be expressed through this function.
double sweepOfParams(double t0, double t1) {
  const double s = NormAngle(t1 - t0);
  return s <= kFullTurnTol ? kTwoPi : s;
}

}  // namespace

namespace kxp::ent {

// Finds the perpendicular half-axes of p(t) = c + u cos t + v sin t, where u and v need not be
// perpendicular or ordered by length. Since B is A's derivative, A x B has the direction of u x v,
// so the sense of travel is kept. Callers must subtract theta0 from their parameters to stay on
// the same points.
bool PrincipalAxes(const ZcGeVector3d& u, const ZcGeVector3d& v, ZcGeVector3d& A, ZcGeVector3d& B, double& theta0) {
  const double uu = u.dotProduct(u), vv = v.dotProduct(v), uv = u.dotProduct(v);
  const ZcGeVector3d w = u.crossProduct(v);
  // The area test is relative to the longer vector, so it works at any drawing scale. Writing it
  // as a negated comparison also refuses NaN, which would pass a plain "less than" test.
  if (!(w.length() > 1e-12 * std::max(uu, vv)) || uu == 0.0 || vv == 0.0) return false;
  // The radius |p(t) - c| is longest at theta0: the major semi-axis; the
  // minor one is the derivative there, so p(t) = c + A cos(t - theta0) +
  // B sin(t - theta0). A circle keeps theta0 = 0 (any would do).
  const bool circular = std::fabs(uu - vv) <= 1e-12 * (uu + vv) && std::fabs(uv) <= 1e-12 * (uu + vv);
  // With u = (1,0) and v = (0,2), uu - vv is -3 and uv is 0, so atan2 gives pi and theta0 is pi/2.
  // Then A = (0,2) and B = (-1,0): the longer vector has become the major axis.
  theta0 = circular ? 0.0 : 0.5 * std::atan2(2.0 * uv, uu - vv);
  A = u * std::cos(theta0) + v * std::sin(theta0);
  B = u * -std::sin(theta0) + v * std::cos(theta0);
  return true;
}

// Builds the simplest curve for a conic given by conjugate half-axes: a circle or arc when both
// principal radii agree, otherwise an ellipse. The result is a new object that the caller owns,
// and it stays null on failure. t0 and t1 count only when closed is false.
Zcad::ErrorStatus MakeConic(const ZcGePoint3d& c, const ZcGeVector3d& u, const ZcGeVector3d& v, double t0, double t1,
                            bool closed, ZcDbCurve*& result) {
  result = nullptr;
  if (!IsFinite(c) || !IsFinite(u) || !IsFinite(v)) return Zcad::eInvalidInput;
  ZcGeVector3d A, B;
  double theta0 = 0.0;
  if (!PrincipalAxes(u, v, A, B, theta0)) return Zcad::eDegenerateGeometry;
  const double a = A.length(), b = B.length();
  const ZcGeVector3d n = A.crossProduct(B).normal();
  const double ratio = b / a;
  if (ratio >= 1.0 - 1e-12) {
    if (closed) {
      result = new ZcDbCircle(c, n, a);
    } else {
      // An arc measures its angles from the axes of its own CircleFrame, not from u, so t0 and t1
      // cannot be used directly. The end points are evaluated first and then converted to angles
      // in that frame.
      const CircleFrame f(c, n, a);
      const ZcGePoint3d s = c + u * std::cos(t0) + v * std::sin(t0);
      const ZcGePoint3d e = c + u * std::cos(t1) + v * std::sin(t1);
      result = new ZcDbArc(c, n, a, f.angleOf(s), f.angleOf(e));
    }
    return Zcad::eOk;
  }
  auto* ellipse = new ZcDbEllipse();
  ellipse->set(c, n, A, ratio);
  // A closed ellipse keeps the range that set() gives by default. An open one shifts its range by
  // theta0, because its parameters now count from the major axis A instead of from u.
  if (!closed) {
    ellipse->setStartParam(t0 - theta0);
    ellipse->setEndParam(t0 - theta0 + sweepOfParams(t0, t1));
  }
  result = ellipse;
  return Zcad::eOk;
}

}  // namespace kxp::ent

ZcDbEllipse::ZcDbEllipse() = default;

// The status of set() is not passed on. When set() refuses the arguments, the members keep their
// initial values, so callers that need to know about bad input should call set() themselves.
ZcDbEllipse::ZcDbEllipse(const ZcGePoint3d& center, const ZcGeVector3d& unitNormal, const ZcGeVector3d& majorAxis,
                         double radiusRatio, double startAngle, double endAngle) {
  set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

ZcDbEllipse::~ZcDbEllipse() = default;

// Takes angles as seen from the centre, not parameters, and converts them. All checks come before
// the first assignment, so a refused call leaves the ellipse unchanged.
Zcad::ErrorStatus ZcDbEllipse::set(const ZcGePoint3d& center, const ZcGeVector3d& unitNormal,
                                   const ZcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle) {
  if (!IsFinite(center) || !IsValidNormal(unitNormal) || !IsFinite(majorAxis) || majorAxis.isZeroLength() ||
      !std::isfinite(radiusRatio) || radiusRatio <= 0.0 || radiusRatio > 1.0 || !std::isfinite(startAngle) ||
      !std::isfinite(endAngle))
    return Zcad::eInvalidInput;
  const ZcGeVector3d n = unitNormal.normal();
  // Both vectors are unit length here, so this bounds the cosine of the angle between them
  // whatever the size of the ellipse. The small remainder that passes is removed below.
  if (std::fabs(n.dotProduct(majorAxis.normal())) > 1e-9) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = center;
  mNormal = n;
  // Exactly in the plane.
  mMajorAxis = majorAxis - n * majorAxis.dotProduct(n);
  // The ratio must be stored before the next two lines, because paramAtAngle() reads mRatio to
  // convert the angles.
  mRatio = radiusRatio;
  const double t0 = paramAtAngle(startAngle);
  double t1 = paramAtAngle(endAngle);
  // Angles a whole number of turns apart, such as 0 and 2pi, mean the full ellipse. Setting t1
  // from t0 avoids relying on two separate conversions that may differ by rounding and leave a
  // tiny sweep instead.
  if (NormAngle(endAngle - startAngle) <= kFullTurnTol && std::fabs(endAngle - startAngle) > kFullTurnTol) {
    t1 = t0 + kTwoPi;
  }
  setParams(t0, t1);
  return Zcad::eOk;
}

// Restores the range rule: the start is normalised and the end is rebuilt as start plus sweep, so
// the end may pass 2pi. For 3pi/2 to pi/2 the stored range is 3pi/2 to 5pi/2.
void ZcDbEllipse::setParams(double t0, double t1) {
  mStartParam = NormAngle(t0);
  mEndParam = mStartParam + sweepOfParams(t0, t1);
}

// A zero major axis marks an ellipse without geometry. The methods that divide by the major radius
// or need a direction test for it separately.
bool ZcDbEllipse::isNull() const {
  assertReadEnabled();
  return mMajorAxis.isZeroLength();
}

ZcGePoint3d ZcDbEllipse::center() const {
  assertReadEnabled();
  return mCenter;
}

Zcad::ErrorStatus ZcDbEllipse::setCenter(const ZcGePoint3d& center) {
  if (!IsFinite(center)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCenter = center;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbEllipse::normal() const {
  assertReadEnabled();
  return mNormal;
}

ZcGeVector3d ZcDbEllipse::majorAxis() const {
  assertReadEnabled();
  return mMajorAxis;
}

// The normal is a unit vector perpendicular to the major axis, so the cross product has the major
// radius as its length, and the ratio scales it down to the minor radius.
ZcGeVector3d ZcDbEllipse::minorAxis() const {
  assertReadEnabled();
  return mNormal.crossProduct(mMajorAxis) * mRatio;
}

double ZcDbEllipse::majorRadius() const {
  assertReadEnabled();
  return mMajorAxis.length();
}

double ZcDbEllipse::minorRadius() const {
  assertReadEnabled();
  return mMajorAxis.length() * mRatio;
}

// Keeps the minor radius and adjusts the ratio: with radii 4 and 2, a new major radius of 8 gives
// ratio 0.25. A radius below the minor one is refused, since the ratio would exceed 1; the axes
// are not swapped here.
Zcad::ErrorStatus ZcDbEllipse::setMajorRadius(double radius) {
  assertReadEnabled();
  const double a = mMajorAxis.length(), b = a * mRatio;
  if (!std::isfinite(radius) || radius <= 0.0 || radius < b || a == 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mMajorAxis = mMajorAxis * (radius / a);
  mRatio = b / radius;
  return Zcad::eOk;
}

// Only the ratio changes, as the minor axis is not stored. The radius may equal the major one,
// which gives a round ellipse, but may not exceed it.
Zcad::ErrorStatus ZcDbEllipse::setMinorRadius(double radius) {
  assertReadEnabled();
  const double a = mMajorAxis.length();
  if (!std::isfinite(radius) || radius <= 0.0 || radius > a || a == 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRatio = radius / a;
  return Zcad::eOk;
}

double ZcDbEllipse::radiusRatio() const {
  assertReadEnabled();
  return mRatio;
}

// The major radius stays, so the minor one follows the ratio. The stored parameters stay too,
// which means that the start and end angles of an arc change with the ratio.
Zcad::ErrorStatus ZcDbEllipse::setRadiusRatio(double ratio) {
  if (!std::isfinite(ratio) || ratio <= 0.0 || ratio > 1.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mRatio = ratio;
  return Zcad::eOk;
}

// Converts the angle seen from the centre to the curve parameter, using tan(angle) = ratio *
// tan(param). With ratio 0.5, 45 degrees becomes about 63.4 degrees. The two-argument arctangent
// keeps the quadrant and copes with 90 degrees, where a tangent would not.
double ZcDbEllipse::paramAtAngle(double angle) const {
  assertReadEnabled();
  return NormAngle(std::atan2(std::sin(angle), mRatio * std::cos(angle)));
}

// Inverse of paramAtAngle(): with ratio 0.5, a parameter of about 63.4 degrees gives back 45
// degrees. Both agree at the four axis points, and for ratio 1 they agree everywhere.
double ZcDbEllipse::angleAtParam(double param) const {
  assertReadEnabled();
  return NormAngle(std::atan2(mRatio * std::sin(param), std::cos(param)));
}

// The stored end may pass 2pi, but the angle is folded into one turn. An arc stored as 3pi/2 to
// 5pi/2 therefore reports an end angle of pi/2, smaller than its start angle.
double ZcDbEllipse::startAngle() const { return angleAtParam(mStartParam); }
double ZcDbEllipse::endAngle() const { return angleAtParam(mEndParam); }

Zcad::ErrorStatus ZcDbEllipse::setStartAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  return setStartParam(paramAtAngle(angle));
}

Zcad::ErrorStatus ZcDbEllipse::setEndAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  return setEndParam(paramAtAngle(angle));
}

// The end point stays where it is, though its stored value may move by a turn: for 0 to pi, a new
// start of 3pi/2 gives 3pi/2 to 3pi. On a full ellipse from 0 to 2pi, a start of pi/2 opens it to
// three quarters.
Zcad::ErrorStatus ZcDbEllipse::setStartParam(double param) {
  if (!std::isfinite(param)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  setParams(param, mEndParam);
  return Zcad::eOk;
}

// The start stays and the end is taken as the next occurrence of param going counter-clockwise. A
// value equal to the start closes the ellipse.
Zcad::ErrorStatus ZcDbEllipse::setEndParam(double param) {
  if (!std::isfinite(param)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  setParams(mStartParam, param);
  return Zcad::eOk;
}

// Copies the shape only. Callers that hand the copy out follow up with CopyProperties(), and the
// new object belongs to whoever receives it.
ZcDbEllipse* ZcDbEllipse::copyGeometry() const {
  auto* e = new ZcDbEllipse();
  e->mCenter = mCenter;
  e->mNormal = mNormal;
  e->mMajorAxis = mMajorAxis;
  e->mRatio = mRatio;
  e->mStartParam = mStartParam;
  e->mEndParam = mEndParam;
  return e;
}

// Accepts any parameter, inside the arc or not; the range checks are left to the public methods.
// Grips, snaps and extents rely on this to evaluate axis points outside a partial arc.
ZcGePoint3d ZcDbEllipse::pointAt(double t) const {
  return mCenter + mMajorAxis * std::cos(t) + mNormal.crossProduct(mMajorAxis) * (mRatio * std::sin(t));
}

namespace {

// Splits the major vector into a unit direction and a radius for the geometry class. A zero vector
// has no direction, so the X axis stands in and both radii become 0.
ZcGeEllipArc3d geEllipse(const ZcGePoint3d& c, const ZcGeVector3d& n, const ZcGeVector3d& major, double ratio,
                         double t0, double t1) {
  const double a = major.length();
  const ZcGeVector3d mj = a > 0.0 ? major / a : ZcGeVector3d::kXAxis;
  return ZcGeEllipArc3d(c, mj, n.crossProduct(mj), a, a * ratio, t0, t1);
}

}  // namespace

// --- drawing and listing ---

bool ZcDbEllipse::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  const double a = mMajorAxis.length();
  if (a == 0.0) return true;
  double dev = mode->deviation(kZcGiMaxDevForCurve, mCenter);
  // A zero, negative or non-finite deviation from the context is replaced by a thousandth of the
  // major radius. The lower bound on the next line then limits how finely the curve can be
  // divided.
  if (!(dev > 0.0) || !std::isfinite(dev)) dev = a * 1e-3;
  dev = std::max(dev, a * 1e-9);
  const ZcGeEllipArc3d ge = geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  ZcGePoint3dArray pts;
  ZcGeDoubleArray params;
  ge.getSamplePoints(mStartParam, mEndParam, dev, pts, params);
  // Guarantees that the polyline has at least two vertices, even if sampling returned fewer.
  if (pts.length() < 2) {
    pts.setLogicalLength(0);
    pts.append(pointAt(mStartParam));
    pts.append(pointAt(mEndParam));
  }
  mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr(), &mNormal);
  return true;
}

void ZcDbEllipse::list() const {
  ZcDbCurve::list();
  ListPoint(this, L"Center:", mCenter);
  ListVector(this, L"Major Axis:", mMajorAxis);
  ListVector(this, L"Minor Axis:", mNormal.crossProduct(mMajorAxis) * mRatio);
  ListVector(this, L"Normal:", mNormal);
  ListValue(this, L"Radius Ratio:", mRatio);
  ListValue(this, L"Start Angle:", startAngle() * 180.0 / kPi);
  ListValue(this, L"End Angle:", endAngle() * 180.0 / kPi);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbEllipse::transformBy(const ZcGeMatrix3d& xform) {
  assertReadEnabled();
  ZcGePoint3d c = mCenter;
  ZcGeVector3d u = mMajorAxis, v = mNormal.crossProduct(mMajorAxis) * mRatio;
  c.transformBy(xform);
  u.transformBy(xform);
  v.transformBy(xform);
  ZcGeVector3d A, B;
  double theta0 = 0.0;
  if (!IsFinite(c) || !IsFinite(u) || !IsFinite(v) || !PrincipalAxes(u, v, A, B, theta0)) return Zcad::eInvalidInput;
  // The sweep is read before any member changes, since it depends on the stored range. An affine
  // map shifts the parameters by theta0 but leaves the sweep as it was.
  const bool closed = sweep() >= kTwoPi;
  const double t0 = mStartParam - theta0, s = sweep();
  assertWriteEnabled();
  mCenter = c;
  mNormal = A.crossProduct(B).normal();
  mMajorAxis = A;
  // For a round result, rounding can make B slightly longer than A, and a ratio above 1 would be
  // refused when the entity is read back.
  mRatio = std::min(1.0, B.length() / A.length());
  // A full ellipse restarts at parameter 0, the end of its new major axis, so its start point may
  // differ from the image of the old one.
  mStartParam = closed ? 0.0 : NormAngle(t0);
  mEndParam = mStartParam + s;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  // Per world axis k the coordinate is c_k + A_k cos t + B_k sin t: extreme
  // at atan2(B_k, A_k) and half a turn later, when inside the sweep.
  const ZcGeVector3d A = mMajorAxis, B = mNormal.crossProduct(mMajorAxis) * mRatio;
  extents = ZcDbExtents();
  extents.addPoint(pointAt(mStartParam));
  extents.addPoint(pointAt(mEndParam));
  const double comps[3][2] = {{A.x, B.x}, {A.y, B.y}, {A.z, B.z}};
  // An axis on which both components are zero has a constant coordinate, already covered by the
  // end points. For a null ellipse this skips all three axes and leaves the centre as the extents.
  for (const auto& ab : comps) {
    if (ab[0] == 0.0 && ab[1] == 0.0) continue;
    const double t = std::atan2(ab[1], ab[0]);
    for (double s : {t, t + kPi})
      if (NormAngle(s - mStartParam) <= sweep()) extents.addPoint(pointAt(s));
  }
  return Zcad::eOk;
}

bool ZcDbEllipse::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbEllipse::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  plane.set(mCenter, mNormal);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

void ZcDbEllipse::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  retVal = EcsToWorld(mNormal);
}

Zcad::ErrorStatus ZcDbEllipse::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0104); }

// --- grips ---

Zcad::ErrorStatus ZcDbEllipse::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  gripPoints.append(mCenter);
  for (int k = 0; k < 4; ++k) gripPoints.append(pointAt(k * kHalfPi));
  if (sweep() < kTwoPi) {
    gripPoints.append(pointAt(mStartParam));
    gripPoints.append(pointAt(mEndParam));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  const int count = sweep() < kTwoPi ? 7 : 5;
  // All indices are checked before anything moves, so a bad one cannot leave the ellipse half
  // edited.
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] >= count) return Zcad::eInvalidIndex;
  // Dragging the centre carries the whole ellipse along, so any other grips in the same selection
  // are already accounted for and are not applied again.
  if (indices.contains(0)) {
    assertWriteEnabled();
    mCenter += offset;
    return Zcad::eOk;
  }
  for (int i = 0; i < indices.length(); ++i) {
    const int k = indices[i];
    const double a = mMajorAxis.length(), b = a * mRatio;
    if (k >= 1 && k <= 4) {
      // The axis through the grip takes the moved grip's distance (in the plane).
      const ZcGeVector3d w = pointAt((k - 1) * kHalfPi) + offset - mCenter;
      // Only the in-plane distance from the centre counts; the direction of the drag does not turn
      // the axis. A grip dropped practically on the centre is skipped, as it would give a radius
      // of zero.
      const double len = (w - mNormal * w.dotProduct(mNormal)).length();
      if (!(len > OnTol(a))) continue;
      // Odd grips lie on the major axis and even ones on the minor. With radii 4 and 2, dragging
      // grip 1 to distance 1 gives 1 and 2, so the old minor direction becomes the major axis with
      // length 2 and ratio 0.5.
      double newA = (k % 2 == 1) ? len : a;
      double newB = (k % 2 == 0) ? len : b;
      assertWriteEnabled();
      if (newB > newA) {
        // The minor axis became the longer one: it is the major axis now,
        // and the parameters turn a quarter back.
        mMajorAxis = mNormal.crossProduct(mMajorAxis).normal() * newB;
        mRatio = newA / newB;
        if (sweep() < kTwoPi) {
          const double t0 = mStartParam - kHalfPi, t1 = mEndParam - kHalfPi;
          setParams(t0, t1);
        }
      } else {
        mMajorAxis = mMajorAxis.normal() * newA;
        mRatio = newB / newA;
      }
    } else {
      // An end of the arc moves to the parameter nearest the dragged point.
      const ZcGePoint3d target = pointAt(k == 5 ? mStartParam : mEndParam) + offset;
      // The search runs over the whole ellipse and not the present arc, so that a dragged end can
      // move outwards as well as inwards.
      const ZcGeEllipArc3d full = geEllipse(mCenter, mNormal, mMajorAxis, mRatio, 0.0, kTwoPi);
      const double t = full.paramOf(target);
      assertWriteEnabled();
      if (k == 5)
        setParams(t, mEndParam);
      else
        setParams(mStartParam, t);
    }
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                             int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

Zcad::ErrorStatus ZcDbEllipse::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                                int) {
  ZcDbIntArray indices;
  // The count must match the one in the index-based overload, which does the actual move.
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, sweep() < kTwoPi ? 7 : 5, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

// --- snaps, intersections, sub-entities ---

Zcad::ErrorStatus ZcDbEllipse::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,
                                              const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                              const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                              ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (mMajorAxis.isZeroLength()) return Zcad::eOk;
  SnapExtras extras;
  extras.hasCenter = true;
  extras.center = mCenter;
  // Only quadrant points on the arc are offered. The offset from the start is normalised first, so
  // arcs that pass 2pi are handled too, and the small allowance keeps a quadrant lying exactly at
  // the arc's end.
  for (int k = 0; k < 4; ++k)
    if (NormAngle(k * kHalfPi - mStartParam) <= sweep() + 1e-12) extras.quadrants.push_back(pointAt(k * kHalfPi));
  const ZcGeEllipArc3d ge = geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  return CurveSnapPoints(this, ge, extras, osnapMode, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus ZcDbEllipse::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                             ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDbEllipse::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                             const ZcGePlane& projPlane, ZcGePoint3dArray& points, Adesk::GsMarker,
                                             Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

Zcad::ErrorStatus ZcDbEllipse::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                        const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                        ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);
}

Zcad::ErrorStatus ZcDbEllipse::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                        ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return SimpleGsMarkers(subPath, gsMarkers);
}

ZcDbEntity* ZcDbEllipse::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }

// --- curve protocol ---

bool ZcDbEllipse::isClosed() const {
  assertReadEnabled();
  return sweep() >= kTwoPi;
}

bool ZcDbEllipse::isPeriodic() const { return isClosed(); }

Zcad::ErrorStatus ZcDbEllipse::getStartParam(double& param) const {
  assertReadEnabled();
  param = mStartParam;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getEndParam(double& param) const {
  assertReadEnabled();
  param = mEndParam;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(mStartParam);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = pointAt(mEndParam);
  return Zcad::eOk;
}

namespace {
// Range test with a tolerance that grows with the upper bound, to forgive rounding in parameters
// that callers computed themselves. Values just outside pass, so code that needs a strict range
// still has to clamp. NaN and infinities fail.
bool paramIn(double p, double lo, double hi) {
  const double tol = 1e-12 * (1.0 + std::fabs(hi));
  return std::isfinite(p) && p >= lo - tol && p <= hi + tol;
}
}  // namespace

Zcad::ErrorStatus ZcDbEllipse::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!paramIn(param, mStartParam, mEndParam)) return Zcad::eInvalidInput;
  point = pointAt(param);
  return Zcad::eOk;
}

// Inverts pointAt(), then evaluates the result again to confirm that the point really lies on the
// curve. Points off the plane or off the ellipse fail that distance test, and points on the
// ellipse but outside the arc fail the range test.
Zcad::ErrorStatus ZcDbEllipse::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const double a = mMajorAxis.length(), b = a * mRatio;
  if (!IsFinite(point) || a == 0.0) return Zcad::eInvalidInput;
  const ZcGeVector3d w = point - mCenter;
  const ZcGeVector3d minorDir = mNormal.crossProduct(mMajorAxis).normal();
  // Dividing by the radii turns the ellipse into a unit circle: the first argument is sin t and
  // the second is cos t, because the dot product with the major axis contributes a twice. With
  // radii 2 and 1, the offset (1.414, 0.707) gives 0.707 for both, so t is pi/4.
  const double t = NormAngle(std::atan2(w.dotProduct(minorDir) / b, w.dotProduct(mMajorAxis) / (a * a)));
  const double tol = OnTol(std::max(Magnitude(point), Magnitude(mCenter) + a));
  if (pointAt(t).distanceTo(point) > tol) return Zcad::eInvalidInput;
  double rel = NormAngle(t - mStartParam);
  // Converts the distance tolerance to a parameter tolerance. The curve moves at least b per unit
  // of parameter, so dividing by b gives the widest angle that the distance can stand for.
  const double angTol = tol / b;
  if (rel > sweep() + angTol) {
    // A point a hair before the start normalises to almost a full turn. It is taken as the start
    // itself instead of being refused.
    if (kTwoPi - rel <= angTol)
      rel = 0.0;
    else
      return Zcad::eInvalidInput;
  }
  param = mStartParam + std::min(rel, sweep());
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (!paramIn(param, mStartParam, mEndParam)) return Zcad::eInvalidInput;
  const ZcGeEllipArc3d ge = geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  // paramIn() lets values through slightly outside the range, so the parameter is clamped before
  // the length is measured.
  dist = ge.length(mStartParam, std::clamp(param, mStartParam, mEndParam), 1e-12);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (mMajorAxis.isZeroLength()) return Zcad::eDegenerateGeometry;
  const ZcGeEllipArc3d ge = geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  const double len = ge.length(mStartParam, mEndParam, 1e-12);
  if (!std::isfinite(dist) || dist < -OnTol(len) || dist > len + OnTol(len)) return Zcad::eInvalidInput;
  // The distance is clamped because the check above allows a small overshoot, and the parameter is
  // clamped because the numerical search may land just past an end.
  param = std::clamp(ge.paramAtLength(mStartParam, std::clamp(dist, 0.0, len), true, 1e-12), mStartParam, mEndParam);
  return Zcad::eOk;
}

// Derivative with respect to the parameter, not a unit tangent: its length runs between the minor
// radius, at the major axis ends, and the major radius.
Zcad::ErrorStatus ZcDbEllipse::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  assertReadEnabled();
  if (!paramIn(param, mStartParam, mEndParam)) return Zcad::eInvalidInput;
  firstDeriv = mMajorAxis * -std::sin(param) + mNormal.crossProduct(mMajorAxis) * (mRatio * std::cos(param));
  return Zcad::eOk;
}

// Equals the vector from the point back to the centre, since differentiating the cosine and sine
// twice only changes their sign.
Zcad::ErrorStatus ZcDbEllipse::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  assertReadEnabled();
  if (!paramIn(param, mStartParam, mEndParam)) return Zcad::eInvalidInput;
  secDeriv = mMajorAxis * -std::cos(param) + mNormal.crossProduct(mMajorAxis) * (-mRatio * std::sin(param));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                                 bool extend) const {
  assertReadEnabled();
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  // With extend set, the search covers the full ellipse that the arc belongs to, so the result may
  // lie outside the arc.
  const ZcGeEllipArc3d ge = extend ? geEllipse(mCenter, mNormal, mMajorAxis, mRatio, 0.0, kTwoPi)
                                   : geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  pointOnCurve = ge.closestPointTo(givenPnt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                                 ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  if (!IsValidNormal(direction) || !IsFinite(givenPnt)) return Zcad::eInvalidInput;
  const ZcGeEllipArc3d ge = extend ? geEllipse(mCenter, mNormal, mMajorAxis, mRatio, 0.0, kTwoPi)
                                   : geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam);
  // Looking straight along the normal, the ellipse appears in true shape. The point is dropped
  // onto the ellipse's plane, and the ordinary closest point there is the answer.
  if (direction.isParallelTo(mNormal)) {
    pointOnCurve = ge.closestPointTo(givenPnt - mNormal * (givenPnt - mCenter).dotProduct(mNormal));
    return Zcad::eOk;
  }
  pointOnCurve = ge.projClosestPointTo(givenPnt, direction);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const {
  return getProjectedCurve(plane, plane.normal(), projCrv);
}

Zcad::ErrorStatus ZcDbEllipse::getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                                 ZcDbCurve*& projCrv) const {
  projCrv = nullptr;
  assertReadEnabled();
  // A direction lying in the target plane never meets it, so no projection exists. An ellipse seen
  // edge-on is caught later, when MakeConic() finds the projected half-axes parallel.
  if (!IsValidNormal(projDir) || projDir.isPerpendicularTo(plane.normal())) return Zcad::eInvalidInput;
  const ZcGeMatrix3d proj = ZcGeMatrix3d::projection(plane, projDir);
  ZcGePoint3d c = mCenter;
  ZcGeVector3d u = mMajorAxis, v = mNormal.crossProduct(mMajorAxis) * mRatio;
  c.transformBy(proj);
  u.transformBy(proj);
  v.transformBy(proj);
  // The result is always an ellipse (ratio 1 allowed): the projection of
  // an ellipse keeps its kind.
  ZcDbCurve* conic = nullptr;
  Zcad::ErrorStatus es = MakeConic(c, u, v, mStartParam, mEndParam, sweep() >= kTwoPi, conic);
  if (es != Zcad::eOk) return es;
  // MakeConic() returns a circle or an arc when the projection is round. That object is discarded,
  // and the projection is applied to a copy of this ellipse instead, which keeps the type with
  // ratio 1.
  if (ZcDbEllipse::cast(conic) == nullptr) {
    delete conic;
    auto* e = copyGeometry();
    es = e->transformBy(proj);
    if (es != Zcad::eOk) {
      delete e;
      return es;
    }
    conic = e;
  }
  CopyProperties(this, conic);
  projCrv = conic;
  return Zcad::eOk;
}

// Appends one new curve that the caller owns. The kind depends on the ratio: only a ratio of
// exactly 1 gives an ellipse for a non-zero distance, and below that the result is a spline.
Zcad::ErrorStatus ZcDbEllipse::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  const double a = mMajorAxis.length();
  if (mRatio < 1.0) {
    // The offset of a true ellipse is no ellipse: a spline that stays at the
    // distance (outwards for positive distances: the ellipse runs counter-
    // clockwise about its normal, so its right is its outside).
    if (offsetDist == 0.0) {
      offsetCurves.append(clone());
      return Zcad::eOk;
    }
    if (a == 0.0) return Zcad::eDegenerateGeometry;
    ZcDbSpline* spline = nullptr;
    Zcad::ErrorStatus es = OffsetCurveAsSpline(geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam),
                                               mNormal, offsetDist, sweep() >= kTwoPi, this, spline);
    if (es != Zcad::eOk) return es;
    offsetCurves.append(spline);
    return Zcad::eOk;
  }
  // An inward offset that reaches or passes the centre has no curve: with radius 4, an offset of 1
  // gives 5, while -4 is refused.
  if (!(a + offsetDist > OnTol(a))) return Zcad::eInvalidInput;
  auto* e = copyGeometry();
  e->mMajorAxis = mMajorAxis * ((a + offsetDist) / a);
  CopyProperties(this, e);
  offsetCurves.append(e);
  return Zcad::eOk;
}

// The sign of the distance refers to the caller's normal. When that points against the ellipse's
// own, inside and outside change places, so the distance is negated.
Zcad::ErrorStatus ZcDbEllipse::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                               ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!IsValidNormal(normal) || !normal.isParallelTo(mNormal)) return Zcad::eInvalidInput;
  return getOffsetCurves(normal.dotProduct(mNormal) > 0.0 ? offsetDist : -offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbEllipse::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = nullptr;
  if (mMajorAxis.isZeroLength()) return Zcad::eDegenerateGeometry;
  return SplineFromGe(geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam), this, spline);
}

Zcad::ErrorStatus ZcDbEllipse::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const bool closed = sweep() >= kTwoPi;
  ZcGeDoubleArray adjusted;
  for (int i = 0; i < params.length(); ++i) {
    double p = params[i];
    // Brings parameters given within the first turn into the range of an arc that passes 2pi. For
    // an arc from 3pi/2 to 5pi/2, pi/4 lies before the start, but 9pi/4 is inside, so that value
    // is used.
    if (!closed && std::isfinite(p) && p < mStartParam - 1e-12 && p + kTwoPi <= mEndParam + 1e-12) p += kTwoPi;
    adjusted.append(p);
  }
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(adjusted, mStartParam, mEndParam, closed, cuts);
  if (es != Zcad::eOk) return es;
  std::vector<std::pair<double, double>> ranges;
  // A full ellipse has no natural ends, so n cuts give n pieces and the last one wraps round to
  // the first cut. A single cut gives one full turn starting there. An open arc gets its own ends
  // added, so n cuts give n + 1 pieces.
  if (closed) {
    if (cuts.empty()) return Zcad::eInvalidInput;
    for (std::size_t i = 0; i < cuts.size(); ++i)
      ranges.emplace_back(cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + kTwoPi);
  } else {
    cuts.insert(cuts.begin(), mStartParam);
    cuts.push_back(mEndParam);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) ranges.emplace_back(cuts[i], cuts[i + 1]);
  }
  for (const auto& r : ranges) {
    auto* piece = copyGeometry();
    // The start is normalised, and the end is rebuilt from the length of the range. Passing the
    // values through setParams() would work out the sweep again by normalising instead of keeping
    // it.
    piece->mStartParam = NormAngle(r.first);
    piece->mEndParam = piece->mStartParam + (r.second - r.first);
    CopyProperties(this, piece);
    curveSegments.append(piece);
  }
  return Zcad::eOk;
}

// Lengthens the arc at whichever end newParam lies beyond; a value within the arc is refused, as
// is one that would make a full turn or more. The parameter is taken as given, so a value below
// the start means going backwards.
Zcad::ErrorStatus ZcDbEllipse::extend(double newParam) {
  assertReadEnabled();
  if (sweep() >= kTwoPi) return Zcad::eNotApplicable;
  if (!std::isfinite(newParam) || (newParam >= mStartParam && newParam <= mEndParam)) return Zcad::eInvalidInput;
  const double newSweep = newParam < mStartParam ? mEndParam - newParam : newParam - mStartParam;
  if (newSweep >= kTwoPi) return Zcad::eInvalidInput;
  assertWriteEnabled();
  if (newParam < mStartParam) {
    // The old end is used with the raw newParam to keep the sweep right. For an arc from 1 to 2
    // and newParam -1, the sweep is 3, the start becomes about 5.28 and the end about 8.28.
    const double end = mEndParam;
    mStartParam = NormAngle(newParam);
    mEndParam = mStartParam + (end - newParam);
  } else {
    mEndParam = newParam;
  }
  return Zcad::eOk;
}

// Finds the point's parameter as getParamAtPoint() does, but accepts only points on the ellipse
// outside the arc, then leaves the change to extend(double).
Zcad::ErrorStatus ZcDbEllipse::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertReadEnabled();
  if (sweep() >= kTwoPi) return Zcad::eNotApplicable;
  const double a = mMajorAxis.length(), b = a * mRatio;
  if (!IsFinite(toPoint) || a == 0.0) return Zcad::eInvalidInput;
  const ZcGeVector3d w = toPoint - mCenter;
  const ZcGeVector3d minorDir = mNormal.crossProduct(mMajorAxis).normal();
  const double t = NormAngle(std::atan2(w.dotProduct(minorDir) / b, w.dotProduct(mMajorAxis) / (a * a)));
  const double tol = OnTol(std::max(Magnitude(toPoint), Magnitude(mCenter) + a));
  if (pointAt(t).distanceTo(toPoint) > tol) return Zcad::eInvalidInput;
  const double rel = NormAngle(t - mStartParam);
  if (rel <= sweep() + tol / b || kTwoPi - rel <= tol / b) return Zcad::eInvalidInput;
  // rel is the way forward from the start to the point, so the way back is the rest of the turn.
  // For an arc from 0 to pi and a point at 3pi/2, extending the start gives -pi/2, and extending
  // the end gives 3pi/2.
  return extend(extendStart ? mStartParam - (kTwoPi - rel) : mStartParam + rel);
}

Zcad::ErrorStatus ZcDbEllipse::getArea(double& area) const {
  assertReadEnabled();
  const double a = mMajorAxis.length(), b = a * mRatio;
  const double dt = sweep();
  // For an open arc this is the area between the arc and its chord. It is the unit circle's
  // segment, (dt - sin dt) / 2, scaled by a * b: with radii 2 and 1, a half ellipse gives pi, half
  // of the full 2pi.
  area = dt >= kTwoPi ? kPi * a * b : a * b * (dt - std::sin(dt)) / 2.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::reverseCurve() {
  assertWriteEnabled();
  // Flipping the normal mirrors the parameter: t -> -t keeps the points.
  mNormal = -mNormal;
  // Both values are taken before the start is overwritten, as the sweep depends on it. An arc from
  // 0 to pi/2 becomes 3pi/2 to 2pi, so it now starts at its former end point.
  const double t0 = -mEndParam, s = sweep();
  mStartParam = NormAngle(t0);
  mEndParam = mStartParam + s;
  return Zcad::eOk;
}

// The curve is newly allocated and belongs to the caller. A null ellipse sets the pointer to null
// and reports an error.
Zcad::ErrorStatus ZcDbEllipse::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  if (mMajorAxis.isZeroLength()) {
    pGeCurve = nullptr;
    return Zcad::eDegenerateGeometry;
  }
  pGeCurve = new ZcGeEllipArc3d(geEllipse(mCenter, mNormal, mMajorAxis, mRatio, mStartParam, mEndParam));
  return Zcad::eOk;
}

// Replaces the geometry with that of an elliptical arc; other curve types are refused. The
// optional normal must be parallel to the curve's own and only chooses the side from which the
// ellipse is described. Nothing is stored until every check has passed.
Zcad::ErrorStatus ZcDbEllipse::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal, const ZcGeTol&) {
  if (geCurve.type() != ZcGe::kEllipArc3d) return Zcad::eInvalidInput;
  const auto& ge = static_cast<const ZcGeEllipArc3d&>(geCurve);
  ZcGeVector3d major = ge.majorAxis() * ge.majorRadius();
  ZcGeVector3d minor = ge.minorAxis() * ge.minorRadius();
  double t0 = ge.startAng(), t1 = ge.endAng();
  if (normal != nullptr) {
    if (!IsValidNormal(*normal) || !normal->isParallelTo(ge.normal())) return Zcad::eInvalidInput;
    if (normal->dotProduct(ge.normal()) < 0.0) {
      // Seen from the other side: the minor axis turns over, t -> -t.
      minor = -minor;
      const double s = t1 - t0;
      t0 = -t1;
      t1 = t0 + s;
    }
  }
  ZcGeVector3d A, B;
  double theta0 = 0.0;
  // The source's axes are not assumed to be in order of length. If its minor radius is the larger
  // one, the axes are exchanged here and theta0 carries the quarter turn.
  if (!PrincipalAxes(major, minor, A, B, theta0)) return Zcad::eInvalidInput;
  const bool closed = t1 - t0 >= kTwoPi - kFullTurnTol;
  const double s = closed ? kTwoPi : t1 - t0;
  assertWriteEnabled();
  mCenter = ge.center();
  mNormal = A.crossProduct(B).normal();
  mMajorAxis = A;
  mRatio = std::min(1.0, B.length() / A.length());
  mStartParam = NormAngle(t0 - theta0);
  mEndParam = mStartParam + s;
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbEllipse::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kEllipseVersion);
  filer->writePoint3d(mCenter);
  filer->writeVector3d(mNormal);
  filer->writeVector3d(mMajorAxis);
  filer->writeDouble(mRatio);
  filer->writeDouble(mStartParam);
  filer->writeDouble(mEndParam);
  return filer->filerStatus();
}

namespace {
// Values that make an ellipse (a zero major axis is the null ellipse).
bool validEllipse(const ZcGePoint3d& c, const ZcGeVector3d& n, const ZcGeVector3d& major, double ratio, double t0,
                  double t1) {
  if (!IsFinite(c) || !IsValidNormal(n) || !IsFinite(major) || !std::isfinite(ratio) || !std::isfinite(t0) ||
      !std::isfinite(t1))
    return false;
  if (ratio <= 0.0 || ratio > 1.0) return false;
  if (!major.isZeroLength() && std::fabs(n.normal().dotProduct(major.normal())) > 1e-6) return false;
  return true;
}
}  // namespace

// Reads into locals and assigns only after the filer status and the values have been checked, so a
// damaged record leaves the ellipse's own members as they were.
Zcad::ErrorStatus ZcDbEllipse::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kEllipseVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c;
  ZcGeVector3d n, major;
  double ratio = 0.0, t0 = 0.0, t1 = 0.0;
  filer->readPoint3d(&c);
  filer->readVector3d(&n);
  filer->readVector3d(&major);
  filer->readDouble(&ratio);
  filer->readDouble(&t0);
  filer->readDouble(&t1);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!validEllipse(c, n, major, ratio, t0, t1)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mCenter = c;
  mNormal = n.normal();
  mMajorAxis = major;
  mRatio = ratio;
  setParams(t0, t1);
  // setParams() discards whole turns. A range just short of 2pi would stay an open arc, and one
  // from 0 to 3pi would shrink to pi; this line makes both a full turn.
  if (t1 - t0 >= kTwoPi - kFullTurnTol) mEndParam = mStartParam + kTwoPi;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbEllipse::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbEllipse");
  filer->writePoint3d(ZcDb::kDxfXCoord, mCenter);
  filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), mMajorAxis);
  // The normal is left out when it is the Z axis, which is the value dxfInFields() starts from
  // when the group is absent.
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  filer->writeDouble(ZcDb::kDxfReal, mRatio);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(41), mStartParam);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), mEndParam);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbEllipse::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbEllipse");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d c;
  ZcGeVector3d n = ZcGeVector3d::kZAxis, major;
  // Defaults for absent groups: a round, full ellipse. The centre and the major axis have no
  // sensible default, so they are tracked by flags and required below.
  double ratio = 1.0, t0 = 0.0, t1 = kTwoPi;
  bool haveCenter = false, haveMajor = false;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: c = RbPoint(rb); haveCenter = true; return IsFinite(c);
      case 11: major = RbVector(rb); haveMajor = true; return IsFinite(major);
      case 210: n = RbVector(rb); return IsValidNormal(n);
      case 40: ratio = rb.resval.rreal; return std::isfinite(ratio);
      case 41: t0 = rb.resval.rreal; return std::isfinite(t0);
      case 42: t1 = rb.resval.rreal; return std::isfinite(t1);
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  if (!haveCenter || !haveMajor)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: ELLIPSE without %s",
                           haveCenter ? L"major axis" : L"centre");
  // Some writers give the longer axis as the minor one (a ratio above 1):
  // the axes swap, the ratio inverts and the parameters turn back a quarter,
  // which leaves every point where it was.
  if (std::isfinite(ratio) && ratio > 1.0 && IsValidNormal(n) && IsFinite(major) && !major.isZeroLength() &&
      std::isfinite(t0) && std::isfinite(t1)) {
    // For example, major (1,0,0) with ratio 2 becomes major (0,2,0) with ratio 0.5, and parameter
    // 0 becomes -pi/2, which still gives the point (1,0,0). The negative value is normalised later
    // by setParams().
    const ZcGeVector3d minor = n.normal().crossProduct(major) * ratio;
    major = minor;
    ratio = 1.0 / ratio;
    t0 -= kTwoPi / 4.0;
    t1 -= kTwoPi / 4.0;
  }
  if (!validEllipse(c, n, major, ratio, t0, t1))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: ELLIPSE with invalid axes or ratio");
  mCenter = c;
  mNormal = n.normal();
  mMajorAxis = major;
  mRatio = ratio;
  setParams(t0, t1);
  // Applies the same full-turn rule as the DWG reader, for the same reason.
  if (t1 - t0 >= kTwoPi - kFullTurnTol) mEndParam = mStartParam + kTwoPi;
  return Zcad::eOk;
}
