// The contents of the module's default label styles: one builder per label
// kind, each returning a new style (not in a database) whose layout holds
// the components of the kind in their fixed order. Sizes are drawing units
// at output scale 1 (the manager switches the layout's scale use on);
// angles are given in degrees and stored in radians.
#include "KxAgStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <toolkit/KxUtColor.h>

#include <memory>

namespace {

// Factor from degrees to radians: an angle of 90.0 given by a builder is stored as about 1.5708.
constexpr double kAgDefDegree = 3.14159265358979323846 / 180.0;
// The anchor name for components that hang on the labelled object itself. Other anchor names in
// these builders are names of components appended earlier to the same layout.
const wchar_t* const kAgDefObject = L"<ОБЪЕКТ>";
// Lies outside the output, precision and sign numbers passed here, so 0 stays usable as a real
// argument: the curve's radius asks for precision 0, which differs from leaving the precision
// alone.
constexpr int kAgDefUnset = -1000;

// The field of a new default value of the type and name, after the given
// output part, precision and sign (kAgDefUnset leaves one as it is).
CString AgDefField(KxSt::ValueType type, const wchar_t* name, int output = kAgDefUnset, int precision = kAgDefUnset,
                   int sign = kAgDefUnset) {
  // The value is a temporary: the pointer deletes it on each return, and just its format string
  // goes into the label.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  // Without a value the field is empty and the caller still builds its text, so a station label
  // would then hold its "ПК " prefix alone.
  if (value == nullptr) return CString();
  // The three settings exist on double values. For a value of another class the cast gives null,
  // the arguments are ignored and the field keeps its default format.
  if (auto* real = dynamic_cast<KxStValueDouble*>(value.get()); real != nullptr) {
    if (output != kAgDefUnset) real->setOutput(static_cast<KxSt::OutputType>(output));
    if (precision != kAgDefUnset) real->setPrecision(static_cast<KxSt::PrecisionType>(precision));
    if (sign != kAgDefUnset) real->setSign(static_cast<KxSt::SignType>(sign));
  }
  // Taken after the setters, since the string has to carry the output, precision and sign chosen
  // above.
  return value->formatString();
}

// A line from an anchor over a length at an angle; its end anchor is only
// recorded.
KxRsLabelEntityLine* AgDefLineByLength(const wchar_t* name, const wchar_t* startEntity, int startPoint, double length,
                                       double angleDegrees, const wchar_t* endEntity, int endPoint,
                                       const wchar_t* color) {
  // The caller receives a bare pointer; the builders pass it on to the layout's append and do not
  // delete it themselves.
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(startEntity));
  line->startPointAnchorPoint().setValue(startPoint);
  // With the flag at 0 the length and angle below determine the line's end, not the end anchor;
  // AgDefLineAnchored sets the flag to 1 for the opposite case.
  line->useEndPointAnchor().setValue(0);
  line->length().setValue(length);
  line->angle().setValue(angleDegrees * kAgDefDegree);
  line->endPointAnchorEntity().setValue(CString(endEntity));
  line->endPointAnchorPoint().setValue(endPoint);
  line->color().setValue(kxedStringToColor(CString(color)));
  return line;
}

// A line between two anchors, each shifted by its offsets.
KxRsLabelEntityLine* AgDefLineAnchored(const wchar_t* name, const wchar_t* entity, int point, double startX,
                                       double startY, double endX, double endY, const wchar_t* color,
                                       bool setXOffsets) {
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(entity));
  line->startPointAnchorPoint().setValue(point);
  // When the flag is false, startX and endX are ignored and the new line keeps the X offsets it
  // was constructed with.
  if (setXOffsets) line->startPointXOffset().setValue(startX);
  line->startPointYOffset().setValue(startY);
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(entity));
  line->endPointAnchorPoint().setValue(point);
  if (setXOffsets) line->endPointXOffset().setValue(endX);
  line->endPointYOffset().setValue(endY);
  line->color().setValue(kxedStringToColor(CString(color)));
  return line;
}

// Arguments of AgDefText, filled by position in braces, so reordering the fields would silently
// change the builders' meaning. The string pointers are borrowed and have to stay valid until
// AgDefText returns.
struct AgDefTextSpec {
  const wchar_t* name;
  const wchar_t* entity;
  int point;
  double height;
  // When false, angleDegrees is ignored and the text keeps the angle it was constructed with; this
  // differs from setting an angle of 0.0.
  bool setAngle;
  double angleDegrees;
  double offsetX, offsetY;
  int attachment;
  // Null leaves the colour of the new text as constructed.
  const wchar_t* color;
};

