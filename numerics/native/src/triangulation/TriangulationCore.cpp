// Constrained Delaunay triangulation: exact predicates and the mesh.
#include "TriangulationCore.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace kxn {

namespace {

// ---- Exact arithmetic on floating-point expansions -------------------------------------------
// An expansion is a sum of non-overlapping doubles in increasing magnitude; its sign is the sign
// of its largest component.
using Expansion = std::vector<double>;

inline void twoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  e = (a - av) + (b - bv);
}

inline void twoProduct(double a, double b, double& p, double& e) {
  p = a * b;
  e = std::fma(a, b, -p);
}

// e + b, zero components dropped.
Expansion grow(const Expansion& e, double b) {
  Expansion h;
  h.reserve(e.size() + 1);
  double q = b;
  for (double ei : e) {
    double s, err;
    twoSum(q, ei, s, err);
    if (err != 0.0) h.push_back(err);
    q = s;
  }
  if (q != 0.0 || h.empty()) h.push_back(q);
  return h;
}

Expansion add(const Expansion& e, const Expansion& f) {
  Expansion h = e;
  for (double fi : f) h = grow(h, fi);
  return h;
}

Expansion scale(const Expansion& e, double b) {
  Expansion h{0.0};
  for (double ei : e) {
    double p, err;
    twoProduct(ei, b, p, err);
    h = grow(h, err);
    h = grow(h, p);
  }
  return h;
}

Expansion mul(const Expansion& e, const Expansion& f) {
  Expansion h{0.0};
  for (double fi : f) h = add(h, scale(e, fi));
  return h;
}

Expansion neg(Expansion e) {
  for (double& v : e) v = -v;
  return e;
}

Expansion diff(double a, double b) {
  double s, err;
  twoSum(a, -b, s, err);
  return grow(Expansion{err}, s);
}

int sign(const Expansion& e) {
  for (auto it = e.rbegin(); it != e.rend(); ++it)
    if (*it != 0.0) return *it > 0 ? 1 : -1;
  return 0;
}

constexpr double kEps = 1.1102230246251565e-16;  // 2^-53

}  // namespace

int orient2d(double ax, double ay, double bx, double by, double cx, double cy) {
  const double l = (ax - cx) * (by - cy);
  const double r = (ay - cy) * (bx - cx);
  const double det = l - r;
  const double bound = (3.0 + 16.0 * kEps) * kEps * (std::fabs(l) + std::fabs(r));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (l == 0.0 && r == 0.0) return 0;
  const Expansion acx = diff(ax, cx), bcy = diff(by, cy), acy = diff(ay, cy), bcx = diff(bx, cx);
  return sign(add(mul(acx, bcy), neg(mul(acy, bcx))));
}

int inCircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  const double adx = ax - dx, ady = ay - dy, bdx = bx - dx, bdy = by - dy, cdx = cx - dx, cdy = cy - dy;
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy, alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy, blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady, clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = (10.0 + 96.0 * kEps) * kEps * permanent;
  if (det > bound) return 1;
  if (-det > bound) return -1;
  const Expansion eadx = diff(ax, dx), eady = diff(ay, dy), ebdx = diff(bx, dx), ebdy = diff(by, dy),
                  ecdx = diff(cx, dx), ecdy = diff(cy, dy);
  const Expansion la = add(mul(eadx, eadx), mul(eady, eady));
  const Expansion lb = add(mul(ebdx, ebdx), mul(ebdy, ebdy));
  const Expansion lc = add(mul(ecdx, ecdx), mul(ecdy, ecdy));
  const Expansion ma = add(mul(ebdx, ecdy), neg(mul(ecdx, ebdy)));
  const Expansion mb = add(mul(ecdx, eady), neg(mul(eadx, ecdy)));
  const Expansion mc = add(mul(eadx, ebdy), neg(mul(ebdx, eady)));
  return sign(add(add(mul(la, ma), mul(lb, mb)), mul(lc, mc)));
}

