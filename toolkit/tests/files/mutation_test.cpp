// Deterministic mutation tests of every reader of outside text and bytes:
// number and colour texts, drawing files read as blocks and workbook files
// opened by the Excel document. Corrupted input gives a clear status, never
// a crash or a hang, and loses nothing.
#include <toolkit/KxUtColor.h>
#include <toolkit/KxUtConversion.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtExcelDocument.h>

#include "TkTestSupport.h"

#include <com/XlsxFile.h>
#include <db/BlockTable.h>
#include <dbent/Line.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One mutation of a byte string: flip, overwrite, delete, insert or cut.
std::string Mutate(std::string s, std::mt19937& rng) {
  // An empty string has no position to pick, and size() - 1 would wrap to the largest size_t.
  // Returning one random byte lets a chain of mutations go on after a cut to nothing.
  if (s.empty()) return std::string(1, static_cast<char>(rng()));
  std::uniform_int_distribution<std::size_t> pos(0, s.size() - 1);
  switch (rng() % 5) {
    case 0: s[pos(rng)] ^= static_cast<char>(1u << (rng() % 8)); break;
    case 1: s[pos(rng)] = static_cast<char>(rng()); break;
    // Asks for one to eight bytes; erase stops at the end of the string, so a position near the
    // end removes fewer.
    case 2: s.erase(pos(rng), 1 + rng() % 8); break;
    case 3: s.insert(pos(rng), 1 + rng() % 4, static_cast<char>(rng())); break;
    // The new length is 0 to size() - 1, so a cut drops at least one byte and may leave nothing.
    default: s.resize(pos(rng)); break;
  }
  return s;
}

// Each seed takes a random walk: the 400 edits pile up on the same text instead of starting from
// the seed again, so later rounds are far from any valid number. The fixed generator seed repeats
// the same walk on each run.
TEST(TextMutation, NumberAndColourParsersNeverMisread) {
  const wchar_t* seeds[] = {L"-1.25e2", L"1.5D3", L"  42  ", L"0.000001", L"255,128,0", L"BYLAYER",
                            L"красный", L"257", L"1e308", L".5"};
  const wchar_t alphabet[] = L"0123456789+-.,eEdD xк|";
  std::mt19937 rng(1234);
  for (const wchar_t* seed : seeds) {
    std::wstring text = seed;
    for (int round = 0; round < 400; ++round) {
      // The range includes size() itself so that an insert can append. Erase and overwrite need an
      // existing character, hence their empty check and the clamp to size() - 1.
      std::uniform_int_distribution<std::size_t> pos(0, text.size());
      // The - 1 leaves out the terminating null of the literal.
      const wchar_t c = alphabet[rng() % (sizeof alphabet / sizeof alphabet[0] - 1)];
      switch (rng() % 3) {
        case 0: text.insert(pos(rng), 1, c); break;
        case 1:
          if (!text.empty()) text.erase(std::min(pos(rng), text.size() - 1), 1);
          break;
        default:
          if (!text.empty()) text[std::min(pos(rng), text.size() - 1)] = c;
      }
      // Inserts add one character, so a text that reaches 41 is cut back to 20 and the walk goes
      // on with short texts.
      if (text.size() > 40) text.resize(20);
      const CString t(text.c_str());
      double v = 0.0;
      if (kxutStringToDouble(t, v)) {
        ASSERT_TRUE(std::isfinite(v)) << kxp::WideToUtf8(text);
        // An accepted text without exponent letters d/D reads as the C
        // library reads it.
        if (text.find_first_of(L"dD,xк|") == std::wstring::npos) {
          // The texts skipped above are those strtod would read by other rules: it stops at a
          // comma or a foreign letter, and takes 0x as the start of a hexadecimal number.
          const std::string narrow = kxp::WideToUtf8(text);
          // The tolerance is relative, for example 1.25e-12 for -125; the tiny constant keeps it
          // above zero when v is 0.
          EXPECT_NEAR(v, std::strtod(narrow.c_str(), nullptr), std::fabs(v) * 1e-14 + 1e-300) << narrow;
        }
      }
      int i = 0;
      // The results of these two conversions are not compared with anything; they only have to
      // return for whatever text the walk has produced.
      kxutStrToInt(t, i);
      kxutStrToDouble(t, v, TRUE);
      const ZcCmColor color = kxedStringToColor(t);
      EXPECT_TRUE(color.isByLayer() || color.isByBlock() || color.isByACI() || color.isByColor());
    }
  }
}

