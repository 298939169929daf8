// Hatch-pattern files: the format's values, its errors with their lines,
// robustness against corrupted text, and the support files the platform
// ships (found on the support path, complete, and loadable).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include <db/Database.h>
#include <db/LinetypeFile.h>
#include <db/LinetypeTable.h>
#include <db/SupportFiles.h>
#include <dbent/HatchPattern.h>
#include <mfc/Utf16.h>

namespace fs = std::filesystem;

namespace {


// The sample text mixes what a hand-edited file may hold: CRLF and LF endings, a comment line, a
// trailing comment, a blank line, padded fields, explicit plus signs, exponents and numbers that
// start with a point. The issue list has to stay empty, so a stricter number or line reader would
// fail here first.
TEST(PatternFile, ReadsTheValuesOfEachFamily) {
  const std::wstring text =
      L";; a comment line\r\n"
      L"*ANSI31, iron ; trailing comment\r\n"
      L"45, 0,0, 0,.125\r\n"
      L"\r\n"
      L"*КИРПИЧ,Кирпич\n"
      L"0, 0,0, 0,1\n"
      L" 90 , +1.5,-2e-1, 1,1, 1,-1, 0,-.5\n"
      L"*SOLID\n";
  const kxp::PatternFile f = kxp::PatternFile::parse(text);
  EXPECT_TRUE(f.issues().empty());
  ASSERT_EQ(f.definitions().size(), 3u);
  const kxp::HatchPatternDefinition* a = f.find(L"ansi31");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::wstring(a->description.GetString()), L"iron");
  EXPECT_EQ(a->line, 2);
  ASSERT_EQ(a->lines.size(), 1u);
  // Angles are written in degrees and held in radians, so 45 becomes pi/4.
  EXPECT_NEAR(a->lines[0].angle, std::numbers::pi / 4, 1e-15);
  EXPECT_DOUBLE_EQ(a->lines[0].delta.y, 0.125);
  // Cyrillic names are found ignoring case.
  const kxp::HatchPatternDefinition* b = f.find(L"кирпич");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->lines.size(), 2u);
  // A line reads as angle, base x, base y, delta x, delta y, then any number of dashes. Here that
  // gives 90, (1.5, -0.2), (1, 1) and four dashes.
  const kxp::HatchPatternLine& l = b->lines[1];
  EXPECT_NEAR(l.angle, std::numbers::pi / 2, 1e-15);
  EXPECT_DOUBLE_EQ(l.base.x, 1.5);
  EXPECT_DOUBLE_EQ(l.base.y, -0.2);
  EXPECT_DOUBLE_EQ(l.delta.x, 1.0);
  // These dash lengths are exact in binary, so the vectors can be compared without a tolerance.
  EXPECT_EQ(l.dashes, (std::vector<double>{1, -1, 0, -0.5}));
  // SOLID needs no lines.
  ASSERT_NE(f.find(L"SOLID"), nullptr);
}

