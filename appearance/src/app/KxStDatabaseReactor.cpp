// The styles module's database reactor.
#include <appearance/KxStDatabaseReactor.h>

#include <appearance/KxDbLabeling.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxDbTableData.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDocumentManager.h>

#include <db/Object.h>

#include "KxStInternal.h"

KxStDatabaseReactor::KxStDatabaseReactor() = default;
KxStDatabaseReactor::~KxStDatabaseReactor() = default;

void KxStDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* obj) {
  if (obj == nullptr) return;
  // The first base the object's class derives from decides.
  if (KxDbLabeling* labeling = KxDbLabeling::cast(obj); labeling != nullptr)
    labeling->appendStyleReferences();
  else if (KxDbStyleEntity* entity = KxDbStyleEntity::cast(obj); entity != nullptr)
    entity->appendStyleReferences();
  else if (KxDbStyleCurve* curve = KxDbStyleCurve::cast(obj); curve != nullptr)
    curve->appendStyleReferences();

  // A schedule table is filed under the node of its kind by its name.
  if (const KxDbTableData* table = KxDbTableData::cast(obj); table != nullptr && !table->objectId().isNull() &&
                                               table->database() != nullptr) {
    const ZcDbObjectId nodeId = KxStDocumentManager::instance().root(table->documentType(), table->database());
    if (nodeId.isNull()) return;  // a kind the drawing's tree has no node for
    // A node that does not open (a damaged drawing's tree) files nothing.
    KxDbTreeNode* node = nullptr;
    if (zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) return;
    node->setAtReference(table->name(), table->objectId());
    node->close();
  }
}

void KxStDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject*) {}
void KxStDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject*, bool) {}