// Copies the strings into the new text component, so the spec may go out of scope afterwards. The
// contents come apart from the spec because they are usually joined from literals and fields.
KxRsLabelEntityText* AgDefText(const AgDefTextSpec& spec, const CString& contents) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(spec.name));
  text->anchorEntity().setValue(CString(spec.entity));
  text->anchorPoint().setValue(spec.point);
  text->contents().setValue(contents);
  text->height().setValue(spec.height);
  if (spec.setAngle) text->angle().setValue(spec.angleDegrees * kAgDefDegree);
  text->offsetX().setValue(spec.offsetX);
  text->offsetY().setValue(spec.offsetY);
  text->attachment().setValue(spec.attachment);
  if (spec.color != nullptr) text->color().setValue(kxedStringToColor(CString(spec.color)));
  return text;
}

// Both flags can just switch a feature on; false leaves the new style's own default rather than
// writing 0.
KxDbLabelStyle* AgDefNewStyle(const CString& name, bool draggable, bool curvedText) {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  if (draggable) style->draggedState().canBeDragged().setValue(1);
  if (curvedText) style->layout().setAllowCurvedText(1);
  return style;
}

// The station tick and station text shared by the station kinds.
KxDbLabelStyle* AgDefStationStyle(const CString& name, const CString& field, bool draggable, bool curvedText,
                                  bool tickDraggedVisible) {
  // The tick spans Y offsets 1.0 to -1.0 at point 10. The text uses the same point with Y offset
  // 1.5, which puts it 0.5 beyond the tick's end.
  KxDbLabelStyle* style = AgDefNewStyle(name, draggable, curvedText);
  KxRsLabelEntityLine* tick = AgDefLineAnchored(L"Риска", kAgDefObject, 10, 0.0, 1.0, 0.0, -1.0, L"7", false);
  // Set before the append, while the tick is still held by this function; false leaves the setting
  // as constructed.
  if (tickDraggedVisible) tick->draggedVisibility().setValue(1);
  style->layout().append(tick);
  style->layout().append(AgDefText({L"Пикет (Текст)", kAgDefObject, 10, 2.5, true, 0.0, 0.0, 1.5, 7, L"BYBLOCK"},
                                   CString(L"ПК ") + field));
  return style;
}

}  // namespace

// Differs from the start and end style in one argument: output part 10 is set on the station
// value, while precision and sign stay at their defaults.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleStation(const CString& name) {
  return AgDefStationStyle(name, AgDefField(KxSt::kValueStation, L"Значение пикета", 10), false, false, false);
}

// Not reached through buildDefaultLabelStyle. createAdditionalAlignmentLabelStyles calls it
// through a function pointer, so it must keep the signature that takes just the name.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleStartEnd(const CString& name) {
  return AgDefStationStyle(name, AgDefField(KxSt::kValueStation, L"Значение пикета"), false, false, false);
}

// A shelf 20 units long at angle 0 starts at the object's point 10; the text is anchored to the
// same point and shifted by 1 in both directions, clear of the shelf.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleHGP(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  style->layout().append(AgDefLineByLength(L"Полка", kAgDefObject, 10, 20.0, 0.0, kAgDefObject, 10, L"7"));
  style->layout().append(AgDefText({L"Пикет (Текст)", kAgDefObject, 10, 2.5, true, 0.0, 1.0, 1.0, 6, L"BYBLOCK"},
                                   AgDefField(KxSt::kValueStation, L"Значение пикета")));
  return style;
}

// The second line hangs on the first by its name: from point 2 of the 1.5 unit line it runs from Y
// offset 1.5 to -1.5, so it is 3 units long.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentCurve(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  style->layout().append(
      AgDefLineByLength(L"Вертикальная риска", kAgDefObject, 10, 1.5, 0.0, kAgDefObject, 10, L"7"));
  // The anchor name has to match the name of the line appended above letter for letter; renaming
  // one without the other breaks the link.
  style->layout().append(
      AgDefLineAnchored(L"Горизонтальная риска", L"Вертикальная риска", 2, 0.0, 1.5, 0.0, -1.5, L"7", true));
  return style;
}

