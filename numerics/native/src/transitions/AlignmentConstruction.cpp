// Alignment construction from surveyed points (see NativeAlignment.h).
#include <native/NativeAlignment.h>

#include "ClothoidCore.h"

#include <algorithm>
#include <vector>

using namespace kxn;

namespace {

// Turns surveyed points into alignment geometry behind a set of C entry points that forward their
// pointers to functions in the unnamed namespace. Those functions chain points into travel order,
// pick out corners, reduce runs of points to three-point pieces, merge straight pieces, fit a
// circular curve at a corner and measure lengths. Point buffers are read through Points with
// 1-based numbers, while a piece travels as six doubles: start, middle, end. The triples and
// pieces written by preliminary have the layout that attach reads and rewrites in place. Results
// go to the caller's buffers and a status is returned, except for the length, which is the return
// value itself.
constexpr int kAlignmentConstructionOk = 0, kBuiltClamped = 2, kNothing = 1, kBad = 6;

// A coordinate buffer with its layout.
struct Points {
  // Borrowed from the caller and never freed here.
  const double* data = nullptr;
  // Doubles per point, then the 0-based offsets of x and y within one point.
  int per = 2, ix = 0, iy = 1;
  int count = 0;
  // There is no bounds check, so callers validate numbers against count first. With per = 3,
  // number 2 starts at data + 3.
  Vec2 at(int number) const {  // 1-based
    const double* p = data + static_cast<size_t>(number - 1) * per;
    return {p[ix], p[iy]};
  }
};

// The caller's column numbers are 1-based and become 0-based offsets, so columns 1 and 2 are
// stored as 0 and 1. On success count is still 0: the caller sets it or runs countToZero.
bool readLayout(const double* data, const int* per, const int* ix, const int* iy, Points& pts) {
  if (!allSet(data, per, ix, iy)) return false;
  if (*per < 2 || *ix < 1 || *iy < 1 || *ix > *per || *iy > *per || *ix == *iy) return false;
  pts.data = data;
  pts.per = *per;
  pts.ix = *ix - 1;
  pts.iy = *iy - 1;
  return true;
}

// The zero-filled buffer ends the points: the first (0, 0) ends them.
void countToZero(Points& pts) {
  // Nothing else stops the scan, so the buffer must hold a terminating pair. Both coordinates have
  // to be zero: (0, 5) counts as a point.
  int n = 0;
  for (;; ++n) {
    const Vec2 p = pts.at(n + 1);
    if (p.x == 0.0 && p.y == 0.0) break;
  }
  pts.count = n;
}

bool finitePoint(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The cross product divided by the chord length gives the distance to the infinite line through a
// and b, not to the segment. For a = (0, 0), b = (4, 0), p = (1, 3) it is 12 / 4 = 3. When a and b
// coincide there is no line, and the distance to a is used.
double distToChord(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double len = norm(ab);
  if (len == 0.0) return norm(p - a);
  return std::fabs(cross(ab, p - a)) / len;
}

// A piece: start, middle, end.
struct Piece {
  Vec2 p[3];
};

void writePiece(const Piece& pc, double* out) {
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = pc.p[i].x;
    out[2 * i + 1] = pc.p[i].y;
  }
}
Piece readPiece(const double* in) { return {{{in[0], in[1]}, {in[2], in[3]}, {in[4], in[5]}}}; }

// The piece of the run i..j: through the point farthest from the chord.
Piece runPiece(const Points& pts, int i, int j, double tol) {
  const Vec2 a = pts.at(i), b = pts.at(j);
  // The chord midpoint stays as the middle point when no point between i and j lies farther out
  // than tol, which includes runs of two neighbouring points.
  Vec2 apex = 0.5 * (a + b);
  // Starting from tol makes it the threshold a point must exceed. The strict comparison below
  // keeps the first of several equally distant points.
  double far = tol;
  for (int k = i + 1; k < j; ++k) {
    const double d = distToChord(pts.at(k), a, b);
    if (d > far) {
      far = d;
      apex = pts.at(k);
    }
  }
  return {{a, apex, b}};
}

// A run needs two different point numbers in ascending order, both within count.
bool validRun(const Points& pts, int i, int j) { return i >= 1 && j > i && j <= pts.count; }

// Length of the arc from a through b to c (the polyline when straight).
double pieceLength(Vec2 a, Vec2 b, Vec2 c, bool arc, double tol) {
  const double poly = norm(b - a) + norm(c - b);
  // A nearly flat triple would give a huge, ill-conditioned radius, so it is measured as two
  // chords.
  if (!arc || distToChord(b, a, c) <= tol) return poly;
  const double d = 2.0 * cross(b - a, c - a);
  // Still reachable when a equals c: distToChord then returns the distance from b to a, which may
  // exceed tol, yet no unique circle passes through the points.
  if (d == 0.0) return poly;
  // Circumcentre relative to a.
  const Vec2 ab = b - a, ac = c - a;
  const double ab2 = dot(ab, ab), ac2 = dot(ac, ac);
  // Adding a makes the centre absolute, as the angles below are taken from o.
  const Vec2 o = a + Vec2{(ac.y * ab2 - ab.y * ac2) / d, (ab.x * ac2 - ac.x * ab2) / d};
  const double r = norm(a - o);
  auto ang = [&](Vec2 p) { return std::atan2(p.y - o.y, p.x - o.x); };
  // Brings the angle from one direction to the other into the range 0 up to, but not including, a
  // full turn.
  auto ccw = [](double from, double to) {
    double s = to - from;
    while (s < 0.0) s += 2.0 * kPi;
    while (s >= 2.0 * kPi) s -= 2.0 * kPi;
    return s;
  };
  const double ta = ang(a), sb = ccw(ta, ang(b)), sc = ccw(ta, ang(c));
  // Meeting b before c going counter-clockwise means the arc runs that way. Otherwise it runs
  // clockwise: with a at 0, b at 300 and c at 270 degrees the sweep is 360 - 270 = 90.
  const double sweep = sb <= sc ? sc : 2.0 * kPi - sc;
  const double len = r * sweep;
  return std::isfinite(len) ? len : poly;
}

// Each record is one six-double piece, and code 1 marks an arc; other codes are measured as
// polylines. Rejected input and a non-finite point both give 0.0, dropping any length summed so
// far.
double alignmentLength(double* rec, int* codes, int* n, double* tol) {
  if (!allSet(rec, codes, n, tol) || *n <= 0 || !std::isfinite(*tol)) return 0.0;
  double total = 0.0;
  for (int i = 0; i < *n; ++i) {
    const double* r = rec + 6 * static_cast<size_t>(i);
    const Vec2 a{r[0], r[1]}, b{r[2], r[3]}, c{r[4], r[5]};
    if (!finitePoint(a) || !finitePoint(b) || !finitePoint(c)) return 0.0;
    total += pieceLength(a, b, c, codes[i] == 1, std::fabs(*tol));
  }
  return total;
}

// Orders the points greedily: the one nearest the origin comes first, then repeatedly the nearest
// one still unused. Records hold four doubles, of which only x and y are read.
int sortPoints(double* rec, int* codes, int* count, double* ox, double* oy, double* d1, double* d3, int* list,
               int* listCount, int* capacity) {
  if (!allSet(rec, codes, count, ox, oy, d1, d3, list, listCount, capacity)) return kBad;
  const int n = *count;
  if (n < 0 || n > *capacity || !std::isfinite(*ox) || !std::isfinite(*oy) || !std::isfinite(*d1) ||
      !std::isfinite(*d3))
    return kBad;
  // Positions and codes are copied because the output overwrites rec and codes in a different
  // order.
  std::vector<Vec2> p(n);
  for (int i = 0; i < n; ++i) {
    p[i] = {rec[4 * i], rec[4 * i + 1]};
    if (!finitePoint(p[i])) return kBad;
  }
  const std::vector<int> inCodes(codes, codes + n);
  std::vector<bool> used(n, false);
  std::vector<int> order;
  const Vec2 origin{*ox, *oy};
  // Points within d1 of a chosen point are marked used without entering order, so they vanish from
  // the result. A d1 of zero or less keeps even exact duplicates.
  auto drop = [&](int k) {
    if (*d1 <= 0.0) return;
    for (int i = 0; i < n; ++i)
      if (!used[i] && norm(p[i] - p[k]) <= *d1) used[i] = true;
  };
  // Stays -1 when there are no points, which skips the chaining loop and gives an empty result.
  int cur = -1;
  double best = HUGE_VAL;
  for (int i = 0; i < n; ++i)
    if (norm(p[i] - origin) < best) {
      best = norm(p[i] - origin);
      cur = i;
    }
  while (cur >= 0) {
    used[cur] = true;
    order.push_back(cur);
    drop(cur);
    int next = -1;
    best = HUGE_VAL;
    for (int i = 0; i < n; ++i)
      if (!used[i] && norm(p[i] - p[cur]) < best) {
        best = norm(p[i] - p[cur]);
        next = i;
      }
    cur = next;
  }
  const int m = static_cast<int>(order.size());
  int gaps = 0;
  double chainage = 0.0;
  // Each record becomes x, y, chainage and distance to the next point. Steps of 3 and 4 give
  // chainages 0, 3, 7 and distances 3, 4, 0.
  for (int k = 0; k < m; ++k) {
    const Vec2 q = p[order[k]];
    const double step = k + 1 < m ? norm(p[order[k + 1]] - q) : 0.0;
    double* r = rec + 4 * k;
    r[0] = q.x;
    r[1] = q.y;
    r[2] = chainage;
    r[3] = step;
    codes[k] = inCodes[order[k]];
    // A gap wider than d3 is reported by the code of the point after it; a d3 of zero or less
    // turns this off.
    if (k > 0 && *d3 > 0.0 && norm(q - p[order[k - 1]]) > *d3 && gaps < *capacity) list[gaps++] = codes[k];
    chainage += step;
  }
  // Clears the slots of dropped points so that no old records remain behind the new count.
  for (int k = m; k < n; ++k) {
    std::fill(rec + 4 * k, rec + 4 * k + 4, 0.0);
    codes[k] = 0;
  }
  *count = m;
  *listCount = gaps;
  return kAlignmentConstructionOk;
}

// Compares the headings into and out of each interior point, so fewer than three points yield no
// corners. d2 is in radians.
int corners(double* rec, int* codes, int* count, double* d2, int* list, int* listCount, int* capacity) {
  if (!allSet(rec, codes, count, d2, list, listCount, capacity)) return kBad;
  const int n = *count;
  if (n < 0 || n > *capacity || !std::isfinite(*d2)) return kBad;
  int found = 0;
  for (int i = 1; i + 1 < n && found < *capacity; ++i) {
    const Vec2 a{rec[4 * (i - 1)], rec[4 * (i - 1) + 1]}, b{rec[4 * i], rec[4 * i + 1]},
        c{rec[4 * (i + 1)], rec[4 * (i + 1) + 1]};
    const Vec2 u = b - a, v = c - b;
    // Coincident neighbours leave a heading undefined.
    if (norm(u) == 0.0 || norm(v) == 0.0) continue;
    // atan2 gives the signed turn from u to v, and the absolute value treats left and right alike:
    // u = (1, 0), v = (0, 1) gives pi / 2.
    const double turn = std::fabs(std::atan2(cross(u, v), dot(u, v)));
    if (turn > *d2) list[found++] = codes[i];
  }
  *listCount = found;
  return kAlignmentConstructionOk;
}

int spiralPieces(double* data, int* per, int* ix, int* iy, int* n, int* pairs, int* m, int* work1, int* cap1,
                 double* dwork, int* work2, int* work3, int* cap2, double* tol, double* result, int* rcount,
                 int* rcap) {
  Points pts;
  if (!readLayout(data, per, ix, iy, pts) || !allSet(n, pairs, m, tol, result, rcount, rcap)) return kBad;
  (void)work1, (void)cap1, (void)dwork, (void)work2, (void)work3, (void)cap2;
  if (*n < 2 || *m < 0 || *rcap < 0 || !std::isfinite(*tol)) return kBad;
  pts.count = *n;
  for (int k = 1; k <= pts.count; ++k)
    if (!finitePoint(pts.at(k))) return kBad;
  int out = 0;
  for (int k = 0; k < *m; ++k) {
    const int i = pairs[2 * k], j = pairs[2 * k + 1];
    if (!validRun(pts, i, j)) return kBad;
    // A full result buffer ends the work with an OK status, so rcount can be smaller than m.
    if (out >= *rcap) break;
    writePiece(runPiece(pts, i, j, std::fabs(*tol)), result + 6 * static_cast<size_t>(out));
    ++out;
  }
  *rcount = out;
  return kAlignmentConstructionOk;
}

int cornerCurve(double* x1, double* y1, double* xi, double* yi, double* x2, double* y2, double* u, double* v,
                double* w1, double* w2, double* sx, double* sy, double* ex, double* ey, double* bulge, double* r1,
                double* r2, double* w3) {
  if (!allSet(x1, y1, xi, yi, x2, y2, u, v, w1, w2, sx, sy, ex, ey, bulge, r1, r2, w3)) return kNothing;
  const double in[10] = {*x1, *y1, *xi, *yi, *x2, *y2, *u, *v, *w1, *w2};
  for (double x : in)
    if (!std::isfinite(x)) return kNothing;
  if (!std::isfinite(*w3)) return kNothing;
  Corner c;
  if (!makeCorner(x1, y1, xi, yi, x2, y2, c)) return kNothing;
  // A deflection no larger than the absolute value of w3 counts as straight, and no curve is
  // built.
  if (c.delta <= std::fabs(*w3)) return kNothing;
  const double half = std::tan(0.5 * c.delta);
  double R;
  // A positive u is the radius itself and takes precedence. Otherwise a positive v is a tangent
  // length, converted by R = v / tan(delta / 2).
  if (*u > 0.0)
    R = *u;
  else if (*v > 0.0)
    R = *v / half;
  else
    return kNothing;
  int status = kAlignmentConstructionOk;
  if (*w1 > 0.0 && R < *w1) {
    R = *w1;
    status = kBuiltClamped;
  }
  // Applied after the lower limit, so w2 prevails if the two conflict. Limits of zero or less are
  // ignored.
  if (*w2 > 0.0 && R > *w2) {
    R = *w2;
    status = kBuiltClamped;
  }
  // Distance from the corner to each tangent point. With delta at 90 degrees and R = 100, T is 100
  // and the bulge magnitude is tan(22.5 degrees), about 0.414.
  const double T = R * half;
  const Vec2 s = c.pi - T * c.u1, e = c.pi + T * c.u2;
  if (!finitePoint(s) || !finitePoint(e)) return kNothing;
  *sx = s.x;
  *sy = s.y;
  *ex = e.x;
  *ey = e.y;
  *bulge = c.sense * std::tan(0.25 * c.delta);
  *r1 = R;
  *r2 = T;
  return status;
}

// A piece tied to its first and last point numbers. In preliminary, kind 1 is computed from the
// points and kinds 2 and 3 are supplied by the caller.
struct Entry {
  int start, end, kind;
  Piece piece;
};

// Returns false for the pair (0, 0), which ends a list before its stated count.
bool readPair(const int* pairs, int k, int& i, int& j) {
  i = pairs[2 * k];
  j = pairs[2 * k + 1];
  return !(i == 0 && j == 0);
}

int preliminary(double* data, int* per, int* ix, int* iy, int* pairs1, int* len1, int* pairs2, double* pieces1,
                int* count1, int* pairs3, double* pieces2, int* count2, int* triples, double* rpieces, int* rcount,
                int* capacity, double* tol) {
  Points pts;
  if (!readLayout(data, per, ix, iy, pts)) return kBad;
  if (!allSet(pairs1, len1, pairs2, pieces1, count1, pairs3, pieces2, count2, triples, rpieces, rcount, capacity,
              tol))
    return kBad;
  if (*len1 < 0 || *count1 < 0 || *count2 < 0 || *capacity < 0 || !std::isfinite(*tol)) return kBad;
  countToZero(pts);
  for (int k = 1; k <= pts.count; ++k)
    if (!finitePoint(pts.at(k))) return kBad;
  std::vector<Entry> entries;
  // Unlike the given lists, this one has no early end: a (0, 0) pair fails validRun and rejects
  // the call.
  for (int k = 0; k < *len1; ++k) {
    const int i = pairs1[2 * k], j = pairs1[2 * k + 1];
    if (!validRun(pts, i, j)) return kBad;
    entries.push_back({i, j, 1, runPiece(pts, i, j, std::fabs(*tol))});
  }
  auto given = [&](const int* pairs, const double* pieces, int count, int kind) {
    int i, j;
    for (int k = 0; k < count && readPair(pairs, k, i, j); ++k) {
      if (!validRun(pts, i, j)) return false;
      entries.push_back({i, j, kind, readPiece(pieces + 6 * static_cast<size_t>(k))});
    }
    return true;
  };
  if (!given(pairs2, pieces1, *count1, 2) || !given(pairs3, pieces2, *count2, 3)) return kBad;
  // Checked before anything is written, so the output buffers are untouched on failure.
  if (static_cast<int>(entries.size()) > *capacity) return kBad;
  // Stability keeps entries with equal starts in insertion order, hence by kind 1, 2, 3.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.start < b.start; });
  for (size_t k = 0; k < entries.size(); ++k) {
    triples[3 * k] = entries[k].start;
    triples[3 * k + 1] = entries[k].end;
    triples[3 * k + 2] = entries[k].kind;
    writePiece(entries[k].piece, rpieces + 6 * k);
  }
  *rcount = static_cast<int>(entries.size());
  return kAlignmentConstructionOk;
}

bool straight(const Piece& pc, double tol) { return distToChord(pc.p[1], pc.p[0], pc.p[2]) <= tol; }

int attach(double* data, int* per, int* ix, int* iy, int* triples, double* pieces, int* m, double* tol) {
  Points pts;
  if (!readLayout(data, per, ix, iy, pts) || !allSet(triples, pieces, m, tol)) return kBad;
  if (*m < 0 || !std::isfinite(*tol)) return kBad;
  countToZero(pts);
  std::vector<Entry> in;
  for (int k = 0; k < *m; ++k) {
    const int i = triples[3 * k], j = triples[3 * k + 1];
    // Looser than validRun: a run may start and end at the same point.
    if (i < 1 || j < i || j > pts.count) return kBad;
    Piece pc = readPiece(pieces + 6 * static_cast<size_t>(k));
    if (!finitePoint(pc.p[1])) return kBad;
    // The ends are reset to the surveyed points, so only the middle of the supplied piece is kept.
    pc.p[0] = pts.at(i);
    pc.p[2] = pts.at(j);
    in.push_back({i, j, triples[3 * k + 2], pc});
  }
  const double t = std::fabs(*tol);
  std::vector<Entry> out;
  for (const Entry& e : in) {
    if (!out.empty()) {
      Entry& last = out.back();
      // Merging needs a shared point number, two straight pieces and a new end close to the line
      // of the last piece. With t = 0.1, (0, 0)-(10, 0) and (10, 0)-(20, 0.05) become (0, 0)-(20,
      // 0.05) with middle (10, 0.025).
      if (last.end == e.start && straight(last.piece, t) && straight(e.piece, t) &&
          distToChord(e.piece.p[2], last.piece.p[0], last.piece.p[2]) <= t) {
        // last refers into out, so the next entry is tested against the lengthened piece. The
        // merged entry keeps the kind of its first part.
        last.end = e.end;
        last.piece.p[2] = e.piece.p[2];
        last.piece.p[1] = 0.5 * (last.piece.p[0] + last.piece.p[2]);
        continue;
      }
    }
    out.push_back(e);
  }
  // Merging never adds entries, so the results fit in the buffers they came from.
  for (size_t k = 0; k < out.size(); ++k) {
    triples[3 * k] = out[k].start;
    triples[3 * k + 1] = out[k].end;
    triples[3 * k + 2] = out[k].kind;
    writePiece(out[k].piece, pieces + 6 * k);
  }
  *m = static_cast<int>(out.size());
  return kAlignmentConstructionOk;
}

}  // namespace

