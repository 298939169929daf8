// The section view style's settings: defaults, accessors, copying and
// filing, and the named values its title and axis texts show.
#include "KxDbSectionViewStyle.h"

#include "KxDbSectionView.h"
#include "KxScHooks.h"
#include "KxScViewLineAccess.h"

#include <KxAgStationText.h>
#include <KxDbAlignment.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <cmath>
#include <memory>

// Stores how a section view looks: its title, four axes and 36 display components, and answers the
// named values used in its texts. The constructor sets up the left axis in full and derives the
// others from it by copying. Copying and filing reach the axes through axeAt in the order left,
// right, top, bottom, so that order is part of the file format. The connect methods offer value
// names to the text styles, and layout_FeatureGetValue later recognises the same names by exact
// comparison. It reads the shared static layout_data, which has to be filled before a text is
// evaluated.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONVIEWSTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль окна сечения"))

KxDbSectionViewStyle::LayoutData KxDbSectionViewStyle::layout_data;

namespace {

// The 36 display components, by index.
constexpr int kSvsComponentCount = 36;
// The position in this table is the component's index in display(), so entries cannot be reordered
// or inserted. After the two title entries each axis takes eight, in the order left, right, top,
// bottom: axis n starts at 2 + 8n, so the top axis (n = 2) starts at 18 with its line and ends at
// 25 with its minor grid. The last two entries belong to no axis.
const wchar_t* const kSvsComponentNames[kSvsComponentCount] = {
    L"Заголовок окна - текст",
    L"Заголовок окна - граница",
    L"Левая ось - линия",
    L"Левая ось - заголовок",
    L"Левая ось - текст главных штрихов",
    L"Левая ось - текст вспомогательных штрихов",
    L"Левая ось - отрезок главных штрихов",
    L"Левая ось - отрезок вспомогательных штрихов",
    L"Левая ось - сетка главных штрихов",
    L"Левая ось - сетка вспомогательных штрихов",
    L"Правая ось - линия",
    L"Правая ось - заголовок",
    L"Правая ось - текст главных штрихов",
    L"Правая ось - текст вспомогательных штрихов",
    L"Правая ось - отрезок главных штрихов",
    L"Правая ось - отрезок вспомогательных штрихов",
    L"Правая ось - сетка главных штрихов",
    L"Правая ось - сетка вспомогательных штрихов",
    L"Верхняя ось - линия",
    L"Верхняя ось - заголовок",
    L"Верхняя ось - текст главных штрихов",
    L"Верхняя ось - текст вспомогательных штрихов",
    L"Верхняя ось - отрезок главных штрихов",
    L"Верхняя ось - отрезок вспомогательных штрихов",
    L"Верхняя ось - сетка главных штрихов",
    L"Верхняя ось - сетка вспомогательных штрихов",
    L"Нижняя ось - линия",
    L"Нижняя ось - заголовок",
    L"Нижняя ось - текст главных штрихов",
    L"Нижняя ось - текст вспомогательных штрихов",
    L"Нижняя ось - отрезок главных штрихов",
    L"Нижняя ось - отрезок вспомогательных штрихов",
    L"Нижняя ось - сетка главных штрихов",
    L"Нижняя ось - сетка вспомогательных штрихов",
    L"Центральная линия",
    L"Точки горизонтальной геометрии"};

// Components hidden in a new style.
bool SvsHiddenByDefault(int index) {
  // The single cases are the minor tick texts and minor grids of the left, right and top axes, the
  // right axis title (11) and the centre line (34). The range 27 to 33 covers all of the bottom
  // axis except its line, which is 26 and stays visible.
  switch (index) {
    case 5: case 9: case 11: case 13: case 17: case 21: case 25: case 34: return true;
    default: return index >= 27 && index <= 33;
  }
}

CString SvsFormat(KxSt::ValueType type, const wchar_t* name) {
  // The default value is needed only for its format string, so it is released on return. When none
  // can be made, the content is an empty string.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// Writes one axis; the order of the fields must match SvsReadAxe exactly, as nothing in the record
// names them.
void SvsWriteAxe(ZcDbDwgFiler* filer, const KxDbSectionViewStyle::Axe& a) {
  filer->writeUInt8(a.position);
  filer->writeHardPointerId(a.textStyle);
  filer->writeString(a.titleContent);
  filer->writeDouble(a.titleTextHeight);
  filer->writeUInt8(a.titleLocation);
  for (double v : {a.titleOffsetX, a.titleOffsetY, a.majorInterval, a.majorTickSize, a.majorTextHeight,
                   a.majorReserved})
    filer->writeDouble(v);
  filer->writeString(a.majorContent);
  // Written as strictly 0 or 1, whatever non-zero number the flag holds.
  filer->writeBoolean(a.skipEdgeTick != 0 ? 1 : 0);
  for (double v : {a.minorInterval, a.minorTickSize, a.minorTextHeight, a.minorReserved}) filer->writeDouble(v);
  filer->writeString(a.minorContent);
}

// Reads one axis in the order SvsWriteAxe puts it out. The version is that of the whole style
// record, since an axis has none of its own.
void SvsReadAxe(ZcDbDwgFiler* filer, KxDbSectionViewStyle::Axe& a, std::uint32_t version) {
  std::uint8_t byte = 0;
  filer->readUInt8(&byte);
  a.position = byte;
  ZcDbHardPointerId text;
  filer->readHardPointerId(&text);
  a.textStyle = text;
  filer->readString(a.titleContent);
  filer->readDouble(&a.titleTextHeight);
  filer->readUInt8(&byte);
  a.titleLocation = byte;
  for (double* v : {&a.titleOffsetX, &a.titleOffsetY, &a.majorInterval, &a.majorTickSize, &a.majorTextHeight,
                    &a.majorReserved})
    filer->readDouble(v);
  filer->readString(a.majorContent);
  // The flag exists from version 2 on. For older records it must not be read, or every later field
  // would be taken from the wrong place; the axis keeps the flag it already has, which in a new
  // style is 1 for the left axis and 0 for the others.
  if (version >= 2) filer->readBoolean(&a.skipEdgeTick);
  for (double* v : {&a.minorInterval, &a.minorTickSize, &a.minorTextHeight, &a.minorReserved}) filer->readDouble(v);
  filer->readString(a.minorContent);
}

// 1000 over a scale, truncated to a 32-bit integer. A zero scale, or one
// whose quotient lies outside the integer range, gives no value: converting
// such a quotient to an integer is undefined and would store garbage.
void SvsScale(double scale, COleVariant& value) {
  // The quotient is tested before it is converted. When the test fails, the variant is left as the
  // caller passed it.
  if (scale == 0.0 || !std::isfinite(1000.0 / scale) || std::abs(1000.0 / scale) > 2147483647.0) return;
  // The fraction is dropped, not rounded: a scale of 2 gives 500, and a scale of 0.3 gives 3333
  // from 3333.33.
  value = COleVariant(static_cast<long>(std::trunc(1000.0 / scale)));
}

}  // namespace

// Builds a complete style without any file, so a record of an older version can leave fields
// unread and still have usable values in them.
KxDbSectionViewStyle::KxDbSectionViewStyle() {
  // The working drawing's "Standard" text style; the null id without one.
  ZcDbObjectId standard;
  kxdbGetTextStyleIdFromString(L"Standard", standard);
  // The same text style id serves the title and, through the left axis and its copies, all four
  // axes.
  m_titleTextStyle = standard;
  m_titleContent = SvsFormat(KxSt::kValueString, L"Название окна сечения");
  // This axis is the pattern for the others, so a change to it also reaches each axis that does
  // not override the field below.
  Axe& left = axeAt(0);
  left.position = 0;
  left.textStyle = standard;
  left.titleContent = CString(L"Отметки");
  left.titleTextHeight = 5.0;
  left.titleLocation = 1;
  left.titleOffsetX = -15.0;
  left.majorInterval = 10.0;
  left.majorTickSize = 2.5;
  left.majorTextHeight = 2.5;
  // The content is a format string that names the value; layout_FeatureGetValue answers that name
  // with the elevation of the tick being drawn.
  left.majorContent = SvsFormat(KxSt::kValueElevation, L"Значение отметки");
  left.skipEdgeTick = 1;
  left.minorInterval = 2.5;
  left.minorTickSize = 1.6;
  left.minorTextHeight = 1.6;
  Axe& right = axeAt(1);
  // The copy has to come after the last left axis setting and before the overrides, which it would
  // otherwise erase. The title moves to the other side, from -15 to 15.
  right = left;
  right.position = 1;
  right.titleOffsetX = 15.0;
  right.skipEdgeTick = 0;
  Axe& top = axeAt(2);
  // Copied from the left axis, so the sideways title offset of -15 must be cleared and the title,
  // content and edge flag replaced for offsets.
  top = left;
  top.position = 2;
  top.titleContent = CString(L"Смещения");
  top.titleOffsetX = 0.0;
  top.titleOffsetY = 10.0;
  top.majorContent = SvsFormat(KxSt::kValueDistance, L"Значение смещения");
  top.skipEdgeTick = 0;
  Axe& bottom = axeAt(3);
  // Takes the top axis with its changes already made; only the side and the direction of the title
  // offset differ, -10 instead of 10.
  bottom = top;
  bottom.position = 3;
  bottom.titleOffsetY = -10.0;
  // Appends the components in table order, which makes the array index equal to the table index.
  // Each one gets this style as its owner and is visible unless SvsHiddenByDefault names it.
  for (int i = 0; i < kSvsComponentCount; ++i)
    m_arrDisplayStyles2d.append(
        new KxRsDisplayStyle(CString(kSvsComponentNames[i]), this, SvsHiddenByDefault(i) ? 0 : 1, 0));
}

KxDbSectionViewStyle::KxDbSectionViewStyle(const KxDbSectionViewStyle& other) : KxDbObjectStyle() { *this = other; }

KxDbSectionViewStyle& KxDbSectionViewStyle::operator=(const KxDbSectionViewStyle& other) {
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleContent = other.m_titleContent;
  m_titleLocation = other.m_titleLocation;
  m_titleAttachment = other.m_titleAttachment;
  m_titleOffsetX = other.m_titleOffsetX;
  m_titleOffsetY = other.m_titleOffsetY;
  m_titleBorderGap = other.m_titleBorderGap;
  m_clipHorizontalGrid = other.m_clipHorizontalGrid;
  m_clipVerticalGrid = other.m_clipVerticalGrid;
  // Each axis is copied as a whole structure, so a field added to Axe is copied without a change
  // here, though SvsWriteAxe and SvsReadAxe still need it.
  for (int i = 0; i < 4; ++i) axeAt(i) = other.axeAt(i);
  return *this;
}

KxDbSectionViewStyle::~KxDbSectionViewStyle() = default;

ZcDbObjectId KxDbSectionViewStyle::titleTextStyle() const { assertReadEnabled(); return m_titleTextStyle; }
void KxDbSectionViewStyle::setTitleTextStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_titleTextStyle = id; }
double KxDbSectionViewStyle::titleTextHeight() const { assertReadEnabled(); return m_titleTextHeight; }
void KxDbSectionViewStyle::setTitleTextHeight(double value) { assertWriteEnabled(); m_titleTextHeight = value; }
CString KxDbSectionViewStyle::titleContent() const { assertReadEnabled(); return m_titleContent; }
void KxDbSectionViewStyle::setTitleContent(const CString& text) { assertWriteEnabled(); m_titleContent = text; }
KxSt::AnchorLocationType KxDbSectionViewStyle::titleLocation() const {
  assertReadEnabled();
  // The setting is kept as a single byte, the form in which it is filed, and becomes the
  // enumeration only at the accessors.
  return static_cast<KxSt::AnchorLocationType>(m_titleLocation);
}
void KxDbSectionViewStyle::setTitleLocation(KxSt::AnchorLocationType value) {
  assertWriteEnabled();
  // Narrowed to one byte, so an enumeration value above 255 would not survive storage.
  m_titleLocation = static_cast<unsigned char>(value);
}
KxSt::TextAttachmentType KxDbSectionViewStyle::titleAttachment() const {
  assertReadEnabled();
  return static_cast<KxSt::TextAttachmentType>(m_titleAttachment);
}
void KxDbSectionViewStyle::setTitleAttachment(KxSt::TextAttachmentType value) {
  assertWriteEnabled();
  m_titleAttachment = static_cast<unsigned char>(value);
}
double KxDbSectionViewStyle::titleOffsetX() const { assertReadEnabled(); return m_titleOffsetX; }
void KxDbSectionViewStyle::setTitleOffsetX(double value) { assertWriteEnabled(); m_titleOffsetX = value; }
double KxDbSectionViewStyle::titleOffsetY() const { assertReadEnabled(); return m_titleOffsetY; }
void KxDbSectionViewStyle::setTitleOffsetY(double value) { assertWriteEnabled(); m_titleOffsetY = value; }
double KxDbSectionViewStyle::titleBorderGap() const { assertReadEnabled(); return m_titleBorderGap; }
void KxDbSectionViewStyle::setTitleBorderGap(double value) { assertWriteEnabled(); m_titleBorderGap = value; }
int KxDbSectionViewStyle::clipHorizontalGrid() const { assertReadEnabled(); return m_clipHorizontalGrid; }
void KxDbSectionViewStyle::setClipHorizontalGrid(int value) { assertWriteEnabled(); m_clipHorizontalGrid = value; }
int KxDbSectionViewStyle::clipVerticalGrid() const { assertReadEnabled(); return m_clipVerticalGrid; }
void KxDbSectionViewStyle::setClipVerticalGrid(int value) { assertWriteEnabled(); m_clipVerticalGrid = value; }

