/*
 * Finds the alignments, corridors and dependent objects of a drawing, repairs the trees that list
 * them, and reads and writes the alignment settings. A lookup goes from the named objects
 * dictionary through a product entry and the project GUID to a root tree keyed by object number;
 * profiles, views, sample lines and labels are then reached through the alignments listed there.
 * Without an open project these lookups give null ids and empty lists. The current alignment is
 * kept in the settings, but the current profile on that alignment, so the profile methods go
 * through it. Setting readers return a fixed fallback when the settings do not open.
 */
#include "KxAgObjectManager.h"

#include "KxAgAppInternal.h"
#include "KxDbAlignment.h"
#include "KxDbCorridor.h"
#include "KxDbSettingsAlignment.h"

#include <ap/DocManager.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <db/AdsNames.h>
#include <db/Dictionary.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <ed/EntityUpdate.h>
#include <toolkit/KxUtCompare.h>
#include <toolkit/KxUtTextHeight.h>

namespace {

// The keys of the project roots in the project dictionary.
constexpr const wchar_t* kAlignmentRootKey = L"Alignment_Root";
constexpr const wchar_t* kCorridorRootKey = L"Corridor_Root";

// The entry of the named objects dictionary that holds the projects. It is stored in drawings:
// with another text here, roots already saved under this one would no longer be found.
constexpr const wchar_t* kProductDictionary = L"ARDENTA";

// Indexed directly by KxAg::ObjectType in getObjectArrayBySSGet, so the order has to follow the
// enumeration; a new kind needs its name at the matching place and a new upper limit there.
const wchar_t* const kDxfNames[13] = {
    L"KXDBALIGNMENT",        L"KXDBPROFILE",          L"KXDBPROFILEVIEW",       L"KXDBSAMPLELINE",
    L"KXDBCROSSSECTION",     L"KXDBSECTIONVIEW",      L"KXDBCORRIDOR",          L"KXDBSAMPLEGROUP",
    L"KXDBCROSSSECTIONSOURCE", L"KXDBSECTIONVIEWGROUP", L"KXDBALIGNMENTLABEL",  L"KXDBPROFILEVIEWLABEL",
    L"KXDBSECTIONVIEWLABEL"};

// The GUID is cleared before the query, so the caller holds a defined value even when the result
// is false.
bool CurrentProject(GUID& project) {
  int open = 0;
  project = GUID_NULL;
  kxutGetProjectData(open, project);
  return open != 0;
}

// The key of an object in its root tree, in plain decimal without padding: 12 gives "12". The
// number lookups and fixDatabase share it; if they built different texts, an alignment filed by
// the repair would not be found by its number.
CString NumberKey(int number) {
  CString key;
  key.Format(L"%d", number);
  return key;
}

// Appends the children of one kind of a styled entity. The entity must
// open; `line` names the call in the message that stops the host when it
// does not.
void AppendChildren(const ZcDbObjectId& id, long kind, ZcDbObjectIdArray& ids, int line) {
  KxDbStyleEntity* entity = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(entity, id, ZcDb::kForRead); es != Zcad::eOk) {
    // An alignment without sections object, or a child list naming an
    // erased or foreign object, is what a drawing holds: stopping the host
    // over it would end the session.
    if (kxag::isDrawingDamage(es)) return;
    kxst::failStatus(L"KxAgObjectManager", line, es);
  }
  // Reached only with an open entity, as the branch above returns or stops the host. The children
  // go through an array of their own and are then appended, because callers gather several
  // entities into the same ids.
  ZcDbObjectIdArray children;
  entity->getChildObjects(kind, children);
  entity->close();
  ids.append(children);
}

// Removes the entries of a root whose id is null or whose object is gone.
void PurgeRoot(const ZcDbObjectId& rootId) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, rootId, ZcDb::kForWrite) != Zcad::eOk) return;
  // Runs from the end so that a removal does not shift entries still to be visited. Going forward
  // with bad entries at 1 and 2, removing 1 would move the other into its place and the loop would
  // go on at 2, past it.
  for (int i = node->count() - 1; i >= 0; --i) {
    const ZcDbObjectId id = node->at(i);
    ZcDbObject* obj = nullptr;
    // The object is opened only to learn whether it is still there. An erased one fails here,
    // since the open does not ask for erased objects.
    if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) {
      node->removeAt(i);
      continue;
    }
    obj->close();
  }
  node->close();
}

}  // namespace

KxAgObjectManager::~KxAgObjectManager() = default;

// --- project roots ---

