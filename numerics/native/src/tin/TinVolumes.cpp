// Volumes between two triangulated surfaces (exact overlay and grid method)
// and height matrices of surfaces.
#include <native/NativeTinVolumes.h>
#include <native/NativeMarks.h>

#include "TinPairSupport.h"

#include <map>

namespace {

using kxpair::Surface;
using kxgrade::P3;

// A polygon vertex of the overlay. While a polygon is still being clipped to a triangle, d is just
// a placeholder 0; overlay() sets it on the finished polygon before anything reads it.
struct TinVolumesV2 {
  double x, y, d;  // d: the height difference z1 - z2 there
};
using Poly = std::vector<TinVolumesV2>;

// Twice the signed plan area, positive for counter-clockwise order. The swaps in overlay() rest on
// this sign.
double area2(const P3& a, const P3& b, const P3& c) { return kxpair::orientD(a.x, a.y, b.x, b.y, c.x, c.y); }

// The plane of a triangle: z = c0 + c1 x + c2 y; false for no plan area.
bool planeOf(const P3& a, const P3& b, const P3& c, double pl[3]) {
  // Cramer's rule on the two edges from a. Reversing the order of the vertices changes the sign of
  // both numerator and d, so the plane is the same for either orientation. For (0,0,1), (2,0,3),
  // (0,2,1), d is 4 and the result is z = 1 + x.
  const double d = area2(a, b, c);
  // pl is left untouched here, so a caller must skip the triangle or have set pl beforehand.
  if (d == 0) return false;
  pl[1] = ((b.z - a.z) * (c.y - a.y) - (c.z - a.z) * (b.y - a.y)) / d;
  pl[2] = ((c.z - a.z) * (b.x - a.x) - (b.z - a.z) * (c.x - a.x)) / d;
  pl[0] = a.z - pl[1] * a.x - pl[2] * a.y;
  return true;
}

// Keeps the part of a polygon where side(vertex), linear over it, is >= 0;
// an edge on which the side changes sign is cut where it is 0.
template <class Side>
Poly clipBy(const Poly& p, Side side) {
  // One pass round the closed polygon: each step looks at the edge u-v, emits u if it is kept and
  // then the cut point if there is one. This keeps the vertex order, so a counter-clockwise
  // polygon stays counter-clockwise. An empty polygon gives an empty result.
  Poly out;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    const TinVolumesV2& u = p[i];
    const TinVolumesV2& v = p[(i + 1) % n];
    const double su = side(u), sv = side(v);
    // A vertex exactly on the line is kept. The test below therefore asks for strictly opposite
    // signs, or the same point would be emitted a second time as a cut.
    if (su >= 0) out.push_back(u);
    if ((su > 0 && sv < 0) || (su < 0 && sv > 0)) {
      // The fraction of the edge from u to the zero of the side function: su = 3 and sv = -1 give
      // 0.75. The signs differ, so the divisor can't be 0.
      const double f = su / (su - sv);
      // The 0 is the true difference when clipSign() cuts, because it cuts where d is 0. After
      // clipLeft() it is a placeholder that overlay() replaces.
      out.push_back({u.x + f * (v.x - u.x), u.y + f * (v.y - u.y), 0});
    }
  }
  return out;
}

// Keeps the part of a convex polygon left of a -> b.
Poly clipLeft(const Poly& p, const P3& a, const P3& b) {
  // A clockwise triangle would keep its outside, so callers turn a triangle counter-clockwise
  // before they clip against its edges.
  return clipBy(p, [&a, &b](const TinVolumesV2& q) { return kxpair::orientD(a.x, a.y, b.x, b.y, q.x, q.y); });
}

// Keeps the part of a polygon where sign * d >= 0 (d linear over it).
Poly clipSign(const Poly& p, int sign) {
  // Vertices with d = 0 belong to both signs. A polygon on which d is 0 throughout comes back
  // whole from both calls, with volume 0 each time.
  return clipBy(p, [sign](const TinVolumesV2& q) { return sign * q.d; });
}