// Gives the live axis rather than a copy, as do the other three accessors: a change made through
// the reference changes the style itself.
KxDbSectionViewStyle::Axe& KxDbSectionViewStyle::axeLeft() const { assertReadEnabled(); return axeAt(0); }
KxDbSectionViewStyle::Axe& KxDbSectionViewStyle::axeRight() const { assertReadEnabled(); return axeAt(1); }
KxDbSectionViewStyle::Axe& KxDbSectionViewStyle::axeTop() const { assertReadEnabled(); return axeAt(2); }
KxDbSectionViewStyle::Axe& KxDbSectionViewStyle::axeBottom() const { assertReadEnabled(); return axeAt(3); }

// Maps a side number to its axis member: 0 left, 1 right, 2 top. Every other number gives the
// bottom axis, so callers have to keep to 0 to 3.
KxDbSectionViewStyle::Axe& KxDbSectionViewStyle::axeAt(int side) const {
  switch (side) {
    case 0: return m_axeLeft;
    case 1: return m_axeRight;
    case 2: return m_axeTop;
    default: return m_axeBottom;
  }
}

KxRsDisplayStyle* KxDbSectionViewStyle::display(int index) const {
  assertReadEnabled();
  // An index outside the array gives null, so callers must test the result. This also covers a
  // style that holds fewer components than the name table.
  return index >= 0 && index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

// --- filing ---

Zcad::ErrorStatus KxDbSectionViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // Nothing more is written if the version fails, since a reader needs it to interpret the fields
  // that follow.
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeHardPointerId(m_titleTextStyle);
  filer->writeDouble(m_titleTextHeight);
  filer->writeString(m_titleContent);
  filer->writeUInt8(m_titleLocation);
  filer->writeUInt8(m_titleAttachment);
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeDouble(m_titleBorderGap);
  // The clip settings are integers in memory but are filed as 0 or 1, so other non-zero values
  // come back as 1.
  filer->writeBoolean(m_clipHorizontalGrid != 0 ? 1 : 0);
  filer->writeBoolean(m_clipVerticalGrid != 0 ? 1 : 0);
  // The axes follow the title settings without a count; the reader relies on there being exactly
  // four, in the order of axeAt.
  for (int i = 0; i < 4; ++i) SvsWriteAxe(filer, axeAt(i));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // The base is read first because its record comes first, and the component count checked next
  // depends on what it has loaded.
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Records of 35 components get the horizontal geometry points.
  if (m_arrDisplayStyles2d.length() == kSvsComponentCount - 1)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kSvsComponentNames[35]), this, 1, 0));
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // A version 0 record ends here, and the title and axes keep the values they already had.
  if (version == 0) return filer->filerStatus();
  // Read in place: a record cut short keeps what was read before the cut.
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
  filer->readBoolean(&m_clipHorizontalGrid);
  filer->readBoolean(&m_clipVerticalGrid);
  // The record's version is handed down because the layout of an axis depends on it.
  for (int i = 0; i < 4; ++i) SvsReadAxe(filer, axeAt(i), version);
  return filer->filerStatus();
}

