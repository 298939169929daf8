// The contents of the sections module's default label styles: texts of the
// values and locations that sample lines, cross sections and section views
// offer through their feature data.
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <toolkit/KxUtColor.h>

#include <initializer_list>
#include <memory>

namespace {

// The value field of a fresh value of the type and name.
CString ScLabelField(KxSt::ValueType type, const wchar_t* name) {
  // The value is only needed for its field text and is freed on return. A null value gives an
  // empty string, so a text built from two missing values and a comma would contain just the
  // comma.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  return value != nullptr ? value->formatString() : CString();
}

// The colour of a component as its text: "BYBLOCK" or a colour index.
ZcCmColor ScLabelColor(const wchar_t* text) { return kxedStringToColor(CString(text)); }

// One text component anchored on a location of the labelled object or on
// another component of the layout.
KxRsLabelEntityText* ScText(const wchar_t* name, const CString& contents, const wchar_t* anchor, int location,
                            double height, double offsetX, double offsetY, int attachment, const wchar_t* color) {
  // The caller receives a bare pointer and hands it on to a style's layout through ScStyle.
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  // Holds either the marker for the labelled object or the name of another component, which must
  // match the text given to that component's setName exactly.
  text->anchorEntity().setValue(CString(anchor));
  // The number is read relative to the anchor: a location of the labelled object, or a point of
  // the named component.
  text->anchorPoint().setValue(location);
  text->height().setValue(height);
  text->offsetX().setValue(offsetX);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(ScLabelColor(color));
  return text;
}

// A line between two locations of the labelled object, colour 7.
KxRsLabelEntityLine* ScLine(const wchar_t* name, int from, double fromX, double fromY, int to, double toX,
                            double toY) {
  // Both ends are tied to the labelled object, so the line follows it; the offsets are added to
  // the two locations separately.
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->startPointAnchorPoint().setValue(from);
  line->startPointXOffset().setValue(fromX);
  line->startPointYOffset().setValue(fromY);
  // Goes together with the end anchor fields set below; the start point has no such flag here.
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->endPointAnchorPoint().setValue(to);
  line->endPointXOffset().setValue(toX);
  line->endPointYOffset().setValue(toY);
  line->color().setValue(ScLabelColor(L"7"));
  return line;
}

// The style is not added to a database here, so that is left to whoever receives it. Components
// enter the layout in list order, and the lists below put a line before the text anchored to it.
KxDbLabelStyle* ScStyle(const CString& styleName, std::initializer_list<KxRsLabelEntity*> components) {
  auto* style = new KxDbLabelStyle();
  style->setName(styleName);
  for (KxRsLabelEntity* component : components) style->layout().append(component);
  return style;
}

// Shortcut for the styles made of a single text, anchored on the labelled object.
KxDbLabelStyle* ScTextStyle(const CString& styleName, const wchar_t* name, const CString& contents, int location,
                            double height, double offsetX, double offsetY, int attachment, const wchar_t* color) {
  return ScStyle(styleName, {ScText(name, contents, L"<ОБЪЕКТ>", location, height, offsetX, offsetY, attachment,
                                    color)});
}

}  // namespace

// The value name is passed on as a lookup name, so it must stay letter for letter the one the
// sample line offers; the same holds for the value names in the styles below.
KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleLine(const CString& name) {
  return ScTextStyle(name, L"Название (Текст)", ScLabelField(KxSt::kValueString, L"Название линии сечения"), 10, 2.5,
                     0.0, 0.75, 6, L"BYBLOCK");
}

// Two fields are joined by a comma, so a point at offset 5 and elevation 120 reads as 5, 120 in
// the format the fields carry.
KxDbLabelStyle* KxScStyleManager::createDefaultLabelStylePoint(const CString& name) {
  return ScTextStyle(name, L"Смещение - Отметка (Текст)",
                     ScLabelField(KxSt::kValueDistance, L"Смещение точки") + CString(L", ") +
                         ScLabelField(KxSt::kValueElevation, L"Отметка точки"),
                     20, 1.0, 1.0, 1.0, 7, L"7");
}

// Shares the point style's layout, so a change there changes this style too.
KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleOffset(const CString& name) {
  return createDefaultLabelStylePoint(name);
}

