// The parabolic curve: data, construction, derived values, the plain and the
// lock-aware edits with their predicates, the area and the filing.
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"
#include "KxPfClassText.h"

#include <db/DwgFiler.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>

#include <algorithm>
#include <cmath>

namespace {

bool PbFinite(double v) { return std::isfinite(v); }

// The signed area under a parabola (between it and elevation zero) over its
// whole projected length: exact for a quadratic.
double PbSignedIntegral(const KxGeParabola& p) {
  const double l = p.lengthProj();
  const ZcGePoint2d s = p.basePoint();
  return l * (s.y + p.gradeIn() * l / 2.0 + (p.gradeOut() - p.gradeIn()) * l / 6.0);
}

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveParabolic, L"KxDbProfileEntity", 33, 4, 3071,
                        L"KXDBPROFILEENTITYCURVEPARABOLIC", kxpfClassAppText(L"Примитив профиля - Парабола"))

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const ZcGePoint2d& startPoint, double startGrade,
                                                                 double endGrade, double lengthProj)
    : m_g1(startGrade), m_g2(endGrade), m_L(lengthProj), m_start(startPoint) {}

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const ZcGePoint2d& p1, const ZcGePoint2d& p2,
                                                                 const ZcGePoint2d& p3) {
  const KxGeParabola p = p1.x > p3.x ? KxGeParabola(p3, p2, p1) : KxGeParabola(p1, p2, p3);
  m_g1 = p.gradeIn();
  m_g2 = p.gradeOut();
  m_L = p.lengthProj();
  m_start = p.basePoint();
}

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const ZcGePoint2d& start,
                                                                 const ZcGeVector2d& startDirection,
                                                                 const ZcGePoint2d& end) {
  if (startDirection.x == 0.0) return;  // the default curve
  KxGeParabola p(start, startDirection, end);
  if (start.x > end.x) p.switchDirection();
  m_g1 = p.gradeIn();
  m_g2 = p.gradeOut();
  m_L = p.lengthProj();
  m_start = p.basePoint();
}

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const KxGeParabola& p)
    : m_g1(p.gradeIn()), m_g2(p.gradeOut()), m_L(p.lengthProj()), m_start(p.basePoint()) {}

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const KxDbProfileEntityCurveParabolic& other)
    : KxDbProfileEntity(other), m_g1(other.m_g1), m_g2(other.m_g2), m_L(other.m_L), m_start(other.m_start),
      m_segmentCount(other.m_segmentCount) {
  std::copy(std::begin(other.m_block), std::end(other.m_block), std::begin(m_block));
}

KxDbProfileEntityCurveParabolic& KxDbProfileEntityCurveParabolic::operator=(
    const KxDbProfileEntityCurveParabolic& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbProfileEntity::operator=(other);
  m_g1 = other.m_g1;
  m_g2 = other.m_g2;
  m_L = other.m_L;
  m_start = other.m_start;
  m_segmentCount = other.m_segmentCount;
  std::copy(std::begin(other.m_block), std::end(other.m_block), std::begin(m_block));
  return *this;
}

KxDbProfileEntityCurveParabolic::~KxDbProfileEntityCurveParabolic() { gripStatus(ZcDb::kGripsToBeDeleted); }

KxDbProfileEntityCurveParabolic* KxDbProfileEntityCurveParabolic::clone() const {
  return new KxDbProfileEntityCurveParabolic(*this);
}

