// Angle and direction values: decimal and degree-minute-second texts,
// quadrant bearings, and typed angles read back.
#include <appearance/KxStValueAngle.h>

#include <mfc/Variant.h>
#include <toolkit/KxUtAngle.h>
#include <toolkit/KxUtConversion.h>

#include <appearance/KxStConversion.h>

#include <cmath>

#include "KxStValueSupport.h"

using kxp::values::kNoValue;
using kxp::values::kPi;

namespace {

const wchar_t kDegreeSign = L'\u00B0';
const wchar_t kSecondsSign = L'"';

// An empty text passes because the loop never runs, so promptToValue tests IsEmpty before calling
// this. The check lets the caller turn characters into numbers by subtracting L'0'.
bool IsDigits(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < L'0' || text[i] > L'9') return false;
  return true;
}

// Minutes and seconds carried into the next unit.
void CarryMinutes(int& d, int& m) {
  while (m >= 60) {
    m -= 60;
    ++d;
  }
}

}  // namespace

// --- KxStValueAngle ---

KxStValueAngle::KxStValueAngle() = default;
// The result of setFormatString is dropped, so a caller who must know whether the text is valid
// has to ask isFormatStringValid.
KxStValueAngle::KxStValueAngle(const CString& format) { setFormatString(format); }
KxStValueAngle::~KxStValueAngle() = default;

CString KxStValueAngle::formatStringDefault() { return CString(L"<[(Uan_deg|Fan_dms_s|P2|Rn|Sn|Ap|En|Of)]>"); }

// Values are held in radians: pi/2 becomes 90 degrees or 100 grads, while radians and unlisted
// units pass unchanged. unitsToValue must stay the inverse, or a prompt would not read back the
// number it showed.
double KxStValueAngle::valueToUnits(double value) const {
  switch (m_unit) {
    case KxSt::kAngleDegree: return value * 180.0 / kPi;
    case KxSt::kAngleGrad: return value * 200.0 / kPi;
    default: return value;
  }
}

double KxStValueAngle::unitsToValue(double value) const {
  switch (m_unit) {
    case KxSt::kAngleDegree: return value * kPi / 180.0;
    case KxSt::kAngleGrad: return value * kPi / 200.0;
    default: return value;
  }
}

// valueToPrompt appends this text and promptToValue strips the same text, so both must keep taking
// it from here.
CString KxStValueAngle::unitSuffix() const {
  switch (m_unit) {
    case KxSt::kAngleDegree: return CString(L"(г)");
    case KxSt::kAngleRadian: return CString(L"(р)");
    case KxSt::kAngleGrad: return CString(L"(грд)");
    default: return CString();
  }
}

