// Points sorted by the region of a contour list, and the nesting of its
// rings.
#include <native/NativeClip.h>
#include <native/NativeTinTools.h>

#include "GradingSupport.h"

namespace {

using kxgrade::Layout;
using kxgrade::P3;

// Zero passes, so empty lists and zero capacities are valid; null, negative and oversized counts
// are refused.
bool tinRegionToolsCountOk(const int* n) { return n && *n >= 0 && *n <= kxgrade::kMaxCount; }

// These routines work in plan only, so the z place is given as 0, which the layout reader accepts.
bool layout2(int* vpp, int* ix, int* iy, Layout& l) {
  int zero = 0;
  return kxgrade::readLayout(vpp, ix, iy, &zero, l);
}

}  // namespace

extern "C" {

// Returns 1 for bad input, 3 when a result list is too short and 4 when the point test answers 3.
// The two lists are gathered in memory first and copied only when both fit.
int KX_J_STRP(double* coords, int* vpp, int* ix, int* iy, int* pointCount, signed char* flags, int* contourList,
              int* contourCount, int* pointList, int* pointListCount, int* inside, int* insideCount, int* insideCap,
              int* outside, int* outsideCount, int* outsideCap, int* on, int* rings, double* tol) {
  Layout l;
  if (!coords || !layout2(vpp, ix, iy, l) || !tinRegionToolsCountOk(pointCount) || !flags || !contourList ||
      !tinRegionToolsCountOk(contourCount) || !tinRegionToolsCountOk(pointListCount) || (*pointListCount > 0 && !pointList) || !inside ||
      !insideCount || !tinRegionToolsCountOk(insideCap) || !outside || !outsideCount || !tinRegionToolsCountOk(outsideCap) || !on || !rings ||
      !tol || !std::isfinite(*tol))
    return 1;
  int ringCount = 0;
  bool inRing = false;
  for (int i = 0; i < *contourCount; ++i) {
    if (contourList[i] > 0 && contourList[i] > *pointCount) return 1;
    // A ring is a run of positive numbers, and entries of zero or less separate runs. The list 1 2
    // 3 0 0 4 5 6 counts two rings, since the doubled separator adds none.
    if (contourList[i] > 0 && !inRing) ++ringCount;
    inRing = contourList[i] > 0;
  }
  // An empty point list means every point, numbered from 1.
  const int n = *pointListCount > 0 ? *pointListCount : *pointCount;
  std::vector<int> in, out;
  int onCount = 0;
  // Points not named in the list keep 0, the same value as a point found outside.
  std::fill(flags, flags + *pointCount, static_cast<signed char>(0));
  for (int i = 0; i < n; ++i) {
    const int number = *pointListCount > 0 ? pointList[i] : i + 1;
    if (number < 1 || number > *pointCount) return 1;
    double px = kxgrade::at(coords, l, number - 1, l.ix), py = kxgrade::at(coords, l, number - 1, l.iy);
    const int where = KX_MM_KKKA(contourList, contourCount, coords, vpp, ix, iy, &px, &py, tol);
    if (where < 0 || where > 2) return where == 3 ? 4 : 1;
    // Values are 0 outside, 1 inside and 2 on a ring; points on a ring join the inside list and
    // are also counted apart. A number listed twice is entered and counted twice.
    flags[number - 1] = static_cast<signed char>(where);
    (where == 0 ? out : in).push_back(number);
    if (where == 2) ++onCount;
  }
  // At this stage the flags are already written, but neither list nor any count is.
  if (static_cast<int>(in.size()) > *insideCap || static_cast<int>(out.size()) > *outsideCap) return 3;
  std::copy(in.begin(), in.end(), inside);
  *insideCount = static_cast<int>(in.size());
  std::copy(out.begin(), out.end(), outside);
  *outsideCount = static_cast<int>(out.size());
  *on = onCount;
  *rings = ringCount;
  return 0;
}

// Finds how deep each ring lies in the others and which ring directly holds it. When orient is
// set, it also rewrites the list with consistent directions.
int KX_JJ_CR29(double* coords, int* vpp, int* ix, int* iy, int* list, int* count, int* depths, int* parents,
               int* ringCount, int* capacity, int* orient, int* outerCount, double*) {
  Layout l;
  if (!coords || !layout2(vpp, ix, iy, l) || !list || !tinRegionToolsCountOk(count) || !depths || !parents || !ringCount ||
      !tinRegionToolsCountOk(capacity) || !orient || !outerCount)
    return 1;
  std::vector<std::vector<int>> ringsOf;
  std::vector<int> run;
  // The loop goes one step past the end so that the last ring is stored even without a trailing
  // separator; the index test keeps that step from reading the list.
  for (int i = 0; i <= *count; ++i) {
    if (i < *count && list[i] > 0) {
      if (list[i] > kxgrade::kMaxCount) return 1;
      run.push_back(list[i]);
      continue;
    }
    // A repeated closing number is dropped, so 5 6 7 5 and 5 6 7 give the same ring.
    if (run.size() >= 2 && run.front() == run.back()) run.pop_back();
    if (!run.empty()) ringsOf.push_back(run);
    run.clear();
  }
  const int nr = static_cast<int>(ringsOf.size());
  if (nr > *capacity) return 3;
  std::vector<std::vector<P3>> poly(static_cast<size_t>(nr));
  std::vector<double> area(static_cast<size_t>(nr));
  for (int r = 0; r < nr; ++r) {
    for (int v : ringsOf[r]) {
      const P3 p{kxgrade::at(coords, l, v - 1, l.ix), kxgrade::at(coords, l, v - 1, l.iy), 0};
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 1;
      poly[r].push_back(p);
    }
    area[r] = kxgrade::ringArea(poly[r]);
    // This also guarantees the second corner that the nesting loop reads.
    if (poly[r].size() < 3 || area[r] == 0) return 4;
  }
  // A ring's test point: the middle of its first edge nudged inwards is inside it and, for rings
  // that do not cross, on the same side of every other ring as the whole ring.
  std::vector<int> depth(static_cast<size_t>(nr), 0), parent(static_cast<size_t>(nr), 0);
  for (int r = 0; r < nr; ++r) {
    const P3& a = poly[r][0];
    const P3& b = poly[r][1];
    const double mx = 0.5 * (a.x + b.x), my = 0.5 * (a.y + b.y);
    double best = HUGE_VAL;
    for (int s = 0; s < nr; ++s) {
      if (s == r || !kxgrade::insideRing(poly[s], mx, my)) continue;
      ++depth[r];
      // Of all rings holding the test point, the smallest is the direct parent, stored 1-based
      // with 0 for none. With nested areas 100, 40 and 5 the innermost has depth 2 and parent 2.
      if (std::fabs(area[s]) < best) {
        best = std::fabs(area[s]);
        parent[r] = s + 1;
      }
    }
  }
  if (*orient) {
    std::vector<int> out;
    for (int r = 0; r < nr; ++r) {
      std::vector<int> ring = ringsOf[r];
      const bool ccw = area[r] > 0;
      // Rings at even depth are to run counter-clockwise (positive area) and those at odd depth
      // clockwise, so a hole with area +40 is reversed.
      if (ccw != (depth[r] % 2 == 0)) std::reverse(ring.begin(), ring.end());
      if (!out.empty()) out.push_back(0);
      out.insert(out.end(), ring.begin(), ring.end());
      out.push_back(ring.front());
    }
    // Output rings are closed, with zeros only between them, so it can outgrow its input: 1 2 3 0
    // 4 5 6 has 7 entries but needs 9. The list is then left as it was.
    if (static_cast<int>(out.size()) > *count) return 3;  // no more room than the list had
    std::copy(out.begin(), out.end(), list);
    *count = static_cast<int>(out.size());
  }
  int outer = 0;
  for (int r = 0; r < nr; ++r) {
    depths[r] = depth[r];
    parents[r] = parent[r];
    if (depth[r] == 0) ++outer;
  }
  *ringCount = nr;
  *outerCount = outer;
  return 0;
}

}  // extern "C"
