// The code style set: unique codes without regard to case, the default
// entries of a new drawing, copying and filing.
#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxDbCorridorCodeStyleSet.h"
#include "KxDbRedSection.h"

#include <db/testing/RecordTesting.h>
#include <rx/testing/AbortCapture.h>

namespace {

using crkit::Drawing;
using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

using CodeStyleSet = Drawing;

TEST_F(CodeStyleSet, CodesStayUniqueWithoutRegardToCase) {
  KxDbCorridorCodeStyleSet set;
  EXPECT_EQ(set.pointsNext(CString(L"ETW")), CString(L"ETW"));
  set.pointCodeDefault()->setObjectStyleId(kxcr::styleInNode(KxCr::kStyleObjectPoint, L"Стандартный", db));
  KxRsCorridorCodeStyle* first = set.pointsAppend(CString(L"etw"));
  EXPECT_EQ(first->visibility(), 1);
  EXPECT_TRUE(first->description().IsEmpty());
  EXPECT_EQ(first->objectStyleId(), set.pointCodeDefault()->objectStyleId());
  EXPECT_FALSE(first->objectStyleId().isNull());
  EXPECT_EQ(first->labelStyleId(), set.pointCodeDefault()->labelStyleId());
  EXPECT_EQ(set.pointsNext(CString(L"ETW")), CString(L"ETW (1)"));
  set.pointsAppend(CString(L"ETW"));
  EXPECT_EQ(set.pointAt(1)->code(), CString(L"ETW (1)"));
  EXPECT_EQ(set.pointsNext(CString(L"ETW")), CString(L"ETW (2)"));
  EXPECT_EQ(set.pointAt(CString(L"etw (1)")), set.pointAt(1));
  EXPECT_EQ(set.pointAt(5), nullptr);

  set.linksAppend(CString(L"Top"));
  set.linksAppend(CString(L"Datum"));
  EXPECT_EQ(set.linksRename(1, CString(L"TOP")), 0);
  EXPECT_EQ(set.linkAt(0)->code(), CString(L"Top"));
  EXPECT_EQ(set.linkAt(1)->code(), CString(L"Datum"));
  EXPECT_EQ(set.linksRename(1, CString(L"Base")), 1);
  EXPECT_EQ(set.linkAt(1)->code(), CString(L"Base"));
  EXPECT_EQ(set.linksRename(1, CString(L"BASE")), 1);  // its own code in other case
  EXPECT_EQ(set.linksRename(1, CString(L"Base")), 0);

  set.shapesAppend(CString(L"Pave1"));
  EXPECT_EQ(set.shapeRemove(CString(L"PAVE1")), 1);
  EXPECT_EQ(set.shapeRemove(CString(L"PAVE1")), 0);
  EXPECT_EQ(set.shapeRemoveAt(7), 1);
  EXPECT_EQ(set.shapesCount(), 0);

  // Self-assignment changes nothing; a copy has its own entries.
  set = set;
  EXPECT_EQ(set.pointsCount(), 2);
  KxDbCorridorCodeStyleSet copy(set);
  EXPECT_EQ(copy.pointsCount(), 2);
  EXPECT_NE(copy.pointAt(0), set.pointAt(0));
  EXPECT_EQ(copy.pointAt(0)->ownerStyleSet(), &copy);
  EXPECT_EQ(copy.pointCodeDefault()->code(), CString(L"<ПО УМОЛЧАНИЮ>"));
  EXPECT_EQ(copy.linkCodeNoCodes()->code(), CString(L"<БЕЗ КОДА>"));
}

TEST_F(CodeStyleSet, DefaultsOfADrawingReferToItsStyles) {
  KxDbCorridorCodeStyleSet set;
  set.createDefault();
  EXPECT_EQ(set.pointsCount(), 1);
  EXPECT_EQ(set.linksCount(), 3);
  EXPECT_EQ(set.shapesCount(), 0);
  const ZcDbObjectId point = kxcr::styleInNode(KxCr::kStyleObjectPoint, L"Стандартный", db);
  const ZcDbObjectId link = kxcr::styleInNode(KxCr::kStyleObjectLink, L"Стандартный", db);
  const ZcDbObjectId shape = kxcr::styleInNode(KxCr::kStyleObjectShape, L"Стандартный", db);
  ASSERT_FALSE(point.isNull());
  EXPECT_EQ(set.pointCodeDefault()->objectStyleId(), point);
  EXPECT_EQ(set.pointCodeNoCodes()->objectStyleId(), point);
  EXPECT_EQ(set.linkCodeNoCodes()->objectStyleId(), link);
  EXPECT_EQ(set.shapeCodeDefault()->objectStyleId(), shape);
  EXPECT_TRUE(set.shapeCodeDefault()->labelStyleId().isNull());
  EXPECT_EQ(set.pointAt(0)->code(), CString(L"Помеченная точка"));
  EXPECT_EQ(set.pointAt(0)->objectStyleId(), kxcr::styleInNode(KxCr::kStyleObjectPoint, L"Помеченная точка", db));
  EXPECT_EQ(set.linkAt(2)->code(), CString(L"Компоновка - нет"));
  EXPECT_EQ(set.linkAt(2)->objectStyleId(), kxcr::styleInNode(KxCr::kStyleObjectLink, L"Компоновка - нет", db));
  // A second call appends the codes again under numbered names.
  set.createDefault();
  EXPECT_EQ(set.pointAt(1)->code(), CString(L"Помеченная точка (1)"));
  EXPECT_EQ(set.linksCount(), 6);

  // A style-tree node that cannot be opened stops the host.
  auto* const root = kxcr::links().styleRoot;
  kxcr::links().styleRoot = [](int, ZcDbDatabase*) { return ZcDbObjectId::kNull; };
  KxDbCorridorCodeStyleSet bare;
  EXPECT_ZCRX_ABORT(bare.createDefault(), L"!KxCrStyleManager@394: ");
  kxcr::links().styleRoot = root;
}

TEST_F(CodeStyleSet, FilingRoundTripsReadsVersionZeroAndRefusesLaterOnes) {
  KxDbCorridorCodeStyleSet set;
  set.createDefault();
  set.shapesAppend(CString(L"Pave"))->setDescription(CString(L"Покрытие"));
  set.linkAt(0)->setVisibility(0);
  const auto good = filedBytes(set);
  KxDbCorridorCodeStyleSet back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.shapeAt(0)->description(), CString(L"Покрытие"));
  EXPECT_EQ(back.linkAt(0)->visibility(), 0);
  EXPECT_EQ(back.pointCodeDefault()->objectStyleId(), set.pointCodeDefault()->objectStyleId());

