// Traits, context, transform and clip stacks of the platform's draws, and the
// entity traits hook.
#include <gi/DrawState.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <gi/Drawable.h>

namespace kxp {

// --- GiTraits ---

void GiTraits::setColor(const Adesk::UInt16 color) {
  // Starts from a fresh colour, so an earlier true colour is replaced as a whole, not merged with
  // the index.
  ZcCmEntityColor c;
  c.setColorIndex(static_cast<std::int16_t>(color));
  mState.color = c;
}

// --- DrawContext ---

ZcDbDatabase* DrawContext::database() const {
  // An explicitly set database wins over the working one; the result is null when neither exists.
  if (mpDb != nullptr) return mpDb;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// --- TransformStack ---

ZcGeMatrix3d TransformStack::worldToModel() const {
  ZcGeMatrix3d inv;
  // The tiny tolerance lets transforms with very small scales still be inverted. One that cannot
  // be inverted yields identity, and the caller gets no sign of the failure.
  if (!mCurrent.inverse(inv, 1e-300)) return ZcGeMatrix3d();
  return inv;
}

bool TransformStack::push(const ZcGeMatrix3d& xform) {
  mSaved.push_back(mCurrent);
  // Multiplying on the right makes the newest transform act on a point first and the outer ones
  // after it, as nested model coordinates need.
  mCurrent = mCurrent * xform;
  return true;
}

bool TransformStack::push(const ZcGeVector3d& normal) {
  // On false nothing has been pushed, so the caller must not pop for it; an extra pop would remove
  // an outer transform.
  if (normal.isZeroLength() || !std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z)) {
    return false;
  }
  return push(ZcGeMatrix3d::planeToWorld(normal));
}

bool TransformStack::pop() {
  // With nothing saved the current matrix stays as it is, so popping cannot go below the base
  // given to reset.
  if (mSaved.empty()) return false;
  mCurrent = mSaved.back();
  mSaved.pop_back();
  return true;
}

void TransformStack::reset(const ZcGeMatrix3d& base) {
  mCurrent = base;
  mSaved.clear();
}

// --- clipping ---

namespace {

// Slack for line and edge parameters, which run from 0 to 1 along a segment, not a distance in
// drawing units.
constexpr double kEps = 1e-9;

// Positive when b lies counterclockwise of a, zero when they are parallel. The area, crossing and
// side tests below all depend on this sign.
double cross2(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Inside or on a closed outline (even-odd rule; points within a small
// distance of an edge count as inside).
bool insideOutline(const std::vector<ZcGePoint2d>& poly, double x, double y, double tol) {
  const std::size_t n = poly.size();
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const ZcGePoint2d& a = poly[j];
    const ZcGePoint2d& b = poly[i];
    // On the edge?
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len2 = ex * ex + ey * ey;
    // Parameter of the point on the edge nearest to (x, y), clamped to the edge's ends. A
    // zero-length edge is treated as the single point a.
    double t = len2 > 0.0 ? ((x - a.x) * ex + (y - a.y) * ey) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = a.x + t * ex - x, dy = a.y + t * ey - y;
    if (dx * dx + dy * dy <= tol * tol) return true;
    // Counting one end as above and the other as not makes a ray through a shared vertex count
    // correctly, and it guarantees that ey is not zero in the division below.
    if ((b.y > y) != (a.y > y)) {
      const double xc = a.x + (y - a.y) * ex / ey;
      if (x < xc) inside = !inside;
    }
  }
  return inside;
}

// Scales with the largest coordinate because rounding error does: coordinates near 1e6 get 1e-3,
// while small outlines keep the floor of 1e-9.
double outlineTolerance(const std::vector<ZcGePoint2d>& poly) {
  double size = 0.0;
  for (const ZcGePoint2d& p : poly) size = std::max({size, std::fabs(p.x), std::fabs(p.y)});
  return std::max(size, 1.0) * 1e-9;
}

// Shoelace sum: positive for a counterclockwise outline, negative for a clockwise one. clipRing
// uses only the sign.
double signedArea(const std::vector<ZcGePoint2d>& poly) {
  double a = 0.0;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    a += cross2(poly[j].x, poly[j].y, poly[i].x, poly[i].y);
  }
  return a / 2.0;
}

// Parameters where the line A + tD crosses the outline's edges.
void crossings(const std::vector<ZcGePoint2d>& poly, const ZcGePoint3d& A, const ZcGeVector3d& D,
               std::vector<double>& out) {
  const std::size_t n = poly.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const ZcGePoint2d& p = poly[j];
    const ZcGePoint2d& q = poly[i];
    const double ex = q.x - p.x, ey = q.y - p.y;
    // Solves A + tD = p + s(q - p). With A at the origin, D = (1, 0) and an edge from (4, -1) to
    // (4, 1), denom is 2, t is 4 and s is 0.5. Parallel edges are skipped, as they have no single
    // crossing.
    const double denom = cross2(D.x, D.y, ex, ey);
    if (std::fabs(denom) <= 1e-300) continue;
    const double px = p.x - A.x, py = p.y - A.y;
    const double t = cross2(px, py, ex, ey) / denom;
    const double s = cross2(px, py, D.x, D.y) / denom;
    // The slack on s keeps a hit at a vertex from being missed by both edges. It may be reported
    // twice instead, which insideIntervals tolerates because it drops empty gaps.
    if (s >= -kEps && s <= 1.0 + kEps && std::isfinite(t)) out.push_back(t);
  }
}

// The inside parameter intervals of the line A + tD over [t0, t1].
std::vector<std::pair<double, double>> insideIntervals(const ClipContour& c, const ZcGePoint3d& A,
                                                       const ZcGeVector3d& D, double t0, double t1) {
  std::vector<std::pair<double, double>> result;
  // Also rejects NaN limits, since the comparison is then false.
  if (!(t1 > t0)) return result;
  // Between neighbouring crossings the line stays on one side, so testing each gap's midpoint is
  // enough, even for concave outlines. For a square from 0 to 10 and a line from (-5, 5) along x
  // over 0..20, the sorted values 0, 5, 15, 20 leave the interval 5..15.
  std::vector<double> ts{t0, t1};
  crossings(c.outline, A, D, ts);
  std::sort(ts.begin(), ts.end());
  const double tol = outlineTolerance(c.outline);
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    const double a = std::max(ts[i], t0), b = std::min(ts[i + 1], t1);
    if (!(b > a)) continue;
    if (!std::isfinite(a) || !std::isfinite(b)) continue;  // a bounded outline never holds an unbounded part
    const double m = (a + b) / 2.0;
    if (!insideOutline(c.outline, A.x + m * D.x, A.y + m * D.y, tol)) continue;
    // Rejoins pieces split by a crossing that does not leave the outline, such as touching a
    // vertex, so callers see one interval.
    if (!result.empty() && std::fabs(result.back().second - a) <= kEps * std::max(1.0, std::fabs(a))) {
      result.back().second = b;
    } else {
      result.emplace_back(a, b);
    }
  }
  return result;
}

