// The offset of a chain of lines and arcs, with mitred corners.
#include "KxGeOffsetCurve3d.h"

#include <ge/CircArc3d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt3d.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kOffPi = std::numbers::pi;
constexpr double kOffTwoPi = 2.0 * std::numbers::pi;

double offTol() { return ZcGeContext::gTol.equalPoint(); }

// Every interval made here carries this tolerance.
ZcGeInterval offInterval(double lo, double hi) { return ZcGeInterval(lo, hi, 1e-12); }

// The quarter turn to the left in the XY plane.
ZcGeVector3d offPerp(const ZcGeVector3d& v) { return ZcGeVector3d(-v.y, v.x, 0.0); }

double offAngleXY(const ZcGeVector3d& v) {
  double a = std::atan2(v.y, v.x);
  if (a < 0.0) a += kOffTwoPi;
  return a;
}

double offCross(const ZcGeVector3d& a, const ZcGeVector3d& b) { return a.x * b.y - a.y * b.x; }

// Whether two bounded segments of the XY plane meet.
bool offSegmentsMeet(const ZcGePoint3d& a0, const ZcGePoint3d& a1, const ZcGePoint3d& b0, const ZcGePoint3d& b1) {
  const double tol = offTol();
  const ZcGeVector3d r = a1 - a0;
  const ZcGeVector3d s = b1 - b0;
  const ZcGeVector3d q = b0 - a0;
  const double denom = offCross(r, s);
  const double rl = r.length(), sl = s.length();
  if (std::abs(denom) <= tol * std::max(1.0, rl * sl)) {
    // Parallel: they meet only when collinear and overlapping.
    if (std::abs(offCross(q, r)) > tol * std::max(1.0, rl)) return false;
    if (rl <= tol) return (b0 - a0).length() <= tol || (b1 - a0).length() <= tol ||
                          (sl > tol && std::abs(offCross(a0 - b0, s)) <= tol * sl &&
                           (a0 - b0).dotProduct(s) >= -tol * sl && (a0 - b1).dotProduct(s) <= tol * sl);
    const double t0 = q.dotProduct(r) / (rl * rl);
    const double t1 = (b1 - a0).dotProduct(r) / (rl * rl);
    const double eps = tol / rl;
    return std::max(t0, t1) >= -eps && std::min(t0, t1) <= 1.0 + eps;
  }
  const double t = offCross(q, s) / denom;
  const double u = offCross(q, r) / denom;
  const double et = rl > 0.0 ? tol / rl : 0.0;
  const double eu = sl > 0.0 ? tol / sl : 0.0;
  return t >= -et && t <= 1.0 + et && u >= -eu && u <= 1.0 + eu;
}

// Intersections of a ray (from p along d, t >= 0) with a circle of the XY
// plane; the count.
int offRayCircle(const ZcGePoint3d& p, const ZcGeVector3d& d, const ZcGePoint3d& c, double r, ZcGePoint3d out[2]) {
  const double dd = d.dotProduct(d);
  if (dd <= 0.0) return 0;
  const ZcGeVector3d f = p - c;
  const double b = f.dotProduct(d);
  const double cc = f.dotProduct(f) - r * r;
  double disc = b * b - dd * cc;
  const double tol = offTol();
  if (disc < -tol * dd * std::max(1.0, r)) return 0;
  int n = 0;
  const double tmin = -tol / std::sqrt(dd);
  if (disc <= tol * tol * dd) {
    const double t = -b / dd;
    if (t >= tmin) out[n++] = p + d * t;
    return n;
  }
  disc = std::sqrt(disc);
  // The crossing farther along the ray first: the corner rule below then
  // takes the one at the end of the first piece unless the other is nearer
  // to both its ends.
  for (double t : {(-b + disc) / dd, (-b - disc) / dd})
    if (t >= tmin) out[n++] = p + d * t;
  return n;
}

