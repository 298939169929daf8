/*
 * Files assemblies by name in a tree of dictionaries kept in the drawing, and answers lookups,
 * lists, name checks and settings questions about corridor objects. The path runs from the named
 * objects dictionary through a product and a corridor dictionary to the assembly node;
 * createDatabase() lays it out and the two root() overloads walk it again on each call, so no ids
 * are cached here. Assemblies come straight from that node, subassemblies from the filed
 * assemblies, and section objects from the drawing's sample lines. Legacy surface descriptions are
 * found by searching trees that hang on the alignments. Objects are opened for short stretches and
 * closed before returning, and list methods skip those that do not open.
 */
#include "KxCrObjectManager.h"

#include "KxCrHooks.h"
#include "KxCrObjects.h"
#include "KxCrObjectsApp.h"
#include "KxDbSettingsCorridor.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <foundation/KxBsUniqueName.h>
#include <toolkit/KxUtDatabase.h>

#include <optional>

// The two lower keys of the path: the corridor dictionary lies under the product key, and the
// assembly node lies under the corridor dictionary. They are stored in drawings, so changing
// either one leaves the nodes of existing drawings unfound.
const wchar_t* const KxCrObjectManager::kDictionaryKey = L"Corridor";
const wchar_t* const KxCrObjectManager::kAssemblyKey = L"CorridorAssembly";

namespace {

constexpr const wchar_t* kComProduct = L"ARDENTA";

CString ComTrimmed(const CString& name) {
  CString t = name;
  t.Trim();
  return t;
}

// The name of a style entity, trimmed; false when it does not open. With
// `atHand`, the assembly being named, open for write, is read where it is.
bool ComEntityName(const ZcDbObjectId& id, CString& name, bool atHand) {
  // The status is kept because a read open fails with eWasOpenForWrite while the assembly is being
  // renamed. In that case the name is read through the pointer its opener already holds, after
  // checking that it is the same object, and it is not closed here because that opener still needs
  // it.
  KxDbStyleEntity* entity = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(entity, id, ZcDb::kForRead);
  if (es == Zcad::eWasOpenForWrite && atHand) {
    const KxDbAssembly* naming = kxcr::assemblyBeingNamed();
    if (naming == nullptr || naming->objectId() != id) return false;
    name = ComTrimmed(naming->name());
    return true;
  }
  if (es != Zcad::eOk) return false;
  name = ComTrimmed(entity->name());
  entity->close();
  return true;
}

// The unique-name passes over a set of objects: the trimmed name, then the
// name as given followed by " (i)" for i = 1 .. 998. Names compare with
// letter case, except those of assemblies (`assemblies`): assemblies are
// filed in the assembly node under their names, whose keys compare ignoring
// case, so an assembly name free only by its letter case would be filed under
// an existing key and replace the other assembly's entry; that assembly would
// drop out of the tree and be lost to every list, lookup and name check.
// Assemblies are also checked when open for write, so that the assembly
// being named finds its own name.
int ComUniqueName(const ZcArray<ZcDbObjectId>& ids, CString& name, int makeUnique, bool assemblies) {
  // An object whose name cannot be read does not count as taking the candidate. With "Road"
  // already present, the candidate "road" is taken among assemblies but free among subassemblies.
  auto taken = [&](const CString& candidate) {
    for (int i = 0; i < ids.length(); ++i) {
      CString other;
      if (ComEntityName(ids[i], other, assemblies) &&
          (assemblies ? other.CompareNoCase(candidate.GetString()) : other.Compare(candidate.GetString())) == 0)
        return true;
    }
    return false;
  };
  // Returns 0 when the name is free or has been made unique, and 1 when it stays taken. The
  // caller's string changes only when makeUnique is set. With "Lane" and "Lane (1)" in use, asking
  // for "Lane" gives back "Lane (2)"; if the numbers run out, 1 is returned and the name is left
  // as it was.
  const CString trimmed = ComTrimmed(name);
  if (!taken(trimmed)) {
    if (makeUnique != 0) name = trimmed;
    return 0;
  }
  if (makeUnique == 0) return 1;
  const std::optional<CString> free = kxbs::firstFreeNumberedName(name, taken, 998);
  if (!free) return 1;
  name = *free;
  return 0;
}

// Reads the working drawing, unlike ComSampleLines(), which takes its database from the caller.
// With no object manager at hand the list is empty, so the searches built on it find nothing
// instead of failing.
ZcDbObjectIdArray ComAlignments() {
  ZcDbObjectIdArray ids;
  if (KxAgObjectManager* objects = kxagObjectManager(); objects != nullptr)
    objects->getObjectArray(KxAg::kObjectAlignment, ids, kxcr::workingDatabase());
  return ids;
}

ZcDbObjectIdArray ComSampleLines(ZcDbDatabase* db) {
  ZcDbObjectIdArray ids;
  if (KxAgObjectManager* objects = kxagObjectManager(); objects != nullptr)
    objects->getObjectArray(KxAg::kObjectSampleLine, ids, db);
  return ids;
}

// Returns the working drawing's settings open for read, or null when there is no application
// object, no drawing, no settings id, or the open fails. A non-null result has to be closed by
// whoever receives it; left open, it would block later opens for write.
KxDbSettingsCorridor* ComOpenSettings() {
  KxCrObjectsApp* app = kxcrGetApp();
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (app == nullptr || db == nullptr) return nullptr;
  KxDbSettingsCorridor* settings = nullptr;
  const ZcDbObjectId id = app->styleManager().settings(db);
  if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return settings;
}

}  // namespace

