// The asymmetric curve: data, construction, the two parabolas, the plain
// edits, extremes, the area and the filing.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include <primitives/KxDbFiling.h>

#include "KxPfViewFrame.h"
#include "KxGeParabola.h"
#include "KxPfClassText.h"

#include <db/DwgFiler.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

namespace {

// Extreme elevation of a parabola's end and, when it lies on it, its vertex.
double AsExtreme(const KxGeParabola& p, double v, bool wantMax) {
  // The running extreme comes in as v and goes out widened. The parabola's start is not tested
  // here, so the caller must already have it in v.
  const auto pick = [&](double y) { v = wantMax ? std::max(v, y) : std::min(v, y); };
  pick(p.endPoint().y);
  const double a = p.gradeIn(), b = p.gradeOut(), l = p.lengthProj();
  // Equal grades mean a straight line: it has no vertex, and the division below would be by zero.
  if (a != b) {
    // The grade runs linearly from a to b, so this is the offset from the start where it reaches
    // zero. With a = 0.02, b = -0.02 and l = 100, t = -0.02 * 100 / -0.04 = 50, the crest in the
    // middle.
    const double t = -a * std::fabs(l) / (b - a);
    const double sigma = l >= 0.0 ? 1.0 : -1.0;
    // The vertex counts only when it lies on the same side as the length and no farther than its
    // end. Otherwise it belongs to the extension of the parabola, not to the curve.
    if (sigma * t >= 0.0 && std::fabs(t) <= std::fabs(l)) pick(p.pointAtLengthProj(t).y);
  }
  return v;
}

}  // namespace

// The quoted DXF name identifies this class's records in saved drawings, so it must stay as it is
// for them to be read back.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveAsymmetric, L"KxDbProfileEntity", 33, 4, 3071,
                        L"KXDBPROFILEENTITYCURVEASYMMETRIC",
                        kxpfClassAppText(L"Примитив профиля - Асимметричная параболя"))

KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& startPoint, double startGrade,
                                                                   double shiftGrade, double endGrade,
                                                                   double lengthProj1, double lengthProj2)
    : m_g1(startGrade), m_gm(shiftGrade), m_g2(endGrade), m_L1(lengthProj1), m_L2(lengthProj2),
      m_start(startPoint) {}

// The points may come in any order. After sorting by station the first three fix the first
// parabola, the third becomes the shift point, and the fourth fixes the end.
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& p1, const ZcGePoint2d& p2,
                                                                   const ZcGePoint2d& p3, const ZcGePoint2d& p4) {
  ZcGePoint2d p[4] = {p1, p2, p3, p4};
  std::sort(std::begin(p), std::end(p), [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x < b.x; });
  const KxGeParabola first(p[0], p[1], p[2]);
  m_start = first.basePoint();
  m_g1 = first.gradeAtParam(0.0);
  m_gm = first.gradeAtParam(first.lengthProj());
  m_L1 = first.lengthProj();
  // shiftPoint works from m_start, m_L1, m_g1 and m_gm, so all four must be set before this call.
  const ZcGePoint2d s = shiftPoint();
  ZcGeVector2d d(1.0, (m_L1 >= 0.0 ? 1.0 : -1.0) * m_gm);
  d.normalize();
  // A fourth point at the shift station leaves the second parabola no length
  // to divide by: its end grade would be infinite and the end point not a
  // number (a curve corrupted from valid points). It takes the unit second
  // part.
  if (d.x != 0.0 && p[3].x != s.x) {
    m_L2 = p[3].x - s.x;
    // The mean of the two grades times the length gives the rise, solved here for the end grade.
    // With length 100, rise 1 and shift grade 0.03, the end grade is 2 * 1 / 100 - 0.03 = -0.01.
    m_g2 = 2.0 * (p[3].y - s.y) / m_L2 - d.y / d.x;
  } else {
    m_L2 = 1.0;
    m_g2 = 1.0;
  }
}

// The direction applies to the point with the lowest station after sorting, which need not be the
// one passed as start. The middle point ends the first parabola and the last one ends the curve.
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const ZcGePoint2d& start,
                                                                   const ZcGeVector2d& startDirection,
                                                                   const ZcGePoint2d& second,
                                                                   const ZcGePoint2d& third) {
  ZcGePoint2d p[3] = {start, second, third};
  std::sort(std::begin(p), std::end(p), [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x < b.x; });
  KxGeParabola first;
  if (startDirection.x != 0.0) {
    const double gradeIn = startDirection.y / startDirection.x;
    const double length = p[1].x - p[0].x;
    // The outgoing grade follows from the rise and the incoming grade. A rise of 2 over 100
    // entered at 0.05 leaves at 2 * 2 / 100 - 0.05 = -0.01.
    first = KxGeParabola(p[0], gradeIn, 2.0 * (p[1].y - p[0].y) / length - gradeIn, length);
  }
  set(first, p[2]);
}

