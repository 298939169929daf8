// KXDEMOCORRIDORLINES: the corridor of the design-sections drawing. The
// first alignment gets corridor data (its first profile) with one interval
// of the assembly "Дорога с откосами" from the first to the last station of
// its design sections, stepped every 10 m, so that in-memory sections are
// calculated between them. A surface description "Верх" (link code "Top",
// point code "ETW", implicit stations used) gives the characteristic lines,
// one line across each section and the contour (to the interval's ends);
// a slope description "Откос" draws the right slope from its hinge to its
// daylight with strokes on the description's layer. KXDEMOCORRIDORLINESCHECK
// prints the same from the drawing and counts what is on the layer.
#include "KxExampleCorridorLines.h"
#include "KxExampleSupport.h"

#include <KxCrExports.h>
#include <KxCrHooks.h>
#include <KxDbAlignment.h>
#include <KxDbAssembly.h>
#include <KxDbCorridorData.h>
#include <KxDbCorridorElementStyles.h>
#include <KxDbRedSection.h>
#include <KxDbSampleLine.h>
#include <appearance/KxStDrawing.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <dbent/Polyline3d.h>
#include <toolkit/KxUtDatabase.h>

#include <algorithm>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// Matched against the assembly names in the drawing, so it must equal the name there character for
// character.
const wchar_t* const kClnAssembly = L"Дорога с откосами";

std::wstring ClnPoint(const ZcGePoint3d& p) {
  return L"(" + Fixed(p.x, 2) + L", " + Fixed(p.y, 2) + L", " + Fixed(p.z, 3) + L")";
}

// The corridor data of the first alignment, open for read or write; null
// (and `alignmentId` set) when there is none.
KxDbCorridorData* ClnOpenData(ZcDbDatabase* db, ZcDbObjectId& alignmentId, ZcDb::OpenMode mode) {
  alignmentId = kxexample::FirstInModelSpace(db, KxDbAlignment::desc());
  KxDbAlignment* alignment = nullptr;
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  // Just the id is kept, so the alignment is closed again before the data is opened and the caller
  // has one object to close.
  const ZcDbObjectId dataId = alignment->corridorDataId();
  alignment->close();
  KxDbCorridorData* data = nullptr;
  // A null id is ruled out before the open is tried; both cases give null to the caller.
  if (dataId.isNull() || zcdbOpenObject(data, dataId, mode) != Zcad::eOk) return nullptr;
  return data;
}

// The layer the slope description draws on: its name and the slope style's
// prefix.
CString ClnSlopeLayer(ZcDbDatabase* db, const KxRsCorridorSlopeDescription* slope) {
  // A description without a style of its own falls back to the standard slope style. If that
  // cannot be opened either, the layer name is the description's name without a prefix. Despite
  // being called a prefix, the style's text is added after the name.
  ZcDbObjectId styleId = slope->styleId();
  if (styleId.isNull()) styleId = kxcr::styleInNode(KxCr::kStyleObjectSlope, L"Стандартный", db);
  KxDbCorridorSlopeStyle* style = nullptr;
  if (zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk) return slope->name();
  const CString name = slope->name() + style->layerNamePrefix();
  style->close();
  return name;
}