  // The set's version follows the label set's record.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(set.KxDbLabelSet::dwgOutFields(&head), Zcad::eOk);
  const std::size_t at = head.buffer().size();
  ASSERT_EQ(good[at], 1);
  std::vector<std::uint8_t> version0(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at) + 4);
  version0[at] = 0;
  KxDbCorridorCodeStyleSet from0(set);
  from0.pointCodeNoCodes()->setVisibility(0);
  ASSERT_EQ(readBytesInto(from0, version0), Zcad::eOk);
  EXPECT_EQ(from0.pointsCount() + from0.linksCount() + from0.shapesCount(), 0);
  EXPECT_EQ(from0.pointCodeNoCodes()->visibility(), 0);  // fixed entries keep their values
  auto version2 = good;
  version2[at] = 2;
  KxDbCorridorCodeStyleSet refused(set);
  EXPECT_EQ(static_cast<int>(readBytesInto(refused, version2)), 301);
  EXPECT_EQ(filedBytes(refused), good);
  // An entry record of version 0 reads as one of version 1.
  auto entry0 = good;
  entry0[at + 4] = 0;
  KxDbCorridorCodeStyleSet fromEntry0;
  ASSERT_EQ(readBytesInto(fromEntry0, entry0), Zcad::eOk);
  EXPECT_EQ(fromEntry0.pointCodeDefault()->objectStyleId(), set.pointCodeDefault()->objectStyleId());
  // An entry of a later version is refused too.
  auto laterEntry = good;
  laterEntry[at + 4] = 2;
  EXPECT_EQ(static_cast<int>(readBytesInto(refused, laterEntry)), 301);
  // A record that breaks off inside its last entry keeps the entries read
  // before the break; the lists it held before are gone.
  KxDbCorridorCodeStyleSet cut;
  cut.shapesAppend(CString(L"old"));
  EXPECT_NE(readBytesInto(cut, good, good.size() - 3), Zcad::eOk);
  EXPECT_EQ(cut.pointsCount(), 1);
  EXPECT_EQ(cut.linksCount(), 3);
  EXPECT_EQ(cut.linkAt(0)->visibility(), 0);
  EXPECT_EQ(cut.shapesCount(), 1);
  EXPECT_EQ(cut.shapeAt(0)->code(), CString(L"Pave"));

  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 928709u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbCorridorCodeStyleSet target;
    target.pointsAppend(CString(L"kept"));
    return readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

