// KxDbSlope2d: strokes by vertex rays and a midline (build method 1). Rays
// from the crest vertices to the toe give connecting segments; a spline
// through their midpoints guides the strokes, which are cast from points
// spaced along the crest towards the matching point of the spline.
#include "KxDbSlope2d.h"

#include "KxTcSlope2dInternal.h"

#include <ed/CommandLine.h>
#include <ge/CircArc3d.h>
#include <ge/Interval.h>
#include <ge/NurbCurve3d.h>
#include <numerics/KxMtSlope.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A crest or toe element: a line segment or an arc.
struct Slope2dGeoElement {
  int kind = -1;  // 0 line, 1 arc
  ZcGeLineSeg3d line;
  ZcGeCircArc3d arc;
  const ZcGeCurve3d& curve() const {
    return kind == 0 ? static_cast<const ZcGeCurve3d&>(line) : static_cast<const ZcGeCurve3d&>(arc);
  }
};

std::vector<Slope2dGeoElement> Slope2dGeoElements(const ZcDbPolyline& pl) {
  std::vector<Slope2dGeoElement> out;
  const unsigned n = pl.numVerts();
  if (n > 1) out.reserve(n - 1);
  for (unsigned i = 0; i + 1 < n; ++i) {
    Slope2dGeoElement e;
    const ZcDbPolyline::SegType t = pl.segType(i);
    if (t == ZcDbPolyline::kLine && pl.getLineSegAt(i, e.line) == Zcad::eOk) e.kind = 0;
    else if (t == ZcDbPolyline::kArc && pl.getArcSegAt(i, e.arc) == Zcad::eOk) e.kind = 1;
    out.push_back(e);
  }
  return out;
}

// The hit of a ray on one element; for an arc met twice, the point nearer the
// ray's start (the first on a tie).
bool Slope2dElementHit(const Slope2dGeoElement& e, const ZcGeRay3d& ray, const ZcGePoint3d& s, ZcGePoint3d& p) {
  if (e.kind == 0) return ray.intersectWith(e.line, p);
  if (e.kind == 1) {
    int n = 0;
    ZcGePoint3d p1, p2;
    if (e.arc.intersectWith(ray, n, p1, p2) && n > 0) {
      p = (n == 2 && p2.distanceTo(s) < p1.distanceTo(s)) ? p2 : p1;
      return true;
    }
  }
  return false;
}

// The hit of a ray nearest its start over the elements; false when none.
bool Slope2dRayHit(const std::vector<Slope2dGeoElement>& elements, const ZcGeRay3d& ray, ZcGePoint3d& hit) {
  hit = ZcGePoint3d::kOrigin;
  const ZcGePoint3d s = ray.pointOnLine();
  bool found = false;
  double best = 0.0;
  for (const Slope2dGeoElement& e : elements) {
    ZcGePoint3d p;
    const bool got = Slope2dElementHit(e, ray, s, p);
    if (got && (!found || p.distanceTo(s) < best)) {
      found = true;
      best = p.distanceTo(s);
      hit = p;
    }
  }
  return found;
}

// Plan extents of an element or a connecting segment, widened by a margin
// well above the intersection tolerance so that every point an
// intersection can report lies inside.
struct Slope2dPlanBox {
  double x0 = 0.0, y0 = 0.0, x1 = -1.0, y1 = -1.0;
  bool valid() const { return x0 <= x1 && y0 <= y1; }
  void add(double x, double y) {
    if (!valid()) {
      x0 = x1 = x;
      y0 = y1 = y;
      return;
    }
    x0 = std::fmin(x0, x); x1 = std::fmax(x1, x);
    y0 = std::fmin(y0, y); y1 = std::fmax(y1, y);
  }
  void widen(double m) { x0 -= m; y0 -= m; x1 += m; y1 += m; }
};

Slope2dPlanBox Slope2dSegmentBox(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  Slope2dPlanBox box;
  box.add(a.x, a.y);
  box.add(b.x, b.y);
  return box;
}

