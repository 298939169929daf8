// Values another program's DXF file gave come back with the same digits,
// and saving again (DXF or the native file) changes nothing: the directions
// of rays and construction lines, and the insertion point and normal of a
// block reference in its own coordinate system. The expected values are
// those of the small files the tests write.
#include <cmath>
#include <cstdint>
#include <cstdio>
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
#include <dbent/BlockReference.h>
#include <mfc/Utf16.h>

namespace dxf_fixed_point {
namespace {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

// A drawing of release 2013 with block OCSBLK (a line) and the entities given.
std::string File(std::string_view entities) {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|3|"
      "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
      "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
      "0|BLOCK_RECORD|5|20|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|OCSBLK|0|ENDTAB|"
      "0|ENDSEC|0|SECTION|2|BLOCKS|"
      "0|BLOCK|5|21|330|20|100|AcDbEntity|8|0|100|AcDbBlockBegin|2|OCSBLK|70|0|10|0.0|20|0.0|30|0.0|3|OCSBLK|"
      "0|LINE|5|22|330|20|100|AcDbEntity|8|0|100|AcDbLine|10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|"
      "0|ENDBLK|5|23|330|20|100|AcDbEntity|8|0|100|AcDbBlockEnd|"
      "0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

// The groups of the ENTITIES section, without handles and owners.
Groups EntityGroups(const std::string& text) {
  Groups out;
  bool in = false;
  for (const auto& g : kxp::testing::DxfGroupsTrimmed(text)) {
    if (g.first == 2 && g.second == "ENTITIES") in = true;
    else if (in && g.first == 0 && g.second == "ENDSEC") break;
    else if (in && g.first != 5 && g.first != 330) out.push_back(g);
  }
  return out;
}

// The values of one code, in the order of the section.
std::vector<std::string> Values(const Groups& groups, int code) {
  std::vector<std::string> out;
  for (const auto& [c, v] : groups)
    if (c == code) out.push_back(v);
  return out;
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

std::vector<std::uint8_t> Native(ZcDbDatabase& db) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(kxp::WriteDrawingBytes(db, bytes), Zcad::eOk);
  return bytes;
}

// The native file of the DXF text, and that file read and saved again.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> NativeTwice(const std::string& in) {
  ZcDbDatabase db(false, true);
  EXPECT_EQ(kxp::ReadDxfText(db, in), Zcad::eOk) << kxp::WideToUtf8(kxp::LastDxfInMessage());
  std::vector<std::uint8_t> first = Native(db);
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, first.data(), first.size()), Zcad::eOk);
  return {first, Native(back)};
}

std::string DxfThroughNative(const std::string& in) {
  const std::vector<std::uint8_t> native = NativeTwice(in).first;
  ZcDbDatabase back(false, true);
  EXPECT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  return Dxf(back);
}

std::string Real(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// Every way of saving again gives what the first save gave.
void ExpectFixedPoint(const std::string& input) {
  const std::string once = DxfOfDxf(input);
  EXPECT_EQ(EntityGroups(DxfOfDxf(once)), EntityGroups(once)) << "DXF saved again";
  EXPECT_EQ(EntityGroups(DxfThroughNative(input)), EntityGroups(once)) << "DXF through the native file";
  EXPECT_EQ(EntityGroups(DxfThroughNative(once)), EntityGroups(once)) << "second DXF through the native file";
  const auto [first, second] = NativeTwice(input);
  EXPECT_TRUE(first == second) << "native file saved again";
}

// Rays and construction lines in many directions, written as other programs
// write them (not of unit length): a direction normalized once reads back
// as itself, so no save moves its last digit again.
TEST(DxfFixedPointTest, RayAndXlineDirectionsStayAtEverySave) {
  std::string records;
  std::vector<ZcGeVector3d> written;
  for (int k = 0; k < 48; ++k) {
    const ZcGeVector3d d(3.0 * std::cos(0.37 * k + 0.1), 3.0 * std::sin(0.37 * k + 0.1), k % 3 == 0 ? 0.0 : 0.7 * k);
    written.push_back(d);
    for (const char* type : {"RAY", "XLINE"}) {
      records += std::string("0|") + type + "|100|AcDbEntity|8|0|100|AcDb" + (type[0] == 'R' ? "Ray" : "Xline") +
                 "|10|1.5|20|-2.25|30|3.0|11|" + Real(d.x) + "|21|" + Real(d.y) + "|31|" + Real(d.z) + "|";
    }
  }
  const std::string input = File(records);
  ExpectFixedPoint(input);
  // The direction read is the written one made of unit length.
  const Groups once = EntityGroups(DxfOfDxf(input));
  const auto xs = Values(once, 11), ys = Values(once, 21), zs = Values(once, 31);
  ASSERT_EQ(xs.size(), 2 * written.size());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const ZcGeVector3d want = written[i / 2].normal();
    EXPECT_NEAR(std::stod(xs[i]), want.x, 1e-15);
    EXPECT_NEAR(std::stod(ys[i]), want.y, 1e-15);
    EXPECT_NEAR(std::stod(zs[i]), want.z, 1e-15);
  }
}