// Like the tangent to curve case, but with a 1.0 unit base line and two parallel cross lines hung
// on its point 2.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleHGPCaseTangentSpiral(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  style->layout().append(
      AgDefLineByLength(L"Вертикальная риска", kAgDefObject, 10, 1.0, 0.0, kAgDefObject, 10, L"7"));
  style->layout().append(
      AgDefLineAnchored(L"Горизонтальная риска 1", L"Вертикальная риска", 2, 0.0, 1.5, 0.0, -1.5, L"7", true));
  // The X offset of 0.5 at both ends keeps this line parallel to the previous one, half a unit
  // away. X offsets take effect because the last argument is true.
  style->layout().append(
      AgDefLineAnchored(L"Горизонтальная риска 2", L"Вертикальная риска", 2, 0.5, 1.5, 0.5, -1.5, L"7", true));
  return style;
}

// The geometry point's shelf and text, moved to the object's point 20 and made draggable.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStylePI(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, false);
  style->layout().append(AgDefLineByLength(L"Полка", kAgDefObject, 20, 20.0, 0.0, kAgDefObject, 20, L"7"));
  style->layout().append(AgDefText({L"Пикет (Текст)", kAgDefObject, 20, 2.5, true, 0.0, 1.0, 1.0, 6, L"BYBLOCK"},
                                   AgDefField(KxSt::kValueStation, L"ВУ - Пикет")));
  return style;
}

// Shelf and text are both turned by 90 degrees, so the text runs along the 50 unit shelf; change
// the two angles together.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleEquation(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  style->layout().append(AgDefLineByLength(L"Полка", kAgDefObject, 30, 50.0, 90.0, kAgDefObject, 30, L"7"));
  style->layout().append(AgDefText({L"Пикет (Текст)", kAgDefObject, 30, 2.5, true, 90.0, 1.0, 1.0, 0, L"BYBLOCK"},
                                   CString(L"Резаный пикет: ") + AgDefField(KxSt::kValueDistance, L"Длина пикета")));
  return style;
}

KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleSO(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, false);
  // Station and offset share one text component, split by the line break, so they move together.
  const CString contents = CString(L"ПИКЕТ: ") + AgDefField(KxSt::kValueStation, L"Значение пикета") +
                           CString(L"\nСМЕЩЕНИЕ: ") + AgDefField(KxSt::kValueDistance, L"Значение смещения");
  style->layout().append(
      AgDefText({L"Пикет - Смещение (Текст)", kAgDefObject, 40, 2.5, false, 0.0, 1.0, 1.0, 7, L"7"}, contents));
  return style;
}

// Alone among the three station styles it can be dragged, allows curved text and keeps its tick
// visible in the dragged state.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStylePointOn(const CString& name) {
  return AgDefStationStyle(name, AgDefField(KxSt::kValueStation, L"Значение пикета"), true, true, true);
}

// Both texts hang on point 50, the direction at Y offset 1.0 and the length at -1.0, one on each
// side of the segment. The differing attachments belong to those sides and should change with
// them.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleTangent(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, false);
  style->layout().append(
      AgDefText({L"Направление (Текст)", kAgDefObject, 50, 2.5, true, 0.0, 0.0, 1.0, 7, L"BYBLOCK"},
                AgDefField(KxSt::kValueDirection, L"Направление")));
  style->layout().append(AgDefText({L"Длина (Текст)", kAgDefObject, 50, 2.5, true, 0.0, 0.0, -1.0, 1, L"BYBLOCK"},
                                   AgDefField(KxSt::kValueDistance, L"Длина")));
  return style;
}

// Neither text sets an angle, so the 0.0 in their specs is not used. The radius is given precision
// 0, while length and tangent keep their default precision; these three share sign setting 3.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleCurve(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, true);
  // Latin letters Y, P, K and T, as users' styles have them.
  style->layout().append(AgDefText(
      {L"Угол и радиус (Текст)", kAgDefObject, 50, 2.5, false, 0.0, 0.0, 1.0, 7, L"7"},
      CString(L"Y-") + AgDefField(KxSt::kValueAngle, L"Угол кривой") + CString(L" P-") +
          AgDefField(KxSt::kValueDistance, L"Радиус", kAgDefUnset, 0, 3)));
  style->layout().append(AgDefText(
      {L"Длина и тангенс (Текст)", kAgDefObject, 50, 2.5, false, 0.0, 0.0, -1.0, 1, L"7"},
      CString(L"K-") + AgDefField(KxSt::kValueDistance, L"Длина", kAgDefUnset, kAgDefUnset, 3) + CString(L" T-") +
          AgDefField(KxSt::kValueDistance, L"Тангенс", kAgDefUnset, kAgDefUnset, 3)));
  return style;
}

