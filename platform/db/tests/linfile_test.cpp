// Line-type files: parsing (simple and complex types, encodings, malformed
// lines), loading into a drawing with its statuses, and a deterministic
// mutation run over a real file.
#include <win/testing/ScratchFolder.h>
#include <win/testing/SourcePath.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <db/Database.h>
#include <db/LinetypeFile.h>
#include <db/LinetypeTable.h>
#include <db/StandardContents.h>
#include <db/TextStyleTable.h>
#include <mfc/Utf16.h>

namespace {


// Covers line-type files in two stages. LinetypeFile first turns bytes into text and text into
// definitions plus a list of issues, without a database; loadLineTypeFile then puts the
// definitions matching a name or pattern into a drawing and sums the outcome up in one status.
// Parsing tests use a data file beside the test source or text written in the test, while loading
// tests need a real path and so use that data file or a temporary one. The mutation run sends
// damaged copies of the data file through both stages.
std::string dataFile(const char* name) {
  return (kxp::testing::sourceDir(__FILE__) / "data" / name).string();
}

std::wstring wide(const std::string& s) { return kxp::Utf8ToWide(s); }

// Binary mode keeps line ends and encoding bytes as they are. A file that can't be opened gives an
// empty vector, which the caller has to check for.
std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file in a folder of its own, removed at the end of the test.
class TempFile {
public:
  // The stream is closed when the constructor ends, so the content is complete on disk before a
  // test passes the path on.
  explicit TempFile(const std::vector<std::uint8_t>& bytes) : mFolder("kx-linfile") {
    mPath = mFolder.file("types.lin").string();
    std::ofstream out(mPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Returned by value: a c_str() taken from the result lasts until the end of the full expression,
  // which is enough for a call argument but not for a stored pointer.
  std::wstring path() const { return wide(mPath); }

private:
  kxp::testing::ScratchFolder mFolder;
  std::string mPath;
};

TEST(LinetypeFile, ParsesSimpleAndComplexDefinitions) {
  kxp::LinetypeFile file;
  ASSERT_EQ(kxp::LinetypeFile::read(wide(dataFile("kx_test.lin")).c_str(), file), Zcad::eOk);
  // The conditional keeps issues()[0] from being read when the list is empty, since the message is
  // built from it only on failure.
  EXPECT_TRUE(file.issues().empty()) << CString(file.issues().empty() ? L"" : file.issues()[0].message).GetString();
  ASSERT_EQ(file.definitions().size(), 7u);

  const kxp::LinetypeDefinition* dash = file.find(L"kx_dash");
  ASSERT_NE(dash, nullptr);
  EXPECT_EQ(dash->name, CString(L"KX_DASH"));
  EXPECT_EQ(dash->description, CString(L"Dashed __ __ __ __"));
  ASSERT_EQ(dash->elements.size(), 2u);
  // Negative lengths are gaps. The pattern length adds magnitudes, so 18 in total with a gap of 6
  // leaves a first dash of 12.
  EXPECT_DOUBLE_EQ(dash->elements[1].length, -6.0);
  EXPECT_DOUBLE_EQ(dash->patternLength(), 18.0);

  const kxp::LinetypeDefinition* border = file.find(L"KX_BORDER");
  ASSERT_NE(border, nullptr);
  EXPECT_TRUE(border->description.IsEmpty());
  EXPECT_DOUBLE_EQ(border->patternLength(), 1.75);
  EXPECT_DOUBLE_EQ(border->elements[4].length, 0.0) << "a dot";

  const kxp::LinetypeDefinition* gas = file.find(L"KX_GAS");
  ASSERT_NE(gas, nullptr);
  // The bracketed text adds no element of its own. It is merged into a gap, so the three elements
  // are the dash, the gap carrying the text, and the closing gap.
  ASSERT_EQ(gas->elements.size(), 3u);
  const kxp::LinetypeElement& text = gas->elements[1];
  EXPECT_EQ(text.kind, kxp::LinetypeElement::kText);
  EXPECT_DOUBLE_EQ(text.length, -0.2) << "the text rides on the gap before it";
  EXPECT_EQ(text.text, CString(L"GAS"));
  EXPECT_EQ(text.source, CString(L"STANDARD"));
  EXPECT_DOUBLE_EQ(text.scale, 0.1);
  EXPECT_DOUBLE_EQ(text.x, -0.1);
  EXPECT_DOUBLE_EQ(text.y, -0.05);
  EXPECT_FALSE(text.absoluteRotation);

  const kxp::LinetypeDefinition* water = file.find(L"KX_WATER");
  ASSERT_NE(water, nullptr);
  EXPECT_TRUE(water->elements[1].absoluteRotation);
  EXPECT_NEAR(water->elements[1].rotation, 1.5708, 1e-12) << "radians as given";

  const kxp::LinetypeDefinition* fence = file.find(L"KX_FENCE");
  ASSERT_NE(fence, nullptr);
  ASSERT_EQ(fence->elements.size(), 4u);
  // For a shape, the text field holds the shape's name and the source its shape file; for a text
  // element the source is a text style name.
  EXPECT_EQ(fence->elements[1].kind, kxp::LinetypeElement::kShape);
  EXPECT_EQ(fence->elements[1].text, CString(L"CIRC1"));
  EXPECT_EQ(fence->elements[1].source, CString(L"kx_shapes.shx"));

  const kxp::LinetypeDefinition* route = file.find(L"кх_трасса");
  ASSERT_NE(route, nullptr) << "Cyrillic names, case-insensitive";
  EXPECT_TRUE(route->elements[1].upright);
  EXPECT_EQ(route->elements[1].text, CString(L"Т"));
}

// A bare angle is in degrees, g marks grads and r radians, and all are stored as radians: 90 and
// 100g both become pi/2, 0.5r stays 0.5. The style S need not exist, because parsing has no
// drawing to look it up in.
TEST(LinetypeFile, AnglesTakeTheirUnits) {
  const kxp::LinetypeFile file = kxp::LinetypeFile::parse(
      L"*A\nA,1,-1,[\"a\",S,R=90],-1\n*B\nA,1,-1,[\"b\",S,R=100g],-1\n*C\nA,1,-1,[\"c\",S,R=0.5r],-1\n");
  ASSERT_EQ(file.definitions().size(), 3u);
  EXPECT_NEAR(file.definitions()[0].elements[1].rotation, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(file.definitions()[1].elements[1].rotation, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(file.definitions()[2].elements[1].rotation, 0.5, 1e-12);
}

TEST(LinetypeFile, EncodingsDecodeToTheSameDefinitions) {
  const std::wstring text = L"*ТРУБА,Труба\r\nA,1,-0.5\r\n";
  // UTF-16 with its mark.
  std::vector<std::uint8_t> utf16 = {0xFF, 0xFE};
  const std::vector<std::uint8_t> body = kxp::WideToUtf16LE(text);
  utf16.insert(utf16.end(), body.begin(), body.end());
  // Windows code page 1251: "ТРУБА" is D2 D0 D3 C1 C0, "Труба" D2 F0 F3 E1 E0.
  const std::string cp1251 = "*\xD2\xD0\xD3\xC1\xC0,\xD2\xF0\xF3\xE1\xE0\r\nA,1,-0.5\r\n";
  // These bytes carry no mark, so the decoder must tell the encoding from the content. They can't
  // be UTF-8: D2 would need a following byte from 80 to BF, and D0 is not one.
  const std::vector<std::uint8_t> ansi(cp1251.begin(), cp1251.end());
  // UTF-8 with a mark.
  std::string utf8 = "\xEF\xBB\xBF" + kxp::WideToUtf8(text);
  const std::vector<std::uint8_t> u8(utf8.begin(), utf8.end());
  for (const auto& bytes : {utf16, ansi, u8}) {
    // All three inputs end their lines with CR LF, so the exact description below also shows that
    // no carriage return sticks to it.
    const kxp::LinetypeFile file = kxp::LinetypeFile::parse(kxp::LinetypeFile::decode(bytes.data(), bytes.size()));
    ASSERT_EQ(file.definitions().size(), 1u);
    EXPECT_EQ(file.definitions()[0].name, CString(L"ТРУБА"));
    EXPECT_EQ(file.definitions()[0].description, CString(L"Труба"));
    EXPECT_DOUBLE_EQ(file.definitions()[0].patternLength(), 1.5);
  }
}

TEST(LinetypeFile, MalformedLinesAreSkippedWithTheirStatus) {
  const wchar_t* text =
      L"*GOOD1,ok\n"
      L"A,1,-1\n"
      L"*BAD<NAME,x\n"          // 3: invalid name, its pattern is swallowed
      L"A,1,-1\n"
      L"*NOPATTERN,x\n"         // 5: no pattern line follows
      L"*NUMBERS,x\n"           // 6
      L"A,1,-one\n"             // 7: not a number
      L"*TOOMANY,x\n"
      L"A,1,-1,1,-1,1,-1,1,-1,1,-1,1,-1,1\n"  // 9: 13 dashes
      L"*NODASH,x\n"
      L"A\n"                    // 11: no dashes
      L"*BRACKET,x\n"
      L"A,1,[\"T\",STANDARD,S=1\n"  // 13: unbalanced bracket
      L"*LEADGAP,x\n"
      L"A,-1,1\n"               // 15: starts with a gap
      L"garbage line\n"         // 16
      L"A,1,-1\n"               // 17: pattern without a definition
      L"*GOOD1,again\n"
      L"A,5,-5\n"               // 19: redefinition ignored
      L"*TRANSFORM,x\n"
      L"A,1,-1,[\"T\",STANDARD,Q=1],-1\n"  // 21: unknown transform
      L"*GOOD2\n"
      L"A,2,-2\n";
  const kxp::LinetypeFile file = kxp::LinetypeFile::parse(text);
  ASSERT_EQ(file.definitions().size(), 2u);
  EXPECT_EQ(file.definitions()[0].name, CString(L"GOOD1"));
  // The kept pattern A,1,-1 measures 1 + 1 = 2; the ignored redefinition A,5,-5 would have given
  // 10.
  EXPECT_DOUBLE_EQ(file.definitions()[0].patternLength(), 2.0) << "the first definition is kept";
  EXPECT_EQ(file.definitions()[1].name, CString(L"GOOD2"));

  struct Expect {
    int line;
    Zcad::ErrorStatus status;
  };
  // Listed in file order, because the loop below compares the issues by position.
  const Expect expected[] = {
      {3, Zcad::eBadLinetypeName},           {5, Zcad::eTooFewLineTypeElements},
      {7, Zcad::eInvalidInput},              {9, Zcad::eTooManyLineTypeElements},
      {11, Zcad::eTooFewLineTypeElements},   {13, Zcad::eInvalidInput},
      {15, Zcad::eInvalidInput},             {16, Zcad::eInvalidInput},
      {17, Zcad::eInvalidInput},             {19, Zcad::eIgnoredLinetypeRedef},
      {21, Zcad::eInvalidInput},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists with the same counter.
  ASSERT_EQ(file.issues().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(file.issues()[i].line, expected[i].line) << i;
    EXPECT_EQ(file.issues()[i].status, expected[i].status) << "line " << expected[i].line;
    EXPECT_FALSE(file.issues()[i].message.IsEmpty());
  }
  // Finds an issue by definition name, ignoring case. A name that parsed without trouble gives
  // eOk, as the next line shows.
  EXPECT_EQ(file.issueFor(L"toomany"), Zcad::eTooManyLineTypeElements);
  EXPECT_EQ(file.issueFor(L"GOOD2"), Zcad::eOk);
}

class LoadLinetypeTest : public ::testing::Test {
protected:
  std::wstring file = wide(dataFile("kx_test.lin"));
  ZcDbDatabase db;

  // Returns the record open for read, so the caller has to close it; null means the name is not in
  // the table. The table itself is closed here and the record stays usable without it.
  ZcDbLinetypeTableRecord* open(const wchar_t* name) {
    ZcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(db.getLinetypeTable(table), Zcad::eOk);
    ZcDbLinetypeTableRecord* rec = nullptr;
    table->getAt(name, rec, ZcDb::kForRead);
    table->close();
    return rec;
  }
};

TEST_F(LoadLinetypeTest, OneNameThenItsDuplicate) {
  ASSERT_EQ(db.loadLineTypeFile(L"kx_gas", file.c_str()), Zcad::eOk);
  ZcDbLinetypeTableRecord* rec = open(L"KX_GAS");
  ASSERT_NE(rec, nullptr);
  const wchar_t* comments = nullptr;
  rec->comments(comments);
  EXPECT_STREQ(comments, L"Gas line ----GAS----GAS----");
  // 0.5 for the dash, 0.2 for the gap with the text and 0.25 for the last gap. The sum is compared
  // with a tolerance because these decimals are not all exact in binary.
  EXPECT_NEAR(rec->patternLength(), 0.95, 1e-12);
  ASSERT_EQ(rec->numDashes(), 3);
  EXPECT_DOUBLE_EQ(rec->dashLengthAt(0), 0.5);
  const wchar_t* text = nullptr;
  rec->textAt(1, text);
  EXPECT_STREQ(text, L"GAS");
  // The file spells the style STANDARD; it resolves to the drawing's Standard style regardless of
  // case.
  EXPECT_EQ(rec->shapeStyleAt(1), kxp::FindSymbolRecord(db.textStyleTableId(), L"Standard"));
  EXPECT_DOUBLE_EQ(rec->shapeScaleAt(1), 0.1);
  EXPECT_DOUBLE_EQ(rec->shapeOffsetAt(1).x, -0.1);
  EXPECT_TRUE(rec->shapeStyleAt(0).isNull());
  rec->close();

  EXPECT_EQ(db.loadLineTypeFile(L"KX_GAS", file.c_str()), Zcad::eDuplicateRecordName);
  // The name is looked up in the file, which defines only the seven KX types, so Continuous is
  // undefined whatever the drawing holds.
  EXPECT_EQ(db.loadLineTypeFile(L"Continuous", file.c_str()), Zcad::eUndefinedLineType);
  EXPECT_EQ(db.loadLineTypeFile(L"KX_NONE", file.c_str()), Zcad::eUndefinedLineType);
  EXPECT_EQ(db.loadLineTypeFile(L"KX_DASH", L"/no/such/folder/none.lin"), Zcad::eFileNotFound);
  EXPECT_EQ(db.loadLineTypeFile(L"", file.c_str()), Zcad::eInvalidInput);
}

TEST_F(LoadLinetypeTest, ShapesGetAShapeFileStyle) {
  ASSERT_EQ(db.loadLineTypeFile(L"KX_FENCE", file.c_str()), Zcad::eOk);
  // Loading the line type also created this text style, which is found under the shape file's
  // name.
  const ZcDbObjectId style = kxp::FindSymbolRecord(db.textStyleTableId(), L"kx_shapes.shx");
  ASSERT_FALSE(style.isNull());
  ZcDbTextStyleTableRecord* ts = nullptr;
  ASSERT_EQ(zcdbOpenObject(ts, style, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(ts->isShapeFile());
  ts->close();
  ZcDbLinetypeTableRecord* rec = open(L"KX_FENCE");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->shapeStyleAt(1), style);
  const wchar_t* text = nullptr;
  rec->textAt(1, text);
  EXPECT_STREQ(text, L"") << "a shape carries no text";
  rec->close();
}

TEST_F(LoadLinetypeTest, PatternsLoadEverythingThatMatches) {
  ASSERT_EQ(db.loadLineTypeFile(L"KX_DASH", file.c_str()), Zcad::eOk);
  // "*" loads the rest; the one already there is reported.
  EXPECT_EQ(db.loadLineTypeFile(L"*", file.c_str()), Zcad::eDuplicateRecordName);
  const wchar_t* names[] = {L"KX_DASH", L"KX_DASHDOT", L"KX_BORDER", L"KX_GAS", L"KX_WATER", L"KX_FENCE",
                            L"КХ_ТРАССА"};
  // All seven are present, so the duplicate was reported without stopping the others from loading.
  for (const wchar_t* n : names) EXPECT_FALSE(kxp::FindSymbolRecord(db.linetypeTableId(), n).isNull()) << n;

  // A second drawing has none of these types yet, so the pattern can load without meeting a
  // duplicate.
  ZcDbDatabase other;
  EXPECT_EQ(other.loadLineTypeFile(L"kx_dash*", file.c_str()), Zcad::eOk);
  EXPECT_FALSE(kxp::FindSymbolRecord(other.linetypeTableId(), L"KX_DASHDOT").isNull());
  EXPECT_TRUE(kxp::FindSymbolRecord(other.linetypeTableId(), L"KX_GAS").isNull());
  // A pattern that matches nothing gets the same status as an unknown single name.
  EXPECT_EQ(other.loadLineTypeFile(L"ZZ*", file.c_str()), Zcad::eUndefinedLineType);
  EXPECT_TRUE(kxp::WildcardMatch(L"k?_*", L"KX_GAS"));
  // The question mark stands for exactly one character, and nothing follows GAS in this name.
  EXPECT_FALSE(kxp::WildcardMatch(L"*GAS?", L"KX_GAS"));
}

TEST_F(LoadLinetypeTest, MalformedDefinitionsReportTheirStatusAndTheRestLoads) {
  const std::string text =
      "*OK1,fine\nA,1,-1\n*BAD1,broken\nA,1,x\n*OK2\nA,3,-1\n*BAD2\nA,-1,1\n";
  // BAD1 has a pattern that is not a number and BAD2 starts with a gap; OK1 and OK2 are well
  // formed and stand between them.
  TempFile tmp(std::vector<std::uint8_t>(text.begin(), text.end()));
  // Asking for a malformed definition by name gives the parser's status for it, not
  // eUndefinedLineType.
  EXPECT_EQ(db.loadLineTypeFile(L"BAD1", tmp.path().c_str()), Zcad::eInvalidInput);
  EXPECT_TRUE(kxp::FindSymbolRecord(db.linetypeTableId(), L"BAD1").isNull());
  EXPECT_EQ(db.loadLineTypeFile(L"*", tmp.path().c_str()), Zcad::eInvalidInput) << "the first skip reported";
  EXPECT_FALSE(kxp::FindSymbolRecord(db.linetypeTableId(), L"OK1").isNull());
  EXPECT_FALSE(kxp::FindSymbolRecord(db.linetypeTableId(), L"OK2").isNull());
}

// Deterministic mutations of a real file: bytes flipped, deleted, inserted,
// lines duplicated and the file cut. Parsing never fails as a whole, every
// definition it keeps is well formed, every issue names a line of the input
// and a status, and loading gives a status without breaking the table.
TEST(LinetypeFileMutation, CorruptedFilesNeverCrash) {
  const std::vector<std::uint8_t> original = readBytes(dataFile("kx_test.lin"));
  ASSERT_FALSE(original.empty());
  // The fixed seed makes each run produce the same mutations, so a failing round can be repeated.
  std::uint32_t seed = 20240611u;
  auto next = [&seed] {
    // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The shift
    // below drops the low bits, which repeat quickly in this kind of generator.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  // Characters that mean something in the file format, plus a null byte and bytes that upset
  // decoding. Each is one byte, so sizeof gives the count.
  const char specials[] = {'[', ']', '"', ',', '*', 'A', ';', '\n', '=', '-', '.', '\0', '\xFF', '\xD0'};
  ZcDbDatabase db;
  int loaded = 0;
  for (int round = 0; round < 1500; ++round) {
    // Each round starts again from the intact file, so damage does not pile up across rounds.
    std::vector<std::uint8_t> bytes = original;
    const int edits = 1 + static_cast<int>(next() % 6);
    // Deleting or cutting can empty the buffer, and the remainder by its size on the next line
    // would then divide by zero.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      const std::size_t at = next() % bytes.size();
      switch (next() % 5) {
        case 0: bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (1u << (next() % 8))); break;
        case 1: bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 2:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       static_cast<std::uint8_t>(specials[next() % sizeof(specials)]));
          break;
        // Cuts the file at the chosen offset; offset 0 leaves nothing.
        case 3: bytes.resize(at); break;
        default: {
          // Takes 1 to 80 bytes but no more than remain after the offset. With 10 bytes left, a
          // draw of 50 is cut to 10.
          const std::size_t len = std::min<std::size_t>(bytes.size() - at, 1 + next() % 80);
          // Copied out first, because a vector may not be given a range of its own elements to
          // insert.
          std::vector<std::uint8_t> piece(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + len));
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(next() % (bytes.size() + 1)), piece.begin(),
                       piece.end());
        }
      }
    }
    const std::wstring text = kxp::LinetypeFile::decode(bytes.data(), bytes.size());
    const kxp::LinetypeFile file = kxp::LinetypeFile::parse(text);
    // Starts at 1 because text without a newline is still one line; three newlines make four. This
    // is the upper bound for the issue lines below.
    int lines = 1;
    for (wchar_t c : text) lines += c == L'\n' ? 1 : 0;
    for (const kxp::LinetypeDefinition& d : file.definitions()) {
      ASSERT_FALSE(d.name.IsEmpty());
      ASSERT_FALSE(d.elements.empty());
      ASSERT_LE(d.elements.size(), 12u);
      // A pattern may start with a dash or a dot but not with a gap, the same rule that refuses
      // A,-1,1.
      ASSERT_GE(d.elements.front().length, 0.0);
      for (const kxp::LinetypeElement& el : d.elements) {
        ASSERT_TRUE(std::isfinite(el.length) && std::isfinite(el.scale) && std::isfinite(el.rotation) &&
                    std::isfinite(el.x) && std::isfinite(el.y));
      }
    }
    for (const kxp::LinetypeFileIssue& issue : file.issues()) {
      ASSERT_NE(issue.status, Zcad::eOk);
      ASSERT_GE(issue.line, 1);
      ASSERT_LE(issue.line, lines);
    }
    // Only 150 of the 1500 rounds go through a file on disk. They share one drawing, so later
    // loads often meet names already there and success is not required.
    if (round % 10 == 0) {
      TempFile tmp(bytes);
      const Zcad::ErrorStatus es = db.loadLineTypeFile(L"*", tmp.path().c_str());
      if (es == Zcad::eOk) ++loaded;
    }
  }
  // The table is still whole: every record opens and keeps its dashes.
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db.getLinetypeTable(table), Zcad::eOk);
  ZcDbLinetypeTableIterator* it = nullptr;
  table->newIterator(it);
  int records = 0;
  // The table stays open during the walk, each record is closed before the next step, and the
  // iterator is deleted by the caller before the table is closed.
  for (; !it->done(); it->step()) {
    ZcDbLinetypeTableRecord* rec = nullptr;
    ASSERT_EQ(it->getRecord(rec), Zcad::eOk);
    EXPECT_LE(rec->numDashes(), 12);
    rec->close();
    ++records;
  }
  delete it;
  table->close();
  EXPECT_GE(records, 3);
  EXPECT_GE(loaded, 0);
}

}  // namespace
