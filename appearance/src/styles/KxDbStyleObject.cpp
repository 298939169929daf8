// The style object base.
#include <appearance/KxDbStyleObject.h>

#include <appearance/KxDbTreeNode.h>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Entity.h>
#include <db/Resbuf.h>
#include <ed/EntityUpdate.h>
#include <ed/SysVars.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbFiling.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include "KxStInternal.h"

namespace {

// Keeps the name, description, authorship and user list of a style, and files them in a drawing.
// Renaming, erasing and unerasing also update the entry in the owning tree node, so that the
// node's keys and the object stay in step. The user list is filled by the referenceEntity methods
// and serves referenceUpdate(), which redraws the entities in it. A parent that erases the object
// while it is open itself has to announce this through setParentForErase() first. Reading accepts
// several record versions and cleans the user list of some of them.
constexpr const wchar_t* kDefaultMaker = L"ARDENTO";

// The result is empty when the variable cannot be read or is not a string.
CString LoginName() {
  resbuf rb{};
  CString name;
  if (zcedGetVar(L"LOGINNAME", &rb) == RTNORM && rb.restype == RTSTR) {
    if (rb.resval.rstring != nullptr) name = rb.resval.rstring;
    // The string returned by zcedGetVar belongs to the caller, so it is freed once it has been
    // copied.
    zcutDelString(rb.resval.rstring);
  }
  return name;
}

ZcDbDate Now() {
  ZcDbDate date;
  date.getLocalTime();
  return date;
}

// Single digits are padded with a zero: day 5 of month 3 starts the text with 05.03.
CString DateText(const ZcDbDate& d) {
  CString text;
  text.Format(L"%02d.%02d.%d %02d:%02d:%02d", d.day(), d.month(), d.year(), d.hour(), d.minute(), d.second());
  return text;
}

// Whether the object is a property set (the class lives in a higher area of
// the module, so it is told by its registered name).
bool StyleObjectIsPropertySet(const ZcRxObject* object) {
  // When no class is registered under this name, the cast gives null and the answer is false.
  const ZcRxClass* cls = ZcRxClass::cast(zcrxClassDictionary->at(L"KxDbDataPropertySet"));
  return cls != nullptr && object->isA()->isDerivedFrom(cls);
}

}  // namespace

ZCRX_NO_CONS_DEFINE_MEMBERS(KxDbStyleObject, L"AcDbObject")

KxDbStyleObject::KxDbStyleObject()
    : m_strTypeString(L"Базовый объект стиля"),
      m_arrReferenceEntities(0, 8),
      m_bParentErasing(0),
      m_pParentForErase(nullptr) {}

KxDbStyleObject::KxDbStyleObject(const KxDbStyleObject& other) : KxDbStyleObject() { *this = other; }

KxDbStyleObject& KxDbStyleObject::operator=(const KxDbStyleObject& other) {
  if (this == &other) return *this;
  // setName() stamps the current user and time as the last change. It therefore runs before the
  // modified fields are copied, which puts the other object's values back. It also renames the
  // entry in this object's owner.
  setName(other.m_strName);
  m_strDescription = other.m_strDescription;
  m_strCreatedName = other.m_strCreatedName;
  m_dateCreated = other.m_dateCreated;
  m_strModifiedName = other.m_strModifiedName;
  m_dateModified = other.m_dateModified;
  m_strTypeString = other.m_strTypeString;
  m_arrReferenceEntities = other.m_arrReferenceEntities;
  return *this;
}

KxDbStyleObject::~KxDbStyleObject() = default;

CString KxDbStyleObject::name() const {
  assertReadEnabled();
  return m_strName;
}

// An unchanged name returns early and leaves the modified stamp alone. Otherwise the owner's key
// is changed while m_strName still holds the old name, which renameKey() needs to find the entry.
void KxDbStyleObject::setName(const CString& name) {
  assertWriteEnabled();
  if (m_strName == name) return;
  if (!ownerId().isNull()) {
    ZcDbObject* owner = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(owner, ownerId(), ZcDb::kForWrite);
    if (es == Zcad::eOk) {
      // An owner that is not a tree node has no key for this object, so only the name itself
      // changes.
      if (KxDbTreeNode* node = KxDbTreeNode::cast(owner); node != nullptr) node->renameKey(m_strName, name);
      owner->close();
    } else if (es != Zcad::eWasErased && es != Zcad::eUnknownHandle) {
      // Other failures, such as an owner that is already open, would leave the old key in a living
      // node, so they are not passed over.
      KXST_FAIL(es);
    }
    // An owner that is erased, or whose handle names no object, is what a
    // drawing may hold: stopping the host on it would stop it on drawing
    // data. Such an owner has no entry to keep in step; the rename goes on.
  }
  m_strName = name;
  m_strModifiedName = LoginName();
  m_dateModified = Now();
}

CString KxDbStyleObject::description() const {
  assertReadEnabled();
  return m_strDescription;
}

