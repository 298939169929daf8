// The in-memory DWG filer.
#include <db/MemoryDwgFiler.h>

#include <cstring>
#include <limits>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <db/IdMapping.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>
#include <mfc/Utf16.h>

namespace kxp {

MemoryDwgFiler::MemoryDwgFiler(ZcDb::FilerType type, ZcDbDatabase* db) : mType(type), mpDb(db) {}

MemoryDwgFiler::MemoryDwgFiler(const std::uint8_t* bytes, std::size_t size, ZcDb::FilerType type, ZcDbDatabase* db,
                               Storage storage)
    : mType(type), mpDb(db) {
  // A view keeps only the caller's pointer, so those bytes must stay valid as long as the filer
  // reads from them; otherwise they are copied. With size 0 neither happens, so bytes may then be
  // null.
  if (storage == Storage::kView && size > 0) {
    mView = bytes;
    mViewSize = size;
  } else if (size > 0) {
    mBuf.assign(bytes, bytes + size);
  }
}

void MemoryDwgFiler::copyView() const {
  mBuf.assign(mView, mView + mViewSize);
  mView = nullptr;
}

// Hands out all n bytes or none. On failure out is filled with zeros and the position stays, and
// once the status is an error each later call fails as well, so callers may read several values in
// a row and check the status once.
bool MemoryDwgFiler::take(void* out, std::size_t n) {
  if (mStatus != Zcad::eOk) {
    std::memset(out, 0, n);
    return false;
  }
  const std::size_t total = size();
  // The clamp keeps the unsigned subtraction from wrapping when the position lies past the end.
  // With 10 bytes and mPos 8, a read of 4 finds only 2 left and sets eEndOfFile.
  if (n > total - std::min(mPos, total)) {
    std::memset(out, 0, n);
    setFilerStatus(Zcad::eEndOfFile);
    return false;
  }
  if (n > 0) std::memcpy(out, data() + mPos, n);
  mPos += n;
  return true;
}

void MemoryDwgFiler::put(const void* in, std::size_t n) {
  if (n == 0) return;
  if (mPassing) {
    passOn(in, n);
    return;
  }
  own();
  // The limit itself may be reached: with mLimit 100 and mPos 96, 4 bytes are still stored and 5
  // are not. mCount takes over the size reached so far, because clearing the buffer would lose it.
  if (mPos + n > mLimit) {
    // Beyond the limit: only counted from here on.
    mCount = mBuf.size();
    mBuf.clear();
    mPassing = true;
    passOn(in, n);
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(in);
  if (mPos == mBuf.size()) {
    // Appending (the usual case): the vector grows geometrically.
    mBuf.insert(mBuf.end(), bytes, bytes + n);
    mPos += n;
    return;
  }
  mAppendedOnly = false;
  // A position past the end leaves a gap, which is filled with zeros before the write. An
  // overwrite may also run over the end: with 8 bytes held, mPos 6 and n 4, the buffer grows to
  // 10.
  if (mPos > mBuf.size()) mBuf.resize(mPos, 0);
  const std::size_t end = mPos + n;
  if (end > mBuf.size()) mBuf.resize(end);
  std::memcpy(mBuf.data() + mPos, bytes, n);
  mPos = end;
}

// Moves the position for bytes that are not stored and hands them to the sink if there is one.
// mCount is the highest position reached: without a sink, going back to 10 of 100 and writing 4
// leaves mPos at 14 and mCount at 100.
void MemoryDwgFiler::passOn(const void* in, std::size_t n) {
  if (mPos != mCount) {
    mAppendedOnly = false;
    // A sink has taken the earlier bytes: they cannot be written over.
    if (mSink != nullptr) {
      setFilerStatus(Zcad::eFilerError);
      return;
    }
  }
  if (mSink != nullptr) mSink->take(static_cast<const std::uint8_t*>(in), n);
  mPos += n;
  if (mPos > mCount) mCount = mPos;
}

namespace {
// Little-endian encoding of integers (the platform is little-endian; the
// explicit byte order keeps the format independent of it).
template <class T>
void encodeLE(T v, std::uint8_t* out) {
  using U = std::make_unsigned_t<T>;
  // The shifts work on the unsigned type so that a negative value has well-defined bits: -2 in 16
  // bits is 0xFFFE and comes out as FE FF.
  U u = static_cast<U>(v);
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}
template <class T>
T decodeLE(const std::uint8_t* in) {
  using U = std::make_unsigned_t<T>;
  U u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) u = static_cast<U>(u | (static_cast<U>(in[i]) << (8 * i)));
  return static_cast<T>(u);
}
}  // namespace

// On success a reader made here consumes sizeof(T) bytes even when value is null, so a null
// pointer skips the field. On failure take has zeroed the bytes, and the caller gets 0 with the
// error status.
#define KXP_READ_INT(NAME, T)                                   \
  Zcad::ErrorStatus MemoryDwgFiler::NAME(T* value) {            \
    std::uint8_t b[sizeof(T)];                                  \
    take(b, sizeof(T));                                         \
    if (value) *value = decodeLE<T>(b);                         \
    return mStatus;                                             \
  }
#define KXP_WRITE_INT(NAME, T)                                  \
  Zcad::ErrorStatus MemoryDwgFiler::NAME(T value) {             \
    std::uint8_t b[sizeof(T)];                                  \
    encodeLE<T>(value, b);                                      \
    put(b, sizeof(T));                                          \
    return mStatus;                                             \
  }

KXP_READ_INT(readInt8, std::int8_t)
KXP_READ_INT(readUInt8, std::uint8_t)
KXP_READ_INT(readInt16, std::int16_t)
KXP_READ_INT(readUInt16, std::uint16_t)
KXP_READ_INT(readInt32, std::int32_t)
KXP_READ_INT(readUInt32, std::uint32_t)
KXP_READ_INT(readInt64, std::int64_t)
KXP_READ_INT(readUInt64, std::uint64_t)
KXP_WRITE_INT(writeInt8, std::int8_t)
KXP_WRITE_INT(writeUInt8, std::uint8_t)
KXP_WRITE_INT(writeInt16, std::int16_t)
KXP_WRITE_INT(writeUInt16, std::uint16_t)
KXP_WRITE_INT(writeInt32, std::int32_t)
KXP_WRITE_INT(writeUInt32, std::uint32_t)
KXP_WRITE_INT(writeInt64, std::int64_t)
KXP_WRITE_INT(writeUInt64, std::uint64_t)

Zcad::ErrorStatus MemoryDwgFiler::readBoolean(int* value) {
  std::int32_t v = 0;
  readInt32(&v);
  if (value) *value = v != 0 ? 1 : 0;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeBoolean(int value) { return writeInt32(value != 0 ? 1 : 0); }

Zcad::ErrorStatus MemoryDwgFiler::readBool(bool* value) {
  std::uint8_t v = 0;
  readUInt8(&v);
  if (value) *value = v != 0;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeBool(bool value) { return writeUInt8(value ? 1 : 0); }

Zcad::ErrorStatus MemoryDwgFiler::readDouble(double* value) {
  std::uint64_t bits = 0;
  readUInt64(&bits);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  if (value) *value = d;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeDouble(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return writeUInt64(bits);
}

Zcad::ErrorStatus MemoryDwgFiler::readPoint2d(ZcGePoint2d* value) {
  double x = 0, y = 0;
  readDouble(&x);
  readDouble(&y);
  // If y fails, x has already been read; both are zeroed so that the caller never sees half a
  // point. The other point, vector and scale readers do the same.
  if (mStatus != Zcad::eOk) x = y = 0;
  if (value) value->set(x, y);
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readPoint3d(ZcGePoint3d* value) {
  double x = 0, y = 0, z = 0;
  readDouble(&x);
  readDouble(&y);
  readDouble(&z);
  if (mStatus != Zcad::eOk) x = y = z = 0;
  if (value) value->set(x, y, z);
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readVector2d(ZcGeVector2d* value) {
  double x = 0, y = 0;
  readDouble(&x);
  readDouble(&y);
  if (mStatus != Zcad::eOk) x = y = 0;
  if (value) { value->x = x; value->y = y; }
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readVector3d(ZcGeVector3d* value) {
  double x = 0, y = 0, z = 0;
  readDouble(&x);
  readDouble(&y);
  readDouble(&z);
  if (mStatus != Zcad::eOk) x = y = z = 0;
  if (value) { value->x = x; value->y = y; value->z = z; }
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readScale3d(ZcGeScale3d* value) {
  double x = 0, y = 0, z = 0;
  readDouble(&x);
  readDouble(&y);
  readDouble(&z);
  if (mStatus != Zcad::eOk) x = y = z = 0;
  if (value) { value->sx = x; value->sy = y; value->sz = z; }
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writePoint2d(const ZcGePoint2d& v) { writeDouble(v.x); return writeDouble(v.y); }
Zcad::ErrorStatus MemoryDwgFiler::writePoint3d(const ZcGePoint3d& v) {
  writeDouble(v.x);
  writeDouble(v.y);
  return writeDouble(v.z);
}
Zcad::ErrorStatus MemoryDwgFiler::writeVector2d(const ZcGeVector2d& v) { writeDouble(v.x); return writeDouble(v.y); }
Zcad::ErrorStatus MemoryDwgFiler::writeVector3d(const ZcGeVector3d& v) {
  writeDouble(v.x);
  writeDouble(v.y);
  return writeDouble(v.z);
}
Zcad::ErrorStatus MemoryDwgFiler::writeScale3d(const ZcGeScale3d& v) {
  writeDouble(v.sx);
  writeDouble(v.sy);
  return writeDouble(v.sz);
}

// Reads a 32-bit count of UTF-16 units, then two bytes per unit: 02 00 00 00 41 00 42 00 gives
// "AB". On failure out is empty, and the position moves past the text only once it has been
// decoded.
Zcad::ErrorStatus MemoryDwgFiler::readUtf16(std::wstring& out) {
  out.clear();
  std::uint32_t units = 0;
  readUInt32(&units);
  if (mStatus != Zcad::eOk) return mStatus;
  const std::size_t remaining = size() - std::min(mPos, size());
  // The count is checked against the bytes left before out is sized, so a damaged count cannot
  // cause a huge allocation. The product is formed in 64 bits, where a doubled 32-bit count cannot
  // overflow.
  if (static_cast<std::uint64_t>(units) * 2 > remaining) {
    setFilerStatus(Zcad::eEndOfFile);
    return mStatus;
  }
  // Text without surrogate pairs (nearly all) is widened in place, into
  // whatever room out already has.
  const std::uint8_t* p = data() + mPos;
  out.resize(units);
  bool plain = true;
  for (std::uint32_t i = 0; i < units && plain; ++i) {
    const wchar_t u = static_cast<wchar_t>(p[2 * i] | (p[2 * i + 1] << 8));
    plain = u < 0xD800 || u > 0xDFFF;
    out[i] = u;
  }
  // The first surrogate unit ends the quick loop, and the whole text is then decoded again from p,
  // because the quick loop takes each unit for a character of its own.
  if (!plain && !Utf16LEToWide(p, static_cast<std::size_t>(units) * 2, out)) {
    setFilerStatus(Zcad::eFilerError);
    out.clear();
    return mStatus;
  }
  mPos += static_cast<std::size_t>(units) * 2;
  return mStatus;
}

// The caller owns the array and releases it with delete[]. It is allocated after a failed read
// too, where s is empty and the array holds just the terminator.
Zcad::ErrorStatus MemoryDwgFiler::readString(wchar_t** value) {
  std::wstring s;
  readUtf16(s);
  if (value) {
    *value = new wchar_t[s.size() + 1];
    std::wmemcpy(*value, s.c_str(), s.size() + 1);
  }
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::readString(CString& value) {
  // Decoded through a text that keeps its room from string to string.
  thread_local std::wstring s;
  readUtf16(s);
  value = s;
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::writeString(const wchar_t* value) {
  const std::wstring_view text = value ? std::wstring_view(value) : std::wstring_view();
  own();
  // (A text takes at most four bytes a character, after its count.)
  if (!mPassing && mPos == mBuf.size() && mPos + 4 + 4 * text.size() <= mLimit) {
    // Appending: the units go straight into the buffer after their count.
    const std::size_t countAt = mBuf.size();
    // Zero holds the place of the count, which is known only after conversion, since a character
    // above U+FFFF takes two units. For "AB" in an empty buffer the size becomes 8, and (8 - 0 -
    // 4) / 2 gives the 2 stored at countAt.
    writeUInt32(0);
    AppendUtf16LE(mBuf, text);
    const std::uint32_t units = static_cast<std::uint32_t>((mBuf.size() - countAt - 4) / 2);
    encodeLE<std::uint32_t>(units, mBuf.data() + countAt);
    // AppendUtf16LE fills the buffer without going through put, so the position has to be brought
    // to the end here; otherwise the next write would land inside this text.
    mPos = mBuf.size();
    return mStatus;
  }
  std::vector<std::uint8_t> bytes = WideToUtf16LE(text);
  writeUInt32(static_cast<std::uint32_t>(bytes.size() / 2));
  put(bytes.data(), bytes.size());
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::writeString(const CString& value) { return writeString(value.GetString()); }

Zcad::ErrorStatus MemoryDwgFiler::readBytes(void* buffer, std::uint64_t count) {
  if (count > std::numeric_limits<std::size_t>::max()) {
    setFilerStatus(Zcad::eEndOfFile);
    return mStatus;
  }
  if (buffer == nullptr) {
    // Without a buffer the bytes are skipped. The scratch space is capped at one byte more than
    // the filer holds: with size 10, a count of 1000 allocates 11 bytes and is refused.
    std::vector<std::uint8_t> sink(static_cast<std::size_t>(std::min<std::uint64_t>(count, size() + 1)));
    if (count > sink.size()) {
      setFilerStatus(Zcad::eEndOfFile);
      return mStatus;
    }
    take(sink.data(), sink.size());
    return mStatus;
  }
  take(buffer, static_cast<std::size_t>(count));
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::writeBytes(const void* buffer, std::uint64_t count) {
  if (buffer == nullptr && count > 0) {
    setFilerStatus(Zcad::eInvalidInput);
    return mStatus;
  }
  put(buffer, static_cast<std::size_t>(count));
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::readBinaryChunk(ads_binary* value) {
  std::uint32_t len = 0;
  readUInt32(&len);
  if (value) { value->clen = 0; value->buf = nullptr; }
  if (mStatus != Zcad::eOk) return mStatus;
  if (len > 32767) {
    setFilerStatus(Zcad::eFilerError);
    return mStatus;
  }
  const std::size_t remaining = size() - std::min(mPos, size());
  if (len > remaining) {
    setFilerStatus(Zcad::eEndOfFile);
    return mStatus;
  }
  if (value) {
    // At least one char is allocated, so an empty chunk also has a non-null buffer. The caller
    // owns the array.
    value->buf = new char[len > 0 ? len : 1];
    value->clen = static_cast<short>(len);
    take(value->buf, len);
  } else {
    mPos += len;
  }
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::writeBinaryChunk(const ads_binary& value) {
  const std::uint32_t len = value.clen > 0 ? static_cast<std::uint32_t>(value.clen) : 0;
  if (len > 0 && value.buf == nullptr) {
    setFilerStatus(Zcad::eInvalidInput);
    return mStatus;
  }
  writeUInt32(len);
  put(value.buf, len);
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::readZcDbHandle(ZcDbHandle* value) {
  std::uint64_t v = 0;
  readUInt64(&v);
  if (value) *value = ZcDbHandle(v);
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeZcDbHandle(const ZcDbHandle& value) { return writeUInt64(value.value()); }

Zcad::ErrorStatus MemoryDwgFiler::readAddress(void** value) {
  std::uint64_t v = 0;
  readUInt64(&v);
  // An address means something only to the process that wrote it, so outside a session the eight
  // bytes are consumed but null is returned.
  if (value) *value = inSession() ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(v)) : nullptr;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeAddress(const void* value) {
  return writeUInt64(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(value)));
}

// Writes the handle in 8 bytes and, in session, the database's serial number in 4. readId makes
// the same choice, so the writing and the reading filer must agree on inSession(), or the fields
// that follow are read from the wrong place.
Zcad::ErrorStatus MemoryDwgFiler::writeId(const ZcDbObjectId& id) {
  if (mErasedAsNull && !id.isNull() && id.isErased()) return writeId(ZcDbObjectId::kNull);
  writeUInt64(id.handle().value());
  if (inSession()) writeUInt32(id.database() ? id.database()->serialNumber() : 0);
  return mStatus;
}

// The id stays null when the handle is 0 or when no database or object is found for it. That is no
// error: the status remains eOk, and only a failed read changes it.
Zcad::ErrorStatus MemoryDwgFiler::readId(ZcDbObjectId& id) {
  id.setNull();
  std::uint64_t handle = 0;
  std::uint32_t serial = 0;
  readUInt64(&handle);
  if (inSession()) readUInt32(&serial);
  if (mStatus != Zcad::eOk || handle == 0) return mStatus;
  ZcDbDatabase* db = inSession() ? ZcDbDatabase::fromSerialNumber(serial) : mpDb;
  if (db == nullptr) return mStatus;
  ZcDbObjectId found;
  if (db->getZcDbObjectId(found, false, ZcDbHandle(handle)) != Zcad::eOk) return mStatus;
  // With an id map, a reference to a cloned object becomes a reference to the clone. One without a
  // clone keeps its id, unless mDropUnmapped is set; then it survives only if it already lies in
  // the destination database.
  if (mpIdMap != nullptr) {
    ZcDbIdPair pair(found, ZcDbObjectId(), false);
    if (mpIdMap->compute(pair) && pair.isCloned() && !pair.value().isNull()) {
      found = pair.value();
    } else if (mDropUnmapped) {
      ZcDbDatabase* dest = nullptr;
      mpIdMap->destDb(dest);
      if (found.database() != dest) found.setNull();
    }
  }
  id = found;
  return mStatus;
}

Zcad::ErrorStatus MemoryDwgFiler::readHardOwnershipId(ZcDbHardOwnershipId* id) {
  ZcDbObjectId v;
  readId(v);
  if (id) *id = v;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readSoftOwnershipId(ZcDbSoftOwnershipId* id) {
  ZcDbObjectId v;
  readId(v);
  if (id) *id = v;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readHardPointerId(ZcDbHardPointerId* id) {
  ZcDbObjectId v;
  readId(v);
  if (id) *id = v;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::readSoftPointerId(ZcDbSoftPointerId* id) {
  ZcDbObjectId v;
  readId(v);
  if (id) *id = v;
  return mStatus;
}
Zcad::ErrorStatus MemoryDwgFiler::writeHardOwnershipId(const ZcDbHardOwnershipId& id) {
  // The id is collected as well as written, for callers that go on to what an object owns or
  // needs. An erased id that writeId turns into null is left out, so the lists name only ids that
  // were really filed.
  if (!id.isNull() && !(mErasedAsNull && id.isErased())) { mOwned.push_back(id); mHardRefs.push_back(id); }
  return writeId(id);
}
Zcad::ErrorStatus MemoryDwgFiler::writeSoftOwnershipId(const ZcDbSoftOwnershipId& id) {
  if (!id.isNull() && !(mErasedAsNull && id.isErased())) mOwned.push_back(id);
  return writeId(id);
}
Zcad::ErrorStatus MemoryDwgFiler::writeHardPointerId(const ZcDbHardPointerId& id) {
  if (!id.isNull() && !(mErasedAsNull && id.isErased())) { mHardPointers.push_back(id); mHardRefs.push_back(id); }
  return writeId(id);
}
Zcad::ErrorStatus MemoryDwgFiler::writeSoftPointerId(const ZcDbSoftPointerId& id) { return writeId(id); }

// Methods 0, 1 and 2 count from the start, the current position and the end: with 100 bytes,
// seek(-10, 2) goes to 90. The end itself is allowed. A refused seek changes neither the position
// nor the filer status.
Zcad::ErrorStatus MemoryDwgFiler::seek(std::int64_t offset, int method) {
  std::int64_t base = 0;
  if (method == 1) base = static_cast<std::int64_t>(mPos);
  else if (method == 2) base = static_cast<std::int64_t>(size());
  else if (method != 0) return Zcad::eInvalidInput;
  const std::int64_t target = base + offset;
  if (target < 0 || target > static_cast<std::int64_t>(size())) return Zcad::eInvalidInput;
  mPos = static_cast<std::size_t>(target);
  return Zcad::eOk;
}

}  // namespace kxp
