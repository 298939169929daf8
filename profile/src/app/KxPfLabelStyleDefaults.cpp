// The contents of the module's nine default label styles: labels drawn
// along a profile (station, PVI, tangent, vertical curve, horizontal and
// vertical geometry points, station data) and labels placed in a profile
// view (station-elevation, two points). Each maker returns a new style (not
// in a database) whose layout holds the kind's components in their fixed
// order; angles are given in degrees and stored in radians.
#include "KxPfStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtColor.h>

#include <memory>

namespace {

// Used as an anchor entity, this stands for the labelled object itself; other anchor entities are
// names of components in the same layout.
const wchar_t* const kPfDefObject = L"<ОБЪЕКТ>";

// The field of a default value object of the kind and name.
CString PfDefField(KxSt::ValueType type, const wchar_t* name) {
  // The value object is needed just for its format string and is freed on return. If there is
  // none, the field is empty and the label keeps only its fixed prefix.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// A line between two anchors of the labelled object (or of components).
KxRsLabelEntityLine* PfDefLine(const wchar_t* name, const wchar_t* startEntity, int startPoint,
                               const wchar_t* endEntity, int endPoint, const wchar_t* color) {
  // The line is returned as a raw pointer for the caller to append to a layout.
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(startEntity));
  line->startPointAnchorPoint().setValue(startPoint);
  // With the end anchor in use, the second anchor sets where the line ends, not a length and an
  // angle.
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(endEntity));
  line->endPointAnchorPoint().setValue(endPoint);
  // A null color leaves the component's own default in place, as the lines of the curve label do.
  if (color != nullptr) line->color().setValue(kxedStringToColor(CString(color)));
  return line;
}

// A line from an anchor over a length at an angle; its end anchor (the
// labelled object's PVI point) is recorded only.
KxRsLabelEntityLine* PfDefLeader(const wchar_t* name, const wchar_t* startEntity, int startPoint, double length,
                                 double angleDegrees, const wchar_t* color) {
  KxRsLabelEntityLine* line = PfDefLine(name, startEntity, startPoint, kPfDefObject, 10, color);
  // Undoes what PfDefLine switched on, so the length and angle set next decide where the line
  // ends.
  line->useEndPointAnchor().setValue(0);
  line->length().setValue(length);
  // For example, 90 degrees is stored as about 1.5708.
  line->angle().setValue(kxutDegToRad(angleDegrees));
  return line;
}

// Filled by position in the makers below, so the order of the fields matters: adjacent numbers
// would change places without a compile error.
struct PfDefTextSpec {
  const wchar_t* name;
  const wchar_t* entity;
  int point;
  double height;
  // When false, angleDegrees is ignored and the component keeps its default angle; true with 0.0
  // sets a zero explicitly.
  bool setAngle;
  double angleDegrees;
  double offsetX, offsetY;
  int attachment;
  // Converted without a null test, unlike the color of a line, so each spec here names one.
  const wchar_t* color;
};

KxRsLabelEntityText* PfDefText(const PfDefTextSpec& spec, const CString& contents) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(spec.name));
  text->anchorEntity().setValue(CString(spec.entity));
  text->anchorPoint().setValue(spec.point);
  text->contents().setValue(contents);
  text->height().setValue(spec.height);
  if (spec.setAngle) text->angle().setValue(kxutDegToRad(spec.angleDegrees));
  text->offsetX().setValue(spec.offsetX);
  text->offsetY().setValue(spec.offsetY);
  text->attachment().setValue(spec.attachment);
  text->color().setValue(kxedStringToColor(CString(spec.color)));
  return text;
}

// The caller receives ownership of the new style.
KxDbLabelStyle* PfDefNewStyle(const CString& name) {
  auto* style = new KxDbLabelStyle();
  style->setName(name);
  return style;
}

