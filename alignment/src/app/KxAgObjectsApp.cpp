// The library entry and the application object of KxAlignmentModel20.
#include "KxAgObjectsApp.h"
#include "KxAgNoValue.h"

#include "KxAgAppInternal.h"
#include "KxAgDatabaseReactor.h"
#include "KxAgExports.h"
#include "KxAgStationText.h"
#include "KxAgSuperElevationLinks.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridor.h"
#include "KxDbCorridorStylePolyline.h"
#include "KxDbCorridorStyleSet.h"
#include "KxDbCorridorStyleSurface.h"
#include "KxDbSettingsAlignment.h"
#include "KxDbTableDataAlignmentAlongPoint.h"
#include "KxDbTableDataAlignmentEntity.h"
#include "KxDbTableDataAlignmentPI.h"
#include "KxDbTableDataAlignmentSegment.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentIterator.h>
#include <appearance/KxStDrawing.h>
#include <appearance/KxStPlacement.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Resbuf.h>
#include <ed/SelectionSet.h>
#include <foundation/KxBsModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>
#include <rx/ZcRxService.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

namespace {

// Registration and removal have to use the same name, or the service would stay in the dictionary
// after the unload.
constexpr const wchar_t* kServiceName = L"KxAlignmentModelService";

// Static functions of one class, kept as pointers so that registering and deleting can run over
// the same table. desc is called only at deletion, because the descriptor does not exist before
// rxInit has run.
struct ClassEntry {
  void (*rxInit)();
  ZcRxClass* (*desc)();
};

#define KXAG_CLASS(C) {&C::rxInit, &C::desc}

// Registration order; deletion runs it backwards.
const ClassEntry kClasses[] = {
    KXAG_CLASS(KxDbAlignment),
    KXAG_CLASS(KxDbAlignmentStyle),
    KXAG_CLASS(KxDbAlignmentErrorStyle),
    KXAG_CLASS(KxDbAlignmentLabelSet),
    KXAG_CLASS(KxDbSettingsAlignment),
    KXAG_CLASS(KxDbCorridor),
    KXAG_CLASS(KxDbCorridorStyleSet),
    KXAG_CLASS(KxDbCorridorStylePolyline),
    KXAG_CLASS(KxDbCorridorStyleSurface),
    KXAG_CLASS(KxDbAlignmentLabel),
    KXAG_CLASS(KxDbTableDataAlignmentEntity),
    KXAG_CLASS(KxDbTableDataAlignmentPI),
    KXAG_CLASS(KxDbTableDataAlignmentSegment),
    KXAG_CLASS(KxDbTableDataAlignmentAlongPoint),
};

#undef KXAG_CLASS

// The kinds for which OnkInitAppMsg registers placementConvertLocation. A kind added here also
// needs a case there, since the default branch reports failure.
const KxSt::PlacementType kPlacementTypes[] = {KxSt::kPlacementStationOffset, KxSt::kPlacementElement,
                                               KxSt::kPlacementPIIndex};

using KxAg::kNoValue;

}  // namespace

// --- shared inside the module ---

namespace kxag {

// Tells a failed open caused by what the drawing holds from one caused by the program, such as an
// object still open elsewhere. Callers in the object manager pass over the first and stop the host
// for the second, so a status added here turns a stop into a silent skip.
bool isDrawingDamage(Zcad::ErrorStatus es) {
  return es == Zcad::eNullObjectId || es == Zcad::eUnknownHandle || es == Zcad::eWasErased ||
         es == Zcad::ePermanentlyErased || es == Zcad::eNotThatKindOfClass;
}

KxAgStyleManager& styles() {
  static KxAgStyleManager standIn;
  KxAgObjectsApp* app = kxagGetApp();
  return app != nullptr ? app->m_styleManager : standIn;
}

KxAgObjectManager& objects() {
  static KxAgObjectManager standIn;
  KxAgObjectsApp* app = kxagGetApp();
  return app != nullptr ? app->m_objectManager : standIn;
}

// Handed out by reference so that callers can set it; fixDatabase holds it at 0 during its repair.
// There is one switch for the whole module, not one for each drawing.
int& reactorSwitch() {
  static int active = 1;
  return active;
}

ZcDbDatabase* workingDatabase() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  return services != nullptr ? services->workingDatabase() : nullptr;
}