// Returns 0 only when the database is null or its named objects dictionary does not open for
// write. The keys passed down must match those root() looks up, or the node made here would not be
// found again.
int KxCrObjectManager::createDatabase(ZcDbDatabase* db) {
  ZcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // A walk stopped by an object of another class under a key is no failure.
  kxst::addModuleTreeNode(nod, kComProduct, kDictionaryKey, kAssemblyKey, false);
  return 1;
}

// Gives the id of the corridor dictionary without opening it, so a non-null answer does not prove
// that the object can be opened. Any missing step on the way gives a null id.
ZcDbObjectId KxCrObjectManager::root(ZcDbDatabase* db) const {
  ZcDbDictionary* nod = nullptr;
  if (db == nullptr || db->getNamedObjectsDictionary(nod, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId productId;
  const bool hasProduct = nod->getAt(kComProduct, productId) == Zcad::eOk;
  nod->close();
  ZcDbDictionary* product = nullptr;
  if (!hasProduct || zcdbOpenObject(product, productId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  // A failed lookup resets the id, so the answer does not depend on what getAt() left in it.
  if (product->getAt(kDictionaryKey, id) != Zcad::eOk) id = ZcDbObjectId::kNull;
  product->close();
  return id;
}

// Assemblies are the one type with a node of its own. For the other types the answer is null,
// which makes addObject(), removeObject() and a real rename return 0 for them.
ZcDbObjectId KxCrObjectManager::root(KxCr::ObjectType type, ZcDbDatabase* db) const {
  if (type != KxCr::kObjectAssembly) return ZcDbObjectId::kNull;
  ZcDbDictionary* corridor = nullptr;
  // A null root needs no test of its own: opening a null id fails, and the method answers null.
  if (zcdbOpenObject(corridor, root(db), ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  if (corridor->getAt(kAssemblyKey, id) != Zcad::eOk) id = ZcDbObjectId::kNull;
  corridor->close();
  return id;
}

// The key is trimmed in the same way as the names compared in ComUniqueName(), so a name found
// free there is free as a key as well. The name should have passed that check first, since filing
// under a held key displaces the entry already there. A result of 1 means the node was opened for
// the change.
int KxCrObjectManager::addObject(KxCr::ObjectType type, const CString& name, const ZcDbObjectId& id,
                                 ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = root(type, db);
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  node->setAtReference(ComTrimmed(name), id);
  node->close();
  return 1;
}

// The entry is found by object id, not by name, so it can be removed even when the caller no
// longer knows the key it was filed under. A result of 1 says that the node was opened, not that
// the id was in it.
int KxCrObjectManager::removeObject(KxCr::ObjectType type, const ZcDbObjectId& id, ZcDbDatabase* db) {
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = root(type, db);
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return 0;
  node->remove(id);
  node->close();
  return 1;
}

int KxCrObjectManager::renameObject(KxCr::ObjectType type, const CString& oldName, const CString& newName,
                                    ZcDbDatabase* db) {
  // Keys ignore letter case, so "Road" to "ROAD" is the same key and the entry stays put. Without
  // this early return the test below would find the new key held by the object itself and refuse
  // the change.
  if (oldName.CompareNoCase(newName.GetString()) == 0) return 1;
  const ZcDbObjectId nodeId = root(type, db);
  if (nodeId.isNull()) return 0;
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return 1;
  int result = 0;
  // Both conditions are needed: there must be an entry to move, and the new key must not belong to
  // another object, whose entry would be lost. If either fails the result is 0, which the
  // renameObject link of the application object answers by calling addObject() with the new name.
  if (node->isKeyExist(oldName) && !node->isKeyExist(newName)) {
    node->renameKey(oldName, newName);
    result = 1;
  }
  node->close();
  return result;
}

// Checks against the working drawing. For subassemblies the list spans the filed assemblies
// together, whereas isSubassemblyExist() looks inside a single one. The result and the change to
// the name follow ComUniqueName().
int KxCrObjectManager::isObjectExist(KxCr::ObjectType type, CString& name, int makeUnique) const {
  ZcArray<ZcDbObjectId> ids;
  getObjectArray(type, ids, kxcr::workingDatabase());
  return ComUniqueName(ids, name, makeUnique, type == KxCr::kObjectAssembly);
}

int KxCrObjectManager::isSubassemblyExist(const ZcDbObjectId& assemblyId, CString& name, int makeUnique) const {
  KxDbAssembly* assembly = nullptr;
  // An assembly that cannot be read answers 1, the same as a taken name, so a caller does not go
  // ahead with a name that could not be checked. This includes an assembly still open for write,
  // because the read open then fails.
  if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForRead) != Zcad::eOk) return 1;
  ZcArray<ZcDbObjectId> ids;
  assembly->getAllSubassemblies(ids);
  assembly->close();
  return ComUniqueName(ids, name, makeUnique, false);
}

// The return value is a flag, 1 for a non-empty list and 0 for an empty one, not a count. The
// section and subassembly types go to their own methods; assemblies are read here from their node.
int KxCrObjectManager::getObjectArray(KxCr::ObjectType type, ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const {
  switch (type) {
    case KxCr::kObjectSubassembly: return getSubassemblyArray(ids, db);
    case KxCr::kObjectRedSection: return getRedSectionArray(ids, db);
    case KxCr::kObjectVolumeSection: return getVolumeMaterialSectionArray(ids, db);
    case KxCr::kObjectAssembly: break;
    // An unsupported type leaves the caller's array as it came and reports on that content, so
    // callers who want an empty list must clear it beforehand.
    default: return ids.isEmpty() ? 0 : 1;
  }
  ids.removeAll();
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = root(KxCr::kObjectAssembly, db);
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForRead) != Zcad::eOk) return 0;
  ZcDbObjectIdArray entries;
  node->getObjectArray(entries);
  node->close();
  for (int i = 0; i < entries.length(); ++i) ids.append(entries[i]);
  return ids.isEmpty() ? 0 : 1;
}

// Goes through getObjectArray() for the assemblies, so a subassembly is listed only if its
// assembly is filed in the node. An assembly that does not open for read is passed over together
// with its subassemblies, and their names are then missing from name checks too.
int KxCrObjectManager::getSubassemblyArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const {
  // The subassemblies of every filed assembly, in their walking order.
  ids.removeAll();
  ZcArray<ZcDbObjectId> assemblies;
  getObjectArray(KxCr::kObjectAssembly, assemblies, db);
  for (const ZcDbObjectId& assemblyId : assemblies) {
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, assemblyId, ZcDb::kForRead) != Zcad::eOk) continue;
    ZcArray<ZcDbObjectId> own;
    assembly->getAllSubassemblies(own);
    assembly->close();
    for (const ZcDbObjectId& id : own) ids.append(id);
  }
  return ids.isEmpty() ? 0 : 1;
}

// A sample line contributes at most one id here, and lines without a red section are left out. Two
// lines of which one has a red section give a list of one id and the result 1.
int KxCrObjectManager::getRedSectionArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const {
  ids.removeAll();
  const ZcDbObjectIdArray lines = ComSampleLines(db);
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId red = line->redSectionId();
    line->close();
    if (!red.isNull()) ids.append(red);
  }
  return ids.isEmpty() ? 0 : 1;
}

