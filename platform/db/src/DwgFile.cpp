// The native drawing file: writer, reader and the database members that use
// them.
#include <db/DwgFile.h>

#include <db/FileEventHook.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <zlib.h>

#include <db/AtomicFile.h>
#include <db/Database.h>
#include <db/DrawingCheck.h>
#include <db/Entity.h>
#include <db/EntityGraphicsCapture.h>
#include <db/MemoryDwgFiler.h>
#include <db/ProxyObject.h>
#include <mfc/CString.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include "BigPages.h"
#include "DbInternal.h"
#include "ObjectPool.h"
#include "DrawingFileIO.h"

namespace kxp {

namespace {

constexpr std::uint8_t kMagic[8] = {'K', 'X', 'D', 'W', 'G', 0x1A, 0x0D, 0x0A};
// Smallest encodings of a class record and of an object record (format 1,
// format 2).
constexpr std::size_t kMinClassBytes = 4 * 3 + 4 * 3 + 1 + 4;
constexpr std::size_t kMinObjectBytesV1 = 8 + 4 + 8 + 1 + 4;
constexpr std::size_t kMinObjectBytesV2 = 1 + 1 + 1 + 1;
// How the body of a format 2 file is packed.
constexpr std::uint8_t kPackingStored = 0;
constexpr std::uint8_t kPackingDeflate = 1;
// The fastest deflate level: the body is mostly small integers, repeated
// texts and zero bytes, which it packs well enough.
constexpr int kDeflateLevel = 1;
// The most bytes deflate makes of one packed byte, and the largest body read.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
constexpr std::uint64_t kMaxBodySize = std::uint64_t(1) << 34;
// The fixed part before the header variables: magic, versions, seed.
constexpr std::size_t kPreambleBytes = 8 + 4 + 2 + 2 + 8;
// The largest drawing file read.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;
constexpr std::uint32_t kMaxParents = 256;
// The header variables are a fixed set of some hundred bytes, and the
// tables before the records (header, roots, class records) some tens of
// kilobytes even with every module's classes. A packed body can unpack to a
// thousand times the file, so what it can hold bounds nothing here: a larger
// header or larger tables are damage, refused before they are read whole.
constexpr std::uint32_t kMaxHeaderBytes = std::uint32_t(1) << 20;
constexpr std::size_t kMaxTablesBytes = std::size_t(8) << 20;
// Object record flags: erased; proxy graphics follow the filed bytes
// (format 3 on).
constexpr std::uint8_t kRecordErased = 1;
constexpr std::uint8_t kRecordGraphics = 2;
// The largest proxy graphics kept with an object (as in DXF files).
constexpr std::uint64_t kMaxGraphicsSize = 0x7FFFFFFF;
// The flags a record of a format may carry.
std::uint8_t recordFlagsOf(std::uint32_t format) {
  return format >= 3 ? kRecordErased | kRecordGraphics : kRecordErased;
}

struct ClassEntry {
  std::wstring name, dxfName, appName;
  std::int32_t proxyFlags = 0, dwgVersion = 0, maintVersion = 0;
  bool entity = false;
  std::vector<std::wstring> parents;
};

// What the last read on this thread found wrong with the file and where
// (LastDrawingReadMessage).
thread_local std::wstring gReadMessage;

// A failure of the read with what is wrong and where, in words; the first
// cause found is kept.
Zcad::ErrorStatus damaged(Zcad::ErrorStatus es, std::wstring what) {
  if (gReadMessage.empty()) gReadMessage = std::move(what);
  return es;
}

std::wstring handleText(std::uint64_t handle) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring out;
  do {
    out.insert(out.begin(), kDigits[handle & 0xF]);
    handle >>= 4;
  } while (handle != 0);
  return out;
}

// A class name read from a file, for a message: a damaged one may be long.
std::wstring nameText(const std::wstring& name) {
  constexpr std::size_t kMost = 80;
  return name.size() <= kMost ? name : name.substr(0, kMost) + L"...";
}

// A record for a message: its class as the file names it and its handle
// ("KxDbTreeNode, handle 2A1").
std::wstring recordLabel(const ClassEntry& entry, std::uint64_t handle) {
  return (entry.name.empty() ? std::wstring(L"an object") : nameText(entry.name)) + L", handle " +
         handleText(handle);
}

// What a failed read of filed data (an object's record, the header
// variables) says of the data, for the statuses the readers give: every
// status has words, none its number.
std::wstring dataFault(Zcad::ErrorStatus es) {
  switch (es) {
    case Zcad::eEndOfFile: return L"the data end too soon";
    case Zcad::eInvalidResBuf: return L"a list of values holds an item of an unknown type";
    case Zcad::eInvalidInput:
    case Zcad::eOutOfRange:
    case Zcad::eInvalidIndex:
    case Zcad::eNegativeValueNotAllowed: return L"a value is out of its range";
    case Zcad::eNotThatKindOfClass:
    case Zcad::eWrongObjectType:
    case Zcad::eWrongSubentityType: return L"an object of another kind is named";
    case Zcad::eInvalidDwgVersion:
    case Zcad::eMakeMeProxy: return L"the data are of a version that cannot be kept";
    default: return L"the data cannot be read";
  }
}

ClassEntry entryOfRecord(const ProxyClassRecord& r, bool entity) {
  ClassEntry e;
  e.name = r.className;
  e.dxfName = r.dxfName;
  e.appName = r.appName;
  e.proxyFlags = r.proxyFlags;
  e.dwgVersion = r.dwgVersion;
  e.maintVersion = r.maintVersion;
  e.entity = entity || r.isEntity();
  e.parents = r.parents;
  return e;
}

ClassEntry classEntryOf(const ZcDbObject* obj) {
  if (const ZcDbProxyObject* p = ZcDbProxyObject::cast(obj)) return entryOfRecord(p->classRecord(), false);
  if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(obj)) return entryOfRecord(p->classRecord(), true);
  ClassEntry e;
  const ZcRxClass* cls = obj->isA();
  if (cls == nullptr) return e;
  e.name = cls->name();
  e.dxfName = cls->dxfName();
  e.appName = cls->appName();
  // The group-data mark belongs to kept DXF records only (see loadedClasses).
  e.proxyFlags = cls->proxyFlags() & ~kPlatformProxyFlags;
  int dwgVer = 0, maintVer = 0;
  cls->getClassVersion(dwgVer, maintVer);
  e.dwgVersion = dwgVer;
  e.maintVersion = maintVer;
  e.entity = ZcDbEntity::cast(obj) != nullptr;
  e.parents = ClassParentChain(cls);
  return e;
}

// The save's lists of every object come from the reused huge-page mappings:
// a large drawing's save then fills memory it had instead of faulting in
// fresh pages.
using SaveStubList = std::vector<DbStub*, BigPageAllocator<DbStub*>>;