ZcGePoint3d lerp(const ZcGePoint3d& a, const ZcGePoint3d& b, double t) { return a + (b - a) * t; }

}  // namespace

// Returns null for a zero normal, fewer than two points or a coordinate that is not finite, so a
// contour that exists has a usable outline.
std::unique_ptr<ClipContour> ClipContour::fromBoundary(const ZcGiClipBoundary& boundary) {
  const ZcGeVector3d n = boundary.m_vNormal;
  if (n.isZeroLength() || boundary.m_aptPoints.length() < 2) return nullptr;
  for (int i = 0; i < boundary.m_aptPoints.length(); ++i) {
    if (!std::isfinite(boundary.m_aptPoints[i].x) || !std::isfinite(boundary.m_aptPoints[i].y)) return nullptr;
  }
  auto c = std::make_unique<ClipContour>();
  const ZcGeVector3d z = n.normal();
  // Any direction perpendicular to the normal serves as x, and y completes a right-handed frame.
  // The boundary's 2D points are read in this frame, with m_ptPoint as its origin.
  const ZcGeVector3d x = z.perpVector().normal();
  const ZcGeVector3d y = z.crossProduct(x);
  c->planeToWorld.setCoordSystem(boundary.m_ptPoint, x, y, z);
  c->worldToPlane = c->planeToWorld.inverse();
  const ZcGePoint2dArray& pts = boundary.m_aptPoints;
  // Two points are opposite corners in either order: (4, 1) and (0, 3) give a rectangle from (0,
  // 1) to (4, 3). The corners run clockwise, which is why clipRing has to check orientation.
  if (pts.length() == 2) {
    const double x0 = std::min(pts[0].x, pts[1].x), x1 = std::max(pts[0].x, pts[1].x);
    const double y0 = std::min(pts[0].y, pts[1].y), y1 = std::max(pts[0].y, pts[1].y);
    c->outline = {ZcGePoint2d(x0, y0), ZcGePoint2d(x0, y1), ZcGePoint2d(x1, y1), ZcGePoint2d(x1, y0)};
  } else {
    for (int i = 0; i < pts.length(); ++i) c->outline.push_back(pts[i]);
    // The edge loops join the last point to the first themselves, so a repeated closing point
    // would only add a zero-length edge.
    if (c->outline.size() > 2 && c->outline.front().isEqualTo(c->outline.back())) c->outline.pop_back();
  }
  c->drawBoundary = boundary.m_bDrawBoundary;
  return c;
}