// Unlike the red section, a sample line may carry several volume sections, so each line adds as
// many ids as it counts. The line must stay open until the inner loop is done, since the ids are
// read from it.
int KxCrObjectManager::getVolumeMaterialSectionArray(ZcArray<ZcDbObjectId>& ids, ZcDbDatabase* db) const {
  ids.removeAll();
  const ZcDbObjectIdArray lines = ComSampleLines(db);
  for (int i = 0; i < lines.length(); ++i) {
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lines[i], ZcDb::kForRead) != Zcad::eOk) continue;
    for (int k = 0; k < line->volumeSectionCount(); ++k) ids.append(line->volumeSectionAt(k));
    line->close();
  }
  return ids.isEmpty() ? 0 : 1;
}

// Compares the assemblies' own names, not the keys they are filed under, ignoring letter case as
// the node does. The name asked for is not trimmed, so surrounding blanks prevent a match. The
// first match in the node's order wins, and an assembly that does not open for read cannot be
// found.
ZcDbObjectId KxCrObjectManager::getAssembly(const CString& name, ZcDbDatabase* db) const {
  ZcArray<ZcDbObjectId> ids;
  getObjectArray(KxCr::kObjectAssembly, ids, db);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* entity = nullptr;
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = entity->name().CompareNoCase(name.GetString()) == 0;
    entity->close();
    if (same) return ids[i];
  }
  return ZcDbObjectId::kNull;
}

