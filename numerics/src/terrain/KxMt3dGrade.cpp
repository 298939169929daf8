// KxMt3dGrade: surfaces from polylines, surface boundaries and elevations,
// intersections and polyline clean-up over the native grading routines.
#include <numerics/KxGeSurface.h>
#include <numerics/KxMt3dGrade.h>
#include <numerics/NativeCall.h>

#include "KxMt3dGradeSupport.h"
#include "KxNativeStatus.h"

#include <dbent/Polyline.h>
#include <dbent/Xline.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <new>

using kxgradenum::Buffer;
using kxgradenum::kThrew;
using kxgradenum::kUnit;

namespace kxgradenum {

const wchar_t* const kUnit = L"KxMt3dGrade";

// Turns an input point count into the entry capacity shared by the native work buffers: 50 points
// give 10 * 50 + 2000 = 2500. The product is formed in 64 bits, so the comparison with kMaxWork
// comes before the narrowing to int. Callers must test for -1 before sizing a vector with the
// result.
int sizeRule(std::int64_t points) {
  const std::int64_t n = 10 * points + 2000;
  return n > kMaxWork ? -1 : static_cast<int>(n);
}

// A triple that does not fit is dropped and the overflow flag stays set, so callers can add a
// whole set of polylines and test the flag once before the native call. The count is in triples,
// not doubles, and includes end markers.
void Buffer::point(double x, double y, double z) {
  if (count >= capacity) {
    overflow = true;
    return;
  }
  data[3 * static_cast<size_t>(count)] = x;
  data[3 * static_cast<size_t>(count) + 1] = y;
  data[3 * static_cast<size_t>(count) + 2] = z;
  ++count;
}

// Writes the fit points, then one triple holding the marker in all three coordinates, so a
// polyline of 4 fit points takes 5 triples. A null polyline writes nothing, not even a marker,
// while one without fit points still writes its marker.
void Buffer::polyline(const ZcGePolyline3d* p, double marker) {
  if (!p) return;
  for (int i = 0; i < p->numFitPoints(); ++i) {
    const ZcGePoint3d q = p->fitPointAt(i);
    point(q.x, q.y, q.z);
  }
  point(marker, marker, marker);
}

// Replaces the surface's points and faces with the routine's result. With no triangles it returns
// before either array is cleared, so the surface keeps its earlier contents. The caller must have
// checked both counts against the buffers, because nothing is checked here.
void loadSurface(KxGeSurface& surface, const double* points, int pointCount, const int* vertices, const int* links,
                 int triangleCount) {
  if (triangleCount <= 0) return;
  KxGeSurfacePoints& pts = surface.GetSurfacePoints();
  pts.RemoveAll();
  pts.SetSize(pointCount);
  for (int i = 0; i < pointCount; ++i)
    pts.SetAt(i, KxGePoint3d(points[3 * static_cast<size_t>(i)], points[3 * static_cast<size_t>(i) + 1],
                             points[3 * static_cast<size_t>(i) + 2]));
  KxGeSurfaceFaces& faces = surface.GetSurfaceFaces();
  faces.RemoveAll();
  faces.SetSize(triangleCount);
  for (int t = 0; t < triangleCount; ++t) {
    const size_t b = 3 * static_cast<size_t>(t);
    KxGeFace f;
    // The native side numbers points and triangles from 1 and the surface from 0, so vertices 1,
    // 2, 3 are stored as 0, 1, 2 and a link of 0 becomes -1. surfaceBuffers adds the 1 back, and
    // the two must change together.
    f.Set(vertices[b] - 1, vertices[b + 1] - 1, vertices[b + 2] - 1, links[b] - 1, links[b + 1] - 1, links[b + 2] - 1);
    faces.SetAt(t, f);
  }
}

// The reverse of loadSurface. The vectors are sized to the full capacity rather than to the
// surface's own counts, which leaves zero-filled room behind the data for the native routines. If
// the surface does not fit, it returns false before touching any of the vectors.
bool surfaceBuffers(const KxGeSurface& surface, int capacityPoints, int capacityFaces, std::vector<double>& points,
                    std::vector<int>& vertices, std::vector<int>& links) {
  const KxGeSurfacePoints& pts = surface.GetSurfacePoints();
  const KxGeSurfaceFaces& faces = surface.GetSurfaceFaces();
  if (pts.GetCount() > capacityPoints || faces.GetCount() > capacityFaces) return false;
  points.assign(3 * static_cast<size_t>(capacityPoints), 0.0);
  vertices.assign(3 * static_cast<size_t>(capacityFaces), 0);
  links.assign(3 * static_cast<size_t>(capacityFaces), 0);
  for (int i = 0; i < pts.GetCount(); ++i) {
    const KxGePoint3d& p = pts[i];
    points[3 * static_cast<size_t>(i)] = p.x;
    points[3 * static_cast<size_t>(i) + 1] = p.y;
    points[3 * static_cast<size_t>(i) + 2] = p.z;
  }
  for (int t = 0; t < faces.GetCount(); ++t)
    for (int k = 0; k < 3; ++k) {
      // Slots 0 to 2 of a face are its vertices and slots 3 to 5 its links. Both move up to
      // 1-based numbers, so a stored link of -1 goes out as 0.
      vertices[3 * static_cast<size_t>(t) + k] = faces[t][k] + 1;
      links[3 * static_cast<size_t>(t) + k] = faces[t][3 + k] + 1;
    }
  return true;
}

// The polyline is allocated with new and stored as a bare pointer, so ownership goes to whoever
// holds the array. Setting an array's logical length to 0 does not delete what its pointers refer
// to.
void appendPolyline(ZcArray<void*>& out, const ZcGePoint3dArray& pts) { out.append(new ZcGePolyline3d(pts)); }

}  // namespace kxgradenum

