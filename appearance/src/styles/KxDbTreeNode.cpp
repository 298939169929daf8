// The object tree node.
#include <appearance/KxDbTreeNode.h>

#include <appearance/KxDbStyleObject.h>
#include <primitives/KxDbFiling.h>
#include "KxStInternal.h"

#include <db/Database.h>
#include <db/DwgFiler.h>

ZCRX_DXF_DEFINE_MEMBERS(KxDbTreeNode, L"AcDbObject", 33, 4, 1, L"KXDBTREENODE",
                        kxstClassAppText(L"KxAppearance", L"Узел дерева", KxStAppTextStyle::kStandard))

KxDbTreeNode::KxDbTreeNode(const CString& caption, long data)
    : m_strCaption(caption),
      m_nData(data),
      m_bNeedSort(0),
      m_arrKeys(0, 8),
      m_arrIds(0, 8),
      m_arrKinds(0, 8),
      m_bErasingWithParent(0) {}

KxDbTreeNode::~KxDbTreeNode() = default;

CString KxDbTreeNode::key() const {
  assertReadEnabled();
  return m_strKey;
}
void KxDbTreeNode::setKey(const CString& key) {
  assertWriteEnabled();
  m_strKey = key;
}
CString KxDbTreeNode::caption() const {
  assertReadEnabled();
  return m_strCaption;
}
void KxDbTreeNode::setCaption(const CString& caption) {
  assertWriteEnabled();
  m_strCaption = caption;
}
long KxDbTreeNode::data() const {
  assertReadEnabled();
  return m_nData;
}
void KxDbTreeNode::setData(long data) {
  assertWriteEnabled();
  m_nData = data;
}
int KxDbTreeNode::needSort() const {
  assertReadEnabled();
  return m_bNeedSort;
}
void KxDbTreeNode::setNeedSort(int sort) {
  assertWriteEnabled();
  m_bNeedSort = sort;
}
int KxDbTreeNode::count() const {
  assertReadEnabled();
  return m_arrIds.length();
}

int KxDbTreeNode::findKey(const CString& key) const {
  for (int i = 0; i < m_arrKeys.length(); ++i)
    if (m_arrKeys[i].CompareNoCase(key) == 0) return i;
  return -1;
}

int KxDbTreeNode::findId(const ZcDbObjectId& id) const { return m_arrIds.find(id); }

ZcDbObjectId KxDbTreeNode::create(const CString& key, const CString& caption, long data, int sort, int index) {
  assertWriteEnabled();
  if (const int found = findKey(key); found >= 0) return m_arrIds[found];
  ZcDbDatabase* db = database();
  // A node outside a database has none to add the child to: going on would
  // dereference the null database (a crash).
  if (db == nullptr) return ZcDbObjectId::kNull;
  auto* node = new KxDbTreeNode(caption, data);
  ZcDbObjectId id;
  db->addZcDbObject(id, node);
  node->setNeedSort(sort);
  node->setKey(key);
  node->setOwnerId(objectId());
  node->close();
  if (index == -1) {
    m_arrKeys.append(key);
    m_arrIds.append(id);
    m_arrKinds.append(1);
  } else if (index >= 0 && index <= m_arrIds.length()) {
    m_arrKeys.insertAt(index, key);
    m_arrIds.insertAt(index, id);
    m_arrKinds.insertAt(index, 1);
  }
  return id;
}

int KxDbTreeNode::setAt(const CString& key, const ZcDbObjectId& id, bool owner) {
  assertWriteEnabled();
  const int found = findKey(key);
  if (owner) {
    // An object that cannot be opened keeps its owner; the entry is made anyway.
    ZcDbObject* obj = nullptr;
    if (id != objectId() && zcdbOpenObject(obj, id, ZcDb::kForWrite) == Zcad::eOk) {
      if (KxDbTreeNode* child = KxDbTreeNode::cast(obj); child != nullptr) child->setKey(key);
      obj->setOwnerId(objectId());
      obj->close();
    }
  }
  if (found < 0) {
    m_arrKeys.append(key);
    m_arrIds.append(id);
    m_arrKinds.append(1);
    return m_arrIds.length() - 1;
  }
  m_arrIds[found] = id;
  return found;
}

int KxDbTreeNode::setAtReference(const CString& key, const ZcDbObjectId& id) {
  assertWriteEnabled();
  const int found = findKey(key);
  if (found < 0) {
    m_arrKeys.append(key);
    m_arrIds.append(id);
    m_arrKinds.append(0);
    return m_arrIds.length() - 1;
  }
  m_arrIds[found] = id;
  m_arrKinds[found] = 0;
  return found;
}

// An index outside the entries would read past the arrays: such an index
// leaves the outputs alone (or gives the null id) instead.
void KxDbTreeNode::at(int index, CString& key, ZcDbObjectId& id) const {
  assertReadEnabled();
  if (!m_arrIds.isValid(index)) return;
  key = m_arrKeys[index];
  id = m_arrIds[index];
}

