// Generated labels of a geological section: one label per borehole, sample,
// aquifer observation or element interval of the source data's boreholes.
#include "KxRsGeologySectionGenerator.h"

#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxGoBaseStations.h"
#include "KxGoFiling.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxDbBaseView.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>
#include <win/DateFormat.h>

#include <ctime>

namespace {

using SgGen = KxRsGeologySectionGenerator;

// The name is both the caption of the value in the label style and the key by which
// layout_FeatureGetValue finds it. The two spellings must agree letter for letter.
struct SgValueDef {
  KxSt::ValueType type;
  const wchar_t* name;
};

// Describes to a label style which values and anchor points it may use. The numbers themselves are
// not stored here: the style asks for them through the three callbacks while a label is being
// drawn.
void SgFill(KxDbLabelStyle* style, std::initializer_list<SgValueDef> values,
            std::initializer_list<std::pair<const wchar_t*, unsigned long>> locations) {
  KxStFeatureData& data = style->featureData();
  // Clears what an earlier connection left behind, so connecting the same style again does not
  // pile up duplicate values and locations.
  data.removeAll();
  // The callbacks are static and receive no generator, so they take their data from the shared
  // labelValues.
  data.setFeatureGetLocationFunc(&SgGen::layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&SgGen::layout_FeatureGetValue);
  data.setFeatureGetDirectionFunc(&SgGen::layout_FeatureGetDirection);
  for (const SgValueDef& v : values) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  for (const auto& [caption, code] : locations) data.locationAppend(CString(caption), code, 0);
}

// One value set serves all element label kinds, whether the label sits at the top, at the bottom
// or in a column.
constexpr SgValueDef kSgElementValues[] = {
    {KxSt::kValueString, L"Номер ИГЭ"},
    {KxSt::kValueString, L"Описание ИГЭ"},
    {KxSt::kValueDouble, L"Мощность ИГЭ"},
    {KxSt::kValueElevation, L"Абсолютная отметка подошвы ИГЭ"},
    {KxSt::kValueElevation, L"Абсолютная отметка коровли ИГЭ"},
    {KxSt::kValueElevation, L"Относительная отметка подошвы ИГЭ"},
    {KxSt::kValueElevation, L"Относительная отметка коровли ИГЭ"},
};

// Converts a station and an elevation to drawing coordinates through the view and drops z, as the
// label points are flat.
ZcGePoint2d SgAt(KxDbBaseView* view, double station, double elevation) {
  const ZcGePoint3d p = view->transToAcadForGeology(ZcGePoint2d(station, elevation));
  return ZcGePoint2d(p.x, p.y);
}

}  // namespace

// One set of values shared by all generators. The generate methods write it and the layout
// callbacks read it, so each label has to be drawn before the values of the next one are filled
// in.
SgGen::LabelValues& SgGen::labelValues() {
  static LabelValues values;
  return values;
}

SgGen::KxRsGeologySectionGenerator(ZcDbObject* owner) : KxRsObject(owner) {}
SgGen::KxRsGeologySectionGenerator(const KxRsGeologySectionGenerator& other) = default;
SgGen& SgGen::operator=(const KxRsGeologySectionGenerator& other) {
  if (this == &other) return *this;
  KxRsObject::operator=(other);
  m_type = other.m_type;
  m_labelStyle = other.m_labelStyle;
  return *this;
}
SgGen::~KxRsGeologySectionGenerator() = default;

SgGen::GeneratorType SgGen::generatorType() const {
  assertReadEnabled();
  return m_type;
}

// Sets the kind and its label style under one write check, so the pair changes together.
void SgGen::setGeneratorType(GeneratorType type, const ZcDbObjectId& labelStyle) {
  assertWriteEnabled();
  m_type = type;
  m_labelStyle = labelStyle;
}

ZcDbObjectId SgGen::labelStyle() const {
  assertReadEnabled();
  return m_labelStyle;
}

void SgGen::setLabelStyle(const ZcDbObjectId& id) {
  assertWriteEnabled();
  m_labelStyle = id;
}

