// KxDbSpiral: data, drawing, snaps, grips, transformation, listing and
// filing of the plan clothoid. The curve protocol and the intersections are
// in KxDbSpiralCurve.cpp.
#include <primitives/KxDbSpiral.h>

#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObServices.h>

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Guid.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>
#include <numbers>

namespace {

// The drawing step is length / segment count. The clothoid routine reserves
// ten points a chord, so a huge count (read from a file or set) would reserve
// gigabytes and evaluate the curve millions of times on every redraw: the
// host runs out of memory or stops answering. A million chords (a kilometre
// of clothoid at a millimetre) is far finer than any drawing needs.
constexpr int kMaxSegments = 1000000;

}  // namespace

// Filed ahead of the fields by dwgOutFields and handed to the version check in dwgInFields. A
// change in the set or order of filed fields needs a new number here and a branch in dwgInFields
// that still reads the old layout.
const std::uint32_t KxDbSpiral::kCurrentVersionNumber = 1;

ZCRX_DXF_DEFINE_MEMBERS(KxDbSpiral, L"KxDbCurve", 33, 4, 3071, L"KXDBSPIRAL",
                        kxobClassAppText(L"Базовый примитив - Спираль", KxObAppTextSeparator::kSixTabs))

// --- construction ---

KxDbSpiral::KxDbSpiral(const ZcGePoint2d& basePoint, const ZcGeVector2d& startDirection, double startRadius,
                       double endRadius, double baseLength, double offset, int segmentCount)
    : m_basePoint(basePoint),
      m_startDirection(startDirection),
      m_startRadius(startRadius),
      m_endRadius(std::fabs(endRadius)),
      m_baseLength(baseLength),
      m_offset(offset),
      m_segmentCount(segmentCount),
      m_arrowVisibility(1) {
  // A placeholder segment from (0,0) to (0,1), so the cache is a drawable two-vertex polyline
  // before the first worldDraw; FillCache throws both vertices away.
  m_cache.addVertexAt(0, ZcGePoint2d(0.0, 0.0), 0.0, -1.0, -1.0);
  m_cache.addVertexAt(1, ZcGePoint2d(0.0, 1.0), 0.0, -1.0, -1.0);
}

// Passes 0.0 as the end radius because the main constructor strips its sign; the body then assigns
// the stored value, so -500 stays -500 and does not become 500. The cache is not taken over: the
// new object starts with the placeholder segment until it is drawn or read from a file.
KxDbSpiral::KxDbSpiral(const KxDbSpiral& other)
    : KxDbSpiral(other.m_basePoint, other.m_startDirection, other.m_startRadius, 0.0, other.m_baseLength,
                 other.m_offset, other.m_segmentCount) {
  m_endRadius = other.m_endRadius;  // with its sign
  m_arrowVisibility = other.m_arrowVisibility;
}

KxDbSpiral::~KxDbSpiral() = default;

// The copy constructor carries just the clothoid's own data, so copyFrom follows to bring over the
// entity properties through setPropertiesFrom. The caller owns the result.
ZcRxObject* KxDbSpiral::clone() const {
  auto* copy = new KxDbSpiral(*this);
  copy->copyFrom(this);
  return copy;
}

// An object of another class gives eInvalidInput and leaves this one as it was. Copying onto
// itself returns before assertWriteEnabled, so it needs no write access. A new data member must be
// added here as well as in the copy constructor and in both filing methods. The drawing cache is
// left out because worldDraw rebuilds it.
Zcad::ErrorStatus KxDbSpiral::copyFrom(const ZcRxObject* other) {
  const KxDbSpiral* src = KxDbSpiral::cast(other);
  if (src == nullptr) return Zcad::eInvalidInput;
  if (src == this) return Zcad::eOk;
  assertWriteEnabled();
  setPropertiesFrom(src, true);
  m_basePoint = src->m_basePoint;
  m_startDirection = src->m_startDirection;
  m_startRadius = src->m_startRadius;
  m_endRadius = src->m_endRadius;
  m_baseLength = src->m_baseLength;
  m_offset = src->m_offset;
  m_segmentCount = src->m_segmentCount;
  m_arrowVisibility = src->m_arrowVisibility;
  return Zcad::eOk;
}

