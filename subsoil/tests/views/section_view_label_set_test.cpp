// The view label id set: id list changes, erasing through the set, copying,
// filing of both versions with the legacy label records.
#include "GeologyTestSupport.h"

#include "KxRsGeologySectionViewLabelSet.h"

#include <db/DwgFiler.h>
#include <dbent/Line.h>

#include <vector>

namespace {

using LabelSet = KxRsGeologySectionViewLabelSet;
using OldLabel = KxRsGeologySectionViewLabel;

// The number of legacy records, counted through atOld.
int OldCount(const LabelSet& set) {
  int n = 0;
  while (set.atOld(n) != nullptr) ++n;
  return n;
}

class GeologyViewLabelSet : public gotest::Drawing {
protected:
  ZcDbObjectId Line() { return Append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0))); }
  bool Erased(const ZcDbObjectId& id) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, id, ZcDb::kForRead, true) != Zcad::eOk) return false;
    const bool erased = object->isErased();
    object->close();
    return erased;
  }
};

// A version-1 record: the legacy labels at the given (station, elevation).
std::vector<std::uint8_t> LegacyLabels(const std::vector<ZcGePoint2d>& points, std::uint32_t labelVersion = 1) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(1);
  out.writeInt32(static_cast<std::int32_t>(points.size()));
  for (const ZcGePoint2d& p : points) {
    KxRsLabel().dwgOutFields(&out);
    out.writeUInt32(labelVersion);
    out.writeUInt8(73);
    out.writePoint2d(p);
  }
  return out.buffer();
}

TEST_F(GeologyViewLabelSet, IdsChangeAndErasingGoesThroughTheSet) {
  const ZcDbObjectId a = Line(), b = Line(), c = Line(), stray = Line();
  LabelSet set;
  for (const ZcDbObjectId& id : {a, b, c}) set.append(id);
  set.remove(stray);  // not in the list: nothing
  ASSERT_EQ(set.count(), 3);
  set.remove(b);
  EXPECT_EQ(set.getLabelsArray(), (ZcDbObjectIdArray{a, c}));
  EXPECT_FALSE(Erased(b));  // remove only forgets the id

  set.removeAt(set.count());
  set.removeAt(-1);
  EXPECT_EQ(set.count(), 2);
  EXPECT_TRUE(set.at(2).isNull());
  set.removeAt(0);
  EXPECT_TRUE(Erased(a));
  EXPECT_EQ(set.getLabelsArray(), (ZcDbObjectIdArray{c}));

  // Copies take the ids, not the legacy records nor the owner.
  set.append(new OldLabel());
  KxDbGeologySite owner;
  set.setOwnerDbObject(&owner);
  EXPECT_EQ(set.atOld(0)->ownerDbObject(), &owner);
  const LabelSet copy(set);
  EXPECT_EQ(copy.getLabelsArray(), (ZcDbObjectIdArray{c}));
  EXPECT_EQ(OldCount(copy), 0);
  EXPECT_EQ(copy.ownerView(), nullptr);
  LabelSet assigned;
  assigned.append(new OldLabel());
  assigned.append(b);
  assigned = set;
  EXPECT_EQ(assigned.getLabelsArray(), (ZcDbObjectIdArray{c}));
  EXPECT_EQ(OldCount(assigned), 0);

  set.removeAtOld(-1);
  set.removeAtOld(1);
  EXPECT_EQ(OldCount(set), 1);
  set.removeAll();
  EXPECT_EQ(set.count(), 0);
  EXPECT_EQ(OldCount(set), 0);
  EXPECT_FALSE(Erased(c));  // emptying the set erases no label
}

TEST_F(GeologyViewLabelSet, FilingReadsBothVersionsAndWritesOnlyIds) {
  const ZcDbObjectId a = Line(), b = Line();
  LabelSet set;
  set.append(a);
  set.append(b);
  const auto bytes = kxp::testing::filedBytes(set);
  LabelSet back;
  back.append(new OldLabel());
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.getLabelsArray(), (ZcDbObjectIdArray{a, b}));
  EXPECT_EQ(OldCount(back), 0);

  // Version 1: legacy records and no ids; written back as version 2 with
  // no ids.
  ASSERT_EQ(kxp::testing::readBytesInto(back, LegacyLabels({{10.0, 101.5}, {25.0, 99.0}})), Zcad::eOk);
  EXPECT_EQ(back.count(), 0);
  ASSERT_EQ(OldCount(back), 2);
  EXPECT_EQ(back.atOld(1)->positionSE(), ZcGePoint2d(25.0, 99.0));
  EXPECT_EQ(back.atOld(0)->type(), 73);
  EXPECT_EQ(kxp::testing::filedBytes(back), (std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0}));

  // Version 3 of the set: refused before anything changes.
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  std::vector<std::uint8_t> later = bytes;
  later[0] = 3;
  EXPECT_EQ(kxp::testing::readBytesInto(back, later), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.getLabelsArray(), (ZcDbObjectIdArray{a, b}));
  // A legacy record of version 2 refuses itself, but its result is not
  // examined: the set is emptied and holds the record as made.
  EXPECT_EQ(kxp::testing::readBytesInto(back, LegacyLabels({{1.0, 2.0}}, 2)), Zcad::eOk);
  EXPECT_EQ(back.count(), 0);
  ASSERT_EQ(OldCount(back), 1);
  EXPECT_EQ(back.atOld(0)->positionSE(), ZcGePoint2d(0, 0));
  EXPECT_EQ(back.atOld(0)->type(), 73);
  // Version 0 empties the set and reads nothing more.
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(back, std::vector<std::uint8_t>{0, 0, 0, 0}), Zcad::eOk);
  EXPECT_EQ(back.count(), 0);

  // A record cut inside its second id keeps the first one read.
  ASSERT_EQ(kxp::testing::readBytesInto(back, LegacyLabels({{10.0, 101.5}})), Zcad::eOk);
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 1);
  EXPECT_NE(kxp::testing::readBytesInto(back, cut), Zcad::eOk);
  EXPECT_EQ(OldCount(back), 0);
  ASSERT_GE(back.count(), 1);
  EXPECT_EQ(back.at(0), a);

  // Damaged copies are read or refused with a status and never stop the
  // host; what is left files again.
  const auto readDamaged = [](const std::vector<std::uint8_t>& damaged) {
    LabelSet target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, damaged);
    kxp::testing::filedBytes(target);
    return es;
  };
  EXPECT_GT(kxp::testing::mutateRecord(bytes, 200, 9043u, readDamaged).second, 0);
  EXPECT_GT(kxp::testing::mutateRecord(LegacyLabels({{10.0, 101.5}, {25.0, 99.0}}), 300, 6271u, readDamaged).second,
            0);
}

}  // namespace
