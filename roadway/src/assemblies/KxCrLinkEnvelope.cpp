#include "KxCrLinkEnvelope.h"

#include "KxCrHooks.h"
#include "KxRsCorridorElements.h"

#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <list>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace {

// Two elevations closer than this at one offset are the same place.
constexpr double kEnvSameElevation = 1e-9;
// Two offsets closer than this (relative) are one place.
constexpr double kEnvSameOffset = 1e-9;

double envStartOffset(const KxRsCorridorLink* l) { return l->startPoint()->offset(); }
double envEndOffset(const KxRsCorridorLink* l) { return l->endPoint()->offset(); }
double envStartElevation(const KxRsCorridorLink* l) { return l->startPoint()->elevation(); }
double envEndElevation(const KxRsCorridorLink* l) { return l->endPoint()->elevation(); }
bool envIsVertical(const KxRsCorridorLink* l) { return envStartOffset(l) == envEndOffset(l); }

// An oriented, non-vertical link as a line over [x0, x1].
struct EnvLine {
  KxRsCorridorLink* link;
  KxRsCorridorPoint* start;
  KxRsCorridorPoint* end;
  double x0, y0, x1, y1, slope;
  double at(double x) const {
    if (x == x0) return y0;
    if (x == x1) return y1;
    return y0 + slope * (x - x0);
  }
};

// One piece of the line: a part of line `line` over [x0, x1].
struct EnvPiece {
  int line;
  double x0, x1;
};

// Whether line a lies beyond line b just right of x: higher (top) or lower.
bool envBeats(const EnvLine& a, const EnvLine& b, double x, int top) {
  const double ya = a.at(x), yb = b.at(x);
  const double scale = 1.0 + std::max(std::fabs(ya), std::fabs(yb));
  if (std::fabs(ya - yb) > kEnvSameElevation * scale) return top ? ya > yb : ya < yb;
  return top ? a.slope > b.slope : a.slope < b.slope;
}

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

static void envTrunc(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int top, bool plain);

