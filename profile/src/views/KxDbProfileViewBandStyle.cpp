// The band style base: fields, filing, the layout registry and the drawing
// of a band's border and title block.
#include "KxDbProfileViewBandStyle.h"

#include "KxDbProfileView.h"
#include "KxPfClassText.h"
#include "KxRsProfileViewBand.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <ge/GeTol.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

#include <cmath>

// Keeps the settings shared by band styles and draws a band's frame and its title box, with the
// title text filled from the band and the style. The constructor builds three display components,
// and the drawing code finds them again by their position. While a title is filled, two static
// pointers carry the band and the style to a value callback that has no other way to reach them.
// Label layouts are registered in three parallel arrays and looked up by label mode; they are
// neither copied by assignment nor filed. Filing is versioned, so fields added later are read only
// from data new enough to hold them.
ZCRX_DXF_DEFINE_MEMBERS(KxDbProfileViewBandStyle, L"KxDbObjectStyle", 33, 4, 0, L"KXDBPROFILEVIEWBANDSTYLE", kxpfClassAppText(L"Базовый стиль полоски"))

const KxRsProfileViewBand* KxDbProfileViewBandStyle::s_titleBand = nullptr;
// The value callback is static and receives no band or style, so drawBandBorder sets both pointers
// just before it fills the title.
const KxDbProfileViewBandStyle* KxDbProfileViewBandStyle::s_titleStyle = nullptr;

namespace {

// Yields a null id when there are no host services or no working database, so a style can be
// constructed without an open drawing.
ZcDbObjectId PbsStandardTextStyle() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

void PbsLine(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGePoint3d line[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  draw->geometry().polyline(2, line, nullptr, -1);
}

}  // namespace

// m_titleTextStyle is initialised from m_textStyle, so m_textStyle must stay declared before it in
// the class: members are initialised in declaration order, not in the order written here.
KxDbProfileViewBandStyle::KxDbProfileViewBandStyle()
    : m_textStyle(PbsStandardTextStyle()), m_titleTextStyle(m_textStyle), m_titleTextContent(L"Заголовок") {
  // The order of the rows is a contract: displayBandBorder, displayTitleBorder and
  // displayTitleText read positions 0, 1 and 2 of the array filled from this table.
  static const struct {
    const wchar_t* name;
    const wchar_t* color;
  } kComponents[3] = {{L"Граница полоски", L"5"}, {L"Граница заголовка", L"5"}, {L"Текст заголовка", L"7"}};
  for (const auto& k : kComponents) {
    auto* component = new KxRsDisplayStyle(CString(k.name), this, 1, 0);
    component->setColor(kxedStringToColor(CString(k.color)));
    m_arrDisplayStyles2d.append(component);
  }
}

// Starts from the base's default constructor, not this class's own, so the component table above
// is not run for a copy; the assignment then takes over the base part and the fields.
KxDbProfileViewBandStyle::KxDbProfileViewBandStyle(const KxDbProfileViewBandStyle& other) : KxDbObjectStyle() {
  *this = other;
}

KxDbProfileViewBandStyle& KxDbProfileViewBandStyle::operator=(const KxDbProfileViewBandStyle& other) {
  // Stands before the self-assignment test, so even assigning a style to itself needs write
  // access.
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
  m_drawLabelMode = other.m_drawLabelMode;
  // The layout registry is emptied rather than copied. setTextStyle writes through the registered
  // pointers, so shared entries would let a change here reach the layouts of the other style.
  // Until layoutAppend is called again, layoutCount gives 0.
  m_layoutNames.setLogicalLength(0);
  m_layouts.setLogicalLength(0);
  m_layoutModes.setLogicalLength(0);
  return *this;
}

KxDbProfileViewBandStyle::~KxDbProfileViewBandStyle() = default;

double KxDbProfileViewBandStyle::height() const { assertReadEnabled(); return m_height; }
void KxDbProfileViewBandStyle::setHeight(double height) { assertWriteEnabled(); m_height = height; }
ZcDbObjectId KxDbProfileViewBandStyle::textStyle() const { assertReadEnabled(); return m_textStyle; }
void KxDbProfileViewBandStyle::setTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_textStyle = id;
  // Pushes the new id into the layouts registered so far, skipping null entries. A layout appended
  // later does not get it from layoutAppend, and the title's text style is separate and stays as
  // it is.
  for (int i = 0; i < m_layouts.length(); ++i)
    if (m_layouts[i] != nullptr) m_layouts[i]->textStyle().setValue(id);
}
double KxDbProfileViewBandStyle::titleWidth() const { assertReadEnabled(); return m_titleWidth; }
void KxDbProfileViewBandStyle::setTitleWidth(double width) { assertWriteEnabled(); m_titleWidth = width; }
double KxDbProfileViewBandStyle::titleOffset() const { assertReadEnabled(); return m_titleOffset; }
void KxDbProfileViewBandStyle::setTitleOffset(double offset) { assertWriteEnabled(); m_titleOffset = offset; }
double KxDbProfileViewBandStyle::titleTextHeight() const { assertReadEnabled(); return m_titleTextHeight; }
void KxDbProfileViewBandStyle::setTitleTextHeight(double height) { assertWriteEnabled(); m_titleTextHeight = height; }
ZcDbObjectId KxDbProfileViewBandStyle::titleTextStyle() const { assertReadEnabled(); return m_titleTextStyle; }
void KxDbProfileViewBandStyle::setTitleTextStyle(const ZcDbObjectId& id) { assertWriteEnabled(); m_titleTextStyle = id; }
CString KxDbProfileViewBandStyle::titleTextContent() const { assertReadEnabled(); return m_titleTextContent; }
void KxDbProfileViewBandStyle::setTitleTextContent(const CString& text) { assertWriteEnabled(); m_titleTextContent = text; }
KxSt::TextAttachmentType KxDbProfileViewBandStyle::titleTextAttachmentType() const {
  assertReadEnabled();
  return static_cast<KxSt::TextAttachmentType>(m_titleTextAttachmentType);
}
void KxDbProfileViewBandStyle::setTitleTextAttachmentType(KxSt::TextAttachmentType attachment) {
  assertWriteEnabled();
  // Kept as one byte because dwgOutFields and dwgInFields file it as a UInt8.
  m_titleTextAttachmentType = static_cast<std::uint8_t>(attachment);
}
double KxDbProfileViewBandStyle::titleTextOffset() const { assertReadEnabled(); return m_titleTextOffset; }
void KxDbProfileViewBandStyle::setTitleTextOffset(double offset) { assertWriteEnabled(); m_titleTextOffset = offset; }
KxPf::ViewBandDrawLabelMode KxDbProfileViewBandStyle::drawLabelMode() const {
  assertReadEnabled();
  return static_cast<KxPf::ViewBandDrawLabelMode>(m_drawLabelMode);
}
void KxDbProfileViewBandStyle::setDrawLabelMode(KxPf::ViewBandDrawLabelMode mode) {
  assertWriteEnabled();
  m_drawLabelMode = mode;
  // Assignment and dwgInFields write the field directly; among the methods here only this setter
  // also runs the update.
  updateDisplayStyleForDrawLabelMode();
}
void KxDbProfileViewBandStyle::createDefault() {}

