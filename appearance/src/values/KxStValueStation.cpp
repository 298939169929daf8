// Station values: block number, delimiter and remainder texts by the
// delimiter digit, by a caller-given block length and through station
// equations, and typed stations read back.
#include <appearance/KxStValueStation.h>

#include <appearance/KxStConversion.h>
#include <appearance/KxStStationEquations.h>

#include <mfc/Variant.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>

#include "KxStValueSupport.h"

using kxp::values::kNoValue;

namespace {

// Widest text the minimal width (and the remainder padding) pads a station
// to: both come from settings that may come from a drawing, and padding to
// "W2000000000" would ask for gigabytes and kill the host. The limit is the
// platform formatter's widest padded field (1,048,576 characters).
constexpr int kMaxPaddedWidth = 1 << 20;

// Block digits of the delimiter digit: digit + 1 (1 to 5 for the tabled
// digits 0 to 4), the integer digits of a remainder.
int BlockDigits(int digit) {
  return static_cast<int>(std::min<long long>(static_cast<long long>(digit) + 1, kMaxPaddedWidth));
}

// Block length 10^(digit + 1): 10 to 100000 for the tabled digits.
double BlockLength(int digit) { return std::pow(10.0, static_cast<double>(digit) + 1.0); }

// The integer digits of a block length written with 10 decimals.
int IntegerDigits(double blockLength) {
  CString text;
  text.Format(L"%.10f", std::fabs(blockLength));
  const int dot = text.Find(L'.');
  return std::min(dot < 0 ? text.GetLength() : dot, kMaxPaddedWidth);
}

// Upper bound of the boundary search with equations, so a corrupt stationing
// cannot keep it going (a hang of the host).
constexpr long long kMaxBoundarySearch = 1000000;

// Block counts beyond this are not station texts.
constexpr double kMaxBlockCount = 1e15;

}  // namespace

// The texts a station is assembled from.
struct KxStValueStation::Parts {
  CString block;
  CString remainder;
  CString complement;
  CString delimiter;
  bool nearestIsRemainder = false;
};

KxStValueStation::KxStValueStation() = default;
KxStValueStation::KxStValueStation(const CString& format) { setFormatString(format); }
KxStValueStation::~KxStValueStation() = default;

CString KxStValueStation::formatStringDefault() { return CString(L"<[(Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Of)]>"); }

CString KxStValueStation::formatString() {
  return composeFormat(joinAttributes(m_unit, m_format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal,
                                      m_digit, m_delimiter, m_dropPlus, m_width, m_output));
}

