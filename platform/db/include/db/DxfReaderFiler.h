// The DXF reader: splits DXF text into groups and serves them, one
// object at a time, as a ZcDbDxfFiler to the objects' dxfIn.
//
// parse() checks the line structure only: every group is a code line (an
// integer from 0 to 1071, blanks around it allowed) and a value line.
// Values are checked when an item is read: readItem turns the value into the
// kind its group code carries (ZcDb value kinds, see kxp::resbufKind) and
// fails with eBadDxfSequence (and a message naming the line) for a value
// that is not of that kind or out of its range. Coordinates are gathered into
// one point item (code, code + 10, code + 20). Handles of id groups (320-369,
// 390-399, 480, 481) become the ids of the filer's database (looked up only;
// a handle the database has no slot for reads as the null id); ids are
// delivered as ads names. Groups of codes without a value kind are skipped.
//
// Texts: UTF-8 (files of version AC1021 and later); older files, and values
// that are not valid UTF-8, are read in code page 1252 with "\U+XXXX"
// escapes. Caret forms of control characters ("^J", "^ ") are turned back.
// A read range limits the filer to the groups of one object.
//
// Binary DXF is taken as the text DXF of its groups (each value written as
// the text form writes it), so every object reads the same from either.
#pragma once

#include <algorithm>
#include <new>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <db/DxfFiler.h>
#include <db/Handle.h>
#include <db/ObjectId.h>

// The small steps of the group walk, inlined in every build (a build with
// little optimisation otherwise calls them once per group or more).
#define KX_DXF_HOT [[gnu::always_inline]] inline

namespace kxp {

// Eight bytes a group: a large text has tens of millions of them.
struct DxfGroup {
  // A value of kLongValue characters or more keeps that mark as its length
  // (the line end tells the rest).
  static constexpr std::uint16_t kLongValue = 0xFFFF;
  std::uint32_t offset = 0;  // the value line in the text
  std::uint16_t code = 0;    // 0 to 1071
  std::uint16_t length = 0;
};

// The start of a record (a group 0) in a text: the group's index and its
// code line.
struct DxfRecordStart {
  std::uint32_t index = 0;
  std::uint32_t offset = 0;
};

// Memory for the block arrays below: from a few megabytes on mapped in huge
// pages (pages never written cost nothing); null when there is none.
void* AllocateDxfBlock(std::size_t bytes, bool& mapped);
void FreeDxfBlock(void* p, std::size_t bytes, bool mapped);

// Items of a text in one block of memory that grows by doubling; a large
// block may be reserved for the most items a text can hold without counting
// them first.
template <class T>
class DxfBlockArray {
public:
  DxfBlockArray() = default;
  ~DxfBlockArray() { release(); }
  DxfBlockArray(const DxfBlockArray&) = delete;
  DxfBlockArray& operator=(const DxfBlockArray&) = delete;

  // Room for n items in all; false when there is no memory for them.
  bool reserve(std::size_t n) {
    if (n <= mCapacity) return true;
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) return false;
    bool mapped = false;
    T* data = static_cast<T*>(AllocateDxfBlock(n * sizeof(T), mapped));
    if (data == nullptr) return false;
    for (std::size_t i = 0; i < mSize; ++i) data[i] = mData[i];
    const std::size_t size = mSize;
    release();
    mData = data;
    mSize = size;
    mCapacity = n;
    mMapped = mapped;
    return true;
  }
  KX_DXF_HOT void push_back(const T& item) {
    if (mSize == mCapacity && !reserve(mCapacity < 16 ? 16 : mCapacity * 2)) throw std::bad_alloc();
    mData[mSize++] = item;
  }
  void clear() { mSize = 0; }
  // Makes the array hold n items (those past the old size left as they
  // are, for the caller to write) and gives the first; std::bad_alloc when
  // there is no memory for them.
  T* setSize(std::size_t n) {
    if (n > mCapacity && !reserve(std::max(n, 2 * mCapacity)) && !reserve(n)) throw std::bad_alloc();
    mSize = n;
    return mData;
  }
  void release() {
    if (mData != nullptr) FreeDxfBlock(mData, mCapacity * sizeof(T), mMapped);
    mData = nullptr;
    mSize = mCapacity = 0;
    mMapped = false;
  }
  KX_DXF_HOT std::size_t size() const { return mSize; }
  KX_DXF_HOT bool empty() const { return mSize == 0; }
  KX_DXF_HOT T& operator[](std::size_t i) { return mData[i]; }
  KX_DXF_HOT const T& operator[](std::size_t i) const { return mData[i]; }
  T* begin() { return mData; }
  T* end() { return mData + mSize; }
  const T* begin() const { return mData; }
  const T* end() const { return mData + mSize; }

private:
  T* mData = nullptr;
  std::size_t mSize = 0;
  std::size_t mCapacity = 0;
  bool mMapped = false;
};

class DxfReaderFiler : public ZcDbDxfFiler {
public:
  // The largest text parse() accepts.
  static constexpr std::size_t kMaxTextSize = std::size_t(1) << 30;