// Like the two accessors after it, answers null when the array is too short, so callers test the
// result before using it.
KxRsDisplayStyle* KxDbProfileViewBandStyle::displayBandBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 0 ? m_arrDisplayStyles2d[0] : nullptr;
}
KxRsDisplayStyle* KxDbProfileViewBandStyle::displayTitleBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 1 ? m_arrDisplayStyles2d[1] : nullptr;
}
KxRsDisplayStyle* KxDbProfileViewBandStyle::displayTitleText() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 2 ? m_arrDisplayStyles2d[2] : nullptr;
}

// --- layouts ---

void KxDbProfileViewBandStyle::layoutAppend(KxRsLabelLayout* layout, const CString& name,
                                            KxPf::ViewBandDrawLabelMode mode) {
  // One position addresses the same layout in all three arrays, so they must grow and be cleared
  // together.
  m_layouts.append(layout);
  m_layoutNames.append(name);
  m_layoutModes.append(mode);
}

// Turns an index counted among the layouts of one mode into a position in the arrays, or -1.
// Entries with mode 2 count for whichever mode is asked. With stored modes 0, 2, 1, 0 and mode 0,
// indexes 0, 1 and 2 give positions 0, 1 and 3.
int KxDbProfileViewBandStyle::layoutEntry(int index, KxPf::ViewBandDrawLabelMode mode) const {
  if (index < 0) return -1;
  for (int i = 0; i < m_layoutModes.length(); ++i) {
    if (m_layoutModes[i] != mode && m_layoutModes[i] != 2) continue;
    // The index is used up by matching entries only; the one met when it has reached 0 is the
    // answer.
    if (index-- == 0) return i;
  }
  return -1;
}

// Must apply the same test as layoutEntry, so that each index from 0 to count - 1 finds an entry.
int KxDbProfileViewBandStyle::layoutCount(KxPf::ViewBandDrawLabelMode mode) const {
  int count = 0;
  for (int i = 0; i < m_layoutModes.length(); ++i)
    if (m_layoutModes[i] == mode || m_layoutModes[i] == 2) ++count;
  return count;
}

KxRsLabelLayout* KxDbProfileViewBandStyle::layoutObjectAt(int index, KxPf::ViewBandDrawLabelMode mode) const {
  const int entry = layoutEntry(index, mode);
  return entry >= 0 ? m_layouts[entry] : nullptr;
}

