// The ASCII DXF writer filer.
#include <db/DxfWriterFiler.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

#include "DrawingFileIO.h"

namespace kxp {

// Turns groups, each a code and a value, into ASCII DXF text. The write methods end in a few
// formatters that ask room() for space in mOut, fill it and report the end through used(); handOn
// passes the gathered text to mSink. A failure of the sink is stored in mStatus, which the typed
// write methods return, so a caller may test it late. Subclass markers are watched on the way, so
// that the pending mEntityGroups callback writes its groups at the end of the AcDbEntity part.
DxfWriterFiler::DxfWriterFiler(ZcDbDatabase* db, int precision) : mpDb(db) { setPrecision(precision); }
DxfWriterFiler::~DxfWriterFiler() = default;

int DxfWriterFiler::classId(const wchar_t* className) const {
  if (className == nullptr) return 0;
  auto it = mClassIds.find(className);
  return it == mClassIds.end() ? 0 : it->second;
}

namespace {

// The text of a double into buf (at least kRealTextRoom bytes): see
// formatDouble. Returns the end of the text.
constexpr std::size_t kRealTextRoom = 40;

// Takes the shortest text that reads back as the same double, unless significantDigits lies
// between 1 and kMaxPrec - 1. A whole number then gets ".0": 5 becomes "5.0", while 0.25, 1e+20,
// nan and inf stay as they are; the 'n' in the test catches the last two.
char* formatDoubleInto(char* buf, double value, int significantDigits) {
  char* const end = buf + kRealTextRoom - 2;
  std::to_chars_result r;
  if (significantDigits <= 0 || significantDigits >= ZcDbDxfFiler::kMaxPrec)
    r = std::to_chars(buf, end, value);
  else
    r = std::to_chars(buf, end, value, std::chars_format::general, significantDigits);
  // Other readers expect a real to look like one.
  for (const char* p = buf; p != r.ptr; ++p)
    if (*p == '.' || *p == 'e' || *p == 'E' || *p == 'n') return r.ptr;
  r.ptr[0] = '.';
  r.ptr[1] = '0';
  return r.ptr + 2;
}

// A group code right-aligned in three columns and its line end; returns the
// end of the text (buf holds at least 16 bytes).
char* formatCodeInto(char* buf, int c) {
  // Codes of up to three digits (all but a few): the three columns at once.
  if (c >= 0 && c < 1000) {
    // 8 becomes "  8", 70 becomes " 70" and 330 fills all three columns.
    buf[0] = c >= 100 ? static_cast<char>('0' + c / 100) : ' ';
    buf[1] = c >= 10 ? static_cast<char>('0' + c / 10 % 10) : ' ';
    buf[2] = static_cast<char>('0' + c % 10);
    buf[3] = '\n';
    return buf + 4;
  }
  // Negative codes and those of four digits or more: -5 is padded to " -5", 1071 takes four
  // columns.
  char digits[12];
  const char* e = std::to_chars(digits, digits + sizeof digits, c).ptr;
  const auto len = static_cast<std::size_t>(e - digits);
  for (std::size_t i = len; i < 3; ++i) *buf++ = ' ';
  std::memcpy(buf, digits, len);
  buf += len;
  *buf++ = '\n';
  return buf;
}

}  // namespace

std::string DxfWriterFiler::formatDouble(double value, int significantDigits) {
  char buf[kRealTextRoom];
  return std::string(buf, formatDoubleInto(buf, value, significantDigits));
}

// At least doubles the buffer, with 4096 bytes as the floor, so many small groups cost few
// reallocations. Resizing may move the text: a pointer got from room() earlier is then stale.
void DxfWriterFiler::grow(std::size_t n) {
  mOut.resize(std::max(mUsed + n, std::max<std::size_t>(mOut.size() * 2, 4096)));
}

void DxfWriterFiler::handOn() {
  // After a failure the text is dropped instead of handed to the sink, but mUsed still goes back
  // to 0, so the buffer does not pile up while the caller runs on.
  if (mStatus == Zcad::eOk) {
    const Zcad::ErrorStatus es = mSink(text());
    if (es != Zcad::eOk) mStatus = es;
  }
  mUsed = 0;
}

// Called before the marker's own group is written. The AcDbEntity marker only sets mInEntity; the
// next marker, whatever its name, ends that part, and the pending groups go out ahead of it.
void DxfWriterFiler::subclassMarker(bool entity) {
  if (!mEntityGroups) return;
  if (!mInEntity) {
    mInEntity = entity;
    return;
  }
  // Taken first: the groups it writes are not markers to look at.
  const std::function<void()> write = std::move(mEntityGroups);
  // A moved-from function holds an unspecified value, so the member is cleared by hand; write()
  // may come back here and must find nothing pending.
  mEntityGroups = nullptr;
  mInEntity = false;
  write();
}

// Serves a record whose AcDbEntity part is its last, where no further marker triggers the
// callback. Written or not, the pending state is cleared so that it cannot reach the next record.
void DxfWriterFiler::endEntityGroups(bool written) {
  if (mEntityGroups && mInEntity && written) {
    const std::function<void()> write = std::move(mEntityGroups);
    mEntityGroups = nullptr;
    write();
  }
  mEntityGroups = nullptr;
  mInEntity = false;
}

void DxfWriterFiler::code(int c) {
  startGroup();
  used(formatCodeInto(room(16), c));
}

void DxfWriterFiler::value(std::string_view v) {
  char* p = room(v.size() + 1);
  std::memcpy(p, v.data(), v.size());
  p[v.size()] = '\n';
  used(p + v.size() + 1);
}

void DxfWriterFiler::escapedText(const wchar_t* text) {
  // Written in place, in pieces of up to 256 bytes (a character takes at
  // most four).
  constexpr std::size_t kPiece = 256;
  char* buf = room(kPiece + 1);
  std::size_t n = 0;
  if (text != nullptr) {
    for (const wchar_t* p = text; *p; ++p) {
      // The piece is closed once fewer than four bytes remain (n above 252), since one character
      // may need four.
      if (n > kPiece - 4) {
        used(buf + n);
        buf = room(kPiece + 1);
        n = 0;
      }
      std::uint32_t c = static_cast<std::uint32_t>(*p);
      // Printable ASCII other than the caret (nearly every character) first.
      if (c - 0x20u < 0x5Fu && c != '^') {
        buf[n++] = static_cast<char>(c);
        continue;
      }
      // Control characters turn into a caret and a second character, so a line feed (0x0A) becomes
      // "^J" and cannot break the group's line.
      if (c < 0x20) {
        buf[n++] = '^';
        buf[n++] = static_cast<char>(c + 0x40);
        continue;
      }
      // A real caret becomes caret and space, which keeps it apart from the escapes above.
      if (c == '^') {
        buf[n++] = '^';
        buf[n++] = ' ';
        continue;
      }
      // Surrogates and values beyond Unicode have no UTF-8 form and become U+FFFD.
      if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
      if (c < 0x80) {
        buf[n++] = static_cast<char>(c);
      } else if (c < 0x800) {
        // U+00E9 gives 0xC3 0xA9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        buf[n++] = static_cast<char>(0xC0 | (c >> 6));
        buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        buf[n++] = static_cast<char>(0xE0 | (c >> 12));
        buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        buf[n++] = static_cast<char>(0xF0 | (c >> 18));
        buf[n++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  buf[n++] = '\n';
  used(buf + n);
}

void DxfWriterFiler::number(std::int64_t v) {
  char* const buf = room(32);
  char* e = std::to_chars(buf, buf + 31, v).ptr;
  *e++ = '\n';
  used(e);
}

// Code and value share one request for room, since a second one could move the buffer under e.
// kDfltPrec stands for the filer's own precision.
void DxfWriterFiler::real(int c, double v, int prec) {
  startGroup();
  char* e = formatCodeInto(room(16 + kRealTextRoom), c);
  e = formatDoubleInto(e, v, prec == kDfltPrec ? mPrecision : prec);
  *e++ = '\n';
  used(e);
}

void DxfWriterFiler::writeRaw(int c, std::string_view utf8Value) {
  // Must precede code(): the pending entity groups belong before this marker.
  if (c == ZcDb::kDxfSubclass) subclassMarker(utf8Value == "AcDbEntity");
  code(c);
  // The value may hold control characters only in caret form.
  if (std::none_of(utf8Value.begin(), utf8Value.end(),
                   [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == '^'; })) {
    value(utf8Value);
    return;
  }
  // At worst each byte doubles, plus the line end. Bytes from 0x80 up are copied as they are, so
  // UTF-8 sequences survive.
  char* p = room(2 * utf8Value.size() + 1);
  for (char ch : utf8Value) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20) {
      *p++ = '^';
      *p++ = static_cast<char>(u + 0x40);
    } else if (ch == '^') {
      *p++ = '^';
      *p++ = ' ';
    } else {
      *p++ = ch;
    }
  }
  *p++ = '\n';
  used(p);
}

void DxfWriterFiler::writeRaw(int c, const wchar_t* v) {
  if (c == ZcDb::kDxfSubclass) subclassMarker(v != nullptr && std::wcscmp(v, L"AcDbEntity") == 0);
  code(c);
  escapedText(v);
}

// A writer has nothing to read; the item is cleared and marked as an end group, so a caller that
// looks at it finds no stale data.
Zcad::ErrorStatus DxfWriterFiler::readItem(resbuf* pItem) {
  if (pItem != nullptr) {
    std::memset(pItem, 0, sizeof *pItem);
    pItem->restype = ZcDb::kDxfEnd;
  }
  return Zcad::eNotApplicable;
}

// One group per coordinate, codes ten apart: a point at code 10 gives groups 10, 20 and 30.
Zcad::ErrorStatus DxfWriterFiler::coordinates(int c, const double* v, int n, int prec) {
  for (int k = 0; k < n; ++k) real(c + 10 * k, v[k], prec);
  return mStatus;
}

Zcad::ErrorStatus DxfWriterFiler::writeItem(const resbuf& rb) {
  const int c = rb.restype;
  switch (resbufKind(c)) {
    case ResbufKind::kString: return writeString(static_cast<ZcDb::DxfCode>(c), rb.resval.rstring);
    case ResbufKind::kPoint: return coordinates(c, rb.resval.rpoint, 3, kDfltPrec);
    case ResbufKind::kReal: return writeDouble(static_cast<ZcDb::DxfCode>(c), rb.resval.rreal);
    case ResbufKind::kInt16: return writeInt16(static_cast<ZcDb::DxfCode>(c), rb.resval.rint);
    case ResbufKind::kInt32: return writeInt32(static_cast<ZcDb::DxfCode>(c), rb.resval.rlong);
    case ResbufKind::kInt64: return writeInt64(static_cast<ZcDb::DxfCode>(c), rb.resval.rlong64);
    case ResbufKind::kBinary: return writeBChunk(static_cast<ZcDb::DxfCode>(c), rb.resval.rbinary);
    case ResbufKind::kName: {
      ZcDbObjectId id;
      zcdbGetObjectId(id, rb.resval.rlname);
      return writeObjectId(static_cast<ZcDb::DxfCode>(c), id);
    }
    case ResbufKind::kNone:
    case ResbufKind::kUnknown: break;
  }
  return setError(Zcad::eInvalidResBuf, L"\nError: group code %d cannot be written to DXF", c);
}

Zcad::ErrorStatus DxfWriterFiler::writeObjectId(ZcDb::DxfCode c, const ZcDbObjectId& id) {
  // The file defines no erased object: a reference to one is written null.
  if (!id.isNull() && id.isErased()) return writeZcDbHandle(c, ZcDbHandle());
  return writeZcDbHandle(c, id.handle());
}

Zcad::ErrorStatus DxfWriterFiler::writeZcDbHandle(ZcDb::DxfCode c, const ZcDbHandle& h) {
  // Upper-case hexadecimal digits without leading zeros, as handles print.
  startGroup();
  char* const buf = room(16 + 20);
  // Only the kDxfHandle group is renumbered to mHandleCode; references keep their code.
  char* e = formatCodeInto(buf, c == ZcDb::kDxfHandle ? mHandleCode : static_cast<int>(c));
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::uint64_t v = h.value();
  // Starts at 1 so that a null handle prints as "0"; 0x2F gives two digits. The limit of 16 keeps
  // the shift below 64 bits, where it would be undefined.
  int digits = 1;
  while (digits < 16 && (v >> (4 * digits)) != 0) ++digits;
  for (int k = digits - 1; k >= 0; --k) *e++ = kHex[(v >> (4 * k)) & 0xF];
  *e++ = '\n';
  used(e);
  return mStatus;
}

Zcad::ErrorStatus DxfWriterFiler::writeString(ZcDb::DxfCode c, const wchar_t* v) {
  if (c == ZcDb::kDxfSubclass) subclassMarker(v != nullptr && std::wcscmp(v, L"AcDbEntity") == 0);
  code(c);
  escapedText(v);
  return mStatus;
}

Zcad::ErrorStatus DxfWriterFiler::writeBChunk(ZcDb::DxfCode c, const ads_binary& v) {
  code(c);
  // Upper-case hexadecimal, two digits a byte, straight into the text.
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  // A null buffer or a length of 0 or less gives an empty value line.
  const std::size_t n = v.clen > 0 && v.buf != nullptr ? static_cast<std::size_t>(v.clen) : 0;
  char* p = room(2 * n + 1);
  const auto* b = reinterpret_cast<const std::uint8_t*>(v.buf);
  for (std::size_t i = 0; i < n; ++i) {
    *p++ = kHexDigits[b[i] >> 4];
    *p++ = kHexDigits[b[i] & 0x0F];
  }
  *p++ = '\n';
  used(p);
  return mStatus;
}

// number() takes an int64, so the byte prints as digits and not as a character.
Zcad::ErrorStatus DxfWriterFiler::writeInt8(ZcDb::DxfCode c, std::int8_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeUInt8(ZcDb::DxfCode c, std::uint8_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeInt16(ZcDb::DxfCode c, std::int16_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeUInt16(ZcDb::DxfCode c, std::uint16_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeInt32(ZcDb::DxfCode c, std::int32_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeUInt32(ZcDb::DxfCode c, std::uint32_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeInt64(ZcDb::DxfCode c, std::int64_t v) {
  code(c);
  number(v);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeBoolean(ZcDb::DxfCode c, int v) {
  code(c);
  number(v != 0 ? 1 : 0);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeBool(ZcDb::DxfCode c, bool v) {
  code(c);
  number(v ? 1 : 0);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writeDouble(ZcDb::DxfCode c, double v, int prec) {
  real(c, v, prec);
  return mStatus;
}
Zcad::ErrorStatus DxfWriterFiler::writePoint2d(ZcDb::DxfCode c, const ZcGePoint2d& v, int prec) {
  const double xy[2] = {v.x, v.y};
  return coordinates(c, xy, 2, prec);
}
Zcad::ErrorStatus DxfWriterFiler::writePoint3d(ZcDb::DxfCode c, const ZcGePoint3d& v, int prec) {
  const double xyz[3] = {v.x, v.y, v.z};
  return coordinates(c, xyz, 3, prec);
}
Zcad::ErrorStatus DxfWriterFiler::writeVector2d(ZcDb::DxfCode c, const ZcGeVector2d& v, int prec) {
  const double xy[2] = {v.x, v.y};
  return coordinates(c, xy, 2, prec);
}
Zcad::ErrorStatus DxfWriterFiler::writeVector3d(ZcDb::DxfCode c, const ZcGeVector3d& v, int prec) {
  const double xyz[3] = {v.x, v.y, v.z};
  return coordinates(c, xyz, 3, prec);
}
Zcad::ErrorStatus DxfWriterFiler::writeScale3d(ZcDb::DxfCode c, const ZcGeScale3d& v, int prec) {
  const double xyz[3] = {v.sx, v.sy, v.sz};
  return coordinates(c, xyz, 3, prec);
}

}  // namespace kxp
