// The band styles of a geology section view: the base band style with its
// border and title box, and the section band style with its borehole and
// distance layouts.
#include "KxDbGeologySectionViewBandStyle.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"
#include "KxDbGeologySectionView.h"
#include "KxDbGeologySectionViewBandSet.h"
#include "KxGoBaseStations.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoLogDrawing.h"
#include "KxGoTypes.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntity.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStAnnotationDraw.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxObAccessors.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <dbent/MText.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Draws the bands of a geology section view: a border and a title box from the base style, and
// borehole labels and the distances between boreholes from the section style. A style holds a
// fixed list of display components, reached by index, and a registry of label layouts that belong
// to the derived class. Label texts and anchor points are not passed to the layouts but asked for
// through static callbacks, which read the static layout_data. Drawing code therefore has to fill
// layout_data before it draws a layout or expands a text. Constructors, assignment and filing keep
// the component lists complete and the layout registry pointing at the style's own layouts.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionViewBandStyle, L"KxDbObjectStyle", 33, 4, 0,
                        L"KXDBGEOLOGYSECTIONVIEWBANDSTYLE", kxgo::classAppText(L"Базовый стиль полоски"))
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologySectionViewBandStyleSection, L"KxDbGeologySectionViewBandStyle", 33, 4, 0,
                        L"KXDBGEOLOGYSECTIONVIEWBANDSTYLESECTION",
                        kxgo::classAppText(L"Стиль полоски данных разреза"))

KxDbGeologySectionViewBandStyle::LayoutData KxDbGeologySectionViewBandStyle::layout_data;
// A separate record from the one of the base class, with the same name. drawBand fills it for one
// label at a time and clears its object pointers afterwards.
KxDbGeologySectionViewBandStyleSection::LayoutData KxDbGeologySectionViewBandStyleSection::layout_data;

namespace {

// Name, first visibility and color of one display component. A null color leaves the color that
// KxRsDisplayStyle starts with.
struct BsComponent {
  const wchar_t* name;
  int visible;
  const wchar_t* color;
};
// The position in this table is the component's index everywhere: displayBandBorder takes 0,
// displayTitleBorder 1, displayTitleText 2, displayBorehole 3 and displayDistance 4. Reordering
// the rows would give existing component lists the wrong meaning, so a new row belongs at the end.
constexpr BsComponent kBsComponents[KxDbGeologySectionViewBandStyleSection::kComponentCount] = {
    {L"Граница полоски", 1, L"5"},
    {L"Граница заголовка", 1, L"5"},
    {L"Текст заголовка", 1, L"7"},
    {L"Выработка", 1, nullptr},
    {L"Расстояния", 0, nullptr},
};
const wchar_t* const kBsBoreholeLayout = L"Выработка";
const wchar_t* const kBsDistanceLayout = L"Расстояния";

// Gives the current text style of the working database, or a null id when there are no host
// services or no working database, so that a style can be constructed without an open drawing.
ZcDbObjectId BsStandardText() {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* db = services != nullptr ? services->workingDatabase() : nullptr;
  return db != nullptr ? db->textstyle() : ZcDbObjectId::kNull;
}

KxRsDisplayStyle* BsNewComponent(int index, ZcDbObject* owner, int visible) {
  auto* style = new KxRsDisplayStyle(CString(kBsComponents[index].name), owner, visible, 0);
  if (kBsComponents[index].color != nullptr) style->setColor(kxedStringToColor(CString(kBsComponents[index].color)));
  return style;
}

// Draws one straight segment at zero elevation. With a marker the segment can be picked on its
// own: it gets the current number, the number goes up by one, and its end points are added to the
// two lists, so that entry and marker stay in step. starts and ends may be null only when marker
// is null.
void BsSegment(ZcGiWorldDraw* draw, const ZcGePoint2d& a, const ZcGePoint2d& b, int* marker,
               ZcArray<ZcGePoint2d>* starts, ZcArray<ZcGePoint2d>* ends) {
  const ZcGePoint3d points[2] = {ZcGePoint3d(a.x, a.y, 0.0), ZcGePoint3d(b.x, b.y, 0.0)};
  if (marker != nullptr) {
    draw->subEntityTraits().setSelectionMarker(*marker);
    ++*marker;
    starts->append(a);
    ends->append(b);
  }
  draw->geometry().polyline(2, points, nullptr, -1);
  // Set back to 0, or geometry drawn later would be picked under the number of this segment.
  if (marker != nullptr) draw->subEntityTraits().setSelectionMarker(0);
}

}  // namespace

