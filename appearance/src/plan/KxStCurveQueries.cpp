// Segment and station queries on plan curves of any class.
#include <appearance/KxStCurveQueries.h>

#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStNoValue.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>

#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ge/GeTol.h>
#include <ge/Plane.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

#include <cmath>
#include <memory>

namespace {


bool isLineKind(const ZcDbCurve* c) { return c->isKindOf(ZcDbLine::desc()) || c->isKindOf(KxDbLine::desc()); }
bool isArcKind(const ZcDbCurve* c) { return c->isKindOf(ZcDbArc::desc()) || c->isKindOf(KxDbArc::desc()); }

bool isSimple3dPolyline(const ZcDbCurve* c) {
  const ZcDb3dPolyline* p = ZcDb3dPolyline::cast(c);
  return p != nullptr && p->polyType() == ZcDb::k3dSimplePoly;
}

// Segments of a chain of n vertices.
int chainSegments(int vertices, bool closed) {
  if (vertices <= 0) return 0;
  return closed ? vertices : vertices - 1;
}

// The projection of a curve onto the XY plane along Z (owned by the caller).
std::unique_ptr<ZcDbCurve> projectToPlan(const ZcDbCurve* curve) {
  ZcDbCurve* projected = nullptr;
  const ZcGePlane plan(ZcGePoint3d::kOrigin, ZcGeVector3d::kXAxis, ZcGeVector3d::kYAxis);
  if (curve->getProjectedCurve(plan, ZcGeVector3d::kZAxis, projected) != Zcad::eOk) {
    delete projected;
    return nullptr;
  }
  return std::unique_ptr<ZcDbCurve>(projected);
}

// Segment index of a parameter on a chain of `vertices` vertices: the
// parameter truncated towards zero; the end parameter of an open chain
// belongs to its last segment. An index the chain has no segment at is
// returned as it is: the chain describes it as an empty segment.
// A parameter beyond the range of an int has no defined conversion to an
// index (undefined behaviour): `valid` is then false and nothing is read.
int segmentIndex(double param, int vertices, bool closed, bool& valid) {
  valid = std::fabs(param) < 1e9;
  if (!valid) return -1;
  int i = static_cast<int>(param);
  if (!closed && i + 1 == vertices) --i;
  return i;
}

}  // namespace

int kxgeGetCurveSegCount(ZcDbCurve* curve, int* tangents, int* arcs) {
  if (tangents != nullptr) *tangents = 0;
  if (arcs != nullptr) *arcs = 0;
  if (curve == nullptr) return 0;
  if (isLineKind(curve)) {
    if (tangents != nullptr) *tangents = 1;
    return 1;
  }
  if (isArcKind(curve)) {
    if (arcs != nullptr) *arcs = 1;
    return 1;
  }
  if (const ZcDbPolyline* pl = ZcDbPolyline::cast(curve)) {
    const int n = chainSegments(static_cast<int>(pl->numVerts()), pl->isClosed());
    if (tangents == nullptr && arcs == nullptr) return n;
    for (int i = 0; i < n; ++i) {
      const ZcDbPolyline::SegType t = pl->segType(static_cast<unsigned>(i));
      if (t == ZcDbPolyline::kLine && tangents != nullptr) ++*tangents;
      if (t == ZcDbPolyline::kArc && arcs != nullptr) ++*arcs;
    }
    return n;
  }
  if (const KxDb3dPolyline* pl = KxDb3dPolyline::cast(curve)) {
    const int n = chainSegments(pl->numVerts(), pl->isClosed());
    if (tangents == nullptr && arcs == nullptr) return n;
    for (int i = 0; i < n; ++i) {
      const KxDb3dPolyline::KxSegType t = pl->segType(i);
      if (t == KxDb3dPolyline::kLine && tangents != nullptr) ++*tangents;
      if (t == KxDb3dPolyline::kArc && arcs != nullptr) ++*arcs;
    }
    return n;
  }
  if (isSimple3dPolyline(curve)) {
    const auto* pl = static_cast<const ZcDb3dPolyline*>(curve);
    int vertices = 0;
    if (ZcDbObjectIterator* it = pl->vertexIterator()) {
      for (it->start(); !it->done(); it->step()) ++vertices;
      delete it;
    }
    const int n = chainSegments(vertices, pl->isClosed());
    if (tangents != nullptr) *tangents = n;
    return n;
  }
  return 0;
}

