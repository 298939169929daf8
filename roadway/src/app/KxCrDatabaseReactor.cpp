/*
 * Keeps corridor objects in step with the drawing by answering the database's append, modify and
 * erase notifications. Changes run downhill: a subassembly moved by its grips makes its assembly
 * recalculate, a changed assembly makes the design sections built on it calculate, and cross
 * sections and section views reach their design section through the sample line. The notifying
 * object arrives open from the host; other objects are opened here and closed again within the
 * step. The automatic-update setting governs the recalculations in objectModified but not those in
 * objectErased.
 */
#include "KxCrDatabaseReactor.h"

#include "KxCrExports.h"
#include "KxCrHooks.h"
#include "KxCrObjectsApp.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSettingsCorridor.h"
#include "KxDbSubassembly.h"

#include <KxDbCrossSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxScExports.h>

namespace {

// The design section of a sample line; null when it does not open.
ZcDbObjectId kxcrReactorRedSectionOf(const ZcDbObjectId& sampleLineId) {
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, sampleLineId, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  // The id is copied out so that the sample line is closed again before the caller opens the
  // section for write.
  const ZcDbObjectId id = line->redSectionId();
  line->close();
  return id;
}

// Opens an object for write (whatever layer it is on) and runs one operation
// on it.
void kxcrReactorOnRedSection(const ZcDbObjectId& id, void (*operation)(ZcDbObject*)) {
  ZcDbObject* section = nullptr;
  if (id.isNull() || zcdbOpenObject(section, id, ZcDb::kForWrite) != Zcad::eOk) return;
  operation(section);
  section->close();
}

void kxcrReactorCalculate(ZcDbObject* object) {
  // The cast gives null for an object of another class, which is then left alone.
  if (KxDbRedSection* section = KxDbRedSection::cast(object)) section->calculate();
}

// Answers false when the settings do not open, so such a drawing gets no automatic recalculation.
bool kxcrReactorAutoUpdate() {
  KxDbSettingsCorridor* settings = kxcrOpenCorridorSettings(ZcDb::kForRead);
  if (settings == nullptr) return false;
  const bool update = settings->updateAutomatically() != 0;
  settings->close();
  return update;
}

}  // namespace

KxCrDatabaseReactor::~KxCrDatabaseReactor() = default;

void KxCrDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* obj) {
  // An exact class match: an object of a class derived from KxDbAssembly is passed over.
  if (obj == nullptr || obj->isA() != KxDbAssembly::desc()) return;
  KxCrObjectsApp* app = kxcrGetApp();
  if (app == nullptr) return;
  const auto* assembly = static_cast<const KxDbAssembly*>(obj);
  CString name = assembly->name();
  // Trimmed as when a drawing is loaded, so an assembly is filed under the same name either way.
  name.Trim();
  app->objectManager().addObject(KxCr::kObjectAssembly, name, assembly->objectId(), kxcr::workingDatabase());
}

void KxCrDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* obj) {
  if (obj == nullptr) return;
  ZcRxClass* cls = obj->isA();
  if (cls == KxDbSubassembly::desc()) {
    auto* sub = const_cast<KxDbSubassembly*>(static_cast<const KxDbSubassembly*>(obj));
    // With automatic update off this returns before the grip flag is cleared, so the flag stays
    // set.
    if (!sub->isGripPointModified() || !kxcrReactorAutoUpdate()) return;
    if (sub->upgradeOpen() != Zcad::eOk) return;
    // Cleared before the assembly recalculates: a further notification for this subassembly then
    // stops at the test above instead of starting the same work again.
    sub->setGripPointModified(0);
    sub->downgradeOpen();
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, sub->idAssembly(), ZcDb::kForWrite) != Zcad::eOk) return;
    assembly->recalcAllSubassemblies(false);
    assembly->close();
  } else if (cls == KxDbAssembly::desc()) {
    if (kxcrReactorAutoUpdate()) recalcRedSectionsOfAssembly(obj->objectId());
  } else if (cls == KxDbCrossSection::desc()) {
    if (!kxscIsSectionRactorActive() || !kxcrUseAutomaticalUpdate()) return;
    const ZcDbObjectId id = kxcrReactorRedSectionOf(static_cast<const KxDbCrossSection*>(obj)->sampleLineId());
    kxcrReactorOnRedSection(id, &kxcrReactorCalculate);
  } else if (cls == KxDbSectionView::desc()) {
    // A changed view needs its section redrawn, not recalculated, so marking the graphics is
    // enough and the automatic-update setting is not asked.
    const ZcDbObjectId id = kxcrReactorRedSectionOf(static_cast<const KxDbSectionView*>(obj)->sampleLineId());
    kxcrReactorOnRedSection(id, [](ZcDbObject* section) { section->recordGraphicsModified(true); });
  }
}

void KxCrDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject* obj, bool erased) {
  // Undo brings back the recorded state of the other objects itself; changing them from here would
  // interfere with that.
  if (obj == nullptr || obj->isUndoing()) return;
  ZcRxClass* cls = obj->isA();
  if (cls == KxDbSectionView::desc()) {
    // Runs for an erase and an unerase alike, as erased is not tested in this branch.
    const ZcDbObjectId id = kxcrReactorRedSectionOf(static_cast<const KxDbSectionView*>(obj)->sampleLineId());
    kxcrReactorOnRedSection(id, &kxcrReactorCalculate);
  } else if (cls == KxDbSubassembly::desc()) {
    const auto* sub = static_cast<const KxDbSubassembly*>(obj);
    KxDbAssembly* assembly = nullptr;
    if (zcdbOpenObject(assembly, sub->idAssembly(), ZcDb::kForWrite) != Zcad::eOk) return;
    if (erased)
      assembly->removeSubassembly(sub);
    else
      // Not addSubassemblyId: it opens the subassembly for read, which fails
      // while the unerase holds it open for write, and the restored
      // subassembly would stay out of every group of its assembly.
      assembly->addSubassemblyOpen(sub);
    assembly->close();
    // An unerase is done once the subassembly is back in its assembly; just an erase goes on to
    // recalculate.
    if (!erased) return;
    if (zcdbOpenObject(assembly, sub->idAssembly(), ZcDb::kForRead) != Zcad::eOk) return;
    assembly->recalcAllSubassemblies(false);
    assembly->close();
  }
}

// Returns 0 when a section did not open, otherwise 1, also when no section list is linked. A
// failure does not stop the loop: if the second of three ids fails to open, the first and third
// are still handled and the result is 0.
int KxCrDatabaseReactor::recalcRedSectionsOfAssembly(const ZcDbObjectId& assemblyId) {
  if (kxcr::links().redSections == nullptr) return 1;
  ZcArray<ZcDbObjectId> ids;
  kxcr::links().redSections(kxcr::workingDatabase(), ids);
  int all = 1;
  for (const ZcDbObjectId& id : ids) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, id, ZcDb::kForWrite) != Zcad::eOk) {
      all = 0;
      continue;
    }
    KxDbRedSection* section = KxDbRedSection::cast(object);
    if (section != nullptr && section->assemblyId() == assemblyId) {
      // Targets come first, since calculate would otherwise work with those the section held
      // before its assembly changed.
      section->reloadTargets();
      section->calculate();
    }
    object->close();
  }
  return all;
}
