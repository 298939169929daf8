// DXF export and import of whole drawings: the round trip to the same
// content, the filed state of classes without DXF data, proxies, files of
// other programs, malformed text, and ezdxf's audit when ezdxf is installed.
#include <win/testing/SourcePath.h>
#include <win/testing/ExternalProgram.h>
#include <db/DxfFile.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <db/DwgFile.h>
#include <db/DxfReaderFiler.h>
#include <db/DxfWriterFiler.h>
#include <db/ProxyObject.h>
#include <db/StandardContents.h>

#include "FileTestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kTestsDir = kxp::testing::sourceDir(__FILE__);

std::string dxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

TEST(DxfFileTest, RoundTripGivesTheSameContent) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  const std::string text = dxfOf(*d.db);

  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
  // Writing the read drawing again gives the same text.
  EXPECT_TRUE(dxfOf(loaded) == text);
  EXPECT_EQ(loaded.handseed(), d.db->handseed());
}

TEST(DxfFileTest, FileFormsThroughTheDatabase) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const kxtest::Snapshot before = kxtest::TakeSnapshot(*d.db, true);
  const fs::path path = fs::temp_directory_path() / ("kxdxf-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(d.db->dxfOut(path.wstring().c_str()), Zcad::eOk);
  ZcDbDatabase loaded(true);  // existing content is replaced
  ASSERT_EQ(loaded.dxfIn(path.wstring().c_str()), Zcad::eOk);
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(loaded, true));
  fs::remove(path);
  EXPECT_EQ(loaded.dxfIn(path.wstring().c_str()), Zcad::eFileNotFound);
}

// A file is read where it is mapped: whole, cut short or empty it gives the
// status (and, read, the content) its text gives from memory; a folder is
// refused; a failed read leaves the database's content as it was.
TEST(DxfFileTest, MappedFileReadsLikeItsText) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const std::string text = dxfOf(*d.db);
  const fs::path path = fs::temp_directory_path() / ("kxdxf-map-" + std::to_string(getpid()) + ".dxf");
  for (const std::size_t size : {text.size(), text.size() / 2, std::size_t(0)}) {
    const std::string piece = text.substr(0, size);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << piece;
    }
    ZcDbDatabase fromFile(true), fromText(true);
    const kxtest::Snapshot empty = kxtest::TakeSnapshot(fromFile, true);
    const Zcad::ErrorStatus es = kxp::DxfIn(fromFile, path.wstring().c_str());
    EXPECT_EQ(es, kxp::ReadDxfText(fromText, piece)) << size;
    if (es == Zcad::eOk) kxtest::ExpectSameContent(kxtest::TakeSnapshot(fromText, true), kxtest::TakeSnapshot(fromFile, true));
    else kxtest::ExpectSameContent(empty, kxtest::TakeSnapshot(fromFile, true));
  }
  fs::remove(path);
  ZcDbDatabase db(false, true);
  EXPECT_EQ(kxp::DxfIn(db, fs::temp_directory_path().wstring().c_str()), Zcad::eFileAccessErr);
}

// A file another program shortens while it is mapped and read: its missing
// pages would end the process with SIGBUS; the read fails with a status
// instead, the database keeps its content (or stays empty), and the next
// read of a whole file works.
struct ShortenTo {
  std::string path;
  off_t size;
};

void shortenFile(void* context) {
  const auto* s = static_cast<const ShortenTo*>(context);
  ASSERT_EQ(::truncate(s->path.c_str(), s->size), 0);
}

TEST(DxfFileTest, FileShortenedWhileMappedFailsWithoutSigbus) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const std::string text = dxfOf(*d.db);
  ASSERT_GT(text.size(), std::size_t(2 * 4096));
  const fs::path path = fs::temp_directory_path() / ("kxdxf-shrink-" + std::to_string(getpid()) + ".dxf");
  // Cut at no byte, inside the first page, on a page boundary, near the end.
  for (const off_t size : {off_t(0), off_t(100), off_t(4096), static_cast<off_t>(text.size() - 10)}) {
    for (const bool emptyDb : {true, false}) {
      {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
      }
      ZcDbDatabase db(!emptyDb, true);
      const kxtest::Snapshot before = kxtest::TakeSnapshot(db, true);
      ShortenTo cut{path.string(), size};
      EXPECT_EQ(kxp::DxfIn(db, path.wstring().c_str(), shortenFile, &cut), Zcad::eFileSystemErr) << size;
      EXPECT_EQ(kxp::WideToUtf8(kxp::LastDxfInMessage()), "\nError: the file was shortened while it was read");
      kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(db, true));
    }
  }
  // Whole again: read as before.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  ZcDbDatabase fromFile(false, true), fromText(false, true);
  ASSERT_EQ(kxp::DxfIn(fromFile, path.wstring().c_str()), Zcad::eOk);
  ASSERT_EQ(kxp::ReadDxfText(fromText, text), Zcad::eOk);
  kxtest::ExpectSameContent(kxtest::TakeSnapshot(fromText, true), kxtest::TakeSnapshot(fromFile, true));
  fs::remove(path);
  // A fault outside any mapped file still ends the process with SIGBUS (the
  // address sanitizer reports such a fault itself).
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EXIT(
      {
        const fs::path other = fs::temp_directory_path() / ("kxdxf-bus-" + std::to_string(getpid()) + ".bin");
        { std::ofstream(other, std::ios::binary) << std::string(8192, 'x'); }
        const int fd = ::open(other.string().c_str(), O_RDONLY);
        void* p = ::mmap(nullptr, 8192, PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        ::truncate(other.string().c_str(), 0);
        fs::remove(other);
        volatile char c = static_cast<const char*>(p)[4096];
        (void)c;
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGBUS), "");
#endif
}

// The export hands its text to the file in pieces (about a megabyte each):
// a drawing of several pieces gives the file the text the writer makes.
TEST(DxfFileTest, LargeExportWrittenInPiecesEqualsTheText) {
  ZcDbDatabase db(true, true);
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForWrite), Zcad::eOk);
  const std::wstring note(500, L'x');
  for (int i = 0; i < 6000; ++i) {
    auto* xrec = new ZcDbXrecord();
    resbuf* data = zcutBuildList(1, (note + std::to_wstring(i)).c_str(), 40, i * 0.1, 0);
    xrec->setFromRbChain(*data);
    zcutRelRb(data);
    ZcDbObjectId id;
    ASSERT_EQ(nod->setAt((L"NOTE" + std::to_wstring(i)).c_str(), xrec, id), Zcad::eOk);
    xrec->close();
  }
  nod->close();
  const std::string text = dxfOf(db);
  ASSERT_GT(text.size(), std::size_t(3) << 20);
  const fs::path path = fs::temp_directory_path() / ("kxdxf-large-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(kxp::DxfOut(db, path.wstring().c_str()), Zcad::eOk);
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(written == text);
  // A write that fails after the first pieces (the file size limit below the
  // text): the failure is reported, the earlier file stays whole and no
  // temporary file is left.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limited = old;
  limited.rlim_cur = std::size_t(2) << 20;
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Zcad::ErrorStatus es = kxp::DxfOut(db, path.wstring().c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(es, Zcad::eFileTooLarge);
  std::ifstream again(path, std::ios::binary);
  EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()) == text);
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().rfind(path.filename().string(), 0) == 0 && entry.path() != path) ++leftovers;
  EXPECT_EQ(leftovers, 0);
  fs::remove(path);
  // A folder that does not exist: nothing is written.
  EXPECT_EQ(kxp::DxfOut(db, (path.parent_path() / "no-such-folder" / "a.dxf").wstring().c_str()),
            Zcad::eFileNotFound);
}