// --- base band style ---

KxDbGeologySectionViewBandStyle::KxDbGeologySectionViewBandStyle()
    : m_textStyle(BsStandardText()), m_titleTextStyle(BsStandardText()), m_titleTextContent(L"Заголовок") {
  // Virtual calls made while this constructor runs reach the base versions only. A derived style
  // with more components has to pad again in its own constructor, as the section style does.
  padComponents();
}

KxDbGeologySectionViewBandStyle::KxDbGeologySectionViewBandStyle(const KxDbGeologySectionViewBandStyle& other)
    : KxDbObjectStyle() {
  *this = other;
}

KxDbGeologySectionViewBandStyle& KxDbGeologySectionViewBandStyle::operator=(
    const KxDbGeologySectionViewBandStyle& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  KxDbObjectStyle::operator=(other);
  m_height = other.m_height;
  m_textStyle = other.m_textStyle;
  m_titleWidth = other.m_titleWidth;
  m_titleOffset = other.m_titleOffset;
  m_titleTextHeight = other.m_titleTextHeight;
  m_titleTextStyle = other.m_titleTextStyle;
  m_titleTextContent = other.m_titleTextContent;
  // The registry is not copied, because its pointers lead to layouts inside the other style. It is
  // left empty, and a derived class registers its own layouts again after this call.
  m_layouts.setLogicalLength(0);
  m_layoutNames.setLogicalLength(0);
  return *this;
}

KxDbGeologySectionViewBandStyle::~KxDbGeologySectionViewBandStyle() = default;

void KxDbGeologySectionViewBandStyle::createDefault() { assertWriteEnabled(); }

// The index must lie within kBsComponents; it is not checked here. padComponents passes only
// indexes below defaultComponentCount().
const wchar_t* KxDbGeologySectionViewBandStyle::defaultComponentName(int index) const {
  return kBsComponents[index].name;
}
int KxDbGeologySectionViewBandStyle::defaultComponentVisible(int index) const { return kBsComponents[index].visible; }

// Lists shorter than the style's own are completed with its defaults, so
// that every fixed index has its component.
void KxDbGeologySectionViewBandStyle::padComponents() {
  const int n = defaultComponentCount();
  // Only the missing tail is added, so components already there keep their settings: a list of
  // three in a style of five gets 3 and 4. The 3D list is filled likewise, but with its components
  // switched off.
  for (int i = m_arrDisplayStyles2d.length(); i < n; ++i)
    m_arrDisplayStyles2d.append(BsNewComponent(i, this, defaultComponentVisible(i)));
  for (int i = m_arrDisplayStyles3d.length(); i < n; ++i) m_arrDisplayStyles3d.append(BsNewComponent(i, this, 0));
}

// Gives null for a component the list does not have, which the drawing code treats as not shown.
// Only the upper end is checked, as the callers pass the fixed indexes 0 to 2.
KxRsDisplayStyle* KxDbGeologySectionViewBandStyle::component(int index) const {
  return index < m_arrDisplayStyles2d.length() ? m_arrDisplayStyles2d[index] : nullptr;
}
KxRsDisplayStyle* KxDbGeologySectionViewBandStyle::displayBandBorder() const {
  assertReadEnabled();
  return component(0);
}
KxRsDisplayStyle* KxDbGeologySectionViewBandStyle::displayTitleBorder() const {
  assertReadEnabled();
  return component(1);
}
KxRsDisplayStyle* KxDbGeologySectionViewBandStyle::displayTitleText() const {
  assertReadEnabled();
  return component(2);
}

KXOB_ACCESSORS(KxDbGeologySectionViewBandStyle, double, height, setHeight, m_height)
KXOB_ACCESSORS(KxDbGeologySectionViewBandStyle, double, titleWidth, setTitleWidth, m_titleWidth)
KXOB_ACCESSORS(KxDbGeologySectionViewBandStyle, double, titleOffset, setTitleOffset, m_titleOffset)
KXOB_ACCESSORS(KxDbGeologySectionViewBandStyle, double, titleTextHeight, setTitleTextHeight, m_titleTextHeight)

