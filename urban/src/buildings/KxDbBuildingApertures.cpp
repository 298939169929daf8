// The building's apertures: the range an opening occupies on the work
// polyline, the corner test, adding, moving and removing apertures and the
// re-validation of all of them after an edit.
#include "KxDbBuilding.h"

#include <ge/GeTol.h>
#include <toolkit/KxUtColor.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr double kApertureEps = 1e-10;

bool ApWallClosed(const ZcDbPolyline& work) {
  if (work.isClosed()) return true;
  ZcGePoint3d a, b;
  if (work.getStartPoint(a) != Zcad::eOk || work.getEndPoint(b) != Zcad::eOk) return false;
  return a.isEqualTo(b);
}

bool ApFirstLastCoincide(const ZcDbPolyline& work) {
  const unsigned n = work.numVerts();
  if (n < 2) return false;
  ZcGePoint3d a, b;
  work.getPointAt(0, a);
  work.getPointAt(n - 1, b);
  return a.isEqualTo(b);
}

// The range of an aperture on the given work polyline.
int ApRange(const ZcDbPolyline& work, const KxDbBuilding::Aperture& ap, double& startParam, double& endParam) {
  double s = 0.0, endP = 0.0, len = 0.0;
  if (work.getDistAtParam(ap.param, s) != Zcad::eOk) return 0;
  if (work.getEndParam(endP) != Zcad::eOk || work.getDistAtParam(endP, len) != Zcad::eOk) return 0;
  double a = 0.0, b = 0.0;
  switch (ap.just) {
    case KxDbBuilding::kApStart: a = s; break;
    case KxDbBuilding::kApMiddle: a = s - ap.width / 2.0; break;
    case KxDbBuilding::kApEnd: a = s - ap.width; break;
    default: break;
  }
  if (ap.just >= 0 && ap.just <= 2) {
    b = a + ap.width;
    if (ap.porchShow != 0 && ap.porchWidth > ap.width) {
      const double mid = (a + b) / 2.0, half = (ap.porchWidth + ap.porchLineWidth) / 2.0;
      a = mid - half;
      b = mid + half;
    }
  }
  if (ApWallClosed(work)) {
    for (double* e : {&a, &b}) {
      if (*e < 0.0) *e = len - std::fabs(*e);
      else if (*e > len) *e -= len;
    }
  }
  double p0 = 0.0, p1 = 0.0;
  if (work.getParamAtDist(a, p0) != Zcad::eOk || work.getParamAtDist(b, p1) != Zcad::eOk) return 0;
  startParam = p0;
  endParam = p1;
  return 1;
}

// Tangent of segment |seg| of the work polyline at its start or end: the
// chord turned by half the arc's included angle (4 atan(bulge)) backwards at
// the start and forwards at the end.
ZcGeVector3d ApSegmentTangent(const ZcDbPolyline& work, int seg, bool atEnd) {
  const unsigned n = work.numVerts();
  if (n == 0) return ZcGeVector3d();
  const unsigned k = static_cast<unsigned>(seg) % n;
  ZcGePoint3d a, b;
  work.getPointAt(k, a);
  work.getPointAt((k + 1) % n, b);
  double bulge = 0.0;
  if (work.segType(k) == ZcDbPolyline::kArc) work.getBulgeAt(k, bulge);
  ZcGeVector3d chord = b - a;
  chord.z = 0.0;
  const double half = 2.0 * std::atan(bulge) * (atEnd ? 1.0 : -1.0);
  return ZcGeVector3d(chord.x * std::cos(half) - chord.y * std::sin(half),
                      chord.x * std::sin(half) + chord.y * std::cos(half), 0.0);
}

int ApCornerFree(const ZcDbPolyline& work, double c, double startParam, double endParam) {
  double sp = 0.0, ep = 0.0;
  work.getStartParam(sp);
  work.getEndParam(ep);
  const bool whole = std::floor(c) == c;
  if (!whole && static_cast<int>(startParam) == static_cast<int>(endParam)) return 1;
  const double e = whole ? c : static_cast<double>(static_cast<int>(endParam));
  double s1 = e - 1.0, s2 = e + 1.0;
  if (ApWallClosed(work) && static_cast<int>(e) == 0) {
    // The vertex before vertex 0 is the last one, or the one before it when
    // the outline repeats its first vertex at the end. Comparing the points
    // at the start and end parameters instead would always match on a closed
    // outline and take the vertex two back, testing the corner against a
    // diagonal.
    s1 = (work.isClosed() && ApFirstLastCoincide(work) && work.numVerts() != 2) ? ep - 2.0 : ep - 1.0;
    s2 = e + 1.0;
  }
  // An end vertex of an open wall has no segment on one side: there is no
  // corner to test. Taking the direction from a neighbouring point that
  // does not exist (left at the origin) would make the answer depend on
  // where the wall lies relative to the origin.
  if (s1 < sp || s2 > ep) return 1;
  // The incoming segment's direction where it arrives at the vertex: an arc
  // taken at its own start would refuse an opening across a smooth
  // arc-to-line join and let one across a real corner through.
  const ZcGeVector3d t1 = ApSegmentTangent(work, static_cast<int>(s1), true);
  const ZcGeVector3d t2 = ApSegmentTangent(work, static_cast<int>(e), false);
  const double angle = t1.angleTo(t2);
  return (angle < kApertureEps || std::fabs(angle - M_PI) < kApertureEps) ? 1 : 0;
}

}  // namespace

int KxDbBuilding::GetApertureParam(Aperture aperture, double& startParam, double& endParam) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return ApRange(*work, aperture, startParam, endParam);
}

