// A triangulation being edited in place: 0-based triangles with neighbour
// links, constraint edges, point insertion, edge flips, break segments forced
// in by splitting the edges they cross, Lawson flips towards the constrained
// Delaunay triangulation and clipping by rings. The routines copy the caller's
// buffers into it, edit, and copy back only on success.
//
// Every predicate that decides the combinatorics is the exact orientation or
// in-circle test; every loop spends from one step budget.
#pragma once

#include "GradingSupport.h"
#include "TriangulationCore.h"

#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace kxedit {

enum Status { kOk = 0, kInvalid = 1, kRange = 2, kCapacity = 3, kRefused = 4, kBudget = 5, kLeft = 6 };

class Tin {
public:
  std::vector<double> X, Y, Z;
  std::vector<std::array<int, 3>> V;  // counter-clockwise vertices
  std::vector<std::array<int, 3>> N;  // N[t][k]: across V[t][k] -> V[t][k + 1], -1 none
  std::set<std::pair<int, int>> cons;  // constraint edges (smaller number first)
  std::vector<std::pair<int, int>> consOrder;  // in the order they were made
  std::int64_t budget = 0;
  std::int64_t used = 0;
  int flips = 0;

  bool spend() {
    ++used;
    return --budget >= 0;
  }
  int orient(int a, int b, int c) const { return kxn::orient2d(X[a], Y[a], X[b], Y[b], X[c], Y[c]); }
  static std::pair<int, int> key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }
  bool isCons(int a, int b) const { return cons.count(key(a, b)) != 0; }
  void addCons(int a, int b) {
    if (a == b) return;
    if (cons.insert(key(a, b)).second) consOrder.push_back(key(a, b));
  }

  // Reads a 1-based triangulation; false when a number is out of range, a
  // link does not match or a triangle is not counter-clockwise.
  bool load(const int* tris, const int* links, int nt);
  // Writes the triangulation 1-based.
  void store(int* tris, int* links) const;

  // The index of the edge a -> b in t, -1 none.
  int edgeIn(int t, int a, int b) const {
    for (int k = 0; k < 3; ++k)
      if (V[t][k] == a && V[t][(k + 1) % 3] == b) return k;
    return -1;
  }
  // The triangles around vertex v, starting from t0 (which must hold it).
  std::vector<int> fanAround(int v, int t0) const;

  // Where (x, y) lies: the triangle (-1 outside), edge (0..2 when on it, else
  // -1) and vertex (when on it, else -1).
  void locate(double x, double y, int& t, int& edge, int& vertex) const;
  // Height of the surface at (x, y) inside triangle t.
  double heightIn(int t, double x, double y) const;

  int addVertex(double x, double y, double z) {
    X.push_back(x), Y.push_back(y), Z.push_back(z);
    return static_cast<int>(X.size()) - 1;
  }
  // Inserts a vertex at (x, y, z): flag 0 new, 1 an existing point (within
  // tol; zFromLine then also sets its z when replaceZ), 2 outside. z < -1e299
  // asks for the surface's height. Returns the vertex or -1.
  int insertPoint(double x, double y, double z, double tol, bool replaceZ, int& flag);
  // Forces a -> b in as a chain of constraint edges. zLine: crossings take z
  // linear between za and zb, else the surface's. kOk, kLeft (stopped where the
  // segment leaves the triangulation), kBudget.
  int insertSegment(int a, int b, bool zLine, double za, double zb, double tol, int& crossings);
  // Lawson flips of every non-constraint edge failing the empty-circle test.
  // minArea: a flip leaving a smaller triangle (twice the plan area) is refused.
  int legalize(const std::vector<std::pair<int, int>>& start, double minArea, int* checked = nullptr,
               std::vector<std::pair<int, int>>* log = nullptr);
  std::vector<std::pair<int, int>> allEdges() const;
  // Flips edge k of t; false when no neighbour or not convex.
  bool flip(int t, int k, double minArea = 0.0);
  // Drops the triangles whose centroid fails keep; returns how many went.
  template <class F>
  int dropIf(F keep);
  // Smallest angle of all triangles, degrees (180 when none).
  double smallestAngle() const;

private:
  void relink(int t, int from, int to) {
    if (t < 0) return;
    for (int k = 0; k < 3; ++k)
      if (N[t][k] == from) {
        N[t][k] = to;
        return;
      }
  }
  void splitTriangle(int t, int p);
  // Splits edge k of t (and the neighbour's) at p; false when a new triangle
  // would not be counter-clockwise (nothing changes then).
  bool splitEdge(int t, int k, int p);
};

template <class F>
int Tin::dropIf(F keep) {
  const int nt = static_cast<int>(V.size());
  std::vector<int> to(static_cast<size_t>(nt), -1);
  int m = 0;
  for (int t = 0; t < nt; ++t) {
    const double cx = (X[V[t][0]] + X[V[t][1]] + X[V[t][2]]) / 3.0;
    const double cy = (Y[V[t][0]] + Y[V[t][1]] + Y[V[t][2]]) / 3.0;
    if (keep(cx, cy)) to[static_cast<size_t>(t)] = m++;
  }
  std::vector<std::array<int, 3>> v2, n2;
  for (int t = 0; t < nt; ++t) {
    if (to[static_cast<size_t>(t)] < 0) continue;
    std::array<int, 3> n = N[t];
    for (int& x : n) x = x >= 0 ? to[static_cast<size_t>(x)] : -1;
    v2.push_back(V[t]);
    n2.push_back(n);
  }
  V.swap(v2);
  N.swap(n2);
  return nt - m;
}

}  // namespace kxedit
