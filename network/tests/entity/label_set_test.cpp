// The label set a net embeds: its record (after the base label set's), the
// refused newer version, the empty version 0 and damaged records.
#include "KxDbNet.h"
#include "KxDbNetworkLabelSet.h"
#include "KxDbVertex.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <dbent/Line.h>

namespace {

class LabelSetRecord : public nttest::DrawingTest {
protected:
  void SetUp() override {
    nttest::DrawingTest::SetUp();
    for (ZcDbObjectId* id : {&a, &b, &c}) {
      auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
      *id = nttest::Append(db, line);
      line->close();
    }
    full.labelAppend(a);
    full.labelAppend(b);
    full.labelAppend(a);  // duplicates are kept
    full.referenceAppend(c);
  }

  // The base label set's record followed by the given version.
  std::vector<std::uint8_t> WithVersion(std::uint32_t version) const {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
    KxDbLabelSet base;
    EXPECT_EQ(base.dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(version);
    return f.buffer();
  }

  static std::vector<ZcDbObjectId> Ids(const ZcDbObjectIdArray& array) {
    return std::vector<ZcDbObjectId>(array.begin(), array.end());
  }

  ZcDbObjectId a, b, c;
  KxDbNetworkLabelSet full;
};

TEST_F(LabelSetRecord, ListsAndOwner) {
  KxDbNetworkLabelSet set;
  EXPECT_EQ(set.ownerDbObject(), &set);
  set.labelAppend(a);
  set.labelAppend(a);
  set.labelRemove(a);
  EXPECT_EQ(Ids(set.getLabelsArray()), (std::vector<ZcDbObjectId>{a}));
  set.labelRemove(c);  // not there
  set.labelRemoveAt(-1);
  set.labelRemoveAt(1);
  EXPECT_EQ(set.labelCount(), 1);
  for (const ZcDbObjectId& id : {a, b, c}) set.referenceAppend(id);
  set.referenceRemoveAt(5);
  EXPECT_EQ(Ids(set.getReferencesArray()), (std::vector<ZcDbObjectId>{a, b, c}));
  set.referenceRemoveAt(1);
  EXPECT_EQ(Ids(set.getReferencesArray()), (std::vector<ZcDbObjectId>{a, c}));

  // A copy has no owner; assignment keeps the target's.
  KxDbNet net;
  EXPECT_EQ(net.labelSet()->ownerDbObject(), &net);
  *net.labelSet() = set;
  EXPECT_EQ(net.labelSet()->ownerDbObject(), &net);
  EXPECT_EQ(net.labelSet()->referenceCount(), 2);
  KxDbNetworkLabelSet copy(*net.labelSet());
  EXPECT_EQ(copy.ownerDbObject(), &copy);
  EXPECT_EQ(copy.labelCount(), 1);
}

// Changes to a net's set and to its vertices are checked on the net; a set
// of its own checks itself.
TEST_F(LabelSetRecord, ChangesAreCheckedOnTheOwningNet) {
  KxDbNet net;
  net.addVertexAt(0, ZcGePoint2d(0, 0), KxDbVertex::kVertex, KxDbNet::newVertexId());
  const auto netBefore = net.writeSerial();
  const auto setBefore = net.labelSet()->writeSerial();
  net.labelSet()->labelAppend(a);
  net.labelSet()->assertReadEnabled();
  EXPECT_GT(net.writeSerial(), netBefore);
  EXPECT_EQ(net.labelSet()->writeSerial(), setBefore);
  const auto beforeVertex = net.writeSerial();
  net.vertex(0)->setDepthUnderPipe(1.5);
  net.vertex(0)->assertReadEnabled();
  EXPECT_GT(net.writeSerial(), beforeVertex);
  EXPECT_EQ(net.vertex(0)->depthUnderPipe(), 1.5);
  KxDbNetworkLabelSet alone;
  const auto aloneBefore = alone.writeSerial();
  alone.referenceAppend(b);
  EXPECT_GT(alone.writeSerial(), aloneBefore);
}

TEST_F(LabelSetRecord, RoundTripAndVersions) {
  KxDbNetworkLabelSet back;
  const std::vector<std::uint8_t> bytes = nttest::Filed(full, ZcDb::kCopyFiler, db);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(Ids(back.getLabelsArray()), (std::vector<ZcDbObjectId>{a, b, a}));
  EXPECT_EQ(Ids(back.getReferencesArray()), (std::vector<ZcDbObjectId>{c}));

  // Version 2 is refused and version 0 holds no lists: neither changes the set.
  KxDbNetworkLabelSet kept(full);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, WithVersion(2), ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);
  EXPECT_EQ(kept.labelCount(), 3);
  EXPECT_EQ(kxp::testing::readBytesInto(kept, WithVersion(0), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(kept.labelCount(), 3);
  EXPECT_EQ(kept.referenceCount(), 1);
}

// A damaged record gives a status without a crash. Each list is emptied and
// refilled as it is read: a record cut inside a list keeps the ids read
// before the cut, and a list not reached is emptied too.
TEST_F(LabelSetRecord, DamagedRecordsKeepWhatWasRead) {
  const std::vector<std::uint8_t> good = nttest::Filed(full, ZcDb::kCopyFiler, db);
  KxDbNetworkLabelSet target;
  target.referenceAppend(b);
  const auto [ok, refused] = nttest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbNetworkLabelSet copy(target);
    return kxp::testing::readBytesInto(copy, bytes, ZcDb::kCopyFiler, db);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);  // every truncation at least
  EXPECT_GT(ok, 0);

  // The size of one filed id: a set of one label less an empty set.
  KxDbNetworkLabelSet one, none;
  one.labelAppend(a);
  const std::size_t idBytes =
      nttest::Filed(one, ZcDb::kCopyFiler, db).size() - nttest::Filed(none, ZcDb::kCopyFiler, db).size();
  ASSERT_GT(idBytes, 0u);
  struct Case {
    std::size_t cut;  // bytes cut off the end of the good record
    std::vector<ZcDbObjectId> labels, references;
  };
  // The good record ends: labels a b a, reference count 1, reference c.
  const Case cases[] = {{1, {a, b, a}, {}}, {idBytes + 4 + 1, {a, b}, {}}, {2 * idBytes + 4 + 1, {a}, {}}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.cut);
    KxDbNetworkLabelSet set;
    set.labelAppend(c);
    set.referenceAppend(b);
    const std::vector<std::uint8_t> cut(good.begin(), good.end() - static_cast<std::ptrdiff_t>(row.cut));
    EXPECT_NE(kxp::testing::readBytesInto(set, cut, ZcDb::kCopyFiler, db), Zcad::eOk);
    EXPECT_EQ(Ids(set.getLabelsArray()), row.labels);
    EXPECT_EQ(Ids(set.getReferencesArray()), row.references);
  }
}

}  // namespace
