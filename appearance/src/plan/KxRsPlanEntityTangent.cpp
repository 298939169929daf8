// The straight plan element.
#include <appearance/KxRsPlanEntityTangent.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntitySpiral.h>

#include <numerics/KxUtMathematics.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbFiling.h>

#include <db/DwgFiler.h>
#include <dbent/Line.h>
#include <ge/LinearEnt3d.h>
#include <gi/WorldDraw.h>
#include <gi/Geometry.h>

#include <cmath>

KxRsPlanEntityTangent::KxRsPlanEntityTangent(ZcDbObject* owner) : KxRsPlanEntity(owner) {}

// Written out by hand, so a field added to the class must be added here as well: clone() and both
// split methods build their results through this constructor and would otherwise lose it.
KxRsPlanEntityTangent::KxRsPlanEntityTangent(const KxRsPlanEntityTangent& other)
    : KxRsPlanEntity(other),
      m_start(other.m_start),
      m_end(other.m_end),
      m_blockLength(other.m_blockLength),
      m_blockDirection(other.m_blockDirection) {}

// Keeps only x and y, as the element lives in plan. A null line returns early and leaves the
// members at their initial values.
KxRsPlanEntityTangent::KxRsPlanEntityTangent(const ZcDbLine* line) {
  if (line == nullptr) return;
  const ZcGePoint3d s = line->startPoint(), e = line->endPoint();
  m_start.set(s.x, s.y);
  m_end.set(e.x, e.y);
}

KxRsPlanEntityTangent::KxRsPlanEntityTangent(const KxDbLine* line) {
  if (line == nullptr) return;
  const ZcGePoint3d s = line->startPoint(), e = line->endPoint();
  m_start.set(s.x, s.y);
  m_end.set(e.x, e.y);
}

KxRsPlanEntityTangent::KxRsPlanEntityTangent(const ZcGeLineSeg2d& segment)
    : m_start(segment.startPoint()), m_end(segment.endPoint()) {}

KxRsPlanEntityTangent::KxRsPlanEntityTangent(const ZcGeLineSeg3d& segment) {
  const ZcGePoint3d s = segment.startPoint(), e = segment.endPoint();
  m_start.set(s.x, s.y);
  m_end.set(e.x, e.y);
}

// Takes either line class. Each cast is made only after isKindOf has confirmed the class, and a
// curve of another kind leaves the element at its initial values, with no error reported to the
// caller.
KxRsPlanEntityTangent::KxRsPlanEntityTangent(const ZcDbCurve* curve) {
  if (curve == nullptr) return;
  ZcGePoint3d s, e;
  if (curve->isKindOf(ZcDbLine::desc())) {
    s = static_cast<const ZcDbLine*>(curve)->startPoint();
    e = static_cast<const ZcDbLine*>(curve)->endPoint();
  } else if (curve->isKindOf(KxDbLine::desc())) {
    s = static_cast<const KxDbLine*>(curve)->startPoint();
    e = static_cast<const KxDbLine*>(curve)->endPoint();
  } else {
    return;
  }
  m_start.set(s.x, s.y);
  m_end.set(e.x, e.y);
}

KxRsPlanEntityTangent::KxRsPlanEntityTangent(const ZcGePoint2d& start, const ZcGePoint2d& end)
    : m_start(start), m_end(end) {}

KxRsPlanEntityTangent::KxRsPlanEntityTangent(double startX, double startY, double endX, double endY)
    : m_start(startX, startY), m_end(endX, endY) {}

KxRsPlanEntityTangent::~KxRsPlanEntityTangent() = default;

void KxRsPlanEntityTangent::set(const ZcGePoint2d& start, const ZcGePoint2d& end) {
  assertWriteEnabled();
  m_start = start;
  m_end = end;
}

void KxRsPlanEntityTangent::setStartPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_start = point;
}

void KxRsPlanEntityTangent::setEndPoint(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_end = point;
}

