// Geometry queries of a PVI's piece (its vertical curve and the free tangent
// after it, up to the next PVI's curve start): elevation and grade at a
// station, area, nearest point, the piece as points and clipped into a view.
#include "KxRsProfilePVI.h"

#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "ProfilePieceMath.h"

#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStNoValue.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <ge/Point3d.h>

#include <cmath>

namespace {

double PqTol() { return ZcGeContext::gTol.equalPoint(); }

// Station-ordered sampling of a parabola as the style prescribes.
void PqSampleParabola(const KxGeParabola& p, const KxDbProfileStyle* style, ZcGePoint2dArray& out) {
  out.setLogicalLength(0);
  const bool byStep = style != nullptr && style->curveFixingType() != KxDbProfileStyle::kFixingByCount;
  if (byStep) {
    const double step = style->curveSegmentStep();
    if (step > 0.0 && std::isfinite(step)) {
      ZcGeDoubleArray params;
      p.getSamplePointsProj(0.0, p.lengthProj(), step, out, params);
    }
    // A step that is not positive samples nothing: the chord stands in.
    if (out.length() < 2) {
      out.setLogicalLength(0);
      out.append(p.basePoint());
      out.append(p.endPoint());
    }
    return;
  }
  const int count = style != nullptr ? static_cast<int>(style->curveSegmentCount()) : 20;
  p.getSamplePointsProj(count < 2 ? 2 : count, out);
}

void PqSampleArc(const ZcGeCircArc2d& arc, const KxDbProfileStyle* style, ZcGePoint2dArray& out) {
  out.setLogicalLength(0);
  const bool byStep = style != nullptr && style->curveFixingType() != KxDbProfileStyle::kFixingByCount;
  if (byStep) {
    const double step = style->curveSegmentStep();
    const double a0 = arc.startAng(), a1 = arc.endAng(), r = arc.radius();
    if (step > 0.0 && std::isfinite(step) && r > 0.0) {
      // The step along the arc turned into its angle parameter.
      const double dp = step / r;
      const long n = static_cast<long>(std::floor((a1 - a0) / dp));
      for (long i = 0; i <= n && i < 1000000; ++i) {
        const double t = a0 + static_cast<double>(i) * dp;
        if (t < a1) out.append(arc.pointAt(t));
      }
    } else {
      out.append(arc.startPoint());
    }
    out.append(arc.endPoint());
    return;
  }
  const int count = style != nullptr ? static_cast<int>(style->curveSegmentCount()) : 20;
  arc.getSamplePoints(count < 2 ? 2 : count, out);
}

}  // namespace

int KxRsProfilePVI::getDataAt(double x, double& elevation, double& grade, double* radius) const {
  assertReadEnabled();
  const double tol = PqTol();
  const ZcGePoint2d s = curveStartPoint();
  if (x < s.x - tol) return 0;
  const ZcGeLineSeg2d after = tangentAfter(0);
  const ZcGePoint2d e = after.endPoint();
  if (x > e.x + tol) return 0;
  x = x < s.x ? s.x : (x > e.x ? e.x : x);
  if (radius != nullptr) *radius = KxSt::kNoValue;

  if (m.kind != kCurveNone && x <= curveEndPoint().x) {
    double el = 0.0, gr = 0.0;
    auto onParabola = [&](const KxGeParabola& p) {
      double lo = 0.0, hi = 0.0;
      kxpfpiece::parabolaRange(p, lo, hi);
      if (x < lo || x > hi) return false;
      const double t = x - p.basePoint().x;
      kxpfpiece::parabolaAt(p, t, el, gr);
      if (radius != nullptr) *radius = p.radiusAtParam(t);
      return true;
    };
    bool answered = false;
    switch (m.kind) {
      case kCurveCircular:
        if (kxpfpiece::arcAt(m.arc, x, el, gr) != 0) {
          if (radius != nullptr) *radius = m.arc.radius();
          answered = true;
        }
        break;
      case kCurveParabolic: answered = onParabola(m.parabola); break;
      case kCurveAsymmetric: answered = onParabola(m.asymmetric1) || onParabola(m.asymmetric2); break;
      default: break;
    }
    if (answered) {
      elevation = el;
      grade = gr;
      return 1;
    }
    if (radius != nullptr) *radius = KxSt::kNoValue;
  }

  // The tangent after the curve.
  const ZcGePoint2d a = after.startPoint(), b = after.endPoint();
  const double dx = b.x - a.x;
  if (x < std::min(a.x, b.x) - tol || x > std::max(a.x, b.x) + tol) return 0;
  if (std::fabs(dx) <= 0.0) {
    // The last PVI: its piece is its own point.
    elevation = a.y;
    grade = 0.0;
    return 1;
  }
  grade = (b.y - a.y) / std::fabs(dx);
  elevation = a.y + (b.y - a.y) * (x - a.x) / dx;
  return 1;
}

