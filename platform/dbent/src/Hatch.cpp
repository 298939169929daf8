/*
 * Keeps a hatch as boundary loops, a pattern and a gradient, and derives pattern lines, a filled
 * polygon, an area or exploded entities from them. Loops, seeds and pattern lines live in the 2D
 * coordinates of the plane set by normal and elevation, and toWorld lifts them into space.
 * Evaluation, drawing as solid, area and solid explosion start from buildRings, which samples the
 * loops, finds their nesting and applies the hatch style. Edits that affect the pattern lines call
 * invalidate(), and readers evaluate again when linesValid is false. Setters with input to check
 * do so before assertWriteEnabled, so a refused call changes nothing.
 */
#include <dbent/Hatch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <db/Extents.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/HatchPattern.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Solid.h>
#include <ge/CircArc2d.h>
#include <ge/EllipArc2d.h>
#include <ge/LinearEnt2d.h>
#include <ge/Matrix2d.h>
#include <ge/NurbCurve2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <rx/ModuleLoader.h>

#include "BulgeGeom.h"
#include "EntitySupport.h"
#include "HatchData.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbHatch, L"AcDbHatch", ZcDbEntity, L"HATCH")

using namespace kxp::ent;
using kxp::hatch::Edge;
using kxp::hatch::HatchLine;
using kxp::hatch::Loop;
using kxp::hatch::PatLine;

namespace kxp::hatch {

// Curves are owned through unique_ptr, so a copy of a loop must clone each of them. edgeView is
// left empty on purpose: it backs pointers that getLoopAt handed out for the source loop, and the
// copy builds its own on demand.
Loop::Loop(const Loop& o)
    : type(o.type), polyline(o.polyline), verts(o.verts), bulges(o.bulges), ids(o.ids) {
  for (const Edge& e : o.edges) edges.push_back({e.type, std::unique_ptr<ZcGeCurve2d>(static_cast<ZcGeCurve2d*>(e.curve->copy()))});
}

Loop& Loop::operator=(const Loop& o) {
  if (this != &o) {
    // The clone is finished before this loop is touched, so an exception while copying curves
    // leaves the old contents intact. The second assignment must resolve to the move overload, or
    // this function would call itself.
    Loop tmp(o);
    *this = std::move(tmp);
  }
  return *this;
}

namespace {
bool finite2(const ZcGePoint2d& p) { return BoundedValue(p.x) && BoundedValue(p.y); }
bool finite2(const ZcGeVector2d& v) { return BoundedValue(v.x) && BoundedValue(v.y); }
}  // namespace

// Checks that an edge's type tag matches the real class of its curve and that its defining numbers
// are usable. Later code picks its static_cast from the curve's type, and transformBy and
// getLoopAt also rely on the stored tag, so the two must agree.
bool ValidEdge(int type, const ZcGeCurve2d* curve) {
  if (curve == nullptr) return false;
  switch (type) {
    case ZcDbHatch::kLine: {
      if (curve->type() != ZcGe::kLineSeg2d) return false;
      const auto* l = static_cast<const ZcGeLineSeg2d*>(curve);
      return finite2(l->startPoint()) && finite2(l->endPoint());
    }
    case ZcDbHatch::kCirArc: {
      if (curve->type() != ZcGe::kCircArc2d) return false;
      const auto* a = static_cast<const ZcGeCircArc2d*>(curve);
      // A radius above zero matters later: arcSteps divides by it, and a zero arc would add no
      // boundary.
      return finite2(a->center()) && BoundedValue(a->radius()) && a->radius() > 0.0 && std::isfinite(a->startAng()) &&
             std::isfinite(a->endAng());
    }
    case ZcDbHatch::kEllArc: {
      if (curve->type() != ZcGe::kEllipArc2d) return false;
      const auto* e = static_cast<const ZcGeEllipArc2d*>(curve);
      return finite2(e->center()) && finite2(e->majorAxis()) && BoundedValue(e->majorRadius()) &&
             BoundedValue(e->minorRadius()) && e->majorRadius() > 0.0 && e->minorRadius() > 0.0 &&
             std::isfinite(e->startAng()) && std::isfinite(e->endAng());
    }
    case ZcDbHatch::kSpline: {
      if (curve->type() != ZcGe::kNurbCurve2d) return false;
      const auto* s = static_cast<const ZcGeNurbCurve2d*>(curve);
      // A spline needs at least two control points, and one bad point rejects the whole edge.
      if (s->numControlPoints() < 2) return false;
      for (int i = 0; i < s->numControlPoints(); ++i)
        if (!finite2(s->controlPointAt(i))) return false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kxp::hatch

namespace {

constexpr double kHalfPiLocal = 1.57079632679489661923;

ZcGeVector2d dir(double a) { return ZcGeVector2d(std::cos(a), std::sin(a)); }
ZcGeVector2d rot(const ZcGeVector2d& v, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return ZcGeVector2d(c * v.x - s * v.y, s * v.x + c * v.y);
}

// --- loops as point rings ---

// The interval of a curve, its start and end points.
void curveEnds(const ZcGeCurve2d& c, double& t0, double& t1, ZcGePoint2d& p0, ZcGePoint2d& p1) {
  // The end points come from evaluating the curve at its interval limits, so they follow the
  // parameter direction. Callers that chain edges combine them with edgeDirections.
  ZcGeInterval iv;
  c.getInterval(iv);
  t0 = iv.lowerBound();
  t1 = iv.upperBound();
  p0 = c.evalPoint(t0);
  p1 = c.evalPoint(t1);
}

// Whether each edge of a loop is travelled backwards so that the edges chain.
std::vector<bool> edgeDirections(const Loop& loop) {
  // Edges may be stored in either direction, so each is matched by distance to where the chain
  // currently stands. Example: edge 0 runs (0,0) to (1,0) and edge 1 runs (0,0) to (0,1). dFwd is
  // 1 and dBack is 0, so edge 0 is reversed and the chain stands at (0,0); edge 1 starts there and
  // keeps its direction. Distances are compared, not tested for equality, so small gaps between
  // edges do not matter.
  const std::size_t n = loop.edges.size();
  std::vector<bool> reversed(n, false);
  // A single edge has no neighbour to chain to and keeps its own direction.
  if (n < 2) return reversed;
  std::vector<ZcGePoint2d> s(n), e(n);
  for (std::size_t i = 0; i < n; ++i) {
    double t0, t1;
    curveEnds(*loop.edges[i].curve, t0, t1, s[i], e[i]);
  }
  // The first edge runs towards the second one.
  const double dFwd = std::min(e[0].distanceTo(s[1]), e[0].distanceTo(e[1]));
  const double dBack = std::min(s[0].distanceTo(s[1]), s[0].distanceTo(e[1]));
  // On a tie the edge stays forward, as when two half circles share both end points.
  reversed[0] = dBack < dFwd;
  ZcGePoint2d at = reversed[0] ? s[0] : e[0];
  for (std::size_t i = 1; i < n; ++i) {
    reversed[i] = e[i].distanceTo(at) < s[i].distanceTo(at);
    at = reversed[i] ? s[i] : e[i];
  }
  return reversed;
}

// Samples of an arc of a circle from a0 over sweep within the deviation.
int arcSteps(double radius, double sweep, double dev) {
  if (radius <= 0.0) return 1;
  // A chord over an angle s lies r * (1 - cos(s / 2)) away from its arc, so the widest allowed
  // step is 2 * acos(1 - dev / r). With radius 1 and dev 0.01 that is about 0.283, and a full
  // circle gets ceil(6.283 / 0.283) = 23 steps. The clamp keeps acos in its domain when dev
  // exceeds the diameter.
  const double ratio = std::clamp(1.0 - dev / radius, -1.0, 1.0);
  // The smallest step of 1e-3 and the cap of 4096 bound the point count for a tiny deviation or a
  // huge radius; beyond that the chords may stray further than dev.
  const double maxStep = std::max(2.0 * std::acos(ratio), 1e-3);
  return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / maxStep)), 1, 4096);
}

// Adds one edge to the ring in travel order. Points are always sampled along the parameter and
// turned round afterwards, so each curve type needs only one sampling branch.
void appendSamples(const ZcGeCurve2d& c, bool reversed, double dev, std::vector<ZcGePoint2d>& ring) {
  double t0, t1;
  ZcGePoint2d p0, p1;
  curveEnds(c, t0, t1, p0, p1);
  std::vector<ZcGePoint2d> pts;
  if (c.type() == ZcGe::kLineSeg2d) {
    pts = {p0, p1};
  } else if (c.type() == ZcGe::kCircArc2d) {
    const auto& a = static_cast<const ZcGeCircArc2d&>(c);
    const int n = arcSteps(a.radius(), t1 - t0, dev);
    for (int i = 0; i <= n; ++i) pts.push_back(c.evalPoint(t0 + (t1 - t0) * i / n));
  } else {
    ZcGePoint2dArray sp;
    ZcGeDoubleArray params;
    c.getSamplePoints(t0, t1, dev, sp, params);
    // The library's adaptive sampling is used only when its count is reasonable; otherwise 257
    // evenly spaced parameters replace it, which gives up the deviation but bounds the ring's
    // size.
    if (sp.length() < 2 || sp.length() > 100000) {
      const int n = 256;
      for (int i = 0; i <= n; ++i) pts.push_back(c.evalPoint(t0 + (t1 - t0) * i / n));
    } else {
      for (int i = 0; i < sp.length(); ++i) pts.push_back(sp[i]);
    }
  }
  if (reversed) std::reverse(pts.begin(), pts.end());
  // The first point repeats the previous edge's end.
  for (std::size_t i = ring.empty() ? 0 : 1; i < pts.size(); ++i) ring.push_back(pts[i]);
}

// Turns the vertex list into segments, with the bulge of vertex i belonging to the segment that
// leaves it. The loop is closed here, whether or not the list repeats its first vertex: 4 distinct
// corners and the same 4 plus a repeat both give 4 segments. Two vertices give two segments, so a
// pair with bulges of 1 makes a full circle.
std::vector<BulgeSeg> polySegments(const Loop& loop) {
  std::vector<BulgeSeg> segs;
  const std::size_t n = loop.verts.size();
  if (n < 2) return segs;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    if (j == 0 && loop.verts[i].isEqualTo(loop.verts[0])) break;  // already closed
    segs.emplace_back(loop.verts[i], loop.verts[j], loop.bulges[i]);
  }
  return segs;
}

// The loop as a closed ring of points (no repeated last point).
std::vector<ZcGePoint2d> loopRing(const Loop& loop, double dev) {
  // The result has the closing edge implied, so users wrap with (k + 1) % n. A polyline starts the
  // ring with its first segment's start and then adds only later points, which keeps shared
  // vertices single.
  std::vector<ZcGePoint2d> ring;
  if (loop.polyline) {
    for (const BulgeSeg& s : polySegments(loop)) {
      if (ring.empty()) ring.push_back(s.a);
      if (s.isArc()) {
        const int n = arcSteps(s.radius(), s.sweep(), dev);
        for (int i = 1; i <= n; ++i) ring.push_back(s.point(static_cast<double>(i) / n));
      } else {
        ring.push_back(s.b);
      }
    }
    // A polyline with one vertex has no segments but still yields one point. buildRings ignores
    // such a ring, while getGeomExtents counts it.
    if (ring.empty() && !loop.verts.empty()) ring.push_back(loop.verts[0]);
  } else {
    const std::vector<bool> rev = edgeDirections(loop);
    for (std::size_t i = 0; i < loop.edges.size(); ++i) appendSamples(*loop.edges[i].curve, rev[i], dev, ring);
  }
  // Closed chains end where they began; dropping that point avoids a closing edge of zero length.
  if (ring.size() > 1 && ring.front().isEqualTo(ring.back())) ring.pop_back();
  return ring;
}

// 2 x the signed area swept by a curve seen from the origin (integral of
// x dy - y dx), by Gauss-Legendre quadrature.
double curveDoubleArea(const ZcGeCurve2d& c) {
  // The value for a single edge is not an area by itself. Only the sum over a closed chain is,
  // because the parts swept from the origin then cancel. The sign follows the parameter direction,
  // so loopSignedArea negates edges travelled backwards.
  double t0, t1;
  ZcGePoint2d p0, p1;
  curveEnds(c, t0, t1, p0, p1);
  if (c.type() == ZcGe::kLineSeg2d) return p0.x * p1.y - p1.x * p0.y;
  static const double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640, 0.9061798459386640};
  static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665, 0.2369268850561891,
                              0.2369268850561891};
  const int pieces = 64;
  double sum = 0.0;
  ZcGeVector2dArray d;
  for (int k = 0; k < pieces; ++k) {
    // Each of the 64 pieces is mapped from the rule's range of -1 to 1 by its midpoint m and half
    // length h, and gets 5 sample points, so a curve costs 320 evaluations. For a unit circle
    // about the origin the integrand is 1 throughout and the sum is 2 pi, twice its area.
    const double a = t0 + (t1 - t0) * k / pieces, b = t0 + (t1 - t0) * (k + 1) / pieces;
    const double h = 0.5 * (b - a), m = 0.5 * (a + b);
    for (int i = 0; i < 5; ++i) {
      const ZcGePoint2d p = c.evalPoint(m + h * x[i], 1, d);
      sum += w[i] * h * (p.x * d[0].y - p.y * d[0].x);
    }
  }
  return sum;
}

