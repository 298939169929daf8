// KxUtMathematics: point-set utilities over the native point-set routines.
#include <numerics/KxUtMathematics.h>
#include <numerics/KxMtNoValue.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/GeTol.h>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <cmath>
#include <vector>

namespace {

// Copies point arrays into flat coordinate vectors, runs native point-set routines on them and
// copies the results back. The templates in the unnamed namespace serve 2D and 3D points alike,
// and the public methods for duplicates and centre of mass just forward to them. Duplicate
// handling has two stages, marking and removal, which callers can run separately with their own
// mark value or together in one call. The other methods search for a point, find the foot of a
// perpendicular and sort polyline points. No state is kept between calls, since each one builds
// its own buffers.
const wchar_t* const kKxUtMathematicsUnit = L"KxUtMathematics";
// The module's invalid point.
const ZcGePoint2d kInvalidPoint(kxmt::kNoValue, kxmt::kNoValue);

// The overloads of put let coordinates handle both point types. Point 4 occupies offsets 8 and 9
// in 2D, and 12 to 14 in 3D.
void put(std::vector<double>& c, int i, const ZcGePoint2d& p) {
  c[2 * static_cast<size_t>(i)] = p.x;
  c[2 * static_cast<size_t>(i) + 1] = p.y;
}
void put(std::vector<double>& c, int i, const ZcGePoint3d& p) {
  c[3 * static_cast<size_t>(i)] = p.x;
  c[3 * static_cast<size_t>(i) + 1] = p.y;
  c[3 * static_cast<size_t>(i) + 2] = p.z;
}
ZcGePoint2d get2(const std::vector<double>& c, int i) {
  return {c[2 * static_cast<size_t>(i)], c[2 * static_cast<size_t>(i) + 1]};
}
ZcGePoint3d get3(const std::vector<double>& c, int i) {
  return {c[3 * static_cast<size_t>(i)], c[3 * static_cast<size_t>(i) + 1], c[3 * static_cast<size_t>(i) + 2]};
}

template <class Point>
constexpr int valuesPer() {
  // Must agree with the strides used in put, get2 and get3, since the same number is passed to the
  // native routines as the values per point.
  return std::is_same_v<Point, ZcGePoint3d> ? 3 : 2;
}

template <class Point>
std::vector<double> coordinates(const ZcArray<Point>& points, int capacity) {
  // capacity must be at least the number of points. The slots past them stay 0.
  std::vector<double> c(static_cast<size_t>(capacity) * valuesPer<Point>(), 0.0);
  for (int i = 0; i < points.length(); ++i) put(c, i, points[i]);
  return c;
}

// KX_II_DENT over the points; marks holds the routine's marks afterwards.
// The routine's result, or kThrew.
template <class Point>
int markPoints(const ZcArray<Point>& points, double tolerance, std::vector<double>& coords,
               std::vector<signed char>& marks) {
  // The routine gets column numbers for X and Y but none for Z, also when the points are 3D.
  // coords is handed back to the caller because removeMarked needs the same buffer for the second
  // stage.
  const int n = points.length();
  const int capacity = n + 2000;
  coords = coordinates(points, capacity);
  marks.assign(static_cast<size_t>(capacity), 0);
  std::vector<int> work(static_cast<size_t>(capacity), 0);
  int vpp = valuesPer<Point>(), ix = 1, iy = 2, count = n;
  double tol = tolerance;
  return KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                        kxNative().KX_II_DENT(coords.data(), &vpp, &ix, &iy, &count, &tol, marks.data(), work.data()));
}

// KX_J_CLNT with the mark value, then points refilled from the buffer.
template <class Point>
bool removeMarked(ZcArray<Point>& points, std::vector<double>& coords, std::vector<signed char>& marks, int value) {
  // coords and marks must describe the current points slot by slot, as n is taken from the array
  // and not from the buffers.
  const int n = points.length();
  int vpp = valuesPer<Point>(), count = n, v = value;
  if (KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                     kxNative().KX_J_CLNT(coords.data(), &vpp, &count, &v, marks.data())) == kxnum::kThrewMark)
    return false;
  count = std::clamp(count, 0, n);  // a count past the buffer would read outside it
  // The points are cleared only after the native call has come through, so a throw leaves them
  // unchanged. If 7 of 10 points remain, the array is refilled from the first 7 slots.
  points.setLogicalLength(0);
  for (int i = 0; i < count; ++i) {
    if constexpr (std::is_same_v<Point, ZcGePoint3d>)
      points.append(get3(coords, i));
    else
      points.append(get2(coords, i));
  }
  return true;
}

