/*
 * Implements a straight segment held as two points, a thickness and a unit normal along which the
 * thickness extrudes. The curve parameter is the distance from the start point, so it runs from 0
 * to the length, and parameter and distance are the same number. Coinciding end points are
 * allowed, and methods that divide by the length treat that case apart. Grips and stretch points
 * both end in the index form of moveGripPointsAt. Offsetting and splitting build new lines and
 * leave this one as it is, and reading assigns the members only after all values have passed.
 */
#include <dbent/Line.h>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

// The second argument is also the subclass marker in dxfOutFields and dxfInFields; a change in one
// place only would make written lines unreadable.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbLine, L"AcDbLine", ZcDbCurve, L"LINE")

using namespace kxp::ent;

namespace {
// Written by dwgOutFields and handed to ReadDwgVersion on input. It has to go up when the stored
// fields change.
constexpr std::uint32_t kLineVersion = 1;
}

ZcDbLine::ZcDbLine() = default;
// Takes the points without the finite test the setters make, so the caller must pass valid ones.
// Thickness and normal keep their defaults; code that derives one line from another has to copy
// them itself.
ZcDbLine::ZcDbLine(const ZcGePoint3d& start, const ZcGePoint3d& end) : mStart(start), mEnd(end) {}
ZcDbLine::~ZcDbLine() = default;

ZcGePoint3d ZcDbLine::startPoint() const {
  assertReadEnabled();
  return mStart;
}

// The new point may equal the end point. The line then has length 0 and no direction.
Zcad::ErrorStatus ZcDbLine::setStartPoint(const ZcGePoint3d& point) {
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mStart = point;
  return Zcad::eOk;
}

ZcGePoint3d ZcDbLine::endPoint() const {
  assertReadEnabled();
  return mEnd;
}

Zcad::ErrorStatus ZcDbLine::setEndPoint(const ZcGePoint3d& point) {
  if (!IsFinite(point)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mEnd = point;
  return Zcad::eOk;
}

double ZcDbLine::thickness() const {
  assertReadEnabled();
  return mThickness;
}

// A negative value is valid and extrudes against the normal; only infinities and NaN are refused.
Zcad::ErrorStatus ZcDbLine::setThickness(double thickness) {
  if (!std::isfinite(thickness)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mThickness = thickness;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbLine::normal() const {
  assertReadEnabled();
  return mNormal;
}

Zcad::ErrorStatus ZcDbLine::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Unit length matters because thickness is applied as mNormal * mThickness. With a stored normal
  // of (0,0,2), a thickness of 3 would reach 6 high.
  mNormal = normal.normal();
  return Zcad::eOk;
}

double ZcDbLine::length() const {
  assertReadEnabled();
  return mStart.distanceTo(mEnd);
}

// --- drawing and listing ---

bool ZcDbLine::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  SetPieceMarker(mode);
  // With a thickness the line is drawn as the outline of its extruded face, and the fifth point
  // repeats the first to close it. A line from (0,0,0) to (4,0,0) with thickness 2 along Z goes
  // through (4,0,2) and (0,0,2) and back to the start.
  if (mThickness == 0.0) {
    const ZcGePoint3d pts[2] = {mStart, mEnd};
    mode->geometry().polyline(2, pts);
  } else {
    const ZcGeVector3d up = mNormal * mThickness;
    const ZcGePoint3d pts[5] = {mStart, mEnd, mEnd + up, mStart + up, mStart};
    mode->geometry().polyline(5, pts);
  }
  return true;
}

void ZcDbLine::list() const {
  ZcDbCurve::list();
  ListPoint(this, L"from point,", mStart);
  ListPoint(this, L"to point,", mEnd);
  // Thickness and extrusion direction are listed only when they differ from the defaults, 0 and Z.
  if (mThickness != 0.0) ListValue(this, L"Thickness =", mThickness);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) ListVector(this, L"Extrusion direction", mNormal);
  const ZcGeVector3d d = mEnd - mStart;
  ListValue(this, L"Length =", d.length());
  // The length is measured in space, but the angle uses x and y alone. For a line along Z both are
  // 0, and atan2 yields 0 there.
  ListValue(this, L"Angle in XY Plane =", NormAngle(std::atan2(d.y, d.x)) * 180.0 / kPi);
  ListVector(this, L"Delta", d);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbLine::transformBy(const ZcGeMatrix3d& xform) {
  // The points are transformed as copies, so a matrix that produces non-finite values is refused
  // before the line changes.
  ZcGePoint3d s = mStart, e = mEnd;
  s.transformBy(xform);
  e.transformBy(xform);
  if (!IsFinite(s) || !IsFinite(e)) return Zcad::eInvalidInput;
  ZcGeVector3d n = mNormal;
  n.transformBy(xform);
  assertWriteEnabled();
  // Needs the normal from before the transform, so it must run before mNormal is replaced on the
  // next line.
  mThickness = TransformThickness(mThickness, mNormal, xform);
  // A matrix that squashes the normal leaves nothing to normalise; the old direction then stays.
  if (IsValidNormal(n)) mNormal = n.normal();
  mStart = s;
  mEnd = e;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  extents.addPoint(mStart);
  extents.addPoint(mEnd);
  // The extruded face has four corners, and the two on the far side can lie outside the box of the
  // end points. A negative thickness works the same way.
  if (mThickness != 0.0) {
    extents.addPoint(mStart + mNormal * mThickness);
    extents.addPoint(mEnd + mNormal * mThickness);
  }
  return Zcad::eOk;
}

// Some plane always holds a line. getPlane reports kLinear because that plane is not unique.
bool ZcDbLine::isPlanar() const { return true; }

Zcad::ErrorStatus ZcDbLine::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  planarity = ZcDb::kLinear;
  const ZcGeVector3d d = mEnd - mStart;
  // A line without length fits in every plane through its point, so its own normal decides.
  if (d.isZeroLength()) {
    plane.set(mStart, mNormal);
  } else if (d.isParallelTo(mNormal)) {
    // Taking the line's direction out of a normal parallel to it would leave a zero vector, so any
    // perpendicular is used.
    plane.set(mStart, d.perpVector());
  } else {
    // The plane holding the line whose normal is nearest to the line's normal.
    const ZcGeVector3d u = d.normal();
    // Subtracts the part of the normal that runs along the line. For a line along X and normal
    // (0.6,0,0.8) this leaves (0,0,0.8), a plane facing Z.
    plane.set(mStart, mNormal - u * mNormal.dotProduct(u));
  }
  return Zcad::eOk;
}

