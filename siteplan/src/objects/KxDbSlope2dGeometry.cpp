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

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A crest or toe element: a line segment or an arc.
struct Slope2dGeoElement {
  // Stays -1 for a segment that is neither, or whose geometry could not be read.
  int kind = -1;  // 0 line, 1 arc
  ZcGeLineSeg3d line;
  ZcGeCircArc3d arc;
  // Meaningful only for kinds 0 and 1; callers test for a negative kind first, as that would give
  // the unset arc.
  const ZcGeCurve3d& curve() const {
    return kind == 0 ? static_cast<const ZcGeCurve3d&>(line) : static_cast<const ZcGeCurve3d&>(arc);
  }
};

std::vector<Slope2dGeoElement> Slope2dGeoElements(const ZcDbPolyline& pl) {
  std::vector<Slope2dGeoElement> out;
  const unsigned n = pl.numVerts();
  for (unsigned i = 0; i + 1 < n; ++i) {
    Slope2dGeoElement e;
    const ZcDbPolyline::SegType t = pl.segType(i);
    if (t == ZcDbPolyline::kLine && pl.getLineSegAt(i, e.line) == Zcad::eOk) e.kind = 0;
    else if (t == ZcDbPolyline::kArc && pl.getArcSegAt(i, e.arc) == Zcad::eOk) e.kind = 1;
    // Unusable segments are kept as placeholders, so that element i is the segment from vertex i
    // to i + 1. buildByGeometry() indexes elements by vertex number.
    out.push_back(e);
  }
  return out;
}

// The hit of a ray nearest its start over the elements; false when none.
bool Slope2dRayHit(const std::vector<Slope2dGeoElement>& elements, const ZcGeRay3d& ray, ZcGePoint3d& hit) {
  hit = ZcGePoint3d::kOrigin;
  const ZcGePoint3d s = ray.pointOnLine();
  bool found = false;
  double best = 0.0;
  for (const Slope2dGeoElement& e : elements) {
    ZcGePoint3d p;
    bool got = false;
    if (e.kind == 0) {
      got = ray.intersectWith(e.line, p);
    } else if (e.kind == 1) {
      int n = 0;
      ZcGePoint3d p1, p2;
      if (e.arc.intersectWith(ray, n, p1, p2) && n > 0) {
        got = true;
        // A ray can cross an arc twice; the crossing nearer to the ray's start is taken.
        p = (n == 2 && p2.distanceTo(s) < p1.distanceTo(s)) ? p2 : p1;
      }
    }
    if (got && (!found || p.distanceTo(s) < best)) {
      found = true;
      best = p.distanceTo(s);
      hit = p;
    }
  }
  return found;
}

// The unit direction of an element at its start (leaving) or end (arriving).
ZcGeVector3d Slope2dGeoDirection(const Slope2dGeoElement& e, bool atStart) {
  ZcGeVector3d d;
  if (e.kind == 0) {
    d = e.line.direction();
  } else if (e.kind == 1) {
    const ZcGePoint3d p = atStart ? e.arc.startPoint() : e.arc.endPoint();
    ZcGeVector3d r = p - e.arc.center();
    // The radius turned by a quarter gives the counterclockwise tangent: (1, 0) becomes (0, 1). A
    // downward normal means a clockwise arc, hence the sign change. An element of unknown kind
    // yields the zero vector.
    d = ZcGeVector3d(-r.y, r.x, 0.0);
    if (e.arc.normal().z < 0) d = -d;
  }
  d.z = 0.0;
  if (!d.isZeroLength()) d.normalize();
  return d;
}

}  // namespace