// The caller has to close what it gets. Null means no settings id or a failed open, without
// telling which.
KxDbSettingsAlignment* openSettings(ZcDbDatabase* db, ZcDb::OpenMode mode) {
  const ZcDbObjectId id = styles().settings(db);
  KxDbSettingsAlignment* settings = nullptr;
  if (id.isNull() || zcdbOpenObject(settings, id, mode) != Zcad::eOk) return nullptr;
  return settings;
}

}  // namespace kxag

namespace kxag {
// Defined in KxAgLabelLinksInstall.cpp; a signature changed there has to be changed here too, or
// the calls below will not link.
void installLabelLinks();
void removeLabelLinks();
}  // namespace kxag

// --- the application object ---

KxAgObjectsApp::KxAgObjectsApp() : m_modifiedHooks(0, 8), m_erasedHooks(0, 8) {
  // The superelevation design, below the alignment, reaches it, its
  // station texts, the norm tables and the event sink through its links.
  KxAgSuperElevationLinks& links = kxagSuperElevationLinks();
  // The conversion to the base class needs the full definition of KxDbAlignment, which is included
  // here.
  links.alignmentObject = [](KxDbAlignment* alignment) -> ZcDbObject* { return alignment; };
  links.alignmentPlan = [](const KxDbAlignment* alignment) -> const KxRsAlignmentPlan* { return &alignment->plan(); };
  links.stationText = [](double length, KxDbAlignment* alignment) { return kxdbStationToString(length, alignment, 1); };
  links.tableManager = &kxagTableSuperElevationManager;
  // The sink is read from the application object when the link is called, so one set after
  // construction is used, and null is returned while there is no application object.
  links.eventSink = []() -> KxAgRiseEventFunc {
    KxAgObjectsApp* app = kxagGetApp();
    return app != nullptr ? app->m_pRiseEvent : nullptr;
  };
  kxag::installCorridorLinks();
  kxag::installLabelLinks();
}

KxAgObjectsApp::~KxAgObjectsApp() {
  m_pProfileDataAtStation = nullptr;
  m_pProfileSegmentAtStation = nullptr;
  m_pProfileDataVGP = nullptr;
  m_pProfileDataExtremum = nullptr;
  m_pProfileDataPVI = nullptr;
  m_pProfileErrorData = nullptr;
  m_pBorderErrorData = nullptr;
  m_pSubErase = nullptr;
  // A physical length of 0 releases the storage of the hook arrays and not just their contents.
  m_modifiedHooks.setPhysicalLength(0);
  m_erasedHooks.setPhysicalLength(0);
  // The links hold pointers to code in this module, so they go back to their defaults with the
  // application object.
  kxagSuperElevationLinks() = KxAgSuperElevationLinks();
  kxag::removeCorridorLinks();
  kxag::removeLabelLinks();
}

AppRetCode KxAgObjectsApp::OnkInitAppMsg() {
  // One reactor serves all drawings: OnkLoadDwgMsg adds it to each database, OnkUnloadDwgMsg takes
  // it off, and OnkUnloadAppMsg deletes it.
  m_pDatabaseReactor = new KxAgDatabaseReactor();
  for (KxSt::PlacementType type : kPlacementTypes)
    KxStPlacement::appendPlacementConvertLocationFunc(type, &KxAgObjectsApp::placementConvertLocation);
  return kRetOK;
}

