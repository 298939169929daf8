// The library entry and the application object of KxPrimitives20.
#include <primitives/KxObObjectsApp.h>

#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbBreak.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntities.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbLeader.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbPolyline.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbSpiral.h>
#include <primitives/KxDbSwitch.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObClassText.h>
#include <primitives/KxObServices.h>

#include <db/HostApplicationServices.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtTextHeight.h>

#include <memory>

namespace {

// Ties the module's lifetime to messages from the host. The init message creates the settings
// manager, gives the toolkit a scale function that reads through it, and walks one table to
// register the classes. The save message writes the working database's settings through the same
// manager. Teardown comes in two parts: the unload message drops the manager and the scale
// function, while UnregisterDatabaseObjects walks the second table to delete the class descriptors
// and removes the service registered under this name.
constexpr const wchar_t* kServiceName = L"KxPrimitivesService";

// Pairs a class's registration with its descriptor. The descriptor is held as a function, not as a
// value, because the tables are filled before any rxInit has run; desc is called only at teardown,
// when the descriptor exists.
struct ClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

// Registration order: the capture class and the bases first, then the
// concrete classes in this order as they join: KxDbPoint, KxDb3dPolyline,
// KxDbLeader, KxDbLine, KxDbArc, KxDbSpiral, KxDbBreak, KxDbSwitch,
// KxDbEntities, KxDbPolyline.
const ClassEntry kRegistration[] = {
    {&KxGiWorldDraw::rxInit, &KxGiWorldDraw::desc},
    {&KxDbEntity::rxInit, &KxDbEntity::desc},
    {&KxDbCurve::rxInit, &KxDbCurve::desc},
    {&KxDbPoint::rxInit, &KxDbPoint::desc},
    {&KxDb3dPolyline::rxInit, &KxDb3dPolyline::desc},
    {&KxDbLeader::rxInit, &KxDbLeader::desc},
    {&KxDbLine::rxInit, &KxDbLine::desc},
    {&KxDbArc::rxInit, &KxDbArc::desc},
    {&KxDbSpiral::rxInit, &KxDbSpiral::desc},
    {&KxDbBreak::rxInit, &KxDbBreak::desc},
    {&KxDbSwitch::rxInit, &KxDbSwitch::desc},
    {&KxDbEntities::rxInit, &KxDbEntities::desc},
    {&KxDbPolyline::rxInit, &KxDbPolyline::desc},
};

// Deletion order: the capture class first, then KxDbPolyline, KxDbEntities,
// KxDbSwitch, KxDbBreak, KxDbSpiral, KxDbArc, KxDbLine, KxDbLeader, KxDbPoint,
// KxDb3dPolyline as they join, and the bases last.
const ClassEntry kDeletion[] = {
    {&KxGiWorldDraw::rxInit, &KxGiWorldDraw::desc},
    {&KxDbPolyline::rxInit, &KxDbPolyline::desc},
    {&KxDbEntities::rxInit, &KxDbEntities::desc},
    {&KxDbSwitch::rxInit, &KxDbSwitch::desc},
    {&KxDbBreak::rxInit, &KxDbBreak::desc},
    {&KxDbSpiral::rxInit, &KxDbSpiral::desc},
    {&KxDbArc::rxInit, &KxDbArc::desc},
    {&KxDbLine::rxInit, &KxDbLine::desc},
    {&KxDbLeader::rxInit, &KxDbLeader::desc},
    {&KxDbPoint::rxInit, &KxDbPoint::desc},
    {&KxDb3dPolyline::rxInit, &KxDb3dPolyline::desc},
    {&KxDbCurve::rxInit, &KxDbCurve::desc},
    {&KxDbEntity::rxInit, &KxDbEntity::desc},
};

double OutputScaleProvider(ZcDbDatabase* pDb) { return kxobGetOutputScale(pDb); }

}  // namespace

KxObObjectsApp::KxObObjectsApp() : settingsManager(nullptr), eraseEnabled(0) {}

// After an unload message the pointer is already null and this delete does nothing; it matters
// when the object dies without that message.
KxObObjectsApp::~KxObObjectsApp() {
  delete settingsManager;
  settingsManager = nullptr;
}

AppRetCode KxObObjectsApp::OnkInitAppMsg() {
  // The manager comes before the scale function, so that a scale request finds it in place.
  settingsManager = new KxBsDataManager<KxObSettingsDrawing>();
  kxutSetGetOutputScaleFunc(&OutputScaleProvider);
  for (const ClassEntry& entry : kRegistration) entry.rxInit();
  zcrxRegisterService(kServiceName);
  // The hierarchy has to be rebuilt after the last rxInit; until then, casts and class tests do
  // not know the new classes.
  zcrxBuildClassHierarchy();
  return kRetOK;
}

AppRetCode KxObObjectsApp::OnkUnloadAppMsg() {
  delete settingsManager;
  // The null also tells a later OnkSaveMsg that there is nothing to write.
  settingsManager = nullptr;
  // The toolkit must not keep a function of a library about to be unmapped.
  kxutSetGetOutputScaleFunc(nullptr);
  return kRetOK;
}

AppRetCode KxObObjectsApp::OnkLoadDwgMsg() { return kRetOK; }
AppRetCode KxObObjectsApp::OnkUnloadDwgMsg() { return kRetOK; }

// Saves only the working database's settings, not those of other open drawings. A missing manager,
// host service, database or entry counts as nothing to save, so the answer is kRetOK on every
// path.
AppRetCode KxObObjectsApp::OnkSaveMsg() {
  if (settingsManager == nullptr) return kRetOK;
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* pDb = services != nullptr ? services->workingDatabase() : nullptr;
  if (pDb == nullptr) return kRetOK;
  if (KxObSettingsDrawing* settings = settingsManager->data(pDb); settings != nullptr) settings->saveSettings();
  return kRetOK;
}

const wchar_t* KxObObjectsApp::GetModuleName() { return L"KxPrimitives"; }

const CStringArray& KxObObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The list is static so that the returned reference outlives the call; emptying it first keeps
  // repeated calls from adding the dependency again.
  deps.RemoveAll();
  deps.Add(CString(L"KxToolkit"));
  return deps;
}

bool KxObObjectsApp::IsModuleARX() { return false; }

void KxObObjectsApp::UnregisterDatabaseObjects() {
  for (const ClassEntry& entry : kDeletion) {
    // A class that was never registered has a null descriptor and is skipped. Derived classes must
    // go before their bases, which is why the table ends with KxDbCurve and KxDbEntity.
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  }
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    ZcRxObject* removed = services->remove(kServiceName);
    // The dictionary gives the removed entry back and it is freed here; deleting null is harmless
    // when the service was not registered.
    delete removed;
  }
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxObObjectsApp)

KxObObjectsApp* kxobGetApp() { return kxModuleApp(); }
