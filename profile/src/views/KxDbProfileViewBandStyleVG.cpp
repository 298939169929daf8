// The vertical-geometry band style: components, settings, copying, filing,
// the layouts' connections and their callbacks.
#include "KxDbProfileViewBandStyleVG.h"

#include <algorithm>

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"
#include "KxRsProfilePVI.h"

#include <appearance/KxStFiling.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <ge/CircArc2d.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtCompare.h>

#include <cmath>
#include <memory>

// Keeps the settings and label layouts of a profile view band that annotates vertical geometry,
// and answers the layouts' requests for values and positions. Construction and assignment both run
// connectAll, which gives the layouts their value names, location codes and static callbacks. The
// callbacks get no style object, so they work from the shared layout_data, which has to describe
// the current element, PVI and view before a label is evaluated. Filing writes the current field
// order; reading follows the record's version and reshapes older component lists before the fields
// are read.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleVG, L"KxDbProfileViewBandStyle", 33, 4, 0,
                        L"KXDBPROFILEVIEWBANDSTYLEVG", kxpfClassAppText(L"Стиль полоски вертикальной геометрии"))

KxDbProfileViewBandStyleVG::LayoutData KxDbProfileViewBandStyleVG::layout_data;

namespace {

using VgStyle = KxDbProfileViewBandStyleVG;

// Components 3..26 in index order.
const wchar_t* const kVgComponents[24] = {
    L"Границы элементов",
    L"Диаграмма - Восходящая прямая",
    L"Диаграмма - Нисходящая прямая",
    L"Диаграмма - Горизонтальная прямая",
    L"Диаграмма - Выпуклая кривая",
    L"Диаграмма - Вогнутая кривая",
    L"Подпись - Восходящая прямая",
    L"Подпись - Нисходящая прямая",
    L"Подпись - Горизонтальная прямая",
    L"Подпись - Выпуклая кривая",
    L"Подпись - Вогнутая кривая",
    L"Подпись - Выпуклая кривая ( + - )",
    L"Подпись - Выпуклая кривая ( + + )",
    L"Подпись - Выпуклая кривая ( - - )",
    L"Подпись - Выпуклая кривая ( 0 - )",
    L"Подпись - Выпуклая кривая ( + 0 )",
    L"Подпись - Вогнутая кривая ( - + )",
    L"Подпись - Вогнутая кривая ( - - )",
    L"Подпись - Вогнутая кривая ( + + )",
    L"Подпись - Вогнутая кривая ( 0 + )",
    L"Подпись - Вогнутая кривая ( - 0 )",
    L"Проектная графика \u2013 Подписи пикетажа",
    L"Проектная графика \u2013 Подписи прямых",
    L"Проектная графика \u2013 Подписи кривых"};
// Takes the component index, not the table position: VgName(24) reads kVgComponents[21]. There is
// no range check, so index has to lie in 3..26.
const wchar_t* VgName(int index) { return kVgComponents[index - 3]; }

// One own layout: its display name and the label mode that connectLayout casts to
// KxPf::ViewBandDrawLabelMode.
struct VgLayoutDef {
  const wchar_t* name;
  int mode;
};
// The order is shared: entry i describes m_layoutsOwn[i], belongs to component 9 + i (entry 5 is
// component 14, the crest label "( + - )") and is number i + 1 in the lists of readFields. Moving
// an entry would attach filed layouts to the wrong name. The tangents have mode 2, the two plain
// curve layouts mode 0 and the ten layouts split by grade signs mode 1.
constexpr VgLayoutDef kVgLayouts[15] = {
    {L"Восходящая прямая", 2},       {L"Нисходящая прямая", 2},       {L"Горизонтальная прямая", 2},
    {L"Выпуклая кривая", 0},         {L"Вогнутая кривая", 0},         {L"Выпуклая кривая ( + - )", 1},
    {L"Выпуклая кривая ( + + )", 1}, {L"Выпуклая кривая ( - - )", 1}, {L"Выпуклая кривая ( 0 - )", 1},
    {L"Выпуклая кривая ( + 0 )", 1}, {L"Вогнутая кривая ( - + )", 1}, {L"Вогнутая кривая ( - - )", 1},
    {L"Вогнутая кривая ( + + )", 1}, {L"Вогнутая кривая ( 0 + )", 1}, {L"Вогнутая кривая ( - 0 )", 1}};

// A value offered to a label: the type picks the default value and its format, and the name is the
// key by which layout_FeatureGetValue finds the number.
struct VgValueDef {
  KxSt::ValueType type;
  const wchar_t* name;
  int editor;
};

// These names have to match the strings in layout_FeatureGetValue character for character. A name
// that differs there is answered with 1 and an untouched value, so a typing slip shows no error.
constexpr VgValueDef kVgTangentValues[] = {
    {KxSt::kValueDistance, L"Длина горизонтальной проекции", 1}, {KxSt::kValueDistance, L"Длина уклона", 1},
    {KxSt::kValueGrade, L"Уклон", 1},                            {KxSt::kValueStation, L"Пикет начала", 1},
    {KxSt::kValueElevation, L"Отметка начала", 1},               {KxSt::kValueStation, L"Пикет конца", 1},
    {KxSt::kValueElevation, L"Отметка конца", 1},                {KxSt::kValueElevation, L"Изменение отметки", 1}};

// The same exact match with layout_FeatureGetValue is needed here, odd spellings included. The
// entries with editor 0 are second names of a value that another entry gives: for example
// "Тангенс" and "Тангенс кривой" are answered by the same line.
constexpr VgValueDef kVgCurveValues[] = {
    {KxSt::kValueInteger, L"Номер точки перелома", 1},
    {KxSt::kValueStation, L"Пикет точки перелома", 1},
    {KxSt::kValueElevation, L"Отметка точки перелома", 1},
    {KxSt::kValueElevation, L"Отметка на кривой", 1},
    {KxSt::kValueGrade, L"Входной уклон", 1},
    {KxSt::kValueGrade, L"Выходной уклон", 1},
    {KxSt::kValueGrade, L"Разность уклонов", 1},
    {KxSt::kValueString, L"Тип кривой", 1},
    {KxSt::kValueDistance, L"Радиус кривой", 1},
    {KxSt::kValueDistance, L"Полная длина кривой", 1},
    {KxSt::kValueDistance, L"Длина кривой", 0},
    {KxSt::kValueDistance, L"Длина проекции кривой", 1},
    {KxSt::kValueDistance, L"Длина горизонтальной проекции", 0},
    {KxSt::kValueAngle, L"Угол поворота круговой кривой", 1},
    {KxSt::kValueDouble, L"Кривизна", 1},
    {KxSt::kValueDistance, L"Тангенс кривой", 1},
    {KxSt::kValueDistance, L"Тангенс", 0},
    {KxSt::kValueDistance, L"Длина хорды", 1},
    {KxSt::kValueDistance, L"Домер", 1},
    {KxSt::kValueDistance, L"Биссектриса", 1},
    {KxSt::kValueDistance, L"Длина проекции асимметричной кривой 1", 1},
    {KxSt::kValueDistance, L"Длина проекции асимметричной кривой 2", 1},
    {KxSt::kValueDistance, L"Длина асимметричный кривой 1", 0},
    {KxSt::kValueDistance, L"Длина асимметричный кривой 2", 0},
    {KxSt::kValueStation, L"Пикет начала кривой", 1},
    {KxSt::kValueElevation, L"Отметка начала кривой", 1},
    {KxSt::kValueStation, L"Пикет конца кривой", 1},
    {KxSt::kValueElevation, L"Отметка конца кривой", 1},
    {KxSt::kValueStation, L"Пикет экстремума кривой", 1},
    {KxSt::kValueElevation, L"Отметка экстремума кривой", 1}};

// A label anchor: the code is what layout_FeatureGetLocation receives, the name is its text in the
// layout.
struct VgLocationDef {
  unsigned long code;
  const wchar_t* name;
};
// The codes run in threes, start, middle and end: 80..82 on the top line, 83..85 on the middle
// line, 86..88 on the bottom line and 1090..1092 on the graph. layout_FeatureGetLocation picks the
// height by comparing code ranges, so a new code has to fit that order. Code 89, the extremum, is
// added by connectLayout for curve layouts alone.
constexpr VgLocationDef kVgLocations[] = {
    {80, L"Верхняя линия - начало сегмента"},  {81, L"Верхняя линия - середина сегмента"},
    {82, L"Верхняя линия - конец сегмента"},   {83, L"Средняя линия - начало сегмента"},
    {84, L"Средняя линия - середина сегмента"}, {85, L"Средняя линия - конец сегмента"},
    {86, L"Нижняя линия - начало сегмента"},   {87, L"Нижняя линия - середина сегмента"},
    {88, L"Нижняя линия - конец сегмента"},    {1090, L"Диаграмма - начало сегмента"},
    {1091, L"Диаграмма - середина сегмента"},  {1092, L"Диаграмма - конец сегмента"}};

// Takes the format string from a temporary default value of the type, which the unique_ptr
// deletes. If no default value is made, the format is empty.
CString VgFormatOf(KxSt::ValueType type) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, nullptr, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

}  // namespace

