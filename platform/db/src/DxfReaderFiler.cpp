// The ASCII DXF reader filer.
#include <db/DxfReaderFiler.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Resbuf.h>
#include <db/StandardContents.h>
#include <db/SymbolTable.h>
#include <mfc/CString.h>
#include <mfc/Utf16.h>

#include "BigPages.h"
#include "CodePages.h"
#include "DbInternal.h"
#include "DrawingFileIO.h"
#include "DxfBinary.h"

namespace kxp {

namespace {

KX_DXF_HOT std::string_view trimBlanks(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
  return v;
}

// Text in a code page; "\U+XXXX" stands for a character outside it. The
// escape is looked for only where a character starts (the second byte of a
// double-byte character may be a backslash).
std::wstring decodeLegacy(std::string_view v, int codePage) {
  const CodePageDecoder page(codePage);
  std::wstring out;
  out.reserve(v.size());
  std::size_t run = 0;  // start of the bytes not yet decoded
  std::size_t i = 0;
  while (i < v.size()) {
    const auto b = static_cast<unsigned char>(v[i]);
    if (page.isLeadByte(b)) {
      i += 2;
      continue;
    }
    if (b == '\\' && i + 7 <= v.size() && (v[i + 1] == 'U' || v[i + 1] == 'u') && v[i + 2] == '+') {
      unsigned cp = 0;
      auto r = std::from_chars(v.data() + i + 3, v.data() + i + 7, cp, 16);
      if (r.ec == std::errc() && r.ptr == v.data() + i + 7) {
        out += page.decode(v.substr(run, i - run));
        out.push_back(static_cast<wchar_t>(cp));
        i += 7;
        run = i;
        continue;
      }
    }
    ++i;
  }
  if (run < v.size()) out += page.decode(v.substr(run));
  return out;
}

// "^J" -> line feed, "^ " -> '^'; any other caret stays as it is.
void decodeCarets(std::wstring& s) {
  if (s.find(L'^') == std::wstring::npos) return;
  std::wstring out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'^' && i + 1 < s.size()) {
      const wchar_t n = s[i + 1];
      if (n == L' ') {
        out.push_back(L'^');
        ++i;
        continue;
      }
      if (n >= 0x40 && n <= 0x5F) {
        out.push_back(static_cast<wchar_t>(n - 0x40));
        ++i;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  s.swap(out);
}

// Whether a value reads as itself in every encoding: printable ASCII
// without carets and backslashes.
KX_DXF_HOT bool plainDxfValue(std::string_view v) {
  for (char c : v)
    if (c < 0x20 || c > 0x7E || c == '^' || c == '\\') return false;
  return true;
}

// The number of line feeds in text, eight bytes at a time.
std::size_t countLineFeeds(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr std::uint64_t kFeeds = kOnes * '\n';
  std::size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t x = w ^ kFeeds;  // zero bytes where the line feeds are
    // Exact zero-byte test (no borrow between bytes): high bit set only for zero bytes.
    const std::uint64_t zero = ~(((x & ~kHighs) + ~kHighs) | x | ~kHighs);
    // One bit per line feed at the top of its byte: summed by one multiplication.
    count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\n' ? 1 : 0;
  return count;
}

// A group code: digits with an optional '+' (blanks already trimmed), as
// DxfReaderFiler::parseInt reads it, without its general number parsing.
KX_DXF_HOT bool groupCode(std::string_view text, std::int64_t& out) {
  std::string_view v = text;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty() || v.size() > 6) return DxfReaderFiler::parseInt(text, out);
  std::int64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return DxfReaderFiler::parseInt(text, out);
    n = n * 10 + (c - '0');
  }
  out = n;
  return true;
}

}  // namespace

void* AllocateDxfBlock(std::size_t bytes, bool& mapped) { return AllocateBigPages(bytes, mapped); }
void FreeDxfBlock(void* p, std::size_t bytes, bool mapped) { FreeBigPages(p, bytes, mapped); }

DxfReaderFiler::DxfReaderFiler(ZcDbDatabase* db) : mpDb(db) {}
DxfReaderFiler::~DxfReaderFiler() = default;

