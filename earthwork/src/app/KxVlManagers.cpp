// The object manager (registry of compute-materials objects) and the style
// manager (the material-set node) of the volumes module.
#include "KxVlManagers.h"

#include "KxDbVolumeComputeMaterials.h"

#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbVolumeMaterialSet.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <rx/Abort.h>
#include <toolkit/KxUtConversion.h>

namespace {

constexpr const wchar_t* kVlProduct = L"ARDENTA";
constexpr const wchar_t* kVlVolume = L"Volume";
constexpr const wchar_t* kVlMaterialSet = L"Material_Set";
constexpr const wchar_t* kVlStandard = L"Стандартный";

CString VlTrimmed(const CString& name) {
  CString t = name;
  t.Trim();
  return t;
}

}  // namespace

// --- object manager ---

int KxVlObjectManager::createDatabase(ZcDbDatabase* db) {
  ZcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, ZcDb::kForWrite) != Zcad::eOk) return 1;
  kxst::addModuleTreeNode(nod, kVlProduct, kVlVolume, kVlVolume, true);
  return 1;
}

ZcDbObjectId KxVlObjectManager::root(ZcDbDatabase* db) const {
  if (db == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId product = kxst::dictionaryEntry(db->namedObjectsDictionaryId(), kVlProduct);
  return product.isNull() ? ZcDbObjectId::kNull : kxst::dictionaryEntry(product, kVlVolume);
}

ZcDbObjectId KxVlObjectManager::root(int type, ZcDbDatabase* db) const {
  if (type != KxVl::kObjectComputeMaterials) return ZcDbObjectId::kNull;
  const ZcDbObjectId volume = root(db);
  return volume.isNull() ? ZcDbObjectId::kNull : kxst::dictionaryEntry(volume, kVlVolume);
}

ZcDbObjectId KxVlObjectManager::kxdbAppendComputeMaterial(KxDbVolumeComputeMaterials* object,
                                                          const ZcDbObjectId& sampleGroupId, ZcDbDatabase* db) {
  const ZcDbObjectId volumeId = root(db);
  ZcDbDictionary* volume = nullptr;
  if (volumeId.isNull() || zcdbOpenObject(volume, volumeId, ZcDb::kForWrite) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  volume->close();
  CString name = object->name();
  if (isObjectExist(KxVl::kObjectComputeMaterials, name, 1) == 0) object->setName(name);
  // Into the drawing first: the sections it builds take its id as their link.
  // It goes into the drawing whose registry it joins (not whichever drawing
  // is current): otherwise the registry would name an object of another
  // drawing.
  ZcDbObjectId id;
  if (db->addZcDbObject(id, object) != Zcad::eOk) return ZcDbObjectId::kNull;
  if (!sampleGroupId.isNull()) object->create(sampleGroupId);
  const ZcDbObjectId alignmentId = object->alignmentId();
  const CString registered = VlTrimmed(object->name());
  object->close();
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    alignment->setMaterialDataId(id);
    alignment->close();
  }
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root(KxVl::kObjectComputeMaterials, db), ZcDb::kForWrite) == Zcad::eOk) {
    node->setAtReference(registered, id);
    node->close();
  }
  return id;
}

int KxVlObjectManager::addObject(int type, const CString& name, const ZcDbObjectId& id, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root(type, db), ZcDb::kForWrite) != Zcad::eOk) return 0;
  node->setAtReference(VlTrimmed(name), id);
  node->close();
  return 1;
}

int KxVlObjectManager::removeObject(int type, const ZcDbObjectId& id, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, root(type, db), ZcDb::kForWrite) != Zcad::eOk) return 0;
  node->remove(id);
  node->close();
  return 1;
}

int KxVlObjectManager::isObjectExist(int type, CString& name, int makeUnique) const {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, zcdbHostApplicationServices()->workingDatabase());
  CString candidate = VlTrimmed(name);
  for (int i = 1; i < 1000; ++i) {
    bool taken = false;
    for (int k = 0; k < ids.length() && !taken; ++k) {
      KxDbStyleObject* object = nullptr;
      if (zcdbOpenObject(object, ids[k], ZcDb::kForRead) != Zcad::eOk) continue;
      taken = VlTrimmed(object->name()).Compare(candidate.GetString()) == 0;
      object->close();
    }
    if (!taken) {
      if (makeUnique != 0) name = candidate;
      return 0;
    }
    if (makeUnique == 0) return 1;
    // The suffix goes after the trimmed name: a candidate that kept the
    // surrounding blanks never equals a (trimmed) listed name, so a taken
    // name would be handed back as free and two objects would share it.
    candidate = VlTrimmed(name) + L" (" + kxutIntToStr(i, 0) + L")";
  }
  return 1;
}