ZcDbObjectId KxAgObjectManager::projectRoot(const GUID& project, ZcDbDatabase* db) const {
  if (db == nullptr) return ZcDbObjectId::kNull;
  const ZcDbObjectId product = kxst::dictionaryEntry(db->namedObjectsDictionaryId(), kProductDictionary);
  return kxst::dictionaryEntry(product, kxutGUIDToString(project).GetString());
}

// Any type other than the corridor gives the alignment root: profiles, views and labels have no
// root of their own. getObjectArray depends on this when it asks for the root of such a kind and
// gets alignments to walk through.
ZcDbObjectId KxAgObjectManager::root(KxAg::ObjectType type, const GUID& project, ZcDbDatabase* db) const {
  const ZcDbObjectId projectId = projectRoot(project, db);
  return kxst::dictionaryEntry(projectId, type == KxAg::kObjectCorridor ? kCorridorRootKey : kAlignmentRootKey);
}

ZcDbObjectId KxAgObjectManager::root(KxAg::ObjectType type, ZcDbDatabase* db) const {
  GUID project;
  if (!CurrentProject(project)) return ZcDbObjectId::kNull;
  return root(type, project, db);
}

ZcDbObjectId KxAgObjectManager::alignmentId(int number, ZcDbDatabase* db) const {
  return kxst::treeEntry(root(KxAg::kObjectAlignment, db), NumberKey(number));
}

ZcDbObjectId KxAgObjectManager::corridorId(int number, ZcDbDatabase* db) const {
  return kxst::treeEntry(root(KxAg::kObjectCorridor, db), NumberKey(number));
}

// The object comes back open in the given mode and the caller has to close it. Null covers an
// unknown number, no open project and an open that failed.
KxDbAlignment* KxAgObjectManager::alignment(int number, ZcDb::OpenMode mode, ZcDbDatabase* db) const {
  const ZcDbObjectId id = alignmentId(number, db);
  KxDbAlignment* alignment = nullptr;
  if (id.isNull() || zcdbOpenObject(alignment, id, mode) != Zcad::eOk) return nullptr;
  return alignment;
}

int KxAgObjectManager::createDatabase(ZcDbDatabase* db) {
  GUID project;
  if (db == nullptr || !CurrentProject(project)) return 0;
  ZcDbDictionary* nod = nullptr;
  if (db->getNamedObjectsDictionary(nod, ZcDb::kForWrite) != Zcad::eOk) return 0;
  // This has to be the same GUID text that projectRoot looks up. Only the alignment root is asked
  // for here, which is why fixDatabase allows for a project that has no corridor root.
  const CString projectKey = kxutGUIDToString(project);
  return kxst::addModuleTreeNode(nod, kProductDictionary, projectKey.GetString(), kAlignmentRootKey, false) ? 1 : 0;
}

int KxAgObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return -1;
  int type = -1;
  // isA() gives the exact class, so an object of a class derived from either one is reported as
  // -1, like a null id or an object that does not open.
  if (obj->isA() == KxDbAlignment::desc()) type = KxAg::kObjectAlignment;
  else if (obj->isA() == KxDbCorridor::desc()) type = KxAg::kObjectCorridor;
  obj->close();
  return type;
}

// --- object lists ---