// Stores the values as given, without a range check. Unlike the constructor it keeps the sign of
// the end radius. Arrow visibility and the cache stay as they are.
Zcad::ErrorStatus KxDbSpiral::set(const ZcGePoint2d& basePoint, const ZcGeVector2d& startDirection,
                                  double startRadius, double endRadius, double baseLength, double offset,
                                  int segmentCount) {
  assertWriteEnabled();
  m_basePoint = basePoint;
  m_startDirection = startDirection;
  m_startRadius = startRadius;
  m_endRadius = endRadius;
  m_baseLength = baseLength;
  m_offset = offset;
  m_segmentCount = segmentCount;
  return Zcad::eOk;
}

// --- accessors ---

KXOB_REF_ACCESSORS(KxDbSpiral, ZcGePoint2d, basePoint, setBasePoint, m_basePoint)
KXOB_REF_ACCESSORS(KxDbSpiral, ZcGeVector2d, startDirection, setStartDirection, m_startDirection)
KXOB_ACCESSORS(KxDbSpiral, double, startRadius, setStartRadius, m_startRadius)
KXOB_ACCESSORS(KxDbSpiral, double, endRadius, setEndRadius, m_endRadius)
KXOB_ACCESSORS(KxDbSpiral, double, baseLength, setBaseLength, m_baseLength)
KXOB_ACCESSORS(KxDbSpiral, double, offset, setOffset, m_offset)
KXOB_ACCESSORS(KxDbSpiral, int, segmentCount, setSegmentCount, m_segmentCount)
KXOB_ACCESSORS(KxDbSpiral, int, arrowVisibility, setArrowVisibility, m_arrowVisibility)

KxGeSpiral KxDbSpiral::spiral() const {
  assertReadEnabled();
  // Built anew from the fields at each call, so a result cannot lag behind a changed field; a
  // method with several queries does well to keep one in a local. The stored end radius may be
  // negative, and the calculation gets its magnitude. The offset goes in too, so callers do not
  // add it afterwards.
  return KxGeSpiral(m_basePoint, m_startDirection, m_startRadius, std::fabs(m_endRadius), m_baseLength, m_offset);
}

// Takes the base clothoid over from `value`. m_offset, the segment count and the arrow setting
// keep their values, so a caller that also wants the offset of `value` sets it separately.
void KxDbSpiral::setSpiral(const KxGeSpiral& value) {
  assertWriteEnabled();
  m_basePoint = value.basePoint();
  m_startDirection = value.startDirection();
  m_startRadius = value.startRadius();
  m_endRadius = value.endRadius();
  m_baseLength = value.baseLength();
}

// When the calculation reports failure (a negative result) the base length stands in, so the
// parameter conversions still have a number to work with. The value is computed at each call and
// not stored.
double KxDbSpiral::length() const {
  double len = 0.0;
  if (spiral().math_getLength(len) < 0) return m_baseLength;
  return len;
}

// `point` is written on success alone; startPoint and endPoint rely on this to keep their preset
// origin when the evaluation fails.
Zcad::ErrorStatus KxDbSpiral::pointAtDist(double dist, ZcGePoint2d& point) const {
  ZcGePoint2d p;
  if (spiral().math_getPointAtDist(dist, p) < 0) return Zcad::eNotApplicable;
  point = p;
  return Zcad::eOk;
}

// The result is normalised, so it tells direction and not speed. `tangent` stays untouched on
// failure, which azimuthAtDist uses to recognise a missing tangent.
Zcad::ErrorStatus KxDbSpiral::tangentAtDist(double dist, ZcGeVector2d& tangent) const {
  ZcGeVector2d t;
  if (spiral().math_getTangentAtDist(dist, t) < 0) return Zcad::eNotApplicable;
  tangent = t.normal(ZcGeContext::gTol);
  return Zcad::eOk;
}

// The status is dropped: a failed evaluation shows as the origin. Code that must tell the two
// apart calls pointAtDist itself.
ZcGePoint2d KxDbSpiral::startPoint() const {
  ZcGePoint2d p(0.0, 0.0);
  pointAtDist(0.0, p);
  return p;
}

// The last point is the one at distance length(), not at m_baseLength. A failure again shows as
// the origin.
ZcGePoint2d KxDbSpiral::endPoint() const {
  ZcGePoint2d p(0.0, 0.0);
  pointAtDist(length(), p);
  return p;
}

