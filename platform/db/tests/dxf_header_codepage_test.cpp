// DXF header variables beyond those the database holds come back as read
// (through DXF and through the native file), drawing units the format lists
// beyond parsecs, and texts of files before AC1021 decoded by the code page
// their header names.
#include <db/DxfFile.h>

#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/SymbolTable.h>
#include <mfc/Utf16.h>
#include <win/testing/ExternalProgram.h>

#include "FileTestSupport.h"

#include "../src/CodePages.h"

namespace {

// The groups of each header variable of a DXF text, in the order written.
using HeaderGroups = std::vector<std::pair<int, std::string>>;
struct ParsedHeader {
  std::vector<std::string> order;
  std::map<std::string, HeaderGroups> vars;  // a name given again: its groups run on
  std::vector<std::pair<std::string, HeaderGroups>> each;  // every variable as given
};

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

ParsedHeader headerOf(const std::string& text) {
  ParsedHeader h;
  std::size_t pos = 0;
  auto line = [&]() {
    const std::size_t nl = text.find('\n', pos);
    std::string l = text.substr(pos, nl - pos);
    pos = nl == std::string::npos ? text.size() : nl + 1;
    return l;
  };
  std::string current;
  bool inHeader = false;
  while (pos < text.size()) {
    const int code = std::stoi(trimmed(line()));
    std::string value = line();
    if (code == 2 && trimmed(value) == "HEADER") inHeader = true;
    else if (code == 0 && trimmed(value) == "ENDSEC" && inHeader) break;
    else if (inHeader && code == 9) {
      current = trimmed(value);
      h.order.push_back(current);
      h.vars[current];
      h.each.emplace_back(current, HeaderGroups());
    } else if (inHeader && !current.empty()) {
      h.vars[current].emplace_back(code, code == 1 || code == 2 || code == 3 ? value : trimmed(value));
      h.each.back().second.push_back(h.vars[current].back());
    }
  }
  return h;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string readAndWrite(ZcDbDatabase& db, const std::string& text) {
  EXPECT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::string out;
  EXPECT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
  return out;
}

// Through the native file and back.
std::string throughNativeFile(ZcDbDatabase& db) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  ZcDbDatabase reopened(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(reopened, bytes.data(), bytes.size()), Zcad::eOk);
  std::string out;
  EXPECT_EQ(kxp::WriteDxfText(reopened, out), Zcad::eOk);
  return out;
}

const std::string kEntitiesAndEof = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";

// Variables no database field holds: one of each value kind, a point, a text
// with a caret form, the insertion base and the code page.
const std::string kKeptVariables =
    "  9\n$DWGCODEPAGE\n  3\nANSI_1251\n"
    "  9\n$INSBASE\n 10\n1.5\n 20\n-2.0\n 30\n3.25\n"
    "  9\n$DIMSCALE\n 40\n2.5\n"
    "  9\n$DIMTXT\n 40\n3.5\n"
    "  9\n$MIRRTEXT\n 70\n1\n"
    "  9\n$PSLTSCALE\n 70\n0\n"
    "  9\n$PEXTMIN\n 10\n-7.0\n 20\n1e+20\n 30\n0.0\n"
    "  9\n$LASTSAVEDBY\n  1\nпроект ^J A\n"
    "  9\n$REQUIREDVERSIONS\n160\n0\n"
    "  9\n$UCSNAME\n  2\n\n";

TEST(DxfHeaderVariablesTest, VariablesTheDatabaseDoesNotHoldComeBackAsRead) {
  const std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n" + kKeptVariables +
                           "  9\n$LTSCALE\n 40\n4.0\n  0\nENDSEC\n" + kEntitiesAndEof;
  const ParsedHeader in = headerOf(text);
  ZcDbDatabase db(false, true);
  const std::string direct = readAndWrite(db, text);
  EXPECT_EQ(db.ltscale(), 4.0);
  // The database's own variable goes out with the database's value.
  ASSERT_EQ(db.setLtscale(6.0), Zcad::eOk);
  std::string changed;
  ASSERT_EQ(kxp::WriteDxfText(db, changed), Zcad::eOk);
  for (const std::string& out : {changed, throughNativeFile(db)}) {
    EXPECT_EQ(headerOf(out).vars.at("$LTSCALE"), (HeaderGroups{{40, "6.0"}}));
    const ParsedHeader back = headerOf(out);
    std::vector<std::string> keptOrder;
    for (const std::string& name : back.order)
      if (in.vars.count(name) != 0 && name != "$ACADVER" && name != "$LTSCALE") keptOrder.push_back(name);
    std::vector<std::string> inOrder(in.order.begin() + 1, in.order.end() - 1);
    EXPECT_EQ(keptOrder, inOrder);
    for (const std::string& name : inOrder) EXPECT_EQ(back.vars.at(name), in.vars.at(name)) << name;
    // Each variable once; the key under which the database keeps them is no
    // object of the DXF file.
    std::set<std::string> unique(back.order.begin(), back.order.end());
    EXPECT_EQ(unique.size(), back.order.size());
    for (const std::string& name : inOrder) EXPECT_EQ(occurrences(out, "\n" + name + "\n"), 1u) << name;
    EXPECT_EQ(out.find("KX_DXF_HEADER_VARIABLES"), std::string::npos);
  }
  EXPECT_EQ(headerOf(direct).vars.at("$LTSCALE"), (HeaderGroups{{40, "4.0"}}));
  // Read again, the output of a round trip comes back byte for byte: the
  // record of the kept variables takes the same handle again, the seed
  // stays.
  ZcDbDatabase again(false, true);
  EXPECT_EQ(readAndWrite(again, direct), direct);
}

// A variable the file gives more than once (custom properties come as
// repeated tag and value pairs) comes back as often, in the file's order;
// the database takes the first of a variable it holds.
TEST(DxfHeaderVariablesTest, RepeatedVariablesComeBackAsOftenAndInOrder) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n"
      "  9\n$CUSTOMPROPERTYTAG\n  1\nCompany\n  9\n$CUSTOMPROPERTY\n  1\nACME\n"
      "  9\n$LTSCALE\n 40\n2.0\n"
      "  9\n$CUSTOMPROPERTYTAG\n  1\nProject\n  9\n$CUSTOMPROPERTY\n  1\nRoad 7\n"
      "  9\n$CUSTOMPROPERTYTAG\n  1\nStage\n  9\n$CUSTOMPROPERTY\n  1\n3\n"
      "  9\n$LTSCALE\n 40\n5.0\n  0\nENDSEC\n" +
      kEntitiesAndEof;
  auto properties = [](const std::string& dxf) {
    std::vector<std::pair<std::string, HeaderGroups>> p;
    for (const auto& v : headerOf(dxf).each)
      if (v.first.rfind("$CUSTOMPROPERTY", 0) == 0) p.push_back(v);
    return p;
  };
  const auto in = properties(text);
  ASSERT_EQ(in.size(), 6u);
  ZcDbDatabase db(false, true);
  const std::string direct = readAndWrite(db, text);
  EXPECT_EQ(db.ltscale(), 2.0);
  for (const std::string& out : {direct, throughNativeFile(db)}) {
    EXPECT_EQ(properties(out), in);
    EXPECT_EQ(headerOf(out).vars.at("$LTSCALE"), (HeaderGroups{{40, "2.0"}}));
  }
  if (!kxp::testing::ezdxfAvailable()) return;
  // A strict outside reader takes the pairs as the file gave them.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kx-custom-props-" + std::to_string(getpid()) + ".dxf");
  {
    std::ofstream f(path, std::ios::binary);
    f << direct;
  }
  std::string printed;
  EXPECT_EQ(kxp::testing::runProgram({kxp::testing::systemPython(), "-c",
                                      "import sys, ezdxf\n"
                                      "for k, v in ezdxf.readfile(sys.argv[1]).header.custom_vars: print(k + '=' + v)",
                                      path.string()},
                                     printed),
            0)
      << printed;
  EXPECT_EQ(printed, "Company=ACME\nProject=Road 7\nStage=3\n");
  std::filesystem::remove(path);
}

