/*
 * Finds the closed outline around a picked point and adds it to the drawing as a polyline, either
 * through the -BOUNDARY command or through TraceBoundary. Curves are flattened into straight and
 * circular pieces, cut where they meet, and linked at shared vertices as pairs of opposite
 * half-edges. A ray from the point then picks starting edges, and the walk keeps the area on its
 * left until it returns to its start. The nearest loop that runs counter-clockwise and holds the
 * point wins, so islands hit earlier by the ray are passed over. Cutting must come before linking,
 * and linking before the search.
 */
#include <ed/BoundaryTrace.h>

#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayoutManager.h>
#include <db/HostApplicationServices.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Curve.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/SelectionSet.h>
#include <ed/Ucs.h>
#include <ed/UserInput.h>
#include <ge/Point2d.h>
#include <ge/Vector2d.h>
#include <rx/CommandStack.h>

#include "EdInternal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {


// A straight or circular piece of a boundary candidate, in plan. An arc runs
// from angle a0 through the signed sweep (positive counter-clockwise).
struct Piece {
  bool arc = false;
  ZcGePoint2d a, b;
  ZcGePoint2d c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;

  ZcGePoint2d eval(double t) const {
    if (!arc) return a + (b - a) * t;
    const double ang = a0 + sweep * t;
    return ZcGePoint2d(c.x + r * std::cos(ang), c.y + r * std::sin(ang));
  }
  // Direction of travel at t. The length differs by kind: an arc gives a unit vector, a straight
  // piece its whole chord, so a caller that compares against a tolerance has to scale by the
  // length.
  ZcGeVector2d tangent(double t) const {
    if (!arc) return b - a;
    const double ang = a0 + sweep * t;
    const double s = sweep >= 0.0 ? 1.0 : -1.0;
    return ZcGeVector2d(-std::sin(ang) * s, std::cos(ang) * s);
  }
  double length() const { return arc ? r * std::fabs(sweep) : a.distanceTo(b); }
  // The sub-piece between two parameters.
  Piece sub(double t0, double t1) const {
    // Copying first keeps centre, radius and kind; the ends and angles are then recomputed from
    // this piece, not from the copy. A half circle with a0 = 0 and sweep = pi, cut from 0.5 to 1,
    // gets a0 = pi/2 and sweep = pi/2.
    Piece p = *this;
    p.a = eval(t0);
    p.b = eval(t1);
    if (arc) {
      p.a0 = a0 + sweep * t0;
      p.sweep = sweep * (t1 - t0);
    }
    return p;
  }
};

// fmod keeps the sign of its argument, so negative remainders are lifted by a full turn: -pi/2
// becomes 3 pi/2.
double NormAngle(double a) {
  a = std::fmod(a, (2.0 * std::numbers::pi));
  if (a < 0.0) a += (2.0 * std::numbers::pi);
  return a;
}

Piece Line(const ZcGePoint2d& a, const ZcGePoint2d& b) {
  Piece p;
  p.a = a;
  p.b = b;
  return p;
}

