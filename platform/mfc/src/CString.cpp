// CString storage, editing, search and comparison.
#include <mfc/CString.h>
#include <mfc/StringTable.h>
#include <mfc/Utf16.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>
#include <ostream>

#include "StringInternal.h"

// The text pointer is the whole object. Length and capacity sit in a header just before the text,
// where header() finds them, so adding a data member or a virtual method breaks this rule.
static_assert(sizeof(CString) == sizeof(wchar_t*), "CString must be a single pointer");

namespace {

using Header = kxp::detail::StringHeader;

// Same layout as a heap block, a header followed by text, so header() and GetLength work on an
// empty string without a special case. Comparing m_pszData with nilData() is the ownership test:
// whatever differs is a heap block this string must free.
struct NilBuffer {
  Header h;
  wchar_t text[4];
};
// The shared empty buffer: never written (any write path allocates first).
const NilBuffer g_nil = {{kxp::detail::kStringMagic, 0, 0, 0}, {0, 0, 0, 0}};

// The largest character count for which header, text and terminator together still fit an int in
// bytes; the 2 taken off leaves room for the terminator.
constexpr int kMaxCapacity = (INT_MAX - static_cast<int>(sizeof(Header))) / static_cast<int>(sizeof(wchar_t)) - 2;

// The const_cast only fits the member's type. Writing through this pointer would change a const
// object shared by the empty strings, so writers must go through reserve first.
wchar_t* nilData() noexcept { return const_cast<wchar_t*>(g_nil.text); }

// A small integer passed as a pointer is a resource id and cannot be read, so it counts as length
// 0, like null.
std::size_t lenOf(const wchar_t* p) noexcept { return (p && !IS_INTRESOURCE(p)) ? std::wcslen(p) : 0; }

// The terminator ends the scan, so L'\0' is never a member of a set, and a null set has no
// members.
bool inSet(const wchar_t* set, wchar_t ch) noexcept {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == ch) return true;
  return false;
}

}  // namespace

// Valid for the shared empty buffer too, whose header has length and capacity 0.
Header* CString::header() const noexcept {
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(m_pszData) - sizeof(Header));
}

// Makes sure the buffer is owned and holds nCapacity characters plus the
// terminator; keeps the content when `keep` is set.
wchar_t* CString::reserve(int nCapacity, bool keep) {
  if (nCapacity < 0 || nCapacity > kMaxCapacity) throw std::bad_alloc();
  Header* h = header();
  // The shared buffer is replaced even for capacity 0, so the pointer returned can always be
  // written.
  if (m_pszData != nilData() && h->capacity >= nCapacity) return m_pszData;
  int cap = nCapacity;
  // Kept content grows by at least half, which makes repeated appends cheap: a full buffer of 100
  // asked for 101 gets 150. A plain assignment, with keep false, gets just the size requested.
  if (m_pszData != nilData() && keep) {
    long long grown = static_cast<long long>(h->capacity) + h->capacity / 2;
    if (grown > cap) cap = static_cast<int>(std::min<long long>(grown, kMaxCapacity));
  }
  void* mem = ::operator new(sizeof(Header) + (static_cast<std::size_t>(cap) + 1) * sizeof(wchar_t));
  Header* nh = static_cast<Header*>(mem);
  wchar_t* data = reinterpret_cast<wchar_t*>(nh + 1);
  nh->magic = kxp::detail::kStringMagic;
  // The check word depends on the address of the text, so a header copied to another block no
  // longer matches and must be built anew.
  nh->check = kxp::detail::kStringMagic ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
  nh->capacity = cap;
  int len = 0;
  if (keep) {
    len = std::min(h->length, cap);
    std::wmemcpy(data, m_pszData, static_cast<std::size_t>(len));
  }
  nh->length = len;
  data[len] = 0;
  // The old block is freed last, since its length and text were still being read above.
  if (m_pszData != nilData()) ::operator delete(h);
  m_pszData = data;
  return data;
}

// Does not check the capacity: the caller must have reserved nLength characters. On the shared
// buffer it does nothing.
void CString::setLength(int nLength) noexcept {
  if (m_pszData == nilData()) return;
  header()->length = nLength;
  m_pszData[nLength] = 0;
}

