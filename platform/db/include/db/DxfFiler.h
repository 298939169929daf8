// The DXF filer objects file their groups through (dxfOutFields /
// dxfInFields). Writing: writeItem(group code, value) and the typed
// write... functions; a subclass marker is writeItem(ZcDb::kDxfSubclass,
// L"AcDbXxx"). Reading: readItem / readResBuf deliver the next group as a
// resbuf, pushBackItem makes the last item the next one again,
// atSubclassData(name) consumes the marker of that subclass when it is next.
//
// Concrete filers: kxp::ResbufDxfFiler (an item list in memory) and the DXF
// file writer and reader.
#pragma once

#include <cstdarg>
#include <cstdint>

#include <db/DbEnums.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcRxObject.h>

class ZcGePoint2d;
class ZcGePoint3d;
class ZcGeVector2d;
class ZcGeVector3d;
class ZcGeScale3d;
class ZcDbDatabase;
struct resbuf;
struct ads_binary;

class ZcDbDxfFiler : public ZcRxObject {
public:
  enum { kDfltPrec = -1, kMaxPrec = 16 };

  ~ZcDbDxfFiler() override = default;

  virtual ZcDb::FilerType filerType() const = 0;
  virtual ZcDbDatabase* database() const = 0;
  virtual Zcad::ErrorStatus filerStatus() const { return mStatus; }
  virtual void resetFilerStatus() { mStatus = Zcad::eOk; mMessage.Empty(); }
  // Records an error with a message (wide-printf format); returns status.
  Zcad::ErrorStatus setError(Zcad::ErrorStatus status, const wchar_t* format, ...);
  Zcad::ErrorStatus setError(const wchar_t* format, ...);
  virtual const wchar_t* errorMessage() const { return mMessage.GetString(); }
  virtual Zcad::ErrorStatus dwgVersion(ZcDb::ZcDbDwgVersion& ver, ZcDb::MaintenanceReleaseVersion& maint) const {
    ver = ZcDb::kDHL_CURRENT;
    maint = ZcDb::kMReleaseCurrent;
    return Zcad::eOk;
  }

  // Significant digits of doubles written with kDfltPrec (16 by default:
  // shortest round-trip text).
  virtual int precision() const { return mPrecision; }
  virtual void setPrecision(int prec) { mPrecision = (prec < 1 || prec > kMaxPrec) ? kMaxPrec : prec; }

  // --- reading ---
  // The next item; eEndOfFile at the end of the data (the item is then
  // restype kDxfEnd). Strings and binary data of the item belong to the
  // filer until the next read: copy what you keep.
  virtual Zcad::ErrorStatus readItem(resbuf* pItem) = 0;
  Zcad::ErrorStatus readResBuf(resbuf* pRb) { return readItem(pRb); }
  // The last item read is delivered again by the next readItem.
  virtual void pushBackItem() = 0;
  virtual bool atEOF() = 0;
  // The next item starts another object (group 0) or the data ends.
  virtual bool atEndOfObject() = 0;
  // The next item starts extended data (1001 or the -3 sentinel).
  virtual bool atExtendedData() = 0;
  // When the next item is (100, subClassName) it is consumed and true comes
  // back; otherwise nothing is consumed.
  virtual bool atSubclassData(const wchar_t* subClassName) = 0;
  virtual bool atEmbeddedObjectStart() { return false; }