// Integrals over a polygon of 1, d, x d and y d (d linear), by a fan of triangles.
struct Moments {
  double area = 0, vol = 0, mx = 0, my = 0;
  void add(const Poly& p) {
    // The fan starts at vertex 0. Fewer than three vertices add nothing, and writing the test as k
    // + 1 < size avoids an unsigned wrap on an empty polygon.
    for (size_t k = 1; k + 1 < p.size(); ++k) {
      const TinVolumesV2& a = p[0];
      const TinVolumesV2& b = p[k];
      const TinVolumesV2& c = p[k + 1];
      const double A = 0.5 * kxpair::orientD(a.x, a.y, b.x, b.y, c.x, c.y);
      // For a linear d the integral over a triangle is its area times the mean of the corner
      // values. The product x d is quadratic, and A/12 (sum of x d + sum of x * sum of d) is exact
      // for it. With corners (0,0), (1,0), (0,1) and d = x, vol is 1/6 and mx is 1/12.
      const double sd = a.d + b.d + c.d;
      area += A;
      vol += A * sd / 3.0;
      mx += A / 12.0 * (a.x * a.d + b.x * b.d + c.x * c.d + (a.x + b.x + c.x) * sd);
      my += A / 12.0 * (a.y * a.d + b.y * b.d + c.y * c.d + (a.y + b.y + c.y) * sd);
    }
  }
};

// Result of one overlay run. Cut is where surface 1 lies above the shifted surface 2, fill where
// it lies below.
struct Overlay {
  Moments cut, fill;  // fill integrates d (< 0): its volume is -vol
  double overlap = 0, area1 = 0, area2 = 0, maxDiff = 0;
  // The counted fields hold triangles with some overlap, the uncovered ones those not fully
  // overlapped. largest is a triangle number of list 1, and stays 0 when no triangle has cut
  // volume.
  int counted1 = 0, counted2 = 0, pieces = 0, largest = 0, uncovered1 = 0, uncovered2 = 0;
  int above = 0, below = 0, mixed = 0;
  double largestCut = 0;
  // 0 neither cut nor fill, 1 cut, 2 fill, 3 both.
  std::vector<int> classes;  // per triangle of the list of 1
};

// The absolute value makes the area independent of the orientation of the triangle.
double planArea(const Surface& s, size_t t) {
  const auto& tr = s.mesh.tris[t];
  return 0.5 * std::fabs(area2(s.mesh.pts[static_cast<size_t>(tr[0])], s.mesh.pts[static_cast<size_t>(tr[1])],
                               s.mesh.pts[static_cast<size_t>(tr[2])]));
}