// Reports from an open object and leaves closing it to the caller. Lines and contours are computed
// afresh from the data, while the slope figures are counted from entities already in the drawing,
// so the slope part depends on drawSlope having run before.
void ClnPrint(ZcDbDatabase* db, const KxDbCorridorData* data) {
  ZcArray<int> numbers;
  for (int i = 0; i < data->intervalCount(); ++i) {
    const KxRsCorridorInterval* interval = data->intervalAt(i);
    numbers.append(static_cast<int>(interval->number()));
    // Stays "none" when the interval has no assembly that can be opened.
    std::wstring assembly = L"none";
    KxDbAssembly* a = nullptr;
    if (zcdbOpenObject(a, interval->assemblyId(), ZcDb::kForRead) == Zcad::eOk) {
      assembly = L"\"" + std::wstring(a->name().GetString()) + L"\"";
      a->close();
    }
    Say(L"  interval " + std::to_wstring(interval->number()) + L": " + Fixed(interval->stationStart()) + L" to " +
        Fixed(interval->stationEnd()) + L", assembly " + assembly + L".");
  }
  std::wstring stations = L"  implicit stations:";
  for (double s : data->implicitStations(numbers)) stations += L" " + Fixed(s);
  Say(stations + L".");

  for (int i = 0; i < data->surfaceDescriptionsCount(); ++i) {
    const KxRsCorridorSurfaceDescription* d = data->surfaceDescriptionAt(i);
    // The array receives pointers to point lists that this function must delete. It is used for
    // two calls, so the lists of the first are freed before the second fills it.
    ZcArray<ZcArray<ZcGePoint3d>*> lines;
    d->createCharacteristicLines(lines);
    int points = 0, longest = 0, single = 0;
    for (const auto* l : lines) {
      points += l->length();
      longest = std::max(longest, l->length());
      // A line of one point joins nothing, so these are counted apart. For lines of 5, 5 and 1
      // points the report gives 3 lines, 11 points, the longest of 5 and 1 of one point.
      if (l->length() == 1) ++single;
    }
    Say(L"  surface description \"" + std::wstring(d->name().GetString()) + L"\": " +
        std::to_wstring(lines.length()) + L" characteristic lines, " + std::to_wstring(points) +
        L" points, the longest of " + std::to_wstring(longest) + L", " + std::to_wstring(single) +
        L" of one point.");
    for (auto* l : lines) delete l;
    // Drops the pointers just deleted; otherwise the next loops would read and delete them again.
    lines.removeAll();
    d->createLinesByLinkCodes(lines);
    std::wstring across = L"    lines across the sections: " + std::to_wstring(lines.length()) + L", points";
    for (const auto* l : lines) across += L" " + std::to_wstring(l->length());
    Say(across + L".");
    for (auto* l : lines) delete l;
    // These two hold the points by value, so nothing has to be deleted after them.
    ZcArray<ZcGePoint3d> most, least;
    d->getCorridorContour(most, least, 1);
    Say(L"    contour: " + std::to_wstring(most.length()) + L" and " + std::to_wstring(least.length()) + L" points.");
    // Points are printed in pairs up to the shorter side: with 5 and 4 points, 4 lines follow. The
    // counts above still show the full lengths.
    for (int k = 0; k < most.length() && k < least.length(); ++k)
      Say(L"      " + ClnPoint(most[k]) + L"  " + ClnPoint(least[k]));
  }

  for (int i = 0; i < data->slopeDescriptionsCount(); ++i) {
    const KxRsCorridorSlopeDescription* d = data->slopeDescriptionAt(i);
    const CString layer = ClnSlopeLayer(db, d);
    ZcDbObjectId layerId;
    int polylines = 0, strokes = 0;
    // If the layer does not exist, both counts stay 0 and the line is still printed.
    if (kxdbGetLayerIdFromString(layer, layerId) == Zcad::eOk) {
      kxexample::EachModelEntity(db, [&](ZcDbEntity* e) {
        if (e->layerId() != layerId) return;
        // Entities of other kinds on the layer are left out of both counts, so their sum can be
        // below the total that the drawing command reports.
        if (e->isKindOf(ZcDb3dPolyline::desc())) ++polylines;
        else if (e->isKindOf(ZcDbLine::desc())) ++strokes;
      });
    }
    Say(L"  slope description \"" + std::wstring(d->name().GetString()) + L"\": layer \"" +
        std::wstring(layer.GetString()) + L"\" holds " + std::to_wstring(polylines) + L" edge polylines and " +
        std::to_wstring(strokes) + L" strokes.");
  }
}

}  // namespace

