// The library entry and the application object of KxCrossCutModel20.
#include "KxScObjectsApp.h"

#include <appearance/KxDbTreeNode.h>

#include "KxScHooks.h"

#include "KxDbCrossSection.h"
#include "KxDbCrossSectionLabelSet.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbGroupPlotStyle.h"
#include "KxDbSampleGroup.h"
#include "KxDbSampleLine.h"
#include "KxDbSampleLineStyle.h"
#include "KxDbSection.h"
#include "KxDbSections.h"
#include "KxDbSectionStylePoint.h"
#include "KxDbSectionStyleSection.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSectionStyleSurface.h"
#include "KxDbSectionStyleVolume.h"
#include "KxDbSectionView.h"
#include "KxScViewLineAccess.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxDbSectionViewGroup.h"
#include "KxDbSectionViewLabel.h"
#include "KxDbSectionViewStyle.h"
#include "KxDbSettingsSection.h"
#include "KxScDatabaseReactor.h"
#include "KxScExports.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStPlacement.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

namespace {

// Registration and removal of the service both go by this text, so the two must keep using the
// same constant.
constexpr const wchar_t* kCrossCutServiceName = L"KxCrossCutModelService";

// Two static functions of one database class: rxInit registers it with the runtime, desc returns
// the descriptor that is deleted at unload. Holding them as plain pointers lets one loop handle
// unrelated classes.
struct CrossCutClass {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

#define KXSC_CLASS(C) {&C::rxInit, &C::desc}

// Holds the same 23 classes as the deletion table below. A new class needs a row in both: without
// one here its rxInit is not run by RegisterDatabaseObjects, without one there its descriptor
// stays behind after unregistering.
const CrossCutClass kCrossCutRegistration[] = {
    KXSC_CLASS(KxDbSampleLineStyle),
    KXSC_CLASS(KxDbSampleLine),
    KXSC_CLASS(KxDbSectionViewGroup),
    KXSC_CLASS(KxDbSampleGroup),
    KXSC_CLASS(KxDbCrossSectionSource),
    KXSC_CLASS(KxDbSections),
    KXSC_CLASS(KxDbSectionStyleSection),
    KXSC_CLASS(KxDbSectionStylePoint),
    KXSC_CLASS(KxDbSectionStyleSurface),
    KXSC_CLASS(KxDbSectionStyleVolume),
    KXSC_CLASS(KxDbSectionStyleSet),
    KXSC_CLASS(KxDbSection),
    KXSC_CLASS(KxDbCrossSection),
    KXSC_CLASS(KxDbSectionViewBandStyle),
    KXSC_CLASS(KxDbSectionViewBandStyleSection),
    KXSC_CLASS(KxDbSectionViewBandStyleSegment),
    KXSC_CLASS(KxDbSectionViewBandSet),
    KXSC_CLASS(KxDbGroupPlotStyle),
    KXSC_CLASS(KxDbSectionViewStyle),
    KXSC_CLASS(KxDbSectionView),
    KXSC_CLASS(KxDbSettingsSection),
    KXSC_CLASS(KxDbCrossSectionLabelSet),
    KXSC_CLASS(KxDbSectionViewLabel),
};

// The order of deletion, which is the module's own.
const CrossCutClass kCrossCutDeletion[] = {
    KXSC_CLASS(KxDbSectionViewLabel),
    KXSC_CLASS(KxDbSettingsSection),
    KXSC_CLASS(KxDbSections),
    KXSC_CLASS(KxDbCrossSectionSource),
    KXSC_CLASS(KxDbSampleGroup),
    KXSC_CLASS(KxDbSectionViewGroup),
    KXSC_CLASS(KxDbSampleLine),
    KXSC_CLASS(KxDbSampleLineStyle),
    KXSC_CLASS(KxDbCrossSection),
    KXSC_CLASS(KxDbSection),
    KXSC_CLASS(KxDbSectionStyleSet),
    KXSC_CLASS(KxDbSectionStyleVolume),
    KXSC_CLASS(KxDbSectionStyleSurface),
    KXSC_CLASS(KxDbSectionStylePoint),
    KXSC_CLASS(KxDbSectionStyleSection),
    KXSC_CLASS(KxDbSectionView),
    KXSC_CLASS(KxDbSectionViewStyle),
    KXSC_CLASS(KxDbGroupPlotStyle),
    KXSC_CLASS(KxDbSectionViewBandSet),
    KXSC_CLASS(KxDbSectionViewBandStyleSegment),
    KXSC_CLASS(KxDbSectionViewBandStyleSection),
    KXSC_CLASS(KxDbSectionViewBandStyle),
    KXSC_CLASS(KxDbCrossSectionLabelSet),
};

#undef KXSC_CLASS

}  // namespace

// The slots receive the addresses of the members, not their present values. A function stored
// later by one of the kxscSet... calls is therefore found through the slot at once.
KxScObjectsApp::KxScObjectsApp() {
  kxsc::setProviderSlots({&reliefSurfaceElevationFunc, &redSectionBoundFunc, &geologySectionBorderFunc});
}

// The slots point into this object, so they are emptied before it goes. After a normal unload
// message the reactor is already null and deleting it again does nothing.
KxScObjectsApp::~KxScObjectsApp() {
  kxsc::setProviderSlots({});
  delete m_pReactor;
  m_pReactor = nullptr;
}

AppRetCode KxScObjectsApp::OnkInitAppMsg() {
  // A repeated init message keeps the existing reactor, which open drawings may still hold.
  if (m_pReactor == nullptr) m_pReactor = new KxScDatabaseReactor();
  kxsc::installViewLineAccess(true);
  // One converter serves both placement types; it checks the type itself and answers 0 for others.
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementOffsetElevation,
                                                    &KxScObjectsApp::convertSectionViewLocation);
  KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementGradeOE,
                                                    &KxScObjectsApp::convertSectionViewLocation);
  // The four style hooks capture nothing and ask for the application object at each call, so a
  // call made without one gets a null id. They take the type as int and cast it back to
  // KxSc::StyleType here.
  kxsc::setStyleStandardFunc([](int type, ZcDbDatabase* db) {
    KxScObjectsApp* app = kxscGetApp();
    return app != nullptr ? app->m_styleManager.styleStandard(static_cast<KxSc::StyleType>(type), db)
                          : ZcDbObjectId::kNull;
  });
  kxsc::setStyleDefaultFunc([](int type, ZcDbDatabase* db) {
    KxScObjectsApp* app = kxscGetApp();
    return app != nullptr ? app->m_styleManager.styleDefault(static_cast<KxSc::StyleType>(type), db)
                          : ZcDbObjectId::kNull;
  });
  // A null database is answered here, before styleRoot runs, and so without the message that
  // styleRoot shows for a retired code.
  kxsc::setStyleRootFunc([](int type, ZcDbDatabase* db) {
    KxScObjectsApp* app = kxscGetApp();
    return app != nullptr && db != nullptr ? app->m_styleManager.styleRoot(static_cast<KxSc::StyleType>(type), db)
                                           : ZcDbObjectId::kNull;
  });
  kxsc::setStyleStorageFunc([](int type, ZcDbDatabase* db) {
    KxScObjectsApp* app = kxscGetApp();
    return app != nullptr ? app->m_styleManager.styleExpressionStorage(static_cast<KxSc::StyleType>(type), db)
                          : ZcDbObjectId::kNull;
  });
  return kRetOK;
}

