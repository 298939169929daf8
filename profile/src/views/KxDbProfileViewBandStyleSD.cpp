// The station-data band style: its two layouts, their callbacks, the
// drawing of a record's values and filing.
#include "KxDbProfileViewBandStyleSD.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsStyleSelector.h>
#include <appearance/KxStConversion.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>
#include <tuple>

// The registration gives the class its runtime type, which the cast in copyFrom needs to tell this
// style from other objects.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleSD, L"KxDbProfileViewBandStyle", 33, 4, 0,
                        L"KXDBPROFILEVIEWBANDSTYLESD", kxpfClassAppText(L"Стиль полоски пикетажных данных"))

KxDbProfileViewBandStyleSD::LayoutData KxDbProfileViewBandStyleSD::layout_data;

namespace {

using SdStyle = KxDbProfileViewBandStyleSD;
// Serves both as the name of the first data column and as the prefix of the numbered ones.
// layout_FeatureGetValue finds a column by this prefix, so the two must change together.
const wchar_t* const kSdDataName = L"Значение данных";

// The order is fixed by the location codes: entry code - 80, three to a line, from the top line
// down and from start to end. Code 85 is entry 5, the end of the middle line.
// layout_FeatureGetLocation works out its points by the same arithmetic.
const wchar_t* const kSdLocations[9] = {
    L"Верхняя линия - начало сегмента", L"Верхняя линия - середина сегмента", L"Верхняя линия - конец сегмента",
    L"Средняя линия - начало сегмента", L"Средняя линия - середина сегмента", L"Средняя линия - конец сегмента",
    L"Нижняя линия - начало сегмента",  L"Нижняя линия - середина сегмента",  L"Нижняя линия - конец сегмента"};

struct SdValueDef {
  KxSt::ValueType type;
  const wchar_t* name;
};

// Wires a layout to a style: owner, text style, the two callbacks and the lists of values and
// locations a label can refer to. The lists are emptied first, so connecting the same layout
// again, as assignment does, leaves no doubles.
void SdConnect(SdStyle* style, KxRsLabelLayout* layout, const CString& name, std::initializer_list<SdValueDef> values,
               bool range, KxStFeatureData::GetLocationFunc location, KxStFeatureData::GetValueFunc valueOf) {
  style->layoutAppend(layout, name, KxPf::kDrawLabelBoth);
  layout->useScale().setValue(0);
  layout->setOwnerStyle(style);
  layout->textStyle().setValue(style->textStyle());
  KxStFeatureData& data = layout->featureData();
  data.removeAll();
  data.setFeatureGetLocationFunc(location);
  data.setFeatureGetValueFunc(valueOf);
  for (const SdValueDef& v : values) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  // Offers the names with the numbers 1 to 20 whatever the record holds. Whether a column exists
  // is decided only while drawing, when layout_FeatureGetValue compares the number with the
  // record's column count.
  for (int i = 1; i <= 20; ++i) {
    const CString numbered = CString(kSdDataName) + kxutStringFormat(L" %d", i);
    data.valueAppend(kxstDefaultValue(KxSt::kValueString, numbered.GetString(), nullptr), 1, 0, 0);
  }
  // A point value has no start or end, so its layout gets only the middle column: 81, 84 and 87.
  // These are also the only codes the location callback answers for a point.
  for (unsigned long code = 80; code <= 88; ++code)
    if (range || code == 81 || code == 84 || code == 87) data.locationAppend(CString(kSdLocations[code - 80]), code, 0);
}

// Gives the value the current drawing stands at, or null when there is no record or the index lies
// outside it. Both callbacks go through here before they read a value.
const KxRsProfileStationDataValue* SdContextValue() {
  const SdStyle::LayoutData& d = SdStyle::layout_data;
  if (d.record == nullptr || d.index < 0 || d.index >= d.record->count()) return nullptr;
  return d.record->at(d.index);
}

// A missing station or profile is passed on as a missing elevation, which SdSetReal then turns
// into "no value".
double SdElevation(double station) {
  const KxDbProfile* profile = SdStyle::layout_data.profile;
  return profile != nullptr && station != KxSt::kNoValue ? profile->elevationAt(station) : KxSt::kNoValue;
}

int SdSetReal(COleVariant& value, double v) {
  // The tolerance scales with the no-value marker itself, because rounding at that size exceeds a
  // small fixed tolerance. On 0 the variant is left as it was.
  if (std::fabs(v - KxSt::kNoValue) <= 1e-10 * std::fabs(KxSt::kNoValue)) return 0;
  value = v;
  return 1;
}

}  // namespace