double KxDbSpiral::azimuthAtDist(double dist) const {
  ZcGeVector2d t(0.0, 0.0);
  tangentAtDist(dist, t);
  const double len = t.length();
  if (len == 0.0) return 0.0;  // no tangent: north
  // The acos of the y share gives the angle from +Y, between 0 and pi, without telling east from
  // west. The clamp keeps a quotient such as 1.0000000000000002, a rounding result, from turning
  // into NaN.
  const double a = std::acos(std::fmax(-1.0, std::fmin(1.0, t.y / len)));
  const double polar = t.angle();
  // A polar angle strictly between pi/2 and 3pi/2 means the tangent points west, so the angle is
  // mirrored. Tangent (1,0): acos gives pi/2, polar 0, result pi/2. Tangent (-1,0): acos gives
  // pi/2, polar pi, result 3pi/2. North, with polar pi/2, fails the strict test and stays 0
  // instead of becoming 2pi.
  return (polar > std::numbers::pi / 2.0 && polar < 3.0 * std::numbers::pi / 2.0) ? 2.0 * std::numbers::pi - a : a;
}

double KxDbSpiral::startAzimuth() const { return azimuthAtDist(0.0); }
double KxDbSpiral::endAzimuth() const { return azimuthAtDist(length()); }

CString KxDbSpiral::typeString() const {
  assertReadEnabled();
  return CString(L"Клотоида плана");
}

KxSt::EntityType KxDbSpiral::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityPlanSpiral;
}

Zcad::ErrorStatus KxDbSpiral::getClassID(GUID* pClsid) const {
  if (pClsid == nullptr) return Zcad::eNullObjectPointer;
  *pClsid = GUID{0x08CA5165, 0x6E01, 0x450E, {0xAC, 0x63, 0x11, 0xDC, 0x5C, 0x1B, 0xD6, 0xC9}};
  return Zcad::eOk;
}

// --- drawing ---

int KxDbSpiral::chain(ZcArray<ZcGePoint3d>& points) const {
  // The count is limited in a local, so the stored value is still listed and filed as it was set.
  // With a length of 100, a count of 50 gives a step of 2, and a count of 0 or -3 gives one chord
  // of 100.
  int segments = m_segmentCount;
  if (segments < 1) segments = 1;
  if (segments > kMaxSegments) segments = kMaxSegments;
  const double step = length() / segments;
  // Written as a negation so that NaN fails it along with zero and negative steps; infinity needs
  // the second test. The polyline routine is then not called at all.
  if (!(step > 0.0) || !std::isfinite(step)) return -1;
  // The z of the returned points is not an elevation: it holds the signed local radius, from which
  // FillCache works out the bulges. Whoever draws or measures the points must drop it. Callers
  // take 0 as success and treat other results as no chain.
  return spiral().math_getPolyline(step, points);
}

// The bulged chain (the arcs of the local radius) of a drawing chain of at
// least two points, in place of what `cache` held.
static void FillCache(const ZcArray<ZcGePoint3d>& points, ZcDbPolyline& cache) {
  const int n = points.length();
  // Emptied first, because addVertexAt inserts vertices and would push the old ones along instead
  // of replacing them.
  cache.reset(false, 0);
  for (int i = 0; i < n; ++i) {
    double bulge = 0.0;
    // The bulge belongs to the chord that starts at the vertex, so n points have n - 1 bulges and
    // the last vertex keeps 0.
    if (i + 1 < n) {
      const ZcGePoint2d p(points[i].x, points[i].y);
      const ZcGePoint2d q(points[i + 1].x, points[i + 1].y);
      const double z = points[i].z;
      // The sign of the radius picks the side the arc bends to. For the same chord, z = 200 gives
      // -b and z = -200 gives +b, where b is bulgeFromRadius of the chord with 200. The routine is
      // handed the magnitude in both cases.
      bulge = z >= 0.0 ? -KxGeSpiral::bulgeFromRadius(p, q, z) : KxGeSpiral::bulgeFromRadius(p, q, std::fabs(z));
    }
    cache.addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(points[i].x, points[i].y), bulge, -1.0, -1.0);
  }
}

