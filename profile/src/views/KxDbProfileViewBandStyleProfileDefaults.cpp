// The profile-data band style's factory layouts and its three presets
// (elevations, distances, stations).
#include "KxDbProfileViewBandStyleProfile.h"
#include "BandStyleProfileParts.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtColor.h>

#include <memory>

namespace {

// Anchor name given to each text and to both ends of each line, so the parts of a label hang on
// the labelled object and not on one another.
const wchar_t* const kPdDefObject = L"<ОБЪЕКТ>";
// Marks an argument as not given, leaving the setting the new object already has. Zero could not
// do this job, because 0 is a real precision here, passed for the equation box and the distance
// text.
constexpr int kPdDefUnset = -1000;

// The template of a new default value of the type and name, after the given
// output part or precision.
CString PdDefField(KxSt::ValueType type, const wchar_t* name, int output = kPdDefUnset, int precision = kPdDefUnset) {
  // The value is needed only to produce its format string, so it is owned here and freed on
  // return.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  // With no value the template is empty; the caller still builds its text entity, with empty
  // contents.
  if (value == nullptr) return CString();
  // Output and precision reach only values that are doubles; for another type both arguments are
  // ignored without notice.
  if (auto* real = dynamic_cast<KxStValueDouble*>(value.get()); real != nullptr) {
    if (output != kPdDefUnset) real->setOutput(static_cast<KxSt::OutputType>(output));
    if (precision != kPdDefUnset) real->setPrecision(static_cast<KxSt::PrecisionType>(precision));
  }
  return value->formatString();
}

// Returns a new object that nothing here deletes; each caller hands it straight to a layout's
// append. The angle comes in degrees and is stored in radians, so 90 becomes about 1.5708.
KxRsLabelEntityText* PdDefText(const wchar_t* name, const CString& contents, int point, double angleDegrees,
                               int attachment, double offsetY) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(kPdDefObject));
  text->anchorPoint().setValue(point);
  text->angle().setValue(angleDegrees == 0.0 ? 0.0 : kxutDegToRad(angleDegrees));
  text->height().setValue(2.0);
  text->offsetX().setValue(0.0);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  return text;
}

// Builds a line between two anchor points of the same object, returned under the same terms as the
// text.
KxRsLabelEntityLine* PdDefLine(const wchar_t* name, int start, int end, double endX = 0.0, double endY = 0.0,
                               int lineweight = kPdDefUnset) {
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(kPdDefObject));
  line->endPointAnchorEntity().setValue(CString(kPdDefObject));
  line->useEndPointAnchor().setValue(1);
  line->startPointAnchorPoint().setValue(start);
  line->endPointAnchorPoint().setValue(end);
  // One non-zero offset is enough to write both; with two zeros the entity keeps the offsets it
  // was built with.
  if (endX != 0.0 || endY != 0.0) {
    line->endPointXOffset().setValue(endX);
    line->endPointYOffset().setValue(endY);
  }
  if (lineweight != kPdDefUnset) line->lineweight().setValue(lineweight);
  line->color().setValue(kxedStringToColor(CString(L"7")));
  return line;
}

// A box with a cross over the cell and the length in its middle.
void PdDefEquationBox(KxRsLabelLayout& layout, const wchar_t* valueName, int precision) {
  // The borders show the numbering of the anchor points: 80 and 82 are the upper corners, 86 and
  // 88 the lower ones, left before right, and 84 is the middle.
  layout.append(PdDefLine(L"Левая граница", 80, 86));
  layout.append(PdDefLine(L"Правая граница", 82, 88));
  layout.append(PdDefLine(L"Верхняя граница", 80, 82, 0.0, 0.0, 50));
  layout.append(PdDefLine(L"Нижняя граница", 86, 88, 0.0, 0.0, 50));
  // Each arm of the cross runs from a corner towards 84 but ends 3 units short of it on both axes,
  // on its own corner's side. From the upper left the end offset is -3, 3. This leaves a gap in
  // the middle for the length text.
  layout.append(PdDefLine(L"Крест (1)", 80, 84, -3.0, 3.0));
  layout.append(PdDefLine(L"Крест (2)", 86, 84, -3.0, -3.0));
  layout.append(PdDefLine(L"Крест (3)", 82, 84, 3.0, 3.0));
  layout.append(PdDefLine(L"Крест (4)", 88, 84, 3.0, -3.0));
  layout.append(PdDefText(L"Длина резаного пикета", PdDefField(KxSt::kValueDistance, valueName, kPdDefUnset, precision),
                          84, 0.0, 4, 0.0));
}

// Elevation text is turned upright by 90 degrees and shifted by -1.5 from anchor point 81. It
// passes no output or precision, so the value's own settings stand.
KxRsLabelEntityText* PdDefElevation(const wchar_t* textName, const wchar_t* valueName) {
  return PdDefText(textName, PdDefField(KxSt::kValueElevation, valueName), 81, 90.0, 5, -1.5);
}

// Changes only the listed components; the rest keep the visibility they had, so a preset's result
// depends partly on the style's earlier state. An index without a display style is skipped. The
// off list runs last and wins if an index is in both.
void PdDefVisibility(KxDbProfileViewBandStyleProfile& style, std::initializer_list<int> on,
                     std::initializer_list<int> off) {
  for (int i : on)
    if (KxRsDisplayStyle* c = kxpfband::profileDisplay(style, i); c != nullptr) c->setVisible(1);
  for (int i : off)
    if (KxRsDisplayStyle* c = kxpfband::profileDisplay(style, i); c != nullptr) c->setVisible(0);
}

}  // namespace

