// Material sets, materials and criteria.
#include "KxDbVolumeMaterialSet.h"

#include <appearance/KxStFilingLimits.h>
#include <foundation/KxBsUniqueName.h>
#include <primitives/KxDbFiling.h>
#include "KxVlNames.h"

#include <db/DwgFiler.h>
#include <toolkit/KxUtConversion.h>

// Keeps a tree of named records in the drawing: a set owns materials, a material owns criteria,
// and a criterion holds a list of value, type and boundary entries. Each owner deletes what it
// holds, so the pointers handed out by the lookups stay valid only until the item is removed or
// its owner is reassigned, read again or destroyed. The set is the database owner of the whole
// tree and passes itself down whenever an item joins. Names are made unique on the way in through
// the append calls, while copying and reading take them as they are. Filing runs from the set down
// through the materials to the criteria, and reading must follow the writing order exactly.
ZCRX_DXF_DEFINE_MEMBERS(KxDbVolumeMaterialSet, L"KxDbStyleObject", 33, 4, 0, L"KXDBVOLUMECRITERIASET",
                        kxvl::classAppText(L"Набор стилей кодов"))

namespace {

// The first free name among names compared ignoring case: the name itself,
// else "name (n)"; the candidate with 999,999 when all are taken.
template <class Taken>
CString MsNextFree(const CString& name, Taken taken) {
  return kxbs::uniqueName(name, taken, 999999);
}

}  // namespace

// --- criterion ---

KxRsVolumeMaterialCriteria::KxRsVolumeMaterialCriteria() = default;
// The copy still points at the material of the original. KxRsVolumeMaterial::operator= therefore
// calls setOwnerVolumeMaterial right after copying, and code that copies a criterion for another
// material has to do the same.
KxRsVolumeMaterialCriteria::KxRsVolumeMaterialCriteria(const KxRsVolumeMaterialCriteria& other)
    : KxRsObject(other), m_name(other.m_name), m_data(other.m_data), m_pMaterial(other.m_pMaterial) {}
KxRsVolumeMaterialCriteria& KxRsVolumeMaterialCriteria::operator=(const KxRsVolumeMaterialCriteria& other) {
  assertWriteEnabled();
  m_name = other.m_name;
  m_data = other.m_data;
  m_pMaterial = other.m_pMaterial;
  return *this;
}
KxRsVolumeMaterialCriteria::~KxRsVolumeMaterialCriteria() = default;

void KxRsVolumeMaterialCriteria::setOwnerDbObject(ZcDbObject* owner) { KxRsObject::setOwnerDbObject(owner); }

CString KxRsVolumeMaterialCriteria::name() const {
  assertReadEnabled();
  return m_name;
}
void KxRsVolumeMaterialCriteria::setName(const CString& name) {
  assertWriteEnabled();
  m_name = name;
}

// A linear search for the first entry with exactly this value, letter case included. Type -1
// matches entries of every type; with another type, the same value under a different type is not a
// match. Returns -1 when nothing fits, which the callers test before they use the result as an
// index.
int KxRsVolumeMaterialCriteria::findData(const CString& value, int type) const {
  for (std::size_t i = 0; i < m_data.size(); ++i)
    if ((type == -1 || m_data[i].type == type) && m_data[i].value.Compare(value.GetString()) == 0)
      return static_cast<int>(i);
  return -1;
}

// Adds an entry under a value that is free within its type and returns its index, or -1 when it is
// refused. The caller's data is not changed, so the value actually stored has to be read back
// through the index.
int KxRsVolumeMaterialCriteria::addData(const Data& data) {
  assertWriteEnabled();
  CString candidate = data.value;
  // The plain value is tried first, then "value (1)", "value (2)" and so on. With "A" and "A (1)"
  // present for the type, the third pass finds "A (2)" free. The suffix is built from data.value
  // each time, so suffixes do not pile up. The search gives up after "value (9998)".
  for (int clash = 1;; ++clash) {
    if (findData(candidate, data.type) < 0) break;
    if (clash >= 9999) return -1;
    candidate = kxvl::suffixedName(data.value, clash);
  }
  // A criterion of a paired material holds at most two entries. The material is known only after
  // setOwnerVolumeMaterial, so a criterion without one takes entries without this limit.
  if (m_pMaterial != nullptr && m_pMaterial->type() == KxVl::kCriteriaPaired && m_data.size() >= 2) return -1;
  Data added = data;
  added.value = candidate;
  m_data.push_back(added);
  return static_cast<int>(m_data.size()) - 1;
}

