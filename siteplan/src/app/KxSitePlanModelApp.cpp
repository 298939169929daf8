// The library entry and the application object of KxSitePlanModel20.
#include "KxSitePlanModelApp.h"
#include "KxTcObConvertObjects.h"

#include "KxDb3dPolylineParam.h"
#include "KxDbGeneralLabelEntity.h"
#include "KxDbGeneralLabelNote.h"
#include "KxDbGeneralLabelTwoPoints.h"
#include "KxDbPolylineParam.h"
#include "KxDbRule.h"
#include "KxDbSettingsGeneral.h"
#include "KxDbSettingsTopoplan.h"
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "KxTcSlope2dView.h"
#include "KxDbTableDataCommonEntityArea.h"
#include "KxDbTableDataCommonEntityLine.h"
#include "KxDbTableDataCommonEntityPoint.h"
#include "KxDbTableDataCommonEntitySummary.h"
#include "KxDbTableDataCommonLayerSummary.h"
#include "KxDbTableDataCurveEntityPointOn.h"
#include "KxDbTableDataCurveEntitySegment.h"
#include "KxDbTableDataQuantityDetailed.h"
#include "KxDbTableDataQuantitySummary.h"
#include "KxDbTrait.h"
#include "KxTcAppInternal.h"
#include "KxTcEventLineTypeManager.h"
#include "KxTcObDataCache.h"
#include "KxTcObEditorReactor.h"
#include "KxTcObEventLineType.h"
#include "KxTcObImpLineTypeEventManager.h"
#include "KxTcModuleState.h"
#include "KxTcGeneralLabelReactor.h"
#include "KxTcObjectLinks.h"
#include "KxTcStyleManager.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStObjectTree.h>
#include <appearance/KxStObjectDataManager.h>
#include <appearance/KxStQuantityDataManager.h>
#include <appearance/KxStSemanticDataManager.h>
#include <appearance/KxStStyleTree.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/DynamicLinker.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtDatabase.h>

#include <iterator>

namespace {

// The folders of the style tree that the data managers open when their
// connections are made at load: "General" under the styles root and its
// semantic and quantity data roots.
const KxStStyleKind kDataFolderRows[] = {
    {1, L"General", 0, L"", 0, nullptr, nullptr},
    {2, L"General_Semantic_Data", 1, L"", 0, nullptr, nullptr},
    {3, L"General_Quantity_Data", 1, L"", 0, nullptr, nullptr},
};
const KxStStyleKinds kDataFolders(kDataFolderRows);

// Tells on the command line that the data folder of the kind `type` does not
// open as a folder; false when it opens or is missing.
bool TellDataFolderFault(ZcDbDatabase* db, int type) {
  KxStFolderFault fault;
  if (!kxst::findFolderFault(kxstGetStylesRoot(db), kDataFolders, fault,
                             [type](int kind) { return kind == type; }))
    return false;
  kxst::tellFolderFault(L"KxSitePlanModel", fault);
  return true;
}

}  // namespace

