/*
 * Models a casing on one segment of a net. It stores two distances along that segment, a bulge and
 * pipe data, and derives its geometry on demand from the owner segment's net. pointAtOwnDist turns
 * the distances into points and getCorners widens these into four corners, on which plan drawing,
 * hit tests and side parameters rest. Grips change only the two distances. 3D drawing looks for
 * the pipe's axis and puts a cylinder around it.
 */
#include "KxDbCase.h"

#include "KxNtHooks.h"

#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtTypes.h"

#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <dbent/Ray.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <db/HostApplicationServices.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObServices.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// How far a point may lie off a line and still be on it.
constexpr double kOnPartTol = 1e-6;

ZcDbDatabase* WorkingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The left normal of a direction, scaled to length h.
ZcGeVector2d LeftNormal(const ZcGeVector2d& dir, double h) {
  const double len = dir.length();
  // A direction of no length gives a zero offset instead of a division by zero. Direction (3, 4)
  // with h 10 gives (-8, 6).
  if (len <= 0.0) return ZcGeVector2d(0.0, 0.0);
  return ZcGeVector2d(-dir.y / len * h, dir.x / len * h);
}

// The axis ends that the parts of the net give a casing's segment: for each
// part that begins at the segment's first vertex, the last crossing of that
// vertex's outline with the part's first span (when it lies on the part),
// and the last crossing of the part's last vertex's outline with the part's
// last span (when the first crossing lies on the part). Ends not found stay
// at the plan origin.
void PartAxisEnds(const KxDbNet& net, int segment, ZcGePoint2d& p, ZcGePoint2d& q, bool& foundP, bool& foundQ) {
  KxDb3dPolyline working(1.0, 0.0);
  ZcArray<int> flags, pipes;
  net.get3dPolyline(working, &flags, &pipes);
  auto onPart = [](const KxDb3dPolyline& part, const ZcGePoint2d& x) {
    ZcGePoint3d closest;
    const ZcGePoint3d at(x.x, x.y, part.polyline()->elevation());
    if (part.polyline()->getClosestPointTo(at, closest, false) != Zcad::eOk) return false;
    return ZcGePoint2d(closest.x, closest.y).distanceTo(x) <= kOnPartTol;
  };
  auto planAt = [](const KxDb3dPolyline& part, int i) {
    ZcGePoint3d x;
    part.getPointAt(i, x);
    return ZcGePoint2d(x.x, x.y);
  };
  const int parts = net.numPartOfNet();
  for (int k = 0; k < parts; ++k) {
    KxDb3dPolyline part(1.0, 0.0);
    int first = 0, last = 0;
    if (net.getPartOfNet(k, part, first, last) == 0 || part.numVerts() < 2) continue;
    const int firstIndex = static_cast<int>(std::trunc(net.convertParamToGlobal(first, working, flags, pipes)));
    if (firstIndex != segment) continue;
    double bulge = 0.0;
    part.getBulgeAt(0, bulge);
    ZcArray<ZcGePoint2d> crossings;
    if (KxDbVertex* v = net.vertex(firstIndex);
        v != nullptr && v->getIntersectPoint(planAt(part, 0), planAt(part, 1), bulge, crossings) != 0 &&
        !crossings.isEmpty() && onPart(part, crossings.last())) {
      p = crossings.last();
      foundP = true;
    }
    const double global = net.convertParamToGlobal(last, working, flags, pipes);
    // A part may end inside a span: the index is rounded up to the vertex that closes it, unless
    // the parameter is whole to within 1e-10. So 4.0 stays 4, and 3.4 becomes 4.
    int lastIndex = static_cast<int>(std::trunc(global));
    if (std::fabs(global - lastIndex) >= 1e-10) lastIndex += 1;
    const int m = part.numVerts();
    part.getBulgeAt(m - 2, bulge);
    // The array still holds the start vertex's crossings; it is emptied so that they cannot be
    // taken for those of the end.
    crossings.setLogicalLength(0);
    if (KxDbVertex* v = net.vertex(lastIndex);
        v != nullptr && v->getIntersectPoint(planAt(part, m - 2), planAt(part, m - 1), bulge, crossings) != 0 &&
        !crossings.isEmpty() && onPart(part, crossings.first())) {
      q = crossings.last();
      foundQ = true;
    }
  }
}

