// Closest point of a clothoid, or of its offset curve, to a point: the global
// minimum of the distance, by branch and bound over pieces of bounded turning.
//
// The curve is cut where its curvature changes sign, where the offset curve
// turns back (a cusp), and into pieces that turn by less than kPieceTurn. A
// piece with curvature of one sign that turns by less than pi lies in the
// triangle of its chord and end tangents, which bounds the distance to it from
// below, and the feet of the normals from q on it are at most two (they are
// the tangents from q to the piece's evolute, a convex arc turning as much).
// So the sign of u = (q - p) . t at its ends tells whether a minimum lies
// inside; only where both ends look the same way and q lies beyond the
// centres of curvature can a minimum and a maximum hide inside, and such a
// piece is split further. Pieces are visited nearest first and dropped once
// their bound reaches the best distance found.
#include "ClothoidCore.h"


namespace kxn {

namespace {

// Most a piece turns (radians).
constexpr double kPieceTurn = 1.6;
// Finest piece the search splits into where q lies beyond the centres of
// curvature; below it a hidden pair of feet changes the distance by nothing
// that matters.
constexpr double kFinestTurn = 0.02;
// Largest local turning over which the fifth-order expansion about an
// evaluated point is exact to rounding (the first dropped term is below
// 1e-16 of the step).
constexpr double kTaylorReach = 2e-3;
// Stations held on the stack; more (a piece winding many times) go to the heap.
constexpr int kLocalStations = PreparedClothoid::kMaxStations;

// A point of the base curve in the start frame, with q seen from it. Plain
// data, so that the stack array of stations costs nothing to set up.
struct Station {
  double s;
  double px, py;  // base point
  double tx, ty;  // unit tangent
  double k;       // curvature
  double u;       // (q - p) . t
  double v;       // (q - p) . left normal
  double dist;    // distance from q to the point of the offset curve
  Vec2 p() const { return {px, py}; }
  Vec2 t() const { return {tx, ty}; }
};

// Length without hypot's care for overflow: every vector here is a
// difference of coordinates of a drawing.
inline double length(Vec2 a) { return std::sqrt(dot(a, a)); }

// Squared distance from q to the segment a-b.
double dist2ToSegment(Vec2 q, Vec2 a, Vec2 b) {
  const Vec2 d = b - a, w = q - a;
  const double along = dot(w, d), len2 = dot(d, d);
  if (!(along > 0.0)) return dot(w, w);
  if (along >= len2) {
    const Vec2 e = q - b;
    return dot(e, e);
  }
  const double across = cross(d, w);
  return across * across / len2;
}

double distToSegment(Vec2 q, Vec2 a, Vec2 b) { return std::sqrt(dist2ToSegment(q, a, b)); }

double distToTriangle(Vec2 q, Vec2 a, Vec2 b, Vec2 c) {
  const double o = cross(b - a, c - a);
  const double ab = cross(b - a, q - a) * o, bc = cross(c - b, q - b) * o, ca = cross(a - c, q - c) * o;
  if (ab >= 0.0 && bc >= 0.0 && ca >= 0.0) return 0.0;
  return std::sqrt(std::min(dist2ToSegment(q, a, b), std::min(dist2ToSegment(q, b, c), dist2ToSegment(q, c, a))));
}

class ClosestSearch {
public:
  ClosestSearch(PreparedClothoid& pc, Vec2 qLocal)
      : pc_(pc), c_(pc.c), ev_(pc.ev), q_(qLocal), offAbs_(std::fabs(pc.c.offset)),
        rootDk_(std::sqrt(std::fabs(pc.c.dk))) {}

  Station run();

private:
  double turnAt(double s) const { return s * (c_.k0 + 0.5 * c_.dk * s); }
  double curvatureAt(double s) const { return c_.k0 + c_.dk * s; }