CString KxStValueAngle::angleText(double x) {
  // An angle whose whole degrees exceed the int range (or that is not
  // finite) has no integer degree count: splitting it would be undefined and
  // write garbage, so it is written as a decimal number.
  if (m_unit != KxSt::kAngleDegree || m_format == KxSt::kAngleDecimal || !(std::fabs(x) * 180.0 / kPi < 2.0e9))
    return KxStValueDouble::valueString(valueToUnits(x));
  int d = 0;
  int m = 0;
  double s = 0;
  // The split works on the magnitude, so d, m and s are not negative and rounding treats both
  // signs alike. The sign is put back from x near the end.
  kxutDgrToDgrMntSnd2(kxutRadToDeg(std::fabs(x)), d, m, s);
  const int p = m_precision;
  const int r = m_rounding;
  switch (p) {
    case 0:
      if (r == KxSt::kRoundNormal) {
        // Rounding climbs from seconds to minutes to degrees: 12°29'30" becomes 12°30' and then
        // 13°, where 29 minutes alone would have stayed at 12°.
        if (s >= 30) ++m;
        CarryMinutes(d, m);
        if (m >= 30) ++d;
      } else if (r == KxSt::kRoundUp) {
        if (s != 0) ++m;
        CarryMinutes(d, m);
        if (m != 0) ++d;
      }
      // Rounding can complete a turn, so 359°30' is written as 0°. Larger angles are reduced too:
      // 725° becomes 5°.
      d %= 360;
      m = 0;
      s = 0;
      break;
    case 1:
      if (r == KxSt::kRoundNormal) {
        if (s >= 30) ++m;
        CarryMinutes(d, m);
        // Minutes go to the nearest ten: 34 becomes 30 and 35 becomes 40. 55 becomes 60, which the
        // carry below turns into the next degree.
        m = m / 10 * 10 + (m % 10 >= 5 ? 10 : 0);
        CarryMinutes(d, m);
      } else if (r == KxSt::kRoundUp) {
        if (s != 0) ++m;
        CarryMinutes(d, m);
        // Minutes already on a ten stay put, while 41 goes to 50 and 51 to 60, which again needs
        // the carry.
        if (m % 10 != 0) m = m / 10 * 10 + 10;
        CarryMinutes(d, m);
      } else if (r == KxSt::kRoundTruncate) {
        m = m / 10 * 10;
      }
      d %= 360;
      s = 0;
      break;
    case 2:
      if (r == KxSt::kRoundNormal) {
        if (s >= 30) ++m;
      } else if (r == KxSt::kRoundUp) {
        if (s != 0) ++m;
      }
      CarryMinutes(d, m);
      d %= 360;
      s = 0;
      break;
    case 3: {
      // The start of the current ten-second step. For 47.2 it is 40, so normal rounding gives 50
      // (7.2 is at least 5), rounding up gives 50 and truncation gives 40.
      const double tens = std::floor(s / 10.0) * 10.0;
      if (r == KxSt::kRoundNormal) {
        s = tens + (s - tens >= 5 ? 10 : 0);
      } else if (r == KxSt::kRoundUp) {
        if (s != tens) s = tens + 10;
      } else if (r == KxSt::kRoundTruncate) {
        s = tens;
      }
      if (s > 60) {
        s -= 60;
        ++m;
      }
      CarryMinutes(d, m);
      d %= 360;
      break;
    }
    default: {
      // Precision 4 means whole seconds and each step above it adds a decimal, so precision 6
      // gives two.
      const int decimals = p - 4 < 0 ? 0 : p - 4;
      if (r == KxSt::kRoundNormal || r == KxSt::kRoundUp || r == KxSt::kRoundTruncate) {
        double v = 0;
        // The rounded text is read back so that s matches the digits to be printed and the carry
        // below can see a 60. If the text does not read as a number, s keeps its unrounded value.
        if (kxutStringToDouble(kxp::values::RoundText(s, decimals, r), v)) s = v;
      }
      break;
    }
  }
  // Seconds must be carried before minutes: 10°59'59.7" rounded to whole seconds arrives as 10,
  // 59, 60 and leaves as 11, 0, 0. Precision 0 has already cleared both parts.
  if (p != 0) {
    if (s >= 60) {
      s -= 60;
      ++m;
    }
    if (m >= 60) {
      m -= 60;
      ++d;
    }
  }
  const int secondsDecimals = p - 4 > 0 ? p - 4 : 0;
  CString degrees;
  degrees.Format(L"%d", d);
  CString minutes;
  minutes.Format(L"%02d", m);
  const CString seconds = kxstDoubleToString(s, secondsDecimals, 2, L'0');
  CString text;
  // A single-part output is bare digits without unit marks. Asking for a part the precision drops,
  // such as minutes at precision 0, falls through to the full text.
  if (m_output == KxSt::kOutputAngleDegrees) {
    text = degrees;
  } else if (m_output == KxSt::kOutputAngleMinutes && p > 0) {
    text = minutes;
  } else if (m_output == KxSt::kOutputAngleSeconds && p > 2) {
    text = seconds;
  } else {
    text = degrees + kDegreeSign;
    if (p > 0) text += minutes + L"'";
    if (p > 2) text += seconds + kSecondsSign;
    switch (m_format) {
      case KxSt::kAngleDmsDecimal:
        // The point of the seconds must go before the degree sign becomes a point, or there would
        // be two. 12°34'56.78" ends as 12.345678, the D.MMSS form that promptToValue splits by
        // digit position.
        text.Remove(L'.');
        text.Remove(L'\'');
        text.Remove(kSecondsSign);
        if (p == 0)
          text.Remove(kDegreeSign);
        else
          text.Replace(kDegreeSign, L'.');
        break;
      case KxSt::kAngleDmsSpaces:
        text.Replace(kDegreeSign, L' ');
        text.Replace(L'\'', L' ');
        text.Remove(kSecondsSign);
        break;
      case KxSt::kAngleDmsHyphens:
        text.Replace(kDegreeSign, L'-');
        text.Replace(L'\'', L'-');
        text.Remove(kSecondsSign);
        break;
      case KxSt::kAngleDmsLetter: text.Replace(kDegreeSign, L'd'); break;
      default: break;
    }
  }
  // The parts were built from the magnitude, so the sign is decided by x itself. Under kSignAlways
  // a zero gets no sign.
  switch (m_sign) {
    case KxSt::kSignNegative:
      if (x < 0) text = L"-" + text;
      break;
    case KxSt::kSignBrackets:
      if (x < 0) text = L"(" + text + L")";
      break;
    case KxSt::kSignAlways:
      if (x > 0) text = L"+" + text;
      if (x < 0) text = L"-" + text;
      break;
    default: break;
  }
  // Done last, so it covers both the decimals of the seconds and the point of the D.MMSS form.
  if (m_decimal == KxSt::kDecimalComma) text.Replace(L'.', L',');
  return text;
}

