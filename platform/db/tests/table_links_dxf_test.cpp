// The active viewport's display settings, a layer's plot style and material
// and a layout's last active viewport, through DXF and the native file: read
// from another program's DXF, kept in the native records and written back;
// links to objects the file does not hold are dropped.
#include <gtest/gtest.h>

#include <win/testing/ExternalProgram.h>
#include <win/testing/SourcePath.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/Layout.h>
#include <db/LayoutManager.h>
#include <db/SymbolTable.h>
#include <db/ViewportTable.h>
#include <db/testing/CompactDxf.h>
#include <db/testing/RecordTesting.h>
#include <mfc/Utf16.h>

namespace table_links_test {

namespace fs = std::filesystem;
using Groups = std::vector<std::pair<int, std::string>>;

// The pieces of a small R2013 drawing another program wrote. The active
// viewport (23) has display settings of its own and links to a visual style
// (F6) and a sun (F7); layer PLOTTED (11) has the named plot style "Thick"
// (place holder F1) and the material "Stone" (F5); layout "Layout1" (E1)
// was last shown through the viewport 50.
struct Drawing {
  // Each link is a run of group code and value pairs, and each piece ends with a bar because
  // text() splices it between two literals. A test can therefore clear a piece to leave its groups
  // out, or swap in other handles, and the rest of the drawing stays well formed.
  std::string vportLinks = "348|F6|361|F7|";
  std::string layerLinks = "390|F1|347|F5|";
  std::string layoutLink = "331|50|";