// --- named values ---

namespace {

// One value that a text can show. The type chooses the default format, while the name is the key
// compared in layout_FeatureGetValue, so renaming one means changing both places, and formats
// already stored in styles would still hold the old name.
struct SvsNamedValue {
  KxSt::ValueType type;
  const wchar_t* name;
};

// The values offered to the view title. Each of these names has a branch in
// layout_FeatureGetValue; one without a branch would be offered to the user but deliver nothing.
const SvsNamedValue kSvsTitleValues[] = {
    {KxSt::kValueString, L"Название окна сечения"},   {KxSt::kValueString, L"Описание окна сечения"},
    {KxSt::kValueString, L"Название линии сечения"},  {KxSt::kValueString, L"Описание линии сечения"},
    {KxSt::kValueStation, L"Пикет линии сечения"},    {KxSt::kValueElevation, L"Базовая отметка окна"},
    {KxSt::kValueInteger, L"Масштаб горизонтальный"}, {KxSt::kValueInteger, L"Масштаб вертикальный"},
    {KxSt::kValueDistance, L"Ширина окна смещений"},  {KxSt::kValueDistance, L"Левое смещение"},
    {KxSt::kValueDistance, L"Правое смещение"},       {KxSt::kValueElevation, L"Диапазон отметок"},
    {KxSt::kValueElevation, L"Нижняя отметка"},       {KxSt::kValueElevation, L"Верхняя отметка"}};

// Shared by the axis title and tick texts, which differ only in their lists of values.
template <class Callback>
void SvsConnect(KxStFeatureData& data, Callback callback, std::initializer_list<SvsNamedValue> values) {
  // Drops the earlier callback list first, so that connecting again does not repeat the values.
  data.removeAll();
  data.setFeatureGetValueFunc(callback);
  // A value whose default cannot be made is left out, and the rest are still offered.
  for (const SvsNamedValue& v : values)
    if (KxStValue* value = kxstDefaultValue(v.type, v.name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

}  // namespace

// Does for the title table what SvsConnect does for a list written in place; both use the same
// value callback.
void KxDbSectionViewStyle::connectToTitleData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&layout_FeatureGetValue);
  for (const SvsNamedValue& v : kSvsTitleValues)
    if (KxStValue* value = kxstDefaultValue(v.type, v.name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

// Axis titles get only the extents and scales of the view, without the names, descriptions and
// station that the title can show.
void KxDbSectionViewStyle::connectToAxeTitleData(KxStFeatureData& data) {
  SvsConnect(data, &layout_FeatureGetValue,
             {{KxSt::kValueDistance, L"Ширина окна смещений"},
              {KxSt::kValueDistance, L"Левое смещение"},
              {KxSt::kValueDistance, L"Правое смещение"},
              {KxSt::kValueInteger, L"Масштаб горизонтальный"},
              {KxSt::kValueInteger, L"Масштаб вертикальный"},
              {KxSt::kValueElevation, L"Диапазон отметок"},
              {KxSt::kValueElevation, L"Нижняя отметка"},
              {KxSt::kValueElevation, L"Верхняя отметка"}});
}

// Offset ticks can show the offset itself or the plain axis value. Both come from layout_data and
// so need no view.
void KxDbSectionViewStyle::connectToTickHorizontalData(KxStFeatureData& data) {
  SvsConnect(data, &layout_FeatureGetValue,
             {{KxSt::kValueDistance, L"Значение смещения"}, {KxSt::kValueDouble, L"Значение по оси абсцисс"}});
}

// The counterpart for elevation ticks; it differs in the value type, which decides how the number
// is formatted.
void KxDbSectionViewStyle::connectToTickVerticalData(KxStFeatureData& data) {
  SvsConnect(data, &layout_FeatureGetValue,
             {{KxSt::kValueElevation, L"Значение отметки"}, {KxSt::kValueDouble, L"Значение по оси ординат"}});
}

// Finds one named value for the text being built. Returns 0 when the view, its sample line or the
// alignment needed is not available, and 1 otherwise. Extents are differences of the view's
// limits: offsets from -20 to 20 give a width of 40, and elevations from a datum of 100 to 112
// give a range of 12.
int KxDbSectionViewStyle::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue* format) {
  const LayoutData& d = layout_data;
  // The comparison is exact, including case, so a name must be spelled as in the connect methods.
  const auto is = [&name](const wchar_t* text) { return name.Compare(text) == 0; };
  // The tick values need no view.
  if (is(L"Значение смещения") || is(L"Значение отметки")) {
    // Offset and elevation ticks share one field; the code that draws an axis puts the value of
    // the current tick there before the text is evaluated.
    value = COleVariant(d.tickValue);
    return 1;
  }
  if (is(L"Значение по оси абсцисс") || is(L"Значение по оси ординат")) {
    // The plain axis value travels beside the tick value, so a text can show both for the same
    // tick.
    value = COleVariant(d.axisValue);
    return 1;
  }
  KxDbSectionView* v = d.view;
  // The names below describe the view itself, so without one there is nothing to report.
  if (v == nullptr) return 0;
  if (is(L"Название окна сечения")) value = COleVariant(v->name());
  else if (is(L"Описание окна сечения")) value = COleVariant(v->description());
  else if (is(L"Название линии сечения") || is(L"Описание линии сечения") || is(L"Пикет линии сечения")) {
    // The sample line lives in a higher area: its texts come through the
    // frame that start-up's answer reads from the line.
    const kxsc::ViewLineAccess& access = kxsc::viewLineAccess();
    KxScViewFrame line;
    // Fails alike when the function is absent, when it reports failure and when the view has no
    // sample line; the three line texts are then not delivered.
    if (access.viewFrame == nullptr || access.viewFrame(v, line) == 0 || !line.hasSampleLine) return 0;
    if (is(L"Название линии сечения")) {
      value = COleVariant(line.lineName);
    } else if (is(L"Описание линии сечения")) {
      value = COleVariant(line.lineDescription);
    } else {
      KxDbAlignment* alignment = nullptr;
      // A station can be written as text only with its alignment, so a missing or unreadable
      // alignment delivers no value rather than a bare number.
      if (line.alignmentId.isNull() || zcdbOpenObject(alignment, line.alignmentId, ZcDb::kForRead) != Zcad::eOk)
        return 0;
      // The result is finished text, already formatted with the caller's format, and not a number
      // like the offsets and elevations. The cast is needed because the function takes a format
      // that is not const.
      value = COleVariant(kxdbStationToString(line.lineStation, alignment, 0, const_cast<KxStValue*>(format)));
      // Closed only after the text is made, since the conversion reads the alignment.
      alignment->close();
    }
  } else if (is(L"Базовая отметка окна") || is(L"Нижняя отметка")) value = COleVariant(v->datumElevation());
  else if (is(L"Масштаб горизонтальный")) SvsScale(v->scaleHorizontal(), value);
  else if (is(L"Масштаб вертикальный")) SvsScale(v->scaleVertical(), value);
  else if (is(L"Ширина окна смещений")) value = COleVariant(v->rightOffset() - v->leftOffset());
  else if (is(L"Левое смещение")) value = COleVariant(v->leftOffset());
  else if (is(L"Правое смещение")) value = COleVariant(v->rightOffset());
  else if (is(L"Диапазон отметок")) value = COleVariant(v->maximumElevation() - v->datumElevation());
  else if (is(L"Верхняя отметка")) value = COleVariant(v->maximumElevation());
  // Any other name delivers nothing and leaves the variant as it was.
  return 1;
}
