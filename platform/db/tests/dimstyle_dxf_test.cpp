// Dimension-style records through DXF and the native file: the variables of
// later releases (fixed extension lines, jog angle, arc symbol, text fill and
// its colour, line types) and the record's two groups 70.
#include <gtest/gtest.h>

#include <win/testing/SourcePath.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <db/Database.h>
#include <db/DimStyleTable.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LinetypeTable.h>
#include <db/SymbolTable.h>
#include <db/testing/CompactDxf.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Utf16.h>

namespace {

using Groups = std::vector<std::pair<int, std::string>>;

// A drawing whose line types DASHED (2F) and CENTER (30) and one dimension
// style with the given groups after its name.
std::string DrawingWith(const std::string& name, const Groups& groups) {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1021|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|LTYPE|5|5|100|AcDbSymbolTable|70|2|"
      "0|LTYPE|5|2F|330|5|100|AcDbSymbolTableRecord|100|AcDbLinetypeTableRecord|2|DASHED|70|0|3|__ __|72|65|73|2|"
      "40|0.75|49|0.5|74|0|49|-0.25|74|0|"
      "0|LTYPE|5|30|330|5|100|AcDbSymbolTableRecord|100|AcDbLinetypeTableRecord|2|CENTER|70|0|3|____ _|72|65|73|2|"
      "40|1.5|49|1.25|74|0|49|-0.25|74|0|0|ENDTAB|"
      "0|TABLE|2|DIMSTYLE|5|A|100|AcDbSymbolTable|70|1|100|AcDbDimStyleTable|71|0|"
      "0|DIMSTYLE|105|40|330|A|100|AcDbSymbolTableRecord|100|AcDbDimStyleTableRecord|2|" +
      name + "|";
  for (const auto& [code, value] : groups) t += std::to_string(code) + "|" + value + "|";
  t += "0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

// The groups of the first record of a type whose name (2) is given, in order.
Groups RecordGroups(const std::string& dxf, const std::string& type, const std::string& name) {
  std::vector<std::pair<int, std::string>> all;
  std::istringstream in(dxf);
  for (std::string c, v; std::getline(in, c) && std::getline(in, v);) all.emplace_back(std::stoi(c), v);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].first != 0 || all[i].second != type) continue;
    std::size_t end = i + 1;
    while (end < all.size() && all[end].first != 0) ++end;
    Groups g(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.begin() + static_cast<std::ptrdiff_t>(end));
    for (const auto& [c, v] : g)
      if (c == 2 && v == name) return g;
  }
  return {};
}

// The values of a code in a record, in order.
std::vector<std::string> ValuesOf(const Groups& g, int code) {
  std::vector<std::string> out;
  for (const auto& [c, v] : g)
    if (c == code) out.push_back(v);
  return out;
}

// The name of the LTYPE record of a handle in a DXF text.
std::string LinetypeNamed(const std::string& dxf, const std::string& handle) {
  std::istringstream in(dxf);
  std::vector<std::pair<int, std::string>> all;
  for (std::string c, v; std::getline(in, c) && std::getline(in, v);) all.emplace_back(std::stoi(c), v);
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i].first != 0 || all[i].second != "LTYPE") continue;
    std::string h, n;
    for (std::size_t k = i + 1; k < all.size() && all[k].first != 0; ++k) {
      if (all[k].first == 5) h = all[k].second;
      if (all[k].first == 2) n = all[k].second;
    }
    if (h == handle) return n;
  }
  return {};
}

// The style's record, open for read while in scope.
class Style {
public:
  Style(ZcDbDatabase& db, const wchar_t* name) {
    ZcDbDimStyleTable* t = nullptr;
    if (db.getDimStyleTable(t, ZcDb::kForRead) != Zcad::eOk) return;
    t->getAt(name, mR, ZcDb::kForRead);
    t->close();
  }
  ~Style() {
    if (mR != nullptr) mR->close();
  }
  Style(const Style&) = delete;
  Style& operator=(const Style&) = delete;
  ZcDbDimStyleTableRecord* operator->() const { return mR; }
  ZcDbDimStyleTableRecord* get() const { return mR; }

private:
  ZcDbDimStyleTableRecord* mR = nullptr;
};

std::string DxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// The nine groups of later releases, as another program writes them.
const Groups kLaterGroups = {{70, "0"},   {49, "3.0"},  {50, "45.0"}, {69, "2"},   {70, "3"},   {90, "2"},
                             {290, "1"},  {345, "2F"},  {346, "30"},  {347, "2F"}};