// --- construction and copying ---

KxDbProfileViewBandStyleVG::KxDbProfileViewBandStyleVG() {
  // The formats and the layouts are set up first and the components last, because
  // updateDisplayStyleForDrawLabelMode changes components by index and has nothing to hide until
  // they are in the list.
  setHeight(10.0);
  setTitleTextContent(CString(L"Вертикальная геометрия"));
  m_projStationFormat = L"<[(Uds_m|Fst_s|P0|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Or_s)]>";
  m_projTangentGradeFormat = VgFormatOf(KxSt::kValueGrade);
  m_projTangentLengthFormat = VgFormatOf(KxSt::kValueDistance);
  // Radius and length are both distances, so they start with the format already obtained for the
  // tangent length.
  m_projCurveRadiusFormat = m_projTangentLengthFormat;
  m_projCurveLengthFormat = m_projTangentLengthFormat;
  // The angle is stored in radians: 40 degrees becomes about 0.698.
  m_graphCurveAngle = kxutDegToRad(40.0);
  connectAll();
  // Appends components 3..26, so the list has to hold exactly the three inherited entries, 0..2,
  // at this point. With another count, each index used by the hiding and upgrade code would name
  // the wrong component.
  for (const wchar_t* name : kVgComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  updateDisplayStyleForDrawLabelMode();
}

// Starts from a default base and leaves the rest to operator=, so the component loop of the
// default constructor does not run here and a copy does not get a second set from it.
KxDbProfileViewBandStyleVG::KxDbProfileViewBandStyleVG(const KxDbProfileViewBandStyleVG& other)
    : KxDbProfileViewBandStyle() {
  *this = other;
}

// Copies the base part, then the own layouts and settings, and finally reconnects the layouts.
// m_arrDisplayStyles2d is not touched here and is left to the base assignment. A new setting has
// to be added to this list by hand, or copies and clones will silently lack it.
KxDbProfileViewBandStyleVG& KxDbProfileViewBandStyleVG::operator=(const KxDbProfileViewBandStyleVG& o) {
  assertWriteEnabled();
  if (this == &o) return *this;
  KxDbProfileViewBandStyle::operator=(o);
  for (int i = 0; i < kLayoutCount; ++i) m_layoutsOwn[i] = o.m_layoutsOwn[i];
  m_gradePrecision = o.m_gradePrecision;
  m_curveVisibility = o.m_curveVisibility;
  m_useProjectGraphic = o.m_useProjectGraphic;
  m_projMinTextHeight = o.m_projMinTextHeight;
  m_projStationTextHeight = o.m_projStationTextHeight;
  m_projStationFormat = o.m_projStationFormat;
  m_projTangentTextHeight = o.m_projTangentTextHeight;
  m_projTangentGradeFormat = o.m_projTangentGradeFormat;
  m_projTangentLengthFormat = o.m_projTangentLengthFormat;
  m_projCurveTextHeight = o.m_projCurveTextHeight;
  m_projCurveRadiusFormat = o.m_projCurveRadiusFormat;
  m_projCurveLengthFormat = o.m_projCurveLengthFormat;
  m_graphTangentShift = o.m_graphTangentShift;
  m_graphCurveCrestShiftBottom = o.m_graphCurveCrestShiftBottom;
  m_graphCurveSagShiftTop = o.m_graphCurveSagShiftTop;
  m_graphCurveCrestShiftMiddle = o.m_graphCurveCrestShiftMiddle;
  m_graphCurveSagShiftMiddle = o.m_graphCurveSagShiftMiddle;
  m_graphCurveAngle = o.m_graphCurveAngle;
  m_graphAutoSmallSegmentLength = o.m_graphAutoSmallSegmentLength;
  m_graphSmallSegmentLength = o.m_graphSmallSegmentLength;
  m_graphCurveSplitSameSign = o.m_graphCurveSplitSameSign;
  // Needed after the layouts are assigned: it makes this style their owner and sets their text
  // style from this object. It also rebuilds their values, locations and callbacks, so nothing of
  // that kind set on the source layouts carries over.
  connectAll();
  return *this;
}

KxDbProfileViewBandStyleVG::~KxDbProfileViewBandStyleVG() = default;

// Goes through the copy constructor, so the clone has its own connected layouts. The caller
// receives a new object and has to delete it or hand it on.
ZcRxObject* KxDbProfileViewBandStyleVG::clone() const {
  assertReadEnabled();
  return new KxDbProfileViewBandStyleVG(*this);
}

// Works through operator=, so a successful copy also leaves the layouts connected to this style.
Zcad::ErrorStatus KxDbProfileViewBandStyleVG::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class would be read as this one (memory past its
  // end, values never stored reported as copied): it is refused.
  const auto* style = KxDbProfileViewBandStyleVG::cast(other);
  if (style == nullptr) return Zcad::eWrongObjectType;
  *this = *style;
  return Zcad::eOk;
}

KXOB_GETTER(KxDbProfileViewBandStyleVG, double, projMinTextHeight, m_projMinTextHeight)
int KxDbProfileViewBandStyleVG::setProjMinTextHeight(double height) {
  assertWriteEnabled();
  if (kxutDblCmp(height, 0.0) < 0) return 0;
  m_projMinTextHeight = height;
  return 1;
}

// An index outside the list gives null, so callers have to test the result. The pointer still
// belongs to the style's list and must not be deleted.
KxRsDisplayStyle* KxDbProfileViewBandStyleVG::displayAt(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

// Hides the curve label components that the current mode does not use. In mode 0 the plain crest
// and sag labels (12 and 13) show and the ten labels split by grade signs (14..23) are hidden; in
// any other mode it is the reverse. Components 24..26, the project graphics, are hidden in both
// cases. The length test lets it run on a list that is still short.
void KxDbProfileViewBandStyleVG::updateDisplayStyleForDrawLabelMode() {
  assertWriteEnabled();
  const int mode = drawLabelMode();
  for (int i = 12; i <= 26 && i < m_arrDisplayStyles2d.length(); ++i)
    m_arrDisplayStyles2d[i]->setHidden(i <= 13 ? (mode != 0 ? 1 : 0) : i <= 23 ? (mode == 0 ? 1 : 0) : 1);
}

void KxDbProfileViewBandStyleVG::createDefault() {
  assertWriteEnabled();
  createDefaultFG();
}

// --- settings ---

KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, int, gradePrecision, setGradePrecision, m_gradePrecision)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, int, curveVisibility, setCurveVisibility, m_curveVisibility)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, int, useProjectGraphic, setUseProjectGraphic, m_useProjectGraphic)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, projStationTextHeight, setProjStationTextHeight,
               m_projStationTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleVG, CString, projStationFormat, setProjStationFormat, m_projStationFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, projTangentTextHeight, setProjTangentTextHeight,
               m_projTangentTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleVG, CString, projTangentGradeFormat, setProjTangentGradeFormat,
                   m_projTangentGradeFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleVG, CString, projTangentLengthFormat, setProjTangentLengthFormat,
                   m_projTangentLengthFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, projCurveTextHeight, setProjCurveTextHeight, m_projCurveTextHeight)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleVG, CString, projCurveRadiusFormat, setProjCurveRadiusFormat,
                   m_projCurveRadiusFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleVG, CString, projCurveLengthFormat, setProjCurveLengthFormat,
                   m_projCurveLengthFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphTangentShift, setGraphTangentShift, m_graphTangentShift)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphCurveCrestShiftBottom, setGraphCurveCrestShiftBottom,
               m_graphCurveCrestShiftBottom)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphCurveSagShiftTop, setGraphCurveSagShiftTop,
               m_graphCurveSagShiftTop)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphCurveCrestShiftMiddle, setGraphCurveCrestShiftMiddle,
               m_graphCurveCrestShiftMiddle)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphCurveSagShiftMiddle, setGraphCurveSagShiftMiddle,
               m_graphCurveSagShiftMiddle)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphCurveAngle, setGraphCurveAngle, m_graphCurveAngle)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, int, graphAutoSmallSegmentLength, setGraphAutoSmallSegmentLength,
               m_graphAutoSmallSegmentLength)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, double, graphSmallSegmentLength, setGraphSmallSegmentLength,
               m_graphSmallSegmentLength)