bool DxfReaderFiler::parseInt(std::string_view v, std::int64_t& out) {
  v = trimBlanks(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  // Up to 18 digits cannot overflow: summed here, the rest by from_chars.
  {
    const bool negative = v.front() == '-';
    const std::size_t first = negative ? 1 : 0;
    const std::size_t n = v.size() - first;
    if (n > 0 && n <= 18) {
      std::int64_t value = 0;
      std::size_t k = first;
      for (; k < v.size(); ++k) {
        const unsigned d = static_cast<unsigned char>(v[k]) - '0';
        if (d > 9) break;
        value = value * 10 + static_cast<std::int64_t>(d);
      }
      if (k == v.size()) {
        out = negative ? -value : value;
        return true;
      }
    }
  }
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

namespace {

// The powers of ten that a double holds exactly.
constexpr double kExactTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A decimal [-]digits[.digits][(e|E)[+-]digits] of at most 19 digits whose
// power of ten is at most 22 either way, read to the correctly rounded
// double (as from_chars reads it); false for any other text, which
// from_chars reads. The digits make an exact integer and the power of ten
// is exact: up to 2^53 one double multiplication or division rounds once.
// Past 2^53 (17 to 19 digits) the operation is done in the 64-bit mantissa
// of the x87 long double and rounded again to a double: the result is the
// correctly rounded one unless the long double lies exactly halfway between
// two doubles (the true value may be on either side), and then from_chars
// decides.
KX_DXF_HOT bool exactDecimal(std::string_view v, double& out) {
  const char* p = v.data();
  const char* const end = p + v.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  const char* const first = p;
  for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
  std::ptrdiff_t count = p - first;
  int scale = 0;  // the power of ten of the last digit
  if (p != end && *p == '.') {
    const char* const fraction = ++p;
    for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    scale = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction, 1000));
    count += p - fraction;
  }
  if (count == 0 || count > 19) return false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool minus = false;
    if (p != end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    if (p == end) return false;
    int power = 0;
    for (; p != end; ++p) {
      const unsigned d = static_cast<unsigned char>(*p) - '0';
      if (d > 9 || power > 1000) return false;
      power = power * 10 + static_cast<int>(d);
    }
    scale += minus ? -power : power;
  }
  if (p != end || scale < -22 || scale > 22) return false;
  double value = 0;
  if (digits <= (std::uint64_t(1) << 53)) {
    value = static_cast<double>(digits);
    value = scale < 0 ? value / kExactTens[-scale] : value * kExactTens[scale];
  } else {
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    long double wide = static_cast<long double>(digits);
    const long double ten = static_cast<long double>(kExactTens[scale < 0 ? -scale : scale]);
    wide = scale < 0 ? wide / ten : wide * ten;
    std::uint64_t mantissa = 0;
    std::memcpy(&mantissa, &wide, sizeof mantissa);
    if ((mantissa & 0x7FF) == 0x400) return false;
    value = static_cast<double>(wide);
#else
    return false;
#endif
  }
  out = negative ? -value : value;
  return true;
}

}  // namespace

bool DxfReaderFiler::parseReal(std::string_view v, double& out) {
  v = trimBlanks(v);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  if (exactDecimal(v, out)) return true;
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

bool DxfReaderFiler::parseHandle(std::string_view v, ZcDbHandle& out) {
  std::uint64_t value = 0;
  std::size_t n = 0;
  for (; n < v.size() && v[n] != 0; ++n) {
    const char c = v[n];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || n >= 16) return false;
    value = (value << 4) | static_cast<std::uint64_t>(d);
  }
  if (n == 0) return false;
  out = ZcDbHandle(value);
  return true;
}

Zcad::ErrorStatus DxfReaderFiler::parse(std::string text) {
  mOwned = std::move(text);
  return parseView(mOwned);
}

namespace {

// The line at pos of text (its line end and a carriage return before it
// aside) and the position after it; false at the end of the text.
// Lines of DXF text are short: they are scanned eight bytes at a time in
// place rather than handed to memchr one by one.
KX_DXF_HOT bool nextLine(std::string_view text, std::size_t& pos, std::size_t& start, std::size_t& len) {
  const std::size_t size = text.size();
  if (pos >= size) return false;
  start = pos;
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr std::uint64_t kFeeds = kOnes * '\n';
  const char* const data = text.data();
  std::size_t at = pos;
  std::size_t end = size;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t w;
    std::memcpy(&w, data + at, 8);
    const std::uint64_t x = w ^ kFeeds;  // zero bytes where the line feeds are
    // The lowest byte flagged is the first line feed (a borrow only flags
    // bytes above a zero byte).
    const std::uint64_t z = (x - kOnes) & ~x & kHighs;
    if (z != 0) {
      end = at + static_cast<std::size_t>(__builtin_ctzll(z) >> 3);
      break;
    }
  }
  if (end == size)
    for (; at < size; ++at)
      if (data[at] == '\n') {
        end = at;
        break;
      }
  len = end - start;
  if (len > 0 && data[start + len - 1] == '\r') --len;
  pos = end < size ? end + 1 : size;
  return true;
}
static_assert(std::endian::native == std::endian::little, "the line scan reads words in little-endian order");