// The axis of one span as its pipe is drawn, at the bottom: from the rim of
// its first vertex (the vertex itself when it has no body) at the start
// elevation to the rim of its next vertex at the end elevation. False when
// the net has no such span.
bool SpanAxis(const KxDbNet& net, int segment, ZcGePoint3d& a, ZcGePoint3d& b) {
  double bulge = 0.0;
  if (net.getSegment(segment, a, b, bulge) == 0) return false;
  // The plan ends are copied before a is trimmed, so both vertices are crossed with the full span.
  // Trimming replaces x and y only; the elevations from getSegment stay.
  const ZcGePoint2d from(a.x, a.y), to(b.x, b.y);
  ZcArray<ZcGePoint2d> crossings;
  if (KxDbVertex* v = net.vertex(segment); v != nullptr && v->isBreakEntity() != 0 &&
                                          v->getIntersectPoint(from, to, bulge, crossings) != 0 && !crossings.isEmpty())
    a.set(crossings.last().x, crossings.last().y, a.z);
  crossings.setLogicalLength(0);
  if (KxDbVertex* v = net.vertex(segment + 1); v != nullptr && v->isBreakEntity() != 0 &&
                                              v->getIntersectPoint(from, to, bulge, crossings) != 0 &&
                                              !crossings.isEmpty())
    b.set(crossings.first().x, crossings.first().y, b.z);
  return true;
}

// True when x lies on the line through p and q (which must differ).
bool OnLine(const ZcGePoint3d& x, const ZcGePoint3d& p, const ZcGePoint3d& q) {
  // The cross product over the length of pq is the distance of x from the endless line. The
  // tolerance grows with that length: 50 long allows 5e-5, and 1 or less allows 1e-6.
  const ZcGeVector3d pq = q - p;
  const double length = pq.length();
  if (!(length > kOnPartTol)) return false;
  return pq.crossProduct(x - p).length() / length <= kOnPartTol * std::max(1.0, length);
}

}  // namespace

KxDbCase::KxDbCase(KxDbSegmentInfo* owner) : m_pOwnerSegment(owner) {
  const KxDbNet* net = owner != nullptr ? owner->ownerNet() : nullptr;
  if (net != nullptr) m_dDrawnWidth = kxobGetOutputScale(WorkingDatabase()) * net->getDrawCaseWidth();
}

KxDbCase::~KxDbCase() = default;

// The owner segment is taken over too, so the copied distances are measured on the same segment.
// The id, the drawn width and the version last read are not taken.
void KxDbCase::copyFrom(KxDbCase* other) {
  if (other == nullptr || other == this) return;
  m_pOwnerSegment = other->m_pOwnerSegment;
  m_dStartDist = other->m_dStartDist;
  m_dEndDist = other->m_dEndDist;
  m_dBulge = other->m_dBulge;
  m_dDiameterOuter = other->m_dDiameterOuter;
  m_dDiameterInner = other->m_dDiameterInner;
  m_dDiameterConditional = other->m_dDiameterConditional;
  m_dWallWidth = other->m_dWallWidth;
  m_strTypePipe = other->m_strTypePipe;
  m_strPipeName = other->m_strPipeName;
  m_strPipeGost = other->m_strPipeGost;
  m_strTag1 = other->m_strTag1;
  m_strTag2 = other->m_strTag2;
  m_strTag3 = other->m_strTag3;
}

// The wall is held and the outer diameter follows: 100 inside with a wall of 5 gives 110 outside.
void KxDbCase::setDiameterInner(double d) {
  m_dDiameterInner = d;
  m_dDiameterOuter = d + 2.0 * m_dWallWidth;
}