// Builds a style ready for use except for label contents, which createDefault adds. The point
// display style is appended before the range one, and displayStation and displayRangeStation look
// them up by place, so this order must stay.
KxDbProfileViewBandStyleSD::KxDbProfileViewBandStyleSD() {
  setHeight(8.0);
  setTitleTextContent(CString(L"Пикетажные данные"));
  connectToStationLayout(&m_layoutStation, CString(L"Точечные значения"));
  connectToRangeStationLayout(&m_layoutRangeStation, CString(L"Диапазонные значения"));
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Точечные значения"), this, 1, 0));
  m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(L"Диапазонные значения"), this, 1, 0));
}

// Leaves all the copying to the assignment operator, so the layouts are wired to the new object in
// one place.
KxDbProfileViewBandStyleSD::KxDbProfileViewBandStyleSD(const KxDbProfileViewBandStyleSD& other)
    : KxDbProfileViewBandStyle() {
  *this = other;
}

KxDbProfileViewBandStyleSD& KxDbProfileViewBandStyleSD::operator=(const KxDbProfileViewBandStyleSD& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbProfileViewBandStyle::operator=(other);
  m_layoutStation = other.m_layoutStation;
  m_layoutRangeStation = other.m_layoutRangeStation;
  // The layouts just copied came from the other style. Connecting them again makes this object
  // their owner and sets its text style and the callbacks.
  connectToStationLayout(&m_layoutStation, CString(L"Точечные значения"));
  connectToRangeStationLayout(&m_layoutRangeStation, CString(L"Диапазонные значения"));
  return *this;
}

KxDbProfileViewBandStyleSD::~KxDbProfileViewBandStyleSD() = default;

ZcRxObject* KxDbProfileViewBandStyleSD::clone() const {
  assertReadEnabled();
  return new KxDbProfileViewBandStyleSD(*this);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleSD::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class would be read as this one (memory past its
  // end, values never stored reported as copied): it is refused.
  const auto* style = KxDbProfileViewBandStyleSD::cast(other);
  // Covers null as well as a foreign class, since the cast gives null for both; this object is
  // then unchanged.
  if (style == nullptr) return Zcad::eWrongObjectType;
  *this = *style;
  return Zcad::eOk;
}

// Takes the fourth display style, or null when the list is shorter. drawBand treats null as
// hidden.
KxRsDisplayStyle* KxDbProfileViewBandStyleSD::displayStation() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 3 ? m_arrDisplayStyles2d[3] : nullptr;
}

KxRsDisplayStyle* KxDbProfileViewBandStyleSD::displayRangeStation() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 4 ? m_arrDisplayStyles2d[4] : nullptr;
}

// The names given here are the keys layout_FeatureGetValue compares with, letter for letter. A
// renamed entry would be taken for an unknown one and leave its value unset.
void KxDbProfileViewBandStyleSD::connectToStationLayout(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  SdConnect(this, layout, name,
            {{KxSt::kValueStation, L"Пикет - значение"}, {KxSt::kValueElevation, L"Пикет - отметка на профиле"},
             {KxSt::kValueElevation, L"Отметка"}, {KxSt::kValueElevation, L"Отметка начала"},
             {KxSt::kValueElevation, L"Отметка конца"}, {KxSt::kValueString, kSdDataName}},
            false, &layout_FeatureGetLocation, &layout_FeatureGetValue);
}

