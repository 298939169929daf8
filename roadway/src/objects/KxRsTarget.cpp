/*
 * Holds one target: what it is called, which objects, codes or surfaces it may use, how one
 * candidate is picked among several, and the result last calculated for it. Callers offer
 * candidates one at a time to setOffset or setElevation, which keep the better one in the caller's
 * own variable, and then store the outcome with setCalculatedOffsetElevation or setSurfacePoly.
 * One flag, m_isCalculated, covers both kinds of result, and the getters return it. Filing saves
 * the definition but not the result, so a target that has been read in counts as not calculated.
 */
#include "KxRsTarget.h"

#include "KxCrHooks.h"
#include "KxDbSettingsCorridor.h"

#include <db/DwgFiler.h>
#include <db/Object.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>

// Written at the head of each record; dwgInFields turns away records with a higher number and
// treats lower ones as having no surface entries.
const unsigned long KxRsTarget::kCurrentVersionNumber = 1;

KxRsTarget::KxRsTarget(const CString& name, const CString& description, TargetType type, const CString& key)
    : m_name(name), m_description(description), m_key(key), m_type(type) {}

KxRsTarget::KxRsTarget(const KxRsTarget& other) : KxRsObject(other) { assignFrom(other); }

KxRsTarget& KxRsTarget::operator=(const KxRsTarget& other) {
  if (this != &other) {
    KxRsObject::operator=(other);
    assignFrom(other);
  }
  return *this;
}

KxRsTarget::~KxRsTarget() = default;

// Null or self returns before the write assertion. Unlike operator=, this does not assign the
// KxRsObject part.
void KxRsTarget::copyFrom(const KxRsTarget* other) {
  if (other == nullptr || other == this) return;
  assertWriteEnabled();
  assignFrom(*other);
}

// Shared by the copy constructor, operator= and copyFrom, so a new field has to be added here or
// copies will silently lack it. The calculated result is copied along with the definition.
void KxRsTarget::assignFrom(const KxRsTarget& other) {
  m_name = other.m_name;
  m_description = other.m_description;
  m_key = other.m_key;
  m_type = other.m_type;
  m_selectionType = other.m_selectionType;
  m_subassemblyId = other.m_subassemblyId;
  m_objectIds = other.m_objectIds;
  m_sampleLineId = other.m_sampleLineId;
  m_codes = other.m_codes;
  m_surfaces = other.m_surfaces;
  m_isCalculated = other.m_isCalculated;
  m_value = other.m_value;
  m_surfacePoly = other.m_surfacePoly;
}

CString KxRsTarget::name() const { assertReadEnabled(); return m_name; }
void KxRsTarget::setName(const CString& name) { assertWriteEnabled(); m_name = name; }
CString KxRsTarget::description() const { assertReadEnabled(); return m_description; }
void KxRsTarget::setDescription(const CString& description) { assertWriteEnabled(); m_description = description; }
CString KxRsTarget::key() const { assertReadEnabled(); return m_key; }
KxRsTarget::TargetType KxRsTarget::type() const { assertReadEnabled(); return m_type; }
void KxRsTarget::setType(TargetType type) { assertWriteEnabled(); m_type = type; }
KxRsTarget::TargetSelectionType KxRsTarget::selectionType() const { assertReadEnabled(); return m_selectionType; }
void KxRsTarget::setSelectionType(TargetSelectionType type) { assertWriteEnabled(); m_selectionType = type; }
ZcDbObjectId KxRsTarget::subassemblyId() const { assertReadEnabled(); return m_subassemblyId; }
void KxRsTarget::setSubassemblyId(const ZcDbObjectId& id) { assertWriteEnabled(); m_subassemblyId = id; }
void KxRsTarget::set(const CString& name, const CString& description, TargetType type) {
  assertWriteEnabled();
  m_name = name;
  m_description = description;
  m_type = type;
}

// An id is held once: adding a known one returns its existing index and does not need the object
// open for write.
int KxRsTarget::addObjectId(const ZcDbObjectId& id) {
  const int found = m_objectIds.find(id);
  if (found >= 0) return found;
  assertWriteEnabled();
  return m_objectIds.append(id);
}
int KxRsTarget::objectIdCount() const { assertReadEnabled(); return m_objectIds.length(); }
// An index outside the array gives the null id instead of failing.
ZcDbObjectId KxRsTarget::objectIdAt(int index) const {
  assertReadEnabled();
  return m_objectIds.isValid(index) ? m_objectIds[index] : ZcDbObjectId::kNull;
}
void KxRsTarget::removeObjectId(const ZcDbObjectId& id) {
  const int found = m_objectIds.find(id);
  if (found >= 0) removeObjectIdAt(found);
}
void KxRsTarget::removeObjectIdAt(int index) {
  if (!m_objectIds.isValid(index)) return;
  assertWriteEnabled();
  m_objectIds.removeAt(index);
}
void KxRsTarget::setObjectIdArray(const ZcArray<ZcDbObjectId>& ids) { assertWriteEnabled(); m_objectIds = ids; }
void KxRsTarget::getObjectIdArray(ZcArray<ZcDbObjectId>& ids) const { assertReadEnabled(); ids = m_objectIds; }

