// The entity and curve bases, their filing convention and the sub-object
// record base.
#include <foundation/KxBsNoValue.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxDbFiling.h>
#include <primitives/KxRsObject.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/IdMapping.h>
#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Line.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/testing/AbortCapture.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bases {

// A minimal entity of the system: one filed field, current version 2.
class TestMarker : public KxDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(TestMarker);
  // dwgOutFields files this number and dwgInFields accepts nothing above it. The tests below write
  // 2 as current and 3 as newer in plain figures, so a change here must be carried over to them.
  static constexpr std::uint32_t kCurrentVersionNumber = 2;
  double value = 0.0;

  // Files the base part, then the version, then the value; dwgInFields has to read in exactly this
  // order. A failure in the base part returns before the version is written, so no tail follows a
  // broken base.
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override {
    assertReadEnabled();
    if (const Zcad::ErrorStatus es = KxDbEntity::dwgOutFields(filer); es != Zcad::eOk) return es;
    kxob::dwgOutVersion(filer, kCurrentVersionNumber);
    filer->writeDouble(value);
    return filer->filerStatus();
  }
  // Reads in the order dwgOutFields writes. The version is checked before the value, so a record
  // from a newer version is turned down while the value still has its old content.
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override {
    assertWriteEnabled();
    if (const Zcad::ErrorStatus es = KxDbEntity::dwgInFields(filer); es != Zcad::eOk) return es;
    std::uint32_t version = 0;
    if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kCurrentVersionNumber, version); es != Zcad::eOk)
      return es;
    // Read into a local first, so that a stream that ends inside the double leaves the member as
    // it was.
    double read = 0.0;
    if (filer->readDouble(&read) != Zcad::eOk || filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
    value = read;
    return Zcad::eOk;
  }
};
// The parent is given by name, and the 33, 4 and 3071 are what CastAndClassMembership expects back
// from the class descriptor as version, maintenance version and proxy flags.
ZCRX_DXF_DEFINE_MEMBERS(TestMarker, L"KxDbEntity", 33, 4, 3071, L"TESTMARKER", L"test marker")

class TestCurve : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(TestCurve);
};
ZCRX_DXF_DEFINE_MEMBERS(TestCurve, L"KxDbCurve", 33, 4, 3071, L"TESTCURVE", L"test curve")
}  // namespace bases