CString KxStValueAngle::valueString(double value) {
  if (value == kNoValue) return CString(L".");
  return angleText(value);
}

// dblVal is read without checking or converting the variant's type, so the variant must already
// hold a double.
CString KxStValueAngle::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

CString KxStValueAngle::valueToPrompt(double value) {
  if (value == kNoValue) return CString(L".");
  CString text = valueString(value);
  if (m_unit != KxSt::kAngleDegree || m_format == KxSt::kAngleDecimal) text += unitSuffix();
  return text;
}

// Returns 1 with the angle in radians, or 0 with value left untouched.
int KxStValueAngle::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kNoValue;
    return 1;
  }
  CString text = input;
  kxp::values::RemoveAll(text, unitSuffix());
  if (text.IsEmpty()) return 0;
  if (m_unit != KxSt::kAngleDegree || m_format == KxSt::kAngleDecimal) {
    double number = 0;
    if (!KxStValueDouble::promptToValue(text, number)) return 0;
    // A typed "." is no value: converting -1e20 into radians would make it
    // an ordinary (huge) number and lose the no-value mark.
    value = number == kNoValue ? number : unitsToValue(number);
    return 1;
  }
  // The sign taken off (brackets under sign b, a leading "-").
  bool negative = false;
  if (!kxp::values::TakeTypedSign(*this, text, negative, false, false)) return 0;
  // Rewrite the written forms into the run-together form D.MMSS.
  const CString digitsAndPoint = text.SpanIncluding(L"0123456789.");
  // Text made up of digits and points alone is taken as D.MMSS already, whatever the format
  // setting.
  if (digitsAndPoint.GetLength() != text.GetLength()) {
    switch (m_format) {
      case KxSt::kAngleDmsSymbols:
        text.Remove(L'.');
        text.Replace(kDegreeSign, L'.');
        text.Remove(L'\'');
        text.Remove(kSecondsSign);
        break;
      case KxSt::kAngleDmsSpaces:
      case KxSt::kAngleDmsHyphens: {
        const wchar_t separator = m_format == KxSt::kAngleDmsSpaces ? L' ' : L'-';
        text.Remove(L'.');
        // The first separator marks the end of the degrees: 12-34-56.7 loses its point, becomes
        // 12.-34-567 and then 12.34567.
        const int at = text.Find(separator);
        if (at >= 0) text.Insert(at, L'.');
        text.Remove(separator);
        break;
      }
      case KxSt::kAngleDmsLetter:
        text.Remove(L'.');
        text.Replace(L'd', L'.');
        text.Remove(L'\'');
        text.Remove(kSecondsSign);
        break;
      default: break;
    }
  }
  int degrees = 0;
  int minutes = 0;
  double seconds = 0;
  const int point = text.Find(L'.');
  if (point < 0) {
    if (!kxutStrToInt(text, degrees)) return 0;
  } else {
    if (!kxutStrToInt(text.Left(point), degrees)) return 0;
    const CString digits = text.Mid(point + 1);
    // Rejects a bare trailing point such as "12." and a second point, so the digit arithmetic
    // below sees decimal digits and nothing else.
    if (digits.IsEmpty() || !IsDigits(digits)) return 0;
    if (digits.GetLength() == 1) {
      // Digits count by place, so 12.5 reads as 12°50', not as twelve and a half degrees.
      minutes = (digits[0] - L'0') * 10;
    } else {
      minutes = (digits[0] - L'0') * 10 + (digits[1] - L'0');
      const CString rest = digits.Mid(2);
      if (rest.GetLength() == 1) {
        seconds = (rest[0] - L'0') * 10;
      } else if (rest.GetLength() >= 2) {
        CString secondsText = rest.Left(2);
        // Digits after the fourth are decimals of a second: in 12.345678 the rest is 5678, which
        // becomes 56.78.
        if (rest.GetLength() > 2) secondsText += L"." + rest.Mid(2);
        if (!kxutStringToDouble(secondsText, seconds)) return 0;
      }
    }
  }
  // The sign of the text applies to the whole angle, so angles below one
  // degree keep it.
  double decimalDegrees = 0;
  kxutDgrMntSndToDgr2(degrees < 0 ? -degrees : degrees, minutes, seconds, decimalDegrees);
  // A minus still left on the degrees flips the sign taken earlier, so two minuses cancel.
  if (degrees < 0) negative = !negative;
  const double radians = kxutDegToRad(decimalDegrees);
  value = negative ? -radians : radians;
  return 1;
}

