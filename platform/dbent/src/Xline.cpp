// The unbounded straight curves: the construction line (both ways) and the
// ray (one way). They share everything but the range of their parameter;
// the member functions of both classes are written once below (LINEAR_CURVE_MEMBERS)
// over helpers that take that range as a flag.
#include <dbent/Ray.h>
#include <dbent/Xline.h>

#include <cfloat>
#include <cmath>

#include <db/Extents.h>
#include <dbent/EntityIntersect.h>
#include <dbent/Line.h>
#include <ge/LinearEnt3d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"

// The Ac names are also passed as DXFCLASS where the members are expanded, at the end of the file.
// There they are written as the subclass marker and required again on reading, so the strings in
// both places must stay the same. XLINE and RAY are the names of the entities themselves.
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbXline, L"AcDbXline", ZcDbCurve, L"XLINE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbRay, L"AcDbRay", ZcDbCurve, L"RAY")

using namespace kxp::ent;

namespace {

// dwgOutFields writes this number, then the base point, then the direction, and dwgInFields reads
// them in the same order, so a change of layout concerns both. The reader fills locals and checks
// them before it touches mBase or mDir; a non-finite point or a useless direction sets the filer
// status and leaves both members alone. The DXF reader does the same with groups 10 and 11. It
// also records which of the two it has seen, since neither a base point nor a direction can be
// assumed when it is absent.
constexpr std::uint32_t kLinearVersion = 1;

// Whether a parameter lies in the range: any finite value both ways, from 0
// on (within the tolerance) one way.
bool inRange(bool bothWays, double t) { return std::isfinite(t) && (bothWays || t >= -PointTol() * 10.0); }

// Goes together with inRange, which lets a ray's parameter fall slightly below 0; this brings it
// back to exactly 0 so that no returned point lies behind the base. If PointTol() were 1e-6, -5e-6
// would be accepted and become 0, while -2e-5 would be refused. The closest-point methods clamp
// without the range test: for a point 7 units behind a ray, t is -7 and the answer is the base
// point, unless extend is set, when t is used as it is.
double clampParam(bool bothWays, double t) { return bothWays ? t : std::max(t, 0.0); }

// The plane normal used for offsets.
ZcGeVector3d offsetNormal(const ZcGeVector3d& dir) {
  // An offset moves the base point along dir x normal, so a normal parallel to the direction would
  // give no side to move to, and getOffsetCurvesGivenPlaneNormal would refuse it. The Z axis
  // serves for other directions and the Y axis for vertical ones. With the direction along X, X x
  // Z is -Y and an offset of 2 moves the base by (0, -2, 0). Along Z, Z x Y is -X and it moves by
  // (-2, 0, 0). A negative distance goes to the opposite side.
  return dir.isParallelTo(ZcGeVector3d::kZAxis) ? ZcGeVector3d::kYAxis : ZcGeVector3d::kZAxis;
}

// A direction read from a file: kept as it is when it is already of unit
// length to the rounding of a division (a direction normalized here and
// written reads back so), else normalized. Normalizing a unit vector again
// may move its last digit, so the direction would change at every save.
ZcGeVector3d unitAsRead(const ZcGeVector3d& d) {
  // Comparing the squared length with 1 avoids a square root and its rounding. Near 1, an error in
  // the length appears about twice as large in its square.
  const double squared = d.x * d.x + d.y * d.y + d.z * d.z;
  // The margin is about 1.8e-15, a few units in the last digit. (3, 4, 0) has a squared length of
  // 25 and becomes (0.6, 0.8, 0), while (0.6, 0.8, 0) read back is close enough to 1 to be kept
  // digit for digit. Both readers test IsValidNormal first, so a zero vector does not reach the
  // normalising branch.
  return std::fabs(squared - 1.0) <= 8.0 * DBL_EPSILON ? d : d.normal();
}

}  // namespace

