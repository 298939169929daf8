// KXDEMOURBAN plays the product's landscaping commands: in the current
// drawing it writes the settings sections of small architectural forms and
// of landscaping elements, draws three pavement hatches carrying the
// pavement data of "KXCV_PLOSCHADKA" (two of them of one position), places
// the three site-plan schedules with their standard styles on their layers
// and builds their tables, and makes a street of three vertices that it
// registers with the street registry.
//
// KXDEMOURBANCHECK reports what the civil-objects module finds: the
// schedules and their rows, the street, the "Civil" branch and its
// settings; then it saves two typical cross-sections to a template file
// beside the drawing and loads them back.
#include "KxExampleUrban.h"

#include "KxExampleSupport.h"

#include <KxCvExports.h>
#include <KxCvStyleManager.h>
#include <KxDbSettingsCivil.h>
#include <KxDbStreet.h>
#include <KxDbTableDataCivilCommonArchitectural.h>
#include <KxDbTableDataCivilCommonLandscape.h>
#include <KxDbTableDataCivilCommonPavement.h>
#include <KxRsStreetDocData.h>
#include <KxRsStreetSection.h>

#include <appearance/KxDbTreeNode.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <dbent/Hatch.h>
#include <foundation/KxBsSettingsDictionary.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// The pavement schedule's rows, built through the schedule's own member.
struct PavementRows : KxDbTableDataCivilCommonPavement {
  // Deriving from the schedule makes the member callable from here. The rows arrive in the static
  // feature_table_data, not in this object, so a temporary is enough to run it.
  void build() const { makeFeatureDataArray(); }
};

using kxexample::Fixed;
using kxexample::Say;

ZcDbDatabase* UrbanDatabase() { return zcdbHostApplicationServices()->workingDatabase(); }

// Takes over the entity: a null id means it was deleted, any other id means it is in model space
// and closed. A caller that needs it again must open it by the id, as PlaceSchedule does.
ZcDbObjectId UrbanAppend(ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  if (UrbanDatabase()->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) {
    delete entity;
    return ZcDbObjectId::kNull;
  }
  ZcDbBlockTableRecord* space = nullptr;
  // The status is kept so that the table can be closed at once, before either outcome is handled.
  const Zcad::ErrorStatus es = table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false);
  table->close();
  ZcDbObjectId id;
  if (es != Zcad::eOk || space->appendZcDbEntity(id, entity) != Zcad::eOk) {
    // Two failures share this branch, and the space is open only when the append was the one that
    // failed.
    if (es == Zcad::eOk) space->close();
    delete entity;
    return ZcDbObjectId::kNull;
  }
  entity->close();
  space->close();
  return id;
}

void WriteLandscaping() {
  KxBsSettingsDictionary settings(UrbanDatabase());
  if (settings.setSection(L"\\ARDENTA\\Genplan\\Blagoystroistvo\\Vedom_MAF", true) == Zcad::eOk) {
    // The count and the numbered keys form one list: indices run from 0 to Count_MAF - 1, so
    // adding a form means changing this number, the array and the loop bound together.
    settings.write(CString(L"Count_MAF"), 3);
    const std::pair<const wchar_t*, const wchar_t*> forms[] = {
        {L"5", L"Скамья садовая"}, {L"2", L"Урна"}, {L"9", L"Фонарь"}};
    for (int k = 0; k < 3; ++k) {
      const std::wstring n = std::to_wstring(k);
      settings.write(CString((L"NumberMAF_" + n).c_str()), CString(forms[k].first));
      settings.write(CString((L"NameMAF_" + n).c_str()), CString(forms[k].second));
      settings.write(CString((L"MarkMAF_" + n).c_str()), CString((L"МАФ-" + n).c_str()));
      // Quantities are written as text and rise with the index: 2, 3 and 4. For k = 1 the loop
      // writes number "2", name "Урна", mark "МАФ-1" and count "3".
      settings.write(CString((L"CountMAF_" + n).c_str()), CString(std::to_wstring(2 + k).c_str()));
      settings.write(CString((L"CntnsMAF_" + n).c_str()), CString(L""));
    }
  }
  KxBsSettingsDictionary green(UrbanDatabase());
  if (green.setSection(L"\\ARDENTA\\Genplan\\Blagoystroistvo\\Vedom_Ozel", true) == Zcad::eOk) {
    // Three separate lists share the section, each with its own count and its own indices from 0.
    // The first has a quantity per entry, the other two an area.
    green.write(CString(L"Count_TB"), 1);
    green.write(CString(L"Count_L"), 1);
    green.write(CString(L"Count_FB"), 1);
    // Only the first pair spells out its type; the element type of the list is deduced from it,
    // and the remaining braces convert to it. Numbers are passed as text here, unlike the counts
    // above.
    for (const auto& [key, value] :
         {std::pair<const wchar_t*, const wchar_t*>{L"NumberTB_0", L"3"}, {L"NameTB_0", L"Липа мелколистная"},
          {L"OldTB_0", L"10"}, {L"CountTB_0", L"6"}, {L"NumberL_0", L"1"}, {L"NameL_0", L"Газон партерный"},
          {L"AreaL_0", L"12.5"}, {L"NumberFB_0", L"2"}, {L"NameFB_0", L"Цветник"}, {L"AreaFB_0", L"40"}})
      green.write(CString(key), CString(value));
  }
}

