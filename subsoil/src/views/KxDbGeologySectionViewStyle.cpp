// The geology section view style: title and axis fields, components, tick
// values, feature values and filing with the padding of short component
// lists.
#include "KxDbGeologySectionViewStyle.h"

#include "KxDbGeologySectionView.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/Extents.h>
#include <dbent/MText.h>
#include <foundation/KxBsServices.h>
#include <ge/BoundBlock2d.h>
#include <ge/GeTol.h>
#include <ge/LinearEnt2d.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>

#include <climits>
#include <cmath>
#include <utility>

// The upper-case string is the name under which objects of this class appear in DXF, so changing
// it would cut the class off from drawings already saved.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBGEOLOGYSECTIONVIEWSTYLE",
                        kxgo::classAppText(L"Стиль окна разреза"))

KxDbGeologySectionViewStyle::LayoutData KxDbGeologySectionViewStyle::layout_data;

namespace {

// One row of component defaults. The visible value applies only to the two-dimensional list;
// padComponents creates each three-dimensional component hidden whatever the row says.
struct SvsComponent {
  const wchar_t* name;
  int visible;
};
// The position of a row is the component's index, so the order here must agree with the component
// list macro and with the numbers in kSvsAxes. Rows 0 and 1 are the title, then come four blocks
// of six for left (2-7), right (8-13), top (14-19) and bottom (20-25), and row 26 is the fault
// lines. Inserting a row in the middle would shift the meaning of every later index.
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

// The enumerators come from the same macro list as the display accessors, so a component added to
// that list gets its index and its accessor together.
enum SvsIndex : int {
#define KXGO_SVS_INDEX(Name) kSvs##Name,
  KXGO_SECTION_VIEW_STYLE_COMPONENTS(KXGO_SVS_INDEX)
#undef KXGO_SVS_INDEX
};
// Stops the build when the macro list and kComponentCount drift apart. It checks only that the
// fault grid sits at the last index; two components swapped in the middle would still pass.
static_assert(kSvsFaultGrid == KxDbGeologySectionViewStyle::kComponentCount - 1);

// Takes the current text style of the working database, or a null id when there are no host
// services or no database. SvsText accepts a null id and then leaves the text's style alone.
ZcDbObjectId SvsStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

// Builds the defaults of one axis. Sides are 0 left, 1 right, 2 top and 3 bottom; the test side <
// 2 separates the axes that measure elevations from those that measure stations. Fields not set
// here, such as the tick sizes and the minor text format, keep the initial values of Axe.
KxDbGeologySectionViewStyle::Axe SvsAxe(std::uint8_t side, const ZcDbObjectId& text) {
  KxDbGeologySectionViewStyle::Axe axe;
  axe.side = side;
  axe.textStyle = text;
  const bool elevations = side < 2;
  axe.title = CString(elevations ? L"Отметки" : L"Пикеты");
  // The title is pushed outwards from the frame: left and right titles move only in x, top and
  // bottom ones only in y.
  axe.titleOffsetX = side == 0 ? -15.0 : side == 1 ? 15.0 : 0.0;
  axe.titleOffsetY = side == 2 ? 10.0 : side == 3 ? -10.0 : 0.0;
  // Each minor interval is a quarter of the major one, so every fourth minor value (10 = 4 * 2.5,
  // 100 = 4 * 25) falls on a major tick and drawAxe leaves it out of the minor pass.
  axe.majorInterval = elevations ? 10.0 : 100.0;
  axe.minorInterval = elevations ? 2.5 : 25.0;
  // The value name must be spelled exactly as in the connectToTick lists and in
  // layout_FeatureGetValue, because the value is looked up by this text.
  axe.majorTextFormat = elevations ? kxstDefaultValueFormatString(KxSt::kValueElevation, L"Значение отметки", nullptr)
                                   : kxstDefaultValueFormatString(KxSt::kValueStation, L"Значение пикета", nullptr);
  return axe;
}

// The order and width of these writes are the stored format of an axis. SvsReadAxe has to mirror
// them one for one, since nothing in the stream marks the individual fields.
void SvsWriteAxe(ZcDbDwgFiler* filer, const KxDbGeologySectionViewStyle::Axe& a) {
  filer->writeUInt8(a.side);
  filer->writeHardPointerId(ZcDbHardPointerId(a.textStyle));
  filer->writeString(a.title);
  filer->writeDouble(a.titleTextHeight);
  filer->writeUInt8(a.titlePosition);
  // The reserved numbers are written with the others, so whatever was read from a drawing goes
  // back into it.
  for (double v : {a.titleOffsetX, a.titleOffsetY, a.majorInterval, a.majorTickSize, a.majorTextHeight,
                   a.majorReserved})
    filer->writeDouble(v);
  filer->writeString(a.majorTextFormat);
  for (double v : {a.minorInterval, a.minorTickSize, a.minorTextHeight, a.minorReserved}) filer->writeDouble(v);
  filer->writeString(a.minorTextFormat);
}

// Counterpart of SvsWriteAxe, with the same fields in the same order. The side byte is restored
// too, but drawAxe chooses its axis by its own argument, not by this byte.
void SvsReadAxe(ZcDbDwgFiler* filer, KxDbGeologySectionViewStyle::Axe& a) {
  filer->readUInt8(&a.side);
  // The filer reads into a hard pointer id, while the axis keeps a plain object id, hence the
  // local variable and the assignment.
  ZcDbHardPointerId id;
  filer->readHardPointerId(&id);
  a.textStyle = id;
  filer->readString(a.title);
  filer->readDouble(&a.titleTextHeight);
  filer->readUInt8(&a.titlePosition);
  for (double* v : {&a.titleOffsetX, &a.titleOffsetY, &a.majorInterval, &a.majorTickSize, &a.majorTextHeight,
                    &a.majorReserved})
    filer->readDouble(v);
  filer->readString(a.majorTextFormat);
  for (double* v : {&a.minorInterval, &a.minorTickSize, &a.minorTextHeight, &a.minorReserved}) filer->readDouble(v);
  filer->readString(a.minorTextFormat);
}

}  // namespace

