// The extents draw.
#include <gi/ExtentsDraw.h>

#include <cmath>
#include <numbers>

#include <gi/EntityDrawable.h>

namespace kxp {

namespace {

// Measures a drawable by drawing it into a sink that keeps nothing but a growing bounding box. The
// static functions create a temporary draw, run the drawable through it as the top level and
// return the box, so measurements do not affect each other.
bool finitePoint(const ZcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

void ExtentsSink::chain(const std::vector<ZcGePoint3d>& points, bool, const TraitsState&) {
  for (const ZcGePoint3d& p : points) {
    if (finitePoint(p)) mExtents.addPoint(p);
  }
}

void ExtentsSink::ring(const std::vector<ZcGePoint3d>& points, const TraitsState& traits) {
  chain(points, true, traits);
}

void ExtentsSink::text(const PlacedText& text, const TraitsState& traits) { chain(text.corners(), true, traits); }

// An endless line has no finite box, so it adds nothing.
void ExtentsSink::infiniteLine(const ZcGePoint3d&, const ZcGeVector3d&, bool, const TraitsState&) {}

void ExtentsSink::arc(const ArcForm& arc, const TraitsState&, double) {
  // P(t) = c + u cos t + v sin t: each coordinate is extreme at its ends or
  // where -u_k sin t + v_k cos t = 0.
  mExtents.addPoint(arc.startPoint());
  mExtents.addPoint(arc.endPoint());
  const double uk[3] = {arc.u.x, arc.u.y, arc.u.z};
  const double vk[3] = {arc.v.x, arc.v.y, arc.v.z};
  for (int k = 0; k < 3; ++k) {
    // This coordinate is constant along the arc, so the end points already cover it.
    if (uk[k] == 0.0 && vk[k] == 0.0) continue;
    // Gives this coordinate's maximum; half a turn later is its minimum. For u = (1, 0), v = (0,
    // 1) and a sweep of pi, y peaks at pi / 2, which is added, while 3 pi / 2 lies beyond the
    // sweep.
    double t = std::atan2(vk[k], uk[k]);
    for (int j = 0; j < 2; ++j, t += std::numbers::pi) {
      double tt = std::fmod(t, (2.0 * std::numbers::pi));
      // The sweep is measured from 0, so negative angles are moved up a full turn before the
      // comparison.
      if (tt < 0.0) tt += (2.0 * std::numbers::pi);
      if (tt <= arc.sweep + 1e-12) mExtents.addPoint(arc.pointAt(tt));
    }
  }
}

void ExtentsSink::declaredExtents(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  mExtents.addPoint(a);
  mExtents.addPoint(b);
}

ExtentsDraw::ExtentsDraw() : TessellatingDraw(extentsSink) {}

ZcDbExtents ExtentsDraw::of(ZcGiDrawable* drawable) {
  ExtentsDraw draw;
  draw.drawTopLevel(drawable);
  return draw.extents();
}

ZcDbExtents ExtentsDraw::of(ZcDbEntity* entity) {
  ExtentsDraw draw;
  draw.drawTopLevel(entity);
  return draw.extents();
}

}  // namespace kxp
