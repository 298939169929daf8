// The library entry and the application object of KxSubsoilModel20.
#include "KxGoObjectsApp.h"

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyElementStyle.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionView.h"
#include "KxDbGeologySite.h"
#include "KxDbSettingsGeology.h"
#include "KxGoDatabaseReactor.h"
#include "KxGoExports.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"
#include "KxRsGeologySectionViewLabelSet.h"


#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtDatabase.h>

namespace {

// Connects the geology classes and managers to the host. Loading registers the database classes
// and fills hooks through which lower layers call geology functions; those functions reach the
// managers through kxgoGetApp and do nothing or return an empty answer without an application
// object. Each opened drawing first gets its style branch and object root, then the reactor, and
// then the upgrades of older data, which look objects up in what was just prepared. Unloading
// detaches the reactor, clears the hook setters and service tables, and removes the classes in
// reverse order.
constexpr const wchar_t* kGeologyServiceName = L"KxSubsoilModelService";

int GoViewLabelStyleType(const ZcDbObjectId& id) {
  KxGoObjectsApp* app = kxgoGetApp();
  return app != nullptr ? static_cast<int>(app->m_styleManager.styleType(id)) : static_cast<int>(KxGo::kStyleNone);
}

// Holds desc as a function rather than its result, because a class descriptor exists only after
// rxInit has run, which is later than the building of this table.
struct GeologyClass {
  void (*rxInit)();
  ZcRxClass* (*desc)();
  const wchar_t* name;
};

#define KXGO_CLASS(C) {&C::rxInit, &C::desc, L## #C}

// Registration order; deletion runs it backwards.
const GeologyClass kGeologyClasses[] = {
    KXGO_CLASS(KxDbGeologySite),
    KXGO_CLASS(KxDbGeologyClassGround),
    KXGO_CLASS(KxDbGeologyClassGeoindex),
    KXGO_CLASS(KxDbGeologyElement),
    KXGO_CLASS(KxDbGeologyElementStyle),
    KXGO_CLASS(KxDbGeologyAquifer),
    KXGO_CLASS(KxDbGeologyBorehole),
    KXGO_CLASS(KxDbGeologyBoreholeStyle),
    KXGO_CLASS(KxDbGeologyBoreholeView),
    KXGO_CLASS(KxDbGeologyBoreholeViewStyle),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnSet),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyle),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyleAquifer),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyleElement),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyleConsistency),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyleProbe),
    KXGO_CLASS(KxDbGeologyBoreholeViewColumnStyleGraph),
    KXGO_CLASS(KxDbGeologySampleLine),
    KXGO_CLASS(KxDbGeologySampleLineStyle),
    KXGO_CLASS(KxDbGeologySection),
    KXGO_CLASS(KxDbGeologySectionStyle),
    KXGO_CLASS(KxDbGeologySectionView),
    KXGO_CLASS(KxDbGeologyViewLabel),
    KXGO_CLASS(KxDbGeologySectionViewStyle),
    KXGO_CLASS(KxDbGeologySectionViewBandSet),
    KXGO_CLASS(KxDbGeologySectionViewBandStyle),
    KXGO_CLASS(KxDbGeologySectionViewBandStyleSection),
    KXGO_CLASS(KxDbSettingsGeology),
    KXGO_CLASS(KxDbGeologyExtendedData),
};
constexpr int kGeologyClassCount = sizeof(kGeologyClasses) / sizeof(kGeologyClasses[0]);

#undef KXGO_CLASS

void GeologyUpdateObjects(int objectType, ZcDbDatabase* db) {
  if (KxGoObjectsApp* app = kxgoGetApp(); app != nullptr) app->m_objectManager.updateObjects(objectType, db);
}

void GeologyUpdateSections(const ZcDbObjectId& styleId, ZcDbDatabase* db) {
  if (KxGoObjectsApp* app = kxgoGetApp(); app != nullptr) app->m_objectManager.updateSections(styleId, db);
}

ZcDbObjectId GeologyStyleRoot(int styleType, ZcDbDatabase* db) {
  KxGoObjectsApp* app = kxgoGetApp();
  return app != nullptr ? app->m_styleManager.styleRoot(styleType, db) : ZcDbObjectId::kNull;
}

