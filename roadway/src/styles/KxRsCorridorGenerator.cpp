/*
 * Connects label styles to the points, links and shapes of a corridor, so that a label can show
 * their codes, offsets, elevations, grades or areas. connectToLabelStyle() picks a table of values
 * and locations by the generator's type and registers it with three callbacks in the style's
 * feature data. The callbacks then answer from the static layout_data, which has to be filled for
 * the current element before a label is laid out. The location callback also leaves a flag there
 * that the direction callback reads, so location has to be asked first.
 */
#include "KxRsCorridorGenerator.h"

#include "KxCrHooks.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <mfc/Variant.h>

#include <cmath>

// One instance serves all generators, because the callbacks are plain function pointers and
// receive no generator. Two labels therefore cannot be laid out at the same time with different
// data.
KxRsCorridorGenerator::LayoutData KxRsCorridorGenerator::layout_data;

namespace {

// The caption is more than display text: layout_FeatureGetValue() recognises a value by comparing
// the name with the same literal. Changing a caption in a table alone leaves that value without a
// match.
struct CgValueRow {
  const wchar_t* caption;
  KxSt::ValueType kind;
};

const CgValueRow kCgPointValues[] = {
    {L"Текущий код точки", KxSt::kValueString},
    {L"Все коды точки", KxSt::kValueString},
    {L"Описание текущего кода точки", KxSt::kValueString},
    {L"Смещение точки элемента конструкции", KxSt::kValueDistance},
    {L"Направление смещения точки элемента конструкции", KxSt::kValueString},
    {L"Относительная отметка точки элемента конструкции", KxSt::kValueElevation},
    {L"Абсолютная отметка точки элемента конструкции", KxSt::kValueElevation},
};

// Start and end refer to linkStart and linkEnd of the layout data. Spelling counts here, as in
// "Описание текущего кода зена", which the callback repeats letter for letter.
const CgValueRow kCgLinkValues[] = {
    {L"Текущий код звена", KxSt::kValueString},
    {L"Все коды звена", KxSt::kValueString},
    {L"Описание текущего кода зена", KxSt::kValueString},
    {L"Длина звена", KxSt::kValueDistance},
    {L"Длина откоса звена", KxSt::kValueDistance},
    {L"Уклон", KxSt::kValueGrade},
    {L"Смещение начальной точки звена", KxSt::kValueDistance},
    {L"Направление смещения начальной точки звеня", KxSt::kValueString},
    {L"Относительная отметка начальной точки звена", KxSt::kValueElevation},
    {L"Абсолютная отметка начальной точки звена", KxSt::kValueElevation},
    {L"Смещение конечной точки звена", KxSt::kValueDistance},
    {L"Направление смещения конечной точки звеня", KxSt::kValueString},
    {L"Относительная отметка конечной точки звена", KxSt::kValueElevation},
    {L"Абсолютная отметка конечной точки звена", KxSt::kValueElevation},
    {L"Изменение отметки звена", KxSt::kValueElevation},
};

const CgValueRow kCgShapeValues[] = {
    {L"Текущий код фигуры", KxSt::kValueString},
    {L"Все коды фигуры", KxSt::kValueString},
    {L"Описание текущего кода фигуры", KxSt::kValueString},
    {L"Площадь фигуры", KxSt::kValueArea},
};

// The id is what layout_FeatureGetLocation() switches on, so a new row needs a case there.
struct CgLocationRow {
  const wchar_t* caption;
  unsigned long id;
};

// Ids 0, 1 and 2 lead to the same cases as the link ids 3, 6 and 9: the start location itself, and
// the top and bottom edge at its x.
const CgLocationRow kCgPointLocations[] = {
    {L"Положение метки", 0}, {L"Верхний край вида сечения", 1}, {L"Нижний край вида сечения", 2}};
const CgLocationRow kCgLinkLocations[] = {
    {L"Начало", 3},
    {L"Середина", 4},
    {L"Конец", 5},
    {L"Верхний край вида сечения - в начале", 6},
    {L"Верхний край вида сечения - посередине", 7},
    {L"Верхний край вида сечения - в конце", 8},
    {L"Нижний край вида сечения - в начале", 9},
    {L"Нижний край вида сечения - посередине", 10},
    {L"Нижний край вида сечения - в конце", 11}};
const CgLocationRow kCgShapeLocations[] = {{L"Положение метки", 0}};

// The generator's layout data and callbacks, handed over by its connect
// operations.
struct CgCallbacks {
  KxRsCorridorGenerator::LayoutData& data;
  int (*location)(unsigned long, ZcGePoint2d&, const KxRsLabelEntity*);
  int (*value)(const CString&, COleVariant&, const KxStValue*);
  int (*direction)(ZcGeVector2d&);
};

// The table sizes are deduced from the array arguments, so rows can be added without maintaining a
// count.
template <std::size_t NV, std::size_t NL>
void CgBind(KxDbLabelStyle* style, const CgCallbacks& callbacks, const CgValueRow (&values)[NV],
            const CgLocationRow (&locations)[NL]) {
  // Binding leaves the layout data alone: the section-view and edge flags
  // are set by the drawing and the location callback and stay set.
  // A null style (a label style id that did not open) binds nothing:
  // reaching its layout would dereference a null pointer and crash.
  if (style == nullptr) return;
  KxStFeatureData& data = style->layout().featureData();
  // Clearing first keeps a repeated connect, or one for another element type, from piling new rows
  // onto the old ones.
  data.removeAll();
  data.setFeatureGetLocationFunc(callbacks.location);
  data.setFeatureGetValueFunc(callbacks.value);
  data.setFeatureGetDirectionFunc(callbacks.direction);
  for (const CgValueRow& row : values) data.valueAppend(kxstDefaultValue(row.kind, row.caption, nullptr), 1, 0, 0);
  for (const CgLocationRow& row : locations) data.locationAppend(CString(row.caption), row.id, 0);
}

// Zero counts as right: 0.0 and 2.5 give "Право", -2.5 gives "Лево".
CString CgSide(double x) { return CString(x >= 0.0 ? L"Право" : L"Лево"); }

}  // namespace