// The curve's upper text without its lower one: same point, offset and attachment, angle left
// unset, curved text allowed.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleSpiral(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, true);
  style->layout().append(AgDefText({L"Длина (Текст)", kAgDefObject, 50, 2.5, false, 0.0, 0.0, 1.0, 7, L"7"},
                                   CString(L"l-") + AgDefField(KxSt::kValueDistance, L"Длина")));
  return style;
}

// The components form a chain: the leader hangs on the object, the shelf on the leader's point 2
// and the text on the shelf's point 1. Moving the leader therefore carries the rest along.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleBreak(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, true, false);
  style->layout().append(AgDefLineByLength(L"Выноска", kAgDefObject, 50, 15.0, 0.0, kAgDefObject, 50, L"7"));
  style->layout().append(AgDefLineByLength(L"Полка", L"Выноска", 2, 30.0, -90.0, kAgDefObject, 50, L"7"));
  // Precision 4 is set for the angle; its output part and sign stay at their defaults.
  style->layout().append(AgDefText({L"Угол излома (Текст)", L"Полка", 1, 2.5, true, 0.0, 0.0, 1.0, 7, L"BYBLOCK"},
                                   CString(L"Y - ") + AgDefField(KxSt::kValueAngle, L"Угол поворота", kAgDefUnset, 4)));
  return style;
}

// Uses the same tick and text offsets as the station styles, with an elevation field in place of
// the station.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleProfileVGP(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  style->layout().append(AgDefLineAnchored(L"Риска", kAgDefObject, 10, 0.0, 1.0, 0.0, -1.0, L"7", false));
  style->layout().append(AgDefText({L"Отметка (Текст)", kAgDefObject, 10, 2.5, true, 0.0, 0.0, 1.5, 7, L"BYBLOCK"},
                                   CString(L"Отметка = ") + AgDefField(KxSt::kValueElevation, L"Отметка Профиля 1")));
  return style;
}

