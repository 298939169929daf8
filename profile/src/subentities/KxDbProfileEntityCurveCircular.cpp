// The circular curve: its data, conventions (angles, direction, crest and
// sag), derived values, lock rules, filing and the profile queries.
#include "KxDbProfileEntityCurveCircular.h"
#include "KxPfViewMapping.h"
#include <primitives/KxDbFiling.h>

#include "KxPfViewFrame.h"
#include "KxPfClassText.h"

#include <db/DwgFiler.h>
#include <dbent/Arc.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCcPi = std::numbers::pi;

// Direction of a radius vector, counter-clockwise from the station axis.
double CcAngleOf(const ZcGePoint2d& center, const ZcGePoint2d& p) {
  // acos covers only the upper half, 0 to pi, so a point below the centre is mirrored into the
  // lower half: straight down gives acos(0) = pi / 2 and then 3 pi / 2. Rounding can push the
  // quotient slightly past 1, where acos has no value, hence the clamp. A point on the centre has
  // no direction and gets 0.
  const ZcGeVector2d v = p - center;
  const double length = v.length();
  if (length == 0.0) return 0.0;
  const double a = std::acos(std::clamp(v.x / length, -1.0, 1.0));
  return center.y > p.y ? 2.0 * kCcPi - a : a;
}

}  // namespace

ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityCurveCircular, L"KxDbProfileEntity", 33, 4, 3071,
                        L"KxDbProfileEntityCurveCircular", kxpfClassAppText(L"Примитив профиля - Круговая кривая"))

KxDbProfileEntityCurveCircular::KxDbProfileEntityCurveCircular() : m_start(0, 0), m_end(0, 0), m_center(0, 0) {}

KxDbProfileEntityCurveCircular::KxDbProfileEntityCurveCircular(const ZcGeCircArc2d& arc)
    : m_start(arc.startPoint()), m_end(arc.endPoint()), m_center(arc.center()), m_clockWise(arc.isClockWise() ? 1 : 0) {}

// Builds the curve from angles in radians, counter-clockwise from the station axis. Only the three
// points are kept; radius and angles are worked out from them again whenever they are asked for.
KxDbProfileEntityCurveCircular::KxDbProfileEntityCurveCircular(const ZcGePoint2d& center, double radius,
                                                               double startAngle, double endAngle, int clockWise)
    : m_center(center), m_clockWise(clockWise), m_segmentCount(10) {
  m_start = center + ZcGeVector2d(std::cos(startAngle), std::sin(startAngle)) * radius;
  m_end = center + ZcGeVector2d(std::cos(endAngle), std::sin(endAngle)) * radius;
}

// The list of grip records is left out on purpose: the records are freed through the curve that
// made them, and a second list with the same pointers would free them twice.
KxDbProfileEntityCurveCircular::KxDbProfileEntityCurveCircular(const KxDbProfileEntityCurveCircular& other)
    : KxDbProfileEntity(other), m_start(other.m_start), m_end(other.m_end), m_center(other.m_center),
      m_clockWise(other.m_clockWise), m_segmentCount(other.m_segmentCount) {
  std::copy(std::begin(other.m_block), std::end(other.m_block), std::begin(m_block));
}

KxDbProfileEntityCurveCircular& KxDbProfileEntityCurveCircular::operator=(const KxDbProfileEntityCurveCircular& other) {
  assertWriteEnabled();
  // The write check comes first, so even assigning a curve to itself requires it to be open for
  // writing.
  if (this == &other) return *this;
  KxDbProfileEntity::operator=(other);
  m_start = other.m_start;
  m_end = other.m_end;
  m_center = other.m_center;
  m_clockWise = other.m_clockWise;
  m_segmentCount = other.m_segmentCount;
  std::copy(std::begin(other.m_block), std::end(other.m_block), std::begin(m_block));
  return *this;
}

// The grip records are freed when the host reports its grips deleted
// (gripStatus); only the list's own storage goes with the curve.
KxDbProfileEntityCurveCircular::~KxDbProfileEntityCurveCircular() = default;

