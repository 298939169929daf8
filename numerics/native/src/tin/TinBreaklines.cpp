// Edge flips, break lines and boundaries on an existing triangulation.
#include <native/NativeTinBreaklines.h>

#include "TinEditCore.h"
#include "TinPairSupport.h"

#include <cmath>

namespace {

using kxedit::Tin;
using kxgrade::Layout;

bool nonNull(std::initializer_list<const void*> ps) {
  for (const void* p : ps)
    if (!p) return false;
  return true;
}

// Reads points and triangles into a Tin; the point layout comes back.
int loadTin(const double* points, const int* vpp, const int* ix, const int* iy, const int* iz, const int* pointCount,
            const int* triangles, const int* links, const int* triangleCount, Tin& tin, Layout& l) {
  if (!points || !triangles || !links || !kxpair::countOk(pointCount) || !kxpair::countOk(triangleCount) ||
      !kxgrade::readLayout(vpp, ix, iy, iz, l))
    return kxedit::kInvalid;
  const int np = *pointCount;
  // Vertices are added in buffer order, so vertex index i stands for point number i + 1 everywhere
  // below.
  for (int i = 0; i < np; ++i) {
    const double x = kxgrade::at(points, l, i, l.ix), y = kxgrade::at(points, l, i, l.iy);
    const double z = kxgrade::at(points, l, i, l.iz);
    if (!kxpair::finitePoint(x, y) || !std::isfinite(z)) return kxedit::kInvalid;
    tin.addVertex(x, y, z);
  }
  // The triangles refer to the vertices, so they are loaded after the points; a refusal by load
  // makes the whole input invalid.
  return tin.load(triangles, links, *triangleCount) ? kxedit::kOk : kxedit::kInvalid;
}

// Constraint pairs handed in.
int loadPairs(Tin& tin, const int* pairs, int count) {
  // Pairs hold point numbers from 1 and the Tin counts from 0. With 5 points the pair 1 5 becomes
  // 0 4, while 0 or 6 ends the call with kRange.
  const int np = static_cast<int>(tin.X.size());
  for (int i = 0; i < count; ++i) {
    const int a = pairs[2 * i], b = pairs[2 * i + 1];
    if (a < 1 || a > np || b < 1 || b > np) return kxedit::kRange;
    tin.addCons(a - 1, b - 1);
  }
  return kxedit::kOk;
}

// place is the point's index in the caller's line buffer, end points counted too, so that numbers
// and flags can be handed back at the same index.
struct BreakLinePoint {
  double x = 0, y = 0, z = 0;
  int place = 0;
};
struct BreakLine {
  std::vector<BreakLinePoint> pts;
  bool closed = false;
};

// Splits a line buffer at its end points; ends marks the places of the end
// points. A line ended by -999998 or by the buffer's end is closed.
int readLines(const double* buf, const int* vpp, const int* ix, const int* iy, const int* iz, const int* count,
              std::vector<BreakLine>& out, std::vector<char>& ends) {
  Layout l;
  if (!buf || !kxpair::countOk(count) || !kxgrade::readLayout(vpp, ix, iy, iz, l)) return kxedit::kInvalid;
  const int n = *count;
  ends.assign(static_cast<size_t>(n), 0);
  BreakLine cur;
  for (int i = 0; i < n; ++i) {
    const double x = kxgrade::at(buf, l, i, l.ix), y = kxgrade::at(buf, l, i, l.iy);
    // A buffer without a height column reads as height 0, and the end test below then looks at x
    // and y alone.
    const double z = l.iz > 0 ? kxgrade::at(buf, l, i, l.iz) : 0.0;
    int kind = 0;
    // Every coordinate present must equal the same marker value. A point that matches in x only is
    // an ordinary point.
    for (double e : {kxgrade::kClosedEnd, kxgrade::kOpenEnd})
      if (x == e && y == e && (l.iz == 0 || z == e)) kind = e == kxgrade::kClosedEnd ? 1 : 2;
    if (kind != 0) {
      ends[static_cast<size_t>(i)] = 1;
      // Two end points in a row make no empty line. Each stored line thus has at least one point,
      // which putLines needs when it takes vs.size() - 1.
      if (!cur.pts.empty()) {
        cur.closed = kind == 1;
        out.push_back(cur);
      }
      cur = BreakLine();
      continue;
    }
    // Tested after the end markers, so markers never reach this check; one bad point refuses the
    // whole buffer.
    if (!kxpair::finitePoint(x, y) || !std::isfinite(z)) return kxedit::kInvalid;
    cur.pts.push_back({x, y, z, i});
  }
  if (!cur.pts.empty()) {
    cur.closed = true;
    out.push_back(cur);
  }
  return kxedit::kOk;
}

// What putLines did. added counts new points, crossings among them; outside counts points with
// flag 2; skipped counts segments with an end that got no vertex; clipped counts segments for
// which insertSegment answered kLeft.
struct PutResult {
  int added = 0, crossings = 0, outside = 0, skipped = 0, clipped = 0;
};

// Puts lines into the triangulation: points, then segments (rings closed
// when ring is set), then makes the whole triangulation legal again.
// zFromLine: the line's z for its points and crossings.
int putLines(Tin& tin, const std::vector<BreakLine>& lines, bool ring, bool zFromLine, bool replaceZ, double tol,
             std::vector<int>& numbers, std::vector<int>& flags, PutResult& r) {
  // The points of a line all go in before its segments, because a segment is given by vertex
  // indices. Results are stored under the point's place in the buffer, counted from 1.
  for (const BreakLine& ln : lines) {
    std::vector<int> vs;
    for (const BreakLinePoint& p : ln.pts) {
      // Each point costs a step of the budget, so a long line cannot run on without limit; the
      // caller must set tin.budget before coming here.
      if (!tin.spend()) return kxedit::kBudget;
      int flag = 2;
      // Existing heights may be replaced only when the line's own heights are in use. replaceZ
      // alone has no effect, so a line without heights leaves those of the TIN as they are.
      const int v = tin.insertPoint(p.x, p.y, zFromLine ? p.z : -1e300, tol, replaceZ && zFromLine, flag);
      numbers[static_cast<size_t>(p.place)] = v + 1;
      flags[static_cast<size_t>(p.place)] = flag;
      r.added += flag == 0 ? 1 : 0;
      r.outside += flag == 2 ? 1 : 0;
      vs.push_back(v);
    }
    // A closed ring of four points gets four segments, the last from point 3 back to 0, and an
    // open line gets three. Two points get one segment even when closed, and a single point gets
    // none.
    const size_t segs = ring && ln.closed && vs.size() > 2 ? vs.size() : vs.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
      const int a = vs[i], b = vs[(i + 1) % vs.size()];
      // A negative index means the point has no vertex. Both segments touching it are skipped, and
      // the rest of the line still goes in.
      if (a < 0 || b < 0) {
        ++r.skipped;
        continue;
      }
      // Neighbouring points that merged into one vertex leave no segment; this is not counted as
      // skipped.
      if (a == b) continue;
      int made = 0;
      // The end heights are read from the vertices, not from the line, so a vertex that kept its
      // old height passes that height to the segment.
      const int st = tin.insertSegment(a, b, zFromLine, tin.Z[a], tin.Z[b], tol, made);
      r.crossings += made;
      r.added += made;
      // A segment that ends in kLeft is counted and the work goes on with the next one; a spent
      // budget stops everything.
      if (st == kxedit::kLeft) ++r.clipped;
      if (st == kxedit::kBudget) return st;
    }
  }
  // Done once after the last line, over all edges. Its status is returned, so a failure here
  // counts as a failure of the whole insertion.
  return tin.legalize(tin.allEdges(), 0.0);
}

