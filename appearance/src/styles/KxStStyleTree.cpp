// The kinds table and tree lookups the module style managers share.
#include <appearance/KxStStyleTree.h>

#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTreeNode.h>

#include <db/Database.h>
#include <ed/CommandLine.h>
#include <rx/ZcRxClass.h>

#include <map>

// Looks up style kinds by number or key in a shared table and uses its rows to create, inspect and
// fill the folder nodes of a drawing's tree. The text lookups go through find(), whose null answer
// for an unknown number they turn into a null or a fallback text. The tree functions take an
// object id, open the node for one operation and close it before they return. New objects take a
// longer path: openFolderForNew hands over an open folder, and enterAndClose files the object
// there and closes the folder. Ownership of the new object passes to the entering functions at the
// call.
const KxStStyleKind* KxStStyleKinds::find(int type) const {
  for (const KxStStyleKind& kind : *this)
    if (kind.type == type) return &kind;
  return nullptr;
}

// Null stands for a number the table lacks; the candidate search in kindOfKey relies on that to
// skip such numbers.
const wchar_t* KxStStyleKinds::key(int type) const {
  const KxStStyleKind* kind = find(type);
  return kind != nullptr ? kind->key : nullptr;
}

// The fallback text covers two cases: no row for the number, and a row whose typeString is null.
CString KxStStyleKinds::typeString(int type) const {
  const KxStStyleKind* kind = find(type);
  return CString(kind != nullptr && kind->typeString != nullptr ? kind->typeString : L"Неизвестный стиль");
}

CString KxStStyleKinds::help(int type, const wchar_t* fallback) const {
  const KxStStyleKind* kind = find(type);
  return CString(kind != nullptr && kind->help != nullptr ? kind->help : fallback);
}

// The order of the candidates decides when two of them share a key. The comparison is
// case-sensitive, and 0 means no match, so 0 cannot serve as a kind's number.
int KxStStyleKinds::kindOfKey(const CString& key, std::initializer_list<int> candidates) const {
  for (int type : candidates) {
    const wchar_t* candidate = this->key(type);
    if (candidate != nullptr && key.Compare(candidate) == 0) return type;
  }
  return 0;
}

// Searches the whole table in its own order, so the first row with the key wins.
int KxStStyleKinds::kindOfKey(const CString& key) const {
  for (const KxStStyleKind& kind : *this)
    if (key.Compare(kind.key) == 0) return kind.type;
  return 0;
}

// The parent stays open for write across the loop and is closed once at the end. The result is 0
// when the parent id is null or does not open, and 1 otherwise, also when onlyMissing left nothing
// to create.
int KxStStyleKinds::createNodes(const ZcDbObjectId& parentId, std::initializer_list<int> types,
                                bool onlyMissing) const {
  KxDbTreeNode* parent = nullptr;
  if (parentId.isNull() || zcdbOpenObject(parent, parentId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  for (int type : types) {
    const KxStStyleKind* kind = find(type);
    // A key already present keeps its node and whatever is filed under it.
    if (onlyMissing && parent->isKeyExist(CString(kind->key))) continue;
    parent->create(CString(kind->key), CString(kind->caption), 0, kind->sort, -1);
  }
  parent->close();
  return 1;
}

namespace kxst {

// Walks the table once, top down, and stops at the first folder that exists but does not open as a
// KxDbTreeNode. A row must stand after its parent's row: a child met earlier finds no parent in
// `found` and is passed over. With parent 0 for kind 10 and parent 10 for kind 11, the order 10,
// 11 looks at both, while 11, 10 looks at 10 alone.
bool findFolderFault(const ZcDbObjectId& topId, const KxStStyleKinds& kinds, KxStFolderFault& fault,
                     const std::function<bool(int)>& check) {
  // The folders found so far, by kind (0: the top).
  std::map<int, ZcDbObjectId> found{{0, topId}};
  for (const KxStStyleKind& kind : kinds) {
    const auto parent = found.find(kind.parent);
    if (parent == found.end()) continue;
    const ZcDbObjectId id = treeEntry(parent->second, CString(kind.key));
    // An absent folder is no fault; its children are then skipped too, because the kind does not
    // enter `found`.
    if (id.isNull()) continue;
    // An empty check means that each folder reached is tested. A kind the check turns down is not
    // opened here but is still recorded below, so its children can be reached.
    if (!check || check(kind.type)) {
      KxDbTreeNode* node = nullptr;
      const Zcad::ErrorStatus es = zcdbOpenObject(node, id, ZcDb::kForRead);
      if (es != Zcad::eOk) {
        fault = {CString(kind.key), id, es};
        return true;
      }
      node->close();
    }
    found.emplace(kind.type, id);
  }
  return false;
}

void tellFolderFault(const wchar_t* module, const KxStFolderFault& fault) {
  // Room for the 16 hexadecimal digits of a 64-bit handle and the closing null.
  wchar_t handle[17] = L"";
  fault.id.handle().getIntoAsciiBuffer(handle);
  CString what;
  ZcDbObject* object = nullptr;
  // The object did open, but as another class, so it is opened again through the base class just
  // to read its class name for the message.
  if (fault.es == Zcad::eNotThatKindOfClass && zcdbOpenObject(object, fault.id, ZcDb::kForRead) == Zcad::eOk) {
    const ZcRxClass* cls = object->isA();
    what.Format(L"holds an object of another class (%s)", cls != nullptr ? cls->name() : L"?");
    object->close();
  } else if (fault.es == Zcad::eWasErased || fault.es == Zcad::ePermanentlyErased) {
    what = L"holds an erased object";
  } else {
    what = L"holds no object that opens";
  }
  zcutPrintf(L"%s: the drawing is damaged: its folder \"%s\" (handle %s) %s; the module's folders are left as "
             L"they are\n",
             module, fault.key.GetString(), handle, what.GetString());
}

// A null answer covers a null node id and a node that does not open as well as a null entry;
// callers cannot tell these apart.
ZcDbObjectId treeEntry(const ZcDbObjectId& nodeId, const CString& key) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(key);
  node->close();
  return id;
}

bool treeHasKey(const ZcDbObjectId& nodeId, const CString& key) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return false;
  const bool found = node->isKeyExist(key) != 0;
  node->close();
  return found;
}

// True tells that the node was opened, not that it had entries; an empty folder also answers true.
bool treeEntries(const ZcDbObjectId& nodeId, ZcDbObjectIdArray& ids, int sort) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return false;
  node->getObjectArray(ids, sort);
  node->close();
  return true;
}

