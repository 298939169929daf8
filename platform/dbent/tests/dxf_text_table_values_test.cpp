// Values of multi-line texts, table styles, tables and viewports that a DXF
// file gives and that must come back in the DXF written from the drawing, and
// in the DXF written after a trip through the native file: the rotation of a
// multi-line text as the file spells it (angle or direction vector, so that
// every later save writes the same digits) and its defined height; a table
// style's record version, flags and the value format of its rows (whose data
// type, read as a colour, turned a text colour by layer into one by block);
// a table cell's value block; a viewport's visual style. Each expected value
// is read from the small file the test writes.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/testing/CompactDxf.h>
#include <dbent/MText.h>
#include <dbent/Table.h>
#include <dbent/TableStyle.h>
#include <dbent/Viewport.h>
#include <mfc/Utf16.h>

namespace dxf_text_table_values {
namespace {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

// A release-2013 file: model and paper space, the entities, and the named
// objects dictionary with a table-style dictionary (D) and a visual-style
// dictionary (E) holding the given objects' entries, then the objects.
std::string File(std::string_view entities, std::string_view tableStyleEntries = "",
                 std::string_view visualStyleEntries = "", std::string_view objects = "") {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|"
      "0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|0|70|0|62|7|6|Continuous|"
      "0|ENDTAB|0|TABLE|2|STYLE|5|3|100|AcDbSymbolTable|70|1|"
      "0|STYLE|5|11|330|3|100|AcDbSymbolTableRecord|100|AcDbTextStyleTableRecord|2|Standard|70|0|40|0.0|"
      "41|1.0|50|0.0|71|0|42|2.5|3|txt|4||0|ENDTAB|"
      "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|2|"
      "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
      "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
      "0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|"
       "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_TABLESTYLE|350|D|3|ACAD_VISUALSTYLE|350|E|"
       "0|DICTIONARY|5|D|330|C|100|AcDbDictionary|281|1|";
  t += tableStyleEntries;
  t += "0|DICTIONARY|5|E|330|C|100|AcDbDictionary|281|1|";
  t += visualStyleEntries;
  t += objects;
  t += "0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

::testing::AssertionResult Reads(ZcDbDatabase& db, const std::string& text) {
  if (kxp::ReadDxfText(db, text) == Zcad::eOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kxp::WideToUtf8(kxp::LastDxfInMessage());
}

std::string DxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// The DXF of the drawing, and the DXF of the drawing after the native file.
std::vector<std::string> WrittenBothWays(ZcDbDatabase& db) {
  std::vector<std::string> out{DxfOf(db)};
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  out.push_back(DxfOf(back));
  return out;
}

// The groups of each record of a type after the marker of a subclass, up to
// the next marker, record by record.
std::vector<Groups> PartsOf(const std::string& text, std::string_view type, std::string_view subclass) {
  std::vector<Groups> out;
  bool inRecord = false, in = false;
  for (const auto& g : kxp::testing::DxfGroupsTrimmed(text)) {
    if (g.first == 0) {
      inRecord = g.second == type;
      in = false;
      if (inRecord) out.emplace_back();
      continue;
    }
    if (!inRecord) continue;
    if (g.first == 100) {
      in = g.second == subclass;
      continue;
    }
    if (in) out.back().push_back(g);
  }
  return out;
}

// The groups of a list with one of the codes, in their order.
Groups Only(const Groups& groups, std::initializer_list<int> codes) {
  Groups out;
  for (const Group& g : groups)
    for (int c : codes)
      if (g.first == c) out.push_back(g);
  return out;
}

std::vector<ZcDbObjectId> EntitiesOf(ZcDbDatabase& db, const wchar_t* space) {
  std::vector<ZcDbObjectId> ids;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return ids;
  ZcDbBlockTableRecord* btr = nullptr;
  const Zcad::ErrorStatus es = bt->getAt(space, btr, ZcDb::kForRead);
  bt->close();
  if (es != Zcad::eOk) return ids;
  for (const ZcDbObjectId& id : btr->entityIds()) ids.push_back(id);
  btr->close();
  return ids;
}

// --- multi-line text: the rotation as the file spells it, the defined height ---

std::string MText(int handle, std::string_view groups) {
  return "0|MTEXT|5|" + std::to_string(handle) +
         "|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|1.0|20|2.0|30|0.0|40|2.5|41|20.0|" + std::string(groups) +
         "71|1|72|1|1|text|";
}

TEST(DxfTextTableValuesTest, MTextKeepsItsRotationAsReadAndEverySaveIsAFixedPoint) {
  struct Case {
    const char* what;
    const char* groups;      // the rotation groups of the text (after 41)
    double degrees;          // the rotation they give
  };
  // The vector of the second text is what a writer computed for 56.5
  // degrees; made unit it changes in its last digits.
  const Case cases[] = {
      {"angle", "50|56.5|", 56.5},
      {"vector", "11|0.5519369853120583|21|0.8338858220671681|31|0.0|", 56.5},
      {"angle and vector", "11|0.5|21|0.8660254037844386|31|0.0|50|60.0|", 60.0},
      {"a tilted plane", "210|0.0|220|-0.6|230|0.8|11|0.6|21|0.64|31|0.48|", std::nan("")},
      {"neither", "", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string input = File(MText(0x50, c.groups));
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, input));
    const auto ids = EntitiesOf(db, ZcDbBlockTableRecord::kModelSpace);
    ASSERT_EQ(ids.size(), 1u);
    if (!std::isnan(c.degrees)) {
      ZcDbMText* t = nullptr;
      ASSERT_EQ(zcdbOpenObject(t, ids[0], ZcDb::kForRead), Zcad::eOk);
      EXPECT_NEAR(t->rotation() * 180.0 / 3.14159265358979323846, c.degrees, 1e-12);
      t->close();
    }
    // The rotation groups exactly as the file gave them (a neither case
    // writes the direction of a text made in code).
    const Groups want = c.groups[0] != 0 ? Only(PartsOf(input, "MTEXT", "AcDbMText")[0], {11, 21, 31, 50, 210, 220, 230})
                                         : Groups{{11, "1.0"}, {21, "0.0"}, {31, "0.0"}};
    for (const std::string& text : WrittenBothWays(db)) {
      const auto parts = PartsOf(text, "MTEXT", "AcDbMText");
      ASSERT_EQ(parts.size(), 1u);
      Groups got = Only(parts[0], {11, 21, 31, 50, 210, 220, 230});
      // The normal comes before the direction in what is written.
      EXPECT_EQ(Only(got, {210, 220, 230}), Only(want, {210, 220, 230}));
      EXPECT_EQ(Only(got, {11, 21, 31, 50}), Only(want, {11, 21, 31, 50}));
      // Read and written again: the same file.
      ZcDbDatabase again(false, true);
      ASSERT_TRUE(Reads(again, text));
      EXPECT_EQ(DxfOf(again), text);
    }
  }
}

TEST(DxfTextTableValuesTest, MTextWritesTheDirectionOnceItsRotationChanged) {
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, File(MText(0x50, "50|56.5|"))));
  const auto ids = EntitiesOf(db, ZcDbBlockTableRecord::kModelSpace);
  ASSERT_EQ(ids.size(), 1u);
  ZcDbMText* t = nullptr;
  ASSERT_EQ(zcdbOpenObject(t, ids[0], ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(t->setRotation(3.14159265358979323846 / 2.0), Zcad::eOk);
  t->close();
  for (const std::string& text : WrittenBothWays(db)) {
    const Groups got = Only(PartsOf(text, "MTEXT", "AcDbMText")[0], {11, 21, 50});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, 11);
    EXPECT_NEAR(std::stod(got[0].second), 0.0, 1e-15);
    EXPECT_EQ(got[1], (Group{21, "1.0"}));
  }
}

TEST(DxfTextTableValuesTest, MTextKeepsTheDefinedHeightItsFileGave) {
  struct Case {
    const char* groups;
    Groups want;
  };
  const Case cases[] = {{"46|7.5|", {{46, "7.5"}}}, {"46|0.0|", {{46, "0.0"}}}, {"", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, File(MText(0x50, c.groups))));
    for (const std::string& text : WrittenBothWays(db))
      EXPECT_EQ(Only(PartsOf(text, "MTEXT", "AcDbMText")[0], {46}), c.want);
  }
}

// --- table style: record version, flags, the rows' value format and colours ---

// One classic row: text style, height, alignment, text colour, fill colour,
// fill on, data type, unit type, format, borders.
std::string Row(const char* height, const char* align, const char* text, const char* fill, const char* fillOn,
                const char* dataType, const char* format) {
  std::string r = std::string("7|Standard|140|") + height + "|170|" + align + "|62|" + text + "|63|" + fill +
                  "|283|" + fillOn + "|90|" + dataType + "|91|0|1|" + format + "|";
  for (int c = 274; c <= 279; ++c) r += std::to_string(c) + "|-2|";
  for (int c = 284; c <= 289; ++c) r += std::to_string(c) + "|1|";
  for (int c = 64; c <= 69; ++c) r += std::to_string(c) + "|0|";
  return r;
}

TEST(DxfTextTableValuesTest, TableStyleKeepsItsVersionFlagsAndRowValueFormats) {
  // The data row's text is by layer (256) on a green fill (3, on); the
  // title is suppressed (the second 280).
  const std::string style = "0|TABLESTYLE|5|40|330|D|100|AcDbTableStyle|280|0|3|Standard|70|0|71|2|40|0.06|41|0.06|"
                            "280|1|281|0|" +
                            Row("0.18", "2", "256", "3", "1", "512", "") + Row("0.18", "5", "0", "7", "0", "512", "") +
                            Row("0.25", "5", "1", "7", "0", "4", "%lu2%pr3");
  const std::string input = File("", "3|Standard|350|40|", "", style);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  {
    ZcDbTableStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, kxp::TableStyleIdByName(&db, L"Standard"), ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(s->isTitleSuppressed());
    EXPECT_FALSE(s->isHeaderSuppressed());
    EXPECT_TRUE(s->color(L"_DATA").isByLayer());
    EXPECT_FALSE(s->isBackgroundColorNone(L"_DATA"));
    EXPECT_EQ(s->backgroundColor(L"_DATA").colorIndex(), 3);
    EXPECT_TRUE(s->color(L"_HEADER").isByBlock());
    EXPECT_EQ(s->color(L"_TITLE").colorIndex(), 1);
    EXPECT_EQ(s->backgroundColor(L"_TITLE").colorIndex(), 7);
    s->close();
  }
  const Groups read = PartsOf(input, "TABLESTYLE", "AcDbTableStyle")[0];
  // The classic rows: from the first text style to the first cell style.
  auto classic = [](const Groups& part) {
    Groups rows;
    bool in = false;
    for (const Group& g : part) {
      if (g.first == 300) break;
      in = in || g.first == 7;
      if (in) rows.push_back(g);
    }
    return Only(rows, {62, 63, 283, 90, 91, 1});
  };
  ASSERT_EQ(classic(read).size(), 18u);
  for (const std::string& text : WrittenBothWays(db)) {
    const auto parts = PartsOf(text, "TABLESTYLE", "AcDbTableStyle");
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_FALSE(parts[0].empty());
    // The version right after the marker, then the title flag.
    EXPECT_EQ(parts[0].front(), (Group{280, "0"}));
    EXPECT_EQ(Only(parts[0], {280, 281}), Only(read, {280, 281}));
    EXPECT_EQ(Only(parts[0], {71}), Only(read, {71}));
    EXPECT_EQ(classic(parts[0]), classic(read));
  }
}

TEST(DxfTextTableValuesTest, TableStyleOfAnOlderWriterGainsNoVersion) {
  // No version before the description: the only 280 is the title flag.
  const std::string style = "0|TABLESTYLE|5|40|330|D|100|AcDbTableStyle|3|Standard|70|0|71|0|40|0.06|41|0.06|"
                            "280|1|281|1|" +
                            Row("0.18", "2", "2", "7", "0", "512", "");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, File("", "3|Standard|350|40|", "", style)));
  ZcDbTableStyle* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, kxp::TableStyleIdByName(&db, L"Standard"), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(s->isTitleSuppressed());
  EXPECT_TRUE(s->isHeaderSuppressed());
  EXPECT_EQ(s->color(L"_DATA").colorIndex(), 2);
  s->close();
  for (const std::string& text : WrittenBothWays(db)) {
    const Groups part = PartsOf(text, "TABLESTYLE", "AcDbTableStyle")[0];
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.front().first, 3);
    EXPECT_EQ(Only(part, {280, 281}), (Groups{{280, "1"}, {281, "1"}}));
  }
}