KXOB_ACCESSORS(KxDbProfileViewBandStyleVG, int, graphCurveSplitSameSign, setGraphCurveSplitSameSign,
               m_graphCurveSplitSameSign)

// --- connections ---

void KxDbProfileViewBandStyleVG::connectAll() {
  for (int i = 0; i < kLayoutCount; ++i) {
    const CString name(kVgLayouts[i].name);
    if (i <= kHorizontalTangent) connectToTangentLayout(&m_layoutsOwn[i], name, kVgLayouts[i].mode);
    else connectToCurveLayout(&m_layoutsOwn[i], name, kVgLayouts[i].mode);
  }
}

void KxDbProfileViewBandStyleVG::connectToTangentLayout(KxRsLabelLayout* layout, const CString& name, int mode) {
  connectLayout(layout, name, mode, true);
}

void KxDbProfileViewBandStyleVG::connectToCurveLayout(KxRsLabelLayout* layout, const CString& name, int mode) {
  connectLayout(layout, name, mode, false);
}

// Does the work for both kinds of layout. The flag tangent selects the value table and decides
// whether the extremum location is offered; the rest is the same for both.
void KxDbProfileViewBandStyleVG::connectLayout(KxRsLabelLayout* layoutPtr, const CString& name, int mode,
                                               bool tangent) {
  {
    KxRsLabelLayout& layout = *layoutPtr;
    layoutAppend(&layout, name, static_cast<KxPf::ViewBandDrawLabelMode>(mode));
    // This and the text style below are written at each connection, so a value that came with a
    // copied layout is replaced.
    layout.useScale().setValue(0);
    layout.setOwnerStyle(this);
    layout.textStyle().setValue(textStyle());
    KxStFeatureData& data = layout.featureData();
    // The lists are refilled below. Without this, connecting a layout a second time would offer
    // each value twice, for example 16 tangent values in place of 8.
    data.removeAll();
    // The four callbacks are static functions and carry no object with them, which is why the
    // drawing context has to travel in layout_data.
    data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
    data.setFeatureGetValueFunc(&layout_FeatureGetValue);
    data.setFeatureGetDirectionOnLocationFunc(&layout_FeatureGetDirectionOnLocation);
    data.setFeatureGetIsGraphReversedFunc(&layout_FeatureGetIsGraphReversed);
    if (tangent) {
      for (const VgValueDef& v : kVgTangentValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), v.editor, 0, 0);
    } else {
      for (const VgValueDef& v : kVgCurveValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), v.editor, 0, 0);
    }
    for (const VgLocationDef& l : kVgLocations) data.locationAppend(CString(l.name), l.code, 0);
    // A straight segment has no highest or lowest point, so tangent layouts do not list this
    // location; layout_FeatureGetLocation also refuses code 89 for tangents.
    if (!tangent) data.locationAppend(CString(L"Диаграмма - точка экстремума"), 89, 0);
  }
}

