// The horizontal-geometry band style: components, settings, copying,
// filing, the layouts' connections and their callbacks.
#include "KxDbProfileViewBandStyleHG.h"

#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxPfClassText.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <cmath>
#include <initializer_list>
#include <memory>

// Sets up the label layouts of a band that shows an alignment's tangents, curves, spirals, breaks
// and PIs, and answers the layouts' requests for values and positions. connectAll gives each
// layout its list of value names and location ids and installs static callbacks. Those callbacks
// read the shared static layout_data, which must describe the current element before a layout asks
// for anything. The names and ids are the link between both sides, so the tables and the callbacks
// have to change together. Reading brings component lists and fields of older records up to the
// current form, depending on list length and version.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyleHG, L"KxDbProfileViewBandStyle", 33, 4, 0,
                        L"KXDBPROFILEVIEWBANDSTYLEHG", kxpfClassAppText(L"Стиль полоски горизонтальной геометрии"))

KxDbProfileViewBandStyleHG::LayoutData KxDbProfileViewBandStyleHG::layout_data;

// The position in this table is the layout's index, and kHgLayouts must keep the same order, since
// connectAll pairs the two by index. dwgOutFields also writes the layouts by index, so a new order
// would misread existing records.
KxRsLabelLayout KxDbProfileViewBandStyleHG::* const KxDbProfileViewBandStyleHG::kLayoutMembers[kLayoutCount] = {
    &KxDbProfileViewBandStyleHG::m_layoutTangent,          &KxDbProfileViewBandStyleHG::m_layoutSpiralPlus_T_C,
    &KxDbProfileViewBandStyleHG::m_layoutCurvePlus,        &KxDbProfileViewBandStyleHG::m_layoutSpiralPlus_C_T,
    &KxDbProfileViewBandStyleHG::m_layoutSpiralMinus_T_C,  &KxDbProfileViewBandStyleHG::m_layoutCurveMinus,
    &KxDbProfileViewBandStyleHG::m_layoutSpiralMinus_C_T,  &KxDbProfileViewBandStyleHG::m_layoutSpiralPlus_C_C,
    &KxDbProfileViewBandStyleHG::m_layoutSpiralMinus_C_C,  &KxDbProfileViewBandStyleHG::m_layoutComboSpiCurSpiPlus,
    &KxDbProfileViewBandStyleHG::m_layoutComboSpiCurSpiMinus, &KxDbProfileViewBandStyleHG::m_layoutComboSpiSpiPlus,
    &KxDbProfileViewBandStyleHG::m_layoutComboSpiSpiMinus, &KxDbProfileViewBandStyleHG::m_layoutMultiCurve,
    &KxDbProfileViewBandStyleHG::m_layoutSpiralStart,      &KxDbProfileViewBandStyleHG::m_layoutSpiralMiddle,
    &KxDbProfileViewBandStyleHG::m_layoutSpiralEnd,        &KxDbProfileViewBandStyleHG::m_layoutBreakLeft,
    &KxDbProfileViewBandStyleHG::m_layoutBreakRight,       &KxDbProfileViewBandStyleHG::m_layoutPI_Left,
    &KxDbProfileViewBandStyleHG::m_layoutPI_Right};

