// The horizontal-geometry band style's factory layouts: element lengths and
// azimuths, spiral lengths, curve data, break and PI angles, and the spiral
// layouts an older style lacks.
#include "KxDbProfileViewBandStyleHG.h"

#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueNumeric.h>
#include <toolkit/KxUtColor.h>

#include <memory>

namespace {

using HdStyle = KxDbProfileViewBandStyleHG;

// The format string of a value of `type` named `name` given `format` (none:
// the value's own), optionally with precision 4.
CString HdField(KxSt::ValueType type, const wchar_t* name, const wchar_t* format, bool precision4 = false) {
  // The value is a throwaway that only turns the type, name and settings into a format string; the
  // unique_ptr frees it on return.
  std::unique_ptr<KxStValue> value(kxstDefaultValue(type, name, nullptr));
  if (format != nullptr) value->setFormatString(CString(format));
  // Precision is set after the format so that it acts on whichever format is in force; a value
  // that is not a KxStValueDouble keeps its own.
  if (auto* real = dynamic_cast<KxStValueDouble*>(value.get()); real != nullptr && precision4)
    real->setPrecision(static_cast<KxSt::PrecisionType>(4));
  return value->formatString();
}

CString HdLength() {
  return HdField(KxSt::kValueDistance, L"Длина", L"<[Длина(Uds_m|P2|Rn|Sn|Ap|Ey|Of)]>");
}
CString HdSpiralText() { return CString(L"l-") + HdLength(); }
CString HdCurveText() {
  return CString(L"Y-") +
         HdField(KxSt::kValueAngle, L"Угол кривой", L"<[ВУ - Угол поворота(Uan_deg|Fan_dms_s|P4|Rn|Sd|Ap|Ey|Of)]>") +
         L" P-" + HdField(KxSt::kValueDistance, L"Радиус", L"<[Радиус(Uds_m|P2|Rn|Sn|Ap|Ey|Of)]>") + L"\nK-" +
         HdLength() + L" T-" + HdField(KxSt::kValueDistance, L"Тангенс", L"<[Тангенс(Uds_m|P2|Rn|Sn|Ap|Ey|Of)]>");
}
// A null format leaves the value's own format in place, so only the precision is changed.
CString HdBreakText() { return CString(L"Y - ") + HdField(KxSt::kValueAngle, L"Угол поворота", nullptr, true); }
CString HdPIText() { return HdField(KxSt::kValueAngle, L"ВУ - Угол поворота", nullptr); }

// The new entity goes to the layout as a raw pointer and is not deleted here. Callers pair a
// negative offsetY with attachment 1 and a positive one with 7, so change the two together.
void HdText(KxRsLabelLayout& layout, const wchar_t* name, const CString& contents, int anchor, double height,
            double offsetY, int attachment) {
  auto* text = new KxRsLabelEntityText();
  text->setName(CString(name));
  text->contents().setValue(contents);
  text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  text->anchorPoint().setValue(anchor);
  text->height().setValue(height);
  text->offsetX().setValue(0.0);
  text->offsetY().setValue(offsetY);
  text->attachment().setValue(attachment);
  text->color().setValue(kxedStringToColor(CString(L"7")));
  layout.append(text);
}

// Both ends hang on the same point of the object, so the offsets alone give the line its length
// and slope.
void HdLine(KxRsLabelLayout& layout, const wchar_t* name, double x0, double y0, double x1, double y1) {
  auto* line = new KxRsLabelEntityLine();
  line->setName(CString(name));
  line->startPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->startPointAnchorPoint().setValue(84);
  line->startPointXOffset().setValue(x0);
  line->startPointYOffset().setValue(y0);
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
  line->endPointAnchorPoint().setValue(84);
  line->endPointXOffset().setValue(x1);
  line->endPointYOffset().setValue(y1);
  line->color().setValue(kxedStringToColor(CString(L"7")));
  layout.append(line);
}

void HdSpiral(KxRsLabelLayout& layout, double offsetY, int attachment) {
  HdText(layout, L"Длина (Текст)", HdSpiralText(), 1091, 2.0, offsetY, attachment);
}

// The lines start 3 to either side of the anchor and meet at (0, y): a peak for y = 5, its mirror
// image for y = -5. The text takes the opposite side, offset -2 for the peak and 2 for the other.
void HdPI(KxRsLabelLayout& layout, double y) {
  HdLine(layout, L"Линия поворота (1)", -3.0, 0.0, 0.0, y);
  HdLine(layout, L"Линия поворота (2)", 3.0, 0.0, 0.0, y);
  HdText(layout, L"Угол поворота (Текст)", HdPIText(), 84, 2.6, y > 0.0 ? -2.0 : 2.0, y > 0.0 ? 1 : 7);
}

}  // namespace

