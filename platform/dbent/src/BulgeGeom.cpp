// Plane geometry of bulge segments and the polyline offset builder.
#include "BulgeGeom.h"

#include <algorithm>
#include <limits>

namespace kxp::ent {

namespace {

constexpr double kPi2 = 6.283185307179586476925286766559;

double wrap2Pi(double a) {
  a = std::fmod(a, kPi2);
  if (a < 0.0) a += kPi2;
  return a;
}

double cross(const ZcGeVector2d& u, const ZcGeVector2d& v) { return u.x * v.y - u.y * v.x; }
double dot(const ZcGeVector2d& u, const ZcGeVector2d& v) { return u.x * v.x + u.y * v.y; }

}  // namespace

double BulgeSeg::closestT(const ZcGePoint2d& p) const {
  if (!isArc()) {
    const ZcGeVector2d ab = b - a;
    const double l2 = ab.lengthSqrd();
    if (l2 <= 0.0) return 0.0;
    return std::clamp(dot(p - a, ab) / l2, 0.0, 1.0);
  }
  const ZcGePoint2d c = center();
  const ZcGeVector2d v = p - c;
  if (v.lengthSqrd() == 0.0) return 0.0;  // every point of the arc is as close
  const double phi = sweep();
  double rel = std::atan2(v.y, v.x) - startAngle();
  rel = phi > 0.0 ? wrap2Pi(rel) : -wrap2Pi(-rel);
  const double t = rel / phi;
  if (t >= 0.0 && t <= 1.0) return t;
  return p.distanceTo(a) <= p.distanceTo(b) ? 0.0 : 1.0;
}

double BulgeSeg::extendedT(const ZcGePoint2d& p) const {
  if (!isArc()) {
    const ZcGeVector2d ab = b - a;
    const double l2 = ab.lengthSqrd();
    return l2 > 0.0 ? dot(p - a, ab) / l2 : 0.0;
  }
  const ZcGePoint2d c = center();
  const ZcGeVector2d v = p - c;
  const double phi = sweep();
  double rel = std::atan2(v.y, v.x) - startAngle();
  rel = phi > 0.0 ? wrap2Pi(rel) : -wrap2Pi(-rel);
  double t = rel / phi;
  // The missing part of the circle is shared between the two ends.
  const double gap = (kPi2 - std::fabs(phi)) / std::fabs(phi);
  if (t > 1.0 + gap / 2.0) t -= kPi2 / std::fabs(phi);
  return t;
}

double ChainSignedArea(const std::vector<BulgeSeg>& segs) {
  double area = 0.0;
  for (const BulgeSeg& s : segs) {
    area += 0.5 * (s.a.x * s.b.y - s.b.x * s.a.y);
    area += s.segmentArea();
  }
  return area;
}

double BulgeThrough(const ZcGePoint2d& a, const ZcGePoint2d& m, const ZcGePoint2d& b) {
  const ZcGeVector2d u = m - a, v = b - m;
  const double c = cross(u, v);
  if (!(std::fabs(c) > 0.0) || (b - a).length() <= 0.0) return 0.0;
  // The inscribed angle at m is half the arc's complement: the sweep of the
  // arc through m is 2 (pi - angle(a m b)), in the turn's sense.
  const double angAtM = std::fabs(std::atan2(cross(a - m, b - m), dot(a - m, b - m)));
  const double sweep = 2.0 * (3.14159265358979323846 - angAtM);
  // A left turn a -> m -> b runs counter-clockwise.
  const double bulge = std::tan(sweep / 4.0);
  return c > 0.0 ? bulge : -bulge;
}

// --- offsets ---

namespace {

// One offset piece while the chain is being joined.
struct BulgeGeomPiece {
  bool arc = false;
  ZcGePoint2d p0, p1;      // current ends
  ZcGeVector2d dir;        // line: unit direction of the original segment
  ZcGePoint2d c;           // arc: centre
  double r = 0.0;          // arc: radius after the offset
  bool ccw = true;         // arc: sense
  double sweep0 = 0.0;     // arc: original swept angle (magnitude)
  ZcGePoint2d va, vb;      // original start and end vertices
  int orig = 0;            // index of the original segment
};

// The swept angle from p to q about the piece's centre in its sense, in [0, 2pi).
double arcSweep(const BulgeGeomPiece& s, const ZcGePoint2d& p, const ZcGePoint2d& q) {
  const double a0 = std::atan2(p.y - s.c.y, p.x - s.c.x);
  const double a1 = std::atan2(q.y - s.c.y, q.x - s.c.x);
  return s.ccw ? wrap2Pi(a1 - a0) : wrap2Pi(a0 - a1);
}

// Intersections of the natural extensions of two pieces (lines infinite,
// arcs full circles).
void intersect(const BulgeGeomPiece& s, const BulgeGeomPiece& t, std::vector<ZcGePoint2d>& pts, double tol) {
  pts.clear();
  if (!s.arc && !t.arc) {
    const double den = cross(s.dir, t.dir);
    if (std::fabs(den) < 1e-12) return;
    const double u = cross(t.p0 - s.p0, t.dir) / den;
    pts.push_back(s.p0 + s.dir * u);
    return;
  }
  if (s.arc != t.arc) {
    const BulgeGeomPiece& ln = s.arc ? t : s;
    const BulgeGeomPiece& ar = s.arc ? s : t;
    const ZcGeVector2d f = ln.p0 - ar.c;
    const double b = dot(f, ln.dir);
    const double cc = dot(f, f) - ar.r * ar.r;
    double disc = b * b - cc;
    if (disc < -tol * ar.r) return;
    disc = std::max(disc, 0.0);
    const double sq = std::sqrt(disc);
    pts.push_back(ln.p0 + ln.dir * (-b - sq));
    if (sq > 0.0) pts.push_back(ln.p0 + ln.dir * (-b + sq));
    return;
  }
  const ZcGeVector2d d = t.c - s.c;
  const double dist = d.length();
  if (dist < 1e-15) return;
  if (dist > s.r + t.r + tol || dist < std::fabs(s.r - t.r) - tol) return;
  const double a = (s.r * s.r - t.r * t.r + dist * dist) / (2.0 * dist);
  const double h2 = s.r * s.r - a * a;
  const double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  const ZcGeVector2d u = d / dist;
  const ZcGePoint2d m = s.c + u * a;
  pts.push_back(m + u.perpVector() * h);
  if (h > 0.0) pts.push_back(m - u.perpVector() * h);
}

bool pieceValid(const BulgeGeomPiece& s, double tol) {
  if (!s.arc) return dot(s.p1 - s.p0, s.dir) > tol;
  if (s.p0.distanceTo(s.p1) <= tol) return false;
  const double sw = arcSweep(s, s.p0, s.p1);
  return sw > 0.0 && sw < s.sweep0 + (kPi2 - s.sweep0) / 2.0;
}

BulgeSeg toSeg(const BulgeGeomPiece& s) {
  BulgeSeg out(s.p0, s.p1, 0.0);
  if (s.arc) {
    const double b = std::tan(arcSweep(s, s.p0, s.p1) / 4.0);
    out.bulge = s.ccw ? b : -b;
  }
  return out;
}

}  // namespace

bool OffsetChain(const std::vector<BulgeSeg>& segsIn, bool closed, double dist, std::vector<BulgeSeg>& out) {
  out.clear();
  double scale = std::fabs(dist);
  for (const BulgeSeg& s : segsIn)
    scale = std::max({scale, std::fabs(s.a.x), std::fabs(s.a.y), std::fabs(s.b.x), std::fabs(s.b.y)});
  const double tol = std::max(1e-10, scale * 1e-10);

  std::vector<BulgeGeomPiece> pieces;
  for (std::size_t i = 0; i < segsIn.size(); ++i) {
    const BulgeSeg& s = segsIn[i];
    if (s.chord() <= tol) continue;
    BulgeGeomPiece p;
    p.va = s.a;
    p.vb = s.b;
    p.orig = static_cast<int>(i);
    if (!s.isArc()) {
      p.dir = (s.b - s.a) / s.chord();
      const ZcGeVector2d right(p.dir.y, -p.dir.x);
      p.p0 = s.a + right * dist;
      p.p1 = s.b + right * dist;
    } else {
      p.arc = true;
      p.c = s.center();
      const double r = s.radius();
      p.ccw = s.bulge > 0.0;
      p.sweep0 = std::fabs(s.sweep());
      // Right of a counter-clockwise arc is away from the centre.
      p.r = r + (p.ccw ? dist : -dist);
      if (!(p.r > tol)) continue;
      p.p0 = p.c + (s.a - p.c) * (p.r / r);
      p.p1 = p.c + (s.b - p.c) * (p.r / r);
    }
    pieces.push_back(p);
  }

  // Joins, then removal of pieces that turned over, until nothing changes.
  std::vector<int> fillet;  // per piece: 1 when an arc joins it to the next
  for (std::size_t round = 0; round <= segsIn.size() + 1; ++round) {
    if (pieces.empty()) return false;
    std::vector<BulgeGeomPiece> work = pieces;
    const std::size_t n = work.size();
    fillet.assign(n, 0);
    const std::size_t joins = closed ? n : n - 1;
    std::vector<ZcGePoint2d> pts;
    for (std::size_t k = 0; k < joins; ++k) {
      BulgeGeomPiece& s = work[k];
      BulgeGeomPiece& t = work[(k + 1) % n];
      const ZcGePoint2d e = pieces[k].p1, f = pieces[(k + 1) % n].p0;
      if (e.distanceTo(f) <= tol) {
        s.p1 = e;
        t.p0 = e;
        continue;
      }
      if (closed && n == 1) break;
      intersect(pieces[k], pieces[(k + 1) % n], pts, tol);
      const ZcGePoint2d ref(0.5 * (e.x + f.x), 0.5 * (e.y + f.y));
      double best = std::numeric_limits<double>::infinity();
      ZcGePoint2d x;
      for (const ZcGePoint2d& p : pts) {
        const double dd = p.distanceTo(ref);
        if (dd < best) {
          best = dd;
          x = p;
        }
      }
      if (std::isfinite(best)) {
        s.p1 = x;
        t.p0 = x;
      } else {
        fillet[k] = 1;  // keep the ends; an arc (or a straight step) joins them
      }
    }
    std::vector<BulgeGeomPiece> kept;
    for (const BulgeGeomPiece& p : work)
      if (pieceValid(p, tol)) kept.push_back(p);
    if (kept.size() == work.size()) {
      pieces.swap(work);
      break;
    }
    // Drop the pieces that turned over and join their neighbours anew.
    std::vector<BulgeGeomPiece> next;
    for (std::size_t k = 0; k < work.size(); ++k)
      if (pieceValid(work[k], tol)) next.push_back(pieces[k]);
    pieces.swap(next);
    if (round == segsIn.size() + 1) return false;
  }
  if (pieces.empty()) return false;
  if (closed && pieces.size() == 1 && !pieces[0].arc) return false;

  const std::size_t n = pieces.size();
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(toSeg(pieces[k]));
    if (k < fillet.size() && fillet[k] != 0 && (closed || k + 1 < n)) {
      const BulgeGeomPiece& s = pieces[k];
      const BulgeGeomPiece& t = pieces[(k + 1) % n];
      BulgeSeg join(s.p1, t.p0, 0.0);
      // Neighbours of one original vertex: an arc about that vertex.
      if (s.vb.distanceTo(t.va) <= tol) {
        const ZcGeVector2d u = s.p1 - s.vb, v = t.p0 - s.vb;
        const double sw = std::atan2(cross(u, v), dot(u, v));
        join.bulge = std::tan(sw / 4.0);
      }
      out.push_back(join);
    }
  }
  if (out.empty()) return false;
  // A collapsed offset (pieces removed until the rest crosses back over the
  // original) comes nearer to the original than the distance somewhere.
  const double need = std::fabs(dist) * (1.0 - 1e-7) - tol;
  for (const BulgeSeg& s : out) {
    for (double t : {0.25, 0.5, 0.75}) {
      const ZcGePoint2d p = s.point(t);
      double best = std::numeric_limits<double>::infinity();
      for (const BulgeSeg& o : segsIn) best = std::min(best, o.point(o.closestT(p)).distanceTo(p));
      if (best < need) {
        out.clear();
        return false;
      }
    }
  }
  return true;
}

}  // namespace kxp::ent