namespace {

using HgStyle = KxDbProfileViewBandStyleHG;

// Components 3..32 in index order, with their visibility when created.
struct HgComponentDef {
  const wchar_t* name;
  int visible;
};
// Entry 0 is component 3, since the first three belong to the base style. The indices are used as
// plain numbers in updateDisplayStyleForDrawLabelMode and in the conversion of older records, so
// an insertion in the middle affects both.
const HgComponentDef kHgComponents[30] = {
    {L"Границы элементов", 0},
    {L"Диаграмма - Прямая", 1},
    {L"Диаграмма - Кривая", 1},
    {L"Диаграмма - Клотоида", 1},
    {L"Подпись - Прямая", 1},
    {L"Подпись - Клотоида (П_К+)", 1},
    {L"Подпись - Кривая (+)", 1},
    {L"Подпись - Клотоида (К_П+)", 1},
    {L"Подпись - Клотоида (П_К-)", 1},
    {L"Подпись - Кривая (-)", 1},
    {L"Подпись - Клотоида (К_П-)", 1},
    {L"Подпись - Клотоида (К_К+)", 1},
    {L"Подпись - Клотоида (К_К-)", 1},
    {L"Подпись - Комбинация Клотоида-Дуга-Клотоида (+)", 0},
    {L"Подпись - Комбинация Клотоида-Дуга-Клотоида (-)", 0},
    {L"Подпись - Комбинация Клотоида-Клотоида (+)", 0},
    {L"Подпись - Комбинация Клотоида-Клотоида (-)", 0},
    {L"Подпись - Составная кривая", 0},
    {L"Подпись - Клотоида (начало комбинации)", 1},
    {L"Подпись - Клотоида (середина комбинации)", 1},
    {L"Подпись - Клотоида (конец комбинации)", 1},
    {L"Подпись - Излом", 0},
    {L"Подпись - Вершина угла (поворот влево)", 0},
    {L"Подпись - Вершина угла (поворот вправо)", 0},
    {L"Проектная графика \u2013 Прямые", 1},
    {L"Проектная графика \u2013 Кривые", 1},
    {L"Проектная графика \u2013 Подписи прямых", 1},
    {L"Проектная графика \u2013 Подписи кривых", 1},
    {L"Проектная графика \u2013 Подписи клотоид", 1},
    {L"Проектная графика \u2013 Подписи границ элементов", 1}};
// Takes a component index from 3 to 32 and does not check it. HgName(27) reads entry 24, the first
// of the project graphics names.
const wchar_t* HgName(int index) { return kHgComponents[index - 3].name; }

// Selects the set of values and locations in connectLayout, which takes it as an int.
enum HgKind { kHgTangentKind, kHgCurveKind, kHgSpiralKind, kHgBreakKind, kHgPIKind, kHgComboSCS, kHgComboSS, kHgMulti };

struct HgLayoutDef {
  const wchar_t* name;
  int mode;
  HgKind kind;
};
// In the same order as kLayoutMembers. Layouts of mode 0 belong to components that are shown only
// in label mode 0, those of mode 1 to components hidden in that mode, and those of mode 2 to
// components the mode does not touch.
constexpr HgLayoutDef kHgLayouts[21] = {
    {L"Прямая", 2, kHgTangentKind},
    {L"Клотоида (П_К+)", 1, kHgSpiralKind},
    {L"Кривая (+)", 2, kHgCurveKind},
    {L"Клотоида (К_П+)", 1, kHgSpiralKind},
    {L"Клотоида (П_К-)", 1, kHgSpiralKind},
    {L"Кривая (-)", 2, kHgCurveKind},
    {L"Клотоида (К_П-)", 1, kHgSpiralKind},
    {L"Клотоида (К_К+)", 1, kHgSpiralKind},
    {L"Клотоида (К_К-)", 1, kHgSpiralKind},
    {L"Комбинация Клотоида-Дуга-Клотоида (+)", 1, kHgComboSCS},
    {L"Комбинация Клотоида-Дуга-Клотоида (-)", 1, kHgComboSCS},
    {L"Комбинация Клотоида-Клотоида (+)", 1, kHgComboSS},
    {L"Комбинация Клотоида-Клотоида (-)", 1, kHgComboSS},
    {L"Составная кривая", 1, kHgMulti},
    {L"Клотоида (от прямой)", 0, kHgSpiralKind},
    {L"Клотоида (между кривыми)", 0, kHgSpiralKind},
    {L"Клотоида (от кривой)", 0, kHgSpiralKind},
    {L"Излом (поворот влево)", 1, kHgBreakKind},
    {L"Излом (поворот вправо)", 1, kHgBreakKind},
    {L"Вершина угла (поворот влево)", 2, kHgPIKind},
    {L"Вершина угла (поворот вправо)", 2, kHgPIKind}};

struct HgValueDef {
  KxSt::ValueType type;
  const wchar_t* name;
};
using HgValues = std::initializer_list<HgValueDef>;
// Short aliases that keep the tables below readable; the type decides which default value, and so
// which format, a name is given.
constexpr KxSt::ValueType kHgI = KxSt::kValueInteger, kHgS = KxSt::kValueString, kHgD = KxSt::kValueDouble,
                          kHgL = KxSt::kValueDistance, kHgC = KxSt::kValueCoordinate, kHgE = KxSt::kValueElevation,
                          kHgA = KxSt::kValueAngle, kHgR = KxSt::kValueDirection, kHgT = KxSt::kValueStation;

// The names in these tables are lookup keys as well as display text: layout_FeatureGetValue
// receives them back and compares or forwards them. Changing a name here without its counterpart
// leaves it unanswered.
const HgValues kHgElevations = {{kHgE, L"Начало - Отметка - Профиль 1"}, {kHgE, L"Середина - Отметка - Профиль 1"},
                                {kHgE, L"Конец - Отметка - Профиль 1"},  {kHgE, L"Начало - Отметка - Профиль 2"},
                                {kHgE, L"Середина - Отметка - Профиль 2"}, {kHgE, L"Конец - Отметка - Профиль 2"}};
// These nine names are answered directly in layout_FeatureGetValue from the PI data in layout_data
// when no single element is set.
const HgValues kHgPIHead = {{kHgI, L"ВУ - Номер"},
                            {kHgT, L"ВУ - Пикет"},
                            {kHgC, L"ВУ - Восток"},
                            {kHgC, L"ВУ - Север"},
                            {kHgR, L"ВУ - Входное направление"},
                            {kHgR, L"ВУ - Выходное направление"},
                            {kHgA, L"ВУ - Угол поворота"},
                            {kHgS, L"ВУ - Сторона поворота"},
                            {kHgS, L"ВУ - Описание"}};
const HgValues kHgPIGroup = {{kHgL, L"ВУ - Длина"},       {kHgL, L"ВУ - Входной тангенс"},
                             {kHgL, L"ВУ - Выходной тангенс"}, {kHgL, L"ВУ - Длина хорды"},
                             {kHgL, L"ВУ - Домер"},       {kHgL, L"ВУ - Биссектриса"}};
// Used without a prefix for a spiral layout and with one for the two spirals of a PI, where the
// callback uses the prefix to choose the spiral.
const HgValues kHgSpiralData = {
    {kHgL, L"Длина"},          {kHgA, L"Угол поворота"},      {kHgL, L"Смещение"},          {kHgT, L"Начало - Пикет"},
    {kHgC, L"Начало - Восток"}, {kHgC, L"Начало - Север"},     {kHgL, L"Начала - Радиус"},
    {kHgD, L"Начала - Кривизна"},
    {kHgR, L"Начало - Направление"}, {kHgT, L"Конец - Пикет"}, {kHgC, L"Конец - Восток"},    {kHgC, L"Конец - Север"},
    {kHgL, L"Конец - Радиус"}, {kHgD, L"Конец - Кривизна"},    {kHgR, L"Конец - Направление"}, {kHgT, L"ВУ - Пикет"},
    {kHgC, L"ВУ - Восток"},    {kHgC, L"ВУ - Север"}};
const HgValues kHgCurveData = {
    {kHgL, L"Радиус"},          {kHgL, L"Длина"},          {kHgA, L"Угол поворота"},     {kHgD, L"Кривизна"},
    {kHgL, L"Тангенс"},         {kHgL, L"Длина хорды"},    {kHgL, L"Домер"},             {kHgL, L"Биссектриса"},
    {kHgT, L"ВУ - Пикет"},      {kHgC, L"ВУ - Восток"},    {kHgC, L"ВУ - Север"},        {kHgC, L"Центр - Восток"},
    {kHgC, L"Центр - Север"},   {kHgT, L"Начало - Пикет"}, {kHgC, L"Начало - Восток"},   {kHgC, L"Начало - Север"},
    {kHgR, L"Начало - Направление"}, {kHgT, L"Конец - Пикет"}, {kHgC, L"Конец - Восток"}, {kHgC, L"Конец - Север"},
    {kHgR, L"Конец - Направление"}};
// The first spiral of a combination offers values of its start only, and kHgComboOut offers the
// end of the second.
const HgValues kHgComboIn = {{kHgL, L"Длина"},          {kHgA, L"Угол поворота"},        {kHgT, L"Начало - Пикет"},
                             {kHgC, L"Начало - Восток"}, {kHgC, L"Начало - Север"},
                             {kHgR, L"Начало - Направление"},
                             {kHgC, L"ВУ - Восток"},     {kHgC, L"ВУ - Север"}};
const HgValues kHgComboOut = {{kHgL, L"Длина"},         {kHgA, L"Угол поворота"},       {kHgT, L"Конец - Пикет"},
                              {kHgC, L"Конец - Восток"}, {kHgC, L"Конец - Север"},       {kHgR, L"Конец - Направление"},
                              {kHgC, L"ВУ - Восток"},    {kHgC, L"ВУ - Север"}};
const HgValues kHgStartEnd = {{kHgT, L"Начало - Пикет"},      {kHgC, L"Начало - Восток"}, {kHgC, L"Начало - Север"},
                              {kHgR, L"Начало - Направление"}, {kHgT, L"Конец - Пикет"},  {kHgC, L"Конец - Восток"},
                              {kHgC, L"Конец - Север"},       {kHgR, L"Конец - Направление"}};

// The prefix is put in front of each name, so one table yields distinct keys: "Длина" becomes
// "Клотоида 1 - Длина" for the first spiral.
void HgAppend(KxStFeatureData& data, const HgValues& values, const wchar_t* prefix = L"") {
  for (const HgValueDef& v : values) {
    CString name(prefix);
    name += v.name;
    data.valueAppend(kxstDefaultValue(v.type, name, nullptr), 1, 0, 0);
  }
}

// Row by row from top to bottom, left to right. The position is the offset added to a location
// base, which layout_FeatureGetLocationCombo splits again into row and column.
const wchar_t* const kHgNine[9] = {L"Вверх влево",        L"Вверх по центру",  L"Вверх вправо",
                                   L"Середина влево",     L"Середина по центру", L"Середина вправо",
                                   L"Вниз влево",         L"Вниз по центру",   L"Вниз вправо"};

void HgLocations(KxStFeatureData& data, std::initializer_list<unsigned long> ids) {
  static const wchar_t* const kGrid[9] = {
      L"Верхняя линия - начало сегмента",  L"Верхняя линия - середина сегмента", L"Верхняя линия - конец сегмента",
      L"Средняя линия - начало сегмента",  L"Средняя линия - середина сегмента", L"Средняя линия - конец сегмента",
      L"Нижняя линия - начало сегмента",   L"Нижняя линия - середина сегмента",  L"Нижняя линия - конец сегмента"};
  static const wchar_t* const kDiagram[3] = {L"Диаграмма - начало сегмента", L"Диаграмма - середина сегмента",
                                             L"Диаграмма - конец сегмента"};
  for (unsigned long id : ids) {
    // Ids 80 to 88 form a grid of three rows by three columns: 85 is entry 5, the end of the
    // middle line. An id outside both ranges is skipped without notice.
    if (id >= 80 && id <= 88) data.locationAppend(CString(kGrid[id - 80]), id, 0);
    else if (id >= 1090 && id <= 1092) data.locationAppend(CString(kDiagram[id - 1090]), id, 0);
  }
}

// Takes nine ids from the base onwards. With bases 110, 120 and 130 the ids 119 and 129 stay
// unused, and the callback rejects them.
void HgComboLocations(KxStFeatureData& data, unsigned long base, const wchar_t* prefix) {
  for (unsigned long i = 0; i < 9; ++i) {
    CString name(prefix);
    name += kHgNine[i];
    data.locationAppend(name, base + i, 0);
  }
}

CString HgFormatOf(KxSt::ValueType type) {
  // The default value is created just to read its format, so it is owned here and released on
  // return. If none is created the format is empty.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, nullptr, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

}  // namespace

// --- construction and copying ---

KxDbProfileViewBandStyleHG::KxDbProfileViewBandStyleHG() {
  setHeight(25.0);
  setTitleTextContent(CString(L"Горизонтальная геометрия"));
  // The layouts are connected here with this object as owner; the components are then appended
  // after the base style's own, which makes the first of them index 3.
  connectAll();
  for (const HgComponentDef& c : kHgComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(c.name), this, c.visible, 0));
  // The tangent, spiral and curve length formats start as the drawing-independent default of a
  // distance and the curve angle as that of an angle, while the station format is a fixed text.
  m_projTangentFormat = HgFormatOf(KxSt::kValueDistance);
  m_projSpiralFormat = m_projTangentFormat;
  m_projCurveLenFormat = m_projTangentFormat;
  m_projCurveAngFormat = HgFormatOf(KxSt::kValueAngle);
  m_projStationFormat = L"Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Or_s";
}