CString KxDbProfileViewBandStyle::layoutNameAt(int index, KxPf::ViewBandDrawLabelMode mode) const {
  const int entry = layoutEntry(index, mode);
  return entry >= 0 ? m_layoutNames[entry] : CString();
}

// --- title values ---

void KxDbProfileViewBandStyle::connectToTitleData(KxStFeatureData& data) {
  // Cleared first, so connecting the same data again does not add the values twice.
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbProfileViewBandStyle::layout_FeatureGetValue);
  // These names are the keys that layout_FeatureGetValue compares; a name changed in one place
  // only would leave its value unfilled.
  for (const wchar_t* name : {L"Тип полоски", L"Описание полоски", L"Стиль полоски"})
    if (KxStValue* value = kxstDefaultValue(KxSt::kValueString, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

int KxDbProfileViewBandStyle::layout_FeatureGetValue(const CString& name, COleVariant& result, const KxStValue*) {
  // Before any band title was filled both pointers are null: a title
  // filled then (the function is public) would read through a null band.
  if (name == L"Тип полоски" && s_titleBand != nullptr) result = COleVariant(s_titleBand->typeString());
  else if (name == L"Описание полоски" && s_titleBand != nullptr) result = COleVariant(s_titleBand->description());
  else if (name == L"Стиль полоски" && s_titleStyle != nullptr) result = COleVariant(s_titleStyle->name());
  // Answers 1 even when no name matched; result is then left as the caller passed it.
  return 1;
}

// Both ends belong to the range and are widened by the global point tolerance, so a station that
// misses an end by rounding still counts. With low 100 and high 200, exactly 100 and exactly 200
// both give 1. Reversed bounds reject what lies between them: 150 against low 200 and high 100
// gives 0.
int KxDbProfileViewBandStyle::inRange(double value, double low, double high) {
  const double tol = ZcGeContext::gTol.equalPoint();
  return (value > low || std::fabs(value - low) <= tol) && (value < high || std::fabs(value - high) <= tol) ? 1 : 0;
}

int KxDbProfileViewBandStyle::inRange(double station, const KxRsProfileViewBand* band) {
  // A null band, or a band in no view whose range is the view's, would be
  // read through a null pointer: no band is no range (0), no view bounds 0.
  if (band == nullptr) return 0;
  const KxDbProfileView* view = band->ownerProfileView();
  // Each end is chosen on its own: a band with its own start of 50 and no own end, in a view
  // ending at 300, covers 50 to 300.
  const double low = band->useStartStation() != 0 ? band->startStation() : view != nullptr ? view->startStation() : 0.0;
  const double high = band->useEndStation() != 0 ? band->endStation() : view != nullptr ? view->endStation() : 0.0;
  return inRange(station, low, high);
}

// --- drawing ---

void KxDbProfileViewBandStyle::drawBandBorder(ZcGiWorldDraw* draw, KxDbProfileView* view, KxRsProfileViewBand* band,
                                              const ZcGePoint2d& lower, const ZcGePoint2d& upper,
                                              int& markerCounter, ZcArray<ZcGePoint2d>& starts,
                                              ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  // A null draw would be read through (a crash): nothing is drawn.
  if (draw == nullptr || isView2D(draw) == 0) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  KxRsDisplayStyle* border = displayBandBorder();
  if (border != nullptr && border->visibleForDraw(view) != 0) {
    border->setSubEntityTraits(traits, view);
    // The first corner is repeated at the end, so four steps through neighbouring pairs close the
    // rectangle.
    const ZcGePoint2d corners[5] = {lower, ZcGePoint2d(lower.x, upper.y), upper, ZcGePoint2d(upper.x, lower.y), lower};
    for (int i = 0; i < 4; ++i) {
      // The counter belongs to the caller and advances once per side, together with one entry in
      // starts and ends. Coming in as 7, it marks the sides 7 to 10 and leaves 11. A hidden border
      // advances neither, which keeps markers and segments in step.
      traits.setSelectionMarker(markerCounter++);
      PbsLine(draw, corners[i], corners[i + 1]);
      starts.append(corners[i]);
      ends.append(corners[i + 1]);
    }
  }
  // The title box lies to the left of the band, separated by the title offset. With lower.x 100,
  // offset 5 and width 40 it runs from 55 to 95.
  const double left = lower.x - m_titleOffset - m_titleWidth;
  const double right = lower.x - m_titleOffset;
  KxRsDisplayStyle* titleBorder = displayTitleBorder();
  if (titleBorder != nullptr && titleBorder->visibleForDraw(view) != 0) {
    titleBorder->setSubEntityTraits(traits, view);
    // The title's sides take no marker and are not added to starts and ends, so those lists hold
    // band border segments only.
    PbsLine(draw, ZcGePoint2d(left, lower.y), ZcGePoint2d(left, upper.y));
    PbsLine(draw, ZcGePoint2d(left, upper.y), ZcGePoint2d(right, upper.y));
    PbsLine(draw, ZcGePoint2d(right, upper.y), ZcGePoint2d(right, lower.y));
    PbsLine(draw, ZcGePoint2d(right, lower.y), ZcGePoint2d(left, lower.y));
  }
  KxRsDisplayStyle* titleText = displayTitleText();
  if (titleText == nullptr || titleText->visibleForDraw(view) == 0) return;
  ZcDbMText text;
  text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight);
  text.setWidth(m_titleWidth - 4.0);
  const int a = m_titleTextAttachmentType;
  // The stored attachment counts from 0, row by row from the top left, while the MText enumeration
  // starts at 1. A stored 4 becomes 5, middle centre, and gives column 1 and row 1 below.
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(a + 1));
  const int column = a % 3, row = a / 3;
  // The offset moves the text inward from the side it is attached to and drops out for the middle
  // column. With left 55, width 40 and text offset 2, columns 0, 1 and 2 give x 57, 75 and 93.
  const double x = left + column * m_titleWidth * 0.5 - (column - 1) * m_titleTextOffset;
  // Measured down from the higher corner, whichever argument holds it, using m_height rather than
  // the distance between the corners. With top 20, height 10 and text offset 2, rows 0, 1 and 2
  // give y 18, 15 and 12.
  const double y = std::max(lower.y, upper.y) - row * m_height * 0.5 + (row - 1) * m_titleTextOffset;
  text.setLocation(ZcGePoint3d(x, y, 0.0));
  titleText->setSubEntityTraits(traits, view);
  KxStFeatureData data;
  connectToTitleData(data);
  // Both pointers must be set before kxstContentToDisplay, since the callback connected to data
  // takes the title values from them.
  s_titleBand = band;
  s_titleStyle = this;
  text.setContents(kxstContentToDisplay(m_titleTextContent, &data));
  kxstDrawMText(draw, &text);
}

