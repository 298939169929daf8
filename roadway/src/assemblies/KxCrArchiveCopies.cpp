// The archive copies of subassemblies and assemblies that the product's
// outside modules write and read (MFC archives). A copy newer than this
// reader is refused before anything is read; every field is read before
// any is applied, so a short or refused copy changes nothing.
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"

#include <db/IdTokens.h>
#include <mfc/Archive.h>

#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kArcSubassemblyVersion = 5;
constexpr std::uint32_t kArcAssemblyVersion = 2;
constexpr std::uint32_t kArcMaxOffsets = 0x100000u;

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
  CString typeName, entityName, entityDescription, libraryItem, creator, modifier;
  ZcGePoint2d position;
  BasePointLink link;
  std::int32_t offsetNumber = 0, baseToken = 0, pointNumber = 0;
  ar >> typeName;
  if (version <= 4) {
    std::int32_t skipped = 0;
    ar >> skipped;
  }
  ar >> position.x >> position.y >> offsetNumber >> baseToken >> pointNumber >> link.shiftX >> link.shiftY;
  const ZcDbDate created = ArcReadDate(ar, false);
  const ZcDbDate modified = ArcReadDate(ar, false);
  ar >> entityName >> entityDescription >> libraryItem >> creator >> modifier;
  auto applied = std::make_unique<KxRsAppliedSubassembly>(*m_applied);
  applied->setOwnerDbObject(this);
  // A result record this reader refuses answers 0: answering 1 would report
  // a copy whose parameters and result were never read as read.
  if (!applied->serialize(ar)) return 0;
  // A token names the base subassembly only while its object lives here.
  link.baseSubassemblyId = kxp::objectIdFromToken(static_cast<std::uint32_t>(baseToken));
  link.assemblyOffsetNumber = offsetNumber;
  link.pointNumber = pointNumber;
  m_typeName = typeName;
  m_position = position;
  m_link = link;
  setName(entityName);
  setDescription(entityDescription);
  m_dateCreated = created;
  m_dateModified = modified;
  m_libraryItemName = libraryItem;
  m_strCreatedName = creator;
  m_strModifiedName = modifier;
  delete m_applied;
  m_applied = applied.release();
  return 1;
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
  CString entityName, entityDescription, creator, modifier;
  ar >> entityName >> entityDescription;
  const ZcDbDate created = ArcReadDate(ar, true);
  const ZcDbDate modified = ArcReadDate(ar, true);
  ZcGePoint2d position;
  std::uint32_t count = 0;
  ar >> creator >> modifier >> position.x >> position.y >> count;
  // Refused as a damaged archive: without offset 0 (the base point) naming
  // and drawing the assembly would reach an offset that is not there, and an
  // absurd count would allocate offsets for it.
  if (count == 0 || count > kArcMaxOffsets) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<std::unique_ptr<KxRsAssemblyOffset>> offsets;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto offset = std::make_unique<KxRsAssemblyOffset>();
    offset->setOwnerDbObject(this);
    if (!offset->serialize(ar)) return false;
    offsets.push_back(std::move(offset));
  }
  setName(entityName);
  setDescription(entityDescription);
  m_dateCreated = created;
  m_dateModified = modified;
  m_strCreatedName = creator;
  m_strModifiedName = modifier;
  m_position = position;
  deleteOffsets();
  for (auto& offset : offsets) m_offsets.append(offset.release());
  return true;
}
