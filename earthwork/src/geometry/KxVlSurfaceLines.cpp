// Joining and cutting of lines across a cross section through the host's
// lightweight polylines.
#include "KxVlSurfaceLines.h"
#include "KxVlSurfaceLinesPlain.h"

#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Curve3d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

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

// The straight pieces of a line (its vertex array) by offset: uniform
// buckets over the offsets, each piece listed in the buckets its offsets
// cover, so that the pieces near a point are found without a pass over the
// whole line. A line across a section runs mostly forward in offset, so the
// lists hold about two pieces each.
class VlPieceIndex {
 public:
  explicit VlPieceIndex(const ZcGePoint2dArray& points) : points_(points) {
    const int pieces = points.length() - 1;
    if (pieces < 1) return;
    x0_ = x1_ = points[0].x;
    for (const ZcGePoint2d& p : points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
    }
    // A line of no length has no curve to test points on: left to the host.
    bool length = false;
    for (int i = 0; i < pieces && !length; ++i) length = points[i].x != points[i + 1].x || points[i].y != points[i + 1].y;
    if (!length) return;
    buckets_ = pieces;
    width_ = (x1_ - x0_) / buckets_;
    if (!(width_ > 0.0) || !std::isfinite(width_)) buckets_ = 1, width_ = 1.0;
    std::vector<int> counts(static_cast<std::size_t>(buckets_) + 1, 0);
    for (int i = 0; i < pieces; ++i)
      for (int b = bucket(std::min(points[i].x, points[i + 1].x)); b <= bucket(std::max(points[i].x, points[i + 1].x)); ++b)
        ++counts[static_cast<std::size_t>(b) + 1];
    for (std::size_t b = 1; b < counts.size(); ++b) counts[b] += counts[b - 1];
    start_ = counts;
    items_.resize(static_cast<std::size_t>(counts.back()));
    for (int i = 0; i < pieces; ++i)
      for (int b = bucket(std::min(points[i].x, points[i + 1].x)); b <= bucket(std::max(points[i].x, points[i + 1].x)); ++b)
        items_[static_cast<std::size_t>(counts[static_cast<std::size_t>(b)]++)] = i;
    usable_ = true;
  }

