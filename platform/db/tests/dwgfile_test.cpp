// The native drawing file: round trips, byte-exact saves, proxies for classes
// that are not loaded, atomic saves and the statuses of damaged files.
#include <db/AtomicFile.h>
#include <db/DwgFile.h>
#include <db/EntityGraphicsCapture.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>
#include <db/Dictionary.h>
#include <db/Resbuf.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <ge/Matrix3d.h>
#include <mfc/Utf16.h>

#include "FileTestSupport.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kxdwg-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    mPath = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(mPath, ec);
  }
  std::wstring file(const char* name) const { return (mPath / name).wstring(); }
  const fs::path& path() const { return mPath; }

private:
  fs::path mPath;
};

std::vector<std::uint8_t> fileBytes(const std::wstring& path) {
  std::ifstream in(fs::path(path), std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> saveBytes(ZcDbDatabase& db, kxp::DrawingPacking packing = kxp::DrawingPacking::kDeflate) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, bytes, packing), Zcad::eOk);
  return bytes;
}

// A file of format 1 (saved by the platform before format 2) of the rich
// drawing with an erased object.
std::vector<std::uint8_t> formatOneFile() { return fileBytes(kxtest::FormatOneDrawingPath().wstring()); }

void restampDwgChecksum(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4) return;
  const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), bytes.size() - 4);
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(DwgFileTest, SaveAndReadKeepEveryObjectHandleAndHeader) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  TempDir dir;
  const std::wstring path = dir.file("rich.dwg");
  ASSERT_EQ(d.db->saveAs(path.c_str()), Zcad::eOk);
  EXPECT_STREQ(d.db->filename(), path.c_str());

  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(loaded.readDwgFile(path.c_str()), Zcad::eOk);
  EXPECT_STREQ(loaded.filename(), path.c_str());
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
  EXPECT_EQ(loaded.handseed(), d.db->handseed());

  // Ids read back by handle lead to the same objects.
  ZcDbObjectId a;
  ASSERT_EQ(loaded.getZcDbObjectId(a, false, d.objA.handle()), Zcad::eOk);
  KxFileTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, a, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(obj->count(), 42);
  EXPECT_EQ(obj->ref().handle(), d.xrecord.handle());
  EXPECT_EQ(obj->ref().database(), &loaded);
  EXPECT_EQ(obj->series(), (std::vector<double>{1.5, -2.25, 1e308, 5e-324}));
  resbuf* xd = obj->xData(L"KXAPP");
  obj->close();
  ASSERT_NE(xd, nullptr);
  EXPECT_EQ(kxp::resbufChainLength(xd), 10);
  zcutRelRb(xd);

  // The clayer of the header is the layer.
  EXPECT_EQ(loaded.clayer().handle(), d.layer.handle());
  EXPECT_EQ(loaded.luprec(), 3);
}

TEST(DwgFileTest, ReadAndSaveAgainIsByteExact) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(true);
  for (kxp::DrawingPacking packing : {kxp::DrawingPacking::kDeflate, kxp::DrawingPacking::kStored}) {
    const std::vector<std::uint8_t> first = saveBytes(*d.db, packing);
    // Saving twice gives the same bytes: nothing depends on time or order of
    // memory.
    EXPECT_TRUE(first == saveBytes(*d.db, packing));
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(loaded, first.data(), first.size()), Zcad::eOk);
    EXPECT_TRUE(first == saveBytes(loaded, packing));
    // A database that is not empty takes the drawing too.
    kxtest::RichDrawing other = kxtest::BuildRichDrawing(false);
    ASSERT_EQ(kxp::ReadDrawingBytes(*other.db, first.data(), first.size()), Zcad::eOk);
    EXPECT_TRUE(first == saveBytes(*other.db, packing));
  }
}

TEST(DwgFileTest, FilesOfFormatOneStillOpenAndSaveInTheCurrentFormat) {
  const std::vector<std::uint8_t> old = formatOneFile();
  ASSERT_GT(old.size(), 100u);
  ASSERT_EQ(old[8], 1);
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(true);
  const kxtest::Snapshot expected = kxtest::TakeSnapshot(*d.db, true);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, old.data(), old.size()), Zcad::eOk);
  kxtest::ExpectSameContent(expected, kxtest::TakeSnapshot(loaded, true));
  EXPECT_EQ(loaded.handseed(), d.db->handseed());
  // The erased object it holds reads as erased.
  ZcDbObjectId gone;
  ASSERT_EQ(loaded.getZcDbObjectId(gone, false, d.erased.handle()), Zcad::eOk);
  EXPECT_TRUE(gone.isErased());
  // Saved again, it is the current format and the same drawing as it is from
  // the start, without the erased object.
  const std::vector<std::uint8_t> again = saveBytes(loaded);
  EXPECT_EQ(again[8], kxp::kDrawingFormatVersion);
  EXPECT_TRUE(again == saveBytes(*d.db));
  {
    ZcDbDatabase resaved(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(resaved, again.data(), again.size()), Zcad::eOk);
    EXPECT_NE(resaved.getZcDbObjectId(gone, false, d.erased.handle()), Zcad::eOk);
  }
  // The packed file is smaller than the stored one.
  EXPECT_LT(again.size(), saveBytes(*d.db, kxp::DrawingPacking::kStored).size());
}

TEST(DwgFileTest, IsolinesAreFiledWithTheHeaderAndOlderHeadersGiveTheDefault) {
  ZcDbDatabase db(true, true);
  EXPECT_EQ(db.isolines(), 4);
  EXPECT_EQ(db.setIsolines(2048), Zcad::eOutOfRange);
  EXPECT_EQ(db.setIsolines(-1), Zcad::eOutOfRange);
  ASSERT_EQ(db.setIsolines(12), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = saveBytes(db);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), Zcad::eOk);
  EXPECT_EQ(loaded.isolines(), 12);
  // A file whose header was filed before the value existed.
  const std::vector<std::uint8_t> old = formatOneFile();
  ZcDbDatabase older(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(older, old.data(), old.size()), Zcad::eOk);
  EXPECT_EQ(older.isolines(), 4);
}

