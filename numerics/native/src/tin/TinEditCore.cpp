// Editing a triangulation with neighbour links: see TinEditCore.h.
#include "TinEditCore.h"

#include <algorithm>
#include <cmath>

namespace kxedit {

namespace {
double orientD(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}
}  // namespace

bool Tin::load(const int* tris, const int* links, int nt) {
  const int np = static_cast<int>(X.size());
  if (!kxgrade::validTriangles(tris, links, nt, np)) return false;
  V.resize(static_cast<size_t>(nt));
  N.resize(static_cast<size_t>(nt));
  for (int t = 0; t < nt; ++t)
    for (int k = 0; k < 3; ++k) {
      V[t][k] = tris[3 * t + k] - 1;
      N[t][k] = links[3 * t + k] - 1;
    }
  for (int t = 0; t < nt; ++t)
    if (orient(V[t][0], V[t][1], V[t][2]) <= 0) return false;
  return true;
}

void Tin::store(int* tris, int* links) const {
  for (size_t t = 0; t < V.size(); ++t)
    for (int k = 0; k < 3; ++k) {
      tris[3 * t + k] = V[t][k] + 1;
      links[3 * t + k] = N[t][k] + 1;
    }
}

void Tin::locate(double x, double y, int& t, int& edge, int& vertex) const {
  t = edge = vertex = -1;
  for (size_t s = 0; s < V.size(); ++s) {
    int o[3];
    bool out = false;
    for (int k = 0; k < 3 && !out; ++k) {
      const int a = V[s][k], b = V[s][(k + 1) % 3];
      o[k] = kxn::orient2d(X[a], Y[a], X[b], Y[b], x, y);
      out = o[k] < 0;
    }
    if (out) continue;
    t = static_cast<int>(s);
    const int zeros = (o[0] == 0) + (o[1] == 0) + (o[2] == 0);
    if (zeros >= 2) {
      for (int k = 0; k < 3; ++k)
        if (o[k] == 0 && o[(k + 1) % 3] == 0) vertex = V[s][(k + 1) % 3];
    } else if (zeros == 1) {
      for (int k = 0; k < 3; ++k)
        if (o[k] == 0) edge = k;
    }
    return;
  }
}

double Tin::heightIn(int t, double x, double y) const {
  const int a = V[t][0], b = V[t][1], c = V[t][2];
  const double d = (X[b] - X[a]) * (Y[c] - Y[a]) - (Y[b] - Y[a]) * (X[c] - X[a]);
  if (d == 0) return Z[a];
  const double wb = ((x - X[a]) * (Y[c] - Y[a]) - (y - Y[a]) * (X[c] - X[a])) / d;
  const double wc = ((X[b] - X[a]) * (y - Y[a]) - (Y[b] - Y[a]) * (x - X[a])) / d;
  return Z[a] + wb * (Z[b] - Z[a]) + wc * (Z[c] - Z[a]);
}

void Tin::splitTriangle(int t, int p) {
  const int a = V[t][0], b = V[t][1], c = V[t][2];
  const int nab = N[t][0], nbc = N[t][1], nca = N[t][2];
  const int t1 = static_cast<int>(V.size()), t2 = t1 + 1;
  V[t] = {a, b, p};
  N[t] = {nab, t1, t2};
  V.push_back({b, c, p});
  N.push_back({nbc, t2, t});
  V.push_back({c, a, p});
  N.push_back({nca, t, t1});
  relink(nbc, t, t1);
  relink(nca, t, t2);
}

bool Tin::splitEdge(int t, int k, int p) {
  const int a = V[t][k], b = V[t][(k + 1) % 3], c = V[t][(k + 2) % 3];
  const int o = N[t][k];
  if (orient(a, p, c) <= 0 || orient(p, b, c) <= 0) return false;
  int m = -1, d = -1;
  if (o >= 0) {
    m = edgeIn(o, b, a);
    if (m < 0) return false;
    d = V[o][(m + 2) % 3];
    if (orient(b, p, d) <= 0 || orient(p, a, d) <= 0) return false;
  }
  const int nbc = N[t][(k + 1) % 3], nca = N[t][(k + 2) % 3];
  const int t1 = static_cast<int>(V.size());
  const int o2 = o >= 0 ? t1 + 1 : -1;
  V[t] = {a, p, c};
  N[t] = {o2, t1, nca};
  V.push_back({p, b, c});
  N.push_back({o, nbc, t});
  relink(nbc, t, t1);
  if (o >= 0) {
    const int nad = N[o][(m + 1) % 3], ndb = N[o][(m + 2) % 3];
    V[o] = {b, p, d};
    N[o] = {t1, o2, ndb};
    V.push_back({p, a, d});
    N.push_back({t, nad, o});
    relink(nad, o, o2);
  }
  if (isCons(a, b)) {
    cons.erase(key(a, b));
    addCons(a, p);
    addCons(p, b);
  }
  return true;
}

int Tin::insertPoint(double x, double y, double z, double tol, bool replaceZ, int& flag) {
  int t, e, v;
  locate(x, y, t, e, v);
  if (t < 0) {
    flag = 2;
    return -1;
  }
  // A point within tol of an existing vertex is that vertex.
  if (v < 0 && tol > 0) {
    double best = tol;
    for (size_t s = 0; s < V.size(); ++s)
      for (int k = 0; k < 3; ++k) {
        const int q = V[s][k];
        const double dd = std::hypot(X[q] - x, Y[q] - y);
        if (dd <= best) best = dd, v = q;
      }
  }
  if (v >= 0) {
    flag = 1;
    if (replaceZ && z > -1e299) Z[v] = z;
    return v;
  }
  const double zz = z > -1e299 ? z : heightIn(t, x, y);
  const int p = addVertex(x, y, zz);
  if (e < 0) {
    splitTriangle(t, p);
  } else if (!splitEdge(t, e, p)) {
    X.pop_back(), Y.pop_back(), Z.pop_back();
    flag = 2;
    return -1;
  }
  flag = 0;
  return p;
}

std::vector<int> Tin::fanAround(int v, int t0) const {
  std::vector<int> fan;
  auto at = [&](int t) {
    for (int k = 0; k < 3; ++k)
      if (V[t][k] == v) return k;
    return -1;
  };
  // Counter-clockwise around v: across the edge from the third vertex back to v.
  int t = t0;
  for (size_t guard = 0; guard <= V.size(); ++guard) {
    const int i = at(t);
    if (i < 0) break;
    fan.push_back(t);
    t = N[t][(i + 2) % 3];
    if (t < 0 || t == t0) break;
  }
  if (t == t0) return fan;
  // A border vertex: the other way from t0 as well.
  t = t0;
  for (size_t guard = 0; guard <= V.size(); ++guard) {
    const int i = at(t);
    if (i < 0) break;
    t = N[t][i];
    if (t < 0 || t == t0 || at(t) < 0) break;
    fan.push_back(t);
  }
  return fan;
}

int Tin::insertSegment(int a, int b, bool zLine, double za, double zb, double tol, int& crossings) {
  const double ax = X[a], ay = Y[a], bx = X[b], by = Y[b];
  const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
  int cur = a;
  int near = -1;  // a triangle at cur
  for (size_t s = 0; s < V.size() && near < 0; ++s)
    for (int k = 0; k < 3; ++k)
      if (V[s][k] == cur) near = static_cast<int>(s);
  if (near < 0) return kLeft;
  while (cur != b) {
    if (!spend()) return kBudget;
    bool moved = false;
    const std::vector<int> fan = fanAround(cur, near);
    for (size_t s = 0; s < fan.size() && !moved; ++s) {
      const int t = fan[s];
      int i = -1;
      for (int k = 0; k < 3; ++k)
        if (V[t][k] == cur) i = k;
      if (i < 0) continue;
      const int u = V[t][(i + 1) % 3], w = V[t][(i + 2) % 3];
      const int ou = orient(cur, u, b), ow = orient(cur, w, b);
      auto ahead = [&](int q) { return (X[q] - X[cur]) * (bx - X[cur]) + (Y[q] - Y[cur]) * (by - Y[cur]) > 0; };
      if (ou == 0 && ahead(u)) {
        addCons(cur, u);
        cur = u;
        near = t;
        moved = true;
      } else if (ow == 0 && ahead(w)) {
        addCons(cur, w);
        cur = w;
        near = t;
        moved = true;
      } else if (ou > 0 && ow < 0) {
        const int k = (i + 1) % 3;  // the edge u -> w
        if (N[t][k] < 0) return kLeft;
        const double su = orientD(X[cur], Y[cur], bx, by, X[u], Y[u]);
        const double sw = orientD(X[cur], Y[cur], bx, by, X[w], Y[w]);
        const double f = su / (su - sw);
        const double px = X[u] + f * (X[w] - X[u]), py = Y[u] + f * (Y[w] - Y[u]);
        // A crossing within tol of an end of the edge passes through that end.
        const int snap = std::hypot(px - X[u], py - Y[u]) <= tol ? u : std::hypot(px - X[w], py - Y[w]) <= tol ? w : -1;
        if (snap >= 0) {
          addCons(cur, snap);
          cur = snap;
          near = t;
          moved = true;
          continue;
        }
        double z;
        if (zLine) {
          const double along = len2 > 0 ? ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / len2 : 0.0;
          z = za + along * (zb - za);
        } else {
          z = Z[u] + f * (Z[w] - Z[u]);
        }
        const int p = addVertex(px, py, z);
        if (!splitEdge(t, k, p)) {
          X.pop_back(), Y.pop_back(), Z.pop_back();
          return kBudget;
        }
        ++crossings;
        addCons(cur, p);
        cur = p;
        near = t;  // now (cur, p, c): it holds p
        moved = true;
      }
    }
    if (!moved) return kLeft;
  }
  return kOk;
}

bool Tin::flip(int t, int k, double minArea) {
  const int o = N[t][k];
  if (o < 0) return false;
  const int a = V[t][k], b = V[t][(k + 1) % 3], c = V[t][(k + 2) % 3];
  const int m = edgeIn(o, b, a);
  if (m < 0) return false;
  const int d = V[o][(m + 2) % 3];
  if (orient(c, a, d) <= 0 || orient(d, b, c) <= 0) return false;
  if (minArea > 0) {
    auto twice = [&](int p, int q, int r) {
      return std::fabs((X[q] - X[p]) * (Y[r] - Y[p]) - (Y[q] - Y[p]) * (X[r] - X[p]));
    };
    if (twice(c, a, d) < 2 * minArea || twice(d, b, c) < 2 * minArea) return false;
  }
  const int lca = N[t][(k + 2) % 3], lbc = N[t][(k + 1) % 3];
  const int lad = N[o][(m + 1) % 3], ldb = N[o][(m + 2) % 3];
  V[t] = {c, a, d};
  N[t] = {lca, lad, o};
  V[o] = {d, b, c};
  N[o] = {ldb, lbc, t};
  relink(lad, o, t);
  relink(lbc, t, o);
  ++flips;
  return true;
}

std::vector<std::pair<int, int>> Tin::allEdges() const {
  std::vector<std::pair<int, int>> out;
  for (size_t t = 0; t < V.size(); ++t)
    for (int k = 0; k < 3; ++k)
      if (N[t][k] > static_cast<int>(t)) out.push_back({static_cast<int>(t), k});
  return out;
}

int Tin::legalize(const std::vector<std::pair<int, int>>& start, double minArea, int* checked,
                  std::vector<std::pair<int, int>>* log) {
  std::vector<std::pair<int, int>> stack(start.rbegin(), start.rend());
  while (!stack.empty()) {
    if (!spend()) return kBudget;
    const auto [t, k] = stack.back();
    stack.pop_back();
    const int o = N[t][k];
    if (o < 0) continue;
    const int a = V[t][k], b = V[t][(k + 1) % 3], c = V[t][(k + 2) % 3];
    if (isCons(a, b)) continue;
    const int m = edgeIn(o, b, a);
    if (m < 0) continue;
    const int d = V[o][(m + 2) % 3];
    if (checked) ++*checked;
    if (kxn::inCircle(X[a], Y[a], X[b], Y[b], X[c], Y[c], X[d], Y[d]) <= 0) continue;
    if (!flip(t, k, minArea)) continue;
    if (log) log->push_back({c, d});
    for (int j = 0; j < 3; ++j) {
      stack.push_back({t, j});
      stack.push_back({o, j});
    }
  }
  return kOk;
}

double Tin::smallestAngle() const {
  double best = 180.0;
  for (const auto& v : V)
    for (int k = 0; k < 3; ++k) {
      const int p = v[k], q = v[(k + 1) % 3], r = v[(k + 2) % 3];
      const double ux = X[q] - X[p], uy = Y[q] - Y[p], wx = X[r] - X[p], wy = Y[r] - Y[p];
      const double ang = std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy) * 180.0 / 3.14159265358979323846;
      best = std::min(best, ang);
    }
  return best;
}

}  // namespace kxedit