double KxRsProfilePVI::areaAt(double a, double b, double shift) const {
  assertReadEnabled();
  if (a == b) return KxSt::kNoValue;
  if (a > b) std::swap(a, b);
  const ZcGeLineSeg2d after = tangentAfter(0);
  if (a >= after.endPoint().x || b <= curveStartPoint().x) return 0.0;
  double area = 0.0;
  switch (m.kind) {
    case kCurveCircular: area += kxpfpiece::arcArea(m.arc, a, b, shift); break;
    case kCurveParabolic: area += kxpfpiece::parabolaArea(m.parabola, a, b, shift); break;
    case kCurveAsymmetric:
      area += kxpfpiece::parabolaArea(m.asymmetric1, a, b, shift);
      area += kxpfpiece::parabolaArea(m.asymmetric2, a, b, shift);
      break;
    default: break;
  }
  const ZcGePoint2d p = after.startPoint(), q = after.endPoint();
  const double x1 = std::max(a, std::min(p.x, q.x)), x2 = std::min(b, std::max(p.x, q.x));
  if (x2 > x1 && q.x != p.x) area += kxpfpiece::lineArea(p, (q.y - p.y) / (q.x - p.x), x1, x2, shift);
  return area;
}

double KxRsProfilePVI::distanceTo(const ZcGePoint2d& point, ZcGePoint2d& nearest) const {
  assertReadEnabled();
  const ZcGeLineSeg2d after = tangentAfter(0);
  const ZcGePoint2d a = after.startPoint(), b = after.endPoint();
  const ZcGeVector2d ab = b - a;
  const double len2 = ab.dotProduct(ab);
  double t = len2 > 0.0 ? (point - a).dotProduct(ab) / len2 : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  nearest = a + ab * t;
  double best = point.distanceTo(nearest);
  auto consider = [&](const ZcGePoint2d& candidate) {
    const double d = point.distanceTo(candidate);
    if (d < best) {
      best = d;
      nearest = candidate;
    }
  };
  switch (m.kind) {
    case kCurveCircular: consider(m.arc.closestPointTo(point)); break;
    case kCurveParabolic: consider(m.parabola.closestPointTo(point, 0)); break;
    case kCurveAsymmetric:
      consider(m.asymmetric1.closestPointTo(point, 0));
      consider(m.asymmetric2.closestPointTo(point, 0));
      break;
    default: break;
  }
  return best;
}

double KxRsProfilePVI::distanceTo(const ZcGePoint2d& point) const {
  ZcGePoint2d nearest;
  return distanceTo(point, nearest);
}

ZcGePoint2d KxRsProfilePVI::closestPointTo(const ZcGePoint2d& point) const {
  ZcGePoint2d nearest;
  distanceTo(point, nearest);
  return nearest;
}

void KxRsProfilePVI::getPolyline(const KxDbProfileStyle* style, ZcGePoint2dArray& points) const {
  assertReadEnabled();
  points.setLogicalLength(0);
  ZcGePoint2dArray part;
  switch (m.kind) {
    case kCurveCircular: PqSampleArc(m.arc, style, points); break;
    case kCurveParabolic: PqSampleParabola(m.parabola, style, points); break;
    case kCurveAsymmetric:
      PqSampleParabola(m.asymmetric1, style, points);
      PqSampleParabola(m.asymmetric2, style, part);
      for (int i = 1; i < part.length(); ++i) points.append(part[i]);
      break;
    default: points.append(position()); break;
  }
  if (m_pNext != nullptr) {
    const ZcGePoint2d next = m_pNext->curveStartPoint();
    if (!next.isEqualTo(curveEndPoint())) points.append(next);
  }
}

int KxRsProfilePVI::getPointsForClip(ZcGePoint2dArray& points, const KxPfViewFrame* view,
                                     const KxDbProfileStyle* style) const {
  assertReadEnabled();
  if (view == nullptr) return 0;
  ZcGePoint2dArray line;
  getPolyline(style, line);
  const ZcGeBoundBlock2d box = view->acadBound();
  for (int i = 0; i + 1 < line.length(); ++i) {
    ZcGePoint3d a = view->transToAcad(line[i], 0), b = view->transToAcad(line[i + 1], 0);
    if (kxstClipLine(box, a, b) == 0) continue;
    const ZcGePoint2d a2(a.x, a.y), b2(b.x, b.y);
    if (points.isEmpty() || !points.last().isEqualTo(a2)) points.append(a2);
    points.append(b2);
  }
  return points.length() > 1 ? 1 : 0;
}