// The angle of the vector from start to end, so swapping the ends with flip() turns it round. The
// overload that takes a station returns a unit vector instead.
double KxRsPlanEntityTangent::direction() const {
  assertReadEnabled();
  return kxp::planAngleOf(m_end - m_start);
}

double KxRsPlanEntityTangent::azimuth() const { return kxp::planAzimuthOf(direction()); }

// With a non-zero `full` the segment may run from and to points on the neighbouring spirals; with
// 0 it is the stored pair of points.
ZcGeLineSeg2d KxRsPlanEntityTangent::tangent(int full) const { return ZcGeLineSeg2d(startPoint(full), endPoint(full)); }

// Mode 0 holds the start, mode 2 holds the end, and any other value holds the midpoint. For a
// tangent from (0,0) to (10,0) set to length 4, these give x from 0 to 4, from 6 to 10, and from 3
// to 7.
void KxRsPlanEntityTangent::setLength(double length, int mode) {
  assertWriteEnabled();
  // The unit direction; a zero-length tangent has none (the host leaves the
  // zero vector), so its ends do not move apart.
  const ZcGeVector2d u = (m_end - m_start).normal();
  if (mode == 0) {
    m_end = m_start + u * length;
  } else if (mode == 2) {
    m_start = m_end - u * length;
  } else {
    // The midpoint is taken before either end changes, because both new ends are measured from it.
    const ZcGePoint2d mid = m_start + (m_end - m_start) * 0.5;
    m_start = mid - u * (length / 2.0);
    m_end = mid + u * (length / 2.0);
  }
}

int KxRsPlanEntityTangent::blockLength() const {
  assertReadEnabled();
  return m_blockLength;
}
void KxRsPlanEntityTangent::setBlockLength(int value) {
  assertWriteEnabled();
  m_blockLength = value;
}
int KxRsPlanEntityTangent::blockDirection() const {
  assertReadEnabled();
  return m_blockDirection;
}
void KxRsPlanEntityTangent::setBlockDirection(int value) {
  assertWriteEnabled();
  m_blockDirection = value;
}

// Appends to the caller's array and returns 1 on a hit. Without one it returns 0 and leaves the
// array as it was.
int KxRsPlanEntityTangent::intersectWith(const ZcGeLine2d& line, ZcArray<ZcGePoint2d>& points) const {
  assertReadEnabled();
  const ZcGeLineSeg2d seg(m_start, m_end);
  ZcGePoint2d p;
  if (!seg.intersectWith(line, p)) return 0;
  points.append(p);
  return 1;
}

// Appends samples from start to end behind whatever the array already holds. A mode that yields
// nothing falls back to the two ends, so at least one point is added and the result is 1 in every
// case.
int KxRsPlanEntityTangent::getSamplePoints(ZcArray<ZcGePoint2d>& points, KxSt::FixingType fixing, double step,
                                           int count, int) const {
  assertReadEnabled();
  const int before = points.length();
  const double len = m_start.distanceTo(m_end);
  // Lays k points with both ends included, which makes k - 1 equal intervals: a count of 5 on a
  // length of 10 gives distances 0, 2.5, 5, 7.5 and 10.
  auto evenly = [&](double n) {
    // Written as a negated comparison so that NaN is turned away together with counts below 1.
    if (!(n >= 1.0)) return;
    // A count beyond the range of an int has no defined conversion, and one
    // of that size would exhaust memory (a crash): at most 1e7 points.
    const int k = n > 1e7 ? 10000000 : static_cast<int>(n);
    // A single point is handled apart because the general formula would divide by k - 1 = 0.
    if (k == 1) {
      points.append(m_start);
      return;
    }
    for (int i = 0; i < k; ++i) points.append(m_start + (m_end - m_start) * (static_cast<double>(i) / (k - 1)));
  };
  switch (fixing) {
    case KxSt::kFixingEnds:
      // Nothing is added here on purpose: the fallback after the switch supplies the two ends.
      break;
    case KxSt::kFixingStep:
      // A step of 0 or less gives no finite count to sample with.
      if (step > 0.0) evenly(std::floor(len / step));
      break;
    case KxSt::kFixingCount:
      evenly(count);
      break;
    case KxSt::kFixingWholeStep:
      // Distances advance by whole units; a step below 1 would never advance
      // and is refused (the two ends are given instead).
      if (step >= 1.0) {
        // With length 10 and step 2.5 the distances are 0, 2, 4, 6 and 8, since each sum is
        // rounded down; the end is then added separately. On a zero length the loop body never
        // runs, so d / len is not evaluated.
        for (double d = 0.0; d < len; d = std::floor(d + step))
          points.append(m_start + (m_end - m_start) * (d / len));
        points.append(m_end);
      }
      break;
  }
  // Compares with the length on entry rather than with zero, because the array may have held
  // points before the call.
  if (points.length() == before) {
    points.append(m_start);
    points.append(m_end);
  }
  return 1;
}