int KxDbBuilding::checkInsertAppertureByAngles(Aperture aperture, double startParam, double endParam) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return ApCornerFree(*work, aperture.param, startParam, endParam);
}

int KxDbBuilding::chekAppertureInsert(Aperture aperture) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  double s = 0.0, e = 0.0;
  if (ApRange(*work, aperture, s, e) == 0) return 0;
  if (ApCornerFree(*work, aperture.param, s, e) == 0) return 0;
  const double eps = kApertureEps;
  for (const Aperture& other : m_apertures) {
    double c = 0.0, d = 0.0;
    if (ApRange(*work, other, c, d) == 0) return 0;
    if (std::fabs(s - c) < eps || std::fabs(s - d) < eps || std::fabs(e - c) < eps || std::fabs(e - d) < eps) return 0;
    if (s - c > eps && d - s > eps) return 0;
    if (e - c > eps && d - e > eps) return 0;
    if (c > d && (s - c > eps || d - s > eps || e - c > eps || d - e > eps)) return 0;
    // A new opening that encloses an existing one (neither of its ends lies
    // inside the other) would overlap it.
    if (s <= e ? (c - s > eps && e - c > eps) : (c - s > eps || e - c > eps)) return 0;
  }
  return 1;
}

int KxDbBuilding::TestAppertureAfterMove() {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  const double eps = kApertureEps;
  for (INT_PTR i = 0; i < m_apertures.GetSize(); ++i) {
    Aperture& ap = m_apertures[i];
    ZcGePoint3d at, q;
    work->getPointAtParam(ap.param, at);
    work->getClosestPointTo(at, q, false);
    const double oldParam = ap.param;
    work->getParamAtPoint(q, ap.param);
    double s = 0.0, e = 0.0;
    if (ApRange(*work, ap, s, e) == 0 || ApCornerFree(*work, ap.param, s, e) == 0) {
      ap.param = oldParam;
      return 0;
    }
    for (INT_PTR k = 0; k < m_apertures.GetSize(); ++k) {
      if (k == i) continue;
      double c = 0.0, d = 0.0;
      const bool refused = ApRange(*work, m_apertures[k], c, d) == 0 || std::fabs(s - c) < eps ||
                           std::fabs(s - d) < eps || std::fabs(e - c) < eps || std::fabs(e - d) < eps ||
                           (c < s && s < d) || (c < e && e < d);
      if (refused) {
        ap.param = oldParam;
        return 0;
      }
    }
    ap.insertPoint = q;
  }
  return 1;
}

int KxDbBuilding::addAperture(const ZcGePoint3d& point, const ZcGePoint3d& sidePoint, const double& width,
                              const JustAperture& just, const double& riskLen, const double& riskWidth,
                              const double& riskHeight, const ZcCmColor& riskColor, const ZcCmColor& porchColor,
                              const double& porchLen, const double& porchWidth, const double& porchLineWidth,
                              const double& porchHeight, const int& riskShow, const int& porchShow, const int& line) {
  assertWriteEnabled();
  Aperture ap;
  {
    std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
    work->getClosestPointTo(point, ap.insertPoint, false);
    work->getParamAtPoint(ap.insertPoint, ap.param);
  }
  ap.side = checkPointPosition(ap.param, sidePoint);
  ap.width = width;
  ap.just = just;
  ap.riskLen = riskLen;
  ap.riskWidth = riskWidth;
  ap.riskHeight = riskHeight;
  ap.riskColor = riskColor;
  ap.porchColor = porchColor;
  ap.porchLen = porchLen;
  ap.porchWidth = porchWidth;
  ap.porchLineWidth = porchLineWidth;
  ap.porchHeight = porchHeight;
  ap.riskShow = riskShow;
  ap.porchShow = porchShow;
  ap.line = line;
  if (chekAppertureInsert(ap) == 0) return 0;
  m_apertures.Add(ap);
  m_riskColorTexts.Add(kxedColorToString(riskColor));
  m_porchColorTexts.Add(kxedColorToString(porchColor));
  return 1;
}

void KxDbBuilding::MoveAperture(const int& index, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  // The index must be that of an existing aperture: the list raises its
  // invalid-argument error for any other.
  Aperture& moved = m_apertures[index];
  const ZcGePoint3d p = moved.insertPoint + offset;
  double t = 0.0;
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  ZcGePoint3d q;
  work->getClosestPointTo(p, q, false);
  work->getParamAtPoint(q, t);
  moved.param = t;
  if (TestAppertureAfterMove() == 0) {
    Aperture& ap = m_apertures[index];
    work->getParamAtPoint(ap.insertPoint, ap.param);
    return;
  }
  Aperture& ap = m_apertures[index];
  work->getPointAtParam(ap.param, ap.insertPoint);
  ap.side = checkPointPosition(t, p);
}

int KxDbBuilding::RemoveAperture(ZcGePoint3d point) {
  assertWriteEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  double a = 0.0;
  if (work->getParamAtPoint(point, a) != Zcad::eOk) a = 0.0;
  for (INT_PTR i = 0; i < m_apertures.GetSize(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    if (ApRange(*work, m_apertures[i], p1, p2) == 0) continue;
    const bool inside = p1 <= p2 ? (p1 < a && a < p2) : (a > p1 || a < p2);
    if (!inside) continue;
    m_apertures.RemoveAt(i);
    if (i < m_riskColorTexts.GetSize()) m_riskColorTexts.RemoveAt(i);
    if (i < m_porchColorTexts.GetSize()) m_porchColorTexts.RemoveAt(i);
  }
  return 1;
}
