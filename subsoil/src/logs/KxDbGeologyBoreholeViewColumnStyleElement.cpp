// The lithology column style of the borehole log.
#include "KxDbGeologyBoreholeViewColumnStyleElement.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElement.h"
#include "KxGoFiling.h"
#include "KxGoHooks.h"
#include "KxGoLogDrawing.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>

// Draws the ground elements of a borehole as a column of boxes with background, hatching, frame
// and label. drawColumn goes through the intervals, picks the colours from the ground classes or
// from the display components, and fills the static layout_data before drawing the label. The
// layout then asks the two static getters: one turns an anchor tag into a point of the interval's
// box, the other opens the element and its classes to answer a named value. Construction and
// assignment register and bind the layout, while reading just binds it again.
ZCRX_DXF_DEFINE_MEMBERS(KxDbGeologyBoreholeViewColumnStyleElement, L"KxDbGeologyBoreholeViewColumnStyle", 33, 4, 0,
                        L"KXDBGEOLOGYBOREHOLEVIEWCOLUMNSTYLEELEMENT", kxgo::classAppText(L"Стиль колонки ИГЭ"))

KxDbGeologyBoreholeViewColumnStyleElement::LayoutData KxDbGeologyBoreholeViewColumnStyleElement::layout_data;

namespace {

// Shared by the display component and the layout registered in the constructor and in the
// assignment.
const wchar_t* const kElementLabelName = L"Подпись элемента";
// Used by the constructor and by dwgInFields, which adds the component to styles stored without
// it.
const wchar_t* const kElementBackgroundName = L"Подложка элемента";

// The label's values in the order the getter answers them.
const wchar_t* const kElementLabelValues[16] = {
    L"Название",
    L"Описание",
    L"Мощность",
    L"Порядковый номер",
    L"Отметка кровли абсолютная",
    L"Отметка кровли относительная",
    L"Отметка подошвы абсолютная",
    L"Отметка подошвы относительная",
    L"Грунт основной - Название",
    L"Грунт основной - Описание",
    L"Грунт-включение - Название",
    L"Грунт-включение - Описание",
    L"Консистенция",
    L"Геоиндекс - Название",
    L"Геоиндекс - Описание",
    L"Геоиндекс - Индекс",
};

// The 1-based number of an interval: one more than the index of the first
// interval of its borehole whose top lies at exactly the same elevation, so
// an interval under one without thickness shares that interval's number.
// 0 when the record has no borehole or no interval matches.
int ElementIntervalNumber(const KxRsGeologyBoreholeElement* record) {
  const KxDbGeologyBorehole* borehole = KxDbGeologyBorehole::cast(record->ownerDbObject());
  if (borehole == nullptr) return 0;
  const double top = record->elevationUpperAbsolute();
  for (int i = 0; i < borehole->elementCount(); ++i) {
    const KxRsGeologyBoreholeElement* interval = borehole->elementAt(i);
    // The comparison is exact because both values come from the same getter, so a record finds at
    // least its own top if it is in the list. With tops 100, 98, 98 and 95 the numbers are 1, 2, 2
    // and 4: the interval below the one without thickness repeats 2, and 3 is not given out.
    if (interval != nullptr && interval->elevationUpperAbsolute() == top) return i + 1;
  }
  return 0;
}

}  // namespace

KxDbGeologyBoreholeViewColumnStyleElement::KxDbGeologyBoreholeViewColumnStyleElement() : m_layout(this) {
  setWidth(60.0);
  setTitleTextContent(CString(L"ИГЭ"));
  // The four components take indices 3 to 6, after the three of the base, and the display
  // accessors below use these fixed positions. The background comes last so that the earlier
  // components keep their indices in styles stored without it.
  for (const wchar_t* name : {L"Границы элемента", kElementLabelName, L"Штриховка элемента", kElementBackgroundName})
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  connectToLayout(&m_layout, CString(kElementLabelName));
}