void KxDbCase::setDiameterOuter(double e) {
  m_dDiameterOuter = e;
  m_dDiameterInner = e - 2.0 * m_dWallWidth;
}

// The inner diameter is held and the outer one moves, so a caller who knows the outer diameter
// sets the wall first. Setting 120 outside with no wall and then a wall of 5 leaves 120 inside and
// 130 outside.
void KxDbCase::setWallWidth(double w) {
  m_dWallWidth = w;
  m_dDiameterOuter = m_dDiameterInner + 2.0 * w;
}

// A net that is not null also means that m_pOwnerSegment is not null; draw3d relies on this.
KxDbNet* KxDbCase::ownerNet() const { return m_pOwnerSegment != nullptr ? m_pOwnerSegment->ownerNet() : nullptr; }

// Distances are stored from the start of the owner segment, while the net measures from its own.
// The segment index serves as the parameter of its first vertex: if that lies at 30, a dist of 5
// asks the net for 35. Any failure on the way gives the origin.
ZcGePoint3d KxDbCase::pointAtOwnDist(double dist) const {
  KxDbNet* net = ownerNet();
  if (net == nullptr) return ZcGePoint3d(0.0, 0.0, 0.0);
  const int index = net->segmentIndex(m_pOwnerSegment);
  double start = 0.0;
  ZcGePoint3d point(0.0, 0.0, 0.0);
  if (index < 0 || net->getDistAtParam(static_cast<double>(index), start) != Zcad::eOk ||
      net->getPointAtDist(start + dist, point) != Zcad::eOk)
    return ZcGePoint3d(0.0, 0.0, 0.0);
  double z = point.z;
  net->getZInPoint(ZcGePoint2d(point.x, point.y), z);
  point.z = z;
  return point;
}

ZcGePoint3d KxDbCase::startPoint() const { return pointAtOwnDist(m_dStartDist); }

ZcGePoint3d KxDbCase::endPoint() const { return pointAtOwnDist(m_dEndDist); }

// The corners run round the casing: p1 and p2 on the left at start and end, p3 and p4 on the right
// at end and start. Other methods depend on this order. h is the half width: at scale 1, a case
// width of 2, a line width of 0.5 and three pipes give 2 + 0.25 + 1 = 3.25 with both options on.
void KxDbCase::getCorners(ZcGePoint2d& p1, ZcGePoint2d& p2, ZcGePoint2d& p3, ZcGePoint2d& p4) const {
  const KxDbNet* net = ownerNet();
  const double scale = kxobGetOutputScale(WorkingDatabase());
  double h = 0.0;
  if (net != nullptr) {
    h = scale * net->getDrawCaseWidth();
    const double lineWidth = net->linetypeScale() * net->pipeLineWidth();
    if (net->isUseNetWidthInCase() != 0) h += scale * lineWidth * 0.5;
    if (net->isDrawMultiPipe() != 0 && m_pOwnerSegment != nullptr) {
      int count = m_pOwnerSegment->pipeCount();
      if (m_pOwnerSegment->cableCount() > count) count = m_pOwnerSegment->cableCount();
      h += scale * lineWidth * (count - 1);
    }
  }
  const ZcGePoint3d s3 = startPoint(), e3 = endPoint();
  const ZcGePoint2d s(s3.x, s3.y), e(e3.x, e3.y);
  ZcGeVector2d atStart = e - s, atEnd = e - s;
  // A bulge is the tangent of a quarter of the arc's angle, so twice its arctangent is half the
  // angle. A bulge of 1, a half circle, turns the chord 90 degrees right at the start and left at
  // the end.
  if (m_dBulge != 0.0) {
    // The arc's tangents at its ends lie half its angle off the chord.
    const double half = 2.0 * std::atan(m_dBulge);
    atStart.rotateBy(-half);
    atEnd.rotateBy(half);
  }
  const ZcGeVector2d v = LeftNormal(atStart, h), w = LeftNormal(atEnd, h);
  p1 = s + v;
  p4 = s - v;
  p2 = e + w;
  p3 = e - w;
}