// Intersections of two circles of the XY plane; the count.
int offCircleCircle(const ZcGePoint3d& c0, double r0, const ZcGePoint3d& c1, double r1, ZcGePoint3d out[2]) {
  const ZcGeVector3d d = c1 - c0;
  const double dist = d.length();
  const double tol = offTol();
  if (dist <= tol) return 0;
  if (dist > r0 + r1 + tol || dist < std::abs(r0 - r1) - tol) return 0;
  const double a = (r0 * r0 - r1 * r1 + dist * dist) / (2.0 * dist);
  double h2 = r0 * r0 - a * a;
  const ZcGePoint3d m = c0 + d * (a / dist);
  if (h2 <= tol * tol) {
    out[0] = m;
    return 1;
  }
  const double h = std::sqrt(h2);
  const ZcGeVector3d n = offPerp(d) / dist;
  out[0] = m + n * h;
  out[1] = m - n * h;
  return 2;
}

bool offArcHolds(const KxGeImpCurve& arc, const ZcGePoint3d& p) {
  double a = 0.0;
  if (!arc.paramOf(p, a)) return false;
  const double eps = offTol() / std::max(arc.radius, 1e-12);
  for (double shift : {-kOffTwoPi, 0.0, kOffTwoPi})
    if (a + shift >= arc.lo - eps && a + shift <= arc.hi + eps) return true;
  return false;
}

// A line corner from the ray p0 -> p1 and a circle; the rule of the first
// piece's ends choosing between two crossings.
bool offLineArcCorner(const ZcGePoint3d& p0, const ZcGePoint3d& p1, const KxGeImpCurve& arc, ZcGePoint3d& corner) {
  ZcGePoint3d hits[2];
  const int n = offRayCircle(p0, p1 - p0, arc.centre, arc.radius, hits);
  if (n == 0) {
    // The circle rebuilt on the same axes, starting at its point closest to
    // the first piece's end, and the ray tried again; its crossings are
    // taken in the order of the rebuilt circle.
    KxGeImpCurve circle = arc;
    const ZcGeVector3d toEnd = p1 - arc.centre;
    double start = 0.0;
    if (toEnd.isZeroLength() || !circle.paramOf(arc.centre + toEnd.normal() * arc.radius, start)) return false;
    circle.lo = start;
    circle.hi = start + kOffTwoPi;
    const int again = offRayCircle(p0, p1 - p0, circle.centre, circle.radius, hits);
    if (again == 0) return false;
    if (again == 1) {
      corner = hits[0];
      return true;
    }
    auto along = [&](const ZcGePoint3d& p) {
      double param = 0.0;
      circle.paramOf(p, param);
      while (param < circle.lo) param += kOffTwoPi;
      return param - circle.lo;
    };
    if (along(hits[1]) < along(hits[0])) std::swap(hits[0], hits[1]);
    corner = (p0 - hits[0]).length() > (p1 - hits[1]).length() ? hits[0] : hits[1];
    return true;
  }
  if (n == 1) {
    corner = hits[0];
    return true;
  }
  const double tau = ZcGeTol().equalPoint();
  const double l = (p0 - hits[0]).length(), g = (p0 - hits[1]).length();
  const double h = (p1 - hits[0]).length(), f = (p1 - hits[1]).length();
  if (l < tau || h < tau) corner = hits[0];
  else if (g < tau || f < tau || (l > g && h > f)) corner = hits[1];
  else corner = hits[0];
  return true;
}

KxGeImpCurve offReversed(const KxGeImpCurve& c) {
  KxGeImpCurve r = c;
  if (c.kind == KxGeImpCurve::kLine) {
    r.start = c.pointAt(c.hi);
    r.vec = -c.vec;
    r.lo = 1.0 - c.hi;
    r.hi = 1.0 - c.lo;
  } else if (c.kind == KxGeImpCurve::kArc) {
    r.normal = -c.normal;
    // Angles about the reversed normal run the other way: a -> -a.
    r.lo = -c.hi;
    r.hi = -c.lo;
  }
  return r;
}