// The title and the four axes all start with the same text style, looked up once. The side numbers
// passed to SvsAxe must match the members they fill, because they decide between elevation and
// station defaults.
KxDbGeologySectionViewStyle::KxDbGeologySectionViewStyle()
    : m_titleTextStyle(SvsStandardText()), m_titleContent(L"Окно разреза") {
  const ZcDbObjectId text = m_titleTextStyle;
  m_axeLeft = SvsAxe(0, text);
  m_axeRight = SvsAxe(1, text);
  m_axeTop = SvsAxe(2, text);
  m_axeBottom = SvsAxe(3, text);
  padComponents();
}

// The base part is default-constructed and everything is then taken over by the assignment
// operator, so a field added to the class has to be handled in only one place for copying.
KxDbGeologySectionViewStyle::KxDbGeologySectionViewStyle(const KxDbGeologySectionViewStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologySectionViewStyle& KxDbGeologySectionViewStyle::operator=(const KxDbGeologySectionViewStyle& other) {
  // Assigning an object to itself returns before the write check, so it needs no write access and
  // changes nothing.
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
  // Starting at the present length keeps the stored components and adds only the missing tail: a
  // list of 25 receives rows 25 and 26. A full list is left as it is, so repeated calls do no
  // harm. The two lists are measured separately and may differ in length.
  for (int i = m_arrDisplayStyles2d.length(); i < kComponentCount; ++i)
    m_arrDisplayStyles2d.append(
        new KxRsDisplayStyle(CString(kSvsComponents[i].name), this, kSvsComponents[i].visible, 0));
  for (int i = m_arrDisplayStyles3d.length(); i < kComponentCount; ++i)
    m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(kSvsComponents[i].name), this, 0, 0));
}