// A drawing read from another program's DXF file goes through DXF and the
// native file unchanged after its first trip: the records the reader makes
// for it (the one keeping the header variables) keep their handles and the
// handle seed stays where it is.
TEST(DxfHeaderVariablesTest, AnotherProgramsDrawingIsAFixedPointOfFileTrips) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n30\n"
      "  9\n$DIMSCALE\n 40\n2.5\n  9\n$CUSTOMPROPERTYTAG\n  1\nA\n  9\n$CUSTOMPROPERTY\n  1\nB\n"
      "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
      "  0\nLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
      " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n";
  ZcDbDatabase first(false, true);
  const std::string once = readAndWrite(first, text);
  ZcDbDatabase second(false, true);
  const std::string twice = readAndWrite(second, once);
  EXPECT_EQ(twice, once);
  ZcDbDatabase third(false, true);
  EXPECT_EQ(readAndWrite(third, twice), once);
  // The native file: saved, opened and saved again, the same bytes.
  std::vector<std::uint8_t> bytes, again;
  ASSERT_EQ(kxp::WriteDrawingBytes(second, bytes), Zcad::eOk);
  ZcDbDatabase reopened(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reopened, bytes.data(), bytes.size()), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDrawingBytes(reopened, again), Zcad::eOk);
  EXPECT_EQ(again, bytes);
  std::string fromNative;
  ASSERT_EQ(kxp::WriteDxfText(reopened, fromNative), Zcad::eOk);
  EXPECT_EQ(fromNative, once);
}