// Overlays surface 1 on surface 2; shift raises surface 2.
Overlay overlay(const Surface& s1, const Surface& s2, double shift, int listCount1) {
  // Each triangle of surface 1 is clipped against the triangles of surface 2 near it. On each
  // common piece both heights are planes, so their difference is linear and the integrals are
  // exact apart from rounding.
  Overlay o;
  // Sized by the whole list of surface 1 rather than by the triangles read, because it is indexed
  // by triangle number. Triangles outside the range that was read keep class 0.
  o.classes.assign(static_cast<size_t>(listCount1), 0);
  // Overlapped plan area of each triangle of surface 2, summed over all triangles of surface 1. It
  // can be judged only after the main loop has ended.
  std::vector<double> covered2(s2.mesh.tris.size(), 0.0);
  std::vector<int> cand;
  for (size_t t = 0; t < s1.mesh.tris.size(); ++t) {
    const auto& tr = s1.mesh.tris[t];
    P3 a = s1.mesh.pts[static_cast<size_t>(tr[0])], b = s1.mesh.pts[static_cast<size_t>(tr[1])],
       c = s1.mesh.pts[static_cast<size_t>(tr[2])];
    const double at = planArea(s1, t);
    o.area1 += at;
    double pl1[3];
    if (!planeOf(a, b, c, pl1)) continue;
    // Done after planeOf(), which doesn't depend on the order. Counter-clockwise order is needed
    // for the piece areas to come out positive.
    if (area2(a, b, c) < 0) std::swap(b, c);
    // The bounding box gives just a rough choice; the three clips below decide whether there is a
    // real overlap.
    kxpair::candidatesIn(s2.mesh, std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                         std::max({a.y, b.y, c.y}), cand);
    double cov = 0, cutHere = 0, fillHere = 0;
    for (int u : cand) {
      const auto& tu = s2.mesh.tris[static_cast<size_t>(u)];
      P3 p = s2.mesh.pts[static_cast<size_t>(tu[0])], q = s2.mesh.pts[static_cast<size_t>(tu[1])],
         r = s2.mesh.pts[static_cast<size_t>(tu[2])];
      double pl2[3];
      if (!planeOf(p, q, r, pl2)) continue;
      if (area2(p, q, r) < 0) std::swap(q, r);
      // The piece starts as the whole triangle of surface 1 and is cut by the three edges of the
      // other triangle in turn. Fewer than three vertices left means no common area.
      Poly poly{{a.x, a.y, 0}, {b.x, b.y, 0}, {c.x, c.y, 0}};
      poly = clipLeft(poly, p, q);
      if (poly.size() >= 3) poly = clipLeft(poly, q, r);
      if (poly.size() >= 3) poly = clipLeft(poly, r, p);
      if (poly.size() < 3) continue;
      for (TinVolumesV2& v : poly) {
        // The heights come from the planes, not from the clipped vertices, since clipping carries
        // x and y only. A positive shift raises surface 2 and so lowers d.
        v.d = (pl1[0] + pl1[1] * v.x + pl1[2] * v.y) - (pl2[0] + pl2[1] * v.x + pl2[2] * v.y + shift);
        // A linear function has its extremes at the corners of a polygon, so looking at the
        // vertices is enough.
        o.maxDiff = std::max(o.maxDiff, std::fabs(v.d));
      }
      Moments all;
      all.add(poly);
      // Triangles that merely share an edge can leave a polygon without area. It must not count as
      // a piece.
      if (all.area <= 0) continue;
      ++o.pieces;
      cov += all.area;
      covered2[static_cast<size_t>(u)] += all.area;
      Moments m1, m2;
      // The line d = 0 splits the piece into a cut part and a fill part, so that the two volumes
      // don't cancel out in one sum.
      m1.add(clipSign(poly, 1));
      m2.add(clipSign(poly, -1));
      // A part counts only if it has volume. Where the surfaces coincide, the piece adds to the
      // overlap but to neither the cut area nor the fill area.
      if (m1.vol > 0) o.cut.area += m1.area, o.cut.vol += m1.vol, o.cut.mx += m1.mx, o.cut.my += m1.my;
      if (m2.vol < 0) o.fill.area += m2.area, o.fill.vol += m2.vol, o.fill.mx += m2.mx, o.fill.my += m2.my;
      cutHere += std::max(0.0, m1.vol);
      fillHere += std::max(0.0, -m2.vol);
    }
    o.overlap += cov;
    if (cov > 0) ++o.counted1;
    // The pieces are summed with rounding, hence the relative margin: a triangle of area 100 is
    // uncovered when its overlap is below 99.9999999.
    if (cov < at * (1 - 1e-9)) ++o.uncovered1;
    const int cls = (cutHere > 0 ? 1 : 0) | (fillHere > 0 ? 2 : 0);
    // Triangle numbers start at 1, the class list at 0.
    o.classes[static_cast<size_t>(s1.number[t] - 1)] = cls;
    o.above += cls == 1, o.below += cls == 2, o.mixed += cls == 3;
    // The strict comparison keeps the first of equal triangles and leaves largest at 0 when there
    // is no cut.
    if (cutHere > o.largestCut) o.largestCut = cutHere, o.largest = s1.number[t];
  }
  // The coverage of surface 2 uses the same margin as surface 1. Its area sums all triangles read,
  // overlapped or not.
  for (size_t u = 0; u < s2.mesh.tris.size(); ++u) {
    const double au = planArea(s2, u);
    o.area2 += au;
    if (covered2[u] > 0) ++o.counted2;
    if (covered2[u] < au * (1 - 1e-9)) ++o.uncovered2;
  }
  return o;
}

}  // namespace