// Looks only in the two-dimensional list. An index beyond its end gives null, which SvsVisible
// treats as a hidden component; callers outside that helper must test for null themselves.
KxRsDisplayStyle* KxDbGeologySectionViewStyle::component(int index) const {
  assertReadEnabled();
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

#define KXGO_SVS_DEFINE(Name) \
  KxRsDisplayStyle* KxDbGeologySectionViewStyle::display##Name() const { return component(kSvs##Name); }
// Expands to one display accessor per entry of the component list, each passing its own enumerator
// to component(), and each able to return null in the same way.
KXGO_SECTION_VIEW_STYLE_COMPONENTS(KXGO_SVS_DEFINE)
#undef KXGO_SVS_DEFINE

// --- fields ---

KXOB_ACCESSORS(KxDbGeologySectionViewStyle, double, titleTextHeight, setTitleTextHeight, m_titleTextHeight)
// The title's location and attachment are kept in one byte each, as filed.
#define KXGO_SVS_BYTE(Type, Get, Set, field)          \
  Type KxDbGeologySectionViewStyle::Get() const {     \
    assertReadEnabled();                              \
    return static_cast<Type>(field);                  \
  }                                                   \
  void KxDbGeologySectionViewStyle::Set(Type value) { \
    assertWriteEnabled();                             \
    field = static_cast<std::uint8_t>(value);         \
  }
KXGO_SVS_BYTE(KxSt::AnchorLocationType, titleLocation, setTitleLocation, m_titleLocation)
KXGO_SVS_BYTE(KxSt::TextAttachmentType, titleAttachment, setTitleAttachment, m_titleAttachment)
#undef KXGO_SVS_BYTE
KXOB_ACCESSORS(KxDbGeologySectionViewStyle, double, titleOffsetX, setTitleOffsetX, m_titleOffsetX)
KXOB_ACCESSORS(KxDbGeologySectionViewStyle, double, titleOffsetY, setTitleOffsetY, m_titleOffsetY)
KXOB_ACCESSORS(KxDbGeologySectionViewStyle, double, titleBorderGap, setTitleBorderGap, m_titleBorderGap)

ZcDbObjectId KxDbGeologySectionViewStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbGeologySectionViewStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
}
// Returns the content as stored. Value fields in it are filled in only while drawing, when
// drawView passes the string through kxstContentToDisplay.
CString KxDbGeologySectionViewStyle::titleContent() const {
  assertReadEnabled();
  return m_titleContent;
}
void KxDbGeologySectionViewStyle::setTitleContent(const CString& text) {
  assertWriteEnabled();
  m_titleContent = text;
}

KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeLeft() {
  assertReadEnabled();
  return m_axeLeft;
}
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeRight() {
  assertReadEnabled();
  return m_axeRight;
}
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeTop() {
  assertReadEnabled();
  return m_axeTop;
}
KxDbGeologySectionViewStyle::Axe& KxDbGeologySectionViewStyle::axeBottom() {
  assertReadEnabled();
  return m_axeBottom;
}

// --- ticks and values ---

ZcArray<double> KxDbGeologySectionViewStyle::tickValues(double r0, double r1, double interval) {
  ZcArray<double> values;
  // The comparison is negated so that a NaN interval is refused along with zero and negative ones.
  // Infinite or NaN ends also give an empty list, since the loop below could not step sensibly
  // through them.
  if (!(interval > 0.0) || !std::isfinite(interval) || !std::isfinite(r0) || !std::isfinite(r1)) return values;
  // Ticks start at r0 itself and are not rounded to multiples of the interval: 12 to 40 by 10
  // gives 12, 22, 32. A value equal to r1 is included, r1 below r0 gives no ticks, and kMaxTicks
  // bounds the list when the interval is tiny against the range.
  for (double v = r0; v <= r1 && values.length() < kMaxTicks; v += interval) {
    values.append(v);
    // When the interval is lost in the rounding of a large v, as with 1e17 + 1, adding it never
    // moves v. Without this exit the same value would be appended until kMaxTicks is reached.
    if (v + interval == v) break;
  }
  return values;
}