TEST(DxfFileTest, IsolinesTravelAsAHeaderVariable) {
  ZcDbDatabase db(true, true);
  ASSERT_EQ(db.setIsolines(12), Zcad::eOk);
  const std::string text = dxfOf(db);
  EXPECT_TRUE(contains(text, "  9\n$ISOLINES\n 70\n12\n"));
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDxfText(back, text), Zcad::eOk);
  EXPECT_EQ(back.isolines(), 12);
  // A file without the variable, or with one out of range, leaves the default.
  for (const std::string& replacement : {std::string(), std::string("  9\n$ISOLINES\n 70\n5000\n")}) {
    std::string other = text;
    const std::size_t at = other.find("  9\n$ISOLINES\n 70\n12\n");
    other.replace(at, std::string("  9\n$ISOLINES\n 70\n12\n").size(), replacement);
    ZcDbDatabase plain(false, true);
    ASSERT_EQ(kxp::ReadDxfText(plain, other), Zcad::eOk);
    EXPECT_EQ(plain.isolines(), 4);
  }
}

TEST(DxfFileTest, SectionsClassesAndFiledState) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const std::string text = dxfOf(*d.db);
  EXPECT_EQ(text.rfind("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n", 0), 0u);
  for (const char* piece :
       {"  9\n$INSUNITS\n 70\n6\n", "  9\n$LUPREC\n 70\n3\n", "  9\n$CLAYER\n  8\nСтены ^  Walls\n",
        "  0\nSECTION\n  2\nTABLES\n", "  2\nBLOCK_RECORD\n", "  0\nBLOCK\n", "  2\nDOOR\n",
        "  0\nSECTION\n  2\nENTITIES\n", "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  5\n1\n", "  0\nEOF\n"})
    EXPECT_TRUE(contains(text, piece)) << piece;
  // The custom classes, with their registered names, application texts,
  // proxy flags, instance counts, was-a-proxy and is-an-entity flags.
  EXPECT_TRUE(contains(text, "  0\nCLASS\n  1\nKXFILETESTOBJECT\n  2\nKxFileTestObject\n  3\n\"KxFileTest|Product "
                             "Desc: test objects\"\n 90\n129\n 91\n2\n280\n0\n281\n0\n"));
  EXPECT_TRUE(contains(text, "  0\nCLASS\n  1\nKXFILETESTENTITY\n  2\nKxFileTestEntity\n  3\n\"KxFileTest\"\n 90\n"
                             "3071\n 91\n4\n280\n0\n281\n1\n"));
  // Their data follows their own groups as binary chunks of at most 127
  // bytes, as many as group 90 says.
  const std::string marker = "100\nKxFileTestObject\n 70\n3\n100\nKxDbFiledState\n 90\n490\n";
  std::size_t pos = text.find(marker);
  ASSERT_NE(pos, std::string::npos);
  pos += marker.size();
  std::size_t bytes = 0;
  while (text.compare(pos, 4, "310\n") == 0) {
    pos += 4;
    const std::size_t end = text.find('\n', pos);
    EXPECT_LE(end - pos, 254u);
    bytes += (end - pos) / 2;
    pos = end + 1;
  }
  EXPECT_EQ(bytes, 490u);
  // Shortest round-trip reals.
  EXPECT_TRUE(contains(text, " 40\n0.1\n"));
  EXPECT_TRUE(contains(text, " 30\n1e+10\n"));
}

// The filed state (the bytes of the 310 groups after the marker) of the
// record with the given handle in a DXF text.
std::string filedStateOf(const std::string& text, const ZcDbObjectId& id) {
  char handle[32];
  std::snprintf(handle, sizeof handle, "\n  5\n%llX\n", static_cast<unsigned long long>(id.handle().value()));
  std::size_t pos = text.find(handle);
  if (pos == std::string::npos) return {};
  pos = text.find("100\nKxDbFiledState\n", pos);
  if (pos == std::string::npos) return {};
  pos = text.find("310\n", pos);
  std::string hex;
  while (pos != std::string::npos && text.compare(pos, 4, "310\n") == 0) {
    const std::size_t end = text.find('\n', pos + 4);
    hex += text.substr(pos + 4, end - pos - 4);
    pos = end + 1;
  }
  return hex;
}

// A DXF file holds only the live objects: a reference to an erased object
// is written as null, in the groups and inside the filed state alike.
TEST(DxfFileTest, ReferencesToErasedObjectsAreWrittenNull) {
  // B refers to A; the xrecord's 330 group refers to A as well.
  kxtest::RichDrawing erased = kxtest::BuildRichDrawing(false);
  {
    ZcDbObject* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, erased.objA, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(a->erase(), Zcad::eOk);
    a->close();
  }
  // The same drawing where B refers to nothing: what B's state must be.
  kxtest::RichDrawing unset = kxtest::BuildRichDrawing(false);
  {
    KxFileTestObject* b = nullptr;
    ASSERT_EQ(zcdbOpenObject(b, unset.objB, ZcDb::kForWrite), Zcad::eOk);
    b->set(b->count(), b->value(), b->name(), ZcGePoint3d(), ZcDbObjectId(), b->series());
    b->close();
  }
  ASSERT_EQ(erased.objB.handle(), unset.objB.handle());
  const std::string text = dxfOf(*erased.db);
  const std::string state = filedStateOf(text, erased.objB);
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state, filedStateOf(dxfOf(*unset.db), unset.objB));

  // No group names A's handle, and the file reads back with B's reference
  // null and no entry for A.
  char groupA[32];
  std::snprintf(groupA, sizeof groupA, "\n%llX\n", static_cast<unsigned long long>(erased.objA.handle().value()));
  for (const char* code : {"330", "340", "350", "360"})
    EXPECT_FALSE(contains(text, std::string("\n") + code + groupA)) << code;
  ZcDbDatabase loaded(false, true);
  ASSERT_EQ(kxp::ReadDxfText(loaded, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  ZcDbObjectId b;
  ASSERT_EQ(loaded.getZcDbObjectId(b, false, erased.objB.handle()), Zcad::eOk);
  KxFileTestObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, b, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(obj->ref().isNull());
  obj->close();
}

// The DXF of the rich drawing read back without its test classes, so that
// its custom objects travel as proxies; before, when given, takes the
// drawing's content. The test classes are left unregistered.
std::string ProxyDxfOfRichDrawing(kxtest::Snapshot* before = nullptr) {
  std::vector<std::uint8_t> native;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    EXPECT_EQ(kxp::WriteDrawingBytes(*d.db, native), Zcad::eOk);
    if (before != nullptr) *before = kxtest::TakeSnapshot(*d.db, true);
  }
  kxtest::UnregisterFileTestClasses();
  ZcDbDatabase withProxies(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(withProxies, native.data(), native.size()), Zcad::eOk);
  return dxfOf(withProxies);
}