  // Builds the whole drawing from the current values of the three link members, so a test sets
  // them before calling this.
  std::string text() const {
    // Codes and values alternate between the bars, so a doubled bar as in 1||2| is a group 1 with
    // an empty value. Handles are hexadecimal, and $HANDSEED 400 lies above each handle used here.
    // A new object must keep its 5 group unique and its 330 owner pointing at a handle that
    // exists, or the link tests no longer test the links alone.
    const std::string t =
        "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|9|$PSTYLEMODE|70|0|0|ENDSEC|"
        "0|SECTION|2|TABLES|"
        "0|TABLE|2|VPORT|5|8|330|0|100|AcDbSymbolTable|70|1|"
        "0|VPORT|5|23|330|8|100|AcDbSymbolTableRecord|100|AcDbViewportTableRecord|2|*Active|70|0|"
        "10|0.0|20|0.0|11|1.0|21|1.0|12|50.0|22|40.0|13|0.0|23|0.0|14|0.5|24|0.5|15|5.0|25|5.0|"
        "16|0.0|26|0.0|36|1.0|17|0.0|27|0.0|37|0.0|40|100.0|41|1.5|42|50.0|43|0.0|44|0.0|50|0.0|51|0.0|"
        "71|0|72|1000|73|1|74|3|75|0|76|1|77|1|78|2|281|4|65|0|110|0.0|120|0.0|130|0.0|"
        "111|1.0|121|0.0|131|0.0|112|0.0|122|1.0|132|0.0|79|0|146|0.0|60|3|61|8|" +
        vportLinks +
        "292|0|282|0|141|10.0|142|20.0|63|5|421|16711680|431|RAL$RAL 3020|0|ENDTAB|"
        "0|TABLE|2|LTYPE|5|5|330|0|100|AcDbSymbolTable|70|1|"
        "0|LTYPE|5|14|330|5|100|AcDbSymbolTableRecord|100|AcDbLinetypeTableRecord|2|Continuous|70|0|3|Solid|"
        "72|65|73|0|40|0.0|0|ENDTAB|"
        "0|TABLE|2|LAYER|5|2|330|0|100|AcDbSymbolTable|70|2|"
        "0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|0|70|0|62|7|6|Continuous|"
        "370|-3|390|F0|"
        "0|LAYER|5|11|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|PLOTTED|70|0|62|1|"
        "6|Continuous|370|-3|" +
        layerLinks +
        "0|ENDTAB|"
        "0|TABLE|2|BLOCK_RECORD|5|1|330|0|100|AcDbSymbolTable|70|2|"
        "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|340|E0|"
        "0|BLOCK_RECORD|5|1B|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|340|E1|"
        "0|ENDTAB|0|ENDSEC|"
        "0|SECTION|2|BLOCKS|"
        "0|BLOCK|5|20|330|1F|100|AcDbEntity|8|0|100|AcDbBlockBegin|2|*Model_Space|70|0|10|0.0|20|0.0|30|0.0|"
        "3|*Model_Space|1||0|ENDBLK|5|21|330|1F|100|AcDbEntity|8|0|100|AcDbBlockEnd|"
        "0|BLOCK|5|1C|330|1B|100|AcDbEntity|67|1|8|0|100|AcDbBlockBegin|2|*Paper_Space|70|0|10|0.0|20|0.0|"
        "30|0.0|3|*Paper_Space|1||0|ENDBLK|5|1D|330|1B|100|AcDbEntity|67|1|8|0|100|AcDbBlockEnd|0|ENDSEC|"
        "0|SECTION|2|ENTITIES|"
        "0|VIEWPORT|5|50|330|1B|100|AcDbEntity|67|1|8|0|100|AcDbViewport|10|148.5|20|105.0|30|0.0|"
        "40|297.0|41|210.0|68|1|69|1|0|ENDSEC|"
        "0|SECTION|2|OBJECTS|"
        "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_LAYOUT|350|A0|3|ACAD_MATERIAL|350|A2|"
        "3|ACAD_PLOTSTYLENAME|350|A1|3|ACAD_VISUALSTYLE|350|A3|"
        "0|DICTIONARY|5|A0|330|C|100|AcDbDictionary|281|1|3|Layout1|350|E1|3|Model|350|E0|"
        "0|ACDBDICTIONARYWDFLT|5|A1|330|C|100|AcDbDictionary|281|1|3|Normal|350|F0|3|Thick|350|F1|"
        "100|AcDbDictionaryWithDefault|340|F0|"
        "0|ACDBPLACEHOLDER|5|F0|330|A1|0|ACDBPLACEHOLDER|5|F1|330|A1|"
        "0|DICTIONARY|5|A2|330|C|100|AcDbDictionary|281|1|3|Stone|350|F5|"
        "0|MATERIAL|5|F5|330|A2|100|AcDbMaterial|1|Stone|"
        "0|DICTIONARY|5|A3|330|C|100|AcDbDictionary|281|1|3|Conceptual|350|F6|"
        "0|VISUALSTYLE|5|F6|330|A3|100|AcDbVisualStyle|2|Conceptual|70|9|291|1|"
        "0|SUN|5|F7|330|23|100|AcDbSun|90|1|290|0|40|1.0|"
        "0|LAYOUT|5|E0|330|A0|100|AcDbPlotSettings|1||2|none_device|4||6||40|0.0|41|0.0|42|0.0|43|0.0|"
        "44|0.0|45|0.0|46|0.0|47|0.0|48|0.0|49|0.0|140|0.0|141|0.0|142|1.0|143|1.0|70|1712|72|0|73|0|74|5|"
        "7||75|16|147|1.0|148|0.0|149|0.0|100|AcDbLayout|1|Model|70|1|71|0|10|0.0|20|0.0|11|12.0|21|9.0|"
        "12|0.0|22|0.0|32|0.0|14|0.0|24|0.0|34|0.0|15|0.0|25|0.0|35|0.0|146|0.0|13|0.0|23|0.0|33|0.0|"
        "16|1.0|26|0.0|36|0.0|17|0.0|27|1.0|37|0.0|76|0|330|1F|"
        "0|LAYOUT|5|E1|330|A0|100|AcDbPlotSettings|1||2|none_device|4||6||40|0.0|41|0.0|42|0.0|43|0.0|"
        "44|0.0|45|0.0|46|0.0|47|0.0|48|0.0|49|0.0|140|0.0|141|0.0|142|1.0|143|1.0|70|688|72|0|73|0|74|5|"
        "7||75|16|147|1.0|148|0.0|149|0.0|100|AcDbLayout|1|Layout1|70|1|71|1|10|0.0|20|0.0|11|420.0|21|297.0|"
        "12|0.0|22|0.0|32|0.0|14|0.0|24|0.0|34|0.0|15|0.0|25|0.0|35|0.0|146|0.0|13|0.0|23|0.0|33|0.0|"
        "16|1.0|26|0.0|36|0.0|17|0.0|27|1.0|37|0.0|76|0|330|1B|" +
        layoutLink + "0|ENDSEC|0|EOF";
    return kxp::testing::CompactDxf(t);
  }
};

// The check is an EXPECT because gtest's ASSERT macros need a function returning void. A failed
// write is reported, and the caller goes on with whatever text there is.
std::string DxfOf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

// The drawing read back from its native file.
std::unique_ptr<ZcDbDatabase> ThroughNative(ZcDbDatabase& db) {
  // The bytes live in this function alone. The returned drawing is a second database, independent
  // of the one written, so a value found in it must have come through the file.
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  auto back = std::make_unique<ZcDbDatabase>(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(*back, native.data(), native.size()), Zcad::eOk);
  return back;
}

// Used to compare two drawings byte by byte, which also catches differences that the DXF text does
// not show.
std::vector<std::uint8_t> NativeOf(ZcDbDatabase& db) {
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  return native;
}

// A DXF text's records: the type (group 0) and the groups that follow it.
struct Record {
  std::string type;
  Groups groups;
  // Gives the first value of the code, or an empty string when the code is absent. An absent group
  // and a group with an empty value look the same here; use values() where the difference matters.
  std::string value(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return v;
    return {};
  }
  // Keeps file order and repeats, so a caller can check that a group is written exactly once or
  // not at all.
  std::vector<std::string> values(int code) const {
    std::vector<std::string> out;
    for (const auto& [c, v] : groups)
      if (c == code) out.push_back(v);
    return out;
  }
};

// Every group 0 starts a record, so SECTION, TABLE and ENDTAB become records beside the objects.
// Groups ahead of the first group 0 have no record to join and are passed over.
std::vector<Record> RecordsOf(const std::string& dxf) {
  std::vector<Record> out;
  for (const auto& [c, v] : kxp::testing::DxfGroupsTrimmed(dxf)) {
    if (c == 0) out.push_back({v, {}});
    else if (!out.empty()) out.back().groups.emplace_back(c, v);
  }
  return out;
}

// The record of a type with a name (a group 2, or 1 for layouts), or of a
// handle (group 5).
const Record* Find(const std::vector<Record>& all, const std::string& type, int code, const std::string& value) {
  // All values of the code are tried, not just the first. A LAYOUT needs this: its first group 1
  // belongs to the plot settings and is empty in the source, and the layout's name is a later
  // group 1. The result points into the caller's vector, which must outlive it.
  for (const Record& r : all) {
    if (r.type != type) continue;
    for (const std::string& v : r.values(code))
      if (v == value) return &r;
  }
  return nullptr;
}

const Record* ByHandle(const std::vector<Record>& all, const std::string& handle) {
  // Without this test an empty handle, which is what value() gives for a missing link, would match
  // the first record that has no group 5, such as an ENDSEC. A missing link would then pass for a
  // found one.
  if (handle.empty()) return nullptr;
  for (const Record& r : all)
    if (r.value(5) == handle) return &r;
  return nullptr;
}

// What the written DXF says of the active viewport: its settings as the
// source gave them, and its links leading to the visual style and the sun.
void ExpectViewportGroups(const std::string& dxf) {
  // Kept in a local because the record pointers below point into it. A failing ASSERT in this
  // helper returns from the helper, and the calling test goes on to its next step.
  const std::vector<Record> all = RecordsOf(dxf);
  const Record* vp = Find(all, "VPORT", 2, "*Active");
  ASSERT_NE(vp, nullptr);
  // Group code to value, as the source text gives them. The values are compared as text, so 141
  // has to come back as 10.0 and not as 10.
  const std::map<int, std::string> want = {{60, "3"},    {61, "8"},      {77, "1"},    {78, "2"},
                                           {281, "4"},   {292, "0"},     {282, "0"},   {141, "10.0"},
                                           {142, "20.0"}, {63, "5"},     {421, "16711680"},
                                           {431, "RAL$RAL 3020"}};
  // Comparing the full list of values demands that each group occurs exactly once; a second 63
  // would fail as surely as a missing one.
  for (const auto& [code, value] : want) EXPECT_EQ(vp->values(code), std::vector<std::string>{value}) << code;
  // The handle is followed to its record instead of being compared with F6, so this also proves
  // that the target was written to the same file.
  const Record* style = ByHandle(all, vp->value(348));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->type, "VISUALSTYLE");
  EXPECT_EQ(style->value(2), "Conceptual");
  const Record* sun = ByHandle(all, vp->value(361));
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->type, "SUN");
}

