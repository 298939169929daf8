// The design profile edited through its grips, snapped to, raised with an
// offset profile following it, and the drawing's default label styles.
#include "KxExampleProfileEdit.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileView.h>
#include <KxPfObjectsApp.h>
#include <KxPfViewMapping.h>

#include <appearance/KxDbLabelStyle.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Dimension.h>
#include <dbent/GripData.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtDatabase.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::ModelSpaceEntities;
using kxexample::Percent;
using kxexample::Say;

// The design profile: the first with a comparison profile.
ZcDbObjectId ExEditDesign(ZcDbDatabase* db) {
  // Each profile is closed before its answer is used, so the function returns with nothing left
  // open and the caller can open the id in the mode it needs.
  for (const ZcDbObjectId& id : ModelSpaceEntities(db, KxDbProfile::desc())) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const bool design = !profile->profileOtherId().isNull();
    profile->close();
    if (design) return id;
  }
  return ZcDbObjectId::kNull;
}

// Lists the PVI elevations in profile order with single spaces between them. The profile must be
// open; one without PVIs gives an empty text.
std::wstring ExEditElevations(const KxDbProfile* profile) {
  std::wstring out;
  for (int i = 0; i < profile->pviCount(); ++i)
    out += (i == 0 ? L"" : L" ") + Fixed(profile->pviAt(i)->elevation());
  return out;
}

// Prints the design and the offset profiles linked to it. The design must be closed for writing by
// the caller, and it needs at least three PVIs, since the grades are read at index 2.
void ExEditDescribe(const ZcDbObjectId& designId) {
  KxDbProfile* design = nullptr;
  if (zcdbOpenObject(design, designId, ZcDb::kForRead) != Zcad::eOk) return;
  Say(L"Edited profile: PVI elevations " + ExEditElevations(design) + L"; grades " +
      Percent(design->pviAt(2)->gradeIn(0)) + L" and " + Percent(design->pviAt(2)->gradeOut(0)) + L" at PVI 2.");
  for (int i = 0; i < design->profileOffsetCount(); ++i) {
    KxDbProfile* offset = nullptr;
    if (zcdbOpenObject(offset, design->profileOffsetAt(i), ZcDb::kForRead) != Zcad::eOk) continue;
    // The middle station of the design, 300 for a profile from 0 to 600. Both elevations are taken
    // there, so for the offset profile made by the command a difference of 0.500 means it has
    // followed the design.
    const double s = 0.5 * (design->startStation() + design->endStation());
    Say(L"Offset profile: " + std::to_wstring(offset->pviCount()) + L" PVIs, " +
        Fixed(offset->elevationAt(s) - design->elevationAt(s), 3) + L" above the design at station " + Fixed(s) +
        L".");
    offset->close();
  }
  design->close();
}

}  // namespace