KxDbProfileEntityCurveCircular* KxDbProfileEntityCurveCircular::clone() const {
  return new KxDbProfileEntityCurveCircular(*this);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = dwgOutFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  // From here the order is fixed by dwgInFields: version, start, end, centre, direction, segment
  // count and six lock flags. A change to it needs a new version number, or existing records would
  // be read wrongly.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  filer->writePoint2d(m_center);
  filer->writeBoolean(m_clockWise);
  // Filed with a fixed width of 32 bits, because the size of long differs between platforms.
  filer->writeInt32(static_cast<std::int32_t>(m_segmentCount));
  for (int flag : m_block) filer->writeBoolean(flag);
  return filer->filerStatus();
}

// Field by field: a record that fails part way keeps what was read before
// the failure; a version other than 1 reads nothing of its own.
Zcad::ErrorStatus KxDbProfileEntityCurveCircular::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = dwgInFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  // Only the current layout is read: an older or newer record gives a proxy.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kProxy,
                                                      kCurrentVersionNumber);
      es != Zcad::eOk)
    return es;
  for (ZcGePoint2d* point : {&m_start, &m_end, &m_center}) {
    // Read into a local first, so a failed read cannot leave half a point in the member.
    ZcGePoint2d p;
    if (const Zcad::ErrorStatus es = filer->readPoint2d(&p); es != Zcad::eOk) return es;
    *point = p;
  }
  int clockWise = 0;
  if (const Zcad::ErrorStatus es = filer->readBoolean(&clockWise); es != Zcad::eOk) return es;
  // Any nonzero value becomes 1 on reading, so a direction set as 2 comes back as 1 after a save.
  m_clockWise = clockWise != 0 ? 1 : 0;
  std::int32_t segments = 0;
  if (const Zcad::ErrorStatus es = filer->readInt32(&segments); es != Zcad::eOk) return es;
  m_segmentCount = segments;
  for (int& flag : m_block) {
    int value = 0;
    if (const Zcad::ErrorStatus es = filer->readBoolean(&value); es != Zcad::eOk) return es;
    flag = value != 0 ? 1 : 0;
  }
  return filer->filerStatus();
}

// --- data and derived values ---

ZcGePoint2d KxDbProfileEntityCurveCircular::startStationElevation() const {
  assertReadEnabled();
  return m_start;
}
ZcGePoint2d KxDbProfileEntityCurveCircular::endStationElevation() const {
  assertReadEnabled();
  return m_end;
}
ZcGePoint2d KxDbProfileEntityCurveCircular::centerStationElevation() const {
  assertReadEnabled();
  return m_center;
}
double KxDbProfileEntityCurveCircular::radius() const {
  assertReadEnabled();
  // Measured to the start point alone. The end point is taken to lie at the same distance, so code
  // that moves one of the three points has to keep them on one circle.
  return m_center.distanceTo(m_start);
}
int KxDbProfileEntityCurveCircular::isClockWise() const {
  assertReadEnabled();
  return m_clockWise;
}
long KxDbProfileEntityCurveCircular::segmentCount() const {
  assertReadEnabled();
  return m_segmentCount;
}
int KxDbProfileEntityCurveCircular::blockByType(BlockType type) const {
  assertReadEnabled();
  return type >= 0 && type < 6 ? m_block[type] : 0;
}
double KxDbProfileEntityCurveCircular::lengthProj() const {
  assertReadEnabled();
  // The distance between the ends along the station axis, without sign, so it is the same for both
  // directions of travel. It is 0 when the start and end coincide.
  return std::fabs(m_end.x - m_start.x);
}
double KxDbProfileEntityCurveCircular::lengthFull() const { return radius() * totalAngle(); }
double KxDbProfileEntityCurveCircular::startAngle() const {
  assertReadEnabled();
  return CcAngleOf(m_center, m_start);
}
double KxDbProfileEntityCurveCircular::endAngle() const {
  assertReadEnabled();
  return CcAngleOf(m_center, m_end);
}