KxRsCorridorGenerator::KxRsCorridorGenerator(ZcDbObject* owner) : KxRsLabelGenerator(owner) {}

KxRsCorridorGenerator::KxRsCorridorGenerator(const KxRsCorridorGenerator& other)
    : KxRsLabelGenerator(other), m_type(other.m_type) {}

KxRsCorridorGenerator& KxRsCorridorGenerator::operator=(const KxRsCorridorGenerator& other) {
  if (this == &other) return *this;
  KxRsLabelGenerator::operator=(other);
  m_type = other.m_type;
  return *this;
}

KxRsCorridorGenerator::~KxRsCorridorGenerator() = default;

KxRsCorridorGenerator::GeneratorType KxRsCorridorGenerator::generatorType() const {
  assertReadEnabled();
  return m_type;
}

// Type and style are set together because the type decides which values and locations the style is
// offered.
void KxRsCorridorGenerator::setGeneratorType(GeneratorType type, const ZcDbObjectId& labelStyleId) {
  assertWriteEnabled();
  m_type = type;
  setStyleId(labelStyleId);
}

// A type that matches none of the three cases binds nothing and leaves the style as it was. Such a
// value can arrive from a file, since dwgInFields() takes over the stored byte as it is.
void KxRsCorridorGenerator::connectToLabelStyle(KxDbLabelStyle* style) const {
  assertReadEnabled();
  switch (m_type) {
    case kGeneratorPoint: connectToLabelStylePoint(style); break;
    case kGeneratorLink: connectToLabelStyleLink(style); break;
    case kGeneratorShape: connectToLabelStyleShape(style); break;
    default: break;
  }
}

void KxRsCorridorGenerator::connectToLabelStylePoint(KxDbLabelStyle* style) {
  CgBind(style, {layout_data, &layout_FeatureGetLocation, &layout_FeatureGetValue, &layout_FeatureGetDirection},
         kCgPointValues, kCgPointLocations);
}
void KxRsCorridorGenerator::connectToLabelStyleLink(KxDbLabelStyle* style) {
  CgBind(style, {layout_data, &layout_FeatureGetLocation, &layout_FeatureGetValue, &layout_FeatureGetDirection},
         kCgLinkValues, kCgLinkLocations);
}
void KxRsCorridorGenerator::connectToLabelStyleShape(KxDbLabelStyle* style) {
  CgBind(style, {layout_data, &layout_FeatureGetLocation, &layout_FeatureGetValue, &layout_FeatureGetDirection},
         kCgShapeValues, kCgShapeLocations);
}
void KxRsCorridorGenerator::disconnectFromLabelStyle(KxDbLabelStyle* style) {
  // A null style would be dereferenced: nothing to disconnect.
  if (style != nullptr) style->disconnectFeatureData();
}

