/*
 * Implements the points, links and shapes of a corridor section: their codes, numbers and
 * coordinates, and the reading and writing of each as a versioned record. Points hold the
 * coordinates; links and shapes hold only bare pointers to them and delete none. In a record such
 * a pointer becomes the point's number, and reading turns the number back into a pointer through
 * the owning applied subassembly. So the owner has to be set, and has to know its points, before a
 * link or shape is read. Getters assert read access, and changing methods assert write access
 * before they change a field.
 */
#include "KxRsCorridorElements.h"
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>

#include "KxRsAppliedSubassembly.h"

#include <db/DwgFiler.h>
#include <dbent/Polyline.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Polyline2d.h>
#include <ge/Vector2d.h>

// Each record starts with its class's number here, and the reader hands the same number to the
// version check. Raise it together with a change to the order or number of the filed fields, or
// the two layouts cannot be told apart.
const unsigned int KxRsCorridorPoint::kCurrentVersionNumber = 0;
const unsigned int KxRsCorridorLink::kCurrentVersionNumber = 0;
const unsigned int KxRsCorridorShape::kCurrentVersionNumber = 0;

// --- codes and identity ---

namespace {

// An index outside the list gives an empty code: reading past the array
// would crash the host.
CString KxCeCodeAt(const ZcArray<CString>& codes, int index) {
  return codes.isValid(index) ? codes[index] : CString();
}

// Compares without regard to case, so "TOP" finds "Top". The point's isEqualTo compares codes
// exactly instead.
int KxCeHasCodeNoCase(const ZcArray<CString>& codes, const CString& code) {
  for (const CString& c : codes)
    if (c.CompareNoCase(code) == 0) return 1;
  return 0;
}

// Count first, then the strings in list order: the reader needs the count to know where the codes
// end and the next field begins. An empty list files just a 0.
void KxCeWriteCodes(ZcDbDwgFiler* filer, const ZcArray<CString>& codes) {
  filer->writeInt32(codes.length());
  for (const CString& code : codes) filer->writeString(code);
}

// The codes as filed, replacing `codes`. A negative count is refused: it can
// only come from a damaged record, whose further fields would be misread and
// the record reported as read.
Zcad::ErrorStatus KxCeReadCodes(ZcDbDwgFiler* filer, ZcArray<CString>& codes) {
  std::int32_t count = 0;
  // Emptied before the count is read, so a failure leaves no old codes mixed with new ones. A
  // failure inside the loop leaves the codes read so far.
  codes.removeAll();
  Zcad::ErrorStatus es = filer->readInt32(&count);
  if (es != Zcad::eOk) return es;
  if (count < 0) return Zcad::eInvalidInput;
  for (std::int32_t i = 0; i < count; ++i) {
    CString code;
    if ((es = filer->readString(code)) != Zcad::eOk) return es;
    codes.append(code);
  }
  return Zcad::eOk;
}

}  // namespace

// The members the three element classes have alike.
#define KXCE_DEFINE_COMMON(Class)                                                                              \
  int Class::codesCount() const { assertReadEnabled(); return m_codes.length(); }                              \
  CString Class::codeAt(int index) const { assertReadEnabled(); return KxCeCodeAt(m_codes, index); }           \
  void Class::addCode(const CString& code) { assertWriteEnabled(); m_codes.append(code); }                     \
  void Class::addCode(const ZcArray<CString>& codes) {                                                         \
    assertWriteEnabled();                                                                                      \
    for (const CString& code : codes) m_codes.append(code);                                                    \
  }                                                                                                            \
  void Class::removeAllCodes() { assertWriteEnabled(); m_codes.removeAll(); }                                  \
  KXOB_ACCESSORS(Class, long, number, setNumber, m_number)                                                      \
  KXOB_ACCESSORS(Class, KxRsAppliedSubassembly*, ownerAppliedSubassembly, setOwnerAppliedSubassembly, m_ownerApplied)

// Expands to the code list, number and owner accessors of one class. Codes are appended as given,
// without a check for duplicates, and the order of adding is the order filed.
KXCE_DEFINE_COMMON(KxRsCorridorPoint)
KXCE_DEFINE_COMMON(KxRsCorridorLink)
KXCE_DEFINE_COMMON(KxRsCorridorShape)

