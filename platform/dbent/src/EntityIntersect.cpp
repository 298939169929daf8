#include <db/entities/EntityIntersect.h>

#include <db/entities/Curve.h>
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

void mergePoint(ZcGePoint3dArray& points, const ZcGePoint3d& p) {
  const double tol = ZcGeContext::gTol.equalPoint() * 100.0;
  for (int i = 0; i < points.length(); ++i)
    if (points[i].distanceTo(p) <= tol * (1.0 + p.asVector().length() * 1e-6)) return;
  points.append(p);
}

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

void IntersectCurveLists(const GeCurveList& first, const GeCurveList& second, const ZcGeVector3d& projDir,
                         ZcGePoint3dArray& points) {
  for (const auto& a : first) {
    for (const auto& b : second) {
      if (projDir.isZeroLength()) {
        ZcGePoint3dArray exact;
        if (a->intersectWithCurve(*b, exact)) {
          for (int i = 0; i < exact.length(); ++i) mergePoint(points, exact[i]);
          continue;
        }
      }
      ZcGeCurveCurveInt3d cci(*a, *b, projDir.isZeroLength() ? ZcGeVector3d::kIdentity : projDir);
      for (int i = 0; i < cci.numIntPoints(); ++i) mergePoint(points, cci.intPoint(i));
    }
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