int KxRsVolumeMaterialCriteria::dataCount() const {
  assertReadEnabled();
  return static_cast<int>(m_data.size());
}
KxRsVolumeMaterialCriteria::Data KxRsVolumeMaterialCriteria::dataAt(int index) const {
  assertReadEnabled();
  return m_data.at(static_cast<std::size_t>(index));
}
// A missing entry gives a default Data rather than an error; callers that must tell the two apart
// ask dataContains first.
KxRsVolumeMaterialCriteria::Data KxRsVolumeMaterialCriteria::dataAt(const CString& value, int type) const {
  assertReadEnabled();
  const int i = findData(value, type);
  return i < 0 ? Data() : m_data[static_cast<std::size_t>(i)];
}
int KxRsVolumeMaterialCriteria::dataContains(const CString& value, int type) const {
  assertReadEnabled();
  return findData(value, type) >= 0 ? 1 : 0;
}
// Replaces the entry as given: the clash search and the limit of a pair belong to addData alone.
// An index out of range makes at() throw, before anything is written.
void KxRsVolumeMaterialCriteria::setDataAt(int index, const Data& data) {
  assertWriteEnabled();
  m_data.at(static_cast<std::size_t>(index)) = data;
}
void KxRsVolumeMaterialCriteria::renameDataValue(int index, const CString& value) {
  assertWriteEnabled();
  m_data.at(static_cast<std::size_t>(index)).value = value;
}
// Renames the first match only and returns 0 when there is none. The new value is stored without a
// clash search, so a caller that needs distinct values checks with dataContains beforehand.
int KxRsVolumeMaterialCriteria::renameDataValue(const CString& oldValue, const CString& newValue, int type) {
  assertWriteEnabled();
  const int i = findData(oldValue, type);
  if (i < 0) return 0;
  m_data[static_cast<std::size_t>(i)].value = newValue;
  return 1;
}
// An index out of range leaves the list as it is and still gives 1; the overload by value is the
// one that reports a miss, with 0.
int KxRsVolumeMaterialCriteria::removeData(int index) {
  assertWriteEnabled();
  if (index >= 0 && index < static_cast<int>(m_data.size())) m_data.erase(m_data.begin() + index);
  return 1;
}
int KxRsVolumeMaterialCriteria::removeData(const CString& value, int type) {
  assertWriteEnabled();
  const int i = findData(value, type);
  if (i < 0) return 0;
  m_data.erase(m_data.begin() + i);
  return 1;
}

// The material pointer is a plain back link and is not owned. With alsoOwner set, the criterion
// also takes the material's database owner as it is at this moment; an owner the material gets
// later arrives through KxRsVolumeMaterial::setOwnerDbObject.
void KxRsVolumeMaterialCriteria::setOwnerVolumeMaterial(KxRsVolumeMaterial* material, int alsoOwner) {
  m_pMaterial = material;
  if (alsoOwner != 0) KxRsObject::setOwnerDbObject(material != nullptr ? material->ownerDbObject() : nullptr);
}

// The layout is version, name, entry count, then value, type and boundary for each entry.
// dwgInFields reads in this same order, with no tags to find its place again, so a change here
// needs the matching change there. Write errors are not checked one by one but collected in the
// filer's status.
Zcad::ErrorStatus KxRsVolumeMaterialCriteria::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeUInt32(static_cast<std::uint32_t>(m_data.size()));
  for (const Data& d : m_data) {
    filer->writeString(d.value);
    filer->writeInt32(d.type);
    filer->writeInt32(d.boundary);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsVolumeMaterialCriteria::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The stored version is read and not compared: every version has this
  // layout.
  std::uint32_t version = 0, count = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
      es != Zcad::eOk)
    return es;
  filer->readString(m_name);
  // The old entries go before the count is read, so a read that fails from here on leaves an empty
  // or partly filled list, not a mixture of old and new.
  m_data.clear();
  if (filer->readUInt32(&count) != Zcad::eOk) return filer->filerStatus();
  // A damaged count would otherwise allocate without bound or read far past
  // the record.
  if (!kxst::countFits(filer, count, 8)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  for (std::uint32_t i = 0; i < count; ++i) {
    Data d;
    std::int32_t type = 0, boundary = 0;
    filer->readString(d.value);
    filer->readInt32(&type);
    filer->readInt32(&boundary);
    d.type = type;
    d.boundary = boundary;
    m_data.push_back(d);
  }
  return filer->filerStatus();
}

