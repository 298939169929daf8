// Union and differences of two regions bounded by contour lists.
//
// Both boundaries are split where they meet; every piece is kept or dropped
// by where its midpoint lies against the other region (and, on a shared
// boundary, whether the two boundaries run the same way), pieces that bound
// the result from the inside are turned round, and the kept pieces are
// chained into rings with the result's interior on their left.
#include <native/NativeRegions.h>

#include "ClipCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

using namespace kxn::clip;

namespace {

// The operations regionOp can run. SecondMinusFirst is FirstMinusSecond with the two roles swapped
// in ruleFor, so the regions are passed in the same order for each operation.
enum class Op { Union, FirstMinusSecond, SecondMinusFirst, Symmetric };

// A null or non-finite tolerance counts as 0, and a negative one is taken by its size: -0.01 works
// as 0.01.
double tolOf(const double* tol) { return tol && std::isfinite(*tol) ? std::fabs(*tol) : 0.0; }

// Passes when both pointers are set and 0 <= count <= capacity, so the caller may read count
// entries without leaving the list.
bool countOk(const int* count, const int* capacity) {
  return count && capacity && *count >= 0 && *capacity >= 0 && *count <= *capacity;
}

// Stops at the first chain that makeRing refuses, which leaves rings partly filled. The caller
// then gives up with kNoArea and uses none of them.
bool ringsOf(const std::vector<std::vector<int>>& chains, const PointBuffer& points, double tol,
             std::vector<Ring>& rings) {
  rings.clear();
  for (const auto& chain : chains) {
    Ring r;
    if (!makeRing(chain, points, tol, r)) return false;
    rings.push_back(std::move(r));
  }
  return true;
}

// Points merged within a tolerance, found through a hash grid.
class Nodes {
public:
  // Cells are twice the tolerance wide, so two points within the tolerance lie in the same cell or
  // in neighbouring ones. The floor of 1e-300 keeps the division in cell() from dividing by zero
  // when the tolerance is 0.
  explicit Nodes(double tol) : mTol(tol), mCell(std::max(tol, 1e-300) * 2.0) {}
  struct Node {
    V2 p;
    double z = 0.0;
    int number = 0;  // point number in the buffer, 0 until appended
    int origin = 0;  // 1 first region, 2 second, 3 crossing
  };
  // Returns the id of a node already within the tolerance, or makes a new one. The first point to
  // arrive fixes position and height; later ones within reach only share its id.
  int node(V2 p, double z, int number, int origin) {
    const std::int64_t cx = cell(p.x), cy = cell(p.y);
    // The nine cells around the point are searched because a neighbour just across a cell border
    // would otherwise be missed.
    for (std::int64_t i = cx - 1; i <= cx + 1; ++i)
      for (std::int64_t j = cy - 1; j <= cy + 1; ++j) {
        auto it = mGrid.find(key(i, j));
        if (it == mGrid.end()) continue;
        for (int id : it->second)
          if (norm(mNodes[id].p - p) <= mTol) {
            // A node first made by a crossing takes over the number and origin of an input point
            // that falls on it later. The ring then uses the existing buffer point, and no
            // duplicate is appended.
            if (mNodes[id].number == 0 && number > 0) {
              mNodes[id].number = number;
              mNodes[id].origin = origin;
            }
            return id;
          }
      }
    const int id = static_cast<int>(mNodes.size());
    mNodes.push_back({p, z, number, origin});
    mGrid[key(cx, cy)].push_back(id);
    return id;
  }
  // The reference lasts only until the next call of node(), which may grow the vector. combine
  // therefore makes its nodes first and reads them afterwards.
  Node& at(int id) { return mNodes[id]; }

private:
  // Clamping keeps the cast to an integer defined for very large quotients. Far points may then
  // share a border cell, but the distance test in node() still tells them apart.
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

// A directed piece of the result's boundary between two node ids. used is set once a chain has
// taken it, so no piece enters two rings.
struct Edge {
  int from, to;
  bool used = false;
};

// What becomes of a boundary piece of one region, given where it lies
// against the other: 0 dropped, 1 kept as it runs, -1 kept turned round.
struct Rule {
  // The first two values apply by the side the midpoint lies on; the last two apply on a shared
  // boundary, by whether both boundaries run the same way there.
  int outside, inside, onSame, onOpposite;
};

Rule ruleFor(Op op, bool firstRegion) {
  switch (op) {
    case Op::Union:
      // A shared boundary running the same way is kept once, from the first.
      return firstRegion ? Rule{1, 0, 1, 0} : Rule{1, 0, 0, 0};
    // The second region's boundary inside the first becomes a border of what remains, so it is
    // turned round. Where the boundaries run opposite ways the regions lie on different sides, and
    // the first one's border stays, taken once.
    case Op::FirstMinusSecond:
      return firstRegion ? Rule{1, 0, 0, 1} : Rule{0, -1, 0, 0};
    case Op::SecondMinusFirst:
      return firstRegion ? Rule{0, -1, 0, 0} : Rule{1, 0, 0, 1};
    // Both regions get the same rule. A shared boundary is dropped in either direction, because
    // the points on its two sides are both in the result or both out of it.
    case Op::Symmetric:
      return Rule{1, -1, 0, 0};
  }
  return Rule{0, 0, 0, 0};
}

// Cuts each edge of self where it meets other and files the kept pieces as directed edges. It runs
// once for each region, with the roles swapped and the same Nodes, so both sets of pieces meet in
// common ids.
void collect(const Region& self, const Region& other, int origin, const Rule& rule, double tol,
             const PointBuffer& points, Nodes& nodes, std::vector<Edge>& edges) {
  std::vector<double> ts;
  for (const Ring& r : self.rings()) {
    const size_t n = r.p.size();
    for (size_t i = 0; i < n; ++i) {
      const int na = r.number[i], nb = r.number[(i + 1) % n];
      const V2 a = r.p[i], b = r.p[(i + 1) % n];
      const double za = points.z(na), zb = points.z(nb);
      // The parameters are paired with the nodes by index below, so they must rise from a to b.
      // With ts = {0.25, 0.6} the pieces are 0 to 0.25, 0.25 to 0.6 and 0.6 to 1, tested at 0.125,
      // 0.425 and 0.8.
      boundaryParams(a, b, other.segments(), tol, ts);
      std::vector<int> ids;
      ids.push_back(nodes.node(a, za, na, origin));
      // A crossing takes its height from the edge being cut: between heights 10 and 20, t = 0.25
      // gives 12.5. It has number 0 until a finished ring needs it.
      for (double t : ts) ids.push_back(nodes.node(a + t * (b - a), za + t * (zb - za), 0, 3));
      ids.push_back(nodes.node(b, zb, nb, origin));
      double t0 = 0.0;
      for (size_t k = 0; k + 1 < ids.size(); ++k) {
        const double t1 = k < ts.size() ? ts[k] : 1.0;
        const V2 mid = a + (0.5 * (t0 + t1)) * (b - a);
        // Moved on before the skip below, so that the next piece starts at the right parameter
        // even when this one has collapsed.
        t0 = t1;
        // Both ends merged into one node, so the piece has no direction and would only make a loop
        // on itself.
        if (ids[k] == ids[k + 1]) continue;
        int what = 0;
        switch (other.locate(mid)) {
          case Location::Outside: what = rule.outside; break;
          case Location::Inside: what = rule.inside; break;
          case Location::On: what = other.boundaryRunsAlong(mid, b - a) ? rule.onSame : rule.onOpposite; break;
        }
        if (what > 0) edges.push_back({ids[k], ids[k + 1]});
        if (what < 0) edges.push_back({ids[k + 1], ids[k]});
      }
    }
  }
}

// Clockwise angle from direction a to direction b in (0, 2 pi].
double clockwiseAngle(V2 a, V2 b) {
  // With a = (1, 0), b = (0, -1) gives a quarter turn, and b = (0, 1) gives -pi/2, which becomes 3
  // pi/2 below.
  double t = std::atan2(cross(b, a), dot(a, b));
  // A zero angle becomes a full turn, so going straight back the way the chain came is the last
  // choice.
  if (t <= 0.0) t += 2.0 * 3.14159265358979323846;
  return t;
}

int combine(Region first, Region second, Op op, PointBuffer& points, double tol,
            std::vector<std::vector<int>>& rings, std::vector<std::vector<int>>& origin) {
  // Both regions are brought to one orientation first. Comparing directions on shared boundaries
  // and turning pieces round in collect would mean nothing otherwise.
  first.orient();
  second.orient();
  Nodes nodes(tol);
  std::vector<Edge> edges;
  // The first region goes in first, so a vertex common to both regions keeps the first one's
  // number and is reported with origin 1.
  collect(first, second, 1, ruleFor(op, true), tol, points, nodes, edges);
  collect(second, first, 2, ruleFor(op, false), tol, points, nodes, edges);

  std::unordered_map<int, std::vector<int>> outgoing;
  for (size_t i = 0; i < edges.size(); ++i) outgoing[edges[i].from].push_back(static_cast<int>(i));

  // With the interior on the left, turning as sharply right as possible at a
  // vertex with several ways on keeps rings that touch at a point apart.
  for (size_t s = 0; s < edges.size(); ++s) {
    if (edges[s].used) continue;
    edges[s].used = true;
    std::vector<int> ringNodes{edges[s].from};
    int current = static_cast<int>(s);
    bool closed = false;
    // Each turn uses up a fresh edge, so the walk ends within edges.size() turns; the guard states
    // that bound outright.
    for (size_t guard = 0; guard <= edges.size(); ++guard) {
      const int at = edges[current].to;
      if (at == edges[s].from) {
        closed = true;
        break;
      }
      ringNodes.push_back(at);
      const V2 back = nodes.at(edges[current].from).p - nodes.at(at).p;
      int best = -1;
      double bestAngle = 0.0;
      for (int e : outgoing[at]) {
        if (edges[e].used) continue;
        // Two squares touch at (1, 1) and the chain arrives from (1, 0). The edge west is 90
        // degrees clockwise from the way back and the edge east 270, so west wins and the chain
        // stays on its own square.
        const double ang = clockwiseAngle(back, nodes.at(edges[e].to).p - nodes.at(at).p);
        if (best < 0 || ang < bestAngle) {
          best = e;
          bestAngle = ang;
        }
      }
      if (best < 0) break;  // an open end left by rounding: the chain is dropped
      edges[best].used = true;
      current = best;
    }
    // Two nodes only run there and back and enclose nothing.
    if (!closed || ringNodes.size() < 3) continue;
    std::vector<int> numbers, from;
    for (int id : ringNodes) {
      auto& node = nodes.at(id);
      // Crossings are appended only when a finished ring uses them. The number is stored in the
      // node, so another ring through the same crossing reuses it.
      if (node.number == 0) {
        node.number = points.append(node.p, node.z);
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

// Half the sum of cross products round the ring, positive when it runs counterclockwise: the unit
// square taken that way gives 1.
double signedArea(const std::vector<int>& ring, const PointBuffer& points) {
  double a = 0.0;
  for (size_t i = 0; i < ring.size(); ++i) a += cross(points.xy(ring[i]), points.xy(ring[(i + 1) % ring.size()]));
  return 0.5 * a;
}

int regionOp(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity, int* firstList,
             int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap, double* tol,
             int* resultList, int* resultCount, int* resultCap, int* pairs, int* pairCapacity, Op op,
             int* ringCount, int* holeCount) {
  ClipLayout lay;
  if (!coords || !firstList || !secondList || !resultList || !resultCount || !resultCap || *resultCap < 0 ||
      !pairs || !pairCapacity || *pairCapacity < 0 || !holeCount || !readLayout(vpp, ix, iy, iz, lay) ||
      !countOk(pointCount, capacity) || !countOk(firstCount, firstCap) || !countOk(secondCount, secondCap))
    return kInvalid;
  PointBuffer pts(coords, lay, *pointCount, *capacity);
  const double t = tolOf(tol);
  const auto firstChains = readChains(firstList, *firstCount);
  const auto secondChains = readChains(secondList, *secondCount);
  if (!numbersValid(firstChains, pts) || !numbersValid(secondChains, pts)) return kBadNumber;
  std::vector<Ring> firstRings, secondRings;
  if (!ringsOf(firstChains, pts, t, firstRings) || !ringsOf(secondChains, pts, t, secondRings)) return kNoArea;
  std::vector<std::vector<int>> rings, origin;
  const int st =
      combine(Region(std::move(firstRings), t), Region(std::move(secondRings), t), op, pts, t, rings, origin);
  *pointCount = pts.count();
  // The point count is already stored here, so points appended before the buffer ran full are
  // counted, while the result list is still untouched.
  if (st != kOk) return st;
  int n = 0, holes = 0;
  bool full = false;
  // Appends one entry to the list. Once the list is full, further entries are ignored and the call
  // ends with kFull; pairs is filled only for places within its own capacity.
  auto put = [&](int number, int from) {
    if (n >= *resultCap) {
      full = true;
      return;
    }
    resultList[n] = number;
    if (n < *pairCapacity) {
      pairs[2 * n] = from;
      pairs[2 * n + 1] = number;
    }
    ++n;
  };
  for (size_t r = 0; r < rings.size(); ++r) {
    // The interior lies on the left of every ring, so an outer ring has positive area and a hole
    // negative.
    if (signedArea(rings[r], pts) < 0.0) ++holes;
    // A 0 separates rings and each ring repeats its first point: rings 4 5 6 and 7 8 9 come out as
    // 4 5 6 4 0 7 8 9 7, nine entries.
    if (n > 0) put(0, 0);
    for (size_t k = 0; k < rings[r].size(); ++k) put(rings[r][k], origin[r][k]);
    put(rings[r].front(), origin[r].front());
  }
  *resultCount = n;
  *holeCount = holes;
  if (ringCount) *ringCount = static_cast<int>(rings.size());
  return full ? kFull : kOk;
}

}  // namespace

int KX_JJ_CR5R(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity, int* firstList,
               int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap, double* tol,
               int* resultList, int* resultCount, int* resultCap, int* pairs, int* pairCapacity, int* holeCount) {
  return regionOp(coords, vpp, ix, iy, iz, pointCount, capacity, firstList, firstCount, firstCap, secondList,
                  secondCount, secondCap, tol, resultList, resultCount, resultCap, pairs, pairCapacity, Op::Union,
                  nullptr, holeCount);
}

int KX_JJ_CR5P(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity, int* firstList,
               int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap, double* tol,
               int* resultList, int* resultCount, int* resultCap, int* pairs, int* pairCapacity, int* mode,
               int* ringCount, int* holeCount) {
  // The mode is checked before it is mapped, since the mapping below would take any value other
  // than 1 or 2 as the symmetric difference.
  if (!mode || !ringCount || *mode < 1 || *mode > 3) return kInvalid;
  const Op op = *mode == 1 ? Op::FirstMinusSecond : *mode == 2 ? Op::SecondMinusFirst : Op::Symmetric;
  return regionOp(coords, vpp, ix, iy, iz, pointCount, capacity, firstList, firstCount, firstCap, secondList,
                  secondCount, secondCap, tol, resultList, resultCount, resultCap, pairs, pairCapacity, op, ringCount,
                  holeCount);
}
