// Paper-space viewports: the scale between paper and view, the frame they
// draw, and their filing; a viewport record of a DXF file comes back through
// the native file with every group it was written with.
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/DwgFile.h>
#include <db/DxfFile.h>
#include <db/Extents.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Polyline.h>
#include <dbent/Viewport.h>
#include <db/testing/CompactDxf.h>
#include <ge/Matrix3d.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Viewport, ScaleTiesPaperAndViewHeights) {
  ZcDbViewport vp;
  ASSERT_EQ(Zcad::eOk, vp.setHeight(100));
  ASSERT_EQ(Zcad::eOk, vp.setViewHeight(400));
  // The scale is paper height over view height: 100 / 400 = 0.25.
  EXPECT_DOUBLE_EQ(0.25, vp.customScale());
  ASSERT_EQ(Zcad::eOk, vp.setCustomScale(2));
  // Setting the scale keeps the paper height and moves the view height: 100 / 2 = 50.
  EXPECT_DOUBLE_EQ(50, vp.viewHeight());
  // NAN needs a test of its own in the setters, since a plain `value <= 0` is false for it.
  for (double bad : {0.0, -1.0, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(Zcad::eInvalidInput, vp.setCustomScale(bad));
    EXPECT_EQ(Zcad::eInvalidInput, vp.setWidth(bad));
  }
  EXPECT_DOUBLE_EQ(50, vp.viewHeight()) << "refused values change nothing";
  vp.setCenterPoint(ZcGePoint3d(10, 20, 0));
  vp.setWidth(40);
  ZcDbExtents ext;
  // The extents are the frame on paper, centred on (10, 20): x runs over 10 ± 20 and y over 20 ±
  // 50. The view height has no part in them.
  ASSERT_EQ(Zcad::eOk, vp.getGeomExtents(ext));
  EXPECT_TRUE(ext.minPoint().isEqualTo(ZcGePoint3d(-10, -30, 0)));
  EXPECT_TRUE(ext.maxPoint().isEqualTo(ZcGePoint3d(30, 70, 0)));
  ASSERT_EQ(Zcad::eOk, vp.transformBy(ZcGeMatrix3d::scaling(2, ZcGePoint3d::kOrigin)));
  EXPECT_DOUBLE_EQ(80, vp.width());
  EXPECT_DOUBLE_EQ(50, vp.viewHeight()) << "the view stays, the frame grows";
}

TEST(Viewport, FilingRoundTripsAndRefusesCorruptedData) {
  ZcDbDatabase db;
  ZcDbViewport src;
  src.setDatabaseDefaults(&db);
  src.setCenterPoint(ZcGePoint3d(150, 100, 0));
  src.setWidth(200);
  src.setHeight(100);
  src.setViewCenter(ZcGePoint2d(500, 600));
  src.setViewHeight(250);
  src.setTwistAngle(0.5);
  src.setNumber(3);
  src.setOff();
  src.setLocked(true);
  src.setViewDirection(ZcGeVector3d(1, -1, 1));
  src.setViewTarget(ZcGePoint3d(1, 2, 3));
  src.setSnapAngle(0.25);
  // A UCS turned a quarter circle about Z, so swapped, dropped or default axes would be noticed.
  src.setUcs(ZcGePoint3d(7, 8, 9), ZcGeVector3d(0, 1, 0), ZcGeVector3d(-1, 0, 0));
  // Compares with the values set above. A tolerance of 0 demands exact equality of the scalars and
  // distances, as the DWG round trip must give; the vectors, the target and the UCS go through
  // isEqualTo and its own tolerance instead.
  auto same = [&](const ZcDbViewport& v, double tol) {
    ZcGePoint3d o;
    ZcGeVector3d x, y;
    v.getUcs(o, x, y);
    return v.centerPoint().distanceTo(src.centerPoint()) <= tol && std::fabs(v.width() - 200) <= tol &&
           std::fabs(v.height() - 100) <= tol && v.viewCenter().distanceTo(ZcGePoint2d(500, 600)) <= tol &&
           std::fabs(v.viewHeight() - 250) <= tol && std::fabs(v.twistAngle() - 0.5) <= tol && v.number() == 3 &&
           !v.isOn() && v.isLocked() && v.viewDirection().isEqualTo(ZcGeVector3d(1, -1, 1)) &&
           v.viewTarget().isEqualTo(ZcGePoint3d(1, 2, 3)) && std::fabs(v.snapAngle() - 0.25) <= tol &&
           o.isEqualTo(ZcGePoint3d(7, 8, 9)) && x.isEqualTo(ZcGeVector3d(0, 1, 0)) &&
           y.isEqualTo(ZcGeVector3d(-1, 0, 0));
  };
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dwgOutFields(&out), Zcad::eOk);
  {
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
    ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
    EXPECT_TRUE(same(dst, 0));
  }
  kxp::ResbufDxfFiler dxf(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src.dxfOutFields(&dxf), Zcad::eOk);
  {
    ZcDbViewport dst;
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    // The items go straight from one filer to the other, without becoming DXF text; the text path
    // is covered by the ViewportDxf tests.
    in.setItems(dxf.items());
    ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk);
    EXPECT_TRUE(same(dst, 1e-12));
  }
  // Cut and mutated DWG data: a clear failure or values that make sense.
  const std::vector<std::uint8_t> bytes = out.buffer();
  // Each proper prefix must fail, so the reader has to notice the end of the data even when only
  // the last byte is missing.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(dst.dwgInFields(&in), Zcad::eOk);
  }
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    // The mask lies between 1 and 255, never 0, so the chosen byte always changes.
    bad[rng() % bad.size()] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    ZcDbViewport dst;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    // Some mutations leave a readable record, so success is allowed, but then both heights must be
    // positive. The scale divides one by the other, and a zero view height would make it infinite.
    if (dst.dwgInFields(&in) == Zcad::eOk) {
      EXPECT_GT(dst.height(), 0.0);
      EXPECT_GT(dst.viewHeight(), 0.0);
      EXPECT_TRUE(std::isfinite(dst.customScale()));
    }
  }
}

}  // namespace

