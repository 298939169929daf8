/*
 * Shared helpers for entity classes: coordinate frames, snap points, grips, DXF and DWG filing,
 * listing, extents and selection markers, with no state kept between calls. EcsAxes is the base of
 * the frame code: the angle, matrix and OCS point functions all take their axes from it, so their
 * results agree with each other. Several functions work in pairs and must change together: grip
 * tags are made and decoded, OCS points are converted both ways, and DXF groups are split for
 * keeping and rejoined for writing. One marker, kEdgeMarker, links drawing to the subentity
 * functions, which treat the whole entity as a single edge.
 */
#include "EntitySupport.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/GeTol.h>

namespace kxp::ent {

double PointTol() { return ZcGeContext::gTol.equalPoint(); }

// Brings an angle into [0, 2 pi): -pi/2 keeps its sign through fmod, then gains a turn and becomes
// 3 pi/2. Infinite and NaN angles give 0.
double NormAngle(double a) {
  if (!std::isfinite(a)) return 0.0;
  double r = std::fmod(a, kTwoPi);
  if (r < 0.0) r += kTwoPi;
  // A tiny negative remainder such as -1e-20 plus kTwoPi rounds to kTwoPi itself, which would
  // break the half-open range.
  if (r >= kTwoPi) r = 0.0;
  return r;
}

bool IsFinite(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool IsFinite(const ZcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A normal whose length overflows cannot be made a unit vector.
bool IsValidNormal(const ZcGeVector3d& v) {
  const double length = v.length();
  return IsFinite(v) && std::isfinite(length) && length > 1e-12;
}

// Gives a right-handed unit frame for any input, since an unusable normal falls back to world Z.
// For the normal (0,0,-1) the x axis is Y x -Z = (-1,0,0) and the y axis stays (0,1,0).
void EcsAxes(const ZcGeVector3d& normal, ZcGeVector3d& xAxis, ZcGeVector3d& yAxis, ZcGeVector3d& zAxis) {
  zAxis = IsValidNormal(normal) ? normal.normal() : ZcGeVector3d::kZAxis;
  // The arbitrary-axis rule: near the world Z axis the x axis is Wy x N,
  // otherwise Wz x N.
  if (std::fabs(zAxis.x) < 1.0 / 64.0 && std::fabs(zAxis.y) < 1.0 / 64.0)
    xAxis = ZcGeVector3d::kYAxis.crossProduct(zAxis).normal();
  else
    xAxis = ZcGeVector3d::kZAxis.crossProduct(zAxis).normal();
  // The order z x x keeps the frame right-handed; swapped, it would mirror every converted point
  // and angle.
  yAxis = zAxis.crossProduct(xAxis).normal();
}

ZcGeMatrix3d EcsToWorld(const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  EcsAxes(normal, x, y, z);
  ZcGeMatrix3d m;
  // The origin is the world origin, so the matrix only rotates; an elevation has to be carried in
  // the z of the points.
  m.setCoordSystem(ZcGePoint3d::kOrigin, x, y, z);
  return m;
}

// Measures the angle from the ECS x axis. The part of v along the normal is ignored, and a zero
// vector gives 0.
double AngleInEcs(const ZcGeVector3d& v, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, z;
  EcsAxes(normal, x, y, z);
  return NormAngle(std::atan2(v.dotProduct(y), v.dotProduct(x)));
}

// Scales the thickness by how much the transform stretches the unit normal. A length is not
// negative, so the sign survives even a mirror: -2 under a scale of 3 gives -6.
double TransformThickness(double thickness, const ZcGeVector3d& normal, const ZcGeMatrix3d& xform) {
  if (thickness == 0.0) return 0.0;
  ZcGeVector3d n = IsValidNormal(normal) ? normal.normal() : ZcGeVector3d::kZAxis;
  ZcGeVector3d image = n;
  image.transformBy(xform);
  return thickness * image.length();
}

ZcGeVector3d ViewDirection(const ZcGeMatrix3d& viewXform) {
  // The view looks along -Z of the view system; in world terms that is the
  // inverse image of the view Z axis, reversed.
  ZcGeMatrix3d inv;
  // A matrix without an inverse falls back to world Z, so callers still get a unit vector to
  // project along.
  if (!viewXform.inverse(inv, 1e-12)) return ZcGeVector3d::kZAxis;
  ZcGeVector3d z = ZcGeVector3d::kZAxis;
  z.transformBy(inv);
  if (z.isZeroLength()) return ZcGeVector3d::kZAxis;
  return z.normal();
}

// Reads the version and checks it before the caller reads further fields. With maxVersion 2, a 3
// gives eMakeMeProxy, a 0 is a filer error, and 1 and 2 pass. versionRead is written only on
// success.
Zcad::ErrorStatus ReadDwgVersion(ZcDbDwgFiler* filer, std::uint32_t maxVersion, std::uint32_t* versionRead) {
  std::uint32_t version = 0;
  filer->readUInt32(&version);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version > maxVersion) return Zcad::eMakeMeProxy;
  if (version == 0) {
    // Set on the filer as well as returned, so code that checks only filerStatus also sees the
    // failure.
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  if (versionRead != nullptr) *versionRead = version;
  return Zcad::eOk;
}

Zcad::ErrorStatus ExpectSubclass(ZcDbDxfFiler* filer, const wchar_t* name) {
  if (filer->atSubclassData(name)) return Zcad::eOk;
  return filer->setError(Zcad::eBadDxfSequence, L"\nError: expected subclass %s", name);
}

// Appends one grip per point to the caller's array. The grips are allocated here and not freed
// here.
Zcad::ErrorStatus GripDataFromPoints(const ZcGePoint3dArray& points, ZcDbGripDataPtrArray& grips) {
  for (int i = 0; i < points.length(); ++i) {
    auto* g = new ZcDbGripData();
    g->setGripPoint(points[i]);
    // The tag is the index plus one, so the first grip does not carry a null pointer;
    // IndicesFromGripAppData takes the one off again.
    g->setAppData(reinterpret_cast<void*>(static_cast<std::intptr_t>(i) + 1));
    grips.append(g);
  }
  return Zcad::eOk;
}

// With count 4, tags 1 to 4 become indices 0 to 3, while 0 or 5 fails. On failure the indices
// decoded before the bad tag remain in the array.
Zcad::ErrorStatus IndicesFromGripAppData(const ZcDbVoidPtrArray& appData, int count, ZcDbIntArray& indices) {
  indices.setLogicalLength(0);
  for (int i = 0; i < appData.length(); ++i) {
    const std::intptr_t tag = reinterpret_cast<std::intptr_t>(appData[i]);
    if (tag < 1 || tag > count) return Zcad::eInvalidIndex;
    indices.append(static_cast<int>(tag - 1));
  }
  return Zcad::eOk;
}

namespace {

// Compares with everything already in the array, including points that were there before the
// caller started adding.
void appendUnique(ZcGePoint3dArray& pts, const ZcGePoint3d& p) {
  for (int i = 0; i < pts.length(); ++i)
    if (pts[i].distanceTo(p) <= PointTol() * 10.0) return;
  pts.append(p);
}

// The tangent points from a point: where the line from the point touches
// the curve, found as sign changes of the cross product between the chord
// from the point and the tangent, refined by bisection.
void tangentPoints(const ZcGeCurve3d& ge, const ZcGePoint3d& from, ZcGePoint3dArray& out) {
  ZcGePlane plane;
  if (!ge.isPlanar(plane)) return;
  const ZcGeVector3d n = plane.normal();
  ZcGeInterval iv;
  ge.getInterval(iv);
  // Sampling needs a finite parameter range, so unbounded curves yield no tangent points.
  if (!iv.isBounded()) return;
  const double lo = iv.lowerBound(), hi = iv.upperBound();
  // Zero where the chord runs along the tangent. For a unit circle seen from (2,0) this is 1 - 2
  // cos t, up to the sign of n, with zeros at 60 and 300 degrees.
  auto g = [&](double t) {
    ZcGeVector3dArray d;
    const ZcGePoint3d p = ge.evalPoint(t, 1, d);
    return (p - from).crossProduct(d[0]).dotProduct(n);
  };
  // A step reveals at most one sign change, so this count decides how close two tangent points may
  // lie and still be told apart.
  const int samples = 256;
  double t0 = lo, g0 = g(lo);
  for (int i = 1; i <= samples; ++i) {
    const double t1 = lo + (hi - lo) * i / samples;
    const double g1 = g(t1);
    // A zero exactly on a sample is taken by the step that starts there; the g1 test below keeps
    // the step that ends there from reporting it too.
    if (g0 == 0.0) {
      appendUnique(out, ge.evalPoint(t0));
    } else if ((g0 < 0.0) != (g1 < 0.0) && g1 != 0.0) {
      double a = t0, b = t1, ga = g0;
      // Stops once the interval is near the resolution of a double; the cap of 100 halvings ends
      // the loop in any case.
      for (int k = 0; k < 100 && b - a > 1e-15 * (1.0 + std::fabs(a)); ++k) {
        const double m = 0.5 * (a + b);
        const double gm = g(m);
        // The sign change stays between a and b: the end whose sign matches the middle value is
        // the one that moves.
        if ((gm < 0.0) == (ga < 0.0)) {
          a = m;
          ga = gm;
        } else {
          b = m;
        }
      }
      const ZcGePoint3d p = ge.evalPoint(0.5 * (a + b));
      // A sign change where the chord vanishes is the point itself, no tangent.
      if (p.distanceTo(from) > PointTol() * 10.0) appendUnique(out, p);
    }
    t0 = t1;
    g0 = g1;
  }
  // The last sample starts no step, so a zero there needs its own test.
  if (g0 == 0.0) appendUnique(out, ge.evalPoint(t0));
}

}  // namespace

// Appends the points for one snap mode. End and middle points come from curve; near, perpendicular
// and tangent points from ge, so both must describe the same geometry. A mode that finds nothing,
// or a getter that fails, still returns eOk and just adds no point.
Zcad::ErrorStatus CurveSnapPoints(const ZcDbCurve* curve, const ZcGeCurve3d& ge, const SnapExtras& extras,
                                  ZcDb::OsnapMode mode, const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                  const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints, ZcDbIntArray&) {
  switch (mode) {
    case ZcDb::kOsModeEnd:
    case ZcDb::kOsModeStart: {
      if (curve->isClosed()) break;
      ZcGePoint3d p;
      if (curve->getStartPoint(p) == Zcad::eOk) snapPoints.append(p);
      // An end that coincides with the start, or with a point already listed, is not added twice.
      if (mode == ZcDb::kOsModeEnd && curve->getEndPoint(p) == Zcad::eOk) appendUnique(snapPoints, p);
      break;
    }
    case ZcDb::kOsModeMid: {
      if (curve->isClosed()) break;
      double endParam = 0.0, len = 0.0, midParam = 0.0;
      ZcGePoint3d p;
      // The middle is taken by length, not by parameter: for straight segments of 1 and 3 units it
      // lies at distance 2, one unit into the second segment.
      if (curve->getEndParam(endParam) == Zcad::eOk && curve->getDistAtParam(endParam, len) == Zcad::eOk &&
          curve->getParamAtDist(len / 2.0, midParam) == Zcad::eOk && curve->getPointAtParam(midParam, p) == Zcad::eOk)
        snapPoints.append(p);
      break;
    }
    case ZcDb::kOsModeCen:
      if (extras.hasCenter) snapPoints.append(extras.center);
      break;
    case ZcDb::kOsModeQuad:
      for (const ZcGePoint3d& q : extras.quadrants) snapPoints.append(q);
      break;
    case ZcDb::kOsModeNode:
      if (extras.hasNode) snapPoints.append(extras.node);
      break;
    case ZcDb::kOsModeIns:
      if (extras.hasInsertion) snapPoints.append(extras.insertion);
      break;
    case ZcDb::kOsModeNear: {
      const ZcGeVector3d dir = ViewDirection(viewXform);
      snapPoints.append(ge.projClosestPointTo(pickPoint, dir));
      break;
    }
    case ZcDb::kOsModePerp: {
      ZcGePoint3dArray feet;
      ZcGeDoubleArray params;
      ge.getNormalPoints(lastPoint, feet, params);
      for (int i = 0; i < feet.length(); ++i) appendUnique(snapPoints, feet[i]);
      break;
    }
    case ZcDb::kOsModeTan:
      tangentPoints(ge, lastPoint, snapPoints);
      break;
    default:
      // Intersections come from intersectWith between entities; parallel,
      // apparent intersection and the rest need no points of one curve.
      break;
  }
  return Zcad::eOk;
}

// Turns raw split parameters into a sorted list without repeats. On the open range 0 to 10, {7, 0,
// 3, 3} becomes {3, 7}. A periodic range needs hi > lo, because the period divides. On failure out
// may hold an unsorted part of the input.
Zcad::ErrorStatus InnerSplitParams(const ZcGeDoubleArray& params, double lo, double hi, bool periodic,
                                   std::vector<double>& out) {
  out.clear();
  // The tolerance grows with the parameters, as rounding does: for 0 to 1e6 the relative part is
  // 1e-6.
  const double tol = std::max(PointTol(), 1e-12 * (std::fabs(lo) + std::fabs(hi)));
  for (int i = 0; i < params.length(); ++i) {
    double p = params[i];
    if (!std::isfinite(p)) return Zcad::eInvalidInput;
    if (periodic) {
      const double period = hi - lo;
      // fmod keeps the sign, so values below lo need a period added: on 0 to 10, -3 becomes 7 and
      // 23 becomes 3.
      p = lo + std::fmod(p - lo, period);
      if (p < lo) p += period;
      // The upper end is the same place as lo on a periodic curve; folding it lets the pass below
      // merge the two.
      if (p > hi - tol) p = lo;
    } else if (p < lo - tol || p > hi + tol) {
      return Zcad::eInvalidInput;
    }
    // A cut at the end of an open curve divides nothing and is dropped, but on a periodic curve lo
    // is a real cut and stays.
    if (!periodic && (p <= lo + tol || p >= hi - tol)) continue;
    out.push_back(p);
  }
  std::sort(out.begin(), out.end());
  std::vector<double> unique;
  for (double p : out)
    if (unique.empty() || p - unique.back() > tol) unique.push_back(p);
  out.swap(unique);
  return Zcad::eOk;
}

// Frees the entities from fromIndex on and leaves the earlier ones alone. Shortening the array
// afterwards leaves no dangling pointers in it; fromIndex must not exceed the length.
void DeleteEntities(ZcDbVoidPtrArray& entities, int fromIndex) {
  for (int i = fromIndex; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
  entities.setLogicalLength(fromIndex);
}

// Prefers the entity's own database and otherwise uses the working one. The result can still be
// null, so callers must check.
ZcDbDatabase* SettingsDatabase(const ZcDbEntity* entity) {
  ZcDbDatabase* db = entity != nullptr ? entity->database() : nullptr;
  if (db == nullptr && zcdbHostApplicationServices() != nullptr)
    db = zcdbHostApplicationServices()->workingDatabase();
  return db;
}

namespace {
int precisionOf(const ZcDbEntity* entity) {
  ZcDbDatabase* db = SettingsDatabase(entity);
  // Four decimals when there is no database; the clamp keeps the printed precision within 0 to 8.
  int prec = db != nullptr ? db->luprec() : 4;
  return std::clamp(prec, 0, 8);
}
}  // namespace

void ListPoint(const ZcDbEntity* entity, const wchar_t* label, const ZcGePoint3d& p) {
  const int n = precisionOf(entity);
  // Each .* takes its own int argument before the value, which is why n is repeated.
  kxp::CommandLinePrintf(L"\n%18s  X=%.*f  Y=%.*f  Z=%.*f", label, n, p.x, n, p.y, n, p.z);
}

void ListVector(const ZcDbEntity* entity, const wchar_t* label, const ZcGeVector3d& v) {
  const int n = precisionOf(entity);
  kxp::CommandLinePrintf(L"\n%18s  X=%.*f  Y=%.*f  Z=%.*f", label, n, v.x, n, v.y, n, v.z);
}

void ListValue(const ZcDbEntity* entity, const wchar_t* label, double value) {
  const int n = precisionOf(entity);
  kxp::CommandLinePrintf(L"\n%18s  %.*f", label, n, value);
}

void CopyProperties(const ZcDbEntity* src, ZcDbEntity* dst) {
  if (src == nullptr || dst == nullptr) return;
  dst->setPropertiesFrom(src);
}

}  // namespace kxp::ent

#include <mfc/Guid.h>

namespace kxp::ent {

// Offers the entity as one edge. The outputs are cleared before the checks, so a failure leaves 0
// and null. On success the caller receives an array made with new[] and must release it with
// delete[].
Zcad::ErrorStatus SimpleSubentPaths(const ZcDbEntity* entity, ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                    int& numPaths, ZcDbFullSubentPath*& subentPaths) {
  numPaths = 0;
  subentPaths = nullptr;
  if (type != ZcDb::kEdgeSubentType) return Zcad::eWrongSubentityType;
  if (gsMark != kEdgeMarker) return Zcad::eInvalidInput;
  subentPaths = new ZcDbFullSubentPath[1];
  subentPaths[0] = ZcDbFullSubentPath(entity->objectId(), ZcDb::kEdgeSubentType, kEdgeMarker);
  numPaths = 1;
  return Zcad::eOk;
}

Zcad::ErrorStatus SimpleGsMarkers(const ZcDbFullSubentPath& subPath, ZcArray<Adesk::GsMarker>& gsMarkers) {
  if (subPath.subentId().type() != ZcDb::kEdgeSubentType) return Zcad::eWrongSubentityType;
  if (subPath.subentId().index() != kEdgeMarker) return Zcad::eInvalidInput;
  gsMarkers.append(kEdgeMarker);
  return Zcad::eOk;
}

// The only edge is the entity itself, so the piece is a full clone, which the caller owns. Any
// other id gives null.
ZcDbEntity* SimpleSubentPtr(const ZcDbEntity* entity, const ZcDbFullSubentPath& id) {
  if (id.subentId().type() != ZcDb::kEdgeSubentType || id.subentId().index() != kEdgeMarker) return nullptr;
  ZcRxObject* raw = entity->clone();
  ZcDbEntity* copy = ZcDbEntity::cast(raw);
  // The cast gives null for a clone that is not an entity, so the raw pointer is the only one left
  // to free it by.
  if (copy == nullptr) delete raw;
  return copy;
}

// The code fills the last two bytes, high byte first: 0x0123 gives 0x01, 0x23. Only its low 16
// bits count, so codes must differ there.
Zcad::ErrorStatus ClassId(GUID* pClsid, unsigned code) {
  if (pClsid == nullptr) return Zcad::eInvalidInput;
  *pClsid = GUID{0x6B1C2A10, 0x4E2F, 0x4D8A, {0x9C, 0x11, 0, 0, 0, 0, static_cast<BYTE>(code >> 8),
                                             static_cast<BYTE>(code & 0xFF)}};
  return Zcad::eOk;
}

}  // namespace kxp::ent

#include <db/Extents.h>
#include <gi/DrawState.h>
#include <gi/WorldDraw.h>

namespace kxp::ent {

// Gathers both ends and those points in the sweep where a world coordinate peaks. For a flat
// quarter arc from 0, the x peaks are at 0 and pi and only the first counts; the y peak at pi/2
// counts too. sweep runs forward from a0 and must not be negative.
void ArcExtents(const CircleFrame& f, double a0, double sweep, double thickness, ZcDbExtents& extents) {
  std::vector<ZcGePoint3d> pts;
  pts.push_back(f.at(a0));
  pts.push_back(f.at(a0 + sweep));
  for (int k = 0; k < 3; ++k) {
    const double xk = k == 0 ? f.x.x : k == 1 ? f.x.y : f.x.z;
    const double yk = k == 0 ? f.y.x : k == 1 ? f.y.y : f.y.z;
    // With both parts zero this coordinate is constant along the circle, like z for a flat one,
    // and the ends already cover it.
    if (xk == 0.0 && yk == 0.0) continue;
    const double t = std::atan2(yk, xk);
    for (double a : {t, t + kPi}) {
      // Measuring from a0 lets an arc pass through angle 0: from 270 degrees with a sweep of 180,
      // the angle 0 is at 90 and counts.
      const double rel = NormAngle(a - a0);
      if (rel <= sweep) pts.push_back(f.at(a));
    }
  }
  extents = ZcDbExtents();
  // Thickness shifts the whole arc along the normal, so the shifted copies of the same points
  // bound the far side.
  const ZcGeVector3d up = f.n * thickness;
  for (const ZcGePoint3d& p : pts) {
    extents.addPoint(p);
    if (thickness != 0.0) extents.addPoint(p + up);
  }
}

}  // namespace kxp::ent

namespace kxp::ent {

ZcGePoint3d OcsPointToWorld(const ZcGePoint3d& ocs, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, n;
  EcsAxes(normal, x, y, n);
  return ZcGePoint3d::kOrigin + x * ocs.x + y * ocs.y + n * ocs.z;
}

namespace {
// Equal to the bit (0.0 and -0.0 are written differently).
bool SameBits(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const double u[3] = {a.x, a.y, a.z}, v[3] = {b.x, b.y, b.z};
  return std::memcmp(u, v, sizeof u) == 0;
}

// Exact: the kept digits are good only if they read back to this very point.
bool KeptOcsPointHolds(const ZcGePoint3d& world, const ZcGeVector3d& normal, bool haveKept, const ZcGePoint3d& kept) {
  // If the world point has moved since the digits were kept, the comparison fails and they drop
  // out, without anyone having to clear haveKept.
  return haveKept && SameBits(OcsPointToWorld(kept, normal), world);
}

// The axes are unit and perpendicular, so dot products undo OcsPointToWorld, except for rounding
// in the last digits.
ZcGePoint3d ComputedOcsPoint(const ZcGePoint3d& world, const ZcGeVector3d& normal) {
  ZcGeVector3d x, y, n;
  EcsAxes(normal, x, y, n);
  const ZcGeVector3d v = world.asVector();
  return ZcGePoint3d(v.dotProduct(x), v.dotProduct(y), v.dotProduct(n));
}
}  // namespace

// Tells whether the kept digits are worth storing: they must still match the world point, and
// recomputing must not already give the same bits.
bool KeptOcsPointNeeded(const ZcGePoint3d& world, const ZcGeVector3d& normal, bool haveKept, const ZcGePoint3d& kept) {
  return KeptOcsPointHolds(world, normal, haveKept, kept) && !SameBits(ComputedOcsPoint(world, normal), kept);
}

// Prefers the kept digits while they hold, so a point that was read and not changed is written
// with the same values instead of rounded ones.
ZcGePoint3d OcsPointToWrite(const ZcGePoint3d& world, const ZcGeVector3d& normal, bool haveKept,
                            const ZcGePoint3d& kept) {
  if (KeptOcsPointHolds(world, normal, haveKept, kept)) return kept;
  return ComputedOcsPoint(world, normal);
}

}  // namespace kxp::ent

namespace kxp::ent {

// Traits that are not GiTraits cannot report a current marker, so they get the edge marker
// regardless.
void SetPieceMarker(ZcGiWorldDraw* mode) {
  // A drawing starts every entity with no marker (0); a marker already there
  // was set by the entity that draws this one.
  if (const auto* traits = dynamic_cast<const kxp::GiTraits*>(&mode->subEntityTraits());
      traits != nullptr && traits->selectionMarker() != 0)
    return;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
}

}  // namespace kxp::ent

namespace kxp::ent {

// Stores one group in a form that no longer depends on the resbuf. Kinds not listed here are
// dropped.
void KeepDxfGroup(const resbuf& rb, std::vector<kxp::KeptDxfGroup>& out) {
  kxp::KeptDxfGroup g;
  g.code = rb.restype;
  switch (kxp::resbufKind(rb.restype)) {
    case kxp::ResbufKind::kString:
      g.kind = kxp::KeptDxfGroup::kText;
      g.text = rb.resval.rstring != nullptr ? rb.resval.rstring : L"";
      break;
    case kxp::ResbufKind::kPoint:
      g.kind = kxp::KeptDxfGroup::kReal;
      // A point is kept as three reals: code 11 with (1,2,3) becomes 11=1, 21=2, 31=3.
      // WriteKeptDxfGroups relies on these being adjacent and in this order.
      for (int k = 0; k < 3; ++k) {
        g.code = rb.restype + 10 * k;
        g.real = rb.resval.rpoint[k];
        out.push_back(g);
      }
      // The three parts are already stored; going on to the shared push_back would add the last
      // one again.
      return;
    case kxp::ResbufKind::kReal:
      g.kind = kxp::KeptDxfGroup::kReal;
      g.real = rb.resval.rreal;
      break;
    case kxp::ResbufKind::kInt16:
      g.kind = kxp::KeptDxfGroup::kInteger;
      g.integer = rb.resval.rint;
      break;
    case kxp::ResbufKind::kInt32:
      g.kind = kxp::KeptDxfGroup::kInteger;
      g.integer = rb.resval.rlong;
      break;
    case kxp::ResbufKind::kInt64:
      g.kind = kxp::KeptDxfGroup::kInteger;
      g.integer = rb.resval.rlong64;
      break;
    case kxp::ResbufKind::kBinary:
      g.kind = kxp::KeptDxfGroup::kBinary;
      if (rb.resval.rbinary.buf != nullptr && rb.resval.rbinary.clen > 0) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(rb.resval.rbinary.buf);
        g.bytes.assign(b, b + rb.resval.rbinary.clen);
      }
      break;
    case kxp::ResbufKind::kName:
      g.kind = kxp::KeptDxfGroup::kObject;
      zcdbGetObjectId(g.id, rb.resval.rlname);
      // A handle that names no object of the drawing is not kept.
      if (g.id.isNull()) return;
      break;
    default: return;
  }
  out.push_back(std::move(g));
}

}  // namespace kxp::ent

namespace kxp::ent {

void WriteKeptDxfGroups(ZcDbDxfFiler* filer, const std::vector<kxp::KeptDxfGroup>& groups) {
  const auto code = [](int c) { return static_cast<ZcDb::DxfCode>(c); };
  const std::size_t n = groups.size();
  for (std::size_t i = 0; i < n; ++i) {
    const kxp::KeptDxfGroup& g = groups[i];
    switch (g.kind) {
      case kxp::KeptDxfGroup::kReal: {
        // Rejoins the parts of a point only when all three follow each other, such as 11, 21, 31;
        // a lone part is written as a double. Writing i + 2 < n avoids n - 2, which would wrap for
        // short lists.
        const bool point = kxp::resbufKind(g.code) == kxp::ResbufKind::kPoint && i + 2 < n &&
                           groups[i + 1].code == g.code + 10 && groups[i + 2].code == g.code + 20;
        if (point) {
          filer->writePoint3d(code(g.code), ZcGePoint3d(g.real, groups[i + 1].real, groups[i + 2].real));
          // Skips the two parts just written; the loop itself steps past the first.
          i += 2;
        } else {
          filer->writeDouble(code(g.code), g.real);
        }
        break;
      }
      case kxp::KeptDxfGroup::kInteger:
        // All integers are kept in one field, so the group code decides again how wide the written
        // value is.
        switch (kxp::resbufKind(g.code)) {
          case kxp::ResbufKind::kInt16: filer->writeInt16(code(g.code), static_cast<std::int16_t>(g.integer)); break;
          case kxp::ResbufKind::kInt32: filer->writeInt32(code(g.code), static_cast<std::int32_t>(g.integer)); break;
          default: filer->writeInt64(code(g.code), g.integer); break;
        }
        break;
      case kxp::KeptDxfGroup::kBinary: {
        ads_binary chunk;
        // clen is a short, so the size is capped before narrowing; 40000 would otherwise turn
        // negative.
        chunk.clen = static_cast<short>(std::min<std::size_t>(g.bytes.size(), 32767));
        chunk.buf = const_cast<char*>(reinterpret_cast<const char*>(g.bytes.data()));
        filer->writeBChunk(code(g.code), chunk);
        break;
      }
      case kxp::KeptDxfGroup::kObject:
        // An object erased since the group was kept is left out together with its group code.
        if (!g.id.isNull() && !g.id.isErased()) filer->writeObjectId(code(g.code), g.id);
        break;
      case kxp::KeptDxfGroup::kText: filer->writeString(code(g.code), g.text.c_str()); break;
    }
  }
}

}  // namespace kxp::ent