TEST(DxfFileTest, ProxiesTravelThroughDxfAndComeBack) {
  std::vector<std::uint8_t> native;
  kxtest::Snapshot before;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    ASSERT_EQ(kxp::WriteDrawingBytes(*d.db, native), Zcad::eOk);
    before = kxtest::TakeSnapshot(*d.db, true);
  }
  kxtest::UnregisterFileTestClasses();
  std::string text;
  kxtest::Snapshot proxies;
  {
    ZcDbDatabase withProxies(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(withProxies, native.data(), native.size()), Zcad::eOk);
    proxies = kxtest::TakeSnapshot(withProxies, true);
    text = dxfOf(withProxies);
    EXPECT_TRUE(contains(text, "  0\nACAD_PROXY_OBJECT\n"));
    EXPECT_TRUE(contains(text, "  0\nACAD_PROXY_ENTITY\n"));
    EXPECT_TRUE(contains(text, "100\nAcDbProxyObject\n 90\n499\n 91\n5"));
    // The class is not loaded: was-a-proxy is set.
    EXPECT_TRUE(contains(text, "  2\nKxFileTestObject\n  3\n\"KxFileTest|Product Desc: test objects\"\n 90\n129\n 91\n"
                               "2\n280\n1\n"));
    ZcDbDatabase again(false, true);
    ASSERT_EQ(kxp::ReadDxfText(again, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    kxtest::ExpectSameContent(proxies, kxtest::TakeSnapshot(again, true));
  }
  // A class row whose flags carry the bit this platform uses for records
  // kept with their groups (0x10000) still makes proxies of filed data: saved
  // natively, they become the objects again once the class is loaded.
  std::string flagged = text;
  const std::string row = "\n 90\n129\n 91\n2\n280\n1\n";
  ASSERT_TRUE(contains(flagged, row));
  flagged.replace(flagged.find(row), row.size(), "\n 90\n65665\n 91\n2\n280\n1\n");
  std::vector<std::uint8_t> flaggedNative;
  {
    ZcDbDatabase withFlag(false, true);
    ASSERT_EQ(kxp::ReadDxfText(withFlag, flagged), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    ASSERT_EQ(kxp::WriteDrawingBytes(withFlag, flaggedNative), Zcad::eOk);
  }
  kxtest::RegisterFileTestClasses();
  ZcDbDatabase restored(false, true);
  ASSERT_EQ(kxp::ReadDxfText(restored, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(restored, true));
  ZcDbDatabase fromFlagged(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(fromFlagged, flaggedNative.data(), flaggedNative.size()), Zcad::eOk);
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(fromFlagged, true));
}

// Proxy data written before this platform tagged its own: a loaded class of
// the record's name reads it as the object it was; without the class the
// record is kept as it came and goes out unchanged.
TEST(DxfFileTest, OurProxyDataFromBeforeTheTagStillReads) {
  kxtest::Snapshot before;
  std::string text = ProxyDxfOfRichDrawing(&before);
  // Each proxy's data without the tag that opens it.
  std::size_t stripped = 0;
  for (std::size_t at = text.find(" 93\n"); at != std::string::npos; at = text.find(" 93\n", at + 1)) {
    const std::size_t data = text.find("310\n", at) + 4;
    if (text.compare(data, 16, "4B7850726F787931") != 0) continue;
    text.erase(data, 16);
    ++stripped;
  }
  ASSERT_GT(stripped, 0u);
  {
    ZcDbDatabase kept(false, true);
    ASSERT_EQ(kxp::ReadDxfText(kept, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_EQ(dxfOf(kept).find("4B7850726F787931"), std::string::npos);
  }
  kxtest::RegisterFileTestClasses();
  ZcDbDatabase restored(false, true);
  ASSERT_EQ(kxp::ReadDxfText(restored, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(restored, true));
}

// A proxy's data of our own that is damaged refuses the file with a
// message that names the record and its class (not a file cut short),
// whether the class is loaded or not.
TEST(DxfFileTest, DamagedDataOfOurOwnProxyNamesTheObject) {
  const std::string text = ProxyDxfOfRichDrawing();
  // The data of the first proxy object cut to its tag and four bytes.
  const std::size_t record = text.find("  0\nACAD_PROXY_OBJECT\n  5\n");
  ASSERT_NE(record, std::string::npos);
  const std::size_t handleAt = record + 26;
  const std::string handle = text.substr(handleAt, text.find('\n', handleAt) - handleAt);
  const std::size_t first = text.find("310\n", text.find(" 93\n", record)) + 4;
  const std::size_t end = text.find(" 94\n", first);
  ASSERT_EQ(text.compare(first, 16, "4B7850726F787931"), 0);
  const std::string damaged = text.substr(0, first) + "4B7850726F78793101020304\n" + text.substr(end);
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "class loaded" : "class not loaded");
    if (loaded) kxtest::RegisterFileTestClasses();
    ZcDbDatabase db(false, true);
    EXPECT_EQ(kxp::ReadDxfText(db, damaged), Zcad::eFilerError);
    const std::string message = kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_TRUE(contains(message, "ACAD_PROXY_OBJECT " + handle + " (KxFileTestObject): its filed data is damaged"))
        << message;
    EXPECT_EQ(db.approxNumObjects(), 0);
  }
}

// Reading ends at the group "0 EOF": what follows (other programs leave
// bytes there) is not read, and only text that is not blank is reported.
TEST(DxfFileTest, ReadingEndsAtEof) {
  const std::string circle =
      "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n 10\n0.0\n 20\n0.0\n 40\n1.5\n  0\nENDSEC\n";
  const struct {
    const char* what;
    std::string text;
    bool warned;
  } cases[] = {
      {"lines that are not groups", circle + "  0\nEOF\nignore\ninvalid\ndata\nbeyond\nEOF\n", true},
      {"a second entities section", circle + "  0\nEOF\n" + circle + "  0\nEOF\n", true},
      {"an EOF value with blanks and CRLF line ends, then a code line alone", circle + "  0\r\nEOF  \r\n999", true},
      {"blank lines and a DOS end-of-file mark", circle + "  0\nEOF\n\r\n\n\x1a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, c.text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    const kxp::DxfInSummary& s = kxp::LastDxfInSummary();
    EXPECT_EQ(s.entities, 1u);
    EXPECT_EQ(s.warnings, c.warned ? std::vector<std::wstring>{L"the text after EOF is ignored"}
                                   : std::vector<std::wstring>{});
  }
}

// A CLASSES row has no group for the parents of its class: the row of a
// module's class carries them, so that a host without the module files the
// class entry it was saved with. Parents that cannot be a class's chain
// (not ending in AcDbObject, AcRxObject; an entity row without AcDbEntity)
// give the chain every reader assumes.
TEST(DxfFileTest, ClassRowsCarryTheParentsOfModuleClasses) {
  std::vector<std::uint8_t> native;
  std::uint64_t entA = 0;
  {
    kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
    ASSERT_EQ(kxp::WriteDrawingBytes(*d.db, native), Zcad::eOk);
    entA = d.entA.handle().value();
  }
  kxtest::UnregisterFileTestClasses();
  const std::vector<std::wstring> chain = {L"KxFileTestLabel", L"KxFileTestBase", L"AcDbEntity", L"AcDbObject",
                                           L"AcRxObject"};
  const std::vector<std::wstring> assumed = {L"AcDbEntity", L"AcDbObject", L"AcRxObject"};
  auto parentsOf = [entA](ZcDbDatabase& db) {
    ZcDbObjectId id;
    EXPECT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(entA)), Zcad::eOk);
    ZcDbProxyEntity* p = nullptr;
    if (zcdbOpenObject(p, id, ZcDb::kForRead) != Zcad::eOk) return std::vector<std::wstring>();
    std::vector<std::wstring> parents = p->classRecord().parents;
    p->close();
    return parents;
  };
  std::string text;
  {
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(db, native.data(), native.size()), Zcad::eOk);
    ASSERT_EQ(parentsOf(db), assumed);
    // Its class as a module with a deeper chain gives it.
    ZcDbObjectId id;
    ASSERT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(entA)), Zcad::eOk);
    ZcDbProxyEntity* p = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, id, ZcDb::kForWrite), Zcad::eOk);
    auto record = std::make_shared<kxp::ProxyClassRecord>(p->classRecord());
    record->parents = chain;
    p->setClassRecord(record);
    p->close();
    text = dxfOf(db);
  }
  EXPECT_TRUE(contains(text, "1001\nKX_PARENTS\n1000\nKxFileTestLabel\n1000\nKxFileTestBase\n1000\nAcDbEntity\n"));
  // Classes with the assumed chain need nothing.
  EXPECT_EQ(text.find("KX_PARENTS"), text.rfind("KX_PARENTS"));
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"as written", "", "", chain},
      {"no AcDbEntity in an entity's chain", "1000\nAcDbEntity\n", "1000\nAcDbThing\n", assumed},
      {"not ending in AcRxObject", "1000\nAcRxObject\n", "1000\nAcRxThing\n", assumed},
      {"another application's data", "KX_PARENTS", "KX_OTHER", assumed},
  };
  for (const Case& c : cases) {
    std::string changed = text;
    if (*c.from != 0) {
      const std::size_t at = changed.find(c.from, changed.find("KX_PARENTS"));
      ASSERT_NE(at, std::string::npos) << c.name;
      changed.replace(at, std::strlen(c.from), c.to);
    }
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, changed), Zcad::eOk) << c.name << ": " << kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_EQ(parentsOf(db), c.expected) << c.name;
  }
  kxtest::RegisterFileTestClasses();
}

