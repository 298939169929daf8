#include "KxAgDatabaseReactor.h"

#include "KxAgAppInternal.h"
#include "KxAgObjectsApp.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbCorridor.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStFail.h>
#include <db/Database.h>

namespace {

// Enters an object under its number in the root of the current project. An
// object without number files nothing; a drawing without that root (no
// project, no corridor root) cannot file it, and lookups by number then do
// not find it.
void FileByNumber(KxAg::ObjectType type, const ZcDbObjectId& id, int number, ZcDbDatabase* db) {
  if (number == -1) return;
  const ZcDbObjectId rootId = kxag::objects().root(type, db);
  if (rootId.isNull()) return;
  KxDbTreeNode* root = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(root, rootId, ZcDb::kForWrite); es != Zcad::eOk) {
    // A root erased, unknown or of another class is what a damaged drawing
    // holds: stopping the host over it would end the session, so the
    // object is left unfiled.
    if (kxag::isDrawingDamage(es)) return;
    // The working drawing's document need not be locked while code adds an
    // object to another drawing it has locked: its root then does not open
    // for write. Stopping the host would end the session over an ordinary
    // edit; the object is left unfiled, as in a drawing without the root.
    if (es == Zcad::eLockViolation) return;
    kxst::failStatus(L"KxAgDatabaseReactor", __LINE__, es);
  }
  CString key;
  key.Format(L"%d", number);
  root->setAtReference(key, id);
  root->close();
}

}  // namespace

void KxAgDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr) return;
  // Objects are filed in the project tree of the host's working drawing,
  // whatever drawing they were added to.
  ZcDbDatabase* database = kxag::workingDatabase();
  if (object->isA() == KxDbAlignment::desc()) {
    auto* alignment = const_cast<KxDbAlignment*>(static_cast<const KxDbAlignment*>(object));
    if (alignment->number() == -1 || alignment->isSurveyAlignment()) return;
    alignment->upgradeOpen();
    FileByNumber(KxAg::kObjectAlignment, object->objectId(), alignment->number(), database);
  } else if (object->isA() == KxDbCorridor::desc()) {
    auto* corridor = const_cast<KxDbCorridor*>(static_cast<const KxDbCorridor*>(object));
    if (corridor->number() == -1) return;
    corridor->upgradeOpen();
    FileByNumber(KxAg::kObjectCorridor, object->objectId(), corridor->number(), database);
  }
}

void KxAgDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object == nullptr || object->isErased() || object->isA() != KxDbAlignment::desc()) return;
  if (kxag::reactorSwitch() == 0) return;
  auto* alignment = const_cast<KxDbAlignment*>(static_cast<const KxDbAlignment*>(object));
  KxAgObjectsApp* app = kxagGetApp();
  if (app != nullptr) {
    for (int i = 0; i < app->m_modifiedHooks.length(); ++i) app->m_modifiedHooks[i](alignment);
    if (alignment->checkError() != 0) {
      KxDbAlignmentErrorStyle* style = nullptr;
      if (zcdbOpenObject(style, alignment->errorStyleId(), ZcDb::kForRead) == Zcad::eOk) {
        if (app->m_pBorderErrorData != nullptr)
          app->m_pBorderErrorData(alignment, style->borderLayerId(), alignment->errorBorderArray());
        style->close();
      }
    }
  }
  const ZcDbObjectIdArray labels = alignment->labelSet().getLabelsArray();
  for (int i = 0; i < labels.length(); ++i) {
    KxDbAlignmentLabel* label = nullptr;
    if (zcdbOpenObject(label, labels[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    label->recordGraphicsModified(true);
    label->close();
  }
}

void KxAgDatabaseReactor::objectErased(const ZcDbDatabase* db, const ZcDbObject* object, bool erased) {
  if (object == nullptr || object->isA() != KxDbAlignment::desc()) return;
  if (kxag::reactorSwitch() == 0) return;
  if (KxAgObjectsApp* app = kxagGetApp()) {
    auto* alignment = const_cast<ZcDbObject*>(object);
    for (int i = 0; i < app->m_erasedHooks.length(); ++i) app->m_erasedHooks[i](alignment, erased ? 1 : 0);
  }
  auto* database = const_cast<ZcDbDatabase*>(db);
  if (kxag::objects().currentAlignment(database) == object->objectId())
    kxag::objects().setCurrentAlignment(ZcDbObjectId::kNull, database);
}