namespace {

// Reads the two surfaces of an overlay routine; the ranges must be given.
int readPair(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1, int* links1,
             int* triangleCount1, int* first1, int* last1, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2,
             int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2,
             Surface& s1, Surface& s2) {
  // The ranges are passed on by value below, so the pointers have to be checked first. Surface 2
  // is read only after surface 1 succeeded, and the first failing status is returned.
  if (!first1 || !last1 || !first2 || !last2) return kxpair::kInvalid;
  const int st = kxpair::readSurface(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1,
                                     true, s1, *first1, *last1);
  if (st != kxpair::kOk) return st;
  return kxpair::readSurface(points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, true, s2,
                             *first2, *last2);
}

// The four results that both overlay forms return in the same way. The callers check the pointers
// before they run the overlay.
void writeBlock1(const Overlay& o, int* counted1, int* pieces, int* largest, int* uncovered1) {
  *counted1 = o.counted1;
  *pieces = o.pieces;
  *largest = o.largest;
  *uncovered1 = o.uncovered1;
}

// Taking const void* lets one list mix int and double pointers.
bool tinVolumesNonNull(std::initializer_list<const void*> ps) {
  for (const void* p : ps)
    if (!p) return false;
  return true;
}

// The short overlay form shared by IN_MTR1, IN_MTR2 and IN_MTR3.
int shortOverlay(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                 int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
                 int* uncovered1, double* points2, double shift, int* vpp2, int* ix2, int* iy2, int* iz2,
                 int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2,
                 int* counted2, Overlay& o) {
  // A shift that isn't finite would spoil each difference, so it is refused before any surface is
  // read. The results of the caller are written only after the overlay has run.
  if (!tinVolumesNonNull({counted1, pieces, largest, uncovered1, counted2}) || !std::isfinite(shift)) return kxpair::kInvalid;
  Surface s1, s2;
  const int st = readPair(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1, last1,
                          points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, first2,
                          last2, s1, s2);
  if (st != kxpair::kOk) return st;
  o = overlay(s1, s2, shift, *triangleCount1);
  writeBlock1(o, counted1, pieces, largest, uncovered1);
  *counted2 = o.counted2;
  return kxpair::kOk;
}

}  // namespace

extern "C" {

// The full overlay result, with a class for each triangle of list 1. classes needs room for
// *triangleCount1 entries, including triangles outside the range that is read.
int KX_JN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
               int* uncovered1, int*, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2,
               int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2, int* counted2,
               int* classes, int* above, int* below, int* mixed, int* uncovered2, int* swap, double* cut,
               double* fill, double* overlap, double* cutArea, double* fillArea, double* area1, double* area2,
               double* maxDifference) {
  if (!tinVolumesNonNull({counted1, pieces, largest, uncovered1, counted2, classes, above, below, mixed, uncovered2, swap, cut,
                fill, overlap, cutArea, fillArea, area1, area2, maxDifference}))
    return kxpair::kInvalid;
  Surface s1, s2;
  const int st = readPair(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1, last1,
                          points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, first2,
                          last2, s1, s2);
  if (st != kxpair::kOk) return st;
  const Overlay o = overlay(s1, s2, 0.0, *triangleCount1);
  writeBlock1(o, counted1, pieces, largest, uncovered1);
  *counted2 = o.counted2;
  std::copy(o.classes.begin(), o.classes.end(), classes);
  // The overlay isn't run again for exchanged roles; its results are relabelled. Cut 10 and fill 4
  // become cut 4 and fill 10, classes 1 and 2 change places, and 0 and 3 stay. The counts and
  // areas of each surface stay with that surface.
  const bool sw = *swap != 0;
  if (sw)  // the roles exchanged: what was cut is fill
    for (size_t k = 0; k < o.classes.size(); ++k)
      classes[k] = o.classes[k] == 1 ? 2 : o.classes[k] == 2 ? 1 : o.classes[k];
  *above = sw ? o.below : o.above;
  *below = sw ? o.above : o.below;
  *mixed = o.mixed;
  *uncovered2 = o.uncovered2;
  *cut = sw ? -o.fill.vol : o.cut.vol;
  *fill = sw ? o.cut.vol : -o.fill.vol;
  *cutArea = sw ? o.fill.area : o.cut.area;
  *fillArea = sw ? o.cut.area : o.fill.area;
  *overlap = o.overlap;
  *area1 = o.area1;
  *area2 = o.area2;
  *maxDifference = o.maxDiff;
  return kxpair::kOk;
}

