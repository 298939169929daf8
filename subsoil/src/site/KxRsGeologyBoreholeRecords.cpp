// The inline records of a borehole.
#include "KxRsGeologyBoreholeRecords.h"
#include <primitives/KxDbFiling.h>

#include "KxDbGeologyBorehole.h"

#include <db/DwgFiler.h>

namespace {

// Reads the record's version; a later one than `current` is refused.
Zcad::ErrorStatus BhRecordVersion(ZcDbDwgFiler* filer, std::uint32_t current, std::uint32_t& version) {
  // The version comes back through the reference, and the callers decide by it which fields to
  // read next.
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, current, version); es != Zcad::eOk) return es;
  return Zcad::eOk;
}

}  // namespace

// Day and month are padded to two digits, the year is not: 5 March 2021 becomes 05.03.2021.
CString kxgoDateString(const ZcDbDate& date) {
  CString text;
  text.Format(L"%02d.%02d.%d", static_cast<int>(date.day()), static_cast<int>(date.month()),
              static_cast<int>(date.year()));
  return text;
}

// --- element interval ---

KxRsGeologyBoreholeElement::KxRsGeologyBoreholeElement(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsGeologyBoreholeElement::~KxRsGeologyBoreholeElement() = default;

// Null when the owner is not a borehole. The elevation methods use the result directly, so they
// may only be called on a record that a borehole owns.
KxDbGeologyBorehole* KxRsGeologyBoreholeElement::ownerBorehole() const {
  return KxDbGeologyBorehole::cast(ownerDbObject());
}
ZcDbObjectId KxRsGeologyBoreholeElement::elementId() const {
  assertReadEnabled();
  return m_elementId;
}
void KxRsGeologyBoreholeElement::setElementId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_elementId = id;
}
double KxRsGeologyBoreholeElement::power() const {
  assertReadEnabled();
  return m_power;
}
void KxRsGeologyBoreholeElement::setPower(double power) {
  assertWriteEnabled();
  m_power = power;
}
// An interval stores its thickness, not its elevation, so its place in the borehole's list decides
// where it lies, and a changed thickness shifts the intervals after it.
double KxRsGeologyBoreholeElement::elevationUpperAbsolute() const {
  assertReadEnabled();
  const KxDbGeologyBorehole* borehole = ownerBorehole();
  // The thicknesses above this very record; the search stops at the list's
  // end for a record that is not in it.
  double top = borehole->elevation();
  // With the borehole at 100 and thicknesses 2, 3 and 5, the third interval starts at 100 - 2 - 3
  // = 95 and ends at 90.
  for (int i = 0; i < borehole->elementCount(); ++i) {
    const KxRsGeologyBoreholeElement* interval = borehole->elementAt(i);
    // Compared by address, because two intervals may hold the same element and the same thickness.
    if (interval == this) break;
    top -= interval->m_power;
  }
  return top;
}
double KxRsGeologyBoreholeElement::elevationBottomAbsolute() const { return elevationUpperAbsolute() - power(); }
// Counted from the borehole's elevation, negative below it: 95 in a borehole at 100 gives -5.
double KxRsGeologyBoreholeElement::elevationUpperRelative() const {
  return elevationUpperAbsolute() - ownerBorehole()->elevation();
}
double KxRsGeologyBoreholeElement::elevationBottomRelative() const {
  return elevationBottomAbsolute() - ownerBorehole()->elevation();
}

Zcad::ErrorStatus KxRsGeologyBoreholeElement::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first so that the reader knows what follows. dwgInFields takes the fields in
  // this same order, and a change to the layout needs a higher version and a branch there.
  filer->writeUInt32(kCurrentVersionNumber);
  // Filed as a hard pointer, which protects the element from purging while an interval refers to
  // it.
  filer->writeHardPointerId(ZcDbHardPointerId(m_elementId));
  filer->writeDouble(m_power);
  return filer->filerStatus();
}
Zcad::ErrorStatus KxRsGeologyBoreholeElement::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A refused version returns before any field of this record is changed.
  if (const Zcad::ErrorStatus es = BhRecordVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  if (version >= 1) {
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_elementId = id;
    filer->readDouble(&m_power);
  }
  // The reads above are not tested one by one; a failure among them reaches the caller through
  // this status.
  return filer->filerStatus();
}

// --- aquifer observation ---

KxRsGeologyBoreholeAquifer::KxRsGeologyBoreholeAquifer(ZcDbObject* owner)
    : KxRsObject(owner), m_date(ZcDbDate::kInitLocalTime) {}
KxRsGeologyBoreholeAquifer::~KxRsGeologyBoreholeAquifer() = default;

