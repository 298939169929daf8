// Surface and slope descriptions of corridor data: defaults, unique names,
// the intervals they cover in station order, their codes, the selected code
// record, and their inline records (round trips, newer versions read with
// the one layout, damaged records refused cleanly) inside the corridor data's.
#include "RoadwayTestSupport.h"

#include "KxDbCorridorData.h"

#include <algorithm>

#include <KxDbAlignment.h>
#include <AlignmentTestKit.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// The protected interpolation test, reached through a member pointer taken
// in a derived class (the description itself is never cast to it).
struct CdsSurface : KxRsCorridorSurfaceDescription {
  static int interpolated(const KxRsCorridorSurfaceDescription& d, double station) {
    return (d.*&CdsSurface::isInterpolated)(station);
  }
};
struct CdsSlope : KxRsCorridorSlopeDescription {
  static int interpolated(const KxRsCorridorSlopeDescription& d, double station) {
    return (d.*&CdsSlope::isInterpolated)(station);
  }
};

KxCrSelectedCode CdsCode(const wchar_t* text, int type, int first = 0, int second = 0) {
  KxCrSelectedCode code;
  code.code = text;
  code.codeType = type;
  code.firstFlag = first;
  code.secondFlag = second;
  code.reservedValue = 9;
  return code;
}

class CorridorDescriptions : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    auto* alignment = agkit::StraightAlignment(100);
    const ZcDbObjectId alignmentId = Append(alignment);
    // Intervals 1 (0..40), 2 (40..70), 3 (70..100).
    auto* data = new KxDbCorridorData(alignmentId, 0);
    for (double end : {40.0, 70.0, 100.0}) {
      data->appendInterval();
      data->intervalAt(data->intervalCount() - 1)->setStationEnd(end);
    }
    dataId = Append(data);
  }

  ZcDbObjectId dataId;
};

template <class Desc>
std::vector<int> CdsNumbers(const Desc* d) {
  std::vector<int> out;
  for (int i = 0; i < d->intervalCount(); ++i) out.push_back(d->intervalNumberAt(i) * 10 + d->useImplicitStationsAt(i));
  return out;
}

// The interval list of either description: station order, no repeats,
// flags at the same index, updates after an interval goes.
template <class Probe, class Desc>
void CdsCheckIntervalList(KxDbCorridorData* data, Desc* d) {
  d->addInterval(2, 1);
  d->addInterval(3, 0);
  d->addInterval(1, 1);
  d->addInterval(2, 0);  // entered: no change
  d->addInterval(9, 1);  // names no interval: no station places it, it goes last
  EXPECT_EQ(CdsNumbers(d), (std::vector<int>{11, 21, 30, 91}));
  EXPECT_EQ(d->isIntervalExists(3), 1);
  EXPECT_EQ(d->isIntervalExists(8), 0);
  EXPECT_EQ(d->useImplicitStationsAtNumber(8), 0);
  d->setUseImplicitStationsAtNumber(3, 1);
  EXPECT_EQ(d->useImplicitStationsAtNumber(3), 1);
  // The interpolation test takes the interval ends.
  EXPECT_EQ(Probe::interpolated(*d, 40.0), 1);
  EXPECT_EQ(Probe::interpolated(*d, 100.5), 0);
  data->intervalByNumber(1)->intervalSampleData().setInterpolate(0);
  data->intervalByNumber(2)->intervalSampleData().setInterpolate(0);
  EXPECT_EQ(Probe::interpolated(*d, 40.0), 0);
  EXPECT_EQ(Probe::interpolated(*d, 70.0), 1);
  d->removeIntervalAt(7);
  d->removeIntervalAtNumber(8);
  EXPECT_EQ(d->intervalCount(), 4);
  data->removeIntervalAt(data->intervalIndexByNumber(2));
  d->updateIntervals();  // drops 2 and 9
  EXPECT_EQ(CdsNumbers(d), (std::vector<int>{11, 31}));
  d->removeIntervalAt(0);
  EXPECT_EQ(CdsNumbers(d), (std::vector<int>{31}));
  // An interval that ends before the first entered one starts goes first.
  data->insertIntervalBefore(0);  // number 4, 0..0
  d->addInterval(4, 0);
  EXPECT_EQ(CdsNumbers(d), (std::vector<int>{40, 31}));
  // Entered intervals whose stations changed since: a number entered is
  // never entered twice, wherever the station order would place it.
  data->intervalByNumber(4)->setStationEnd(100.0);
  data->intervalByNumber(4)->setStationStart(100.0);
  d->addInterval(3, 0);
  EXPECT_EQ(CdsNumbers(d), (std::vector<int>{40, 31}));
}