// The area a polyline loop encloses. A loop that passes through one of its
// vertices again (a figure of eight, as a wedge drawn O, A, B, O, C, D, O)
// is cut there into simple loops whose areas add up, whatever their turning
// sense.
double polyLoopArea(const Loop& loop) {
  // Segments collect in path until the newest one ends at the start of an earlier one. The stretch
  // between them is then a closed loop, whose area is added and which is cut out of path. For O,
  // A, B, O, C, D, O the third segment closes O-A-B, path becomes empty, and O-C-D is measured
  // separately.
  const std::vector<BulgeSeg> segs = polySegments(loop);
  double sum = 0.0;
  std::vector<BulgeSeg> path;
  for (const BulgeSeg& s : segs) {
    path.push_back(s);
    // Does the chain now return to the start of one of its segments?
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
      if (!path[k].a.isEqualTo(s.b)) continue;
      const std::vector<BulgeSeg> sub(path.begin() + static_cast<std::ptrdiff_t>(k), path.end());
      sum += std::fabs(ChainSignedArea(sub));
      path.resize(k);
      break;
    }
  }
  // Whatever did not close within the vertex tolerance is still measured as one chain.
  if (!path.empty()) sum += std::fabs(ChainSignedArea(path));
  return sum;
}

// A polyline loop yields a sum of absolute areas, never negative, while an edge loop yields a sign
// that follows its turning sense. getArea takes the absolute value, so it can treat both alike.
double loopSignedArea(const Loop& loop) {
  if (loop.polyline) return polyLoopArea(loop);
  const std::vector<bool> rev = edgeDirections(loop);
  double twice = 0.0;
  for (std::size_t i = 0; i < loop.edges.size(); ++i) {
    const double a = curveDoubleArea(*loop.edges[i].curve);
    twice += rev[i] ? -a : a;
  }
  return 0.5 * twice;
}

// Even-odd test with a ray towards positive x. The comparison counts an edge only when exactly one
// end lies above p, so a vertex at the height of p is not counted twice: of the edges (5,0)-(5,1)
// and (5,1)-(5,2), a point at y = 1 sees only the second. Horizontal edges fail the test too, so
// the division by b.y - a.y never meets zero.
bool insideRing(const std::vector<ZcGePoint2d>& ring, const ZcGePoint2d& p) {
  bool in = false;
  const std::size_t n = ring.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const ZcGePoint2d& a = ring[i];
    const ZcGePoint2d& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x < x) in = !in;
    }
  }
  return in;
}

// Three parallel arrays indexed like the loops they came from. An unusable loop keeps its slot
// with active false, so getArea can use the same index for the ring and the loop.
struct Rings {
  std::vector<std::vector<ZcGePoint2d>> rings;
  std::vector<int> depth;
  std::vector<bool> active;
};

// A rough extent of the loops, used only to scale the sampling tolerance. Arcs count with their
// full circle and ellipses with a square of their major radius, so the result may exceed the true
// box, which does no harm for a tolerance.
double loopsSize(const std::vector<Loop>& loops) {
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  auto add = [&](const ZcGePoint2d& p) {
    lo[0] = std::min(lo[0], p.x);
    lo[1] = std::min(lo[1], p.y);
    hi[0] = std::max(hi[0], p.x);
    hi[1] = std::max(hi[1], p.y);
  };
  for (const Loop& l : loops) {
    for (const ZcGePoint2d& p : l.verts) add(p);
    for (const Edge& e : l.edges) {
      double t0, t1;
      ZcGePoint2d p0, p1;
      curveEnds(*e.curve, t0, t1, p0, p1);
      add(p0);
      add(p1);
      if (e.curve->type() == ZcGe::kCircArc2d) {
        const auto* a = static_cast<const ZcGeCircArc2d*>(e.curve.get());
        add(a->center() + ZcGeVector2d(a->radius(), a->radius()));
        add(a->center() - ZcGeVector2d(a->radius(), a->radius()));
      } else if (e.curve->type() == ZcGe::kEllipArc2d) {
        const auto* a = static_cast<const ZcGeEllipArc2d*>(e.curve.get());
        add(a->center() + ZcGeVector2d(a->majorRadius(), a->majorRadius()));
        add(a->center() - ZcGeVector2d(a->majorRadius(), a->majorRadius()));
      }
    }
  }
  // The starting values are still inverted when no point was added, which marks an empty set of
  // loops.
  if (hi[0] < lo[0]) return 0.0;
  return std::max(hi[0] - lo[0], hi[1] - lo[1]);
}

// The chord deviation of the loops' rings.
double ringDeviation(const std::vector<Loop>& loops) { return std::max(loopsSize(loops) * 1e-5, 1e-9); }

// Builds the ring of each loop, counts for each how many other rings contain it, and lets the
// style choose which take part. For three nested squares the depths are 0, 1 and 2: kOuter keeps
// the first two, kIgnore only the first, and other styles keep all three. Each ring is tested
// against all the others, so the cost grows with the square of the number of loops.
Rings buildRings(const std::vector<Loop>& loops, int style) {
  Rings r;
  // All loops share one deviation, tied to their common size. A lone circle of radius 1 has size
  // 2, giving 2e-5 and about 497 chords.
  const double dev = ringDeviation(loops);
  for (const Loop& l : loops) r.rings.push_back(loopRing(l, dev));
  const std::size_t n = r.rings.size();
  r.depth.assign(n, 0);
  r.active.assign(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    // Fewer than three points enclose nothing, so the ring stays inactive and does not count as a
    // container below either.
    if (r.rings[i].size() < 3) continue;
    // A point of the loop: the middle of its first edge (a vertex may touch
    // another loop).
    const ZcGePoint2d& a = r.rings[i][0];
    const ZcGePoint2d& b = r.rings[i][1];
    const ZcGePoint2d probe(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && r.rings[j].size() >= 3 && insideRing(r.rings[j], probe)) ++r.depth[i];
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (r.rings[i].size() < 3) continue;
    switch (style) {
      case ZcDbHatch::kOuter: r.active[i] = r.depth[i] <= 1; break;
      case ZcDbHatch::kIgnore: r.active[i] = r.depth[i] == 0; break;
      default: r.active[i] = true; break;
    }
  }
  return r;
}

// Shoelace sum over the ring: positive when it runs counter-clockwise. worldDraw uses only the
// sign, to give outer areas and islands opposite directions.
double ringSignedArea(const std::vector<ZcGePoint2d>& ring) {
  double twice = 0.0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const ZcGePoint2d& p = ring[i];
    const ZcGePoint2d& q = ring[(i + 1) % n];
    twice += p.x * q.y - q.x * p.y;
  }
  return 0.5 * twice;
}

