// The styles module's database reactor.
#include <appearance/KxStDatabaseReactor.h>

#include <appearance/KxDbLabeling.h>
#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxDbStyleEntity.h>

#include <db/Object.h>

// Enters newly appended labelings, styled entities and styled curves among the users of their
// style. The append notification casts the object to each of the three bases in turn and calls
// appendStyleReferences on the first match, ignoring its result; modification and erasure are
// deliberately without effect on those references.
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
}

void KxStDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject*) {}
void KxStDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject*, bool) {}