// Makes a separate copy of nLength characters. Null or a count of 0 or less empties the string but
// keeps its buffer for reuse.
void CString::assign(PCXSTR pch, int nLength) {
  if (!pch || nLength <= 0) {
    Empty();
    return;
  }
  // The source may lie inside this string's own buffer.
  if (m_pszData != nilData() && pch >= m_pszData && pch <= m_pszData + GetLength()) {
    // Moved in place, as reserve without keep could free the text being read. Assigning 3
    // characters from offset 2 of "hello" leaves "llo"; memmove is needed because the ranges may
    // overlap.
    std::wmemmove(m_pszData, pch, static_cast<std::size_t>(nLength));
    setLength(nLength);
    return;
  }
  reserve(nLength, false);
  std::wmemcpy(m_pszData, pch, static_cast<std::size_t>(nLength));
  setLength(nLength);
}

// --- construction ---

CString::CString() noexcept : m_pszData(nilData()) {}

// Copies never share a buffer, so changing one string cannot affect another.
CString::CString(const CString& src) : m_pszData(nilData()) { assign(src.m_pszData, src.GetLength()); }

// The source is left on the shared empty buffer, a valid string; nothing is allocated, which is
// what allows noexcept.
CString::CString(CString&& src) noexcept : m_pszData(src.m_pszData) { src.m_pszData = nilData(); }

// A pointer that is really a small integer is taken as the id of a string resource. A missing
// resource leaves the string empty. Ordinary text is cut at kMaxCapacity.
CString::CString(PCXSTR psz) : m_pszData(nilData()) {
  if (psz && IS_INTRESOURCE(psz)) {
    LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psz)));
    return;
  }
  assign(psz, static_cast<int>(std::min<std::size_t>(lenOf(psz), kMaxCapacity)));
}

CString::CString(PCXSTR pch, int nLength) : m_pszData(nilData()) { assign(pch, nLength); }

// Narrow strings are decoded as UTF-8, so the length can be smaller than the number of bytes. A
// null pointer gives an empty string.
CString::CString(PCYSTR psz) : m_pszData(nilData()) {
  if (psz) *this = kxp::Utf8ToWide(std::string_view(psz));
}

CString::CString(PCYSTR pch, int nLength) : m_pszData(nilData()) {
  if (pch && nLength > 0) *this = kxp::Utf8ToWide(std::string_view(pch, static_cast<std::size_t>(nLength)));
}

CString::CString(wchar_t ch, int nRepeat) : m_pszData(nilData()) {
  if (nRepeat <= 0) return;
  reserve(nRepeat, false);
  std::wmemset(m_pszData, ch, static_cast<std::size_t>(nRepeat));
  setLength(nRepeat);
}

// Goes through unsigned char so that a byte above 0x7F is not sign-extended: 0xE9 becomes
// character 0x00E9. A single char is widened by value, not decoded as UTF-8.
CString::CString(char ch, int nRepeat) : CString(static_cast<wchar_t>(static_cast<unsigned char>(ch)), nRepeat) {}

CString::CString(const std::wstring& s) : m_pszData(nilData()) {
  // Checked before the narrowing to int, which could otherwise turn a huge size into a negative or
  // small length.
  if (s.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::bad_alloc();
  assign(s.data(), static_cast<int>(s.size()));
}

CString::CString(std::wstring_view s) : m_pszData(nilData()) {
  if (s.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::bad_alloc();
  assign(s.data(), static_cast<int>(s.size()));
}

// The allocation starts at the header, so that address is the one to release, not m_pszData.
CString::~CString() {
  if (m_pszData != nilData()) ::operator delete(header());
}

CString& CString::operator=(const CString& src) {
  if (this != &src) assign(src.m_pszData, src.GetLength());
  return *this;
}

CString& CString::operator=(CString&& src) noexcept {
  // Without this test, a self-move would free the buffer and lose the text.
  if (this != &src) {
    if (m_pszData != nilData()) ::operator delete(header());
    m_pszData = src.m_pszData;
    src.m_pszData = nilData();
  }
  return *this;
}

CString& CString::operator=(PCXSTR psz) {
  if (psz && IS_INTRESOURCE(psz)) {
    LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psz)));
    return *this;
  }
  std::size_t n = lenOf(psz);
  if (n > static_cast<std::size_t>(kMaxCapacity)) throw std::bad_alloc();
  assign(psz, static_cast<int>(n));
  return *this;
}

