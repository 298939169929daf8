// KxMt3dGrade: grade surfaces and grade elevations from footprints.
#include <numerics/KxGeSurface.h>
#include <numerics/KxMt3dGrade.h>
#include <numerics/NativeCall.h>

#include "KxMt3dGradeSupport.h"

#include <algorithm>
#include <new>

namespace {

using kxgradenum::kThrew;
using kxgradenum::kUnit;

// Working buffers of both footprint operations, each with room for N entries.
struct FootprintBuffers {
  // One size n governs all the arrays: three doubles per point, six per footprint, two ints per
  // position pair and one entry elsewhere. The native calls get that single capacity for all of
  // them, so a new array must follow the same rule.
  explicit FootprintBuffers(int n)
      : N(n),
        points(3 * static_cast<size_t>(n), 0.0),
        values(6 * static_cast<size_t>(n), 0.0),
        codes(n, 0),
        topoReals(n, 0.0),
        topoInts(n, 0),
        pairsA(2 * static_cast<size_t>(n), 0),
        posA(n, 0),
        codesA(n, 0),
        numbersA(n, 0),
        pairsB(2 * static_cast<size_t>(n), 0),
        posB(n, 0),
        codesB(n, 0),
        numbersB(n, 0) {}
  int N;
  std::vector<double> points, values;
  std::vector<signed char> codes;
  std::vector<double> topoReals;
  std::vector<int> topoInts, pairsA, posA;
  std::vector<signed char> codesA;
  std::vector<int> numbersA, pairsB, posB;
  std::vector<signed char> codesB;
  std::vector<int> numbersB;
  // The native routines write these counts through their addresses. They are clamped to N when the
  // results are unpacked and should not be used as loop limits before that.
  int pointCount = 0, topoCount = 0, pairCountA = 0, posCountA = 0, numberCountA = 0, pairCountB = 0, posCountB = 0,
      numberCountB = 0;
  int capacity = 0;
};

// Lays the footprints out as six consecutive doubles each, so footprint 2 fills elements 12 to 17.
// The code is narrowed to a signed char and keeps its value only within -128 to 127. Too many
// footprints return false before anything is written.
bool packFootprints(const KxFootprintArray& footprints, FootprintBuffers& b) {
  if (footprints.length() > b.N) return false;
  for (int i = 0; i < footprints.length(); ++i) {
    for (int k = 0; k < 6; ++k) b.values[6 * static_cast<size_t>(i) + k] = footprints[i].values[k];
    b.codes[i] = static_cast<signed char>(footprints[i].code);
  }
  b.capacity = b.N;
  return true;
}

// Each pair holds the first and last 1-based position of one polygon in the positions array, whose
// entries are in turn 1-based point numbers. The pair (4, 6) reads positions[3] to positions[5]. A
// pair without usable vertices still produces an entry, so entry k of the output carries number k
// + 1.
void unpackPolygons(const std::vector<int>& pairs, int pairCount, const std::vector<int>& positions,
                    const std::vector<signed char>& codes, int pointCount, int N, KxGradePolygonArray& out) {
  out.setLogicalLength(0);
  pairCount = std::clamp(pairCount, 0, N);
  for (int k = 0; k < pairCount; ++k) {
    GradePolygonData d;
    d.number = k + 1;
    d.firstPosition = pairs[2 * static_cast<size_t>(k)] - 1;
    d.lastPosition = pairs[2 * static_cast<size_t>(k) + 1] - 1;
    // Equal or reversed positions give no vertices, since a polygon needs at least two positions
    // here.
    if (d.firstPosition >= 0 && d.firstPosition < d.lastPosition) {
      ZcArray<int> vertices, vertexCodes;
      // Positions past the buffer are not examined (they would be read beyond its end).
      for (int p = d.firstPosition; p <= d.lastPosition && p < N; ++p) {
        const int v = positions[p] - 1;
        // A bad point number skips its code as well, which keeps vertexIndexes and vertexCodes
        // parallel.
        if (v < 0 || v >= pointCount) continue;
        vertices.append(v);
        vertexCodes.append(static_cast<int>(codes[p]));
      }
      if (vertices.length() >= 2) {
        d.vertexIndexes = vertices;
        d.vertexCodes = vertexCodes;
      }
    }
    out.append(d);
  }
}

// Unpacks what both operations have in common. The clamped point count P is also passed to
// unpackPolygons, so the polygons can refer only to points that are present in the output.
void unpackCommon(const FootprintBuffers& b, ZcArray<ZcGePoint3d>& points, ZcArray<FootprintTopology>& topology,
                  KxGradePolygonArray& polygonsA, KxGradePolygonArray& polygonsB) {
  const int P = std::clamp(b.pointCount, 0, b.N);
  points.setLogicalLength(0);
  points.setLogicalLength(P);
  for (int i = 0; i < P; ++i)
    points[i] = ZcGePoint3d(b.points[3 * static_cast<size_t>(i)], b.points[3 * static_cast<size_t>(i) + 1],
                            b.points[3 * static_cast<size_t>(i) + 2]);
  const int T = std::clamp(b.topoCount, 0, b.N);
  topology.setLogicalLength(0);
  topology.setLogicalLength(T);
  for (int i = 0; i < T; ++i) {
    topology[i].intValue = b.topoInts[i];
    topology[i].realValue = b.topoReals[i];
  }
  unpackPolygons(b.pairsA, b.pairCountA, b.posA, b.codesA, P, b.N, polygonsA);
  unpackPolygons(b.pairsB, b.pairCountB, b.posB, b.codesB, P, b.N, polygonsB);
}

// Copies the numbers as the routine gave them, without the shift to 0-based that positions and
// vertices get.
void copyNumbers(const std::vector<int>& src, int count, int N, ZcArray<int>& out) {
  out.setLogicalLength(0);
  for (int i = 0; i < std::clamp(count, 0, N); ++i) out.append(src[i]);
}

}  // namespace