// Drops what lies outside the closed rings (even-odd; inverted for mode 1).
int clipByRings(Tin& tin, const std::vector<BreakLine>& lines, int mode) {
  // Open lines and lines of fewer than three points enclose nothing and are left out of the test.
  std::vector<std::vector<kxgrade::P3>> rings;
  for (const BreakLine& ln : lines)
    if (ln.closed && ln.pts.size() >= 3) {
      std::vector<kxgrade::P3> r;
      for (const BreakLinePoint& p : ln.pts) r.push_back({p.x, p.y, p.z});
      rings.push_back(r);
    }
  // Without a usable ring nothing is dropped, in either mode. Otherwise the test would give one
  // answer for the whole TIN.
  if (rings.empty()) return 0;
  return tin.dropIf([&](double x, double y) {
    bool in = false;
    // Each ring round the position flips the answer. Inside one ring it is true; inside a second
    // ring nested in the first it is false again, so nested rings act as holes.
    for (const auto& r : rings)
      if (kxgrade::insideRing(r, x, y)) in = !in;
    return mode == 1 ? !in : in;
  });
}

// The constraint pairs that are edges of the triangulation, in the order made.
std::vector<std::pair<int, int>> liveConstraints(const Tin& tin) {
  // Gathers the edges of all triangles first, so each constraint needs only a lookup. Pairs whose
  // triangles were cut away do not come out.
  std::set<std::pair<int, int>> edges;
  for (const auto& v : tin.V)
    for (int k = 0; k < 3; ++k) edges.insert(Tin::key(v[k], v[(k + 1) % 3]));
  std::vector<std::pair<int, int>> out;
  // consOrder gives the order and cons tells whether the pair still holds, so an entry no longer
  // in cons is passed over.
  for (const auto& c : tin.consOrder)
    if (tin.cons.count(c) && edges.count(c)) out.push_back(c);
  return out;
}

// Everything a break-line or boundary routine writes back.
struct TinBreaklinesOutputs {
  // The counts are written through pointers, while the capacities are plain copies taken when the
  // struct is built. writeBack compares against these.
  double* points;
  Layout l;
  int* pointCount;
  int pointCap;
  int* triangles;
  int* links;
  int* triangleCount;
  int triangleCap;
  int* edges;  // may be null: not written
  int* edgeCount;
  int edgeCap;
  int* chain;
  int* chainCount;
  int chainCap;
  signed char* pointFlags;  // may be null
};