AppRetCode KxScObjectsApp::OnkUnloadAppMsg() {
  // Every open drawing lets go of the reactor before it is deleted: a
  // drawing still holding it (only the working drawing hears the unload of a
  // drawing) would call a deleted reactor at its next change or when it
  // closes. The placement converters stay registered.
  if (m_pReactor != nullptr && zcDocManager != nullptr) {
    // The iterator belongs to the caller, which is why it is deleted after the loop. The loop also
    // copes with a null iterator.
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step())
      if (ZcApDocument* doc = it->document(); doc != nullptr && doc->database() != nullptr)
        doc->database()->removeReactor(m_pReactor);
    delete it;
  }
  delete m_pReactor;
  m_pReactor = nullptr;
  // Takes back the hooks and the view line access installed by OnkInitAppMsg, so that they no
  // longer lead into this application object. Whatever is added there needs its counterpart here.
  kxsc::setStyleStorageFunc(nullptr);
  kxsc::setStyleRootFunc(nullptr);
  kxsc::setStyleStandardFunc(nullptr);
  kxsc::setStyleDefaultFunc(nullptr);
  kxsc::installViewLineAccess(false);
  return kRetOK;
}

AppRetCode KxScObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager != nullptr ? zcDocManager->curDocument() : nullptr;
  // Having no usable drawing is not an error for the host: there is simply nothing to prepare.
  if (doc == nullptr || !kxstIsDrawingValid(doc)) return kRetOK;
  ZcDbDatabase* db = doc->database();
  if (m_pReactor != nullptr) db->addReactor(m_pReactor);
  // Must come before the section node is opened below, because in a new drawing this call creates
  // that node.
  m_styleManager.createDatabase(db);
  // The data of the section-styles node marks a drawing whose older objects
  // were converted: the mark is set first, so the conversions run once.
  // A node that does not open (a damaged style branch) skips the conversions
  // instead of stopping the host on bad data read from the drawing.
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, m_styleManager.sectionRoot(db), ZcDb::kForRead) == Zcad::eOk) {
    if (node->data() != 0) {
      node->close();
    } else {
      // The node was opened for reading, and setData needs it open for writing. A drawing already
      // marked is thus never opened for writing here.
      node->upgradeOpen();
      node->setData(1);
      node->close();
      kxscConvertOldSections();
      convertOldViewLabels();
    }
  }
  // Unlike the conversions above, this runs at each load, whatever the mark says.
  fixSampleGroups(db);
  return kRetOK;
}