// ---- The mesh ----------------------------------------------------------------------------------

Triangulation::Triangulation(double tolerance) : mTol(std::isfinite(tolerance) && tolerance > 0 ? tolerance : 0.0) {}

int Triangulation::addPoint(double x, double y, double z) {
  if (mSuper >= 0) return -1;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e100 || std::fabs(y) > 1e100) return -1;
  if (!std::isfinite(z)) z = 0.0;
  mX.push_back(x);
  mY.push_back(y);
  mZ.push_back(z);
  mMerged.push_back(static_cast<int>(mMerged.size()));
  return static_cast<int>(mX.size()) - 1;
}

int Triangulation::newTri(int a, int b, int c) {
  Tri t{{a, b, c}, {-1, -1, -1}, {false, false, false}, true};
  mTris.push_back(t);
  const int id = static_cast<int>(mTris.size()) - 1;
  mVertexTri[a] = mVertexTri[b] = mVertexTri[c] = id;
  return id;
}

void Triangulation::setNeighbour(int t, int oldN, int newN) {
  if (t < 0) return;
  for (int k = 0; k < 3; ++k)
    if (mTris[t].n[k] == oldN) {
      mTris[t].n[k] = newN;
      return;
    }
}

int Triangulation::cornerOf(int t, int v) const {
  for (int k = 0; k < 3; ++k)
    if (mTris[t].v[k] == v) return k;
  return -1;
}

void Triangulation::kill(int t) {
  Tri& tr = mTris[t];
  if (!tr.alive) return;
  tr.alive = false;
  for (int k = 0; k < 3; ++k) setNeighbour(tr.n[k], t, -1);
}

int Triangulation::build() {
  mUser = static_cast<int>(mX.size());
  if (mUser < 1) return kInvalid;
  mBudget = 2000 * static_cast<std::int64_t>(mUser) + 1000000;
  // Merge points within the tolerance into the first of them: a hash grid of cells no smaller
  // than the tolerance (nor than the data's extent allows), so a point's partners lie in the 3 x 3
  // cells around it.
  std::vector<int> order(mUser);
  std::iota(order.begin(), order.end(), 0);
  {
    double lo = 0, hi = 0;
    for (int v = 0; v < mUser; ++v) {
      lo = std::min({lo, mX[v], mY[v]});
      hi = std::max({hi, mX[v], mY[v]});
    }
    const double cell = std::max({mTol, (hi - lo) * 1e-12, 1e-300});
    std::unordered_map<std::uint64_t, std::vector<int>> grid;
    grid.reserve(static_cast<size_t>(mUser));
    auto key = [](std::int64_t cx, std::int64_t cy) {
      return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
    };
    for (int p = 0; p < mUser; ++p) {
      const std::int64_t cx = static_cast<std::int64_t>(std::floor((mX[p] - lo) / cell));
      const std::int64_t cy = static_cast<std::int64_t>(std::floor((mY[p] - lo) / cell));
      int target = -1;
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          auto it = grid.find(key(cx + dx, cy + dy));
          if (it == grid.end()) continue;
          for (int q : it->second) {
            if (!spend()) return kBudget;
            if ((target < 0 || q < target) && std::hypot(mX[p] - mX[q], mY[p] - mY[q]) <= mTol) target = q;
          }
        }
      if (target >= 0)
        mMerged[p] = target;
      else
        grid[key(cx, cy)].push_back(p);
    }
  }

  // The enclosing triangle, far outside every point.
  double minX = mX[0], maxX = mX[0], minY = mY[0], maxY = mY[0];
  for (int v = 1; v < mUser; ++v) {
    minX = std::min(minX, mX[v]);
    maxX = std::max(maxX, mX[v]);
    minY = std::min(minY, mY[v]);
    maxY = std::max(maxY, mY[v]);
  }
  const double cx = 0.5 * (minX + maxX), cy = 0.5 * (minY + maxY);
  const double extent = std::max({maxX - minX, maxY - minY, std::fabs(cx) * 1e-6, 1.0});
  const double m = extent * 1e5;
  mSuper = mUser;
  mX.insert(mX.end(), {cx - 2 * m, cx + 2 * m, cx});
  mY.insert(mY.end(), {cy - m, cy - m, cy + 2 * m});
  mZ.insert(mZ.end(), {0.0, 0.0, 0.0});
  mMerged.insert(mMerged.end(), {mSuper, mSuper + 1, mSuper + 2});
  mVertexTri.assign(mX.size(), -1);
  mTris.clear();
  newTri(mSuper, mSuper + 1, mSuper + 2);
  mLast = 0;

  // Insert in a spatially coherent order (sorted by x, then y) so walks stay short.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if (mX[a] != mX[b]) return mX[a] < mX[b];
    return mY[a] < mY[b];
  });
  std::vector<std::pair<int, int>> stack;
  for (int p : order) {
    if (mMerged[p] != p) continue;
    int edge = -1, onVertex = -1;
    const int t = locate(mX[p], mY[p], edge, onVertex);
    if (t < 0) return kBudget;
    if (onVertex >= 0) {  // exactly on an earlier point (tolerance 0)
      mMerged[p] = onVertex;
      continue;
    }
    if (edge >= 0)
      splitEdge(t, edge, p);
    else
      splitTriangle(t, p);
    if (!spend()) return kBudget;
  }
  return mBudget > 0 ? kOk : kBudget;
}