void KxRsTarget::addCode(const CString& code) { assertWriteEnabled(); m_codes.append(code); }
void KxRsTarget::setCodesArray(const ZcArray<CString>& codes) { assertWriteEnabled(); m_codes = codes; }
void KxRsTarget::getCodesArray(ZcArray<CString>& codes) const { assertReadEnabled(); codes = m_codes; }
// The surface entries go together with the codes.
void KxRsTarget::removeAllCodes() {
  assertWriteEnabled();
  m_codes.removeAll();
  m_surfaces.removeAll();
}
void KxRsTarget::setSurfaceNamesArray(const ZcArray<KxTargetSurface>& surfaces) { assertWriteEnabled(); m_surfaces = surfaces; }
void KxRsTarget::getSurfaceNamesArray(ZcArray<KxTargetSurface>& surfaces) const { assertReadEnabled(); surfaces = m_surfaces; }

int KxRsTarget::isCalculated() const { assertReadEnabled(); return m_isCalculated; }
// The caller's value is left as it was when nothing has been calculated, so the return value must
// be tested before it is used.
int KxRsTarget::getOffset(double& value) const {
  assertReadEnabled();
  if (m_isCalculated) value = m_value;
  return m_isCalculated;
}
// Offset and elevation share the single field m_value; which of the two it means depends on the
// target's type.
int KxRsTarget::getElevation(double& value) const { return getOffset(value); }
int KxRsTarget::getSurfacePoly(ZcGePolyline2d& section) const {
  assertReadEnabled();
  if (m_isCalculated) section = m_surfacePoly;
  return m_isCalculated;
}
// A surface target's result is a polyline, so a single value is ignored for it and the flag stays
// unchanged.
void KxRsTarget::setCalculatedOffsetElevation(double value) {
  if (m_type == kTargetSurface) return;
  assertWriteEnabled();
  m_value = value;
  m_isCalculated = 1;
}
void KxRsTarget::setSurfacePoly(const ZcGePolyline2d& section) {
  assertWriteEnabled();
  m_surfacePoly = section;
  m_isCalculated = 1;
}

// Skips the key's first character, whatever it is, and converts the rest: a key "T12" gives 12. A
// key shorter than two characters, or one whose rest does not convert, gives -1.
int KxRsTarget::offsetNumber() const {
  int number = -1;
  if (m_key.GetLength() < 2 || !kxutStrToInt(m_key.Mid(1), number)) return -1;
  return number;
}

// Compares just the codes and surface entries; name, key, type and object ids play no part. Order
// does not matter, so codes A, B match B, A.
int KxRsTarget::isEqualTo(const KxRsTarget& other) const {
  if (m_codes.length() != other.m_codes.length() || m_surfaces.length() != other.m_surfaces.length()) return 0;
  for (const CString& code : m_codes)
    if (!other.m_codes.contains(code)) return 0;
  for (const KxTargetSurface& mine : m_surfaces) {
    bool found = false;
    for (const KxTargetSurface& theirs : other.m_surfaces)
      if (theirs.surfaceName == mine.surfaceName && theirs.isSurface == mine.isSurface) found = true;
    if (!found) return 0;
  }
  return 1;
}

// The distance limits apply only if the settings object can be found and opened; otherwise each
// candidate goes on to the selection. Negative offsets are checked against the left limit and
// positive ones against the right: with a left limit of 10, -12 is dropped and -8 is kept.
void KxRsTarget::setOffset(double candidate, double& current) const {
  if (auto settingsOf = kxcr::links().settings) {
    const ZcDbObjectId id = settingsOf(kxcr::workingDatabase());
    KxDbSettingsCorridor* settings = nullptr;
    if (!id.isNull() && zcdbOpenObject(settings, id, ZcDb::kForRead) == Zcad::eOk) {
      const double left = std::fabs(settings->targetOffsetMaxDistanceLeft());
      const double right = std::fabs(settings->targetOffsetMaxDistanceRight());
      settings->close();
      if ((candidate < 0.0 && std::fabs(candidate) > left) || (candidate > 0.0 && candidate > right)) return;
    }
  }
  // -1e20 marks that no candidate has been taken yet, and callers must start with exactly that
  // value. Without this step the farthest and minimum rules would never replace it, as no ordinary
  // offset is larger in size or lower.
  if (current == -1e20) {
    current = candidate;
    return;
  }
  // Nearest and farthest compare distances regardless of side, minimum and maximum compare signed
  // values. With current 5 and candidate -3, nearest and minimum take -3, while farthest and
  // maximum keep 5.
  switch (m_selectionType) {
    case kSelectNearest: if (std::fabs(candidate) < std::fabs(current)) current = candidate; break;
    case kSelectFarthest: if (std::fabs(candidate) > std::fabs(current)) current = candidate; break;
    case kSelectOffsetMinimum: if (candidate < current) current = candidate; break;
    case kSelectOffsetMaximum: if (candidate > current) current = candidate; break;
    default: break;
  }
}