AppRetCode KxScObjectsApp::OnkUnloadDwgMsg() {
  // Goes by the working database, while loading goes by the current document. Other open drawings
  // keep the reactor until OnkUnloadAppMsg.
  if (ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase(); db != nullptr && m_pReactor != nullptr)
    db->removeReactor(m_pReactor);
  return kRetOK;
}

const wchar_t* KxScObjectsApp::GetModuleName() { return L"KxCrossCutModel"; }

const CStringArray& KxScObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The array is static because a reference to it is returned. Emptying it first keeps repeated
  // calls at two names; without that a second call would return four.
  deps.RemoveAll();
  deps.Add(CString(L"KxProfileModel"));
  deps.Add(CString(L"KxUtilityModel"));
  return deps;
}

bool KxScObjectsApp::IsModuleARX() { return false; }

void KxScObjectsApp::RegisterDatabaseObjects() {
  // All the classes have to be initialised before zcrxBuildClassHierarchy, which links them into
  // the runtime class tree.
  for (const CrossCutClass& entry : kCrossCutRegistration) entry.rxInit();
  zcrxRegisterService(kCrossCutServiceName);
  zcrxBuildClassHierarchy();
}

void KxScObjectsApp::UnregisterDatabaseObjects() {
  for (const CrossCutClass& entry : kCrossCutDeletion)
    if (ZcRxClass* cls = entry.desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // remove() takes the entry out of the dictionary and hands the service object back, so it is
    // deleted here.
    ZcRxObject* removed = services->remove(kCrossCutServiceName);
    delete removed;
  }
}

void KxScObjectsApp::fixSampleGroups(ZcDbDatabase* db) {
  KxAgObjectManager* objects = kxagObjectManager();
  if (objects == nullptr || db == nullptr) return;
  ZcDbObjectIdArray ids;
  objects->getObjectArray(KxAg::kObjectSectionViewGroup, ids, db);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSectionViewGroup* group = nullptr;
    // A group that cannot be opened is passed over, so one bad object does not stop the repair of
    // the rest.
    if (zcdbOpenObject(group, ids[i], ZcDb::kForRead) != Zcad::eOk) continue;
    group->fixReferences();
    group->close();
  }
  // Empties the shared list so that no view group id is left in it for the second loop.
  ids.setLogicalLength(0);
  objects->getObjectArray(KxAg::kObjectSampleGroup, ids, db);
  for (int i = 0; i < ids.length(); ++i) {
    KxDbSampleGroup* group = nullptr;
    if (zcdbOpenObject(group, ids[i], ZcDb::kForWrite) != Zcad::eOk) continue;
    // A group of type 0 gets this fixed name again at every load, so another name given to it does
    // not last.
    if (group->type() == 0) group->setName(CString(L"<ВСЕ ЛИНИИ>"));
    group->close();
  }
}

// Converts in one of two directions and returns 1 on success, 0 when the entity, the placement
// type or the position does not fit. A nonzero toPoint turns the placement's offset and elevation
// into a drawing point; zero turns the point into offset and elevation.
int KxScObjectsApp::convertSectionViewLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                               int toPoint) {
  KxDbSectionView* view = KxDbSectionView::cast(entity);
  if (view == nullptr) return 0;
  if (placement.placementType() != KxSt::kPlacementOffsetElevation && placement.placementType() != KxSt::kPlacementGradeOE)
    return 0;
  // The transforms report an impossible position by KxSt::kNoValue in both coordinates, and this
  // point is what their results are compared with.
  const ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  if (toPoint != 0) {
    const ZcGePoint2d at(placement.offset(), placement.elevation());
    // Here the limits are in offset and elevation; the other direction tests acadBound(), because
    // its point is in drawing coordinates.
    if (!view->bound().contains(at)) return 0;
    const ZcGePoint3d d = view->transToAcad(at.x, at.y, 0);
    point.set(d.x, d.y);
    return point.isEqualTo(none) ? 0 : 1;
  }
  if (!view->acadBound().contains(point)) return 0;
  const ZcGePoint2d oe = view->transToOfEl(ZcGePoint3d(point.x, point.y, 0));
  if (oe.isEqualTo(none)) return 0;
  // The placement is written only after both tests have passed, so a 0 in this direction leaves it
  // as it was.
  placement.setOffset(oe.x);
  placement.setElevation(oe.y);
  return 1;
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxScObjectsApp)

KxScObjectsApp* kxscGetApp() { return kxModuleApp(); }