SaveStubList storedStubs(const DatabaseImpl& impl) {
  // Slots are mostly made in handle order (a read drawing's always): then
  // the list is taken as it is. A file holds the objects that exist: an
  // erased one lives on only in the session's undo.
  SaveStubList out;
  out.reserve(impl.stubs.size());
  bool sorted = true;
  for (DbStub* s : impl.stubs) {
    if (s->object == nullptr || s->unappended || s->erased) continue;
    if (!out.empty() && out.back()->handle.value() > s->handle.value()) sorted = false;
    out.push_back(s);
  }
  if (sorted) return out;
  // Else sorted by the handles kept beside the slots, so the sort does not
  // reach into the slots themselves.
  std::vector<std::pair<std::uint64_t, DbStub*>> byHandle;
  byHandle.reserve(out.size());
  for (DbStub* s : out) byHandle.emplace_back(s->handle.value(), s);
  std::sort(byHandle.begin(), byHandle.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (std::size_t i = 0; i < byHandle.size(); ++i) out[i] = byHandle[i].second;
  return out;
}

ZcDbObject* newProxyOf(const ClassEntry& e, const std::shared_ptr<const ProxyClassRecord>& record) {
  if (e.entity) {
    auto* p = new ZcDbProxyEntity();
    p->setClassRecord(record);
    return p;
  }
  auto* p = new ZcDbProxyObject();
  p->setClassRecord(record);
  return p;
}

// Swaps the object in a slot (the first object is deleted).
void replaceObject(DbStub* stub, ZcDbObject* replacement) {
  ZcDbObject* old = stub->object;
  if (old != nullptr) {
    DatabaseAccess::attach(old, nullptr);
    delete old;
  }
  stub->object = replacement;
  DatabaseAccess::attach(replacement, stub);
}

// Classes of the platform itself (the host's names); others come from
// modules.
bool isHostClass(const std::wstring& name) { return name.compare(0, 4, L"AcDb") == 0; }

// The body of a file as its records are read: a stored body (or a format 1
// file) in place; a packed body inflated into a window that slides along it,
// so that the unpacked body (several times the file for a large drawing)
// never exists whole and the bytes an object reads are still in the cache.
class BodyStream {
public:
  BodyStream() = default;
  BodyStream(const BodyStream&) = delete;
  BodyStream& operator=(const BodyStream&) = delete;
  ~BodyStream() {
    if (mStarted) inflateEnd(&mZ);
  }

  // A body of size bytes in place.
  void view(const std::uint8_t* body, std::uint64_t size) {
    mView = body;
    mSize = size;
  }
  // A body of size bytes that packedSize packed bytes inflate to.
  Zcad::ErrorStatus inflateFrom(const std::uint8_t* packed, std::size_t packedSize, std::uint64_t size) {
    mPacked = packed;
    mPackedSize = packedSize;
    mSize = size;
    if (inflateInit(&mZ) != Z_OK) return fail(Zcad::eOutOfMemory);
    mStarted = true;
    return Zcad::eOk;
  }

  // The bytes from the read position on, at least n of them where the body
  // holds that many (available tells how many); null when the packed
  // stream fails (status tells why).
  const std::uint8_t* fill(std::size_t n, std::size_t& available) {
    if (mView != nullptr) {
      available = static_cast<std::size_t>(mSize - mPos);
      return mView + mPos;
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, left()));
    while (mEnd - mBegin < want) {
      if (mStatus != Zcad::eOk) return nullptr;
      if (mBegin > 0) {
        std::memmove(mWindow.get(), mWindow.get() + mBegin, mEnd - mBegin);
        mEnd -= mBegin;
        mBegin = 0;
      }
      if (want > mCapacity && !grow(want)) return nullptr;
      if (!inflateInto(mWindow.get() + mEnd, mCapacity - mEnd)) return nullptr;
    }
    available = mEnd - mBegin;
    return mWindow.get() + mBegin;
  }
  // Moves the read position over n bytes that fill made available.
  void advance(std::size_t n) {
    mPos += n;
    if (mView == nullptr) mBegin += n;
  }
  // Moves the read position over n bytes (at most left()); false when the
  // packed stream fails.
  bool skip(std::uint64_t n) {
    while (n > 0) {
      std::size_t available = 0;
      if (fill(1, available) == nullptr) return false;
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, available));
      advance(step);
      n -= step;
    }
    return true;
  }
  std::uint64_t position() const { return mPos; }
  std::uint64_t left() const { return mSize - mPos; }
  Zcad::ErrorStatus status() const { return mStatus; }

  // With the whole body read: eOk when the packed stream ends there and
  // then, with the packed bytes.
  Zcad::ErrorStatus finish() {
    if (mView != nullptr || mStatus != Zcad::eOk) return mStatus;
    while (!mEnded) {
      std::uint8_t extra[16];
      mZ.next_in = const_cast<Bytef*>(mPacked + mIn);
      const std::size_t inStep = std::min<std::size_t>(mPackedSize - mIn, 1u << 30);
      mZ.avail_in = static_cast<uInt>(inStep);
      mZ.next_out = extra;
      mZ.avail_out = sizeof extra;
      const int rc = inflate(&mZ, Z_NO_FLUSH);
      mIn += inStep - mZ.avail_in;
      // More body than the file says, or no end.
      if (mZ.avail_out != sizeof extra) return fail(Zcad::eDwgNeedsRecovery);
      if (rc == Z_STREAM_END) mEnded = true;
      else if (rc == Z_MEM_ERROR) return fail(Zcad::eOutOfMemory);
      else if (rc != Z_OK || inStep == mZ.avail_in) return fail(Zcad::eDwgNeedsRecovery);
    }
    return mIn == mPackedSize ? Zcad::eOk : fail(Zcad::eDwgNeedsRecovery);
  }
  // Reads the rest of the body and ends the stream: the packed stream's own
  // damage is reported before that of the records it holds. Not where the
  // rest declares far more than its packed bytes make of a drawing (a run
  // of zeros packs a thousandfold: a gigabyte of it takes seconds to
  // unpack): the records' status stands then (eOk here).
  Zcad::ErrorStatus drain() {
    if (mView == nullptr && left() > kDrainRatio * (mPackedSize - mIn) + kDrainSlack) return mStatus;
    if (!skip(left())) return mStatus;
    return finish();
  }

private:
  static constexpr std::size_t kWindow = std::size_t(256) << 10;
  // A drawing's records pack to a few times fewer bytes, rarely ten; a rest
  // that declares more than this many unpacked bytes a packed byte is
  // mostly runs of one byte.
  static constexpr std::uint64_t kDrainRatio = 64;
  static constexpr std::uint64_t kDrainSlack = std::uint64_t(1) << 20;

  Zcad::ErrorStatus fail(Zcad::ErrorStatus es) {
    if (mStatus == Zcad::eOk) mStatus = es;
    return mStatus;
  }
  bool grow(std::size_t want) {
    const std::size_t capacity = std::max({want, kWindow, 2 * mCapacity});
    std::unique_ptr<std::uint8_t[]> larger(new (std::nothrow) std::uint8_t[capacity]);
    if (!larger) {
      fail(Zcad::eOutOfMemory);
      return false;
    }
    if (mEnd > mBegin) std::memcpy(larger.get(), mWindow.get() + mBegin, mEnd - mBegin);
    mEnd -= mBegin;
    mBegin = 0;
    mWindow = std::move(larger);
    mCapacity = capacity;
    return true;
  }
  // Inflates into room bytes at out (never beyond the body's size); false
  // with the status set when the stream cannot give more.
  bool inflateInto(std::uint8_t* out, std::size_t room) {
    room = static_cast<std::size_t>(std::min<std::uint64_t>({room, mSize - mMade, 1u << 30}));
    if (mEnded || room == 0) {
      fail(Zcad::eDwgNeedsRecovery);
      return false;
    }
    const std::size_t inStep = std::min<std::size_t>(mPackedSize - mIn, 1u << 30);
    mZ.next_in = const_cast<Bytef*>(mPacked + mIn);
    mZ.avail_in = static_cast<uInt>(inStep);
    mZ.next_out = out;
    mZ.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&mZ, Z_NO_FLUSH);
    const std::size_t made = room - mZ.avail_out;
    mIn += inStep - mZ.avail_in;
    mMade += made;
    mEnd += made;
    if (rc == Z_STREAM_END) {
      mEnded = true;
      // The stream ended before the body's size.
      if (mMade != mSize) fail(Zcad::eDwgNeedsRecovery);
      return mStatus == Zcad::eOk;
    }
    if (rc == Z_OK && (made > 0 || inStep != mZ.avail_in)) return true;
    if (rc == Z_MEM_ERROR) fail(Zcad::eOutOfMemory);
    else if (rc == Z_BUF_ERROR && mIn == mPackedSize) fail(Zcad::eEndOfFile);
    else fail(Zcad::eDwgNeedsRecovery);
    return false;
  }

  const std::uint8_t* mView = nullptr;
  const std::uint8_t* mPacked = nullptr;
  std::size_t mPackedSize = 0, mIn = 0;
  std::uint64_t mSize = 0, mPos = 0, mMade = 0;
  std::unique_ptr<std::uint8_t[]> mWindow;
  std::size_t mCapacity = 0, mBegin = 0, mEnd = 0;
  z_stream mZ{};
  bool mStarted = false, mEnded = false;
  Zcad::ErrorStatus mStatus = Zcad::eOk;
};

struct ObjectRecord {
  std::uint64_t handle = 0;
  std::uint32_t classIndex = 0;
  std::uint8_t flags = 0;
  const std::uint8_t* data = nullptr;  // the filed bytes
  std::size_t size = 0;
};

// The most bytes before a record's filed bytes (format 1: fixed; format 2:
// three varints of at most ten bytes and the flags).
constexpr std::size_t kMaxRecordHead = 31;

