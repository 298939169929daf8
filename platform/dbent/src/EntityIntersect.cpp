#include <dbent/EntityIntersect.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <dbent/Curve.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/CurveCurveInt3d.h>
#include <ge/EllipArc3d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Plane.h>
#include <ge/Polyline3d.h>

namespace kxp {

namespace {

constexpr int kMaxExplodeDepth = 8;

// Splits composites and point polylines into simple pieces, in order.
void appendPieces(const ZcGeCurve3d& curve, GeCurveList& out) {
  if (curve.type() == ZcGe::kCompositeCrv3d) {
    const auto& comp = static_cast<const ZcGeCompositeCurve3d&>(curve);
    for (int i = 0; i < comp.numCurves(); ++i)
      if (const ZcGeCurve3d* c = comp.curveAt(i)) appendPieces(*c, out);
    return;
  }
  if (curve.type() == ZcGe::kPolyline3d) {
    const auto& pl = static_cast<const ZcGePolyline3d&>(curve);
    for (int i = 0; i + 1 < pl.numFitPoints(); ++i)
      out.push_back(std::make_unique<ZcGeLineSeg3d>(pl.fitPointAt(i), pl.fitPointAt(i + 1)));
    return;
  }
  out.push_back(std::unique_ptr<ZcGeCurve3d>(static_cast<ZcGeCurve3d*>(curve.copy())));
}

Zcad::ErrorStatus collect(const ZcDbEntity* entity, GeCurveList& curves, int depth) {
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  if (const ZcDbCurve* curve = ZcDbCurve::cast(entity)) {
    ZcGeCurve3d* ge = nullptr;
    if (curve->getZcGeCurve(ge) == Zcad::eOk && ge != nullptr) {
      std::unique_ptr<ZcGeCurve3d> owned(ge);
      appendPieces(*owned, curves);
      return Zcad::eOk;
    }
  }
  if (depth >= kMaxExplodeDepth) return Zcad::eNotApplicable;
  ZcDbVoidPtrArray pieces;
  if (entity->explode(pieces) != Zcad::eOk) {
    for (int i = 0; i < pieces.length(); ++i) delete static_cast<ZcDbEntity*>(pieces[i]);
    return Zcad::eNotApplicable;
  }
  const std::size_t before = curves.size();
  for (int i = 0; i < pieces.length(); ++i) {
    std::unique_ptr<ZcDbEntity> piece(static_cast<ZcDbEntity*>(pieces[i]));
    collect(piece.get(), curves, depth + 1);
  }
  return curves.size() > before ? Zcad::eOk : Zcad::eNotApplicable;
}

// The natural extension of one curve; null when it has none.
std::unique_ptr<ZcGeCurve3d> extended(const ZcGeCurve3d& c, bool extendStart, bool extendEnd) {
  switch (c.type()) {
    case ZcGe::kLineSeg3d: {
      const auto& seg = static_cast<const ZcGeLineSeg3d&>(c);
      const ZcGePoint3d s = seg.startPoint(), e = seg.endPoint();
      if (s.isEqualTo(e)) return nullptr;
      if (extendStart && extendEnd) return std::make_unique<ZcGeLine3d>(s, e);
      if (extendEnd) return std::make_unique<ZcGeRay3d>(s, e);
      return std::make_unique<ZcGeRay3d>(e, s);
    }
    case ZcGe::kRay3d: {
      if (!extendEnd && !extendStart) return nullptr;
      const auto& ray = static_cast<const ZcGeRay3d&>(c);
      return std::make_unique<ZcGeLine3d>(ray.pointOnLine(), ray.paramVector());
    }
    case ZcGe::kCircArc3d: {
      auto full = std::make_unique<ZcGeCircArc3d>(static_cast<const ZcGeCircArc3d&>(c));
      full->setAngles(0.0, ZcGe::kTwoPi);
      return full;
    }
    case ZcGe::kEllipArc3d: {
      auto full = std::make_unique<ZcGeEllipArc3d>(static_cast<const ZcGeEllipArc3d&>(c));
      full->setAngles(0.0, ZcGe::kTwoPi);
      return full;
    }
    default:
      return nullptr;
  }
}

// The points found so far, indexed by x: a new point is kept unless one
// already kept lies within the tolerance at it (the first of near points
// stays). Only the kept points within the tolerance in x can be that near,
// so each look-up is logarithmic rather than a pass over all of them.
class PointMerger {
 public:
  explicit PointMerger(ZcGePoint3dArray& points) : points_(points) {
    for (int i = 0; i < points_.length(); ++i) byX_.emplace(points_[i].x, i);
  }
  void add(const ZcGePoint3d& p) {
    const double tol = ZcGeContext::gTol.equalPoint() * 100.0 * (1.0 + p.asVector().length() * 1e-6);
    if (std::isfinite(p.x) && std::isfinite(tol)) {
      for (auto it = byX_.lower_bound(p.x - tol); it != byX_.end() && it->first <= p.x + tol; ++it)
        if (points_[it->second].distanceTo(p) <= tol) return;
    } else {
      // Not ordered by x: compared with every kept point as they stand.
      for (int i = 0; i < points_.length(); ++i)
        if (points_[i].distanceTo(p) <= tol) return;
    }
    if (std::isfinite(p.x)) byX_.emplace(p.x, points_.length());
    points_.append(p);
  }

