// KxMtMathematics: clipping and point location over the native clipping
// routines, and the cartogram vertex numbering.
#include <numerics/KxMtMathematics.h>

#include <numerics/NativeCall.h>
#include "KxNativeStatus.h"

#include <ge/GeTol.h>

#include <algorithm>
#include <climits>
#include <type_traits>
#include <cmath>
#include <vector>

namespace {

// Turns Ge polylines into numbered coordinate buffers, hands them to native routines, and builds
// new polylines from the number lists that come back. Buffers owns the coordinates and a List
// holds point numbers into them, so a list has meaning only together with the buffer it was filled
// from. The polyline clipping methods fill both, make their native calls in a fixed order, clamp
// the reported counts and then split the result into runs. Point location uses the same buffers
// but returns a code, the line clip passes plain numbers, and the cartogram numbering is done here
// without native calls.
const wchar_t* const kKxMtMathematicsUnit = L"KxMtMathematics";

// The coordinate buffer and point-number lists of one call, all sized for
// the same capacity.
struct Buffers {
  int capacity;
  // Doubles per point: 3 leaves a slot for Z, while 2 stores X and Y alone and makes addPoint
  // ignore its z.
  int vpp;
  std::vector<double> coords;
  int pointCount = 0;
  Buffers(int cap, int valuesPerPoint)
      : capacity(cap), vpp(valuesPerPoint), coords(static_cast<size_t>(cap) * valuesPerPoint, 0.0) {}
  // Writes at slot pointCount and returns the number of the point counted from 1, so the first
  // call fills slot 0 and returns 1. The caller must keep the number of points within capacity.
  int addPoint(double x, double y, double z) {
    double* p = &coords[static_cast<size_t>(pointCount) * vpp];
    p[0] = x;
    p[1] = y;
    if (vpp > 2) p[2] = z;
    return ++pointCount;
  }
};

// The entries are allocated to full capacity up front because native routines receive items as a
// raw array and count by address. add relies on that room and does not grow the vector.
struct List {
  std::vector<int> items;
  int count = 0;
  explicit List(int capacity) : items(static_cast<size_t>(capacity), 0) {}
  void add(int number) { items[static_cast<size_t>(count++)] = number; }
};

// Lists the fit points of a polyline; a closed polyline's ring is marked by
// its first number at the end (its repeated last point is dropped).
void addPolyline(const ZcGePolyline3d& pl, bool withZ, Buffers& buf, List& list) {
  const int n = pl.numFitPoints();
  // Numbering continues across polylines that share a buffer: after four stored points the next
  // polyline starts at 5.
  const int first = buf.pointCount + 1;
  for (int i = 0; i < n; ++i) {
    const ZcGePoint3d p = pl.fitPointAt(i);
    list.add(buf.addPoint(p.x, p.y, withZ ? p.z : 0.0));
  }
  if (n == 0 || !pl.isClosed(ZcGeContext::gTol)) return;
  if (pl.fitPointAt(n - 1).isEqualTo(pl.fitPointAt(0), ZcGeContext::gTol)) {
    // A square given as A B C D A is first listed as 1 2 3 4 5 and becomes 1 2 3 4 1, with
    // pointCount going from 5 to 4. The next point added then reuses the freed slot.
    list.items[static_cast<size_t>(list.count - 1)] = first;
    --buf.pointCount;
  } else {
    // Here the last point is distinct and must stay, so a closed A B C D becomes 1 2 3 4 1 with
    // all four points kept.
    list.add(first);
  }
}

// Runs of point numbers separated by entries of 0 or less; each run of two
// points or more handed to make(points). A number past the points in the
// buffer also ends a run: reading it would go outside the buffer.
template <class Point, class Make>
void eachRun(const List& list, const Buffers& buf, int count, Make make) {
  // For 1 2 3 0 7 8 0 9 in a buffer of nine points, make gets points 1 2 3 and then 7 8, and the
  // single 9 is dropped. The vector is reused for the next run, so make must copy what it keeps.
  std::vector<Point> run;
  auto flush = [&]() {
    if (run.size() >= 2) make(run);
    run.clear();
  };
  for (int i = 0; i < count; ++i) {
    const int n = list.items[static_cast<size_t>(i)];
    if (n <= 0 || n > buf.pointCount) {
      flush();
      continue;
    }
    // Number n sits at slot n - 1: number 3 with three values per point starts at offset 6.
    const double* p = &buf.coords[static_cast<size_t>(n - 1) * buf.vpp];
    if constexpr (std::is_same_v<Point, ZcGePoint3d>)
      run.emplace_back(p[0], p[1], buf.vpp > 2 ? p[2] : 0.0);
    else
      run.emplace_back(p[0], p[1]);
  }
  // A list that ends on a point has no separator to close its last run.
  flush();
}

// The polylines are created with new and stored as untyped pointers. Nothing here deletes them, so
// the caller has to cast them back to ZcGePolyline3d and free them.
void appendPolylines3d(const List& list, const Buffers& buf, int count, ZcArray<void*>& out) {
  eachRun<ZcGePoint3d>(list, buf, count, [&](const std::vector<ZcGePoint3d>& run) {
    ZcGePoint3dArray pts;
    for (const ZcGePoint3d& p : run) pts.append(p);
    out.append(new ZcGePolyline3d(pts));
  });
}

// Ten input points give 2100 slots, which covers the input, the closing number of each ring and
// spare room for what the native calls add.
int capacityFor(int points) { return points * 10 + 2000; }

}  // namespace

