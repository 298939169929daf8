/*
 * Builds earthwork and pavement materials over the drawing's first sample group and prints their
 * areas and volumes. Two commands each fill a material set, hand it to a compute-materials object
 * and append that through the volumes object manager; the report then reads the resulting sections
 * back from the drawing instead of from the objects just built. The shapes command first gives the
 * sample lines design sections calculated by the catalogue's lane type, since its material is
 * chosen by shape code. It then changes one of those sections and reads the area again. Objects
 * are opened briefly and closed before others that depend on them are opened, with ids carried
 * between the steps.
 */
#include "KxExampleVolumes.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxCrCalculatedState.h>
#include <KxCrParam.h>
#include <KxCrSubassembly.h>
#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbRedSection.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <KxDbVolumeComputeMaterials.h>
#include <KxDbVolumeMaterialSection.h>
#include <KxDbVolumeMaterialSet.h>
#include <KxVlObjectsApp.h>
#include <KxRsAppliedSubassembly.h>

#include <toolkit/KxUtDatabase.h>

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/HostApplicationServices.h>

#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The number of regions of a material section's first polygon list, read
// from its record (the style-entity fields, the version, two ids, then the
// list's count).
int VolRegions(const KxDbVolumeMaterialSection* section) {
  // The count is taken by writing the section's fields to memory and reading them back in the same
  // order up to the count. The reads below therefore have to follow the field order of
  // dwgOutFields; a field added there before the count must be read here too. A failed write or
  // read gives 0.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, section->database());
  if (section->dwgOutFields(&out) != Zcad::eOk) return 0;
  const std::vector<std::uint8_t> bytes = out.buffer();
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, section->database());
  KxDbVolumeMaterialSection scratch;
  // The qualified call reads just the base class's part of the record, which leaves the reader
  // standing at the version number. The scratch object exists only to take these fields.
  scratch.KxDbStyleEntity::dwgInFields(&in);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  ZcDbHardPointerId id;
  // Both ids go into the same variable because their values are not needed, only the reader's
  // advance past them.
  in.readHardPointerId(&id);
  in.readHardPointerId(&id);
  std::int32_t count = 0;
  in.readInt32(&count);
  return in.filerStatus() == Zcad::eOk ? count : 0;
}

// Boundary 0 names the lower limit of the material and 1 the upper one: cut runs from the design
// section (0) up to the ground (1), and fill swaps the two.
KxRsVolumeMaterialCriteria::Data VolDatum(const wchar_t* section, int boundary) {
  KxRsVolumeMaterialCriteria::Data d;
  d.value = section;
  d.type = KxRsVolumeMaterialCriteria::kDataSection;
  d.boundary = boundary;
  return d;
}

