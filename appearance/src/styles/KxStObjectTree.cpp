// The steps the module object managers share.
#include <appearance/KxStObjectTree.h>

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SymbolNames.h>
#include <ed/EntityUpdate.h>
#include <ed/SelectionSet.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// The dictionary under `key` in `parent` (open for write), opened for write,
// or a new one entered there when the key is free; null when an object of
// another class holds the key or the entry cannot be made.
ZcDbDictionary* OpenOrAddDictionary(ZcDbDictionary* parent, const wchar_t* key) {
  ZcDbObject* obj = nullptr;
  if (parent->getAt(key, obj, ZcDb::kForWrite) == Zcad::eOk) {
    // The dictionary is returned still open for write, and the caller must close it.
    if (ZcDbDictionary* dict = ZcDbDictionary::cast(obj)) return dict;
    obj->close();
    return nullptr;
  }
  auto* dict = new ZcDbDictionary();
  ZcDbObjectId id;
  // Once setAt succeeds the database owns the new dictionary, which stays open. On failure it was
  // never entered, so it must be deleted here.
  if (parent->setAt(key, dict, id) != Zcad::eOk) {
    delete dict;
    return nullptr;
  }
  return dict;
}

}  // namespace

namespace kxst {

// Makes the path product / module / node below `nod`, adding the levels that are absent. `nod`
// must come in open for write and is closed here on every path, so the caller must not close it
// again.
bool addModuleTreeNode(ZcDbDictionary* nod, const wchar_t* productKey, const wchar_t* moduleKey,
                       const wchar_t* nodeKey, bool keyed) {
  ZcDbDictionary* product = OpenOrAddDictionary(nod, productKey);
  // Each parent can be closed as soon as its child is open, since the child no longer needs it.
  // This happens before the null test, so the failure return leaves nothing open.
  nod->close();
  if (product == nullptr) return false;
  ZcDbDictionary* module = OpenOrAddDictionary(product, moduleKey);
  product->close();
  if (module == nullptr) return false;
  // A node that is already there is kept as it is; `keyed` matters only for a new one.
  if (!module->has(nodeKey)) {
    auto* node = new KxDbTreeNode(CString(nodeKey), 0);
    if (keyed) node->setKey(CString(nodeKey));
    ZcDbObjectId id;
    if (module->setAt(nodeKey, node, id) == Zcad::eOk)
      node->close();
    else
      delete node;
  }
  module->close();
  return true;
}

// Gives the null id alike for a null dictionary id, one that does not open as a dictionary, and an
// absent key.
ZcDbObjectId dictionaryEntry(const ZcDbObjectId& dictId, const wchar_t* key) {
  ZcDbDictionary* dict = nullptr;
  if (dictId.isNull() || zcdbOpenObject(dict, dictId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (dict->getAt(key, id) != Zcad::eOk) id = ZcDbObjectId::kNull;
  dict->close();
  return id;
}

void selectByDxfName(const wchar_t* dxfName, ZcArray<ZcDbObjectId>& ids) { selectByDxfNames({dxfName}, ids); }

// Collects entities of the current drawing whose class name is one of `names`. Matches are
// appended, so what `ids` already holds stays in front.
void selectByDxfNames(std::initializer_list<const wchar_t*> names, ZcArray<ZcDbObjectId>& ids) {
  resbuf* filter = nullptr;
  // A single name needs no OR group, so the filter is just one class name item.
  if (names.size() == 1) {
    filter = zcutBuildList(RTDXF0, *names.begin(), 0);
  } else {
    // (-4 "<OR") (0 name) ... (-4 "OR>")
    filter = zcutBuildList(-4, L"<OR", 0);
    resbuf* last = filter;
    for (const wchar_t* name : names) {
      // Each call builds a one-item list, so moving `last` one link on reaches the new tail. If an
      // item could not be built, `last` stays and the next assignment fills the empty link.
      last->rbnext = zcutBuildList(RTDXF0, name, 0);
      if (last->rbnext != nullptr) last = last->rbnext;
    }
    last->rbnext = zcutBuildList(-4, L"OR>", 0);
  }
  if (filter == nullptr) return;
  ads_name set;
  // "_X" searches the whole drawing without asking the user. A set exists to be freed only after
  // RTNORM, while the filter is released in both cases.
  if (zcedSSGet(L"_X", nullptr, nullptr, filter, set) == RTNORM) {
    ZcDbObjectIdArray found;
    kxdbAdsNameToObjectId(set, found);
    ids.append(found);
    // Selection sets are a limited resource of the host, so the set is freed as soon as its ids
    // are copied.
    zcedSSFree(set);
  }
  zcutRelRb(filter);
}

namespace {

// `source` null: an id without a name is passed over (an id without a
// drawing has no name and does not open either); else it stops the host.
void RedrawEach(const ZcArray<ZcDbObjectId>& ids, const wchar_t* source, int line) {
  for (int i = 0; i < ids.length(); ++i) {
    ads_name name;
    if (const Zcad::ErrorStatus es = zcdbGetZdsName(name, ids[i]); es != Zcad::eOk) {
      if (source == nullptr) continue;
      failStatus(source, line, es);
    }
    zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    // An entity that does not open for write is passed over here, but it has already had its
    // update by name above.
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // Marks the graphics as changed, so that they are built again after the close.
    entity->recordGraphicsModified(true);
    entity->close();
  }
  zcedUpdateDisplay();
}

}  // namespace

void redrawEntities(const ZcArray<ZcDbObjectId>& ids) { RedrawEach(ids, nullptr, 0); }

void redrawSelectedEntities(const ZcArray<ZcDbObjectId>& ids, const wchar_t* source, int line) {
  RedrawEach(ids, source, line);
}

ZcDbObjectId layerZero(ZcDbDatabase* db) {
  ZcDbLayerTable* table = nullptr;
  ZcDbObjectId id;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(L"0", id);
  table->close();
  return id;
}

// Returns the id of the layer called `name`, adding a layer with default properties if there is
// none. The null id means that there is no usable layer table or the layer could not be added.
ZcDbObjectId layerIdOrNew(const CString& name, ZcDbDatabase* db) {
  ZcDbLayerTable* table = nullptr;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (table->getAt(name.GetString(), id) == Zcad::eOk) {
    table->close();
    return id;
  }
  id = ZcDbObjectId::kNull;
  // The table is opened for read and upgraded only when a layer must be added, so finding an
  // existing layer needs no write access.
  if (table->upgradeOpen() == Zcad::eOk) {
    auto* record = new ZcDbLayerTableRecord();
    // The name must be set before the record enters the table. After a successful add the database
    // owns the record and it is only closed; otherwise it is still ours to delete.
    if (record->setName(name.GetString()) == Zcad::eOk && table->add(id, record) == Zcad::eOk) {
      record->close();
    } else {
      delete record;
      id = ZcDbObjectId::kNull;
    }
  }
  table->close();
  return id;
}

ZcDbObjectId layerOrZero(const CString& name, ZcDbDatabase* db) {
  const ZcDbObjectId id = layerIdOrNew(name, db);
  return id.isNull() ? layerZero(db) : id;
}

// Builds a layer name by putting `star` for each '*' and `hash` for each '#'. Pattern "A-*-#" with
// "ROAD" and "3" gives "A-ROAD-3". Inserted text is not scanned again, so a '#' inside `star`
// stays literal.
ZcDbObjectId patternLayerId(const CString& pattern, const CString& star, const CString& hash, ZcDbDatabase* db,
                            Zcad::ErrorStatus* status) {
  CString name;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    const wchar_t c = pattern[i];
    if (c == L'*') name += star;
    else if (c == L'#') name += hash;
    else name += c;
  }
  // The name comes from the caller's pieces: only a valid symbol name makes
  // a layer.
  if (zcdbSNValid(name.GetString(), false) != Zcad::eOk) {
    // Layer "0" is returned even for a refused name, so `status` is the way to tell this fallback
    // from a layer that was really asked for. It may be null.
    if (status != nullptr) *status = Zcad::eInvalidInput;
    return layerZero(db);
  }
  const ZcDbObjectId id = layerIdOrNew(name, db);
  if (status != nullptr) *status = id.isNull() ? Zcad::eInvalidInput : Zcad::eOk;
  return id.isNull() ? layerZero(db) : id;
}

}  // namespace kxst