// The elevation is the third coordinate in the plane's own system, so it has to be set before the
// matrix is applied. The same ecs must come from the hatch's current normal.
ZcGePoint3d toWorld(const ZcGeMatrix3d& ecs, double elevation, const ZcGePoint2d& p) {
  ZcGePoint3d w(p.x, p.y, elevation);
  w.transformBy(ecs);
  return w;
}

}  // namespace

// --- pattern definitions ---

bool ZcDbHatch::Data::isSolid() const {
  // A user-defined pattern is never solid, whatever its name says. For the other types the name
  // decides, without regard to case.
  return patternType != ZcDbHatch::kUserDefined && patternName.CompareNoCase(L"SOLID") == 0;
}

// Derives the line families from the pattern settings. False means the name was not found; defs
// are then left as they were, and the caller adjusts them itself through turnDefinitions or a
// shift. An empty name or a solid pattern counts as success with no families.
bool ZcDbHatch::Data::rebuildDefinitions() {
  if (patternType == ZcDbHatch::kUserDefined) {
    defs.clear();
    for (int k = 0; k < (isDouble ? 2 : 1); ++k) {
      PatLine pl;
      pl.angle = angle + k * kHalfPiLocal;
      pl.base = origin;
      // The offset is the step from one line to the next, turned into the line's direction. With
      // space 2 and angle 0 the first family steps by (0, 2); a double pattern adds one at 90
      // degrees that steps by (-2, 0).
      pl.offset = rot(ZcGeVector2d(0.0, space), pl.angle);
      defs.push_back(pl);
    }
    return true;
  }
  if (patternName.IsEmpty()) {
    defs.clear();
    return true;
  }
  kxp::HatchPatternDefinition def;
  // The lookup comes before defs.clear(), so a failed search cannot lose families that could not
  // be derived again.
  if (kxp::FindPredefinedPattern(patternName, def) != Zcad::eOk) return false;
  defs.clear();
  if (isSolid()) return true;
  for (const kxp::HatchPatternLine& l : def.lines) {
    PatLine pl;
    pl.angle = l.angle + angle;
    // The base point turns with the hatch angle only, while the offset is given relative to the
    // line itself and so turns by the line's own angle plus the hatch's.
    pl.base = origin + rot(l.base.asVector() * scale, angle);
    pl.offset = rot(l.delta * scale, pl.angle);
    for (double d : l.dashes) pl.dashes.push_back(d * scale);
    defs.push_back(std::move(pl));
  }
  return true;
}

// Adjusts families whose pattern cannot be looked up. It works on the current values, so callers
// pass the difference in angle and the ratio of scales, not the new settings. Going from scale 2
// to 3 passes 1.5. Base points move about the pattern origin, which itself stays fixed.
void ZcDbHatch::Data::turnDefinitions(double dAngle, double factor) {
  for (PatLine& pl : defs) {
    pl.angle += dAngle;
    pl.base = origin + rot((pl.base - origin) * factor, dAngle);
    pl.offset = rot(pl.offset * factor, dAngle);
    for (double& d : pl.dashes) d *= factor;
  }
}

// --- evaluation ---

namespace {

using EdgeList = std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>>;

// The lines of one pattern family that meet the loops' edges, taken in the
// order of their offset so that a sweep keeps only the edges each line may
// cross. Both passes of the evaluation (counting, then filling) walk the
// family through it, so they see the same lines and the same crossings.
class FamilySweep {
public:
  // Only references to the family and the edges are kept, so both must outlive the sweep. u runs
  // along the lines and v across them; mSpacing is the part of the offset across the lines and may
  // be negative. Call draws(), then prepare(), then run().
  FamilySweep(const PatLine& pl, const EdgeList& edges) : mPl(pl), mEdges(edges) {
    u = dir(pl.angle);
    v = u.perpVector();
    mSpacing = pl.offset.dotProduct(v);
  }

  // False when the family draws nothing (lines 0 apart, only gaps).
  bool draws() const {
    // Lines that practically coincide would need endless steps to cross the loops, so the family
    // is skipped before anything divides by the spacing.
    if (!std::isfinite(mSpacing) || std::fabs(mSpacing) < 1e-12) return false;
    bool draws = mPl.dashes.empty();
    double period = 0.0;
    for (double d : mPl.dashes) {
      period += std::fabs(d);
      if (d >= 0.0) draws = true;
    }
    // A family of dots alone has a period of 0 and is dropped here, since the later division by
    // the period would fail.
    return draws && (mPl.dashes.empty() || period > 0.0);
  }

  // Sets up the sweep: the edges' spans across the family and the range of
  // lines that meets them. False when the lines are more than `maxLines`
  // (or too far out to be counted).
  bool prepare(double maxLines) {
    // Measures each edge across the family relative to the base line, then numbers the lines that
    // can touch any of them. With a spacing of 2 and spans from -3 to 5, mJ0 is ceil(-1.5) = -1
    // and j1 is floor(2.5) = 2, so four lines at -2, 0, 2 and 4 are visited.
    mSpans.clear();
    mSpans.reserve(mEdges.size());
    const double c0 = mPl.base.asVector().dotProduct(v);
    for (std::size_t i = 0; i < mEdges.size(); ++i) {
      const double a = mEdges[i].first.asVector().dotProduct(v) - c0;
      const double b = mEdges[i].second.asVector().dotProduct(v) - c0;
      mSpans.push_back({std::min(a, b), std::max(a, b), i});
    }
    // run() admits edges from the front of this list as the lines advance, which only works when
    // spans are ordered by their lower limit.
    std::sort(mSpans.begin(), mSpans.end(), [](const Span& x, const Span& y) { return x.lo < y.lo; });
    // Needs at least one edge; evaluate() returns early when it has none.
    const double lo = mSpans.front().lo;
    double hi = -1e300;
    for (const Span& sp : mSpans) hi = std::max(hi, sp.hi);
    mStep = std::fabs(mSpacing);
    mJ0 = std::ceil(lo / mStep);
    const double j1 = std::floor(hi / mStep);
    // Written as a negated comparison so that a NaN is refused as well. Line numbers up to 1e15
    // are still exact whole numbers in a double.
    if (!(j1 - mJ0 < maxLines) || std::fabs(mJ0) > 1e15 || std::fabs(j1) > 1e15) return false;
    // The sweep keeps an edge a little longer than needed (the crossing test
    // decides), so rounding never drops an edge a line crosses.
    mSlack = 1e-9 * std::max({std::fabs(lo), std::fabs(hi), mStep});
    // Counted in integers: far from the origin j + 1 may equal j.
    mCount = j1 < mJ0 ? 0 : static_cast<long long>(j1 - mJ0) + 1;
    return true;
  }

  // The edge tests the sweep makes at most: each edge is kept for the lines
  // within its span (and the slack) only.
  double crossingBound() const {
    // Sums, for each edge, the lines that can fall within its widened span, plus 2 for rounding at
    // both ends. It costs one pass over the spans, so evaluate() can refuse a hopeless pattern
    // before sweeping at all.
    double n = 0.0;
    for (const Span& sp : mSpans) n += (sp.hi - sp.lo + 2.0 * mSlack) / mStep + 2.0;
    return n;
  }

  // Calls visit(P, cuts) for each line: P its point nearest the family's
  // base, cuts the sorted parameters along u where it crosses the edges.
  // Stops (false) when visit does or the edge tests pass `maxWork`.
  template <class Visit>
  bool run(std::size_t& work, std::size_t maxWork, Visit visit) const {
    // Lines are visited in rising order of rel. An edge joins active once its lower limit is
    // reached and leaves once its upper limit is passed, so each line is tested only against
    // nearby edges.
    std::size_t nextSpan = 0;
    std::vector<std::size_t> active;
    std::vector<double> cuts;
    for (long long n = 0; n < mCount; ++n) {
      const double j = mJ0 + static_cast<double>(n);
      const double rel = j * mStep;  // offset of this line from the base line
      while (nextSpan < mSpans.size() && mSpans[nextSpan].lo <= rel + mSlack) active.push_back(nextSpan++);
      active.erase(
          std::remove_if(active.begin(), active.end(), [&](std::size_t a) { return mSpans[a].hi < rel - mSlack; }),
          active.end());
      // rel grows with j while the family's own offset may point against v. Turning the sign makes
      // P land on the line at rel in both cases: with a spacing of -2, the line at rel 4 has j = 2
      // and k = -2.
      const double k = mSpacing > 0.0 ? j : -j;
      const ZcGePoint2d P = mPl.base + mPl.offset * k;
      const double c = P.asVector().dotProduct(v);
      cuts.clear();
      // work is the caller's counter and runs on across families, so the limit holds for a whole
      // pass rather than per family.
      work += active.size();
      if (work > maxWork) return false;
      for (std::size_t a : active) {
        const auto& e = mEdges[mSpans[a].edge];
        const double sp = e.first.asVector().dotProduct(v) - c;
        const double sq = e.second.asVector().dotProduct(v) - c;
        // Zero counts as the positive side, so where a line passes through a vertex from one side
        // to the other, just one of the two edges is cut. That keeps the number of cuts even for
        // closed rings, which the pairing in evaluate() depends on. It also means sp - sq is never
        // 0 below.
        if ((sp >= 0.0) == (sq >= 0.0)) continue;
        // Linear interpolation along the edge: with sp = 1 and sq = -3 the crossing lies a quarter
        // of the way from the first point.
        const ZcGePoint2d x = e.first + (e.second - e.first) * (sp / (sp - sq));
        cuts.push_back((x - P).dotProduct(u));
      }
      // Sorted cuts alternate between entering and leaving the region, so neighbours at positions
      // 0-1, 2-3 and so on bound the inside stretches.
      std::sort(cuts.begin(), cuts.end());
      if (!visit(P, cuts)) return false;
    }
    return true;
  }

  ZcGeVector2d u, v;

private:
  struct Span {
    double lo, hi;
    std::size_t edge;
  };
  const PatLine& mPl;
  const EdgeList& mEdges;
  std::vector<Span> mSpans;
  double mSpacing = 0.0, mStep = 0.0, mJ0 = 0.0, mSlack = 0.0;
  long long mCount = 0;
};

// Gaps are stored as negative lengths, so the absolute values add up: dashes of 3 and -1 repeat
// every 4 units. A dot is 0 and adds nothing.
double dashPeriod(const PatLine& pl) {
  double period = 0.0;
  for (double d : pl.dashes) period += std::fabs(d);
  return period;
}

}  // namespace

