#include "KxRsAssemblyOffset.h"

#include <db/DwgFiler.h>
#include <db/IdTokens.h>
#include <mfc/Archive.h>


const unsigned long KxRsAssemblyGroup::kCurrentVersionNumber = 1;
const unsigned long KxRsAssemblyOffset::kCurrentVersionNumber = 1;

// The drawing readers stop at the first field the filer cannot read and
// report that status: a damaged count would otherwise make them create
// entries without end, and the owner would take a damaged record for a good
// one. What was read before the damage stays.
static bool kxcrOffsetReadFailed(ZcDbDwgFiler* filer, Zcad::ErrorStatus& es) {
  if (es == Zcad::eOk) es = filer->filerStatus();
  return es != Zcad::eOk;
}

// --- group ---

KxRsAssemblyGroup::KxRsAssemblyGroup(const KxRsAssemblyGroup& other) : KxRsObject(nullptr) { *this = other; }

KxRsAssemblyGroup& KxRsAssemblyGroup::operator=(const KxRsAssemblyGroup& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxRsObject::operator=(other);
  m_name = other.m_name;
  m_offsetNumber = other.m_offsetNumber;
  m_ids = other.m_ids;
  return *this;
}

KxRsAssemblyGroup::~KxRsAssemblyGroup() = default;

CString KxRsAssemblyGroup::name() const { assertReadEnabled(); return m_name; }
void KxRsAssemblyGroup::setName(const CString& name) { assertWriteEnabled(); m_name = name; }
int KxRsAssemblyGroup::assembyOffsetNumber() const { assertReadEnabled(); return m_offsetNumber; }
void KxRsAssemblyGroup::setAssembyOffsetNumber(int number) { assertWriteEnabled(); m_offsetNumber = number; }
int KxRsAssemblyGroup::numSubassemblies() const { assertReadEnabled(); return m_ids.length(); }

// An index outside the ids (an empty group's first or last included) gives
// the null id: reading past the array would crash the host.
ZcDbObjectId KxRsAssemblyGroup::subassemblyIdAt(int index) const {
  assertReadEnabled();
  return m_ids.isValid(index) ? m_ids[index] : ZcDbObjectId::kNull;
}
ZcDbObjectId KxRsAssemblyGroup::subassemblyIdFirst() const { return subassemblyIdAt(0); }
ZcDbObjectId KxRsAssemblyGroup::subassemblyIdLast() const { return subassemblyIdAt(m_ids.length() - 1); }

void KxRsAssemblyGroup::insertSubassemblyId(int index, const ZcDbObjectId& id) {
  if (index < 0 || index > m_ids.length()) return;
  assertWriteEnabled();
  m_ids.insertAt(index, id);
}

// A negative index changes nothing: writing before the array would corrupt
// memory.
void KxRsAssemblyGroup::setSubassemblyIdAt(int index, const ZcDbObjectId& id) {
  if (index < 0) return;
  assertWriteEnabled();
  if (index < m_ids.length())
    m_ids[index] = id;
  else
    m_ids.append(id);
}

void KxRsAssemblyGroup::addSubassemblyId(const ZcDbObjectId& id) { assertWriteEnabled(); m_ids.append(id); }

void KxRsAssemblyGroup::removeSubassemblyIdAt(int index) {
  if (!m_ids.isValid(index)) return;
  assertWriteEnabled();
  m_ids.removeAt(index);
}

// The writers answer the filer's status, so that a failed write is not
// reported as success.
Zcad::ErrorStatus KxRsAssemblyGroup::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeString(m_name);
  filer->writeInt32(m_ids.length());
  for (const ZcDbObjectId& id : m_ids) filer->writeHardPointerId(id);
  filer->writeInt32(m_offsetNumber);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsAssemblyGroup::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  Zcad::ErrorStatus es = filer->readString(m_name);
  if (kxcrOffsetReadFailed(filer, es)) return es;
  m_ids.removeAll();
  std::int32_t count = 0;
  es = filer->readInt32(&count);
  for (std::int32_t i = 0; !kxcrOffsetReadFailed(filer, es) && i < count; ++i) {
    ZcDbHardPointerId id;
    if ((es = filer->readHardPointerId(&id)) == Zcad::eOk) m_ids.append(id);
  }
  if (es != Zcad::eOk) return es;
  std::int32_t number = 0;
  if (kxcrOffsetReadFailed(filer, es = filer->readInt32(&number))) return es;
  m_offsetNumber = number;
  return Zcad::eOk;
}

