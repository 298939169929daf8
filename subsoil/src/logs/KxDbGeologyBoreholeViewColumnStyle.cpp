// The column style base of the borehole log: fields, filing, the layout
// registry and the drawing of a column's frame and header.
#include "KxDbGeologyBoreholeViewColumnStyle.h"

#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoTypes.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

// Holds what the borehole log's column styles have in common: sizes and text settings, their
// filing, a registry of label layouts, and the drawing of a column's frame and header. Derived
// styles hand their layouts to layoutAppend, and setTextStyle later pushes a new text style into
// whatever is registered. drawColumnBorder draws the two boxes, then puts the column and the style
// into the static layout_data, and layout_FeatureGetValue reads them back while the title template
// is being filled. That order matters, because the getter is a static callback with no object of
// its own. dwgInFields has to read the fields in the order dwgOutFields writes them.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyle, L"KxDbObjectStyle", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLE", kxgo::classAppText(L"Базовый стиль колонки"))

KxDbGeologyBoreholeViewColumnStyle::LayoutData KxDbGeologyBoreholeViewColumnStyle::layout_data;

namespace {

// Yields the current text style of the working database, or a null id when there are no host
// services or no working database, so a style can also be constructed without an open drawing.
ZcDbObjectId LogColumnStyleStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

// The box lower-upper as four marked segments: left edge up, top edge to
// the right, right edge down, bottom edge back.
void LogColumnStyleFrame(ZcGiWorldDraw* draw, const ZcGePoint2d& lower, const ZcGePoint2d& upper, int& marker,
                         ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  // The first corner is repeated at the end so that segment i runs from corner i to i + 1 without
  // a special case. For lower (0, 0) and upper (15, 100) the points are (0, 0), (0, 100), (15,
  // 100), (15, 0), (0, 0).
  const ZcGePoint2d corners[5] = {lower, ZcGePoint2d(lower.x, upper.y), upper, ZcGePoint2d(upper.x, lower.y), lower};
  for (int i = 0; i < 4; ++i) {
    // The marker has to be set before the segment is drawn to apply to it. It is the caller's
    // counter, so numbering runs on through successive frames, and one start and one end are
    // appended per marker to keep the arrays in step with it.
    draw->subEntityTraits().setSelectionMarker(marker++);
    const ZcGePoint3d line[2] = {ZcGePoint3d(corners[i].x, corners[i].y, 0.0),
                                 ZcGePoint3d(corners[i + 1].x, corners[i + 1].y, 0.0)};
    draw->geometry().polyline(2, line, nullptr, -1);
    starts.append(corners[i]);
    ends.append(corners[i + 1]);
  }
}

}  // namespace

// Creates the three components at indices 0, 1 and 2, where displayColumnBorder,
// displayTitleBorder and displayTitleText look for them. Derived constructors run later and append
// theirs from index 3 on, so a component added here would shift the derived indices. The title
// text style starts as a copy of the column's, which needs m_textStyle to be declared before it.
KxDbGeologyBoreholeViewColumnStyle::KxDbGeologyBoreholeViewColumnStyle()
    : m_textStyle(LogColumnStyleStandardText()), m_titleTextStyle(m_textStyle), m_titleTextContent(L"Заголовок") {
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

// The base is default constructed and the assignment does the rest. The layout registry of the
// copy is left empty; a derived class registers its own layouts afterwards.
KxDbGeologyBoreholeViewColumnStyle::KxDbGeologyBoreholeViewColumnStyle(
    const KxDbGeologyBoreholeViewColumnStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologyBoreholeViewColumnStyle& KxDbGeologyBoreholeViewColumnStyle::operator=(
    const KxDbGeologyBoreholeViewColumnStyle& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  KxDbObjectStyle::operator=(other);
  m_width = other.m_width;
  m_textStyle = other.m_textStyle;
  m_titleHeight = other.m_titleHeight;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextContent = other.m_titleTextContent;
  m_titleTextDirection = other.m_titleTextDirection;
  // The registry points at layouts that are members of the styles themselves, so the other style's
  // pointers must not be taken over. It is emptied instead, and a derived assignment registers its
  // own layout again after calling this one. Without the reset that layout would be listed twice.
  m_layoutNames.setLogicalLength(0);
  m_layouts.setLogicalLength(0);
  return *this;
}

KxDbGeologyBoreholeViewColumnStyle::~KxDbGeologyBoreholeViewColumnStyle() = default;

double KxDbGeologyBoreholeViewColumnStyle::width() const { assertReadEnabled(); return m_width; }
void KxDbGeologyBoreholeViewColumnStyle::setWidth(double width) { assertWriteEnabled(); m_width = width; }
ZcDbObjectId KxDbGeologyBoreholeViewColumnStyle::textStyle() const { assertReadEnabled(); return m_textStyle; }
// The registered layouts hold their own text style value, so the change is passed on to them here.
// The title is not affected, as it has a separate style.
void KxDbGeologyBoreholeViewColumnStyle::setTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_textStyle = id;
  for (int i = 0; i < m_layouts.length(); ++i)
    if (m_layouts[i] != nullptr) m_layouts[i]->textStyle().setValue(id);
}
double KxDbGeologyBoreholeViewColumnStyle::titleHeight() const { assertReadEnabled(); return m_titleHeight; }
void KxDbGeologyBoreholeViewColumnStyle::setTitleHeight(double height) { assertWriteEnabled(); m_titleHeight = height; }
double KxDbGeologyBoreholeViewColumnStyle::titleTextHeight() const { assertReadEnabled(); return m_titleTextHeight; }
void KxDbGeologyBoreholeViewColumnStyle::setTitleTextHeight(double height) {
  assertWriteEnabled();
  m_titleTextHeight = height;
}
ZcDbObjectId KxDbGeologyBoreholeViewColumnStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbGeologyBoreholeViewColumnStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
}
CString KxDbGeologyBoreholeViewColumnStyle::titleTextContent() const {
  assertReadEnabled();
  return m_titleTextContent;
}
void KxDbGeologyBoreholeViewColumnStyle::setTitleTextContent(const CString& text) {
  assertWriteEnabled();
  m_titleTextContent = text;
}
ZcGeVector3d KxDbGeologyBoreholeViewColumnStyle::titleTextDirection() const {
  assertReadEnabled();
  return m_titleTextDirection;
}
void KxDbGeologyBoreholeViewColumnStyle::setTitleTextDirection(const ZcGeVector3d& direction) {
  assertWriteEnabled();
  m_titleTextDirection = direction;
}

