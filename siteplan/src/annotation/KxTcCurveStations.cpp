// Station queries with the segment lengths summed once.
#include "KxTcCurveStations.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbCurveDecorator.h>
#include <dbent/Polyline.h>
#include <foundation/KxBsServices.h>
#include <ge/CircArc2d.h>
#include <ge/Curve3d.h>
#include <ge/GeArrays.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <primitives/KxDb3dPolyline.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The plan polyline whose parameters and distances the curve answers with,
// or null.
const ZcDbPolyline* CsPlanPolyline(const ZcDbCurve* curve) {
  const ZcDbPolyline* plan = nullptr;
  if (const KxDb3dPolyline* poly = KxDb3dPolyline::cast(curve); poly != nullptr)
    plan = poly->polyline();
  else
    plan = ZcDbPolyline::cast(curve);
  // At least two vertices guarantee one segment, which the index arithmetic in paramAtStation()
  // needs. The normal must be +Z so that x and y of a world point can be tested against the plan
  // directly, as sampleStations() does.
  if (plan == nullptr || plan->numVerts() < 2 || !plan->normal().isEqualTo(ZcGeVector3d::kZAxis)) return nullptr;
  return plan;
}

// An arc's length is radius times sweep: radius 10 from 0 to pi/2 gives about 15.71. Segments of
// other types, and ones that cannot be fetched, count as 0 and so keep their index.
double CsSegmentLength(const ZcDbPolyline& plan, unsigned int i) {
  switch (plan.segType(i)) {
    case ZcDbPolyline::kLine: {
      ZcGeLineSeg2d line;
      return plan.getLineSegAt(i, line) == Zcad::eOk ? line.length() : 0.0;
    }
    case ZcDbPolyline::kArc: {
      ZcGeCircArc2d arc;
      return plan.getArcSegAt(i, arc) == Zcad::eOk ? arc.radius() * (arc.endAng() - arc.startAng()) : 0.0;
    }
    default:
      return 0.0;
  }
}

}  // namespace

// m_plan is set last, so an early return skips it and the queries go to the decorator instead. It
// points into the decorator's curve and is not owned, so that curve must outlive its use here.
KxTcCurveStations::KxTcCurveStations(const KxDbCurveDecorator& decorator) : m_decorator(decorator) {
  const ZcDbPolyline* plan = CsPlanPolyline(decorator.curve3d());
  if (plan == nullptr) return;
  double end = 0.0;
  if (plan->getEndParam(end) != Zcad::eOk) return;
  // A polyline's end parameter equals its number of segments, the closing one included.
  const auto segments = static_cast<unsigned int>(end);
  m_length.reserve(segments);
  // One more start than lengths: the last entry is the total. Lengths 10 and 5 give starts 0, 10,
  // 15.
  m_start.reserve(segments + 1);
  // Summed in order, as the polyline's own distance queries sum them.
  double acc = 0.0;
  m_start.push_back(acc);
  for (unsigned int i = 0; i < segments; ++i) {
    m_length.push_back(CsSegmentLength(*plan, i));
    acc += m_length.back();
    m_start.push_back(acc);
  }
  m_plan = plan;
}

// The result is the segment index plus the fraction along it. With starts 0, 10, 15, station 12
// falls in segment 1 and gives 1 + (12 - 10) / 5 = 1.4.
double KxTcCurveStations::paramAtStation(double station) const {
  if (m_plan == nullptr) return m_decorator.param3dAtStation(station);
  const double total = m_start.back();
  double param = KxSt::kNoValue;
  // The end by its own parameter, as the adapter answers it.
  if (isEqual(station, total, ZcGeContext::gTol)) return m_decorator.getEndParam(param) == Zcad::eOk ? param : KxSt::kNoValue;
  const double tol = std::max(ZcGeContext::gTol.equalPoint() * 10.0, total * 1e-12);
  // The finite test is needed because NaN fails both comparisons and would pass as a station in
  // range. Stations outside by no more than the tolerance are pulled onto the curve next.
  if (!std::isfinite(station) || station < -tol || station > total + tol) return KxSt::kNoValue;
  const double s = std::clamp(station, 0.0, total);
  // The first segment whose end reaches the station; the last one at most.
  const auto it = std::lower_bound(m_start.begin() + 1, m_start.end(), s);
  const std::size_t i = std::min<std::size_t>(it - (m_start.begin() + 1), m_length.size() - 1);
  const double len = m_length[i];
  // A first segment of zero length is found for station 0; the length test avoids dividing by zero
  // and gives its start.
  return static_cast<double>(i) + (len > 0.0 ? std::clamp((s - m_start[i]) / len, 0.0, 1.0) : 0.0);
}

// Appends without clearing `out`; both the start, 0, and the total length are included.
int KxTcCurveStations::vertexStations(ZcArray<double>& out) const {
  if (m_plan == nullptr) return m_decorator.getVertexDistArray(out);
  for (double s : m_start) out.append(s);
  return 1;
}

int KxTcCurveStations::sampleStations(double fromParam, double toParam, double chordHeight,
                                      ZcArray<double>& out) const {
  if (m_plan == nullptr) return m_decorator.getSamplePointsDist(fromParam, toParam, chordHeight, out);
  ZcGeCurve3d* raw = nullptr;
  if (m_decorator.getZcGeCurve(raw) != Zcad::eOk || raw == nullptr) {
    // A failed call may still have handed over a curve, and deleting null does nothing.
    delete raw;
    return 0;
  }
  const std::unique_ptr<ZcGeCurve3d> ge(raw);
  ZcGePoint3dArray points;
  ZcGeDoubleArray params;
  ge->getSamplePoints(fromParam, toParam, chordHeight, points, params);
  // The points come in order along the curve: each is looked for from the
  // segment of the one before.
  const int before = out.length();
  std::size_t seg = 0;
  for (int k = 0; k < points.length(); ++k) {
    const ZcGePoint2d p(points[k].x, points[k].y);
    double param = 0.0;
    std::size_t i = seg;
    while (i < m_length.size() && !m_plan->onSegAt(static_cast<unsigned int>(i), p, param)) ++i;
    if (i < m_length.size()) {
      // The match is kept, not stepped past, since the next point may lie on the same segment. A
      // failed walk leaves it unchanged.
      seg = i;
      // With start 10, length 5 and parameter 1.4 in segment 1, the station is 10 + 0.4 * 5 = 12.
      out.append(m_start[i] + (param - static_cast<double>(i)) * m_length[i]);
      continue;
    }
    // Behind the walk: the curve's own search.
    double dist = 0.0;
    // A point that the curve cannot place either is left out, so `out` may gain fewer entries than
    // there were samples.
    if (m_decorator.curve3d()->getDistAtPoint(points[k], dist) == Zcad::eOk) out.append(dist);
  }
  return out.length() > before ? 1 : 0;
}

// Returns -1 without a plan polyline or for an index out of range, 0 for a segment that is not
// straight, 1 for a straight one; `from` and `to` are written only with 1.
int KxTcCurveStations::straightStations(int i, double& from, double& to) const {
  if (m_plan == nullptr || i < 0 || static_cast<std::size_t>(i) >= m_length.size()) return -1;
  const ZcDbPolyline::SegType type = m_plan->segType(static_cast<unsigned int>(i));
  // Coincident vertices count as a straight of zero length, so `from` equals `to`.
  if (type != ZcDbPolyline::kLine && type != ZcDbPolyline::kCoincident) return 0;
  from = m_start[static_cast<std::size_t>(i)];
  to = m_start[static_cast<std::size_t>(i) + 1];
  return 1;
}
