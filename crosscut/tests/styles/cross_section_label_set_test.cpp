// Cross-section label generators and their set: the offsets of main and
// minor generators, the rule that a minor follows its main one, ordering,
// copies and filing.
#include "KxDbCrossSection.h"
#include "KxDbCrossSectionLabelSet.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSectionViewBandSet.h"

#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Gen = KxRsCrossSectionGenerator;

std::vector<double> Range(double from, double to, double step) {
  std::vector<double> values;
  for (double v = from; step > 0 ? v <= to + 1e-9 : v >= to - 1e-9; v += step) values.push_back(v);
  return values;
}

void ExpectSame(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size()) << testing::PrintToString(got);
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(CrossSectionOffsets, MainOffsetsAreMultiplesOfTheStepInsideTheSection) {
  struct Case {
    double first, last, step;
    std::vector<double> mains;
  };
  const Case cases[] = {
      {-25, 27, 10, {-20, -10, 0, 10, 20}},
      {0.5, 0.8, 10, {}},                       // no multiple inside
      {-20, 20, 10, {-20, -10, 0, 10, 20}},     // ends on multiples, each once
      {-20 + 1e-12, 30 - 1e-12, 10, {-20 + 1e-12, -10, 0, 10, 20, 30 - 1e-12}},  // ends within tolerance
      {5, 27, 10, {10, 20}},                    // all to the right: no zero
      {-27, -5, 10, {-20, -10, 0}},             // all to the left: zero still starts the walk
      {-25, 27, 0, {}},                         // no step, no offsets
      {-25, 27, -10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " " << c.last << " " << c.step);
    ExpectSame(Gen::mainOffsets(c.first, c.last, c.step), c.mains);
  }
}

TEST(CrossSectionOffsets, MinorOffsetsStepAwayFromZeroBetweenTheMains) {
  const std::vector<double> mains = Gen::mainOffsets(-25, 27, 10);
  std::vector<double> want;
  for (double from : {-20.0, -10.0, 0.0})
    for (double v : Range(from - 2, from - 8, -2)) want.push_back(v);
  for (double from : {0.0, 10.0, 20.0})
    for (double v : Range(from + 2, from + 8, 2)) want.push_back(v);
  std::vector<double> got = Gen::minorOffsets(mains, 10, 2, {});
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  ExpectSame(got, want);  // -28..-22, -18..-12, -8..-2, 2..8, 12..18, 22..28

  // A second minor generator leaves out what the mains and the first took.
  std::vector<double> taken = mains;
  const std::vector<double> fives = Gen::minorOffsets(mains, 10, 5, taken);
  ExpectSame(fives, {-25, -15, -5, 5, 15, 25});
  taken.insert(taken.end(), fives.begin(), fives.end());
  for (double v : Gen::minorOffsets(mains, 10, 2.5, taken)) {
    EXPECT_NE(std::fmod(std::fabs(v), 5.0), 0.0) << v;
    EXPECT_NEAR(std::fmod(std::fabs(v), 2.5), 0.0, 1e-9) << v;
  }
  EXPECT_TRUE(Gen::minorOffsets({}, 10, 2, {}).empty());
  EXPECT_TRUE(Gen::minorOffsets(mains, 10, 0, {}).empty());
}

Gen* Make(Gen::GeneratorType type, double step = 10.0) {
  auto* g = new Gen(nullptr);
  g->setGeneratorType(type);
  g->setStep(step);
  return g;
}

std::vector<int> Types(const KxDbCrossSectionLabelSet& set) {
  std::vector<int> types;
  for (int i = 0; i < set.count(); ++i) types.push_back(set.at(i)->generatorType());
  return types;
}