TEST(DxfFileTest, ReadsAFileOfAnotherProgram) {
  const std::string text = fileText(kTestsDir / "data" / "foreign_r2000.dxf");
  ASSERT_FALSE(text.empty());
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(db.insunits(), ZcDb::kUnitsMeters);
  EXPECT_EQ(db.luprec(), 2);
  EXPECT_EQ(db.ltscale(), 10.0);
  EXPECT_EQ(kxp::SymbolRecordName(db.clayer()), CString(L"Roads"));

  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, ZcDb::kForRead), Zcad::eOk);
  ZcDbLayerTableRecord* roads = nullptr;
  ASSERT_EQ(layers->getAt(L"Roads", roads, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(roads->color().colorIndex(), 5);
  EXPECT_EQ(roads->lineWeight(), ZcDb::kLnWt025);
  EXPECT_EQ(roads->objectId().handle(), ZcDbHandle(0x11));
  roads->close();
  // Code page text with a \U+ escape; a negative colour is a layer that is off.
  ZcDbLayerTableRecord* street = nullptr;
  ASSERT_EQ(layers->getAt(L"Straße é", street, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(street->isOff());
  EXPECT_EQ(street->color().colorIndex(), 3);
  street->close();
  layers->close();

  // The xrecord under the named-objects dictionary.
  ZcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId xrecId;
  EXPECT_EQ(nod->getAt(L"ROAD_DATA", xrecId), Zcad::eOk);
  nod->close();
  ZcDbXrecord* xrec = nullptr;
  ASSERT_EQ(zcdbOpenObject(xrec, xrecId, ZcDb::kForRead), Zcad::eOk);
  resbuf* data = nullptr;
  xrec->rbChain(&data);
  xrec->close();
  resbuf* expected = zcutBuildList(1, L"lane count", 70, 4, 40, 3.75, 0);
  EXPECT_TRUE(kxp::resbufChainEqual(data, expected));
  zcutRelRb(data);
  zcutRelRb(expected);

  // What the file lacked was added.
  EXPECT_FALSE(kxp::LayerZeroId(&db).isNull());
  EXPECT_FALSE(db.dimStyleTableId().isNull());
  EXPECT_FALSE(db.layoutDictionaryId().isNull());
  // New handles start past the file's seed.
  EXPECT_GE(db.handseed().value(), 0x200u);

  // Entities of types this library does not model (no entity classes are
  // loaded here) are kept with their groups, on their layers, and go out as
  // they came.
  const kxp::DxfInSummary& summary = kxp::LastDxfInSummary();
  EXPECT_EQ(summary.kept, (std::map<std::wstring, std::size_t>{{L"LINE", 1}, {L"SOMETHING_CUSTOM", 1}}));
  EXPECT_TRUE(summary.skipped.empty());
  EXPECT_EQ(summary.entities, 2u);
  ZcDbObjectId customId;
  ASSERT_EQ(db.getZcDbObjectId(customId, false, ZcDbHandle(0x31)), Zcad::eOk);
  ZcDbProxyEntity* custom = nullptr;
  ASSERT_EQ(zcdbOpenObject(custom, customId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_STREQ(custom->originalDxfName(), L"SOMETHING_CUSTOM");
  EXPECT_STREQ(custom->originalClassName(), L"Whatever");
  EXPECT_EQ(kxp::SymbolRecordName(custom->ownerId()), CString(ZcDbBlockTableRecord::kModelSpace));
  custom->close();
  std::string again;
  ASSERT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk);
  EXPECT_TRUE(contains(again, "  0\nLINE\n  5\n30\n330\n1F\n100\nAcDbEntity\n  8\nRoads\n"));
  EXPECT_TRUE(contains(again, "100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n10.0\n 21\n5.0\n 31\n0.0\n"));
  EXPECT_TRUE(contains(again, "  0\nSOMETHING_CUSTOM\n  5\n31\n"));
  EXPECT_TRUE(contains(again, "100\nWhatever\n 90\n77\n  0\n"));
  // Fixed record names need no class row; the custom one has none to give.
  EXPECT_FALSE(contains(again, "  1\nLINE\n"));
}

// A kept record of another program whose own part holds a group of a
// common property's code (62 here) goes out with its common groups, those
// that hold their default too: a reader would take the class's group for a
// missing common one.
TEST(DxfFileTest, KeptRecordsKeepTheirOwnGroupsOfCommonCodes) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n"
      "  0\nSOMETHING_CUSTOM\n  5\n31\n100\nAcDbEntity\n  8\n0\n 62\n256\n100\nWhatever\n 62\n5\n 90\n77\n"
      "  0\nENDSEC\n  0\nEOF\n";
  std::string current = text;
  for (int round = 0; round < 2; ++round) {
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, current), Zcad::eOk) << round << kxp::WideToUtf8(kxp::LastDxfInMessage());
    ZcDbObjectId id;
    ASSERT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(0x31)), Zcad::eOk) << round;
    ZcDbEntity* custom = nullptr;
    ASSERT_EQ(zcdbOpenObject(custom, id, ZcDb::kForRead), Zcad::eOk) << round;
    EXPECT_TRUE(custom->color().isByLayer()) << round;
    custom->close();
    std::string again;
    ASSERT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk);
    EXPECT_TRUE(contains(again, "100\nWhatever\n 62\n5\n 90\n77\n")) << round;
    current = again;
  }
}

