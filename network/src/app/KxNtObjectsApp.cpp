// The library entry and the application object of KxUtilityModel20.
#include "KxNtObjectsApp.h"

#include "KxDbCase.h"
#include "KxDbExtensionLine.h"
#include "KxDbNet.h"
#include "KxDbNetTrench.h"
#include "KxDbNetTrenchTableStyle.h"
#include "KxDbNetworkLabel.h"
#include "KxNtLabelTexts.h"
#include "KxDbNetworkLabelSet.h"
#include "KxDbNetworkStyle.h"
#include "KxDbSettingsNetwork.h"
#include "KxNtDatabaseReactor.h"
#include "KxNtHooks.h"
#include "KxDbVertexKinds.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueStation.h>
#include <db/Database.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

#include <cstdlib>

namespace {

// Registering and removing the service must use the same name.
constexpr const wchar_t* kServiceName = L"KxUtilityModelService";

// desc is kept as a function and called only on unregistering, because rxInit creates the class
// descriptor and it does not exist yet when the table is built.
struct ClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

#define KXNT_CLASS(C) {&C::rxInit, &C::desc}

// Registration order, which is also the order of deletion.
const ClassEntry kClasses[] = {
    KXNT_CLASS(KxDbNet),
    KXNT_CLASS(KxDbExtensionLine),
    KXNT_CLASS(KxDbNetTrench),
    KXNT_CLASS(KxDbNetTrenchTableStyle),
    KXNT_CLASS(KxDbNetworkStyle),
    KXNT_CLASS(KxDbNetworkLabel),
    KXNT_CLASS(KxDbNetworkLabelSet),
    KXNT_CLASS(KxDbSettingsNetwork),
};

#undef KXNT_CLASS

// Gives null without a document manager or a current document, so callers must expect null.
ZcDbDatabase* CurrentDatabase() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  return doc != nullptr ? doc->database() : nullptr;
}

// The format of the application's value object of a type, while a
// document is current.
bool NtValueFormat(int valueType, CString& format) {
  KxNtObjectsApp* app = kxntGetApp();
  // The range check has to come before the array is indexed. When the answer is false, format
  // stays as the caller passed it.
  if (app == nullptr || valueType < 0 || valueType >= KxNtObjectsApp::kValueCount) return false;
  if (zcDocManager == nullptr || zcDocManager->curDocument() == nullptr) return false;
  KxStValue* value = app->m_values[valueType];
  if (value == nullptr) return false;
  format = value->formatString();
  return true;
}

int NtLabelStyleType(const ZcDbObjectId& id) {
  KxNtObjectsApp* app = kxntGetApp();
  return app != nullptr ? static_cast<int>(app->m_styleManager.styleType(id)) : 0;
}

ZcDbObjectId NtLabelExpressionStorage(int type, ZcDbDatabase* db) {
  KxNtObjectsApp* app = kxntGetApp();
  if (app == nullptr || db == nullptr) return ZcDbObjectId::kNull;
  return app->m_styleManager.styleExpressionStorage(static_cast<KxNt::StyleType>(type), db);
}

// The callbacks the outside modules installed for the net's grips.
KxNtGripCallbacks NtGripCallbacks() {
  // The pointers are read on each call, so a handler installed after registration is still seen.
  // Without an application object the caller gets the default-constructed set.
  KxNtGripCallbacks callbacks;
  if (KxNtObjectsApp* app = kxntGetApp()) {
    callbacks.rtClk = app->m_pRtClkHandler;
    callbacks.elevationAtPoint = app->m_pElevationAtPoint;
    callbacks.fixTypeGet = app->m_pGripFixTypeGet;
  }
  return callbacks;
}

}  // namespace

KxNtObjectsApp::KxNtObjectsApp() {
  // The index of each object is its value type, which lets the exported functions and the format
  // hook find it directly. The array owns the objects until the destructor deletes them.
  m_values[KxSt::kValueInteger] = new KxStValueInteger();
  m_values[KxSt::kValueString] = new KxStValueString();
  m_values[KxSt::kValueDouble] = new KxStValueDouble();
  m_values[KxSt::kValueDistance] = new KxStValueDistance();
  m_values[KxSt::kValueCoordinate] = new KxStValueCoordinate();
  m_values[KxSt::kValueElevation] = new KxStValueElevation();
  m_values[KxSt::kValueAngle] = new KxStValueAngle();
  m_values[KxSt::kValueDirection] = new KxStValueDirection();
  m_values[KxSt::kValueArea] = new KxStValueArea();
  m_values[KxSt::kValueVolume] = new KxStValueVolume();
  m_values[KxSt::kValueGrade] = new KxStValueGrade();
  m_values[KxSt::kValueStation] = new KxStValueStation();
  m_values[KxSt::kValuePaper] = new KxStValuePaper();
}

KxNtObjectsApp::~KxNtObjectsApp() {
  // The reactor's destructor leaves the databases it still watches. After OnkUnloadAppMsg the
  // pointer is null and the delete has no effect.
  delete m_pDatabaseReactor;
  m_pDatabaseReactor = nullptr;
  for (KxStValue*& value : m_values) {
    delete value;
    value = nullptr;
  }
}

AppRetCode KxNtObjectsApp::OnkInitAppMsg() {
  // A repeated message keeps the existing reactor and the list of databases it has joined.
  if (m_pDatabaseReactor == nullptr) m_pDatabaseReactor = new KxNtDatabaseReactor();
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementNetworkCase,
                                                    &KxNtObjectsApp::placementConvertLocation);
  return kRetOK;
}