// The end points are stored in world coordinates and not relative to the normal, so no change of
// system is needed.
void ZcDbLine::getEcs(ZcGeMatrix3d& retVal) const { retVal.setToIdentity(); }

Zcad::ErrorStatus ZcDbLine::getClassID(GUID* pClsid) const { return ClassId(pClsid, 0x0101); }

// --- grips ---

Zcad::ErrorStatus ZcDbLine::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  // The order start, end, middle fixes the grip indices 0, 1 and 2 that moveGripPointsAt
  // understands, and the count of 3 passed to IndicesFromGripAppData. Change them together.
  assertReadEnabled();
  gripPoints.append(mStart);
  gripPoints.append(mEnd);
  gripPoints.append(mStart + (mEnd - mStart) * 0.5);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (!IsFinite(offset)) return Zcad::eInvalidInput;
  // Flags rather than direct moves, so an end named twice moves once: indices 0 and 2 together
  // shift the whole line by one offset. A bad index returns before either end has moved.
  bool moveStart = false, moveEnd = false;
  for (int i = 0; i < indices.length(); ++i) {
    switch (indices[i]) {
      case 0: moveStart = true; break;
      case 1: moveEnd = true; break;
      case 2: moveStart = moveEnd = true; break;
      default: return Zcad::eInvalidIndex;
    }
  }
  // An empty list succeeds without asking for write access.
  if (!moveStart && !moveEnd) return Zcad::eOk;
  assertWriteEnabled();
  if (moveStart) mStart += offset;
  if (moveEnd) mEnd += offset;
  return Zcad::eOk;
}

// Builds on the point form above, so both grip interfaces offer the same three grips in the same
// order. Modes and ids are needed for that call only and are dropped.
Zcad::ErrorStatus ZcDbLine::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  ZcGePoint3dArray pts;
  ZcDbIntArray modes, ids;
  Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);
  return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;
}

// Turns the application data back into indices below 3 and passes them on, so the rules of the
// index form apply here too.
Zcad::ErrorStatus ZcDbLine::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  ZcDbIntArray indices;
  Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, 3, indices);
  return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;
}