int kxgeGetCurveSegType(ZcDbCurve* curve, double param, int& kind, ZcGeLineSeg2d& line, ZcGeCircArc2d& arc,
                        double& startStation, double& endStation, double& startElevation, double& endElevation) {
  if (curve == nullptr) return 0;
  if (isLineKind(curve)) {
    const KxRsPlanEntityTangent tangent(curve);
    kind = 0;
    line = tangent.tangent(0);
    startStation = 0.0;
    endStation = line.length();
    ZcGePoint3d s, e;
    curve->getStartPoint(s);
    curve->getEndPoint(e);
    startElevation = s.z;
    endElevation = e.z;
    return 1;
  }
  if (isArcKind(curve)) {
    const KxRsPlanEntityCurve element(curve);
    kind = 1;
    arc = element.curve();
    ZcGeInterval range;
    arc.getInterval(range);
    startStation = 0.0;
    endStation = arc.length(range.lowerBound(), range.upperBound());
    double z = 0.0;
    if (const ZcDbArc* a = ZcDbArc::cast(curve))
      z = a->center().z;
    else if (const KxDbArc* a = KxDbArc::cast(curve))
      z = a->center().z;
    startElevation = endElevation = z;
    return 1;
  }
  if (const ZcDbPolyline* pl = ZcDbPolyline::cast(curve)) {
    bool valid = false;
    const int i = segmentIndex(param, static_cast<int>(pl->numVerts()), pl->isClosed(), valid);
    if (!valid) return 0;
    const ZcDbPolyline::SegType t = pl->segType(static_cast<unsigned>(i));
    kind = static_cast<int>(t);
    if (t == ZcDbPolyline::kLine || t == ZcDbPolyline::kCoincident) {
      kind = 0;
      pl->getLineSegAt(static_cast<unsigned>(i), line);
    } else if (t == ZcDbPolyline::kArc) {
      pl->getArcSegAt(static_cast<unsigned>(i), arc);
    }
    pl->getDistAtParam(i, startStation);
    pl->getDistAtParam(i + 1, endStation);
    startElevation = endElevation = pl->elevation();
    return 1;
  }
  if (const KxDb3dPolyline* pl = KxDb3dPolyline::cast(curve)) {
    bool valid = false;
    const int i = segmentIndex(param, pl->numVerts(), pl->isClosed(), valid);
    if (!valid) return 0;
    const KxDb3dPolyline::KxSegType t = pl->segType(i);
    kind = static_cast<int>(t);
    if (t == KxDb3dPolyline::kLine || t == KxDb3dPolyline::kCoincident) {
      kind = 0;
      pl->getLineSegAt(i, line);
    } else if (t == KxDb3dPolyline::kArc) {
      pl->getArcSegAt(i, arc);
    }
    pl->getDistAtParam(i, startStation);
    pl->getDistAtParam(i + 1, endStation);
    startElevation = pl->elevationAtDist(startStation);
    endElevation = pl->elevationAtDist(endStation);
    return 1;
  }
  if (isSimple3dPolyline(curve)) {
    auto* pl = static_cast<ZcDb3dPolyline*>(curve);
    ZcArray<ZcGePoint3d> pts = asPoint3dArrayDb(pl);
    const bool closed = pl->isClosed();
    if (closed && pts.length() > 0) pts.append(pts[0]);
    const int n = pts.length();
    // The closing vertex is already in the list, so the open-chain rule
    // holds: the end parameter of a closed chain names the closing segment
    // instead of a position past the end of the list.
    bool valid = false;
    const int i = segmentIndex(param, n, false, valid);
    // An index at or beyond the positions gives 0; so do a negative index and
    // the last position, whose segment would read outside the list.
    if (!valid || i < 0 || i + 1 >= n) return 0;
    kind = 0;
    line.set(ZcGePoint2d(pts[i].x, pts[i].y), ZcGePoint2d(pts[i + 1].x, pts[i + 1].y));
    startElevation = pts[i].z;
    endElevation = pts[i + 1].z;
    // Plan distances along the chain of positions.
    ZcDbPolyline flat;
    for (int k = 0; k < n; ++k) flat.addVertexAt(static_cast<unsigned>(k), ZcGePoint2d(pts[k].x, pts[k].y));
    flat.getDistAtParam(i, startStation);
    flat.getDistAtParam(i + 1, endStation);
    return 1;
  }
  return 0;
}