CString& CString::operator=(PCYSTR psz) {
  if (!psz) {
    Empty();
    return *this;
  }
  return *this = kxp::Utf8ToWide(std::string_view(psz));
}

// Stores exactly one character, even L'\0', which gives a string of length 1.
CString& CString::operator=(wchar_t ch) {
  assign(&ch, 1);
  return *this;
}

CString& CString::operator=(char ch) { return *this = static_cast<wchar_t>(static_cast<unsigned char>(ch)); }

CString& CString::operator=(const std::wstring& s) {
  if (s.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::bad_alloc();
  assign(s.data(), static_cast<int>(s.size()));
  return *this;
}

// --- access ---

int CString::GetLength() const noexcept { return header()->length; }

// Keeps the allocated buffer for later text; FreeExtra is what gives it back.
void CString::Empty() {
  if (m_pszData != nilData()) setLength(0);
}

// An index outside the text, including the position of the terminator, yields L'\0'.
wchar_t CString::GetAt(int iChar) const noexcept {
  return (iChar < 0 || iChar >= GetLength()) ? L'\0' : m_pszData[iChar];
}

void CString::SetAt(int iChar, wchar_t ch) {
  // This also protects the shared empty buffer, whose length is 0.
  if (iChar < 0 || iChar >= GetLength()) return;
  m_pszData[iChar] = ch;
}

int CString::StringLength(PCXSTR psz) noexcept {
  return static_cast<int>(std::min<std::size_t>(lenOf(psz), INT_MAX));
}

// --- concatenation ---

void CString::Append(PCXSTR pch, int nLength) {
  if (!pch || nLength <= 0) return;
  int len = GetLength();
  // Subtracting from the limit avoids the int overflow that len + nLength could cause.
  if (nLength > kMaxCapacity - len) throw std::bad_alloc();
  // The source may be inside our own buffer, which reserve may free.
  if (m_pszData != nilData() && pch >= m_pszData && pch <= m_pszData + len) {
    // nLength is taken from a temporary copy, so appending a string to itself works even when
    // reserve moves the text.
    std::wstring copy(pch, static_cast<std::size_t>(nLength));
    reserve(len + nLength, true);
    std::wmemcpy(m_pszData + len, copy.data(), copy.size());
  } else {
    reserve(len + nLength, true);
    std::wmemcpy(m_pszData + len, pch, static_cast<std::size_t>(nLength));
  }
  setLength(len + nLength);
}

void CString::Append(PCXSTR psz) { Append(psz, StringLength(psz)); }
void CString::Append(const CString& str) { Append(str.m_pszData, str.GetLength()); }
void CString::AppendChar(wchar_t ch) { Append(&ch, 1); }
CString& CString::operator+=(const CString& str) {
  Append(str);
  return *this;
}
CString& CString::operator+=(PCXSTR psz) {
  Append(psz);
  return *this;
}
CString& CString::operator+=(PCYSTR psz) {
  // The bytes are first decoded as UTF-8 into a temporary string, unlike the single-char overload,
  // which widens its byte.
  if (psz) Append(CString(psz));
  return *this;
}
CString& CString::operator+=(wchar_t ch) {
  AppendChar(ch);
  return *this;
}
CString& CString::operator+=(char ch) {
  AppendChar(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
  return *this;
}
CString& CString::operator+=(const std::wstring& s) {
  if (s.size() > static_cast<std::size_t>(kMaxCapacity)) throw std::bad_alloc();
  Append(s.data(), static_cast<int>(s.size()));
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r;
  // Room for both parts is made at once, so the two appends need at most one allocation.
  r.Preallocate(a.GetLength() + b.GetLength());
  r += a;
  r += b;
  return r;
}
CString operator+(const CString& a, const wchar_t* b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const wchar_t* a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, wchar_t b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(wchar_t a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, const std::wstring& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const std::wstring& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

// --- comparison ---

namespace {
// Orders by character value, with no locale or case rules, and reduces the result to -1, 0 or 1.
int ordinal(std::wstring_view a, std::wstring_view b) noexcept {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
// Null and resource ids compare as empty text, so an empty CString equals a null pointer.
std::wstring_view viewOf(const wchar_t* p) noexcept {
  return (p && !IS_INTRESOURCE(p)) ? std::wstring_view(p) : std::wstring_view();
}
}  // namespace

// The argument ends at its first zero, while this string is compared over its full length,
// embedded zeros included.
int CString::Compare(PCXSTR psz) const noexcept { return ordinal(View(), viewOf(psz)); }

int CString::CompareNoCase(PCXSTR psz) const noexcept {
  std::wstring_view b = viewOf(psz);
  return kxp::CompareNoCase(m_pszData, static_cast<std::size_t>(GetLength()), b.data(), b.size());
}

int CString::Collate(PCXSTR psz) const noexcept {
  std::wstring_view b = viewOf(psz);
  return kxp::Collate(m_pszData, static_cast<std::size_t>(GetLength()), b.data(), b.size(), false);
}

int CString::CollateNoCase(PCXSTR psz) const noexcept {
  std::wstring_view b = viewOf(psz);
  return kxp::Collate(m_pszData, static_cast<std::size_t>(GetLength()), b.data(), b.size(), true);
}

// Both sides use their stored lengths, so text after an embedded zero counts. The overloads with a
// plain pointer see that side only up to its first zero.
bool operator==(const CString& a, const CString& b) noexcept { return a.View() == b.View(); }
bool operator==(const CString& a, const wchar_t* b) noexcept { return a.View() == viewOf(b); }
bool operator<(const CString& a, const CString& b) noexcept { return a.View() < b.View(); }
bool operator<(const CString& a, const wchar_t* b) noexcept { return a.View() < viewOf(b); }
bool operator<(const wchar_t* a, const CString& b) noexcept { return viewOf(a) < b.View(); }
bool operator>(const CString& a, const CString& b) noexcept { return a.View() > b.View(); }
bool operator>(const CString& a, const wchar_t* b) noexcept { return a.View() > viewOf(b); }
bool operator>(const wchar_t* a, const CString& b) noexcept { return viewOf(a) > b.View(); }
bool operator<=(const CString& a, const CString& b) noexcept { return a.View() <= b.View(); }
bool operator<=(const CString& a, const wchar_t* b) noexcept { return a.View() <= viewOf(b); }
bool operator<=(const wchar_t* a, const CString& b) noexcept { return viewOf(a) <= b.View(); }
bool operator>=(const CString& a, const CString& b) noexcept { return a.View() >= b.View(); }
bool operator>=(const CString& a, const wchar_t* b) noexcept { return a.View() >= viewOf(b); }
bool operator>=(const wchar_t* a, const CString& b) noexcept { return viewOf(a) >= b.View(); }

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << kxp::WideToUtf8(s.View()); }

// --- search ---

int CString::Find(wchar_t ch, int iStart) const noexcept {
  int len = GetLength();
  // A start at the very end is refused, so searching for L'\0' does not report the terminator.
  if (iStart < 0 || iStart >= len) return -1;
  for (int i = iStart; i < len; ++i)
    if (m_pszData[i] == ch) return i;
  return -1;
}

int CString::Find(PCXSTR pszSub, int iStart) const noexcept {
  int len = GetLength();
  // Here a start equal to the length is allowed, because an empty substring matches there: in
  // "abc" from 3 the result is 3.
  if (!pszSub || IS_INTRESOURCE(pszSub) || iStart < 0 || iStart > len) return -1;
  std::size_t pos = View().find(std::wstring_view(pszSub), static_cast<std::size_t>(iStart));
  return pos == std::wstring_view::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(wchar_t ch) const noexcept {
  for (int i = GetLength() - 1; i >= 0; --i)
    if (m_pszData[i] == ch) return i;
  return -1;
}

int CString::FindOneOf(PCXSTR pszCharSet) const noexcept {
  if (!pszCharSet || IS_INTRESOURCE(pszCharSet)) return -1;
  int len = GetLength();
  for (int i = 0; i < len; ++i)
    if (inSet(pszCharSet, m_pszData[i])) return i;
  return -1;
}

// --- editing ---

int CString::Replace(wchar_t chOld, wchar_t chNew) {
  // Equal characters count as no replacement, so the result is 0 even when the character occurs.
  if (chOld == chNew) return 0;
  int len = GetLength(), n = 0;
  for (int i = 0; i < len; ++i)
    if (m_pszData[i] == chOld) {
      m_pszData[i] = chNew;
      ++n;
    }
  return n;
}

// The result is built apart and assigned at the end, so either argument may point into this
// string. Replacing "aa" by "b" in "aaa" gives "ba" and returns 1. A null or empty pszNew deletes
// the matches; a null or empty pszOld changes nothing.
int CString::Replace(PCXSTR pszOld, PCXSTR pszNew) {
  std::wstring_view from = viewOf(pszOld), to = viewOf(pszNew);
  if (from.empty()) return 0;
  std::wstring_view me = View();
  std::wstring out;
  int n = 0;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = me.find(from, pos);
    if (hit == std::wstring_view::npos) break;
    out.append(me.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the match in the old text, so inserted text is not searched again
    // and replacing "a" by "aa" ends.
    pos = hit + from.size();
    ++n;
  }
  if (n == 0) return 0;
  out.append(me.substr(pos));
  *this = out;
  return n;
}

// Compacts in place: w never passes r, so no unread character is overwritten. Removing 'a' from
// "banana" leaves "bnn" and returns 3.
int CString::Remove(wchar_t chRemove) {
  int len = GetLength(), w = 0;
  for (int r = 0; r < len; ++r)
    if (m_pszData[r] != chRemove) m_pszData[w++] = m_pszData[r];
  if (w != len) setLength(w);
  return len - w;
}

// The character travels as a zero-terminated string, so inserting L'\0' adds nothing.
int CString::Insert(int iIndex, wchar_t ch) { return Insert(iIndex, std::wstring(1, ch).c_str()); }

// An index outside the text is moved to the nearest end. Building in a separate string lets psz
// point into this one. The return value is the resulting length, also when nothing was inserted.
int CString::Insert(int iIndex, PCXSTR psz) {
  int len = GetLength();
  iIndex = std::clamp(iIndex, 0, len);
  std::wstring_view ins = viewOf(psz);
  if (ins.empty()) return len;
  if (ins.size() > static_cast<std::size_t>(kMaxCapacity - len)) throw std::bad_alloc();
  std::wstring out;
  out.reserve(static_cast<std::size_t>(len) + ins.size());
  out.append(View().substr(0, static_cast<std::size_t>(iIndex)));
  out.append(ins);
  out.append(View().substr(static_cast<std::size_t>(iIndex)));
  *this = out;
  return GetLength();
}

int CString::Delete(int iIndex, int nCount) {
  int len = GetLength();
  if (iIndex < 0) iIndex = 0;
  if (nCount < 0) nCount = 0;
  if (iIndex >= len) return len;
  // Comparing with the remaining length, instead of adding index and count, cannot overflow for a
  // count such as INT_MAX.
  if (nCount > len - iIndex) nCount = len - iIndex;
  if (nCount > 0) {
    // Closes the gap by moving the tail: Delete(2, 3) on "abcdef" moves one character and leaves
    // "abf".
    std::wmemmove(m_pszData + iIndex, m_pszData + iIndex + nCount, static_cast<std::size_t>(len - iIndex - nCount));
    setLength(len - nCount);
  }
  return GetLength();
}

// Can only shorten; a negative length or one not below the current length is ignored.
void CString::Truncate(int nNewLength) {
  if (nNewLength >= 0 && nNewLength < GetLength()) setLength(nNewLength);
}

// --- extraction ---

CString CString::Mid(int iFirst) const { return Mid(iFirst, INT_MAX); }

// Out-of-range arguments are clamped, never an error: Mid(4, INT_MAX) on "abcdef" returns "ef",
// and a start past the end returns an empty string. Left relies on this for its own argument.
CString CString::Mid(int iFirst, int nCount) const {
  int len = GetLength();
  if (iFirst < 0) iFirst = 0;
  if (nCount < 0) nCount = 0;
  if (iFirst > len) iFirst = len;
  if (nCount > len - iFirst) nCount = len - iFirst;
  if (iFirst == 0 && nCount == len) return *this;
  return CString(m_pszData + iFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

// Both clamps come before the pointer is formed, so it stays within the text: Right(2) of "abcdef"
// starts at offset 4.
CString CString::Right(int nCount) const {
  int len = GetLength();
  if (nCount < 0) nCount = 0;
  if (nCount > len) nCount = len;
  return CString(m_pszData + len - nCount, nCount);
}

// A null set matches nothing, so the result is empty; in SpanExcluding the same null set lets the
// whole string through.
CString CString::SpanIncluding(PCXSTR pszCharSet) const {
  int len = GetLength(), i = 0;
  while (i < len && inSet(pszCharSet, m_pszData[i])) ++i;
  return Left(i);
}

CString CString::SpanExcluding(PCXSTR pszCharSet) const {
  int len = GetLength(), i = 0;
  while (i < len && !inSet(pszCharSet, m_pszData[i])) ++i;
  return Left(i);
}

// iStart is the caller's cursor, and -1 marks the end. On "a,,b" with "," the calls return "a"
// with iStart 2, then "b" with iStart 5, then an empty string with -1. Runs of delimiters are
// skipped, so no empty token appears between them.
CString CString::Tokenize(PCXSTR pszTokens, int& iStart) const {
  int len = GetLength();
  if (iStart < 0) {
    iStart = -1;
    return CString();
  }
  if (!pszTokens || IS_INTRESOURCE(pszTokens) || *pszTokens == 0) {
    if (iStart < len) return CString(m_pszData + iStart, len - iStart);
  } else if (iStart < len) {
    int i = iStart;
    while (i < len && inSet(pszTokens, m_pszData[i])) ++i;
    if (i < len) {
      int j = i;
      while (j < len && !inSet(pszTokens, m_pszData[j])) ++j;
      // Steps over the delimiter. After the last token this can be one past the length, which the
      // next call treats as the end.
      iStart = j + 1;
      return CString(m_pszData + i, j - i);
    }
  }
  iStart = -1;
  return CString();
}

// --- trimming ---

namespace {
// Only computes the part to keep and changes nothing. Both scans stop where they meet, so text
// made up solely of dropped characters gives length 0. For "  ab " trimmed on both sides, the
// start is 2 and the length 2.
template <class Pred>
void trimImpl(wchar_t* data, int len, bool left, bool right, Pred drop, int& outStart, int& outLen) {
  int b = 0, e = len;
  if (left)
    while (b < e && drop(data[b])) ++b;
  if (right)
    while (e > b && drop(data[e - 1])) --e;
  outStart = b;
  outLen = e - b;
}
}  // namespace

// Defines one trim overload. The text is moved to the front before setLength writes the
// terminator, which could otherwise overwrite a character still to be moved. An unchanged length
// skips both steps, so the shared empty buffer is not touched.
#define KXP_TRIM(NAME, L, R, PARAM, PRED)                          \
  CString& CString::NAME(PARAM) {                                  \
    int s = 0, n = 0;                                              \
    trimImpl(m_pszData, GetLength(), L, R, PRED, s, n);            \
    if (n != GetLength()) {                                        \
      if (s > 0) std::wmemmove(m_pszData, m_pszData + s, static_cast<std::size_t>(n)); \
      setLength(n);                                                \
    }                                                              \
    return *this;                                                  \
  }

KXP_TRIM(Trim, true, true, , [](wchar_t c) { return kxp::IsSpace(c); })
KXP_TRIM(TrimLeft, true, false, , [](wchar_t c) { return kxp::IsSpace(c); })
KXP_TRIM(TrimRight, false, true, , [](wchar_t c) { return kxp::IsSpace(c); })
KXP_TRIM(Trim, true, true, wchar_t chTarget, [chTarget](wchar_t c) { return c == chTarget; })
KXP_TRIM(TrimLeft, true, false, wchar_t chTarget, [chTarget](wchar_t c) { return c == chTarget; })
KXP_TRIM(TrimRight, false, true, wchar_t chTarget, [chTarget](wchar_t c) { return c == chTarget; })
KXP_TRIM(Trim, true, true, PCXSTR pszTargets, [pszTargets](wchar_t c) { return !IS_INTRESOURCE(pszTargets) && inSet(pszTargets, c); })
KXP_TRIM(TrimLeft, true, false, PCXSTR pszTargets, [pszTargets](wchar_t c) { return !IS_INTRESOURCE(pszTargets) && inSet(pszTargets, c); })
KXP_TRIM(TrimRight, false, true, PCXSTR pszTargets, [pszTargets](wchar_t c) { return !IS_INTRESOURCE(pszTargets) && inSet(pszTargets, c); })
#undef KXP_TRIM

// --- case and order ---

CString& CString::MakeUpper() {
  int len = GetLength();
  // Each character maps to one character, so the length stays as it is and the work can be done in
  // place.
  for (int i = 0; i < len; ++i) m_pszData[i] = kxp::ToUpper(m_pszData[i]);
  return *this;
}

CString& CString::MakeLower() {
  int len = GetLength();
  for (int i = 0; i < len; ++i) m_pszData[i] = kxp::ToLower(m_pszData[i]);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_pszData, m_pszData + GetLength());
  return *this;
}

// --- formatting ---

void CString::FormatArgs(PCXSTR pszFormat, const kxp::FormatArg* args, std::size_t count, bool append) {
  // Formatting into a separate string lets the format and its arguments refer to this string's
  // current text, which is replaced only when formatting is complete.
  std::wstring out;
  if (append) out.assign(m_pszData, static_cast<std::size_t>(GetLength()));
  kxp::FormatAppend(out, pszFormat, args, count);
  *this = out;
}

void CString::FormatV(PCXSTR pszFormat, va_list args) {
  std::wstring out;
  kxp::FormatAppendV(out, pszFormat, args);
  *this = out;
}

void CString::AppendFormatV(PCXSTR pszFormat, va_list args) {
  // Only the new part is formatted here; the existing text is kept by the append that follows.
  std::wstring out;
  kxp::FormatAppendV(out, pszFormat, args);
  *this += out;
}

// --- direct buffer access ---

wchar_t* CString::GetBuffer() { return reserve(GetLength(), true); }

// Asking for less than the current length does not cut the text. The stored length is not updated
// by writes through the pointer, so the caller must call ReleaseBuffer before using the string
// again.
wchar_t* CString::GetBuffer(int nMinBufferLength) {
  return reserve(std::max(nMinBufferLength, GetLength()), true);
}

wchar_t* CString::GetBufferSetLength(int nLength) {
  if (nLength < 0) nLength = 0;
  // Characters past the old content are not initialized; the caller has to fill them up to
  // nLength.
  reserve(nLength, true);
  setLength(nLength);
  return m_pszData;
}

// A negative length means measuring up to the first zero. The scan stops at the capacity, so text
// written without a terminator cannot lead it past the buffer, and a larger explicit length is cut
// to the capacity too.
void CString::ReleaseBuffer(int nNewLength) {
  if (m_pszData == nilData()) return;
  int cap = header()->capacity;
  if (nNewLength < 0) {
    nNewLength = 0;
    while (nNewLength < cap && m_pszData[nNewLength] != 0) ++nNewLength;
  }
  if (nNewLength > cap) nNewLength = cap;
  setLength(nNewLength);
}

// A negative length means empty here, rather than a request to measure.
void CString::ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength < 0 ? 0 : nNewLength); }

// Never shrinks. The shared empty buffer reports capacity 0, so any positive length gives the
// string its own buffer.
void CString::Preallocate(int nLength) {
  if (nLength > GetAllocLength()) reserve(nLength, true);
}

// Shrinks the buffer to the text by copying into an exact-size string and moving that in. An empty
// string gives up its buffer and returns to the shared one. Pointers obtained earlier from
// GetBuffer become invalid when the buffer is replaced.
void CString::FreeExtra() {
  if (m_pszData == nilData()) return;
  int len = GetLength();
  if (len == 0) {
    ::operator delete(header());
    m_pszData = nilData();
    return;
  }
  if (header()->capacity > len) {
    CString tight;
    tight.reserve(len, false);
    std::wmemcpy(tight.m_pszData, m_pszData, static_cast<std::size_t>(len));
    tight.setLength(len);
    *this = std::move(tight);
  }
}

int CString::GetAllocLength() const noexcept { return header()->capacity; }

// --- resources ---

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  // Emptied first, so a failed lookup leaves an empty string and not the old text.
  Empty();
  CString text;
  if (!kxp::FindResourceString(hInstance, nID, text)) return FALSE;
  *this = std::move(text);
  return TRUE;
}

namespace kxp::detail {
// Exposes the address that marks an unallocated string. The text behind it is shared and must not
// be written or freed.
const wchar_t* NilStringData() noexcept { return g_nil.text; }
}  // namespace kxp::detail
