// KxMtSurface: surface rebuild and contours over the native triangulation
// and contour routines.
#include <ge/GeTol.h>
#include <numerics/KxMtSurface.h>
#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace {

const wchar_t* const kKxMtSurfaceUnit = L"KxMtSurface";
constexpr double kLineEnd = -999998.0;
constexpr double kOpenEnd = -999999.0;

// v written in fixed notation with 6 decimals and read back.
double round6(double v) {
  if (!std::isfinite(v) || std::fabs(v) > 1e15) return v;
  char buf[64];
  const auto w = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (w.ec != std::errc()) return v;
  double out = v;
  std::from_chars(buf, w.ptr, out);
  return out;
}

bool isIndexLevel(double level, double h) {
  if (h == 0.0) return false;
  const double rh = round6(h);
  if (rh == 0.0) return false;
  const double r = round6(std::fmod(round6(level), rh));
  return r == 0.0 || r == rh;
}

void putPoint(std::vector<double>& buf, int& count, const ZcGePoint3d& p) {
  buf[3 * static_cast<size_t>(count)] = p.x;
  buf[3 * static_cast<size_t>(count) + 1] = p.y;
  buf[3 * static_cast<size_t>(count) + 2] = p.z;
  ++count;
}

void putSeparator(std::vector<double>& buf, int& count, double value) {
  buf[3 * static_cast<size_t>(count)] = buf[3 * static_cast<size_t>(count) + 1] =
      buf[3 * static_cast<size_t>(count) + 2] = value;
  ++count;
}

// The triangles as 1-based records, or false when the arrays disagree (the
// shorter ones would be read past their end) or an index lies outside the
// point buffer of bufferPoints points (the routines would read outside it;
// an index past the given points but inside the buffer names its zero fill).
bool triangleRecords(int bufferPoints, const ZcArray<int>& v0, const ZcArray<int>& v1, const ZcArray<int>& v2,
                     std::vector<int>& records) {
  const int nt = v0.length();
  if (v1.length() != nt || v2.length() != nt) return false;
  records.assign(3 * static_cast<size_t>(nt), 0);
  for (int t = 0; t < nt; ++t) {
    const int v[3] = {v0[t], v1[t], v2[t]};
    for (int k = 0; k < 3; ++k) {
      if (v[k] < 0 || v[k] >= bufferPoints) return false;
      records[3 * static_cast<size_t>(t) + k] = v[k] + 1;
    }
  }
  return true;
}

int rebuildWithCapacities(const ZcArray<ZcGePoint3d>& points, const ZcArray<ZcGePolyline3d*>& boundaries,
                          const ZcArray<ZcGePolyline3d*>& structureLines, ZcArray<ZcGePoint3d>& surfacePoints,
                          ZcArray<int>& vertex0, ZcArray<int>& vertex1, ZcArray<int>& vertex2, ZcArray<int>& link0,
                          ZcArray<int>& link1, ZcArray<int>& link2, int n, std::int64_t nB, std::int64_t nS,
                          std::int64_t total);

}  // namespace

int KxMtSurface::rebuildSurfase(const ZcArray<ZcGePoint3d>& points, const ZcArray<ZcGePolyline3d*>& boundaries,
                                const ZcArray<ZcGePolyline3d*>& structureLines, ZcArray<ZcGePoint3d>& surfacePoints,
                                ZcArray<int>& vertex0, ZcArray<int>& vertex1, ZcArray<int>& vertex2,
                                ZcArray<int>& link0, ZcArray<int>& link1, ZcArray<int>& link2) {
  const int n = points.length();
  std::int64_t nB = 0, nS = 0;
  for (int i = 0; i < boundaries.length(); ++i)
    if (boundaries[i]) nB += boundaries[i]->numFitPoints();
  for (int i = 0; i < structureLines.length(); ++i)
    if (structureLines[i]) nS += structureLines[i]->numFitPoints();
  const std::int64_t total = n + nB + nS;
  if (total <= 2) return 0;
  // The triangle capacity T = 10P = 100 (n + nB + nS) + 20000 is an int: past
  // that, int arithmetic wraps it to a negative capacity, whose buffer size
  // converts to an impossible length whose exception would end the host.
  if (total * 100 + 20000 > INT_MAX) return 0;
  try {
    return rebuildWithCapacities(points, boundaries, structureLines, surfacePoints, vertex0, vertex1, vertex2, link0,
                                 link1, link2, n, nB, nS, total);
  } catch (const std::bad_alloc&) {
    // Buffers memory cannot give: the allocation's exception would end the
    // host; the rebuild fails instead, the outputs untouched.
    return 0;
  }
}