// The tolerance goes to the native calls of the two polyline3d clipping methods and of point
// location. Whether a ring is closed is decided by the global Ge tolerance instead.
KxMtMathematics::KxMtMathematics() : mTolerance(0.0001) {}
KxMtMathematics::~KxMtMathematics() = default;

// Returns 0 on success, 1 or 2 for a contour or object with too few points, 3 for an empty result,
// and a negative code naming the native step that failed. Success does not promise a piece, since
// runs of a single point are dropped.
int KxMtMathematics::kxmtClippingObject(const ZcGePolyline3d& contour, const ZcGePolyline3d& object,
                                        ZcArray<void*>& pieces) {
  if (contour.numFitPoints() <= 2) return 1;
  if (object.numFitPoints() < 2) return 2;
  // Codes 1 and 2 leave the array as it was, while later failures leave it empty. Shortening the
  // array does not delete the polylines it pointed to.
  pieces.setLogicalLength(0);
  const int N = capacityFor(contour.numFitPoints() + object.numFitPoints());
  Buffers buf(N, 3);
  std::vector<signed char> flags(static_cast<size_t>(N), 0);
  List cl(N), ol(N);
  addPolyline(contour, true, buf, cl);
  addPolyline(object, true, buf, ol);
  // Native arguments are passed by address and so need variables. The column positions count from
  // 1, and iz = 3 includes the heights stored by addPolyline.
  int vpp = 3, ix = 1, iy = 2, iz = 3, cap = N;
  double tol = mTolerance;
  auto& t = kxNative();
  // Both lists pass through this routine before the clipping call, and share one buffer. Since
  // pointCount and the list counts go in by address, each later call continues from the values
  // left by the one before.
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRLI(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                   cl.items.data(), &cl.count, &cap, &tol)) != 0)
    return -10;
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRLI(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                   ol.items.data(), &ol.count, &cap, &tol)) != 0)
    return -11;
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRI(buf.coords.data(), &vpp, &ix, &iy, cl.items.data(), &cl.count)) != 0)
    return -20;
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_J_STRL(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap, flags.data(), &tol,
                                 cl.items.data(), &cl.count, &cap, ol.items.data(), &ol.count, &cap)) != 0)
    return -30;
  // Counts a routine reports are kept within the buffers: past them the reading would leave the buffers.
  const int count = std::clamp(ol.count, 0, N);
  // eachRun checks numbers against pointCount, so it has to be limited before the pieces are read:
  // with N = 2100, a reported 5000 becomes 2100.
  buf.pointCount = std::clamp(buf.pointCount, 0, N);
  if (count < 2) return 3;
  appendPolylines3d(ol, buf, count, pieces);
  return 0;
}

// Works in plan: heights are stored as 0 and iz = 0 is passed. Both inputs need at least three fit
// points, and the return codes follow the pattern of kxmtClippingObject.
int KxMtMathematics::kxmtClippingContour(const ZcGePolyline3d& first, const ZcGePolyline3d& second,
                                         ZcArray<void*>& contours) {
  if (first.numFitPoints() <= 2) return 1;
  if (second.numFitPoints() <= 2) return 2;
  contours.setLogicalLength(0);
  const int N = capacityFor(first.numFitPoints() + second.numFitPoints());
  Buffers buf(N, 3);
  List fl(N), sl(N), rl(N);
  addPolyline(first, false, buf, fl);
  addPolyline(second, false, buf, sl);
  int vpp = 3, ix = 1, iy = 2, iz = 0, cap = N, pairCap = N;
  double tol = mTolerance;
  // Holds two integers for each of the pairCap entries announced to the routine.
  std::vector<int> pairs(2 * static_cast<size_t>(N), 0);
  auto& t = kxNative();
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRLI(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                   fl.items.data(), &fl.count, &cap, &tol)) != 0)
    return -10;
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRLI(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                   sl.items.data(), &sl.count, &cap, &tol)) != 0)
    return -11;
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CR1S(buf.coords.data(), &vpp, &ix, &iy, &buf.pointCount, &cap, fl.items.data(),
                                  &fl.count, &cap, sl.items.data(), &sl.count, &cap, rl.items.data(), &rl.count, &cap,
                                  &tol, pairs.data(), &pairCap)) != 0)
    return -20;
  // Counts a routine reports are kept within the buffers: past them the reading would leave the buffers.
  const int count = std::clamp(rl.count, 0, N);
  buf.pointCount = std::clamp(buf.pointCount, 0, N);
  if (count <= 2) return 3;
  appendPolylines3d(rl, buf, count, contours);
  return 0;
}

