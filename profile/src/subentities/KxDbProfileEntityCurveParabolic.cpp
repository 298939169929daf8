// The parabolic curve: data, construction, derived values, the plain and the
// lock-aware edits with their predicates, the area and the filing.
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxPfViewMapping.h"
#include <primitives/KxDbFiling.h>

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

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveParabolic, L"KxDbProfileEntity", 33, 4, 3071,
                        L"KXDBPROFILEENTITYCURVEPARABOLIC", kxpfClassAppText(L"Примитив профиля - Парабола"))

KxDbProfileEntityCurveParabolic::KxDbProfileEntityCurveParabolic(const ZcGePoint2d& startPoint, double startGrade,
                                                                 double endGrade, double lengthProj)
    : m_g1(startGrade), m_g2(endGrade), m_L(lengthProj), m_start(startPoint) {}

// The points are sorted by station first, so the stored curve runs towards greater stations
// whichever end the caller passes first. p2 stays the middle point in both cases.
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
  // A vertical direction has no finite grade, so no parabola is built and the fields keep their
  // initial values.
  if (startDirection.x == 0.0) return;  // the default curve
  KxGeParabola p(start, startDirection, end);
  // A curve built from right to left is turned round before its values are read, so the grades and
  // the base point are those of travel towards greater stations.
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
  // The write assertion comes before the self-assignment test, so even assigning a curve to itself
  // needs it open for write.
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

// The grip records belong to the host's grips until it reports them deleted
// (gripStatus); only the list's own storage goes with the curve.
KxDbProfileEntityCurveParabolic::~KxDbProfileEntityCurveParabolic() = default;

KxDbProfileEntityCurveParabolic* KxDbProfileEntityCurveParabolic::clone() const {
  return new KxDbProfileEntityCurveParabolic(*this);
}

// Replaces the four geometry values as given, without checking them and without looking at the
// locks. Locks and segment count stay as they were. mirroredEdit relies on this to write back a
// result whose locks were already tested.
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
// Builds a fresh parabola from the stored values on each call. Changing the returned object does
// not change the curve until it is handed back through set().
KxGeParabola KxDbProfileEntityCurveParabolic::parabola() const {
  assertReadEnabled();
  return KxGeParabola(m_start, m_g1, m_g2, m_L);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the record format: both inherited parts, the version, start point,
  // two grades, length, segment count, then the locks in index order. dwgInFields reads in the
  // same sequence, so a change here needs the same change there. The status of the single writes
  // is not tested; the filer's status at the end reports for them.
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
  if (const Zcad::ErrorStatus es = dwgInFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Each field takes its value once it is read: a record cut short keeps what came before the cut.
  ZcGePoint2d start;
  if (const Zcad::ErrorStatus es = filer->readPoint2d(&start); es != Zcad::eOk) return es;
  m_start = start;
  for (double* field : {&m_g1, &m_g2, &m_L}) {
    double value = 0.0;
    if (const Zcad::ErrorStatus es = filer->readDouble(&value); es != Zcad::eOk) return es;
    *field = value;
  }
  std::uint32_t segments = 0;
  if (const Zcad::ErrorStatus es = filer->readUInt32(&segments); es != Zcad::eOk) return es;
  // The count was filed as 32 unsigned bits. Going back through a signed 32-bit value restores a
  // negative count: -1 is filed as 4294967295 and would stay that number where long has 64 bits.
  m_segmentCount = static_cast<long>(static_cast<std::int32_t>(segments));
  // The flags go straight into m_block and not through setBlockByType, so no lock is derived while
  // reading and the filed state comes back as it was, with each flag reduced to 0 or 1.
  for (int& flag : m_block) {
    int value = 0;
    if (const Zcad::ErrorStatus es = filer->readBoolean(&value); es != Zcad::eOk) return es;
    flag = value != 0 ? 1 : 0;
  }
  return filer->filerStatus();
}

// --- queries ---

double KxDbProfileEntityCurveParabolic::lengthProj() const {
  assertReadEnabled();
  return m_L;
}
// Length along the curve itself, read as the distance at parameter m_L, in contrast to lengthProj,
// which is measured along the station axis.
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
  // The end is not stored but derived. On a parabola the mean grade is the average of the two end
  // grades, so the rise is that average times the length. From (0, 10) with grades 0.04 and -0.02
  // over 100 the end is (100, 11). Any change to a grade, the length or the start therefore moves
  // the end too, unless the editing code compensates.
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
// Plain setter: it ignores the locks and keeps start, length and the other grade, so the end
// elevation moves. Raising the grade by 0.02 on a length of 100 lifts the end by 1.
// setStartGradeByBlockType is the edit that respects the locks.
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
  // The test compares grades along the direction of travel. Equal grades, a straight line, count
  // as not a crest.
  return m_g1 > m_g2 ? 1 : 0;
}
ZcGePoint2d KxDbProfileEntityCurveParabolic::middlePoint() const {
  // Halfway along the projection, not halfway along the arc.
  return parabola().pointAtLengthProj(m_L / 2.0);
}
ZcGePoint2d KxDbProfileEntityCurveParabolic::centerStationElevation() const { return parabola().center(); }