// Moves the start (or end) of a piece to a point on its line or circle.
void offMoveBound(ZcGeCurve3d* piece, const ZcGePoint3d& p, bool start) {
  if (piece == nullptr) return;
  const KxGeImpCurve c = KxGeImpCurve::fromCurve(piece);
  double param = 0.0;
  if (!c.paramOf(p, param)) return;
  if (c.kind == KxGeImpCurve::kArc && start) {
    if (std::abs(param) < 1e-10) param = 0.0;
    if (param > kOffPi) param -= kOffTwoPi;
  } else if (c.kind == KxGeImpCurve::kArc && param < c.lo) {
    // The angle of a point lies in [0, 2 pi); an arc that runs past angle 0
    // ends beyond it. Taken as computed, such an end would lie before the
    // start and the piece would vanish from the drawing.
    param += kOffTwoPi;
  }
  piece->setInterval(start ? offInterval(param, c.hi) : offInterval(c.lo, param));
}

}  // namespace

// --- KxGeImpCurve ---

ZcGePoint3d KxGeImpCurve::pointAt(double param) const {
  if (kind == kLine) return start + vec * param;
  if (kind == kArc) {
    const ZcGeVector3d y = normal.crossProduct(xAxis);
    return centre + (xAxis * std::cos(param) + y * std::sin(param)) * radius;
  }
  return ZcGePoint3d::kOrigin;
}

ZcGeVector3d KxGeImpCurve::direction(double param) const {
  if (kind == kLine) return vec.isZeroLength() ? ZcGeVector3d::kXAxis : vec.normal();
  if (kind == kArc) {
    const ZcGeVector3d y = normal.crossProduct(xAxis);
    return (y * std::cos(param) - xAxis * std::sin(param)).normal();
  }
  return ZcGeVector3d::kXAxis;
}

bool KxGeImpCurve::paramOf(const ZcGePoint3d& point, double& param) const {
  const double tol = offTol();
  if (kind == kLine) {
    const double l2 = vec.dotProduct(vec);
    if (l2 <= 0.0) return false;
    const double t = (point - start).dotProduct(vec) / l2;
    if ((start + vec * t - point).length() > tol * std::max(1.0, std::sqrt(l2))) return false;
    param = t;
    return true;
  }
  if (kind == kArc) {
    const ZcGeVector3d d = point - centre;
    if (std::abs(d.length() - radius) > tol * std::max(1.0, radius)) return false;
    const ZcGeVector3d y = normal.crossProduct(xAxis);
    double a = std::atan2(d.dotProduct(y), d.dotProduct(xAxis));
    if (a < 0.0) a += kOffTwoPi;
    param = a;
    return true;
  }
  return false;
}

double KxGeImpCurve::length() const {
  if (kind == kLine) return vec.length() * (hi - lo);
  if (kind == kArc) return radius * (hi - lo);
  return 0.0;
}

ZcGeCurve3d* KxGeImpCurve::makeCurve() const {
  ZcGeCurve3d* curve = nullptr;
  if (kind == kLine) curve = new ZcGeLineSeg3d(start, vec);
  else if (kind == kArc) curve = new ZcGeCircArc3d(centre, normal, xAxis, radius);
  if (curve != nullptr) curve->setInterval(offInterval(lo, hi));
  return curve;
}

KxGeImpCurve KxGeImpCurve::fromCurve(const ZcGeCurve3d* curve) {
  KxGeImpCurve c;
  if (curve == nullptr) return c;
  if (curve->type() == ZcGe::kLineSeg3d) {
    const auto* line = static_cast<const ZcGeLineSeg3d*>(curve);
    c.kind = kLine;
    c.start = line->pointOnLine();
    c.vec = line->paramVector();
    line->paramBounds(c.lo, c.hi);
  } else if (curve->type() == ZcGe::kCircArc3d) {
    const auto* arc = static_cast<const ZcGeCircArc3d*>(curve);
    c.kind = kArc;
    c.centre = arc->center();
    c.radius = arc->radius();
    c.normal = arc->normal();
    c.xAxis = arc->refVec();
    c.lo = arc->startAng();
    c.hi = arc->endAng();
  }
  return c;
}