// The order of fields here is the order in the default format strings, with the measurement
// between format and precision for directions.
CString KxStValueAngle::angleAttributes(bool withMeasurement, KxSt::DirectionMeasurementType measurement) const {
  CString text = enumValueToString(m_unit) + L"|" + enumValueToString(m_format) + L"|";
  if (withMeasurement) text += enumValueToString(measurement) + L"|";
  return text + joinAttributes(m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

CString KxStValueAngle::formatString() { return composeFormat(angleAttributes(false, KxSt::kMeasurementAngle)); }

int KxStValueAngle::setFormatString(const CString& format) { return readFormat(format, m_unit, m_format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output); }

// The text is tried on a temporary object, so this object's settings do not change.
int KxStValueAngle::isFormatStringValid(const CString& format) const { return KxStValueAngle().setFormatString(format); }

// --- KxStValueDirection ---

KxStValueDirection::KxStValueDirection() = default;
KxStValueDirection::KxStValueDirection(const CString& format) { setFormatString(format); }
KxStValueDirection::~KxStValueDirection() = default;

CString KxStValueDirection::formatStringDefault() {
  return CString(L"<[(Uan_deg|Fan_dms_s|Mms_a|P2|Rn|Sn|Ap|En|Of)]>");
}

// Expects radians counter-clockwise from the x axis and gives the acute angle from the north or
// south axis: 30° is NE 60°, 120° is NW 30°, 200° is SW 70° and 300° is SE 30°.
void KxStValueDirection::getBearingValue(double angle, KxSt::DirectionBearingType& quadrant, double& bearing) {
  double a = std::fmod(angle, 2 * kPi);
  // fmod keeps the sign of its argument, so a negative angle needs one more turn to fall in the
  // quadrant tests.
  if (a < 0) a += 2 * kPi;
  if (a < kPi / 2) {
    quadrant = KxSt::kBearingNE;
    bearing = kPi / 2 - a;
  } else if (a < kPi) {
    quadrant = KxSt::kBearingNW;
    bearing = a - kPi / 2;
  } else if (a < 3 * kPi / 2) {
    quadrant = KxSt::kBearingSW;
    bearing = 3 * kPi / 2 - a;
  } else {
    quadrant = KxSt::kBearingSE;
    bearing = a - 3 * kPi / 2;
  }
}

namespace {

// The caption of a bearing quadrant: "СВ", "СЗ", "ЮВ", "ЮЗ".
CString BearingCaption(KxSt::DirectionBearingType quadrant) {
  switch (quadrant) {
    case KxSt::kBearingNE: return CString(L"СВ");
    case KxSt::kBearingNW: return CString(L"СЗ");
    case KxSt::kBearingSE: return CString(L"ЮВ");
    case KxSt::kBearingSW: return CString(L"ЮЗ");
    default: return CString();
  }
}

}  // namespace

CString KxStValueDirection::valueString(double value) {
  if (value == kNoValue) return CString(L".");
  if (m_measurement == KxSt::kMeasurementAngle) return angleText(value);
  // The azimuth as the counter-clockwise angle from the x axis.
  double a = std::fmod(kPi / 2 - value, 2 * kPi);
  // An azimuth of 120° gives -30° and then 330°, which getBearingValue reports as SE 60°.
  if (a < 0) a += 2 * kPi;
  KxSt::DirectionBearingType quadrant = KxSt::kBearingNE;
  double bearing = 0;
  getBearingValue(a, quadrant, bearing);
  if (m_output == KxSt::kOutputDirectionCaption) return BearingCaption(quadrant);
  if (m_output == KxSt::kOutputFull) return BearingCaption(quadrant) + L":" + angleText(bearing);
  // The remaining outputs ask for degrees, minutes or seconds, and angleText picks that part out
  // of the bearing.
  return angleText(bearing);
}

CString KxStValueDirection::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

CString KxStValueDirection::formatString() { return composeFormat(angleAttributes(true, m_measurement)); }

// The measurement is listed first here although formatString writes it third. A setting added to
// one of the two must be added to the other.
int KxStValueDirection::setFormatString(const CString& format) {
  return readFormat(format, m_measurement, m_unit, m_format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

int KxStValueDirection::isFormatStringValid(const CString& format) const {
  return KxStValueDirection().setFormatString(format);
}
