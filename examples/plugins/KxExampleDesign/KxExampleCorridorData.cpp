// KXDEMOCORRIDORDATA: an alignment of a 60 m tangent, a 30 m curve of
// radius 100 and a 40 m tangent; a profile with PVIs at 0, 50 and 130 and a
// 30 m parabolic curve at 50. Its corridor data gets one interval over the
// alignment (tangent step 25, curve step 10, vertical curve step 10, PVI
// stations, an additional station 55 "мост") split at 60 (the station
// stays with the first half); a surface
// description "Верх" over both intervals with implicit stations and a slope
// description "Откос". KXDEMOCORRIDORDATACHECK finds the corridor data
// through the alignment and prints the same lines.
#include "KxExampleCorridorData.h"
#include "KxExampleSupport.h"

#include <KxCrExports.h>
#include <KxCrObjectManager.h>
#include <KxCrStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbCorridorData.h>
#include <KxDbProfile.h>
#include <KxRsProfilePVI.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/HostApplicationServices.h>

#include <cmath>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Takes over the entity: on success it is in the database and closed, on failure it is deleted and
// a null id comes back. Either way the caller's pointer must not be used afterwards, so whatever
// is needed from the object has to be read before the call.
ZcDbObjectId CdxAppend(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId id;
  if (db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return id;
  }
  ZcDbBlockTableRecord* space = nullptr;
  // The result of getAt is not tested here because space stays null when it fails, and the test
  // below then deletes the entity.
  table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite);
  table->close();
  if (space == nullptr || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    if (space != nullptr) space->close();
    delete entity;
    return ZcDbObjectId();
  }
  space->close();
  entity->close();
  return id;
}

std::wstring CdxText(const CString& text) { return std::wstring(text.GetString()); }

// The number the next interval made would take: what an interval made on a
// copy (which copies the counter) is given.
unsigned long CdxNextNumber(const KxDbCorridorData* data) {
  // The trial interval goes away with this local copy, so the real data keeps its intervals and
  // its counter. With no interval there is nothing to insert after, hence the append; 1 is
  // returned if no interval is made.
  KxDbCorridorData copy(*data);
  const KxRsCorridorInterval* made = copy.intervalCount() > 0 ? copy.insertIntervalAfter(0) : copy.appendInterval();
  return made != nullptr ? made->number() : 1;
}

// Serves both commands: one passes the object still in memory, the other the one opened from the
// drawing, so the two outputs can be compared line by line. It changes nothing in the data and
// leaves closing or appending it to the caller.
void CdxPrint(const KxDbCorridorData* data) {
  Say(L"Corridor data: " + std::to_wstring(data->intervalCount()) + L" intervals, next number " +
      std::to_wstring(CdxNextNumber(data)) + L".");
  // Holds interval numbers, not indexes, because implicitStations is asked by number.
  ZcArray<int> numbers;
  for (int i = 0; i < data->intervalCount(); ++i) {
    const KxRsCorridorInterval* interval = data->intervalAt(i);
    const KxRsCorridorIntervalSampleData& s = interval->intervalSampleData();
    numbers.append(static_cast<int>(interval->number()));
    std::wstring line = L"Interval " + std::to_wstring(interval->number()) + L" \"" + CdxText(interval->name()) +
                        L"\": " + Fixed(interval->stationStart()) + L" to " + Fixed(interval->stationEnd()) +
                        L", steps " + Fixed(s.tangentStep()) + L" / " + Fixed(s.curveStep()) + L" / " +
                        Fixed(s.vericalCurveStep()) + L", additional";
    for (int k = 0; k < s.additionalStaionCount(); ++k)
      line += L" " + Fixed(s.additionalStation(k)) + L" \"" + CdxText(s.additionalStationDesctription(k)) + L"\"";
    Say(line + L".");
  }
  std::wstring stations = L"Implicit stations:";
  for (double s : data->implicitStations(numbers)) stations += L" " + Fixed(s);
  Say(stations + L".");
  for (int i = 0; i < data->surfaceDescriptionsCount(); ++i) {
    const KxRsCorridorSurfaceDescription* d = data->surfaceDescriptionAt(i);
    std::wstring line = L"Surface description \"" + CdxText(d->name()) + L"\" (surface \"" +
                        CdxText(kxcrObjectManager()->formatSurfaceName(d)) + L"\"): intervals";
    // A plus sign after a number marks an interval whose implicit stations the description uses:
    // interval 2 with the flag set prints as 2+.
    for (int k = 0; k < d->intervalCount(); ++k)
      line += L" " + std::to_wstring(d->intervalNumberAt(k)) + (d->useImplicitStationsAt(k) ? L"+" : L"");
    line += L", codes";
    for (int k = 0; k < d->numCodes(); ++k)
      line += L" " + CdxText(d->getCodeAt(k).code) + (d->getCodeAt(k).codeType == 1 ? L" (link)" : L" (point)");
    Say(line + L".");
  }
  for (int i = 0; i < data->slopeDescriptionsCount(); ++i) {
    const KxRsCorridorSlopeDescription* d = data->slopeDescriptionAt(i);
    // Of the codes on each edge, just the first is printed.
    Say(L"Slope description \"" + CdxText(d->name()) + L"\": intervals " + std::to_wstring(d->intervalCount()) +
        L", first edge " + CdxText(d->slopeCodeMinAt(0)) + L" #" + std::to_wstring(d->slopeLineNumberMin()) +
        L", second edge " + CdxText(d->slopeCodeMaxAt(0)) + L" #" + std::to_wstring(d->slopeLineNumberMax()) + L".");
  }
}