AppRetCode KxNtObjectsApp::OnkUnloadAppMsg() {
  // The reactor may not outlive the library: a drawing
  // calling into the unloaded code would crash the host.
  // The reactor leaves every drawing it joined; the placement converter stays
  // registered (the registry is never emptied).
  delete m_pDatabaseReactor;
  // The null keeps the destructor from deleting the reactor again and makes later drawing messages
  // skip it.
  m_pDatabaseReactor = nullptr;
  return kRetOK;
}

AppRetCode KxNtObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  ZcDbDatabase* db = CurrentDatabase();
  // A repeated load does no harm: createDatabase builds only the branches that are absent, and
  // attach skips a database it has already joined. Both also accept the null database of a host
  // without a current document.
  if (kxstIsDrawingValid(doc)) m_styleManager.createDatabase(db);
  // Every drawing gets the reactor, a drawing the styles module does not
  // accept too.
  if (m_pDatabaseReactor != nullptr) m_pDatabaseReactor->attach(db);
  return kRetOK;
}

AppRetCode KxNtObjectsApp::OnkUnloadDwgMsg() {
  // The drawing being unloaded is taken to be the current one. If the reactor has already left it
  // through goodbye, detach finds nothing and returns.
  if (ZcDbDatabase* db = CurrentDatabase(); db != nullptr && m_pDatabaseReactor != nullptr)
    m_pDatabaseReactor->detach(db);
  return kRetOK;
}

const wchar_t* KxNtObjectsApp::GetModuleName() { return L"KxUtilityModel"; }

const CStringArray& KxNtObjectsApp::GetModuleDependencies() {
  // The list is returned by reference, so it must outlive the call. Emptying it first keeps
  // repeated calls from adding the name twice.
  static CStringArray deps;
  deps.RemoveAll();
  deps.Add(CString(L"KxAppearance"));
  return deps;
}

bool KxNtObjectsApp::IsModuleARX() { return false; }

// Classes come first, then the vertex kinds and the hooks. The hook functions defined above look
// up the application object when they are called, not when they are installed here.
void KxNtObjectsApp::RegisterDatabaseObjects() {
  for (const ClassEntry& entry : kClasses) entry.rxInit();
  kxnt::registerVertexKinds();
  kxnt::setValueFormatHook(&NtValueFormat);
  kxnt::setGripCallbacksHook(&NtGripCallbacks);
  KxNtLabelStyleHooks labelStyles;
  labelStyles.styleType = &NtLabelStyleType;
  labelStyles.expressionStorage = &NtLabelExpressionStorage;
  kxnt::setLabelStyleHooks(labelStyles);
  kxnt::setVertexTextHook(&kxntlabels::vertexText);
  KxNtTooltipHooks tooltips;
  tooltips.pointOn = &kxntlabels::tooltipPointOn;
  tooltips.crossing = &kxntlabels::tooltipCrossing;
  tooltips.segment = &kxntlabels::tooltipSegment;
  tooltips.casing = &kxntlabels::tooltipCase;
  kxnt::setTooltipHooks(tooltips);
  zcrxRegisterService(kServiceName);
  // Must follow the rxInit calls, since it links the classes registered up to then into the
  // runtime hierarchy.
  zcrxBuildClassHierarchy();
}

void KxNtObjectsApp::UnregisterDatabaseObjects() {
  // Vertex kinds and hooks go before the classes. A hook left set would point to a function of
  // this library after it is unloaded.
  kxnt::unregisterVertexKinds();
  kxnt::setValueFormatHook(nullptr);
  kxnt::setGripCallbacksHook(nullptr);
  kxnt::setLabelStyleHooks(KxNtLabelStyleHooks());
  kxnt::setVertexTextHook(nullptr);
  kxnt::setTooltipHooks(KxNtTooltipHooks());
  for (const ClassEntry& entry : kClasses)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // Removing the entry hands the service object back, and it is deleted here; a null result
    // needs no test.
    ZcRxObject* removed = services->remove(kServiceName);
    delete removed;
  }
}

// Converts between a point in the plane and a parameter along a casing's outline. Nonzero toPoint
// reads the parameter and writes the point; zero does the reverse. A result of 0 means that the
// entity, placement type or casing did not fit, and neither argument was changed.
int KxNtObjectsApp::placementConvertLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                             int toPoint) {
  const KxDbNet* net = KxDbNet::cast(entity);
  if (net == nullptr || placement.placementType() != KxSt::kPlacementNetworkCase) return 0;
  // The index carries the casing number and the side together: -5 finds casing 5 and takes side 1,
  // while 5 finds the same casing and takes side 0.
  const KxDbCase* casing = net->findCase(std::abs(placement.elementIndex()));
  if (casing == nullptr) return 0;
  // The sign of the element index chooses the long side of the outline.
  const int side = placement.elementIndex() < 0 ? 1 : 0;
  if (toPoint != 0) {
    const ZcGePoint3d p = casing->pointAtParam(placement.elementParam(), side);
    point.set(p.x, p.y);
  } else {
    // A placement point has no elevation, so the search runs from height 0.
    placement.setElementParam(casing->paramAtPoint(ZcGePoint3d(point.x, point.y, 0.0), side));
  }
  return 1;
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxNtObjectsApp)

KxNtObjectsApp* kxntGetApp() { return kxModuleApp(); }
