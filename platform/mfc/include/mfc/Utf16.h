// Conversions between in-memory text (wchar_t, UTF-32 on this platform) and
// the byte encodings used at every boundary: UTF-16LE in the system's own
// byte formats, UTF-8 for narrow text.
//
// UTF-16: characters above U+FFFF become surrogate pairs; an unpaired
// surrogate passes through unchanged in both directions, so any UTF-16
// sequence survives a round trip. Values above U+10FFFF become U+FFFD.
// UTF-8: malformed input (overlong forms, surrogates, truncated or stray
// bytes) decodes to U+FFFD per maximal invalid subpart; surrogates and values
// above U+10FFFF encode as U+FFFD.
#pragma once

#include <mfc/CString.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kxp {

// --- UTF-8 ---
std::string WideToUtf8(std::wstring_view s);
inline std::string WideToUtf8(const wchar_t* s) { return WideToUtf8(s ? std::wstring_view(s) : std::wstring_view()); }
inline std::string WideToUtf8(const CString& s) { return WideToUtf8(s.View()); }
inline std::string WideToUtf8(const std::wstring& s) { return WideToUtf8(std::wstring_view(s)); }
std::wstring Utf8ToWide(std::string_view s);
inline std::wstring Utf8ToWide(const char* s) { return Utf8ToWide(s ? std::string_view(s) : std::string_view()); }
inline std::wstring Utf8ToWide(const std::string& s) { return Utf8ToWide(std::string_view(s)); }
CString Utf8ToCString(std::string_view s);
bool IsValidUtf8(std::string_view s) noexcept;

// --- UTF-16 code units ---
std::u16string WideToUtf16(std::wstring_view s);
inline std::u16string WideToUtf16(const CString& s) { return WideToUtf16(s.View()); }
inline std::u16string WideToUtf16(const std::wstring& s) { return WideToUtf16(std::wstring_view(s)); }
inline std::u16string WideToUtf16(const wchar_t* s) { return WideToUtf16(s ? std::wstring_view(s) : std::wstring_view()); }
std::wstring Utf16ToWide(std::u16string_view s);
// Number of UTF-16 code units `s` encodes to.
std::size_t Utf16Length(std::wstring_view s) noexcept;

// --- UTF-16LE bytes ---
std::vector<std::uint8_t> WideToUtf16LE(std::wstring_view s);
inline std::vector<std::uint8_t> WideToUtf16LE(const CString& s) { return WideToUtf16LE(s.View()); }
inline std::vector<std::uint8_t> WideToUtf16LE(const std::wstring& s) { return WideToUtf16LE(std::wstring_view(s)); }
inline std::vector<std::uint8_t> WideToUtf16LE(const wchar_t* s) {
  return WideToUtf16LE(s ? std::wstring_view(s) : std::wstring_view());
}
void AppendUtf16LE(std::vector<std::uint8_t>& out, std::wstring_view s);
// Decodes `nbytes` bytes of UTF-16LE (no terminator expected; a NUL code unit
// is kept as a character). Answers false, leaving `out` unchanged, when the
// byte count is odd or `bytes` is null with a non-zero count.
bool Utf16LEToWide(const void* bytes, std::size_t nbytes, std::wstring& out);
bool Utf16LEToCString(const void* bytes, std::size_t nbytes, CString& out);

}  // namespace kxp