// Works in a fixed order: remove the old corridor data, find the profile, assembly and station
// range, fill a new object in memory, add it to model space, link it to the alignment, and then
// draw the slope and print. Until the object is added, a failure has to delete it here.
void CorridorLinesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  ZcDbObjectId alignmentId;
  KxDbAlignment* alignment = nullptr;
  // Opening the drawing gave the alignment corridor data with intervals
  // built from its design sections: listed, then replaced by the demo's own.
  if (KxDbCorridorData* existing = ClnOpenData(db, alignmentId, ZcDb::kForWrite)) {
    std::wstring text = L"KXDEMOCORRIDORLINES: corridor data made when the drawing opened: " +
                        std::to_wstring(existing->intervalCount()) + L" interval(s)";
    for (int i = 0; i < existing->intervalCount(); ++i)
      text += L" " + kxexample::Fixed(existing->intervalAt(i)->stationStart(), 2) + L"-" +
              kxexample::Fixed(existing->intervalAt(i)->stationEnd(), 2);
    Say(text + L"; replaced.");
    // The old object is erased and the alignment's link cleared as well, so that the alignment
    // does not go on pointing at an erased entity if a later step returns early.
    existing->erase();
    existing->close();
    if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
      alignment->setCorridorDataId(ZcDbObjectId::kNull);
      alignment->close();
    }
  }
  // ClnOpenData sets alignmentId even when it returns null, so this works whether or not there was
  // old data.
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) != Zcad::eOk) {
    Say(L"KXDEMOCORRIDORLINES: no alignment.");
    return;
  }
  // Without a profile the id stays null, and the common test below ends the command.
  const ZcDbObjectId profileId = alignment->profileCount() > 0 ? alignment->profileAt(0) : ZcDbObjectId();
  alignment->close();

  // The design sections of the assembly: their stations bound the interval.
  ZcDbObjectId assemblyId;
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbAssembly::desc())) {
    KxDbAssembly* a = nullptr;
    if (zcdbOpenObject(a, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // There is no break, so if several assemblies carry the name, the last one found is used.
    if (a->name() == kClnAssembly) assemblyId = id;
    a->close();
  }
  // Start values beyond any real station, so the first section found replaces both. With no
  // section, first stays above last and the test below fails.
  double first = 1e300, last = -1e300;
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbRedSection::desc())) {
    KxDbRedSection* section = nullptr;
    if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // Both values are read before the section is closed, since the pointer may not be used after
    // that.
    const ZcDbObjectId lineId = section->sampleLineId();
    const bool ours = section->assemblyId() == assemblyId;
    section->close();
    KxDbSampleLine* line = nullptr;
    // Testing ours first means that the sample line of another assembly's section is not opened,
    // so the continue leaves nothing open.
    if (!ours || zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) continue;
    first = std::min(first, line->station());
    last = std::max(last, line->station());
    line->close();
  }
  // One section is not enough: at station 20 it gives first = last = 20 and an interval of no
  // length. The negated comparison covers this and the case of no sections.
  if (assemblyId.isNull() || profileId.isNull() || !(first < last)) {
    Say(L"KXDEMOCORRIDORLINES: no design sections of the assembly to walk.");
    return;
  }

  auto* data = new KxDbCorridorData(alignmentId, 0);
  data->setDatabaseDefaults(db);
  // The corridor data carries its alignment's project, number and layer, as
  // the corridors module gives them at every load of the drawing.
  if (KxDbAlignment* alignment = nullptr; zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead) == Zcad::eOk) {
    // This alignment hides the outer variable of the same name, whose object is closed by now.
    data->setProjectGUID(alignment->projectGUID());
    data->setHasProject(alignment->hasProject());
    data->setNumber(alignment->number());
    data->setLayer(alignment->layerId(), true);
    alignment->close();
  }
  data->setProfileId(profileId);
  KxRsCorridorInterval* interval = data->appendInterval();
  if (interval == nullptr) {
    // The object is not in the database yet, so it is deleted, not closed.
    delete data;
    Say(L"KXDEMOCORRIDORLINES: the interval was not made.");
    return;
  }
  // With sections at 0 and 40, for example, the interval runs from 0 to 40, and the steps of 10
  // set below put stations at 10, 20 and 30 between them.
  interval->setStationStart(first);
  interval->setStationEnd(last);
  interval->setAssemblyId(assemblyId);
  KxRsCorridorIntervalSampleData& sampling = interval->intervalSampleData();
  sampling.setTangentStep(10.0);
  sampling.setCurveStep(10.0);
  sampling.setSpiralStep(10.0);
  sampling.setVerticalCurveStep(10.0);
  // The sources of extra stations are switched off one by one, so that geometry points, PVIs and
  // targets do not add to the regular 10 m stations.
  sampling.setUsePlanGeomPoints(0);
  sampling.setUseProfileGeomPoints(0);
  sampling.setUsePVIPoints(0);
  sampling.setUseHorisontalTargetGeomPoints(0);
  sampling.setUseVerticalTargetGeomPoints(0);
  // The descriptions refer to the interval by this number, not by its index.
  const int number = static_cast<int>(interval->number());

  KxRsCorridorSurfaceDescription* surface = data->surfaceDescriptionAt(data->createSurfaceDescription());
  surface->setName(L"Верх");
  KxCrSelectedCode top;
  top.code = L"Top";
  top.codeType = KxCrSelectedCode::kLinkCode;
  KxCrSelectedCode edge;
  edge.code = L"ETW";
  edge.codeType = KxCrSelectedCode::kPointCode;
  surface->appendCode(top);
  surface->appendCode(edge);
  // The second argument turns on the implicit stations for this interval, which CdxPrint in the
  // other example shows as a plus sign.
  surface->addInterval(number, 1);

  KxRsCorridorSlopeDescription* slope = data->slopeDescriptionAt(data->createSlopeDescription());
  slope->setName(L"Откос");
  // Limits the slope to the right side, so the left one is not drawn.
  slope->setDirectionType(KxRsCorridorSlopeDescription::kDirectionRight);
  slope->appendSlopeCodeMin(L"Hinge");
  slope->appendSlopeCodeMax(L"Daylight");
  slope->addInterval(number, 1);

  ZcDbBlockTable* table = nullptr;
  ZcDbObjectId dataId;
  // dataId stays null if the block table or model space cannot be opened, and is reset if the
  // append fails, so one test below covers all three failures.
  if (db->getBlockTable(table, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbBlockTableRecord* space = nullptr;
    if (table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) == Zcad::eOk) {
      if (space->appendZcDbEntity(dataId, data) != Zcad::eOk) dataId = ZcDbObjectId();
      space->close();
    }
    table->close();
  }
  if (dataId.isNull()) {
    delete data;
    Say(L"KXDEMOCORRIDORLINES: the corridor data was not added.");
    return;
  }
  // From here on the database owns the object, so it is closed and later reopened by id, no longer
  // deleted.
  data->close();
  if (zcdbOpenObject(alignment, alignmentId, ZcDb::kForWrite) == Zcad::eOk) {
    alignment->setCorridorDataId(dataId);
    alignment->close();
  }

  KxDbCorridorData* open = nullptr;
  if (zcdbOpenObject(open, dataId, ZcDb::kForRead) != Zcad::eOk) return;
  // Index 0 is the one slope description made above.
  const KxRsCorridorSlopeDescription* drawn = open->slopeDescriptionAt(0);
  drawn->drawSlope();
  // The entities the slope drew: all of its layer, which it made or cleared.
  int made = 0;
  ZcDbObjectId slopeLayerId;
  if (kxdbGetLayerIdFromString(ClnSlopeLayer(db, drawn), slopeLayerId) == Zcad::eOk)
    kxexample::EachModelEntity(db, [&](ZcDbEntity* e) { made += e->layerId() == slopeLayerId ? 1 : 0; });
  Say(L"KXDEMOCORRIDORLINES: corridor data of the alignment, output scale " + Fixed(kxstOutputScale(db)) +
      L", the slope drew " + std::to_wstring(made) + L" entities.");
  // Comes after drawSlope, because ClnPrint counts the polylines and strokes that the slope has
  // put on its layer.
  ClnPrint(db, open);
  open->close();
}

// Opens the data for read and does not call drawSlope, so the counts show what the drawing already
// holds.
void CorridorLinesCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  if (db == nullptr) return;
  ZcDbObjectId alignmentId;
  KxDbCorridorData* data = ClnOpenData(db, alignmentId, ZcDb::kForRead);
  if (data == nullptr) {
    Say(L"KXDEMOCORRIDORLINESCHECK: the alignment has no corridor data.");
    return;
  }
  Say(L"KXDEMOCORRIDORLINESCHECK: corridor data of the alignment.");
  ClnPrint(db, data);
  data->close();
}