// The UCS axes of the header come back as the file wrote them when they
// are unit vectors to within single precision (as programs holding floats
// write them); an axis far from unit length is made a unit one.
TEST(DxfHeaderVariablesTest, UcsAxesComeBackAsWritten) {
  struct Case {
    const char* y;     // $UCSYDIR's y as written
    const char* back;  // as written back
  };
  const Case cases[] = {{"1.0000000149", "1.0000000149"}, {"0.99999994", "0.99999994"}, {"1.0", "1.0"}, {"2.0", "1.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    const std::string text = std::string("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n") +
                             "  9\n$UCSORG\n 10\n0.1\n 20\n0.2\n 30\n0.30000000000000004\n"
                             "  9\n$UCSXDIR\n 10\n1.0\n 20\n0.0\n 30\n0.0\n"
                             "  9\n$UCSYDIR\n 10\n0.0\n 20\n" + c.y + "\n 30\n0.0\n  0\nENDSEC\n" +
                             kEntitiesAndEof;
    ZcDbDatabase db(false, true);
    const std::string direct = readAndWrite(db, text);
    for (const std::string& out : {direct, throughNativeFile(db)}) {
      const ParsedHeader back = headerOf(out);
      EXPECT_EQ(back.vars.at("$UCSORG"), headerOf(text).vars.at("$UCSORG"));
      EXPECT_EQ(back.vars.at("$UCSXDIR"), headerOf(text).vars.at("$UCSXDIR"));
      EXPECT_EQ(back.vars.at("$UCSYDIR"), (HeaderGroups{{10, "0.0"}, {20, c.back}, {30, "0.0"}}));
    }
  }
}

TEST(DxfHeaderVariablesTest, AVariableWhoseValuesDoNotReadIsLeftOutWithAWarning) {
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n"
      "  9\n$DIMSCALE\n 40\nabc\n  9\n$DIMTXT\n 40\n3.5\n  9\n$DRAGVS\n349\nZZ\n"
      "  9\n$HANDLING\n 70\n1\n 70\n99999999999\n  9\n$EMPTY\n  0\nENDSEC\n" +
      kEntitiesAndEof;
  ZcDbDatabase db(false, true);
  const ParsedHeader back = headerOf(readAndWrite(db, text));
  EXPECT_EQ(back.vars.count("$DIMSCALE"), 0u);
  EXPECT_EQ(back.vars.count("$DRAGVS"), 0u);
  EXPECT_EQ(back.vars.count("$EMPTY"), 0u);
  EXPECT_EQ(back.vars.at("$DIMTXT"), (HeaderGroups{{40, "3.5"}}));
  std::size_t warned = 0;
  for (const std::wstring& w : kxp::LastDxfInSummary().warnings) warned += w.find(L"$DIMSCALE") != std::wstring::npos;
  EXPECT_EQ(warned, 1u);
}

TEST(DxfHeaderVariablesTest, AHandleVariableIsWrittenOnlyWhileItsObjectLives) {
  // $DRAGVS names the line of the file, $INTERFEREOBJVS no object.
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n  9\n$DRAGVS\n349\n2A\n"
      "  9\n$INTERFEREOBJVS\n345\nFFFFF0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
      " 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n  0\nENDSEC\n  0\nEOF\n";
  ZcDbDatabase db(false, true);
  const ParsedHeader back = headerOf(readAndWrite(db, text));
  ASSERT_EQ(back.vars.count("$DRAGVS"), 1u);
  EXPECT_EQ(back.vars.at("$DRAGVS"), (HeaderGroups{{349, "2A"}}));
  EXPECT_EQ(back.vars.count("$INTERFEREOBJVS"), 0u);
  bool warned = false;
  for (const std::wstring& w : kxp::LastDxfInSummary().warnings)
    warned |= w.find(L"$INTERFEREOBJVS") != std::wstring::npos;
  EXPECT_TRUE(warned);
  // Once the line is erased, $DRAGVS would name nothing: it is left out.
  ZcDbObjectId line;
  ASSERT_EQ(db.getZcDbObjectId(line, false, ZcDbHandle(0x2A)), Zcad::eOk);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, line, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  std::string out;
  ASSERT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
  EXPECT_EQ(headerOf(out).vars.count("$DRAGVS"), 0u);
}

// A release 12 file whose tables hold the layers 0 and Walls; the header
// gives one naming variable.
std::string namingHeaderFile(const std::string& variable, int code, const std::string& name) {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n" + variable + "\n" +
         std::string(code < 10 ? "  " : " ") + std::to_string(code) + "\n" + name + "\n  0\nENDSEC\n" +
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
         "  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
         "  0\nLAYER\n  2\nWalls\n 70\n0\n 62\n1\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n" + kEntitiesAndEof;
}

ZcDbObjectId currentRecordOf(ZcDbDatabase& db, const std::string& variable) {
  if (variable == "$CLAYER") return db.clayer();
  if (variable == "$CELTYPE") return db.celtype();
  if (variable == "$TEXTSTYLE") return db.textstyle();
  return db.dimstyle();
}

TEST(DxfHeaderVariablesTest, NamesOfCurrentRecordsComeBackAsTheFileSpeltThem) {
  struct Case {
    const char* variable;
    int code;
    const char* name;    // as the file writes it
    const char* record;  // the record the drawing uses: the table's own name, or the fallback
  };
  const Case cases[] = {
      {"$DIMSTYLE", 2, "ISO-25", "Standard"},    // no such style: drawn with Standard
      {"$TEXTSTYLE", 7, "STANDARD", "Standard"},  // the table spells it otherwise
      {"$CLAYER", 8, "walls", "Walls"},
      {"$CLAYER", 8, "Walls", "Walls"},
      {"$CLAYER", 8, "Missing", "0"},
      {"$CELTYPE", 6, "BYLAYER", "ByLayer"},
      {"$CELTYPE", 6, "ByLayer", "ByLayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.name);
    const std::string text = namingHeaderFile(c.variable, c.code, c.name);
    const HeaderGroups asWritten = headerOf(text).vars.at(c.variable);
    ZcDbDatabase db(false, true);
    const std::string direct = readAndWrite(db, text);
    EXPECT_EQ(kxp::WideToUtf8(kxp::SymbolRecordName(currentRecordOf(db, c.variable)).GetString()), c.record);
    for (const std::string& out : {direct, throughNativeFile(db)}) {
      const ParsedHeader back = headerOf(out);
      ASSERT_EQ(back.vars.count(c.variable), 1u);
      EXPECT_EQ(back.vars.at(c.variable), asWritten);
      EXPECT_EQ(std::set<std::string>(back.order.begin(), back.order.end()).size(), back.order.size());
      EXPECT_EQ(occurrences(out, std::string("\n") + c.variable + "\n"), 1u);
      EXPECT_EQ(out.find("KX_DXF_HEADER_VARIABLES"), std::string::npos);
    }
  }
}

TEST(DxfHeaderVariablesTest, ANameAsReadGivesWayOnceTheDrawingNoLongerUsesItsRecord) {
  ZcDbDatabase db(false, true);
  std::string out = readAndWrite(db, namingHeaderFile("$CLAYER", 8, "walls"));
  const ZcDbObjectId walls = db.clayer(), zero = kxp::FindSymbolRecord(db.layerTableId(), L"0");
  ASSERT_FALSE(zero.isNull());
  // Another current layer is written by its own name; back on Walls, the
  // file's spelling again.
  ASSERT_EQ(db.setClayer(zero), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
  EXPECT_EQ(headerOf(out).vars.at("$CLAYER"), (HeaderGroups{{8, "0"}}));
  ASSERT_EQ(db.setClayer(walls), Zcad::eOk);
  ASSERT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
  EXPECT_EQ(headerOf(out).vars.at("$CLAYER"), (HeaderGroups{{8, "walls"}}));
  // Renamed, the record no longer answers to the file's spelling.
  {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, walls, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(ZcDbLayerTableRecord::cast(obj)->setName(L"Doors"), Zcad::eOk);
    obj->close();
  }
  ASSERT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
  EXPECT_EQ(headerOf(out).vars.at("$CLAYER"), (HeaderGroups{{8, "Doors"}}));

  // A name the file did not define stays while the fallback is current, but
  // not once a record of that name exists (a reader would take that one).
  ZcDbDatabase fallback(false, true);
  out = readAndWrite(fallback, namingHeaderFile("$CLAYER", 8, "Missing"));
  EXPECT_EQ(headerOf(out).vars.at("$CLAYER"), (HeaderGroups{{8, "Missing"}}));
  {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, fallback.layerTableId(), ZcDb::kForWrite), Zcad::eOk);
    auto* layer = new ZcDbLayerTableRecord();
    layer->setName(L"MISSING");
    ZcDbObjectId added;
    ASSERT_EQ(ZcDbLayerTable::cast(obj)->add(added, layer), Zcad::eOk);
    layer->close();
    obj->close();
  }
  ASSERT_EQ(kxp::WriteDxfText(fallback, out), Zcad::eOk);
  EXPECT_EQ(headerOf(out).vars.at("$CLAYER"), (HeaderGroups{{8, "0"}}));
}

TEST(DxfUnitsTest, UnitsBeyondParsecsComeBackAsRead) {
  // US survey feet, inch, yard and mile; 25 is no unit and leaves the
  // default.
  const std::pair<int, int> cases[] = {{20, 20}, {21, 21}, {22, 22}, {23, 23}, {24, 24}, {25, 4}};
  for (const auto& [written, expected] : cases) {
    SCOPED_TRACE(written);
    const std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1027\n  9\n$INSUNITS\n 70\n" +
                             std::to_string(written) + "\n  0\nENDSEC\n" + kEntitiesAndEof;
    ZcDbDatabase db(false, true);
    const std::string out = readAndWrite(db, text);
    EXPECT_EQ(static_cast<int>(db.insunits()), expected);
    EXPECT_EQ(headerOf(out).vars.at("$INSUNITS"), (HeaderGroups{{70, std::to_string(expected)}}));
    EXPECT_EQ(headerOf(throughNativeFile(db)).vars.at("$INSUNITS"), (HeaderGroups{{70, std::to_string(expected)}}));
  }
  ZcDbDatabase db(true, true);
  EXPECT_EQ(db.setInsunits(ZcDb::kUnitsUSSurveyMile), Zcad::eOk);
  EXPECT_EQ(db.setInsunits(static_cast<ZcDb::UnitsValue>(25)), Zcad::eOutOfRange);
}

// An R12 file with a layer named by `layerBytes` under the code page `page`
// (none when empty).
std::string r12WithLayer(const std::string& page, const std::string& layerBytes) {
  std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n";
  if (!page.empty()) text += "  9\n$DWGCODEPAGE\n  3\n" + page + "\n";
  text += "  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n" + layerBytes +
          "\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n"
          "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n" +
          layerBytes + "\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n1.0\n  1\n" + layerBytes + "\\U+00B1\n" +
          "  0\nENDSEC\n  0\nEOF\n";
  return text;
}

bool hasLayer(ZcDbDatabase& db, const std::wstring& name) {
  ZcDbLayerTable* t = nullptr;
  if (db.getLayerTable(t, ZcDb::kForRead) != Zcad::eOk) return false;
  const bool has = t->has(name.c_str());
  t->close();
  return has;
}

TEST(DxfCodePageTest, TextsOfOldFilesAreDecodedByTheirCodePage) {
  struct Case {
    const char* page;
    std::string bytes;
    std::wstring expected;
  };
  const Case cases[] = {
      {"ANSI_1251", "\xD1\xEB\xEE\xE9", L"Слой"},
      {"ansi_1251", "\xD1\xEB\xEE\xE9", L"Слой"},
      {"ANSI_1250", "\x8F\xE1\xF8", L"Źář"},
      {"ANSI_1253", "\xC1\xE2\xE3", L"Αβγ"},
      {"DOS866", "\x91\xAB\xAE\xA9", L"Слой"},
      {"ANSI_1252", "\xE9\x80", L"é€"},
      {"", "\xE9\x80", L"é€"},
      // Shift-JIS: "レイアウト" and "表" (whose second byte is a backslash).
      {"ANSI_932", "\x83\x8C\x83\x43\x83\x41\x83\x45\x83\x67\x95\x5C", L"レイアウト表"},
      {"ANSI_936", "\xD6\xD0\xCE\xC4", L"中文"},
      {"ANSI_949", "\xC7\xD1\xB1\xDB", L"한글"},
      {"ANSI_950", "\xA4\xA4\xA4\xE5", L"中文"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, r12WithLayer(c.page, c.bytes)), Zcad::eOk)
        << kxp::WideToUtf8(kxp::LastDxfInMessage());
    EXPECT_TRUE(hasLayer(db, c.expected));
    // Written back as UTF-8 (as the written version wants) under the code
    // page the file named; read again, the same texts.
    std::string out;
    ASSERT_EQ(kxp::WriteDxfText(db, out), Zcad::eOk);
    const std::string utf8 = kxp::WideToUtf8(c.expected);
    EXPECT_NE(out.find("  8\n" + utf8 + "\n"), std::string::npos);
    EXPECT_NE(out.find("  1\n" + utf8 + "±\n"), std::string::npos);
    const HeaderGroups page = headerOf(out).vars.at("$DWGCODEPAGE");
    EXPECT_EQ(page, (HeaderGroups{{3, *c.page ? c.page : "ANSI_1252"}}));
    ZcDbDatabase back(false, true);
    ASSERT_EQ(kxp::ReadDxfText(back, out), Zcad::eOk);
    EXPECT_TRUE(hasLayer(back, c.expected));
  }
}