namespace {

using kxgradenum::appendPolyline;
using kxgradenum::loadSurface;
using kxgradenum::sizeRule;

// Adds up in 64 bits and skips null entries. The callers turn its -1 into N = -1 and return 0, so
// an oversized input ends before any buffer is allocated.
int fitPointSum(const ZcArray<void*>& polylines) {
  std::int64_t sum = 0;
  for (int i = 0; i < polylines.length(); ++i)
    if (polylines[i]) sum += static_cast<const ZcGePolyline3d*>(polylines[i])->numFitPoints();
  return sum > kxgradenum::kMaxWork ? -1 : static_cast<int>(sum);
}

// The cast is unchecked: the array must hold ZcGePolyline3d pointers or nulls. A null may pass
// through here because Buffer::polyline ignores it.
const ZcGePolyline3d* polylineAt(const ZcArray<void*>& polylines, int i) {
  return static_cast<const ZcGePolyline3d*>(polylines[i]);
}

// The four-group triangulation shared by the two index overloads.
int triangulateGroups(const ZcArray<void*>& polylines, KxGeSurface& surface, int N, const Buffer& g1, const Buffer& g2,
                      const Buffer& g3, bool acceptMerged) {
  // A dropped triple could be a polyline's end marker, which would run two polylines together, so
  // an incomplete group is refused before the native call.
  if (g1.overflow || g2.overflow || g3.overflow) return 0;
  (void)polylines;
  std::vector<double> result(3 * static_cast<size_t>(N), 0.0);
  std::vector<int> vertices(3 * static_cast<size_t>(N), 0), links(3 * static_cast<size_t>(N), 0);
  std::vector<int> e1(N, 0), e2(N, 0), e3(N, 0), e4(N, 0), e5(N, 0);
  // The layout values describe the buffers as built here: three doubles per point, with x, y and z
  // at positions 1, 2 and 3. The same n is passed by address as the capacity of several arrays, so
  // all of them have to be sized from N.
  int c1 = g1.count, c2 = g2.count, c3 = g3.count, vpp = 3, ix = 1, iy = 2, iz = 3, pointCount = 0, n = N;
  int n1 = 0, n2 = 0, n3 = 0, n4 = 0, triangleCount = 0;
  double tol = 1e-5;
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_J_TRS4T(const_cast<double*>(g1.data.data()), &c1, const_cast<double*>(g2.data.data()), &c2,
                            const_cast<double*>(g3.data.data()), &c3, &tol, result.data(), &vpp, &ix, &iy, &iz,
                            &pointCount, &n, e1.data(), &n1, &n, e2.data(), &n2, &n, e3.data(), &n3, &n,
                            vertices.data(), links.data(), &triangleCount, &n, e4.data(), &n4, &n, e5.data()));
  // Status -5 counts as a usable result only when the caller asks for it: the overload taking two
  // indexes passes true, the one taking a list passes false.
  if (status != 0 && !(acceptMerged && status == -5)) return 0;
  // Counts beyond the buffers would make the load read past their ends: refused.
  if (pointCount < 0 || pointCount > N || triangleCount > N) return 0;
  loadSurface(surface, result.data(), pointCount, vertices.data(), links.data(), triangleCount);
  return 1;
}

// Runs of 1-based numbers into a point buffer of `pointLimit` points, each run of minRun points or
// more, as new polylines. A number past the buffer is skipped: reading it would run past the
// buffer's end (a number past the points the routine returned reads the buffer's zero fill).
void runsToPolylines(const int* list, int count, const double* points, int pointLimit, int minRun,
                     ZcArray<void*>& out) {
  ZcGePoint3dArray run;
  // The run is cleared whether or not it was long enough to keep, so the points of a short run
  // cannot carry over into the next one.
  auto close = [&]() {
    if (run.length() >= minRun) appendPolyline(out, run);
    run.setLogicalLength(0);
  };
  for (int i = 0; i < count; ++i) {
    // An entry of 0 or less ends the current run. The list 1, 2, 3, 0, 4, 5 gives two polylines
    // when minRun is 2, but only the one through points 1, 2, 3 when minRun is 3.
    const int v = list[i] - 1;
    if (v < 0) {
      close();
      continue;
    }
    if (v >= pointLimit) continue;
    run.append(ZcGePoint3d(points[3 * static_cast<size_t>(v)], points[3 * static_cast<size_t>(v) + 1],
                           points[3 * static_cast<size_t>(v) + 2]));
  }
  // The last run need not be followed by a 0, so it is closed here. If the list did end with a 0,
  // the run is empty and falls below the minRun of 2 or 3 that the callers pass.
  close();
}

