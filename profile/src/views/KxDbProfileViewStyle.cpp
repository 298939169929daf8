// The profile view style: defaults, copying and filing.
#include "KxDbProfileViewStyle.h"

#include "KxPfClassText.h"

#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValueTypes.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <db/TextStyleTable.h>

// Holds the look of a profile view: graph direction, title, grid clipping, four axes and a list of
// display components. The constructor fills these with defaults, taking component names and
// visibility from one table and the text style from the working drawing. Access goes through
// getters and setters that assert the open mode and do not check values; range checks happen only
// on reading a drawing. Reading first brings older component lists to the table's layout, then
// reads the fields by version, in the order they are written.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBPROFILEVIEWSTYLE", kxpfClassAppText(L"Стиль окна профиля"))

namespace {

// One row of the component table: the name given to a display component and whether it is visible
// by default.
struct PvsComponent {
  const wchar_t* name;
  int visible;
};

// The position in this table is the component's index in the style: 0-1 title, 2-9 left axis,
// 10-17 right, 18-25 top, 26-33 bottom, 34 geometry points, 35-37 geometry areas. Each axis
// repeats the same eight parts in the same order. Rows cannot be moved or inserted without
// breaking displayComponent callers and the indexes used in upgradeComponents.
const PvsComponent kPvsComponents[38] = {
    {L"Заголовок окна - текст", 1},
    {L"Заголовок окна - граница", 1},
    {L"Левая ось - линия", 1},
    {L"Левая ось - заголовок", 1},
    {L"Левая ось - текст главных штрихов", 1},
    {L"Левая ось - текст вспомогательных штрихов", 0},
    {L"Левая ось - отрезок главных штрихов", 1},
    {L"Левая ось - отрезок вспомогательных штрихов", 1},
    {L"Левая ось - сетка главных штрихов", 0},
    {L"Левая ось - сетка вспомогательных штрихов", 0},
    {L"Правая ось - линия", 1},
    {L"Правая ось - заголовок", 0},
    {L"Правая ось - текст главных штрихов", 1},
    {L"Правая ось - текст вспомогательных штрихов", 0},
    {L"Правая ось - отрезок главных штрихов", 1},
    {L"Правая ось - отрезок вспомогательных штрихов", 1},
    {L"Правая ось - сетка главных штрихов", 0},
    {L"Правая ось - сетка вспомогательных штрихов", 0},
    {L"Верхняя ось - линия", 1},
    {L"Верхняя ось - заголовок", 1},
    {L"Верхняя ось - текст главных штрихов", 1},
    {L"Верхняя ось - текст вспомогательных штрихов", 0},
    {L"Верхняя ось - отрезок главных штрихов", 1},
    {L"Верхняя ось - отрезок вспомогательных штрихов", 1},
    {L"Верхняя ось - сетка главных штрихов", 0},
    {L"Верхняя ось - сетка вспомогательных штрихов", 0},
    {L"Нижняя ось - линия", 1},
    {L"Нижняя ось - заголовок", 0},
    {L"Нижняя ось - текст главных штрихов", 0},
    {L"Нижняя ось - текст вспомогательных штрихов", 0},
    {L"Нижняя ось - отрезок главных штрихов", 0},
    {L"Нижняя ось - отрезок вспомогательных штрихов", 0},
    {L"Нижняя ось - сетка главных штрихов", 0},
    {L"Нижняя ось - сетка вспомогательных штрихов", 0},
    {L"Точки горизонтальной геометрии", 0},
    {L"Область горизонтальной геометрии - Прямые", 0},
    {L"Область горизонтальной геометрии - Кривые", 0},
    {L"Область горизонтальной геометрии - Клотоиды", 0},
};

// Builds the defaults of one axis from its side: 0 left, 1 right, 2 top, 3 bottom. Fields not set
// here keep the values Axe gives them.
KxDbProfileViewStyle::Axe PvsDefaultAxe(std::uint8_t side, const ZcDbObjectId& textStyle) {
  KxDbProfileViewStyle::Axe a;
  a.side = side;
  a.textStyle = textStyle;
  // The left and right axes show elevations, the top and bottom ones stations; title, steps and
  // text format all follow from this.
  const bool elevation = side <= 1;
  a.title = CString(elevation ? L"Отметки" : L"Пикеты");
  // The title is moved away from the graph: left by 15 on side 0, right by 15 on side 1, and by 10
  // up or down on the top and bottom axes.
  a.titleOffsetX = side == 0 ? -15.0 : side == 1 ? 15.0 : 0.0;
  a.titleOffsetY = side == 2 ? 10.0 : side == 3 ? -10.0 : 0.0;
  // Both pairs give four minor steps to a major one: 10 / 2.5 for elevations and 100 / 25 for
  // stations.
  a.majorStep = elevation ? 10.0 : 100.0;
  a.minorStep = elevation ? 2.5 : 25.0;
  // Only the left axis skips its start tick by default.
  a.skipStartTick = side == 0 ? 1 : 0;
  a.majorTextFormat = elevation ? kxstDefaultValueFormatString(KxSt::kValueElevation, L"Значение отметки", nullptr)
                                : kxstDefaultValueFormatString(KxSt::kValueStation, L"Значение пикета", nullptr);
  return a;
}

// Writes one axis field by field; PvsReadAxe must read the same order and types. The text style
// goes out as a hard pointer, which keeps it from being purged while the style refers to it.
void PvsWriteAxe(ZcDbDwgFiler* f, const KxDbProfileViewStyle::Axe& a) {
  f->writeUInt8(a.side);
  f->writeHardPointerId(a.textStyle);
  f->writeString(a.title);
  f->writeDouble(a.titleTextHeight);
  f->writeUInt8(a.titlePosition);
  f->writeDouble(a.titleOffsetX);
  f->writeDouble(a.titleOffsetY);
  f->writeDouble(a.majorStep);
  f->writeDouble(a.majorTickSize);
  f->writeDouble(a.majorTextHeight);
  f->writeDouble(a.majorReserved);
  f->writeString(a.majorTextFormat);
  f->writeBoolean(a.skipStartTick);
  f->writeDouble(a.minorStep);
  f->writeDouble(a.minorTickSize);
  f->writeDouble(a.minorTextHeight);
  f->writeDouble(a.minorReserved);
  f->writeString(a.minorTextFormat);
}

// Reads one axis as PvsWriteAxe wrote it. The version is that of the whole style, as an axis has
// none of its own.
void PvsReadAxe(ZcDbDwgFiler* f, KxDbProfileViewStyle::Axe& a, std::uint32_t version) {
  ZcDbHardPointerId id;
  f->readUInt8(&a.side);
  // A failed read keeps the text style the axis already had.
  if (f->readHardPointerId(&id) == Zcad::eOk) a.textStyle = id;
  f->readString(a.title);
  f->readDouble(&a.titleTextHeight);
  f->readUInt8(&a.titlePosition);
  f->readDouble(&a.titleOffsetX);
  f->readDouble(&a.titleOffsetY);
  f->readDouble(&a.majorStep);
  f->readDouble(&a.majorTickSize);
  f->readDouble(&a.majorTextHeight);
  f->readDouble(&a.majorReserved);
  f->readString(a.majorTextFormat);
  // Version 1 has no such flag in the stream, so reading it there would shift every field after
  // it. The axis keeps its present value, which on a newly constructed style is 1 for the left
  // axis and 0 for the others.
  if (version >= 2) {
    int b = 0;
    if (f->readBoolean(&b) == Zcad::eOk) a.skipStartTick = b;
  }
  f->readDouble(&a.minorStep);
  f->readDouble(&a.minorTickSize);
  f->readDouble(&a.minorTextHeight);
  f->readDouble(&a.minorReserved);
  f->readString(a.minorTextFormat);
}

}  // namespace