namespace {

int rebuildWithCapacities(const ZcArray<ZcGePoint3d>& points, const ZcArray<ZcGePolyline3d*>& boundaries,
                          const ZcArray<ZcGePolyline3d*>& structureLines, ZcArray<ZcGePoint3d>& surfacePoints,
                          ZcArray<int>& vertex0, ZcArray<int>& vertex1, ZcArray<int>& vertex2, ZcArray<int>& link0,
                          ZcArray<int>& link1, ZcArray<int>& link2, int n, std::int64_t nB, std::int64_t nS,
                          std::int64_t total) {
  int P = static_cast<int>(total * 10 + 2000);
  int T = P * 10;
  int S = nS == 0 ? P : static_cast<int>(nS * 10 + 2000);
  // Each line also takes a place for its separator: with more lines than
  // that room holds (lines without fit points) the buffers are made larger
  // rather than written past their end.
  int structureLineCount = 0, boundaryLineCount = 0;
  for (int i = 0; i < structureLines.length(); ++i) structureLineCount += structureLines[i] ? 1 : 0;
  for (int i = 0; i < boundaries.length(); ++i) boundaryLineCount += boundaries[i] ? 1 : 0;
  S = static_cast<int>(std::max<std::int64_t>(S, nS + structureLineCount));
  std::vector<int> triangles(3 * static_cast<size_t>(T), 0), links(3 * static_cast<size_t>(T), 0);

  std::vector<double> pointBuffer(3 * static_cast<size_t>(P), 0.0);
  std::vector<double> structureBuffer(3 * static_cast<size_t>(S), 0.0);
  int pointCount = 0, structureCount = 0;
  for (int i = 0; i < n; ++i) putPoint(pointBuffer, pointCount, points[i]);
  if (nS > 2) {
    for (int i = 0; i < structureLines.length(); ++i) {
      const ZcGePolyline3d* line = structureLines[i];
      if (!line) continue;
      for (int k = 0; k < line->numFitPoints(); ++k) {
        putPoint(pointBuffer, pointCount, line->fitPointAt(k));
        putPoint(structureBuffer, structureCount, line->fitPointAt(k));
      }
      putSeparator(structureBuffer, structureCount, kLineEnd);
    }
  }
  const int boundaryCap = static_cast<int>(std::max<std::int64_t>(nB * 30 + 2000, nB + boundaryLineCount));
  std::vector<double> boundaryBuffer;
  std::vector<int> boundaryList;
  int boundaryCount = 0;
  if (nB >= 3) {
    boundaryBuffer.assign(3 * static_cast<size_t>(boundaryCap), 0.0);
    boundaryList.assign(static_cast<size_t>(boundaryCap), 0);
    for (int i = 0; i < boundaries.length(); ++i) {
      const ZcGePolyline3d* b = boundaries[i];
      if (!b) continue;
      for (int k = 0; k < b->numFitPoints(); ++k) {
        putPoint(pointBuffer, pointCount, b->fitPointAt(k));
        putPoint(boundaryBuffer, boundaryCount, b->fitPointAt(k));
      }
      putSeparator(boundaryBuffer, boundaryCount, b->isClosed(ZcGeContext::gTol) ? kLineEnd : kOpenEnd);
    }
  }

  int vpp = 3, ix = 1, iy = 2, iz = 3;
  std::vector<signed char> flags(static_cast<size_t>(P), 0);
  std::vector<int> work1(static_cast<size_t>(S), 0), work2(static_cast<size_t>(P), 0), work3(static_cast<size_t>(P), 0),
      work4(2 * static_cast<size_t>(S), 0);
  std::vector<double> info(20, 0.0);
  int work1Count = 0, triangleCount = 0, pCap = P, sCap = S, tCap = T;
  double tol = 1e-5, maxEdge = -1.0;
  int status =
      KX_NATIVE_CALL(kKxMtSurfaceUnit, kxnum::kThrewMark,
          kxNative().KX_JZ_TRI(pointBuffer.data(), &vpp, &ix, &iy, &iz, &pointCount, &pCap, flags.data(),
                                          structureBuffer.data(), &structureCount, work1.data(), &work1Count, &sCap,
                                          work2.data(), &pCap, work3.data(), info.data(), &tol, &maxEdge,
                                          triangles.data(), links.data(), &triangleCount, &tCap, work4.data()));
  if (status != 0) return 0;
  if (triangleCount <= 0) return 0;

  if (nB >= 3) {
    std::fill(flags.begin(), flags.end(), 0);
    std::vector<int> work5(static_cast<size_t>(T), 0);
    int boundaryListCount = 0, bCap = boundaryCap;
    double boundaryTol = 0.001;
    status =
        KX_NATIVE_CALL(kKxMtSurfaceUnit, kxnum::kThrewMark,
            kxNative().KX_IV_STR(triangles.data(), links.data(), &triangleCount, &tCap, pointBuffer.data(),
                                            &vpp, &ix, &iy, &iz, &pointCount, &pCap, work1.data(), &work1Count, &sCap,
                                            &boundaryTol, flags.data(), boundaryBuffer.data(), &boundaryCount,
                                            boundaryList.data(), &boundaryListCount, &bCap, work5.data()));
    if (status != 0) return 0;
  }
  if (triangleCount <= 0) return 1;
  // Counts beyond the buffers the routines were given: building the outputs
  // from them would read past the buffers' end. The routines broke their
  // capacity, so the rebuild fails rather than report a surface it has not.
  if (triangleCount > T || pointCount > P) return 0;

  surfacePoints.setLogicalLength(0);
  for (int i = 0; i < pointCount; ++i)
    surfacePoints.append(ZcGePoint3d(pointBuffer[3 * static_cast<size_t>(i)],
                                     pointBuffer[3 * static_cast<size_t>(i) + 1],
                                     pointBuffer[3 * static_cast<size_t>(i) + 2]));
  ZcArray<int>* vs[3] = {&vertex0, &vertex1, &vertex2};
  ZcArray<int>* ls[3] = {&link0, &link1, &link2};
  for (int k = 0; k < 3; ++k) {
    vs[k]->setLogicalLength(triangleCount);
    ls[k]->setLogicalLength(triangleCount);
  }
  for (int t = 0; t < triangleCount; ++t)
    for (int k = 0; k < 3; ++k) {
      (*vs[k])[t] = triangles[3 * static_cast<size_t>(t) + k] - 1;
      (*ls[k])[t] = links[3 * static_cast<size_t>(t) + k] - 1;
    }
  return 1;
}

}  // namespace