int Triangulation::locate(double px, double py, int& edge, int& onVertex) {
  edge = -1;
  onVertex = -1;
  int t = (mLast >= 0 && mLast < static_cast<int>(mTris.size()) && mTris[mLast].alive) ? mLast : -1;
  if (t < 0)
    for (size_t k = 0; k < mTris.size(); ++k)
      if (mTris[k].alive) {
        t = static_cast<int>(k);
        break;
      }
  if (t < 0) return -1;
  const std::int64_t maxSteps = 4 * static_cast<std::int64_t>(mTris.size()) + 16;
  int from = -1;
  for (std::int64_t step = 0; step < maxSteps; ++step) {
    const Tri& tr = mTris[t];
    int next = -1, zeroEdge = -1, zeros = 0;
    // Start the edge tests after the edge we came through (a stochastic-free but cycling-safe walk).
    for (int k = 0; k < 3; ++k) {
      const int a = tr.v[(k + 1) % 3], b = tr.v[(k + 2) % 3];
      const int o = orient2d(mX[a], mY[a], mX[b], mY[b], px, py);
      if (o < 0 && tr.n[k] < 0) continue;  // outside the enclosing triangle: cannot happen
      if (o < 0 && tr.n[k] != from) {
        next = tr.n[k];
        break;
      }
      if (o < 0) next = tr.n[k];
      if (o == 0) {
        zeroEdge = k;
        ++zeros;
      }
    }
    if (next < 0) {
      // Inside or on the border of t.
      if (zeros >= 2) {
        for (int k = 0; k < 3; ++k)
          if (mX[tr.v[k]] == px && mY[tr.v[k]] == py) onVertex = tr.v[k];
      }
      if (onVertex < 0 && zeros == 1) edge = zeroEdge;
      mLast = t;
      return t;
    }
    from = t;
    t = next;
  }
  // The walk did not settle (it cannot with exact tests, but stay safe): scan.
  for (size_t k = 0; k < mTris.size(); ++k) {
    const Tri& tr = mTris[k];
    if (!tr.alive) continue;
    int zeros = 0, zeroEdge = -1;
    bool inside = true;
    for (int e = 0; e < 3 && inside; ++e) {
      const int a = tr.v[(e + 1) % 3], b = tr.v[(e + 2) % 3];
      const int o = orient2d(mX[a], mY[a], mX[b], mY[b], px, py);
      if (o < 0) inside = false;
      if (o == 0) {
        ++zeros;
        zeroEdge = e;
      }
    }
    if (!inside) continue;
    if (zeros >= 2)
      for (int e = 0; e < 3; ++e)
        if (mX[tr.v[e]] == px && mY[tr.v[e]] == py) onVertex = tr.v[e];
    if (onVertex < 0 && zeros == 1) edge = zeroEdge;
    mLast = static_cast<int>(k);
    return static_cast<int>(k);
  }
  return -1;
}