// Appends the components in table order, finds the title's text style and then builds the axes,
// which take over that same text style and so have to come last.
KxDbProfileViewStyle::KxDbProfileViewStyle() : m_titleContent(L"Окно профиля") {
  for (const PvsComponent& k : kPvsComponents)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(k.name), this, k.visible, 0));
  // The three geometry areas also get a hatch style, so hatch indexes 0 to 2 belong to components
  // 35 to 37.
  for (int i = 35; i < 38; ++i) m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(kPvsComponents[i].name), this));
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  // The drawing's "Standard" text style (the current one when the table
  // cannot be read or has none of that name).
  if (db != nullptr) {
    // Set first as the fallback. Without a working drawing this is skipped and the title and axes
    // are left with a null text style.
    m_titleTextStyle = db->textstyle();
    ZcDbTextStyleTable* table = nullptr;
    if (db->getTextStyleTable(table, ZcDb::kForRead) == Zcad::eOk && table != nullptr) {
      ZcDbObjectId standard;
      if (table->getAt(L"Standard", standard) == Zcad::eOk && !standard.isNull()) m_titleTextStyle = standard;
      table->close();
    }
  }
  m_axeLeft = PvsDefaultAxe(0, m_titleTextStyle);
  m_axeRight = PvsDefaultAxe(1, m_titleTextStyle);
  m_axeTop = PvsDefaultAxe(2, m_titleTextStyle);
  m_axeBottom = PvsDefaultAxe(3, m_titleTextStyle);
}