namespace {

constexpr const wchar_t* kServiceName = L"KxSitePlanModelService";

struct ClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

#define KXTC_CLASS(C) {&C::rxInit, &C::desc}

// Registration order.
const ClassEntry kRegistered[] = {
    KXTC_CLASS(KxDbGeneralLabelNote),
    KXTC_CLASS(KxDbGeneralLabelTwoPoints),
    KXTC_CLASS(KxDbGeneralLabelEntity),
    KXTC_CLASS(KxDbTableDataCommonEntityPoint),
    KXTC_CLASS(KxDbTableDataCommonEntityLine),
    KXTC_CLASS(KxDbTableDataCommonEntityArea),
    KXTC_CLASS(KxDbTableDataCommonEntitySummary),
    KXTC_CLASS(KxDbTableDataCommonLayerSummary),
    KXTC_CLASS(KxDbTableDataCurveEntitySegment),
    KXTC_CLASS(KxDbTableDataCurveEntityPointOn),
    KXTC_CLASS(KxDbTableDataQuantitySummary),
    KXTC_CLASS(KxDbTableDataQuantityDetailed),
    KXTC_CLASS(KxDbTrait),
    KXTC_CLASS(KxDbRule),
    KXTC_CLASS(KxDbPolylineParam),
    KXTC_CLASS(KxDb3dPolylineParam),
    KXTC_CLASS(KxDbSlope2d),
    KXTC_CLASS(KxDbSlope2dStyle),
    KXTC_CLASS(KxDbSettingsGeneral),
    KXTC_CLASS(KxDbSettingsTopoplan),
};

// Deletion order at unload (not the reverse of registration).
const ClassEntry kDeleted[] = {
    KXTC_CLASS(KxDbTableDataCommonEntityPoint),
    KXTC_CLASS(KxDbTableDataCommonEntityLine),
    KXTC_CLASS(KxDbTableDataCommonEntityArea),
    KXTC_CLASS(KxDbTableDataCommonEntitySummary),
    KXTC_CLASS(KxDbTableDataCommonLayerSummary),
    KXTC_CLASS(KxDbTableDataCurveEntitySegment),
    KXTC_CLASS(KxDbTableDataCurveEntityPointOn),
    KXTC_CLASS(KxDbTableDataQuantitySummary),
    KXTC_CLASS(KxDbTableDataQuantityDetailed),
    KXTC_CLASS(KxDbGeneralLabelNote),
    KXTC_CLASS(KxDbGeneralLabelTwoPoints),
    KXTC_CLASS(KxDbGeneralLabelEntity),
    KXTC_CLASS(KxDbTrait),
    KXTC_CLASS(KxDbRule),
    KXTC_CLASS(KxDbPolylineParam),
    KXTC_CLASS(KxDb3dPolylineParam),
    KXTC_CLASS(KxDbSlope2d),
    KXTC_CLASS(KxDbSlope2dStyle),
    KXTC_CLASS(KxDbSettingsGeneral),
    KXTC_CLASS(KxDbSettingsTopoplan),
};

#undef KXTC_CLASS

int g_lockCount = 0;

ZcApDocument* CurrentDocument() { return zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr; }

// Slopes ask the cache whether the layout was switched, and the view then.
int SlopeViewQuery(ZcDbDatabase* db, ZcGeVector3d& lastViewDir) {
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  if (app == nullptr || app->dataCache() == nullptr || app->dataCache()->isSwitchedLayout(db) == 0) return 0;
  lastViewDir = app->dataCache()->lastViewDir(db);
  return 1;
}


}  // namespace

// --- shared inside the module ---

namespace kxtc {

KxTcStyleManager& styles() {
  static KxTcStyleManager standIn;
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? app->styleManager() : standIn;
}

KxTcObjectManager& objects() {
  static KxTcObjectManager standIn;
  KxSitePlanModelApp* app = kxtcGetObjectApp();
  return app != nullptr ? app->objectManager() : standIn;
}

ZcDbDatabase* workingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace kxtc

// --- the application object ---

KxSitePlanModelApp::KxSitePlanModelApp()
    : m_pDataCache(new KxTcObDataCache()),
      m_pEventLineTypeManager(new KxTcEventLineTypeManager()),
      m_pLineTypeEventManager(new KxTcObImpLineTypeEventManager()),
      m_pEventLineType(new KxTcObEventLineType()) {
  kxtc::setRuleCache(m_pDataCache);
  kxtc::setLineTypeEventManager(m_pLineTypeEventManager);
  // A slope appended to a watched drawing joins the users of its style.
  kxtc::setObjectAppendedHook([](const ZcDbObject* object) {
    if (const KxDbSlope2d* slope = KxDbSlope2d::cast(object)) slope->appendStyleReferences();
  });
}

KxSitePlanModelApp::~KxSitePlanModelApp() {
  // An editor reactor left by a module that was never unloaded would stay
  // in the host editor after the library is unmapped (a crash at the
  // editor's next notice).
  delete m_pEditorReactor;
  m_pEditorReactor = nullptr;
  delete m_pEventLineTypeManager;
  delete m_pEventLineType;
  if (kxtc::lineTypeEventManager() == m_pLineTypeEventManager) kxtc::setLineTypeEventManager(nullptr);
  delete m_pLineTypeEventManager;
  if (kxtc::ruleCache() == m_pDataCache) kxtc::setRuleCache(nullptr);
  kxtc::setObjectAppendedHook(nullptr);
  kxtc::setObjectEnableSwitch(0);
  delete m_pDataCache;
}

AppRetCode KxSitePlanModelApp::OnkInitAppMsg() {
  if (m_pEditorReactor == nullptr) m_pEditorReactor = new KxTcObEditorReactor();
  m_pLineTypeEventManager->addReactors();
  m_pLineTypeEventManager->addListener(m_pEventLineType);
  kxtcSetSlope2dViewQuery(&SlopeViewQuery);
  // Labels and schedules reach the style trees through these links.
  KxTcObjectLinks& links = kxtcObjectLinks();
  links.styleType = [](const ZcDbObjectId& id) { return kxtc::styles().styleType(id); };
  links.styleExpressionStorage = [](KxTc::StyleType type, ZcDbDatabase* db) {
    return kxtc::styles().styleExpressionStorage(type, db);
  };
  return kRetOK;
}

AppRetCode KxSitePlanModelApp::OnkUnloadAppMsg() {
  kxtcSetSlope2dViewQuery(nullptr);
  // No object keeps the label reactor once the module lets it go: an object
  // still holding it would call into a reactor freed with the module.
  static_cast<KxTcGeneralLabelReactor*>(m_objectManager.generalLabelReactor())->detachAll(nullptr);
  kxtcObjectLinks() = KxTcObjectLinks();
  delete m_pEditorReactor;
  m_pEditorReactor = nullptr;
  m_pLineTypeEventManager->removeListener(m_pEventLineType);
  m_pLineTypeEventManager->removeReactors();
  return kRetOK;
}

AppRetCode KxSitePlanModelApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = CurrentDocument();
  if (doc != nullptr && doc->database() != nullptr && kxstIsDrawingValid(doc)) {
    ZcDbDatabase* db = doc->database();
    if (m_styleManager.createDatabaseGeneral(db) != 0) m_styleManager.createDatabaseTopoplan(db);
    m_objectManager.createLabelConnection();
    m_objectManager.createStyleReferences();
    // The data storages follow erased and copied objects; attaching again
    // (the styles module may have done so) adds no second reactor. A data
    // folder that holds an object of another class or an erased one (a
    // damaged drawing, or one another program wrote) would stop the host in
    // the data manager that opens it: the drawing is told to be damaged on
    // one line instead, and that manager's storages are not followed.
    // "General" is opened by all three managers, each data root only by its
    // own.
    if (!TellDataFolderFault(db, 1)) {
      if (!TellDataFolderFault(db, 2)) kxstSemanticDataManager()->createDataConnection();
      kxstObjectDataManager()->createDataConnection();
      if (!TellDataFolderFault(db, 3)) kxstQuantityDataManager()->createDataConnection();
    }
  }
  ZcDbDatabase* working = kxtc::workingDatabase();
  m_pDataCache->LoadData(working);
  KxTcObConvertObjects().convert();
  redrawSlopesAndParamPolylines();
  m_pLineTypeEventManager->attachDatabase(working);
  return kRetOK;
}

