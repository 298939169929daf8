// The one-file commands and what they share with the scenario verbs: a
// drawing converted through both formats describes itself the same, bad
// files and names fail on one line in plain words and write nothing, the
// progress line shows and goes, and a signal in the middle of a write
// removes its temporary file.
#include <host/DrawingFiles.h>
#include <host/DrawingVerbs.h>
#include <host/FileCommands.h>
#include <host/Interrupts.h>
#include <host/Progress.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFile.h>
#include <db/Database.h>
#include <db/TempFiles.h>
#include <db/HostApplicationServices.h>
#include <db/testing/BinaryDxf.h>
#include <db/testing/BlockContents.h>
#include <dbent/Line.h>
#include <gi/WorldDraw.h>
#include <gi/Geometry.h>
#include <rx/RxMacros.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// An entity that draws a square and a circle beside it but refuses its own
// extents, as an object of a project that is not the current one does.
class KxTestWithdrawn : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestWithdrawn);
  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    const ZcGePoint3d square[5] = {{100, 200, 0}, {110, 200, 0}, {110, 210, 0}, {100, 210, 0}, {100, 200, 0}};
    wd->geometry().polyline(5, square);
    wd->geometry().circle(ZcGePoint3d(120, 205, 0), 3.0, ZcGeVector3d::kZAxis);
    return true;
  }
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents&) const override { return Zcad::eNotImplementedYet; }
};
ZCRX_DXF_DEFINE_MEMBERS(KxTestWithdrawn, L"AcDbEntity", 33, 4, 0, L"KXTESTWITHDRAWN", L"kx tests")

// One that refuses its extents and draws nothing.
class KxTestBlank : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestBlank);
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents&) const override { return Zcad::eNotImplementedYet; }
};
ZCRX_DXF_DEFINE_MEMBERS(KxTestBlank, L"AcDbEntity", 33, 4, 0, L"KXTESTBLANK", L"kx tests")

// One that draws a line on the screen but nothing for a proxy's graphics.
class KxTestShy : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(KxTestShy);
  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    if (wd->regenType() == kZcGiSaveWorldDrawForProxy) return true;
    const ZcGePoint3d line[2] = {{0, 0, 0}, {5, 5, 0}};
    wd->geometry().polyline(2, line);
    return true;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(KxTestShy, L"AcDbEntity", 33, 4, 0, L"KXTESTSHY", L"kx tests")

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class FileCommands : public ::testing::Test {
protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("kx_file_commands_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
    mOld = kxp::SetHostMessageSink([](const std::wstring&) {});
  }
  void TearDown() override {
    kxp::CloseAllDocuments();
    kxp::SetHostMessageSink(mOld);
    fs::remove_all(mDir);
  }
  // A drawing of lines on two layers, a circle, a text and a block inserted
  // twice, saved as mDir/site.kxd.
  std::string MakeDrawing() {
    kxp::ScenarioRunner runner;
    kxp::AddDrawingVerbs(runner);
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(
        "new\nlayer Road 1\nlayer Plot 3\nclayer Road\nline 0,0 60,0\nline 60,0 60,40\n"
        "circle 30,20 5\nclayer Plot\ntext 5,5 2 \"Plot 7\"\n"
        "block MARK 0,0\nline -1,0 1,0\nendblock\ninsert MARK 10,30\ninsert MARK 50,30 2\nsave site.kxd\n");
    EXPECT_TRUE(parsed.ok);
    kxp::ScenarioContext context(mDir);
    context.setScenarioDir(mDir);
    int line = 0;
    std::wstring error;
    EXPECT_TRUE(runner.run(parsed.steps, context, line, error)) << kxp::WideToUtf8(error);
    return (mDir / "site.kxd").string();
  }
  static std::string Info(const std::string& file) {
    std::wstring text, error;
    EXPECT_TRUE(kxp::DescribeDrawing(file, text, error)) << kxp::WideToUtf8(error);
    return kxp::WideToUtf8(text);
  }
  fs::path mDir;
  kxp::HostMessageSink mOld;
};

