// Small tools over triangle lists, point-number lists and plan polylines.
#include <native/NativeTinTools.h>
#include <native/NativeMarks.h>

#include "GradingSupport.h"

namespace {

using kxgrade::cross;
using kxgrade::Layout;

bool layout3(int* vpp, int* ix, int* iy, int* iz, Layout& l) { return kxgrade::readLayout(vpp, ix, iy, iz, l); }

// Layout for plan work: the height column is passed as 0, so these callers must not use l.iz.
bool tinToolsLayout2(int* vpp, int* ix, int* iy, Layout& l) {
  int zero = 0;
  return kxgrade::readLayout(vpp, ix, iy, &zero, l);
}

// Takes a 1-based point number, as stored in the triangle and point lists.
double X(const double* p, const Layout& l, int number) { return kxgrade::at(p, l, number - 1, l.ix); }
double Y(const double* p, const Layout& l, int number) { return kxgrade::at(p, l, number - 1, l.iy); }

// Twice the signed plan area, positive for counterclockwise corners: (0,0), (4,0), (0,4) give 16
// for an area of 8. Callers rely on the sign and on an exact 0 for collapsed triangles.
double planArea2(const double* p, const Layout& l, const int* t) {
  return cross(X(p, l, t[1]) - X(p, l, t[0]), Y(p, l, t[1]) - Y(p, l, t[0]), X(p, l, t[2]) - X(p, l, t[0]),
               Y(p, l, t[2]) - Y(p, l, t[0]));
}

bool tinToolsCountOk(const int* n) { return n && *n >= 0 && *n <= kxgrade::kMaxCount; }

// Without a point count the upper bound is just kMaxCount, so the caller must guarantee that the
// numbered points exist. The 64-bit counter avoids overflow in 3 * nt.
bool numbersOk(const int* tris, int nt) {
  for (std::int64_t i = 0; i < 3LL * nt; ++i)
    if (tris[i] < 1 || tris[i] > kxgrade::kMaxCount) return false;
  return true;
}

// Plan polyline of n (x, y) pairs.
struct Plan {
  // Points into the caller's array and owns nothing, so writes to that array are visible through
  // the Plan at once.
  const double* xy;
  int n;
  double x(int i) const { return xy[2 * i]; }
  double y(int i) const { return xy[2 * i + 1]; }
  // Segment i joins points i and i + 1, so i must stay below n - 1.
  double segLength(int i) const { return std::hypot(x(i + 1) - x(i), y(i + 1) - y(i)); }
};

// The plan is filled before the coordinates are checked, so use it only when the result is true.
// minPoints is 2 where a segment is needed and 0 where an empty line is acceptable.
bool readPlan(double* xy, int* count, Plan& p, int minPoints) {
  if (!xy || !tinToolsCountOk(count) || *count < minPoints) return false;
  p = {xy, *count};
  for (int i = 0; i < 2 * *count; ++i)
    if (!std::isfinite(xy[i])) return false;
  return true;
}

// Nearest foot on the polyline: segment, parameter, station, signed offset (right positive).
struct Foot {
  // Counted from 0; KX_NJ_MC adds 1 before handing it out.
  int seg = 0;
  double t = 0, station = 0, offset = 0, fx = 0, fy = 0;
};

// Checks every segment and keeps the closest foot; on a tie, as at a shared corner, the earlier
// segment wins. With fewer than two points it would return the zero defaults, which is why its
// callers demand two.
Foot nearest(const Plan& p, double px, double py) {
  Foot best;
  double bestD = HUGE_VAL, base = 0;
  for (int i = 0; i + 1 < p.n; ++i) {
    const double dx = p.x(i + 1) - p.x(i), dy = p.y(i + 1) - p.y(i), len2 = dx * dx + dy * dy;
    // Clamping keeps the foot on the segment, and a segment of zero length uses its start point.
    const double t = len2 > 0 ? std::clamp(((px - p.x(i)) * dx + (py - p.y(i)) * dy) / len2, 0.0, 1.0) : 0.0;
    const double fx = p.x(i) + t * dx, fy = p.y(i) + t * dy;
    const double d = std::hypot(px - fx, py - fy);
    if (d < bestD) {
      bestD = d;
      best.seg = i;
      best.t = t;
      // Station is the length of all earlier segments plus the share of this one, so base may only
      // be advanced after this step.
      best.station = base + t * std::sqrt(len2);
      best.fx = fx;
      best.fy = fy;
      // A positive cross product means the point is left of the direction of travel and gets a
      // negative offset. For the segment (0,0) to (10,0) and the point (3,2) it is 20, so the
      // offset is -2 at station 3.
      const double side = cross(dx, dy, px - fx, py - fy);
      best.offset = side > 0 ? -d : d;
    }
    base += std::sqrt(len2);
  }
  return best;
}

// Point and unit direction at a station; false beyond the ends unless extend.
bool atStation(const Plan& p, double s, bool extend, double& x, double& y, double& dx, double& dy) {
  double total = 0;
  for (int i = 0; i + 1 < p.n; ++i) total += p.segLength(i);
  // The small margin, growing with the total length at the far end, lets through stations that
  // miss an end only by rounding.
  if (!extend && (s < -1e-9 || s > total + 1e-9 * (1 + total))) return false;
  double base = 0;
  for (int i = 0; i + 1 < p.n; ++i) {
    const double len = p.segLength(i);
    const bool last = i + 2 == p.n;
    // The last segment takes whatever is left, so a station past the end is extrapolated along it
    // with t above 1.
    if (s <= base + len || last) {
      // A segment of zero length has no direction, so the search moves on to the next one unless
      // there is none.
      if (len == 0 && !last) {
        base += len;
        continue;
      }
      // On (0,0), (10,0), (10,5) station 12 falls in the second segment: t = (12 - 10) / 5 = 0.4,
      // the point is (10, 2) and the direction (0, 1).
      const double t = len > 0 ? (s - base) / len : 0.0;
      x = p.x(i) + t * (p.x(i + 1) - p.x(i));
      y = p.y(i) + t * (p.y(i + 1) - p.y(i));
      // If the last segment has zero length, the direction falls back to positive x so that
      // callers still get a unit vector.
      dx = len > 0 ? (p.x(i + 1) - p.x(i)) / len : 1.0;
      dy = len > 0 ? (p.y(i + 1) - p.y(i)) / len : 0.0;
      // Before the start the line is continued backwards from its first point. Using s directly
      // also covers a zero-length segment, where t was set to 0.
      if (s < 0 && i == 0) {
        x = p.x(0) + s * dx;
        y = p.y(0) + s * dy;
      }
      return true;
    }
    base += len;
  }
  return false;
}

// Marks the points to keep strictly between a and b. It does not mark a and b themselves, so the
// caller has to.
void douglasPeucker(const Plan& p, int a, int b, double tol, std::vector<char>& keep) {
  // Iterative, so a long polyline cannot exhaust the stack.
  std::vector<std::pair<int, int>> work{{a, b}};
  while (!work.empty()) {
    const auto [i, j] = work.back();
    work.pop_back();
    if (j <= i + 1) continue;
    const double dx = p.x(j) - p.x(i), dy = p.y(j) - p.y(i), len = std::hypot(dx, dy);
    double worst = -1;
    int at = -1;
    for (int k = i + 1; k < j; ++k) {
      // Distance to the unbounded line through both ends; when the ends coincide there is no line,
      // and the distance to that point is used.
      const double d = len > 0 ? std::fabs(cross(dx, dy, p.x(k) - p.x(i), p.y(k) - p.y(i))) / len
                               : std::hypot(p.x(k) - p.x(i), p.y(k) - p.y(i));
      if (d > worst) {
        worst = d;
        at = k;
      }
    }
    // For (0,0), (5,1), (10,0) the middle point is 10 / 10 = 1 off the chord, so a tolerance of
    // 0.5 keeps it and a tolerance of 1 drops it. The two halves are independent, so their order
    // on the stack does not matter.
    if (worst > tol) {
      keep[at] = 1;
      work.push_back({i, at});
      work.push_back({at, j});
    }
  }
}

}  // namespace