// --- callbacks ---

namespace {

const KxRsProfilePVI* VgContextPVI() {
  const VgStyle::LayoutData& d = VgStyle::layout_data;
  if (d.profile == nullptr || d.pviIndex < 0 || d.pviIndex >= d.profile->pviCount()) return nullptr;
  return d.profile->pviAt(d.pviIndex);
}

CString VgStationText(double station, const KxStValue* format) {
  return KxMtProfile::stationToStringProfile(station, format);
}

// Converts a station to a drawing X; the elevation passed is a dummy 0. It reads the view without
// a test, so the caller must have checked layout_data.view first.
double VgViewX(double station) {
  return VgStyle::layout_data.view->transToAcad(station, 0.0, 0).x;
}

}  // namespace

// Finds the value by its exact name. The result 1 means the request is settled, with value filled
// in for a name that applies; 0 means the name is known but has no value for this element, such as
// a radius where there is no curve. Stations come back as formatted text, other measures as raw
// doubles. The tests run in order and the first match wins.
int KxDbProfileViewBandStyleVG::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                       const KxStValue* definition) {
  const LayoutData& d = layout_data;
  const KxRsProfilePVI* pvi = VgContextPVI();
  auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  // The PVI number reads the context alone.
  if (is(L"Номер точки перелома")) {
    // The index counts from 0 and the label from 1, so index 0 is shown as 1.
    value = static_cast<long>(d.pviIndex + 1);
    return 1;
  }
  // Outside a band drawing (no profile or PVI in the context) a known value
  // would be read through a null PVI (a crash): no value is given. An unknown
  // name is answered as always (1, the value left alone).
  if (pvi == nullptr) {
    // Has to name each value answered below, aliases included. A name added below but forgotten
    // here would return 1 without a value when there is no PVI, as if it were unknown.
    static const wchar_t* const kNames[] = {
      L"Длина горизонтальной проекции",
      L"Длина уклона",
      L"Уклон",
      L"Пикет начала",
      L"Отметка начала",
      L"Пикет конца",
      L"Отметка конца",
      L"Изменение отметки",
      L"Пикет точки перелома",
      L"Отметка точки перелома",
      L"Отметка на кривой",
      L"Входной уклон",
      L"Выходной уклон",
      L"Разность уклонов",
      L"Тип кривой",
      L"Радиус кривой",
      L"Полная длина кривой",
      L"Длина кривой",
      L"Длина проекции кривой",
      L"Угол поворота круговой кривой",
      L"Угол поворота",
      L"Кривизна",
      L"Тангенс кривой",
      L"Тангенс",
      L"Длина хорды",
      L"Домер",
      L"Биссектриса",
      L"Длина проекции асимметричной кривой 1",
      L"Длина асимметричный кривой 1",
      L"Длина проекции асимметричной кривой 2",
      L"Длина асимметричный кривой 2",
      L"Пикет начала кривой",
      L"Отметка начала кривой",
      L"Пикет конца кривой",
      L"Отметка конца кривой",
      L"Пикет экстремума кривой",
      L"Отметка экстремума кривой"};
    return std::any_of(std::begin(kNames), std::end(kNames), is) ? 0 : 1;
  }
  auto real = [&value](double v) {
    value = v;
    return 1;
  };
  // Stations are turned into text here, with the format of the label's own definition.
  auto text = [&](double station) {
    value = COleVariant(VgStationText(station, definition));
    return 1;
  };
  // The tangent names come first and answer for any element: the tangent
  // before the PVI for kind 1, the one after it otherwise; the horizontal
  // projection of a curve element is the curve's own.
  const bool curveKind = d.elementKind == 3 || d.elementKind == 4;
  // Kinds 1 and 2 are the tangents before and after the PVI, 3 is a crest curve and 4 a sag curve.
  // For a curve the segment is thus the outgoing tangent, and names such as "Пикет начала" refer
  // to that tangent, not to the curve.
  const ZcGeLineSeg2d seg = d.elementKind == 1 ? pvi->tangentBefore(d.noCurves) : pvi->tangentAfter(d.noCurves);
  const ZcGePoint2d s = seg.startPoint(), e = seg.endPoint();
  // The name exists for tangents and curves. A curve skips this line and is answered further down
  // with lengthProjection().
  if (!curveKind && is(L"Длина горизонтальной проекции")) return real(e.x - s.x);
  if (is(L"Длина уклона")) return real(s.distanceTo(e));
  // The size of the grade without its sign: a fall of -0.02 is given as 0.02. The incoming and
  // outgoing grades below keep their sign.
  if (is(L"Уклон")) return real(std::fabs(d.elementKind == 1 ? pvi->gradeIn(1) : pvi->gradeOut(1)));
  if (is(L"Пикет начала")) return text(s.x);
  if (is(L"Отметка начала")) return real(s.y);
  if (is(L"Пикет конца")) return text(e.x);
  if (is(L"Отметка конца")) return real(e.y);
  // Signed, from start to end: going from 105.0 to 102.5 gives -2.5.
  if (is(L"Изменение отметки")) return real(e.y - s.y);
  const int type = static_cast<int>(pvi->curveType());
  const bool curve = type != 0;
  if (is(L"Пикет точки перелома")) return text(pvi->station());
  if (is(L"Отметка точки перелома")) return real(pvi->elevation());
  // The PVI lies off the curve, so the elevation is taken from the profile at the PVI's station.
  // Without a curve there is nothing to report and the result is 0.
  if (is(L"Отметка на кривой")) return curve ? real(d.profile->elevationAt(pvi->station())) : 0;
  if (is(L"Входной уклон")) return real(pvi->gradeIn(1));
  if (is(L"Выходной уклон")) return real(pvi->gradeOut(1));
  if (is(L"Разность уклонов")) return real(pvi->gradeChange(1));
  if (is(L"Тип кривой")) {
    // The position in the table is the numeric curve type: 0 none, 1 circular, 2 parabola, 3
    // asymmetric parabola. The type tests in the rest of the function use the same numbers. For a
    // number outside 0..3 the value stays as it was and the result is still 1.
    static const wchar_t* const kTypes[4] = {L"Нет кривой", L"Круговая кривая", L"Парабола", L"Асимметричная парабола"};
    if (type >= 0 && type <= 3) value = COleVariant(CString(kTypes[type]));
    return 1;
  }
  if (is(L"Радиус кривой")) return curve ? real(std::fabs(pvi->curveRadius())) : 0;
  if (is(L"Полная длина кривой") || is(L"Длина кривой")) return real(pvi->lengthFull());
  if (is(L"Длина проекции кривой") || is(L"Длина горизонтальной проекции")) return real(pvi->lengthProjection());
  if (is(L"Угол поворота круговой кривой") || is(L"Угол поворота")) {
    // The turning angle is that of an arc, so types other than circular give no value. The result
    // is in radians: an arc from 1.50 to 1.62 gives 0.12.
    if (type != 1) return 0;
    const ZcGeCircArc2d arc = pvi->curveCircular();
    return real(std::fabs(arc.endAng() - arc.startAng()));
  }
  if (is(L"Кривизна")) {
    const double r = pvi->curveRadius();
    // A zero radius gives curvature 0 and avoids the division. The sign of the radius is kept,
    // unlike in "Радиус кривой": -5000 gives -0.0002.
    return real(r == 0.0 ? 0.0 : 1.0 / r);
  }
  if (is(L"Тангенс кривой") || is(L"Тангенс")) return type == 1 ? real(pvi->curveTangent()) : 0;
  if (is(L"Длина хорды")) return real(pvi->curveChord());
  if (is(L"Домер")) return real(pvi->curveDomer());
  if (is(L"Биссектриса")) return real(pvi->curveBisector());
  // The two partial lengths exist for the asymmetric parabola (type 3) alone; other types answer
  // 0.
  if (is(L"Длина проекции асимметричной кривой 1") || is(L"Длина асимметричный кривой 1"))
    return type == 3 ? real(pvi->lengthProjectionAsymmetric1()) : 0;
  if (is(L"Длина проекции асимметричной кривой 2") || is(L"Длина асимметричный кривой 2"))
    return type == 3 ? real(pvi->lengthProjectionAsymmetric2()) : 0;
  if (is(L"Пикет начала кривой")) return text(pvi->curveStartPoint().x);
  if (is(L"Отметка начала кривой")) return real(pvi->curveStartPoint().y);
  if (is(L"Пикет конца кривой")) return text(pvi->curveEndPoint().x);
  if (is(L"Отметка конца кривой")) return real(pvi->curveEndPoint().y);
  if (is(L"Пикет экстремума кривой")) return text(pvi->curveExtremumPoint().x);
  if (is(L"Отметка экстремума кривой")) return real(pvi->curveExtremumPoint().y);
  // No name matched: the request counts as settled and value is left untouched.
  return 1;
}

