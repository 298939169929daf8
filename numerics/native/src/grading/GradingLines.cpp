// Plan line work of the grading routines: loop removal, crossings of a
// polyline with a line (straight or with bulges), crossings of two lines and
// the cut of a polygon by two section lines.
#include <native/NativeGrading.h>

#include "GradingSupport.h"

namespace {

using kxgrade::cross;
using kxgrade::Layout;
using kxgrade::P3;

P3 readPoint(const double* buf, const Layout& l, int i) {
  return {kxgrade::at(buf, l, i, l.ix), kxgrade::at(buf, l, i, l.iy), kxgrade::at(buf, l, i, l.iz)};
}

// Clears the whole record before setting the coordinates, so its other columns become 0. Column
// numbers are 1-based, and an iz of 0 means the layout has no height.
void writePoint(double* buf, const Layout& l, int i, const P3& p) {
  double* q = buf + static_cast<std::int64_t>(i) * l.vpp;
  std::fill(q, q + l.vpp, 0.0);
  q[l.ix - 1] = p.x;
  q[l.iy - 1] = p.y;
  if (l.iz > 0) q[l.iz - 1] = p.z;
}

bool finite(const P3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Parameters (u on a->b, v on c->d) of the crossing of two segments; false when parallel.
bool segSeg(const P3& a, const P3& b, const P3& c, const P3& d, double& u, double& v) {
  const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  const double den = cross(rx, ry, sx, sy);
  if (den == 0) return false;
  u = cross(c.x - a.x, c.y - a.y, sx, sy) / den;
  v = cross(c.x - a.x, c.y - a.y, rx, ry) / den;
  return true;
}

P3 gradingLinesLerp(const P3& a, const P3& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }

std::vector<P3> readTriples(const double* buf, int n) {
  std::vector<P3> out;
  for (int i = 0; i < n; ++i) out.push_back({buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]});
  return out;
}

double signedArea(const std::vector<P3>& pts, const std::vector<int>& ring) {
  std::vector<P3> r;
  for (int v : ring) r.push_back(pts[v - 1]);
  return kxgrade::ringArea(r);
}

// Removes the loops of one run (1-based numbers into pts, which grows by the crossing points).
// false when the step budget ran out.
bool removeLoops(std::vector<P3>& pts, std::vector<int>& run, int mode) {
  // A ring is recognised by its repeated first number. The repeat is taken off while loops are
  // cut, with indices wrapping modulo n instead, and is put back at the end.
  const bool ring = run.size() >= 4 && run.front() == run.back();
  if (ring) run.pop_back();
  std::int64_t budget = 400000000;
  // Each round cuts out one loop and then starts again, because the cut changes the run and makes
  // the segment indices out of date.
  for (;;) {
    const int n = static_cast<int>(run.size());
    const int segs = ring ? n : n - 1;
    bool found = false;
    for (int i = 0; i < segs && !found; ++i) {
      // Neighbouring segments share a vertex, which is not a loop, so j starts two further on. In
      // a ring the first and last segments are neighbours as well.
      for (int j = i + 2; j < segs && !found; ++j) {
        if (ring && i == 0 && j == n - 1) continue;
        if (--budget < 0) return false;
        const P3& a = pts[run[i] - 1];
        const P3& b = pts[run[(i + 1) % n] - 1];
        const P3& c = pts[run[j] - 1];
        const P3& d = pts[run[(j + 1) % n] - 1];
        double u, v;
        // The ranges exclude 1, so a crossing at a vertex is attributed to the segment that starts
        // there and not to the one that ends there as well.
        if (!segSeg(a, b, c, d, u, v) || u < 0 || u >= 1 || v < 0 || v >= 1) continue;
        found = true;
        int x;
        // A crossing at the start of the first segment reuses that vertex's number; otherwise a
        // new point is added. push_back may move pts, so a, b, c and d must not be used after it.
        if (u == 0) {
          x = run[i];
        } else {
          pts.push_back(gradingLinesLerp(a, b, u));
          x = static_cast<int>(pts.size());
        }
        // The crossing divides the run in two: loop holds the vertices after i up to j, and rest
        // holds the others, starting behind j and wrapping round to i.
        std::vector<int> loop(run.begin() + i + 1, run.begin() + j + 1);
        std::vector<int> rest(run.begin() + j + 1, run.end());
        rest.insert(rest.end(), run.begin(), run.begin() + i + 1);
        // An open run keeps its two ends and loses what lies between. If segment 1-2 of the run 1,
        // 2, 3, 4 crosses segment 3-4, the result is 1, x, 4.
        if (!ring) {
          std::vector<int> next(run.begin(), run.begin() + i + 1);
          if (next.back() != x) next.push_back(x);
          next.insert(next.end(), run.begin() + j + 1, run.end());
          run = next;
          break;
        }
        // Both pieces of the ring close at the crossing point.
        loop.push_back(x);
        if (rest.back() != x) rest.push_back(x);
        const double whole = signedArea(pts, run);
        const double al = signedArea(pts, loop), ar = signedArea(pts, rest);
        // The piece with the larger area stays, and rest wins a tie. With a nonzero mode, when the
        // pieces turn in opposite directions, the one turning like the whole ring stays: areas of
        // 10 for loop, -3 for rest and 7 for the whole keep loop.
        bool keepRest = std::fabs(ar) >= std::fabs(al);
        if (mode != 0 && whole != 0 && (al > 0) != (ar > 0)) keepRest = (ar > 0) == (whole > 0);
        run = keepRest ? rest : loop;
        // Drop a repeated neighbour the cut may leave.
        run.erase(std::unique(run.begin(), run.end()), run.end());
        while (run.size() > 1 && run.front() == run.back()) run.pop_back();
      }
    }
    // Fewer than three vertices cannot hold two segments that are not neighbours.
    if (!found || run.size() < 3) break;
  }
  if (ring && !run.empty()) run.push_back(run.front());
  return true;
}

struct Hit {
  double s;  // along the line
  P3 p;
};

// Sorts by distance and drops hits within tol of the last one kept. The comparison is with the
// kept hit, not the dropped one: with tol 1, distances 0, 0.6 and 1.2 leave 0 and 1.2.
void sortMerge(std::vector<Hit>& hits, double tol) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.s < b.s; });
  std::vector<Hit> out;
  for (const Hit& h : hits)
    if (out.empty() || h.s - out.back().s > tol) out.push_back(h);
  hits = out;
}

