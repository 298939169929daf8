// The grade line: its data, filing, geometry and the edits under its locks.
#include "KxDbProfileEntityTangent.h"

#include "KxPfViewFrame.h"
#include "KxPfClassText.h"

#include <appearance/KxStPlaneGeometry.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <ge/GeTol.h>

#include <cmath>
#include <numbers>
#include <type_traits>

namespace {

// Both coordinates must be finite, so an infinity or a NaN in either one fails the test. editEnd
// asks this of both new ends before it stores them.
bool TgIsFinitePoint(const ZcGePoint2d& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// The line is two points in station-elevation space plus two locks. m_blockType says which point
// stays put in an edit (start, end or middle), and m_blockGradeType says which quantity is kept
// (station extent, elevation difference, length or grade). The plain setters and setGrade ignore
// both locks; the methods ending in ByBlockType obey them, and setAzimuth obeys the first.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileEntityTangent, L"KxDbProfileEntity", 33, 4, 3071, L"KXDBPROFILEENTITYTANGENT",
                        kxpfClassAppText(L"Примитив профиля - Прямая"))

KxDbProfileEntityTangent::KxDbProfileEntityTangent() : m_start(0, 0), m_end(0, 0) {}
KxDbProfileEntityTangent::KxDbProfileEntityTangent(const ZcGeLineSeg2d& segment)
    : m_start(segment.startPoint()), m_end(segment.endPoint()) {}
KxDbProfileEntityTangent::KxDbProfileEntityTangent(const ZcGePoint2d& start, const ZcGePoint2d& end)
    : m_start(start), m_end(end) {}
// Fields are listed by hand here, in operator= and in the two filing methods, so a new field has
// to be added to each of them.
KxDbProfileEntityTangent::KxDbProfileEntityTangent(const KxDbProfileEntityTangent& other)
    : KxDbProfileEntity(other), m_start(other.m_start), m_end(other.m_end), m_blockType(other.m_blockType),
      m_blockGradeType(other.m_blockGradeType) {}

KxDbProfileEntityTangent& KxDbProfileEntityTangent::operator=(const KxDbProfileEntityTangent& other) {
  // The write check comes before the self-assignment test, so even assigning a line to itself
  // needs it open for write.
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbProfileEntity::operator=(other);
  m_start = other.m_start;
  m_end = other.m_end;
  m_blockType = other.m_blockType;
  m_blockGradeType = other.m_blockGradeType;
  return *this;
}

// The grip records are freed when the host reports its grips deleted
// (gripStatus); only the list's own storage goes with the line.
KxDbProfileEntityTangent::~KxDbProfileEntityTangent() = default;

// The copy is allocated with new and passes to the caller.
KxDbProfileEntityTangent* KxDbProfileEntityTangent::clone() const { return new KxDbProfileEntityTangent(*this); }

// --- filing ---

Zcad::ErrorStatus KxDbProfileEntityTangent::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // This calls the style curve's filing directly, because the version number has to sit between
  // those fields and the profile entity's own block. The order written here is the order
  // dwgInFields reads for the current version.
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  if (const Zcad::ErrorStatus es = dwgOutFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  filer->writePoint2d(m_start);
  filer->writePoint2d(m_end);
  filer->writeUInt8(m_blockType);
  filer->writeUInt8(m_blockGradeType);
  // The results of the single writes are not looked at; the filer's status reports for them
  // together.
  return filer->filerStatus();
}

// Field by field: a record that fails part way keeps what was read before
// the failure.
Zcad::ErrorStatus KxDbProfileEntityTangent::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleCurve::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Each value is read into a local first, so a failed read leaves the field with its old value.
  auto readPoint = [filer](ZcGePoint2d& field) {
    ZcGePoint2d p;
    const Zcad::ErrorStatus es = filer->readPoint2d(&p);
    if (es == Zcad::eOk) field = p;
    return es;
  };
  // The byte is cast to the lock's type without a range test. A value outside the known ones is
  // met later by the range test in editEnd and by the default branches of the other edits.
  auto readLock = [filer](auto& field) {
    std::uint8_t value = 0;
    const Zcad::ErrorStatus es = filer->readUInt8(&value);
    if (es == Zcad::eOk) field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    return es;
  };
  // The older layout has no separate base block: start, end, arrow flag, both locks and the owner
  // view follow one another, and must be read in just that order.
  if (version == kLastPrevVersionNumber) {
    if (const Zcad::ErrorStatus es = readPoint(m_start); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = readPoint(m_end); es != Zcad::eOk) return es;
    int arrow = 0;
    if (const Zcad::ErrorStatus es = filer->readBoolean(&arrow); es != Zcad::eOk) return es;
    // The older layout files the base block's flag and owner view among
    // its own fields; they go to the base block through its setters.
    setArrowVisible(arrow != 0 ? 1 : 0);
    if (const Zcad::ErrorStatus es = readLock(m_blockType); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = readLock(m_blockGradeType); es != Zcad::eOk) return es;
    ZcDbHardPointerId id;
    if (const Zcad::ErrorStatus es = filer->readHardPointerId(&id); es != Zcad::eOk) return es;
    setOwnerView(id);
    return filer->filerStatus();
  }
  if (const Zcad::ErrorStatus es = dwgInFieldsWithoutBaseClass(filer); es != Zcad::eOk) return es;
  // The version is tested only after the base block is read. For any other version the object
  // becomes a proxy, with the points and locks still unread.
  if (version != kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  if (const Zcad::ErrorStatus es = readPoint(m_start); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = readPoint(m_end); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = readLock(m_blockType); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = readLock(m_blockGradeType); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

// --- protocol ---

double KxDbProfileEntityTangent::lengthProj() const {
  assertReadEnabled();
  // The extent is unsigned, so a line running toward lower stations gives the same value as its
  // reverse.
  return std::fabs(m_end.x - m_start.x);
}
double KxDbProfileEntityTangent::lengthFull() const {
  assertReadEnabled();
  return m_start.distanceTo(m_end);
}
ZcGePoint2d KxDbProfileEntityTangent::startStationElevation() const {
  assertReadEnabled();
  return m_start;
}
ZcGePoint2d KxDbProfileEntityTangent::endStationElevation() const {
  assertReadEnabled();
  return m_end;
}
// The plain setters store what they are given and return 1. They consult no lock and do not keep
// the start at the lower station, so other methods must allow for ds being negative.
int KxDbProfileEntityTangent::setStartStationElevation(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_start = point;
  return 1;
}
int KxDbProfileEntityTangent::setStartStationElevation(double station, double elevation) {
  return setStartStationElevation(ZcGePoint2d(station, elevation));
}
int KxDbProfileEntityTangent::setStartStation(double station) {
  assertWriteEnabled();
  m_start.x = station;
  return 1;
}
int KxDbProfileEntityTangent::setStartElevation(double elevation) {
  assertWriteEnabled();
  m_start.y = elevation;
  return 1;
}
int KxDbProfileEntityTangent::setEndStationElevation(const ZcGePoint2d& point) {
  assertWriteEnabled();
  m_end = point;
  return 1;
}
int KxDbProfileEntityTangent::setEndStationElevation(double station, double elevation) {
  return setEndStationElevation(ZcGePoint2d(station, elevation));
}
int KxDbProfileEntityTangent::setEndStation(double station) {
  assertWriteEnabled();
  m_end.x = station;
  return 1;
}
int KxDbProfileEntityTangent::setEndElevation(double elevation) {
  assertWriteEnabled();
  m_end.y = elevation;
  return 1;
}
double KxDbProfileEntityTangent::minStation() const {
  assertReadEnabled();
  // Either end may hold the lower station, so both are compared.
  return std::min(m_start.x, m_end.x);
}
double KxDbProfileEntityTangent::minElevation() const {
  assertReadEnabled();
  return std::min(m_start.y, m_end.y);
}
double KxDbProfileEntityTangent::maxStation() const {
  assertReadEnabled();
  return std::max(m_start.x, m_end.x);
}
double KxDbProfileEntityTangent::maxElevation() const {
  assertReadEnabled();
  return std::max(m_start.y, m_end.y);
}
void KxDbProfileEntityTangent::flip() {
  assertWriteEnabled();
  // Only the points change places, not the locks: a line locked at its start afterwards holds the
  // point that used to be its end.
  std::swap(m_start, m_end);
}
int KxDbProfileEntityTangent::isOn(const ZcGePoint2d& point, int onLine) const {
  assertReadEnabled();
  // Coinciding ends give no direction for a line or segment, so the test becomes a comparison with
  // that one point.
  if (m_start.isEqualTo(m_end)) return point.isEqualTo(m_start) ? 1 : 0;
  // A nonzero onLine tests the endless line. For ends (0, 0) and (10, 10), the point (20, 20) is
  // on it but not on the segment.
  if (onLine != 0) return ZcGeLine2d(m_start, m_end).isOn(point) ? 1 : 0;
  return ZcGeLineSeg2d(m_start, m_end).isOn(point) ? 1 : 0;
}

// --- geometry ---

ZcGePoint2d KxDbProfileEntityTangent::center() const {
  assertReadEnabled();
  return ZcGePoint2d((m_start.x + m_end.x) / 2.0, (m_start.y + m_end.y) / 2.0);
}

Zcad::ErrorStatus KxDbProfileEntityTangent::pointByStation(double station, ZcGePoint2d& point) const {
  const double tol = ZcGeContext::gTol.equalPoint();
  const double ds = m_end.x - m_start.x;
  // A vertical line meets the station's vertical in no single point.
  if (std::fabs(ds) <= tol) return Zcad::eInvalidInput;
  if (station < std::min(m_start.x, m_end.x) - tol || station > std::max(m_start.x, m_end.x) + tol)
    return Zcad::eInvalidInput;
  // A station may lie past an end by the tolerance. The clamp then gives that end's elevation
  // instead of extrapolating, while the returned point keeps the station asked for.
  const double t = std::clamp((station - m_start.x) / ds, 0.0, 1.0);
  point = ZcGePoint2d(station, m_start.y + t * (m_end.y - m_start.y));
  return Zcad::eOk;
}

// Gives the area between the line, raised by shift, and elevation zero over the part of the
// station range that the line covers. The result is never signed: parts below zero add to parts
// above. The two stations may come in either order.
double KxDbProfileEntityTangent::areaAt(double s1, double s2, double shift) const {
  assertReadEnabled();
  if (s1 == s2) return 0.0;
  if (s1 > s2) std::swap(s1, s2);
  if (s1 >= endStation() || s2 <= startStation()) return 0.0;
  if (s1 <= startStation()) s1 = startStation();
  if (s2 >= endStation()) s2 = endStation();
  if (s1 == s2) return 0.0;
  ZcGePoint2d p1, p2;
  // pointByStation refuses a line whose station extent is within tolerance; the stored ends then
  // stand in.
  if (pointByStation(s1, p1) != Zcad::eOk) p1 = m_start;
  if (pointByStation(s2, p2) != Zcad::eOk) p2 = m_end;
  p1.y += shift;
  p2.y += shift;
  // Opposite signs mean the line crosses zero inside the range, where one trapezoid would let the
  // two sides cancel. For (0, 2) and (10, -3) the crossing is at x0 = 4, and the area is 4 + 9 =
  // 13.
  if (p1.y * p2.y < 0.0) {
    // Two triangles on either side of the crossing.
    const double x0 = p1.x + (p2.x - p1.x) * p1.y / (p1.y - p2.y);
    return std::fabs(p1.y * (p1.x - x0)) / 2.0 + std::fabs(p2.y * (p2.x - x0)) / 2.0;
  }
  // With no sign change this is a plain trapezoid: heights 2 and 4 over an extent of 10 give 30.
  return std::fabs(p2.x - p1.x) * std::fabs(p1.y + p2.y) / 2.0;
}

double KxDbProfileEntityTangent::grade() const {
  assertReadEnabled();
  return kxgeElevationToGrade(m_end.x - m_start.x, m_end.y, m_start.y);
}

// Turns the line about its middle and keeps its full length, whatever the locks say. The grade is
// rise over run, not a percentage. For length 10, middle (5, 0) and grade 0.75 the unit vector is
// (0.8, 0.6), giving start (1, -3) and end (9, 3). The end comes out at the greater station,
// because the vector's station part is positive.
int KxDbProfileEntityTangent::setGrade(double grade) {
  assertWriteEnabled();
  const ZcGeVector2d u = ZcGeVector2d(1.0, grade).normal();
  // Length and middle are taken before either point is stored, since both are computed from the
  // points.
  const double half = lengthFull() / 2.0;
  const ZcGePoint2d m = center();
  m_end = m + u * half;
  m_start = m - u * half;
  return 1;
}

KxDbProfileEntityTangent::BlockType KxDbProfileEntityTangent::blockType() const {
  assertReadEnabled();
  return m_blockType;
}
// Setting a lock moves nothing; it only governs later edits.
Zcad::ErrorStatus KxDbProfileEntityTangent::setBlockType(BlockType type) {
  assertWriteEnabled();
  m_blockType = type;
  return Zcad::eOk;
}
KxDbProfileEntityTangent::BlockGradeType KxDbProfileEntityTangent::blockGradeType() const {
  assertReadEnabled();
  return m_blockGradeType;
}
Zcad::ErrorStatus KxDbProfileEntityTangent::setBlockGradeType(BlockGradeType type) {
  assertWriteEnabled();
  m_blockGradeType = type;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::getAcadPoints(ZcGePoint3d& start, ZcGePoint3d& end, int useFaults) const {
  assertReadEnabled();
  KxPfViewFrame view;
  // If the frame is missing, the caller's two points are not written.
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  start = view.transToAcad(m_start, useFaults);
  end = view.transToAcad(m_end, useFaults);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileEntityTangent::setAcadPoints(ZcGePoint3d start, ZcGePoint3d end) {
  assertReadEnabled();
  KxPfViewFrame view;
  if (const Zcad::ErrorStatus es = kxpfViewFrame(view, ownerView()); es != Zcad::eOk) return es;
  m_start = view.transToStEl(start, 0);
  m_end = view.transToStEl(end, 0);
  return Zcad::eOk;
}

// Measured in degrees clockwise from the direction of rising elevation: a line toward higher
// stations gives 90, one straight down 180.
double KxDbProfileEntityTangent::azimuth() const {
  const ZcGeVector2d v = m_end - m_start;
  const double length = v.length();
  // A line of zero length has no direction: the arccos of 0/0 is not a
  // number, and setAzimuth would rotate both points into points that are not
  // finite. The azimuth is 0 instead, so the point stays where it is.
  if (length == 0.0) return 0.0;
  // Rounding can push the ratio just past 1, where the arccos is not a number; the clamp prevents
  // that.
  double a = std::acos(std::clamp(v.y / length, -1.0, 1.0));
  const double polar = v.angle();
  // The arccos covers only 0 to 180 degrees, so directions toward lower stations are mirrored. For
  // (-1, 0) it gives 90, and the polar angle of 180 turns that into 270.
  if (polar > std::numbers::pi / 2.0 && polar < 3.0 * std::numbers::pi / 2.0) a = 2.0 * std::numbers::pi - a;
  return a * 180.0 / std::numbers::pi;
}

// Rotates by the difference from the present azimuth, about the point that m_blockType holds, so
// the length is kept. Going from 45 to 90 gives r = -pi/4. With an unknown lock nothing turns, yet
// the answer is still eOk.
Zcad::ErrorStatus KxDbProfileEntityTangent::setAzimuth(double degrees) {
  assertWriteEnabled();
  // A greater azimuth turns the line clockwise.
  const double r = -(degrees - azimuth()) * std::numbers::pi / 180.0;
  switch (m_blockType) {
    case kBlockMiddle: {
      // The middle is fixed in a local, because center() would answer differently once the first
      // point has turned.
      const ZcGePoint2d m = center();
      m_start.rotateBy(r, m);
      m_end.rotateBy(r, m);
      break;
    }
    case kBlockStart: m_end.rotateBy(r, m_start); break;
    case kBlockEnd: m_start.rotateBy(r, m_end); break;
    default: break;
  }
  return Zcad::eOk;
}

// Makes v the vector from start to end, placed by the held point. With the middle (5, 5) held, v =
// (4, 2) gives start (3, 4) and end (7, 6). An unknown lock changes nothing, and the caller is not
// told.
void KxDbProfileEntityTangent::setPointsByVector(const ZcGeVector2d& v) {
  switch (m_blockType) {
    case kBlockMiddle: {
      const ZcGePoint2d m = center();
      setEndStationElevation(m + v / 2.0);
      setStartStationElevation(m - v / 2.0);
      break;
    }
    case kBlockStart: setEndStationElevation(m_start + v); break;
    case kBlockEnd: setStartStationElevation(m_end - v); break;
    default: break;
  }
}

// --- edits under the locks ---

int KxDbProfileEntityTangent::editEnd(bool startEdited, bool stationEdited, double x) {
  // Gives one end the station or elevation x. The grade lock decides how its other coordinate
  // follows, and the line lock whether the far end or the middle stays. Every refusal returns 0
  // with both points as they were.
  assertWriteEnabled();
  const int lineLock = m_blockType;
  const int gradeLock = m_blockGradeType;
  // Without this test an unknown grade lock would fall into the default branch below and be
  // handled as a kept grade.
  if (lineLock > 2 || gradeLock > 3) return 0;
  // The end that the lock holds cannot itself be edited.
  if (lineLock == (startEdited ? kBlockStart : kBlockEnd)) return 0;
  // A locked station extent leaves only elevations to edit, and a locked elevation difference only
  // stations. The two simple cases in the switch rely on this to know which coordinate x is.
  if (stationEdited && gradeLock == kBlockStation) return 0;
  if (!stationEdited && gradeLock == kBlockElevation) return 0;
  const ZcGePoint2d s = m_start, e = m_end;
  const ZcGePoint2d m((s.x + e.x) / 2.0, (s.y + e.y) / 2.0);
  const double length = s.distanceTo(e);
  const ZcGePoint2d edited = startEdited ? s : e;
  const ZcGePoint2d other = startEdited ? e : s;
  const bool fixedOther = lineLock != kBlockMiddle;
  // All moves are measured from this point: the far end, or the middle when that is held.
  const ZcGePoint2d f = fixedOther ? other : m;
  ZcGePoint2d moved = edited;
  switch (gradeLock) {
    case kBlockStation: moved.y = x; break;
    case kBlockElevation: moved.x = x; break;
    case kBlockLength: {
      // The edited end moves on a circle about f, whose radius is half the length when f is the
      // middle. With f = (0, 0), r = 5 and a new station of 3, h is 4.
      const double r = fixedOther ? length : length / 2.0;
      if (stationEdited) {
        // Written as a negated range so that a NaN is refused too. A value exactly on the circle's
        // edge is also refused.
        if (!(x > f.x - r && x < f.x + r)) return 0;
        const double h = std::sqrt(r * r - (f.x - x) * (f.x - x));
        // The old position relative to the far end picks which of the two circle points is used,
        // so a rising line keeps rising. Equal elevations take the upper one.
        moved = ZcGePoint2d(x, edited.y < other.y ? f.y - h : f.y + h);
      } else {
        if (!(x > f.y - r && x < f.y + r)) return 0;
        const double h = std::sqrt(r * r - (f.y - x) * (f.y - x));
        moved = ZcGePoint2d(edited.x < other.x ? f.x - h : f.x + h, x);
      }
      break;
    }
    default: {  // the grade is kept: slide along the line's own direction
      // A line of no length has no direction, and a line along the other
      // axis never reaches the value: refused, storing no point at infinity.
      const ZcGeVector2d d = edited - f;
      if (d.length() == 0.0) return 0;
      const ZcGeVector2d u = d / d.length();
      const double component = stationEdited ? u.x : u.y;
      if (component == 0.0) return 0;
      // Steps along the unit vector until the edited coordinate equals x. With f = (0, 0) and the
      // end at (10, 5), station 20 gives (20, 10).
      moved = f + u * ((x - (stationEdited ? f.x : f.y)) / component);
      break;
    }
  }
  // When the middle is held, the far end mirrors the moved one: middle (5, 5) and moved (8, 9)
  // give (2, 1).
  const ZcGePoint2d otherMoved = fixedOther ? other : ZcGePoint2d(2.0 * m.x - moved.x, 2.0 * m.y - moved.y);
  // Both results are checked before either is stored, so the line is never left half changed.
  if (!TgIsFinitePoint(moved) || !TgIsFinitePoint(otherMoved)) return 0;
  m_start = startEdited ? moved : otherMoved;
  m_end = startEdited ? otherMoved : moved;
  return 1;
}

// The first flag picks the start rather than the end, and the second the station rather than the
// elevation.
int KxDbProfileEntityTangent::setStartStationByBlockType(double station) { return editEnd(true, true, station); }
int KxDbProfileEntityTangent::setStartElevationByBlockType(double elevation) {
  return editEnd(true, false, elevation);
}
int KxDbProfileEntityTangent::setEndStationByBlockType(double station) { return editEnd(false, true, station); }
int KxDbProfileEntityTangent::setEndElevationByBlockType(double elevation) { return editEnd(false, false, elevation); }

int KxDbProfileEntityTangent::setLengthProjectionByBlockType(double p) {
  assertWriteEnabled();
  const double ds = m_end.x - m_start.x, de = m_end.y - m_start.y;
  const double length = lengthFull();
  ZcGeVector2d v;
  switch (m_blockGradeType) {
    case kBlockElevation: v = ZcGeVector2d(p, de); break;
    case kBlockLength: {
      // The station extent is one side of a right triangle whose longest side is the kept length,
      // so it cannot exceed it. Length 5 and extent 3 leave a height of 4.
      if (p > length) return 0;
      const double h = std::sqrt(length * length - p * p);
      // The signs of the old differences are kept, so the line goes on pointing the same way.
      v = ZcGeVector2d(m_start.x > m_end.x ? -p : p, m_start.y > m_end.y ? -h : h);
      break;
    }
    case kBlockGrade: {
      const double proj = std::fabs(ds);
      // No station extent to scale from: refused, storing no infinite point.
      if (proj == 0.0 || length == 0.0) return 0;
      // The whole length grows in proportion to the extent. For (4, 3) with length 5, p = 8 gives
      // length 10 and the vector (8, 6).
      v = ZcGeVector2d(ds, de) / length * (length * p / proj);
      break;
    }
    // With the station extent itself locked there is nothing to change.
    default: return 0;
  }
  setPointsByVector(v);
  return 1;
}

int KxDbProfileEntityTangent::setLengthWholeByBlockType(double x) {
  assertWriteEnabled();
  const double ds = m_end.x - m_start.x, de = m_end.y - m_start.y;
  ZcGeVector2d d;
  switch (m_blockGradeType) {
    case kBlockStation: {
      // A length shorter than the locked extent has no solution, and the root below would be of a
      // negative number. Extent 3 and length 5 give a height of 4.
      if (x < std::fabs(ds)) return 0;
      const double h = std::sqrt(x * x - ds * ds);
      d = ZcGeVector2d(ds, m_start.y > m_end.y ? -h : h);
      break;
    }
    case kBlockElevation: {
      if (x < std::fabs(de)) return 0;
      const double h = std::sqrt(x * x - de * de);
      d = ZcGeVector2d(m_end.x < m_start.x ? -h : h, de);
      break;
    }
    // Only the direction matters here, as the vector is scaled to length x at the end.
    case kBlockGrade: d = ZcGeVector2d(ds, de); break;
    default: return 0;
  }
  // A zero direction has no unit vector: refused, storing no point that is
  // not a number.
  if (d.length() == 0.0) return 0;
  setPointsByVector(d / d.length() * x);
  return 1;
}

// The result is 1 in every case, also when the line was left as it was, so it does not show that
// the grade was applied.
int KxDbProfileEntityTangent::setGradeByBlockType(double g) {
  assertWriteEnabled();
  const double ds = m_end.x - m_start.x, de = m_end.y - m_start.y;
  // The rise over the station extent; with no station extent the elevation
  // function answers 0, so the rise is minus the start elevation.
  const double rise = kxgeGradeToElevation(ds, g, m_start.y) - m_start.y;
  switch (m_blockGradeType) {
    case kBlockStation:
      setPointsByVector(ZcGeVector2d(ds, rise));
      break;
    // The elevation difference stays and the extent is scaled to fit: ds = 10, a rise of 5 and de
    // = 2 give a new extent of 4.
    case kBlockElevation: {
      // A level grade (no rise) puts the station extent at infinity: the
      // line stays as it is rather than store a point that is not finite.
      if (rise != 0.0 && std::isfinite(de * ds / rise)) setPointsByVector(ZcGeVector2d(de * ds / rise, de));
      break;
    }
    case kBlockLength: {
      // Rotating through setAzimuth keeps the length and respects the line lock. Azimuth counts
      // from the elevation axis, so for a line toward higher stations the slope angle is taken
      // from a right angle: grade 0 gives 90 degrees and grade 1 gives 45.
      const double a = std::atan(g);
      const double target = azimuth() > 180.0 ? a + 3.0 * std::numbers::pi / 2.0 : std::numbers::pi / 2.0 - a;
      setAzimuth(target * 180.0 / std::numbers::pi);
      break;
    }
    default: break;
  }
  return 1;
}