extern "C" {

double KX_SS_PRFC(double* rec, int* codes, int* n, double* tol) { return alignmentLength(rec, codes, n, tol); }

int KX_NJ_SORT(double* rec, int* codes, int* count, double* ox, double* oy, double* d1, double* d3, int* list,
               int* listCount, int* capacity) {
  return sortPoints(rec, codes, count, ox, oy, d1, d3, list, listCount, capacity);
}

int KX_NJ_ANCR(double* rec, int* codes, int* count, double* d2, int* list, int* listCount, int* capacity) {
  return corners(rec, codes, count, d2, list, listCount, capacity);
}

int KX_NJ_CLO(double* data, int* per, int* ix, int* iy, int* n, int* pairs, int* m, int* work1, int* cap1,
              double* dwork, int* work2, int* work3, int* cap2, double* tol, double* result, int* rcount, int* rcap) {
  return spiralPieces(data, per, ix, iy, n, pairs, m, work1, cap1, dwork, work2, work3, cap2, tol, result, rcount,
                      rcap);
}

int KX_NJ_BI(double* x1, double* y1, double* xi, double* yi, double* x2, double* y2, double* u, double* v, double* w1,
             double* w2, double* sx, double* sy, double* ex, double* ey, double* bulge, double* r1, double* r2,
             double* w3) {
  return cornerCurve(x1, y1, xi, yi, x2, y2, u, v, w1, w2, sx, sy, ex, ey, bulge, r1, r2, w3);
}

int KX_NJ_LTS(double* data, int* per, int* ix, int* iy, int* pairs1, int* len1, int* pairs2, double* pieces1,
              int* count1, int* pairs3, double* pieces2, int* count2, int* triples, double* rpieces, int* rcount,
              int* capacity, double* tol) {
  return preliminary(data, per, ix, iy, pairs1, len1, pairs2, pieces1, count1, pairs3, pieces2, count2, triples,
                     rpieces, rcount, capacity, tol);
}

// triples, pieces and m are both input and output; m drops by one for each merge.
int KX_NJ_CL1(double* data, int* per, int* ix, int* iy, int* triples, double* pieces, int* m, double* tol) {
  return attach(data, per, ix, iy, triples, pieces, m, tol);
}

}  // extern "C"
