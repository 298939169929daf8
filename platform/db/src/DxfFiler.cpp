// The DXF filer base and the in-memory item filer.
#include <db/DxfFiler.h>
#include <db/ResbufDxfFiler.h>

#include <cstring>

#include <db/AdsNames.h>
#include <db/Resbuf.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

// Keeps a filer's first error and holds DXF groups in memory as a list of items. Values arrive
// through the write calls, which each build an item and hand it to push, or as a resbuf chain
// appended directly. Reading walks the same list from mPos, while mLast remembers one step so that
// an item can be put back. In both directions the group code alone decides, through resbufKind,
// which field of an item or resbuf carries the value.
Zcad::ErrorStatus ZcDbDxfFiler::setError(Zcad::ErrorStatus status, const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  CString msg;
  if (format) msg.FormatV(format, ap);
  va_end(ap);
  // Only the first error is stored; a later one leaves the status and message alone, though its
  // caller still gets back the status it passed in.
  if (mStatus == Zcad::eOk) {
    mStatus = status;
    mMessage = msg;
  }
  return status;
}

// Returns the stored status, not always eFilerError: if eInvalidDxfCode was recorded earlier, that
// is what comes back.
Zcad::ErrorStatus ZcDbDxfFiler::setError(const wchar_t* format, ...) {
  va_list ap;
  va_start(ap, format);
  CString msg;
  if (format) msg.FormatV(format, ap);
  va_end(ap);
  if (mStatus == Zcad::eOk) {
    mStatus = Zcad::eFilerError;
    mMessage = msg;
  }
  return mStatus;
}

namespace kxp {

// Compares every field whatever the code, and reals exactly, without a tolerance. This works
// because fields a kind does not use stay at their defaults.
bool DxfItem::operator==(const DxfItem& o) const {
  return code == o.code && d[0] == o.d[0] && d[1] == o.d[1] && d[2] == o.d[2] && i == o.i && s == o.s &&
         bytes == o.bytes && id == o.id;
}

Zcad::ErrorStatus DxfItemFromResbuf(const resbuf& rb, DxfItem& item) {
  // Clears what a reused item held, so that no field of another kind survives to upset operator==.
  item = DxfItem();
  item.code = rb.restype;
  switch (resbufKind(rb.restype)) {
    case ResbufKind::kString: item.s = rb.resval.rstring ? rb.resval.rstring : L""; break;
    case ResbufKind::kPoint:
      for (int k = 0; k < 3; ++k) item.d[k] = rb.resval.rpoint[k];
      break;
    case ResbufKind::kReal: item.d[0] = rb.resval.rreal; break;
    case ResbufKind::kInt16: item.i = rb.resval.rint; break;
    case ResbufKind::kInt32: item.i = rb.resval.rlong; break;
    case ResbufKind::kInt64: item.i = rb.resval.rlong64; break;
    case ResbufKind::kBinary:
      // A length of zero or less, or a null buffer, gives an empty byte list rather than an error.
      if (rb.resval.rbinary.clen > 0 && rb.resval.rbinary.buf)
        item.bytes.assign(rb.resval.rbinary.buf, rb.resval.rbinary.buf + rb.resval.rbinary.clen);
      break;
    case ResbufKind::kName: zcdbGetObjectId(item.id, rb.resval.rlname); break;
    case ResbufKind::kNone: break;
    case ResbufKind::kUnknown: return Zcad::eInvalidResBuf;
  }
  return Zcad::eOk;
}

// The string and bytes are fresh copies, so the result does not depend on the item's lifetime; the
// caller owns it. A code of no known kind gives a resbuf with only its type set.
resbuf* DxfItemToResbuf(const DxfItem& item) {
  resbuf* rb = zcutNewRb(item.code);
  switch (resbufKind(item.code)) {
    case ResbufKind::kString: rb->resval.rstring = zcutNewString(item.s.c_str()); break;
    case ResbufKind::kPoint:
      for (int k = 0; k < 3; ++k) rb->resval.rpoint[k] = item.d[k];
      break;
    case ResbufKind::kReal: rb->resval.rreal = item.d[0]; break;
    case ResbufKind::kInt16: rb->resval.rint = static_cast<short>(item.i); break;
    case ResbufKind::kInt32: rb->resval.rlong = static_cast<std::int32_t>(item.i); break;
    case ResbufKind::kInt64: rb->resval.rlong64 = item.i; break;
    case ResbufKind::kBinary: {
      // The length field is a short, so at most 32767 bytes fit: of a 40000 byte value the first
      // 32767 are passed on.
      const std::size_t n = std::min<std::size_t>(item.bytes.size(), 32767);
      rb->resval.rbinary.clen = static_cast<short>(n);
      rb->resval.rbinary.buf = n ? new char[n] : nullptr;
      if (n) std::memcpy(rb->resval.rbinary.buf, item.bytes.data(), n);
      break;
    }
    case ResbufKind::kName: zcdbGetZdsName(rb->resval.rlname, item.id); break;
    default: break;
  }
  return rb;
}

ResbufDxfFiler::ResbufDxfFiler(ZcDb::FilerType type, ZcDbDatabase* db) : mType(type), mpDb(db) {}
ResbufDxfFiler::~ResbufDxfFiler() = default;

// Keeps the item order and returns null for an empty list. Each call builds a new chain, which the
// caller must release.
resbuf* ResbufDxfFiler::toResbufChain() const {
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const DxfItem& it : mItems) {
    resbuf* rb = DxfItemToResbuf(it);
    if (tail) tail->rbnext = rb;
    else head = rb;
    tail = rb;
  }
  return head;
}