// Computes X from the element's ends and Y from the band lines or the graph, then writes both
// together. On a 0 result point is unchanged. X is chosen by the position within each group of
// codes, Y by the group itself.
int KxDbProfileViewBandStyleVG::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point,
                                                          const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  // Outside a band drawing the context's profile, view, style or PVI is
  // null and would be read through (a crash): no location is given.
  if (d.profile == nullptr || d.view == nullptr || d.elementKind < 1 || d.elementKind > 4 || d.style == nullptr)
    return 0;
  const KxRsProfilePVI* pvi = VgContextPVI();
  if (pvi == nullptr) return 0;
  const bool tangent = d.elementKind <= 2;
  // kNoValue marks an X that is not known. It stays in xx when the curve has no extremum, and code
  // 89 is then refused.
  double xs = KxSt::kNoValue, xe = KxSt::kNoValue, xx = KxSt::kNoValue;
  if (tangent) {
    const ZcGeLineSeg2d seg = d.elementKind == 1 ? pvi->tangentBefore(d.noCurves) : pvi->tangentAfter(d.noCurves);
    xs = d.view->transToAcad(seg.startPoint(), 0).x;
    xe = d.view->transToAcad(seg.endPoint(), 0).x;
  } else {
    xs = VgViewX(pvi->curveStartPoint().x);
    xe = VgViewX(pvi->curveEndPoint().x);
    if (pvi->curveIsExtremumPointExist() != 0) xx = VgViewX(pvi->curveExtremumPoint().x);
  }
  const double half = std::fabs(xe - xs) / 2.0;
  // The middle is reached from the start by half the width, in the drawing direction. With xs = 40
  // and xe = 100 it is 40 + 30 = 70; on a reversed graph with xs = 100 and xe = 40 it is 100 - 30
  // = 70.
  const double xm = d.graphReversed != 0 ? xs - half : xs + half;
  if (xs == KxSt::kNoValue || xe == KxSt::kNoValue || xm == KxSt::kNoValue) return 0;
  double x = 0.0;
  switch (code) {
    case 80: case 83: case 86: case 1090: x = xs; break;
    case 81: case 84: case 87: case 1091: x = xm; break;
    case 82: case 85: case 88: case 1092: x = xe; break;
    case 89:
      // A tangent has no extremum.
      if (tangent || xx == KxSt::kNoValue) return 0;
      x = xx;
      break;
    // Unknown codes leave here, so the range tests for Y below see listed codes alone.
    default: return 0;
  }
  const double h = std::fabs(d.bandTopY - d.bandBottomY);
  const VgStyle& s = *d.style;
  const bool crest = d.elementKind == 3;
  const double gIn = pvi->gradeIn(), gOut = pvi->gradeOut();
  // Turns a shift setting into a height, as a fraction of the band counted from its bottom: with
  // the bottom at 200, a height of 10 and a factor of 0.25 the result is 202.5.
  auto level = [&](double factor) { return d.bandBottomY + h * factor; };
  // A curve symbol has two levels: flat, where the grade is level or the middle of the curve lies,
  // and outer, at an end that slopes away. Crest and sag curves take them from separate settings.
  const double flat = crest ? s.m_graphCurveCrestShiftMiddle : s.m_graphCurveSagShiftMiddle;
  const double outer = crest ? s.m_graphCurveCrestShiftBottom : s.m_graphCurveSagShiftTop;
  // Starts from the caller's Y, which is kept for a graph location on a tangent when the context
  // has no graph segment.
  double y = point.y;
  if (code <= 82) y = d.bandTopY;
  else if (code <= 85) y = d.bandBottomY + h / 2.0;
  else if (code <= 88) y = d.bandBottomY;
  else if (code == 89 || code == 1091) {
    if (tangent) {
      if (d.hasGraphSegment != 0) y = d.graphSegment.midPoint().y;
    } else {
      y = level(flat);
    }
  } else if (code == 1090) {
    if (tangent) {
      if (d.hasGraphSegment != 0) y = d.graphSegment.startPoint().y;
    } else {
      // The start lies on the flat level when the curve's turning point is there: the incoming
      // grade is exactly zero, or the curve runs one way from its start, a crest falling
      // throughout or a sag rising throughout. A crest with grades -0.01 and -0.03 starts flat and
      // ends outer; with +0.02 and -0.03 both ends are outer.
      const bool onFlat = gIn == 0.0 || (crest ? (gIn < 0.0 && gOut < 0.0) : (gIn > 0.0 && gOut > 0.0));
      y = level(onFlat ? flat : outer);
    }
  } else {
    if (tangent) {
      if (d.hasGraphSegment != 0) y = d.graphSegment.endPoint().y;
    } else {
      // The mirror of the start rule, judged by the outgoing grade: a crest with grades 0.03 and
      // 0.01 is still rising at its end, so the end is flat and the start outer.
      const bool onFlat = gOut == 0.0 || (crest ? (gIn > 0.0 && gOut > 0.0) : (gIn < 0.0 && gOut < 0.0));
      y = level(onFlat ? flat : outer);
    }
  }
  point.set(x, y);
  return 1;
}