// Uses the same two callbacks as the point layout, but offers separate start and end stations and
// all nine locations.
void KxDbProfileViewBandStyleSD::connectToRangeStationLayout(KxRsLabelLayout* layout, const CString& name) {
  assertWriteEnabled();
  SdConnect(this, layout, name,
            {{KxSt::kValueStation, L"Пикет начала - значение"},
             {KxSt::kValueElevation, L"Пикет начала - отметка на профиле"},
             {KxSt::kValueStation, L"Пикет конца - значение"},
             {KxSt::kValueElevation, L"Пикет конца - отметка на профиле"},
             {KxSt::kValueElevation, L"Отметка"},
             {KxSt::kValueElevation, L"Отметка начала"},
             {KxSt::kValueElevation, L"Отметка конца"},
             {KxSt::kValueString, kSdDataName}},
            true, &layout_FeatureGetLocation, &layout_FeatureGetValue);
}

// Replaces whatever both layouts hold with a plain set: an upright text for points, and two border
// lines with a text for ranges. The new entities are handed to the layouts and not deleted here.
void KxDbProfileViewBandStyleSD::createDefault() {
  assertWriteEnabled();
  m_layoutStation.removeAll();
  m_layoutRangeStation.removeAll();
  // The text's contents are the format string of a temporary value named after the first data
  // column, so the label shows that column. If no value can be made the contents are empty.
  const CString contents = [] {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueString, kSdDataName, nullptr));
    return value != nullptr ? value->formatString() : CString();
  }();
  const ZcCmColor white = kxedStringToColor(CString(L"7"));
  auto* point = new KxRsLabelEntityText();
  point->setName(CString(L"Значение"));
  point->contents().setValue(contents);
  point->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  // Hangs on the top line at the station; the offset of -1.5 is measured from there.
  point->anchorPoint().setValue(81);
  point->angle().setValue(kxutDegToRad(90.0));
  point->height().setValue(2.0);
  point->offsetX().setValue(0.0);
  point->offsetY().setValue(-1.5);
  point->attachment().setValue(5);
  point->color().setValue(white);
  m_layoutStation.append(point);
  // Each border runs from the top line to the bottom line at one end of the range: 80 to 86 at the
  // start, 82 to 88 at the end. In a band of height 8 with its bottom at 0, that is from y 8 down
  // to y 0.
  for (const auto& [name, from, to] : {std::tuple{L"Левая граница", 80, 86}, std::tuple{L"Правая граница", 82, 88}}) {
    auto* line = new KxRsLabelEntityLine();
    line->setName(CString(name));
    line->startPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
    line->startPointAnchorPoint().setValue(from);
    line->useEndPointAnchor().setValue(1);
    line->endPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
    line->endPointAnchorPoint().setValue(to);
    line->color().setValue(white);
    m_layoutRangeStation.append(line);
  }
  auto* range = new KxRsLabelEntityText();
  range->setName(CString(L"Значение"));
  range->contents().setValue(contents);
  range->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  // Location 84 is the middle of both the range and the band's height. The text stays level here,
  // unlike the point's, as no angle is set.
  range->anchorPoint().setValue(84);
  range->height().setValue(1.5);
  range->offsetX().setValue(1.0);
  range->offsetY().setValue(-0.5);
  range->attachment().setValue(4);
  range->color().setValue(white);
  m_layoutRangeStation.append(range);
}

// --- drawing ---