// Approximates the volumes by square prisms: both surfaces are sampled at the centre of each cell
// of size step, and a cell counts when both have a height there. Unlike the overlay, the result
// depends on the step. largest and uncovered1 are returned as 0.
int KX_JN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
               int* uncovered1, int*, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2,
               int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2, int* columns, int* rows,
               int* cells, double* step, double* cut, double* fill, double* area, double* originX, double* originY,
               double* maxDifference) {
  if (!tinVolumesNonNull({counted1, pieces, largest, uncovered1, columns, rows, cells, step, cut, fill, area, originX, originY,
                maxDifference}))
    return kxpair::kInvalid;
  const double h = *step;
  if (!std::isfinite(h) || h <= 0) return kxpair::kInvalid;
  Surface s1, s2;
  const int st = readPair(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1, last1,
                          points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, first2,
                          last2, s1, s2);
  if (st != kxpair::kOk) return st;
  // The grid covers the common part of the two bounding boxes, from the larger of the minima to
  // the smaller of the maxima.
  const double x0 = std::max(s1.mesh.minX, s2.mesh.minX), y0 = std::max(s1.mesh.minY, s2.mesh.minY);
  const double x1 = std::min(s1.mesh.maxX, s2.mesh.maxX), y1 = std::min(s1.mesh.maxY, s2.mesh.maxY);
  double nc = 0, nr = 0;
  // Without a common box the grid has 0 columns and 0 rows. The call still succeeds, with zero
  // results.
  if (!s1.mesh.tris.empty() && !s2.mesh.tris.empty() && x1 > x0 && y1 > y0) {
    // Rounding up covers the whole width, so the last cell may reach past the box: width 10 with
    // step 3 gives 4 columns, with the last centre at 10.5.
    nc = std::ceil((x1 - x0) / h);
    nr = std::ceil((y1 - y0) / h);
  }
  // Tested as doubles before the conversion to int, so a tiny step can't overflow. The negated
  // form also refuses a NaN.
  if (!(nc * nr <= 1e7)) return kxpair::kInvalid;
  const int nci = static_cast<int>(nc), nri = static_cast<int>(nr);
  double c = 0, f = 0, md = 0;
  int counted = 0;
  // Marks the triangles of surface 1 hit by a counted centre; their number becomes counted1. A
  // triangle between the centres is not counted.
  std::vector<char> used(s1.mesh.tris.size(), 0);
  for (int j = 0; j < nri; ++j)
    for (int i = 0; i < nci; ++i) {
      const double x = x0 + (i + 0.5) * h, y = y0 + (j + 0.5) * h;
      const kxpair::Sample a = kxpair::sampleAt(s1, x, y);
      if (!a.on) continue;
      const kxpair::Sample b = kxpair::sampleAt(s2, x, y);
      if (!b.on) continue;
      const double d = a.z - b.z;
      // Cells with equal heights count too: they add to the area but to neither volume.
      ++counted;
      used[static_cast<size_t>(a.tri)] = 1;
      md = std::max(md, std::fabs(d));
      if (d > 0) c += d * h * h;
      // d is negative here, so subtracting makes the fill positive: d = -0.5 with h = 2 adds 2.
      if (d < 0) f -= d * h * h;
    }
  *columns = nci, *rows = nri, *cells = counted;
  *counted1 = static_cast<int>(std::count(used.begin(), used.end(), 1));
  *pieces = counted;
  *largest = 0, *uncovered1 = 0;
  *cut = c, *fill = f, *area = counted * h * h;
  *originX = nci > 0 ? x0 : 0.0, *originY = nri > 0 ? y0 : 0.0;
  *maxDifference = md;
  return kxpair::kOk;
}