// The parts of a file, checked for structure; the records are read again
// from the file as the drawing is built.
struct ParsedFile {
  std::uint64_t handseed = 0;
  std::vector<std::uint8_t> header;
  std::vector<std::uint64_t> roots;
  std::vector<ClassEntry> classes;
  std::uint32_t format = 0;
  // The handle of every record, in file order.
  std::vector<std::uint64_t, BigPageAllocator<std::uint64_t>> handles;
  // The body (format 2: as packed; format 1: the file before its checksum)
  // and where in it the first record starts.
  const std::uint8_t* source = nullptr;
  std::size_t sourceSize = 0;
  std::uint8_t packing = kPackingStored;
  std::uint64_t bodySize = 0;
  std::uint64_t recordsAt = 0;
};

// Opens the body of a parsed file for reading, at its start.
Zcad::ErrorStatus openBody(const ParsedFile& file, BodyStream& s) {
  if (file.format == 1 || file.packing == kPackingStored) {
    s.view(file.source, file.format == 1 ? file.sourceSize : file.bodySize);
    return Zcad::eOk;
  }
  return s.inflateFrom(file.source, file.sourceSize, file.bodySize);
}

std::size_t remaining(const MemoryDwgFiler& f) {
  const auto pos = static_cast<std::size_t>(f.tell());
  return pos >= f.size() ? 0 : f.size() - pos;
}

// Unsigned LEB128: seven bits a byte, low first, the high bit set on every
// byte but the last.
void writeVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}

// A varint at p (before end); false when it runs past end or past 64 bits.
bool readVarint(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (p >= end) return false;
    const std::uint8_t b = *p++;
    if (shift == 63 && b > 1) return false;
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// The header variables, the roots and the classes, common to both formats
// (f after the preamble). f may hold only the start of the body, beyond
// bytes of it following: a count or size the body cannot hold is refused
// (eDwgNeedsRecovery); one that runs only past f's end gives eEndOfFile, and
// the caller may parse again from more of the body. Nothing is allocated
// for a count before the bytes it needs are known to be there: every item
// of the tables takes some bytes of f.
Zcad::ErrorStatus parseTables(MemoryDwgFiler& f, ParsedFile& out, std::uint64_t beyond = 0) {
  // count items of at least unit bytes each (count below 2^32, unit small).
  // `who` declares `count` of `what`, for the message.
  auto holds = [&f, beyond](std::uint64_t count, std::uint64_t unit, const std::wstring& who, const wchar_t* what) {
    const std::uint64_t need = count * unit;
    if (need > remaining(f) + beyond)
      return damaged(Zcad::eDwgNeedsRecovery, who + L" declares " + std::to_wstring(count) + L" " + what +
                                                  L", more than the file holds");
    return need > remaining(f) ? Zcad::eEndOfFile : Zcad::eOk;
  };
  // A part that the filer could not read: one that runs past the bytes at
  // hand may read from more of them (eEndOfFile, no message).
  auto unreadable = [&f](const std::wstring& what) {
    const Zcad::ErrorStatus es = f.filerStatus();
    return es == Zcad::eEndOfFile ? es : damaged(es, what + L" cannot be read");
  };
  std::uint32_t headerSize = 0;
  f.readUInt32(&headerSize);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (headerSize > kMaxHeaderBytes)
    return damaged(Zcad::eDwgNeedsRecovery,
                   L"the header variables declare " + std::to_wstring(headerSize) + L" bytes, far more than they take");
  if (const Zcad::ErrorStatus es = holds(headerSize, 1, L"the header", L"bytes of variables"); es != Zcad::eOk)
    return es;
  out.header.assign(f.data() + f.tell(), f.data() + f.tell() + headerSize);
  f.seek(headerSize, 1);

  std::uint32_t rootCount = 0;
  f.readUInt32(&rootCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (const Zcad::ErrorStatus es = holds(rootCount, 8, L"the header", L"root objects"); es != Zcad::eOk)
    return es;
  out.roots.resize(rootCount);
  for (std::uint64_t& h : out.roots) f.readUInt64(&h);

  std::uint32_t classCount = 0;
  f.readUInt32(&classCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (const Zcad::ErrorStatus es = holds(classCount, kMinClassBytes, L"the header", L"classes");
      es != Zcad::eOk)
    return es;
  out.classes.reserve(classCount);
  for (std::uint32_t k = 0; k < classCount; ++k) {
    ClassEntry& e = out.classes.emplace_back();
    CString s;
    f.readString(s);
    e.name = s.GetString();
    f.readString(s);
    e.dxfName = s.GetString();
    f.readString(s);
    e.appName = s.GetString();
    f.readInt32(&e.proxyFlags);
    f.readInt32(&e.dwgVersion);
    f.readInt32(&e.maintVersion);
    std::uint8_t flags = 0;
    f.readUInt8(&flags);
    e.entity = (flags & 1) != 0;
    std::uint32_t parents = 0;
    f.readUInt32(&parents);
    const std::wstring entry = L"class " + std::to_wstring(k) + (e.name.empty() ? L"" : L" (" + nameText(e.name) + L")");
    if (f.filerStatus() != Zcad::eOk) return unreadable(entry + L" of the table of classes");
    if (parents > kMaxParents)
      return damaged(Zcad::eDwgNeedsRecovery, entry + L" of the table of classes declares " + std::to_wstring(parents) +
                                                  L" parent classes");
    if (const Zcad::ErrorStatus es = holds(parents, 4, entry, L"parent classes");
        es != Zcad::eOk)
      return es;
    e.parents.reserve(parents);
    for (std::uint32_t i = 0; i < parents && f.filerStatus() == Zcad::eOk; ++i) {
      f.readString(s);
      e.parents.emplace_back(s.GetString());
    }
    if (f.filerStatus() != Zcad::eOk) return unreadable(entry + L" of the table of classes");
    if (e.name.empty()) return damaged(Zcad::eDwgNeedsRecovery, entry + L" of the table of classes has no name");
  }
  return Zcad::eOk;
}

// The faults of the object table, in words (handles in hexadecimal, as
// drawings show them).
Zcad::ErrorStatus tooManyObjects(std::uint64_t count) {
  return damaged(Zcad::eDwgNeedsRecovery,
                 L"the table of objects declares " + std::to_wstring(count) + L" objects, more than the file holds");
}
Zcad::ErrorStatus bytesAfterRecords(std::uint64_t count) {
  return damaged(Zcad::eDwgNeedsRecovery, std::to_wstring(count) + L" bytes follow the last record of an object");
}
std::wstring recordAfter(std::uint64_t previous) {
  return previous == 0 ? std::wstring(L"the first record of an object")
                       : L"the record after handle " + handleText(previous);
}
Zcad::ErrorStatus recordHeadCut(std::uint64_t previous) {
  return damaged(Zcad::eEndOfFile, recordAfter(previous) + L" runs past the end of the file");
}
Zcad::ErrorStatus recordTooLong(Zcad::ErrorStatus es, std::uint64_t previous, std::uint64_t size) {
  return damaged(es, recordAfter(previous) + L" declares " + std::to_wstring(size) + L" bytes, more than the file holds");
}
// The class index and flags of the record of `handle` (after `previous`).
Zcad::ErrorStatus recordHeadFault(const ParsedFile& file, std::uint64_t previous, std::uint64_t handle,
                                  std::uint64_t classIndex, std::uint8_t flags, std::uint32_t format) {
  if (handle == 0) return damaged(Zcad::eDwgNeedsRecovery, recordAfter(previous) + L" has the null handle");
  if (classIndex >= file.classes.size())
    return damaged(Zcad::eDwgNeedsRecovery, L"the record of handle " + handleText(handle) + L" names class " +
                                                std::to_wstring(classIndex) + L", of " +
                                                std::to_wstring(file.classes.size()) + L" classes");
  if ((flags & ~recordFlagsOf(format)) != 0)
    return damaged(Zcad::eDwgNeedsRecovery, recordLabel(file.classes[classIndex], handle) + L": its flags " +
                                                std::to_wstring(flags) + L" are not known");
  return Zcad::eOk;
}

// Format 1: fixed-size object records, owner handle included (not used:
// every object files its owner itself).
Zcad::ErrorStatus parseObjectsV1(MemoryDwgFiler& f, ParsedFile& out) {
  std::uint32_t objectCount = 0;
  f.readUInt32(&objectCount);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (objectCount > remaining(f) / kMinObjectBytesV1) return tooManyObjects(objectCount);
  out.recordsAt = f.tell();
  out.handles.resize(objectCount);
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(objectCount);
  ObjectRecord r;
  std::uint64_t previous = 0;
  for (std::uint64_t& h : out.handles) {
    std::uint32_t len = 0;
    std::uint64_t owner = 0;
    f.readUInt64(&r.handle);
    f.readUInt32(&r.classIndex);
    f.readUInt64(&owner);
    f.readUInt8(&r.flags);
    f.readUInt32(&len);
    if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
    if (len > remaining(f)) return recordTooLong(Zcad::eEndOfFile, previous, len);
    // (The flags of format 1 are not checked.)
    if (const Zcad::ErrorStatus es = recordHeadFault(out, previous, r.handle, r.classIndex, 0, 1); es != Zcad::eOk)
      return es;
    if (!seen.insert(r.handle).second)
      return damaged(Zcad::eDwgNeedsRecovery, L"handle " + handleText(r.handle) + L" has two records");
    h = previous = r.handle;
    f.seek(len, 1);
  }
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (remaining(f) != 0) return bytesAfterRecords(remaining(f));
  return Zcad::eOk;
}

// Format 2, the records of the body after its tables: objects in rising
// handle order, each as varints (the gap to the previous handle, the class
// index), a flag byte, a varint length and the filed bytes.
Zcad::ErrorStatus parseObjectsV2(BodyStream& s, ParsedFile& out) {
  std::size_t available = 0;
  const std::uint8_t* p = s.fill(4, available);
  if (p == nullptr) return s.status();
  if (available < 4) return Zcad::eEndOfFile;
  const std::uint32_t objectCount = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16) |
                                    (static_cast<std::uint32_t>(p[3]) << 24);
  s.advance(4);
  if (objectCount > s.left() / kMinObjectBytesV2) return tooManyObjects(objectCount);
  out.recordsAt = s.position();
  // The count is checked against the body's declared size only, which a
  // packed body may reach by unpacking to a thousand times its bytes: the
  // table grows as records are read, from room for what the packed bytes
  // hold at most a few bytes a record (a drawing's objects pack to tens).
  const std::uint64_t held = out.packing == kPackingDeflate ? out.sourceSize : s.left();
  out.handles.clear();
  out.handles.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(objectCount, held / kMinObjectBytesV2)));
  std::uint64_t handle = 0;
  for (std::uint32_t k = 0; k < objectCount; ++k) {
    p = s.fill(kMaxRecordHead, available);
    if (p == nullptr) return s.status();
    const std::uint8_t* q = p;
    const std::uint8_t* end = p + available;
    std::uint64_t gap = 0, cls = 0, len = 0;
    if (!readVarint(q, end, gap) || !readVarint(q, end, cls) || q >= end) return recordHeadCut(handle);
    const std::uint8_t flags = *q++;
    if (!readVarint(q, end, len)) return recordHeadCut(handle);
    s.advance(static_cast<std::size_t>(q - p));
    if (len > s.left()) return recordTooLong(Zcad::eEndOfFile, handle, len);
    // A gap of 0 would repeat a handle.
    if (gap == 0 || gap > ~handle)
      return damaged(Zcad::eDwgNeedsRecovery,
                     recordAfter(handle) + (gap > ~handle ? L" has a handle beyond the largest"
                                            : handle == 0 ? L" has the null handle"
                                                          : L" repeats its handle"));
    if (const Zcad::ErrorStatus es = recordHeadFault(out, handle, handle + gap, cls, flags, out.format);
        es != Zcad::eOk)
      return es;
    handle += gap;
    out.handles.push_back(handle);
    if (!s.skip(len)) return s.status();
    if ((flags & kRecordGraphics) != 0) {
      // Only entities draw.
      const std::wstring label = recordLabel(out.classes[cls], handle);
      if (!out.classes[cls].entity)
        return damaged(Zcad::eDwgNeedsRecovery, label + L": it carries graphics but is not an entity");
      p = s.fill(10, available);
      if (p == nullptr) return s.status();
      q = p;
      std::uint64_t graphics = 0;
      if (!readVarint(q, p + available, graphics))
        return damaged(Zcad::eEndOfFile, label + L": the size of its graphics runs past the end of the file");
      s.advance(static_cast<std::size_t>(q - p));
      if (graphics > s.left() || graphics == 0 || graphics > kMaxGraphicsSize)
        return damaged(graphics > s.left() ? Zcad::eEndOfFile : Zcad::eDwgNeedsRecovery,
                       label + L": its graphics declare " + std::to_wstring(graphics) + L" bytes" +
                           (graphics > s.left() ? L", more than the file holds" : L""));
      if (!s.skip(graphics)) return s.status();
    }
  }
  if (s.left() != 0) return bytesAfterRecords(s.left());
  return Zcad::eOk;
}