// Prints the areas of every section of the drawing's compute-materials
// object, line by line, and each material's volumes.
void VolReport(const wchar_t* command) {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectIdArray objects;
  kxvlObjectManager()->getObjectArray(KxVl::kObjectComputeMaterials, objects, db);
  if (objects.isEmpty()) {
    Say(std::wstring(command) + L": no compute-materials object.");
    return;
  }
  // Only the first object in the array is reported, however many the drawing holds.
  KxDbVolumeComputeMaterials* object = nullptr;
  if (zcdbOpenObject(object, objects[0], ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbObjectIdArray sections;
  object->getVolumeSections(sections);
  Say(std::wstring(command) + L": " + object->name().GetString() + L", " + std::to_wstring(sections.length()) +
      L" material sections.");
  object->close();
  // Per material, in the order built: (station, line name, area).
  struct Row {
    CString material;
    // Each pair is a station and the area there; the volume loop takes its lengths from
    // neighbouring pairs.
    std::vector<std::pair<double, double>> areas;
  };
  std::vector<Row> rows;
  for (const ZcDbObjectId& id : sections) {
    KxDbVolumeMaterialSection* section = nullptr;
    if (zcdbOpenObject(section, id, ZcDb::kForRead) != Zcad::eOk) continue;
    double area = 0, second = 0;
    section->getArea(area, second, 1);
    KxDbSampleLine* line = nullptr;
    double station = 0;
    std::wstring lineName;
    // When the line cannot be opened, the section is still listed, with station 0 and an empty
    // line name.
    if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
      station = line->station();
      lineName = line->name().GetString();
      line->close();
    }
    // A new row starts whenever the material name differs from the previous section's, so the
    // sections of one material have to follow one another, in station order, to be summed
    // together.
    if (rows.empty() || rows.back().material.Compare(section->materialName().GetString()) != 0)
      rows.push_back(Row{section->materialName(), {}});
    rows.back().areas.emplace_back(station, area);
    Say(L"  " + std::wstring(section->materialName().GetString()) + L" at " + lineName + L" (" + Fixed(station) +
        L"): area " + Fixed(area) + L", " + std::to_wstring(VolRegions(section)) + L" regions");
    section->close();
  }
  for (const Row& row : rows) {
    double average = 0, frustum = 0;
    // Starts at 1 because a volume needs two sections; a material with a single section reports 0.
    // The last argument picks the formula: for areas 10 and 20 set 20 apart, average end area
    // gives 300 and the frustum about 294.28.
    for (std::size_t i = 1; i < row.areas.size(); ++i) {
      const double length = row.areas[i].first - row.areas[i - 1].first;
      average += KxDbVolumeComputeMaterials::calculateVolume(row.areas[i - 1].second, row.areas[i].second, length, 0);
      frustum += KxDbVolumeComputeMaterials::calculateVolume(row.areas[i - 1].second, row.areas[i].second, length, 1);
    }
    Say(L"  " + std::wstring(row.material.GetString()) + L": average-end-area volume " + Fixed(average) +
        L", frustum volume " + Fixed(frustum));
  }
}

// The design elevation at the centre of a line: its cross section "Проект"
// at offset 0; false when the line has none there.
bool VolDesignElevation(const ZcDbObjectId& lineId, double& elevation) {
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) return false;
  // The cross section is opened in its own right, so it stays open after the line is closed and
  // needs its own close.
  KxDbCrossSection* section = line->section(CString(L"Проект"), ZcDb::kForRead);
  line->close();
  if (section == nullptr) return false;
  ZcGePoint2dArray points;
  section->polyline(points, 0);
  section->close();
  // Looks for the segment that spans offset 0 and interpolates on it. From (-4, 99.9) to (6,
  // 100.4), t is 4 / 10 = 0.4 and the elevation 100.1. The strict comparison passes over vertical
  // segments, which would divide by zero. With fewer than two points the loop does not run and the
  // elevation is left untouched.
  for (int i = 0; i + 1 < points.length(); ++i)
    if (points[i].x <= 0.0 && points[i + 1].x >= 0.0 && points[i + 1].x > points[i].x) {
      const double t = -points[i].x / (points[i + 1].x - points[i].x);
      elevation = points[i].y + t * (points[i + 1].y - points[i].y);
      return true;
    }
  return false;
}

