// A DWG filer over a byte buffer in memory. Used for copies, undo records,
// clones and the id translation of clones, and by the drawing-file reader to
// decode the bytes of one object.
//
// Object ids: written as the object's handle (UInt64, 0 for null). Filers of
// the in-session kinds (everything but kFileFiler) also write the serial
// number of the id's database (UInt32), so an id is found again in its own
// database even when the reading object lives in another one. A file filer
// resolves handles in its database() by lookup only: a handle that the
// database has no slot for reads as the null id (the drawing-file reader
// creates the slots of every object in the file before it reads them, so
// forward references resolve). An id translation map (setIdMapping) maps the
// ids read through a clone's id map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <db/DwgFiler.h>

class ZcDbIdMapping;

namespace kxp {

class MemoryDwgFiler : public ZcDbDwgFiler {
public:
  // Whether a reading filer copies its bytes or reads them where they are
  // (the caller keeps them alive and unchanged while the filer reads; a write
  // to such a filer first copies them).
  enum class Storage { kCopy, kView };

  explicit MemoryDwgFiler(ZcDb::FilerType type = ZcDb::kCopyFiler, ZcDbDatabase* db = nullptr);
  // A reading filer over bytes (a copy of them unless storage is kView).
  MemoryDwgFiler(const std::uint8_t* bytes, std::size_t size, ZcDb::FilerType type, ZcDbDatabase* db,
                 Storage storage = Storage::kCopy);

  ZcDb::FilerType filerType() const override { return mType; }
  void setFilerType(ZcDb::FilerType type) { mType = type; }
  ZcDbDatabase* database() const override { return mpDb; }
  void setDatabase(ZcDbDatabase* db) { mpDb = db; }
  // Ids read are looked up in the map; mapped ids give their clone. With
  // dropUnmapped, ids that are not in the map read as null (wblock clones:
  // a reference into the source drawing must not leak into the destination).
  void setIdMapping(const ZcDbIdMapping* map, bool dropUnmapped = false) {
    mpIdMap = map;
    mDropUnmapped = dropUnmapped;
  }
  // Ids of erased objects are written as null (a file that holds only the
  // live objects, such as DXF, must not name one it does not define).
  void setWritesErasedAsNull(bool on) { mErasedAsNull = on; }

  const std::vector<std::uint8_t>& buffer() const {
    own();
    return mBuf;
  }
  std::vector<std::uint8_t>& buffer() {
    own();
    return mBuf;
  }
  void setBuffer(std::vector<std::uint8_t> bytes) {
    mView = nullptr;
    mBuf = std::move(bytes);
    mPos = 0;
  }
  // The bytes (read in place for a view) and their count. Once the bytes
  // pass on (see below) the count is that of every byte written, and the
  // buffer holds none of them.
  const std::uint8_t* data() const { return mView != nullptr ? mView : mBuf.data(); }
  std::size_t size() const { return mPassing ? mCount : mView != nullptr ? mViewSize : mBuf.size(); }

  // Takes the bytes of a writing filer as they are written.
  class ByteSink {
  public:
    virtual void take(const std::uint8_t* bytes, std::size_t n) = 0;

  protected:
    ~ByteSink() = default;
  };
  // Bytes written from now on go to sink, in the order written, instead of
  // the buffer (an object of any size is then filed in bounded memory). A
  // write anywhere but at the end sets eFilerError. clear() ends it.
  void passTo(ByteSink* sink) {
    clear();
    mSink = sink;
    mPassing = true;
  }
  // A writing filer whose buffer would grow beyond limit bytes drops them
  // and from then on only counts the bytes written (size() and tell() as
  // if they were kept): a writer learns the size of a large object's data
  // without holding it. A setting: clear() keeps it.
  void setBufferLimit(std::size_t limit) { mLimit = limit; }
  // True once the buffer was dropped for the limit (until clear()).
  bool overLimit() const { return mPassing && mSink == nullptr; }
  // True while every byte written since clear() was appended at the end
  // (no write went back over earlier bytes): then passTo gives the same
  // bytes in the same order.
  bool appendedOnly() const { return mAppendedOnly; }
  // Room for bytes to be written without growing the buffer again.
  void reserve(std::size_t bytes) { mBuf.reserve(bytes); }
  // Back to the start for reading what was written, status cleared.
  void rewind() { mPos = 0; resetFilerStatus(); }
  // Empty (the ids written forgotten too), status cleared; the buffer keeps
  // its room.
  void clear() {
    mView = nullptr;
    mBuf.clear();
    mPos = 0;
    mSink = nullptr;
    mPassing = false;
    mAppendedOnly = true;
    mCount = 0;
    mOwned.clear();
    mHardPointers.clear();
    mHardRefs.clear();
    resetFilerStatus();
  }
  bool atEnd() const { return mPos >= size(); }
  // Ids written as hard or soft ownership, and as hard pointers, in the order
  // written (a clone follows them).
  const std::vector<ZcDbObjectId>& ownershipIdsWritten() const { return mOwned; }
  const std::vector<ZcDbObjectId>& hardPointerIdsWritten() const { return mHardPointers; }
  // Hard pointers and hard ownership ids, in the order written.
  const std::vector<ZcDbObjectId>& hardReferenceIdsWritten() const { return mHardRefs; }