// Accepts only a KxDbLine; null or another class leaves the points unchanged. The element must be
// open for write even then, as that check comes first.
void KxRsPlanEntityTangent::set(ZcDbEntity* entity) {
  assertWriteEnabled();
  if (entity == nullptr || !entity->isKindOf(KxDbLine::desc())) return;
  const auto* line = static_cast<const KxDbLine*>(entity);
  const ZcGePoint3d s = line->startPoint(), e = line->endPoint();
  m_start.set(s.x, s.y);
  m_end.set(e.x, e.y);
}

KxSt::PlanEntityType KxRsPlanEntityTangent::type() const {
  assertReadEnabled();
  return KxSt::kPlanEntityTangent;
}

// True when the plan uses full lengths without the exclude-last setting and the previous element
// is a spiral. The null tests must stay in front, since the later terms dereference both pointers.
bool KxRsPlanEntityTangent::useFullLengthStart() const {
  const KxRsAlignmentPlan* p = plan();
  return p != nullptr && prevEntity() != nullptr && p->useFullLength() && !p->useFullLengthExcludeLast() &&
         prevEntity()->type() == KxSt::kPlanEntitySpiral;
}

bool KxRsPlanEntityTangent::useFullLengthEnd() const {
  const KxRsAlignmentPlan* p = plan();
  return p != nullptr && nextEntity() != nullptr && p->useFullLength() && !p->useFullLengthExcludeLast() &&
         nextEntity()->type() == KxSt::kPlanEntitySpiral;
}

ZcGePoint2d KxRsPlanEntityTangent::startPoint(int full) const {
  assertReadEnabled();
  // The asSpiral() result is used without a null test; this relies on useFullLengthStart() having
  // checked the neighbour's type. Parameter 0.5 on the spiral replaces the stored start.
  if (full != 0 && useFullLengthStart()) return prevEntity()->asSpiral()->spiral().evalPoint(0.5);
  return m_start;
}

ZcGePoint2d KxRsPlanEntityTangent::endPoint(int full) const {
  assertReadEnabled();
  if (full != 0 && useFullLengthEnd()) return nextEntity()->asSpiral()->spiral().evalPoint(0.5);
  return m_end;
}

double KxRsPlanEntityTangent::startEasting(int full) const { return startPoint(full).x; }
double KxRsPlanEntityTangent::startNorthing(int full) const { return startPoint(full).y; }
double KxRsPlanEntityTangent::endEasting(int full) const { return endPoint(full).x; }
double KxRsPlanEntityTangent::endNorthing(int full) const { return endPoint(full).y; }
double KxRsPlanEntityTangent::startStation(int full) const { return planStationOf(startPoint(full)); }
double KxRsPlanEntityTangent::endStation(int full) const { return planStationOf(endPoint(full)); }
double KxRsPlanEntityTangent::startOffset(int) const {
  assertReadEnabled();
  return 0.0;
}
double KxRsPlanEntityTangent::endOffset(int) const {
  assertReadEnabled();
  return 0.0;
}