int KxStValueStation::setFormatString(const CString& format) {
  return readFormat(format, m_format, m_digit, m_delimiter, m_dropPlus, m_width, m_unit, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

int KxStValueStation::isFormatStringValid(const CString& format) const {
  return KxStValueStation().setFormatString(format);
}

CString KxStValueStation::remainderText(double r, int digits) const {
  const bool whole = kxp::values::IsZero(r) || (r >= 1 && kxp::values::IsZero(std::fmod(r, std::trunc(r))));
  if (m_dropDecimal == KxSt::kDropDecimalYes && whole)
    return kxp::values::PadInteger(kxp::values::FormatInt(static_cast<long long>(std::llround(r))), digits);
  return kxstDoubleToString(r, m_precision, digits, L'0');
}

void KxStValueStation::finishParts(Parts& parts, double remainder, double complement, bool negative, int digits) const {
  parts.remainder =
      (m_dropPlus == KxSt::kDropPlusYes && remainder == 0) ? CString() : remainderText(remainder, digits);
  parts.complement = kxstDoubleToString(complement, m_precision, digits, L'0');
  parts.nearestIsRemainder = remainder < complement;
  if (parts.remainder.IsEmpty()) return;
  switch (m_delimiter) {
    case KxSt::kStationCharPlus: parts.delimiter = L"+"; break;
    case KxSt::kStationCharMinus: parts.delimiter = L"-"; break;
    case KxSt::kStationCharAuto: parts.delimiter = negative ? L"-" : L"+"; break;
    case KxSt::kStationCharUnderscore: parts.delimiter = L"_"; break;
    default: break;
  }
}

CString KxStValueStation::blockStation(double x, double blockLength, int digits, const CString& negativeSymbol,
                                       bool symbolSigns) {
  double v = valueToUnits(std::fabs(x));
  kxutStringToDouble(kxp::values::RoundText(v, m_precision, m_rounding), v);
  // A number no block count can hold (past 1e15 blocks, or not finite) is
  // shown as a plain distance: its block count would overflow the integer
  // and write a garbage block number.
  const double q = std::trunc(v / blockLength);
  if (!(q < kMaxBlockCount)) return KxStValueDistance::valueString(x);
  const long long n = static_cast<long long>(q);
  const double r = v - static_cast<double>(n) * blockLength;
  Parts parts;
  parts.block = kxp::values::FormatInt(n);
  finishParts(parts, r, blockLength - r, x < 0, digits);
  return compose(parts, x < 0, x > 0, negativeSymbol, symbolSigns);
}

CString KxStValueStation::compose(const Parts& parts, bool negative, bool signAtZero, const CString& negativeSymbol,
                                  bool symbolSigns) const {
  CString text;
  const CString& rem = parts.remainder;
  const int dot = rem.Find(L'.');
  switch (m_output) {
    case KxSt::kOutputFull: text = parts.block + parts.delimiter + rem; break;
    case KxSt::kOutputLeftOfDecimal: text = dot < 0 ? rem : rem.Left(dot); break;
    case KxSt::kOutputRightOfDecimal: text = dot < 0 ? CString() : rem.Mid(dot + 1); break;
    case KxSt::kOutputDecimalCharacter: text = dot < 0 ? CString() : CString(L"."); break;
    case KxSt::kOutputStationBlock: text = parts.block; break;
    case KxSt::kOutputStationBlockLast: text = parts.block.Right(1); break;
    case KxSt::kOutputStationRemainder: text = rem; break;
    case KxSt::kOutputStationDelimiter: text = parts.delimiter; break;
    case KxSt::kOutputStationComplement: text = parts.complement; break;
    case KxSt::kOutputStationNearest: text = parts.nearestIsRemainder ? rem : parts.complement; break;
    default: break;
  }
  if (m_decimal == KxSt::kDecimalComma) text.Replace(L'.', L',');
  // The width comes from a format string, which may come from a drawing: it
  // is capped at the widest padded field so that "W2000000000" cannot ask for
  // gigabytes, and the zeros are put in at once rather than one at a time.
  const int width = std::min(static_cast<int>(m_width), kMaxPaddedWidth);
  int missing = 0;
  if (m_output == KxSt::kOutputFull) {
    missing = width - text.GetLength();
  } else if (m_output == KxSt::kOutputStationBlock) {
    missing = width - text.GetLength() - parts.delimiter.GetLength() - rem.GetLength();
  }
  if (missing > 0) text = CString(L'0', missing) + text;
  if (m_output == KxSt::kOutputDecimalCharacter || m_output == KxSt::kOutputStationDelimiter || text.IsEmpty())
    return text;
  switch (m_sign) {
    case KxSt::kSignNegative: return negative ? L"-" + text : text;
    case KxSt::kSignBrackets: return negative ? L"(" + text + L")" : text;
    case KxSt::kSignAlways:
      if (negative) return L"-" + text;
      return signAtZero ? L"+" + text : text;
    case KxSt::kSignNone: return text;
    case KxSt::kSignSymbolBefore:
      if (!negative) return text;
      return symbolSigns ? negativeSymbol + text : L"-" + text;
    case KxSt::kSignSymbolAfter:
      if (!negative) return text;
      return symbolSigns ? text + negativeSymbol : L"-" + text;
    default: return text;
  }
}

CString KxStValueStation::valueString(double x) {
  if (x == kNoValue) return CString(L".");
  if (m_format == KxSt::kStationDistance) return KxStValueDistance::valueString(x);
  if (m_format == KxSt::kStationInterval) return valueString(x, 20.0, CString(L"-"));
  return blockStation(x, BlockLength(m_digit), BlockDigits(m_digit), CString(), false);
}

CString KxStValueStation::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

CString KxStValueStation::valueString(double x, double blockLength, const CString& negativeSymbol) {
  if (x == kNoValue) return CString(L".");
  if (m_format == KxSt::kStationStandard) return valueString(x);
  if (m_format == KxSt::kStationDistance) return KxStValueDistance::valueString(x);
  return blockStation(x, blockLength, IntegerDigits(blockLength), negativeSymbol, true);
}

CString KxStValueStation::valueString(const COleVariant& value, double blockLength, const CString& negativeSymbol) {
  return valueString(static_cast<double>(value.dblVal), blockLength, negativeSymbol);
}

CString KxStValueStation::valueString(double length, KxStStationEquations& equations, const CString& negativeSymbol) {
  if (length == kNoValue) return CString(L".");
  const KxStStationEquation& set = equations[m_digit];
  const int digits = BlockDigits(m_digit);
  const double L = BlockLength(m_digit);
  int n = 0;
  double r = 0;
  if (m_format == KxSt::kStationDistance) {
    set.externalStation(length, n, r, ZcGeContext::gTol);
    return KxStValueDistance::valueString(static_cast<double>(n) * L + r);
  }
  if (m_format == KxSt::kStationInterval) return valueString(length, 20.0, CString(L"-"));
  const double g = valueToUnits(std::fabs(length));
  set.externalStation(g, n, r, ZcGeContext::gTol);

  // Distance to the next block boundary along the plan, for the complement.
  double m = 0;
  if (m_output == KxSt::kOutputStationComplement || m_output == KxSt::kOutputStationNearest) {
    const double planLength = equations.length();
    int endBlock = 0;
    double endRemainder = 0;
    set.externalStation(planLength, endBlock, endRemainder, ZcGeContext::gTol);
    bool found = false;
    double b = 0;
    if (equations.stationOrder() != KxSt::kStationDecreasing) {
      long long tries = 0;
      for (long long k = static_cast<long long>(n) + 1; k <= endBlock && tries < kMaxBoundarySearch; ++k, ++tries) {
        if (set.internalStation(static_cast<int>(k), 0.0, b)) {
          if (b > planLength) b = planLength;
          m = std::fabs(b - g);
          found = true;
          break;
        }
      }
    } else {
      long long k = n > 0 ? static_cast<long long>(n) + 1 : (n < 0 ? static_cast<long long>(n) - 1 : (r > 0 ? 1 : -1));
      long long tries = 0;
      while (k >= endBlock && tries++ < kMaxBoundarySearch) {
        if (set.internalStation(static_cast<int>(k), 0.0, b)) {
          m = std::fabs(g - b);
          found = true;
          break;
        }
        k = k == 1 ? -1 : k - 1;
      }
    }
    // No boundary ahead: the distance to the plan's end.
    if (!found) m = std::fabs(planLength - g);
  }

  // The remainder is rounded after the split and never carries.
  double rounded = r;
  kxutStringToDouble(kxp::values::RoundText(r, m_precision, m_rounding), rounded);
  const bool negative = n < 0 || rounded < 0;
  const double magnitude = std::fabs(rounded);
  Parts parts;
  parts.block = kxp::values::FormatInt(n < 0 ? -static_cast<long long>(n) : n);
  finishParts(parts, magnitude, m, negative, digits);
  return compose(parts, negative, true, negativeSymbol, true);
}

CString KxStValueStation::valueString(const COleVariant& length, KxStStationEquations& equations,
                                      const CString& negativeSymbol) {
  return valueString(static_cast<double>(length.dblVal), equations, negativeSymbol);
}

CString KxStValueStation::valueToPrompt(double value) {
  if (value == kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

CString KxStValueStation::valueToPrompt(double value, double blockLength, const CString& negativeSymbol) {
  if (value == kNoValue) return CString(L".");
  return valueString(value, blockLength, negativeSymbol) + unitAbbreviation();
}

CString KxStValueStation::valueToPrompt(double length, KxStStationEquations& equations, const CString& negativeSymbol) {
  if (length == kNoValue) return CString(L".");
  return valueString(length, equations, negativeSymbol) + unitAbbreviation();
}

int KxStValueStation::splitPrompt(CString text, const CString& negativeSymbol, bool& negative, int& block,
                                  double& remainder, int digits) const {
  kxp::values::RemoveAll(text, unitAbbreviation());
  if (!negativeSymbol.IsEmpty() && negativeSymbol != L"-") text.Replace(negativeSymbol, L"-");
  if (!kxp::values::TakeTypedSign(*this, text, negative, true)) return 0;
  CString blockText(L"0");
  CString remainderText = text;
  if (m_delimiter == KxSt::kStationCharNone) {
    // Without a delimiter the remainder is the last `digits` integer
    // characters and its decimals; a shorter text is a remainder in block 0.
    const int dot = text.Find(L'.');
    const int size = digits + (dot < 0 ? 0 : text.GetLength() - dot);
    if (text.GetLength() > size) {
      blockText = text.Left(text.GetLength() - size);
      remainderText = text.Right(size);
    }
  } else {
    wchar_t delimiter = L'+';
    switch (m_delimiter) {
      case KxSt::kStationCharMinus: delimiter = L'-'; break;
      case KxSt::kStationCharAuto: delimiter = negative ? L'-' : L'+'; break;
      case KxSt::kStationCharUnderscore: delimiter = L'_'; break;
      default: break;
    }
    const int at = text.Find(delimiter);
    if (at >= 0) {
      blockText = text.Left(at);
      remainderText = text.Mid(at + 1);
      if (remainderText.IsEmpty()) remainderText = L"0.0";
    }
  }
  // A block or remainder of "." would be the no-value marker inside a sum:
  // such texts are refused.
  if (blockText == L"." || remainderText == L".") return 0;
  if (!kxutStrToInt(blockText, block)) return 0;
  if (!kxutStringToDouble(remainderText, remainder)) return 0;
  return 1;
}

int KxStValueStation::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kNoValue;
    return 1;
  }
  if (m_format == KxSt::kStationDistance) return KxStValueDistance::promptToValue(input, value);
  if (m_format == KxSt::kStationInterval) return promptToValue(input, value, 20.0, CString(L"-"));
  bool negative = false;
  int block = 0;
  double remainder = 0;
  if (!splitPrompt(input, CString(), negative, block, remainder, BlockDigits(m_digit))) return 0;
  const double number = unitsToValue(static_cast<double>(block) * BlockLength(m_digit) + remainder);
  value = negative ? -number : number;
  return 1;
}

int KxStValueStation::promptToValue(const CString& input, double& value, double blockLength,
                                    const CString& negativeSymbol) const {
  if (input == L".") {
    value = kNoValue;
    return 1;
  }
  if (m_format == KxSt::kStationStandard) return promptToValue(input, value);
  if (m_format == KxSt::kStationDistance) return KxStValueDistance::promptToValue(input, value);
  bool negative = false;
  int block = 0;
  double remainder = 0;
  if (!splitPrompt(input, negativeSymbol, negative, block, remainder, IntegerDigits(blockLength))) return 0;
  const double number = unitsToValue(static_cast<double>(block) * blockLength + remainder);
  value = negative ? -number : number;
  return 1;
}

int KxStValueStation::promptToValue(const CString& input, double& length, KxStStationEquations& equations,
                                    const CString& negativeSymbol) const {
  if (input == L".") {
    length = kNoValue;
    return 1;
  }
  if (m_format == KxSt::kStationDistance) return KxStValueDistance::promptToValue(input, length);
  if (m_format == KxSt::kStationInterval) return promptToValue(input, length, 20.0, CString(L"-"));
  bool negative = false;
  int block = 0;
  double remainder = 0;
  if (!splitPrompt(input, negativeSymbol, negative, block, remainder, BlockDigits(m_digit))) return 0;
  if (negative) {
    if (block != 0)
      block = -block;
    else
      remainder = -remainder;
  }
  double planLength = 0;
  if (!equations[m_digit].internalStation(block, remainder, planLength)) return 0;
  length = unitsToValue(planLength);
  return 1;
}