// Fills m_modelShade with strokes, dots and fill outlines. Drawing lengths are multiplied by k; g
// is the gap left between a short stroke and its dot.
void KxDbSlope2d::buildByGeometry(const KxDb3dPolyline& crest, double k, double g) {
  ModelShade& ms = m_modelShade;
  // The toe runs the way the crest does.
  KxDb3dPolyline toe(1.0, 0.0);
  toe.loadData(m_bottomBorder);
  const int nt = toe.numVerts();
  const ZcGePoint3d c0 = crest.positionAt(0);
  if (toe.positionAt(0).distanceTo(c0) > toe.positionAt(nt - 1).distanceTo(c0)) {
    KxDb3dPolyline reversed(1.0, 0.0);
    for (int i = nt - 1; i >= 0; --i) {
      double bulge = 0.0;
      // A bulge belongs to the segment that starts at its vertex, so in reverse each vertex takes
      // the bulge of the segment before it, negated. With bulges b0, b1 on three vertices, the
      // order 2, 1, 0 gets -b1, -b0, 0.
      if (i > 0) toe.getBulgeAt(i - 1, bulge);
      reversed.addVertexAt(reversed.numVerts(), toe.positionAt(i), -bulge);
    }
    toe.loadData(reversed);
  }
  const ZcDbPolyline& crestPl = *crest.polyline();
  const std::vector<Slope2dGeoElement> crestEl = Slope2dGeoElements(crestPl);
  const std::vector<Slope2dGeoElement> toeEl = Slope2dGeoElements(*toe.polyline());
  const int n = crest.numVerts();
  const bool closed = n > 1 && crest.positionAt(0).isEqualTo(crest.positionAt(n - 1));
  double sigma = 1.0;
  if (closed) {
    double turn = 0.0;
    for (int j = 1; j <= n - 2; ++j) {
      const ZcGePoint3d next = j + 1 == n - 1 ? crest.positionAt(0) : crest.positionAt(j + 1);
      const ZcGeVector3d a = crest.positionAt(j) - crest.positionAt(j - 1), b = next - crest.positionAt(j);
      if (a.isZeroLength() || b.isZeroLength()) continue;
      // The sum of the corners' cross products is positive for a counterclockwise crest. A unit
      // square with five vertices gives 3; with crest area 1 and toe area 0.25 the product is
      // positive, sigma becomes -1 and the rays turn left, inwards to the toe. An open crest keeps
      // 1 and casts to its right.
      turn += a.x * b.y - a.y * b.x;
    }
    double areaCrest = 0.0, areaToe = 0.0;
    crest.getArea(areaCrest);
    toe.getArea(areaToe);
    if ((areaCrest - areaToe) * turn > 0) sigma = -1.0;
  }

  // Connecting segments, one per crest vertex; a vertex whose ray misses the
  // toe gets none and is left out of the midline.
  const int a = closed ? n - 1 : n;
  std::vector<ZcGeLineSeg3d> links;
  std::vector<int> linkVertex;
  // On a closed crest the last vertex repeats the first and is left out of this loop.
  for (int m = 0; m < a; ++m) {
    const ZcGePoint3d P = crest.positionAt(m);
    // The ends of an open crest are tied straight to the ends of the toe without a ray; this
    // relies on the toe having been turned to run like the crest.
    if (!closed && m == 0) {
      links.emplace_back(P, toe.positionAt(0));
    } else if (!closed && m == a - 1) {
      links.emplace_back(P, toe.positionAt(nt - 1));
    } else {
      ZcGeVector3d d1 = m < static_cast<int>(crestEl.size()) ? Slope2dGeoDirection(crestEl[m], true) : ZcGeVector3d();
      const int prev = m >= 1 ? m - 1 : (closed ? n - 2 : -1);
      ZcGeVector3d d0 = prev >= 0 ? Slope2dGeoDirection(crestEl[prev], false) : ZcGeVector3d();
      const ZcGeVector3d sum = d0 + d1;
      // The sum of arriving and leaving directions is turned square to the crest. For (1, 0) then
      // (0, 1) with sigma 1 the ray goes along (1, -1). Opposite directions cancel out, and the
      // vertex gets no segment.
      const ZcGeVector3d dir = ZcGeVector3d(-sum.y, sum.x, 0.0) * (-sigma);
      if (dir.isZeroLength()) continue;
      ZcGePoint3d hit;
      if (!Slope2dRayHit(toeEl, ZcGeRay3d(P, dir), hit)) continue;
      links.emplace_back(P, hit);
    }
    linkVertex.push_back(m);
  }
  for (size_t i = 0; i < links.size(); ++i) {
    for (size_t j = 0; j < links.size(); ++j) {
      if (i == j) continue;
      ZcGePoint3d x;
      // Segments that cross are cut back to the crossing, so the midpoints do not change sides.
      // Cuts are made in place and later pairs see the shortened segments. A crossing at the
      // segment's own start is ignored, as it would leave no length.
      if (links[j].intersectWith(links[i], x) && !x.isEqualTo(links[j].startPoint()))
        links[j].set(links[j].startPoint(), x);
    }
  }

  ZcGePoint3dArray mids;
  for (const ZcGeLineSeg3d& l : links) {
    const ZcGePoint3d mp = l.midPoint();
    mids.append(ZcGePoint3d(mp.x, mp.y, 0.0));
  }
  // Repeating the first midpoint closes the midline; the last index then stands for the end of the
  // closing element.
  if (closed && !links.empty()) mids.append(mids[0]);
  std::unique_ptr<ZcGeNurbCurve3d> midline;
  if (mids.length() >= 2) {
    midline = std::make_unique<ZcGeNurbCurve3d>(mids);
    midline->elevateDegree(3);
  }

  // The connecting segment of each crest vertex, -1 for none.
  std::vector<int> linkOfVertex(static_cast<size_t>(n > 0 ? n : 0), -1);
  for (size_t q = 0; q < linkVertex.size(); ++q) linkOfVertex[static_cast<size_t>(linkVertex[q])] = static_cast<int>(q);
  // The parameters of the midpoints on the midline. A fitted curve runs over
  // the cumulative chord lengths of its fit points; when its interval shows
  // that, those are the parameters, else each is looked up on the curve.
  std::vector<double> midParam(static_cast<size_t>(mids.length()), 0.0);
  if (midline != nullptr) {
    ZcGeInterval mv;
    midline->getInterval(mv);
    double chord = mv.lowerBound();
    for (int q = 0; q < mids.length(); ++q) {
      // Midpoints 3 and then 4 apart on an interval starting at 0 get the parameters 0, 3 and 7;
      // they are kept if the interval ends at 7 within the tolerance.
      if (q > 0) chord += mids[q].distanceTo(mids[q - 1]);
      midParam[static_cast<size_t>(q)] = chord;
    }
    if (std::fabs(chord - mv.upperBound()) > 1e-9 * std::fmax(1.0, std::fabs(chord)))
      for (int q = 0; q < mids.length(); ++q) midParam[static_cast<size_t>(q)] = midline->paramOf(mids[q]);
  }
  std::vector<ZcGePoint3d> V, W;
  const double h = m_stepShading * k;
  // The distance from the start of the current element to its next stroke, carried over so the
  // spacing runs on across vertices. With 5 left and an element 3 long, no stroke falls on it and
  // 2 remain.
  double o = 0.0;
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
    // The closing element ends at the repeated vertex, which has no segment of its own; the
    // repeated midpoint stands in, provided vertex 0 had a segment.
    if (closed && static_cast<int>(e) + 1 == n - 1 && !linkVertex.empty() && linkVertex[0] == 0)
      i1 = static_cast<int>(mids.length()) - 1;
    if (i0 >= 0 && i1 >= 0) {
      ZcGeInterval mv;
      midline->getInterval(mv);
      // The first midpoint of a closed midline is its start, not its end.
      const double p0 = i0 == 0 ? mv.lowerBound() : midParam[static_cast<size_t>(i0)];
      double p1 = midParam[static_cast<size_t>(i1)];
      if (std::fabs(p1) < 1e-10 || (closed && i1 == mids.length() - 1)) p1 = mv.upperBound();
      for (int j = 0;; ++j) {
        const double t = o + j * h;
        if (t > lambda + 1e-12) break;
        const double q = t <= 0 ? lo : std::fmin(hi, el.curve().paramAtLength(lo, t, true, 1e-12));
        const ZcGePoint3d A = el.curve().evalPoint(q);
        // The position within the element is carried over linearly to the midline: q = 4 on 0 to
        // 10 with p0 = 3 and p1 = 7 gives 4.6.
        const ZcGePoint3d B = midline->evalPoint((q - lo) / (hi - lo) * (p1 - p0) + p0);
        if (A.isEqualTo(B)) continue;
        ZcGePoint3d H;
        if (Slope2dRayHit(toeEl, ZcGeRay3d(A, B - A), H)) {
          // V and W are filled together, so the same index gives a stroke's crest point and its
          // toe point.
          V.emplace_back(A.x, A.y, 0.0);
          W.emplace_back(H.x, H.y, 0.0);
        }
      }
    }
    // Gives the distance into the next element. With length 10, first stroke at 2 and step 3,
    // strokes lie at 2, 5 and 8, and the result is 3 * 3 + 2 - 10 = 1, again 3 after the last one.
    o = (std::floor((lambda - o) / h) + 1.0) * h + o - lambda;
  }
  if (!closed && !V.empty()) {
    V.erase(V.begin());
    W.erase(W.begin());
  }

  const double longLen = std::fmax(m_lengthLong, 1.0) * k;
  for (size_t i = 0; i < V.size(); ++i) {
    const double d = V[i].distanceTo(W[i]);
    ZcGeVector3d u = W[i] - V[i];
    if (!u.isZeroLength()) u.normalize();
    auto longStroke = [&]() {
      if (d > 1e-10) ms.longStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * std::fmin(longLen, d)));
    };
    auto shortStroke = [&]() {
      ms.shortStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * std::fmin(m_lengthShort * k, d)));
    };
    // Parity is counted after the first stroke of an open crest was dropped, so index 0 is a short
    // stroke in the two alternating types. The default type draws a long one at 0, 3, 6 and so on.
    const bool odd = (i % 2) == 1;
    switch (m_slopeType) {
      case kUnreinforced:
        if (odd) longStroke();
        else shortStroke();
        break;
      case kReinforced:
        if (odd) {
          longStroke();
        } else {
          const double f = std::fmin(std::fmax(m_lengthShort, 1.0) * k, d);
          // With f = 3 and g = 0.5 the stroke is 2.5 long and the dot sits at 3. Where the gap
          // uses up the whole length, both are left out.
          if (f - g > 1e-10) {
            ms.shortStrokes.append(new ZcGeLineSeg3d(V[i], V[i] + u * (f - g)));
            ms.dots.append(V[i] + u * f);
          }
        }
        break;
      case kDesign: ms.longStrokes.append(new ZcGeLineSeg3d(V[i], W[i])); break;
      default:
        if (i % 3 == 0) longStroke();
        else shortStroke();
        break;
    }
  }
  const ZcGePoint3d cs = crest.positionAt(0), ce = crest.positionAt(n - 1);
  const ZcGePoint3d ts = toe.positionAt(0), te = toe.positionAt(nt - 1);
  // Only an open slope has side edges. They go to the front and the back of the long strokes,
  // keeping these in order along the crest.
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
    // The outlines are owned here until they are handed on, so a failed call still has to free
    // those already delivered.
    for (int i = 0; i < outlines.length(); ++i) delete static_cast<ZcDbPolyline*>(outlines[i]);
    return;
  }
  for (int i = 0; i < outlines.length(); ++i) {
    auto* pl = static_cast<ZcDbPolyline*>(outlines[i]);
    kxtcSlope2dCleanOutline(*pl);
    // Counted after the cleaning, which may change the outline. A usable one passes to
    // fillOutlines, a single point is deleted.
    if (pl->numVerts() > 1) ms.fillOutlines.append(pl);
    else delete pl;
  }
  // Reached only when the regions were built; the early return above leaves the flag untouched.
  ms.calculated = 1;
}