// location is written only when the result is 0, 1 or 2. On every nonzero return the caller's old
// value stays.
int KxMtMathematics::kxmtPointLocationContour(const ZcGePolyline3d& contour, const ZcGePoint3d& point,
                                              int& location) {
  if (contour.numFitPoints() <= 2) return 1;
  const int N = capacityFor(contour.numFitPoints());
  Buffers buf(N, 3);
  List cl(N);
  addPolyline(contour, false, buf, cl);
  int vpp = 3, ix = 1, iy = 2, iz = 0, cap = N;
  double tol = mTolerance, px = point.x, py = point.y;
  auto& t = kxNative();
  if (KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                     t.KX_JJ_CRLI(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                   cl.items.data(), &cl.count, &cap, &tol)) != 0)
    return -10;
  const int where = KX_NATIVE_CALL(
      kKxMtMathematicsUnit, kxnum::kThrewMark,
      t.KX_MM_KKKA(cl.items.data(), &cl.count, buf.coords.data(), &vpp, &ix, &iy, &px, &py, &tol));
  if (where < 0 || where > 2) return -20;
  location = where;
  return 0;
}

// Returns 1 and overwrites X and Y of both ends when the native status is 0 and flag is 1.
// Otherwise it returns 0 and leaves the points alone; Z is kept in either case.
int KxMtMathematics::kxmtClipLine(const ZcGeBoundBlock2d& box, ZcGePoint3d& start, ZcGePoint3d& end) {
  ZcGePoint2d lo, hi;
  box.getMinMaxPoints(lo, hi);
  double xmin = lo.x, ymin = lo.y, xmax = hi.x, ymax = hi.y;
  double sx = start.x, sy = start.y, ex = end.x, ey = end.y;
  int i1 = 0, flag = 0, i2 = 0;
  double a[4] = {}, c[4] = {}, b[4] = {};
  const int st = KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                                kxNative().KX_J_CLP1(&xmin, &ymin, &xmax, &ymax, &sx, &sy, &ex, &ey, &i1, &a[0],
                                                     &a[1], &a[2], &a[3], &flag, &c[0], &c[1], &c[2], &c[3], &i2,
                                                     &b[0], &b[1], &b[2], &b[3]));
  if (st != 0 || flag != 1) return 0;
  start.x = c[0];
  start.y = c[1];
  end.x = c[2];
  end.y = c[3];
  return 1;
}

// Success is 1 and failure 0, the reverse of kxmtClippingObject. The pieces are ZcGePolyline2d
// objects owned by the caller, so they must not be cast to the 3d type.
int KxMtMathematics::kxmtClipPlines(const ZcArray<ZcGePoint2d>& polygon, const ZcArray<ZcGePoint2d>& polyline,
                                    ZcArray<void*>& pieces, bool inside) {
  if (polygon.length() <= 2 || polyline.length() < 2) return 0;
  pieces.setLogicalLength(0);
  const int N = capacityFor(polygon.length() + polyline.length());
  Buffers buf(N, 2);
  List pg(N), pl(N), in(N), out(N);
  for (const ZcGePoint2d& p : polygon) pg.add(buf.addPoint(p.x, p.y, 0.0));
  // The polygon is always a ring.
  if (polygon.last().isEqualTo(polygon.first(), ZcGeContext::gTol)) {
    // The polygon is the first thing in the buffer, so its ring starts at number 1. Dropping the
    // repeated point must come before the polyline is added, because the polyline takes over that
    // slot.
    pg.items[static_cast<size_t>(pg.count - 1)] = 1;
    --buf.pointCount;
  } else {
    pg.add(1);
  }
  for (const ZcGePoint2d& p : polyline) pl.add(buf.addPoint(p.x, p.y, 0.0));
  int vpp = 2, ix = 1, iy = 2, iz = 0, cap = N;
  const int st = KX_NATIVE_CALL(kKxMtMathematicsUnit, kxnum::kThrewMark,
                                kxNative().KX_J_CLP3(buf.coords.data(), &vpp, &ix, &iy, &iz, &buf.pointCount, &cap,
                                                     pg.items.data(), &pg.count, pl.items.data(), &pl.count,
                                                     in.items.data(), &in.count, &cap, out.items.data(), &out.count,
                                                     &cap));
  if (st != 0) return 0;
  // One native call fills both lists, and inside merely selects which of them is turned into
  // pieces.
  const List& chosen = inside ? in : out;
  // Counts a routine reports are kept within the buffers: past them the reading would leave the buffers.
  const int count = std::clamp(chosen.count, 0, N);
  buf.pointCount = std::clamp(buf.pointCount, 0, N);
  if (count < 2) return 0;
  eachRun<ZcGePoint2d>(chosen, buf, count, [&](const std::vector<ZcGePoint2d>& run) {
    ZcGePoint2dArray pts;
    for (const ZcGePoint2d& p : run) pts.append(p);
    pieces.append(new ZcGePolyline2d(pts));
  });
  return 1;
}