// Returns 3 without writing when the hits do not fit; a negative capacity counts as 0.
int writeHits(const std::vector<Hit>& hits, double* result, int* resultCount, const int* cap) {
  if (hits.size() > static_cast<size_t>(std::max(*cap, 0))) return 3;
  for (size_t i = 0; i < hits.size(); ++i) {
    result[3 * i] = hits[i].p.x;
    result[3 * i + 1] = hits[i].p.y;
    result[3 * i + 2] = hits[i].p.z;
  }
  *resultCount = static_cast<int>(hits.size());
  return 0;
}

// Crossings of two plan polylines as (value, start, end) records.
struct Record {
  double value;
  double x1, y1, x2, y2;
};

std::vector<Record> crossings(const std::vector<P3>& l1, const std::vector<P3>& l2) {
  std::vector<Record> out;
  double base = 0;
  for (size_t i = 0; i + 1 < l1.size(); ++i) {
    const P3& a = l1[i];
    const P3& b = l1[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    for (size_t j = 0; j + 1 < l2.size(); ++j) {
      const P3& c = l2[j];
      const P3& d = l2[j + 1];
      double u, v;
      if (segSeg(a, b, c, d, u, v)) {
        // The small slack keeps crossings at vertices from slipping between two segments through
        // rounding. The same vertex may then be found several times, which the merge at the end
        // takes care of.
        const double e = 1e-12;
        if (u < -e || u > 1 + e || v < -e || v > 1 + e) continue;
        u = std::clamp(u, 0.0, 1.0);
        const P3 x = gradingLinesLerp(a, b, u);
        out.push_back({base + u * len, x.x, x.y, x.x, x.y});
        continue;
      }
      // Parallel: an overlap when collinear.
      if (len == 0 || cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y) != 0) continue;
      const double t0 = ((c.x - a.x) * (b.x - a.x) + (c.y - a.y) * (b.y - a.y)) / (len * len);
      const double t1 = ((d.x - a.x) * (b.x - a.x) + (d.y - a.y) * (b.y - a.y)) / (len * len);
      // t0 and t1 place c and d on a->b, and the overlap is limited to 0..1. For (0,0)-(10,0)
      // against (4,0)-(15,0) they are 0.4 and 1.5, giving a record from (4,0) to (10,0). Segments
      // that only touch end to end have lo equal to hi and give a point.
      const double lo = std::max(0.0, std::min(t0, t1)), hi = std::min(1.0, std::max(t0, t1));
      if (hi < lo) continue;
      const P3 p = gradingLinesLerp(a, b, lo), q = gradingLinesLerp(a, b, hi);
      out.push_back({base + lo * len, p.x, p.y, q.x, q.y});
    }
    base += len;
  }
  // Ordering by value puts repeats of one crossing next to each other, which the merge below needs
  // because it looks only at the last record kept.
  std::sort(out.begin(), out.end(), [](const Record& r, const Record& s) {
    return r.value != s.value ? r.value < s.value : r.x2 < s.x2;
  });
  std::vector<Record> merged;
  for (const Record& r : out) {
    if (!merged.empty()) {
      Record& m = merged.back();
      // Only a point record can be dropped, when it coincides with the start of the record before
      // it; an overlap is kept.
      if (std::fabs(r.value - m.value) <= 1e-9 && r.x1 == r.x2 && r.y1 == r.y2 && std::fabs(r.x1 - m.x1) <= 1e-9 &&
          std::fabs(r.y1 - m.y1) <= 1e-9)
        continue;  // the same crossing met at a shared vertex
    }
    merged.push_back(r);
  }
  return merged;
}

