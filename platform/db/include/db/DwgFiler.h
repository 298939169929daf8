// The binary filer every database object files itself through (dwgOutFields /
// dwgInFields). Concrete filers: kxp::MemoryDwgFiler (memory buffer: copies,
// undo, clones) and the drawing-file writer and reader.
//
// Kinds of values and their byte forms in the platform's filers:
//   Int8/UInt8 1 byte, Int16/UInt16 2, Int32/UInt32 4, Int64/UInt64 8 (all
//   little-endian); Boolean is the host's 32-bit boolean (4 bytes), Bool a
//   one-byte bool; Double 8 bytes IEEE; points, vectors and scales their
//   doubles in order; String a UInt32 count of UTF-16 code units then the
//   UTF-16LE units; Bytes raw; BinaryChunk a UInt32 length then the bytes;
//   Handle a UInt64; object ids as the handle of the object (see the filer).
//
// Reading never trusts what it reads: a read past the end or a value that
// cannot be right (a length beyond what remains) sets the filer's status and
// yields zero values; once a filer has failed every further read yields zero
// values. The status is sticky until resetFilerStatus().
#pragma once

#include <cstdint>

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcRxObject.h>

class CString;
class ZcGePoint2d;
class ZcGePoint3d;
class ZcGeVector2d;
class ZcGeVector3d;
class ZcGeScale3d;
struct ads_binary;

class ZcDbDwgFiler : public ZcRxObject {
public:
  ~ZcDbDwgFiler() override = default;

  virtual Zcad::ErrorStatus filerStatus() const { return mStatus; }
  virtual ZcDb::FilerType filerType() const = 0;
  // Records an error; the first error stays until resetFilerStatus().
  virtual void setFilerStatus(Zcad::ErrorStatus status) {
    if (mStatus == Zcad::eOk) mStatus = status;
  }
  void setError(Zcad::ErrorStatus status) { setFilerStatus(status); }
  virtual void resetFilerStatus() { mStatus = Zcad::eOk; }

  virtual Zcad::ErrorStatus dwgVersion(ZcDb::ZcDbDwgVersion& ver, ZcDb::MaintenanceReleaseVersion& maintVer) const {
    ver = ZcDb::kDHL_CURRENT;
    maintVer = ZcDb::kMReleaseCurrent;
    return Zcad::eOk;
  }
  // The database ids are resolved in (may be null).
  virtual ZcDbDatabase* database() const { return nullptr; }

  // --- reading ---
  virtual Zcad::ErrorStatus readHardOwnershipId(ZcDbHardOwnershipId* id) = 0;
  virtual Zcad::ErrorStatus readSoftOwnershipId(ZcDbSoftOwnershipId* id) = 0;
  virtual Zcad::ErrorStatus readHardPointerId(ZcDbHardPointerId* id) = 0;
  virtual Zcad::ErrorStatus readSoftPointerId(ZcDbSoftPointerId* id) = 0;
  virtual Zcad::ErrorStatus readInt8(std::int8_t* value) = 0;
  virtual Zcad::ErrorStatus readUInt8(std::uint8_t* value) = 0;
  virtual Zcad::ErrorStatus readInt16(std::int16_t* value) = 0;
  virtual Zcad::ErrorStatus readUInt16(std::uint16_t* value) = 0;
  virtual Zcad::ErrorStatus readInt32(std::int32_t* value) = 0;
  virtual Zcad::ErrorStatus readUInt32(std::uint32_t* value) = 0;
  virtual Zcad::ErrorStatus readInt64(std::int64_t* value) = 0;
  virtual Zcad::ErrorStatus readUInt64(std::uint64_t* value) = 0;
  virtual Zcad::ErrorStatus readBoolean(int* value) = 0;
  virtual Zcad::ErrorStatus readBool(bool* value) = 0;
  virtual Zcad::ErrorStatus readDouble(double* value) = 0;
  virtual Zcad::ErrorStatus readPoint2d(ZcGePoint2d* value) = 0;
  virtual Zcad::ErrorStatus readPoint3d(ZcGePoint3d* value) = 0;
  virtual Zcad::ErrorStatus readVector2d(ZcGeVector2d* value) = 0;
  virtual Zcad::ErrorStatus readVector3d(ZcGeVector3d* value) = 0;
  virtual Zcad::ErrorStatus readScale3d(ZcGeScale3d* value) = 0;
  // A new text buffer (new[]; free with zcutDelString or delete[]); an empty
  // text on failure.
  virtual Zcad::ErrorStatus readString(wchar_t** value) = 0;
  virtual Zcad::ErrorStatus readString(CString& value) = 0;
  virtual Zcad::ErrorStatus readBytes(void* buffer, std::uint64_t count) = 0;
  // buf allocated with new char[]; at most 32767 bytes (the ads limit).
  virtual Zcad::ErrorStatus readBinaryChunk(ads_binary* value) = 0;
  Zcad::ErrorStatus readBChunk(ads_binary* value) { return readBinaryChunk(value); }
  virtual Zcad::ErrorStatus readZcDbHandle(ZcDbHandle* value) = 0;
  Zcad::ErrorStatus readHandle(ZcDbHandle* value) { return readZcDbHandle(value); }
  // In-memory filers only; a file filer gives null.
  virtual Zcad::ErrorStatus readAddress(void** value) = 0;