TEST(DxfCodePageTest, AnUnknownCodePageReadsAs1252WithAWarning) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, r12WithLayer("ANSI_4711", "\xE9")), Zcad::eOk);
  EXPECT_TRUE(hasLayer(db, L"é"));
  bool warned = false;
  for (const std::wstring& w : kxp::LastDxfInSummary().warnings) warned |= w.find(L"ANSI_4711") != std::wstring::npos;
  EXPECT_TRUE(warned);
}

TEST(DxfCodePageTest, AMissingConverterStopsTheReadWithAClearStatus) {
  kxp::CodePageDecoder::setConverterNameForTesting("KX-NO-SUCH-CONVERTER");
  ZcDbDatabase db(false, true);
  const Zcad::ErrorStatus es = kxp::ReadDxfText(db, r12WithLayer("ANSI_932", "\x83\x8C"));
  const std::wstring message = kxp::LastDxfInMessage();
  kxp::CodePageDecoder::setConverterNameForTesting("");
  EXPECT_EQ(es, Zcad::eNotImplemented);
  EXPECT_NE(message.find(L"ANSI_932"), std::wstring::npos);
  EXPECT_EQ(db.approxNumObjects(), 0);
  // Single-byte pages need no converter.
  kxp::CodePageDecoder::setConverterNameForTesting("KX-NO-SUCH-CONVERTER");
  const Zcad::ErrorStatus single = kxp::ReadDxfText(db, r12WithLayer("ANSI_1251", "\xD1"));
  kxp::CodePageDecoder::setConverterNameForTesting("");
  EXPECT_EQ(single, Zcad::eOk);
}