int KxDbProfileViewBandStyleSD::drawBand(ZcGiWorldDraw* draw, double bandBottom, KxDbProfileView* view,
                                         KxDbProfile* profile, double startStation, double endStation,
                                         KxRsProfileStationData* record, KxRsStyleSelector* selector, int index) {
  assertReadEnabled();
  // A null draw, view, profile or record would be read through (a crash):
  // nothing is drawn.
  if (draw == nullptr || view == nullptr || profile == nullptr || record == nullptr) return 0;
  if (isView2D(draw) == 0 || profile->profileType() == 1) return 0;
  // An index outside the record would read past its values (a crash):
  // nothing is drawn.
  if (index < -1 || index >= record->count()) return 0;
  // The layouts ask for places and values through static callbacks that know no style or record,
  // so everything they need is put into this shared context before the first layout is drawn.
  LayoutData& d = layout_data;
  d.record = record;
  d.view = view;
  d.profile = profile;
  d.topY = bandBottom + height();
  d.bottomY = bandBottom;
  // An index of -1 draws the whole record, any other just that value: with five values, -1 runs
  // from 0 to 4 and 2 runs from 2 to 2. An empty record with -1 runs no step and still returns 1.
  const int first = index < 0 ? 0 : index, last = index < 0 ? record->count() - 1 : index;
  for (int i = first; i <= last; ++i) {
    const KxRsProfileStationDataValue* value = record->at(i);
    if (value == nullptr || value->visibility() == 0) continue;
    // Must be set before drawLayout, because the callbacks find their value by it.
    d.index = i;
    if (value->isValueRange() != 0) {
      // A range is drawn whole or not at all: one reaching past the view or
      // the band is left out, not clipped.
      const double s = value->realStartStation(profile), e = value->realEndStation(profile);
      // The width is measured in drawing units and made absolute, so a reversed view gives the
      // same figure. The selector below picks a style by it.
      const double width = std::fabs(view->transToAcad(e, 0.0, 0).x - view->transToAcad(s, 0.0, 0).x);
      KxRsDisplayStyle* component = displayRangeStation();
      if (width <= 0.001 || view->isStationValid(s) == 0 || view->isStationValid(e) == 0 ||
          inRange(s, startStation, endStation) == 0 || inRange(e, startStation, endStation) == 0 ||
          component == nullptr || component->visibleForDraw(view) == 0)
        continue;
      ZcDbObjectId id;
      // A style found by the selector replaces this style's range layout for this value. If it
      // cannot be opened, the value is left out rather than drawn with the own layout.
      if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, id) != 0) {
        KxDbProfileViewBandStyleSD* other = nullptr;
        if (zcdbOpenObject(other, id, ZcDb::kForRead) == Zcad::eOk && other != nullptr) {
          // The other style's layout calls the same static callbacks, so it reads the context
          // filled above and needs no setting up. It must be closed again after the drawing.
          other->m_layoutRangeStation.drawLayout(draw, view);
          other->close();
        }
        continue;
      }
      m_layoutRangeStation.drawLayout(draw, view);
    } else {
      // A point needs only its one station to be valid and in the band; the selector plays no part
      // for it.
      const double s = value->realStation(profile);
      KxRsDisplayStyle* component = displayStation();
      if (view->isStationValid(s) == 0 || inRange(s, startStation, endStation) == 0 ||
          component == nullptr || component->visibleForDraw(view) == 0)
        continue;
      m_layoutStation.drawLayout(draw, view);
    }
  }
  // The context keeps the last value drawn until the next drawing.
  return 1;
}

// --- callbacks ---

int KxDbProfileViewBandStyleSD::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                          const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  // Outside a band drawing the context holds no record, view or value:
  // reading through them would crash, so no location is given.
  if (d.record == nullptr || d.view == nullptr) return 0;
  const KxRsProfileStationDataValue* value = SdContextValue();
  if (value == nullptr) return 0;
  const double h = std::fabs(d.topY - d.bottomY);
  // The record the value belongs to decides whether it is placed as a range, with nine locations,
  // or as a point, with three.
  if (value->parentData() != nullptr && value->parentData()->isValueRange() != 0) {
    if (code < 80 || code > 88) return 0;
    const double xs = d.view->transToAcad(value->realStartStation(d.profile), 0.0, 0).x;
    const double xe = d.view->transToAcad(value->realEndStation(d.profile), 0.0, 0).x;
    // Code 85 gives 5, so column 2 and row 1: the end of the range at half the band's height. Code
    // 80 gives column 0 and row 0, the start on the top line.
    const int column = static_cast<int>(code - 80) % 3, row = static_cast<int>(code - 80) / 3;
    point.x = column == 0 ? xs : column == 2 ? xe : (xs + xe) / 2.0;
    point.y = row == 0 ? d.topY : row == 2 ? d.bottomY : d.bottomY + h / 2.0;
    return 1;
  }
  // x is written before the code is checked, so the point means something only when 1 is returned.
  point.x = d.view->transToAcad(value->realStation(d.profile), 0.0, 0).x;
  switch (code) {
    case 81: point.y = d.topY; return 1;
    case 84: point.y = d.bottomY + h / 2.0; return 1;
    case 87: point.y = d.bottomY; return 1;
    default: return 0;
  }
}