// Layer PLOTTED's plot style leads to the place holder the plot-style-name
// dictionary (with its default) names "Thick"; layer 0's to "Normal"; the
// material to "Stone".
void ExpectLayerGroups(const std::string& dxf) {
  const std::vector<Record> all = RecordsOf(dxf);
  // The root dictionary is recognised by its owner handle 0. The other dictionaries have an owner
  // of their own, as ACAD_LAYOUT's A0 has C in the source.
  const Record* root = nullptr;
  for (const Record& r : all)
    if (r.type == "DICTIONARY" && r.value(330) == "0") root = &r;
  ASSERT_NE(root, nullptr);
  std::string stylesHandle;
  // A dictionary entry is a name in group 3 followed at once by its handle, so the group after the
  // match holds the handle. In the source, 3|ACAD_PLOTSTYLENAME is followed by 350|A1, which gives
  // A1. Stopping one short of the end keeps i + 1 inside the vector.
  for (std::size_t i = 0; i + 1 < root->groups.size(); ++i)
    if (root->groups[i] == std::pair<int, std::string>(3, "ACAD_PLOTSTYLENAME"))
      stylesHandle = root->groups[i + 1].second;
  const Record* styles = ByHandle(all, stylesHandle);
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->type, "ACDBDICTIONARYWDFLT");
  // Turned round from the dictionary's own direction, because a layer stores the handle and the
  // test wants the name: in the source F0 gives Normal and F1 gives Thick.
  std::map<std::string, std::string> names;  // place holder handle -> name
  for (std::size_t i = 0; i + 1 < styles->groups.size(); ++i)
    if (styles->groups[i].first == 3 && styles->groups[i + 1].first == 350)
      names[styles->groups[i + 1].second] = styles->groups[i].second;
  // The lookups below use operator[], which adds an empty name for an unknown handle. The size is
  // therefore checked before them, and a wrong handle later shows up as an empty name that differs
  // from the expected one.
  ASSERT_EQ(names.size(), 2u);
  for (const auto& [handle, name] : names) {
    const Record* holder = ByHandle(all, handle);
    ASSERT_NE(holder, nullptr) << name;
    EXPECT_EQ(holder->type, "ACDBPLACEHOLDER") << name;
  }
  EXPECT_EQ(names[styles->value(340)], "Normal");  // the default
  const Record* plotted = Find(all, "LAYER", 2, "PLOTTED");
  const Record* zero = Find(all, "LAYER", 2, "0");
  ASSERT_TRUE(plotted != nullptr && zero != nullptr);
  EXPECT_EQ(names[plotted->value(390)], "Thick");
  EXPECT_EQ(names[zero->value(390)], "Normal");
  const Record* material = ByHandle(all, plotted->value(347));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->type, "MATERIAL");
  EXPECT_EQ(material->value(1), "Stone");
  // Layer 0 has no 347 in the source, so the writer must not make one up for it.
  EXPECT_TRUE(zero->values(347).empty());
}

