// The library entry and the application object of KxRoadwayModel20.
#include "KxCrObjectsApp.h"

#include "KxCrExports.h"
#include "KxCrHooks.h"
#include "KxCrObjects.h"
#include "KxCrSubassembly.h"
#include "KxDbCorridorAssemblyStyle.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbCorridorElementStyles.h"
#include "KxDbSettingsCorridor.h"

#include <KxScExports.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

namespace {

// One constant serves both registering and removing the service, because the removal finds its
// entry by this name.
constexpr const wchar_t* kRoadwayServiceName = L"KxRoadwayModelService";

// Pairs the two static functions needed for a class: rxInit at load, and desc to find the class
// descriptor again at unload. Keeping both in one table means a class added there is registered
// and deleted without further edits.
struct RoadwayClass {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

#define KXCR_CLASS(C) {&C::rxInit, &C::desc}
// Registered, and deleted at unload, in this order.
const RoadwayClass kRoadwayClasses[] = {
    KXCR_CLASS(KxDbCorridorAssemblyStyle), KXCR_CLASS(KxDbCorridorPointStyle),
    KXCR_CLASS(KxDbCorridorLinkStyle),     KXCR_CLASS(KxDbCorridorShapeStyle),
    KXCR_CLASS(KxDbCorridorCodeStyleSet),  KXCR_CLASS(KxDbCorridorSlopeStyle),
    KXCR_CLASS(KxDbCorridorSurfaceDescStyle), KXCR_CLASS(KxDbSettingsCorridor),
    KXCR_CLASS(KxDbSubassembly),           KXCR_CLASS(KxDbAssembly),
    KXCR_CLASS(KxDbRedSection),            KXCR_CLASS(KxDbCorridorSurfaceDesc),
    KXCR_CLASS(KxDbCorridorData),
};
#undef KXCR_CLASS

}  // namespace

// The reactor is owned by this object and lives until the destructor, so it must be detached from
// a database before then; OnkUnloadDwgMsg() does this for the current drawing.
KxCrObjectsApp::KxCrObjectsApp() : m_dbReactor(new KxCrDatabaseReactor) {
  // The surfaces module is an outside module without an application object
  // of ours: its file is entered here so that the dependency walk loads it,
  // and the walk at unload then releases exactly the modules it loaded (an
  // unknown key would end the loading walk early, leaving the modules after
  // it to be released without having been loaded).
  CString file;
  // An entry already in the map is kept, so a file name set earlier by someone else is not
  // overwritten.
  if (!g_mapModules.Lookup(CString(L"KxTerrainModel"), file))
    g_mapModules.SetAt(CString(L"KxTerrainModel"), CString(L"KxTerrainModel20.zrx"));
}

KxCrObjectsApp::~KxCrObjectsApp() {
  delete m_dbReactor;
  // Drops the pointers without deleting what they point to; deleting the registered types is the
  // work of unregisterSubassemblies().
  m_types.RemoveAll();
}

// Detaches the reactor but does not delete it, so it can still serve other drawings. Without a
// document manager, a current document or a database there is nothing to detach, and the answer is
// still kRetOK.
AppRetCode KxCrObjectsApp::OnkUnloadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc != nullptr && doc->database() != nullptr) doc->database()->removeReactor(m_dbReactor);
  return kRetOK;
}

const wchar_t* KxCrObjectsApp::GetModuleName() { return L"KxRoadwayModel"; }

const CStringArray& KxCrObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The list is static because a reference to it is returned. Clearing it first keeps repeated
  // calls from doubling the entries.
  deps.RemoveAll();
  deps.Add(CString(L"KxCrossCutModel"));
  deps.Add(CString(L"KxTerrainModel"));
  deps.Add(CString(L"KxUtilityModel"));
  return deps;
}

bool KxCrObjectsApp::IsModuleARX() { return false; }