void Triangulation::splitTriangle(int t, int p) {
  const Tri old = mTris[t];
  const int a = old.v[0], b = old.v[1], c = old.v[2];
  // t becomes (p, b, c) keeps edge b-c (opposite a).
  mTris[t] = Tri{{p, b, c}, {old.n[0], -1, -1}, {old.c[0], false, false}, true};
  const int t1 = newTri(a, p, c);  // edge c-a (opposite b)
  const int t2 = newTri(a, b, p);  // edge a-b (opposite c)
  mTris[t1].n[1] = old.n[1];
  mTris[t1].c[1] = old.c[1];
  mTris[t2].n[2] = old.n[2];
  mTris[t2].c[2] = old.c[2];
  setNeighbour(old.n[1], t, t1);
  setNeighbour(old.n[2], t, t2);
  // Internal links: t (p,b,c): edge opposite b is c-p shared with t1; opposite c is p-b shared with t2.
  mTris[t].n[1] = t1;
  mTris[t].n[2] = t2;
  // t1 (a,p,c): opposite a is p-c shared with t; opposite c is a-p shared with t2.
  mTris[t1].n[0] = t;
  mTris[t1].n[2] = t2;
  // t2 (a,b,p): opposite a is b-p shared with t; opposite b is p-a shared with t1.
  mTris[t2].n[0] = t;
  mTris[t2].n[1] = t1;
  mVertexTri[p] = t;
  mVertexTri[b] = t;
  mVertexTri[c] = t;
  mVertexTri[a] = t1;
  std::vector<std::pair<int, int>> stack{{t, 0}, {t1, 1}, {t2, 2}};
  legalize(stack);
}

void Triangulation::splitEdge(int t, int i, int p) {
  // t = (a, b, c) with the edge b-c opposite a = v[i]; u is across it with apex d.
  const Tri ot = mTris[t];
  const int a = ot.v[i], b = ot.v[(i + 1) % 3], c = ot.v[(i + 2) % 3];
  const int u = ot.n[i];
  const bool constrained = ot.c[i];
  const int nAB = ot.n[(i + 2) % 3], nCA = ot.n[(i + 1) % 3];
  const bool cAB = ot.c[(i + 2) % 3], cCA = ot.c[(i + 1) % 3];
  // t -> (a, b, p); t1 -> (a, p, c)
  mTris[t] = Tri{{a, b, p}, {-1, -1, nAB}, {constrained, false, cAB}, true};
  const int t1 = newTri(a, p, c);
  mTris[t1].n[1] = nCA;
  mTris[t1].c[1] = cCA;
  mTris[t1].c[0] = constrained;
  setNeighbour(nCA, t, t1);
  mTris[t].n[1] = t1;  // opposite b in (a,b,p): edge p-a
  mTris[t1].n[2] = t;  // opposite c in (a,p,c): edge a-p
  mVertexTri[a] = t;
  mVertexTri[b] = t;
  mVertexTri[p] = t;
  mVertexTri[c] = t1;
  std::vector<std::pair<int, int>> stack{{t, 2}, {t1, 1}};
  if (u >= 0) {
    const Tri ou = mTris[u];
    int j = 0;
    for (int k = 0; k < 3; ++k)
      if (ou.n[k] == t) j = k;
    const int d = ou.v[j];  // apex of u; u = (d, c, b)
    const int nBD = ou.n[(j + 1) % 3], nDC = ou.n[(j + 2) % 3];
    const bool cBD = ou.c[(j + 1) % 3], cDC = ou.c[(j + 2) % 3];
    // u -> (d, c, p); u1 -> (d, p, b)
    mTris[u] = Tri{{d, c, p}, {t1, -1, nDC}, {constrained, false, cDC}, true};
    const int u1 = newTri(d, p, b);
    mTris[u1].n[0] = t;
    mTris[u1].c[0] = constrained;
    mTris[u1].n[1] = nBD;
    mTris[u1].c[1] = cBD;
    setNeighbour(nBD, u, u1);
    mTris[u].n[1] = u1;  // opposite c in (d,c,p): edge p-d
    mTris[u1].n[2] = u;  // opposite b in (d,p,b): edge d-p
    mTris[t].n[0] = u1;  // edge b-p of t is shared with u1
    mTris[t1].n[0] = u;  // edge p-c of t1 is shared with u
    mVertexTri[d] = u;
    mVertexTri[c] = u;
    mVertexTri[b] = u1;
    stack.push_back({u, 2});
    stack.push_back({u1, 1});
  }
  legalize(stack);
}