// A code line of the common form at pos: blanks, one to six digits, blanks
// or carriage returns, then the line end or the end of the text. Gives the
// code and moves pos past the line; false (pos unchanged) for any other
// line, which the caller reads the general way (nextLine, trimBlanks,
// groupCode) to the same code.
KX_DXF_HOT bool quickCodeLine(std::string_view text, std::size_t& pos, std::int64_t& code) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t at = pos;
  while (at < size && (data[at] == ' ' || data[at] == '\t')) ++at;
  const std::size_t first = at;
  std::int64_t n = 0;
  for (; at < size && at - first < 6; ++at) {
    const unsigned digit = static_cast<unsigned char>(data[at]) - static_cast<unsigned>('0');
    if (digit > 9) break;
    n = n * 10 + digit;
  }
  if (at == first) return false;
  while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r')) ++at;
  if (at < size && data[at] != '\n') return false;
  code = n;
  pos = at < size ? at + 1 : size;
  return true;
}

}  // namespace

Zcad::ErrorStatus DxfReaderFiler::parseView(std::string_view text) {
  mGroups.clear();
  mStarts.clear();
  mWinBegin = mWinNext = 0;
  mGroupCount = mRecordCount = 0;
  mHasMarkers = false;
  mTextAfterEof = false;
  mText = std::string_view();
  mLineMarkOffset = mLineMarkFeeds = 0;
  mPos = mEnd = mBegin = 0;
  mLastStart = SIZE_MAX;
  mByLayerLinetype = ZcDbObjectId();
  resetFilerStatus();
  if (text.size() > kMaxTextSize) return setError(Zcad::eFileTooLarge, L"\nError: the DXF text is too large");
  // Binary DXF is read as the text it stands for: the same groups, each
  // value as the text form writes it.
  mBinarySource = std::string_view();
  mBinaryCodeBytes = 0;
  bool bytesAfterEof = false;
  if (text.compare(0, kBinaryDxfMark.size(), kBinaryDxfMark) == 0) {
    const BinaryDxfText binary = BinaryDxfToText(text, mBinaryText, kMaxTextSize);
    if (binary.status != Zcad::eOk) {
      mBinaryText = std::string();
      return setError(binary.status, L"%s", binary.message.c_str());
    }
    mBinarySource = text;
    mBinaryCodeBytes = binary.codeBytes;
    bytesAfterEof = binary.bytesAfterEof;
    text = mBinaryText;
  } else if (!mBinaryText.empty()) {
    mBinaryText = std::string();
  }
  mText = text;
  std::size_t pos = 0;
  if (mText.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  // Room for the start of every record at once. A group takes at least
  // three bytes (a digit and two line ends): that many is reserved without
  // counting, in pages that cost nothing until written; where so much
  // cannot be had, the line ends are counted (a group is two lines).
  if (!mStarts.reserve((mText.size() - pos) / 3 + 1) && !mStarts.reserve(countLineFeeds(mText) / 2 + 1))
    return setError(Zcad::eOutOfMemory, L"\nError: no memory for the groups of the DXF text");
  std::uint32_t line = 0;
  const std::size_t size = mText.size();
  std::size_t start = 0, len = 0, count = 0;
  while (pos < size) {
    ++line;
    const std::uint32_t codeLine = line;
    const std::size_t codeStart = pos;
    std::int64_t code = 0;
    bool valid = quickCodeLine(mText, pos, code);
    if (!valid) {
      nextLine(mText, pos, start, len);
      const std::string_view codeText = trimBlanks(mText.substr(start, len));
      if (codeText.empty() && pos >= size) break;  // blank last line
      valid = groupCode(codeText, code);
    }
    if (!valid || code < 0 || code > 1071) {
      mStarts.clear();
      return setError(Zcad::eInvalidDxfCode, L"\nError: line %u: invalid group code", codeLine);
    }
    if (!nextLine(mText, pos, start, len)) {
      mStarts.clear();
      return setError(Zcad::eBadDxfSequence, L"\nError: line %u: group code %d without a value", codeLine,
                      static_cast<int>(code));
    }
    ++line;
    if (code == 0 || count == 0) {
      DxfRecordStart r;
      r.index = static_cast<std::uint32_t>(count);
      r.offset = static_cast<std::uint32_t>(codeStart);
      mStarts.push_back(r);
    }
    mRecordCount += code == 0 ? 1 : 0;
    mHasMarkers = mHasMarkers || code == ZcDb::kDxfSubclass;
    ++count;
    // The drawing ends at EOF: some writers leave other bytes after it,
    // which other readers ignore too.
    if (code == 0 && len >= 3 && trimBlanks(mText.substr(start, len)) == "EOF") {
      mTextAfterEof = mText.find_first_not_of(" \t\r\n\x1a", pos) != std::string_view::npos;
      break;
    }
  }
  if (mBinaryCodeBytes != 0) mTextAfterEof = bytesAfterEof;
  mGroupCount = count;
  mEnd = mGroupCount;
  return Zcad::eOk;
}

void DxfReaderFiler::loadWindow(std::size_t begin, std::size_t end) const {
  end = std::min(end, mGroupCount);
  begin = std::min(begin, end);
  if (mStarts.empty() || begin >= mGroupCount) {
    mGroups.clear();
    mWinBegin = begin;
    return;
  }
  // The record that holds begin: the next one when the window moves on.
  std::size_t first;
  const std::size_t ahead = mWinNext;
  if (!mGroups.empty() && ahead < mStarts.size() && mStarts[ahead].index <= begin &&
      (ahead + 1 == mStarts.size() || begin < mStarts[ahead + 1].index)) {
    first = ahead;
  } else {
    const DxfRecordStart* it = std::upper_bound(
        mStarts.begin(), mStarts.end(), begin,
        [](std::size_t index, const DxfRecordStart& r) { return index < r.index; });
    first = static_cast<std::size_t>(it - mStarts.begin()) - 1;
  }
  std::size_t next = first + 1;
  while (next < mStarts.size() && mStarts[next].index < std::max(end, begin + 1)) ++next;
  const std::size_t stop = next < mStarts.size() ? mStarts[next].index : mGroupCount;
  mGroups.clear();
  mWinBegin = mStarts[first].index;
  mWinNext = next;
  DxfGroup* out = mGroups.setSize(stop - mWinBegin);
  // The text was checked when it was split: every group has its code and
  // value lines.
  std::size_t pos = mStarts[first].offset, start = 0, len = 0;
  for (std::size_t k = mWinBegin; k < stop; ++k, ++out) {
    std::int64_t code = 0;
    if (!quickCodeLine(mText, pos, code)) {
      nextLine(mText, pos, start, len);
      groupCode(trimBlanks(mText.substr(start, len)), code);
    }
    nextLine(mText, pos, start, len);
    out->code = static_cast<std::uint16_t>(code);
    out->offset = static_cast<std::uint32_t>(start);
    out->length = static_cast<std::uint16_t>(len < DxfGroup::kLongValue ? len : DxfGroup::kLongValue);
  }
  if (mHook != nullptr) mHook(mHookContext, mWinBegin, stop);
}

std::size_t DxfReaderFiler::nextRecordStart(std::size_t index) const {
  if (index >= mGroupCount) return mGroupCount;
  // Mostly asked for a group of the window's last record.
  const std::size_t next = mWinNext;
  if (!mGroups.empty() && next > 0 && next <= mStarts.size() && mStarts[next - 1].index <= index) {
    if (next == mStarts.size()) return mGroupCount;
    if (index < mStarts[next].index) return mStarts[next].index;
  }
  const DxfRecordStart* it =
      std::upper_bound(mStarts.begin(), mStarts.end(), index,
                       [](std::size_t at, const DxfRecordStart& r) { return at < r.index; });
  return it != mStarts.end() ? it->index : mGroupCount;
}

namespace {
bool sameFoldedName(const wchar_t* a, const wchar_t* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (*a != *b && ToUpper(*a) != ToUpper(*b)) return false;
  return *a == *b;
}
}  // namespace

ZcDbObjectId DxfReaderFiler::knownRecord(ZcDbObjectId table, const wchar_t* name) const {
  if (name == nullptr) return ZcDbObjectId();
  for (const KnownRecord& k : mKnown) {
    if (k.table != table || !sameFoldedName(k.name.c_str(), name)) continue;
    // Still the live record of that name.
    const DbStub* s = k.record.stub();
    const auto* rec = s != nullptr && !s->erased ? ZcDbSymbolTableRecord::cast(s->object) : nullptr;
    if (rec == nullptr) return ZcDbObjectId();
    ReadableScope readable(rec);
    const wchar_t* current = nullptr;
    if (rec->getName(current) != Zcad::eOk || current == nullptr || !sameFoldedName(current, name))
      return ZcDbObjectId();
    return k.record;
  }
  return ZcDbObjectId();
}

void DxfReaderFiler::noteRecord(ZcDbObjectId table, const wchar_t* name, ZcDbObjectId record) {
  if (name == nullptr || record.isNull()) return;
  constexpr std::size_t kKept = 16;
  if (mKnown.size() < kKept) {
    mKnown.push_back({table, record, name});
    return;
  }
  KnownRecord& k = mKnown[mNextKnown];
  mNextKnown = (mNextKnown + 1) % kKept;
  k.table = table;
  k.record = record;
  k.name = name;
}

ZcDbObjectId DxfReaderFiler::byLayerLinetype() const {
  const DbStub* s = mByLayerLinetype.stub();
  if (s == nullptr || s->object == nullptr || s->erased) mByLayerLinetype = ByLayerLinetypeId(mpDb);
  return mByLayerLinetype;
}

bool DxfReaderFiler::textEquals(const DxfGroup& g, const wchar_t* s) const {
  const std::string_view v = rawValue(g);
  if (!plainDxfValue(v)) return text(g) == s;
  std::size_t i = 0;
  for (; i < v.size(); ++i)
    if (s[i] != static_cast<wchar_t>(v[i])) return false;
  return s[i] == 0;
}

std::wstring DxfReaderFiler::text(const DxfGroup& g) const {
  const std::string_view v = rawValue(g);
  std::wstring out;
  if (!mLegacy && IsValidUtf8(v)) out = Utf8ToWide(v);
  else out = decodeLegacy(v, mLegacy ? mCodePage : 1252);
  decodeCarets(out);
  return out;
}

// The value line of a long value, up to its line end (a carriage return
// before the line feed aside).
std::string_view DxfReaderFiler::longValue(const DxfGroup& g) const {
  std::string_view v = mText.substr(g.offset);
  const std::size_t nl = v.find('\n');
  if (nl != std::string_view::npos) v = v.substr(0, nl);
  if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
  return v;
}

std::uint32_t DxfReaderFiler::lineOf(const DxfGroup& g) const {
  // The value line follows the code line: its number is one more than the
  // line feeds before it.
  const std::size_t end = std::min<std::size_t>(g.offset, mText.size());
  const std::size_t mark = std::min(mLineMarkOffset, mText.size());
  if (end >= mark) mLineMarkFeeds += countLineFeeds(mText.substr(mark, end - mark));
  else if (mark - end <= end) mLineMarkFeeds -= countLineFeeds(mText.substr(end, mark - end));
  else mLineMarkFeeds = countLineFeeds(mText.substr(0, end));
  mLineMarkOffset = end;
  return static_cast<std::uint32_t>(mLineMarkFeeds);
}

std::wstring DxfReaderFiler::placeOf(const DxfGroup& g, bool valueLine) const {
  const std::uint32_t line = lineOf(g);
  if (mBinaryCodeBytes == 0) return L"line " + std::to_wstring(line + (valueLine ? 1 : 0));
  // The text made of binary DXF has two lines a group, the code line first.
  const std::size_t index = line > 0 ? (line - 1) / 2 : 0;
  return L"byte " + std::to_wstring(BinaryDxfGroupOffset(mBinarySource, mBinaryCodeBytes, index));
}

void DxfReaderFiler::setRange(std::size_t begin, std::size_t end) {
  mEnd = std::min(end, mGroupCount);
  mPos = std::min(begin, mEnd);
  mBegin = mPos;
  mLastStart = SIZE_MAX;
  resetFilerStatus();
  // The range read as one window.
  if (mPos < mEnd) ensureWindow(mPos, mEnd);
}

Zcad::ErrorStatus DxfReaderFiler::badValue(const DxfGroup& g) {
  return setError(Zcad::eBadDxfSequence, L"\nError: %s: invalid value for group code %d", placeOf(g, true).c_str(),
                  static_cast<int>(g.code));
}

Zcad::ErrorStatus DxfReaderFiler::readItem(resbuf* rb) {
  if (rb == nullptr) return Zcad::eNullObjectPointer;
  std::memset(rb, 0, sizeof *rb);
  rb->restype = ZcDb::kDxfEnd;
  if (mStatus != Zcad::eOk) return mStatus;
  skipIgnoredGroups();
  if (mPos >= mEnd) return Zcad::eEndOfFile;
  const std::size_t start = mPos;
  const DxfGroup g = group(mPos++);
  const std::string_view v = rawValue(g);
  std::int64_t n = 0;
  switch (resbufKind(g.code)) {
    case ResbufKind::kString:
      if (plainDxfValue(v)) {
        // Widened in place: the buffer is reused from group to group.
        mCurString.resize(v.size());
        for (std::size_t k = 0; k < v.size(); ++k) mCurString[k] = static_cast<wchar_t>(v[k]);
      } else {
        mCurString = text(g);
      }
      rb->resval.rstring = mCurString.data();
      break;
    case ResbufKind::kReal:
      if (!parseReal(v, rb->resval.rreal)) return badValue(g);
      break;
    case ResbufKind::kPoint: {
      if (!parseReal(v, rb->resval.rpoint[0])) return badValue(g);
      for (int k = 1; k < 3; ++k) {
        const std::size_t at = coordinateGroup(start, g.code, g.code + 10 * k);
        if (at == SIZE_MAX) break;
        const DxfGroup c = group(at);
        if (!parseReal(rawValue(c), rb->resval.rpoint[k])) return badValue(c);
        if (at == mPos) ++mPos;
      }
      break;
    }
    case ResbufKind::kInt16:
      if (!parseInt(v, n) || n < -32768 || n > 65535) return badValue(g);
      rb->resval.rint = static_cast<short>(static_cast<std::uint16_t>(n));
      break;
    case ResbufKind::kInt32:
      if (!parseInt(v, n) || n < std::numeric_limits<std::int32_t>::min() ||
          n > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
        return badValue(g);
      rb->resval.rlong = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
      break;
    case ResbufKind::kInt64:
      if (!parseInt(v, n)) return badValue(g);
      rb->resval.rlong64 = n;
      break;
    case ResbufKind::kBinary: {
      std::vector<std::uint8_t> bytes;
      if (!HexToBytes(trimBlanks(v), bytes) || bytes.size() > 32767) return badValue(g);
      mCurBytes.assign(bytes.begin(), bytes.end());
      rb->resval.rbinary.clen = static_cast<short>(mCurBytes.size());
      rb->resval.rbinary.buf = mCurBytes.empty() ? nullptr : mCurBytes.data();
      break;
    }
    case ResbufKind::kName: {
      ZcDbHandle h;
      if (!parseHandle(trimBlanks(v), h)) {
        // A word where a handle belongs ("330 None" from a program that
        // lost an owner): other readers take the file, so the link is read
        // as none and the object kept, with a note. Refusing the group
        // refused the whole file for one link.
        std::wstring shown = text(g);
        if (shown.size() > 32) shown = shown.substr(0, 32) + L"...";
        // (A record without subclass markers is read once for each class
        // part: the group is noted once.)
        std::wstring note = L"group " + std::to_wstring(g.code) + L" holds \"" + shown + L"\", no handle; read as none";
        if (std::find(mNotes.begin(), mNotes.end(), note) == mNotes.end()) addNote(std::move(note));
        mDanglingHandle = ZcDbHandle();
        zcdbGetZdsName(rb->resval.rlname, ZcDbObjectId());
        break;
      }
      ZcDbObjectId id;
      if (!h.isNull() && mpDb != nullptr) mpDb->getZcDbObjectId(id, false, h);
      mDanglingHandle = !h.isNull() && mpDb != nullptr && id.isNull() ? h : ZcDbHandle();
      zcdbGetZdsName(rb->resval.rlname, id);
      break;
    }
    case ResbufKind::kNone:
    case ResbufKind::kUnknown: break;
  }
  rb->restype = static_cast<short>(g.code);
  mLastStart = start;
  return Zcad::eOk;
}

std::size_t DxfReaderFiler::coordinateGroup(std::size_t x, int xCode, int code) const {
  // Usually the coordinates follow one another.
  if (mPos < mEnd && group(mPos).code == code) return mPos;
  // Early files give the x of several points first, then their y and z
  // (10, 11, 20, 21, 30, 31), and some give y or z before x: the coordinate
  // is the first group of its code after x and before the next point of the
  // same code, or else one before x that no earlier point of that code can
  // own; always within the subclass. Codes that have a value of their own (a
  // real 38 after an 18) are never taken from afar, and neither are the
  // coordinates of extended data.
  if (xCode >= 1000 || resbufKind(code) != ResbufKind::kUnknown) return SIZE_MAX;
  auto bounds = [](int c) { return c == 0 || c == ZcDb::kDxfSubclass || c == ZcDb::kDxfRegAppName; };
  for (std::size_t k = x + 1; k < mEnd; ++k) {
    const int c = group(k).code;
    if (c == code) return k;
    if (c == xCode || bounds(c)) break;
  }
  std::size_t found = SIZE_MAX;
  for (std::size_t k = x; k > mBegin;) {
    const int c = group(--k).code;
    if (c == xCode || bounds(c)) return found == SIZE_MAX || c == xCode ? SIZE_MAX : found;
    if (c == code && found == SIZE_MAX) found = k;
  }
  return found;
}

void DxfReaderFiler::pushBackItem() {
  if (mLastStart != SIZE_MAX) {
    mPos = mLastStart;
    mLastStart = SIZE_MAX;
  }
}

// Groups without a value kind (stray coordinates, unknown codes, groups the
// file reader took out) are skipped, and so are subclass markers in a record
// read without them (the few some writers put into files of release 12 mean
// nothing). The questions where the reading stands skip them too: extended
// data after such groups is still extended data.
void DxfReaderFiler::skipIgnoredGroups() {
  while (mPos < mEnd && (resbufKind(group(mPos).code) == ResbufKind::kUnknown ||
                         (mNoMarkers && group(mPos).code == ZcDb::kDxfSubclass)))
    ++mPos;
}

bool DxfReaderFiler::atEndOfObject() {
  skipIgnoredGroups();
  return mPos >= mEnd || group(mPos).code == 0;
}

bool DxfReaderFiler::atExtendedData() {
  skipIgnoredGroups();
  return mPos < mEnd && group(mPos).code == ZcDb::kDxfRegAppName;
}

bool DxfReaderFiler::atSubclassData(const wchar_t* subClassName) {
  if (mNoMarkers && subClassName != nullptr) {
    // Every class part reads the whole record and takes its own groups.
    seek(mBegin);
    return true;
  }
  if (mPos >= mEnd || subClassName == nullptr || group(mPos).code != ZcDb::kDxfSubclass) return false;
  if (!textEquals(group(mPos), subClassName)) return false;
  mLastStart = mPos++;
  return true;
}

Zcad::ErrorStatus DxfReaderFiler::notWritable() {
  return setError(Zcad::eNotApplicable, L"\nError: the DXF reader does not write");
}

Zcad::ErrorStatus DxfReaderFiler::writeItem(const resbuf&) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeObjectId(ZcDb::DxfCode, const ZcDbObjectId&) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeInt8(ZcDb::DxfCode, std::int8_t) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeString(ZcDb::DxfCode, const wchar_t*) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeBChunk(ZcDb::DxfCode, const ads_binary&) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeZcDbHandle(ZcDb::DxfCode, const ZcDbHandle&) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeInt64(ZcDb::DxfCode, std::int64_t) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeInt32(ZcDb::DxfCode, std::int32_t) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeInt16(ZcDb::DxfCode, std::int16_t) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeBoolean(ZcDb::DxfCode, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeBool(ZcDb::DxfCode, bool) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeDouble(ZcDb::DxfCode, double, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writePoint2d(ZcDb::DxfCode, const ZcGePoint2d&, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writePoint3d(ZcDb::DxfCode, const ZcGePoint3d&, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeVector2d(ZcDb::DxfCode, const ZcGeVector2d&, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeVector3d(ZcDb::DxfCode, const ZcGeVector3d&, int) { return notWritable(); }
Zcad::ErrorStatus DxfReaderFiler::writeScale3d(ZcDb::DxfCode, const ZcGeScale3d&, int) { return notWritable(); }

}  // namespace kxp