// --- material ---

KxRsVolumeMaterial::KxRsVolumeMaterial() = default;
// Starts with no criteria, which lets the assignment do all the copying. The owner of the original
// is not taken over: the copy belongs to no set until setOwnerDbObject is called.
KxRsVolumeMaterial::KxRsVolumeMaterial(const KxRsVolumeMaterial& other) : KxRsObject(nullptr) { *this = other; }
// A deep copy: each criterion is duplicated and bound to this material, so the two materials share
// no criteria. The database owner stays that of the target.
KxRsVolumeMaterial& KxRsVolumeMaterial::operator=(const KxRsVolumeMaterial& other) {
  // Without this test, self-assignment would delete the very criteria that the loop below is about
  // to copy.
  if (this == &other) return *this;
  assertWriteEnabled();
  m_type = other.m_type;
  m_name = other.m_name;
  m_styleId = other.m_styleId;
  m_coeffCut = other.m_coeffCut;
  m_coeffSlope = other.m_coeffSlope;
  m_coeffAdditionalSlope = other.m_coeffAdditionalSlope;
  deleteCriteria();
  for (const KxRsVolumeMaterialCriteria* c : other.m_criteria) {
    auto* copy = new KxRsVolumeMaterialCriteria(*c);
    copy->setOwnerVolumeMaterial(this, 1);
    m_criteria.push_back(copy);
  }
  return *this;
}
KxRsVolumeMaterial::~KxRsVolumeMaterial() { deleteCriteria(); }

void KxRsVolumeMaterial::deleteCriteria() {
  for (KxRsVolumeMaterialCriteria* c : m_criteria) delete c;
  m_criteria.clear();
}

// The criteria carry the same database owner as their material, so a change of owner has to reach
// each of them. This is how criteria copied or added before the material joined a set get their
// owner.
void KxRsVolumeMaterial::setOwnerDbObject(ZcDbObject* owner) {
  KxRsObject::setOwnerDbObject(owner);
  for (KxRsVolumeMaterialCriteria* c : m_criteria) static_cast<KxRsObject*>(c)->setOwnerDbObject(owner);
}

KxDbVolumeMaterialSet* KxRsVolumeMaterial::volumeMaterialSet() const {
  return KxDbVolumeMaterialSet::cast(ownerDbObject());
}

CString KxRsVolumeMaterial::name() const {
  assertReadEnabled();
  return m_name;
}

// Inside a set the name is made unique among the materials, comparing with letter case; without a
// set it is stored as given. The append calls of the set rely on the second path, since they pick
// a free name themselves and set the owner afterwards.
void KxRsVolumeMaterial::setName(const CString& name) {
  assertWriteEnabled();
  const KxDbVolumeMaterialSet* set = volumeMaterialSet();
  if (set == nullptr) {
    m_name = name;
    return;
  }
  // Every material of the set takes part, this one too: its own current name
  // counts as taken.
  auto taken = [&](const CString& candidate) {
    for (int i = 0; i < set->materialCount(); ++i)
      if (set->materialAt(i)->m_name.Compare(candidate.GetString()) == 0) return true;
    return false;
  };
  CString candidate = name;
  // The loop ends at the first free candidate: with "Fill" and "Fill (1)" in the set, asking for
  // "Fill" tries both and stores "Fill (2)".
  for (int n = 1; taken(candidate); ++n) candidate = kxvl::suffixedName(name, n);
  m_name = candidate;
}