// Starts from the plain base and not from the default constructor, so the default components are
// not appended before the assignment takes over.
KxDbProfileViewStyle::KxDbProfileViewStyle(const KxDbProfileViewStyle& other) : KxDbObjectStyle() { *this = other; }

// Needs the target open for write even when it is assigned to itself, as the assertion comes
// before that test.
KxDbProfileViewStyle& KxDbProfileViewStyle::operator=(const KxDbProfileViewStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_graphDirection = other.m_graphDirection;
  m_useNegateOffset = other.m_useNegateOffset;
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
  m_axeLeft = other.m_axeLeft;
  m_axeRight = other.m_axeRight;
  m_axeTop = other.m_axeTop;
  m_axeBottom = other.m_axeBottom;
  return *this;
}

KxDbProfileViewStyle::~KxDbProfileViewStyle() = default;

KxPf::GraphDirectionType KxDbProfileViewStyle::graphDirection() const {
  assertReadEnabled();
  return static_cast<KxPf::GraphDirectionType>(m_graphDirection);
}
// Stored in one byte, the width in which it is filed.
void KxDbProfileViewStyle::setGraphDirection(KxPf::GraphDirectionType direction) {
  assertWriteEnabled();
  m_graphDirection = static_cast<std::uint8_t>(direction);
}
// Only the value 1 counts as reversed; any other stored direction reads as not reversed.
int KxDbProfileViewStyle::isGraphReversed() const { assertReadEnabled(); return m_graphDirection == 1 ? 1 : 0; }
int KxDbProfileViewStyle::useNegateOffset() const { assertReadEnabled(); return m_useNegateOffset; }
void KxDbProfileViewStyle::setUseNegateOffset(int use) { assertWriteEnabled(); m_useNegateOffset = use; }
ZcDbObjectId KxDbProfileViewStyle::titleTextStyle() const { assertReadEnabled(); return m_titleTextStyle; }
void KxDbProfileViewStyle::setTitleTextStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_titleTextStyle = id; }
double KxDbProfileViewStyle::titleTextHeight() const { assertReadEnabled(); return m_titleTextHeight; }
void KxDbProfileViewStyle::setTitleTextHeight(double height) { assertWriteEnabled(); m_titleTextHeight = height; }
CString KxDbProfileViewStyle::titleContent() const { assertReadEnabled(); return m_titleContent; }
void KxDbProfileViewStyle::setTitleContent(const CString& text) { assertWriteEnabled(); m_titleContent = text; }
KxSt::AnchorLocationType KxDbProfileViewStyle::titleLocation() const {
  assertReadEnabled();
  return static_cast<KxSt::AnchorLocationType>(m_titleLocation);
}
// The value is stored unchecked. On reading a drawing, dwgInFields replaces a location outside 3
// to 11.
void KxDbProfileViewStyle::setTitleLocation(KxSt::AnchorLocationType location) {
  assertWriteEnabled();
  m_titleLocation = static_cast<std::uint8_t>(location);
}
KxSt::TextAttachmentType KxDbProfileViewStyle::titleAttachment() const {
  assertReadEnabled();
  return static_cast<KxSt::TextAttachmentType>(m_titleAttachment);
}
// Also unchecked here; a value above 8 is replaced when the style is read back.
void KxDbProfileViewStyle::setTitleAttachment(KxSt::TextAttachmentType attachment) {
  assertWriteEnabled();
  m_titleAttachment = static_cast<std::uint8_t>(attachment);
}
double KxDbProfileViewStyle::titleOffsetX() const { assertReadEnabled(); return m_titleOffsetX; }
void KxDbProfileViewStyle::setTitleOffsetX(double offset) { assertWriteEnabled(); m_titleOffsetX = offset; }
double KxDbProfileViewStyle::titleOffsetY() const { assertReadEnabled(); return m_titleOffsetY; }
void KxDbProfileViewStyle::setTitleOffsetY(double offset) { assertWriteEnabled(); m_titleOffsetY = offset; }
double KxDbProfileViewStyle::titleBorderGap() const { assertReadEnabled(); return m_titleBorderGap; }
void KxDbProfileViewStyle::setTitleBorderGap(double gap) { assertWriteEnabled(); m_titleBorderGap = gap; }
int KxDbProfileViewStyle::clipHorizontalGrid() const { assertReadEnabled(); return m_clipHorizontalGrid; }
void KxDbProfileViewStyle::setClipHorizontalGrid(int clip) { assertWriteEnabled(); m_clipHorizontalGrid = clip; }
int KxDbProfileViewStyle::clipVerticalGrid() const { assertReadEnabled(); return m_clipVerticalGrid; }
void KxDbProfileViewStyle::setClipVerticalGrid(int clip) { assertWriteEnabled(); m_clipVerticalGrid = clip; }
// Like the other three axis getters, returns a reference to the style's own axis, not a copy, so a
// change made through it changes the style.
KxDbProfileViewStyle::Axe& KxDbProfileViewStyle::axeLeft() { assertReadEnabled(); return m_axeLeft; }
KxDbProfileViewStyle::Axe& KxDbProfileViewStyle::axeRight() { assertReadEnabled(); return m_axeRight; }
KxDbProfileViewStyle::Axe& KxDbProfileViewStyle::axeTop() { assertReadEnabled(); return m_axeTop; }
KxDbProfileViewStyle::Axe& KxDbProfileViewStyle::axeBottom() { assertReadEnabled(); return m_axeBottom; }