#undef KXCE_DEFINE_COMMON

// A record's version: a filer error unchanged, a newer version 301.
// The fields after it are read straight into the record, which keeps what
// was read before a failure. A reader stops at its first failed field and
// answers its status: a damaged record reported as read would be kept as a
// good one, and reading on would take garbage for its counts.
static Zcad::ErrorStatus kxcrReadElementVersion(ZcDbDwgFiler* filer, unsigned int current) {
  // Needed as an output argument only: with one layout per class, the reader acts on the status
  // and not on the number.
  std::uint32_t version = 0;
  return kxob::dwgInVersion(filer, current, version);
}

// --- point ---

double KxRsCorridorPoint::offset() const { assertReadEnabled(); return m_offset; }
double KxRsCorridorPoint::elevation() const { assertReadEnabled(); return m_elevation; }
double KxRsCorridorPoint::station() const { assertReadEnabled(); return m_station; }
void KxRsCorridorPoint::setOffset(double offset) { assertWriteEnabled(); m_offset = offset; }
void KxRsCorridorPoint::setElevation(double elevation) { assertWriteEnabled(); m_elevation = elevation; }
void KxRsCorridorPoint::setStation(double station) { assertWriteEnabled(); m_station = station; }
void KxRsCorridorPoint::set(double offset, double elevation) {
  assertWriteEnabled();
  m_offset = offset;
  m_elevation = elevation;
}
void KxRsCorridorPoint::set(double offset, double elevation, double station) {
  set(offset, elevation);
  // Write access was already asserted by the two-value set called above.
  m_station = station;
}
ZcGePoint2d KxRsCorridorPoint::asPoint2d() const { assertReadEnabled(); return ZcGePoint2d(m_offset, m_elevation); }
// The station goes into z, so this is not a point in world coordinates: offset 3.5, elevation 100
// and station 250 give (3.5, 100, 250).
ZcGePoint3d KxRsCorridorPoint::asPoint3d() const {
  assertReadEnabled();
  return ZcGePoint3d(m_offset, m_elevation, m_station);
}
// Shifts within the section; the station stays. A point at offset 3.5 and elevation 100 moved by
// (0.5, -0.2) ends at 4.0 and 99.8. Links and shapes using the point follow, since they hold
// pointers to it.
void KxRsCorridorPoint::move(const ZcGeVector2d& by) {
  assertWriteEnabled();
  m_offset += by.x;
  m_elevation += by.y;
}
int KxRsCorridorPoint::useToConnect() const { assertReadEnabled(); return m_useToConnect; }
void KxRsCorridorPoint::setUseToConnect(int use) { assertWriteEnabled(); m_useToConnect = use; }
void KxRsCorridorPoint::getCodes(ZcArray<CString>& out) const { assertReadEnabled(); out = m_codes; }
void KxRsCorridorPoint::setCodes(const ZcArray<CString>& codes) { assertWriteEnabled(); m_codes = codes; }
int KxRsCorridorPoint::hasCode(const CString& code) const {
  assertReadEnabled();
  return KxCeHasCodeNoCase(m_codes, code);
}

// Equal means exactly equal: coordinates without a tolerance, codes in the same order and the same
// case, then number and useToConnect. The owner is not compared, so points of two subassemblies
// can be equal.
int KxRsCorridorPoint::isEqualTo(KxRsCorridorPoint* other) const {
  assertReadEnabled();
  // No point to compare with is not equal: comparing with it would crash.
  if (other == nullptr) return 0;
  if (m_offset != other->m_offset || m_elevation != other->m_elevation || m_station != other->m_station) return 0;
  // Checked first so that the loop can index both lists with one counter.
  if (m_codes.length() != other->m_codes.length()) return 0;
  for (int i = 0; i < m_codes.length(); ++i)
    if (m_codes[i] != other->m_codes[i]) return 0;
  return m_number == other->m_number && m_useToConnect == other->m_useToConnect ? 1 : 0;
}