ZcDbObjectId treeExpressionStorage(const ZcDbObjectId& nodeId) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->expressionStorageId();
  node->close();
  return id;
}

// Takes over `object` once called: on failure it is deleted here, on success the database owns it.
// The folder must be open for write and stays open for the caller to close.
ZcDbObjectId enterInFolder(KxDbTreeNode* folder, const CString& name, ZcDbObject* object, ZcDbDatabase* db,
                           AddedFunc added) {
  if (object == nullptr) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // The object has to join the database first, since that gives it the id the folder entry stores.
  if (db == nullptr || db->addZcDbObject(id, object) != Zcad::eOk) {
    delete object;
    return ZcDbObjectId::kNull;
  }
  // Runs while the object is still open and before the folder lists it, so the callback can still
  // work on it directly.
  if (added != nullptr) added(object);
  object->close();
  folder->setAt(name, id, true);
  return id;
}

ZcDbObjectId enterInNode(const ZcDbObjectId& nodeId, const CString& name, ZcDbObject* object, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) {
    // The object has no database yet, so it is freed here; the caller must not touch it after the
    // call, whatever the result.
    delete object;
    return ZcDbObjectId::kNull;
  }
  return enterAndClose(node, name, object, db);
}

// A non-null result is open for write and must be closed by the caller, for which enterAndClose
// serves. Null means no database, no folder that opens, or a name already in use, so a caller can
// refuse before it builds the object.
KxDbTreeNode* openFolderForNew(const ZcDbObjectId& folderId, const CString& name, ZcDbDatabase* db) {
  KxDbTreeNode* folder = nullptr;
  if (db == nullptr || folderId.isNull() || zcdbOpenObject(folder, folderId, ZcDb::kForWrite) != Zcad::eOk)
    return nullptr;
  if (folder->isKeyExist(name)) {
    folder->close();
    return nullptr;
  }
  return folder;
}

ZcDbObjectId enterAndClose(KxDbTreeNode* folder, const CString& name, ZcDbObject* object, ZcDbDatabase* db,
                           AddedFunc added) {
  const ZcDbObjectId id = enterInFolder(folder, name, object, db, added);
  folder->close();
  return id;
}

// The style must already be open for write; it is left open.
void finishStyle(KxDbStyleObject* style, const CString& name, const CString& typeString, int created) {
  style->setName(name);
  style->setTypeString(typeString);
  style->updateCreated(created);
}

bool setTreeData(const ZcDbObjectId& nodeId, long data) {
  KxDbTreeNode* node = nullptr;
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return false;
  node->setData(data);
  node->close();
  return true;
}

// A default result means that no owner could be read: the id is null, equals the object itself, or
// does not open.
KxStStyleOwner styleOwner(const ZcDbObjectId& ownerId, const ZcDbObjectId& selfId) {
  KxStStyleOwner where;
  ZcDbObject* owner = nullptr;
  if (ownerId.isNull() || ownerId == selfId || zcdbOpenObject(owner, ownerId, ZcDb::kForRead) != Zcad::eOk)
    return where;
  // An exact class test: an owner of a class derived from KxDbTreeNode would count as a nesting
  // object, not as a folder.
  if (owner->isA() == KxDbTreeNode::desc()) {
    where.inFolder = true;
    where.folderKey = static_cast<KxDbTreeNode*>(owner)->key();
  } else {
    where.nestedIn = ownerId;
  }
  owner->close();
  return where;
}

// `where` is written just on a match; on false it keeps what the caller put there.
bool styleOwnerIfKindOf(const ZcDbObject* obj, std::initializer_list<const ZcRxClass*> classes,
                        KxStStyleOwner& where) {
  for (const ZcRxClass* cls : classes) {
    if (!obj->isKindOf(cls)) continue;
    where = styleOwner(obj->ownerId(), obj->objectId());
    return true;
  }
  return false;
}

}  // namespace kxst