ZcDbObjectId KxDbGeologySectionViewBandStyle::textStyle() const {
  assertReadEnabled();
  return m_textStyle;
}
void KxDbGeologySectionViewBandStyle::setTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_textStyle = id;
  // The layouts keep a text style of their own, so the new one is handed on to each registered
  // layout; a layout missing from the registry would keep its old style.
  for (int i = 0; i < m_layouts.length(); ++i)
    if (m_layouts[i] != nullptr) m_layouts[i]->textStyle().setValue(id);
}
ZcDbObjectId KxDbGeologySectionViewBandStyle::titleTextStyle() const {
  assertReadEnabled();
  return m_titleTextStyle;
}
void KxDbGeologySectionViewBandStyle::setTitleTextStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_titleTextStyle = id;
}
CString KxDbGeologySectionViewBandStyle::titleTextContent() const {
  assertReadEnabled();
  return m_titleTextContent;
}
void KxDbGeologySectionViewBandStyle::setTitleTextContent(const CString& text) {
  assertWriteEnabled();
  m_titleTextContent = text;
}

// Stores the pointer without taking ownership: the layout has to live as long as it is registered.
// Names and layouts are parallel lists and must be changed together.
void KxDbGeologySectionViewBandStyle::layoutAppend(KxRsLabelLayout* layout, const CString& name) {
  m_layouts.append(layout);
  m_layoutNames.append(name);
}
// Only forgets the pointers. The layouts are members of the derived style and are not deleted.
void KxDbGeologySectionViewBandStyle::layoutRemoveAll() {
  m_layouts.setLogicalLength(0);
  m_layoutNames.setLogicalLength(0);
}
int KxDbGeologySectionViewBandStyle::layoutCount() const { return m_layouts.length(); }
// An index outside the registry would read past the list and stop the host.
KxRsLabelLayout* KxDbGeologySectionViewBandStyle::layoutObjectAt(int index) const {
  return index >= 0 && index < m_layouts.length() ? m_layouts[index] : nullptr;
}
CString KxDbGeologySectionViewBandStyle::layoutNameAt(int index) const {
  return index >= 0 && index < m_layoutNames.length() ? m_layoutNames[index] : CString();
}

// Declares the three values that a title text may refer to and the callback that supplies them.
// The names must be the same, letter for letter, as those compared in layout_FeatureGetValue.
void KxDbGeologySectionViewBandStyle::connectToTitleData(KxStFeatureData& data) {
  data.removeAll();
  data.setFeatureGetValueFunc(&KxDbGeologySectionViewBandStyle::layout_FeatureGetValue);
  for (const wchar_t* name : {L"Тип полоски", L"Описание полоски", L"Стиль полоски"})
    if (KxStValue* value = kxstDefaultValue(KxSt::kValueString, name, nullptr); value != nullptr)
      data.valueAppend(value, 1, 0, 0);
}

// Called while the title text is expanded, with band and style taken from layout_data. When the
// needed pointer is null, value stays as it was passed in.
int KxDbGeologySectionViewBandStyle::layout_FeatureGetValue(const CString& name, COleVariant& value,
                                                            const KxStValue*) {
  const LayoutData& d = layout_data;
  if (name == L"Тип полоски" && d.band != nullptr) value = COleVariant(d.band->typeString());
  else if (name == L"Описание полоски" && d.band != nullptr) value = COleVariant(d.band->description());
  else if (name == L"Стиль полоски" && d.style != nullptr) value = COleVariant(d.style->name());
  return 1;
}