// One bad line drops its whole definition, while the definitions before and after it survive. Each
// case must leave exactly one issue, so a dropped header must not cause follow-up errors on its
// own lines.
TEST(PatternFile, MalformedDefinitionsAreDroppedWithTheirLineAndStatus) {
  struct Case {
    const wchar_t* body;
    int badLine;
    Zcad::ErrorStatus status;
  } cases[] = {
      {L"*BAD\n45, 0,0, 0\n", 2, Zcad::eInvalidInput},          // too few values
      {L"*BAD\n45, 0,0, 0,x\n", 2, Zcad::eInvalidInput},        // not a number
      {L"*BAD\n45, 0,0, 0,1,\n", 2, Zcad::eInvalidInput},       // empty field
      {L"*BAD\n45, 0,0, 1,0\n", 2, Zcad::eInvalidInput},        // lines 0 apart
      {L"*BAD\n45, 0,0, 0,1, 0,0\n", 2, Zcad::eInvalidInput},   // dash period 0
      {L"*BAD\n45, 0,0, 0,1e400\n", 2, Zcad::eInvalidInput},    // out of range
      {L"*BAD\n45, 0,0, 0,nan\n", 2, Zcad::eInvalidInput},      // not finite
      {L"*BAD\n", 1, Zcad::eInvalidInput},                      // no lines
      {L"*BAD\n0,0,0,0,1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,"
       L"1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1\n",
       2, Zcad::eOutOfRange},  // more dashes than allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kxp::WideToUtf8(c.body));
    const std::wstring text = std::wstring(L"*GOOD1\n0,0,0,0,1\n") + c.body + L"*GOOD2\n90,0,0,0,2\n";
    const kxp::PatternFile f = kxp::PatternFile::parse(text);
    EXPECT_EQ(f.find(L"BAD"), nullptr);
    EXPECT_NE(f.find(L"GOOD1"), nullptr);
    EXPECT_NE(f.find(L"GOOD2"), nullptr);
    // Fatal on failure, because the checks below index the first issue.
    ASSERT_EQ(f.issues().size(), 1u);
    EXPECT_EQ(f.issues()[0].line, c.badLine + 2);
    EXPECT_EQ(f.issues()[0].status, c.status);
    // The lower-case name shows that issues, like definitions, are looked up ignoring case.
    EXPECT_EQ(f.issueFor(L"bad"), c.status);
    EXPECT_FALSE(f.issues()[0].message.IsEmpty());
  }
  // A line before any header and a header without a name.
  const kxp::PatternFile g = kxp::PatternFile::parse(L"0,0,0,0,1\n*, nameless\n0,0,0,0,1\n");
  // Three lines give no definition but only two issues.
  EXPECT_TRUE(g.definitions().empty());
  EXPECT_EQ(g.issues().size(), 2u);
}

// A well-formed definition holds only finite values within the limits.
void expectSane(const kxp::PatternFile& f) {
  EXPECT_LE(f.definitions().size(), kxp::PatternFile::kMaxDefinitions);
  for (const auto& d : f.definitions()) {
    EXPECT_FALSE(d.name.IsEmpty());
    EXPECT_LE(d.lines.size(), kxp::PatternFile::kMaxLinesPerPattern);
    for (const auto& l : d.lines) {
      EXPECT_TRUE(std::isfinite(l.angle) && std::isfinite(l.base.x) && std::isfinite(l.base.y) &&
                  std::isfinite(l.delta.x) && std::isfinite(l.delta.y));
      EXPECT_NE(l.delta.y, 0.0);
      EXPECT_LE(l.dashes.size(), kxp::PatternFile::kMaxDashes);
    }
  }
}

// Binary mode keeps the bytes as stored, line endings included. A file that cannot be opened gives
// an empty string, so callers have to check the size.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The extra parentheses make the first argument an expression; without them the same pattern can
  // be taken for a function declaration.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Damages the shipped file in four ways, 100 rounds each. What survives is not compared with
// expected definitions, as any outcome is accepted that keeps the limits checked by expectSane.
TEST(PatternFile, CorruptedFilesNeverCrashAndKeepOnlySaneDefinitions) {
  const CString path = kxp::FindSupportFile(L"ziviso.pat");
  ASSERT_FALSE(path.IsEmpty());
  const std::string bytes = fileBytes(kxp::WideToUtf8(path));
  // The rounds take remainders by the size, so the text must not be empty.
  ASSERT_GT(bytes.size(), 500u);
  // A fixed seed repeats the same damage in every run, so a failing round can be reproduced.
  std::uint32_t seed = 20261213;
  auto rnd = [&]() { return seed = seed * 1664525u + 1013904223u; };
  const char* junk[] = {",", "*", ";", "\n", "-", "e999", "1e-320", ".", "\0", "\xff\xfe", "\xd0", "999999999999"};
  for (int round = 0; round < 400; ++round) {
    std::string bad = bytes;
    switch (round % 4) {
      // The new size is 0 to size - 1, so at least one byte goes and an empty file is possible.
      case 0: bad.resize(rnd() % bad.size()); break;  // cut
      case 1:
        for (int k = 0; k < 8; ++k) bad[rnd() % bad.size()] ^= static_cast<char>(1u << (rnd() % 8));
        break;
      case 2:
        for (int k = 0; k < 5; ++k) bad.insert(rnd() % bad.size(), junk[rnd() % (sizeof junk / sizeof *junk)]);
        break;
      default: {  // a stretch copied over another place
        const std::size_t from = rnd() % bad.size(), to = rnd() % bad.size();
        // Measuring from the larger offset keeps both source and target inside the text. With 1000
        // bytes, from 900 and to 100, at most 100 bytes are copied.
        const std::size_t len = std::min<std::size_t>(rnd() % 200, bad.size() - std::max(from, to));
        // Taking the stretch from the untouched bytes avoids reading from the string being
        // changed. Both stretches have the same length, so the size stays the same.
        bad.replace(to, len, bytes.substr(from, len));
      }
    }
    const kxp::PatternFile f = kxp::PatternFile::parse(
        kxp::LinetypeFile::decode(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()));
    expectSane(f);
  }
  // A file of only separators and a very long line.
  expectSane(kxp::PatternFile::parse(std::wstring(100000, L',')));
  // A number of 50000 digits is far beyond the range of a double, so it must not turn up as an
  // infinite value.
  expectSane(kxp::PatternFile::parse(L"*X\n" + std::wstring(50000, L'1')));
}

