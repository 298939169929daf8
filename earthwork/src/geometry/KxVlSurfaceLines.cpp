// Joining and cutting of lines across a cross section through the host's
// lightweight polylines.
#include "KxVlSurfaceLines.h"

#include <db/entities/Line.h>
#include <db/entities/Polyline.h>
#include <ge/Curve3d.h>
#include <ge/GeTol.h>

#include <cmath>
#include <memory>

namespace {

ZcDbPolyline* vlPolylineOf(const ZcGePoint2dArray& points) {
  auto* polyline = new ZcDbPolyline();
  for (const ZcGePoint2d& p : points) polyline->addVertexAt(polyline->numVerts(), p);
  return polyline;
}

ZcGePoint2dArray vlVerticesOf(const ZcDbPolyline* polyline) {
  ZcGePoint2dArray points;
  if (polyline == nullptr) return points;
  for (unsigned int i = 0; i < polyline->numVerts(); ++i) {
    ZcGePoint2d p;
    if (polyline->getPointAt(i, p) == Zcad::eOk) points.append(p);
  }
  return points;
}

bool vlSamePoint(const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.isEqualTo(b, ZcGeContext::gTol); }

// Keeps only the points that lie on every given polyline's curve (all stay
// when a curve cannot be had).
void vlKeepPointsOn(ZcGePoint3dArray& points, const ZcDbPolyline* a, const ZcDbPolyline* b) {
  ZcGeCurve3d* ca = nullptr;
  ZcGeCurve3d* cb = nullptr;
  const bool haveA = a->getZcGeCurve(ca) == Zcad::eOk && ca != nullptr;
  const bool haveB = b == nullptr || (b->getZcGeCurve(cb) == Zcad::eOk && cb != nullptr);
  if (haveA && haveB) {
    for (int i = points.length() - 1; i >= 0; --i) {
      if (!ca->isOn(points[i], ZcGeContext::gTol) || (cb != nullptr && !cb->isOn(points[i], ZcGeContext::gTol)))
        points.removeAt(i);
    }
  }
  delete ca;
  delete cb;
}

// Takes the polylines out of a split result (anything else is deleted).
std::vector<ZcDbPolyline*> vlPiecesOf(ZcDbVoidPtrArray& parts) {
  std::vector<ZcDbPolyline*> pieces;
  for (void* part : parts) {
    auto* entity = static_cast<ZcDbEntity*>(part);
    if (ZcDbPolyline* polyline = ZcDbPolyline::cast(entity); polyline != nullptr) pieces.push_back(polyline);
    else delete entity;
  }
  parts.removeAll();
  return pieces;
}

void vlDeleteAll(std::vector<ZcDbPolyline*>& pieces) {
  for (ZcDbPolyline* p : pieces) delete p;
  pieces.clear();
}

void vlAppendSkippingRepeats(ZcGePoint2dArray& to, const ZcGePoint2dArray& points) {
  for (const ZcGePoint2d& p : points)
    if (to.isEmpty() || !vlSamePoint(to.last(), p)) to.append(p);
}

// Lines that meet or stay apart: `before` ends where or before `after` starts.
int vlJoinApart(const ZcGePoint2dArray& before, const ZcGePoint2dArray& after, kxvl::LineList& result) {
  result.append(before);
  if (after.first().x > before.last().x) {
    result.append(after);
    return 0;
  }
  ZcGePoint2dArray& joined = result.last();
  joined.append(after);
  if (vlSamePoint(before.last(), after.first())) {
    joined.removeAt(before.length());
    return 1;
  }
  return 0;
}

}  // namespace