TEST(CrossSectionLabelSet, AMinorFollowsItsMainOrIsRefused) {
  KxDbCrossSectionLabelSet set;
  EXPECT_EQ(set.append(Make(Gen::kOffsetMinor)), 0);  // nothing before it
  EXPECT_EQ(set.count(), 0);
  EXPECT_EQ(set.append(Make(Gen::kOffsetMain)), 1);
  EXPECT_EQ(set.append(Make(Gen::kOffsetMinor)), 1);
  EXPECT_EQ(set.at(1)->mainGenerator(), set.at(0));
  EXPECT_EQ(set.append(Make(Gen::kOffsetMinor)), 0);  // after a minor
  EXPECT_EQ(set.append(Make(Gen::kBreakPoint)), 1);
  EXPECT_EQ(set.append(Make(Gen::kOffsetMinor)), 0);  // after break points
  EXPECT_EQ(set.insertAt(0, Make(Gen::kOffsetMinor)), 0);
  EXPECT_EQ(set.insertAt(1, Make(Gen::kOffsetMinor)), 1);  // right after the main
  EXPECT_EQ(set.insertAt(9, Make(Gen::kSegment)), 0);
  EXPECT_EQ(set.at(1)->mainGenerator(), set.at(0));
  // Inserted after anything but a main one it is taken without a main.
  EXPECT_EQ(set.insertAt(4, Make(Gen::kOffsetMinor)), 1);
  EXPECT_EQ(set.at(4)->mainGenerator(), nullptr);
  EXPECT_EQ(Types(set), (std::vector<int>{0, 1, 1, 2, 1}));

  set.removeAt(set.count());
  set.removeAt(-1);
  EXPECT_EQ(set.count(), 5);
  KxDbCrossSectionLabelSet sorted;
  for (Gen::GeneratorType t : {Gen::kSegment, Gen::kOffsetMain, Gen::kBreakPoint}) sorted.append(Make(t));
  sorted.sort();
  EXPECT_EQ(Types(sorted), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(sorted.at(0)->generatorName(), CString(L"Главные смещения"));
}

// A new generator labels break points with the base generator's defaults;
// each kind has its name.
TEST(CrossSectionGenerator, DefaultsAndNamesOfTheKinds) {
  const Gen fresh(nullptr);
  EXPECT_EQ(fresh.generatorType(), Gen::kBreakPoint);
  EXPECT_EQ(fresh.dimensionType(), Gen::kDimensionAbove);
  EXPECT_EQ(fresh.dimensionValue(), 0.0);
  EXPECT_EQ(fresh.visibility(), 1);
  EXPECT_EQ(fresh.useStart(), 1);
  EXPECT_EQ(fresh.start(), 0.0);
  EXPECT_EQ(fresh.useEnd(), 1);
  EXPECT_EQ(fresh.end(), 0.0);
  EXPECT_EQ(fresh.step(), 100.0);
  EXPECT_EQ(fresh.minorCount(), 0);
  EXPECT_TRUE(fresh.stationDataName().IsEmpty());
  const std::pair<Gen::GeneratorType, const wchar_t*> names[] = {
      {Gen::kOffsetMain, L"Главные смещения"},
      {Gen::kOffsetMinor, L"     Вспомогательные смещения"},
      {Gen::kBreakPoint, L"Точки перелома сечения"},
      {Gen::kSegment, L"Прямые"}};
  for (const auto& [type, name] : names) {
    Gen g(nullptr);
    g.setGeneratorType(type);
    EXPECT_EQ(g.generatorName(), CString(name)) << type;
  }
}

TEST(CrossSectionLabelSet, CopiesAndFilingKeepNestedMinors) {
  KxDbCrossSectionLabelSet set;
  set.setName(CString(L"Набор"));
  Gen* main = Make(Gen::kOffsetMain, 10);
  main->setDimensionType(Gen::kDimensionAtElevation);
  main->setDimensionValue(105.0);
  main->setStationDataName(CString(L"Пикеты"));
  main->minorAppend(Make(Gen::kOffsetMinor, 2));
  main->minorAppend(Make(Gen::kOffsetMinor, 5));
  set.append(main);
  set.append(Make(Gen::kSegment));
  const auto good = kxp::testing::filedBytes(set);

  KxDbCrossSectionLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ASSERT_EQ(back.count(), 2);
  const Gen* read = back.at(0);
  EXPECT_EQ(read->dimensionType(), Gen::kDimensionAtElevation);
  EXPECT_DOUBLE_EQ(read->dimensionValue(), 105.0);
  ASSERT_EQ(read->minorCount(), 2);
  EXPECT_EQ(read->minorAt(1)->mainGenerator(), read);
  EXPECT_DOUBLE_EQ(read->minorAt(1)->step(), 5.0);
  KxDbCrossSectionLabelSet copy(back);
  EXPECT_EQ(kxp::testing::filedBytes(copy), good);
  EXPECT_NE(copy.at(0), back.at(0));
  EXPECT_EQ(copy.at(0)->minorAt(0)->mainGenerator(), copy.at(0));

  // A record of another version reads nothing of its own: the set keeps
  // its generators.
  kxp::MemoryDwgFiler empty(ZcDb::kCopyFiler, nullptr);
  KxDbCrossSectionLabelSet blank;
  blank.KxDbLabelSet::dwgOutFields(&empty);
  empty.writeUInt32(0);
  ASSERT_EQ(kxp::testing::readBytesInto(back, empty.buffer()), Zcad::eOk);
  EXPECT_EQ(back.count(), 2);
}

// A set record with the given generators written as they are.
std::vector<std::uint8_t> LsRecord(std::uint32_t version, const std::vector<Gen*>& generators) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  KxDbCrossSectionLabelSet blank;
  blank.KxDbLabelSet::dwgOutFields(&out);
  out.writeUInt32(version);
  out.writeInt32(static_cast<std::int32_t>(generators.size()));
  for (Gen* g : generators) {
    g->dwgOutFields(&out);
    delete g;
  }
  return out.buffer();
}

