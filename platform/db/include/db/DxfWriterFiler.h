// The ASCII DXF writer: a ZcDbDxfFiler that turns the groups objects write
// into DXF text (UTF-8, one group = a code line and a value line, LF line
// ends).
//
// Values: group codes right-aligned in three columns as the host writes
// them; doubles with the shortest text that reads back to the same value
// (std::to_chars), or with the given number of significant digits when a
// precision below 16 is asked for; ids as the hexadecimal handle of the
// object ("0" for the null id); binary data as upper-case hexadecimal.
// Control characters inside texts are written in caret form ("^J" for a line
// feed, "^ " for the caret itself) so a text never breaks the line
// structure; the DXF reader turns them back.
//
// Points go out as three groups (code, code + 10, code + 20), 2D points and
// vectors as two.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <db/DxfFiler.h>

namespace kxp {

class DxfWriterFiler : public ZcDbDxfFiler {
public:
  explicit DxfWriterFiler(ZcDbDatabase* db = nullptr, int precision = kMaxPrec);
  ~DxfWriterFiler() override;

  ZcDb::FilerType filerType() const override { return ZcDb::kFileFiler; }
  ZcDbDatabase* database() const override { return mpDb; }

  // The text written so far.
  std::string_view text() const { return std::string_view(mOut.data(), mUsed); }
  std::string takeText() {
    mOut.resize(mUsed);
    mUsed = 0;
    return std::move(mOut);
  }
  // Room for the text to come, and forgetting the text written so far (a
  // writer that hands the text on in pieces, keeping the room).
  void reserveText(std::size_t bytes) {
    if (mOut.size() < bytes) mOut.resize(bytes);
  }
  void clearText() { mUsed = 0; }

  // Hands the text on in pieces: once pieceBytes are written, the text goes
  // to the sink before the next group starts, so that a record of any size
  // is held a piece at a time. A sink's failure becomes the filer's status
  // (the text after it is dropped). A null sink keeps the whole text.
  using TextSink = std::function<Zcad::ErrorStatus(std::string_view)>;
  void setTextSink(TextSink sink, std::size_t pieceBytes) {
    mSink = std::move(sink);
    mPieceBytes = pieceBytes;
  }

  // Groups that go after an entity's "AcDbEntity" groups: write is called
  // once, before the next subclass marker (group 100) that follows the
  // "AcDbEntity" marker, or by endEntityGroups when no marker follows it.
  // Nothing is written for a record without that marker.
  void setEntityGroups(std::function<void()> write) {
    mEntityGroups = std::move(write);
    mInEntity = false;
  }
  // Ends the record: the groups still due are written when the record had
  // the marker and `written` is true, and forgotten either way.
  void endEntityGroups(bool written);

  // One group with its value text as given (UTF-8; control characters are
  // escaped as for every text).
  void writeRaw(int code, std::string_view utf8Value);
  void writeRaw(int code, const wchar_t* value);

  // Group 5 (an object's handle) goes out under this code instead: 105 for
  // dimension-style records, as DXF wants them. 5 is the default.
  void setHandleCode(int code) { mHandleCode = code; }

  // The CLASSES ids (500 + index) of classes by registered name, for proxies.
  void setClassIds(std::map<std::wstring, int> ids) { mClassIds = std::move(ids); }
  int classId(const wchar_t* className) const;

  // Text of a double: shortest round-trip form for significantDigits >= 16
  // (or <= 0), else that many significant digits; always with a decimal
  // point or an exponent ("1.0", "2.5e-07").
  static std::string formatDouble(double value, int significantDigits = kMaxPrec);

  // --- reading is not supported ---
  Zcad::ErrorStatus readItem(resbuf* pItem) override;
  void pushBackItem() override {}
  bool atEOF() override { return true; }
  bool atEndOfObject() override { return true; }
  bool atExtendedData() override { return false; }
  bool atSubclassData(const wchar_t*) override { return false; }

  // --- writing ---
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
  Zcad::ErrorStatus writeUInt32(ZcDb::DxfCode code, std::uint32_t value) override;
  Zcad::ErrorStatus writeUInt16(ZcDb::DxfCode code, std::uint16_t value) override;
  Zcad::ErrorStatus writeUInt8(ZcDb::DxfCode code, std::uint8_t value) override;
  Zcad::ErrorStatus writeBoolean(ZcDb::DxfCode code, int value) override;
  Zcad::ErrorStatus writeBool(ZcDb::DxfCode code, bool value) override;
  Zcad::ErrorStatus writeDouble(ZcDb::DxfCode code, double value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writePoint2d(ZcDb::DxfCode code, const ZcGePoint2d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writePoint3d(ZcDb::DxfCode code, const ZcGePoint3d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeVector2d(ZcDb::DxfCode code, const ZcGeVector2d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeVector3d(ZcDb::DxfCode code, const ZcGeVector3d& value, int prec = kDfltPrec) override;
  Zcad::ErrorStatus writeScale3d(ZcDb::DxfCode code, const ZcGeScale3d& value, int prec = kDfltPrec) override;

private:
  // The text is written straight into mOut, whose first mUsed bytes are
  // the text: room() makes space for n more bytes and gives where they go,
  // used() takes the bytes up to end as written.
  char* room(std::size_t n) {
    if (mOut.size() - mUsed < n) grow(n);
    return mOut.data() + mUsed;
  }
  void used(const char* end) { mUsed = static_cast<std::size_t>(end - mOut.data()); }
  void grow(std::size_t n);
  // A group starts: the text so far goes to the sink when a piece is full.
  void startGroup() {
    if (mSink && mUsed >= mPieceBytes) handOn();
  }
  void handOn();
  // Group 100 with this value is about to be written.
  void subclassMarker(bool entity);
  void append(const char* p, std::size_t n) { used(static_cast<char*>(std::memcpy(room(n), p, n)) + n); }

  void code(int c);
  void value(std::string_view v);
  void escapedText(const wchar_t* text);
  void number(std::int64_t v);
  void real(int c, double v, int prec);
  Zcad::ErrorStatus coordinates(int c, const double* v, int n, int prec);

  ZcDbDatabase* mpDb;
  std::string mOut;
  std::size_t mUsed = 0;
  int mHandleCode = 5;
  std::map<std::wstring, int> mClassIds;
  TextSink mSink;
  std::size_t mPieceBytes = 0;
  std::function<void()> mEntityGroups;
  bool mInEntity = false;
};

}  // namespace kxp