TEST_F(FileCommands, ConvertedBothWaysTheDrawingDescribesItselfTheSame) {
  const std::string kxd = MakeDrawing();
  const std::string original = Info(kxd);
  EXPECT_THAT(original, StartsWith(kxd + ": native drawing file, format " + std::to_string(kxp::kDrawingFormatVersion)));
  for (const char* part : {"Model space: 6 entities\n", "AcDbLine ", "AcDbBlockReference ", "Block definitions: 1 (MARK)\n",
                           "Layers: 3\n", "Road  colour 1, 3 entities\n", "Plot  colour 3, 3 entities\n",
                           "Extents: x 0 to 60, y 0 to 40, z 0 to 0\n"}) {
    EXPECT_THAT(original, HasSubstr(part));
  }

  const std::string dxf = (mDir / "copy.DXF").string(), back = (mDir / "back.kxd").string();
  std::wstring message, error;
  ASSERT_TRUE(kxp::ConvertDrawing(kxd, dxf, message, error)) << kxp::WideToUtf8(error);
  EXPECT_EQ(kxp::WideToUtf8(message), "Converted " + kxd + " to " + dxf + ".");
  ASSERT_TRUE(kxp::ConvertDrawing(dxf, back, message, error)) << kxp::WideToUtf8(error);
  const std::string viaDxf = Info(dxf), again = Info(back);
  // A DXF file's description says next what the read made of its records.
  // (Seven entities: the six of model space and the line of block MARK.)
  EXPECT_THAT(viaDxf, StartsWith(dxf + ": DXF file, version AC1027 (2013)\nRead 7 entities and "));
  EXPECT_THAT(kxp::WideToUtf8(message), StartsWith("Read 7 entities and "));
  EXPECT_THAT(kxp::WideToUtf8(message), HasSubstr("; skipped: none.\nConverted " + dxf + " to " + back + "."));
  // Everything after the first line (the file's own name and format) and
  // the summary of a DXF read.
  auto body = [](const std::string& s) { return s.substr(s.find('\n')); };
  auto afterSummary = [&](const std::string& s) { return body(s.substr(s.find('\n') + 1)); };
  EXPECT_EQ(afterSummary(viaDxf), body(original));
  EXPECT_EQ(body(again), body(original));
  // The binary form of the DXF file describes itself as such and holds the
  // same drawing.
  const std::string binary = (mDir / "copy.binary.dxf").string();
  {
    std::ofstream out(binary, std::ios::binary);
    out << kxp::testing::BinaryDxfOf(Read(dxf), 2);
  }
  const std::string viaBinary = Info(binary);
  EXPECT_THAT(viaBinary, StartsWith(binary + ": binary DXF file, version AC1027 (2013)\nRead 7 entities and "));
  EXPECT_EQ(afterSummary(viaBinary), body(original));

  // A name without a known extension is read by its content.
  fs::copy_file(kxd, mDir / "site.bak");
  EXPECT_EQ(body(Info((mDir / "site.bak").string())), body(original));

  for (const char* picture : {"site.svg", "site.png"}) {
    ASSERT_TRUE(kxp::ConvertDrawing(kxd, (mDir / picture).string(), message, error)) << kxp::WideToUtf8(error);
    EXPECT_THAT(kxp::WideToUtf8(message), HasSubstr("Rendered 6 entities of "));
    EXPECT_GT(fs::file_size(mDir / picture), 100u);
  }
  EXPECT_THAT(Read(mDir / "site.svg"), StartsWith("<?xml"));
}