Slope2dPlanBox Slope2dElementBox(const Slope2dGeoElement& e) {
  if (e.kind == 0) return Slope2dSegmentBox(e.line.startPoint(), e.line.endPoint());
  Slope2dPlanBox box;
  if (e.kind != 1) return box;
  const ZcGePoint3d a = e.arc.startPoint(), b = e.arc.endPoint(), c = e.arc.center();
  const double r = e.arc.radius();
  const double sweep = std::fabs(e.arc.endAng() - e.arc.startAng());
  if (sweep <= M_PI - 1e-9 && std::fabs(e.arc.normal().z) > 1.0 - 1e-12) {
    // An arc of at most half a turn lies in the circle over its chord.
    const double mx = 0.5 * (a.x + b.x), my = 0.5 * (a.y + b.y), h = 0.5 * a.distanceTo(b);
    box.add(mx - h, my - h);
    box.add(mx + h, my + h);
  } else {
    box.add(c.x - r, c.y - r);
    box.add(c.x + r, c.y + r);
  }
  box.add(a.x, a.y);
  box.add(b.x, b.y);
  return box;
}

// A uniform plan grid over boxes: each cell lists the boxes that touch it,
// in increasing order.
struct Slope2dGrid {
  double gx = 0.0, gy = 0.0, cell = 1.0;
  int nx = 0, ny = 0;
  std::vector<int> first, items;
  std::vector<unsigned> seen;
  unsigned stamp = 0;

  explicit Slope2dGrid(const std::vector<Slope2dPlanBox>& boxes) {
    Slope2dPlanBox all;
    double sumExtent = 0.0;
    int count = 0;
    for (const Slope2dPlanBox& b : boxes) {
      if (!b.valid()) continue;
      all.add(b.x0, b.y0);
      all.add(b.x1, b.y1);
      sumExtent += std::fmax(b.x1 - b.x0, b.y1 - b.y0);
      ++count;
    }
    seen.assign(boxes.size(), 0u);
    if (count == 0) return;
    const double w = all.x1 - all.x0, h = all.y1 - all.y0;
    cell = std::fmax(std::sqrt(w * h / count), std::fmax(sumExtent / count, std::fmax(w, h) / (4.0 * count)));
    if (!(cell > 0.0) || !std::isfinite(cell)) cell = 1.0;
    gx = all.x0;
    gy = all.y0;
    nx = static_cast<int>(w / cell) + 1;
    ny = static_cast<int>(h / cell) + 1;
    while (static_cast<double>(nx) * ny > 4.0 * count + 16) {
      cell *= 1.5;
      nx = static_cast<int>(w / cell) + 1;
      ny = static_cast<int>(h / cell) + 1;
    }
    std::vector<int> counts(static_cast<size_t>(nx) * ny + 1, 0);
    forCells(boxes, [&](int c, int) { ++counts[static_cast<size_t>(c) + 1]; });
    for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    first = counts;
    items.assign(static_cast<size_t>(counts.back()), 0);
    forCells(boxes, [&](int c, int i) { items[static_cast<size_t>(counts[static_cast<size_t>(c)]++)] = i; });
  }

  int column(double x) const { return std::clamp(static_cast<int>(std::floor((x - gx) / cell)), 0, nx - 1); }
  int row(double y) const { return std::clamp(static_cast<int>(std::floor((y - gy) / cell)), 0, ny - 1); }

  template <class F>
  void forCells(const std::vector<Slope2dPlanBox>& boxes, F f) const {
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Slope2dPlanBox& b = boxes[i];
      if (!b.valid()) continue;
      for (int r = row(b.y0); r <= row(b.y1); ++r)
        for (int c = column(b.x0); c <= column(b.x1); ++c) f(r * nx + c, static_cast<int>(i));
    }
  }

  // The boxes touching a box, each once, in increasing order.
  void query(const Slope2dPlanBox& b, std::vector<int>& out) {
    out.clear();
    if (nx == 0 || !b.valid()) return;
    ++stamp;
    for (int r = row(b.y0); r <= row(b.y1); ++r)
      for (int c = column(b.x0); c <= column(b.x1); ++c) visit(r * nx + c, out);
    std::sort(out.begin(), out.end());
  }

  void visit(int c, std::vector<int>& out) {
    for (int k = first[static_cast<size_t>(c)]; k < first[static_cast<size_t>(c) + 1]; ++k) {
      const int i = items[static_cast<size_t>(k)];
      if (seen[static_cast<size_t>(i)] != stamp) {
        seen[static_cast<size_t>(i)] = stamp;
        out.push_back(i);
      }
    }
  }
};