// Counts the crossings of the closed outline with a ray along X; an odd count means inside. All is
// laid at elevation 0, so the point's height plays no part.
bool KxDbCase::isInside(const ZcGePoint3d& point) const {
  ZcGePoint2d p1, p2, p3, p4;
  getCorners(p1, p2, p3, p4);
  ZcDbPolyline outline;
  outline.addVertexAt(0, p1, m_dBulge);
  outline.addVertexAt(1, p2, 0.0);
  // This side is walked back from end to start, which reverses the sense of its arc, hence the
  // negated bulge.
  outline.addVertexAt(2, p3, -m_dBulge);
  outline.addVertexAt(3, p4, 0.0);
  outline.setClosed(true);
  ZcDbRay ray;
  ray.setBasePoint(ZcGePoint3d(point.x, point.y, 0.0));
  ray.setUnitDir(ZcGeVector3d::kXAxis);
  ZcGePoint3dArray crossings;
  if (outline.intersectWith(&ray, ZcDb::kOnBothOperands, crossings) != Zcad::eOk) return false;
  return crossings.length() % 2 == 1;
}

// Side 1 is the left side and any other value the right. Both run from start to end, so a
// parameter has the same sense on either.
void KxDbCase::sideOf(int side, ZcGePoint2d& from, ZcGePoint2d& to) const {
  ZcGePoint2d p1, p2, p3, p4;
  getCorners(p1, p2, p3, p4);
  from = side == 1 ? p1 : p4;
  to = side == 1 ? p2 : p3;
}

// The parameter is a fraction of the straight line between the side's corners and is not clamped.
// The height is the net's at its closest point, or 0 when there is none to be had.
ZcGePoint3d KxDbCase::pointAtParam(double param, int side) const {
  ZcGePoint2d from, to;
  sideOf(side, from, to);
  const ZcGePoint2d at = from + (to - from) * param;
  ZcGePoint3d point(at.x, at.y, 0.0);
  if (const KxDbNet* net = ownerNet(); net != nullptr) {
    ZcGePoint3d onNet;
    double z = 0.0;
    if (net->getClosestPointTo(point, onNet, false) == Zcad::eOk &&
        net->getZInPoint(ZcGePoint2d(onNet.x, onNet.y), z) != 0)
      point.z = z;
  }
  return point;
}

// Projects the point on the side's straight line, without clamping. On a side from (0, 0) to (10,
// 0), the point (4, 3) gives 0.4 and (12, 0) gives 1.2.
double KxDbCase::paramAtPoint(const ZcGePoint3d& point, int side) const {
  ZcGePoint2d from, to;
  sideOf(side, from, to);
  const ZcGeVector2d d = to - from;
  const double len2 = d.dotProduct(d);
  if (len2 <= 0.0) return 0.0;
  return (ZcGePoint2d(point.x, point.y) - from).dotProduct(d) / len2;
}

