// Label generators of profiles and their label set: defaults, copies with
// minor generators, dragged labels, the records of every version with
// damaged copies, and the set's ownership, minor linking and sorting.
#include "KxDbProfile.h"
#include "KxDbProfileLabelSet.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfileLabel.h"

#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <db/Database.h>

#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <optional>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The major-station link of a generator has no accessor. An explicit
// instantiation may name a private member: this one hands the tests a
// pointer to the link without any access granted by the class.
struct LgMajorTag {
  using Member = KxRsProfileGenerator* KxRsProfileGenerator::*;
  friend Member LgMajorMember(LgMajorTag);
};
template <LgMajorTag::Member M>
struct LgMajorOpen {
  friend LgMajorTag::Member LgMajorMember(LgMajorTag) { return M; }
};
template struct LgMajorOpen<&KxRsProfileGenerator::m_pMajor>;

const KxRsProfileGenerator* LgMajor(const KxRsProfileGenerator* g) { return g->*LgMajorMember(LgMajorTag{}); }

using LgBytes = std::vector<std::uint8_t>;
using LgGen = KxRsProfileGenerator;

TEST(ProfileLabelGenerator, DefaultsNamesAndCopies) {
  LgGen g;
  EXPECT_EQ(g.generatorType(), LgGen::kPVI);
  EXPECT_TRUE(g.stationDataName().IsEmpty());
  EXPECT_EQ(g.workPointStart() + g.workPointEnd() + g.workPointKilometre() + g.workPointStationMajor() +
                g.workPointStationMinor() + g.workPointPVIProfile1() + g.workPointPVIProfile2() +
                g.workPointVGProfile1() + g.workPointVGProfile2() + g.workPointStationData() +
                g.workPointIntersect() + g.workPointExtremumProfile1() + g.workPointExtremumProfile2(),
            13);
  EXPECT_EQ(g.useWorkElevationStyles(), 0);
  EXPECT_EQ(g.showPVILabelInCurve(), 0);
  EXPECT_EQ(g.generatorName(), CString(L"Точки перелома профиля"));
  g.setGeneratorType(LgGen::kStationMinor);
  EXPECT_EQ(g.generatorName().Left(5), CString(L"     "));
  g.setGeneratorType(static_cast<LgGen::GeneratorType>(12));
  EXPECT_TRUE(g.generatorName().IsEmpty());

  // Assigning a major with three minors to one with two leaves three, linked back.
  LgGen major;
  major.setGeneratorType(LgGen::kStationMajor);
  for (double step : {10.0, 20.0, 5.0}) {
    auto* minor = new LgGen();
    minor->setGeneratorType(LgGen::kStationMinor);
    minor->setStep(step);
    major.minorAppend(minor);
  }
  LgGen target;
  target.minorAppend(new LgGen());
  target.minorAppend(new LgGen());
  target = major;
  ASSERT_EQ(target.minorCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(LgMajor(target.minorAt(i)), &target);
    EXPECT_NE(target.minorAt(i), major.minorAt(i));
  }
  EXPECT_EQ(target.minorAt(2)->step(), 5.0);
}