extern "C" {

// Cuts loops out of runs of point numbers separated by zero or negative entries: 1 2 3 4 2 5
// becomes 1 2 5. A number repeated directly is reduced to one. The result replaces the list in
// place.
int KX_J_DLOO(int* list, int* count) {
  if (!list || !tinToolsCountOk(count)) return 1;
  std::vector<int> out, run;
  // Writes a separator only between two runs that are not empty, so repeated, leading and trailing
  // separators vanish and the result never outgrows the input.
  auto flush = [&]() {
    if (!out.empty() && !run.empty()) out.push_back(0);
    out.insert(out.end(), run.begin(), run.end());
    run.clear();
  };
  const int n = *count;
  for (int i = 0; i < n; ++i) {
    const int v = list[i];
    if (v <= 0) {
      flush();
      continue;
    }
    // Only the last number of a run may repeat the first one, and only after at least three
    // points: 1 2 3 1 stays a ring, while 1 2 1 shrinks to 1.
    const bool runEnds = i + 1 == n || list[i + 1] <= 0;
    auto it = std::find(run.begin(), run.end(), v);
    if (it == run.end() || (runEnds && it == run.begin() && run.size() >= 3)) {
      run.push_back(v);  // a new point, or the closing number of a ring
      continue;
    }
    run.erase(it + 1, run.end());  // back at an earlier point: the loop goes
  }
  flush();
  std::copy(out.begin(), out.end(), list);
  *count = static_cast<int>(out.size());
  return 0;
}

// Returns the 1-based number of the first faulty triangle, 0 when all are in order and -1 for bad
// arguments. Faulty means a corner outside 1..pointCount or the same corner used twice.
int KX_J_TS2(int* triangles, int* triangleCount, int* pointCount) {
  if (!triangles || !tinToolsCountOk(triangleCount) || !tinToolsCountOk(pointCount)) return -1;
  for (int t = 0; t < *triangleCount; ++t) {
    const int* v = triangles + 3 * t;
    for (int k = 0; k < 3; ++k)
      if (v[k] < 1 || v[k] > *pointCount) return t + 1;
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) return t + 1;
  }
  return 0;
}