int KxMtSurface::buildContourPreview(const ZcArray<ZcGePoint3d>& points, const ZcArray<int>& vertex0,
                                     const ZcArray<int>& vertex1, const ZcArray<int>& vertex2, double interval,
                                     ZcArray<ZcGePoint3d>& segmentStarts, ZcArray<ZcGePoint3d>& segmentEnds) {
  segmentStarts.setLogicalLength(0);
  segmentEnds.setLogicalLength(0);
  const int nt = std::min({vertex0.length(), vertex1.length(), vertex2.length()});
  if (points.length() < 3 || nt <= 0) return 0;
  std::vector<double> segments;
  for (int t = 0; t < nt; ++t) {
    const int idx[3] = {vertex0[t], vertex1[t], vertex2[t]};
    bool ok = true;
    for (int k : idx) ok = ok && k >= 0 && k < points.length();
    if (!ok) continue;  // an index past the points would be read outside the array
    ZcGePoint3d a = points[idx[0]], b = points[idx[1]], c = points[idx[2]];
    const double zmin = std::min({a.z, b.z, c.z}), zmax = std::max({a.z, b.z, c.z});
    const double span = (zmax - zmin) / interval;
    // An interval of 0 gives no finite capacity: the room of a flat triangle.
    const double capacity = std::isfinite(span) ? std::trunc(span) + 10.0 : 10.0;
    // A capacity below 0 (a negative interval over a tall triangle) or beyond
    // an int cannot size a buffer: its size would wrap to an impossible
    // length and end the host. The triangle contributes nothing.
    if (capacity < 0.0 || capacity > INT_MAX) continue;
    int K = static_cast<int>(capacity);
    try {
      segments.assign(6 * static_cast<size_t>(K), 0.0);
    } catch (const std::bad_alloc&) {
      continue;  // room that memory cannot give: the allocation would end the host
    }
    int count = 0;
    double h = interval;
    const int status = KX_NATIVE_CALL(kKxMtSurfaceUnit, kxnum::kThrewMark,
        kxNative().KX_ISO_TRZ(&a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &c.x, &c.y, &c.z, &h, &count, segments.data(), &K));
    if (status != 0 || count < 0 || count > K) continue;
    for (int s = 0; s < count; ++s) {
      const double* r = &segments[6 * static_cast<size_t>(s)];
      segmentStarts.append(ZcGePoint3d(r[0], r[1], r[2]));
      segmentEnds.append(ZcGePoint3d(r[3], r[4], r[5]));
    }
  }
  return 1;
}

