// The band styles of section views: the shared base with its title block and
// registered layouts, the section data band style and the segment band
// style, with their default labels and filing.
#include "KxDbSectionViewBandStyle.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"

#include "KxScHooks.h"

#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtDatabase.h>

#include <memory>

// Defines three database style classes for section view bands: a base that holds the height, the
// title block settings and a registry of label layouts, and two styles that own the layouts
// themselves. Each derived constructor appends display components after the base's three and then
// registers its layouts, so components, names, layouts and value callbacks are tied together by
// index. Copying clears the registry and builds it again, because it holds pointers into the
// object being copied to. createDefault fills the layouts with texts and lines. Filing runs base
// first, then derived, each level under its own version number, and the read order must match the
// write order.
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewBandStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBSECTIONVIEWBANDSTYLE",
                        kxsc::classAppText(L"KxCrossCutModel", L"Базовый стиль полоски"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewBandStyleSection, L"KxDbSectionViewBandStyle", 33, 4, 0,
                        L"KXDBSECTIONVIEWBANDSTYLESECTION",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль полоски данных сечения"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbSectionViewBandStyleSegment, L"KxDbSectionViewBandStyle", 33, 4, 0,
                        L"KXDBSECTIONVIEWBANDSTYLESEGMENT",
                        kxsc::classAppText(L"KxCrossCutModel", L"Стиль полоски сегменты сечения"))

namespace {

ZcCmColor BsColor(int index) {
  ZcCmColor color;
  color.setColorIndex(static_cast<std::uint16_t>(index));
  return color;
}

// Gives the template text that a label uses to show one value. The name has to be one that
// connectLayout registers for the layout the text goes into, since the value callbacks find values
// by comparing names. The temporary value is freed here; when no default value exists the label
// text is empty.
CString BsField(KxSt::ValueType type, const wchar_t* name) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// Location is a cell code from 50 to 58, counted row by row from the top left, three to a row. For
// example 57 gives 57 - 50 = 7, so column 7 % 3 = 1 and row 7 / 3 = 2: the middle of the bottom
// edge.
KxRsLabelEntityText* BsText(const wchar_t* name, const CString& contents, int location, double angle,
                            double height, double offsetX, double offsetY, int attachment) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(location);
  text->angle().setValue(angle);
  text->height().setValue(height);
  text->offsetX().setValue(offsetX);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(BsColor(7));
  return text;
}

// Both ends take cell codes, so the line stretches with the cell: 50 to 56 runs down the left edge
// whatever the width or height.
KxRsLabelEntityLine* BsLine(const wchar_t* name, int from, int to) {
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->startPointAnchorPoint().setValue(from);
  // The end is tied to an anchor of its own, so the line's length and direction come from the two
  // cell points.
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->endPointAnchorPoint().setValue(to);
  line->color().setValue(BsColor(7));
  return line;
}

// The working drawing's "Standard" text style; the null id without one.
ZcDbObjectId BsStandardTextStyle() {
  ZcDbObjectId standard;
  kxdbGetTextStyleIdFromString(L"Standard", standard);
  return standard;
}

}  // namespace

// --- base ---

KxDbSectionViewBandStyle::KxDbSectionViewBandStyle() {
  // Set before a derived constructor registers its layouts, because registerLayout hands
  // m_textStyle on to each of them.
  m_textStyle = m_titleTextStyle = BsStandardTextStyle();
  // The order fixes the positions: display() finds the band border at 0, the title border at 1 and
  // the title text at 2, and the derived styles count their own components from 3.
  appendDisplay(L"Граница полоски", 1, 5);
  appendDisplay(L"Граница заголовка", 1, 5);
  appendDisplay(L"Текст заголовка", 1, 7);
}

KxDbSectionViewBandStyle::KxDbSectionViewBandStyle(const KxDbSectionViewBandStyle& other) : KxDbObjectStyle() {
  *this = other;
}

// Copies the base settings but leaves the layout registry empty. A derived assignment has to copy
// its layouts and register them again afterwards, otherwise layoutCount() stays 0 and setTextStyle
// reaches no layout.
KxDbSectionViewBandStyle& KxDbSectionViewBandStyle::operator=(const KxDbSectionViewBandStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_height = other.m_height;
  m_textStyle = other.m_textStyle;
  m_titleWidth = other.m_titleWidth;
  m_titleOffset = other.m_titleOffset;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextContent = other.m_titleTextContent;
  m_titleTextAttachmentType = other.m_titleTextAttachmentType;
  m_titleTextOffset = other.m_titleTextOffset;
  // The registered pointers lead into a style's own layouts, so those of the other style are not
  // taken over.
  clearLayouts();
  return *this;
}