// Draws the frame of one band between lower and upper, and the title box with its text to the left
// of it. Each of the three parts is drawn only if its component is visible in the view. Only the
// four sides of the band frame get selection markers: a marker of 5 on entry numbers them 5 to 8
// and comes back as 9, with four points added to each list.
void KxDbGeologySectionViewBandStyle::drawBandBorder(ZcGiWorldDraw* draw, KxDbGeologySectionView* view,
                                                     KxRsGeologySectionViewBand* band, const ZcGePoint2d& lower,
                                                     const ZcGePoint2d& upper, int& marker,
                                                     ZcArray<ZcGePoint2d>& startPoints,
                                                     ZcArray<ZcGePoint2d>& endPoints) {
  assertReadEnabled();
  if (draw == nullptr || isView2D(draw) == 0) return;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  const double x0 = lower.x, y0 = lower.y, x1 = upper.x, y1 = upper.y;
  if (KxRsDisplayStyle* border = displayBandBorder(); border != nullptr && border->visibleForDraw(view) != 0) {
    border->setSubEntityTraits(traits, view);
    const ZcGePoint2d c[5] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    for (int i = 0; i < 4; ++i) BsSegment(draw, c[i], c[i + 1], &marker, &startPoints, &endPoints);
  }
  // The title box lies to the left of the band. With the band starting at x = 100, an offset of 5
  // and a width of 40, it runs from tx0 = 55 to tx1 = 95.
  const double tx1 = x0 - m_titleOffset;
  const double tx0 = tx1 - m_titleWidth;
  if (KxRsDisplayStyle* box = displayTitleBorder(); box != nullptr && box->visibleForDraw(view) != 0) {
    box->setSubEntityTraits(traits, view);
    const ZcGePoint2d c[5] = {{tx0, y0}, {tx0, y1}, {tx1, y1}, {tx1, y0}, {tx0, y0}};
    // No marker is passed, so the title box does not use up numbers or add points to the lists.
    for (int i = 0; i < 4; ++i) BsSegment(draw, c[i], c[i + 1], nullptr, nullptr, nullptr);
  }
  KxRsDisplayStyle* title = displayTitleText();
  if (title == nullptr || title->visibleForDraw(view) == 0) return;
  ZcDbMText text;
  text.setDatabaseDefaults(view != nullptr && view->database() != nullptr ? view->database() : database());
  text.setTextStyle(m_titleTextStyle);
  text.setTextHeight(m_titleTextHeight);
  // The text is placed at the centre of the title box, x = 75 in the example above, which goes
  // with the middle centre attachment (5) set below.
  text.setLocation(ZcGePoint3d((tx0 + tx1) * 0.5, (y0 + y1) * 0.5, 0.0));
  // The wrapping width is 4 less than the box, which leaves 2 on each side of the centred text: a
  // box of 40 wraps at 36.
  text.setWidth(m_titleWidth - 4.0);
  text.setAttachment(static_cast<ZcDbMText::AttachmentPoint>(5));
  text.setRotation(0.0);
  title->setSubEntityTraits(traits, view);
  KxStFeatureData data;
  connectToTitleData(data);
  // Must come before kxstContentToDisplay, since the callback set by connectToTitleData reads band
  // and style from here.
  layout_data = {band, this};
  text.setContents(kxstContentToDisplay(m_titleTextContent, &data));
  kxstDrawMText(draw, &text);
}

// The section views are updated only if something refers to this style; an unused style changes no
// drawing.
void KxDbGeologySectionViewBandStyle::referenceUpdate() {
  if (referenceCount() > 0) kxgo::updateObjects(KxGo::kObjectSectionView, database());
}

// The fields follow the base class data and a version number of this class. dwgInFields reads them
// in the same order, so a new field needs a new version.
Zcad::ErrorStatus KxDbGeologySectionViewBandStyle::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeDouble(m_height);
  filer->writeHardPointerId(ZcDbHardPointerId(m_textStyle));
  filer->writeDouble(m_titleWidth);
  filer->writeDouble(m_titleOffset);
  filer->writeDouble(m_titleTextHeight);
  filer->writeHardPointerId(ZcDbHardPointerId(m_titleTextStyle));
  filer->writeString(m_titleTextContent);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewBandStyle::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbObjectStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  // The base class has just read the component lists, which may be shorter than this style needs.
  // They are completed before any later return, so even a record that ends early leaves a
  // component for each index.
  padComponents();
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // Version 0 has no fields of this class to read, so the values set by the constructor stay.
  if (version == 0) return filer->filerStatus();
  filer->readDouble(&m_height);
  ZcDbHardPointerId text;
  filer->readHardPointerId(&text);
  m_textStyle = text;
  filer->readDouble(&m_titleWidth);
  filer->readDouble(&m_titleOffset);
  filer->readDouble(&m_titleTextHeight);
  ZcDbHardPointerId titleText;
  filer->readHardPointerId(&titleText);
  m_titleTextStyle = titleText;
  filer->readString(m_titleTextContent);
  return filer->filerStatus();
}

// --- section band style ---

KxDbGeologySectionViewBandStyleSection::KxDbGeologySectionViewBandStyleSection() {
  setHeight(10.0);
  setTitleTextContent(CString(L"Данные разреза"));
  // The base constructor has padded with its own count only; here the virtual calls reach this
  // class, and the borehole and distance components can be added.
  padComponents();
  registerLayouts();
}

KxDbGeologySectionViewBandStyleSection::KxDbGeologySectionViewBandStyleSection(
    const KxDbGeologySectionViewBandStyleSection& other)
    : KxDbGeologySectionViewBandStyle() {
  // The base part is built by its default constructor, not copied. The assignment below then takes
  // over all values and registers the layouts of this object.
  padComponents();
  *this = other;
}