TEST(ProfileLabelGenerator, DraggedLabelsMoveButNeitherCopyNorFile) {
  LgGen g;
  g.setGeneratorType(LgGen::kStationMajor);  // anchored at the origin
  const ZcGePoint3d origin = ZcGePoint3d::kOrigin;
  auto grip = [](const LgGen& gen, int number) { return gen.gripPoint(number, 0.0, nullptr, nullptr); };
  EXPECT_TRUE(grip(g, 7).isEqualTo(origin));  // nothing stored: the anchor
  EXPECT_EQ(g.moveGripPoint(7, 0.0, ZcGeVector2d(3, 4), nullptr, nullptr), 1);
  EXPECT_TRUE(grip(g, 7).isEqualTo(ZcGePoint3d(3, 4, 0)));
  // A pinned item sits at its offset, which is drag + anchor.
  KxRsProfileLabel pinned;
  pinned.setIsPinned(1);
  g.setOverrideLabel(8, pinned);
  g.moveGripPoint(8, 0.0, ZcGeVector2d(1, 2), nullptr, nullptr);
  EXPECT_TRUE(grip(g, 8).isEqualTo(ZcGePoint3d(1, 2, 0)));

  // A copy starts without them; assignment neither copies nor clears them;
  // the record does not hold them.
  LgGen copy(g);
  EXPECT_TRUE(grip(copy, 7).isEqualTo(origin));
  LgGen target;
  target.setGeneratorType(LgGen::kStationMajor);
  target.moveGripPoint(9, 0.0, ZcGeVector2d(1, 1), nullptr, nullptr);
  target = g;
  EXPECT_TRUE(grip(target, 9).isEqualTo(ZcGePoint3d(1, 1, 0)));
  EXPECT_TRUE(grip(target, 7).isEqualTo(origin));
  LgGen back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(g)), Zcad::eOk);
  EXPECT_TRUE(grip(back, 7).isEqualTo(origin));
  EXPECT_EQ(kxp::testing::filedBytes(back), kxp::testing::filedBytes(LgGen(g)));
  g.removeAll();
  EXPECT_TRUE(grip(g, 7).isEqualTo(origin));
  EXPECT_TRUE(grip(g, 8).isEqualTo(origin));

  // A profile label copies only its owner; its record is its version alone.
  KxRsProfileLabel moved;
  moved.setIsPinned(1);
  moved.setOffset(ZcGeVector2d(2, 2));
  const KxRsProfileLabel copied(moved);
  EXPECT_EQ(copied.isPinned(), KxRsProfileLabel().isPinned());
  EXPECT_TRUE(copied.offset().isEqualTo(KxRsProfileLabel().offset()));
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  f.writeUInt32(1);
  EXPECT_EQ(kxp::testing::filedBytes(moved), f.buffer());
  kxp::MemoryDwgFiler newer(ZcDb::kCopyFiler);
  newer.writeUInt32(2);
  KxRsProfileLabel item;
  EXPECT_EQ(kxp::testing::readBytesInto(item, newer.buffer()), Zcad::eMakeMeProxy);
}

// A generator record of version v written field by field after the base
// part; work point switches alternate so that their order shows.
LgBytes LgRecord(std::uint32_t v) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  LgGen base;
  base.setName(L"Рабочие");
  base.setStep(25.0);
  EXPECT_EQ(base.KxRsLabelGenerator::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  f.writeUInt8(LgGen::kWorkElevation);
  f.writeDouble(100.0);
  f.writeSoftPointerId(ZcDbSoftPointerId());
  f.writeString(CString(L"Трубы"));
  f.writeUInt8(LgGen::kDimensionDown);
  f.writeDouble(5.0);
  f.writeInt32(0);
  if (v >= 2) {
    // start .. VG 2 on, then intersections off, station data on
    for (int i = 0; i < 9; ++i) f.writeBoolean(1);
    f.writeBoolean(0);
    f.writeBoolean(1);
  }
  if (v >= 3) {
    f.writeBoolean(0);
    f.writeBoolean(1);
  }
  if (v >= 2) {
    f.writeBoolean(1);
    for (int i = 0; i < 3; ++i) f.writeHardPointerId(ZcDbHardPointerId());
  }
  if (v >= 4) f.writeBoolean(1);
  return f.buffer();
}