ZcDbObjectId KxDbTreeNode::at(int index) const {
  assertReadEnabled();
  return m_arrIds.isValid(index) ? m_arrIds[index] : ZcDbObjectId::kNull;
}

int KxDbTreeNode::at(const CString& key, ZcDbObjectId& id) const {
  assertReadEnabled();
  const int found = findKey(key);
  if (found < 0) return 0;
  id = m_arrIds[found];
  return 1;
}

ZcDbObjectId KxDbTreeNode::at(const CString& key) const {
  assertReadEnabled();
  const int found = findKey(key);
  return found < 0 ? ZcDbObjectId::kNull : m_arrIds[found];
}

int KxDbTreeNode::isKeyExist(const CString& key) const {
  assertReadEnabled();
  return findKey(key) >= 0 ? 1 : 0;
}

int KxDbTreeNode::isObjectExist(const ZcDbObjectId& id) const {
  assertReadEnabled();
  return findId(id) >= 0 ? 1 : 0;
}

int KxDbTreeNode::getObjectReferenceType(const ZcDbObjectId& id, bool& owned) const {
  assertReadEnabled();
  const int found = findId(id);
  if (found < 0) return 0;
  owned = m_arrKinds[found] != 0;
  return 1;
}

int KxDbTreeNode::index(const CString& key) const {
  assertReadEnabled();
  return findKey(key);
}

void KxDbTreeNode::setAtKey(int index, const CString& key) {
  assertWriteEnabled();
  // An index outside the entries would write past the array: nothing then.
  if (m_arrKeys.isValid(index)) m_arrKeys[index] = key;
}

void KxDbTreeNode::renameKey(const CString& oldKey, const CString& newKey) {
  assertWriteEnabled();
  if (const int found = findKey(oldKey); found >= 0) m_arrKeys[found] = newKey;
}

void KxDbTreeNode::moveKey(const CString& key, int newIndex) {
  assertWriteEnabled();
  const int found = findKey(key);
  if (found < 0) return;
  const ZcDbObjectId id = m_arrIds[found];
  const int kind = m_arrKinds[found];
  m_arrKeys.removeAt(found);
  m_arrIds.removeAt(found);
  m_arrKinds.removeAt(found);
  // An index outside the shortened list drops the entry.
  if (newIndex < 0 || newIndex >= m_arrIds.length()) return;
  m_arrKeys.insertAt(newIndex, key);
  m_arrIds.insertAt(newIndex, id);
  m_arrKinds.insertAt(newIndex, kind);
}

void KxDbTreeNode::removeAt(int index) {
  assertWriteEnabled();
  if (!m_arrIds.isValid(index)) return;
  m_arrKeys.removeAt(index);
  m_arrIds.removeAt(index);
  m_arrKinds.removeAt(index);
}

void KxDbTreeNode::remove(const CString& key) {
  assertWriteEnabled();
  if (const int found = findKey(key); found >= 0) removeAt(found);
}

void KxDbTreeNode::remove(const ZcDbObjectId& id) {
  assertWriteEnabled();
  if (const int found = findId(id); found >= 0) removeAt(found);
}

void KxDbTreeNode::removeAll() {
  m_arrKeys.removeAll();
  m_arrIds.removeAll();
  m_arrKinds.removeAll();
}

// Exchange sort by collation without regard to case; ids travel with keys.
void KxDbTreeNode::sortedEntries(CStringArray& keys, ZcDbObjectIdArray* ids) const {
  ZcArray<CString> k = m_arrKeys;
  ZcDbObjectIdArray d = m_arrIds;
  const int n = k.length();
  for (int i = 0; i + 1 < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (k[i].CollateNoCase(k[j]) > 0) {
        k.swap(i, j);
        d.swap(i, j);
      }
    }
  }
  keys.RemoveAll();
  for (const CString& s : k) keys.Add(s);
  if (ids != nullptr) *ids = d;
}

void KxDbTreeNode::getKeyArray(CStringArray& keys, int sort) const {
  assertReadEnabled();
  if (sort && m_arrKeys.length() >= 2) {
    sortedEntries(keys, nullptr);
    return;
  }
  keys.RemoveAll();
  for (const CString& s : m_arrKeys) keys.Add(s);
}

void KxDbTreeNode::getObjectArray(ZcDbObjectIdArray& ids, int sort) const {
  assertReadEnabled();
  if (sort && m_arrIds.length() >= 2) {
    CStringArray keys;
    sortedEntries(keys, &ids);
    return;
  }
  ids = m_arrIds;
}

void KxDbTreeNode::getAllObjects(ZcDbObjectIdArray& ids, int flag) const {
  assertReadEnabled();
  if (flag == 0) ids.append(m_arrIds);
  for (const ZcDbObjectId& id : m_arrIds) {
    if (id == objectId()) continue;  // a node listing itself would never end
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (obj->isA() == KxDbTreeNode::desc())
      static_cast<KxDbTreeNode*>(obj)->getAllObjects(ids, 0);
    else
      ids.append(id);
    obj->close();
  }
}

