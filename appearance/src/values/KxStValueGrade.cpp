// Grade values: ratio, per cent, per mille and the 1:n and n:1 forms.
#include <appearance/KxStValueGrade.h>

#include <mfc/Variant.h>

#include <cmath>

#include "KxStValueSupport.h"

using kxp::values::kNoValue;

namespace {

const wchar_t* const kHorizontal = L"Горизонтальный";
const wchar_t* const kVertical = L"Вертикальный";

// Puts a suffix before a closing bracket at the end, else at the end.
CString AppendSuffix(const CString& text, const wchar_t* suffix) {
  // Under bracket signs "(5.00)" becomes "(5.00%)", which keeps the unit inside the negative
  // number.
  if (!text.IsEmpty() && text[text.GetLength() - 1] == L')') return text.Left(text.GetLength() - 1) + suffix + L")";
  return text + suffix;
}

}  // namespace

KxStValueGrade::KxStValueGrade() = default;
KxStValueGrade::KxStValueGrade(const CString& format) { setFormatString(format); }
KxStValueGrade::~KxStValueGrade() = default;

CString KxStValueGrade::formatStringDefault() { return CString(L"<[(Fgr_pm|P2|Rn|Sn|Ap|En|Of)]>"); }

// The stored grade is a plain ratio, so 0.05 is 5 per cent or 50 per mille. The number is
// formatted by KxStValueDouble first, and the marks of the chosen form are added afterwards.
CString KxStValueGrade::valueString(double x) {
  if (x == kNoValue) return CString(L".");
  double number = x;
  bool negative = false;
  switch (m_format) {
    case KxSt::kGradePercent:
    case KxSt::kGradePercentSign: number = x * 100; break;
    case KxSt::kGradePerMille:
    case KxSt::kGradePerMilleSign: number = x * 1000; break;
    case KxSt::kGradeRise:
      number = 1 / x;
      // The sign is taken off so that it can go before "1:" and not before n. For x = -0.25 the
      // number is 4 and the result "-1:4.00".
      if (number < 0) {
        negative = true;
        number = -number;
      }
      break;
    case KxSt::kGradeRun: negative = x < 0; break;
    default: break;
  }
  CString text = KxStValueDouble::valueString(number);
  double check = 0;
  // Text that does not read back as a number is replaced by a word. Under kGradeRise that word is
  // horizontal, because a zero grade makes 1/x infinite.
  if (!KxStValueDouble::promptToValue(text, check)) return CString(m_format == KxSt::kGradeRise ? kHorizontal : kVertical);
  if (m_output == KxSt::kOutputDecimalCharacter || text.IsEmpty()) return text;
  switch (m_format) {
    case KxSt::kGradePercentSign: return AppendSuffix(text, L"%");
    case KxSt::kGradePerMilleSign: return AppendSuffix(text, L"\u2030");
    case KxSt::kGradeRise:
      // Here n is 1/x, so an n of zero belongs to an extremely steep grade, hence the vertical
      // word.
      if (kxp::values::IsZero(number)) return CString(kVertical);
      if (negative) {
        switch (m_sign) {
          case KxSt::kSignNegative: return L"-1:" + text;
          case KxSt::kSignBrackets: return L"(1:" + text + L")";
          // The number was made positive, so under kSignAlways its text starts with a plus. Mid(1)
          // drops it before the minus is written in front.
          case KxSt::kSignAlways: return L"-1:" + text.Mid(1);
          case KxSt::kSignNone: return L"1:" + text;
          default: return text;
        }
      }
      if (m_sign == KxSt::kSignAlways) return L"+1:" + text.Mid(1);
      return L"1:" + text;
    case KxSt::kGradeRun:
      // In this form n is the ratio itself, so zero means horizontal, the opposite of the
      // kGradeRise case.
      if (kxp::values::IsZero(x)) return CString(kHorizontal);
      // The closing bracket is cut off and put back after the suffix, so "(2.50)" becomes
      // "(2.50:1)".
      if (negative && m_sign == KxSt::kSignBrackets) return text.Left(text.GetLength() - 1) + L":1)";
      return text + L":1";
    default: return text;
  }
}

CString KxStValueGrade::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

CString KxStValueGrade::valueToPrompt(double value) {
  if (value == kNoValue) return CString(L".");
  return valueString(value);
}

// Reverses valueString for the current format. It returns 0 and leaves value untouched when the
// number cannot be read.
int KxStValueGrade::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kNoValue;
    return 1;
  }
  CString text = input;
  double number = 0;
  switch (m_format) {
    case KxSt::kGradePerMille:
    case KxSt::kGradePerMilleSign:
      // The mark is removed if present but not required, so 50 and 50‰ both give 0.05.
      text.Remove(L'\u2030');
      if (!KxStValueDouble::promptToValue(text, number)) return 0;
      value = number / 1000;
      return 1;
    case KxSt::kGradePercent:
    case KxSt::kGradePercentSign:
      text.Remove(L'%');
      if (!KxStValueDouble::promptToValue(text, number)) return 0;
      value = number / 100;
      return 1;
    case KxSt::kGradeRise:
      // Taking out "1:" leaves a sign or brackets around n, so "-1:4.00" becomes "-4.00" and then
      // -0.25.
      kxp::values::RemoveAll(text, CString(L"1:"));
      if (!KxStValueDouble::promptToValue(text, number)) return 0;
      value = 1 / number;
      return 1;
    case KxSt::kGradeRun:
      kxp::values::RemoveAll(text, CString(L":1"));
      if (!KxStValueDouble::promptToValue(text, number)) return 0;
      value = number;
      return 1;
    case KxSt::kGradeDecimal:
      if (!KxStValueDouble::promptToValue(text, number)) return 0;
      value = number;
      return 1;
    // A format outside the list is refused rather than read as a plain ratio.
    default: return 0;
  }
}

CString KxStValueGrade::formatString() {
  return composeFormat(enumValueToString(m_format) + L"|" +
                       joinAttributes(m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output));
}

int KxStValueGrade::setFormatString(const CString& format) {
  return readFormat(format, m_format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

// Parsing into a temporary leaves the current settings alone.
int KxStValueGrade::isFormatStringValid(const CString& format) const { return KxStValueGrade().setFormatString(format); }
