// Entities placed in their own coordinate system (a tilted extrusion) keep
// the coordinates a DXF file gave them: reading and writing the file again,
// directly or through the native file, gives the same digits, and the second
// trip gives the same groups as the first. The expected values are those of
// the small file the test writes.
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
#include <dbent/Circle.h>
#include <mfc/Utf16.h>

namespace dxf_ocs_trip {
namespace {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

std::string File(std::string_view entities) {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|2|"
      "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
      "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|0|ENDTAB|"
      "0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

Groups GroupsOf(const std::string& text) { return kxp::testing::DxfGroupsTrimmed(text); }

// The groups of the first record of a type in the ENTITIES section, without
// its handle and owner (which a writer may renumber).
Groups EntityGroups(const std::string& text, std::string_view type) {
  Groups out;
  bool inEntities = false, in = false;
  for (const auto& g : GroupsOf(text)) {
    if (g.first == 2 && g.second == "ENTITIES") inEntities = true;
    if (!inEntities) continue;
    if (g.first == 0) {
      if (in) break;
      in = g.second == type;
      continue;
    }
    if (in && g.first != 5 && g.first != 330) out.push_back(g);
  }
  return out;
}

double ValueOf(const Groups& groups, int code) {
  for (const auto& [c, v] : groups)
    if (c == code) return std::stod(v);
  ADD_FAILURE() << "no group " << code;
  return 0.0;
}

std::string Dxf(ZcDbDatabase& db) {
  std::string text;
  EXPECT_EQ(kxp::WriteDxfText(db, text), Zcad::eOk);
  return text;
}

std::string DxfOfDxf(const std::string& in) {
  ZcDbDatabase db(false, true);
  EXPECT_EQ(kxp::ReadDxfText(db, in), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  return Dxf(db);
}

std::string DxfThroughNative(const std::string& in) {
  ZcDbDatabase db(false, true);
  EXPECT_EQ(kxp::ReadDxfText(db, in), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<std::uint8_t> native;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, native), Zcad::eOk);
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  return Dxf(back);
}

// A tilted extrusion (not a unit vector as written, as other writers give
// it) and coordinates whose digits the turn to world and back would move.
constexpr const char* kNormal = "210|0.2672612419124244|220|-0.5345224838248488|230|0.8017837257372732|";

struct Case {
  const char* type;
  std::string record;
  std::vector<int> codes;  // the groups that must come back as written
};

std::vector<Case> Cases() {
  return {
      {"CIRCLE",
       std::string("0|CIRCLE|5|30|330|1F|100|AcDbEntity|8|0|100|AcDbCircle|10|16.350002530979033|"
                   "20|-7.123456789012345|30|3.3333333333333335|40|2.75|") +
           kNormal,
       {10, 20, 30, 40}},
      {"ARC",
       std::string("0|ARC|5|31|330|1F|100|AcDbEntity|8|0|100|AcDbCircle|10|-123.45678901234567|"
                   "20|98.76543210987654|30|0.1|40|5.5|") +
           kNormal + "100|AcDbArc|50|12.5|51|271.25|",
       {10, 20, 30, 40}},
      {"TEXT",
       std::string("0|TEXT|5|32|330|1F|100|AcDbEntity|8|0|100|AcDbText|10|16.350002530979033|"
                   "20|-7.123456789012345|30|3.3333333333333335|40|2.5|1|abc|72|1|"
                   "11|-123.45678901234567|21|98.76543210987654|31|3.3333333333333335|") +
           kNormal + "100|AcDbText|",
       {10, 20, 30, 11, 21, 31}},
      {"SOLID",
       std::string("0|SOLID|5|33|330|1F|100|AcDbEntity|8|0|100|AcDbTrace|10|16.350002530979033|"
                   "20|-7.123456789012345|30|3.3333333333333335|11|1.1|21|2.2|31|3.3333333333333335|"
                   "12|5.123456789|22|1.1|32|3.3333333333333335|13|-123.45678901234567|23|98.76543210987654|"
                   "33|3.3333333333333335|") +
           kNormal,
       {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33}},
  };
}

TEST(DxfOcsTripTest, TiltedEntitiesKeepTheirDigitsAndTripToAFixedPoint) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.type);
    const std::string input = File(c.record);
    const Groups in = EntityGroups(input, c.type);
    const std::string once = DxfOfDxf(input);
    const Groups first = EntityGroups(once, c.type);
    for (int code : c.codes) EXPECT_EQ(ValueOf(first, code), ValueOf(in, code)) << "group " << code;
    EXPECT_EQ(EntityGroups(DxfOfDxf(once), c.type), first);
    EXPECT_EQ(EntityGroups(DxfThroughNative(input), c.type), first);
    EXPECT_EQ(EntityGroups(DxfThroughNative(once), c.type), first);
  }
}

// Moving the entity drops the kept coordinates: the written centre is the
// moved one.
TEST(DxfOcsTripTest, AChangedCircleWritesItsNewCentre) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, File(Cases()[0].record)), Zcad::eOk);
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId msId;
  bt->getAt(L"*Model_Space", msId);
  bt->close();
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(zcdbOpenObject(ms, msId, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId id = ms->entityIds()[0];
  ms->close();
  ZcDbCircle* circle = nullptr;
  ASSERT_EQ(zcdbOpenObject(circle, id, ZcDb::kForWrite), Zcad::eOk);
  const ZcGeVector3d n = circle->normal();
  // A shift along the normal moves the centre's third OCS coordinate by 2.
  ASSERT_EQ(circle->setCenter(circle->center() + n * 2.0), Zcad::eOk);
  circle->close();
  const Groups out = EntityGroups(Dxf(db), "CIRCLE");
  EXPECT_NEAR(ValueOf(out, 30), 3.3333333333333335 + 2.0, 1e-12);
  EXPECT_NEAR(ValueOf(out, 10), 16.350002530979033, 1e-12);
}

}  // namespace
}  // namespace dxf_ocs_trip