// The station text shared by the station and horizontal-geometry kinds.
KxDbLabelStyle* PfDefStationText(const CString& name, int code) {
  // The two kinds differ only in the anchor point code of the labelled object: 20 for stations,
  // 160 for horizontal geometry points.
  KxDbLabelStyle* style = PfDefNewStyle(name);
  style->layout().append(PfDefText({L"Пикет (Текст)", kPfDefObject, code, 2.5, true, 90.0, 0.0, 0.75, 3, L"BYBLOCK"},
                                   PfDefField(KxSt::kValueStation, L"Значение пикета")));
  return style;
}

}  // namespace

KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleStation(const CString& name) {
  return PfDefStationText(name, 20);
}

// Builds a chain in which each part hangs on an earlier one by name: the main leader, the
// elevation branch with its text, then the station branch with its text. Renaming a component
// means changing the anchors that mention it.
KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStylePVI(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  KxRsLabelLayout& layout = style->layout();
  layout.append(PfDefLine(L"Отрезок к низу окна", kPfDefObject, 10, kPfDefObject, 13, L"BYLAYER"));
  layout.append(PfDefLeader(L"Выноска", kPfDefObject, 10, 30.0, 90.0, L"6"));
  // Starts at point 2 of the main leader; the shelf below starts at point 0 of this line.
  layout.append(PfDefLeader(L"Отметка (Выноска)", L"Выноска", 2, 4.0, 0.0, L"1"));
  layout.append(PfDefLeader(L"Отметка (Полка)", L"Отметка (Выноска)", 0, 20.0, -90.0, L"1"));
  // Sets no angle of its own, so the component's default applies.
  layout.append(PfDefText({L"Отметка (Текст)", L"Отметка (Полка)", 0, 2.5, false, 0.0, 1.0, 1.0, 6, L"7"},
                          CString(L"H = ") + PfDefField(KxSt::kValueElevation, L"Отметка точки перелома")));
  // Hangs on the elevation leader and not on the main one, so moving the elevation branch moves
  // the station branch with it.
  layout.append(PfDefLeader(L"Пикет (Выноска)", L"Отметка (Выноска)", 2, 4.0, 0.0, L"5"));
  layout.append(PfDefLeader(L"Пикет (Полка)", L"Пикет (Выноска)", 0, 20.0, -90.0, L"5"));
  layout.append(PfDefText({L"Пикет (Текст)", L"Пикет (Полка)", 0, 2.5, false, 0.0, 1.0, 1.0, 6, L"7"},
                          CString(L"ПК ") + PfDefField(KxSt::kValueStation, L"Пикет точки перелома")));
  return style;
}

// A single text with the grade, anchored straight to the labelled object.
KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleTangent(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  style->layout().append(PfDefText({L"Уклон (Текст)", kPfDefObject, 31, 2.5, false, 0.0, 0.0, 0.75, 7, L"BYBLOCK"},
                                   PfDefField(KxSt::kValueGrade, L"Уклон")));
  return style;
}

// Two lines run from the object's points 40 and 41 to 44 and 46, and a third joins those far ends
// and carries the radius text.
KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleCurve(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  KxRsLabelLayout& layout = style->layout();
  layout.append(PfDefLine(L"Начальный отрезок", kPfDefObject, 40, kPfDefObject, 44, nullptr));
  layout.append(PfDefLine(L"Конечный отрезок", kPfDefObject, 41, kPfDefObject, 46, nullptr));
  layout.append(PfDefLine(L"Размерный отрезок", kPfDefObject, 44, kPfDefObject, 46, nullptr));
  // Anchored to the third line by name, so it follows that line when the curve changes size.
  layout.append(PfDefText({L"Радиус (Текст)", L"Размерный отрезок", 1, 2.5, true, 0.0, 0.0, 0.75, 7, L"BYBLOCK"},
                          PfDefField(KxSt::kValueDistance, L"Радиус кривой")));
  return style;
}

KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleHGP(const CString& name) {
  return PfDefStationText(name, 160);
}

KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleVGP(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  KxRsLabelLayout& layout = style->layout();
  // The line and the text share point 50, so the elevation difference is written at the line's
  // starting end.
  layout.append(PfDefLine(L"Отрезок между профилями", kPfDefObject, 50, kPfDefObject, 52, L"BYLAYER"));
  layout.append(PfDefText({L"Рабочая отметка (Текст)", kPfDefObject, 50, 2.0, true, 90.0, 0.0, 0.75, 3, L"BYLAYER"},
                          PfDefField(KxSt::kValueElevation, L"Разность отметок Этот - Другой")));
  return style;
}

KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleStationData(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  KxRsLabelLayout& layout = style->layout();
  // Set before the components are appended; the other kinds leave this layout switch alone.
  layout.setAllowStationData(1);
  // One field serves both texts, so single stations and ranges show the data in the same format.
  const CString data = PfDefField(KxSt::kValueString, L"Значение данных");
  // Data at single stations.
  layout.append(PfDefLine(L"Отрезок на пикете (Точечные)", kPfDefObject, 60, kPfDefObject, 63, L"BYLAYER"));
  // Sits at point 63, where the line above ends.
  layout.append(
      PfDefText({L"Значение данных (Точечные)", kPfDefObject, 63, 2.0, true, 90.0, -1.0, 1.0, 6, L"BYLAYER"}, data));
  // Data over station ranges: the invisible line 5 spans the range at the
  // bottom of the view and carries the text at its middle.
  layout.append(
      PfDefLine(L"Отрезок на пикете начала (Диапазонные)", kPfDefObject, 64, kPfDefObject, 67, L"BYLAYER"));
  // Ends at point 71 as the start line ends at 67; the hidden line below runs between these two
  // ends.
  layout.append(
      PfDefLine(L"Отрезок на пикете конца (Диапазонные)", kPfDefObject, 68, kPfDefObject, 71, L"BYLAYER"));
  KxRsLabelEntityLine* span =
      PfDefLine(L"Отрезок для текста (Диапазонные)", kPfDefObject, 67, kPfDefObject, 71, L"BYLAYER");
  // Hidden but still part of the layout, because the text below needs it as an anchor.
  span->visibility().setValue(0);
  layout.append(span);
  // The angle is set to zero explicitly, while the text for single stations is turned by 90
  // degrees.
  layout.append(PfDefText(
      {L"Значение данных (Диапазонные)", L"Отрезок для текста (Диапазонные)", 1, 2.0, true, 0.0, 0.0, 1.0, 7,
       L"BYLAYER"},
      data));
  return style;
}

// Draggable, with one text of two lines: the station after its prefix, then the elevation after "H
// = ".
KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleStationElevation(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  // Dragging is a property of the style's dragged state, not of the layout; only this kind and the
  // two-point kind turn it on.
  style->draggedState().canBeDragged().setValue(1);
  style->layout().append(
      PfDefText({L"Пикет - Отметка (Текст)", kPfDefObject, 90, 2.5, false, 0.0, 1.0, 1.0, 7, L"7"},
                CString(L"ПК ") + PfDefField(KxSt::kValueStation, L"Пикет точки вставки") + CString(L"\n") +
                    CString(L"H = ") + PfDefField(KxSt::kValueElevation, L"Отметка точки вставки")));
  return style;
}

// Joins two points with a line and writes the grade between them. The text has its own anchor
// point, 95, on the labelled object and does not depend on the line.
KxDbLabelStyle* KxPfStyleManager::createDefaultLabelStyleDepth(const CString& name) {
  KxDbLabelStyle* style = PfDefNewStyle(name);
  style->draggedState().canBeDragged().setValue(1);
  KxRsLabelEntityLine* line = PfDefLine(L"Линия", kPfDefObject, 92, kPfDefObject, 94, L"7");
  // Set on the line itself, in addition to allowing the label to be dragged.
  line->draggedVisibility().setValue(1);
  style->layout().append(line);
  style->layout().append(PfDefText({L"Уклон (Текст)", kPfDefObject, 95, 2.5, false, 0.0, 0.0, 1.0, 7, L"7"},
                                   CString(L"Уклон: ") +
                                       PfDefField(KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2")));
  return style;
}