// Mode 1 opens for write and any other value for read. The caller has to close the view it gets;
// null means the id did not open as a section view.
KxDbGeologySectionView* GeologyOpenSectionView(const ZcDbObjectId& id, int openMode) {
  KxDbGeologySectionView* view = nullptr;
  if (zcdbOpenObject(view, id, openMode == 1 ? ZcDb::kForWrite : ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return view;
}

}  // namespace

// The objects of lower areas reach the three callback slots through the
// module's hooks.
KxGoObjectsApp::KxGoObjectsApp() {
  // The hooks receive the addresses of members of this object, so they are valid only as long as
  // it lives.
  kxgo::setCallbackSlots(&m_pGetSampleLineProfileBySurfaceFunc, &m_pUpdateBoreholeFormFunc,
                         &m_pUpdateProfileListSampleLineFormFunc);
}

// Left in place, the slots would point into a destroyed object.
KxGoObjectsApp::~KxGoObjectsApp() { kxgo::setCallbackSlots(nullptr, nullptr, nullptr); }

namespace {

CString GeologyStationText(double value, int flag) { return kxgoStationToString(value, flag); }

// Placement type 11 (geology station and elevation) on a geology section
// view: 1 when converted, 0 (nothing changed) otherwise.
int GeologyConvertViewLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point, int toPoint) {
  KxDbGeologySectionView* view = KxDbGeologySectionView::cast(entity);
  if (view == nullptr || placement.placementType() != KxSt::kPlacementGeologySE) return 0;
  // A transform answers with this pair when it has no result, so it is compared with the outcome
  // in both directions.
  const ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  if (toPoint != 0) {
    // Station and elevation are tested against the view's own range before they are turned into
    // drawing coordinates. The other direction tests the drawing point against acadBound instead,
    // since each bound belongs to one coordinate system.
    const ZcGePoint2d at(placement.station(), placement.elevation());
    if (!view->bound().contains(at)) return 0;
    const ZcGePoint3d drawn = view->transToAcad(at.x, at.y, 0);
    point.set(drawn.x, drawn.y);
    return point.isEqualTo(none) ? 0 : 1;
  }
  if (!view->acadBound().contains(point)) return 0;
  const ZcGePoint2d se = view->transToViewForGeology(ZcGePoint3d(point.x, point.y, 0));
  if (se.isEqualTo(none)) return 0;
  // Written only after every test has passed, so a failed conversion leaves the placement as it
  // was.
  placement.setStation(se.x);
  placement.setElevation(se.y);
  return 1;
}

// Old label records kept in the label sets of the drawing's geology section
// views become point label entities of their views.
void GeologyUpgradeViewLabels() {
  resbuf* filter = zcutBuildList(RTDXF0, L"KXDBGEOLOGYSECTIONVIEW", 0);
  ads_name set;
  // "_X" searches the whole drawing without asking the user, including entities that are not
  // visible.
  const int found = zcedSSGet(L"_X", nullptr, nullptr, filter, set);
  // The filter list belongs to this function and is freed before the result is looked at, so the
  // early return below does not leak it.
  zcutRelRb(filter);
  zcedSSSetFirst(nullptr, nullptr);
  if (found != RTNORM) return;
  ZcDbObjectIdArray views;
  kxdbAdsNameToObjectId(set, views);
  // The host limits how many selection sets can be open at once, so the set is freed as soon as
  // the ids are copied.
  zcedSSFree(set);
  for (const ZcDbObjectId& viewId : views) {
    KxDbGeologySectionView* view = nullptr;
    if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) continue;
    KxRsGeologySectionViewLabelSet& labels = view->labelSet();
    // Each old record becomes a point label entity of the view at the
    // record's station and elevation.
    while (labels.atOld(0) != nullptr) {
      const KxRsGeologySectionViewLabel* old = labels.atOld(0);
      const ZcGePoint2d at = old->positionSE();
      // Style and position are read from the old record before it is removed; the pointer must not
      // be used after that.
      auto* label = new KxDbGeologyViewLabel(old->styleId(), ZcDbObjectId::kNull, at, viewId);
      label->setType(KxDbGeologyViewLabel::kLabelKind);
      label->placement().initGeologySE(at.x, at.y);
      // Removal has to come before the append can fail. The loop always takes index 0 and ends
      // when nothing is left there, so three records take three passes, while a record kept after
      // a failed append would be tried forever.
      labels.removeAtOld(0);
      ZcDbObjectId labelId;
      if (kxdbAppendEntityWithID(label, labelId, 1) != Zcad::eOk) continue;  // the append deleted it
      label->close();
      labels.append(labelId);
    }
    view->close();
  }
}

}  // namespace