bool KxDbSpiral::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return false;
  ZcArray<ZcGePoint3d> points(0, 64);
  // Whatever a failed chain left in the array is discarded, so no partial curve is drawn and the
  // cache keeps its earlier content.
  if (chain(points) != 0) points.setLogicalLength(0);
  const int n = points.length();
  // The cache is derived state: rebuilt without recording a change.
  if (n >= 2) FillCache(points, m_cache);
  // Set before the geometry calls, because traits act on the primitives that follow them. The
  // arrow takes the same colour.
  mode->subEntityTraits().setTrueColor(entityColor());
  if (n >= 2) {
    ZcArray<ZcGePoint3d> flat(n, 8);
    // The radius held in z must go, or the line would be drawn far out of the plan.
    for (const ZcGePoint3d& p : points) flat.append(ZcGePoint3d(p.x, p.y, 0.0));
    mode->geometry().polyline(static_cast<Adesk::UInt32>(n), flat.asArrayPtr(), nullptr, -1);
  }
  // The arrow is measured on the cached polyline, not on the clothoid, so it has to come after
  // FillCache. A cache that cannot tell its length gives no arrow.
  if (m_arrowVisibility != 0) {
    double endParam = 0.0;
    double len = 0.0;
    if (m_cache.getEndParam(endParam) == Zcad::eOk && m_cache.getDistAtParam(endParam, len) == Zcad::eOk) {
      // The arrow scales with the curve: for a length of 200, u is 2, the arrow is 17 long and
      // each half of its base is 2.4 wide.
      const double u = len / 100.0;
      const double e = 8.5 * u;
      const double w = 1.2 * u;
      ZcGePoint3d tip;
      ZcGeVector3d t;
      // The tip lies half an arrow past the middle, so the arrow is centred on the curve: with a
      // length of 200 and e = 17 the tip is at 108.5 and the base near 91.5.
      if (m_cache.getPointAtDist(len / 2.0 + e / 2.0, tip) == Zcad::eOk &&
          m_cache.getFirstDeriv(tip, t) == Zcad::eOk) {
        // The derivative of a polyline has no fixed size; without this step e * t would not be e
        // long.
        t.normalize();
        // Stepped straight back along the tangent at the tip, so on a bend the base centre lies
        // slightly off the curve.
        const ZcGePoint3d base = tip - e * t;
        ZcGeVector3d side = t;
        side.rotateBy(std::numbers::pi / 2.0, ZcGeVector3d::kZAxis);
        side.normalize();
        const ZcGePoint3d left = base + w * side;
        const ZcGePoint3d right = base - w * side;
        // Two sides and the base as separate open lines, which gives an unfilled triangle.
        const ZcGePoint3d lines[3][2] = {{left, tip}, {right, tip}, {left, right}};
        for (const auto& line : lines) mode->geometry().polyline(2, line, nullptr, -1);
      }
    }
  }
  return false;
}

// Works on a new chain and not on the cache, so the extents are right for the present data even
// before a redraw. The vertices carry no bulge, which matches the straight chords worldDraw sends
// out. Without a chain the status is what a polyline with no vertices answers.
Zcad::ErrorStatus KxDbSpiral::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  ZcArray<ZcGePoint3d> points(0, 64);
  if (chain(points) != 0) points.setLogicalLength(0);
  ZcDbPolyline temp;
  for (int i = 0; i < points.length(); ++i)
    temp.addVertexAt(static_cast<unsigned int>(i), ZcGePoint2d(points[i].x, points[i].y), 0.0, -1.0, -1.0);
  return temp.getGeomExtents(extents);
}

Zcad::ErrorStatus KxDbSpiral::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // The result is the bulged polyline as the last worldDraw or dwgInFields left it, without the
  // arrow. It is a clone that passes to the caller, so the cache stays with this object.
  ZcRxObject* copy = m_cache.clone();
  if (copy == nullptr) return Zcad::eNotApplicable;
  entitySet.append(copy);
  return Zcad::eOk;
}

// --- snaps and grips ---

