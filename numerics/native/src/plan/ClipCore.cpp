// Regions, point location, boundary splitting and region intersection.
#include "ClipCore.h"

#include <algorithm>
#include <limits>

namespace kxn::clip {

// Intersects two regions made of closed rings and writes the result as rings of numbers into a
// shared point buffer. Chains of point numbers are read from a zero-separated list, turned into
// rings without near-duplicate points, and gathered into a Region that can locate a point and
// orient its rings. intersectRegions then splits each boundary where it meets the other, keeps the
// pieces that bound the common area and links them into rings through merged nodes. One tolerance
// should serve all these steps, since each treats points closer than it as the same. Layout places
// and point numbers count from 1, and 0 means none.
bool readLayout(const int* vpp, const int* ix, const int* iy, const int* iz, ClipLayout& out) {
  if (!vpp || !ix || !iy) return false;
  out = {*vpp, *ix, *iy, iz ? *iz : 0};
  if (out.vpp < 2 || out.vpp > 64) return false;
  if (out.ix < 1 || out.ix > out.vpp || out.iy < 1 || out.iy > out.vpp || out.ix == out.iy) return false;
  if (out.iz < 0 || out.iz > out.vpp || (out.iz > 0 && (out.iz == out.ix || out.iz == out.iy))) return false;
  return true;
}

// Returns the new point's number, which is its 1-based position, or 0 when the buffer is full.
// Fields other than the coordinates are set to 0.
int PointBuffer::append(V2 p, double z) {
  if (mCount >= mCapacity) return 0;
  double* q = mCoords + static_cast<std::int64_t>(mCount) * mLayout.vpp;
  for (int i = 0; i < mLayout.vpp; ++i) q[i] = 0.0;
  q[mLayout.ix - 1] = p.x;
  q[mLayout.iy - 1] = p.y;
  if (mLayout.iz > 0) q[mLayout.iz - 1] = std::isfinite(z) ? z : 0.0;
  return ++mCount;
}

// Any value of 0 or less ends a chain, repeated separators add no empty chain, and the last chain
// needs no terminator: 1 2 3 0 0 4 5 gives {1,2,3} and {4,5}.
std::vector<std::vector<int>> readChains(const int* list, int count) {
  std::vector<std::vector<int>> chains;
  std::vector<int> current;
  for (int i = 0; i < count; ++i) {
    if (list[i] <= 0) {
      if (!current.empty()) chains.push_back(std::move(current));
      // A moved-from vector has no specified content, so it is emptied before the next chain uses
      // it.
      current.clear();
    } else {
      current.push_back(list[i]);
    }
  }
  if (!current.empty()) chains.push_back(std::move(current));
  return chains;
}

// makeRing does no such test itself, so chains should pass here before they are handed to it.
bool numbersValid(const std::vector<std::vector<int>>& chains, const PointBuffer& points) {
  for (const auto& chain : chains)
    for (int n : chain)
      if (!points.valid(n)) return false;
  return true;
}

// Signed shoelace sum, positive for a counter-clockwise ring. The index wraps round, so the first
// point is not repeated at the end.
double Ring::area() const {
  double a = 0.0;
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
  return 0.5 * a;
}

// Both arrays turn together, because number[i] is the point number of p[i].
void Ring::reverse() {
  std::reverse(p.begin(), p.end());
  std::reverse(number.begin(), number.end());
}

// Returns false for a non-finite point, fewer than three distinct points or a sliver, and may then
// leave the ring partly filled.
bool makeRing(const std::vector<int>& chain, const PointBuffer& points, double tol, Ring& ring) {
  ring.p.clear();
  ring.number.clear();
  for (int n : chain) {
    const V2 q = points.xy(n);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    // Compares with the last point kept, not the last one read, so a run of tiny steps cannot
    // creep along unnoticed. The first point of a cluster keeps its number.
    if (!ring.p.empty() && norm(q - ring.p.back()) <= tol) continue;
    ring.p.push_back(q);
    ring.number.push_back(n);
  }
  // A chain may repeat its first point to close itself; the closing edge is implied here, so the
  // repeat is removed.
  while (ring.p.size() > 1 && norm(ring.p.back() - ring.p.front()) <= tol) {
    ring.p.pop_back();
    ring.number.pop_back();
  }
  if (ring.p.size() < 3) return false;
  double extent = 0.0;
  for (const V2& q : ring.p) extent = std::max(extent, norm(q - ring.p.front()));
  // Rejects rings that are thin for their size. A strip of 100 by 0.001 has area 0.1, which at a
  // tolerance of 0.01 is below 0.01 * 100 = 1.
  return std::fabs(ring.area()) > tol * extent;
}

double distanceToSegment(V2 p, V2 a, V2 b) {
  const V2 d = b - a;
  const double len2 = dot(d, d);
  // A segment of no length takes t = 0, which gives the distance to a.
  double t = len2 > 0.0 ? dot(p - a, d) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return norm(p - (a + t * d));
}

Region::Region(std::vector<Ring> rings, double tol) : mRings(std::move(rings)), mTol(tol) { buildSegments(); }

// The segments are copies of the ring points in ring direction, so they have to be rebuilt
// whenever a ring is reversed.
void Region::buildSegments() {
  mSegments.clear();
  for (const Ring& r : mRings) {
    const size_t n = r.p.size();
    for (size_t i = 0; i < n; ++i) {
      const V2 a = r.p[i], b = r.p[(i + 1) % n];
      mSegments.push_back({a, b, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
  }
}

// Being within the tolerance of any segment wins over inside and outside. Otherwise crossings of a
// ray towards +x are counted over every ring together, so holes come out right whichever way the
// rings run.
Location Region::locate(V2 p) const {
  bool inside = false;
  for (const Segment& s : mSegments) {
    if (p.x >= s.minX - mTol && p.x <= s.maxX + mTol && p.y >= s.minY - mTol && p.y <= s.maxY + mTol &&
        distanceToSegment(p, s.a, s.b) <= mTol)
      return Location::On;
    // Crossing number with the half-open rule on y.
    if ((s.a.y > p.y) != (s.b.y > p.y)) {
      const double x = s.a.x + (p.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
      if (x > p.x) inside = !inside;
    }
  }
  return inside ? Location::Inside : Location::Outside;
}

// Makes outer rings counter-clockwise and holes clockwise, so the interior lies to the left of
// every edge. A ring inside an odd number of others is a hole; an island within a hole has depth 2
// and counts as outer.
void Region::orient() {
  for (size_t i = 0; i < mRings.size(); ++i) {
    int depth = 0;
    const V2 probe = mRings[i].p.front();
    for (size_t j = 0; j < mRings.size(); ++j) {
      if (j == i) continue;
      Region single({mRings[j]}, mTol);
      if (single.locate(probe) == Location::Inside) ++depth;
    }
    const bool hole = depth % 2 == 1;
    const double a = mRings[i].area();
    if ((a > 0.0) == hole) mRings[i].reverse();
  }
  buildSegments();
}

// True if p lies on a segment that points the same way as dir, to within a sine of 1e-6. Because
// interiors lie to the left, the same direction means both regions are on the same side of the
// shared line.
bool Region::boundaryRunsAlong(V2 p, V2 dir) const {
  for (const Segment& s : mSegments) {
    if (distanceToSegment(p, s.a, s.b) > mTol) continue;
    const V2 e = s.b - s.a;
    const double le = norm(e), ld = norm(dir);
    if (le == 0.0 || ld == 0.0) continue;
    if (std::fabs(cross(e, dir)) <= 1e-6 * le * ld && dot(e, dir) > 0.0) return true;
  }
  return false;
}

// Fills out with the rising parameters, strictly between the ends, at which a-b has to be split.
// The ends are left out because the caller adds them as nodes.
void boundaryParams(V2 a, V2 b, const std::vector<Segment>& boundary, double tol, std::vector<double>& out) {
  out.clear();
  const V2 d = b - a;
  const double len2 = dot(d, d);
  if (!(len2 > 0.0)) return;
  const double len = std::sqrt(len2);
  // The tolerance in units of the parameter: 0.01 on a segment of length 10 is 0.001.
  const double tEps = tol / len;
  const double minX = std::min(a.x, b.x) - tol, maxX = std::max(a.x, b.x) + tol;
  const double minY = std::min(a.y, b.y) - tol, maxY = std::max(a.y, b.y) + tol;
  for (const Segment& s : boundary) {
    if (s.maxX < minX || s.minX > maxX || s.maxY < minY || s.minY > maxY) continue;
    // Boundary vertices on the segment (touching points, ends of overlaps).
    for (V2 v : {s.a, s.b})
      if (distanceToSegment(v, a, b) <= tol) out.push_back(dot(v - a, d) / len2);
    const V2 e = s.b - s.a;
    const double le = norm(e);
    const double den = cross(d, e);
    // The test is relative to both lengths, so it depends on the angle alone. Near-parallel pairs
    // are left to the vertex test above, which finds the ends of an overlap.
    if (std::fabs(den) > 1e-12 * len * le) {
      const double t = cross(s.a - a, e) / den;
      const double u = cross(s.a - a, d) / den;
      const double uEps = le > 0.0 ? tol / le : 0.0;
      if (t > -tEps && t < 1.0 + tEps && u >= -uEps && u <= 1.0 + uEps) out.push_back(t);
    }
  }
  std::sort(out.begin(), out.end());
  std::vector<double> kept;
  double last = 0.0;  // the start of the segment
  for (double t : out) {
    // One meeting is often found several times, as a vertex and as a crossing. Dropping values
    // within tEps of the last kept one, or of either end, avoids pieces shorter than the
    // tolerance.
    if (!std::isfinite(t) || t - last <= tEps || t >= 1.0 - tEps) continue;
    kept.push_back(t);
    last = t;
  }
  out.swap(kept);
}

void RunWriter::put(int v) {
  if (mCount < mCapacity)
    mList[mCount++] = v;
  else
    mOverflow = true;
}

// While a run is open only `to` is added, so each kept piece has to start where the previous one
// ended. Keeping 1-2 and 2-3, dropping 3-4, keeping 4-5 and then flushing writes 1 2 3 0 4 5 to an
// empty list.
void RunWriter::piece(int from, int to, bool keep) {
  if (!keep) {
    flush();
    return;
  }
  if (mRun.empty()) mRun.push_back(from);
  mRun.push_back(to);
}

void RunWriter::flush() {
  if (mRun.size() >= 2) {
    // The 0 goes before a run rather than after it, so the list does not end with a separator.
    if (mCount > 0) put(0);
    for (int n : mRun) put(n);
  }
  mRun.clear();
}

namespace {

// Points merged within a tolerance, found through a hash grid.
class NodePool {
public:
  // Cells are twice the tolerance wide, so points within it lie in the same or adjoining cells and
  // a 3 by 3 search finds them. The tiny minimum avoids division by zero for a tolerance of 0.
  explicit NodePool(double tol) : mTol(tol), mCell(std::max(tol, 1e-300) * 2.0) {}
  struct Node {
    V2 p;
    int number = 0;  // point number in the buffer, 0 until known
    int origin = 0;  // 1 first region, 2 second, 3 crossing
  };
  int node(V2 p, int number, int origin) {
    const std::int64_t cx = cell(p.x), cy = cell(p.y);
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        auto it = mGrid.find(key(i, j));
        if (it == mGrid.end()) continue;
        for (int id : it->second)
          if (norm(mNodes[id].p - p) <= mTol) {
            // A crossing that turns out to be a vertex takes over its number and origin. A node
            // that already has a number keeps it, so where vertices of both regions coincide the
            // first one entered wins.
            if (mNodes[id].number == 0 && number > 0) {
              mNodes[id].number = number;
              mNodes[id].origin = origin;
            }
            return id;
          }
      }
    const int id = static_cast<int>(mNodes.size());
    mNodes.push_back({p, number, origin});
    mGrid[key(cx, cy)].push_back(id);
    return id;
  }
  // The reference is good only until node() adds another node, which may move the storage.
  Node& at(int id) { return mNodes[id]; }

private:
  std::int64_t cell(double v) const {
    const double c = std::floor(v / mCell);
    return static_cast<std::int64_t>(std::clamp(c, -1.0e9, 1.0e9));
  }
  static std::int64_t key(std::int64_t i, std::int64_t j) { return (i + 2000000000LL) * 4000000001LL + j; }
  double mTol;
  double mCell;
  std::vector<Node> mNodes;
  std::unordered_map<std::int64_t, std::vector<int>> mGrid;
};

// A directed edge between pool ids, with the interior on its left; `used` marks it as taken by a
// chain.
struct Edge {
  int from, to;
  bool used = false;
};

// Splits every boundary edge of `self` where it meets `other`'s boundary and
// keeps the pieces that bound the intersection.
void collectEdges(const Region& self, const Region& other, int origin, bool keepSharedBoundary, double tol,
                  NodePool& pool, std::vector<Edge>& edges) {
  std::vector<double> ts;
  for (const Ring& r : self.rings()) {
    const size_t n = r.p.size();
    for (size_t i = 0; i < n; ++i) {
      const V2 a = r.p[i], b = r.p[(i + 1) % n];
      boundaryParams(a, b, other.segments(), tol, ts);
      std::vector<int> ids;
      ids.push_back(pool.node(a, r.number[i], origin));
      for (double t : ts) ids.push_back(pool.node(a + t * (b - a), 0, 3));
      ids.push_back(pool.node(b, r.number[(i + 1) % n], origin));
      double t0 = 0.0;
      for (size_t k = 0; k + 1 < ids.size(); ++k) {
        // ids holds both ends as well, so piece k runs from the previous parameter to ts[k] and
        // the last piece to 1. For ts = {0.25, 0.5} the midpoints are 0.125, 0.375 and 0.75.
        const double t1 = k < ts.size() ? ts[k] : 1.0;
        const V2 mid = a + (0.5 * (t0 + t1)) * (b - a);
        t0 = t1;
        // Both ends merged into one node, and the edge would lead back to itself.
        if (ids[k] == ids[k + 1]) continue;
        // The piece has no crossing inside it, so its midpoint speaks for the whole of it.
        const Location loc = other.locate(mid);
        const bool keep = loc == Location::Inside ||
                          (loc == Location::On && keepSharedBoundary && other.boundaryRunsAlong(mid, b - a));
        if (keep) edges.push_back({ids[k], ids[k + 1]});
      }
    }
  }
}

// Clockwise angle from direction a to direction b in (0, 2 pi].
double clockwiseAngle(V2 a, V2 b) {
  // Swapping the arguments of cross makes the angle clockwise: from (1,0) to (0,-1) is pi / 2.
  // Equal directions become a full turn, so doubling straight back is the last choice.
  double t = std::atan2(cross(b, a), dot(a, b));
  if (t <= 0.0) t += 2.0 * 3.14159265358979323846;
  return t;
}

}  // namespace

// Takes the regions by value because orienting them reverses rings. origin runs parallel to rings.
// Regions without common area give kOk and no rings; kFull can leave finished rings and appended
// points behind.
int intersectRegions(Region first, Region second, PointBuffer& points, double tol,
                     std::vector<std::vector<int>>& rings, std::vector<std::vector<int>>& origin) {
  rings.clear();
  origin.clear();
  first.orient();
  second.orient();
  NodePool pool(tol);
  std::vector<Edge> edges;
  collectEdges(first, second, 1, false, tol, pool, edges);
  // Only this pass keeps shared boundary; keeping it in both would enter the same stretch twice.
  collectEdges(second, first, 2, true, tol, pool, edges);

  std::unordered_map<int, std::vector<int>> outgoing;
  for (size_t i = 0; i < edges.size(); ++i) outgoing[edges[i].from].push_back(static_cast<int>(i));

  // Follow edges with the interior on the left; at a vertex with several ways
  // on, take the first one clockwise from the way back, which keeps rings
  // that touch at a point apart.
  for (size_t s = 0; s < edges.size(); ++s) {
    if (edges[s].used) continue;
    edges[s].used = true;
    std::vector<int> ringNodes{edges[s].from};
    int current = static_cast<int>(s);
    bool closed = false;
    // Each step uses up an edge, so the count of edges is enough to bound the walk.
    for (size_t guard = 0; guard <= edges.size(); ++guard) {
      const int at = edges[current].to;
      if (at == edges[s].from) {
        closed = true;
        break;
      }
      ringNodes.push_back(at);
      const V2 back = pool.at(edges[current].from).p - pool.at(at).p;
      int best = -1;
      double bestAngle = 0.0;
      for (int e : outgoing[at]) {
        if (edges[e].used) continue;
        const double ang = clockwiseAngle(back, pool.at(edges[e].to).p - pool.at(at).p);
        if (best < 0 || ang < bestAngle) {
          best = e;
          bestAngle = ang;
        }
      }
      if (best < 0) break;  // an open end left by rounding: drop the chain
      edges[best].used = true;
      current = best;
    }
    if (!closed || ringNodes.size() < 3) continue;
    std::vector<int> numbers, from;
    for (int id : ringNodes) {
      auto& node = pool.at(id);
      // Crossings get a buffer point only when a finished ring needs them, and the number stays in
      // the node so that other rings through it reuse the same point.
      if (node.number == 0) {
        node.number = points.append(node.p, 0.0);
        if (node.number == 0) return kFull;
      }
      numbers.push_back(node.number);
      from.push_back(node.origin == 0 ? 3 : node.origin);
    }
    rings.push_back(std::move(numbers));
    origin.push_back(std::move(from));
  }
  return kOk;
}

}  // namespace kxn::clip
