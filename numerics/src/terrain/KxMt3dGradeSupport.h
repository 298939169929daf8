// Private helpers of the grading operations: per-call point buffers,
// surface buffers and the loading of a triangulation result into a surface.
#pragma once

#include <ge/Polyline3d.h>
#include <rx/ZcArray.h>

#include <climits>
#include <cstdint>
#include <vector>

class KxGeSurface;

namespace kxgradenum {

extern const wchar_t* const kUnit;
// The guarded call's value when a routine threw: a failure to every call that gives it, since each
// of them fails on any status but 0 (-5 too where that one succeeds). A call that keeps a routine's
// other statuses tells a throw apart with KX_NATIVE_STATUS instead.
constexpr int kThrew = INT_MIN + 1;
constexpr double kOpenEnd = -999999.0;
constexpr double kClosedEnd = -999998.0;
// The routines take their capacities as ints: a capacity past INT_MAX, computed in int
// arithmetic, wraps to a wrong, even negative, capacity whose buffer size converts to an
// impossible length (its exception would end the host). Such an operation fails instead.
// Buffers memory cannot give fail the operation too (each catches the allocation's exception).
constexpr std::int64_t kMaxWork = INT_MAX;

// 10 x points + 2000, or -1 when that is beyond an int.
int sizeRule(std::int64_t points);

// A zero-filled buffer of (x, y, z) triples with a fixed capacity.
struct Buffer {
  explicit Buffer(int cap) : data(3 * static_cast<size_t>(cap), 0.0), capacity(cap) {}
  void point(double x, double y, double z);
  // The fit points of p and the end triple (nothing for null).
  void polyline(const ZcGePolyline3d* p, double marker);
  std::vector<double> data;
  int capacity;
  int count = 0;
  bool overflow = false;
};

// Replaces the surface's points and faces by a triangulation result (1-based vertices and links);
// nothing changes when there are no triangles.
void loadSurface(KxGeSurface& surface, const double* points, int pointCount, const int* vertices, const int* links,
                 int triangleCount);
// The surface's points (capacityPoints triples) and faces as 1-based vertex numbers and links
// (capacityFaces records each); false when the surface does not fit.
bool surfaceBuffers(const KxGeSurface& surface, int capacityPoints, int capacityFaces, std::vector<double>& points,
                    std::vector<int>& vertices, std::vector<int>& links);
void appendPolyline(ZcArray<void*>& out, const ZcGePoint3dArray& pts);

}  // namespace kxgradenum
