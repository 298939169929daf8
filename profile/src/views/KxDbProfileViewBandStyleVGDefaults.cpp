// The vertical-geometry band style's factory layouts: design-profile texts,
// existing-ground texts and the curve layouts an older style lacks.
#include "KxDbProfileViewBandStyleVG.h"

#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueNumeric.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>

#include <memory>

namespace {

// Marks an argument the caller left out. Zero could not serve for this, because the curve texts
// pass 0 as a real precision.
constexpr int kVgDefUnset = -1000;

// Builds a field code rather than finished text: a default value object is made for the type and
// name, the settings passed in are applied to it, and its format string is returned. A setting
// takes effect only where the object's class supports it, and an unset one keeps the object's
// default. The value object is owned here and freed on return; when none is made the result is an
// empty string.
CString VgDefField(KxSt::ValueType type, const wchar_t* name, int precision = kVgDefUnset, int output = kVgDefUnset,
                   int gradeFormat = kVgDefUnset) {
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  if (value == nullptr) return CString();
  if (auto* real = dynamic_cast<KxStValueDouble*>(value.get()); real != nullptr) {
    if (precision != kVgDefUnset) real->setPrecision(static_cast<KxSt::PrecisionType>(precision));
    if (output != kVgDefUnset) real->setOutput(static_cast<KxSt::OutputType>(output));
  }
  if (auto* grade = dynamic_cast<KxStValueGrade*>(value.get()); grade != nullptr && gradeFormat != kVgDefUnset)
    grade->setFormat(static_cast<KxSt::GradeFormatType>(gradeFormat));
  return value->formatString();
}

CString VgDefGradePerMille() { return VgDefField(KxSt::kValueGrade, L"Уклон", kVgDefUnset, kVgDefUnset, 3); }
CString VgDefLength() { return VgDefField(KxSt::kValueDistance, L"Длина горизонтальной проекции"); }

// Filled from brace lists by position, so the field order matters to the calls below: swapping two
// of the doubles would still compile and would misplace or resize the text.
struct VgDefText {
  const wchar_t* name;
  int anchor;
  double height, offsetX, offsetY;
  int attachment;
  bool upright;
};

// Adds one text to the layout without looking for an existing one of the same name, so running a
// set of defaults twice would double the texts. createDefaultFG and createDefaultEG therefore
// clear the layouts first, and updateDefaultCurve fills only empty ones.
void VgDefAppend(KxRsLabelLayout& layout, const VgDefText& t, const CString& contents) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(t.name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(t.anchor);
  text->height().setValue(t.height);
  text->offsetX().setValue(t.offsetX);
  text->offsetY().setValue(t.offsetY);
  text->attachment().setValue(t.attachment);
  text->angle().setValue(t.upright ? kxutDegToRad(90.0) : 0.0);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  // The raw pointer is handed to the layout here and is not deleted in this function.
  layout.append(text);
}

// The curve texts; crest and sag differ in the radius-and-length text and
// the extremum station.
void VgDefCurve(KxRsLabelLayout& layout, bool crest, int withExtremum) {
  // Both fields stay codes inside the joined text, since no particular curve is known at this
  // point.
  const CString rk = kxutStringFormat(L"R-%s K-%s", VgDefField(KxSt::kValueDistance, L"Радиус кривой", 0).GetString(),
                                      VgDefField(KxSt::kValueDistance, L"Полная длина кривой", 0).GetString());
  VgDefAppend(layout, {L"Радиус и длина (Текст)", 1091, 1.6, 0.0, crest ? -0.5 : 0.5, crest ? 1 : 7, false}, rk);
  VgDefAppend(layout, {L"Входной уклон (Текст)", 80, 1.0, 0.5, -0.5, 0, false},
              VgDefField(KxSt::kValueGrade, L"Входной уклон", 0));
  VgDefAppend(layout, {L"Выходной уклон (Текст)", 82, 1.0, -0.5, -0.5, 2, false},
              VgDefField(KxSt::kValueGrade, L"Выходной уклон", 0));
  VgDefAppend(layout, {L"Пикет конца (Текст)", 88, 1.0, -0.5, 0.5, 6, true},
              VgDefField(KxSt::kValueStation, L"Пикет конца кривой", 0, 14));
  // The extremum lies where the grade passes through zero. A crest from +2 % to -1 % has one
  // between its ends, while a crest from +2 % to +1 % has none, so callers pass 0 for the
  // same-sign layouts.
  if (withExtremum != 0)
    VgDefAppend(layout, {L"Пикет экстремума (Текст)", 89, 1.0, 0.0, crest ? 0.5 : -0.5, crest ? 3 : 5, true},
                VgDefField(KxSt::kValueStation, L"Пикет экстремума кривой", 0, 14));
}

}  // namespace

void KxDbProfileViewBandStyleVG::createDefaultCrestCurve(KxRsLabelLayout& layout, int withExtremum) {
  VgDefCurve(layout, true, withExtremum);
}