KxDbSectionViewBandStyle::~KxDbSectionViewBandStyle() = default;

// Appends at the end of the component array, so the order of calls decides which position
// display() needs. A color index of 256 means that no color is set here and the new component
// keeps the one it was constructed with.
void KxDbSectionViewBandStyle::appendDisplay(const wchar_t* name, int visible, int colorIndex) {
  auto* display = new KxRsDisplayStyle(CString(name), this, visible, 0);
  if (colorIndex != 256) display->setColor(BsColor(colorIndex));
  m_arrDisplayStyles2d.append(display);
}

// Adds a name and a layout to two parallel lists that must stay in step, as layoutNameAt and
// layoutObjectAt use the same index. Only the pointer is kept: the layout belongs to the derived
// object. The layout's scaling is switched off, and its text style is overwritten with the band's.
void KxDbSectionViewBandStyle::registerLayout(const wchar_t* name, KxRsLabelLayout* layout) {
  m_layoutNames.emplace_back(name);
  m_layouts.push_back(layout);
  layout->useScale().setValue(0);
  layout->setOwnerStyle(this);
  layout->textStyle().setValue(m_textStyle);
}

// Empties the registry only; the layouts themselves and their contents remain in the derived
// style.
void KxDbSectionViewBandStyle::clearLayouts() {
  m_layoutNames.clear();
  m_layouts.clear();
}

double KxDbSectionViewBandStyle::height() const {
  assertReadEnabled();
  return m_height;
}
void KxDbSectionViewBandStyle::setHeight(double value) {
  assertWriteEnabled();
  m_height = value;
}
ZcDbObjectId KxDbSectionViewBandStyle::textStyle() const {
  assertReadEnabled();
  return m_textStyle;
}
// Passes the style on to every registered layout as well, so the labels change together with the
// band. The title has its own style and is not touched.
void KxDbSectionViewBandStyle::setTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_textStyle = id;
  for (KxRsLabelLayout* layout : m_layouts) layout->textStyle().setValue(id);
}
double KxDbSectionViewBandStyle::titleWidth() const {
  assertReadEnabled();
  return m_titleWidth;
}
void KxDbSectionViewBandStyle::setTitleWidth(double value) {
  assertWriteEnabled();
  m_titleWidth = value;
}
double KxDbSectionViewBandStyle::titleOffset() const {
  assertReadEnabled();
  return m_titleOffset;
}
void KxDbSectionViewBandStyle::setTitleOffset(double value) {
  assertWriteEnabled();
  m_titleOffset = value;
}
// The title text settings are read by drawBandBorder, which also wraps the title at the title
// width less 4.
double KxDbSectionViewBandStyle::titleTextHeight() const {
  assertReadEnabled();
  return m_titleTextHeight;
}
void KxDbSectionViewBandStyle::setTitleTextHeight(double value) {
  assertWriteEnabled();
  m_titleTextHeight = value;
}
ZcDbObjectId KxDbSectionViewBandStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbSectionViewBandStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
}
// Kept in one byte, as filed.
void KxDbSectionViewBandStyle::setTitleTextAttachmentType(KxSt::TextAttachmentType value) {
  assertWriteEnabled();
  m_titleTextAttachmentType = static_cast<std::uint8_t>(value);
}
void KxDbSectionViewBandStyle::setTitleTextOffset(double value) {
  assertWriteEnabled();
  m_titleTextOffset = value;
}
CString KxDbSectionViewBandStyle::titleTextContent() const {
  assertReadEnabled();
  return m_titleTextContent;
}
void KxDbSectionViewBandStyle::setTitleTextContent(const CString& text) {
  assertWriteEnabled();
  m_titleTextContent = text;
}
KxSt::TextAttachmentType KxDbSectionViewBandStyle::titleTextAttachmentType() const {
  assertReadEnabled();
  return static_cast<KxSt::TextAttachmentType>(m_titleTextAttachmentType);
}
double KxDbSectionViewBandStyle::titleTextOffset() const {
  assertReadEnabled();
  return m_titleTextOffset;
}