// Stores the result in the caller's arrays, with point numbers from 1. All sizes are worked out
// and compared with the capacities before the first write.
int writeBack(const Tin& tin, const TinBreaklinesOutputs& o, int* rings = nullptr, int* unused = nullptr) {
  const int np = static_cast<int>(tin.X.size()), nt = static_cast<int>(tin.V.size());
  const std::vector<std::pair<int, int>> cons = liveConstraints(tin);
  // The triangles go into local arrays first, because the border rings are built from them and
  // their length must be known for the capacity check.
  std::vector<int> t1(3 * static_cast<size_t>(nt)), l1(3 * static_cast<size_t>(nt));
  tin.store(t1.data(), l1.data());
  const std::vector<int> chain = kxgrade::borderRings(t1.data(), l1.data(), nt);
  // Returning here leaves the caller's TIN exactly as it came in. Constraint edges count only when
  // they are to be written.
  if (np > o.pointCap || nt > o.triangleCap || (o.edges && static_cast<int>(cons.size()) > o.edgeCap) ||
      static_cast<int>(chain.size()) > o.chainCap)
    return kxedit::kCapacity;
  for (int i = 0; i < np; ++i) {
    // The layout gives columns from 1 and vpp values for each point. The offset is computed in 64
    // bits so that point index times vpp cannot overflow an int.
    double* q = o.points + static_cast<std::int64_t>(i) * o.l.vpp;
    q[o.l.ix - 1] = tin.X[static_cast<size_t>(i)];
    q[o.l.iy - 1] = tin.Y[static_cast<size_t>(i)];
    if (o.l.iz > 0) q[o.l.iz - 1] = tin.Z[static_cast<size_t>(i)];
  }
  std::copy(t1.begin(), t1.end(), o.triangles);
  std::copy(l1.begin(), l1.end(), o.links);
  *o.pointCount = np;
  *o.triangleCount = nt;
  if (o.edges) {
    for (size_t k = 0; k < cons.size(); ++k) {
      o.edges[2 * k] = cons[k].first + 1;
      o.edges[2 * k + 1] = cons[k].second + 1;
    }
    *o.edgeCount = static_cast<int>(cons.size());
  }
  std::copy(chain.begin(), chain.end(), o.chain);
  *o.chainCount = static_cast<int>(chain.size());
  // Points are never removed from the list when triangles are dropped; they are marked here
  // instead, so the point numbers already handed out stay valid.
  std::vector<char> usedBy(static_cast<size_t>(np), 0);
  for (const auto& v : tin.V)
    for (int k : v) usedBy[static_cast<size_t>(k)] = 1;
  int freePoints = 0;
  for (int i = 0; i < np; ++i) {
    // The flag is 1 for a point that no triangle uses and 0 for one in use.
    if (o.pointFlags) o.pointFlags[i] = usedBy[static_cast<size_t>(i)] ? 0 : 1;
    freePoints += usedBy[static_cast<size_t>(i)] ? 0 : 1;
  }
  if (unused) *unused = freePoints;
  // Rings are separated by 0, so there is one more ring than zeros: 1 2 3 1 0 5 6 7 5 holds one
  // zero and two rings. An empty chain holds none.
  if (rings) *rings = static_cast<int>(std::count(chain.begin(), chain.end(), 0)) + (chain.empty() ? 0 : 1);
  return kxedit::kOk;
}

// The limits every line-inserting routine checks first: capacities and
// counts readable, the edges within their capacity, a usable tolerance.
bool limitsOk(const int* pointCap, const int* triangleCap, const int* edgeCount, const int* edgeCap,
              const int* chainCap, const double* tol) {
  // tol is read without a null test, so callers run nonNull on it first; the short-circuit order
  // keeps the counts from being compared before they are checked.
  return kxpair::countOk(pointCap) && kxpair::countOk(triangleCap) && kxpair::countOk(edgeCount) &&
         kxpair::countOk(edgeCap) && kxpair::countOk(chainCap) && *edgeCount <= *edgeCap && std::isfinite(*tol) &&
         *tol >= 0;
}

// The TIN handed in, within its capacities, with its constraint pairs.
int loadWithPairs(const double* points, const int* vpp, const int* ix, const int* iy, const int* iz,
                  const int* pointCount, const int* pointCap, const int* triangles, const int* links,
                  const int* triangleCount, const int* triangleCap, const int* edges, const int* edgeCount, Tin& tin,
                  Layout& l) {
  const int st = loadTin(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, tin, l);
  if (st != kxedit::kOk) return st;
  // Compared only after loadTin has accepted both counts. The arrays are written back in place, so
  // a TIN already larger than its capacity is refused.
  if (*pointCount > *pointCap || *triangleCount > *triangleCap) return kxedit::kInvalid;
  return loadPairs(tin, edges, *edgeCount);
}

