// The library entry, the application object, the database reactor and the
// exported functions of KxEarthworkModel20.
#include "KxVlObjectsApp.h"

#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"

#include <KxDbCrossSection.h>
#include <KxDbRedSection.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxScExports.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <db/Database.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>

namespace {

// Registration and removal both look the service up by this key, so the two must keep using the
// same constant.
constexpr const wchar_t* kVlServiceName = L"KxEarthworkModelService";

// Holds function addresses rather than descriptors, so desc() is called only when the classes are
// deleted, after rxInit has run, and not while the table is being built.
struct VlClass {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

// Registration order, which is also the order of deletion.
const VlClass kVlClasses[] = {
    {&KxDbVolumeComputeMaterials::rxInit, &KxDbVolumeComputeMaterials::desc},
    {&KxDbVolumeMaterialSection::rxInit, &KxDbVolumeMaterialSection::desc},
    {&KxDbVolumeMaterialSet::rxInit, &KxDbVolumeMaterialSet::desc},
};

// The material sections of a sample line, in its order.
ZcDbObjectIdArray VlSectionsOfLine(const ZcDbObjectId& lineId) {
  // Stays empty when the line cannot be opened, which turns the loops of both callers into no-ops.
  // The ids are copied out and the line is closed before a caller touches any section.
  ZcDbObjectIdArray ids;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) return ids;
  for (int i = 0; i < line->volumeSectionCount(); ++i) ids.append(line->volumeSectionAt(i));
  line->close();
  return ids;
}

void VlRedrawSections(const ZcDbObjectId& lineId) {
  for (const ZcDbObjectId& id : VlSectionsOfLine(lineId)) kxdbUpdateEntity(id);
}

void VlRecalculateSections(const ZcDbObjectId& lineId) {
  for (const ZcDbObjectId& id : VlSectionsOfLine(lineId)) {
    KxDbVolumeMaterialSection* section = nullptr;
    // The section is closed again before the redraw below is requested. A section that cannot be
    // opened skips the update but still gets its redraw.
    if (zcdbOpenObject(section, id, ZcDb::kForWrite) == Zcad::eOk) {
      section->update();
      section->close();
    }
    kxdbUpdateEntity(id);
  }
}

}  // namespace

// --- reactor ---

void KxVlDatabaseReactor::objectAppended(const ZcDbDatabase*, const ZcDbObject* object) {
  // The exact class is compared, so an object of a derived class is passed over. The match is also
  // what makes the static_cast below valid.
  if (object->isA() != KxDbVolumeMaterialSection::desc()) return;
  const auto* section = static_cast<const KxDbVolumeMaterialSection*>(object);
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForWrite) == Zcad::eOk) {
    line->volumeSectionAppend(section->objectId());
    line->close();
  }
}

// A changed view only redraws the material sections of its sample line, while a changed red
// section or cross section recalculates them. Each case has its own switch. Recalculating writes
// to material sections, whose class matches none of the branches, so their own notifications do
// not start another round.
void KxVlDatabaseReactor::objectModified(const ZcDbDatabase*, const ZcDbObject* object) {
  if (object->isA() == KxDbSectionView::desc()) {
    if (kxscIsViewRactorActive() != 0)
      VlRedrawSections(static_cast<const KxDbSectionView*>(object)->sampleLineId());
  } else if (object->isA() == KxDbRedSection::desc()) {
    if (kxscIsRedSectionRactorActive() != 0)
      VlRecalculateSections(static_cast<const KxDbRedSection*>(object)->sampleLineId());
  } else if (object->isA() == KxDbCrossSection::desc()) {
    if (kxscIsSectionRactorActive() != 0)
      VlRecalculateSections(static_cast<const KxDbCrossSection*>(object)->sampleLineId());
  }
}

// The unnamed flag is ignored, so the redraw follows whichever value is passed, and unlike
// objectModified no switch is consulted.
void KxVlDatabaseReactor::objectErased(const ZcDbDatabase*, const ZcDbObject* object, bool) {
  if (object != nullptr && object->isA() == KxDbSectionView::desc())
    VlRedrawSections(static_cast<const KxDbSectionView*>(object)->sampleLineId());
}

// --- application ---

KxVlObjectsApp::KxVlObjectsApp() : m_pReactor(new KxVlDatabaseReactor()) {}

// The application owns the reactor, while databases are only handed its pointer. It must therefore
// be detached from them, as OnkUnloadDwgMsg does, before this runs.
KxVlObjectsApp::~KxVlObjectsApp() {
  delete m_pReactor;
  m_pReactor = nullptr;
}

AppRetCode KxVlObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc == nullptr || !kxstIsDrawingValid(doc)) return kRetOK;
  ZcDbDatabase* db = doc->database();
  m_styleManager.createDatabase(db);
  m_objectManager.createDatabase(db);
  // Attached last, so on a first load the work of the two createDatabase calls above is not
  // reported to the reactor.
  db->addReactor(m_pReactor);
  return kRetOK;
}

AppRetCode KxVlObjectsApp::OnkUnloadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc != nullptr && doc->database() != nullptr) doc->database()->removeReactor(m_pReactor);
  return kRetOK;
}

const wchar_t* KxVlObjectsApp::GetModuleName() { return L"KxEarthworkModel"; }

const CStringArray& KxVlObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The array is static so that the returned reference outlives the call. Without this clearing, a
  // second call would return the dependency twice.
  deps.RemoveAll();
  deps.Add(CString(L"KxRoadwayModel"));
  return deps;
}

bool KxVlObjectsApp::IsModuleARX() { return false; }

void KxVlObjectsApp::RegisterDatabaseObjects() {
  for (const VlClass& entry : kVlClasses) entry.rxInit();
  zcrxRegisterService(kVlServiceName);
  // Has to follow the rxInit calls, because it links the classes registered so far into the
  // runtime class tree.
  zcrxBuildClassHierarchy();
}

void KxVlObjectsApp::UnregisterDatabaseObjects() {
  for (const VlClass& entry : kVlClasses)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  // Removing the entry hands the service object back, and it is deleted here. If the name was not
  // registered the result is null and the delete does nothing.
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    ZcRxObject* removed = services->remove(kVlServiceName);
    delete removed;
  }
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxVlObjectsApp)

KxVlObjectsApp* kxvlGetApp() { return kxModuleApp(); }

// The pointer refers to a member of the application object, so it is valid only as long as that
// object lives. Callers must expect null when there is no application.
KxVlStyleManager* kxvlStyleManager() {
  KxVlObjectsApp* app = kxvlGetApp();
  return app != nullptr ? &app->m_styleManager : nullptr;
}

KxVlObjectManager* kxvlObjectManager() {
  KxVlObjectsApp* app = kxvlGetApp();
  return app != nullptr ? &app->m_objectManager : nullptr;
}