int KxRsAssemblyGroup::serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    assertReadEnabled();
    ar << static_cast<DWORD>(kCurrentVersionNumber) << m_name << static_cast<DWORD>(m_offsetNumber)
       << static_cast<DWORD>(m_ids.length());
    for (const ZcDbObjectId& id : m_ids) ar << static_cast<DWORD>(kxp::objectIdToken(id));
    return 1;
  }
  assertWriteEnabled();
  DWORD version = 0;
  ar >> version;
  if (version > kCurrentVersionNumber) return 0;
  DWORD number = 0, count = 0;
  ar >> m_name >> number;
  m_offsetNumber = static_cast<int>(number);
  ar >> count;
  // The ids are appended as they are read, not sized to the count first: a
  // damaged count would otherwise allocate without bound before the short
  // archive is noticed.
  m_ids.removeAll();
  for (DWORD i = 0; i < count; ++i) {
    DWORD token = 0;
    ar >> token;
    // A token that names no live object reads as the null id.
    m_ids.append(kxp::objectIdFromToken(token));
  }
  return 1;
}

// --- offset ---

KxRsAssemblyOffset::KxRsAssemblyOffset(int number, const ZcGePoint2d& offsetElevation, const CString& name)
    : m_number(number), m_offset(offsetElevation.x), m_elevation(offsetElevation.y), m_name(name) {}

KxRsAssemblyOffset::KxRsAssemblyOffset(const KxRsAssemblyOffset& other) : KxRsObject(nullptr) { *this = other; }

KxRsAssemblyOffset& KxRsAssemblyOffset::operator=(const KxRsAssemblyOffset& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_name = other.m_name;
  m_number = other.m_number;
  m_offset = other.m_offset;
  m_elevation = other.m_elevation;
  m_redefined = other.m_redefined;
  deleteGroups();
  for (const KxRsAssemblyGroup* group : other.m_groups) {
    auto* copy = new KxRsAssemblyGroup(*group);
    copy->setOwnerDbObject(ownerDbObject());
    m_groups.append(copy);
  }
  return *this;
}

KxRsAssemblyOffset::~KxRsAssemblyOffset() { deleteGroups(); }

void KxRsAssemblyOffset::deleteGroups() {
  for (KxRsAssemblyGroup* group : m_groups) delete group;
  m_groups.removeAll();
}

long KxRsAssemblyOffset::assemblyOffsetNumber() const { assertReadEnabled(); return m_number; }
void KxRsAssemblyOffset::setAssemblyOffsetNumber(int number) { assertWriteEnabled(); m_number = number; }
CString KxRsAssemblyOffset::name() const { assertReadEnabled(); return m_name; }
void KxRsAssemblyOffset::setName(const CString& name) { assertWriteEnabled(); m_name = name; }
double KxRsAssemblyOffset::offset() const { assertReadEnabled(); return m_offset; }
double KxRsAssemblyOffset::elevation() const { assertReadEnabled(); return m_elevation; }
ZcGePoint2d KxRsAssemblyOffset::offsetElevation() const { assertReadEnabled(); return ZcGePoint2d(m_offset, m_elevation); }
void KxRsAssemblyOffset::setOffsetElevation(double offset, double elevation) {
  assertWriteEnabled();
  m_offset = offset;
  m_elevation = elevation;
}
void KxRsAssemblyOffset::setOffsetElevation(const ZcGePoint2d& p) { setOffsetElevation(p.x, p.y); }
int KxRsAssemblyOffset::isRedifined() const { assertReadEnabled(); return m_redefined; }
void KxRsAssemblyOffset::setRedifined(int redefined) { assertWriteEnabled(); m_redefined = redefined; }