// Refills the layouts from scratch and needs the style open for write. Clearing comes first
// because the rest only appends, and a second call would otherwise double the labels. Height and
// visibility are left to the presets.
void KxDbProfileViewBandStyleProfile::createDefault() {
  assertWriteEnabled();
  for (KxRsLabelLayout& layout : m_layoutsOwn) layout.removeAll();
  const CString station = PdDefField(KxSt::kValueStation, L"Значение пикета");
  layoutStartPoint().append(
      PdDefText(L"Значение пикета", PdDefField(KxSt::kValueStation, L"Значение пикета", 10), 84, 0.0, 4, 0.0));
  layoutKilometre().append(
      PdDefText(L"Значение пикета", PdDefField(KxSt::kValueStation, L"Значение пикета", 10), 84, 0.0, 4, 0.0));
  layoutStation().append(
      PdDefText(L"Значение пикета", PdDefField(KxSt::kValueStation, L"Значение пикета", 11), 84, 0.0, 4, 0.0));
  layoutPoint().append(PdDefText(L"Значение пикета", station, 84, 0.0, 5, 0.0));
  // The two boxes differ only in the precision code, 0 for cut stations and 2 for irregular ones.
  PdDefEquationBox(layoutEquation(), L"Длина резаного пикета", 0);
  PdDefEquationBox(layoutIrregular(), L"Длина резаного пикета", 2);
  layoutEndPoint().append(PdDefText(L"Значение пикета", station, 84, 0.0, 4, 0.0));
  // One template serves both profiles: labelPVIs records the current profile and point index in
  // the shared label data before drawing either layout.
  const CString pviElevation = PdDefField(KxSt::kValueElevation, L"Отметка точки перелома");
  layoutProfile1PVI().append(PdDefText(L"Отметка", pviElevation, 81, 90.0, 5, -1.5));
  layoutProfile2PVI().append(PdDefText(L"Отметка", pviElevation, 81, 90.0, 5, -1.5));
  // Profile 2's vertical-geometry points show profile 1's elevation by
  // default, like those of profile 1.
  for (KxRsLabelLayout* layout : {&layoutProfile1VGP(), &layoutProfile2VGP(), &layoutIntersect(),
                                  &layoutProfile1ExtremumPlus(), &layoutProfile1ExtremumMinus()})
    layout->append(PdDefElevation(L"Отметка (Профиль 1)", L"Отметка Профиля 1"));
  layoutProfile2ExtremumPlus().append(PdDefElevation(L"Отметка (Профиль 2)", L"Отметка Профиля 2"));
  layoutProfile2ExtremumMinus().append(PdDefElevation(L"Отметка (Профиль 2)", L"Отметка Профиля 2"));
  layoutStationData().append(PdDefElevation(L"Отметка (Профиль 1)", L"Отметка Профиля 1"));
  layoutDistance().append(PdDefLine(L"Левая граница", 80, 86));
  layoutDistance().append(PdDefLine(L"Правая граница", 82, 88));
  layoutDistance().append(
      PdDefText(L"Расстояние", PdDefField(KxSt::kValueDistance, L"Расстояние", kPdDefUnset, 0), 84, 90.0, 4, 0.0));
}

// Starts from createDefault, which must run first because it empties the layouts that are then
// changed here.
void KxDbProfileViewBandStyleProfile::createDefaultElevation() {
  createDefault();
  setHeight(12.0);
  // The indices are those the drawing code tests: 3 start, 4 kilometres, 5 stations, 6
  // intermediate points, 7 cut stations, 9 end, 12 and 13 vertical geometry points, 19 station
  // data, 20 distance cells.
  PdDefVisibility(*this, {3, 4, 5, 6}, {7});
  PdDefVisibility(*this, {9, 12, 13}, {19, 20});
  // createDefault has already filled these six; without emptying them the station texts would be
  // drawn along with the elevations.
  for (KxRsLabelLayout* layout : {&layoutStartPoint(), &layoutKilometre(), &layoutStation(), &layoutPoint(),
                                  &layoutEndPoint(), &layoutStationData()})
    layout->removeAll();
  for (KxRsLabelLayout* layout : {&layoutStartPoint(), &layoutKilometre(), &layoutStation(), &layoutPoint(),
                                  &layoutStationData(), &layoutEndPoint()})
    layout->append(PdDefElevation(L"Отметка (Профиль 1)", L"Отметка Профиля 1"));
}

// Keeps the default layouts and shows cut stations and distance cells. Start and end labels, 3 and
// 9, are not listed and stay as they were.
void KxDbProfileViewBandStyleProfile::createDefaultDistance() {
  createDefault();
  setHeight(10.0);
  PdDefVisibility(*this, {}, {4, 5, 6});
  // Hiding 19 also affects the cells: drawBandFull collects station data only while that component
  // is visible, so the distance row gets no bounds from it.
  PdDefVisibility(*this, {7}, {12, 13, 19});
  PdDefVisibility(*this, {20}, {});
}

void KxDbProfileViewBandStyleProfile::createDefaultStation() {
  createDefault();
  setHeight(5.0);
  PdDefVisibility(*this, {4, 5}, {6, 7, 12, 13, 19, 20});
}