TEST(DwgFileTest, ObjectsOfClassesNotLoadedBecomeProxiesAndComeBack) {
  std::vector<std::uint8_t> original;
  kxtest::Snapshot before;
  std::uint64_t objA = 0, entA = 0;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    original = saveBytes(*d.db);
    before = kxtest::TakeSnapshot(*d.db, true);
    objA = d.objA.handle().value();
    entA = d.entA.handle().value();
  }
  kxtest::UnregisterFileTestClasses();
  std::vector<std::uint8_t> resaved;
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(loaded, original.data(), original.size()), Zcad::eOk);
    ZcDbObjectId id;
    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(objA)), Zcad::eOk);
    ZcDbProxyObject* proxy = nullptr;
    ASSERT_EQ(zcdbOpenObject(proxy, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(proxy->originalClassName(), L"KxFileTestObject");
    EXPECT_STREQ(proxy->originalDxfName(), L"KXFILETESTOBJECT");
    EXPECT_STREQ(proxy->applicationDescription(), L"\"KxFileTest|Product Desc: test objects\"");
    EXPECT_EQ(proxy->proxyFlags(), 0x81);
    // The base part is live: owner and extended data are known.
    EXPECT_FALSE(proxy->ownerId().isNull());
    resbuf* xd = proxy->xData(L"KXAPP");
    EXPECT_NE(xd, nullptr);
    zcutRelRb(xd);
    proxy->close();

    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(entA)), Zcad::eOk);
    ZcDbProxyEntity* pent = nullptr;
    ASSERT_EQ(zcdbOpenObject(pent, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_STREQ(pent->originalClassName(), L"KxFileTestEntity");
    EXPECT_EQ(pent->colorIndex(), 1);
    // 3071 allows property changes but the raw data cannot be transformed.
    EXPECT_EQ(pent->transformBy(ZcGeMatrix3d()), Zcad::eNotAllowedForThisProxy);
    pent->close();

    resaved = saveBytes(loaded);
  }
  // Nothing was lost: the proxies write back what they read.
  EXPECT_TRUE(resaved == original);

  kxtest::RegisterFileTestClasses();
  ZcDbDatabase restored(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(restored, resaved.data(), resaved.size()), Zcad::eOk);
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(restored, true));
  ZcDbObjectId id;
  ASSERT_EQ(restored.getZcDbObjectId(id, false, ZcDbHandle(objA)), Zcad::eOk);
  EXPECT_STREQ(id.objectClass()->name(), L"KxFileTestObject");
}

TEST(DwgFileTest, ProxyFlagsGuardEdits) {
  std::vector<std::uint8_t> bytes;
  std::uint64_t objB = 0;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    bytes = saveBytes(*d.db);
    objB = d.objB.handle().value();
  }
  kxtest::UnregisterFileTestClasses();
  {
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), Zcad::eOk);
    ZcDbObjectId id;
    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(objB)), Zcad::eOk);
    ZcDbObject* proxy = nullptr;
    ASSERT_EQ(zcdbOpenObject(proxy, id, ZcDb::kForWrite), Zcad::eOk);
    // 0x81: erase and clone allowed.
    EXPECT_EQ(proxy->erase(), Zcad::eOk);
    ZcRxObject* copy = proxy->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(ZcDbProxyObject::cast(copy)->originalClassName(), L"KxFileTestObject");
    delete copy;
    proxy->close();
  }
  kxtest::RegisterFileTestClasses();
}

// A stand-in for the drawing library's capture: bytes that name the entity
// (its handle), so each record's graphics can be told apart.
bool handleGraphics(const ZcDbEntity* ent, std::vector<std::uint8_t>& bytes) {
  const std::uint64_t h = ent->objectId().handle().value();
  bytes.assign(24, 0xA5);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(h >> (8 * i));
  return true;
}

class CaptureInstalled {
public:
  explicit CaptureInstalled(kxp::EntityGraphicsCapture c) : mPrevious(kxp::SetEntityGraphicsCapture(c)) {}
  ~CaptureInstalled() { kxp::SetEntityGraphicsCapture(mPrevious); }

private:
  kxp::EntityGraphicsCapture mPrevious;
};

TEST(DwgFileTest, EntitiesOfModuleClassesCarryTheirDrawingForHostsWithoutTheModule) {
  std::vector<std::uint8_t> withGraphics, without;
  std::uint64_t entA = 0, objA = 0;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    without = saveBytes(*d.db, kxp::DrawingPacking::kStored);
    CaptureInstalled capture(&handleGraphics);
    withGraphics = saveBytes(*d.db, kxp::DrawingPacking::kStored);
    entA = d.entA.handle().value();
    objA = d.objA.handle().value();
  }
  EXPECT_EQ(withGraphics[8], 3);
  // Only the custom entities gained graphics: 24 bytes and a length byte
  // each (entA, entB, the paper-space and block entities).
  EXPECT_EQ(withGraphics.size(), without.size() + 4 * 25);

  kxtest::UnregisterFileTestClasses();
  for (bool captureOnResave : {false, true}) {
    SCOPED_TRACE(captureOnResave);
    std::unique_ptr<CaptureInstalled> capture;
    if (captureOnResave) capture = std::make_unique<CaptureInstalled>(&handleGraphics);
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(loaded, withGraphics.data(), withGraphics.size()), Zcad::eOk);
    ZcDbObjectId id;
    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(entA)), Zcad::eOk);
    ZcDbProxyEntity* proxy = nullptr;
    ASSERT_EQ(zcdbOpenObject(proxy, id, ZcDb::kForRead), Zcad::eOk);
    std::vector<std::uint8_t> expected;
    handleGraphics(proxy, expected);
    EXPECT_EQ(proxy->graphics(), expected);
    proxy->close();
    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(objA)), Zcad::eOk);
    ZcDbProxyObject* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(object->graphics().empty());
    object->close();
    // The proxies write back the graphics they were read with, capture or
    // not.
    EXPECT_TRUE(withGraphics == saveBytes(loaded, kxp::DrawingPacking::kStored));

    // A copy of a proxy draws what the original draws.
    ZcDbIdMapping map;
    ZcDbObjectIdArray ids;
    ASSERT_EQ(loaded.getZcDbObjectId(id, false, ZcDbHandle(entA)), Zcad::eOk);
    ids.append(id);
    ASSERT_EQ(zcdbOpenObject(proxy, id, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId space = proxy->ownerId();
    proxy->close();
    ASSERT_EQ(loaded.deepCloneObjects(ids, space, map), Zcad::eOk);
    ZcDbIdPair pair(id, ZcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    ASSERT_EQ(zcdbOpenObject(proxy, pair.value(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(proxy->graphics(), expected);
    proxy->close();
  }
  kxtest::RegisterFileTestClasses();

  // With the module, the entities read their data and draw themselves: the
  // drawing is the one saved without graphics.
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, withGraphics.data(), withGraphics.size()), Zcad::eOk);
  EXPECT_TRUE(without == saveBytes(loaded, kxp::DrawingPacking::kStored));
}

TEST(DwgFileTest, FilesOfFormatTwoStillOpenAndCarryNoGraphics) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const kxtest::Snapshot expected = kxtest::TakeSnapshot(*d.db, true);
  // Format 2 is the current format without graphics records.
  std::vector<std::uint8_t> old = saveBytes(*d.db, kxp::DrawingPacking::kStored);
  old[8] = 2;
  restampDwgChecksum(old);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, old.data(), old.size()), Zcad::eOk);
  kxtest::ExpectSameContent(expected, kxtest::TakeSnapshot(loaded, true));

  // A format 2 file cannot hold graphics records.
  std::vector<std::uint8_t> bytes;
  {
    CaptureInstalled capture(&handleGraphics);
    bytes = saveBytes(*d.db, kxp::DrawingPacking::kStored);
  }
  bytes[8] = 2;
  restampDwgChecksum(bytes);
  ZcDbDatabase refused(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(refused, bytes.data(), bytes.size()), Zcad::eDwgNeedsRecovery);
}