// Samples one surface at the nodes of a regular grid, row by row. Mode 0 stores the height, mode 1
// the slope of the triangle under the node. lowest and highest are node numbers from 1, or 0 when
// no node lies on the surface.
int KX_JN_MTR5(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
               int* triangleCount, int* first, int* last, int* columns, int* rows, int* matrixCap, int* onCount,
               int* offCount, double* grid, int* mode, int* lowest, int* highest, int* nodeTriangles, int*, int*,
               double* matrix, int* flags) {
  if (!tinVolumesNonNull({first, last, onCount, offCount, grid, mode, lowest, highest, nodeTriangles, matrix, flags}) ||
      !kxpair::countOk(columns, 1) || !kxpair::countOk(rows, 1) || !kxpair::countOk(matrixCap))
    return kxpair::kInvalid;
  // The grid array holds the position of the first node and then the spacing in x and y.
  const double x0 = grid[0], y0 = grid[1], dx = grid[2], dy = grid[3];
  if (!kxpair::finitePoint(x0, y0) || !kxpair::finitePoint(dx, dy) || dx <= 0 || dy <= 0 ||
      (*mode != 0 && *mode != 1))
    return kxpair::kInvalid;
  // Multiplied in 64 bits: 50000 by 50000 nodes would overflow an int before the capacity test
  // could refuse them.
  const std::int64_t nodes = static_cast<std::int64_t>(*columns) * *rows;
  if (nodes > *matrixCap) return kxpair::kCapacity;
  Surface s;
  const int st =
      kxpair::readSurface(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, true, s, *first, *last);
  if (st != kxpair::kOk) return st;
  int on = 0, lo = 0, hi = 0;
  for (int j = 0; j < *rows; ++j)
    for (int i = 0; i < *columns; ++i) {
      const std::int64_t k = static_cast<std::int64_t>(j) * *columns + i;
      const kxpair::Sample smp = kxpair::sampleAt(s, x0 + i * dx, y0 + j * dy);
      flags[k] = smp.on ? 1 : 0;
      // The number in the caller's triangle list, not the index in the mesh, which can differ when
      // only a range is read.
      nodeTriangles[k] = smp.on ? s.number[static_cast<size_t>(smp.tri)] : 0;
      if (!smp.on) {
        // Leaving the loop step here keeps the marker value out of the search for the lowest and
        // highest node.
        matrix[k] = kxn::kNoValue;
        continue;
      }
      ++on;
      double v = smp.z;
      if (*mode == 1) {
        const auto& tr = s.mesh.tris[static_cast<size_t>(smp.tri)];
        // Starts at zero because planeOf() writes nothing for a triangle without plan area; the
        // slope is then 0.
        double pl[3] = {0, 0, 0};
        planeOf(s.mesh.pts[static_cast<size_t>(tr[0])], s.mesh.pts[static_cast<size_t>(tr[1])],
                s.mesh.pts[static_cast<size_t>(tr[2])], pl);
        // The length of the gradient, that is rise per unit of plan distance: 0.3 in x and 0.4 in
        // y give 0.5.
        v = std::hypot(pl[1], pl[2]);
      }
      matrix[k] = v;
      // lo is a node number from 1 and 0 means none yet, so it is tested before it is used as an
      // index. The first of equal nodes wins, and in mode 1 slopes are compared.
      if (lo == 0 || v < matrix[lo - 1]) lo = static_cast<int>(k + 1);
      if (hi == 0 || v > matrix[hi - 1]) hi = static_cast<int>(k + 1);
    }
  *onCount = on;
  *offCount = static_cast<int>(nodes - on);
  *lowest = lo, *highest = hi;
  return kxpair::kOk;
}

