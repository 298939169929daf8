#include "KxNtGeometry.h"

#include <db/EntityEnums.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>
#include <ge/GeArrays.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <primitives/KxDb3dPolyline.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct NtPlanVertex {
  ZcGePoint2d point;
  double bulge = 0.0;
  // The circle of an arc span starting here (its ends may move when the
  // span is joined to its neighbours).
  bool arc = false;
  ZcGePoint2d centre;
};

// The arc span's circle from its ends and bulge.
void NtSetCircle(NtPlanVertex& start, const ZcGePoint2d& end) {
  start.arc = std::fabs(start.bulge) > 1e-12;
  if (!start.arc) return;
  const ZcGeCircArc2d arc(start.point, end, start.bulge, false);
  start.centre = arc.center();
}

// The bulge of the arc span of that circle between its (moved) ends, in
// the span's own sense.
void NtRefitBulge(NtPlanVertex& start, const ZcGePoint2d& end) {
  if (!start.arc) return;
  const ZcGeVector2d a = start.point - start.centre, b = end - start.centre;
  double sweep = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  if (start.bulge > 0.0 && sweep <= 0.0) sweep += 2.0 * 3.14159265358979323846;
  if (start.bulge < 0.0 && sweep >= 0.0) sweep -= 2.0 * 3.14159265358979323846;
  start.bulge = std::tan(sweep / 4.0);
}

// Span a-b offset on its own: the two ends of the offset span and its
// bulge; false when the host gives no offset curve.
bool NtOffsetSpan(const NtPlanVertex& a, const ZcGePoint2d& b, double distance, NtPlanVertex& start,
                  NtPlanVertex& end) {
  ZcDbPolyline span;
  span.addVertexAt(0, a.point, a.bulge);
  span.addVertexAt(1, b, 0.0);
  ZcDbVoidPtrArray curves;
  if (span.getOffsetCurves(distance, curves) != Zcad::eOk || curves.isEmpty()) {
    for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbEntity*>(curves[i]);
    return false;
  }
  auto* first = static_cast<ZcDbEntity*>(curves[0]);
  bool ok = false;
  if (auto* pl = ZcDbPolyline::cast(first); pl != nullptr && pl->numVerts() >= 2) {
    pl->getPointAt(0u, start.point);
    pl->getBulgeAt(0u, start.bulge);
    pl->getPointAt(pl->numVerts() - 1, end.point);
    end.bulge = 0.0;
    ok = true;
  }
  for (int i = 0; i < curves.length(); ++i) delete static_cast<ZcDbEntity*>(curves[i]);
  if (ok) NtSetCircle(start, end.point);
  return ok;
}

// The crossings of two spans, both extended; false when the host fails.
bool NtCrossSpans(const NtPlanVertex& a0, const NtPlanVertex& a1, const NtPlanVertex& b0, const NtPlanVertex& b1,
                  ZcGePoint3dArray& points) {
  ZcDbPolyline first, second;
  first.addVertexAt(0, a0.point, a0.bulge);
  first.addVertexAt(1, a1.point, 0.0);
  second.addVertexAt(0, b0.point, b0.bulge);
  second.addVertexAt(1, b1.point, 0.0);
  return first.intersectWith(&second, ZcDb::kExtendBoth, points) == Zcad::eOk;
}

ZcGePoint2d NtNearest(const ZcGePoint3dArray& candidates, const ZcGePoint2d& to) {
  ZcGePoint2d best(candidates[0].x, candidates[0].y);
  for (int i = 1; i < candidates.length(); ++i) {
    const ZcGePoint2d c(candidates[i].x, candidates[i].y);
    if (c.distanceTo(to) < best.distanceTo(to)) best = c;
  }
  return best;
}