KxDbGeologySectionViewBandStyleSection& KxDbGeologySectionViewBandStyleSection::operator=(
    const KxDbGeologySectionViewBandStyleSection& other) {
  if (this == &other) return *this;
  assertWriteEnabled();
  // Has to come before registerLayouts: it empties the registry and brings the text style that the
  // layouts are then bound with.
  KxDbGeologySectionViewBandStyle::operator=(other);
  m_layoutBorehole = other.m_layoutBorehole;
  m_layoutDistance = other.m_layoutDistance;
  // The copied layouts must be bound to this style again, and the registry must point at this
  // object's members and not at those of the other style.
  registerLayouts();
  return *this;
}

KxDbGeologySectionViewBandStyleSection::~KxDbGeologySectionViewBandStyleSection() = default;

// Rebuilds the registry from empty, so it can be called again without doubling entries. The
// borehole layout is at index 0 and the distance layout at index 1.
void KxDbGeologySectionViewBandStyleSection::registerLayouts() {
  layoutRemoveAll();
  connectToLayoutBorehole(&m_layoutBorehole, CString(kBsBoreholeLayout));
  connectToLayoutDistance(&m_layoutDistance, CString(kBsDistanceLayout));
}

// The copy is a new object that the caller has to delete or hand over.
ZcRxObject* KxDbGeologySectionViewBandStyleSection::clone() const {
  assertReadEnabled();
  return new KxDbGeologySectionViewBandStyleSection(*this);
}

Zcad::ErrorStatus KxDbGeologySectionViewBandStyleSection::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  // Assigning from a null object or one of another class would read past
  // it and stop the host.
  if (other == nullptr) return Zcad::eNullObjectPointer;
  const auto* style = KxDbGeologySectionViewBandStyleSection::cast(other);
  if (style == nullptr) return Zcad::eNotThatKindOfClass;
  *this = *style;
  return Zcad::eOk;
}

const wchar_t* KxDbGeologySectionViewBandStyleSection::defaultComponentName(int index) const {
  return kBsComponents[index].name;
}
int KxDbGeologySectionViewBandStyleSection::defaultComponentVisible(int index) const {
  return kBsComponents[index].visible;
}

// Null when the list is too short, which drawBand takes as not visible.
KxRsDisplayStyle* KxDbGeologySectionViewBandStyleSection::displayBorehole() const {
  return m_arrDisplayStyles2d.length() > 3 ? m_arrDisplayStyles2d[3] : nullptr;
}
KxRsDisplayStyle* KxDbGeologySectionViewBandStyleSection::displayDistance() const {
  return m_arrDisplayStyles2d.length() > 4 ? m_arrDisplayStyles2d[4] : nullptr;
}

// Registers the layout and binds it to what its label can show: the values with their types,
// answered by layout_FeatureGetValueBorehole, and the anchor points 50 to 52, answered by
// layout_FeatureGetLocation. The callback compares the names as text, so a changed spelling has to
// be changed in both places.
void KxDbGeologySectionViewBandStyleSection::connectToLayoutBorehole(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  kxgo::logdraw::bindLabel(layout, this, textStyle(), &layout_FeatureGetValueBorehole, &layout_FeatureGetLocation,
                           {{L"Абсолютная отметка", KxSt::kValueElevation},
                            {L"Глубина", KxSt::kValueDistance},
                            {L"Дата начала бурения", KxSt::kValueString},
                            {L"Дата окончания бурения", KxSt::kValueString},
                            {L"Номер выработки", KxSt::kValueString},
                            {L"Описание", KxSt::kValueString},
                            {L"Тип выработки", KxSt::kValueString},
                            {L"Уровень грунтовых вод", KxSt::kValueElevation}},
                           {{50, L"Верх"}, {51, L"Середина"}, {52, L"Низ"}});
}