void KxDbProfileViewBandStyleVG::createDefaultSagCurve(KxRsLabelLayout& layout, int withExtremum) {
  VgDefCurve(layout, false, withExtremum);
}

// Clears the style's own layouts before filling them, so changes made to them earlier are lost.
// The field codes used by several tangent layouts are built once and shared.
void KxDbProfileViewBandStyleVG::createDefaultFG() {
  assertWriteEnabled();
  for (KxRsLabelLayout& layout : m_layoutsOwn) layout.removeAll();
  const CString grade = VgDefGradePerMille(), length = VgDefLength();
  const CString stationEnd = VgDefField(KxSt::kValueStation, L"Пикет конца", 0, 14);
  VgDefAppend(layoutUphillTangent(), {L"Уклон (Текст)", 80, 1.6, 0.5, -0.5, 0, false}, grade);
  VgDefAppend(layoutUphillTangent(), {L"Расстояние (Текст)", 88, 1.6, -0.5, 0.5, 8, false}, length);
  VgDefAppend(layoutUphillTangent(), {L"Пикет конца (Текст)", 85, 1.0, -0.5, 0.5, 7, true}, stationEnd);
  VgDefAppend(layoutDownhillTangent(), {L"Уклон (Текст)", 82, 1.6, -0.5, -0.5, 2, false}, grade);
  VgDefAppend(layoutDownhillTangent(), {L"Расстояние (Текст)", 86, 1.6, 0.5, 0.5, 6, false}, length);
  VgDefAppend(layoutDownhillTangent(), {L"Пикет конца (Текст)", 85, 1.0, -0.5, 0.5, 7, true}, stationEnd);
  VgDefAppend(layoutHorizontalTangent(), {L"Уклон (Текст)", 1091, 1.6, 0.0, 0.5, 7, false}, grade);
  VgDefAppend(layoutHorizontalTangent(), {L"Расстояние (Текст)", 1091, 1.6, 0.0, -0.5, 1, false}, length);
  // The extremum text goes to the layouts for a change of sign and to the general crest and sag
  // layouts; the same-sign and zero-grade layouts do without it.
  createDefaultCrestCurve(layoutCrestCurvePlusMinus(), 1);
  for (KxRsLabelLayout* l : {&layoutCrestCurvePlusPlus(), &layoutCrestCurveMinusMinus(),
                             &layoutCrestCurveStartZeroGrade(), &layoutCrestCurveEndZeroGrade()})
    createDefaultCrestCurve(*l, 0);
  createDefaultCrestCurve(layoutCrestCurve(), 1);
  createDefaultSagCurve(layoutSagCurveMinusPlus(), 1);
  for (KxRsLabelLayout* l : {&layoutSagCurveMinusMinus(), &layoutSagCurvePlusPlus(), &layoutSagCurveStartZeroGrade(),
                             &layoutSagCurveEndZeroGrade()})
    createDefaultSagCurve(*l, 0);
  createDefaultSagCurve(layoutSagCurve(), 1);
}

// Leaves the curve layouts empty: they are cleared with the rest, and only the three tangent
// layouts get a text, the grade.
void KxDbProfileViewBandStyleVG::createDefaultEG() {
  assertWriteEnabled();
  for (KxRsLabelLayout& layout : m_layoutsOwn) layout.removeAll();
  const CString grade = VgDefGradePerMille();
  VgDefAppend(layoutUphillTangent(), {L"Уклон (Текст)", 80, 1.5, 1.0, -0.5, 0, false}, grade);
  VgDefAppend(layoutDownhillTangent(), {L"Уклон (Текст)", 82, 1.5, -1.0, -0.5, 2, false}, grade);
  VgDefAppend(layoutHorizontalTangent(), {L"Уклон (Текст)", 1091, 1.6, 0.0, 0.5, 7, false}, grade);
}

// Goes by emptiness alone: a layout with at least one text is left as it is, so calling this again
// adds nothing. Curve layouts emptied by createDefaultEG count as lacking too and would be filled.
void KxDbProfileViewBandStyleVG::updateDefaultCurve() {
  assertWriteEnabled();
  if (layoutCrestCurve().count() == 0) createDefaultCrestCurve(layoutCrestCurve(), 1);
  if (layoutSagCurve().count() == 0) createDefaultSagCurve(layoutSagCurve(), 1);
  if (layoutCrestCurvePlusPlus().count() == 0) createDefaultCrestCurve(layoutCrestCurvePlusPlus(), 0);
  if (layoutCrestCurveMinusMinus().count() == 0) createDefaultCrestCurve(layoutCrestCurveMinusMinus(), 0);
  if (layoutSagCurveMinusMinus().count() == 0) createDefaultSagCurve(layoutSagCurveMinusMinus(), 0);
  if (layoutSagCurvePlusPlus().count() == 0) createDefaultSagCurve(layoutSagCurvePlusPlus(), 0);
}
