// The ASCII DXF writer filer.
#include <db/DxfWriterFiler.h>

#include <charconv>
#include <cstring>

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

DxfWriterFiler::DxfWriterFiler(ZcDbDatabase* db, int precision) : mpDb(db) { setPrecision(precision); }
DxfWriterFiler::~DxfWriterFiler() = default;

int DxfWriterFiler::classId(const wchar_t* className) const {
  if (className == nullptr) return 0;
  auto it = mClassIds.find(className);
  return it == mClassIds.end() ? 0 : it->second;
}

std::string DxfWriterFiler::formatDouble(double value, int significantDigits) {
  char buf[64];
  std::to_chars_result r;
  if (significantDigits <= 0 || significantDigits >= kMaxPrec)
    r = std::to_chars(buf, buf + sizeof buf, value);
  else
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
  std::string s(buf, r.ptr);
  // Other readers expect a real to look like one.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

void DxfWriterFiler::code(int c) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, c);
  const std::size_t len = static_cast<std::size_t>(r.ptr - buf);
  for (std::size_t i = len; i < 3; ++i) mOut.push_back(' ');
  mOut.append(buf, len);
  mOut.push_back('\n');
}

void DxfWriterFiler::value(std::string_view v) {
  mOut.append(v);
  mOut.push_back('\n');
}

void DxfWriterFiler::escapedText(const wchar_t* text) {
  if (text != nullptr) {
    for (const wchar_t* p = text; *p; ++p) {
      std::uint32_t c = static_cast<std::uint32_t>(*p);
      if (c < 0x20) {
        mOut.push_back('^');
        mOut.push_back(static_cast<char>(c + 0x40));
        continue;
      }
      if (c == '^') {
        mOut.append("^ ");
        continue;
      }
      if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
      if (c < 0x80) {
        mOut.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        mOut.push_back(static_cast<char>(0xC0 | (c >> 6)));
        mOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else if (c < 0x10000) {
        mOut.push_back(static_cast<char>(0xE0 | (c >> 12)));
        mOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        mOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        mOut.push_back(static_cast<char>(0xF0 | (c >> 18)));
        mOut.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        mOut.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        mOut.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
  }
  mOut.push_back('\n');
}

void DxfWriterFiler::number(std::int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  value(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

void DxfWriterFiler::real(int c, double v, int prec) {
  code(c);
  value(formatDouble(v, prec == kDfltPrec ? mPrecision : prec));
}

void DxfWriterFiler::writeRaw(int c, std::string_view utf8Value) {
  code(c);
  // The value may hold control characters only in caret form.
  for (char ch : utf8Value) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20) {
      mOut.push_back('^');
      mOut.push_back(static_cast<char>(u + 0x40));
    } else if (ch == '^') {
      mOut.append("^ ");
    } else {
      mOut.push_back(ch);
    }
  }
  mOut.push_back('\n');
}

void DxfWriterFiler::writeRaw(int c, const wchar_t* v) {
  code(c);
  escapedText(v);
}

Zcad::ErrorStatus DxfWriterFiler::readItem(resbuf* pItem) {
  if (pItem != nullptr) {
    std::memset(pItem, 0, sizeof *pItem);
    pItem->restype = ZcDb::kDxfEnd;
  }
  return Zcad::eNotApplicable;
}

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
  return writeZcDbHandle(c, id.handle());
}

Zcad::ErrorStatus DxfWriterFiler::writeZcDbHandle(ZcDb::DxfCode c, const ZcDbHandle& h) {
  code(c == ZcDb::kDxfHandle ? mHandleCode : static_cast<int>(c));
  wchar_t buf[17];
  h.getIntoAsciiBuffer(buf, 17);
  char narrow[17];
  std::size_t i = 0;
  for (; buf[i] != 0 && i < 16; ++i) narrow[i] = static_cast<char>(buf[i]);
  value(std::string_view(narrow, i));
  return mStatus;
}

Zcad::ErrorStatus DxfWriterFiler::writeString(ZcDb::DxfCode c, const wchar_t* v) {
  code(c);
  escapedText(v);
  return mStatus;
}

Zcad::ErrorStatus DxfWriterFiler::writeBChunk(ZcDb::DxfCode c, const ads_binary& v) {
  code(c);
  if (v.clen > 0 && v.buf != nullptr)
    value(BytesToHex(reinterpret_cast<const std::uint8_t*>(v.buf), static_cast<std::size_t>(v.clen)));
  else
    value("");
  return mStatus;
}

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