// The record at p (parsed and checked before; end is where the bytes at
// hand end); previousHandle is the handle of the record before it (format 2
// files give the gap to it).
ObjectRecord decodeRecord(std::uint32_t format, const std::uint8_t* p, const std::uint8_t* end,
                          std::uint64_t previousHandle) {
  ObjectRecord r;
  auto le = [&p](int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    p += bytes;
    return v;
  };
  if (format == 1) {
    r.handle = le(8);
    r.classIndex = static_cast<std::uint32_t>(le(4));
    le(8);  // the owner
    r.flags = static_cast<std::uint8_t>(le(1));
    r.size = static_cast<std::size_t>(le(4));
    r.data = p;
    return r;
  }
  std::uint64_t gap = 0, cls = 0, len = 0;
  readVarint(p, end, gap);
  readVarint(p, end, cls);
  r.flags = *p++;
  readVarint(p, end, len);
  r.handle = previousHandle + gap;
  r.classIndex = static_cast<std::uint32_t>(cls);
  r.size = static_cast<std::size_t>(len);
  r.data = p;
  return r;
}

// Format 2: the tables at the start of the body and the records. The
// tables are parsed from a window that holds them: grown while they run
// past its end, up to the whole body or the most the tables may take.
Zcad::ErrorStatus parseBodyV2(BodyStream& s, ParsedFile& out) {
  std::size_t want = std::size_t(64) << 10;
  for (;;) {
    std::size_t available = 0;
    const std::uint8_t* p = s.fill(want, available);
    if (p == nullptr) return s.status();
    MemoryDwgFiler t(p, available, ZcDb::kFileFiler, nullptr, MemoryDwgFiler::Storage::kView);
    out.roots.clear();
    out.classes.clear();
    const std::uint64_t beyond = s.left() - available;
    const Zcad::ErrorStatus es = parseTables(t, out, beyond);
    if (es == Zcad::eOk) {
      s.advance(static_cast<std::size_t>(t.tell()));
      break;
    }
    if (es != Zcad::eEndOfFile || beyond == 0) return es;
    // Tables this large are damage (a body unpacked whole to look for
    // their end could take gigabytes).
    if (available >= kMaxTablesBytes)
      return damaged(Zcad::eDwgNeedsRecovery, L"the tables of the header run past " + std::to_wstring(kMaxTablesBytes) +
                                                  L" bytes");
    want = static_cast<std::size_t>(
        std::min<std::uint64_t>({4 * static_cast<std::uint64_t>(available), kMaxTablesBytes, s.left()}));
  }
  return parseObjectsV2(s, out);
}