TEST(DwgFileTest, NewerObjectVersionIsKeptAsProxy) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  std::vector<std::uint8_t> bytes = saveBytes(*d.db, kxp::DrawingPacking::kStored);
  // Raise the version of object A's record (right after its base fields) by
  // finding it: UInt32 3 followed by Int32 42.
  const std::uint8_t pattern[8] = {3, 0, 0, 0, 42, 0, 0, 0};
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
  ASSERT_NE(it, bytes.end());
  *it = 9;
  restampDwgChecksum(bytes);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), Zcad::eOk);
  ZcDbObjectId id;
  ASSERT_EQ(loaded.getZcDbObjectId(id, false, d.objA.handle()), Zcad::eOk);
  EXPECT_STREQ(id.objectClass()->name(), L"AcDbProxyObject");
  EXPECT_TRUE(bytes == saveBytes(loaded, kxp::DrawingPacking::kStored));
}

TEST(DwgFileTest, FailedSaveLeavesTheEarlierFileIntact) {
  TempDir dir;
  const std::wstring path = dir.file("keep.dwg");
  kxtest::RichDrawing small = kxtest::BuildRichDrawing(false);
  ASSERT_EQ(kxp::SaveDrawing(*small.db, path.c_str()), Zcad::eOk);
  const std::vector<std::uint8_t> earlier = fileBytes(path);

  // A failure while the objects are filed.
  KxFileTestObject::sFailFileFiling = true;
  EXPECT_EQ(kxp::SaveDrawing(*small.db, path.c_str()), Zcad::eFilerError);
  KxFileTestObject::sFailFileFiling = false;
  EXPECT_TRUE(fileBytes(path) == earlier);

  // A failure while the bytes are written: the file-size limit stops the
  // write of the temporary file half-way.
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 400; ++i) {
    // Values that do not pack, so the file outgrows the limit below.
    std::vector<double> noise(20);
    for (double& v : noise) {
      bits ^= bits << 13;
      bits ^= bits >> 7;
      bits ^= bits << 17;
      v = static_cast<double>(bits >> 11) * 0x1.0p-53;
    }
    auto* obj = new KxFileTestObject();
    obj->set(i, i * 0.5, L"padding object with a long enough name", ZcGePoint3d(i, i, i), ZcDbObjectId(), noise);
    small.db->addZcDbObject(obj);
    obj->close();
  }
  std::vector<std::uint8_t> bigger;
  ASSERT_EQ(kxp::WriteDrawingBytes(*small.db, bigger), Zcad::eOk);
  ASSERT_GT(bigger.size(), earlier.size() + 8192);
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limited = old;
  limited.rlim_cur = earlier.size() + 4096;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Zcad::ErrorStatus es = kxp::SaveDrawing(*small.db, path.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(es, Zcad::eFileTooLarge);
  EXPECT_TRUE(fileBytes(path) == earlier);
  // No temporary file is left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);

  // Places that cannot be written.
  EXPECT_EQ(kxp::SaveDrawing(*small.db, dir.file("missing/folder.dwg").c_str()), Zcad::eFileNotFound);
  EXPECT_EQ(kxp::SaveDrawing(*small.db, dir.path().wstring().c_str()), Zcad::eFileAccessErr);
  EXPECT_EQ(kxp::SaveDrawing(*small.db, L""), Zcad::eInvalidInput);
  EXPECT_TRUE(fileBytes(path) == earlier);
}

// A file holds the objects that exist. The rich drawing with an erased
// object made last files the same bytes as the one without it, but for the
// handle seed (and so the checksum): the erased object leaves no trace.
// Erased entities of a block, a dictionary entry and a reference to an
// erased object are left out on reading back.
// The layers of a file share no name (up to case): a file whose layer is
// renamed in its bytes to another layer's name is refused, whether the two
// are neighbours in the table's list or apart; renamed to a name of its own,
// it reads.
TEST(DwgFileTest, LayersSharingANameAreRefused) {
  ZcDbDatabase db(true, true);
  {
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    for (const wchar_t* name : {L"SharedNameA", L"SharedNameB", L"SharedNameC"}) {
      auto* rec = new ZcDbLayerTableRecord();
      rec->setName(name);
      ASSERT_EQ(table->add(rec), Zcad::eOk);
      rec->close();
    }
    table->close();
  }
  const std::vector<std::uint8_t> saved = saveBytes(db, kxp::DrawingPacking::kStored);
  auto utf16 = [](const std::wstring& text) {
    std::vector<std::uint8_t> out;
    for (const wchar_t c : text) {
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
  };
  struct Rename {
    const wchar_t* from;
    const wchar_t* to;
    Zcad::ErrorStatus expected;
  };
  const Rename renames[] = {
      {L"SharedNameB", L"sharednameA", Zcad::eDwgNeedsRecovery},
      {L"SharedNameC", L"SHAREDNAMEA", Zcad::eDwgNeedsRecovery},
      {L"SharedNameA", L"SharedNameC", Zcad::eDwgNeedsRecovery},
      {L"SharedNameC", L"SharedNameD", Zcad::eOk},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(std::string(r.to, r.to + std::wcslen(r.to)));
    std::vector<std::uint8_t> bytes = saved;
    const std::vector<std::uint8_t> from = utf16(r.from), to = utf16(r.to);
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end());
    std::copy(to.begin(), to.end(), at);
    ASSERT_EQ(std::search(at + 1, bytes.end(), from.begin(), from.end()), bytes.end()) << "the name is filed once";
    restampDwgChecksum(bytes);
    ZcDbDatabase loaded(false, true);
    EXPECT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), r.expected);
    if (r.expected != Zcad::eOk) continue;
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(loaded.getLayerTable(table), Zcad::eOk);
    EXPECT_FALSE(table->lookUp(L"SharedNameD").isNull());
    EXPECT_TRUE(table->lookUp(r.from).isNull());
    table->close();
  }
}