// Computes the grade from footprints against an existing surface, which must have at least one
// face. The output arrays are written only once both native calls have succeeded.
int KxMt3dGrade::math_CreateGradeSurface(const KxGeSurface& surface, const KxFootprintArray& footprints,
                                         ZcArray<ZcGePoint3d>& points, ZcArray<FootprintTopology>& topology,
                                         KxGradePolygonArray& polygonsA, ZcArray<int>& numbersA,
                                         KxGradePolygonArray& polygonsB, ZcArray<int>& numbersB) try {
  const int nf = surface.GetSurfaceFaces().GetCount(), np = surface.GetSurfacePoints().GetCount();
  if (nf < 1) return 0;
  // Faces, points and footprints are summed because one N sizes the buffers for all three. 100
  // faces, 60 points and 4 footprints give 10 * 164 + 2000 = 3640.
  const int N = kxgradenum::sizeRule(static_cast<std::int64_t>(nf) + np + footprints.length());
  if (N < 0) return 0;
  std::vector<double> surfacePoints;
  std::vector<int> vertices, links, boundary(N, 0), work(2 * static_cast<size_t>(N), 0);
  if (!kxgradenum::surfaceBuffers(surface, N, N, surfacePoints, vertices, links)) return 0;
  int faces = nf, boundaryCount = 0, cap = N;
  int status = KX_NATIVE_CALL(kUnit, kThrew,
                              kxNative().KX_J_LIMMI(vertices.data(), links.data(), &faces, boundary.data(),
                                                    &boundaryCount, &cap, work.data()));
  // The boundary list is not passed on to the grading call. It acts as a test that the surface has
  // a usable boundary, and fewer than two entries end the operation.
  if (status != 0 || boundaryCount < 2) return 0;

  FootprintBuffers b(N);
  if (!packFootprints(footprints, b)) return 0;
  int vertexCount = footprints.length(), vpp = 3, ix = 1, iy = 2, iz = 3, pointCount = np;
  status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_JS_D02W(b.points.data(), &b.pointCount, &cap, b.values.data(), &vertexCount, b.codes.data(),
                            b.topoReals.data(), b.topoInts.data(), &b.topoCount, b.pairsA.data(), &b.pairCountA, &cap,
                            b.posA.data(), &b.posCountA, &cap, b.codesA.data(), b.numbersA.data(), &b.numberCountA,
                            &cap, b.pairsB.data(), &b.pairCountB, &cap, b.posB.data(), &b.posCountB, &cap,
                            b.codesB.data(), b.numbersB.data(), &b.numberCountB, &cap, surfacePoints.data(), &vpp,
                            &ix, &iy, &iz, &pointCount, vertices.data(), links.data(), &faces));
  if (status != 0) return 0;
  unpackCommon(b, points, topology, polygonsA, polygonsB);
  copyNumbers(b.numbersA, b.numberCountA, N, numbersA);
  copyNumbers(b.numbersB, b.numberCountB, N, numbersB);
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}

// Works from the footprints alone, without a surface, and needs at least two of them. It shares
// the packing and unpacking with math_CreateGradeSurface but returns no number lists, so numbersA
// and numbersB of the buffers stay at zero.
int KxMt3dGrade::math_CreateGradeElevation(const KxFootprintArray& footprints, double param1, double param2,
                                           ZcArray<ZcGePoint3d>& points, ZcArray<FootprintTopology>& topology,
                                           KxGradePolygonArray& polygonsA, KxGradePolygonArray& polygonsB) try {
  if (footprints.length() < 2) return 0;
  const int N = kxgradenum::sizeRule(footprints.length());
  if (N < 0) return 0;
  FootprintBuffers b(N);
  if (!packFootprints(footprints, b)) return 0;
  int vertexCount = footprints.length(), cap = N;
  double p1 = param1, p2 = param2;
  // The routine receives param2 ahead of param1 at the end of its argument list. Both are doubles,
  // so the compiler would not notice if they were swapped.
  const int status = KX_NATIVE_CALL(
      kUnit, kThrew,
      kxNative().KX_JS_D03W(b.points.data(), &b.pointCount, &cap, b.values.data(), &vertexCount, b.codes.data(),
                            b.topoReals.data(), b.topoInts.data(), &b.topoCount, b.pairsA.data(), &b.pairCountA, &cap,
                            b.posA.data(), &b.posCountA, &cap, b.codesA.data(), b.pairsB.data(), &b.pairCountB, &cap,
                            b.posB.data(), &b.posCountB, &cap, b.codesB.data(), &p2, &p1));
  if (status != 0) return 0;
  unpackCommon(b, points, topology, polygonsA, polygonsB);
  return 1;
} catch (const std::bad_alloc&) {
  // Buffers memory cannot give: the operation fails rather than the allocation's exception
  // ending the host.
  return 0;
}