// A record of another program's file that no record owns and no dictionary
// lists (a page setup written without an owner) goes out as it came, without
// an owner group: a null owner would make readers delete it. The root
// dictionary and the tables keep their null owner group.
TEST(DxfFileTest, ARecordWithoutOwnerGoesOutWithoutAnOwnerGroup) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nOBJECTS\n"
      "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n"
      "  0\nPLOTSETTINGS\n  5\nFF\n100\nAcDbPlotSettings\n  6\n1x1\n 40\n0.0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  const std::string record = "  0\nPLOTSETTINGS\n  5\nFF\n100\nAcDbPlotSettings\n  6\n1x1\n 40\n0.0\n";
  std::string current = text;
  for (int round = 0; round < 2; ++round) {
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, current), Zcad::eOk) << round << kxp::WideToUtf8(kxp::LastDxfInMessage());
    std::string again;
    ASSERT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk);
    EXPECT_TRUE(contains(again, record)) << round;
    EXPECT_TRUE(contains(again, "  0\nDICTIONARY\n  5\nC\n330\n0\n")) << round;
    EXPECT_TRUE(contains(again, "  0\nTABLE\n  2\nLAYER\n  5\n102\n330\n0\n")) << round;
    if (round == 1) {
      EXPECT_EQ(again, current);
    }
    current = again;
  }
  if (!kxp::testing::ezdxfAvailable()) return;
  const fs::path path = fs::temp_directory_path() / ("kxdxf-unowned-" + std::to_string(getpid()) + ".dxf");
  {
    std::ofstream f(path, std::ios::binary);
    f << current;
  }
  std::string output;
  EXPECT_EQ(kxp::testing::runProgram({"/usr/bin/python3", (kTestsDir / "ezdxf_audit.py").string(), path.string()},
                                     output),
            0)
      << output;
  EXPECT_FALSE(contains(output, "PLOTSETTINGS")) << output;
  fs::remove(path);
}