// Gets the boundary list of a triangulation as runs of 1-based point numbers. The face count is
// taken by value because its address goes to the routine, which leaves the caller's copy alone.
// True also means that boundaryCount lies within the buffer, so callers can read that many entries
// without another check.
bool limmi(std::vector<int>& vertices, std::vector<int>& links, int faceCount, std::vector<int>& boundary,
           int& boundaryCount, int capacity) {
  boundary.assign(static_cast<size_t>(capacity), 0);
  std::vector<int> work(2 * static_cast<size_t>(capacity), 0);
  int cap = capacity;
  boundaryCount = 0;
  const int status = KX_NATIVE_CALL(kUnit, kThrew,
                                    kxNative().KX_J_LIMMI(vertices.data(), links.data(), &faceCount, boundary.data(),
                                                          &boundaryCount, &cap, work.data()));
  return status == 0 && boundaryCount >= 0 && boundaryCount <= capacity;
}

// Copies the first count triples without a bounds check, so callers clamp the routine's count to
// the buffer's capacity before calling.
ZcArray<ZcGePoint3d> toPoints(const std::vector<double>& buf, int count) {
  ZcArray<ZcGePoint3d> out;
  for (int i = 0; i < count; ++i)
    out.append(ZcGePoint3d(buf[3 * static_cast<size_t>(i)], buf[3 * static_cast<size_t>(i) + 1],
                           buf[3 * static_cast<size_t>(i) + 2]));
  return out;
}

}  // namespace

KxMt3dGrade::~KxMt3dGrade() = default;

