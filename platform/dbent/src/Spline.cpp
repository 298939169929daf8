/*
 * Implements the spline entity around one owned NURBS curve, mCurve, which is null for an empty
 * spline, with optional fit data stored beside it. Queries, drawing, snapping, splitting and
 * offsetting work from mCurve, while the fit points, tangents and tolerance are what it can be
 * rebuilt from. Edits of the fit data go through setFitData, which refits the curve; direct edits
 * of the definition drop the fit data, since it would no longer describe the curve. Both file
 * readers build a scratch spline through the same checking setters and take over its state only
 * after it was accepted.
 */
#include <dbent/Spline.h>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <ge/KnotVector.h>
#include <ge/NurbCurve3d.h>
#include <ge/Plane.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "CurveSplines.h"
#include "EntitySupport.h"

// The class name given here is also the subclass marker that dxfOutFields writes and dxfInFields
// expects, so the strings have to stay the same.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbSpline, L"AcDbSpline", ZcDbCurve, L"SPLINE")

using namespace kxp::ent;

namespace {

// Written ahead of the spline's own fields by dwgOutFields and handed to ReadDwgVersion on
// reading. A change in the order or number of those fields needs a new value here.
constexpr std::uint32_t kSplineVersion = 1;
// 1048576 entries. A damaged count in a record is refused above this before the loop that would
// read and append that many values.
constexpr std::uint32_t kMaxCount = 1u << 20;

// True as soon as one point differs from the first. An empty array, a single point and copies of
// one point give false, while A, A, B gives true: repeated points are accepted as long as the
// points do not all coincide.
bool distinctPoints(const ZcGePoint3dArray& pts) {
  for (int i = 1; i < pts.length(); ++i)
    if (!pts[i].isEqualTo(pts[0])) return true;
  return false;
}

// An empty array passes, so callers test the length separately.
bool allFinite(const ZcGePoint3dArray& pts) {
  for (int i = 0; i < pts.length(); ++i)
    if (!IsFinite(pts[i])) return false;
  return true;
}

// Makes a new spline entity from a geometry curve. On success the caller owns pDbCurve; on failure
// it is null and the half-made entity has been deleted.
Zcad::ErrorStatus splineFromGe(const ZcGeCurve3d& geCurve, ZcDbCurve*& pDbCurve, const ZcGeVector3d*,
                               const ZcGeTol& tol) {
  pDbCurve = nullptr;
  if (geCurve.type() != ZcGe::kNurbCurve3d) return Zcad::eInvalidInput;
  auto* s = new ZcDbSpline();
  if (s->setFromZcGeCurve(geCurve, nullptr, tol) != Zcad::eOk) {
    delete s;
    return Zcad::eInvalidInput;
  }
  pDbCurve = s;
  return Zcad::eOk;
}

// The constructor of the one static object below registers the converter while the statics of this
// translation unit are initialised, so no explicit call is needed.
struct SplineRegisterConverter {
  SplineRegisterConverter() { kxp::RegisterGeCurveConverter(&splineFromGe); }
} gSplineRegisterConverter;

}  // namespace

ZcDbSpline::ZcDbSpline() = default;

// The order is the degree plus one: order 4 is stored as degree 3. A constructor cannot return the
// status of setFitData, so rejected input shows as a spline without a curve, which isNull reports.
ZcDbSpline::ZcDbSpline(const ZcGePoint3dArray& fitPoints, int order, double fitTolerance) {
  setFitData(fitPoints, order - 1, fitTolerance, ZcGeVector3d(), ZcGeVector3d());
}

ZcDbSpline::ZcDbSpline(const ZcGePoint3dArray& fitPoints, const ZcGeVector3d& startTangent,
                       const ZcGeVector3d& endTangent, int order, double fitTolerance) {
  setFitData(fitPoints, order - 1, fitTolerance, startTangent, endTangent);
}

// As with the fitting constructors, data that setNurbsData rejects leaves the spline without a
// curve.
ZcDbSpline::ZcDbSpline(int degree, bool rational, bool closed, bool periodic, const ZcGePoint3dArray& controlPoints,
                       const ZcGeDoubleArray& knots, const ZcGeDoubleArray& weights, double controlPtTol,
                       double knotTol) {
  setNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, controlPtTol, knotTol);
}

ZcDbSpline::~ZcDbSpline() = default;

// Builds mCurve from the stored fit data. The new curve is made aside and moved in only once it
// has at least two control points, so a failed fit leaves the present curve in place.
bool ZcDbSpline::refit() {
  if (!mHasFit || mFitPoints.length() < 2 || !distinctPoints(mFitPoints)) return false;
  // A zero-length tangent means that the end has no prescribed direction. The two flags tell the
  // fitting constructor which tangents count.
  const bool st = !mStartTangent.isZeroLength(), et = !mEndTangent.isZeroLength();
  ZcGeTol tol;
  // With a fit tolerance of zero the default point tolerance of ZcGeTol stays in force.
  if (mFitTol > 0.0) tol.setEqualPoint(mFitTol);
  auto curve = std::make_unique<ZcGeNurbCurve3d>(mFitPoints, mStartTangent, mEndTangent, st, et, tol);
  if (curve->numControlPoints() < 2) return false;
  mCurve = std::move(curve);
  // The closed flag follows from the fit points: A, B, C, A is closed and A, B, C is open. Two
  // points never count as closed.
  mClosed = mFitPoints.length() > 2 && mFitPoints.first().isEqualTo(mFitPoints.last());
  return true;
}

// --- fit data ---

Zcad::ErrorStatus ZcDbSpline::setFitData(const ZcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                                         const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent) {
  // Input refused here has changed no member yet. The finite test stands beside the sign test
  // because NaN < 0.0 is false and would otherwise pass.
  if (fitPoints.length() < 2 || !allFinite(fitPoints) || !distinctPoints(fitPoints) || degree < 1 || degree > 25 ||
      !std::isfinite(fitTolerance) || fitTolerance < 0.0 || !IsFinite(startTangent) || !IsFinite(endTangent))
    return Zcad::eInvalidInput;
  // Checks write access, so it has to come before the first member changes.
  assertWriteEnabled();
  mFitPoints = fitPoints;
  mFitDegree = degree;
  mFitTol = fitTolerance;
  mStartTangent = startTangent;
  mEndTangent = endTangent;
  mHasFit = true;
  return refit() ? Zcad::eOk : Zcad::eInvalidInput;
}