void KxDbProfileViewBandStyleHG::createDefault() {
  assertWriteEnabled();
  // HdText and HdLine only append, so each layout filled below is emptied first; otherwise a
  // second call would double its entities. The combination layouts are not listed and keep their
  // contents.
  for (int i : {kTangent, kSpiralPlus_T_C, kCurvePlus, kSpiralPlus_C_T, kSpiralMinus_T_C, kCurveMinus,
                kSpiralMinus_C_T, kSpiralPlus_C_C, kSpiralMinus_C_C, kBreakLeft, kBreakRight, kPI_Left, kPI_Right,
                kSpiralStart, kSpiralMiddle, kSpiralEnd})
    own(i).removeAll();
  HdText(own(kTangent), L"Длина (Текст)", HdLength(), 84, 3.0, -1.0, 1);
  HdText(own(kTangent), L"Азимут (Текст)",
         HdField(KxSt::kValueDirection, L"Направление", L"<[Направление(Uan_deg|Fan_dms_s|Mms_a|P4|Rn|Sn|Ap|Ey|Of)]>"),
         84, 3.0, 1.0, 7);
  HdSpiral(own(kSpiralPlus_T_C), 1.0, 7);
  HdText(own(kCurvePlus), L"Показатели (Текст)", HdCurveText(), 1091, 2.0, -2.0, 1);
  HdSpiral(own(kSpiralPlus_C_T), 1.0, 7);
  HdSpiral(own(kSpiralMinus_T_C), 1.0, 7);
  HdText(own(kCurveMinus), L"Показатели (Текст)", HdCurveText(), 1091, 2.0, 2.0, 7);
  HdSpiral(own(kSpiralMinus_C_T), 1.0, 7);
  // This is the one spiral layout with a negative offset, hence attachment 1 instead of 7.
  HdSpiral(own(kSpiralPlus_C_C), -1.0, 1);
  HdSpiral(own(kSpiralMinus_C_C), 1.0, 7);
  HdText(own(kBreakLeft), L"Угол излома (Текст)", HdBreakText(), 84, 2.6, -2.0, 1);
  HdText(own(kBreakRight), L"Угол излома (Текст)", HdBreakText(), 84, 2.6, 2.0, 7);
  HdPI(own(kPI_Left), 5.0);
  HdPI(own(kPI_Right), -5.0);
  // drawFull uses these three in simple mode, where plus and minus spirals share a layout.
  for (int i : {kSpiralStart, kSpiralMiddle, kSpiralEnd}) HdSpiral(own(i), 1.0, 7);
}

// Only layouts without entities are filled, so edited ones survive and a repeated call adds
// nothing. A layout emptied on purpose also counts as missing and is filled again.
void KxDbProfileViewBandStyleHG::updateDefaultCurve() {
  assertWriteEnabled();
  for (int i : {kSpiralStart, kSpiralMiddle, kSpiralEnd})
    if (own(i).count() == 0) HdSpiral(own(i), 1.0, 7);
}