TEST(DwgFileTest, ErasedObjectsAreLeftOutOfTheFile) {
  kxtest::RichDrawing with = kxtest::BuildRichDrawing(true);
  kxtest::RichDrawing without = kxtest::BuildRichDrawing(false);
  const std::vector<std::uint8_t> a = saveBytes(*with.db, kxp::DrawingPacking::kStored);
  const std::vector<std::uint8_t> b = saveBytes(*without.db, kxp::DrawingPacking::kStored);
  ASSERT_EQ(a.size(), b.size());
  constexpr std::size_t kSeedAt = 8 + 4 + 2 + 2;
  for (std::size_t i = 0; i < a.size() - 4; ++i) {
    if (i >= kSeedAt && i < kSeedAt + 8) continue;
    ASSERT_EQ(a[i], b[i]) << "at byte " << i;
  }

  // An entity of the block and of model space erased, and A, which B and
  // its dictionary name.
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  auto* extra = new KxFileTestEntity();
  extra->set(ZcGePoint3d(2, 2, 0), L"extra", 1.0);
  const ZcDbObjectId extraId = kxp::testing::AppendToBlock(d.db.get(), L"DOOR", extra);
  for (const ZcDbObjectId& id : {extraId, d.entB, d.objA}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->erase(), Zcad::eOk);
    obj->close();
  }
  const std::vector<std::uint8_t> bytes = saveBytes(*d.db);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), Zcad::eOk);
  for (const ZcDbObjectId& id : {extraId, d.entB, d.objA}) {
    ZcDbObjectId found;
    EXPECT_NE(loaded.getZcDbObjectId(found, false, id.handle()), Zcad::eOk) << id.handle().value();
  }
  auto listed = [&](const wchar_t* blockName) {
    std::vector<std::uint64_t> handles;
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(loaded.getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(table->getAt(blockName, block, ZcDb::kForRead), Zcad::eOk);
    table->close();
    for (const ZcDbObjectId& id : block->entityIds(true)) handles.push_back(id.handle().value());
    block->close();
    return handles;
  };
  EXPECT_EQ(listed(L"DOOR"), std::vector<std::uint64_t>{d.entBlock.handle().value()});
  EXPECT_EQ(listed(ZcDbBlockTableRecord::kModelSpace), std::vector<std::uint64_t>{d.entA.handle().value()});
  ZcDbObjectId b2;
  ASSERT_EQ(loaded.getZcDbObjectId(b2, false, d.objB.handle()), Zcad::eOk);
  KxFileTestObject* objB = nullptr;
  ASSERT_EQ(zcdbOpenObject(objB, b2, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(objB->ref().isNull());
  objB->close();
  ZcDbObjectId dictId;
  ASSERT_EQ(loaded.getZcDbObjectId(dictId, false, d.dict.handle()), Zcad::eOk);
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, dictId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(dict->has(L"A"));
  EXPECT_TRUE(dict->has(L"DATA"));
  dict->close();
  // And it saves again to the same bytes.
  EXPECT_TRUE(bytes == saveBytes(loaded));
}

// The parts of a file the damage cases reach: where the header variables'
// length is (the body of format 2 starts after the packing byte and the
// body size).
struct DamageCase {
  const char* name;
  void (*damage)(std::vector<std::uint8_t>& bytes, std::size_t headerAt);
  Zcad::ErrorStatus expected;
  bool packed;  // applies to a packed body (where the parts cannot be reached)
  // What the reader's message says: "" none (the status says all: not a
  // drawing, newer, checksum, cut short), text it holds, null not checked
  // here (it depends on the format).
  const char* says;
};

std::uint32_t readUInt32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void setHuge(std::vector<std::uint8_t>& b, std::size_t at) {
  b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 0xFF;
  restampDwgChecksum(b);
}

const DamageCase kDamageCases[] = {
    {"empty", [](std::vector<std::uint8_t>& b, std::size_t) { b.clear(); }, Zcad::eBadDwgHeader, true, ""},
    {"not ours", [](std::vector<std::uint8_t>& b, std::size_t) { b[0] = 'P'; }, Zcad::eBadDwgHeader, true, ""},
    {"only the magic", [](std::vector<std::uint8_t>& b, std::size_t) { b.resize(8); }, Zcad::eBadDwgHeader, true, ""},
    {"newer format", [](std::vector<std::uint8_t>& b, std::size_t) { b[8] = kxp::kDrawingFormatVersion + 1; }, Zcad::eInvalidDwgVersion, true, ""},
    {"format 0", [](std::vector<std::uint8_t>& b, std::size_t) { b[8] = 0; }, Zcad::eBadDwgHeader, true, ""},
    {"newer drawing version",
     [](std::vector<std::uint8_t>& b, std::size_t) {
       b[12] = 0x7F;
       restampDwgChecksum(b);
     },
     Zcad::eInvalidDwgVersion, true, ""},
    {"flipped bit", [](std::vector<std::uint8_t>& b, std::size_t) { b[b.size() / 2] ^= 0x10; },
     Zcad::eDwgCRCDoesNotMatch, true, ""},
    {"truncated", [](std::vector<std::uint8_t>& b, std::size_t) { b.resize(b.size() - 100); },
     Zcad::eDwgCRCDoesNotMatch, true, ""},
    {"truncated, checksum redone",
     [](std::vector<std::uint8_t>& b, std::size_t) {
       b.resize(b.size() - 104);
       b.resize(b.size() + 4);
       restampDwgChecksum(b);
     },
     Zcad::eEndOfFile, true, nullptr},
    {"huge header length", [](std::vector<std::uint8_t>& b, std::size_t at) { setHuge(b, at); },
     Zcad::eDwgNeedsRecovery, false, "the header variables declare 4294967295 bytes"},
    {"huge root count", [](std::vector<std::uint8_t>& b, std::size_t at) { setHuge(b, at + 4 + readUInt32At(b, at)); },
     Zcad::eDwgNeedsRecovery, false, "the header declares 4294967295 root objects, more than the file holds"},
    {"huge class count",
     [](std::vector<std::uint8_t>& b, std::size_t at) { setHuge(b, kxtest::FindDrawingCounts(b, at).classes); },
     Zcad::eDwgNeedsRecovery, false, "the header declares 4294967295 classes, more than the file holds"},
    {"huge object count",
     [](std::vector<std::uint8_t>& b, std::size_t at) { setHuge(b, kxtest::FindDrawingCounts(b, at).objects); },
     Zcad::eDwgNeedsRecovery, false, "the table of objects declares 4294967295 objects, more than the file holds"},
    {"trailing bytes",
     [](std::vector<std::uint8_t>& b, std::size_t) {
       b.insert(b.end() - 4, 16, std::uint8_t{0});
       restampDwgChecksum(b);
     },
     Zcad::eDwgNeedsRecovery, true, nullptr},
};

TEST(DwgFileTest, DamagedFilesFailWithAStatusAndLeaveTheDatabaseAlone) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  struct File {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t headerAt;
    bool packed;
  };
  ASSERT_FALSE(formatOneFile().empty());
  const File files[] = {
      {"format 1", formatOneFile(), 24, false},
      {"current format, stored", saveBytes(*d.db, kxp::DrawingPacking::kStored), 33, false},
      {"current format, packed", saveBytes(*d.db), 33, true},
  };
  for (const File& file : files) {
    for (const DamageCase& c : kDamageCases) {
      if (file.packed && !c.packed) continue;
      SCOPED_TRACE(std::string(file.name) + ": " + c.name);
      std::vector<std::uint8_t> bytes = file.bytes;
      c.damage(bytes, file.headerAt);
      kxtest::RichDrawing target = kxtest::BuildRichDrawing(false);
      const kxtest::Snapshot before = kxtest::TakeSnapshot(*target.db, true);
      EXPECT_EQ(kxp::ReadDrawingBytes(*target.db, bytes.data(), bytes.size()), c.expected);
      const std::string says = kxp::WideToUtf8(kxp::LastDrawingReadMessage());
      if (c.says != nullptr && *c.says == 0) {
        EXPECT_EQ(says, "");
      } else if (c.says != nullptr) {
        EXPECT_NE(says.find(c.says), std::string::npos) << says;
      }
      kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(*target.db, true));
      // An empty database stays empty, with the header it had.
      ZcDbDatabase empty(false, true);
      empty.setLuprec(7);
      EXPECT_EQ(kxp::ReadDrawingBytes(empty, bytes.data(), bytes.size()), c.expected);
      EXPECT_EQ(empty.approxNumObjects(), 0);
      EXPECT_EQ(empty.luprec(), 7);
    }
  }
  // A packed body larger than deflate can make of the packed bytes.
  std::vector<std::uint8_t> bytes = saveBytes(*d.db);
  for (int i = 25; i < 33; ++i) bytes[i] = 0x7F;
  restampDwgChecksum(bytes);
  ZcDbDatabase target(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(target, bytes.data(), bytes.size()), Zcad::eDwgNeedsRecovery);
}