// Fit data as a file holds it. Beside control points read with it the curve
// stays as read (a fit through the points need not give the same curve: a
// closed periodic one may move); without them the curve is fitted.
bool ZcDbSpline::keepFitData(const ZcGePoint3dArray& fitPoints, int degree, double fitTolerance,
                             const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent, bool keepCurve) {
  // With no curve to keep, the fit data has to produce one, which is what setFitData does.
  if (!keepCurve || !mCurve) return setFitData(fitPoints, degree, fitTolerance, startTangent, endTangent) == Zcad::eOk;
  // The scratch spline runs the full checks, a trial fit included, so bad fit data is refused
  // while this spline is still untouched. Its fitted curve is thrown away with it: only the fit
  // data is copied, and mCurve and mClosed keep what the control points gave.
  ZcDbSpline check;
  if (check.setFitData(fitPoints, degree, fitTolerance, startTangent, endTangent) != Zcad::eOk) return false;
  mFitPoints = check.mFitPoints;
  mFitDegree = check.mFitDegree;
  mFitTol = check.mFitTol;
  mStartTangent = check.mStartTangent;
  mEndTangent = check.mEndTangent;
  mHasFit = true;
  return true;
}

// tangentsExist is true when at least one tangent is set; the other then comes back as a zero
// vector. Without fit data the outputs are left as they were.
Zcad::ErrorStatus ZcDbSpline::getFitData(ZcGePoint3dArray& fitPoints, int& degree, double& fitTolerance,
                                         bool& tangentsExist, ZcGeVector3d& startTangent,
                                         ZcGeVector3d& endTangent) const {
  assertReadEnabled();
  if (!mHasFit) return Zcad::eNotApplicable;
  fitPoints = mFitPoints;
  degree = mFitDegree;
  fitTolerance = mFitTol;
  tangentsExist = !mStartTangent.isZeroLength() || !mEndTangent.isZeroLength();
  startTangent = mStartTangent;
  endTangent = mEndTangent;
  return Zcad::eOk;
}

bool ZcDbSpline::hasFitData() const {
  assertReadEnabled();
  return mHasFit;
}

// The curve keeps its shape; only its link to the fit points goes, and the grips move to the
// control points. fitTolerance still returns the last stored value afterwards.
Zcad::ErrorStatus ZcDbSpline::purgeFitData() {
  assertWriteEnabled();
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  return Zcad::eOk;
}

int ZcDbSpline::numFitPoints() const {
  assertReadEnabled();
  return mHasFit ? mFitPoints.length() : 0;
}

Zcad::ErrorStatus ZcDbSpline::getFitPointAt(int index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!mHasFit) return Zcad::eNotApplicable;
  if (index < 0 || index >= mFitPoints.length()) return Zcad::eInvalidIndex;
  point = mFitPoints[index];
  return Zcad::eOk;
}

// The edit is made on a copy that goes through setFitData, so the new point gets the same checks
// as a whole new set and the curve is refitted. Inserting and removing a point work the same way.
Zcad::ErrorStatus ZcDbSpline::setFitPointAt(int index, const ZcGePoint3d& point) {
  if (!mHasFit) return Zcad::eNotApplicable;
  if (index < 0 || index >= mFitPoints.length()) return Zcad::eInvalidIndex;
  ZcGePoint3dArray pts = mFitPoints;
  pts[index] = point;
  return setFitData(pts, mFitDegree, mFitTol, mStartTangent, mEndTangent);
}

Zcad::ErrorStatus ZcDbSpline::insertFitPointAt(int index, const ZcGePoint3d& point) {
  if (!mHasFit) return Zcad::eNotApplicable;
  // The index may equal the count, which appends: with 4 fit points, 0 to 4 are accepted.
  if (index < 0 || index > mFitPoints.length()) return Zcad::eInvalidIndex;
  ZcGePoint3dArray pts = mFitPoints;
  pts.insertAt(index, point);
  return setFitData(pts, mFitDegree, mFitTol, mStartTangent, mEndTangent);
}

Zcad::ErrorStatus ZcDbSpline::removeFitPointAt(int index) {
  if (!mHasFit) return Zcad::eNotApplicable;
  if (index < 0 || index >= mFitPoints.length()) return Zcad::eInvalidIndex;
  // A fit needs two points, so the last two cannot be removed.
  if (mFitPoints.length() <= 2) return Zcad::eDegenerateGeometry;
  ZcGePoint3dArray pts = mFitPoints;
  pts.removeAt(index);
  return setFitData(pts, mFitDegree, mFitTol, mStartTangent, mEndTangent);
}

Zcad::ErrorStatus ZcDbSpline::getFitTangents(ZcGeVector3d& startTangent, ZcGeVector3d& endTangent) const {
  assertReadEnabled();
  if (!mHasFit) return Zcad::eNotApplicable;
  startTangent = mStartTangent;
  endTangent = mEndTangent;
  return Zcad::eOk;
}

// Passing a zero vector frees the end in question, and the curve is then refitted without a
// direction there.
Zcad::ErrorStatus ZcDbSpline::setFitTangents(const ZcGeVector3d& startTangent, const ZcGeVector3d& endTangent) {
  if (!mHasFit) return Zcad::eNotApplicable;
  return setFitData(mFitPoints, mFitDegree, mFitTol, startTangent, endTangent);
}

double ZcDbSpline::fitTolerance() const {
  assertReadEnabled();
  return mFitTol;
}

// A changed tolerance can change the curve, so this refits as well. setFitData refuses a negative
// or non-finite value.
Zcad::ErrorStatus ZcDbSpline::setFitTol(double tol) {
  if (!mHasFit) return Zcad::eNotApplicable;
  return setFitData(mFitPoints, mFitDegree, tol, mStartTangent, mEndTangent);
}