// The text is the bare grade field, without the prefix that the section view's grade label has.
KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleTangent(const CString& name) {
  return ScTextStyle(name, L"Уклон (Текст)", ScLabelField(KxSt::kValueGrade, L"Уклон"), 31, 2.5, 0.0, 0.75, 7,
                     L"BYBLOCK");
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleOffsetElevation(const CString& name) {
  // The line break inside the contents puts offset and elevation on separate lines of one text
  // component.
  KxDbLabelStyle* style = ScTextStyle(name, L"Смещение - Отметка (Текст)",
                                      CString(L"СМЕЩЕНИЕ = ") +
                                          ScLabelField(KxSt::kValueDistance, L"Смещение точки вставки") +
                                          CString(L"\nОТМЕТКА = ") +
                                          ScLabelField(KxSt::kValueElevation, L"Отметка точки вставки"),
                                      60, 2.5, 1.0, 1.0, 7, L"7");
  // Set on the finished style, because the shared helpers leave dragging at the style's own
  // default.
  style->canBeDragged().setValue(1);
  return style;
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleGrade(const CString& name) {
  // Kept in a variable so that its dragged visibility can be set before it goes into the layout;
  // the line then stays visible when the label is dragged away.
  KxRsLabelEntityLine* line = ScLine(L"Линия", 62, 0.0, 0.0, 64, 0.0, 0.0);
  line->draggedVisibility().setValue(1);
  const CString grade = CString(L"Уклон: ") + ScLabelField(KxSt::kValueGrade, L"Уклон между Точкой 1 и Точкой 2");
  KxDbLabelStyle* style =
      ScStyle(name, {line, ScText(L"Уклон (Текст)", grade, L"<ОБЪЕКТ>", 67, 2.5, 0.0, 1.0, 7, L"7")});
  style->canBeDragged().setValue(1);
  return style;
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleAlignment(const CString& name) {
  // The line ends 5.0 in Y from location 71 and the name sits 6.0 from the same location, 1.0 past
  // the line's end. The elevation is anchored on the line by its name, so renaming the line means
  // changing that anchor as well.
  return ScStyle(name, {ScLine(L"Ось (Линия)", 73, 0.0, 0.0, 71, 0.0, 5.0),
                        ScText(L"Название (Текст)", ScLabelField(KxSt::kValueString, L"Трасса - Название"),
                               L"<ОБЪЕКТ>", 71, 2.5, 0.0, 6.0, 7, L"7"),
                        ScText(L"Отметка (Текст)", ScLabelField(KxSt::kValueElevation, L"Отметка профиля"),
                               L"Ось (Линия)", 0, 2.5, 5.0, -1.0, 0, L"7")});
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleIntertrack(const CString& name) {
  // Each tick starts and ends at one location with offsets -1.5 and 1.5 in both directions, giving
  // a diagonal 3.0 wide and 3.0 high centred on an end of the dimension line. The text is anchored
  // on that line by name and keeps its place relative to it.
  return ScStyle(name, {ScLine(L"Размер (Линия)", 83, 0.0, 0.0, 85, 0.0, 0.0),
                        ScLine(L"Засечка1 (Линия)", 83, -1.5, -1.5, 83, 1.5, 1.5),
                        ScLine(L"Засечка2 (Линия)", 85, -1.5, -1.5, 85, 1.5, 1.5),
                        ScText(L"Междупутье (Текст)", ScLabelField(KxSt::kValueDistance, L"Значение междупутья"),
                               L"Размер (Линия)", 1, 2.5, 0.0, 1.0, 7, L"7")});
}

KxDbLabelStyle* KxScStyleManager::createDefaultLabelStyleProjection(const CString& name) {
  // Both texts use the same location and attachment. Their Y offsets of 1.0 and -3.5 lie 4.5
  // apart, which is 2.0 more than the text height of 2.5, so the name and the elevation do not
  // overlap.
  return ScStyle(name, {ScText(L"Название (Текст)", ScLabelField(KxSt::kValueString, L"Название проекции"),
                               L"<ОБЪЕКТ>", 90, 2.5, 0.0, 1.0, 7, L"7"),
                        ScText(L"Отметка (Текст)",
                               CString(L"Отметка: ") + ScLabelField(KxSt::kValueElevation, L"Отметка"), L"<ОБЪЕКТ>",
                               90, 2.5, 0.0, -3.5, 7, L"7")});
}