// As for the borehole layout, with the values of layout_FeatureGetValueDistance and the anchor
// points 10 to 18. These form a grid of three by three, counted from the upper left, row by row.
// The value names must match the callback letter for letter.
void KxDbGeologySectionViewBandStyleSection::connectToLayoutDistance(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  kxgo::logdraw::bindLabel(layout, this, textStyle(), &layout_FeatureGetValueDistance, &layout_FeatureGetLocation,
                           {{L"Расстояние", KxSt::kValueDistance},
                            {L"Пикет начала", KxSt::kValueStation},
                            {L"Пикет конца", KxSt::kValueStation},
                            {L"Абсолютная отметка устья начала", KxSt::kValueElevation},
                            {L"Абсолютная отметка устья коцна", KxSt::kValueElevation},
                            {L"Абсолютная отметка подошвы начала", KxSt::kValueElevation},
                            {L"Абсолютная отметка подошвы коцна", KxSt::kValueElevation},
                            {L"Глубина начала", KxSt::kValueDistance},
                            {L"Глубина конца", KxSt::kValueDistance}},
                           {{10, L"Вверх влево"},
                            {11, L"Вверх по центру"},
                            {12, L"Вверх вправо"},
                            {13, L"Середина влево"},
                            {14, L"Середина по центру"},
                            {15, L"Середина вправо"},
                            {16, L"Вниз влево"},
                            {17, L"Вниз по центру"},
                            {18, L"Вниз вправо"}});
}

namespace {

// Makes a text component anchored with no offset to the given point of the labelled object. The
// caller owns it until a layout accepts it, see BsAppend.
KxRsLabelEntityText* BsText(const wchar_t* name, const CString& contents, int point) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  text->anchorPoint().setValue(point);
  text->attachment().setValue(4);
  text->height().setValue(2.0);
  text->angle().setValue(0.0);
  text->offsetX().setValue(0.0);
  text->offsetY().setValue(0.0);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  return text;
}

// Makes a line between two anchor points of the labelled object. The end point has to be anchored
// as well, so that the line stretches with the height of the band.
KxRsLabelEntityLine* BsStroke(const wchar_t* name, int start, int end) {
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  line->startPointAnchorPoint().setValue(start);
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  line->endPointAnchorPoint().setValue(end);
  line->color().setValue(kxedStringToColor(CString(L"7")));
  return line;
}

void BsAppend(KxRsLabelLayout& layout, KxRsLabelEntity* entity) {
  // A layout that returns 0 has not taken the component, so it is deleted here and does not leak.
  if (layout.append(entity) == 0) delete entity;
}

}  // namespace

// Puts the default components in both layouts, whichever of the two is shown. The layouts are
// emptied first, so a second call does not double them. Visibility is not changed here.
void KxDbGeologySectionViewBandStyleSection::createDefault() {
  assertWriteEnabled();
  m_layoutBorehole.removeAll();
  m_layoutDistance.removeAll();
  // Point 51 is halfway up the band at the station of the borehole.
  BsAppend(m_layoutBorehole, BsText(L"Отметка (Текст)",
                                    kxstDefaultValueFormatString(KxSt::kValueElevation, L"Абсолютная отметка", nullptr), 51));
  // Point 14 is the middle of the field between two boreholes.
  BsAppend(m_layoutDistance,
           BsText(L"Расстояние (Текст)", kxstDefaultValueFormatString(KxSt::kValueDistance, L"Расстояние", nullptr), 14));
  // 10 to 16 joins the upper and lower left corners, and 12 to 18 the right ones, so a vertical
  // line stands at each of the two boreholes.
  BsAppend(m_layoutDistance, BsStroke(L"Начало (Отрезок)", 10, 16));
  BsAppend(m_layoutDistance, BsStroke(L"Конец (Отрезок)", 12, 18));
}

// Needs no change of visibility: in kBsComponents the borehole part starts visible and the
// distance part hidden.
void KxDbGeologySectionViewBandStyleSection::createDefaultElevation() { createDefault(); }

// Turns the starting visibility round, so that the band shows distances and no borehole labels.
void KxDbGeologySectionViewBandStyleSection::createDefaultDistance() {
  createDefault();
  if (KxRsDisplayStyle* borehole = displayBorehole(); borehole != nullptr) borehole->setVisible(0);
  if (KxRsDisplayStyle* distance = displayDistance(); distance != nullptr) distance->setVisible(1);
}