void CdxPrintFromDrawing(ZcDbDatabase* db) {
  const ZcDbObjectId alignmentId = kxexample::FirstInModelSpace(db, KxDbAlignment::desc());
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDORDATA: the drawing has no alignment.");
    return;
  }
  // The id is copied out so that the alignment can be closed before the corridor data is opened.
  const ZcDbObjectId dataId = alignment->corridorDataId();
  alignment->close();
  KxDbCorridorData* data = nullptr;
  if (zcdbOpenObject(data, dataId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDORDATA: the alignment has no corridor data.");
    return;
  }
  CdxPrint(data);
  data->close();
}

}  // namespace

void CorridorDataCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  auto* alignment = new KxDbAlignment();
  KxRsAlignmentPlan& plan = alignment->plan();
  plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(60, 0)));
  // From the centre (60, 100) with radius 100, the angle -pi/2 gives the point (60, 0), where the
  // first tangent ends. A turn of 30 / 100 = 0.3 radians makes the arc 30 m long. The heading at
  // the start is 0, so at the end it is 0.3, which is why turn also serves as the direction of the
  // last tangent.
  const double start = -M_PI / 2.0, turn = 30.0 / 100.0;
  plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(60, 100), 100.0, start, start + turn, 0));
  // Taken from the plan, not typed in, so that the last tangent starts where the arc ends, at
  // about (89.55, 4.47).
  const ZcGePoint2d end = plan.endPoint();
  plan.append(new KxRsPlanEntityTangent(end, end + ZcGeVector2d(std::cos(turn), std::sin(turn)) * 40.0));
  alignment->updateInfoPI(0);
  alignment->setName(L"Ось коридора");
  const ZcDbObjectId alignmentId = CdxAppend(db, alignment);

  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 100.0);
  profile->pviAppend(50.0, 102.0);
  // The last PVI is at the end of the alignment: 60 + 30 + 40 = 130.
  profile->pviAppend(130.0, 101.0);
  // Index 1 is the PVI at 50, where the grade changes from 4 % (2 m in 50 m) to -1.25 % (-1 m in
  // 80 m). The 30 m curve reaches 15 m to each side, from 35 to 65, so the break at 60 falls
  // inside it.
  profile->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 30.0, 0);
  const ZcDbObjectId profileId = CdxAppend(db, profile);

  auto* data = new KxDbCorridorData(alignmentId, 0);
  data->setProfileId(profileId);
  KxRsCorridorInterval* interval = data->appendInterval();
  if (interval != nullptr) {
    // A reference into the interval, so the setters act on the data directly. The tangent step is
    // not set here and keeps its default.
    KxRsCorridorIntervalSampleData& s = interval->intervalSampleData();
    s.setCurveStep(10.0);
    s.setVerticalCurveStep(10.0);
    s.setUsePVIPoints(1);
    s.addAdditionalStaion(55.0, L"мост");
    // Both halves keep the sampling data; each then drops the additional
    // stations outside its own range.
    data->breakInterval(0, 60.0);
    // Station 55 lies within the half that ends at 60 and stays there; the half that begins at 60
    // loses it.
    for (int i = 0; i < data->intervalCount(); ++i)
      data->intervalAt(i)->intervalSampleData().removeOutsideAdditionalStations();
  }
  // createSurfaceDescription returns an index, which is turned into a pointer at once; the slope
  // description below is made the same way.
  KxRsCorridorSurfaceDescription* surface = data->surfaceDescriptionAt(data->createSurfaceDescription());
  surface->setName(L"Верх");
  KxCrSelectedCode top;
  top.code = L"Top";
  top.codeType = KxCrSelectedCode::kLinkCode;
  KxCrSelectedCode edge;
  edge.code = L"ETW";
  surface->appendCode(top);
  surface->appendCode(edge);
  // Goes from the last interval to the first, while the slope description below takes them in
  // forward order. Intervals are passed by number, since their index can differ from it.
  for (int i = data->intervalCount() - 1; i >= 0; --i)
    surface->addInterval(static_cast<int>(data->intervalAt(i)->number()), 1);
  KxRsCorridorSlopeDescription* slope = data->slopeDescriptionAt(data->createSlopeDescription());
  slope->setName(L"Откос");
  slope->appendSlopeCodeMin(L"Hinge");
  slope->appendSlopeCodeMax(L"Daylight");
  slope->setSlopeLineNumberMax(1);
  for (int i = 0; i < data->intervalCount(); ++i) slope->addInterval(static_cast<int>(data->intervalAt(i)->number()), 0);
  // Has to come before CdxAppend, which closes or deletes the object.
  CdxPrint(data);
  const ZcDbObjectId dataId = CdxAppend(db, data);
  KxDbAlignment* open = nullptr;
  // CdxAppend closed the alignment, so it is opened again to store the link. The check command
  // finds the corridor data through this link.
  if (zcdbOpenObject(open, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    open->setCorridorDataId(dataId);
    open->close();
  }
}

