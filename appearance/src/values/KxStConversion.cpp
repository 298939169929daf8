// Text and number conversions.
#include <appearance/KxStConversion.h>

#include <appearance/KxStValue.h>
#include <appearance/KxStNoValue.h>

#include <ed/Units.h>
#include <mfc/DateTime.h>
#include <toolkit/KxUtConversion.h>

#include <cmath>
#include <cstdlib>

namespace {


// Converts numbers, angles, lineweights and variants to display text, and several of them back. A
// variant without array or reference flags goes to PlainText, which hands integers, reals and
// strings to a KxStValue format of the fitting kind and otherwise uses the plain writers. The
// real-number writer rounds through kxstRoundPrec first and borrows the integer writer to pad its
// whole part. Integer and real converters use "." for the no-value marks in both directions, so a
// missing value stays missing on a round trip.
const wchar_t* TypeName(VARTYPE type) {
  switch (type) {
    case VT_EMPTY: return L"VT_EMPTY";
    case VT_NULL: return L"VT_NULL";
    case VT_I2: return L"VT_I2";
    case VT_I4: return L"VT_I4";
    case VT_R4: return L"VT_R4";
    case VT_R8: return L"VT_R8";
    case VT_CY: return L"VT_CY";
    case VT_DATE: return L"VT_DATE";
    case VT_BSTR: return L"VT_BSTR";
    case VT_BOOL: return L"VT_BOOL";
    case VT_UI1: return L"VT_UI1";
    case VT_DISPATCH: return L"VT_DISPATCH";
    case VT_ERROR: return L"VT_ERROR";
    case VT_VARIANT: return L"VT_VARIANT";
    case VT_UNKNOWN: return L"VT_UNKNOWN";
    case VT_I1: return L"VT_I1";
    case VT_UI2: return L"VT_UI2";
    case VT_UI4: return L"VT_UI4";
    case VT_I8: return L"VT_I8";
    case VT_UI8: return L"VT_UI8";
    case VT_INT: return L"VT_INT";
    case VT_UINT: return L"VT_UINT";
    case VT_VOID: return L"VT_VOID";
    case VT_HRESULT: return L"VT_HRESULT";
    case VT_PTR: return L"VT_PTR";
    case VT_SAFEARRAY: return L"VT_SAFEARRAY";
    case VT_CARRAY: return L"VT_CARRAY";
    case VT_USERDEFINED: return L"VT_USERDEFINED";
    case VT_LPSTR: return L"VT_LPSTR";
    case VT_LPWSTR: return L"VT_LPWSTR";
    case VT_FILETIME: return L"VT_FILETIME";
    case VT_BLOB: return L"VT_BLOB";
    case VT_STREAM: return L"VT_STREAM";
    case VT_STORAGE: return L"VT_STORAGE";
    case VT_STREAMED_OBJECT: return L"VT_STREAMED_OBJECT";
    case VT_STORED_OBJECT: return L"VT_STORED_OBJECT";
    case VT_BLOB_OBJECT: return L"VT_BLOB_OBJECT";
    case VT_CF: return L"VT_CF";
    case VT_CLSID: return L"VT_CLSID";
    default: return nullptr;
  }
}

// The text of the value itself (no array or reference flags).
CString PlainText(const VARIANT& v, VARTYPE type, KxStValue* format) {
  switch (type) {
    case VT_EMPTY:
    case VT_NULL: return CString();
    case VT_I2:
    case VT_I4: {
      const int n = type == VT_I2 ? v.iVal : static_cast<int>(v.lVal);
      // A format of another kind is passed over, so an integer under a real-number format still
      // comes out as plain digits.
      if (format != nullptr && format->valueType() == KxSt::kValueInteger) return format->valueString(n);
      return kxstIntegerToString(n, 0, L'0');
    }
    case VT_R4:
    case VT_R8: {
      const double d = type == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal;
      // asDouble answers for every kind except integer and string, so distance and angle formats
      // are used here too.
      if (format != nullptr && format->asDouble() != nullptr) return format->valueString(d);
      return kxstDoubleToString(d, 2, 0, L'0');
    }
    case VT_CY: return COleCurrency(v.cyVal).Format();
    case VT_DATE: return COleDateTime(v.date).Format();
    case VT_BSTR: {
      // A null BSTR counts as an empty string by COM convention, so it becomes empty text before
      // the format sees it.
      const CString text(v.bstrVal != nullptr ? static_cast<const wchar_t*>(v.bstrVal) : L"");
      if (format != nullptr && format->valueType() == KxSt::kValueString) return format->valueString(text);
      return text;
    }
    // VARIANT_TRUE is -1, so the test is for nonzero, not for 1.
    case VT_BOOL: return CString(v.boolVal != 0 ? L"TRUE" : L"FALSE");
    case VT_UI1: {
      CString text;
      text.Format(L"0x%02hX", static_cast<unsigned short>(v.bVal));
      return text;
    }
    default: {
      const wchar_t* name = TypeName(type);
      return name != nullptr ? CString(name) : CString();
    }
  }
}

}  // namespace

