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
    const KxSt::DocumentType kind = table->documentType();
    const_cast<KxDbTableData*>(table)->upgradeOpen();
    const ZcDbObjectId nodeId = KxStDocumentManager::instance().root(kind, table->database());
    KxDbTreeNode* node = nullptr;
    const Zcad::ErrorStatus es = zcdbOpenObject(node, nodeId, ZcDb::kForWrite);
    if (es != Zcad::eOk) {
      // The document tree is drawing data: a tree without the node of this
      // kind, or with an erased or foreign object in its place, would stop
      // the host on what a drawing holds. The table is then filed nowhere.
      if (es == Zcad::eNullObjectId || es == Zcad::eWasErased || es == Zcad::eUnknownHandle ||
          es == Zcad::eNotThatKindOfClass)
        return;
      KXST_FAIL(es);
    }
    node->setAtReference(table->name(), table->objectId());
    node->close();
  }
}

void KxStDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject*) {}
void KxStDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject*, bool) {}