// The index is the row in kPvsComponents, for example 9 for the minor grid of the left axis. An
// index outside the list gives null, which callers have to expect.
KxRsDisplayStyle* KxDbProfileViewStyle::displayComponent(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}

// Counts from 0 within the hatch list and not by component index: on a new style 0 is the hatch of
// component 35, and 35 itself gives null.
KxRsDisplayHatchStyle* KxDbProfileViewStyle::displayHatchComponent(int index) const {
  assertReadEnabled();
  return index >= 0 && index < m_arrDisplayHatchStyles2d.length() ? m_arrDisplayHatchStyles2d[index] : nullptr;
}

// Brings a shorter, older component list to the table's 38 rows. The tests run in sequence and
// each works on the length the one before left: 35 grows to 36, then to 39, and then loses entry
// 34 to end at 38. Their order therefore matters. A list that already has 38 entries only gets a
// name refreshed.
void KxDbProfileViewStyle::upgradeComponents() {
  auto& list = m_arrDisplayStyles2d;
  // The geometry points land at index 35 for now, behind an entry the table does not have; they
  // move to 34 when that entry is removed below. They are added visible, unlike on a new style.
  if (list.length() == 35) list.append(new KxRsDisplayStyle(CString(kPvsComponents[34].name), this, 1, 0));
  // Also reached by a list that was read with 36 entries. The three areas go to 36-38 and are
  // added hidden, each with its hatch style.
  if (list.length() == 36) {
    for (int i = 35; i < 38; ++i) {
      list.append(new KxRsDisplayStyle(CString(kPvsComponents[i].name), this, 0, 0));
      m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(kPvsComponents[i].name), this));
    }
  }
  if (list.length() == 39) {
    // The list holds plain pointers, so the entry is deleted before its slot goes. Removing it
    // moves the points to 34 and the areas to 35-37, as in the table.
    delete list[34];
    list.removeAt(34);
  }
  // The name of component 9 is set from the table on each read, whatever name was filed.
  if (list.length() >= 10) list[9]->setName(CString(kPvsComponents[9].name));
}