AppRetCode KxAgObjectsApp::OnkUnloadAppMsg() {
  // The reactor may not outlive the library: it leaves every open drawing.
  // The placement converters stay registered (the registry is never emptied).
  if (m_pDatabaseReactor != nullptr && zcDocManager != nullptr) {
    // The iterator belongs to the caller, hence the delete after the loop.
    ZcApDocumentIterator* it = zcDocManager->newZcApDocumentIterator();
    for (; it != nullptr && !it->done(); it->step())
      if (ZcApDocument* doc = it->document(); doc != nullptr && doc->database() != nullptr)
        doc->database()->removeReactor(m_pDatabaseReactor);
    delete it;
  }
  // Comes after the loop, because a database still holding the pointer would notify a deleted
  // object.
  delete m_pDatabaseReactor;
  m_pDatabaseReactor = nullptr;
  return kRetOK;
}

AppRetCode KxAgObjectsApp::OnkLoadDwgMsg() {
  // No current document, or one without a drawing, has no valid version
  // record either: nothing is prepared.
  ZcApDocument* doc = zcDocManager->curDocument();
  if (!kxstIsDrawingValid(doc)) return kRetOK;
  ZcDbDatabase* db = doc->database();
  int hasProject = 0;
  GUID project = GUID_NULL;
  kxutGetProjectData(hasProject, project);
  // The object roots are kept by project GUID and need an open project; the styles are prepared
  // without one.
  if (hasProject != 0) m_objectManager.createDatabase(db);
  m_styleManager.createDatabase(db);
  m_objectManager.createStyleReferences();
  // The reactor is added after the style references are made but before the old labels are
  // converted, so the labels appended by the conversion are reported to it. Moving this line
  // changes what the reactor gets to see.
  db->addReactor(m_pDatabaseReactor);
  convertAlignmentLabels();
  return kRetOK;
}

AppRetCode KxAgObjectsApp::OnkUnloadDwgMsg() {
  // With no current document (or one without a drawing) there is no
  // database to leave: going on would read through the null pointer.
  ZcApDocument* doc = zcDocManager->curDocument();
  if (doc != nullptr && doc->database() != nullptr) doc->database()->removeReactor(m_pDatabaseReactor);
  return kRetOK;
}

const wchar_t* KxAgObjectsApp::GetModuleName() { return L"KxAlignmentModel"; }

const CStringArray& KxAgObjectsApp::GetModuleDependencies() {
  static CStringArray deps;
  // The static list outlives the call, as a reference to it is returned; emptying it first keeps
  // repeated calls from adding the name again.
  deps.RemoveAll();
  deps.Add(CString(L"KxAppearance"));
  return deps;
}

bool KxAgObjectsApp::IsModuleARX() { return false; }

void KxAgObjectsApp::RegisterDatabaseObjects() {
  // rxInit has to run for all classes before zcrxBuildClassHierarchy, which links the classes
  // registered so far into the runtime class tree.
  for (const ClassEntry& entry : kClasses) entry.rxInit();
  KxDbAlignment::setDrawErrorsFunc(&kxag::drawAlignmentErrors);
  kxag::installAlignmentLinks();
  kxag::installTableLinks();
  zcrxRegisterService(kServiceName);
  zcrxBuildClassHierarchy();
}

void KxAgObjectsApp::UnregisterDatabaseObjects() {
  KxDbAlignment::setDrawErrorsFunc(nullptr);
  kxag::removeAlignmentLinks();
  kxag::removeTableLinks();
  // Runs from the last entry to the first, so a class derived from an earlier one in the table is
  // deleted before its base. A class that has no descriptor is passed over.
  for (int i = static_cast<int>(std::size(kClasses)) - 1; i >= 0; --i)
    if (ZcRxClass* cls = kClasses[i].desc(); cls != nullptr) deleteZcRxClass(cls);
  if (ZcRxDictionary* services = zcrxServiceDictionary; services != nullptr) {
    // remove() takes the entry out of the dictionary and returns the object, which is then ours to
    // delete; deleting null does nothing.
    ZcRxObject* removed = services->remove(kServiceName);
    delete removed;
  }
}