double kxgeGetCurveElevationByPoint2d(ZcDbCurve* curve, const ZcGePoint2d& point) {
  if (curve == nullptr) return KxSt::kNoValue;
  ZcGePoint3d onCurve;
  if (curve->getClosestPointTo(ZcGePoint3d(point.x, point.y, 0.0), ZcGeVector3d::kZAxis, onCurve, false) !=
      Zcad::eOk)
    return KxSt::kNoValue;
  return onCurve.z;
}

int kxgeGetCurveStationDirectionByPoint(ZcDbCurve* curve, ZcGePoint2d& point, double& station,
                                        ZcGeVector2d& direction) {
  if (curve == nullptr) return 0;
  std::unique_ptr<ZcDbCurve> plan = projectToPlan(curve);
  if (!plan) return 0;
  ZcGePoint3d at(point.x, point.y, 0.0);
  double dist = 0.0;
  if (plan->getDistAtPoint(at, dist) != Zcad::eOk) {
    ZcGePoint3d closest;
    if (plan->getClosestPointTo(at, closest, false) != Zcad::eOk) return 0;
    if (plan->getDistAtPoint(closest, dist) != Zcad::eOk) return 0;
    at = closest;
    point.set(closest.x, closest.y);
  }
  ZcGeVector3d deriv;
  if (plan->getFirstDeriv(at, deriv) != Zcad::eOk) return 0;
  station = dist;
  direction.set(deriv.x, deriv.y);
  return 1;
}

int kxgeGetCurveStationDirectionByParam(ZcDbCurve* curve, const double& param, double& station,
                                        ZcGeVector2d& direction) {
  if (curve == nullptr) return 0;
  std::unique_ptr<ZcDbCurve> plan = projectToPlan(curve);
  if (!plan) return 0;
  double endParam = 0.0;
  ZcGeVector3d deriv;
  if (curve->isClosed() && curve->getEndParam(endParam) == Zcad::eOk &&
      std::fabs(param - endParam) <= ZcGeContext::gTol.equalPoint()) {
    // The end of a closed curve is its start as a point; its station is the
    // full plan length, not 0.
    double planEnd = 0.0, dist = 0.0;
    if (plan->getEndParam(planEnd) != Zcad::eOk || plan->getDistAtParam(planEnd, dist) != Zcad::eOk ||
        plan->getFirstDeriv(planEnd, deriv) != Zcad::eOk)
      return 0;
    station = dist;
    direction.set(deriv.x, deriv.y);
    return 1;
  }
  ZcGePoint3d p;
  if (curve->getPointAtParam(param, p) != Zcad::eOk) return 0;
  ZcGePoint3d closest;
  if (plan->getClosestPointTo(ZcGePoint3d(p.x, p.y, 0.0), closest, false) != Zcad::eOk) return 0;
  double dist = 0.0;
  if (plan->getDistAtPoint(closest, dist) != Zcad::eOk) return 0;
  if (plan->getFirstDeriv(closest, deriv) != Zcad::eOk) return 0;
  station = dist;
  direction.set(deriv.x, deriv.y);
  return 1;
}

int kxgeConvertCurveStationOffset(ZcDbCurve* curve, double& station, double& offset, ZcGePoint2d& point,
                                  int toPoint) {
  if (curve == nullptr) return 0;
  const KxRsAlignmentPlan plan(curve, nullptr);
  if (plan.count() == 0) return 0;
  if (toPoint) {
    point = plan.pointLocation(station, offset);
    return point.x == KxSt::kNoValue && point.y == KxSt::kNoValue ? 0 : 1;
  }
  plan.stationOffset(point, station, offset);
  return station == KxSt::kNoValue ? 0 : 1;
}
