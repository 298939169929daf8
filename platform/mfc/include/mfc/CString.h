// CString: the framework's text class over wchar_t.
//
// Layout: the object is a single pointer to the NUL-terminated character
// buffer; the length and capacity live in a small header just before the
// buffer. An empty string points at a shared read-only empty buffer.
//
// Formatting follows the Windows wide-printf rules (%s wide, %S narrow, %I64d,
// ...) with numbers always in the "C" locale. Format and AppendFormat are
// type-safe variadic templates, so a CString (or std::wstring) can be passed
// directly for %s. FormatV takes a C va_list; a CString passed through a
// C variadic function (which the compiler passes as a reference to a
// temporary copy) is recognised for %s as well.
//
// Case mapping and case-insensitive comparison cover ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic independently of the process locale.
#pragma once

#include <mfc/WinTypes.h>

#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace kxp {
namespace detail {
struct StringHeader;
}

// One argument of a type-safe format call.
struct FormatArg {
  enum class Kind : unsigned char { None, Signed, Unsigned, Double, WideStr, NarrowStr, Pointer };
  Kind kind = Kind::None;
  int length = -1;  // for strings: number of characters, -1 = NUL-terminated
  union {
    long long i;
    unsigned long long u;
    double d;
    const wchar_t* ws;
    const char* s;
    const void* p;
  };
  FormatArg() : i(0) {}
};

template <class T>
FormatArg MakeFormatArg(const T& v);

// Formats `args` by `format` (Windows wide-printf rules, "C" locale) and
// appends the result to `out`.
void FormatAppend(std::wstring& out, const wchar_t* format, const FormatArg* args, std::size_t count);
void FormatAppendV(std::wstring& out, const wchar_t* format, va_list args);

// Case mapping independent of the process locale.
wchar_t ToUpper(wchar_t ch) noexcept;
wchar_t ToLower(wchar_t ch) noexcept;
// Case-insensitive ordinal comparison (both sides folded to lower case): <0, 0, >0.
int CompareNoCase(const wchar_t* a, std::size_t na, const wchar_t* b, std::size_t nb) noexcept;
// Deterministic collation used by CString::Collate / CollateNoCase (see CString.cpp).
int Collate(const wchar_t* a, std::size_t na, const wchar_t* b, std::size_t nb, bool ignoreCase) noexcept;
bool IsSpace(wchar_t ch) noexcept;

}  // namespace kxp

class CString {
 public:
  using XCHAR = wchar_t;
  using PXSTR = wchar_t*;
  using PCXSTR = const wchar_t*;
  using YCHAR = char;
  using PCYSTR = const char*;

  CString() noexcept;
  CString(const CString& src);
  CString(CString&& src) noexcept;
  // A pointer whose value is below 0x10000 is a string resource id
  // (MAKEINTRESOURCE) and loads that string, as in the framework.
  CString(PCXSTR psz);
  CString(PCXSTR pch, int nLength);
  // Narrow text is UTF-8.
  CString(PCYSTR psz);
  CString(PCYSTR pch, int nLength);
  CString(wchar_t ch, int nRepeat = 1);
  CString(char ch, int nRepeat = 1);
  CString(const std::wstring& s);
  explicit CString(std::wstring_view s);
  CString(std::nullptr_t) noexcept : CString() {}
  ~CString();

  CString& operator=(const CString& src);
  CString& operator=(CString&& src) noexcept;
  CString& operator=(PCXSTR psz);
  CString& operator=(PCYSTR psz);
  CString& operator=(wchar_t ch);
  CString& operator=(char ch);
  CString& operator=(const std::wstring& s);
  CString& operator=(std::nullptr_t) {
    Empty();
    return *this;
  }

  // --- access ---
  int GetLength() const noexcept;
  bool IsEmpty() const noexcept { return GetLength() == 0; }
  void Empty();
  // Out-of-range index: GetAt answers L'\0', SetAt does nothing.
  wchar_t GetAt(int iChar) const noexcept;
  void SetAt(int iChar, wchar_t ch);
  template <std::integral I>
  wchar_t operator[](I iChar) const noexcept {
    return (iChar < 0 || static_cast<long long>(iChar) >= GetLength()) ? L'\0' : m_pszData[iChar];
  }
  operator PCXSTR() const noexcept { return m_pszData; }
  PCXSTR GetString() const noexcept { return m_pszData; }
  std::wstring_view View() const noexcept;