TEST(ProfileLabelGeneratorRecord, EveryVersionReadsAndNewerIsRefused) {
  for (std::uint32_t v = 1; v <= 4; ++v) {
    SCOPED_TRACE(v);
    LgGen g;
    g.setWorkPointIntersect(1);
    g.setWorkPointExtremumProfile1(1);
    g.setShowPVILabelInCurve(0);
    ASSERT_EQ(kxp::testing::readBytesInto(g, LgRecord(v)), Zcad::eOk);
    EXPECT_EQ(g.name(), CString(L"Рабочие"));
    EXPECT_EQ(g.generatorType(), LgGen::kWorkElevation);
    EXPECT_EQ(g.stationDataName(), CString(L"Трубы"));
    EXPECT_EQ(g.dimensionType(), LgGen::kDimensionDown);
    EXPECT_EQ(g.dimensionValue(), 5.0);
    // Fields a version lacks keep their values.
    EXPECT_EQ(g.workPointIntersect(), v >= 2 ? 0 : 1);
    EXPECT_EQ(g.workPointStationData(), 1);
    EXPECT_EQ(g.workPointExtremumProfile1(), v >= 3 ? 0 : 1);
    EXPECT_EQ(g.useWorkElevationStyles(), v >= 2 ? 1 : 0);
    EXPECT_EQ(g.showPVILabelInCurve(), v >= 4 ? 1 : 0);
  }
  LgGen g;
  ASSERT_EQ(kxp::testing::readBytesInto(g, LgRecord(4)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(g), LgRecord(4));  // intersections before station data

  LgBytes newer = LgRecord(4);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  LgGen base;
  base.setName(L"Рабочие");
  base.setStep(25.0);
  base.KxRsLabelGenerator::dwgOutFields(&f);
  newer[f.buffer().size()] = 5;
  LgGen untouched;
  untouched.setDimensionValue(9.0);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.dimensionValue(), 9.0);
  EXPECT_EQ(untouched.name(), CString(L"Рабочие"));  // the base part read before the version stays
}

KxDbProfileLabelSet* LgSet(KxDbProfileLabelSet& set) {
  set.append(LgGen::kStationMajor, ZcDbObjectId::kNull);
  EXPECT_NE(set.append(LgGen::kStationMinor, ZcDbObjectId::kNull), nullptr);
  set.append(LgGen::kPVI, ZcDbObjectId::kNull);
  set.at(2)->setShowPVILabelInCurve(1);
  set.at(0)->moveGripPoint(3, 0.0, ZcGeVector2d(5, 0), nullptr, nullptr);
  return &set;
}

// The open checks of an embedded set are its owner's: a write check on the
// profile's set counts on the profile and not on the set; a free-standing
// set checks itself.
TEST(ProfileLabelSet, ChecksGoToTheOwner) {
  KxDbProfile profile;
  KxDbProfileLabelSet& embedded = profile.labelSet();
  ASSERT_EQ(embedded.ownerDbObject(), &profile);
  const std::uint32_t ownerBefore = profile.writeSerial(), setBefore = embedded.ZcDbObject::writeSerial();
  embedded.assertWriteEnabled();
  EXPECT_EQ(profile.writeSerial(), ownerBefore + 1);
  EXPECT_EQ(embedded.ZcDbObject::writeSerial(), setBefore);
  KxDbProfileLabelSet free;
  const std::uint32_t freeBefore = free.writeSerial();
  free.assertWriteEnabled();
  EXPECT_EQ(free.writeSerial(), freeBefore + 1);
}