// The end must lie past the first parabola's end station, or set refuses and the fields stay as
// they were initialised.
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const KxGeParabola& first,
                                                                   const ZcGePoint2d& end) {
  set(first, end);
}

// The end grade is turned into an end point, from which set works the same grade out again. As set
// refuses an end that is not past the shift point, lengthProj2 must be positive here, unlike in
// the set overload that takes a length and a grade.
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const KxGeParabola& first, double lengthProj2,
                                                                   double endGrade) {
  const ZcGePoint2d s = first.endPoint();
  const double gm = first.gradeOut();
  set(first, ZcGePoint2d(s.x + lengthProj2, s.y + gm * lengthProj2 + (endGrade - gm) * lengthProj2 / 2.0));
}

// The base part brings along the owner view, the profile and the segment indices, so a copy of a
// profile's sub-entity still counts as the same part in isSamePartProfileEntity.
KxDbProfileEntityCurveAsymmetric::KxDbProfileEntityCurveAsymmetric(const KxDbProfileEntityCurveAsymmetric& other)
    : KxDbProfileEntity(other), m_g1(other.m_g1), m_gm(other.m_gm), m_g2(other.m_g2), m_L1(other.m_L1),
      m_L2(other.m_L2), m_start(other.m_start), m_segmentCount(other.m_segmentCount) {}

KxDbProfileEntityCurveAsymmetric& KxDbProfileEntityCurveAsymmetric::operator=(
    const KxDbProfileEntityCurveAsymmetric& other) {
  // The check comes before the self test, so even assigning the curve to itself needs it open for
  // write.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbProfileEntity::operator=(other);
  m_g1 = other.m_g1;
  m_gm = other.m_gm;
  m_g2 = other.m_g2;
  m_L1 = other.m_L1;
  m_L2 = other.m_L2;
  m_start = other.m_start;
  m_segmentCount = other.m_segmentCount;
  return *this;
}

// The grip records belong to the host's grips until it reports them deleted
// (gripStatus); only the list's own storage goes with the curve.
KxDbProfileEntityCurveAsymmetric::~KxDbProfileEntityCurveAsymmetric() = default;

// The result is a new object that is not added to a view's list here; the caller takes it over.
KxDbProfileEntityCurveAsymmetric* KxDbProfileEntityCurveAsymmetric::clone() const {
  return new KxDbProfileEntityCurveAsymmetric(*this);
}

// Both parabolas are built afresh from the stored values on every call. Editing the returned
// object does not change the curve; the change has to go back through set.
KxGeParabola KxDbProfileEntityCurveAsymmetric::parabola1() const {
  assertReadEnabled();
  return KxGeParabola(m_start, m_g1, m_gm, m_L1);
}
KxGeParabola KxDbProfileEntityCurveAsymmetric::parabola2() const {
  assertReadEnabled();
  return KxGeParabola(shiftPoint(), m_gm, m_g2, m_L2);
}
ZcGePoint2d KxDbProfileEntityCurveAsymmetric::shiftPoint() const {
  assertReadEnabled();
  // The rise is the length times the mean grade. From (100, 50) with grades 0.04 and 0.02 over
  // 100, the point is (200, 50 + 4 - 1) = (200, 53).
  return ZcGePoint2d(m_start.x + m_L1, m_start.y + m_g1 * m_L1 + (m_gm - m_g1) * m_L1 / 2.0);
}