// The count comes from the registry, so it is 0 for a plain base style and between clearLayouts
// and the next registration.
int KxDbSectionViewBandStyle::layoutCount() const { return static_cast<int>(m_layouts.size()); }
KxRsLabelLayout* KxDbSectionViewBandStyle::layoutObjectAt(int index) const {
  return index >= 0 && index < layoutCount() ? m_layouts[static_cast<std::size_t>(index)] : nullptr;
}
CString KxDbSectionViewBandStyle::layoutNameAt(int index) const {
  return index >= 0 && index < layoutCount() ? m_layoutNames[static_cast<std::size_t>(index)] : CString();
}

// Gives null for a position outside the array, so a caller that is not certain of the component
// has to test the result, as the drawing code does.
KxRsDisplayStyle* KxDbSectionViewBandStyle::display(int position) const {
  assertReadEnabled();
  return position >= 0 && position < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[position] : nullptr;
}
KxRsDisplayStyle* KxDbSectionViewBandStyle::displayBandBorder() const { return display(0); }
KxRsDisplayStyle* KxDbSectionViewBandStyle::displayTitleBorder() const { return display(1); }
KxRsDisplayStyle* KxDbSectionViewBandStyle::displayTitleText() const { return display(2); }

// The base has no layouts of its own to fill, so only write access is checked; the derived styles
// build their labels in their own versions.
void KxDbSectionViewBandStyle::createDefault() { assertWriteEnabled(); }

// The fields go out in exactly the order readBase takes them in. Single writes are not tested; the
// filer's status at the end reports a failure.
Zcad::ErrorStatus KxDbSectionViewBandStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_height);
  filer->writeHardPointerId(m_textStyle);
  filer->writeDouble(m_titleWidth);
  filer->writeDouble(m_titleOffset);
  filer->writeDouble(m_titleTextHeight);
  filer->writeHardPointerId(m_titleTextStyle);
  filer->writeString(m_titleTextContent);
  filer->writeUInt8(m_titleTextAttachmentType);
  filer->writeDouble(m_titleTextOffset);
  return filer->filerStatus();
}

// The work sits in readBase so that the derived readers can read the same base part before their
// own version number.
Zcad::ErrorStatus KxDbSectionViewBandStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readBase(filer);
}

// Read in place: a record cut short keeps what was read; fields an older
// version lacks keep their values.
Zcad::ErrorStatus KxDbSectionViewBandStyle::readBase(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // For a version with an unknown layout nothing more is read and the current values stay; the
  // result is then the filer's own status, not an error of this class.
  if (version != 1 && version != 2) return filer->filerStatus();
  // The ids are read into locals that start from the current values and are stored only after a
  // successful read, so a failed read leaves the style's ids alone.
  ZcDbHardPointerId text = m_textStyle, title = m_titleTextStyle;
  filer->readDouble(&m_height);
  if (filer->readHardPointerId(&text) == Zcad::eOk) m_textStyle = text;
  filer->readDouble(&m_titleWidth);
  filer->readDouble(&m_titleOffset);
  filer->readDouble(&m_titleTextHeight);
  if (filer->readHardPointerId(&title) == Zcad::eOk) m_titleTextStyle = title;
  filer->readString(m_titleTextContent);
  // Attachment and offset of the title text exist only from version 2 on. Reading them from a
  // version 1 record would consume data that belongs to the derived class and shift everything
  // after it.
  if (version == 2) {
    filer->readUInt8(&m_titleTextAttachmentType);
    filer->readDouble(&m_titleTextOffset);
  }
  return filer->filerStatus();
}

// --- section data band style ---

namespace {
// The index is shared: entry i names layout i, the component at position 3 + i and case i of
// connectLayout. Distances, for example, are layout 4 and component 7. Reordering the names means
// changing the drawing and filing code too.
const wchar_t* const kBsSectionNames[KxDbSectionViewBandStyleSection::kLayoutCount] = {
    L"Главные смещения", L"Дополнительные смещения", L"Точки Сечения 1", L"Точки Сечения 2",
    L"Расстояния", L"Проекции", L"Оси трасс"};
}  // namespace

KxDbSectionViewBandStyleSection::KxDbSectionViewBandStyleSection() {
  setHeight(10.0);
  setTitleTextContent(CString(L"Данные сечения"));
  // Only the major and minor offsets, components 3 and 4, start visible; the other five start
  // hidden.
  for (int i = 0; i < kLayoutCount; ++i) appendDisplay(kBsSectionNames[i], i < 2 ? 1 : 0, 256);
  registerOwnLayouts();
}

