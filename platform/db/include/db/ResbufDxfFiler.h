// A DXF filer over a list of group items in memory. Writing appends items;
// reading walks them. Ids are kept as ids (the DXF file code turns them into
// handle text and back). Reading an item past the end gives eEndOfFile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <db/AdsDefs.h>
#include <db/DxfFiler.h>

namespace kxp {

// One DXF group with its value; the kind follows the group code.
struct DxfItem {
  int code = 0;
  double d[3] = {0.0, 0.0, 0.0};
  std::int64_t i = 0;
  std::wstring s;
  std::vector<std::uint8_t> bytes;
  ZcDbObjectId id;

  bool operator==(const DxfItem& o) const;
};

class ResbufDxfFiler : public ZcDbDxfFiler {
public:
  explicit ResbufDxfFiler(ZcDb::FilerType type = ZcDb::kFileFiler, ZcDbDatabase* db = nullptr);
  ~ResbufDxfFiler() override;

  ZcDb::FilerType filerType() const override { return mType; }
  ZcDbDatabase* database() const override { return mpDb; }

  const std::vector<DxfItem>& items() const { return mItems; }
  std::vector<DxfItem>& items() { return mItems; }
  void setItems(std::vector<DxfItem> items) { mItems = std::move(items); mPos = 0; }
  void rewind() { mPos = 0; resetFilerStatus(); }
  std::size_t position() const { return mPos; }
  // The items as a resbuf chain (ids as ads names); the caller releases it.
  resbuf* toResbufChain() const;
  // Appends the items of a chain; eInvalidResBuf for a type without a kind.
  Zcad::ErrorStatus appendResbufChain(const resbuf* chain);

  Zcad::ErrorStatus readItem(resbuf* pItem) override;
  void pushBackItem() override;
  bool atEOF() override { return mPos >= mItems.size(); }
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const wchar_t* subClassName) override;

  Zcad::ErrorStatus writeItem(const resbuf& pItem) override;
  using ZcDbDxfFiler::writeItem;
  Zcad::ErrorStatus writeObjectId(ZcDb::DxfCode code, const ZcDbObjectId& id) override;
  Zcad::ErrorStatus writeInt8(ZcDb::DxfCode code, std::int8_t value) override;
  Zcad::ErrorStatus writeString(ZcDb::DxfCode code, const wchar_t* value) override;
  using ZcDbDxfFiler::writeString;
  Zcad::ErrorStatus writeBChunk(ZcDb::DxfCode code, const ads_binary& value) override;
  Zcad::ErrorStatus writeZcDbHandle(ZcDb::DxfCode code, const ZcDbHandle& value) override;
  Zcad::ErrorStatus writeInt64(ZcDb::DxfCode code, std::int64_t value) override;
  Zcad::ErrorStatus writeInt32(ZcDb::DxfCode code, std::int32_t value) override;
  Zcad::ErrorStatus writeInt16(ZcDb::DxfCode code, std::int16_t value) override;
  Zcad::ErrorStatus writeBoolean(ZcDb::DxfCode code, int value) override;
  Zcad::ErrorStatus writeBool(ZcDb::DxfCode code, bool value) override;
  Zcad::ErrorStatus writeDouble(ZcDb::DxfCode code, double value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writePoint2d(ZcDb::DxfCode code, const ZcGePoint2d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writePoint3d(ZcDb::DxfCode code, const ZcGePoint3d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeVector2d(ZcDb::DxfCode code, const ZcGeVector2d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeVector3d(ZcDb::DxfCode code, const ZcGeVector3d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeScale3d(ZcDb::DxfCode code, const ZcGeScale3d& value, int prec = kDfltPrec) override;

private:
  void releaseCurrent();
  Zcad::ErrorStatus push(DxfItem item);

  ZcDb::FilerType mType;
  ZcDbDatabase* mpDb;
  std::vector<DxfItem> mItems;
  std::size_t mPos = 0;
  std::size_t mLast = SIZE_MAX;
  // Buffers the last read item's string and binary data point into.
  std::wstring mCurString;
  std::vector<char> mCurBytes;
};

// Converts between DXF items and resbufs (ids as ads names).
Zcad::ErrorStatus DxfItemFromResbuf(const resbuf& rb, DxfItem& item);
resbuf* DxfItemToResbuf(const DxfItem& item);

}  // namespace kxp
