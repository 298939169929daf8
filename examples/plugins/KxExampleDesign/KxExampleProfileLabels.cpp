// The demo profile's labels drawn into its view, and its element and
// station-data schedules.
#include "KxExampleProfileLabels.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileLabelSet.h>
#include <KxDbProfileStationDataSet.h>
#include <KxDbProfileView.h>
#include <KxDbTableDataProfileEntity.h>
#include <KxDbTableDataProfileStationData.h>
#include <KxMtProfile.h>
#include <KxPfObjectsApp.h>
#include <KxPfStyleManager.h>
#include <KxRsProfileGenerator.h>
#include <KxRsProfileStationData.h>
#include <KxRsProfileStationDataValue.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <memory>
#include <numbers>
#include <string>

namespace {

using kxexample::Fixed;
using kxexample::Say;
using ExGen = KxRsProfileGenerator;

// One name serves the label styles and the table styles alike, because ExLabelsEnter files each
// style in the node of its own type. Under one type the name may be used once only, which is why
// ProfileLabelsCommand makes a single style per type.
constexpr const wchar_t* kExLabelsStyleName = L"Демо подписи";

// The design profile (the one compared with a ground profile) and the
// first view.
void ExLabelsFind(ZcDbDatabase* db, ZcDbObjectId& design, ZcDbObjectId& view) {
  // The first profile that has another profile set for comparison wins, and later ones are
  // ignored. Profiles that cannot be opened are passed over. An id for which nothing is found
  // stays null, so callers must test both before use.
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbProfile::desc())) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (design.isNull() && !profile->profileOtherId().isNull()) design = id;
    profile->close();
  }
  view = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
}

// A style entered in the node of its style type under the demo name.
ZcDbObjectId ExLabelsEnter(ZcDbDatabase* db, KxPf::StyleType type, KxDbStyleObject* style) {
  // Takes over the style: on success it is in the database and closed, on failure it is deleted,
  // so the caller must not touch the pointer after the call. A null id is the sign of failure.
  style->setName(kExLabelsStyleName);
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = kxpfStyleManager()->styleRoot(type, db);
  ZcDbObjectId id;
  // The node is opened before the style is added, so that a missing node leaves no style in the
  // database without an entry. The id is still null when it is returned here.
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) {
    delete style;
    return id;
  }
  // Until this call succeeds the style belongs to this function and can be deleted. Afterwards the
  // database owns it and it may only be closed.
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    node->close();
    return ZcDbObjectId::kNull;
  }
  style->close();
  node->setAt(kExLabelsStyleName, id, true);
  node->close();
  return id;
}

// A label style: a tick up from the location and a text of the values.
ZcDbObjectId ExLabelsStyle(ZcDbDatabase* db, KxPf::StyleType type, unsigned long code,
                           std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  // Builds the style in memory from two layout parts and hands it to ExLabelsEnter, which files it
  // or deletes it. The result is therefore null when the style could not be entered.
  auto* style = new KxDbLabelStyle();
  auto* tick = new KxRsLabelEntityLine();
  tick->setName(L"Штрих");
  // Tick and text get the same anchor code, so both hang from the same point of the label. A
  // change to one has to be made to the other, or the text parts from its tick.
  tick->startPointAnchorPoint().setValue(static_cast<int>(code));
  tick->length().setValue(3.0);
  // The angle is in radians: a quarter turn stands the tick upright instead of laying it along the
  // label's direction.
  tick->angle().setValue(std::numbers::pi / 2.0);
  style->layout().append(tick);
  auto* text = new KxRsLabelEntityText();
  text->setName(L"Текст");
  text->anchorPoint().setValue(static_cast<int>(code));
  // The text is made of the format strings of the values, not of the values themselves, so each
  // label fills in its own numbers. A blank goes in only when something is already there: the two
  // PVI values give "number elevation" with one blank between and none in front.
  CString contents;
  for (const auto& [valueType, name] : values) {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(valueType, name, nullptr));
    contents += (contents.IsEmpty() ? CString() : CString(L" ")) + value->formatString();
  }
  text->contents().setValue(contents);
  text->height().setValue(2.0);
  style->layout().append(text);
  return ExLabelsEnter(db, type, style);
}