// Replaces the first parabola and refits the second to reach the given end. Most point edits below
// finish here, so its answer is theirs: 1 when done, 0 when refused.
int KxDbProfileEntityCurveAsymmetric::set(const KxGeParabola& first, const ZcGePoint2d& end) {
  assertWriteEnabled();
  // Tested before the first write, so a refusal leaves the curve untouched. Past this line the
  // second part has a length to divide by.
  if (end.x <= first.endPoint().x) return 0;
  m_start = first.basePoint();
  m_L1 = first.lengthProj();
  m_g1 = first.gradeAtParam(0.0);
  m_gm = first.gradeAtParam(m_L1);
  // The second parabola leaves the shift point with the grade there and
  // passes through the end point.
  const ZcGePoint2d s = shiftPoint();
  ZcGeVector2d d(1.0, (m_L1 >= 0.0 ? 1.0 : -1.0) * m_gm);
  d.normalize();
  if (d.x != 0.0) {
    m_L2 = end.x - s.x;
    m_g2 = 2.0 * (end.y - s.y) / m_L2 - d.y / d.x;
  } else {
    m_L2 = 1.0;
    m_g2 = 1.0;
  }
  return 1;
}

// Takes the values as given, with no test and no refusal. The end point is not kept but follows
// from the new length and grade.
void KxDbProfileEntityCurveAsymmetric::set(const KxGeParabola& first, double lengthProj2, double endGrade) {
  assertWriteEnabled();
  m_start = first.basePoint();
  m_g1 = first.gradeAtParam(0.0);
  m_gm = first.gradeAtParam(first.lengthProj());
  m_L1 = first.lengthProj();
  m_L2 = lengthProj2;
  m_g2 = endGrade;
}

// The first parabola is refitted through the old start, its old middle sample and the new point,
// so the start grade can change too. The end point stays.
int KxDbProfileEntityCurveAsymmetric::setShiftPoint(const ZcGePoint2d& point) {
  ZcGePoint2dArray first, second;
  parabola1().getSamplePointsProj(3, first);
  parabola2().getSamplePointsProj(3, second);
  // A curve whose lengths are not numbers (read so from a damaged drawing)
  // gives no samples: reading them would run past the arrays.
  if (first.length() < 3 || second.length() < 3) return 0;
  // A point outside the curve's stations is not taken over; the curve is then rebuilt from its own
  // samples, and the answer is still that of set.
  if (point.x > first[0].x && point.x < second[2].x) first[2] = point;
  return set(KxGeParabola(first[0], first[1], first[2]), endStationElevation());
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The sub-entity base's fields follow the style curve's and precede this class's own version
  // number. dwgInFields reads in this same order, so a change to one needs the same change in the
  // other.
  if (const Zcad::ErrorStatus es = dwgOutFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writePoint2d(m_start);
  filer->writeDouble(m_g1);
  filer->writeDouble(m_gm);
  filer->writeDouble(m_g2);
  filer->writeDouble(m_L1);
  filer->writeDouble(m_L2);
  // The count is filed in 32 bits, whatever the width of long on the platform.
  filer->writeUInt32(static_cast<std::uint32_t>(m_segmentCount));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileEntityCurveAsymmetric::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = dwgInFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Each field takes its value once it is read: a record cut short keeps what came before the cut.
  ZcGePoint2d start;
  if (const Zcad::ErrorStatus es = filer->readPoint2d(&start); es != Zcad::eOk) return es;
  m_start = start;
  for (double* field : {&m_g1, &m_gm, &m_g2, &m_L1, &m_L2}) {
    double value = 0.0;
    if (const Zcad::ErrorStatus es = filer->readDouble(&value); es != Zcad::eOk) return es;
    *field = value;
  }
  std::uint32_t segments = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&segments); es != Zcad::eOk) return es;
  // Going through the signed 32-bit type brings a negative count back as it was: -1 is filed as
  // 4294967295 and would stay that where long has 64 bits.
  m_segmentCount = static_cast<long>(static_cast<std::int32_t>(segments));
  return filer->filerStatus();
}

// --- queries and plain edits ---