bool ClipContour::contains(const ZcGePoint3d& world) const {
  // Only x and y in the contour's plane count, so the clip region extends without limit along the
  // normal.
  const ZcGePoint3d p = worldToPlane * world;
  return insideOutline(outline, p.x, p.y, outlineTolerance(outline));
}

std::vector<ZcGePoint3d> ClipContour::worldOutline() const {
  std::vector<ZcGePoint3d> out;
  for (const ZcGePoint2d& p : outline) out.push_back(planeToWorld * ZcGePoint3d(p.x, p.y, 0.0));
  return out;
}

// Takes a copy of the boundary's data into a contour the stack owns. False means nothing was
// pushed, so no matching pop is due.
bool ClipStack::push(const ZcGiClipBoundary* boundary) {
  if (boundary == nullptr) return false;
  std::unique_ptr<ClipContour> c = ClipContour::fromBoundary(*boundary);
  if (!c) return false;
  mContours.push_back(std::move(c));
  return true;
}

void ClipStack::pop() {
  if (!mContours.empty()) mContours.pop_back();
}

// True for an empty stack. Only the points themselves are tested, not the segments between them.
bool ClipStack::containsAll(const std::vector<ZcGePoint3d>& points) const {
  for (const auto& c : mContours) {
    for (const ZcGePoint3d& p : points) {
      if (!c->contains(p)) return false;
    }
  }
  return true;
}

std::vector<std::pair<double, double>> ClipStack::clipLine(const ZcGePoint3d& base, const ZcGeVector3d& dir,
                                                           double t0, double t1) const {
  // Each contour narrows the intervals the previous one left, so the result lies inside all of
  // them. Parameters need no conversion, because moving base and dir into a plane leaves t
  // unchanged. With no contours the input range comes back as is, infinite limits included.
  std::vector<std::pair<double, double>> current{{t0, t1}};
  for (const auto& c : mContours) {
    const ZcGePoint3d A = c->worldToPlane * base;
    const ZcGeVector3d D = c->worldToPlane * dir;
    std::vector<std::pair<double, double>> next;
    for (const auto& iv : current) {
      for (const auto& piece : insideIntervals(*c, A, D, iv.first, iv.second)) next.push_back(piece);
    }
    current.swap(next);
  }
  return current;
}

// Cuts a polyline against the contours one after another; the runs left by one are the input to
// the next. An open run is a list of at least two points once it has passed a contour.
std::vector<std::vector<ZcGePoint3d>> ClipStack::clipChain(const std::vector<ZcGePoint3d>& points,
                                                           bool closed) const {
  std::vector<ZcGePoint3d> chain = points;
  if (closed && chain.size() > 1 && !chain.front().isEqualTo(chain.back())) chain.push_back(chain.front());
  std::vector<std::vector<ZcGePoint3d>> runs{chain};
  // A lone point has no segments for the loop below to clip, so it is kept or dropped as a whole.
  if (chain.size() == 1) {
    return containsAll(chain) ? runs : std::vector<std::vector<ZcGePoint3d>>{};
  }
  for (const auto& c : mContours) {
    std::vector<std::vector<ZcGePoint3d>> next;
    for (const auto& run : runs) {
      std::vector<ZcGePoint3d> cur;
      bool joined = false;  // the current run ends at the end of the previous segment
      for (std::size_t i = 0; i + 1 < run.size(); ++i) {
        const ZcGePoint3d& a = run[i];
        const ZcGePoint3d& b = run[i + 1];
        const ZcGePoint3d A = c->worldToPlane * a;
        const ZcGePoint3d B = c->worldToPlane * b;
        std::vector<std::pair<double, double>> ivs;
        // Coincident points give no direction to intersect with, so the segment is kept or dropped
        // by testing one end.
        if (A.distanceTo(B) <= 1e-12) {
          if (c->contains(a)) ivs.emplace_back(0.0, 1.0);
        } else {
          ivs = insideIntervals(*c, A, B - A, 0.0, 1.0);
        }
        bool endsAtB = false;
        for (const auto& iv : ivs) {
          const bool startsAtA = iv.first <= kEps;
          // Continuing a joined run skips the shared vertex, which is already in it. With a square
          // from 0 to 10, the chain (-5, 5), (5, 5), (5, 20) first yields (0, 5), (5, 5) and then
          // just appends (5, 10), giving one run.
          if (!(joined && startsAtA)) {
            if (cur.size() >= 2) next.push_back(cur);
            cur.clear();
            cur.push_back(lerp(a, b, iv.first));
          }
          cur.push_back(lerp(a, b, iv.second));
          endsAtB = iv.second >= 1.0 - kEps;
          joined = endsAtB;
        }
        if (ivs.empty()) joined = false;
        // A segment that ends outside breaks the run, so the next inside piece starts a new one.
        if (!endsAtB) joined = false;
      }
      // The last run has no successor to flush it, so it is stored here.
      if (cur.size() >= 2) next.push_back(cur);
    }
    runs.swap(next);
  }
  return runs;
}