// The order must match dwgInFields. New fields belong after the last one, under a higher version
// number, because readers take the fields they know from the front.
Zcad::ErrorStatus KxDbCase::dwgOutFields(ZcDbDwgFiler* filer) const {
  filer->writeInt16(kCurrentVersionNumber);
  filer->writeInt32(m_nId);
  filer->writeDouble(m_dStartDist);
  filer->writeDouble(m_dEndDist);
  filer->writeDouble(m_dBulge);
  filer->writeDouble(m_dDiameterOuter);
  filer->writeDouble(m_dDiameterInner);
  filer->writeDouble(m_dDiameterConditional);
  filer->writeDouble(m_dWallWidth);
  filer->writeString(m_strTypePipe);
  filer->writeString(m_strPipeName);
  filer->writeString(m_strPipeGost);
  filer->writeString(m_strTag1);
  filer->writeString(m_strTag2);
  filer->writeString(m_strTag3);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbCase::dwgInFields(ZcDbDwgFiler* filer) {
  const KxDbNet* net = ownerNet();
  // In a net below version 6 no version number is read for the casing. The version stays 0, both
  // blocks of reads are passed over and the fields keep their values.
  std::int16_t version = 0;
  // A later version holds the current fields first: it reads as far as they go.
  if (net == nullptr || net->versionKxDbNet() >= 6) {
    if (const Zcad::ErrorStatus es =
            kxob::dwgInVersionInt16(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
        es != Zcad::eOk)
      return es;
  }
  if (version >= 1) {
    filer->readInt32(&m_nId);
    filer->readDouble(&m_dStartDist);
    filer->readDouble(&m_dEndDist);
    filer->readDouble(&m_dBulge);
    filer->readDouble(&m_dDiameterOuter);
  }
  // A version 1 record ends after the outer diameter. Reading on would take data that belongs to
  // whatever follows, so the later fields keep the values they had.
  if (version >= 2) {
    filer->readDouble(&m_dDiameterInner);
    filer->readDouble(&m_dDiameterConditional);
    filer->readDouble(&m_dWallWidth);
    filer->readString(m_strTypePipe);
    filer->readString(m_strPipeName);
    filer->readString(m_strPipeGost);
    filer->readString(m_strTag1);
    filer->readString(m_strTag2);
    filer->readString(m_strTag3);
  }
  m_nVersion = version;
  // The filer's status rather than success: a record cut short would
  // otherwise be reported as read.
  return filer->filerStatus();
}

// --- plan drawing ---

int KxDbCase::draw2d(ZcGiWorldDraw* draw) const {
  const KxDbNet* net = ownerNet();
  if (draw == nullptr || net == nullptr) return 0;
  ZcGePoint2d p1, p2, p3, p4;
  getCorners(p1, p2, p3, p4);
  const double t = kxobGetOutputScale(WorkingDatabase()) * net->getDrawCaseWidth();
  const double b = m_dBulge;
  draw->subEntityTraits().setColor(net->colorIndex());
  const ZcDbObjectId layer = draw->subEntityTraits().layerId();
  auto emit = [&](ZcDbPolyline& pl) {
    pl.setColorIndex(net->colorIndex());
    if (!layer.isNull()) pl.setLayer(layer);
    draw->geometry().draw(&pl);
  };
  // Type 0 is one closed band and type 3 just the two long sides. Other types get a tick at each
  // corner, leaning for type 1 and square to the chord or tangent otherwise.
  const int kind = net->typeCase();
  if (kind == 0) {
    ZcDbPolyline band;
    band.addVertexAt(0, p1, b);
    band.addVertexAt(1, p2, 0.0);
    band.addVertexAt(2, p3, -b);
    band.addVertexAt(3, p4, 0.0);
    band.setClosed(true);
    emit(band);
    return 1;
  }
  if (kind == 3) {
    ZcDbPolyline left, right;
    left.addVertexAt(0, p1, b);
    left.addVertexAt(1, p2, 0.0);
    right.addVertexAt(0, p3, -b);
    right.addVertexAt(1, p4, 0.0);
    emit(left);
    emit(right);
    return 1;
  }
  // With turn at 45 degrees the ticks of a straight casing lean outwards past its ends; on an arc
  // the sign turns them the other way.
  const double s = b != 0.0 ? -1.0 : 1.0;
  const double turn = kind == 1 ? std::numbers::pi / 4.0 : 0.0;
  auto tick = [&](const ZcGePoint2d& at, const ZcGePoint2d& away, double angle) {
    ZcGeVector2d d = at - away;
    // Without width two corners coincide and give no direction, so the tick shrinks to the corner
    // itself.
    if (d.length() <= 0.0) return at;
    d.rotateBy(angle);
    return at + d.normal() * t;
  };
  const ZcGePoint2d t1 = tick(p1, p4, s * turn), t2 = tick(p2, p3, -s * turn);
  const ZcGePoint2d t3 = tick(p3, p2, s * turn), t4 = tick(p4, p1, -s * turn);
  ZcDbPolyline left, right;
  left.addVertexAt(0, t1, 0.0);
  left.addVertexAt(1, p1, b);
  left.addVertexAt(2, p2, 0.0);
  left.addVertexAt(3, t2, 0.0);
  right.addVertexAt(0, t3, 0.0);
  right.addVertexAt(1, p3, -b);
  right.addVertexAt(2, p4, 0.0);
  right.addVertexAt(3, t4, 0.0);
  emit(left);
  emit(right);
  return 1;
}

// --- lengths, sides and the closest point ---

double KxDbCase::length2d() const {
  // For an arc this is the chord, not the length along it.
  const ZcGePoint3d s = startPoint(), e = endPoint();
  return std::hypot(e.x - s.x, e.y - s.y);
}

double KxDbCase::length3d() const { return startPoint().distanceTo(endPoint()); }

double KxDbCase::getYByX(double x) const {
  const ZcGePoint3d s = startPoint(), e = endPoint();
  // A casing upright in plan has no single y for an x, so the start's is given.
  if (std::fabs(e.x - s.x) < 1e-12) return s.y;
  return s.y + (e.y - s.y) * (x - s.x) / (e.x - s.x);
}

// Signed plan distance along the owner segment, after moving each point to its closest place on
// it. On a segment from (0, 0) to (10, 0), going from (2, 0) to (5, 4) gives 3, and to (-3, 0)
// gives -2, as the segment is not extended.
double KxDbCase::getDistForPnt(const ZcGePoint3d& from, const ZcGePoint3d& to) const {
  KxDbNet* net = ownerNet();
  if (net == nullptr) return 0.0;
  ZcGePoint3d s, e;
  double bulge = 0.0;
  if (net->getSegment(net->segmentIndex(m_pOwnerSegment), s, e, bulge) == 0) return 0.0;
  ZcDbPolyline plan;
  plan.addVertexAt(0, ZcGePoint2d(s.x, s.y), bulge);
  plan.addVertexAt(1, ZcGePoint2d(e.x, e.y), 0.0);
  ZcGePoint3d closest;
  double dTo = 0.0, dFrom = 0.0;
  if (plan.getClosestPointTo(ZcGePoint3d(to.x, to.y, 0.0), closest, false) != Zcad::eOk ||
      plan.getDistAtPoint(closest, dTo) != Zcad::eOk)
    return 0.0;
  ZcGePoint3d closestFrom;
  if (plan.getClosestPointTo(ZcGePoint3d(from.x, from.y, 0.0), closestFrom, false) != Zcad::eOk ||
      plan.getDistAtPoint(closestFrom, dFrom) != Zcad::eOk)
    return 0.0;
  return dTo - dFrom;
}

ZcGePoint3d KxDbCase::middlePoint() const { return pointAtOwnDist((m_dStartDist + m_dEndDist) / 2.0); }

// Picks the nearer long side, a tie going to side 0, and clamps the foot to that side. The
// parameter is reported along side 1 in either case, so a foot on side 0 is projected across.
void KxDbCase::getPointOnSideData(const ZcGePoint3d& point, ZcGePoint3d& onSide, double& param, int& side) const {
  ZcGePoint2d p1, p2, p3, p4;
  getCorners(p1, p2, p3, p4);
  const ZcGePoint2d p(point.x, point.y);
  auto foot = [&p](const ZcGePoint2d& a, const ZcGePoint2d& b, double& t) {
    const ZcGeVector2d d = b - a;
    const double len2 = d.dotProduct(d);
    t = len2 > 0.0 ? std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0) : 0.0;
    return a + d * t;
  };
  double t1 = 0.0, t0 = 0.0;
  const ZcGePoint2d f1 = foot(p1, p2, t1), f0 = foot(p4, p3, t0);
  side = f1.distanceTo(p) < f0.distanceTo(p) ? 1 : 0;
  const ZcGePoint2d on = side == 1 ? f1 : f0;
  onSide.set(on.x, on.y, 0.0);
  param = side == 1 ? t1 : paramAtPoint(onSide, 1);
}

// Follows the net at its point closest to the side point, with the X direction as the fallback.
ZcGeVector2d KxDbCase::directionAtParam(double param, int side) const {
  KxDbNet* net = ownerNet();
  if (net == nullptr) return ZcGeVector2d(1.0, 0.0);
  const ZcGePoint3d at = pointAtParam(param, side);
  ZcGePoint3d onNet;
  ZcGeVector3d d;
  if (net->getClosestPointTo(ZcGePoint3d(at.x, at.y, 0.0), onNet, false) != Zcad::eOk ||
      net->getFirstDeriv(onNet, d) != Zcad::eOk)
    return ZcGeVector2d(1.0, 0.0);
  return ZcGeVector2d(d.x, d.y);
}

Zcad::ErrorStatus KxDbCase::getClosestPointTo(const ZcGePoint3d& point, ZcGePoint3d& result) const {
  ZcGePoint2d p1, p2, p3, p4;
  getCorners(p1, p2, p3, p4);
  ZcDbPolyline outline;
  outline.addVertexAt(0, p1);
  outline.addVertexAt(1, p2);
  outline.addVertexAt(2, p3);
  outline.addVertexAt(3, p4);
  outline.setClosed(true);
  return outline.getClosestPointTo(point, result, false);
}

// --- grips ---

int KxDbCase::getGripPoints(ZcArray<ZcGePoint3d>& points, ZcArray<int>* types, ZcArray<ZcGeVector2d>* directions,
                            ZcArray<int>* kinds, ZcArray<int>* ids) const {
  // moveGripPoint relies on the order start, end, middle. Each list that is given gets three
  // entries, so they stay in step.
  const ZcGePoint3d s = startPoint(), e = endPoint(), m = middlePoint();
  points.append(s);
  points.append(e);
  points.append(m);
  if (types != nullptr) {
    types->append(4);
    types->append(4);
    types->append(2);
  }
  if (directions != nullptr) {
    directions->append(ZcGeVector2d(s.x - m.x, s.y - m.y));
    directions->append(ZcGeVector2d(m.x - s.x, m.y - s.y));
    directions->append(ZcGeVector2d(s.x - m.x, s.y - m.y));
  }
  if (kinds != nullptr) {
    kinds->append(3);
    kinds->append(3);
    kinds->append(4);
  }
  if (ids != nullptr)
    for (int i = 0; i < 3; ++i) ids->append(m_nId);
  return 1;
}

// The index is taken modulo 3 in the order of getGripPoints. A refused move still returns 1; 0
// means that there is no owner segment.
int KxDbCase::moveGripPoint(int index, const ZcGeVector3d& offset) {
  if (m_pOwnerSegment == nullptr) return 0;
  KxDbNet* net = ownerNet();
  if (net == nullptr) return 1;
  const int grip = index % 3;
  if (grip == 0) {
    const ZcGePoint3d s = startPoint();
    m_dStartDist = std::max(0.0, m_dStartDist + getDistForPnt(s, s + offset));
  } else if (grip == 1) {
    const ZcGePoint3d e = endPoint();
    m_dEndDist = std::max(0.0, m_dEndDist + getDistForPnt(e, e + offset));
  } else if (grip == 2) {
    const int segment = net->segmentIndex(m_pOwnerSegment);
    const ZcGePoint3d m = middlePoint();
    const double d = getDistForPnt(m, m + offset);
    double base = 0.0, p0 = 0.0, p1 = 0.0;
    // Both moved ends are tested before either distance changes, so the casing keeps its length or
    // stays put. On segment 2, parameters 2.1 and 2.9 pass, while an end reaching 3.0 drops the
    // move.
    if (net->getDistAtParam(static_cast<double>(segment), base) != Zcad::eOk) return 1;
    if (net->getParamAtDist(base + m_dStartDist + d, p0) != Zcad::eOk ||
        net->getParamAtDist(base + m_dEndDist + d, p1) != Zcad::eOk)
      return 1;
    if (static_cast<int>(std::floor(p0)) != segment || static_cast<int>(std::floor(p1)) != segment) return 1;
    m_dStartDist += d;
    m_dEndDist += d;
  }
  return 1;
}

// --- 3D ---

int KxDbCase::draw3d(ZcGiWorldDraw* draw) const {
  KxDbNet* net = ownerNet();
  if (draw == nullptr || net == nullptr) return 0;
  const int segment = net->segmentIndex(m_pOwnerSegment);
  // A cable span has no pipe: the casing's own diameter.
  double d = m_pOwnerSegment->pipeDiam();
  if (d == KxNt::kNoValue) d = m_dDiameterOuter;
  // The axis ends from the parts of the net, lifted by half the pipe.
  ZcGePoint2d planP(0.0, 0.0), planQ(0.0, 0.0);
  bool foundP = false, foundQ = false;
  PartAxisEnds(*net, segment, planP, planQ, foundP, foundQ);
  double zp = 0.0, zq = 0.0;
  net->getZInPoint(planP, zp);
  net->getZInPoint(planQ, zq);
  ZcGePoint3d p(planP.x, planP.y, zp + d / 2.0), q(planQ.x, planQ.y, zq + d / 2.0);
  // Where the parts give no axis end (a casing on a later span of a part, or
  // a part that begins or ends at a vertex without a body), or where the
  // casing's span does not lie on the line between them (a part that bends
  // in plan or in grade), that line is a zero-length cylinder at the plan
  // origin or one that runs off the pipe: the axis of the casing's own span
  // as its pipe is drawn (rim to rim, at the stored end elevations) is taken
  // instead.
  ZcGePoint3d a, b;
  if (!SpanAxis(*net, segment, a, b)) return 1;
  // Raised from the pipe's bottom to its centre, as p and q already are, so that the two axes can
  // be compared.
  a.z += d / 2.0;
  b.z += d / 2.0;
  if (!(foundP && foundQ && OnLine(a, p, q) && OnLine(b, p, q))) {
    p = a;
    q = b;
  }
  // Clamping keeps the cylinder between the axis ends even where the casing's distances reach past
  // them.
  auto nearestOnAxis = [&p, &q](const ZcGePoint3d& x) {
    const ZcGeVector3d pq = q - p;
    const double len2 = pq.dotProduct(pq);
    const double t = len2 > 0.0 ? std::clamp((x - p).dotProduct(pq) / len2, 0.0, 1.0) : 0.0;
    return p + pq * t;
  };
  const ZcGePoint3d c1 = nearestOnAxis(startPoint()), c2 = nearestOnAxis(endPoint());
  const ZcGeVector3d axis = c2 - c1;
  // A casing of no length has no direction to give the circle's normal (its
  // unit vector would be not-a-number): nothing is drawn for it rather than
  // a circle facing nowhere.
  if (!(axis.length() > 0.0)) return 1;
  draw->subEntityTraits().setColor(net->colorIndex());
  // A circle with a thickness is extruded along its normal, giving the cylinder from c1 to c2. Its
  // diameter is 1.5 times d: at scale 1, a d of 100 gives a radius of 75.
  draw->subEntityTraits().setThickness(axis.length());
  draw->geometry().circle(c1, kxobGetOutputScale(WorkingDatabase()) * d * 1.5 * 0.5, axis.normal());
  // Put back to 0 so that the thickness does not carry over to what is drawn next with these
  // traits.
  draw->subEntityTraits().setThickness(0.0);
  return 1;
}

// The registered casing hook makes the text from the id and the parameter along side 1. Without a
// net or a hook the result is empty.
CString KxDbCase::tooltip(const CString& text, const ZcGePoint3d& point) {
  KxDbNet* net = ownerNet();
  const KxNtTooltipHooks& hooks = kxnt::tooltipHooks();
  if (net == nullptr || hooks.casing == nullptr) return CString();
  ZcGePoint3d onSide;
  double param = 0.0;
  int side = 0;
  getPointOnSideData(point, onSide, param, side);
  return hooks.casing(net, m_nId, text, param);
}
