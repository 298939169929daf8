// Slope hachure: the band between a crest and a toe as regions, and the
// strokes of one region (see NativeSlope.h for the records and statuses).
#include <native/NativeSlope.h>

#include "SegmentRayIndex.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Turns a crest and a toe polyline into one region and then draws long and short strokes across
// the band between them. KX_JS_F05W replaces bulged segments by chords, pairs the ends of the two
// edges and writes points, outline, edge record and ring flag. KX_JS_F9FS reads an edge record
// from w1 and a ring flag from w2, walks the base edge at a fixed step and casts a perpendicular
// ray at each station to measure the band there. Point numbers are 1-based, and 0 ends an outline
// loop. Nothing is kept between calls; the caller's arrays carry the result from one to the other.
constexpr int kDone = 0;
constexpr int kRing = -1;
constexpr int kSlopeStrokesInvalid = 1;
constexpr int kSlopeStrokesDegenerate = 2;
constexpr int kSlopeStrokesFull = 3;
// Chords that replace one bulged segment.
constexpr int kArcChords = 4;

using SlopeStrokesPt = kxslope::RayPt;

double dist(SlopeStrokesPt a, SlopeStrokesPt b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The edge's vertices with every bulged segment replaced by chords; false for
// a non-finite value.
bool expandEdge(const double* v, int count, std::vector<SlopeStrokesPt>& out) {
  out.clear();
  int bulged = 0;
  for (int i = 0; i + 1 < count; ++i) bulged += v[3 * i + 2] != 0.0;
  out.reserve(static_cast<size_t>(count) + static_cast<size_t>(bulged) * (kArcChords - 1));
  for (int i = 0; i < count; ++i) {
    const double x = v[3 * i], y = v[3 * i + 1], bulge = v[3 * i + 2];
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(bulge)) return false;
    out.push_back({x, y});
    // A bulge belongs to the segment that starts at its vertex, so the last vertex's bulge is
    // checked for finiteness but bends nothing.
    if (i + 1 == count || bulge == 0.0) continue;
    const SlopeStrokesPt a{x, y}, b{v[3 * i + 3], v[3 * i + 4]};
    if (!std::isfinite(b.x) || !std::isfinite(b.y)) return false;
    const double chord = dist(a, b);
    // Coincident ends give no direction and would divide by zero below; the next pass still adds
    // b.
    if (chord == 0.0) continue;
    // Included angle 4 atan(bulge), positive counter-clockwise.
    const double angle = 4.0 * std::atan(bulge);
    // Half the chord is radius * sin(|angle| / 2). For a = (0,0), b = (2,0) and bulge 1 the angle
    // is pi, the radius 1, h 0 and the centre (1,0), and the middle inserted point is (1,-1).
    const double radius = chord / (2.0 * std::sin(std::fabs(angle) / 2.0));
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const double ux = (b.x - a.x) / chord, uy = (b.y - a.y) / chord;
    // Centre on the left of a->b for a counter-clockwise arc of less than half a turn.
    const double h = radius * std::cos(std::fabs(angle) / 2.0) * (angle > 0 ? 1.0 : -1.0);
    const double cx = mx - uy * h, cy = my + ux * h;
    const double a0 = std::atan2(a.y - cy, a.x - cx);
    // Three inner points make four chords; a is already stored and b is added by its own pass.
    for (int k = 1; k < kArcChords; ++k) {
      const double t = a0 + angle * k / kArcChords;
      out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
  }
  return true;
}

double edgeLength(const std::vector<SlopeStrokesPt>& e) {
  double l = 0;
  for (size_t i = 1; i < e.size(); ++i) l += dist(e[i - 1], e[i]);
  return l;
}

using Seg = kxslope::RaySeg;

// Segment i joins vertices i and i + 1. The empty test keeps size() - 1 from wrapping round to a
// huge reserve.
std::vector<Seg> segmentsOf(const std::vector<SlopeStrokesPt>& e) {
  std::vector<Seg> s;
  if (!e.empty()) s.reserve(e.size() - 1);
  for (size_t i = 1; i < e.size(); ++i) s.push_back({e[i - 1], e[i]});
  return s;
}

}  // namespace

