/*
 * Ties the general label, table and slope types to their layers, DXF names and classes, and runs
 * batch work over such objects. Layer names are read from and written to the general and topoplan
 * settings that the style manager finds. Batch methods gather ids by DXF name first, then open the
 * objects one at a time and skip those that do not open. The manager owns a single label reactor,
 * which it shares with the label connections it makes.
 */
#include "KxTcObjectManager.h"

#include "KxDbGeneralLabelEntity.h"
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"
#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxDbSlope2d.h"
#include "KxTcAppInternal.h"
#include "KxTcGeneralLabelReactor.h"
#include "KxTcStyleManager.h"

#include <ap/DocManager.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStObjectTree.h>
#include <appearance/KxStStyleTree.h>
#include <appearance/KxStXDataLinks.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <ed/EntityUpdate.h>

#include <memory>

const wchar_t* const KxTcObjectManager::kGeneralLabelApplication = L"GENERAL_LABEL";

namespace {

const wchar_t* const kLabelNote = L"KXDBGENERALLABELNOTE";
const wchar_t* const kLabelTwoPoints = L"KXDBGENERALLABELTWOPOINTS";
const wchar_t* const kLabelEntity = L"KXDBGENERALLABELENTITY";
const wchar_t* const kSlope = L"KXDBSLOPE2D";

// Two closed ranges of the enum, so a type inserted between their ends becomes a general kind and
// takes its layer from the general settings. The umbrella value kObjectGeneralLabel is not named
// here.
bool IsGeneralKind(KxTc::ObjectType type) {
  return (type >= KxTc::kObjectGeneralLabelNote && type <= KxTc::kObjectGeneralLabelEntity) ||
         (type >= KxTc::kObjectTableEntityPoint && type <= KxTc::kObjectTableQuantityDetailed);
}

}  // namespace

// The manager owns the reactor. createLabelConnection and generalLabelReactor hand out the same
// raw pointer, so no receiver may delete it.
KxTcObjectManager::KxTcObjectManager() : m_pGeneralLabelReactor(new KxTcGeneralLabelReactor()) {}

KxTcObjectManager::~KxTcObjectManager() { delete m_pGeneralLabelReactor; }

ZcDbObjectId KxTcObjectManager::root(ZcDbDatabase* db) const {
  return db != nullptr ? kxst::treeEntry(kxstGetObjectsRoot(db), L"General_Root") : ZcDbObjectId::kNull;
}

ZcDbObjectId KxTcObjectManager::rootLabel(ZcDbDatabase* db) const {
  return kxst::treeEntry(root(db), L"General_Label_Root");
}

CString KxTcObjectManager::objectLayer(KxTc::ObjectType type, ZcDbDatabase* db) const {
  // Layer "0" is the answer for a type of neither group and for settings that are missing or do
  // not open.
  CString name(L"0");
  if (IsGeneralKind(type)) {
    KxDbSettingsGeneral* settings = nullptr;
    const ZcDbObjectId id = kxtc::styles().settingsGeneral(db);
    if (!id.isNull() && zcdbOpenObject(settings, id, ZcDb::kForRead) == Zcad::eOk) {
      name = settings->layerName(type);
      settings->close();
    }
  } else if (type == KxTc::kObjectSlope2d) {
    KxDbSettingsTopoplan* settings = nullptr;
    const ZcDbObjectId id = kxtc::styles().settingsTopoplan(db);
    if (!id.isNull() && zcdbOpenObject(settings, id, ZcDb::kForRead) == Zcad::eOk) {
      name = settings->layerName(type);
      settings->close();
    }
  }
  return name;
}

void KxTcObjectManager::setObjectLayer(KxTc::ObjectType type, const CString& name, ZcDbDatabase* db) {
  if (IsGeneralKind(type)) {
    KxDbSettingsGeneral* settings = nullptr;
    const ZcDbObjectId id = kxtc::styles().settingsGeneral(db);
    // Without settings that open for write the new name is dropped silently. The caller gets no
    // status.
    if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForWrite) != Zcad::eOk) return;
    settings->setLayerName(type, name);
    settings->close();
  } else if (type == KxTc::kObjectSlope2d) {
    KxDbSettingsTopoplan* settings = nullptr;
    const ZcDbObjectId id = kxtc::styles().settingsTopoplan(db);
    if (id.isNull() || zcdbOpenObject(settings, id, ZcDb::kForWrite) != Zcad::eOk) return;
    settings->setLayerName(type, name);
    settings->close();
  }
}

ZcDbObjectId KxTcObjectManager::objectLayerId(KxTc::ObjectType, const CString& pattern, const CString& first,
                                              const CString& second, ZcDbDatabase* db) {
  // Fills a layer pattern one character at a time: '*' becomes the first text and '#' the second.
  // With first "SLOPE" and second "2", the pattern "*_TXT#" gives "SLOPE_TXT2". Inserted text is
  // not scanned again, so a '*' inside the second text stays as it is.
  CString name;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    const wchar_t c = pattern[i];
    if (c == L'*') name += first;
    else if (c == L'#') name += second;
    else name += c;
  }
  return kxst::layerOrZero(name, db);
}