std::vector<ZcGePoint3d> ClipStack::clipRing(const std::vector<ZcGePoint3d>& ring) const {
  std::vector<ZcGePoint3d> subject = ring;
  if (subject.size() > 1 && subject.front().isEqualTo(subject.back())) subject.pop_back();
  for (const auto& c : mContours) {
    if (subject.size() < 3) return {};
    const std::vector<ZcGePoint2d>& poly = c->outline;
    // Makes the inner side positive for either winding; without it a clockwise outline would keep
    // the outside.
    const double orient = signedArea(poly) >= 0.0 ? 1.0 : -1.0;
    // Trims the ring by one outline edge at a time, each taken as an endless line, and stops once
    // fewer than three points remain.
    for (std::size_t e = 0; e < poly.size() && subject.size() >= 3; ++e) {
      const ZcGePoint2d& p = poly[e];
      const ZcGePoint2d& q = poly[(e + 1) % poly.size()];
      auto side = [&](const ZcGePoint3d& w) {
        const ZcGePoint3d l = c->worldToPlane * w;
        return orient * cross2(q.x - p.x, q.y - p.y, l.x - p.x, l.y - p.y);
      };
      std::vector<ZcGePoint3d> out;
      for (std::size_t i = 0; i < subject.size(); ++i) {
        const ZcGePoint3d& s = subject[i];
        const ZcGePoint3d& t = subject[(i + 1) % subject.size()];
        const double ds = side(s), dt = side(t);
        if (ds >= 0.0) out.push_back(s);
        // The side values are proportional to distance from the edge line, so they give the cut
        // directly: 3 and -1 cut at 3 / 4 = 0.75 of the way. Opposite signs keep the divisor from
        // being zero.
        if ((ds >= 0.0) != (dt >= 0.0)) out.push_back(lerp(s, t, ds / (ds - dt)));
      }
      subject.swap(out);
    }
  }
  if (subject.size() < 3) return {};
  return subject;
}

// --- the entity traits hook ---

Adesk::UInt32 ApplyEntityTraits(const ZcDbEntity* entity, ZcGiDrawableTraits* traits) {
  if (entity == nullptr || traits == nullptr) return ZcGiDrawable::kDrawableNone;
  // Runs before the single traits, so the entity's own values below are applied on top of what it
  // sets up.
  traits->setupForEntity(const_cast<ZcDbEntity*>(entity));
  traits->setTrueColor(entity->entityColor());
  traits->setLayer(entity->layerId());
  traits->setLineType(entity->linetypeId());
  traits->setLineTypeScale(entity->linetypeScale());
  traits->setLineWeight(entity->lineWeight());
  traits->setTransparency(ZcCmTransparency());
  Adesk::UInt32 flags = ZcGiDrawable::kDrawableIsAnEntity;
  // Invisibility is only reported in the flags; the traits are filled in all the same, and the
  // caller decides whether to draw.
  if (entity->visibility() == ZcDb::kInvisible) flags |= ZcGiDrawable::kDrawableIsInvisible;
  return flags;
}

namespace {
// Registered through the constant below, whose comma expression makes the call during static
// initialisation, before anything asks for it explicitly.
std::uint32_t entityTraitsHook(const ZcDbEntity* entity, ZcGiDrawableTraits* traits) {
  return ApplyEntityTraits(entity, traits);
}
// The graphics layer installs the entities' setAttributes when it loads.
[[maybe_unused]] const bool kTraitsHookInstalled = (SetEntityTraitsHook(&entityTraitsHook), true);
}  // namespace

}  // namespace kxp