Zcad::ErrorStatus parseFile(const std::uint8_t* data, std::size_t size, std::uint32_t format, ParsedFile& out) {
  // The checksum is not part of the parsed stream.
  MemoryDwgFiler f(data, size - 4, ZcDb::kFileFiler, nullptr, MemoryDwgFiler::Storage::kView);
  f.seek(12, 0);
  std::uint16_t dwgVersion = 0, maintVersion = 0;
  f.readUInt16(&dwgVersion);
  f.readUInt16(&maintVersion);
  f.readUInt64(&out.handseed);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  if (dwgVersion > ZcDb::kDHL_Newest) return Zcad::eInvalidDwgVersion;
  out.format = format;
  if (format == 1) {
    out.source = f.data();
    out.sourceSize = f.size();
    Zcad::ErrorStatus es = parseTables(f, out);
    return es != Zcad::eOk ? es : parseObjectsV1(f, out);
  }
  f.readUInt8(&out.packing);
  f.readUInt64(&out.bodySize);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  out.source = f.data() + f.tell();
  out.sourceSize = remaining(f);
  const std::wstring declared = L"the header declares a body of " + std::to_wstring(out.bodySize) + L" bytes";
  if (out.packing == kPackingStored) {
    if (out.bodySize > out.sourceSize) return Zcad::eEndOfFile;
    if (out.bodySize < out.sourceSize)
      return damaged(Zcad::eDwgNeedsRecovery, declared + L", the file holds " + std::to_wstring(out.sourceSize));
  } else if (out.packing != kPackingDeflate) {
    return damaged(Zcad::eDwgNeedsRecovery,
                   L"the header names packing " + std::to_wstring(out.packing) + L", which is not known");
  } else if (out.bodySize > kMaxBodySize ||
             out.bodySize > static_cast<std::uint64_t>(out.sourceSize) * kMaxDeflateRatio + 64) {
    return damaged(Zcad::eDwgNeedsRecovery, declared + L", more than the file's packed bytes can make");
  }
  BodyStream s;
  Zcad::ErrorStatus es = openBody(out, s);
  if (es != Zcad::eOk) return es;
  es = parseBodyV2(s, out);
  if (es != Zcad::eOk) {
    const Zcad::ErrorStatus stream = s.drain();
    if (stream == Zcad::eOk) return es;
    es = stream;
  } else {
    es = s.finish();
  }
  // The packed stream's own damage is told as such, not as the records it
  // broke; one that ends early is a file cut short.
  if (es != Zcad::eOk && es == s.status()) {
    gReadMessage.clear();
    if (es == Zcad::eDwgNeedsRecovery) damaged(es, L"the packed body does not unpack to what the header declares");
  }
  return es;
}
// The class of each class entry of a file: the registered class when it is
// loaded, can be created and makes database objects; else null (proxies).
// An entry of kept DXF records (kDxfGroupData) always gives proxies: their
// data are the record's groups, which no class reads, whatever name the
// record's subclass markers gave it.
std::vector<ZcRxClass*> loadedClasses(const ParsedFile& file) {
  std::vector<ZcRxClass*> out(file.classes.size(), nullptr);
  for (std::size_t i = 0; i < file.classes.size(); ++i) {
    if ((file.classes[i].proxyFlags & kDxfGroupData) != 0) continue;
    ZcRxClass* cls = rxFindClass(file.classes[i].name.c_str());
    if (cls != nullptr && cls->constructor() != nullptr && cls->isDerivedFrom(ZcDbObject::desc())) out[i] = cls;
  }
  return out;
}

// A new, empty object of the class of a file record (see loadedClasses).
ZcDbObject* newObjectOf(ZcRxClass* cls, const ClassEntry& e, const std::shared_ptr<const ProxyClassRecord>& record,
                        bool& isProxy) {
  isProxy = false;
  if (cls != nullptr) {
    ZcRxObject* raw = cls->create();
    if (ZcDbObject* obj = ZcDbObject::cast(raw)) return obj;
    delete raw;
  }
  isProxy = true;
  return newProxyOf(e, record);
}

// The check of a drawing's references (DrawingCheck.h), with what it found.
Zcad::ErrorStatus checkReferences(ZcDbDatabase& db) {
  std::wstring why;
  const Zcad::ErrorStatus es = CheckDrawingReferences(db, &why);
  return es == Zcad::eOk || why.empty() ? es : damaged(es, why);
}

// The body read again while the drawing is built, giving other bytes than
// when it was parsed.
Zcad::ErrorStatus unpackedOtherwise() {
  return damaged(Zcad::eDwgNeedsRecovery, L"the packed body does not unpack to what the header declares");
}

// An object that read less than its record holds.
std::wstring bytesLeft(const MemoryDwgFiler& in) {
  return L"the record holds " + std::to_wstring(remaining(in)) + L" bytes more than the object reads";
}

// Builds the drawing of a parsed file in db (an empty database).
Zcad::ErrorStatus buildDrawing(ZcDbDatabase& db, const ParsedFile& file) {
  DatabaseImpl& impl = db.impl();
  // Every object has its slot before anything is read, so references to
  // objects later in the file resolve. The handles of a file are unique
  // (checked by the parse): an empty database takes them without looking
  // each up first.
  const bool fresh = impl.stubs.empty();
  impl.stubs.reserve(impl.stubs.size() + file.handles.size());
  for (const std::uint64_t handle : file.handles) {
    if (fresh) {
      impl.newStub(handle);
      continue;
    }
    ZcDbObjectId id;
    db.getZcDbObjectId(id, true, ZcDbHandle(handle));
  }
  {
    MemoryDwgFiler hf(file.header.data(), file.header.size(), ZcDb::kFileFiler, &db, MemoryDwgFiler::Storage::kView);
    Zcad::ErrorStatus es = db.dwgInHeader(&hf);
    if (es == Zcad::eMakeMeProxy) return Zcad::eInvalidDwgVersion;
    if (es == Zcad::eOutOfMemory) return es;
    if (es != Zcad::eOk) return damaged(es, L"the header variables: " + dataFault(es));
    if (!hf.atEnd())
      return damaged(Zcad::eDwgNeedsRecovery, L"the header variables: " + std::to_wstring(remaining(hf)) +
                                                  L" bytes follow their end");
  }
  std::vector<std::shared_ptr<const ProxyClassRecord>> records(file.classes.size());
  for (std::size_t i = 0; i < file.classes.size(); ++i) {
    const ClassEntry& e = file.classes[i];
    auto rec = std::make_shared<ProxyClassRecord>();
    rec->className = e.name;
    rec->dxfName = e.dxfName;
    rec->appName = e.appName;
    rec->parents = e.parents;
    rec->proxyFlags = e.proxyFlags;
    rec->dwgVersion = e.dwgVersion;
    rec->maintVersion = e.maintVersion;
    records[i] = std::move(rec);
  }
  const std::vector<ZcRxClass*> classes = loadedClasses(file);
  // The records again, from the body (inflated once more for a packed one).
  BodyStream body;
  Zcad::ErrorStatus es = openBody(file, body);
  if (es != Zcad::eOk) return es;
  if (!body.skip(file.recordsAt)) return unpackedOtherwise();
  // The slots in the order they were made: the records' own, as a rule,
  // which spares a look-up per object.
  auto slot = impl.stubs.begin();
  const auto slotsEnd = impl.stubs.end();
  std::uint64_t handle = 0;
  for (std::size_t i = 0; i < file.handles.size(); ++i) {
    std::size_t available = 0;
    const std::uint8_t* p = body.fill(kMaxRecordHead, available);
    if (p == nullptr) return unpackedOtherwise();
    ObjectRecord r = decodeRecord(file.format, p, p + available, handle);
    const std::size_t head = static_cast<std::size_t>(r.data - p);
    p = body.fill(head + r.size, available);
    if (p == nullptr || available < head + r.size || r.handle != file.handles[i]) return unpackedOtherwise();
    r.data = p + head;
    handle = r.handle;
    const ClassEntry& entry = file.classes[r.classIndex];
    const auto fault = [&entry, &r](Zcad::ErrorStatus status, const std::wstring& what) {
      return status == Zcad::eOutOfMemory ? status : damaged(status, recordLabel(entry, r.handle) + L": " + what);
    };
    bool isProxy = false;
    ZcDbObject* obj = newObjectOf(classes[r.classIndex], entry, records[r.classIndex], isProxy);
    DbStub* stub = nullptr;
    if (slot != slotsEnd && (*slot)->handle.value() == r.handle && (*slot)->object == nullptr) {
      stub = *slot;
      ++slot;
      stub->object = obj;
      DatabaseAccess::attach(obj, stub);
    } else {
      ZcDbObjectId id;
      es = db.addZcDbObjectWithHandle(id, obj, ZcDbHandle(r.handle));
      if (es != Zcad::eOk) {
        delete obj;
        return fault(Zcad::eDwgNeedsRecovery, L"the handle is taken");
      }
      stub = id.stub();
    }
    MemoryDwgFiler in(r.data, r.size, ZcDb::kFileFiler, &db, MemoryDwgFiler::Storage::kView);
    es = DatabaseAccess::fileIn(obj, &in);
    if (es == Zcad::eMakeMeProxy && !isProxy && isHostClass(entry.name)) {
      // The platform's own classes are as new as the drawing version the
      // file declares (a newer one is refused above): their data cannot be
      // newer than this platform in a consistent file.
      return fault(Zcad::eDwgNeedsRecovery, L"the data are newer than the drawing's version");
    }
    if (es == Zcad::eMakeMeProxy && !isProxy) {
      // The class is loaded but older than the data: keep the data as a
      // proxy.
      obj = newProxyOf(entry, records[r.classIndex]);
      replaceObject(stub, obj);
      MemoryDwgFiler again(r.data, r.size, ZcDb::kFileFiler, &db, MemoryDwgFiler::Storage::kView);
      es = DatabaseAccess::fileIn(obj, &again);
      if (es == Zcad::eOk && !again.atEnd()) return fault(Zcad::eDwgObjectImproperlyRead, bytesLeft(again));
    } else if (es == Zcad::eOk && !in.atEnd()) {
      return fault(Zcad::eDwgObjectImproperlyRead, bytesLeft(in));
    }
    if (es == Zcad::eMakeMeProxy) return fault(Zcad::eDwgObjectImproperlyRead, dataFault(es));
    if (es != Zcad::eOk) return fault(es, dataFault(es));
    if ((r.flags & kRecordErased) != 0) stub->erased = true;
    body.advance(head + r.size);
    if ((r.flags & kRecordGraphics) != 0) {
      // The proxy graphics (checked by the parse): a proxy keeps them to
      // draw with and to write back; a loaded class draws itself.
      p = body.fill(10, available);
      if (p == nullptr) return unpackedOtherwise();
      const std::uint8_t* q = p;
      std::uint64_t graphics = 0;
      if (!readVarint(q, p + available, graphics)) return unpackedOtherwise();
      const std::size_t at = static_cast<std::size_t>(q - p);
      p = body.fill(at + static_cast<std::size_t>(graphics), available);
      if (p == nullptr || available < at + graphics) return unpackedOtherwise();
      if (ZcDbProxyEntity* proxy = ZcDbProxyEntity::cast(obj))
        proxy->setGraphics(std::vector<std::uint8_t>(p + at, p + at + graphics));
      body.advance(at + static_cast<std::size_t>(graphics));
    }
  }
  for (std::size_t i = 0; i < file.roots.size() && i < static_cast<std::size_t>(DbRoot::kCount); ++i) {
    if (file.roots[i] == 0) continue;
    DbStub* s = impl.find(file.roots[i]);
    if (s != nullptr && s->object != nullptr) db.setRootId(static_cast<DbRoot>(i), ZcDbObjectId::fromStub(s));
  }
  // The seed never falls behind the handles in use.
  if (file.handseed > impl.handseed) impl.handseed = file.handseed;
  return Zcad::eOk;
}
// The class records of the objects of a drawing, each class once, in the
// order of first use; found once per class (or per proxy record).
class ClassTable {
public:
  std::uint32_t indexOf(const ZcDbObject* obj) {
    const void* key = obj->isA();
    if (const ZcDbProxyObject* p = ZcDbProxyObject::cast(obj)) key = &p->classRecord();
    else if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(obj)) key = &p->classRecord();
    auto known = mByKey.find(key);
    if (known != mByKey.end()) return known->second;
    ClassEntry e = classEntryOf(obj);
    if (e.name.empty()) return kNone;
    // Entries are one per name, as a proxy of a class may share it with the
    // class. Kept DXF records have entries of their own, one per name and
    // record name: their data are groups, not the class's (the reader makes
    // proxies of them), and the record name is what they go out to DXF as.
    std::wstring name = e.name;
    // Another program's proxy records kept so have entries apart from
    // kept records of the same class and name (they go out as proxies).
    if ((e.proxyFlags & kDxfGroupData) != 0) name.append(1, L'\0').append(e.dxfName);
    if ((e.proxyFlags & kForeignProxyData) != 0) name.append(1, L'\0');
    auto [it, added] = mByName.try_emplace(std::move(name), static_cast<std::uint32_t>(mEntries.size()));
    if (added) mEntries.push_back(std::move(e));
    mByKey.emplace(key, it->second);
    return it->second;
  }
  const std::vector<ClassEntry>& entries() const { return mEntries; }
  static constexpr std::uint32_t kNone = ~std::uint32_t(0);