// What the groups of a record say, checked on a written DXF text: each value
// as the source gave it, line types by the names their handles lead to.
void ExpectLaterGroups(const std::string& dxf, const char* name) {
  const Groups g = RecordGroups(dxf, "DIMSTYLE", name);
  ASSERT_FALSE(g.empty()) << dxf;
  EXPECT_EQ(ValuesOf(g, 70), (std::vector<std::string>{"0", "3"}));  // flags, then DIMTFILLCLR
  EXPECT_EQ(ValuesOf(g, 49), std::vector<std::string>{"3.0"});
  EXPECT_EQ(ValuesOf(g, 50), std::vector<std::string>{"45.0"});
  EXPECT_EQ(ValuesOf(g, 69), std::vector<std::string>{"2"});
  EXPECT_EQ(ValuesOf(g, 90), std::vector<std::string>{"2"});
  EXPECT_EQ(ValuesOf(g, 290), std::vector<std::string>{"1"});
  const std::pair<int, const char*> types[] = {{345, "DASHED"}, {346, "CENTER"}, {347, "DASHED"}};
  for (const auto& [code, ltype] : types) {
    const std::vector<std::string> h = ValuesOf(g, code);
    ASSERT_EQ(h.size(), 1u) << code;
    EXPECT_EQ(LinetypeNamed(dxf, h[0]), ltype) << code;
  }
  // Ascending codes after the name and flags, DIMTFILLCLR between 69 and 71.
  std::vector<int> codes;
  bool afterFlags = false;
  for (const auto& [c, v] : g) {
    if (afterFlags) codes.push_back(c);
    if (c == 70) afterFlags = true;
  }
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
}

TEST(DimStyleDxf, LaterReleaseGroupsAreReadKeptNativeAndWrittenBack) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, DrawingWith("KX_R2007", kLaterGroups)), Zcad::eOk)
      << kxp::WideToUtf8(kxp::LastDxfInMessage());
  {
    Style s(db, L"KX_R2007");
    ASSERT_TRUE(s.get());
    EXPECT_DOUBLE_EQ(s->dimfxl(), 3.0);
    EXPECT_TRUE(s->dimfxlon());
    EXPECT_NEAR(s->dimjogang(), std::numbers::pi / 4.0, 1e-15);  // radians in memory
    EXPECT_EQ(s->dimarcsym(), 2);
    EXPECT_EQ(s->dimtfill(), 2);
    EXPECT_EQ(s->dimtfillclr().colorIndex(), 3);
    EXPECT_EQ(kxp::SymbolRecordName(s->dimltype()), CString(L"DASHED"));
    EXPECT_EQ(kxp::SymbolRecordName(s->dimltex1()), CString(L"CENTER"));
    EXPECT_EQ(kxp::SymbolRecordName(s->dimltex2()), CString(L"DASHED"));
    EXPECT_FALSE(s->isDependent());
    EXPECT_FALSE(s->isResolved());
  }
  const std::string direct = DxfOf(db);
  ExpectLaterGroups(direct, "KX_R2007");

  // DXF -> native -> DXF keeps all nine.
  std::vector<std::uint8_t> native;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase reloaded(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(reloaded, native.data(), native.size()), Zcad::eOk);
  const std::string viaNative = DxfOf(reloaded);
  ExpectLaterGroups(viaNative, "KX_R2007");
  EXPECT_EQ(viaNative, direct);
}

TEST(DimStyleDxf, SecondGroup70IsTheFillColourNotTheFlags) {
  // Colours whose bits, taken for flags, would mark the style as dependent
  // on an external reference (16) and resolved (32).
  for (const char* colour : {"252", "48", "16"}) {
    SCOPED_TRACE(colour);
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, DrawingWith("KX_FILL", {{70, "0"}, {69, "2"}, {70, colour}})), Zcad::eOk)
        << kxp::WideToUtf8(kxp::LastDxfInMessage());
    {
      Style s(db, L"KX_FILL");
      ASSERT_TRUE(s.get());
      EXPECT_FALSE(s->isDependent());
      EXPECT_FALSE(s->isResolved());
      EXPECT_EQ(s->dimtfill(), 2);
      EXPECT_EQ(s->dimtfillclr().colorIndex(), std::stoi(colour));
    }
    const Groups g = RecordGroups(DxfOf(db), "DIMSTYLE", "KX_FILL");
    EXPECT_EQ(ValuesOf(g, 70), (std::vector<std::string>{"0", colour}));
  }
  // A record with one 70 (files before the fill) keeps it as its flags.
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, DrawingWith("KX_OLD", {{70, "0"}, {140, "3.5"}})), Zcad::eOk);
  Style s(db, L"KX_OLD");
  ASSERT_TRUE(s.get());
  EXPECT_EQ(s->dimtfillclr().colorIndex(), 0);  // by block
  EXPECT_DOUBLE_EQ(s->dimtxt(), 3.5);
}