Zcad::ErrorStatus ZcDbLine::getStretchPoints(ZcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  stretchPoints.append(mStart);
  stretchPoints.append(mEnd);
  return Zcad::eOk;
}

// Stretch points are the first two grips, so the move can be shared. Index 2 has to be stopped
// here, because as a grip it would move the whole line.
Zcad::ErrorStatus ZcDbLine::moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  for (int i = 0; i < indices.length(); ++i)
    if (indices[i] < 0 || indices[i] > 1) return Zcad::eInvalidIndex;
  return moveGripPointsAt(indices, offset);
}

// --- snaps, intersections, sub-entities ---

Zcad::ErrorStatus ZcDbLine::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                           const ZcGePoint3d& lastPoint, const ZcGeMatrix3d& viewXform,
                                           ZcGePoint3dArray& snapPoints, ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (osnapMode == ZcDb::kOsModePerp) {
    // The foot on the line through the segment (a perpendicular may land on
    // the extension).
    const ZcGeVector3d d = mEnd - mStart;
    // Without a direction there is no perpendicular. That is reported as success with no snap
    // point added.
    if (d.isZeroLength()) return Zcad::eOk;
    // t is a fraction of the segment and is left unclamped. For a line from (0,0,0) to (4,0,0) and
    // last point (6,3,0), t is 24 / 16 = 1.5 and the snap lands at (6,0,0), past the end.
    const double t = (lastPoint - mStart).dotProduct(d) / d.dotProduct(d);
    snapPoints.append(mStart + d * t);
    return Zcad::eOk;
  }
  const ZcGeLineSeg3d seg(mStart, mEnd);
  SnapExtras extras;
  return CurveSnapPoints(this, seg, extras, osnapMode, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Zcad::ErrorStatus ZcDbLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                          Adesk::GsMarker, Adesk::GsMarker) const {
  // Both forms share one routine. The null plane here means no projection, while the other form
  // passes its plane on; the graphics markers are ignored in both.
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);
}

Zcad::ErrorStatus ZcDbLine::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                          ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {
  assertReadEnabled();
  return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);
}

Zcad::ErrorStatus ZcDbLine::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark, const ZcGePoint3d&,
                                                     const ZcGeMatrix3d&, int& numPaths,
                                                     ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*) const {
  // Only the requested type and the marker decide the answer; the pick point, the view matrix and
  // the trailing arguments are not used.
  return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);
}

Zcad::ErrorStatus ZcDbLine::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                     ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return SimpleGsMarkers(subPath, gsMarkers);
}

ZcDbEntity* ZcDbLine::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }

// --- curve protocol ---

bool ZcDbLine::isClosed() const { return false; }
bool ZcDbLine::isPeriodic() const { return false; }

Zcad::ErrorStatus ZcDbLine::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getEndParam(double& param) const {
  assertReadEnabled();
  // The end parameter is the length, so it changes whenever an end point moves. Parameters kept
  // from before such a change may no longer fit.
  param = mStart.distanceTo(mEnd);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = mStart;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  point = mEnd;
  return Zcad::eOk;
}

// Scales the direction by the fraction param / len. From (1,0,0) to (5,0,0), parameter 3 gives
// (4,0,0). A value just outside the range but within tolerance is not clamped, so the point may
// lie that little bit beyond the end.
Zcad::ErrorStatus ZcDbLine::getPointAtParam(double param, ZcGePoint3d& point) const {
  assertReadEnabled();
  const double len = mStart.distanceTo(mEnd);
  const double tol = OnTol(len);
  if (!std::isfinite(param) || param < -tol || param > len + tol) return Zcad::eInvalidInput;
  point = len > 0.0 ? mStart + (mEnd - mStart) * (param / len) : mStart;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  assertReadEnabled();
  const ZcGeVector3d d = mEnd - mStart;
  const double len = d.length();
  // The tolerance follows the larger of the point's magnitude and the length, because rounding
  // grows with the coordinates: a short line far from the origin needs more slack than its length
  // suggests.
  const double tol = OnTol(std::max(Magnitude(point), len));
  if (len == 0.0) {
    if (point.distanceTo(mStart) > tol) return Zcad::eInvalidInput;
    param = 0.0;
    return Zcad::eOk;
  }
  // t is the distance along the line to the foot of the point. On a line from (0,0,0) to (10,0,0),
  // point (4,0,0) gives 4. Point (4,1,0) has the same foot but lies 1 away from it and is refused.
  const double t = (point - mStart).dotProduct(d) / len;
  const ZcGePoint3d foot = mStart + d * (t / len);
  if (foot.distanceTo(point) > tol || t < -tol || t > len + tol) return Zcad::eInvalidInput;
  param = std::clamp(t, 0.0, len);
  return Zcad::eOk;
}