// The extents of a drawing cover each entity's own extents and, for an
// entity that refuses them, what it draws: a square from (100, 200) to
// (110, 210) and a circle of radius 3 about (120, 205). An entity that
// refuses and draws nothing adds nothing.
TEST_F(FileCommands, AnEntityThatRefusesItsExtentsCountsByWhatItDraws) {
  KxTestWithdrawn::rxInit();
  KxTestBlank::rxInit();
  const fs::path file = mDir / "withdrawn.kxd";
  {
    ZcDbDatabase db(true);
    kxp::testing::AppendToModelSpace(&db, new KxTestBlank(), true);
    ASSERT_EQ(kxp::SaveDrawing(db, file.wstring().c_str()), Zcad::eOk);
  }
  EXPECT_THAT(Info(file.string()), HasSubstr("Extents: none"));
  {
    ZcDbDatabase db(true);
    kxp::testing::AppendToModelSpace(&db, new KxTestBlank(), true);
    kxp::testing::AppendToModelSpace(&db, new KxTestWithdrawn(), true);
    ASSERT_EQ(kxp::SaveDrawing(db, file.wstring().c_str()), Zcad::eOk);
  }
  EXPECT_THAT(Info(file.string()), HasSubstr("Extents: x 100 to 123, y 200 to 210, z 0 to 0\n"));
  {
    ZcDbDatabase db(true);
    kxp::testing::AppendToModelSpace(&db, new KxTestWithdrawn(), true);
    kxp::testing::AppendToModelSpace(&db, new ZcDbLine(ZcGePoint3d(-5, 0, 0), ZcGePoint3d(0, 300, 0)), true);
    ASSERT_EQ(kxp::SaveDrawing(db, file.wstring().c_str()), Zcad::eOk);
  }
  EXPECT_THAT(Info(file.string()), HasSubstr("Extents: x -5 to 123, y 0 to 300, z 0 to 0\n"));
}

// The proxy check of a scenario fails for an object that draws but whose
// export would carry no graphics, and passes objects that draw nothing.
TEST_F(FileCommands, TheProxyCheckFailsForAnObjectThatDrawsWithoutGraphics) {
  KxTestShy::rxInit();
  KxTestBlank::rxInit();
  KxTestWithdrawn::rxInit();
  kxp::ScenarioRunner runner;
  kxp::AddDrawingVerbs(runner);
  kxp::ScenarioContext context(mDir);
  context.setScenarioDir(mDir);
  auto run = [&](const char* text, std::wstring& error) {
    const kxp::ScenarioParseResult parsed = kxp::ParseScenario(text);
    EXPECT_TRUE(parsed.ok);
    int line = 0;
    return runner.run(parsed.steps, context, line, error);
  };
  std::wstring error;
  ASSERT_TRUE(run("new\n", error)) << kxp::WideToUtf8(error);
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ASSERT_NE(db, nullptr);
  kxp::testing::AppendToModelSpace(db, new KxTestBlank(), true);
  kxp::testing::AppendToModelSpace(db, new KxTestWithdrawn(), true);
  EXPECT_TRUE(run("expect-proxy-drawing\n", error)) << kxp::WideToUtf8(error);
  kxp::testing::AppendToModelSpace(db, new KxTestShy(), true);
  EXPECT_FALSE(run("expect-proxy-drawing\n", error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("KxTestShy"));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("draws but exports no proxy graphics"));
}

// Extents far beyond the usual range print as numbers: fixed below 1e15,
// the shortest form that reads back the same beyond.
TEST_F(FileCommands, HugeExtentsPrintAsNumbers) {
  struct Case {
    const char* entity;
    const char* extents;
  };
  const Case cases[] = {
      {"POINT\n8\n0\n10\n1e60\n20\n0\n30\n0", "Extents: x 1e+60 to 1e+60, y 0 to 0, z 0 to 0\n"},
      {"LINE\n8\n0\n10\n-3e25\n20\n1.5\n30\n0\n11\n-2e25\n21\n2\n31\n0",
       "Extents: x -3e+25 to -2e+25, y 1.5 to 2, z 0 to 0\n"},
      {"POINT\n8\n0\n10\n1.7976931348623157e308\n20\n999999999999999\n30\n1e15",
       "Extents: x 1.7976931348623157e+308 to 1.7976931348623157e+308, y 999999999999999 to 999999999999999, "
       "z 1e+15 to 1e+15\n"},
  };
  for (const Case& c : cases) {
    const fs::path file = mDir / "far.dxf";
    std::ofstream(file) << "0\nSECTION\n2\nENTITIES\n0\n" << c.entity << "\n0\nENDSEC\n0\nEOF\n";
    EXPECT_THAT(Info(file.string()), HasSubstr(c.extents)) << c.entity;
  }
}