  // The pieces whose extents, widened by reach, hold p, in their order along
  // the line; false when the index cannot answer (a non-finite value).
  bool near(const ZcGePoint2d& p, double reach, std::vector<int>& found) const {
    found.clear();
    if (!usable_ || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(reach)) return false;
    if (p.x + reach < x0_ || p.x - reach > x1_) return true;
    for (int b = bucket(p.x - reach); b <= bucket(p.x + reach); ++b) {
      for (int k = start_[static_cast<std::size_t>(b)]; k < start_[static_cast<std::size_t>(b) + 1]; ++k) {
        const int i = items_[static_cast<std::size_t>(k)];
        const ZcGePoint2d& a = points_[i];
        const ZcGePoint2d& c = points_[i + 1];
        if (p.x + reach >= std::min(a.x, c.x) && p.x - reach <= std::max(a.x, c.x) &&
            p.y + reach >= std::min(a.y, c.y) && p.y - reach <= std::max(a.y, c.y))
          found.push_back(i);
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return true;
  }

 private:
  int bucket(double x) const {
    const double b = std::floor((x - x0_) / width_);
    return b <= 0.0 ? 0 : b >= buckets_ - 1 ? buckets_ - 1 : static_cast<int>(b);
  }

  const ZcGePoint2dArray& points_;
  bool usable_ = false;
  int buckets_ = 1;
  double x0_ = 0.0, x1_ = 0.0, width_ = 1.0;
  std::vector<int> start_, items_;
};

// The tolerance of the polyline's own point look-up at a point.
double vlLookupTol(const ZcGePoint3d& p) {
  const double magnitude = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  return std::max(ZcGeContext::gTol.equalPoint() * 10.0, magnitude * 1e-12);
}

// Far enough around a point to hold every piece that a look-up at the point
// can pick (those within either tolerance of the point, with room).
double vlReach(const ZcGePoint3d& p) { return 4.0 * std::max(vlLookupTol(p), ZcGeContext::gTol.equalPoint()); }

// vlKeepPointsOn for two lines through their indexes: a point stays when it
// lies on a piece near it of each line.
void vlKeepPointsOnIndexed(ZcGePoint3dArray& points, const ZcGePoint2dArray& a, const VlPieceIndex& ia,
                           const ZcGePoint2dArray& b, const VlPieceIndex& ib, bool& answered) {
  answered = false;
  std::vector<bool> keep(static_cast<std::size_t>(points.length()), false);
  std::vector<int> found;
  auto onLine = [&](const ZcGePoint3d& p, const ZcGePoint2dArray& line, const VlPieceIndex& index, bool& ok) {
    ok = index.near(ZcGePoint2d(p.x, p.y), vlReach(p), found);
    if (!ok) return false;
    for (int i : found) {
      const ZcGePoint3d s(line[i].x, line[i].y, 0.0), e(line[i + 1].x, line[i + 1].y, 0.0);
      // Pieces of no length are left out of the curve, as the host does.
      if ((s.x != e.x || s.y != e.y) && ZcGeLineSeg3d(s, e).isOn(p, ZcGeContext::gTol)) return true;
    }
    return false;
  };
  for (int k = 0; k < points.length(); ++k) {
    bool okA = false, okB = false;
    const bool onA = onLine(points[k], a, ia, okA);
    if (!okA) return;
    const bool onB = onA && onLine(points[k], b, ib, okB);
    if (onA && !okB) return;
    keep[static_cast<std::size_t>(k)] = onA && onB;
  }
  for (int k = points.length() - 1; k >= 0; --k)
    if (!keep[static_cast<std::size_t>(k)]) points.removeAt(k);
  answered = true;
}

// The parameters of the points on the line (as the polyline's own look-up
// gives them, asked only of the pieces near each point); false when a point
// is not on the line or the index cannot answer.
bool vlParamsIndexed(const ZcGePoint3dArray& points, const ZcGePoint2dArray& line, const VlPieceIndex& index,
                     ZcGeDoubleArray& params) {
  std::vector<int> found;
  for (const ZcGePoint3d& p : points) {
    if (!index.near(ZcGePoint2d(p.x, p.y), vlReach(p), found)) return false;
    // The polyline's look-up: the first piece nearest the point, a later
    // one only when nearer by more than a thousandth of the tolerance.
    double best = std::numeric_limits<double>::infinity(), param = 0.0;
    const double tol = vlLookupTol(p);
    for (int i : found) {
      ZcDbPolyline piece;
      piece.addVertexAt(0, line[i]);
      piece.addVertexAt(1, line[i + 1]);
      double t = 0.0;
      if (piece.getParamAtPoint(p, t) != Zcad::eOk) continue;
      ZcGePoint3d at;
      if (piece.getPointAtParam(t, at) != Zcad::eOk) continue;
      const double d = ZcGePoint2d(at.x, at.y).distanceTo(ZcGePoint2d(p.x, p.y));
      if (d < best - tol * 1e-3) best = d, param = i + t;
    }
    if (!std::isfinite(best)) return false;
    params.append(param);
  }
  return true;
}

}  // namespace

namespace kxvl {

double elevationAt(ZcDbPolyline* polyline, double x) {
  if (polyline == nullptr) return kNoElevation;  // no polyline to ask (a crash): no elevation
  ZcDbLine vertical(ZcGePoint3d(x, 0.0, 0.0), ZcGePoint3d(x, 1.0, 0.0));
  ZcGePoint3dArray points;
  polyline->intersectWith(&vertical, ZcDb::kExtendArg, points);
  return points.isEmpty() ? kNoElevation : points.first().y;
}

void trimPolyAt(ZcDbPolyline* polyline, double x, ZcDbPolyline*& left, ZcDbPolyline*& right) {
  left = nullptr;
  right = nullptr;
  ZcGePoint3dArray points;
  // No polyline to cut (it would crash) gives no crossing: two empty parts.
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

namespace {

int vlJoin(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result, int upper,
           LineList* below, LineList* above, bool indexed) {
  if (first.isEmpty() || second.isEmpty()) {
    // Not a line: reading its first or last point would read past an empty
    // array (a crash), so what there is passes through unjoined.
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
    // Each crossing is checked and located among the pieces near it, or
    // (plain, or where the index cannot answer) over the whole lines.
    const ZcGePoint2dArray va = vlVerticesOf(pa.get()), vb = vlVerticesOf(pb.get());
    std::unique_ptr<VlPieceIndex> ia, ib;
    bool answered = false;
    if (indexed) {
      ia = std::make_unique<VlPieceIndex>(va);
      ib = std::make_unique<VlPieceIndex>(vb);
      vlKeepPointsOnIndexed(crossings, va, *ia, vb, *ib, answered);
    }
    if (!answered) vlKeepPointsOn(crossings, pa.get(), pb.get());
    auto split = [&](const ZcDbPolyline* poly, const ZcGePoint2dArray& line, const VlPieceIndex* index,
                     std::vector<ZcDbPolyline*>& pieces) {
      ZcDbVoidPtrArray parts;
      ZcGeDoubleArray params;
      Zcad::ErrorStatus es = Zcad::eOk;
      if (index != nullptr && vlParamsIndexed(crossings, line, *index, params)) es = poly->getSplitCurves(params, parts);
      else es = poly->getSplitCurves(crossings, parts);
      if (es == Zcad::eOk) pieces = vlPiecesOf(parts);
      else vlPiecesOf(parts);
    };
    split(pa.get(), va, ia.get(), firstPieces);
    split(pb.get(), vb, ib.get(), secondPieces);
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
    // A piece without vertices has no start or end point to read (a crash):
    // it pairs with nothing.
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

}  // namespace

int joinSurfacePolyline(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result, int upper,
                        LineList* below, LineList* above) {
  return vlJoin(first, second, result, upper, below, above, true);
}

int joinSurfacePolylinePlain(const ZcGePoint2dArray& first, const ZcGePoint2dArray& second, LineList& result,
                             int upper, LineList* below, LineList* above) {
  return vlJoin(first, second, result, upper, below, above, false);
}

}  // namespace kxvl
