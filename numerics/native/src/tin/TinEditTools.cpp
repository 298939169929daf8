// Edge flips and point insertion on a triangle list with links.
#include <native/NativeTinTools.h>

#include "GradingSupport.h"
#include "TriangulationCore.h"

namespace {

using kxgrade::Layout;

bool countOk(const int* n) { return n && *n >= 0 && *n <= kxgrade::kMaxCount; }

// A triangle list with links (1-based in the buffers, 0-based here).
struct Edit {
  int* tris;
  int* links;
  int nt;
  const double* pts;
  Layout l;
  double x(int v) const { return kxgrade::at(pts, l, v - 1, l.ix); }
  double y(int v) const { return kxgrade::at(pts, l, v - 1, l.iy); }
  int& V(int t, int k) { return tris[3 * t + (k % 3)]; }
  int& L(int t, int k) { return links[3 * t + (k % 3)]; }
  int orient(int a, int b, int c) const { return kxn::orient2d(x(a), y(a), x(b), y(b), x(c), y(c)); }
  // Replaces in triangle n (1-based, 0 none) the link to `from` by `to`.
  void relink(int n, int from, int to) {
    if (n <= 0) return;
    for (int k = 0; k < 3; ++k)
      if (links[3 * (n - 1) + k] == from) {
        links[3 * (n - 1) + k] = to;
        return;
      }
  }
  // Flips edge k of t; false when there is no neighbour or the quadrilateral is not convex, or
  // (unless force) the pair is Delaunay already.
  bool flip(int t, int k, bool force) {
    const int o1 = L(t, k);
    if (o1 == 0) return false;
    const int o = o1 - 1;
    const int a = V(t, k), b = V(t, k + 1), c = V(t, k + 2);
    int m = -1;
    for (int j = 0; j < 3; ++j)
      if (V(o, j) == b && V(o, j + 1) == a) m = j;
    if (m < 0) return false;
    const int d = V(o, m + 2);
    if (orient(c, a, d) <= 0 || orient(d, b, c) <= 0) return false;
    if (!force && kxn::inCircle(x(a), y(a), x(b), y(b), x(c), y(c), x(d), y(d)) <= 0) return false;
    const int lca = L(t, k + 2), lbc = L(t, k + 1), lad = L(o, m + 1), ldb = L(o, m + 2);
    tris[3 * t] = c, tris[3 * t + 1] = a, tris[3 * t + 2] = d;
    links[3 * t] = lca, links[3 * t + 1] = lad, links[3 * t + 2] = o + 1;
    tris[3 * o] = d, tris[3 * o + 1] = b, tris[3 * o + 2] = c;
    links[3 * o] = ldb, links[3 * o + 1] = lbc, links[3 * o + 2] = t + 1;
    relink(lad, o + 1, t + 1);
    relink(lbc, t + 1, o + 1);
    return true;
  }
};

bool meshOk(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
            int* pointCount, Layout& l) {
  if (!triangles || !links || !countOk(triangleCount) || !points || !kxgrade::readLayout(vpp, ix, iy, iz, l) ||
      !countOk(pointCount))
    return false;
  if (!kxgrade::validTriangles(triangles, links, *triangleCount, *pointCount)) return false;
  for (int i = 0; i < *pointCount; ++i)
    if (!std::isfinite(kxgrade::at(points, l, i, l.ix)) || !std::isfinite(kxgrade::at(points, l, i, l.iy)))
      return false;
  return true;
}

}  // namespace

