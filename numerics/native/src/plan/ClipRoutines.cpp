// The clipping and point-location routines over point-number lists.
#include <native/NativeClip.h>

#include "ClipCore.h"

#include <algorithm>
#include <cmath>

using namespace kxn::clip;

namespace {

// A null or non-finite tolerance counts as 0, and the sign is dropped, so -0.01 works as 0.01.
double tolOf(const double* tol) { return tol && std::isfinite(*tol) ? std::fabs(*tol) : 0.0; }

// Besides the range 0 <= count <= capacity this establishes that both pointers can be
// dereferenced, which the callers rely on afterwards.
bool countOk(const int* count, const int* capacity) {
  return count && capacity && *count >= 0 && *capacity >= 0 && *count <= *capacity;
}

// Rings of every chain of a contour list; false when one bounds no area.
bool ringsOf(const std::vector<std::vector<int>>& chains, const PointBuffer& points, double tol,
             std::vector<Ring>& rings) {
  // On failure the rings built so far stay in the vector; callers return kNoArea and discard them.
  rings.clear();
  for (const auto& chain : chains) {
    Ring r;
    if (!makeRing(chain, points, tol, r)) return false;
    rings.push_back(std::move(r));
  }
  return true;
}

// Extent of the points named by the chains, for a relative tolerance.
double extentOf(const std::vector<std::vector<int>>& chains, const PointBuffer& points) {
  // This is the largest absolute coordinate, not a width. Starting at 1.0 keeps the tolerance
  // derived from it at 1e-9 or more; a largest coordinate of 5000 gives 5e-6.
  double e = 1.0;
  for (const auto& chain : chains)
    for (int n : chain) {
      const V2 p = points.xy(n);
      if (std::isfinite(p.x)) e = std::max(e, std::fabs(p.x));
      if (std::isfinite(p.y)) e = std::max(e, std::fabs(p.y));
    }
  return e;
}

// z takes part only when the layout has one, since z() gives 0 for both points otherwise. A
// non-finite coordinate makes the comparison false, so such points count as different.
bool samePoint(const PointBuffer& pts, int a, int b, double tol) {
  const V2 d = pts.xy(a) - pts.xy(b);
  const double dz = pts.z(a) - pts.z(b);
  return std::sqrt(d.x * d.x + d.y * d.y + dz * dz) <= tol;
}

// Adapter between splitChains and one or two RunWriters. Each piece goes to both writers with
// opposite keep flags, so it is kept in exactly one of them.
struct SplitSink {
  RunWriter* inside;
  RunWriter* outside;  // may be null
  void piece(int from, int to, Location loc) {
    // Pieces that run along the boundary (On) count as inside.
    const bool in = loc != Location::Outside;
    inside->piece(from, to, in);
    if (outside) outside->piece(from, to, !in);
  }
  void endChain() {
    inside->flush();
    if (outside) outside->flush();
  }
};

}  // namespace

extern "C" {

// Removes near-repeated points from the chains of a list, in place. Coordinates are not changed,
// and the list is left as it was when an error is returned.
int KX_JJ_CRLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity, int* list,
               int* count, int* listCap, double* tol) {
  ClipLayout lay;
  if (!coords || !list || !readLayout(vpp, ix, iy, iz, lay) || !countOk(pointCount, capacity) ||
      !countOk(count, listCap))
    return kInvalid;
  const PointBuffer pts(coords, lay, *pointCount, *capacity);
  const auto chains = readChains(list, *count);
  if (!numbersValid(chains, pts)) return kBadNumber;
  const double t = tolOf(tol);
  std::vector<int> out;
  for (const auto& chain : chains) {
    // Closure is judged by equal numbers, not equal positions; two different numbers at one place
    // leave the chain open here.
    const bool closed = chain.size() > 1 && chain.back() == chain.front();
    std::vector<int> kept;
    for (int n : chain) {
      // The comparison is with the last point kept, not the one just before, so small steps cannot
      // add up unnoticed: with tolerance 1 and x = 0, 0.6, 1.2 the second point falls and the
      // third stays.
      if (!kept.empty() && samePoint(pts, n, kept.back(), t)) continue;
      kept.push_back(n);
    }
    // The closing number fell as a repeat of the point before it: that point
    // coincides with the first, so the closing number takes its place.
    if (closed && kept.size() > 1 && kept.back() != chain.front()) kept.back() = chain.front();
    // A chain whose points all coincide shrinks to a single number and disappears.
    if (kept.size() < 2) continue;
    // Separators go only between surviving chains. As the input had at least one separator there
    // too, the result is never longer than the input and fits back into the list.
    if (!out.empty()) out.push_back(0);
    out.insert(out.end(), kept.begin(), kept.end());
  }
  std::copy(out.begin(), out.end(), list);
  *count = static_cast<int>(out.size());
  return kOk;
}