TEST(ProfileLabelSet, MinorsFollowTheirMajorAndSortByKind) {
  KxDbProfileLabelSet set;
  LgSet(set);
  // The minor stands in the list right behind its major, linked to it.
  ASSERT_EQ(set.count(), 3);
  EXPECT_EQ(set.at(0)->minorCount(), 0);
  EXPECT_EQ(set.at(1)->generatorType(), LgGen::kStationMinor);
  EXPECT_EQ(LgMajor(set.at(1)), set.at(0));
  EXPECT_EQ(set.at(1)->ownerDbObject(), &set);
  // Without a major at the end a minor is refused and stays with the caller.
  auto stray = std::make_unique<LgGen>();
  stray->setGeneratorType(LgGen::kStationMinor);
  EXPECT_EQ(set.append(stray.get()), 0);
  EXPECT_EQ(set.count(), 3);

  KxDbProfileLabelSet sorted;
  for (int type : {3, 0, 2}) sorted.append(static_cast<LgGen::GeneratorType>(type), ZcDbObjectId::kNull);
  auto* minor = new LgGen();
  minor->setGeneratorType(LgGen::kStationMinor);
  EXPECT_EQ(sorted.insertAt(3, minor), 1);  // no major before: inserted unlinked
  EXPECT_EQ(LgMajor(minor), nullptr);
  // An index outside the list leaves the list as it was; the generator is
  // still linked to the major before that index (none here) and takes the
  // set's owner.
  auto outside = std::make_unique<LgGen>();
  EXPECT_EQ(sorted.insertAt(9, outside.get()), 0);
  EXPECT_EQ(sorted.count(), 4);
  EXPECT_EQ(outside->ownerDbObject(), &sorted);
  KxDbProfile holder;
  holder.labelSet().append(LgGen::kStationMajor, ZcDbObjectId::kNull);
  auto late = std::make_unique<LgGen>();
  late->setGeneratorType(LgGen::kStationMinor);
  EXPECT_EQ(holder.labelSet().insertAt(-1, late.get()), 0);
  EXPECT_EQ(holder.labelSet().count(), 1);
  EXPECT_EQ(late->ownerDbObject(), &holder);
  sorted.sort();
  ASSERT_EQ(sorted.count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sorted.at(i)->generatorType(), i);
  // A copy appends a copy of each generator: the sorted minor now follows
  // the major and is linked to the copy of it.
  KxDbProfileLabelSet copy(sorted);
  ASSERT_EQ(copy.count(), 4);
  EXPECT_EQ(LgMajor(copy.at(1)), copy.at(0));

  // Embedded in a profile, the generators report to it; copies are deep.
  KxDbProfile profile;
  profile.labelSet() = set;
  EXPECT_EQ(profile.labelSet().at(0)->ownerDbObject(), &profile);
  EXPECT_EQ(profile.labelSet().at(1)->ownerDbObject(), &profile);
  EXPECT_EQ(LgMajor(profile.labelSet().at(1)), profile.labelSet().at(0));
  EXPECT_NE(profile.labelSet().at(0), set.at(0));
  EXPECT_EQ(set.at(0)->ownerDbObject(), &set);

  // Without a drawing, hence without a style tree, making the default set
  // stops the host at the first node that does not open.
  KxDbProfileLabelSet defaults;
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { defaults.createDefault(); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_NE(stop->Find(L"KxPfStyleManager@654"), -1) << *stop;
  EXPECT_EQ(defaults.count(), 0);
}

TEST(ProfileLabelSet, RoundTripLinksMinorsAndDamageFails) {
  KxDbProfileLabelSet set;
  LgSet(set);
  const LgBytes good = kxp::testing::filedBytes(set);
  KxDbProfileLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ASSERT_EQ(back.count(), 3);
  EXPECT_EQ(LgMajor(back.at(1)), back.at(0));
  EXPECT_EQ(back.at(2)->showPVILabelInCurve(), 1);
  // Dragged labels are not filed: the major's label 3 is back at its anchor.
  EXPECT_TRUE(back.at(0)->gripPoint(3, 0.0, nullptr, nullptr).isEqualTo(ZcGePoint3d::kOrigin));

  // A stored minor after a major is linked to it; one after a PVI generator
  // is dropped (and freed).
  KxDbProfileLabelSet flat;
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  flat.KxDbLabelSet::dwgOutFields(&f);
  f.writeUInt32(1);
  f.writeInt32(4);
  for (int type : {0, 1, 2, 1}) {
    LgGen g;
    g.setGeneratorType(static_cast<LgGen::GeneratorType>(type));
    g.dwgOutFields(&f);
  }
  ASSERT_EQ(kxp::testing::readBytesInto(flat, f.buffer()), Zcad::eOk);
  ASSERT_EQ(flat.count(), 3);
  EXPECT_EQ(LgMajor(flat.at(1)), flat.at(0));
  EXPECT_EQ(flat.at(2)->generatorType(), LgGen::kPVI);

  LgBytes newer = good;
  const std::size_t base = kxp::testing::filedBytes(static_cast<const KxDbLabelSet&>(KxDbLabelSet())).size();
  newer[base] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(back.count(), 3);

  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, 5301u, [&](const LgBytes& bytes) {
    // Damaged bytes give an error status, never a crash.
    KxDbProfileLabelSet target;
    target.append(LgGen::kTangent, ZcDbObjectId::kNull);
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// The set's object fields come through its read too: a set held by a
// profile keeps its owner, reactors and xdata.
TEST(ProfileLabelSet, ReadKeepsTheObjectFields) {
  ZcDbDatabase db(true);
  const ZcDbObjectId owner = db.continuousLinetype();  // any object of the drawing
  KxDbProfileLabelSet set;
  LgSet(set);
  set.setOwnerId(owner);
  set.addPersistentReactor(owner);
  const LgBytes good = kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db);
  KxDbProfileLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.ownerId(), owner);
  EXPECT_EQ(back.getPersistentReactors().length(), 1);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), good);
}

}  // namespace