// The schedule in model space with a style of the kind's defaults.
template <class Table>
ZcDbObjectId ExLabelsTable(ZcDbDatabase* db, Table* table, KxPf::StyleType type, const ZcGePoint3d& at) {
  // Takes over the table: it ends up in model space and closed, or deleted with a null id
  // returned. It is a template because the default style comes from a static function of each
  // schedule class.
  auto* style = new KxDbTableStyle();
  Table::makeDefaultTableStyle(style);
  table->setStyleId(ExLabelsEnter(db, type, style));
  table->setPosition(at);
  ZcDbBlockTable* blocks = nullptr;
  ZcDbBlockTableRecord* space = nullptr;
  if (db->getBlockTable(blocks, ZcDb::kForRead) == Zcad::eOk) {
    // A failed lookup sets the pointer back to null, so the one test below covers both a missing
    // block table and a missing model space.
    if (blocks->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite) != Zcad::eOk) space = nullptr;
    blocks->close();
  }
  ZcDbObjectId id;
  if (space == nullptr || space->appendZcDbEntity(id, table) != Zcad::eOk) {
    delete table;
    if (space != nullptr) space->close();
    return ZcDbObjectId::kNull;
  }
  space->close();
  // The table is built after the append, when it already has its style, its position and a place
  // in the database. It is still open for write from the append, and is closed only after this.
  table->createAcadTable();
  table->close();
  return id;
}

// Reaches the schedules' shared row state, which the tables keep protected.
struct ExLabelsRowState : KxDbTableData {
  using KxDbTableData::featureEntityIdArray;
  using KxDbTableData::setCurrentItem;
};

// The rows of a schedule: each row's values of the given names.
template <class Table>
std::wstring ExLabelsRows(const ZcDbObjectId& id, std::initializer_list<const wchar_t*> names) {
  // Reads a schedule without drawing it: the value data is connected once, then a shared current
  // row is moved along and the same names are read again for each row. A null or unopenable id
  // gives "none".
  Table* table = nullptr;
  if (id.isNull() || zcdbOpenObject(table, id, ZcDb::kForRead) != Zcad::eOk) return L"none";
  KxStFeatureData data;
  // The connection is a static call that knows no particular table, and getValue takes no row
  // number. Which row is read therefore depends wholly on setCurrentItem, and on the rows set up
  // by startCreateTable.
  Table::connectToTableStyleData(data);
  std::wstring out;
  // Only a return of 1 means that there are rows to walk. finishCreateTable below is called on
  // both branches, so nothing in between may return early.
  if (table->startCreateTable(nullptr) == 1) {
    out = std::to_wstring(table->itemCount()) + L" rows";
    for (int i = 0; i < table->itemCount(); ++i) {
      ExLabelsRowState::setCurrentItem(i);
      // Two rows with two values each come out as "2 rows: 1 a; 2 b": a colon before the first
      // row, semicolons before the others, blanks between values.
      out += i == 0 ? L": " : L"; ";
      bool first = true;
      for (const wchar_t* name : names) {
        // The format passed to getValue is a private copy, freed at the end of each pass, so the
        // one held by the data stays as it is. A name the data does not hold gives a null format.
        std::unique_ptr<KxStValue> format(data.valueAt(CString(name)) != nullptr ? data.valueAt(CString(name))->clone()
                                                                                 : nullptr);
        COleVariant value;
        // Zero means that this row has no such value. It is left out together with its separating
        // blank, so rows may print fewer values than there are names.
        if (data.getValue(name, value, format.get()) == 0) continue;
        std::wstring text;
        // Strings, doubles and long integers are turned into text. Any other variant type leaves
        // the text empty and is skipped like a missing value.
        if (value.vt == VT_BSTR) text = value.bstrVal;
        else if (value.vt == VT_R8) text = Fixed(value.dblVal);
        else if (value.vt == VT_I4) text = std::to_wstring(value.lVal);
        if (text.empty()) continue;
        out += (first ? L"" : L" ") + text;
        first = false;
      }
    }
    // The current row is static and outlives this table, so it is set back to -1 and no later
    // reader finds the last row still selected.
    ExLabelsRowState::setCurrentItem(-1);
  } else {
    out = L"no rows";
  }
  table->finishCreateTable(nullptr);
  table->close();
  return out;
}