// The place of the first byte in which two files differ.
std::size_t firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The bytes of `pattern` in `b`, which holds them once.
std::size_t findOnce(const std::vector<std::uint8_t>& b, const std::vector<std::uint8_t>& pattern) {
  const auto at = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
  EXPECT_NE(at, b.end());
  EXPECT_EQ(std::search(at + 1, b.end(), pattern.begin(), pattern.end()), b.end());
  return static_cast<std::size_t>(at - b.begin());
}

// A damaged record is named by its class and handle in the reader's
// message, with what is wrong with its data; damaged header variables and
// a reference that does not hold are named too. The message is one line.
TEST(DwgFileTest, TheMessageOfADamagedFileNamesTheRecordOrPart) {
  ZcDbDatabase db(true, true);
  ZcDbObjectId recordId;
  {
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new ZcDbXrecord();
    resbuf* chain = zcutBuildList(90, 0x5A17C0DE, 0);
    ASSERT_EQ(record->setFromRbChain(chain), Zcad::eOk);
    zcutRelRb(chain);
    ASSERT_EQ(nod->setAt(L"DAMAGE", record, recordId), Zcad::eOk);
    record->close();
    nod->close();
  }
  wchar_t handle[17] = {};
  recordId.handle().getIntoAsciiBuffer(handle);
  const std::string record = "AcDbXrecord, handle " + kxp::WideToUtf8(handle);
  const std::vector<std::uint8_t> intact = saveBytes(db, kxp::DrawingPacking::kStored);
  ASSERT_EQ(db.setLuprec(5), Zcad::eOk);
  const std::size_t luprecAt = firstDifference(intact, saveBytes(db, kxp::DrawingPacking::kStored));
  ASSERT_LT(luprecAt, intact.size() - 4);

  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>& bytes, std::size_t luprecAt);
    Zcad::ErrorStatus expected;
    std::string says;
  };
  const Case cases[] = {
      // The type of the xrecord's item (group 90, an integer) made -7, a
      // type no value has.
      {"an item of an unknown type",
       [](std::vector<std::uint8_t>& b, std::size_t) {
         const std::size_t at = findOnce(b, {90, 0, 0xDE, 0xC0, 0x17, 0x5A});
         b[at] = 0xF9;
         b[at + 1] = 0xFF;
       },
       Zcad::eInvalidResBuf, record + ": a list of values holds an item of an unknown type"},
      // The precision of linear units made 99 (0 to 8).
      {"a header value out of its range", [](std::vector<std::uint8_t>& b, std::size_t at) { b[at] = 99; },
       Zcad::eInvalidInput, "the header variables: a value is out of its range"},
      // The xrecord's item count made 2: its record ends within the second.
      {"a record that ends too soon",
       [](std::vector<std::uint8_t>& b, std::size_t) {
         const std::size_t at = findOnce(b, {1, 0, 0, 0, 90, 0, 0xDE, 0xC0, 0x17, 0x5A});
         b[at] = 2;
       },
       Zcad::eEndOfFile, record + ": the data end too soon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = intact;
    c.damage(bytes, luprecAt);
    restampDwgChecksum(bytes);
    ZcDbDatabase target(false, true);
    EXPECT_EQ(kxp::ReadDrawingBytes(target, bytes.data(), bytes.size()), c.expected);
    const std::string says = kxp::WideToUtf8(kxp::LastDrawingReadMessage());
    EXPECT_EQ(says, c.says);
    // A read that works says nothing.
    EXPECT_EQ(kxp::ReadDrawingBytes(target, intact.data(), intact.size()), Zcad::eOk);
    EXPECT_EQ(std::wstring(kxp::LastDrawingReadMessage()), L"");
  }
}