  // --- writing ---
  virtual Zcad::ErrorStatus writeItem(const resbuf& pItem) = 0;
  virtual Zcad::ErrorStatus writeObjectId(ZcDb::DxfCode code, const ZcDbObjectId& id) = 0;
  virtual Zcad::ErrorStatus writeInt8(ZcDb::DxfCode code, std::int8_t value) = 0;
  virtual Zcad::ErrorStatus writeString(ZcDb::DxfCode code, const wchar_t* value) = 0;
  Zcad::ErrorStatus writeString(ZcDb::DxfCode code, const CString& value) { return writeString(code, value.GetString()); }
  virtual Zcad::ErrorStatus writeBChunk(ZcDb::DxfCode code, const ads_binary& value) = 0;
  virtual Zcad::ErrorStatus writeZcDbHandle(ZcDb::DxfCode code, const ZcDbHandle& value) = 0;
  virtual Zcad::ErrorStatus writeInt64(ZcDb::DxfCode code, std::int64_t value) = 0;
  virtual Zcad::ErrorStatus writeInt32(ZcDb::DxfCode code, std::int32_t value) = 0;
  virtual Zcad::ErrorStatus writeInt16(ZcDb::DxfCode code, std::int16_t value) = 0;
  virtual Zcad::ErrorStatus writeUInt32(ZcDb::DxfCode code, std::uint32_t value) { return writeInt32(code, static_cast<std::int32_t>(value)); }
  virtual Zcad::ErrorStatus writeUInt16(ZcDb::DxfCode code, std::uint16_t value) { return writeInt16(code, static_cast<std::int16_t>(value)); }
  virtual Zcad::ErrorStatus writeUInt8(ZcDb::DxfCode code, std::uint8_t value) { return writeInt8(code, static_cast<std::int8_t>(value)); }
  virtual Zcad::ErrorStatus writeBoolean(ZcDb::DxfCode code, int value) = 0;
  virtual Zcad::ErrorStatus writeBool(ZcDb::DxfCode code, bool value) = 0;
  virtual Zcad::ErrorStatus writeDouble(ZcDb::DxfCode code, double value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writePoint2d(ZcDb::DxfCode code, const ZcGePoint2d& value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writePoint3d(ZcDb::DxfCode code, const ZcGePoint3d& value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writeVector2d(ZcDb::DxfCode code, const ZcGeVector2d& value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writeVector3d(ZcDb::DxfCode code, const ZcGeVector3d& value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writeScale3d(ZcDb::DxfCode code, const ZcGeScale3d& value, int prec = kDfltPrec) = 0;
  virtual Zcad::ErrorStatus writeXDataStart() { return Zcad::eOk; }

  // writeItem overloads, typed by the value.
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const wchar_t* value) { return writeString(code, value); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const CString& value) { return writeString(code, value.GetString()); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcDbObjectId& id) { return writeObjectId(code, id); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcDbHandle& h) { return writeZcDbHandle(code, h); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ads_binary& b) { return writeBChunk(code, b); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::int8_t v) { return writeInt8(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::uint8_t v) { return writeUInt8(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::int16_t v) { return writeInt16(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::uint16_t v) { return writeUInt16(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::int32_t v) { return writeInt32(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::uint32_t v) { return writeUInt32(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, std::int64_t v) { return writeInt64(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, bool v) { return writeBool(code, v); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, double v, int prec = kDfltPrec) { return writeDouble(code, v, prec); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcGePoint2d& v, int prec = kDfltPrec) { return writePoint2d(code, v, prec); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcGePoint3d& v, int prec = kDfltPrec) { return writePoint3d(code, v, prec); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcGeVector2d& v, int prec = kDfltPrec) { return writeVector2d(code, v, prec); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcGeVector3d& v, int prec = kDfltPrec) { return writeVector3d(code, v, prec); }
  Zcad::ErrorStatus writeItem(ZcDb::DxfCode code, const ZcGeScale3d& v, int prec = kDfltPrec) { return writeScale3d(code, v, prec); }
  // Group codes given as int (the modules write "writeItem(70, version)").
  Zcad::ErrorStatus writeItem(int code, const wchar_t* value) { return writeString(static_cast<ZcDb::DxfCode>(code), value); }
  Zcad::ErrorStatus writeItem(int code, std::int16_t v) { return writeInt16(static_cast<ZcDb::DxfCode>(code), v); }
  Zcad::ErrorStatus writeItem(int code, std::int32_t v) { return writeInt32(static_cast<ZcDb::DxfCode>(code), v); }
  Zcad::ErrorStatus writeItem(int code, double v, int prec = kDfltPrec) { return writeDouble(static_cast<ZcDb::DxfCode>(code), v, prec); }

protected:
  ZcDbDxfFiler() = default;
  Zcad::ErrorStatus mStatus = Zcad::eOk;
  CString mMessage;
  int mPrecision = kMaxPrec;
};