// --- definition data ---

Zcad::ErrorStatus ZcDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                           const ZcGePoint3dArray& controlPoints, const ZcGeDoubleArray& knots,
                                           const ZcGeDoubleArray& weights, double controlPtTol, double knotTol) {
  // All checks run, and the new curve is built, before the first member changes, so rejected data
  // leaves both the old curve and the old fit data in place.
  const int n = controlPoints.length();
  if (degree < 1 || degree > 25 || n < 2 || !allFinite(controlPoints) || !std::isfinite(controlPtTol) ||
      !std::isfinite(knotTol))
    return Zcad::eInvalidInput;
  // Two knot layouts are accepted. The usual one has n + degree + 1 knots: 4 control points of
  // degree 3 need 8. A periodic curve may instead give n + 1, which is 5 knots for 4 points.
  const bool periodicKnots = periodic && knots.length() == n + 1;
  if (!periodicKnots && knots.length() != n + degree + 1) return Zcad::eInvalidInput;
  // An open curve needs at least degree + 1 control points: degree 3 is refused with 3 points and
  // accepted with 4. Periodic curves are exempt.
  if (n <= degree && !periodic) return Zcad::eInvalidInput;
  for (int i = 0; i < knots.length(); ++i) {
    // The finite test has to come before the order test, because comparisons with NaN are false
    // and would let it through. Equal neighbours are allowed; only a decreasing knot is refused.
    if (!std::isfinite(knots[i])) return Zcad::eInvalidInput;
    if (i > 0 && knots[i] < knots[i - 1]) return Zcad::eInvalidInput;
  }
  if (rational) {
    // Each control point needs its own weight. When rational is false the weights are ignored,
    // whatever the array holds.
    if (weights.length() != n) return Zcad::eInvalidInput;
    for (int i = 0; i < n; ++i)
      if (!(weights[i] > 0.0) || !std::isfinite(weights[i])) return Zcad::eInvalidInput;
  }
  // Knots that are all equal pass the order test above but span no parameter range. The array
  // cannot be empty here: with n at least 2, both layouts have 3 knots or more.
  if (!(knots.last() > knots.first())) return Zcad::eInvalidInput;
  ZcGeKnotVector kv(knots);
  std::unique_ptr<ZcGeNurbCurve3d> curve;
  if (rational)
    curve = std::make_unique<ZcGeNurbCurve3d>(degree, kv, controlPoints, weights, periodic);
  else
    curve = std::make_unique<ZcGeNurbCurve3d>(degree, kv, controlPoints, periodic);
  assertWriteEnabled();
  mCurve = std::move(curve);
  // A periodic curve counts as closed whatever the caller passed for closed.
  mClosed = closed || periodic;
  mCtrlTol = controlPtTol;
  mKnotTol = knotTol;
  // The former fit points do not describe the new control points. A caller that has both, such as
  // a file reader, sets the fit data afterwards through keepFitData.
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                           ZcGePoint3dArray& controlPoints, ZcGeDoubleArray& knots,
                                           ZcGeDoubleArray& weights, double& controlPtTol, double& knotTol) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeKnotVector kv;
  mCurve->getDefinitionData(degree, rational, periodic, kv, controlPoints, weights);
  knots.setLogicalLength(0);
  for (int i = 0; i < kv.length(); ++i) knots.append(kv[i]);
  // This is the stored flag, not the answer of isClosed, which also looks at whether the end
  // points meet.
  closed = mClosed;
  controlPtTol = mCtrlTol;
  knotTol = mKnotTol;
  return Zcad::eOk;
}

int ZcDbSpline::degree() const {
  assertReadEnabled();
  return mCurve ? mCurve->degree() : 0;
}

bool ZcDbSpline::isRational() const {
  assertReadEnabled();
  return mCurve && mCurve->isRational();
}

bool ZcDbSpline::isNull() const {
  assertReadEnabled();
  return !mCurve;
}

int ZcDbSpline::numControlPoints() const {
  assertReadEnabled();
  return mCurve ? mCurve->numControlPoints() : 0;
}

Zcad::ErrorStatus ZcDbSpline::getControlPointAt(int index, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!mCurve || index < 0 || index >= mCurve->numControlPoints()) return Zcad::eInvalidIndex;
  point = mCurve->controlPointAt(index);
  return Zcad::eOk;
}

// Changes the one control point in place and leaves the knots as they are. The fit data goes,
// because the changed curve need no longer pass the fit points.
Zcad::ErrorStatus ZcDbSpline::setControlPointAt(int index, const ZcGePoint3d& point) {
  if (!mCurve || index < 0 || index >= mCurve->numControlPoints()) return Zcad::eInvalidIndex;
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCurve->setControlPointAt(index, point);
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  return Zcad::eOk;
}

// An empty spline or a bad index gives 0.0, which cannot be mistaken for a weight set through
// setWeightAt or setNurbsData, as both accept only weights above zero.
double ZcDbSpline::weightAt(int index) const {
  assertReadEnabled();
  if (!mCurve || index < 0 || index >= mCurve->numControlPoints()) return 0.0;
  return mCurve->weightAt(index);
}

Zcad::ErrorStatus ZcDbSpline::setWeightAt(int index, double weight) {
  if (!mCurve || index < 0 || index >= mCurve->numControlPoints()) return Zcad::eInvalidIndex;
  if (!(weight > 0.0) || !std::isfinite(weight)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCurve->setWeightAt(index, weight);
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  return Zcad::eOk;
}

// --- entity ---

bool ZcDbSpline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // An empty spline draws nothing. Returning true tells the graphics system that no view-dependent
  // drawing has to follow.
  if (mode == nullptr || !mCurve) return true;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  double dev = mode->deviation(kZcGiMaxDevForCurve, mCurve->startPoint());
  ZcDbExtents ext;
  getGeomExtents(ext);
  const double size = ext.minPoint().distanceTo(ext.maxPoint());
  // A deviation that is zero, negative or NaN is replaced by a thousandth of the extents diagonal,
  // but at least 1e-9: a diagonal of 200 gives 0.2.
  if (!(dev > 0.0)) dev = std::max(size * 1e-3, 1e-9);
  // Keeps a very small requested deviation from producing an excessive number of sample points on
  // a large curve. With a diagonal of 200 the floor is 2e-5.
  dev = std::max(dev, size * 1e-7);
  ZcGePoint3dArray pts;
  ZcGeDoubleArray params;
  mCurve->getSamplePoints(iv.lowerBound(), iv.upperBound(), dev, pts, params);
  if (pts.length() < 2) return true;
  // Traits apply to the geometry drawn after them, so the marker has to be set before the
  // polyline.
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  mode->geometry().polyline(static_cast<Adesk::UInt32>(pts.length()), pts.asArrayPtr());
  return true;
}