Zcad::ErrorStatus KxDbProfileEntityCurveParabolic::pointByStation(double station, ZcGePoint2d& point) const {
  const double t = station - startStationElevation().x;
  // The point is written even for a station off the curve, where it comes from the parabola at
  // that offset. Only the returned status tells whether the station lies on the curve.
  point = parabola().pointAtLengthProj(t);
  // The offset must have the same sign as the length, so that a curve with a negative length
  // accepts stations to the left of its start. Both ends are included.
  const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
  return sigma * t >= 0.0 && std::fabs(t) <= std::fabs(m_L) ? Zcad::eOk : Zcad::eInvalidInput;
}

double KxDbProfileEntityCurveParabolic::minStation() const { return startStationElevation().x; }
double KxDbProfileEntityCurveParabolic::maxStation() const { return startStationElevation().x + m_L; }

double KxDbProfileEntityCurveParabolic::minElevation() const {
  const ZcGePoint2d e = endStationElevation();
  double v = std::min(m_start.y, e.y);
  if (m_g1 != m_g2) {
    // The lowest point is an end unless the grade passes through zero between them. For a positive
    // length, tv is where that happens: grades -0.03 and 0.01 over 200 give 0.03 * 200 / 0.04 =
    // 150, where the curve is 2.25 below its start, while its end is only 2 below. Equal grades
    // are kept out because they would divide by zero.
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
    // Same turning point as in minElevation, now as a candidate for the highest one. Grades 0.04
    // and -0.02 over 100 put it at about 66.7, some 1.33 above the start, while the end is only 1
    // above.
    const double tv = -m_g1 * std::fabs(m_L) / (m_g2 - m_g1);
    const double sigma = m_L >= 0.0 ? 1.0 : -1.0;
    if (sigma * tv >= 0.0 && std::fabs(tv) <= std::fabs(m_L)) v = std::max(v, parabola().pointAtLengthProj(tv).y);
  }
  return v;
}

// The curve is not reversed: it keeps running the way it was built.
void KxDbProfileEntityCurveParabolic::flip() {}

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
  // Compares explicitly because a difference cut down to int would make 0.2 and 0.5 look equal.
  if (x == y) return 0;
  return x < y ? -1 : 1;
}