// The arc through three points; a straight piece when they are in line.
Piece ArcThrough(const ZcGePoint2d& p0, const ZcGePoint2d& pm, const ZcGePoint2d& p1) {
  const double ax = p0.x, ay = p0.y, bx = pm.x, by = pm.y, cx = p1.x, cy = p1.y;
  // d is four times the signed area of the triangle of the three points and the divisor of the
  // centre formula below. It shrinks to zero as they line up, so it is compared with the squared
  // point spacing, which makes the test independent of drawing scale.
  const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
  const double scale = std::max({p0.distanceTo(pm), pm.distanceTo(p1), 1e-300});
  if (std::fabs(d) <= 1e-12 * scale * scale) return Line(p0, p1);
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  Piece p;
  p.arc = true;
  p.c = ZcGePoint2d((a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                    (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d);
  p.r = p.c.distanceTo(p0);
  p.a = p0;
  p.b = p1;
  p.a0 = std::atan2(ay - p.c.y, ax - p.c.x);
  const double a1 = std::atan2(cy - p.c.y, cx - p.c.x);
  // The turn at the middle point decides the side. For (1,0), (0,1), (-1,0) the cross product is
  // 2, so the arc runs counter-clockwise: centre (0,0), a0 = 0, sweep = pi.
  const bool ccw = (bx - ax) * (cy - by) - (by - ay) * (cx - bx) > 0.0;
  p.sweep = ccw ? NormAngle(a1 - p.a0) : -NormAngle(p.a0 - a1);
  if (p.sweep == 0.0) p.sweep = ccw ? (2.0 * std::numbers::pi) : -(2.0 * std::numbers::pi);
  return p;
}

// The piece over a chord with a bulge (tan of a quarter of the sweep).
Piece FromBulge(const ZcGePoint2d& a, const ZcGePoint2d& b, double bulge) {
  if (bulge == 0.0 || a.isEqualTo(b)) return Line(a, b);
  const double sweep = 4.0 * std::atan(bulge);
  const ZcGeVector2d chord = b - a;
  const double half = chord.length() / 2.0;
  const ZcGeVector2d left(-chord.y / (2.0 * half), chord.x / (2.0 * half));
  // Signed distance from the chord's middle to the centre, along the left normal. A chord of
  // length 2 with bulge 0.5 gives h = 0.75 and radius 1.25; bulge 1 gives h = 0, a half circle
  // centred on the chord. A negative bulge changes the sign of h and so the side of the centre.
  const double h = half * (1.0 - bulge * bulge) / (2.0 * bulge);
  Piece p;
  p.arc = true;
  p.a = a;
  p.b = b;
  p.c = a + chord / 2.0 + left * h;
  p.r = p.c.distanceTo(a);
  p.a0 = std::atan2(a.y - p.c.y, a.x - p.c.x);
  p.sweep = sweep;
  return p;
}

// Drops the height, so curves at different elevations are traced as if they lay in one plane.
ZcGePoint2d Plan(const ZcGePoint3d& p) { return ZcGePoint2d(p.x, p.y); }

// The plan pieces of one entity.
void Collect(const ZcDbEntity* ent, std::vector<Piece>& out) {
  // The specific classes are tested before ZcDbCurve, which is the base class of them all and
  // would otherwise send them through the sampling below.
  if (const ZcDbLine* line = ZcDbLine::cast(ent)) {
    out.push_back(Line(Plan(line->startPoint()), Plan(line->endPoint())));
  } else if (const ZcDbCircle* circle = ZcDbCircle::cast(ent)) {
    Piece p;
    p.arc = true;
    p.c = Plan(circle->center());
    p.r = circle->radius();
    if (!(p.r > 0.0)) return;
    // A circle goes in as two half circles, from 0 to pi and from pi to 2 pi, so that each piece
    // has two distinct ends to become vertices.
    for (int half = 0; half < 2; ++half) {
      p.a0 = half * std::numbers::pi;
      p.sweep = std::numbers::pi;
      p.a = p.eval(0.0);
      p.b = p.eval(1.0);
      out.push_back(p);
    }
  } else if (const ZcDbPolyline* pl = ZcDbPolyline::cast(ent)) {
    const unsigned n = pl->numVerts();
    // A closed polyline has one segment more than an open one; the modulo below leads that last
    // segment back to vertex 0. Zero vertices give zero segments, so the modulo is not reached
    // with n = 0.
    const unsigned segments = pl->isClosed() ? n : (n > 0 ? n - 1 : 0);
    for (unsigned i = 0; i < segments; ++i) {
      ZcGePoint2d a, b;
      double bulge = 0.0;
      pl->getPointAt(i, a);
      pl->getPointAt((i + 1) % n, b);
      pl->getBulgeAt(i, bulge);
      if (!a.isEqualTo(b)) out.push_back(FromBulge(a, b, bulge));
    }
  } else if (const ZcDbCurve* curve = ZcDbCurve::cast(ent)) {
    // Arcs exactly; any other curve through sample points.
    double t0 = 0.0, t1 = 0.0;
    if (curve->getStartParam(t0) != Zcad::eOk || curve->getEndParam(t1) != Zcad::eOk || !(t1 > t0)) return;
    if (ZcDbArc::cast(ent) != nullptr) {
      ZcGePoint3d s, m, e;
      curve->getPointAtParam(t0, s);
      curve->getPointAtParam((t0 + t1) / 2.0, m);
      curve->getPointAtParam(t1, e);
      out.push_back(ArcThrough(Plan(s), Plan(m), Plan(e)));
      return;
    }
    constexpr int kSamples = 128;
    ZcGePoint3d prev;
    curve->getPointAtParam(t0, prev);
    for (int k = 1; k <= kSamples; ++k) {
      ZcGePoint3d p;
      // A sample that fails is skipped while prev stays put, so the next good sample is joined to
      // the last good one and the chain has no gap.
      if (curve->getPointAtParam(t0 + (t1 - t0) * k / kSamples, p) != Zcad::eOk) continue;
      if (!Plan(p).isEqualTo(Plan(prev))) out.push_back(Line(Plan(prev), Plan(p)));
      prev = p;
    }
  }
}

// Parameter of a point on a piece (its projection).
double ParamOf(const Piece& p, const ZcGePoint2d& q) {
  if (!p.arc) {
    const ZcGeVector2d d = p.b - p.a;
    const double l2 = d.dotProduct(d);
    return l2 > 0.0 ? (q - p.a).dotProduct(d) / l2 : 0.0;
  }
  const double ang = std::atan2(q.y - p.c.y, q.x - p.c.x);
  // The angle is measured in the direction the arc runs, so t grows from 0 at the start to 1 at
  // the end for clockwise arcs too. Points beyond the end give t above 1.
  const double off = p.sweep >= 0.0 ? NormAngle(ang - p.a0) : NormAngle(p.a0 - ang);
  double t = off / std::fabs(p.sweep);
  // Just before the start reads as a full turn: call it the start.
  if (t > 1.0 && (NormAngle(ang - p.a0) > (2.0 * std::numbers::pi) - 1e-9 || NormAngle(p.a0 - ang) > (2.0 * std::numbers::pi) - 1e-9)) t = 0.0;
  return t;
}

bool OnPiece(const Piece& p, const ZcGePoint2d& q, double tol, double& t) {
  t = ParamOf(p, q);
  // Turns the distance tolerance into parameter units: tol 0.001 on a piece 10 long allows t to
  // overshoot by 0.0001. The larger of length and tol in the divisor avoids a division by zero for
  // a collapsed piece.
  const double slack = tol / std::max(p.length(), tol);
  if (t < -slack || t > 1.0 + slack) return false;
  t = std::clamp(t, 0.0, 1.0);
  // The parameter is just a projection, so the distance check is what rejects points beside the
  // line or off the circle.
  return p.eval(t).distanceTo(q) <= tol;
}

// Points where the full line or circle of two pieces meet.
std::vector<ZcGePoint2d> Meet(const Piece& p, const Piece& q) {
  std::vector<ZcGePoint2d> pts;
  if (!p.arc && !q.arc) {
    const ZcGeVector2d r = p.b - p.a, s = q.b - q.a;
    const double den = r.x * s.y - r.y * s.x;
    // Parallel lines report no meeting point, even when they overlap; Split cuts overlapping
    // pieces at their ends instead. The bound scales with both lengths, and a piece of zero length
    // also stops here.
    if (std::fabs(den) <= 1e-15 * r.length() * s.length()) return pts;
    const ZcGeVector2d w = q.a - p.a;
    const double t = (w.x * s.y - w.y * s.x) / den;
    pts.push_back(p.a + r * t);
    return pts;
  }
  if (p.arc && q.arc) {
    const double d = p.c.distanceTo(q.c);
    // No points for concentric circles, for circles too far apart, or for one lying inside the
    // other. The small margins let touching circles through despite rounding.
    if (d <= 1e-15 * (p.r + q.r) || d > p.r + q.r * (1 + 1e-12) + 1e-12 || d < std::fabs(p.r - q.r) * (1 - 1e-12)) {
      return pts;
    }
    // a is the distance from the first centre to the line through both meeting points, h half the
    // distance between those points. Two circles of radius 5 with centres 6 apart give a = 3 and h
    // = 4. When they just touch, h is 0 and one point is returned.
    const double a = (p.r * p.r - q.r * q.r + d * d) / (2.0 * d);
    const double h = std::sqrt(std::max(0.0, p.r * p.r - a * a));
    const ZcGeVector2d u = (q.c - p.c) / d;
    const ZcGePoint2d m = p.c + u * a;
    pts.push_back(m + ZcGeVector2d(-u.y, u.x) * h);
    if (h > 0.0) pts.push_back(m - ZcGeVector2d(-u.y, u.x) * h);
    return pts;
  }
  const Piece& line = p.arc ? q : p;
  const Piece& arc = p.arc ? p : q;
  const ZcGeVector2d d = line.b - line.a;
  const double len = d.length();
  if (len == 0.0) return pts;
  const ZcGeVector2d u = d / len;
  const double along = (arc.c - line.a).dotProduct(u);
  const ZcGePoint2d foot = line.a + u * along;
  const double dist = foot.distanceTo(arc.c);
  if (dist > arc.r * (1 + 1e-12) + 1e-12) return pts;
  // The clamp to zero covers a tangent line whose distance rounds to slightly more than the
  // radius; without it the root would be NaN.
  const double h = std::sqrt(std::max(0.0, arc.r * arc.r - dist * dist));
  pts.push_back(foot + u * h);
  if (h > 0.0) pts.push_back(foot - u * h);
  return pts;
}

// One direction of travel along a piece, between two vertex indexes. The area belonging to it lies
// on its left, so the two directions of a piece border the areas on its two sides.
struct Half {
  int piece = 0;
  bool forward = true;
  int from = 0, to = 0;
  double angle = 0.0;  // direction leaving `from`
};

class Tracer {
public:
  explicit Tracer(std::vector<Piece> raw) {
    double extent = 1.0;
    for (const Piece& p : raw) {
      for (const ZcGePoint2d& q : {p.a, p.b}) extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
    }
    // The tolerance grows with the largest coordinate of the piece ends, since floating-point
    // error does too: coordinates up to 5000 give 5e-6. Split and Build depend on it, so it has to
    // be set first.
    mTol = 1e-9 * extent;
    Split(raw);
    Build();
  }

  // The loop of half-edges around the point, or empty.
  std::vector<int> LoopAround(const ZcGePoint2d& point) const {
    // The uneven angles are retries for a ray that hits a vertex or grazes a curve, where the side
    // cannot be told. A clear miss ends the search at once, and six ambiguous rays count as no
    // boundary.
    for (double deg : {0.0, 37.0, 101.0, 163.0, 229.0, 293.0}) {
      const double a = deg * std::numbers::pi / 180.0;
      std::vector<int> loop;
      switch (TryRay(point, ZcGeVector2d(std::cos(a), std::sin(a)), loop)) {
        case RayResult::kFound: return loop;
        case RayResult::kNone: return {};
        case RayResult::kAmbiguous: break;
      }
    }
    return {};
  }

  const Half& half(int h) const { return mHalves[h]; }
  const Piece& piece(int k) const { return mPieces[k]; }

private:
  enum class RayResult { kFound, kNone, kAmbiguous };

  void Split(const std::vector<Piece>& raw) {
    const std::size_t n = raw.size();
    std::vector<std::vector<double>> cuts(n);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        for (const ZcGePoint2d& q : Meet(raw[i], raw[j])) {
          double ti, tj;
          // Meet works on unbounded lines and full circles, so a point counts as a cut when it
          // lies on both actual pieces.
          if (OnPiece(raw[i], q, mTol * 10, ti) && OnPiece(raw[j], q, mTol * 10, tj)) {
            cuts[i].push_back(ti);
            cuts[j].push_back(tj);
          }
        }
        // Ends touching the other piece (T junctions, overlaps).
        for (const ZcGePoint2d& q : {raw[j].a, raw[j].b}) {
          double t;
          if (OnPiece(raw[i], q, mTol * 10, t)) cuts[i].push_back(t);
        }
        for (const ZcGePoint2d& q : {raw[i].a, raw[i].b}) {
          double t;
          if (OnPiece(raw[j], q, mTol * 10, t)) cuts[j].push_back(t);
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::vector<double>& c = cuts[i];
      // The piece's own ends join the cuts, so an untouched piece comes out whole, and one cut at
      // 0.5 gives the spans 0 to 0.5 and 0.5 to 1.
      c.push_back(0.0);
      c.push_back(1.0);
      std::sort(c.begin(), c.end());
      const double len = raw[i].length();
      double last = c.front();
      for (std::size_t k = 1; k < c.size(); ++k) {
        // Near-equal cuts, such as one crossing found by several tests, would give slivers. last
        // is not moved on a skip, so the short length goes to the next span. At the far end it is
        // dropped, which VertexOf bridges with its ten times wider tolerance.
        if ((c[k] - last) * len <= mTol * 10) continue;
        mPieces.push_back(raw[i].sub(last, c[k]));
        last = c[k];
      }
    }
  }

  // Returns the index of the first vertex close enough, or adds a new one. mOut grows in step with
  // mVertices, so the same index serves both.
  int VertexOf(const ZcGePoint2d& p) {
    for (std::size_t v = 0; v < mVertices.size(); ++v) {
      if (mVertices[v].distanceTo(p) <= mTol * 100) return static_cast<int>(v);
    }
    mVertices.push_back(p);
    mOut.emplace_back();
    return static_cast<int>(mVertices.size() - 1);
  }

  void Build() {
    for (std::size_t k = 0; k < mPieces.size(); ++k) {
      const Piece& p = mPieces[k];
      const int u = VertexOf(p.a), v = VertexOf(p.b);
      // A straight piece with both ends at one vertex encloses nothing and gets no half-edges. An
      // arc may return to its own vertex and still enclose an area.
      if (u == v && !p.arc) continue;
      for (bool forward : {true, false}) {
        Half h;
        h.piece = static_cast<int>(k);
        h.forward = forward;
        h.from = forward ? u : v;
        h.to = forward ? v : u;
        // The direction a little way along, so that curves leaving along one
        // tangent are told apart by how they bend.
        const ZcGePoint2d start = p.eval(forward ? 0.0 : 1.0);
        const ZcGePoint2d ahead = p.eval(forward ? 1e-4 : 1.0 - 1e-4);
        h.angle = NormAngle(std::atan2(ahead.y - start.y, ahead.x - start.x));
        // The index is taken before the push, so it names the half-edge about to be added. Forward
        // goes first, which puts the forward half at an even index and its opposite right after
        // it.
        mOut[h.from].push_back(static_cast<int>(mHalves.size()));
        mHalves.push_back(h);
      }
    }
  }

  // Relies on Build adding half-edges in pairs: 6 and 7 are each other's twin.
  static int Twin(int h) { return h ^ 1; }

  // Next half-edge with the area on the left: the sharpest left turn.
  int Next(int h) const {
    const Half& in = mHalves[h];
    const double back = mHalves[Twin(h)].angle;
    // At a dead end the walk turns back along the same piece. The two passes cancel out in the
    // area sum.
    int best = Twin(h);
    double bestTurn = (2.0 * std::numbers::pi) + 1.0;
    for (int o : mOut[in.to]) {
      if (o == Twin(h)) continue;
      // Clockwise angle from the way back to a candidate exit; the smallest is the sharpest left.
      // Arriving eastward, back is pi, so an exit north scores pi/2, east pi and south 3 pi/2. An
      // exit lying exactly on the way back scores a full turn and is taken last.
      double cw = NormAngle(back - mHalves[o].angle);
      if (cw <= 0.0) cw = (2.0 * std::numbers::pi);
      if (cw < bestTurn) {
        bestTurn = cw;
        best = o;
      }
    }
    return best;
  }

  // Area enclosed by a loop (positive counter-clockwise), arcs included.
  double Area(const std::vector<int>& loop) const {
    double area = 0.0;
    for (int h : loop) {
      const Piece& p = mPieces[mHalves[h].piece];
      const ZcGePoint2d s = mHalves[h].forward ? p.a : p.b;
      const ZcGePoint2d e = mHalves[h].forward ? p.b : p.a;
      // Sums the signed triangles from the origin to the chords, then adds the segment between
      // chord and arc. For a unit circle of two halves the chords add 0 and the segments pi/2
      // each, pi in total.
      area += (s.x * e.y - e.x * s.y) / 2.0;
      if (p.arc) {
        const double sweep = mHalves[h].forward ? p.sweep : -p.sweep;
        area += p.r * p.r / 2.0 * (sweep - std::sin(sweep));
      }
    }
    return area;
  }

  bool Contains(const std::vector<int>& loop, const ZcGePoint2d& q) const {
    std::vector<ZcGePoint2d> ring;
    for (int h : loop) {
      const Piece& p = mPieces[mHalves[h].piece];
      // Arcs become chords, 32 per radian, so a half circle gives 100 steps. Each piece leaves out
      // its end point, which the next piece supplies as its start.
      const int steps = p.arc ? std::max(2, static_cast<int>(std::fabs(p.sweep) * 32)) : 1;
      for (int k = 0; k < steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        ring.push_back(p.eval(mHalves[h].forward ? t : 1.0 - t));
      }
    }
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      // Even-odd test: edges crossing the horizontal line through q to its right flip the result.
      // Comparing the two ends with the same strict test counts a shared vertex once and skips
      // horizontal edges, which would divide by zero.
      if ((ring[i].y > q.y) != (ring[j].y > q.y) &&
          q.x < (ring[j].x - ring[i].x) * (q.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x) {
        inside = !inside;
      }
    }
    return inside;
  }

  RayResult TryRay(const ZcGePoint2d& from, const ZcGeVector2d& dir, std::vector<int>& loop) const {
    struct Hit {
      double s;
      int piece;
      double t;
    };
    std::vector<Hit> hits;
    // mTol * 1e9 recovers the drawing extent, so the ray is a million times as long as the largest
    // coordinate.
    const double far = 1e6 * std::max(1.0, mTol * 1e9);
    const Piece ray = Line(from, from + dir * far);
    for (std::size_t k = 0; k < mPieces.size(); ++k) {
      for (const ZcGePoint2d& q : Meet(ray, mPieces[k])) {
        double t, s;
        if (!OnPiece(mPieces[k], q, mTol * 10, t) || !OnPiece(ray, q, mTol * 10, s)) continue;
        const double len = mPieces[k].length();
        // Same radius as the vertex merging. Near a vertex several pieces meet and the hit does
        // not tell which area the ray is leaving, so another direction is tried.
        if (t * len <= mTol * 100 || (1.0 - t) * len <= mTol * 100) return RayResult::kAmbiguous;  // a vertex
        hits.push_back({s, static_cast<int>(k), t});
      }
    }
    if (hits.empty()) return RayResult::kNone;
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.s < b.s; });
    std::vector<char> used(mHalves.size(), 0);
    for (const Hit& hit : hits) {
      const ZcGeVector2d tan = mPieces[hit.piece].tangent(hit.t);
      const double cross = dir.x * tan.y - dir.y * tan.x;
      if (std::fabs(cross) <= 1e-9 * tan.length()) return RayResult::kAmbiguous;  // grazing
      // Selects the half-edge with the ray's origin on its left. For a ray going east, a piece
      // running north has cross > 0 and its forward half is used; one running south uses the
      // backward half. A piece without half-edges gives -2 or -1, skipped below.
      const int start = 2 * FindHalf(hit.piece) + (cross > 0.0 ? 0 : 1);
      if (start < 0 || used[start]) continue;
      std::vector<int> candidate;
      int h = start;
      // Bounds the walk, so a chain that does not come back to its start cannot loop forever; it
      // is discarded after the loop.
      const std::size_t limit = mHalves.size() + 1;
      do {
        candidate.push_back(h);
        used[h] = 1;
        h = Next(h);
      } while (h != start && candidate.size() <= limit);
      if (h != start) continue;
      // An island entered from outside is walked clockwise and has a negative area, so the search
      // goes on to the next hit.
      if (Area(candidate) > 0.0 && Contains(candidate, from)) {
        loop = std::move(candidate);
        return RayResult::kFound;
      }
    }
    return RayResult::kNone;
  }

  // The index of the half-edge pair of a piece (pieces that collapsed to a
  // point have none).
  int FindHalf(int piece) const {
    for (std::size_t h = 0; h < mHalves.size(); h += 2) {
      if (mHalves[h].piece == piece) return static_cast<int>(h / 2);
    }
    return -1;
  }

  double mTol = 1e-9;
  std::vector<Piece> mPieces;
  std::vector<ZcGePoint2d> mVertices;
  std::vector<std::vector<int>> mOut;
  std::vector<Half> mHalves;
};