TEST_F(FileCommands, BadFilesAndNamesFailOnOneLineAndWriteNothing) {
  const std::string kxd = MakeDrawing();
  fs::create_directories(mDir / "folder.kxd");
  std::ofstream(mDir / "corrupt.kxd") << "KXDWG but not really a drawing file\n";
  std::ofstream(mDir / "cut.dxf") << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1027\n";
  std::ofstream(mDir / "words.dxf") << "this is\nnot a DXF file\n";
  std::ofstream(mDir / "a.png") << "png";
  const std::string dir = mDir.string();
  std::string deep;  // a path of 5000 bytes, each name in it legal
  while (deep.size() < 5000) deep += "folder/";
  struct Case {
    std::string in, out, message;
  };
  const std::vector<Case> cases = {
      // Too long for the system: told as such, not as a missing folder or file.
      {kxd, dir + "/" + deep + "x.dxf", ": the path is too long (" + std::to_string(dir.size() + deep.size() + 6) + " bytes"},
      {dir + "/" + deep + "x.kxd", dir + "/x.dxf", "cannot read " + dir + "/" + deep + "x.kxd: the path is too long ("},
      {kxd, dir + "/" + std::string(300, 'n') + ".dxf", ": the path is too long (a name in it has 304 bytes"},
      {dir + "/folder.kxd", dir + "/x.dxf", dir + "/folder.kxd is a directory"},
      {kxd, dir + "/folder.kxd", dir + "/folder.kxd is a directory"},
      {dir + "/nowhere.kxd", dir + "/x.dxf", "cannot read " + dir + "/nowhere.kxd: no such file"},
      {dir + "/corrupt.kxd", dir + "/x.dxf", "cannot read " + dir + "/corrupt.kxd: not a drawing file (bad header)"},
      {dir + "/cut.dxf", dir + "/x.kxd", "cannot read " + dir + "/cut.dxf: "},
      {dir + "/words.dxf", dir + "/x.kxd", "cannot read " + dir + "/words.dxf: not a valid DXF file (line 1: invalid group code)"},
      {dir + "/a.png", dir + "/x.kxd", "a picture, not a drawing"},
      {kxd, dir + "/missing/x.dxf", "cannot write " + dir + "/missing/x.dxf: the folder does not exist"},
      {kxd, dir + "/a\\b.dxf", "contains a backslash"},
      {dir + "/a\\b.dxf", dir + "/x.kxd", "contains a backslash"},
      {kxd, dir + "/x.txt", "must end in .kxd, .dxf, .svg or .png"},
  };
  const std::regex rawStatus("\\be[A-Z][A-Za-z]+\\b");
  for (const Case& c : cases) {
    std::wstring message, wide;
    EXPECT_FALSE(kxp::ConvertDrawing(c.in, c.out, message, wide)) << c.message;
    const std::string error = kxp::WideToUtf8(wide);
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(error.empty() || error.front() == ' ') << error;
    EXPECT_FALSE(std::regex_search(error, rawStatus)) << error;
  }
  // The reader's structural error names the line.
  std::ofstream(mDir / "nested.dxf") << "0\nSECTION\n2\nENTITIES\n0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n0\nEOF\n";
  std::wstring message, error;
  EXPECT_FALSE(kxp::ConvertDrawing(dir + "/nested.dxf", dir + "/x.kxd", message, error));
  EXPECT_THAT(kxp::WideToUtf8(error), HasSubstr("cannot read " + dir + "/nested.dxf: not a valid DXF file (line 5"));
  for (const char* out : {"x.dxf", "x.kxd", "x.txt", "a\\b.dxf"}) EXPECT_FALSE(fs::exists(mDir / out)) << out;
  EXPECT_EQ(FilesIn(mDir / "folder.kxd"), 0u);
}

