// The geology section view style: title and axis fields, components, tick
// values, feature values and filing with the padding of short component
// lists.
#include "KxDbGeologySectionViewStyle.h"

#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <ge/BoundBlock2d.h>
#include <mfc/Variant.h>

#include <climits>
#include <cmath>
#include <utility>

// Keeps the settings of a geology section window: the title, four axes and a fixed list of display
// components, along with the values its title, axis and tick texts can show. The connectTo methods
// list the value names for each kind of text and bind one getter, which answers from the static
// layout_data; whoever resolves such a text fills that struct first. Components are found by fixed
// index, so the name table, the index enum and the padding of short lists have to agree. Filing
// writes the title and the axes in a set order that reading repeats.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYSECTIONVIEWSTYLE",
                        kxgo::classAppText(L"Стиль окна разреза"))

KxDbGeologySectionViewStyle::LayoutData KxDbGeologySectionViewStyle::layout_data;

namespace {

// One row of the component table: the display name and the visibility a new 2D component starts
// with.
struct SvsComponent {
  const wchar_t* name;
  int visible;
};
// Row order must follow KXGO_SECTION_VIEW_STYLE_COMPONENTS, as a row is found by the index
// generated from that list. Stored styles keep their components by position too, so a new row
// belongs at the end; inserting one in the middle would shift the meaning of the later items in
// existing drawings.
constexpr SvsComponent kSvsComponents[KxDbGeologySectionViewStyle::kComponentCount] = {
    {L"Заголовок окна - текст", 1},
    {L"Заголовок окна - граница", 1},
    {L"Левая ось - линия", 1},
    {L"Левая ось - заголовок", 1},
    {L"Левая ось - текст главных штрихов", 1},
    {L"Левая ось - текст вспомогательных штрихов", 0},
    {L"Левая ось - отрезок главных штрихов", 1},
    {L"Левая ось - отрезок вспомогательных штрихов", 1},
    {L"Правая ось - линия", 1},
    {L"Правая ось - заголовок", 0},
    {L"Правая ось - текст главных штрихов", 1},
    {L"Правая ось - текст вспомогательных штрихов", 0},
    {L"Правая ось - отрезок главных штрихов", 1},
    {L"Правая ось - отрезок вспомогательных штрихов", 1},
    {L"Верхняя ось - линия", 1},
    {L"Верхняя ось - заголовок", 1},
    {L"Верхняя ось - текст главных штрихов", 1},
    {L"Верхняя ось - текст вспомогательных штрихов", 0},
    {L"Верхняя ось - отрезок главных штрихов", 1},
    {L"Верхняя ось - отрезок вспомогательных штрихов", 1},
    {L"Нижняя ось - линия", 1},
    {L"Нижняя ось - заголовок", 0},
    {L"Нижняя ось - текст главных штрихов", 0},
    {L"Нижняя ось - текст вспомогательных штрихов", 0},
    {L"Нижняя ось - отрезок главных штрихов", 0},
    {L"Нижняя ось - отрезок вспомогательных штрихов", 0},
    {L"Линии сбросов", 0},
};

// Expands the shared component list into kSvs indices counting from 0, the same list that
// generates the display accessors below.
enum SvsIndex : int {
#define KXGO_SVS_INDEX(Name) kSvs##Name,
  KXGO_SECTION_VIEW_STYLE_COMPONENTS(KXGO_SVS_INDEX)
#undef KXGO_SVS_INDEX
};
// Ties the last generated index to the component count, so adding a name without raising the count
// stops the build. Two names swapped inside the list would still pass; their order has to be kept
// by hand.
static_assert(kSvsFaultGrid == KxDbGeologySectionViewStyle::kComponentCount - 1);

// The working database's current text style, or a null id when no database is at hand.
ZcDbObjectId SvsStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

// Makes the default axis for a side: 0 left, 1 right, 2 top, 3 bottom. Fields not set here keep
// the defaults of Axe.
KxDbGeologySectionViewStyle::Axe SvsAxe(std::uint8_t side, const ZcDbObjectId& text) {
  KxDbGeologySectionViewStyle::Axe axe;
  axe.side = side;
  axe.textStyle = text;
  // The left and right axes show elevations, the top and bottom ones stations; title, intervals
  // and text format all follow from this.
  const bool elevations = side < 2;
  axe.title = CString(elevations ? L"Отметки" : L"Пикеты");
  // The title is moved away from the window: 15 outwards for the left and right axes, and 10 up or
  // down for the top and bottom ones on the next line.
  axe.titleOffsetX = side == 0 ? -15.0 : side == 1 ? 15.0 : 0.0;
  axe.titleOffsetY = side == 2 ? 10.0 : side == 3 ? -10.0 : 0.0;
  // Both kinds have four minor steps to a major one: 10 / 2.5 and 100 / 25.
  axe.majorInterval = elevations ? 10.0 : 100.0;
  axe.minorInterval = elevations ? 2.5 : 25.0;
  // The value name inside the format has to be one that the tick connect methods list, since
  // layout_FeatureGetValue looks it up by that text.
  axe.majorTextFormat = elevations ? kxstDefaultValueFormatString(KxSt::kValueElevation, L"Значение отметки")
                                   : kxstDefaultValueFormatString(KxSt::kValueStation, L"Значение пикета");
  return axe;
}

// The sequence of calls is the file format of an axis. SvsReadAxe repeats it, and a field moved in
// one alone would shift all that is read after it.
void SvsWriteAxe(ZcDbDwgFiler* filer, const KxDbGeologySectionViewStyle::Axe& a) {
  filer->writeUInt8(a.side);
  filer->writeHardPointerId(ZcDbHardPointerId(a.textStyle));
  filer->writeString(a.title);
  filer->writeDouble(a.titleTextHeight);
  filer->writeUInt8(a.titlePosition);
  // The list is written from left to right. The reserved value is filed as well, so that the
  // fields after it keep their places.
  for (double v : {a.titleOffsetX, a.titleOffsetY, a.majorInterval, a.majorTickSize, a.majorTextHeight,
                   a.majorReserved})
    filer->writeDouble(v);
  filer->writeString(a.majorTextFormat);
  for (double v : {a.minorInterval, a.minorTickSize, a.minorTextHeight, a.minorReserved}) filer->writeDouble(v);
  filer->writeString(a.minorTextFormat);
}

// The counterpart of SvsWriteAxe. It checks no single read; dwgInFields returns the filer's status
// after the last axis.
void SvsReadAxe(ZcDbDwgFiler* filer, KxDbGeologySectionViewStyle::Axe& a) {
  filer->readUInt8(&a.side);
  ZcDbHardPointerId id;
  filer->readHardPointerId(&id);
  a.textStyle = id;
  filer->readString(a.title);
  filer->readDouble(&a.titleTextHeight);
  filer->readUInt8(&a.titlePosition);
  // Pointers to the members, in the same order as the values written, let the loop fill the fields
  // in place.
  for (double* v : {&a.titleOffsetX, &a.titleOffsetY, &a.majorInterval, &a.majorTickSize, &a.majorTextHeight,
                    &a.majorReserved})
    filer->readDouble(v);
  filer->readString(a.majorTextFormat);
  for (double* v : {&a.minorInterval, &a.minorTickSize, &a.minorTextHeight, &a.minorReserved}) filer->readDouble(v);
  filer->readString(a.minorTextFormat);
}

}  // namespace