ZcDbObjectId KxTcObjectManager::objectLayerId(KxTc::ObjectType type) const {
  ZcDbDatabase* db = kxtc::workingDatabase();
  CString name = objectLayer(type, db);
  // The settings may hold an empty name, which would not name a layer, so it is replaced by "0".
  if (name.IsEmpty()) name = L"0";
  return kxst::layerOrZero(name, db);
}

KxTc::ObjectType KxTcObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return KxTc::kObjectNone;
  // Only the class descriptor is kept past close. It belongs to the class and not to the object,
  // so the comparisons below need nothing open. They match the exact class: an object of a derived
  // class answers kObjectNone.
  const ZcRxClass* cls = obj->isA();
  obj->close();
  if (cls == KxDbGeneralLabelNote::desc()) return KxTc::kObjectGeneralLabelNote;
  if (cls == KxDbGeneralLabelTwoPoints::desc()) return KxTc::kObjectGeneralLabelTwoPoints;
  if (cls == KxDbGeneralLabelEntity::desc()) return KxTc::kObjectGeneralLabelEntity;
  if (cls == KxDbSlope2d::desc()) return KxTc::kObjectSlope2d;
  return KxTc::kObjectNone;
}

int KxTcObjectManager::getObjectArray(KxTc::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) const {
  // The caller's array is emptied first, so an unsupported type leaves no ids from an earlier
  // call. The result is 1 or 0 for found or not, not a count. The database argument is unused, as
  // the selection goes by DXF names alone.
  ids.setLogicalLength(0);
  switch (type) {
    case KxTc::kObjectGeneralLabel: kxst::selectByDxfNames({kLabelNote, kLabelTwoPoints, kLabelEntity}, ids); break;
    case KxTc::kObjectGeneralLabelNote: kxst::selectByDxfNames({kLabelNote}, ids); break;
    case KxTc::kObjectGeneralLabelTwoPoints: kxst::selectByDxfNames({kLabelTwoPoints}, ids); break;
    case KxTc::kObjectGeneralLabelEntity: kxst::selectByDxfNames({kLabelEntity}, ids); break;
    case KxTc::kObjectSlope2d: kxst::selectByDxfNames({kSlope}, ids); break;
    default: return 0;
  }
  return ids.isEmpty() ? 0 : 1;
}

void KxTcObjectManager::updateObjects(KxTc::ObjectType type, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    // The ids come from a selection of the drawing: each has a name.
    ads_name name;
    const Zcad::ErrorStatus es = zcdbGetZdsName(name, id);
    if (es != Zcad::eOk) kxst::failStatus(L"KxTcObjectManager", __LINE__, es);
    zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    // Marks the graphics as changed, so they are generated anew and not taken from what was drawn
    // before.
    entity->recordGraphicsModified(true);
    entity->close();
  }
  zcedUpdateDisplay();
}

int KxTcObjectManager::isNameExists(KxTc::ObjectType type, const CString& name, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    KxDbStyleObject* style = nullptr;
    if (zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = style->name().CompareNoCase(name.GetString()) == 0;
    style->close();
    if (same) return 1;
  }
  return 0;
}

void KxTcObjectManager::createLabelConnection() {
  ZcDbObjectIdArray ids;
  kxst::selectByDxfNames({kLabelEntity}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId labelled = label->labeledObject();
    label->close();
    // Only a nonzero result, a connection that was made, is noted in the reactor, along with the
    // database of the labelled object.
    if (kxstLabelAppendConnection(CString(kGeneralLabelApplication), labelled, id, m_pGeneralLabelReactor) != 0)
      m_pGeneralLabelReactor->noteAttached(labelled, labelled.database());
  }
}

ZcDbObjectReactor* KxTcObjectManager::generalLabelReactor() const { return m_pGeneralLabelReactor; }

namespace kxtc {
extern int g_generalLabelReactorActive;  // defined beside the general label reactor
}

// The flag is a global beside the reactor, so it holds for the whole module and not for one
// drawing or manager.
void KxTcObjectManager::setGeneralLabelReactorActive(int active) { kxtc::g_generalLabelReactorActive = active; }

void KxTcObjectManager::createStyleReferences() {
  // Drawings from version 37 on keep the lists (an absent version, -1,
  // counts as a high one).
  const auto version = static_cast<unsigned>(kxstDrawingVersion(zcDocManager != nullptr ? zcDocManager->curDocument()
                                                                                        : nullptr));
  // The cast to unsigned turns -1 into 4294967295, so a drawing with no version leaves here.
  // Version 36 is the last one that goes on to the lists.
  if (version >= 37u) return;
  ZcDbObjectIdArray ids;
  kxst::selectByDxfNames({kLabelNote, kLabelTwoPoints, kLabelEntity}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForRead) != Zcad::eOk) continue;
    label->appendStyleReferences();
    label->close();
  }
  ids.setLogicalLength(0);
  kxst::selectByDxfNames({kSlope}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSlope2d* slope = nullptr;
    if (zcdbOpenObject(slope, id, ZcDb::kForRead) != Zcad::eOk) continue;
    slope->appendStyleReferences();
    slope->close();
  }
}
