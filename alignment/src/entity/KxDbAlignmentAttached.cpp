// The objects other modules build along an alignment: lookups by name,
// redraws, the sections object's children, the old corridor surface
// description tree and the project membership passed on to children.
#include "KxDbAlignment.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsProjectionSourceSet.h>
#include <appearance/KxStFail.h>
#include <db/Database.h>
#include <foundation/KxBsUniqueName.h>
#include <toolkit/KxUtConversion.h>

ZcDbObjectId KxDbAlignment::profileAtName(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_profiles.length(); ++i) {
    KxDbStyleEntity* profile = nullptr;
    if (zcdbOpenObject(profile, m_profiles[i], ZcDb::kForRead) != Zcad::eOk) continue;
    const bool same = profile->name().CompareNoCase(name) == 0;
    profile->close();
    if (same) return m_profiles[i];
  }
  return ZcDbObjectId::kNull;
}

namespace {

void atRedrawAll(const ZcDbObjectIdArray& ids) {
  for (int i = 0; i < ids.length(); ++i) {
    ZcDbEntity* e = nullptr;
    if (zcdbOpenObject(e, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    e->recordGraphicsModified(true);
    e->close();
  }
}

}  // namespace

void KxDbAlignment::profileUpdateAll() {
  assertReadEnabled();
  atRedrawAll(m_profiles);
}

void KxDbAlignment::viewUpdateAll() {
  assertReadEnabled();
  atRedrawAll(m_views);
}

int KxDbAlignment::viewIsNameExist(const CString& name) const {
  assertReadEnabled();
  for (int i = 0; i < m_views.length(); ++i) {
    KxDbStyleEntity* view = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(view, m_views[i], ZcDb::kForRead);
    // A listed id that a damaged drawing can hold (null, naming no object,
    // or naming an object that is not a styled entity) is passed over:
    // stopping the host on it would end the session over bad data read from
    // a file. Any other failure to open a view stops the host.
    if (es == Zcad::eNullObjectId || es == Zcad::eUnknownHandle || es == Zcad::eNotThatKindOfClass) continue;
    if (es != Zcad::eOk) kxst::failStatus(L"KxDbAlignment", 604, es);
    const bool same = view->name().CompareNoCase(name) == 0;
    view->close();
    if (same) return 1;
  }
  return 0;
}

CString KxDbAlignment::viewNextName(const CString& name) const {
  return kxbs::uniqueName(name, [this](const CString& candidate) { return viewIsNameExist(candidate) != 0; }, 999999);
}

KxDbStyleEntity* KxDbAlignment::sections(ZcDb::OpenMode mode) const {
  assertReadEnabled();
  KxDbStyleEntity* object = nullptr;
  if (m_idSections.isNull() || zcdbOpenObject(object, m_idSections, mode) != Zcad::eOk) return nullptr;
  return object;
}

void KxDbAlignment::groupGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  ids.setLogicalLength(0);
  if (KxDbStyleEntity* object = sections(ZcDb::kForRead)) {
    object->getChildObjects(KxAg::kObjectSampleGroup, ids);
    object->close();
  }
}

void KxDbAlignment::lineGetObjectIdArray(ZcDbObjectIdArray& ids) const {
  ids.setLogicalLength(0);
  if (KxDbStyleEntity* object = sections(ZcDb::kForRead)) {
    object->getChildObjects(KxAg::kObjectSampleLine, ids);
    object->close();
  }
}

int KxDbAlignment::lineCount() const {
  kxutMessage(L"Функция устарела и требует переработки!", 48, nullptr, nullptr);
  return 0;
}

ZcDbObjectId KxDbAlignment::lineAt(int) const {
  kxutMessage(L"Функция устарела и требует переработки!", 48, nullptr, nullptr);
  return ZcDbObjectId::kNull;
}

void KxDbAlignment::projectionSourceSetRemove(const CString& name) {
  assertWriteEnabled(true, true);
  for (int i = 0; i < m_projectionSourceSets.length(); ++i) {
    if (m_projectionSourceSets[i]->name().CompareNoCase(name) != 0) continue;
    delete m_projectionSourceSets[i];
    m_projectionSourceSets.removeAt(i);
    return;
  }
}

void KxDbAlignment::createCorridorSurfaceDescTreeRoot(ZcDbDatabase* database) {
  assertWriteEnabled(true, true);
  if (!m_idCorridorSurfaceDescTree.isNull()) return;
  // No node is made without a database (it would be used through a null
  // pointer), and a node the database refuses is freed rather than leaked.
  if (database == nullptr) return;
  auto* node = new KxDbTreeNode(L"KxDbTreeNode", 0);
  node->setOwnerId(objectId());
  ZcDbObjectId id;
  if (database->addZcDbObject(id, node) != Zcad::eOk) {
    delete node;
    return;
  }
  m_idCorridorSurfaceDescTree = id;
  node->close();
}

void KxDbAlignment::removeCorridorDescTreeNode(const ZcDbObjectId& id) {
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, id, ZcDb::kForRead) == Zcad::eOk) {
    for (int k = 0; k < node->count(); ++k) removeCorridorDescTreeNode(node->at(k));
    node->close();
  }
  ZcDbObject* object = nullptr;
  if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) return;
  object->erase();
  object->close();
}

void KxDbAlignment::setErasedFromProject(int erased, int withChildren) {
  KxDbStyleCurve::setErasedFromProject(erased, 0);
  if (withChildren == 0) return;
  for (int i = 0; i < m_profiles.length(); ++i) {
    KxDbStyleEntity* profile = nullptr;
    if (zcdbOpenObject(profile, m_profiles[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    profile->setErasedFromProject(erased, 0);
    profile->close();
  }
  if (KxDbStyleEntity* object = sections(ZcDb::kForWrite)) {
    object->setErasedFromProject(erased, withChildren);
    object->close();
  }
}