// --- KxGeImpSegment3d ---

namespace {
bool offIsPieceCurve(const ZcGeCurve3d* c) {
  return c != nullptr && (c->type() == ZcGe::kLineSeg3d || c->type() == ZcGe::kCircArc3d);
}
ZcGeCurve3d* offCopy(const ZcGeCurve3d* c) { return c != nullptr ? static_cast<ZcGeCurve3d*>(c->copy()) : nullptr; }
}  // namespace

KxGeImpSegment3d::KxGeImpSegment3d(const ZcGeCurve3d* built) {
  if (!offIsPieceCurve(built)) return;
  curve = offCopy(built);
  untrimmed = offCopy(built);
}

KxGeImpSegment3d::KxGeImpSegment3d(const KxGeImpSegment3d& other)
    : curve(offCopy(other.curve)), untrimmed(offCopy(other.untrimmed)) {}

KxGeImpSegment3d& KxGeImpSegment3d::operator=(const KxGeImpSegment3d& other) {
  if (this == &other) return *this;
  ZcGeCurve3d* c = offCopy(other.curve);
  ZcGeCurve3d* u = offCopy(other.untrimmed);
  clear();
  curve = c;
  untrimmed = u;
  return *this;
}

KxGeImpSegment3d::~KxGeImpSegment3d() { clear(); }

bool KxGeImpSegment3d::hasGeometry() const { return offIsPieceCurve(curve); }

void KxGeImpSegment3d::clear() {
  delete curve;
  delete untrimmed;
  curve = nullptr;
  untrimmed = nullptr;
}

// --- KxGeOffsetCurve3d ---

KxGeOffsetCurve3d::KxGeOffsetCurve3d(const ZcGeCompositeCurve3d& source, double distance)
    : m_sign(distance >= 0.0 ? 1 : -1), m_distance(std::abs(distance)), m_source(source) {
  evaluate();
}

KxGeOffsetCurve3d::~KxGeOffsetCurve3d() { deletePieces(); }

void KxGeOffsetCurve3d::deletePieces() {
  for (int i = 0; i < m_pieces.length(); ++i) delete m_pieces[i];
  m_pieces.removeAll();
}

KxGeOffsetCurve3d& KxGeOffsetCurve3d::SetCurve(const ZcGeCompositeCurve3d& source) {
  m_source = source;
  evaluate();
  return *this;
}

KxGeOffsetCurve3d& KxGeOffsetCurve3d::SetOffsetDistance(double distance) {
  if (distance != m_sign * m_distance) {
    m_sign = distance >= 0.0 ? 1 : -1;
    m_distance = std::abs(distance);
    evaluate();
  }
  return *this;
}