// Runs the base's default constructor, registers the new object's own layouts and then assigns,
// which registers them once more after the layouts have been copied.
KxDbSectionViewBandStyleSection::KxDbSectionViewBandStyleSection(const KxDbSectionViewBandStyleSection& other)
    : KxDbSectionViewBandStyle() {
  registerOwnLayouts();
  *this = other;
}

KxDbSectionViewBandStyleSection& KxDbSectionViewBandStyleSection::operator=(
    const KxDbSectionViewBandStyleSection& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  // Goes first because it copies m_textStyle, which the registration below gives to the layouts,
  // and because it empties the registry.
  KxDbSectionViewBandStyle::operator=(other);
  for (int i = 0; i < kLayoutCount; ++i) m_layouts[i] = other.m_layouts[i];
  // Has to follow the copying of the layouts: it sets this style as their owner and connects their
  // value and location callbacks again, whatever the assignment brought along.
  registerOwnLayouts();
  m_precision = other.m_precision;
  m_majorOffsetInterval = other.m_majorOffsetInterval;
  m_minorOffsetInterval = other.m_minorOffsetInterval;
  m_centerlineUse = other.m_centerlineUse;
  m_alignmentExistingUse = other.m_alignmentExistingUse;
  m_alignmentDesignedUse = other.m_alignmentDesignedUse;
  m_majorOffsetUse = other.m_majorOffsetUse;
  m_minorOffsetUse = other.m_minorOffsetUse;
  m_surface1UsePoint = other.m_surface1UsePoint;
  m_surface2UsePoint = other.m_surface2UsePoint;
  m_projectionUse = other.m_projectionUse;
  m_muteDistance = other.m_muteDistance;
  return *this;
}

KxDbSectionViewBandStyleSection::~KxDbSectionViewBandStyleSection() = default;

// Can be called repeatedly. The registry is cleared first, so a copied style, which passes here
// twice, ends with seven entries and not fourteen.
void KxDbSectionViewBandStyleSection::registerOwnLayouts() {
  clearLayouts();
  for (int i = 0; i < kLayoutCount; ++i) {
    registerLayout(kBsSectionNames[i], &m_layouts[i]);
    connectLayout(i, m_layouts[i].featureData());
  }
}

ZcRxObject* KxDbSectionViewBandStyleSection::clone() const {
  assertReadEnabled();
  return new KxDbSectionViewBandStyleSection(*this);
}

Zcad::ErrorStatus KxDbSectionViewBandStyleSection::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class cannot be copied as this one.
  const auto* style = KxDbSectionViewBandStyleSection::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

long KxDbSectionViewBandStyleSection::precision() const {
  assertReadEnabled();
  return m_precision;
}
double KxDbSectionViewBandStyleSection::majorOffsetInterval() const {
  assertReadEnabled();
  return m_majorOffsetInterval;
}
double KxDbSectionViewBandStyleSection::minorOffsetInterval() const {
  assertReadEnabled();
  return m_minorOffsetInterval;
}
// Sets the tolerance 10^-precision used for distances. With 2 it is 0.01, so neighbouring offsets
// 5.000 and 5.008 merge into one and no cell is made between them.
void KxDbSectionViewBandStyleSection::setPrecision(long value) {
  assertWriteEnabled();
  m_precision = value;
}
// Offsets are multiples of the interval strictly inside the view: 10 in a view from -25 to 15
// gives 0, -10, -20 and 10. An interval of 0 or less gives none. The minor interval works the same
// way.
void KxDbSectionViewBandStyleSection::setMajorOffsetInterval(double value) {
  assertWriteEnabled();
  m_majorOffsetInterval = value;
}
void KxDbSectionViewBandStyleSection::setMinorOffsetInterval(double value) {
  assertWriteEnabled();
  m_minorOffsetInterval = value;
}
// The flags choose which sources supply the offsets between which distance cells are drawn; any
// non-zero value switches a source on. They do not affect the visibility of the components. The
// mute distance suppresses the distance value of cells whose length matches it within the
// tolerance.
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, centerlineUse, setCenterlineUse, m_centerlineUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, alignmentExistingUse, setAlignmentExistingUse, m_alignmentExistingUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, alignmentDesignedUse, setAlignmentDesignedUse, m_alignmentDesignedUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, majorOffsetUse, setMajorOffsetUse, m_majorOffsetUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, minorOffsetUse, setMinorOffsetUse, m_minorOffsetUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, surface1UsePoint, setSurface1UsePoint, m_surface1UsePoint)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, surface2UsePoint, setSurface2UsePoint, m_surface2UsePoint)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, int, projectionUse, setProjectionUse, m_projectionUse)
KXOB_ACCESSORS(KxDbSectionViewBandStyleSection, double, muteDistance, setMuteDistance, m_muteDistance)