// Shared by both commands, it opens everything for read and so must be called when the profile and
// the view are no longer open for write. The profile is closed again on the path where the view
// fails to open.
void ExLabelsDescribe(const wchar_t* command, ZcDbDatabase* db) {
  ZcDbObjectId designId, viewId;
  ExLabelsFind(db, designId, viewId);
  KxDbProfile* profile = nullptr;
  KxDbProfileView* view = nullptr;
  if (designId.isNull() || viewId.isNull() || zcdbOpenObject(profile, designId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no design profile in a view.");
    return;
  }
  if (zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    profile->close();
    Say(std::wstring(command) + L": no view.");
    return;
  }
  // The matching close call takes no argument, so the opened profile is kept as state shared by
  // the whole module. The generators run between the two calls, and the profile itself is closed
  // only after the second.
  KxMtProfile::openAlignmentProfile(profile);
  const KxDbProfileLabelSet& labels = profile->labelSet();
  for (int g = 0; g < labels.count(); ++g) {
    // Each generator draws into a fresh recorder, so its count and first text hold nothing of the
    // generators before it.
    kxp::RecordingDraw draw;
    // The label set is reached through a const reference while generateLabels is not a const
    // method, hence the cast.
    const_cast<ExGen*>(labels.at(g))->generateLabels(&draw, profile, view);
    int count = 0;
    std::wstring first;
    for (const kxp::RecordedCall& call : draw.calls()) {
      // Only text calls are counted, which leaves out the tick lines. A style with two text parts
      // would count twice per label.
      if (call.kind != kxp::GiCall::Text && call.kind != kxp::GiCall::StyledText) continue;
      if (count++ == 0) first = call.text;
    }
    CString name = labels.at(g)->generatorName();
    name.Trim();
    Say(std::wstring(command) + L": " + name.GetString() + L" " + std::to_wstring(count) + L" labels" +
        (count > 0 ? L", first \"" + first + L"\"" : L"") + L".");
  }
  KxMtProfile::closeAlignmentProfile();
  view->close();
  profile->close();

  const ZcDbObjectId elements = kxexample::FirstInModelSpace(db, KxDbTableDataProfileEntity::desc());
  Say(std::wstring(command) + L": element schedule " +
      ExLabelsRows<KxDbTableDataProfileEntity>(elements, {L"Номер строки", L"Тип элемента", L"Пикет начала",
                                                          L"Пикет начала кривой"}) + L".");
  const ZcDbObjectId data = kxexample::FirstInModelSpace(db, KxDbTableDataProfileStationData::desc());
  Say(std::wstring(command) + L": station-data schedule " +
      ExLabelsRows<KxDbTableDataProfileStationData>(data, {L"Номер строки", L"Точечные - пикет",
                                                           L"Точечные - отметка на профиле", L"Значение данных 1"}) +
      L".");
}

}  // namespace

