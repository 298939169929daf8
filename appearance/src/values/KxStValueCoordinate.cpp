// Elevation and coordinate values.
#include <appearance/KxStValueCoordinate.h>

#include <mfc/Variant.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>

#include "KxStValueSupport.h"

using kxp::values::kNoInteger;
using kxp::values::kNoValue;

// --- KxStValueElevation ---

KxStValueElevation::KxStValueElevation() = default;
KxStValueElevation::KxStValueElevation(const CString& format) { setFormatString(format); }
KxStValueElevation::~KxStValueElevation() = default;

// --- KxStValueCoordinate ---

namespace {

CString DelimiterLetter(int code) {
  switch (code) {
    case KxSt::kCoordinateCharA: return CString(L"А");
    case KxSt::kCoordinateCharB: return CString(L"Б");
    case KxSt::kCoordinateCharX: return CString(L"X");
    case KxSt::kCoordinateCharY: return CString(L"Y");
    default: return CString();
  }
}

}  // namespace

KxStValueCoordinate::KxStValueCoordinate() = default;
KxStValueCoordinate::KxStValueCoordinate(const CString& format) { setFormatString(format); }
KxStValueCoordinate::~KxStValueCoordinate() = default;

CString KxStValueCoordinate::formatStringDefault() { return CString(L"<[(Uds_m|Fco_d|P2|Rn|Sn|Ap|En|Ta|Of)]>"); }

// The unit's code is also its row in the distance table, so millimetres to metres (0 to 3) give 5
// to 2 digits. For these units a block is the same 100 m: 100000 mm, 10000 cm, 1000 dm or 100 m.
int KxStValueCoordinate::blockDigits() const { return 5 - static_cast<int>(m_unit); }

// In the composite form 1234.567 m at two decimals splits into block 12 and remainder 34.57,
// written as the block, the letter, a sign and the remainder. Other formats go to the plain
// distance text.
CString KxStValueCoordinate::valueString(double x) {
  if (x == kNoValue) return CString(L".");
  if (m_format != KxSt::kCoordinateComposite) return KxStValueDistance::valueString(x);
  const double v = valueToUnits(std::fabs(x));
  const int g = blockDigits();
  const double blockLength = std::pow(10.0, g);
  // A number no block count can hold (past 1e15 blocks, or not finite) is
  // shown as a plain distance: its block count would overflow the integer
  // and write a garbage block number.
  if (!(v / blockLength < 1e15)) return KxStValueDistance::valueString(x);
  const long long block = static_cast<long long>(std::trunc(v / blockLength));
  CString remainder = roundValue(v - static_cast<double>(block) * blockLength);
  // Padding keeps the remainder's integer part at the block's width, so 5 m past block 12 reads
  // 05.00 and not 5.00.
  remainder = kxp::values::PadInteger(remainder, g);
  const CString blockText = kxp::values::FormatInt(block);
  const CString letter = DelimiterLetter(m_delimiter);
  double read = 0;
  bool negative = x < 0;
  // A small negative that rounds to zero loses its sign, so -0.001 m at two decimals is not
  // written as a negative zero.
  if (block == 0 && kxutStringToDouble(remainder, read) && kxp::values::IsZero(read)) negative = false;
  CString text;
  const int dot = remainder.Find(L'.');
  switch (m_output) {
    case KxSt::kOutputFull: text = blockText + letter + (negative ? L"-" : L"+") + remainder; break;
    case KxSt::kOutputLeftOfDecimal: text = dot < 0 ? remainder : remainder.Left(dot); break;
    case KxSt::kOutputRightOfDecimal: text = dot < 0 ? CString() : remainder.Mid(dot + 1); break;
    case KxSt::kOutputDecimalCharacter: text = dot < 0 ? CString() : CString(L"."); break;
    case KxSt::kOutputCoordinateBlock: text = blockText; break;
    case KxSt::kOutputCoordinateCharacter: text = letter; break;
    case KxSt::kOutputCoordinateRemainder: text = remainder; break;
    default: break;
  }
  // Must come after the switch above, because the left and right parts are found by searching for
  // a point.
  if (m_decimal == KxSt::kDecimalComma) text.Replace(L'.', L',');
  // A lone decimal character or block letter, or an empty part, is not a number and gets no sign.
  if (m_output == KxSt::kOutputDecimalCharacter || m_output == KxSt::kOutputCoordinateCharacter || text.IsEmpty())
    return text;
  switch (m_sign) {
    case KxSt::kSignNegative: return negative ? L"-" + text : text;
    case KxSt::kSignBrackets: return negative ? L"(" + text + L")" : text;
    // Zero gets a plus here. In the full output this leading sign comes on top of the one before
    // the remainder.
    case KxSt::kSignAlways: return (negative ? L"-" : L"+") + text;
    default: return text;
  }
}