int KxMtMathematics::kxmtClipPlines(const ZcGePolyline2d& polygon, const ZcGePolyline2d& polyline,
                                    ZcArray<void*>& pieces, bool inside) {
  if (polygon.numFitPoints() <= 2 || polyline.numFitPoints() < 2) return 0;
  // Local arrays are used so that a closing point can be appended. The size check above also
  // guarantees that first and last exist.
  ZcArray<ZcGePoint2d> pg(polygon.fitPoints()), pl(polyline.fitPoints());
  const bool closed = polygon.isClosed(ZcGeContext::gTol);
  if (closed || !pg.last().isEqualTo(pg.first(), ZcGeContext::gTol)) pg.append(pg.first());
  return kxmtClipPlines(pg, pl, pieces, inside);
}

// Gives vertices that agree in X and Y within the tolerance one shared index into points. Z is not
// compared, so the first vertex met supplies the stored height.
void KxMtMathematics::kxmtGetCartogramPolygonsTopologyIndexes(const ZcArray<ZcGePolyline3d>& polygons,
                                                               ZcArray<ZcGePoint3d>& points, ZcArray<int>& indexes,
                                                               double tolerance) {
  struct Vertex {
    double x, y, z;
    // Position in points, which differs from the position in sorted once vertices are inserted out
    // of order.
    int index;
  };
  std::vector<Vertex> sorted;  // by x, then y, values within tolerance equal
  std::vector<int> contributions;
  const double tol = tolerance;
  for (const ZcGePolyline3d& polygon : polygons) {
    for (int i = 0; i < polygon.numFitPoints(); ++i) {
      const ZcGePoint3d p = polygon.fitPointAt(i);
      size_t at = 0;
      int match = -1;
      if (sorted.empty() || p.x < sorted.front().x - tol) {
        at = 0;
      } else if (p.x > sorted.back().x + tol) {
        at = sorted.size();
      } else {
        // Binary search with X deciding first and Y breaking ties. With a tolerance of 0.01, X
        // values 5.000 and 5.004 count as equal, so Y is compared next.
        size_t lo = 0, hi = sorted.size();
        while (lo < hi) {
          const size_t mid = lo + (hi - lo) / 2;
          const Vertex& v = sorted[mid];
          if (p.x < v.x - tol) {
            hi = mid;
          } else if (p.x > v.x + tol) {
            lo = mid + 1;
          } else if (p.y < v.y - tol) {
            hi = mid;
          } else if (p.y > v.y + tol) {
            lo = mid + 1;
          } else {
            match = v.index;
            break;
          }
        }
        // Without a match, lo is the place where inserting keeps the list sorted for the next
        // search.
        at = lo;
      }
      if (match < 0) {
        // append returns the new element's index, so entries already in points shift the numbering
        // but are not searched for matches.
        match = points.append(p);
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), Vertex{p.x, p.y, p.z, match});
      }
      contributions.push_back(match);
    }
    // Ends each polygon, even one without points. Indexes are never negative, so the marker cannot
    // be mistaken for one.
    contributions.push_back(INT_MIN);
  }
  const int n = static_cast<int>(contributions.size());
  if (indexes.length() > n) indexes.setLogicalLength(n);
  indexes.setPhysicalLength(indexes.length() + n);
  for (int v : contributions) indexes.append(v);
}