// Works in the order that the opens demand: culvert data and label set while the profile is open
// for write, then the schedules that refer to it by id, and last the printing, which opens the
// profile again for read.
void ProfileLabelsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId designId, viewId;
  ExLabelsFind(db, designId, viewId);
  KxDbProfile* profile = nullptr;
  if (designId.isNull() || zcdbOpenObject(profile, designId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILELABELS: no design profile.");
    return;
  }
  // The record's name is the link to it: the station-data generator and the station-data schedule
  // below both look for this same name, so all three must change together.
  auto* culverts = new KxRsProfileStationData();
  culverts->setName(L"Трубы");
  culverts->columnAppend(L"Тип", KxSt::kValueString, L"");
  for (double at : {40.0, 130.0}) {
    KxRsProfileStationDataValue* culvert = culverts->newValue();
    // Stations are counted from the start of the profile. With a start at 200 the culverts stand
    // at 240 and 330, and the test on the distance gives the first one the 1.0 type and the second
    // the 1.5 type.
    culvert->setStation(profile->startStation() + at);
    culvert->setValue(0, CString(at < 100.0 ? L"КЖБ 1.0" : L"КЖБ 1.5"));
  }
  profile->stationDataSet().append(culverts);

  const struct {
    ExGen::GeneratorType kind;
    KxPf::StyleType style;
    unsigned long code;
    std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values;
  } kinds[] = {
      {ExGen::kStationMajor, KxPf::StyleType(32), 22, {{KxSt::kValueStation, L"Значение пикета"}}},
      {ExGen::kPVI, KxPf::StyleType(33), 10,
       {{KxSt::kValueInteger, L"Номер точки перелома"}, {KxSt::kValueElevation, L"Отметка точки перелома"}}},
      {ExGen::kTangent, KxPf::StyleType(34), 31, {{KxSt::kValueGrade, L"Уклон"}}},
      {ExGen::kCurveCrest, KxPf::StyleType(35), 49, {{KxSt::kValueString, L"Тип кривой"}}},
      {ExGen::kCurveSag, KxPf::StyleType(35), 49, {{KxSt::kValueString, L"Тип кривой"}}},
      {ExGen::kStationData, KxPf::StyleType(38), 60, {{KxSt::kValueString, L"Значение данных"}}},
      {ExGen::kWorkElevation, KxPf::StyleType(37), 50, {{KxSt::kValueElevation, L"Разность отметок Этот - Другой"}}},
  };
  // One style per style type.
  ZcDbObjectId styles[40];
  KxDbProfileLabelSet& labels = profile->labelSet();
  // Emptying the set first means that the profile ends with just the generators of the table
  // above, whatever labels it had before.
  labels.removeAll();
  for (const auto& k : kinds) {
    // Indexed by style type, so the array must be longer than the largest type in the table, which
    // is 38. The crest curve makes the style in slot 35, and the sag curve finds the slot filled
    // and shares it.
    if (styles[k.style].isNull()) styles[k.style] = ExLabelsStyle(db, k.style, k.code, k.values);
    ExGen* generator = labels.append(k.kind, styles[k.style]);
    if (generator == nullptr) continue;
    if (k.kind == ExGen::kStationData) generator->setStationDataName(L"Трубы");
    if (k.kind == ExGen::kWorkElevation) {
      // ExLabelsFind picks only a profile with this id set, so there is a second profile to
      // measure the difference from.
      generator->setProfile(profile->profileOtherId());
      // Work elevations at the PVIs of both profiles only.
      for (auto off : {&ExGen::setWorkPointStart, &ExGen::setWorkPointEnd, &ExGen::setWorkPointKilometre,
                       &ExGen::setWorkPointStationMajor, &ExGen::setWorkPointStationMinor, &ExGen::setWorkPointVGProfile1,
                       &ExGen::setWorkPointVGProfile2, &ExGen::setWorkPointStationData, &ExGen::setWorkPointIntersect,
                       &ExGen::setWorkPointExtremumProfile1, &ExGen::setWorkPointExtremumProfile2})
        (generator->*off)(0);
    }
  }
  // Copied while the profile is open, since both schedules need it after the close.
  const ZcDbObjectId alignmentId = profile->alignmentId();
  profile->close();

  // The schedules stand to the right of the view and its bands.
  ZcGePoint3d at(0.0, 0.0, 0.0);
  KxDbProfileView* view = nullptr;
  // A view whose top right corner is at (500, 80) puts the first schedule at (520, 80). With no
  // view, or no extents, the schedule stands at the origin.
  if (zcdbOpenObject(view, viewId, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbExtents extents;
    if (view->getGeomExtents(extents) == Zcad::eOk) at = ZcGePoint3d(extents.maxPoint().x + 20.0, extents.maxPoint().y, 0.0);
    view->close();
  }
  auto* elements = new KxDbTableDataProfileEntity();
  elements->setAlignmentId(alignmentId);
  elements->setProfileId(designId);
  const ZcDbObjectId elementsId = ExLabelsTable(db, elements, KxPf::StyleType(41), at);
  // ExLabelsTable has closed or deleted the table by now, so its size is read by opening it again
  // through the id. If that fails, the second schedule keeps the position of the first.
  KxDbTableDataProfileEntity* placed = nullptr;
  if (zcdbOpenObject(placed, elementsId, ZcDb::kForRead) == Zcad::eOk) {
    ZcDbExtents extents;
    // Only x moves on, so both schedules keep the same top line: a first one that ends at x = 600
    // puts the second at 620.
    if (placed->getGeomExtents(extents) == Zcad::eOk) at.x = extents.maxPoint().x + 20.0;
    placed->close();
  }
  auto* data = new KxDbTableDataProfileStationData();
  data->setAlignmentId(alignmentId);
  data->setProfileId(designId);
  data->setStationDataName(L"Трубы");
  ExLabelsTable(db, data, KxPf::StyleType(43), at);
  ExLabelsDescribe(L"KXDEMOPROFILELABELS", db);
}

void ProfileLabelsCheckCommand() {
  ExLabelsDescribe(L"KXDEMOPROFILELABELSCHECK", zcdbHostApplicationServices()->workingDatabase());
}