// Gives the position of an anchor point within the box that drawBand has put in layout_data. With
// x from 100 to 140 and y from 20 to 30, point 14 is (120, 25) and point 18 is (140, 20). An
// unknown id returns 0 and leaves point unchanged.
int KxDbGeologySectionViewBandStyleSection::layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point,
                                                                      const KxRsLabelEntity*) {
  const LayoutData& d = layout_data;
  const double xm = d.xLeft + std::fabs(d.xRight - d.xLeft) / 2.0;
  const double ym = d.yBottom + std::fabs(d.yTop - d.yBottom) / 2.0;
  switch (id) {
    case 10: point.set(d.xLeft, d.yTop); return 1;
    case 11: point.set(xm, d.yTop); return 1;
    case 12: point.set(d.xRight, d.yTop); return 1;
    case 13: point.set(d.xLeft, ym); return 1;
    case 14: point.set(xm, ym); return 1;
    case 15: point.set(d.xRight, ym); return 1;
    case 16: point.set(d.xLeft, d.yBottom); return 1;
    case 17: point.set(xm, d.yBottom); return 1;
    case 18: point.set(d.xRight, d.yBottom); return 1;
    // The borehole points 50 to 52 use xLeft alone, as a borehole label stands at one station and
    // drawBand sets xLeft and xRight to the same value.
    case 50: point.set(d.xLeft, d.yTop); return 1;
    case 51: point.set(d.xLeft, ym); return 1;
    case 52: point.set(d.xLeft, d.yBottom); return 1;
    default: return 0;
  }
}

// Answers from the borehole that drawBand holds open while the layout is drawn. It returns 0 when
// no borehole is set or the name is unknown, and value is then unchanged.
int KxDbGeologySectionViewBandStyleSection::layout_FeatureGetValueBorehole(const CString& name, COleVariant& value,
                                                                           const KxStValue*) {
  const KxDbGeologyBorehole* b = layout_data.borehole;
  if (b == nullptr) return 0;
  if (name == L"Абсолютная отметка") value = COleVariant(b->elevation());
  else if (name == L"Глубина") value = COleVariant(b->depth());
  else if (name == L"Дата начала бурения") value = COleVariant(b->startDateString());
  else if (name == L"Дата окончания бурения") value = COleVariant(b->endDateString());
  else if (name == L"Номер выработки") value = COleVariant(b->name());
  else if (name == L"Описание") value = COleVariant(b->description());
  else if (name == L"Тип выработки") value = COleVariant(kxgo::boreholeTypeText(b->boreholeType()));
  else if (name == L"Уровень грунтовых вод")
    value = COleVariant(b->aquiferCount() > 0 ? b->aquiferAt(0)->elevationAbsolute() : KxSt::kNoValue);
  else return 0;
  return 1;
}

// Opens the two boreholes on either side of the distance for each value asked for, and closes both
// before returning. Returns 0 when there is no source data, a borehole does not open or the name
// is unknown.
int KxDbGeologySectionViewBandStyleSection::layout_FeatureGetValueDistance(const CString& name, COleVariant& value,
                                                                           const KxStValue*) {
  const LayoutData& d = layout_data;
  const KxDbGeologyExtendedData* source = d.sourceData;
  // No source data outside the drawing of a distance (it is cleared after
  // each one, see drawBand).
  if (source == nullptr) return 0;
  KxDbGeologyBorehole* start = nullptr;
  if (zcdbOpenObject(start, source->boreholeId(d.startIndex), ZcDb::kForRead) != Zcad::eOk) return 0;
  KxDbGeologyBorehole* end = nullptr;
  if (zcdbOpenObject(end, source->boreholeId(d.endIndex), ZcDb::kForRead) != Zcad::eOk) {
    // The first borehole is already open at this point and would stay open after the return.
    start->close();
    return 0;
  }
  const double s0 = source->boreholeStation(d.startIndex);
  const double s1 = source->boreholeStation(d.endIndex);
  int found = 1;
  // The distance is the difference of the stations without its sign: 120.0 and 155.5 give 35.5.
  if (name == L"Расстояние") value = COleVariant(std::fabs(s1 - s0));
  else if (name == L"Пикет начала") value = COleVariant(s0);
  else if (name == L"Пикет конца") value = COleVariant(s1);
  else if (name == L"Абсолютная отметка устья начала") value = COleVariant(start->elevation());
  else if (name == L"Абсолютная отметка устья коцна") value = COleVariant(end->elevation());
  else if (name == L"Абсолютная отметка подошвы начала") value = COleVariant(start->bottomElevation());
  else if (name == L"Абсолютная отметка подошвы коцна") value = COleVariant(end->bottomElevation());
  else if (name == L"Глубина начала") value = COleVariant(start->depth());
  else if (name == L"Глубина конца") value = COleVariant(end->depth());
  else found = 0;
  start->close();
  end->close();
  return found;
}