// Layout1 must lead to a VIEWPORT record present in the same text, while Model, which has no 331
// in the source, must be written without one.
void ExpectLayoutGroups(const std::string& dxf) {
  const std::vector<Record> all = RecordsOf(dxf);
  const Record* layout = Find(all, "LAYOUT", 1, "Layout1");
  const Record* model = Find(all, "LAYOUT", 1, "Model");
  ASSERT_TRUE(layout != nullptr && model != nullptr);
  const Record* viewport = ByHandle(all, layout->value(331));
  ASSERT_NE(viewport, nullptr);
  EXPECT_EQ(viewport->type, "VIEWPORT");
  EXPECT_TRUE(model->values(331).empty());
}

// Records of the drawing, open for read while in scope.
template <class T>
class Open {
public:
  // The status of the open is not kept, so callers test get() before they use the arrow operator.
  explicit Open(ZcDbObjectId id) { zcdbOpenObject(mObj, id, ZcDb::kForRead); }
  ~Open() {
    if (mObj != nullptr) mObj->close();
  }
  // A copy would hold the same pointer, and both destructors would then close the one object.
  Open(const Open&) = delete;
  Open& operator=(const Open&) = delete;
  T* operator->() const { return mObj; }
  T* get() const { return mObj; }

private:
  T* mObj = nullptr;
};