ZcDbDatabase* WorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// Advanced options of the command. Returns RTNORM, or RTCAN when cancelled.
int AdvancedOptions(std::vector<ZcDbObjectId>& set, bool& haveSet) {
  for (;;) {
    zcedInitGet(0, L"Boundary Island Object _Boundary Island Object");
    wchar_t kw[64] = L"";
    const int rc = zcedGetKword(L"\nEnter an option [Boundary set/Island detection/Object type]: ", kw, 64);
    if (rc == RTNONE) return RTNORM;
    if (rc != RTNORM) return RTCAN;
    const std::wstring option = kw;
    if (option == L"Boundary") {
      zcedInitGet(0, L"New Everything _New Everything");
      const int r2 = zcedGetKword(L"\nSpecify candidate set for boundary [New/Everything] <Everything>: ", kw, 64);
      if (r2 == RTCAN) return RTCAN;
      if (r2 == RTNORM && std::wstring(kw) == L"New") {
        ads_name ss;
        if (zcedSSGet(nullptr, nullptr, nullptr, nullptr, ss) == RTNORM) {
          set.clear();
          kxp::SelectionSetIds(ss, set);
          zcedSSFree(ss);
          haveSet = true;
        }
      } else {
        haveSet = false;
      }
    } else if (option == L"Object") {
      zcedInitGet(0, L"Region Polyline _Region Polyline");
      if (zcedGetKword(L"\nEnter type of boundary object [Region/Polyline] <Polyline>: ", kw, 64) == RTCAN) return RTCAN;
    } else if (option == L"Island") {
      zcedInitGet(0, L"Yes No _Yes No");
      if (zcedGetKword(L"\nDo you want island detection? [Yes/No] <Y>: ", kw, 64) == RTCAN) return RTCAN;
    }
  }
}


