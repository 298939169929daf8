// Constrained Delaunay triangulation in plan, the kernel of the surface
// routines.
//
// Incremental insertion inside a large enclosing triangle with Lawson flips;
// constraint segments (structure lines, boundaries) are forced in by flipping
// the edges they cross, and a constraint that crosses an earlier one gets a
// new vertex at the crossing (z interpolated along the earlier one). The
// orientation and in-circle tests are exact (floating-point filter, then
// expansion arithmetic), so the result never depends on rounding luck.
//
// Every loop is bounded: a triangulation that cannot finish within its
// budget reports failure instead of hanging.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxn {

// Sign of the orientation of (a, b, c): +1 counter-clockwise, -1 clockwise, 0 collinear. Exact.
int orient2d(double ax, double ay, double bx, double by, double cx, double cy);
// +1 when d lies inside the circle through the counter-clockwise a, b, c, -1 outside, 0 on it. Exact.
int inCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

class Triangulation {
public:
  struct Tri {
    int v[3];   // counter-clockwise vertices
    int n[3];   // n[i]: neighbour across the edge opposite v[i], -1 none
    bool c[3];  // c[i]: the edge opposite v[i] is a constraint
    bool alive;
  };

  enum Status { kOk = 0, kInvalid = 1, kCapacity = 3, kBudget = 5 };

  // tolerance: points closer than this in plan are merged into the first.
  explicit Triangulation(double tolerance);

  // Adds a point before build(); returns its vertex number, -1 when not finite or beyond
  // 1e100. build() merges it into an earlier point within the tolerance (mergedInto).
  int addPoint(double x, double y, double z);
  // Builds the Delaunay triangulation of the added points. kOk, kInvalid (fewer than one
  // point), kBudget.
  int build();
  // Forces the segment a-b (vertex numbers) in as a constraint. maxVertices bounds the
  // vertices that crossings may add. kOk, kCapacity, kBudget, kInvalid.
  int insertConstraint(int a, int b, int maxVertices);
  // Drops every triangle that touches the enclosing triangle, and those with an edge longer
  // than maxEdge when maxEdge > 0.
  void finish(double maxEdge);
  // Drops every live triangle whose centroid fails keep(x, y).
  template <class F>
  void keepIf(F keep) {
    for (std::size_t t = 0; t < mTris.size(); ++t) {
      Tri& tr = mTris[t];
      if (!tr.alive) continue;
      const double cx = (mX[tr.v[0]] + mX[tr.v[1]] + mX[tr.v[2]]) / 3.0;
      const double cy = (mY[tr.v[0]] + mY[tr.v[1]] + mY[tr.v[2]]) / 3.0;
      if (!keep(cx, cy)) kill(static_cast<int>(t));
    }
  }
  // Live triangles renumbered from 0 with neighbours among them (-1 none).
  std::vector<Tri> compact() const;

  // Vertices in output numbering: the added points, then those made at crossings (the
  // enclosing triangle's vertices are skipped). compact() uses this numbering.
  int vertexCount() const { return static_cast<int>(mX.size()) - (mSuper >= 0 ? 3 : 0); }
  double x(int k) const { return mX[inner(k)]; }
  double y(int k) const { return mY[inner(k)]; }
  double z(int k) const { return mZ[inner(k)]; }
  // The vertex an added point was merged into (itself when kept).
  int mergedInto(int v) const { return mMerged[v]; }

private:
  int inner(int k) const { return (mSuper >= 0 && k >= mSuper) ? k + 3 : k; }
  int outer(int v) const { return (mSuper >= 0 && v >= mSuper + 3) ? v - 3 : v; }
  int locate(double px, double py, int& edge, int& onVertex);
  int newTri(int a, int b, int c);
  void setNeighbour(int t, int oldN, int newN);
  void splitTriangle(int t, int p);
  void splitEdge(int t, int i, int p);
  void legalize(std::vector<std::pair<int, int>>& stack);
  bool flip(int t, int i);
  bool findEdge(int u, int v, int& t, int& i) const;
  int cornerOf(int t, int v) const;
  int insertVertexAt(int t, int edge, double px, double py, double pz);
  void kill(int t);
  bool spend(int amount = 1) { return (mBudget -= amount) > 0; }

  double mTol;
  std::vector<double> mX, mY, mZ;
  std::vector<int> mMerged;
  std::vector<int> mVertexTri;  // a triangle at each vertex
  std::vector<Tri> mTris;
  int mUser = 0;    // vertices that are not the enclosing triangle's
  int mSuper = -1;  // first of the three enclosing vertices
  int mLast = 0;    // start of the next walk
  std::int64_t mBudget = 0;
};

}  // namespace kxn