void KxDbSectionViewBandStyleSection::createDefault() {
  assertWriteEnabled();
  // Emptied first, so that calling this again replaces the labels and does not add a second set.
  for (KxRsLabelLayout& layout : m_layouts) layout.removeAll();
  const double upright = kxutDegToRad(90.0);
  const CString offset = BsField(KxSt::kValueDistance, L"Значение смещения");
  const CString elevation1 = BsField(KxSt::kValueElevation, L"Отметка Сечения 1");
  // For offsets and points the left and right of the cell are the same x, so only the height of
  // the anchor matters. In a band 10 high, code 54 lies 5 above the bottom and code 57 on the
  // bottom.
  layoutMajorOffset().append(BsText(L"Значение смещения", offset, 54, 0.0, 2.0, 0, 0, 4));
  layoutMinorOffset().append(BsText(L"Значение смещения", offset, 54, 0.0, 2.0, 0, 0, 5));
  layoutSurface1Point().append(BsText(L"Отметка (Сечение 1)", elevation1, 57, upright, 2.0, 0, 1.5, 3));
  // The points of section 2 are labelled with section 1's elevation there
  // (the ground under the design's break points).
  layoutSurface2Point().append(BsText(L"Отметка (Сечение 1)", elevation1, 57, upright, 2.0, 0, 1.5, 3));
  // Distance cells have a real width, so each gets a line on its left edge (50 to 56) and one on
  // its right edge (52 to 58), with the text in the middle.
  layoutDistance().append(BsLine(L"Левая граница", 50, 56));
  layoutDistance().append(BsLine(L"Правая граница", 52, 58));
  layoutDistance().append(
      BsText(L"Расстояние", BsField(KxSt::kValueDistance, L"Расстояние"), 54, 0.0, 2.0, 0, 0, 4));
  layoutProjection().append(BsText(L"Отметка (Проекция)", BsField(KxSt::kValueElevation, L"Отметка"), 57, upright,
                                   2.0, 0, 1.5, 3));
  layoutAlignment().append(BsText(L"Отметка профиля (Ось трассы)",
                                  BsField(KxSt::kValueElevation, L"Отметка профиля"), 57, upright, 2.0, 0, 1.5, 3));
}

// Makes a band that shows elevations at the points of both sections. Components 3, 4 and 7
// (offsets and distances) are hidden, 5 and 6 (section points) shown; 8 and 9 keep their state.
// Components 3 to 7 must exist, since the results of display() are used untested.
void KxDbSectionViewBandStyleSection::createDefaultElevation() {
  assertWriteEnabled();
  createDefault();
  setHeight(15.0);
  for (int i : {3, 4, 7}) display(i)->setVisible(0);
  for (int i : {5, 6}) display(i)->setVisible(1);
}

// The counterpart for distances: of components 3 to 7 only the distance cells, 7, stay visible.
void KxDbSectionViewBandStyleSection::createDefaultDistance() {
  assertWriteEnabled();
  createDefault();
  setHeight(10.0);
  for (int i : {3, 4, 5, 6}) display(i)->setVisible(0);
  display(7)->setVisible(1);
}

Zcad::ErrorStatus KxDbSectionViewBandStyleSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSectionViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // This version belongs to the derived part and is independent of the one the base has already
  // written.
  filer->writeUInt32(kCurrentVersionNumber);
  // The number of layouts is not written; readRecord derives it from the version. Adding or
  // removing a layout therefore needs a new version number.
  for (const KxRsLabelLayout& layout : m_layouts)
    if (const Zcad::ErrorStatus es = layout.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_precision));
  filer->writeDouble(m_majorOffsetInterval);
  filer->writeDouble(m_minorOffsetInterval);
  // The order of the flags is part of the record and must stay that of readRecord. Any non-zero
  // flag is filed as 1.
  for (int flag : {m_centerlineUse, m_alignmentExistingUse, m_alignmentDesignedUse, m_majorOffsetUse,
                   m_minorOffsetUse, m_surface1UsePoint, m_surface2UsePoint, m_projectionUse})
    filer->writeBoolean(flag != 0 ? 1 : 0);
  filer->writeDouble(m_muteDistance);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewBandStyleSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readRecord(filer);
}