  explicit DxfReaderFiler(ZcDbDatabase* db = nullptr);
  ~DxfReaderFiler() override;

  ZcDb::FilerType filerType() const override { return ZcDb::kFileFiler; }
  ZcDbDatabase* database() const override { return mpDb; }
  void setDatabase(ZcDbDatabase* db) { mpDb = db; }

  // Splits text (kept by the filer) into groups, up to the group "0 EOF"
  // (what follows it is not read); the read range becomes the whole text.
  // eInvalidDxfCode for a code line that is not a group code,
  // eBadDxfSequence for a code line without its value line, eFileTooLarge
  // above kMaxTextSize. Binary DXF (bytes that start with its sentinel) is
  // read as the text it stands for (see DxfBinary.h): a value the bytes end
  // inside of or a text without its NUL give eBadDxfSequence, a group code
  // without a value kind eInvalidDxfCode, a damaged sentinel eInvalidInput.
  Zcad::ErrorStatus parse(std::string text);
  // The same over text the caller keeps unchanged while the filer reads.
  Zcad::ErrorStatus parseView(std::string_view text);

  // The number of groups of the text and of its records (groups 0).
  std::size_t groupCount() const { return mGroupCount; }
  std::size_t recordCount() const { return mRecordCount; }
  // Whether any group is a subclass marker (100).
  bool hasSubclassMarkers() const { return mHasMarkers; }
  // Whether text other than blank lines follows the group "0 EOF".
  bool textAfterEof() const { return mTextAfterEof; }

  // The groups are not kept all at once: the filer keeps the records of a
  // window (whole records, split again from the text when asked for) and
  // the start of every record. A group is valid until a group outside the
  // window is asked for.
  KX_DXF_HOT const DxfGroup& group(std::size_t index) const {
    ensureWindow(index, index + 1);
    return mGroups[index - mWinBegin];
  }
  KX_DXF_HOT int code(std::size_t index) const { return group(index).code; }
  // Makes the window hold groups [begin, end) (with end at most
  // groupCount()).
  KX_DXF_HOT void ensureWindow(std::size_t begin, std::size_t end) const {
    if (begin < mWinBegin || end > mWinBegin + mGroups.size()) loadWindow(begin, end);
  }
  // The index of the first record start (a group 0) after group index, or
  // groupCount() when none follows: the end of the record that holds it,
  // told without splitting groups.
  std::size_t nextRecordStart(std::size_t index) const;
  // Called with the range of every window loaded (before any of its groups
  // is read): the file reader puts the groups of a record in another order
  // there (common groups that other programs write out of place). The
  // window is dropped, so the next group asked for loads it again.
  using WindowHook = void (*)(void* context, std::size_t begin, std::size_t end);
  void setWindowHook(WindowHook hook, void* context) {
    mHook = hook;
    mHookContext = context;
    mGroups.clear();
    mWinBegin = 0;
  }
  // A group of the window, to be changed by the hook or the file reader (a
  // dimension style's handle comes as 105). Changes last while the window
  // holds the group.
  DxfGroup& windowGroup(std::size_t index) {
    ensureWindow(index, index + 1);
    return mGroups[index - mWinBegin];
  }
  void setGroupCode(std::size_t index, int code) { windowGroup(index).code = static_cast<std::uint16_t>(code); }
  KX_DXF_HOT std::string_view rawValue(const DxfGroup& g) const {
    return g.length != DxfGroup::kLongValue ? mText.substr(g.offset, g.length) : longValue(g);
  }
  // The line number of the group's code line, from 1 (counted when asked:
  // messages only; from the last group asked for, so a message per record
  // costs the distance between them, not the text before it).
  std::uint32_t lineOf(const DxfGroup& g) const;
  // Where a group stands, for messages: "line N" (its code line, or with
  // valueLine its value line) in a text, "byte N" (where the group starts)
  // in binary DXF.
  std::wstring placeOf(const DxfGroup& g, bool valueLine = false) const;
  std::wstring placeOfGroup(std::size_t index) const { return placeOf(group(index)); }
  // The width of the group codes of binary DXF (1 or 2), 0 for a text.
  int binaryCodeBytes() const { return mBinaryCodeBytes; }
  std::string_view rawValue(std::size_t index) const { return rawValue(group(index)); }
  std::uint32_t lineOfGroup(std::size_t index) const { return lineOf(group(index)); }
  // The value as text (encoding and caret forms decoded).
  std::wstring text(const DxfGroup& g) const;
  std::wstring text(std::size_t index) const { return text(group(index)); }
  // Whether the value as text equals s (without a copy for plain values).
  bool textEquals(const DxfGroup& g, const wchar_t* s) const;
  bool textEquals(std::size_t index, const wchar_t* s) const { return textEquals(group(index), s); }

