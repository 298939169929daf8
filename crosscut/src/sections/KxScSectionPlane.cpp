#include "KxScSectionPlane.h"

#include <algorithm>
#include <cmath>

namespace kxsc::plane {
namespace {

bool SamePoint(const ZcGePoint2d& p, const ZcGePoint2d& q) {
  return std::abs(p.x - q.x) <= kTol && std::abs(p.y - q.y) <= kTol;
}

// A position on a polyline: segment index and the parameter 0..1 in it.
struct Spot {
  int segment = 0;
  double t = 0.0;
  bool operator<(const Spot& o) const { return segment != o.segment ? segment < o.segment : t < o.t; }
};

ZcGePoint2d At(const Points& poly, const Spot& s) {
  if (poly.size() < 2) return poly.front();
  const ZcGePoint2d& p = poly[s.segment];
  const ZcGePoint2d& q = poly[s.segment + 1];
  return ZcGePoint2d(p.x + (q.x - p.x) * s.t, p.y + (q.y - p.y) * s.t);
}

// The first segment whose span of offsets reaches `x` (the polyline's
// offsets do not decrease).
int FirstSegmentReaching(const Points& poly, double x) {
  int lo = 0, hi = static_cast<int>(poly.size()) - 1;  // search the end vertex of the segment
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (poly[mid + 1].x < x) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Where a point lies on the polyline: the first segment that passes it.
bool Locate(const Points& poly, const ZcGePoint2d& point, Spot& spot) {
  if (poly.size() < 2) {
    spot = Spot{};
    return !poly.empty() && SamePoint(poly.front(), point);
  }
  const int last = static_cast<int>(poly.size()) - 2;
  for (int i = FirstSegmentReaching(poly, point.x - kTol); i <= last && poly[i].x <= point.x + kTol; ++i) {
    const ZcGePoint2d& p = poly[i];
    const ZcGePoint2d& q = poly[i + 1];
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((point.x - p.x) * dx + (point.y - p.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    if (SamePoint(ZcGePoint2d(p.x + dx * t, p.y + dy * t), point)) {
      spot = Spot{i, t};
      return true;
    }
  }
  return false;
}

// The part of a polyline between two positions, into `out`.
void BetweenInto(const Points& poly, const Spot& from, const Spot& to, Points& out) {
  out.clear();
  if (poly.size() < 2) {
    out = poly;
    return;
  }
  out.reserve(static_cast<std::size_t>(to.segment - from.segment) + 2);
  out.push_back(At(poly, from));
  for (int i = from.segment + 1; i <= to.segment; ++i)
    if (!SamePoint(out.back(), poly[i])) out.push_back(poly[i]);
  const ZcGePoint2d end = At(poly, to);
  if (!SamePoint(out.back(), end) || out.size() == 1) out.push_back(end);
}

Points Between(const Points& poly, const Spot& from, const Spot& to) {
  Points out;
  BetweenInto(poly, from, to, out);
  return out;
}

Spot StartSpot() { return Spot{0, 0.0}; }
Spot EndSpot(const Points& poly) {
  return poly.size() < 2 ? Spot{} : Spot{static_cast<int>(poly.size()) - 2, 1.0};
}

// Splitting at the recorded cut points: between the first and the last one
// when there are two; from a single inner cut point to the end.
bool Clip(const Points& poly, const std::vector<ZcGePoint2d>& cuts, Points& clipped) {
  std::vector<Spot> spots;
  for (const ZcGePoint2d& c : cuts) {
    Spot s;
    if (!Locate(poly, c, s)) return false;
    spots.push_back(s);
  }
  std::sort(spots.begin(), spots.end());
  const ZcGePoint2d first = poly.front(), last = poly.back();
  auto atStart = [&](const Spot& s) { return SamePoint(At(poly, s), first); };
  auto atEnd = [&](const Spot& s) { return SamePoint(At(poly, s), last); };
  if (spots.size() == 1) {
    if (atStart(spots[0]) || atEnd(spots[0])) clipped = poly;
    else BetweenInto(poly, spots[0], EndSpot(poly), clipped);
    return true;
  }
  BetweenInto(poly, spots.front(), spots.back(), clipped);
  return true;
}

struct Crossing {
  Spot onA, onB;
  ZcGePoint2d point;
};

// Segment against segment; collinear overlaps give their two ends.
void IntersectSegments(const Points& a, int i, const Points& b, int j, std::vector<Crossing>& out) {
  const ZcGePoint2d &p = a[i], &p2 = a[i + 1], &q = b[j], &q2 = b[j + 1];
  const double rx = p2.x - p.x, ry = p2.y - p.y, sx = q2.x - q.x, sy = q2.y - q.y;
  const double denom = rx * sy - ry * sx;
  const double qpx = q.x - p.x, qpy = q.y - p.y;
  const double rr = rx * rx + ry * ry, ss = sx * sx + sy * sy;
  const double scale = std::max(1.0, std::sqrt(rr * ss));
  if (std::abs(denom) > 1e-14 * scale) {
    const double t = (qpx * sy - qpy * sx) / denom;
    const double u = (qpx * ry - qpy * rx) / denom;
    const double et = rr > 0 ? kTol / std::sqrt(rr) : 0.0, eu = ss > 0 ? kTol / std::sqrt(ss) : 0.0;
    if (t < -et || t > 1 + et || u < -eu || u > 1 + eu) return;
    const Spot sa{i, std::clamp(t, 0.0, 1.0)}, sb{j, std::clamp(u, 0.0, 1.0)};
    out.push_back(Crossing{sa, sb, At(a, sa)});
    return;
  }
  // Parallel: only collinear overlaps count.
  if (std::abs(qpx * ry - qpy * rx) > kTol * std::max(1.0, std::sqrt(rr))) return;
  if (rr == 0.0 || ss == 0.0) return;
  for (const ZcGePoint2d* e : {&q, &q2}) {
    const double t = ((e->x - p.x) * rx + (e->y - p.y) * ry) / rr;
    if (t < 0 || t > 1) continue;
    const double u = ((e->x - q.x) * sx + (e->y - q.y) * sy) / ss;
    out.push_back(Crossing{Spot{i, t}, Spot{j, std::clamp(u, 0.0, 1.0)}, *e});
  }
  for (const ZcGePoint2d* e : {&p, &p2}) {
    const double u = ((e->x - q.x) * sx + (e->y - q.y) * sy) / ss;
    if (u < 0 || u > 1) continue;
    const double t = ((e->x - p.x) * rx + (e->y - p.y) * ry) / rr;
    out.push_back(Crossing{Spot{i, std::clamp(t, 0.0, 1.0)}, Spot{j, u}, *e});
  }
}

// All crossings of two polylines whose offsets do not decrease: a sweep
// over both in offset order, so each segment meets only its neighbours.
void CrossingsInto(const Points& a, const Points& b, std::vector<Crossing>& out) {
  out.clear();
  if (a.size() < 2 || b.size() < 2) return;
  const int na = static_cast<int>(a.size()) - 1, nb = static_cast<int>(b.size()) - 1;
  int j0 = 0;
  for (int i = 0; i < na; ++i) {
    const double lo = a[i].x - kTol, hi = a[i + 1].x + kTol;
    while (j0 < nb && b[j0 + 1].x < lo) ++j0;
    for (int j = j0; j < nb && b[j].x <= hi; ++j) IntersectSegments(a, i, b, j, out);
  }
}

// Split points of one polyline, in its order, without repeats and without
// its own ends (`spots` is sorted in place).
void SplitSpotsInto(const Points& poly, std::vector<Spot>& spots, std::vector<Spot>& kept) {
  std::sort(spots.begin(), spots.end());
  kept.clear();
  for (const Spot& s : spots) {
    const ZcGePoint2d p = At(poly, s);
    if (SamePoint(p, poly.front()) || SamePoint(p, poly.back())) continue;
    if (!kept.empty() && SamePoint(At(poly, kept.back()), p)) continue;
    kept.push_back(s);
  }
}

std::vector<Points> Pieces(const Points& poly, const std::vector<Spot>& spots) {
  std::vector<Points> pieces;
  pieces.reserve(spots.size() + 1);
  Spot from = StartSpot();
  for (const Spot& s : spots) {
    pieces.push_back(Between(poly, from, s));
    from = s;
  }
  pieces.push_back(Between(poly, from, EndSpot(poly)));
  return pieces;
}

double Length(const Points& poly) {
  double length = 0;
  for (std::size_t i = 1; i < poly.size(); ++i) length += poly[i - 1].distanceTo(poly[i]);
  return length;
}

ZcGePoint2d AtLength(const Points& poly, double along) {
  for (std::size_t i = 1; i < poly.size(); ++i) {
    const double d = poly[i - 1].distanceTo(poly[i]);
    if (along <= d && d > 0) {
      const double t = along / d;
      return ZcGePoint2d(poly[i - 1].x + (poly[i].x - poly[i - 1].x) * t,
                         poly[i - 1].y + (poly[i].y - poly[i - 1].y) * t);
    }
    along -= d;
  }
  return poly.back();
}

// The region between two pieces that share their ends: its outline (a, then
// b backwards, closed) into `outline`, its area and whether it is fill.
void EvaluateInto(const Points& a, const Points& b, Points& outline, Region& region) {
  const ZcGePoint2d m = AtLength(a, Length(a) / 2);
  double qy = 0;
  const bool met = verticalHit(b, m.x, qy);
  outline.clear();
  outline.reserve(a.size() + b.size() + 1);
  outline.insert(outline.end(), a.begin(), a.end());
  outline.insert(outline.end(), b.rbegin(), b.rend());
  if (!SamePoint(outline.back(), outline.front())) outline.push_back(outline.front());
  double twice = 0;
  for (std::size_t i = 1; i < outline.size(); ++i)
    twice += outline[i - 1].x * outline[i].y - outline[i].x * outline[i - 1].y;
  region.area = std::abs(twice) / 2;
  // Where the vertical through the middle misses the other piece, the
  // other piece's point is the middle itself: the region counts as cut.
  region.fill = met && m.y > qy;
}

}  // namespace

bool verticalHit(const Points& poly, double x, double& y, int* segment) {
  // A single point has no segment for the line to cross.
  if (poly.size() < 2) return false;
  const auto byOffset = [](const ZcGePoint2d& p, const ZcGePoint2d& q) { return p.x < q.x; };
  if (!std::is_sorted(poly.begin(), poly.end(), byOffset)) {
    // Points out of order (as a file may hold them): the first segment, in
    // the polyline's order, that spans the offset.
    for (std::size_t k = 0; k + 1 < poly.size(); ++k) {
      const ZcGePoint2d& p = poly[k];
      const ZcGePoint2d& q = poly[k + 1];
      if (x < std::min(p.x, q.x) - kTol || x > std::max(p.x, q.x) + kTol) continue;
      if (std::abs(q.x - p.x) <= kTol) y = p.y;
      else y = p.y + (q.y - p.y) * std::clamp((x - p.x) / (q.x - p.x), 0.0, 1.0);
      if (segment) *segment = static_cast<int>(k);
      return true;
    }
    return false;
  }
  if (x < poly.front().x - kTol || x > poly.back().x + kTol) return false;
  const int i = FirstSegmentReaching(poly, x - kTol);
  if (i >= static_cast<int>(poly.size()) - 1) return false;
  const ZcGePoint2d& p = poly[i];
  const ZcGePoint2d& q = poly[i + 1];
  if (q.x - p.x <= kTol) y = p.y;
  else y = p.y + (q.y - p.y) * std::clamp((x - p.x) / (q.x - p.x), 0.0, 1.0);
  if (segment) *segment = i;
  return true;
}

bool cutFill(Points& a, Points& b, std::vector<Region>& regions, bool outlines) {
  regions.clear();
  if (a.empty() || b.empty()) return false;
  std::vector<ZcGePoint2d> cuts;
  double y = 0;
  // Common start: the later start is carried onto the other section.
  if (b.front().x > a.front().x) {
    if (verticalHit(a, b.front().x, y)) {
      const ZcGePoint2d p(b.front().x, y);
      if (!SamePoint(p, b.front())) b.insert(b.begin(), p);
      cuts.push_back(p);
    }
  } else if (verticalHit(b, a.front().x, y)) {
    const ZcGePoint2d p(a.front().x, y);
    if (!SamePoint(p, a.front())) a.insert(a.begin(), p);
    cuts.push_back(p);
  }
  // Common end, likewise.
  if (a.back().x > b.back().x) {
    if (verticalHit(a, b.back().x, y)) {
      const ZcGePoint2d p(b.back().x, y);
      if (!SamePoint(p, b.back())) b.push_back(p);
      cuts.push_back(p);
    }
  } else if (verticalHit(b, a.back().x, y)) {
    const ZcGePoint2d p(a.back().x, y);
    if (!SamePoint(p, a.back())) a.push_back(p);
    cuts.push_back(p);
  }
  if (cuts.empty()) return false;

  // Scratch of the calls of this thread: the clipped sections, crossings,
  // split points and pieces of a large section are not allocated and
  // released anew on every call (the allocator would hand the freed pages
  // back to the system and fault them in again on the next call, a cost
  // that grows faster than the points).
  thread_local Points ca, cb, pieceA, pieceB, outline;
  thread_local std::vector<Crossing> crossings;
  thread_local std::vector<Spot> onA, onB, splitA, splitB;
  if (!Clip(a, cuts, ca) || !Clip(b, cuts, cb)) return false;

  auto add = [&](const Points& x, const Points& z) {
    Region region;
    EvaluateInto(x, z, outline, region);
    if (outlines) region.outline = outline;
    regions.push_back(std::move(region));
  };
  CrossingsInto(ca, cb, crossings);
  if (crossings.empty()) {
    add(ca, cb);
    return true;
  }
  onA.clear();
  onB.clear();
  for (const Crossing& c : crossings) {
    onA.push_back(c.onA);
    onB.push_back(c.onB);
  }
  SplitSpotsInto(ca, onA, splitA);
  SplitSpotsInto(cb, onB, splitB);
  if (splitA.size() == splitB.size()) {
    // The pieces pair in order: each pair is cut out and measured in turn.
    regions.reserve(splitA.size() + 1);
    for (std::size_t i = 0; i <= splitA.size(); ++i) {
      BetweenInto(ca, i == 0 ? StartSpot() : splitA[i - 1], i < splitA.size() ? splitA[i] : EndSpot(ca), pieceA);
      BetweenInto(cb, i == 0 ? StartSpot() : splitB[i - 1], i < splitB.size() ? splitB[i] : EndSpot(cb), pieceB);
      add(pieceA, pieceB);
    }
    return true;
  }
  // Pair the pieces that share both ends.
  const std::vector<Points> pa = Pieces(ca, splitA);
  const std::vector<Points> pb = Pieces(cb, splitB);
  std::size_t paired = 0;
  for (const Points& x : pa)
    for (const Points& z : pb)
      if (SamePoint(x.front(), z.front()) && SamePoint(x.back(), z.back())) {
        add(x, z);
        ++paired;
      }
  return paired > 0;
}

}  // namespace kxsc::plane