// Kept inside a design section, the set's read and write checks are the
// section's; without an owner they are its own.
TEST_F(CodeStyleSet, ChecksGoToTheOwnerWhileThereIsOne) {
  KxDbRedSection owner;
  KxDbCorridorCodeStyleSet set;
  const std::uint32_t ownerBefore = owner.writeSerial(), setBefore = set.writeSerial();
  set.setOwnerDbObject(&owner);
  set.assertWriteEnabled();
  set.assertReadEnabled();
  EXPECT_EQ(owner.writeSerial(), ownerBefore + 1);
  EXPECT_EQ(set.writeSerial(), setBefore);
  set.setOwnerDbObject(nullptr);
  set.assertWriteEnabled();
  EXPECT_EQ(set.writeSerial(), setBefore + 1);
}

// Inputs that name no set or no entry are refused and change nothing: a null
// or foreign source of copyFrom, a rename index outside the list, and the
// owning set asked of an entry whose owner is a design section.
TEST_F(CodeStyleSet, UnsoundInputsAreRefusedAndChangeNothing) {
  KxDbCorridorCodeStyleSet set;
  set.pointsAppend(CString(L"Crown"));
  set.linksAppend(CString(L"Top"));
  EXPECT_NE(set.copyFrom(nullptr), Zcad::eOk);
  KxDbRedSection foreign;
  EXPECT_NE(set.copyFrom(&foreign), Zcad::eOk);
  EXPECT_EQ(set.pointsCount(), 1);
  EXPECT_EQ(set.linksCount(), 1);
  EXPECT_EQ(set.pointAt(0)->code(), CString(L"Crown"));
  EXPECT_EQ(set.pointCodeDefault()->code(), CString(L"<ПО УМОЛЧАНИЮ>"));
  KxDbCorridorCodeStyleSet other;
  other.shapesAppend(CString(L"Pave"));
  EXPECT_EQ(set.copyFrom(&other), Zcad::eOk);
  EXPECT_EQ(set.pointsCount(), 0);
  EXPECT_EQ(set.shapeAt(0)->code(), CString(L"Pave"));

  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(set.shapesRename(index, CString(L"Kerb")), 0) << index;
    EXPECT_EQ(set.shapesCount(), 1);
    EXPECT_EQ(set.shapeAt(0)->code(), CString(L"Pave"));
  }

  EXPECT_EQ(set.shapeAt(0)->ownerStyleSet(), &set);
  KxDbRedSection owner;
  set.setOwnerDbObject(&owner);
  EXPECT_EQ(set.shapeAt(0)->ownerStyleSet(), nullptr);
}

}  // namespace
