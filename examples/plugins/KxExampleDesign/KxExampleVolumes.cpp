#include "KxExampleVolumes.h"
#include "KxExampleSupport.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxCrExports.h>
#include <KxCrStyleManager.h>
#include <KxDbAlignment.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <KxDbVolumeComputeMaterials.h>
#include <KxDbVolumeMaterialSection.h>
#include <KxDbVolumeMaterialSet.h>
#include <KxVlObjectsApp.h>

#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <string>
#include <vector>

namespace {

using kxexample::Fixed;
using kxexample::Say;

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
    if (zcdbOpenObject(line, section->sampleLineId(), ZcDb::kForRead) == Zcad::eOk) {
      station = line->station();
      lineName = line->name().GetString();
      line->close();
    }
    if (rows.empty() || rows.back().material.Compare(section->materialName().GetString()) != 0)
      rows.push_back(Row{section->materialName(), {}});
    rows.back().areas.emplace_back(station, area);
    Say(L"  " + std::wstring(section->materialName().GetString()) + L" at " + lineName + L" (" + Fixed(station) +
        L"): area " + Fixed(area) + L", " + std::to_wstring(section->firstPolygons().length()) + L" regions");
    section->close();
  }
  for (const Row& row : rows) {
    double average = 0, frustum = 0;
    for (std::size_t i = 1; i < row.areas.size(); ++i) {
      const double length = row.areas[i].first - row.areas[i - 1].first;
      average += KxDbVolumeComputeMaterials::calculateVolume(row.areas[i - 1].second, row.areas[i].second, length, 0);
      frustum += KxDbVolumeComputeMaterials::calculateVolume(row.areas[i - 1].second, row.areas[i].second, length, 1);
    }
    Say(L"  " + std::wstring(row.material.GetString()) + L": average-end-area volume " + Fixed(average) +
        L", frustum volume " + Fixed(frustum));
  }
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
  if (id.isNull()) {
    delete object;
    Say(L"KXDEMOVOLUMES: the drawing has no volumes registry.");
    return;
  }
  VolReport(L"KXDEMOVOLUMES");
}

void VolumesCheckCommand() { VolReport(L"KXDEMOVOLUMESCHECK"); }