// Rebuilds the cached pattern lines in two passes over the same families. The first only estimates
// the output and refuses a pattern that is too dense; the second creates the lines. Islands need
// no special handling, because the edges of all active rings go into one list and the pairing of
// cuts leaves the holes open.
Zcad::ErrorStatus ZcDbHatch::Data::evaluate() {
  // Set before the work, so a refusal is remembered too. Readers then see linesStatus without
  // repeating a costly attempt on each query.
  linesValid = true;
  lines.clear();
  linesStatus = Zcad::eOk;
  if (isSolid() || defs.empty() || loops.empty()) return linesStatus;
  const Rings r = buildRings(loops, style);
  EdgeList edges;
  for (std::size_t i = 0; i < r.rings.size(); ++i) {
    if (!r.active[i]) continue;
    const auto& ring = r.rings[i];
    for (std::size_t k = 0, n = ring.size(); k < n; ++k) edges.emplace_back(ring[k], ring[(k + 1) % n]);
  }
  if (edges.empty()) return linesStatus;
  const std::size_t cap = static_cast<std::size_t>(kMaxHatchLines);
  // Drops lines already made, so a refused evaluation reports eOutOfRange together with an empty
  // result and not a partial one.
  auto tooDense = [&]() {
    lines.clear();
    linesStatus = Zcad::eOutOfRange;
    return linesStatus;
  };
  // Edge tests of one evaluation at most (a pattern far too fine for its
  // loops is refused rather than computed for minutes), and dash steps (a
  // dash pattern far too short for the line lengths).
  constexpr std::size_t kMaxWork = 16 * static_cast<std::size_t>(kMaxHatchLines);
  constexpr double kMaxDashSteps = 8.0 * kMaxHatchLines;

  // First the work is counted, family by family, before any line is made:
  // the lines a family lays over the loops' extent, the edge tests of its
  // sweep, and for every stretch of a line inside the loops the dash
  // periods it spans. A pattern whose pieces would pass the cap is refused
  // here, so no amount of it is ever computed.
  double pieces = 0.0, dashSteps = 0.0, crossings = 0.0;
  std::size_t work = 0;
  for (const PatLine& pl : defs) {
    FamilySweep sweep(pl, edges);
    if (!sweep.draws()) continue;
    if (!sweep.prepare(static_cast<double>(cap))) return tooDense();
    crossings += sweep.crossingBound();
    if (crossings > static_cast<double>(kMaxWork)) return tooDense();
    const double period = dashPeriod(pl);
    double drawn = 0.0;
    for (double d : pl.dashes) drawn += d >= 0.0 ? 1.0 : 0.0;
    const bool counted = sweep.run(work, kMaxWork, [&](const ZcGePoint2d&, const std::vector<double>& cuts) {
      // Each pair of cuts is one stretch inside the region. An unpaired last cut would be ignored.
      for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        const double a = cuts[i], b = cuts[i + 1];
        if (b <= a) continue;
        if (pl.dashes.empty()) {
          pieces += 1.0;
        } else {
          // Counts the periods touched by the stretch from a to b. With period 4, a = 1 and b = 9,
          // first is 0 and last is 2, so there are 3 periods; dashes of 3 and -1 then add 3 pieces
          // and 6 dash steps. Periods clipped at the ends may yield nothing, so this is an upper
          // estimate.
          const double first = std::floor(a / period), last = std::floor(b / period);
          // Beyond this size the floor results can no longer be trusted to differ by whole
          // periods, and the loop in the second pass counts with them.
          if (!std::isfinite(first) || !std::isfinite(last) || std::fabs(first) > 1e15 || std::fabs(last) > 1e15)
            return false;
          const double periods = last - first + 1.0;
          pieces += periods * drawn;
          dashSteps += periods * static_cast<double>(pl.dashes.size());
        }
        if (pieces > static_cast<double>(cap) || dashSteps > kMaxDashSteps) return false;
      }
      return true;
    });
    if (!counted) return tooDense();
  }

  // Then the lines, within what was counted.
  work = 0;
  for (const PatLine& pl : defs) {
    FamilySweep sweep(pl, edges);
    if (!sweep.draws()) continue;
    if (!sweep.prepare(static_cast<double>(cap))) return tooDense();
    const ZcGeVector2d u = sweep.u;
    const double period = dashPeriod(pl);
    const bool filled = sweep.run(work, kMaxWork, [&](const ZcGePoint2d& P, const std::vector<double>& cuts) {
      for (std::size_t i = 0; i + 1 < cuts.size(); i += 2) {
        const double a = cuts[i], b = cuts[i + 1];
        if (b <= a) continue;
        if (pl.dashes.empty()) {
          // The cap is checked again at the moment of adding, so the limit on stored lines does
          // not rest on the first pass alone.
          if (lines.size() >= cap) return false;
          lines.push_back({P + u * a, P + u * b, false});
          continue;
        }
        // Dashes start at the line's base point (successive lines are
        // shifted along the line by the family's offset).
        const double m0 = std::floor(a / period);
        const double periods = std::floor(b / period) - m0 + 1.0;
        for (double n = 0.0; n < periods; n += 1.0) {
          // The position is computed afresh for each period from its number, so rounding errors do
          // not pile up along a long line.
          double at = (m0 + n) * period;
          for (double d : pl.dashes) {
            const double len = std::fabs(d);
            if (d > 0.0) {
              // The dash is clipped to the stretch. In the example with period 4 and a stretch
              // from 1 to 9, the dash at 0 to 3 becomes 1 to 3 and the one at 8 to 11 becomes 8 to
              // 9.
              const double s0 = std::max(at, a), s1 = std::min(at + len, b);
              if (s1 > s0) {
                if (lines.size() >= cap) return false;
                lines.push_back({P + u * s0, P + u * s1, false});
              }
            } else if (d == 0.0 && at >= a && at <= b) {
              if (lines.size() >= cap) return false;
              lines.push_back({P + u * at, P + u * at, true});
            }
            at += len;
          }
        }
      }
      return true;
    });
    if (!filled) return tooDense();
  }
  return linesStatus;
}

// --- construction and plane ---

ZcDbHatch::ZcDbHatch() : mData(std::make_unique<Data>()) {}
ZcDbHatch::~ZcDbHatch() = default;

double ZcDbHatch::elevation() const {
  assertReadEnabled();
  return mData->elevation;
}