// The angle swept from start to end in the direction of travel. A negative difference means that
// the arc passes the zero angle and a full turn is added: counter-clockwise from 350 to 10 degrees
// gives -340 + 360 = 20. Equal angles are read as a full circle, not as an empty arc.
double KxDbProfileEntityCurveCircular::totalAngle() const {
  const double a = startAngle(), b = endAngle();
  if (a == b) return 2.0 * kCcPi;
  double t = m_clockWise != 0 ? a - b : b - a;
  if (t < 0.0) t += 2.0 * kCcPi;
  return t;
}

// A crest is an arc over the top of its circle. The two directions treat pi differently: leaving
// the leftmost point clockwise goes up and over, so pi counts as a crest there, while leaving it
// counter-clockwise goes down into a sag. Equal angles, a full circle, count as a sag.
int KxDbProfileEntityCurveCircular::isCrest() const {
  const double a = startAngle(), b = endAngle();
  if (m_clockWise == 0) return a < b && a < kCcPi ? 1 : 0;
  return a > b && a <= kCcPi ? 1 : 0;
}

// Accepts an arc of at most half a circle with both ends in the same half, so that each station
// has one elevation. An angle of 0 also closes the lower half, standing for a full turn. Clockwise
// from 30 to 330 degrees sweeps only 60 but crosses the horizontal diameter, and is refused.
int KxDbProfileEntityCurveCircular::isCurveEnable() const {
  const double a = startAngle(), b = endAngle();
  if (totalAngle() > kCcPi) return 0;
  if (a <= kCcPi && b <= kCcPi) return 1;
  return (a >= kCcPi || a == 0.0) && (b >= kCcPi || b == 0.0) ? 1 : 0;
}

ZcGePoint2d KxDbProfileEntityCurveCircular::middlePoint() const {
  const double a = startAngle(), b = endAngle();
  // The plain mean is wrong by half a turn when the arc passes the zero angle: for 350 to 10
  // degrees counter-clockwise it gives 180, and adding 180 leads to the true middle at 360. The
  // start radius is then rotated, which keeps the point on the circle.
  double m = (a + b) / 2.0;
  if ((m_clockWise == 0 && b < a) || (m_clockWise != 0 && b > a)) m += kCcPi;
  ZcGeVector2d r = m_start - m_center;
  r.rotateBy(m - a);
  return m_center + r;
}

// The unit tangent at the start, pointing away from the arc. Of the two perpendiculars to the
// radius, the one within a right angle of the middle point leads into the arc and is reversed.
// endTangent follows the same rule, so the two point outwards at opposite ends.
ZcGeVector2d KxDbProfileEntityCurveCircular::startTangent() const {
  ZcGeVector2d v(-(m_start.y - m_center.y), m_start.x - m_center.x);
  if (v.angleTo(middlePoint() - m_center) < kCcPi / 2.0) v = -v;
  return v.normal();
}

ZcGeVector2d KxDbProfileEntityCurveCircular::endTangent() const {
  ZcGeVector2d v(-(m_end.y - m_center.y), m_end.x - m_center.x);
  if (v.angleTo(middlePoint() - m_center) < kCcPi / 2.0) v = -v;
  return v.normal();
}

// The grade along the travel, not along growing station. The tangent points back out of the arc,
// so its rise changes sign here but not in endGrade: on a crest from 135 to 45 degrees clockwise
// the start gives 1 and the end -1. A vertical tangent has no finite grade and gives 0.
double KxDbProfileEntityCurveCircular::startGrade() const {
  assertReadEnabled();
  const ZcGeVector2d t = startTangent();
  return t.x == 0.0 ? 0.0 : -t.y / std::fabs(t.x);
}

double KxDbProfileEntityCurveCircular::endGrade() const {
  assertReadEnabled();
  const ZcGeVector2d t = endTangent();
  return t.x == 0.0 ? 0.0 : t.y / std::fabs(t.x);
}