// The fit data moves together with the curve, so that a later refit starts from the transformed
// points. The curve itself is transformed directly, not refitted. As vectors, the tangents are
// unaffected by a translation.
Zcad::ErrorStatus ZcDbSpline::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  if (!mCurve) return Zcad::eOk;
  mCurve->transformBy(xform);
  for (int i = 0; i < mFitPoints.length(); ++i) mFitPoints[i].transformBy(xform);
  mStartTangent.transformBy(xform);
  mEndTangent.transformBy(xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eInvalidExtents;
  // The curve lies in the convex hull of its control points; the extents of
  // dense samples (with the end points) are within the sampling deviation.
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  ZcGePoint3dArray pts;
  ZcGeDoubleArray params;
  double size = 0.0;
  // The largest distance from the first control point sets the scale for the sampling deviation: a
  // size of 50 gives 5e-5. The floor of 1e-12 keeps the deviation above zero when the control
  // points coincide.
  for (int i = 1; i < mCurve->numControlPoints(); ++i)
    size = std::max(size, mCurve->controlPointAt(i).distanceTo(mCurve->controlPointAt(0)));
  mCurve->getSamplePoints(iv.lowerBound(), iv.upperBound(), std::max(size * 1e-6, 1e-12), pts, params);
  // Starts afresh, so the result holds this curve alone and nothing the caller had in extents
  // before.
  extents = ZcDbExtents();
  for (int i = 0; i < pts.length(); ++i) extents.addPoint(pts[i]);
  return Zcad::eOk;
}

bool ZcDbSpline::isPlanar() const {
  assertReadEnabled();
  ZcGePlane plane;
  return mCurve && mCurve->isPlanar(plane);
}

Zcad::ErrorStatus ZcDbSpline::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeLine3d line;
  // Straightness is tested first because a line lies in infinitely many planes. One of them is
  // returned, and kLinear tells the caller that the choice of normal was arbitrary.
  if (mCurve->isLinear(line)) {
    plane.set(mCurve->startPoint(), line.direction().perpVector());
    planarity = ZcDb::kLinear;
    return Zcad::eOk;
  }
  // A non-planar curve also returns eOk, so callers have to look at planarity before they use the
  // plane.
  planarity = mCurve->isPlanar(plane) ? ZcDb::kPlanar : ZcDb::kNonPlanar;
  return Zcad::eOk;
}

// The grips are the fit points when there are fit data, otherwise the control points, appended in
// index order. moveGripPointsAt makes the same choice, which is what keeps its indices in step
// with the grips handed out here.
Zcad::ErrorStatus ZcDbSpline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  if (mHasFit) {
    for (int i = 0; i < mFitPoints.length(); ++i) gripPoints.append(mFitPoints[i]);
  } else if (mCurve) {
    for (int i = 0; i < mCurve->numControlPoints(); ++i) gripPoints.append(mCurve->controlPointAt(i));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  const int count = mHasFit ? mFitPoints.length() : (mCurve ? mCurve->numControlPoints() : 0);
  // Every index is checked before anything moves, so one bad index leaves the whole spline
  // unchanged.
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || indices[k] >= count) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  // One mark per grip, so that an index listed twice moves its point once: indices 2 and 2 with an
  // offset of 1 along x move point 2 by 1, not by 2.
  std::vector<char> move(static_cast<std::size_t>(count), 0);
  for (int k = 0; k < indices.length(); ++k) move[indices[k]] = 1;
  if (mHasFit) {
    ZcGePoint3dArray pts = mFitPoints;
    for (int i = 0; i < count; ++i)
      if (move[i]) pts[i] += offset;
    // Fit grips do not touch the curve directly; the moved points go through the checks and a
    // refit.
    return setFitData(pts, mFitDegree, mFitTol, mStartTangent, mEndTangent);
  }
  assertWriteEnabled();
  for (int i = 0; i < count; ++i)
    if (move[i]) mCurve->setControlPointAt(i, mCurve->controlPointAt(i) + offset);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

// Turns the grip data back into plain indices, bounded by the same count the index version uses,
// and leaves the checks and the move to that version.
Zcad::ErrorStatus ZcDbSpline::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  ZcDbIntArray indices;
  const int count = mHasFit ? mFitPoints.length() : (mCurve ? mCurve->numControlPoints() : 0);
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, count, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