namespace {
using bases::TestCurve;
using bases::TestMarker;

class BasesTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, TestMarker, TestCurve> {};

// The qualified call bypasses virtual dispatch, so only the platform's part is filed, without
// version or value. Comparing against it also shows that KxDbEntity adds no bytes of its own.
std::vector<std::uint8_t> BaseBytes(const KxDbEntity& ent) {
  kxp::MemoryDwgFiler filer;
  ent.ZcDbEntity::dwgOutFields(&filer);
  return filer.buffer();
}

// Builds the tail by hand, a 4-byte version and an 8-byte double, so that tests can make records
// with versions TestMarker itself would not write.
void AppendWith(std::vector<std::uint8_t>& bytes, std::uint32_t version, double value) {
  kxp::MemoryDwgFiler tail;
  tail.writeUInt32(version);
  tail.writeDouble(value);
  bytes.insert(bytes.end(), tail.buffer().begin(), tail.buffer().end());
}

TEST_F(BasesTest, FilesBaseFirstThenVersionThenFields) {
  TestMarker marker;
  marker.value = 12.5;
  kxp::MemoryDwgFiler out;
  ASSERT_EQ(marker.dwgOutFields(&out), Zcad::eOk);

  std::vector<std::uint8_t> expected = BaseBytes(marker);
  AppendWith(expected, 2, 12.5);
  EXPECT_EQ(out.buffer(), expected);

  TestMarker copy;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(copy.dwgInFields(&in), Zcad::eOk);
  EXPECT_DOUBLE_EQ(copy.value, 12.5);
}

TEST_F(BasesTest, OlderVersionReadsNewerVersionFailsWith301) {
  TestMarker marker;
  // No lower bound is passed to dwgInVersion, so even version 0 is accepted, and the value is read
  // the same way for each.
  for (std::uint32_t version : {0u, 1u, 2u}) {
    std::vector<std::uint8_t> bytes = BaseBytes(marker);
    AppendWith(bytes, version, 7.0);
    TestMarker reader;
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(reader.dwgInFields(&in), Zcad::eOk) << version;
    EXPECT_DOUBLE_EQ(reader.value, 7.0);
  }
  std::vector<std::uint8_t> bytes = BaseBytes(marker);
  AppendWith(bytes, 3, 7.0);
  TestMarker reader;
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(reader.dwgInFields(&in), Zcad::eMakeMeProxy);
  EXPECT_EQ(static_cast<int>(Zcad::eMakeMeProxy), 301);
  EXPECT_DOUBLE_EQ(reader.value, 0.0);  // nothing after the version was read
}

TEST_F(BasesTest, TruncatedOrCorruptedStreamsFailCleanly) {
  TestMarker marker;
  marker.value = 3.0;
  kxp::MemoryDwgFiler out;
  marker.dwgOutFields(&out);
  const std::vector<std::uint8_t> good = out.buffer();
  // 4 bytes of version and 8 of the double make 12; everything before this offset is the base
  // part.
  const std::size_t tail = good.size() - 12;  // the version and the field
  // The base part stays whole at each length. The first four lengths (0 to 3 tail bytes) cut the
  // version, the other eight (4 to 11) cut the double.
  for (std::size_t len = tail; len < good.size(); ++len) {
    TestMarker reader;
    kxp::MemoryDwgFiler in(good.data(), len, ZcDb::kCopyFiler, nullptr);
    EXPECT_NE(reader.dwgInFields(&in), Zcad::eOk) << len;
    EXPECT_DOUBLE_EQ(reader.value, 0.0);
  }
  // Flipping each byte of the tail never crashes; a high version byte makes 301.
  for (std::size_t i = tail; i < good.size(); ++i) {
    std::vector<std::uint8_t> bad = good;
    // XOR with a non-zero mask changes the byte whatever it holds.
    bad[i] ^= 0xA5;
    TestMarker reader;
    kxp::MemoryDwgFiler in(bad.data(), bad.size(), ZcDb::kCopyFiler, nullptr);
    const Zcad::ErrorStatus es = reader.dwgInFields(&in);
    // In the version, the byte holding 2 becomes 0xA7 (167) and a zero byte becomes 0xA5, so the
    // number always exceeds 2. In the double any bit pattern is a readable value, so no status is
    // expected there.
    if (i < tail + 4) {
      EXPECT_EQ(es, Zcad::eMakeMeProxy) << i;
    }
  }
}

TEST(DxfVersion, MarkerThenVersionGroupAndItsFailures) {
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(kxob::dxfOutVersion(&out, L"TestMarker", 2), Zcad::eOk);
  ASSERT_EQ(out.items().size(), 2u);
  EXPECT_EQ(out.items()[0].code, 100);
  EXPECT_EQ(out.items()[0].s, L"TestMarker");
  EXPECT_EQ(out.items()[1].code, 70);
  EXPECT_EQ(out.items()[1].i, 2);

  // Takes the items by value, so each call can move its own copy into a fresh filer and the
  // caller's list can be reused.
  auto readWith = [](std::vector<kxp::DxfItem> items, std::int16_t& version, std::wstring& message) {
    kxp::ResbufDxfFiler in;
    in.setItems(std::move(items));
    const Zcad::ErrorStatus es = kxob::dxfInVersion(&in, L"TestMarker", 2, version);
    message = in.errorMessage();
    return es;
  };
  // Starts at a value the stream does not hold, so the 2 checked below must come from the read.
  std::int16_t version = -1;
  std::wstring message;
  EXPECT_EQ(readWith(out.items(), version, message), Zcad::eOk);
  EXPECT_EQ(version, 2);

  std::vector<kxp::DxfItem> newer = out.items();
  newer[1].i = 3;
  EXPECT_EQ(readWith(newer, version, message), Zcad::eMakeMeProxy);

  // The version group missing, replaced by another group, or no marker at
  // all: status 50 with the expected-group text; an empty list likewise.
  std::vector<kxp::DxfItem> noVersion = {out.items()[0]};
  EXPECT_EQ(readWith(noVersion, version, message), Zcad::eInvalidDxfCode);
  EXPECT_NE(message.find(L"expected object version group code 70"), std::wstring::npos);
  std::vector<kxp::DxfItem> otherGroup = out.items();
  otherGroup[1].code = 40;
  otherGroup[1].d[0] = 1.5;
  EXPECT_EQ(readWith(otherGroup, version, message), Zcad::eInvalidDxfCode);
  // The version group alone is not enough: this reader looks for the marker first.
  std::vector<kxp::DxfItem> noMarker = {out.items()[1]};
  EXPECT_EQ(readWith(noMarker, version, message), Zcad::eInvalidDxfCode);
  EXPECT_EQ(readWith({}, version, message), Zcad::eInvalidDxfCode);
}

TEST_F(BasesTest, DefaultsOfTheAddedProtocol) {
  TestMarker marker;
  // TestMarker overrides nothing here, so the answer is the base's name and not that of the
  // derived class.
  EXPECT_EQ(marker.typeString(), CString(L"KxDbEntity"));
  EXPECT_EQ(marker.entityType(), KxSt::kEntityNone);
  const ZcGePoint3d pos = marker.tableDataFieldPosition();
  EXPECT_EQ(pos.x, kxbs::kNoValue);
  EXPECT_EQ(pos.y, kxbs::kNoValue);
  EXPECT_EQ(pos.z, kxbs::kNoValue);
  ZcDbVoidPtrArray out;
  // One entry put in beforehand shows that the model calls neither add to the array nor clear it.
  out.append(nullptr);
  EXPECT_FALSE(marker.model2d(out));
  EXPECT_FALSE(marker.model3d(out));
  EXPECT_EQ(out.length(), 1);
  EXPECT_TRUE(marker.styleId().isNull());

  TestCurve curve;
  EXPECT_EQ(curve.typeString(), CString(L"KxDbCurve"));
  EXPECT_EQ(curve.entityType(), KxSt::kEntityNone);
  EXPECT_FALSE(curve.model3d(out));
  EXPECT_TRUE(curve.styleId().isNull());
}

TEST_F(BasesTest, CastAndClassMembership) {
  TestMarker marker;
  ZcDbLine line;
  TestCurve curve;
  EXPECT_EQ(KxDbEntity::cast(nullptr), nullptr);
  EXPECT_EQ(KxDbEntity::cast(&line), nullptr);
  EXPECT_EQ(KxDbEntity::cast(&marker), &marker);
  // KxDbCurve descends from the platform's curve class and not from KxDbEntity, so the two bases
  // are separate branches and a cast across them gives null.
  EXPECT_EQ(KxDbEntity::cast(&curve), nullptr);
  EXPECT_EQ(KxDbCurve::cast(&curve), &curve);
  EXPECT_TRUE(curve.isKindOf(ZcDbCurve::desc()));
  EXPECT_TRUE(marker.isKindOf(ZcDbEntity::desc()));

  ZcRxClass* cls = TestMarker::desc();
  int dwg = 0, maint = 0;
  cls->getClassVersion(dwg, maint);
  EXPECT_EQ(dwg, 33);
  EXPECT_EQ(maint, 4);
  EXPECT_EQ(cls->proxyFlags(), 3071);
  // The caller owns the object that create returns, hence the delete below.
  ZcRxObject* made = cls->create();
  EXPECT_NE(TestMarker::cast(made), nullptr);
  delete made;
}

TEST_F(BasesTest, RegisteringTwiceKeepsOneAndAClashAborts) {
  ZcRxClass* before = KxDbEntity::desc();
  KxDbEntity::rxInit();
  EXPECT_EQ(KxDbEntity::desc(), before);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbEntity"), before);

  // Another record under the same name stops the host.
  deleteZcRxClass(KxDbEntity::desc());
  ZcRxClass* other = newZcRxClass(L"KxDbEntity", L"AcDbObject");
  KxDbEntity::gpDesc = ZcDbLine::desc();  // a descriptor other than the registered one
  EXPECT_ZCRX_ABORT(KxDbEntity::rxInit(), L"");
  // Undoes the clash in order: the pointer is cleared and the other record removed to free the
  // name, then the class is registered again. The hierarchy is rebuilt last, because TestMarker's
  // former parent descriptor was deleted.
  KxDbEntity::gpDesc = nullptr;
  deleteZcRxClass(other);
  KxDbEntity::rxInit();
  zcrxBuildClassHierarchy();
  EXPECT_TRUE(TestMarker::desc()->isDerivedFrom(KxDbEntity::desc()));
}

TEST_F(BasesTest, WblockCloneLeavesTheEntityOut) {
  prtest::OpenDrawing();
  TestMarker marker;
  // Starts non-null, so the null found afterwards must have been set by wblockClone.
  ZcDbObject* clone = reinterpret_cast<ZcDbObject*>(&marker);
  ZcDbIdMapping idMap;
  EXPECT_EQ(marker.wblockClone(nullptr, clone, idMap, true), Zcad::eOk);
  EXPECT_EQ(clone, nullptr);
  prtest::CloseDrawings();
}

TEST(RsObject, OwnerDisciplineAndCopies) {
  // Stand-alone: everything allowed, no host involved.
  KxRsObject loose;
  loose.assertReadEnabled();
  loose.assertWriteEnabled(0, 0);
  EXPECT_EQ(loose.ownerDbObject(), nullptr);

  ZcApDocument* doc = prtest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  auto* ownerA = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  auto* ownerB = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0));
  ZcDbObjectId idA, idB;
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false), Zcad::eOk);
  table->close();
  space->appendZcDbEntity(idA, ownerA);
  space->appendZcDbEntity(idB, ownerB);
  space->close();
  // The database owns the lines once they are appended, so they are closed and not deleted.
  // Closing also lets the test reopen the first in the mode it needs.
  ownerA->close();
  ownerB->close();

  ZcDbLine* readA = nullptr;
  ASSERT_EQ(zcdbOpenObject(readA, idA, ZcDb::kForRead), Zcad::eOk);
  KxRsObject held(readA);
  held.assertReadEnabled();                              // owner open for read: fine
  EXPECT_ZCRX_ABORT(held.assertWriteEnabled(1, 1), L"");  // not open for write

  KxRsObject other(ownerB);
  other = held;  // reports to the source's owner now
  EXPECT_EQ(other.ownerDbObject(), readA);
  // Without an owner the record is stand-alone again, so the write check passes although the line
  // is open only for read.
  other.setOwnerDbObject(nullptr);
  other.assertWriteEnabled(0, 0);
  readA->close();
  prtest::CloseDrawings();
}

}  // namespace