// The list's numbers are taken as valid (the routine is not told the size of
// the coordinate buffer): callers clean a list with KX_JJ_CRLI first.
int KX_JJ_CRI(double* coords, int* vpp, int* ix, int* iy, int* list, int* count) {
  // Turns outer rings counter-clockwise and holes clockwise by reversing their numbers within the
  // list.
  ClipLayout lay;
  if (!coords || !list || !count || *count < 0 || !readLayout(vpp, ix, iy, nullptr, lay)) return kInvalid;
  // Chains as ranges of the list.
  std::vector<std::pair<int, int>> ranges;
  // Positions are recorded, not just numbers, because the reversal below works on the list itself.
  // Each range is half open, [i, j).
  for (int i = 0; i < *count;) {
    if (list[i] <= 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < *count && list[j] > 0) ++j;
    ranges.emplace_back(i, j);
    i = j;
  }
  // The largest number stands in for the unknown point count, so each number in the list passes as
  // valid; an empty list gives 0.
  int maxNumber = 0;
  for (int i = 0; i < *count; ++i) maxNumber = std::max(maxNumber, list[i]);
  const PointBuffer pts(coords, lay, maxNumber, maxNumber);
  std::vector<Ring> rings;
  for (const auto& [b, e] : ranges) {
    Ring r;
    // No reversal has happened yet, so the list is unchanged when a chain without area ends the
    // routine. It also keeps rings[i] and ranges[i] in step.
    if (!makeRing(std::vector<int>(list + b, list + e), pts, 0.0, r)) return kNoArea;
    rings.push_back(std::move(r));
  }
  for (size_t i = 0; i < rings.size(); ++i) {
    int depth = 0;
    // Nesting depth is the number of other rings that strictly contain the first point of ring i;
    // a point lying On another ring does not add to it.
    for (size_t j = 0; j < rings.size(); ++j)
      if (j != i && Region({rings[j]}, 0.0).locate(rings[i].p.front()) == Location::Inside) ++depth;
    const bool hole = depth % 2 == 1;
    // A reversal is due when the ring is a hole with positive area or an outer ring without it.
    // For a counter-clockwise square inside another, depth is 1 and its range is reversed. A
    // closing number survives: 1 2 3 1 becomes 1 3 2 1.
    if ((rings[i].area() > 0.0) == hole) std::reverse(list + ranges[i].first, list + ranges[i].second);
  }
  return kOk;
}

int KX_J_STRL(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
              signed char* flags, double* tol, int* contourList, int* contourCount, int* contourCap,
              int* objectList, int* objectCount, int* objectCap) {
  ClipLayout lay;
  if (!coords || !flags || !contourList || !objectList || !readLayout(vpp, ix, iy, iz, lay) ||
      !countOk(pointCount, capacity) || !countOk(contourCount, contourCap) || !countOk(objectCount, objectCap))
    return kInvalid;
  PointBuffer pts(coords, lay, *pointCount, *capacity);
  const double t = tolOf(tol);
  const auto contourChains = readChains(contourList, *contourCount);
  const auto objectChains = readChains(objectList, *objectCount);
  if (!numbersValid(contourChains, pts) || !numbersValid(objectChains, pts)) return kBadNumber;
  std::vector<Ring> rings;
  if (!ringsOf(contourChains, pts, t, rings)) return kNoArea;
  const Region region(std::move(rings), t);
  // Codes are 0 outside, 1 inside, 2 on the boundary. Only points named by the object chains are
  // written; entries of other points keep their values. This precedes the split, so appended
  // crossing points are not covered.
  for (const auto& chain : objectChains)
    for (int n : chain) flags[n - 1] = static_cast<signed char>(region.locate(pts.xy(n)));
  // The writer overwrites objectList, which works because objectChains already holds its own copy
  // of the numbers.
  RunWriter writer(objectList, *objectCap);
  // Without a second writer the pieces outside the region are dropped.
  SplitSink sink{&writer, nullptr};
  const int st = splitChains(objectChains, pts, region, t, sink);
  *objectCount = writer.count();
  *pointCount = pts.count();
  if (st != kOk) return st;
  return writer.overflow() ? kFull : kOk;
}

