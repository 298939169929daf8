// The records of the topographic polyline and of the legacy 2D polyline:
// every stored version from hand-built fixtures, newer versions, the DXF
// groups, and damaged records in both formats.
#include "KxDb3dPolylineParam.h"
#include "KxDbPolylineParam.h"

#include "SitePlanTestSupport.h"

#include <db/GeDwgIO.h>
#include <db/LayerTable.h>
#include <db/ResbufDxfFiler.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Any object of the drawing stands for a rule: the records keep its id.
ZcDbObjectId PrRuleStandIn(ZcDbDatabase& db) { return db.layerTableId(); }

// One row drives both sides of a check: Pr3dBytes files the first four fields by version and
// flags, and the test compares what is read with the last three. A filed value and its expectation
// differ where the record has no room for the value, so a row with flags 0 and width 9.0 expects
// 0.0.
struct Pr3dFixture {
  std::uint32_t version;
  // Bit 0 tells that a width follows in the record; the tests use no other bit.
  std::int32_t flags;
  double width;
  std::int8_t justification;
  // Expected after reading.
  Zcad::ErrorStatus status;
  double expectWidth;
  int expectJustification;
};

// Builds a record of any version by hand, which the class's own writer cannot do. The base class
// files its part, two vertices included, and the fields of this class are then appended one by
// one. Their order and integer widths are the stored format itself, so a change here changes what
// the reader is tested against.
std::vector<std::uint8_t> Pr3dBytes(ZcDbDatabase& db, const Pr3dFixture& f) {
  KxDb3dPolylineParam src;
  src.addVertexAt(0, ZcGePoint3d(0, 0, 1));
  src.addVertexAt(1, ZcGePoint3d(5, 0, 2));
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  // The qualified call goes round virtual dispatch. Without it the class's own override would run
  // and file its version and fields before the handmade ones. The checks in this helper are EXPECT
  // ones, because gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(src.KxDb3dPolyline::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(f.version);
  if (f.version >= 1) {
    out.writeHardPointerId(PrRuleStandIn(db));
    out.writeUInt8(3);
    ZcGeDwgIO::outFields(&out, ZcGeVector3d(0, 0, -2));
    out.writeInt32(f.flags);
    if ((f.flags & 1) != 0) out.writeDouble(f.width);
    // Up to version 2 the justification travels only together with a width; from version 3 on it
    // is filed regardless. Version 1 with flags 0 therefore ends at the flags, while version 3
    // with flags 0 goes on with one byte, the justification.
    if ((f.flags & 1) != 0 || f.version >= 3) out.writeInt8(f.justification);
  }
  return out.buffer();
}