// Registers the classes first and builds the hierarchy after them, since classes initialised later
// would not be part of it. Then it fills the table of links through which other code of the module
// reaches the two managers. UnregisterDatabaseObjects() has to undo what is set here.
void KxCrObjectsApp::RegisterDatabaseObjects() {
  for (const RoadwayClass& entry : kRoadwayClasses) entry.rxInit();
  zcrxRegisterService(kRoadwayServiceName);
  zcrxBuildClassHierarchy();
  // Like the other links that use a manager, this one asks for the application object on each call
  // instead of holding on to it, and gives a neutral answer when there is none. Types travel as
  // int and are cast back here.
  kxcr::links().styleRoot = [](int type, ZcDbDatabase* db) {
    KxCrObjectsApp* app = kxcrGetApp();
    return app != nullptr ? app->m_styleManager.styleRoot(static_cast<KxCr::StyleType>(type), db)
                          : ZcDbObjectId::kNull;
  };
  kxcr::links().styleStandard = [](int type, ZcDbDatabase* db) {
    KxCrObjectsApp* app = kxcrGetApp();
    return app != nullptr ? app->m_styleManager.styleStandard(static_cast<KxCr::StyleType>(type), db)
                          : ZcDbObjectId::kNull;
  };
  // Without an application object the answer is 1, as for a taken name, matching what
  // isSubassemblyExist() says of an assembly it cannot read. The objectExist link below answers 0
  // in that case.
  kxcr::links().subassemblyExist = [](const ZcDbObjectId& assemblyId, CString& name, int makeUnique) {
    KxCrObjectsApp* app = kxcrGetApp();
    return app != nullptr ? app->m_objectManager.isSubassemblyExist(assemblyId, name, makeUnique) : 1;
  };
  kxcr::links().subassemblyType = [](const CString& name) { return kxcrSubassemblyBaseClass(name); };
  kxcr::links().subassemblyTypeCount = [] { return kxcrSubassembliesRegisteredCount(); };
  kxcr::links().objectExist = [](int type, CString& name, int makeUnique) {
    KxCrObjectsApp* app = kxcrGetApp();
    return app != nullptr ? app->m_objectManager.isObjectExist(static_cast<KxCr::ObjectType>(type), name, makeUnique)
                          : 0;
  };
  kxcr::links().renameObject = [](int type, const CString& oldName, const CString& newName, const ZcDbObjectId& id) {
    KxCrObjectsApp* app = kxcrGetApp();
    if (app == nullptr) return;
    const auto kind = static_cast<KxCr::ObjectType>(type);
    ZcDbDatabase* db = kxcr::workingDatabase();
    // A result of 0 covers an object that was not yet filed: its old key is missing, so it is
    // entered under the new name. This is why the link takes the id besides the two names.
    if (app->m_objectManager.renameObject(kind, oldName, newName, db) == 0)
      app->m_objectManager.addObject(kind, newName, id, db);
  };
  kxcr::links().removeObject = [](int type, const ZcDbObjectId& id) {
    if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr)
      app->m_objectManager.removeObject(static_cast<KxCr::ObjectType>(type), id, kxcr::workingDatabase());
  };
  kxcr::links().objectIds = [](int type, ZcArray<ZcDbObjectId>& ids) {
    // Cleared here because getObjectArray() leaves the array untouched for an unsupported type,
    // and because nothing else would empty it when there is no application object.
    ids.removeAll();
    if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr)
      app->m_objectManager.getObjectArray(static_cast<KxCr::ObjectType>(type), ids, kxcr::workingDatabase());
  };
  kxcr::links().settings = [](ZcDbDatabase* db) {
    KxCrObjectsApp* app = kxcrGetApp();
    return app != nullptr && db != nullptr ? app->m_styleManager.settings(db) : ZcDbObjectId::kNull;
  };
  // Lists the sections of the database passed in, while the objectIds link reads the working
  // drawing.
  kxcr::links().redSections = [](ZcDbDatabase* db, ZcArray<ZcDbObjectId>& ids) {
    ids.removeAll();
    if (KxCrObjectsApp* app = kxcrGetApp(); app != nullptr && db != nullptr)
      app->m_objectManager.getRedSectionArray(ids, db);
  };
  KxDbRedSection::installLinks(true);
  kxscSetRedSectionBoundFunc(&KxCrObjectsApp::getRedSectionBound);
}