// Turns a height matrix into a triangulation in four steps: number the usable nodes, form
// triangles per cell, link them through shared edges, and write the points. Nothing is written to
// the caller's arrays before the capacity test has passed. The layout must have a z position,
// since heights are stored.
int KX_JN_MTR7(double* matrix, int* columns, int* rows, int* flags, int* diagonal, int* firstColumn, int* lastColumn,
               int* firstRow, int* lastRow, int* skipped, int* halfCells, double* grid, int* vpp, int* ix, int* iy,
               int* iz, int* pointCap, int* pointCount, double* points, int* triangles, int* links,
               int* triangleCount, int* triangleCap, int* nodePoints, int* borderEdges, int*, int*) {
  kxgrade::Layout l;
  if (!tinVolumesNonNull({matrix, flags, diagonal, firstColumn, lastColumn, firstRow, lastRow, skipped, halfCells, grid,
                pointCount, points, triangles, links, triangleCount, nodePoints, borderEdges}) ||
      !kxpair::countOk(columns, 1) || !kxpair::countOk(rows, 1) || !kxpair::countOk(pointCap) ||
      !kxpair::countOk(triangleCap) || !kxgrade::readLayout(vpp, ix, iy, iz, l) || l.iz == 0)
    return kxpair::kInvalid;
  const int nc = *columns, nr = *rows;
  if (static_cast<std::int64_t>(nc) * nr > kxgrade::kMaxCount) return kxpair::kInvalid;
  const double x0 = grid[0], y0 = grid[1], dx = grid[2], dy = grid[3];
  if (!kxpair::finitePoint(x0, y0) || !kxpair::finitePoint(dx, dy) || dx <= 0 || dy <= 0 || *diagonal < 0 ||
      *diagonal > 2)
    return kxpair::kInvalid;
  // Window bounds count from 1 and include both ends; 0 stands for the edge of the matrix. With 10
  // columns, 0 and 4 select columns 1 to 4.
  const int c0 = *firstColumn == 0 ? 1 : *firstColumn, c1 = *lastColumn == 0 ? nc : *lastColumn;
  const int r0 = *firstRow == 0 ? 1 : *firstRow, r1 = *lastRow == 0 ? nr : *lastRow;
  if (c0 < 1 || c1 > nc || c0 > c1 || r0 < 1 || r1 > nr || r0 > r1) return kxpair::kInvalid;
  auto node = [&](int i, int j) { return static_cast<std::int64_t>(j) * nc + i; };
  // Point numbers of the usable nodes of the window, in node order.
  std::vector<int> number(static_cast<size_t>(nc) * static_cast<size_t>(nr), 0);
  int np = 0, skip = 0;
  for (int j = r0 - 1; j < r1; ++j)
    for (int i = c0 - 1; i < c1; ++i) {
      const std::int64_t k = node(i, j);
      const double z = matrix[k];
      // A huge or non-finite height drops a node just as a zero flag does.
      if (flags[k] != 0 && std::isfinite(z) && z > -1e19 && std::fabs(z) < 1e100)
        number[static_cast<size_t>(k)] = ++np;
      else
        ++skip;
    }
  // Triangles, counter-clockwise with x right and y up.
  std::vector<std::array<int, 3>> tris;
  int half = 0;
  auto zOf = [&](int i, int j) { return matrix[node(i, j)]; };
  for (int j = r0 - 1; j + 1 < r1; ++j)
    for (int i = c0 - 1; i + 1 < c1; ++i) {
      // The corners in counter-clockwise order: a at (i, j), b to its right, c diagonally
      // opposite, d above a. The triangles below all keep this order, and the search for
      // neighbours depends on it.
      const int a = number[static_cast<size_t>(node(i, j))], b = number[static_cast<size_t>(node(i + 1, j))];
      const int c = number[static_cast<size_t>(node(i + 1, j + 1))], d = number[static_cast<size_t>(node(i, j + 1))];
      const int have = (a > 0) + (b > 0) + (c > 0) + (d > 0);
      if (have == 4) {
        // Diagonal 1 is a - c and 2 is b - d. With 0 the diagonal with the smaller height
        // difference is taken, a - c on a tie: heights 10, 12, 11, 15 for a to d compare 1 with 3
        // and choose a - c.
        bool main = true;  // the diagonal a - c
        if (*diagonal == 2) main = false;
        if (*diagonal == 0)
          main = std::fabs(zOf(i, j) - zOf(i + 1, j + 1)) <= std::fabs(zOf(i + 1, j) - zOf(i, j + 1));
        if (main) {
          tris.push_back({a, b, c});
          tris.push_back({a, c, d});
        } else {
          tris.push_back({a, b, d});
          tris.push_back({b, c, d});
        }
      } else if (have == 3) {
        // Exactly one corner is 0 here, so one of the four lines applies and adds one triangle.
        // Cells with fewer than three usable corners add none, although their nodes still become
        // points.
        ++half;
        if (a == 0) tris.push_back({b, c, d});
        if (b == 0) tris.push_back({a, c, d});
        if (c == 0) tris.push_back({a, b, d});
        if (d == 0) tris.push_back({a, b, c});
      }
    }
  // Has to come before the first write to links, triangles or points.
  if (np > *pointCap || static_cast<std::int64_t>(tris.size()) > *triangleCap ||
      static_cast<std::int64_t>(nc) * nr > kxgrade::kMaxCount)
    return kxpair::kCapacity;
  // Links from the shared edges.
  std::map<std::pair<int, int>, int> edgeOf;  // (a, b) -> 3 * triangle + k
  // Edges are stored with their direction. Two counter-clockwise neighbours run along a common
  // edge in opposite directions, so the neighbour is found below by looking up the reversed edge.
  for (size_t t = 0; t < tris.size(); ++t)
    for (int k = 0; k < 3; ++k) edgeOf[{tris[t][k], tris[t][(k + 1) % 3]}] = static_cast<int>(3 * t) + k;
  int border = 0;
  for (size_t t = 0; t < tris.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      const auto it = edgeOf.find({tris[t][(k + 1) % 3], tris[t][k]});
      // Dividing by 3 drops the edge part: the value 14 is edge 2 of triangle index 4, which gives
      // link 5. A border edge gets 0.
      links[3 * t + k] = it == edgeOf.end() ? 0 : it->second / 3 + 1;
      border += it == edgeOf.end() ? 1 : 0;
      triangles[3 * t + k] = tris[t][k];
    }
  // Runs over the whole matrix, not just the window, so that nodePoints is set for each node.
  for (int j = 0; j < nr; ++j)
    for (int i = 0; i < nc; ++i) {
      const std::int64_t k = node(i, j);
      nodePoints[k] = number[static_cast<size_t>(k)];
      const int p = number[static_cast<size_t>(k)];
      if (p == 0) continue;
      // Points are stored vpp values apart. Only x, y and z are written; other values of a point
      // stay as they were.
      double* q = points + static_cast<std::int64_t>(p - 1) * l.vpp;
      q[l.ix - 1] = x0 + i * dx;
      q[l.iy - 1] = y0 + j * dy;
      q[l.iz - 1] = matrix[k];
    }
  *pointCount = np;
  *triangleCount = static_cast<int>(tris.size());
  *skipped = skip;
  *halfCells = half;
  *borderEdges = border;
  return kxpair::kOk;
}