TEST(PatternFile, ReadReportsFileProblems) {
  kxp::PatternFile f;
  EXPECT_EQ(kxp::PatternFile::read(nullptr, f), Zcad::eInvalidInput);
  EXPECT_EQ(kxp::PatternFile::read(L"/no/such/dir/x.pat", f), Zcad::eFileNotFound);
  // A folder exists but cannot be read as a file, so its status differs from that of a missing
  // path.
  EXPECT_EQ(kxp::PatternFile::read(fs::temp_directory_path().wstring().c_str(), f), Zcad::eFileAccessErr);
  // UTF-16 with its byte-order mark reads like UTF-8.
  const fs::path p = fs::temp_directory_path() / ("kxpat-" + std::to_string(getpid()) + ".pat");
  // The hex escape ends at the asterisk, which is no hex digit, so the mark stays one 16-bit unit.
  const std::u16string text = u"\xFEFF*СЕТКА, grid\r\n0,0,0,0,1\r\n90,0,0,0,1\r\n";
  {
    // The block closes the stream, so the text is on disk before it is read.
    std::ofstream out(p, std::ios::binary);
    // The size counts 16-bit units, hence twice as many bytes.
    out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
  }
  ASSERT_EQ(kxp::PatternFile::read(p.wstring().c_str(), f), Zcad::eOk);
  ASSERT_NE(f.find(L"сетка"), nullptr);
  EXPECT_EQ(f.find(L"СЕТКА")->lines.size(), 2u);
  fs::remove(p);
}