// The toe elements with their grid: the same hit as Slope2dRayHit, found by
// walking the ray through the grid cells in order and stopping once the
// cells lie farther than the nearest hit found so far.
struct Slope2dRayIndex {
  const std::vector<Slope2dGeoElement>& elements;
  double margin;
  Slope2dGrid grid;
  std::vector<int> cand;

  static std::vector<Slope2dPlanBox> boxesOf(const std::vector<Slope2dGeoElement>& elements, double margin) {
    std::vector<Slope2dPlanBox> boxes;
    for (const Slope2dGeoElement& e : elements) {
      Slope2dPlanBox b = Slope2dElementBox(e);
      if (b.valid()) b.widen(margin);
      boxes.push_back(b);
    }
    return boxes;
  }
  Slope2dRayIndex(const std::vector<Slope2dGeoElement>& el, double m) : elements(el), margin(m), grid(boxesOf(el, m)) {}

  bool hit(const ZcGeRay3d& ray, ZcGePoint3d& hit) {
    const ZcGePoint3d s = ray.pointOnLine();
    const ZcGeVector3d v = ray.paramVector();
    const double len = std::hypot(v.x, v.y);
    // A ray (nearly) across the plan is left to the plain search.
    if (!(len > 1e-9 * v.length()) || grid.nx == 0) return Slope2dRayHit(elements, ray, hit);
    hit = ZcGePoint3d::kOrigin;
    const double ux = v.x / len, uy = v.y / len;
    // The stretch of the ray over the grid.
    double t0 = 0.0, t1 = HUGE_VAL;
    const double lo[2] = {grid.gx, grid.gy}, hi[2] = {grid.gx + grid.nx * grid.cell, grid.gy + grid.ny * grid.cell};
    const double o[2] = {s.x, s.y}, u[2] = {ux, uy};
    for (int a = 0; a < 2; ++a) {
      if (u[a] == 0.0) {
        if (o[a] < lo[a] || o[a] > hi[a]) return false;
        continue;
      }
      double ta = (lo[a] - o[a]) / u[a], tb = (hi[a] - o[a]) / u[a];
      if (ta > tb) std::swap(ta, tb);
      t0 = std::fmax(t0, ta);
      t1 = std::fmin(t1, tb);
    }
    if (t0 > t1) return false;
    int cx = grid.column(s.x + ux * t0), cy = grid.row(s.y + uy * t0);
    const int sx = ux > 0 ? 1 : -1, sy = uy > 0 ? 1 : -1;
    double nextX = ux == 0.0 ? HUGE_VAL : (grid.gx + (cx + (ux > 0 ? 1 : 0)) * grid.cell - s.x) / ux;
    double nextY = uy == 0.0 ? HUGE_VAL : (grid.gy + (cy + (uy > 0 ? 1 : 0)) * grid.cell - s.y) / uy;
    const double dX = ux == 0.0 ? HUGE_VAL : grid.cell / std::fabs(ux);
    const double dY = uy == 0.0 ? HUGE_VAL : grid.cell / std::fabs(uy);
    double entry = t0;
    bool found = false;
    double best = 0.0;
    cand.clear();
    ++grid.stamp;
    // A hit lies on the ray in plan, so its distance from the start is at
    // least the plan distance along the ray to the cell that holds it.
    while (cx >= 0 && cx < grid.nx && cy >= 0 && cy < grid.ny) {
      if (found && entry > best + margin) break;
      const size_t from = cand.size();
      grid.visit(cy * grid.nx + cx, cand);
      for (size_t k = from; k < cand.size(); ++k) {
        ZcGePoint3d p;
        if (Slope2dElementHit(elements[static_cast<size_t>(cand[k])], ray, s, p)) {
          const double d = p.distanceTo(s);
          if (!found || d < best) best = d;
          found = true;
        } else {
          cand[k] = -1;
        }
      }
      if (nextX < nextY) {
        entry = nextX;
        nextX += dX;
        cx += sx;
      } else {
        entry = nextY;
        nextY += dY;
        cy += sy;
      }
    }
    if (!found) return false;
    // The nearest hit, the earliest element winning a tie, as the plain
    // search picks it.
    std::sort(cand.begin(), cand.end());
    found = false;
    for (int i : cand) {
      if (i < 0) continue;
      ZcGePoint3d p;
      const bool got = Slope2dElementHit(elements[static_cast<size_t>(i)], ray, s, p);
      if (got && (!found || p.distanceTo(s) < best)) {
        found = true;
        best = p.distanceTo(s);
        hit = p;
      }
    }
    return found;
  }
};

