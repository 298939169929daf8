// The records of the four alignment tables: round trips of their own
// fields, the refusal of newer records, the defaults kept by records of
// version 0, and damaged records that keep what was read before the damage.
#include "KxDbTableDataAlignmentAlongPoint.h"
#include "KxDbTableDataAlignmentEntity.h"
#include "KxDbTableDataAlignmentPI.h"
#include "KxDbTableDataAlignmentSegment.h"

#include "TableTestAlignment.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxStTableTypes.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Point.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Reaches the schedules' shared row state, which the tables keep protected.
struct RecordsRowState : KxDbTableData {
  using KxDbTableData::featureEntityIdArray;
  using KxDbTableData::setCurrentItem;
};


class AlignmentTableRecords : public agkit::ModuleFixture {};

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
  const std::vector<std::uint8_t> good = agkit::Filed(changed);

  T read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, good), Zcad::eOk);
  EXPECT_TRUE(same(read, changed));
  EXPECT_EQ(agkit::Filed(read), good);

  const std::size_t at = TrBaseSize(changed);
  ASSERT_GE(good.size(), at + 4);
  // A newer record is refused after the table's own record: no own field is read.
  std::vector<std::uint8_t> newer = good;
  newer[at] = 2;
  T untouched;
  change(untouched);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(agkit::Filed(untouched), good);
  // A record of version 0 has no own fields: the defaults stay.
  std::vector<std::uint8_t> old(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at + 4));
  old[at] = old[at + 1] = old[at + 2] = old[at + 3] = 0;
  T fromOld;
  EXPECT_EQ(kxp::testing::readBytesInto(fromOld, old), Zcad::eOk);
  EXPECT_TRUE(same(fromOld, defaults));

  // Damaged records give a status without harm; what was read stays fileable.
  const auto [ok, refused] = agkit::Mutate(good, 400, [&](const std::vector<std::uint8_t>& bytes) {
    T target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    EXPECT_FALSE(agkit::Filed(target).empty());
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(AlignmentTableRecords, OwnFieldsRoundTripAndDamagedRecords) {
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

TEST_F(AlignmentTableRecords, AFailedReadKeepsTheFieldsReadBeforeIt) {
  // A setting-out record cut inside its last field (the step on curves):
  // the fields before it are taken, the step keeps its value.
  KxDbTableDataAlignmentEntity source;
  source.setUseEntityMinLength(0);
  source.setEntityMinLength(2.5);
  source.setUsePointOnCurve(1);
  source.setPointOnCurveStep(20.0);
  std::vector<std::uint8_t> cut = agkit::Filed(source);
  cut.pop_back();
  KxDbTableDataAlignmentEntity target;
  target.setPointOnCurveStep(7.0);
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  EXPECT_EQ(target.useEntityMinLength(), 0);
  EXPECT_EQ(target.entityMinLength(), 2.5);
  EXPECT_EQ(target.usePointOnCurve(), 1);
  EXPECT_EQ(target.pointOnCurveStep(), 7.0);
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
  EXPECT_EQ(agkit::Filed(copy), agkit::Filed(entity));
  KxDbTableDataAlignmentAlongPoint assigned;
  along.setLeftOffset(3.0);
  assigned = along;
  EXPECT_EQ(agkit::Filed(assigned), agkit::Filed(along));
}

}  // namespace

namespace {

// A zero-length alignment in the working drawing: a plan that is not valid.
ZcDbObjectId TrEmptyAlignment() {
  auto* alignment = new KxDbAlignment();
  ZcDbObjectId id;
  EXPECT_EQ(kxdbAppendEntityWithID(alignment, id, 1), Zcad::eOk);
  alignment->close();
  return id;
}

double TrPlanEnd(const ZcDbObjectId& id) {
  KxDbAlignment* alignment = nullptr;
  EXPECT_EQ(zcdbOpenObject(alignment, id, ZcDb::kForRead), Zcad::eOk);
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

// The shared protocol of one table class: the station range it offers, its
// automatic range end, a build over an invalid plan, an unknown value name
// during a build, and the state after the finish.
template <class T>
void TrCheckProtocol(int usesRange, int buildsInvalidPlan) {
  const ZcDbObjectId id = agkit::AddTableAlignment(0.5, 30.0);
  T table;
  table.setAlignmentId(id);
  EXPECT_EQ(table.alignmentId(), id);
  if constexpr (std::is_same_v<T, KxDbTableDataAlignmentAlongPoint>) {
    // One point beside the first leg for the table to list.
    auto* point = new ZcDbPoint(ZcGePoint3d(30, 5, 0));
    ZcDbObjectId pointId;
    EXPECT_EQ(kxdbAppendEntityWithID(point, pointId, 1), Zcad::eOk);
    point->close();
    ZcDbObjectIdArray ids;
    ids.append(pointId);
    table.setSourceObjectIdArray(ids);
  }
  EXPECT_EQ(table.isDataUsingRange(), usesRange);
  if (usesRange != 0) {
    table.setUseRangeAutoEnd(0);
    table.setRangeEndValue(42.0);
    EXPECT_EQ(table.rangeEndValue(), 42.0);
    table.setUseRangeAutoEnd(1);
    EXPECT_NEAR(table.rangeEndValue(), TrPlanEnd(id), 1e-9);
  }

  ASSERT_EQ(table.startCreateTable(nullptr), 1);
  ASSERT_GT(table.itemCount(), 0);
  EXPECT_NE(T::feature_current_alignment, nullptr);
  RecordsRowState::setCurrentItem(0);
  COleVariant untouched(3.5);
  EXPECT_EQ(T::layout_FeatureGetValue(CString(L"Нет такого значения"), untouched, nullptr), 1);
  EXPECT_EQ(untouched.vt, VT_R8);
  EXPECT_EQ(untouched.dblVal, 3.5);
  table.finishCreateTable(nullptr);
  EXPECT_EQ(T::feature_current_alignment, nullptr);
  EXPECT_EQ(table.itemCount(), 0);

  T invalid;
  invalid.setAlignmentId(TrEmptyAlignment());
  EXPECT_EQ(invalid.approximateItemCount(), 0);
  EXPECT_EQ(invalid.startCreateTable(nullptr), buildsInvalidPlan);
  EXPECT_EQ(invalid.itemCount(), 0);
  if (buildsInvalidPlan != 0) invalid.finishCreateTable(nullptr);
  EXPECT_EQ(T::feature_current_alignment, nullptr);

  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();
  EXPECT_TRUE(table.alignmentId().isNull());
  EXPECT_EQ(table.startCreateTable(nullptr), 0);
  EXPECT_EQ(table.approximateItemCount(), 0);
  if (usesRange != 0) {
    EXPECT_EQ(table.rangeEndValue(), KxSt::kNoValue);
  }
}

}  // namespace

TEST_F(AlignmentTableRecords, SharedBuildProtocolAndRange) {
  agkit::OpenDrawing();
  {
    SCOPED_TRACE("PI");
    TrCheckProtocol<KxDbTableDataAlignmentPI>(1, 0);
  }
  {
    SCOPED_TRACE("Entity");
    TrCheckProtocol<KxDbTableDataAlignmentEntity>(0, 1);
  }
  {
    SCOPED_TRACE("Segment");
    TrCheckProtocol<KxDbTableDataAlignmentSegment>(1, 0);
  }
  {
    SCOPED_TRACE("AlongPoint");
    TrCheckProtocol<KxDbTableDataAlignmentAlongPoint>(1, 0);
  }
}

// Called without a style, or while the shared row cursor stands past the
// rows (left there by another table's build), the tables neither read
// through null nor past their rows: nothing is filled and no value is given.
TEST_F(AlignmentTableRecords, NoStyleAndAStrayRowCursorAreHarmless) {
  agkit::OpenDrawing();
  KxDbTableDataAlignmentPI::makeDefaultTableStyle(nullptr);
  KxDbTableDataAlignmentEntity::makeDefaultTableStyle(nullptr);
  KxDbTableDataAlignmentSegment::makeDefaultTableStyle(nullptr);
  KxDbTableDataAlignmentAlongPoint::makeDefaultTableStyle(nullptr);
  KxDbTableDataAlignmentPI pi;
  pi.connectToTableStyle(nullptr);
  KxDbTableDataAlignmentEntity entity;
  entity.connectToTableStyle(nullptr);
  KxDbTableDataAlignmentSegment segment;
  segment.connectToTableStyle(nullptr);
  KxDbTableDataAlignmentAlongPoint along;
  along.connectToTableStyle(nullptr);
  RecordsRowState::setCurrentItem(99);
  COleVariant v(5.0);
  const CString name(L"Номер строки");
  EXPECT_EQ(KxDbTableDataAlignmentPI::layout_FeatureGetValue(name, v, nullptr), 0);
  EXPECT_EQ(KxDbTableDataAlignmentEntity::layout_FeatureGetValue(name, v, nullptr), 0);
  EXPECT_EQ(KxDbTableDataAlignmentSegment::layout_FeatureGetValue(name, v, nullptr), 0);
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValue(name, v, nullptr), 0);
  EXPECT_EQ(v.dblVal, 5.0);
  // No row there, so no element type to choose a variant by: the index is
  // left alone instead of being read past the rows.
  int variant = -7;
  EXPECT_EQ(KxDbTableDataAlignmentSegment::layout_FeatureGetMultiTypeFeatureIndex(variant), 0);
  EXPECT_EQ(variant, -7);
  RecordsRowState::setCurrentItem(0);

  // A row asked of a candidate outside the list, or with no table, is not made.
  KxDbTableDataAlignmentAlongPoint::TableItem row;
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(
                RecordsRowState::featureEntityIdArray().length(), row, &along),
            0);
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(0, row, nullptr), 0);
  // The same with an alignment open and one object on it: the row is made
  // for the table, and still not for a stray index or no table.
  const ZcDbObjectId alignmentId = agkit::AddTableAlignment(0.5, 50.0);
  along.setAlignmentId(alignmentId);
  auto* point = new ZcDbPoint(ZcGePoint3d(20.0, 0.0, 0.0));
  ZcDbObjectId pointId;
  ASSERT_EQ(kxdbAppendEntityWithID(point, pointId, 1), Zcad::eOk);
  point->close();
  KxDbAlignment* alignment = nullptr;
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectIdArray& ids = RecordsRowState::featureEntityIdArray();
  ids.setLogicalLength(0);
  ids.append(pointId);
  KxDbTableDataAlignmentAlongPoint::feature_current_alignment = alignment;
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(0, row, &along), 1);
  EXPECT_NEAR(row.station, 20.0, 1e-9);
  for (int index : {-1, 1, 1000})
    EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(index, row, &along), 0) << index;
  EXPECT_EQ(KxDbTableDataAlignmentAlongPoint::layout_FeatureGetValueMakeItem(0, row, nullptr), 0);
  KxDbTableDataAlignmentAlongPoint::feature_current_alignment = nullptr;
  ids.setLogicalLength(0);
  alignment->close();
}