KxDbGeologySectionViewStyle::KxDbGeologySectionViewStyle()
    : m_titleTextStyle(SvsStandardText()), m_titleContent(L"Окно разреза") {
  // The style found for the title is reused for the axes, so all five texts start alike and the
  // database is asked once.
  const ZcDbObjectId text = m_titleTextStyle;
  m_axeLeft = SvsAxe(0, text);
  m_axeRight = SvsAxe(1, text);
  m_axeTop = SvsAxe(2, text);
  m_axeBottom = SvsAxe(3, text);
  // Adds the components missing from both lists, in table order, so that each generated index has
  // an item from the start.
  padComponents();
}

// Hands the copying to operator=, the one place where copied fields are listed.
KxDbGeologySectionViewStyle::KxDbGeologySectionViewStyle(const KxDbGeologySectionViewStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologySectionViewStyle& KxDbGeologySectionViewStyle::operator=(const KxDbGeologySectionViewStyle& other) {
  // Self-assignment returns before the write check, so it does nothing even for an object not open
  // for write.
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbObjectStyle::operator=(other);
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleContent = other.m_titleContent;
  m_titleLocation = other.m_titleLocation;
  m_titleAttachment = other.m_titleAttachment;
  m_titleOffsetX = other.m_titleOffsetX;
  m_titleOffsetY = other.m_titleOffsetY;
  m_titleBorderGap = other.m_titleBorderGap;
  m_axeTop = other.m_axeTop;
  m_axeBottom = other.m_axeBottom;
  m_axeLeft = other.m_axeLeft;
  m_axeRight = other.m_axeRight;
  return *this;
}

KxDbGeologySectionViewStyle::~KxDbGeologySectionViewStyle() = default;

// A stored list shorter than the current one is completed with the new
// style's components, so that every fixed index has its item.
void KxDbGeologySectionViewStyle::padComponents() {
  // Starts at the present length, so stored components keep their settings and only the tail is
  // added: a list lacking just its last item gains the fault lines alone.
  for (int i = m_arrDisplayStyles2d.length(); i < kComponentCount; ++i)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kSvsComponents[i].name), this, kSvsComponents[i].visible, 0));
  // The 3D list is padded to the same length but with each new component hidden, whatever the
  // table's visibility says.
  for (int i = m_arrDisplayStyles3d.length(); i < kComponentCount; ++i)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kSvsComponents[i].name), this, 0, 0));
}

