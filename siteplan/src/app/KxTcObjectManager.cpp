#include "KxTcObjectManager.h"

#include "KxDbGeneralLabelEntity.h"
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"
#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxDbSlope2d.h"
#include "KxTcAppInternal.h"
#include "KxTcFail.h"
#include "KxTcGeneralLabelReactor.h"
#include "KxTcStyleManager.h"
#include "KxTcTreeEntry.h"

#include <ap/DocManager.h>
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbStyleObject.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStXDataLinks.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/SymbolNames.h>
#include <ed/EntityUpdate.h>

#include <memory>
#include <toolkit/KxUtDatabase.h>

const wchar_t* const KxTcObjectManager::kGeneralLabelApplication = L"GENERAL_LABEL";

namespace {

const wchar_t* const kLabelNote = L"KXDBGENERALLABELNOTE";
const wchar_t* const kLabelTwoPoints = L"KXDBGENERALLABELTWOPOINTS";
const wchar_t* const kLabelEntity = L"KXDBGENERALLABELENTITY";
const wchar_t* const kSlope = L"KXDBSLOPE2D";

bool IsGeneralKind(KxTc::ObjectType type) {
  return (type >= KxTc::kObjectGeneralLabelNote && type <= KxTc::kObjectGeneralLabelEntity) ||
         (type >= KxTc::kObjectTableEntityPoint && type <= KxTc::kObjectTableQuantityDetailed);
}

// The layer of the name in the database's layer table, made with the
// host's defaults when missing; null when it cannot be made.
ZcDbObjectId LayerOf(const CString& name, ZcDbDatabase* db) {
  return kxdbLayerIdOrNew(db, name.GetString());
}

ZcDbObjectId LayerZero(ZcDbDatabase* db) {
  ZcDbLayerTable* table = nullptr;
  ZcDbObjectId id;
  if (db == nullptr || db->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(L"0", id);
  table->close();
  return id;
}

}  // namespace

KxTcObjectManager::KxTcObjectManager() : m_pGeneralLabelReactor(new KxTcGeneralLabelReactor()) {}

KxTcObjectManager::~KxTcObjectManager() { delete m_pGeneralLabelReactor; }

ZcDbObjectId KxTcObjectManager::root(ZcDbDatabase* db) const {
  return db != nullptr ? kxtc::treeEntry(kxstGetObjectsRoot(db), L"General_Root") : ZcDbObjectId::kNull;
}

ZcDbObjectId KxTcObjectManager::rootLabel(ZcDbDatabase* db) const { return kxtc::treeEntry(root(db), L"General_Label_Root"); }

CString KxTcObjectManager::objectLayer(KxTc::ObjectType type, ZcDbDatabase* db) const {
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
                                              const CString& second, ZcDbDatabase* db,
                                              Zcad::ErrorStatus* status) const {
  // One pass over the pattern: marks inside the replacements stay as they are.
  CString name;
  for (int i = 0; i < pattern.GetLength(); ++i) {
    const wchar_t c = pattern[i];
    if (c == L'*') name += first;
    else if (c == L'#') name += second;
    else name += c;
  }
  // The name comes from the caller's pieces: only a valid symbol name makes
  // a layer; any other answers layer "0", as a failed creation does, and
  // makes nothing.
  if (zcdbSNValid(name.GetString(), false) != Zcad::eOk) {
    if (status != nullptr) *status = Zcad::eInvalidInput;
    return LayerZero(db);
  }
  const ZcDbObjectId id = LayerOf(name, db);
  if (status != nullptr) *status = id.isNull() ? Zcad::eInvalidInput : Zcad::eOk;
  return id.isNull() ? LayerZero(db) : id;
}

ZcDbObjectId KxTcObjectManager::objectLayerId(KxTc::ObjectType type) const {
  ZcDbDatabase* db = kxtc::workingDatabase();
  CString name = objectLayer(type, db);
  if (name.IsEmpty()) name = L"0";
  const ZcDbObjectId id = LayerOf(name, db);
  return id.isNull() ? LayerZero(db) : id;
}

KxTc::ObjectType KxTcObjectManager::objectType(const ZcDbObjectId& id) const {
  ZcDbObject* obj = nullptr;
  if (id.isNull() || zcdbOpenObject(obj, id, ZcDb::kForRead) != Zcad::eOk) return KxTc::kObjectNone;
  const ZcRxClass* cls = obj->isA();
  obj->close();
  if (cls == KxDbGeneralLabelNote::desc()) return KxTc::kObjectGeneralLabelNote;
  if (cls == KxDbGeneralLabelTwoPoints::desc()) return KxTc::kObjectGeneralLabelTwoPoints;
  if (cls == KxDbGeneralLabelEntity::desc()) return KxTc::kObjectGeneralLabelEntity;
  if (cls == KxDbSlope2d::desc()) return KxTc::kObjectSlope2d;
  return KxTc::kObjectNone;
}

int KxTcObjectManager::getObjectArray(KxTc::ObjectType type, ZcDbObjectIdArray& ids, ZcDbDatabase*) const {
  ids.setLogicalLength(0);
  switch (type) {
    case KxTc::kObjectGeneralLabel: kxtc::selectByDxfNames({kLabelNote, kLabelTwoPoints, kLabelEntity}, ids); break;
    case KxTc::kObjectGeneralLabelNote: kxtc::selectByDxfNames({kLabelNote}, ids); break;
    case KxTc::kObjectGeneralLabelTwoPoints: kxtc::selectByDxfNames({kLabelTwoPoints}, ids); break;
    case KxTc::kObjectGeneralLabelEntity: kxtc::selectByDxfNames({kLabelEntity}, ids); break;
    case KxTc::kObjectSlope2d: kxtc::selectByDxfNames({kSlope}, ids); break;
    default: return 0;
  }
  return ids.isEmpty() ? 0 : 1;
}

void KxTcObjectManager::updateObjects(KxTc::ObjectType type, ZcDbDatabase* db) const {
  ZcDbObjectIdArray ids;
  getObjectArray(type, ids, db);
  for (const ZcDbObjectId& id : ids) {
    ads_name name;
    if (zcdbGetZdsName(name, id) == Zcad::eOk) zcdbEntUpd(name);
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) continue;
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
  kxtc::selectByDxfNames({kLabelEntity}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcDbObjectId labelled = label->labeledObject();
    label->close();
    if (kxstLabelAppendConnection(CString(kGeneralLabelApplication), labelled, id, m_pGeneralLabelReactor) != 0)
      m_pGeneralLabelReactor->noteAttached(labelled, labelled.database());
  }
}

ZcDbObjectReactor* KxTcObjectManager::generalLabelReactor() const { return m_pGeneralLabelReactor; }

void KxTcObjectManager::setGeneralLabelReactorActive(int active) { KxTcGeneralLabelReactor::setActive(active); }

void KxTcObjectManager::createStyleReferences() {
  // Drawings from version 37 on keep the lists (an absent version, -1,
  // counts as a high one).
  const auto version = static_cast<unsigned>(kxstDrawingVersion(zcDocManager != nullptr ? zcDocManager->curDocument()
                                                                                        : nullptr));
  if (version >= 37u) return;
  ZcDbObjectIdArray ids;
  kxtc::selectByDxfNames({kLabelNote, kLabelTwoPoints, kLabelEntity}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForRead) != Zcad::eOk) continue;
    label->appendStyleReferences();
    label->close();
  }
  ids.setLogicalLength(0);
  kxtc::selectByDxfNames({kSlope}, ids);
  for (const ZcDbObjectId& id : ids) {
    KxDbSlope2d* slope = nullptr;
    if (zcdbOpenObject(slope, id, ZcDb::kForRead) != Zcad::eOk) continue;
    slope->appendStyleReferences();
    slope->close();
  }
}