// A native drawing in which the reader finds damage is refused on one line
// that says what is wrong and where, never with a status number or a bare
// "invalid input".
TEST_F(FileCommands, ADamagedNativeDrawingIsRefusedNamingTheDamage) {
  ZcDbDatabase db(true, true);
  std::vector<std::uint8_t> bytes, other;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes, kxp::DrawingPacking::kStored), Zcad::eOk);
  ASSERT_EQ(db.setLuprec(5), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDrawingBytes(db, other, kxp::DrawingPacking::kStored), Zcad::eOk);
  // The precision of linear units (0 to 8) made 99, the checksum made right.
  const auto at = std::mismatch(bytes.begin(), bytes.end(), other.begin()).first;
  ASSERT_LT(at, bytes.end() - 4);
  *at = 99;
  const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), bytes.size() - 4);
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  const std::string file = (mDir / "damaged.kxd").string();
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  std::wstring message, error;
  EXPECT_FALSE(kxp::ConvertDrawing(file, (mDir / "x.dxf").string(), message, error));
  EXPECT_EQ(kxp::WideToUtf8(error),
            "cannot read " + file + ": the file is damaged (the header variables: a value is out of its range)");
  EXPECT_FALSE(fs::exists(mDir / "x.dxf"));
}

// The longest name the system takes (255 bytes) saves in every format,
// though the temporary file of the save bears a suffix; the temporary file
// a killed save of such a name leaves is found and removed by the next save
// of that name, and only of that name.
kxp::TempFileObserver gBeforeDeath = nullptr;
void DieWhenMade(const char* path, bool exists) {
  if (gBeforeDeath != nullptr) gBeforeDeath(path, exists);
  if (exists) ::_exit(0);  // as kill -9 between writing and renaming
}

TEST_F(FileCommands, TheLongestNamesSaveAndTheirLeftTemporariesAreFound) {
  const std::string kxd = MakeDrawing();
  const std::string stem(251, 'n');
  for (const char* ext : {".kxd", ".dxf", ".svg", ".png"}) {
    const std::string out = (mDir / (stem + ext)).string();
    ASSERT_EQ(fs::path(out).filename().string().size(), 255u);
    std::wstring message, error;
    EXPECT_TRUE(kxp::ConvertDrawing(kxd, out, message, error)) << ext << ": " << kxp::WideToUtf8(error);
    std::error_code ec;
    EXPECT_GT(fs::file_size(out, ec), 0u) << ext;
  }
  EXPECT_THAT(Info((mDir / (stem + ".kxd")).string()), HasSubstr("Model space: 6 entities"));
  EXPECT_THAT(Info((mDir / (stem + ".dxf")).string()), HasSubstr("Model space: 6 entities"));

  // Two long names alike in their first 250 bytes: a save of each killed
  // once its temporary file is made.
  const fs::path dir = mDir / "killed";
  fs::create_directories(dir);
  const std::string first = std::string(250, 'k') + "1.kxd", second = std::string(250, 'k') + "2.kxd";
  ZcDbDatabase db(true);
  for (const std::string& name : {first, second}) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gBeforeDeath = kxp::SetTempFileObserver(&DieWhenMade);
      std::wstring error;
      kxp::WriteDrawingFile(db, dir / name, kxp::Utf8ToWide(name), kxp::DrawingFileKind::kNative, error);
      ::_exit(3);  // the temporary file was never made
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  ASSERT_EQ(left.size(), 2u);
  for (const std::string& name : left) EXPECT_LE(name.size(), 255u) << name;

  std::wstring error;
  ASSERT_TRUE(kxp::WriteDrawingFile(db, dir / first, kxp::Utf8ToWide(first), kxp::DrawingFileKind::kNative, error))
      << kxp::WideToUtf8(error);
  std::vector<std::string> now;
  for (const auto& entry : fs::directory_iterator(dir)) now.push_back(entry.path().filename().string());
  std::sort(now.begin(), now.end());
  // The first name's leftover is gone, the second's (another target) stays.
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0], first);
  EXPECT_NE(std::find(left.begin(), left.end(), now[1]), left.end());
  std::wstring again;
  ASSERT_TRUE(kxp::WriteDrawingFile(db, dir / second, kxp::Utf8ToWide(second), kxp::DrawingFileKind::kNative, again));
  EXPECT_EQ(FilesIn(dir), 2u);  // the two drawings, no leftover
}