constexpr const char* kTiltedInsert =
    "0|INSERT|100|AcDbEntity|8|0|100|AcDbBlockReference|2|OCSBLK|10|123.456789012345|20|-98.7654321098765|"
    "30|4.25|41|1.1|42|0.9|50|33.3333333333333|210|0.20628424925175867|220|-0.309426373877638|"
    "230|0.9282791216329139|";

// A block reference in its own coordinate system keeps the insertion point
// and the normal as written (the turn to world coordinates and back moved
// 4.25 to 4.2500000000000036), through DXF and the native file alike.
TEST(DxfFixedPointTest, TiltedInsertKeepsItsPointAndNormalAsWritten) {
  std::string records = kTiltedInsert;
  records += "0|INSERT|100|AcDbEntity|8|0|100|AcDbBlockReference|2|OCSBLK|10|1.0|20|2.0|30|3.0|210|0.0|220|0.0|230|-1.0|";
  const std::string input = File(records);
  const Groups in = EntityGroups(input);
  const Groups once = EntityGroups(DxfOfDxf(input));
  for (int code : {10, 20, 30, 210, 220, 230}) EXPECT_EQ(Values(once, code), Values(in, code)) << "group " << code;
  EXPECT_EQ(EntityGroups(DxfThroughNative(input)), once);
  ExpectFixedPoint(input);
}

// Moving the reference drops the point as written: the moved point is
// written.
TEST(DxfFixedPointTest, AMovedTiltedInsertWritesItsNewPoint) {
  ZcDbDatabase db(false, true);
  ASSERT_EQ(kxp::ReadDxfText(db, File(kTiltedInsert)), Zcad::eOk);
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId msId;
  bt->getAt(L"*Model_Space", msId);
  bt->close();
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(zcdbOpenObject(ms, msId, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId id = ms->entityIds()[0];
  ms->close();
  ZcDbBlockReference* ref = nullptr;
  ASSERT_EQ(zcdbOpenObject(ref, id, ZcDb::kForWrite), Zcad::eOk);
  // A shift along the normal moves the third coordinate by 2.
  ASSERT_EQ(ref->setPosition(ref->position() + ref->normal() * 2.0), Zcad::eOk);
  ref->close();
  const Groups out = EntityGroups(Dxf(db));
  EXPECT_NEAR(std::stod(Values(out, 30).at(0)), 6.25, 1e-12);
  EXPECT_NEAR(std::stod(Values(out, 10).at(0)), 123.456789012345, 1e-12);
  // Saved through the native file, the moved point stays the moved one.
  std::vector<std::uint8_t> native = Native(db);
  ZcDbDatabase back(false, true);
  ASSERT_EQ(kxp::ReadDrawingBytes(back, native.data(), native.size()), Zcad::eOk);
  EXPECT_EQ(EntityGroups(Dxf(back)), out);
}

}  // namespace
}  // namespace dxf_fixed_point