// Gives the date in the user's short format when the calendar can take it, and otherwise as plain
// day.month.year digits.
CString SgGen::dateText(int year, int month, int day) {
  // Through the calendar time at local midnight and back, as the host does.
  std::tm fields{};
  // The tm structure counts years from 1900 and months from 0, so March 2021 is stored as 121 and
  // 2.
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  // A negative value lets mktime work out for itself whether daylight saving time applies on that
  // day.
  fields.tm_isdst = -1;
  // Keeps zero or wild fields away from mktime, which would roll them over into some other date.
  // Only the day's upper limit of 31 is tested, so 30 February 2023 still passes and comes out as
  // 2 March 2023.
  const bool calendar = year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
  const std::time_t time = calendar ? std::mktime(&fields) : static_cast<std::time_t>(-1);
  std::tm local{};
  // The value -1 marks both a date refused above and a failure of mktime, and either one leads to
  // the plain format below.
  if (time != static_cast<std::time_t>(-1) && localtime_r(&time, &local) != nullptr) {
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(local.tm_year + 1900);
    date.wMonth = static_cast<WORD>(local.tm_mon + 1);
    date.wDay = static_cast<WORD>(local.tm_mday);
    wchar_t buffer[1024];
    // A result of zero means that formatting failed, and control falls through to the plain text.
    if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, buffer, 1024) > 0) return CString(buffer);
  }
  CString text;
  // An unset date of all zeros becomes 00.00.0, and 5 March 1890 becomes 05.03.1890.
  text.Format(L"%02d.%02d.%d", day, month, year);
  return text;
}

// Offers the style the value set that fits the kind of label. Every kind not named here, the
// element kinds included, gets the element set.
void SgGen::connectToLabelStyle(KxDbLabelStyle* style) {
  switch (m_type) {
    case kBorehole: connectToLabelStyleBorehole(style); break;
    case kProbe: connectToLabelStyleProbe(style); break;
    case kAquifer: connectToLabelStyleAquifer(style); break;
    default: connectToLabelStyleElement(style); break;
  }
}

// The location code 80 is the one layout_FeatureGetLocation answers with the borehole point. Codes
// and value names here have to stay in step with both callbacks.
void SgGen::connectToLabelStyleBorehole(KxDbLabelStyle* style) {
  SgFill(style,
         {{KxSt::kValueString, L"Название"},
          {KxSt::kValueCoordinate, L"Координата X"},
          {KxSt::kValueCoordinate, L"Координата Y"},
          {KxSt::kValueElevation, L"Отметка лотка"},
          {KxSt::kValueDistance, L"Глубина"},
          {KxSt::kValueString, L"Дата начала работ"},
          {KxSt::kValueString, L"Дата окончание работ"}},
         {{L"Точка на выработке", 80}});
}

// Samples are anchored by code 60. Their number is declared an integer, and layout_FeatureGetValue
// accordingly hands it over as an int and not as a double.
void SgGen::connectToLabelStyleProbe(KxDbLabelStyle* style) {
  SgFill(style,
         {{KxSt::kValueElevation, L"Абсолютная отметка пробы"},
          {KxSt::kValueElevation, L"Относительная отметка пробы"},
          {KxSt::kValueInteger, L"Номер"}},
         {{L"Точка на выработке", 60}});
}

void SgGen::connectToLabelStyleAquifer(KxDbLabelStyle* style) {
  SgFill(style,
         {{KxSt::kValueElevation, L"Абсолютная отметка горизонта"},
          {KxSt::kValueElevation, L"Отметка относительно устья"},
          {KxSt::kValueElevation, L"Глубина горизонта"},
          {KxSt::kValueString, L"Дата определения"}},
         {{L"Точка на выработке", 70}});
}

// The entries are listed singly because SgFill takes an initializer list, which cannot be made
// from an array.
void SgGen::connectToLabelStyleElement(KxDbLabelStyle* style) {
  SgFill(style,
         {kSgElementValues[0], kSgElementValues[1], kSgElementValues[2], kSgElementValues[3], kSgElementValues[4],
          kSgElementValues[5], kSgElementValues[6]},
         {{L"Местоположение элемента", 90}, {L"Местоположение выноски элемента", 91}});
}