ZcDbObjectId KxRsVolumeMaterial::styleId() const {
  assertReadEnabled();
  return m_styleId;
}
void KxRsVolumeMaterial::setStyleId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_styleId = id;
}
KxVl::CriteriaType KxRsVolumeMaterial::type() const {
  assertReadEnabled();
  return m_type;
}
void KxRsVolumeMaterial::setType(KxVl::CriteriaType type) {
  assertWriteEnabled();
  m_type = type;
}
double KxRsVolumeMaterial::coeffCut() const {
  assertReadEnabled();
  return m_coeffCut;
}
void KxRsVolumeMaterial::setCoeffCut(double value) {
  assertWriteEnabled();
  m_coeffCut = value;
}
double KxRsVolumeMaterial::coeffSlope() const {
  assertReadEnabled();
  return m_coeffSlope;
}
void KxRsVolumeMaterial::setCoeffSlope(double value) {
  assertWriteEnabled();
  m_coeffSlope = value;
}
double KxRsVolumeMaterial::coeffAdditionalSlope() const {
  assertReadEnabled();
  return m_coeffAdditionalSlope;
}
void KxRsVolumeMaterial::setCoeffAdditionalSlope(double value) {
  assertWriteEnabled();
  m_coeffAdditionalSlope = value;
}

int KxRsVolumeMaterial::crieriaCount() const {
  assertReadEnabled();
  return static_cast<int>(m_criteria.size());
}
// Takes ownership: the criterion must come from new and must not belong to another material,
// because deleteCriteria will delete it. Its name is stored unchecked; the overload by name is the
// one that looks for a free name.
int KxRsVolumeMaterial::addCriteria(KxRsVolumeMaterialCriteria* criterion) {
  assertWriteEnabled();
  criterion->setOwnerVolumeMaterial(this, 1);
  m_criteria.push_back(criterion);
  return static_cast<int>(m_criteria.size()) - 1;
}
KxRsVolumeMaterialCriteria* KxRsVolumeMaterial::addCriteria(const CString& name) {
  auto* criterion = new KxRsVolumeMaterialCriteria();
  criterion->setOwnerVolumeMaterial(this, 1);
  // The free name is looked up before the criterion joins the list, so it cannot clash with
  // itself.
  criterion->setName(criteriaNext(name));
  addCriteria(criterion);
  return criterion;
}
CString KxRsVolumeMaterial::criteriaNext(const CString& name) const {
  return MsNextFree(name, [this](const CString& candidate) { return criteriaContains(candidate) != 0; });
}
// Ignores letter case, unlike criteriaAt by name: with a criterion "Cut", asking for "CUT" gives 1
// here while criteriaAt gives null.
int KxRsVolumeMaterial::criteriaContains(const CString& name) const {
  assertReadEnabled();
  for (const KxRsVolumeMaterialCriteria* c : m_criteria)
    if (c->name().CompareNoCase(name.GetString()) == 0) return 1;
  return 0;
}
KxRsVolumeMaterialCriteria* KxRsVolumeMaterial::criteriaAt(int index) const {
  assertReadEnabled();
  return m_criteria.at(static_cast<std::size_t>(index));
}
KxRsVolumeMaterialCriteria* KxRsVolumeMaterial::criteriaAt(const CString& name) const {
  assertReadEnabled();
  for (KxRsVolumeMaterialCriteria* c : m_criteria)
    if (c->name().Compare(name.GetString()) == 0) return c;
  return nullptr;
}
void KxRsVolumeMaterial::criteriaRemoveAt(int index) {
  assertWriteEnabled();
  // at() throws on a bad index before anything is deleted, so the list stays whole in that case.
  // The pointer left behind is dropped by the erase that follows.
  delete m_criteria.at(static_cast<std::size_t>(index));
  m_criteria.erase(m_criteria.begin() + index);
}
void KxRsVolumeMaterial::criteriaRemoveAt(const CString& name) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_criteria.size(); ++i)
    if (m_criteria[i]->name().Compare(name.GetString()) == 0) {
      criteriaRemoveAt(static_cast<int>(i));
      return;
    }
}

