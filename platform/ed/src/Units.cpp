// Angle and distance text in the drawing's unit formats.
#include <ed/Units.h>

#include "EdInternal.h"

#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <numbers>
#include <string>

namespace kxp {
namespace ed {
namespace {

// This limit also keeps the integer arithmetic for angles in range. At 16 a second has 12
// decimals, and a full circle is 360 * 3600 * 10^12 = 1.296e18 units, which fits both std::llround
// and 64 bits.
constexpr int kMaxPrecision = 16;

ZcDbDatabase* WorkingDb() { return zcdbHostApplicationServices()->workingDatabase(); }

// These four supply the value for an argument of -1. Without a working database they fall back to
// fixed formats.
int CurrentAunits() { return WorkingDb() ? WorkingDb()->aunits() : 0; }
int CurrentAuprec() { return WorkingDb() ? WorkingDb()->auprec() : 0; }
int CurrentLunits() { return WorkingDb() ? WorkingDb()->lunits() : 2; }
int CurrentLuprec() { return WorkingDb() ? WorkingDb()->luprec() : 4; }

std::wstring Widen(const char* b, const char* e) {
  std::wstring out;
  out.reserve(static_cast<std::size_t>(e - b));
  for (const char* c = b; c != e; ++c) out.push_back(static_cast<wchar_t>(*c));
  return out;
}

// Fixed notation with prec decimals ("C" locale).
std::wstring Fixed(double v, int prec) {
  // Large enough for the longest double in fixed notation: 309 digits before the point, a sign,
  // the point and 16 decimals.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
  if (r.ec != std::errc()) return L"0";
  std::wstring s = Widen(buf, r.ptr);
  // No negative zero in text.
  if (!s.empty() && s[0] == L'-' && s.find_first_not_of(L"-0.") == std::wstring::npos) s.erase(0, 1);
  return s;
}

std::uint64_t Pow10(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// Brings an angle into the range from 0 up to but not including a full turn.
double NormaliseAngle(double v) {
  double a = std::fmod(v, (2.0 * std::numbers::pi));
  // fmod keeps the sign of its first argument, so negative angles need one turn added.
  if (a < 0) a += (2.0 * std::numbers::pi);
  // A tiny negative angle such as -1e-20 plus a full turn rounds to exactly a full turn, which has
  // to read as zero.
  if (a >= (2.0 * std::numbers::pi)) a = 0.0;
  return a;
}

// Degrees/minutes/seconds text of `total` units, where one degree is
// 3600 * 10^sd units.
std::wstring DmsText(std::uint64_t total, int prec) {
  // Precision selects the parts: 0 gives degrees, 1 and 2 add minutes, 3 and 4 add whole seconds,
  // and from 5 on the seconds get prec - 4 decimals. Parts that are not shown are cut off, so
  // total must come rounded from DmsUnits with the same prec.
  const int sd = prec >= 5 ? prec - 4 : 0;
  const std::uint64_t perSecond = Pow10(sd);
  const std::uint64_t perMinute = 60 * perSecond;
  const std::uint64_t perDegree = 3600 * perSecond;
  const std::uint64_t d = total / perDegree;
  const std::uint64_t m = (total % perDegree) / perMinute;
  const std::uint64_t s = total % perMinute;
  std::wstring out = std::to_wstring(d) + L"d";
  if (prec == 0) return out;
  out += std::to_wstring(m) + L"'";
  if (prec <= 2) return out;
  out += std::to_wstring(s / perSecond);
  if (sd > 0) {
    std::wstring frac = std::to_wstring(s % perSecond);
    // Restores leading zeros: with two decimals a remainder of 5 must print as "05", not "5".
    frac.insert(0, static_cast<std::size_t>(sd) - frac.size(), L'0');
    out += L"." + frac;
  }
  out += L"\"";
  return out;
}

// An angle in degrees rounded to the DMS granularity of prec, in units of
// 1/(3600 * 10^sd) degree.
std::uint64_t DmsUnits(double degrees, int prec) {
  // Rounds once, on the whole angle, so a carry reaches the higher parts and 60 minutes or 60
  // seconds cannot appear. With prec 4, 44.9999 degrees is 161999.64 seconds, rounds to 162000 and
  // prints as 45d0'0". The units here must match those in DmsText.
  const int sd = prec >= 5 ? prec - 4 : 0;
  const std::uint64_t perSecond = Pow10(sd);
  const std::uint64_t perDegree = 3600 * perSecond;
  std::uint64_t granule = perSecond;  // whole seconds
  if (prec == 0) granule = perDegree;
  else if (prec <= 2) granule = 60 * perSecond;
  else if (prec >= 5) granule = 1;
  const long double units = static_cast<long double>(degrees) * static_cast<long double>(perDegree);
  const long double g = static_cast<long double>(granule);
  return static_cast<std::uint64_t>(std::llround(units / g)) * granule;
}

// --- reading ---

// A number at s[pos] ("C" locale, optional sign, digits, point, exponent);
// advances pos. Leading blanks are skipped.
bool ReadNumber(const std::wstring& s, std::size_t& pos, double& v, bool allowExponent = true) {
  while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t')) ++pos;
  // The accepted characters are copied to a narrow string because std::from_chars does not take
  // wide text.
  std::string ascii;
  std::size_t p = pos;
  if (p < s.size() && (s[p] == L'+' || s[p] == L'-')) ascii.push_back(static_cast<char>(s[p++]));
  bool digits = false;
  while (p < s.size() && s[p] >= L'0' && s[p] <= L'9') {
    ascii.push_back(static_cast<char>(s[p++]));
    digits = true;
  }
  if (p < s.size() && s[p] == L'.') {
    ascii.push_back('.');
    ++p;
    while (p < s.size() && s[p] >= L'0' && s[p] <= L'9') {
      ascii.push_back(static_cast<char>(s[p++]));
      digits = true;
    }
  }
  // At least one digit is needed, before or after the point: "5." and ".5" pass, "." does not. On
  // failure v is untouched, but pos may already have moved past leading blanks, so callers try
  // alternatives on a copy of their position.
  if (!digits) return false;
  if (allowExponent && p < s.size() && (s[p] == L'e' || s[p] == L'E')) {
    // The exponent is looked at with a separate position and taken only if digits follow. In "5e"
    // the number is 5 and pos stops at the letter.
    std::size_t q = p + 1;
    std::string exp = "e";
    if (q < s.size() && (s[q] == L'+' || s[q] == L'-')) exp.push_back(static_cast<char>(s[q++]));
    bool expDigits = false;
    while (q < s.size() && s[q] >= L'0' && s[q] <= L'9') {
      exp.push_back(static_cast<char>(s[q++]));
      expDigits = true;
    }
    if (expDigits) {
      ascii += exp;
      p = q;
    }
  }
  const char* b = ascii.c_str();
  // std::from_chars accepts a leading minus but not a plus.
  if (*b == '+') ++b;
  double out = 0.0;
  auto r = std::from_chars(b, ascii.c_str() + ascii.size(), out);
  // A number outside the range of double is refused, not clamped.
  if (r.ec != std::errc() || !std::isfinite(out)) return false;
  v = out;
  pos = p;
  return true;
}

void SkipBlanks(const std::wstring& s, std::size_t& pos) {
  while (pos < s.size() && (s[pos] == L' ' || s[pos] == L'\t')) ++pos;
}

// Degrees from DMS text "45d30'15.5\"" (parts optional, at least one; the
// degree mark may also be the degree sign).
bool ReadDms(const std::wstring& s, std::size_t& pos, double& degrees) {
  double d = 0.0, m = 0.0, sec = 0.0;
  bool any = false;
  std::size_t p = pos;
  bool negative = false;
  SkipBlanks(s, p);
  // The sign is taken off first because it belongs to the whole angle: -45d30' is -45.5, not
  // -44.5.
  if (p < s.size() && (s[p] == L'-' || s[p] == L'+')) {
    negative = s[p] == L'-';
    ++p;
  }
  double v = 0.0;
  std::size_t q = p;
  // Each part is read on the trial position q, and p moves only when the right mark follows. For
  // "30'" this reads 30, finds no degree mark and leaves the number for the minutes step.
  if (ReadNumber(s, q, v, false) && q < s.size() && (s[q] == L'd' || s[q] == L'D' || s[q] == 0x00B0)) {
    d = v;
    p = q + 1;
    any = true;
  }
  q = p;
  if (ReadNumber(s, q, v, false) && q < s.size() && s[q] == L'\'') {
    m = v;
    p = q + 1;
    any = true;
  }
  q = p;
  if (ReadNumber(s, q, v, false) && q < s.size() && s[q] == L'"') {
    sec = v;
    p = q + 1;
    any = true;
  }
  // Catches text with no marked part, such as a plain "45", and a further sign inside a part. pos
  // and degrees are written only on success.
  if (!any || d < 0 || m < 0 || sec < 0) return false;
  degrees = d + m / 60.0 + sec / 3600.0;
  if (negative) degrees = -degrees;
  pos = p;
  return true;
}

// An angle in radians from any of the written forms; plain numbers count in
// `unit`.
bool ReadAngle(const std::wstring& text, int unit, double& radians) {
  const std::wstring s = Trim(text);
  if (s.empty()) return false;
  const wchar_t first = kxp::ToUpper(s[0]);
  // Surveyor's bearings.
  if (s.size() == 1 && (first == L'N' || first == L'S' || first == L'E' || first == L'W')) {
    // A lone letter is a compass direction, counted anticlockwise from east.
    const double deg = first == L'E' ? 0.0 : first == L'N' ? 90.0 : first == L'W' ? 180.0 : 270.0;
    radians = deg * std::numbers::pi / 180.0;
    return true;
  }
  if (first == L'N' || first == L'S') {
    std::size_t pos = 1;
    double a = 0.0;
    std::size_t q = pos;
    // The angle between the letters may be in DMS form or a plain number of degrees, as in N45E.
    if (!ReadDms(s, q, a)) {
      q = pos;
      if (!ReadNumber(s, q, a, false)) return false;
    }
    SkipBlanks(s, q);
    // Exactly one character must be left for the closing letter, and a bearing leans at most 90
    // degrees from north or south.
    if (q + 1 != s.size() || a < 0 || a > 90) return false;
    const wchar_t last = kxp::ToUpper(s[q]);
    if (last != L'E' && last != L'W') return false;
    double deg = 0.0;
    // The angle is measured from north or south towards the closing letter: N45E is 45 degrees,
    // N45W 135, S45W 225 and S45E 315.
    if (first == L'N') deg = last == L'E' ? 90.0 - a : 90.0 + a;
    else deg = last == L'W' ? 270.0 - a : 270.0 + a;
    radians = NormaliseAngle(deg * std::numbers::pi / 180.0);
    return true;
  }
  // DMS.
  std::size_t pos = 0;
  double deg = 0.0;
  // DMS text counts only if it uses up the whole string; otherwise reading starts again from the
  // beginning as a plain number.
  if (ReadDms(s, pos, deg) && pos == s.size()) {
    radians = NormaliseAngle(deg * std::numbers::pi / 180.0);
    return true;
  }
  // A number with an optional unit letter.
  pos = 0;
  double v = 0.0;
  if (!ReadNumber(s, pos, v)) return false;
  // Only units 2 and 3 change how a bare number is read; the others take it as degrees. A trailing
  // letter overrides the unit, so "100g" is a right angle in every format.
  int form = unit == 2 ? 2 : unit == 3 ? 3 : 0;
  if (pos < s.size()) {
    const wchar_t u = kxp::ToLower(s[pos]);
    if (u == L'r') form = 3;
    else if (u == L'g') form = 2;
    else return false;
    ++pos;
  }
  if (pos != s.size()) return false;
  if (form == 3) radians = NormaliseAngle(v);
  else if (form == 2) radians = NormaliseAngle(v * std::numbers::pi / 200.0);
  else radians = NormaliseAngle(v * std::numbers::pi / 180.0);
  return true;
}

// Greatest common divisor for reducing fractions.
std::uint64_t Gcd(std::uint64_t a, std::uint64_t b) {
  // Euclid's algorithm. With b zero it returns a, so a nonzero denominator gives a divisor of at
  // least 1.
  while (b != 0) {
    const std::uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

std::wstring FractionText(std::uint64_t num, std::uint64_t den) {
  const std::uint64_t g = Gcd(num, den);
  return std::to_wstring(num / g) + L"/" + std::to_wstring(den / g);
}

// "W N/D", "W" or "N/D" of a value in 1/den units.
std::wstring MixedNumber(std::uint64_t total, std::uint64_t den) {
  // Splits a count of fractions: 20 eighths are 2 whole and 4 left over, which reduces to "2 1/2".
  const std::uint64_t whole = total / den;
  const std::uint64_t frac = total % den;
  if (frac == 0) return std::to_wstring(whole);
  if (whole == 0) return FractionText(frac, den);
  return std::to_wstring(whole) + L" " + FractionText(frac, den);
}

// A number that may be written "W N/D", "N/D" or decimal; advances pos.
bool ReadMixed(const std::wstring& s, std::size_t& pos, double& v) {
  std::size_t p = pos;
  double a = 0.0;
  if (!ReadNumber(s, p, a, false)) return false;
  // "N/D"
  if (p < s.size() && s[p] == L'/') {
    std::size_t q = p + 1;
    double d = 0.0;
    if (!ReadNumber(s, q, d, false) || d == 0.0 || a < 0) return false;
    v = a / d;
    pos = q;
    return true;
  }
  // "W N/D"
  std::size_t q = p;
  SkipBlanks(s, q);
  double n = 0.0;
  std::size_t r = q;
  // The blank between the whole number and the fraction is required, hence q > p. If no complete
  // fraction follows, only the whole number is taken and pos stays right behind it.
  if (q > p && ReadNumber(s, r, n, false) && r < s.size() && s[r] == L'/') {
    std::size_t t = r + 1;
    double d = 0.0;
    if (ReadNumber(s, t, d, false) && d != 0.0 && n >= 0) {
      // The whole number's sign covers the fraction too, so "-2 1/2" is -2.5. Minus zero does not
      // compare below zero, so for "-0 1/2" the sign is looked up in the text.
      v = a < 0 || (a == 0 && s[pos] == L'-') ? a - n / d : a + n / d;
      pos = t;
      return true;
    }
  }
  v = a;
  pos = p;
  return true;
}

bool ReadDistance(const std::wstring& text, int unit, double& value) {
  const std::wstring s = Trim(text);
  if (s.empty()) return false;
  std::size_t pos = 0;
  double v = 0.0;
  // A plain number (scientific or decimal) reads in every unit.
  if (ReadNumber(s, pos, v) && pos == s.size()) {
    value = v;
    return true;
  }
  const bool fractions = unit == 4 || unit == 5;
  if (fractions) {
    pos = 0;
    if (ReadMixed(s, pos, v) && pos == s.size()) {
      value = v;
      return true;
    }
  }
  if (unit != 3 && unit != 4) return false;
  // Feet and inches: [-]F'[-]I["] | [-]F' | [-]I".
  pos = 0;
  bool negative = false;
  if (s[0] == L'-') {
    negative = true;
    pos = 1;
  }
  double feet = 0.0, inches = 0.0;
  std::size_t p = pos;
  double a = 0.0;
  // The leading minus is already taken, so a negative number here means a second sign.
  if (!ReadNumber(s, p, a, false) || a < 0) return false;
  SkipBlanks(s, p);
  if (p < s.size() && s[p] == L'\'') {
    feet = a;
    ++p;
    SkipBlanks(s, p);
    // This dash separates feet from inches. Left in place, it would be read as the sign of the
    // inches.
    if (p < s.size() && s[p] == L'-') ++p;
    SkipBlanks(s, p);
    // Inches may be left out after the foot mark, and their closing mark is optional.
    if (p < s.size()) {
      double in = 0.0;
      if (unit == 4) {
        if (!ReadMixed(s, p, in)) return false;
      } else if (!ReadNumber(s, p, in, false)) {
        return false;
      }
      if (in < 0) return false;
      inches = in;
      SkipBlanks(s, p);
      if (p < s.size() && s[p] == L'"') ++p;
    }
  } else {
    // Inches only: the number again, with fractions in architectural units.
    p = pos;
    // Read again from the start because the first attempt stopped at the whole number, for example
    // at the 6 of 6 1/2".
    double in = 0.0;
    if (unit == 4) {
      if (!ReadMixed(s, p, in)) return false;
    } else if (!ReadNumber(s, p, in, false)) {
      return false;
    }
    SkipBlanks(s, p);
    // Without a foot mark the inch mark is required, as nothing else tells which unit is meant.
    if (p >= s.size() || s[p] != L'"' || in < 0) return false;
    ++p;
    inches = in;
  }
  if (p != s.size()) return false;
  // The result is in inches. In unit 4, -1'-6 1/2" gives feet 1 and inches 6.5, so 18.5, and the
  // sign is applied last to the whole.
  value = feet * 12.0 + inches;
  if (negative) value = -value;
  return true;
}

}  // namespace

// A unit of -1 stands for the drawing's current setting. The result is in radians, and value is
// written only on success.
bool ParseAngle(const std::wstring& text, int unit, double& value) {
  if (unit == -1) unit = CurrentAunits();
  if (unit < 0 || unit > 4) return false;
  double v = 0.0;
  if (!ReadAngle(text, unit, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Same contract as ParseAngle, but the units run from 1 to 5.
bool ParseDistance(const std::wstring& text, int unit, double& value) {
  if (unit == -1) unit = CurrentLunits();
  if (unit < 1 || unit > 5) return false;
  double v = 0.0;
  // Feet and fractions can overflow what a plain number cannot.
  if (!ReadDistance(text, unit, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::wstring FormatAngle(double v, int unit, int prec) {
  if (unit == -1) unit = CurrentAunits();
  if (prec == -1) prec = CurrentAuprec();
  // An empty string is the error signal, which zcdbAngToS turns into RTERROR.
  if (unit < 0 || unit > 4 || prec < 0 || prec > kMaxPrecision || !std::isfinite(v)) return std::wstring();
  const double a = NormaliseAngle(v);
  switch (unit) {
    case 0: {
      const double deg = a * 180.0 / std::numbers::pi;
      std::wstring s = Fixed(deg, prec);
      // Rounding can reach a full turn even though the angle is below it: 359.999 with two
      // decimals becomes "360.00" and must print as "0.00". The check therefore reads the rounded
      // text, not the number.
      if (std::wcstod(s.c_str(), nullptr) >= 360.0) s = Fixed(0.0, prec);
      return s;
    }
    case 1: {
      const int sd = prec >= 5 ? prec - 4 : 0;
      const std::uint64_t full = 360 * 3600 * Pow10(sd);
      std::uint64_t t = DmsUnits(a * 180.0 / std::numbers::pi, prec);
      // The same wrap in whole units, after DmsUnits has rounded.
      if (t >= full) t -= full;
      return DmsText(t, prec);
    }
    case 2: {
      std::wstring s = Fixed(a * 200.0 / std::numbers::pi, prec);
      // A full turn is 400 in this unit, so the wrap happens there.
      if (std::wcstod(s.c_str(), nullptr) >= 400.0) s = Fixed(0.0, prec);
      return s + L"g";
    }
    case 3:
      return Fixed(a, prec) + L"r";
    default: {
      const int sd = prec >= 5 ? prec - 4 : 0;
      const std::uint64_t quarter = 90 * 3600 * Pow10(sd);
      const std::uint64_t full = 4 * quarter;
      std::uint64_t t = DmsUnits(a * 180.0 / std::numbers::pi, prec);
      if (t >= full) t -= full;
      // Compared after rounding, so 89.9 degrees with prec 0 is a plain "N". The four cases below
      // then handle angles strictly inside a quadrant.
      if (t == 0) return L"E";
      if (t == quarter) return L"N";
      if (t == 2 * quarter) return L"W";
      if (t == 3 * quarter) return L"S";
      // Measured back from north: 30 degrees is a third of a quarter, so the text gives the
      // remaining 60 as "N 60d E".
      if (t < quarter) return L"N " + DmsText(quarter - t, prec) + L" E";
      if (t < 2 * quarter) return L"N " + DmsText(t - quarter, prec) + L" W";
      if (t < 3 * quarter) return L"S " + DmsText(3 * quarter - t, prec) + L" W";
      return L"S " + DmsText(t - 3 * quarter, prec) + L" E";
    }
  }
}

std::wstring FormatDistance(double v, int unit, int prec) {
  if (unit == -1) unit = CurrentLunits();
  if (prec == -1) prec = CurrentLuprec();
  if (unit < 1 || unit > 5 || prec < 0 || prec > kMaxPrecision || !std::isfinite(v)) return std::wstring();
  switch (unit) {
    case 1: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, prec);
      if (r.ec != std::errc()) return std::wstring();
      std::wstring s = Widen(buf, r.ptr);
      for (wchar_t& c : s) {
        // std::to_chars writes a small e.
        if (c == L'e') c = L'E';
      }
      return s;
    }
    case 2:
      return Fixed(v, prec);
    case 3: {
      const bool negative = v < 0;
      const double mag = std::fabs(v);
      double feet = std::floor(mag / 12.0);
      double inches = mag - feet * 12.0;
      std::wstring in = Fixed(inches, prec);
      // Inches may round up to a full foot: 11.996 with two decimals gives "12.00", so a foot is
      // carried and the text is 1'-0.00".
      if (std::wcstod(in.c_str(), nullptr) >= 12.0) {
        feet += 1.0;
        in = Fixed(0.0, prec);
      }
      std::wstring out = Fixed(feet, 0) + L"'-" + in + L"\"";
      // The minus is added only if a nonzero digit is shown, so a tiny negative value does not
      // print as minus zero.
      if (negative && out.find_first_of(L"123456789") != std::wstring::npos) out.insert(0, L"-");
      return out;
    }
    default: {
      // Precision is a power of two here: the denominator is 2^prec, at most 256. Higher settings
      // are lowered, not refused.
      if (prec > 8) prec = 8;
      const std::uint64_t den = std::uint64_t{1} << prec;
      const bool negative = v < 0;
      const long double mag = std::fabs(static_cast<long double>(v));
      // Keeps the count below the largest value that std::llround can return in 64 bits; larger
      // distances yield the empty error string.
      if (mag * den > 9.0e18L) return std::wstring();
      const std::uint64_t total = static_cast<std::uint64_t>(std::llround(mag * den));
      std::wstring out;
      if (unit == 4) {
        // Everything is split from one rounded count, so carries come out right. For 18.5 with
        // prec 4 the count is 296 sixteenths and a foot is 192, leaving 104: 6 whole inches and 8
        // sixteenths, printed as 1'-6 1/2".
        const std::uint64_t perFoot = 12 * den;
        const std::uint64_t feet = total / perFoot;
        const std::uint64_t rem = total % perFoot;
        const std::uint64_t whole = rem / den;
        const std::uint64_t frac = rem % den;
        out = std::to_wstring(feet) + L"'-" + std::to_wstring(whole);
        if (frac != 0) out += L" " + FractionText(frac, den);
        out += L"\"";
      } else {
        out = MixedNumber(total, den);
      }
      if (negative && total != 0) out.insert(0, L"-");
      return out;
    }
  }
}

}  // namespace ed
}  // namespace kxp

namespace {

// nBufLen counts wide characters including the terminator. Text that is too long is cut, still
// terminated, and reported with RTERROR, so the buffer has changed even though the call failed.
int CopyOut(const std::wstring& text, wchar_t* str, std::size_t nBufLen) {
  if (str == nullptr || nBufLen == 0) return RTERROR;
  if (text.size() + 1 > nBufLen) {
    std::wmemcpy(str, text.c_str(), nBufLen - 1);
    str[nBufLen - 1] = 0;
    return RTERROR;
  }
  std::wmemcpy(str, text.c_str(), text.size() + 1);
  return RTNORM;
}

// The buffer size assumed by the forms without one.
constexpr std::size_t kUnitsLegacyBuffer = 100;

}  // namespace

// If formatting fails, str is left untouched.
int zcdbAngToS(ads_real v, int unit, int prec, wchar_t* str, std::size_t nBufLen) {
  const std::wstring text = kxp::ed::FormatAngle(v, unit, prec);
  if (text.empty()) return RTERROR;
  return CopyOut(text, str, nBufLen);
}

// The caller's buffer must have room for 100 wide characters; longer text is cut to 99 and
// reported as an error.
int zcdbAngToS(ads_real v, int unit, int prec, wchar_t* str) { return zcdbAngToS(v, unit, prec, str, kUnitsLegacyBuffer); }

// Returns radians whatever the unit, and leaves v unchanged on failure.
int zcdbAngToF(const wchar_t* str, int unit, ads_real* v) {
  if (str == nullptr || v == nullptr) return RTERROR;
  double out = 0.0;
  if (!kxp::ed::ParseAngle(str, unit, out)) return RTERROR;
  *v = out;
  return RTNORM;
}

int zcdbRToS(ads_real val, int unit, int prec, wchar_t* str, std::size_t nBufLen) {
  const std::wstring text = kxp::ed::FormatDistance(val, unit, prec);
  if (text.empty()) return RTERROR;
  return CopyOut(text, str, nBufLen);
}

int zcdbRToS(ads_real val, int unit, int prec, wchar_t* str) { return zcdbRToS(val, unit, prec, str, kUnitsLegacyBuffer); }

// Feet are converted, so the result for feet and inches text is in inches.
int zcdbDisToF(const wchar_t* str, int unit, ads_real* result) {
  if (str == nullptr || result == nullptr) return RTERROR;
  double out = 0.0;
  if (!kxp::ed::ParseDistance(str, unit, out)) return RTERROR;
  *result = out;
  return RTNORM;
}

ads_real zcutAngle(const ads_point pt1, const ads_point pt2) {
  if (pt1 == nullptr || pt2 == nullptr) return 0.0;
  double a = std::atan2(pt2[1] - pt1[1], pt2[0] - pt1[0]);
  // atan2 returns -pi to pi; negative angles move up by a full turn. Only X and Y count, and
  // coinciding points give 0.
  if (a < 0) a += 2.0 * std::numbers::pi;
  return a;
}

ads_real zcutDistance(const ads_point pt1, const ads_point pt2) {
  if (pt1 == nullptr || pt2 == nullptr) return 0.0;
  // Unlike zcutAngle, this includes the Z difference.
  return std::sqrt((pt2[0] - pt1[0]) * (pt2[0] - pt1[0]) + (pt2[1] - pt1[1]) * (pt2[1] - pt1[1]) +
                   (pt2[2] - pt1[2]) * (pt2[2] - pt1[2]));
}

// Moves within the XY plane and keeps the Z of pt. The angle is in radians, as zcutAngle returns
// it, and result may be the same array as pt.
void zcutPolar(const ads_point pt, ads_real angle, ads_real dist, ads_point result) {
  if (pt == nullptr || result == nullptr) return;
  const double x = pt[0] + dist * std::cos(angle);
  const double y = pt[1] + dist * std::sin(angle);
  result[0] = x;
  result[1] = y;
  result[2] = pt[2];
}