void SgGen::disconnectFromLabelStyle(KxDbLabelStyle* style) { style->disconnectFeatureData(); }

// Called back while a label is laid out. It returns the point that the running generate method
// stored just before drawing.
int SgGen::layout_FeatureGetLocation(unsigned long code, ZcGePoint2d& point, const KxRsLabelEntity*) {
  const LabelValues& v = labelValues();
  // Without a section there is nothing being labelled, so no location is given.
  if (v.section == nullptr) return 0;
  switch (code) {
    case 80: point = v.boreholePoint; break;
    case 60: point = v.probePoint; break;
    case 70: point = v.aquiferPoint; break;
    case 90: point = v.elementPoint; break;
    default: break;
  }
  // A point with both coordinates equal to the no-value mark counts as not set and is reported as
  // 0.
  return point.isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)) ? 0 : 1;
}

// Finds the value by its exact name: the texts first, then the sample number, then the
// floating-point numbers.
int SgGen::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const LabelValues& v = labelValues();
  if (v.section == nullptr) return 0;
  // Holds pointers to the shared strings, so only the text that matches is copied into the
  // variant.
  const std::pair<const wchar_t*, const CString*> texts[] = {
      {L"Название", &v.boreholeName},         {L"Дата начала работ", &v.startDate},
      {L"Дата окончание работ", &v.endDate},  {L"Дата определения", &v.aquiferDate},
      {L"Номер ИГЭ", &v.elementName},         {L"Описание ИГЭ", &v.elementDescription}};
  for (const auto& [key, text] : texts)
    if (name.Compare(key) == 0) {
      value = COleVariant(*text);
      return 1;
    }
  if (name.Compare(L"Номер") == 0) {
    value = COleVariant(static_cast<int>(v.probeNumber));
    return 1;
  }
  // Built anew on every call, so the numbers are those of the label being drawn at that moment.
  const std::pair<const wchar_t*, double> numbers[] = {
      {L"Координата X", v.boreholeX},
      {L"Координата Y", v.boreholeY},
      {L"Отметка лотка", v.boreholeTop},
      {L"Глубина", v.boreholeDepth},
      {L"Абсолютная отметка пробы", v.probeAbsolute},
      {L"Относительная отметка пробы", v.probeRelative},
      {L"Абсолютная отметка горизонта", v.aquiferAbsolute},
      {L"Отметка относительно устья", v.aquiferRelative},
      {L"Глубина горизонта", v.aquiferDepth},
      {L"Абсолютная отметка коровли ИГЭ", v.elementTopAbsolute},
      {L"Абсолютная отметка подошвы ИГЭ", v.elementBottomAbsolute},
      {L"Относительная отметка коровли ИГЭ", v.elementTopRelative},
      {L"Относительная отметка подошвы ИГЭ", v.elementBottomRelative},
      {L"Мощность ИГЭ", v.elementThickness}};
  for (const auto& [key, number] : numbers)
    if (name.Compare(key) == 0) {
      value = COleVariant(number);
      return 1;
    }
  return 1;
}

int SgGen::layout_FeatureGetDirection(ZcGeVector2d&) { return 1; }