// The status of a read into an empty database, made in a child process,
// and how far the child's peak resident memory rose over the read: a read
// that fills gigabytes shows here (and its memory goes with the child).
struct ChildRead {
  Zcad::ErrorStatus status = Zcad::eOk;
  long peakGrowthKiB = 0;
};

ChildRead readInChild(const std::vector<std::uint8_t>& bytes) {
  ChildRead result;
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    struct rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    ZcDbDatabase db(false, true);
    long out[2] = {static_cast<long>(kxp::ReadDrawingBytes(db, bytes.data(), bytes.size())), 0};
    getrusage(RUSAGE_SELF, &after);
    out[1] = after.ru_maxrss - before.ru_maxrss;
    const ssize_t written = write(fds[1], out, sizeof out);
    _exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
  }
  close(fds[1]);
  long in[2] = {-1, -1};
  const ssize_t got = read(fds[0], in, sizeof in);
  close(fds[0]);
  int wstatus = 0;
  waitpid(child, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "the reading process ended with " << wstatus;
  EXPECT_EQ(got, static_cast<ssize_t>(sizeof in));
  result.status = static_cast<Zcad::ErrorStatus>(in[0]);
  result.peakGrowthKiB = in[1];
  return result;
}

// A packed body may unpack to a thousand times its bytes, so a count or
// size it declares is believed only as far as bytes are actually there:
// a header or tables larger than a drawing ever has are refused before the
// body is unpacked to find their end, and the object table grows with the
// records read rather than with the count. Each file here is a small
// drawing with one count or size made huge (the body holding it where the
// case needs: runs of zeros pack to almost nothing); it is refused in a few
// megabytes (a read that unpacked it whole would also take minutes: CTest's
// limit ends that).
TEST(DwgFileTest, CountsAPackedBodyDeclaresAreRefusedWithoutTheirMemory) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const std::vector<std::uint8_t> stored = saveBytes(*d.db, kxp::DrawingPacking::kStored);
  // The maker packs as the writer does.
  ASSERT_TRUE(kxtest::PackStoredDrawing(stored) == saveBytes(*d.db));
  const kxtest::DrawingCountsAt at = kxtest::FindDrawingCounts(stored, kxtest::kStoredTablesAt);
  ASSERT_EQ(kxtest::LittleUInt32(stored, at.objects), static_cast<std::uint32_t>(d.db->approxNumObjects()));
  const std::size_t bodyEnd = stored.size() - 4;
  auto withCount = [](std::uint32_t v) {
    std::vector<std::uint8_t> b(4);
    kxtest::SetLittleUInt32(b, 0, v);
    return b;
  };
  // Bytes that do not pack (a filler the declared body size can lean on).
  std::vector<std::uint8_t> noise(std::size_t(1) << 20);
  std::uint64_t bits = 0x2545F4914F6CDD1Dull;
  for (std::uint8_t& x : noise) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    x = static_cast<std::uint8_t>(bits >> 24);
  }
  // As a record: a handle gap of 0 (refused), class 0, no flags, no bytes.
  std::fill(noise.begin(), noise.begin() + 4, std::uint8_t{0});

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    // A header of 96 MiB, there in full as zeros.
    kxtest::PackedDrawingMaker m(stored);
    m.bytes(withCount(96u << 20), 0, 4).zeros(std::uint64_t(96) << 20).bytes(stored, at.roots, bodyEnd);
    cases.push_back({"header of 96 MiB", m.finish()});
  }
  {
    // 2^24 roots (128 MiB of zero handles, all there).
    kxtest::PackedDrawingMaker m(stored);
    m.bytes(stored, at.header, at.roots).bytes(withCount(1u << 24), 0, 4).zeros(std::uint64_t(8) << 24);
    m.bytes(stored, at.classes, bodyEnd);
    cases.push_back({"2^24 roots", m.finish()});
  }
  {
    // 2^27 objects in a body declared large enough to hold their smallest
    // records (a megabyte of noise after the records lets the declared
    // size pass the packing's ratio), which holds the drawing's few.
    kxtest::PackedDrawingMaker m(stored);
    m.bytes(stored, at.header, at.objects).bytes(withCount(1u << 27), 0, 4);
    m.bytes(stored, at.objects + 4, bodyEnd).bytes(noise, 0, noise.size());
    cases.push_back({"2^27 objects", m.finish(std::uint64_t(4) << 27 | 0xFFFFF)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.bytes.size(), std::size_t(3) << 20);
    const ChildRead r = readInChild(c.bytes);
    EXPECT_EQ(r.status, Zcad::eDwgNeedsRecovery);
    EXPECT_LT(r.peakGrowthKiB, 48 * 1024);
  }
}

// A body of some megabytes: the reader takes it through a window of a
// fraction of that, so records straddle the window's end and one record is
// larger than the window.
// Gives the rich drawing's first object a series of `large` values and adds
// `small` objects of up to 96 values to its dictionary; the values are
// pseudo-random digits, which pack poorly.
void addSeries(kxtest::RichDrawing& d, std::size_t large, int small) {
  std::uint64_t bits = 0x9E3779B97F4A7C15ull;
  auto values = [&bits](std::size_t n) {
    std::vector<double> out(n);
    for (double& v : out) {
      bits ^= bits << 13;
      bits ^= bits >> 7;
      bits ^= bits << 17;
      v = static_cast<double>(bits >> 11) * 0x1.0p-40;
    }
    return out;
  };
  KxFileTestObject* a = nullptr;
  ASSERT_EQ(zcdbOpenObject(a, d.objA, ZcDb::kForWrite), Zcad::eOk);
  a->set(42, 0.1, L"large", ZcGePoint3d(1, 2, 3), d.xrecord, values(large));
  a->close();
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, d.dict, ZcDb::kForWrite), Zcad::eOk);
  for (int i = 0; i < small; ++i) {
    auto* o = new KxFileTestObject();
    ZcDbObjectId id;
    ASSERT_EQ(dict->setAt((L"N" + std::to_wstring(i)).c_str(), o, id), Zcad::eOk);
    o->set(i, i * 0.5, L"n", ZcGePoint3d(i, -i, 0), d.objA, values(static_cast<std::size_t>(i % 97)));
    o->close();
  }
  dict->close();
}