int KX_IN_MTR1(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
               int* uncovered1, int*, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2,
               int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2, int* counted2, double* cut,
               double* fill, double* overlap, double* cutArea, double* fillArea, double* area1) {
  // The shifted comparison with no shift.
  double noShift = 0.0;
  // The null goes to the unnamed parameter that KX_IN_MTR2 ignores.
  return KX_IN_MTR2(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1, last1,
                    counted1, pieces, largest, uncovered1, nullptr, points2, &noShift, vpp2, ix2, iy2, iz2,
                    pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, cut, fill, overlap,
                    cutArea, fillArea, area1);
}

// Overlay with surface 2 raised by shift: a positive shift reduces the cut and increases the fill.
int KX_IN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
               int* uncovered1, int*, double* points2, double* shift, int* vpp2, int* ix2, int* iy2, int* iz2,
               int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2,
               int* counted2, double* cut, double* fill, double* overlap, double* cutArea, double* fillArea,
               double* area1) {
  // shift is read in the call below, so it is checked here with the results that shortOverlay()
  // doesn't know.
  if (!tinVolumesNonNull({shift, cut, fill, overlap, cutArea, fillArea, area1})) return kxpair::kInvalid;
  Overlay o;
  const int st = shortOverlay(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                              last1, counted1, pieces, largest, uncovered1, points2, *shift, vpp2, ix2, iy2, iz2,
                              pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, o);
  if (st != kxpair::kOk) return st;
  *cut = o.cut.vol, *fill = -o.fill.vol, *overlap = o.overlap;
  *cutArea = o.cut.area, *fillArea = o.fill.area, *area1 = o.area1;
  return kxpair::kOk;
}

// Centroids of the cut and fill bodies in plan, weighted by the height difference, next to their
// volumes.
int KX_IN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces, int* largest,
               int* uncovered1, int*, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2,
               int* triangles2, int* links2, int* triangleCount2, int* first2, int* last2, int* counted2,
               double* cutX, double* cutY, double* fillX, double* fillY, double* cut, double* fill) {
  if (!tinVolumesNonNull({cutX, cutY, fillX, fillY, cut, fill})) return kxpair::kInvalid;
  Overlay o;
  const int st = shortOverlay(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                              last1, counted1, pieces, largest, uncovered1, points2, 0.0, vpp2, ix2, iy2, iz2,
                              pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, o);
  if (st != kxpair::kOk) return st;
  // Guards the divisions; a body without volume gets centroid 0, 0. For the fill both moment and
  // volume are negative, so the signs cancel: -30 / -6 gives 5.
  const bool hasCut = o.cut.vol > 0, hasFill = o.fill.vol < 0;
  *cutX = hasCut ? o.cut.mx / o.cut.vol : 0.0;
  *cutY = hasCut ? o.cut.my / o.cut.vol : 0.0;
  *fillX = hasFill ? o.fill.mx / o.fill.vol : 0.0;
  *fillY = hasFill ? o.fill.my / o.fill.vol : 0.0;
  *cut = o.cut.vol, *fill = -o.fill.vol;
  return kxpair::kOk;
}

}  // extern "C"
