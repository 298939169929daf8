// The library entry and the application object of KxProfileModel20.
#include "KxPfObjectsApp.h"

#include "KxDbProfile.h"
#include "KxAgExports.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileLabelSet.h"
#include "KxDbProfileStationDataSet.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewBandStyleError.h"
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleProfile.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxDbProfileViewLabel.h"
#include "KxDbProfileViewStyle.h"
#include "KxDbSettingsProfile.h"
#include "KxDbTableDataProfileElevation.h"
#include "KxDbTableDataProfileEntity.h"
#include "KxDbTableDataProfileStationData.h"
#include "KxMtProfile.h"
#include "KxPfAlignmentQueries.h"
#include "KxPfDatabaseReactor.h"
#include "KxPfLegacyUpgrade.h"
#include "KxPfModuleQueries.h"
#include "KxPfStandardProfileStyle.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include <db/Database.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>

namespace {

// Registering and removing the service both use this text as the key, so both go through the one
// constant. With two spellings the removal would not find the entry that was registered.
constexpr const wchar_t* kPfServiceName = L"KxProfileModelService";

// One row of the registration table, made of pointers to static functions of a class. Filling the
// table runs nothing: RegisterDatabaseObjects walks the rows and calls rxInit on each.
struct PfClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

// KXPF_CLASS(KxDbProfile) becomes {&KxDbProfile::rxInit, &KxDbProfile::desc}. The deletion table
// below is written out without the macro, so a new class needs an entry in both tables, each at
// its proper place.
#define KXPF_CLASS(C) {&C::rxInit, &C::desc}

// Registration order.
const PfClassEntry kPfRegistered[] = {
    KXPF_CLASS(KxDbProfileStationDataSet),     KXPF_CLASS(KxDbProfileStyle),
    KXPF_CLASS(KxDbProfileLabelSet),           KXPF_CLASS(KxDbProfile),
    KXPF_CLASS(KxDbProfileViewStyle),          KXPF_CLASS(KxDbProfileViewBandSet),
    KXPF_CLASS(KxDbProfileViewBandStyle),      KXPF_CLASS(KxDbProfileViewBandStyleProfile),
    KXPF_CLASS(KxDbProfileViewBandStyleVG),    KXPF_CLASS(KxDbProfileViewBandStyleHG),
    KXPF_CLASS(KxDbProfileViewBandStyleSD),    KXPF_CLASS(KxDbProfileViewBandStyleError),
    KXPF_CLASS(KxDbProfileView),               KXPF_CLASS(KxDbProfileViewLabel),
    KXPF_CLASS(KxDbSettingsProfile),           KXPF_CLASS(KxDbProfileEntity),
    KXPF_CLASS(KxDbProfileEntityTangent),      KXPF_CLASS(KxDbProfileEntityCurveParabolic),
    KXPF_CLASS(KxDbProfileEntityCurveCircular), KXPF_CLASS(KxDbProfileEntityCurveAsymmetric),
    KXPF_CLASS(KxDbProfileEntityCurve),        KXPF_CLASS(KxDbTableDataProfileElevation),
    KXPF_CLASS(KxDbTableDataProfileEntity),    KXPF_CLASS(KxDbTableDataProfileStationData),
};

// Deletion order: the module's own, not the reverse of registration.
ZcRxClass* (*const kPfUnregistered[])() = {
    &KxDbTableDataProfileStationData::desc,  &KxDbTableDataProfileEntity::desc,
    &KxDbTableDataProfileElevation::desc,    &KxDbSettingsProfile::desc,
    &KxDbProfile::desc,                      &KxDbProfileLabelSet::desc,
    &KxDbProfileStyle::desc,                 &KxDbProfileStationDataSet::desc,
    &KxDbProfileViewLabel::desc,             &KxDbProfileView::desc,
    &KxDbProfileViewBandStyleError::desc,    &KxDbProfileViewBandStyleSD::desc,
    &KxDbProfileViewBandStyleHG::desc,       &KxDbProfileViewBandStyleVG::desc,
    &KxDbProfileViewBandStyleProfile::desc,  &KxDbProfileViewBandStyle::desc,
    &KxDbProfileViewBandSet::desc,           &KxDbProfileViewStyle::desc,
    &KxDbProfileEntityTangent::desc,         &KxDbProfileEntityCurveParabolic::desc,
    &KxDbProfileEntityCurveCircular::desc,   &KxDbProfileEntityCurveAsymmetric::desc,
    &KxDbProfileEntity::desc,                &KxDbProfileEntityCurve::desc,
};

#undef KXPF_CLASS

}  // namespace