// Turns clockwise triangles counterclockwise by exchanging their last two corners; those with zero
// area stay as they are. No links are passed in, so links kept alongside need their first and
// third entries exchanged for each swapped triangle.
int KX_J_TS6(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* swapped) {
  Layout l;
  if (!points || !tinToolsLayout2(vpp, ix, iy, l) || !triangles || !tinToolsCountOk(triangleCount) || !swapped ||
      !numbersOk(triangles, *triangleCount))
    return 1;
  int n = 0;
  for (int t = 0; t < *triangleCount; ++t)
    if (planArea2(points, l, triangles + 3 * t) < 0) {
      std::swap(triangles[3 * t + 1], triangles[3 * t + 2]);
      ++n;
    }
  *swapped = n;
  return 0;
}

// Removes triangle k by moving the last triangle into its place, so only that one changes its
// number. All links are checked before anything is altered.
int KX_J_DETR1(int* triangles, int* links, int* triangleCount, int* number) {
  if (!triangles || !links || !tinToolsCountOk(triangleCount) || !number) return 1;
  const int nt = *triangleCount, k = *number;
  if (k < 1 || k > nt) return 1;
  for (int i = 0; i < 3 * nt; ++i)
    if (links[i] < 0 || links[i] > nt) return 1;
  // This must come before the renumbering below. With 5 triangles and k = 2, links to 2 become 0
  // first and links to 5 become 2 afterwards; the other way round the new links to 2 would be
  // wiped.
  for (int i = 0; i < 3 * nt; ++i)
    if (links[i] == k) links[i] = 0;  // the deleted triangle's neighbours now face the border
  if (k != nt) {
    for (int j = 0; j < 3; ++j) {
      triangles[3 * (k - 1) + j] = triangles[3 * (nt - 1) + j];
      links[3 * (k - 1) + j] = links[3 * (nt - 1) + j];
    }
    // The loop covers the moved row as well but leaves out the old last row, which no longer
    // counts.
    for (int i = 0; i < 3 * (nt - 1); ++i)
      if (links[i] == nt) links[i] = k;
  }
  *triangleCount = nt - 1;
  return 0;
}

