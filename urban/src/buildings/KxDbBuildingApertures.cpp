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
      else if (*e >= len) *e -= len;  // the closing vertex is the start too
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
    // The vertex before the closing one; a closed outline that repeats its
    // first vertex at the end steps over the repeat.
    s1 = (work.isClosed() && ApFirstLastCoincide(work) && work.numVerts() != 2) ? ep - 2.0 : ep - 1.0;
    s2 = e + 1.0;
  }
  if (s1 < sp || s2 > ep) return 1;  // an end of an open wall turns nowhere
  const ZcGeVector3d t1 = ApSegmentTangent(work, static_cast<int>(s1), true);
  const ZcGeVector3d t2 = ApSegmentTangent(work, static_cast<int>(e), false);
  if (t1.isZeroLength() || t2.isZeroLength()) return 1;
  const double angle = t1.angleTo(t2);
  return (angle < kApertureEps || std::fabs(angle - M_PI) < kApertureEps) ? 1 : 0;
}

// The range as one or two plain intervals of the work polyline's parameter.
std::vector<std::pair<double, double>> ApIntervals(const ZcDbPolyline& work, double s, double e) {
  if (s <= e) return {{s, e}};
  double sp = 0.0, ep = 0.0;
  work.getStartParam(sp);
  work.getEndParam(ep);
  return {{s, ep}, {sp, e}};
}

// Two ranges conflict when they share an end or overlap anywhere
// (containment included; a range over the closing vertex is two intervals).
bool ApConflict(const ZcDbPolyline& work, double s, double e, double c, double d) {
  if (std::fabs(s - c) < kApertureEps || std::fabs(s - d) < kApertureEps || std::fabs(e - c) < kApertureEps ||
      std::fabs(e - d) < kApertureEps)
    return true;
  for (const auto& x : ApIntervals(work, s, e))
    for (const auto& y : ApIntervals(work, c, d))
      if (x.first < y.second - kApertureEps && y.first < x.second - kApertureEps) return true;
  return false;
}

}  // namespace

int KxDbBuilding::GetApertureParam(const Aperture& aperture, double& startParam, double& endParam) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return ApRange(*work, aperture, startParam, endParam);
}

int KxDbBuilding::checkInsertAppertureByAngles(const Aperture& aperture, double startParam, double endParam) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  return ApCornerFree(*work, aperture.param, startParam, endParam);
}

int KxDbBuilding::chekAppertureInsert(const Aperture& aperture) const {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  double s = 0.0, e = 0.0;
  if (ApRange(*work, aperture, s, e) == 0) return 0;
  if (ApCornerFree(*work, aperture.param, s, e) == 0) return 0;
  for (const Aperture& other : m_f.apertures) {
    double c = 0.0, d = 0.0;
    if (ApRange(*work, other, c, d) == 0) return 0;
    if (ApConflict(*work, s, e, c, d)) return 0;
  }
  return 1;
}

int KxDbBuilding::TestAppertureAfterMove() {
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  // Every aperture is re-projected onto the current wall; the new positions
  // are taken over only when all of them are valid.
  std::vector<Aperture> moved = m_f.apertures;
  std::vector<std::pair<double, double>> ranges;
  for (Aperture& ap : moved) {
    ZcGePoint3d at, q;
    if (work->getPointAtParam(ap.param, at) != Zcad::eOk) return 0;
    if (work->getClosestPointTo(at, q, false) != Zcad::eOk) return 0;
    double t = 0.0;
    if (work->getParamAtPoint(q, t) != Zcad::eOk) return 0;
    ap.param = t;
    ap.insertPoint = q;
    double s = 0.0, e = 0.0;
    if (ApRange(*work, ap, s, e) == 0) return 0;
    if (ApCornerFree(*work, ap.param, s, e) == 0) return 0;
    ranges.emplace_back(s, e);
  }
  for (std::size_t i = 0; i < ranges.size(); ++i)
    for (std::size_t k = i + 1; k < ranges.size(); ++k)
      if (ApConflict(*work, ranges[i].first, ranges[i].second, ranges[k].first, ranges[k].second)) return 0;
  m_f.apertures = std::move(moved);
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
  m_f.apertures.push_back(ap);
  m_f.riskColorTexts.push_back(kxedColorToString(riskColor));
  m_f.porchColorTexts.push_back(kxedColorToString(porchColor));
  return 1;
}

void KxDbBuilding::MoveAperture(const int& index, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  Aperture* ap = apertureRef(index);
  if (ap == nullptr) return;
  const ZcGePoint3d p = ap->insertPoint + offset;
  const double oldParam = ap->param;
  double t = 0.0;
  {
    std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
    ZcGePoint3d q;
    if (work->getClosestPointTo(p, q, false) != Zcad::eOk || work->getParamAtPoint(q, t) != Zcad::eOk) return;
  }
  ap->param = t;
  if (TestAppertureAfterMove() == 0) {
    apertureRef(index)->param = oldParam;
    return;
  }
  ap = apertureRef(index);
  ap->side = checkPointPosition(t, p);
}

int KxDbBuilding::RemoveAperture(ZcGePoint3d point) {
  assertWriteEnabled();
  std::unique_ptr<ZcDbPolyline> work(GetWorkPoly());
  double a = 0.0;
  if (work->getParamAtPoint(point, a) != Zcad::eOk) a = 0.0;
  for (std::size_t i = 0; i < m_f.apertures.size(); ++i) {
    double p1 = 0.0, p2 = 0.0;
    if (ApRange(*work, m_f.apertures[i], p1, p2) == 0) continue;
    const bool inside = p1 <= p2 ? (p1 < a && a < p2) : (a > p1 || a < p2);
    if (!inside) continue;
    m_f.apertures.erase(m_f.apertures.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < m_f.riskColorTexts.size()) m_f.riskColorTexts.erase(m_f.riskColorTexts.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < m_f.porchColorTexts.size())
      m_f.porchColorTexts.erase(m_f.porchColorTexts.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return 1;
}