int KxMtSurface::buildNoSmoothContours(const ZcArray<ZcGePoint3d>& points, const ZcArray<int>& vertex0,
                                       const ZcArray<int>& vertex1, const ZcArray<int>& vertex2,
                                       ZcArray<void*>& contours, ZcArray<void*>& indexContours, double interval,
                                       double indexInterval) {
  const int n = points.length();
  if (n <= 2 || vertex0.length() == 0 || (interval == 0.0 && indexInterval == 0.0)) return 0;
  std::vector<int> triangles;
  int P = 2 * n + 2000;
  if (!triangleRecords(P, vertex0, vertex1, vertex2, triangles)) return 0;
  const int nt = vertex0.length();
  contours.setLogicalLength(0);
  indexContours.setLogicalLength(0);
  int L = 3 * nt + 2000;
  std::vector<double> pointBuffer(3 * static_cast<size_t>(P), 0.0);
  double zmin = 1e10, zmax = -1e10;
  for (int i = 0; i < n; ++i) {
    pointBuffer[3 * static_cast<size_t>(i)] = points[i].x;
    pointBuffer[3 * static_cast<size_t>(i) + 1] = points[i].y;
    pointBuffer[3 * static_cast<size_t>(i) + 2] = points[i].z;
    zmin = std::min(zmin, points[i].z);
    zmax = std::max(zmax, points[i].z);
  }
  int triangleCount = nt, pointCount = n;
  std::vector<int> links(3 * static_cast<size_t>(L), 0);
  {
    std::vector<int> work(static_cast<size_t>(L), 0);
    if (KX_NATIVE_STATUS(kKxMtSurfaceUnit,
        kxNative().KX_J_TS1(triangles.data(), &triangleCount, &pointCount, links.data(), work.data(),
                                           &L)).threw)
      return 0;
  }
  int vpp = 3, ix = 1, iy = 2, iz = 3;
  std::vector<signed char> flags(static_cast<size_t>(L), 0);
  std::vector<int> index1(static_cast<size_t>(L), 0), index2(static_cast<size_t>(L), 0);
  std::vector<double> info(20, 0.0);
  int status = KX_NATIVE_CALL(kKxMtSurfaceUnit, kxnum::kThrewMark,
      kxNative().KX_JI_NDX(pointBuffer.data(), &vpp, &ix, &iy, &iz, &pointCount, flags.data(),
                                                   index1.data(), &L, index2.data(), info.data()));
  if (status != 0) return 0;
  double tolerance = info[9];

  const double s = interval != 0.0 ? interval : indexInterval;
  // A step that is not positive never passes the last level: the level loop would not end.
  if (!(s > 0) || !std::isfinite(zmin) || !std::isfinite(zmax)) return 0;
  const double first = round6(std::floor(zmin / s) == zmin / s ? zmin : (std::floor(zmin / s) + 1) * s);
  const double last = round6(std::floor(zmax / s) == zmax / s ? zmax : std::floor(zmax / s) * s);
  int M = 2 * (5 * nt + 1000);
  std::vector<double> records(2 * static_cast<size_t>(M), 0.0);
  bool firstLevel = true;
  for (double level = first; level <= last;) {
    std::fill(records.begin(), records.end(), 0.0);
    double lv = level;
    const int r = KX_NATIVE_CALL(kKxMtSurfaceUnit, kxnum::kThrewMark,
        (firstLevel ? kxNative().KX_ISO_2SD : kxNative().KX_ISO_2SU)(
                                     pointBuffer.data(), &vpp, &ix, &iy, &iz, &lv, &tolerance, triangles.data(),
                                     links.data(), &triangleCount, records.data(), &M));
    firstLevel = false;
    if (r < 0) return 0;
    const int pairs = std::min(r, M);
    const bool isIndex = indexInterval != 0.0 && isIndexLevel(level, indexInterval);
    for (int i = 0; pairs > 1 && i < pairs;) {
      const double head = std::trunc(records[2 * static_cast<size_t>(i)]);
      const bool closed = head == -999998.0 || head == -999999998.0;
      const bool open = head == -999997.0 || head == -999999997.0;
      if (!closed && !open) {
        ++i;  // ignored entries and vertices outside a contour
        continue;
      }
      double c = std::trunc(records[2 * static_cast<size_t>(i) + 1]);
      // A header counting more vertices than were written would lead past the records.
      const int count = static_cast<int>(std::clamp(c, 0.0, static_cast<double>(pairs - i - 1)));
      ZcGePoint3dArray pts;
      for (int k = 1; k <= count; ++k)
        pts.append(
            ZcGePoint3d(records[2 * static_cast<size_t>(i + k)], records[2 * static_cast<size_t>(i + k) + 1], level));
      if (closed && count > 0) pts.append(pts[0]);
      if (pts.length() > 2) (isIndex ? indexContours : contours).append(new ZcGePolyline3d(pts));
      i += 1 + count;
    }
    const double next = round6(level + s);
    // A step too small to change the rounded level would keep the host in
    // the level loop without end.
    if (!(next > level)) break;
    level = next;
  }
  return 1;
}