// The three coefficients come after the criteria, so a reader reaches them only by consuming each
// criterion to its end. Errors stay in the filer's status, which the set returns when it has
// written all its materials.
Zcad::ErrorStatus KxRsVolumeMaterial::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_name);
  filer->writeHardPointerId(ZcDbHardPointerId(m_styleId));
  filer->writeUInt32(static_cast<std::uint32_t>(m_type));
  filer->writeUInt32(static_cast<std::uint32_t>(m_criteria.size()));
  for (const KxRsVolumeMaterialCriteria* c : m_criteria) c->dwgOutFields(filer);
  filer->writeDouble(m_coeffCut);
  filer->writeDouble(m_coeffSlope);
  filer->writeDouble(m_coeffAdditionalSlope);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxRsVolumeMaterial::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The stored version is read and not compared: every version has this
  // layout. Only a failed read of the version is reported; the set's read
  // returns the filer's status at its end.
  std::uint32_t version = 0, type = 0, count = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kAccept);
      es != Zcad::eOk)
    return es;
  filer->readString(m_name);
  ZcDbHardPointerId style;
  filer->readHardPointerId(&style);
  m_styleId = style;
  filer->readUInt32(&type);
  m_type = static_cast<KxVl::CriteriaType>(type);
  deleteCriteria();
  filer->readUInt32(&count);
  // A damaged count would otherwise allocate without bound or read far past
  // the record.
  if (!kxst::countFits(filer, count, 8)) kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  else
    for (std::uint32_t i = 0; i < count; ++i) {
      auto* criterion = new KxRsVolumeMaterialCriteria();
      // Bound before its fields are read, so the criterion has its material and database owner
      // from the start. The set has already given this material its owner by then.
      criterion->setOwnerVolumeMaterial(this, 1);
      m_criteria.push_back(criterion);
      criterion->dwgInFields(filer);
    }
  filer->readDouble(&m_coeffCut);
  filer->readDouble(&m_coeffSlope);
  filer->readDouble(&m_coeffAdditionalSlope);
  return Zcad::eOk;
}

// --- set ---

KxDbVolumeMaterialSet::KxDbVolumeMaterialSet() = default;
KxDbVolumeMaterialSet::KxDbVolumeMaterialSet(const KxDbVolumeMaterialSet& other) : KxDbStyleObject() {
  *this = other;
}
// Copies the style part, then replaces the materials with deep copies owned by this set. The names
// are taken over unchanged, as the copies do not pass through materialAppend.
KxDbVolumeMaterialSet& KxDbVolumeMaterialSet::operator=(const KxDbVolumeMaterialSet& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbStyleObject::operator=(other);
  materialRemoveAll();
  for (const KxRsVolumeMaterial* m : other.m_materials) {
    auto* copy = new KxRsVolumeMaterial(*m);
    copy->setOwnerDbObject(this);
    m_materials.push_back(copy);
  }
  return *this;
}
KxDbVolumeMaterialSet::~KxDbVolumeMaterialSet() {
  for (KxRsVolumeMaterial* m : m_materials) delete m;
}

ZcRxObject* KxDbVolumeMaterialSet::clone() const {
  auto* copy = new KxDbVolumeMaterialSet();
  *copy = *this;
  return copy;
}

Zcad::ErrorStatus KxDbVolumeMaterialSet::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class (or none) would be read as a set: its
  // memory holds no material list, so copying from it reads past the
  // object. Refused with a status instead.
  const KxDbVolumeMaterialSet* set = KxDbVolumeMaterialSet::cast(other);
  if (set == nullptr) return Zcad::eWrongObjectType;
  *this = *set;
  return Zcad::eOk;
}