bool Triangulation::flip(int t, int i) {
  // t = (a, b, c) with the edge b-c opposite a; u across with apex d. After: (a, b, d), (a, d, c).
  Tri& T = mTris[t];
  const int u = T.n[i];
  if (u < 0 || T.c[i]) return false;
  int j = -1;
  for (int k = 0; k < 3; ++k)
    if (mTris[u].n[k] == t) j = k;
  if (j < 0) return false;
  const Tri ot = T, ou = mTris[u];
  const int a = ot.v[i], b = ot.v[(i + 1) % 3], c = ot.v[(i + 2) % 3];
  const int d = ou.v[j];
  // Outer edges: a-b (t, opposite c), c-a (t, opposite b), b-d (u, across from c), d-c (u, across from b).
  const int nAB = ot.n[(i + 2) % 3], nCA = ot.n[(i + 1) % 3];
  const bool cAB = ot.c[(i + 2) % 3], cCA = ot.c[(i + 1) % 3];
  // In u = (d, c, b): opposite c is b-d, opposite b is d-c.
  const int nBD = ou.n[(j + 1) % 3], nDC = ou.n[(j + 2) % 3];
  const bool cBD = ou.c[(j + 1) % 3], cDC = ou.c[(j + 2) % 3];
  // t -> (a, b, d): opposite a: b-d; opposite b: d-a (shared with u); opposite c... d: a-b.
  mTris[t] = Tri{{a, b, d}, {nBD, u, nAB}, {cBD, false, cAB}, true};
  // u -> (a, d, c): opposite a: d-c; opposite d: c-a; opposite c: a-d (shared with t).
  mTris[u] = Tri{{a, d, c}, {nDC, nCA, t}, {cDC, cCA, false}, true};
  setNeighbour(nBD, u, t);
  setNeighbour(nCA, t, u);
  mVertexTri[a] = t;
  mVertexTri[b] = t;
  mVertexTri[d] = t;
  mVertexTri[c] = u;
  return true;
}

void Triangulation::legalize(std::vector<std::pair<int, int>>& stack) {
  while (!stack.empty()) {
    auto [t, i] = stack.back();
    stack.pop_back();
    if (!spend()) return;
    const Tri& T = mTris[t];
    const int u = T.n[i];
    if (u < 0 || T.c[i]) continue;
    int j = -1;
    for (int k = 0; k < 3; ++k)
      if (mTris[u].n[k] == t) j = k;
    if (j < 0) continue;
    const int a = T.v[i], b = T.v[(i + 1) % 3], c = T.v[(i + 2) % 3], d = mTris[u].v[j];
    if (inCircle(mX[a], mY[a], mX[b], mY[b], mX[c], mY[c], mX[d], mY[d]) <= 0) continue;
    // The flip needs a strictly convex quadrilateral a, b, d, c.
    if (orient2d(mX[a], mY[a], mX[b], mY[b], mX[d], mY[d]) <= 0) continue;
    if (orient2d(mX[a], mY[a], mX[d], mY[d], mX[c], mY[c]) <= 0) continue;
    if (!flip(t, i)) continue;
    // New outer edges facing d: in t = (a, b, d) the edge b-d (opposite a = 0); in u = (a, d, c)
    // the edge d-c (opposite a = 0).
    stack.push_back({t, 0});
    stack.push_back({u, 0});
  }
}