// --- the whole record through DXF, the native file and DXF again ---

namespace vpdxf {

std::string ToDxf(std::string_view compact) { return kxp::testing::CompactDxf(compact); }

using Group = std::pair<int, std::string>;

// The groups of a DXF text.
std::vector<Group> GroupsOf(const std::string& text) {
  std::vector<Group> out;
  std::istringstream in(text);
  std::string code, value;
  // A group is two lines, code and value, so a code without a value line at the end is dropped.
  // stoi skips the blanks that pad a code but throws on one that is not a number.
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    out.emplace_back(std::stoi(code), value);
  }
  return out;
}

// The records of a DXF text: each from its 0 group to the next.
std::vector<std::vector<Group>> RecordsOf(const std::string& text) {
  std::vector<std::vector<Group>> out;
  for (const Group& g : GroupsOf(text)) {
    // Each record therefore starts with its 0 group, and the helpers below read `r[0].second` as
    // the record type without a check. Groups ahead of the first 0 group belong to no record and
    // are dropped.
    if (g.first == 0) out.emplace_back();
    if (!out.empty()) out.back().push_back(g);
  }
  return out;
}

// Strips leading blanks only, as in padded values; a value of nothing but blanks becomes empty.
std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// A paper-space drawing: layers 0, HIDDEN_A and HIDDEN_B, a viewport with
// the groups given and a polyline (handle 31) that may clip it.
std::string Drawing(const std::vector<Group>& viewport, const char* version = "AC1027") {
  // The handle seed, hexadecimal 400, lies above the handles used in these drawings, so handles
  // given out from the seed do not collide with them.
  std::string t = std::string("0|SECTION|2|HEADER|9|$ACADVER|1|") + version + "|9|$HANDSEED|5|400|0|ENDSEC|";
  t += "0|SECTION|2|TABLES|0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|3|";
  int handle = 0x10;
  // The layers get the handles 10, 11 and 12 in this order. The 331 and 341 links of the cases
  // count on it, so a new layer belongs at the end of the list.
  for (const char* name : {"0", "HIDDEN_A", "HIDDEN_B"}) {
    char h[8];
    std::snprintf(h, sizeof h, "%X", handle++);
    t += std::string("0|LAYER|5|") + h + "|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|" + name +
         "|70|0|62|7|";
  }
  t += "0|ENDTAB|0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|2|"
       "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
       "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
       "0|ENDTAB|0|ENDSEC|0|SECTION|2|ENTITIES|0|VIEWPORT|5|30|330|1E|100|AcDbEntity|67|1|8|0|100|AcDbViewport|";
  // The caller's groups are the last ones of the VIEWPORT record, so they may end with extended
  // data. A value must not contain '|', which separates the fields of the compact text.
  for (const auto& [code, value] : viewport) t += std::to_string(code) + "|" + value + "|";
  // The polyline follows the viewport, so a 340 link to handle 31 points forward: the reader meets
  // the handle before the object it names.
  t += "0|LWPOLYLINE|5|31|330|1E|100|AcDbEntity|67|1|8|0|100|AcDbPolyline|90|3|70|1|"
       "10|30.0|20|60.0|10|170.0|20|60.0|10|100.0|20|150.0|0|ENDSEC|0|EOF";
  return ToDxf(t);
}