TEST(DwgFileTest, LargeBodiesReadWholeAndDamageAnywhereIsRefused) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  ASSERT_NO_FATAL_FAILURE(addSeries(d, 100000, 3000));
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  for (kxp::DrawingPacking packing : {kxp::DrawingPacking::kDeflate, kxp::DrawingPacking::kStored}) {
    const std::vector<std::uint8_t> bytes = saveBytes(*d.db, packing);
    ZcDbDatabase loaded(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(loaded, bytes.data(), bytes.size()), Zcad::eOk);
    kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
    EXPECT_TRUE(bytes == saveBytes(loaded, packing));
  }
  // The packed stream cut short or changed at points all along it (the
  // checksum made to match): the stream's own status, nothing read.
  const std::vector<std::uint8_t> packed = saveBytes(*d.db);
  ASSERT_GT(packed.size(), std::size_t(1) << 20);
  for (int k = 1; k < 16; ++k) {
    const std::size_t at = 33 + (packed.size() - 37) * static_cast<std::size_t>(k) / 16;
    SCOPED_TRACE(at);
    std::vector<std::uint8_t> cut(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(at));
    cut.resize(cut.size() + 4);
    restampDwgChecksum(cut);
    std::vector<std::uint8_t> changed = packed;
    changed[at] ^= 0x5A;
    restampDwgChecksum(changed);
    for (const auto& [bytes, cutShort] : {std::pair{&cut, true}, std::pair{&changed, false}}) {
      ZcDbDatabase target(false, true);
      const Zcad::ErrorStatus es = kxp::ReadDrawingBytes(target, bytes->data(), bytes->size());
      if (cutShort) EXPECT_EQ(es, Zcad::eEndOfFile);
      else EXPECT_NE(es, Zcad::eOk);
      EXPECT_EQ(target.approxNumObjects(), 0);
    }
  }
}

// The save streams: objects go to the body as they are filed (a large one
// straight from its filing), the body is packed a stage at a time on a
// thread of its own and the file written as it comes. Its bytes are those
// of the drawing's stored body packed by zlib in one call, behind the same
// preamble and under a checksum of the whole.
TEST(DwgFileTest, StreamedSaveIsTheStoredBodyPackedInOneCall) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  // A record of 2.4 MB and a few thousand small ones: the body spans
  // several stages.
  ASSERT_NO_FATAL_FAILURE(addSeries(d, 300000, 2000));
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  TempDir dir;
  const std::wstring path = dir.file("streamed.dwg");
  ASSERT_EQ(d.db->saveAs(path.c_str()), Zcad::eOk);
  const std::vector<std::uint8_t> file = fileBytes(path);
  EXPECT_TRUE(file == saveBytes(*d.db));

  // The stored file holds the large object's record as its own filing
  // gives it.
  const std::vector<std::uint8_t> stored = saveBytes(*d.db, kxp::DrawingPacking::kStored);
  {
    KxFileTestObject* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, d.objA, ZcDb::kForRead), Zcad::eOk);
    kxp::MemoryDwgFiler own(ZcDb::kFileFiler, d.db.get());
    own.setWritesErasedAsNull(true);
    ASSERT_EQ(a->dwgOutFields(&own), Zcad::eOk);
    a->close();
    ASSERT_GT(own.size(), std::size_t(2) << 20);
    EXPECT_NE(std::search(stored.begin(), stored.end(), own.data(), own.data() + own.size()), stored.end());
  }
  // Preamble (33 bytes: its packing byte 0 in the stored file), body,
  // checksum.
  constexpr std::size_t kPreamble = 33;
  ASSERT_GT(stored.size(), kPreamble + 4);
  const std::size_t bodySize = stored.size() - kPreamble - 4;
  std::vector<std::uint8_t> packedBody(compressBound(static_cast<uLong>(bodySize)));
  uLongf packedSize = static_cast<uLongf>(packedBody.size());
  ASSERT_EQ(compress2(packedBody.data(), &packedSize, stored.data() + kPreamble, static_cast<uLong>(bodySize), 1),
            Z_OK);
  std::vector<std::uint8_t> expected(stored.begin(), stored.begin() + kPreamble);
  EXPECT_EQ(expected[24], 0);
  expected[24] = 1;
  expected.insert(expected.end(), packedBody.begin(), packedBody.begin() + static_cast<std::ptrdiff_t>(packedSize));
  expected.resize(expected.size() + 4);
  restampDwgChecksum(expected);
  EXPECT_EQ(file.size(), expected.size());
  EXPECT_TRUE(file == expected);

  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(loaded.readDwgFile(path.c_str()), Zcad::eOk);
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
}

// A stand-in capture that draws large: about 1.5 MB of pseudo-random bytes
// that follow from the entity's handle.
bool largeGraphics(const ZcDbEntity* ent, std::vector<std::uint8_t>& bytes) {
  std::uint64_t bits = ent->objectId().handle().value() * 0x9E3779B97F4A7C15ull + 1;
  bytes.resize((std::size_t(3) << 19) + 4 * (bits % 1000));
  for (std::uint8_t& b : bytes) {
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    b = static_cast<std::uint8_t>(bits >> 24);
  }
  return true;
}

// The filed state a DXF text gives for the record whose state has `size`
// bytes (group 90 after the marker), decoded from its 310 chunks; `chunks`
// tells the length of each.
std::vector<std::uint8_t> dxfFiledState(const std::string& text, std::size_t size, std::vector<std::size_t>& chunks) {
  const std::string head = "\nKxDbFiledState\n 90\n" + std::to_string(size) + "\n";
  std::size_t at = text.find(head);
  std::vector<std::uint8_t> out;
  if (at == std::string::npos) return out;
  at += head.size();
  const auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  while (text.compare(at, 4, "310\n") == 0) {
    const std::size_t end = text.find('\n', at + 4);
    chunks.push_back((end - at - 4) / 2);
    for (std::size_t i = at + 4; i + 1 < end; i += 2)
      out.push_back(static_cast<std::uint8_t>(nibble(text[i]) * 16 + nibble(text[i + 1])));
    at = end + 1;
  }
  return out;
}