// The common lookup behind the generated display accessors. It gives null for an index past the
// end of the list; it expects an index that is not negative, which the kSvs values are.
KxRsDisplayStyle* KxDbGeologySectionViewStyle::component(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

// Generates one display accessor for each name in the component list, so a name added there gets
// its accessor without further code here.
#define KXGO_SVS_DEFINE(Name) \
  KxRsDisplayStyle* KxDbGeologySectionViewStyle::display##Name() const { return component(kSvs##Name); }
KXGO_SECTION_VIEW_STYLE_COMPONENTS(KXGO_SVS_DEFINE)
#undef KXGO_SVS_DEFINE

// --- fields ---

#define KXGO_SVS_PAIR(Type, Get, Set, field, Stored) \
  Type KxDbGeologySectionViewStyle::Get() const {    \
    assertReadEnabled();                             \
    return static_cast<Type>(field);                 \
  }                                                  \
  void KxDbGeologySectionViewStyle::Set(Type value) { \
    assertWriteEnabled();                            \
    field = static_cast<Stored>(value);              \
  }
KXGO_SVS_PAIR(double, titleTextHeight, setTitleTextHeight, m_titleTextHeight, double)
KXGO_SVS_PAIR(KxSt::AnchorLocationType, titleLocation, setTitleLocation, m_titleLocation, std::uint8_t)
KXGO_SVS_PAIR(KxSt::TextAttachmentType, titleAttachment, setTitleAttachment, m_titleAttachment, std::uint8_t)
KXGO_SVS_PAIR(double, titleOffsetX, setTitleOffsetX, m_titleOffsetX, double)
KXGO_SVS_PAIR(double, titleOffsetY, setTitleOffsetY, m_titleOffsetY, double)
KXGO_SVS_PAIR(double, titleBorderGap, setTitleBorderGap, m_titleBorderGap, double)
#undef KXGO_SVS_PAIR

ZcDbObjectId KxDbGeologySectionViewStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbGeologySectionViewStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  // Reaches the title alone: the axes hold text styles of their own, copied from the title's when
  // the style was constructed.
  m_titleTextStyle = id;
}
CString KxDbGeologySectionViewStyle::titleContent() const {
  assertReadEnabled();
  return m_titleContent;
}
void KxDbGeologySectionViewStyle::setTitleContent(const CString& text) {
  assertWriteEnabled();
  m_titleContent = text;
}