// A drawing saved before the record held these variables reads them as the
// defaults: fixed length 1, off, jog 45 degrees, no arc symbol, no fill, by
// block colour and line types.
TEST(DimStyleDxf, OlderNativeRecordsGiveTheDefaults) {
  const std::filesystem::path file = kxp::testing::sourceDir(__FILE__) / "data" / "rich-v3.kxd";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(db, bytes.data(), bytes.size()), Zcad::eOk);
  Style s(db, L"Standard");
  ASSERT_TRUE(s.get());
  EXPECT_DOUBLE_EQ(s->dimfxl(), 1.0);
  EXPECT_FALSE(s->dimfxlon());
  EXPECT_NEAR(s->dimjogang(), std::numbers::pi / 4.0, 1e-15);
  EXPECT_EQ(s->dimarcsym(), 0);
  EXPECT_EQ(s->dimtfill(), 0);
  EXPECT_EQ(s->dimtfillclr().colorIndex(), 0);
  EXPECT_TRUE(s->dimltype().isNull());
  EXPECT_TRUE(s->dimltex1().isNull());
  EXPECT_TRUE(s->dimltex2().isNull());
}

// Damaged records are refused whole: a native record cut anywhere (the new
// variables at its end included) or with bytes changed, and DXF text with
// bytes changed, give a status and no crash.
TEST(DimStyleDxf, DamagedRecordsAreRefusedOrRead) {
  ZcDbDimStyleTableRecord good;
  good.setName(L"KX_R2007");
  ASSERT_EQ(good.setDimfxl(3.0), Zcad::eOk);
  ASSERT_EQ(good.setDimfxlon(true), Zcad::eOk);
  ASSERT_EQ(good.setDimjogang(0.5), Zcad::eOk);
  ASSERT_EQ(good.setDimarcsym(2), Zcad::eOk);
  ASSERT_EQ(good.setDimtfill(2), Zcad::eOk);
  ZcCmColor fill;
  fill.setColorIndex(3);
  ASSERT_EQ(good.setDimtfillclr(fill), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(good);
  // The variables stay as they were when a record is refused (the name and
  // flags of the base record are read before them and are not checked here).
  const auto readInto = [](const std::vector<std::uint8_t>& b) {
    ZcDbDimStyleTableRecord target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, b);
    if (es != Zcad::eOk) {
      EXPECT_DOUBLE_EQ(target.dimfxl(), 1.0);
      EXPECT_EQ(target.dimtfillclr().colorIndex(), 0);
      EXPECT_DOUBLE_EQ(target.dimtxt(), 2.5);
    }
    return es;
  };
  // Every cut is refused (rounds 0: truncations only).
  const auto [cutOk, cutRefused] = kxp::testing::mutateRecord(bytes, 0, 0, readInto);
  EXPECT_EQ(cutOk, 0);
  EXPECT_EQ(cutRefused, static_cast<int>(bytes.size()));
  kxp::testing::mutateRecord(bytes, 400, 0x5eed2007u, readInto, false);
  // The whole record reads back.
  ZcDbDimStyleTableRecord back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_DOUBLE_EQ(back.dimjogang(), 0.5);
  EXPECT_EQ(back.dimtfillclr().colorIndex(), 3);

  const std::string text = DrawingWith("KX_R2007", kLaterGroups);
  const std::vector<std::uint8_t> textBytes(text.begin(), text.end());
  const auto [ok, refused] = kxp::testing::mutateRecord(
      textBytes, 300, 0x0d1f2007u,
      [](const std::vector<std::uint8_t>& b) {
        ZcDbDatabase db(false, true);
        return kxp::ReadDxfText(db, std::string(b.begin(), b.end()));
      },
      false);
  EXPECT_EQ(ok + refused, 300);
}

}  // namespace
