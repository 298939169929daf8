// The legacy surface description object of older drawings: its record in
// versions 1 to 6 (a newer one read as version 6) with its additional station
// sets, and its conversion into exactly one surface or slope description of
// the corridor data.
#include "RoadwayTestSupport.h"

#include "KxDbCorridorData.h"
#include "KxDbCorridorSurfaceDesc.h"

#include <KxDbAlignment.h>
#include <AlignmentTestKit.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

KxDbCorridorSurfaceDesc LsdSample() {
  KxDbCorridorSurfaceDesc d(ZcDbObjectId::kNull);
  d.setName(L"Верх");
  d.setDescription(L"старое");
  KxCrSelectedCode code;
  code.code = L"ETW";
  code.codeType = 0;
  code.firstFlag = 1;
  d.codes.append(code);
  d.reservedInt3 = 7;
  d.reservedDouble2 = 2.5;
  d.boundaryType = 0;
  d.directionType = 2;
  d.priorityLink = 1;
  d.useDifferentTypeLinks = 0;
  d.slopeCodesMin.append(L"Hinge");
  d.slopeCodesMax.append(L"Toe");
  d.slopeDirectionTypeMax = 1;
  d.slopeLineNumberMax = 4;
  KxCrAdditionalStationSet set(10.0, 90.0);
  set.caption = L"участок";
  set.tangentStep = 5.0;
  set.additionalStations.append(20.0);
  set.additionalStationDescriptions.append(L"мост");
  d.stationSets.append(set);
  return d;
}

// A record of `version` laid out row by row as older writers did: the
// station sets' own version 1 (no caption) before version 6.
std::vector<std::uint8_t> LsdRecord(const KxDbCorridorSurfaceDesc& d, std::uint32_t version,
                                    const ZcDbObjectId& owner) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  d.KxDbStyleObject::dwgOutFields(&f);
  f.writeUInt32(version);
  f.writeUInt32(static_cast<std::uint32_t>(d.codes.length()));
  for (const KxCrSelectedCode& c : d.codes) c.dwgOutFields(&f);
  f.writeUInt32(0);
  f.writeBoolean(d.reservedFlag1);
  f.writeBoolean(d.reservedFlag2);
  f.writeInt32(d.reservedInt1);
  f.writeDouble(d.reservedDouble1);
  f.writeInt32(d.reservedInt2);
  f.writeInt32(d.reservedInt3);
  f.writeDouble(d.reservedDouble2);
  f.writeInt32(d.reservedInt4);
  f.writeInt32(d.reservedInt5);
  f.writeDouble(d.reservedDouble3);
  f.writeInt32(d.reservedInt6);
  f.writeInt32(d.boundaryType);
  f.writeHardPointerId(d.relatedObjectId);
  f.writeHardPointerId(owner);
  f.writeHardPointerId(d.styleId);
  f.writeInt32(d.directionType);
  if (version >= 2) {
    f.writeBoolean(d.isSlope);
    for (const ZcArray<CString>* codes : {&d.slopeCodesMin, &d.slopeCodesMax}) {
      f.writeUInt32(static_cast<std::uint32_t>(codes->length()));
      for (const CString& c : *codes) f.writeString(c);
      const bool min = codes == &d.slopeCodesMin;
      f.writeInt32(min ? d.slopeDirectionTypeMin : d.slopeDirectionTypeMax);
      f.writeInt32(min ? d.slopeCalculateDirectionMin : d.slopeCalculateDirectionMax);
      f.writeInt32(min ? d.slopeLineNumberMin : d.slopeLineNumberMax);
    }
  }
  if (version >= 3) f.writeInt32(d.priorityLink);
  if (version == 4) {
    f.writeBoolean(1);
    f.writeDouble(123.0);
  }
  if (version >= 4) f.writeBoolean(d.useDifferentTypeLinks);
  if (version >= 5) {
    f.writeUInt32(static_cast<std::uint32_t>(d.stationSets.length()));
    for (const KxCrAdditionalStationSet& s : d.stationSets) {
      f.writeUInt32(1);
      for (double v : {s.stationStart, s.stationEnd, s.curveStep, s.tangentStep, s.spiralStep, s.verticalCurveStep})
        f.writeDouble(v);
      for (int b : {1, 1, 0, 0, 0, 1}) f.writeBoolean(b);
      f.writeInt32(s.additionalStations.length());
      for (double v : s.additionalStations) f.writeDouble(v);
      for (const CString& t : s.additionalStationDescriptions) f.writeString(t);
    }
  }
  if (version >= 6) f.writeHardPointerId(d.formerOwnerId);
  return f.buffer();
}