// Takes the handle as a number, so the source's handle 23 is written 0x23 in the tests.
ZcDbObjectId IdOf(ZcDbDatabase& db, std::uint64_t handle) {
  ZcDbObjectId id;
  db.getZcDbObjectId(id, false, ZcDbHandle(handle));
  return id;
}

// Every test that starts from the DXF text comes through here. A refused read is reported with the
// reader's own message, and the database is returned all the same.
std::unique_ptr<ZcDbDatabase> Read(const std::string& text) {
  auto db = std::make_unique<ZcDbDatabase>(false, true);
  EXPECT_EQ(kxp::ReadDxfText(*db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  return db;
}

TEST(TableLinksDxf, ActiveViewportKeepsItsDisplaySettings) {
  auto db = Read(Drawing().text());
  {
    // The inner block closes the record before the drawing is written below.
    Open<ZcDbViewportTableRecord> vp(IdOf(*db, 0x23));
    ASSERT_NE(vp.get(), nullptr);
    EXPECT_EQ(vp->gridFlags(), 3);
    EXPECT_EQ(vp->gridMajor(), 8);
    EXPECT_TRUE(vp->isometricSnapEnabled());
    EXPECT_EQ(vp->snapPair(), 2);
    EXPECT_EQ(vp->renderMode(), 4);
    EXPECT_FALSE(vp->isDefaultLightingOn());
    EXPECT_EQ(vp->defaultLightingType(), 0);
    EXPECT_EQ(vp->brightness(), 10.0);
    EXPECT_EQ(vp->contrast(), 20.0);
    const ZcCmColor ambient = vp->ambientLightColor();
    // The source gives this colour three ways: 63|5 is the index, 421|16711680 is 0xFF0000 and so
    // red 255 with green 0, and 431 is the book and the colour name with a dollar sign between
    // them. All three must survive side by side, since the index 5 does not follow from the red.
    EXPECT_TRUE(ambient.isByColor());
    EXPECT_EQ(ambient.red(), 255);
    EXPECT_EQ(ambient.green(), 0);
    EXPECT_EQ(ambient.colorIndex(), 5);
    EXPECT_STREQ(ambient.bookName(), L"RAL");
    EXPECT_STREQ(ambient.colorName(), L"RAL 3020");
    EXPECT_EQ(vp->visualStyle(), IdOf(*db, 0xF6));
    EXPECT_EQ(vp->sunId(), IdOf(*db, 0xF7));
  }
  const std::string direct = DxfOf(*db);
  ExpectViewportGroups(direct);
  // DXF -> native -> DXF, and native -> native.
  auto back = ThroughNative(*db);
  const std::string viaNative = DxfOf(*back);
  ExpectViewportGroups(viaNative);
  // Equal text means that the native file lost nothing the DXF shows, beyond the groups checked by
  // name above.
  EXPECT_EQ(viaNative, direct);
  // Reading a native file and writing it again must give the same bytes. The temporary drawing
  // from ThroughNative lives until the end of the full expression, so it may be dereferenced here.
  EXPECT_EQ(NativeOf(*ThroughNative(*back)), NativeOf(*back));
}

TEST(TableLinksDxf, LayerKeepsItsNamedPlotStyleAndMaterial) {
  auto db = Read(Drawing().text());
  // Reads the name through the record rather than the DXF. The name is copied into a wstring
  // before zcutDelString frees it, and a null name becomes an empty string because a wstring
  // cannot be built from a null pointer.
  auto styleOf = [](ZcDbDatabase& d, std::uint64_t layer) {
    Open<ZcDbLayerTableRecord> rec(IdOf(d, layer));
    wchar_t* name = rec.get() != nullptr ? rec->plotStyleName() : nullptr;
    const std::wstring out = name != nullptr ? name : L"";
    zcutDelString(name);
    return out;
  };
  // Layer 11 links to F1, which the plot style dictionary lists as Thick; layer 10 links to F0,
  // listed as Normal.
  EXPECT_EQ(styleOf(*db, 0x11), L"Thick");
  EXPECT_EQ(styleOf(*db, 0x10), L"Normal");
  {
    Open<ZcDbLayerTableRecord> plotted(IdOf(*db, 0x11));
    ASSERT_NE(plotted.get(), nullptr);
    EXPECT_EQ(plotted->materialId(), IdOf(*db, 0xF5));
    EXPECT_EQ(plotted->plotStyleNameId(), IdOf(*db, 0xF1));
  }
  const std::string direct = DxfOf(*db);
  ExpectLayerGroups(direct);
  auto back = ThroughNative(*db);
  EXPECT_EQ(styleOf(*back, 0x11), L"Thick");
  const std::string viaNative = DxfOf(*back);
  ExpectLayerGroups(viaNative);
  EXPECT_EQ(viaNative, direct);
  EXPECT_EQ(NativeOf(*ThroughNative(*back)), NativeOf(*back));

  // A name set later is what the layer files and links to.
  {
    // Opened by hand because Open is for reading. The record is closed before the drawing is
    // written, so that the writer meets the finished change.
    ZcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(zcdbOpenObject(rec, IdOf(*back, 0x11), ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(rec->setPlotStyleName(L"Normal"), Zcad::eOk);
    rec->close();
  }
  // Records hold copies of their strings, so the temporary DXF text may go away once this line is
  // done.
  const std::vector<Record> renamed = RecordsOf(DxfOf(*back)), before = RecordsOf(direct);
  const Record* plotted = Find(renamed, "LAYER", 2, "PLOTTED");
  const Record* zero = Find(before, "LAYER", 2, "0");
  ASSERT_TRUE(plotted != nullptr && zero != nullptr);
  // Handles from two different texts can be compared because the native round trip was just shown
  // to give the same text. PLOTTED must now carry the handle that layer 0 had for Normal.
  EXPECT_EQ(plotted->value(390), zero->value(390));
  EXPECT_EQ(styleOf(*ThroughNative(*back), 0x11), L"Normal");
}

TEST(TableLinksDxf, LayoutKeepsItsLastActiveViewport) {
  auto db = Read(Drawing().text());
  {
    Open<ZcDbLayout> layout(IdOf(*db, 0xE1));
    ASSERT_NE(layout.get(), nullptr);
    EXPECT_EQ(layout->lastActiveViewportId(), IdOf(*db, 0x50));
    // Two null ids would also compare equal, so this rules out a match of nothing with nothing.
    EXPECT_FALSE(layout->lastActiveViewportId().isNull());
  }
  const std::string direct = DxfOf(*db);
  ExpectLayoutGroups(direct);
  auto back = ThroughNative(*db);
  const std::string viaNative = DxfOf(*back);
  ExpectLayoutGroups(viaNative);
  EXPECT_EQ(viaNative, direct);
  EXPECT_EQ(NativeOf(*ThroughNative(*back)), NativeOf(*back));
}

// Links to handles the file does not hold are dropped without a refusal:
// the drawing files as it does without those groups.
TEST(TableLinksDxf, DanglingLinksAreDropped) {
  Drawing dangling;
  // These are the source's handles with 300 (hexadecimal) added, so F6 becomes 3F6. No record in
  // the text has them, though they lie below the handle seed 400.
  dangling.vportLinks = "348|3F6|361|3F7|";
  dangling.layerLinks = "390|3F1|347|3F5|";
  dangling.layoutLink = "331|350|";
  Drawing none;
  none.vportLinks.clear();
  none.layerLinks.clear();
  none.layoutLink.clear();
  auto a = Read(dangling.text());
  auto b = Read(none.text());
  const std::string text = DxfOf(*a);
  // Both drawings differ in the link groups alone, so equal text shows that the dangling links
  // left no trace and disturbed nothing else.
  EXPECT_EQ(text, DxfOf(*b));
  const std::vector<Record> all = RecordsOf(text);
  // Group 390 is not among these checks, because PLOTTED falls back to the default style instead
  // of losing its style, as the end of this test shows.
  EXPECT_TRUE(Find(all, "VPORT", 2, "*Active")->values(348).empty());
  EXPECT_TRUE(Find(all, "VPORT", 2, "*Active")->values(361).empty());
  EXPECT_TRUE(Find(all, "LAYER", 2, "PLOTTED")->values(347).empty());
  EXPECT_TRUE(Find(all, "LAYOUT", 1, "Layout1")->values(331).empty());
  // The same comparison for the native file, where a leftover link would not show in the DXF.
  EXPECT_EQ(NativeOf(*a), NativeOf(*b));
  // A layer whose place holder is missing keeps the default style.
  Open<ZcDbLayerTableRecord> plotted(IdOf(*a, 0x11));
  ASSERT_NE(plotted.get(), nullptr);
  wchar_t* name = plotted->plotStyleName();
  // Normal is the default because the dictionary's group 340 names F0.
  EXPECT_STREQ(name, L"Normal");
  zcutDelString(name);
}

// Links to erased objects are dropped too, in DXF and in the drawing file.
TEST(TableLinksDxf, LinksToErasedObjectsAreDropped) {
  auto db = Read(Drawing().text());
  // The material, the visual style, the sun and the paper space viewport, in that order. The links
  // to them are not touched here; their targets alone are erased. A failure prints the handle in
  // decimal, so 0xF5 appears as 245.
  for (std::uint64_t h : {0xF5u, 0xF6u, 0xF7u, 0x50u}) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, IdOf(*db, h), ZcDb::kForWrite), Zcad::eOk) << h;
    EXPECT_EQ(obj->erase(), Zcad::eOk) << h;
    obj->close();
  }
  const std::vector<Record> all = RecordsOf(DxfOf(*db));
  for (int code : {348, 361}) EXPECT_TRUE(Find(all, "VPORT", 2, "*Active")->values(code).empty()) << code;
  EXPECT_TRUE(Find(all, "LAYER", 2, "PLOTTED")->values(347).empty());
  EXPECT_TRUE(Find(all, "LAYOUT", 1, "Layout1")->values(331).empty());
  // The reread drawing must hold null ids, not ids of objects that were left behind.
  auto back = ThroughNative(*db);
  // Locals are destroyed in reverse order, so this record and the ones opened below are closed
  // before the drawing they belong to goes away.
  Open<ZcDbViewportTableRecord> vp(IdOf(*back, 0x23));
  ASSERT_NE(vp.get(), nullptr);
  EXPECT_TRUE(vp->visualStyle().isNull());
  EXPECT_TRUE(vp->sunId().isNull());
  EXPECT_EQ(vp->gridFlags(), 3);  // the settings stay
  Open<ZcDbLayerTableRecord> layer(IdOf(*back, 0x11));
  ASSERT_NE(layer.get(), nullptr);
  EXPECT_TRUE(layer->materialId().isNull());
  Open<ZcDbLayout> layout(IdOf(*back, 0xE1));
  ASSERT_NE(layout.get(), nullptr);
  EXPECT_TRUE(layout->lastActiveViewportId().isNull());
}

// A record that keeps the defaults files the bytes it filed before it kept
// these values (the version of before, nothing after its flags); a record
// with one setting changed files more, and reads back.
TEST(TableLinksDxf, RecordsWithDefaultsFileAsBefore) {
  ZcDbViewportTableRecord plain;
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(plain, ZcDb::kFileFiler);
  ZcDbViewportTableRecord changed;
  // 10 differs from the default of 5 that is checked further down, so the record has something
  // beyond the defaults to file.
  changed.setGridMajor(10);
  const std::vector<std::uint8_t> after = kxp::testing::filedBytes(changed, ZcDb::kFileFiler);
  ASSERT_GT(after.size(), before.size());
  ZcDbViewportTableRecord read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, after, ZcDb::kFileFiler), Zcad::eOk);
  EXPECT_EQ(read.gridMajor(), 10);
  // A setting left alone comes back as its default, 7, next to the one that was changed.
  EXPECT_EQ(read.gridFlags(), 7);
  ZcDbViewportTableRecord older;
  // Set to a value other than the default first, so that the 5 found after the read proves that
  // reading resets the field and does not merely leave it alone.
  older.setGridMajor(10);
  ASSERT_EQ(kxp::testing::readBytesInto(older, before, ZcDb::kFileFiler), Zcad::eOk);
  EXPECT_EQ(older.gridMajor(), 5);  // a record without them has a new drawing's

  // A drawing saved before keeps its bytes when saved again.
  const fs::path file = kxp::testing::sourceDir(__FILE__) / "data" / "rich-v3.kxd";
  std::ifstream in(file, std::ios::binary);
  // Stops the test if the sample cannot be opened, instead of going on with an empty byte vector.
  ASSERT_TRUE(in) << file;
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(db, bytes.data(), bytes.size()), Zcad::eOk);
  // Compared inside EXPECT_TRUE, so a failure reports a plain false and not the contents of both
  // vectors.
  EXPECT_TRUE(NativeOf(db) == bytes);
}