bool Triangulation::findEdge(int u, int v, int& t, int& i) const {
  // Rotate around u from its triangle; scan everything only when the fan cannot be walked.
  const int start = (u >= 0 && u < static_cast<int>(mVertexTri.size())) ? mVertexTri[u] : -1;
  bool walked = false;
  for (int dir = 0; dir < 2 && start >= 0 && mTris[start].alive && !walked; ++dir) {
    int cur = start;
    for (int guard = 0; guard < 100000; ++guard) {
      if (cur < 0) break;  // the fan is open: try the other way round
      const int k = cornerOf(cur, u);
      if (k < 0) break;
      const Tri& T = mTris[cur];
      // Edge u-v is in cur when v is one of its other corners; it is opposite the third.
      for (int e = 0; e < 3; ++e)
        if (T.v[e] == v) {
          t = cur;
          i = 3 - k - e;
          return true;
        }
      cur = dir == 0 ? T.n[(k + 2) % 3] : T.n[(k + 1) % 3];
      if (cur == start) {
        walked = true;  // the whole fan seen: no such edge
        break;
      }
    }
  }
  if (walked) return false;
  for (size_t k = 0; k < mTris.size(); ++k) {
    const Tri& T = mTris[k];
    if (!T.alive) continue;
    const int cu = cornerOf(static_cast<int>(k), u), cv = cornerOf(static_cast<int>(k), v);
    if (cu >= 0 && cv >= 0) {
      t = static_cast<int>(k);
      i = 3 - cu - cv;
      return true;
    }
  }
  return false;
}

int Triangulation::insertVertexAt(int t, int edge, double px, double py, double pz) {
  mX.push_back(px);
  mY.push_back(py);
  mZ.push_back(pz);
  mMerged.push_back(static_cast<int>(mMerged.size()));
  mVertexTri.push_back(-1);
  const int p = static_cast<int>(mX.size()) - 1;
  splitEdge(t, edge, p);
  return p;
}