 private:
  ZcGePoint3dArray& points_;
  std::multimap<double, int> byX_;
};

}  // namespace

Zcad::ErrorStatus EntityIntersectionCurves(const ZcDbEntity* entity, GeCurveList& curves) {
  return collect(entity, curves, 0);
}

void ExtendIntersectionCurves(GeCurveList& curves, bool chain) {
  if (curves.empty()) return;
  if (!chain || curves.size() == 1) {
    for (auto& c : curves)
      if (!c->isClosed())
        if (auto e = extended(*c, true, true)) c = std::move(e);
    return;
  }
  // A path: closed paths stay; open ones grow at their two ends.
  ZcGePoint3d s, e;
  const bool hasEnds = curves.front()->hasStartPoint(s) && curves.back()->hasEndPoint(e);
  if (hasEnds && s.isEqualTo(e)) return;
  if (auto f = extended(*curves.front(), true, false)) curves.front() = std::move(f);
  if (auto l = extended(*curves.back(), false, true)) curves.back() = std::move(l);
}

namespace {

// The extents of a curve along the axes that matter for an intersection
// (x, y, z; or two axes across the projection direction), widened so that
// a box of samples still holds the curve and touching curves still meet.
struct CurveSpan {
  double lo[3], hi[3];
  std::size_t index;
};

CurveSpan spanOf(const ZcGeCurve3d& c, std::size_t index, const ZcGeVector3d* axes, int axisCount) {
  CurveSpan s{};
  s.index = index;
  ZcGePoint3d p1, p2;
  c.boundBlock().getMinMaxPoints(p1, p2);
  const ZcGePoint3d lo(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::min(p1.z, p2.z));
  const ZcGePoint3d hi(std::max(p1.x, p2.x), std::max(p1.y, p2.y), std::max(p1.z, p2.z));
  const double margin = (hi - lo).length() * 0.02 + ZcGeContext::gTol.equalPoint() * 100.0 *
                                                         (1.0 + std::max(lo.asVector().length(), hi.asVector().length()) * 1e-6);
  for (int k = 0; k < axisCount; ++k) {
    double a = 0.0, b = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
      const ZcGePoint3d q((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
      const double d = q.asVector().dotProduct(axes[k]);
      if (corner == 0 || d < a) a = d;
      if (corner == 0 || d > b) b = d;
    }
    s.lo[k] = a - margin;
    s.hi[k] = b + margin;
  }
  return s;
}

bool finiteSpan(const CurveSpan& s, int axisCount) {
  for (int k = 0; k < axisCount; ++k)
    if (!std::isfinite(s.lo[k]) || !std::isfinite(s.hi[k])) return false;
  return true;
}

}  // namespace

void IntersectCurveLists(const GeCurveList& first, const GeCurveList& second, const ZcGeVector3d& projDir,
                         ZcGePoint3dArray& points) {
  // Only pieces whose extents overlap can meet: the candidate pairs come
  // from a sweep over the extents along the first axis (sorted by their
  // start), then are intersected in the order of the lists, so the points
  // (and which of two near ones is kept) are those of every pair in turn.
  ZcGeVector3d axes[3] = {ZcGeVector3d::kXAxis, ZcGeVector3d::kYAxis, ZcGeVector3d::kZAxis};
  int axisCount = 3;
  if (!projDir.isZeroLength()) {
    const ZcGeVector3d d = projDir.normal();
    axes[0] = d.perpVector().normal();
    axes[1] = d.crossProduct(axes[0]).normal();
    axisCount = 2;
  }
  std::vector<CurveSpan> a, b;
  a.reserve(first.size());
  b.reserve(second.size());
  bool usable = true;
  for (std::size_t i = 0; i < first.size() && usable; ++i) {
    a.push_back(spanOf(*first[i], i, axes, axisCount));
    usable = finiteSpan(a.back(), axisCount);
  }
  for (std::size_t j = 0; j < second.size() && usable; ++j) {
    b.push_back(spanOf(*second[j], j, axes, axisCount));
    usable = finiteSpan(b.back(), axisCount);
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  if (usable) {
    auto byStart = [](const CurveSpan& x, const CurveSpan& y) { return x.lo[0] < y.lo[0]; };
    std::sort(a.begin(), a.end(), byStart);
    std::sort(b.begin(), b.end(), byStart);
    auto overlap = [axisCount](const CurveSpan& x, const CurveSpan& y) {
      for (int k = 1; k < axisCount; ++k)
        if (x.hi[k] < y.lo[k] || y.hi[k] < x.lo[k]) return false;
      return true;
    };
    // Each span meets the spans of the other list that start within it.
    std::size_t jb = 0;
    for (const CurveSpan& x : a) {
      while (jb < b.size() && b[jb].lo[0] < x.lo[0]) ++jb;
      for (std::size_t k = jb; k < b.size() && b[k].lo[0] <= x.hi[0]; ++k)
        if (overlap(x, b[k])) pairs.emplace_back(x.index, b[k].index);
    }
    std::size_t ja = 0;
    for (const CurveSpan& y : b) {
      while (ja < a.size() && a[ja].lo[0] <= y.lo[0]) ++ja;
      for (std::size_t k = ja; k < a.size() && a[k].lo[0] <= y.hi[0]; ++k)
        if (overlap(a[k], y)) pairs.emplace_back(a[k].index, y.index);
    }
    std::sort(pairs.begin(), pairs.end());
  } else {
    for (std::size_t i = 0; i < first.size(); ++i)
      for (std::size_t j = 0; j < second.size(); ++j) pairs.emplace_back(i, j);
  }
  PointMerger merged(points);
  for (const auto& [i, j] : pairs) {
    const ZcGeCurve3d& c1 = *first[i];
    const ZcGeCurve3d& c2 = *second[j];
    if (projDir.isZeroLength()) {
      ZcGePoint3dArray exact;
      if (c1.intersectWithCurve(c2, exact)) {
        for (int k = 0; k < exact.length(); ++k) merged.add(exact[k]);
        continue;
      }
    }
    ZcGeCurveCurveInt3d cci(c1, c2, projDir.isZeroLength() ? ZcGeVector3d::kIdentity : projDir);
    for (int k = 0; k < cci.numIntPoints(); ++k) merged.add(cci.intPoint(k));
  }
}

Zcad::ErrorStatus IntersectEntities(const ZcDbEntity* thisEntity, const ZcDbEntity* argEntity,
                                    ZcDb::Intersect intType, const ZcGePlane* projPlane, ZcGePoint3dArray& points) {
  if (thisEntity == nullptr || argEntity == nullptr) return Zcad::eNullEntityPointer;
  if (intType < ZcDb::kOnBothOperands || intType > ZcDb::kExtendBoth) return Zcad::eInvalidInput;
  GeCurveList mine, theirs;
  Zcad::ErrorStatus es = EntityIntersectionCurves(thisEntity, mine);
  if (es != Zcad::eOk) return es;
  es = EntityIntersectionCurves(argEntity, theirs);
  if (es != Zcad::eOk) return es;
  if (intType == ZcDb::kExtendThis || intType == ZcDb::kExtendBoth)
    ExtendIntersectionCurves(mine, ZcDbCurve::cast(thisEntity) != nullptr);
  if (intType == ZcDb::kExtendArg || intType == ZcDb::kExtendBoth)
    ExtendIntersectionCurves(theirs, ZcDbCurve::cast(argEntity) != nullptr);
  ZcGeVector3d dir = ZcGeVector3d::kIdentity;
  if (projPlane != nullptr) {
    dir = projPlane->normal();
    if (dir.isZeroLength()) return Zcad::eInvalidInput;
  }
  IntersectCurveLists(mine, theirs, dir, points);
  return Zcad::eOk;
}

}  // namespace kxp