KxPfObjectsApp::KxPfObjectsApp() = default;

KxPfObjectsApp::~KxPfObjectsApp() {
  // After a normal unload the pointer is already null and this delete does nothing. It matters
  // when the object is destroyed without OnkUnloadAppMsg having run. Nothing is detached here, so
  // the drawings must have let go of the reactor by then.
  delete reactor;
  reactor = nullptr;
}

// Makes the one reactor that OnkLoadDwgMsg later attaches to each valid drawing, so this has to
// run before the first drawing is loaded. The converters and the alignment hooks are static or
// free functions and carry no application pointer.
AppRetCode KxPfObjectsApp::OnkInitAppMsg() {
  reactor = new KxPfDatabaseReactor();
  // A second converter for a type is refused by the styles module; start-up
  // goes on either way.
  for (KxSt::PlacementType type : {KxSt::kPlacementStationElevation, KxSt::kPlacementGradeSE})
    KxStPlacement::appendPlacementConvertLocationFunc(type, &KxPfObjectsApp::convertProfileViewPlacementLocation);
  // These six hooks are matched one for one by the null settings in OnkUnloadAppMsg. A hook added
  // here needs its counterpart there, or the pointer would still lead into this module after it is
  // unloaded.
  kxagSetAlignmentGetProfileDataAtStationFunc(&alignmentGetProfileDataAtStation);
  kxagSetAlignmentGetProfileSegmentAtStationFunc(&alignmentGetProfileSegmentAtStation);
  kxagSetAlignmentGetProfileDataVGPFunc(&alignmentGetProfileDataVGP);
  kxagSetAlignmentGetProfileDataExtremumFunc(&alignmentGetProfileDataExtremum);
  kxagSetAlignmentGetProfileDataPVIFunc(&alignmentGetProfileDataPVI);
  kxagSetAlignmentGetProfileErrorDataFunc(&alignmentGetProfileErrorData);
  return kRetOK;
}

// Converts in either direction: with toPoint nonzero from the station and elevation of the
// placement to a drawing point in location, with zero from location back into the placement. The
// result is 1 when converted and 0 for another entity, another placement type, or a point outside
// the view.
int KxPfObjectsApp::convertProfileViewPlacementLocation(ZcDbEntity* entity, KxStPlacement& placement,
                                                        ZcGePoint2d& location, int toPoint) {
  KxDbProfileView* view = KxDbProfileView::cast(entity);
  const int type = placement.placementType();
  if (view == nullptr || (type != KxSt::kPlacementStationElevation && type != KxSt::kPlacementGradeSE)) return 0;
  const ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  if (toPoint != 0) {
    const ZcGePoint2d anchor(placement.station(), placement.elevation());
    // The limits are tested in the system of the input: bound() against station and elevation
    // here, acadBound() against drawing coordinates in the other direction. Swapping them would
    // compare stations with drawing units.
    if (!view->bound().contains(anchor)) return 0;
    const ZcGePoint3d p = view->transToAcad(anchor.x, anchor.y, 0);
    location.set(p.x, p.y);
    return location.isEqualTo(none) ? 0 : 1;
  }
  if (!view->acadBound().contains(location)) return 0;
  const ZcGePoint2d se = view->transToStEl(ZcGePoint3d(location.x, location.y, 0.0), 0);
  // The placement is written only after this test, so a point that has no station and elevation
  // leaves it as it was.
  if (se.isEqualTo(none)) return 0;
  placement.setStation(se.x);
  placement.setElevation(se.y);
  return 1;
}

