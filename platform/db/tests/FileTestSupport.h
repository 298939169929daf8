// Test support for the drawing-file tests: a custom object class and a custom
// entity class that file their data the way the system's classes do (all of
// it through the DWG filer, only a subclass marker and a version through
// DXF), a drawing that uses every kind of content the files carry, and a
// snapshot of a database (every object's filed bytes by handle, the header,
// the root ids) to compare drawings with. Include in exactly one source file
// of a test program (it defines the class members).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include <db/AdsDefs.h>
#include <db/AdsNames.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DwgFiler.h>
#include <db/DxfFiler.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/ProxyObject.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <db/StandardContents.h>
#include <db/Xrecord.h>
#include <db/testing/BlockContents.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <mfc/Utf16.h>
#include <rx/ZcRxClass.h>

class KxFileTestObject : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxFileTestObject);
  static constexpr std::uint32_t kVersion = 3;

  void set(int count, double value, const wchar_t* name, const ZcGePoint3d& p, ZcDbObjectId ref,
           std::vector<double> series) {
    assertWriteEnabled();
    mCount = count;
    mValue = value;
    mName = name;
    mPoint = p;
    mRef = ref;
    mSeries = std::move(series);
  }
  int count() const { assertReadEnabled(); return mCount; }
  double value() const { assertReadEnabled(); return mValue; }
  CString name() const { assertReadEnabled(); return mName; }
  ZcDbObjectId ref() const { assertReadEnabled(); return mRef; }
  std::vector<double> series() const { assertReadEnabled(); return mSeries; }
  // Not filed: makes the next file filing fail (a save that breaks).
  static inline bool sFailFileFiling = false;
  // Not filed: the series count is written after the series, over room
  // left for it (the same bytes, written back over earlier ones).
  static inline bool sCountAfter = false;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbObject::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    if (sFailFileFiling && filer->filerType() == ZcDb::kFileFiler) {
      filer->setFilerStatus(Zcad::eFilerError);
      return Zcad::eFilerError;
    }
    filer->writeUInt32(kVersion);
    filer->writeInt32(mCount);
    filer->writeDouble(mValue);
    filer->writeString(mName);
    filer->writePoint3d(mPoint);
    filer->writeHardPointerId(mRef);
    if (sCountAfter) {
      // The count filled in over its room once the series is written.
      const std::int64_t at = filer->tell();
      filer->writeUInt32(0);
      for (double d : mSeries) filer->writeDouble(d);
      const std::int64_t end = filer->tell();
      filer->seek(at, 0);
      filer->writeUInt32(static_cast<std::uint32_t>(mSeries.size()));
      filer->seek(end, 0);
      return filer->filerStatus();
    }
    filer->writeUInt32(static_cast<std::uint32_t>(mSeries.size()));
    for (double d : mSeries) filer->writeDouble(d);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbObject::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    std::uint32_t version = 0, n = 0;
    filer->readUInt32(&version);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (version > kVersion) return Zcad::eMakeMeProxy;
    std::int32_t count = 0;
    filer->readInt32(&count);
    filer->readDouble(&mValue);
    filer->readString(mName);
    filer->readPoint3d(&mPoint);
    ZcDbHardPointerId ref;
    filer->readHardPointerId(&ref);
    filer->readUInt32(&n);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (n > 1000000) {
      filer->setFilerStatus(Zcad::eFilerError);
      return filer->filerStatus();
    }
    mSeries.clear();
    for (std::uint32_t i = 0; i < n && filer->filerStatus() == Zcad::eOk; ++i) {
      double d = 0;
      filer->readDouble(&d);
      mSeries.push_back(d);
    }
    mCount = count;
    mRef = ref;
    return filer->filerStatus();
  }
  // Like the system's classes: the marker and the version, nothing else.
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbObject::dxfOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeItem(ZcDb::kDxfSubclass, L"KxFileTestObject");
    filer->writeItem(70, static_cast<std::int16_t>(kVersion));
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbObject::dxfInFields(filer);
    if (es != Zcad::eOk || !filer->atSubclassData(L"KxFileTestObject")) return filer->filerStatus();
    resbuf rb;
    filer->readItem(&rb);
    if (rb.restype != 70) {
      filer->pushBackItem();
      return filer->setError(Zcad::eInvalidDxfCode, L"\nError: expected group code %d (version #)", 70);
    }
    if (rb.resval.rint > static_cast<short>(kVersion)) return Zcad::eMakeMeProxy;
    return filer->filerStatus();
  }