int Triangulation::insertConstraint(int a, int b, int maxVertices) {
  if (mSuper < 0 || a < 0 || b < 0 || a >= static_cast<int>(mX.size()) || b >= static_cast<int>(mX.size()))
    return kInvalid;
  a = mMerged[a];
  b = mMerged[b];
  std::vector<std::pair<int, int>> todo{{a, b}};
  while (!todo.empty()) {
    if (!spend()) return kBudget;
    auto [s, e] = todo.back();
    todo.pop_back();
    if (s == e) continue;
    int t = -1, i = -1;
    if (findEdge(s, e, t, i)) {
      mTris[t].c[i] = true;
      const int u = mTris[t].n[i];
      if (u >= 0)
        for (int k = 0; k < 3; ++k)
          if (mTris[u].n[k] == t) mTris[u].c[k] = true;
      continue;
    }
    // Find the triangle at s whose opposite edge the segment s-e crosses, or a vertex on it.
    const double sx = mX[s], sy = mY[s], ex = mX[e], ey = mY[e];
    int cur = mVertexTri[s];
    int crossT = -1, crossI = -1, onVertex = -1;
    for (int guard = 0; guard < 100000 && cur >= 0; ++guard) {
      const int k = cornerOf(cur, s);
      if (k < 0) break;
      const Tri& T = mTris[cur];
      const int p = T.v[(k + 1) % 3], q = T.v[(k + 2) % 3];
      const int op = orient2d(sx, sy, ex, ey, mX[p], mY[p]);
      const int oq = orient2d(sx, sy, ex, ey, mX[q], mY[q]);
      const auto ahead = [&](int w) { return (mX[w] - sx) * (ex - sx) + (mY[w] - sy) * (ey - sy) > 0; };
      if (op == 0 && ahead(p)) {
        onVertex = p;
        break;
      }
      if (oq == 0 && ahead(q)) {
        onVertex = q;
        break;
      }
      if (op < 0 && oq > 0) {
        crossT = cur;
        crossI = k;
        break;
      }
      cur = T.n[(k + 2) % 3];
      if (cur == mVertexTri[s]) break;
    }
    if (onVertex >= 0) {
      todo.push_back({onVertex, e});
      todo.push_back({s, onVertex});
      continue;
    }
    if (crossT < 0) return kBudget;
    // Walk along the segment collecting the crossed edges (as vertex pairs).
    std::vector<std::pair<int, int>> crossed;
    int tt = crossT, ii = crossI;
    bool split = false;
    for (int guard = 0; guard < 10000000; ++guard) {
      if (!spend()) return kBudget;
      Tri& T = mTris[tt];
      const int p = T.v[(ii + 1) % 3], q = T.v[(ii + 2) % 3];
      if (T.c[ii]) {
        // Crossing an earlier constraint: put a vertex at the crossing and go on from there.
        if (vertexCount() >= maxVertices) return kCapacity;
        const double d1x = ex - sx, d1y = ey - sy, d2x = mX[q] - mX[p], d2y = mY[q] - mY[p];
        const double den = d1x * d2y - d1y * d2x;
        double w = den != 0.0 ? ((mX[p] - sx) * d1y - (mY[p] - sy) * d1x) / den : 0.5;
        w = std::clamp(w, 0.0, 1.0);
        const double cx = mX[p] + w * d2x, cy = mY[p] + w * d2y, cz = mZ[p] + w * (mZ[q] - mZ[p]);
        const int nv = insertVertexAt(tt, ii, cx, cy, cz);
        todo.push_back({nv, e});
        todo.push_back({s, nv});
        split = true;
        break;
      }
      crossed.push_back({p, q});
      const int u = T.n[ii];
      if (u < 0) return kBudget;
      int j = -1;
      for (int k = 0; k < 3; ++k)
        if (mTris[u].n[k] == tt) j = k;
      if (j < 0) return kBudget;
      const int r = mTris[u].v[j];
      if (r == e) break;
      const int orr = orient2d(sx, sy, ex, ey, mX[r], mY[r]);
      if (orr == 0) {
        // A vertex on the segment: force s-r now, r-e afterwards.
        todo.push_back({r, e});
        todo.push_back({s, r});
        split = true;
        break;
      }
      // u = (r, q, p) in its own order; continue through the edge whose ends straddle the segment.
      tt = u;
      // Edge r-p or q-r: the one whose far end lies on the other side from r.
      if (orr < 0)            // r right of the segment like p: cross r-q... q is left
        ii = cornerOf(u, p);  // edge opposite p is q-r
      else
        ii = cornerOf(u, q);  // edge opposite q is r-p
    }
    if (split) continue;
    // Flip the crossed edges away (each flip that leaves a crossing edge queues it again).
    std::vector<std::pair<int, int>> fresh;
    size_t head = 0;
    std::int64_t stall = 0;
    while (head < crossed.size()) {
      if (!spend()) return kBudget;
      auto [p, q] = crossed[head++];
      int ft = -1, fi = -1;
      if (!findEdge(p, q, ft, fi)) continue;
      const int u = mTris[ft].n[fi];
      if (u < 0) return kBudget;
      int j = -1;
      for (int k = 0; k < 3; ++k)
        if (mTris[u].n[k] == ft) j = k;
      const int w1 = mTris[ft].v[fi], w2 = mTris[u].v[j];
      const int o1 = orient2d(mX[w1], mY[w1], mX[w2], mY[w2], mX[p], mY[p]);
      const int o2 = orient2d(mX[w1], mY[w1], mX[w2], mY[w2], mX[q], mY[q]);
      if (o1 * o2 >= 0) {  // not strictly convex: try later
        crossed.push_back({p, q});
        if (++stall > 4 * static_cast<std::int64_t>(crossed.size()) + 1000) return kBudget;
        continue;
      }
      flip(ft, fi);
      stall = 0;
      const int s1 = orient2d(sx, sy, ex, ey, mX[w1], mY[w1]);
      const int s2 = orient2d(sx, sy, ex, ey, mX[w2], mY[w2]);
      if ((w1 == s && w2 == e) || (w1 == e && w2 == s)) continue;
      if (s1 * s2 < 0 && w1 != s && w1 != e && w2 != s && w2 != e)
        crossed.push_back({w1, w2});
      else
        fresh.push_back({w1, w2});
    }
    todo.push_back({s, e});  // now an edge: marked on the next turn
    // Restore the Delaunay property around the new edges (constraints stay).
    for (int pass = 0; pass < 64; ++pass) {
      bool changed = false;
      for (auto [p, q] : fresh) {
        int ft = -1, fi = -1;
        if (!findEdge(p, q, ft, fi) || mTris[ft].c[fi]) continue;
        if ((p == s && q == e) || (p == e && q == s)) continue;
        const int u = mTris[ft].n[fi];
        if (u < 0) continue;
        int j = -1;
        for (int k = 0; k < 3; ++k)
          if (mTris[u].n[k] == ft) j = k;
        const Tri& T = mTris[ft];
        const int a0 = T.v[fi], b0 = T.v[(fi + 1) % 3], c0 = T.v[(fi + 2) % 3], d0 = mTris[u].v[j];
        if (inCircle(mX[a0], mY[a0], mX[b0], mY[b0], mX[c0], mY[c0], mX[d0], mY[d0]) <= 0) continue;
        if (orient2d(mX[a0], mY[a0], mX[b0], mY[b0], mX[d0], mY[d0]) <= 0) continue;
        if (orient2d(mX[a0], mY[a0], mX[d0], mY[d0], mX[c0], mY[c0]) <= 0) continue;
        if (!spend()) return kBudget;
        flip(ft, fi);
        changed = true;
      }
      if (!changed) break;
    }
  }
  return kOk;
}