int KxAgObjectsApp::placementConvertLocation(ZcDbEntity* entity, KxStPlacement& placement, ZcGePoint2d& point,
                                             int toPoint) {
  // A nonzero toPoint turns the placement into a point, zero fits the placement to the point. The
  // result is 1 on success; on 0 neither point nor placement has been changed, since each case
  // does its tests before it writes.
  const KxDbAlignment* alignment = KxDbAlignment::cast(entity);
  if (alignment == nullptr) return 0;
  switch (placement.placementType()) {
    case KxSt::kPlacementStationOffset: {
      if (toPoint != 0) {
        const ZcGePoint2d p = alignment->pointLocation(placement.station(), placement.offset());
        if (KxAg::isUndefinedPoint(p)) return 0;
        point = p;
        return 1;
      }
      const ZcGePoint2d so = alignment->stationOffset(point);
      // x carries the station and y the offset; kNoValue in x means the point has no station on
      // this alignment.
      if (so.x == kNoValue) return 0;
      placement.setStation(so.x);
      placement.setOffset(so.y);
      return 1;
    }
    case KxSt::kPlacementElement: {
      const KxRsAlignmentPlan& plan = alignment->plan();
      if (toPoint != 0) {
        // elementIndex() holds an element number, not a position in the list, so it is looked up
        // with atNumber here and compared with number() in the other direction.
        const KxRsPlanEntity* element = plan.atNumber(placement.elementIndex());
        if (element == nullptr) return 0;
        const ZcGePoint2d p = element->pointAtParam(placement.elementParam());
        if (KxAg::isUndefinedPoint(p)) return 0;
        point = p;
        return 1;
      }
      const double station = alignment->stationOffset(point).x;
      if (station == kNoValue) return 0;
      // The whole part of the parameter is the position in the list, the rest the place on that
      // element: 2.25 means the third element at 0.25.
      const double p = plan.paramAtStation(station);
      const int index = static_cast<int>(p);
      // A point at the alignment's end gives the parameter of the element
      // count, one past the last element: the list is not read beyond its
      // end there (a stale slot would name a removed element), and an index
      // with no element fails.
      const KxRsPlanEntity* element = index >= 0 && index < plan.count() ? plan.at(index) : nullptr;
      // The placement stays on its element: a point whose station falls on another one is refused,
      // and only the parameter on the same element can change.
      if (element == nullptr || element->number() != placement.elementIndex()) return 0;
      placement.setElementParam(p - index);
      return 1;
    }
    case KxSt::kPlacementPIIndex: {
      ZcArray<KxRsAlignmentPlan::PIInfo> pis;
      alignment->plan().getTangentIntersectionPoints(pis, 1, 0, 0);
      const int index = placement.vertexIndex();
      if (index >= pis.length()) return 0;
      if (toPoint != 0) {
        // A negative index (a damaged record) names no PI: reading before
        // the list would give a point from outside it.
        if (index < 0) return 0;
        point = pis[index].point;
        return 1;
      }
      // Unlike the element case, this one may move the placement to another PI, the nearest. On
      // equal distances the first wins: with 7, 3 and 3 the index becomes 1.
      double best = 1e10;
      int nearest = index;
      for (int i = 0; i < pis.length(); ++i) {
        const double d = pis[i].point.distanceTo(point);
        if (d < best) {
          best = d;
          nearest = i;
        }
      }
      placement.setVertexIndex(nearest);
      return 1;
    }
    default:
      return 0;
  }
}

// kxagGetApp below passes on what kxModuleApp gives; its users test the result for null and so can
// run without an application object.
KXBS_IMPLEMENT_MODULE_ENTRY(KxAgObjectsApp)

KxAgObjectsApp* kxagGetApp() { return kxModuleApp(); }