// Undoes OnkInitAppMsg: the hooks go first, so that the alignment side no longer calls in, then
// the reactor is detached and deleted.
AppRetCode KxPfObjectsApp::OnkUnloadAppMsg() {
  kxagSetAlignmentGetProfileDataAtStationFunc(nullptr);
  kxagSetAlignmentGetProfileSegmentAtStationFunc(nullptr);
  kxagSetAlignmentGetProfileDataVGPFunc(nullptr);
  kxagSetAlignmentGetProfileDataExtremumFunc(nullptr);
  kxagSetAlignmentGetProfileDataPVIFunc(nullptr);
  kxagSetAlignmentGetProfileErrorDataFunc(nullptr);
  // The reactor leaves every open drawing before it is deleted: a drawing
  // still holding it would call a deleted object at its next edit and crash.
  if (reactor != nullptr) {
    // The iterator belongs to the caller and is deleted after the loop. Documents without a
    // database are passed over, as they have nothing to detach from.
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step())
      if (ZcApDocument* doc = it->document(); doc != nullptr && doc->database() != nullptr)
        doc->database()->removeReactor(reactor);
    delete it;
  }
  delete reactor;
  reactor = nullptr;
  return kRetOK;
}

// Brings a freshly loaded drawing up to date. The style tree comes first, then the reactor, so the
// reactor is attached while the two upgrades replace entities and labels. The upgrades take no
// drawing as argument: they select in the current one, which is why the current document is used
// here too. The result of createDatabase is not needed, since loading goes on without a tree.
AppRetCode KxPfObjectsApp::OnkLoadDwgMsg() {
  ZcApDocument* doc = zcDocManager->curDocument();
  if (!kxstIsDrawingValid(doc)) return kRetOK;
  styleManager.createDatabase(doc->database());
  doc->database()->addReactor(reactor);
  upgradeLegacyProfileEntityCurves();
  upgradeProfileViewLabelRecords();
  return kRetOK;
}

AppRetCode KxPfObjectsApp::OnkUnloadDwgMsg() {
  zcDocManager->curDocument()->database()->removeReactor(reactor);
  return kRetOK;
}

const wchar_t* KxPfObjectsApp::GetModuleName() { return L"KxProfileModel"; }

const CStringArray& KxPfObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The array is static so that the returned reference stays valid, and it is emptied first
  // because a second call would otherwise add the same name again.
  deps.RemoveAll();
  deps.Add(CString(L"KxAlignmentModel"));
  return deps;
}

bool KxPfObjectsApp::IsModuleARX() { return false; }

// The hierarchy is built last because it links the classes that the rxInit calls have just
// announced; a class initialised after it would not be linked in.
void KxPfObjectsApp::RegisterDatabaseObjects() {
  for (const PfClassEntry& entry : kPfRegistered) entry.rxInit();
  zcrxRegisterService(kPfServiceName);
  zcrxBuildClassHierarchy();
}

void KxPfObjectsApp::UnregisterDatabaseObjects() {
  for (ZcRxClass* (*desc)() : kPfUnregistered) deleteZcRxClass(desc());
  // Removing an entry from the dictionary hands the object back to the caller, so it is deleted
  // here.
  delete zcrxServiceDictionary->remove(kPfServiceName);
}

// The geology functions are optional hooks. While none is set the answer is an empty string here,
// 0 for the section border, whose corners then stay untouched, and a null id for the profile of a
// view.
CString KxPfObjectsApp::geologyElementName(const ZcDbObjectId& geologyId, const ZcGePoint2d& point,
                                           ZcDbObject* labelled) const {
  return geologyElementNameFunc != nullptr ? geologyElementNameFunc(geologyId, point, labelled) : CString();
}