// Checks both edges and the listed capacities before the first write, so a call that fails leaves
// the outputs untouched. Success is kDone for an open band and kRing for a closed one; the failure
// statuses are positive.
extern "C" int KX_JS_F05W(double* crest, int* crestCount, double* toe, int* toeCount, int* w1, int* w1Count,
                          double* points, int* pointCount, int* capacity, int* w2, int* w2Count, int* w2Cap,
                          double* /*w3*/, int* /*w4*/, int* w4Count, int* /*w4Cap*/, double* tolerance,
                          int* outline, int* outlineCount, int* outlineCap, int* regions, int* regionCount,
                          int* regionCap, double* /*w5*/, int* /*w6*/, int* /*w7*/, unsigned char* /*flags*/,
                          int* joints, int* jointCount, int* jointCap) {
  if (!crest || !crestCount || !toe || !toeCount || !w1 || !w1Count || !points || !pointCount || !capacity ||
      !w2 || !w2Count || !w2Cap || !tolerance || !outline || !outlineCount || !outlineCap || !regions ||
      !regionCount || !regionCap || !joints || !jointCount || !jointCap)
    return kSlopeStrokesInvalid;
  const int cap = *capacity;
  if (*crestCount < 2 || *toeCount < 2 || cap < 4 || *crestCount > cap || *toeCount > cap) return kSlopeStrokesInvalid;
  double tol = *tolerance;
  if (!std::isfinite(tol) || tol <= 0) tol = 1e-4;

  std::vector<SlopeStrokesPt> c, t;
  if (!expandEdge(crest, *crestCount, c) || !expandEdge(toe, *toeCount, t)) return kSlopeStrokesInvalid;
  if (edgeLength(c) <= tol || edgeLength(t) <= tol) return kSlopeStrokesDegenerate;
  // Both edges have to close on themselves; if only one does, the band is handled as open.
  const bool ring = dist(c.front(), c.back()) <= tol && dist(t.front(), t.back()) <= tol;
  // Pairs the ends the shorter way round, reversing the toe if need be. With crest (0,0)-(10,0)
  // and toe (10,5)-(0,5) the given pairing sums to about 22.4 and the other to 10, so the toe is
  // turned. The side blockers in KX_JS_F9FS join first to first and last to last and rely on this.
  if (!ring && dist(c.front(), t.front()) + dist(c.back(), t.back()) >
                   dist(c.front(), t.back()) + dist(c.back(), t.front()))
    std::vector<SlopeStrokesPt>(t.rbegin(), t.rend()).swap(t);

  const long nc = static_cast<long>(c.size()), nt = static_cast<long>(t.size());
  // Two entries beyond the points: an open outline repeats its first point and ends with 0, while
  // a ring outline has a 0 after each of its two loops.
  const long outlineNeed = nc + nt + 2;
  // Tested on the expanded edges, because the added chord points can exceed a capacity that the
  // raw counts fitted.
  if (nc + nt > cap || outlineNeed > *outlineCap || *regionCap < 1 || *w2Cap < 1 || (!ring && *jointCap < 2))
    return kSlopeStrokesFull;

  int k = 0;
  for (const SlopeStrokesPt& p : c) points[3 * k] = p.x, points[3 * k + 1] = p.y, points[3 * k + 2] = 0, ++k;
  for (const SlopeStrokesPt& p : t) points[3 * k] = p.x, points[3 * k + 1] = p.y, points[3 * k + 2] = 0, ++k;
  *pointCount = k;

  int f = 0;
  const int cFirst = 1, cLast = static_cast<int>(nc), tFirst = cLast + 1, tLast = static_cast<int>(nc + nt);
  for (int i = cFirst; i <= cLast; ++i) outline[f++] = i;
  if (ring) {
    outline[f++] = 0;
    for (int i = tFirst; i <= tLast; ++i) outline[f++] = i;
  } else {
    // Going back along the toe closes the loop: a crest of 2 points and a toe of 3 give 1 2 5 4 3
    // 1 0.
    for (int i = tLast; i >= tFirst; --i) outline[f++] = i;
    outline[f++] = cFirst;
  }
  outline[f++] = 0;
  *outlineCount = f;
  regions[0] = 1;
  regions[1] = f;
  *regionCount = 1;

  // Four values a region, the first and last point number of each edge; KX_JS_F9FS finds region r
  // at offset 4 * (r - 1).
  w1[0] = cFirst, w1[1] = cLast, w1[2] = tFirst, w1[3] = tLast;
  *w1Count = 4;
  w2[0] = ring ? 1 : 0;
  *w2Count = 1;
  if (w4Count) *w4Count = 0;

  if (ring) {
    *jointCount = 0;
  } else {
    joints[0] = cFirst, joints[1] = tFirst, joints[2] = cLast, joints[3] = tLast;
    *jointCount = 2;
  }
  return ring ? kRing : kDone;
}