KxDbGeologyBorehole* KxRsGeologyBoreholeAquifer::ownerBorehole() const {
  return KxDbGeologyBorehole::cast(ownerDbObject());
}
ZcDbObjectId KxRsGeologyBoreholeAquifer::aquiferId() const {
  assertReadEnabled();
  return m_aquiferId;
}
void KxRsGeologyBoreholeAquifer::setAquiferId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_aquiferId = id;
}
double KxRsGeologyBoreholeAquifer::depth() const {
  assertReadEnabled();
  return m_depth;
}
void KxRsGeologyBoreholeAquifer::setDepth(double depth) {
  assertWriteEnabled();
  m_depth = depth;
}
ZcDbDate KxRsGeologyBoreholeAquifer::detectionDate() const {
  assertReadEnabled();
  return m_date;
}
void KxRsGeologyBoreholeAquifer::setDetectionDate(const ZcDbDate& date) {
  assertWriteEnabled();
  m_date = date;
}
// Depth is measured downwards, so the sign turns: a depth of 4.5 gives -4.5 here and 95.5 as the
// absolute elevation in a borehole at 100.
double KxRsGeologyBoreholeAquifer::elevationRelative() const { return -depth(); }
double KxRsGeologyBoreholeAquifer::elevationAbsolute() const {
  return ownerBorehole()->elevation() - depth();
}
CString KxRsGeologyBoreholeAquifer::detectionDateString() const { return kxgoDateString(detectionDate()); }

Zcad::ErrorStatus KxRsGeologyBoreholeAquifer::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(ZcDbHardPointerId(m_aquiferId));
  filer->writeDouble(m_depth);
  // The date stands last because the reader takes it only from version 2 on.
  m_date.dwgOut(filer);
  return filer->filerStatus();
}
Zcad::ErrorStatus KxRsGeologyBoreholeAquifer::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = BhRecordVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // The version tests add up: a version 2 record reads its id and depth here and then its date
  // below.
  if (version >= 1) {
    ZcDbHardPointerId id;
    filer->readHardPointerId(&id);
    m_aquiferId = id;
    filer->readDouble(&m_depth);
  }
  // A version 1 observation has no date: it keeps the moment it was read.
  if (version >= 2) m_date.dwgIn(filer);
  return filer->filerStatus();
}

// --- probe ---

KxRsGeologyBoreholeProbe::KxRsGeologyBoreholeProbe(ZcDbObject* owner) : KxRsObject(owner) {}
KxRsGeologyBoreholeProbe::~KxRsGeologyBoreholeProbe() = default;

KxDbGeologyBorehole* KxRsGeologyBoreholeProbe::ownerBorehole() const {
  return KxDbGeologyBorehole::cast(ownerDbObject());
}
double KxRsGeologyBoreholeProbe::depth() const {
  assertReadEnabled();
  return m_depth;
}
void KxRsGeologyBoreholeProbe::setDepth(double depth) {
  assertWriteEnabled();
  m_depth = depth;
}
KxGo::ProbeType KxRsGeologyBoreholeProbe::probeType() const {
  assertReadEnabled();
  return m_type;
}
void KxRsGeologyBoreholeProbe::setProbeType(KxGo::ProbeType type) {
  assertWriteEnabled();
  // Kept in one byte, the width in which the type is filed, so a value above 255 would not survive
  // the cast.
  m_type = static_cast<std::uint8_t>(type);
}
long KxRsGeologyBoreholeProbe::number() const {
  assertReadEnabled();
  return m_number;
}
void KxRsGeologyBoreholeProbe::setNumber(long number) {
  assertWriteEnabled();
  m_number = number;
}
double KxRsGeologyBoreholeProbe::elevationRelative() const { return -depth(); }
// Needs a borehole as owner, like the elevations of the other records.
double KxRsGeologyBoreholeProbe::elevationAbsolute() const {
  return ownerBorehole()->elevation() - depth();
}

Zcad::ErrorStatus KxRsGeologyBoreholeProbe::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_depth);
  filer->writeUInt8(m_type);
  // The width of long differs between platforms, so the number is narrowed to 32 bits to keep the
  // filed layout the same on each. Numbers have to fit that range.
  filer->writeInt32(static_cast<std::int32_t>(m_number));
  return filer->filerStatus();
}
Zcad::ErrorStatus KxRsGeologyBoreholeProbe::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = BhRecordVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  if (version >= 1) {
    filer->readDouble(&m_depth);
    // The type and number are read into locals of the filed width. Their starting values, 1 and
    // -1, keep an unset value out of the fields should a read deliver nothing.
    std::uint8_t type = 1;
    filer->readUInt8(&type);
    m_type = type;
    std::int32_t number = -1;
    filer->readInt32(&number);
    m_number = number;
  }
  return filer->filerStatus();
}