  // Files before AC1021 hold texts in a code page: the one $DWGCODEPAGE
  // names (1252 when it names none).
  void setLegacyText(bool legacy) { mLegacy = legacy; }
  void setCodePage(int codePage) { mCodePage = codePage; }
  int codePage() const { return mCodePage; }
  bool legacyText() const { return mLegacy; }
  // Notes of an object's reading (a value the drawing cannot hold, read as
  // the nearest it can): the file reader reports them with the record.
  void addNote(std::wstring note) { mNotes.push_back(std::move(note)); }
  std::vector<std::wstring> takeNotes() {
    std::vector<std::wstring> notes;
    notes.swap(mNotes);
    return notes;
  }
  // The handle of the last handle group read when it names no object of the
  // drawing (null when it named one, or was null): a reader that drops such
  // a link says so with a note.
  ZcDbHandle danglingHandle() const { return mDanglingHandle; }
  // Files before AC1012 (DXF R12) have no subclass markers: atSubclassData
  // then answers true and goes back to the start of the read range, so each
  // class part of an object reads the whole record and takes its own groups.
  void setWithoutSubclassMarkers(bool without) { mNoMarkers = without; }
  bool withoutSubclassMarkers() const { return mNoMarkers; }

  // Reading is limited to groups [begin, end); the position goes to begin.
  // The status is cleared.
  void setRange(std::size_t begin, std::size_t end);
  std::size_t position() const { return mPos; }
  // Goes back (or on) to a position inside the read range.
  void seek(std::size_t pos) {
    mPos = std::min(pos, mEnd);
    mLastStart = SIZE_MAX;
  }

  // Numbers as DXF writes them (blanks around allowed).
  static bool parseInt(std::string_view v, std::int64_t& out);
  static bool parseReal(std::string_view v, double& out);
  // A handle as hexadecimal digits (no blanks; the text ends at a NUL), as
  // ZcDbHandle::parse reads it.
  static bool parseHandle(std::string_view v, ZcDbHandle& out);

  // Records of a table that entities named (layers, line types), kept for
  // the entities read after: knownRecord gives the live record of that
  // name (letter case aside) noted before, else the null id.
  ZcDbObjectId knownRecord(ZcDbObjectId table, const wchar_t* name) const;
  void noteRecord(ZcDbObjectId table, const wchar_t* name, ZcDbObjectId record);
  // The drawing's line type ByLayer, which an entity that names no line
  // type takes (most entities of a file): looked up once and kept while it
  // lives.
  ZcDbObjectId byLayerLinetype() const;

  // --- reading ---
  Zcad::ErrorStatus readItem(resbuf* pItem) override;
  void pushBackItem() override;
  bool atEOF() override { return mPos >= mEnd; }
  bool atEndOfObject() override;
  bool atExtendedData() override;
  bool atSubclassData(const wchar_t* subClassName) override;

  // --- writing is not supported (eNotApplicable) ---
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
  Zcad::ErrorStatus badValue(const DxfGroup& g);
  // The index of the group with coordinate code `code` of the point whose
  // first coordinate (code `xCode`) is group x, or SIZE_MAX when the point
  // has none.
  std::size_t coordinateGroup(std::size_t x, int xCode, int code) const;
  void skipIgnoredGroups();
  std::string_view longValue(const DxfGroup& g) const;
  Zcad::ErrorStatus notWritable();

  ZcDbDatabase* mpDb;
  std::string mOwned;     // the text parse() was given
  std::string_view mText;  // the text read
  // Binary DXF: the text made of it, the bytes it was made of (kept by the
  // caller or in mOwned) and the width of their group codes.
  std::string mBinaryText;
  std::string_view mBinarySource;
  int mBinaryCodeBytes = 0;
  // The last offset lineOf counted to and the line feeds before it.
  mutable std::size_t mLineMarkOffset = 0;
  mutable std::size_t mLineMarkFeeds = 0;
  void loadWindow(std::size_t begin, std::size_t end) const;

  DxfBlockArray<DxfRecordStart> mStarts;  // every record's start (and the first group's)
  std::size_t mGroupCount = 0;
  std::size_t mRecordCount = 0;
  bool mHasMarkers = false;
  bool mTextAfterEof = false;
  // The window: groups [mWinBegin, mWinBegin + mGroups.size()), whole
  // records from mStarts[..] to mStarts[mWinNext] (or the end).
  mutable DxfBlockArray<DxfGroup> mGroups;
  mutable std::size_t mWinBegin = 0;
  mutable std::size_t mWinNext = 0;
  WindowHook mHook = nullptr;
  void* mHookContext = nullptr;
  std::size_t mPos = 0;
  std::size_t mEnd = 0;
  std::size_t mBegin = 0;
  std::size_t mLastStart = SIZE_MAX;
  bool mLegacy = false;
  int mCodePage = 1252;
  bool mNoMarkers = false;
  std::vector<std::wstring> mNotes;
  ZcDbHandle mDanglingHandle;
  struct KnownRecord {
    ZcDbObjectId table, record;
    std::wstring name;
  };
  std::vector<KnownRecord> mKnown;
  std::size_t mNextKnown = 0;
  mutable ZcDbObjectId mByLayerLinetype;
  // Buffers the last item's text and binary data point into.
  std::wstring mCurString;
  std::vector<char> mCurBytes;
};

}  // namespace kxp
