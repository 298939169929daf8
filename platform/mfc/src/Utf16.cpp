// UTF-8 / UTF-16 / UTF-32 conversions.
#include <mfc/Utf16.h>

#include <climits>

namespace kxp {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Surrogates and values above 0x10FFFF turn into U+FFFD, so the output is well-formed. U+00E9
// takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void putUtf8(std::string& out, char32_t c) {
  if (isSurrogate(c) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one character at s[i]; advances i past it (past the maximal
// invalid subpart on error) and answers U+FFFD for malformed input.
char32_t decodeUtf8(std::string_view s, std::size_t& i, bool& ok) {
  ok = true;
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c0 = b(i++);
  if (c0 < 0x80) return c0;
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII. The narrowed
  // second-byte ranges below rule out the other overlong forms, surrogates and values above
  // 0x10FFFF.
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    need = 1;
    cp = c0 & 0x1F;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    need = 2;
    cp = c0 & 0x0F;
    if (c0 == 0xE0) lo = 0xA0;
    if (c0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    need = 3;
    cp = c0 & 0x07;
    if (c0 == 0xF0) lo = 0x90;
    if (c0 == 0xF4) hi = 0x8F;
  } else {
    ok = false;
    return kReplacement;
  }
  for (int k = 0; k < need; ++k) {
    if (i >= s.size()) {
      ok = false;
      return kReplacement;
    }
    unsigned char c = b(i);
    unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
    // The offending byte is not consumed, so it starts the next character: E2 82 41 decodes to
    // U+FFFD and then "A".
    if (c < l || c > h) {
      ok = false;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  return cp;
}

// Unpaired surrogates pass through unchanged, unlike in putUtf8, so they survive a round trip.
// U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
void putUtf16(std::u16string& out, char32_t c) {
  if (c > 0x10FFFF) c = kReplacement;
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

template <class Unit>
void decodeUtf16(std::size_t n, Unit unit, std::wstring& out) {
  // Enough for the whole input, as each unit yields at most one character.
  out.reserve(out.size() + n);
  for (std::size_t i = 0; i < n; ++i) {
    char32_t u = unit(i);
    // A high surrogate at the very end has no partner to read and falls through as it is.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      char32_t v = unit(i + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        out += static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    out += static_cast<wchar_t>(u);  // BMP character or unpaired surrogate
  }
}

}  // namespace

std::string WideToUtf8(std::wstring_view s) {
  std::string out;
  out.reserve(s.size());
  for (wchar_t w : s) putUtf8(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w)));
  return out;
}

// Can't report bad input: each malformed part becomes U+FFFD. Callers that must reject it use
// IsValidUtf8.
std::wstring Utf8ToWide(std::string_view s) {
  std::wstring out;
  out.reserve(s.size());
  std::size_t i = 0;
  bool ok;
  while (i < s.size()) out += static_cast<wchar_t>(decodeUtf8(s, i, ok));
  return out;
}

CString Utf8ToCString(std::string_view s) { return CString(Utf8ToWide(s)); }

// Stops at the first malformed sequence; empty text is valid.
bool IsValidUtf8(std::string_view s) noexcept {
  std::size_t i = 0;
  bool ok = true;
  while (i < s.size()) {
    decodeUtf8(s, i, ok);
    if (!ok) return false;
  }
  return true;
}

std::u16string WideToUtf16(std::wstring_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (wchar_t w : s) putUtf16(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w)));
  return out;
}

std::wstring Utf16ToWide(std::u16string_view s) {
  std::wstring out;
  decodeUtf16(s.size(), [&](std::size_t i) { return static_cast<char32_t>(s[i]); }, out);
  return out;
}

// Must agree with putUtf16: values above 0x10FFFF count as one unit because they are replaced by
// U+FFFD there.
std::size_t Utf16Length(std::wstring_view s) noexcept {
  std::size_t n = 0;
  for (wchar_t w : s) {
    auto c = static_cast<std::make_unsigned_t<wchar_t>>(w);
    n += (c >= 0x10000 && c <= 0x10FFFF) ? 2 : 1;
  }
  return n;
}

// Splits units by arithmetic, low byte first, so the result doesn't depend on the machine's byte
// order.
void AppendUtf16LE(std::vector<std::uint8_t>& out, std::wstring_view s) {
  std::u16string u = WideToUtf16(s);
  out.reserve(out.size() + u.size() * 2);
  for (char16_t c : u) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
}

std::vector<std::uint8_t> WideToUtf16LE(std::wstring_view s) {
  std::vector<std::uint8_t> out;
  AppendUtf16LE(out, s);
  return out;
}

// Accepts a null pointer with a zero length. On an odd length or a null pointer with bytes
// promised, out keeps its old value.
bool Utf16LEToWide(const void* bytes, std::size_t nbytes, std::wstring& out) {
  if (nbytes % 2 != 0 || (!bytes && nbytes != 0)) return false;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  std::wstring result;
  // Assembling units from single bytes lets the input lie at any address; 3D D8 reads as 0xD83D.
  decodeUtf16(nbytes / 2, [&](std::size_t i) { return static_cast<char32_t>(p[2 * i] | (p[2 * i + 1] << 8)); },
              result);
  out = std::move(result);
  return true;
}

bool Utf16LEToCString(const void* bytes, std::size_t nbytes, CString& out) {
  std::wstring w;
  if (!Utf16LEToWide(bytes, nbytes, w)) return false;
  // Bounds the length before the CString is touched, so out is unchanged on each failure.
  if (w.size() > static_cast<std::size_t>(INT_MAX / 8)) return false;
  out = w;
  return true;
}

}  // namespace kxp