void BoundaryCommand() {
  std::vector<ZcDbObjectId> set;
  bool haveSet = false;
  for (;;) {
    zcedInitGet(0, L"Advanced _Advanced");
    ads_point pt;
    const int rc = zcedGetPoint(nullptr, L"\nPick internal point or [Advanced options]: ", pt);
    if (rc == RTKWORD) {
      if (AdvancedOptions(set, haveSet) != RTNORM) return;
      continue;
    }
    if (rc != RTNORM) return;  // Enter ends the command, Esc cancels it
    ads_point w;
    // The prompt answers in UCS while the curves are read in world coordinates; false marks a
    // point, so the UCS origin is applied as well.
    zcdbUcs2Wcs(pt, w, false);
    const std::vector<ZcDbObjectId> curves = haveSet ? set : kxp::ed::CurrentSpaceEntityIds();
    std::unique_ptr<ZcDbPolyline> outline(kxp::TraceBoundary(curves, ZcGePoint3d(w[0], w[1], w[2])));
    ZcDbDatabase* db = WorkingDb();
    ZcDbBlockTableRecord* space = nullptr;
    const ZcDbObjectId spaceId = kxp::LayoutManager()->getActiveLayoutBTRId(db);
    // A missing outline is tested first, so the block is not opened for write on that path and
    // there is nothing to close before continue.
    if (!outline || zcdbOpenObject(space, spaceId, ZcDb::kForWrite) != Zcad::eOk || space == nullptr) {
      kxp::CommandLineWrite(L"\nValid hatch boundary not found.");
      continue;
    }
    outline->setDatabaseDefaults(db);
    ZcDbObjectId id;
    if (space->appendZcDbEntity(id, outline.get()) == Zcad::eOk) {
      // Once appended, the polyline belongs to the database, so the smart pointer must let go and
      // the object is closed, not deleted. If appending fails, the pointer still owns it and frees
      // it.
      outline.release()->close();
      kxp::CommandLineWrite(L"\nBOUNDARY created 1 polyline");
    }
    space->close();
  }
}