// Draws the labels of one band whose lower edge is at bottom, and returns 1 when it got through
// the boreholes, even if both parts are hidden. It returns 0 when there is nothing to draw from:
// no 2D drawing, view, sample line or source data, or source data with a sampleObjectType other
// than 0. The source data stays open for the whole loop, since the distance callback reads it, and
// is closed on each way out.
int KxDbGeologySectionViewBandStyleSection::drawBand(ZcGiWorldDraw* draw, double bottom, KxDbGeologySectionView* view) {
  assertReadEnabled();
  if (draw == nullptr || isView2D(draw) == 0 || view == nullptr) return 0;
  KxDbGeologySampleLine* line = view->sampleLine();
  if (line == nullptr) return 0;
  KxDbGeologyExtendedData* source = nullptr;
  const Zcad::ErrorStatus opened = zcdbOpenObject(source, line->geologyExtendedDataId(), ZcDb::kForRead);
  // The line is needed only for the id of the source data, so it is closed before the result of
  // the opening is tested and no return can leave it open.
  line->close();
  if (opened != Zcad::eOk) return 0;
  if (source->sampleObjectType() != 0) {
    source->close();
    return 0;
  }
  const double h = height();
  KxRsDisplayStyle* boreholePart = displayBorehole();
  KxRsDisplayStyle* distancePart = displayDistance();
  const bool showBoreholes = boreholePart != nullptr && boreholePart->visibleForDraw(view) != 0;
  const bool showDistances = distancePart != nullptr && distancePart->visibleForDraw(view) != 0;
  // Every borehole's station, looked up in the line's plan built once for
  // the band rather than once per borehole.
  std::vector<double> stations(static_cast<std::size_t>(std::max(source->boreholeCount(), 0)));
  {
    const KxGoBaseStations lookup(source);
    for (std::size_t i = 0; i < stations.size(); ++i) stations[i] = lookup.boreholeStation(static_cast<int>(i));
  }
  for (int i = 0; i < static_cast<int>(stations.size()); ++i) {
    if (showBoreholes) {
      KxDbGeologyBorehole* borehole = nullptr;
      // A borehole that does not open loses only its own label; the loop goes on with the next
      // one.
      if (zcdbOpenObject(borehole, source->boreholeId(i), ZcDb::kForRead) == Zcad::eOk) {
        const double x = view->transToAcadForGeology(stations[i], source->boreholeElevation(i, 1)).x;
        layout_data.yBottom = bottom;
        layout_data.yTop = bottom + h;
        layout_data.borehole = borehole;
        // A borehole label has no width: both sides are at its station, so only the height of the
        // band spreads its anchor points.
        layout_data.xLeft = layout_data.xRight = x;
        m_layoutBorehole.drawLayout(draw, view);
        // Left pointing at the closed borehole, a later value request would
        // read a closed object and stop the host.
        layout_data.borehole = nullptr;
        borehole->close();
      }
    }
    // A distance belongs to borehole i and the one before it, so the first has none: four
    // boreholes give the three pairs 0-1, 1-2 and 2-3.
    if (showDistances && i > 0) {
      layout_data.yBottom = bottom;
      layout_data.yTop = bottom + h;
      layout_data.sourceData = source;
      layout_data.startIndex = i - 1;
      layout_data.endIndex = i;
      // Only the x of the result is used, so 0.0 stands in for an elevation.
      layout_data.xLeft = view->transToAcadForGeology(stations[i - 1], 0.0).x;
      layout_data.xRight = view->transToAcadForGeology(stations[i], 0.0).x;
      m_layoutDistance.drawLayout(draw, view);
      // Likewise the source data, closed below: a later value request
      // would read it closed and stop the host.
      layout_data.sourceData = nullptr;
    }
  }
  source->close();
  return 1;
}

// Written after the base style: a version of this class, then the borehole layout and the distance
// layout. dwgInFields relies on this order.
Zcad::ErrorStatus KxDbGeologySectionViewBandStyleSection::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = KxDbGeologySectionViewBandStyle::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kCurrentVersionNumber);
  m_layoutBorehole.dwgOutFields(filer);
  m_layoutDistance.dwgOutFields(filer);
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologySectionViewBandStyleSection::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxDbGeologySectionViewBandStyle::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  // The layouts are read only from version 2; for another version both stay as they were. They are
  // read in place, so the pointers in the registry stay valid and no new registration is needed.
  if (version == 2) {
    if (const Zcad::ErrorStatus es = m_layoutBorehole.dwgInFields(filer); es != Zcad::eOk) return es;
    if (const Zcad::ErrorStatus es = m_layoutDistance.dwgInFields(filer); es != Zcad::eOk) return es;
  }
  return filer->filerStatus();
}