int KX_JJ_CR1S(double* coords, int* vpp, int* ix, int* iy, int* pointCount, int* capacity, int* firstList,
               int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap, int* resultList,
               int* resultCount, int* resultCap, double* tol, int* pairs, int* pairCapacity) {
  ClipLayout lay;
  // resultCount is output only, so its incoming value is not checked, unlike the counts of the two
  // input lists.
  if (!coords || !firstList || !secondList || !resultList || !resultCount || !resultCap || *resultCap < 0 ||
      !pairs || !pairCapacity || *pairCapacity < 0 || !readLayout(vpp, ix, iy, nullptr, lay) ||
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
  const int st = intersectRegions(Region(std::move(firstRings), t), Region(std::move(secondRings), t), pts, t,
                                  rings, origin);
  *pointCount = pts.count();
  if (st != kOk) return st;
  int n = 0;
  bool full = false;
  // Entry n of the result and pair n belong together, separators included. pairCapacity counts
  // pairs, not ints; running out of it only cuts the pairs short and is not reported as full.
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
  // Each ring is closed by repeating its first number, with 0 between rings: two triangles take 4
  // + 1 + 4 = 9 entries.
  for (size_t r = 0; r < rings.size(); ++r) {
    if (n > 0) put(0, 0);
    for (size_t k = 0; k < rings[r].size(); ++k) put(rings[r][k], origin[r][k]);
    put(rings[r].front(), origin[r].front());
  }
  *resultCount = n;
  return full ? kFull : kOk;
}

// The list's numbers are taken as valid, as for KX_JJ_CRI.
int KX_MM_KKKA(int* list, int* count, double* coords, int* vpp, int* ix, int* iy, double* px, double* py,
               double* tol) {
  // Returns the Location value 0, 1 or 2, or 3 when no chain bounds an area, and -1 for invalid
  // input.
  ClipLayout lay;
  if (!list || !count || *count < 0 || !coords || !px || !py || !readLayout(vpp, ix, iy, nullptr, lay)) return -1;
  const V2 p{*px, *py};
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
  int maxNumber = 0;
  for (int i = 0; i < *count; ++i) maxNumber = std::max(maxNumber, list[i]);
  const PointBuffer pts(coords, lay, maxNumber, maxNumber);
  const double t = tolOf(tol);
  std::vector<Ring> rings;
  for (const auto& chain : readChains(list, *count)) {
    Ring r;
    // Chains without area are skipped here, where the other routines give up with kNoArea.
    if (makeRing(chain, pts, t, r)) rings.push_back(std::move(r));
  }
  if (rings.empty()) return 3;
  return static_cast<int>(Region(std::move(rings), t).locate(p));
}

int KX_J_CLP3(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
              int* polygonList, int* polygonCount, int* polylineList, int* polylineCount, int* insideList,
              int* insideCount, int* insideCap, int* outsideList, int* outsideCount, int* outsideCap) {
  ClipLayout lay;
  if (!coords || !polygonList || !polygonCount || *polygonCount < 0 || !polylineList || !polylineCount ||
      *polylineCount < 0 || !insideList || !outsideList || !readLayout(vpp, ix, iy, iz, lay) ||
      !countOk(pointCount, capacity) || !countOk(insideCount, insideCap) || !countOk(outsideCount, outsideCap))
    return kInvalid;
  PointBuffer pts(coords, lay, *pointCount, *capacity);
  const auto polygonChains = readChains(polygonList, *polygonCount);
  const auto polylineChains = readChains(polylineList, *polylineCount);
  // Must come before extentOf, which reads coordinates by number without a check.
  if (!numbersValid(polygonChains, pts) || !numbersValid(polylineChains, pts)) return kBadNumber;
  // No tolerance is passed: a relative one of the data's size.
  const double t = 1e-9 * std::max(extentOf(polygonChains, pts), extentOf(polylineChains, pts));
  std::vector<Ring> rings;
  if (!ringsOf(polygonChains, pts, t, rings)) return kNoArea;
  const Region region(std::move(rings), t);
  RunWriter inside(insideList, *insideCap), outside(outsideList, *outsideCap);
  // Neighbouring pieces share the number of their crossing point, so where a polyline passes
  // through the boundary both lists name the same new point.
  SplitSink sink{&inside, &outside};
  const int st = splitChains(polylineChains, pts, region, t, sink);
  *insideCount = inside.count();
  *outsideCount = outside.count();
  *pointCount = pts.count();
  if (st != kOk) return st;
  return inside.overflow() || outside.overflow() ? kFull : kOk;
}

}  // extern "C"
