// The curve protocol of a net through its working 3D polyline, built from
// the plan polyline, the vertex elevations and the rim points of vertices
// drawn with a body, and kept with its tables until the net changes; and
// the stored elevation along the net.
#include "KxDbNet.h"

#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtNetCache.h"

#include <ge/Vector2d.h>
#include <primitives/KxDb3dPolyline.h>

#include <algorithm>
#include <cmath>

namespace {

// Used for plan distances, for lengths along the line and for fractions of a parameter alike.
constexpr double kTol = 1e-10;

// Gives 0 when the polyline can't answer, since the status isn't passed on.
double DistAt(const KxDb3dPolyline& poly, int index) {
  double d = 0.0;
  poly.getDistAtParam(static_cast<double>(index), d);
  return d;
}

// The working index of the centre after `from`, or the last working index.
int NextCentre(const ZcArray<int>& flags, int from) {
  // With flags 1, 0, 0, 1 the search from 0 gives 3. From 3 it gives 3 again, so the span after
  // the last centre has no length; callers test for that before dividing.
  for (int i = from + 1; i < flags.length(); ++i)
    if (flags[i] != 0) return i;
  return flags.length() - 1;
}

// The point on the plane of the working polyline's plan polyline: the
// working polyline answers point queries in plan only, so a point the net
// itself gives out (at the pipe's elevation) would not be found on it.
ZcGePoint3d OnPlan(const KxDb3dPolyline& poly, const ZcGePoint3d& p) {
  return ZcGePoint3d(p.x, p.y, poly.polyline()->elevation());
}

// Elevation is left out, so a rim point straight above or below its centre counts as the same
// place and adds no point to the working line.
double PlanDistance(const ZcGePoint3d& a, const ZcGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Three vertices whose middle one has a body give five points: centre, rim, centre, rim, centre,
// with vertex flags 1, 0, 1, 0, 1. The pipe flags are 1, 0, 0, 1, where 0 marks the two stretches
// inside the body. The result is 1 when no rim point was added, so that working and net indices
// agree, and 0 here.
int KxDbNet::get3dPolyline(KxDb3dPolyline& poly, ZcArray<int>* vertexFlags, ZcArray<int>* pipeFlags) const {
  assertReadEnabled();
  poly.reset(0);
  if (vertexFlags != nullptr) vertexFlags->setLogicalLength(0);
  if (pipeFlags != nullptr) pipeFlags->setLogicalLength(0);
  const int n = m_vertices.length();
  auto append = [&](const ZcGePoint3d& p, double bulge, int vertexFlag) {
    poly.addVertexAt(poly.numVerts(), p, bulge);
    if (vertexFlags != nullptr) vertexFlags->append(vertexFlag);
  };
  auto pipe = [&](int flag) {
    if (pipeFlags != nullptr) pipeFlags->append(flag);
  };
  for (int i = 0; i < n; ++i) {
    ZcGePoint2d plan;
    m_polyline.getPointAt(static_cast<unsigned int>(i), plan);
    double z = 0.0;
    getZInVertex(i, z);
    const ZcGePoint3d centre(plan.x, plan.y, z);
    // The last vertex has no segment after it, so it gets no bulge.
    const double bulge = i < n - 1 ? bulgeAt(i) : 0.0;
    KxDbVertex* v = m_vertices[i];
    if (v->isBreakEntity() == 0) {
      append(centre, bulge, 1);
      pipe(1);
      continue;
    }
    const ZcGePoint3d rimIn = v->pointConnectSegment(0);
    // The first vertex has no segment arriving, and a rim point lying on the centre would add a
    // segment without length.
    if (i > 0 && PlanDistance(rimIn, centre) > kTol) {
      append(rimIn, 0.0, 0);
      pipe(0);
    }
    const ZcGePoint3d rimOut = v->pointConnectSegment(1);
    if (PlanDistance(rimOut, centre) > kTol && i < n - 1) {
      append(centre, 0.0, 1);
      // The bulge moves to the outgoing rim point, because the curved stretch starts there; the
      // way from the centre to the rim is straight.
      append(rimOut, bulge, 0);
      pipe(0);
      pipe(1);
    } else {
      append(centre, bulge, 1);
      pipe(1);
    }
  }
  // A pipe flag belongs to the segment after its point, and the last point has none.
  if (pipeFlags != nullptr && pipeFlags->length() > 0) pipeFlags->removeLast();
  return poly.numVerts() == n ? 1 : 0;
}

// --- the kept working polyline ---

void KxDbNet::dropDerived() const {
  dropWorking();
  dropVertexPlaces();
}

void KxDbNet::dropWorking() const {
  // References handed out by working() point into what is freed here, so they must not be used
  // after a drop.
  if (m_cache != nullptr) m_cache->working.reset();
}

void KxDbNet::dropVertexPlaces() const {
  if (m_cache == nullptr) return;
  // The places are marked as out of date rather than freed; the working polyline beside them is
  // kept.
  m_cache->idsKnown = false;
  m_cache->walks = 0;
}

void KxDbNet::vertexIdChanged() const {
  // While the quiet counter is above zero, a changed vertex id leaves the known places alone.
  if (m_nPartUndoQuiet == 0) dropVertexPlaces();
}

// Returns the kept polyline if it was built at the current write serial and builds it again
// otherwise. The reference holds until the next rebuild or drop, so callers take it once and pass
// it on to the conversions, which keeps polyline and tables from the same build.
KxNtWorkingCache& KxDbNet::working() const {
  assertReadEnabled();
  if (m_cache == nullptr) m_cache = std::make_unique<KxNtNetCache>();
  const KxNtWorkingCache* kept = m_cache->working.get();
  if (kept == nullptr || kept->serial != writeSerial()) {
    // The count as the build starts: a change made while it runs leaves the
    // polyline to be built again.
    auto fresh = std::make_unique<KxNtWorkingCache>();
    fresh->serial = writeSerial();
    get3dPolyline(fresh->poly, &fresh->vertexFlags, nullptr);
    const ZcArray<int>& flags = fresh->vertexFlags;
    fresh->lastCentre.reserve(static_cast<std::size_t>(flags.length()));
    for (int i = 0; i < flags.length(); ++i) {
      // Flags 1, 0, 1 give the centres 0 and 2, and for each working point the number of the last
      // centre at or before it: 0, 0, 1. The first table serves localParam, the second
      // globalParam.
      if (flags[i] != 0) fresh->centre.push_back(i);
      fresh->lastCentre.push_back(static_cast<int>(fresh->centre.size()) - 1);
    }
    // Stored once polyline and tables are complete, so a half-filled cache isn't kept.
    m_cache->working = std::move(fresh);
  }
  return *m_cache->working;
}

// Turns a net parameter into a working one by length. If a segment's working points lie at
// distances 0, 2 and 10, parameter 0.5 means distance 5, which is 3 of the 8 units on the second
// stretch: 1.375. The result is -1 for a value outside the net, for not-a-number and for a net of
// one vertex.
double KxDbNet::localParam(const KxNtWorkingCache& work, double param) const {
  const int n = numVerts();
  if (!(param >= 0.0) || param >= n || n == 1) return -1.0;
  const int k = static_cast<int>(std::floor(param));
  const int centres = static_cast<int>(work.centre.size());
  if (k >= centres) return -1.0;
  const int b = work.centre[static_cast<std::size_t>(k)];
  const double f = param - k;
  // A whole parameter is a centre and is answered from the table, without a search by distance
  // that might land slightly beside it.
  if (f < kTol) return b;
  // The next centre, or the last working index.
  const int e = k + 1 < centres ? work.centre[static_cast<std::size_t>(k) + 1] : work.vertexFlags.length() - 1;
  const double db = DistAt(work.poly, b);
  const double span = DistAt(work.poly, e) - db;
  double local = -1.0;
  if (work.poly.getParamAtDist(db + f * span, local) != Zcad::eOk) return -1.0;
  return local;
}

double KxDbNet::globalParam(const KxNtWorkingCache& work, double param) const {
  const int n = numVerts();
  if (!(param >= 0.0) || param >= work.poly.numVerts() || n == 1) return -1.0;
  const int last = std::min(static_cast<int>(std::floor(param)), work.vertexFlags.length() - 1);
  // A point ahead of the first centre has no net segment and gives -1.
  const int k = last >= 0 ? work.lastCentre[static_cast<std::size_t>(last)] : -1;
  if (k < 0) return -1.0;
  const int c = work.centre[static_cast<std::size_t>(k)];
  const int centres = static_cast<int>(work.centre.size());
  const int e = k + 1 < centres ? work.centre[static_cast<std::size_t>(k) + 1] : work.vertexFlags.length() - 1;
  const double dc = DistAt(work.poly, c);
  const double span = DistAt(work.poly, e) - dc;
  // At the last centre the next one is the point itself, so the span is zero and dividing by it
  // would give no number.
  if (std::fabs(span) < kTol) return k;
  double d = 0.0;
  work.poly.getDistAtParam(param, d);
  return k + (d - dc) / span;
}

// --- conversions ---

double KxDbNet::convertParamToLocal(double param) const { return localParam(working(), param); }

// The same conversion for a polyline and flags the caller holds. It counts through the flags
// instead of using the kept tables, so flags and polyline must come from one get3dPolyline call.
double KxDbNet::convertParamToLocal(double param, const KxDb3dPolyline& poly, const ZcArray<int>& flags,
                                    const ZcArray<int>&) const {
  const int n = numVerts();
  if (!(param >= 0.0) || param >= n || n == 1) return -1.0;
  const int k = static_cast<int>(std::floor(param));
  int b = -1;
  for (int i = 0, centres = 0; i < flags.length(); ++i) {
    if (flags[i] == 0) continue;
    // Stops at the k-th flagged point, counted from 0; with fewer centres than that, `b` stays -1
    // and so does the result.
    if (centres++ == k) {
      b = i;
      break;
    }
  }
  if (b < 0) return -1.0;
  const double f = param - k;
  if (f < kTol) return b;
  const int e = NextCentre(flags, b);
  const double db = DistAt(poly, b);
  const double span = DistAt(poly, e) - db;
  double local = -1.0;
  if (poly.getParamAtDist(db + f * span, local) != Zcad::eOk) return -1.0;
  return local;
}

double KxDbNet::convertParamToGlobal(double param) const { return globalParam(working(), param); }

double KxDbNet::convertParamToGlobal(double param, const KxDb3dPolyline& poly, const ZcArray<int>& flags,
                                     const ZcArray<int>&) const {
  const int n = numVerts();
  if (!(param >= 0.0) || param >= poly.numVerts() || n == 1) return -1.0;
  const int last = static_cast<int>(std::floor(param));
  int c = -1, k = -1;
  // Leaves in `c` the last centre at or before the parameter and in `k` its number in the net.
  for (int i = 0; i <= last && i < flags.length(); ++i) {
    if (flags[i] == 0) continue;
    c = i;
    ++k;
  }
  if (c < 0) return -1.0;
  const int e = NextCentre(flags, c);
  const double dc = DistAt(poly, c);
  const double span = DistAt(poly, e) - dc;
  if (std::fabs(span) < kTol) return k;
  double d = 0.0;
  poly.getDistAtParam(param, d);
  return k + (d - dc) / span;
}


Zcad::ErrorStatus KxDbNet::getStartParam(double& param) const {
  assertReadEnabled();
  param = 0.0;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getEndParam(double& param) const {
  const KxNtWorkingCache& work = working();
  double end = 0.0;
  if (const Zcad::ErrorStatus es = work.poly.getEndParam(end); es != Zcad::eOk) return es;
  // The end is found on the working line, whose rim points make it longer in parameters, and then
  // converted: a net of four vertices ends at 3.
  param = globalParam(work, end);
  return Zcad::eOk;
}

// Read from the plan polyline, so the point has that polyline's elevation and not the vertex
// elevation that getPointAtParam works with.
Zcad::ErrorStatus KxDbNet::getStartPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (m_polyline.numVerts() == 0) return Zcad::eDegenerateGeometry;
  return m_polyline.getPointAt(0u, point);
}

Zcad::ErrorStatus KxDbNet::getEndPoint(ZcGePoint3d& point) const {
  assertReadEnabled();
  if (m_polyline.numVerts() == 0) return Zcad::eDegenerateGeometry;
  return m_polyline.getPointAt(m_polyline.numVerts() - 1, point);
}

Zcad::ErrorStatus KxDbNet::getPointAtParam(double param, ZcGePoint3d& point) const {
  const KxNtWorkingCache& work = working();
  // A parameter outside the net reaches the working polyline as -1, and the status of its answer
  // is what the caller gets. The distance and the derivative below work in the same way.
  return work.poly.getPointAtParam(localParam(work, param), point);
}

Zcad::ErrorStatus KxDbNet::getDistAtParam(double param, double& dist) const {
  const KxNtWorkingCache& work = working();
  return work.poly.getDistAtParam(localParam(work, param), dist);
}

Zcad::ErrorStatus KxDbNet::getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const {
  const KxNtWorkingCache& work = working();
  return work.poly.getFirstDeriv(localParam(work, param), firstDeriv);
}

// The point queries go through the search over the working polyline's plan
// segments, which answers as the plan polyline itself does; a distance or
// derivative at a point is the one at the point's parameter, as the host's
// curve computes it.

Zcad::ErrorStatus KxDbNet::getParamAtPoint(const ZcGePoint3d& point, double& param) const {
  KxNtWorkingCache& work = working();
  double local = 0.0;
  // On failure `param` is left as it was, so the status has to be checked before it is used.
  if (const Zcad::ErrorStatus es = work.planSearch().paramAtPoint(OnPlan(work.poly, point), local); es != Zcad::eOk)
    return es;
  param = globalParam(work, local);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getParamAtDist(double dist, double& param) const {
  const KxNtWorkingCache& work = working();
  double local = 0.0;
  if (const Zcad::ErrorStatus es = work.poly.getParamAtDist(dist, local); es != Zcad::eOk) return es;
  param = globalParam(work, local);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getDistAtPoint(const ZcGePoint3d& point, double& dist) const {
  KxNtWorkingCache& work = working();
  double local = 0.0;
  // The found parameter is already one of the working line, so it goes straight to the distance;
  // converting it to a net parameter first would read the wrong place.
  if (const Zcad::ErrorStatus es = work.planSearch().paramAtPoint(OnPlan(work.poly, point), local); es != Zcad::eOk)
    return es;
  return work.poly.getDistAtParam(local, dist);
}

Zcad::ErrorStatus KxDbNet::getPointAtDist(double dist, ZcGePoint3d& point) const {
  return working().poly.getPointAtDist(dist, point);
}

Zcad::ErrorStatus KxDbNet::getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& firstDeriv) const {
  KxNtWorkingCache& work = working();
  double local = 0.0;
  if (const Zcad::ErrorStatus es = work.planSearch().paramAtPoint(OnPlan(work.poly, point), local); es != Zcad::eOk)
    return es;
  return work.poly.getFirstDeriv(local, firstDeriv);
}

Zcad::ErrorStatus KxDbNet::getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                             bool extend) const {
  KxNtWorkingCache& work = working();
  // An extended curve is left to the working polyline itself; the plan search below is for points
  // on the net's own length.
  if (extend) return work.poly.getClosestPointTo(givenPnt, pointOnCurve, extend);
  // The plan point, then the elevation at its parameter (0 without one).
  const KxNtPlanSearch& search = work.planSearch();
  ZcGePoint3d onPlan;
  // The nearest point is chosen in plan, so the elevation of the given point has no say in it.
  if (const Zcad::ErrorStatus es = search.closestPointTo(givenPnt, onPlan); es != Zcad::eOk) return es;
  double local = 0.0, z = 0.0;
  if (search.paramAtPoint(onPlan, local) == Zcad::eOk) z = work.poly.elevationAtParam(local);
  pointOnCurve.set(onPlan.x, onPlan.y, z);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbNet::getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                             ZcGePoint3d& pointOnCurve, bool extend) const {
  return working().poly.getClosestPointTo(givenPnt, direction, pointOnCurve, extend);
}

int KxDbNet::getSegment(int index, ZcGePoint3d& start, ZcGePoint3d& end, double& bulge) const {
  assertReadEnabled();
  const int n = m_vertices.length();
  // There is one segment fewer than vertices, so the last valid index is n - 2. On a refusal the
  // outputs stay untouched.
  if (index < 0 || index > n - 2 || index >= m_segments.length()) return 0;
  // The end of the pipe at a vertex: the rim of its body if it has one, otherwise the plan vertex.
  // Its elevation is a placeholder that the segment's stored ones replace below.
  auto rim = [this](int i, int which) {
    KxDbVertex* v = m_vertices[i];
    if (v->isBreakEntity() != 0) return v->pointConnectSegment(which);
    ZcGePoint2d p;
    m_polyline.getPointAt(static_cast<unsigned int>(i), p);
    return ZcGePoint3d(p.x, p.y, 0.0);
  };
  start = rim(index, 1);
  end = rim(index + 1, 0);
  start.z = m_segments[index]->zInStartOfSegment();
  end.z = m_segments[index]->zInEndOfSegment();
  bulge = bulgeAt(index);
  return 1;
}

int KxDbNet::segmentIndex(const KxDbSegmentInfo* record) const {
  // Compares addresses and not contents, so a copy of a record isn't found and gives -1.
  for (int i = 0; i < m_segments.length(); ++i)
    if (m_segments[i] == record) return i;
  return -1;
}

// --- stored elevation along the net ---

int KxDbNet::getZInParam(double param, double& z) const {
  // At a vertex the vertex elevation is used. Between two vertices the elevation runs straight
  // from the edge of one well's body to the edge of the next, and stays level inside the bodies.
  // It returns 0 without touching `z` when the parameter lies outside the net or its place can't
  // be found.
  const int n = numVerts();
  if (!(param >= 0.0) || param >= n) return 0;
  const int k = static_cast<int>(std::floor(param));
  if (std::fabs(param - k) < kTol) return getZInVertex(k, z);
  if (k + 1 > n - 1 || k >= m_segments.length()) return 0;
  const KxDbSegmentInfo* record = m_segments[k];
  ZcGePoint3d at;
  double d = 0.0;
  if (getPointAtParam(param, at) != Zcad::eOk || getDistAtParam(param, d) != Zcad::eOk) return 0;
  const ZcGePoint2d at2d(at.x, at.y);
  KxDbVertex* from = m_vertices[k];
  KxDbVertex* to = m_vertices[k + 1];
  const bool fromWell = from->isKindOf(KxDbVertex::kShaft) != 0;
  const bool toWell = to->isKindOf(KxDbVertex::kShaft) != 0;
  ZcGePoint2d fromPlan, toPlan;
  m_polyline.getPointAt(static_cast<unsigned int>(k), fromPlan);
  m_polyline.getPointAt(static_cast<unsigned int>(k + 1), toPlan);
  ZcGePoint3d s(fromPlan.x, fromPlan.y, 0.0), e(toPlan.x, toPlan.y, 0.0);
  // Inside a well's body the pipe keeps the elevation it has at the well.
  if (fromWell) {
    if (from->isPointInside(at2d) != 0) {
      z = record->zInStartOfSegment();
      return 1;
    }
    s = from->pointConnectSegment(1);
  }
  if (toWell) {
    if (to->isPointInside(at2d) != 0) {
      z = record->zInEndOfSegment();
      return 1;
    }
    e = to->pointConnectSegment(0);
  }
  ZcArray<ZcGePoint2d> crossings;
  // The connection point is replaced by the true crossing of the body's outline, but just when
  // there is exactly one; with none or several the connection point is kept.
  if (fromWell && from->getIntersectPoint(ZcGePoint2d(s.x, s.y), ZcGePoint2d(e.x, e.y), 0.0, crossings) != 0 &&
      crossings.length() == 1)
    s.set(crossings[0].x, crossings[0].y, 0.0);
  crossings.setLogicalLength(0);
  if (toWell && to->getIntersectPoint(ZcGePoint2d(s.x, s.y), ZcGePoint2d(e.x, e.y), 0.0, crossings) != 0 &&
      crossings.length() == 1)
    e.set(crossings[0].x, crossings[0].y, 0.0);
  double dk = 0.0;
  getDistAtParam(static_cast<double>(k), dk);
  // The distance walked since the edge of the body. With the vertex at distance 10, the point at
  // 14 and the edge 1 away from the centre, g is 3. It is held at 0 for a point that falls short
  // of the edge.
  double g = d - dk - std::hypot(fromPlan.x - s.x, fromPlan.y - s.y);
  if (g < 0.0) g = 0.0;
  const double chord = std::hypot(e.x - s.x, e.y - s.y);
  const double zs = record->zInStartOfSegment(), ze = record->zInEndOfSegment();
  // On an arched span the path can run longer than the chord: the end
  // elevation is kept there rather than carried on beyond it.
  if (chord < kTol) z = zs;
  else z = zs + (ze - zs) * std::min(g, chord) / chord;
  return 1;
}

int KxDbNet::getZInPoint(const ZcGePoint2d& point, double& z) const {
  double param = 0.0;
  if (getParamAtPoint(ZcGePoint3d(point.x, point.y, 0.0), param) != Zcad::eOk) return 0;
  // Goes through a local value, so `z` changes only when both steps succeed.
  double value = 0.0;
  if (getZInParam(param, value) == 0) return 0;
  z = value;
  return 1;
}

// --- stations ---

int KxDbNet::getStationAtDist(double dist, double& station) const {
  double length = 0.0;
  if (getDistAtParam(static_cast<double>(numVerts() - 1), length) != Zcad::eOk) return 0;
  // A distance a hair beyond the end is let through, since summed lengths carry rounding.
  if (dist < 0.0 || dist > length + kTol) return 0;
  // Stations can also be counted from the far end. With a length of 100 and a start station of
  // 500, distance 30 is station 530, or 570 in the reverse order.
  station = startStation() + (stationOrder() != 0 ? length - dist : dist);
  return 1;
}

CString KxDbNet::stationToString(double station) const {
  const double interval = stationInterval();
  // With an interval of 100, station 1234.7 is written 12+34; the fraction is cut off and not
  // rounded. Without a positive interval everything goes behind the plus sign: 0+1234.
  const int block = interval > 0.0 ? static_cast<int>(station / interval) : 0;
  CString text;
  text.Format(L"%d+%d", block, static_cast<int>(station - block * interval));
  return text;
}