KxDbProfileViewBandStyleHG::KxDbProfileViewBandStyleHG(const KxDbProfileViewBandStyleHG& other)
    : KxDbProfileViewBandStyle() {
  *this = other;
}

KxDbProfileViewBandStyleHG& KxDbProfileViewBandStyleHG::operator=(const KxDbProfileViewBandStyleHG& o) {
  assertWriteEnabled();
  if (this == &o) return *this;
  KxDbProfileViewBandStyle::operator=(o);
  // The layouts are copied by index, so a layout added to kLayoutMembers is covered without a
  // change here. The scalar settings below are listed one by one and are not.
  for (int i = 0; i < kLayoutCount; ++i) own(i) = o.own(i);
  m_curvePIVisibility = o.m_curvePIVisibility;
  m_reservedValue = o.m_reservedValue;
  m_drawComboOnly = o.m_drawComboOnly;
  m_useProjectGraphic = o.m_useProjectGraphic;
  m_projStationTextHeight = o.m_projStationTextHeight;
  m_projMinTextHeight = o.m_projMinTextHeight;
  m_projTangentTextHeight = o.m_projTangentTextHeight;
  m_projCurveTextHeight = o.m_projCurveTextHeight;
  m_projSpiralTextHeight = o.m_projSpiralTextHeight;
  m_projStationFormat = o.m_projStationFormat;
  m_projTangentFormat = o.m_projTangentFormat;
  m_projCurveAngFormat = o.m_projCurveAngFormat;
  m_projCurveLenFormat = o.m_projCurveLenFormat;
  m_projSpiralFormat = o.m_projSpiralFormat;
  m_graphCurveShift = o.m_graphCurveShift;
  m_graphRoundCurve = o.m_graphRoundCurve;
  m_graphRoundSpiral = o.m_graphRoundSpiral;
  // The layouts have just been overwritten with those of the source. Connecting them again makes
  // this object their owner style and rebuilds their values and callbacks.
  connectAll();
  return *this;
}

KxDbProfileViewBandStyleHG::~KxDbProfileViewBandStyleHG() = default;

ZcRxObject* KxDbProfileViewBandStyleHG::clone() const {
  assertReadEnabled();
  return new KxDbProfileViewBandStyleHG(*this);
}

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class is refused: taking it for this class would
  // read memory that is not a style's fields.
  const auto* style = KxDbProfileViewBandStyleHG::cast(other);
  if (style == nullptr) return Zcad::eWrongObjectType;
  *this = *style;
  return Zcad::eOk;
}