int KxRsAssemblyOffset::numGroups() const { assertReadEnabled(); return m_groups.length(); }
// An index outside the groups gives null: reading past the array would
// crash the host.
KxRsAssemblyGroup* KxRsAssemblyOffset::groupAt(int index) const {
  assertReadEnabled();
  return m_groups.isValid(index) ? m_groups[index] : nullptr;
}
void KxRsAssemblyOffset::addGroup(KxRsAssemblyGroup* group) {
  // No group: giving it the owner would crash the host.
  if (group == nullptr) return;
  assertWriteEnabled();
  group->setOwnerDbObject(ownerDbObject());
  m_groups.append(group);
}
// An index outside the groups changes nothing: deleting past the array
// would free memory the offset does not own.
void KxRsAssemblyOffset::removeGroupAt(int index) {
  if (!m_groups.isValid(index)) return;
  assertWriteEnabled();
  delete m_groups[index];
  m_groups.removeAt(index);
}
int KxRsAssemblyOffset::isGroupExists(const CString& name) const {
  assertReadEnabled();
  for (const KxRsAssemblyGroup* group : m_groups)
    if (group->name() == name) return 1;
  return 0;
}
void KxRsAssemblyOffset::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsAssemblyGroup* group : m_groups) group->setOwnerDbObject(owner);
}

Zcad::ErrorStatus KxRsAssemblyOffset::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeInt32(m_number);
  filer->writePoint2d(ZcGePoint2d(m_offset, m_elevation));
  filer->writeString(m_name);
  filer->writeBoolean(m_redefined);
  filer->writeInt32(m_groups.length());
  for (const KxRsAssemblyGroup* group : m_groups) group->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsAssemblyOffset::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::int32_t number = 0, count = 0;
  ZcGePoint2d at;
  int redefined = 0;
  Zcad::ErrorStatus es;
  if (kxcrOffsetReadFailed(filer, es = filer->readInt32(&number))) return es;
  m_number = number;
  if (kxcrOffsetReadFailed(filer, es = filer->readPoint2d(&at))) return es;
  m_offset = at.x;
  m_elevation = at.y;
  if (kxcrOffsetReadFailed(filer, es = filer->readString(m_name))) return es;
  if (kxcrOffsetReadFailed(filer, es = filer->readBoolean(&redefined))) return es;
  m_redefined = redefined;
  if (kxcrOffsetReadFailed(filer, es = filer->readInt32(&count))) return es;
  deleteGroups();
  for (std::int32_t i = 0; !kxcrOffsetReadFailed(filer, es) && i < count; ++i) {
    auto* group = new KxRsAssemblyGroup;
    group->setOwnerDbObject(ownerDbObject());
    es = group->dwgInFields(filer);
    m_groups.append(group);
  }
  return es;
}

int KxRsAssemblyOffset::serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    assertReadEnabled();
    ar << static_cast<DWORD>(kCurrentVersionNumber) << static_cast<DWORD>(m_number) << m_offset << m_elevation
       << m_name << static_cast<DWORD>(m_redefined) << static_cast<DWORD>(m_groups.length());
    for (KxRsAssemblyGroup* group : m_groups) group->serialize(ar);
    return 1;
  }
  assertWriteEnabled();
  DWORD version = 0;
  ar >> version;
  if (version > kCurrentVersionNumber) return 0;
  DWORD number = 0, redefined = 0, count = 0;
  ar >> number;
  m_number = static_cast<int>(number);
  ar >> m_offset >> m_elevation >> m_name >> redefined;
  m_redefined = static_cast<int>(redefined);
  ar >> count;
  deleteGroups();
  for (DWORD i = 0; i < count; ++i) {
    // Without an owner object: it comes with the owner's setOwnerDbObject.
    auto* group = new KxRsAssemblyGroup;
    try {
      group->serialize(ar);
    } catch (...) {
      delete group;
      throw;
    }
    m_groups.append(group);
  }
  return 1;
}
