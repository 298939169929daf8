// Plane vectors and arc helpers shared by the fillet routines.
#pragma once

#include <algorithm>
#include <cmath>

namespace kxn::fillet {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Records a routine without a capacity argument may write.
constexpr int kFixedCapacity = 1000;

struct PlaneVec {
  double x = 0.0, y = 0.0;
};
inline PlaneVec operator+(PlaneVec a, PlaneVec b) { return {a.x + b.x, a.y + b.y}; }
inline PlaneVec operator-(PlaneVec a, PlaneVec b) { return {a.x - b.x, a.y - b.y}; }
inline PlaneVec operator*(double s, PlaneVec a) { return {s * a.x, s * a.y}; }
inline double dot(PlaneVec a, PlaneVec b) { return a.x * b.x + a.y * b.y; }
inline double cross(PlaneVec a, PlaneVec b) { return a.x * b.y - a.y * b.x; }
inline double norm(PlaneVec a) { return std::hypot(a.x, a.y); }
inline PlaneVec perpLeft(PlaneVec a) { return {-a.y, a.x}; }
inline PlaneVec unit(PlaneVec a) {
  const double n = norm(a);
  return n > 0.0 ? PlaneVec{a.x / n, a.y / n} : PlaneVec{0.0, 0.0};
}
inline bool finite(double v) { return std::isfinite(v); }
inline bool finite(PlaneVec a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// Counter-clockwise angle from direction a to direction b in [0, 2 pi).
inline double ccwAngle(PlaneVec a, PlaneVec b) {
  double t = std::atan2(cross(a, b), dot(a, b));
  if (t < 0.0) t += kTwoPi;
  return t;
}

// Signed radius of the arc of circle (centre, r) from start to end that
// passes through the point `via` (any point of the circle off the two ends):
// +r when that arc runs clockwise, -r when counter-clockwise.
inline double signedRadiusThrough(PlaneVec centre, double r, PlaneVec start, PlaneVec end, PlaneVec via) {
  const PlaneVec a = start - centre, b = end - centre, c = via - centre;
  const double sweepEnd = ccwAngle(a, b);
  const double sweepVia = ccwAngle(a, c);
  // Going counter-clockwise from start, we meet via before end: a ccw arc.
  return sweepVia <= sweepEnd ? -r : r;
}

// Signed radius of the shorter arc of the circle from start to end (a half
// circle counts as counter-clockwise).
inline double signedRadiusShorter(PlaneVec centre, double r, PlaneVec start, PlaneVec end) {
  return cross(start - centre, end - centre) >= 0.0 ? -r : r;
}

// Sweep of the shorter arc between two points seen from the centre, in [0, pi].
inline double shorterSweep(PlaneVec centre, PlaneVec start, PlaneVec end) {
  const PlaneVec a = start - centre, b = end - centre;
  return std::atan2(std::fabs(cross(a, b)), dot(a, b));
}

// One arc record: centre x, y, signed radius, start x, y, end x, y.
struct ArcRecord {
  PlaneVec centre;
  double radius = 0.0;
  PlaneVec start, end;
};

inline void writeRecord(double* out, const ArcRecord& r) {
  out[0] = r.centre.x;
  out[1] = r.centre.y;
  out[2] = r.radius;
  out[3] = r.start.x;
  out[4] = r.start.y;
  out[5] = r.end.x;
  out[6] = r.end.y;
}

inline bool recordFinite(const ArcRecord& r) {
  return finite(r.centre) && finite(r.start) && finite(r.end) && finite(r.radius);
}

}  // namespace kxn::fillet