// Drops points lying in a straight line between their neighbours from every run of the list. Zero
// or negative entries separate runs, so only the upper bound of the numbers is checked.
int KX_JJ_CRT3(double* coords, int* vpp, int* ix, int* iy, int* list, int* count) {
  Layout l;
  if (!coords || !tinToolsLayout2(vpp, ix, iy, l) || !list || !tinToolsCountOk(count)) return 1;
  for (int i = 0; i < *count; ++i)
    if (list[i] > kxgrade::kMaxCount) return 1;
  std::vector<int> out, run;
  auto flush = [&]() {
    if (run.empty()) return;
    // A run is a ring when it ends with its first number and has at least three other points. The
    // closing number is taken off while points are removed and put back at the end.
    const bool ring = run.size() >= 4 && run.front() == run.back();
    std::vector<int> r(run.begin(), run.end() - (ring ? 1 : 0));
    bool changed = true;
    // A ring is never reduced below three points nor an open run below two.
    while (changed && r.size() > (ring ? 3u : 2u)) {
      changed = false;
      const size_t n = r.size();
      // An open run keeps its two ends, whereas every point of a ring is a candidate, with
      // neighbours taken round the end.
      for (size_t k = ring ? 0 : 1; k < (ring ? n : n - 1); ++k) {
        const int a = r[(k + n - 1) % n], b = r[k], c = r[(k + 1) % n];
        const double ux = X(coords, l, b) - X(coords, l, a), uy = Y(coords, l, b) - Y(coords, l, a);
        const double vx = X(coords, l, c) - X(coords, l, b), vy = Y(coords, l, c) - Y(coords, l, b);
        // The cross product must be exactly 0, so near-straight points stay. The dot product keeps
        // spikes, where the line turns back, and lets repeated points go. In (0,0), (5,0), (10,0)
        // the values are 0 and 25, so the middle point goes.
        if (cross(ux, uy, vx, vy) == 0 && ux * vx + uy * vy >= 0) {
          r.erase(r.begin() + static_cast<long>(k));
          changed = true;
          // After a removal the positions shift and the neighbours change, so the scan starts
          // again from the beginning.
          break;
        }
      }
    }
    if (ring) r.push_back(r.front());
    if (!out.empty()) out.push_back(0);
    out.insert(out.end(), r.begin(), r.end());
    run.clear();
  };
  for (int i = 0; i < *count; ++i) {
    if (list[i] > 0)
      run.push_back(list[i]);
    else
      flush();
  }
  flush();
  std::copy(out.begin(), out.end(), list);
  *count = static_cast<int>(out.size());
  return 0;
}

// Returns how many triangles were removed, or -1 for bad arguments. Later triangles move up, so
// their numbers change; only an area of exactly 0 counts as collapsed.
int KX_J_RTR1(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount) {
  Layout l;
  if (!points || !tinToolsLayout2(vpp, ix, iy, l) || !triangles || !tinToolsCountOk(triangleCount) ||
      !numbersOk(triangles, *triangleCount))
    return -1;
  int kept = 0;
  for (int t = 0; t < *triangleCount; ++t) {
    if (planArea2(points, l, triangles + 3 * t) == 0) continue;
    std::copy(triangles + 3 * t, triangles + 3 * t + 3, triangles + 3 * kept);
    ++kept;
  }
  const int removed = *triangleCount - kept;
  *triangleCount = kept;
  return removed;
}