void Triangulation::finish(double maxEdge) {
  for (size_t t = 0; t < mTris.size(); ++t) {
    Tri& T = mTris[t];
    if (!T.alive) continue;
    bool drop = false;
    for (int k = 0; k < 3; ++k)
      if (T.v[k] >= mSuper && T.v[k] < mSuper + 3) drop = true;
    if (!drop && maxEdge > 0)
      for (int k = 0; k < 3; ++k) {
        const int a = T.v[k], b = T.v[(k + 1) % 3];
        if (std::hypot(mX[a] - mX[b], mY[a] - mY[b]) > maxEdge) drop = true;
      }
    if (drop) kill(static_cast<int>(t));
  }
}

std::vector<Triangulation::Tri> Triangulation::compact() const {
  std::vector<int> id(mTris.size(), -1);
  int n = 0;
  for (size_t t = 0; t < mTris.size(); ++t)
    if (mTris[t].alive) id[t] = n++;
  std::vector<Tri> out;
  out.reserve(static_cast<size_t>(n));
  for (size_t t = 0; t < mTris.size(); ++t) {
    if (!mTris[t].alive) continue;
    Tri T = mTris[t];
    for (int k = 0; k < 3; ++k) {
      T.v[k] = outer(T.v[k]);
      T.n[k] = T.n[k] >= 0 ? id[static_cast<size_t>(T.n[k])] : -1;
    }
    out.push_back(T);
  }
  return out;
}

}  // namespace kxn