int KxDbVolumeMaterialSet::materialCount() const {
  assertReadEnabled();
  return static_cast<int>(m_materials.size());
}
// Goes through materialAt by name and so ignores letter case, which makes materialNext and
// materialRename treat "Fill" and "FILL" as the same name.
int KxDbVolumeMaterialSet::materialContains(const CString& name) const { return materialAt(name) != nullptr ? 1 : 0; }
CString KxDbVolumeMaterialSet::materialNext(const CString& name) const {
  return MsNextFree(name, [this](const CString& candidate) { return materialContains(candidate) != 0; });
}
KxRsVolumeMaterial* KxDbVolumeMaterialSet::materialAppend(const CString& name) {
  assertWriteEnabled();
  auto* material = new KxRsVolumeMaterial();
  // Named while the material has no owner, so setName stores the free name as it is. The owner is
  // set next, before the material joins the list.
  material->setName(materialNext(name));
  material->setOwnerDbObject(this);
  m_materials.push_back(material);
  return material;
}
// Appends a copy and returns it; the caller keeps the material passed in. The copy starts without
// an owner, so the name found by materialNext is stored directly, and setOwnerDbObject then
// reaches the copied criteria too.
KxRsVolumeMaterial* KxDbVolumeMaterialSet::materialAppend(const KxRsVolumeMaterial* material) {
  assertWriteEnabled();
  auto* copy = new KxRsVolumeMaterial(*material);
  copy->setName(materialNext(material->name()));
  copy->setOwnerDbObject(this);
  m_materials.push_back(copy);
  return copy;
}
int KxDbVolumeMaterialSet::materialRename(int index, const CString& name) {
  assertWriteEnabled();
  KxRsVolumeMaterial* material = m_materials.at(static_cast<std::size_t>(index));
  const CString current = material->name();
  if (current.CompareNoCase(name.GetString()) != 0) {
    // A name held by another material is refused with 0, not given a suffix. As this test ignores
    // letter case, it is stricter than the search inside setName, which therefore finds the name
    // free and stores it unchanged.
    if (materialContains(name)) return 0;
    material->setName(name);
    return 1;
  }
  // The same name ignoring case: nothing changes; the result tells whether
  // the letter case differed.
  return current.Compare(name.GetString()) == 0 ? 0 : 1;
}
KxRsVolumeMaterial* KxDbVolumeMaterialSet::materialAt(int index) const {
  assertReadEnabled();
  return m_materials.at(static_cast<std::size_t>(index));
}
KxRsVolumeMaterial* KxDbVolumeMaterialSet::materialAt(const CString& name) const {
  assertReadEnabled();
  for (KxRsVolumeMaterial* m : m_materials)
    if (m->name().CompareNoCase(name.GetString()) == 0) return m;
  return nullptr;
}
// Deletes the material together with its criteria, and later materials move down by one index. A
// bad index makes at() throw before the deletion.
int KxDbVolumeMaterialSet::materialRemoveAt(int index) {
  assertWriteEnabled();
  delete m_materials.at(static_cast<std::size_t>(index));
  m_materials.erase(m_materials.begin() + index);
  return 1;
}
int KxDbVolumeMaterialSet::materialRemoveAt(const CString& name) {
  assertWriteEnabled();
  for (std::size_t i = 0; i < m_materials.size(); ++i)
    if (m_materials[i]->name().CompareNoCase(name.GetString()) == 0) return materialRemoveAt(static_cast<int>(i));
  return 0;
}
void KxDbVolumeMaterialSet::materialRemoveAll() {
  assertWriteEnabled();
  for (KxRsVolumeMaterial* m : m_materials) delete m;
  m_materials.clear();
}

Zcad::ErrorStatus KxDbVolumeMaterialSet::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(kCurrentVersionNumber));
  filer->writeInt32(static_cast<std::int32_t>(m_materials.size()));
  for (const KxRsVolumeMaterial* m : m_materials) m->dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbVolumeMaterialSet::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbStyleObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // Done only once the style part and the version have been accepted, so a record refused by then
  // leaves the present materials in place. A version below 1 carries no list and ends with an
  // empty set.
  materialRemoveAll();
  if (version >= 1) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    // A damaged count would otherwise allocate without bound or read far
    // past the record.
    if (!kxst::countFits(filer, count, 32)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
    for (std::int32_t i = 0; i < count; ++i) {
      auto* material = new KxRsVolumeMaterial();
      // The owner comes before the read so that the criteria created in it inherit the set. The
      // material also joins the list first: if its read fails, the set still owns it and deletes
      // it later.
      material->setOwnerDbObject(this);
      m_materials.push_back(material);
      if (const Zcad::ErrorStatus es = material->dwgInFields(filer); es != Zcad::eOk) return es;
    }
  }
  return filer->filerStatus();
}
