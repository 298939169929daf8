// Typed values: format strings and their text output.
#include <appearance/KxStConversion.h>
#include <appearance/KxStValue.h>

#include <mfc/Variant.h>

namespace {

using Code = KxStValue::Code;
using Setting = KxStValue::Setting;

// Deduces the table length from the array, so the count cannot drift from the table. The setting
// keeps a pointer to the codes, so the array must have static lifetime.
template <std::size_t N>
Setting Make(wchar_t letter, const Code (&codes)[N]) {
  return Setting{letter, codes, static_cast<int>(N)};
}

// Code texts omit the setting letter: the attribute Uds_m is split into U and ds_m, which gives 3.
// The numbers are what setting() returns.
const Code kUnitDistance[] = {{L"ds_mm", 0}, {L"ds_cm", 1}, {L"ds_dm", 2}, {L"ds_m", 3},   {L"ds_km", 4},
                              {L"ds_in", 5}, {L"ds_ft", 6}, {L"ds_yd", 7}, {L"ds_mile", 8}};
const Code kUnitAngle[] = {{L"an_deg", 0}, {L"an_rad", 1}, {L"an_grad", 2}};
// Numbering is local to each table: the metre is 3 among distances, but the square metre is 0
// here.
const Code kUnitArea[] = {{L"sq_m", 0},  {L"sq_acre", 1}, {L"sq_hect", 2}, {L"sq_km", 3},
                          {L"sq_ft", 4}, {L"sq_yd", 5},   {L"sq_mile", 6}};
const Code kUnitVolume[] = {{L"cb_m", 0}, {L"cb_in", 1}, {L"cb_ft", 2}, {L"cb_yd", 3}};
const Code kFormatCoordinate[] = {{L"co_d", 0}, {L"co_c", 1}};
const Code kFormatStation[] = {{L"st_s", 0}, {L"st_d", 1}, {L"st_i", 2}};
const Code kFormatAngle[] = {{L"an_d", 0},     {L"an_dms_d", 1}, {L"an_dms_s", 2},
                             {L"an_dms_p", 3}, {L"an_dms_h", 4}, {L"an_dms_a", 5}};
const Code kFormatGrade[] = {{L"gr_d", 0},    {L"gr_pc", 1},   {L"gr_pc_s", 2}, {L"gr_pm", 3},
                             {L"gr_pm_s", 4}, {L"gr_rise", 5}, {L"gr_run", 6}};
const Code kMeasurement[] = {{L"ms_a", 0}, {L"ms_b", 1}};
const Code kPrecision[] = {{L"0", 0}, {L"1", 1}, {L"2", 2}, {L"3", 3}, {L"4", 4},
                           {L"5", 5}, {L"6", 6}, {L"7", 7}, {L"8", 8}};
const Code kRounding[] = {{L"n", 0}, {L"u", 1}, {L"t", 2}, {L"s", 3}};
const Code kDecimal[] = {{L"p", 0}, {L"c", 1}};
const Code kSign[] = {{L"n", 0}, {L"b", 1}, {L"a", 2}, {L"d", 3}, {L"s_b", 4}, {L"s_a", 5}};
const Code kCapitalization[] = {{L"p", 0}, {L"u", 1}, {L"l", 2}, {L"t", 3}};
const Code kDropDecimal[] = {{L"n", 0}, {L"y", 1}};
// The "с" of с_d and с_s is the Cyrillic letter (U+0441).
const Code kOutput[] = {{L"f", 0},     {L"l_d", 1},  {L"r_d", 2},  {L"\u0441_d", 3}, {L"l_s", 10}, {L"l_sl", 11},
                        {L"r_s", 12},  {L"\u0441_s", 13}, {L"x_s", 14}, {L"n_s", 15}, {L"a_d", 20}, {L"a_m", 21},
                        {L"a_s", 22},  {L"d_t", 23}, {L"d_v", 24}, {L"co_i", 30}, {L"co_c", 31}, {L"co_p", 32}};
// Shares the letter T with the station table below, with other meanings: Ta gives 0 for a
// coordinate but 2 for a station. Always read the number together with the value's class.
const Code kDelimiterCoordinate[] = {{L"a", 0}, {L"b", 1}, {L"x", 2}, {L"y", 3}};
const Code kDelimiterStation[] = {{L"p", 0}, {L"m", 1}, {L"a", 2}, {L"u", 3}, {L"n", 4}};
// The stored number is one less than the text, so B2 is kept as 1.
const Code kBlock[] = {{L"1", 0}, {L"2", 1}, {L"3", 2}, {L"4", 3}, {L"5", 4}};
const Code kDropPlus[] = {{L"n", 0}, {L"y", 1}};

// The width letter reads any decimal integer: no code table.
const Setting kWidth{L'W', nullptr, 0};

// Builds the setting list shared by the real-number classes: class-specific settings first, the
// common ones next, then any extras, and O last. This order is also the order in which
// formatString writes the attributes, so a station gives U, F, P, R, S, A, E, B, T, D, W, O.
std::vector<Setting> Numeric(std::initializer_list<Setting> front, std::initializer_list<Setting> beforeOutput = {}) {
  std::vector<Setting> s(front);
  s.push_back(Make(L'P', kPrecision));
  s.push_back(Make(L'R', kRounding));
  s.push_back(Make(L'S', kSign));
  s.push_back(Make(L'A', kDecimal));
  s.push_back(Make(L'E', kDropDecimal));
  s.insert(s.end(), beforeOutput);
  s.push_back(Make(L'O', kOutput));
  return s;
}

const std::vector<Setting>& IntegerSettings() {
  static const std::vector<Setting> s{Make(L'S', kSign)};
  return s;
}
const std::vector<Setting>& StringSettings() {
  static const std::vector<Setting> s{Make(L'C', kCapitalization)};
  return s;
}

// Each default names every letter its class has. Settings start at 0, so a letter left out would
// silently stay 0; without P2 a real number would print no decimals.
constexpr const wchar_t* kFmtInteger = L"<[(Sn)]>";
constexpr const wchar_t* kFmtString = L"<[(Cp)]>";
constexpr const wchar_t* kFmtDouble = L"<[(P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtDistance = L"<[(Uds_m|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtArea = L"<[(Usq_m|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtVolume = L"<[(Ucb_m|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtAngle = L"<[(Uan_deg|Fan_dms_s|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtDirection = L"<[(Uan_deg|Fan_dms_s|Mms_a|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtGrade = L"<[(Fgr_pm|P2|Rn|Sn|Ap|En|Of)]>";
constexpr const wchar_t* kFmtCoordinate = L"<[(Uds_m|Fco_d|P2|Rn|Sn|Ap|En|Ta|Of)]>";
constexpr const wchar_t* kFmtStation = L"<[(Uds_m|Fst_s|P2|Rn|Sn|Ap|En|B2|Tp|Dn|W0|Of)]>";

// Reads a decimal integer from the leading characters (optional sign).
bool LeadingInteger(const CString& text, int& value) {
  int i = 0;
  const int n = text.GetLength();
  bool negative = false;
  if (i < n && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // At least one digit is required, and value is left untouched on failure.
  if (i >= n || text[i] < L'0' || text[i] > L'9') return false;
  long long v = 0;
  // Reading stops at the first other character, so 12abc gives 12.
  for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    v = v * 10 + (text[i] - L'0');
    // Clamping inside the loop keeps the next multiplication by ten far from overflowing:
    // 99999999999 ends as 2147483647, and with a minus sign as -2147483647.
    if (v > 0x7fffffff) v = 0x7fffffff;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace

// --- KxStValue ---

KxStValue::KxStValue(const std::vector<Setting>& settings, const wchar_t* defaultFormat)
    : m_settings(settings), m_values(settings.size(), 0) {
  // Goes through the normal parser, which replaces the zeros with the default choices and leaves
  // the name empty.
  setFormatString(CString(defaultFormat));
}

KxStValue::~KxStValue() = default;

// The exact number -1e20 marks an absent value and prints as a dot. The error text comes out when
// a class does not override the overload for the type it is given.
CString KxStValue::valueString(double value) { return value == -1e20 ? CString(L".") : CString(L"**ERROR**"); }
CString KxStValue::valueString(int) { return CString(L"**ERROR**"); }
CString KxStValue::valueString(const CString&) { return CString(L"**ERROR**"); }

// Tries the format on a clone, because a successful setFormatString would change this object's
// name and settings.
int KxStValue::isFormatStringValid(const CString& format) const {
  KxStValue* probe = clone();
  const int ok = probe->setFormatString(format);
  delete probe;
  return ok;
}

// Returns -1 for a letter this class lacks. No code table uses -1, so a comparison with a real
// code is simply false.
int KxStValue::setting(wchar_t letter) const {
  for (std::size_t i = 0; i < m_settings.size(); ++i)
    if (m_settings[i].letter == letter) return m_values[i];
  return -1;
}

// Accepts only numbers present in the letter's table: 8 is valid for P, 9 is refused and the old
// value stays. A setting without a table takes any integer.
int KxStValue::setSetting(wchar_t letter, int value) {
  for (std::size_t i = 0; i < m_settings.size(); ++i) {
    if (m_settings[i].letter != letter) continue;
    if (m_settings[i].codes == nullptr) {
      m_values[i] = value;
      return 1;
    }
    for (int c = 0; c < m_settings[i].count; ++c) {
      if (m_settings[i].codes[c].value == value) {
        m_values[i] = value;
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

// Inverse of setFormatString: writes the name and every setting, including those never set
// explicitly. An integer value named X with sign code 1 gives <[X(Sb)]>.
CString KxStValue::formatString() {
  CString text = L"<[" + m_name + L"(";
  for (std::size_t i = 0; i < m_settings.size(); ++i) {
    if (i > 0) text += L"|";
    text += m_settings[i].letter;
    if (m_settings[i].codes == nullptr) {
      CString number;
      number.Format(L"%d", m_values[i]);
      text += number;
      continue;
    }
    for (int c = 0; c < m_settings[i].count; ++c) {
      if (m_settings[i].codes[c].value == m_values[i]) {
        text += m_settings[i].codes[c].text;
        break;
      }
    }
  }
  text += L")]>";
  return text;
}

// Changes the name and settings all together or not at all. Attributes may come in any order, and
// settings not mentioned keep their current value: <[X(P3)]> on a real number changes the
// precision and the name only.
int KxStValue::setFormatString(const CString& format) {
  CString name;
  CStringArray attributes;
  if (!analyzeFormatString(format, name, attributes)) return 0;
  std::vector<CString> left;
  for (INT_PTR i = 0; i < attributes.GetSize(); ++i) left.push_back(attributes[i]);
  // Work is done on a copy, so a rejected format leaves the object as it was.
  std::vector<int> values = m_values;
  for (std::size_t s = 0; s < m_settings.size(); ++s) {
    const Setting& setting = m_settings[s];
    for (std::size_t a = 0; a < left.size(); ++a) {
      const CString& attribute = left[a];
      // The letter comparison is case-sensitive, and an empty attribute never matches, so it ends
      // up rejecting the format.
      if (attribute.GetLength() < 1 || attribute[0] != setting.letter) continue;
      const CString rest = attribute.Mid(1);
      bool matched = false;
      if (setting.codes == nullptr) {
        matched = LeadingInteger(rest, values[s]);
      } else {
        for (int c = 0; c < setting.count && !matched; ++c) {
          if (rest == setting.codes[c].text) {
            values[s] = setting.codes[c].value;
            matched = true;
          }
        }
      }
      if (matched) {
        // The attribute variable refers into this vector, so the loop has to end right after the
        // erase. One attribute is used up per setting.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(a));
        break;
      }
    }
  }
  // Anything left over is unknown, malformed or repeated: P9 has no code, and with P2|P3 the
  // second one remains. Either makes the whole format invalid.
  if (!left.empty()) return 0;
  m_name = name;
  m_values = values;
  return 1;
}

// Splits a field into name and attributes without judging the attributes. Spaces around the parts
// are dropped: <[ X ( P2 | Rn ) ]> gives X with P2 and Rn. The outputs are written only on
// success, and attributes are appended to what the array already holds.
int KxStValue::analyzeFormatString(const CString& format, CString& name, CStringArray& attributes) {
  CString text = format;
  text.Trim();
  if (text.IsEmpty() || text.Left(2) != L"<[") return 0;
  text = text.Mid(2);
  text.Trim();
  const int close = text.Find(L"]>");
  // The first closing mark must also end the text, so trailing text or a second field is refused.
  if (close < 0 || close != text.GetLength() - 2) return 0;
  text = text.Left(close);
  text.Trim();
  if (text.Find(L"<[") >= 0) return 0;
  const int open = text.Find(L'(');
  CString foundName;
  CStringArray found;
  if (open < 0) {
    // A name without parentheses is a valid field with no attributes, but a stray bar or closing
    // parenthesis is not.
    if (text.Find(L'|') >= 0 || text.Find(L')') >= 0) return 0;
    foundName = text;
  } else {
    foundName = text.Left(open);
    CString rest = text.Mid(open + 1);
    rest.Trim();
    const int paren = rest.Find(L')');
    // The first closing parenthesis must be the last character, which rules out nested or repeated
    // groups.
    if (paren < 0 || paren != rest.GetLength() - 1) return 0;
    rest = rest.Left(paren);
    rest.Trim();
    // Empty parentheses are an error, unlike leaving them out.
    if (rest.IsEmpty()) return 0;
    // Takes one attribute per bar; the text after the last bar is added below the loop. Doubled
    // bars yield an empty attribute, which setFormatString then refuses.
    for (int bar = rest.Find(L'|'); bar >= 0; bar = rest.Find(L'|')) {
      CString attribute = rest.Left(bar);
      attribute.Trim();
      found.Add(attribute);
      rest = rest.Mid(bar + 1);
      rest.Trim();
    }
    found.Add(rest);
  }
  foundName.Trim();
  name = foundName;
  for (INT_PTR i = 0; i < found.GetSize(); ++i) attributes.Add(found[i]);
  return 1;
}

// Checks the field syntax only, so a name is returned even if no value class would accept the
// attributes. On failure name is unchanged.
int KxStValue::getNameValue(const CString& format, CString& name) {
  CStringArray attributes;
  return analyzeFormatString(format, name, attributes);
}

int KxStValue::insertValue(CString& text, const COleVariant& value) { return insertValue(text, valueString(value)); }

// Finds the field by its name and puts the finished text in its place. Returns 0 when there is no
// such field or it is not closed.
int KxStValue::insertValue(CString& text, const CString& value) {
  const int start = text.Find(L"<[" + m_name);
  if (start < 0) return 0;
  const int end = text.Find(L"]>", start);
  if (end < 0) return 0;
  // The field is taken from the text itself, with whatever attributes it has there, so it need not
  // equal formatString().
  const CString field = text.Mid(start, end + 2 - start);
  // Replaces every identical copy of the field: in A <[X(P2)]> B <[X(P2)]> both are filled. A
  // field with the same name but other attributes is kept.
  return text.Replace(field, value) > 0 ? 1 : 0;
}

// The type tag is checked before the cast, so a wrong type gives null. The result is non-const
// even when called on a const object.
KxStValueInteger* KxStValue::asInteger() const {
  return valueType() == KxSt::kValueInteger ? static_cast<KxStValueInteger*>(const_cast<KxStValue*>(this)) : nullptr;
}
KxStValueString* KxStValue::asString() const {
  return valueType() == KxSt::kValueString ? static_cast<KxStValueString*>(const_cast<KxStValue*>(this)) : nullptr;
}
KxStValueDouble* KxStValue::asDouble() const {
  const KxSt::ValueType t = valueType();
  // Every type other than integer and string is taken to derive from KxStValueDouble. A new value
  // type with another base must be excluded here, or the cast would be invalid.
  return t != KxSt::kValueInteger && t != KxSt::kValueString
             ? static_cast<KxStValueDouble*>(const_cast<KxStValue*>(this))
             : nullptr;
}

// --- integer ---

KxStValueInteger::KxStValueInteger() : KxStValue(IntegerSettings(), kFmtInteger) {}
// The default constructor runs first, so a format that is refused leaves the default settings in
// force.
KxStValueInteger::KxStValueInteger(const CString& format) : KxStValueInteger() { setFormatString(format); }
CString KxStValueInteger::formatStringDefault() { return CString(kFmtInteger); }
CString KxStValueInteger::valueString(int value) { return kxstIntegerToString(value, 0, L'0'); }
// Reads the long member directly without conversion, so the variant must already hold a long
// integer.
CString KxStValueInteger::valueString(const COleVariant& value) { return valueString(static_cast<int>(value.lVal)); }

// --- text ---

KxStValueString::KxStValueString() : KxStValue(StringSettings(), kFmtString) {}
KxStValueString::KxStValueString(const CString& format) : KxStValueString() { setFormatString(format); }
CString KxStValueString::formatStringDefault() { return CString(kFmtString); }
CString KxStValueString::valueString(const CString& value) {
  CString text = value;
  switch (setting(L'C')) {
    case 1: text.MakeUpper(); break;
    case 2: text.MakeLower(); break;
    case 3:
      // Lowers everything, then raises the first character, so mAIN Road becomes Main road. The
      // empty check protects the access to index 0.
      text.MakeLower();
      if (!text.IsEmpty()) text.SetAt(0, CString(text.Left(1)).MakeUpper()[0]);
      break;
    default: break;
  }
  return text;
}
// Unlike the numeric classes, this one converts the variant to text first, so it does not depend
// on one member being set.
CString KxStValueString::valueString(const COleVariant& value) { return valueString(kxstVariantToString(value, nullptr)); }

// --- real numbers ---

KxStValueDouble::KxStValueDouble() : KxStValue(Numeric({}), kFmtDouble) {}
KxStValueDouble::KxStValueDouble(const CString& format) : KxStValueDouble() { setFormatString(format); }
KxStValueDouble::KxStValueDouble(const std::vector<Setting>& settings, const wchar_t* defaultFormat)
    : KxStValue(settings, defaultFormat) {}
CString KxStValueDouble::formatStringDefault() { return CString(kFmtDouble); }

CString KxStValueDouble::valueString(double value) {
  // Tested before formatting, otherwise the marker would print as a very long number.
  if (value == -1e20) return CString(L".");
  CString text = kxstDoubleToString(value, setting(L'P'), 0, L'0');
  // Whole numbers lose their decimals when asked to.
  if (setting(L'E') == 1 && text.Find(L'.') >= 0) {
    text.TrimRight(L'0');
    text.TrimRight(L'.');
  }
  // Has to follow the trimming, which looks for a point and not a comma.
  if (setting(L'A') == 1) text.Replace(L'.', L',');
  return text;
}

// Reads the double member directly, so the variant must already hold a double.
CString KxStValueDouble::valueString(const COleVariant& value) { return valueString(static_cast<double>(value.dblVal)); }

// Generates the constructors and the default format for each real-number class. They differ only
// in settings and defaults, and take their text output from KxStValueDouble.
#define KXST_DEFINE_VALUE_CLASS(CLASS, SETTINGS, DEFAULT, OWN_DEFAULT)           \
  CLASS::CLASS() : KxStValueDouble(SETTINGS, DEFAULT) {}                         \
  CLASS::CLASS(const CString& format) : CLASS() { setFormatString(format); }     \
  CString CLASS::formatStringDefault() { return CString(OWN_DEFAULT); }

// With the format <[(P3)]> a distance keeps its other defaults, and formatString gives
// <[(Uds_m|P3|Rn|Sn|Ap|En|Of)]>. Settings and default format must list the same letters in each
// entry from here on, because a default with an unknown letter is refused as a whole.
KXST_DEFINE_VALUE_CLASS(KxStValueDistance, Numeric({Make(L'U', kUnitDistance)}), kFmtDistance, kFmtDistance)
KXST_DEFINE_VALUE_CLASS(KxStValueElevation, Numeric({Make(L'U', kUnitDistance)}), kFmtDistance, kFmtDistance)
KXST_DEFINE_VALUE_CLASS(KxStValueCoordinate,
                        Numeric({Make(L'U', kUnitDistance), Make(L'F', kFormatCoordinate)},
                                {Make(L'T', kDelimiterCoordinate)}),
                        kFmtCoordinate, kFmtCoordinate)
KXST_DEFINE_VALUE_CLASS(KxStValueAngle, Numeric({Make(L'U', kUnitAngle), Make(L'F', kFormatAngle)}), kFmtAngle,
                        kFmtAngle)
KXST_DEFINE_VALUE_CLASS(KxStValueDirection,
                        Numeric({Make(L'U', kUnitAngle), Make(L'F', kFormatAngle), Make(L'M', kMeasurement)}),
                        kFmtDirection, kFmtDirection)
KXST_DEFINE_VALUE_CLASS(KxStValueArea, Numeric({Make(L'U', kUnitArea)}), kFmtArea, kFmtArea)
KXST_DEFINE_VALUE_CLASS(KxStValueVolume, Numeric({Make(L'U', kUnitVolume)}), kFmtVolume, kFmtVolume)
KXST_DEFINE_VALUE_CLASS(KxStValueGrade, Numeric({Make(L'F', kFormatGrade)}), kFmtGrade, kFmtGrade)
KXST_DEFINE_VALUE_CLASS(KxStValueStation,
                        Numeric({Make(L'U', kUnitDistance), Make(L'F', kFormatStation)},
                                {Make(L'B', kBlock), Make(L'T', kDelimiterStation), Make(L'D', kDropPlus), kWidth}),
                        kFmtStation, kFmtStation)
KXST_DEFINE_VALUE_CLASS(KxStValuePaper, Numeric({}), kFmtDouble, kFmtDouble)

#undef KXST_DEFINE_VALUE_CLASS
