#include "KxRsAssemblyOffset.h"

#include <db/DwgFiler.h>
#include <db/IdTokens.h>
#include <mfc/Archive.h>

#include <memory>
#include <vector>

const unsigned long KxRsAssemblyGroup::kCurrentVersionNumber = 1;
const unsigned long KxRsAssemblyOffset::kCurrentVersionNumber = 1;

// No list in an archive or a record is longer than this: damage cannot
// make a reader allocate or loop on a made-up count.
static constexpr std::uint32_t kKxcrMaxListCount = 0x1000000u;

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
  CString name;
  std::int32_t count = 0, number = 0;
  Zcad::ErrorStatus es;
  if ((es = filer->readString(name)) != Zcad::eOk || (es = filer->readInt32(&count)) != Zcad::eOk) return es;
  if (count < 0 || static_cast<std::uint32_t>(count) > kKxcrMaxListCount) return Zcad::eInvalidInput;
  ZcArray<ZcDbObjectId> ids;
  for (std::int32_t i = 0; i < count; ++i) {
    ZcDbHardPointerId id;
    if ((es = filer->readHardPointerId(&id)) != Zcad::eOk) return es;
    ids.append(id);
  }
  if ((es = filer->readInt32(&number)) != Zcad::eOk) return es;
  m_name = name;
  m_ids = ids;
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
  CString name;
  DWORD number = 0, count = 0;
  ar >> name >> number >> count;
  if (count > kKxcrMaxListCount) AfxThrowArchiveException(CArchiveException::badIndex);
  ZcArray<ZcDbObjectId> ids;
  for (DWORD i = 0; i < count; ++i) {
    DWORD token = 0;
    ar >> token;
    // A token that names no live object reads as the null id.
    ids.append(kxp::objectIdFromToken(token));
  }
  m_name = name;
  m_offsetNumber = static_cast<int>(number);
  m_ids = ids;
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
KxRsAssemblyGroup* KxRsAssemblyOffset::groupAt(int index) const {
  assertReadEnabled();
  return m_groups.isValid(index) ? m_groups[index] : nullptr;
}
void KxRsAssemblyOffset::addGroup(KxRsAssemblyGroup* group) {
  if (group == nullptr) return;
  assertWriteEnabled();
  group->setOwnerDbObject(ownerDbObject());
  m_groups.append(group);
}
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
  CString name;
  int redefined = 0;
  Zcad::ErrorStatus es;
  if ((es = filer->readInt32(&number)) != Zcad::eOk || (es = filer->readPoint2d(&at)) != Zcad::eOk ||
      (es = filer->readString(name)) != Zcad::eOk || (es = filer->readBoolean(&redefined)) != Zcad::eOk ||
      (es = filer->readInt32(&count)) != Zcad::eOk)
    return es;
  if (count < 0 || static_cast<std::uint32_t>(count) > kKxcrMaxListCount) return Zcad::eInvalidInput;
  std::vector<std::unique_ptr<KxRsAssemblyGroup>> groups;
  for (std::int32_t i = 0; i < count; ++i) {
    auto group = std::make_unique<KxRsAssemblyGroup>();
    group->setOwnerDbObject(ownerDbObject());
    if ((es = group->dwgInFields(filer)) != Zcad::eOk) return es;
    groups.push_back(std::move(group));
  }
  m_number = number;
  m_offset = at.x;
  m_elevation = at.y;
  m_name = name;
  m_redefined = redefined;
  deleteGroups();
  for (auto& group : groups) m_groups.append(group.release());
  return Zcad::eOk;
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
  double offset = 0.0, elevation = 0.0;
  CString name;
  ar >> number >> offset >> elevation >> name >> redefined >> count;
  if (count > kKxcrMaxListCount) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<std::unique_ptr<KxRsAssemblyGroup>> groups;
  for (DWORD i = 0; i < count; ++i) {
    auto group = std::make_unique<KxRsAssemblyGroup>();
    // A group of a newer version is refused whole: nothing changes.
    if (!group->serialize(ar)) return 0;
    groups.push_back(std::move(group));
  }
  m_number = static_cast<int>(number);
  m_offset = offset;
  m_elevation = elevation;
  m_name = name;
  m_redefined = static_cast<int>(redefined);
  deleteGroups();
  for (auto& group : groups) m_groups.append(group.release());
  return 1;
}