CString KxStValueCoordinate::valueString(const COleVariant& value) {
  return valueString(static_cast<double>(value.dblVal));
}

CString KxStValueCoordinate::valueToPrompt(double value) {
  if (value == kNoValue) return CString(L".");
  return valueString(value) + unitAbbreviation();
}

// Returns 1 with the value in metres, or 0 with value untouched. The composite form is read as a
// block and a remainder, both in the display unit.
int KxStValueCoordinate::promptToValue(const CString& input, double& value) const {
  if (input == L".") {
    value = kNoValue;
    return 1;
  }
  if (m_format != KxSt::kCoordinateComposite) return KxStValueDistance::promptToValue(input, value);
  CString text = input;
  kxp::values::RemoveAll(text, unitAbbreviation());
  bool negative = false;
  if (!kxp::values::TakeTypedSign(*this, text, negative, true)) return 0;
  CString letter = DelimiterLetter(m_delimiter);
  // With no letter set, a typed block still needs something to separate it, so this one is
  // accepted.
  if (letter.IsEmpty()) letter = L"А";
  CString blockText(L"0");
  CString remainderText = text;
  const int at = text.Find(letter);
  // Without a letter the whole text is the remainder and the block stays 0, so a plain 1234.5 is
  // read as typed.
  if (at >= 0) {
    blockText = text.Left(at);
    remainderText = text.Mid(at + letter.GetLength());
    // A block typed with nothing after the letter means the start of that block.
    if (remainderText.IsEmpty()) remainderText = L"0.0";
  }
  int block = 0;
  if (blockText == L".")
    block = kNoInteger;
  else if (!kxutStrToInt(blockText, block))
    return 0;
  double remainder = 0;
  if (remainderText == L".")
    remainder = kNoValue;
  else if (!kxutStringToDouble(remainderText, remainder))
    return 0;
  // The remainder carries the coordinate's sign as written ("-60123А-45.67"
  // and "60123А-45.67" both read negative).
  if (remainder < 0 && remainder != kNoValue) {
    remainder = -remainder;
    // Signs on the block and on the remainder do not cancel: either one, or both, gives a negative
    // coordinate.
    if (!negative) negative = true;
  }
  // Block and remainder are joined before the unit conversion: with metres, block 12 and 34.57
  // give 100 * 12 + 34.57 = 1234.57. The sign is applied afterwards, so both parts must be
  // magnitudes here.
  const double number = unitsToValue(std::pow(10.0, blockDigits()) * block + remainder);
  value = negative ? -number : number;
  return 1;
}

CString KxStValueCoordinate::formatString() {
  return composeFormat(joinAttributes(m_unit, m_format, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal,
                                      m_delimiter, m_output));
}

int KxStValueCoordinate::setFormatString(const CString& format) {
  // The delimiter is listed third here but written next to last by formatString. Both lists must
  // name the same settings.
  return readFormat(format, m_unit, m_format, m_delimiter, m_precision, m_rounding, m_sign, m_decimal, m_dropDecimal, m_output);
}

int KxStValueCoordinate::isFormatStringValid(const CString& format) const {
  return KxStValueCoordinate().setFormatString(format);
}