// The hook setters and service tables filled here have their counterpart in OnkUnloadAppMsg. They
// hold pointers into this module's code, which must not be called once it is unloaded.
AppRetCode KxGoObjectsApp::OnkInitAppMsg() {
  m_pReactor = new KxGoDatabaseReactor();
  kxgo::setUpdateObjectsFunc(&GeologyUpdateObjects);
  kxgo::setStyleRootFunc(&GeologyStyleRoot);
  kxgo::setUpdateSectionsFunc(&GeologyUpdateSections);
  kxgo::setOpenSectionViewFunc(&GeologyOpenSectionView);
  kxgo::setElementColorsFunc(&kxgoGetElementColors);
  kxgo::numberTexts() = {&kxgoCoordinateToString, &kxgoElevationToString, &kxgoDistanceToString,
                         &GeologyStationText};
  kxgo::logServices() = {&kxgoGetElementColors, &kxgoConsistencyTypeString};
  kxgo::viewLabelServices() = {&GoViewLabelStyleType, &kxgoStationToString};
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementGeologySE, &GeologyConvertViewLocation);
  return kRetOK;
}

AppRetCode KxGoObjectsApp::OnkUnloadAppMsg() {
  // The reactor leaves every drawing it joined before it goes.
  if (m_pReactor != nullptr) m_pReactor->detachAll();
  delete m_pReactor;
  m_pReactor = nullptr;
  kxgo::setUpdateObjectsFunc(nullptr);
  kxgo::setStyleRootFunc(nullptr);
  kxgo::setUpdateSectionsFunc(nullptr);
  kxgo::setOpenSectionViewFunc(nullptr);
  kxgo::setElementColorsFunc(nullptr);
  kxgo::numberTexts() = kxgo::NumberTexts();
  kxgo::logServices() = kxgo::LogServices();
  kxgo::viewLabelServices() = kxgo::ViewLabelServices();
  // The helpers are asked to unload whether loaded or not; the answers are
  // ignored (a helper that is not loaded is no error).
  for (const wchar_t* helper : {L"KxBoreLink.arx", L"KxBoreCalc.arx"}) zcrxUnloadModule(helper, true);
  return kRetOK;
}

// Prepares the current drawing. A missing or invalid one is left untouched and still answers
// kRetOK.
AppRetCode KxGoObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  if (doc == nullptr || !kxstIsDrawingValid(doc)) return kRetOK;
  ZcDbDatabase* db = doc->database();
  m_styleManager.createDatabase(db);
  // Has to precede refactorDB, which finds the section lines through the root made here.
  m_objectManager.createDatabase(db);
  m_objectManager.createStyleReferences();
  // The reactor is already on the drawing when the two upgrades below add and erase objects.
  if (m_pReactor != nullptr) m_pReactor->attach(db);
  m_objectManager.refactorDB();
  GeologyUpgradeViewLabels();
  return kRetOK;
}

AppRetCode KxGoObjectsApp::OnkUnloadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  // Done while the document can still name its database; the reactor itself stays for the other
  // drawings.
  if (doc != nullptr && m_pReactor != nullptr) m_pReactor->detach(doc->database());
  return kRetOK;
}

const wchar_t* KxGoObjectsApp::GetModuleName() { return L"KxSubsoilModel"; }

const CStringArray& KxGoObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The array is static so that the returned reference stays valid; emptying it first keeps
  // repeated calls from adding the two names again.
  deps.RemoveAll();
  deps.Add(CString(L"KxProfileModel"));
  deps.Add(CString(L"KxCrossCutModel"));
  return deps;
}

bool KxGoObjectsApp::IsModuleARX() { return false; }

void KxGoObjectsApp::RegisterDatabaseObjects() {
  for (const GeologyClass& entry : kGeologyClasses) entry.rxInit();
  zcrxRegisterService(kGeologyServiceName);
  // Must follow the rxInit calls, since it links the newly registered classes into the runtime
  // class tree.
  zcrxBuildClassHierarchy();
}

void KxGoObjectsApp::UnregisterDatabaseObjects() {
  // Backwards, so that a class derived from an earlier entry is deleted before its base.
  for (int i = kGeologyClassCount - 1; i >= 0; --i)
    if (ZcRxClass* cls = kGeologyClasses[i].desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // The dictionary only hands the service object back, so it has to be deleted here; a null
    // answer is harmless to delete.
    ZcRxObject* removed = services->remove(kGeologyServiceName);
    delete removed;
  }
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxGoObjectsApp)

KxGoObjectsApp* kxgoGetApp() { return kxModuleApp(); }