  // --- concatenation ---
  void Append(PCXSTR psz);
  void Append(PCXSTR pch, int nLength);
  void Append(const CString& str);
  void AppendChar(wchar_t ch);
  CString& operator+=(const CString& str);
  CString& operator+=(PCXSTR psz);
  CString& operator+=(PCYSTR psz);
  CString& operator+=(wchar_t ch);
  CString& operator+=(char ch);
  CString& operator+=(const std::wstring& s);

  // --- comparison (ordinal, -1/0/1) ---
  int Compare(PCXSTR psz) const noexcept;
  int CompareNoCase(PCXSTR psz) const noexcept;
  // Deterministic, locale-independent collation: letters compare by their
  // case-folded code point (with Cyrillic 'ё' ordered right after 'е'); for
  // Collate, strings equal apart from case order lower case first, then by
  // code point.
  int Collate(PCXSTR psz) const noexcept;
  int CollateNoCase(PCXSTR psz) const noexcept;

  // --- search (-1 when not found or when iStart is out of range) ---
  int Find(wchar_t ch, int iStart = 0) const noexcept;
  int Find(PCXSTR pszSub, int iStart = 0) const noexcept;
  int ReverseFind(wchar_t ch) const noexcept;
  int FindOneOf(PCXSTR pszCharSet) const noexcept;

  // --- editing ---
  int Replace(wchar_t chOld, wchar_t chNew);
  int Replace(PCXSTR pszOld, PCXSTR pszNew);
  int Remove(wchar_t chRemove);
  int Insert(int iIndex, wchar_t ch);
  int Insert(int iIndex, PCXSTR psz);
  int Delete(int iIndex, int nCount = 1);
  void Truncate(int nNewLength);

  // --- extraction (arguments clamp to the string) ---
  CString Mid(int iFirst) const;
  CString Mid(int iFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(PCXSTR pszCharSet) const;
  CString SpanExcluding(PCXSTR pszCharSet) const;
  CString Tokenize(PCXSTR pszTokens, int& iStart) const;

  // --- trimming ---
  CString& Trim();
  CString& Trim(wchar_t chTarget);
  CString& Trim(PCXSTR pszTargets);
  CString& TrimLeft();
  CString& TrimLeft(wchar_t chTarget);
  CString& TrimLeft(PCXSTR pszTargets);
  CString& TrimRight();
  CString& TrimRight(wchar_t chTarget);
  CString& TrimRight(PCXSTR pszTargets);

  // --- case and order ---
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // --- formatting ---
  template <class... Args>
  void Format(PCXSTR pszFormat, const Args&... args) {
    const kxp::FormatArg a[] = {kxp::MakeFormatArg(args)..., kxp::FormatArg()};
    FormatArgs(pszFormat, a, sizeof...(Args), false);
  }
  template <class... Args>
  void Format(UINT nFormatID, const Args&... args) {
    CString fmt;
    fmt.LoadString(nFormatID);
    Format(fmt.GetString(), args...);
  }
  template <class... Args>
  void AppendFormat(PCXSTR pszFormat, const Args&... args) {
    const kxp::FormatArg a[] = {kxp::MakeFormatArg(args)..., kxp::FormatArg()};
    FormatArgs(pszFormat, a, sizeof...(Args), true);
  }
  template <class... Args>
  void AppendFormat(UINT nFormatID, const Args&... args) {
    CString fmt;
    fmt.LoadString(nFormatID);
    AppendFormat(fmt.GetString(), args...);
  }
  void FormatV(PCXSTR pszFormat, va_list args);
  void AppendFormatV(PCXSTR pszFormat, va_list args);
  void FormatArgs(PCXSTR pszFormat, const kxp::FormatArg* args, std::size_t count, bool append);

  // --- direct buffer access ---
  // GetBuffer answers a writable buffer of at least nMinBufferLength
  // characters (plus the terminator); ReleaseBuffer(-1) takes the length up
  // to the first NUL, ReleaseBuffer(n) sets it to n.
  PXSTR GetBuffer();
  PXSTR GetBuffer(int nMinBufferLength);
  PXSTR GetBufferSetLength(int nLength);
  void ReleaseBuffer(int nNewLength = -1);
  void ReleaseBufferSetLength(int nNewLength);
  void Preallocate(int nLength);
  void FreeExtra();
  int GetAllocLength() const noexcept;

  // --- resources ---
  // Loads string `nID` from the string table of the current resource handle
  // (AfxGetResourceHandle) or of `hInstance`. When missing: FALSE and the
  // string is left empty.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  static int StringLength(PCXSTR psz) noexcept;

 private:
  kxp::detail::StringHeader* header() const noexcept;
  void assign(PCXSTR pch, int nLength);
  PXSTR reserve(int nCapacity, bool keep);
  void setLength(int nLength) noexcept;

  PXSTR m_pszData;
};

using CStringW = CString;

// --- concatenation ---
CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const wchar_t* b);
CString operator+(const wchar_t* a, const CString& b);
CString operator+(const CString& a, wchar_t b);
CString operator+(wchar_t a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);
CString operator+(const CString& a, const std::wstring& b);
CString operator+(const std::wstring& a, const CString& b);