private:
  std::vector<ClassEntry> mEntries;
  std::unordered_map<std::wstring, std::uint32_t> mByName;
  std::unordered_map<const void*, std::uint32_t> mByKey;
};

// The proxy graphics an object's record carries: for an entity of a
// module's class, its drawing captured now into scratch (so that a host
// without the module still shows it); for a proxy entity, the graphics it
// was read with (not copied). Null for everything else (an erased entity
// draws nothing).
const std::vector<std::uint8_t>* graphicsOf(const DbStub* stub, const ClassEntry& entry,
                                            EntityGraphicsCapture capture, std::vector<std::uint8_t>& scratch) {
  scratch.clear();
  if (!entry.entity) return nullptr;
  if (const ZcDbProxyEntity* p = ZcDbProxyEntity::cast(stub->object)) {
    const std::vector<std::uint8_t>& kept = p->graphics();
    return kept.empty() || kept.size() > kMaxGraphicsSize ? nullptr : &kept;
  }
  if (capture != nullptr && !stub->erased && !isHostClass(entry.name) &&
      ZcDbEntity::cast(stub->object) != nullptr) {
    // The entity draws while open for read (it stays open as it was when
    // it is open for write already).
    ZcDbEntity* ent = nullptr;
    const bool opened = zcdbOpenObject(ent, ZcDbObjectId::fromStub(const_cast<DbStub*>(stub)), ZcDb::kForRead) ==
                        Zcad::eOk;
    if (!opened) ent = stub->object->isReadEnabled() ? ZcDbEntity::cast(stub->object) : nullptr;
    if (ent != nullptr && !capture(ent, scratch)) scratch.clear();
    if (opened) ent->close();
  }
  return scratch.empty() || scratch.size() > kMaxGraphicsSize ? nullptr : &scratch;
}

// Where the bytes of a file go as they are made: a buffer in memory or a
// file being written. The body size is known only at the end: it is written
// over its place then.
class FileOut {
public:
  virtual Zcad::ErrorStatus put(const std::uint8_t* p, std::size_t n) = 0;
  virtual Zcad::ErrorStatus putAt(std::uint64_t at, const std::uint8_t* p, std::size_t n) = 0;

protected:
  ~FileOut() = default;
};

class BufferOut final : public FileOut {
public:
  explicit BufferOut(std::vector<std::uint8_t>& out) : mOut(out) {}
  Zcad::ErrorStatus put(const std::uint8_t* p, std::size_t n) override {
    mOut.insert(mOut.end(), p, p + n);
    return Zcad::eOk;
  }
  Zcad::ErrorStatus putAt(std::uint64_t at, const std::uint8_t* p, std::size_t n) override {
    std::memcpy(mOut.data() + at, p, n);
    return Zcad::eOk;
  }

private:
  std::vector<std::uint8_t>& mOut;
};

class AtomicOut final : public FileOut {
public:
  explicit AtomicOut(AtomicFileWriter& file) : mFile(file) {}
  Zcad::ErrorStatus put(const std::uint8_t* p, std::size_t n) override { return mFile.write(p, n); }
  Zcad::ErrorStatus putAt(std::uint64_t at, const std::uint8_t* p, std::size_t n) override {
    return mFile.writeAt(at, p, n);
  }

private:
  AtomicFileWriter& mFile;
};

// The bytes of a file handed on to a FileOut a large piece at a time, with
// the checksum and the count of what went.
class ChecksummedOut {
public:
  explicit ChecksummedOut(FileOut& out) : mOut(out), mPiece(new std::uint8_t[kPiece]) {}
  // Room at the end of the piece (handed on first when it is full), n bytes
  // of it; made(k) takes the first k of them.
  std::uint8_t* room(std::size_t& n) {
    if (mUsed == kPiece) flush();
    n = kPiece - mUsed;
    return mPiece.get() + mUsed;
  }
  void made(std::size_t k) { mUsed += k; }
  void put(const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      std::size_t free = 0;
      std::uint8_t* to = room(free);
      const std::size_t step = std::min(n, free);
      std::memcpy(to, p, step);
      made(step);
      p += step;
      n -= step;
    }
  }
  Zcad::ErrorStatus flush() {
    if (mUsed > 0 && mStatus == Zcad::eOk) {
      mCrc = Crc32(mPiece.get(), mUsed, mCrc);
      mSize += mUsed;
      mStatus = mOut.put(mPiece.get(), mUsed);
    }
    mUsed = 0;
    return mStatus;
  }
  Zcad::ErrorStatus status() const { return mStatus; }
  std::uint32_t crc() const { return mCrc; }
  std::uint64_t size() const { return mSize; }

private:
  static constexpr std::size_t kPiece = std::size_t(1) << 20;
  FileOut& mOut;
  std::unique_ptr<std::uint8_t[]> mPiece;
  std::size_t mUsed = 0;
  std::uint32_t mCrc = 0;
  std::uint64_t mSize = 0;
  Zcad::ErrorStatus mStatus = Zcad::eOk;
};