int KxDbProfileEntityCurveCircular::extremum(ZcGePoint2d& point) const {
  assertReadEnabled();
  const int crest = isCrest();
  // The point is written even when the answer is 0, as the top or bottom of the full circle. The
  // return value says whether the arc reaches it, so callers have to test that before using the
  // point.
  point = m_center + ZcGeVector2d(0.0, radius() * (crest != 0 ? 1.0 : -1.0));
  const double a = startAngle(), b = endAngle();
  if (m_clockWise == 0) {
    // The top sits at pi / 2 and must lie strictly between the ends. A crest that ends exactly
    // there answers 0, and the end point itself then supplies the highest elevation.
    if (crest != 0) return a < kCcPi / 2.0 && b > kCcPi / 2.0 ? 1 : 0;
    return a < 3.0 * kCcPi / 2.0 && (b > 3.0 * kCcPi / 2.0 || a == 0.0) ? 1 : 0;
  }
  if (crest != 0) return a > kCcPi / 2.0 && b < kCcPi / 2.0 ? 1 : 0;
  return (a > 3.0 * kCcPi / 2.0 || a == 0.0) && b < 3.0 * kCcPi / 2.0 ? 1 : 0;
}

double KxDbProfileEntityCurveCircular::minStation() const {
  assertReadEnabled();
  return std::min(m_start.x, m_end.x);
}
double KxDbProfileEntityCurveCircular::maxStation() const {
  assertReadEnabled();
  return std::max(m_start.x, m_end.x);
}
double KxDbProfileEntityCurveCircular::minElevation() const {
  ZcGePoint2d top;
  // Only a sag can be lower between its ends than at them; for a crest, or a sag whose bottom lies
  // outside the arc, the lower end is the answer. maxElevation mirrors this for a crest.
  if (isCrest() == 0 && extremum(top) != 0) return top.y;
  return std::min(m_start.y, m_end.y);
}
double KxDbProfileEntityCurveCircular::maxElevation() const {
  ZcGePoint2d top;
  if (isCrest() != 0 && extremum(top) != 0) return top.y;
  return std::max(m_start.y, m_end.y);
}

// The geometry behind the point queries, rebuilt on every call from start, middle and end. The
// middle point selects which of the circle's two arcs is meant, so the stored direction enters
// through it.
ZcGeCircArc2d KxDbProfileEntityCurveCircular::curve() const {
  return ZcGeCircArc2d(m_start, middlePoint(), m_end);
}

int KxDbProfileEntityCurveCircular::getDbArc(ZcDbArc& arc) const {
  double a = startAngle(), b = endAngle();
  // A drawing arc runs counter-clockwise from its start angle to its end angle, so a clockwise
  // curve hands over its angles exchanged to cover the same piece of the circle.
  if (m_clockWise != 0) std::swap(a, b);
  arc.setNormal(ZcGeVector3d::kZAxis);
  // The centre and radius are given in station and elevation, with no mapping through the view, in
  // contrast to getDbPolyline.
  arc.setCenter(ZcGePoint3d(m_center.x, m_center.y, 0.0));
  arc.setRadius(radius());
  arc.setStartAngle(a);
  arc.setEndAngle(b);
  return 1;
}