void KxGeOffsetCurve3d::evaluate() {
  deletePieces();
  const int n = m_source.numCurves();
  std::vector<KxGeImpCurve> sources;
  const double sd = m_sign * m_distance;
  struct Connector {
    ZcGePoint3d from, to;
  };
  std::vector<Connector> connectors;
  bool started = false;  // a piece with length was met
  std::vector<std::size_t> waiting;  // connectors of zero-length pieces
  ZcGeVector3d prevEnd = ZcGeVector3d::kXAxis;
  for (int i = 0; i < n; ++i) {
    const KxGeImpCurve src = KxGeImpCurve::fromCurve(m_source.curveAt(i));
    sources.push_back(src);
    KxGeImpCurve built;  // stays empty for a piece without an offset
    const ZcGePoint3d s = src.pointAt(src.lo);
    const ZcGePoint3d e = src.pointAt(src.hi);
    bool degenerate = false;
    // The directions of travel along the piece, an arc's included. Taken
    // against the arc (its tangent lines reversed), the corners at an arc's
    // ends would mitre backwards: a short stretch of the arc's neighbours
    // would be kept, offset to the wrong side of the source.
    ZcGeVector3d tStart = src.direction(src.lo);
    ZcGeVector3d tEnd = src.direction(src.hi);
    if (src.kind == KxGeImpCurve::kLine) {
      degenerate = s.isEqualTo(e);
      if (!degenerate) {
        built = src;
        built.start = s + offPerp(tStart) * sd;
        built.vec = tStart * src.vec.length();
      }
    } else if (src.kind == KxGeImpCurve::kArc) {
      const double r = src.normal.z >= 0.0 ? src.radius - sd : src.radius + sd;
      if (r > 0.0) {
        built = src;
        built.radius = r;
      }
    } else {
      degenerate = true;  // nothing this class can offset
    }
    const std::unique_ptr<ZcGeCurve3d> host(built.makeCurve());
    m_pieces.append(new KxGeImpSegment3d(host.get()));

    if (degenerate) {
      // A zero-length piece shares its vertex with the next piece that has
      // length: its connector is that corner's, filled in there. (A copy of
      // the connector before it would cross that one and make the previous
      // piece look swallowed.)
      if (started) waiting.push_back(connectors.size());
      connectors.push_back(Connector{ZcGePoint3d::kOrigin, ZcGePoint3d::kOrigin});
      continue;
    }
    if (!started) {
      connectors.push_back({s, s + offPerp(tStart) * sd});
      started = true;
    } else {
      double u = offAngleXY(prevEnd);
      double a = offAngleXY(tStart);
      if (u >= kOffPi) u -= kOffTwoPi;
      if (a >= kOffPi) a -= kOffTwoPi;
      double h = (a - u) / 2.0;
      double cosH = std::cos(h);
      // A corner that turns back on itself has no mitre: the plain offset.
      if (std::abs(cosH) < 1e-9) {
        h = 0.0;
        cosH = 1.0;
      }
      ZcGeVector3d m = offPerp(prevEnd);
      m.rotateBy(h, ZcGeVector3d::kZAxis);
      connectors.push_back({s, s + m * (sd / cosH)});
      for (std::size_t w : waiting) connectors[w] = connectors.back();
      waiting.clear();
    }
    prevEnd = tEnd;
  }
  if (n > 0) {
    // The closing connector at the end of the last piece.
    const KxGeImpCurve& last = sources.back();
    const ZcGePoint3d e = last.pointAt(last.hi);
    connectors.push_back(started ? Connector{e, e + offPerp(prevEnd) * sd}
                                 : Connector{ZcGePoint3d::kOrigin, ZcGePoint3d::kOrigin});
    for (std::size_t w : waiting) connectors[w] = connectors.back();
  }

  auto swallowed = [&](int k) {
    return offSegmentsMeet(connectors[k].from, connectors[k].to, connectors[k + 1].from, connectors[k + 1].to);
  };
  // Where a line piece crosses the ray from a source vertex through the far
  // end of its connector.
  auto moveToConnector = [&](ZcGeCurve3d* piece, int k, bool start) {
    const KxGeImpCurve line = KxGeImpCurve::fromCurve(piece);
    const ZcGeVector3d ray = connectors[k].to - connectors[k].from;
    const double denom = offCross(line.vec, ray);
    if (std::abs(denom) <= 1e-15) return;
    const double t = offCross(connectors[k].from - line.start, ray) / denom;
    // The crossing must lie on the ray, not behind its source vertex.
    const double along = offCross(connectors[k].from - line.start, line.vec) / denom;
    if (along < -offTol() / ray.length()) return;
    offMoveBound(piece, line.pointAt(t), start);
  };

  int current = -1;
  // Head search: the first piece with geometry that the distance does not
  // swallow, paired with the next piece that has geometry. (Pairing it only
  // with its direct neighbour would leave a first piece followed by an empty
  // one unjoined, with a gap or an overlap at its corner.)
  for (int k = 0; current < 0 && k < n; ++k) {
    if (!m_pieces[k]->hasGeometry()) continue;
    int next = k + 1;
    while (next < n && !m_pieces[next]->hasGeometry()) ++next;
    if (next >= n) break;
    if (!swallowed(k)) {
      current = k;
      break;
    }
    m_pieces[k]->clear();
    if (m_pieces[next]->curve->type() == ZcGe::kLineSeg3d) moveToConnector(m_pieces[next]->curve, next, true);
  }
  if (current < 0) return;
  // Chain steps.
  for (int b = current + 1; b < n; ++b) {
    if (!m_pieces[b]->hasGeometry()) continue;
    if (swallowed(b)) {
      if (b == n - 1 && m_pieces[b - 1]->hasGeometry() && m_pieces[b - 1]->curve->type() == ZcGe::kLineSeg3d)
        moveToConnector(m_pieces[b - 1]->curve, b, false);
      m_pieces[b]->clear();
      continue;
    }
    ZcGePoint3d corner;
    if (fillet(KxGeImpCurve::fromCurve(m_pieces[current]->curve), KxGeImpCurve::fromCurve(m_pieces[b]->curve),
               corner)) {
      offMoveBound(m_pieces[current]->curve, corner, false);
      offMoveBound(m_pieces[b]->curve, corner, true);
    }
    current = b;
  }
}