// Writes four doubles a stroke, foot then tip. Both counts are zeroed right after the pointer
// check, so a later failure reports either no strokes or, when an output fills up midway, those
// already written.
extern "C" int KX_JS_F9FS(double* points, int* perPoint, int* xPlace, int* yPlace, int* pointCount, int* capacity,
                          double* step, int* kind, double* longLength, int* longPercent, double* shortLength,
                          int* shortPercent, int* deadMethod, double* factor, int* /*mode*/, int* /*outline*/,
                          int* /*regions*/, double* /*w5*/, int* region, int* regionCount, int* w2, int* w2Count,
                          int* /*w4*/, int* /*w4Count*/, int* w1, int* w1Count, double* /*w3*/,
                          double* longStrokes, int* longCount, int* longCap, double* shortStrokes,
                          int* shortCount, int* shortCap) {
  if (!points || !perPoint || !xPlace || !yPlace || !pointCount || !capacity || !step || !kind || !longLength ||
      !longPercent || !shortLength || !shortPercent || !deadMethod || !factor || !region || !regionCount || !w2 ||
      !w2Count || !w1 || !w1Count || !longStrokes || !longCount || !longCap || !shortStrokes || !shortCount ||
      !shortCap)
    return kSlopeStrokesInvalid;
  *longCount = 0;
  *shortCount = 0;
  const int per = *perPoint, n = *pointCount;
  if (per < 2 || *xPlace < 1 || *xPlace > per || *yPlace < 1 || *yPlace > per || n < 0 || n > *capacity)
    return kSlopeStrokesInvalid;
  const int r = *region;
  if (r < 1 || r > *regionCount || 4L * r > *w1Count || r > *w2Count) return kSlopeStrokesDegenerate;
  const double s = *step;
  const int kd = *kind;
  if (!std::isfinite(s) || s <= 0 || (std::abs(kd) != 2 && std::abs(kd) != 20)) return kSlopeStrokesInvalid;
  const double lenL = *longLength, lenS = *shortLength, fac = *factor;
  if (!std::isfinite(lenL) || !std::isfinite(lenS) || !std::isfinite(fac)) return kSlopeStrokesInvalid;

  const int* rec = w1 + 4 * (r - 1);
  auto edge = [&](int from, int to, std::vector<SlopeStrokesPt>& e) {
    e.clear();
    // Point numbers have to rise and stay within 1..n, and an edge needs at least two points to
    // have a direction.
    if (from < 1 || to > n || to - from < 1) return false;
    e.reserve(static_cast<size_t>(to - from) + 1);
    for (int i = from; i <= to; ++i) {
      const double* p = points + static_cast<long>(i - 1) * per;
      const SlopeStrokesPt q{p[*xPlace - 1], p[*yPlace - 1]};
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
      e.push_back(q);
    }
    return true;
  };
  std::vector<SlopeStrokesPt> crest, toe;
  if (!edge(rec[0], rec[1], crest) || !edge(rec[2], rec[3], toe)) return kSlopeStrokesInvalid;
  const bool ring = w2[r - 1] != 0;
  if (kd < 0) crest.swap(toe);  // strokes hang from the toe
  const std::vector<SlopeStrokesPt>& base = crest;
  const std::vector<SlopeStrokesPt>& other = toe;

  const std::vector<Seg> baseSegs = segmentsOf(base);
  const std::vector<Seg> otherSegs = segmentsOf(other);
  std::vector<Seg> blockers;
  blockers.reserve(baseSegs.size() + 2);
  // The base segments go in first so that a segment has the same number here as in baseSegs; the
  // loop below passes that number as the one to skip. The two sides of an open band have to follow
  // them.
  blockers.assign(baseSegs.begin(), baseSegs.end());
  if (!ring) {
    blockers.push_back({crest.front(), toe.front()});
    blockers.push_back({crest.back(), toe.back()});
  }
  // The ray of every stroke meets the other edge and the blockers through
  // grids over them.
  const kxslope::SegmentRayIndex otherIndex(otherSegs), blockerIndex(blockers);
  double scale = 0;
  for (const SlopeStrokesPt& p : base) scale = std::fmax(scale, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  for (const SlopeStrokesPt& p : other) scale = std::fmax(scale, std::fmax(std::fabs(p.x), std::fabs(p.y)));
  // Crossings nearer than this are ignored, so a ray is not stopped at its own foot where the
  // neighbouring base segment begins. It grows with the coordinates: 5e-6 at a magnitude of 5000.
  const double eps = 1e-9 * std::fmax(1.0, scale);

  const double total = edgeLength(base);
  if (total <= eps) return kSlopeStrokesDegenerate;
  std::vector<double> stations;
  // An open edge gets no stroke at either end, and a ring starts at 0 and leaves out the station
  // that would fall on its start again. Length 10 and step 2.5 give 2.5, 5, 7.5 when open and 0,
  // 2.5, 5, 7.5 for a ring.
  for (double st = ring ? 0.0 : s; st < total - eps; st += s) {
    // Bounds the list by the room for strokes, so a tiny step ends here before any ray is cast.
    if (stations.size() >= static_cast<size_t>(*longCap) + static_cast<size_t>(*shortCap) + 1) return kSlopeStrokesFull;
    stations.push_back(st);
    if (st + s == st) return kSlopeStrokesInvalid;  // step lost in the magnitude of the length
  }
  size_t first = 0, last = stations.size();
  // Drops the outermost station at each end of an open band. Two stations leave none, while a
  // single one is kept.
  if (*deadMethod != 0 && !ring && last >= 2) ++first, --last;

  const int every = std::abs(kd) == 20 ? 3 : 2;
  size_t seg = 0;
  double segStart = 0;
  for (size_t i = first; i < last; ++i) {
    const double st = stations[i];
    // Stations rise, so seg and segStart only move forward and the walk is linear. A station
    // exactly on a vertex belongs to the segment after it, and zero-length segments are passed
    // over.
    while (seg + 1 < baseSegs.size() && segStart + dist(baseSegs[seg].a, baseSegs[seg].b) <= st)
      segStart += dist(baseSegs[seg].a, baseSegs[seg].b), ++seg;
    const Seg& g = baseSegs[seg];
    const double gl = dist(g.a, g.b);
    if (gl <= 0) continue;
    const double dx = (g.b.x - g.a.x) / gl, dy = (g.b.y - g.a.y) / gl;
    // Clamped because the running sum in segStart can differ by rounding from the true start of
    // the segment.
    const double u = std::fmin(1.0, std::fmax(0.0, (st - segStart) / gl));
    const SlopeStrokesPt p{g.a.x + u * (g.b.x - g.a.x), g.a.y + u * (g.b.y - g.a.y)};

    // The side whose ray reaches the other edge before leaving the band.
    double reach = std::numeric_limits<double>::infinity(), nx = 0, ny = 0;
    // Tries the right normal, then the left. A side counts only if the other edge comes before any
    // blocker; if both sides qualify, the shorter reach wins.
    for (int side = -1; side <= 1; side += 2) {
      const double sx = -dy * side, sy = dx * side;
      const double hit = otherIndex.nearest(p, sx, sy, static_cast<size_t>(-1), eps);
      const double block = blockerIndex.nearest(p, sx, sy, seg, eps);
      if (std::isfinite(hit) && hit < block && hit < reach) reach = hit, nx = sx, ny = sy;
    }
    if (!std::isfinite(reach)) continue;

    // The rhythm follows the station number, not the strokes drawn, so a station without a stroke
    // does not shift the pattern. With every = 3 it runs long, short, short.
    const bool isLong = (i - first) % every == 0;
    const double len = isLong ? lenL : lenS;
    const bool percent = (isLong ? *longPercent : *shortPercent) != 0 || len < 0;
    // A negative length is a percentage even without the flag: -40 at a reach of 5 gives 2. A
    // plain length is scaled by the factor, so 8 with factor 0.5 gives 4, and the next line cuts
    // that to 3 if the reach is 3.
    double l = percent ? std::fabs(len) / 100.0 * reach : len * (fac > 0 ? fac : 1.0);
    l = std::fmin(l, reach);
    if (!(l > 0)) continue;
    double* out = isLong ? longStrokes : shortStrokes;
    int* cnt = isLong ? longCount : shortCount;
    if (*cnt >= (isLong ? *longCap : *shortCap)) return kSlopeStrokesFull;
    double* rc = out + 4L * *cnt;
    rc[0] = p.x, rc[1] = p.y, rc[2] = p.x + nx * l, rc[3] = p.y + ny * l;
    ++*cnt;
  }
  return kDone;
}