double KxDbProfileEntityCurveAsymmetric::lengthProj() const {
  assertReadEnabled();
  return m_L1 + m_L2;
}
double KxDbProfileEntityCurveAsymmetric::lengthProj1() const {
  assertReadEnabled();
  return m_L1;
}
double KxDbProfileEntityCurveAsymmetric::lengthProj2() const {
  assertReadEnabled();
  return m_L2;
}
double KxDbProfileEntityCurveAsymmetric::lengthFull() const {
  double a = 0.0, b = 0.0;
  // Each parabola measures from its own start, so its full projected length is the parameter that
  // gives its whole length along the curve.
  parabola1().getDistAtParam(m_L1, a, 0);
  parabola2().getDistAtParam(m_L2, b, 0);
  return a + b;
}
ZcGePoint2d KxDbProfileEntityCurveAsymmetric::startStationElevation() const {
  assertReadEnabled();
  return m_start;
}
// The end is not stored but derived from the shift point by the same mean-grade rule. A change to
// the start, a length or a grade therefore moves it.
ZcGePoint2d KxDbProfileEntityCurveAsymmetric::endStationElevation() const {
  const ZcGePoint2d s = shiftPoint();
  return ZcGePoint2d(s.x + m_L2, s.y + m_gm * m_L2 + (m_g2 - m_gm) * m_L2 / 2.0);
}
double KxDbProfileEntityCurveAsymmetric::startGrade() const {
  assertReadEnabled();
  return m_g1;
}
double KxDbProfileEntityCurveAsymmetric::endGrade() const {
  assertReadEnabled();
  return m_g2;
}
// The start, both lengths and the shift grade stay, so the shift point and the end move up or down
// together. Raising the grade by 0.01 with a first length of 100 lifts both by 0.5.
int KxDbProfileEntityCurveAsymmetric::setStartGrade(double grade) {
  assertWriteEnabled();
  m_g1 = grade;
  return 1;
}
// Only the end elevation moves, by half the change in grade times the second length.
int KxDbProfileEntityCurveAsymmetric::setEndGrade(double grade) {
  assertWriteEnabled();
  m_g2 = grade;
  return 1;
}
double KxDbProfileEntityCurveAsymmetric::minStation() const { return startStationElevation().x; }
double KxDbProfileEntityCurveAsymmetric::maxStation() const { return startStationElevation().x + lengthProj(); }
// The start elevation seeds the search; the first parabola adds the shift point and its vertex,
// the second adds the end and its vertex. The shift point thus covers the second parabola's
// untested start.
double KxDbProfileEntityCurveAsymmetric::minElevation() const {
  return AsExtreme(parabola2(), AsExtreme(parabola1(), startStationElevation().y, false), false);
}
double KxDbProfileEntityCurveAsymmetric::maxElevation() const {
  return AsExtreme(parabola2(), AsExtreme(parabola1(), startStationElevation().y, true), true);
}

// The curve is not reversed: it keeps running the way it was built.
void KxDbProfileEntityCurveAsymmetric::flip() {}

// The distance is taken in station and elevation units, without the view's scaling, against the
// host's global point tolerance. Touching either parabola is enough, and the second argument is
// ignored.
int KxDbProfileEntityCurveAsymmetric::isOn(const ZcGePoint2d& point, int) const {
  const double tol = ZcGeContext::gTol.equalPoint();
  const KxGeParabola a = parabola1(), b = parabola2();
  return point.distanceTo(a.closestPointTo(point, 0)) <= tol || point.distanceTo(b.closestPointTo(point, 0)) <= tol
             ? 1
             : 0;
}

long KxDbProfileEntityCurveAsymmetric::segmentCount() const {
  assertReadEnabled();
  return m_segmentCount;
}
void KxDbProfileEntityCurveAsymmetric::setSegmentCount(long count) {
  assertWriteEnabled();
  m_segmentCount = count;
}

