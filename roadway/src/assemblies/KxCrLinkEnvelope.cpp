#include "KxCrLinkEnvelope.h"

#include "KxCrHooks.h"
#include "KxRsCorridorElements.h"

#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace {

double envStartOffset(const KxRsCorridorLink* l) { return l->startPoint()->offset(); }
double envEndOffset(const KxRsCorridorLink* l) { return l->endPoint()->offset(); }
double envStartElevation(const KxRsCorridorLink* l) { return l->startPoint()->elevation(); }
double envEndElevation(const KxRsCorridorLink* l) { return l->endPoint()->elevation(); }
bool envIsVertical(const KxRsCorridorLink* l) { return envStartOffset(l) == envEndOffset(l); }

KxRsCorridorPoint* envNewPoint(const KxRsCorridorPoint* like, double x, double y,
                               ZcArray<KxRsCorridorPoint*>& points) {
  auto* p = new KxRsCorridorPoint(*like);
  p->setOwnerDbObject(nullptr);
  p->setOffset(x);
  p->setElevation(y);
  points.append(p);
  return p;
}

// Memory kept between builds (per thread) for the nodes of one build's list
// or map, at least `nodes` nodes of up to `nodeSize` bytes: a large build's
// nodes would otherwise each come from the allocator, and their freed pages
// go back to the system to be faulted in again by the next build. A
// resource over it asks the allocator only past its end.
std::byte* envNodeArena(std::vector<std::byte>& arena, std::size_t nodes, std::size_t nodeSize) {
  const std::size_t need = (nodes + 16) * nodeSize;
  if (arena.size() < need) arena.resize(need);
  return arena.data();
}

void envMoveAlong(KxRsCorridorPoint* p, double vx, double vy, double tol) {
  const double len = std::hypot(vx, vy);
  if (len == 0.0) return;
  p->setOffset(p->offset() + tol * vx / len);
  p->setElevation(p->elevation() + tol * vy / len);
}

}  // namespace

double KxCrLinkEnvelope::tolerance() {
  ZcDbDatabase* db = kxcr::workingDatabase();
  const KxObSettingsDrawing* settings = db != nullptr ? kxobSettingsDrawing(db) : nullptr;
  return settings != nullptr ? settings->dBrkFaultOffset : 0.001;
}

void KxCrLinkEnvelope::build(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                             ZcArray<KxRsCorridorPoint*>& points, int top) {
  build(source, links, points, top, tolerance());
}

static void envTruncPasses(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int top,
                           double tol);

void KxCrLinkEnvelope::build(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                             ZcArray<KxRsCorridorPoint*>& points, int top, double tol) {
  // Copies of the links and of their points; a point shared by several
  // links is copied once.
  ZcArray<KxRsCorridorLink*> work(0, 8);
  work.setPhysicalLength(source.length());
  // Room for the copies up front (a link's two points at most, and about as
  // many links as come in): the lists do not grow step by step through
  // fresh memory.
  if (points.physicalLength() < points.length() + 2 * source.length())
    points.setPhysicalLength(points.length() + 2 * source.length());
  if (links.physicalLength() < links.length() + source.length())
    links.setPhysicalLength(links.length() + source.length());
  using CopyMap = std::pmr::unordered_map<const KxRsCorridorPoint*, KxRsCorridorPoint*>;
  thread_local std::vector<std::byte> copyArena;
  const std::size_t copyNodes = 2 * static_cast<std::size_t>(source.length());
  // A node and its share of the buckets fit in 64 bytes.
  std::pmr::monotonic_buffer_resource copyNodeMemory(envNodeArena(copyArena, copyNodes, 64), copyArena.size());
  CopyMap copies(&copyNodeMemory);
  copies.reserve(copyNodes);
  auto copyOf = [&](KxRsCorridorPoint* p) {
    auto it = copies.find(p);
    if (it != copies.end()) return it->second;
    auto* c = new KxRsCorridorPoint(*p);
    c->setOwnerDbObject(nullptr);
    c->setOwnerAppliedSubassembly(nullptr);
    points.append(c);
    copies.emplace(p, c);
    return c;
  };
  for (KxRsCorridorLink* l : source) {
    if (l == nullptr || l->startPoint() == nullptr || l->endPoint() == nullptr) continue;
    // The copy keeps the applied subassembly it came from: the lines along
    // the corridor match links of consecutive sections by it.
    auto* c = new KxRsCorridorLink(*l);
    c->setOwnerDbObject(nullptr);
    c->setStartPoint(copyOf(l->startPoint()));
    c->setEndPoint(copyOf(l->endPoint()));
    work.append(c);
  }
  if (work.isEmpty()) return;
  KxCrLinkEnvelope::changeLinkPointsByMinOffset(work, top);
  KxCrLinkEnvelope::sortLinksByMinOffset(work, top, tol);
  envTruncPasses(work, points, top, tol);
  KxCrLinkEnvelope::sortLinksByElevation(work, top);
  KxCrLinkEnvelope::removeVerticalPoints(work, top, tol);
  for (KxRsCorridorLink* l : work) {
    if (envEndOffset(l) < envStartOffset(l)) {
      KxRsCorridorPoint* s = l->startPoint();
      l->setStartPoint(l->endPoint());
      l->setEndPoint(s);
    }
    links.append(l);
  }
}

