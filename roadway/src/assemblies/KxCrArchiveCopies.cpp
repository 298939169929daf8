// The archive copies of subassemblies and assemblies that the product's
// outside modules write and read (MFC archives). A copy newer than this
// reader is refused before anything is read; otherwise each field is stored
// as it is read, and a short archive throws, keeping what was read.
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"

#include <db/IdTokens.h>
#include <mfc/Archive.h>

#include <memory>

namespace {

constexpr std::uint32_t kArcSubassemblyVersion = 5;
constexpr std::uint32_t kArcAssemblyVersion = 2;

// A date as seven 16-bit values: year, then the day and month in the
// given order, hour, minute, second, millisecond.
void ArcWriteDate(CArchive& ar, const ZcDbDate& date, bool dayFirst) {
  ar << date.year();
  if (dayFirst) ar << date.day() << date.month();
  else ar << date.month() << date.day();
  ar << date.hour() << date.minute() << date.second() << date.millisecond();
}

ZcDbDate ArcReadDate(CArchive& ar, bool dayFirst) {
  short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  ar >> year;
  if (dayFirst) ar >> day >> month;
  else ar >> month >> day;
  ar >> hour >> minute >> second >> msec;
  ZcDbDate date;
  date.setDate(month, day, year);
  date.setTime(hour, minute, second, msec);
  return date;
}

}  // namespace

int KxDbSubassembly::serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    assertReadEnabled();
    ar << kArcSubassemblyVersion << m_typeName << m_position.x << m_position.y
       << static_cast<std::int32_t>(m_link.assemblyOffsetNumber)
       << static_cast<std::int32_t>(kxp::objectIdToken(m_link.baseSubassemblyId))
       << static_cast<std::int32_t>(m_link.pointNumber) << m_link.shiftX << m_link.shiftY;
    ArcWriteDate(ar, m_dateCreated, false);
    ArcWriteDate(ar, m_dateModified, false);
    ar << name() << description() << m_libraryItemName << createdName() << modifiedName();
    m_applied->serialize(ar);
    return 1;
  }
  assertWriteEnabled();
  std::uint32_t version = 0;
  ar >> version;
  if (version > kArcSubassemblyVersion) return 0;
  ar >> m_typeName;
  if (version <= 4) {
    std::int32_t skipped = 0;
    ar >> skipped;
  }
  ar >> m_position.x >> m_position.y;
  std::int32_t number = 0;
  ar >> number;
  m_link.assemblyOffsetNumber = number;
  ar >> number;
  // A token names the base subassembly only while its object lives here.
  m_link.baseSubassemblyId = kxp::objectIdFromToken(static_cast<std::uint32_t>(number));
  ar >> number;
  m_link.pointNumber = number;
  ar >> m_link.shiftX >> m_link.shiftY;
  m_dateCreated = ArcReadDate(ar, false);
  m_dateModified = ArcReadDate(ar, false);
  CString text;
  ar >> text;
  setName(text);
  ar >> text;
  setDescription(text);
  ar >> m_libraryItemName >> m_strCreatedName >> m_strModifiedName;
  m_applied->setOwnerDbObject(this);
  // A result record this reader refuses answers 0: answering 1 would report
  // a copy whose parameters and result were never read as read.
  return m_applied->serialize(ar) ? 1 : 0;
}

bool KxDbAssembly::serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    assertReadEnabled();
    ar << kArcAssemblyVersion << name() << description();
    ArcWriteDate(ar, m_dateCreated, true);
    ArcWriteDate(ar, m_dateModified, true);
    ar << createdName() << modifiedName() << m_position.x << m_position.y
       << static_cast<std::uint32_t>(m_offsets.length());
    for (KxRsAssemblyOffset* offset : m_offsets) offset->serialize(ar);
    return true;
  }
  assertWriteEnabled();
  std::uint32_t version = 0;
  ar >> version;
  if (version > kArcAssemblyVersion) return false;
  CString text;
  ar >> text;
  setName(text);
  ar >> text;
  setDescription(text);
  m_dateCreated = ArcReadDate(ar, true);
  m_dateModified = ArcReadDate(ar, true);
  ar >> m_strCreatedName >> m_strModifiedName >> m_position.x >> m_position.y;
  std::uint32_t count = 0;
  ar >> count;
  deleteOffsets();
  // Each offset is owned by the assembly once its record is read; one at a
  // time, so that a damaged count allocates nothing ahead of the data.
  for (std::uint32_t i = 0; i < count; ++i) {
    auto offset = std::make_unique<KxRsAssemblyOffset>();
    offset->setOwnerDbObject(this);
    // An offset record this reader refuses answers false: answering true
    // would report an offset that was never read (and the rest of the
    // archive read out of step) as read.
    if (!offset->serialize(ar)) return false;
    m_offsets.append(offset.release());
  }
  return true;
}