Zcad::ErrorStatus KxDbSpiral::getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker, const ZcGePoint3d& pickPoint,
                                             const ZcGePoint3d& lastPoint, const ZcGeMatrix3d&,
                                             ZcGePoint3dArray& snapPoints, ZcDbIntArray&) const {
  assertReadEnabled();
  const KxGeSpiral value = spiral();
  auto add = [&snapPoints](const ZcGePoint2d& p) { snapPoints.append(ZcGePoint3d(p.x, p.y, 0.0)); };
  ZcGePoint2d p;
  switch (osnapMode) {
    case ZcDb::kOsModeEnd:
      // The two ends are evaluated separately, so one that fails does not take the other with it.
      if (pointAtDist(0.0, p) == Zcad::eOk) add(p);
      if (pointAtDist(length(), p) == Zcad::eOk) add(p);
      break;
    case ZcDb::kOsModeMid:
      if (pointAtDist(length() / 2.0, p) == Zcad::eOk) add(p);
      break;
    case ZcDb::kOsModeNode:
      if (value.math_getPointTangentIntersect(p) >= 0) add(p);
      break;
    case ZcDb::kOsModePerp: {
      ZcArray<ZcGePoint2d> feet;
      // Feet of normals are sought from lastPoint, the point the user is drawing from, as are the
      // tangent points below; the nearest snap goes by pickPoint instead.
      if (value.math_getNormalPoint(ZcGePoint2d(lastPoint.x, lastPoint.y), feet) > 0)
        for (const ZcGePoint2d& f : feet) add(f);
      break;
    }
    case ZcDb::kOsModeTan: {
      ZcArray<ZcGePoint2d> touch;
      if (value.math_getTangentPoints(ZcGePoint2d(lastPoint.x, lastPoint.y), touch) >= 0)
        for (const ZcGePoint2d& t : touch) add(t);
      break;
    }
    case ZcDb::kOsModeNear:
      if (value.math_getClosestPoint(ZcGePoint2d(pickPoint.x, pickPoint.y), p) >= 0) add(p);
      break;
    // A mode without an answer adds no point and is still eOk, so the host does not see an error.
    default:
      break;
  }
  return Zcad::eOk;
}

// One grip, index 0, at the start of the curve. It is evaluated with the offset, so it need not
// coincide with m_basePoint.
Zcad::ErrorStatus KxDbSpiral::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  ZcGePoint2d p;
  if (pointAtDist(0.0, p) == Zcad::eOk) gripPoints.append(ZcGePoint3d(p.x, p.y, 0.0));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  // Index 0 is the single grip getGripPoints gives. The base point takes the grip's plan
  // displacement, so the whole curve shifts with it and the grip follows the cursor; the z part is
  // dropped. Without index 0 no write access is asked for.
  if (indices.contains(0)) {
    assertWriteEnabled();
    m_basePoint += ZcGeVector2d(offset.x, offset.y);
  }
  return Zcad::eOk;
}

// --- transformation ---

Zcad::ErrorStatus KxDbSpiral::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // The base goes through the matrix as a point and the direction as a vector, so a move acts on
  // the base alone: a shift by (10, 5) takes the base from (0, 0) to (10, 5) and leaves the
  // direction.
  ZcGePoint3d base(m_basePoint.x, m_basePoint.y, 0.0);
  ZcGeVector3d direction(m_startDirection.x, m_startDirection.y, 0.0);
  base.transformBy(xform);
  direction.transformBy(xform);
  m_basePoint.set(base.x, base.y);
  // The z part is dropped before normalising, so the stored direction has unit length in plan.
  m_startDirection = ZcGeVector2d(direction.x, direction.y).normal(ZcGeContext::gTol);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSpiral::getTransformedCopy(const ZcGeMatrix3d& xform, ZcDbEntity*& pEnt) const {
  return KxDbCurve::getTransformedCopy(xform, pEnt);
}

bool KxDbSpiral::isPlanar() const { return true; }

void KxDbSpiral::getEcs(ZcGeMatrix3d& retVal) const { KxDbCurve::getEcs(retVal); }

Zcad::ErrorStatus KxDbSpiral::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                       ZcArray<Adesk::GsMarker>& gsMarkers) const {
  return KxDbCurve::getGsMarkersAtSubentPath(subPath, gsMarkers);
}

ZcDbEntity* KxDbSpiral::subentPtr(const ZcDbFullSubentPath& id) const { return KxDbCurve::subentPtr(id); }

