/*
 * Places a geology section view for the section line found in model space, then prints what the
 * view holds. The build command finds the line, picks the section that shares the line's source
 * data and appends a configured view. From then on it works by object id: the view is reopened for
 * writing, given a label, and the label is moved through the grip calls that an interactive drag
 * would use. The view has to be closed before the report, which opens it again for reading. The
 * check command runs only that report, on the view it looks up.
 */
#include "KxExampleGeologyView.h"
#include "KxExampleSupport.h"

#include <KxDbGeologySampleLine.h>
#include <KxDbGeologySection.h>
#include <KxDbGeologySectionView.h>
#include <KxDbGeologySectionViewBandSet.h>
#include <KxDbGeologySectionViewStyle.h>
#include <KxDbGeologyViewLabel.h>
#include <KxGoObjectsApp.h>
#include <KxRsGeologySectionViewLabelSet.h>
#include <appearance/KxDbTreeNode.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The "Стандартный" entry of a geology style folder, null without one.
ZcDbObjectId GvExStandard(ZcDbDatabase* db, int styleType) {
  const ZcDbObjectId folder = kxgoGetApp()->m_styleManager.styleRoot(styleType, db);
  KxDbTreeNode* node = nullptr;
  if (zcdbOpenObject(node, folder, ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId::kNull;
  const ZcDbObjectId id = node->at(CString(L"Стандартный"));
  node->close();
  return id;
}

ZcDbObjectId GvExAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  ZcDbBlockTableRecord* space = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  // The table is closed before this result is tested, so it does not stay open when model space
  // cannot be opened.
  const Zcad::ErrorStatus es = table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  if (es != Zcad::eOk) return id;
  // Appending fills in the id but leaves the entity open, so it is closed below. After that the
  // caller's pointer must not be used; work goes on through the returned id.
  space->appendZcDbEntity(id, entity);
  space->close();
  entity->close();
  return id;
}

void GvExPrint(const ZcDbObjectId& viewId) {
  KxDbGeologySectionView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOGEOVIEW: the view does not open.");
    return;
  }
  Say(L"Geology section view: stations " + Fixed(view->startStation()) + L" to " + Fixed(view->endStation()) +
      L", elevations " + Fixed(view->startElevation()) + L" to " + Fixed(view->endElevation()) + L", scales " +
      Fixed(view->scaleHorizontal(), 3) + L" and " + Fixed(view->scaleVertical(), 3));
  Say(L"  bands: " + std::to_wstring(view->bandSet().bandTopCount()) + L" top, " +
      std::to_wstring(view->bandSet().bandBottomCount()) + L" bottom; faults: " + std::to_wstring(view->faultCount()) +
      L"; labels: " + std::to_wstring(view->labelSet().count()));
  for (int i = 0; i < view->faultCount(); ++i)
    Say(L"  fault at " + Fixed(view->faultAt(i).x) + L", elevation " + Fixed(view->faultAt(i).y));
  ZcGePoint2d lo, hi;
  view->acadBoundFull().getMinMaxPoints(lo, hi);
  Say(L"  full bound y " + Fixed(lo.y) + L" to " + Fixed(hi.y));
  for (int i = 0; i < view->labelSet().count(); ++i) {
    KxDbGeologyViewLabel* label = nullptr;
    // A label that does not open is skipped, so fewer label lines may follow than the count
    // printed above.
    if (zcdbOpenObject(label, view->labelSet().at(i), ZcDb::kForRead) != Zcad::eOk) continue;
    Say(L"  label at station " + Fixed(label->placement().station()) + L", elevation " +
        Fixed(label->placement().elevation()));
    label->close();
  }
  view->close();
}

}  // namespace

void GeologyViewCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId lineId = kxexample::FirstInModelSpace(db, KxDbGeologySampleLine::desc());
  if (lineId.isNull()) {
    Say(L"KXDEMOGEOVIEW: the drawing has no section line.");
    return;
  }
  // The line's own geological section: the one whose source data is the
  // line's (the drawing may also hold a section along the alignment).
  ZcDbObjectId lineDataId;
  KxDbGeologySampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) == Zcad::eOk) {
    lineDataId = line->geologyExtendedDataId();
    line->close();
  }
  ZcDbObjectId sectionId;
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbGeologySection::desc(), 0)) {
    KxDbGeologySection* section = nullptr;
    if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // Two null ids compare equal, so without the null test a line with no source data would match
    // a section that has none either.
    const bool ofLine = !lineDataId.isNull() && section->geologyExtendedDataId() == lineDataId;
    section->close();
    if (ofLine) {
      sectionId = id;
      break;
    }
  }
  auto* view = new KxDbGeologySectionView();
  view->setDatabaseDefaults(db);
  view->setName(CString(L"Окно разреза I-II"));
  view->setSampleLineId(lineId);
  // Without a matching section the view is still made, tied to the sample line alone.
  if (!sectionId.isNull()) view->setSectionId(sectionId);
  view->setStyleId(GvExStandard(db, 71));
  view->setStationElevation(0, 130, 200, 160);
  view->setScale(1.0, 2.0);
  view->setPosition(ZcGePoint3d(0, -400, 0));
  view->faultNew(120, 145);
  view->bandSet().createDefault();
  const ZcDbObjectId viewId = GvExAppend(db, view);
  // GvExAppend closed the view, so it is reopened through its id for the changes that follow.
  KxDbGeologySectionView* open = nullptr;
  if (zcdbOpenObject(open, viewId, ZcDb::kForWrite) != Zcad::eOk) return;
  open->updateReferences();
  // The label is built with the view's id, so the view must already be in the database.
  auto* label = new KxDbGeologyViewLabel(GvExStandard(db, 73), ZcDbObjectId::kNull, ZcGePoint2d(40, 145), viewId);
  label->setDatabaseDefaults(db);
  const ZcDbObjectId labelId = GvExAppend(db, label);
  // The label is an entity of its own, and the report reaches it only through this set.
  open->labelSet().append(labelId);
  // The label dragged by its grip 10 drawing units right and 4 down.
  const ZcDbFullSubentPath path(viewId, ZcDb::kClassSubentType, -1);
  ZcDbGripDataPtrArray grips;
  open->getGripPointsAtSubentPath(path, grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  ZcDbVoidPtrArray data;
  // The move takes the application data of the grips, not the grip objects, so it is collected
  // from each grip first.
  for (ZcDbGripData* grip : grips) data.append(grip->appData());
  open->moveGripPointsAtSubentPaths(ZcDbFullSubentPathArray{path}, data, ZcGeVector3d(10, -4, 0), 0);
  // The view is told that its grips are going away before they are freed. The query left the grip
  // objects to the caller, and their data is needed until the move is done, so deleting them comes
  // last.
  open->subentGripStatus(ZcDb::kGripsToBeDeleted, path);
  open->gsMarkerRemoveAll();
  for (ZcDbGripData* grip : grips) delete grip;
  open->close();
  GvExPrint(viewId);
}

void GeologyViewCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId viewId = kxexample::FirstInModelSpace(db, KxDbGeologySectionView::desc());
  if (viewId.isNull()) {
    Say(L"KXDEMOGEOVIEWCHECK: the drawing has no geology section view.");
    return;
  }
  GvExPrint(viewId);
}