void KxCrObjectsApp::UnregisterDatabaseObjects() {
  // The sections module must not call into an unloaded module.
  kxscSetRedSectionBoundFunc(nullptr);
  // The links are emptied before the classes are deleted, so that nothing can reach the managers
  // through them while the module is being taken down.
  kxcr::links().styleRoot = nullptr;
  kxcr::links().styleStandard = nullptr;
  kxcr::links().subassemblyExist = nullptr;
  kxcr::links().settings = nullptr;
  kxcr::links().subassemblyType = nullptr;
  kxcr::links().subassemblyTypeCount = nullptr;
  kxcr::links().objectExist = nullptr;
  kxcr::links().renameObject = nullptr;
  kxcr::links().removeObject = nullptr;
  kxcr::links().objectIds = nullptr;
  kxcr::links().redSections = nullptr;
  KxDbRedSection::installLinks(false);
  // A class whose descriptor is null is passed over, so the loop also copes with a class that was
  // not registered.
  for (const RoadwayClass& entry : kRoadwayClasses)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // Removing the entry hands back the service object, which is then deleted here. If the name
    // was not registered the pointer is null, and deleting null does nothing.
    ZcRxObject* removed = services->remove(kRoadwayServiceName);
    delete removed;
  }
}

// Given to the sections module as a plain function, so it works from the id alone. On 0 the two
// points are left as the caller passed them; they hold the boundary only when 1 is returned.
int KxCrObjectsApp::getRedSectionBound(const ZcDbObjectId& id, ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) {
  KxDbRedSection* section = nullptr;
  if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) return 0;
  section->getBoundaries(upperLeft, lowerRight);
  section->close();
  return 1;
}

// Kept in the member and in the link table alike, so both must be changed together; passing null
// clears both.
void KxCrObjectsApp::setSurfaceSectionFunc(KxCrSurfaceSectionFunc func) {
  m_surfaceSectionFunc = func;
  kxcr::links().surfaceSection = func;
}

void KxCrObjectsApp::setRiseEventFunc(KxCrRiseEventFunc func) {
  m_riseEventFunc = func;
  kxcr::links().riseEvent = func;
}

// --- registry of subassembly types ---

void KxCrObjectsApp::registerSubassembly(KxCrSubassembly* type) {
  // The registry takes ownership of the object and files it under its class name. A different
  // object under the same name replaces and deletes the earlier one, so pointers obtained from
  // subassembly() before that are no longer valid.
  if (type == nullptr) return;
  const CString key = type->className();
  void* held = nullptr;
  if (m_types.Lookup(key, held)) {
    // Registering the same object twice must stop here; otherwise it would be deleted below and
    // its dangling pointer stored again.
    if (held == type) return;
    delete static_cast<KxCrSubassembly*>(held);
  }
  m_types.SetAt(key, type);
}

// The loop deletes the objects the entries point to and leaves the entries themselves in place, so
// stepping to the next one still works. The map is emptied afterwards, so no deleted type can be
// looked up.
void KxCrObjectsApp::unregisterSubassemblies() {
  for (const auto* p = m_types.PGetFirstAssoc(); p != nullptr; p = m_types.PGetNextAssoc(p))
    delete static_cast<KxCrSubassembly*>(p->value);
  m_types.RemoveAll();
}

// The returned object still belongs to the registry and must not be deleted by the caller. An
// unknown name gives null.
KxCrSubassembly* KxCrObjectsApp::subassembly(const CString& name) const {
  void* held = nullptr;
  return m_types.Lookup(name, held) ? static_cast<KxCrSubassembly*>(held) : nullptr;
}

// Walks the map's own order from its start.
KxCrSubassembly* KxCrObjectsApp::subassembly(int index) const {
  // The range check guarantees that the walk below does not run off the end, so p is not null when
  // read. An index is good only while the registry is unchanged, since a new registration may
  // shift the map's order. Reaching index 2 takes two steps from the first entry.
  if (index < 0 || index >= subassemblyCount()) return nullptr;
  const auto* p = m_types.PGetFirstAssoc();
  for (int i = 0; i < index; ++i) p = m_types.PGetNextAssoc(p);
  return static_cast<KxCrSubassembly*>(p->value);
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxCrObjectsApp)

KxCrObjectsApp* kxcrGetApp() { return kxModuleApp(); }
