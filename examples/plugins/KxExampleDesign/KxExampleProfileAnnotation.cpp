// The annotation of the demo profile: station data, label generators and
// an elevation schedule.
#include "KxExampleProfileAnnotation.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileLabelSet.h>
#include <KxDbProfileStationDataSet.h>
#include <KxDbTableDataProfileElevation.h>
#include <KxRsProfileGenerator.h>
#include <KxRsProfileStationData.h>
#include <KxRsProfileStationDataValue.h>
#include <appearance/KxStValueTypes.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;

// The design profile (by PVIs) and the elevation schedule of model space.
void AnnotationObjects(ZcDbDatabase* db, ZcDbObjectId& design, ZcDbObjectId& table) {
  // Fills both ids in one pass over model space. The first match of each kind wins, and an id that
  // is not null on entry is left alone, so callers pass null ids. Whatever is not found, or cannot
  // be searched for, stays null.
  ZcDbBlockTable* blocks = nullptr;
  if (db->getBlockTable(blocks, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableRecord* space = nullptr;
  const Zcad::ErrorStatus es = blocks->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead);
  blocks->close();
  if (es != Zcad::eOk) return;
  ZcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  for (; it != nullptr && !it->done(); it->step()) {
    ZcDbEntity* entity = nullptr;
    if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
    // A profile of another type ends here without being taken; the schedule test is for entities
    // that are not profiles.
    if (const KxDbProfile* profile = KxDbProfile::cast(entity); profile != nullptr) {
      if (profile->profileType() == KxPf::kProfileByPVI && design.isNull()) design = profile->objectId();
    } else if (KxDbTableDataProfileElevation::cast(entity) != nullptr && table.isNull()) {
      table = entity->objectId();
    }
    // The ids stay usable after the entity is closed, which is why ids and not pointers are handed
    // back.
    entity->close();
  }
  delete it;
  space->close();
}

// Prints what the drawing now holds, reopening both objects by id, so they must be closed for
// writing beforehand. Without a profile it stops before the schedule.
void AnnotationDescribe(const wchar_t* command, ZcDbObjectId designId, ZcDbObjectId tableId) {
  KxDbProfile* profile = nullptr;
  if (designId.isNull() || zcdbOpenObject(profile, designId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no design profile.");
    return;
  }
  const KxDbProfileStationDataSet& data = profile->stationDataSet();
  for (int r = 0; r < data.count(); ++r) {
    const KxRsProfileStationData* record = data.at(r);
    for (int v = 0; v < record->count(); ++v) {
      const KxRsProfileStationDataValue* value = record->at(v);
      std::wstring line = std::wstring(command) + L": " + record->name().GetString() + L" " +
                          value->valueString(0).GetString() + L" at ";
      // A value may be tied to a PVI and not to a station, as the bridge is, so the profile is
      // passed in to work out the real station and must remain open during the loop. A range
      // prints two stations, a single value one.
      if (record->isValueRange() != 0)
        line += Fixed(value->realStartStation(profile)) + L" to " + Fixed(value->realEndStation(profile));
      else
        line += Fixed(value->realStation(profile));
      Say(line);
    }
  }
  const KxDbProfileLabelSet& labels = profile->labelSet();
  std::wstring kinds;
  for (int g = 0; g < labels.count(); ++g) {
    const KxRsProfileGenerator* generator = labels.at(g);
    kinds += (g == 0 ? L"" : L", ") + std::wstring(generator->generatorName().GetString());
    // A generator with one minor generator inside it gets " (+1 minor)" after its name.
    if (generator->minorCount() > 0) kinds += L" (+" + std::to_wstring(generator->minorCount()) + L" minor)";
  }
  Say(std::wstring(command) + L": label generators " + kinds + L".");
  profile->close();

  KxDbTableDataProfileElevation* table = nullptr;
  if (tableId.isNull() || zcdbOpenObject(table, tableId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no elevation schedule.");
    return;
  }
  // The rows are a static member shared by all schedules, so they are read by reference between
  // the start and the finish of this table. The finish call is made whatever the start returned.
  if (table->startCreateTable(nullptr) == 1) {
    const auto& rows = KxDbTableDataProfileElevation::feature_table_data;
    std::wstring text;
    for (int i = 0; i < rows.length(); ++i)
      text += (i == 0 ? L"" : L" ") + Fixed(rows[i].station) + L":" + Fixed(rows[i].redElevation);
    Say(std::wstring(command) + L": elevation schedule " + std::to_wstring(rows.length()) + L" rows " + text + L".");
  }
  table->finishCreateTable(nullptr);
  table->close();
}

}  // namespace

void ProfileAnnotationCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId designId, tableId;
  AnnotationObjects(db, designId, tableId);
  KxDbProfile* profile = nullptr;
  if (designId.isNull() || zcdbOpenObject(profile, designId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEANNOTATION: no design profile.");
    return;
  }
  KxDbProfileStationDataSet& data = profile->stationDataSet();
  auto* culverts = new KxRsProfileStationData();
  culverts->setName(L"Трубы");
  // Columns are added before the first value, and their order gives the indexes used below: 0 for
  // the type, 1 for the diameter.
  culverts->columnAppend(L"Тип", KxSt::kValueString, L"");
  culverts->columnAppend(L"Диаметр", KxSt::kValueDistance, L"");
  KxRsProfileStationDataValue* culvert = culverts->newValue();
  // Counted from the profile's own start: with a start at 100 the culvert stands at 175.
  culvert->setStation(profile->startStation() + 75.0);
  culvert->setValue(0, CString(L"КЖБ"));
  culvert->setValue(1, 1.5);
  data.append(culverts);
  auto* bridges = new KxRsProfileStationData();
  bridges->setName(L"Мосты");
  // Marks the values of this record as ranges, so they carry a start and an end and are printed
  // with both.
  bridges->setIsValueRange(1);
  bridges->columnAppend(L"Название", KxSt::kValueString, L"");
  KxRsProfileStationDataValue* bridge = bridges->newValue();
  // PVIs are counted from 0, so this is the second one. Ties to PVIs, unlike fixed stations, name
  // a place on the profile that is resolved when asked for.
  bridge->setStartStationPVI(1);
  // The largest 32-bit index names the last PVI, however many there are.
  bridge->setEndStationPVI(2147483647);
  bridge->setValue(0, CString(L"Путепровод"));
  data.append(bridges);

  KxDbProfileLabelSet& labels = profile->labelSet();
  // Minor stations are drawn by the major-station generator that holds them.
  if (KxRsProfileGenerator* major = labels.append(KxRsProfileGenerator::kStationMajor, ZcDbObjectId::kNull)) {
    auto* minor = new KxRsProfileGenerator(nullptr);
    minor->setGeneratorType(KxRsProfileGenerator::kStationMinor);
    minor->setStep(20.0);
    major->minorAppend(minor);
  }
  labels.append(KxRsProfileGenerator::kPVI, ZcDbObjectId::kNull);
  // The generator finds its data by name, so this must equal the name given to the culvert record
  // above. The bridge record gets no generator.
  if (KxRsProfileGenerator* stations = labels.append(KxRsProfileGenerator::kStationData, ZcDbObjectId::kNull))
    stations->setStationDataName(L"Трубы");
  // Read while the profile is open, as the schedule below needs it. The profile is then closed so
  // that it can be opened for read when the results are printed.
  const ZcDbObjectId alignmentId = profile->alignmentId();
  profile->close();

  auto* table = new KxDbTableDataProfileElevation();
  table->setAlignmentId(alignmentId);
  table->setProfileRedId(designId);
  table->setUseMajorStation(0);
  table->setAdditionalStationStep(50.0);
  ZcDbBlockTable* blocks = nullptr;
  ZcDbBlockTableRecord* space = nullptr;
  if (db->getBlockTable(blocks, ZcDb::kForRead) == Zcad::eOk) {
    // The pointer is reset on failure, so the one null test below covers both a missing block
    // table and a model space that did not open.
    if (blocks->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) != Zcad::eOk) space = nullptr;
    blocks->close();
  }
  // A successful append overwrites the id, so the new schedule is described even if an earlier one
  // was found. After a failed append the table is still owned here and has to be deleted.
  if (space == nullptr || space->appendZcDbEntity(tableId, table) != Zcad::eOk) {
    delete table;
    if (space != nullptr) space->close();
    Say(L"KXDEMOPROFILEANNOTATION: the schedule could not be added.");
    return;
  }
  // The table and model space are closed first, since the description opens the table again for
  // read.
  table->close();
  space->close();
  AnnotationDescribe(L"KXDEMOPROFILEANNOTATION", designId, tableId);
}

// Finds both objects afresh from the drawing and changes nothing, so after a reload it shows what
// was stored in the file.
void ProfileAnnotationCheckCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId designId, tableId;
  AnnotationObjects(db, designId, tableId);
  AnnotationDescribe(L"KXDEMOPROFILEANNOTATIONCHECK", designId, tableId);
}