// Damaged viewport records (cut or changed anywhere, the new values
// included) give a status and no crash.
TEST(TableLinksDxf, DamagedViewportRecordsGiveAStatus) {
  ZcDbViewportTableRecord good;
  // Grid flags 3 differ from the default 7, which makes the record file the display settings too,
  // so the damage can fall on them.
  good.setGridFlags(3);
  good.setBrightness(10.0);
  ZcCmColor c;
  c.setRGB(1, 2, 3);
  good.setAmbientLightColor(c);
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(good);
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 400, 160u, [](const std::vector<std::uint8_t>& b) {
    // A fresh target for each call, so nothing a broken read leaves behind reaches the next one.
    ZcDbViewportTableRecord target;
    return kxp::testing::readBytesInto(target, b);
  });
  // Both outcomes must occur: with no refusals the damage would go unnoticed, and with no
  // successes the reader would be refusing everything, whatever had been changed.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

TEST(TableLinksDxf, EzdxfReadsAndAuditsTheOutput) {
  if (!kxp::testing::ezdxfAvailable()) GTEST_SKIP() << "python3-ezdxf is not installed";
  auto db = Read(Drawing().text());
  // The process id in the name keeps test processes that run at the same time from writing to each
  // other's file.
  const fs::path path = fs::temp_directory_path() / ("kx-table-links-" + std::to_string(getpid()) + ".dxf");
  ASSERT_EQ(kxp::DxfOut(*db, path.wstring().c_str()), Zcad::eOk);
  std::string output;
  // The script's exit status decides, and its output is printed on failure. As an EXPECT does not
  // end the test, the temporary file is removed in either case.
  EXPECT_EQ(kxp::testing::runProgram(
                {"/usr/bin/python3", (kxp::testing::sourceDir(__FILE__) / "ezdxf_audit.py").string(), path.string()},
                output),
            0)
      << output;
  fs::remove(path);
}

}  // namespace table_links_test