// --- comparison (ordinal; a null pointer compares as the empty string) ---
bool operator==(const CString& a, const CString& b) noexcept;
bool operator==(const CString& a, const wchar_t* b) noexcept;
bool operator<(const CString& a, const CString& b) noexcept;
bool operator<(const CString& a, const wchar_t* b) noexcept;
bool operator<(const wchar_t* a, const CString& b) noexcept;
bool operator>(const CString& a, const CString& b) noexcept;
bool operator>(const CString& a, const wchar_t* b) noexcept;
bool operator>(const wchar_t* a, const CString& b) noexcept;
bool operator<=(const CString& a, const CString& b) noexcept;
bool operator<=(const CString& a, const wchar_t* b) noexcept;
bool operator<=(const wchar_t* a, const CString& b) noexcept;
bool operator>=(const CString& a, const CString& b) noexcept;
bool operator>=(const CString& a, const wchar_t* b) noexcept;
bool operator>=(const wchar_t* a, const CString& b) noexcept;

// Writes the text as UTF-8 (for diagnostics and test output).
std::ostream& operator<<(std::ostream& os, const CString& s);

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept {
    return std::hash<std::wstring_view>()(s.View());
  }
};

inline std::wstring_view CString::View() const noexcept {
  return std::wstring_view(m_pszData, static_cast<std::size_t>(GetLength()));
}

namespace kxp {

template <class T>
FormatArg MakeFormatArg(const T& v) {
  FormatArg a;
  using D = std::remove_cv_t<T>;
  if constexpr (std::is_array_v<D>) {
    return MakeFormatArg(static_cast<const std::remove_extent_t<D>*>(v));
  } else if constexpr (std::is_same_v<D, CString>) {
    a.kind = FormatArg::Kind::WideStr;
    a.ws = v.GetString();
    a.length = v.GetLength();
  } else if constexpr (std::is_same_v<D, std::wstring> || std::is_same_v<D, std::wstring_view>) {
    a.kind = FormatArg::Kind::WideStr;
    a.ws = v.data();
    a.length = static_cast<int>(v.size());
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    a.kind = FormatArg::Kind::NarrowStr;
    a.s = v.data();
    a.length = static_cast<int>(v.size());
  } else if constexpr (std::is_pointer_v<D> &&
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, wchar_t>) {
    a.kind = FormatArg::Kind::WideStr;
    a.ws = v;
  } else if constexpr (std::is_pointer_v<D> &&
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<D>>, char>) {
    a.kind = FormatArg::Kind::NarrowStr;
    a.s = v;
  } else if constexpr (std::is_null_pointer_v<D>) {
    a.kind = FormatArg::Kind::Pointer;
    a.p = nullptr;
  } else if constexpr (std::is_pointer_v<D>) {
    a.kind = FormatArg::Kind::Pointer;
    a.p = reinterpret_cast<const void*>(v);
  } else if constexpr (std::is_enum_v<D>) {
    return MakeFormatArg(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_floating_point_v<D>) {
    a.kind = FormatArg::Kind::Double;
    a.d = static_cast<double>(v);
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    a.kind = FormatArg::Kind::Signed;
    a.i = static_cast<long long>(v);
  } else if constexpr (std::is_integral_v<D>) {
    a.kind = FormatArg::Kind::Unsigned;
    a.u = static_cast<unsigned long long>(v);
  } else if constexpr (std::is_convertible_v<const D&, const wchar_t*>) {
    a.kind = FormatArg::Kind::WideStr;  // string wrappers with a wide-text conversion
    a.ws = static_cast<const wchar_t*>(v);
  } else if constexpr (std::is_convertible_v<const D&, const char*>) {
    a.kind = FormatArg::Kind::NarrowStr;
    a.s = static_cast<const char*>(v);
  } else {
    static_assert(!sizeof(T), "unsupported argument type for CString::Format");
  }
  return a;
}

// Formats into a new string: kxp::Sprintf(L"%d-%s", 5, name).
template <class... Args>
CString Sprintf(const wchar_t* format, const Args&... args) {
  CString s;
  s.Format(format, args...);
  return s;
}

}  // namespace kxp