// The steps used, as the routines report them.
int stepsUsed(const Tin& tin) { return static_cast<int>(std::min<std::int64_t>(tin.used, 2000000000)); }

// A positive maxSteps is used as given; null, zero or a negative value gives a budget by size.
// With 100 triangles and 40 line points, n is 150 and the budget 400000.
std::int64_t budgetFor(const int* maxSteps, const Tin& tin, int lineCount) {
  if (maxSteps && *maxSteps > 0) return *maxSteps;
  const std::int64_t n = static_cast<std::int64_t>(tin.V.size()) + lineCount + 10;
  return 2000 * n + 100000;
}

// The TIN arguments of the break-line routine and the boundary routine.
struct TinArgs {
  // Holds the caller's pointers and owns nothing. It is filled by position, so a change in the
  // order of fields must be followed where KX_JJ_BR10 and KX_JJ_BR01 build it.
  double* points;
  int *vpp, *ix, *iy, *iz, *pointCount, *pointCap, *triangles, *links, *triangleCount, *triangleCap, *edges,
      *edgeCount, *edgeCap, *chain, *chainCount, *chainCap;
};

// One list of lines put into a TIN: the TIN, the lines read and, by place in
// the line buffer, the point numbers and flags.
struct LineJob {
  // The Tin is a working copy: inserting and clipping change only this one, and the caller's
  // arrays change first in writeJob.
  Tin tin;
  Layout l;
  std::vector<BreakLine> lines;
  std::vector<int> numbers, flags;
  PutResult result;
};

// Loads the TIN with its pairs and reads the lines; the step budget is set.
int loadJob(const TinArgs& a, const double* lines, const int* vpp, const int* ix, const int* iy, const int* iz,
            const int* lineCount, const int* maxSteps, LineJob& job) {
  int st = loadWithPairs(a.points, a.vpp, a.ix, a.iy, a.iz, a.pointCount, a.pointCap, a.triangles, a.links,
                         a.triangleCount, a.triangleCap, a.edges, a.edgeCount, job.tin, job.l);
  if (st != kxedit::kOk) return st;
  std::vector<char> ends;
  if ((st = readLines(lines, vpp, ix, iy, iz, lineCount, job.lines, ends)) != kxedit::kOk) return st;
  // The default budget depends on the number of triangles, so it is set after loading and before
  // putLines spends from it.
  job.tin.budget = budgetFor(maxSteps, job.tin, *lineCount);
  // putLines overwrites the entries of real points. Number 0 and flag 3 therefore remain at the
  // places of the end points.
  job.numbers.assign(ends.size(), 0);
  job.flags.assign(ends.size(), 3);
  return kxedit::kOk;
}

// Writes the TIN of a job back into the arguments (point flags unless null).
int writeJob(const TinArgs& a, const LineJob& job, signed char* pointFlags) {
  // The capacities are read here, so limitsOk must have passed before; the initializer follows the
  // field order of TinBreaklinesOutputs.
  const TinBreaklinesOutputs o{a.points, job.l, a.pointCount, *a.pointCap, a.triangles, a.links,
                  a.triangleCount, *a.triangleCap, a.edges, a.edgeCount, *a.edgeCap, a.chain,
                  a.chainCount, *a.chainCap, pointFlags};
  return writeBack(job.tin, o);
}

// The combined break-line and boundary job of BR30 and BR03.
struct Combined {
  // Filled by position in KX_JJ_BR30 and KX_JJ_BR03. Most fields are int pointers, so two swapped
  // entries would still compile and send results to the wrong argument.
  double* points;
  int *vpp, *ix, *iy, *iz, *pointCount, *pointCap;
  signed char* pointFlags;
  int *triangles, *links, *triangleCount, *triangleCap, *chain, *chainCount, *chainCap;
  double* lines;
  int *lvpp, *lix, *liy, *liz, *lineCount, *zMode, *edges, *edgeCount, *edgeCap, *lineNumbers, *lineAdded,
      *lineCrossings, *lineOutside, *flipped, *clipped;
  double* boundaries;
  int *bvpp, *bix, *biy, *biz, *boundaryCount;
  double* tol;
  int *mode, *boundaryNumbers, *boundaryFlags, *boundaryAdded, *boundaryCrossings, *boundaryOutside, *removed,
      *unused, *rings, *lineFlags, *skippedSegments;
  double* info;
  int *maxSteps, *steps, *boundaryFlips;
};