// --- table: the value block of a cell ---

std::string Cell(std::string_view inner) {
  return "171|1|172|0|173|0|174|0|175|1|176|1|91|0|178|0|145|0.0|" + std::string(inner);
}

TEST(DxfTextTableValuesTest, TableCellsKeepTheirValueBlocksUntilTheirTextChanges) {
  const std::string valueA = "301|CELL_VALUE|93|6|90|4|1|alpha|94|0|300||302|alpha|304|ACVALUE_END|";
  const std::string valueB = "301|CELL_VALUE|93|6|90|4|1|beta|94|0|300||302|beta|304|ACVALUE_END|";
  const std::string table =
      "0|ACAD_TABLE|5|50|330|1F|100|AcDbEntity|8|0|100|AcDbBlockReference|10|0.0|20|0.0|30|0.0|"
      "100|AcDbTable|280|0|11|1.0|21|0.0|31|0.0|90|22|91|1|92|2|93|0|94|0|95|0|96|0|141|1.0|142|5.0|142|5.0|" +
      Cell(valueA) + Cell("1|beta|" + valueB + "300|_HEADER|");
  const std::string input = File(table);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  const auto ids = EntitiesOf(db, ZcDbBlockTableRecord::kModelSpace);
  ASSERT_EQ(ids.size(), 1u);
  {
    ZcDbTable* t = nullptr;
    ASSERT_EQ(zcdbOpenObject(t, ids[0], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(t->textString(0, 0), CString(L"alpha"));
    EXPECT_EQ(t->textString(0, 1), CString(L"beta"));
    // The empty format string of the block is no cell style.
    EXPECT_EQ(t->cellStyle(0, 1), CString(L"_HEADER"));
    t->close();
  }
  // The cells' groups after the rotation, cell by cell.
  auto cells = [](const std::string& text) {
    std::vector<Groups> out;
    const auto parts = PartsOf(text, "ACAD_TABLE", "AcDbTable");
    if (parts.size() != 1) return out;
    for (const Group& g : parts[0]) {
      if (g.first == 171) out.emplace_back();
      else if (!out.empty() && g.first != 143 && g.first != 144 && g.first != 290 && g.first != 46)
        out.back().push_back(g);
    }
    return out;
  };
  auto fromValue = [](const Groups& cell, bool withText) {
    Groups out;
    bool in = false;
    for (const Group& g : cell) {
      in = in || g.first == 301;
      if (in || (withText && g.first == 1)) out.push_back(g);
      if (g.first == 304) in = false;
    }
    return out;
  };
  const auto want = cells(input);
  ASSERT_EQ(want.size(), 2u);
  for (const std::string& text : WrittenBothWays(db)) {
    const auto got = cells(text);
    ASSERT_EQ(got.size(), 2u);
    // The block as read; the first cell's text only in it.
    EXPECT_EQ(fromValue(got[0], true), fromValue(want[0], true));
    EXPECT_EQ(fromValue(got[1], true), fromValue(want[1], true));
  }
  // A new text drops the block it no longer matches.
  ZcDbTable* t = nullptr;
  ASSERT_EQ(zcdbOpenObject(t, ids[0], ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(t->setTextString(0, 0, L"gamma"), Zcad::eOk);
  t->close();
  for (const std::string& text : WrittenBothWays(db)) {
    const auto got = cells(text);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(fromValue(got[0], true), (Groups{{1, "gamma"}}));
    EXPECT_EQ(fromValue(got[1], true), fromValue(want[1], true));
  }
}

// --- viewport: the visual style ---

TEST(DxfTextTableValuesTest, ViewportKeepsItsVisualStyleWhileTheStyleExists) {
  auto viewport = [](int handle, int number, const char* visualStyle) {
    return "0|VIEWPORT|5|" + std::to_string(handle) +
           "|330|1E|100|AcDbEntity|67|1|8|0|100|AcDbViewport|10|50.0|20|50.0|30|0.0|40|40.0|41|30.0|68|1|69|" +
           std::to_string(number) + "|12|0.0|22|0.0|45|10.0|348|" + visualStyle + "|";
  };
  // The second viewport names an object the file does not hold.
  const std::string input =
      File(viewport(0x30, 2, "60") + viewport(0x31, 3, "99"), "", "3|Conceptual|350|60|",
           "0|VISUALSTYLE|5|60|330|E|100|AcDbVisualStyle|2|Conceptual|70|9|177|3|291|1|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  for (const std::string& text : WrittenBothWays(db)) {
    const auto parts = PartsOf(text, "VIEWPORT", "AcDbViewport");
    ASSERT_EQ(parts.size(), 2u);
    const Groups style = Only(parts[0], {348});
    ASSERT_EQ(style.size(), 1u);
    // The handle names the visual style of the file written.
    std::string named;
    for (const auto& part : PartsOf(text, "VISUALSTYLE", "AcDbVisualStyle"))
      for (const Group& g : part)
        if (g.first == 2) named = g.second;
    EXPECT_EQ(named, "Conceptual");
    bool found = false;
    std::string type;
    for (const Group& g : kxp::testing::DxfGroupsTrimmed(text)) {
      if (g.first == 0) type = g.second;
      if (g.first == 5 && g.second == style[0].second) found = type == "VISUALSTYLE";
    }
    EXPECT_TRUE(found) << style[0].second;
    EXPECT_TRUE(Only(parts[1], {348}).empty());
  }
}

// --- damaged files: the records above, with their kept values, read from
// damaged DXF and native bytes give a status, never a crash ---

TEST(DxfTextTableValuesTest, DamagedRecordsWithKeptValuesGiveAStatusNotACrash) {
  const std::string style = "0|TABLESTYLE|5|40|330|D|100|AcDbTableStyle|280|0|3|Standard|70|0|71|2|40|0.06|41|0.06|"
                            "280|1|281|0|" +
                            Row("0.18", "2", "256", "3", "1", "512", "") + Row("0.18", "5", "0", "7", "0", "512", "") +
                            Row("0.25", "5", "1", "7", "0", "4", "%lu2");
  const std::string table =
      "0|ACAD_TABLE|5|50|330|1F|100|AcDbEntity|8|0|100|AcDbBlockReference|10|0.0|20|0.0|30|0.0|"
      "100|AcDbTable|280|0|342|40|11|1.0|21|0.0|31|0.0|90|22|91|1|92|2|93|0|94|0|95|0|96|0|141|1.0|142|5.0|"
      "142|5.0|" +
      Cell("301|CELL_VALUE|93|6|90|4|1|alpha|94|0|300||302|alpha|304|ACVALUE_END|") +
      Cell("1|beta|301|CELL_VALUE|93|6|90|4|1|beta|94|0|300||302|beta|304|ACVALUE_END|");
  const std::string input = File(MText(0x51, "46|0.0|11|0.6|21|0.8|31|0.0|50|53.13|") + table, "3|Standard|350|40|",
                                 "", style);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  std::uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  // DXF: one value line of the entities and objects replaced.
  std::vector<std::size_t> lines;
  for (std::size_t i = input.find("ENTITIES"); i != std::string::npos && i < input.size();
       i = input.find('\n', i) + 1) {
    if (i == 0) break;
    lines.push_back(i);
  }
  ASSERT_GT(lines.size(), 100u);
  const char* values[] = {"-1", "999999999", "x", "1e400", "0", "7", "", "CELL_VALUE", "ACVALUE_END"};
  int refused = 0, accepted = 0;
  for (int round = 0; round < 400; ++round) {
    const std::size_t s = lines[next() % (lines.size() - 1)];
    const std::size_t e = input.find('\n', s);
    const std::string bad = input.substr(0, s) + values[next() % 9] + input.substr(e);
    ZcDbDatabase d(false, true);
    if (kxp::ReadDxfText(d, bad) != Zcad::eOk) {
      ++refused;
      continue;
    }
    ++accepted;
    std::string text;
    EXPECT_EQ(kxp::WriteDxfText(d, text), Zcad::eOk);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
  // Native: bytes of the records changed.
  std::vector<std::uint8_t> good;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, good, kxp::DrawingPacking::kStored), Zcad::eOk);
  refused = accepted = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int k = 0; k < 1 + round % 3; ++k) bytes[next() % (bytes.size() - 4)] = static_cast<std::uint8_t>(next());
    // The checksum made right again, so that the damage reaches the records.
    const std::uint32_t crc = kxp::DrawingChecksum(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    ZcDbDatabase d(false, true);
    if (kxp::ReadDrawingBytes(d, bytes.data(), bytes.size()) != Zcad::eOk) {
      ++refused;
      continue;
    }
    ++accepted;
    std::string text;
    kxp::WriteDxfText(d, text);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace dxf_text_table_values