// The layout gets this object as its owner, then the assignment copies the source's contents into
// it and registers it.
KxDbGeologyBoreholeViewColumnStyleElement::KxDbGeologyBoreholeViewColumnStyleElement(
    const KxDbGeologyBoreholeViewColumnStyleElement& other)
    : KxDbGeologyBoreholeViewColumnStyle(), m_layout(this) {
  *this = other;
}

KxDbGeologyBoreholeViewColumnStyleElement& KxDbGeologyBoreholeViewColumnStyleElement::operator=(
    const KxDbGeologyBoreholeViewColumnStyleElement& other) {
  assertWriteEnabled();
  if (this == &other) return *this;
  // Empties the layout registry, so the connectToLayout call further down must stay after it. That
  // call also binds the getters to the copied layout.
  KxDbGeologyBoreholeViewColumnStyle::operator=(other);
  m_useClassGroundColor = other.m_useClassGroundColor;
  m_layout = other.m_layout;
  connectToLayout(&m_layout, CString(kElementLabelName));
  return *this;
}

KxDbGeologyBoreholeViewColumnStyleElement::~KxDbGeologyBoreholeViewColumnStyleElement() = default;

ZcRxObject* KxDbGeologyBoreholeViewColumnStyleElement::clone() const {
  assertReadEnabled();
  return new KxDbGeologyBoreholeViewColumnStyleElement(*this);
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleElement::copyFrom(const ZcRxObject* other) {
  assertWriteEnabled();
  return kxgo::logdraw::copyStyleFrom(*this, other);
}

int KxDbGeologyBoreholeViewColumnStyleElement::useClassGroundColor() const {
  assertReadEnabled();
  return m_useClassGroundColor;
}
// Chooses the colour source for drawColumn: zero takes the colours of the display components,
// another value those of the ground classes.
void KxDbGeologyBoreholeViewColumnStyleElement::setUseClassGroundColor(int use) {
  assertWriteEnabled();
  m_useClassGroundColor = use;
}
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyleElement::displayBorder() const { return displayStyle2dAt(3); }
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyleElement::displayLabel() const { return displayStyle2dAt(4); }
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyleElement::displayHatch() const { return displayStyle2dAt(5); }
KxRsDisplayStyle* KxDbGeologyBoreholeViewColumnStyleElement::displayBackground() const {
  return displayStyle2dAt(6);
}

// For a layout not yet in the registry. Calling it for one that is registered would add a second
// entry, which is why reading uses bindLayout instead.
void KxDbGeologyBoreholeViewColumnStyleElement::connectToLayout(KxRsLabelLayout* layout, const CString& name) {
  layoutAppend(layout, name);
  bindLayout(layout);
}

void KxDbGeologyBoreholeViewColumnStyleElement::bindLayout(KxRsLabelLayout* layout) {
  // These names must also stand in kElementLabelValues, where the getter looks them up. The kinds
  // given here decide how a value is presented, such as an elevation or a distance, so they should
  // agree with what the getter returns.
  const std::initializer_list<kxgo::logdraw::LabelValue> values = {
      {L"Название", KxSt::kValueString},
      {L"Описание", KxSt::kValueString},
      {L"Мощность", KxSt::kValueDistance},
      {L"Порядковый номер", KxSt::kValueInteger},
      {L"Отметка кровли абсолютная", KxSt::kValueElevation},
      {L"Отметка кровли относительная", KxSt::kValueElevation},
      {L"Отметка подошвы абсолютная", KxSt::kValueElevation},
      {L"Отметка подошвы относительная", KxSt::kValueElevation},
      {L"Грунт основной - Название", KxSt::kValueString},
      {L"Грунт основной - Описание", KxSt::kValueString},
      {L"Грунт-включение - Название", KxSt::kValueString},
      {L"Грунт-включение - Описание", KxSt::kValueString},
      {L"Консистенция", KxSt::kValueString},
      {L"Геоиндекс - Название", KxSt::kValueString},
      {L"Геоиндекс - Описание", KxSt::kValueString},
      {L"Геоиндекс - Индекс", KxSt::kValueString},
  };
  // The tags run row by row from the top left to the bottom right, and layout_FeatureGetLocation
  // calculates the point from that order. Renumbering them here alone would move labels to other
  // corners.
  kxgo::logdraw::bindLabel(layout, this, textStyle(), &layout_FeatureGetValue, &layout_FeatureGetLocation, values,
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

int KxDbGeologyBoreholeViewColumnStyleElement::layout_FeatureGetLocation(unsigned long tag, ZcGePoint2d& point,
                                                                        const KxRsLabelEntity*) {
  // The range test has to come before the subtraction below: the tag is unsigned, so one under 10
  // would wrap round to a huge index.
  if (tag < 10 || tag > 18) return 0;
  const LayoutData& d = layout_data;
  const double xs[3] = {d.left, d.centre, d.right};
  const double ys[3] = {d.top, d.middle, d.bottom};
  // The remainder gives the column and the quotient the row. Tag 15 leads to 5, so 5 % 3 = 2 is
  // the right edge and 5 / 3 = 1 the middle height, as its caption says.
  point.set(xs[(tag - 10) % 3], ys[(tag - 10) / 3]);
  return 1;
}

// Opens the element, its main ground, the inclusion if there is one and the geoindex before
// looking at the name. If one of these cannot be opened, those opened so far are closed and 0 is
// returned, whichever value was asked for.
int KxDbGeologyBoreholeViewColumnStyleElement::layout_FeatureGetValue(const CString& name, COleVariant& result,
                                                                     const KxStValue*) {
  const KxRsGeologyBoreholeElement* record = layout_data.record;
  if (record == nullptr) return 0;
  KxDbGeologyElement* element = nullptr;
  if (zcdbOpenObject(element, record->elementId(), ZcDb::kForRead) != Zcad::eOk) return 0;
  KxDbGeologyClassGround* main = nullptr;
  if (zcdbOpenObject(main, element->groundMain(), ZcDb::kForRead) != Zcad::eOk) {
    element->close();
    return 0;
  }
  KxDbGeologyClassGround* include = nullptr;
  // The inclusion is optional: a null id leaves the pointer null and is no error, but an id that
  // cannot be opened is.
  if (!element->groundInclude().isNull() &&
      zcdbOpenObject(include, element->groundInclude(), ZcDb::kForRead) != Zcad::eOk) {
    main->close();
    element->close();
    return 0;
  }
  KxDbGeologyClassGeoindex* geoindex = nullptr;
  if (zcdbOpenObject(geoindex, element->geoindex(), ZcDb::kForRead) != Zcad::eOk) {
    if (include != nullptr) include->close();
    main->close();
    element->close();
    return 0;
  }
  // Stays at -1 for an unknown name, which reaches the default branch: the result is left alone
  // and the function still returns 1.
  int index = -1;
  for (int i = 0; i < 16 && index < 0; ++i)
    if (name == kElementLabelValues[i]) index = i;
  // The case numbers are positions in kElementLabelValues, so inserting a name there means
  // renumbering the cases from that point on.
  switch (index) {
    case 0: result = COleVariant(element->name()); break;
    case 1: result = COleVariant(element->description()); break;
    case 2: result = COleVariant(record->power()); break;
    // The cast selects the long constructor of the variant. An interval that cannot be found in
    // its borehole shows 0.
    case 3: result = COleVariant(static_cast<long>(ElementIntervalNumber(record))); break;
    case 4: result = COleVariant(record->elevationUpperAbsolute()); break;
    case 5: result = COleVariant(record->elevationUpperRelative()); break;
    case 6: result = COleVariant(record->elevationBottomAbsolute()); break;
    case 7: result = COleVariant(record->elevationBottomRelative()); break;
    case 8: result = COleVariant(main->name()); break;
    case 9: result = COleVariant(main->description()); break;
    // An element without inclusion leaves these values empty.
    case 10:
      if (include != nullptr) result = COleVariant(include->name());
      break;
    case 11:
      if (include != nullptr) result = COleVariant(include->description());
      break;
    case 12:
      // The text comes from a service that may not be installed; in that case the value is left
      // unset.
      if (kxgo::logServices().consistencyText != nullptr)
        result = COleVariant(kxgo::logServices().consistencyText(element->consistency()));
      break;
    case 13: result = COleVariant(geoindex->name()); break;
    case 14: result = COleVariant(geoindex->description()); break;
    case 15: result = COleVariant(geoindex->indexFormat()); break;
    default: break;
  }
  // The branches leave through break, not return, so that this common end closes whatever was
  // opened. A return from inside the switch would leave the objects open.
  geoindex->close();
  if (include != nullptr) include->close();
  main->close();
  element->close();
  return 1;
}

void KxDbGeologyBoreholeViewColumnStyleElement::createDefault() {
  assertWriteEnabled();
  // Clears earlier texts so that the default label stands alone however often this is called.
  m_layout.removeAll();
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(L"ИГЭ (Текст)"));
  // Builds three lines: the element's name, the name of the main ground and the thickness after
  // its caption. The strings behind the GetString pointers are temporaries that live until the end
  // of this full statement, so the call must not be split up around stored pointers.
  text->contents().setValue(kxutStringFormat(
      L"%s\n%s\nМощность: %s", kxstDefaultValueFormatString(KxSt::kValueString, L"Название", nullptr).GetString(),
      kxstDefaultValueFormatString(KxSt::kValueString, L"Грунт основной - Название", nullptr).GetString(),
      kxstDefaultValueFormatString(KxSt::kValueDistance, L"Мощность", nullptr).GetString()));
  text->anchorEntity().setValue(CString(KxSt::kLabelAnchorObject));
  // Tag 10 is the top left corner of the interval. The offsets of 2 and -2 below shift the text to
  // the right and down from there, into the box.
  text->anchorPoint().setValue(10);
  text->angle().setValue(0.0);
  text->height().setValue(2.0);
  text->offsetX().setValue(2.0);
  text->offsetY().setValue(-2.0);
  text->attachment().setValue(0);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  text->maskVisibility().setValue(1);
  text->borderVisibility().setValue(1);
  text->borderGap().setValue(1.0);
  // A result of 0 means the layout did not take the text, so it is still ours to delete; otherwise
  // it must be left to the layout.
  if (m_layout.append(text) == 0) delete text;
}

int KxDbGeologyBoreholeViewColumnStyleElement::drawColumn(ZcGiWorldDraw* draw, KxDbGeologyBoreholeView* log,
                                                          KxDbGeologyBorehole* borehole,
                                                          KxRsGeologyBoreholeViewColumn* column, int& marker,
                                                          ZcArray<ZcGePoint2d>& starts, ZcArray<ZcGePoint2d>& ends) {
  assertReadEnabled();
  ZcGePoint2d lower, upper;
  if (const int done = kxgo::logdraw::columnToDraw(*this, draw, log, borehole, column, lower, upper); done >= 0)
    return done;
  ZcGiSubEntityTraits& traits = draw->subEntityTraits();
  KxRsDisplayStyle* border = displayBorder();
  KxRsDisplayStyle* label = displayLabel();
  KxRsDisplayStyle* hatch = displayHatch();
  KxRsDisplayStyle* background = displayBackground();
  const kxgo::logdraw::Levels levels(log, borehole);
  // Within an interval the background is painted first, then the hatches, the frame and the label.
  // Moving the filled background to a later place would cover what was drawn before it.
  kxgo::logdraw::forEachElementInterval(levels, borehole, [&](const KxRsGeologyBoreholeElement* record,
                                                               KxDbGeologyElement* element, double top) {
    // The bottom is the top less the thickness, for example 98 - 3 = 95, so a is the lower left
    // corner of the box and b the upper right.
    const ZcGePoint2d a(lower.x, levels.y(top - record->power()));
    const ZcGePoint2d b(upper.x, levels.y(top));
    ZcCmColor mainColor, includeColor, backgroundColor;
    // With class colours but no service installed the three colours keep their default constructed
    // values. Otherwise both grounds share the one colour of the hatch component.
    if (m_useClassGroundColor != 0) {
      if (kxgo::logServices().elementColors != nullptr)
        kxgo::logServices().elementColors(element, mainColor, includeColor, backgroundColor, draw);
    } else {
      if (background != nullptr) backgroundColor = background->color();
      if (hatch != nullptr) mainColor = includeColor = hatch->color();
    }
    if (kxgo::logdraw::shown(background, log)) {
      // Set directly rather than through the component's traits, because the colour may be that of
      // the ground class and not the component's own.
      traits.setTrueColor(backgroundColor.entityColor());
      const ZcGePoint2d face[4] = {a, ZcGePoint2d(a.x, b.y), b, ZcGePoint2d(b.x, a.y)};
      kxgo::logdraw::filledFace(draw, face, 4, true);
    }
    if (kxgo::logdraw::shown(hatch, log)) {
      KxDbGeologyClassGround* ground = nullptr;
      // The inclusion's hatch is tried even if the main ground cannot be opened. The same pointer
      // serves both, so the main ground has to be closed before the second open replaces it.
      if (zcdbOpenObject(ground, element->groundMain(), ZcDb::kForRead) == Zcad::eOk) {
        kxgo::logdraw::hatchBox(draw, log, hatch, a, b, ground->hatchMainAngle(), ground->hatchMainScale(), 1,
                                ground->hatchMainName(), &mainColor);
        ground->close();
      }
      // The included ground is hatched with its class's main pattern too.
      if (!element->groundInclude().isNull() &&
          zcdbOpenObject(ground, element->groundInclude(), ZcDb::kForRead) == Zcad::eOk) {
        kxgo::logdraw::hatchBox(draw, log, hatch, a, b, ground->hatchMainAngle(), ground->hatchMainScale(), 1,
                                ground->hatchMainName(), &includeColor);
        ground->close();
      }
    }
    kxgo::logdraw::componentBox(draw, log, border, a, b, marker, starts, ends);
    if (kxgo::logdraw::shown(label, log)) {
      // Filled again for each interval, since the getters see nothing else of it. With ordinates
      // 98 at the top and 95 at the bottom the middle is 95 + 3 / 2 = 96.5.
      layout_data = {record,
                     lower.x,
                     lower.x + std::fabs(upper.x - lower.x) / 2.0,
                     upper.x,
                     b.y,
                     a.y + std::fabs(b.y - a.y) / 2.0,
                     a.y};
      m_layout.drawLayout(draw, log);
    }
  });
  return 1;
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleElement::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = kxgo::logdraw::writeStyleStart(*this, filer, kCurrentVersionNumber); es != Zcad::eOk)
    return es;
  // Stored as a plain yes or no, so a nonzero setting other than 1 comes back as 1. It precedes
  // the layout, and dwgInFields reads it in that place.
  filer->writeBoolean(m_useClassGroundColor != 0 ? 1 : 0);
  if (const Zcad::ErrorStatus es = m_layout.dwgOutFields(filer); es != Zcad::eOk) return es;
  return filer->filerStatus();
}

Zcad::ErrorStatus KxDbGeologyBoreholeViewColumnStyleElement::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  ZcDbDwgFiler* in = filer;
  // The components are looked at as soon as the base part is in. Six of them are the three of the
  // base plus border, label and hatch; the seventh appended below fills index 6, where
  // displayBackground looks.
  if (const Zcad::ErrorStatus es = KxDbGeologyBoreholeViewColumnStyle::dwgInFields(in); es != Zcad::eOk)
    return es;
  // Styles stored before the background existed gain it.
  if (m_arrDisplayStyles2d.length() == 6)
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(kElementBackgroundName), this, 1, 0));
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxgo::logdraw::readStyleVersion(in, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  if (version == 1) {
    // Stops before the layout if the flag cannot be read, so the layout and its bindings remain as
    // they were.
    if (in->readBoolean(&m_useClassGroundColor) != Zcad::eOk) return in->filerStatus();
    // The layout's values are bound again even after a broken read, so its
    // getters stay this style's.
    const Zcad::ErrorStatus es = m_layout.dwgInFields(in);
    bindLayout(&m_layout);
    if (es != Zcad::eOk) return es;
  }
  // Reached after a complete read and also for a version without a branch above, in which case the
  // flag and the layout keep their present values.
  return in->filerStatus();
}