// Checks the arguments, reads the TIN and both line buffers, does the two insertions in the order
// asked for, and writes back. Until writeBack succeeds the caller's data is unchanged, whichever
// step fails.
int runCombined(const Combined& c, bool boundariesFirst) {
  if (!nonNull({c.pointCap, c.triangleCap, c.chain, c.chainCount, c.chainCap, c.zMode, c.edges, c.edgeCount,
                c.edgeCap, c.lineNumbers, c.lineAdded, c.lineCrossings, c.lineOutside, c.flipped, c.tol, c.mode,
                c.boundaryNumbers, c.boundaryFlags, c.boundaryAdded, c.boundaryCrossings, c.boundaryOutside,
                c.removed, c.unused, c.rings, c.lineFlags, c.skippedSegments, c.info, c.maxSteps, c.steps,
                c.pointFlags}) ||
      (boundariesFirst && (!c.clipped || !c.boundaryFlips)))
    return kxedit::kInvalid;
  if (!limitsOk(c.pointCap, c.triangleCap, c.edgeCount, c.edgeCap, c.chainCap, c.tol) || *c.zMode < 0 ||
      *c.zMode > 2 || (*c.mode != 0 && *c.mode != 1))
    return kxedit::kInvalid;
  Tin tin;
  Layout l;
  int st = loadWithPairs(c.points, c.vpp, c.ix, c.iy, c.iz, c.pointCount, c.pointCap, c.triangles, c.links,
                         c.triangleCount, c.triangleCap, c.edges, c.edgeCount, tin, l);
  if (st != kxedit::kOk) return st;
  std::vector<BreakLine> lines, bounds;
  std::vector<char> lineEnds, boundEnds;
  if ((st = readLines(c.lines, c.lvpp, c.lix, c.liy, c.liz, c.lineCount, lines, lineEnds)) != kxedit::kOk) return st;
  if ((st = readLines(c.boundaries, c.bvpp, c.bix, c.biy, c.biz, c.boundaryCount, bounds, boundEnds)) != kxedit::kOk)
    return st;
  for (BreakLine& ln : lines) ln.closed = false;  // break lines close only by repeating their first point
  // One budget covers both passes, so steps used by the first are missing for the second; the
  // points of both buffers count towards it.
  tin.budget = budgetFor(c.maxSteps, tin, *c.lineCount + *c.boundaryCount);
  // Kept to tell later how many points were made by lines and boundaries together.
  const int np0 = static_cast<int>(tin.X.size());
  std::vector<int> lnum(lineEnds.size(), 0), lflag(lineEnds.size(), 3), bnum(boundEnds.size(), 0),
      bflag(boundEnds.size(), 3);
  PutResult lr, br;
  int dropped = 0, lineFlips = 0, boundFlips = 0;
  // The line's heights are used when the buffer has a height column and zMode is not 1. Mode 2
  // also lets them replace heights of existing points, and mode 0 does not.
  const bool lineZ = *c.liz > 0 && *c.zMode != 1;
  // tin.flips runs on through both passes, so each pass reports the difference from its own start.
  auto doLines = [&]() {
    const int f0 = tin.flips;
    const int s = putLines(tin, lines, false, lineZ, *c.zMode == 2, *c.tol, lnum, lflag, lr);
    lineFlips = tin.flips - f0;
    return s;
  };
  // Boundaries never bring heights of their own. Clipping follows only a successful insertion,
  // because the ring edges must be in the TIN before triangles are sorted by side.
  auto doBounds = [&]() {
    const int f0 = tin.flips;
    const int s = putLines(tin, bounds, true, false, false, *c.tol, bnum, bflag, br);
    boundFlips = tin.flips - f0;
    if (s == kxedit::kOk) dropped = clipByRings(tin, bounds, *c.mode);
    return s;
  };
  // The order changes the result: with boundaries first the lines meet a TIN that is already cut,
  // otherwise they go into the whole TIN and are cut with it.
  if (boundariesFirst) {
    if ((st = doBounds()) != kxedit::kOk) return st;
    if ((st = doLines()) != kxedit::kOk) return st;
  } else {
    if ((st = doLines()) != kxedit::kOk) return st;
    if ((st = doBounds()) != kxedit::kOk) return st;
  }
  const TinBreaklinesOutputs o{c.points, l, c.pointCount, *c.pointCap, c.triangles, c.links, c.triangleCount, *c.triangleCap,
                  c.edges, c.edgeCount, *c.edgeCap, c.chain, c.chainCount, *c.chainCap, c.pointFlags};
  // On kCapacity the numbers, flags and counters below are not written either. This call also
  // updates *c.edgeCount, which the info array reads later.
  if ((st = writeBack(tin, o, c.rings, c.unused)) != kxedit::kOk) return st;
  for (size_t i = 0; i < lnum.size(); ++i) c.lineNumbers[i] = lnum[i], c.lineFlags[i] = lflag[i];
  for (size_t i = 0; i < bnum.size(); ++i) c.boundaryNumbers[i] = bnum[i], c.boundaryFlags[i] = bflag[i];
  *c.lineAdded = lr.added, *c.lineCrossings = lr.crossings, *c.lineOutside = lr.outside, *c.flipped = lineFlips;
  *c.boundaryAdded = br.added, *c.boundaryCrossings = br.crossings, *c.boundaryOutside = br.outside;
  *c.removed = dropped;
  *c.skippedSegments = lr.skipped;
  // KX_JJ_BR30 has no argument for this count or for the boundary flips and passes null for both.
  if (c.clipped) *c.clipped = lr.clipped;
  if (c.boundaryFlips) *c.boundaryFlips = boundFlips;
  *c.steps = stepsUsed(tin);
  // Info: points used, triangles, constraint edges, points made, box and heights of the used points.
  const int np = static_cast<int>(tin.X.size());
  // The box stays all zero when no triangle is left, since no point then counts as used.
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0, z0 = 0, z1 = 0;
  int usedCount = 0;
  std::vector<char> usedBy(static_cast<size_t>(np), 0);
  for (const auto& v : tin.V)
    for (int k : v) usedBy[static_cast<size_t>(k)] = 1;
  for (int i = 0; i < np; ++i) {
    if (!usedBy[static_cast<size_t>(i)]) continue;
    const double x = tin.X[static_cast<size_t>(i)], y = tin.Y[static_cast<size_t>(i)], z = tin.Z[static_cast<size_t>(i)];
    // The first used point sets both ends of each range. Starting from zeros would pull the origin
    // into the box.
    if (usedCount++ == 0) bx0 = bx1 = x, by0 = by1 = y, z0 = z1 = z;
    bx0 = std::min(bx0, x), bx1 = std::max(bx1, x), by0 = std::min(by0, y), by1 = std::max(by1, y);
    z0 = std::min(z0, z), z1 = std::max(z1, z);
  }
  // The fourth value, np - np0, includes made points that no triangle uses after clipping, so it
  // can exceed what the first value suggests.
  const double inf[10] = {static_cast<double>(usedCount), static_cast<double>(tin.V.size()),
                          static_cast<double>(*c.edgeCount), static_cast<double>(np - np0), bx0, by0, bx1, by1, z0, z1};
  std::copy(inf, inf + 10, c.info);
  return kxedit::kOk;
}

}  // namespace