double kxstRoundPrec(double value, int precision) {
  if (std::isinf(value) || precision < 0) return value;
  if (value == 0.0) return value;
  const double step = std::pow(10.0, -precision);
  const double sign = value < 0 ? -1.0 : 1.0;
  // fmod keeps the sign of value, so value - r cuts toward zero and sign * step then moves away
  // from it. For 2.346 at precision 2 the step is 0.01, r is 0.006 and the cut gives 2.34; r is
  // past half a step, so the result is 2.35.
  const double r = std::fmod(value, step);
  double result = value - r;
  // The slack lets a half that is stored slightly low still round away from zero: 1.005 at
  // precision 2 leaves a remainder a hair under 0.005 and becomes 1.01.
  if (std::fabs(r) - step / 2.0 > -1e-10) result += sign * step;
  return result;
}

CString kxstIntegerToString(int value, int minDigits, wchar_t fill) {
  if (value == KxSt::kNoInteger) return CString(L".");
  CString text;
  text.Format(L"%d", value);
  const bool negative = value < 0;
  const int digits = text.GetLength() - (negative ? 1 : 0);
  // minDigits counts digits without the minus sign, and the fill goes in behind that sign: -5 with
  // minDigits 3 and fill 0 becomes "-005".
  for (int i = digits; minDigits > 0 && i < minDigits; ++i) text.Insert(negative ? 1 : 0, fill);
  return text;
}

CString kxstDoubleToString(double value, int precision, int minIntDigits, wchar_t fill) {
  if (value == KxSt::kNoValue) return CString(L".");
  CString text = kxutDoubleToStr(kxstRoundPrec(value, precision), precision, TRUE);
  if (minIntDigits > 0) {
    const int dot = text.Find(L'.');
    const CString whole = dot < 0 ? text : text.Left(dot);
    const CString rest = dot < 0 ? CString() : text.Mid(dot);
    const int n = static_cast<int>(std::wcstol(whole.GetString(), nullptr, 10));
    // Only the whole part is rewritten with padding, and the text from the dot on is put back
    // untouched: a whole part of "7" with two digits becomes "07".
    text = kxstIntegerToString(n, minIntDigits, fill) + rest;
  }
  return text;
}

int kxstStringToDouble(const CString& text, double& value) {
  // Success with the no-value mark: a caller that gets 1 must still test for kNoValue before
  // calculating with the result.
  if (text == L".") {
    value = KxSt::kNoValue;
    return 1;
  }
  return kxutStringToDouble(text, value) ? 1 : 0;
}

int kxstStringToInteger(const CString& text, int& value) {
  if (text == L".") {
    value = KxSt::kNoInteger;
    return 1;
  }
  return kxutStrToInt(text, value) ? 1 : 0;
}

CString kxstBooleanToString(int flag) { return CString(flag != 0 ? L"Да" : L"Нет"); }