template <class Point>
int markDuplicates(const ZcArray<Point>& points, ZcArray<int>& marks, int& count, int value, double tolerance) {
  // With fewer than two points, or after a throw, the result is 0 and neither marks nor count is
  // touched.
  const int n = points.length();
  if (n < 2) return 0;
  std::vector<double> coords;
  std::vector<signed char> m;
  const int result = markPoints(points, tolerance, coords, m);
  if (result == kxnum::kThrewMark) return 0;
  count = result;
  marks.setLogicalLength(n);
  // The routine's mark -9 is replaced by the caller's value and other marks pass through. With
  // value 1, marks 0 -9 0 come out as 0 1 0.
  for (int i = 0; i < n; ++i) marks[i] = m[static_cast<size_t>(i)] == -9 ? value : m[static_cast<size_t>(i)];
  return 1;
}

template <class Point>
int removeByMarks(ZcArray<Point>& points, const ZcArray<int>& marks, int value) {
  // Mark i belongs to point i, so the points must not be reordered or changed between marking and
  // removal.
  const int n = points.length();
  if (n < 2) return 0;
  const int capacity = n + 2000;
  std::vector<double> coords = coordinates(points, capacity);
  std::vector<signed char> m(static_cast<size_t>(capacity), 0);
  // Points without a mark keep 0 when marks is shorter than points. Each mark is cut to one signed
  // byte, so values from -128 to 127 survive while 200 turns into -56.
  for (int i = 0; i < std::min(marks.length(), capacity); ++i)
    m[static_cast<size_t>(i)] = static_cast<signed char>(marks[i] & 0xFF);
  return removeMarked(points, coords, m, value) ? 1 : 0;
}

template <class Point>
int removeByTolerance(ZcArray<Point>& points, int& count, double tolerance) {
  // Marks and removes in one go, so the raw -9 is used and no caller value is involved. count
  // receives the result of the marking call, not the number of points left.
  if (points.length() < 2) return 0;
  std::vector<double> coords;
  std::vector<signed char> m;
  const int result = markPoints(points, tolerance, coords, m);
  if (result == kxnum::kThrewMark) return 0;
  count = result;
  // count has already been written at this point, so it can change even if the removal fails and 0
  // is returned.
  return removeMarked(points, coords, m, -9) ? 1 : 0;
}

// foot changes only for result 1. The result is passed on as it is, so callers can see other codes
// too.
int finishFoot(int result, double fx, double fy, ZcGePoint2d& foot) {
  if (result == 1) foot.set(fx, fy);
  return result;
}

template <class Point>
ZcGePoint2d centreMass(const ZcArray<Point>& polygon) {
  const int n = polygon.length();
  if (n < 2) return kInvalidPoint;
  // The routine gets a ring without its closing point. For A B C D A, n is 5 and count becomes 4.
  const bool repeated = polygon.first().isEqualTo(polygon.last(), ZcGeContext::gTol);
  int count = repeated ? n - 1 : n;
  // Both branches reserve count + 200 points: a ring of 5 with a repeated end gives 204 points, or
  // 408 doubles.
  std::vector<double> coords(2 * static_cast<size_t>(repeated ? n + 199 : n + 200), 0.0);
  // Z is dropped here, so a 3D polygon is treated by its plan outline.
  for (int i = 0; i < count; ++i) put(coords, i, ZcGePoint2d(polygon[i].x, polygon[i].y));
  double cx = 0.0, cy = 0.0;
  if (KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                     kxNative().KX_MM_CMS(coords.data(), &count, &cx, &cy)) == kxnum::kThrewMark)
    return kInvalidPoint;
  return {cx, cy};
}

}  // namespace

KxUtMathematics::KxUtMathematics() = default;
KxUtMathematics::~KxUtMathematics() = default;