void CorridorDataCheckCommand() { CdxPrintFromDrawing(zcdbHostApplicationServices()->workingDatabase()); }

bool kxexample::GiveCorridorData(const ZcDbObjectId& alignmentId) {
  KxCrStyleManager* styles = kxcrStyleManager();
  KxDbAlignment* alignment = nullptr;
  // The style manager is tested first, so when it is missing the alignment is never opened and
  // there is nothing to close.
  if (styles == nullptr || zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) != Zcad::eOk) return false;
  // An alignment that already has corridor data is left as it is and counts as success, so a
  // repeated call adds no second object.
  if (!alignment->corridorDataId().isNull()) {
    alignment->close();
    return true;
  }
  auto* data = new KxDbCorridorData(alignmentId, 0);
  // The fields are copied while the alignment is still open; it stays open for write until the
  // link is set below.
  data->setProjectGUID(alignment->projectGUID());
  data->setHasProject(alignment->hasProject());
  data->setNumber(alignment->number());
  data->setLayer(alignment->layerId(), true);
  data->setCorridorStyleSet(styles->styleStandard(KxCr::kStyleSet, alignment->database()));
  ZcDbObjectId dataId;
  const bool added = kxdbAppendEntityWithID(data, dataId, 1) == Zcad::eOk;
  if (added) {
    data->close();
    // The link is set after the add has succeeded, so the alignment never gets the id of an object
    // that was not added.
    alignment->setCorridorDataId(dataId);
  }
  alignment->close();
  return added;
}