// A design section at each line of the group with a design cross section:
// its applied assembly holds the catalogue's right lane (3.5 m falling 2 %,
// 0.3 m thick: a pavement shape "Pave1" of 1.05 m2) evaluated at the
// line's design elevation; the origin stays at elevation 0, so the lane's
// elevations are absolute. Returns the number of sections made.
int VolAddDesignSections(ZcDbDatabase* db, const ZcDbObjectId& groupId) {
  // Null unless a type named "Lane" is registered, which the example catalogue module does when it
  // loads; the test below then returns before the group is opened.
  KxCrSubassembly* lane = kxcrSubassemblyBaseClass(CString(L"Lane"));
  ZcDbObjectIdArray lines;
  KxDbSampleGroup* group = nullptr;
  if (lane == nullptr || zcdbOpenObject(group, groupId, ZcDb::kForRead) != Zcad::eOk) return 0;
  for (int i = 0; i < group->lineCount(); ++i) lines.append(group->lineAt(i));
  group->close();
  ZcArray<KxCrParam> params;
  lane->GetInputParameters(params, 0);
  ZcArray<KxRsParamValue> values;
  for (const KxCrParam& param : params) values.append(param.paramValue());
  KxCrParamValueMap input;
  // The map holds pointers into the values array, so it is filled only after the last append,
  // which could move the elements. Both must stay alive until the last calculate call.
  for (int i = 0; i < values.length(); ++i) input.SetAt(values[i].key(), &values[i]);
  int made = 0;
  for (const ZcDbObjectId& lineId : lines) {
    double elevation = 0;
    if (!VolDesignElevation(lineId, elevation)) continue;
    KxCrCalculatedState state(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
    // With a design elevation of 100 the lane's top edge comes to (3.5, 99.93) and its lower
    // corners to 99.7 and 99.63.
    state.setSubassemblyBasePoint(ZcGePoint2d(0.0, elevation));
    state.setInputParameters(input);
    // Calculated before anything is allocated, so a line that fails here leaves nothing to undo.
    if (!lane->calculate(state)) continue;
    auto* red = new KxDbRedSection();
    red->setDatabaseDefaults(db);
    red->setSampleLineId(lineId);
    auto* applied = new KxRsAppliedSubassembly();
    red->appliedAssembly().addAppliedSubassembly(applied, 0);
    state.setAppliedSubassembly(applied);
    ZcDbObjectId id;
    // A failed append deletes the entity itself, so there is no delete on this path.
    if (kxdbAppendEntityWithID(red, id, 1) != Zcad::eOk) continue;
    red->close();
    KxDbSampleLine* line = nullptr;
    if (zcdbOpenObject(line, lineId, ZcDb::kForWrite) == Zcad::eOk) {
      // This link is how VolumeShapesCommand later gets from the first line to its design section.
      line->setRedSectionId(id);
      line->close();
    }
    ++made;
  }
  return made;
}

}  // namespace

void VolumesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId alignmentId = kxagObjectManager()->alignmentId(1, db);
  const ZcDbObjectId groupId = kxexample::FirstInModelSpace(db, KxDbSampleGroup::desc());
  if (alignmentId.isNull() || groupId.isNull()) {
    Say(L"KXDEMOVOLUMES: no alignment 1 or no sample group.");
    return;
  }
  const ZcDbObjectId shapeStyle = kxcrStyleManager()->styleStandard(KxCr::kStyleObjectShape, db);
  auto* set = new KxDbVolumeMaterialSet();
  set->setName(CString(L"Земляное полотно"));
  KxRsVolumeMaterial* cut = set->materialAppend(CString(L"Выемка"));
  cut->setStyleId(shapeStyle);
  KxRsVolumeMaterialCriteria* c = cut->addCriteria(CString(L"Проект под землёй"));
  c->addData(VolDatum(L"Проект", 0));
  c->addData(VolDatum(L"Земля", 1));
  KxRsVolumeMaterial* fill = set->materialAppend(CString(L"Насыпь"));
  fill->setStyleId(shapeStyle);
  fill->setCoeffCut(1.05);
  c = fill->addCriteria(CString(L"Проект над землёй"));
  c->addData(VolDatum(L"Земля", 0));
  c->addData(VolDatum(L"Проект", 1));
  auto* object = new KxDbVolumeComputeMaterials();
  object->setName(CString(L"Земляные работы"));
  object->setAlignmentId(alignmentId);
  object->materialSetAppend(set);
  const ZcDbObjectId id = kxvlObjectManager()->kxdbAppendComputeMaterial(object, groupId, db);
  // A null id means the drawing did not take the object, so it still belongs to this function.
  // Only the object is deleted, as the set was handed to it by materialSetAppend.
  if (id.isNull()) {
    delete object;
    Say(L"KXDEMOVOLUMES: the drawing has no volumes registry.");
    return;
  }
  VolReport(L"KXDEMOVOLUMES");
}

void VolumesCheckCommand() { VolReport(L"KXDEMOVOLUMESCHECK"); }

void VolumeShapesCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const ZcDbObjectId alignmentId = kxagObjectManager()->alignmentId(1, db);
  const ZcDbObjectId groupId = kxexample::FirstInModelSpace(db, KxDbSampleGroup::desc());
  if (alignmentId.isNull() || groupId.isNull()) {
    Say(L"KXDEMOVOLUMESHAPES: no alignment 1 or no sample group.");
    return;
  }
  // The design sections are made before the object is appended, so the shapes its criterion asks
  // for are already in place.
  Say(L"KXDEMOVOLUMESHAPES: " + std::to_wstring(VolAddDesignSections(db, groupId)) + L" design sections.");
  auto* set = new KxDbVolumeMaterialSet();
  set->setName(CString(L"Дорожная одежда"));
  KxRsVolumeMaterial* pavement = set->materialAppend(CString(L"Покрытие"));
  pavement->setType(KxVl::kCriteriaShapes);
  pavement->setStyleId(kxcrStyleManager()->styleStandard(KxCr::kStyleObjectShape, db));
  KxRsVolumeMaterialCriteria::Data code;
  // Must match the code the catalogue's lane gives its pavement shape.
  code.value = L"Pave1";
  code.type = KxRsVolumeMaterialCriteria::kDataShapeCode;
  pavement->addCriteria(CString(L"Формы покрытия"))->addData(code);
  auto* object = new KxDbVolumeComputeMaterials();
  object->setName(CString(L"Дорожная одежда"));
  object->setAlignmentId(alignmentId);
  object->materialSetAppend(set);
  if (kxvlObjectManager()->kxdbAppendComputeMaterial(object, groupId, db).isNull()) {
    delete object;
    Say(L"KXDEMOVOLUMESHAPES: the drawing has no volumes registry.");
    return;
  }
  VolReport(L"KXDEMOVOLUMESHAPES");
  // The lane's outer bottom corner at the first line sinks by 0.1: the
  // reactor recalculates that line's pavement, now a trapezoid of edges 0.3
  // and 0.4 over 3.5 m, 1.225 m2.
  ZcDbObjectId lineId, redId;
  KxDbSampleGroup* group = nullptr;
  if (zcdbOpenObject(group, groupId, ZcDb::kForRead) == Zcad::eOk) {
    if (group->lineCount() > 0) lineId = group->lineAt(0);
    group->close();
  }
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) == Zcad::eOk) {
    redId = line->redSectionId();
    line->close();
  }
  KxDbRedSection* red = nullptr;
  if (zcdbOpenObject(red, redId, ZcDb::kForWrite) != Zcad::eOk) return;
  ZcArray<KxRsCorridorPoint*> points;
  // The array receives pointers to the section's own points, so they may be used only while the
  // section is open, here for write.
  red->appliedAssembly().getPoints(points);
  // Only the lower edge point carries this code; the top edge, coded "ETW", keeps its elevation,
  // so the pavement thickens at that side alone.
  for (KxRsCorridorPoint* point : points)
    if (point->hasCode(CString(L"ETW_Sub"))) point->setElevation(point->elevation() - 0.1);
  // Closed before the area is read, so that the change is complete and the recalculated section
  // can be opened.
  red->close();
  if (zcdbOpenObject(line, lineId, ZcDb::kForRead) != Zcad::eOk) return;
  // Index 0 is asked for only when the line has a volume section; otherwise the null id goes to
  // the open below, whose status is checked.
  const ZcDbObjectId sectionId = line->volumeSectionCount() > 0 ? line->volumeSectionAt(0) : ZcDbObjectId::kNull;
  line->close();
  KxDbVolumeMaterialSection* section = nullptr;
  if (zcdbOpenObject(section, sectionId, ZcDb::kForRead) != Zcad::eOk) return;
  double area = 0, second = 0;
  section->getArea(area, second, 1);
  section->close();
  // Three decimals, so that 1.225 is shown in full.
  Say(L"KXDEMOVOLUMESHAPES: the lane's edge 0.1 thicker at the first line: area " + Fixed(area, 3));
}