// Adds a scratch folder of its own to the drawing fixture, whose db is the working database the
// tests return to.
class FileMutation : public tktest::DrawingFixture {
protected:
  void SetUp() override {
    tktest::DrawingFixture::SetUp();
    dir = fs::temp_directory_path() / ("kx_tk_mut_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id is cleared first, so each test starts
    // with an empty one.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    tktest::DrawingFixture::TearDown();
  }
  fs::path dir;
};

TEST_F(FileMutation, CorruptDrawingsGiveAStatusAndNoBlock) {
  const fs::path good = dir / "good.dwg";
  {
    ZcDbDatabase source(true);
    // kxdbAppendEntity is given no database, so the source is made the working one before the line
    // is added.
    zcdbHostApplicationServices()->setWorkingDatabase(&source);
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(3, 4, 0));
    ASSERT_EQ(kxdbAppendEntity(line, 1), Zcad::eOk);
    line->close();
    ASSERT_EQ(source.saveAs(kxp::Utf8ToWide(good.string()).c_str()), Zcad::eOk);
    // Must come before source goes out of scope, or the working database would be one that no
    // longer exists.
    zcdbHostApplicationServices()->setWorkingDatabase(db);
  }
  const std::string bytes = ReadAll(good);
  ASSERT_FALSE(bytes.empty());
  std::mt19937 rng(99);
  int refused = 0;
  for (int i = 0; i < 60; ++i) {
    std::string bad = bytes;
    // Applies one, two or three mutations in turn: i = 0 gives one, i = 2 gives three, i = 3 one
    // again.
    for (int k = 0; k <= i % 3; ++k) bad = Mutate(bad, rng);
    const fs::path file = dir / "bad.dwg";
    WriteAll(file, bad);
    // A new name each round, B0 to B59, so the lookup below cannot find a block made by an earlier
    // round that was accepted.
    const std::wstring name = L"B" + std::to_wstring(i);
    ZcDbObjectId id;
    const Zcad::ErrorStatus es = kxdbReadBlockFromDrawing(name.c_str(), kxp::Utf8ToWide(file.string()).c_str(), id);
    ZcDbBlockTableRecord* rec = kxdbGetBlockDefinition(name.c_str(), ZcDb::kForRead);
    // Success is allowed too, since a mutation may leave the drawing readable; only a refusal has
    // to leave a null id and no block.
    if (es != Zcad::eOk) {
      ++refused;
      EXPECT_TRUE(id.isNull());
      EXPECT_EQ(rec, nullptr);  // nothing half-made
    }
    if (rec != nullptr) rec->close();
    EXPECT_EQ(ReadAll(file), bad);  // the file is only read
  }
  // Guards the test itself: with no refusals the checks in the branch above would never have run.
  EXPECT_GT(refused, 0);
}

TEST_F(FileMutation, CorruptWorkbooksOpenAsANewWorkbook) {
  kxp::xlsx::Workbook book;
  auto& s = book.addSheet(0, L"Data");
  s.at(1, 1).kind = kxp::xlsx::CellKind::Number;
  s.at(1, 1).number = 5;
  const fs::path good = dir / "good.xlsx";
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::WriteXlsx(book, kxp::Utf8ToWide(good.string()), error));
  const std::string bytes = ReadAll(good);
  std::mt19937 rng(7);
  for (int i = 0; i < 40; ++i) {
    // The second mutation may receive an empty string from the first, which Mutate turns into a
    // single byte.
    const std::string bad = Mutate(Mutate(bytes, rng), rng);
    const fs::path file = dir / "bad.xlsx";
    WriteAll(file, bad);
    KxUtExcelDocument doc;
    // Either the damaged file still reads, or a new workbook is made: init
    // succeeds and the document works; the file on disk is not touched.
    ASSERT_EQ(doc.init(1, kxp::Utf8ToWide(file.string()).c_str(), L"Data", L""), 1);
    doc.setTextString(0, 0, L"ok", 0);
    EXPECT_EQ(doc.getTextString(0, 0), CString(L"ok"));
    // The cell was changed only in the open document and nothing was saved, so the damaged bytes
    // must still be there.
    EXPECT_EQ(ReadAll(file), bad);
    doc.quit();
  }
}

}  // namespace