int KxPfObjectsApp::geologySectionBorder(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper) const {
  return geologySectionBorderFunc != nullptr ? geologySectionBorderFunc(geologyId, lower, upper) : 0;
}

ZcDbObjectId KxPfObjectsApp::geologyProfileByView(const ZcDbObjectId& viewId) const {
  return geologyProfileByViewFunc != nullptr ? geologyProfileByViewFunc(viewId) : ZcDbObjectId::kNull;
}

KXBS_IMPLEMENT_MODULE_ENTRY(KxPfObjectsApp)

KxPfObjectsApp* kxpfGetApp() { return kxModuleApp(); }

// Takes the address of a member of the application object, so it may be called only while that
// object exists. The functions below that can be reached without it test for null first and answer
// with a null id, 0 or an empty string.
KxPfStyleManager* kxpfStyleManager() { return &kxpfGetApp()->styleManager; }

ZcDbObjectId kxpfStandardProfileStyle(ZcDbDatabase* db) {
  return kxpfStyleManager()->styleStandard(KxPf::kStyleProfileObject, db);
}

// What the module's classes ask of the style manager, the settings and the
// geology hooks (declared below the application part).
ZcDbObjectId kxpfStyleRootOf(int styleType, ZcDbDatabase* db) {
  KxPfObjectsApp* app = kxpfGetApp();
  return app != nullptr ? app->styleManager.styleRoot(static_cast<KxPf::StyleType>(styleType), db)
                        : ZcDbObjectId::kNull;
}

ZcDbObjectId kxpfStandardStyleOf(int styleType, ZcDbDatabase* db) {
  KxPfObjectsApp* app = kxpfGetApp();
  return app != nullptr ? app->styleManager.styleStandard(static_cast<KxPf::StyleType>(styleType), db)
                        : ZcDbObjectId::kNull;
}

ZcDbObjectId kxpfStationDataBandStyleRoot(ZcDbDatabase* db) { return kxpfStyleRootOf(KxPf::kStyleViewBandSD, db); }

ZcDbObjectId kxpfExpressionStorageOf(int styleType, ZcDbDatabase* db) {
  KxPfObjectsApp* app = kxpfGetApp();
  return app != nullptr ? app->styleManager.styleExpressionStorage(static_cast<KxPf::StyleType>(styleType), db)
                        : ZcDbObjectId::kNull;
}

// Returns 1 with the caption filled in, or 0 with the caption unchanged when there is no
// application object or the drawing's profile settings do not open. The settings are closed before
// returning, or later attempts to open them for writing would fail.
int kxpfEntityTypeCaption(ZcDbDatabase* db, int type, CString& caption) {
  KxPfObjectsApp* app = kxpfGetApp();
  KxDbSettingsProfile* settings = nullptr;
  if (app == nullptr || zcdbOpenObject(settings, app->styleManager.settings(db), ZcDb::kForRead) != Zcad::eOk)
    return 0;
  caption = settings->profileEntityTypeCaption(static_cast<KxPf::ProfileEntityType>(type));
  settings->close();
  return 1;
}

int kxpfGeologySectionBorder(const ZcDbObjectId& geologyId, ZcGePoint2d& lower, ZcGePoint2d& upper) {
  const KxPfObjectsApp* app = kxpfGetApp();
  return app != nullptr ? app->geologySectionBorder(geologyId, lower, upper) : 0;
}

CString kxpfGeologyElementName(const ZcDbObjectId& geologyId, const ZcGePoint2d& point, ZcDbObject* labelled) {
  const KxPfObjectsApp* app = kxpfGetApp();
  return app != nullptr ? app->geologyElementName(geologyId, point, labelled) : CString();
}