// A rectangular SOLID hatch carrying the pavement data.
void AddPavement(double x, double y, double w, double h, const wchar_t* type, const wchar_t* name, int position) {
  auto* hatch = new ZcDbHatch();
  hatch->setPattern(ZcDbHatch::kPreDefined, L"SOLID");
  // The colour follows the position, so the two hatches of position 1 look alike (8) and the one
  // of position 2 differs (9).
  hatch->setColorIndex(static_cast<std::uint16_t>(position == 1 ? 8 : 9));
  ZcGePoint2dArray corners;
  for (const ZcGePoint2d& p : {ZcGePoint2d(x, y), ZcGePoint2d(x + w, y), ZcGePoint2d(x + w, y + h), ZcGePoint2d(x, y + h)})
    corners.append(p);
  // Left empty, which leaves the four edges straight; the first corner is not repeated at the end
  // of the loop.
  ZcGeDoubleArray bulges;
  hatch->appendLoop(ZcDbHatch::kExternal, corners, bulges);
  // Extended data begins with 1001 and the application name; 1000 marks a string, 1071 a 32-bit
  // integer, and the final 0 ends the argument list. The order of the fields is part of the
  // format, so the empty last string keeps its place.
  resbuf* data = zcutBuildList(1001, L"KXCV_PLOSCHADKA", 1000, type, 1000, name, 1071, position, 1000, L"", 0);
  hatch->setXData(data);
  // The chain from zcutBuildList belongs to the caller and has to be released here.
  zcutRelRb(data);
  UrbanAppend(hatch);
}

// A schedule of the kind on its layer with its default style, its tables
// built; the number of rows.
template <class Table>
int PlaceSchedule(KxCv::ObjectType kind, KxCv::StyleType styleKind, double x, double y) {
  // Works in two steps: the schedule gets its layer, style and position and is appended, which
  // closes it, and is then opened again for write so that its tables are built on an object
  // already in the drawing. A result of 0 can mean a failed step as well as a schedule without
  // rows.
  auto* table = new Table();
  table->setLayer(kxcvObjectManager()->objectLayerId(kind));
  table->setStyleId(kxcvStyleManager()->styleDefault(styleKind, UrbanDatabase()));
  table->setPosition(ZcGePoint3d(x, y, 0));
  const ZcDbObjectId id = UrbanAppend(table);
  Table* opened = nullptr;
  if (id.isNull() || zcdbOpenObject(opened, id, ZcDb::kForWrite) != Zcad::eOk) return 0;
  const int rows = opened->approximateItemCount();
  opened->createAcadTable();
  opened->close();
  return rows;
}

KxRsStreetVertex* StreetVertex(double x, double y, double radius) {
  auto* v = new KxRsStreetVertex();
  v->setVertex(ZcGePoint3d(x, y, 0));
  v->setRadius(radius);
  // The join follows from the radius: the street's middle vertex, with radius 8, is round, and the
  // two end vertices, with 0, are sharp.
  v->setJoinType(radius > 0 ? KxRsStreetVertex::kJoinRound : KxRsStreetVertex::kJoinSharp);
  // One entry for each offset line, in the order of the names that UrbanCommand appends: 0.0 for
  // "Ось", 3.5 for "Проезд", 2.25 for "Тротуар". A further line needs an entry here and a name
  // there.
  const double widths[] = {0.0, 3.5, 2.25};
  for (double w : widths) {
    // Width, thickness, line type and scale are parallel lists, so each pass appends exactly one
    // item to all four and keeps their indices in step.
    v->appendWidth(w, w);
    v->appendThickness(w == 0.0 ? 13 : 30);
    v->appendLineType(ZcDbObjectId::kNull);
    v->appendScale(1.0);
  }
  return v;
}