TEST(CrossSectionLabelSet, StoredRecordsReadAsStoredAndDropStrayMinors) {
  KxDbCrossSectionLabelSet set;
  set.append(Make(Gen::kBreakPoint));
  const auto before = kxp::testing::filedBytes(set);
  // A later version reads nothing of its own.
  EXPECT_EQ(kxp::testing::readBytesInto(set, LsRecord(2, {})), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(set), before);
  // A step that is not positive is kept as stored (it draws no offsets).
  for (double step : {0.0, -5.0}) {
    ASSERT_EQ(kxp::testing::readBytesInto(set, LsRecord(1, {Make(Gen::kOffsetMain, step)})), Zcad::eOk);
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set.at(0)->step(), step);
  }
  // A record cut inside its second generator keeps the first.
  auto cut = LsRecord(1, {Make(Gen::kSegment), Make(Gen::kOffsetMain)});
  cut.resize(cut.size() - 6);
  EXPECT_NE(kxp::testing::readBytesInto(set, cut), Zcad::eOk);
  ASSERT_GE(set.count(), 1);
  EXPECT_EQ(set.at(0)->generatorType(), Gen::kSegment);
  // A minor with no main before it is dropped; the rest reads.
  ASSERT_EQ(kxp::testing::readBytesInto(
                set, LsRecord(1, {Make(Gen::kSegment), Make(Gen::kOffsetMinor), Make(Gen::kOffsetMain)})),
            Zcad::eOk);
  EXPECT_EQ(Types(set), (std::vector<int>{3, 0}));

  Gen* main = Make(Gen::kOffsetMain);
  main->minorAppend(Make(Gen::kOffsetMinor, 2));
  const auto good = LsRecord(1, {main, Make(Gen::kSegment)});
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 384643u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbCrossSectionLabelSet target;
    target.append(Make(Gen::kSegment));
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

// The sets kept inside another object: their read and write checks are the
// owner's while they have one, their own otherwise.
template <class Set>
class EmbeddedSetChecks : public testing::Test {};
using EmbeddedSets = testing::Types<KxDbCrossSectionLabelSet, KxDbSectionStyleSet, KxDbSectionViewBandSet>;
TYPED_TEST_SUITE(EmbeddedSetChecks, EmbeddedSets);

TYPED_TEST(EmbeddedSetChecks, GoToTheOwnerWhileThereIsOne) {
  KxDbCrossSection owner;
  TypeParam set;
  const std::uint32_t ownerBefore = owner.writeSerial(), setBefore = set.writeSerial();
  set.setOwnerDbObject(&owner);
  set.assertWriteEnabled();
  set.assertReadEnabled();
  EXPECT_EQ(owner.writeSerial(), ownerBefore + 1);
  EXPECT_EQ(set.writeSerial(), setBefore);
  set.setOwnerDbObject(nullptr);
  set.assertWriteEnabled();
  EXPECT_EQ(owner.writeSerial(), ownerBefore + 1);
  EXPECT_EQ(set.writeSerial(), setBefore + 1);
}

}  // namespace