bool slope2dPlainSearch = false;

// The unit direction of an element at its start (leaving) or end (arriving):
// along the element, for arcs too. The opposite of the arc's tangent would
// cancel the direction of the line before a smoothly joined arc and turn the
// rays of arc vertices away from the toe (no strokes there).
ZcGeVector3d Slope2dGeoDirection(const Slope2dGeoElement& e, bool atStart) {
  ZcGeVector3d d;
  if (e.kind == 0) {
    d = e.line.direction();
  } else if (e.kind == 1) {
    const ZcGePoint3d p = atStart ? e.arc.startPoint() : e.arc.endPoint();
    ZcGeVector3d r = p - e.arc.center();
    d = ZcGeVector3d(-r.y, r.x, 0.0);
    if (e.arc.normal().z < 0) d = -d;
  }
  d.z = 0.0;
  if (!d.isZeroLength()) d.normalize();
  return d;
}

// The toe run the way the crest does: reversed when its end lies nearer the
// crest's start than its start does.
void Slope2dToeAlongCrest(const KxDb3dPolyline& crest, const KxDb3dPolyline& bottom, KxDb3dPolyline& toe) {
  toe.loadData(bottom);
  const int nt = toe.numVerts();
  const ZcGePoint3d c0 = crest.positionAt(0);
  if (toe.positionAt(0).distanceTo(c0) > toe.positionAt(nt - 1).distanceTo(c0)) {
    KxDb3dPolyline reversed(1.0, 0.0);
    for (int i = nt - 1; i >= 0; --i) {
      double bulge = 0.0;
      if (i > 0) toe.getBulgeAt(i - 1, bulge);
      reversed.addVertexAt(reversed.numVerts(), toe.positionAt(i), -bulge);
    }
    toe.loadData(reversed);
  }
}