// Takes the body in pieces and hands it on, stored as it is or packed with
// deflate. Packing takes a stage of the body at a time; once a drawing
// fills more than one, the stages are packed (and handed on) by a thread of
// its own while the next is filled, so a save costs about the longer of
// filing and packing instead of their sum. Two stages exist at most. The
// packed bytes do not depend on how the body is cut into stages.
class BodySink final : public MemoryDwgFiler::ByteSink {
public:
  BodySink(ChecksummedOut& out, bool deflated) : mOut(out), mDeflated(deflated) {
    if (!mDeflated) return;
    mFilling.reserve(kStage);
    mOk = deflateInit(&mZ, kDeflateLevel) == Z_OK;
    mStarted = mOk;
  }
  ~BodySink() {
    stopWorker();
    if (mStarted) deflateEnd(&mZ);
  }
  BodySink(const BodySink&) = delete;
  BodySink& operator=(const BodySink&) = delete;

  void take(const std::uint8_t* p, std::size_t n) override { add(p, n); }
  void add(const std::uint8_t* p, std::size_t n) {
    mSize += n;
    if (!mDeflated) {
      mOut.put(p, n);
      return;
    }
    while (n > 0) {
      const std::size_t step = std::min(n, kStage - mFilling.size());
      mFilling.insert(mFilling.end(), p, p + step);
      p += step;
      n -= step;
      if (mFilling.size() == kStage) handOver();
    }
  }
  // Ends the stream and hands on the rest: eOutOfMemory when deflate
  // failed, else the status of the output.
  Zcad::ErrorStatus finish() {
    if (mDeflated) {
      stopWorker();
      if (mOk) pack(mFilling, true);
      mFilling.clear();
      if (!mOk) return Zcad::eOutOfMemory;
    }
    return mOut.flush();
  }
  std::uint64_t size() const { return mSize; }
  // False once packing or the output failed (the save stops early).
  bool ok() {
    if (!mDeflated) return mOut.status() == Zcad::eOk;
    std::lock_guard<std::mutex> lock(mMutex);
    return mOk && !mOutFailed;
  }

private:
  static constexpr std::size_t kStage = std::size_t(1) << 20;

  // Gives the full stage to the packing thread (started with the second
  // stage) and takes the one it packed last.
  void handOver() {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mWorker.joinable()) mWorker = std::thread([this] { work(); });
    mIdle.wait(lock, [this] { return !mBusy; });
    std::swap(mFilling, mPacking);
    mFilling.clear();
    if (mFilling.capacity() < kStage) mFilling.reserve(kStage);
    mBusy = true;
    mWake.notify_one();
  }
  void stopWorker() {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      if (!mWorker.joinable()) return;
      mIdle.wait(lock, [this] { return !mBusy; });
      mStop = true;
      mWake.notify_one();
    }
    mWorker.join();
  }
  void work() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mBusy || mStop; });
      if (!mBusy) return;
      const bool ok = mOk;
      lock.unlock();
      bool packed = !ok;
      try {
        packed = packed || pack(mPacking, false);
      } catch (const std::bad_alloc&) {
        // The output in memory could not grow: the save fails as out of
        // memory instead of ending the process on this thread.
        packed = false;
      }
      const bool outFailed = mOut.status() != Zcad::eOk;
      lock.lock();
      if (!packed) mOk = false;
      mOutFailed = outFailed;
      mBusy = false;
      mIdle.notify_one();
    }
  }

  // Packs a stage straight into the output's room; false when deflate
  // failed.
  bool pack(const std::vector<std::uint8_t>& stage, bool last) {
    mZ.next_in = const_cast<Bytef*>(stage.data());
    mZ.avail_in = static_cast<uInt>(stage.size());
    int rc = Z_OK;
    do {
      std::size_t free = 0;
      std::uint8_t* to = mOut.room(free);
      const std::size_t step = std::min<std::size_t>(free, 1u << 30);
      mZ.next_out = to;
      mZ.avail_out = static_cast<uInt>(step);
      rc = deflate(&mZ, last ? Z_FINISH : Z_NO_FLUSH);
      mOut.made(step - mZ.avail_out);
      if (rc == Z_STREAM_ERROR) return false;
    } while (mZ.avail_out == 0 || (last && rc != Z_STREAM_END));
    return true;
  }

  ChecksummedOut& mOut;
  bool mDeflated;
  bool mOk = true;
  bool mStarted = false;
  z_stream mZ{};
  std::vector<std::uint8_t> mFilling, mPacking;
  std::uint64_t mSize = 0;
  std::mutex mMutex;
  std::condition_variable mWake, mIdle;
  bool mBusy = false, mStop = false, mOutFailed = false;
  std::thread mWorker;
};

// Records of this many bytes or more are not held whole: the object is
// filed once to learn the size and again into the body.
constexpr std::size_t kRecordHeldBytes = std::size_t(1) << 20;

// The whole file, handed to out as it is made.
Zcad::ErrorStatus writeDrawing(ZcDbDatabase& db, FileOut& fileOut, DrawingPacking packing,
                               std::vector<std::uint8_t>* buffer) {
  const DatabaseImpl& impl = db.impl();
  const SaveStubList stubs = storedStubs(impl);
  if (stubs.size() > 0xFFFFFFFFu) return Zcad::eFileTooLarge;

  // The class of every object first: the class records come before the
  // objects.
  ClassTable classes;
  std::vector<std::uint32_t, BigPageAllocator<std::uint32_t>> classOf(stubs.size());
  for (std::size_t i = 0; i < stubs.size(); ++i) {
    classOf[i] = classes.indexOf(stubs[i]->object);
    if (classOf[i] == ClassTable::kNone) return Zcad::eNotThatKindOfClass;
  }

  // The header variables, roots, classes and the object count.
  MemoryDwgFiler head(ZcDb::kFileFiler, &db);
  MemoryDwgFiler header(ZcDb::kFileFiler, &db);
  // The file holds no erased object: references to one are filed null.
  header.setWritesErasedAsNull(true);
  Zcad::ErrorStatus es = db.dwgOutHeader(&header);
  if (es != Zcad::eOk) return es;
  head.writeUInt32(static_cast<std::uint32_t>(header.size()));
  head.writeBytes(header.data(), header.size());
  head.writeUInt32(static_cast<std::uint32_t>(DbRoot::kCount));
  for (int i = 0; i < static_cast<int>(DbRoot::kCount); ++i) {
    const ZcDbObjectId id = db.rootId(static_cast<DbRoot>(i));
    head.writeUInt64(id.isNull() ? 0 : id.handle().value());
  }
  head.writeUInt32(static_cast<std::uint32_t>(classes.entries().size()));
  for (const ClassEntry& e : classes.entries()) {
    head.writeString(e.name.c_str());
    head.writeString(e.dxfName.c_str());
    head.writeString(e.appName.c_str());
    head.writeInt32(e.proxyFlags);
    head.writeInt32(e.dwgVersion);
    head.writeInt32(e.maintVersion);
    head.writeUInt8(e.entity ? 1 : 0);
    head.writeUInt32(static_cast<std::uint32_t>(e.parents.size()));
    for (const std::wstring& p : e.parents) head.writeString(p.c_str());
  }
  head.writeUInt32(static_cast<std::uint32_t>(stubs.size()));
  if (head.filerStatus() != Zcad::eOk) return head.filerStatus();

  MemoryDwgFiler f(ZcDb::kFileFiler, &db);
  f.writeBytes(kMagic, sizeof kMagic);
  f.writeUInt32(kDrawingFormatVersion);
  f.writeUInt16(static_cast<std::uint16_t>(ZcDb::kDHL_CURRENT));
  f.writeUInt16(static_cast<std::uint16_t>(ZcDb::kMReleaseCurrent));
  f.writeUInt64(impl.handseed);
  const bool deflated = packing == DrawingPacking::kDeflate;
  f.writeUInt8(deflated ? kPackingDeflate : kPackingStored);
  if (f.filerStatus() != Zcad::eOk) return f.filerStatus();
  // The preamble goes first with a zero body size, written over at the end.
  const std::size_t bodySizeAt = f.size();
  const std::uint32_t preambleCrc = Crc32(f.data(), f.size());
  std::uint8_t sizeBytes[8] = {};
  es = fileOut.put(f.data(), f.size());
  if (es == Zcad::eOk) es = fileOut.put(sizeBytes, sizeof sizeBytes);
  if (es != Zcad::eOk) return es;
  // Room for the packed body in memory (a line packs to about 40 bytes), so
  // that the output is not copied as it grows; a larger drawing grows it
  // further.
  if (buffer != nullptr && deflated) buffer->reserve(buffer->size() + head.size() + 64 * stubs.size() + 65536);

  // The objects, each filed once into a scratch filer that keeps its room,
  // go to the body as they are filed; one of a large record is filed into
  // the body itself.
  ChecksummedOut out(fileOut);
  BodySink body(out, deflated);
  body.add(head.data(), head.size());
  MemoryDwgFiler one(ZcDb::kFileFiler, &db);
  one.setWritesErasedAsNull(true);
  std::vector<std::uint8_t> record;
  std::vector<std::uint8_t> graphics;
  const EntityGraphicsCapture capture = GetEntityGraphicsCapture();
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < stubs.size(); ++i) {
    const DbStub* s = stubs[i];
    es = FileOutCounted(s->object, one, kRecordHeldBytes);
    if (es != Zcad::eOk) return es;
    const std::size_t size = one.size();
    const std::vector<std::uint8_t>* drawn = graphicsOf(s, classes.entries()[classOf[i]], capture, graphics);
    record.clear();
    writeVarint(record, s->handle.value() - previous);
    previous = s->handle.value();
    writeVarint(record, classOf[i]);
    record.push_back(static_cast<std::uint8_t>(drawn == nullptr ? 0 : kRecordGraphics));
    writeVarint(record, size);
    body.add(record.data(), record.size());
    if (one.overLimit()) {
      // Filed again, straight into the body.
      es = FileOutAgainInto(s->object, one, body, size);
      one.clear();
      if (es != Zcad::eOk) return es;
    } else {
      body.add(one.data(), size);
    }
    if (drawn != nullptr) {
      record.clear();
      writeVarint(record, drawn->size());
      body.add(record.data(), record.size());
      body.add(drawn->data(), drawn->size());
    }
    // A large drawing is let go once it is in the body (the scratch keeps
    // the room of the usual ones).
    if (graphics.capacity() > kRecordHeldBytes) std::vector<std::uint8_t>().swap(graphics);
    // A failed packing or write stops the save at once.
    if ((i & 1023) == 0 && !body.ok()) break;
  }
  es = body.finish();
  if (es != Zcad::eOk) return es;
  for (int k = 0; k < 8; ++k) sizeBytes[k] = static_cast<std::uint8_t>(body.size() >> (8 * k));
  es = fileOut.putAt(bodySizeAt, sizeBytes, sizeof sizeBytes);
  if (es != Zcad::eOk) return es;
  // The checksum of the preamble, the body size and the body, joined.
  std::uint32_t crc = Crc32(sizeBytes, sizeof sizeBytes, preambleCrc);
  crc = static_cast<std::uint32_t>(crc32_combine(crc, out.crc(), static_cast<z_off_t>(out.size())));
  std::uint8_t crcBytes[4];
  for (int k = 0; k < 4; ++k) crcBytes[k] = static_cast<std::uint8_t>(crc >> (8 * k));
  return fileOut.put(crcBytes, sizeof crcBytes);
}

}  // namespace