// Unlike setName(), this stamps the change even when the text is the same.
void KxDbStyleObject::setDescription(const CString& description) {
  assertWriteEnabled();
  m_strDescription = description;
  m_strModifiedName = LoginName();
  m_dateModified = Now();
}

CString KxDbStyleObject::typeString() const {
  assertReadEnabled();
  return m_strTypeString;
}

void KxDbStyleObject::setTypeString(const CString& type) {
  assertWriteEnabled();
  m_strTypeString = type;
}

// A nonzero isDefault records the built-in maker name instead of the login name. The modified
// fields are set too, so a new object does not carry an older change stamp.
void KxDbStyleObject::updateCreated(int isDefault) {
  assertWriteEnabled();
  m_strCreatedName = isDefault ? CString(kDefaultMaker) : LoginName();
  m_dateCreated = Now();
  updateModified(isDefault);
}

void KxDbStyleObject::updateModified(int isDefault) {
  assertWriteEnabled();
  m_strModifiedName = isDefault ? CString(kDefaultMaker) : LoginName();
  m_dateModified = Now();
}

// Only the maker name changes here; the date stays as it was.
void KxDbStyleObject::updateCreatedDefault() { m_strCreatedName = kDefaultMaker; }
void KxDbStyleObject::updateModifiedDefault() { m_strModifiedName = kDefaultMaker; }

CString KxDbStyleObject::createdName() const {
  assertReadEnabled();
  return m_strCreatedName;
}
CString KxDbStyleObject::modifiedName() const {
  assertReadEnabled();
  return m_strModifiedName;
}
CString KxDbStyleObject::createdDate() const {
  assertReadEnabled();
  return DateText(m_dateCreated);
}
CString KxDbStyleObject::modifiedDate() const {
  assertReadEnabled();
  return DateText(m_dateModified);
}

// Null ids and repeats are dropped, so an entity added twice is still redrawn once and removed by
// one call.
void KxDbStyleObject::referenceEntityAppend(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (id.isNull() || m_arrReferenceEntities.contains(id)) return;
  m_arrReferenceEntities.append(id);
}

void KxDbStyleObject::referenceEntityRemove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_arrReferenceEntities.remove(id);
}

void KxDbStyleObject::referenceEntityRemoveAll() {
  assertWriteEnabled();
  m_arrReferenceEntities.removeAll();
}

int KxDbStyleObject::referenceEntityCount() const {
  assertReadEnabled();
  return m_arrReferenceEntities.length();
}

void KxDbStyleObject::referenceEntityGetArray(ZcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids = m_arrReferenceEntities;
}

// The database counts the hard references; the length of m_arrReferenceEntities is not used.
// Without a database or on a failed count the result is 1, so a caller that tests for 0 does not
// take the object for unused.
int KxDbStyleObject::referenceCount() const {
  assertReadEnabled();
  ZcDbDatabase* db = database();
  if (db == nullptr) return 1;
  ZcDbObjectIdArray ids;
  ids.append(objectId());
  std::uint32_t count = 0;
  if (db->countHardReferences(ids, &count) != Zcad::eOk) return 1;
  return static_cast<int>(count);
}

void KxDbStyleObject::referenceUpdate() {
  assertReadEnabled();
  // The loop runs over a copy, so changes to the member list while entities are opened and closed
  // cannot disturb it.
  const ZcDbObjectIdArray users = m_arrReferenceEntities;
  for (const ZcDbObjectId& id : users) {
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) == Zcad::eOk) {
      entity->recordGraphicsModified(true);
      // Closing completes the change before zcdbEntUpd() redraws the entity by its name.
      entity->close();
    }
    ads_name ename;
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(ename, id); es != Zcad::eOk) KXST_FAIL(es);
    zcdbEntUpd(ename);
  }
  zcedUpdateDisplay();
}

int KxDbStyleObject::cleanupAfterDeepClone() {
  assertWriteEnabled();
  return 1;
}

// The pointer is not owned and stays set until resetParentForErase() is called. That call has to
// come before the parent is closed, or a later subErase() would use a pointer that is no longer
// valid.
void KxDbStyleObject::setParentForErase(ZcDbObject* parent) {
  m_pParentForErase = parent;
  m_idParentForErase = parent != nullptr ? parent->objectId() : ZcDbObjectId::kNull;
}

void KxDbStyleObject::resetParentForErase() {
  m_pParentForErase = nullptr;
  m_idParentForErase = ZcDbObjectId::kNull;
}

ZcDbObjectId KxDbStyleObject::idParenForErase() const { return m_idParentForErase; }
ZcDbObject* KxDbStyleObject::parenForErase() const { return m_pParentForErase; }

// The list tells who uses this object, and the source has other users. The own list is therefore
// saved and put back after the base copy has succeeded.
Zcad::ErrorStatus KxDbStyleObject::copyFrom(const ZcRxObject* other) {
  const ZcDbObjectIdArray users = m_arrReferenceEntities;
  const Zcad::ErrorStatus es = ZcDbObject::copyFrom(other);
  if (es == Zcad::eOk) m_arrReferenceEntities = users;
  return es;
}