bool readLine(const double* buf, const int* count, std::vector<P3>& out) {
  if (!buf || !count || *count < 0 || *count > kxgrade::kMaxCount) return false;
  out = readTriples(buf, *count);
  for (const P3& p : out)
    if (!finite(p)) return false;
  return true;
}

// The point at plan distance s along a polyline.
P3 pointAlong(const std::vector<P3>& l, double s) {
  for (size_t i = 0; i + 1 < l.size(); ++i) {
    const double len = std::hypot(l[i + 1].x - l[i].x, l[i + 1].y - l[i].y);
    // The last segment takes whatever distance is left, so an s slightly beyond the end through
    // rounding yields the end point.
    if (s <= len || i + 2 == l.size()) return gradingLinesLerp(l[i], l[i + 1], len > 0 ? std::clamp(s / len, 0.0, 1.0) : 0.0);
    s -= len;
  }
  return l.empty() ? P3() : l.front();
}

}  // namespace

extern "C" {

// Removes the loops from the runs in list, which are separated by numbers of 0 or less. New
// crossing points are appended to points and the list is rewritten in place. Returns 1 for
// unusable arguments, 5 when the step budget runs out and 3 when a buffer is too small.
int KX_J_DLOO6(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list,
               int* listCount, int* listCap, int* mode) {
  Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !points || !pointCount || !pointCap || !list || !listCount ||
      !listCap || !mode)
    return 1;
  const int np = *pointCount, nl = *listCount;
  if (np < 0 || np > *pointCap || nl < 0 || nl > *listCap || *pointCap > kxgrade::kMaxCount) return 1;
  std::vector<P3> pts;
  for (int i = 0; i < np; ++i) {
    pts.push_back(readPoint(points, l, i));
    if (!finite(pts.back())) return 1;
  }
  std::vector<int> out, run;
  // The extra step at i == nl closes the last run, which has no separator after it.
  for (int i = 0; i <= nl; ++i) {
    if (i < nl && list[i] > 0) {
      if (list[i] > np) return 1;
      run.push_back(list[i]);
      continue;
    }
    // Empty runs are skipped, so leading, trailing and doubled separators disappear and the output
    // has a single 0 between runs.
    if (!run.empty()) {
      if (!removeLoops(pts, run, *mode)) return 5;
      if (!out.empty()) out.push_back(0);
      out.insert(out.end(), run.begin(), run.end());
    }
    run.clear();
  }
  if (pts.size() > static_cast<size_t>(*pointCap) || out.size() > static_cast<size_t>(*listCap)) return 3;
  // Existing points are not rewritten, so their other columns survive. A crossing point stays in
  // pts even if a later cut takes it out of its run.
  for (size_t i = static_cast<size_t>(np); i < pts.size(); ++i) writePoint(points, l, static_cast<int>(i), pts[i]);
  *pointCount = static_cast<int>(pts.size());
  std::copy(out.begin(), out.end(), list);
  *listCount = static_cast<int>(out.size());
  return 0;
}