// Thins a polyline in place to the given tolerance, keeping the first and last points. Fewer than
// three points are left unchanged.
int KX_JJ_GEN0(double* xy, int* count, int* closed, double* tol) {
  Plan p;
  if (!readPlan(xy, count, p, 0) || !closed || !tol || !std::isfinite(*tol) || *tol < 0) return 1;
  const int n = p.n;
  if (n < 3) return 0;
  std::vector<char> keep(static_cast<size_t>(n), 0);
  keep[0] = keep[n - 1] = 1;
  int far = n - 1;
  // If a ring repeats its first point at the end, the chord from first to last has no length;
  // cutting at the farthest point gives two usable chords.
  if (*closed && n >= 4) {
    // A ring is cut at its first point and the point farthest from it.
    double best = -1;
    for (int k = 1; k < n; ++k) {
      const double d = std::hypot(p.x(k) - p.x(0), p.y(k) - p.y(0));
      if (d > best) {
        best = d;
        far = k;
      }
    }
    keep[far] = 1;
    douglasPeucker(p, 0, far, *tol, keep);
    douglasPeucker(p, far, n - 1, *tol, keep);
  } else {
    douglasPeucker(p, 0, n - 1, *tol, keep);
  }
  int m = 0;
  for (int k = 0; k < n; ++k)
    if (keep[k]) {
      // p reads the same array that is written here. That works because m never exceeds k, so only
      // points already dealt with are overwritten.
      xy[2 * m] = p.x(k);
      xy[2 * m + 1] = p.y(k);
      ++m;
    }
  *count = m;
  return 0;
}

// Station and offset of a point relative to the polyline, with the offset positive to the right.
// Beyond an end the offset is the full distance to that end point.
int KX_NN_XYW(double* xy, int* count, double* px, double* py, double* station, double* offset) {
  Plan p;
  if (!readPlan(xy, count, p, 2) || !px || !py || !station || !offset || !std::isfinite(*px) || !std::isfinite(*py))
    return 1;
  const Foot f = nearest(p, *px, *py);
  *station = f.station;
  *offset = f.offset;
  return 0;
}

// Returns 2 when the station is off the line and extend is 0. The results go to locals first, so x
// and y are then left unchanged.
int KX_NJ_LC(double* xy, int* count, double* station, int* extend, double* x, double* y) {
  Plan p;
  if (!readPlan(xy, count, p, 2) || !station || !extend || !x || !y || !std::isfinite(*station)) return 1;
  double dx, dy, ox, oy;
  if (!atStation(p, *station, *extend != 0, ox, oy, dx, dy)) return 2;
  *x = ox;
  *y = oy;
  return 0;
}

int KX_NJ_OSJ(double* xy, int* count, double* length, double* area) {
  Plan p;
  if (!readPlan(xy, count, p, 0) || !length || !area) return 1;
  double len = 0, a = 0;
  for (int i = 0; i + 1 < p.n; ++i) len += p.segLength(i);
  // The area sum closes the outline from the last point to the first, but the length above does
  // not. For (0,0), (2,0), (2,2), (0,2) the terms add up to 8, giving area 4 and length 6.
  // Clockwise outlines give a negative area.
  for (int i = 0; i < p.n; ++i) a += cross(p.x(i), p.y(i), p.x((i + 1) % p.n), p.y((i + 1) % p.n));
  *length = len;
  *area = 0.5 * a;
  return 0;
}

// Returns the foot itself with a 1-based segment number.
int KX_NJ_MC(double* xy, int* count, double* px, double* py, int* segment, double* fx, double* fy) {
  Plan p;
  if (!readPlan(xy, count, p, 2) || !px || !py || !segment || !fx || !fy || !std::isfinite(*px) || !std::isfinite(*py))
    return 1;
  const Foot f = nearest(p, *px, *py);
  *segment = f.seg + 1;
  *fx = f.fx;
  *fy = f.fy;
  return 0;
}