// Every group of the record, each with a value other than a new viewport's.
// Handles: 331 -> the layers HIDDEN_A (11) and HIDDEN_B (12), 340 -> the
// polyline (31).
const std::vector<Group> kEveryGroup = {
    {10, "100.0"},  {20, "90.0"},   {30, "0.0"},     {40, "150.0"},   {41, "100.0"},  {68, "1"},
    {69, "2"},      {12, "5.5"},    {22, "6.25"},    {13, "1.5"},     {23, "2.5"},    {14, "0.5"},
    {24, "0.25"},   {15, "2.0"},    {25, "4.0"},     {16, "1.0"},     {26, "-1.0"},   {36, "1.0"},
    {17, "1.0"},    {27, "2.0"},    {37, "3.0"},     {42, "35.0"},    {43, "1.25"},   {44, "-2.5"},
    {45, "30.0"},   {50, "15.0"},   {51, "30.0"},    {72, "250"},     {331, "11"},    {331, "12"},
    {90, "82689"},  {340, "31"},    {1, "mono.ctb"}, {281, "3"},      {71, "1"},      {74, "1"},
    {110, "7.0"},   {120, "8.0"},   {130, "9.0"},    {111, "0.0"},    {121, "1.0"},   {131, "0.0"},
    {112, "-1.0"},  {122, "0.0"},   {132, "0.0"},    {79, "2"},       {146, "4.5"},   {170, "2"},
    {61, "7"},      {292, "1"},     {282, "2"},      {141, "0.3"},    {142, "-0.2"},  {63, "5"},
    {421, "16711935"}};

// The groups of the AcDbViewport part of the viewport numbered 2; handles
// are replaced by what they name ("LAYER HIDDEN_A", "LWPOLYLINE").
std::vector<Group> ViewportGroupsOf(const std::string& text) {
  // Works in two passes. The first names each record by its handle, the second picks the viewport
  // and replaces its links by those names, so a result can be compared even if the writer gives
  // out other handles.
  const auto records = RecordsOf(text);
  std::map<std::string, std::string> named;
  for (const auto& r : records) {
    std::string handle, name;
    for (const Group& g : r) {
      // Only the first group 5 and the first group 2 count, so a later group with the same code
      // cannot rename the record.
      if (g.first == 5 && handle.empty()) handle = Trimmed(g.second);
      if (g.first == 2 && name.empty()) name = g.second;
    }
    named[handle] = r[0].second + (r[0].second == "LAYER" ? " " + name : "");
  }
  for (const auto& r : records) {
    if (r[0].second != "VIEWPORT") continue;
    std::vector<Group> out;
    bool inPart = false;
    for (const Group& g : r) {
      // Each subclass marker switches the part on or off, so groups of AcDbEntity are left out.
      // The extended data, from group 1001 on, ends the search in this record.
      if (g.first == 100) inPart = g.second == "AcDbViewport";
      else if (g.first == 1001) break;
      else if (inPart)
        out.emplace_back(g.first, g.first == 331 || g.first == 340 ? named[Trimmed(g.second)] : g.second);
    }
    // The number, group 69, is known only after the part is collected. Any other viewport in the
    // file is passed over.
    if (std::find(out.begin(), out.end(), Group{69, "2"}) != out.end()) return out;
  }
  // With no such viewport the result is empty, which ExpectSameGroups reports as missing groups.
  return {};
}