// Gives a direction for the three graph locations 1090..1092, and only while the context holds a
// graph segment. For other locations the result is 0 and direction is not changed.
int KxDbProfileViewBandStyleVG::layout_FeatureGetDirectionOnLocation(ZcGeVector2d& direction,
                                                                     unsigned long location) {
  const LayoutData& d = layout_data;
  if (location < 1090 || location > 1092 || d.hasGraphSegment == 0) return 0;
  direction = d.graphSegment.direction();
  return 1;
}

// Both flags in the context have to be set for a reversed graph. The return value is the answer
// itself, so 0 here means "not reversed" and not a failed request.
int KxDbProfileViewBandStyleVG::layout_FeatureGetIsGraphReversed(int& reversed) {
  const LayoutData& d = layout_data;
  reversed = d.graphReversed != 0 && d.useNegateOffset != 0 ? 1 : 0;
  return reversed;
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyleVG::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  for (const KxRsLabelLayout& layout : m_layoutsOwn) layout.dwgOutFields(filer);
  filer->writeInt32(m_gradePrecision);
  filer->writeBoolean(m_curveVisibility);
  filer->writeBoolean(m_useProjectGraphic);
  filer->writeDouble(m_projTangentTextHeight);
  filer->writeDouble(m_projStationTextHeight);
  filer->writeDouble(m_projMinTextHeight);
  filer->writeString(m_projTangentGradeFormat);
  filer->writeString(m_projTangentLengthFormat);
  filer->writeString(m_projStationFormat);
  filer->writeDouble(m_projCurveTextHeight);
  filer->writeString(m_projCurveRadiusFormat);
  filer->writeString(m_projCurveLengthFormat);
  for (double v : {m_graphTangentShift, m_graphCurveCrestShiftBottom, m_graphCurveSagShiftTop,
                   m_graphCurveCrestShiftMiddle, m_graphCurveSagShiftMiddle, m_graphCurveAngle})
    filer->writeDouble(v);
  filer->writeBoolean(m_graphCurveSplitSameSign);
  filer->writeBoolean(m_graphAutoSmallSegmentLength);
  filer->writeDouble(m_graphSmallSegmentLength);
  return filer->filerStatus();
}