// Reads each row into a new object, so a field the record does not carry shows the value the
// object started with. The two blocks after the loop cover what the rows cannot express: an object
// that already holds vertices, and a normal of zero length.
TEST(PolylineRecords, TopographicPolylineReadsEveryVersion) {
  ZcDbDatabase db(true);
  const Pr3dFixture fixtures[] = {
      {0, 0, 0.0, 0, Zcad::eOk, 0.0, 0},
      {1, 1, 2.5, 2, Zcad::eOk, 2.5, 2},
      {1, 0, 9.0, 3, Zcad::eOk, 0.0, 0},  // no width: no justification either
      {2, 1, 0.75, 1, Zcad::eOk, 0.75, 1},
      {3, 0, 9.0, 3, Zcad::eOk, 0.0, 3},
      {4, 1, 1.5, 1, Zcad::eOk, 1.5, 1},
      {4, 0, 9.0, 2, Zcad::eOk, 0.0, 2},
      // Values the setters would not take are kept as stored.
      {4, 1, -2.0, 7, Zcad::eOk, -2.0, 7},
      {5, 0, 0.0, 0, Zcad::eMakeMeProxy, 0.0, 0},
  };
  for (const Pr3dFixture& f : fixtures) {
    SCOPED_TRACE(testing::Message() << "version " << f.version << " flags " << f.flags);
    KxDb3dPolylineParam read;
    const std::vector<std::uint8_t> bytes = Pr3dBytes(db, f);
    kxp::MemoryDwgFiler filer(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    EXPECT_EQ(read.dwgInFields(&filer), f.status);
    // After a refused read the field values are not compared here; the block on newer versions
    // below checks what such a read leaves behind.
    if (f.status != Zcad::eOk) continue;
    EXPECT_EQ(read.numVerts(), 2);
    EXPECT_DOUBLE_EQ(read.getUserWidth(), f.expectWidth);
    EXPECT_EQ(read.getJustification(), f.expectJustification);
    // A version 0 record ends right after its version number, so the rule stays null and the
    // normal stays the Z axis.
    if (f.version == 0) {
      EXPECT_TRUE(read.getRuleId().isNull());
      EXPECT_TRUE(read.normal().isEqualTo(ZcGeVector3d::kZAxis));
    } else {
      EXPECT_EQ(read.getRuleId(), PrRuleStandIn(db));
      EXPECT_EQ(read.getGraphView(), 3);
      // The length of 2 is part of the check: the normal comes back as filed and is not scaled to
      // a unit vector.
      EXPECT_TRUE(read.normal().isEqualTo(ZcGeVector3d(0, 0, -2)));
    }
  }
  // A newer version is refused after the base fields, which stay read.
  {
    KxDb3dPolylineParam read;
    // Four vertices against the two of the record: a count of 2 after the refused read proves that
    // the base part had already replaced the old vertices when the version was looked at.
    for (unsigned int i = 0; i < 4; ++i) read.addVertexAt(i, ZcGePoint3d(i, 1, 0));
    const std::vector<std::uint8_t> bytes = Pr3dBytes(db, {5, 0, 0.0, 0, Zcad::eMakeMeProxy, 0.0, 0});
    kxp::MemoryDwgFiler filer(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    EXPECT_EQ(read.dwgInFields(&filer), Zcad::eMakeMeProxy);
    EXPECT_EQ(read.numVerts(), 2u);
  }
  // A zero normal is read as stored.
  {
    // setNormal refuses a zero vector, so a record with one has to be put together by hand. With
    // flags 0 the justification byte directly follows the flags, as version 4 asks, and its value
    // 1 reads back as kLeft.
    KxDb3dPolylineParam src;
    src.addVertexAt(0, ZcGePoint3d(0, 0, 0));
    src.addVertexAt(1, ZcGePoint3d(1, 0, 0));
    kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(src.KxDb3dPolyline::dwgOutFields(&out), Zcad::eOk);
    out.writeUInt32(4);
    out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeUInt8(2);
    ZcGeDwgIO::outFields(&out, ZcGeVector3d(0, 0, 0));
    out.writeInt32(0);
    out.writeInt8(1);
    KxDb3dPolylineParam read;
    ASSERT_EQ(kxp::testing::readBytesInto(read, out.buffer(), ZcDb::kFileFiler, &db), Zcad::eOk);
    EXPECT_TRUE(read.normal().isZeroLength());
    EXPECT_EQ(read.getGraphView(), 2);
    EXPECT_EQ(read.getJustification(), KxDb3dPolylineParam::kLeft);
  }
}

// Checks the identity and the starting values first, before the setters change them, then which
// inputs the setters turn down, and last what survives filing in each format.
TEST(PolylineRecords, TopographicPolylineWritesTheWidthByItsRulesView) {
  ZcDbDatabase db(true);
  KxDb3dPolylineParam src(PrRuleStandIn(db));
  // What it is and how it starts.
  EXPECT_EQ(src.typeString(), CString(L"Тополиния"));
  EXPECT_EQ(static_cast<int>(src.entityType()), 504);
  GUID id{};
  ASSERT_EQ(src.getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0xAA4B3306u);
  EXPECT_EQ(id.Data2, 0x9F27);
  EXPECT_EQ(id.Data3, 0x4070);
  EXPECT_EQ(id.Data4[0], 0x86);
  EXPECT_EQ(id.Data4[7], 0x5A);
  EXPECT_EQ(src.getJustification(), KxDb3dPolylineParam::kDefault);
  EXPECT_DOUBLE_EQ(src.getUserWidth(), 0.0);
  EXPECT_TRUE(src.normal().isEqualTo(ZcGeVector3d::kZAxis));
  src.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  src.addVertexAt(1, ZcGePoint3d(1, 1, 0));
  src.setUserWidth(4.0);
  src.setUserWidth(-1.0);  // ignored
  // The setter refuses 4, while the reader above keeps even a stored 7: the range is checked on
  // input to the setter and not on reading.
  EXPECT_EQ(src.setJustification(static_cast<KxDb3dPolylineParam::Justify>(4)), Zcad::eInvalidInput);
  ASSERT_EQ(src.setJustification(KxDb3dPolylineParam::kRight), Zcad::eOk);
  EXPECT_EQ(src.setNormal(ZcGeVector3d(0, 0, 0)), Zcad::eInvalidInput);
  ASSERT_EQ(src.setNormal(ZcGeVector3d(0, 1, 1)), Zcad::eOk);
  // A drawing file without the rule cached loses the width; copies in the
  // session keep it.
  for (ZcDb::FilerType type : {ZcDb::kFileFiler, ZcDb::kCopyFiler}) {
    const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(src, type, &db);
    KxDb3dPolylineParam back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, type, &db), Zcad::eOk);
    // The object read into starts with width 0.0, so 0.0 after the drawing file means that no
    // width was filed. The 4.0 in the copy is the last width the setter accepted, the -1.0 having
    // changed nothing. The justification survives both formats because its filing no longer
    // depends on the width.
    EXPECT_DOUBLE_EQ(back.getUserWidth(), type == ZcDb::kFileFiler ? 0.0 : 4.0);
    EXPECT_EQ(back.getJustification(), KxDb3dPolylineParam::kRight);
    EXPECT_TRUE(back.normal().isEqualTo(ZcGeVector3d(0, 1, 1)));
    EXPECT_EQ(back.getRuleId(), PrRuleStandIn(db));
  }
}