// The world XY plane whatever the data, in keeping with the points this class hands out at z = 0.
Zcad::ErrorStatus KxDbSpiral::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  plane.set(ZcGePoint3d(0.0, 0.0, 0.0), ZcGeVector3d::kZAxis);
  planarity = ZcDb::kPlanar;
  return Zcad::eOk;
}

// --- listing ---

void KxDbSpiral::list() const {
  assertReadEnabled();
  ZcDbEntity::list();
  // Read once for the whole listing, so its numbers share the drawing's count of decimals.
  const int precision = kxobGetPrecision(database());
  auto num = [precision](double v) { return kxutDoubleToStr(v, precision, TRUE); };
  zcutPrintf(L"\n----- ПАРАМЕТРЫ КЛОТОИДЫ -----");
  zcutPrintf(L"\n\tНачальная точка\t\t\t= (%s, %s)", num(m_basePoint.x).GetString(), num(m_basePoint.y).GetString());
  zcutPrintf(L"\n\tНаправление\t\t\t\t= (%s, %s)", num(m_startDirection.x).GetString(),
             num(m_startDirection.y).GetString());
  CString start;
  // The exact comparison is intended: kInfiniteRadius is a marker assigned as it stands, not a
  // computed value. The start radius is listed with its sign.
  if (m_startRadius == kxmt::kInfiniteRadius)
    start = L"+Бесконечность";
  else if (m_startRadius == -kxmt::kInfiniteRadius)
    start = L"-Бесконечность";
  else
    start = num(m_startRadius);
  zcutPrintf(L"\n\tНачальный радиус\t\t= %s", start.GetString());
  // The stored end radius may carry a sign, so the magnitude is compared to catch the marker
  // either way; a finite value is printed with its sign.
  const CString end = std::fabs(m_endRadius) == kxmt::kInfiniteRadius ? CString(L"Бесконечность") : num(m_endRadius);
  zcutPrintf(L"\n\tКонечный радиус\t\t\t= %s", end.GetString());
  zcutPrintf(L"\n\tДлина (базовая)\t\t\t= %s", num(m_baseLength).GetString());
  // Computed from the calculation curve with the offset included, whereas the line above shows the
  // stored field. The two agree when the calculation fails, since length() then falls back to the
  // base length.
  zcutPrintf(L"\n\tДлина (общая)\t\t\t= %s", num(length()).GetString());
  zcutPrintf(L"\n\tСмещение\t\t\t\t= %s", num(m_offset).GetString());
  zcutPrintf(L"\n\tКоличество сегментов    = %d", static_cast<int>(m_segmentCount));
}

// --- filing ---

Zcad::ErrorStatus KxDbSpiral::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The base class files first, then the version, then the fields. dwgInFields reads in exactly
  // this order, so the two methods must be changed together.
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  kxob::dwgOutVersion(filer, kCurrentVersionNumber);
  filer->writePoint2d(m_basePoint);
  filer->writeVector2d(m_startDirection);
  filer->writeDouble(m_startRadius);
  filer->writeDouble(m_endRadius);
  filer->writeDouble(m_baseLength);
  filer->writeDouble(m_offset);
  // A signed count travels as its 32-bit pattern: -1 goes out as 4294967295 and is turned back
  // into -1 on reading.
  filer->writeUInt32(static_cast<std::uint32_t>(m_segmentCount));
  filer->writeBoolean(m_arrowVisibility);
  // The cache files as the last drawing left it.
  m_cache.dwgOutFields(filer);
  // The single writes are not checked; an error among them shows in the filer's status here.
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSpiral::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 ends the reading with the fields as they were.
  if (version == 0) return filer->filerStatus();
  filer->readPoint2d(&m_basePoint);
  filer->readVector2d(&m_startDirection);
  filer->readDouble(&m_startRadius);
  filer->readDouble(&m_endRadius);
  filer->readDouble(&m_baseLength);
  filer->readDouble(&m_offset);
  std::uint32_t segments = 0;
  filer->readUInt32(&segments);
  // Taken over without a range check; chain() limits the count where it is used.
  m_segmentCount = static_cast<std::int32_t>(segments);
  filer->readBoolean(&m_arrowVisibility);
  // Checked before the cache is touched, so a broken read does not go on into the polyline's data.
  // The fields read so far are not rolled back.
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  m_cache.dwgInFields(filer);
  return filer->filerStatus();
}
