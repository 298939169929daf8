// Sections of one or two triangulated surfaces along a plan polyline, and the
// cut and fill areas between two sections.
#include <native/NativeTinSections.h>

#include "TinPairSupport.h"

namespace {

using kxpair::Surface;
using kxpair::Vec;

// One place along the polyline with the samples of up to two surfaces there and
// the triangle each surface's section runs in up to the next place.
struct Place {
  double station = 0, x = 0, y = 0;
  int segment = 0;      // 1-based
  // True at the ends of a segment, false at breaks caused by a surface and at inserted sign
  // changes.
  bool lineVertex = false;
  // With a single surface the second sample keeps its defaults and reads as off.
  kxpair::Sample s[2];
  int next[2] = {-1, -1};  // triangle index over the stretch to the next place, -1 off
};

// Samples the surfaces along the polyline at every break of any of them.
std::vector<Place> sampleLine(const std::vector<Vec>& line, bool closed, const Surface* const* surfaces, int count) {
  std::vector<Vec> pts = line;
  // The closing point is added only when the line does not already end where it starts.
  if (closed && (pts.front().x != pts.back().x || pts.front().y != pts.back().y)) pts.push_back(pts.front());
  std::vector<Place> out;
  double station = 0;
  const int segs = static_cast<int>(pts.size()) - 1;
  int lastSeg = -1;  // the last segment of non-zero length writes its end too
  for (int i = 0; i < segs; ++i)
    if (pts[static_cast<size_t>(i)].x != pts[static_cast<size_t>(i) + 1].x ||
        pts[static_cast<size_t>(i)].y != pts[static_cast<size_t>(i) + 1].y)
      lastSeg = i;
  for (int i = 0; i < segs; ++i) {
    const Vec a = pts[static_cast<size_t>(i)], b = pts[static_cast<size_t>(i) + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Repeated points yield no places, yet they still count in the 1-based segment numbers, which
    // follow the caller's line.
    if (len == 0) continue;
    std::vector<double> ts;
    // The breaks of all surfaces go into one list, so between neighbouring places every surface
    // has constant slope, and both surfaces are sampled at the same stations.
    for (int k = 0; k < count; ++k) kxpair::breaksAlong(*surfaces[k], a, b, ts);
    kxpair::uniqueBreaks(ts);
    // The end of a segment is the start of the next and is written only there, except on the last
    // one. Breaks 0, 0.4, 1 give two places normally and three on the last segment.
    for (size_t j = 0; j + 1 < ts.size() || (j + 1 == ts.size() && i == lastSeg); ++j) {
      Place p;
      p.station = station + ts[j] * len;
      p.x = a.x + ts[j] * (b.x - a.x);
      p.y = a.y + ts[j] * (b.y - a.y);
      // The end is copied rather than computed, so rounding cannot move it off the line's own
      // point.
      if (ts[j] == 1.0) p.x = b.x, p.y = b.y;
      p.segment = i + 1;
      p.lineVertex = ts[j] == 0.0 || ts[j] == 1.0;
      for (int k = 0; k < count; ++k) {
        p.s[k] = kxpair::sampleAt(*surfaces[k], p.x, p.y);
        if (j + 1 < ts.size()) {
          // A break usually lies on an edge shared by two triangles, so the middle of the stretch
          // decides which one the section runs through. The final place has no stretch and keeps
          // -1.
          const double tm = 0.5 * (ts[j] + ts[j + 1]);
          double w[3];
          p.next[k] = surfaces[k]->mesh.locate(a.x + tm * (b.x - a.x), a.y + tm * (b.y - a.y), w, 1e-12);
        }
      }
      out.push_back(p);
    }
    station += len;
  }
  // A line whose points all coincide gives an empty list, which the callers handle as zero
  // records.
  return out;
}

// The line holds 1-based numbers into the same point buffer as the surface. The point buffer and
// its count must have been checked beforehand; KX_J_SECR does so by calling readSurface first.
bool readLine(const double* points, const int* vpp, const int* ix, const int* iy, const int* pointCount,
              const int* line, int n, std::vector<Vec>& out) {
  kxgrade::Layout l;
  int zero = 0;
  if (!kxgrade::readLayout(vpp, ix, iy, &zero, l)) return false;
  for (int i = 0; i < n; ++i) {
    if (line[i] < 1 || line[i] > *pointCount) return false;
    const Vec v{kxgrade::at(points, l, line[i] - 1, l.ix), kxgrade::at(points, l, line[i] - 1, l.iy)};
    if (!kxpair::finitePoint(v.x, v.y)) return false;
    out.push_back(v);
  }
  return true;
}

// Counts unbroken stretches on surface k. A place on the surface whose next stretch is off closes
// the run, so two places on either side of a gap belong to two runs although both are on. A single
// touched point counts as a run of its own.
int runsOf(const std::vector<Place>& places, int k) {
  int runs = 0;
  bool inRun = false;
  for (const Place& p : places) {
    if (p.s[k].on && !inRun) ++runs, inRun = true;
    if (!p.s[k].on || p.next[k] < 0) inRun = false;
  }
  return runs;
}

}  // namespace

extern "C" {

// Section of one surface: the line is turned into places, and each place becomes a record of
// station, x, y and height with its segment, triangle and kind.
int KX_J_SECR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
              int* triangleCount, int* line, int* lineCount, int* closed, int* recordCap, int* recordCount,
              int* segments, int* recordTriangles, int* runCount, int* onCount, int*, double* records, int* kinds) {
  if (!line || !kxpair::countOk(lineCount, 2) || !closed || !kxpair::countOk(recordCap) || !recordCount ||
      !segments || !recordTriangles || !runCount || !onCount || !records || !kinds)
    return kxpair::kInvalid;
  Surface s;
  const int status = kxpair::readSurface(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, true, s);
  if (status != kxpair::kOk) return status;
  std::vector<Vec> xy;
  if (!readLine(points, vpp, ix, iy, pointCount, line, *lineCount, xy)) return kxpair::kRange;
  const Surface* list[1] = {&s};
  const std::vector<Place> places = sampleLine(xy, *closed != 0, list, 1);
  const int n = static_cast<int>(places.size());
  *recordCount = n;
  // The count is already stored at this point, so after kCapacity the caller knows how much room
  // is needed. No record has been written yet.
  if (n > *recordCap) return kxpair::kCapacity;
  int on = 0;
  for (int i = 0; i < n; ++i) {
    const Place& p = places[static_cast<size_t>(i)];
    double* r = records + 4 * static_cast<std::int64_t>(i);
    r[0] = p.station, r[1] = p.x, r[2] = p.y, r[3] = p.s[0].on ? p.s[0].z : 0.0;
    segments[i] = p.segment;
    // The index is turned back into the caller's 1-based triangle number; 0 marks a stretch off
    // the surface and the last record.
    recordTriangles[i] = p.next[0] >= 0 ? s.number[static_cast<size_t>(p.next[0])] : 0;
    // 0 is off the surface, 1 a point of the line, 3 a vertex of the surface and 2 any other
    // break. A line point that falls on a surface vertex is reported as 1.
    kinds[i] = !p.s[0].on ? 0 : p.lineVertex ? 1 : p.s[0].vertex ? 3 : 2;
    on += p.s[0].on ? 1 : 0;
  }
  *onCount = on;
  *runCount = runsOf(places, 0);
  return kxpair::kOk;
}

// Compares two surfaces along one line, always as first minus second: positive differences give
// cut, negative ones fill. Places are sampled on both, sign changes are added, and the stretches
// are then summed and joined into pieces.
int KX_JJ_SECA(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
               int* links1, int* triangleCount1, int* on1, int* runs1, int*, double* points2, int* vpp2, int* ix2,
               int* iy2, int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* on2,
               int* runs2, int*, double* xy, int* xyCount, int* closed, int* recordCap, int* recordCount,
               int* segments, int* flags, int* crossings, int* pieceCap, int* pieceCount, double* records,
               int* pieceFirst, int* pieceLast, int* pieceSign, int* both, int* firstBoth, int* lastBoth,
               int* deepestCut, int* deepestFill, int*, int*, double* cutArea, double* fillArea) {
  if (!on1 || !runs1 || !on2 || !runs2 || !xy || !kxpair::countOk(xyCount, 2) || !closed ||
      !kxpair::countOk(recordCap) || !recordCount || !segments || !flags || !crossings ||
      !kxpair::countOk(pieceCap) || !pieceCount || !records || !pieceFirst || !pieceLast || !pieceSign || !both ||
      !firstBoth || !lastBoth || !deepestCut || !deepestFill || !cutArea || !fillArea)
    return kxpair::kInvalid;
  Surface s1, s2;
  int status =
      kxpair::readSurface(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, true, s1);
  if (status != kxpair::kOk) return status;
  status = kxpair::readSurface(points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, true, s2);
  if (status != kxpair::kOk) return status;
  std::vector<Vec> line;
  for (int i = 0; i < *xyCount; ++i) {
    const Vec v{xy[2 * i], xy[2 * i + 1]};
    if (!kxpair::finitePoint(v.x, v.y)) return kxpair::kInvalid;
    line.push_back(v);
  }
  const Surface* list[2] = {&s1, &s2};
  std::vector<Place> places = sampleLine(line, *closed != 0, list, 2);

  // Where both surfaces run on between two places and their difference changes
  // sign, a place at the crossing.
  std::vector<Place> all;
  int made = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    all.push_back(places[i]);
    if (i + 1 == places.size()) break;
    const Place& p = places[i];
    const Place& q = places[i + 1];
    if (!p.s[0].on || !p.s[1].on || !q.s[0].on || !q.s[1].on || p.next[0] < 0 || p.next[1] < 0) continue;
    const double d0 = p.s[0].z - p.s[1].z, d1 = q.s[0].z - q.s[1].z;
    // A difference that is exactly zero at a place needs no extra one, as the sign already changes
    // there.
    if (!((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0))) continue;
    // Differences 2 and -1 give f = 2/3, so between stations 10 and 16 the crossing lies at 14.
    const double f = d0 / (d0 - d1);
    // Copying p keeps the segment, the on flags and the next triangles, which still hold for the
    // rest of the stretch after the crossing.
    Place c = p;
    c.station = p.station + f * (q.station - p.station);
    c.x = p.x + f * (q.x - p.x);
    c.y = p.y + f * (q.y - p.y);
    c.lineVertex = false;
    for (int k = 0; k < 2; ++k) {
      c.s[k].z = p.s[k].z + f * (q.s[k].z - p.s[k].z);
      c.s[k].vertex = false;
    }
    all.push_back(c);
    ++made;
  }
  const int n = static_cast<int>(all.size());
  auto onBoth = [&](int i) { return all[static_cast<size_t>(i)].s[0].on && all[static_cast<size_t>(i)].s[1].on; };
  auto diff = [&](int i) { return all[static_cast<size_t>(i)].s[0].z - all[static_cast<size_t>(i)].s[1].z; };
  // Both ends being on both surfaces is not enough, since a gap may lie between them; the
  // triangles of the stretch must exist as well.
  auto stretchBoth = [&](int i) {
    return i + 1 < n && onBoth(i) && onBoth(i + 1) && all[static_cast<size_t>(i)].next[0] >= 0 &&
           all[static_cast<size_t>(i)].next[1] >= 0;
  };
  // Pieces of constant sign and the areas.
  struct Piece {
    int first, last, sign;
  };
  std::vector<Piece> pieces;
  double cut = 0, fill = 0;
  for (int i = 0; i + 1 < n; ++i) {
    if (!stretchBoth(i)) continue;
    const double d0 = diff(i), d1 = diff(i + 1);
    const double ds = all[static_cast<size_t>(i) + 1].station - all[static_cast<size_t>(i)].station;
    // The difference is linear over a stretch, so the trapezoid is exact. In the example above, 2
    // to 0 over 4 gives 4 of cut, and 0 to -1 over 2 gives -1, which adds 1 to the fill.
    const double a = 0.5 * (d0 + d1) * ds;
    // One non-zero end is enough to give the stretch its sign; only a stretch with zero difference
    // at both ends gets 0 and belongs to no piece.
    const int sign = (d0 > 0 || d1 > 0) ? 1 : (d0 < 0 || d1 < 0) ? -1 : 0;
    if (sign > 0) cut += a;
    if (sign < 0) fill -= a;
    if (sign == 0) continue;
    // A stretch extends the last piece only if it starts where that piece ends and has the same
    // sign, so a gap or a zero stretch begins a new one. Place numbers are 1-based.
    if (!pieces.empty() && pieces.back().last == i + 1 && pieces.back().sign == sign)
      pieces.back().last = i + 2;
    else
      pieces.push_back({i + 1, i + 2, sign});
  }
  *recordCount = n;
  *pieceCount = static_cast<int>(pieces.size());
  // Both counts are set before this test so that the caller can size both buffers from one failed
  // call.
  if (n > *recordCap || *pieceCount > *pieceCap) return kxpair::kCapacity;
  int onA = 0, onB = 0, nb = 0, fb = 0, lb = 0, dc = 0, df = 0;
  double maxCut = 0, maxFill = 0;
  for (int i = 0; i < n; ++i) {
    const Place& p = all[static_cast<size_t>(i)];
    double* r = records + 5 * static_cast<std::int64_t>(i);
    r[0] = p.station, r[1] = p.x, r[2] = p.y;
    r[3] = p.s[0].on ? p.s[0].z : 0.0;
    r[4] = p.s[1].on ? p.s[1].z : 0.0;
    segments[i] = p.segment;
    // Bit 1 stands for the first surface and bit 2 for the second, so 3 means both.
    flags[i] = (p.s[0].on ? 1 : 0) | (p.s[1].on ? 2 : 0);
    onA += p.s[0].on ? 1 : 0;
    onB += p.s[1].on ? 1 : 0;
    if (onBoth(i)) {
      ++nb;
      if (fb == 0) fb = i + 1;
      lb = i + 1;
      // The strict test from 0 keeps the first of equal depths, and leaves the place number at 0
      // when there is no cut at all; the fill works alike.
      if (diff(i) > maxCut) maxCut = diff(i), dc = i + 1;
      if (-diff(i) > maxFill) maxFill = -diff(i), df = i + 1;
    }
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    pieceFirst[k] = pieces[k].first;
    pieceLast[k] = pieces[k].last;
    pieceSign[k] = pieces[k].sign;
  }
  *on1 = onA, *on2 = onB;
  *runs1 = runsOf(all, 0), *runs2 = runsOf(all, 1);
  *crossings = made;
  *both = nb, *firstBoth = fb, *lastBoth = lb, *deepestCut = dc, *deepestFill = df;
  *cutArea = cut;
  *fillArea = fill;
  return kxpair::kOk;
}

}  // extern "C"
