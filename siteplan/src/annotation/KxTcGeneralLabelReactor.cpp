// The general label reactor: labels erased and refreshed with the object
// they label; the objects it is attached to, so that it can leave them when
// the module unloads (an object still holding it would call into a reactor
// freed with the module).
#include "KxTcGeneralLabelReactor.h"

#include "KxTcObjectLinks.h"

#include <appearance/KxDbLabel.h>
#include <appearance/KxStFeatureData.h>
#include <db/Database.h>
#include <db/Object.h>
#include <db/Handle.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>

#include <algorithm>

namespace kxtc {

// The module-wide switch of the reactor; the object manager sets it.
int g_generalLabelReactorActive = 1;

}  // namespace kxtc

namespace {

using kxtc::g_generalLabelReactorActive;

const wchar_t* const kReactorApplication = L"GENERAL_LABEL";

// The labels an object lists, read from the object itself: it is open while
// it notifies, so it cannot be opened again. Handles that name nothing are
// dropped.
ZcDbObjectIdArray ReactorConnectedLabels(const ZcDbObject* object) {
  ZcDbObjectIdArray ids;
  ZcDbDatabase* db = object->database();
  kxp::ResbufChain data(object->xData(kReactorApplication));
  if (db == nullptr || data.get() == nullptr) return ids;
  for (const resbuf* item = data.get(); item != nullptr; item = item->rbnext) {
    if (item->restype != 1005 || item->resval.rstring == nullptr) continue;
    ZcDbHandle handle;
    ZcDbObjectId id;
    if (ZcDbHandle::parse(item->resval.rstring, handle) && db->getZcDbObjectId(id, false, handle) == Zcad::eOk &&
        !id.isNull())
      ids.append(id);
  }
  return ids;
}

}  // namespace

void KxTcGeneralLabelReactor::copied(const ZcDbObject* /*object*/, const ZcDbObject* /*newObject*/) {}

void KxTcGeneralLabelReactor::erased(const ZcDbObject* object, bool erasing) {
  // Unerasing the object does not bring its labels back.
  if (g_generalLabelReactorActive == 0 || !erasing || object == nullptr) return;
  const ZcDbObjectIdArray ids = ReactorConnectedLabels(object);
  // The labels go with their object; their connections stay in the object's
  // data, which is erased with them.
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    label->erasedByOwner = 1;
    label->erase(true);
    label->erasedByOwner = 0;
    label->close();
  }
}

void KxTcGeneralLabelReactor::modified(const ZcDbObject* object) {
  if (g_generalLabelReactorActive == 0 || object == nullptr || object->isUndoing() || object->isErased()) return;
  const ZcDbObjectIdArray ids = ReactorConnectedLabels(object);
  for (const ZcDbObjectId& id : ids) {
    KxDbLabel* label = nullptr;
    if (zcdbOpenObject(label, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    label->setupCurrentLabelStyle();
    label->close();
  }
}

void KxTcGeneralLabelReactor::goodbye(const ZcDbObject* object) {
  if (object == nullptr) return;
  const ZcDbObjectId id = object->objectId();
  m_attached.erase(std::remove_if(m_attached.begin(), m_attached.end(),
                                  [&](const Attached& a) { return a.id == id; }),
                   m_attached.end());
}

void KxTcGeneralLabelReactor::noteAttached(const ZcDbObjectId& id, ZcDbDatabase* db) {
  if (id.isNull()) return;
  for (const Attached& a : m_attached)
    if (a.id == id) return;
  m_attached.push_back(Attached{id, db});
}

void KxTcGeneralLabelReactor::detachAll(ZcDbDatabase* db) {
  std::vector<Attached> kept;
  for (const Attached& a : m_attached) {
    if (db != nullptr && a.db != db) {
      kept.push_back(a);
      continue;
    }
    // Objects of drawings still in memory: an open for notification reaches
    // erased ones too.
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, a.id, ZcDb::kForRead, true) == Zcad::eOk) {
      object->removeReactor(this);
      object->close();
    }
  }
  m_attached.swap(kept);
}

// --- links to the style trees ---

KxTcObjectLinks& kxtcObjectLinks() {
  static KxTcObjectLinks links;
  return links;
}

namespace kxtc {

KxTc::StyleType linkedStyleType(const ZcDbObjectId& id) {
  const KxTcObjectLinks& links = kxtcObjectLinks();
  return links.styleType != nullptr ? links.styleType(id) : KxTc::kStyleUnknown;
}

void attachStyleExpressionStorage(KxStFeatureData& data, KxTc::StyleType type) {
  const KxTcObjectLinks& links = kxtcObjectLinks();
  if (links.styleExpressionStorage == nullptr) return;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  if (db == nullptr) return;
  // A node or storage that is missing (a damaged drawing) attaches nothing
  // rather than stopping the host; the label or table goes on without user
  // expressions.
  const ZcDbObjectId storage = links.styleExpressionStorage(type, db);
  if (!storage.isNull()) data.expressionStorageAttach(storage);
}

}  // namespace kxtc