void KxDbProfileEntityCurveParabolic::getSampleAcadPointsByProj(int count, ZcArray<ZcGePoint3d>& points) const {
  ZcGePoint2dArray samples;
  parabola().getSamplePointsProj(count, samples);
  KxPfViewFrame view;
  // Without a view frame the samples cannot be turned into drawing coordinates. The method then
  // returns before clearing the output, so points keeps whatever the caller had in it.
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
  // The parameters do not depend on the view, so they are replaced before the frame is asked for;
  // points is replaced only once the frame is there.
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
  // The curve is trimmed or extended at its start: the new start grade is the old curve's grade at
  // offset d, and the end station and end grade stay. Grades 0.04 and -0.02 over 100 with d = 25
  // give a start grade of 0.025 and a length of 75. The grade must be computed before m_L is
  // reduced, as it divides by the old length. The end elevation follows the given start elevation.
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
  // The new end must lie to the right of the start; the negated form also refuses a not-a-number.
  // The new curve is then laid through the unchanged start, the old parabola's point at half the
  // new length and the new end, so both grades are computed anew.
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
  // A type outside the six lock slots reads as unlocked.
  return type >= 0 && type <= 5 ? m_block[type] : 0;
}

void KxDbProfileEntityCurveParabolic::setBlockByType(BlockType type, int locked) {
  assertWriteEnabled();
  if (type >= 0 && type <= 5) m_block[type] = locked;
  // Two fixed end points leave no freedom in the length, so its lock follows. They also fix the
  // mean grade, and a locked radius fixes the grade difference, which together settle both grades.
  // The rule runs on every call, so the length cannot be unlocked while both points are locked.
  // Derived locks are not withdrawn when a point is released later.
  if (m_block[kBlockStartPoint] != 0 && m_block[kBlockEndPoint] != 0) {
    m_block[kBlockLengthProj] = 1;
    if (m_block[kBlockRadius] != 0) m_block[kBlockStartGrade] = m_block[kBlockEndGrade] = 1;
  }
}

void KxDbProfileEntityCurveParabolic::apply(double g1, double g2, double length, bool keepEnd) {
  // With keepEnd the start is placed so that the end stays where it is; otherwise the start stays
  // and the end follows. The old end has to be read before the grades and length are overwritten,
  // since it is derived from them.
  if (keepEnd) {
    const ZcGePoint2d e = endStationElevation();
    m_start.set(e.x - length, e.y - (g1 + g2) * length / 2.0);
  }
  m_g1 = g1;
  m_g2 = g2;
  m_L = length;
}

// Every edit that would divide by zero (equal grades, a zero length or
// radius) or leave a curve of no length is refused: it would write an
// infinity or a not-a-number into the stored fields.
int KxDbProfileEntityCurveParabolic::setRadiusByBlockType(double k) {
  assertWriteEnabled();
  const int* b = m_block;
  // The radius value k used by these edits is signed, length / (start grade - end grade): positive
  // for a crest and negative for a sag when the length is positive.
  if (b[kBlockRadius] != 0 || k == 0.0 || !PbFinite(k) || m_L == 0.0) return 0;
  const double dy = endStationElevation().y - m_start.y;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  // With both grades free, length and rise are kept and the grades spread around the mean grade.
  // For length 100, rise 2 and k = 1000 they become 0.07 and -0.03, whose average still gives a
  // rise of 2. Neither end moves, which is why this case comes before the refusal for two locked
  // points.
  if (!sg && !eg) {
    const double g2 = dy / m_L - m_L / (2.0 * k);
    apply(g2 + m_L / k, g2, m_L, false);
    return 1;
  }
  if (ep && sp) return 0;
  // With both grades locked only the length can take up the new radius, so a locked length refuses
  // the edit. A locked end makes the start move instead.
  if (sg && eg) {
    if (b[kBlockLengthProj] != 0) return 0;
    const double length = (m_g1 - m_g2) * k;
    if (length == 0.0 || !PbFinite(length)) return 0;
    apply(m_g1, m_g2, length, ep);
    return 1;
  }
  // One grade is locked and the length is kept, so the other grade takes the whole change. That
  // alters the rise, and the end point that is not locked moves.
  if (eg)
    apply(m_g2 + m_L / k, m_g2, m_L, ep);
  else
    apply(m_g1, m_g1 - m_L / k, m_L, ep);
  return 1;
}