// The order of the writes is the record's layout and has to match dwgInFields field by field.
Zcad::ErrorStatus KxRsCorridorPoint::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  filer->writeDouble(m_offset);
  filer->writeDouble(m_elevation);
  filer->writeDouble(m_station);
  KxCeWriteCodes(filer, m_codes);
  // The width of long depends on the platform, so the number is filed in a fixed 32 bits.
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  filer->writeBoolean(m_useToConnect);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxRsCorridorPoint::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = kxcrReadElementVersion(filer, kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  std::int32_t number = 0;
  // The chain runs left to right and stops at the first failure, with es holding its status.
  // Fields before that one already have their new values. The number goes through a local because
  // the filer fills 32 bits and m_number is a long.
  if ((es = filer->readDouble(&m_offset)) != Zcad::eOk || (es = filer->readDouble(&m_elevation)) != Zcad::eOk ||
      (es = filer->readDouble(&m_station)) != Zcad::eOk || (es = KxCeReadCodes(filer, m_codes)) != Zcad::eOk ||
      (es = filer->readInt32(&number)) != Zcad::eOk)
    return es;
  m_number = number;
  return filer->readBoolean(&m_useToConnect);
}

// --- link ---

KxRsCorridorPoint* KxRsCorridorLink::startPoint() const { assertReadEnabled(); return m_start; }
KxRsCorridorPoint* KxRsCorridorLink::endPoint() const { assertReadEnabled(); return m_end; }
// Keeps the pointer only, so the point has to live as long as the link uses it.
void KxRsCorridorLink::setStartPoint(KxRsCorridorPoint* point) { assertWriteEnabled(); m_start = point; }
void KxRsCorridorLink::setEndPoint(KxRsCorridorPoint* point) { assertWriteEnabled(); m_end = point; }
void KxRsCorridorLink::getCodes(ZcArray<CString>& out) const { assertReadEnabled(); out = m_codes; }
void KxRsCorridorLink::setCodes(const ZcArray<CString>& codes) { assertWriteEnabled(); m_codes = codes; }
int KxRsCorridorLink::hasCode(const CString& code) const {
  assertReadEnabled();
  return KxCeHasCodeNoCase(m_codes, code);
}

// A missing point is filed as -1, which kxcrPointOfNumber turns back into null. The number -1 is
// therefore reserved and cannot stand for a point.
static std::int32_t kxcrFiledPointNumber(const KxRsCorridorPoint* point) {
  return point ? static_cast<std::int32_t>(point->number()) : -1;
}

Zcad::ErrorStatus KxRsCorridorLink::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  filer->writeInt32(kxcrFiledPointNumber(m_start));
  filer->writeInt32(kxcrFiledPointNumber(m_end));
  KxCeWriteCodes(filer, m_codes);
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  return Zcad::eOk;
}

// The owner's point of a filed number (-1 and unknown numbers: none).
static KxRsCorridorPoint* kxcrPointOfNumber(KxRsAppliedSubassembly* owner, std::int32_t number) {
  if (owner == nullptr || number == -1) return nullptr;
  return owner->pointByNumber(number);
}

Zcad::ErrorStatus KxRsCorridorLink::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = kxcrReadElementVersion(filer, kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  std::int32_t start = -1, end = -1, number = 0;
  if ((es = filer->readInt32(&start)) != Zcad::eOk) return es;
  // Looked up at once, so the owner's points have to be there already. Without an owner the end
  // becomes null, and reading goes on so that the filer stays in step with the record.
  m_start = kxcrPointOfNumber(m_ownerApplied, start);
  if ((es = filer->readInt32(&end)) != Zcad::eOk) return es;
  m_end = kxcrPointOfNumber(m_ownerApplied, end);
  if ((es = KxCeReadCodes(filer, m_codes)) != Zcad::eOk || (es = filer->readInt32(&number)) != Zcad::eOk) return es;
  m_number = number;
  return Zcad::eOk;
}

// --- shape ---