namespace {

// A stored generator count far beyond the bytes that follow it (a damaged
// drawing) ends the read at the first failed generator: the read fails at
// once, with no endless run of empty generators.
TEST(ProfileLabelSet, CountBeyondItsBytes) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  KxDbProfileLabelSet().KxDbLabelSet::dwgOutFields(&f);
  f.writeUInt32(1);
  f.writeInt32(INT32_MAX);
  KxDbProfileLabelSet set;
  EXPECT_NE(kxp::testing::readBytesInto(set, f.buffer()), Zcad::eOk);
  EXPECT_LE(set.count(), 1);
}

}  // namespace

// Assigned to itself a generator keeps its minors.
TEST(ProfileLabelGenerator, SelfAssignmentKeepsTheMinors) {
  LgGen major;
  major.setGeneratorType(LgGen::kStationMajor);
  for (double step : {10.0, 20.0}) {
    auto* minor = new LgGen();
    minor->setGeneratorType(LgGen::kStationMinor);
    minor->setStep(step);
    major.minorAppend(minor);
  }
  LgGen& same = major;
  major = same;
  ASSERT_EQ(major.minorCount(), 2);
  EXPECT_EQ(major.minorAt(1)->step(), 20.0);
  EXPECT_EQ(LgMajor(major.minorAt(0)), &major);
}

// A minor refused for a newer version leaves the rest of its bytes unread:
// the generator's read fails instead of reading its own fields from them
// and reporting success.
TEST(ProfileLabelGenerator, MinorRefusedForItsVersionFailsTheRead) {
  // Where the version stands: the first byte after it (the kind) differs
  // between two generators that differ only in kind.
  LgGen pvi, tangent;
  tangent.setGeneratorType(LgGen::kTangent);
  const LgBytes a = kxp::testing::filedBytes(pvi), b = kxp::testing::filedBytes(tangent);
  const std::size_t kindAt = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
  ASSERT_GE(kindAt, 4u);
  const std::size_t versionAt = kindAt - 4;

  LgGen major;
  major.setGeneratorType(LgGen::kStationMajor);
  auto* minor = new LgGen();
  minor->setGeneratorType(LgGen::kStationMinor);
  major.minorAppend(minor);
  const LgBytes minorBytes = kxp::testing::filedBytes(*minor);
  LgBytes bytes = kxp::testing::filedBytes(major);
  const auto at = std::search(bytes.begin(), bytes.end(), minorBytes.begin(), minorBytes.end());
  ASSERT_NE(at, bytes.end());
  const std::size_t minorVersion = static_cast<std::size_t>(at - bytes.begin()) + versionAt;
  ASSERT_EQ(bytes[minorVersion], 4);
  bytes[minorVersion] = 5;
  LgGen back;
  EXPECT_NE(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
}