// Builds a symmetric section: the loop fills the left and the right bands in place with the same
// two bands, carriageway first.
KxRsStreetSection::COneSection CrossSection(const wchar_t* name, double carriageway, double sidewalk) {
  KxRsStreetSection::COneSection section;
  section.name = name;
  section.description = L"типовой";
  for (auto* bands : {&section.leftBands, &section.rightBands}) {
    KxRsStreetSection::KxBand road;
    road.width = carriageway;
    road.slope = -0.02;
    road.label = L"Проезжая часть";
    road.color.setColorIndex(8);
    KxRsStreetSection::KxBand walk;
    // The second band's width includes the first, so it is measured from the axis and not from the
    // kerb. "Магистральная" with 7.0 and 3.0 gets widths 7 and 10, "Жилая" with 3.5 and 1.5 gets
    // 3.5 and 5.
    walk.width = carriageway + sidewalk;
    walk.slope = 0.015;
    walk.label = L"Тротуар";
    walk.color.setRGB(180, 120, 60);
    bands->Add(road);
    bands->Add(walk);
  }
  return section;
}

}  // namespace

void UrbanCommand() {
  // The settings and the hatches are written before the schedules are placed, because
  // PlaceSchedule counts the rows and builds the tables straight away.
  WriteLandscaping();
  // The application name has to be registered in the drawing before extended data can be attached
  // under it, so this precedes the first AddPavement.
  zcdbRegApp(L"KXCV_PLOSCHADKA");
  // The first two rectangles share type, name and position and measure 80 x 50 + 40 x 30 = 5200;
  // the third adds 60 x 40 = 2400. The total of 7600 is a yardstick for the paved area that
  // KXDEMOURBANCHECK prints.
  AddPavement(0, -170, 80, 50, L"1", L"Тротуар плиточный", 1);
  AddPavement(100, -170, 40, 30, L"1", L"Тротуар плиточный", 1);
  AddPavement(160, -170, 60, 40, L"2", L"Площадка детская", 2);
  const int forms = PlaceSchedule<KxDbTableDataCivilCommonArchitectural>(
      KxCv::kObjectTableArchitectural, KxCv::kStyleTableArchitectural, 0, 0);
  const int green =
      PlaceSchedule<KxDbTableDataCivilCommonLandscape>(KxCv::kObjectTableLandscape, KxCv::kStyleTableLandscape, 210, 0);
  const int pavements =
      PlaceSchedule<KxDbTableDataCivilCommonPavement>(KxCv::kObjectTablePavement, KxCv::kStyleTablePavement, 420, 0);

  auto* street = new KxDbStreet();
  street->appendVertex(StreetVertex(-20, -200, 0));
  street->appendVertex(StreetVertex(300, -200, 8));
  street->appendVertex(StreetVertex(300, -110, 0));
  // Each pass adds one name, one coupling name and one border colour, so these lists have three
  // items, as many as the widths at each vertex.
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    street->appendOffsetName(name);
    street->appendOffsetCouplingName(name);
    ZcCmColor colour;
    colour.setColorIndex(7);
    street->addBorderColor(colour);
  }
  const ZcDbObjectId streetId = UrbanAppend(street);
  addAllStreetId(streetId);
  addAllStreetId(streetId);  // registered once
  KxRsStreetDocData* registry = kxcvStreetDocData();
  // The street figure is the length of the registry's list, or 0 without a registry, and not the
  // outcome of the two calls above.
  Say(L"Placed the site-plan schedules: " + std::to_wstring(forms) + L" small architectural forms, " +
      std::to_wstring(green) + L" landscaping elements, " + std::to_wstring(pavements) +
      L" pavements; a street of 3 vertices and 3 offset lines, " +
      std::to_wstring(registry != nullptr ? registry->allStreetIds.length() : 0) + L" street registered.");
}