int KxRsCorridorShape::codeContains(const CString& code) const {
  assertReadEnabled();
  return KxCeHasCodeNoCase(m_codes, code);
}
const ZcArray<KxRsCorridorPoint*>& KxRsCorridorShape::points() const { assertReadEnabled(); return m_points; }
// Appended unchecked: a null or repeated point takes a place in the list. getPolyline leaves the
// nulls out.
void KxRsCorridorShape::addPoint(KxRsCorridorPoint* point) { assertWriteEnabled(); m_points.append(point); }
void KxRsCorridorShape::addPoint(const ZcArray<KxRsCorridorPoint*>& points) {
  assertWriteEnabled();
  for (KxRsCorridorPoint* point : points) m_points.append(point);
}
// An index past the end changes nothing, like a negative one: inserting
// there would write past the array.
void KxRsCorridorShape::insertPointAt(int index, KxRsCorridorPoint* point) {
  // An index equal to the length is allowed and appends: with three points, 3 adds a fourth and 4
  // does nothing.
  if (index < 0 || index > m_points.length()) return;
  assertWriteEnabled();
  m_points.insertAt(index, point);
}
// An index outside the list changes nothing: writing there would crash.
void KxRsCorridorShape::setPointAt(int index, KxRsCorridorPoint* point) {
  if (!m_points.isValid(index)) return;
  assertWriteEnabled();
  m_points[index] = point;
}
// Drops the pointers; the points themselves are not deleted.
void KxRsCorridorShape::removeAllPoints() { assertWriteEnabled(); m_points.removeAll(); }

// Builds the closed outline in (offset, elevation): four corners give five vertices, the fifth
// equal to the first. A last point within tolerance of the first already closes the outline, so no
// copy is added, and a single point stays single.
void KxRsCorridorShape::getPolyline(ZcArray<ZcGePoint2d>& out) const {
  assertReadEnabled();
  out.removeAll();
  for (const KxRsCorridorPoint* point : m_points)
    if (point) out.append(point->asPoint2d());
  // The test for an empty list comes first because first() and last() need an element.
  if (!out.isEmpty() && !out.first().isEqualTo(out.last(), ZcGeContext::gTol)) out.append(out.first());
}

void KxRsCorridorShape::getPolyline(ZcGePolyline2d& out) const {
  ZcArray<ZcGePoint2d> points;
  getPolyline(points);
  out = ZcGePolyline2d(points);
}

// Lets a temporary host polyline measure the closed outline: corners (0, 0), (2, 0), (2, 1) and
// (0, 1) give 2.0. The result starts at 0.0, so an outline for which getArea writes nothing counts
// as no area.
double KxRsCorridorShape::area() const {
  ZcArray<ZcGePoint2d> points;
  getPolyline(points);
  ZcDbPolyline outline;
  for (int i = 0; i < points.length(); ++i) outline.addVertexAt(static_cast<unsigned int>(i), points[i]);
  double result = 0.0;
  outline.getArea(result);
  return result;
}

Zcad::ErrorStatus KxRsCorridorShape::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  // Null entries are counted and filed as -1, so the count matches the numbers that follow and the
  // points keep their positions.
  filer->writeInt32(m_points.length());
  for (const KxRsCorridorPoint* point : m_points) filer->writeInt32(kxcrFiledPointNumber(point));
  KxCeWriteCodes(filer, m_codes);
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxRsCorridorShape::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = kxcrReadElementVersion(filer, kCurrentVersionNumber);
  if (es != Zcad::eOk) return es;
  std::int32_t count = 0, number = 0;
  m_points.removeAll();
  if ((es = filer->readInt32(&count)) != Zcad::eOk) return es;
  // A negative count is refused: it can only come from a damaged record,
  // whose further fields would be misread and the record reported as read.
  if (count < 0) return Zcad::eInvalidInput;
  // With an owner, a number that matches no point is still listed, as null, so the list is as long
  // as the one filed. Numbers 1, 7, 3 without a point 7 give point 1, null, point 3.
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t pointNumber = -1;
    if ((es = filer->readInt32(&pointNumber)) != Zcad::eOk) return es;
    // Without an owner the numbers are read and nothing is listed.
    if (m_ownerApplied) m_points.append(kxcrPointOfNumber(m_ownerApplied, pointNumber));
  }
  if ((es = KxCeReadCodes(filer, m_codes)) != Zcad::eOk || (es = filer->readInt32(&number)) != Zcad::eOk) return es;
  m_number = number;
  return Zcad::eOk;
}
