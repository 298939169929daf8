// A plan polyline sampled at a regular interval over a triangulated surface.
#include <native/NativeTinMeasures.h>

#include "ClipCore.h"

#include <cmath>
#include <cstdint>
#include <vector>

using namespace kxn::clip;

namespace {

// Height of the surface at p from the first triangle holding it (barycentric
// interpolation, with a small relative slack on the edges); false off it.
bool heightAt(const PointBuffer& pts, const int* triangles, int count, V2 p, double& z) {
  for (int t = 0; t < count; ++t) {
    const int a = triangles[3 * t], b = triangles[3 * t + 1], c = triangles[3 * t + 2];
    const V2 pa = pts.xy(a), pb = pts.xy(b), pc = pts.xy(c);
    const double d = cross(pb - pa, pc - pa);
    if (d == 0.0 || !std::isfinite(d)) continue;
    const double u = cross(pb - p, pc - p) / d, v = cross(pc - p, pa - p) / d, w = 1.0 - u - v;
    const double slack = -1e-12;
    if (u >= slack && v >= slack && w >= slack) {
      z = u * pts.z(a) + v * pts.z(b) + w * pts.z(c);
      return true;
    }
  }
  return false;
}

}  // namespace

int KX_NJ_PRF2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* /*links*/,
               int* triangleCount, double* xy, int* xyCount, double* interval, int* closed, int* recordCap,
               double* records, double* startStation, signed char* flags, int* recordCount, int* onCount,
               double* length) {
  ClipLayout lay;
  if (!points || !pointCount || *pointCount < 0 || !triangles || !triangleCount || *triangleCount < 0 || !xy ||
      !xyCount || *xyCount < 2 || !interval || !std::isfinite(*interval) || *interval <= 0.0 || !closed ||
      !recordCap || *recordCap < 0 || !records || !startStation || !std::isfinite(*startStation) || !flags ||
      !recordCount || !onCount || !length || !readLayout(vpp, ix, iy, iz, lay) || lay.iz <= 0)
    return kInvalid;
  const PointBuffer pts(points, lay, *pointCount, *pointCount);
  const int nt = *triangleCount;
  for (std::int64_t k = 0; k < 3LL * nt; ++k)
    if (!pts.valid(triangles[k])) return kBadNumber;
  std::vector<V2> line;
  for (int i = 0; i < *xyCount; ++i) {
    const V2 p{xy[2 * i], xy[2 * i + 1]};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return kInvalid;
    line.push_back(p);
  }
  if (*closed != 0) line.push_back(line.front());
  double total = 0.0;
  for (size_t i = 0; i + 1 < line.size(); ++i) total += norm(line[i + 1] - line[i]);
  // The number of samples is known before any is written: refuse rather than
  // loop for ever on an interval tiny against the length.
  if (total / *interval > 1e8) return kInvalid;

  int n = 0, on = 0;
  bool full = false;
  auto put = [&](double station, V2 p) {
    if (n >= *recordCap) {
      full = true;
      return;
    }
    double z = 0.0;
    const bool hit = heightAt(pts, triangles, nt, p, z);
    double* rec = records + 4LL * n;
    rec[0] = *startStation + station;
    rec[1] = p.x;
    rec[2] = p.y;
    rec[3] = hit ? z : 0.0;
    flags[n] = hit ? 1 : 0;
    on += hit ? 1 : 0;
    ++n;
  };
  double s0 = 0.0;
  put(0.0, line.front());
  for (size_t i = 0; i + 1 < line.size() && !full; ++i) {
    const V2 a = line[i], b = line[i + 1];
    const double len = norm(b - a);
    const double s1 = s0 + len;
    // Whole multiples of the interval strictly inside the segment, then its end.
    for (double k = std::floor(s0 / *interval) + 1.0; k * *interval < s1 - 1e-12 * (1.0 + s1) && !full; k += 1.0) {
      const double s = k * *interval;
      put(s, a + ((s - s0) / len) * (b - a));
    }
    if (len > 0.0) put(s1, b);
    s0 = s1;
  }
  *recordCount = n;
  *onCount = on;
  *length = total;
  return full ? kFull : kOk;
}
