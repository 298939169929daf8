// Point labels of a geological section and their set: list operations,
// owners, copying and filing.
#include "KxGoRecordClasses.h"
#include "KxRsGeologySectionLabel.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using SlBytes = std::vector<std::uint8_t>;

template <class T>
SlBytes SlFiled(const T& record) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(record.dwgOutFields(&out), Zcad::eOk);
  return out.buffer();
}

template <class T>
Zcad::ErrorStatus SlRead(T& record, const SlBytes& bytes) {
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  return record.dwgInFields(&in);
}

KxRsGeologySectionLabel* SlLabel(double station, double elevation) {
  auto* label = new KxRsGeologySectionLabel();
  label->setPositionSE(ZcGePoint2d(station, elevation));
  label->setPositionSEoffset(ZcGePoint2d(station + 2.5, elevation + 1.25));
  return label;
}

std::vector<double> SlStations(const KxRsGeologySectionLabelSet& set) {
  std::vector<double> out;
  for (int i = 0; i < set.labelCount(); ++i) out.push_back(set.labelAt(i)->positionSE().x);
  return out;
}

}  // namespace

TEST(GeologySectionLabelSet, ListKeepsOrderAndGivesTheOwnerToEveryLabel) {
  KxDbGeologySection section, other;
  KxRsGeologySectionLabelSet set(&section);
  for (double s : {10.0, 20.0, 30.0}) set.labelAppend(SlLabel(s, 100));
  EXPECT_EQ(SlStations(set), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(set.labelAt(2)->ownerDbObject(), &section);

  set.labelRemoveAt(-1);
  set.labelRemoveAt(set.labelCount());
  EXPECT_EQ(SlStations(set), (std::vector<double>{10, 20, 30}));
  set.labelRemoveAt(1);
  EXPECT_EQ(SlStations(set), (std::vector<double>{10, 30}));

  set.setOwnerDbObject(&other);
  EXPECT_EQ(set.ownerDbObject(), &other);
  for (int i = 0; i < set.labelCount(); ++i) EXPECT_EQ(set.labelAt(i)->ownerDbObject(), &other);

  // Copies take the owner, never the labels.
  KxRsGeologySectionLabelSet copy(set);
  EXPECT_EQ(copy.labelCount(), 0);
  EXPECT_EQ(copy.ownerDbObject(), &other);
  KxRsGeologySectionLabelSet target(&section);
  target.labelAppend(SlLabel(5, 1));
  target = set;
  EXPECT_EQ(SlStations(target), (std::vector<double>{5}));
  EXPECT_EQ(target.ownerDbObject(), &other);

  set.labelRemoveAll();
  EXPECT_EQ(set.labelCount(), 0);

  KxRsGeologySectionLabel label;
  EXPECT_EQ(label.type(), KxGo::kStyleSectionViewLabelPoint);
  EXPECT_EQ(label.positionSE(), ZcGePoint2d(0, 0));
  EXPECT_EQ(label.positionSEoffset(), ZcGePoint2d(0, 0));
  label.setType(static_cast<KxGo::StyleType>(72));
  EXPECT_EQ(label.type(), 73);
}

TEST(GeologySectionLabelSet, FilingRoundTripsAndRefusesLaterVersions) {
  KxDbGeologySection section;
  KxRsGeologySectionLabelSet set(&section);
  set.labelAppend(SlLabel(12.5, 101.75));
  set.labelAppend(SlLabel(-3, 95));
  set.labelAt(1)->setIsPinned(1);
  const SlBytes good = SlFiled(set);

  KxDbGeologySection reader;
  KxRsGeologySectionLabelSet back(&reader);
  back.labelAppend(SlLabel(99, 99));
  ASSERT_EQ(SlRead(back, good), Zcad::eOk);
  ASSERT_EQ(SlStations(back), (std::vector<double>{12.5, -3}));
  EXPECT_EQ(back.labelAt(0)->positionSE(), ZcGePoint2d(12.5, 101.75));
  EXPECT_EQ(back.labelAt(0)->positionSEoffset(), ZcGePoint2d(15, 103));
  EXPECT_EQ(back.labelAt(1)->isPinned(), 1);
  EXPECT_EQ(back.labelAt(1)->ownerDbObject(), &reader);
  EXPECT_EQ(SlFiled(back), good);

  // Version 0 reads nothing and keeps the labels; version 2 is refused
  // and changes nothing, for the set and for a label.
  for (const auto& [version, status] : {std::pair{0u, Zcad::eOk}, std::pair{2u, Zcad::eMakeMeProxy}}) {
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    out.writeUInt32(version);
    out.writeInt32(0);
    EXPECT_EQ(SlRead(back, out.buffer()), status) << version;
    EXPECT_EQ(SlFiled(back), good) << version;
  }
  KxRsGeologySectionLabel* label = back.labelAt(0);
  const SlBytes labelBytes = SlFiled(*label);
  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  label->KxRsLabel::dwgOutFields(&later);
  later.writeUInt32(2);
  later.writeUInt8(73);
  later.writePoint2d(ZcGePoint2d(1, 1));
  later.writePoint2d(ZcGePoint2d(1, 1));
  EXPECT_EQ(SlRead(*label, later.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(SlFiled(*label), labelBytes);
}

TEST(GeologySectionLabelSet, FailedReadsKeepWhatWasRead) {
  KxDbGeologySection section;
  KxRsGeologySectionLabelSet set(&section);
  for (double s : {1.0, 2.0, 3.0}) set.labelAppend(SlLabel(s, 10 * s));
  const SlBytes good = SlFiled(set);

  // A version-1 record cut inside its third label: the labels held before
  // are gone, the two whole labels and the third (its read is not examined)
  // are in the set, each with the set's owner, and the filer's error is
  // returned.
  const SlBytes third = SlFiled(*set.labelAt(2));
  const SlBytes cut(good.begin(), good.end() - static_cast<std::ptrdiff_t>(third.size() / 2));
  KxDbGeologySection reader;
  KxRsGeologySectionLabelSet back(&reader);
  back.labelAppend(SlLabel(99, 99));
  EXPECT_NE(SlRead(back, cut), Zcad::eOk);
  ASSERT_EQ(back.labelCount(), 3);
  EXPECT_EQ(back.labelAt(0)->positionSE(), ZcGePoint2d(1, 10));
  EXPECT_EQ(back.labelAt(1)->positionSE(), ZcGePoint2d(2, 20));
  EXPECT_EQ(back.labelAt(2)->ownerDbObject(), &reader);

  // A label cut inside its callout point keeps the kind and anchor read.
  KxRsGeologySectionLabel label;
  const SlBytes labelBytes = SlFiled(*set.labelAt(1));
  EXPECT_NE(SlRead(label, SlBytes(labelBytes.begin(), labelBytes.end() - 8)), Zcad::eOk);
  EXPECT_EQ(label.positionSE(), ZcGePoint2d(2, 20));

  // Damaged copies are read or refused with a status, never stop the host,
  // and what is left files again.
  const auto readSet = [](const SlBytes& bytes) {
    KxRsGeologySectionLabelSet target;
    target.labelAppend(SlLabel(7, 7));
    const Zcad::ErrorStatus es = SlRead(target, bytes);
    SlFiled(target);
    return es;
  };
  const auto readLabel = [](const SlBytes& bytes) {
    KxRsGeologySectionLabel target;
    const Zcad::ErrorStatus es = SlRead(target, bytes);
    SlFiled(target);
    return es;
  };
  EXPECT_GT(kxp::testing::mutateRecord(good, 2000, 7501u, readSet).second, 0);
  EXPECT_GT(kxp::testing::mutateRecord(SlFiled(*set.labelAt(0)), 1000, 7502u, readLabel).second, 0);
}
