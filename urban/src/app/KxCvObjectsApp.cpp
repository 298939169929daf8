// The library entry and the application object of KxUrbanModel20.
#include "KxCvObjectsApp.h"
#include "KxCvObEditorReactor.h"
#include "KxCvObjectManager.h"

#include "KxCvStyleManager.h"
#include "KxDb3dFence.h"
#include "KxDbBuilding.h"
#include "KxDbSettingsCivil.h"
#include "KxDbStairs.h"
#include "KxDbStreet.h"
#include "KxDbStreet3D.h"
#include "KxDbTableDataCivilCommonArchitectural.h"
#include "KxDbTableDataCivilCommonLandscape.h"
#include "KxDbTableDataCivilCommonPavement.h"
#include "KxRsStreetDocData.h"

#include <ap/DataManager.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <db/AdsDefs.h>
#include <db/Resbuf.h>
#include <ed/Editor.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>

namespace {

constexpr const wchar_t* kCivilServiceName = L"KxUrbanModelService";

struct CivilClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

// The fence's view of a model/paper-space switch: the current document's
// flag and the view direction saved before the switch.
int CivilLayoutSwitch(ZcGeVector3d& savedViewDirection) {
  const KxCvDocData* data = kxcvDocData();
  if (data == nullptr || data->tileModeChanged == 0) return 0;
  savedViewDirection = data->viewDirection;
  return 1;
}

#define KXCV_CLASS(C) {&C::rxInit, &C::desc}

// Registration order.
const CivilClassEntry kCivilRegistered[] = {
    KXCV_CLASS(KxDbStairs),
    KXCV_CLASS(KxDb3dFence),
    KXCV_CLASS(KxDbBuilding),
    KXCV_CLASS(KxDbStreet),
    KXCV_CLASS(KxDbStreet3D),
    KXCV_CLASS(KxDbSettingsCivil),
    KXCV_CLASS(KxDbTableDataCivilCommonPavement),
    KXCV_CLASS(KxDbTableDataCivilCommonArchitectural),
    KXCV_CLASS(KxDbTableDataCivilCommonLandscape),
};

// Deletion order at unload (not the reverse of registration).
const CivilClassEntry kCivilDeleted[] = {
    KXCV_CLASS(KxDbTableDataCivilCommonPavement),
    KXCV_CLASS(KxDbTableDataCivilCommonArchitectural),
    KXCV_CLASS(KxDbTableDataCivilCommonLandscape),
    KXCV_CLASS(KxDbSettingsCivil),
    KXCV_CLASS(KxDbBuilding),
    KXCV_CLASS(KxDb3dFence),
    KXCV_CLASS(KxDbStairs),
    KXCV_CLASS(KxDbStreet),
    KXCV_CLASS(KxDbStreet3D),
};

#undef KXCV_CLASS

ZcEditor* CivilHostEditor() {
  ZcRxDictionary* registry = zcrxSysRegistry();
  return registry != nullptr ? ZcEditor::cast(registry->at(ZCED_EDITOR_OBJ)) : nullptr;
}

ZcApDocument* CivilCurrentDocument() { return zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr; }

// The host's document data manager that keeps one view record per open
// document while the module is started.
std::unique_ptr<ZcApDataManager<KxCvDocData>>& CivilDocDataManager() {
  static std::unique_ptr<ZcApDataManager<KxCvDocData>> manager;
  return manager;
}

}  // namespace

KxCvObjectsApp::KxCvObjectsApp() : m_pEditorReactor(new KxCvObEditorReactor()) {}

KxCvObjectsApp::~KxCvObjectsApp() {
  // A reactor deleted while still attached would leave the editor calling
  // freed memory at its next notice: it is detached first.
  if (m_reactorAttached != 0) {
    if (ZcEditor* editor = CivilHostEditor()) editor->removeReactor(m_pEditorReactor);
  }
  delete m_pEditorReactor;
}

AppRetCode KxCvObjectsApp::OnkInitAppMsg() {
  if (ZcEditor* editor = CivilHostEditor()) {
    editor->addReactor(m_pEditorReactor);
    m_reactorAttached = 1;
  }
  if (!CivilDocDataManager() && zcDocManager != nullptr)
    CivilDocDataManager() = std::make_unique<ZcApDataManager<KxCvDocData>>();
  kxcvCreateStreetDocData();
  KxDb3dFence::setLayoutSwitchFunc(&CivilLayoutSwitch);
  return kRetOK;
}

AppRetCode KxCvObjectsApp::OnkUnloadAppMsg() {
  if (m_reactorAttached != 0) {
    if (ZcEditor* editor = CivilHostEditor()) {
      editor->removeReactor(m_pEditorReactor);
      m_reactorAttached = 0;
    }
  }
  // Per-document records go with the module.
  KxDb3dFence::setLayoutSwitchFunc(nullptr);
  CivilDocDataManager().reset();
  kxcvReleaseStreetDocData();
  return kRetOK;
}

AppRetCode KxCvObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = CivilCurrentDocument();
  if (doc != nullptr && doc->database() != nullptr && kxstIsDrawingValid(doc))
    KxCvStyleManager::instance().createDatabase(doc->database());
  refreshFences();
  return kRetOK;
}

const wchar_t* KxCvObjectsApp::GetModuleName() { return L"KxUrbanModel"; }

const CStringArray& KxCvObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  deps.RemoveAll();
  // The styles module is listed in place of the primitives module below it:
  // started before the styles module, this module would find every new
  // drawing without its version record, refuse it, and leave it without the
  // "Civil" branch and settings.
  deps.Add(CString(L"KxAppearance"));
  return deps;
}

bool KxCvObjectsApp::IsModuleARX() { return false; }

void KxCvObjectsApp::RegisterDatabaseObjects() {
  for (const CivilClassEntry& entry : kCivilRegistered) entry.rxInit();
  zcrxRegisterService(kCivilServiceName);
  zcrxBuildClassHierarchy();
}

void KxCvObjectsApp::UnregisterDatabaseObjects() {
  for (const CivilClassEntry& entry : kCivilDeleted)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    ZcRxObject* removed = services->remove(kCivilServiceName);
    delete removed;
  }
}

KxCvDocData* KxCvObjectsApp::docData() {
  if (!CivilDocDataManager() || CivilCurrentDocument() == nullptr) return nullptr;
  return &CivilDocDataManager()->docData();
}

void KxCvObjectsApp::refreshFences() {
  resbuf* filter = zcutBuildList(RTDXF0, L"KXDB3DFENCE", 0);
  if (filter == nullptr) return;
  ads_name set;
  const int found = zcedSSGet(L"_X", nullptr, nullptr, filter, set);
  zcutRelRb(filter);
  if (found != RTNORM) return;
  ZcDbObjectIdArray ids;
  kxdbAdsNameToObjectId(set, ids);
  zcedSSFree(set);
  for (const ZcDbObjectId& id : ids) {
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    entity->recordGraphicsModified(true);
    entity->close();
  }
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxCvObjectsApp)

KxCvObjectsApp* kxcvGetObjectApp() { return kxModuleApp(); }

KxCvDocData* kxcvDocData() {
  KxCvObjectsApp* app = kxcvGetObjectApp();
  return app != nullptr ? app->docData() : nullptr;
}