KxRsDisplayStyle* KxDbProfileViewBandStyleHG::displayAt(int index) const {
  assertReadEnabled();
  // An index outside the current list gives null, which can happen with a list shorter than the
  // full set of components.
  return index >= 0 && index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

void KxDbProfileViewBandStyleHG::updateDisplayStyleForDrawLabelMode() {
  assertWriteEnabled();
  // Hides the components that do not apply to the current label mode. Components 7, 9 and 12 and
  // the PI labels 25 and 26 are left as they are, because they serve both kinds of mode.
  const int mode = drawLabelMode();
  auto hide = [this](int index, bool hidden) {
    // The index is tested against the list because a converted older record can have fewer
    // components than the indices used below.
    if (index < m_arrDisplayStyles2d.length()) m_arrDisplayStyles2d[index]->setHidden(hidden ? 1 : 0);
  };
  // These are the labels of separate spirals, combinations, compound curves and breaks, the
  // components whose layouts have mode 1 in kHgLayouts.
  for (int i : {8, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 24}) hide(i, mode == 0);
  // The labels for the start, middle and end spirals are the reverse case, shown only in mode 0.
  for (int i : {21, 22, 23}) hide(i, mode != 0);
  // The project graphics components are hidden in both cases, whatever the mode.
  for (int i = 27; i <= 32; ++i) hide(i, true);
}

// --- settings ---

KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, int, curvePIVisibility, setCurvePIVisibility, m_curvePIVisibility)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, int, useProjectGraphic, setUseProjectGraphic, m_useProjectGraphic)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, int, drawComboOnly, setDrawComboOnly, m_drawComboOnly)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleHG, CString, projStationFormat, setProjStationFormat, m_projStationFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleHG, CString, projTangentFormat, setProjTangentFormat, m_projTangentFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleHG, CString, projCurveAngFormat, setProjCurveAngFormat, m_projCurveAngFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleHG, CString, projCurveLenFormat, setProjCurveLenFormat, m_projCurveLenFormat)
KXOB_REF_ACCESSORS(KxDbProfileViewBandStyleHG, CString, projSpiralFormat, setProjSpiralFormat, m_projSpiralFormat)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, projStationTextHeight, setProjStationTextHeight,
               m_projStationTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, projMinTextHeight, setProjMinTextHeight, m_projMinTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, projTangentTextHeight, setProjTangentTextHeight,
               m_projTangentTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, projCurveTextHeight, setProjCurveTextHeight, m_projCurveTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, projSpiralTextHeight, setProjSpiralTextHeight,
               m_projSpiralTextHeight)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, double, graphCurveShift, setGraphCurveShift, m_graphCurveShift)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, int, graphRoundCurve, setGraphRoundCurve, m_graphRoundCurve)
KXOB_ACCESSORS(KxDbProfileViewBandStyleHG, int, graphRoundSpiral, setGraphRoundSpiral, m_graphRoundSpiral)

// --- connections ---

void KxDbProfileViewBandStyleHG::connectAll() {
  // Runs from the constructor and again after an assignment, so connecting a layout a second time
  // must give the same result as the first.
  for (int i = 0; i < kLayoutCount; ++i) {
    KxRsLabelLayout* layout = &own(i);
    const HgLayoutDef& def = kHgLayouts[i];
    const CString name(def.name);
    const auto mode = static_cast<KxPf::ViewBandDrawLabelMode>(def.mode);
    switch (def.kind) {
      case kHgTangentKind: connectToTangentLayout(layout, name, mode); break;
      case kHgCurveKind: connectToCurveLayout(layout, name, mode); break;
      case kHgSpiralKind: connectToSpiralLayout(layout, name, mode); break;
      case kHgBreakKind: connectToBreakLayout(layout, name, mode); break;
      case kHgPIKind: connectToPILayout(layout, name, mode); break;
      case kHgComboSCS: connectToComboSpiCurSpi(layout, name, mode); break;
      case kHgComboSS: connectToComboSpiSpi(layout, name, mode); break;
      case kHgMulti: connectToMultiCurve(layout, name, mode); break;
    }
  }
}

// The eight connectTo methods differ only in the kind they pass on; the work is done in
// connectLayout.
void KxDbProfileViewBandStyleHG::connectToTangentLayout(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgTangentKind);
}
void KxDbProfileViewBandStyleHG::connectToCurveLayout(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgCurveKind);
}
void KxDbProfileViewBandStyleHG::connectToSpiralLayout(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgSpiralKind);
}
void KxDbProfileViewBandStyleHG::connectToBreakLayout(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgBreakKind);
}
void KxDbProfileViewBandStyleHG::connectToPILayout(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgPIKind);
}
void KxDbProfileViewBandStyleHG::connectToComboSpiCurSpi(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgComboSCS);
}
void KxDbProfileViewBandStyleHG::connectToComboSpiSpi(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgComboSS);
}
void KxDbProfileViewBandStyleHG::connectToMultiCurve(KxRsLabelLayout* l, const CString& n,
                                                   KxPf::ViewBandDrawLabelMode m) {
  connectLayout(l, n, m, kHgMulti);
}