Zcad::ErrorStatus ZcDbSpline::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                             const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                             ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  // An empty spline has nothing to snap to, which is not an error.
  if (!mCurve) return Zcad::eOk;
  SnapExtras extras;
  return CurveSnapPoints(this, *mCurve, extras, osnapMode, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus ZcDbSpline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                            Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  // The null stands for no projection plane; the overload below passes the caller's plane instead.
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDbSpline::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,
                                            const ZcGePlane& projPlane, ZcGePoint3dArray& points, Adesk::GsMarker,
                                            Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

// --- curve protocol ---

namespace {
// The slack allowed at the ends of the parameter range. It grows with the size of the bounds, as
// rounding errors do: 2e-10 for a range of 0 to 1, and 1e-7 for 0 to 999.
double rangeTol(const ZcGeInterval& iv) {
  return 1e-10 * (1.0 + std::fabs(iv.upperBound()) + std::fabs(iv.lowerBound()));
}
}  // namespace

// Either the stored flag or end points that meet make the spline closed, so one defined as open
// whose ends coincide still counts. An empty spline is never closed, whatever the flag says.
bool ZcDbSpline::isClosed() const {
  assertReadEnabled();
  return mCurve && (mClosed || mCurve->startPoint().isEqualTo(mCurve->endPoint()));
}

bool ZcDbSpline::isPeriodic() const {
  assertReadEnabled();
  return mCurve && mCurve->isPeriodicSpline();
}

Zcad::ErrorStatus ZcDbSpline::getStartParam(double& param) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  param = mCurve->startParam();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getEndParam(double& param) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  param = mCurve->endParam();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  point = mCurve->startPoint();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  point = mCurve->endPoint();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  const double tol = rangeTol(iv);
  // A parameter just outside the range through rounding is accepted and then clamped to the end.
  // On a range of 0 to 1, 1.0000000001 gives the end point, while 1.001 is refused.
  if (!std::isfinite(param) || param < iv.lowerBound() - tol || param > iv.upperBound() + tol)
    return Zcad::eInvalidInput;
  point = mCurve->evalPoint(std::clamp(param, iv.lowerBound(), iv.upperBound()));
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  const double p = mCurve->paramOf(point);
  // The parameter found proves nothing about whether the point is on the curve, so it is evaluated
  // again and the distance compared. The tolerance follows the magnitude of the point's
  // coordinates, and param is written only when the test passes.
  if (mCurve->evalPoint(p).distanceTo(point) > OnTol(Magnitude(point)) * 100.0) return Zcad::eInvalidInput;
  param = p;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  const double tol = rangeTol(iv);
  if (!std::isfinite(param) || param < iv.lowerBound() - tol || param > iv.upperBound() + tol)
    return Zcad::eInvalidInput;
  // Measured from the start of the parameter range, so the start parameter gives 0. The ends have
  // the same slack and clamping as in getPointAtParam.
  dist = mCurve->length(iv.lowerBound(), std::clamp(param, iv.lowerBound(), iv.upperBound()), 1e-12);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  const double total = mCurve->length(iv.lowerBound(), iv.upperBound(), 1e-12);
  // The slack lets a distance obtained from getDistAtParam at the end of the curve pass even when
  // rounding puts it slightly above the total. It is then clamped, so the search stays on the
  // curve.
  if (!std::isfinite(dist) || dist < -OnTol(total) || dist > total + OnTol(total)) return Zcad::eInvalidInput;
  param = mCurve->paramAtLength(iv.lowerBound(), std::clamp(dist, 0.0, total), true, 1e-12);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGePoint3d p;
  // Called for its checks of the curve and the parameter range; the point itself is not used.
  // Without it an empty spline would be dereferenced below.
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  ZcGeVector3dArray d;
  mCurve->evalPoint(param, 1, d);
  firstDeriv = d[0];
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  ZcGePoint3d p;
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  ZcGeVector3dArray d;
  mCurve->evalPoint(param, 2, d);
  // The array holds the derivatives from the first upwards, so the second one is at index 1.
  secDeriv = d[1];
  return Zcad::eOk;
}

// The last argument, left unnamed, has no effect here: the search is handed to mCurve as it
// stands.
Zcad::ErrorStatus ZcDbSpline::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve, bool) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;
  pointOnCurve = mCurve->closestPointTo(givenPnt);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  if (!std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  // Fills both the plane and the planarity. The normal taken from it below is kept for a planar
  // curve only: a non-planar one returns, and a straight one gets its own normal.
  getPlane(plane, planarity);
  ZcGeVector3d n = plane.normal();
  if (planarity == ZcDb::kNonPlanar) return Zcad::eNonPlanarEntity;
  if (planarity == ZcDb::kLinear) {
    // A straight spline offsets sideways as seen in plan: in the plane
    // through it and the horizontal perpendicular to it (its normal is the
    // part of z perpendicular to the line; y for a vertical line).
    ZcGeLine3d line;
    mCurve->isLinear(line);
    n = ZcGeVector3d::kZAxis;
    // The cross product of parallel vectors is zero, so a vertical line needs an axis other than
    // z.
    if (line.direction().isParallelTo(n)) n = ZcGeVector3d::kYAxis;
    // The double cross product leaves the part of n perpendicular to the line. A direction of
    // (0.6, 0, 0.8) gives (-0.48, 0, 0.36), whose dot product with the direction is 0; its length
    // is 0.6, not 1.
    n = line.direction().crossProduct(n).crossProduct(line.direction());
  }
  // The upward side of the plane.
  if (n.z < 0.0 || (n.z == 0.0 && (n.y < 0.0 || (n.y == 0.0 && n.x < 0.0)))) n = -n;
  return getOffsetCurvesGivenPlaneNormal(n, offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbSpline::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                              ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  if (!IsValidNormal(normal) || !std::isfinite(offsetDist)) return Zcad::eInvalidInput;
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  getPlane(plane, planarity);
  if (planarity == ZcDb::kNonPlanar) return Zcad::eNonPlanarEntity;
  // A planar curve can be offset only within its own plane. The normal may point to either side of
  // it, as vectors of opposite direction are parallel too.
  if (planarity == ZcDb::kPlanar && !plane.normal().isParallelTo(normal)) return Zcad::eInvalidInput;
  // For a straight curve any plane through the line will do, so the normal only has to be
  // perpendicular to the line.
  if (planarity == ZcDb::kLinear) {
    ZcGeLine3d line;
    mCurve->isLinear(line);
    if (!line.direction().isPerpendicularTo(normal)) return Zcad::eInvalidInput;
  }
  // A distance of zero is answered with a plain copy, without running the offset computation. The
  // caller owns whatever is appended to offsetCurves.
  if (offsetDist == 0.0) {
    offsetCurves.append(clone());
    return Zcad::eOk;
  }
  ZcDbSpline* out = nullptr;
  Zcad::ErrorStatus es = OffsetCurveAsSpline(*mCurve, normal, offsetDist, isClosed(), this, out);
  if (es != Zcad::eOk) return es;
  offsetCurves.append(out);
  return Zcad::eOk;
}

// The result is a copy that the caller owns, so changes to it do not reach this spline.
Zcad::ErrorStatus ZcDbSpline::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  spline = static_cast<ZcDbSpline*>(clone());
  return spline != nullptr ? Zcad::eOk : Zcad::eNotApplicable;
}