// These four give a reference to the stored axis and do not check the open mode, so a caller that
// changes a field must itself have the style open for write.
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeLeft() { return m_axeLeft; }
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeRight() { return m_axeRight; }
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeTop() { return m_axeTop; }
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeBottom() { return m_axeBottom; }

// --- ticks and values ---

ZcArray<double> KxDbGeologySectionViewStyle::tickValues(double r0, double r1, double interval) {
  // Values start at r0 itself, not at a round multiple of the interval: 3 to 25 by 10 gives 3, 13,
  // 23. The end counts when it is met exactly, so 0 to 10 by 2.5 gives five values.
  ZcArray<double> values;
  // Written as !(interval > 0.0) so that NaN is refused along with zero and negative steps.
  // Infinite or NaN ends give an empty list too.
  if (!(interval > 0.0) || !std::isfinite(interval) || !std::isfinite(r0) || !std::isfinite(r1)) return values;
  // The kMaxTicks limit bounds the list for a tiny interval, and also ends the loop when the step
  // is too small to change v at all. With r0 above r1 nothing is added.
  for (double v = r0; v <= r1 && values.length() < kMaxTicks; v += interval) values.append(v);
  return values;
}

// Turns a scale into the whole number shown for it: 2 gives 500 and 3 gives 333, the fraction
// being dropped. A scale that is zero, negative, infinite or NaN gives 0.
int KxDbGeologySectionViewStyle::scaleNumber(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return 0;
  const double quotient = std::trunc(1000.0 / scale);
  // Converting a double beyond the int range is undefined, so a scale of 1e-9, with its quotient
  // of 1e12, is held at INT_MAX.
  if (quotient >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(quotient);
}

namespace {

// Shared by the four connect methods: it drops earlier bindings, sets the one getter and appends
// the values that could be made, passing over null ones.
void SvsConnect(KxStFeatureData& data, std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbGeologySectionViewStyle::layout_FeatureGetValue);
  for (const auto& [type, name] : values)
    if (KxStValue* value = kxstDefaultValue(type, name); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

}  // namespace

// Each name here must also appear in layout_FeatureGetValue with the same spelling; a name known
// on one side only yields no value.
void KxDbGeologySectionViewStyle::connectToTitleData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueString, L"Название"},
                    {KxSt::kValueInteger, L"Масштаб горизонтальный"},
                    {KxSt::kValueInteger, L"Масштаб вертикальный грунтов"},
                    {KxSt::kValueDistance, L"Диапазон пикетов"},
                    {KxSt::kValueStation, L"Начальный пикет"},
                    {KxSt::kValueStation, L"Конечный пикет"},
                    {KxSt::kValueElevation, L"Диапазон отметок"},
                    {KxSt::kValueElevation, L"Нижняя отметка"},
                    {KxSt::kValueElevation, L"Верхняя отметка"}});
}
// The range values of the window title without its name and scales, as an axis title describes
// only what the axis spans.
void KxDbGeologySectionViewStyle::connectToAxeTitleData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueDistance, L"Диапазон пикетов"},
                    {KxSt::kValueStation, L"Начальный пикет"},
                    {KxSt::kValueStation, L"Конечный пикет"},
                    {KxSt::kValueElevation, L"Диапазон отметок"},
                    {KxSt::kValueElevation, L"Нижняя отметка"},
                    {KxSt::kValueElevation, L"Верхняя отметка"}});
}
// Offers the station at the tick and its abscissa, taken from tickValue and tickOffset of
// layout_data.
void KxDbGeologySectionViewStyle::connectToTickHorizontalData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueStation, L"Значение пикета"}, {KxSt::kValueDouble, L"Значение по оси абсцисс"}});
}
// The vertical pair comes from the same two fields, so they have to be set anew for each tick
// whose text is resolved.
void KxDbGeologySectionViewStyle::connectToTickVerticalData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueElevation, L"Значение отметки"}, {KxSt::kValueDouble, L"Значение по оси ординат"}});
}