static void envBuild(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                     ZcArray<KxRsCorridorPoint*>& points, int top, double tol, bool plain) {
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
  // The cut runs as a sweep that orders the pieces and hangs the vertical
  // links itself, so the two ordering steps (sortLinksByMinOffset,
  // sortLinksByElevation) are not run here. Cutting neighbours pairwise in
  // start order gives a wrong line: of two links that cross, it keeps only
  // the one beyond at the later start (the other's part beyond the crossing
  // is lost), it drops the part of a link beyond a vertical link that cuts
  // it, and the second ordering drops a vertical link that stands above the
  // line where both sides meet it, so the line would lose a stretch or a
  // spike.
  KxCrLinkEnvelope::changeLinkPointsByMinOffset(work, top);
  envTrunc(work, points, top, plain);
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

void KxCrLinkEnvelope::build(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                             ZcArray<KxRsCorridorPoint*>& points, int top, double tol) {
  envBuild(source, links, points, top, tol, false);
}

void KxCrLinkEnvelope::buildPlain(const ZcArray<KxRsCorridorLink*>& source, ZcArray<KxRsCorridorLink*>& links,
                                  ZcArray<KxRsCorridorPoint*>& points, int top, double tol) {
  envBuild(source, links, points, top, tol, true);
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

// The working lists of one cut. They are this thread's, kept between
// builds: a large build's lists would otherwise come from fresh pages of the
// system on every build, faulted in one by one.
struct EnvTruncWork {
  std::vector<EnvLine> lines;               // the non-vertical links
  std::vector<KxRsCorridorLink*> verticals;  // the vertical links
  std::vector<double> breaks;                // every link end's offset, sorted, once each
  std::vector<EnvPiece> pieces;              // the line, left to right
  std::vector<int> active, byStart, entering, merged;
  std::vector<KxRsCorridorLink*> out;  // the pieces as links
  std::vector<char> used;              // per line: its link already holds a piece
  std::vector<std::byte> seqArena;
};

// The line as a list, so that vertical links and split pieces go in without
// moving the rest.
using EnvSeq = std::pmr::list<KxRsCorridorLink*>;

// Sorts the links into lines (with their ends as break offsets) and vertical
// links.
void envCollectLines(const ZcArray<KxRsCorridorLink*>& links, EnvTruncWork& w) {
  w.lines.clear();
  w.verticals.clear();
  w.breaks.clear();
  w.lines.reserve(static_cast<size_t>(links.length()));
  w.breaks.reserve(2 * static_cast<size_t>(links.length()));
  for (KxRsCorridorLink* l : links) {
    if (envIsVertical(l)) {
      w.verticals.push_back(l);
      continue;
    }
    EnvLine line{l, l->startPoint(), l->endPoint(), envStartOffset(l), envStartElevation(l),
                 envEndOffset(l), envEndElevation(l), 0.0};
    line.slope = (line.y1 - line.y0) / (line.x1 - line.x0);
    w.lines.push_back(line);
    w.breaks.push_back(line.x0);
    w.breaks.push_back(line.x1);
  }
  std::sort(w.breaks.begin(), w.breaks.end());
  w.breaks.erase(std::unique(w.breaks.begin(), w.breaks.end()), w.breaks.end());
}

// Appends a piece of `line` over [x0, x1], or lengthens the last piece when
// it is the same line's and ends at x0.
void envEmitPiece(std::vector<EnvPiece>& pieces, int line, double x0, double x1) {
  if (!pieces.empty() && pieces.back().line == line && pieces.back().x1 == x0)
    pieces.back().x1 = x1;
  else
    pieces.push_back({line, x0, x1});
}

// The line over one interval [a, z] between consecutive link ends, of the
// active lines (which are the same all across it): the one beyond the others
// at a, handed over where another one overtakes it. Each hand-over goes to a
// steeper (top) or flatter (bottom) line, so an interval hands over fewer
// times than it has lines.
void envTraceInterval(EnvTruncWork& w, double a, double z, int top) {
  const std::vector<EnvLine>& lines = w.lines;
  int cur = w.active[0];
  for (int i : w.active)
    if (envBeats(lines[i], lines[cur], a, top)) cur = i;
  double x = a;
  for (;;) {
    int next = -1;
    double xNext = z;
    for (int j : w.active) {
      const double ds = lines[j].slope - lines[cur].slope;
      if (top ? ds <= 0.0 : ds >= 0.0) continue;
      const double xc = x + (lines[cur].at(x) - lines[j].at(x)) / ds;
      // A crossing at either end of the interval (up to rounding) is a
      // meeting of link ends, not a hand-over: it would leave a sliver.
      const double eps = kEnvSameOffset * (1.0 + std::fabs(z));
      if (!(xc > x + eps) || xc >= z - eps) continue;
      if (xc < xNext || (xc == xNext && next >= 0 && envBeats(lines[j], lines[next], xc, top))) {
        xNext = xc;
        next = j;
      }
    }
    if (next < 0) {
      envEmitPiece(w.pieces, cur, x, z);
      break;
    }
    envEmitPiece(w.pieces, cur, x, xNext);
    x = xNext;
    cur = next;
  }
}

// The pieces of the line, interval by interval. `plain` looks at every line
// in every interval; otherwise the lines present over [breaks[b],
// breaks[b + 1]], those with x0 <= breaks[b] < x1, are kept in index order
// (the order the choice of the starting line depends on), entering at their
// left end and leaving at their right end, so that no interval scans every
// line.
void envSweepPieces(EnvTruncWork& w, int top, bool plain) {
  const std::vector<EnvLine>& lines = w.lines;
  std::vector<int>& active = w.active;
  w.pieces.clear();
  w.pieces.reserve(2 * lines.size());
  active.clear();
  w.byStart.clear();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].x0 < lines[i].x1) w.byStart.push_back(static_cast<int>(i));
  std::stable_sort(w.byStart.begin(), w.byStart.end(), [&](int p, int q) { return lines[p].x0 < lines[q].x0; });
  size_t nextStart = 0;
  for (size_t b = 0; b + 1 < w.breaks.size(); ++b) {
    const double a = w.breaks[b], z = w.breaks[b + 1];
    if (plain) {
      active.clear();
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].x0 <= a && lines[i].x1 >= z) active.push_back(static_cast<int>(i));
      if (active.empty()) continue;
    }
    active.erase(std::remove_if(active.begin(), active.end(), [&](int i) { return lines[i].x1 <= a; }), active.end());
    w.entering.clear();
    while (!plain && nextStart < w.byStart.size() && lines[w.byStart[nextStart]].x0 <= a)
      w.entering.push_back(w.byStart[nextStart++]);
    if (!w.entering.empty()) {
      std::sort(w.entering.begin(), w.entering.end());
      w.merged.clear();
      std::merge(active.begin(), active.end(), w.entering.begin(), w.entering.end(), std::back_inserter(w.merged));
      active.swap(w.merged);
    }
    if (active.empty()) continue;
    envTraceInterval(w, a, z, top);
  }
}