Zcad::ErrorStatus ZcDbHatch::setElevation(double elevation) {
  // Tested before assertWriteEnabled, so bad input neither changes the hatch nor marks it as
  // modified. The cached lines need no invalidation, since they are stored in plane coordinates
  // without the elevation.
  if (!std::isfinite(elevation)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->elevation = elevation;
  return Zcad::eOk;
}

ZcGeVector3d ZcDbHatch::normal() const {
  assertReadEnabled();
  return mData->normal;
}

Zcad::ErrorStatus ZcDbHatch::setNormal(const ZcGeVector3d& normal) {
  if (!IsValidNormal(normal)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // Stored at unit length, which getPlane relies on when it multiplies the normal by the
  // elevation. The loops keep their plane coordinates, so changing the normal turns the whole
  // hatch in space.
  mData->normal = normal.normal();
  return Zcad::eOk;
}

// --- loops ---

int ZcDbHatch::numLoops() const {
  assertReadEnabled();
  return static_cast<int>(mData->loops.size());
}

std::int32_t ZcDbHatch::loopTypeAt(int loopIndex) const {
  assertReadEnabled();
  // An invalid index gives kDefault, which a real loop may also have, so callers should check
  // numLoops() when the difference matters.
  if (loopIndex < 0 || loopIndex >= numLoops()) return kDefault;
  return mData->loops[loopIndex].type;
}

Zcad::ErrorStatus ZcDbHatch::getLoopAt(int loopIndex, std::int32_t& loopType, ZcGeVoidPointerArray& edgePtrs,
                                       ZcGeIntArray& edgeTypes) const {
  // Hands out pointers that the hatch still owns; callers must not delete them. For an edge loop
  // they are the stored curves themselves and last as long as the loop keeps them.
  assertReadEnabled();
  if (loopIndex < 0 || loopIndex >= numLoops()) return Zcad::eInvalidIndex;
  const Loop& loop = mData->loops[loopIndex];
  loopType = loop.type;
  edgePtrs.setLogicalLength(0);
  edgeTypes.setLogicalLength(0);
  if (!loop.polyline) {
    for (const Edge& e : loop.edges) {
      edgePtrs.append(e.curve.get());
      edgeTypes.append(e.type);
    }
    return Zcad::eOk;
  }
  // A polyline loop has no curve objects, so they are made here and held in edgeView. Each call
  // rebuilds them, so pointers from an earlier call for the same loop become invalid.
  loop.edgeView.clear();
  for (const BulgeSeg& s : polySegments(loop)) {
    if (s.isArc()) {
      loop.edgeView.push_back(std::make_unique<ZcGeCircArc2d>(s.a, s.b, s.bulge, false));
      edgeTypes.append(kCirArc);
    } else {
      loop.edgeView.push_back(std::make_unique<ZcGeLineSeg2d>(s.a, s.b));
      edgeTypes.append(kLine);
    }
    edgePtrs.append(loop.edgeView.back().get());
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::getLoopAt(int loopIndex, std::int32_t& loopType, ZcGePoint2dArray& vertices,
                                       ZcGeDoubleArray& bulges) const {
  // Returns any loop of lines and circular arcs as vertices with bulges, one vertex for each edge
  // and the closing segment implied. Results are gathered in local arrays first, so a loop with an
  // ellipse or spline returns eNotApplicable and leaves the caller's arguments unchanged.
  assertReadEnabled();
  if (loopIndex < 0 || loopIndex >= numLoops()) return Zcad::eInvalidIndex;
  const Loop& loop = mData->loops[loopIndex];
  ZcGePoint2dArray pts;
  ZcGeDoubleArray bs;
  if (loop.polyline) {
    for (std::size_t i = 0; i < loop.verts.size(); ++i) {
      pts.append(loop.verts[i]);
      bs.append(loop.bulges[i]);
    }
  } else {
    const std::vector<bool> rev = edgeDirections(loop);
    for (std::size_t i = 0; i < loop.edges.size(); ++i) {
      const ZcGeCurve2d& c = *loop.edges[i].curve;
      double t0, t1;
      ZcGePoint2d p0, p1;
      curveEnds(c, t0, t1, p0, p1);
      double bulge = 0.0;
      if (c.type() == ZcGe::kCircArc2d) {
        const auto& a = static_cast<const ZcGeCircArc2d&>(c);
        // A bulge is the tangent of a quarter of the sweep, negative for clockwise arcs. A quarter
        // circle gives tan(pi / 8), about 0.414, and a half circle gives 1.
        bulge = std::tan((t1 - t0) / 4.0) * (a.isClockWise() ? -1.0 : 1.0);
      } else if (c.type() != ZcGe::kLineSeg2d) {
        return Zcad::eNotApplicable;
      }
      // An edge travelled backwards starts at its other end, and its arc bends to the opposite
      // side, so the bulge changes sign.
      if (rev[i]) {
        std::swap(p0, p1);
        bulge = -bulge;
      }
      pts.append(p0);
      bs.append(bulge);
    }
  }
  loopType = loop.type;
  vertices = pts;
  bulges = bs;
  return Zcad::eOk;
}

namespace {

Zcad::ErrorStatus makeEdgeLoop(std::int32_t loopType, const ZcGeVoidPointerArray& edgePtrs,
                               const ZcGeIntArray& edgeTypes, Loop& out) {
  // The two arrays are parallel, so each curve needs exactly one type.
  if (edgePtrs.length() == 0 || edgePtrs.length() != edgeTypes.length()) return Zcad::eInvalidInput;
  Loop loop;
  // The polyline bit is cleared because this loop is stored as edges; the flag must agree with
  // loop.polyline.
  loop.type = loopType & ~ZcDbHatch::kPolyline;
  for (int i = 0; i < edgePtrs.length(); ++i) {
    const auto* c = static_cast<const ZcGeCurve2d*>(edgePtrs[i]);
    if (!kxp::hatch::ValidEdge(edgeTypes[i], c)) return Zcad::eInvalidInput;
    // The loop stores its own copy, so the caller keeps ownership of the curves it passed in.
    loop.edges.push_back({edgeTypes[i], std::unique_ptr<ZcGeCurve2d>(static_cast<ZcGeCurve2d*>(c->copy()))});
  }
  out = std::move(loop);
  return Zcad::eOk;
}

Zcad::ErrorStatus makePolyLoop(std::int32_t loopType, const ZcGePoint2dArray& vertices, const ZcGeDoubleArray& bulges,
                               Loop& out) {
  const int n = vertices.length();
  if (n < 1) return Zcad::eInvalidInput;
  // Bulges may be absent, one for each vertex, or one fewer when the closing segment is not given.
  // Missing ones become 0, a straight segment.
  if (bulges.length() != 0 && bulges.length() != n && bulges.length() != n - 1) return Zcad::eInvalidInput;
  Loop loop;
  loop.type = loopType | ZcDbHatch::kPolyline;
  loop.polyline = true;
  for (int i = 0; i < n; ++i) {
    const double b = i < bulges.length() ? bulges[i] : 0.0;
    if (!kxp::hatch::BoundedValue(vertices[i].x) || !kxp::hatch::BoundedValue(vertices[i].y) ||
        !kxp::hatch::BoundedValue(b))
      return Zcad::eInvalidInput;
    // verts and bulges grow together and so stay equally long; polySegments and getLoopAt index
    // both with one counter without checking.
    loop.verts.push_back(vertices[i]);
    loop.bulges.push_back(b);
  }
  out = std::move(loop);
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus ZcDbHatch::appendLoop(std::int32_t loopType, const ZcGeVoidPointerArray& edgePtrs,
                                        const ZcGeIntArray& edgeTypes) {
  return insertLoopAt(numLoops(), loopType, edgePtrs, edgeTypes);
}

Zcad::ErrorStatus ZcDbHatch::appendLoop(std::int32_t loopType, const ZcGePoint2dArray& vertices,
                                        const ZcGeDoubleArray& bulges) {
  return insertLoopAt(numLoops(), loopType, vertices, bulges);
}

Zcad::ErrorStatus ZcDbHatch::insertLoopAt(int loopIndex, std::int32_t loopType, const ZcGeVoidPointerArray& edgePtrs,
                                          const ZcGeIntArray& edgeTypes) {
  // An index equal to numLoops() is allowed and appends, which is how the appendLoop overloads
  // reach this method.
  if (loopIndex < 0 || loopIndex > numLoops()) return Zcad::eInvalidIndex;
  Loop loop;
  const Zcad::ErrorStatus es = makeEdgeLoop(loopType, edgePtrs, edgeTypes, loop);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  // The loop was fully built and checked first, so from here on nothing can be refused half way.
  mData->loops.insert(mData->loops.begin() + loopIndex, std::move(loop));
  mData->invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::insertLoopAt(int loopIndex, std::int32_t loopType, const ZcGePoint2dArray& vertices,
                                          const ZcGeDoubleArray& bulges) {
  if (loopIndex < 0 || loopIndex > numLoops()) return Zcad::eInvalidIndex;
  Loop loop;
  const Zcad::ErrorStatus es = makePolyLoop(loopType, vertices, bulges, loop);
  if (es != Zcad::eOk) return es;
  assertWriteEnabled();
  mData->loops.insert(mData->loops.begin() + loopIndex, std::move(loop));
  mData->invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::appendLoop(std::int32_t loopType, const ZcDbObjectIdArray& dbObjIds) {
  // Builds a loop from database curves by reading each one and converting it to plane coordinates.
  // Everything is collected in a local loop, so an object that cannot be opened or is not
  // supported leaves the hatch unchanged, even when earlier ones succeeded.
  if (dbObjIds.length() == 0) return Zcad::eInvalidInput;
  // The curves in the hatch's plane coordinates.
  ZcGeMatrix3d toPlane = EcsToWorld(mData->normal);
  toPlane.invert();
  auto p2 = [&](const ZcGePoint3d& w) {
    ZcGePoint3d q = w;
    q.transformBy(toPlane);
    // The height above the plane is dropped: the loop always lies at the hatch's own elevation.
    return ZcGePoint2d(q.x, q.y);
  };
  Loop loop;
  loop.type = loopType & ~kPolyline;
  for (int i = 0; i < dbObjIds.length(); ++i) {
    ZcDbEntity* ent = nullptr;
    Zcad::ErrorStatus es = zcdbOpenObject(ent, dbObjIds[i], ZcDb::kForRead);
    if (es != Zcad::eOk) return es;
    es = Zcad::eOk;
    if (auto* line = ZcDbLine::cast(ent)) {
      loop.edges.push_back({kLine, std::make_unique<ZcGeLineSeg2d>(p2(line->startPoint()), p2(line->endPoint()))});
    } else if (auto* arc = ZcDbArc::cast(ent)) {
      ZcGePoint3d s, m, e;
      double t0 = 0, t1 = 0;
      arc->getStartParam(t0);
      arc->getEndParam(t1);
      arc->getStartPoint(s);
      arc->getEndPoint(e);
      arc->getPointAtParam(0.5 * (t0 + t1), m);
      // Three converted points define the arc, so its direction comes out right in the plane even
      // when the arc's normal points the other way.
      loop.edges.push_back({kCirArc, std::make_unique<ZcGeCircArc2d>(p2(s), p2(m), p2(e))});
    } else if (auto* circle = ZcDbCircle::cast(ent)) {
      loop.edges.push_back({kCirArc, std::make_unique<ZcGeCircArc2d>(p2(circle->center()), circle->radius())});
    } else if (auto* pl = ZcDbPolyline::cast(ent)) {
      // A polyline forms a complete loop on its own and cannot be mixed with other edges.
      if (dbObjIds.length() != 1) {
        es = Zcad::eInvalidInput;
      } else {
        ZcGePoint2dArray pts;
        ZcGeDoubleArray bs;
        for (unsigned int k = 0; k < pl->numVerts(); ++k) {
          ZcGePoint3d w;
          double b = 0.0;
          pl->getPointAt(k, w);
          pl->getBulgeAt(k, b);
          pts.append(p2(w));
          bs.append(b);
        }
        // This replaces the whole local loop, including its type, with a polyline loop.
        es = makePolyLoop(loopType, pts, bs, loop);
      }
    } else if (auto* el = ZcDbEllipse::cast(ent)) {
      const ZcGePoint2d c = p2(el->center());
      const ZcGeVector2d major = p2(el->center() + el->majorAxis()) - c;
      const ZcGeVector2d minor =
          p2(el->center() + el->normal().crossProduct(el->majorAxis()) * el->radiusRatio()) - c;
      double t0 = 0, t1 = 0;
      el->getStartParam(t0);
      el->getEndParam(t1);
      loop.edges.push_back({kEllArc, std::make_unique<ZcGeEllipArc2d>(c, major.normal(), minor.normal(), major.length(),
                                                                     minor.length(), t0, t1)});
    } else {
      es = Zcad::eNotApplicable;
    }
    // The entity is closed before es is examined, so a failure in the conversion does not leave it
    // open.
    ent->close();
    if (es != Zcad::eOk) return es;
  }
  // Set after the loop because makePolyLoop would have overwritten it.
  loop.ids = dbObjIds;
  assertWriteEnabled();
  mData->loops.push_back(std::move(loop));
  mData->invalidate();
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::removeLoopAt(int loopIndex) {
  if (loopIndex < 0 || loopIndex >= numLoops()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mData->loops.erase(mData->loops.begin() + loopIndex);
  mData->invalidate();
  return Zcad::eOk;
}

// --- associativity ---

bool ZcDbHatch::associative() const {
  assertReadEnabled();
  return mData->associative;
}

Zcad::ErrorStatus ZcDbHatch::setAssociative(bool isAssociative) {
  // Only the flag changes; the object ids kept in the loops stay, so associativity can be switched
  // back on.
  assertWriteEnabled();
  mData->associative = isAssociative;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::getAssocObjIds(ZcDbObjectIdArray& dbObjIds) const {
  assertReadEnabled();
  dbObjIds.setLogicalLength(0);
  // Ids are joined in loop order without removing duplicates, so an object used by two loops
  // appears twice.
  for (const Loop& l : mData->loops) dbObjIds.append(l.ids);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::getAssocObjIdsAt(int loopIndex, ZcDbObjectIdArray& dbObjIds) const {
  assertReadEnabled();
  if (loopIndex < 0 || loopIndex >= numLoops()) return Zcad::eInvalidIndex;
  dbObjIds = mData->loops[loopIndex].ids;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::setAssocObjIdsAt(int loopIndex, const ZcDbObjectIdArray& dbObjIds) {
  if (loopIndex < 0 || loopIndex >= numLoops()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  // The ids are only references to source objects and do not affect the boundary, so the cached
  // lines stay valid.
  mData->loops[loopIndex].ids = dbObjIds;
  return Zcad::eOk;
}

// --- pattern ---

ZcDbHatch::HatchObjectType ZcDbHatch::hatchObjectType() const {
  assertReadEnabled();
  return static_cast<HatchObjectType>(mData->objectType);
}

Zcad::ErrorStatus ZcDbHatch::setHatchObjectType(HatchObjectType type) {
  if (type != kHatchObject && type != kGradientObject) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->objectType = type;
  return Zcad::eOk;
}

// --- gradient ---

const wchar_t* ZcDbHatch::gradientName() const {
  assertReadEnabled();
  return mData->gradient.name.c_str();
}

Zcad::ErrorStatus ZcDbHatch::setGradient(GradientPatternType, const wchar_t* gradName) {
  // Sets the name and makes the hatch a gradient object. The type argument is not used.
  if (gradName == nullptr) return Zcad::eInvalidInput;
  assertWriteEnabled();
  kxp::hatch::Gradient& g = mData->gradient;
  g.present = true;
  g.kind = 1;
  g.name = gradName;
  mData->objectType = kGradientObject;
  return Zcad::eOk;
}

double ZcDbHatch::gradientAngle() const {
  assertReadEnabled();
  return mData->gradient.angle;
}

Zcad::ErrorStatus ZcDbHatch::setGradientAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->gradient.angle = angle;
  return Zcad::eOk;
}

double ZcDbHatch::gradientShift() const {
  assertReadEnabled();
  return mData->gradient.shift;
}

Zcad::ErrorStatus ZcDbHatch::setGradientShift(double shift) {
  if (!std::isfinite(shift)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->gradient.shift = shift;
  return Zcad::eOk;
}

bool ZcDbHatch::getGradientOneColorMode() const {
  assertReadEnabled();
  return mData->gradient.oneColor != 0;
}

Zcad::ErrorStatus ZcDbHatch::setGradientOneColorMode(bool oneColorMode) {
  assertWriteEnabled();
  mData->gradient.oneColor = oneColorMode ? 1 : 0;
  return Zcad::eOk;
}

double ZcDbHatch::getShadeTintValue() const {
  assertReadEnabled();
  return mData->gradient.tint;
}

Zcad::ErrorStatus ZcDbHatch::setShadeTintValue(double value) {
  if (!std::isfinite(value)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->gradient.tint = value;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::getGradientColors(ZcArray<ZcCmColor>& colors, ZcGeDoubleArray& values) const {
  assertReadEnabled();
  colors.setLogicalLength(0);
  values.setLogicalLength(0);
  for (const kxp::hatch::GradientColor& c : mData->gradient.colors) {
    ZcCmColor color;
    if (c.index >= 0) color.setColorIndex(static_cast<std::uint16_t>(c.index));
    // Negative numbers mark a value that is absent. The colour is packed as red, green, blue from
    // the high byte down, so 0xFF8000 becomes 255, 128, 0, and it is applied after the index.
    if (c.rgb >= 0)
      color.setRGB(static_cast<std::uint8_t>(c.rgb >> 16), static_cast<std::uint8_t>(c.rgb >> 8),
                   static_cast<std::uint8_t>(c.rgb));
    colors.append(color);
    values.append(c.value);
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::setGradientColors(const ZcArray<ZcCmColor>& colors, const ZcGeDoubleArray& values) {
  if (colors.length() != values.length() || colors.length() > static_cast<int>(kxp::hatch::kMaxGradientColors))
    return Zcad::eInvalidInput;
  // The new list is built apart from the stored one, so a bad value late in the input leaves the
  // old colours whole. Unlike setGradient, this marks the gradient as present without changing the
  // object type.
  std::vector<kxp::hatch::GradientColor> out;
  for (int i = 0; i < colors.length(); ++i) {
    if (!std::isfinite(values[i])) return Zcad::eInvalidInput;
    kxp::hatch::GradientColor c;
    c.value = values[i];
    c.index = colors[i].colorIndex();
    if (colors[i].isByColor())
      c.rgb = (std::int64_t(colors[i].red()) << 16) | (colors[i].green() << 8) | colors[i].blue();
    out.push_back(c);
  }
  assertWriteEnabled();
  mData->gradient.present = true;
  mData->gradient.colors = std::move(out);
  return Zcad::eOk;
}

ZcDbHatch::HatchPatternType ZcDbHatch::patternType() const {
  assertReadEnabled();
  return static_cast<HatchPatternType>(mData->patternType);
}

const wchar_t* ZcDbHatch::patternName() const {
  assertReadEnabled();
  return mData->patternName.GetString();
}

bool ZcDbHatch::isSolidFill() const {
  assertReadEnabled();
  return mData->isSolid();
}

Zcad::ErrorStatus ZcDbHatch::setPattern(HatchPatternType patType, const wchar_t* patName) {
  if (patType != kUserDefined && patType != kPreDefined && patType != kCustomDefined) return Zcad::eInvalidInput;
  // The new pattern is worked out in a scratch Data holding only the settings rebuildDefinitions
  // reads. An unknown pattern therefore leaves the hatch exactly as it was.
  Data probe;
  probe.patternType = patType;
  probe.patternName = patType == kUserDefined ? CString(L"_USER") : CString(patName != nullptr ? patName : L"");
  probe.angle = mData->angle;
  probe.scale = mData->scale;
  probe.space = mData->space;
  probe.isDouble = mData->isDouble;
  probe.origin = mData->origin;
  if (patType != kUserDefined) {
    if (probe.patternName.IsEmpty()) return Zcad::eInvalidInput;
    kxp::HatchPatternDefinition def;
    const Zcad::ErrorStatus es = kxp::FindPredefinedPattern(probe.patternName, def);
    if (es != Zcad::eOk) return es;
    probe.patternName = def.name;  // the file's spelling
  }
  // Its result can be ignored here, since a user-defined pattern needs no lookup and the other
  // types were found just above.
  probe.rebuildDefinitions();
  assertWriteEnabled();
  mData->patternType = patType;
  mData->patternName = probe.patternName;
  mData->defs = std::move(probe.defs);
  mData->invalidate();
  return Zcad::eOk;
}

double ZcDbHatch::patternAngle() const {
  assertReadEnabled();
  return mData->angle;
}

Zcad::ErrorStatus ZcDbHatch::setPatternAngle(double angle) {
  if (!std::isfinite(angle)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const double old = mData->angle;
  mData->angle = angle;
  // When the pattern can be looked up, the families are derived anew with the full angle.
  // Otherwise the existing ones turn by the difference: from 30 to 45 degrees they turn by 15, so
  // the old angle is saved first.
  if (!mData->rebuildDefinitions()) mData->turnDefinitions(angle - old, 1.0);
  mData->invalidate();
  return Zcad::eOk;
}

double ZcDbHatch::patternSpace() const {
  assertReadEnabled();
  return mData->space;
}

Zcad::ErrorStatus ZcDbHatch::setPatternSpace(double space) {
  if (!std::isfinite(space) || space <= 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->space = space;
  // Only a user-defined pattern is built from the spacing. For other types the value is stored
  // without altering the families.
  if (mData->patternType == kUserDefined) mData->rebuildDefinitions();
  mData->invalidate();
  return Zcad::eOk;
}

double ZcDbHatch::patternScale() const {
  assertReadEnabled();
  return mData->scale;
}

Zcad::ErrorStatus ZcDbHatch::setPatternScale(double scale) {
  // The scale must stay above zero, because a later change divides by the one stored now.
  if (!std::isfinite(scale) || scale <= 0.0) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const double old = mData->scale;
  mData->scale = scale;
  if (!mData->rebuildDefinitions()) mData->turnDefinitions(0.0, scale / old);
  mData->invalidate();
  return Zcad::eOk;
}

bool ZcDbHatch::patternDouble() const {
  assertReadEnabled();
  return mData->isDouble;
}

Zcad::ErrorStatus ZcDbHatch::setPatternDouble(bool isDouble) {
  assertWriteEnabled();
  mData->isDouble = isDouble;
  if (mData->patternType == kUserDefined) mData->rebuildDefinitions();
  mData->invalidate();
  return Zcad::eOk;
}

ZcGePoint2d ZcDbHatch::originPoint() const {
  assertReadEnabled();
  return mData->origin;
}

Zcad::ErrorStatus ZcDbHatch::setOriginPoint(const ZcGePoint2d& pt) {
  if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  const ZcGeVector2d move = pt - mData->origin;
  mData->origin = pt;
  // Turning and scaling do not involve the origin's position, so a pattern that cannot be looked
  // up only needs its base points shifted.
  if (!mData->rebuildDefinitions())
    for (PatLine& pl : mData->defs) pl.base += move;
  mData->invalidate();
  return Zcad::eOk;
}

int ZcDbHatch::numPatternDefinitions() const {
  assertReadEnabled();
  return static_cast<int>(mData->defs.size());
}

Zcad::ErrorStatus ZcDbHatch::getPatternDefinitionAt(int index, double& angle, double& baseX, double& baseY,
                                                    double& offsetX, double& offsetY, ZcGeDoubleArray& dashes) const {
  assertReadEnabled();
  if (index < 0 || index >= numPatternDefinitions()) return Zcad::eInvalidIndex;
  // The values are the families as drawn, with the hatch's angle, scale and origin already
  // applied. Angles are in radians, the offset is in plane axes rather than relative to the line,
  // and negative dashes are gaps.
  const PatLine& pl = mData->defs[index];
  angle = pl.angle;
  baseX = pl.base.x;
  baseY = pl.base.y;
  offsetX = pl.offset.x;
  offsetY = pl.offset.y;
  dashes.setLogicalLength(0);
  for (double d : pl.dashes) dashes.append(d);
  return Zcad::eOk;
}

ZcDbHatch::HatchStyle ZcDbHatch::hatchStyle() const {
  assertReadEnabled();
  return static_cast<HatchStyle>(mData->style);
}

Zcad::ErrorStatus ZcDbHatch::setHatchStyle(HatchStyle hstyle) {
  if (hstyle != kNormal && hstyle != kOuter && hstyle != kIgnore) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->style = hstyle;
  mData->invalidate();
  return Zcad::eOk;
}

// --- seed points ---

int ZcDbHatch::numSeedPoints() const {
  assertReadEnabled();
  return static_cast<int>(mData->seeds.size());
}

const ZcGePoint2d& ZcDbHatch::getSeedPointAt(int index) const {
  assertReadEnabled();
  // An invalid index returns a reference to this shared point. A valid one refers into the seed
  // vector, so adding or removing seeds can make it dangle.
  static const ZcGePoint2d kNone;
  if (index < 0 || index >= numSeedPoints()) return kNone;
  return mData->seeds[index];
}

Zcad::ErrorStatus ZcDbHatch::appendSeedPoint(const ZcGePoint2d& point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mData->seeds.push_back(point);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::removeSeedPointAt(int index) {
  if (index < 0 || index >= numSeedPoints()) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mData->seeds.erase(mData->seeds.begin() + index);
  return Zcad::eOk;
}

// --- evaluation ---

Zcad::ErrorStatus ZcDbHatch::evaluateHatch(bool) {
  // Evaluates even when the cached lines are still valid, and ignores its argument.
  assertReadEnabled();
  return mData->evaluate();
}

int ZcDbHatch::numHatchLines() const {
  assertReadEnabled();
  // Evaluation happens on first use, and a refused pattern gives 0. The other line queries call
  // this method first, which is what fills the cache before they index it.
  if (!mData->linesValid) mData->evaluate();
  return static_cast<int>(mData->lines.size());
}

bool ZcDbHatch::isHatchLineAt(int index) const {
  if (index < 0 || index >= numHatchLines()) return false;
  // False means either a dot or an invalid index. For a dot, getHatchLineDataAt returns the same
  // point twice.
  return !mData->lines[index].dot;
}

Zcad::ErrorStatus ZcDbHatch::getHatchLineDataAt(int index, ZcGePoint2d& startPt, ZcGePoint2d& endPt) const {
  if (index < 0 || index >= numHatchLines()) return Zcad::eInvalidIndex;
  startPt = mData->lines[index].a;
  endPt = mData->lines[index].b;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::getHatchLinesData(ZcGePoint2dArray& startPts, ZcGePoint2dArray& endPts) const {
  const int n = numHatchLines();
  startPts.setLogicalLength(0);
  endPts.setLogicalLength(0);
  for (int i = 0; i < n; ++i) {
    startPts.append(mData->lines[i].a);
    endPts.append(mData->lines[i].b);
  }
  // The status tells a pattern refused as too dense from one that simply has no lines; both give
  // empty arrays.
  return mData->linesStatus;
}

Zcad::ErrorStatus ZcDbHatch::getArea(double& area) const {
  assertReadEnabled();
  // Depth decides the sign: even depths add and odd depths cut out. Nested squares with sides 10,
  // 6 and 2 give 100 - 36 + 4 = 68 in normal style, 64 with kOuter and 100 with kIgnore. The rings
  // serve only for nesting; the areas come from the loops' own curves, not from the sampled
  // points.
  const Rings r = buildRings(mData->loops, mData->style);
  double sum = 0.0;
  for (std::size_t i = 0; i < mData->loops.size(); ++i) {
    if (!r.active[i]) continue;
    const double a = std::fabs(loopSignedArea(mData->loops[i]));
    sum += r.depth[i] % 2 == 0 ? a : -a;
  }
  area = sum;
  return Zcad::eOk;
}

// --- drawing ---

namespace {
// The host's message for a pattern hatch drawn solid: its handle, pattern and
// scale, and how many lines it has (-1: too many to evaluate).
std::wstring DrawnSolidMessage(const ZcDbObjectId& id, const wchar_t* pattern, double scale, long long lines) {
  std::wstring text = L"Hatch";
  if (!id.isNull()) {
    wchar_t handle[32] = L"";
    id.handle().getIntoAsciiBuffer(handle, 32);
    text += L" " + std::wstring(handle);
  }
  char number[32];
  std::snprintf(number, sizeof number, "%g", scale);
  // The number is widened character by character, which works because %g yields plain ASCII. For a
  // refused pattern the text reads like: Hatch 2F (pattern ANSI31, scale 0.5) is too dense to
  // evaluate; drawn solid.
  text += L" (pattern " + std::wstring(pattern) + L", scale " + std::wstring(number, number + std::strlen(number)) + L")";
  if (lines < 0) text += L" is too dense to evaluate";
  else text += L" has " + std::to_wstring(lines) + L" lines, more than " + std::to_wstring(ZcDbHatch::kMaxDrawnHatchLines);
  return text + L"; drawn solid.";
}
}  // namespace

bool ZcDbHatch::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  // d refers to the live data, so it also sees the lines that evaluate() stores through mData
  // below.
  const Data& d = *mData;
  const ZcGeMatrix3d ecs = EcsToWorld(d.normal);
  bool solid = d.isSolid();
  if (!solid) {
    if (!d.linesValid) mData->evaluate();
    // Too many lines to draw in reasonable time (or to evaluate at all):
    // the hatch draws as its filled area, and the host is told once.
    const bool tooDense = d.linesStatus == Zcad::eOutOfRange;
    if (tooDense || d.lines.size() > static_cast<std::size_t>(kMaxDrawnHatchLines)) {
      solid = true;
      if (!d.toldSolid) {
        // Remembered in the data, so repeated redraws do not send the message again while the flag
        // stays set.
        mData->toldSolid = true;
        kxp::HostMessage(DrawnSolidMessage(objectId(), d.patternName.GetString(), d.scale,
                                           tooDense ? -1 : static_cast<long long>(d.lines.size())));
      }
    }
  }
  if (solid) {
    const Rings r = buildRings(d.loops, d.style);
    std::vector<ZcGePoint3d> pts;
    ZcGePoint3d first;
    bool haveFirst = false;
    for (std::size_t i = 0; i < r.rings.size(); ++i) {
      if (!r.active[i]) continue;
      std::vector<ZcGePoint2d> ring = r.rings[i];
      // Outer areas counter-clockwise, islands clockwise.
      const bool ccw = ringSignedArea(ring) > 0.0;
      // An island at depth 1 that runs counter-clockwise is reversed, while an outer ring at depth
      // 0 is left as it is. The opposite directions let islands cut holes in the single polygon
      // built here.
      if (ccw != (r.depth[i] % 2 == 0)) std::reverse(ring.begin(), ring.end());
      for (const ZcGePoint2d& p : ring) pts.push_back(toWorld(ecs, d.elevation, p));
      // Each ring is closed explicitly before the path moves on. With rings p and q the path is p0
      // p1 p2 p0 q0 q1 q2 q0 p0, so the link from p0 to q0 is walked once each way.
      pts.push_back(toWorld(ecs, d.elevation, ring.front()));
      if (!haveFirst) {
        first = pts.front();
        haveFirst = true;
      } else {
        pts.push_back(first);  // back to the first ring: the bridge cancels out
      }
    }
    // Without any active ring there is nothing to fill.
    if (pts.size() < 3) return true;
    ZcGiSubEntityTraits& traits = mode->subEntityTraits();
    const ZcGiFillType oldFill = traits.fillType();
    traits.setFillType(kZcGiFillAlways);
    mode->geometry().polygon(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    // The fill type belongs to the shared drawing traits, so it is put back for whatever is drawn
    // next.
    traits.setFillType(oldFill);
    return true;
  }
  for (const HatchLine& l : d.lines) {
    // Dots go out as polylines whose two points coincide.
    const ZcGePoint3d pts[2] = {toWorld(ecs, d.elevation, l.a), toWorld(ecs, d.elevation, l.b)};
    mode->geometry().polyline(2, pts);
  }
  return true;
}

void ZcDbHatch::list() const {
  ZcDbEntity::list();
  const Data& d = *mData;
  ListValue(this, L"Elevation =", d.elevation);
  ListVector(this, L"Extrusion direction", d.normal);
  ListValue(this, L"Number of loops =", static_cast<double>(d.loops.size()));
  ListValue(this, L"Pattern type =", d.patternType);
  // Angles are kept in radians and shown in degrees.
  ListValue(this, L"Pattern angle =", d.angle * 180.0 / kPi);
  ListValue(this, L"Pattern scale =", d.scale);
  double area = 0.0;
  getArea(area);
  ListValue(this, L"Area =", area);
}

// --- geometry ---

Zcad::ErrorStatus ZcDbHatch::getGeomExtents(ZcDbExtents& extents) const {
  assertReadEnabled();
  extents = ZcDbExtents();
  // Every point of every boundary ring: the rings that the fill is made of,
  // without the nesting of islands (a search over all pairs of loops that
  // extents do not need).
  const double dev = ringDeviation(mData->loops);
  const ZcGeMatrix3d ecs = EcsToWorld(mData->normal);
  bool any = false;
  for (const Loop& loop : mData->loops)
    for (const ZcGePoint2d& p : loopRing(loop, dev)) {
      extents.addPoint(toWorld(ecs, mData->elevation, p));
      any = true;
    }
  // A hatch without any boundary points has no extents, which getGripPoints turns into a hatch
  // without a grip.
  return any ? Zcad::eOk : Zcad::eInvalidExtents;
}

Zcad::ErrorStatus ZcDbHatch::getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const {
  assertReadEnabled();
  planarity = ZcDb::kPlanar;
  plane.set(ZcGePoint3d::kOrigin + mData->normal * mData->elevation, mData->normal);
  return Zcad::eOk;
}

void ZcDbHatch::getEcs(ZcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // Only the rotation given by the normal; the elevation is not part of the matrix.
  retVal = EcsToWorld(mData->normal);
}

Zcad::ErrorStatus ZcDbHatch::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  ZcDbExtents ext;
  // Having no extents is not treated as an error here: the call succeeds and adds nothing.
  // Otherwise the single grip is the centre of the box.
  if (getGeomExtents(ext) != Zcad::eOk) return Zcad::eOk;
  gripPoints.append(ext.minPoint() + (ext.maxPoint() - ext.minPoint()) * 0.5);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbHatch::transformBy(const ZcGeMatrix3d& xform) {
  // Reduces the 3D transform to a 2D map within the hatch's plane. The plane's origin and axes are
  // transformed, a new plane is fitted to them, and their images in its axes give the map p -> t +
  // c1 * x + c2 * y. Loops, seeds and pattern families go through this map, while normal and
  // elevation take up the rest.
  Data& d = *mData;
  const ZcGeMatrix3d ecs = EcsToWorld(d.normal);
  ZcGeVector3d ex, ey, ez;
  EcsAxes(d.normal, ex, ey, ez);
  ZcGePoint3d o = toWorld(ecs, d.elevation, ZcGePoint2d(0, 0));
  o.transformBy(xform);
  ZcGeVector3d X = ex, Y = ey;
  X.transformBy(xform);
  Y.transformBy(xform);
  // The new normal comes from the transformed axes, not from transforming the old normal, so it
  // stays perpendicular to the plane under uneven scaling. It also means the 2D map never mirrors,
  // even when the 3D transform does, and so bulges keep their signs.
  const ZcGeVector3d n = X.crossProduct(Y);
  if (!IsFinite(o) || !IsValidNormal(n) || n.length() < 1e-300) return Zcad::eCannotScaleNonUniformly;
  ZcGeVector3d nx, ny, nz;
  EcsAxes(n, nx, ny, nz);
  const ZcGeVector2d c1(X.dotProduct(nx), X.dotProduct(ny)), c2(Y.dotProduct(nx), Y.dotProduct(ny));
  const ZcGePoint2d t(o.asVector().dotProduct(nx), o.asVector().dotProduct(ny));
  ZcGeMatrix2d A;
  A.setCoordSystem(t, c1, c2);
  const double s1 = c1.length(), s2 = c2.length();
  // True when both axes keep equal lengths and a right angle. Arcs stay arcs, with unchanged
  // bulges, only under such a map.
  const bool similar = std::fabs(s1 - s2) <= 1e-9 * std::max(s1, s2) && std::fabs(c1.dotProduct(c2)) <= 1e-9 * s1 * s2;
  bool curved = false;
  for (const Loop& l : d.loops) {
    for (double b : l.bulges) curved = curved || std::fabs(b) > kBulgeEps;
    for (const Edge& e : l.edges) curved = curved || e.type != kLine;
  }
  // Boundaries made only of straight edges accept uneven scaling. Scaling x by 2 and y by 1 is
  // refused as soon as one loop has a bulge or a curved edge. This is decided before anything is
  // written.
  if (curved && !similar) return Zcad::eCannotScaleNonUniformly;
  assertWriteEnabled();
  auto map = [&](const ZcGePoint2d& p) { return t + c1 * p.x + c2 * p.y; };
  for (Loop& l : d.loops) {
    for (ZcGePoint2d& p : l.verts) p = map(p);
    for (Edge& e : l.edges) e.curve->transformBy(A);
    // These curves were made from the old vertices and would now be out of place; pointers
    // obtained from getLoopAt for a polyline loop end here.
    l.edgeView.clear();
  }
  for (ZcGePoint2d& p : d.seeds) p = map(p);
  const double turn = std::atan2(c1.y, c1.x);
  // The square root of the area factor, a mean of the scaling in both directions: 3 for a uniform
  // scale of 3, and 2 for a scale of 4 by 1.
  const double factor = std::sqrt(std::fabs(c1.x * c2.y - c1.y * c2.x));
  for (PatLine& pl : d.defs) {
    // The families are mapped directly and not rebuilt from angle and scale, because those two
    // numbers cannot express uneven scaling. Dashes grow by the stretch along their own line:
    // under 4 by 1, a dash of 3 on a line along x becomes 12.
    const ZcGeVector2d u = dir(pl.angle);
    const ZcGeVector2d u2 = c1 * u.x + c2 * u.y;
    const double stretch = u2.length();
    pl.angle = std::atan2(u2.y, u2.x);
    pl.base = map(pl.base);
    pl.offset = c1 * pl.offset.x + c2 * pl.offset.y;
    for (double& x : pl.dashes) x *= stretch;
  }
  d.origin = map(d.origin);
  d.angle = d.angle + turn;
  // The stored setting follows the mean factor, so a later rebuild of the families starts from
  // values near the new size.
  if (d.patternType == kUserDefined) d.space *= factor;
  else d.scale *= factor;
  d.normal = nz;
  d.elevation = o.asVector().dotProduct(nz);
  d.invalidate();
  return Zcad::eOk;
}

namespace {

// A solid fill as filled trapezoids: the region is cut into horizontal
// slabs at the heights of the loops' vertices; inside a slab the edges that
// cross it pair up (even-odd) into trapezoids.
Zcad::ErrorStatus explodeSolid(const ZcDbHatch::Data& d, const ZcDbEntity* props, ZcDbVoidPtrArray& entitySet) {
  constexpr std::size_t kMaxPieces = 200000;
  // Uses the same rings and style as drawing, so islands stay open. Example: the triangle (0,0),
  // (4,0), (2,2) has one slab from 0 to 2. At mid-height its sides cross at x = 1 and x = 3, which
  // gives one solid with bottom points 0 and 4 and both top points at 2.
  const Rings r = buildRings(d.loops, d.style);
  std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> edges;
  std::vector<double> ys;
  for (std::size_t i = 0; i < r.rings.size(); ++i) {
    if (!r.active[i]) continue;
    const auto& ring = r.rings[i];
    for (std::size_t k = 0, n = ring.size(); k < n; ++k) {
      edges.emplace_back(ring[k], ring[(k + 1) % n]);
      ys.push_back(ring[k].y);
    }
  }
  std::sort(ys.begin(), ys.end());
  // Equal heights are merged, since they would form slabs without thickness.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  const ZcGeMatrix3d ecs = EcsToWorld(d.normal);
  ZcDbVoidPtrArray made;
  struct Cross {
    double xm, x0, x1;
  };
  std::vector<Cross> cross;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const double y0 = ys[k], y1 = ys[k + 1], ym = 0.5 * (y0 + y1);
    cross.clear();
    for (const auto& e : edges) {
      const ZcGePoint2d& p = e.first;
      const ZcGePoint2d& q = e.second;
      // Testing at mid-height avoids all vertices, because the slab limits lie at the vertex
      // heights. Horizontal edges never pass, so xAt does not divide by zero.
      if ((p.y < ym) == (q.y < ym)) continue;
      auto xAt = [&](double y) { return p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y); };
      cross.push_back({xAt(ym), xAt(y0), xAt(y1)});
    }
    // Sorted at mid-height because edges may meet at the slab's top or bottom, where their order
    // would be ambiguous.
    std::sort(cross.begin(), cross.end(), [](const Cross& a, const Cross& b) { return a.xm < b.xm; });
    for (std::size_t i = 0; i + 1 < cross.size(); i += 2) {
      if (static_cast<std::size_t>(made.length()) >= kMaxPieces) {
        // Pieces gather in made and reach the caller only at the end, so a refusal frees them all
        // and leaves entitySet untouched.
        DeleteEntities(made);
        return Zcad::eOutOfRange;
      }
      const Cross& a = cross[i];
      const Cross& b = cross[i + 1];
      // The corners go left to right on both the lower and the upper side, the crossed order in
      // which a solid takes its four points.
      auto* solid = new ZcDbSolid(toWorld(ecs, d.elevation, ZcGePoint2d(a.x0, y0)),
                                  toWorld(ecs, d.elevation, ZcGePoint2d(b.x0, y0)),
                                  toWorld(ecs, d.elevation, ZcGePoint2d(a.x1, y1)),
                                  toWorld(ecs, d.elevation, ZcGePoint2d(b.x1, y1)));
      solid->setNormal(d.normal);
      CopyProperties(props, solid);
      made.append(solid);
    }
  }
  entitySet.append(made);
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus ZcDbHatch::explode(ZcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  // A solid fill has no pattern lines, so it takes its own route through trapezoids.
  if (mData->isSolid()) return explodeSolid(*mData, this, entitySet);
  if (!mData->linesValid) mData->evaluate();
  // A pattern too dense to evaluate is reported as an error before anything is appended; unlike
  // worldDraw, there is no fallback to a solid fill.
  if (mData->linesStatus != Zcad::eOk) return mData->linesStatus;
  const ZcGeMatrix3d ecs = EcsToWorld(mData->normal);
  for (const HatchLine& l : mData->lines) {
    const ZcGePoint3d a = toWorld(ecs, mData->elevation, l.a), b = toWorld(ecs, mData->elevation, l.b);
    ZcDbEntity* piece = nullptr;
    if (l.dot) {
      // A dot has equal ends, so it becomes a point entity instead of a line without length.
      auto* p = new ZcDbPoint(a);
      p->setNormal(mData->normal);
      piece = p;
    } else {
      auto* line = new ZcDbLine(a, b);
      line->setNormal(mData->normal);
      piece = line;
    }
    CopyProperties(this, piece);
    // The new entity is passed on as a bare pointer, and nothing here frees it afterwards, so the
    // receiver of the array takes charge of it.
    entitySet.append(piece);
  }
  return Zcad::eOk;
}