// A record of an unknown type whose subclass markers name a platform class
// is kept with its groups under that class name; the native file must still
// give it back as the kept record, not as an object of the class (which
// cannot read the groups).
TEST(DxfFileTest, KeptRecordsNamedLikePlatformClassesSurviveTheNativeFile) {
  struct Case {
    const char* type;     // the record type replaced ...
    const char* unknown;  // ... by a word no reader knows
    const char* handle;   // in the record of this handle
    const wchar_t* marker;
    const wchar_t* keptAs;  // the name the record is kept under
  };
  // A dictionary under a dictionary and an xrecord, neither a root nor an
  // extension dictionary.
  const Case cases[] = {{"DICTIONARY", "nan", "21", L"AcDbDictionary", L"NAN"},
                        {"XRECORD", "-1", "20", L"AcDbXrecord", L"-1"}};
  kxtest::RichDrawing source = kxtest::BuildRichDrawing(false);
  const std::string good = dxfOf(*source.db);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unknown);
    std::string text = good;
    const std::string from = std::string("  0\n") + c.type + "\n  5\n" + c.handle + "\n";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), std::string("  0\n") + c.unknown + "\n  5\n" + c.handle + "\n");
    ZcDbHandle handle;
    ASSERT_TRUE(ZcDbHandle::parse(kxp::Utf8ToWide(c.handle).c_str(), handle));

    ZcDbDatabase fromDxf(false, true);
    ASSERT_EQ(kxp::ReadDxfText(fromDxf, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    ASSERT_EQ(kxp::LastDxfInSummary().kept.count(c.keptAs), 1u);
    const std::string dxfBefore = dxfOf(fromDxf);
    // Out under its own name (record names are read in upper case).
    EXPECT_TRUE(contains(dxfBefore, "  0\n" + kxp::WideToUtf8(c.keptAs) + "\n  5\n" + c.handle + "\n"));

    std::vector<std::uint8_t> native;
    ASSERT_EQ(kxp::WriteDrawingBytes(fromDxf, native), Zcad::eOk);
    ZcDbDatabase reopened(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(reopened, native.data(), native.size()), Zcad::eOk);
    ZcDbObjectId id;
    ASSERT_EQ(reopened.getZcDbObjectId(id, false, handle), Zcad::eOk);
    ZcDbProxyObject* kept = nullptr;
    ASSERT_EQ(zcdbOpenObject(kept, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_STREQ(kept->originalClassName(), c.marker);
    EXPECT_STREQ(kept->originalDxfName(), c.keptAs);
    kept->close();
    // Saved again: the same bytes; out to DXF: the same text as before.
    std::vector<std::uint8_t> again;
    ASSERT_EQ(kxp::WriteDrawingBytes(reopened, again), Zcad::eOk);
    EXPECT_EQ(again, native);
    EXPECT_EQ(dxfOf(reopened), dxfBefore);
  }
}

TEST(DxfFileTest, ReadsAnR12FileWithoutHandlesOrBlockRecords) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$CLAYER\n  8\nPIPES\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
      "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
      "  0\nLAYER\n  2\nPIPES\n 70\n0\n 62\n2\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\n$MODEL_SPACE\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      "  3\n$MODEL_SPACE\n  0\nENDBLK\n  8\n0\n"
      "  0\nBLOCK\n  8\n0\n  2\nVALVE\n 70\n0\n 10\n1.0\n 20\n2.0\n 30\n0.0\n  3\nVALVE\n"
      "  0\nCIRCLE\n  8\nPIPES\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n1.0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nPIPES\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n"
      "  0\nENDSEC\n  0\nEOF\n";
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  EXPECT_EQ(kxp::SymbolRecordName(db.clayer()), CString(L"PIPES"));
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* valve = nullptr;
  ASSERT_EQ(bt->getAt(L"VALVE", valve, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(valve->origin(), ZcGePoint3d(1.0, 2.0, 0.0));
  valve->close();
  EXPECT_TRUE(bt->has(ZcDbBlockTableRecord::kModelSpace));
  EXPECT_FALSE(bt->has(L"$MODEL_SPACE"));
  bt->close();
  EXPECT_FALSE(db.namedObjectsDictionaryId().isNull());
  // Everything read has its own handle.
  std::set<std::uint64_t> handles;
  for (const ZcDbObjectId& id : db.allObjectIds(true)) EXPECT_TRUE(handles.insert(id.handle().value()).second);
  std::string again;
  EXPECT_EQ(kxp::WriteDxfText(db, again), Zcad::eOk);
}

struct MalformedCase {
  const char* name;
  std::string text;
  Zcad::ErrorStatus expected;
};

TEST(DxfFileTest, MalformedTextFailsWithAStatusAndLeavesTheDatabaseAlone) {
  kxtest::RichDrawing d = kxtest::BuildRichDrawing(false);
  const std::string good = dxfOf(*d.db);
  const std::size_t luprec = good.find("$LUPREC\n 70\n") + 12;
  const std::size_t entities = good.find("  0\nSECTION\n  2\nENTITIES\n");
  const MalformedCase cases[] = {
      {"empty", "", Zcad::eDxfPartiallyRead},
      {"code without value", "  0\nSECTION\n  2\nHEADER\n  9", Zcad::eBadDxfSequence},
      {"code is not a number", "  0\nSECTION\n  x\nHEADER\n", Zcad::eInvalidDxfCode},
      {"code out of range", "  0\nSECTION\n2000\nHEADER\n", Zcad::eInvalidDxfCode},
      {"negative code", " -1\nSECTION\n", Zcad::eInvalidDxfCode},
      {"no section", "  0\nLINE\n  0\nEOF\n", Zcad::eBadDxfSequence},
      {"unterminated section", good.substr(0, entities + 30), Zcad::eDxfPartiallyRead},
      {"no EOF", good.substr(0, good.size() - 8), Zcad::eDxfPartiallyRead},
      {"binary DXF without groups", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), Zcad::eDxfPartiallyRead},
      {"text in an integer group", good.substr(0, luprec) + "three" + good.substr(good.find('\n', luprec)),
       Zcad::eOk},  // the header takes what it understands
      {"huge integer in an object",
       [&] {
         std::string t = good;
         const std::size_t at = t.find("100\nAcDbDictionary\n281\n") + 23;
         return t.substr(0, at) + "99999999999" + t.substr(t.find('\n', at));
       }(),
       Zcad::eBadDxfSequence},
      // A handle that is no hexadecimal number reads as no link (with a
      // warning): one unreadable reference does not refuse the file.
      {"bad handle",
       [&] {
         std::string t = good;
         const std::size_t at = t.find("  0\nDICTIONARY\n  5\n1\n330\n") + 25;
         return t.substr(0, at) + "-5" + t.substr(t.find('\n', at));
       }(),
       Zcad::eOk},
      {"bad hex data",
       [&] {
         std::string t = good;
         const std::size_t at = t.find("\n310\n") + 5;
         return t.substr(0, at) + "XYZ" + t.substr(at + 3);
       }(),
       Zcad::eBadDxfSequence},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    kxtest::RichDrawing target = kxtest::BuildRichDrawing(false);
    const kxtest::Snapshot before = kxtest::TakeSnapshot(*target.db, true);
    const Zcad::ErrorStatus es = kxp::ReadDxfText(*target.db, c.text);
    EXPECT_EQ(es, c.expected) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    if (es != Zcad::eOk) {
      EXPECT_NE(*kxp::LastDxfInMessage(), L'\0');
      kxtest::ExpectSameContent(before, kxtest::TakeSnapshot(*target.db, true));
    }
  }
  // The message names the line of the bad value, counted from 1, whatever
  // the line ends and with a byte-order mark.
  const std::size_t at = good.find("100\nAcDbDictionary\n281\n") + 23;
  const std::string hugeValue = good.substr(0, at) + "99999999999" + good.substr(good.find('\n', at));
  const auto valueLine = static_cast<long>(std::count(good.begin(), good.begin() + static_cast<long>(at), '\n')) + 1;
  std::string crlf = "\xEF\xBB\xBF";
  for (char ch : hugeValue) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  for (const std::string& text : {hugeValue, crlf}) {
    ZcDbDatabase target(true, true);
    EXPECT_EQ(kxp::ReadDxfText(target, text), Zcad::eBadDxfSequence);
    const std::string message = kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_NE(message.find("line " + std::to_string(valueLine) + ":"), std::string::npos) << message;
  }
}

// Texts longer than the writer's working piece, with characters that are
// escaped or take several bytes, read back as written after other groups.
TEST(DxfFileTest, LongTextsReadBackWhole) {
  for (std::size_t length : {255u, 256u, 257u, 1000u, 4097u, 70000u}) {
    std::wstring value;
    for (std::size_t i = 0; i < length; ++i) value += (i % 7 == 3) ? L'^' : (i % 5 == 1) ? L'Ж' : L'a' + wchar_t(i % 26);
    kxp::DxfWriterFiler w;
    w.writeInt16(ZcDb::kDxfInt16, 7);
    w.writeString(ZcDb::kDxfText, value.c_str());
    w.writeString(ZcDb::kDxfText, L"after");
    kxp::DxfReaderFiler r;
    const std::string text(w.text());
    ASSERT_EQ(r.parse(text), Zcad::eOk) << length;
    resbuf rb;
    ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
    EXPECT_EQ(rb.resval.rint, 7);
    ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
    EXPECT_EQ(std::wstring(rb.resval.rstring), value) << length;
    ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
    EXPECT_STREQ(rb.resval.rstring, L"after");
  }
}

// Groups given to go after an entity's "AcDbEntity" groups land right
// before the next subclass marker, or at the end of the record when none
// follows; a record without the marker, or one that failed, gets none.
TEST(DxfFileTest, EntityGroupsGoRightAfterTheEntityMarkerGroups) {
  struct Case {
    std::vector<const wchar_t*> markers;  // the record's subclass markers, each followed by a 1 group
    bool written;
    std::string expected;
  };
  const Case cases[] = {
      {{L"AcDbEntity", L"AcDbThing"}, true, "100|AcDbEntity|1|AcDbEntity-data|999|G|100|AcDbThing|1|AcDbThing-data|"},
      {{L"AcDbObject", L"AcDbEntity", L"AcDbThing", L"AcDbMore"},
       true,
       "100|AcDbObject|1|AcDbObject-data|100|AcDbEntity|1|AcDbEntity-data|999|G|100|AcDbThing|1|AcDbThing-data|"
       "100|AcDbMore|1|AcDbMore-data|"},
      {{L"AcDbEntity"}, true, "100|AcDbEntity|1|AcDbEntity-data|999|G|"},
      {{L"AcDbEntity"}, false, "100|AcDbEntity|1|AcDbEntity-data|"},
      {{L"AcDbThing"}, true, "100|AcDbThing|1|AcDbThing-data|"},
  };
  for (const Case& c : cases) {
    kxp::DxfWriterFiler w;
    int calls = 0;
    w.setEntityGroups([&] {
      ++calls;
      w.writeString(ZcDb::kDxfComment, L"G");
      // Groups it writes are not taken for markers.
      w.writeString(ZcDb::kDxfSubclass, L"AcDbEntity");
    });
    for (const wchar_t* m : c.markers) {
      w.writeString(ZcDb::kDxfSubclass, m);
      w.writeString(ZcDb::kDxfText, (std::wstring(m) + L"-data").c_str());
    }
    w.endEntityGroups(c.written);
    std::string text(w.text());
    // The marker the hook writes after its own group, in the expected form.
    std::string expected = c.expected;
    const std::size_t g = expected.find("999|G|");
    if (g != std::string::npos) expected.insert(g + 6, "100|AcDbEntity|");
    std::string flat;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      line.erase(0, line.find_first_not_of(' '));
      flat += line + "|";
    }
    EXPECT_EQ(flat, expected);
    EXPECT_EQ(calls, g == std::string::npos ? 0 : 1);
  }
}

// A text handed on in pieces goes on between groups: one record far larger
// than a piece comes out in many pieces that put together are the whole
// text, each at most a piece and a group long.
TEST(DxfFileTest, ARecordLargerThanAPieceGoesOnInPieces) {
  kxp::DxfWriterFiler whole;
  kxp::DxfWriterFiler pieces;
  std::string joined;
  std::size_t count = 0, largest = 0;
  constexpr std::size_t kPiece = 4096;
  pieces.setTextSink(
      [&](std::string_view piece) {
        joined.append(piece);
        largest = std::max(largest, piece.size());
        ++count;
        return Zcad::eOk;
      },
      kPiece);
  for (kxp::DxfWriterFiler* w : {&whole, &pieces}) {
    w->writeRaw(0, "XRECORD");
    for (int i = 0; i < 5000; ++i) {
      w->writeDouble(ZcDb::kDxfReal, i * 0.25);
      w->writeString(ZcDb::kDxfText, (L"text " + std::to_wstring(i)).c_str());
      const char bytes[3] = {static_cast<char>(i), 0x7F, static_cast<char>(0xA5)};
      ads_binary chunk{3, const_cast<char*>(bytes)};
      w->writeBChunk(ZcDb::kDxfBinaryChunk, chunk);
      w->writeZcDbHandle(ZcDb::kDxfHardPointerId, ZcDbHandle(std::uint64_t(i) * 977));
    }
  }
  joined.append(pieces.text());
  EXPECT_GT(count, std::size_t(20));
  EXPECT_LE(largest, kPiece + 64);
  EXPECT_TRUE(joined == whole.text());
  EXPECT_NE(whole.text().find("\n310\n" "007FA5\n"), std::string::npos);
  // A sink that fails: the status says so and the text after it is dropped.
  kxp::DxfWriterFiler failing;
  failing.setTextSink([](std::string_view) { return Zcad::eFileTooLarge; }, 16);
  for (int i = 0; i < 100; ++i) failing.writeInt32(ZcDb::kDxfInt32, i);
  EXPECT_EQ(failing.filerStatus(), Zcad::eFileTooLarge);
  EXPECT_LT(failing.text().size(), std::size_t(64));
}

// The reader keeps the start of every record and splits the groups of a
// window again when they are asked for: every group reads as a plain split
// of the text by lines gives it, in whatever order the groups are asked for
// (windows loaded forwards, backwards, at random and over several records).
TEST(DxfFileTest, GroupsReadAsTheLinesSayInAnyOrder) {
  // Values of every length around the eight-byte steps of the line scan,
  // with and without carriage returns, blanks around the codes, and records
  // of one to several groups.
  std::string text;
  std::vector<std::pair<int, std::string>> expected;
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  std::size_t records = 0;
  for (int n = 0; n < 400; ++n) {
    // Texts (codes 0 to 9): the whole range reads back below.
    const int code = n % 5 == 0 ? 0 : static_cast<int>(next() % 9) + 1;
    records += code == 0 ? 1 : 0;
    std::string value;
    const std::size_t length = next() % 19;
    for (std::size_t i = 0; i < length; ++i) value += static_cast<char>('a' + next() % 26);
    const bool cr = next() % 3 == 0;
    // Forms a code line may take: a tab or blanks before, a plus sign,
    // leading zeros (up to more digits than a code has), blanks and
    // carriage returns after.
    static const char* const kBefore[] = {"", "", "\t", "+", "\t+", "0", "00000", "000000"};
    static const char* const kAfter[] = {"", "", " ", "\t", " \r", "\r\r"};
    std::string codeLine = kBefore[next() % 8] + std::to_string(code) + kAfter[next() % 6];
    if (next() % 2 == 0) codeLine = std::string(next() % 4, ' ') + codeLine;
    text += codeLine + (cr ? "\r\n" : "\n") + value + (cr ? "\r\n" : "\n");
    expected.emplace_back(code, value);
  }
  // The last value line without its line end.
  text += "  1\nlast";
  expected.emplace_back(1, "last");
  kxp::DxfReaderFiler r;
  ASSERT_EQ(r.parse(text), Zcad::eOk);
  ASSERT_EQ(r.groupCount(), expected.size());
  EXPECT_EQ(r.recordCount(), records);
  std::vector<std::size_t> order(expected.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::vector<std::vector<std::size_t>> orders = {order, std::vector<std::size_t>(order.rbegin(), order.rend())};
  for (std::size_t k = order.size(); k > 1; --k) std::swap(order[k - 1], order[next() % k]);
  orders.push_back(order);
  // The end of each group's record: the next group 0, found by a plain
  // walk over the expected codes.
  std::vector<std::size_t> recordEnds(expected.size());
  for (std::size_t k = expected.size(), end = expected.size(); k-- > 0;) {
    recordEnds[k] = end;
    if (expected[k].first == 0) end = k;
  }
  for (const auto& o : orders)
    for (std::size_t k : o) {
      // Asked for both before the group's window is loaded and after.
      ASSERT_EQ(r.nextRecordStart(k), recordEnds[k]) << k;
      ASSERT_EQ(r.code(k), expected[k].first) << k;
      ASSERT_EQ(r.rawValue(k), expected[k].second) << k;
      ASSERT_EQ(r.lineOfGroup(k), 2 * k + 1) << k;
      ASSERT_EQ(r.nextRecordStart(k), recordEnds[k]) << k;
    }
  EXPECT_EQ(r.nextRecordStart(expected.size()), expected.size());
  // A read range over many records reads every group in turn, after a
  // group far away was asked for.
  EXPECT_EQ(r.code(expected.size() - 1), 1);
  r.setRange(3, expected.size() - 3);
  resbuf rb;
  std::size_t k = 3;
  for (; r.readItem(&rb) == Zcad::eOk; ++k) {
    ASSERT_LT(k, expected.size() - 3);
    ASSERT_EQ(rb.restype, expected[k].first) << k;
    ASSERT_EQ(std::wstring(rb.resval.rstring), std::wstring(expected[k].second.begin(), expected[k].second.end())) << k;
  }
  EXPECT_EQ(k, expected.size() - 3);
}

TEST(DxfFileTest, WriterAndReaderFilersAgreeOnValues) {
  kxp::DxfWriterFiler w;
  w.writeString(ZcDb::kDxfText, L"a^b\nc\x01 end ");
  w.writeDouble(ZcDb::kDxfReal, 0.1);
  w.writeDouble(ZcDb::kDxfReal, -0.0);
  w.writeDouble(ZcDb::kDxfReal, 1.0 / 3.0, 6);
  w.writePoint3d(ZcDb::kDxfXCoord, ZcGePoint3d(1, 2, 3));
  w.writeInt16(ZcDb::kDxfInt16, -32768);
  w.writeUInt16(ZcDb::kDxfInt16, 65535);
  w.writeInt32(ZcDb::kDxfInt32, -5);
  w.writeInt64(ZcDb::kDxfInt64, -(std::int64_t(1) << 62));
  EXPECT_EQ(w.text(), "  1\na^ b^Jc^A end \n 40\n0.1\n 40\n-0.0\n 40\n0.333333\n 10\n1.0\n 20\n2.0\n 30\n3.0\n 70\n-32768\n"
                      " 70\n65535\n 90\n-5\n160\n-4611686018427387904\n");
  kxp::DxfReaderFiler r;
  const std::string text(w.text());
  ASSERT_EQ(r.parse(text), Zcad::eOk);
  resbuf rb;
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_STREQ(rb.resval.rstring, L"a^b\nc\x01 end ");
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.resval.rreal, 0.1);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_TRUE(std::signbit(rb.resval.rreal));
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.resval.rreal, 0.333333);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.restype, 10);
  EXPECT_EQ(rb.resval.rpoint[2], 3.0);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.resval.rint, -32768);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(static_cast<std::uint16_t>(rb.resval.rint), 65535);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.resval.rlong, -5);
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.resval.rlong64, -(std::int64_t(1) << 62));
  r.pushBackItem();
  ASSERT_EQ(r.readItem(&rb), Zcad::eOk);
  EXPECT_EQ(rb.restype, 160);
  EXPECT_EQ(r.readItem(&rb), Zcad::eEndOfFile);
  // Values as long as the mark of a long value and longer, before a line
  // end with and without a carriage return, and at the end of the text.
  for (const std::size_t n : {std::size_t(65534), std::size_t(65535), std::size_t(70000)}) {
    const std::string value(n, 'x');
    for (const char* tail : {"\n 1\nz\n", "\r\n 1\nz\n", ""}) {
      kxp::DxfReaderFiler lr;
      ASSERT_EQ(lr.parse("  1\n" + value + tail), Zcad::eOk);
      EXPECT_EQ(lr.rawValue(0), value) << n;
      EXPECT_EQ(lr.text(0).size(), n);
      if (*tail != 0) {
        EXPECT_EQ(lr.rawValue(1), "z");
      }
    }
  }
  // Every double survives the shortest form.
  for (double v : {5e-324, 1e308, 0.1 + 0.2, -123456.789e-7, 2.0 / 3.0}) {
    double back = 0;
    ASSERT_TRUE(kxp::DxfReaderFiler::parseReal(kxp::DxfWriterFiler::formatDouble(v), back));
    EXPECT_EQ(back, v);
  }
}