Zcad::ErrorStatus KxDbStyleObject::subErase(bool erasing) {
  // Undo brings back the owner's entries from its own record, so the owner is not changed from
  // here.
  if (isUndoing()) return Zcad::eOk;
  if (const Zcad::ErrorStatus es = ZcDbObject::subErase(erasing); es != Zcad::eOk) return es;
  // Without an owner there is no entry to update, and while m_bParentErasing is set the owner is
  // left alone.
  if (ownerId().isNull() || m_bParentErasing) return Zcad::eOk;
  // An owner that erases this object while holding itself open is used as it is.
  const bool ownerIsOpen = m_pParentForErase != nullptr && m_idParentForErase == ownerId();
  KxDbTreeNode* owner = nullptr;
  // Opening a parent that already has itself open for write would fail and its entry would remain,
  // so the announced pointer is used. The id comparison before this makes sure that the announced
  // parent is still the owner.
  if (ownerIsOpen)
    owner = KxDbTreeNode::cast(m_pParentForErase);
  else if (zcdbOpenObject(owner, ownerId(), ZcDb::kForWrite) != Zcad::eOk)
    owner = nullptr;
  // An owner that cannot be opened or is not a tree node does not hold up the erase, which has
  // already taken place.
  if (owner == nullptr) return Zcad::eOk;
  if (erasing)
    owner->remove(objectId());
  else
    owner->setAt(m_strName, objectId(), false);
  // Only an owner opened here is closed here; an announced parent is still in use by its caller.
  if (!ownerIsOpen) owner->close();
  return Zcad::eOk;
}

// The order of the fields is the record layout. A new field needs a higher version number and a
// matching version test in dwgInFields().
Zcad::ErrorStatus KxDbStyleObject::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_strName);
  filer->writeString(m_strDescription);
  filer->writeString(m_strCreatedName);
  m_dateCreated.dwgOut(filer);
  filer->writeString(m_strModifiedName);
  m_dateModified.dwgOut(filer);
  filer->writeString(m_strTypeString);
  filer->writeInt32(m_arrReferenceEntities.length());
  for (const ZcDbObjectId& id : m_arrReferenceEntities) filer->writeHardPointerId(id);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbStyleObject::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // No layout was ever filed as version 1.
  if (version == 1) return Zcad::eMakeMeProxy;
  if (version == 0) return filer->filerStatus();
  // Field by field into the object: a read that fails keeps what was read
  // before the failure.
  filer->readString(m_strName);
  filer->readString(m_strDescription);
  filer->readString(m_strCreatedName);
  m_dateCreated.dwgIn(filer);
  filer->readString(m_strModifiedName);
  m_dateModified.dwgIn(filer);
  // The version decides how much follows. Version 2 ends before the type string and keeps the one
  // already set, versions 3 to 36 have the string but no user list, and 37 and later have both.
  if (version >= 3) filer->readString(m_strTypeString);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (version >= 37) {
    std::int32_t count = 0;
    if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
    // The list is emptied first, so the filed ids replace the old ones instead of being added to
    // them.
    m_arrReferenceEntities.setLogicalLength(0);
    // The count comes from the file: the list ends at the first id that
    // cannot be read.
    for (std::int32_t i = 0; i < count; ++i) {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) break;
      m_arrReferenceEntities.append(id);
    }
    // Going backwards, a removal shifts only entries that were already checked.
    for (int i = m_arrReferenceEntities.length() - 1; i >= 0; --i)
      if (m_arrReferenceEntities[i].isNull()) m_arrReferenceEntities.removeAt(i);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  }
  // Older releases left entities listed after they had moved to another
  // style: such entries are dropped.
  // Property sets list the objects they are attached to, whatever their style.
  if (version >= 37 && version <= 39 && !StyleObjectIsPropertySet(this)) {
    // An entry goes only when its entity can be opened, is a KxDbCurve or KxDbEntity, and names
    // another style. With A, B and C listed and B moved to another style, A and C remain. An
    // entity that cannot be opened stays listed, since its style is not known.
    for (int i = m_arrReferenceEntities.length() - 1; i >= 0; --i) {
      ZcDbEntity* entity = nullptr;
      if (zcdbOpenObject(entity, m_arrReferenceEntities[i], ZcDb::kForRead) != Zcad::eOk) continue;
      ZcDbObjectId styleId;
      bool styled = false;
      if (KxDbCurve* curve = KxDbCurve::cast(entity); curve != nullptr) {
        styled = true;
        styleId = curve->styleId();
      } else if (KxDbEntity* kx = KxDbEntity::cast(entity); kx != nullptr) {
        styled = true;
        styleId = kx->styleId();
      }
      // The style id has been copied by now, so the entity can be closed before the comparison.
      entity->close();
      if (styled && styleId != objectId()) m_arrReferenceEntities.removeAt(i);
    }
  }
  return filer->filerStatus();
}
