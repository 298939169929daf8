// Values of a DXF file that must come back in the DXF written from it, and
// in the DXF written after a trip through the native file: the version and
// lock groups of attributes, the text frame of a multi-line text, the
// attribute-definition flag and the layers of a block's begin and end, and
// the smoothing flags of a fitted polygon mesh. Each expected value is read
// from the small file the test writes.
#include <cstdint>
#include <cstdio>
#include <memory>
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
#include <db/LayerTableRecord.h>
#include <db/testing/CompactDxf.h>
#include <dbent/Attribute.h>
#include <dbent/AttributeDefinition.h>
#include <dbent/BlockReference.h>
#include <dbent/MText.h>
#include <dbent/PolygonMesh.h>
#include <mfc/Utf16.h>

namespace dxf_kept_values {
namespace {

using Group = std::pair<int, std::string>;
using Groups = std::vector<Group>;

// A release-2013 file: the given layers, one block record BLK holding the
// given block section (BLOCK ... ENDBLK of BLK, owner 23), the entities.
std::string File(std::string_view layers, std::string_view block, std::string_view entities) {
  std::string t =
      "0|SECTION|2|HEADER|9|$ACADVER|1|AC1027|9|$HANDSEED|5|400|0|ENDSEC|0|SECTION|2|TABLES|"
      "0|TABLE|2|LAYER|5|2|100|AcDbSymbolTable|70|1|"
      "0|LAYER|5|10|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|0|70|0|62|7|6|Continuous|";
  t += layers;
  t += "0|ENDTAB|0|TABLE|2|BLOCK_RECORD|5|1|100|AcDbSymbolTable|70|3|"
       "0|BLOCK_RECORD|5|1F|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Model_Space|"
       "0|BLOCK_RECORD|5|1E|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|*Paper_Space|"
       "0|BLOCK_RECORD|5|23|330|1|100|AcDbSymbolTableRecord|100|AcDbBlockTableRecord|2|BLK|0|ENDTAB|"
       "0|ENDSEC|0|SECTION|2|BLOCKS|";
  t += block;
  t += "0|ENDSEC|0|SECTION|2|ENTITIES|";
  t += entities;
  t += "0|ENDSEC|0|SECTION|2|OBJECTS|0|ENDSEC|0|EOF";
  return kxp::testing::CompactDxf(t);
}

// The BLOCK ... ENDBLK records of BLK with the given flags, layers and
// entities between.
std::string Block(std::string_view flags, std::string_view entities, std::string_view beginLayer = "0",
                  std::string_view endLayer = "0") {
  std::string t = "0|BLOCK|5|20|330|23|100|AcDbEntity|8|";
  t += beginLayer;
  t += "|100|AcDbBlockBegin|2|BLK|70|";
  t += flags;
  t += "|10|0.0|20|0.0|30|0.0|3|BLK|1||";
  t += entities;
  t += "0|ENDBLK|5|22|330|23|100|AcDbEntity|8|";
  t += endLayer;
  t += "|100|AcDbBlockEnd|";
  return t;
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

// The groups of a DXF text (compact or written).
Groups GroupsOf(const std::string& text) { return kxp::testing::DxfGroupsTrimmed(text); }

// The values of one group code in the records of a type, after the marker
// of a subclass (all of the record when the subclass is empty), record by
// record.
std::vector<std::vector<std::string>> ValuesIn(const std::string& text, std::string_view type,
                                               std::string_view subclass, int code) {
  std::vector<std::vector<std::string>> out;
  bool inRecord = false, inSubclass = false;
  for (const auto& [c, v] : GroupsOf(text)) {
    if (c == 0) {
      inRecord = v == type;
      inSubclass = subclass.empty();
      if (inRecord) out.emplace_back();
      continue;
    }
    if (!inRecord) continue;
    if (c == 100 && !subclass.empty()) inSubclass = v == subclass;
    else if (inSubclass && c == code) out.back().push_back(v);
  }
  return out;
}

// The groups after a subclass marker of the first record of a type, up to
// the next marker or record.
Groups SubclassGroups(const std::string& text, std::string_view type, std::string_view subclass) {
  Groups out;
  bool inRecord = false, in = false, done = false;
  for (const auto& g : GroupsOf(text)) {
    if (done) break;
    if (g.first == 0) {
      if (in) done = true;
      inRecord = g.second == type;
      continue;
    }
    if (!inRecord) continue;
    if (g.first == 100) {
      if (in) done = true;
      in = g.second == subclass;
      continue;
    }
    if (in) out.push_back(g);
  }
  return out;
}

ZcDbObjectId BlockId(ZcDbDatabase& db, const wchar_t* name) {
  ZcDbObjectId id;
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return id;
  bt->getAt(name, id);
  bt->close();
  return id;
}

ZcDbObjectId FirstOf(ZcDbDatabase& db, const wchar_t* block, ZcRxClass* cls) {
  ZcDbBlockTableRecord* btr = nullptr;
  if (zcdbOpenObject(btr, BlockId(db, block), ZcDb::kForRead) != Zcad::eOk) return ZcDbObjectId();
  ZcDbObjectId found;
  for (const ZcDbObjectId& id : btr->entityIds())
    if (found.isNull() && id.objectClass() != nullptr && id.objectClass()->isDerivedFrom(cls)) found = id;
  btr->close();
  return found;
}

// --- attributes: version (280) before the lock flag (280) ---

const char* const kAttDef =
    "0|ATTDEF|5|30|330|23|100|AcDbEntity|8|0|100|AcDbText|10|0.0|20|0.0|30|0.0|40|2.5|1||"
    "100|AcDbAttributeDefinition|280|0|3|Value?|2|TAG|70|0|280|1|";
const char* const kInsertWithAttrib =
    "0|INSERT|5|40|330|1F|100|AcDbEntity|8|0|100|AcDbBlockReference|66|1|2|BLK|10|10.0|20|10.0|30|0.0|"
    "0|ATTRIB|5|41|330|40|100|AcDbEntity|8|0|100|AcDbText|10|10.0|20|10.0|30|0.0|40|2.5|1|v|"
    "100|AcDbAttribute|280|0|2|TAG|70|0|280|1|0|SEQEND|5|42|330|40|100|AcDbEntity|8|0|";

TEST(DxfKeptValuesTest, AttributesWriteTheirVersionBeforeTheirLockFlag) {
  const std::string input = File("", Block("2", kAttDef), kInsertWithAttrib);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  {
    ZcDbAttributeDefinition* def = nullptr;
    ASSERT_EQ(zcdbOpenObject(def, FirstOf(db, L"BLK", ZcDbAttributeDefinition::desc()), ZcDb::kForRead),
              Zcad::eOk);
    EXPECT_TRUE(def->lockPositionInBlock());
    def->close();
    ZcDbBlockReference* ref = nullptr;
    ASSERT_EQ(zcdbOpenObject(ref, FirstOf(db, ZcDbBlockTableRecord::kModelSpace, ZcDbBlockReference::desc()),
                             ZcDb::kForRead),
              Zcad::eOk);
    std::unique_ptr<ZcDbObjectIterator> it(ref->attributeIterator());
    ref->close();
    ASSERT_FALSE(it->done());
    ZcDbAttribute* att = nullptr;
    ASSERT_EQ(zcdbOpenObject(att, it->objectId(), ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(att->lockPositionInBlock());
    att->close();
  }
  // The 280 groups as the file gives them: version first, lock flag last.
  const auto defWant = ValuesIn(input, "ATTDEF", "AcDbAttributeDefinition", 280);
  const auto attWant = ValuesIn(input, "ATTRIB", "AcDbAttribute", 280);
  ASSERT_EQ(defWant, (std::vector<std::vector<std::string>>{{"0", "1"}}));
  for (const std::string& text : WrittenBothWays(db)) {
    EXPECT_EQ(ValuesIn(text, "ATTDEF", "AcDbAttributeDefinition", 280), defWant);
    EXPECT_EQ(ValuesIn(text, "ATTRIB", "AcDbAttribute", 280), attWant);
    // The version comes right after the marker, before the tag.
    const Groups def = SubclassGroups(text, "ATTDEF", "AcDbAttributeDefinition");
    ASSERT_FALSE(def.empty());
    EXPECT_EQ(def.front(), (Group{280, "0"}));
    const Groups att = SubclassGroups(text, "ATTRIB", "AcDbAttribute");
    ASSERT_FALSE(att.empty());
    EXPECT_EQ(att.front(), (Group{280, "0"}));
  }
}

TEST(DxfKeptValuesTest, AttributeLockFlagIsTheSecond280OrOneAfterTheTag) {
  struct Case {
    const char* groups;  // the attribute-definition subclass
    bool lock;
  };
  const Case cases[] = {
      {"280|0|3|P|2|TAG|70|0|280|1|", true},   // version, then lock
      {"280|0|3|P|2|TAG|70|0|280|0|", false},  // version, lock off
      {"280|0|3|P|2|TAG|70|0|", false},        // version alone
      {"3|P|2|TAG|70|0|280|1|", true},         // an older writer's lone lock flag, after the tag
      {"3|P|2|TAG|70|0|", false},              // neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    const std::string def = std::string("0|ATTDEF|5|30|330|23|100|AcDbEntity|8|0|100|AcDbText|10|0.0|20|0.0|30|0.0|"
                                        "40|2.5|1||100|AcDbAttributeDefinition|") +
                            c.groups;
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, File("", Block("2", def), "")));
    ZcDbAttributeDefinition* d = nullptr;
    ASSERT_EQ(zcdbOpenObject(d, FirstOf(db, L"BLK", ZcDbAttributeDefinition::desc()), ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(d->lockPositionInBlock(), c.lock);
    d->close();
    for (const std::string& text : WrittenBothWays(db))
      EXPECT_EQ(ValuesIn(text, "ATTDEF", "AcDbAttributeDefinition", 280),
                (std::vector<std::vector<std::string>>{{"0", c.lock ? "1" : "0"}}));
  }
}

// --- multi-line text: every background flag, the text frame (16) among them ---

TEST(DxfKeptValuesTest, MTextKeepsItsTextFrameFlag) {
  const std::string mtexts =
      "0|MTEXT|5|50|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|0.0|20|0.0|30|0.0|40|2.5|41|20.0|71|1|72|1|"
      "1|frame|90|16|63|1|45|1.5|"
      "0|MTEXT|5|51|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|0.0|20|10.0|30|0.0|40|2.5|41|20.0|71|1|72|1|"
      "1|fill and frame|90|17|63|2|45|1.5|"
      "0|MTEXT|5|52|330|1F|100|AcDbEntity|8|0|100|AcDbMText|10|0.0|20|20.0|30|0.0|40|2.5|41|20.0|71|1|72|1|"
      "1|window colour|90|3|63|1|45|1.5|";
  const std::string input = File("", Block("0", ""), mtexts);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  const std::vector<bool> frames = {true, true, false};
  const std::vector<bool> fills = {false, true, true};
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(zcdbOpenObject(ms, BlockId(db, ZcDbBlockTableRecord::kModelSpace), ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  ASSERT_EQ(ids.length(), 3);
  for (int i = 0; i < 3; ++i) {
    ZcDbMText* t = nullptr;
    ASSERT_EQ(zcdbOpenObject(t, ids[i], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(t->showBorders(), frames[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(t->backgroundFillOn(), fills[static_cast<std::size_t>(i)]) << i;
    t->close();
  }
  const auto want = ValuesIn(input, "MTEXT", "AcDbMText", 90);
  ASSERT_EQ(want, (std::vector<std::vector<std::string>>{{"16"}, {"17"}, {"3"}}));
  for (const std::string& text : WrittenBothWays(db)) EXPECT_EQ(ValuesIn(text, "MTEXT", "AcDbMText", 90), want);
}

// --- blocks: the attribute-definition flag and the begin and end layers ---

TEST(DxfKeptValuesTest, BlockFlagTwoFollowsItsAttributeDefinitions) {
  const std::string input = File("", Block("2", std::string(kAttDef) +
                                                    "0|LINE|5|31|330|23|100|AcDbEntity|8|0|100|AcDbLine|"
                                                    "10|0.0|20|0.0|30|0.0|11|1.0|21|0.0|31|0.0|"),
                                 "");
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  const auto want = ValuesIn(input, "BLOCK", "AcDbBlockBegin", 70);
  ASSERT_EQ(want, (std::vector<std::vector<std::string>>{{"2"}}));
  for (const std::string& text : WrittenBothWays(db)) {
    const auto got = ValuesIn(text, "BLOCK", "AcDbBlockBegin", 70);
    // Model space, paper space, BLK: only BLK holds a definition.
    EXPECT_EQ(got, (std::vector<std::vector<std::string>>{{"0"}, {"0"}, want.front()}));
  }
  // The flag follows the contents: gone with the erased definition, back
  // with its un-erasing, and set by a definition appended in code.
  const ZcDbObjectId defId = FirstOf(db, L"BLK", ZcDbAttributeDefinition::desc());
  auto flagged = [&] {
    ZcDbBlockTableRecord* btr = nullptr;
    EXPECT_EQ(zcdbOpenObject(btr, BlockId(db, L"BLK"), ZcDb::kForRead), Zcad::eOk);
    const bool has = btr != nullptr && btr->hasAttributeDefinitions();
    if (btr != nullptr) btr->close();
    return has;
  };
  EXPECT_TRUE(flagged());
  ZcDbEntity* def = nullptr;
  ASSERT_EQ(zcdbOpenObject(def, defId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(def->erase(), Zcad::eOk);
  def->close();
  EXPECT_FALSE(flagged());
  EXPECT_EQ(ValuesIn(DxfOf(db), "BLOCK", "AcDbBlockBegin", 70).back(), (std::vector<std::string>{"0"}));
  ASSERT_EQ(zcdbOpenObject(def, defId, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(def->erase(false), Zcad::eOk);
  def->close();
  EXPECT_TRUE(flagged());

  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db.getBlockTable(bt, ZcDb::kForWrite), Zcad::eOk);
  auto* plain = new ZcDbBlockTableRecord();
  ASSERT_EQ(plain->setName(L"PLAIN"), Zcad::eOk);
  ZcDbObjectId plainId;
  ASSERT_EQ(bt->add(plainId, plain), Zcad::eOk);
  bt->close();
  EXPECT_FALSE(plain->hasAttributeDefinitions());
  ASSERT_EQ(plain->appendZcDbEntity(new ZcDbAttributeDefinition(ZcGePoint3d(), L"", L"T", L"T?")), Zcad::eOk);
  EXPECT_TRUE(plain->hasAttributeDefinitions());
  plain->close();
}

TEST(DxfKeptValuesTest, BlockBeginAndEndKeepTheirLayers) {
  const std::string layers =
      "0|LAYER|5|11|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|A-TITLE|70|0|62|3|6|Continuous|"
      "0|LAYER|5|12|330|2|100|AcDbSymbolTableRecord|100|AcDbLayerTableRecord|2|A-END|70|0|62|4|6|Continuous|";
  struct Case {
    const char* begin;
    const char* end;
  };
  // Two layers of the table, one the table lacks (made on reading, as for
  // any entity), and layer "0".
  const Case cases[] = {{"A-TITLE", "A-END"}, {"A-TITLE", "NOT-IN-TABLE"}, {"0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.begin) + " / " + c.end);
    const std::string input = File(layers, Block("0", "", c.begin, c.end), "");
    ZcDbDatabase db(false, true);
    ASSERT_TRUE(Reads(db, input));
    const auto begin = ValuesIn(input, "BLOCK", "AcDbEntity", 8);
    const auto end = ValuesIn(input, "ENDBLK", "AcDbEntity", 8);
    ASSERT_EQ(begin, (std::vector<std::vector<std::string>>{{c.begin}}));
    for (const std::string& text : WrittenBothWays(db)) {
      // Model space and paper space stay on "0"; BLK is last.
      const auto gotBegin = ValuesIn(text, "BLOCK", "AcDbEntity", 8);
      const auto gotEnd = ValuesIn(text, "ENDBLK", "AcDbEntity", 8);
      ASSERT_EQ(gotBegin.size(), 3u);
      ASSERT_EQ(gotEnd.size(), 3u);
      EXPECT_EQ(gotBegin[0], (std::vector<std::string>{"0"}));
      EXPECT_EQ(gotBegin[2], begin.front());
      EXPECT_EQ(gotEnd[2], end.front());
    }
  }
}

// --- a polygon mesh fitted as a quadratic B-spline surface ---

TEST(DxfKeptValuesTest, SmoothedPolygonMeshKeepsItsFlagsAndVertexOrder) {
  // 3 x 3 frame vertices (64 + 16), then 4 x 4 points of the surface (64 + 8).
  std::string mesh =
      "0|POLYLINE|5|60|330|1F|100|AcDbEntity|8|0|100|AcDbPolygonMesh|66|1|10|0.0|20|0.0|30|0.0|"
      "70|20|71|3|72|3|73|4|74|4|75|5|";
  int handle = 0x61;
  auto vertex = [&](double x, double y, double z, int flags) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "0|VERTEX|5|%X|330|60|100|AcDbEntity|8|0|100|AcDbVertex|100|AcDbPolygonMeshVertex|"
                  "10|%g|20|%g|30|%g|70|%d|",
                  handle++, x, y, z, flags);
    mesh += buf;
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vertex(i, j, (i == 1 && j == 1) ? 2.0 : 0.0, 80);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) vertex(i * 2.0 / 3.0, j * 2.0 / 3.0, 0.25 * ((i % 3 != 0) + (j % 3 != 0)), 72);
  char end[64];
  std::snprintf(end, sizeof end, "0|SEQEND|5|%X|330|60|100|AcDbEntity|8|0|", handle);
  mesh += end;
  const std::string input = File("", Block("0", ""), mesh);
  ZcDbDatabase db(false, true);
  ASSERT_TRUE(Reads(db, input));
  {
    ZcDbPolygonMesh* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, FirstOf(db, ZcDbBlockTableRecord::kModelSpace, ZcDbPolygonMesh::desc()),
                             ZcDb::kForRead),
              Zcad::eOk);
    // The frame vertices are control vertices, the points after them fit
    // vertices, as their flags (16, 8) say.
    std::vector<int> types;
    std::unique_ptr<ZcDbObjectIterator> it(m->vertexIterator());
    m->close();
    for (; !it->done(); it->step()) {
      ZcDbPolygonMeshVertex* v = nullptr;
      ASSERT_EQ(zcdbOpenObject(v, it->objectId(), ZcDb::kForRead), Zcad::eOk);
      types.push_back(v->vertexType());
      v->close();
    }
    std::vector<int> want(9, ZcDb::k3dControlVertex);
    want.resize(25, ZcDb::k3dFitVertex);
    EXPECT_EQ(types, want);
  }
  const auto flags = ValuesIn(input, "POLYLINE", "AcDbPolygonMesh", 70);
  const auto vertexFlags = ValuesIn(input, "VERTEX", "AcDbPolygonMeshVertex", 70);
  const auto xs = ValuesIn(input, "VERTEX", "AcDbPolygonMeshVertex", 10);
  const auto zs = ValuesIn(input, "VERTEX", "AcDbPolygonMeshVertex", 30);
  ASSERT_EQ(flags, (std::vector<std::vector<std::string>>{{"20"}}));
  ASSERT_EQ(vertexFlags.size(), 25u);
  for (const std::string& text : WrittenBothWays(db)) {
    EXPECT_EQ(ValuesIn(text, "POLYLINE", "AcDbPolygonMesh", 70), flags);
    EXPECT_EQ(ValuesIn(text, "POLYLINE", "AcDbPolygonMesh", 75), ValuesIn(input, "POLYLINE", "AcDbPolygonMesh", 75));
    EXPECT_EQ(ValuesIn(text, "VERTEX", "AcDbPolygonMeshVertex", 70), vertexFlags);
    const auto gotX = ValuesIn(text, "VERTEX", "AcDbPolygonMeshVertex", 10);
    const auto gotZ = ValuesIn(text, "VERTEX", "AcDbPolygonMeshVertex", 30);
    ASSERT_EQ(gotX.size(), xs.size());
    for (std::size_t k = 0; k < xs.size(); ++k) {
      EXPECT_DOUBLE_EQ(std::stod(gotX[k].front()), std::stod(xs[k].front())) << k;
      EXPECT_DOUBLE_EQ(std::stod(gotZ[k].front()), std::stod(zs[k].front())) << k;
    }
  }
}

}  // namespace
}  // namespace dxf_kept_values