ZcDbObjectId KxDbTreeNode::expressionStorageId() const {
  assertReadEnabled();
  return m_idExpressionStorage;
}
void KxDbTreeNode::setExpressionStorageId(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_idExpressionStorage = id;
}

Zcad::ErrorStatus KxDbTreeNode::subErase(bool erasing) {
  if (const Zcad::ErrorStatus es = ZcDbObject::subErase(erasing); es != Zcad::eOk) return es;
  if (ownerId().isNull()) return Zcad::eOk;
  // Owned entries, last to first; the first entry holding an id decides its kind.
  for (int i = m_arrIds.length() - 1; i >= 0; --i) {
    const ZcDbObjectId id = m_arrIds[i];
    if (m_arrKinds[findId(id)] == 0 || id == objectId()) continue;
    ZcDbObject* obj = nullptr;
    if (zcdbOpenObject(obj, id, ZcDb::kForWrite, !erasing) != Zcad::eOk) continue;
    if (obj->isErased() == erasing) {
      obj->close();
      continue;
    }
    if (KxDbTreeNode* child = KxDbTreeNode::cast(obj); child != nullptr) {
      child->m_bErasingWithParent = 1;
      child->erase(erasing);
      child->m_bErasingWithParent = 0;
    } else if (KxDbStyleObject* style = KxDbStyleObject::cast(obj); style != nullptr) {
      style->m_bParentErasing = 1;
      style->erase(erasing);
      style->m_bParentErasing = 0;
    } else {
      obj->erase(erasing);
    }
    obj->close();
  }
  if (m_bErasingWithParent) return Zcad::eOk;
  KxDbTreeNode* owner = nullptr;
  if (zcdbOpenObject(owner, ownerId(), ZcDb::kForWrite) != Zcad::eOk) return Zcad::eOk;
  if (erasing)
    owner->remove(objectId());
  else
    owner->setAt(m_strKey, objectId(), false);
  owner->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbTreeNode::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeString(m_strKey);
  filer->writeString(m_strCaption);
  filer->writeInt32(static_cast<std::int32_t>(m_nData));
  filer->writeBoolean(m_bNeedSort);
  // Every entry, in order; an entry whose id reads back as null (a gone
  // object) is dropped by the reader. A drawing file (native or DXF) holds
  // only the objects that exist and files an erased object's id as null, so
  // there the entries of a null or erased id are left out: written, they
  // would read back as nothing, and the next save of what was read would
  // differ from this one (a drawing read with an erased child, or one whose
  // child was erased by itself, saved differently twice). The node keeps
  // those entries in the session, and the in-session filers (undo, copies,
  // clones) file them all, so an unerase finds its entry again.
  const bool fileOnly = filer->filerType() == ZcDb::kFileFiler;
  const auto filed = [fileOnly](const ZcDbObjectId& id) { return !fileOnly || !(id.isNull() || id.isErased()); };
  std::int32_t count = 0;
  for (int i = 0; i < m_arrIds.length(); ++i) count += filed(m_arrIds[i]) ? 1 : 0;
  filer->writeInt32(count);
  for (int i = 0; i < m_arrIds.length(); ++i) {
    if (!filed(m_arrIds[i])) continue;
    filer->writeString(m_arrKeys[i]);
    filer->writeBoolean(m_arrKinds[i] != 0 ? 1 : 0);
    if (m_arrKinds[i] != 0)
      filer->writeSoftOwnershipId(m_arrIds[i]);
    else
      filer->writeSoftPointerId(m_arrIds[i]);
  }
  filer->writeHardOwnershipId(m_idExpressionStorage);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbTreeNode::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // No layout was ever filed as version 1.
  if (version == 1) return Zcad::eMakeMeProxy;
  if (version == 0) return filer->filerStatus();
  std::int32_t data = 0, count = 0;
  filer->readString(m_strKey);
  filer->readString(m_strCaption);
  filer->readInt32(&data);
  m_nData = data;
  filer->readBoolean(&m_bNeedSort);
  removeAll();
  filer->readInt32(&count);
  // A count larger than the record ends the reading at the record's end.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Zcad::eOk; ++i) {
    CString entryKey;
    int owned = 0;
    ZcDbObjectId id;
    filer->readString(entryKey);
    filer->readBoolean(&owned);
    if (owned) {
      ZcDbSoftOwnershipId soft;
      filer->readSoftOwnershipId(&soft);
      id = soft;
    } else {
      ZcDbSoftPointerId soft;
      filer->readSoftPointerId(&soft);
      id = soft;
    }
    if (id.isNull()) continue;  // an entry whose object is gone is dropped
    m_arrKeys.append(entryKey);
    m_arrIds.append(id);
    m_arrKinds.append(owned ? 1 : 0);
  }
  if (version >= 7) {
    ZcDbHardOwnershipId storage;
    filer->readHardOwnershipId(&storage);
    m_idExpressionStorage = storage;
  }
  return filer->filerStatus();
}