void KxDbProfileEntityCurveParabolic::set(const ZcGePoint2d& startPoint, double startGrade, double endGrade,
                                          double lengthProj) {
  assertWriteEnabled();
  m_start = startPoint;
  m_g1 = startGrade;
  m_g2 = endGrade;
  m_L = lengthProj;
}
void KxDbProfileEntityCurveParabolic::set(const KxGeParabola& p) {
  set(p.basePoint(), p.gradeIn(), p.gradeOut(), p.lengthProj());
}
KxGeParabola KxDbProfileEntityCurveParabolic::parabola() const {
  assertReadEnabled();
  return KxGeParabola(m_start, m_g1, m_g2, m_L);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = dwgOutFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writePoint2d(m_start);
  filer->writeDouble(m_g1);
  filer->writeDouble(m_g2);
  filer->writeDouble(m_L);
  filer->writeUInt32(static_cast<std::uint32_t>(m_segmentCount));
  for (int flag : m_block) filer->writeBoolean(flag);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  ZcDbObjectId view;
  int arrow = 1;
  if (const Zcad::ErrorStatus es = readBaseBlock(filer, view, arrow); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&version); es != Zcad::eOk) return es;
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  ZcGePoint2d start;
  double g1 = 0, g2 = 0, length = 0;
  std::uint32_t segments = 0;
  int block[6] = {};
  filer->readPoint2d(&start);
  filer->readDouble(&g1);
  filer->readDouble(&g2);
  filer->readDouble(&length);
  filer->readUInt32(&segments);
  for (int& flag : block) filer->readBoolean(&flag);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  takeBaseBlock(view, arrow);
  m_start = start;
  m_g1 = g1;
  m_g2 = g2;
  m_L = length;
  m_segmentCount = static_cast<long>(static_cast<std::int32_t>(segments));
  for (int i = 0; i < 6; ++i) m_block[i] = block[i] != 0 ? 1 : 0;
  return Zcad::eOk;
}

// --- queries ---

double KxDbProfileEntityCurveParabolic::lengthProj() const {
  assertReadEnabled();
  return m_L;
}
double KxDbProfileEntityCurveParabolic::lengthFull() const {
  double s = 0.0;
  parabola().getDistAtParam(m_L, s, 0);
  return s;
}
ZcGePoint2d KxDbProfileEntityCurveParabolic::startStationElevation() const {
  assertReadEnabled();
  return m_start;
}
ZcGePoint2d KxDbProfileEntityCurveParabolic::endStationElevation() const {
  assertReadEnabled();
  return ZcGePoint2d(m_start.x + m_L, m_start.y + (m_g1 + m_g2) * m_L / 2.0);
}
double KxDbProfileEntityCurveParabolic::startGrade() const {
  assertReadEnabled();
  return m_g1;
}
double KxDbProfileEntityCurveParabolic::endGrade() const {
  assertReadEnabled();
  return m_g2;
}
int KxDbProfileEntityCurveParabolic::setStartGrade(double grade) {
  assertWriteEnabled();
  m_g1 = grade;
  return 1;
}
int KxDbProfileEntityCurveParabolic::setEndGrade(double grade) {
  assertWriteEnabled();
  m_g2 = grade;
  return 1;
}
int KxDbProfileEntityCurveParabolic::isCrest() const {
  assertReadEnabled();
  return m_g1 > m_g2 ? 1 : 0;
}
double KxDbProfileEntityCurveParabolic::radius() const { return parabola().topRadius(); }
ZcGePoint2d KxDbProfileEntityCurveParabolic::middlePoint() const {
  return parabola().pointAtLengthProj(m_L / 2.0);
}
ZcGePoint2d KxDbProfileEntityCurveParabolic::centerStationElevation() const { return parabola().center(); }

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::pointByStation(double station, ZcGePoint2d& point) const {
  const double t = station - startStationElevation().x;
  point = parabola().pointAtLengthProj(t);
  const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
  return sigma * t >= 0.0 && std::fabs(t) <= std::fabs(m_L) ? Zcad::eOk : Zcad::eInvalidInput;
}

double KxDbProfileEntityCurveParabolic::minStation() const { return startStationElevation().x; }
double KxDbProfileEntityCurveParabolic::maxStation() const { return startStationElevation().x + m_L; }

double KxDbProfileEntityCurveParabolic::minElevation() const {
  const ZcGePoint2d e = endStationElevation();
  double v = std::min(m_start.y, e.y);
  if (m_g1 != m_g2) {
    const double tv = -m_g1 * std::fabs(m_L) / (m_g2 - m_g1);
    const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
    if (sigma * tv >= 0.0 && std::fabs(tv) <= std::fabs(m_L)) v = std::min(v, parabola().pointAtLengthProj(tv).y);
  }
  return v;
}
double KxDbProfileEntityCurveParabolic::maxElevation() const {
  const ZcGePoint2d e = endStationElevation();
  double v = std::max(m_start.y, e.y);
  if (m_g1 != m_g2) {
    const double tv = -m_g1 * std::fabs(m_L) / (m_g2 - m_g1);
    const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
    if (sigma * tv >= 0.0 && std::fabs(tv) <= std::fabs(m_L)) v = std::max(v, parabola().pointAtLengthProj(tv).y);
  }
  return v;
}