// Finds the value by its caption and stores it as text or number. Absolute elevations are
// elevationShift plus the relative one: shift 100 and relative -0.5 give 99.5. For a link from (1,
// 0) to (4, 4) the length is the horizontal 3 and the slope length 5. An unknown name leaves the
// value untouched and still returns 1.
int KxRsCorridorGenerator::layout_FeatureGetValue(const CString& name, COleVariant& value, const KxStValue*) {
  const LayoutData& d = layout_data;
  const ZcGePoint2d s = d.linkStart, t = d.linkEnd;
  auto text = [&](const CString& v) { value = COleVariant(v); };
  auto number = [&](double v) { value = COleVariant(v); };
  auto is = [&](const wchar_t* caption) { return name == caption; };
  if (is(L"Текущий код точки") || is(L"Текущий код звена") || is(L"Текущий код фигуры")) text(d.currentCode);
  else if (is(L"Все коды точки") || is(L"Все коды звена") || is(L"Все коды фигуры")) text(d.allCodes);
  else if (is(L"Описание текущего кода точки") || is(L"Описание текущего кода зена") ||
           is(L"Описание текущего кода фигуры"))
    text(d.currentDescription);
  else if (is(L"Смещение точки элемента конструкции")) number(d.offset);
  else if (is(L"Направление смещения точки элемента конструкции")) text(d.side);
  else if (is(L"Относительная отметка точки элемента конструкции")) number(d.relativeElevation);
  else if (is(L"Абсолютная отметка точки элемента конструкции")) number(d.elevationShift + d.relativeElevation);
  else if (is(L"Длина звена")) number(std::fabs(t.x - s.x));
  else if (is(L"Длина откоса звена")) number(s.distanceTo(t));
  else if (is(L"Уклон")) {
    // Both elevations are rounded before the division, and a vertical link gives 0 instead of
    // dividing by zero. The sign follows the direction of x: if rounding changes nothing, (2, 0)
    // to (4, -0.04) gives -0.02, while (-2, 0) to (-4, -0.04) gives +0.02.
    ZcDbDatabase* db = kxcr::workingDatabase();
    number(t.x == s.x ? 0.0
                      : (kxstRoundSectionGradeElevation(t.y, db) - kxstRoundSectionGradeElevation(s.y, db)) /
                            (t.x - s.x));
  } else if (is(L"Смещение начальной точки звена")) number(s.x);
  else if (is(L"Направление смещения начальной точки звеня")) text(CgSide(s.x));
  else if (is(L"Относительная отметка начальной точки звена")) number(s.y);
  else if (is(L"Абсолютная отметка начальной точки звена")) number(d.elevationShift + s.y);
  else if (is(L"Смещение конечной точки звена")) number(t.x);
  else if (is(L"Направление смещения конечной точки звеня")) text(CgSide(t.x));
  else if (is(L"Относительная отметка конечной точки звена")) number(t.y);
  else if (is(L"Абсолютная отметка конечной точки звена")) number(d.elevationShift + t.y);
  else if (is(L"Изменение отметки звена")) {
    // Subtracting rounded elevations makes the change agree with the rounded ends. With rounding
    // to two decimals, 1.004 and 1.006 would give 0.01, although the raw difference is 0.002.
    ZcDbDatabase* db = kxcr::workingDatabase();
    number(kxstRoundSectionElevation(t.y, db) - kxstRoundSectionElevation(s.y, db));
  } else if (is(L"Площадь фигуры"))
    number(d.area);
  return 1;
}

// Turns a location id into a point. Start, middle and end work everywhere; the edge ids take x
// from one of these and y from the top or bottom of the section view. For (0, 0) to (4, 2) with
// top 10, id 4 gives (2, 1) and id 7 gives (2, 10).
int KxRsCorridorGenerator::layout_FeatureGetLocation(unsigned long id, ZcGePoint2d& point, const KxRsLabelEntity*) {
  LayoutData& d = layout_data;
  const ZcGePoint2d st = d.startLocation, en = d.endLocation;
  const ZcGePoint2d mid((st.x + en.x) / 2.0, (st.y + en.y) / 2.0);
  switch (id) {
    case 0:
    case 3: point = st; return 1;
    case 4: point = mid; return 1;
    case 5: point = en; return 1;
    default: break;
  }
  // Without a section view there are no edges to use, so the point stays as the caller passed it
  // and the edge flag is not set.
  if (d.inSectionView == 0) return 1;
  switch (id) {
    case 1:
    case 6: point.set(st.x, d.topElevation); break;
    case 7: point.set(mid.x, d.topElevation); break;
    case 8: point.set(en.x, d.topElevation); break;
    case 2:
    case 9: point.set(st.x, d.bottomElevation); break;
    case 10: point.set(mid.x, d.bottomElevation); break;
    case 11: point.set(en.x, d.bottomElevation); break;
    default: return 1;
  }
  // Reached only by the edge ids, as an unknown id has already returned. The flag tells
  // layout_FeatureGetDirection() to answer with the horizontal.
  d.edgeLocationUsed = 1;
  return 1;
}

// A label at a view edge runs horizontally, however steep the element is; elsewhere it takes the
// element's own direction.
int KxRsCorridorGenerator::layout_FeatureGetDirection(ZcGeVector2d& direction) {
  direction = layout_data.edgeLocationUsed != 0 ? ZcGeVector2d(1.0, 0.0) : layout_data.direction;
  return 1;
}

Zcad::ErrorStatus KxRsCorridorGenerator::dwgOutFields(ZcDbDwgFiler* filer) const {
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgOutFields(filer); es != Zcad::eOk) return es;
  // This version number is separate from whatever the base class files, so the two records can
  // change independently.
  filer->writeUInt32(kCurrentVersionNumber);
  filer->writeUInt8(static_cast<std::uint8_t>(m_type));
  return filer->filerStatus();
}

Zcad::ErrorStatus KxRsCorridorGenerator::dwgInFields(ZcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (const Zcad::ErrorStatus es = KxRsLabelGenerator::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
    return es;
  std::uint8_t type = 0;
  // The byte goes through a local so that a failed read keeps the present type.
  if (filer->readUInt8(&type) == Zcad::eOk) m_type = static_cast<GeneratorType>(type);
  return filer->filerStatus();
}