// Read in place: a record cut short keeps what was read; fields an older
// version lacks keep their values.
Zcad::ErrorStatus KxDbSectionViewBandStyleSection::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = readBase(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Older records hold eight components.
  if (version < 3) {
    // Those eight are the base's three and the first five here. Projections and alignment axes are
    // added hidden, so that positions 8 and 9, which drawBand asks for, exist.
    appendDisplay(kBsSectionNames[5], 0, 256);
    appendDisplay(kBsSectionNames[6], 0, 256);
  }
  if (version < 1) return filer->filerStatus();
  // Version 3 holds all seven layouts, versions 1 and 2 only the first five. Taking seven from an
  // older record would read the precision and the fields behind it as layout data.
  const int layouts = version == 3 ? kLayoutCount : 5;
  for (int i = 0; i < layouts; ++i)
    if (const Zcad::ErrorStatus es = m_layouts[i].dwgInFields(filer); es != Zcad::eOk) return es;
  // Filed as 32 bits whatever the size of long, and stored only when the read succeeds.
  std::int32_t precision = 0;
  if (filer->readInt32(&precision) == Zcad::eOk) m_precision = precision;
  filer->readDouble(&m_majorOffsetInterval);
  filer->readDouble(&m_minorOffsetInterval);
  filer->readBoolean(&m_centerlineUse);
  // Version 1 has no alignment flags between the centerline and the major offset flag, so a
  // version 1 record goes straight from one to the other.
  if (version >= 2) {
    filer->readBoolean(&m_alignmentExistingUse);
    filer->readBoolean(&m_alignmentDesignedUse);
  }
  filer->readBoolean(&m_majorOffsetUse);
  filer->readBoolean(&m_minorOffsetUse);
  filer->readBoolean(&m_surface1UsePoint);
  filer->readBoolean(&m_surface2UsePoint);
  if (version == 3) filer->readBoolean(&m_projectionUse);
  filer->readDouble(&m_muteDistance);
  return filer->filerStatus();
}

// --- segment band style ---

namespace {
// The order is that of the segment kinds used in drawing: 0 uphill, 1 downhill, 2 horizontal. Kind
// k uses layout k and component 3 + k.
const wchar_t* const kBsSegmentNames[KxDbSectionViewBandStyleSegment::kLayoutCount] = {
    L"Восходящий сегмент", L"Нисходящий сегмент", L"Горизонтальный сегмент"};
}  // namespace

KxDbSectionViewBandStyleSegment::KxDbSectionViewBandStyleSegment() {
  setHeight(10.0);
  setTitleTextContent(CString(L"Сегменты сечения"));
  for (const wchar_t* name : kBsSegmentNames) appendDisplay(name, 1, 256);
  registerOwnLayouts();
}

KxDbSectionViewBandStyleSegment::KxDbSectionViewBandStyleSegment(const KxDbSectionViewBandStyleSegment& other)
    : KxDbSectionViewBandStyle() {
  registerOwnLayouts();
  *this = other;
}

// Follows the same order as the section style: base first, then the layouts, then registration, so
// that the copies end up connected to this object.
KxDbSectionViewBandStyleSegment& KxDbSectionViewBandStyleSegment::operator=(
    const KxDbSectionViewBandStyleSegment& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbSectionViewBandStyle::operator=(other);
  for (int i = 0; i < kLayoutCount; ++i) m_layouts[i] = other.m_layouts[i];
  registerOwnLayouts();
  m_gradePrecision = other.m_gradePrecision;
  return *this;
}

KxDbSectionViewBandStyleSegment::~KxDbSectionViewBandStyleSegment() = default;

void KxDbSectionViewBandStyleSegment::registerOwnLayouts() {
  clearLayouts();
  for (int i = 0; i < kLayoutCount; ++i) {
    registerLayout(kBsSegmentNames[i], &m_layouts[i]);
    connectLayout(i, m_layouts[i].featureData());
  }
}

ZcRxObject* KxDbSectionViewBandStyleSegment::clone() const {
  assertReadEnabled();
  return new KxDbSectionViewBandStyleSegment(*this);
}

