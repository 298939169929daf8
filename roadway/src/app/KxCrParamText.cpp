// The parameter's value as text and back, in the working drawing's corridor
// formats (the converters of the exported functions) or in the parameter's
// own format string.
#include "KxCrExports.h"
#include "KxCrParam.h"

#include <toolkit/KxUtConversion.h>
#include <appearance/KxStValueAngle.h>
#include <appearance/KxStValueCoordinate.h>
#include <appearance/KxStValueGrade.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>

#include <memory>

// The numbers stand for integer, string, double and boolean, and promptToValue() must use the same
// ones so that a text goes back into the kind of value it came from.
CString KxCrParam::valueToPrompt() const {
  switch (static_cast<int>(m_type)) {
    case 0: return formatStringInteger();
    case 1: return valueString();
    case 2: return formatStringDouble();
    case 3: return formatStringBoolean();
    default: return CString();
  }
}

// Returns 1 when the text was taken and 0 when it was refused. A string parameter accepts any
// text, so that branch reports success without a check.
int KxCrParam::promptToValue(const CString& text) {
  switch (static_cast<int>(m_type)) {
    case 0: return setValueIntegerFromString(text);
    case 1: setValueString(text); return 1;
    case 2: return setValueDoubleFromString(text);
    case 3: return setValueBooleanFromString(text);
    default: return 0;
  }
}

// A format string of the parameter's own takes precedence; without one the text follows the
// working drawing's formats. An unknown kind gives an empty string either way.
CString KxCrParam::formatStringDouble() const {
  const double value = valueDouble();
  const int kind = static_cast<int>(m_doubleType);
  if (!m_format.IsEmpty()) {
    std::unique_ptr<KxStValueDouble> format;
    switch (kind) {
      case 0: format = std::make_unique<KxStValueDouble>(m_format); break;
      case 1: format = std::make_unique<KxStValueDistance>(m_format); break;
      // With an own format string, kinds 2 and 6 share the grade class and kinds 4 and 5 the angle
      // class, because the string itself settles the look. Without one, each of these kinds has
      // its own converter below.
      case 2: case 6: format = std::make_unique<KxStValueGrade>(m_format); break;
      case 3: format = std::make_unique<KxStValueElevation>(m_format); break;
      case 4: case 5: format = std::make_unique<KxStValueAngle>(m_format); break;
      default: return CString();
    }
    return format->valueToPrompt(value);
  }
  switch (kind) {
    case 0: return kxcrDoubleToString(value);
    case 1: return kxcrDistanceToString(value, 1, CString());
    case 2: return kxcrGradeToString(value, 1);
    case 3: return kxcrElevationToString(value, 1);
    case 4: return kxcrAngleToString(value, 1);
    case 5: return kxcrDirectionToString(value, 1);
    case 6: return kxcrSlopeToString(value, 1);
    default: return CString();
  }
}

// The grade format a text names by its own signs: "%" percent with sign,
// "/" or ":" a rise 1:n, a bare number per mille.
static int kxcrParamGradeFromText(const CString& text, double& value) {
  // The order of the tests matters when signs are mixed, as a percent sign wins over a slash or
  // colon. "5%" is read as percent, "1:4" as a rise and "25" as per mille, whatever grade format
  // the drawing uses for display.
  KxStValueGrade grade;
  if (text.Find(L'%') >= 0)
    grade.setFormat(KxSt::kGradePercentSign);
  else if (text.Find(L'/') >= 0 || text.Find(L':') >= 0)
    grade.setFormat(KxSt::kGradeRise);
  else
    grade.setFormat(KxSt::kGradePerMille);
  return grade.promptToValue(text, value);
}

// The text is parsed into a local value first and stored only if it parses and passes
// isDoubleValueCorrect(), so a refused text leaves the parameter unchanged. The parameter's own
// format string plays no part in reading.
int KxCrParam::setValueDoubleFromString(const CString& text) {
  double value = 0.0;
  int ok = 0;
  switch (static_cast<int>(m_doubleType)) {
    case 0: ok = kxcrStringToDouble(text, value); break;
    case 1: ok = kxcrStringToDistance(text, value); break;
    case 2: case 6: ok = kxcrParamGradeFromText(text, value); break;
    case 3: ok = kxcrStringToElevation(text, value); break;
    // Read crosswise to how they are shown without a format string.
    case 4: ok = kxcrStringToDirection(text, value); break;
    case 5: ok = kxcrStringToAngle(text, value); break;
    default: return 0;
  }
  if (!ok || !isDoubleValueCorrect(value)) return 0;
  m_value.setValueDouble(value);
  return 1;
}

// The kinds are 0 for a plain number, 1 for a choice from the list, 2 for a choice or free text,
// and 3 for free text. An index outside the list shows as empty for kind 1 and as the stored text
// for kind 2.
CString KxCrParam::formatStringInteger() const {
  const int value = valueInteger();
  switch (static_cast<int>(m_integerType)) {
    case 0: return kxcrIntegerToString(value);
    case 1: return m_list.isValid(value) ? m_list[value] : CString();
    case 2: return m_list.isValid(value) ? m_list[value] : valueString();
    case 3: return valueString();
    default: return CString();
  }
}

int KxCrParam::setValueIntegerFromString(const CString& text) {
  const int kind = static_cast<int>(m_integerType);
  if (kind == 0) {
    int value = 0;
    if (!kxutStrToInt(text, value) || !isIntegerValueCorrect(value)) return 0;
    m_value.setValueInteger(value);
    return 1;
  }
  if (kind == 1 || kind == 2) {
    // The position in the list becomes the value, compared ignoring letter case. With the list
    // "Left", "Right" the text "right" stores 1; of two equal entries the first is taken.
    for (int i = 0; i < m_list.length(); ++i)
      if (m_list[i].CompareNoCase(text) == 0) {
        m_value.setValueInteger(i);
        return 1;
      }
    if (kind == 1) return 0;
  }
  if (kind == 2 || kind == 3) {
    // The value -1 is no list index, so formatStringInteger() falls back to the stored text for
    // kind 2. With the list "Left", "Right" the text "Middle" stores -1 and shows again as
    // "Middle".
    m_value.setValueInteger(-1);
    m_value.setValueString(text);
    return 1;
  }
  return 0;
}

CString KxCrParam::formatStringBoolean() const {
  return valueBoolean() != 0 ? trueValueString() : falseValueString();
}

// The parameter's own words are tried first, ignoring letter case, and only then the digits 0 and
// 1. "2" parses as a number but is refused, and the stored value stays as it was.
int KxCrParam::setValueBooleanFromString(const CString& text) {
  if (trueValueString().CompareNoCase(text) == 0) {
    m_value.setValueBoolean(1);
    return 1;
  }
  if (falseValueString().CompareNoCase(text) == 0) {
    m_value.setValueBoolean(0);
    return 1;
  }
  int value = 0;
  if (!kxutStrToInt(text, value) || (value != 0 && value != 1)) return 0;
  m_value.setValueBoolean(value);
  return 1;
}
