// Border rings and the located surface of the grading routines.
#include "GradingSupport.h"

#include <map>

namespace kxgrade {

// Chains the border edges of a linked triangulation into rings, and answers plan queries on a
// triangulated surface through a bucket grid. Mesh::index must run once the points and triangles
// are filled, since it sets the bounds, cells and stamps the queries read. zAt asks locate for a
// triangle and weights, and locate tests only what candidates returns from the grid. The queries
// are const but still write the shared stamps, so two of them must not run on one Mesh at the same
// time.
std::vector<int> borderRings(const int* tris, const int* links, int nt) {
  // Border edges a -> b in the triangles' own (counter-clockwise) direction.
  std::multimap<int, std::pair<int, size_t>> out;  // a -> (b, edge id)
  std::vector<std::pair<int, int>> edges;
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k)
      if (links[3 * t + k] == 0) {
        edges.push_back({tris[3 * t + k], tris[3 * t + (k + 1) % 3]});
        out.insert({edges.back().first, {edges.back().second, edges.size() - 1}});
      }
  std::vector<char> used(edges.size(), 0);
  std::vector<int> rings;
  // Each unused edge opens a ring that follows unused edges until it is back at its start. A lone
  // triangle 1, 2, 3 with all links 0 gives 1 2 3 1, and a second one 4, 5, 6 appends 0 4 5 6 4.
  for (size_t e0 = 0; e0 < edges.size(); ++e0) {
    if (used[e0]) continue;
    if (!rings.empty()) rings.push_back(0);
    const int start = edges[e0].first;
    rings.push_back(start);
    size_t e = e0;
    for (size_t guard = 0; guard <= edges.size(); ++guard) {
      used[e] = 1;
      const int v = edges[e].second;
      rings.push_back(v);
      if (v == start) break;
      bool found = false;
      auto range = out.equal_range(v);
      for (auto it = range.first; it != range.second; ++it)
        if (!used[it->second.second]) {
          e = it->second.second;
          found = true;
          break;
        }
      if (!found) break;
    }
  }
  return rings;
}

namespace {
// The cell of a coordinate, clamped to the grid before the conversion to
// int: a query far outside the mesh (or not a number) lands in a border cell
// instead of overflowing the conversion.
int CellOf(double offset, double cell, int count) {
  const double c = std::floor(offset / cell);
  // Written as a negated comparison so that a NaN, which fails every comparison, also ends in cell
  // 0.
  if (!(c > 0.0)) return 0;
  if (c >= static_cast<double>(count - 1)) return count - 1;
  return static_cast<int>(c);
}
}  // namespace

int Mesh::cellX(double x) const { return CellOf(x - minX, mCell, mNx); }
int Mesh::cellY(double y) const { return CellOf(y - minY, mCell, mNy); }

void Mesh::index() {
  minX = minY = 1e300;
  maxX = maxY = -1e300;
  for (const auto& t : tris)
    for (int k = 0; k < 3; ++k) {
      const P3& p = pts[t[k]];
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  if (tris.empty()) {
    minX = minY = maxX = maxY = 0;
  }
  const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
  const double cells = std::clamp(static_cast<double>(tris.size()), 1.0, 1e6);
  // Aims at about one cell per triangle, but no finer than 1/4096 of the longer side, which bounds
  // each axis to 4097 cells. A 100 by 1 box with 100 triangles gets cell size 1, hence 101 by 2
  // cells.
  mCell = std::max(std::sqrt(w * h / cells), std::max(w, h) / 4096.0);
  mNx = std::clamp(static_cast<int>(w / mCell) + 1, 1, 4097);
  mNy = std::clamp(static_cast<int>(h / mCell) + 1, 1, 4097);
  mCells.assign(static_cast<size_t>(mNx) * mNy, {});
  for (size_t t = 0; t < tris.size(); ++t) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int k = 0; k < 3; ++k) {
      const P3& p = pts[tris[t][k]];
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    for (int cx = cellX(x0); cx <= cellX(x1); ++cx)
      for (int cy = cellY(y0); cy <= cellY(y1); ++cy) mCells[static_cast<size_t>(cy) * mNx + cx].push_back(int(t));
  }
  mStamp.assign(tris.size(), 0);
  mEpoch = 0;
}

void Mesh::candidates(double x0, double y0, double x1, double y1, std::vector<int>& out) const {
  out.clear();
  // Boxes outside the bounds must leave here, because cellX and cellY would clamp them into border
  // cells and report triangles there.
  if (tris.empty() || x1 < minX || x0 > maxX || y1 < minY || y0 > maxY) return;
  if (++mEpoch == 0) {
    std::fill(mStamp.begin(), mStamp.end(), 0);
    mEpoch = 1;
  }
  for (int cx = cellX(x0); cx <= cellX(x1); ++cx)
    for (int cy = cellY(y0); cy <= cellY(y1); ++cy)
      for (int t : mCells[static_cast<size_t>(cy) * mNx + cx])
        if (mStamp[t] != mEpoch) {
          // A triangle is listed in every cell its box touches; the stamp lets it out once per
          // query without clearing the array each time.
          mStamp[t] = mEpoch;
          out.push_back(t);
        }
}

int Mesh::locate(double x, double y, double w[3], double eps) const {
  std::vector<int> cand;
  candidates(x, y, x, y, cand);
  for (int t : cand) {
    const P3& a = pts[tris[t][0]];
    const P3& b = pts[tris[t][1]];
    const P3& c = pts[tris[t][2]];
    const double d = cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    if (d == 0) continue;
    // Each weight is the signed area opposite its corner over the whole. For (0,0), (4,0), (0,4)
    // and the point (1,1), d is 16 and the weights are 0.5, 0.25, 0.25.
    const double wa = cross(b.x - x, b.y - y, c.x - x, c.y - y) / d;
    const double wb = cross(c.x - x, c.y - y, a.x - x, a.y - y) / d;
    const double wc = 1.0 - wa - wb;
    if (wa >= -eps && wb >= -eps && wc >= -eps) {
      w[0] = wa;
      w[1] = wb;
      w[2] = wc;
      return t;
    }
  }
  return -1;
}

bool Mesh::zAt(double x, double y, double& z) const {
  double w[3];
  const int t = locate(x, y, w);
  if (t < 0) return false;
  z = w[0] * pts[tris[t][0]].z + w[1] * pts[tris[t][1]].z + w[2] * pts[tris[t][2]].z;
  return true;
}

}  // namespace kxgrade