// The view's ranges are its bounds in view coordinates (station,
// elevation); stations are handed over as numbers for the station value to
// format.
int KxDbGeologySectionViewStyle::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  // Returns 1 on every path; a name that is not matched, or one that needs a view when there is
  // none, leaves value as the caller had it.
  const LayoutData& d = layout_data;
  // Tick names are answered before the view is looked at, so tick texts need no view in
  // layout_data.
  if (name == L"Значение пикета" || name == L"Значение отметки") {
    value = COleVariant(d.tickValue);
    return 1;
  }
  if (name == L"Значение по оси абсцисс" || name == L"Значение по оси ординат") {
    value = COleVariant(d.tickOffset);
    return 1;
  }
  KxDbBaseView* view = d.view;
  if (view == nullptr) return 1;
  if (name == L"Название") value = COleVariant(view->name());
  else if (name == L"Масштаб горизонтальный") value = COleVariant(static_cast<long>(scaleNumber(view->scaleHorizontal())));
  else if (name == L"Масштаб вертикальный грунтов") value = COleVariant(static_cast<long>(scaleNumber(view->scaleVertical())));
  else {
    // The bound is fetched once, after the name and scale cases have been ruled out.
    ZcGePoint2d lo, hi;
    view->bound().getMinMaxPoints(lo, hi);
    // For a bound from (100, 20) to (350, 65) the station range is 250, from 100 to 350, and the
    // elevation range is 45, from 20 to 65.
    if (name == L"Диапазон пикетов") value = COleVariant(hi.x - lo.x);
    else if (name == L"Начальный пикет") value = COleVariant(lo.x);
    else if (name == L"Конечный пикет") value = COleVariant(hi.x);
    else if (name == L"Диапазон отметок") value = COleVariant(hi.y - lo.y);
    else if (name == L"Нижняя отметка") value = COleVariant(lo.y);
    else if (name == L"Верхняя отметка") value = COleVariant(hi.y);
  }
  return 1;
}

// --- filing ---

Zcad::ErrorStatus KxDbGeologySectionViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // A failed base record ends the writing before the style's own version.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeHardPointerId(ZcDbHardPointerId(m_titleTextStyle));
  filer->writeDouble(m_titleTextHeight);
  filer->writeString(m_titleContent);
  filer->writeUInt8(m_titleLocation);
  filer->writeUInt8(m_titleAttachment);
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeDouble(m_titleBorderGap);
  // The reserved fields hold places in the record; leaving them out would shift the axes that
  // follow.
  filer->writeBoolean(m_reservedFlag);
  filer->writeDouble(m_reserved1);
  filer->writeDouble(m_reserved2);
  // The order left, right, top, bottom is part of the format and is repeated in dwgInFields.
  for (const Axe* axe : {&m_axeLeft, &m_axeRight, &m_axeTop, &m_axeBottom}) SvsWriteAxe(filer, *axe);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return kxgo::readOrRestore(*this, filer, [this](ZcDbDwgFiler* in) {
    if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
    // Done right after the base part is read and before the version is looked at, so the indices
    // are also valid for a record that returns early with version 0.
    padComponents();
    std::uint32_t version = 0;
    if (in->readUInt32(&version) != Zcad::eOk) return in->filerStatus();
    // A newer record cannot be read with this layout, so the object is left to become a proxy.
    if (version > kCurrentVersionNumber) return Zcad::eMakeMeProxy;
    // Version 0 has no title or axis fields; those members stay as they were and the read still
    // ends with the filer's status.
    if (version == 0) return in->filerStatus();
    ZcDbHardPointerId text;
    in->readHardPointerId(&text);
    m_titleTextStyle = text;
    in->readDouble(&m_titleTextHeight);
    in->readString(m_titleContent);
    in->readUInt8(&m_titleLocation);
    in->readUInt8(&m_titleAttachment);
    in->readDouble(&m_titleOffsetX);
    in->readDouble(&m_titleOffsetY);
    in->readDouble(&m_titleBorderGap);
    in->readBoolean(&m_reservedFlag);
    in->readDouble(&m_reserved1);
    in->readDouble(&m_reserved2);
    // Each axis record brings its own side value, which replaces the one set by the constructor.
    for (Axe* axe : {&m_axeLeft, &m_axeRight, &m_axeTop, &m_axeBottom}) SvsReadAxe(in, *axe);
    return in->filerStatus();
  });
}
