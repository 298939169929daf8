// The planar machinery behind the clipping routines: the coordinate buffer
// with its layout, point-number lists, rings and regions (even-odd), point
// location with a boundary tolerance, splitting of segments where they cross
// a region's boundary, and the intersection of two regions.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kxn::clip {

struct V2 {
  double x = 0.0, y = 0.0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(double s, V2 a) { return {s * a.x, s * a.y}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
inline double norm(V2 a) { return std::hypot(a.x, a.y); }

enum Status { kOk = 0, kInvalid = 1, kBadNumber = 2, kFull = 3, kNoArea = 4 };
enum class Location { Outside = 0, Inside = 1, On = 2 };

struct ClipLayout {
  int vpp = 0, ix = 0, iy = 0, iz = 0;
};
// Reads and checks a layout; iz may be null (no z).
bool readLayout(const int* vpp, const int* ix, const int* iy, const int* iz, ClipLayout& out);

// The caller's coordinate buffer: `count` points in use out of `capacity`.
class PointBuffer {
public:
  PointBuffer(double* coords, ClipLayout layout, int count, int capacity)
      : mCoords(coords), mLayout(layout), mCount(count), mCapacity(capacity) {}
  bool valid(int number) const { return number >= 1 && number <= mCount; }
  V2 xy(int number) const {
    const double* p = mCoords + static_cast<std::int64_t>(number - 1) * mLayout.vpp;
    return {p[mLayout.ix - 1], p[mLayout.iy - 1]};
  }
  double z(int number) const {
    return mLayout.iz > 0 ? mCoords[static_cast<std::int64_t>(number - 1) * mLayout.vpp + mLayout.iz - 1] : 0.0;
  }
  bool hasZ() const { return mLayout.iz > 0; }
  // Appends a point (other values of the point zero); its number, or 0 when
  // the buffer is full.
  int append(V2 p, double z);
  int count() const { return mCount; }

private:
  double* mCoords;
  ClipLayout mLayout;
  int mCount;
  int mCapacity;
};

// The chains of a list (entries of 0 or less separate them; empty chains
// are skipped).
std::vector<std::vector<int>> readChains(const int* list, int count);
// True when every number of the chains names a point of the buffer.
bool numbersValid(const std::vector<std::vector<int>>& chains, const PointBuffer& points);

struct Ring {
  std::vector<V2> p;
  std::vector<int> number;
  double area() const;  // signed, counter-clockwise positive
  void reverse();
};

// A ring from a chain: a closing number (or a last point that coincides with
// the first) is dropped, points repeated one after the other are dropped.
// False when fewer than three points remain or the ring bounds no area.
bool makeRing(const std::vector<int>& chain, const PointBuffer& points, double tol, Ring& ring);

struct Segment {
  V2 a, b;
  double minX, minY, maxX, maxY;
};

// A region bounded by rings (even-odd rule).
class Region {
public:
  Region(std::vector<Ring> rings, double tol);
  const std::vector<Ring>& rings() const { return mRings; }
  const std::vector<Segment>& segments() const { return mSegments; }
  bool empty() const { return mRings.empty(); }
  Location locate(V2 p) const;
  // Outer rings counter-clockwise, holes (inside an odd number of other
  // rings) clockwise.
  void orient();
  // True when a boundary segment passes within tol of p running in the
  // direction dir (its interior on the same side as for dir).
  bool boundaryRunsAlong(V2 p, V2 dir) const;

private:
  void buildSegments();
  std::vector<Ring> mRings;
  std::vector<Segment> mSegments;
  double mTol;
};

double distanceToSegment(V2 p, V2 a, V2 b);

// Parameters in (0, 1) at which segment a-b meets the boundary segments
// (crossings, touching vertices, ends of overlaps), sorted, without repeats
// closer than tol along the segment.
void boundaryParams(V2 a, V2 b, const std::vector<Segment>& boundary, double tol, std::vector<double>& out);

// Writes runs of point numbers into a list, separated by 0, never past its
// capacity.
class RunWriter {
public:
  RunWriter(int* list, int capacity) : mList(list), mCapacity(capacity) {}
  void piece(int from, int to, bool keep);
  void flush();
  int count() const { return mCount; }
  bool overflow() const { return mOverflow; }

private:
  void put(int v);
  int* mList;
  int mCapacity;
  int mCount = 0;
  bool mOverflow = false;
  std::vector<int> mRun;
};

// Splits the chains at the region's boundary and hands every piece, with its
// location, to sink(from, to, location); sink.endChain() after each chain.
// Crossing points are appended to the buffer with z interpolated. Returns
// kOk or kFull.
template <class Sink>
int splitChains(const std::vector<std::vector<int>>& chains, PointBuffer& points, const Region& region, double tol,
                Sink& sink);

// Intersection of two regions as rings of point numbers (crossing points
// appended to the buffer); origin[i][k]: 1 first, 2 second, 3 crossing.
int intersectRegions(Region first, Region second, PointBuffer& points, double tol,
                     std::vector<std::vector<int>>& rings, std::vector<std::vector<int>>& origin);

// ---- template implementation ----

template <class Sink>
int splitChains(const std::vector<std::vector<int>>& chains, PointBuffer& points, const Region& region, double tol,
                Sink& sink) {
  std::vector<double> ts;
  std::vector<int> numbers;
  for (const std::vector<int>& chain : chains) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      const int na = chain[i], nb = chain[i + 1];
      const V2 a = points.xy(na), b = points.xy(nb);
      const double za = points.z(na), zb = points.z(nb);
      boundaryParams(a, b, region.segments(), tol, ts);
      numbers.assign(1, na);
      for (double t : ts) {
        const int n = points.append(a + t * (b - a), za + t * (zb - za));
        if (n == 0) return kFull;
        numbers.push_back(n);
      }
      numbers.push_back(nb);
      double t0 = 0.0;
      for (size_t k = 0; k + 1 < numbers.size(); ++k) {
        const double t1 = k < ts.size() ? ts[k] : 1.0;
        const V2 mid = a + (0.5 * (t0 + t1)) * (b - a);
        sink.piece(numbers[k], numbers[k + 1], region.locate(mid));
        t0 = t1;
      }
    }
    sink.endChain();
  }
  return kOk;
}

}  // namespace kxn::clip