namespace kxvl {

double elevationAt(ZcDbPolyline* polyline, double x) {
  if (polyline == nullptr) return kNoElevation;
  ZcDbLine vertical(ZcGePoint3d(x, 0.0, 0.0), ZcGePoint3d(x, 1.0, 0.0));
  ZcGePoint3dArray points;
  polyline->intersectWith(&vertical, ZcDb::kExtendArg, points);
  return points.isEmpty() ? kNoElevation : points.first().y;
}

void trimPolyAt(ZcDbPolyline* polyline, double x, ZcDbPolyline*& left, ZcDbPolyline*& right) {
  left = nullptr;
  right = nullptr;
  ZcGePoint3dArray points;
  if (polyline != nullptr) {
    ZcDbLine vertical(ZcGePoint3d(x, 0.0, 0.0), ZcGePoint3d(x, 1.0, 0.0));
    if (polyline->intersectWith(&vertical, ZcDb::kExtendArg, points) == Zcad::eOk && !points.isEmpty())
      vlKeepPointsOn(points, polyline, nullptr);
  }
  if (points.isEmpty()) {
    left = new ZcDbPolyline();
    right = new ZcDbPolyline();
    return;
  }
  ZcDbVoidPtrArray parts;
  if (polyline->getSplitCurves(points, parts) != Zcad::eOk) {
    vlPiecesOf(parts);  // whatever a failed split left
    for (ZcGePoint3d& p : points) {
      ZcGePoint3d closest;
      if (polyline->getClosestPointTo(p, closest, false) == Zcad::eOk) p = closest;
    }
    ZcDbVoidPtrArray again;
    if (polyline->getSplitCurves(points, again) == Zcad::eOk) parts = again;
    else vlPiecesOf(again);
  }
  std::vector<ZcDbPolyline*> pieces = vlPiecesOf(parts);
  if (pieces.empty()) {
    left = new ZcDbPolyline();
    right = new ZcDbPolyline();
    return;
  }
  if (pieces.size() == 1) {
    ZcGePoint2d first;
    const bool toLeft = pieces[0]->numVerts() > 0 && pieces[0]->getPointAt(0, first) == Zcad::eOk && x > first.x;
    (toLeft ? left : right) = pieces[0];
    (toLeft ? right : left) = new ZcDbPolyline();
    return;
  }
  left = pieces[0];
  right = pieces[1];
  for (std::size_t i = 2; i < pieces.size(); ++i) {
    for (const ZcGePoint2d& p : vlVerticesOf(pieces[i])) right->addVertexAt(right->numVerts(), p);
    delete pieces[i];
  }
}

int joinSurfacePolyline(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result, int upper,
                        LineList* below, LineList* above) {
  if (first.isEmpty() || second.isEmpty()) {
    // Not a line: what there is passes through.
    if (!first.isEmpty()) result.append(first);
    if (!second.isEmpty()) result.append(second);
    return 0;
  }
  const double a0 = first.first().x, a1 = first.last().x;
  const double b0 = second.first().x, b1 = second.last().x;
  if (b0 >= a1) return vlJoinApart(first, second, result);
  if (a0 >= b1) return vlJoinApart(second, first, result);

  std::unique_ptr<ZcDbPolyline> pa(vlPolylineOf(first));
  std::unique_ptr<ZcDbPolyline> pb(vlPolylineOf(second));
  ZcGePoint2dArray leftOverhang, rightOverhang;
  auto cut = [](std::unique_ptr<ZcDbPolyline>& poly, double x, bool keepRight, ZcGePoint2dArray& overhang) {
    ZcDbPolyline* left = nullptr;
    ZcDbPolyline* right = nullptr;
    trimPolyAt(poly.get(), x, left, right);
    poly.reset(vlPolylineOf(vlVerticesOf(keepRight ? right : left)));
    overhang = vlVerticesOf(keepRight ? left : right);
    delete left;
    delete right;
  };
  if (b0 > a0) cut(pa, b0, true, leftOverhang);
  else if (a0 > b0) cut(pb, a0, true, leftOverhang);
  if (a1 > b1) cut(pa, b1, false, rightOverhang);
  else if (b1 > a1) cut(pb, a1, false, rightOverhang);

  std::vector<ZcDbPolyline*> firstPieces, secondPieces;
  ZcGePoint3dArray crossings;
  if (pa->intersectWith(pb.get(), ZcDb::kOnBothOperands, crossings) == Zcad::eOk && !crossings.isEmpty()) {
    vlKeepPointsOn(crossings, pa.get(), pb.get());
    ZcDbVoidPtrArray partsA, partsB;
    if (pa->getSplitCurves(crossings, partsA) == Zcad::eOk) firstPieces = vlPiecesOf(partsA);
    else vlPiecesOf(partsA);
    if (pb->getSplitCurves(crossings, partsB) == Zcad::eOk) secondPieces = vlPiecesOf(partsB);
    else vlPiecesOf(partsB);
  }
  if (firstPieces.empty()) {
    firstPieces.push_back(vlPolylineOf(vlVerticesOf(pa.get())));
    secondPieces.push_back(vlPolylineOf(vlVerticesOf(pb.get())));
  }
  for (std::vector<ZcDbPolyline*>* list : {&firstPieces, &secondPieces}) {
    for (auto it = list->begin(); it != list->end();) {
      if ((*it)->isClosed()) {
        delete *it;
        it = list->erase(it);
      } else {
        ++it;
      }
    }
  }

  const double tol = ZcGeContext::gTol.equalPoint();
  ZcGePoint2dArray joined = leftOverhang;
  const std::size_t pairs = std::min(firstPieces.size(), secondPieces.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    ZcDbPolyline* pieceA = firstPieces[i];
    ZcDbPolyline* pieceB = secondPieces[i];
    const ZcGePoint2dArray va = vlVerticesOf(pieceA);
    const ZcGePoint2dArray vb = vlVerticesOf(pieceB);
    if (va.isEmpty()) continue;
    const double xm = (va.first().x + va.last().x) * 0.5;
    const double u = elevationAt(pieceA, xm);
    const double v = elevationAt(pieceB, xm);
    const bool firstBelow = v > u;
    const ZcGePoint2dArray& upperPiece = firstBelow ? vb : va;
    const ZcGePoint2dArray& lowerPiece = firstBelow ? va : vb;
    const ZcGePoint2dArray& chosen = upper != 0 ? upperPiece : lowerPiece;
    const ZcGePoint2dArray& other = upper != 0 ? lowerPiece : upperPiece;
    joined.append(chosen);
    LineList* regions = firstBelow ? below : above;
    if (regions != nullptr && std::fabs(u - v) > tol) {
      ZcGePoint2dArray ring;
      vlAppendSkippingRepeats(ring, chosen);
      for (int k = other.length() - 1; k >= 0; --k)
        if (ring.isEmpty() || !vlSamePoint(ring.last(), other[k])) ring.append(other[k]);
      if (!ring.isEmpty() && !vlSamePoint(ring.first(), ring.last())) ring.append(ring.first());
      regions->append(ring);
    }
  }
  joined.append(rightOverhang);
  vlDeleteAll(firstPieces);
  vlDeleteAll(secondPieces);

  ZcGePoint2dArray cleaned;
  vlAppendSkippingRepeats(cleaned, joined);
  result.append(cleaned);
  return 1;
}

}  // namespace kxvl