// Numbers read as a second method reads them: every real to the same bits
// as strtod (correct rounding), every integer as strtoll, and the texts
// neither takes refused.
TEST(DxfFileTest, NumbersReadAsStrtodAndStrtollReadThem) {
  auto viaStrtod = [](const std::string& t, double& out) {
    if (t.empty() || std::isspace(static_cast<unsigned char>(t[0])) || t == "-" || t == ".") return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    // Out of range (to infinity or to zero) is refused; a subnormal is read.
    if (errno == ERANGE && (out == 0 || std::isinf(out))) return false;
    return end == t.c_str() + t.size() && t.find_first_of("xXnNiIpP") == std::string::npos;
  };
  auto sameReal = [&](const std::string& t) {
    double mine = 0, second = 0;
    const bool a = kxp::DxfReaderFiler::parseReal(t, mine);
    const bool b = viaStrtod(t, second);
    EXPECT_EQ(a, b) << t;
    if (a && b) {
      EXPECT_EQ(std::memcmp(&mine, &second, sizeof mine), 0) << t << " " << mine << " " << second;
    }
  };
  // Worked cases: at and past the exact range, halfway roundings, signs,
  // leading zeros, and malformed texts.
  for (const char* t : {"0", "-0", "-0.0", "0.1", "0.3", "1.", ".5", "-.5", "123456.789", "9007199254740992",
                        "9007199254740993", "9007199254740993.0", "900719925474099.3", "1e22", "1e23", "1e-22",
                        "1e-23", "4.35e-1", "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308",
                        "0.30000000000000004", "123456789012345678", "1234567890123456789012", "000000000000000000001.5",
                        "0.00000000000000000000000000123", "1.000000000000000000000000001", "1E+02", "1e+", "1e",
                        "e5", "1.5.2", "--1", "1-", "0x10", "1e99999999999", "-1e-99999999999", "12a", "1 2",
                        // 19 digits a hair off a point halfway between two
                        // doubles: rounded first to 64 bits they land on it.
                        "3239003.815566790523", "1509340.890071094851", "725290.4303887601127",
                        "580931.2488222934189", "-699484.3803226147429", "908039.4204253067146"})
    sameReal(t);
  // Deterministic random decimals in the forms writers use.
  std::uint64_t seed = 0x2545F4914F6CDD1Dull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t r = next();
    const double v = static_cast<double>(static_cast<std::int64_t>(next())) / static_cast<double>(1ull << (r % 64));
    switch (r % 4) {
      case 0: std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(r >> 8) % 19, v); break;
      case 1: std::snprintf(buf, sizeof buf, "%.17g", v); break;
      case 2: std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(r >> 8) % 17, v); break;
      default: std::snprintf(buf, sizeof buf, "%llu.%llu", static_cast<unsigned long long>(next() % 100000000000ull),
                             static_cast<unsigned long long>(next() % 10000000000ull));
    }
    sameReal(buf);
  }
  // Integers: blanks and a plus sign around, 18 digits and past them.
  for (const char* t : {"0", "-0", "+7", " 42 ", "42\r", "999999999999999999", "-999999999999999999",
                        "9223372036854775807", "-9223372036854775808", "9223372036854775808", "1.5", "-", "", "4-2"}) {
    std::string text = t;
    std::int64_t mine = 0;
    const bool a = kxp::DxfReaderFiler::parseInt(text, mine);
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r')) trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
    if (!trimmed.empty() && trimmed[0] == '+') trimmed.erase(0, 1);
    errno = 0;
    char* end = nullptr;
    const long long second = trimmed.empty() ? 0 : std::strtoll(trimmed.c_str(), &end, 10);
    const bool b = !trimmed.empty() && end == trimmed.c_str() + trimmed.size() && errno == 0 && trimmed[0] != '+';
    EXPECT_EQ(a, b) << text;
    if (a && b) {
      EXPECT_EQ(mine, second) << text;
    }
  }
}