void KxDbProfileViewBandStyleHG::connectLayout(KxRsLabelLayout* layoutPtr, const CString& name, int mode, int kind) {
  {
    KxRsLabelLayout& layout = *layoutPtr;
    layoutAppend(&layout, name, static_cast<KxPf::ViewBandDrawLabelMode>(mode));
    layout.useScale().setValue(0);
    layout.setOwnerStyle(this);
    // The layout takes the text style the band style has at this moment; a later change of the
    // band's text style does not pass through here.
    layout.textStyle().setValue(textStyle());
    KxStFeatureData& data = layout.featureData();
    // Emptied first, because a layout can be connected more than once and its values and locations
    // would otherwise be listed twice.
    data.removeAll();
    const bool combo = kind == kHgComboSCS || kind == kHgComboSS;
    // Combinations use ids from 110 upwards and need the X range of each part, so they have a
    // location callback of their own. The others share the one for the label grid and the diagram.
    data.setFeatureGetLocationFunc(combo ? &layout_FeatureGetLocationCombo : &layout_FeatureGetLocation);
    data.setFeatureGetValueFunc(&layout_FeatureGetValue);
    // Only curves and spirals are given diagram locations, so only they need a direction there.
    // The other kinds get null.
    data.setFeatureGetDirectionOnLocationFunc(
        kind == kHgCurveKind || kind == kHgSpiralKind ? &layout_FeatureGetDirectionOnLocation : nullptr);
    data.setFeatureGetIsGraphReversedFunc(&layout_FeatureGetIsGraphReversed);
    switch (kind) {
      case kHgTangentKind:
        HgAppend(data, {{kHgL, L"Длина"}, {kHgR, L"Направление"}, {kHgT, L"Начало - Пикет"},
                        {kHgC, L"Начало - Восток"}, {kHgC, L"Начало - Север"}, {kHgT, L"Конец - Пикет"},
                        {kHgC, L"Конец - Восток"}, {kHgC, L"Конец - Север"}});
        HgAppend(data, kHgElevations);
        HgLocations(data, {80, 81, 82, 83, 84, 85, 86, 87, 88});
        break;
      case kHgCurveKind:
        // Names with "ВУ кривой" refer to the curve itself, while those with "ВУ" come from the PI
        // tables, so a curve layout can offer both side by side.
        HgAppend(data, {{kHgL, L"Радиус"}, {kHgL, L"Длина"}, {kHgA, L"Угол кривой"}, {kHgD, L"Кривизна"},
                        {kHgL, L"Тангенс"}, {kHgL, L"Длина хорды"}, {kHgL, L"Домер"}, {kHgL, L"Биссектриса"},
                        {kHgL, L"Длина предыдущей клотоиды"}, {kHgL, L"Длина следующей клотоиды"},
                        {kHgT, L"ВУ кривой - Пикет"}, {kHgC, L"ВУ кривой - Восток"}, {kHgC, L"ВУ кривой - Север"}});
        HgAppend(data, kHgPIHead);
        HgAppend(data, {{kHgL, L"ВУ - Радиус"}, {kHgL, L"ВУ - Длина"}, {kHgD, L"ВУ - Кривизна"},
                        {kHgL, L"ВУ - Тангенс"}, {kHgL, L"ВУ - Длина хорды"}, {kHgL, L"ВУ - Домер"},
                        {kHgL, L"ВУ - Биссектриса"}, {kHgC, L"Центр - Восток"}, {kHgC, L"Центр - Север"}});
        HgAppend(data, kHgStartEnd);
        HgAppend(data, kHgElevations);
        // Besides the nine grid positions this adds 1090 to 1092, the start, middle and end of the
        // diagram segment. The callback answers those only while layout_data holds a segment.
        HgLocations(data, {80, 81, 82, 83, 84, 85, 86, 87, 88, 1090, 1091, 1092});
        break;
      case kHgSpiralKind:
        HgAppend(data, kHgSpiralData);
        HgAppend(data, kHgElevations);
        HgLocations(data, {80, 81, 82, 83, 84, 85, 86, 87, 88, 1090, 1091, 1092});
        break;
      case kHgBreakKind:
        HgAppend(data, {{kHgT, L"Пикет"}, {kHgC, L"Восток"}, {kHgC, L"Север"}, {kHgA, L"Угол поворота"},
                        {kHgR, L"Начальное направление"}, {kHgR, L"Конечное направление"},
                        {kHgE, L"Отметка - Профиль 1"}, {kHgE, L"Отметка - Профиль 2"}});
        // A break is a single point, so just the middle column is offered: 81 on the top line, 84
        // in the middle and 87 at the bottom.
        HgLocations(data, {81, 84, 87});
        break;
      case kHgPIKind:
        HgAppend(data, kHgPIHead);
        HgAppend(data, {{kHgL, L"ВУ - Радиус"}, {kHgL, L"ВУ - Длина"}, {kHgD, L"ВУ - Кривизна"},
                        {kHgL, L"ВУ - Входной тангенс"}, {kHgL, L"ВУ - Выходной тангенс"},
                        {kHgL, L"ВУ - Длина хорды"}, {kHgL, L"ВУ - Домер"}, {kHgL, L"ВУ - Биссектриса"},
                        {kHgE, L"Отметка Профиля 1"}, {kHgE, L"Отметка Профиля 2"},
                        {kHgE, L"Разность отметок Профиль 1 - Профиль 2"},
                        {kHgE, L"Разность отметок Профиль 2 - Профиль 1"}});
        // One PI label can show its two spirals and its curve together. The prefixes keep equal
        // names apart and decide in layout_FeatureGetValue which element index is used.
        HgAppend(data, kHgSpiralData, L"Клотоида 1 - ");
        HgAppend(data, kHgCurveData, L"Кривая - ");
        HgAppend(data, kHgSpiralData, L"Клотоида 2 - ");
        HgLocations(data, {81, 84, 87});
        break;
      case kHgComboSCS:
        HgAppend(data, kHgPIHead);
        HgAppend(data, kHgPIGroup);
        HgAppend(data, kHgComboIn, L"Клотоида 1 - ");
        HgAppend(data, {{kHgL, L"Кривая - Радиус"}, {kHgL, L"Кривая - Длина"}, {kHgA, L"Кривая - Угол поворота"},
                        {kHgD, L"Кривая - Кривизна"}, {kHgL, L"Кривая - Тангенс"}, {kHgL, L"Кривая - Длина хорды"},
                        {kHgL, L"Кривая - Домер"}, {kHgL, L"Кривая - Биссектриса"}, {kHgC, L"Кривая - ВУ - Восток"},
                        {kHgC, L"Кривая - ВУ - Север"}, {kHgC, L"Кривая - Центр - Восток"},
                        {kHgC, L"Кривая - Центр - Север"}});
        HgAppend(data, kHgComboOut, L"Клотоида 2 - ");
        // The bases 110, 120 and 130 stand for first spiral, curve and second spiral, and
        // layout_FeatureGetLocationCombo relies on these numbers.
        HgComboLocations(data, 110, L"Клотоида 1 - ");
        HgComboLocations(data, 120, L"Кривая - ");
        HgComboLocations(data, 130, L"Клотоида 2 - ");
        break;
      case kHgComboSS:
        HgAppend(data, kHgPIHead);
        HgAppend(data, kHgPIGroup);
        HgAppend(data, kHgComboIn, L"Клотоида 1 - ");
        // Values of the point where the two spirals meet; the callback takes them from the first
        // spiral's element.
        HgAppend(data, {{kHgT, L"Точка стыка - Пикет"}, {kHgC, L"Точка стыка - Восток"},
                        {kHgC, L"Точка стыка - Север"}, {kHgL, L"Точка стыка - Радиус"},
                        {kHgD, L"Точка стыка - Кривизна"}, {kHgR, L"Точка стыка - Направление"}});
        HgAppend(data, kHgComboOut, L"Клотоида 2 - ");
        // Base 120 is left out, since this combination has no curve between its spirals.
        HgComboLocations(data, 110, L"Клотоида 1 - ");
        HgComboLocations(data, 130, L"Клотоида 2 - ");
        break;
      case kHgMulti:
        HgAppend(data, kHgPIHead);
        HgAppend(data, kHgPIGroup);
        HgAppend(data, kHgStartEnd);
        // A compound curve is treated as one segment and uses the plain grid, so it goes through
        // layout_FeatureGetLocation rather than the combination callback.
        HgLocations(data, {80, 81, 82, 83, 84, 85, 86, 87, 88});
        break;
    }
  }
}