// In the full-length case the direction is read from the spiral at parameter 0.5, the same
// parameter startPoint() uses, so point and direction belong together.
double KxRsPlanEntityTangent::startDirection(int full) const {
  if (full != 0 && useFullLengthStart()) return kxp::planAngleOf(prevEntity()->directionAtParam(0.5));
  return direction();
}

double KxRsPlanEntityTangent::endDirection(int full) const {
  if (full != 0 && useFullLengthEnd()) return kxp::planAngleOf(nextEntity()->directionAtParam(0.5));
  return direction();
}

double KxRsPlanEntityTangent::startAzimuth(int) const { return azimuth(); }
double KxRsPlanEntityTangent::endAzimuth(int) const { return azimuth(); }

// Adds half of each adjoining spiral when full lengths apply: a tangent of 100 between spirals of
// 40 and 60 gives 100 + 20 + 30 = 150. The neighbours are asked with 0, so their own stored
// lengths are used.
double KxRsPlanEntityTangent::length(int full) const {
  assertReadEnabled();
  double len = m_start.distanceTo(m_end);
  const KxRsAlignmentPlan* p = plan();
  if (full == 0 || p == nullptr || !p->useFullLength() || p->useFullLengthExcludeLast()) return len;
  if (prevEntity() != nullptr && prevEntity()->type() == KxSt::kPlanEntitySpiral) len += prevEntity()->length(0) / 2;
  if (nextEntity() != nullptr && nextEntity()->type() == KxSt::kPlanEntitySpiral) len += nextEntity()->length(0) / 2;
  return len;
}

void KxRsPlanEntityTangent::move(const ZcGeVector2d& offset) {
  assertWriteEnabled();
  m_start += offset;
  m_end += offset;
}

void KxRsPlanEntityTangent::rotateBy(double angle, const ZcGePoint2d& base) {
  assertWriteEnabled();
  m_start.rotateBy(angle, base);
  m_end.rotateBy(angle, base);
}

// Only the points change places; the block length and block direction settings stay as they are.
void KxRsPlanEntityTangent::flip() {
  assertWriteEnabled();
  std::swap(m_start, m_end);
}

// Returns a new object that the caller must delete.
KxRsPlanEntity* KxRsPlanEntityTangent::clone() const {
  assertReadEnabled();
  return new KxRsPlanEntityTangent(*this);
}

// Builds a new line at elevation 0 on each call and hands it to the caller.
ZcDbEntity* KxRsPlanEntityTangent::acadEntity() const {
  assertReadEnabled();
  return new KxDbLine(ZcGePoint3d(m_start.x, m_start.y, 0.0), ZcGePoint3d(m_end.x, m_end.y, 0.0));
}

// Returns the station, measured from the start, in x and the offset in y. A tangent whose ends
// coincide, or a point for which no normal is found, gives kInvalidPlanPoint, so callers must test
// for it.
ZcGePoint2d KxRsPlanEntityTangent::stationOffset(const ZcGePoint2d& point) const {
  assertReadEnabled();
  if (m_start.isEqualTo(m_end)) return kxp::kInvalidPlanPoint;
  const ZcGeLineSeg2d segment(m_start, m_end);
  ZcGePoint2d foot;
  double offset = 0.0;  // positive to the right of travel
  if (KxUtMathematics::getNormalPoint(segment, point, foot, offset) != 1) return kxp::kInvalidPlanPoint;
  // The foot is first brought onto the segment, which keeps the station between 0 and the length.
  return ZcGePoint2d(m_start.distanceTo(segment.closestPointTo(foot)), offset);
}

void KxRsPlanEntityTangent::stationOffset(const ZcGePoint2d& point, double& station, double& offset) const {
  KxRsPlanEntity::stationOffset(point, station, offset);
}