// Runs a program with arguments (no shell); its exit status, -1 when it
// could not run.
using kxp::testing::runProgram;

using kxp::testing::ezdxfAvailable;

TEST(DxfFileTest, EzdxfOpensAndAuditsTheExportWithoutErrors) {
  if (!ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  struct Case {
    const char* name;
    std::unique_ptr<ZcDbDatabase> db;
  };
  std::vector<Case> cases;
  cases.push_back({"standard drawing", std::make_unique<ZcDbDatabase>(true)});
  cases.push_back({"rich drawing", kxtest::BuildRichDrawing(false).db});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = fs::temp_directory_path() / ("kxdxf-audit-" + std::to_string(getpid()) + ".dxf");
    ASSERT_EQ(kxp::DxfOut(*c.db, path.wstring().c_str()), Zcad::eOk);
    std::string output;
    std::vector<std::string> args = {"/usr/bin/python3", (kTestsDir / "ezdxf_audit.py").string(), path.string()};
    if (std::string(c.name) == "rich drawing") {
      args.push_back("KXFILETESTOBJECT");
      args.push_back("KXFILETESTENTITY");
    }
    EXPECT_EQ(runProgram(args, output), 0) << output;
    EXPECT_TRUE(contains(output, "0 errors")) << output;
    fs::remove(path);
  }
}

}  // namespace