// The curve is kept running towards greater stations (the lock-aware edits
// rest on that): it is not reversed.
void KxDbProfileEntityCurveParabolic::flip() { assertWriteEnabled(); }

int KxDbProfileEntityCurveParabolic::isOn(const ZcGePoint2d& point, int) const {
  const KxGeParabola p = parabola();
  return point.distanceTo(p.closestPointTo(point, 0)) <= ZcGeContext::gTol.equalPoint() ? 1 : 0;
}

long KxDbProfileEntityCurveParabolic::segmentCount() const {
  assertReadEnabled();
  return m_segmentCount;
}
void KxDbProfileEntityCurveParabolic::setSegmentCount(long count) {
  assertWriteEnabled();
  m_segmentCount = count;
}

int KxDbProfileEntityCurveParabolic::compareDbl(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  if (x == y) return 0;
  return x < y ? -1 : 1;
}

void KxDbProfileEntityCurveParabolic::getSampleAcadPointsByProj(int count, ZcArray<ZcGePoint3d>& points) const {
  ZcGePoint2dArray samples;
  parabola().getSamplePointsProj(count, samples);
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return;
  points.setLogicalLength(0);
  for (const ZcGePoint2d& p : samples) points.append(view.transToAcad(p, 0));
}

void KxDbProfileEntityCurveParabolic::getSampleAcadPointsByProj(double t1, double t2, double step,
                                                                ZcArray<ZcGePoint3d>& points,
                                                                ZcArray<double>& params) const {
  ZcGePoint2dArray samples;
  ZcGeDoubleArray at;
  parabola().getSamplePointsProj(t1, t2, step, samples, at);
  params.setLogicalLength(0);
  for (double t : at) params.append(t);
  KxPfViewFrame view;
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return;
  points.setLogicalLength(0);
  for (const ZcGePoint2d& p : samples) points.append(view.transToAcad(p, 0));
}

// --- plain end-point setters ---

int KxDbProfileEntityCurveParabolic::setStartStationElevation(const ZcGePoint2d& point) {
  return setStartStationElevation(point.x, point.y);
}
int KxDbProfileEntityCurveParabolic::setStartStationElevation(double station, double elevation) {
  assertWriteEnabled();
  const double d = station - m_start.x;
  // A start at or past the end would leave no curve (and a zero length to
  // divide by).
  if (!(d < m_L) || !PbFinite(d)) return 0;
  m_g1 = m_g1 + (m_g2 - m_g1) * d / m_L;
  m_L -= d;
  m_start.set(station, elevation);
  return 1;
}
int KxDbProfileEntityCurveParabolic::setStartStation(double station) {
  return setStartStationElevation(station, startStationElevation().y);
}
int KxDbProfileEntityCurveParabolic::setStartElevation(double elevation) {
  return setStartStationElevation(startStationElevation().x, elevation);
}
int KxDbProfileEntityCurveParabolic::setEndStationElevation(const ZcGePoint2d& point) {
  return setEndStationElevation(point.x, point.y);
}
int KxDbProfileEntityCurveParabolic::setEndStationElevation(double station, double elevation) {
  assertWriteEnabled();
  const double d = station - m_start.x;
  if (!(d > 0.0)) return 0;
  set(KxGeParabola(m_start, parabola().pointAtLengthProj(d / 2.0), ZcGePoint2d(station, elevation)));
  return 1;
}
int KxDbProfileEntityCurveParabolic::setEndStation(double station) {
  return setEndStationElevation(station, endStationElevation().y);
}
int KxDbProfileEntityCurveParabolic::setEndElevation(double elevation) {
  return setEndStationElevation(endStationElevation().x, elevation);
}