int KxVlObjectManager::renameObject(int type, const CString& oldName, const CString& newName, ZcDbDatabase* db) {
  if (oldName.CompareNoCase(newName.GetString()) == 0) return 1;
  const ZcDbObjectId nodeId = root(type, db);
  if (nodeId.isNull()) return 0;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return 1;
  CString oldKey;
  bool hasOld = false, hasNew = false;
  for (int i = 0; i < node->count(); ++i) {
    CString key;
    ZcDbObjectId id;
    node->at(i, key, id);
    if (key.CompareNoCase(oldName.GetString()) == 0 && !hasOld) {
      hasOld = true;
      oldKey = key;
    }
    if (key.CompareNoCase(newName.GetString()) == 0) hasNew = true;
  }
  const int renamed = hasOld && !hasNew ? 1 : 0;
  if (renamed != 0) node->renameKey(oldKey, newName);
  node->close();
  return renamed;
}

int KxVlObjectManager::getObjectArray(int type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const {
  ids.removeAll();
  KxDbTreeNode* node = nullptr;
  ZcDbObjectIdArray objects;
  if (zcdbOpenObject(node, root(KxVl::kObjectComputeMaterials, db), ZcDb::kForRead) == Zcad::eOk) {
    for (int i = 0; i < node->count(); ++i) objects.append(node->at(i));
    node->close();
  }
  if (type == KxVl::kObjectComputeMaterials) {
    ids = objects;
  } else if (type == KxVl::kObjectMaterialSections) {
    for (const ZcDbObjectId& id : objects) {
      KxDbVolumeComputeMaterials* object = nullptr;
      if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) continue;
      object->getVolumeSections(ids);
      object->close();
    }
  }
  return ids.isEmpty() ? 0 : 1;
}

void KxVlObjectManager::updateObjects(int type, ZcDbDatabase* db) {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  kxst::redrawEntities(ids);
}

// --- style manager ---

KxVlStyleManager::~KxVlStyleManager() = default;

ZcDbObjectId KxVlStyleManager::root(ZcDbDatabase* db) const {
  KxCrStyleManager* corridors = kxcrStyleManager();
  return corridors != nullptr && db != nullptr ? corridors->root(db) : ZcDbObjectId::kNull;
}

int KxVlStyleManager::createDatabase(ZcDbDatabase* db) {
  KxDbTreeNode* corridorRoot = nullptr;
  // The corridors' root comes from the drawing: a node that does not open as
  // one (a damaged file) gets no material-set folder (0); stopping the host
  // there would end the program over bad data read from a file.
  if (zcdbOpenObject(corridorRoot, root(db), ZcDb::kForWrite) != Zcad::eOk) return 0;
  corridorRoot->create(CString(kVlMaterialSet), CString(L"Набор материалов"), 0, 1, -1);
  corridorRoot->setNeedSort(0);
  corridorRoot->close();
  return 1;
}

ZcDbObjectId KxVlStyleManager::styleRoot(int type, ZcDbDatabase* db) const {
  if (type == KxVl::kStyleRoot) return root(db);
  if (type != KxVl::kStyleMaterialSet) return ZcDbObjectId::kNull;
  // A root that does not open as a node (a damaged drawing) has no entries:
  // the node is not found (null); stopping the host there would end the
  // program over bad data read from a file.
  return kxst::treeEntry(root(db), kVlMaterialSet);
}

ZcDbObjectId KxVlStyleManager::styleStandard(int type, ZcDbDatabase* db) const {
  const ZcDbObjectId nodeId = styleRoot(type, db);
  KxDbTreeNode* node = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForRead);
  if (es != Zcad::eOk) {
    // The node of a kind of this module that the drawing lacks or holds
    // damaged gives no standard style (null): stopping the host there would
    // end the program over what a drawing file holds. A kind without a node
    // is the caller's mistake and stops the host.
    if (type == KxVl::kStyleRoot || type == KxVl::kStyleMaterialSet) return ZcDbObjectId::kNull;
    kxst::failStatus(L"KxVlStyleManager", 115, es);
  }
  const ZcDbObjectId id = node->at(CString(kVlStandard));
  node->close();
  return id;
}

CString KxVlStyleManager::styleTypeString(int type) {
  return CString(type == KxVl::kStyleMaterialSet ? L"Набор материалов" : L"Неизвестный стиль");
}

CString KxVlStyleManager::styleHelpTheme(int) { return CString(); }

KxVl::StyleType KxVlStyleManager::styleType(const ZcDbObject* object) const {
  if (object == nullptr) return KxVl::kStyleNone;
  if (object->isA() == KxDbTreeNode::desc()) {
    const CString key = static_cast<const KxDbTreeNode*>(object)->key();
    // The module's own root key; the corridors style root (its styleRoot(1))
    // carries the corridors module's key and is therefore of no kind here.
    if (key.Compare(L"Volume_root") == 0) return KxVl::kStyleRoot;
    if (key.Compare(kVlMaterialSet) == 0) return KxVl::kStyleMaterialSet;
    return KxVl::kStyleNone;
  }
  if (object->isA() == KxDbVolumeComputeMaterials::desc()) return KxVl::kStyleComputeMaterials;
  if (object->isA() == KxDbVolumeMaterialSet::desc()) return KxVl::kStyleMaterialSet;
  return KxVl::kStyleNone;
}

KxVl::StyleType KxVlStyleManager::styleType(const ZcDbObjectId& id) const {
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return KxVl::kStyleNone;
  const KxVl::StyleType type = styleType(object);
  object->close();
  return type;
}