// No limits and no start marker here: the caller's initial value competes with the candidates like
// any other elevation.
void KxRsTarget::setElevation(double candidate, double& current) const {
  switch (m_selectionType) {
    case kSelectNearest: if (std::fabs(candidate) < std::fabs(current)) current = candidate; break;
    case kSelectFarthest: if (std::fabs(candidate) > std::fabs(current)) current = candidate; break;
    case kSelectElevationMinimum: if (candidate < current) current = candidate; break;
    case kSelectElevationMaximum: if (candidate > current) current = candidate; break;
    default: break;
  }
}

// The order and widths must match dwgInFields. After the first write the single results are not
// looked at; the filer's status at the end reports a later failure.
Zcad::ErrorStatus KxRsTarget::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  Zcad::ErrorStatus es = filer->writeUInt32(static_cast<std::uint32_t>(kCurrentVersionNumber));
  if (es != Zcad::eOk) return es;
  filer->writeString(m_name);
  filer->writeString(m_description);
  filer->writeString(m_key);
  filer->writeInt32(m_type);
  filer->writeInt32(m_selectionType);
  filer->writeHardPointerId(m_subassemblyId);
  filer->writeUInt32(static_cast<std::uint32_t>(m_objectIds.length()));
  for (const ZcDbObjectId& id : m_objectIds) filer->writeHardPointerId(id);
  filer->writeUInt32(static_cast<std::uint32_t>(m_codes.length()));
  for (const CString& code : m_codes) filer->writeString(code);
  filer->writeUInt32(static_cast<std::uint32_t>(m_surfaces.length()));
  for (const KxTargetSurface& s : m_surfaces) {
    filer->writeString(s.surfaceName);
    filer->writeUInt32(static_cast<std::uint32_t>(s.isSurface));
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsTarget::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  Zcad::ErrorStatus es = filer->readUInt32(&version);
  if (es != Zcad::eOk) return es;
  if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
  // Everything is read into a local target and copied over only after the last field succeeded, so
  // a failed read leaves this object's definition as it was.
  KxRsTarget read;
  std::int32_t type = 0, selection = 0;
  std::uint32_t count = 0;
  ZcDbHardPointerId subassembly;
  if ((es = filer->readString(read.m_name)) != Zcad::eOk || (es = filer->readString(read.m_description)) != Zcad::eOk ||
      (es = filer->readString(read.m_key)) != Zcad::eOk || (es = filer->readInt32(&type)) != Zcad::eOk ||
      (es = filer->readInt32(&selection)) != Zcad::eOk ||
      (es = filer->readHardPointerId(&subassembly)) != Zcad::eOk ||
      (es = filer->readUInt32(&count)) != Zcad::eOk)
    return es;
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
    read.m_objectIds.append(id);
  }
  if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
  for (std::uint32_t i = 0; i < count; ++i) {
    CString code;
    if ((es = filer->readString(code)) != Zcad::eOk) return es;
    read.m_codes.append(code);
  }
  if (version >= 1) {
    if ((es = filer->readUInt32(&count)) != Zcad::eOk) return es;
    for (std::uint32_t i = 0; i < count; ++i) {
      KxTargetSurface entry;
      std::uint32_t isSurface = 0;
      if ((es = filer->readString(entry.surfaceName)) != Zcad::eOk || (es = filer->readUInt32(&isSurface)) != Zcad::eOk)
        return es;
      entry.isSurface = static_cast<int>(isSurface);
      read.m_surfaces.append(entry);
    }
  } else if (type == kTargetSurface) {
    // Before surface entries existed, a surface target's codes named its
    // cross-section sources.
    for (const CString& code : read.m_codes) read.m_surfaces.append(KxTargetSurface{code, 0});
  }
  m_name = read.m_name;
  m_description = read.m_description;
  m_key = read.m_key;
  m_type = static_cast<TargetType>(type);
  m_selectionType = static_cast<TargetSelectionType>(selection);
  m_subassemblyId = subassembly;
  m_objectIds = read.m_objectIds;
  m_codes = read.m_codes;
  m_surfaces = read.m_surfaces;
  // The result is not in the record, and an old one would not belong to the definition just read.
  m_isCalculated = 0;
  return Zcad::eOk;
}