// Only the version and the flags vary here. The width 1.25 and the justification 3 are constants
// in PrLegacyBytes, so a row expects either this pair or two zeros.
struct PrLegacyFixture {
  // 16 bits wide in this record, against 32 in the topographic one.
  std::uint16_t version;
  std::int32_t flags;
  Zcad::ErrorStatus status;
  double expectWidth;
  int expectJustification;
};

// The legacy counterpart of Pr3dBytes, again with the base part filed through a qualified call.
// Versions 1 to 3 add the rule and the graph view, and versions from 4 on add the flags as well.
// The vertices, the bulge and the view must stay the same as those of the polyline built at the
// end of the version test, which is compared with these bytes.
std::vector<std::uint8_t> PrLegacyBytes(ZcDbDatabase& db, const PrLegacyFixture& f) {
  KxDbPolylineParam src;
  src.addVertexAt(0, ZcGePoint2d(0, 0));
  src.addVertexAt(1, ZcGePoint2d(3, 4), 0.5);
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  EXPECT_EQ(src.ZcDbPolyline::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt16(f.version);
  if (f.version >= 1) {
    out.writeHardPointerId(PrRuleStandIn(db));
    out.writeUInt8(2);
  }
  if (f.version >= 4) {
    out.writeInt32(f.flags);
    // Width and justification form a pair under bit 0: unlike the later topographic versions, a
    // legacy record without a width has no justification either.
    if ((f.flags & 1) != 0) {
      out.writeDouble(1.25);
      out.writeInt8(3);
    }
  }
  return out.buffer();
}

TEST(PolylineRecords, LegacyPolylineReadsEveryVersion) {
  ZcDbDatabase db(true);
  const PrLegacyFixture fixtures[] = {
      {0, 0, Zcad::eOk, 0.0, 0},       {1, 0, Zcad::eOk, 0.0, 0}, {2, 0, Zcad::eOk, 0.0, 0},
      {3, 0, Zcad::eOk, 0.0, 0},       {4, 0, Zcad::eOk, 0.0, 0}, {4, 1, Zcad::eOk, 1.25, 3},
      {5, 1, Zcad::eOk, 1.25, 3},      {5, 0, Zcad::eOk, 0.0, 0}, {6, 0, Zcad::eMakeMeProxy, 0.0, 0},
  };
  for (const PrLegacyFixture& f : fixtures) {
    SCOPED_TRACE(testing::Message() << "version " << f.version << " flags " << f.flags);
    const std::vector<std::uint8_t> bytes = PrLegacyBytes(db, f);
    KxDbPolylineParam read;
    kxp::MemoryDwgFiler filer(bytes.data(), bytes.size(), ZcDb::kFileFiler, &db);
    EXPECT_EQ(read.dwgInFields(&filer), f.status);
    if (f.status != Zcad::eOk) continue;
    EXPECT_EQ(read.numVerts(), 2u);
    // Starts at 0 so that a call which leaves it untouched fails the comparison with 0.5 instead
    // of comparing an indeterminate value.
    double bulge = 0;
    read.getBulgeAt(1, bulge);
    EXPECT_DOUBLE_EQ(bulge, 0.5);
    EXPECT_EQ(read.getRuleId(), f.version >= 1 ? PrRuleStandIn(db) : ZcDbObjectId::kNull);
    EXPECT_DOUBLE_EQ(read.getUserWidth(), f.expectWidth);
    EXPECT_EQ(read.getJustification(), f.expectJustification);
  }
  // A rule the cache does not know asks for no width: the writer files
  // flags 0 and neither width nor justification, which read back as 0.
  KxDbPolylineParam src;
  // Same vertices, bulge, rule and view as in PrLegacyBytes, since the comparison below is byte
  // for byte. The width and the justification are set to values other than 0 to show that the
  // writer really drops them.
  src.addVertexAt(0, ZcGePoint2d(0, 0));
  src.addVertexAt(1, ZcGePoint2d(3, 4), 0.5);
  src.setRuleId(PrRuleStandIn(db));
  src.setGraphView(2);
  src.setUserWidth(2.0);
  src.setJustification(KxDbPolylineParam::kCentre);
  const std::vector<std::uint8_t> written = kxp::testing::filedBytes(src, ZcDb::kFileFiler, &db);
  EXPECT_EQ(written, PrLegacyBytes(db, {5, 0, Zcad::eOk, 0.0, 0}));
  KxDbPolylineParam back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, written, ZcDb::kFileFiler, &db), Zcad::eOk);
  EXPECT_DOUBLE_EQ(back.getUserWidth(), 0.0);
  EXPECT_EQ(back.getJustification(), KxDbPolylineParam::kDefault);
}