// --- filing ---

Zcad::ErrorStatus KxDbProfileViewBandStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  // The order of the writes is the file format, and dwgInFields must read in the same order. A new
  // field goes at the end, with a higher version number and its own version test in the reader.
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  if (const Zcad::ErrorStatus es = filer->writeUInt32(kCurrentVersionNumber); es != Zcad::eOk) return es;
  filer->writeDouble(m_height);
  filer->writeHardPointerId(m_textStyle);
  filer->writeDouble(m_titleWidth);
  filer->writeDouble(m_titleOffset);
  filer->writeDouble(m_titleTextHeight);
  filer->writeHardPointerId(m_titleTextStyle);
  filer->writeString(m_titleTextContent);
  filer->writeUInt8(m_titleTextAttachmentType);
  filer->writeDouble(m_titleTextOffset);
  filer->writeInt32(m_drawLabelMode);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbProfileViewBandStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version >= 1) {
    ZcDbHardPointerId id;
    filer->readDouble(&m_height);
    // The id is taken over only after a successful read, so a failed one leaves the present text
    // style in place.
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_textStyle = id;
    filer->readDouble(&m_titleWidth);
    filer->readDouble(&m_titleOffset);
    filer->readDouble(&m_titleTextHeight);
    if (filer->readHardPointerId(&id) == Zcad::eOk) m_titleTextStyle = id;
    filer->readString(m_titleTextContent);
  }
  // The version tests add up: version 2 data passes this block and the one before it, then takes
  // the default label mode below.
  if (version >= 2) {
    filer->readUInt8(&m_titleTextAttachmentType);
    filer->readDouble(&m_titleTextOffset);
  }
  if (version >= 3) {
    // Read through a 32-bit integer that matches the writer's writeInt32, then cast to the
    // enumeration; a failed read keeps the present mode.
    std::int32_t mode = m_drawLabelMode;
    if (filer->readInt32(&mode) == Zcad::eOk) m_drawLabelMode = static_cast<KxPf::ViewBandDrawLabelMode>(mode);
  } else {
    // Older data holds no mode, so it is set explicitly instead of keeping whatever the object
    // held before reading.
    m_drawLabelMode = KxPf::kDrawLabelExtended;
  }
  return filer->filerStatus();
}

void KxDbProfileViewBandStyle::referenceUpdate() {
  assertReadEnabled();
  // A style that nothing refers to has no dependent views to refresh, so the object manager is not
  // asked.
  if (referenceCount() <= 0) return;
  if (KxAgObjectManager* manager = kxagObjectManager(); manager != nullptr)
    manager->updateObjects(KxAg::kObjectProfileView, database());
}