// Equal groups code by code in their order; numbers compare as numbers,
// exactly.
void ExpectSameGroups(const std::vector<Group>& expected, const std::vector<Group>& actual) {
  // Sorting by code makes the order of different codes irrelevant, while repeated codes such as
  // the two 331 links must keep their order.
  std::map<int, std::vector<std::string>> want, got;
  for (const auto& [code, value] : expected) want[code].push_back(value);
  for (const auto& [code, value] : actual) got[code].push_back(value);
  for (const auto& [code, values] : want) {
    SCOPED_TRACE("group " + std::to_string(code));
    // The indexing adds an empty entry for a code that is absent, but then the sizes differ and
    // the function returns here, before the loop over added groups sees it. The return leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(got[code].size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string& a = values[i];
      const std::string& b = got[code][i];
      char* endA = nullptr;
      char* endB = nullptr;
      const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
      // Numbers are compared only if both strings parse to their end, so "100.0" equals "100"
      // while "mono.ctb" is compared as text. Empty strings are excluded because strtod stops at
      // their end too and would make them equal to 0.
      if (*endA == 0 && *endB == 0 && !a.empty() && !b.empty()) EXPECT_EQ(x, y) << a << " / " << b;
      else EXPECT_EQ(Trimmed(a), Trimmed(b));
    }
  }
  // Catches the other direction: a group the writer added though the record never had it.
  for (const auto& [code, values] : got) EXPECT_TRUE(want.count(code) != 0) << "group " << code << " added";
}

// Gives the expected groups the same names that ViewportGroupsOf puts in place of handles. Group
// 341 is translated on neither side, so those links are compared as handles.
std::vector<Group> Resolved(std::vector<Group> groups) {
  for (auto& [code, value] : groups) {
    if (code == 331) value = value == "11" ? "LAYER HIDDEN_A" : "LAYER HIDDEN_B";
    if (code == 340) value = "LWPOLYLINE";
  }
  return groups;
}

}  // namespace vpdxf