TEST_F(CorridorDescriptions, SurfaceDefaultsNamesIntervalsAndCodes) {
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  EXPECT_EQ(data->createSurfaceDescription(), 0);
  EXPECT_EQ(data->createSurfaceDescription(), 1);
  KxRsCorridorSurfaceDescription* d = data->surfaceDescriptionAt(1);
  EXPECT_EQ(d->corridorData(), data.object);
  EXPECT_EQ(d->ownerDbObject(), data.object);
  EXPECT_EQ(d->name(), CString());
  EXPECT_EQ(d->intervalCount(), 0);
  EXPECT_EQ(d->numCodes(), 0);
  EXPECT_EQ(d->boundaryType(), 0);
  EXPECT_EQ(d->directionType(), 0);
  EXPECT_EQ(d->priorityLink(), 0);
  EXPECT_EQ(d->drawBreaklines(), 0);
  EXPECT_EQ(d->autoUpdate(), 1);
  EXPECT_EQ(d->useDifferentTypeLinks(), 1);
  // A copy keeps the source's owner and corridor data.
  const KxRsCorridorSurfaceDescription copy(*d);
  EXPECT_EQ(copy.ownerDbObject(), data.object);
  EXPECT_EQ(copy.corridorData(), data.object);

  data->surfaceDescriptionAt(0)->setName(L"Верх");
  d->setName(L"Верх");
  EXPECT_EQ(d->name(), CString(L"Верх (1)"));
  d->setName(L"Верх (1)");
  EXPECT_EQ(d->name(), CString(L"Верх (1)"));
  data->createSurfaceDescription();
  data->surfaceDescriptionAt(2)->setName(L"Верх");
  EXPECT_EQ(data->surfaceDescriptionAt(2)->name(), CString(L"Верх (2)"));
  KxRsCorridorSurfaceDescription lone(nullptr);
  lone.setName(L"Верх");
  EXPECT_EQ(lone.name(), CString(L"Верх"));

  CdsCheckIntervalList<CdsSurface>(data.object, d);

  d->appendCode(CdsCode(L"ETW", 0));
  ZcArray<KxCrSelectedCode> more;
  more.append(CdsCode(L"Top", 1, 1, 0));
  more.append(CdsCode(L"Crown", 0));
  d->appendCode(more);
  d->setCodeAt(1, CdsCode(L"Datum", 1, 0, 1));
  d->removeCodeAt(5);
  d->removeCodeAt(-1);
  d->removeCodeAt(2);
  ZcArray<KxCrSelectedCode> codes;
  d->getCodes(codes);
  ASSERT_EQ(codes.length(), 2);
  EXPECT_EQ(codes[1].code, CString(L"Datum"));
  EXPECT_EQ(codes[1].secondFlag, 1);
  EXPECT_EQ(codes[1].reservedValue, 9);
  d->removeAllCodes();
  d->removeCodeAt(0);
  EXPECT_EQ(d->numCodes(), 0);
  data->removeSurfaceDescription(7);
  data->removeSurfaceDescription(0);
  EXPECT_EQ(data->surfaceDescriptionsCount(), 2);
  EXPECT_EQ(data->surfaceDescriptionAt(0)->name(), CString(L"Верх (1)"));
}