// A type that getObjectArray() does not support leaves the fresh list empty, so nothing is passed
// on for redrawing.
void KxCrObjectManager::updateObjects(KxCr::ObjectType type, ZcDbDatabase* db) {
  ZcArray<ZcDbObjectId> ids;
  getObjectArray(type, ids, db);
  kxst::redrawEntities(ids);
}

// --- legacy surface descriptions ---

ZcDbObjectId KxCrObjectManager::getSurfaceDescription(KxDbTreeNode* node, const CString& name) const {
  // Searches depth first: this node's own entry under the name, then its nested nodes in order.
  // The node stays open and remains the caller's to close, while each nested node is opened and
  // closed around its own search.
  if (node == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId direct = node->at(name);
  if (!direct.isNull()) {
    KxDbTreeNode* nested = nullptr;
    // Failing to open as a tree node is what marks an entry as a description. An entry that does
    // open is a branch that merely bears the name, so the search goes on: a branch "Top" holding a
    // description "Top" yields the description, not the branch.
    if (zcdbOpenObject(nested, direct, ZcDb::kForRead) != Zcad::eOk) return direct;
    nested->close();
  }
  for (int i = 0; i < node->count(); ++i) {
    KxDbTreeNode* nested = nullptr;
    if (zcdbOpenObject(nested, node->at(i), ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId found = getSurfaceDescription(nested, name);
    nested->close();
    if (!found.isNull()) return found;
  }
  return ZcDbObjectId::kNull;
}

// Takes the alignments of the working drawing in turn and stops at the first tree that holds the
// name. If two alignments have a description of the same name, the one listed earlier is returned.
ZcDbObjectId KxCrObjectManager::getSurfaceDescription(const CString& name) const {
  const ZcDbObjectIdArray alignments = ComAlignments();
  for (int i = 0; i < alignments.length(); ++i) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, alignments[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId treeId = alignment->idCorridorSurfaceDescTree();
    alignment->close();
    KxDbTreeNode* tree = nullptr;
    if (treeId.isNull() || zcdbOpenObject(tree, treeId, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId found = getSurfaceDescription(tree, name);
    tree->close();
    if (!found.isNull()) return found;
  }
  return ZcDbObjectId::kNull;
}

// Collects the leaves of a tree, telling leaves from branches by the same failed open as the
// search by name. It appends without clearing, because the recursion and the loop over alignments
// both build up one shared list.
void KxCrObjectManager::getSurfaceDescription(KxDbTreeNode* node, ZcArray<ZcDbObjectId>& ids) const {
  if (node == nullptr) return;
  for (int i = 0; i < node->count(); ++i) {
    const ZcDbObjectId id = node->at(i);
    if (id.isNull()) continue;
    KxDbTreeNode* nested = nullptr;
    if (zcdbOpenObject(nested, id, ZcDb::kForRead) == Zcad::eOk) {
      getSurfaceDescription(nested, ids);
      nested->close();
    } else {
      ids.append(id);
    }
  }
}

// The list is cleared once here, before the first tree, since the recursive overload only adds to
// it. Alignments without a description tree contribute nothing.
void KxCrObjectManager::getSurfaceDescriptionArray(ZcArray<ZcDbObjectId>& ids) const {
  ids.removeAll();
  const ZcDbObjectIdArray alignments = ComAlignments();
  for (int i = 0; i < alignments.length(); ++i) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, alignments[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId treeId = alignment->idCorridorSurfaceDescTree();
    alignment->close();
    KxDbTreeNode* tree = nullptr;
    if (treeId.isNull() || zcdbOpenObject(tree, treeId, ZcDb::kForRead) != Zcad::eOk) continue;
    getSurfaceDescription(tree, ids);
    tree->close();
  }
}

// Erases the first match only; a description of the same name under another alignment remains.
int KxCrObjectManager::removeSurfaceDescription(const CString& name) {
  // Callers learn nothing from the answer: it is 0 whether or not an
  // object was erased.
  const ZcDbObjectId id = getSurfaceDescription(name);
  if (!id.isNull()) kxdbEraseObject(id);
  return 0;
}

ZcDbObjectId KxCrObjectManager::kxdbAppendSurfaceDescription(KxDbCorridorSurfaceDesc* desc, ZcDbDatabase* db) {
  ZcDbDictionary* corridor = nullptr;
  // This test also covers a null database: root() answers null for it and the open fails, so db is
  // not used further down. The drawing must already have its corridor dictionary, see
  // createDatabase().
  if (desc == nullptr || zcdbOpenObject(corridor, root(db), ZcDb::kForWrite) != Zcad::eOk) return ZcDbObjectId::kNull;
  ZcDbObjectId id;
  const Zcad::ErrorStatus es = db->addZcDbObject(id, desc);
  corridor->close();
  if (es != Zcad::eOk) return ZcDbObjectId::kNull;
  // Adding an object to a database leaves it open, so it is closed here, and the caller must go on
  // with the returned id instead of the pointer. On the failure paths the description is not
  // closed and stays with the caller.
  desc->close();
  return id;
}

// --- settings questions ---

CString KxCrObjectManager::objectLayer(KxCr::ObjectType type, ZcDbDatabase*) const {
  // The database argument has no name and no effect: the settings are those of the working
  // drawing. An empty result means that no layer is prescribed.
  KxCrObjectsApp* app = kxcrGetApp();
  ZcDbDatabase* db = kxcr::workingDatabase();
  if (app == nullptr || db == nullptr) return CString();
  KxDbSettingsCorridor* settings = nullptr;
  // Opened here instead of through ComOpenSettings(), because the status is needed to tell drawing
  // damage from other failures.
  const Zcad::ErrorStatus es = zcdbOpenObject(settings, app->styleManager().settings(db), ZcDb::kForRead);
  if (es != Zcad::eOk) {
    // A drawing without a usable settings object (see kxcr::isDrawingDamage)
    // answers no layer, so the current one is used, instead of stopping the
    // host and losing the user's unsaved work.
    if (kxcr::isDrawingDamage(es)) return CString();
    kxst::failStatus(L"KxCrObjectManager", __LINE__, es);
  }
  const CString layer = settings->layerName(type);
  settings->close();
  return layer;
}

// Types without a tooltip switch of their own answer 0, the same value that is handed over for the
// case where the settings do not open.
int KxCrObjectManager::objectShowTooltip(KxCr::ObjectType type, ZcDbDatabase*) const {
  return kxst::readSettings(ComOpenSettings(), 0, [type](KxDbSettingsCorridor* s) {
    if (type == KxCr::kObjectSubassembly) return s->showSubassemblyTooltip();
    if (type == KxCr::kObjectRedSection) return s->showRedSectionTooltip();
    return 0;
  });
}

// The limit is 2 both for types without a setting of their own and as the value handed over for
// settings that cannot be opened.
int KxCrObjectManager::objectMaxTooltipStrings(KxCr::ObjectType type, ZcDbDatabase*) const {
  return kxst::readSettings(ComOpenSettings(), 2, [type](KxDbSettingsCorridor* s) {
    if (type == KxCr::kObjectSubassembly) return s->numMaxSubassemblyStrings();
    if (type == KxCr::kObjectRedSection) return s->numMaxRedSectionStrings();
    return 2;
  });
}

// With prefix "C", separator "-", alignment "A1" and own name "Top" the result is "C-A1-Top". The
// separator is inserted even around an empty prefix. If the settings, the corridor data or the
// alignment cannot be reached, the plain own name is returned, so a partly built name never
// appears; a null description gives an empty string.
CString KxCrObjectManager::formatSurfaceName(const KxRsCorridorSurfaceDescription* desc) const {
  if (desc == nullptr) return CString();
  const CString own = desc->name();
  KxDbSettingsCorridor* settings = ComOpenSettings();
  if (settings == nullptr) return own;
  const CString prefix = settings->surfaceNamePrefix();
  const CString separator = settings->surfaceNameSeparator();
  settings->close();
  const KxDbCorridorData* data = desc->corridorData();
  KxDbAlignment* alignment = nullptr;
  if (data == nullptr || zcdbOpenObject(alignment, data->alignmentId(), ZcDb::kForRead) != Zcad::eOk) return own;
  const CString alignmentName = alignment->name();
  alignment->close();
  return prefix + separator + alignmentName + separator + own;
}