int KxAgObjectManager::getObjectArray(KxAg::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase* db) const {
  ZcDbObjectIdArray entries;
  if (!kxst::treeEntries(root(type, db), entries) || entries.isEmpty()) return 0;
  // Alignments and corridors are the root entries themselves and replace what ids held. The other
  // kinds are appended at the end of the loop, so a caller who wants only the new ones passes an
  // empty array. With no root entries the method returns 0 before it touches ids.
  if (type == KxAg::kObjectAlignment || type == KxAg::kObjectCorridor) {
    ids = entries;
    return ids.isEmpty() ? 0 : 1;
  }
  for (int i = 0; i < entries.length(); ++i) {
    KxDbAlignment* alignment = nullptr;
    // An entry that does not open is skipped, so one erased alignment does not cost the caller the
    // objects of the others.
    if (zcdbOpenObject(alignment, entries[i], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcDbObjectIdArray found;
    switch (type) {
      case KxAg::kObjectProfile:
        alignment->profileGetObjectIdArray(found);
        break;
      case KxAg::kObjectProfileView:
        alignment->viewGetObjectIdArray(found);
        break;
      case KxAg::kObjectSampleLine:
        alignment->lineGetObjectIdArray(found);
        break;
      case KxAg::kObjectSampleGroup:
        alignment->groupGetObjectIdArray(found);
        break;
      case KxAg::kObjectCrossSection:
      case KxAg::kObjectSectionView:
      case KxAg::kObjectSectionViewLabel: {
        // The number only tells the calls apart in the message of AppendChildren; it has no effect
        // on which children are found.
        const int line = type == KxAg::kObjectCrossSection ? 346 : type == KxAg::kObjectSectionView ? 364 : 407;
        ZcDbObjectIdArray lines;
        alignment->lineGetObjectIdArray(lines);
        // These kinds hang below the sample lines, not below the alignment, so the lines are
        // collected first and each is asked for its children of the wanted kind.
        for (int k = 0; k < lines.length(); ++k) AppendChildren(lines[k], type, found, line);
        break;
      }
      case KxAg::kObjectCrossSectionSource:
        AppendChildren(alignment->sectionsId(), KxAg::kObjectCrossSectionSource, found, 356);
        break;
      // Two levels down: the sections object of the alignment gives the sample groups, and each
      // group gives its view groups.
      case KxAg::kObjectSectionViewGroup: {
        ZcDbObjectIdArray groups;
        AppendChildren(alignment->sectionsId(), KxAg::kObjectSampleGroup, groups, 376);
        for (int k = 0; k < groups.length(); ++k) AppendChildren(groups[k], type, found, 382);
        break;
      }
      case KxAg::kObjectAlignmentLabel:
        found = alignment->labelSet().getLabelsArray();
        break;
      case KxAg::kObjectProfileViewLabel: {
        ZcDbObjectIdArray views;
        alignment->viewGetObjectIdArray(views);
        for (int k = 0; k < views.length(); ++k) AppendChildren(views[k], type, found, 396);
        break;
      }
      default:
        break;
    }
    // The alignment stays open for read until its children are collected, so each case has to
    // leave the switch by break; a return there would leave it open.
    alignment->close();
    ids.append(found);
  }
  return ids.isEmpty() ? 0 : 1;
}

// Searches by DXF name and not through the root trees, so it does not depend on an object being
// filed there. Unlike getObjectArray it clears ids first. The range test guards the index into
// kDxfNames.
int KxAgObjectManager::getObjectArrayBySSGet(KxAg::ObjectType type, ZcDbObjectIdArray& ids) const {
  ids.setLogicalLength(0);
  if (type < 0 || type > KxAg::kObjectSectionViewLabel) return 0;
  kxst::selectByDxfName(kDxfNames[type], ids);
  return ids.isEmpty() ? 0 : 1;
}

void KxAgObjectManager::updateObjects(KxAg::ObjectType type, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  kxst::redrawSelectedEntities(ids, L"KxAgObjectManager", __LINE__);
}

// Works in two steps: dead entries leave both roots of the current project, then alignments found
// in the drawing but absent from their root are filed again. Purging first matters, as a dead
// entry would still occupy its number and keep the living alignment out.
void KxAgObjectManager::fixDatabase(ZcDbDatabase* db) {
  const ZcDbObjectId alignmentRoot = root(KxAg::kObjectAlignment, db);
  if (alignmentRoot.isNull()) return;
  PurgeRoot(alignmentRoot);
  // A project without a corridor root gets its alignment root purged only.
  const ZcDbObjectId corridorRoot = root(KxAg::kObjectCorridor, db);
  if (corridorRoot.isNull()) return;
  PurgeRoot(corridorRoot);

  ZcDbObjectIdArray alignments;
  kxst::selectByDxfName(L"KXDBALIGNMENT", alignments);
  int& active = kxag::reactorSwitch();
  // The switch is 0 while the roots are refilled and is set to 1 afterwards, whatever it was
  // before. The loop is left only at its end; a return added inside it would leave the switch at
  // 0.
  active = 0;
  for (int i = 0; i < alignments.length(); ++i) {
    KxDbAlignment* alignment = nullptr;
    if (zcdbOpenObject(alignment, alignments[i], ZcDb::kForRead) != Zcad::eOk) continue;
    if (alignment->isSurveyAlignment()) {
      alignment->close();
      continue;
    }
    // The root comes from the project and database of the alignment itself, which need not be the
    // current project, so an alignment is filed under its own project. Number and GUID are read
    // before the alignment is closed.
    const ZcDbObjectId ownRoot =
        kxst::dictionaryEntry(projectRoot(alignment->projectGUID(), alignment->database()), kAlignmentRootKey);
    const CString key = NumberKey(alignment->number());
    alignment->close();
    KxDbTreeNode* node = nullptr;
    if (ownRoot.isNull() || zcdbOpenObject(node, ownRoot, ZcDb::kForWrite) != Zcad::eOk) continue;
    // An entry already there wins: if number 7 is taken, a second alignment numbered 7 is left out
    // and does not replace the first.
    if (!node->isKeyExist(key)) node->setAtReference(key, alignments[i]);
    node->close();
  }
  active = 1;
}

void KxAgObjectManager::createStyleReferences() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  // Unsigned: a missing record (-1) is not an old drawing either.
  if (static_cast<unsigned>(kxstDrawingVersion(doc)) >= 37u) return;
  ZcDbObjectIdArray ids;
  kxst::selectByDxfName(L"KXDBALIGNMENT", ids);
  for (int i = 0; i < ids.length(); ++i) {
    // The passes differ in the class they open: alignments as KxDbStyleCurve, the next group as
    // KxDbStyleEntity, labels as KxDbLabel. A DXF name put into the wrong pass would fail to open
    // as that class and be skipped without notice.
    KxDbStyleCurve* curve = nullptr;
    if (zcdbOpenObject(curve, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    curve->appendStyleReferences();
    curve->close();
  }
  // Emptied so that the next pass does not meet the alignments again.
  ids.setLogicalLength(0);
  for (const wchar_t* name :
       {L"KXDBPROFILE", L"KXDBPROFILEVIEW", L"KXDBSAMPLELINE", L"KXDBCROSSSECTION", L"KXDBSECTIONVIEW"}) {
    ZcDbObjectIdArray some;
    kxst::selectByDxfName(name, some);
    ids.append(some);
  }
  for (int i = 0; i < ids.length(); ++i) {
    KxDbStyleEntity* entity = nullptr;
    if (zcdbOpenObject(entity, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    entity->appendStyleReferences();
    entity->close();
  }
  ids.setLogicalLength(0);
  for (const wchar_t* name : {L"KXDBALIGNMENTLABEL", L"KXDBPROFILEVIEWLABEL", L"KXDBSECTIONVIEWLABEL"}) {
    ZcDbObjectIdArray some;
    kxst::selectByDxfName(name, some);
    ids.append(some);
  }
  for (int i = 0; i < ids.length(); ++i) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    label->appendStyleReferences();
    label->close();
  }
}

// --- settings ---

CString KxAgObjectManager::objectLayer(KxAg::ObjectType type, ZcDbDatabase* db) const {
  // The fallback is layer 0, which exists in every drawing.
  return kxst::readSettings(kxag::openSettings(db, ZcDb::kForRead), CString(L"0"),
                            [type](KxDbSettingsAlignment* s) { return s->layerName(type); });
}

void KxAgObjectManager::setObjectLayer(KxAg::ObjectType type, const CString& name, ZcDbDatabase* db) {
  // If the settings do not open, the name is dropped without notice; the setters built on
  // WriteSettingOrStop stop the host for some of those failures.
  if (KxDbSettingsAlignment* settings = kxag::openSettings(db, ZcDb::kForWrite)) {
    settings->setLayerName(type, name);
    settings->close();
  }
}

namespace {

// T is deduced from the fallback, so the fallback has to have the type to be returned:
// negativeSymbol passes a CString, as a bare literal would make T a pointer.
template <class T, class Read>
T ReadSetting(ZcDbDatabase* db, T fallback, Read read) {
  return kxst::readSettings(kxag::openSettings(db, ZcDb::kForRead), fallback, read);
}

// Writers that need the settings: an open that fails for
// another reason than what the drawing holds stops the host.
template <class Write>
void WriteSettingOrStop(ZcDbDatabase* db, int line, Write write) {
  // The id is not tested for null: opening a null id fails with eNullObjectId, which
  // isDrawingDamage accepts, so the write is skipped.
  const ZcDbObjectId id = kxag::styles().settings(db);
  KxDbSettingsAlignment* settings = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(settings, id, ZcDb::kForWrite); es != Zcad::eOk) {
    // A drawing without settings object (one not prepared by the module),
    // or with an erased or foreign object in its place: stopping the host
    // over what the drawing holds would end the session; nothing is written.
    if (kxag::isDrawingDamage(es)) return;
    kxst::failStatus(L"KxAgObjectManager", line, es);
  }
  // settings is open for write here, and closing it is left to this function; the callback must
  // not close it.
  write(settings);
  settings->close();
}

}  // namespace

int KxAgObjectManager::objectShowTooltip(KxAg::ObjectType type, ZcDbDatabase* db) const {
  return ReadSetting(db, 1, [type](KxDbSettingsAlignment* s) { return s->showTooltip(type); });
}

int KxAgObjectManager::objectNewObjectTooltip(KxAg::ObjectType type, ZcDbDatabase* db) const {
  return ReadSetting(db, 1, [type](KxDbSettingsAlignment* s) { return s->newObjectTooltip(type); });
}

int KxAgObjectManager::useCurrentAlignment(ZcDbDatabase* db) const {
  return ReadSetting(db, 0, [](KxDbSettingsAlignment* s) { return s->useCurrentAlignment(); });
}

void KxAgObjectManager::setUseCurrentAlignment(int value, ZcDbDatabase* db) {
  WriteSettingOrStop(db, __LINE__, [value](KxDbSettingsAlignment* s) { s->setUseCurrentAlignment(value); });
}

int KxAgObjectManager::checkErrorAlignment(ZcDbDatabase* db) const {
  return ReadSetting(db, 1, [](KxDbSettingsAlignment* s) { return s->checkErrorAlignment(); });
}

int KxAgObjectManager::useFullLength(ZcDbDatabase* db) const {
  return ReadSetting(db, 1, [](KxDbSettingsAlignment* s) { return s->useFullLength(); });
}

int KxAgObjectManager::useFullLengthExcludeLast(ZcDbDatabase* db) const {
  return ReadSetting(db, 1, [](KxDbSettingsAlignment* s) { return s->useFullLengthExcludeLast(); });
}

int KxAgObjectManager::useCurrentProfile(ZcDbDatabase* db) const {
  return ReadSetting(db, 0, [](KxDbSettingsAlignment* s) { return s->useCurrentProfile(); });
}

void KxAgObjectManager::setUseCurrentProfile(int value, ZcDbDatabase* db) {
  WriteSettingOrStop(db, __LINE__, [value](KxDbSettingsAlignment* s) { s->setUseCurrentProfile(value); });
}

ZcDbObjectId KxAgObjectManager::currentAlignment(ZcDbDatabase* db) const {
  return ReadSetting(db, ZcDbObjectId::kNull, [](KxDbSettingsAlignment* s) { return s->currentAlignment(); });
}

void KxAgObjectManager::setCurrentAlignment(const ZcDbObjectId& id, ZcDbDatabase* db) {
  WriteSettingOrStop(db, __LINE__, [&id](KxDbSettingsAlignment* s) { s->setCurrentAlignment(id); });
}

ZcDbObjectId KxAgObjectManager::currentProfile(ZcDbDatabase* db) const {
  // A new current alignment therefore brings its own current profile with it, with no second
  // setting to keep in step.
  const ZcDbObjectId current = currentAlignment(db);
  KxDbAlignment* alignment = nullptr;
  if (current.isNull() || zcdbOpenObject(alignment, current, ZcDb::kForRead) != Zcad::eOk)
    return ZcDbObjectId::kNull;
  const ZcDbObjectId profile = alignment->currentProfile();
  alignment->close();
  return profile;
}

void KxAgObjectManager::setCurrentProfile(const ZcDbObjectId& id, ZcDbDatabase* db) {
  const ZcDbObjectId current = currentAlignment(db);
  KxDbAlignment* alignment = nullptr;
  // Without a current alignment there is nowhere to keep the profile, and the call does nothing.
  if (current.isNull() || zcdbOpenObject(alignment, current, ZcDb::kForWrite) != Zcad::eOk) return;
  alignment->setCurrentProfile(id);
  alignment->close();
}

int KxAgObjectManager::currentAlignmentNumber(ZcDbDatabase* db) const {
  const ZcDbObjectId current = currentAlignment(db);
  KxDbAlignment* alignment = nullptr;
  // -1 stands for no current alignment as well as for one that does not open, for instance because
  // it was erased after it was made current.
  if (current.isNull() || zcdbOpenObject(alignment, current, ZcDb::kForRead) != Zcad::eOk) return -1;
  const int number = alignment->number();
  alignment->close();
  return number;
}

CString KxAgObjectManager::negativeSymbol(ZcDbDatabase* db) const {
  return ReadSetting(db, CString(L"-"), [](KxDbSettingsAlignment* s) { return s->negativeSymbol(); });
}

ZcDbObjectId KxAgObjectManager::objectLayerId(KxAg::ObjectType, const CString& pattern, const CString& star,
                                              const CString& hash, ZcDbDatabase* db) const {
  if (db == nullptr) return ZcDbObjectId::kNull;
  CString name = pattern;
  // The stars are replaced first, so a # inside the star text is replaced in the second step too.
  // The pattern "ROAD-*-#" with "A" and "7" gives "ROAD-A-7". The object type plays no part in the
  // name.
  name.Replace(L"*", star);
  name.Replace(L"#", hash);
  return kxst::layerIdOrNew(name, db);
}
