// The demo profile's data bands: profile data, vertical geometry and
// station data under its view.
#include "KxExampleProfileBands.h"

#include "KxExampleSupport.h"

#include <KxDbProfile.h>
#include <KxDbProfileStationDataSet.h>
#include <KxDbProfileView.h>
#include <KxDbProfileViewBandSet.h>
#include <KxDbProfileViewBandStyleProfile.h>
#include <KxDbProfileViewBandStyleSD.h>
#include <KxDbProfileViewBandStyleVG.h>
#include <KxPfObjectsApp.h>
#include <KxPfStyleManager.h>
#include <KxRsProfileStationData.h>
#include <KxRsProfileStationDataValue.h>
#include <KxRsProfileViewBand.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtColor.h>

#include <memory>
#include <numbers>
#include <string>

namespace {

using kxexample::Say;

// Puts three data bands under a profile view and prints what the view then holds.
// ProfileBandsCommand looks up the design profile, its ground and the view, writes a bridge record
// into the design, makes one style per band and appends the bands to the view's bottom set.
// Objects travel between these steps as ids, and each is closed before a later step opens it
// again. The printing helper starts from the database alone, so the check command can run it on a
// reopened drawing.
constexpr const wchar_t* kExBandsStyleName = L"Демо полоски";

// Takes the first profile that names a comparison profile as the design, and that comparison
// profile as the ground. Both ids are set together, so a non-null design means a non-null ground.
// The three ids must come in null, since the isNull test is what keeps the first match.
void ExBandsFind(ZcDbDatabase* db, ZcDbObjectId& design, ZcDbObjectId& ground, ZcDbObjectId& view) {
  for (const ZcDbObjectId& id : kxexample::ModelSpaceEntities(db, KxDbProfile::desc())) {
    KxDbProfile* profile = nullptr;
    // A profile that cannot be opened is passed over, and the search goes on with the next.
    if (zcdbOpenObject(profile, id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (design.isNull() && !profile->profileOtherId().isNull()) {
      design = id;
      ground = profile->profileOtherId();
    }
    profile->close();
  }
  view = kxexample::FirstInModelSpace(db, KxDbProfileView::desc());
}

// The style entered in its node of the style tree under the demo name.
ZcDbObjectId ExBandsEnter(ZcDbDatabase* db, KxPf::StyleType type, KxDbStyleObject* style) {
  style->setName(kExBandsStyleName);
  KxDbTreeNode* node = nullptr;
  const ZcDbObjectId nodeId = kxpfStyleManager()->styleRoot(type, db);
  ZcDbObjectId id;
  // The node is opened before the style goes into the database, so a missing node leaves no style
  // behind outside the tree. Until addZcDbObject succeeds the style belongs to this function,
  // hence the delete on both failure paths and the null id returned.
  if (nodeId.isNull() || zcdbOpenObject(node, nodeId, ZcDb::kForWrite) != Zcad::eOk) {
    delete style;
    return id;
  }
  if (db->addZcDbObject(id, style) != Zcad::eOk) {
    delete style;
    node->close();
    return ZcDbObjectId::kNull;
  }
  // From here the database owns the style: it is closed, not deleted, and the tree node refers to
  // it by id.
  style->close();
  node->setAt(kExBandsStyleName, id, true);
  node->close();
  return id;
}

// An upright elevation text of the station marks.
KxRsLabelEntityText* ExBandsElevation(const wchar_t* name, const wchar_t* value, int anchor, double offsetY) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  // The default value is owned here and freed on return; its format string is copied out into the
  // text's contents first. If no default value comes back, the contents are left empty.
  std::unique_ptr<KxStValue> format(kxstDefaultValue(KxSt::kValueElevation, value, nullptr));
  text->contents().setValue(format != nullptr ? format->formatString() : CString());
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(anchor);
  // A quarter turn in radians, which stands the text upright.
  text->angle().setValue(std::numbers::pi / 2.0);
  text->height().setValue(1.5);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(4);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  return text;
}

// Prints the bottom bands of the first view and the number of bridges in the design profile. It
// looks everything up again instead of taking pointers, so the caller must have closed the view
// and the profile before the call.
void ExBandsDescribe(const wchar_t* command, ZcDbDatabase* db) {
  ZcDbObjectId design, ground, viewId;
  ExBandsFind(db, design, ground, viewId);
  KxDbProfileView* view = nullptr;
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) {
    Say(std::wstring(command) + L": no view.");
    return;
  }
  std::wstring text = std::wstring(command) + L": " + std::to_wstring(view->bandSet().bandBottomCount()) +
                      L" bottom band(s):";
  // The bands form a linked list: the walk starts at the first bottom band and ends when nextBand
  // gives null.
  for (KxRsProfileViewBand* band = view->bandSet().bandBottomFirst(); band != nullptr; band = band->nextBand()) {
    text += L" " + std::wstring(band->typeString().GetString());
    KxDbProfileViewBandStyle* style = nullptr;
    // Opened through the base style class, so one branch serves the profile-data, geometry and
    // station-data styles alike. A band whose style does not open is still listed, by its type
    // alone.
    if (zcdbOpenObject(style, band->style(), ZcDb::kForRead) == Zcad::eOk) {
      text += L" (" + std::wstring(style->name().GetString()) + L", " + kxexample::Fixed(style->height(), 1) + L")";
      style->close();
    }
    text += L";";
  }
  view->close();
  Say(text);
  KxDbProfile* profile = nullptr;
  if (!design.isNull() && zcdbOpenObject(profile, design, ZcDb::kForRead) == Zcad::eOk) {
    // Looked up by the same name that ProfileBandsCommand gives the data. A profile without such
    // data counts as 0 bridges.
    const KxRsProfileStationData* bridges = profile->stationDataSet().at(CString(L"Мосты"));
    Say(std::wstring(command) + L": bridges " + std::to_wstring(bridges != nullptr ? bridges->count() : 0) + L".");
    profile->close();
  }
}

}  // namespace