// Turns a scale factor into a whole number by dividing 1000 by it and cutting off the fraction:
// 0.5 gives 2000, 2 gives 500 and 3 gives 333.
int KxDbGeologySectionViewStyle::scaleNumber(double scale) {
  const double quotient = std::trunc(1000.0 / scale);
  // The limits are tested before the cast because converting a NaN or an out-of-range double to
  // int is undefined in C++. NaN needs its own test, as it fails both comparisons below. A scale
  // of +0.0 divides to infinity and ends up as INT_MAX.
  if (std::isnan(quotient)) return 0;
  if (quotient >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (quotient <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(quotient);
}

namespace {

// Prepares a data object for kxstContentToDisplay: old values are dropped, layout_FeatureGetValue
// becomes the source of values, and one value is appended per type and name. A type for which no
// default value can be made is skipped. The names serve as lookup keys, so renaming one here
// requires the same change in layout_FeatureGetValue.
void SvsConnect(KxStFeatureData& data, std::initializer_list<std::pair<KxSt::ValueType, const wchar_t*>> values) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbGeologySectionViewStyle::layout_FeatureGetValue);
  for (const auto& [type, name] : values)
    if (KxStValue* value = kxstDefaultValue(type, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

}  // namespace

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
// Offers the title's list without the view name and the two scales. All four axes share it, so the
// title of a station axis may also quote elevations.
void KxDbGeologySectionViewStyle::connectToAxeTitleData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueDistance, L"Диапазон пикетов"},
                    {KxSt::kValueStation, L"Начальный пикет"},
                    {KxSt::kValueStation, L"Конечный пикет"},
                    {KxSt::kValueElevation, L"Диапазон отметок"},
                    {KxSt::kValueElevation, L"Нижняя отметка"},
                    {KxSt::kValueElevation, L"Верхняя отметка"}});
}
// Used for the top and bottom axes, whose ticks are stations. The second value is the distance
// from the start of the range, not a drawing coordinate.
void KxDbGeologySectionViewStyle::connectToTickHorizontalData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueStation, L"Значение пикета"}, {KxSt::kValueDouble, L"Значение по оси абсцисс"}});
}
// Used for the left and right axes, whose ticks are elevations; the second value is again the
// distance from the start of the range.
void KxDbGeologySectionViewStyle::connectToTickVerticalData(KxStFeatureData& data) {
  SvsConnect(data, {{KxSt::kValueElevation, L"Значение отметки"}, {KxSt::kValueDouble, L"Значение по оси ординат"}});
}

namespace {

// A station as the drawing's station text in its prompt form; the number
// itself when no format is installed.
COleVariant SvsStationValue(double station) {
  if (const auto text = kxgo::numberTexts().station; text != nullptr) return COleVariant(text(station, 1));
  return COleVariant(station);
}

}  // namespace

// The ranges are the view's start and end stations and elevations, as
// stored.
int KxDbGeologySectionViewStyle::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  // The callback receives only a name, so the view and the current tick reach it through the
  // static layout_data. The drawing methods must therefore fill that structure before they call
  // kxstContentToDisplay. The result is 1 on every path, and a name that is not recognised leaves
  // value untouched.
  const LayoutData& d = layout_data;
  // The tick names are answered before the view is looked at, because they depend only on the tick
  // fields of layout_data.
  if (name == L"Значение пикета") {
    value = SvsStationValue(d.tickValue);
    return 1;
  }
  if (name == L"Значение отметки") {
    value = COleVariant(d.tickValue);
    return 1;
  }
  // Both names can share one field because a single axis is drawn at a time and tickOffset always
  // belongs to the tick in hand.
  if (name == L"Значение по оси абсцисс" || name == L"Значение по оси ординат") {
    value = COleVariant(d.tickOffset);
    return 1;
  }
  KxDbGeologySectionView* view = d.view;
  // Without a view the remaining names have no source, so value stays as the caller passed it.
  if (view == nullptr) return 1;
  // Scale numbers are cast to long because COleVariant has a constructor for long but none for
  // int, which would make the call ambiguous. The two ranges are end minus start, so stations 100
  // to 350 give 250.
  if (name == L"Название") value = COleVariant(view->name());
  else if (name == L"Масштаб горизонтальный")
    value = COleVariant(static_cast<long>(scaleNumber(view->scaleHorizontal())));
  else if (name == L"Масштаб вертикальный грунтов")
    value = COleVariant(static_cast<long>(scaleNumber(view->scaleVertical())));
  else if (name == L"Диапазон пикетов") value = COleVariant(view->endStation() - view->startStation());
  else if (name == L"Начальный пикет") value = SvsStationValue(view->startStation());
  else if (name == L"Конечный пикет") value = SvsStationValue(view->endStation());
  else if (name == L"Диапазон отметок") value = COleVariant(view->endElevation() - view->startElevation());
  else if (name == L"Нижняя отметка") value = COleVariant(view->startElevation());
  else if (name == L"Верхняя отметка") value = COleVariant(view->endElevation());
  return 1;
}