ZcGePoint2d KxRsPlanEntityTangent::pointLocation(const ZcGePoint2d& so) const { return pointLocation(so.x, so.y); }

// Inverse of stationOffset(), with the sign of the station ignored. From (0,0) to (10,0), station
// 4 and offset 2 give (4,-2), to the right of travel.
ZcGePoint2d KxRsPlanEntityTangent::pointLocation(double station, double offset) const {
  assertReadEnabled();
  const double s = std::fabs(station);
  const ZcGeVector2d d = m_end - m_start;
  const double len = d.length();
  // The negated form also rejects a NaN station.
  if (!(s <= len)) return kxp::kInvalidPlanPoint;
  // Must precede the division by len. Only station 0 gets this far on a zero length, and the
  // offset is then not applied.
  if (len == 0.0) return m_start;
  const ZcGeVector2d u = d / len;
  ZcGePoint2d p = m_start + u * s;
  if (offset != 0.0) p += ZcGeVector2d(u.y, -u.x) * offset;  // right normal
  return p;
}

ZcGeVector2d KxRsPlanEntityTangent::direction(double station) const {
  assertReadEnabled();
  const ZcGeVector2d d = m_end - m_start;
  const double len = d.length();
  if (!(std::fabs(station) <= len)) return kxp::kInvalidPlanVector;
  // A zero-length tangent has no direction: the zero vector, as the host's
  // normalisation leaves it.
  if (len == 0.0) return d;
  return d / len;
}

// Copies the whole element first so that the piece keeps its other settings, then replaces the
// ends. The two points are taken as given, and the caller owns the piece.
int KxRsPlanEntityTangent::getObjectSplitCurve(const ZcGePoint2d& from, const ZcGePoint2d& to,
                                               KxRsPlanEntity*& piece) const {
  assertReadEnabled();
  auto* t = new KxRsPlanEntityTangent(*this);
  t->m_start = from;
  t->m_end = to;
  piece = t;
  return 1;
}

int KxRsPlanEntityTangent::getObjectSplitCurves(const ZcGePoint2d& at, KxRsPlanEntity*& before,
                                                KxRsPlanEntity*& after) const {
  assertReadEnabled();
  before = nullptr;
  after = nullptr;
  // The inherited helper goes first; when it reports the split as handled, its outputs stand and
  // no pair is created.
  if (createSplitCurveIfItOne(at, before, after)) return 1;
  // Both halves are full copies that share `at` as their common end, so they join without a gap.
  // The caller owns both.
  auto* a = new KxRsPlanEntityTangent(*this);
  a->m_end = at;
  auto* b = new KxRsPlanEntityTangent(*this);
  b->m_start = at;
  before = a;
  after = b;
  return 1;
}

// The order is base fields, version, start, end, block length, block direction. dwgInFields()
// reads in exactly this order, so a change to one must be matched in the other.
Zcad::ErrorStatus KxRsPlanEntityTangent::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  filer->writeBoolean(m_blockLength);
  filer->writeBoolean(m_blockDirection);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsPlanEntityTangent::dwgInFields(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxRsPlanEntity::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // The version is read before the element's own fields, so a failure here returns with the points
  // and block settings untouched.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  filer->readPoint2d(&m_start);
  filer->readPoint2d(&m_end);
  filer->readBoolean(&m_blockLength);
  filer->readBoolean(&m_blockDirection);
  return filer->filerStatus();
}

// Draws the stored points at elevation 0; the full-length extension onto neighbouring spirals is
// not included.
void KxRsPlanEntityTangent::draw(ZcGiWorldDraw* draw) const {
  assertReadEnabled();
  if (draw == nullptr) return;
  const ZcGePoint3d pts[2] = {ZcGePoint3d(m_start.x, m_start.y, 0.0), ZcGePoint3d(m_end.x, m_end.y, 0.0)};
  draw->geometry().polyline(2, pts, nullptr, -1);
}