// A return of 1 means that both native calls ran, not that the point was found; the outcome of the
// search is in found. An empty array or a throw gives 0 and leaves found unchanged.
int KxUtMathematics::findPoint(const ZcArray<ZcGePoint2d>& points, const ZcGePoint2d& point, int& found,
                               double tolerance) {
  const int n = points.length();
  if (n == 0) return 0;
  const int capacity = n * 2 + 2000;
  std::vector<double> coords = coordinates(points, capacity);
  std::vector<int> work(static_cast<size_t>(capacity), 0);
  int vpp = 2, ix = 1, iy = 2, iz = 0, count = n;
  double tol = tolerance, zero = 0.0, zeroZ = 0.0, x = point.x, y = point.y;
  auto& t = kxNative();
  // This call has to come first because it prepares work, which the search below takes together
  // with the same coordinates, count and tolerance.
  if (KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_MM_XSHT(coords.data(), &vpp, &ix, &iy, &iz, &count, &tol, work.data())) == kxnum::kThrewMark)
    return 0;
  const int result = KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                                    t.KX_JJ_XSHT(coords.data(), &vpp, &ix, &iy, &iz, &count, &tol, &zero, work.data(),
                                                 &x, &y, &zeroZ));
  if (result == kxnum::kThrewMark) return 0;
  found = result;
  return 1;
}

// Same two steps as the 2D search, with Z as the third column and tolerance2 passed where the 2D
// version passes 0. tolerance2 reaches the second call alone.
int KxUtMathematics::findPoint(const ZcArray<ZcGePoint3d>& points, const ZcGePoint3d& point, int& found,
                               double tolerance, double tolerance2) {
  const int n = points.length();
  if (n == 0) return 0;
  const int capacity = n * 2 + 2000;
  std::vector<double> coords = coordinates(points, capacity);
  std::vector<int> work(static_cast<size_t>(capacity), 0);
  int vpp = 3, ix = 1, iy = 2, iz = 3, count = n;
  double tol = tolerance, tol2 = tolerance2, x = point.x, y = point.y, z = point.z;
  auto& t = kxNative();
  if (KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_MM_XSHT(coords.data(), &vpp, &ix, &iy, &iz, &count, &tol, work.data())) == kxnum::kThrewMark)
    return 0;
  const int result = KX_NATIVE_CALL(
      kKxUtMathematicsUnit, kxnum::kThrewMark,
          t.KX_JJ_XSHT(coords.data(), &vpp, &ix, &iy, &iz, &count, &tol, &tol2, work.data(), &x, &y, &z));
  if (result == kxnum::kThrewMark) return 0;
  found = result;
  return 1;
}

int KxUtMathematics::markDuplicatesPoints3D(const ZcArray<ZcGePoint3d>& points, ZcArray<int>& marks, int& count,
                                            int value, double tolerance) {
  return markDuplicates(points, marks, count, value, tolerance);
}
int KxUtMathematics::markDuplicatesPoints2D(const ZcArray<ZcGePoint2d>& points, ZcArray<int>& marks, int& count,
                                            int value, double tolerance) {
  return markDuplicates(points, marks, count, value, tolerance);
}
// Expects marks made for these same points, for example by markDuplicatesPoints3D with the same
// value.
int KxUtMathematics::removeDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points, const ZcArray<int>& marks, int value) {
  return removeByMarks(points, marks, value);
}
int KxUtMathematics::removeDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points, const ZcArray<int>& marks, int value) {
  return removeByMarks(points, marks, value);
}
// Needs no marks from the caller: the tolerance decides and points is changed in place.
int KxUtMathematics::removeDuplicatesPoints3D(ZcArray<ZcGePoint3d>& points, int& count, double tolerance) {
  return removeByTolerance(points, count, tolerance);
}
int KxUtMathematics::removeDuplicatesPoints2D(ZcArray<ZcGePoint2d>& points, int& count, double tolerance) {
  return removeByTolerance(points, count, tolerance);
}