namespace {

// What the labels of one call are drawn with: the open label style and the
// one temporary label item.
struct SgDrawing {
  // Neither pointer is owned. Both refer to objects that generateLabels keeps alive for the length
  // of one call.
  KxDbLabelStyle* style = nullptr;
  KxRsLabel* item = nullptr;
};

SgDrawing& SgCurrent() {
  static SgDrawing drawing;
  return drawing;
}

void SgDrawOne(ZcGiWorldDraw* draw, KxDbGeologySection* section) {
  const SgDrawing& d = SgCurrent();
  // Outside a generateLabels call both pointers are normally null, and then nothing is drawn.
  if (d.style != nullptr && d.item != nullptr) d.item->drawLabel(draw, d.style, section);
}

// Calls `each(borehole, station, sectionTop)` for every borehole of the
// section's source data that opens; null ids and boreholes that do not
// open are skipped, and nothing is done without source data.
template <typename Each>
void SgEachBorehole(KxDbGeologySection* section, Each each) {
  // The source comes back open and is closed at the end of the loop, so `each` must neither close
  // it nor leave by an exception. The same goes for the borehole.
  KxDbGeologyExtendedData* source = section->extendedData();
  if (source == nullptr) return;
  // Built from the open source once for all boreholes. Its positions are asked for by the source
  // index, which is why i keeps counting over skipped boreholes.
  const KxGoBaseStations stations(source);
  for (int i = 0; i < source->boreholeCount(); ++i) {
    KxDbGeologyBorehole* borehole = nullptr;
    const ZcDbObjectId id = source->boreholeId(i);
    if (id.isNull() || zcdbOpenObject(borehole, id, ZcDb::kForRead) != Zcad::eOk) continue;
    const ZcGePoint3d plan = stations.boreholePosition(i, 1);
    // The station is the x part of the offset found for the borehole's plan position; the second
    // part is not used.
    const double s = stations.stationOffset(ZcGePoint2d(plan.x, plan.y)).x;
    const double t = stations.boreholePosition(i, 0).z;
    each(borehole, s, t);
    borehole->close();
  }
  source->close();
}

// The values of one element interval of a borehole (top and bottom drawing
// points in `top` and `bottom`).
void SgIntervalValues(KxDbBaseView* view, const KxDbGeologyBorehole* borehole,
                      const KxRsGeologyBoreholeElement* interval, double s, double t, ZcGePoint2d& top,
                      ZcGePoint2d& bottom) {
  // Takes a mouth elevation of 100, an upper elevation of 98, a thickness of 3, a relative bottom
  // of -5 and a section top t of 101. The points are then drawn at 99 and 96, while the labels say
  // 98 and 95 absolute, -2 and -5 relative. The drawing follows t, the texts follow the borehole.
  SgGen::LabelValues& v = SgGen::labelValues();
  const double m = borehole->elevation();
  const double ua = interval->elevationUpperAbsolute(), h = interval->power();
  const double br = interval->elevationBottomRelative();
  top = SgAt(view, s, t - (m - ua));
  bottom = SgAt(view, s, t + br);
  v.elementTopAbsolute = ua;
  v.elementBottomAbsolute = ua - h;
  v.elementTopRelative = -(m - ua);
  v.elementBottomRelative = br;
  v.elementThickness = h;
  // Emptied first, so an interval whose element does not open shows blank texts and not those of
  // the interval before it.
  v.elementName.Empty();
  v.elementDescription.Empty();
  KxDbGeologyElement* element = nullptr;
  if (zcdbOpenObject(element, interval->elementId(), ZcDb::kForRead) == Zcad::eOk) {
    v.elementName = element->name();
    v.elementDescription = element->description();
    element->close();
  }
}

// Calls `each(top, bottom)` for every element interval of the boreholes
// that SgEachBorehole visits, after the interval's label values are set
// (top and bottom: the interval's drawing points).
template <typename Each>
void SgEachInterval(KxDbGeologySection* section, KxDbBaseView* view, Each each) {
  // The values are set before `each` runs, so the callback only has to choose an anchor point and
  // draw.
  SgEachBorehole(section, [&](KxDbGeologyBorehole* borehole, double s, double t) {
    for (int k = 0; k < borehole->elementCount(); ++k) {
      const KxRsGeologyBoreholeElement* interval = borehole->elementAt(k);
      ZcGePoint2d top, bottom;
      SgIntervalValues(view, borehole, interval, s, t, top, bottom);
      each(top, bottom);
    }
  });
}

}  // namespace