bool KxGeOffsetCurve3d::fillet(const KxGeImpCurve& a, const KxGeImpCurve& b, ZcGePoint3d& corner) const {
  using K = KxGeImpCurve;
  if (a.kind == K::kLine && b.kind == K::kLine) {
    const ZcGePoint3d p = a.pointAt(a.lo);
    const ZcGeVector3d da = a.pointAt(a.hi) - p;
    const ZcGePoint3d q = b.pointAt(b.hi);
    const ZcGeVector3d db = b.pointAt(b.lo) - q;
    const double denom = offCross(da, db);
    if (std::abs(denom) <= 1e-12 * std::max(1.0, da.length() * db.length())) return false;
    const double t = offCross(q - p, db) / denom;
    const double u = offCross(q - p, da) / denom;
    if (t < 0.0 || u < 0.0) return false;
    corner = p + da * t;
    return true;
  }
  if (a.kind == K::kLine && b.kind == K::kArc) return offLineArcCorner(a.pointAt(a.lo), a.pointAt(a.hi), b, corner);
  if (a.kind == K::kArc && b.kind == K::kLine) {
    const KxGeImpCurve rb = offReversed(b);
    return offLineArcCorner(rb.pointAt(rb.lo), rb.pointAt(rb.hi), offReversed(a), corner);
  }
  if (a.kind == K::kArc && b.kind == K::kArc) {
    ZcGePoint3d hits[2];
    const int n = offCircleCircle(a.centre, a.radius, b.centre, b.radius, hits);
    int found = 0;
    ZcGePoint3d on[2];
    for (int i = 0; i < n; ++i)
      if (offArcHolds(a, hits[i]) && offArcHolds(b, hits[i])) on[found++] = hits[i];
    if (found == 0) return false;
    if (found == 1) {
      corner = on[0];
      return true;
    }
    // The one farther along the first arc from its start.
    auto along = [&](const ZcGePoint3d& p) {
      double param = 0.0;
      a.paramOf(p, param);
      while (param < a.lo - 1e-12) param += kOffTwoPi;
      return param - a.lo;
    };
    corner = along(on[0]) >= along(on[1]) ? on[0] : on[1];
    return true;
  }
  return false;
}

