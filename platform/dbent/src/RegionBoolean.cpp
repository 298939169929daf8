#include "RegionBoolean.h"

#include <algorithm>
#include <cmath>

namespace kxp::ent {

namespace {

constexpr double kPiB = 3.14159265358979323846;

double cross2(const ZcGeVector2d& u, const ZcGeVector2d& v) { return u.x * v.y - u.y * v.x; }

BulgeSeg reversed(const BulgeSeg& s) { return BulgeSeg(s.b, s.a, -s.bulge); }

// The distance from p to the segment, and the segment's parameter there.
double distanceTo(const BulgeSeg& s, const ZcGePoint2d& p, double& t) {
  t = s.closestT(p);
  return s.point(t).distanceTo(p);
}

// The points where the infinite carriers (line or full circle) of two
// segments meet; overlapping carriers give the other segment's end points.
void carrierPoints(const BulgeSeg& s, const BulgeSeg& o, double tol, std::vector<ZcGePoint2d>& pts) {
  // The end points of each segment (touching and overlaps).
  pts.push_back(o.a);
  pts.push_back(o.b);
  pts.push_back(s.a);
  pts.push_back(s.b);
  const bool sa = s.isArc(), oa = o.isArc();
  if (!sa && !oa) {
    const ZcGeVector2d d1 = s.b - s.a, d2 = o.b - o.a;
    const double den = cross2(d1, d2);
    if (std::fabs(den) <= 1e-300) return;
    const double u = cross2(o.a - s.a, d2) / den;
    pts.push_back(s.a + d1 * u);
    return;
  }
  if (sa && oa) {
    const ZcGePoint2d c1 = s.center(), c2 = o.center();
    const double r1 = s.radius(), r2 = o.radius();
    const ZcGeVector2d d = c2 - c1;
    const double dist = d.length();
    if (dist <= tol || dist > r1 + r2 + tol || dist < std::fabs(r1 - r2) - tol) return;
    const double along = (dist * dist + r1 * r1 - r2 * r2) / (2.0 * dist);
    const double h = std::sqrt(std::max(0.0, r1 * r1 - along * along));
    const ZcGeVector2d e = d / dist;
    const ZcGePoint2d m = c1 + e * along;
    const ZcGeVector2d perp(-e.y, e.x);
    if (h <= std::sqrt(2.0 * std::max(r1, r2) * tol)) {
      // Tangent circles (within tol of each other over the whole span
      // between the two roots): one point, not two a rounding apart.
      pts.push_back(m);
      return;
    }
    pts.push_back(m + perp * h);
    pts.push_back(m - perp * h);
    return;
  }
  const BulgeSeg& line = sa ? o : s;
  const BulgeSeg& arc = sa ? s : o;
  const ZcGePoint2d c = arc.center();
  const double r = arc.radius();
  const ZcGeVector2d d = line.b - line.a;
  const double l2 = d.lengthSqrd();
  if (l2 <= 0.0) return;
  const ZcGeVector2d f = line.a - c;
  const double B = f.dotProduct(d) / l2, C = (f.lengthSqrd() - r * r) / l2;
  const double disc = B * B - C;
  if (disc < -tol / std::sqrt(l2)) return;
  const double root = std::sqrt(std::max(0.0, disc));
  if (root * std::sqrt(l2) <= std::sqrt(2.0 * r * tol)) {
    // A tangent line (within tol of the circle over the whole span between
    // the two roots): one point, not two a rounding apart.
    pts.push_back(line.a + d * -B);
    return;
  }
  pts.push_back(line.a + d * (-B + root));
  pts.push_back(line.a + d * (-B - root));
}

// Whether a ray from p crosses the segment at a point of it (ray direction
// at an odd angle so that hitting an end point exactly is not a concern).
int rayCrossings(const BulgeSeg& s, const ZcGePoint2d& p) {
  const ZcGeVector2d dir(std::cos(0.7137), std::sin(0.7137));
  if (!s.isArc()) {
    const ZcGeVector2d e = s.b - s.a;
    const double den = cross2(dir, e);
    if (den == 0.0) return 0;
    const ZcGeVector2d w = s.a - p;
    const double sRay = cross2(w, e) / den;
    const double u = cross2(w, dir) / den;
    return sRay > 0.0 && u >= 0.0 && u < 1.0 ? 1 : 0;
  }
  const ZcGePoint2d c = s.center();
  const double r = s.radius();
  const ZcGeVector2d f = p - c;
  const double B = f.dotProduct(dir), C = f.lengthSqrd() - r * r;
  const double disc = B * B - C;
  if (disc <= 0.0) return 0;
  const double root = std::sqrt(disc);
  int count = 0;
  const double phi = s.sweep(), a0 = s.startAngle();
  for (double sRay : {-B - root, -B + root}) {
    if (!(sRay > 0.0)) continue;
    const ZcGePoint2d q = p + dir * sRay;
    double rel = std::atan2(q.y - c.y, q.x - c.x) - a0;
    if (phi > 0.0) {
      rel = std::fmod(rel, 2.0 * kPiB);
      if (rel < 0.0) rel += 2.0 * kPiB;
      if (rel < phi) ++count;
    } else {
      rel = std::fmod(-rel, 2.0 * kPiB);
      if (rel < 0.0) rel += 2.0 * kPiB;
      if (rel < -phi) ++count;
    }
  }
  return count;
}

// Where the middle of a piece lies with respect to an area.
enum class Where { kInside, kOutside, kSameBoundary, kOppositeBoundary };

Where classify(const BulgeSeg& piece, const std::vector<AreaLoop>& area, double tol) {
  const ZcGePoint2d m = piece.point(0.5);
  for (const AreaLoop& l : area)
    for (const BulgeSeg& s : l.segs) {
      double t = 0.0;
      if (distanceTo(s, m, t) <= tol) {
        const ZcGeVector2d mine = piece.deriv1(0.5), theirs = s.deriv1(t);
        return mine.dotProduct(theirs) >= 0.0 ? Where::kSameBoundary : Where::kOppositeBoundary;
      }
    }
  return AreaContains(area, m) ? Where::kInside : Where::kOutside;
}

// The pieces of the loops of area split where other's segments meet them.
std::vector<BulgeSeg> splitPieces(const std::vector<AreaLoop>& area, const std::vector<AreaLoop>& other, double tol) {
  std::vector<BulgeSeg> out;
  for (const AreaLoop& l : area)
    for (const BulgeSeg& s : l.segs) {
      std::vector<double> ts{0.0, 1.0};
      for (const AreaLoop& ol : other)
        for (const BulgeSeg& o : ol.segs) {
          std::vector<ZcGePoint2d> cand;
          carrierPoints(s, o, tol, cand);
          for (const ZcGePoint2d& q : cand) {
            double ts1 = 0.0, to1 = 0.0;
            if (distanceTo(s, q, ts1) <= tol && distanceTo(o, q, to1) <= tol) ts.push_back(ts1);
          }
        }
      std::sort(ts.begin(), ts.end());
      std::vector<double> cuts{0.0};
      for (double t : ts) {
        if (!(t > 0.0 && t < 1.0)) continue;
        const ZcGePoint2d q = s.point(t);
        if (q.distanceTo(s.point(cuts.back())) > tol && q.distanceTo(s.b) > tol) cuts.push_back(t);
      }
      cuts.push_back(1.0);
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        BulgeSeg piece = s.piece(cuts[i], cuts[i + 1]);
        if (i == 0) piece.a = s.a;  // the segment's own ends exactly
        if (i + 2 == cuts.size()) piece.b = s.b;
        out.push_back(piece);
      }
    }
  return out;
}

// Joins consecutive straight segments along one line.
std::vector<BulgeSeg> mergeCollinear(const std::vector<BulgeSeg>& segs, double tol) {
  std::vector<BulgeSeg> out;
  for (const BulgeSeg& s : segs) {
    if (!out.empty() && !out.back().isArc() && !s.isArc()) {
      const BulgeSeg& p = out.back();
      const ZcGeVector2d u = p.b - p.a, v = s.b - s.a;
      if (u.dotProduct(v) > 0.0 && std::fabs(cross2(u, v)) <= tol * (u.length() + v.length())) {
        out.back().b = s.b;
        continue;
      }
    }
    out.push_back(s);
  }
  // Across the loop's start.
  while (out.size() > 2 && !out.back().isArc() && !out.front().isArc()) {
    const ZcGeVector2d u = out.back().b - out.back().a, v = out.front().b - out.front().a;
    if (!(u.dotProduct(v) > 0.0 && std::fabs(cross2(u, v)) <= tol * (u.length() + v.length()))) break;
    out.front().a = out.back().a;
    out.pop_back();
  }
  return out;
}

}  // namespace