TEST(LegacySurfaceDesc, EveryVersionReadsNewerAsTheLatest) {
  const KxDbCorridorSurfaceDesc sample = LsdSample();
  const auto good = filedBytes(sample);
  KxDbCorridorSurfaceDesc back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  ASSERT_EQ(back.stationSets.length(), 1);
  EXPECT_EQ(back.stationSets[0].caption, CString(L"участок"));
  EXPECT_EQ(back.stationSets[0].additionalStationDescriptions[0], CString(L"мост"));

  for (std::uint32_t version = 1; version <= 6; ++version) {
    SCOPED_TRACE(version);
    KxDbCorridorSurfaceDesc old;
    ASSERT_EQ(readBytesInto(old, LsdRecord(sample, version, ZcDbObjectId::kNull)), Zcad::eOk);
    EXPECT_EQ(old.name(), CString(L"Верх"));
    EXPECT_EQ(old.reservedInt3, 7);
    EXPECT_EQ(old.directionType, 2);
    // Rows a version does not reach keep the object's values.
    EXPECT_EQ(old.slopeLineNumberMax, version >= 2 ? 4 : 0);
    EXPECT_EQ(old.priorityLink, version >= 3 ? 1 : 0);
    EXPECT_EQ(old.useDifferentTypeLinks, version >= 4 ? 0 : 1);
    ASSERT_EQ(old.stationSets.length(), version >= 5 ? 1 : 0);
    if (version >= 5) {
      EXPECT_EQ(old.stationSets[0].caption, CString());  // the set's version 1
      EXPECT_EQ(old.stationSets[0].tangentStep, 5.0);
    }
  }
  // A newer record reads with the layout of version 6. Objects made apart
  // carry their own creation stamps: compare each with itself.
  KxDbCorridorSurfaceDesc kept = LsdSample();
  ASSERT_EQ(readBytesInto(kept, LsdRecord(sample, 6, ZcDbObjectId::kNull)), Zcad::eOk);
  const auto asSix = filedBytes(kept);
  kept = LsdSample();
  ASSERT_EQ(readBytesInto(kept, LsdRecord(sample, 7, ZcDbObjectId::kNull)), Zcad::eOk);
  EXPECT_EQ(filedBytes(kept), asSix);
  // A station set's steps are kept as stored, a negative one too.
  kept = LsdSample();
  KxDbCorridorSurfaceDesc negative = LsdSample();
  negative.stationSets[0].curveStep = -1.0;
  EXPECT_EQ(readBytesInto(kept, filedBytes(negative)), Zcad::eOk);
  ASSERT_EQ(kept.stationSets.length(), 1);
  EXPECT_EQ(kept.stationSets[0].curveStep, -1.0);

  const auto [ok, refused] = kxp::testing::mutateRecord(good, 1500, 785160u, [&](const std::vector<std::uint8_t>& b) {
    KxDbCorridorSurfaceDesc target = LsdSample();
    const Zcad::ErrorStatus es = readBytesInto(target, b);
    if (es != Zcad::eOk) {
      // What was read before the damage stays; the object files and reads
      // back as it is.
      const auto kept = filedBytes(target);
      KxDbCorridorSurfaceDesc again = LsdSample();
      EXPECT_EQ(readBytesInto(again, kept), Zcad::eOk);
      EXPECT_EQ(filedBytes(again), kept);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

class LegacyConversion : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    auto* alignment = agkit::StraightAlignment(100);
    auto* data = new KxDbCorridorData(Append(alignment), 0);
    data->appendInterval();
    data->intervalAt(0)->setStationEnd(60.0);
    data->appendInterval();
    dataId = Append(data);
  }
  ZcDbObjectId dataId;
};

TEST_F(LegacyConversion, EachObjectGivesExactlyOneDescription) {
  Opened<KxDbCorridorData> data(dataId, ZcDb::kForWrite);
  KxDbCorridorSurfaceDesc surface = LsdSample();
  surface.stationSets.setLogicalLength(0);
  KxDbCorridorSurfaceDesc slope = LsdSample();
  slope.isSlope = 1;
  for (const KxDbCorridorSurfaceDesc* legacy : {&surface, &slope, &surface}) {
    legacy->convertToCoridorSurfaceDescription(data.object);
    legacy->convertToCoridorSlopeDescription(data.object);
  }
  ASSERT_EQ(data->surfaceDescriptionsCount(), 2);
  ASSERT_EQ(data->slopeDescriptionsCount(), 1);
  const KxRsCorridorSurfaceDescription* s = data->surfaceDescriptionAt(0);
  EXPECT_EQ(s->name(), CString(L"Верх"));
  EXPECT_EQ(data->surfaceDescriptionAt(1)->name(), CString(L"Верх (1)"));
  EXPECT_EQ(s->description(), CString(L"старое"));
  EXPECT_EQ(s->boundaryType(), 0);
  EXPECT_EQ(s->directionType(), 2);
  EXPECT_EQ(s->priorityLink(), 1);
  EXPECT_EQ(s->useDifferentTypeLinks(), 0);
  ASSERT_EQ(s->numCodes(), 1);
  EXPECT_EQ(s->getCodeAt(0).code, CString(L"ETW"));
  ASSERT_EQ(s->intervalCount(), 2);
  EXPECT_EQ(s->intervalNumberAt(0), 1);
  EXPECT_EQ(s->useImplicitStationsAt(0), 0);  // no station sets
  EXPECT_EQ(s->useImplicitStationsAt(1), 0);

  const KxRsCorridorSlopeDescription* d = data->slopeDescriptionAt(0);
  EXPECT_EQ(d->name(), CString(L"Верх"));
  EXPECT_EQ(d->slopeDirectionTypeMax(), 1);
  EXPECT_EQ(d->slopeLineNumberMax(), 4);
  EXPECT_EQ(d->slopeCalculateDirectionMin(), 2);
  EXPECT_EQ(d->slopeCodeMinAt(0), CString(L"Hinge"));
  EXPECT_EQ(d->slopeCodeMaxAt(0), CString(L"Toe"));
  ASSERT_EQ(d->intervalCount(), 2);
  EXPECT_EQ(d->useImplicitStationsAt(0), 1);  // station sets
  EXPECT_EQ(d->useImplicitStationsAt(1), 1);
}

TEST_F(LegacyConversion, OlderRecordsKeepTheirOwnerAsFormerOwner) {
  for (std::uint32_t version : {5u, 6u}) {
    KxDbCorridorSurfaceDesc legacy;
    ASSERT_EQ(readBytesInto(legacy, LsdRecord(LsdSample(), version, dataId), ZcDb::kCopyFiler, db), Zcad::eOk);
    EXPECT_EQ(legacy.formerOwnerId, version < 6 ? dataId : ZcDbObjectId::kNull) << version;
    EXPECT_EQ(legacy.ownerId(), version < 6 ? ZcDbObjectId::kNull : dataId) << version;
  }
}

// A filer that refuses every object id: the legacy record's ids come after
// its version, so the version is written and the rest is not.
class LsdIdRefusingFiler : public kxp::MemoryDwgFiler {
public:
  LsdIdRefusingFiler() : kxp::MemoryDwgFiler(ZcDb::kCopyFiler, nullptr) {}
  Zcad::ErrorStatus writeHardPointerId(const ZcDbHardPointerId&) override {
    setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
};

// A write that failed after the version is not reported as success: the
// record in the filer is incomplete.
TEST(LegacySurfaceDesc, AFailedWriteIsReported) {
  const KxDbCorridorSurfaceDesc sample = LsdSample();
  LsdIdRefusingFiler filer;
  EXPECT_EQ(sample.dwgOutFields(&filer), Zcad::eFilerError);
}

// The station set empties both station lists before it reads anything, so
// a record that breaks off before its count leaves them empty.
TEST(LegacySurfaceDesc, AStationSetReadEmptiesItsListsFirst) {
  KxCrAdditionalStationSet written(10.0, 90.0);
  written.tangentStep = 5.0;
  const auto good = filedBytes(written);
  for (std::size_t cut : {std::size_t{0}, std::size_t{4} + 6 * 8}) {
    KxCrAdditionalStationSet target(1.0, 2.0);
    target.additionalStations.append(20.0);
    target.additionalStationDescriptions.append(L"мост");
    kxp::MemoryDwgFiler in(good.data(), cut, ZcDb::kCopyFiler, nullptr);
    target.dwgInFields(&in);
    EXPECT_EQ(target.additionalStations.length(), 0) << cut;
    EXPECT_EQ(target.additionalStationDescriptions.length(), 0) << cut;
  }
}

}  // namespace