// The members rest on mDir having unit length: a parameter is then the distance from mBase, so
// getDistAtParam and getParamAtDist only check and clamp, and projecting onto the curve is one dot
// product. The setters and transformBy normalise for this reason. Scaling by 2 stretches the step
// between the two transformed points to 2, and normal() brings it back to 1. Comments inside the
// macro must use the block form, because the backslash joins lines before comments are removed and
// a line comment would swallow the rest of the body.
#define LINEAR_CURVE_MEMBERS(CLASS, BOTH, CLASSCODE, DXFCLASS)                                                  \
  CLASS::CLASS() = default;                                                                                    \
  CLASS::~CLASS() = default;                                                                                   \
                                                                                                               \
  ZcGePoint3d CLASS::basePoint() const {                                                                       \
    assertReadEnabled();                                                                                       \
    return mBase;                                                                                              \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::setBasePoint(const ZcGePoint3d& point) {                                            \
    if (!IsFinite(point)) return Zcad::eInvalidInput;                                                          \
    assertWriteEnabled();                                                                                      \
    mBase = point;                                                                                             \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  ZcGeVector3d CLASS::unitDir() const {                                                                        \
    assertReadEnabled();                                                                                       \
    return mDir;                                                                                               \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::setUnitDir(const ZcGeVector3d& vec) {                                               \
    if (!IsValidNormal(vec)) return Zcad::eInvalidInput;                                                       \
    assertWriteEnabled();                                                                                      \
    mDir = vec.normal();                                                                                       \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  ZcGePoint3d CLASS::secondPoint() const {                                                                     \
    assertReadEnabled();                                                                                       \
    return mBase + mDir;                                                                                       \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::setSecondPoint(const ZcGePoint3d& point) {                                          \
    if (!IsFinite(point)) return Zcad::eInvalidInput;                                                          \
    return setUnitDir(point - basePoint());                                                                    \
  }                                                                                                            \
                                                                                                               \
  bool CLASS::worldDraw(ZcGiWorldDraw* mode) {                                                                 \
    assertReadEnabled();                                                                                       \
    if (mode == nullptr) return true;                                                                          \
    mode->subEntityTraits().setSelectionMarker(kEdgeMarker);                                                   \
    if (BOTH)                                                                                                  \
      mode->geometry().xline(mBase, mBase + mDir);                                                             \
    else                                                                                                       \
      mode->geometry().ray(mBase, mBase + mDir);                                                               \
    return true;                                                                                               \
  }                                                                                                            \
  void CLASS::list() const {                                                                                   \
    ZcDbCurve::list();                                                                                         \
    ListPoint(this, L"basepoint,", mBase);                                                                     \
    ListVector(this, L"unit direction,", mDir);                                                                \
  }                                                                                                            \
                                                                                                               \
  Zcad::ErrorStatus CLASS::transformBy(const ZcGeMatrix3d& xform) {                                            \
    ZcGePoint3d b = mBase, s = mBase + mDir;                                                                   \
    b.transformBy(xform);                                                                                      \
    s.transformBy(xform);                                                                                      \
    if (!IsFinite(b) || !IsValidNormal(s - b)) return Zcad::eInvalidInput;                                     \
    assertWriteEnabled();                                                                                      \
    mBase = b;                                                                                                 \
    mDir = (s - b).normal();                                                                                   \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getGeomExtents(ZcDbExtents& extents) const {                                        \
    assertReadEnabled();                                                                                       \
    extents = ZcDbExtents();                                                                                   \
    return Zcad::eInvalidExtents;                                                                              \
  }                                                                                                            \
  bool CLASS::isPlanar() const { return true; }                                                                \
  Zcad::ErrorStatus CLASS::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {                      \
    assertReadEnabled();                                                                                       \
    plane.set(mBase, mDir.perpVector());                                                                       \
    planarity = ZcDb::kLinear;                                                                                 \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  void CLASS::getEcs(ZcGeMatrix3d& retVal) const { retVal.setToIdentity(); }                                   \
  Zcad::ErrorStatus CLASS::getClassID(GUID* pClsid) const { return ClassId(pClsid, CLASSCODE); }              \
                                                                                                               \
  Zcad::ErrorStatus CLASS::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {   \
    assertReadEnabled();                                                                                       \
    gripPoints.append(mBase);                                                                                  \
    gripPoints.append(mBase + mDir);                                                                           \
    if (BOTH) gripPoints.append(mBase - mDir);                                                                 \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {         \
    assertReadEnabled();                                                                                       \
    if (!IsFinite(offset)) return Zcad::eInvalidInput;                                                         \
    const int count = (BOTH) ? 3 : 2;                                                                          \
    for (int i = 0; i < indices.length(); ++i)                                                                 \
      if (indices[i] < 0 || indices[i] >= count) return Zcad::eInvalidIndex;                                   \
    if (indices.isEmpty()) return Zcad::eOk;                                                                   \
    if (indices.contains(0)) {                                                                                 \
      assertWriteEnabled();                                                                                    \
      mBase += offset;                                                                                         \
      return Zcad::eOk;                                                                                        \
    }                                                                                                          \
    /* A side grip turns the line about the base point towards it. */                                         \
    const int k = indices[0];                                                                                  \
    const ZcGeVector3d toGrip = (k == 1 ? mDir : -mDir) + offset;                                              \
    if (toGrip.isZeroLength()) return Zcad::eOk;                                                               \
    assertWriteEnabled();                                                                                      \
    mDir = (k == 1 ? toGrip : -toGrip).normal();                                                               \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int)   \
      const {                                                                                                  \
    ZcGePoint3dArray pts;                                                                                      \
    ZcDbIntArray modes, ids;                                                                                   \
    Zcad::ErrorStatus es = getGripPoints(pts, modes, ids);                                                     \
    return es == Zcad::eOk ? GripDataFromPoints(pts, grips) : es;                                              \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,   \
                                            int) {                                                             \
    ZcDbIntArray indices;                                                                                      \
    Zcad::ErrorStatus es = IndicesFromGripAppData(gripAppData, (BOTH) ? 3 : 2, indices);                       \
    return es == Zcad::eOk ? moveGripPointsAt(indices, offset) : es;                                           \
  }                                                                                                            \
                                                                                                               \
  Zcad::ErrorStatus CLASS::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker,                          \
                                          const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,          \
                                          const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,         \
                                          ZcDbIntArray&) const {                                               \
    assertReadEnabled();                                                                                       \
    switch (osnapMode) {                                                                                       \
      case ZcDb::kOsModeEnd:                                                                                   \
      case ZcDb::kOsModeStart:                                                                                 \
        if (!(BOTH)) snapPoints.append(mBase);                                                                 \
        break;                                                                                                 \
      case ZcDb::kOsModeMid:                                                                                   \
        /* The middle of a construction line is its base point. */                                            \
        if (BOTH) snapPoints.append(mBase);                                                                    \
        break;                                                                                                 \
      case ZcDb::kOsModeNear: {                                                                                \
        ZcGePoint3d p;                                                                                         \
        if (getClosestPointTo(pickPoint, ViewDirection(viewXform), p, false) == Zcad::eOk) snapPoints.append(p); \
        break;                                                                                                 \
      }                                                                                                        \
      case ZcDb::kOsModePerp: {                                                                                \
        const double t = (lastPoint - mBase).dotProduct(mDir);                                                 \
        if (inRange(BOTH, t)) snapPoints.append(mBase + mDir * t);                                             \
        break;                                                                                                 \
      }                                                                                                        \
      default:                                                                                                 \
        break;                                                                                                 \
    }                                                                                                          \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,                      \
                                         ZcGePoint3dArray& points, Adesk::GsMarker, Adesk::GsMarker) const {   \
    assertReadEnabled();                                                                                       \
    return kxp::IntersectEntities(this, pEnt, intType, nullptr, points);                                       \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType,                      \
                                         const ZcGePlane& projPlane, ZcGePoint3dArray& points, Adesk::GsMarker, \
                                         Adesk::GsMarker) const {                                              \
    assertReadEnabled();                                                                                       \
    return kxp::IntersectEntities(this, pEnt, intType, &projPlane, points);                                    \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,             \
                                                    const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,    \
                                                    ZcDbFullSubentPath*& subentPaths, int, ZcDbObjectId*)      \
      const {                                                                                                  \
    return SimpleSubentPaths(this, type, gsMark, numPaths, subentPaths);                                       \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,                         \
                                                    ZcArray<Adesk::GsMarker>& gsMarkers) const {               \
    return SimpleGsMarkers(subPath, gsMarkers);                                                                \
  }                                                                                                            \
  ZcDbEntity* CLASS::subentPtr(const ZcDbFullSubentPath& id) const { return SimpleSubentPtr(this, id); }       \
                                                                                                               \
  bool CLASS::isClosed() const { return false; }                                                               \
  bool CLASS::isPeriodic() const { return false; }                                                             \
  Zcad::ErrorStatus CLASS::getStartParam(double& param) const {                                                \
    assertReadEnabled();                                                                                       \
    if (BOTH) return Zcad::eNotApplicable;                                                                     \
    param = 0.0;                                                                                               \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getEndParam(double&) const { return Zcad::eNotApplicable; }                         \
  Zcad::ErrorStatus CLASS::getStartPoint(ZcGePoint3d& point) const {                                           \
    assertReadEnabled();                                                                                       \
    if (BOTH) return Zcad::eNotApplicable;                                                                     \
    point = mBase;                                                                                             \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getEndPoint(ZcGePoint3d&) const { return Zcad::eNotApplicable; }                    \
  Zcad::ErrorStatus CLASS::getPointAtParam(double param, ZcGePoint3d& point) const {                           \
    assertReadEnabled();                                                                                       \
    if (!inRange(BOTH, param)) return Zcad::eInvalidInput;                                                     \
    point = mBase + mDir * clampParam(BOTH, param);                                                            \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getParamAtPoint(const ZcGePoint3d& point, double& param) const {                    \
    assertReadEnabled();                                                                                       \
    if (!IsFinite(point)) return Zcad::eInvalidInput;                                                          \
    const double t = (point - mBase).dotProduct(mDir);                                                         \
    const double tol = OnTol(std::max(Magnitude(point), Magnitude(mBase)));                                    \
    if ((mBase + mDir * t).distanceTo(point) > tol || !inRange(BOTH, t + ((BOTH) ? 0.0 : tol))) \
      return Zcad::eInvalidInput;                                                                              \
    param = clampParam(BOTH, t);                                                                               \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getDistAtParam(double param, double& dist) const {                                  \
    assertReadEnabled();                                                                                       \
    if (!inRange(BOTH, param)) return Zcad::eInvalidInput;                                                     \
    dist = clampParam(BOTH, param);                                                                            \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getParamAtDist(double dist, double& param) const {                                  \
    assertReadEnabled();                                                                                       \
    if (!inRange(BOTH, dist)) return Zcad::eInvalidInput;                                                      \
    param = clampParam(BOTH, dist);                                                                            \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {                       \
    assertReadEnabled();                                                                                       \
    if (!inRange(BOTH, param)) return Zcad::eInvalidInput;                                                     \
    firstDeriv = mDir;                                                                                         \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getSecondDeriv(double param, ZcGeVector3d& secDeriv) const {                        \
    assertReadEnabled();                                                                                       \
    if (!inRange(BOTH, param)) return Zcad::eInvalidInput;                                                     \
    secDeriv = ZcGeVector3d::kIdentity;                                                                        \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,           \
                                             bool extend) const {                                              \
    assertReadEnabled();                                                                                       \
    if (!IsFinite(givenPnt)) return Zcad::eInvalidInput;                                                       \
    const double t = (givenPnt - mBase).dotProduct(mDir);                                                      \
    pointOnCurve = mBase + mDir * (extend ? t : clampParam(BOTH, t));                                          \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,       \
                                             ZcGePoint3d& pointOnCurve, bool extend) const {                   \
    assertReadEnabled();                                                                                       \
    if (!IsValidNormal(direction) || !IsFinite(givenPnt)) return Zcad::eInvalidInput;                          \
    const ZcGeVector3d u = direction.normal();                                                                 \
    const ZcGeVector3d dp = mDir - u * mDir.dotProduct(u);                                                     \
    const double dd = dp.dotProduct(dp);                                                                       \
    if (dd <= 1e-24) {                                                                                         \
      pointOnCurve = mBase;                                                                                    \
      return Zcad::eOk;                                                                                        \
    }                                                                                                          \
    const ZcGeVector3d w = givenPnt - mBase;                                                                   \
    const double t = (w - u * w.dotProduct(u)).dotProduct(dp) / dd;                                            \
    pointOnCurve = mBase + mDir * (extend ? t : clampParam(BOTH, t));                                          \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,      \
                                                           ZcDbVoidPtrArray& offsetCurves) const {             \
    assertReadEnabled();                                                                                       \
    if (!std::isfinite(offsetDist) || !IsValidNormal(normal)) return Zcad::eInvalidInput;                      \
    const ZcGeVector3d side = mDir.crossProduct(normal);                                                       \
    if (side.isZeroLength()) return Zcad::eInvalidInput;                                                       \
    auto* copy = new CLASS();                                                                                  \
    copy->mBase = mBase + side.normal() * offsetDist;                                                          \
    copy->mDir = mDir;                                                                                         \
    CopyProperties(this, copy);                                                                                \
    offsetCurves.append(copy);                                                                                 \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const {          \
    assertReadEnabled();                                                                                       \
    return getOffsetCurvesGivenPlaneNormal(offsetNormal(mDir), offsetDist, offsetCurves);                      \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getSpline(ZcDbSpline*& spline) const {                                              \
    spline = nullptr;                                                                                          \
    return Zcad::eNotApplicable;                                                                               \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments)      \
      const {                                                                                                  \
    assertReadEnabled();                                                                                       \
    std::vector<double> cuts;                                                                                  \
    /* No ends to leave out: the range just holds every finite parameter. */                                  \
    double lo = 0.0, hi = 1.0;                                                                                 \
    for (int i = 0; i < params.length(); ++i) {                                                                \
      if (!std::isfinite(params[i])) return Zcad::eInvalidInput;                                               \
      lo = std::min(lo, params[i] - 1.0);                                                                      \
      hi = std::max(hi, params[i] + 1.0);                                                                      \
    }                                                                                                          \
    if (!(BOTH)) lo = 0.0;                                                                                     \
    Zcad::ErrorStatus es = InnerSplitParams(params, lo, hi, false, cuts);                                      \
    if (es != Zcad::eOk) return es;                                                                            \
    return SplitLinear(this, mBase, mDir, BOTH, cuts, curveSegments);                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::extend(double) { return Zcad::eNotApplicable; }                                     \
  Zcad::ErrorStatus CLASS::extend(bool, const ZcGePoint3d&) { return Zcad::eNotApplicable; }                   \
  Zcad::ErrorStatus CLASS::getArea(double& area) const {                                                       \
    assertReadEnabled();                                                                                       \
    area = 0.0;                                                                                                \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::reverseCurve() {                                                                    \
    /* A ray has one end: it cannot run the other way over the same points. */                                \
    if (!(BOTH)) return Zcad::eNotApplicable;                                                                  \
    assertWriteEnabled();                                                                                      \
    mDir = -mDir;                                                                                              \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol&) const {                        \
    assertReadEnabled();                                                                                       \
    if (BOTH)                                                                                                  \
      pGeCurve = new ZcGeLine3d(mBase, mDir);                                                                  \
    else                                                                                                       \
      pGeCurve = new ZcGeRay3d(mBase, mDir);                                                                   \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d*, const ZcGeTol&) {       \
    if (geCurve.type() != ((BOTH) ? ZcGe::kLine3d : ZcGe::kRay3d)) return Zcad::eInvalidInput;                 \
    const auto& lin = static_cast<const ZcGeLinearEnt3d&>(geCurve);                                            \
    if (!IsFinite(lin.pointOnLine()) || !IsValidNormal(lin.paramVector())) return Zcad::eInvalidInput;         \
    assertWriteEnabled();                                                                                      \
    mBase = lin.pointOnLine();                                                                                 \
    mDir = lin.paramVector().normal();                                                                         \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
                                                                                                               \
  Zcad::ErrorStatus CLASS::dwgOutFields(ZcDbDwgFiler* filer) const {                                           \
    Zcad::ErrorStatus es = ZcDbCurve::dwgOutFields(filer);                                                     \
    if (es != Zcad::eOk) return es;                                                                            \
    filer->writeUInt32(kLinearVersion);                                                                        \
    filer->writePoint3d(mBase);                                                                                \
    filer->writeVector3d(mDir);                                                                                \
    return filer->filerStatus();                                                                               \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::dwgInFields(ZcDbDwgFiler* filer) {                                                  \
    Zcad::ErrorStatus es = ZcDbCurve::dwgInFields(filer);                                                      \
    if (es != Zcad::eOk) return es;                                                                            \
    es = ReadDwgVersion(filer, kLinearVersion);                                                                \
    if (es != Zcad::eOk) return es;                                                                            \
    ZcGePoint3d b;                                                                                             \
    ZcGeVector3d d;                                                                                            \
    filer->readPoint3d(&b);                                                                                    \
    filer->readVector3d(&d);                                                                                   \
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();                                        \
    if (!IsFinite(b) || !IsValidNormal(d)) {                                                                   \
      filer->setFilerStatus(Zcad::eFilerError);                                                                \
      return Zcad::eFilerError;                                                                                \
    }                                                                                                          \
    mBase = b;                                                                                                 \
    mDir = unitAsRead(d);                                                                                      \
    return Zcad::eOk;                                                                                          \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::dxfOutFields(ZcDbDxfFiler* filer) const {                                           \
    Zcad::ErrorStatus es = ZcDbCurve::dxfOutFields(filer);                                                     \
    if (es != Zcad::eOk) return es;                                                                            \
    filer->writeString(ZcDb::kDxfSubclass, DXFCLASS);                                                          \
    filer->writePoint3d(ZcDb::kDxfXCoord, mBase);                                                              \
    filer->writeVector3d(static_cast<ZcDb::DxfCode>(11), mDir);                                                \
    return filer->filerStatus();                                                                               \
  }                                                                                                            \
  Zcad::ErrorStatus CLASS::dxfInFields(ZcDbDxfFiler* filer) {                                                  \
    Zcad::ErrorStatus es = ZcDbCurve::dxfInFields(filer);                                                      \
    if (es != Zcad::eOk) return es;                                                                            \
    es = ExpectSubclass(filer, DXFCLASS);                                                                      \
    if (es != Zcad::eOk) return es;                                                                            \
    ZcGePoint3d b;                                                                                             \
    ZcGeVector3d d;                                                                                            \
    bool haveBase = false, haveDir = false;                                                                    \
    es = ReadDxfGroups(filer, [&](const resbuf& rb) {                                                          \
      switch (rb.restype) {                                                                                    \
        case 10: b = RbPoint(rb); haveBase = true; return IsFinite(b);                                         \
        case 11: d = RbVector(rb); haveDir = true; return IsValidNormal(d);                                    \
        default: return true;                                                                                  \
      }                                                                                                        \
    });                                                                                                        \
    if (es != Zcad::eOk) return es;                                                                            \
    if (!haveBase || !haveDir)                                                                                 \
      return filer->setError(Zcad::eMissingDxfField, L"\nError: %s without %s", DXFCLASS,                      \
                             haveBase ? L"direction" : L"base point");                                         \
    mBase = b;                                                                                                 \
    mDir = unitAsRead(d);                                                                                      \
    return Zcad::eOk;                                                                                          \
  }

namespace {

// The pieces of a straight unbounded curve split at sorted inner
// parameters: rays at the open ends, lines between the cuts.
Zcad::ErrorStatus SplitLinear(const ZcDbCurve* src, const ZcGePoint3d& base, const ZcGeVector3d& dir, bool bothWays,
                              const std::vector<double>& cuts, ZcDbVoidPtrArray& out) {
  // Builds one unbounded piece, with the look of the source curve, and adds it to the result. It
  // captures by reference, which is fine because it is used only inside this call.
  auto ray = [&](const ZcGePoint3d& from, const ZcGeVector3d& d) {
    auto* r = new ZcDbRay();
    // The setters are used because this is a free function without access to the members. The
    // offset method in the macro belongs to the class and writes mBase and mDir directly.
    r->setBasePoint(from);
    // The setter normalises what it gets, so the new ray has a unit direction and its own
    // parameter again measures distance, now from the cut.
    r->setUnitDir(d);
    CopyProperties(src, r);
    // The array holds plain pointers and nothing here deletes the pieces afterwards, so whoever
    // receives the array has to take care of them.
    out.append(r);
  };
  // getSplitCurves passes only the parameters that InnerSplitParams kept. It first widens the
  // range by 1 beyond the smallest and largest request, so that on a construction line no finite
  // parameter coincides with an end. For parameters -4 and 9 the range is -5 to 10. For a ray the
  // lower end is put back to 0, its real start. Handling the empty list here is also what allows
  // front() to be called below.
  if (cuts.empty()) {
    // Nothing to cut: the curve itself.
    ZcRxObject* copy = src->clone();
    // clone gives back a general object pointer, and the result array is meant for curves, so the
    // type is checked before the copy is added. The cast result is used only as a test.
    if (ZcDbCurve::cast(copy) == nullptr) {
      // The copy has not been handed over yet, so it must be released here or it would leak.
      // Deleting a null pointer does nothing, so a failed clone needs no separate branch.
      delete copy;
      return Zcad::eNotApplicable;
    }
    out.append(copy);
    return Zcad::eOk;
  }
  // A construction line has no start, so its first piece is everything before the first cut. A ray
  // can only begin at its base point, so this piece starts at the cut and runs backwards, against
  // the direction of the source. With the base at 0, direction X and cuts 2 and 5, the pieces are
  // a ray from 2 towards -X, a line from 2 to 5 and a ray from 5 towards +X.
  if (bothWays) ray(base + dir * cuts.front(), -dir);
  // Where the next bounded piece begins: at the first cut for a construction line, whose part
  // before it is already done, and at the base point, parameter 0, for a ray.
  double from = bothWays ? cuts.front() : 0.0;
  for (std::size_t i = bothWays ? 1 : 0; i < cuts.size(); ++i) {
    // The cuts must arrive in rising order, since each line runs from the previous cut to this
    // one. Out of order the lines would overlap, and a repeated cut would give a line of no
    // length. As dir has unit length, the line is as long as the difference of the two parameters.
    auto* line = new ZcDbLine(base + dir * from, base + dir * cuts[i]);
    CopyProperties(src, line);
    out.append(line);
    // Carrying the end over as the next start makes neighbouring pieces meet at exactly the same
    // computed point.
    from = cuts[i];
  }
  // from now holds the last cut, as the list is not empty here, so this ray takes the rest of the
  // curve in the direction of the source. It comes last, which keeps the pieces in order along the
  // curve.
  ray(base + dir * from, dir);
  return Zcad::eOk;
}

}  // namespace

// The expansions stand here, not next to the macro, because getSplitCurves calls SplitLinear,
// which must be declared first. The flag gives a construction line a third grip at mBase - mDir,
// no start point and a working reverseCurve; a ray has two grips, starts at its base and cannot be
// reversed. Moving grip 0 shifts the whole curve; a side grip turns it about the base. With
// direction (1, 0, 0), moving grip 2 by (1, 1, 0) puts it at (0, 1, 0) from the base, so the
// direction becomes (0, -1, 0).
LINEAR_CURVE_MEMBERS(ZcDbXline, true, 0x0105, L"AcDbXline")
LINEAR_CURVE_MEMBERS(ZcDbRay, false, 0x0106, L"AcDbRay")