// --- locks ---

int KxDbProfileEntityCurveParabolic::blockByType(BlockType type) const {
  assertReadEnabled();
  return type >= 0 && type <= 5 ? m_block[type] : 0;
}

void KxDbProfileEntityCurveParabolic::setBlockByType(BlockType type, int locked) {
  assertWriteEnabled();
  if (type < 0 || type > 5) return;
  m_block[type] = locked != 0 ? 1 : 0;
  if (m_block[kBlockStartPoint] != 0 && m_block[kBlockEndPoint] != 0) {
    m_block[kBlockLengthProj] = 1;
    if (m_block[kBlockRadius] != 0) m_block[kBlockStartGrade] = m_block[kBlockEndGrade] = 1;
  }
}

void KxDbProfileEntityCurveParabolic::apply(double g1, double g2, double length, bool keepEnd) {
  if (keepEnd) {
    const ZcGePoint2d e = endStationElevation();
    m_start.set(e.x - length, e.y - (g1 + g2) * length / 2.0);
  }
  m_g1 = g1;
  m_g2 = g2;
  m_L = length;
}

// Every edit that would divide by zero (equal grades, a zero length or
// radius) or leave a curve of no length is refused, so no field ever turns
// into an infinity or not-a-number.
int KxDbProfileEntityCurveParabolic::setRadiusByBlockType(double k) {
  assertWriteEnabled();
  const int* b = m_block;
  if (b[kBlockRadius] != 0 || k == 0.0 || !PbFinite(k) || m_L == 0.0) return 0;
  const double dy = endStationElevation().y - m_start.y;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (!sg && !eg) {
    const double g2 = dy / m_L - m_L / (2.0 * k);
    apply(g2 + m_L / k, g2, m_L, false);
    return 1;
  }
  if (ep && sp) return 0;
  if (sg && eg) {
    if (b[kBlockLengthProj] != 0) return 0;
    const double length = (m_g1 - m_g2) * k;
    if (!(length > 0.0) || !PbFinite(length)) return 0;
    apply(m_g1, m_g2, length, ep);
    return 1;
  }
  if (eg)
    apply(m_g2 + m_L / k, m_g2, m_L, ep);
  else
    apply(m_g1, m_g1 - m_L / k, m_L, ep);
  return 1;
}

int KxDbProfileEntityCurveParabolic::setLengthProjectionByBlockType(double length) {
  assertWriteEnabled();
  const int* b = m_block;
  if (b[kBlockLengthProj] != 0 || !(length > 0.0) || !PbFinite(length)) return 0;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (sg && eg && b[kBlockRadius] != 0) return 0;
  if (sp && ep) return 0;
  if (sg && eg) {
    apply(m_g1, m_g2, length, ep);
    return 1;
  }
  if (m_g1 == m_g2 || m_L == 0.0) return 0;  // no radius to keep
  const double k = m_L / (m_g1 - m_g2);
  if (!sg && !eg) {
    const double dy = endStationElevation().y - m_start.y;
    const double g2 = dy / length - length / (2.0 * k);
    apply(g2 + length / k, g2, length, ep);
  } else if (sg) {
    apply(m_g1, m_g1 - length / k, length, ep);
  } else {
    apply(m_g2 + length / k, m_g2, length, ep);
  }
  return 1;
}

int KxDbProfileEntityCurveParabolic::startGradeEdit(double grade, double) {
  const int* b = m_block;
  if (b[kBlockStartGrade] != 0 || !PbFinite(grade) || m_L == 0.0) return 0;
  const bool eg = b[kBlockEndGrade] != 0, r = b[kBlockRadius] != 0, lp = b[kBlockLengthProj] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (r) {
    if (lp && eg) return 0;
    if (sp && ep) return 0;
    if (m_g1 == m_g2) return 0;  // no radius to keep
    const double k = m_L / (m_g1 - m_g2);
    if (lp) {
      apply(grade, grade - m_L / k, m_L, ep);
    } else {
      const double length = k * (grade - m_g2);
      if (!(length > 0.0)) return 0;
      apply(grade, m_g2, length, ep);
    }
    return 1;
  }
  if (!eg) {
    const double dy = endStationElevation().y - m_start.y;
    apply(grade, 2.0 * dy / m_L - grade, m_L, false);
    return 1;
  }
  if (sp && ep) return 0;
  apply(grade, m_g2, m_L, ep);
  return 1;
}