// --- drawing ---

namespace {

// What tells the four axes apart: components (line, title, major text,
// minor text, major tick, minor tick), the anchors of the line, the title
// rotation and attachment (host codes), the tick-text attachment (host
// code) and the direction in which tick texts move away from the frame.
struct SvsAxeKind {
  int line, title, majorText, minorText, majorTick, minorTick;
  KxSt::AnchorLocationType from, to;
  double titleRotation;
  int titleAttachment;
  int tickAttachment;
  double shiftX, shiftY;
};
constexpr double kSvsHalfPi = 1.57079632679489661923;
// The row number is the side number used by drawAxe. The anchors show how the frame closes: left
// and top meet at 3, top and right at 5, left and bottom at 9, right and bottom at 11. The side
// lines therefore run from the bottom corner to the top one. The last two numbers point out of the
// frame, for example -1, 0 for the left axis.
const SvsAxeKind kSvsAxes[4] = {
    {2, 3, 4, 5, 6, 7, KxSt::AnchorLocationType(9), KxSt::AnchorLocationType(3), kSvsHalfPi, 8, 6, -1, 0},
    {8, 9, 10, 11, 12, 13, KxSt::AnchorLocationType(11), KxSt::AnchorLocationType(5), -kSvsHalfPi, 8, 4, 1, 0},
    {14, 15, 16, 17, 18, 19, KxSt::AnchorLocationType(3), KxSt::AnchorLocationType(5), 0.0, 8, 8, 0, 1},
    {20, 21, 22, 23, 24, 25, KxSt::AnchorLocationType(9), KxSt::AnchorLocationType(11), 0.0, 2, 2, 0, -1},
};
// Values equal within the host's global geometry tolerance.
bool SvsEqual(double a, double b) { return isEqual(a, b, ZcGeContext::gTol); }

// A missing component counts as hidden, so a caller may use the pointer without a further test
// once this returns true.
bool SvsVisible(KxRsDisplayStyle* part, KxDbGeologySectionView* view) {
  return part != nullptr && part->visibleForDraw(view) != 0;
}

// With a marker, the line becomes separately selectable and its ends are appended to both arrays,
// which keeps the arrays in step with the marker numbers. With a null marker the arrays are not
// touched and may be null too, as for the title border and the fault lines.
void SvsLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int* marker,
             ZcArray<ZcGePoint2d>* starts, ZcArray<ZcGePoint2d>* ends) {
  const ZcGePoint3d points[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  if (marker != nullptr) {
    draw->subEntityTraits().setSelectionMarker(*marker);
    ++*marker;
    starts->append(a);
    ends->append(b);
  }
  draw->geometry().polyline(2, points, nullptr, -1);
  // Puts the marker back to 0 so that texts and lines drawn afterwards do not carry the number of
  // this line.
  if (marker != nullptr) draw->subEntityTraits().setSelectionMarker(0);
}

// Sets everything about a text except its location and contents, which the callers supply. The
// view's own database is preferred, and the working database stands in when the view has none.
void SvsText(ZcDbMText& text, KxDbGeologySectionView* view, const ZcDbObjectId& style, double height, double rotation,
             int attachment) {
  ZcDbDatabase* db = view != nullptr ? view->database() : nullptr;
  if (db == nullptr && zcdbHostApplicationServices() != nullptr) db = zcdbHostApplicationServices()->workingDatabase();
  // The database defaults go first so that the style, height, rotation and attachment set below
  // take precedence over them.
  if (db != nullptr) text.setDatabaseDefaults(db);
  if (!style.isNull()) text.setTextStyle(style);
  text.setTextHeight(height);
  text.setRotation(rotation);
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment));
}

}  // namespace