  Zcad::ErrorStatus readHardOwnershipId(ZcDbHardOwnershipId* id) override;
  Zcad::ErrorStatus readSoftOwnershipId(ZcDbSoftOwnershipId* id) override;
  Zcad::ErrorStatus readHardPointerId(ZcDbHardPointerId* id) override;
  Zcad::ErrorStatus readSoftPointerId(ZcDbSoftPointerId* id) override;
  Zcad::ErrorStatus readInt8(std::int8_t* value) override;
  Zcad::ErrorStatus readUInt8(std::uint8_t* value) override;
  Zcad::ErrorStatus readInt16(std::int16_t* value) override;
  Zcad::ErrorStatus readUInt16(std::uint16_t* value) override;
  Zcad::ErrorStatus readInt32(std::int32_t* value) override;
  Zcad::ErrorStatus readUInt32(std::uint32_t* value) override;
  Zcad::ErrorStatus readInt64(std::int64_t* value) override;
  Zcad::ErrorStatus readUInt64(std::uint64_t* value) override;
  Zcad::ErrorStatus readBoolean(int* value) override;
  Zcad::ErrorStatus readBool(bool* value) override;
  Zcad::ErrorStatus readDouble(double* value) override;
  Zcad::ErrorStatus readPoint2d(ZcGePoint2d* value) override;
  Zcad::ErrorStatus readPoint3d(ZcGePoint3d* value) override;
  Zcad::ErrorStatus readVector2d(ZcGeVector2d* value) override;
  Zcad::ErrorStatus readVector3d(ZcGeVector3d* value) override;
  Zcad::ErrorStatus readScale3d(ZcGeScale3d* value) override;
  Zcad::ErrorStatus readString(wchar_t** value) override;
  Zcad::ErrorStatus readString(CString& value) override;
  Zcad::ErrorStatus readBytes(void* buffer, std::uint64_t count) override;
  Zcad::ErrorStatus readBinaryChunk(ads_binary* value) override;
  Zcad::ErrorStatus readZcDbHandle(ZcDbHandle* value) override;
  Zcad::ErrorStatus readAddress(void** value) override;

  Zcad::ErrorStatus writeHardOwnershipId(const ZcDbHardOwnershipId& id) override;
  Zcad::ErrorStatus writeSoftOwnershipId(const ZcDbSoftOwnershipId& id) override;
  Zcad::ErrorStatus writeHardPointerId(const ZcDbHardPointerId& id) override;
  Zcad::ErrorStatus writeSoftPointerId(const ZcDbSoftPointerId& id) override;
  Zcad::ErrorStatus writeInt8(std::int8_t value) override;
  Zcad::ErrorStatus writeUInt8(std::uint8_t value) override;
  Zcad::ErrorStatus writeInt16(std::int16_t value) override;
  Zcad::ErrorStatus writeUInt16(std::uint16_t value) override;
  Zcad::ErrorStatus writeInt32(std::int32_t value) override;
  Zcad::ErrorStatus writeUInt32(std::uint32_t value) override;
  Zcad::ErrorStatus writeInt64(std::int64_t value) override;
  Zcad::ErrorStatus writeUInt64(std::uint64_t value) override;
  Zcad::ErrorStatus writeBoolean(int value) override;
  Zcad::ErrorStatus writeBool(bool value) override;
  Zcad::ErrorStatus writeDouble(double value) override;
  Zcad::ErrorStatus writePoint2d(const ZcGePoint2d& value) override;
  Zcad::ErrorStatus writePoint3d(const ZcGePoint3d& value) override;
  Zcad::ErrorStatus writeVector2d(const ZcGeVector2d& value) override;
  Zcad::ErrorStatus writeVector3d(const ZcGeVector3d& value) override;
  Zcad::ErrorStatus writeScale3d(const ZcGeScale3d& value) override;
  Zcad::ErrorStatus writeString(const wchar_t* value) override;
  Zcad::ErrorStatus writeString(const CString& value) override;
  Zcad::ErrorStatus writeBytes(const void* buffer, std::uint64_t count) override;
  Zcad::ErrorStatus writeBinaryChunk(const ads_binary& value) override;
  Zcad::ErrorStatus writeZcDbHandle(const ZcDbHandle& value) override;
  Zcad::ErrorStatus writeAddress(const void* value) override;

  std::int64_t tell() const override { return static_cast<std::int64_t>(mPos); }
  Zcad::ErrorStatus seek(std::int64_t offset, int method) override;

private:
  // A view becomes a copy of its bytes (before a write, or when the buffer
  // is asked for).
  void own() const {
    if (mView != nullptr) copyView();
  }
  void copyView() const;
  bool take(void* out, std::size_t n);
  void put(const void* in, std::size_t n);
  // put() once the bytes no longer go to the buffer.
  void passOn(const void* in, std::size_t n);
  Zcad::ErrorStatus readId(ZcDbObjectId& id);
  Zcad::ErrorStatus writeId(const ZcDbObjectId& id);
  Zcad::ErrorStatus readUtf16(std::wstring& out);
  bool inSession() const { return mType != ZcDb::kFileFiler; }

  ZcDb::FilerType mType;
  ZcDbDatabase* mpDb;
  const ZcDbIdMapping* mpIdMap = nullptr;
  bool mDropUnmapped = false;
  bool mErasedAsNull = false;
  mutable std::vector<std::uint8_t> mBuf;
  mutable const std::uint8_t* mView = nullptr;
  std::size_t mViewSize = 0;
  std::size_t mPos = 0;
  // Bytes written pass to mSink (or, without one, are only counted, past
  // mLimit) instead of the buffer; mCount of them so far.
  ByteSink* mSink = nullptr;
  bool mPassing = false;
  bool mAppendedOnly = true;
  std::size_t mLimit = static_cast<std::size_t>(-1);
  std::size_t mCount = 0;
  std::vector<ZcDbObjectId> mOwned;
  std::vector<ZcDbObjectId> mHardPointers;
  std::vector<ZcDbObjectId> mHardRefs;
};

}  // namespace kxp