ZcDbPolyline* NtOffsetPlan(const ZcDbPolyline& source, double distance) {
  const int n = static_cast<int>(source.numVerts());
  if (n < 2) return nullptr;
  const bool closed = source.isClosed();
  std::vector<NtPlanVertex> in(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    source.getPointAt(static_cast<unsigned int>(i), in[i].point);
    source.getBulgeAt(static_cast<unsigned int>(i), in[i].bulge);
  }
  if (closed) in.push_back(NtPlanVertex{in[0].point, 0.0, false, ZcGePoint2d()});
  std::vector<NtPlanVertex> out(2);
  if (!NtOffsetSpan(in[0], in[1].point, distance, out[0], out[1])) return nullptr;
  // The offset closing span's own first point, before it is joined.
  ZcGePoint2d closingStart = out[0].point;
  for (std::size_t i = 1; i + 1 < in.size(); ++i) {
    NtPlanVertex s, e;
    if (!NtOffsetSpan(in[i], in[i + 1].point, distance, s, e)) return nullptr;
    ZcGePoint3dArray crossings;
    NtRefitBulge(out[out.size() - 2], out.back().point);
    if (!NtCrossSpans(out[out.size() - 2], out.back(), s, e, crossings)) return nullptr;
    const ZcGePoint2d joint = crossings.isEmpty() ? s.point : NtNearest(crossings, out.back().point);
    closingStart = s.point;
    out.back() = s;
    out.back().point = joint;
    out.push_back(e);
  }
  if (closed) {
    // The closing span (last real vertex to the repeated first) was offset
    // above; it now meets the first span, whose start moves there.
    NtPlanVertex& lastStart = out[out.size() - 2];
    NtRefitBulge(lastStart, out.back().point);
    NtRefitBulge(out[0], out[1].point);
    ZcGePoint3dArray crossings;
    if (!NtCrossSpans(lastStart, out.back(), out[0], out[1], crossings)) return nullptr;
    out[0].point = crossings.isEmpty() ? closingStart : NtNearest(crossings, out[1].point);
    out.pop_back();
  }
  // Arcs whose ends moved keep their circle: their sweep changes. Kept as it
  // was, the bulge would bend the arc off the offset circle between the
  // moved ends.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i + 1 < out.size()) NtRefitBulge(out[i], out[i + 1].point);
    else if (closed) NtRefitBulge(out[i], out[0].point);
  }
  auto* result = new ZcDbPolyline();
  for (std::size_t i = 0; i < out.size(); ++i)
    result->addVertexAt(static_cast<unsigned int>(i), out[i].point, out[i].bulge, -1.0, -1.0);
  result->setClosed(closed);
  result->setElevation(source.elevation());
  return result;
}

}  // namespace

ZcDbEntity* kxobGetOffsetPoly(const ZcDbEntity* entity, double distance) {
  if (entity == nullptr) return nullptr;
  if (const KxDb3dPolyline* poly3d = KxDb3dPolyline::cast(entity); poly3d != nullptr) {
    std::unique_ptr<ZcDbPolyline> plan(NtOffsetPlan(*poly3d->polyline(), distance));
    if (plan == nullptr) return nullptr;
    auto* copy = static_cast<KxDb3dPolyline*>(poly3d->clone());
    if (copy == nullptr) return nullptr;
    for (int i = 0; i < copy->numVerts(); ++i) {
      ZcGePoint2d p;
      double bulge = 0.0;
      plan->getPointAt(static_cast<unsigned int>(i), p);
      plan->getBulgeAt(static_cast<unsigned int>(i), bulge);
      copy->setPointAt(static_cast<unsigned int>(i), p);
      copy->setBulgeAt(i, bulge);
    }
    return copy;
  }
  if (entity->isA() != ZcDbPolyline::desc()) return nullptr;
  return NtOffsetPlan(*static_cast<const ZcDbPolyline*>(entity), distance);
}

void kxobGetBulgeFrom3Point(const ZcGePoint3d& p1, const ZcGePoint3d& p2, const ZcGePoint3d& p3, double& bulge) {
  bulge = 0.0;
  const ZcGeVector3d u = p2 - p1, v = p3 - p1;
  const double scale = u.length() * v.length();
  if (!(scale > 0.0) || u.crossProduct(v).length() <= 1e-12 * scale || p3.isEqualTo(p1)) return;
  const ZcGeCircArc3d arc(p1, p2, p3);
  const double b = std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
  bulge = arc.normal().z >= 0.0 ? b : -b;
}

void kxobSplitArc(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, double& first, double& second) {
  const double t = arc.paramOf(point);
  const double start = arc.startAng(), end = arc.endAng();
  auto at = [&arc](double param) {
    const ZcGePoint2d p = arc.evalPoint(param);
    return ZcGePoint3d(p.x, p.y, 0.0);
  };
  const ZcGePoint3d split(point.x, point.y, 0.0);
  // The middle of each piece, measured from the arc's own start (t / 2 for
  // an arc starting at angle 0; for one that does not, the point at t / 2
  // would lie off the piece and give the other arc through the three
  // points).
  kxobGetBulgeFrom3Point(at(start), at(start + (t - start) / 2.0), split, first);
  kxobGetBulgeFrom3Point(split, at(t + std::fabs(end - t) / 2.0), at(end), second);
}
