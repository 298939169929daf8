// The records of the four alignment tables: round trips of their own
// fields, the refusal of newer records, the defaults kept by records of
// version 0, and damaged records that change nothing.
#include "KxDbTableDataAlignmentAlongPoint.h"
#include "KxDbTableDataAlignmentEntity.h"
#include "KxDbTableDataAlignmentPI.h"
#include "KxDbTableDataAlignmentSegment.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxStTableTypes.h>
#include <db/MemoryDwgFiler.h>

#include <gtest/gtest.h>

namespace {

class AlignmentTableRecords : public agtest::ModuleFixture {};

// The bytes of the table base's record alone: the own version follows them.
template <class T>
std::size_t TrBaseSize(const T& table) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(table.KxDbTableData::dwgOutFields(&out), Zcad::eOk);
  return out.buffer().size();
}

// `change` gives a table values other than the defaults; `same` compares
// the own fields of two tables.
template <class T, class Change, class Same>
void TrCheckRecord(const wchar_t* name, KxSt::DocumentType document, Change change, Same same) {
  SCOPED_TRACE(testing::Message() << CString(name).GetString());
  T defaults;
  EXPECT_EQ(defaults.documentType(), document);
  T changed;
  change(changed);
  EXPECT_FALSE(same(changed, defaults));
  const std::vector<std::uint8_t> good = agtest::Filed(changed);

  T read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_TRUE(same(read, changed));
  EXPECT_EQ(agtest::Filed(read), good);

  const std::size_t at = TrBaseSize(changed);
  ASSERT_GE(good.size(), at + 4);
  // A newer record is refused and changes nothing.
  std::vector<std::uint8_t> newer = good;
  newer[at] = 2;
  T untouched;
  change(untouched);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(agtest::Filed(untouched), good);
  // A record of version 0 has no own fields: the defaults stay.
  std::vector<std::uint8_t> old(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at + 4));
  old[at] = old[at + 1] = old[at + 2] = old[at + 3] = 0;
  T fromOld;
  EXPECT_EQ(kxp::testing::readBytesInto(fromOld, old), Zcad::eOk);
  EXPECT_TRUE(same(fromOld, defaults));

  const std::vector<std::uint8_t> before = agtest::Filed(defaults);
  const auto [ok, refused] = agtest::Mutate(good, 400, [&](const std::vector<std::uint8_t>& bytes) {
    T target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    if (es != Zcad::eOk) {
      EXPECT_EQ(agtest::Filed(target), before);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(AlignmentTableRecords, OwnFieldsRoundTripAndDamageChangesNothing) {
  TrCheckRecord<KxDbTableDataAlignmentPI>(
      L"PI", KxSt::kAlignmentTablePI,
      [](KxDbTableDataAlignmentPI& t) { t.setBreakMultiCurveType(KxAg::kBreakMultiCurveBySpiral); },
      [](const KxDbTableDataAlignmentPI& a, const KxDbTableDataAlignmentPI& b) {
        return a.breakMultiCurveType() == b.breakMultiCurveType();
      });
  TrCheckRecord<KxDbTableDataAlignmentEntity>(
      L"Entity", KxSt::kAlignmentTableEntity,
      [](KxDbTableDataAlignmentEntity& t) {
        t.setUseEntityMinLength(0);
        t.setEntityMinLength(2.5);
        t.setUsePointOnCurve(1);
        t.setPointOnCurveStep(20.0);
      },
      [](const KxDbTableDataAlignmentEntity& a, const KxDbTableDataAlignmentEntity& b) {
        return a.useEntityMinLength() == b.useEntityMinLength() && a.entityMinLength() == b.entityMinLength() &&
               a.usePointOnCurve() == b.usePointOnCurve() && a.pointOnCurveStep() == b.pointOnCurveStep();
      });
  TrCheckRecord<KxDbTableDataAlignmentSegment>(
      L"Segment", KxSt::kAlignmentTableSegment,
      [](KxDbTableDataAlignmentSegment& t) {
        t.setUseTangent(0);
        t.setUseSpiral(0);
      },
      [](const KxDbTableDataAlignmentSegment& a, const KxDbTableDataAlignmentSegment& b) {
        return a.useTangent() == b.useTangent() && a.useCurve() == b.useCurve() && a.useSpiral() == b.useSpiral();
      });
  TrCheckRecord<KxDbTableDataAlignmentAlongPoint>(
      L"AlongPoint", KxSt::kAlignmentTableAlongPoint,
      [](KxDbTableDataAlignmentAlongPoint& t) {
        t.setLeftOffset(5.0);
        t.setRightOffset(0.0);
      },
      [](const KxDbTableDataAlignmentAlongPoint& a, const KxDbTableDataAlignmentAlongPoint& b) {
        return a.leftOffset() == b.leftOffset() && a.rightOffset() == b.rightOffset();
      });
}

TEST_F(AlignmentTableRecords, DefaultsAndTheNeedForAnUpdate) {
  KxDbTableDataAlignmentEntity entity;
  EXPECT_EQ(entity.useEntityMinLength(), 1);
  EXPECT_EQ(entity.entityMinLength(), 1.0);
  EXPECT_EQ(entity.usePointOnCurve(), 0);
  EXPECT_EQ(entity.pointOnCurveStep(), 10.0);
  KxDbTableDataAlignmentAlongPoint along;
  EXPECT_EQ(along.leftOffset(), 10.0);
  EXPECT_EQ(along.rightOffset(), 10.0);
  EXPECT_TRUE(along.alignmentId().isNull());

  // Equal values (within the tolerance for the setting-out lengths) leave
  // the table as it was; a different one marks it.
  entity.setNeedUpdate(0);
  entity.setEntityMinLength(1.0 + 1e-12);
  entity.setAlignmentId(ZcDbObjectId::kNull);
  EXPECT_EQ(entity.isNeedUpdate(), 0);
  entity.setPointOnCurveStep(12.0);
  EXPECT_NE(entity.isNeedUpdate(), 0);
  KxDbTableDataAlignmentPI pi;
  pi.setNeedUpdate(0);
  pi.setBreakMultiCurveType(KxAg::kBreakMultiCurveNone);
  EXPECT_EQ(pi.isNeedUpdate(), 0);
  pi.setBreakMultiCurveType(KxAg::kBreakMultiCurveByCurve);
  EXPECT_NE(pi.isNeedUpdate(), 0);

  // Copies carry the base, the alignment and the options.
  entity.setUsePointOnCurve(1);
  const KxDbTableDataAlignmentEntity copy(entity);
  EXPECT_EQ(agtest::Filed(copy), agtest::Filed(entity));
  KxDbTableDataAlignmentAlongPoint assigned;
  along.setLeftOffset(3.0);
  assigned = along;
  EXPECT_EQ(agtest::Filed(assigned), agtest::Filed(along));
}

}  // namespace