// Index of the first item whose text equals the given subclass name. Without a match the result is
// the number of items, which is not a valid index. The version group is expected directly after
// the match.
std::size_t PrFind(const kxp::ResbufDxfFiler& f, const wchar_t* subclass) {
  std::size_t i = 0;
  while (i < f.items().size() && f.items()[i].s != subclass) ++i;
  return i;
}

// Takes the groups the writers produce as the base and edits copies of them, so that each refused
// read differs from a good record in one known place.
TEST(PolylineRecords, DxfGroupsVersionsAndErrors) {
  ZcDbDatabase db(true);
  // Topographic polyline: subclass and version only.
  KxDb3dPolylineParam topo;
  topo.addVertexAt(0, ZcGePoint3d(0, 0, 0));
  topo.addVertexAt(1, ZcGePoint3d(2, 0, 0));
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(topo.dxfOutFields(&out), Zcad::eOk);
  const std::size_t at = PrFind(out, L"KxDb3dPolylineParam");
  // Also covers a marker that was not found, since the index is then the size of the list, and it
  // keeps the two accesses below within the list.
  ASSERT_LT(at + 1, out.items().size());
  EXPECT_EQ(out.items()[at + 1].code, 70);
  EXPECT_EQ(out.items()[at + 1].i, 4);
  // The version is the last group of all: nothing of width, justification or normal follows it.
  EXPECT_EQ(at + 2, out.items().size());
  {
    kxp::ResbufDxfFiler newer(ZcDb::kFileFiler, &db);
    newer.setItems(out.items());
    newer.items()[at + 1].i = 5;
    KxDb3dPolylineParam read;
    EXPECT_EQ(read.dxfInFields(&newer), Zcad::eMakeMeProxy);
    kxp::ResbufDxfFiler noVersion(ZcDb::kFileFiler, &db);
    noVersion.setItems(out.items());
    // The value stays 4 and only the code changes, so the refusal comes from the group code and
    // not from the version number.
    noVersion.items()[at + 1].code = 71;
    EXPECT_EQ(read.dxfInFields(&noVersion), Zcad::eInvalidDxfCode);
    EXPECT_EQ(CString(noVersion.errorMessage()), CString(L"\nError: expected group code 70 (version #)"));
  }

  // Legacy polyline: a rule the cache does not know files only the version
  // (the rule's groups follow only for a rule the cache knows). Read back,
  // the record is a polyline without a rule: were 330 required after
  // version 5, no such record written by the polyline could be read again.
  KxDbPolylineParam legacy;
  legacy.addVertexAt(0, ZcGePoint2d(0, 0));
  legacy.addVertexAt(1, ZcGePoint2d(7, 1));
  legacy.setRuleId(PrRuleStandIn(db));
  legacy.setGraphView(2);
  legacy.setUserWidth(0.5);
  legacy.setJustification(KxDbPolylineParam::kLeft);
  kxp::ResbufDxfFiler lout(ZcDb::kFileFiler, &db);
  ASSERT_EQ(legacy.dxfOutFields(&lout), Zcad::eOk);
  const std::size_t sub = PrFind(lout, L"KxDbPolylineParam");
  std::vector<int> codes;
  for (std::size_t i = sub + 1; i < lout.items().size(); ++i) codes.push_back(lout.items()[i].code);
  EXPECT_EQ(codes, (std::vector<int>{70}));
  // Writing leaves the filer at its end; the same filer is read from next and has to start again
  // at the first item.
  lout.rewind();
  KxDbPolylineParam back;
  // Set beforehand so that the null id after reading proves the reader cleared the rule, and not
  // merely that a new object has none.
  back.setRuleId(PrRuleStandIn(db));
  ASSERT_EQ(back.dxfInFields(&lout), Zcad::eOk);
  EXPECT_TRUE(back.getRuleId().isNull());
  EXPECT_EQ(back.numVerts(), 2u);
  {
    // The groups of a known rule, read: 330 rule, 2 name (not used), 170
    // view, 140 width, 280 justification.
    std::vector<kxp::DxfItem> items = lout.items();
    // Fills the integer, real and id slots of an item alike; which of them counts follows from the
    // group code. For example, 170 is read from the integer and 140 from the real number.
    auto add = [&](int code, std::int64_t i, double d, const ZcDbObjectId& id = ZcDbObjectId::kNull) {
      kxp::DxfItem it;
      it.code = code;
      it.i = i;
      it.d[0] = d;
      it.id = id;
      if (code == 2) it.s = L"Забор";
      items.push_back(it);
    };
    add(330, 0, 0.0, PrRuleStandIn(db));
    add(2, 0, 0.0);
    add(170, 2, 0.0);
    add(140, 0, 0.5);
    add(280, 1, 0.0);
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(items);
    KxDbPolylineParam known;
    ASSERT_EQ(known.dxfInFields(&in), Zcad::eOk);
    EXPECT_EQ(known.getRuleId(), PrRuleStandIn(db));
    EXPECT_EQ(known.getGraphView(), 2);
    EXPECT_DOUBLE_EQ(known.getUserWidth(), 0.5);
    EXPECT_EQ(known.getJustification(), KxDbPolylineParam::kLeft);
    EXPECT_EQ(known.numVerts(), 2u);
  }

  // One change to the tail of a good legacy record, with the result it must give. A null message
  // means that the error text is not compared.
  struct Edit {
    const char* what;
    std::vector<kxp::DxfItem> tail;  // the items after the version group
    int version;
    Zcad::ErrorStatus status;
    const wchar_t* message;
    unsigned int verts;  // the two of the polyline's own groups and those appended
  };
  // A point group uses both numbers. A group with a single real value, such as 42 here, uses only
  // the first.
  auto item = [](int code, double x = 0, double y = 0) {
    kxp::DxfItem it;
    it.code = code;
    it.d[0] = x;
    it.d[1] = y;
    return it;
  };
  // The vertex counts add up from the two base vertices and the groups 10 in the tail. Three of
  // them make 5, with group 42 adding no vertex; the stray group 41 comes after one of them, so 3
  // remain.
  const Edit edits[] = {
      {"no rule", {}, 5, Zcad::eOk, nullptr, 2},
      {"old version reads the version only", {}, 3, Zcad::eOk, nullptr, 2},
      {"vertices are appended", {item(10, 1, 1), item(42, 0.5), item(10, 4, 1), item(10, 4, 5)}, 5, Zcad::eOk, nullptr,
       5},
      {"a stray group", {item(10, 1, 1), item(41, 2)}, 5, Zcad::eInvalidDxfCode, L"\nError: expected group code 41", 3},
      {"newer", {}, 6, Zcad::eMakeMeProxy, nullptr, 2},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // The copy runs up to and including the version group, at index sub + 1. That makes it the
    // last item, which the next line relies on when it sets the version.
    std::vector<kxp::DxfItem> items(lout.items().begin(), lout.items().begin() + static_cast<std::ptrdiff_t>(sub + 2));
    items.back().i = e.version;
    items.insert(items.end(), e.tail.begin(), e.tail.end());
    kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
    in.setItems(items);
    KxDbPolylineParam read;
    // No tail holds a group 140, so this width must come through each read unchanged, accepted or
    // refused.
    read.setUserWidth(3.0);
    EXPECT_EQ(read.dxfInFields(&in), e.status);
    if (e.message != nullptr) {
      EXPECT_EQ(CString(in.errorMessage()), CString(e.message));
    }
    // A refused read keeps the groups read before the error.
    EXPECT_EQ(read.numVerts(), e.verts);
    EXPECT_DOUBLE_EQ(read.getUserWidth(), 3.0);
    if (e.status == Zcad::eOk) {
      EXPECT_TRUE(read.getRuleId().isNull());
    }
  }
}