Zcad::ErrorStatus KxDbSectionViewBandStyleSegment::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // An object of another class cannot be copied as this one.
  const auto* style = KxDbSectionViewBandStyleSegment::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

long KxDbSectionViewBandStyleSegment::gradePrecision() const {
  assertReadEnabled();
  return m_gradePrecision;
}

// Decides when a segment counts as horizontal: the grade is rounded to this many decimals before
// its sign is taken. With 2, a grade of 0.004 becomes 0.00 and the segment uses the horizontal
// layout. With -1 it is not rounded.
void KxDbSectionViewBandStyleSegment::setGradePrecision(long value) {
  assertWriteEnabled();
  m_gradePrecision = value;
}

void KxDbSectionViewBandStyleSegment::createDefault() {
  assertWriteEnabled();
  CString grade;
  {
    // Format and precision are set before the template text is taken, so the text carries per
    // mille without decimals. If no grade value is available, the text stays empty.
    std::unique_ptr<KxStValue> value(kxstDefaultValue(KxSt::kValueGrade, L"Уклон", nullptr));
    if (auto* g = dynamic_cast<KxStValueGrade*>(value.get()); g != nullptr) {
      g->setFormat(KxSt::kGradePerMille);
      g->setPrecision(static_cast<KxSt::PrecisionType>(0));
      grade = g->formatString();
    }
  }
  const CString length = BsField(KxSt::kValueDistance, L"Длина горизонтальной проекции");
  // Per layout: the direction line's corners, then the grade and length
  // texts' anchors, offsets and attachments.
  const struct {
    // The codes draw the direction itself: 56 to 52 rises from bottom left to top right, 50 to 58
    // falls from top left to bottom right, and 53 to 55 runs level at mid-height.
    int from, to;
    // On a slope the texts take the two corners the line leaves free, such as 50 and 58 when
    // uphill. On a horizontal segment both anchor at the center, 54, and are kept apart by y
    // offsets of 0.5 and -0.5.
    int gradeAt;
    double gradeX, gradeY;
    int gradeAttachment;
    int lengthAt;
    double lengthX, lengthY;
    int lengthAttachment;
  } cells[kLayoutCount] = {{56, 52, 50, 0.5, -0.5, 0, 58, -0.5, 0.5, 8},
                           {50, 58, 52, -0.5, -0.5, 2, 56, 0.5, 0.5, 6},
                           {53, 55, 54, 0.0, 0.5, 7, 54, 0.0, -0.5, 1}};
  for (int i = 0; i < kLayoutCount; ++i) {
    KxRsLabelLayout& layout = m_layouts[i];
    // Removes earlier labels so that a repeated call does not double them.
    layout.removeAll();
    const auto& c = cells[i];
    layout.append(BsLine(L"Левая граница", 50, 56));
    layout.append(BsLine(L"Правая граница", 52, 58));
    layout.append(BsLine(L"Уклон (Направление)", c.from, c.to));
    layout.append(BsText(L"Уклон (Текст)", grade, c.gradeAt, 0.0, 1.6, c.gradeX, c.gradeY, c.gradeAttachment));
    layout.append(
        BsText(L"Расстояние (Текст)", length, c.lengthAt, 0.0, 1.6, c.lengthX, c.lengthY, c.lengthAttachment));
  }
}

// Writes the base part, this class's version, the three layouts and the grade precision, in the
// order readRecord expects.
Zcad::ErrorStatus KxDbSectionViewBandStyleSegment::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbSectionViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  for (const KxRsLabelLayout& layout : m_layouts)
    if (const Zcad::ErrorStatus es = layout.dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeInt32(static_cast<std::int32_t>(m_gradePrecision));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbSectionViewBandStyleSegment::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  return readRecord(filer);
}

// Read in place: a record cut short keeps what was read.
Zcad::ErrorStatus KxDbSectionViewBandStyleSegment::readRecord(ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = readBase(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Any other version leaves the layouts and the precision as they were, and only the base part
  // has been read.
  if (version != 1) return filer->filerStatus();
  for (KxRsLabelLayout& layout : m_layouts)
    if (const Zcad::ErrorStatus es = layout.dwgInFields(filer); es != Zcad::eOk) return es;
  std::int32_t precision = 0;
  // A failed read keeps the present precision and does not replace it with the 0 of the local
  // variable.
  if (filer->readInt32(&precision) == Zcad::eOk) m_gradePrecision = precision;
  return filer->filerStatus();
}