namespace {

// Creates a component and puts it at index, or at the end when the list is shorter than that, so a
// short list does not cause an insert past its end.
void VgInsert(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner, int index, const wchar_t* name, int visible) {
  auto* style = new KxRsDisplayStyle(CString(name), owner, visible, 0);
  if (index >= list.length()) list.append(style);
  else list.insertAt(index, style);
}

// An index past the end is ignored, so renaming does nothing for components that a short list
// lacks.
void VgRename(ZcArray<KxRsDisplayStyle*>& list, int index, const wchar_t* name) {
  if (index < list.length()) list[index]->setName(CString(name));
}

// Brings an older record's component list to the current one.
void VgUpgradeComponents(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner, std::uint32_t version) {
  // The length tests form a chain: 12 components grow to 14, 14 to 16, and 16 then gets the
  // project graphics. Each step counts on the length left by the one before, so their order
  // matters. Here the second crest label goes in at 7, which moves the first sag label from 9 to
  // 10, where it is renamed.
  if (list.length() == 12) {
    VgRename(list, 6, L"Выпуклая кривая ( + - )");
    VgInsert(list, owner, 7, L"Выпуклая кривая ( + + )", 1);
    VgRename(list, 10, L"Вогнутая кривая ( - + )");
    VgInsert(list, owner, 11, L"Вогнутая кривая ( - - )", 1);
  }
  if (list.length() == 14) {
    // The insert at 8 shifts the entries after it by one, so 13 is already the position in the
    // shifted list. The renames come last and use final positions.
    VgInsert(list, owner, 8, L"Выпуклая кривая ( - - )", 1);
    VgInsert(list, owner, 13, L"Вогнутая кривая ( + + )", 1);
    VgRename(list, 9, L"Выпуклая кривая ( 0 - )");
    VgRename(list, 10, L"Выпуклая кривая ( + 0 )");
    VgRename(list, 14, L"Вогнутая кривая ( 0 + )");
    VgRename(list, 15, L"Вогнутая кривая ( - 0 )");
  }
  if (list.length() == 16) {
    for (int i = 24; i <= 26; ++i) VgInsert(list, owner, list.length(), VgName(i), 1);
  } else if ((version == 4 && list.length() >= 19) || (version == 5 && list.length() >= 20)) {
    // A damaged version-4 or version-5 record with fewer components than
    // this step moves (16 to 18, and 19 for version 5) is left as it is:
    // the moves would index past the list's end (a crash).
    if (version == 4) VgInsert(list, owner, 19, L"Проектная графика \u2013 Подписи радиусов", 1);
    // These records hold tangents, a dropped component and stations at 16..18; the wanted order is
    // stations, tangents, curves. The pointers are saved before the slots are overwritten, and the
    // dropped component is deleted while slot 17 still holds it.
    const int n = list.length();
    KxRsDisplayStyle* tangents = list[16];
    KxRsDisplayStyle* stations = list[18];
    delete list[17];
    tangents->setName(CString(VgName(25)));
    stations->setName(CString(VgName(24)));
    list[16] = stations;
    list[17] = tangents;
    if (version == 4) {
      list[18] = new KxRsDisplayStyle(CString(VgName(26)), owner, 1, 0);
    } else {
      list[19]->setName(CString(VgName(26)));
      // The fourth entry becomes the curve labels and moves down one place. Its old slot is then
      // removed, because the same pointer must not stay in the list twice.
      list[18] = list[19];
      if (n > 19) list.removeAt(19);
    }
  }
  if (version < 7) {
    // Six graph components go in front of the labels and two plain curve labels at 12 and 13, so
    // the order of the inserts matters. From a 19-entry list, old 3..5 end at 9..11, old 6..15 at
    // 14..23 and old 16..18 at 24..26, which gives the full 27. The new graph components are
    // created with visibility 0.
    for (int i = 3; i <= 8; ++i) VgInsert(list, owner, i, VgName(i), 0);
    for (int i = 9; i <= 11; ++i) VgRename(list, i, VgName(i));
    VgInsert(list, owner, 12, VgName(12), 1);
    VgInsert(list, owner, 13, VgName(13), 1);
    for (int i = 14; i <= 23; ++i) VgRename(list, i, VgName(i));
  }
}

}  // namespace