// Runs in a fixed order: grips and snaps are read with the design open for read, the grips are
// then used for a drag and a typed grade, and they are freed before the offset profile is made.
// The design is closed between the steps and opened again by id, because the dimension callback
// and the describing function work from the id. A missing grip skips the edits but not the rest.
void ProfileEditCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId designId = ExEditDesign(db);
  KxDbProfile* design = nullptr;
  if (designId.isNull() || zcdbOpenObject(design, designId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEEDIT: the drawing holds no design profile.");
    return;
  }
  // The grips, counted by kind.
  ZcDbGripDataPtrArray grips;
  const Zcad::ErrorStatus es = design->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0);
  int byKind[7] = {};
  // The kind stored in the grip's own data is the index into the array, so kinds must stay within
  // 0 to 6. Kinds 2 to 5 are summed as curve grips in the message.
  for (ZcDbGripData* grip : grips) ++byKind[static_cast<KxPf::ProfileGripData*>(grip->appData())->kind];
  Say(L"Profile grips (" + std::wstring(es == Zcad::eOk ? L"all views" : L"refused") + L"): " +
      std::to_wstring(grips.length()) + L", of them " + std::to_wstring(byKind[0]) + L" at PVIs, " +
      std::to_wstring(byKind[1]) + L" at tangent middles, " +
      std::to_wstring(byKind[2] + byKind[3] + byKind[4] + byKind[5]) + L" on curves, " + std::to_wstring(byKind[6]) +
      L" at asymmetric junctions.");
  // The snap test and the drag below both work in the profile's first view, the one with index 0.
  const ZcDbObjectId viewId = design->viewIdAt(0);
  // Node snap in the first view.
  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  // A PVI position is a station and an elevation; the mapping turns it into the drawing point
  // where the view shows it, which is what the snap call takes.
  const ZcGePoint3d pick = kxpfGetAcadPoint(design->pviAt(1)->position(), viewId);
  design->getOsnapPoints(ZcDb::kOsModeNode, 1, pick, pick, ZcGeMatrix3d::kIdentity, snaps, geomIds);
  Say(L"Node snap near PVI 1: " + std::to_wstring(snaps.length()) + L" points.");
  design->close();

  // PVI 1 dragged 1 m up; a grade of -1 % typed into PVI 2's incoming
  // dimension. The host frees the dimensions and the grips afterwards.
  ZcDbGripData* pviGrip = nullptr;
  ZcDbGripData* nextGrip = nullptr;
  for (ZcDbGripData* grip : grips) {
    const auto* record = static_cast<KxPf::ProfileGripData*>(grip->appData());
    // The view index is tested too, because a profile shown in two views can have a grip for the
    // same PVI in each.
    if (record->kind == KxPf::kGripPVI && record->viewIndex == 0 && record->pviIndex == 1) pviGrip = grip;
    if (record->kind == KxPf::kGripPVI && record->viewIndex == 0 && record->pviIndex == 2) nextGrip = grip;
  }
  ZcDbDimDataPtrArray dims;
  if (pviGrip != nullptr && nextGrip != nullptr &&
      zcdbOpenObject(design, designId, ZcDb::kForWrite) == Zcad::eOk) {
    ZcDbVoidPtrArray records;
    records.append(pviGrip->appData());
    // The move is 0 along the stations and 1 up in profile units. It is converted through the
    // view, since the grip call expects a drawing vector.
    const Zcad::ErrorStatus moved =
        design->moveGripPointsAt(records, kxpfGetAcadVector(ZcGeVector2d(0.0, 1.0), viewId), 0);
    design->close();
    // The callback gets the design's id, so the design is closed first and opened again for the
    // typed value. It fills dims, which may stay empty; the edit then does not happen.
    nextGrip->hotGripDimensionFunc()(nextGrip, designId, 1.0, dims);
    if (!dims.isEmpty() && zcdbOpenObject(design, designId, ZcDb::kForWrite) == Zcad::eOk) {
      Say(L"PVI 1 dragged 1 m up: " + std::wstring(moved == Zcad::eOk ? L"done" : L"refused") +
          L"; PVI 2's incoming grade dimension shows " + dims[0]->dimension()->dimensionTextConst() + L".");
      // The grade is a ratio, so -1 % is passed as -0.01. The setter changes the profile through
      // the pointer given, hence the open for write above.
      dims[0]->dimSetFunc()(dims[0], design, -0.01, ZcGeVector3d(0, 0, 0));
      design->close();
    }
  }
  // The dimension is a separate object and is freed first, while the record that points to it
  // still exists.
  for (ZcDbDimData* d : dims) {
    delete d->dimension();
    delete d;
  }
  // Comes after the last use of pviGrip, nextGrip and their data, which all point into this array.
  kxp::DeleteGripDataArray(grips);
  // The profile is told that the dimensions and grips are gone, in the order in which they were
  // freed.
  if (zcdbOpenObject(design, designId, ZcDb::kForWrite) == Zcad::eOk) {
    design->gripStatus(ZcDb::kDimDataToBeDeleted);
    design->gripStatus(ZcDb::kGripsToBeDeleted);
    design->close();
  }

  // An offset profile 0.5 m above the design; the reactor recalculates it
  // when the design is raised by 0.25 m.
  auto* offset = new KxDbProfile();
  offset->setName(CString(L"Смещённый профиль"));
  offset->setProfileType(KxPf::kProfileOffset);
  offset->setProfileSourceId(designId);
  offset->setOffset(0.5);
  // Limits far beyond the profile's stations, so the offset applies along its whole length.
  offset->setOffsetStartStation(-1e20);
  offset->setOffsetEndStation(1e20);
  ZcDbObjectId offsetId;
  if (kxdbAppendEntityWithID(offset, offsetId, 1) != Zcad::eOk) {
    delete offset;
    Say(L"KXDEMOPROFILEEDIT: cannot add the offset profile.");
    return;
  }
  offset->close();
  if (zcdbOpenObject(design, designId, ZcDb::kForWrite) == Zcad::eOk) {
    // The offset profile is linked before the design is raised, so that the change finds it in the
    // list. A design at 100 with its offset at 100.5 should thus read 100.25 and 100.75, still 0.5
    // apart.
    design->profileOffsetAppend(offsetId);
    design->changeElevation(0.25, 1, design->startStation(), design->endStation());
    design->close();
  }
  ExEditDescribe(designId);

  // The default label styles of the drawing.
  std::wstring counts;
  for (int kind : {32, 33, 34, 35, 36, 37, 38, 81, 82}) {
    KxDbLabelStyle* style = nullptr;
    const ZcDbObjectId id = kxpfStyleManager()->styleStandard(static_cast<KxPf::StyleType>(kind), db);
    // A kind whose style does not open is left out of the text, so the list may be shorter than
    // the list of kinds.
    if (zcdbOpenObject(style, id, ZcDb::kForRead) != Zcad::eOk) continue;
    counts += (counts.empty() ? L"" : L", ") + std::to_wstring(kind) + L": " +
              std::to_wstring(style->layout().count());
    style->close();
  }
  Say(L"Default label styles (components): " + counts + L".");
}

// Finds the design by the same rule as the edit command and prints it without changing anything.
void ProfileEditCheckCommand() {
  const ZcDbObjectId designId = ExEditDesign(zcdbHostApplicationServices()->workingDatabase());
  if (designId.isNull()) {
    Say(L"KXDEMOPROFILEEDITCHECK: the drawing holds no design profile.");
    return;
  }
  ExEditDescribe(designId);
}