bool KxGeOffsetCurve3d::translatePart(int index, double c, double d, KxGeImpCurve& result) const {
  if (index < 0 || index >= pieceCount()) return false;
  const KxGeImpSegment3d& piece = *m_pieces[index];
  if (!piece.hasGeometry()) return false;
  const double tau = ZcGeTol().equalPoint();
  const KxGeImpCurve cur = KxGeImpCurve::fromCurve(piece.curve);
  const KxGeImpCurve untrimmed = KxGeImpCurve::fromCurve(piece.untrimmed);
  double lo = 0.0, hi = 0.0;
  if (c <= cur.lo && d >= cur.hi) {
    lo = cur.lo;
    hi = cur.hi;
  } else {
    lo = std::max(c, cur.lo);
    hi = std::min(d, cur.hi);
    if (lo > hi) return false;
    if (std::abs(lo) <= tau) lo = cur.lo;
    if (cur.kind == KxGeImpCurve::kLine) {
      if (std::abs(hi - 1.0) <= tau) hi = cur.hi;
    } else if (hi == untrimmed.hi) {
      hi = cur.hi;
    }
  }
  if (hi < lo) return false;
  result = untrimmed;
  result.lo = lo;
  result.hi = hi;
  return true;
}

bool KxGeOffsetCurve3d::translatePoint(int index, double param, ZcGePoint3d& result) const {
  if (index < 0 || index >= pieceCount()) return false;
  const KxGeImpSegment3d& piece = *m_pieces[index];
  if (!piece.hasGeometry()) return false;
  ZcGeInterval interval;
  piece.curve->getInterval(interval);
  const double eps = 1e-12;
  if (param < interval.lowerBound() - eps || param > interval.upperBound() + eps) return false;
  result = piece.curve->evalPoint(param);
  return true;
}

bool KxGeOffsetCurve3d::locate(const ZcGePoint3d& point, int& index, double& param) const {
  if (m_source.numCurves() == 0) return false;
  const double global = m_source.paramOf(point);
  param = m_source.globalToLocalParam(global, index);
  return index >= 0 && index < pieceCount();
}

int KxGeOffsetCurve3d::shift_translate(const ZcGeCurve3d& curve, ZcGeCurve3d*& result) const {
  result = nullptr;
  ZcGeInterval interval;
  ZcGePoint3d from, to;
  curve.getInterval(interval, from, to);
  int ia = 0, ib = 0;
  double c = 0.0, d = 0.0;
  if (!locate(from, ia, c) || !locate(to, ib, d)) return 0;
  if (ib > ia + 1) {
    ia = ib - 1;
    c = 0.0;
  }
  const double tau = ZcGeTol().equalPoint();
  const int last = pieceCount() - 1;
  if (c < tau) c = 0.0;
  if (d < tau) d = 0.0;
  if (ia < ib) {
    if (d == 0.0) {
      ib = ia;
      d = sourcePiece(ia).hi;
    } else {
      ia = ib;
      c = sourcePiece(ia).lo;
    }
  } else if (ia > ib) {
    if (ia == last - 1 && std::abs(c - sourcePiece(ia).hi) <= tau && ib == 0 &&
        std::abs(d - sourcePiece(0).lo) <= tau) {
      ++ia;
      c = sourcePiece(ia).lo;
      d = sourcePiece(ia).hi;
    }
    if (ia == last && ib == 0) d = sourcePiece(ia).hi;
    ib = ia;
  }
  KxGeImpCurve part;
  if (!translatePart(ib, c, d, part)) return 0;
  // A copy of the piece as first built, on the interval found.
  result = offCopy(m_pieces[ib]->untrimmed);
  if (result == nullptr) return 0;
  result->setInterval(offInterval(part.lo, part.hi));
  return 1;
}

int KxGeOffsetCurve3d::shift_translate(const ZcGePoint3d& point, ZcGePoint3d& result) const {
  int index = 0;
  double param = 0.0;
  if (!locate(point, index, param)) return 0;
  return translatePoint(index, param, result) ? 1 : 0;
}