// The groups go from DXF text into a database, through the native bytes into a second database,
// and out as DXF text again. A group lost at any of these steps shows in the final comparison.
TEST(ViewportDxf, EveryGroupComesBackAsWrittenThroughTheNativeFile) {
  ZcDbDatabase first(false, true);
  ASSERT_EQ(kxp::ReadDxfText(first, vpdxf::Drawing(vpdxf::kEveryGroup)), Zcad::eOk)
      << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(first, bytes), Zcad::eOk);
  ZcDbDatabase native(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(native, bytes.data(), bytes.size()), Zcad::eOk);
  std::string text;
  ASSERT_EQ(kxp::WriteDxfText(native, text), Zcad::eOk);
  vpdxf::ExpectSameGroups(vpdxf::Resolved(vpdxf::kEveryGroup), vpdxf::ViewportGroupsOf(text));

  // What the class makes of the groups, after the second reading.
  ZcDbDatabase again(false, true);
  // Reads the text that was just written, so the getters below see values that have been through
  // both formats.
  ASSERT_EQ(kxp::ReadDxfText(again, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(again.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ps = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kPaperSpace, ps, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  ZcDbViewport* vp = nullptr;
  for (const ZcDbObjectId& id : ps->entityIds()) {
    ZcDbViewport* v = nullptr;
    // Paper space also holds the polyline, which is not a viewport; whatever does not open as one
    // is skipped.
    if (zcdbOpenObject(v, id, ZcDb::kForRead) != Zcad::eOk) continue;
    // The match stays open for the checks below and is closed at the end of the test. The others
    // are closed at once.
    if (v->number() == 2) {
      vp = v;
      break;
    }
    v->close();
  }
  ps->close();
  ASSERT_NE(vp, nullptr);
  EXPECT_TRUE(vp->isLocked());
  EXPECT_TRUE(vp->viewDirection().isEqualTo(ZcGeVector3d(1, -1, 1)));
  EXPECT_TRUE(vp->viewTarget().isEqualTo(ZcGePoint3d(1, 2, 3)));
  // Group 50 is in degrees, the class works in radians: 15 degrees is about 0.2618.
  EXPECT_NEAR(vp->snapAngle(), 15.0 * 3.14159265358979323846 / 180.0, 1e-15);
  ZcDbObjectIdArray frozen;
  ASSERT_EQ(vp->getFrozenLayerList(frozen), Zcad::eOk);
  std::vector<std::wstring> names;
  for (const ZcDbObjectId& id : frozen) {
    ZcDbLayerTableRecord* layer = nullptr;
    ASSERT_EQ(zcdbOpenObject(layer, id, ZcDb::kForRead), Zcad::eOk);
    const wchar_t* name = nullptr;
    layer->getName(name);
    names.emplace_back(name);
    layer->close();
  }
  // Frozen layers keep the order of their 331 groups, so the names are compared as a list and not
  // as a set.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"HIDDEN_A", L"HIDDEN_B"}));
  ZcDbEntity* clip = nullptr;
  // Opened as a plain entity and then cast, so the check proves that the link leads to the
  // polyline itself and not just to some object.
  ASSERT_EQ(zcdbOpenObject(clip, vp->nonRectClipEntityId(), ZcDb::kForRead), Zcad::eOk);
  EXPECT_NE(ZcDbPolyline::cast(clip), nullptr);
  clip->close();
  vp->close();
}

TEST(ViewportDxf, OtherFramingsOfTheRecordComeBackAsWritten) {
  struct Case {
    const char* what;
    const char* version;
    std::vector<vpdxf::Group> groups;
    std::vector<vpdxf::Group> expected;  // the AcDbViewport part written back
  };
  // The same record with its frozen layers given by 341 instead of 331. The expected groups keep
  // 341, so the writer has to remember which code each record used.
  std::vector<vpdxf::Group> hardFrozen = vpdxf::kEveryGroup;
  for (auto& g : hardFrozen)
    if (g.first == 331) g.first = 341;
  // A record of release 12 (no subclass markers): its entity groups stay the
  // entity's, the viewport takes its own.
  const std::vector<vpdxf::Group> r12 = {{10, "10.0"}, {20, "20.0"}, {30, "0.0"}, {40, "8.0"},
                                        {41, "6.0"},  {68, "1"},    {69, "2"}};
  // A record of an older writer: none of the groups after the clip entity
  // (no UCS, render or shade-plot mode); they are not added.
  const std::vector<vpdxf::Group> older(vpdxf::kEveryGroup.begin(), vpdxf::kEveryGroup.begin() + 32);
  // `older` is cut by position, at 32 entries. This stops the test if a change to kEveryGroup
  // moves the clip entity away from the end of that range.
  ASSERT_EQ(older.back(), (vpdxf::Group{340, "31"}));
  // An empty `expected` selects the looser check at the end of the loop, which looks for the given
  // groups without demanding that no others appear.
  const Case cases[] = {
      {"frozen layers as hard pointers", "AC1027", hardFrozen, vpdxf::Resolved(hardFrozen)},
      {"a record without the later groups", "AC1027", older, vpdxf::Resolved(older)},
      {"a release 12 record", "AC1009", r12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcDbDatabase first(false, true);
    ASSERT_EQ(kxp::ReadDxfText(first, vpdxf::Drawing(c.groups, c.version)), Zcad::eOk)
        << kxp::WideToUtf8(kxp::LastDxfInMessage());
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(kxp::WriteDrawingBytes(first, bytes), Zcad::eOk);
    ZcDbDatabase native(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(native, bytes.data(), bytes.size()), Zcad::eOk);
    std::string text;
    ASSERT_EQ(kxp::WriteDxfText(native, text), Zcad::eOk);
    const std::vector<vpdxf::Group> back = vpdxf::ViewportGroupsOf(text);
    // Exact framings are done at this point; only the release 12 case goes on.
    if (!c.expected.empty()) {
      vpdxf::ExpectSameGroups(c.expected, back);
      continue;
    }
    // Release 12: the given values come back, and no entity group (layer,
    // handle, paper flag) was taken into the viewport's part.
    for (const vpdxf::Group& g : c.groups)
      EXPECT_NE(std::find_if(back.begin(), back.end(),
                             [&](const vpdxf::Group& b) {
                               // Compared as numbers, so a different count of decimals in the
                               // written text does not matter.
                               return b.first == g.first && std::strtod(b.second.c_str(), nullptr) ==
                                                                std::strtod(g.second.c_str(), nullptr);
                             }),
                back.end())
          << g.first;
    for (const vpdxf::Group& b : back) EXPECT_TRUE(b.first != 8 && b.first != 5 && b.first != 67) << b.first;
  }
}

namespace vpdxf {

// The extended data of a record, in order.
std::vector<Group> ExtendedDataOf(const std::string& text) {
  for (const auto& r : RecordsOf(text)) {
    if (r[0].second != "VIEWPORT" || std::find(r.begin(), r.end(), Group{69, "2"}) == r.end()) continue;
    // Takes everything from the first 1001 group to the end of the record. Without extended data
    // the iterator is the end and the result is empty.
    const auto at = std::find_if(r.begin(), r.end(), [](const Group& g) { return g.first == 1001; });
    return std::vector<Group>(at, r.end());
  }
  return {};
}

}  // namespace vpdxf

TEST(ViewportDxf, ViewGroupsTheRecordLeftOutAreNotAdded) {
  // The view of a release 12 viewport lives in its "ACAD" extended data,
  // which comes back as read; the view groups come back only when given.
  const std::vector<vpdxf::Group> mview = {{1001, "ACAD"}, {1000, "MVIEW"}, {1002, "{"},   {1070, "16"},
                                           {1040, "30.0"}, {1040, "20.0"},  {1040, "5.0"}, {1040, "6.0"},
                                           {1002, "}"}};
  const std::vector<vpdxf::Group> base = {{10, "10.0"}, {20, "20.0"}, {30, "0.0"}, {40, "8.0"},
                                          {41, "6.0"},  {68, "1"},    {69, "2"}};
  struct Case {
    const char* what;
    const char* version;
    std::vector<vpdxf::Group> view;  // the view groups the record gives
  };
  // The cases leave out different view groups, such as only the height 45 in the fourth, so the
  // writer must track them one by one and not as a single "view given" state.
  const Case cases[] = {
      {"release 12, no view groups", "AC1009", {}},
      {"release 12, view centre only", "AC1009", {{12, "5.0"}, {22, "6.0"}}},
      {"release 12, height and twist", "AC1009", {{45, "20.0"}, {51, "30.0"}}},
      {"AC1027 without a view height", "AC1027", {{12, "5.0"}, {22, "6.0"}, {51, "30.0"}}},
      {"AC1027 with all three", "AC1027", {{12, "5.0"}, {22, "6.0"}, {45, "20.0"}, {51, "30.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // `record` is what the drawing gets, `part` what the AcDbViewport part must give back. They
    // differ by the extended data, which ExtendedDataOf checks separately.
    std::vector<vpdxf::Group> record = base, part = base;
    record.insert(record.end(), c.view.begin(), c.view.end());
    part.insert(part.end(), c.view.begin(), c.view.end());
    // The extended data must come last, because ViewportGroupsOf stops at its 1001 group.
    record.insert(record.end(), mview.begin(), mview.end());
    ZcDbDatabase first(false, true);
    ASSERT_EQ(kxp::ReadDxfText(first, vpdxf::Drawing(record, c.version)), Zcad::eOk)
        << kxp::WideToUtf8(kxp::LastDxfInMessage());
    // Written without the native file in between. If this text is right and the later one wrong,
    // the loss lies in the native filing.
    std::string direct;
    ASSERT_EQ(kxp::WriteDxfText(first, direct), Zcad::eOk);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(kxp::WriteDrawingBytes(first, bytes), Zcad::eOk);
    ZcDbDatabase native(false, true);
    ASSERT_EQ(kxp::ReadDrawingBytes(native, bytes.data(), bytes.size()), Zcad::eOk);
    std::string text;
    ASSERT_EQ(kxp::WriteDxfText(native, text), Zcad::eOk);
    for (const std::string& out : {direct, text}) {
      // ExpectSameGroups also refuses added codes, so a default written for a view group that the
      // record left out fails here.
      vpdxf::ExpectSameGroups(part, vpdxf::ViewportGroupsOf(out));
      // The four 1040 values share one code, so their order 30, 20, 5, 6 is checked as well.
      vpdxf::ExpectSameGroups(mview, vpdxf::ExtendedDataOf(out));
    }

    // A view set on the viewport is written, whatever the record gave.
    ZcDbBlockTableRecord* ps = nullptr;
    {
      ZcDbBlockTable* bt = nullptr;
      ASSERT_EQ(native.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
      ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kPaperSpace, ps, ZcDb::kForRead), Zcad::eOk);
      bt->close();
    }
    // Proves that the loop reached the viewport; otherwise the checks after it would run on a view
    // that was never changed.
    bool set = false;
    for (const ZcDbObjectId& id : ps->entityIds()) {
      ZcDbViewport* v = nullptr;
      if (zcdbOpenObject(v, id, ZcDb::kForWrite) != Zcad::eOk) continue;
      if (v->number() == 2) {
        EXPECT_EQ(v->setViewCenter(ZcGePoint2d(7.0, 8.0)), Zcad::eOk);
        EXPECT_EQ(v->setViewHeight(12.0), Zcad::eOk);
        EXPECT_EQ(v->setTwistAngle(0.5), Zcad::eOk);
        set = true;
      }
      // Closed on every pass, changed or not, because the database is written right after the
      // loop.
      v->close();
    }
    ps->close();
    ASSERT_TRUE(set);
    ASSERT_EQ(kxp::WriteDxfText(native, text), Zcad::eOk);
    const std::vector<vpdxf::Group> back = vpdxf::ViewportGroupsOf(text);
    // -1 stands for a group that is absent; none of the values expected below is negative, so the
    // two cannot be confused.
    auto valueOf = [&](int code) {
      for (const vpdxf::Group& g : back)
        if (g.first == code) return std::strtod(g.second.c_str(), nullptr);
      return -1.0;
    };
    EXPECT_EQ(valueOf(12), 7.0);
    EXPECT_EQ(valueOf(22), 8.0);
    EXPECT_EQ(valueOf(45), 12.0);
    // The twist is set in radians and written in degrees: 0.5 becomes about 28.648.
    EXPECT_NEAR(valueOf(51), 0.5 * 180.0 / 3.14159265358979323846, 1e-12);
  }
}

TEST(ViewportDxf, LinksToNoObjectOfTheFileAreLeftOutWithAWarning) {
  // The file holds layers 10 to 12 and the polyline 31; handle 7A names
  // nothing. Each case gives one link; the warning names its group and handle.
  const std::vector<vpdxf::Group> base = {{10, "100.0"}, {20, "90.0"}, {30, "0.0"}, {40, "150.0"},
                                          {41, "100.0"}, {68, "1"},    {69, "2"}};
  struct Case {
    vpdxf::Group link;
    bool dangling;
  };
  // The false rows guard against warning too often: links to a layer or to the polyline, and the
  // handle 0, which is a null link and neither warned about nor written back.
  const Case cases[] = {
      {{331, "7A"}, true}, {{341, "7A"}, true}, {{340, "7A"}, true}, {{345, "7A"}, true},
      {{346, "7A"}, true}, {{332, "7A"}, true},  // a group the viewport keeps as it is
      {{331, "11"}, false}, {{340, "31"}, false}, {{332, "31"}, false}, {{340, "0"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.link.first) + " " + c.link.second);
    std::vector<vpdxf::Group> record = base;
    record.push_back(c.link);
    ZcDbDatabase db(false, true);
    ASSERT_EQ(kxp::ReadDxfText(db, vpdxf::Drawing(record)), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
    const std::wstring expected =
        L"group " + std::to_wstring(c.link.first) + L": handle 7A names no object of the file; left out";
    // Counted rather than merely found, so a link reported twice fails too. The warning must also
    // name the VIEWPORT record.
    int found = 0;
    for (const std::wstring& w : kxp::LastDxfInSummary().warnings)
      if (w.find(expected) != std::wstring::npos && w.find(L"VIEWPORT") != std::wstring::npos) ++found;
    EXPECT_EQ(found, c.dangling ? 1 : 0);
    // A link that names an object comes back naming it.
    std::string text;
    ASSERT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
    const std::vector<vpdxf::Group> back = vpdxf::ViewportGroupsOf(text);
    const bool written = std::any_of(back.begin(), back.end(), [&](const vpdxf::Group& g) {
      return g.first == c.link.first && g.second != "0";
    });
    // Only links to an object of the file may appear in the output. Dangling ones must be gone,
    // not written with their old handle.
    EXPECT_EQ(written, !c.dangling && c.link.second != "0");
  }
}

TEST(ViewportDxf, VisualStyleLinkComesBackThroughTheNativeFile) {
  // A visual style (an object of a class this platform keeps as it was
  // read) in its dictionary, linked from the viewport by group 348.
  const std::vector<vpdxf::Group> record = {{10, "100.0"}, {20, "90.0"}, {30, "0.0"}, {40, "150.0"},
                                            {41, "100.0"}, {68, "1"},    {69, "2"},   {348, "40"}};
  std::string text = vpdxf::Drawing(record);
  const std::string tail = vpdxf::ToDxf("0|ENDSEC|0|EOF");
  // The closing groups are cut off by length to make room for the OBJECTS section. This makes sure
  // that exactly those groups are at the end, in case Drawing changes.
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
  text.resize(text.size() - tail.size());
  // Dictionary C leads to dictionary 41, which holds the visual style 40 that the viewport names.
  // The style comes after the viewport, so this link too is resolved forward.
  text += vpdxf::ToDxf(
      "0|ENDSEC|0|SECTION|2|OBJECTS|"
      "0|DICTIONARY|5|C|330|0|100|AcDbDictionary|281|1|3|ACAD_VISUALSTYLE|350|41|"
      "0|DICTIONARY|5|41|330|C|100|AcDbDictionary|281|1|3|Conceptual|350|40|"
      "0|VISUALSTYLE|5|40|330|41|100|AcDbVisualStyle|2|Conceptual|70|9|0|ENDSEC|0|EOF");
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, text), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  ZcDbDatabase native(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(native, bytes.data(), bytes.size()), Zcad::eOk);
  // Checks the database read from DXF and the one read from the native file, which shows on which
  // side a lost link went missing.
  for (ZcDbDatabase* d : {&db, &native}) {
    std::string out;
    ASSERT_EQ(kxp::WriteDxfText(*d, out), Zcad::eOk);
    // The link names the record of the visual style written back.
    std::string link;
    // ViewportGroupsOf leaves 348 as a handle. It is looked up among the written records instead
    // of being compared with 40, so new handles in the output are fine as long as both ends agree.
    for (const vpdxf::Group& g : vpdxf::ViewportGroupsOf(out))
      if (g.first == 348) link = vpdxf::Trimmed(g.second);
    ASSERT_FALSE(link.empty());
    bool named = false;
    for (const auto& r : vpdxf::RecordsOf(out)) {
      if (r[0].second != "VISUALSTYLE") continue;
      for (const vpdxf::Group& g : r)
        if (g.first == 5 && vpdxf::Trimmed(g.second) == link) named = true;
    }
    EXPECT_TRUE(named) << link;
  }
}

TEST(ViewportDxf, DamagedRecordsReadCleanlyOrAreReported) {
  // Each group of the viewport in turn gets a bad value, an empty one, an
  // out-of-range number, or is taken out. The record reads as a viewport,
  // or is kept as a proxy with a warning, or the read fails with a message;
  // what was read saves, reads again and writes a DXF that reads again.
  const std::vector<vpdxf::Group>& good = vpdxf::kEveryGroup;
  // Count the two outcomes of a successful read: kept as a proxy, or read as a viewport.
  int kept = 0, read = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Six kinds of damage for each of the 55 groups make 330 drawings. The null pointer stands for
    // taking the group out, which is not the same as the empty value.
    for (const char* bad : std::initializer_list<const char*>{"x", "", "1e999", "-99999999999", "nan", nullptr}) {
      SCOPED_TRACE(std::to_string(good[i].first) + " " + (bad ? bad : "(taken out)"));
      std::vector<vpdxf::Group> groups = good;
      if (bad == nullptr) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
      else groups[i].second = bad;
      ZcDbDatabase db(false, true);
      if (kxp::ReadDxfText(db, vpdxf::Drawing(groups)) != Zcad::eOk) {
        EXPECT_NE(std::wstring(kxp::LastDxfInMessage()), L"");
        continue;
      }
      // The summary describes the last DXF read, so it is looked at before the written text is
      // read again at the end of the pass.
      const kxp::DxfInSummary& summary = kxp::LastDxfInSummary();
      if (summary.kept.count(L"VIEWPORT") != 0) {
        ++kept;
        EXPECT_FALSE(summary.warnings.empty());
      } else {
        ++read;
      }
      std::vector<std::uint8_t> bytes;
      // From here on failure is not accepted: once the damaged text was read, saving, reading back
      // and writing have to work, whether the viewport was read or kept as a proxy.
      ASSERT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
      ZcDbDatabase native(false, true);
      ASSERT_EQ(kxp::ReadDrawingBytes(native, bytes.data(), bytes.size()), Zcad::eOk);
      std::string text;
      ASSERT_EQ(kxp::WriteDxfText(native, text), Zcad::eOk);
      ZcDbDatabase again(false, true);
      // Only the status counts here. Which values the damaged record ended up with is not
      // compared.
      EXPECT_EQ(kxp::ReadDxfText(again, text), Zcad::eOk);
    }
  }
  // Without these counts the test would pass even if every read were refused, since a refusal
  // skips the rest of its pass.
  EXPECT_GT(kept, 0);
  EXPECT_GT(read, 0);
}