int KxDbProfileEntityCurveCircular::getDbPolyline(ZcDbPolyline& polyline) const {
  assertReadEnabled();
  KxPfViewFrame view;
  // Without a view there is no mapping to the drawing: the polyline is left as it came and the
  // answer is 0.
  if (kxpfViewFrame(view, ownerView()) != Zcad::eOk) return 0;
  ZcGePoint2dArray samples;
  curve().getSamplePoints(static_cast<int>(m_segmentCount), samples);
  for (int i = 0; i < samples.length(); ++i) {
    const ZcGePoint3d p = view.transToAcad(samples[i], 0);
    // Vertices are inserted from index 0, so those already in the polyline would end up behind the
    // new ones.
    polyline.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
  }
  if (m_start.isEqualTo(m_end)) polyline.setClosed(true);
  return 1;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::getAcadPoints(ZcGePoint3d& start, ZcGePoint3d& end,
                                                               ZcGePoint3d& center) const {
  assertReadEnabled();
  KxPfViewFrame view;
  // The view is read before the results are written, so the caller's points keep their values on
  // failure.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  start = view.transToAcad(m_start, 0);
  end = view.transToAcad(m_end, 0);
  center = view.transToAcad(m_center, 0);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::setAcadPoints(const ZcGePoint3d& start, const ZcGePoint3d& end,
                                                               const ZcGePoint3d& center) {
  assertWriteEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  // The points are stored as given, and the radius follows from the new centre and start. The
  // direction is not touched, so handing over the ends in exchanged order selects the other arc of
  // the circle.
  m_start = view.transToStEl(start, 0);
  m_end = view.transToStEl(end, 0);
  m_center = view.transToStEl(center, 0);
  return Zcad::eOk;
}

// Serves the wider test in isOn, which also accepts points where the arc would continue within its
// half of the circle.
ZcGeCircArc2d KxDbProfileEntityCurveCircular::halfCircle() const {
  // Upper half for a crest, lower half for a sag.
  return isCrest() != 0 ? ZcGeCircArc2d(m_center, radius(), 0.0, kCcPi)
                        : ZcGeCircArc2d(m_center, radius(), kCcPi, 2.0 * kCcPi);
}

int KxDbProfileEntityCurveCircular::isOn(const ZcGePoint2d& point, int halfCircleTest) const {
  assertReadEnabled();
  const double tol = ZcGeContext::gTol.equalPoint();
  // The test is strict and uses the global point tolerance. A nonzero halfCircleTest checks the
  // half circle instead of the arc, so a point beyond an end can still count as on the curve.
  if (halfCircleTest == 0) return curve().distanceTo(point) < tol ? 1 : 0;
  return halfCircle().distanceTo(point) < tol ? 1 : 0;
}

// --- lock rules ---

int KxDbProfileEntityCurveCircular::enableStartStation() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // A value may be edited unless it is locked itself or follows from other locks. With the end at
  // station 500 and the projected length 80 both locked, the start has no freedom left. Radius and
  // both grades together fix the length too, which is the last group.
  return S || (L && E) || (R && E && GS && GE) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableEndStation() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // The rule of enableStartStation with the roles of start and end exchanged; the two have to be
  // changed together.
  return E || (L && S) || (R && S && GS && GE) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableStartElevation() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // Two locked grades with a free radius also close the elevation, although neither end is locked.
  // enableEndElevation repeats the groups with start and end exchanged.
  return S || (GS && GE && !R) || (E && GS && GE) || (L && R && E) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableEndElevation() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  return E || (GS && GE && !R) || (S && GS && GE) || (L && R && S) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableStartGrade() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // Each group leaves only one possible start grade: length, radius and the other grade; radius
  // and both ends; or both ends and the other grade. enableEndGrade is its mirror.
  return GS || (L && R && GE) || (R && S && E) || (S && E && GE) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableEndGrade() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  return GE || (L && R && GS) || (R && S && E) || (S && E && GS) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableLengthProj() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // Two locked ends give the length directly. A radius with both grades gives it as well: radius
  // 1000 with grades 0.03 and -0.01 spans about 39.99.
  return L || (S && E) || (R && GS && GE) ? 0 : 1;
}
int KxDbProfileEntityCurveCircular::enableRadius() const {
  assertReadEnabled();
  const int L = m_block[0], R = m_block[1], S = m_block[2], E = m_block[3], GS = m_block[4], GE = m_block[5];
  // Two grades over a known length, or both ends with one grade, already determine the circle.
  return R || (L && GS && GE) || (S && E && GS) || (S && E && GE) ? 0 : 1;
}

// --- plain setters ---

void KxDbProfileEntityCurveCircular::translate(const ZcGeVector2d& d) {
  m_start += d;
  m_end += d;
  m_center += d;
}

void KxDbProfileEntityCurveCircular::setCenterStationElevation(const ZcGePoint2d& center) {
  assertWriteEnabled();
  // The whole arc follows the centre. Setting the centre alone would change the radius, which is
  // measured from it to the start.
  translate(center - m_center);
}
void KxDbProfileEntityCurveCircular::setCenterStationElevation(double station, double elevation) {
  setCenterStationElevation(ZcGePoint2d(station, elevation));
}
void KxDbProfileEntityCurveCircular::setExtremum(const ZcGePoint2d& point) {
  assertWriteEnabled();
  const double r = radius();
  // The centre lies one radius below the top of a crest or above the bottom of a sag: a crest of
  // radius 500 with its top at (100, 60) gets its centre at (100, -440). The point refers to the
  // full circle and need not lie on the arc.
  setCenterStationElevation(isCrest() != 0 ? point - ZcGeVector2d(0, r) : point + ZcGeVector2d(0, r));
}
void KxDbProfileEntityCurveCircular::setExtremum(double station, double elevation) {
  setExtremum(ZcGePoint2d(station, elevation));
}
void KxDbProfileEntityCurveCircular::setClockWise(int clockWise) {
  assertWriteEnabled();
  if (clockWise == m_clockWise) return;
  // The ends are exchanged only when the direction changes: another nonzero
  // value for a clockwise arc (2 for 1) would otherwise swap the ends of an
  // arc that stays clockwise, turning it into the other arc of its circle.
  if ((clockWise != 0) != (m_clockWise != 0)) std::swap(m_start, m_end);
  m_clockWise = clockWise;
}
// Reverses the travel over the same piece of the circle, because setClockWise exchanges the ends
// along with the direction.
void KxDbProfileEntityCurveCircular::flip() { setClockWise(m_clockWise == 0 ? 1 : 0); }
// Changes the direction but leaves the ends in place, which selects the rest of the circle: an arc
// of 90 degrees becomes one of 270.
void KxDbProfileEntityCurveCircular::negative() {
  assertWriteEnabled();
  m_clockWise = m_clockWise == 0 ? 1 : 0;
}
void KxDbProfileEntityCurveCircular::setSegmentCount(long count) {
  assertWriteEnabled();
  m_segmentCount = count;
}
void KxDbProfileEntityCurveCircular::setBlockByType(BlockType type, int locked) {
  assertWriteEnabled();
  if (type >= 0 && type < 6) m_block[type] = locked;
  // Locks that follow from others are set as well: two fixed ends fix the length, and with the
  // radius both grades. They are only added here, so releasing an end later leaves the length
  // locked, and releasing the length while both ends are locked has no effect.
  if (m_block[kBlockStartPoint] != 0 && m_block[kBlockEndPoint] != 0) {
    m_block[kBlockLengthProj] = 1;
    if (m_block[kBlockRadius] != 0) m_block[kBlockStartGrade] = m_block[kBlockEndGrade] = 1;
  }
}

// --- profile queries ---

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::pointByStation(double station, ZcGePoint2d& point) const {
  int n = 0;
  ZcGePoint2d p1, p2;
  // A vertical line at the station is cut with the arc. A station the arc does not reach is an
  // error and leaves point unchanged. An arc that turns back over itself can be cut twice, and the
  // first cut reported is then used.
  if (!curve().intersectWith(ZcGeLine2d(ZcGePoint2d(station, 0.0), ZcGeVector2d(0, 1)), n, p1, p2) || n == 0)
    return Zcad::eInvalidInput;
  point = p1;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityCurveCircular::pointByGrade(double grade, ZcGePoint2d& point) const {
  const double k = m_start.x > m_end.x ? -1.0 : 1.0;
  int n = 0;
  ZcGePoint2d p1, p2;
  // The radius at the wanted point is perpendicular to the tangent, so a line through the centre
  // along (-grade, k) meets the arc there. k reverses the sense for a curve running to smaller
  // stations, which makes the grade count along the travel. Grade 0 gives a vertical line and so
  // the extremum.
  if (!curve().intersectWith(ZcGeLine2d(m_center, ZcGeVector2d(-grade, k)), n, p1, p2) || n == 0)
    return Zcad::eInvalidInput;
  point = p1;
  return Zcad::eOk;
}

int KxDbProfileEntityCurveCircular::gradeByStation(double station, double& grade) const {
  ZcGePoint2d p;
  if (pointByStation(station, p) != Zcad::eOk) return 0;
  const ZcGeVector2d r = p - m_center;
  // Level with the centre the tangent is vertical and has no finite grade, so the answer is a
  // failure instead of a division by zero.
  if (r.y == 0.0) return 0;
  // This grade is taken over growing station, whereas startGrade and endGrade follow the travel.
  // At 30 to the right of the bottom of a sag with the centre 400 higher it is 30 / 400 = 0.075.
  grade = r.x / -r.y;
  return 1;
}

int KxDbProfileEntityCurveCircular::elevationByStation(double station, double& elevation) const {
  ZcGePoint2d p;
  if (pointByStation(station, p) != Zcad::eOk) return 0;
  elevation = p.y;
  return 1;
}

double KxDbProfileEntityCurveCircular::horda() const { return m_start.distanceTo(m_end); }

double KxDbProfileEntityCurveCircular::domer() const {
  const ZcGePoint2d mid((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
  // The height of the arc over its chord. Radius 50 and chord 60 put the chord 40 from the centre
  // and give 10. It is the height of the shorter arc, also when the curve takes the longer way
  // round.
  return radius() - m_center.distanceTo(mid);
}

double KxDbProfileEntityCurveCircular::tangent() const {
  const ZcGeLine2d atStart(m_start, (m_start - m_center).perpVector());
  const ZcGeLine2d atEnd(m_end, (m_end - m_center).perpVector());
  ZcGePoint2d pvi;
  // The tangents at the ends of a half circle are parallel and do not meet, and the length is then
  // given as 0. For radius 50 and chord 60 the result is 37.5.
  if (!atStart.intersectWith(atEnd, pvi)) return 0.0;
  return pvi.distanceTo(m_start);
}

double KxDbProfileEntityCurveCircular::bisector() const {
  const ZcGeLine2d atStart(m_start, (m_start - m_center).perpVector());
  const ZcGeLine2d atEnd(m_end, (m_end - m_center).perpVector());
  ZcGePoint2d pvi;
  if (!atStart.intersectWith(atEnd, pvi)) return 0.0;
  // The distance from the arc to the crossing of the end tangents, along the line from the centre:
  // with radius 50 and chord 60 the crossing is 62.5 from the centre, which leaves 12.5.
  return pvi.distanceTo(m_center) - radius();
}

// The area between the arc from p1 over p3 to p2 and elevation zero, as a trapezoid under the
// chord plus or minus the circle segment. Parts above and below zero both count as positive and do
// not cancel. Note the order of the arguments: the middle point comes second.
double KxDbProfileEntityCurveCircular::areaOfPiece(const ZcGePoint2d& p1, const ZcGePoint2d& p3,
                                                   const ZcGePoint2d& p2, int depth) const {
  const double tol = ZcGeContext::gTol.equalPoint();
  const ZcGeCircArc2d arc(p1, p3, p2);
  // Split at a crossing of elevation zero inside the piece; the pieces are
  // already shifted and are not shifted again.
  int n = 0;
  ZcGePoint2d q[2];
  if (depth < 4 && arc.intersectWith(ZcGeLine2d(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0)), n, q[0], q[1])) {
    // A crossing at an end of the piece (within what rebuilding the arc
    // through its points keeps) is no crossing inside it.
    const double near = 1e-7 * (1.0 + p1.distanceTo(p2));
    for (int i = 0; i < n; ++i) {
      if (q[i].distanceTo(p1) <= near || q[i].distanceTo(p2) <= near) continue;
      const double t1 = arc.paramOf(p1), tq = arc.paramOf(q[i]), t2 = arc.paramOf(p2);
      // Only the first crossing inside is used; a second one is found again in the part that
      // contains it. Each part gets a middle point halfway in arc parameter, and depth stops the
      // recursion if rounding keeps reporting crossings.
      return areaOfPiece(p1, arc.evalPoint((t1 + tq) / 2.0), q[i], depth + 1) +
             areaOfPiece(q[i], arc.evalPoint((tq + t2) / 2.0), p2, depth + 1);
    }
  }
  const double x0 = p1.x, y0 = p1.y, x2 = p2.x, y2 = p2.y;
  const double sweep = std::fabs(arc.endAng() - arc.startAng());
  const double r = arc.radius();
  // The segment between chord and arc is r * r * (sweep - sin(sweep)) / 2: radius 50 over chord 60
  // sweeps about 1.287 and gives about 408.75. Ends that coincide within tolerance enclose
  // nothing.
  const double segment = p1.distanceTo(p2) <= tol ? 0.0 : r * r * (sweep - std::sin(sweep)) / 2.0;
  // The trapezoid under the chord: a triangle over the end nearer to the
  // datum, and the rectangle below it. Picking that end by the sign of the
  // first end alone takes the farther one when the piece starts on the datum
  // (a curve starting at elevation zero, a piece split at a crossing), a
  // wrong area.
  const double nearer = std::min(std::fabs(y0), std::fabs(y2));
  // For ends at 2 and 5 over a width of 10 this is 15 for the triangle and 20 for the rectangle,
  // together 35.
  const double trapezoid = std::fabs(x0 - x2) * std::fabs(y0 - y2) / 2.0 + std::fabs(x0 - x2) * nearer;
  // The piece lies on one side of the datum: its middle point tells which.
  // Its ends may lie on the datum, one of them reading a rounding error
  // below it, which would flip the segment's sign.
  const bool below = p3.y != 0.0 ? p3.y < 0.0 : (y0 < 0.0 || y2 < 0.0);
  // A crest bulges upwards: above the datum this adds to the area under the chord, below it the
  // arc comes nearer to the datum and takes area away. A sag is the reverse. Crest or sag is a
  // property of the whole curve, so every piece uses the same answer.
  if (isCrest() != 0) return below ? trapezoid - segment : trapezoid + segment;
  return below ? trapezoid + segment : trapezoid - segment;
}

// The area between the curve and the datum from station s1 to s2, which may come in either order.
// Stations are cut back to the curve, and a range that misses it gives 0. The shift is added to
// the elevations, so -100 measures from elevation 100.
double KxDbProfileEntityCurveCircular::areaAt(double s1, double s2, double shift) const {
  assertReadEnabled();
  if (s1 == s2) return 0.0;
  if (s1 > s2) std::swap(s1, s2);
  if (s1 >= endStation() || s2 <= startStation()) return 0.0;
  if (s1 <= startStation()) s1 = startStation();
  if (s2 >= endStation()) s2 = endStation();
  if (s1 == s2) return 0.0;
  ZcGePoint2d p1, p2, p3;
  // At the very ends rounding can make the vertical line miss the arc, and the stored end point
  // then stands in.
  if (pointByStation(s1, p1) != Zcad::eOk) p1 = m_start;
  if (pointByStation(s2, p2) != Zcad::eOk) p2 = m_end;
  // A curve with no point between its ends (a centre that is not a number,
  // as a damaged drawing may hold) has no arc to build: the arc through the
  // ends and an arbitrary third point would give an area that depends on
  // where that point lies, so the area is 0.
  if (pointByStation((s1 + s2) / 2.0, p3) != Zcad::eOk && pointByStation((p1.x + p2.x) / 2.0, p3) != Zcad::eOk)
    return 0.0;
  // All three points are shifted by the same amount before the first call, which keeps the arc's
  // shape and puts the datum at elevation zero, where areaOfPiece expects it.
  p1.y += shift;
  p2.y += shift;
  p3.y += shift;
  return areaOfPiece(p1, p3, p2, 0);
}
