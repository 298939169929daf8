// Geometry queries of a PVI's piece (its vertical curve and the free tangent
// after it, up to the next PVI's curve start): elevation and grade at a
// station, area, nearest point, the piece as points and clipped into a view.
#include "KxRsProfilePVI.h"

#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"
#include "ProfilePieceMath.h"

#include <appearance/KxStDisplayProperties.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlaneGeometry.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <ge/Interval.h>
#include <ge/LinearEnt2d.h>
#include <ge/Point3d.h>

#include <cmath>

namespace {

double PqTol() { return ZcGeContext::gTol.equalPoint(); }

// Sampling without a style would read a missing object: a missing style
// samples by this count.
constexpr int kPqCountWithoutStyle = 20;

// Station-ordered sampling of a parabola as the style prescribes: every
// step from its start and its end, or a count of points evenly spaced in
// station. A negative step gives no points.
void PqSampleParabola(const KxGeParabola& p, const KxDbProfileStyle* style, ZcGePoint2dArray& out) {
  out.setLogicalLength(0);
  const bool byStep = style != nullptr && style->curveFixingType() != KxDbProfileStyle::kFixingByCount;
  if (byStep) {
    const double step = style->curveSegmentStep();
    if (step == 0.0) {
      // A step of 0 would never move along the curve: its chord stands in.
      out.append(p.basePoint());
      out.append(p.endPoint());
      return;
    }
    ZcGeDoubleArray params;
    p.getSamplePointsProj(0.0, p.lengthProj(), step, out, params);
    return;
  }
  p.getSamplePointsProj(style != nullptr ? static_cast<int>(style->curveSegmentCount()) : kPqCountWithoutStyle, out);
}

// The host's sampling of the arc over its parameter range: with the step
// turned into the arc's parameter, or by count.
void PqSampleArc(const ZcGeCircArc2d& arc, const KxDbProfileStyle* style, ZcGePoint2dArray& out) {
  out.setLogicalLength(0);
  const bool byStep = style != nullptr && style->curveFixingType() != KxDbProfileStyle::kFixingByCount;
  if (byStep) {
    ZcGeInterval range;
    arc.getInterval(range);
    const double from = range.lowerBound(), to = range.upperBound(), length = arc.length(from, to);
    const double value = length != 0.0 ? (to - from) / length * style->curveSegmentStep() : 0.0;
    ZcGeDoubleArray params;
    arc.getSamplePoints(from, to, value, out, params);
    return;
  }
  arc.getSamplePoints(style != nullptr ? static_cast<int>(style->curveSegmentCount()) : kPqCountWithoutStyle, out);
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

  // A curve that ends the profile (an offset profile cut inside a curve) is
  // followed by a tangent of a few units in the last place, which crosses
  // no vertical: the profile would have no elevation at its own end station
  // (a plainly wrong result). A station up to the tolerance past the curve
  // end is therefore the curve end when the tangent after it is that short.
  const double curveEndX = curveEndPoint().x;
  if (x > curveEndX && x <= curveEndX + tol && after.length() <= tol) x = curveEndX;
  if (x <= curveEndX) {
    // t from the parabola's base point within 0 ... L, the signs taken from L.
    auto onParabola = [&](const KxGeParabola& p) {
      const double t = x - p.basePoint().x, l = p.lengthProj();
      if (!(l >= 0.0 ? (t >= 0.0 && t <= l) : (t <= 0.0 && t >= l))) return false;
      kxpfpiece::parabolaAt(p, t, elevation, grade);
      if (radius != nullptr) *radius = p.radiusAtParam(t);
      return true;
    };
    switch (m_curveKind) {
      case kCurveCircular: {
        const KxDbProfileEntityCurveCircular curve(m_arc);
        double gr = 0.0, el = 0.0;
        if (curve.gradeByStation(x, gr) != 0 && curve.elevationByStation(x, el) != 0) {
          grade = gr;
          elevation = el;
          if (radius != nullptr) *radius = m_arc.radius();
          return 1;
        }
        break;
      }
      case kCurveParabolic:
        if (onParabola(m_parabola)) return 1;
        break;
      case kCurveAsymmetric:
        if (onParabola(m_asymmetric1) || onParabola(m_asymmetric2)) return 1;
        break;
      default: break;
    }
  }

  // The tangent after the curve, crossed with the vertical through x.
  const KxDbProfileEntityTangent tangent(after.startPoint(), after.endPoint());
  ZcGePoint2d crossing;
  if (!after.intersectWith(ZcGeLine2d(ZcGePoint2d(x, 0.0), ZcGeVector2d(0.0, 1.0)), crossing, ZcGeContext::gTol))
    return 0;
  const ZcGePoint2d a = tangent.startStationElevation(), b = tangent.endStationElevation();
  elevation = crossing.y;
  grade = kxgeElevationToGrade(b.x - a.x, b.y, a.y);
  return 1;
}

double KxRsProfilePVI::areaAt(double a, double b, double shift) const {
  assertReadEnabled();
  if (a == b) return KxSt::kNoValue;
  if (a > b) std::swap(a, b);
  const ZcGeLineSeg2d after = tangentAfter(0);
  if (a >= after.endPoint().x || b <= curveStartPoint().x) return 0.0;
  double area = 0.0;
  switch (m_curveKind) {
    case kCurveCircular: area += KxDbProfileEntityCurveCircular(m_arc).areaAt(a, b, shift); break;
    case kCurveParabolic: area += KxDbProfileEntityCurveParabolic(m_parabola).areaAt(a, b, shift); break;
    case kCurveAsymmetric:
      area += KxDbProfileEntityCurveAsymmetric(m_asymmetric1, m_asymmetric2.endPoint()).areaAt(a, b, shift);
      break;
    default: break;
  }
  return area + KxDbProfileEntityTangent(after.startPoint(), after.endPoint()).areaAt(a, b, shift);
}

double KxRsProfilePVI::distanceTo(const ZcGePoint2d& point, ZcGePoint2d& nearest) const {
  assertReadEnabled();
  const ZcGeLineSeg2d after = tangentAfter(0);
  nearest = after.closestPointTo(point);
  double best = point.distanceTo(nearest);
  auto consider = [&](const ZcGePoint2d& candidate) {
    const double d = point.distanceTo(candidate);
    if (d < best) {
      best = d;
      nearest = candidate;
    }
  };
  switch (m_curveKind) {
    case kCurveCircular: consider(m_arc.closestPointTo(point)); break;
    case kCurveParabolic: consider(m_parabola.closestPointTo(point, 0)); break;
    case kCurveAsymmetric:
      consider(m_asymmetric1.closestPointTo(point, 0));
      consider(m_asymmetric2.closestPointTo(point, 0));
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
  switch (m_curveKind) {
    case kCurveCircular: PqSampleArc(m_arc, style, points); break;
    case kCurveParabolic: PqSampleParabola(m_parabola, style, points); break;
    case kCurveAsymmetric:
      PqSampleParabola(m_asymmetric1, style, points);
      PqSampleParabola(m_asymmetric2, style, part);
      for (int i = 1; i < part.length(); ++i) points.append(part[i]);
      break;
    default: points.append(position()); break;
  }
  if (m_pNext != nullptr) {
    const ZcGePoint2d next = m_pNext->curveStartPoint();
    if (!next.isEqualTo(curveEndPoint())) points.append(next);
  }
}

int KxRsProfilePVI::getPointsForClip(ZcGePoint2dArray& points, KxDbProfileView* view,
                                     const KxDbProfileStyle* style) const {
  assertReadEnabled();
  // Without a view there is nothing to map into: a null view would be read.
  if (view == nullptr) return 0;
  return pointsForClipInFrame(points, kxpfViewFrame(view), style);
}

int KxRsProfilePVI::pointsForClipInFrame(ZcGePoint2dArray& points, const KxPfViewFrame& view,
                                         const KxDbProfileStyle* style) const {
  ZcGePoint2dArray line;
  getPolyline(style, line);
  const ZcGeBoundBlock2d box = view.acadBound();
  for (int i = 0; i + 1 < line.length(); ++i) {
    ZcGePoint3d a = view.transToAcad(line[i], 0), b = view.transToAcad(line[i + 1], 0);
    if (kxstClipLine(box, a, b) == 0) continue;
    const ZcGePoint2d a2(a.x, a.y), b2(b.x, b.y);
    if (points.isEmpty() || !points.last().isEqualTo(a2)) points.append(a2);
    points.append(b2);
  }
  return points.length() > 1 ? 1 : 0;
}