void KxCrLinkEnvelope::changeLinkPointsByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top) {
  for (KxRsCorridorLink* l : links) {
    bool swap = envStartOffset(l) > envEndOffset(l);
    if (envIsVertical(l))
      swap = top ? envStartElevation(l) < envEndElevation(l) : envStartElevation(l) > envEndElevation(l);
    if (!swap) continue;
    KxRsCorridorPoint* s = l->startPoint();
    l->setStartPoint(l->endPoint());
    l->setEndPoint(s);
  }
}

void KxCrLinkEnvelope::sortLinksByMinOffset(ZcArray<KxRsCorridorLink*>& links, int top, double tol) {
  auto exchange = [&links](int a, int b) {
    KxRsCorridorLink* t = links[a];
    links[a] = links[b];
    links[b] = t;
  };
  // The elevation component of a link's unit direction, scaled by `tol`.
  auto rise = [tol](const KxRsCorridorLink* l) {
    const double dx = envEndOffset(l) - envStartOffset(l), dy = envEndElevation(l) - envStartElevation(l);
    const double len = std::hypot(dx, dy);
    return len > 0.0 ? dy / len * tol : 0.0;
  };
  auto length = [](const KxRsCorridorLink* l) {
    return std::hypot(envEndOffset(l) - envStartOffset(l), envEndElevation(l) - envStartElevation(l));
  };
  for (int i = 0; i + 1 < links.length(); ++i) {
    double d = envStartOffset(links[i]);
    for (int k = i + 1; k < links.length(); ++k) {
      const double e = envStartOffset(links[k]);
      if (d < e) continue;
      if (d - e >= tol) {
        exchange(i, k);
        d = e;
        continue;
      }
      if (!(std::fabs(e - d) < tol)) continue;
      KxRsCorridorLink* li = links[i];
      KxRsCorridorLink* lk = links[k];
      if (envEndOffset(lk) - envStartOffset(lk) < tol && envEndOffset(li) > envEndOffset(lk)) {
        exchange(i, k);
        d = e;
        continue;
      }
      const double ei = envStartElevation(li), ek = envStartElevation(lk);
      if (ei != ek) {
        if (top ? ek > ei : ek < ei) exchange(i, k);
        continue;
      }
      const double ri = rise(li), rk = rise(lk);
      if (ri != rk) {
        if (top ? ri > rk : ri < rk) exchange(i, k);
        continue;
      }
      const double leni = length(li), lenk = length(lk);
      if (lenk > leni) {
        lk->setStartPoint(li->endPoint());
      } else if (leni > lenk) {
        li->setStartPoint(lk->endPoint());
      } else {
        delete lk;
        links.removeAt(k);
        --k;
      }
    }
  }
}