// Runs three kinds of damage: random bytes and truncations in the binary format, one exact cut
// with known contents before it, and changed groups in DXF. Both polylines hold a bulge and a
// width so that the damage has more than bare points to hit.
TEST(PolylineRecords, DamagedRecordsAreRefusedWithAStatus) {
  ZcDbDatabase db(true);
  KxDb3dPolylineParam topo(PrRuleStandIn(db));
  topo.addVertexAt(0, ZcGePoint3d(0, 0, 1));
  topo.addVertexAt(1, ZcGePoint3d(4, 0, 2), 0.3);
  topo.addVertexAt(2, ZcGePoint3d(4, 4, 3));
  topo.setUserWidth(2.0);
  topo.setJustification(KxDb3dPolylineParam::kCentre);
  KxDbPolylineParam legacy;
  legacy.setRuleId(PrRuleStandIn(db));
  legacy.addVertexAt(0, ZcGePoint2d(0, 0));
  legacy.addVertexAt(1, ZcGePoint2d(3, 0), -0.4);
  legacy.addVertexAt(2, ZcGePoint2d(3, 3));
  legacy.setUserWidth(1.0);

  // Never a stop of the host; what is left files again.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "topographic" : "legacy");
    // The copy format is used because it files the topographic width even when the rule is not
    // cached, so the damage can reach that field too.
    const std::vector<std::uint8_t> good = which == 0 ? tctest::Filed(topo, &db) : tctest::Filed(legacy, &db);
    // The callback gets one damaged record at a time and its status decides whether the record
    // counts as accepted or refused. New objects for each record keep one bad read from
    // influencing the next.
    const auto [ok, refused] = tctest::Mutate(good, 2000, [&](const std::vector<std::uint8_t>& bad) {
      KxDb3dPolylineParam t;
      KxDbPolylineParam l;
      const Zcad::ErrorStatus es = which == 0 ? kxp::testing::readBytesInto(t, bad, ZcDb::kCopyFiler, &db)
                                              : kxp::testing::readBytesInto(l, bad, ZcDb::kCopyFiler, &db);
      // The bytes are thrown away; the point is that an object left half read by a refused record
      // can still be filed.
      which == 0 ? tctest::Filed(t, &db) : tctest::Filed(l, &db);
      return es;
    });
    // A record of n bytes has n shorter forms, from 0 to n - 1 bytes long, and each must be
    // refused.
    EXPECT_GE(refused, static_cast<int>(good.size()));  // every truncation at least
    // Some changed records still have to be read, for instance one with only a coordinate altered.
    // A reader that refused everything would otherwise pass.
    EXPECT_GT(ok, 0);
  }

  // A record cut inside this class's fields keeps what was read before the
  // cut: the base's vertices, the rule id, the graph view; the user width
  // after the cut stays as it was.
  {
    KxDb3dPolylineParam src(PrRuleStandIn(db));
    src.addVertexAt(0, ZcGePoint3d(0, 0, 1));
    src.addVertexAt(1, ZcGePoint3d(5, 0, 2));
    src.setGraphView(3);
    src.setUserWidth(2.5);
    std::vector<std::uint8_t> cut = kxp::testing::filedBytes(src, ZcDb::kCopyFiler, &db);
    // Counted from the end: 1 byte, 8 bytes and 4 bytes, 13 in all, which leaves the record ending
    // after the normal. The sum holds only because the copy format files the width; a field added
    // to the end of the record would shift the cut.
    cut.resize(cut.size() - 1 - 8 - 4);  // the justification, the width and the flags
    KxDb3dPolylineParam read;
    // Differs both from the starting width 0.0 and from the 2.5 of the source, so a reset and a
    // stray read would each show.
    read.setUserWidth(7.0);
    EXPECT_NE(kxp::testing::readBytesInto(read, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(read.numVerts(), 2u);
    EXPECT_EQ(read.getRuleId(), PrRuleStandIn(db));
    EXPECT_EQ(read.getGraphView(), 3);
    EXPECT_DOUBLE_EQ(read.getUserWidth(), 7.0);
  }

  // DXF: every group's code or value changed in turn; the reader keeps the
  // groups read before an error.
  for (int which = 0; which < 2; ++which) {
    kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
    ASSERT_EQ(which == 0 ? topo.dxfOutFields(&out) : legacy.dxfOutFields(&out), Zcad::eOk);
    int refusedDxf = 0;
    for (std::size_t i = 0; i < out.items().size(); ++i) {
      // Four kinds of damage for each group: a foreign code, a changed value, the group removed,
      // and the list ended just before it. The last one at index 0 gives an empty list.
      for (int variant = 0; variant < 4; ++variant) {
        std::vector<kxp::DxfItem> items = out.items();
        switch (variant) {
          case 0: items[i].code = 999; break;
          // Both number slots are changed because the group code decides which one is read. The
          // product overflows the range of a double and gives infinity.
          case 1: items[i].i = -7; items[i].d[0] = 1e308 * 10; break;
          case 2: items.erase(items.begin() + static_cast<std::ptrdiff_t>(i)); break;
          default: items.resize(i); break;
        }
        kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
        in.setItems(items);
        KxDb3dPolylineParam t;
        KxDbPolylineParam l;
        const Zcad::ErrorStatus es = which == 0 ? t.dxfInFields(&in) : l.dxfInFields(&in);
        if (es != Zcad::eOk) ++refusedDxf;
      }
    }
    // Only one refusal is asked for, since several of these edits leave a record that can still be
    // read, such as a changed coordinate.
    EXPECT_GT(refusedDxf, 0);
  }
}

// The legacy polyline's data: vertices at the elevation with their bulges,
// and its segments as a chain of lines and arcs, zero-length ones included.
TEST(PolylineRecords, LegacyPolylineDataAsPointsAndAsAChain) {
  // Three kinds of segment in a row: a straight one from (0, 0) to (4, 0), an arc up to (4, 4),
  // and one of zero length between the two equal vertices. Closing adds a fourth, back to the
  // start.
  KxDbPolylineParam pl;
  pl.addVertexAt(0, ZcGePoint2d(0, 0));
  pl.addVertexAt(1, ZcGePoint2d(4, 0), 1.0);
  pl.addVertexAt(2, ZcGePoint2d(4, 4));
  pl.addVertexAt(3, ZcGePoint2d(4, 4));
  pl.setElevation(2.0);
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    pl.setClosed(closed);
    ZcGePoint3dArray points;
    ZcGeDoubleArray bulges;
    pl.GetData(points, bulges);
    // Closed, the first point is repeated at the end, giving 5 points. There is one bulge for each
    // segment: 4 when closed and 3 when open, where the bulge of the last vertex has no segment to
    // belong to.
    ASSERT_EQ(points.length(), closed ? 5 : 4);
    ASSERT_EQ(bulges.length(), 4 - (closed ? 0 : 1));
    EXPECT_TRUE(points[1].isEqualTo(ZcGePoint3d(4, 0, 2)));
    EXPECT_TRUE(points[points.length() - 1].isEqualTo(closed ? ZcGePoint3d(0, 0, 2) : ZcGePoint3d(4, 4, 2)));
    EXPECT_DOUBLE_EQ(bulges[1], 1.0);

    ZcGeCompositeCurve3d chain;
    ASSERT_EQ(pl.GetData(chain), Zcad::eOk);
    ASSERT_EQ(chain.numCurves(), closed ? 4 : 3);
    // The curve type must be asserted before the cast below, because a static_cast does not check
    // it.
    ASSERT_EQ(chain.curveAt(1)->type(), ZcGe::kCircArc3d);
    // Bulge 1 over a chord of 4: the half circle of radius 2.
    EXPECT_NEAR(static_cast<const ZcGeCircArc3d*>(chain.curveAt(1))->radius(), 2.0, 1e-9);
    ASSERT_EQ(chain.curveAt(2)->type(), ZcGe::kLineSeg3d);
    const auto* coincident = static_cast<const ZcGeLineSeg3d*>(chain.curveAt(2));
    // The segment of zero length stays in the chain, so curve i still starts at vertex i. Dropping
    // it would shift the index of the closing segment.
    EXPECT_TRUE(coincident->startPoint().isEqualTo(coincident->endPoint()));
    EXPECT_NEAR(coincident->startPoint().z, 2.0, 1e-12);
  }
  KxDbPolylineParam one;
  // A single vertex has no segment, so the chain is refused with a status and not returned empty.
  one.addVertexAt(0, ZcGePoint2d(1, 1));
  ZcGeCompositeCurve3d none;
  EXPECT_EQ(one.GetData(none), Zcad::eInvalidInput);
}

}  // namespace