// Crossings of a polyline with the straight line through two points, sorted along that line. Bit 1
// of option closes the polyline; bit 2 drops hits behind the first point. value is the distance
// within which hits are merged, with 1e-9 in place of 0 or less.
int KX_JM_LINP(double* vertices, int* vpp, int* ix, int* iy, int* iz, int* count, double* x1, double* y1, double* x2,
               double* y2, int* option, double* result, int* resultCount, int* resultCap, double* value) {
  Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !vertices || !count || !x1 || !y1 || !x2 || !y2 || !option ||
      !result || !resultCount || !resultCap || !value)
    return 1;
  const int n = *count;
  if (n < 0 || n > kxgrade::kMaxCount) return 1;
  const double dx0 = *x2 - *x1, dy0 = *y2 - *y1, dl = std::hypot(dx0, dy0);
  // Written as a negation so that a length that is not a number is refused too.
  if (!(dl > 0) || !std::isfinite(dl) || !std::isfinite(*x1) || !std::isfinite(*y1)) return 1;
  // With a unit direction, side and along below return true distances, which the merge tolerance
  // depends on.
  const double dx = dx0 / dl, dy = dy0 / dl;
  std::vector<P3> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(readPoint(vertices, l, i));
    if (!finite(v.back())) return 1;
  }
  const bool closed = (*option & 1) != 0 && n >= 3;
  std::vector<Hit> hits;
  auto side = [&](const P3& p) { return cross(dx, dy, p.x - *x1, p.y - *y1); };
  auto along = [&](const P3& p) { return (p.x - *x1) * dx + (p.y - *y1) * dy; };
  const int segs = closed ? n : n - 1;
  // Vertices exactly on the line are collected here, once each. The segment loop then asks for
  // strictly opposite sides, so it does not find them again.
  for (int k = 0; k < n; ++k)
    if (side(v[k]) == 0) hits.push_back({along(v[k]), v[k]});
  for (int k = 0; k < segs; ++k) {
    const P3& a = v[k];
    const P3& b = v[(k + 1) % n];
    const double sa = side(a), sb = side(b);
    if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
      // The distances from the line give the position: 3 and -1 put the crossing at 3/4 of the
      // segment.
      const P3 x = gradingLinesLerp(a, b, sa / (sa - sb));
      hits.push_back({along(x), x});
    }
  }
  if (*option & 2) hits.erase(std::remove_if(hits.begin(), hits.end(), [](const Hit& h) { return h.s < 0; }), hits.end());
  sortMerge(hits, *value > 0 ? *value : 1e-9);
  return writeHits(hits, result, resultCount, resultCap);
}