TEST_F(CorridorDescriptions, SlopeNamesIntervalsCodesAndCopies) {
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  for (int i = 0; i < 3; ++i) data->createSlopeDescription();
  data->slopeDescriptionAt(0)->setName(L"Slope");
  data->slopeDescriptionAt(1)->setName(L"Slope");
  KxRsCorridorSlopeDescription* d = data->slopeDescriptionAt(2);
  d->setName(L"Slope");
  EXPECT_EQ(data->slopeDescriptionAt(1)->name(), CString(L"Slope (1)"));
  EXPECT_EQ(d->name(), CString(L"Slope (2)"));
  EXPECT_EQ(d->slopeCalculateDirectionMin(), 2);
  EXPECT_EQ(d->slopeCalculateDirectionMax(), 2);
  EXPECT_EQ(d->autoUpdate(), 1);

  CdsCheckIntervalList<CdsSlope>(data.object, d);
  {
    // Without corridor data nothing is looked up: numbers go last, once
    // each, an update keeps them, and there are no sample lines.
    KxRsCorridorSlopeDescription loose(nullptr);
    loose.addInterval(2, 1);
    loose.addInterval(5, 0);
    loose.addInterval(2, 0);
    loose.updateIntervals();
    EXPECT_EQ(CdsNumbers(&loose), (std::vector<int>{21, 50}));
    EXPECT_TRUE(loose.getSampleLines().isEmpty());
    EXPECT_EQ(CdsSlope::interpolated(loose, 50.0), 0);
  }

  d->appendSlopeCodeMin(L"Hinge");
  d->setSlopeCodeMinAt(1, L"Daylight");  // index = count appends
  d->setSlopeCodeMinAt(0, L"First");
  d->setSlopeCodeMinAt(5, L"Never");
  d->setSlopeCodeMinAt(-1, L"Never");
  ASSERT_EQ(d->numSlopeCodesMin(), 3);
  EXPECT_EQ(d->slopeCodeMinAt(0), CString(L"First"));
  EXPECT_EQ(d->slopeCodeMinAt(2), CString(L"Daylight"));
  EXPECT_EQ(d->slopeCodeMinAt(-1), CString());
  EXPECT_EQ(d->slopeCodeMinAt(3), CString());
  d->removeSlopeCodeMinAt(9);
  d->removeSlopeCodeMinAt(0);
  EXPECT_EQ(d->slopeCodeMinAt(0), CString(L"Hinge"));
  ZcArray<CString> max;
  max.append(L"Toe");
  max.append(L"Ditch");
  d->appendSlopeCodeMax(max);
  EXPECT_EQ(d->numSlopeCodesMax(), 2);
  d->removeAllSlopeCodesMax();
  EXPECT_EQ(d->numSlopeCodesMax(), 0);

  d->setDirectionType(KxRsCorridorSlopeDescription::kDirectionRight);
  d->setPriorityLink(KxRsCorridorSlopeDescription::kPriorityLower);
  KxRsCorridorSlopeDescription copy(*d);
  EXPECT_EQ(copy.directionType(), 2);
  EXPECT_EQ(copy.priorityLink(), 1);
  KxRsCorridorSlopeDescription assigned;
  assigned = *d;
  EXPECT_EQ(assigned.priorityLink(), 1);
  EXPECT_EQ(filedBytes(assigned), filedBytes(*d));
}

// --- records ---

KxRsCorridorSurfaceDescription CdsSampleSurface() {
  KxRsCorridorSurfaceDescription d(nullptr);
  d.setNameNoCheck(L"Верх");
  d.setDescription(L"по верху");
  d.appendCode(CdsCode(L"ETW", 0, 1, 0));
  d.appendCode(CdsCode(L"Top", 1, 0, 1));
  d.setDrawBreaklines(1);
  d.setBoundaryType(KxRsCorridorSurfaceDescription::kBoundaryCodedPoints);
  d.setDirectionType(KxRsCorridorSurfaceDescription::kDirectionLeft);
  d.setPriorityLink(KxRsCorridorSurfaceDescription::kPriorityLower);
  d.setAutoUpdate(0);
  d.setUseDifferentTypeLinks(0);
  return d;
}

KxRsCorridorSlopeDescription CdsSampleSlope() {
  KxRsCorridorSlopeDescription d;
  d.setName(L"Откос");
  d.setDescription(L"левый");
  d.setDirectionType(KxRsCorridorSlopeDescription::kDirectionLeft);
  d.setAutoUpdate(0);
  d.appendSlopeCodeMin(L"Hinge");
  d.appendSlopeCodeMax(L"Toe");
  d.appendSlopeCodeMax(L"Ditch");
  d.setSlopeDirectionTypeMin(KxRsCorridorSlopeDescription::kDirectionRight);
  d.setSlopeCalculateDirectionMin(KxRsCorridorSlopeDescription::kFromOutside);
  d.setSlopeLineNumberMin(3);
  d.setSlopeLineNumberMax(1);
  return d;
}