// Reads the fields that a record of version v holds and stops where that version ends. Settings
// and layouts that an older record lacks keep the values they had before the read. The caller does
// not come here for version 0.
Zcad::ErrorStatus KxDbProfileViewBandStyleVG::readFields(ZcDbDwgFiler* filer, std::uint32_t v) {
  kxst::FieldReader r(filer);
  // A layout that refuses its record (a newer version, a bad component
  // kind) leaves the filer where it stopped: reading on would store the
  // bytes after it as the settings and report success, so the first
  // layout error ends the record with its status.
  auto layouts = [&](std::initializer_list<int> list) {
    // The lists count layouts from 1, hence i - 1. In version 1, number 6 is m_layoutsOwn[5], the
    // "( + - )" crest.
    for (int i : list) {
      if (const Zcad::ErrorStatus es = m_layoutsOwn[i - 1].dwgInFields(filer); es != Zcad::eOk) return es;
      if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    }
    return Zcad::eOk;
  };
  Zcad::ErrorStatus es = Zcad::eOk;
  // Older records hold fewer layouts: 9 in version 1, 11 in version 2, 13 in versions 3 to 6 and
  // 15 from version 7. Together with three inherited components, the first three counts give the
  // list lengths 12, 14 and 16 that VgUpgradeComponents tests for.
  if (v == 1) es = layouts({1, 2, 3, 6, 9, 10, 11, 14, 15});
  else if (v == 2) es = layouts({1, 2, 3, 6, 7, 9, 10, 11, 12, 14, 15});
  else if (v <= 6) es = layouts({1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  else es = layouts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  if (es != Zcad::eOk) return es;
  r.i32(m_gradePrecision);
  r.boolean(m_curveVisibility);
  if (v <= 3) return filer->filerStatus();
  r.boolean(m_useProjectGraphic);
  r.dbl(m_projTangentTextHeight);
  if (v <= 5) {
    // Versions 4 and 5 hold one more number here that is no longer used. It has to be read so that
    // the heights after it come from the right place.
    double dropped = 0.0;
    r.dbl(dropped);
  }
  r.dbl(m_projStationTextHeight);
  r.dbl(m_projMinTextHeight);
  r.str(m_projTangentGradeFormat);
  r.str(m_projTangentLengthFormat);
  r.str(m_projStationFormat);
  if (v == 4) return filer->filerStatus();
  r.dbl(m_projCurveTextHeight);
  r.str(m_projCurveRadiusFormat);
  if (v == 5) return filer->filerStatus();
  r.str(m_projCurveLengthFormat);
  if (v == 6) return filer->filerStatus();
  for (double* g : {&m_graphTangentShift, &m_graphCurveCrestShiftBottom, &m_graphCurveSagShiftTop,
                    &m_graphCurveCrestShiftMiddle, &m_graphCurveSagShiftMiddle, &m_graphCurveAngle})
    r.dbl(*g);
  // Version 7 has no such flag. Reading it there would take the next flag in its place and shift
  // what follows.
  if (v >= 8) r.boolean(m_graphCurveSplitSameSign);
  r.boolean(m_graphAutoSmallSegmentLength);
  r.dbl(m_graphSmallSegmentLength);
  return filer->filerStatus();
}

// Reads the base part, the version, the upgraded component list and the own fields, in that order.
// The upgrade needs the list from the base read and the version just obtained.
Zcad::ErrorStatus KxDbProfileViewBandStyleVG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // What is read before an error stays.
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The component list is brought forward by its length whatever the
  // version (a version-0 record reads no field of its own but still gets
  // the current components).
  VgUpgradeComponents(m_arrDisplayStyles2d, this, version);
  // The upgrade creates and renames label components, so their hidden flags are set again from the
  // label mode. From version 7 on, this step is skipped.
  if (version < 7) updateDisplayStyleForDrawLabelMode();
  const Zcad::ErrorStatus es = version >= 1 ? readFields(filer, version) : Zcad::eOk;
  // Set to 0 whatever the record held, and before the status of the fields is tested, so it also
  // applies when reading them failed. The flag in the record is still read by readFields to keep
  // the filer in step; a caller that wants project graphics has to turn them on after loading.
  m_useProjectGraphic = 0;
  if (es != Zcad::eOk) return es;
  return filer->filerStatus();
}