private:
  std::int32_t mCount = 0;
  double mValue = 0.0;
  CString mName;
  ZcGePoint3d mPoint;
  ZcDbObjectId mRef;
  std::vector<double> mSeries;
};

class KxFileTestEntity : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxFileTestEntity);
  static constexpr std::uint32_t kVersion = 1;

  KxFileTestEntity() = default;
  void set(const ZcGePoint3d& base, const wchar_t* label, double height) {
    assertWriteEnabled();
    mBase = base;
    mLabel = label;
    mHeight = height;
  }
  ZcGePoint3d base() const { assertReadEnabled(); return mBase; }
  CString label() const { assertReadEnabled(); return mLabel; }

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeUInt32(kVersion);
    filer->writePoint3d(mBase);
    filer->writeString(mLabel);
    filer->writeDouble(mHeight);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
    if (es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    filer->readUInt32(&version);
    if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    if (version > kVersion) return Zcad::eMakeMeProxy;
    filer->readPoint3d(&mBase);
    filer->readString(mLabel);
    filer->readDouble(&mHeight);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override {
    Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
    if (es != Zcad::eOk) return es;
    filer->writeItem(ZcDb::kDxfSubclass, L"KxFileTestEntity");
    filer->writeItem(70, static_cast<std::int16_t>(kVersion));
    filer->writeItem(ZcDb::kDxfXCoord, mBase);
    return filer->filerStatus();
  }
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override {
    Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
    if (es != Zcad::eOk || !filer->atSubclassData(L"KxFileTestEntity")) return filer->filerStatus();
    resbuf rb;
    while (filer->readItem(&rb) == Zcad::eOk) {
      if (rb.restype == 10) mBase.set(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]);
    }
    if (filer->filerStatus() == Zcad::eEndOfFile) filer->resetFilerStatus();
    return filer->filerStatus();
  }

private:
  ZcGePoint3d mBase;
  CString mLabel;
  double mHeight = 0.0;
};