// A drawing of the size of a large corridor, in small: a record of 2.4 MB
// (past what a save holds whole) and custom entities whose drawings are 1.5
// MB each. Its DXF text and drawing file are byte for byte those of the
// writers that held every record and drawing whole (their sizes and
// checksums as those wrote them), and the large record's filed state in
// the DXF text is its filing held whole, in chunks of 127 bytes.
TEST(DwgFileTest, LargeRecordsAndDrawingsSaveAsWhenHeldWhole) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  ASSERT_NO_FATAL_FAILURE(addSeries(d, 300000, 200));
  CaptureInstalled capture(&largeGraphics);
  TempDir dir;
  const std::wstring dxf = dir.file("large.dxf"), dwg = dir.file("large.dwg");
  ASSERT_EQ(kxp::DxfOut(*d.db, dxf.c_str()), Zcad::eOk);
  ASSERT_EQ(d.db->saveAs(dwg.c_str()), Zcad::eOk);
  const std::vector<std::uint8_t> dxfBytes = fileBytes(dxf), dwgBytes = fileBytes(dwg);
  const auto crc = [](const std::vector<std::uint8_t>& b) {
    return crc32(0, b.data(), static_cast<uInt>(b.size()));
  };
  EXPECT_EQ(dxfBytes.size(), 17956355u);
  EXPECT_EQ(crc(dxfBytes), 1147473675u);
  EXPECT_EQ(dwgBytes.size(), 8657366u);
  EXPECT_EQ(crc(dwgBytes), 558161692u);

  std::vector<std::uint8_t> held;
  {
    KxFileTestObject* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, d.objA, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(kxp::FileOutForDrawing(a, held, true), Zcad::eOk);
    a->close();
  }
  ASSERT_GT(held.size(), std::size_t(2) << 20);
  std::vector<std::size_t> chunks;
  const std::vector<std::uint8_t> state =
      dxfFiledState(std::string(dxfBytes.begin(), dxfBytes.end()), held.size(), chunks);
  EXPECT_TRUE(state == held);
  ASSERT_FALSE(chunks.empty());
  EXPECT_EQ(chunks.size(), (held.size() + 126) / 127);
  EXPECT_EQ(std::count(chunks.begin(), chunks.end() - 1, std::size_t(127)),
            static_cast<std::ptrdiff_t>(chunks.size() - 1));
}

// A large record whose filing writes back over its own bytes cannot go to
// the file as it is filed: it is held whole after all, its DXF filed state
// and its drawing file record the same bytes as its filing held whole.
TEST(DwgFileTest, LargeRecordsThatWriteBackAreHeldWhole) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  ASSERT_NO_FATAL_FAILURE(addSeries(d, 300000, 10));
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  KxFileTestObject::sCountAfter = true;
  std::vector<std::uint8_t> held;
  {
    KxFileTestObject* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, d.objA, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(kxp::FileOutForDrawing(a, held, true), Zcad::eOk);
    a->close();
  }
  TempDir dir;
  const std::wstring dxf = dir.file("back.dxf"), dwg = dir.file("back.dwg");
  const Zcad::ErrorStatus dxfStatus = kxp::DxfOut(*d.db, dxf.c_str());
  const Zcad::ErrorStatus dwgStatus = d.db->saveAs(dwg.c_str());
  KxFileTestObject::sCountAfter = false;
  ASSERT_EQ(dxfStatus, Zcad::eOk);
  ASSERT_EQ(dwgStatus, Zcad::eOk);
  ASSERT_GT(held.size(), std::size_t(2) << 20);
  const std::vector<std::uint8_t> text = fileBytes(dxf);
  std::vector<std::size_t> chunks;
  EXPECT_TRUE(dxfFiledState(std::string(text.begin(), text.end()), held.size(), chunks) == held);
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(loaded.readDwgFile(dwg.c_str()), Zcad::eOk);
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
}

// Saves stay byte for byte what the platform wrote before it streamed them:
// the rich drawing against its file of that time, saved to a file and in
// memory.
TEST(DwgFileTest, SavesAreTheBytesOfTheEarlierWriter) {
  const std::vector<std::uint8_t> earlier = fileBytes(kxtest::FormatThreeDrawingPath().wstring());
  ASSERT_FALSE(earlier.empty());
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  TempDir dir;
  const std::wstring path = dir.file("rich.dwg");
  ASSERT_EQ(d.db->saveAs(path.c_str()), Zcad::eOk);
  EXPECT_TRUE(fileBytes(path) == earlier);
  EXPECT_TRUE(saveBytes(*d.db) == earlier);
}

// The save writes its body size over its place once the body is written.
TEST(AtomicFileWriterTest, WritesOverEarlierBytesOnlyWithinThem) {
  TempDir dir;
  const std::wstring path = dir.file("pieces.bin");
  const auto bytes = [](const char* text) { return reinterpret_cast<const std::uint8_t*>(text); };
  {
    kxp::AtomicFileWriter file;
    ASSERT_EQ(file.open(path.c_str()), Zcad::eOk);
    ASSERT_EQ(file.write(bytes("abcdef"), 6), Zcad::eOk);
    EXPECT_EQ(file.writeAt(2, bytes("XY"), 2), Zcad::eOk);
    EXPECT_EQ(file.writeAt(0, bytes("Q"), 1), Zcad::eOk);
    ASSERT_EQ(file.write(bytes("gh"), 2), Zcad::eOk);
    ASSERT_EQ(file.commit(), Zcad::eOk);
  }
  const std::vector<std::uint8_t> written = fileBytes(path);
  EXPECT_EQ(std::string(written.begin(), written.end()), "QbXYefgh");
  // Beyond the bytes written the save fails and the earlier file stays.
  kxp::AtomicFileWriter file;
  ASSERT_EQ(file.open(path.c_str()), Zcad::eOk);
  ASSERT_EQ(file.write(bytes("abc"), 3), Zcad::eOk);
  EXPECT_NE(file.writeAt(2, bytes("XY"), 2), Zcad::eOk);
  EXPECT_NE(file.status(), Zcad::eOk);
  EXPECT_NE(file.commit(), Zcad::eOk);
  EXPECT_TRUE(fileBytes(path) == written);
}

TEST(DwgFileTest, FileAccessStatuses) {
  TempDir dir;
  ZcDbDatabase db(false, true);
  EXPECT_EQ(db.readDwgFile(dir.file("nothing.dwg").c_str()), Zcad::eFileNotFound);
  EXPECT_EQ(db.readDwgFile(dir.path().wstring().c_str()), Zcad::eFileAccessErr);
  EXPECT_EQ(db.readDwgFile(nullptr), Zcad::eInvalidInput);
  {
    std::ofstream text(fs::path(dir.file("text.dwg")));
    text << "0\nSECTION\n";
  }
  EXPECT_EQ(db.readDwgFile(dir.file("text.dwg").c_str()), Zcad::eBadDwgHeader);
  EXPECT_STREQ(db.filename(), L"");
}

}  // namespace