// Like the crossing with a straight polyline, but a segment can be an arc given by the bulge of
// its start vertex. The bulge column is read through the layout's height slot and must be present.
// The polyline is open, so the last vertex's bulge has no effect, and results carry a z of 0.
int KX_JM_LJNP(double* vertices, int* vpp, int* ix, int* iy, int* ib, int* count, double* x1, double* y1, double* x2,
               double* y2, double* result, int* resultCount, int* resultCap) {
  Layout l;
  if (!kxgrade::readLayout(vpp, ix, iy, ib, l) || l.iz == 0 || !vertices || !count || !x1 || !y1 || !x2 || !y2 ||
      !result || !resultCount || !resultCap)
    return 1;
  const int n = *count;
  if (n < 0 || n > kxgrade::kMaxCount) return 1;
  const double dx0 = *x2 - *x1, dy0 = *y2 - *y1, dl = std::hypot(dx0, dy0);
  if (!(dl > 0) || !std::isfinite(dl) || !std::isfinite(*x1) || !std::isfinite(*y1)) return 1;
  const double dx = dx0 / dl, dy = dy0 / dl;
  std::vector<P3> v;  // z holds the bulge
  for (int i = 0; i < n; ++i) {
    v.push_back(readPoint(vertices, l, i));
    if (!finite(v.back())) return 1;
  }
  const double pi = std::acos(-1.0);
  std::vector<Hit> hits;
  auto side = [&](double x, double y) { return cross(dx, dy, x - *x1, y - *y1); };
  auto along = [&](double x, double y) { return (x - *x1) * dx + (y - *y1) * dy; };
  for (int k = 0; k < n; ++k)
    if (side(v[k].x, v[k].y) == 0) hits.push_back({along(v[k].x, v[k].y), {v[k].x, v[k].y, 0}});
  for (int k = 0; k + 1 < n; ++k) {
    const P3& a = v[k];
    const P3& b = v[k + 1];
    const double bulge = a.z;
    if (bulge == 0) {
      const double sa = side(a.x, a.y), sb = side(b.x, b.y);
      if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
        const double t = sa / (sa - sb);
        const double x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        hits.push_back({along(x, y), {x, y, 0}});
      }
      continue;
    }
    const double cx0 = b.x - a.x, cy0 = b.y - a.y, c = std::hypot(cx0, cy0);
    // An arc whose ends coincide has no chord to derive a centre from.
    if (c == 0) continue;
    // Centre: from the chord's middle along its left normal by c (1 - b^2) / (4 b).
    const double off = c * (1 - bulge * bulge) / (4 * bulge);
    const double ccx = 0.5 * (a.x + b.x) - cy0 / c * off, ccy = 0.5 * (a.y + b.y) + cx0 / c * off;
    const double r = std::fabs(c * (1 + bulge * bulge) / (4 * bulge));
    const double sweep = 4 * std::atan(bulge);
    const double h = side(ccx, ccy);  // signed distance of the centre from the line
    if (std::fabs(h) > r) continue;
    // Half the length the full circle cuts from the line. The two candidates lie this far either
    // side of the foot of the centre; at 0 the line is a tangent and one candidate is enough.
    const double half = std::sqrt(std::max(0.0, r * r - h * h));
    const double fx = ccx + dy * h, fy = ccy - dx * h;  // foot of the centre on the line
    const double a0 = std::atan2(a.y - ccy, a.x - ccx);
    for (int sgn = -1; sgn <= 1; sgn += 2) {
      if (half == 0 && sgn > 0) break;
      const double x = fx + sgn * half * dx, y = fy + sgn * half * dy;
      // phi is the turn from the arc's start to the candidate, brought into one full turn in the
      // direction of the sweep. With a sweep of pi, a phi of -pi/2 becomes 3pi/2 and is off the
      // arc.
      double phi = std::atan2(y - ccy, x - ccx) - a0;
      if (sweep > 0) {
        while (phi < 0) phi += 2 * pi;
        while (phi >= 2 * pi) phi -= 2 * pi;
        if (phi > sweep + 1e-12) continue;
      } else {
        while (phi > 0) phi -= 2 * pi;
        while (phi <= -2 * pi) phi += 2 * pi;
        if (phi < sweep - 1e-12) continue;
      }
      hits.push_back({along(x, y), {x, y, 0}});
    }
  }
  // An arc that meets the line at its end vertex finds the point already collected as a vertex;
  // merging removes such repeats.
  sortMerge(hits, 1e-9);
  return writeHits(hits, result, resultCount, resultCap);
}