// Always writes the current version with all its fields. A failure in the base part or the version
// returns at once; later failures show in the filer's status at the end.
Zcad::ErrorStatus KxDbProfileViewStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeUInt8(m_graphDirection);
  filer->writeBoolean(m_useNegateOffset);
  filer->writeHardPointerId(m_titleTextStyle);
  filer->writeDouble(m_titleTextHeight);
  filer->writeString(m_titleContent);
  filer->writeUInt8(m_titleLocation);
  filer->writeUInt8(m_titleAttachment);
  filer->writeDouble(m_titleOffsetX);
  filer->writeDouble(m_titleOffsetY);
  filer->writeDouble(m_titleBorderGap);
  filer->writeBoolean(m_clipHorizontalGrid);
  filer->writeBoolean(m_clipVerticalGrid);
  filer->writeBoolean(m_reservedFlag);
  filer->writeDouble(m_reservedValue1);
  filer->writeDouble(m_reservedValue2);
  PvsWriteAxe(filer, m_axeLeft);
  PvsWriteAxe(filer, m_axeRight);
  PvsWriteAxe(filer, m_axeTop);
  PvsWriteAxe(filer, m_axeBottom);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // Runs after the base part has been read and before any own field, whatever the style's version;
  // it depends only on the length of the component list.
  upgradeComponents();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1) {
    // Reads a flag through a local, so that a failed read leaves the field as it was.
    auto flag = [filer](int& field) {
      int b = 0;
      if (filer->readBoolean(&b) == Zcad::eOk) field = b;
    };
    // Graph direction and offset flag stand first in the stream but exist only from version 3. For
    // version 1 or 2 they keep their present values and reading starts at the title's text style.
    if (version >= 3) {
      filer->readUInt8(&m_graphDirection);
      flag(m_useNegateOffset);
    }
    ZcDbHardPointerId id;
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_titleTextStyle = id;
    filer->readDouble(&m_titleTextHeight);
    filer->readString(m_titleContent);
    filer->readUInt8(&m_titleLocation);
    filer->readUInt8(&m_titleAttachment);
    filer->readDouble(&m_titleOffsetX);
    filer->readDouble(&m_titleOffsetY);
    filer->readDouble(&m_titleBorderGap);
    flag(m_clipHorizontalGrid);
    flag(m_clipVerticalGrid);
    flag(m_reservedFlag);
    filer->readDouble(&m_reservedValue1);
    filer->readDouble(&m_reservedValue2);
    // The axes follow in the order left, right, top, bottom, as written. The version is passed on
    // because the start tick flag depends on it.
    PvsReadAxe(filer, m_axeLeft, version);
    PvsReadAxe(filer, m_axeRight, version);
    PvsReadAxe(filer, m_axeTop, version);
    PvsReadAxe(filer, m_axeBottom, version);
  }
  // Values outside the accepted ranges are replaced, so a filed location of 12 becomes 4 and a
  // filed attachment of 9 becomes 7. This also runs when no own field was read.
  if (m_titleLocation < 3 || m_titleLocation > 11) m_titleLocation = 4;
  if (m_titleAttachment > 8) m_titleAttachment = 7;
  return filer->filerStatus();
}