CString kxstVariantToString(const VARIANT& value, KxStValue* format) {
  const VARTYPE full = value.vt;
  const VARTYPE base = static_cast<VARTYPE>(full & VT_TYPEMASK);
  const bool isArray = (full & VT_ARRAY) != 0;
  const bool isRef = (full & VT_BYREF) != 0;
  if (!isArray && !isRef) return PlainText(value, base, format);
  // A flagged variant is described, not read: its memory is not ours to walk.
  CString text;
  // With both flags set the parts are joined in this order, for example "Array of Pointer to
  // VT_R8".
  if (isArray) text = L"Array of ";
  if (isRef) text += L"Pointer to ";
  if (const wchar_t* name = TypeName(base); name != nullptr) text += name;
  return text;
}

void kxstDgrMntSndToRadians(int degrees, int minutes, double seconds, double& radians) {
  // The angle text is built from the size of the angle and the sign of degrees is put back on the
  // result, so -12 degrees 30 minutes means -12.5 degrees, not -11.5.
  CString text = kxstIntegerToString(std::abs(degrees), 0, L'0');
  text += L"d";
  text += kxstIntegerToString(minutes, 2, L'0');
  text += L"'";
  text += kxstDoubleToString(seconds, 13, 2, L'0');
  text += L"\"";
  double result = 0.0;
  // On refusal by the host, radians keeps the value the caller gave it.
  if (zcdbAngToF(text.GetString(), 1, &result) != RTNORM) return;
  radians = degrees < 0 ? -result : result;
}

void kxstRadiansToDgrMntSnd(double radians, int& degrees, int& minutes, double& seconds) {
  // Host precision 13: seconds with nine decimals.
  wchar_t buffer[128] = {0};
  if (zcdbAngToS(std::fabs(radians), 1, 13, buffer, 128) != RTNORM) return;
  const CString text(buffer);
  const int d = text.Find(L'd');
  const int m = text.Find(L'\'');
  // The host writes both marks for every angle; a text without them is no
  // angle text, and the outputs stay as they were rather than being read
  // from the wrong places.
  if (d < 0 || m < d) return;
  degrees = static_cast<int>(std::wcstod(text.Left(d).GetString(), nullptr));
  // The sign goes on degrees alone; minutes and seconds are read from the text of the absolute
  // angle, which matches what kxstDgrMntSndToRadians expects.
  if (radians < 0) degrees = -degrees;
  minutes = static_cast<int>(std::wcstod(text.Mid(d + 1, m - d - 1).GetString(), nullptr));
  CString rest = text.Mid(m + 1);
  // The last character is the closing seconds mark, not part of the number.
  if (!rest.IsEmpty()) rest = rest.Left(rest.GetLength() - 1);
  seconds = std::wcstod(rest.GetString(), nullptr);
}

CString kxstLineweightToString(int lineweight) {
  switch (lineweight) {
    case -3: return CString(L"ПоУмолчанию");
    case -2: return CString(L"ПоБлоку");
    case -1: return CString(L"ПоСлою");
    // Lineweights count hundredths of a millimetre, so 25 is written as 0.25.
    default: return kxstDoubleToString(lineweight / 100.0, 2, 0, L'0') + L" мм";
  }
}

int kxstStringToLineweight(const CString& text) {
  // These three names must stay the same as those kxstLineweightToString writes, or its text no
  // longer reads back.
  if (text == L"ПоСлою") return -1;
  if (text == L"ПоБлоку") return -2;
  if (text == L"ПоУмолчанию") return -3;
  // Four characters hold a number such as "0.25" and leave out the unit behind it; 0.25 then gives
  // 25. Text that is no number falls back to -3.
  const CString head = text.Left(4);
  if (head == L".") return KxSt::kNoInteger;
  double mm = 0.0;
  if (!kxutStringToDouble(head, mm)) return -3;
  return static_cast<int>(std::trunc(mm * 100.0));
}

int isStringEqual(const CString& a, const CString& b, int ignoreCase) {
  return (ignoreCase ? a.CompareNoCase(b) : a.Compare(b)) == 0 ? 1 : 0;
}