void KxDbGeologySectionViewStyle::drawAxe(int side, ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker,
                                          ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints) {
  // The side indexes the table directly and also picks the axis member, so it must lie between 0
  // and 3. The public wrappers and the loop in drawView pass only these values.
  const SvsAxeKind& k = kSvsAxes[side];
  const Axe& axe = side == 0 ? m_axeLeft : side == 1 ? m_axeRight : side == 2 ? m_axeTop : m_axeBottom;
  // Set here as well as in drawView, because the single-axis methods reach this point without
  // passing through drawView.
  layout_data.view = view;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (KxRsDisplayStyle* line = component(k.line); SvsVisible(line, view)) {
    line->setSubEntityTraits(traits, view);
    SvsLine(draw, view->acadLocationPoint(k.from), view->acadLocationPoint(k.to), &marker, &startPoints, &endPoints);
  }
  // During a drag only the axis line is drawn; the title, ticks and tick texts are skipped, and
  // the marker advances by one at most.
  if (draw->isDragging()) return;
  if (KxRsDisplayStyle* title = component(k.title); SvsVisible(title, view)) {
    const ZcGeLineSeg2d edge = side == 0   ? view->acadLeftAxe()
                               : side == 1 ? view->acadRightAxe()
                               : side == 2 ? view->acadTopAxe()
                                           : view->acadBottomAxe();
    // Positions 0, 1 and 2 stand for the start, middle and end of the edge. The offsets are then
    // added in drawing x and y, not along the rotated text.
    ZcGePoint2d anchor = ZcGePoint2d::kOrigin;
    if (axe.titlePosition == 0) anchor = edge.startPoint();
    else if (axe.titlePosition == 1) anchor = edge.midPoint();
    else if (axe.titlePosition == 2) anchor = edge.endPoint();
    ZcDbMText text;
    SvsText(text, view, axe.textStyle, axe.titleTextHeight, k.titleRotation, k.titleAttachment);
    text.setLocation(ZcGePoint3d(anchor.x + axe.titleOffsetX, anchor.y + axe.titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToAxeTitleData(data);
    text.setContents(kxstContentToDisplay(axe.title, &data));
    title->setSubEntityTraits(traits, view);
    kxstDrawMText(draw, &text);
  }
  const bool elevations = side < 2;
  // r0 and r1 span the quantity that changes along the axis, while across is the fixed coordinate
  // of the other kind. The right axis, for example, runs over elevations at the end station.
  const double r0 = elevations ? view->startElevation() : view->startStation();
  const double r1 = elevations ? view->endElevation() : view->endStation();
  const double across = side == 0   ? view->startStation()
                        : side == 1 ? view->endStation()
                        : side == 2 ? view->endElevation()
                                    : view->startElevation();
  ZcArray<double> majors;
  // The major pass has to come first, because the minor pass uses the majors it collected to avoid
  // drawing twice at one place.
  for (const bool major : {true, false}) {
    KxRsDisplayStyle* tick = component(major ? k.majorTick : k.minorTick);
    KxRsDisplayStyle* label = component(major ? k.majorText : k.minorText);
    const bool showTick = SvsVisible(tick, view);
    const bool showText = SvsVisible(label, view);
    // When both the major tick and the major text are hidden, this skips the pass before any value
    // is collected. The minor pass then finds majors empty and draws at the major positions as
    // well.
    if (!showTick && !showText) continue;
    const double size = major ? axe.majorTickSize : axe.minorTickSize;
    ZcDbMText text;
    SvsText(text, view, axe.textStyle, major ? axe.majorTextHeight : axe.minorTextHeight, 0.0, k.tickAttachment);
    KxStFeatureData data;
    if (elevations) connectToTickVerticalData(data);
    else connectToTickHorizontalData(data);
    const ZcArray<double> values = tickValues(r0, r1, major ? axe.majorInterval : axe.minorInterval);
    for (int i = 0; i < values.length(); ++i) {
      const double v = values[i];
      if (major) majors.append(v);
      else {
        bool taken = false;
        // Compared with a tolerance because both lists are built by repeated addition and may
        // differ in the last digits. With elevations 0 to 20 and the default intervals, the minors
        // 0, 10 and 20 are dropped and 2.5, 5, 7.5 and so on remain.
        for (int m = 0; m < majors.length() && !taken; ++m) taken = SvsEqual(majors[m], v);
        if (taken) continue;
      }
      // transToAcadForGeology takes the station first and the elevation second, so the two
      // arguments change places between the side axes and the top and bottom ones.
      const ZcGePoint3d p3 =
          elevations ? view->transToAcadForGeology(across, v) : view->transToAcadForGeology(v, across);
      const ZcGePoint2d p(p3.x, p3.y);
      if (showTick) {
        tick->setSubEntityTraits(traits, view);
        // The tick is centred on the axis and at right angles to it, half its size on either side,
        // so part of it lies inside the frame.
        const ZcGeVector2d half = elevations ? ZcGeVector2d(size / 2.0, 0.0) : ZcGeVector2d(0.0, size / 2.0);
        SvsLine(draw, p - half, p + half, &marker, &startPoints, &endPoints);
      }
      if (showText) {
        // These two fields must be set before setContents, since the format is evaluated through
        // the callback that reads them. For station 150 in a range starting at 100 the offset is
        // 50.
        layout_data.tickValue = v;
        layout_data.tickOffset = v - r0;
        // Half a tick plus one drawing unit keeps the text clear of the tick end: a size of 4
        // moves it 3 units outwards. The same distance applies when the tick itself is hidden.
        const double shift = size / 2.0 + 1.0;
        text.setLocation(ZcGePoint3d(p.x + k.shiftX * shift, p.y + k.shiftY * shift, 0.0));
        text.setContents(kxstContentToDisplay(major ? axe.majorTextFormat : axe.minorTextFormat, &data));
        label->setSubEntityTraits(traits, view);
        kxstDrawMText(draw, &text);
      }
    }
  }
}

// Each axis on its own; the plan-view test belongs to the whole frame.
#define KXGO_SVS_AXE(Name, Side)                                                                           \
  void KxDbGeologySectionViewStyle::drawAxe##Name(ZcGiWorldDraw* draw, KxDbGeologySectionView* view,     \
                                                  int& marker, ZcArray<ZcGePoint2d>& startPoints,        \
                                                  ZcArray<ZcGePoint2d>& endPoints, ZcGiClipBoundary*) {  \
    assertReadEnabled();                                                                                   \
    if (draw == nullptr || view == nullptr) return;                                                        \
    drawAxe(Side, draw, view, marker, startPoints, endPoints);                                             \
  }
// Each side number must be the matching row of kSvsAxes. These methods check the pointers, which
// drawAxe does not do itself, and make no use of the clip boundary.
KXGO_SVS_AXE(Left, 0)
KXGO_SVS_AXE(Right, 1)
KXGO_SVS_AXE(Top, 2)
KXGO_SVS_AXE(Bottom, 3)
#undef KXGO_SVS_AXE

void KxDbGeologySectionViewStyle::drawView(ZcGiWorldDraw* draw, KxDbGeologySectionView* view, int& marker,
                                           ZcArray<ZcGePoint2d>& startPoints, ZcArray<ZcGePoint2d>& endPoints,
                                           ZcGePolyline2d*) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return;
  layout_data.view = view;
  // One marker counter and one pair of arrays run through all four axes, so the numbers continue
  // from left to right, top and bottom without a restart.
  for (int side = 0; side < 4; ++side) drawAxe(side, draw, view, marker, startPoints, endPoints);
  if (draw->isDragging()) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  KxRsDisplayStyle* titleText = displayTitleText();
  KxRsDisplayStyle* titleBorder = displayTitleBorder();
  const bool showText = SvsVisible(titleText, view);
  const bool showBorder = SvsVisible(titleBorder, view);
  // The text is prepared even when only the border is visible, because the border is measured from
  // the extents of the text.
  if (showText || showBorder) {
    ZcDbMText text;
    // The stored attachment counts from 0 while the host's attachment points begin at 1, hence the
    // added one.
    SvsText(text, view, m_titleTextStyle, m_titleTextHeight, 0.0, m_titleAttachment + 1);
    const ZcGePoint2d at = view->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(m_titleLocation));
    text.setLocation(ZcGePoint3d(at.x + m_titleOffsetX, at.y + m_titleOffsetY, 0.0));
    KxStFeatureData data;
    connectToTitleData(data);
    layout_data.view = view;
    text.setContents(kxstContentToDisplay(m_titleContent, &data));
    if (showText) {
      titleText->setSubEntityTraits(traits, view);
      kxstDrawMText(draw, &text);
    }
    ZcDbExtents box;
    // If the text cannot report its extents there is nothing to measure, and the border is left
    // out.
    if (showBorder && text.getGeomExtents(box) == Zcad::eOk) {
      const double g = m_titleBorderGap;
      // The first corner is repeated at the end so that four segments close the rectangle. The gap
      // widens each side: a box of 0..10 by 0..4 with gap 1 becomes -1..11 by -1..5.
      const ZcGePoint2d c[5] = {{box.minPoint().x - g, box.minPoint().y - g},
                                {box.minPoint().x - g, box.maxPoint().y + g},
                                {box.maxPoint().x + g, box.maxPoint().y + g},
                                {box.maxPoint().x + g, box.minPoint().y - g},
                                {box.minPoint().x - g, box.minPoint().y - g}};
      titleBorder->setSubEntityTraits(traits, view);
      for (int i = 0; i < 4; ++i) SvsLine(draw, c[i], c[i + 1], nullptr, nullptr, nullptr);
    }
  }
  KxRsDisplayStyle* grid = displayFaultGrid();
  if (!SvsVisible(grid, view)) return;
  grid->setSubEntityTraits(traits, view);
  for (int i = 0; i < view->faultCount(); ++i) {
    const double x = view->faultAt(i).x;
    // The x of a fault is a station along the section; faults outside the view's stations are
    // passed over. The others get a line at that station from the start to the end elevation.
    if (!view->isStationValid(x)) continue;
    const ZcGePoint3d a = view->transToAcadForGeology(x, view->startElevation());
    const ZcGePoint3d b = view->transToAcadForGeology(x, view->endElevation());
    SvsLine(draw, ZcGePoint2d(a.x, a.y), ZcGePoint2d(b.x, b.y), nullptr, nullptr, nullptr);
  }
}