  // Fills a station from its base point and unit tangent.
  void fill(Station& st, double s, Vec2 p, Vec2 t) const {
    st.s = s;
    st.px = p.x;
    st.py = p.y;
    st.tx = t.x;
    st.ty = t.y;
    st.k = curvatureAt(s);
    const double wx = q_.x - p.x, wy = q_.y - p.y;
    st.u = wx * t.x + wy * t.y;
    st.v = wy * t.x - wx * t.y;
    const double across = st.v + c_.offset;
    st.dist = std::sqrt(st.u * st.u + across * across);
  }
  void exact(Station& st, double s) const {
    if (s == 0.0) return fill(st, 0.0, {0.0, 0.0}, {1.0, 0.0});
    Vec2 p, t;
    ev_.at(s, p, t);
    fill(st, s, p, t);
  }
  StationPoint exactPoint(double s) const {
    StationPoint sp{s, {0.0, 0.0}, {1.0, 0.0}, curvatureAt(s)};
    if (s != 0.0) ev_.at(s, sp.p, sp.t);
    return sp;
  }
  // Fifth-order expansion about an evaluated station.
  void expand(Station& st, const Station& a, double s) const {
    const double d = s - a.s, k = a.k, g = c_.dk;
    const double d2 = d * d, d3 = d2 * d;
    const double k2 = k * k;
    // Reciprocals as constants: a division costs many multiplications.
    constexpr double r6 = 1.0 / 6.0, r20 = 1.0 / 20.0, r24 = 1.0 / 24.0, r120 = 1.0 / 120.0;
    constexpr double r12 = 1.0 / 12.0, r30 = 1.0 / 30.0, r42 = 1.0 / 42.0, r56 = 1.0 / 56.0;
    const double along = d - k2 * d3 * r6 - k * g * d2 * d2 * 0.125 + (k2 * k2 - 3.0 * g * g) * d3 * d2 * r120;
    const double across = k * d2 * 0.5 + g * d3 * r6 - k2 * k * d2 * d2 * r24 - k2 * g * d3 * d2 * r20;
    const double phi = d * (k + 0.5 * g * d), phi2 = phi * phi;
    const double sn = phi * (1.0 - phi2 * r6 * (1.0 - phi2 * r20 * (1.0 - phi2 * r42)));
    const double cs = 1.0 - phi2 * 0.5 * (1.0 - phi2 * r12 * (1.0 - phi2 * r30 * (1.0 - phi2 * r56)));
    fill(st, s, a.p() + along * a.t() + across * perpLeft(a.t()), rotate(a.t(), {cs, sn}));
  }
  bool withinReach(const Station& a, double s) const {
    return (std::fabs(a.k) + rootDk_) * std::fabs(s - a.s) <= kTaylorReach;
  }
  void consider(const Station& st) {
    if (st.dist < best_.dist) best_ = st;
  }
  // Lower bounds of the distance from q to the piece between two stations:
  // a cheap one (every point is within half the length of the chord's
  // middle) and a close one (the triangle of chord and end tangents).
  double roughBound(const Station& a, const Station& b) const {
    return length(q_ - 0.5 * (a.p() + b.p())) - 0.5 * (b.s - a.s) - offAbs_;
  }
  double lowerBound(const Station& a, const Station& b) const;
  // The distance along from a at which the piece has turned by the given angle.
  double stepForTurn(const Station& a, double turn, double sense) const {
    const double k = std::fabs(a.k), rate = c_.dk * sense;
    return 2.0 * turn / (k + std::sqrt(std::max(0.0, k * k + 2.0 * rate * turn)));
  }
  // Whether sign * u stays positive between two stations, proven from the
  // ends alone (false when it cannot be).
  bool keepsSign(const Station& a, const Station& b, double sign) const;
  void analyze(const Station& a, const Station& b);
  Station foot(const Station& a, const Station& b, double sp);
  // Whether the stations come from the table of the standard clothoid.
  bool alongTable() const;
  // Pieces of at most kPieceTurn between two distances.
  int piecesBetween(double from, double to) const;
  // At least as many stations as stations() writes.
  int stationBound() const;
  // Writes the points of the stations, which depend on the curve alone, in
  // order of distance and returns how many.
  int stationPoints(StationPoint* st) const;