// The margin of the plan grids: far above the intersection tolerance and
// the rounding of coordinates of the borders' size.
double Slope2dGridMargin(const KxDb3dPolyline& crest, const KxDb3dPolyline& toe) {
  const int n = crest.numVerts(), nt = toe.numVerts();
  double extent = 0.0;
  auto reach = [&extent](const ZcGePoint3d& p) {
    extent = std::fmax(extent, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  };
  for (int i = 0; i < n; ++i) reach(crest.positionAt(i));
  for (int i = 0; i < nt; ++i) reach(toe.positionAt(i));
  return 1e-6 + 1e3 * ZcGeContext::gTol.equalPoint() + 1e-9 * extent;
}

// The side the vertex rays of a closed crest go to: -1 when the crest turns
// the way the toe lies from it (a pit), 1 otherwise.
double Slope2dClosedRaySide(const KxDb3dPolyline& crest, const KxDb3dPolyline& toe) {
  const int n = crest.numVerts();
  double turn = 0.0;
  for (int j = 1; j <= n - 2; ++j) {
    const ZcGePoint3d next = j + 1 == n - 1 ? crest.positionAt(0) : crest.positionAt(j + 1);
    const ZcGeVector3d a = crest.positionAt(j) - crest.positionAt(j - 1), b = next - crest.positionAt(j);
    if (a.isZeroLength() || b.isZeroLength()) continue;
    turn += a.x * b.y - a.y * b.x;
  }
  double areaCrest = 0.0, areaToe = 0.0;
  crest.getArea(areaCrest);
  toe.getArea(areaToe);
  return (areaCrest - areaToe) * turn > 0 ? -1.0 : 1.0;
}

// Trimming: each later segment that crosses a segment ends at the crossing,
// pair by pair in order. Trimming only shortens a segment, so pairs whose
// original extents are apart never cross and the grid leaves them out.
void Slope2dTrimLinks(std::vector<ZcGeLineSeg3d>& links, double margin) {
  auto trim = [&](size_t i, size_t j) {
    ZcGePoint3d x;
    if (links[j].intersectWith(links[i], x)) links[j].set(links[j].startPoint(), x);
  };
  if (slope2dPlainSearch) {
    for (size_t i = 0; i < links.size(); ++i)
      for (size_t j = 0; j < links.size(); ++j)
        if (i != j) trim(i, j);
    return;
  }
  std::vector<Slope2dPlanBox> boxes;
  for (const ZcGeLineSeg3d& l : links) {
    boxes.push_back(Slope2dSegmentBox(l.startPoint(), l.endPoint()));
    boxes.back().widen(margin);
  }
  Slope2dGrid grid(boxes);
  std::vector<int> near;
  for (size_t i = 0; i < links.size(); ++i) {
    grid.query(boxes[i], near);
    for (int j : near)
      if (static_cast<size_t>(j) != i) trim(i, static_cast<size_t>(j));
  }
}

// The midline: a curve through the midpoints of the connecting segments
// (back to the first for a closed crest), raised by three degrees; none for
// fewer than two. Around a closed crest it is closed, its fit tangents are
// square to the line from the crest's start to the first midpoint, and it is
// made periodic, so that it runs smoothly across its joint.
std::unique_ptr<ZcGeNurbCurve3d> Slope2dFitMidline(const std::vector<ZcGeLineSeg3d>& links, bool closed,
                                                   double sigma, const ZcGePoint3d& crestStart,
                                                   ZcGePoint3dArray& mids) {
  for (const ZcGeLineSeg3d& l : links) mids.append(l.midPoint());
  if (closed && !links.empty()) mids.append(mids[0]);
  std::unique_ptr<ZcGeNurbCurve3d> midline;
  if (mids.length() >= 2) {
    midline = std::make_unique<ZcGeNurbCurve3d>(mids);
    midline->elevateDegree(3);
    if (closed) {
      midline->makeClosed();
      ZcGeVector3d v = mids[0] - crestStart;
      v.z = 0.0;
      v.normalize();
      const ZcGeVector3d t = ZcGeVector3d(-v.y, v.x, 0.0) * sigma;
      midline->setFitTangents(t, t);
      midline->makePeriodic();
    }
  }
  return midline;
}

// The parameters of the midpoints on the midline. A fitted curve runs over
// the cumulative chord lengths of its fit points; when its interval shows
// that, those are the parameters, else each is looked up on the curve.
std::vector<double> Slope2dMidParams(const ZcGeNurbCurve3d* midline, const ZcGePoint3dArray& mids) {
  std::vector<double> midParam(static_cast<size_t>(mids.length()), 0.0);
  if (midline == nullptr) return midParam;
  ZcGeInterval mv;
  midline->getInterval(mv);
  double chord = mv.lowerBound();
  for (int q = 0; q < mids.length(); ++q) {
    if (q > 0) chord += mids[q].distanceTo(mids[q - 1]);
    midParam[static_cast<size_t>(q)] = chord;
  }
  if (std::fabs(chord - mv.upperBound()) > 1e-9 * std::fmax(1.0, std::fabs(chord)))
    for (int q = 0; q < mids.length(); ++q) midParam[static_cast<size_t>(q)] = midline->paramOf(mids[q]);
  return midParam;
}

// The steps of the strokes by vertex rays over their shared state: the
// crest, the toe run its way, their elements and the ray search over the toe.
struct Slope2dRayBuild {
  const KxDb3dPolyline& crest;
  KxDb3dPolyline toe{1.0, 0.0};
  std::vector<Slope2dGeoElement> crestEl, toeEl;
  int n = 0, nt = 0;
  bool closed = false;
  double sigma = 1.0;
  double margin = 0.0;
  std::unique_ptr<Slope2dRayIndex> toeIndex;
  // Connecting segments and the crest vertex of each.
  std::vector<ZcGeLineSeg3d> links;
  std::vector<int> linkVertex;
  // The stroke rays: from a crest point V[i] to its hit W[i] on the toe.
  std::vector<ZcGePoint3d> V, W;

  Slope2dRayBuild(const KxDb3dPolyline& crest_, const KxDb3dPolyline& bottom) : crest(crest_) {
    Slope2dToeAlongCrest(crest, bottom, toe);
    nt = toe.numVerts();
    crestEl = Slope2dGeoElements(*crest.polyline());
    toeEl = Slope2dGeoElements(*toe.polyline());
    n = crest.numVerts();
    margin = Slope2dGridMargin(crest, toe);
    toeIndex = std::make_unique<Slope2dRayIndex>(toeEl, margin);
    closed = n > 1 && crest.positionAt(0).isEqualTo(crest.positionAt(n - 1));
  }

  // The toe elements as curves, for the slope's own search of the nearest hit.
  ZcArray<ZcGeCurve3d*> toeCurves() {
    ZcArray<ZcGeCurve3d*> curves;
    for (Slope2dGeoElement& e : toeEl) {
      if (e.kind == 0) curves.append(&e.line);
      else if (e.kind == 1) curves.append(&e.arc);
    }
    return curves;
  }
  // The plain search (the slope's own), which the grid search stands in for.
  std::function<bool(const ZcGeRay3d&, ZcGePoint3d&)> plainHit;

  bool rayHit(const ZcGeRay3d& ray, ZcGePoint3d& hit) {
    return slope2dPlainSearch ? plainHit(ray, hit) : toeIndex->hit(ray, hit);
  }

  // Connecting segments, one per crest vertex; a vertex whose ray misses the
  // toe gets none and is left out of the midline.
  void connectVertices() {
    sigma = closed ? Slope2dClosedRaySide(crest, toe) : 1.0;
    const int a = closed ? n - 1 : n;
    for (int m = 0; m < a; ++m) {
      const ZcGePoint3d P = crest.positionAt(m);
      if (!closed && m == 0) {
        links.emplace_back(P, toe.positionAt(0));
      } else if (!closed && m == a - 1) {
        links.emplace_back(P, toe.positionAt(nt - 1));
      } else {
        ZcGeVector3d d1 = m < static_cast<int>(crestEl.size()) ? Slope2dGeoDirection(crestEl[m], true) : ZcGeVector3d();
        const int prev = m >= 1 ? m - 1 : (closed ? n - 2 : -1);
        ZcGeVector3d d0 = prev >= 0 ? Slope2dGeoDirection(crestEl[prev], false) : ZcGeVector3d();
        const ZcGeVector3d sum = d0 + d1;
        const ZcGeVector3d dir = ZcGeVector3d(-sum.y, sum.x, 0.0) * (-sigma);
        if (dir.isZeroLength()) continue;
        ZcGePoint3d hit;
        if (!rayHit(ZcGeRay3d(P, dir), hit)) continue;
        links.emplace_back(P, hit);
      }
      linkVertex.push_back(m);
    }
  }

  // The stroke rays: points every h along the crest, each cast towards the
  // point of the midline at the same fraction of its element, and kept where
  // the ray meets the toe. The first of an open crest is its end joint.
  void castStrokeRays(double h, const ZcGeNurbCurve3d* midline, const ZcGePoint3dArray& mids,
                      const std::vector<double>& midParam) {
    // The connecting segment of each crest vertex, -1 for none.
    std::vector<int> linkOfVertex(static_cast<size_t>(n > 0 ? n : 0), -1);
    for (size_t q = 0; q < linkVertex.size(); ++q)
      linkOfVertex[static_cast<size_t>(linkVertex[q])] = static_cast<int>(q);
    double o = 0.0;
    // A step that is not above 0 (a damaged style's, read unchecked) places
    // no stroke: stepping by it would never pass the end of an element, and
    // the computation would never end.
    for (size_t e = 0; e < crestEl.size() && midline != nullptr && h > 0; ++e) {
      const Slope2dGeoElement& el = crestEl[e];
      if (el.kind < 0) continue;
      ZcGeInterval iv;
      el.curve().getInterval(iv);
      const double lo = iv.lowerBound(), hi = iv.upperBound();
      const double lambda = el.curve().length(lo, hi, 1e-12);
      if (lambda - o < 0) {
        o -= lambda;
        continue;
      }
      // The midline parameters of the element's two vertices; an element
      // whose vertices have no connecting segment places no stroke.
      int i0 = linkOfVertex[e];
      int i1 = e + 1 < linkOfVertex.size() ? linkOfVertex[e + 1] : -1;
      if (closed && static_cast<int>(e) + 1 == n - 1 && !linkVertex.empty() && linkVertex[0] == 0)
        i1 = static_cast<int>(mids.length()) - 1;
      if (i0 >= 0 && i1 >= 0) castElementRays(el, lo, hi, lambda, o, h, *midline, mids, midParam, i0, i1);
      o = (std::floor((lambda - o) / h) + 1.0) * h + o - lambda;
    }
    if (!closed && !V.empty()) {
      V.erase(V.begin());
      W.erase(W.begin());
    }
  }

  // The rays of one crest element from the offset o of its first station,
  // between the midline parameters of its vertices' midpoints i0 and i1.
  void castElementRays(const Slope2dGeoElement& el, double lo, double hi, double lambda, double o, double h,
                       const ZcGeNurbCurve3d& midline, const ZcGePoint3dArray& mids,
                       const std::vector<double>& midParam, int i0, int i1) {
    ZcGeInterval mv;
    midline.getInterval(mv);
    const double p0 = midParam[static_cast<size_t>(i0)];
    double p1 = midParam[static_cast<size_t>(i1)];
    if (std::fabs(p1) < 1e-10) p1 = mv.upperBound();
    for (int j = 0;; ++j) {
      const double t = o + j * h;
      // The last station of an element lies at its end; the sum of the steps
      // may overshoot the measured length by its last bit, and that station
      // would be lost while the next element starts a step later (a missing
      // stroke).
      if (t > lambda + 1e-12) break;
      const double q = t <= 0 ? lo : std::fmin(hi, el.curve().paramAtLength(lo, t, true, 1e-12));
      const ZcGePoint3d A = el.curve().evalPoint(q);
      const ZcGePoint3d B = midline.evalPoint((q - lo) / (hi - lo) * (p1 - p0) + p0);
      // A point on the midline itself gives a ray without direction.
      if (A.isEqualTo(B)) continue;
      ZcGePoint3d H;
      if (rayHit(ZcGeRay3d(A, B - A), H)) {
        V.emplace_back(A.x, A.y, 0.0);
        W.emplace_back(H.x, H.y, 0.0);
      }
    }
  }
};

// The strokes of the slope type along the rays: long and short in turn
// (every third long for a mining bench), a dot past each short one of a
// reinforced slope, the whole ray for a design slope.
void Slope2dStrokesAlongRays(KxDbSlope2d::ModelShade& ms, KxDbSlope2d::SlopeType type, double lengthLong,
                             double lengthShort, double k, double g, const std::vector<ZcGePoint3d>& V,
                             const std::vector<ZcGePoint3d>& W) {
  const double longLen = std::fmax(lengthLong, 1.0) * k;
  for (size_t i = 0; i < V.size(); ++i) {
    const double d = V[i].distanceTo(W[i]);
    ZcGeVector3d u = W[i] - V[i];
    if (!u.isZeroLength()) u.normalize();
    auto longStroke = [&]() {
      if (d > 1e-10) ms.longStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * std::fmin(longLen, d)));
    };
    auto shortStroke = [&]() {
      ms.shortStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * std::fmin(lengthShort * k, d)));
    };
    const bool odd = (i % 2) == 1;
    switch (type) {
      case KxDbSlope2d::kUnreinforced:
        if (odd) longStroke();
        else shortStroke();
        break;
      case KxDbSlope2d::kReinforced:
        if (odd) {
          longStroke();
        } else {
          const double f = std::fmin(std::fmax(lengthShort, 1.0) * k, d);
          if (f - g > 1e-10) {
            ms.shortStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * (f - g)));
            ms.dots.append(V[i] + u * f);
          }
        }
        break;
      case KxDbSlope2d::kDesign: ms.longStrokes.append(new ZcGeLineSeg3d(V[i], W[i])); break;
      default:
        if (i % 3 == 0) longStroke();
        else shortStroke();
        break;
    }
  }
}

}  // namespace