int KxDbProfileEntityCurveAsymmetric::setStartStationElevation(const ZcGePoint2d& point) {
  return setStartStationElevation(point.x, point.y);
}
// Moves the start while the end point stays where it is. The offset d from the old start decides
// which of the two parabolas gets cut.
int KxDbProfileEntityCurveAsymmetric::setStartStationElevation(double station, double elevation) {
  assertWriteEnabled();
  const double d = station - m_start.x;
  if (d >= m_L1 + m_L2) return 0;
  // Taken before set overwrites the fields that the end is derived from.
  const ZcGePoint2d e = endStationElevation();
  // The result is set's: a curve whose second length is not positive (as
  // its constructor stores it) has its end at or before the new first
  // parabola's end, set refuses and nothing changes, which answering 1 would
  // report as done (a failure reported as success).
  if (d < m_L1) {
    const KxGeParabola p1 = parabola1();
    // The shift station and shift grade stay, and the first part runs from the new start. With
    // m_L1 = 100 and d = 30 it is 70 long; a negative d makes it longer.
    KxDbProfileEntityCurveParabolic temp(ZcGePoint2d(station, elevation), p1.gradeAtParam(d), m_gm, m_L1 - d);
    return set(temp.parabola(), e);
  }
  // The start has passed the old shift point, so a new one goes halfway between it and the end.
  // With lengths 100 and 80 and d = 120, h = (20 + 80) / 2 = 50: start at 120, shift at 150, end
  // at 180.
  const double h = ((d - m_L1) + m_L2) / 2.0;
  const double sigma2 = m_L2 >= 0.0 ? 1.0 : -1.0;
  if (sigma2 * h < 0.0 || std::fabs(h) > std::fabs(m_L2)) return 0;
  const KxGeParabola p2 = parabola2();
  KxDbProfileEntityCurveParabolic temp(p2);
  temp.setEndStationElevation(p2.pointAtLengthProj(h));
  temp.setStartStationElevation(station, elevation);
  return set(temp.parabola(), e);
}
int KxDbProfileEntityCurveAsymmetric::setStartStation(double station) {
  return setStartStationElevation(station, startStationElevation().y);
}
// With positive lengths the shift point moves by the same amount and the end grade makes up for
// it. Raising the start by 1 with a second length of 100 lowers the end grade by 0.02.
int KxDbProfileEntityCurveAsymmetric::setStartElevation(double elevation) {
  return setStartStationElevation(startStationElevation().x, elevation);
}
int KxDbProfileEntityCurveAsymmetric::setEndStationElevation(const ZcGePoint2d& point) {
  return setEndStationElevation(point.x, point.y);
}
int KxDbProfileEntityCurveAsymmetric::setEndStationElevation(double station, double elevation) {
  assertWriteEnabled();
  const double d = station - m_start.x;
  if (d <= 0.0) return 0;
  // Past the shift station the first parabola is kept whole and only the second is refitted.
  if (d > m_L1) return set(parabola1(), ZcGePoint2d(station, elevation));
  // The new end cuts into the first parabola, which is kept only up to half the new length,
  // leaving the other half for a second part. With m_L1 = 100 and d = 60, both parts are 30 long.
  const KxGeParabola half(m_start, m_g1, parabola1().gradeAtParam(d / 2.0), d / 2.0);
  return set(half, ZcGePoint2d(station, elevation));
}
// The end keeps its elevation; it does not slide along the curve.
int KxDbProfileEntityCurveAsymmetric::setEndStation(double station) {
  return setEndStationElevation(station, endStationElevation().y);
}
int KxDbProfileEntityCurveAsymmetric::setEndElevation(double elevation) {
  return setEndStationElevation(endStationElevation().x, elevation);
}

void KxDbProfileEntityCurveAsymmetric::getSampleAcadPointsFormParabola1ByProj(int count,
                                                                             ZcArray<ZcGePoint3d>& points) const {
  KxDbProfileEntityCurveParabolic temp(parabola1());
  // The temporary curve needs this curve's view, because the samples are wanted as drawing points
  // and not as stations and elevations.
  temp.setOwnerView(ownerView());
  temp.getSampleAcadPointsByProj(count, points);
}
void KxDbProfileEntityCurveAsymmetric::getSampleAcadPointsFormParabola2ByProj(int count,
                                                                             ZcArray<ZcGePoint3d>& points) const {
  KxDbProfileEntityCurveParabolic temp(parabola2());
  temp.setOwnerView(ownerView());
  temp.getSampleAcadPointsByProj(count, points);
}

// Stations may come in either order and give the same sign, and whatever lies outside the curve is
// cut off. The shift value goes unchanged to both parabolas.
double KxDbProfileEntityCurveAsymmetric::areaAt(double s1, double s2, double shift) const {
  if (s1 == s2) return 0.0;
  if (s1 > s2) std::swap(s1, s2);
  if (s1 >= endStation() || s2 <= startStation()) return 0.0;
  // Written as a negation so that a station that is not a number also falls back to the curve's
  // own limit.
  if (!(s1 > startStation())) s1 = startStation();
  if (!(s2 < endStation())) s2 = endStation();
  // Each parabola answers for its side of the shift station.
  double m = shiftPoint().x;
  // The dividing station is moved into the range, which leaves one side empty when the range lies
  // on one parabola. With the shift at 200, 150 to 250 splits at 200, while 210 to 250 gives m =
  // 210 and only the second parabola counts.
  if (s1 > m) m = s1;
  if (!(s2 > m)) m = s2;
  if (s1 == s2) return 0.0;
  double area = 0.0;
  if (s1 < m) area += KxDbProfileEntityCurveParabolic(parabola1()).areaAt(s1, m, shift);
  if (s2 > m) area += KxDbProfileEntityCurveParabolic(parabola2()).areaAt(m, s2, shift);
  return area;
}