// --- callbacks ---

namespace {

// Goes half the width from the start, to the left if the graph is reversed. A reversed segment
// from 100 to 40 gives 100 - 30 = 70, the same point as 40 + 30 for 40 to 100.
double HgMiddle(double s, double e, int reversed) {
  const double h = std::fabs(e - s) * 0.5;
  return reversed != 0 ? s - h : s + h;
}

// Row 0 is the top line, 1 the middle and any other value the bottom. With the top at 25 and the
// bottom at 0 the middle row lies at 12.5.
double HgRowY(int row) {
  const HgStyle::LayoutData& d = HgStyle::layout_data;
  if (row == 0) return d.bandTopY;
  if (row == 1) return d.bandBottomY + std::fabs(d.bandTopY - d.bandBottomY) * 0.5;
  return d.bandBottomY;
}

double HgTurnAngle(const KxRsAlignmentPlan::PIInfo& pi) {
  // The angle between the incoming and outgoing directions carries no sign, which is why the side
  // of the turn is a separate value.
  return (pi.point - pi.backPoint).angleTo(pi.aheadPoint - pi.point);
}

double HgProfileElevation(KxDbProfile* profile, double station) {
  // A missing profile gives the same marker value the callers test for, so they need no null check
  // of their own.
  return profile != nullptr ? profile->elevationAt(station) : KxSt::kNoValue;
}

}  // namespace

// Returns 1 with the point set, or 0 with the point untouched. Id 86 has offset 6, so column 0 and
// row 2: the start of the bottom line.
int KxDbProfileViewBandStyleHG::layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point,
                                                          const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  if (id >= 80 && id <= 88) {
    const int column = static_cast<int>((id - 80) % 3), row = static_cast<int>((id - 80) / 3);
    const double x = column == 0 ? d.labelStartX
                     : column == 2 ? d.labelEndX
                                   : HgMiddle(d.labelStartX, d.labelEndX, d.graphReversed);
    point.set(x, HgRowY(row));
    return 1;
  }
  // The diagram ids need a segment in layout_data; without one they fall through to 0.
  if (id >= 1090 && id <= 1092 && d.hasGraphSegment != 0) {
    point = id == 1090 ? d.graphSegment.startPoint()
            : id == 1092 ? d.graphSegment.endPoint()
                         : d.graphSegment.midPoint();
    return 1;
  }
  return 0;
}

// Works like the plain grid, but first picks the part of the combination and its own X range. Id
// 125 has base 120 and offset 5, so column 2 and row 1: the curve's end on the middle line.
int KxDbProfileViewBandStyleHG::layout_FeatureGetLocationCombo(unsigned long id, ZcGePoint2d& point,
                                                               const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  // Ids 119 and 129 lie between the groups of nine and would otherwise be taken as a tenth
  // position in a fourth row.
  if (id < 110 || id > 138 || id == 119 || id == 129) return 0;
  const unsigned long base = id < 120 ? 110 : id < 130 ? 120 : 130;
  const double s = base == 110 ? d.spiral1StartX : base == 120 ? d.curveStartX : d.spiral2StartX;
  const double e = base == 110 ? d.spiral1EndX : base == 120 ? d.curveEndX : d.spiral2EndX;
  const int column = static_cast<int>((id - base) % 3), row = static_cast<int>((id - base) / 3);
  const double x = column == 0 ? s : column == 2 ? e : HgMiddle(s, e, d.graphReversed);
  const double y = HgRowY(row);
  point.set(x, y);
  // A part the combination lacks (its range at -1e20) has no locations.
  return x != KxSt::kNoValue && y != KxSt::kNoValue ? 1 : 0;
}

// Reversal is reported only if the graph is reversed and negated offsets are in use. The result is
// given both through the parameter and as the return value.
int KxDbProfileViewBandStyleHG::layout_FeatureGetIsGraphReversed(int& reversed) {
  const LayoutData& d = layout_data;
  reversed = d.graphReversed != 0 && d.useNegateOffset != 0 ? 1 : 0;
  return reversed;
}

// Ids 1090 to 1092 share one direction because the diagram segment is straight; for other ids, or
// without a segment, direction is left alone.
int KxDbProfileViewBandStyleHG::layout_FeatureGetDirectionOnLocation(ZcGeVector2d& direction, unsigned long id) {
  const LayoutData& d = layout_data;
  if (id < 1090 || id > 1092 || d.hasGraphSegment == 0) return 0;
  direction = d.graphSegment.direction();
  return 1;
}