void kxtcSlope2dUsePlainSearch(bool plain) { slope2dPlainSearch = plain; }

int KxDbSlope2d::intersectContourWithLinearClosest(const ZcArray<ZcGeCurve3d*>& curves, const ZcGeLinearEnt3d& linear,
                                                   ZcGePoint3d& point, int skipTouching) const {
  point = ZcGePoint3d::kOrigin;
  ZcGePoint3d s;
  if (!linear.hasStartPoint(s)) return 0;
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < curves.length(); ++i) {
    const ZcGeCurve3d* curve = curves[i];
    if (curve == nullptr) continue;
    ZcGePoint3d a, b;
    if (skipTouching != 0 && ((curve->hasStartPoint(a) && s.isEqualTo(a)) || (curve->hasEndPoint(b) && s.isEqualTo(b))))
      continue;
    ZcGePoint3d p;
    bool got = false;
    if (curve->isKindOf(ZcGe::kLineSeg3d)) {
      got = linear.intersectWith(*static_cast<const ZcGeLineSeg3d*>(curve), p);
    } else if (curve->isKindOf(ZcGe::kCircArc3d)) {
      int n = 0;
      ZcGePoint3d p1, p2;
      if (static_cast<const ZcGeCircArc3d*>(curve)->intersectWith(linear, n, p1, p2) && n > 0) {
        p = (n == 2 && p2.distanceTo(s) < p1.distanceTo(s)) ? p2 : p1;
        got = true;
      }
    }
    if (got && (!found || p.distanceTo(s) < best)) {
      found = true;
      best = p.distanceTo(s);
      point = p;
    }
  }
  return found ? 1 : 0;
}