int KxDbProfileViewBandStyleSD::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                       const KxStValue* format) {
  const LayoutData& d = layout_data;
  const KxRsProfileStationDataValue* v = SdContextValue();
  auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  // Outside a band drawing the context holds no value: a known value would be
  // read through it (a crash), so none is given. An unknown name is answered
  // as always (1, the value left alone).
  if (v == nullptr) {
    // These names have to match those offered by the two connect methods and answered below. One
    // left out would be reported as unknown, with 1, instead of as having no value, with 0.
    static const wchar_t* const kNames[] = {
        L"Пикет - значение",
        L"Пикет - отметка на профиле",
        L"Пикет начала - значение",
        L"Пикет конца - значение",
        L"Пикет начала - отметка на профиле",
        L"Пикет конца - отметка на профиле",
        L"Отметка",
        L"Отметка начала",
        L"Отметка конца"};
    if (std::any_of(std::begin(kNames), std::end(kNames), is)) return 0;
    return name.Find(kSdDataName) < 0 ? 1 : 0;
  }
  // The station goes out as text already formatted with the label's own format, while elevations
  // go out as numbers.
  auto text = [&](double station) {
    value = COleVariant(KxMtProfile::stationToStringProfile(station, format));
    return 1;
  };
  if (is(L"Пикет - значение")) return text(v->realStation(d.profile));
  if (is(L"Пикет - отметка на профиле")) return SdSetReal(value, SdElevation(v->realStation(d.profile)));
  if (is(L"Пикет начала - значение")) return text(v->realStartStation(d.profile));
  if (is(L"Пикет конца - значение")) return text(v->realEndStation(d.profile));
  if (is(L"Пикет начала - отметка на профиле")) return SdSetReal(value, SdElevation(v->realStartStation(d.profile)));
  if (is(L"Пикет конца - отметка на профиле")) return SdSetReal(value, SdElevation(v->realEndStation(d.profile)));
  // An elevation counts only when the record says it uses that kind; otherwise the stored number
  // is not shown and 0 is returned.
  auto own = [&value](int used, double elevation) {
    if (used == 0) return 0;
    value = elevation;
    return 1;
  };
  if (is(L"Отметка")) return own(d.record->useElevation(), v->elevation());
  if (is(L"Отметка начала")) return own(d.record->useStartElevation(), v->startElevation());
  if (is(L"Отметка конца")) return own(d.record->useEndElevation(), v->endElevation());
  const int at = name.Find(kSdDataName);
  // A name without the data prefix is unknown and gives 1 with the variant untouched. One that has
  // the prefix but does not start with it gives 0.
  if (at < 0) return 1;
  if (at > 0) return 0;
  // The number after the prefix counts from 1 and columns from 0: "Значение данных 3" reads column
  // 2, and the bare name reads column 0. A tail that is not a whole number gives no value.
  CString rest = name.Mid(static_cast<int>(std::wcslen(kSdDataName)));
  rest.Trim();
  int column = 0;
  if (!rest.IsEmpty()) {
    int number = 0;
    if (kxstStringToInteger(rest, number) == 0) return 0;
    column = number - 1;
  }
  // Catches the number 0, which becomes column -1, and numbers beyond the record's columns.
  if (column < 0 || column >= d.record->columnCount()) return 0;
  const CString shown = v->valueDisplay(column);
  // A lone point in a cell stands for no value, so the label gets none.
  if (shown == L".") return 0;
  value = COleVariant(shown);
  return 1;
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyleSD::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version goes between the base fields and the two layouts, point before range. dwgInFields
  // reads in exactly this order, so any change here needs a new version number and a matching
  // branch there.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  m_layoutStation.dwgOutFields(filer);
  m_layoutRangeStation.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandStyleSD::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // What is read before an error stays.
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The layouts are read for version 1 only; with any other accepted version they keep what they
  // held before.
  if (version == 1) {
    // A point layout that refuses its record (a newer version, a bad
    // component kind) leaves the filer where it stopped: reading the range
    // layout on from there would take foreign bytes and report success, so
    // its error ends the record.
    if (const Zcad::ErrorStatus es = m_layoutStation.dwgInFields(filer); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = m_layoutRangeStation.dwgInFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