int KxDbProfileEntityCurveParabolic::startPointEdit(double station, double elevation) {
  const int* b = m_block;
  if (b[kBlockStartPoint] != 0 || !PbFinite(station) || !PbFinite(elevation)) return 0;
  const ZcGePoint2d e = endStationElevation();
  if (station >= e.x) return 0;
  if (b[kBlockEndPoint] == 0) {
    m_start.set(station, elevation);
    return 1;
  }
  if (b[kBlockLengthProj] != 0) return 0;
  const double length = e.x - station, dy = e.y - elevation;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  double g1 = m_g1, g2 = m_g2;
  if (!sg && !eg) {
    if (m_g1 == m_g2 || m_L == 0.0) return 0;
    const double k = m_L / (m_g1 - m_g2);
    g2 = dy / length - length / (2.0 * k);
    g1 = g2 + length / k;
  } else {
    if (b[kBlockRadius] != 0 || (sg && eg)) return 0;
    if (sg)
      g2 = 2.0 * dy / length - g1;
    else
      g1 = 2.0 * dy / length - g2;
  }
  m_g1 = g1;
  m_g2 = g2;
  m_L = length;
  m_start.set(station, elevation);
  return 1;
}

int KxDbProfileEntityCurveParabolic::setStartGradeByBlockType(double grade) {
  assertWriteEnabled();
  return startGradeEdit(grade, 0.0);
}
int KxDbProfileEntityCurveParabolic::setStartPointByBlockType(double station, double elevation) {
  assertWriteEnabled();
  return startPointEdit(station, elevation);
}

KxDbProfileEntityCurveParabolic KxDbProfileEntityCurveParabolic::mirrored() const {
  KxGeParabola p = parabola();
  p.mirrorVert(endStationElevation());
  KxDbProfileEntityCurveParabolic m(p);
  const int* b = m_block;
  m.setBlockByType(kBlockLengthProj, b[kBlockLengthProj]);
  m.setBlockByType(kBlockRadius, b[kBlockRadius]);
  m.setBlockByType(kBlockStartPoint, b[kBlockEndPoint]);
  m.setBlockByType(kBlockEndPoint, b[kBlockStartPoint]);
  m.setBlockByType(kBlockStartGrade, b[kBlockEndGrade]);
  m.setBlockByType(kBlockEndGrade, b[kBlockStartGrade]);
  return m;
}

int KxDbProfileEntityCurveParabolic::mirroredEdit(int (KxDbProfileEntityCurveParabolic::*edit)(double, double),
                                                  double a, double b) {
  KxDbProfileEntityCurveParabolic m = mirrored();
  if ((m.*edit)(a, b) == 0) return 0;
  KxGeParabola p = m.parabola();
  p.mirrorVert(endStationElevation());
  set(p);
  return 1;
}

int KxDbProfileEntityCurveParabolic::setEndGradeByBlockType(double grade) {
  assertWriteEnabled();
  if (m_block[kBlockEndGrade] != 0) return 0;
  return mirroredEdit(&KxDbProfileEntityCurveParabolic::startGradeEdit, -grade, 0.0);
}
int KxDbProfileEntityCurveParabolic::setEndPointByBlockType(double station, double elevation) {
  assertWriteEnabled();
  if (m_block[kBlockEndPoint] != 0) return 0;
  return mirroredEdit(&KxDbProfileEntityCurveParabolic::startPointEdit,
                      2.0 * endStationElevation().x - station, elevation);
}
int KxDbProfileEntityCurveParabolic::setStartStationByBlockType(double station) {
  return setStartPointByBlockType(station, startStationElevation().y);
}
int KxDbProfileEntityCurveParabolic::setStartElevationByBlockType(double elevation) {
  return setStartPointByBlockType(startStationElevation().x, elevation);
}
int KxDbProfileEntityCurveParabolic::setEndStationByBlockType(double station) {
  return setEndPointByBlockType(station, endStationElevation().y);
}
int KxDbProfileEntityCurveParabolic::setEndElevationByBlockType(double elevation) {
  return setEndPointByBlockType(endStationElevation().x, elevation);
}