AppRetCode KxSitePlanModelApp::OnkUnloadDwgMsg() {
  ZcDbDatabase* working = kxtc::workingDatabase();
  m_pDataCache->UnLoadData(working);
  m_pLineTypeEventManager->detachDatabase(working);
  return kRetOK;
}

const wchar_t* KxSitePlanModelApp::GetModuleName() { return L"KxSitePlanModel"; }

const CStringArray& KxSitePlanModelApp::GetModuleDependencies() {
  static CStringArray deps;
  deps.RemoveAll();
  deps.Add(CString(L"KxAppearance"));
  return deps;
}

bool KxSitePlanModelApp::IsModuleARX() { return false; }

void KxSitePlanModelApp::RegisterDatabaseObjects() {
  for (const ClassEntry& entry : kRegistered) entry.rxInit();
  zcrxBuildClassHierarchy();
  zcrxRegisterService(kServiceName);
}

void KxSitePlanModelApp::UnregisterDatabaseObjects() {
  for (const ClassEntry& entry : kDeleted)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    ZcRxObject* removed = services->remove(kServiceName);
    delete removed;
  }
}

void KxSitePlanModelApp::setObjectEnable(int enable) {
  m_objectEnable = enable;
  kxtc::setObjectEnableSwitch(enable);
  if (enable != 0) {
    ++g_lockCount;
    zcrxDynamicLinker->lockApplication(GetAppID());
    return;
  }
  if (--g_lockCount == 0) zcrxDynamicLinker->unlockApplication(GetAppID());
}

int KxSitePlanModelApp::getGraphView() const { return m_pDataCache->getLineView(); }

void KxSitePlanModelApp::setGraphView(int view) { m_pDataCache->setLineView(view); }

void KxSitePlanModelApp::redrawSlopesAndParamPolylines() {
  ZcDbObjectIdArray ids;
  kxst::selectByDxfNames({L"KXDBSLOPE2D", L"KXDB3DPOLYLINEPARAM"}, ids);
  for (const ZcDbObjectId& id : ids) {
    ZcDbEntity* entity = nullptr;
    if (zcdbOpenObject(entity, id, ZcDb::kForWrite) != Zcad::eOk) continue;
    entity->recordGraphicsModified(true);
    entity->close();
  }
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxSitePlanModelApp)

KxSitePlanModelApp* kxtcGetObjectApp() { return kxModuleApp(); }