// Writes the crossings as records of five numbers: distance along the first line, then start and
// end in plan. Nothing is written when they do not fit, which returns 3.
int KX_IG_PR1(double* line1, int* count1, double* line2, int* count2, double* records, int* recordCount,
              int* recordCap) {
  std::vector<P3> l1, l2;
  if (!readLine(line1, count1, l1) || !readLine(line2, count2, l2) || !records || !recordCount || !recordCap ||
      *recordCap < 0)
    return 1;
  const std::vector<Record> out = crossings(l1, l2);
  if (out.size() > static_cast<size_t>(*recordCap)) return 3;
  for (size_t i = 0; i < out.size(); ++i) {
    double* r = records + 5 * i;
    r[0] = out[i].value;
    r[1] = out[i].x1;
    r[2] = out[i].y1;
    r[3] = out[i].x2;
    r[4] = out[i].y2;
  }
  *recordCount = static_cast<int>(out.size());
  return 0;
}

// Inserts the crossings with two section lines into a polygon, lists their vertex numbers in order
// along each line, and pairs up neighbouring crossings whose connecting stretch runs inside.
// Returns 4 for fewer than three distinct vertices and 3 when an output is too small.
int KX_IG_PR2(double* polygon, int* vpp, int* ix, int* iy, int* iz, int* polygonCount, int* polygonCap, double* line1,
              int* count1, double* line2, int* count2, double* records, int* recordCount, int* list1, int* list1Count,
              int* list1Cap, int* list2, int* list2Count, int* list2Cap, int* pairs, int* pairCount, int* pairCap) {
  Layout l;
  std::vector<P3> lines[2];
  if (!kxgrade::readLayout(vpp, ix, iy, iz, l) || !polygon || !polygonCount || !polygonCap || !recordCount ||
      !readLine(line1, count1, lines[0]) || !readLine(line2, count2, lines[1]) || !list1 || !list1Count ||
      !list1Cap || !list2 || !list2Count || !list2Cap || !pairs || !pairCount || !pairCap)
    return 1;
  const int np = *polygonCount;
  if (np < 0 || np > *polygonCap || *polygonCap > kxgrade::kMaxCount || *recordCount < 0 ||
      *recordCount > kxgrade::kMaxCount || (*recordCount > 0 && !records))
    return 1;
  for (std::int64_t i = 0; i < 5LL * *recordCount; ++i)
    if (!std::isfinite(records[i])) return 1;
  std::vector<P3> poly;
  for (int i = 0; i < np; ++i) {
    poly.push_back(readPoint(polygon, l, i));
    if (!finite(poly.back())) return 1;
  }
  // A repeated closing vertex is taken off so that the wrapped edges do not include one without
  // length. It is added again to the result.
  const bool repeated = poly.size() >= 2 && poly.front().x == poly.back().x && poly.front().y == poly.back().y;
  if (repeated) poly.pop_back();
  if (poly.size() < 3) return 4;
  const int n = static_cast<int>(poly.size());

  // Crossings of each line with the polygon's edges: (line, distance along it, edge, parameter on the edge).
  struct Cut {
    int line;
    double s;
    int edge;
    double v;
    P3 p;
    // The 1-based position in the new polygon, known only once the vertices have been laid out.
    int number = 0;
  };
  std::vector<Cut> cuts;
  for (int li = 0; li < 2; ++li) {
    double base = 0;
    const auto& L = lines[li];
    for (size_t i = 0; i + 1 < L.size(); ++i) {
      const double len = std::hypot(L[i + 1].x - L[i].x, L[i + 1].y - L[i].y);
      for (int k = 0; k < n; ++k) {
        double u, v;
        if (!segSeg(L[i], L[i + 1], poly[k], poly[(k + 1) % n], u, v)) continue;
        // On the polygon side a crossing at a vertex belongs to the edge starting there. On the
        // line side both ends count, so a crossing at a line's own vertex may come up twice; such
        // pairs later receive the same number.
        if (u < 0 || u > 1 || v < 0 || v >= 1) continue;
        // Interpolating on the polygon's edge gives the new vertex the polygon's height, not the
        // line's.
        cuts.push_back({li, base + u * len, k, v, gradingLinesLerp(poly[k], poly[(k + 1) % n], v)});
      }
      base += len;
    }
  }
  // The new polygon: each edge's vertex, then the crossings on it in order (a crossing at the
  // vertex itself is the vertex).
  std::vector<P3> out;
  // An index is sorted instead of the cuts themselves, ordered by edge and position, so that o can
  // move through it once while the edges are visited.
  std::vector<int> order(cuts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return cuts[a].edge != cuts[b].edge ? cuts[a].edge < cuts[b].edge : cuts[a].v < cuts[b].v;
  });
  size_t o = 0;
  for (int k = 0; k < n; ++k) {
    out.push_back(poly[k]);
    // Starting at 0 makes a crossing at the vertex take the vertex's number, and crossings at the
    // same place share one. If the vertex is number 3, cuts at 0, 0.5 and 0.5 get 3, 4 and 4.
    double lastV = 0;
    for (; o < order.size() && cuts[order[o]].edge == k; ++o) {
      Cut& c = cuts[order[o]];
      if (c.v > lastV + 1e-12) {
        out.push_back(c.p);
        lastV = c.v;
      }
      c.number = static_cast<int>(out.size());
    }
  }
  if (repeated) out.push_back(out.front());
  std::vector<int> lists[2], pairList;
  for (int li = 0; li < 2; ++li) {
    std::vector<Cut> mine;
    for (const Cut& c : cuts)
      if (c.line == li) mine.push_back(c);
    std::sort(mine.begin(), mine.end(), [](const Cut& a, const Cut& b) { return a.s < b.s; });
    // Drops repeats of one polygon vertex, which are neighbours after sorting by distance along
    // the line.
    mine.erase(std::unique(mine.begin(), mine.end(), [](const Cut& a, const Cut& b) { return a.number == b.number; }),
               mine.end());
    for (size_t i = 0; i < mine.size(); ++i) {
      lists[li].push_back(mine[i].number);
      if (i + 1 == mine.size()) continue;
      // Between two successive crossings the line does not change sides, so the point halfway
      // along tells whether the whole stretch is inside.
      const P3 mid = pointAlong(lines[li], 0.5 * (mine[i].s + mine[i + 1].s));
      if (kxgrade::insideRing(poly, mid.x, mid.y)) {
        pairList.push_back(mine[i].number);
        pairList.push_back(mine[i + 1].number);
      }
    }
  }
  // All outputs are measured before the first write, so a return of 3 leaves polygon, lists and
  // pairs unchanged. pairs holds two numbers per pair, while its capacity and count are in pairs.
  if (out.size() > static_cast<size_t>(*polygonCap) || lists[0].size() > static_cast<size_t>(std::max(*list1Cap, 0)) ||
      lists[1].size() > static_cast<size_t>(std::max(*list2Cap, 0)) ||
      pairList.size() / 2 > static_cast<size_t>(std::max(*pairCap, 0)))
    return 3;
  // The whole polygon is rewritten because insertions shift the vertices after them; columns other
  // than the coordinates become 0.
  for (size_t i = 0; i < out.size(); ++i) writePoint(polygon, l, static_cast<int>(i), out[i]);
  *polygonCount = static_cast<int>(out.size());
  std::copy(lists[0].begin(), lists[0].end(), list1);
  *list1Count = static_cast<int>(lists[0].size());
  std::copy(lists[1].begin(), lists[1].end(), list2);
  *list2Count = static_cast<int>(lists[1].size());
  std::copy(pairList.begin(), pairList.end(), pairs);
  *pairCount = static_cast<int>(pairList.size() / 2);
  return 0;
}

}  // extern "C"