// The initialiser of this constant registers the command when the module is loaded; the value
// itself carries no meaning.
const bool kRegistered = [] {
  zcedRegCmds->addCommand(L"ZCAD_HOST", L"-BOUNDARY", L"-BOUNDARY", ZCRX_CMD_MODAL, &BoundaryCommand);
  return true;
}();

}  // namespace

namespace kxp {

// Returns a new polyline that the caller owns and that is not yet in a database, or null when
// nothing encloses the point. Ids that cannot be opened are skipped.
ZcDbPolyline* TraceBoundary(const std::vector<ZcDbObjectId>& curves, const ZcGePoint3d& point) {
  std::vector<Piece> raw;
  for (const ZcDbObjectId& id : curves) {
    ZcDbEntity* ent = nullptr;
    if (zcdbOpenObject(ent, id, ZcDb::kForRead) != Zcad::eOk || ent == nullptr) continue;
    Collect(ent, raw);
    ent->close();
  }
  if (raw.empty()) return nullptr;
  Tracer tracer(std::move(raw));
  const std::vector<int> loop = tracer.LoopAround(ZcGePoint2d(point.x, point.y));
  if (loop.empty()) return nullptr;
  auto* outline = new ZcDbPolyline();
  unsigned index = 0;
  for (int h : loop) {
    const Half& half = tracer.half(h);
    const Piece& p = tracer.piece(half.piece);
    const ZcGePoint2d start = half.forward ? p.a : p.b;
    const double sweep = p.arc ? (half.forward ? p.sweep : -p.sweep) : 0.0;
    // One vertex per half-edge is enough, because the next one starts where this one ends and the
    // polyline is closed. The bulge is the tangent of a quarter of the sweep: a half circle gives
    // 1, walked backwards -1.
    outline->addVertexAt(index++, start, std::tan(sweep / 4.0), -1.0, -1.0);
  }
  outline->setClosed(true);
  outline->setElevation(point.z);
  return outline;
}

}  // namespace kxp