// Returns the routine's result, or 0 after a throw. distance is handed to the routine directly, so
// unlike foot it is not guarded by the result and should be read only when the result is 1.
int KxUtMathematics::getNormalPoint(const ZcGeCircArc2d& arc, const ZcGePoint2d& point, ZcGePoint2d& foot,
                                    double& distance) {
  const ZcGePoint2d s = arc.startPoint(), e = arc.endPoint();
  double sx = s.x, sy = s.y, ex = e.x, ey = e.y, px = point.x, py = point.y;
  // The arc is passed as its end points and a bulge, the tangent of a quarter of the sweep. A
  // quarter circle gives tan(22.5 degrees), about 0.414, and a half circle gives 1. fabs removes
  // the sign of the angle difference so that the direction alone sets it, negative for clockwise.
  double b = (arc.isClockWise() ? -1.0 : 1.0) * std::fabs(std::tan((arc.endAng() - arc.startAng()) / 4.0));
  double fx = foot.x, fy = foot.y;
  const int result = KX_NATIVE_CALL(
      kKxUtMathematicsUnit, kxnum::kThrewMark,
          kxNative().KX_JCL_F46(&sx, &sy, &ex, &ey, &b, &px, &py, &fx, &fy, &distance));
  if (result == kxnum::kThrewMark) return 0;
  return finishFoot(result, fx, fy, foot);
}

// A straight segment needs no bulge; otherwise results and the handling of foot and distance match
// the arc version.
int KxUtMathematics::getNormalPoint(const ZcGeLineSeg2d& segment, const ZcGePoint2d& point, ZcGePoint2d& foot,
                                    double& distance) {
  const ZcGePoint2d s = segment.startPoint(), e = segment.endPoint();
  double sx = s.x, sy = s.y, ex = e.x, ey = e.y, px = point.x, py = point.y;
  double fx = foot.x, fy = foot.y;
  const int result =
      KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
          kxNative().KX_JCL_F47(&sx, &sy, &ex, &ey, &px, &py, &fx, &fy, &distance));
  if (result == kxnum::kThrewMark) return 0;
  return finishFoot(result, fx, fy, foot);
}

// sorted and values run in parallel, one value for each sorted point. Only X and Y of start are
// used.
int KxUtMathematics::sortPolyline(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& codes,
                                  const ZcGePoint3d& start, ZcArray<ZcGePoint2d>& sorted, ZcArray<double>& values,
                                  double tolerance) {
  const int n = points.length();
  if (n == 0) return 0;
  // sorted must be a different array from points, because it is emptied before points is read. An
  // empty input returns 0 earlier and leaves both outputs as they were.
  sorted.setLogicalLength(0);
  values.setLogicalLength(0);
  const int capacity = n * 2 + 1000;
  // Each record is X, Y and a value that starts at 0 and is read back after the call. Ten points
  // give room for 1020 records, or 3060 doubles.
  std::vector<double> records(3 * static_cast<size_t>(capacity), 0.0);
  std::vector<int> work(static_cast<size_t>(capacity), 0);
  for (int i = 0; i < n; ++i) {
    records[3 * static_cast<size_t>(i)] = points[i].x;
    records[3 * static_cast<size_t>(i) + 1] = points[i].y;
  }
  // Missing codes stay 0 and surplus ones are ignored.
  for (int i = 0; i < std::min(n, codes.length()); ++i) work[static_cast<size_t>(i)] = codes[i];
  int count = n;
  double sx = start.x, sy = start.y, tol = tolerance;
  const int status =
      KX_NATIVE_CALL(kKxUtMathematicsUnit, kxnum::kThrewMark,
          kxNative().KX_NJ_SRTL(records.data(), work.data(), &count, &sx, &sy, &tol));
  if (status != 0) return 0;
  // The limit is capacity and not n, so the routine may return more points than it was given.
  count = std::clamp(count, 0, capacity);  // a count past the records would read outside them
  if (count > 0) {
    sorted.setLogicalLength(count);
    values.setLogicalLength(count);
    for (int i = 0; i < count; ++i) {
      sorted[i].set(records[3 * static_cast<size_t>(i)], records[3 * static_cast<size_t>(i) + 1]);
      values[i] = records[3 * static_cast<size_t>(i) + 2];
    }
  }
  // Reached with a count of 0 as well, so success can come with empty arrays.
  return 1;
}

// Fewer than two points or a throw gives the module's invalid point, which callers should test for
// before using the coordinates.
ZcGePoint2d KxUtMathematics::getCoordinatesCentreMass(const ZcArray<ZcGePoint2d>& polygon) {
  return centreMass(polygon);
}
ZcGePoint2d KxUtMathematics::getCoordinatesCentreMass(const ZcArray<ZcGePoint3d>& polygon) {
  return centreMass(polygon);
}