namespace kxtest {

inline void RegisterFileTestClasses() {
  KxFileTestObject::rxInit();
  KxFileTestEntity::rxInit();
}

// Removes the test classes from the class dictionary, as when their module
// is not loaded. No object of them may be alive.
inline void UnregisterFileTestClasses() {
  deleteZcRxClass(KxFileTestObject::desc());
  deleteZcRxClass(KxFileTestEntity::desc());
}

struct RichDrawing {
  std::unique_ptr<ZcDbDatabase> db;
  ZcDbObjectId layer, dict, xrecord, objA, objB, entA, entB, entPaper, entBlock, erased;
};

// A drawing with standard contents, an added layer, a named block, custom
// objects in nested dictionaries, an xrecord with values of every kind,
// extended data, an extension dictionary, custom entities in model space,
// paper space and the block, changed header values; optionally an erased
// custom object.
inline RichDrawing BuildRichDrawing(bool withErased) {
  RegisterFileTestClasses();
  RichDrawing d;
  d.db = std::make_unique<ZcDbDatabase>(true);
  ZcDbDatabase& db = *d.db;

  {
    ZcDbLayerTable* lt = nullptr;
    EXPECT_EQ(db.getLayerTable(lt, ZcDb::kForWrite), Zcad::eOk);
    auto* layer = new ZcDbLayerTableRecord();
    layer->setName(L"Стены ^ Walls");
    ZcCmColor c;
    c.setColorIndex(3);
    layer->setColor(c);
    layer->setLinetypeObjectId(kxp::ContinuousLinetypeId(&db));
    EXPECT_EQ(lt->add(d.layer, layer), Zcad::eOk);
    layer->close();
    lt->close();
  }
  {
    ZcDbBlockTable* bt = nullptr;
    EXPECT_EQ(db.getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
    auto* block = new ZcDbBlockTableRecord();
    block->setName(L"DOOR");
    block->setOrigin(ZcGePoint3d(1.5, -2.0, 0.25));
    block->setComments(L"a door\twith a tab");
    EXPECT_EQ(bt->add(block), Zcad::eOk);
    block->close();
    bt->close();
  }
  EXPECT_EQ(kxp::RegisterApplication(&db, L"KXAPP"), Zcad::eOk);

  // Dictionaries: NOD -> KX_TEST -> { A, DATA, SUB -> { B } }.
  ZcDbDictionary* nod = nullptr;
  EXPECT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  auto* dict = new ZcDbDictionary();
  EXPECT_EQ(nod->setAt(L"KX_TEST", dict, d.dict), Zcad::eOk);
  nod->close();

  auto* a = new KxFileTestObject();
  EXPECT_EQ(dict->setAt(L"A", a, d.objA), Zcad::eOk);
  auto* xrec = new ZcDbXrecord();
  EXPECT_EQ(dict->setAt(L"DATA", xrec, d.xrecord), Zcad::eOk);
  auto* sub = new ZcDbDictionary();
  ZcDbObjectId subId;
  EXPECT_EQ(dict->setAt(L"SUB", sub, subId), Zcad::eOk);
  auto* b = new KxFileTestObject();
  EXPECT_EQ(sub->setAt(L"B", b, d.objB), Zcad::eOk);
  sub->close();
  dict->close();

  a->set(42, 0.1, L"Объект \"A\"\nsecond line", ZcGePoint3d(1e-300, -0.0, 123456789.125), d.xrecord,
         {1.5, -2.25, 1e308, 5e-324});
  b->set(-7, 2.0 / 3.0, L"", ZcGePoint3d(), d.objA, {});
  {
    ads_point pt = {1.25, -2.5, 1e10};
    ads_binary bin;
    char bytes[200];
    for (int i = 0; i < 200; ++i) bytes[i] = static_cast<char>(i * 7);
    bin.clen = 200;
    bin.buf = bytes;
    ads_name ref;
    zcdbGetZdsName(ref, d.objA);
    ads_name layerRef;
    zcdbGetZdsName(layerRef, d.layer);
    resbuf* xd = zcutBuildList(1001, L"KXAPP", 1000, L"note ^ with caret", 1002, L"{", 1070, 7, 1071, 70000,
                               1040, 3.25, 1010, pt, 1005, L"1F", 1004, &bin, 1002, L"}", 0);
    EXPECT_EQ(a->setXData(xd), Zcad::eOk);
    zcutRelRb(xd);
    resbuf* data = zcutBuildList(1, L"text\r\nwith breaks", 10, pt, 40, 0.1, 70, -5, 90, 123456789, 160,
                                 static_cast<std::int64_t>(1) << 40, 280, 9, 290, 1, 300, L"Улица", 310, &bin, 330,
                                 ref, 340, layerRef, 0);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(xrec->setFromRbChain(data), Zcad::eOk);
    zcutRelRb(data);
  }
  a->close();
  b->close();
  xrec->close();

  auto* e1 = new KxFileTestEntity();
  e1->set(ZcGePoint3d(10, 20, 30), L"first", 2.5);
  e1->setDatabaseDefaults(&db);
  e1->setLayer(d.layer);
  e1->setColorIndex(1);
  d.entA = kxp::testing::AppendToBlock(&db, ZcDbBlockTableRecord::kModelSpace, e1);
  auto* e2 = new KxFileTestEntity();
  e2->set(ZcGePoint3d(-1, -2, -3), L"second", 0.5);
  d.entB = kxp::testing::AppendToBlock(&db, ZcDbBlockTableRecord::kModelSpace, e2);
  auto* e3 = new KxFileTestEntity();
  e3->set(ZcGePoint3d(5, 5, 0), L"paper", 1.0);
  d.entPaper = kxp::testing::AppendToBlock(&db, ZcDbBlockTableRecord::kPaperSpace, e3);
  auto* e4 = new KxFileTestEntity();
  e4->set(ZcGePoint3d(0, 1, 0), L"in block", 1.0);
  d.entBlock = kxp::testing::AppendToBlock(&db, L"DOOR", e4);

  {
    ZcDbEntity* ent = nullptr;
    EXPECT_EQ(zcdbOpenObject(ent, d.entA, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(ent->createExtensionDictionary(), Zcad::eOk);
    const ZcDbObjectId xdictId = ent->extensionDictionary();
    ent->close();
    ZcDbDictionary* xdict = nullptr;
    EXPECT_EQ(zcdbOpenObject(xdict, xdictId, ZcDb::kForWrite), Zcad::eOk);
    auto* x = new ZcDbXrecord();
    ZcDbObjectId xid;
    EXPECT_EQ(xdict->setAt(L"EXT", x, xid), Zcad::eOk);
    resbuf* data = zcutBuildList(1, L"on the entity", 40, -0.5, 0);
    x->setFromRbChain(data);
    zcutRelRb(data);
    x->close();
    xdict->close();
  }

  if (withErased) {
    auto* gone = new KxFileTestObject();
    gone->set(1, 1.0, L"erased", ZcGePoint3d(), ZcDbObjectId(), {});
    db.addZcDbObject(d.erased, gone);
    gone->close();
    ZcDbObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, d.erased, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }

  db.setLuprec(3);
  db.setInsunits(ZcDb::kUnitsMeters);
  db.setClayer(d.layer);
  db.setLtscale(2.5);
  db.setPdmode(35);
  db.setAngbase(0.5);
  db.setExtmin(ZcGePoint3d(-1, -2, -3));
  db.setExtmax(ZcGePoint3d(10, 20, 30));
  return d;
}

// A file of tests/data beside this header, found from the source path the
// compiler gave (which may be relative to the build folder) or from the
// working folder and the folders above it.
inline std::filesystem::path DrawingDataPath(const char* name) {
  const std::filesystem::path rel = std::filesystem::path("platform/db/tests/data") / name;
  std::error_code ec;
  const std::filesystem::path beside = std::filesystem::path(__FILE__).parent_path() / "data" / name;
  if (std::filesystem::is_regular_file(beside, ec)) return beside;
  for (std::filesystem::path dir = std::filesystem::current_path(ec); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::is_regular_file(dir / rel, ec)) return dir / rel;
    if (dir == dir.parent_path()) break;
  }
  return beside;
}

// The rich drawing with an erased object in a file of format 1, as the
// platform saved it before format 2.
inline std::filesystem::path FormatOneDrawingPath() { return DrawingDataPath("rich-v1.kxd"); }

// The rich drawing without erased objects as the platform saved it in
// format 3 when the whole file was made in memory before it was written.
inline std::filesystem::path FormatThreeDrawingPath() { return DrawingDataPath("rich-v3.kxd"); }

// Every object's filed state by handle, the header and the roots.
struct Snapshot {
  std::map<std::uint64_t, std::pair<std::wstring, std::vector<std::uint8_t>>> objects;
  std::map<std::uint64_t, bool> erased;
  std::vector<std::uint8_t> header;
  std::vector<std::uint64_t> roots;
};

inline Snapshot TakeSnapshot(ZcDbDatabase& db, bool includeErased) {
  Snapshot s;
  for (const ZcDbObjectId& id : db.allObjectIds(includeErased)) {
    ZcDbObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForRead, true), Zcad::eOk);
    if (obj == nullptr) continue;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(kxp::FileOutForDrawing(obj, bytes), Zcad::eOk);
    s.objects[id.handle().value()] = {obj->isA() ? obj->isA()->name() : L"?", bytes};
    s.erased[id.handle().value()] = id.isErased();
    obj->close();
  }
  kxp::MemoryDwgFiler h(ZcDb::kFileFiler, &db);
  db.dwgOutHeader(&h);
  s.header = h.buffer();
  for (int i = 0; i < static_cast<int>(kxp::DbRoot::kCount); ++i) {
    const ZcDbObjectId id = db.rootId(static_cast<kxp::DbRoot>(i));
    s.roots.push_back(id.isNull() ? 0 : id.handle().value());
  }
  return s;
}

// Compares two snapshots object by object with readable failures.
inline void ExpectSameContent(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.objects.size(), b.objects.size());
  for (const auto& [handle, obj] : a.objects) {
    auto it = b.objects.find(handle);
    if (it == b.objects.end()) {
      ADD_FAILURE() << "object " << std::hex << handle << " (" << kxp::WideToUtf8(obj.first) << ") is missing";
      continue;
    }
    EXPECT_EQ(obj.first, it->second.first) << "class of " << std::hex << handle;
    EXPECT_TRUE(obj.second == it->second.second)
        << "filed state of " << std::hex << handle << " (" << kxp::WideToUtf8(obj.first) << ") differs";
  }
  EXPECT_EQ(a.erased, b.erased);
  EXPECT_TRUE(a.header == b.header) << "header differs";
  EXPECT_EQ(a.roots, b.roots);
}