void KxCrLinkEnvelope::sortLinksByElevation(ZcArray<KxRsCorridorLink*>& links, int top) {
  // 1. Vertical links start at their upper end (top) or their lower end.
  for (KxRsCorridorLink* l : links) {
    if (!envIsVertical(l)) continue;
    if (top ? envStartElevation(l) < envEndElevation(l) : envStartElevation(l) > envEndElevation(l)) {
      KxRsCorridorPoint* s = l->startPoint();
      l->setStartPoint(l->endPoint());
      l->setEndPoint(s);
    }
  }
  // 2. A vertical link right after another at the offset where that one
  // ends joins it: the first reaches the farther of both far ends.
  for (int i = 1; i < links.length();) {
    KxRsCorridorLink* a = links[i - 1];
    KxRsCorridorLink* b = links[i];
    if (!envIsVertical(a) || !envIsVertical(b) || envStartOffset(b) != envEndOffset(a)) {
      ++i;
      continue;
    }
    const double aFar = top ? std::max(envStartElevation(a), envEndElevation(a))
                            : std::min(envStartElevation(a), envEndElevation(a));
    const double bFar = top ? std::max(envStartElevation(b), envEndElevation(b))
                            : std::min(envStartElevation(b), envEndElevation(b));
    delete b;
    links.removeAt(i);
    a->startPoint()->setElevation(top ? std::max(aFar, bFar) : std::min(aFar, bFar));
  }
  // 3. A vertical link takes the neighbours' points at its offset as ends.
  for (int i = 1; i + 1 < links.length(); ++i) {
    KxRsCorridorLink* v = links[i];
    if (!envIsVertical(v)) continue;
    const double x = envStartOffset(v);
    KxRsCorridorLink* prev = links[i - 1];
    KxRsCorridorLink* next = links[i + 1];
    if (envEndOffset(prev) == x) {
      const double p = envEndElevation(prev), s = envStartElevation(v);
      if (top ? p >= s : p <= s) v->setStartPoint(prev->endPoint());
      else v->setEndPoint(prev->endPoint());
    }
    if (envStartOffset(next) == x) {
      const double q = envStartElevation(next), s = envStartElevation(v);
      if (top ? q >= s : q <= s) v->setStartPoint(next->startPoint());
      else v->setEndPoint(next->startPoint());
    }
  }
  // 4. A vertical link between two neighbours meeting it at its offset goes.
  for (int i = 1; i + 1 < links.length();) {
    KxRsCorridorLink* v = links[i];
    const double x = envStartOffset(v);
    if (envIsVertical(v) && envEndOffset(links[i - 1]) == x && envStartOffset(links[i + 1]) == x) {
      delete v;
      links.removeAt(i);
      continue;
    }
    ++i;
  }
}

namespace {

// The elevation component of a link's unit direction, scaled by `tol`.
double envRise(const KxRsCorridorLink* l, double tol) {
  const double dx = envEndOffset(l) - envStartOffset(l), dy = envEndElevation(l) - envStartElevation(l);
  const double len = std::hypot(dx, dy);
  return len > 0.0 ? dy / len * tol : 0.0;
}

// The elevation of a link's line at offset x; false for a vertical link
// (its line is parallel to the vertical through x).
bool envLineAt(const KxRsCorridorLink* l, double x, double& y) {
  const double x0 = envStartOffset(l), x1 = envEndOffset(l);
  if (x0 == x1) return false;
  if (x == x0) y = envStartElevation(l);
  else if (x == x1) y = envEndElevation(l);
  else y = envStartElevation(l) + (envEndElevation(l) - envStartElevation(l)) * (x - x0) / (x1 - x0);
  return true;
}

// The point of a link's segment on the vertical through x: none for a
// vertical link or an x beyond its ends (host tolerance).
bool envSegmentAt(const KxRsCorridorLink* l, double x, double& y) {
  const double tol = ZcGeContext::gTol.equalPoint();
  const double lo = std::min(envStartOffset(l), envEndOffset(l)), hi = std::max(envStartOffset(l), envEndOffset(l));
  if (x < lo - tol || x > hi + tol) return false;
  return envLineAt(l, x, y);
}

bool envHasLength(const KxRsCorridorLink* l) {
  return std::hypot(envEndOffset(l) - envStartOffset(l), envEndElevation(l) - envStartElevation(l)) >
         ZcGeContext::gTol.equalPoint();
}

// A point of its own for `l`'s end (start) when other link ends share it,
// so that moving it moves this link alone.
void envOwnEnd(KxRsCorridorLink* l, const ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
               bool end) {
  KxRsCorridorPoint* p = end ? l->endPoint() : l->startPoint();
  if (KxCrLinkEnvelope::isPointUnique(p, links)) return;
  KxRsCorridorPoint* copy = envNewPoint(p, p->offset(), p->elevation(), points);
  if (end) l->setEndPoint(copy);
  else l->setStartPoint(copy);
}

// Two links that cross inside their common stretch are cut at the crossing,
// and the parts right of it go into the list after `c`, where their start
// offset belongs. Without this the pairwise cut keeps, over the whole
// common stretch, the link that is beyond the other at the later start: of
// (0,0)-(10,10) and (0,10)-(10,0) the upper line would be the falling link
// alone, losing the rising one's part above it right of the crossing.
bool envSplitCrossing(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int c) {
  KxRsCorridorLink* prev = links[c - 1];
  KxRsCorridorLink* next = links[c];
  const double a = envStartOffset(next), z = std::min(envEndOffset(prev), envEndOffset(next));
  const double tol = ZcGeContext::gTol.equalPoint();
  if (!(z - a > 2 * tol)) return false;
  double pa = 0.0, pz = 0.0, na = 0.0, nz = 0.0;
  if (!envLineAt(prev, a, pa) || !envLineAt(prev, z, pz) || !envLineAt(next, a, na) || !envLineAt(next, z, nz))
    return false;
  const double fa = na - pa, fz = nz - pz;
  if (!((fa > 0.0 && fz < 0.0) || (fa < 0.0 && fz > 0.0))) return false;
  const double x = a + (z - a) * fa / (fa - fz);
  if (!(x > a + tol && x < z - tol)) return false;
  double y = 0.0;
  envLineAt(prev, x, y);
  auto* prevRight = new KxRsCorridorLink(*prev);
  auto* nextRight = new KxRsCorridorLink(*next);
  KxRsCorridorPoint* left = envNewPoint(prev->endPoint(), x, y, points);
  KxRsCorridorPoint* right = envNewPoint(prev->endPoint(), x, y, points);
  prevRight->setStartPoint(right);
  nextRight->setStartPoint(right);
  prev->setEndPoint(left);
  next->setEndPoint(left);
  int at = c + 1;
  while (at < links.length() && envStartOffset(links[at]) <= x) ++at;
  links.insertAt(at, nextRight);
  links.insertAt(at, prevRight);
  return true;
}

}  // namespace