// Works in three stages: the bridge is written to the design profile, the styles are made and
// entered in the style tree, and the bands are hung on the view. The styles come before the bands
// because a band refers to its style by id.
void ProfileBandsCommand() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbObjectId design, ground, viewId;
  ExBandsFind(db, design, ground, viewId);
  KxDbProfile* profile = nullptr;
  // Open for write, because the station data is appended to the profile itself. The null tests
  // come first, so the open is tried only with both ids found.
  if (design.isNull() || viewId.isNull() || zcdbOpenObject(profile, design, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEBANDS: no design profile in a view.");
    return;
  }
  // A bridge over a range of the design profile.
  auto* bridges = new KxRsProfileStationData();
  bridges->setName(L"Мосты");
  // The values cover a range of stations, which is why the bridge gets both a start and an end
  // below.
  bridges->setIsValueRange(1);
  bridges->columnAppend(L"Название", KxSt::kValueString, L"");
  KxRsProfileStationDataValue* bridge = bridges->newValue();
  // Measured from the profile's own start: with a start station of 1000 the bridge runs from 1060
  // to 1110, 50 long.
  bridge->setStartStation(profile->startStation() + 60.0);
  bridge->setEndStation(profile->startStation() + 110.0);
  // Index 0 is the name column, the one appended above, so the column must exist before the value
  // is set.
  bridge->setValue(0, CString(L"Мост"));
  profile->stationDataSet().append(bridges);
  profile->close();

  auto* data = new KxDbProfileViewBandStyleProfile();
  data->createDefault();
  data->setTitleTextContent(CString(L"Пикеты и отметки"));
  data->setHeight(20.0);
  // The three texts differ in anchor and in offset, at -1, 0 and 1. Their value names speak of
  // profile 1 and profile 2, which the band binds further down to the design and the ground.
  data->layoutStation().append(ExBandsElevation(L"Проект", L"Отметка Профиля 1", 81, -1.0));
  data->layoutStation().append(ExBandsElevation(L"Земля", L"Отметка Профиля 2", 84, 0.0));
  data->layoutStation().append(
      ExBandsElevation(L"Разность", L"Разность отметок Профиль 1 - Профиль 2", 87, 1.0));
  auto* geometry = new KxDbProfileViewBandStyleVG();
  geometry->createDefault();
  auto* stationData = new KxDbProfileViewBandStyleSD();
  stationData->createDefault();
  const ZcDbObjectId dataId = ExBandsEnter(db, KxPf::kStyleViewBandProfile, data);
  const ZcDbObjectId geometryId = ExBandsEnter(db, KxPf::kStyleViewBandVG, geometry);
  const ZcDbObjectId stationDataId = ExBandsEnter(db, KxPf::kStyleViewBandSD, stationData);

  KxDbProfileView* view = nullptr;
  if (zcdbOpenObject(view, viewId, ZcDb::kForWrite) != Zcad::eOk) {
    Say(L"KXDEMOPROFILEBANDS: cannot open the view.");
    return;
  }
  auto* dataBand = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
  dataBand->setStyle(dataId);
  // The order matters for the difference text, profile 1 minus profile 2: a design at 105 over a
  // ground at 103 gives 2.
  dataBand->setProfile1(design);
  dataBand->setProfile2(ground);
  dataBand->setDescription(CString(L"Данные"));
  auto* geometryBand = new KxRsProfileViewBand(KxRsProfileViewBand::kVerticalGeometry);
  geometryBand->setStyle(geometryId);
  geometryBand->setProfile1(design);
  geometryBand->setDescription(CString(L"Геометрия"));
  auto* stationDataBand = new KxRsProfileViewBand(KxRsProfileViewBand::kStationData);
  stationDataBand->setStyle(stationDataId);
  stationDataBand->setProfile1(design);
  // A station-data band shows one station data.
  stationDataBand->setStationDataName(CString(L"Трубы"));
  stationDataBand->setDescription(CString(L"Сооружения"));
  // The bands are appended in the order listed, each with a gap of 3. The band set takes the
  // pointers, and nothing here deletes them afterwards.
  for (KxRsProfileViewBand* band : {dataBand, geometryBand, stationDataBand}) {
    band->setGap(3.0);
    view->bandSet().append(band, KxRsProfileViewBand::kBottom);
  }
  // Closed before the description, which opens the same view again for read.
  view->close();
  ExBandsDescribe(L"KXDEMOPROFILEBANDS", db);
}

void ProfileBandsCheckCommand() {
  ExBandsDescribe(L"KXDEMOPROFILEBANDSCHECK", zcdbHostApplicationServices()->workingDatabase());
}