// Builds 28 components: two tick halves at the object's point 10, then 13 for each of the down and
// up groups. Within a group, shelves and texts hang on the group's leaders by name.
KxDbLabelStyle* KxAgStyleManager::createDefaultLabelStyleProfilePVI(const CString& name) {
  KxDbLabelStyle* style = AgDefNewStyle(name, false, false);
  KxRsLabelLayout& layout = style->layout();
  layout.orientationReference().setValue(2);
  const wchar_t* const color = L"6";
  // The angles 45 and -135 are opposite, so the two 1.5 unit halves form one straight stroke of 3
  // units through the point.
  layout.append(AgDefLineByLength(L"Засечка 1", kAgDefObject, 10, 1.5, 45.0, kAgDefObject, 10, color));
  layout.append(AgDefLineByLength(L"Засечка 2", kAgDefObject, 10, 1.5, -135.0, kAgDefObject, 10, color));
  for (int side = 0; side < 2; ++side) {
    // The prefix keeps the names of the two groups apart; without it the anchors of the up group
    // could not be told from those of the down group.
    const CString prefix(side == 0 ? L"Вниз - " : L"Вверх - ");
    const double turn = side == 0 ? 1.0 : -1.0;  // the down group's angles, mirrored for the up group
    auto named = [&prefix](const wchar_t* rest) { return prefix + CString(rest); };
    // The end anchor is the object's point 10 for each of these lines, though it is merely
    // recorded, since length and angle give the end.
    auto line = [&](const wchar_t* rest, const CString& start, int point, double length, double angle) {
      // A named local, because the pointer from GetString must stay valid during the call.
      const CString n = named(rest);
      layout.append(AgDefLineByLength(n.GetString(), start.GetString(), point, length, angle, kAgDefObject, 10,
                                      color));
    };
    auto text = [&](const wchar_t* rest, const CString& anchor, int point, bool setAngle, double angle, double dx, double dy,
                    int attachment, const CString& contents) {
      const CString n = named(rest);
      layout.append(AgDefText({n.GetString(), anchor.GetString(), point, 2.5, setAngle, angle, dx, dy, attachment, color},
                              contents));
    };
    const CString object(kAgDefObject);
    // These four must equal the names that the line calls below make from the same words, since
    // components find their anchors through them.
    const CString leader = named(L"Выноска");
    const CString inShelf = named(L"Входной уклон (Полка)");
    const CString outShelf = named(L"Выходной уклон (Полка)");
    const CString markLeader = named(L"Отметка (Выноска)");
    // Gives -90 degrees in the down group and 90 in the up group, with the rest of the group
    // hanging on this line's point 2.
    line(L"Выноска", object, 10, 200.0, -90.0 * turn);
    text(L"Кривая (Текст радиуса)", leader, 2, true, 180.0, -20.0, -1.0, 6,
         CString(L"Рв - ") + AgDefField(KxSt::kValueDistance, L"Радиус кривой", kAgDefUnset, 0));
    text(L"Кривая (Текст тангенса)", leader, 2, true, 180.0, -20.0, 1.0, 0,
         CString(L"Тв - ") + AgDefField(KxSt::kValueDistance, L"Тангенс", kAgDefUnset, 2, 3));
    // The entry shelf turns by -90 times turn and the exit shelf by 90 times turn, so they leave
    // the leader's end in opposite directions in both groups.
    line(L"Входной уклон (Полка)", leader, 2, 15.0, -90.0 * turn);
    text(L"Входной уклон (Текст уклона)", inShelf, 1, false, 0.0, 0.0, -1.0, 1,
         AgDefField(KxSt::kValueGrade, L"Входной уклон", kAgDefUnset, 1));
    text(L"Входной уклон (Текст длины)", inShelf, 1, false, 0.0, 0.0, 1.0, 7,
         AgDefField(KxSt::kValueDistance, L"Длина входного уклона", kAgDefUnset, 0));
    line(L"Выходной уклон (Полка)", leader, 2, 15.0, 90.0 * turn);
    // The sides are exchanged against the entry shelf: here the grade has Y offset 1.0 with
    // attachment 7 and the length -1.0 with attachment 1.
    text(L"Выходной уклон (Текст уклона)", outShelf, 1, false, 0.0, 0.0, 1.0, 7,
         AgDefField(KxSt::kValueGrade, L"Выходной уклон", kAgDefUnset, 1));
    text(L"Выходной уклон (Текст длины)", outShelf, 1, false, 0.0, 0.0, -1.0, 1,
         AgDefField(KxSt::kValueDistance, L"Длина выходного уклона", kAgDefUnset, 0));
    line(L"Отметка (Выноска)", leader, 2, 18.0, 0.0);
    // These two shelves and their 18 unit leader do not use turn, so their angles are the same in
    // both groups.
    line(L"Отметка (Полка влево)", markLeader, 2, 15.0, -90.0);
    line(L"Отметка (Полка вправо)", markLeader, 2, 15.0, 90.0);
    text(L"Отметка (Текст)", markLeader, 2, true, 90.0, 1.0, 0.0, 1,
         AgDefField(KxSt::kValueString, L"Название профиля") + CString(L" ") +
             AgDefField(KxSt::kValueElevation, L"Отметка точки перелома", kAgDefUnset, 2));
  }
  return style;
}

// The styles come back with contents and name but without type string, scale use or creation
// stamp; createDefaultLabelStyle adds those.
KxDbLabelStyle* KxAgStyleManager::buildDefaultLabelStyle(KxAg::StyleType type, const CString& name) {
  switch (type) {
    case KxAg::kStyleLabelStation: return createDefaultLabelStyleStation(name);
    case KxAg::kStyleLabelHGP: return createDefaultLabelStyleHGP(name);
    case KxAg::kStyleLabelPI: return createDefaultLabelStylePI(name);
    case KxAg::kStyleLabelEquation: return createDefaultLabelStyleEquation(name);
    case KxAg::kStyleLabelProfileVGP: return createDefaultLabelStyleProfileVGP(name);
    case KxAg::kStyleLabelProfilePVI: return createDefaultLabelStyleProfilePVI(name);
    case KxAg::kStyleLabelSO: return createDefaultLabelStyleSO(name);
    case KxAg::kStyleLabelPointOn: return createDefaultLabelStylePointOn(name);
    case KxAg::kStyleLabelTangent: return createDefaultLabelStyleTangent(name);
    case KxAg::kStyleLabelCurve: return createDefaultLabelStyleCurve(name);
    case KxAg::kStyleLabelSpiral: return createDefaultLabelStyleSpiral(name);
    case KxAg::kStyleLabelBreak: return createDefaultLabelStyleBreak(name);
    // Kinds that are not single labels, such as the label set and the folders, end here, and
    // createDefaultLabelStyle passes the null on.
    default: return nullptr;
  }
}