// Opens the label style, connects it, sets up the shared drawing state and runs the method for its
// kind. After the style has opened, each way out closes it again.
void SgGen::generateLabels(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  // The layout callbacks answer nothing while the section is null, so it has to be set before
  // anything is drawn.
  labelValues().section = section;
  assertReadEnabled();
  // The kind is read from a drawing as a bare byte, so a value beyond the known kinds is possible
  // and draws nothing.
  if (m_type > kElementRight) return;
  KxDbLabelStyle* style = nullptr;
  if (zcdbOpenObject(style, m_labelStyle, ZcDb::kForRead) != Zcad::eOk) return;
  // A hidden style ends the work before any borehole is opened, but it is already open itself and
  // must be closed.
  if (style->visibility().value() == 0) {
    style->close();
    return;
  }
  connectToLabelStyle(style);
  KxRsLabel item;
  SgDrawing& current = SgCurrent();
  // Remembers the state of a call that may be in progress further out, so a nested call puts it
  // back when it ends.
  const SgDrawing outer = current;
  current.style = style;
  // One label item on the stack is reused for all labels of this call.
  current.item = &item;
  switch (m_type) {
    case kBorehole: generateLabelBorehole(draw, section, view); break;
    case kProbe: generateLabelProbe(draw, section, view); break;
    case kAquifer: generateLabelAquifer(draw, section, view); break;
    case kElementUpper: generateLabelElementUpper(draw, section, view); break;
    case kElementBottom: generateLabelElementBottom(draw, section, view); break;
    default: generateLabelElement(draw, section, view); break;
  }
  // Has to happen before the method returns, or the shared state would keep a pointer to a stack
  // item that no longer exists.
  current = outer;
  // Undoes the connection while the style is still open, so the callbacks do not stay attached to
  // it between drawings.
  style->disconnectFeatureData();
  style->close();
}

void SgGen::generateLabelBorehole(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  LabelValues& v = labelValues();
  SgEachBorehole(section, [&](KxDbGeologyBorehole* borehole, double s, double t) {
    // The anchor is the mouth of the borehole on the section, at its station and section top.
    v.boreholePoint = SgAt(view, s, t);
    v.boreholeName = borehole->name();
    const ZcGePoint3d mouth = borehole->position();
    v.boreholeX = mouth.x;
    v.boreholeY = mouth.y;
    // The top elevation comes from the section's base stations, whereas X and Y are taken from the
    // borehole's own position.
    v.boreholeTop = t;
    v.boreholeDepth = borehole->depth();
    const ZcDbDate start = borehole->startDate(), end = borehole->endDate();
    v.startDate = dateText(start.year(), start.month(), start.day());
    v.endDate = dateText(end.year(), end.month(), end.day());
    SgDrawOne(draw, section);
  });
}

void SgGen::generateLabelProbe(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  LabelValues& v = labelValues();
  SgEachBorehole(section, [&](KxDbGeologyBorehole* borehole, double s, double t) {
    for (int k = 0; k < borehole->probeCount(); ++k) {
      const KxRsGeologyBoreholeProbe* probe = borehole->probeAt(k);
      const double d = probe->depth();
      v.probePoint = SgAt(view, s, t - d);
      v.probeAbsolute = t - d;
      v.probeRelative = -d;
      v.probeNumber = static_cast<std::int32_t>(probe->number());
      SgDrawOne(draw, section);
    }
  });
}

void SgGen::generateLabelAquifer(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  LabelValues& v = labelValues();
  SgEachBorehole(section, [&](KxDbGeologyBorehole* borehole, double s, double t) {
    for (int k = 0; k < borehole->aquiferCount(); ++k) {
      const KxRsGeologyBoreholeAquifer* aquifer = borehole->aquiferAt(k);
      const double d = aquifer->depth();
      v.aquiferPoint = SgAt(view, s, t - d);
      v.aquiferAbsolute = t - d;
      v.aquiferRelative = -d;
      // The same distance is offered twice with opposite signs: a depth of 4 gives 4 here and -4
      // as the elevation relative to the mouth.
      v.aquiferDepth = d;
      v.aquiferDate = aquifer->detectionDateString();
      SgDrawOne(draw, section);
    }
  });
}

void SgGen::generateLabelElementUpper(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  SgEachInterval(section, view, [&](const ZcGePoint2d& top, const ZcGePoint2d&) {
    // The other values are already in place from SgEachInterval; only the anchor differs between
    // the upper, bottom and column labels.
    labelValues().elementPoint = top;
    SgDrawOne(draw, section);
  });
}