TEST(PlainStatusText, NoStatusShowsItsRawName) {
#define KX_CHECK_PLAIN(name, value)                                                         \
  {                                                                                          \
    const std::wstring text = kxp::PlainStatusText(Zcad::name), raw = L"" #name;             \
    EXPECT_EQ(text.find(raw), std::wstring::npos) << #name;                                  \
    EXPECT_EQ(kxp::PlainStatusText(Zcad::name, true).find(raw), std::wstring::npos) << #name; \
    EXPECT_FALSE(text.empty()) << #name;                                                     \
  }
  ZCAD_ERROR_STATUS_LIST(KX_CHECK_PLAIN)
#undef KX_CHECK_PLAIN
  EXPECT_EQ(kxp::PlainStatusText(Zcad::eBadDwgHeader), L"not a drawing file (bad header)");
  EXPECT_EQ(kxp::PlainStatusText(Zcad::eFileNotFound, false), L"no such file");
  EXPECT_EQ(kxp::PlainStatusText(Zcad::eFileNotFound, true), L"the folder does not exist");
  EXPECT_THAT(kxp::WideToUtf8(kxp::PlainStatusText(Zcad::eLayerGroupCodeMissing)), HasSubstr("(status "));
}

TEST(OneLine, LibraryMessagesBecomeOneLine) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"\nError: line 12: ENDSEC was expected", L"line 12: ENDSEC was expected"},
      {L"  first\r\n  second \n", L"first; second"},
      {L"a\tb\x1b[2Jc", L"a\tb[2Jc"},
      {L"", L""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(kxp::OneLine(in), out);
}

TEST(ProgressLine, ShowsAfterItsDelayAndErasesItself) {
  const fs::path file = fs::temp_directory_path() / ("kx_progress_" + std::to_string(::getpid()));
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  kxp::ProgressLine::setOutput(fd, std::chrono::milliseconds(0));
  {
    const kxp::ProgressLine progress(L"reading big.dxf");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  kxp::ProgressLine::setOutput(fd, std::chrono::milliseconds(10000));
  { const kxp::ProgressLine quick(L"saving small.kxd"); }  // done before its delay: nothing shows
  kxp::ProgressLine::setOutput(-1, std::chrono::milliseconds(500));
  ::close(fd);
  const std::string shown = Read(file);
  fs::remove(file);
  EXPECT_THAT(shown, StartsWith("\rkxhost: reading big.dxf ... 0 s\x1b[K"));
  EXPECT_THAT(shown, testing::EndsWith("\r\x1b[K"));
  EXPECT_THAT(shown, Not(HasSubstr("small.kxd")));
}

// A signal arriving while a file is half written: the child process makes
// the signal come the moment the writer's temporary file exists.
int gSignal = 0;
kxp::TempFileObserver gCleanup = nullptr;
void RaiseWhenMade(const char* path, bool exists) {
  gCleanup(path, exists);
  if (exists) std::raise(gSignal);
}

TEST(Interrupts, ASignalDuringAWriteRemovesTheTemporaryFile) {
  const fs::path dir = fs::temp_directory_path() / ("kx_interrupt_" + std::to_string(::getpid()));
  for (int sig : {SIGINT, SIGTERM, SIGABRT}) {
    for (const char* name : {"a.kxd", "a.dxf", "a.png", "a.svg"}) {
      fs::remove_all(dir);
      fs::create_directories(dir);
      std::fflush(nullptr);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        kxp::InstallInterruptCleanup();
        gSignal = sig;
        gCleanup = kxp::SetTempFileObserver(&RaiseWhenMade);
        ZcDbDatabase db(true);
        ZcDbBlockTable* table = nullptr;
        ZcDbBlockTableRecord* model = nullptr;
        if (db.getBlockTable(table, ZcDb::kForRead) == Zcad::eOk &&
            table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForWrite) == Zcad::eOk) {
          auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 5, 0));
          if (model->appendZcDbEntity(line) == Zcad::eOk) line->close();
          model->close();
        }
        if (table != nullptr) table->close();
        const fs::path path = dir / name;
        std::wstring error;
        kxp::WriteDrawingFile(db, path, kxp::Utf8ToWide(path.string()), kxp::DrawingFileKindOf(path), error);
        ::_exit(3);  // the signal should have ended the process
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << name << " status " << status;
      EXPECT_EQ(FilesIn(dir), 0u) << name;  // neither the temporary file nor a half-made target
    }
  }
  fs::remove_all(dir);
}

}  // namespace