// The pieces as links: an end of a piece that is an end of its link keeps
// that point; a cut gets a new point with the link's station and codes. The
// first piece of a line takes its link, later ones copies; links of no piece
// are deleted.
void envPiecesToLinks(EnvTruncWork& w, ZcArray<KxRsCorridorPoint*>& points) {
  const std::vector<EnvLine>& lines = w.lines;
  std::vector<KxRsCorridorLink*>& out = w.out;
  out.clear();
  out.reserve(w.pieces.size());
  w.used.assign(lines.size(), 0);
  for (const EnvPiece& piece : w.pieces) {
    const EnvLine& line = lines[piece.line];
    KxRsCorridorLink* l = line.link;
    if (w.used[piece.line]) {
      l = new KxRsCorridorLink(*line.link);
    }
    w.used[piece.line] = 1;
    KxRsCorridorPoint* s =
        piece.x0 == line.x0 ? line.start : envNewPoint(line.start, piece.x0, line.at(piece.x0), points);
    KxRsCorridorPoint* e = piece.x1 == line.x1 ? line.end : envNewPoint(line.end, piece.x1, line.at(piece.x1), points);
    // A hand-over between two lines meets at one elevation.
    if (!out.empty() && envEndOffset(out.back()) == piece.x0 && out.back()->endPoint() != s && s != line.start &&
        std::fabs(envEndElevation(out.back()) - s->elevation()) <=
            kEnvSameElevation * (1.0 + std::fabs(s->elevation())))
      s->setElevation(envEndElevation(out.back()));
    l->setStartPoint(s);
    l->setEndPoint(e);
    out.push_back(l);
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (!w.used[i]) delete lines[i].link;
}

// The vertical links at one offset, from verticals[i] on, joined into the
// one reaching farthest (the others are deleted): its near end goes to the
// nearest of their near ends. `far` receives the farthest far end; i moves
// past the group.
KxRsCorridorLink* envJoinVerticals(const std::vector<KxRsCorridorLink*>& verticals, size_t& i,
                                   ZcArray<KxRsCorridorPoint*>& points, int top, double& far) {
  const double x = envStartOffset(verticals[i]);
  size_t j = i;
  KxRsCorridorLink* keep = verticals[i];
  far = envStartElevation(keep);
  double near = envEndElevation(keep);
  for (; j < verticals.size() && envStartOffset(verticals[j]) == x; ++j) {
    KxRsCorridorLink* v = verticals[j];
    if (top ? envStartElevation(v) > envStartElevation(keep) : envStartElevation(v) < envStartElevation(keep)) keep = v;
    far = top ? std::max(far, envStartElevation(v)) : std::min(far, envStartElevation(v));
    near = top ? std::min(near, envEndElevation(v)) : std::max(near, envEndElevation(v));
  }
  for (size_t k = i; k < j; ++k)
    if (verticals[k] != keep) delete verticals[k];
  if (keep->endPoint()->elevation() != near) keep->setEndPoint(envNewPoint(keep->endPoint(), x, near, points));
  i = j;
  return keep;
}

// The line's elevation at x, from the piece at pos (the first that does not
// end left of x): the piece across x (returned in `across`), or the farther
// of a piece ending and one starting there. False when no piece reaches x.
bool envLineAt(const EnvSeq& seq, EnvSeq::const_iterator pos, double x, int top, KxRsCorridorLink*& across,
               double& line) {
  across = pos != seq.end() && envStartOffset(*pos) < x && envEndOffset(*pos) > x ? *pos : nullptr;
  line = top ? -1e300 : 1e300;
  bool hasLine = false;
  if (across != nullptr) {
    line = envStartElevation(across) + (envEndElevation(across) - envStartElevation(across)) *
                                           (x - envStartOffset(across)) /
                                           (envEndOffset(across) - envStartOffset(across));
    hasLine = true;
  } else {
    auto k = pos;
    for (int step = 0; k != seq.end() && step < 2; ++k, ++step) {
      double y = 0.0;
      if (envEndOffset(*k) == x)
        y = envEndElevation(*k);
      else if (envStartOffset(*k) == x)
        y = envStartElevation(*k);
      else
        continue;
      line = hasLine ? (top ? std::max(line, y) : std::min(line, y)) : y;
      hasLine = true;
    }
  }
  return hasLine;
}

// Puts the vertical link `keep` at x into the line at pos: the piece across
// x is split there at the line's elevation `line`, and the vertical link
// hangs from the right piece, else from the left one; the two sides no
// longer share a point, so that pulling one back leaves the other.
void envHangVertical(EnvSeq& seq, EnvSeq::iterator pos, KxRsCorridorLink* across, KxRsCorridorLink* keep, double x,
                     double line, ZcArray<KxRsCorridorPoint*>& points) {
  if (across != nullptr) {
    auto* rightPart = new KxRsCorridorLink(*across);
    rightPart->setStartPoint(envNewPoint(across->endPoint(), x, line, points));
    across->setEndPoint(envNewPoint(across->endPoint(), x, line, points));
    seq.insert(std::next(pos), rightPart);
  }
  KxRsCorridorLink* left = pos != seq.end() && envEndOffset(*pos) == x ? *pos : nullptr;
  const auto rightPos = left != nullptr ? std::next(pos) : pos;
  KxRsCorridorLink* right = rightPos != seq.end() && envStartOffset(*rightPos) == x ? *rightPos : nullptr;
  if (right != nullptr) {
    if (left != nullptr && left->endPoint() == right->startPoint())
      right->setStartPoint(envNewPoint(right->startPoint(), x, envStartElevation(right), points));
    keep->setEndPoint(right->startPoint());
  } else if (left != nullptr) {
    keep->setEndPoint(left->endPoint());
  }
  seq.insert(rightPos, keep);
}

// Vertical links at one offset join into one; it stays only where it
// reaches beyond the line there, and then hangs from the line. The links of
// the line, vertical ones included, go to `links` left to right.
void envPlaceVerticals(EnvTruncWork& w, ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
                       int top, bool plain) {
  std::vector<KxRsCorridorLink*>& verticals = w.verticals;
  std::stable_sort(verticals.begin(), verticals.end(), [](const KxRsCorridorLink* a, const KxRsCorridorLink* b) {
    return envStartOffset(a) < envStartOffset(b);
  });
  // A vertical link adds itself and at most one split piece.
  const std::size_t seqNodes = w.out.size() + 2 * verticals.size();
  std::pmr::monotonic_buffer_resource seqNodeMemory(envNodeArena(w.seqArena, seqNodes, 32), w.seqArena.size());
  EnvSeq seq(w.out.begin(), w.out.end(), &seqNodeMemory);
  // `from` is where the previous scan stopped: everything before it ends
  // left of the previous vertical link's offset.
  auto from = seq.begin();
  for (size_t i = 0; i < verticals.size();) {
    const double x = envStartOffset(verticals[i]);
    double far = 0.0;
    KxRsCorridorLink* keep = envJoinVerticals(verticals, i, points, top, far);

    auto pos = plain ? seq.begin() : from;
    while (pos != seq.end() && envEndOffset(*pos) < x) ++pos;
    from = pos;
    KxRsCorridorLink* across = nullptr;
    double line = 0.0;
    const bool hasLine = envLineAt(seq, pos, x, top, across, line);
    if (hasLine && (top ? far <= line : far >= line)) {
      delete keep;
      continue;
    }
    envHangVertical(seq, pos, across, keep, x, line, points);
  }

  links.setLogicalLength(0);
  for (KxRsCorridorLink* l : seq) links.append(l);
}

}  // namespace

// The line of oriented links (see truncLinksByElevation). `plain` takes the
// straightforward way: every line looked at in every interval and the line
// scanned from its left end for every vertical link (quadratic); otherwise
// the lines enter and leave the sweep at their ends and the vertical links,
// taken left to right, resume the scan where the previous one stopped.
static void envTrunc(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points, int top, bool plain) {
  thread_local EnvTruncWork work;
  envCollectLines(links, work);
  envSweepPieces(work, top, plain);
  envPiecesToLinks(work, points);
  envPlaceVerticals(work, links, points, top, plain);
}

void KxCrLinkEnvelope::truncLinksByElevation(ZcArray<KxRsCorridorLink*>& links, ZcArray<KxRsCorridorPoint*>& points,
                                             int top) {
  envTrunc(links, points, top, false);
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
        if (top) {
          if (nextFromEnd || prevToStart)
            nextDirection(vx, vy);
          else if (nextFromStart || prevToEnd)
            prevReverse(vx, vy);
        } else {
          if (prevToEnd || nextFromStart)
            prevReverse(vx, vy);
          else if (prevToStart || nextFromEnd)
            nextDirection(vx, vy);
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