// --- filing ---

Zcad::ErrorStatus KxDbGeologySectionViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The base class writes first, then the version number, then the fields. dwgInFields reads in
  // exactly this order, so a new field needs the same place in both methods.
  assertReadEnabled();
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
  filer->writeBoolean(m_reservedFlag);
  filer->writeDouble(m_reserved1);
  filer->writeDouble(m_reserved2);
  // The order left, right, top, bottom is part of the stored format and must stay the same as in
  // dwgInFields.
  for (const Axe* axe : {&m_axeLeft, &m_axeRight, &m_axeTop, &m_axeBottom}) SvsWriteAxe(filer, *axe);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Read field by field: a failed read keeps what was read before it.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Done right after the base part is read and before the version is checked, so the fixed indexes
  // have their components even when one of the returns below is taken.
  padComponents();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // With version 0 no fields of this class are read, and the members keep the values they already
  // had.
  if (version == 0) return filer->filerStatus();
  ZcDbHardPointerId text;
  filer->readHardPointerId(&text);
  m_titleTextStyle = text;
  filer->readDouble(&m_titleTextHeight);
  filer->readString(m_titleContent);
  filer->readUInt8(&m_titleLocation);
  filer->readUInt8(&m_titleAttachment);
  filer->readDouble(&m_titleOffsetX);
  filer->readDouble(&m_titleOffsetY);
  filer->readDouble(&m_titleBorderGap);
  filer->readBoolean(&m_reservedFlag);
  filer->readDouble(&m_reserved1);
  filer->readDouble(&m_reserved2);
  for (Axe* axe : {&m_axeLeft, &m_axeRight, &m_axeTop, &m_axeBottom}) SvsReadAxe(filer, *axe);
  // The single reads above are not checked one by one; a failure among them is reported through
  // the filer's status here.
  return filer->filerStatus();
}