// Every byte of every single-byte page decodes as the C library's converter
// decodes it (bytes it does not define: U+FFFD). Not compared: 1255, which
// that converter holds back to join with marks that may follow, and the
// Macintosh page, whose table there predates the euro sign.
TEST(DxfCodePageTest, SingleBytePagesAgreeWithTheCLibrary) {
  const std::pair<const wchar_t*, const char*> pages[] = {
      {L"ANSI_874", "CP874"},   {L"ANSI_1250", "CP1250"}, {L"ANSI_1251", "CP1251"}, {L"ANSI_1252", "CP1252"},
      {L"ANSI_1253", "CP1253"}, {L"ANSI_1254", "CP1254"}, {L"ANSI_1256", "CP1256"},
      {L"ANSI_1257", "CP1257"}, {L"DOS437", "CP437"},     {L"DOS850", "CP850"},     {L"DOS852", "CP852"},
      {L"DOS855", "CP855"},     {L"DOS857", "CP857"},     {L"DOS860", "CP860"},     {L"DOS861", "CP861"},
      {L"DOS863", "CP863"},     {L"DOS865", "CP865"},     {L"DOS866", "CP866"},     {L"DOS869", "CP869"},
      {L"ISO8859-1", "ISO-8859-1"}, {L"ISO8859-2", "ISO-8859-2"}, {L"ISO8859-5", "ISO-8859-5"},
      {L"ISO8859-7", "ISO-8859-7"},
  };
  for (const auto& [name, iconvName] : pages) {
    SCOPED_TRACE(iconvName);
    const int page = kxp::CodePageOfName(name);
    ASSERT_NE(page, 0);
    const kxp::CodePageDecoder decoder(page);
    iconv_t cd = iconv_open("UTF-32LE", iconvName);
    if (cd == reinterpret_cast<iconv_t>(-1)) continue;
    int differ = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
      char in[1] = {static_cast<char>(b)};
      char* inp = in;
      std::size_t inLeft = 1;
      unsigned char buf[4] = {};
      char* outp = reinterpret_cast<char*>(buf);
      std::size_t outLeft = 4;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 0;
      const wchar_t expected = ok ? static_cast<wchar_t>(buf[0] | buf[1] << 8 | buf[2] << 16) : L'\xFFFD';
      const std::wstring got = decoder.decode(std::string(1, static_cast<char>(b)));
      if (got != std::wstring(1, expected)) ++differ;
    }
    iconv_close(cd);
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