static void envTruncPasses(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int top,
                           double tol) {
  const double hostTol = ZcGeContext::gTol.equalPoint();
  bool changed = true;
  while (changed && links.length() >= 2) {
    changed = false;
    for (int c = 1; c < links.length(); ++c) {
      KxRsCorridorLink* prev = links[c - 1];
      KxRsCorridorLink* next = links[c];
      if (!(envEndOffset(prev) > envStartOffset(next))) continue;
      // Moved ends and pieces put after a winner can leave a link before
      // one that starts left of it. Cut as they stand, the later-starting
      // one has no point over the other's start and would be deleted whole,
      // losing its stretch beyond: the two change places instead.
      if (envStartOffset(prev) > envStartOffset(next)) {
        links[c - 1] = next;
        links[c] = prev;
        changed = true;
        c = std::max(0, c - 2);
        continue;
      }
      if (envSplitCrossing(links, points, c)) changed = true;
      const double xs = envStartOffset(next);
      double d = 0.0;
      if (!envLineAt(prev, xs, d)) d = envEndElevation(prev);
      double e = envStartElevation(next);
      if (d == e) {
        d = envRise(prev, tol);
        e = envRise(next, tol);
      }
      if (top ? d < e : d > e) {
        // Next wins: prev ends where next starts, and what of prev reaches
        // beyond next's end goes on after it.
        double xy = 0.0;
        const bool hasX = envSegmentAt(prev, xs, xy);
        if (hasX) {
          envOwnEnd(prev, links, points, true);
          KxRsCorridorPoint* end = prev->endPoint();
          if (envEndOffset(next) >= envEndOffset(prev)) {
            end->setOffset(xs);
            end->setElevation(xy);
          } else {
            const double qx = end->offset(), qy = end->elevation();
            const double sx = envStartOffset(prev), sy = envStartElevation(prev);
            end->setOffset(xs);
            end->setElevation(xy);
            // Prev's old segment on the vertical through next's end. A
            // vertical next ends where it starts, so that point is X
            // itself; prev still goes on after it (left out, the line
            // would lose prev's whole stretch beyond a vertical link
            // standing on it).
            const double xe = envEndOffset(next);
            const double lo = std::min(sx, qx), hi = std::max(sx, qx);
            if (sx != qx && xe >= lo - hostTol && xe <= hi + hostTol) {
              const double yy = sy + (qy - sy) * (xe - sx) / (qx - sx);
              if (std::hypot(xe - xs, yy - xy) > hostTol || envIsVertical(next)) {
                KxRsCorridorPoint* from = envNewPoint(end, xe, yy, points);
                KxRsCorridorPoint* to = envNewPoint(end, qx, qy, points);
                auto* rest = new KxRsCorridorLink(*prev);
                rest->setStartPoint(from);
                rest->setEndPoint(to);
                links.insertAt(c + 1, rest);
              }
            }
          }
        }
        changed = true;
        if (hasX && envHasLength(prev)) continue;
        delete prev;
        links.removeAt(c - 1);
        --c;
      } else {
        // Prev wins: next starts where prev ends.
        double xy = 0.0;
        const bool hasX = envSegmentAt(next, envEndOffset(prev), xy);
        if (hasX) {
          envOwnEnd(next, links, points, false);
          next->startPoint()->setOffset(envEndOffset(prev));
          next->startPoint()->setElevation(xy);
        }
        changed = true;
        if (hasX && envHasLength(next)) continue;
        delete next;
        links.removeAt(c);
        --c;
      }
    }
  }
}