// Parameter and distance are equal, so this only checks the range and clamps what the tolerance
// let through. getParamAtDist is the same step in the other direction.
Zcad::ErrorStatus ZcDbLine::getDistAtParam(double param, double& dist) const {
  assertReadEnabled();
  const double len = mStart.distanceTo(mEnd);
  const double tol = OnTol(len);
  if (!std::isfinite(param) || param < -tol || param > len + tol) return Zcad::eInvalidInput;
  dist = std::clamp(param, 0.0, len);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getParamAtDist(double dist, double& param) const {
  assertReadEnabled();
  const double len = mStart.distanceTo(mEnd);
  const double tol = OnTol(len);
  if (!std::isfinite(dist) || dist < -tol || dist > len + tol) return Zcad::eInvalidInput;
  param = std::clamp(dist, 0.0, len);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  ZcGePoint3d p;
  // Called only for its range check; the point itself is not needed, since the direction is the
  // same everywhere on the line.
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  const ZcGeVector3d d = mEnd - mStart;
  const double len = d.length();
  // The parameter is a distance, so the derivative has length 1 and is not the full vector from
  // start to end. A line of zero length gives the zero vector.
  firstDeriv = len > 0.0 ? d / len : ZcGeVector3d::kIdentity;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {
  ZcGePoint3d p;
  Zcad::ErrorStatus es = getPointAtParam(param, p);
  if (es != Zcad::eOk) return es;
  secDeriv = ZcGeVector3d::kIdentity;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                              bool extend) const {
  assertReadEnabled();
  const ZcGeVector3d d = mEnd - mStart;
  const double dd = d.dotProduct(d);
  if (dd == 0.0) {
    pointOnCurve = mStart;
    return Zcad::eOk;
  }
  // Here t is a fraction from 0 to 1, not the curve parameter. For a line from (0,0,0) to (4,0,0)
  // and point (6,1,0) it is 1.5: clamped, the result is (4,0,0), and with extend it is (6,0,0).
  double t = (givenPnt - mStart).dotProduct(d) / dd;
  if (!extend) t = std::clamp(t, 0.0, 1.0);
  pointOnCurve = mStart + d * t;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                              ZcGePoint3d& pointOnCurve, bool extend) const {
  assertReadEnabled();
  if (!IsValidNormal(direction)) return Zcad::eInvalidInput;
  // Everything projected along the direction onto the plane normal to it.
  const ZcGeVector3d u = direction.normal();
  const ZcGeVector3d d = mEnd - mStart;
  const ZcGeVector3d dp = d - u * d.dotProduct(u);
  const double dd = dp.dotProduct(dp);
  // The limit grows with the squared length, so a long line that is almost end-on is also caught
  // before the division by dd.
  if (dd <= 1e-24 * (1.0 + d.dotProduct(d))) {
    // The line is seen end-on: every point of it is equally close.
    pointOnCurve = mStart;
    return Zcad::eOk;
  }
  const ZcGeVector3d w = givenPnt - mStart;
  const ZcGeVector3d wp = w - u * w.dotProduct(u);
  // The fraction is found in the projection but used on the real line, which works because
  // projecting keeps ratios along a line. For (0,0,0) to (4,0,4) seen along Z and point (1,0,9), t
  // is 4 / 16 = 0.25 and the result is (1,0,1).
  double t = wp.dotProduct(dp) / dd;
  if (!extend) t = std::clamp(t, 0.0, 1.0);
  pointOnCurve = mStart + d * t;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                            ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  if (!std::isfinite(offsetDist) || !IsValidNormal(normal)) return Zcad::eInvalidInput;
  const ZcGeVector3d d = mEnd - mStart;
  if (d.isZeroLength()) return Zcad::eDegenerateGeometry;
  // Right of the direction seen from the normal: d x n.
  const ZcGeVector3d side = d.crossProduct(normal);
  // A normal along the line has no side to offer. getOffsetCurves avoids this by choosing another
  // normal first.
  if (side.isZeroLength()) return Zcad::eInvalidInput;
  const ZcGeVector3d shift = side.normal() * offsetDist;
  auto* line = new ZcDbLine(mStart + shift, mEnd + shift);
  CopyProperties(this, line);
  line->mThickness = mThickness;
  line->mNormal = mNormal;
  // The array receives a raw pointer to a new line, and the caller has to add it to a database or
  // delete it.
  offsetCurves.append(line);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {
  assertReadEnabled();
  const ZcGeVector3d d = mEnd - mStart;
  // A line along its own normal offsets in the plane with the world Z (or Y) axis.
  ZcGeVector3d n = mNormal;
  if (!d.isZeroLength() && d.isParallelTo(n)) n = d.perpVector();
  return getOffsetCurvesGivenPlaneNormal(n, offsetDist, offsetCurves);
}

Zcad::ErrorStatus ZcDbLine::getSpline(ZcDbSpline*& spline) const {
  assertReadEnabled();
  return SplineFromGe(ZcGeLineSeg3d(mStart, mEnd), this, spline);
}

Zcad::ErrorStatus ZcDbLine::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const {
  assertReadEnabled();
  const double len = mStart.distanceTo(mEnd);
  std::vector<double> cuts;
  // The requested parameters are checked and turned into inner cuts before any piece is created,
  // so an error leaves curveSegments without new entries.
  Zcad::ErrorStatus es = InnerSplitParams(params, 0.0, len, false, cuts);
  if (es != Zcad::eOk) return es;
  // With the ends added, n inner cuts give n + 1 pieces. A length of 10 with cuts at 4 and 7
  // becomes 0, 4, 7, 10 and so three lines.
  cuts.insert(cuts.begin(), 0.0);
  cuts.push_back(len);
  const ZcGeVector3d d = len > 0.0 ? (mEnd - mStart) / len : ZcGeVector3d::kIdentity;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // The outer ends use the stored points instead of computed ones, so rounding cannot shift
    // them. Neighbouring pieces compute their shared point by the same expression and therefore
    // meet exactly.
    auto* piece = new ZcDbLine(i == 0 ? mStart : mStart + d * cuts[i], i + 2 == cuts.size() ? mEnd : mStart + d * cuts[i + 1]);
    CopyProperties(this, piece);
    piece->mThickness = mThickness;
    piece->mNormal = mNormal;
    curveSegments.append(piece);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::extend(double newParam) {
  assertReadEnabled();
  const ZcGeVector3d d = mEnd - mStart;
  const double len = d.length();
  if (len == 0.0) return Zcad::eDegenerateGeometry;
  // Only lengthening is possible: a value from 0 to the length, both ends included, is refused.
  if (!std::isfinite(newParam) || (newParam >= 0.0 && newParam <= len)) return Zcad::eInvalidInput;
  const ZcGePoint3d p = mStart + d * (newParam / len);
  assertWriteEnabled();
  // On a line of length 10, parameter 13 moves the end 3 further out and -2 moves the start back
  // by 2. After the second, parameter 0 means the new start, so older parameters are shifted by 2.
  if (newParam < 0.0)
    mStart = p;
  else
    mEnd = p;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::extend(bool extendStart, const ZcGePoint3d& toPoint) {
  assertReadEnabled();
  const ZcGeVector3d d = mEnd - mStart;
  const double len = d.length();
  if (len == 0.0) return Zcad::eDegenerateGeometry;
  if (!IsFinite(toPoint)) return Zcad::eInvalidInput;
  const double t = (toPoint - mStart).dotProduct(d) / len;
  const double tol = OnTol(std::max(Magnitude(toPoint), len));
  // The target must lie on the line through the segment, within tolerance. Otherwise moving an end
  // there would turn the line.
  if ((mStart + d * (t / len)).distanceTo(toPoint) > tol) return Zcad::eInvalidInput;
  // The point must lie beyond the end that moves.
  if (extendStart ? t > tol : t < len - tol) return Zcad::eInvalidInput;
  // From here the point is stored as given, not its foot on the line, so the end matches the
  // caller's point exactly.
  assertWriteEnabled();
  if (extendStart)
    mStart = toPoint;
  else
    mEnd = toPoint;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getArea(double& area) const {
  assertReadEnabled();
  area = 0.0;
  return Zcad::eOk;
}

// Parameter p becomes length - p, and since the direction turns round, a positive offset now falls
// on the other side. Thickness and normal stay as they are.
Zcad::ErrorStatus ZcDbLine::reverseCurve() {
  assertWriteEnabled();
  std::swap(mStart, mEnd);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {
  assertReadEnabled();
  // A new object on each call; the caller owns it and must delete it.
  pGeCurve = new ZcGeLineSeg3d(mStart, mEnd);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbLine::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal, const ZcGeTol&) {
  // The type test must come before the static_cast below, which checks nothing itself. Unbounded
  // lines are refused as well, as they have no end points to take.
  if (geCurve.type() != ZcGe::kLineSeg3d) return Zcad::eInvalidInput;
  if (normal != nullptr && !IsValidNormal(*normal)) return Zcad::eInvalidInput;
  const auto& seg = static_cast<const ZcGeLineSeg3d&>(geCurve);
  // The ends are found by evaluating the segment at the bounds of its own interval, whose
  // parameters need not be distances as they are in this class.
  ZcGeInterval iv;
  seg.getInterval(iv);
  const ZcGePoint3d s = seg.evalPoint(iv.lowerBound()), e = seg.evalPoint(iv.upperBound());
  if (!IsFinite(s) || !IsFinite(e)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mStart = s;
  mEnd = e;
  // Without a given normal the present one stays, and the thickness is never changed here.
  if (normal != nullptr) mNormal = normal->normal();
  return Zcad::eOk;
}

// --- filing ---

Zcad::ErrorStatus ZcDbLine::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The sequence of these writes is the stored layout; dwgInFields reads start, end, thickness and
  // normal in the same order.
  Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kLineVersion);
  filer->writePoint3d(mStart);
  filer->writePoint3d(mEnd);
  filer->writeDouble(mThickness);
  filer->writeVector3d(mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLine::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kLineVersion);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d s, e;
  double thickness = 0.0;
  ZcGeVector3d n;
  filer->readPoint3d(&s);
  filer->readPoint3d(&e);
  filer->readDouble(&thickness);
  filer->readVector3d(&n);
  // The status comes first, since after a failed read the locals may not hold file data. The next
  // test then rejects values that were read well but cannot be used, and marks the filer as failed
  // too.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (!IsFinite(s) || !IsFinite(e) || !std::isfinite(thickness) || !IsValidNormal(n)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  mStart = s;
  mEnd = e;
  mThickness = thickness;
  mNormal = n.normal();
  return Zcad::eOk;
}

// Thickness and normal are left out when they have their default values. dxfInFields starts from
// the same defaults, so a missing group reads back as 0 or Z. The two sides must change together.
Zcad::ErrorStatus ZcDbLine::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbLine");
  if (mThickness != 0.0) filer->writeDouble(ZcDb::kDxfThickness, mThickness);
  filer->writePoint3d(ZcDb::kDxfXCoord, mStart);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(11), mEnd);
  if (!mNormal.isEqualTo(ZcGeVector3d::kZAxis)) filer->writeVector3d(ZcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbLine::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbLine");
  if (es != Zcad::eOk) return es;
  ZcGePoint3d s, e;
  double thickness = 0.0;
  ZcGeVector3d n = ZcGeVector3d::kZAxis;
  // A point starts out at the origin, which is also a valid end point, so only these flags can
  // show that a group was missing.
  bool haveStart = false, haveEnd = false;
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 10: s = RbPoint(rb); haveStart = true; return IsFinite(s);
      case 11: e = RbPoint(rb); haveEnd = true; return IsFinite(e);
      case 39: thickness = rb.resval.rreal; return std::isfinite(thickness);
      case 210: n = RbVector(rb); return IsValidNormal(n);
      default: return true;  // groups of later versions are skipped
    }
  });
  if (es != Zcad::eOk) return es;
  // Both points are required. The message names one of them: the end if the start was found,
  // otherwise the start, even when both are missing.
  if (!haveStart || !haveEnd)
    return filer->setError(Zcad::eMissingDxfField, L"\nError: LINE without %s point", haveStart ? L"end" : L"start");
  mStart = s;
  mEnd = e;
  mThickness = thickness;
  // The file may hold a normal of another length; it is brought to unit length here, as setNormal
  // does.
  mNormal = n.normal();
  return Zcad::eOk;
}