bool AreaContains(const std::vector<AreaLoop>& area, const ZcGePoint2d& p) {
  int crossings = 0;
  for (const AreaLoop& l : area)
    for (const BulgeSeg& s : l.segs) crossings += rayCrossings(s, p);
  return (crossings % 2) == 1;
}

bool CombineAreas(const std::vector<AreaLoop>& aIn, const std::vector<AreaLoop>& bIn, AreaOp op, double tol,
                  std::vector<AreaLoop>& out) {
  out.clear();
  // Material to the left of every boundary: outer loops counter-clockwise,
  // holes clockwise.
  auto oriented = [](const std::vector<AreaLoop>& in) {
    std::vector<AreaLoop> res = in;
    for (AreaLoop& l : res) {
      const bool ccw = ChainSignedArea(l.segs) > 0.0;
      if (ccw == l.hole) {
        std::vector<BulgeSeg> rev;
        for (auto it = l.segs.rbegin(); it != l.segs.rend(); ++it) rev.push_back(reversed(*it));
        l.segs.swap(rev);
      }
    }
    return res;
  };
  const std::vector<AreaLoop> a = oriented(aIn), b = oriented(bIn);

  std::vector<BulgeSeg> kept;
  for (const BulgeSeg& p : splitPieces(a, b, tol)) {
    const Where w = classify(p, b, tol);
    switch (op) {
      case AreaOp::kUnite:
        if (w == Where::kOutside || w == Where::kSameBoundary) kept.push_back(p);
        break;
      case AreaOp::kIntersect:
        if (w == Where::kInside || w == Where::kSameBoundary) kept.push_back(p);
        break;
      case AreaOp::kSubtract:
        if (w == Where::kOutside || w == Where::kOppositeBoundary) kept.push_back(p);
        break;
    }
  }
  // The other operand's pieces; shared boundaries came from the first.
  for (const BulgeSeg& p : splitPieces(b, a, tol)) {
    const Where w = classify(p, a, tol);
    switch (op) {
      case AreaOp::kUnite:
        if (w == Where::kOutside) kept.push_back(p);
        break;
      case AreaOp::kIntersect:
        if (w == Where::kInside) kept.push_back(p);
        break;
      case AreaOp::kSubtract:
        if (w == Where::kInside) kept.push_back(reversed(p));
        break;
    }
  }

  // Chain the pieces into loops. Where several pieces leave one point, take
  // the one that turns most to the right of the arriving direction: that
  // keeps loops that only touch at a point apart.
  std::vector<bool> used(kept.size(), false);
  for (std::size_t first = 0; first < kept.size(); ++first) {
    if (used[first]) continue;
    AreaLoop loop;
    used[first] = true;
    loop.segs.push_back(kept[first]);
    const ZcGePoint2d start = kept[first].a;
    for (std::size_t guard = 0; guard <= kept.size(); ++guard) {
      const BulgeSeg& last = loop.segs.back();
      if (last.b.distanceTo(start) <= tol * 4.0) break;
      const ZcGeVector2d in = last.deriv1(1.0);
      long best = -1;
      double bestTurn = 0.0;
      for (std::size_t k = 0; k < kept.size(); ++k) {
        if (used[k] || kept[k].a.distanceTo(last.b) > tol * 4.0) continue;
        const ZcGeVector2d outDir = kept[k].deriv1(0.0);
        const double turn = std::atan2(cross2(in, outDir), in.dotProduct(outDir));  // left positive
        if (best < 0 || turn < bestTurn) {
          best = static_cast<long>(k);
          bestTurn = turn;
        }
      }
      if (best < 0) {
        out.clear();
        return false;
      }
      used[static_cast<std::size_t>(best)] = true;
      loop.segs.push_back(kept[static_cast<std::size_t>(best)]);
    }
    if (loop.segs.back().b.distanceTo(start) > tol * 4.0) {
      out.clear();
      return false;
    }
    // Close exactly.
    loop.segs.back().b = start;
    for (std::size_t i = 0; i + 1 < loop.segs.size(); ++i) loop.segs[i + 1].a = loop.segs[i].b;
    loop.segs = mergeCollinear(loop.segs, tol);
    const double area = ChainSignedArea(loop.segs);
    if (std::fabs(area) <= tol * tol) continue;
    loop.hole = area < 0.0;
    out.push_back(std::move(loop));
  }
  return true;
}

}  // namespace kxp::ent