int KxDbProfileEntityCurveParabolic::setLengthProjectionByBlockType(double length) {
  assertWriteEnabled();
  const int* b = m_block;
  if (b[kBlockLengthProj] != 0 || length == 0.0 || !PbFinite(length)) return 0;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (sg && eg && b[kBlockRadius] != 0) return 0;
  if (sp && ep) return 0;
  // With both grades locked the radius absorbs the new length. In the cases below the present
  // radius is kept, even when it is not locked, and the grades change.
  if (sg && eg) {
    apply(m_g1, m_g2, length, ep);
    return 1;
  }
  if (m_g1 == m_g2 || m_L == 0.0) return 0;  // no radius to keep
  const double k = m_L / (m_g1 - m_g2);
  // Both rise and radius are kept. Grades 0.04 and -0.02 over 100 have k of about 1667 and a rise
  // of 1; a length of 200 gives 0.065 and -0.055, which again rise by 1.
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
  // The write assertion is left to the callers. The unnamed second parameter only gives this
  // method the signature that mirroredEdit expects.
  if (b[kBlockStartGrade] != 0 || !PbFinite(grade) || m_L == 0.0) return 0;
  const bool eg = b[kBlockEndGrade] != 0, r = b[kBlockRadius] != 0, lp = b[kBlockLengthProj] != 0;
  const bool sp = b[kBlockStartPoint] != 0, ep = b[kBlockEndPoint] != 0;
  if (r) {
    if (lp && eg) return 0;
    if (sp && ep) return 0;
    if (m_g1 == m_g2) return 0;  // no radius to keep
    const double k = m_L / (m_g1 - m_g2);
    // With the radius locked, a locked length makes the end grade shift along with the start
    // grade. Otherwise the end grade stays and the length adapts: grades 0.03 and -0.02 over 100
    // have k = 2000, so a start grade of 0.05 gives a length of 140.
    if (lp) {
      apply(grade, grade - m_L / k, m_L, ep);
    } else {
      const double length = k * (grade - m_g2);
      if (length == 0.0 || !PbFinite(length)) return 0;
      apply(grade, m_g2, length, ep);
    }
    return 1;
  }
  // The end grade is free, so it compensates and both end points stay. With a rise of 0.5 over
  // 100, a new start grade of 0.05 gives an end grade of 0.01 - 0.05 = -0.04.
  if (!eg) {
    const double dy = endStationElevation().y - m_start.y;
    apply(grade, 2.0 * dy / m_L - grade, m_L, false);
    return 1;
  }
  // The end grade is locked, so the rise has to change and one end point must be free to move.
  if (sp && ep) return 0;
  apply(grade, m_g2, m_L, ep);
  return 1;
}