template <class Desc>
void CdsCheckRecord(const Desc& sample, Desc (*make)(), std::uint32_t seed) {
  const auto good = filedBytes(sample);
  Desc back(nullptr);
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  // A newer stored version reads with the one layout there is.
  auto later = good;
  later[0] = 7;
  Desc kept = make();
  kept.setName(L"другое");
  EXPECT_EQ(readBytesInto(kept, later), Zcad::eOk);
  EXPECT_EQ(filedBytes(kept), good);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 1500, seed, [&](const std::vector<std::uint8_t>& b) {
    Desc target = make();
    const Zcad::ErrorStatus es = readBytesInto(target, b);
    if (es != Zcad::eOk) {
      // What was read before the damage stays; the record it makes reads
      // back as it is.
      const auto kept = filedBytes(target);
      Desc again = make();
      EXPECT_EQ(readBytesInto(again, kept), Zcad::eOk);
      EXPECT_EQ(filedBytes(again), kept);
      for (int i = 0; i < target.intervalCount(); ++i) target.useImplicitStationsAt(i);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

TEST(CorridorDescriptionRecords, RoundTripsNewerVersionsAndDamage) {
  {
    SCOPED_TRACE("surface");
    const KxRsCorridorSurfaceDescription sample = CdsSampleSurface();
    CdsCheckRecord(sample, &CdsSampleSurface, 969878u);
    KxRsCorridorSurfaceDescription back(nullptr);
    ASSERT_EQ(readBytesInto(back, filedBytes(sample)), Zcad::eOk);
    ASSERT_EQ(back.numCodes(), 2);
    EXPECT_EQ(back.getCodeAt(1).code, CString(L"Top"));
    EXPECT_EQ(back.getCodeAt(1).codeType, 1);
    EXPECT_EQ(back.getCodeAt(1).secondFlag, 1);
    EXPECT_EQ(back.getCodeAt(1).reservedValue, 0);  // never filed
    EXPECT_EQ(back.priorityLink(), 1);
    EXPECT_EQ(back.useDifferentTypeLinks(), 0);
  }
  {
    SCOPED_TRACE("slope");
    CdsCheckRecord(CdsSampleSlope(), &CdsSampleSlope, 634387u);
  }
  // Numbers and flags are read with their own counts; flags fewer than the
  // numbers read 0 for the numbers without one (a fresh record has no flag
  // storage at all, so reading past the flags would crash).
  {
    kxp::MemoryDwgFiler odd(ZcDb::kCopyFiler, nullptr);
    odd.writeUInt32(1);
    odd.writeString(CString(L"a"));
    odd.writeString(CString(L""));
    odd.writeUInt32(1);
    odd.writeUInt32(4);
    odd.writeUInt32(0);
    KxRsCorridorSurfaceDescription fresh(nullptr);
    kxp::MemoryDwgFiler in(odd.buffer().data(), odd.buffer().size(), ZcDb::kCopyFiler, nullptr);
    fresh.dwgInFields(&in);
    EXPECT_EQ(fresh.name(), CString(L"a"));
    ASSERT_EQ(fresh.intervalCount(), 1);
    EXPECT_EQ(fresh.intervalNumberAt(0), 4);
    EXPECT_EQ(fresh.useImplicitStationsAt(0), 0);
  }
  // A record cut after the lists keeps what was read (one flag for two
  // numbers: the second reads 0); the fields after the cut stay as they were.
  {
    kxp::MemoryDwgFiler cut(ZcDb::kCopyFiler, nullptr);
    cut.writeUInt32(1);
    cut.writeString(CString(L"Поверхность"));
    cut.writeString(CString(L""));
    cut.writeUInt32(2);
    cut.writeUInt32(4);
    cut.writeUInt32(5);
    cut.writeUInt32(1);
    cut.writeUInt32(1);
    KxRsCorridorSurfaceDescription partly = CdsSampleSurface();
    EXPECT_NE(readBytesInto(partly, cut.buffer()), Zcad::eOk);
    EXPECT_EQ(partly.name(), CString(L"Поверхность"));
    ASSERT_EQ(partly.intervalCount(), 2);
    EXPECT_EQ(partly.intervalNumberAt(1), 5);
    EXPECT_EQ(partly.useImplicitStationsAt(0), 1);
    EXPECT_EQ(partly.useImplicitStationsAt(1), 0);
    EXPECT_EQ(partly.numCodes(), 2);
  }
  // The slope description reads its interval lists the same way: every
  // number keeps its place and a number without a stored flag reads 0.
  struct Odd {
    std::vector<std::uint32_t> numbers, flags;
  };
  for (const Odd& c : {Odd{{4}, {}}, Odd{{4, 7}, {1}}, Odd{{4}, {1, 0, 1}}}) {
    kxp::MemoryDwgFiler odd(ZcDb::kCopyFiler, nullptr);
    odd.writeUInt32(1);
    odd.writeString(CString(L"a"));
    odd.writeString(CString(L""));
    for (const std::vector<std::uint32_t>* list : {&c.numbers, &c.flags}) {
      odd.writeUInt32(static_cast<std::uint32_t>(list->size()));
      for (std::uint32_t v : *list) odd.writeUInt32(v);
    }
    KxRsCorridorSlopeDescription slope = CdsSampleSlope();
    EXPECT_NE(readBytesInto(slope, odd.buffer()), Zcad::eOk);  // the record ends after the lists
    EXPECT_EQ(slope.name(), CString(L"a"));
    ASSERT_EQ(slope.intervalCount(), static_cast<int>(c.numbers.size()));
    for (int i = 0; i < slope.intervalCount(); ++i) {
      const int flag = i < static_cast<int>(c.flags.size()) ? static_cast<int>(c.flags[i]) : 0;
      EXPECT_EQ(slope.intervalNumberAt(i), static_cast<int>(c.numbers[i]));
      EXPECT_EQ(slope.useImplicitStationsAt(i), flag);
    }
  }
}


TEST_F(CorridorDescriptions, CorridorDataFilesItsDescriptions) {
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  // Assigned records take the corridor data back as their owner.
  *data->surfaceDescriptionAt(data->createSurfaceDescription()) = CdsSampleSurface();
  data->surfaceDescriptionAt(0)->setOwnerDbObject(data.object);
  data->surfaceDescriptionAt(0)->addInterval(2, 1);
  *data->slopeDescriptionAt(data->createSlopeDescription()) = CdsSampleSlope();
  data->slopeDescriptionAt(0)->setOwnerDbObject(data.object);
  const auto good = filedBytes(*data.object);
  KxDbCorridorData back(ZcDbObjectId::kNull, 0);
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  ASSERT_EQ(back.surfaceDescriptionsCount(), 1);
  ASSERT_EQ(back.slopeDescriptionsCount(), 1);
  EXPECT_EQ(back.surfaceDescriptionAt(0)->corridorData(), &back);
  EXPECT_EQ(back.slopeDescriptionAt(0)->ownerDbObject(), &back);
  EXPECT_EQ(back.surfaceDescriptionAt(0)->intervalNumberAt(0), 2);
  // A description of a newer version inside the record does not stop the
  // corridor data from reading.
  {
    const auto slope = filedBytes(*data->slopeDescriptionAt(0));
    auto later = good;
    const auto at = std::search(later.begin(), later.end(), slope.begin(), slope.end());
    ASSERT_NE(at, later.end());
    *at = 9;
    KxDbCorridorData newer(ZcDbObjectId::kNull, 0);
    ASSERT_EQ(readBytesInto(newer, later), Zcad::eOk);
    EXPECT_EQ(filedBytes(newer), good);
  }
  KxDbCorridorData copy(*data.object);
  EXPECT_EQ(copy.slopeDescriptionAt(0)->corridorData(), &copy);
  EXPECT_EQ(copy.slopeDescriptionAt(0)->slopeLineNumberMin(), 3);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 800, 750049u, [&](const std::vector<std::uint8_t>& b) {
    KxDbCorridorData target(ZcDbObjectId::kNull, 0);
    const Zcad::ErrorStatus es = readBytesInto(target, b);
    filedBytes(target);  // what a damaged read left files out again
    return es;
  }, false);
  EXPECT_GT(refused, 0);
}

}  // namespace