// The layout of a native drawing file, for tests that build damaged ones: a
// preamble (magic, versions, handle seed; in the current format then the
// packing byte and the body size), the body (header variables, roots,
// classes, the object count, the records) and a checksum of the rest.
inline constexpr std::size_t kStoredTablesAt = 33;  // current format
inline constexpr std::size_t kFormatOneTablesAt = 24;

inline std::uint32_t LittleUInt32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline void SetLittleUInt32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void RestampDrawingChecksum(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) return;
  SetLittleUInt32(bytes, bytes.size() - 4, kxp::DrawingChecksum(bytes.data(), bytes.size() - 4));
}

// Where the counts of a file with an unpacked body lie, its tables starting
// at tablesAt: the header size, the root count, the class count and the
// object count (found by walking the class records).
struct DrawingCountsAt {
  std::size_t header = 0, roots = 0, classes = 0, objects = 0;
};
inline DrawingCountsAt FindDrawingCounts(const std::vector<std::uint8_t>& b, std::size_t tablesAt) {
  DrawingCountsAt at;
  at.header = tablesAt;
  at.roots = at.header + 4 + LittleUInt32(b, at.header);
  at.classes = at.roots + 4 + 8 * static_cast<std::size_t>(LittleUInt32(b, at.roots));
  std::size_t p = at.classes + 4;
  auto text = [&b, &p] { p += 4 + 2 * static_cast<std::size_t>(LittleUInt32(b, p)); };
  for (std::uint32_t i = LittleUInt32(b, at.classes); i > 0; --i) {
    text();
    text();
    text();
    p += 13;
    std::uint32_t parents = LittleUInt32(b, p);
    p += 4;
    for (; parents > 0; --parents) text();
  }
  at.objects = p;
  return at;
}