// Keeps two parallel arrays, so a layout and its name share an index; append to both or neither.
// Just the pointer is stored, so the layout must live as long as its registration. A null layout
// still takes up an index, which is why setTextStyle tests for null.
void KxDbGeologyBoreholeViewColumnStyle::layoutAppend(KxRsLabelLayout* layout, const CString& name) {
  m_layouts.append(layout);
  m_layoutNames.append(name);
  if (layout != nullptr) layout->textStyle().setValue(m_textStyle);
}
int KxDbGeologyBoreholeViewColumnStyle::layoutCount() const { return m_layouts.length(); }
// An index out of range gives null, the same answer as for an entry registered with a null layout.
KxRsLabelLayout* KxDbGeologyBoreholeViewColumnStyle::layoutObjectAt(int index) const {
  return index >= 0 && index < m_layouts.length() ? m_layouts[index] : nullptr;
}
CString KxDbGeologyBoreholeViewColumnStyle::layoutNameAt(int index) const {
  return index >= 0 && index < m_layoutNames.length() ? m_layoutNames[index] : CString();
}

// The three accessors depend on the order in which the constructor appended the components. They
// return null when the array is too short, and the drawing code checks for that.
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyle::displayColumnBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 0 ? m_arrDisplayStyles2d[0] : nullptr;
}
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyle::displayTitleBorder() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 1 ? m_arrDisplayStyles2d[1] : nullptr;
}
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyle::displayTitleText() const {
  assertReadEnabled();
  return m_arrDisplayStyles2d.length() > 2 ? m_arrDisplayStyles2d[2] : nullptr;
}

// Starts from an empty set, so repeated calls do not pile up values. The three names must match
// the strings compared in layout_FeatureGetValue, or the title would show no value for them.
void KxDbGeologyBoreholeViewColumnStyle::connectToTitleData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbGeologyBoreholeViewColumnStyle::layout_FeatureGetValue);
  for (const wchar_t* name : {L"Тип колонки", L"Описание колонки", L"Стиль колонки"})
    if (KxStValue* value = kxstDefaultValue(KxSt::kValueString, name, nullptr); value != nullptr) data.valueAppend(value, 1, 0, 0);
}

int KxDbGeologyBoreholeViewColumnStyle::layout_FeatureGetValue(const CString& name, COleVariant& result,
                                                               const KxStValue*) {
  const LayoutData& d = layout_data;
  // Asked outside a header drawing the context is empty: a null column or
  // style would be dereferenced.
  if (name == L"Тип колонки" && d.column != nullptr) result = COleVariant(d.column->typeString());
  else if (name == L"Описание колонки" && d.column != nullptr) result = COleVariant(d.column->description());
  else if (name == L"Стиль колонки" && d.style != nullptr) result = COleVariant(d.style->name());
  // An unknown name or an empty context also returns 1 and leaves the result as the caller passed
  // it.
  return 1;
}