int KX_NJ_MC1(double* xy, int* count, double* station, double* offset, double* x, double* y, double* dx, double* dy,
              double* length) {
  Plan p;
  if (!readPlan(xy, count, p, 2) || !station || !offset || !x || !y || !dx || !dy || !length ||
      !std::isfinite(*station) || !std::isfinite(*offset))
    return 1;
  double total = 0;
  for (int i = 0; i + 1 < p.n; ++i) total += p.segLength(i);
  double ox, oy, tx, ty;
  // Stations off the line return 2, as no extension is allowed here. The offset is then laid off
  // to the right: with direction (1, 0) and offset 2 the point is 2 below the line, matching the
  // sign used by nearest.
  if (!atStation(p, *station, false, ox, oy, tx, ty)) return 2;
  *x = ox + *offset * ty;
  *y = oy - *offset * tx;
  *dx = tx;
  *dy = ty;
  *length = total;
  return 0;
}

int KX_JV_SS(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, double* planLength, double* length) {
  Layout l;
  if (!points || !layout3(vpp, ix, iy, iz, l) || !tinToolsCountOk(count) || !planLength || !length) return 1;
  double plan = 0, full = 0;
  for (int i = 0; i + 1 < *count; ++i) {
    const double dx = kxgrade::at(points, l, i + 1, l.ix) - kxgrade::at(points, l, i, l.ix);
    const double dy = kxgrade::at(points, l, i + 1, l.iy) - kxgrade::at(points, l, i, l.iy);
    const double dz = kxgrade::at(points, l, i + 1, l.iz) - kxgrade::at(points, l, i, l.iz);
    plan += std::hypot(dx, dy);
    full += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  // Coordinates are not checked one by one; a value that is not finite, or an overflow, shows up
  // in the sums and is caught before the results are written.
  if (!std::isfinite(plan) || !std::isfinite(full)) return 1;
  *planLength = plan;
  *length = full;
  return 0;
}

// Moves point k and takes the move back with status 2 if a triangle using it is no longer
// counterclockwise with positive area. The triangles must therefore already wind that way.
int KX_J_MOVTR(double* points, int* vpp, int* ix, int* iy, int* pointCount, int* triangles, int* triangleCount,
               int* number, double* x, double* y) {
  Layout l;
  if (!points || !tinToolsLayout2(vpp, ix, iy, l) || !tinToolsCountOk(pointCount) || !triangles || !tinToolsCountOk(triangleCount) ||
      !number || !x || !y || !std::isfinite(*x) || !std::isfinite(*y))
    return 1;
  const int k = *number;
  if (k < 1 || k > *pointCount) return 1;
  for (int i = 0; i < 3 * *triangleCount; ++i)
    if (triangles[i] < 1 || triangles[i] > *pointCount) return 1;
  // Points straight at the caller's coordinates; row and column are both 1-based, and the 64-bit
  // product avoids overflow. The new position has to be written before the check, because
  // planArea2 reads it from the array.
  double* px = points + static_cast<std::int64_t>(k - 1) * l.vpp + l.ix - 1;
  double* py = points + static_cast<std::int64_t>(k - 1) * l.vpp + l.iy - 1;
  const double oldX = *px, oldY = *py;
  *px = *x;
  *py = *y;
  for (int t = 0; t < *triangleCount; ++t) {
    const int* v = triangles + 3 * t;
    if ((v[0] == k || v[1] == k || v[2] == k) && planArea2(points, l, v) <= 0) {
      *px = oldX;
      *py = oldY;
      return 2;
    }
  }
  return 0;
}

// Finds the first triangle with an edge between points a and b, and gives the link stored for that
// edge, 0 at the border. If no triangle has it, the status is 2 and the outputs stay unchanged.
int KX_IX_D2LI(int* triangles, int* links, int* triangleCount, int* a, int* b, int* triangle, int* edge,
               int* neighbour) {
  if (!triangles || !links || !tinToolsCountOk(triangleCount) || !a || !b || !triangle || !edge || !neighbour) return 1;
  for (int t = 0; t < *triangleCount; ++t)
    for (int k = 0; k < 3; ++k) {
      const int u = triangles[3 * t + k], v = triangles[3 * t + (k + 1) % 3];
      // Both directions are compared, since two neighbours of equal winding run through their
      // shared edge in opposite directions.
      if ((u == *a && v == *b) || (u == *b && v == *a)) {
        *triangle = t + 1;
        *edge = k + 1;
        *neighbour = links[3 * t + k];
        return 0;
      }
    }
  return 2;
}

// Finds the first triangle containing the point in plan. The status is 0 even when there is none,
// so callers must look at the number, which is then 0.
int KX_JZ_NTR(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* number, double* px,
              double* py) {
  Layout l;
  if (!points || !tinToolsLayout2(vpp, ix, iy, l) || !triangles || !tinToolsCountOk(triangleCount) || !number || !px || !py ||
      !numbersOk(triangles, *triangleCount))
    return 1;
  *number = 0;
  for (int t = 0; t < *triangleCount; ++t) {
    const int* v = triangles + 3 * t;
    double s[3];
    for (int k = 0; k < 3; ++k)
      s[k] = cross(X(points, l, v[(k + 1) % 3]) - X(points, l, v[k]), Y(points, l, v[(k + 1) % 3]) - Y(points, l, v[k]),
                   *px - X(points, l, v[k]), *py - Y(points, l, v[k]));
    if ((s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0)) {
      // For a collapsed triangle the side values are all 0 for any point on its line, so it would
      // wrongly count as a hit.
      if (planArea2(points, l, v) == 0) continue;
      *number = t + 1;
      return 0;
    }
  }
  return 0;
}

double KX_ZH_TR(int* triangle, double* points, int* vpp, int* ix, int* iy, int* iz, double* px, double* py,
                int* inside) {
  Layout l;
  if (!triangle || !points || !layout3(vpp, ix, iy, iz, l) || l.iz == 0 || !px || !py || !inside ||
      !numbersOk(triangle, 1))
    return kxn::kNoValue;
  // Used below as the divisor, so a triangle without plan area has to end here. In this case
  // inside is not written.
  const double d = planArea2(points, l, triangle);
  if (d == 0) return kxn::kNoValue;
  double w[3];
  for (int k = 0; k < 3; ++k) {
    const int b = triangle[(k + 1) % 3], c = triangle[(k + 2) % 3];
    // Each weight is the area opposite its corner over the whole area; dividing by the signed d
    // makes weights positive inside for either winding. For (0,0), (4,0), (0,4) and the point
    // (1,1) they are 8/16, 4/16 and 4/16.
    w[k] = cross(X(points, l, b) - *px, Y(points, l, b) - *py, X(points, l, c) - *px, Y(points, l, c) - *py) / d;
  }
  *inside = (w[0] >= 0 && w[1] >= 0 && w[2] >= 0) ? 1 : 0;
  // With corner heights 10, 14 and 18 those weights give 5 + 3.5 + 4.5 = 13. Outside the triangle
  // the same sum continues its plane, so callers must look at inside.
  double z = 0;
  for (int k = 0; k < 3; ++k) z += w[k] * kxgrade::at(points, l, triangle[k] - 1, l.iz);
  return z;
}

double KX_ZJ_TR(int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz, double* px,
                double* py) {
  if (!triangles || !tinToolsCountOk(triangleCount) || !points || !px || !py) return kxn::kNoValue;
  for (int t = 0; t < *triangleCount; ++t) {
    // Has to start at 0 for each triangle, because KX_ZH_TR leaves it untouched when it returns
    // kNoValue.
    int inside = 0;
    const double z = KX_ZH_TR(triangles + 3 * t, points, vpp, ix, iy, iz, px, py, &inside);
    // The first triangle that contains the point decides the height, so a shared edge is answered
    // by the lower number.
    if (inside && z != kxn::kNoValue) return z;
  }
  return kxn::kNoValue;
}

}  // extern "C"