extern "C" {

int KX_JI_FLPG(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
               int* pointCount, int* triangle, int* edge, int* force, int* flipped, int* other) {
  Layout l;
  int zero = 0;
  if (!meshOk(triangles, links, triangleCount, points, vpp, ix, iy, &zero, pointCount, l) || !triangle || !edge ||
      !force || !flipped || !other)
    return 1;
  if (*triangle < 1 || *triangle > *triangleCount || *edge < 1 || *edge > 3) return 1;
  const int t = *triangle - 1, k = *edge - 1;
  *other = links[3 * t + k];
  *flipped = 0;
  if (*other == 0) return 2;
  Edit e{triangles, links, *triangleCount, points, l};
  *flipped = e.flip(t, k, *force != 0) ? 1 : 0;
  return 0;
}

int KX_J_ADDTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* triangles,
               int* links, int* triangleCount, int* triangleCap, signed char* flags) {
  Layout l;
  if (!meshOk(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount, l) || !countOk(pointCap) ||
      !countOk(triangleCap) || !flags || *pointCount < 1 || *pointCount > *pointCap)
    return 1;
  const int p = *pointCount, nt = *triangleCount;
  Edit e{triangles, links, nt, points, l};
  // The triangle holding p, and the edge it lies on (-1 inside).
  int t = -1, on = -1;
  for (int s = 0; s < nt && t < 0; ++s) {
    int zeros = 0, neg = 0, edgeAt = -1;
    for (int k = 0; k < 3; ++k) {
      const int o = e.orient(e.V(s, k), e.V(s, k + 1), p);
      if (o < 0) ++neg;
      if (o == 0) ++zeros, edgeAt = k;
    }
    if (neg > 0) continue;
    if (zeros >= 2) {  // on a vertex
      flags[p - 1] = 1;
      return 0;
    }
    t = s;
    on = zeros == 1 ? edgeAt : -1;
  }
  if (t < 0) {
    flags[p - 1] = 2;
    return 0;
  }
  if (nt + 2 > *triangleCap) return 3;
  std::vector<std::pair<int, int>> check;  // (triangle, edge opposite p)
  if (on < 0) {
    const int a = e.V(t, 0), b = e.V(t, 1), c = e.V(t, 2);
    const int lab = e.L(t, 0), lbc = e.L(t, 1), lca = e.L(t, 2);
    const int n1 = nt, n2 = nt + 1;
    auto put = [&](int s, int v0, int v1, int v2, int l0, int l1, int l2) {
      triangles[3 * s] = v0, triangles[3 * s + 1] = v1, triangles[3 * s + 2] = v2;
      links[3 * s] = l0, links[3 * s + 1] = l1, links[3 * s + 2] = l2;
    };
    put(t, a, b, p, lab, n1 + 1, n2 + 1);
    put(n1, b, c, p, lbc, n2 + 1, t + 1);
    put(n2, c, a, p, lca, t + 1, n1 + 1);
    e.relink(lbc, t + 1, n1 + 1);
    e.relink(lca, t + 1, n2 + 1);
    e.nt = nt + 2;
    check = {{t, 0}, {n1, 0}, {n2, 0}};
  } else {
    // Rotate so that p lies on edge 0 (a -> b) of t.
    const int a = e.V(t, on), b = e.V(t, on + 1), c = e.V(t, on + 2);
    const int lab = e.L(t, on), lbc = e.L(t, on + 1), lca = e.L(t, on + 2);
    auto put = [&](int s, int v0, int v1, int v2, int l0, int l1, int l2) {
      triangles[3 * s] = v0, triangles[3 * s + 1] = v1, triangles[3 * s + 2] = v2;
      links[3 * s] = l0, links[3 * s + 1] = l1, links[3 * s + 2] = l2;
    };
    const int t2 = nt;
    if (lab == 0) {
      put(t, a, p, c, 0, t2 + 1, lca);
      put(t2, p, b, c, 0, lbc, t + 1);
      e.relink(lbc, t + 1, t2 + 1);
      e.nt = nt + 1;
      check = {{t, 2}, {t2, 1}};
    } else {
      const int o = lab - 1;
      int m = 0;
      for (int j = 0; j < 3; ++j)
        if (e.V(o, j) == b && e.V(o, j + 1) == a) m = j;
      const int d = e.V(o, m + 2), lad = e.L(o, m + 1), ldb = e.L(o, m + 2);
      const int o2 = nt + 1;
      put(t, a, p, c, o2 + 1, t2 + 1, lca);
      put(t2, p, b, c, o + 1, lbc, t + 1);
      put(o, b, p, d, t2 + 1, o2 + 1, ldb);
      put(o2, p, a, d, t + 1, lad, o + 1);
      e.relink(lbc, t + 1, t2 + 1);
      e.relink(lad, o + 1, o2 + 1);
      e.nt = nt + 2;
      check = {{t, 2}, {t2, 1}, {o, 2}, {o2, 1}};
    }
  }
  // Lawson flips: each suspect edge lies opposite p; a flip makes two new suspects.
  std::int64_t budget = 100LL * (e.nt + 10);
  while (!check.empty()) {
    if (--budget < 0) return 5;
    const auto [s, k] = check.back();
    check.pop_back();
    if (e.V(s, k + 2) != p) continue;  // changed since
    const int o = e.L(s, k);
    if (!e.flip(s, k, false)) continue;
    // After the flip s = (c, a, d) and o - 1 = (d, b, c) with c = p: the edges a -> d and d -> b.
    check.push_back({s, 1});
    check.push_back({o - 1, 0});
  }
  *triangleCount = e.nt;
  flags[p - 1] = 0;
  return 0;
}

}  // extern "C"