int KxDbProfileEntityCurveParabolic::startPointEdit(double station, double elevation) {
  const int* b = m_block;
  if (b[kBlockStartPoint] != 0 || !PbFinite(station) || !PbFinite(elevation)) return 0;
  const ZcGePoint2d e = endStationElevation();
  // The start must stay left of the present end. This holds even when the end is free and would
  // move along.
  if (station >= e.x) return 0;
  // With a free end the whole curve is shifted, so no grade, length or radius changes and their
  // locks do not matter.
  if (b[kBlockEndPoint] == 0) {
    m_start.set(station, elevation);
    return 1;
  }
  if (b[kBlockLengthProj] != 0) return 0;
  const double length = e.x - station, dy = e.y - elevation;
  const bool sg = b[kBlockStartGrade] != 0, eg = b[kBlockEndGrade] != 0;
  double g1 = m_g1, g2 = m_g2;
  // The end is fixed, so the length changes. With both grades free the present radius is kept and
  // the grades are fitted to the new rise.
  if (!sg && !eg) {
    if (m_g1 == m_g2 || m_L == 0.0) return 0;
    const double k = m_L / (m_g1 - m_g2);
    g2 = dy / length - length / (2.0 * k);
    g1 = g2 + length / k;
  } else {
    // One locked grade leaves only the other to meet the new rise, so the radius has to be free.
    // With the end at (100, 11), the start moved to (20, 10) and a start grade locked at 0.04, the
    // end grade becomes 2 / 80 - 0.04 = -0.015.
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
  // Mirroring about the vertical line through the end turns the end into the start of the copy, so
  // the start edits can serve the end as well. Start and end locks are therefore swapped below,
  // while length and radius locks carry over unchanged.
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
  // The edit runs on the copy, so a refusal leaves this curve untouched.
  if ((m.*edit)(a, b) == 0) return 0;
  KxGeParabola p = m.parabola();
  // This curve has not been changed yet, so its end still gives the axis used in mirrored(), and
  // the second reflection brings the result back to its place. Calling set() first would move the
  // axis.
  p.mirrorVert(endStationElevation());
  set(p);
  return 1;
}

int KxDbProfileEntityCurveParabolic::setEndGradeByBlockType(double grade) {
  assertWriteEnabled();
  if (m_block[kBlockEndGrade] != 0) return 0;
  // Reflection reverses the sign of a grade, so the new end grade is passed negated as the copy's
  // start grade.
  return mirroredEdit(&KxDbProfileEntityCurveParabolic::startGradeEdit, -grade, 0.0);
}
int KxDbProfileEntityCurveParabolic::setEndPointByBlockType(double station, double elevation) {
  assertWriteEnabled();
  if (m_block[kBlockEndPoint] != 0) return 0;
  // The station is reflected about the present end; the elevation is not affected. With the end at
  // 100, a new end at 120 becomes a start at 80 on the copy.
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
  // This and the following predicates repeat the lock tests of the matching edit, so a changed
  // lock rule belongs in both places. They do not look at values: an enabled edit can still be
  // refused, for example for a zero length or for equal grades where the radius must be kept.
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
  // A free end allows a plain shift. Otherwise the length has to change, which needs either both
  // grades free, or one grade free together with the radius.
  return b[kBlockEndPoint] == 0 ||
                 (b[kBlockLengthProj] == 0 && ((!sg && !eg) || (b[kBlockRadius] == 0 && !(sg && eg))))
             ? 1
             : 0;
}
int KxDbProfileEntityCurveParabolic::enableEndGrade() const {
  if (m_block[kBlockEndGrade] != 0) return 0;
  // The copy has start and end locks swapped, so the start rule answers for the end. The test
  // above only spares building the copy.
  return mirrored().enableStartGrade();
}
int KxDbProfileEntityCurveParabolic::enableEndPoint() const {
  if (m_block[kBlockEndPoint] != 0) return 0;
  return mirrored().enableStartPoint();
}

// --- area ---

namespace {

// The area between one piece of the shifted curve and elevation zero. A piece
// that crosses the datum inside it is split there (the crossing read as lying
// on the datum) and its parts added unsigned.
double PbPieceArea(const KxGeParabola& piece, int crest, int depth) {
  ZcGePoint2dArray crossings;
  // The unit segment stands for the whole line of elevation zero, because the intersection extends
  // it.
  piece.intersectWith(ZcGeLineSeg2d(ZcGePoint2d::kOrigin, ZcGePoint2d::kOrigin + ZcGeVector2d::kXAxis), crossings,
                      ZcDb::kExtendArg);
  const ZcGePoint2d a = piece.basePoint(), b = piece.endPoint();
  const double near = 1e-9 * (1.0 + std::fabs(b.x - a.x));
  // Two crossings are split like one (the first, then the rest again): their
  // equal elevations would otherwise let the parts on the two sides of the
  // datum cancel, giving the net instead of the area.
  for (int i = 0; depth < 4 && i < crossings.length(); ++i) {
    const double tq = crossings[i].x - a.x;
    // Crossings at or beyond the ends of the piece are skipped, as splitting there would leave a
    // part with practically no length. The margin grows with the width of the piece, and depth
    // limits the repeated splitting.
    if (tq <= near || tq >= piece.lengthProj() - near) continue;
    const ZcGePoint2d q(crossings[i].x, 0.0);
    const KxGeParabola first(a, piece.pointAtLengthProj(tq / 2.0), q);
    // Each part is rebuilt from its ends and a middle point of the undivided piece. Bending keeps
    // its sense along a parabola, so the same crest flag serves both parts.
    const KxGeParabola second(q, piece.pointAtLengthProj((tq + piece.lengthProj()) / 2.0), b);
    return PbPieceArea(first, crest, depth + 1) + PbPieceArea(second, crest, depth + 1);
  }
  ZcGePoint2dArray samples;
  piece.getSamplePointsProj(3, samples);
  const double xa = samples[0].x, ya = samples[0].y, xb = samples[2].x, yb = samples[2].y;
  const double area = piece.area();
  const double triangle = std::fabs(xa - xb) * std::fabs(ya - yb) / 2.0;
  // The rectangle stands on the end nearer to the datum. Picking by the sign
  // of the first end alone takes the farther end when the piece starts on the
  // datum (a curve starting at elevation zero), a wrong area.
  const double rectangle = std::fabs(xa - xb) * std::min(std::fabs(ya), std::fabs(yb));
  // The side of the datum is read at the piece's middle: an end on the datum
  // that reads a rounding error below it would flip the segment's sign.
  const double ym = samples[1].y;
  const bool below = ym != 0.0 ? ym < 0.0 : (ya < 0.0 || yb < 0.0);
  // Rectangle and triangle together are the area under the chord; the segment between chord and
  // curve is then added or taken off. Above the datum a crest bulges away from it and adds: ends
  // at 10 and 14 over a width of 100 give 1000 + 200, and grades 0.10 and -0.02 add a segment of
  // 100, in all 1300. Below the datum the signs swap.
  if (crest == 0) return below ? rectangle + triangle + area : rectangle + triangle - area;
  return below ? rectangle + triangle - area : rectangle + triangle + area;
}

}  // namespace

double KxDbProfileEntityCurveParabolic::areaAt(double s1, double s2, double shift) const {
  if (s1 == s2) return 0.0;
  // The order of the two stations does not matter; the result is the same either way round.
  if (s1 > s2) std::swap(s1, s2);
  // The range is taken between the lower and the higher end station: for a
  // curve stored running towards smaller stations, testing it against the
  // start and the end station would answer 0 for a range that covers part
  // of the curve.
  const double lo = std::min(startStation(), endStation()), hi = std::max(startStation(), endStation());
  if (s1 >= hi || s2 <= lo) return 0.0;
  if (!(s1 > lo)) s1 = lo;
  if (!(s2 < hi)) s2 = hi;
  if (s1 == s2) return 0.0;
  ZcGePoint2d p1, p2, p3;
  // For a curve of positive length, rounding can put a bound clamped to the end a hair outside the
  // range that pointByStation accepts. The stored end point is used then.
  if (pointByStation(s1, p1) != Zcad::eOk) p1 = startStationElevation();
  if (pointByStation(s2, p2) != Zcad::eOk) p2 = endStationElevation();
  if (pointByStation((s1 + s2) / 2.0, p3) != Zcad::eOk) pointByStation((p1.x + p2.x) / 2.0, p3);
  // The shift moves the curve and not the datum, so a shift of -10 measures the area against
  // elevation 10. All three points need the same shift to keep the shape.
  p1.y += shift;
  p3.y += shift;
  p2.y += shift;
  // The piece runs towards greater stations; for a curve stored running to
  // smaller stations the piece's own grades decide crest or sag, since the
  // curve's grades, taken along its travel, name the other shape and would
  // take the segment's area off where it belongs on (a wrong area).
  const KxGeParabola piece(p1, p3, p2);
  return PbPieceArea(piece, m_L < 0.0 ? (piece.gradeIn() > piece.gradeOut() ? 1 : 0) : isCrest(), 0);
}