std::uint32_t DrawingChecksum(const std::uint8_t* data, std::size_t size) { return Crc32(data, size); }

Zcad::ErrorStatus WriteDrawingBytes(ZcDbDatabase& db, std::vector<std::uint8_t>& out, DrawingPacking packing) {
  // The caller's buffer keeps its room: a drawing saved again into it fills
  // memory it already has instead of faulting in fresh pages.
  out.clear();
  BufferOut buffer(out);
  return writeDrawing(db, buffer, packing, &out);
}

namespace {

Zcad::ErrorStatus readDrawingBytes(ZcDbDatabase& db, const std::uint8_t* data, std::size_t size) {
  // The objects of the drawing share slabs of cells.
  const ObjectPoolScope pooled;
  if (data == nullptr && size > 0) return Zcad::eInvalidInput;
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) return Zcad::eBadDwgHeader;
  if (size < kPreambleBytes + 4 * 5) return Zcad::eBadDwgHeader;
  // The version comes before the checksum: a newer file is reported as such
  // even when its layout differs.
  const std::uint32_t format = static_cast<std::uint32_t>(data[8]) | (static_cast<std::uint32_t>(data[9]) << 8) |
                               (static_cast<std::uint32_t>(data[10]) << 16) |
                               (static_cast<std::uint32_t>(data[11]) << 24);
  if (format == 0) return Zcad::eBadDwgHeader;
  if (format > kDrawingFormatVersion) return Zcad::eInvalidDwgVersion;
  std::uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored |= static_cast<std::uint32_t>(data[size - 4 + i]) << (8 * i);
  if (stored != Crc32(data, size - 4)) return Zcad::eDwgCRCDoesNotMatch;

  ParsedFile file;
  Zcad::ErrorStatus es = parseFile(data, size, format, file);
  if (es != Zcad::eOk) return es;

  // An empty database without reactors takes the drawing directly (a failed
  // read leaves it empty again, its header as it was); any other is changed
  // only once a drawing built aside has passed.
  DatabaseImpl& impl = db.impl();
  const bool recording = db.undoRecording();
  if (impl.stubs.empty() && impl.reactors.empty()) {
    const DbHeader header = impl.header;
    const std::uint64_t seed = impl.handseed;
    ResetDrawingContents(db);
    db.disableUndoRecording(true);
    es = buildDrawing(db, file);
    if (es == Zcad::eOk) es = checkReferences(db);
    if (es != Zcad::eOk) {
      ResetDrawingContents(db);
      impl.header = header;
      impl.handseed = seed;
    }
  } else {
    {
      ZcDbDatabase trial(false, true);
      trial.disableUndoRecording(true);
      es = buildDrawing(trial, file);
      if (es == Zcad::eOk) es = checkReferences(trial);
      if (es != Zcad::eOk) return es;
    }
    ResetDrawingContents(db);
    db.disableUndoRecording(true);
    es = buildDrawing(db, file);
  }
  db.disableUndoRecording(!recording);
  db.undoController().clear();
  return es;
}

}  // namespace

Zcad::ErrorStatus ReadDrawingBytes(ZcDbDatabase& db, const std::uint8_t* data, std::size_t size) {
  gReadMessage.clear();
  const Zcad::ErrorStatus es = readDrawingBytes(db, data, size);
  if (es == Zcad::eOk) gReadMessage.clear();
  return es;
}

const wchar_t* LastDrawingReadMessage() { return gReadMessage.c_str(); }

Zcad::ErrorStatus SaveDrawing(ZcDbDatabase& db, const wchar_t* path) {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  // The file is written as it is made: neither the body nor the file
  // exists whole in memory.
  AtomicFileWriter file;
  Zcad::ErrorStatus es = file.open(path);
  if (es != Zcad::eOk) return es;
  AtomicOut out(file);
  es = writeDrawing(db, out, DrawingPacking::kDeflate, nullptr);
  if (es == Zcad::eOk) es = file.commit();
  if (es != Zcad::eOk) return es;
  db.setFilename(path);
  return Zcad::eOk;
}

Zcad::ErrorStatus ReadDrawing(ZcDbDatabase& db, const wchar_t* path) {
  gReadMessage.clear();
  std::vector<std::uint8_t> bytes;
  Zcad::ErrorStatus es = ReadWholeFile(path, kMaxFileSize, bytes);
  if (es != Zcad::eOk) return es;
  es = ReadDrawingBytes(db, bytes.data(), bytes.size());
  if (es != Zcad::eOk) return es;
  db.setFilename(path);
  return Zcad::eOk;
}

}  // namespace kxp

Zcad::ErrorStatus ZcDbDatabase::saveAs(const wchar_t* fileName) {
  kxp::SendFileEvent(kxp::FileEvent::kBeginSave, this, fileName);
  const Zcad::ErrorStatus es = kxp::FileHeldAgainst(fileName, this, true) ? Zcad::eFileSharingViolation
                                                                           : kxp::SaveDrawing(*this, fileName);
  if (es == Zcad::eOk) kxp::SendFileEvent(kxp::FileEvent::kSaveComplete, this, fileName);
  else kxp::SendFileEvent(kxp::FileEvent::kAbortSave, this, fileName);
  return es;
}

Zcad::ErrorStatus ZcDbDatabase::readDwgFile(const wchar_t* fileName) {
  if (kxp::FileHeldAgainst(fileName, this, false)) return Zcad::eFileSharingViolation;
  return kxp::ReadDrawing(*this, fileName);
}