extern "C" {

int KX_J_DEPTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
               int* triangleCount, int* triangleCap, int* number, int*, int*, int* removed, int* added) {
  Layout l;
  if (!meshOk(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount, l) || !countOk(triangleCap) ||
      !number || !removed || !added || *number < 1 || *number > *pointCount)
    return 1;
  const int p = *number, nt = *triangleCount;
  Edit e{triangles, links, nt, points, l};
  // The triangles around p, each rotated as (p, u, w): the outer edge u -> w and its link.
  struct Fan {
    int t, u, w, link;
  };
  std::vector<Fan> fan;
  bool border = false;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k)
      if (e.V(t, k) == p) {
        fan.push_back({t, e.V(t, k + 1), e.V(t, k + 2), e.L(t, k + 1)});
        if (e.L(t, k) == 0 || e.L(t, k + 2) == 0) border = true;
      }
  if (fan.empty()) return 2;
  std::vector<int> ring;  // the hole's boundary, counter-clockwise
  std::vector<int> outer;  // link across ring[i] -> ring[i + 1]
  if (!border) {
    int u = fan.front().u;
    for (size_t guard = 0; guard < fan.size(); ++guard) {
      const auto it = std::find_if(fan.begin(), fan.end(), [&](const Fan& f) { return f.u == u; });
      if (it == fan.end()) return 5;
      ring.push_back(u);
      outer.push_back(it->link);
      u = it->w;
    }
    if (u != ring.front()) return 5;
  }
  // Fill the hole by ears whose circumcircle holds no other ring vertex (the Delaunay choice).
  struct NewTri {
    int a, b, c;
  };
  std::vector<NewTri> made;
  std::vector<int> poly(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) poly[i] = static_cast<int>(i);
  std::int64_t budget = 4LL * static_cast<std::int64_t>(ring.size() * ring.size()) + 16;
  while (poly.size() > 3) {
    bool cut = false;
    for (size_t i = 0; i < poly.size() && !cut; ++i) {
      if (--budget < 0) return 5;
      const int ia = poly[(i + poly.size() - 1) % poly.size()], ib = poly[i], ic = poly[(i + 1) % poly.size()];
      const int a = ring[ia], b = ring[ib], c = ring[ic];
      if (e.orient(a, b, c) <= 0) continue;
      bool empty = true;
      for (int j : poly) {
        if (j == ia || j == ib || j == ic) continue;
        const int d = ring[j];
        if (kxn::inCircle(e.x(a), e.y(a), e.x(b), e.y(b), e.x(c), e.y(c), e.x(d), e.y(d)) > 0 ||
            (e.orient(a, b, d) >= 0 && e.orient(b, c, d) >= 0 && e.orient(c, a, d) >= 0)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      made.push_back({ia, ib, ic});
      poly.erase(poly.begin() + static_cast<long>(i));
      cut = true;
    }
    if (!cut) return 5;
  }
  if (poly.size() == 3) made.push_back({poly[0], poly[1], poly[2]});

  // Slots: the fan's triangles in order, then the freed ones are filled from the end of the list.
  std::vector<int> slots;
  for (const Fan& f : fan) slots.push_back(f.t);
  std::sort(slots.begin(), slots.end());
  // Links of the new triangles: an edge of the ring gets its outer link, a diagonal the other new one.
  const int m = static_cast<int>(made.size());
  auto ringEdge = [&](int i, int j) { return (i + 1) % static_cast<int>(ring.size()) == j; };
  for (int k = 0; k < m; ++k) {
    const int s = slots[k];
    const int v[3] = {made[k].a, made[k].b, made[k].c};
    for (int q = 0; q < 3; ++q) {
      const int i = v[q], j = v[(q + 1) % 3];
      triangles[3 * s + q] = ring[i];
      int link = 0;
      if (ringEdge(i, j)) {
        link = outer[i];
      } else {
        for (int o = 0; o < m; ++o) {
          if (o == k) continue;
          const int w[3] = {made[o].a, made[o].b, made[o].c};
          for (int r = 0; r < 3; ++r)
            if (w[r] == j && w[(r + 1) % 3] == i) link = slots[o] + 1;
        }
      }
      links[3 * s + q] = link;
      if (ringEdge(i, j) && link > 0) {
        // The outer neighbour's edge ring[j] -> ring[i] now faces the new triangle.
        for (int r = 0; r < 3; ++r)
          if (e.V(link - 1, r) == ring[j] && e.V(link - 1, r + 1) == ring[i]) e.L(link - 1, r) = s + 1;
      }
    }
  }
  // Free the remaining slots (a border point: all of them), moving the last live triangles in.
  std::vector<int> freeSlots(slots.begin() + m, slots.end());
  std::vector<char> dead(static_cast<size_t>(nt), 0);
  for (int s : freeSlots) dead[s] = 1;
  if (border)
    for (const Fan& f : fan)
      for (int k = 0; k < 3; ++k) e.relink(e.L(f.t, k), f.t + 1, 0);
  int last = nt - 1;
  int count = nt;
  std::sort(freeSlots.begin(), freeSlots.end());
  for (int s : freeSlots) {
    while (last >= 0 && dead[last]) --last, --count;
    if (last < s) break;
    // Move triangle `last` into slot s.
    for (int k = 0; k < 3; ++k) {
      triangles[3 * s + k] = triangles[3 * last + k];
      links[3 * s + k] = links[3 * last + k];
      e.relink(links[3 * s + k], last + 1, s + 1);
    }
    dead[s] = 0;
    dead[last] = 1;
  }
  count = 0;
  for (int t = 0; t < nt; ++t)
    if (!dead[t]) count = t + 1;
  *triangleCount = count;
  *removed = static_cast<int>(fan.size());
  *added = m;
  return 0;
}

}  // extern "C"