void KxCrLinkEnvelope::truncLinksByElevation(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
                                             int top) {
  envTruncPasses(links, points, top, tolerance());
}

void KxCrLinkEnvelope::removeVerticalPoints(ZcArray<KxRsCorridorLink*>& links, int top, double tol) {
  const int n = links.length();
  for (int i = 0; i < n; ++i) {
    KxRsCorridorLink* l = links[i];
    KxRsCorridorLink* prev = i > 0 ? links[i - 1] : nullptr;
    KxRsCorridorLink* next = i + 1 < n ? links[i + 1] : nullptr;
    if (envIsVertical(l)) {
      KxRsCorridorPoint* s = l->startPoint();
      KxRsCorridorPoint* e = l->endPoint();
      const bool nextFromEnd = next != nullptr && next->startPoint() == e;
      const bool nextFromStart = next != nullptr && next->startPoint() == s;
      const bool prevToEnd = prev != nullptr && prev->endPoint() == e;
      const bool prevToStart = prev != nullptr && prev->endPoint() == s;
      // Along the next link, or back along the previous one.
      auto nextDirection = [&](double& vx, double& vy) {
        vx = next != nullptr ? envEndOffset(next) - envStartOffset(next) : 1.0;
        vy = next != nullptr ? envEndElevation(next) - envStartElevation(next) : 0.0;
      };
      auto prevReverse = [&](double& vx, double& vy) {
        vx = prev != nullptr ? envStartOffset(prev) - envEndOffset(prev) : -1.0;
        vy = prev != nullptr ? envStartElevation(prev) - envEndElevation(prev) : 0.0;
      };
      double vx = top ? 1.0 : -1.0, vy = 0.0;
      // A lone vertical link at the edge leans outwards. One that hangs on
      // its neighbour leans along it instead: leaning outwards would pull the
      // neighbour's end back over the vertical link's own offset, and the
      // line would have two elevations there.
      if (top && i == 0 && !nextFromEnd && !prevToEnd) {
        e->setOffset(s->offset() - tol);
      } else if (!top && i == n - 1 && !nextFromEnd && !prevToEnd) {
        e->setOffset(s->offset() + tol);
      } else {
        // Which way the moved end goes: forward (along the next link) or
        // back (along the previous one, reversed).
        double side = vx;
        if (top) {
          if (nextFromEnd || prevToStart) {
            nextDirection(vx, vy);
            side = 1.0;
          } else if (nextFromStart || prevToEnd) {
            prevReverse(vx, vy);
            side = -1.0;
          }
        } else {
          if (prevToEnd || nextFromStart) {
            prevReverse(vx, vy);
            side = -1.0;
          } else if (prevToStart || nextFromEnd) {
            nextDirection(vx, vy);
            side = 1.0;
          }
        }
        // A neighbour that is itself vertical gives a vertical direction:
        // moved along it the link would stay vertical, a step with two
        // elevations at one offset. It leans sideways instead, to the side
        // it was to move to: forward when it moves on towards the next link,
        // back when it moves back towards the previous one. Leaning the
        // other way would lay it back over the link it hangs on, and the
        // line would overlap itself there.
        if (vx == 0.0) {
          vx = side;
          vy = 0.0;
        }
        envMoveAlong(e, vx, vy, tol);
      }
    }
    if (prev != nullptr && envEndOffset(prev) == envStartOffset(l) && envEndElevation(prev) != envStartElevation(l)) {
      const bool prevBeyond =
          top ? envEndElevation(prev) > envStartElevation(l) : envEndElevation(prev) < envStartElevation(l);
      if (prevBeyond)
        envMoveAlong(l->startPoint(), envEndOffset(l) - envStartOffset(l), envEndElevation(l) - envStartElevation(l),
                     tol);
      else
        envMoveAlong(prev->endPoint(), envStartOffset(prev) - envEndOffset(prev),
                     envStartElevation(prev) - envEndElevation(prev), tol);
    }
  }
}

int KxCrLinkEnvelope::isPointUnique(const KxRsCorridorPoint* point, const ZcArray<KxRsCorridorLink*>& links) {
  int ends = 0;
  for (const KxRsCorridorLink* l : links) {
    if (l->startPoint() == point) ++ends;
    if (l->endPoint() == point) ++ends;
  }
  return ends <= 1 ? 1 : 0;
}