// A file of the current format with its body packed, made of pieces: bytes
// and runs of zeros, deflated as they come (a run of a gigabyte costs a
// megabyte of file). The preamble is that of a stored file; the body size
// written is the body's own unless another is declared.
class PackedDrawingMaker {
public:
  explicit PackedDrawingMaker(const std::vector<std::uint8_t>& storedFile)
      : mOut(storedFile.begin(), storedFile.begin() + kStoredTablesAt) {
    mOut[24] = 1;
    EXPECT_EQ(deflateInit(&mZ, 1), Z_OK);
  }
  ~PackedDrawingMaker() { deflateEnd(&mZ); }
  PackedDrawingMaker(const PackedDrawingMaker&) = delete;
  PackedDrawingMaker& operator=(const PackedDrawingMaker&) = delete;

  PackedDrawingMaker& bytes(const std::uint8_t* p, std::size_t n) {
    mBody += n;
    deflateSome(p, n, Z_NO_FLUSH);
    return *this;
  }
  PackedDrawingMaker& bytes(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to) {
    return bytes(b.data() + from, to - from);
  }
  PackedDrawingMaker& zeros(std::uint64_t n) {
    static const std::vector<std::uint8_t> kZeros(std::size_t(1) << 20);
    while (n > 0) {
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, kZeros.size()));
      bytes(kZeros.data(), step);
      n -= step;
    }
    return *this;
  }
  // The file; declaredBody, when not 0, is the body size written, and
  // kDeclareMost the largest deflate can make of the packed bytes (1032 to
  // 1).
  static constexpr std::uint64_t kDeclareMost = ~std::uint64_t(0);
  std::vector<std::uint8_t> finish(std::uint64_t declaredBody = 0) {
    deflateSome(nullptr, 0, Z_FINISH);
    const std::uint64_t packed = mOut.size() - kStoredTablesAt;
    const std::uint64_t size = declaredBody == kDeclareMost ? packed * 1032 : declaredBody != 0 ? declaredBody : mBody;
    for (int k = 0; k < 8; ++k) mOut[25 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(size >> (8 * k));
    mOut.resize(mOut.size() + 4);
    RestampDrawingChecksum(mOut);
    return std::move(mOut);
  }

private:
  void deflateSome(const std::uint8_t* p, std::size_t n, int flush) {
    mZ.next_in = const_cast<Bytef*>(p);
    mZ.avail_in = static_cast<uInt>(n);
    std::uint8_t chunk[1 << 16];
    int rc = Z_OK;
    do {
      mZ.next_out = chunk;
      mZ.avail_out = sizeof chunk;
      rc = deflate(&mZ, flush);
      mOut.insert(mOut.end(), chunk, chunk + (sizeof chunk - mZ.avail_out));
    } while (mZ.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

  std::vector<std::uint8_t> mOut;
  z_stream mZ{};
  std::uint64_t mBody = 0;
};

// A stored file of the current format with its body packed as it is.
inline std::vector<std::uint8_t> PackStoredDrawing(const std::vector<std::uint8_t>& stored) {
  PackedDrawingMaker m(stored);
  m.bytes(stored, kStoredTablesAt, stored.size() - 4);
  return m.finish();
}

}  // namespace kxtest
