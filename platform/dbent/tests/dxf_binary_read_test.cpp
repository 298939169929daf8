// Binary DXF files give the entities of the same drawing in text DXF: a
// LINE and a TEXT in binary forms made by the test's own encoder (group
// codes of one and of two bytes), and every file ezdxf writes in both forms
// (drawings of every version, other writers' habits).
#include <win/testing/ExternalProgram.h>
#include <win/testing/SourcePath.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/testing/BlockContents.h>
#include <db/DxfFile.h>
#include <db/SymbolTable.h>
#include <dbent/Line.h>
#include <dbent/Text.h>
#include <db/testing/BinaryDxf.h>
#include <db/testing/CompactDxf.h>
#include <mfc/Utf16.h>

namespace dxf_binary_read {
namespace {

namespace fs = std::filesystem;

std::string message() { return kxp::WideToUtf8(kxp::LastDxfInMessage()); }

// EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and does not
// compile in a function that returns a string; after a failed write the caller still gets whatever
// the text holds.
std::string exported(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// Read without newline translation, so binary group data arrives unchanged; a file that cannot be
// opened gives an empty string.
std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines (start, end, layer) and texts (string, layer) of model space.
struct LinesAndTexts {
  std::vector<std::tuple<ZcGePoint3d, ZcGePoint3d, std::wstring>> lines;
  std::vector<std::pair<std::wstring, std::wstring>> texts;
};

LinesAndTexts linesAndTexts(ZcDbDatabase& db) {
  LinesAndTexts out;
  kxp::testing::ForEachInModelSpace(db, [&](ZcDbEntity* e) {
    // The caller owns the buffer that layer() returns, so the name is copied before the buffer is
    // freed; null counts as an empty name.
    wchar_t* layer = e->layer();
    const std::wstring layerName = layer != nullptr ? layer : L"";
    delete[] layer;
    // An entity of another type adds to neither list, so the size checks made on the result do not
    // notice it.
    if (auto* l = ZcDbLine::cast(e)) out.lines.emplace_back(l->startPoint(), l->endPoint(), layerName);
    if (auto* t = ZcDbText::cast(e)) out.texts.emplace_back(t->textStringConst(), layerName);
  });
  return out;
}

// Where two exports differ (a diff of whole exports takes long).
::testing::AssertionResult sameExport(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  // The four-iterator mismatch stops at the shorter string: "abc" against "abcd" gives 3, the
  // length of the common part.
  const std::size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  // The excerpt starts 200 bytes before the difference, or at 0 where the unsigned subtraction
  // would wrap: 250 gives 50, 120 gives 0. It never passes the end of either string, so substr
  // does not throw.
  const std::size_t from = at > 200 ? at - 200 : 0;
  return ::testing::AssertionFailure() << "the exports differ at byte " << at << ":\n"
                                       << a.substr(from, 300) << "\n--- and ---\n" << b.substr(from, 300);
}

// The size assertions guard the index 0 below them; when one fails it leaves only this function,
// and the calling test goes on. Both tests use it, so the drawings the script makes from a bare
// version name must hold this same line and text.
void expectTheLineAndTheText(ZcDbDatabase& db) {
  const LinesAndTexts found = linesAndTexts(db);
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(std::get<0>(found.lines[0]), ZcGePoint3d(1, 2, 0));
  EXPECT_EQ(std::get<1>(found.lines[0]), ZcGePoint3d(3, 4, 0));
  EXPECT_EQ(std::get<2>(found.lines[0]), L"BIN");
  ASSERT_EQ(found.texts.size(), 1u);
  EXPECT_EQ(found.texts[0].first, L"binary");
  EXPECT_EQ(found.texts[0].second, L"BIN");
}

TEST(DxfBinaryReadTest, ALineAndATextReadFromEitherCodeWidth) {
  // The owner 1F named by both entities is the handle of the *Model_Space block record in the
  // tables below; the two must change together.
  const std::string entities =
      "0|LINE|5|30|330|1F|100|AcDbEntity|8|BIN|100|AcDbLine|10|1.0|20|2.0|30|0.0|11|3.0|21|4.0|31|0.0|"
      "0|TEXT|5|31|330|1F|100|AcDbEntity|8|BIN|100|AcDbText|10|5.0|20|6.0|30|0.0|40|2.5|1|binary|100|AcDbText|";
  const std::string r2013 = kxp::testing::CompactDxf(
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|"
      "100|AcDbLayerTableRecord|2|BIN|70|0|62|7|6|Continuous|290|1|370|-3|0|ENDTAB|"
      "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|1|"
      "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|0|ENDTAB|"
      "0|ENDSEC|0|SECTION|2|ENTITIES|" + entities + "0|ENDSEC|0|EOF");
  // This form has no tables, handles or subclass markers: layer BIN is named without being
  // defined, and must still come back as the layer of both entities.
  const std::string r12 = kxp::testing::CompactDxf(
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1009|0|ENDSEC|0|SECTION|2|ENTITIES|"
      "0|LINE|8|BIN|10|1.0|20|2.0|30|0.0|11|3.0|21|4.0|31|0.0|0|TEXT|8|BIN|10|5.0|20|6.0|30|0.0|40|2.5|1|binary|"
      "0|ENDSEC|0|EOF");
  for (const std::string* text : {&r2013, &r12}) {
    ZcDbDatabase fromText(false, true);
    ASSERT_EQ(kxp::ReadDxfText(fromText, *text), Zcad::eOk) << message();
    for (int width : {1, 2}) {
      SCOPED_TRACE((text == &r12 ? "release 12, codes of " : "release 2013, codes of ") + std::to_string(width));
      ZcDbDatabase db(false, true);
      // Binary bytes go to the same function as the text, so the reader has to tell the form from
      // the content.
      ASSERT_EQ(kxp::ReadDxfText(db, kxp::testing::BinaryDxfOf(*text, width)), Zcad::eOk) << message();
      expectTheLineAndTheText(db);
      EXPECT_TRUE(sameExport(exported(db), exported(fromText)));
    }
  }
}

TEST(DxfBinaryReadTest, EzdxfsBinaryFilesReadAsItsTextFiles) {
  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const fs::path script = kxp::testing::sourceDir(__FILE__) / "dxf_writers.py";
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kx-dxf-binary-" + std::to_string(getpid()));
  std::string out;
  ASSERT_EQ(kxp::testing::runProgram({kxp::testing::systemPython(), script.string(), "make", folder.string()}, out),
            0)
      << out;
  // The script prints one file name per line, relative to the folder.
  std::vector<std::string> sources;
  std::istringstream names(out);
  for (std::string name; std::getline(names, name);)
    if (!name.empty()) sources.push_back((folder / name).string());
  ASSERT_FALSE(sources.empty());
  // These go to the script as bare words in place of a path; having no dot, they are recognised by
  // that further down.
  const std::vector<std::string> newDrawings = {"R12", "R2000", "R2013"};
  sources.insert(sources.end(), newDrawings.begin(), newDrawings.end());
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const std::string base = fs::path(source).filename().string();
    const fs::path text = folder / (base + ".text.dxf"), binary = folder / (base + ".binary.dxf");
    ASSERT_EQ(kxp::testing::runProgram(
                  {kxp::testing::systemPython(), script.string(), "binary", source, text.string(), binary.string()}, out),
              0)
        << out;
    ZcDbDatabase fromText(false, true), fromBinary(false, true);
    ASSERT_EQ(kxp::ReadDxfText(fromText, fileBytes(text)), Zcad::eOk) << message();
    // Copied before the binary read, which replaces the last summary.
    const kxp::DxfInSummary textSummary = kxp::LastDxfInSummary();
    // Without this, two drawings that both came out empty would compare as equal.
    ASSERT_GT(textSummary.entities, 0u);
    ASSERT_EQ(kxp::DxfIn(fromBinary, binary.wstring().c_str()), Zcad::eOk) << message();
    EXPECT_EQ(kxp::LastDxfInSummary().line(), textSummary.line());
    EXPECT_TRUE(sameExport(exported(fromBinary), exported(fromText)));
    if (base.find('.') == std::string::npos) expectTheLineAndTheText(fromBinary);
  }
  // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace dxf_binary_read