void KxDbSlope2d::buildByGeometry(const KxDb3dPolyline& crest, double k, double g) {
  ModelShade& ms = m_modelShade;
  Slope2dRayBuild build(crest, m_bottomBorder);
  const ZcArray<ZcGeCurve3d*> toeCurves = build.toeCurves();
  build.plainHit = [this, &toeCurves](const ZcGeRay3d& ray, ZcGePoint3d& hit) {
    return intersectContourWithLinearClosest(toeCurves, ray, hit, 0) != 0;
  };
  build.connectVertices();
  Slope2dTrimLinks(build.links, build.margin);
  ZcGePoint3dArray mids;
  const std::unique_ptr<ZcGeNurbCurve3d> midline = Slope2dFitMidline(build.links, build.closed, build.sigma,
                                                                            crest.positionAt(0), mids);
  const std::vector<double> midParam = Slope2dMidParams(midline.get(), mids);
  build.castStrokeRays(m_stepShading * k, midline.get(), mids, midParam);
  Slope2dStrokesAlongRays(ms, m_slopeType, m_lengthLong, m_lengthShort, k, g, build.V, build.W);

  // An open band is closed by its two end joints.
  const KxDb3dPolyline& toe = build.toe;
  const ZcGePoint3d cs = crest.positionAt(0), ce = crest.positionAt(build.n - 1);
  const ZcGePoint3d ts = toe.positionAt(0), te = toe.positionAt(build.nt - 1);
  if (!cs.isEqualTo(ce) && !ts.isEqualTo(te)) {
    ms.longStrokes.insertAt(0, new ZcGeLineSeg3d(cs, ts));
    ms.longStrokes.append(new ZcGeLineSeg3d(ce, te));
  }

  ZcArray<void*> outlines;
  ZcArray<int> flags;
  int minusOne = 0;
  ZcDbPolyline* up = m_upperBorder.polyline();
  ZcDbPolyline* down = m_bottomBorder.polyline();
  if (KxMtSlope::buildRegions(up, down, flags, minusOne, outlines) == 0) {
    zcutPrintf(L"\nНе могу получить регионы двумерного откоса! ");
    for (int i = 0; i < outlines.length(); ++i) delete static_cast<ZcDbPolyline*>(outlines[i]);
    return;
  }
  kxtcSlope2dKeepOutlines(outlines, ms.fillOutlines);
  ms.calculated = 1;
}