TEST(SupportFiles, AreFoundOnTheSupportPathAndNamesCannotEscapeIt) {
  const CString pat = kxp::FindSupportFile(L"ziviso.pat");
  const CString lin = kxp::FindSupportFile(L"ziviso.lin");
  ASSERT_FALSE(pat.IsEmpty());
  ASSERT_FALSE(lin.IsEmpty());
  EXPECT_TRUE(fs::is_regular_file(kxp::WideToUtf8(pat)));
  // Names with a folder part are refused even when they end in a shipped file's name. Every
  // refusal looks the same to the caller: an empty path.
  for (const wchar_t* bad : {L"", L"..", L".", L"../bin/ziviso.pat", L"support/ziviso.pat", L"..\\ziviso.pat",
                             L"/etc/passwd", L"no-such-file.pat"})
    EXPECT_TRUE(kxp::FindSupportFile(bad).IsEmpty()) << kxp::WideToUtf8(bad);
  EXPECT_TRUE(kxp::FindSupportFile(nullptr).IsEmpty());

  // A folder of KX_SUPPORT_PATH comes first.
  const fs::path dir = fs::temp_directory_path() / ("kxsupport-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the lookup.
  std::ofstream(dir / "ziviso.pat") << "*ONLYHERE\n0,0,0,0,1\n";
  // Folders are separated by colons, and one that does not exist must be passed over.
  const std::string env = "/nonexistent:" + dir.string();
  ASSERT_EQ(setenv("KX_SUPPORT_PATH", env.c_str(), 1), 0);
  const CString first = kxp::FindSupportFile(L"ziviso.pat");
  // Unset before the checks, so the next lookup sees the normal path. That it finds the shipped
  // file again shows the variable is not remembered from the first call.
  unsetenv("KX_SUPPORT_PATH");
  EXPECT_EQ(kxp::WideToUtf8(first), (dir / "ziviso.pat").string());
  EXPECT_EQ(kxp::WideToUtf8(kxp::FindSupportFile(L"ziviso.pat")), kxp::WideToUtf8(pat));
  fs::remove_all(dir);
}

TEST(SupportFiles, ShippedPatternFileHasTheCommonPatternsWithoutIssues) {
  kxp::PatternFile f;
  ASSERT_EQ(kxp::PatternFile::read(kxp::FindSupportFile(L"ziviso.pat"), f), Zcad::eOk);
  EXPECT_TRUE(f.issues().empty()) << kxp::WideToUtf8(f.issues().empty() ? CString() : f.issues()[0].message);
  for (const wchar_t* name : {L"SOLID", L"ANSI31", L"ANSI32", L"ANSI33", L"ANSI34", L"ANSI35", L"ANSI36", L"ANSI37",
                              L"ANSI38", L"ANGLE", L"BRICK", L"CROSS", L"DASH", L"DOTS", L"EARTH", L"GRASS", L"HONEY",
                              L"LINE", L"NET", L"SQUARE", L"STARS", L"ZIGZAG", L"КИРПИЧ"}) {
    const kxp::HatchPatternDefinition* d = f.find(name);
    ASSERT_NE(d, nullptr) << kxp::WideToUtf8(name);
    // This covers SOLID too: the file gives it at least one line, while the built-in one returned
    // below has none. That difference shows which source the lookup used.
    EXPECT_FALSE(d->lines.empty()) << kxp::WideToUtf8(name);
  }
  // ANSI31: 45-degree lines 3.175 mm apart.
  const auto& l = f.find(L"ANSI31")->lines.at(0);
  EXPECT_NEAR(l.angle, std::numbers::pi / 4, 1e-15);
  // 3.175 mm is 0.125 inch times 25.4.
  EXPECT_DOUBLE_EQ(l.delta.y, 3.175);
  // The process-wide lookup: SOLID built in, unknown names refused.
  kxp::HatchPatternDefinition def;
  EXPECT_EQ(kxp::FindPredefinedPattern(L"solid", def), Zcad::eOk);
  EXPECT_TRUE(def.lines.empty());
  EXPECT_EQ(kxp::FindPredefinedPattern(L"net", def), Zcad::eOk);
  EXPECT_EQ(def.lines.size(), 2u);
  EXPECT_EQ(kxp::FindPredefinedPattern(L"NO_SUCH_PATTERN", def), Zcad::eKeyNotFound);
  // An empty name is a bad argument, not a name that was not found.
  EXPECT_EQ(kxp::FindPredefinedPattern(L"", def), Zcad::eInvalidInput);
}

TEST(SupportFiles, ShippedLineTypeFileLoadsIntoADrawing) {
  const CString path = kxp::FindSupportFile(L"ziviso.lin");
  kxp::LinetypeFile f;
  ASSERT_EQ(kxp::LinetypeFile::read(path, f), Zcad::eOk);
  EXPECT_TRUE(f.issues().empty());
  // Used for both the parsed file and the table of the drawing, so the two are held to the same
  // names.
  const wchar_t* names[] = {L"DASHED", L"DASHED2", L"DASHEDX2", L"HIDDEN", L"CENTER", L"CENTER2", L"CENTERX2",
                            L"PHANTOM", L"DOT", L"DASHDOT", L"BORDER", L"DIVIDE", L"ОСЬ"};
  for (const wchar_t* name : names) EXPECT_NE(f.find(name), nullptr) << kxp::WideToUtf8(name);
  // The size variants are the base pattern at half and double size.
  EXPECT_NEAR(f.find(L"CENTER2")->patternLength() * 2, f.find(L"CENTER")->patternLength(), 1e-12);
  EXPECT_NEAR(f.find(L"CENTERX2")->patternLength(), f.find(L"CENTER")->patternLength() * 2, 1e-12);

  ZcDbDatabase db;
  // The asterisk stands for every line type in the file.
  ASSERT_EQ(db.loadLineTypeFile(L"*", path), Zcad::eOk);
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db.getLinetypeTable(table), Zcad::eOk);
  // These checks do not stop the test on failure, so the table is still closed below.
  for (const wchar_t* name : names) EXPECT_TRUE(table->has(name)) << kxp::WideToUtf8(name);
  table->close();
}

}  // namespace
