// Values of other writers' DXF files that come back as they were written: a
// character escape split between two chunks of a multi-line text, extended
// data after an embedded object, a spline's control data beside its fit
// data, text styles the file names without defining them, and the owners of
// objects a file gives none. A line weight no drawing can hold is read as the
// nearest one it can, with a warning.
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Resbuf.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTableRecord.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Spline.h>
#include <dbent/Text.h>
#include <db/testing/CompactDxf.h>
#include <mfc/Utf16.h>

namespace dxf_as_read {
namespace {

std::string AsReadDxf(std::string_view compact) { return kxp::testing::CompactDxf(compact); }

// A file of a version with subclass markers: a text style "Standard" with a
// font file of its own, the given entities and objects.
std::string AsReadFile(std::string_view version, std::string_view entities, std::string_view objects = "",
                       std::string_view classes = "", std::string_view tables = "") {
  std::string t = "0|SECTION|2|HEADER|9|$ACADVER|1|";
  t += version;
  t += "|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|CLASSES|";
  t += classes;
  t += "0|ENDSEC|0|SECTION|2|TABLES|"
       "0|TABLE|2|STYLE|5|3|100|AcDbSymbolTable|70|1|0|STYLE|5|11|100|AcDbSymbolTableRecord|"
       "100|AcDbTextStyleTableRecord|2|Standard|70|0|40|0.0|41|0.8|50|0.0|71|0|42|2.5|3|simplex.shx|4||0|ENDTAB|";
  t += tables;
  t += "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|2|"
       "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
       "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|0|ENDTAB|"
       "0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|";
  t += objects;
  t += "0|ENDSEC|0|EOF";
  return AsReadDxf(t);
}

::testing::AssertionResult ReadsAsRead(ZcDbDatabase& db, const std::string& text) {
  if (kxp::ReadDxfText(db, text) == Zcad::eOk) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kxp::WideToUtf8(kxp::LastDxfInMessage());
}

std::string TextOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

bool Holds(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

ZcDbObjectId IdOf(ZcDbDatabase& db, std::uint64_t handle) {
  ZcDbObjectId id;
  EXPECT_EQ(db.getZcDbObjectId(id, false, ZcDbHandle(handle)), Zcad::eOk) << std::hex << handle;
  return id;
}

std::wstring ContentsOf(const ZcDbMText* text) {
  wchar_t* c = text->contents();
  std::wstring out = c != nullptr ? c : L"";
  delete[] c;
  return out;
}

// The drawing written to the native file and read back: its DXF.
std::string TextAfterNativeTrip(ZcDbDatabase& db) {
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  return TextOf(back);
}

// A writer splits a long text into chunks of 250 characters wherever it
// stands, even inside "\U+XXXX" (the spelling of a character outside the code
// page of a file before release 2007): the contents read as the unsplit text
// reads. Splits at every place inside the escape, an escape inside a chunk,
// and spellings that are none stay as they are.
TEST(DxfAsReadTest, MTextEscapesSplitBetweenChunksDecodeAsTheWholeText) {
  struct Case {
    const char* chunk;
    const char* last;
    const wchar_t* contents;
  };
  const std::vector<Case> cases = {
      {"Stra\\", "U+00DFe", L"Stra\u00DFe"},
      {"Stra\\U", "+00DFe", L"Stra\u00DFe"},
      {"Stra\\U+", "00DFe", L"Stra\u00DFe"},
      {"Stra\\U+0", "0DFe", L"Stra\u00DFe"},
      {"Stra\\U+00", "DFe", L"Stra\u00DFe"},
      {"Stra\\U+00D", "Fe", L"Stra\u00DFe"},
      {"Stra\\U+00DF", "e", L"Stra\u00DFe"},
      {"\\U+041F\\U+0440\\u+04", "38", L"\u041F\u0440\u0438"},
      {"a\\U+00", "GZb", L"a\\U+00GZb"},
      {"a\\P\\", "Pb", L"a\\P\\Pb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chunk) + " | " + c.last);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(ReadsAsRead(db, AsReadFile("AC1015", std::string("0|MTEXT|5|30|330|1F|100|AcDbEntity|8|0|") +
                                                         "100|AcDbMText|10|0.0|20|0.0|30|0.0|40|2.5|3|" + c.chunk +
                                                         "|1|" + c.last + "|")));
    ZcDbMText* text = nullptr;
    ASSERT_EQ(zcdbOpenObject(text, IdOf(db, 0x30), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(ContentsOf(text), std::wstring(c.contents));
    text->close();
  }
  // A file of release 2007 on holds UTF-8: "\U+" there is no spelling of
  // the file, split or not.
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(ReadsAsRead(db, AsReadFile("AC1021", "0|MTEXT|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbMText|"
                                                   "10|0.0|20|0.0|30|0.0|40|2.5|3|a\\U+00|1|DFb|")));
  ZcDbMText* text = nullptr;
  ASSERT_EQ(zcdbOpenObject(text, IdOf(db, 0x30), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ContentsOf(text), L"a\\U+00DFb");
  text->close();
}

// The object some writers put inside an MTEXT (its columns) is left out, but
// the extended data after it is the text's, and goes back with it.
TEST(DxfAsReadTest, ExtendedDataAfterAnEmbeddedObjectIsKept) {
  const std::string text = AsReadFile(
      "AC1032",
      "0|MTEXT|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|0.0|20|0.0|30|0.0|40|2.5|71|1|1|abc|"
      "101|Embedded Object|70|1|10|1.0|20|0.0|30|0.0|11|0.0|21|0.0|31|0.0|40|20.0|41|0.0|42|10.0|43|2.5|71|0|72|1|"
      "44|15.0|45|5.0|73|0|74|0|46|2.5|1001|KXAPP|1000|kept|1070|7|",
      "", "", "0|TABLE|2|APPID|5|9|100|AcDbSymbolTable|70|1|0|APPID|5|12|100|AcDbSymbolTableRecord|"
              "100|AcDbRegAppTableRecord|2|KXAPP|70|0|0|ENDTAB|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(ReadsAsRead(db, text));
  ZcDbMText* mtext = nullptr;
  ASSERT_EQ(zcdbOpenObject(mtext, IdOf(db, 0x30), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(ContentsOf(mtext), L"abc");
  EXPECT_DOUBLE_EQ(mtext->textHeight(), 2.5);
  resbuf* xd = mtext->xData(L"KXAPP");
  mtext->close();
  ASSERT_NE(xd, nullptr);
  ASSERT_NE(xd->rbnext, nullptr);
  EXPECT_EQ(xd->rbnext->restype, 1000);
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"kept");
  ASSERT_NE(xd->rbnext->rbnext, nullptr);
  EXPECT_EQ(xd->rbnext->rbnext->resval.rint, 7);
  zcutRelRb(xd);
  const std::string ours = TextOf(db);
  EXPECT_TRUE(Holds(ours, AsReadDxf("1001|KXAPP|1000|kept|1070|7|  0"))) << ours;
  EXPECT_EQ(TextAfterNativeTrip(db), ours);
}

// A closed periodic spline with control points, knots and fit points: the
// curve is the one of its control data as read (a fit through the same
// points is another curve, here by several units), and the fit data stays
// beside it. Written out and read again, through DXF and the native file,
// nothing moves.
TEST(DxfAsReadTest, ControlDataOfASplineWithFitPointsStaysAsRead) {
  // Six control points on a hexagon of radius 10, written as such writers
  // write a periodic curve: the first three again at the end, uniform knots.
  // The fit points lie on a circle of radius 10, which the curve of the
  // hexagon does not reach.
  std::vector<std::pair<double, double>> ctl = {{10, 0}, {5, 8.66}, {-5, 8.66}, {-10, 0}, {-5, -8.66}, {5, -8.66}};
  for (int k = 0; k < 3; ++k) ctl.push_back(ctl[static_cast<std::size_t>(k)]);
  std::string spline = "0|SPLINE|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbSpline|210|0.0|220|0.0|230|1.0|"
                       "70|11|71|3|72|13|73|9|74|6|42|1e-10|43|1e-10|44|1e-10|";
  for (int k = 0; k <= 12; ++k) spline += "40|" + std::to_string(k) + ".0|";
  for (const auto& [x, y] : ctl) spline += "10|" + std::to_string(x) + "|20|" + std::to_string(y) + "|30|0.0|";
  for (int k = 0; k < 6; ++k)
    spline += "11|" + std::to_string(10 * std::cos(k * 60.0 * 3.14159265358979 / 180.0)) + "|21|" +
              std::to_string(10 * std::sin(k * 60.0 * 3.14159265358979 / 180.0)) + "|31|0.0|";
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(ReadsAsRead(db, AsReadFile("AC1015", spline)));
  auto expectAsRead = [&](ZcDbDatabase& d) {
    ZcDbSpline* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, IdOf(d, 0x30), ZcDb::kForRead), Zcad::eOk);
    int degree = 0;
    bool rational = true, closed = false, periodic = false;
    ZcGePoint3dArray points;
    ZcGeDoubleArray knots, weights;
    double ctrlTol = 0, knotTol = 0;
    ASSERT_EQ(s->getNurbsData(degree, rational, closed, periodic, points, knots, weights, ctrlTol, knotTol),
              Zcad::eOk);
    EXPECT_EQ(degree, 3);
    EXPECT_FALSE(rational);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(periodic);
    ASSERT_EQ(points.length(), 9);
    for (int i = 0; i < 9; ++i) {
      EXPECT_DOUBLE_EQ(points[i].x, ctl[static_cast<std::size_t>(i)].first) << i;
      EXPECT_DOUBLE_EQ(points[i].y, ctl[static_cast<std::size_t>(i)].second) << i;
    }
    ASSERT_EQ(knots.length(), 13);
    for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(knots[i], i);
    EXPECT_TRUE(s->hasFitData());
    EXPECT_EQ(s->numFitPoints(), 6);
    s->close();
  };
  expectAsRead(db);
  const std::string ours = TextOf(db);
  ZcDbDatabase again(false, true);
  ASSERT_TRUE(ReadsAsRead(again, ours));
  expectAsRead(again);
  EXPECT_EQ(TextOf(again), ours);
  EXPECT_EQ(TextAfterNativeTrip(db), ours);
  // Without control points the curve is fitted through the fit points.
  ZcDbDatabase fitted(false, true);
  std::string fitOnly = "0|SPLINE|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbSpline|70|8|71|3|72|0|73|0|74|3|"
                        "11|0.0|21|0.0|31|0.0|11|5.0|21|5.0|31|0.0|11|10.0|21|0.0|31|0.0|";
  ASSERT_TRUE(ReadsAsRead(fitted, AsReadFile("AC1015", fitOnly)));
  ZcDbSpline* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, IdOf(fitted, 0x30), ZcDb::kForRead), Zcad::eOk);
  ZcGePoint3d mid;
  ASSERT_EQ(s->getClosestPointTo(ZcGePoint3d(5, 5, 0), mid, false), Zcad::eOk);
  EXPECT_NEAR(mid.distanceTo(ZcGePoint3d(5, 5, 0)), 0.0, 1e-6);
  s->close();
}

// Line weights: a drawing holds the standard widths only (the native file
// files a weight as one of them), so a width another writer chose between
// them is read as the nearest standard one (the wider of two as near) with
// a warning that names both; standard widths and the three special values
// stay as read, without a word.
TEST(DxfAsReadTest, LineWeightsStayAsReadOrAreMappedWithAWarning) {
  struct Case {
    int written;
    int read;
  };
  const std::vector<Case> cases = {{0, 0},   {9, 9},     {10, 9},    {11, 13},   {12, 13},  {14, 15}, {211, 211},
                                   {-1, -1}, {-2, -2},   {-3, -3},   {52, 53},   {155, 158}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string w = std::to_string(c.written);
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(ReadsAsRead(
        db, AsReadFile("AC1015",
                       "0|LINE|5|30|330|1F|100|AcDbEntity|8|0|370|" + w +
                           "|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|",
                       "", "",
                       "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|0|LAYER|5|10|100|AcDbSymbolTableRecord|"
                       "100|AcDbLayerTableRecord|2|0|70|0|62|7|6|Continuous|370|" +
                           (c.written < 0 ? std::string("-3") : w) + "|0|ENDTAB|")));
    std::vector<std::wstring> expected;
    if (c.read != c.written) {
      const std::wstring note = L": line weight " + std::to_wstring(c.written) + L" is no standard width; read as " +
                                std::to_wstring(c.read);
      expected = {L"LAYER \"0\"" + note, L"LINE 30" + note};
    }
    EXPECT_EQ(kxp::LastDxfInSummary().warnings, expected);
    ZcDbLine* line = nullptr;
    ASSERT_EQ(zcdbOpenObject(line, IdOf(db, 0x30), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(static_cast<int>(line->lineWeight()), c.read);
    line->close();
    ZcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(zcdbOpenObject(layer, IdOf(db, 0x10), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(static_cast<int>(layer->lineWeight()), c.written < 0 ? -3 : c.read);
    layer->close();
    const std::string ours = TextOf(db);
    if (c.read != -1) {
      EXPECT_TRUE(Holds(ours, "370\n" + std::to_string(c.read) + "\n")) << ours;
    }
  }
}

// Texts that name a style the file does not define keep that name: the
// style is added with the settings of "Standard" (so the text draws as with
// "Standard") and written back, under the name read, with the text.
TEST(DxfAsReadTest, TextStylesTheFileDoesNotDefineKeepTheirNames) {
  const std::string text = AsReadFile(
      "AC1015",
      "0|TEXT|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbText|10|0.0|20|0.0|30|0.0|40|2.5|1|one|7|ROMANS|100|AcDbText|"
      "0|MTEXT|5|31|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|0.0|20|5.0|30|0.0|40|2.5|1|two|7|Titles 2|"
      "0|TEXT|5|32|330|1F|100|AcDbEntity|8|0|100|AcDbText|10|0.0|20|9.0|30|0.0|40|2.5|1|three|7|romans|"
      "100|AcDbText|"
      "0|TEXT|5|33|330|1F|100|AcDbEntity|8|0|100|AcDbText|10|0.0|20|9.0|30|0.0|40|2.5|1|four|7|standard|"
      "100|AcDbText|");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(ReadsAsRead(db, text));
  auto styleOf = [&](std::uint64_t handle) {
    ZcDbEntity* e = nullptr;
    EXPECT_EQ(zcdbOpenObject(e, IdOf(db, handle), ZcDb::kForRead), Zcad::eOk);
    ZcDbObjectId style;
    if (auto* t = ZcDbText::cast(e)) style = t->textStyle();
    if (auto* m = ZcDbMText::cast(e)) style = m->textStyle();
    if (e != nullptr) e->close();
    return style;
  };
  EXPECT_EQ(kxp::SymbolRecordName(styleOf(0x30)), CString(L"ROMANS"));
  EXPECT_EQ(kxp::SymbolRecordName(styleOf(0x31)), CString(L"Titles 2"));
  EXPECT_EQ(styleOf(0x32), styleOf(0x30));  // names compare without letter case
  EXPECT_EQ(styleOf(0x33), IdOf(db, 0x11));
  for (std::uint64_t h : {0x30, 0x31}) {
    ZcDbTextStyleTableRecord* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styleOf(h), ZcDb::kForRead), Zcad::eOk);
    const wchar_t* file = nullptr;
    ASSERT_EQ(style->fileName(file), Zcad::eOk);
    EXPECT_STREQ(file, L"simplex.shx");
    EXPECT_DOUBLE_EQ(style->xScale(), 0.8);
    style->close();
  }
  const std::string ours = TextOf(db);
  EXPECT_TRUE(Holds(ours, "\n  7\nROMANS\n")) << ours;
  EXPECT_TRUE(Holds(ours, "\n  7\nTitles 2\n")) << ours;
  EXPECT_TRUE(Holds(ours, "AcDbTextStyleTableRecord\n  2\nROMANS\n")) << ours;
  EXPECT_TRUE(Holds(ours, "AcDbTextStyleTableRecord\n  2\nTitles 2\n")) << ours;
  ZcDbDatabase again(false, true);
  ASSERT_TRUE(ReadsAsRead(again, ours));
  EXPECT_EQ(TextOf(again), ours);
}

// Objects a file gives no owner: the dictionaries a dictionary lists are its
// own, an image's reactor (named by the image's 360) is the image's. Our file
// names those owners; a dictionary that the root lists keeps that owner, and
// one that would own its own owner is left alone.
TEST(DxfAsReadTest, ObjectsWithoutAnOwnerAreOwnedByWhatHoldsThem) {
  const std::string classes =
      "0|CLASS|1|IMAGE|2|AcDbRasterImage|3|ISM|90|127|91|1|280|0|281|1|"
      "0|CLASS|1|IMAGEDEF|2|AcDbRasterImageDef|3|ISM|90|0|91|1|280|0|281|0|"
      "0|CLASS|1|IMAGEDEF_REACTOR|2|AcDbRasterImageDefReactor|3|ISM|90|1|91|1|280|0|281|0|";
  const std::string entities =
      "0|IMAGE|5|41|330|1F|100|AcDbEntity|8|0|100|AcDbRasterImage|90|0|10|0.0|20|0.0|30|0.0|11|0.01|21|0.0|31|0.0|"
      "12|0.0|22|0.01|32|0.0|13|640.0|23|480.0|340|72|70|7|280|0|281|50|282|50|283|0|360|73|71|1|91|2|"
      "14|-0.5|24|-0.5|14|639.5|24|479.5|";
  const std::string objects =
      "0|DICTIONARY|5|C|100|AcDbDictionary|281|1|3|ACAD_GROUP|350|D|3|ACAD_IMAGE_DICT|350|E|3|KX_A|350|60|"
      "0|DICTIONARY|5|D|100|AcDbDictionary|281|1|"
      "0|DICTIONARY|5|E|100|AcDbDictionary|281|1|3|survey|350|72|"
      "0|DICTIONARY|5|60|100|AcDbDictionary|281|1|3|inner|350|61|"
      "0|DICTIONARY|5|61|100|AcDbDictionary|281|1|3|outer|350|60|"
      "0|IMAGEDEF|5|72|100|AcDbRasterImageDef|90|0|1|survey.png|10|640.0|20|480.0|11|0.01|21|0.01|280|1|281|0|"
      "0|IMAGEDEF_REACTOR|5|73|100|AcDbRasterImageDefReactor|90|2|330|41|";
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(ReadsAsRead(db, AsReadFile("AC1015", entities, objects, classes)));
  for (const auto& [object, owner] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {0xD, 0xC}, {0xE, 0xC}, {0x72, 0xE}, {0x73, 0x41}, {0x60, 0xC}, {0x61, 0x60}}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, IdOf(db, object), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(obj->ownerId(), IdOf(db, owner)) << std::hex << object;
    obj->close();
  }
  ZcDbObject* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, IdOf(db, 0xC), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(root->ownerId().isNull());
  root->close();
  const std::string ours = TextOf(db);
  EXPECT_TRUE(Holds(ours, AsReadDxf("0|DICTIONARY|5|D|330|C|100|AcDbDictionary|"))) << ours;
  EXPECT_TRUE(Holds(ours, AsReadDxf("0|DICTIONARY|5|E|330|C|100|AcDbDictionary|"))) << ours;
  EXPECT_TRUE(Holds(ours, AsReadDxf("0|IMAGEDEF_REACTOR|5|73|330|41|100|AcDbRasterImageDefReactor|"))) << ours;
  EXPECT_EQ(TextAfterNativeTrip(db), ours);
}

}  // namespace
}  // namespace dxf_as_read