// --- predicates: the lock state alone ---

int KxDbProfileEntityCurveParabolic::enableRadius() const {
  const int* b = m_block;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  return b[kBlockRadius] == 0 && ((!sg && !eg) || (!(sg && eg && b[kBlockLengthProj] != 0) && !(sp && ep))) ? 1 : 0;
}
int KxDbProfileEntityCurveParabolic::enableLengthProj() const {
  const int* b = m_block;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  return b[kBlockLengthProj] == 0 && !(sg && eg && b[kBlockRadius] != 0) && !(sp && ep) ? 1 : 0;
}
int KxDbProfileEntityCurveParabolic::enableStartGrade() const {
  const int* b = m_block;
  const bool eg = b[kBlockEndGrade] != 0, lp = b[kBlockLengthProj] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (b[kBlockStartGrade] != 0) return 0;
  if (b[kBlockRadius] != 0) return !(lp && eg) && !(sp && ep) ? 1 : 0;
  return !(eg && sp && ep) ? 1 : 0;
}
int KxDbProfileEntityCurveParabolic::enableStartPoint() const {
  const int* b = m_block;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  if (b[kBlockStartPoint] != 0) return 0;
  return b[kBlockEndPoint] == 0 ||
                 (b[kBlockLengthProj] == 0 && ((!sg && !eg) || (b[kBlockRadius] == 0 && !(sg && eg))))
             ? 1
             : 0;
}
int KxDbProfileEntityCurveParabolic::enableEndGrade() const {
  if (m_block[kBlockEndGrade] != 0) return 0;
  return mirrored().enableStartGrade();
}
int KxDbProfileEntityCurveParabolic::enableEndPoint() const {
  if (m_block[kBlockEndPoint] != 0) return 0;
  return mirrored().enableStartPoint();
}

// --- area ---

double KxDbProfileEntityCurveParabolic::areaAt(double s1, double s2, double shift) const {
  if (s1 == s2) return 0.0;
  if (s1 > s2) std::swap(s1, s2);
  const double start = minStation(), end = maxStation();
  const double lo = std::min(start, end), hi = std::max(start, end);
  if (s1 >= hi || s2 <= lo) return 0.0;
  s1 = std::max(s1, lo);
  s2 = std::min(s2, hi);
  if (s1 == s2) return 0.0;
  // The piece over the range, raised by the shift, split at every crossing of
  // elevation zero so that the parts on the two sides add up unsigned.
  const KxGeParabola p = parabola();
  const auto y = [&](double s) { return p.pointAtLengthProj(s - m_start.x).y + shift; };
  const double a = (p.gradeOut() - p.gradeIn()) / (2.0 * m_L), bq = p.gradeIn(), c0 = m_start.y + shift;
  double cuts[4] = {s1, s2, s2, s2};
  int n = 1;
  if (a != 0.0 && PbFinite(a)) {
    const double disc = bq * bq - 4.0 * a * c0;
    if (disc > 0.0) {
      const double r = std::sqrt(disc);
      double roots[2] = {m_start.x + (-bq - r) / (2.0 * a), m_start.x + (-bq + r) / (2.0 * a)};
      std::sort(roots, roots + 2);
      for (double root : roots)
        if (root > s1 && root < s2) cuts[n++] = root;
    }
  } else if (bq != 0.0) {
    const double root = m_start.x - c0 / bq;
    if (root > s1 && root < s2) cuts[n++] = root;
  }
  cuts[n] = s2;
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    const double u = cuts[i], v = cuts[i + 1];
    if (v <= u) continue;
    const KxGeParabola piece(ZcGePoint2d(u, y(u)), ZcGePoint2d((u + v) / 2.0, y((u + v) / 2.0)), ZcGePoint2d(v, y(v)));
    total += std::fabs(PbSignedIntegral(piece));
  }
  return total;
}