void SgGen::generateLabelElementBottom(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  SgEachInterval(section, view, [&](const ZcGePoint2d&, const ZcGePoint2d& bottom) {
    labelValues().elementPoint = bottom;
    SgDrawOne(draw, section);
  });
}

// Places element labels in the middle of the left or right column. The layout is worked out once,
// before the loop, because it is the same for all boreholes.
void SgGen::generateLabelElement(ZcGiWorldDraw* draw, KxDbGeologySection* section, KxDbBaseView* view) {
  // The columns as the section drawing lays them out beside the axis.
  double wl = 0, wr = 0, wc = 0;
  bool leftShown = false, rightShown = false;
  // Without a style the widths stay 0 and no label is drawn. The style comes back open and is
  // closed as soon as its values are taken.
  if (KxDbGeologySectionStyle* own = section->style()) {
    const double hs = view->scaleHorizontal();
    wl = own->leftElementColumnWidth() * hs;
    wr = own->rightElementColumnWidth() * hs;
    // The consistency column takes up room only when it is visible. Hidden, its width stays 0 and
    // the side columns move in to the axis.
    if (KxRsDisplayStyle* c = own->displayBoreholeConsistencyElementColumn(draw); c != nullptr && c->visible())
      wc = own->consistencyColumnWidth() * hs;
    KxRsDisplayStyle* left = own->displayBoreholeLeftElementColumn(draw);
    KxRsDisplayStyle* right = own->displayBoreholeRightElementColumn(draw);
    leftShown = left != nullptr && left->visible() != 0;
    rightShown = right != nullptr && right->visible() != 0;
    own->close();
  }
  const bool rightColumn = m_type == kElementRight;
  SgEachInterval(section, view, [&](const ZcGePoint2d& top, const ZcGePoint2d& bottom) {
    // Half way between the top and the bottom of the interval: 98 and 94 give 96.
    const double y = top.y - (top.y - bottom.y) * 0.5;
    // A label is drawn only where its column exists, that is, when the column has a positive width
    // and its component is visible.
    if (rightColumn && wr > 0 && rightShown) {
      labelValues().elementPoint = ZcGePoint2d(top.x + wc * 0.5 + wr * 0.5, y);
      SgDrawOne(draw, section);
    } else if (!rightColumn && wl > 0 && leftShown) {
      // The consistency column is centred on the axis and the left column adjoins it. With widths
      // of 10 and 20 the left column runs from 25 to 5 left of the axis, so its label sits 15 to
      // the left. The right side mirrors this.
      labelValues().elementPoint = ZcGePoint2d(top.x - wl * 0.5 - wc * 0.5, y);
      SgDrawOne(draw, section);
    }
  });
}

Zcad::ErrorStatus SgGen::dwgOutFields(ZcDbDwgFiler* filer) const {
  assertReadEnabled();
  // The version goes first, then the kind as a single byte, then the style id. dwgInFields relies
  // on this order.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(m_type);
  filer->writeHardPointerId(ZcDbHardPointerId(m_labelStyle));
  return filer->filerStatus();
}

Zcad::ErrorStatus SgGen::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  // A record from a newer version is refused and its error returned, leaving the kind and the
  // style as they were.
  if (const Zcad::ErrorStatus es =
          kxob::dwgInVersion(filer, kCurrentVersionNumber, version, kxob::NewerVersion::kRefuse);
      es != Zcad::eOk)
    return es;
  // The kind and style id are read for version 1 only; with another accepted version the members
  // keep their present values.
  if (version != 1) return filer->filerStatus();
  // Read through a byte, matching the width written, and then converted to the enumeration. Values
  // outside it are caught later, in generateLabels.
  std::uint8_t type = m_type;
  filer->readUInt8(&type);
  m_type = static_cast<GeneratorType>(type);
  ZcDbHardPointerId style(m_labelStyle);
  filer->readHardPointerId(&style);
  m_labelStyle = style;
  return filer->filerStatus();
}