// Stops at the first code of unknown kind; items before it stay in the list, and the filer's own
// status is not changed.
Zcad::ErrorStatus ResbufDxfFiler::appendResbufChain(const resbuf* chain) {
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    DxfItem item;
    Zcad::ErrorStatus es = DxfItemFromResbuf(*rb, item);
    if (es != Zcad::eOk) return es;
    mItems.push_back(std::move(item));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ResbufDxfFiler::readItem(resbuf* pItem) {
  if (pItem == nullptr) return Zcad::eNullObjectPointer;
  // Pointers already in the resbuf are overwritten, not freed, so it must not own anything when
  // passed in.
  std::memset(pItem, 0, sizeof *pItem);
  // mLast is left alone here, so pushBackItem still works after the end: with three items read,
  // mPos is 3 and mLast 2, and it goes back to 2.
  if (mPos >= mItems.size()) {
    // The end of the data is an answer, not a failure of the filer.
    pItem->restype = ZcDb::kDxfEnd;
    return Zcad::eEndOfFile;
  }
  const DxfItem& it = mItems[mPos];
  mLast = mPos++;
  pItem->restype = static_cast<short>(it.code);
  switch (resbufKind(it.code)) {
    case ResbufKind::kString:
      // The caller gets a pointer into this member, not into the list, so a later push cannot move
      // the text away. It holds only until the next string is read; mCurBytes serves binary values
      // the same way.
      mCurString = it.s;
      pItem->resval.rstring = mCurString.data();
      break;
    case ResbufKind::kPoint:
      for (int k = 0; k < 3; ++k) pItem->resval.rpoint[k] = it.d[k];
      break;
    case ResbufKind::kReal: pItem->resval.rreal = it.d[0]; break;
    case ResbufKind::kInt16: pItem->resval.rint = static_cast<short>(it.i); break;
    case ResbufKind::kInt32: pItem->resval.rlong = static_cast<std::int32_t>(it.i); break;
    case ResbufKind::kInt64: pItem->resval.rlong64 = it.i; break;
    case ResbufKind::kBinary: {
      const std::size_t n = std::min<std::size_t>(it.bytes.size(), 32767);
      mCurBytes.assign(it.bytes.begin(), it.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      pItem->resval.rbinary.clen = static_cast<short>(n);
      pItem->resval.rbinary.buf = mCurBytes.data();
      break;
    }
    case ResbufKind::kName: zcdbGetZdsName(pItem->resval.rlname, it.id); break;
    default: break;
  }
  return Zcad::eOk;
}

void ResbufDxfFiler::pushBackItem() {
  // SIZE_MAX means nothing to put back. It is tested first because SIZE_MAX + 1 wraps to 0 and
  // would match a position of 0. Clearing mLast afterwards limits the step to one item.
  if (mLast != SIZE_MAX && mLast + 1 == mPos) {
    mPos = mLast;
    mLast = SIZE_MAX;
  }
}

bool ResbufDxfFiler::atEndOfObject() { return mPos >= mItems.size() || mItems[mPos].code == 0; }

bool ResbufDxfFiler::atExtendedData() {
  return mPos < mItems.size() && (mItems[mPos].code == ZcDb::kDxfRegAppName || mItems[mPos].code == ZcDb::kDxfXDataStart);
}

// A match consumes the marker and can be undone with pushBackItem; a mismatch leaves the position,
// so another name can be tried. The comparison is case-sensitive.
bool ResbufDxfFiler::atSubclassData(const wchar_t* subClassName) {
  if (mPos >= mItems.size() || subClassName == nullptr) return false;
  const DxfItem& it = mItems[mPos];
  if (it.code != ZcDb::kDxfSubclass || it.s != subClassName) return false;
  mLast = mPos++;
  return true;
}

// Refuses codes of unknown kind. After an earlier error a valid item is still added, but the
// return value is that earlier error.
Zcad::ErrorStatus ResbufDxfFiler::push(DxfItem item) {
  if (resbufKind(item.code) == ResbufKind::kUnknown) return setError(Zcad::eInvalidDxfCode, L"\nError: invalid group code %d", item.code);
  mItems.push_back(std::move(item));
  return mStatus;
}

Zcad::ErrorStatus ResbufDxfFiler::writeItem(const resbuf& pItem) {
  DxfItem item;
  if (DxfItemFromResbuf(pItem, item) != Zcad::eOk)
    return setError(Zcad::eInvalidResBuf, L"\nError: invalid group code %d", static_cast<int>(pItem.restype));
  return push(std::move(item));
}

Zcad::ErrorStatus ResbufDxfFiler::writeObjectId(ZcDb::DxfCode code, const ZcDbObjectId& id) {
  DxfItem it;
  it.code = code;
  it.id = id;
  return push(std::move(it));
}

Zcad::ErrorStatus ResbufDxfFiler::writeString(ZcDb::DxfCode code, const wchar_t* value) {
  DxfItem it;
  it.code = code;
  it.s = value ? value : L"";
  return push(std::move(it));
}

Zcad::ErrorStatus ResbufDxfFiler::writeBChunk(ZcDb::DxfCode code, const ads_binary& value) {
  DxfItem it;
  it.code = code;
  if (value.clen > 0 && value.buf) it.bytes.assign(value.buf, value.buf + value.clen);
  return push(std::move(it));
}

Zcad::ErrorStatus ResbufDxfFiler::writeZcDbHandle(ZcDb::DxfCode code, const ZcDbHandle& value) {
  DxfItem it;
  it.code = code;
  // Room for the sixteen hexadecimal digits of a 64-bit handle and the terminator.
  wchar_t buf[17];
  value.getIntoAsciiBuffer(buf, 17);
  it.s = buf;
  return push(std::move(it));
}

namespace {
// The value goes into i whatever the code is, so the code must be of an integer kind: under a real
// code it would read back as 0.0.
DxfItem intItem(int code, std::int64_t v) {
  DxfItem it;
  it.code = code;
  it.i = v;
  return it;
}
// A point is one item under its x code, not one per coordinate. The 2D point (3, 4) is stored as
// 3, 4, 0.
DxfItem realItem(int code, double x, double y = 0.0, double z = 0.0) {
  DxfItem it;
  it.code = code;
  it.d[0] = x;
  it.d[1] = y;
  it.d[2] = z;
  return it;
}
}  // namespace

Zcad::ErrorStatus ResbufDxfFiler::writeInt8(ZcDb::DxfCode code, std::int8_t v) { return push(intItem(code, v)); }
Zcad::ErrorStatus ResbufDxfFiler::writeInt64(ZcDb::DxfCode code, std::int64_t v) { return push(intItem(code, v)); }
Zcad::ErrorStatus ResbufDxfFiler::writeInt32(ZcDb::DxfCode code, std::int32_t v) { return push(intItem(code, v)); }
Zcad::ErrorStatus ResbufDxfFiler::writeInt16(ZcDb::DxfCode code, std::int16_t v) { return push(intItem(code, v)); }
// Any nonzero value is stored as 1, so 5 reads back as 1.
Zcad::ErrorStatus ResbufDxfFiler::writeBoolean(ZcDb::DxfCode code, int v) { return push(intItem(code, v != 0)); }
Zcad::ErrorStatus ResbufDxfFiler::writeBool(ZcDb::DxfCode code, bool v) { return push(intItem(code, v ? 1 : 0)); }
// The last argument is ignored here and in the point, vector and scale writers: the doubles are
// kept in full.
Zcad::ErrorStatus ResbufDxfFiler::writeDouble(ZcDb::DxfCode code, double v, int) { return push(realItem(code, v)); }
Zcad::ErrorStatus ResbufDxfFiler::writePoint2d(ZcDb::DxfCode code, const ZcGePoint2d& v, int) {
  return push(realItem(code, v.x, v.y));
}
Zcad::ErrorStatus ResbufDxfFiler::writePoint3d(ZcDb::DxfCode code, const ZcGePoint3d& v, int) {
  return push(realItem(code, v.x, v.y, v.z));
}
Zcad::ErrorStatus ResbufDxfFiler::writeVector2d(ZcDb::DxfCode code, const ZcGeVector2d& v, int) {
  return push(realItem(code, v.x, v.y));
}
Zcad::ErrorStatus ResbufDxfFiler::writeVector3d(ZcDb::DxfCode code, const ZcGeVector3d& v, int) {
  return push(realItem(code, v.x, v.y, v.z));
}
// The three factors take the x, y and z places, so they read back as a point.
Zcad::ErrorStatus ResbufDxfFiler::writeScale3d(ZcDb::DxfCode code, const ZcGeScale3d& v, int) {
  return push(realItem(code, v.sx, v.sy, v.sz));
}

}  // namespace kxp