void UrbanCheckCommand() {
  ZcDbDatabase* db = UrbanDatabase();
  std::wstring rows;
  int schedules = 0;
  for (KxCv::ObjectType kind :
       {KxCv::kObjectTableArchitectural, KxCv::kObjectTableLandscape, KxCv::kObjectTablePavement}) {
    ZcDbObjectIdArray ids;
    kxcvObjectManager()->getObjectArray(kind, ids, db);
    // Counted from the ids, so a schedule that cannot be opened still counts here but adds no
    // figure to the row list.
    schedules += ids.length();
    for (const ZcDbObjectId& id : ids) {
      // Opening through the common base class lets one loop serve all three kinds of schedule.
      KxDbTableData* table = nullptr;
      if (zcdbOpenObject(table, id, ZcDb::kForRead) != Zcad::eOk) continue;
      rows += (rows.empty() ? L"" : L", ") + std::to_wstring(table->approximateItemCount());
      table->close();
    }
  }
  double area = 0.0;
  PavementRows().build();
  for (const auto& row : KxDbTableDataCivilCommonPavement::feature_table_data) area += row.area;
  // The rows are static and would outlast this command, so they are dropped once their areas are
  // summed.
  KxDbTableDataCivilCommonPavement::feature_table_data.clear();

  std::wstring street = L"no street";
  ZcDbObjectIdArray streets;
  kxcvObjectManager()->getObjectArray(KxCv::kObjectTablePavement, streets, db);
  // Streets are found by their class: the model space's first street.
  ZcDbBlockTable* blocks = nullptr;
  if (db->getBlockTable(blocks, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbBlockTableRecord* space = nullptr;
    if (blocks->getAt(L"*Model_Space", space, ZcDb::kForRead, false) == Zcad::eOk) {
      ZcDbBlockTableRecordIterator* it = nullptr;
      space->newIterator(it);
      // The null test covers a failed newIterator, and deleting a null pointer afterwards does
      // nothing.
      for (; it != nullptr && !it->done(); it->step()) {
        ZcDbEntity* entity = nullptr;
        if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
        if (KxDbStreet* s = KxDbStreet::cast(entity)) {
          std::wstring names;
          for (int i = 0; i < s->offsetNameCount(); ++i) names += (i > 0 ? L", " : L"") + std::wstring(s->getOffsetName(i).GetString());
          street = L"a street of " + std::to_wstring(s->vertexCount()) + L" vertices and " +
                   std::to_wstring(s->getWidthNum()) + L" offset lines (" + names + L"), half width " +
                   Fixed(s->vertexCount() > 0 ? s->vertexAt(0)->getWidth(2, 1) : 0.0);
        }
        entity->close();
      }
      delete it;
      space->close();
    }
    blocks->close();
  }
  // Stays -1 in the report when the root of the branch cannot be opened.
  long civilData = -1;
  KxDbTreeNode* civil = nullptr;
  if (zcdbOpenObject(civil, kxcvStyleManager()->root(db), ZcDb::kForRead) == Zcad::eOk) {
    civilData = civil->data();
    civil->close();
  }
  // Tests only that an id exists; the settings object itself is not opened.
  const bool settings = !kxcvStyleManager()->settings(db).isNull();
  Say(L"Civil objects: " + std::to_wstring(schedules) + L" schedules (" + rows + L" rows), paved area " + Fixed(area) +
      L"; " + street + L"; branch Civil " + std::to_wstring(civilData) + (settings ? L" with" : L" without") +
      L" its settings.");

  // The template file of typical cross-sections, beside the drawing (in a
  // scenario run, in its output folder when the drawing lies elsewhere).
  const std::filesystem::path folder = kxexample::FolderForFiles(db);
  const std::filesystem::path file = folder / "urban-sections.log";
  // An empty folder is tested first, since the joined path would then be a bare file name; the
  // message repeats that test to tell the two causes apart. The report on the drawing has already
  // been printed, so only the file part is given up.
  if (folder.empty() || !kxexample::StaysInHostFolder(file)) {
    Say(L"Could not save the street cross-sections: " +
        std::wstring(folder.empty() ? L"the drawing has no file." : L"urban-sections.log leads outside the output folder."));
    return;
  }
  KxRsStreetSection sections;
  sections.setFilePath(CString(kxexample::WideOf(file).c_str()));
  sections.appendSection(CrossSection(L"Магистральная", 7.0, 3.0));
  sections.appendSection(CrossSection(L"Жилая", 3.5, 1.5));
  const int saved = sections.Save();
  // A fresh object reads the same path, so the count and names reported come from the file and not
  // from the sections still in memory. After a good round trip they are 2 and "Магистральная,
  // Жилая".
  KxRsStreetSection loaded;
  loaded.setFilePath(sections.filePath());
  const int read = loaded.Load();
  std::wstring names;
  for (int i = 0; i < loaded.numSections(); ++i)
    names += (i > 0 ? L", " : L"") + std::wstring(loaded.getSectionAt(i).name.GetString());
  Say(std::wstring(saved != 0 ? L"Saved " : L"Could not save ") + std::to_wstring(sections.numSections()) +
      L" street cross-sections to urban-sections.log and " + (read != 0 ? L"loaded " : L"could not load ") +
      std::to_wstring(loaded.numSections()) + L" back: " + names + L".");
}