  // --- writing ---
  virtual Zcad::ErrorStatus writeHardOwnershipId(const ZcDbHardOwnershipId& id) = 0;
  virtual Zcad::ErrorStatus writeSoftOwnershipId(const ZcDbSoftOwnershipId& id) = 0;
  virtual Zcad::ErrorStatus writeHardPointerId(const ZcDbHardPointerId& id) = 0;
  virtual Zcad::ErrorStatus writeSoftPointerId(const ZcDbSoftPointerId& id) = 0;
  virtual Zcad::ErrorStatus writeInt8(std::int8_t value) = 0;
  virtual Zcad::ErrorStatus writeUInt8(std::uint8_t value) = 0;
  virtual Zcad::ErrorStatus writeInt16(std::int16_t value) = 0;
  virtual Zcad::ErrorStatus writeUInt16(std::uint16_t value) = 0;
  virtual Zcad::ErrorStatus writeInt32(std::int32_t value) = 0;
  virtual Zcad::ErrorStatus writeUInt32(std::uint32_t value) = 0;
  virtual Zcad::ErrorStatus writeInt64(std::int64_t value) = 0;
  virtual Zcad::ErrorStatus writeUInt64(std::uint64_t value) = 0;
  virtual Zcad::ErrorStatus writeBoolean(int value) = 0;
  virtual Zcad::ErrorStatus writeBool(bool value) = 0;
  virtual Zcad::ErrorStatus writeDouble(double value) = 0;
  virtual Zcad::ErrorStatus writePoint2d(const ZcGePoint2d& value) = 0;
  virtual Zcad::ErrorStatus writePoint3d(const ZcGePoint3d& value) = 0;
  virtual Zcad::ErrorStatus writeVector2d(const ZcGeVector2d& value) = 0;
  virtual Zcad::ErrorStatus writeVector3d(const ZcGeVector3d& value) = 0;
  virtual Zcad::ErrorStatus writeScale3d(const ZcGeScale3d& value) = 0;
  // Null is written as the empty text.
  virtual Zcad::ErrorStatus writeString(const wchar_t* value) = 0;
  virtual Zcad::ErrorStatus writeString(const CString& value) = 0;
  virtual Zcad::ErrorStatus writeBytes(const void* buffer, std::uint64_t count) = 0;
  virtual Zcad::ErrorStatus writeBinaryChunk(const ads_binary& value) = 0;
  Zcad::ErrorStatus writeBChunk(const ads_binary& value) { return writeBinaryChunk(value); }
  virtual Zcad::ErrorStatus writeZcDbHandle(const ZcDbHandle& value) = 0;
  Zcad::ErrorStatus writeHandle(const ZcDbHandle& value) { return writeZcDbHandle(value); }
  virtual Zcad::ErrorStatus writeAddress(const void* value) = 0;

  // Position in the stream (bytes) and moving it: method 0 from the start,
  // 1 from the current position, 2 from the end.
  virtual std::int64_t tell() const = 0;
  virtual Zcad::ErrorStatus seek(std::int64_t offset, int method) = 0;

  // Platform extension: an object may file differently for undo and copy.
  bool isUndoFiler() const { return filerType() == ZcDb::kUndoFiler; }

protected:
  ZcDbDwgFiler() = default;

  Zcad::ErrorStatus mStatus = Zcad::eOk;
};