// Draws the frame, the header box on top of it and the title, each depending on the visibility of
// its own component. A hidden box uses up no markers and adds nothing to starts and ends; a drawn
// one takes four.
void KxDbGeologyBoreholeViewColumnStyle::drawColumnBorder(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                          KxRsGeologyBoreholeViewColumn* column,
                                                          const ZcGePoint2d& lower, const ZcGePoint2d& upper,
                                                          int& marker, ZcArray<ZcGePoint2d>& starts,
                                                          ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  if (draw == nullptr || isView2D(draw) == 0) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  if (KxRsDisplayStyle* frame = displayColumnBorder(); frame != nullptr && frame->visibleForDraw(log) != 0) {
    frame->setSubEntityTraits(traits, log);
    LogColumnStyleFrame(draw, lower, upper, marker, starts, ends);
  }
  // The header stands on the top edge of the column and has its width. With lower (0, 0), upper
  // (15, 100) and a title height of 20 it spans (0, 100) to (15, 120), and the title is placed at
  // its centre, (7.5, 110).
  const ZcGePoint2d t1(lower.x, upper.y);
  const ZcGePoint2d t2(upper.x, upper.y + m_titleHeight);
  if (KxRsDisplayStyle* header = displayTitleBorder(); header != nullptr && header->visibleForDraw(log) != 0) {
    header->setSubEntityTraits(traits, log);
    LogColumnStyleFrame(draw, t1, t2, marker, starts, ends);
  }
  KxRsDisplayStyle* title = displayTitleText();
  if (title == nullptr || title->visibleForDraw(log) == 0) return;
  ZcDbMText text;
  // The log's database is preferred, and the style's own one serves when there is no log or the
  // log is in no database. The defaults go in first, since the settings below override them.
  text.setDatabaseDefaults(log != nullptr && log->database() != nullptr ? log->database() : database());
  if (!m_titleTextStyle.isNull()) text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight);
  text.setLocation(ZcGePoint3d((t1.x + t2.x) * 0.5, (t1.y + t2.y) * 0.5, 0.0));
  text.setDirection(m_titleTextDirection);
  // The wrapping width comes from the style's width, not from the box passed in: a width of 15
  // leaves 11 for the text.
  text.setWidth(m_width - 4.0);
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(5));
  KxStFeatureData data;
  connectToTitleData(data);
  // The context must be in place before the next statement, because kxstContentToDisplay is given
  // the data whose getter reads it.
  layout_data = {column, this};
  text.setContents(kxstContentToDisplay(m_titleTextContent, &data));
  title->setSubEntityTraits(traits, log);
  kxstDrawMText(draw, &text);
}

// The base has no layout to fill, so this just checks write access; a style with a label overrides
// it to build its default text.
void KxDbGeologyBoreholeViewColumnStyle::createDefault() { assertWriteEnabled(); }

// A style without references skips the update, since no log depends on it.
void KxDbGeologyBoreholeViewColumnStyle::referenceUpdate() {
  if (referenceCount() > 0) kxgo::updateObjects(KxGo::kObjectBoreholeView, database());
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  // The version follows the base part and precedes the fields, so the reader can decide which
  // fields to expect.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_width);
  // Filed as a hard pointer, which keeps the text style from being purged while this style refers
  // to it.
  filer->writeHardPointerId(ZcDbHardPointerId(m_textStyle));
  filer->writeDouble(m_titleHeight);
  filer->writeDouble(m_titleTextHeight);
  filer->writeHardPointerId(ZcDbHardPointerId(m_titleTextStyle));
  filer->writeString(m_titleTextContent);
  filer->writeVector3d(m_titleTextDirection);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  // Field by field: a failure keeps what was read before it.
  ZcDbDwgFiler* in = filer;
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(in); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk) return es;
  // The fields are read for version 1 alone. A further field needs a new version number and its
  // own branch, otherwise drawings stored earlier would be read out of step.
  if (version == 1) {
    ZcDbHardPointerId id;
    in->readDouble(&m_width);
    in->readHardPointerId(&id);
    m_textStyle = id;
    in->readDouble(&m_titleHeight);
    in->readDouble(&m_titleTextHeight);
    in->readHardPointerId(&id);
    m_titleTextStyle = id;
    in->readString(m_titleTextContent);
    in->readVector3d(&m_titleTextDirection);
  }
  // The single reads above are not checked one by one; a failure among them is reported through
  // the filer's status here.
  return in->filerStatus();
}