  PreparedClothoid& pc_;
  const Clothoid& c_;
  const LocalEvaluator& ev_;
  Vec2 q_;
  double offAbs_;
  double rootDk_;
  Station best_{};
};

double ClosestSearch::lowerBound(const Station& a, const Station& b) const {
  const double turn = std::fabs(turnAt(b.s) - turnAt(a.s));
  double bound;
  if (turn > 1e-3) {
    // The piece is convex and turns by less than pi: it lies in the triangle
    // of its chord and the meeting point of its end tangents.
    const double along = cross(b.p() - a.p(), b.t()) / cross(a.t(), b.t());
    bound = distToTriangle(q_, a.p(), a.p() + along * a.t(), b.p());
  } else {
    // Nearly straight: within the sagitta bound of the chord.
    const double h = b.s - a.s;
    bound = distToSegment(q_, a.p(), b.p()) - std::max(std::fabs(a.k), std::fabs(b.k)) * h * h / 8.0;
  }
  return bound - offAbs_;
}

Station ClosestSearch::foot(const Station& a, const Station& b, double sp) {
  const double h = b.s - a.s;
  // Start from the root of the cubic that matches u and its slope
  // u' = k v - 1 at both ends (in tau = (s - a.s) / h on [0, 1]).
  const double u0 = a.u, u1 = b.u, m0 = h * (a.k * a.v - 1.0), m1 = h * (b.k * b.v - 1.0);
  auto cubic = [&](double x, double& slope) {
    const double x2 = x * x, x3 = x2 * x;
    const double h00 = 2 * x3 - 3 * x2 + 1, h10 = x3 - 2 * x2 + x, h01 = -2 * x3 + 3 * x2, h11 = x3 - x2;
    slope = (6 * x2 - 6 * x) * u0 + (3 * x2 - 4 * x + 1) * m0 + (-6 * x2 + 6 * x) * u1 + (3 * x2 - 2 * x) * m1;
    return h00 * u0 + h10 * m0 + h01 * u1 + h11 * m1;
  };
  double lo = 0.0, hi = 1.0, x = u0 / (u0 - u1);
  for (int it = 0; it < 4; ++it) {
    double slope;
    const double y = cubic(x, slope);
    if (sp * y > 0.0) lo = x; else hi = x;
    double next = x - y / slope;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    const double dx = std::fabs(next - x);
    x = next;
    if (dx < 1e-5) break;
  }

  // Newton on u with exact slopes, kept inside the bracket; steps that stay
  // within reach of the last evaluated point use the local expansion.
  double sLo = a.s, sHi = b.s;
  Station anchor, cur;
  exact(anchor, a.s + x * h);
  cur = anchor;
  const double tol = 4e-16 * (std::fabs(a.s) + h);
  double lastStep = HUGE_VAL;
  for (int it = 0; it < 60; ++it) {
    const double sigma = sp * cur.u;
    if (sigma > 0.0) sLo = cur.s;
    else if (sigma < 0.0) sHi = cur.s;
    else break;
    const double slope = cur.k * cur.v - 1.0;
    double next = cur.s - cur.u / slope;
    const double step = std::fabs(next - cur.s);
    // Converged, or Newton's steps stopped shrinking at the rounding floor.
    if (step <= tol) break;
    if (step < 1e-8 * h && step > 0.25 * lastStep) break;
    lastStep = step;
    if (!(next > sLo && next < sHi)) {
      next = 0.5 * (sLo + sHi);
      lastStep = HUGE_VAL;
      if (sHi - sLo <= tol) break;
    }
    if (withinReach(anchor, next)) {
      expand(cur, anchor, next);
    } else {
      exact(anchor, next);
      cur = anchor;
    }
  }
  return cur;
}

// Least value of c0 + c1 cos(d) + c2 sin(d) over 0 <= d <= D (D < pi / 2),
// with (cosD, sinD) the direction of D.
double leastOver(double c0, double c1, double c2, double cosD, double sinD) {
  double least = std::min(c0 + c1, c0 + c1 * cosD + c2 * sinD);
  // The sinusoid's lowest point is where (cos d, sin d) points along -(c1, c2).
  if (-c2 >= 0.0 && cosD * -c2 - sinD * -c1 <= 0.0) least = std::min(least, c0 - std::sqrt(c1 * c1 + c2 * c2));
  return least;
}

bool ClosestSearch::keepsSign(const Station& a, const Station& b, double sign) const {
  // In the turning angle d (growing along the piece), u'' + u = f with
  // f = D / |k|^3, D the rate of |k| along the length: u is the sinusoid
  // through its value and slope at either end plus a forced part between
  // f_min (1 - cos d) and f_max (1 - cos d). Each end's bound is used over
  // the half of the piece next to it.
  const double ka = std::fabs(a.k), kb = std::fabs(b.k);
  if (!(ka > 0.0 && kb > 0.0)) return false;
  const double rate = a.k > 0.0 ? c_.dk : -c_.dk;
  const double fa = sign * rate / (ka * ka * ka), fb = sign * rate / (kb * kb * kb);
  const double fMin = std::min(fa, fb);
  const double ua = sign * a.u, ub = sign * b.u;
  const double slopeA = sign * (a.k * a.v - 1.0) / ka, slopeB = sign * (b.k * b.v - 1.0) / kb;
  const double cosTurn = a.tx * b.tx + a.ty * b.ty, sinTurn = std::fabs(a.tx * b.ty - a.ty * b.tx);
  const double cosHalf = std::sqrt(0.5 * (1.0 + cosTurn));
  if (!(cosHalf > 0.5)) return false;
  const double sinHalf = 0.5 * sinTurn / cosHalf;
  return leastOver(fMin, ua - fMin, slopeA, cosHalf, sinHalf) > 0.0 &&
         leastOver(fMin, ub - fMin, -slopeB, cosHalf, sinHalf) > 0.0;
}

void ClosestSearch::analyze(const Station& a, const Station& b) {
  const double mid = 0.5 * (curvatureAt(a.s) + curvatureAt(b.s));
  // Beyond a cusp of the offset curve its direction is reversed, and so is
  // the sign of the distance's slope.
  const double sp = 1.0 + c_.offset * mid >= 0.0 ? 1.0 : -1.0;
  const double sa = sp * a.u, sb = sp * b.u;
  if (sa > 0.0 && sb < 0.0) {
    consider(foot(a, b, sp));
    return;
  }
  if (sa <= 0.0 && sb >= 0.0) return;  // one foot inside, a maximum
  // Both ends look the same way. Two feet inside need u' = k v - 1 > 0
  // somewhere: q beyond the centre of curvature.
  const double kMax = std::max(std::fabs(a.k), std::fabs(b.k));
  const double wMax = 0.5 * (length(q_ - a.p()) + length(q_ - b.p()) + (b.s - a.s));
  const double turn = std::fabs(turnAt(b.s) - turnAt(a.s));
  if (kMax * wMax < 1.0 || turn <= kFinestTurn) return;
  if (keepsSign(a, b, sa > 0.0 ? sp : -sp)) return;
  const double sense = mid != 0.0 ? (mid > 0.0 ? 1.0 : -1.0) : 1.0;
  Station m;
  exact(m, a.s + stepForTurn(a, 0.5 * turn, sense));
  consider(m);
  const double lbA = std::max(roughBound(a, m), lowerBound(a, m));
  const double lbB = std::max(roughBound(m, b), lowerBound(m, b));
  if (lbA <= lbB) {
    if (lbA < best_.dist) analyze(a, m);
    if (lbB < best_.dist) analyze(m, b);
  } else {
    if (lbB < best_.dist) analyze(m, b);
    if (lbA < best_.dist) analyze(a, m);
  }
}

bool ClosestSearch::alongTable() const {
  const double tableEnd = standardTable().points[standardTable().count - 1].x;
  const double x0 = ev_.startArgument(), x1 = x0 + c_.length * ev_.rate();
  return ev_.onStandardClothoid() && x0 > -tableEnd && x1 < tableEnd;
}

int ClosestSearch::piecesBetween(double from, double to) const {
  const double wanted = std::ceil(std::fabs(turnAt(to) - turnAt(from)) / kPieceTurn);
  return wanted < 1.0 ? 1 : (wanted > 1000.0 ? 1000 : static_cast<int>(wanted));
}

int ClosestSearch::stationBound() const {
  if (alongTable()) {
    // Table points between x0 and x1, at most one per step of turning on
    // either side of x = 0, and the start, the end, x = 0 and the cusp.
    const double x0 = ev_.startArgument(), x1 = x0 + c_.length * ev_.rate();
    return static_cast<int>(0.5 * kPi * (x0 * x0 + x1 * x1) / StandardTable::kStep) + 6;
  }
  // At most three intervals between the breaks, each rounding its pieces up.
  const double kA = c_.k0, kB = curvatureAt(c_.length);
  const double turn = (kA >= 0.0) == (kB >= 0.0) ? 0.5 * c_.length * (std::fabs(kA) + std::fabs(kB))
                                                 : (kA * kA + kB * kB) / (2.0 * std::fabs(c_.dk));
  return static_cast<int>(std::min(turn / kPieceTurn, 3000.0)) + 10;
}

int ClosestSearch::stationPoints(StationPoint* st) const {
  int n = 0;
  st[n++] = exactPoint(0.0);
  // Where the offset curve turns back on itself.
  double cusp = -1.0;
  if (c_.offset != 0.0 && c_.dk != 0.0) cusp = (-1.0 / c_.offset - c_.k0) / c_.dk;
  if (!(cusp > 0.0 && cusp < c_.length)) cusp = -1.0;

  if (alongTable()) {
    // The piece runs along the standard clothoid from x0 to x1; its points
    // at whole radians of turning (and at x = 0, where the curvature changes
    // sign) come from the table.
    const StandardTable table = standardTable();
    const double x0 = ev_.startArgument(), x1 = x0 + c_.length * ev_.rate();
    const double perRate = 1.0 / ev_.rate();
    auto tablePoint = [&](int j, double sign) {
      const StandardPoint& sp = table.points[j];
      const double s = (sign * sp.x - x0) * perRate;
      if (!(s > 0.0 && s < c_.length)) return;
      if (cusp > 0.0 && cusp < s) {
        st[n++] = exactPoint(cusp);
        cusp = -1.0;
      }
      StationPoint& out = st[n++];
      out.s = s;
      out.k = curvatureAt(s);
      ev_.fromStandard({sign * sp.cs.x, sign * sp.cs.y}, sp.dir, out.p, out.t);
    };
    auto indexBelow = [&](double x) {  // largest j with x_j < x (x > 0)
      int j = std::min(table.count - 1, static_cast<int>(0.5 * kPi * x * x / StandardTable::kStep) + 1);
      while (j > 0 && table.points[j].x >= x) --j;
      return j;
    };
    if (x0 < 0.0) {
      // Curvature falling towards 0: x = -x_j for x_j from below -x0 down
      // to above max(0, -x1), then x = 0.
      for (int j = indexBelow(-x0); j >= 1 && table.points[j].x > -x1; --j) tablePoint(j, -1.0);
      if (x1 > 0.0) tablePoint(0, 1.0);
    }
    const double from = std::max(x0, 0.0);
    if (x1 > from)
      for (int j = from > 0.0 ? indexBelow(from) + 1 : 1; j < table.count && table.points[j].x < x1; ++j)
        tablePoint(j, 1.0);
  } else {
    // Lines, circles and pieces far from their origin: equal steps of
    // turning between the breaks (curvature sign change, cusp).
    double breaks[4];
    int nb = 0;
    breaks[nb++] = 0.0;
    if (c_.dk != 0.0) {
      const double zero = -c_.k0 / c_.dk;
      const double lo = std::min(zero, cusp), hi = std::max(zero, cusp);
      if (lo > 0.0 && lo < c_.length) breaks[nb++] = lo;
      if (hi > 0.0 && hi < c_.length && hi != lo) breaks[nb++] = hi;
    }
    breaks[nb++] = c_.length;
    cusp = -1.0;
    for (int i = 0; i + 1 < nb; ++i) {
      const double turn = std::fabs(turnAt(breaks[i + 1]) - turnAt(breaks[i]));
      const int pieces = piecesBetween(breaks[i], breaks[i + 1]);
      const double middle = curvatureAt(0.5 * (breaks[i] + breaks[i + 1]));
      const double sense = middle >= 0.0 ? 1.0 : -1.0;
      Station from{};
      from.s = breaks[i];
      from.k = curvatureAt(breaks[i]);
      for (int j = 1; j < pieces; ++j)
        st[n++] = exactPoint(std::min(breaks[i] + stepForTurn(from, turn * j / pieces, sense), breaks[i + 1]));
      if (i + 2 < nb) st[n++] = exactPoint(breaks[i + 1]);
    }
  }
  if (cusp > 0.0) st[n++] = exactPoint(cusp);
  st[n++] = exactPoint(c_.length);
  return n;
}

Station ClosestSearch::run() {
  // The stations' points are the curve's own: kept with the prepared curve
  // when they are few, made afresh otherwise.
  std::vector<StationPoint> heapPoints;
  const StationPoint* points = pc_.stations;
  int n = pc_.stationCount;
  if (n < 0) {
    const int bound = stationBound();
    if (bound <= PreparedClothoid::kMaxStations) {
      n = pc_.stationCount = stationPoints(pc_.stations);
    } else {
      pc_.stationCount = 0;
    }
  }
  if (n <= 0) {
    heapPoints.resize(stationBound());
    n = stationPoints(heapPoints.data());
    points = heapPoints.data();
  }
  Station local[kLocalStations];
  std::vector<Station> heap;
  Station* st = local;
  if (n > kLocalStations) {
    heap.resize(n);
    st = heap.data();
  }
  for (int i = 0; i < n; ++i) fill(st[i], points[i].s, points[i].p, points[i].t);
  int nearest = 0;
  for (int i = 1; i < n; ++i)
    if (st[i].dist < st[nearest].dist) nearest = i;
  best_ = st[nearest];

  // The pieces on either side of the nearest station first (where the
  // minimum most often lies, so the best distance drops early), then the
  // rest in order; a piece is analysed while its bounds leave room below
  // the best distance.
  auto visit = [&](int i) {
    if (i < 0 || i + 1 >= n) return;
    const Station& a = st[i];
    const Station& b = st[i + 1];
    if (roughBound(a, b) < best_.dist && lowerBound(a, b) < best_.dist) analyze(a, b);
  };
  visit(nearest - 1);
  visit(nearest);
  for (int i = 0; i + 1 < n; ++i)
    if (i != nearest - 1 && i != nearest) visit(i);
  return best_;
}

}  // namespace

double closestBaseDist(PreparedClothoid& pc, Vec2 q, Vec2* point) {
  const Clothoid& c = pc.c;
  // Work in the start frame: start at the origin, direction +x.
  const Vec2 rel = q - c.p0;
  const Vec2 qLocal{dot(rel, c.d0), cross(c.d0, rel)};
  ClosestSearch search(pc, qLocal);
  const Station best = search.run();
  if (point) {
    const Vec2 local = best.p() + c.offset * perpRight(best.t());
    *point = c.p0 + rotate(local, c.d0);
  }
  return best.s;
}

double closestBaseDist(const Clothoid& c, Vec2 q, Vec2* point) {
  PreparedClothoid pc;
  pc.c = c;
  pc.ev = LocalEvaluator(c.k0, c.dk, c.length);
  return closestBaseDist(pc, q, point);
}

}  // namespace kxn