Zcad::ErrorStatus ZcDbSpline::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  std::vector<double> cuts;
  Zcad::ErrorStatus es = InnerSplitParams(params, iv.lowerBound(), iv.upperBound(), false, cuts);
  if (es != Zcad::eOk) return es;
  // Adding the range ends turns the inner cuts into a full list of borders: cuts 1 and 2 on a
  // range of 0 to 3 become 0, 1, 2, 3, which gives the pieces 0 to 1, 1 to 2 and 2 to 3.
  cuts.insert(cuts.begin(), iv.lowerBound());
  cuts.push_back(iv.upperBound());
  // Marks where the new pieces begin, so that a failure deletes these and spares the entries the
  // caller already had in the array.
  const int first = curveSegments.length();
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // hardTrimByParams changes the curve it is called on, so each piece starts from a fresh copy
    // of the whole curve.
    ZcGeNurbCurve3d piece(*mCurve);
    if (!piece.hardTrimByParams(cuts[i], cuts[i + 1])) {
      DeleteEntities(curveSegments, first);
      return Zcad::eInvalidInput;
    }
    auto* s = new ZcDbSpline();
    // The fit points belong to the whole curve and are not handed to the pieces; only the
    // definition, the tolerances and the entity properties are.
    s->mCurve = std::make_unique<ZcGeNurbCurve3d>(piece);
    s->mCtrlTol = mCtrlTol;
    s->mKnotTol = mKnotTol;
    CopyProperties(this, s);
    curveSegments.append(s);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::extend(double newParam) {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  // A closed or periodic curve has no free end to extend.
  if (isClosed() || mCurve->isPeriodicSpline()) return Zcad::eNotApplicable;
  if (!std::isfinite(newParam)) return Zcad::eInvalidInput;
  // The extension is tried on a copy, so a parameter that ExtendNurbs refuses leaves the spline as
  // it was.
  ZcGeNurbCurve3d extended(*mCurve);
  // This is the fit data that the geometry curve itself carries; the entity's own copy is dropped
  // further down, once the extension has succeeded.
  extended.purgeFitData();
  if (!ExtendNurbs(extended, newParam)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCurve = std::make_unique<ZcGeNurbCurve3d>(extended);
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  if (isClosed() || mCurve->isPeriodicSpline()) return Zcad::eNotApplicable;
  if (!IsFinite(toPoint)) return Zcad::eInvalidInput;
  double dist = 0.0;
  // t is the parameter passed on to the other overload, and dist receives how far toPoint is from
  // the curve's continuation.
  const double t = ContinuationParamOf(*mCurve, extendStart, toPoint, dist);
  const double scale = std::max(Magnitude(toPoint), Magnitude(mCurve->startPoint()));
  // The curve is never bent to reach the point: a target off its continuation is refused. The
  // tolerance scales with the larger of the two coordinate magnitudes.
  if (dist > OnTol(scale) * 100.0) return Zcad::eInvalidInput;
  return extend(t);
}

Zcad::ErrorStatus ZcDbSpline::getArea(double& area) const {
  assertReadEnabled();
  if (!mCurve) return Zcad::eDegenerateGeometry;
  ZcGeInterval iv;
  mCurve->getInterval(iv);
  if (!mCurve->area(iv.lowerBound(), iv.upperBound(), area)) return Zcad::eNotApplicable;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::reverseCurve() {
  assertWriteEnabled();
  if (!mCurve) return Zcad::eOk;
  if (mHasFit) {
    ZcGePoint3dArray pts;
    for (int i = mFitPoints.length() - 1; i >= 0; --i) pts.append(mFitPoints[i]);
    // Running the other way swaps the tangents and turns them round: start (1, 0, 0) and end (0,
    // 1, 0) become start (0, -1, 0) and end (-1, 0, 0). Both are held in locals because setFitData
    // overwrites the members.
    const ZcGeVector3d s = -mEndTangent, e = -mStartTangent;
    // With fit data the curve is fitted anew through the reversed points, so that the points and
    // the curve keep running the same way.
    return setFitData(pts, mFitDegree, mFitTol, s, e);
  }
  // Without fit data only the direction of the parameter changes, not the shape.
  mCurve->reverseParam();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  pGeCurve = nullptr;
  if (!mCurve) return Zcad::eDegenerateGeometry;
  // A copy that the caller owns and has to delete; changing it does not affect the entity.
  pGeCurve = new ZcGeNurbCurve3d(*mCurve);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d*, const ZcGeTol&) {
  // This test is what makes the static_cast below valid.
  if (geCurve.type() != ZcGe::kNurbCurve3d) return Zcad::eInvalidInput;
  const auto& nurb = static_cast<const ZcGeNurbCurve3d&>(geCurve);
  if (nurb.numControlPoints() < 2) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mCurve = std::make_unique<ZcGeNurbCurve3d>(nurb);
  // Only periodicity sets the flag here. A curve whose ends merely meet is still recognised by
  // isClosed.
  mClosed = nurb.isPeriodicSpline();
  // Cleared first and set again only when the given curve has fit data and hands it out, so that
  // fit points of the former curve cannot survive.
  mHasFit = false;
  mFitPoints.setLogicalLength(0);
  if (nurb.hasFitData()) {
    ZcGePoint3dArray fit;
    ZcGeTol tol;
    bool tangents = false;
    ZcGeVector3d s, e;
    if (nurb.getFitData(fit, tol, tangents, s, e)) {
      mHasFit = true;
      mFitPoints = fit;
      mFitDegree = nurb.degree();
      // Where the curve reports no tangents, zero vectors are stored, which refit takes as free
      // ends.
      mStartTangent = tangents ? s : ZcGeVector3d();
      mEndTangent = tangents ? e : ZcGeVector3d();
    }
  }
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbSpline::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base class fields come first. dwgInFields reads in exactly this order, so the two methods
  // have to be changed together.
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // Without a curve these starting values are what gets written: degree 0 and no knots or control
  // points, which the reader takes as an empty spline.
  int degree = 0;
  bool rational = false, periodic = false;
  ZcGeKnotVector kv;
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray w;
  if (mCurve) mCurve->getDefinitionData(degree, rational, periodic, kv, ctl, w);
  filer->writeUInt32(kSplineVersion);
  filer->writeInt16(static_cast<std::int16_t>(degree));
  filer->writeBool(rational);
  filer->writeBool(mClosed);
  filer->writeBool(periodic);
  filer->writeDouble(mCtrlTol);
  filer->writeDouble(mKnotTol);
  filer->writeUInt32(static_cast<std::uint32_t>(kv.length()));
  for (int i = 0; i < kv.length(); ++i) filer->writeDouble(kv[i]);
  filer->writeUInt32(static_cast<std::uint32_t>(ctl.length()));
  for (int i = 0; i < ctl.length(); ++i) filer->writePoint3d(ctl[i]);
  // The weights have no count of their own; the reader expects one for every control point.
  // Filling a missing one with 1.0 keeps the fields after it in place.
  if (rational)
    for (int i = 0; i < ctl.length(); ++i) filer->writeDouble(i < w.length() ? w[i] : 1.0);
  // The fit block follows only when this flag is true, and the reader decides by the same flag
  // whether to look for it.
  filer->writeBool(mHasFit);
  if (mHasFit) {
    filer->writeInt16(static_cast<std::int16_t>(mFitDegree));
    filer->writeDouble(mFitTol);
    filer->writeBool(!mStartTangent.isZeroLength() || !mEndTangent.isZeroLength());
    filer->writeVector3d(mStartTangent);
    filer->writeVector3d(mEndTangent);
    filer->writeUInt32(static_cast<std::uint32_t>(mFitPoints.length()));
    for (int i = 0; i < mFitPoints.length(); ++i) filer->writePoint3d(mFitPoints[i]);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSpline::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kSplineVersion);
  if (es != Zcad::eOk) return es;
  // Marks the filer as failed as well as returning the error, so that whoever checks the filer
  // afterwards sees it too.
  auto bad = [&]() {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  };
  std::int16_t degree = 0;
  bool rational = false, closed = false, periodic = false, hasFit = false;
  double ctrlTol = 0.0, knotTol = 0.0;
  std::uint32_t nk = 0, nc = 0;
  filer->readInt16(&degree);
  filer->readBool(&rational);
  filer->readBool(&closed);
  filer->readBool(&periodic);
  filer->readDouble(&ctrlTol);
  filer->readDouble(&knotTol);
  filer->readUInt32(&nk);
  // The status has to be checked before the count is used, as a failed read gives no valid count.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (nk > kMaxCount) return bad();
  ZcGeDoubleArray knots;
  for (std::uint32_t i = 0; i < nk; ++i) {
    double k = 0.0;
    filer->readDouble(&k);
    // Checked for each value, so that a record cut short ends the loop at once instead of after up
    // to a million failed reads.
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    knots.append(k);
  }
  filer->readUInt32(&nc);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (nc > kMaxCount) return bad();
  ZcGePoint3dArray ctl;
  for (std::uint32_t i = 0; i < nc; ++i) {
    ZcGePoint3d p;
    filer->readPoint3d(&p);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    ctl.append(p);
  }
  ZcGeDoubleArray w;
  // Present only in a rational record, one for each control point.
  if (rational)
    for (std::uint32_t i = 0; i < nc; ++i) {
      double v = 0.0;
      filer->readDouble(&v);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      w.append(v);
    }
  filer->readBool(&hasFit);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  std::int16_t fitDegree = 3;
  double fitTol = 0.0;
  bool tangents = false;
  ZcGeVector3d st, et;
  ZcGePoint3dArray fit;
  if (hasFit) {
    std::uint32_t nf = 0;
    filer->readInt16(&fitDegree);
    filer->readDouble(&fitTol);
    // Read to keep its place in the record. The tangents themselves carry the same information,
    // since an unset one has length zero.
    filer->readBool(&tangents);
    filer->readVector3d(&st);
    filer->readVector3d(&et);
    filer->readUInt32(&nf);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (nf > kMaxCount) return bad();
    for (std::uint32_t i = 0; i < nf; ++i) {
      ZcGePoint3d p;
      filer->readPoint3d(&p);
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
      fit.append(p);
    }
  }
  // Rebuild through the checking setters on a scratch spline, so that a bad
  // record leaves this one as it was.
  ZcDbSpline tmp;
  if (nc == 0) {
    // An empty spline.
  } else if (tmp.setNurbsData(degree, rational, closed, periodic, ctl, knots, w, ctrlTol, knotTol) != Zcad::eOk) {
    return bad();
  }
  // With control points in the record the curve stays as read and the fit data is only set beside
  // it; with none, the curve is fitted from the fit points.
  if (hasFit && !tmp.keepFitData(fit, fitDegree, fitTol, st, et, nc > 0)) return bad();
  mCurve = std::move(tmp.mCurve);
  // The flag from the record wins over the one the setters derived from periodicity or from
  // coinciding fit points.
  mClosed = closed;
  mCtrlTol = ctrlTol;
  mKnotTol = knotTol;
  mHasFit = hasFit;
  mFitPoints = tmp.mFitPoints;
  mFitDegree = tmp.mFitDegree;
  mFitTol = tmp.mFitTol;
  mStartTangent = tmp.mStartTangent;
  mEndTangent = tmp.mEndTangent;
  if (hasFit) mClosed = closed;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbSpline::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  int degree = 0;
  bool rational = false, periodic = false;
  ZcGeKnotVector kv;
  ZcGePoint3dArray ctl;
  ZcGeDoubleArray w;
  if (mCurve) mCurve->getDefinitionData(degree, rational, periodic, kv, ctl, w);
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbSpline");
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  // An empty spline keeps the starting value kNonPlanar, so neither a normal nor the planar flags
  // are written for it.
  if (mCurve) getPlane(plane, planarity);
  // Only a planar curve has a definite normal; for a straight one it would be an arbitrary choice.
  if (planarity == ZcDb::kPlanar) filer->writeVector3d(static_cast<ZcDb::DxfCode>(210), plane.normal());
  std::int16_t flags = 0;
  // The bits add up: a closed, rational, planar spline gives 1 + 4 + 8 = 13. A straight one sets
  // both 8 and 16, since it is planar as well.
  if (mClosed) flags |= 1;
  if (periodic) flags |= 2;
  if (rational) flags |= 4;
  if (planarity != ZcDb::kNonPlanar) flags |= 8;
  if (planarity == ZcDb::kLinear) flags |= 16;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), static_cast<std::int16_t>(degree));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), static_cast<std::int16_t>(kv.length()));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), static_cast<std::int16_t>(ctl.length()));
  filer->writeInt16(static_cast<ZcDb::DxfCode>(74), static_cast<std::int16_t>(mHasFit ? mFitPoints.length() : 0));
  filer->writeDouble(static_cast<ZcDb::DxfCode>(42), mKnotTol);
  filer->writeDouble(static_cast<ZcDb::DxfCode>(43), mCtrlTol);
  if (mHasFit) {
    filer->writeDouble(static_cast<ZcDb::DxfCode>(44), mFitTol);
    // An unset tangent is left out. The reader starts from zero vectors, so its absence is read
    // back as a free end.
    if (!mStartTangent.isZeroLength()) filer->writeVector3d(static_cast<ZcDb::DxfCode>(12), mStartTangent);
    if (!mEndTangent.isZeroLength()) filer->writeVector3d(static_cast<ZcDb::DxfCode>(13), mEndTangent);
  }
  for (int i = 0; i < kv.length(); ++i) filer->writeDouble(static_cast<ZcDb::DxfCode>(40), kv[i]);
  if (rational)
    for (int i = 0; i < w.length(); ++i) filer->writeDouble(static_cast<ZcDb::DxfCode>(41), w[i]);
  for (int i = 0; i < ctl.length(); ++i) filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ctl[i]);
  if (mHasFit)
    for (int i = 0; i < mFitPoints.length(); ++i) filer->writePoint3d(static_cast<ZcDb::DxfCode>(11), mFitPoints[i]);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbSpline::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbSpline");
  if (es != Zcad::eOk) return es;
  // Starting values for groups that the input leaves out: without group 71 the degree is 3.
  std::int16_t flags = 0, degree = 3, nFitDeclared = 0;
  double knotTol = 0.0, ctrlTol = 0.0, fitTol = 0.0;
  ZcGeVector3d st, et;
  ZcGeDoubleArray knots, w;
  ZcGePoint3dArray ctl, fit;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    // Tested before each group is handled, so a list that has grown past the limit stops the
    // reading instead of growing on.
    const bool tooMany = knots.length() > static_cast<int>(kMaxCount) || ctl.length() > static_cast<int>(kMaxCount) ||
                         fit.length() > static_cast<int>(kMaxCount);
    if (tooMany) return false;
    switch (rb.restype) {
      case 70: flags = rb.resval.rint; return true;
      case 71: degree = rb.resval.rint; return degree >= 1 && degree <= 25;
      case 74: nFitDeclared = rb.resval.rint; return true;
      case 42: knotTol = rb.resval.rreal; return std::isfinite(knotTol);
      case 43: ctrlTol = rb.resval.rreal; return std::isfinite(ctrlTol);
      case 44: fitTol = rb.resval.rreal; return std::isfinite(fitTol) && fitTol >= 0.0;
      case 12: st = RbVector(rb); return IsFinite(st);
      case 13: et = RbVector(rb); return IsFinite(et);
      case 40: knots.append(rb.resval.rreal); return std::isfinite(rb.resval.rreal);
      case 41: w.append(rb.resval.rreal); return std::isfinite(rb.resval.rreal);
      // Each list keeps the order in which its own group code occurs, so knots, weights and points
      // may be mixed with one another in the input.
      case 10: ctl.append(RbPoint(rb)); return IsFinite(ctl.last());
      case 11: fit.append(RbPoint(rb)); return IsFinite(fit.last());
      // Other groups are skipped, among them the knot and control point counts 72 and 73. The
      // lengths come from the entries actually read, and setNurbsData checks that they agree.
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  (void)nFitDeclared;
  // The planarity bits 8 and 16 are not read, as they follow from the curve itself. A value of 13
  // gives closed and rational but not periodic.
  const bool closed = (flags & 1) != 0, periodic = (flags & 2) != 0, rational = (flags & 4) != 0;
  // A rational spline written without weights has the weights 1 (the
  // curve of its control points as they stand).
  if (rational && w.length() == 0)
    for (int i = 0; i < ctl.length(); ++i) w.append(1.0);
  ZcDbSpline tmp;
  // A spline given by fit points alone is valid, so the control data is checked only when there
  // are control points.
  if (ctl.length() > 0 &&
      tmp.setNurbsData(degree, rational, closed, periodic, ctl, knots, w, ctrlTol, knotTol) != Zcad::eOk)
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: SPLINE with inconsistent control data");
  // As in dwgInFields, control points that were read keep their curve. The fit uses the spline's
  // own degree, because the fields written here have no separate one for it.
  if (fit.length() > 0 && !tmp.keepFitData(fit, degree, fitTol, st, et, ctl.length() > 0))
    return filer->setError(Zcad::eInvalidDxfCode, L"\nError: SPLINE with bad fit data");
  if (ctl.length() == 0 && fit.length() == 0)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: SPLINE without control or fit points");
  // Reached only after all checks, so a rejected SPLINE leaves this entity's curve and fit data as
  // they were.
  mCurve = std::move(tmp.mCurve);
  mClosed = closed;
  mCtrlTol = ctrlTol;
  mKnotTol = knotTol;
  mHasFit = tmp.mHasFit;
  mFitPoints = tmp.mFitPoints;
  mFitDegree = tmp.mFitDegree;
  mFitTol = tmp.mFitTol;
  mStartTangent = tmp.mStartTangent;
  mEndTangent = tmp.mEndTangent;
  return Zcad::eOk;
}