// Splits the polylines into three groups: the one at first, the one at second, and all the others.
// With five polylines and both indexes -1, the groups are polyline 0, polyline 4, and polylines 1
// to 3. If both indexes name the same polyline, it goes into both of the first two groups.
int KxMt3dGrade::kxutCreateSurfaceFromPolylines(const ZcArray<void*>& polylines, KxGeSurface& surface, int first,
                                                int second) try {
  const int count = polylines.length();
  if (count < 2) return 0;
  if (first == -1) first = 0;
  if (second == -1) second = count - 1;
  // An index outside the array would read past its end: refused with 0.
  if (first < 0 || first >= count || second < 0 || second >= count) return 0;
  const int fits = fitPointSum(polylines);
  // N has to cover the end markers as well as the fit points. Three polylines of 20 points give N
  // = 2600 and need 63 triples in all, so the factor and the fixed 2000 leave ample room for a
  // routine's output too.
  const int N = fits < 0 ? -1 : sizeRule(fits);
  if (N < 0) return 0;
  Buffer g1(N), g2(N), g3(N);
  for (int i = 0; i < count; ++i)
    if (i != first && i != second) g3.polyline(polylineAt(polylines, i), kxgradenum::kOpenEnd);
  g1.polyline(polylineAt(polylines, first), kxgradenum::kOpenEnd);
  g2.polyline(polylineAt(polylines, second), kxgradenum::kOpenEnd);
  return triangulateGroups(polylines, surface, N, g1, g2, g3, true);
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Here the first group is the outline polyline alone, the second holds the polylines whose indexes
// are listed, and the third takes the rest. The outline is left out of the other groups even if it
// is listed too. A listed index outside the array matches no polyline and has no effect.
int KxMt3dGrade::kxutCreateSurfaceFromPolylines(const ZcArray<void*>& polylines, KxGeSurface& surface,
                                                const ZcArray<int>& listed, int outline) try {
  const int count = polylines.length();
  if (count < 2) return 0;
  if (outline == -1) outline = 0;
  // An index outside the array would read past its end: refused with 0.
  if (outline < 0 || outline >= count) return 0;
  const int fits = fitPointSum(polylines);
  const int N = fits < 0 ? -1 : sizeRule(fits);
  if (N < 0) return 0;
  Buffer g1(N), g2(N), g3(N);
  for (int i = 0; i < count; ++i) {
    if (i == outline) continue;
    bool inList = false;
    // The search runs once per polyline rather than once per listed index, so an index listed
    // twice still writes its polyline only once.
    for (int k = 0; k < listed.length() && !inList; ++k) inList = listed[k] == i;
    (inList ? g2 : g3).polyline(polylineAt(polylines, i), kxgradenum::kOpenEnd);
  }
  g1.polyline(polylineAt(polylines, outline), kxgradenum::kOpenEnd);
  return triangulateGroups(polylines, surface, N, g1, g2, g3, false);
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Triangulates the polylines together with a separate boundary and also returns contour polylines
// built from the same result points. Both the surface and the contours are written only after the
// status and counts have been accepted.
int KxMt3dGrade::kxutCreateSurfaceFromPolylines(const ZcGePolyline3d* boundary, const ZcArray<void*>& polylines,
                                                KxGeSurface& surface, ZcArray<void*>& contours, double param) try {
  if (polylines.length() == 0 || !boundary || boundary->numFitPoints() < 2) return 0;
  const int fits = fitPointSum(polylines);
  // The sum is widened to 64 bits before the boundary's points are added, so the addition itself
  // cannot overflow an int.
  const int N = fits < 0 ? -1 : sizeRule(static_cast<std::int64_t>(fits) + boundary->numFitPoints());
  if (N < 0) return 0;
  Buffer outline(N), second(N);
  // The boundary is a single run and goes in without an end marker, which is why it is not written
  // through Buffer::polyline like the polylines in the second buffer.
  for (int i = 0; i < boundary->numFitPoints(); ++i) {
    const ZcGePoint3d q = boundary->fitPointAt(i);
    outline.point(q.x, q.y, q.z);
  }
  for (int i = 0; i < polylines.length(); ++i) second.polyline(polylineAt(polylines, i), kxgradenum::kOpenEnd);
  if (outline.overflow || second.overflow) return 0;
  std::vector<double> result(3 * static_cast<size_t>(N), 0.0);
  std::vector<int> vertices(3 * static_cast<size_t>(N), 0), links(3 * static_cast<size_t>(N), 0);
  std::vector<int> e1(N, 0), e2(N, 0), runs(N, 0), e3(N, 0);
  int c1 = outline.count, c2 = second.count, vpp = 3, ix = 1, iy = 2, iz = 3, pointCount = 0, n = N;
  int n1 = 0, n2 = 0, triangleCount = 0, runCount = 0;
  double p = param;
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_J_TRS5T(outline.data.data(), &c1, second.data.data(), &c2, &p, result.data(), &vpp, &ix, &iy, &iz,
                            &pointCount, &n, e1.data(), &n1, &n, e2.data(), &n2, &n, vertices.data(), links.data(),
                            &triangleCount, &n, runs.data(), &runCount, &n, e3.data()));
  if (status != 0 && status != -5) return 0;
  // Counts beyond the buffers would make the load read past their ends: refused.
  if (pointCount < 0 || pointCount > N || triangleCount > N || runCount > N) return 0;
  loadSurface(surface, result.data(), pointCount, vertices.data(), links.data(), triangleCount);
  // Clearing waits until the result is accepted, so a refusal further up leaves the caller's
  // contours as they were.
  contours.setLogicalLength(0);
  // The runs number points of the same result buffer the triangles use, so the contours share
  // coordinates with the surface's points. A negative runCount is taken as an empty list, and runs
  // of a single point are dropped.
  runsToPolylines(runs.data(), std::max(runCount, 0), result.data(), N, 2, contours);
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Needs at least three points and one face. The loops are appended to whatever boundaries already
// holds, unlike the intersection methods, which empty their output first.
int KxMt3dGrade::kxutGetSurfaceBoundaries(const KxGeSurface& surface, ZcArray<void*>& boundaries) try {
  const int np = surface.GetSurfacePoints().GetCount(), nf = surface.GetSurfaceFaces().GetCount();
  if (np <= 2 || nf < 1) return 0;
  const int N = sizeRule(np);
  // N comes from the point count alone, so the face count needs its own test: 100 points give N =
  // 3000 and therefore allow up to 3000 faces.
  if (N < 0 || nf > N) return 0;
  std::vector<double> points;
  std::vector<int> vertices, links, boundary;
  if (!kxgradenum::surfaceBuffers(surface, N, N, points, vertices, links)) return 0;
  int count = 0;
  if (!limmi(vertices, links, nf, boundary, count, N)) return 0;
  if (count <= 2) return 0;
  // Runs shorter than three points cannot enclose an area and are left out, so the method can
  // return 1 without having added a polyline.
  runsToPolylines(boundary.data(), count, points.data(), N, 3, boundaries);
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Looks at all points of the surface, including any that no face uses. Starting from the first
// point instead of 0 gives the right answer for a surface lying wholly below zero. An empty
// surface returns 0.0, which a caller cannot tell from a real elevation of 0.
double KxMt3dGrade::GetMaxElevation(const KxGeSurface& surface) {
  const KxGeSurfacePoints& pts = surface.GetSurfacePoints();
  if (pts.GetCount() == 0) return 0.0;
  double z = pts[0].z;
  for (int i = 1; i < pts.GetCount(); ++i)
    if (pts[i].z > z) z = pts[i].z;
  return z;
}

// Starting from the first point keeps the result right for a surface lying wholly above zero. As
// with the maximum, an empty surface gives 0.0, so callers who care must check the point count
// themselves.
double KxMt3dGrade::GetMinElevation(const KxGeSurface& surface) {
  const KxGeSurfacePoints& pts = surface.GetSurfacePoints();
  if (pts.GetCount() == 0) return 0.0;
  double z = pts[0].z;
  for (int i = 1; i < pts.GetCount(); ++i)
    if (pts[i].z < z) z = pts[i].z;
  return z;
}

// The output is emptied before the inputs are checked, so an input that is refused leaves no
// polylines from an earlier call in it.
int KxMt3dGrade::kxutSurfaceIntersectWithSurface(const KxGeSurface& surface1, const KxGeSurface& surface2,
                                                 ZcArray<void*>& polylines) try {
  polylines.setLogicalLength(0);
  const int np1 = surface1.GetSurfacePoints().GetCount(), nf1 = surface1.GetSurfaceFaces().GetCount();
  const int np2 = surface2.GetSurfacePoints().GetCount(), nf2 = surface2.GetSurfaceFaces().GetCount();
  if (np1 <= 2 || nf1 < 1 || np2 <= 2 || nf2 < 1) return 0;
  // Each buffer is sized for both surfaces together: 100 and 200 points give P = 3 * 2300 = 6900.
  // This leaves room in the first surface's point buffer beyond its own points.
  const std::int64_t P64 = 3LL * (np1 + np2 + 2000), F64 = 3LL * (nf1 + nf2 + 2000);
  if (P64 > kxgradenum::kMaxWork || F64 > kxgradenum::kMaxWork) return 0;
  const int P = static_cast<int>(P64), F = static_cast<int>(F64);
  std::vector<double> pts1, pts2;
  std::vector<int> v1, v2, links;
  // Both calls fill the same links vector. The second may overwrite the first because this routine
  // is given only points and vertices, not links.
  if (!kxgradenum::surfaceBuffers(surface1, P, F, pts1, v1, links) ||
      !kxgradenum::surfaceBuffers(surface2, P, F, pts2, v2, links))
    return 0;
  std::vector<int> list(P, 0), work(2 * static_cast<size_t>(F), 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, count1 = np1, cap = P, faces1 = nf1, faces2 = nf2, listCount = 0;
  double tol = 1e-5;
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_J_CRTR4(pts1.data(), &vpp, &ix, &iy, &iz, &count1, &cap, v1.data(), &faces1, pts2.data(), &vpp,
                            &ix, &iy, &iz, v2.data(), &faces2, list.data(), &listCount, &cap, work.data(), &tol));
  if (status != 0) return 0;
  // count1 goes in by address as the first surface's point count and may come back changed, so it
  // is checked together with the list length before the buffers are read.
  if (count1 < 0 || count1 > P || listCount < 0 || listCount > P) return 0;
  // The numbers are looked up in pts1, the buffer the routine worked on, and not in surface1,
  // because they may lie beyond the surface's own np1 points.
  runsToPolylines(list.data(), listCount, pts1.data(), P, 2, polylines);
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Works in a fixed order: extract the surface's boundary, pack the polyline with its end triple,
// build the index over the surface points, then intersect using all three. The routine fills three
// point lists; second selects the second one when nonzero and the first one otherwise.
int KxMt3dGrade::kxutSurfaceIntersectWithPolyline(const KxGeSurface& surface, const ZcGePolyline3d& polyline,
                                                  int second, ZcArray<void*>& polylines) try {
  polylines.setLogicalLength(0);
  const int np = surface.GetSurfacePoints().GetCount(), nf = surface.GetSurfaceFaces().GetCount();
  if (np <= 2 || nf < 1) return 0;
  const int nfit = polyline.numFitPoints();
  // With 10 fit points and 100 faces this gives 3 * 2110 = 6330. A surface of 9000 points would
  // not fit in that, and the next step raises it to 11000.
  std::int64_t L64 = 3LL * (nfit + nf + 2000);
  // The rule above can fall short of the surface's points: make room for all of them.
  L64 = std::max<std::int64_t>(L64, np + 2000LL);
  if (L64 > kxgradenum::kMaxWork) return 0;
  const int L = static_cast<int>(L64);
  std::vector<double> points;
  std::vector<int> vertices, links, boundary;
  if (!kxgradenum::surfaceBuffers(surface, L, L, points, vertices, links)) return 0;
  int boundaryCount = 0;
  if (!limmi(vertices, links, nf, boundary, boundaryCount, L)) return 0;

  Buffer line(L);
  for (int i = 0; i < nfit; ++i) {
    const ZcGePoint3d q = polyline.fitPointAt(i);
    line.point(q.x, q.y, q.z);
  }
  if (nfit > 0) {
    const ZcGePoint3d a = polyline.fitPointAt(0), b = polyline.fitPointAt(nfit - 1);
    // Only x and y are compared, so a polyline that returns to its start in plan at another
    // elevation is still treated as closed. Five points with the last on the first become four
    // points and a closed end triple; five open points become five and an open end triple.
    const bool same = a.x == b.x && a.y == b.y;
    if (same) {
      // The repeated last point becomes the closed end triple.
      line.count -= 1;
      line.point(kxgradenum::kClosedEnd, kxgradenum::kClosedEnd, kxgradenum::kClosedEnd);
    } else if (polyline.isClosed()) {
      line.point(kxgradenum::kClosedEnd, kxgradenum::kClosedEnd, kxgradenum::kClosedEnd);
    } else {
      line.point(kxgradenum::kOpenEnd, kxgradenum::kOpenEnd, kxgradenum::kOpenEnd);
    }
  }
  // One test after the end triple covers everything written to the buffer. The flag is not reset
  // when the repeated last point is taken off, so an earlier drop still shows.
  if (line.overflow) return 0;

  int vpp = 3, ix = 1, iy = 2, iz = 3, count = np, cap = L;
  std::vector<signed char> bytes(L, 0);
  std::vector<int> index1(L, 0), index2(L, 0);
  std::vector<double> values(std::max(L, 20), 0.0);
  // Builds index1, index2 and values over the surface points. The next call takes them along with
  // the same point buffer and count, so neither may be altered between the two calls.
  int status = KX_NATIVE_CALL(kUnit, kThrew,
                              kxNative().KX_JI_NDX(points.data(), &vpp, &ix, &iy, &iz, &count, bytes.data(),
                                                   index1.data(), &cap, index2.data(), values.data()));
  if (status != 0) return 0;
  std::vector<double> r1(3 * static_cast<size_t>(L), 0.0), r2(r1.size(), 0.0), r3(r1.size(), 0.0);
  int faces = nf, lineCount = line.count, n1 = 0, n2 = 0, n3 = 0;
  status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_JV_PRZZ(vertices.data(), links.data(), &faces, points.data(), &vpp, &ix, &iy, &iz, &count, &cap,
                            boundary.data(), &boundaryCount, line.data.data(), &lineCount, index1.data(),
                            index2.data(), values.data(), r1.data(), &n1, &cap, r2.data(), &n2, &cap, r3.data(), &n3,
                            &cap));
  if (status != 0) return 0;
  const std::vector<double>& r = second ? r2 : r1;
  // The clamp keeps the loop inside the L triples of the chosen list, and a negative count reads
  // as no points.
  const int n = std::clamp(second ? n2 : n1, 0, L);
  ZcGePoint3dArray run;
  auto close = [&]() {
    if (run.length() >= 2) appendPolyline(polylines, run);
    run.setLogicalLength(0);
  };
  for (int i = 0; i < n; ++i) {
    const double x = r[3 * static_cast<size_t>(i)], y = r[3 * static_cast<size_t>(i) + 1],
                 z = r[3 * static_cast<size_t>(i) + 2];
    // The separator is a stored marker rather than a computed coordinate, so an exact comparison
    // works. All three values have to match, so a real point that shares one coordinate with the
    // marker is kept.
    if (x == kxgradenum::kOpenEnd && y == kxgradenum::kOpenEnd && z == kxgradenum::kOpenEnd) {
      close();
      continue;
    }
    run.append(ZcGePoint3d(x, y, z));
  }
  // The last run may end without a separator and would be lost without this call.
  close();
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Rewrites the polyline in place through a point buffer and a list of 1-based numbers giving the
// order of travel. A return of 0 has two outcomes: an early refusal leaves the polyline unchanged,
// while a clean-up that leaves fewer than two points replaces it with an empty one.
int KxMt3dGrade::kxutRemoveLoops(ZcGePolyline3d& polyline, int mode) try {
  const int n = polyline.numFitPoints();
  if (n < 2) return 0;
  const std::int64_t M64 = 20LL * n + 2000;
  if (M64 > kxgradenum::kMaxWork) return 0;
  const int M = static_cast<int>(M64);
  std::vector<double> points(3 * static_cast<size_t>(M), 0.0);
  std::vector<int> list(M, 0);
  for (int i = 0; i < n; ++i) {
    const ZcGePoint3d q = polyline.fitPointAt(i);
    points[3 * static_cast<size_t>(i)] = q.x;
    points[3 * static_cast<size_t>(i) + 1] = q.y;
    points[3 * static_cast<size_t>(i) + 2] = q.z;
    list[i] = i + 1;
  }
  int pointCount = n, listCount = n;
  // A closed polyline is expressed by naming point 1 again at the end of the list, not by a second
  // copy of the point. A square stored as 5 points with the last repeated, and one stored as 4
  // points, both give the list 1, 2, 3, 4, 1 over 4 points. The extra entry fits because M is far
  // larger than n.
  if (polyline.isClosed()) {
    if (polyline.fitPointAt(0).isEqualTo(polyline.fitPointAt(n - 1))) {
      list[n - 1] = 1;
      pointCount = n - 1;
    } else {
      list[n] = 1;
      listCount = n + 1;
    }
  }
  int vpp = 3, ix = 1, iy = 2, iz = 3, cap = M, listCap = M;
  double tol = 1e-5;
  // This call and the next share the points, the list and both counts by address, so the second
  // starts from whatever the first left there. Their order therefore matters.
  int status = KX_NATIVE_CALL(kUnit, kThrew,
                              kxNative().KX_JJ_CRLI(points.data(), &vpp, &ix, &iy, &iz, &pointCount, &cap,
                                                    list.data(), &listCount, &listCap, &tol));
  if (status != 0) return 0;
  int m = mode;
  // The result is not read; only a throw ends the operation (any status the routine gives is kept
  // apart from it).
  if (KX_NATIVE_STATUS(kUnit, kxNative().KX_J_DLOO6(points.data(), &vpp, &ix, &iy, &iz, &pointCount, &cap,
                                                    list.data(), &listCount, &listCap, &m))
          .threw)
    return 0;
  // An entry naming no point of the buffer (0, or past its M points) is skipped: reading it would
  // run outside the buffer.
  ZcGePoint3dArray cleaned;
  // Points are collected in list order, not buffer order, since the list defines the path. A point
  // named twice is added twice.
  for (int k = 0; k < std::clamp(listCount, 0, M); ++k) {
    const int v = list[k] - 1;
    if (v < 0 || v >= M) continue;
    cleaned.append(ZcGePoint3d(points[3 * static_cast<size_t>(v)], points[3 * static_cast<size_t>(v) + 1],
                               points[3 * static_cast<size_t>(v) + 2]));
  }
  if (cleaned.length() >= 2) {
    polyline = ZcGePolyline3d(cleaned);
    return 1;
  }
  polyline = ZcGePolyline3d();
  return 0;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Passes the polyline's vertices and the construction line to the native routine and returns the
// points found. Null inputs or fewer than two vertices return 0 before the output is touched;
// after that the array is emptied, so a failed native call leaves it empty.
int KxMt3dGrade::kxutGetIntersPointsPolyXLine(ZcDbPolyline* polyline, ZcDbXline* xline, ZcArray<ZcGePoint3d>& points,
                                              int withZ, int option, double value) {
  if (!polyline || polyline->numVerts() < 2 || !xline) return 0;
  points.setLogicalLength(0);
  const int nv = static_cast<int>(polyline->numVerts());
  const int V = nv + 10;
  std::vector<double> vertices(3 * static_cast<size_t>(V), 0.0), result(3 * static_cast<size_t>(V), 0.0);
  for (int i = 0; i < nv; ++i) {
    ZcGePoint3d p;
    polyline->getPointAt(static_cast<unsigned>(i), p);
    vertices[3 * static_cast<size_t>(i)] = p.x;
    vertices[3 * static_cast<size_t>(i) + 1] = p.y;
    vertices[3 * static_cast<size_t>(i) + 2] = p.z;
  }
  const ZcGePoint3d base = xline->basePoint();
  const ZcGeVector3d dir = xline->unitDir();
  // The infinite line is given as two plan points, its base point and the point one unit along its
  // direction. Base (2, 3) with direction (1, 0) gives (2, 3) and (3, 3), and the z of both is
  // dropped.
  double x1 = base.x, y1 = base.y, x2 = base.x + dir.x, y2 = base.y + dir.y, v = value;
  // Without withZ the z position is passed as 0 instead of 3, although the vertex buffer holds the
  // elevations either way.
  int vpp = 3, ix = 1, iy = 2, iz = withZ ? 3 : 0, count = nv, opt = option, resultCount = 0, cap = V;
  const int status = KX_NATIVE_CALL(kUnit, kThrew,
                                    kxNative().KX_JM_LINP(vertices.data(), &vpp, &ix, &iy, &iz, &count, &x1, &y1, &x2,
                                                          &y2, &opt, result.data(), &resultCount, &cap, &v));
  if (status != 0) return 0;
  const ZcArray<ZcGePoint3d> found = toPoints(result, std::clamp(resultCount, 0, V));
  points.append(found);
  return 1;
}

int KxMt3dGrade::kxutGetIntersPointsPolyArcXLine(ZcDbPolyline* polyline, ZcDbXline* xline,
                                                 ZcArray<ZcGePoint3d>& points) {
  if (!polyline || polyline->numVerts() < 2 || !xline) return 0;
  points.setLogicalLength(0);
  const int nv = static_cast<int>(polyline->numVerts());
  // A line can cross an arc segment twice, so there is room for two results per vertex plus a
  // margin: 4 vertices give 18 entries.
  const int V = 2 * nv + 10;
  std::vector<double> vertices(3 * static_cast<size_t>(V), 0.0), result(3 * static_cast<size_t>(V), 0.0);
  for (int i = 0; i < nv; ++i) {
    ZcGePoint3d p;
    double bulge = 0.0;
    polyline->getPointAt(static_cast<unsigned>(i), p);
    polyline->getBulgeAt(static_cast<unsigned>(i), bulge);
    vertices[3 * static_cast<size_t>(i)] = p.x;
    vertices[3 * static_cast<size_t>(i) + 1] = p.y;
    // The third slot carries the segment's bulge instead of an elevation. By the usual polyline
    // convention 0 is a straight segment and 1 a semicircle, so the vertex elevations play no part
    // in this calculation.
    vertices[3 * static_cast<size_t>(i) + 2] = bulge;
  }
  const ZcGePoint3d base = xline->basePoint();
  const ZcGeVector3d dir = xline->unitDir();
  double x1 = base.x, y1 = base.y, x2 = base.x + dir.x, y2 = base.y + dir.y;
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = nv, resultCount = 0, cap = V;
  const int status = KX_NATIVE_CALL(kUnit, kThrew,
                                    kxNative().KX_JM_LJNP(vertices.data(), &vpp, &ix, &iy, &iz, &count, &x1, &y1, &x2,
                                                          &y2, result.data(), &resultCount, &cap));
  if (status != 0) return 0;
  const ZcArray<ZcGePoint3d> found = toPoints(result, std::clamp(resultCount, 0, V));
  points.append(found);
  return 1;
}

// The three output arrays are appended to in step and not cleared. Entry i of each belongs to the
// same record only if they had equal lengths on entry. They can be handed to
// math_getPolygonWithSection, which packs them back into the same record layout.
int KxMt3dGrade::math_intersectElevation(const ZcArray<ZcGePoint3d>& line1, const ZcArray<ZcGePoint3d>& line2,
                                         ZcArray<ZcGePoint2d>& firstPoints, ZcArray<ZcGePoint2d>& secondPoints,
                                         ZcArray<double>& values) try {
  const int n1 = line1.length(), n2 = line2.length();
  if (n1 < 2 || n2 < 2) return 0;
  const std::int64_t K64 = 3LL * (n1 + n2) + 1000;
  if (K64 > kxgradenum::kMaxWork) return 0;
  const int K = static_cast<int>(K64);
  std::vector<double> b1(3 * static_cast<size_t>(K), 0.0), b2(b1.size(), 0.0), records(5 * static_cast<size_t>(K), 0.0);
  for (int i = 0; i < n1; ++i) {
    b1[3 * static_cast<size_t>(i)] = line1[i].x;
    b1[3 * static_cast<size_t>(i) + 1] = line1[i].y;
    b1[3 * static_cast<size_t>(i) + 2] = line1[i].z;
  }
  for (int i = 0; i < n2; ++i) {
    b2[3 * static_cast<size_t>(i)] = line2[i].x;
    b2[3 * static_cast<size_t>(i) + 1] = line2[i].y;
    b2[3 * static_cast<size_t>(i) + 2] = line2[i].z;
  }
  int c1 = n1, c2 = n2, count = 0, cap = K;
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew, kxNative().KX_IG_PR1(b1.data(), &c1, b2.data(), &c2, records.data(), &count, &cap));
  if (status != 0) return 0;
  for (int i = 0; i < std::clamp(count, 0, K); ++i) {
    // A record is five doubles: the value, then x and y of the first point, then x and y of the
    // second. Record 2 therefore starts at element 10.
    const double* r = &records[5 * static_cast<size_t>(i)];
    values.append(r[0]);
    firstPoints.append(ZcGePoint2d(r[1], r[2]));
    secondPoints.append(ZcGePoint2d(r[3], r[4]));
  }
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Takes the records from math_intersectElevation with both lines and a polygon, and rewrites the
// polygon in place. The polygon and the four index arrays are replaced only after the native call
// succeeds, so a refused input or a bad status leaves them as they were.
int KxMt3dGrade::math_getPolygonWithSection(ZcArray<ZcGePoint3d>& polygon, const ZcArray<ZcGePoint3d>& line1,
                                            const ZcArray<ZcGePoint3d>& line2, const ZcArray<ZcGePoint2d>& firstPoints,
                                            const ZcArray<ZcGePoint2d>& secondPoints, const ZcArray<double>& values,
                                            ZcArray<int>& list1, ZcArray<int>& list2, ZcArray<int>& pairFirst,
                                            ZcArray<int>& pairSecond) try {
  const int np = polygon.length(), n1 = line1.length(), n2 = line2.length(), nv = values.length();
  if (np < 2 || n1 < 2 || n2 < 2 || firstPoints.length() == 0 || secondPoints.length() == 0 || nv == 0) return 0;
  // Fewer points than values would make the records read past the point arrays: refused.
  if (firstPoints.length() < nv || secondPoints.length() < nv) return 0;
  const std::int64_t K64 = 3LL * (nv + n2 + n1 + np) + 1000;
  if (K64 > kxgradenum::kMaxWork) return 0;
  const int K = static_cast<int>(K64);
  // Gives each buffer K triples whatever the source length, since the polygon may come back longer
  // than it went in. K is at least three times the sum of all input lengths, so the copy always
  // fits.
  auto fill = [K](const ZcArray<ZcGePoint3d>& src) {
    std::vector<double> b(3 * static_cast<size_t>(K), 0.0);
    for (int i = 0; i < src.length(); ++i) {
      b[3 * static_cast<size_t>(i)] = src[i].x;
      b[3 * static_cast<size_t>(i) + 1] = src[i].y;
      b[3 * static_cast<size_t>(i) + 2] = src[i].z;
    }
    return b;
  };
  std::vector<double> poly = fill(polygon), b1 = fill(line1), b2 = fill(line2);
  std::vector<double> records(5 * static_cast<size_t>(K), 0.0);
  for (int i = 0; i < nv; ++i) {
    double* r = &records[5 * static_cast<size_t>(i)];
    r[0] = values[i];
    r[1] = firstPoints[i].x;
    r[2] = firstPoints[i].y;
    r[3] = secondPoints[i].x;
    r[4] = secondPoints[i].y;
  }
  std::vector<int> l1(K, 0), l2(K, 0), pairs(2 * static_cast<size_t>(K), 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = np, cap = K, c1 = n1, c2 = n2, rc = nv, lc1 = 0, lc2 = 0, pc = 0;
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_IG_PR2(poly.data(), &vpp, &ix, &iy, &iz, &count, &cap, b1.data(), &c1, b2.data(), &c2,
                           records.data(), &rc, l1.data(), &lc1, &cap, l2.data(), &lc2, &cap, pairs.data(), &pc, &cap));
  if (status != 0) return 0;
  polygon.setLogicalLength(0);
  polygon.append(toPoints(poly, std::clamp(count, 0, K)));
  list1.setLogicalLength(0);
  // These numbers are handed on exactly as the routine returns them, and so are those of list2.
  // Only the pairs below are shifted to start from 0.
  for (int i = 0; i < std::clamp(lc1, 0, K); ++i) list1.append(l1[i]);
  list2.setLogicalLength(0);
  for (int i = 0; i < std::clamp(lc2, 0, K); ++i) list2.append(l2[i]);
  pairFirst.setLogicalLength(0);
  pairSecond.setLogicalLength(0);
  for (int i = 0; i < std::clamp(pc, 0, K); ++i) {
    // Pairs lie interleaved in one buffer and are split into two parallel arrays, so the returned
    // pair (3, 7) becomes 2 in pairFirst and 6 in pairSecond.
    pairFirst.append(pairs[2 * static_cast<size_t>(i)] - 1);
    pairSecond.append(pairs[2 * static_cast<size_t>(i) + 1] - 1);
  }
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}