int KxDbProfileViewBandStyleHG::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                       const KxStValue* format) {
  const LayoutData& d = layout_data;
  // The helpers take a modifiable array while d is a constant view of the shared data. What a
  // helper writes would land in layout_data itself.
  auto& pis = const_cast<ZcArray<KxRsAlignmentPlan::PIInfo>&>(d.piList);
  // With an element set, the name is resolved for that element and none of the PI branches below
  // is reached. An index of -1 means the label belongs to a PI.
  if (d.elementIndex != -1)
    return KxMtProfile::getAlignmentBandHG_Value(d.elementIndex, name, pis, value, format, d.profile1, d.profile2);
  auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  auto has = [&name](const wchar_t* text) { return name.Find(text) >= 0; };
  const KxRsAlignmentPlan::PIInfo& pi = d.piInfo;
  if (is(L"ВУ - Номер")) {
    // The names of kHgPIHead are handled from here on. They are matched as whole strings, so a
    // prefixed name such as "Кривая - ВУ - Восток" does not stop at these tests.
    value = static_cast<long>(d.piNumber);
    return 1;
  }
  if (is(L"ВУ - Пикет")) {
    value = COleVariant(KxMtProfile::stationToStringBandHG(pi.station, format));
    return 1;
  }
  if (is(L"ВУ - Восток") || is(L"ВУ - Север")) {
    value = is(L"ВУ - Восток") ? pi.point.x : pi.point.y;
    return 1;
  }
  if (is(L"ВУ - Входное направление")) {
    // A temporary tangent from the previous point to the PI supplies the azimuth; the outgoing
    // direction uses the PI and the next point in the same way.
    value = KxRsPlanEntityTangent(pi.backPoint, pi.point).azimuth();
    return 1;
  }
  if (is(L"ВУ - Выходное направление")) {
    value = KxRsPlanEntityTangent(pi.point, pi.aheadPoint).azimuth();
    return 1;
  }
  if (is(L"ВУ - Угол поворота")) {
    value = HgTurnAngle(pi);
    return 1;
  }
  if (is(L"ВУ - Сторона поворота")) {
    value = COleVariant(CString(pi.isCounterClockWise == 0 ? L"Вправо" : L"Влево"));
    return 1;
  }
  if (is(L"ВУ - Описание")) {
    value = COleVariant(d.piDescription);
    return 1;
  }
  if (is(L"Отметка Профиля 1") || is(L"Отметка Профиля 2")) {
    const double e = HgProfileElevation(is(L"Отметка Профиля 1") ? d.profile1 : d.profile2, pi.station);
    // Returning 0 leaves value unset, so a profile that is missing or has no elevation at this
    // station does not yield a number.
    if (e == KxSt::kNoValue) return 0;
    value = e;
    return 1;
  }
  if (is(L"Разность отметок Профиль 1 - Профиль 2") || is(L"Разность отметок Профиль 2 - Профиль 1")) {
    // The difference needs both profiles, so either one missing means there is no value.
    if (d.profile1 == nullptr || d.profile2 == nullptr) return 0;
    ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
    // Both elevations are rounded before the subtraction, so the difference agrees with the
    // rounded figures. If rounding is to two decimals, 10.126 and 10.004 give 10.13 - 10.00 =
    // 0.13, not 0.12.
    const double e1 = kxstRoundProfileElevation(d.profile1->elevationAt(pi.station), db);
    const double e2 = kxstRoundProfileElevation(d.profile2->elevationAt(pi.station), db);
    if (e1 == KxSt::kNoValue || e2 == KxSt::kNoValue) return 0;
    value = is(L"Разность отметок Профиль 1 - Профиль 2") ? e1 - e2 : e2 - e1;
    return 1;
  }
  int index = -1;
  // The prefix in the name chooses the element, and an index of -1 means the PI has no such part.
  // The curve is tested first, and the meeting point of two spirals counts as part of the first
  // one.
  if (has(L"Кривая - ") && d.curveIndex != -1) index = d.curveIndex;
  else if ((has(L"Клотоида 1 - ") || has(L"Точка стыка - ")) && d.spiral1Index != -1) index = d.spiral1Index;
  else if (has(L"Клотоида 2 - ") && d.spiral2Index != -1) index = d.spiral2Index;
  // The name is passed on with its prefix still in place, so the helper receives "Клотоида 1 -
  // Длина" and not just "Длина".
  if (index != -1)
    return KxMtProfile::getAlignmentBandHG_Value(index, name, pis, value, format, d.profile1, d.profile2);
  // What is left, such as the PI's tangent lengths and chord, is computed from the PI. A copy is
  // handed over, so the shared layout_data stays as it is.
  KxRsAlignmentPlan::PIInfo copy = pi;
  return KxMtProfile::getAlignmentBandHG_PI_Value(copy, name, value, format);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order here is the current record's layout and has to match the newest path through
  // readFields. A change needs a higher version number and a new branch there.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version precedes all fields of this class, because readFields cannot tell which of them
  // follow without it.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  // A layout's own status is not examined: the filer's status at the end
  // reports a failed write.
  for (int i = 0; i < kLayoutCount; ++i) own(i).dwgOutFields(filer);
  // A full integer in the current record; readFields fills it from a boolean for version 5.
  filer->writeInt32(m_reservedValue);
  filer->writeBoolean(m_curvePIVisibility);
  filer->writeBoolean(m_drawComboOnly);
  filer->writeBoolean(m_useProjectGraphic);
  // The formats and then the heights are written in the sequence the projected lambda in
  // readFields expects. The curve shift follows the heights but is read separately, as it came in
  // with a later version.
  for (const CString* s :
       {&m_projTangentFormat, &m_projStationFormat, &m_projSpiralFormat, &m_projCurveAngFormat, &m_projCurveLenFormat})
    filer->writeString(*s);
  for (double v : {m_projTangentTextHeight, m_projSpiralTextHeight, m_projStationTextHeight, m_projCurveTextHeight,
                   m_projMinTextHeight, m_graphCurveShift})
    filer->writeDouble(v);
  filer->writeBoolean(m_graphRoundCurve);
  filer->writeBoolean(m_graphRoundSpiral);
  return filer->filerStatus();
}