extern "C" {

// Mode 1 flips the single edge between two given triangles; mode 0 flips from the seed triangles,
// or from all edges without seeds, until legalize is done. Flips change neither the points nor the
// number of triangles, so the result fits the caller's arrays.
int KX_JJ_FLP2(double* points, double* minArea, double* angleBefore, double* angleAfter, int* vpp, int* ix, int* iy,
               int* iz, int* pointCount, int* triangles, int* links, int* triangleCount, int* constraints,
               int* constraintCount, int* seeds, int* seedCount, int* mode, int* triangle, int* neighbour,
               int* maxSteps, int* flipped, int* checked, int* log, int* logCap, int* logCount, int* kept, int* steps,
               int*) {
  // The lists for constraints, seeds and log may be null as long as their counts are zero.
  if (!nonNull({minArea, angleBefore, angleAfter, mode, triangle, neighbour, maxSteps, flipped, checked, logCount,
                kept, steps}) ||
      !kxpair::countOk(constraintCount) || !kxpair::countOk(seedCount) || !kxpair::countOk(logCap) ||
      (*constraintCount > 0 && !constraints) || (*seedCount > 0 && !seeds) || (*logCap > 0 && !log) ||
      !std::isfinite(*minArea) || (*mode != 0 && *mode != 1))
    return kxedit::kInvalid;
  Tin tin;
  Layout l;
  int st = loadTin(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, tin, l);
  if (st != kxedit::kOk) return st;
  if ((st = loadPairs(tin, constraints, *constraintCount)) != kxedit::kOk) return st;
  const int nt = *triangleCount;
  // Without a positive maxSteps the budget grows with the TIN: 50 triangles give 100 * 60 = 6000
  // steps. The constant is 64 bits wide, which keeps the product from overflowing.
  tin.budget = *maxSteps > 0 ? *maxSteps : 100LL * (nt + 10);
  // Taken before the first flip, as the angle cannot be recovered afterwards.
  const double before = tin.smallestAngle();
  std::vector<std::pair<int, int>> made;
  int tests = 0;
  if (*mode == 1) {
    const int t = *triangle - 1, o = *neighbour - 1;
    if (t < 0 || t >= nt || o < 0 || o >= nt) return kxedit::kRange;
    // Finds the side of t that has o across it; k stays -1 when the two triangles are not
    // neighbours.
    int k = -1;
    for (int j = 0; j < 3; ++j)
      if (tin.N[t][j] == o) k = j;
    // The tests run from left to right, so flip is tried only on a shared edge that is not a
    // constraint. A refusal returns before anything is stored.
    if (k < 0 || tin.isCons(tin.V[t][k], tin.V[t][(k + 1) % 3]) || !tin.flip(t, k, *minArea)) return kxedit::kRefused;
    // Read after the flip, so these are corners of the changed triangle; the log relies on flip
    // leaving the new edge between its corners 0 and 2.
    made.push_back({tin.V[t][0], tin.V[t][2]});
  } else {
    std::vector<std::pair<int, int>> start;
    if (*seedCount > 0) {
      for (int i = 0; i < *seedCount; ++i) {
        // Seeds are triangle numbers from 1, and each one puts its three sides on the starting
        // list. An edge shared by two seeds is listed from both.
        if (seeds[i] < 1 || seeds[i] > nt) return kxedit::kRange;
        for (int k = 0; k < 3; ++k) start.push_back({seeds[i] - 1, k});
      }
    } else {
      start = tin.allEdges();
    }
    // A failure returns before store, so the caller's triangles stay as they were even though some
    // flips were made in the working copy.
    st = tin.legalize(start, *minArea, &tests, &made);
    if (st != kxedit::kOk) return st;
  }
  // Counts constraint edges that fail the circle test in the final TIN; they are reported through
  // kept.
  int failing = 0;
  for (const auto& [t, k] : tin.allEdges()) {
    const int a = tin.V[t][k], b = tin.V[t][(k + 1) % 3], c = tin.V[t][(k + 2) % 3];
    if (!tin.isCons(a, b)) continue;
    const int o = tin.N[t][k];
    // d is the corner of the neighbour opposite the shared edge, which runs from b to a there. If
    // that is side 1 of the neighbour, the corner is (1 + 2) % 3 = 0. The lookup needs a triangle
    // on both sides.
    const int d = tin.V[o][(tin.edgeIn(o, b, a) + 2) % 3];
    if (kxn::inCircle(tin.X[a], tin.Y[a], tin.X[b], tin.Y[b], tin.X[c], tin.Y[c], tin.X[d], tin.Y[d]) > 0) ++failing;
  }
  tin.store(triangles, links);
  // The log is cut to its capacity and logCount gives what was written, while flipped gives the
  // full number. With 12 flips and room for 10 they read 10 and 12.
  const int logged = std::min(static_cast<int>(made.size()), *logCap);
  for (int i = 0; i < logged; ++i) {
    log[2 * i] = made[static_cast<size_t>(i)].first + 1;
    log[2 * i + 1] = made[static_cast<size_t>(i)].second + 1;
  }
  *logCount = logged;
  *flipped = tin.flips;
  *checked = *mode == 1 ? 0 : tests;
  *kept = failing;
  *steps = static_cast<int>(tin.used);
  *angleBefore = before;
  *angleAfter = tin.smallestAngle();
  return kxedit::kOk;
}

// Puts break lines into a TIN without clipping it. The lines are taken as open, so a ring closes
// only if its last point repeats the first.
int KX_JJ_BR10(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* triangles,
               int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount, int* edgeCap,
               double* lines, int* lvpp, int* lix, int* liy, int* liz, int* lineCount, int* zMode,
               signed char* lineFlags, int* added, int* crossings, int* outside, int* flipped, int* lineNumbers,
               int* chain, int* chainCount, int* chainCap, int* maxSteps, double* tol, int* steps, int*, int*) {
  // liz stands in this list because it is read directly when lineZ is set below.
  if (!nonNull({edges, zMode, lineFlags, added, crossings, outside, flipped, lineNumbers, chain, chainCount, tol,
                steps, liz}) ||
      !limitsOk(pointCap, triangleCap, edgeCount, edgeCap, chainCap, tol) || *zMode < 0 || *zMode > 2)
    return kxedit::kInvalid;
  const TinArgs a{points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links,
                  triangleCount, triangleCap, edges, edgeCount, edgeCap, chain, chainCount, chainCap};
  LineJob job;
  int st = loadJob(a, lines, lvpp, lix, liy, liz, lineCount, maxSteps, job);
  if (st != kxedit::kOk) return st;
  const bool lineZ = *liz > 0 && *zMode != 1;
  st = putLines(job.tin, job.lines, false, lineZ, *zMode == 2, *tol, job.numbers, job.flags, job.result);
  if (st != kxedit::kOk) return st;
  // The TIN is written first, as this is the last step that can fail; the per-point results and
  // counters follow only when it fits.
  if ((st = writeJob(a, job, nullptr)) != kxedit::kOk) return st;
  for (size_t i = 0; i < job.numbers.size(); ++i) {
    lineNumbers[i] = job.numbers[i];
    lineFlags[i] = static_cast<signed char>(job.flags[i]);
  }
  const PutResult& r = job.result;
  *added = r.added, *crossings = r.crossings, *outside = r.outside, *flipped = job.tin.flips;
  *steps = stepsUsed(job.tin);
  return kxedit::kOk;
}

// Puts boundary rings into a TIN and then cuts the TIN by them. It shares its loading, inserting
// and writing with KX_JJ_BR10.
int KX_JJ_BR01(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* triangles,
               int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount, int* edgeCap,
               double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount, int* mode,
               signed char* pointFlags, int* added, int* crossings, int* removed, int* boundaryNumbers, int* chain,
               int* chainCount, int* chainCap, int* maxSteps, double* tol, int* steps, int*, int*) {
  if (!nonNull({edges, mode, pointFlags, added, crossings, removed, boundaryNumbers, chain, chainCount, tol, steps}) ||
      !limitsOk(pointCap, triangleCap, edgeCount, edgeCap, chainCap, tol) || (*mode != 0 && *mode != 1))
    return kxedit::kInvalid;
  const TinArgs a{points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links,
                  triangleCount, triangleCap, edges, edgeCount, edgeCap, chain, chainCount, chainCap};
  LineJob job;
  int st = loadJob(a, boundaries, bvpp, bix, biy, biz, boundaryCount, maxSteps, job);
  if (st != kxedit::kOk) return st;
  // Closed rings get their closing segment here. Heights come from the TIN, so a height column in
  // the boundary buffer does not change the surface.
  st = putLines(job.tin, job.lines, true, false, false, *tol, job.numbers, job.flags, job.result);
  if (st != kxedit::kOk) return st;
  // Runs on the finished triangulation, when the boundary segments are already in it; with only
  // open boundaries the count is 0.
  const int dropped = clipByRings(job.tin, job.lines, *mode);
  // pointFlags shows which points lost all their triangles to the cut. These stay in the point
  // list, so boundaryNumbers still refers to the right points.
  if ((st = writeJob(a, job, pointFlags)) != kxedit::kOk) return st;
  for (size_t i = 0; i < job.numbers.size(); ++i) boundaryNumbers[i] = job.numbers[i];
  *added = job.result.added, *crossings = job.result.crossings, *removed = dropped;
  *steps = stepsUsed(job.tin);
  return kxedit::kOk;
}

int KX_JJ_BR30(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
               signed char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap, int* chain,
               int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy, int* liz, int* lineCount,
               int* zMode, int* edges, int* edgeCount, int* edgeCap, int* lineNumbers, int* lineAdded,
               int* lineCrossings, int* lineOutside, int* flipped, double* boundaries, int* bvpp, int* bix, int* biy,
               int* biz, int* boundaryCount, double* tol, int* mode, int* boundaryNumbers, int* boundaryFlags,
               int* boundaryAdded, int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused,
               int* rings, int* lineFlags, int* skippedSegments, int*, int*, double* info, int* maxSteps,
               int* steps) {
  // runCombined reads *liz itself but does not have it in its null list, so it is checked before
  // the call.
  if (!liz) return kxedit::kInvalid;
  // The null after flipped stands for clipped and the last one for boundaryFlips; runCombined
  // accepts both as null only when the lines go first.
  const Combined c{points,        vpp,          ix,          iy,           iz,           pointCount,     pointCap,
                   pointFlags,    triangles,    links,       triangleCount, triangleCap, chain,          chainCount,
                   chainCap,      lines,        lvpp,        lix,          liy,          liz,            lineCount,
                   zMode,         edges,        edgeCount,   edgeCap,      lineNumbers,  lineAdded,      lineCrossings,
                   lineOutside,   flipped,      nullptr,     boundaries,   bvpp,         bix,            biy,
                   biz,           boundaryCount, tol,        mode,         boundaryNumbers, boundaryFlags, boundaryAdded,
                   boundaryCrossings, boundaryOutside, removed, unused,   rings,        lineFlags,      skippedSegments,
                   info,          maxSteps,     steps,       nullptr};
  // Break lines go into the whole TIN first, then the boundaries are inserted and cut away
  // triangles and lines together.
  return runCombined(c, false);
}

// Same work as KX_JJ_BR30 with the boundaries first, so the lines are laid into the part that
// remains. It reports two more counts, the segments that ended in kLeft and the flips made for the
// boundaries.
int KX_JJ_BR03(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
               signed char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap, int* chain,
               int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy, int* liz, int* lineCount,
               int* zMode, int* edges, int* edgeCount, int* edgeCap, int* lineNumbers, int* lineAdded,
               int* lineCrossings, int* lineOutside, int* flipped, int* clipped, double* boundaries, int* bvpp,
               int* bix, int* biy, int* biz, int* boundaryCount, double* tol, int* mode, int* boundaryNumbers,
               int* boundaryFlags, int* boundaryAdded, int* boundaryCrossings, int* boundaryOutside, int* removed,
               int* unused, int* rings, int* lineFlags, int* skippedSegments, int*, int*, double* info,
               int* maxSteps, int* steps, int* boundaryFlips) {
  if (!liz) return kxedit::kInvalid;
  // Here clipped and boundaryFlips are the caller's pointers, and runCombined refuses the call
  // when either is null.
  const Combined c{points,        vpp,          ix,          iy,           iz,           pointCount,     pointCap,
                   pointFlags,    triangles,    links,       triangleCount, triangleCap, chain,          chainCount,
                   chainCap,      lines,        lvpp,        lix,          liy,          liz,            lineCount,
                   zMode,         edges,        edgeCount,   edgeCap,      lineNumbers,  lineAdded,      lineCrossings,
                   lineOutside,   flipped,      clipped,     boundaries,   bvpp,         bix,            biy,
                   biz,           boundaryCount, tol,        mode,         boundaryNumbers, boundaryFlags, boundaryAdded,
                   boundaryCrossings, boundaryOutside, removed, unused,   rings,        lineFlags,      skippedSegments,
                   info,          maxSteps,     steps,       boundaryFlips};
  return runCombined(c, true);
}

}  // extern "C"