namespace {

void HgInsert(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner, int index, const wchar_t* name, int visible) {
  // The visibility set here is the initial one, as for components made by the constructor.
  auto* style = new KxRsDisplayStyle(CString(name), owner, visible, 0);
  // A position past the end turns into an append, so a short list grows without gaps and insertAt
  // is not called out of range.
  if (index >= list.length()) list.append(style);
  else list.insertAt(index, style);
}

void HgRename(ZcArray<KxRsDisplayStyle*>& list, int index, const wchar_t* name) {
  // An entry the list does not have is skipped instead of being created.
  if (index < list.length()) list[index]->setName(CString(name));
}

// Brings the component list of an older record forward by its length.
void HgGrowComponents(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner) {
  // The steps are separate tests and not alternatives, so a list of 3 passes through all of them:
  // 3 becomes 14, then 15, 21 and finally 26. A length that matches none of them is left alone.
  if (list.length() == 3) {
    for (const wchar_t* name : {L"Прямая", L"Клотоида (П_К+)", L"Кривая (+)", L"Клотоида (К_П+)", L"Клотоида (П_К-)",
                                L"Кривая (-)", L"Клотоида (К_П-)", L"Клотоида (К_К+)", L"Клотоида (К_К-)"})
      HgInsert(list, owner, list.length(), name, 1);
    HgInsert(list, owner, list.length(), L"Вершина угла (поворот влево)", 0);
    HgInsert(list, owner, list.length(), L"Вершина угла (поворот вправо)", 0);
  }
  // The break label goes in at 12, in front of the two PI labels, which move to 13 and 14.
  if (list.length() == 14) HgInsert(list, owner, 12, L"Излом", 0);
  // Six project graphics components are appended, which makes 21.
  if (list.length() == 15)
    for (int i = 27; i <= 32; ++i) HgInsert(list, owner, list.length(), HgName(i), 1);
  if (list.length() == 21) {
    const wchar_t* const names[5] = {L"Комбинация Клотоида-Дуга-Клотоида (+)",
                                     L"Комбинация Клотоида-Дуга-Клотоида (-)", L"Комбинация Клотоида-Клотоида (+)",
                                     L"Комбинация Клотоида-Клотоида (-)", L"Составная кривая"};
    // The combination labels go in at 12 to 16, ahead of the break and PI labels, so these end at
    // 17 to 19 and the list has 26 entries.
    for (int i = 0; i < 5; ++i) HgInsert(list, owner, 12 + i, names[i], 0);
  }
}

// The list of 26 of a record older than 10 turned into the current one; a
// shorter list is converted as far as it reaches, never past its end.
void HgConvertComponents(ZcArray<KxRsDisplayStyle*>& list, ZcDbObject* owner) {
  // These four insertions push the old label components from 3 onwards to 7 onwards, so they must
  // come before the renaming, which relies on the new positions.
  for (int i = 3; i <= 6; ++i) HgInsert(list, owner, i, HgName(i), 0);
  for (int i = 7; i <= 20; ++i) HgRename(list, i, HgName(i));
  // Three more components go in at 21 to 23 and move the break and PI labels to 24 to 26. Together
  // the seven insertions take 26 entries to 33, three of the base and thirty of this class.
  for (int i = 21; i <= 23; ++i) HgInsert(list, owner, i, HgName(i), 0);
  for (int i = 24; i <= 26; ++i) HgRename(list, i, HgName(i));
}

}  // namespace

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::readFields(ZcDbDwgFiler* filer, std::uint32_t v) {
  // A layout's own status is not examined; the filer's status at the end
  // reports a failed read.
  auto layouts = [&](std::initializer_list<int> list) {
    // Layouts are read in the order listed by the caller, which has to be the order in which that
    // version wrote them.
    for (int i : list) own(i).dwgInFields(filer);
  };
  auto flag = [filer](int& target) {
    // Read into a local first, so a failed read leaves the target with its earlier value; the
    // other small readers below work the same way.
    int x = 0;
    if (filer->readBoolean(&x) == Zcad::eOk) target = x;
  };
  auto i32 = [filer](int& target) {
    std::int32_t x = 0;
    if (filer->readInt32(&x) == Zcad::eOk) target = x;
  };
  auto projected = [&] {
    // The sequence matches dwgOutFields. These are separate doubles and strings without tags, so a
    // swap would go unnoticed and mix up the settings.
    for (CString* s : {&m_projTangentFormat, &m_projStationFormat, &m_projSpiralFormat, &m_projCurveAngFormat,
                       &m_projCurveLenFormat}) {
      CString x;
      if (filer->readString(x) == Zcad::eOk) *s = x;
    }
    for (double* h : {&m_projTangentTextHeight, &m_projSpiralTextHeight, &m_projStationTextHeight,
                      &m_projCurveTextHeight, &m_projMinTextHeight}) {
      double x = 0.0;
      if (filer->readDouble(&x) == Zcad::eOk) *h = x;
    }
  };
  // Every version from 2 on begins with these nine layouts.
  const std::initializer_list<int> nine = {kTangent,         kSpiralPlus_T_C, kCurvePlus,
                                               kSpiralPlus_C_T,  kSpiralMinus_T_C, kCurveMinus,
                                               kSpiralMinus_C_T, kSpiralPlus_C_C, kSpiralMinus_C_C};
  // Records of version 0 or 1 hold none of the fields below, so the layouts and settings keep
  // their present values.
  if (v <= 1) return filer->filerStatus();
  layouts(nine);
  // Version 2 has only the two PI layouts after the nine, with no break layout and no flags.
  if (v == 2) {
    layouts({kPI_Left, kPI_Right});
    return filer->filerStatus();
  }
  // These versions had a single break layout, which is read into the left one while the right one
  // keeps its defaults. Version 4 adds just the PI visibility flag.
  if (v == 3 || v == 4) {
    layouts({kBreakLeft, kPI_Left, kPI_Right});
    flag(m_legacyFlag);
    if (v == 4) flag(m_curvePIVisibility);
    return filer->filerStatus();
  }
  // Later versions put new layouts in the middle of the record. Version 8, for example, goes
  // straight from the nine to the breaks and PIs, version 9 has the combinations in between, and
  // version 10 also the three spiral layouts.
  if (v >= 9) layouts({kComboSpiCurSpiPlus, kComboSpiCurSpiMinus, kComboSpiSpiPlus, kComboSpiSpiMinus, kMultiCurve});
  if (v >= 10) layouts({kSpiralStart, kSpiralMiddle, kSpiralEnd});
  layouts({kBreakLeft, kBreakRight, kPI_Left, kPI_Right});
  if (v == 5) {
    // Version 5 stored a boolean in this place, which becomes 0 or 1 in the integer field that
    // later versions store directly.
    flag(m_legacyFlag);
    m_reservedValue = m_legacyFlag != 0 ? 1 : 0;
  } else {
    i32(m_reservedValue);
  }
  flag(m_curvePIVisibility);
  // The tests are in the order of the fields in the record and not of the versions that brought
  // them, so they must not be sorted by number.
  if (v >= 9) flag(m_drawComboOnly);
  if (v >= 8) flag(m_useProjectGraphic);
  if (v >= 7) projected();
  // The curve shift and the two rounding flags exist only from version 10; for older records they
  // keep their values.
  if (v >= 10) {
    double shift = 0.0;
    if (filer->readDouble(&shift) == Zcad::eOk) m_graphCurveShift = shift;
    flag(m_graphRoundCurve);
    flag(m_graphRoundSpiral);
  }
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandStyleHG::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // What a failed read has already read (the component list included)
  // stays; the fields it did not reach keep their values.
  if (const Zcad::ErrorStatus es = KxDbProfileViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // The version is not known yet at this point, so the list is judged by its length alone. A
  // current list of 33 matches none of the lengths and passes unchanged.
  HgGrowComponents(m_arrDisplayStyles2d, this);
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Conversion inserts components and must not run on a current list. The hidden flags are set
  // afterwards, because their indices are valid only for the converted order.
  if (version < kCurrentVersionNumber) {
    HgConvertComponents(m_arrDisplayStyles2d, this);
    updateDisplayStyleForDrawLabelMode();
  }
  // The result is not needed here, as the same filer status is returned below.
  readFields(filer, version);
  // This overrides what readFields has just loaded, so it has to come after it. The flag is still
  // read from the record, since skipping it would shift the fields that follow.
  m_useProjectGraphic = 0;
  return filer->filerStatus();
}
