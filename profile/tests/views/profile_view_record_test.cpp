// The profile view, its band set, band records and label set: records of
// every version written here field by field from their layouts, newer
// versions refused (301), damaged records changing nothing, the band lists
// against a plain model, and the band placement's worked values.
#include "KxDbProfile.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewBandStyle.h"
#include "KxDbProfileViewStyle.h"
#include "KxDbProfileViewBandStyleSD.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"
#include "KxRsProfileViewBand.h"
#include "KxRsProfileViewLabelSet.h"
#include "KxDbProfileViewPrivate.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/GeDwgIO.h>
#include <ge/GeTol.h>
#include <ge/Polyline2d.h>
#include <gi/ClipBoundary.h>
#include <db/MemoryDwgFiler.h>
#include <db/Xrecord.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>

#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The old records a view label set holds (the index of the first one that
// is not there).
int OldRecords(const KxRsProfileViewLabelSet& set) {
  // Counts by asking for index 0, 1, 2 and so on until the set answers null, so the result is
  // right only while atOld answers null one past its last record. An empty set gives 0.
  int n = 0;
  while (set.atOld(n) != nullptr) ++n;
  return n;
}

// A style tree of one node, answered for every style kind, whose
// "Стандартный" entry is `standard` (in place of the module's full tree).
ZcDbObjectId g_pvrStyleNode;
// The ASSERT here leaves only this helper, not the test that called it, so callers wrap the call
// in ASSERT_NO_FATAL_FAILURE. The function installed at the end captures nothing and reads
// g_pvrStyleNode on each call, so a second call of the helper changes the answer for the whole
// process until TearDown puts null back.
void PvrGiveStyleTree(ZcDbDatabase& db, const ZcDbObjectId& standard) {
  auto* node = new KxDbTreeNode();
  ASSERT_EQ(db.addZcDbObject(g_pvrStyleNode, node), Zcad::eOk);
  node->setAt(CString(L"Стандартный"), standard, false);
  node->close();
  kxpvSetStyleRootFunc([](int, ZcDbDatabase*) { return g_pvrStyleNode; });
}

using Bytes = std::vector<std::uint8_t>;
// A fixed seed makes the mutations and the random band steps the same in each run, so a failure
// can be repeated. The view test adds the record version to it, which gives each version its own
// series.
constexpr std::uint32_t kPvMutationSeed = 20261215u;

// Makes an id that exists in the drawing but opens as an extension record and not as a profile.
// Several tests rely on that difference: profileAppend lists such an id and answers 0, and
// aliasProfileAt answers null for it. The record is closed here so that later opens are not
// blocked.
ZcDbObjectId PvNewObject(ZcDbDatabase& db) {
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId id;
  EXPECT_EQ(db.addZcDbObject(id, rec), Zcad::eOk);
  rec->close();
  return id;
}

// A band record of version v from its layout.
void PvWriteBand(kxp::MemoryDwgFiler& f, std::uint32_t v, std::uint8_t location, std::uint8_t type,
                 const ZcDbObjectId& profile, std::int32_t nameCount = 2) {
  // The filer is positional, with no field names, so the order of these calls is the layout
  // itself. Versions 2 and 4 insert fields in the middle, version 5 replaces the single name by a
  // counted list, and version 3 adds its part at the very end.
  f.writeUInt32(v);
  f.writeUInt8(location);
  f.writeUInt8(type);
  f.writeBoolean(0);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeString(CString(L"Полоска"));
  f.writeDouble(5.0);
  // The pointer added by version 2 stands before the profile pointer. A reader that took it from a
  // version 1 record would consume the profile id in its place and shift every field after it.
  if (v >= 2) f.writeSoftPointerId(ZcDbObjectId::kNull);
  f.writeSoftPointerId(profile);
  f.writeBoolean(1);
  f.writeString(CString(L"Проект"));
  f.writeSoftPointerId(ZcDbObjectId::kNull);
  f.writeBoolean(0);
  f.writeString(CString());
  // Two flag and value pairs, the start and the end station. Versions 1 to 3 skip them, and a band
  // read from those versions then answers 0 for the use flag and 0.0 for the end station.
  if (v >= 4) {
    f.writeBoolean(1);
    f.writeDouble(120.0);
    f.writeBoolean(1);
    f.writeDouble(880.0);
  }
  f.writeDouble(0.25);
  // The count is written as given, but exactly two names follow it whatever it says. Passing a
  // larger nameCount therefore builds a record that promises more than it holds. Below version 5
  // the count is ignored and one name is written.
  if (v >= 5) {
    f.writeInt32(nameCount);
    f.writeString(CString(L"Грунт"));
    f.writeString(CString(L"Вода"));
  } else {
    f.writeString(CString(L"Грунт"));
  }
  // The selector is the last part of the record from version 3 on. It comes after the names, so a
  // name count that is too large makes the reader run into these bytes.
  if (v >= 3) KxRsStyleSelector(nullptr).dwgOutFields(&f);
}

// A view record of version v from its layout: two faults, one profile, one
// sub-entity, a bottom band and a label id.
struct PvOldView {
  ZcDbObjectId alignment, profile, entity, label, section, faultStyle;

  // Builds the bytes in three layers: the base class part of a fresh view, the view's own fields
  // behind their version number, then the embedded band set and label set with version numbers of
  // their own. Only the view's version varies with v. The checks are EXPECT because a function
  // that returns a value cannot use ASSERT.
  Bytes write(std::uint32_t v, ZcDbDatabase* db, bool withFaults = true) const {
    KxDbProfileView base;
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
    // The qualified call goes past the virtual override and files the base part alone. The version
    // number written next is thus the first byte of the view's own part, a position the test of a
    // newer version depends on.
    EXPECT_EQ(base.KxDbBaseView::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(v);
    if (v >= 2) f.writeHardPointerId(alignment);
    f.writeBoolean(0);   // showTooltip
    f.writeBoolean(0);   // clipLabels
    f.writeBoolean(1);   // autoUpdate
    f.writeInt32(-1);    // clipProfile
    f.writeBoolean(1);   // useFaults
    ZcArray<ZcGePoint2d> faults;
    if (withFaults) {
      // Only version 8 stores the leading entry without a value. Versions 1 to 7 store the two
      // real faults and leave it to the reader to put that entry in front, so three faults are
      // expected after reading whichever version was written.
      if (v >= 8) faults.append(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
      faults.append(ZcGePoint2d(600, 20));
      faults.append(ZcGePoint2d(1200, 40));
    }
    ZcGeDwgIO::outFields(&f, faults);
    // The wipeout part: a switch, a second flag and the points. A record of version 1 or 2 has
    // none of it and must read as switched off with no points.
    if (v >= 3) {
      f.writeBoolean(1);
      f.writeBoolean(0);
      ZcArray<ZcGePoint2d> wipe;
      wipe.append(ZcGePoint2d(1, 2));
      ZcGeDwgIO::outFields(&f, wipe);
    }
    f.writePoint3d(ZcGePoint3d(10, 20, 0));
    f.writeDouble(100.0);
    f.writeDouble(10.0);
    f.writeDouble(1900.0);
    f.writeDouble(90.0);
    f.writeDouble(1.0);
    f.writeDouble(10.0);
    f.writeDouble(2.0);
    if (v >= 2) {
      f.writeBoolean(1);
      f.writeBoolean(0);
    }
    f.writeSoftPointerId(ZcDbObjectId::kNull);
    if (v >= 4) f.writeBoolean(0);
    f.writeInt32(1);
    // The pointer kind changed with version 2, from hard to soft. The kind belongs to the layout,
    // so the reader has to ask for the same kind by version.
    if (v == 1) f.writeHardPointerId(profile);
    else f.writeSoftPointerId(profile);
    if (v >= 5) {
      f.writeInt32(1);
      f.writeHardPointerId(entity);
    }
    ZcGeDwgIO::outFields(&f, ZcArray<ZcGePoint2d>());
    ZcGeDwgIO::outFields(&f, ZcArray<ZcGePoint2d>());
    // band set
    KxDbProfileViewBandSet set;
    // The embedded band set begins with its own base part, then its version 1, the insert flag,
    // the block name, the number of top bands (0), the number of bottom bands (1), that band, and
    // the number of aliases (1). Both band counts are written even when one of them is zero.
    EXPECT_EQ(set.KxDbLabelSet::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeBoolean(1);
    f.writeString(CString(L"Штамп"));
    f.writeInt32(0);
    f.writeInt32(1);
    // The band is written as version 5 even inside a version 1 view, since each embedded record
    // carries its own version. This is why the name list has two entries for every view version in
    // the reading test.
    PvWriteBand(f, 5, 1, 1, profile);
    f.writeInt32(1);
    f.writeString(CString(L"Проект"));
    f.writeSoftPointerId(profile);
    // label set
    f.writeUInt32(2);
    // Two ids are announced and the second is null. The reader has to consume both entries but
    // keep one, which gives the count of 1 that the tests expect.
    f.writeInt32(2);
    f.writeSoftPointerId(label);
    f.writeSoftPointerId(ZcDbObjectId::kNull);
    if (v >= 6) {
      f.writeBoolean(1);
      f.writeBoolean(1);
      f.writeHardPointerId(section);
    }
    if (v >= 7) f.writeDouble(1.5);
    // One style id for each fault, the leading entry included: three ids with faults, and a bare
    // count of 0 without them. These are the last bytes of a version 8 record, so a record
    // shortened by two bytes breaks off here.
    if (v >= 8) {
      f.writeInt32(faults.length());
      for (int i = 0; i < faults.length(); ++i) f.writeHardPointerId(faultStyle);
    }
    return f.buffer();
  }
};

// The module's classes are registered by loading it.
class PvModuleTest : public pfkit::ModuleTest {
protected:
  // A style tree a test gave stays with that test.
  void TearDown() override {
    // The installed function answers an id in this test's drawing. Left in place, it would hand
    // that id to the next test, whose drawing is a different one, so it is removed before the base
    // class cleans up.
    kxpvSetStyleRootFunc(nullptr);
    pfkit::ModuleTest::TearDown();
  }
};

// Gives each test an empty drawing with the objects an old view record refers to. Only the profile
// has its real class. The alignment, entity, label, section and fault style are plain records,
// which is enough because reading a view only has to keep their ids.
class ProfileViewRecord : public PvModuleTest {
protected:
  void SetUp() override {
    PvModuleTest::SetUp();
    old.alignment = PvNewObject(db);
    old.entity = PvNewObject(db);
    old.label = PvNewObject(db);
    old.section = PvNewObject(db);
    old.faultStyle = PvNewObject(db);
    auto* profile = new KxDbProfile();
    ASSERT_EQ(db.addZcDbObject(old.profile, profile), Zcad::eOk);
    profile->close();
  }
  ZcDbDatabase db{true};
  PvOldView old;
};

TEST_F(ProfileViewRecord, NewViewDefaultsAndRangeSetters) {
  KxDbProfileView view;
  EXPECT_EQ(view.startStation(), 0.0);
  EXPECT_EQ(view.endStation(), 2000.0);
  EXPECT_EQ(view.endElevation(), 50.0);
  EXPECT_EQ(view.scaleHorizontal(), 0.5);
  EXPECT_EQ(view.scaleVertical(), 5.0);
  EXPECT_EQ(view.showTooltip(), 1);
  EXPECT_EQ(view.clipLabels(), 1);
  EXPECT_EQ(view.showTooltipCurveDistance(), 1);
  EXPECT_EQ(view.type(), KxSt::kProfileView);
  EXPECT_EQ(view.objectTypeName(), CString(L"Окно профиля"));
  EXPECT_EQ(view.bandSet().ownerDbObject(), &view);
  EXPECT_EQ(view.startElevation(), 0.0);
  EXPECT_EQ(view.scaleGround(), 1.0);
  EXPECT_EQ(view.autoUpdate(), 0);
  EXPECT_EQ(view.clipProfile(), 0);
  EXPECT_EQ(view.useFaults(), 0);
  EXPECT_EQ(view.showGeology(), 0);
  EXPECT_EQ(view.groundOffset(), 0.0);
  EXPECT_TRUE(view.isPlanar());
  GUID classId{};
  ASSERT_EQ(view.getClassID(&classId), Zcad::eOk);
  const GUID expected{0x03E9FC06, 0x56BF, 0x46CD, {0xAA, 0x7C, 0x72, 0xC3, 0xB8, 0x4D, 0xBD, 0x21}};
  EXPECT_EQ(std::memcmp(&classId, &expected, sizeof(GUID)), 0);
  // Inverted ranges are refused; equal ends are accepted.
  EXPECT_EQ(view.setStartStation(2000.5), 0);
  EXPECT_EQ(view.startStation(), 0.0);
  // The start may equal the end, so this call is accepted and the range becomes 2000 to 2000. The
  // next call then refuses 1999, because it would put the end before the new start.
  EXPECT_EQ(view.setStartStation(2000.0), 1);
  EXPECT_EQ(view.setEndStation(1999.0), 0);
  EXPECT_EQ(view.setEndElevation(-1.0), 0);
  EXPECT_EQ(view.setStartElevation(50.0), 1);
  // The arguments are start station, start elevation, end station and end elevation. Here both
  // ranges are inverted (10 to 5 and 20 to 0) and are still taken: unlike the single setters, this
  // one sets the whole range as given.
  EXPECT_EQ(view.setStationElevation(10, 20, 5, 0), 1);  // no checks
  EXPECT_EQ(view.endStation(), 5.0);
}

TEST_F(ProfileViewRecord, CoordinatesOfThePlainView) {
  KxDbProfileView view;
  // With the default scales of 0.5 and 5 and the position at the origin, x is (100 - 0) * 0.5 = 50
  // and y is (10 - 0) * 5 = 50.
  const ZcGePoint3d p = view.transToAcad(100, 10, 1);
  EXPECT_DOUBLE_EQ(p.x, 50.0);
  EXPECT_DOUBLE_EQ(p.y, 50.0);
  EXPECT_DOUBLE_EQ(p.z, 0.0);
  view.setPosition(ZcGePoint3d(7, -3, 0));
  // The start of the range now falls on the position, so the mapping subtracts 600 and 20 before
  // scaling. For (1234.5, 61.25) that gives x = 7 + 634.5 * 0.5 = 324.25 and y = -3 + 41.25 * 5 =
  // 203.25, and the inverse has to undo both steps.
  view.setStationElevation(600, 20, 2000, 80);
  for (const ZcGePoint2d q : {ZcGePoint2d(600, 20), ZcGePoint2d(1234.5, 61.25), ZcGePoint2d(2000, 80)}) {
    const ZcGePoint2d back = view.transToView(view.transToAcad(q, 1));
    EXPECT_NEAR(back.x, q.x, 1e-9);
    EXPECT_NEAR(back.y, q.y, 1e-9);
  }
  // A zero scale gives the plain quotient: infinite away from the
  // position, undefined at it.
  view.setScale(0, 0, 1);
  // The distances from the position (7, -3) are divided by zero as they are: 93 and 103 give plus
  // infinity, -107 and -97 below give minus infinity, and 0 / 0 at the position itself is not a
  // number. No special value is put in for a zero scale.
  const ZcGePoint2d right = view.transToView(ZcGePoint3d(100, 100, 0));
  EXPECT_EQ(right.x, HUGE_VAL);
  EXPECT_EQ(right.y, HUGE_VAL);
  const ZcGePoint2d left = view.transToView(ZcGePoint3d(-100, -100, 0));
  EXPECT_EQ(left.x, -HUGE_VAL);
  EXPECT_EQ(left.y, -HUGE_VAL);
  EXPECT_TRUE(std::isnan(view.transToView(ZcGePoint3d(7, -3, 0)).x));
}

TEST_F(ProfileViewRecord, EveryVersionReads) {
  for (std::uint32_t v = 1; v <= 8; ++v) {
    SCOPED_TRACE(v);
    KxDbProfileView view;
    // Reads the same content from each layout. A field that the version does not store must come
    // out with its default, and a field that it stores must come out at the right place, which
    // fails at once if the reader takes one field too many or too few.
    ASSERT_EQ(kxp::testing::readBytesInto(view, old.write(v, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(view.alignmentId(), v >= 2 ? old.alignment : ZcDbObjectId::kNull);
    EXPECT_EQ(view.autoUpdate(), 1);
    EXPECT_EQ(view.clipProfile(), -1);
    EXPECT_EQ(view.position(), ZcGePoint3d(10, 20, 0));
    EXPECT_EQ(view.startStation(), 100.0);
    EXPECT_EQ(view.endElevation(), 90.0);
    EXPECT_EQ(view.scaleGround(), 2.0);
    EXPECT_EQ(view.isStationDynamic(), v >= 2 ? 1 : 0);
    EXPECT_EQ(view.useWipeoutInView(), v >= 3 ? 1 : 0);
    EXPECT_EQ(view.wipeoutCount(), v >= 3 ? 1 : 0);
    // The record stores 0 here while a new view has 1, so the two cases can be told apart:
    // versions 1 to 3 keep the default and version 4 onwards shows the stored value.
    EXPECT_EQ(view.showTooltipCurveDistance(), v >= 4 ? 0 : 1);
    ASSERT_EQ(view.profileCount(), 1);
    EXPECT_EQ(view.profileIdAt(0), old.profile);
    EXPECT_EQ(view.entityCount(), v >= 5 ? 1 : 0);
    EXPECT_EQ(view.showGeology(), v >= 6 ? 1 : 0);
    EXPECT_EQ(view.sectionStyleId(), v >= 6 ? old.section : ZcDbObjectId::kNull);
    EXPECT_EQ(view.groundOffset(), v >= 7 ? 1.5 : 0.0);
    // Faults: older records gain the leading entry and the view's style.
    ASSERT_EQ(view.faultCount(), 3);
    EXPECT_EQ(view.faultAt(0), ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
    EXPECT_EQ(view.faultAt(2), ZcGePoint2d(1200, 40));
    // Records before version 8 have no style ids for faults. The reader fills the list with the
    // view's own style, so a fault always has an entry at its index.
    EXPECT_EQ(view.faultStyleIdAt(1), v >= 8 ? old.faultStyle : view.styleId());
    EXPECT_EQ(view.faultStyleIdAt(2), v >= 8 ? old.faultStyle : view.styleId());
    EXPECT_EQ(view.useFaults(), 1);
    // Embedded sets: null label ids are dropped.
    EXPECT_EQ(view.bandSet().insertBlock(), 1);
    ASSERT_EQ(view.bandSet().bandBottomCount(), 1);
    EXPECT_EQ(view.bandSet().bandBottomAt(0)->stationDataNameArray().length(), 2);
    EXPECT_EQ(view.bandSet().aliasProfileAt(CString(L"Проект")), old.profile);
    EXPECT_EQ(view.labelSet().count(), 1);
    EXPECT_EQ(view.labelSet().at(0), old.label);
  }
  for (std::uint32_t v : {1u, 8u}) {
    KxDbProfileView view;
    ASSERT_EQ(kxp::testing::readBytesInto(view, old.write(v, &db, false), ZcDb::kCopyFiler, &db), Zcad::eOk);
    // The record stores this switch as 1, but with an empty fault list the view reads as 0. No
    // leading entry is added to an empty list either, and asking for the style at an index outside
    // the list answers a null id.
    EXPECT_EQ(view.useFaults(), 0);
    EXPECT_EQ(view.faultCount(), 0);
    EXPECT_TRUE(view.faultStyleIdAt(0).isNull());
  }
}

TEST_F(ProfileViewRecord, CurrentVersionRoundTripAndNewer) {
  KxDbProfileView view;
  ASSERT_EQ(kxp::testing::readBytesInto(view, old.write(8, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
  // The record written by hand has only a bottom band. Adding a top band of another type with its
  // own gap makes the round trip cover both lists and a band that was never read from a record.
  auto* top = new KxRsProfileViewBand(KxRsProfileViewBand::kHorizontalGeometry);
  top->setGap(3.0);
  view.bandSet().bandTopAppend(top);
  const Bytes bytes = kxp::testing::filedBytes(view, ZcDb::kCopyFiler, &db);
  KxDbProfileView back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);
  // A band reaches its view through the set that holds it. After reading, the chain must end at
  // the view that was read into, not at the one that filed the bytes.
  EXPECT_EQ(back.bandSet().bandTopAt(0)->ownerProfileView(), &back);
  // A copy files the same record.
  std::unique_ptr<KxDbProfileView> copy(back.clone());
  EXPECT_EQ(kxp::testing::filedBytes(*copy, ZcDb::kCopyFiler, &db), bytes);

  Bytes newer = old.write(8, &db);
  KxDbProfileView probe;
  kxp::MemoryDwgFiler baseOnly(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(probe.KxDbBaseView::dwgOutFields(&baseOnly), Zcad::eOk);
  // The length of a fresh view's base part is the offset of the version number, because the record
  // above began with the same base part. The number is stored with its low byte first, so writing
  // 9 to that byte turns version 8 into 9.
  const std::size_t at = baseOnly.buffer().size();
  newer[at] = 9;  // the version's low byte
  KxDbProfileView untouched;
  const Bytes before = kxp::testing::filedBytes(untouched, ZcDb::kCopyFiler, &db);
  // The version is checked before any of the view's own fields is taken, so the refused view files
  // exactly the bytes it filed before. An object that cannot be understood is left to the host as
  // a proxy through this status.
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(untouched, ZcDb::kCopyFiler, &db), before);
}

TEST_F(ProfileViewRecord, DamagedRecordsReportAndKeepWhatWasRead) {
  for (std::uint32_t v : {1u, 5u, 8u}) {
    const Bytes good = old.write(v, &db);
    // Each trial reads into a new view, so one damaged record cannot affect the next. The two
    // numbers count the accepted and the refused trials: some must be refused, and together they
    // must be more than the record has bytes.
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, kPvMutationSeed + v, [&](const Bytes& bytes) {
      KxDbProfileView view;
      return kxp::testing::readBytesInto(view, bytes, ZcDb::kCopyFiler, &db);
    });
    EXPECT_GT(refused, 0);
    EXPECT_GT(ok + refused, static_cast<int>(good.size()));
  }
  // A record cut in its last field: what was read before stays read.
  Bytes cut = old.write(8, &db);
  // Two bytes less cuts into the last fault style id. All fields before it are complete, which is
  // why the offset, the label and the band can be checked with their stored values afterwards.
  cut.resize(cut.size() - 2);
  KxDbProfileView view;
  // These values differ from those in the record, so 100 and 90 below can only come from reading.
  // The read writes straight into the view and does not roll back when a later field fails.
  view.setStationElevation(1, 2, 3, 4);
  EXPECT_NE(kxp::testing::readBytesInto(view, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(view.startStation(), 100.0);
  EXPECT_EQ(view.endElevation(), 90.0);
  EXPECT_EQ(view.profileCount(), 1);
  EXPECT_EQ(view.bandSet().bandBottomCount(), 1);
  EXPECT_EQ(view.labelSet().count(), 1);
  EXPECT_EQ(view.groundOffset(), 1.5);
}

TEST_F(ProfileViewRecord, ProfileAndEntityLists) {
  // The drawing's style tree gives the profile's record for the view its
  // standard style.
  ASSERT_NO_FATAL_FAILURE(PvrGiveStyleTree(db, ZcDbObjectId::kNull));
  auto* view = new KxDbProfileView();
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
  // The band is added before any profile, because the first profile appended to the view is also
  // given to its bands as profile 1 and profile 2.
  view->bandSet().bandBottomAppend(band);
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  EXPECT_EQ(view->profileAppend(old.profile), 1);
  // A duplicate is answered with 0 and not listed again. The count of 2 after the next profile and
  // the single view found in the profile later both depend on this.
  EXPECT_EQ(view->profileAppend(old.profile), 0);
  EXPECT_EQ(band->profile1(), old.profile);
  EXPECT_EQ(band->profile2(), old.profile);
  // A profile that cannot be opened stays listed, answered with 0.
  const ZcDbObjectId other = PvNewObject(db);
  // The id is listed although it does not open as a profile, so 0 does not mean that the list is
  // unchanged. The band keeps the profile it already had.
  EXPECT_EQ(view->profileAppend(other), 0);
  EXPECT_EQ(view->profileCount(), 2);
  EXPECT_EQ(band->profile1(), old.profile);
  // A null id is listed too (it opens no profile); removing by index
  // touches the list only.
  EXPECT_EQ(view->profileAppend(ZcDbObjectId::kNull), 0);
  EXPECT_EQ(view->profileCount(), 3);
  view->profileRemoveAt(2);
  // An index outside the list is ignored. Only the null id at index 2 goes, and the count falls
  // from 3 to 2.
  view->profileRemoveAt(7);
  EXPECT_EQ(view->profileCount(), 2);
  view->close();

  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, old.profile, ZcDb::kForRead), Zcad::eOk);
  // The link has two sides: appending a profile to the view also records the view in the profile.
  // One entry after two append calls shows that the refused duplicate did not add a second.
  EXPECT_EQ(profile->viewCount(), 1);
  EXPECT_EQ(profile->viewIdAt(0), viewId);
  profile->close();

  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(view->profileRemove(PvNewObject(db)), 0);
  // The answer tells whether the profile could be unlinked as well. For the real profile it is 1
  // and the view leaves its list, which is checked at the end. For the id that is not a profile it
  // is 0, yet the entry is gone from the view.
  EXPECT_EQ(view->profileRemove(old.profile), 1);
  EXPECT_EQ(view->profileRemove(other), 0);  // removed all the same
  EXPECT_EQ(view->profileCount(), 0);
  EXPECT_EQ(view->entityAppend(old.entity), 1);
  EXPECT_EQ(view->entityAppend(old.entity), 0);
  EXPECT_EQ(view->entityRemove(old.label), 0);
  // As with profiles, removing by an index outside the list does nothing, so the one entity stays.
  // Removing an id that is not listed answers 0.
  view->entityRemoveAt(5);
  EXPECT_EQ(view->entityCount(), 1);
  view->close();
  ASSERT_EQ(zcdbOpenObject(profile, old.profile, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(profile->viewCount(), 0);
  profile->close();
}

// --- band set ---

TEST_F(PvModuleTest, BandSetListsAgainstAPlainModel) {
  KxDbProfileViewBandSet set;
  // Index 0 mirrors the top list and index 1 the bottom list. The model holds the pointers
  // themselves, so the comparison after each step is by identity and would notice a band replaced
  // without reason.
  std::vector<KxRsProfileViewBand*> model[2];
  std::mt19937 rng(kPvMutationSeed);
  for (int step = 0; step < 400; ++step) {
    const unsigned short loc = static_cast<unsigned short>(rng() % 2);
    auto& list = model[loc];
    const int n = static_cast<int>(list.size());
    switch (rng() % 5) {
      case 0: {
        auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
        EXPECT_EQ(set.append(band, loc), n);
        list.push_back(band);
        break;
      }
      case 1: {
        // The range includes n, so a band can be inserted right behind the last one, which is the
        // same as appending. In an empty list the place is 0.
        const int at = static_cast<int>(rng() % (n + 1));
        auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kStationData);
        set.insertAt(at, band, loc);
        list.insert(list.begin() + at, band);
        break;
      }
      case 2:
        if (n > 0) {
          const int at = static_cast<int>(rng() % n);
          set.removeAt(at, loc);
          list.erase(list.begin() + at);
        }
        break;
      case 3:
      case 4: {
        if (n == 0) break;
        const int at = static_cast<int>(rng() % n);
        const bool up = rng() % 2 == 0;
        // A move succeeds only if its target place exists. Moving the first band up gives -1 and
        // moving the last of three down gives 3; both must answer 0 and leave the list as it was.
        const int to = up ? at - 1 : at + 1;
        const int moved = up ? set.moveBandUp(at, loc) : set.moveBandDown(at, loc);
        EXPECT_EQ(moved, to >= 0 && to < n ? 1 : 0);
        if (moved != 0) {
          // The moved record is replaced by a copy.
          list.erase(list.begin() + at);
          // Erasing first and then inserting at the target is right in both directions. From a, b,
          // c, moving index 0 down leaves b, c and inserts at 1, giving b, a, c. The pointer is
          // fetched from the set because the one the model held is no longer in the list.
          list.insert(list.begin() + to, set.at(to, loc));
        }
        break;
      }
    }
    for (unsigned short l = 0; l < 2; ++l) {
      ASSERT_EQ(set.count(l), static_cast<int>(model[l].size()));
      for (int i = 0; i < set.count(l); ++i) {
        KxRsProfileViewBand* b = set.at(i, l);
        ASSERT_EQ(b, model[l][i]);
        EXPECT_EQ(b->location(), l == 0 ? KxRsProfileViewBand::kTop : KxRsProfileViewBand::kBottom);
        // The neighbour links are kept beside the list and the bands' placement builds on their
        // order, so each insert, removal and move has to mend them at both ends. The first band
        // has no previous one and the last has no next one.
        EXPECT_EQ(b->prevBand(), i > 0 ? model[l][i - 1] : nullptr);
        EXPECT_EQ(b->nextBand(), i + 1 < set.count(l) ? model[l][i + 1] : nullptr);
        EXPECT_EQ(b->ownerBandSet(), &set);
      }
    }
  }
  // The location is not limited to 0 and 1: a number such as 7 is answered with the bottom list.
  EXPECT_EQ(set.count(7), set.bandBottomCount());
  // A place beyond the end links nothing in.
  const int tops = set.count(0);
  set.insertAt(tops + 1, new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData), 0);
  EXPECT_EQ(set.count(0), tops);
}

// An embedded band set and its records check open modes on the view.
TEST_F(PvModuleTest, BandSetChecksGoToTheOwningView) {
  KxDbProfileView view;
  KxDbProfileViewBandSet& set = view.bandSet();
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kVerticalGeometry);
  set.bandBottomAppend(band);
  // The write serial rises when an object is checked for writing, so comparing serials shows which
  // object a setter asked. A change to the embedded set or to one of its bands has to reach the
  // view, since the view is the object that is stored and undone.
  const std::uint32_t viewBefore = view.writeSerial(), setBefore = set.writeSerial();
  set.setInsertBlock(1);
  EXPECT_GT(view.writeSerial(), viewBefore);
  const std::uint32_t afterSet = view.writeSerial();
  band->setGap(2.0);
  EXPECT_GT(view.writeSerial(), afterSet);
  // The embedded set's own serial does not move, even after a change in the band below it. Both
  // checks went past the set to the view.
  EXPECT_EQ(set.writeSerial(), setBefore);
  // Alone, the set checks itself and is its records' owner.
  KxDbProfileViewBandSet alone;
  EXPECT_EQ(alone.ownerDbObject(), &alone);
  const std::uint32_t aloneBefore = alone.writeSerial();
  alone.setBlockName(CString(L"Штамп"));
  EXPECT_GT(alone.writeSerial(), aloneBefore);
}

TEST_F(PvModuleTest, BandSetAliasesAndRecord) {
  ZcDbDatabase db(true);
  // The drawing's style tree gives the default band its standard style.
  ASSERT_NO_FATAL_FAILURE(PvrGiveStyleTree(db, ZcDbObjectId::kNull));
  ZcDbObjectId profileId;
  auto* profile = new KxDbProfile();
  ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  KxDbProfileViewBandSet set;
  // An alias needs a name that is not empty and not yet used. The id is not examined at this
  // point: an object that is not a profile is accepted below, and only the lookup by name finds
  // that it cannot serve.
  EXPECT_EQ(set.aliasAppend(CString(), profileId), 0);
  EXPECT_EQ(set.aliasAppend(CString(L"Проект"), profileId), 1);
  EXPECT_EQ(set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull), 0);
  EXPECT_EQ(set.aliasAppend(CString(L"Земля"), PvNewObject(db)), 1);
  // Renaming to the name the alias already has is refused like any other name in use, so 0 does
  // not by itself mean a clash with another alias.
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Проект")), 0);
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Земля")), 0);
  EXPECT_EQ(set.aliasProfileAt(CString(L"Проект")), profileId);
  EXPECT_EQ(set.aliasProfileAt(CString(L"Земля")), ZcDbObjectId::kNull);  // not a profile
  EXPECT_EQ(set.aliasProfileAt(CString(L"проект")), ZcDbObjectId::kNull);  // exact names
  EXPECT_EQ(set.aliasSetProfileAt(CString(L"Нет"), profileId), 0);

  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kVerticalGeometry);
  band->setUseAliasProfile1(1);
  band->setAliasProfile1(CString(L"Проект"));
  set.bandTopAppend(band);
  // The working profile is looked up through the alias list of the set that holds the band, at the
  // time of the call. The band therefore has to be in the set first, and changing the name is
  // enough to change the answer; an unknown name gives a null id.
  EXPECT_EQ(band->profile1Work(), profileId);
  band->setAliasProfile1(CString(L"Другой"));
  EXPECT_EQ(band->profile1Work(), ZcDbObjectId::kNull);
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  // The set stands alone and is in no drawing, so the default band is made with the test's drawing
  // as the working one. The former working drawing is put back right after, because the setting is
  // shared by the whole host.
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  set.createDefault();
  zcdbHostApplicationServices()->setWorkingDatabase(working);
  ASSERT_EQ(set.bandBottomCount(), 1);
  EXPECT_EQ(set.bandBottomAt(0)->gap(), 5.0);
  EXPECT_EQ(set.bandBottomAt(0)->type(), KxRsProfileViewBand::kVerticalGeometry);

  const Bytes bytes = kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db);
  KxDbProfileViewBandSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);
  EXPECT_EQ(back.aliasCount(), 2);
  EXPECT_EQ(back.bandTopAt(0)->location(), KxRsProfileViewBand::kTop);
  EXPECT_EQ(back.bandBottomAt(0)->location(), KxRsProfileViewBand::kBottom);
  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 300, kPvMutationSeed, [&](const Bytes& b) {
    KxDbProfileViewBandSet probe;
    return kxp::testing::readBytesInto(probe, b, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GE(ok, 0);
  // Cut in the last alias: the bands read before stay, the block name is
  // the record's.
  Bytes cut = bytes;
  // The last two bytes belong to the id of the second alias. Both bands and the block name come
  // earlier in the record and are complete.
  cut.resize(cut.size() - 2);
  KxDbProfileViewBandSet probe;
  // A name that the record does not contain shows whether the read reached this field: the
  // record's empty name must have replaced it although the read failed in the end.
  probe.setBlockName(CString(L"до"));
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(probe.blockName(), CString());
  EXPECT_EQ(probe.bandTopCount(), 1);
  EXPECT_EQ(probe.bandBottomCount(), 1);
  // A newer stored version: 301, and nothing of the set's own is read.
  kxp::MemoryDwgFiler newer(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(KxDbProfileViewBandSet().KxDbLabelSet::dwgOutFields(&newer), Zcad::eOk);
  // The set's version stands after the label set part and 1 is the newest known. The refusal comes
  // before the band lists are emptied, so the top band left from the shortened record is still
  // there.
  newer.writeUInt32(2);
  EXPECT_EQ(kxp::testing::readBytesInto(probe, newer.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(probe.bandTopCount(), 1);
}

TEST_F(PvModuleTest, BandRecordEveryVersionNamesAndNewer) {
  ZcDbDatabase db(true);
  ZcDbObjectId profile;
  {
    auto* stored = new KxDbProfile();
    ASSERT_EQ(db.addZcDbObject(profile, stored), Zcad::eOk);
    stored->close();
  }
  for (std::uint32_t v = 1; v <= 5; ++v) {
    SCOPED_TRACE(v);
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    PvWriteBand(f, v, 1, 3, profile);
    // The band is built with another type than the record holds, so type 3 after reading proves
    // that the stored type replaces the one given to the constructor.
    KxRsProfileViewBand band(KxRsProfileViewBand::kProfileData);
    ASSERT_EQ(kxp::testing::readBytesInto(band, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(band.type(), KxRsProfileViewBand::kStationData);
    EXPECT_EQ(band.visibility(), 0);
    EXPECT_EQ(band.useStartStation(), v >= 4 ? 1 : 0);
    EXPECT_EQ(band.endStation(), v >= 4 ? 880.0 : 0.0);
    EXPECT_EQ(band.weeding(), 0.25);
    EXPECT_EQ(band.profile1(), profile);
    // Versions 1 to 4 hold one name and come out as a list of one entry, so later code deals with
    // a list whatever the version.
    EXPECT_EQ(band.stationDataNameArray().length(), v >= 5 ? 2 : 1);
    // A station-data band with two names shows the one-name form: empty.
    EXPECT_EQ(band.stationDataNameString(), v >= 5 ? CString() : CString(L"Грунт"));
    if (v == 5) {
      // A second record, of type 0, is read into a copy. With that type the same two names are
      // shown joined by a semicolon, while the station-data band above shows an empty text for
      // them.
      KxRsProfileViewBand data(band);
      kxp::MemoryDwgFiler g(ZcDb::kCopyFiler, &db);
      PvWriteBand(g, 5, 1, 0, profile);
      ASSERT_EQ(kxp::testing::readBytesInto(data, g.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
      EXPECT_EQ(data.stationDataNameString(), CString(L"Грунт; Вода"));
      // Setting an empty name clears the list, and the text shown is then a marker for no value
      // instead of an empty string.
      data.setStationDataName(CString());
      EXPECT_EQ(data.stationDataNameString(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
      const Bytes bytes = kxp::testing::filedBytes(band, ZcDb::kCopyFiler, &db);
      // Filing the band gives back the bytes it was read from, and the work on the copy has not
      // touched it.
      EXPECT_EQ(bytes, f.buffer());
    }
  }
  // A damaged name count larger than the record: the read stops at the end
  // of the bytes with the filer's failure, keeping the fields and the two
  // names read before it.
  {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    PvWriteBand(f, 5, 1, 3, profile, INT32_MAX);
    KxRsProfileViewBand band(KxRsProfileViewBand::kProfileData);
    EXPECT_NE(kxp::testing::readBytesInto(band, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(band.weeding(), 0.25);
    // At least two, not exactly two: behind the names lie the bytes of the style selector, and the
    // reader may take some of them for further names before it runs out of bytes.
    ASSERT_GE(band.stationDataNameArray().length(), 2);
    EXPECT_EQ(band.stationDataNameArray()[0], CString(L"Грунт"));
    EXPECT_EQ(band.stationDataNameArray()[1], CString(L"Вода"));
  }
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  PvWriteBand(f, 6, 0, 0, profile);
  KxRsProfileViewBand band(KxRsProfileViewBand::kViolationControl);
  // Version 6 is beyond the newest known 5. The record holds type 0, so the unchanged type shows
  // that nothing behind the version number was taken.
  EXPECT_EQ(kxp::testing::readBytesInto(band, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(band.type(), KxRsProfileViewBand::kViolationControl);
  EXPECT_EQ(band.typeString(), CString(L"Контроль нарушений"));
  // A number that is not one of the band types gives an empty text and is not refused by the
  // constructor.
  EXPECT_EQ(KxRsProfileViewBand(static_cast<KxRsProfileViewBand::BandType>(9)).typeString(), CString());
}

TEST_F(PvModuleTest, BandRecordBandsStackAwayFromTheView) {
  ZcDbDatabase db(true);
  auto* style = new KxDbProfileViewBandStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  // The new style's height of 8 enters all the expected values below together with the gap of 5,
  // so it is checked first. A changed default would otherwise show only as wrong positions.
  EXPECT_EQ(style->height(), 8.0);
  style->close();
  KxDbProfileView view;
  view.setPosition(ZcGePoint3d(0, 100, 0));  // bottom edge at y 100
  for (unsigned short loc = 0; loc < 2; ++loc) {
    for (int i = 0; i < 2; ++i) {
      auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
      band->setStyle(styleId);
      band->setGap(5.0);
      view.bandSet().append(band, loc);
    }
  }
  const double top = 100 + 50 * 5.0;  // end elevation 50 at scale 5
  struct Case { unsigned short loc; int index; double lo, hi; };
  // Each band takes 5 of gap and 8 of height, counted outwards from the view's edge. Below, 100 -
  // 5 = 95 and 95 - 8 = 87, then 82 and 74. Above, the edge is 350, so 355 to 363 and then 368 to
  // 376. The width is 2000 * 0.5 = 1000.
  for (const Case& c : {Case{1, 0, 87, 95}, Case{1, 1, 74, 82}, Case{0, 0, top + 5, top + 13},
                        Case{0, 1, top + 18, top + 26}}) {
    const ZcGeBoundBlock2d box = view.bandSet().at(c.index, c.loc)->acadBound();
    EXPECT_DOUBLE_EQ(box.getMinPoint().y, c.lo);
    EXPECT_DOUBLE_EQ(box.getMaxPoint().y, c.hi);
    EXPECT_DOUBLE_EQ(box.getMinPoint().x, 0.0);
    EXPECT_DOUBLE_EQ(box.getMaxPoint().x, 1000.0);
  }
  EXPECT_DOUBLE_EQ(view.bandSet().bandBottomAt(1)->bottom(), 74.0);
  // The full bound takes in the bands as well as the grid, so its lower edge is that of the
  // outermost bottom band and not the position at 100.
  EXPECT_DOUBLE_EQ(view.acadBoundFull().getMinPoint().y, 74.0);
}

// --- label set ---

TEST_F(PvModuleTest, LabelSetVersionsAndDamage) {
  ZcDbDatabase db(true);
  const ZcDbObjectId a = PvNewObject(db), b = PvNewObject(db);
  KxRsProfileViewLabelSet set;
  set.append(a);
  set.append(a);
  set.append(b);
  EXPECT_EQ(set.count(), 2);
  const Bytes two = kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db);
  KxRsProfileViewLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, two, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.getLabelsArray(), set.getLabelsArray());

  // Version 1: label records.
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  f.writeUInt32(1);
  f.writeInt32(1);
  KxRsProfileViewLabel record;
  record.setType(82);
  // The type can be set once. The second call changes nothing, and the value filed and read back
  // stays 82.
  record.setType(7);  // ignored
  record.setStartSE(ZcGePoint2d(100, 10));
  record.setEndSE(ZcGePoint2d(200, 30));
  ASSERT_EQ(record.dwgOutFields(&f), Zcad::eOk);
  KxRsProfileViewLabelSet old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(old.count(), 0);
  ASSERT_EQ(OldRecords(old), 1);
  EXPECT_EQ(old.atOld(0)->type(), 82);
  // The middle is not set by the test. It follows from the two ends: (100 + 200) / 2 = 150 and (10
  // + 30) / 2 = 20.
  EXPECT_EQ(old.atOld(0)->middleSE(), ZcGePoint2d(150, 20));

  // A cut old record fails the read; reading starts from an empty set and
  // keeps the record as far as it was read.
  Bytes cut = f.buffer();
  // The set read into still holds two ids from the first part of the test. Finding none after the
  // failed read shows that the old content is dropped before the new is read.
  cut.resize(cut.size() - 4);
  EXPECT_NE(kxp::testing::readBytesInto(back, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(back.count(), 0);
  EXPECT_EQ(OldRecords(back), 1);
  // Version 2: null ids are dropped, the others kept as stored.
  {
    kxp::MemoryDwgFiler ids(ZcDb::kCopyFiler, &db);
    ids.writeUInt32(2);
    ids.writeInt32(3);
    ids.writeSoftPointerId(ZcDbSoftPointerId(b));
    ids.writeSoftPointerId(ZcDbSoftPointerId());
    ids.writeSoftPointerId(ZcDbSoftPointerId(a));
    ASSERT_EQ(kxp::testing::readBytesInto(back, ids.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back.at(0), b);
    EXPECT_EQ(back.at(1), a);
  }
  Bytes newer = two;
  // The version is the first field of this record, so its low byte is at index 0 and no offset has
  // to be worked out. The newest known version is 2.
  newer[0] = 3;
  EXPECT_EQ(kxp::testing::readBytesInto(back, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  for (const Bytes& good : {two, f.buffer()}) {
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 200, kPvMutationSeed, [&](const Bytes& bytes) {
      // Damaged bytes give an error status, never a crash.
      KxRsProfileViewLabelSet probe;
      probe.append(a);
      return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
    });
    EXPECT_GT(refused, 0);
    EXPECT_GE(ok, 0);
  }
}

// The list rules of the set and the record's own edits: no duplicate on
// append, removing an absent id does nothing, assignment copies the ids and
// drops the target's old records; swap exchanges the ends, the middle stays.
TEST_F(PvModuleTest, LabelSetListRulesAndRecordSwap) {
  ZcDbDatabase db(true);
  const ZcDbObjectId a = PvNewObject(db), b = PvNewObject(db), c = PvNewObject(db);
  KxRsProfileViewLabelSet set;
  set.append(a);
  set.append(b);
  set.append(a);
  set.remove(c);
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.at(0), a);
  EXPECT_EQ(set.at(1), b);
  KxRsProfileViewLabelSet target;
  target.append(c);
  target.append(new KxRsProfileViewLabel());
  // The target holds one id and one old record of its own, so the assignment has to replace the
  // first and discard the second. Neither may survive beside the copied ids.
  target = set;
  EXPECT_EQ(target.getLabelsArray(), set.getLabelsArray());
  EXPECT_EQ(OldRecords(target), 0);
  set.remove(a);
  ASSERT_EQ(set.count(), 1);
  EXPECT_EQ(set.at(0), b);

  KxRsProfileViewLabel record;
  record.setType(82);
  record.setType(83);
  EXPECT_EQ(record.type(), 82);
  record.setStartSE(ZcGePoint2d(100, 10));
  record.setEndSE(ZcGePoint2d(150, 12.5));
  // Taken before the swap: ((100 + 150) / 2, (10 + 12.5) / 2) = (125, 11.25). Exchanging the ends
  // may not move it.
  const ZcGePoint2d middle = record.middleSE();
  record.swap();
  EXPECT_EQ(record.startSE(), ZcGePoint2d(150, 12.5));
  EXPECT_EQ(record.endSE(), ZcGePoint2d(100, 10));
  EXPECT_EQ(record.middleSE(), middle);
}

// An old two-point record answers its style from its own points: grade,
// lengths and differences of (100, 10) to (150, 12.5), its ends and their
// middle in the view's drawing, and the unit direction between them.
TEST_F(PvModuleTest, OldRecordsAnswerTheirLabelStyle) {
  KxDbProfileView view;
  view.setStationElevation(0, 0, 500, 50);
  view.setScale(1.0, 10.0, 1.0);
  KxRsProfileViewLabel record;
  record.setType(82);
  record.setStartSE(ZcGePoint2d(100, 10));
  record.setEndSE(ZcGePoint2d(150, 12.5));
  using Set = KxRsProfileViewLabelSet;
  COleVariant v;
  // The layout functions take the view and the record from the static layout_data, not from
  // arguments. While it is empty they answer 0, which tells the caller that there is no value.
  EXPECT_EQ(Set::layout_FeatureGetValue(CString(L"Отметка Точки 1"), v, nullptr), 0);  // nothing drawn
  Set::layout_data.view = &view;
  Set::layout_data.record = &record;
  // From (100, 10) to (150, 12.5) the run is 50 and the rise 2.5, so the grade is 2.5 / 50 = 0.05
  // and the slope length hypot(50, 2.5). The two difference fields have opposite signs, which
  // shows that the order of the points in the name counts.
  const struct {
    const wchar_t* name;
    double expected;
  } values[] = {{L"Уклон между Точкой 1 и Точкой 2", 0.05},  {L"Длина горизонтальной проекции", 50.0},
                {L"Длина уклона", std::hypot(50.0, 2.5)},    {L"Разность отметок Точка 1 - Точка 2", -2.5},
                {L"Разность отметок Точка 2 - Точка 1", 2.5}, {L"Отметка Точки 2", 12.5}};
  for (const auto& c : values) {
    ASSERT_EQ(Set::layout_FeatureGetValue(CString(c.name), v, nullptr), 1);
    EXPECT_NEAR(v.dblVal, c.expected, 1e-12);
  }
  // At scales 1 and 10 the ends lie at (100, 100) and (150, 125) in the drawing, with the middle
  // at (125, 112.5). The direction comes from these drawn points, (50, 25) before it is
  // normalised, and so is steeper than the grade of 0.05.
  const ZcGePoint3d a = view.transToAcad(100, 10, 1), b = view.transToAcad(150, 12.5, 1);
  ZcGePoint2d start, middle;
  ASSERT_EQ(Set::layout_FeatureGetLocation(92, start, nullptr), 1);
  ASSERT_EQ(Set::layout_FeatureGetLocation(93, middle, nullptr), 1);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint2d(a.x, a.y)));
  EXPECT_TRUE(middle.isEqualTo(ZcGePoint2d((a.x + b.x) / 2, (a.y + b.y) / 2)));
  ZcGeVector2d direction;
  ASSERT_EQ(Set::layout_FeatureGetDirection(direction), 1);
  EXPECT_TRUE(direction.isEqualTo(ZcGeVector2d(b.x - a.x, b.y - a.y).normal()));
  // The static data still points to the local view and record. It has to be emptied before they go
  // out of scope, or a later test would reach objects that no longer exist. An ASSERT that fails
  // earlier skips this line.
  Set::layout_data = Set::LayoutData();
}

}  // namespace

namespace {

// --- view style ---

using PvStyleAxe = KxDbProfileViewStyle::Axe;

void PvWriteStyleAxe(kxp::MemoryDwgFiler& f, std::uint32_t v, std::uint8_t side) {
  f.writeUInt8(side);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeString(CString(L"Ось"));
  f.writeDouble(4.0);
  f.writeUInt8(2);
  f.writeDouble(-7.0);
  f.writeDouble(7.0);
  f.writeDouble(20.0);
  f.writeDouble(3.0);
  f.writeDouble(3.5);
  f.writeDouble(0.5);
  f.writeString(CString(L"{0.00}"));
  // The start tick flag added by version 2 lies between the major and the minor fields of the
  // axis. It occurs once for each of the four axes, so reading it wrongly in the first would shift
  // the other three.
  if (v >= 2) f.writeBoolean(1);
  f.writeDouble(5.0);
  f.writeDouble(1.0);
  f.writeDouble(1.5);
  f.writeDouble(0.25);
  f.writeString(CString(L"{0.0}"));
}

// A style record of version v; its own part starts at `*ownStart`.
Bytes PvStyleRecord(std::uint32_t v, std::uint8_t location = 5, std::uint8_t attachment = 1,
                    std::size_t* ownStart = nullptr) {
  // The base part with every component renamed.
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  {
    KxDbProfileViewStyle shaped;
    // Gives all components a name the style does not use. After reading, the test can then see
    // which names come from the record and which the reader puts right.
    for (int i = 0; i < shaped.displayStyle2dCount(); ++i)
      shaped.displayStyle2dAt(i)->setName(CString(L"Старое имя"));
    EXPECT_EQ(shaped.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  }
  Bytes bytes = f.buffer();
  // The own part begins where the base part ends. A caller that wants to change the version number
  // uses this offset, since the base part's length depends on the component names.
  if (ownStart != nullptr) *ownStart = bytes.size();
  kxp::MemoryDwgFiler g(ZcDb::kCopyFiler);
  g.writeUInt32(v);
  // Version 3 puts the graph direction and the negate flag in front of the fields that were there
  // before, directly behind the version number.
  if (v >= 3) {
    g.writeUInt8(1);
    g.writeBoolean(0);
  }
  g.writeHardPointerId(ZcDbObjectId::kNull);
  g.writeDouble(6.0);
  g.writeString(CString(L"Профиль {Имя}"));
  g.writeUInt8(location);
  g.writeUInt8(attachment);
  g.writeDouble(1.0);
  g.writeDouble(2.0);
  g.writeDouble(3.0);
  g.writeBoolean(1);
  g.writeBoolean(0);
  g.writeBoolean(1);
  g.writeDouble(11.0);
  g.writeDouble(12.0);
  for (std::uint8_t side = 0; side < 4; ++side) PvWriteStyleAxe(g, v, side);
  bytes.insert(bytes.end(), g.buffer().begin(), g.buffer().end());
  return bytes;
}

// The two reserved values of a style as it files them: the doubles after
// the reserved flag, which follows the own record's fixed-size head.
std::array<double, 2> PvReservedValues(const KxDbProfileViewStyle& style) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  EXPECT_EQ(style.dwgOutFields(&f), Zcad::eOk);
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler);
  EXPECT_EQ(style.KxDbObjectStyle::dwgOutFields(&base), Zcad::eOk);
  kxp::MemoryDwgFiler in(ZcDb::kCopyFiler);
  // The base part is filed a second time on its own just to learn its length, and that many bytes
  // are cut from the front. What remains starts with the style's version number.
  in.setBuffer(Bytes(f.buffer().begin() + static_cast<std::ptrdiff_t>(base.buffer().size()), f.buffer().end()));
  std::uint32_t version = 0;
  std::uint8_t byte = 0;
  int flag = 0;
  double value = 0.0;
  ZcDbHardPointerId id;
  CString text;
  // The fields ahead of the reserved pair are read into throwaway variables in the order they were
  // filed. The name among them has no fixed length, so the pair cannot be found by a constant
  // offset, and a field added to the layout must be added here too.
  in.readUInt32(&version);
  in.readUInt8(&byte);
  in.readBoolean(&flag);
  in.readHardPointerId(&id);
  in.readDouble(&value);
  in.readString(text);
  in.readUInt8(&byte);
  in.readUInt8(&byte);
  for (int i = 0; i < 3; ++i) in.readDouble(&value);
  for (int i = 0; i < 3; ++i) in.readBoolean(&flag);
  std::array<double, 2> reserved{};
  in.readDouble(&reserved[0]);
  in.readDouble(&reserved[1]);
  // The single reads are not checked. The filer's status tells at the end whether one of them
  // failed, so this check covers the whole walk.
  EXPECT_EQ(in.filerStatus(), Zcad::eOk);
  return reserved;
}

TEST_F(PvModuleTest, ViewStyleDefaults) {
  KxDbProfileViewStyle style;
  EXPECT_EQ(style.displayStyle2dCount(), 38);
  EXPECT_EQ(style.displayHatchStyle2dCount(), 3);
  EXPECT_EQ(style.displayStyle2dAt(9)->name(), CString(L"Левая ось - сетка вспомогательных штрихов"));
  // Which of the 38 components a new style shows, by index.
  const char* shown = "1111101100" "1010110011" "1011001000" "00000000";
  // The adjacent literals join into one text of 38 digits, in groups of ten to match the index.
  // The first group, for example, hides components 5, 8 and 9. Subtracting the character 0 turns a
  // digit into the flag.
  for (int i = 0; i < 38; ++i) EXPECT_EQ(style.displayStyle2dAt(i)->visible(), shown[i] - '0') << i;
  EXPECT_EQ(style.displayStyle2dAt(34)->name(), CString(L"Точки горизонтальной геометрии"));
  EXPECT_EQ(style.displayHatchStyle2dAt(2)->name(), CString(L"Область горизонтальной геометрии - Клотоиды"));
  EXPECT_EQ(style.titleContent(), CString(L"Окно профиля"));
  EXPECT_EQ(style.titleLocation(), 4);
  EXPECT_EQ(style.titleAttachment(), 7);
  EXPECT_EQ(style.titleOffsetY(), 25.0);
  EXPECT_EQ(style.titleBorderGap(), 3.75);
  EXPECT_EQ(style.useNegateOffset(), 1);
  // Left and right differ in side, title offset X and the start tick only.
  PvStyleAxe left = style.axeLeft(), right = style.axeRight();
  EXPECT_EQ(left.titleOffsetX, -15.0);
  EXPECT_EQ(right.titleOffsetX, 15.0);
  EXPECT_EQ(left.skipStartTick, 1);
  right.side = left.side;
  right.titleOffsetX = left.titleOffsetX;
  right.skipStartTick = left.skipStartTick;
  // After the three known differences are evened out, both axes are put in the same place of two
  // new styles and the filed bytes are compared. That covers every stored field of an axis,
  // including those this test does not name.
  KxDbProfileViewStyle a, b;
  a.axeLeft() = left;
  b.axeLeft() = right;
  EXPECT_EQ(kxp::testing::filedBytes(a), kxp::testing::filedBytes(b));
  EXPECT_EQ(style.axeTop().majorStep, 100.0);
  EXPECT_EQ(style.axeBottom().titleOffsetY, -10.0);
  EXPECT_EQ(style.axeTop().minorStep, 25.0);
}

// Each named accessor answers the component of its own name (the names
// of the style's component table), and a change made through it is the
// change of that one component.
TEST_F(PvModuleTest, ViewStyleNamedComponents) {
  using Accessor = KxRsDisplayStyle* (KxDbProfileViewStyle::*)() const;
  struct Named {
    Accessor accessor;
    const wchar_t* name;
  };
  const Named named[] = {
      {&KxDbProfileViewStyle::displayLeftAxeTitle, L"Левая ось - заголовок"},
      {&KxDbProfileViewStyle::displayLeftAxeMajorText, L"Левая ось - текст главных штрихов"},
      {&KxDbProfileViewStyle::displayLeftAxeMinorText, L"Левая ось - текст вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayLeftAxeMajorTick, L"Левая ось - отрезок главных штрихов"},
      {&KxDbProfileViewStyle::displayLeftAxeMinorTick, L"Левая ось - отрезок вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayLeftAxeMajorGrid, L"Левая ось - сетка главных штрихов"},
      {&KxDbProfileViewStyle::displayLeftAxeMinorGrid, L"Левая ось - сетка вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeTitle, L"Правая ось - заголовок"},
      {&KxDbProfileViewStyle::displayRightAxeMajorText, L"Правая ось - текст главных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeMinorText, L"Правая ось - текст вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeMajorTick, L"Правая ось - отрезок главных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeMinorTick, L"Правая ось - отрезок вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeMajorGrid, L"Правая ось - сетка главных штрихов"},
      {&KxDbProfileViewStyle::displayRightAxeMinorGrid, L"Правая ось - сетка вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeTitle, L"Верхняя ось - заголовок"},
      {&KxDbProfileViewStyle::displayTopAxeMajorText, L"Верхняя ось - текст главных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeMinorText, L"Верхняя ось - текст вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeMajorTick, L"Верхняя ось - отрезок главных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeMinorTick, L"Верхняя ось - отрезок вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeMajorGrid, L"Верхняя ось - сетка главных штрихов"},
      {&KxDbProfileViewStyle::displayTopAxeMinorGrid, L"Верхняя ось - сетка вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeTitle, L"Нижняя ось - заголовок"},
      {&KxDbProfileViewStyle::displayBottomAxeMajorText, L"Нижняя ось - текст главных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeMinorText, L"Нижняя ось - текст вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeMajorTick, L"Нижняя ось - отрезок главных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeMinorTick, L"Нижняя ось - отрезок вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeMajorGrid, L"Нижняя ось - сетка главных штрихов"},
      {&KxDbProfileViewStyle::displayBottomAxeMinorGrid, L"Нижняя ось - сетка вспомогательных штрихов"},
      {&KxDbProfileViewStyle::displayRegionTangent, L"Область горизонтальной геометрии - Прямые"},
      {&KxDbProfileViewStyle::displayRegionCurve, L"Область горизонтальной геометрии - Кривые"},
      {&KxDbProfileViewStyle::displayRegionSpiral, L"Область горизонтальной геометрии - Клотоиды"},
  };
  KxDbProfileViewStyle style;
  for (const Named& n : named) {
    SCOPED_TRACE(&n - named);
    KxRsDisplayStyle* component = (style.*n.accessor)();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->name(), CString(n.name));
    // Switching it shows in that component alone.
    KxDbProfileViewStyle fresh;
    // A change made through the accessor has to show in the filed bytes, and a style read from
    // those bytes has to show it through the same accessor. An accessor that answered a detached
    // component would fail the first check.
    const Bytes before = kxp::testing::filedBytes(fresh);
    KxRsDisplayStyle* own = (fresh.*n.accessor)();
    own->setVisible(own->visible() != 0 ? 0 : 1);
    const Bytes changed = kxp::testing::filedBytes(fresh);
    EXPECT_NE(changed, before);
    KxDbProfileViewStyle copy;
    ASSERT_EQ(kxp::testing::readBytesInto(copy, changed), Zcad::eOk);
    EXPECT_EQ((copy.*n.accessor)()->visible(), own->visible());
  }
  using HatchAccessor = KxRsDisplayHatchStyle* (KxDbProfileViewStyle::*)() const;
  // The hatch components have the same names as the three region components but form a list of
  // their own, so each accessor has to be checked against that list.
  const std::pair<HatchAccessor, const wchar_t*> hatches[] = {
      {&KxDbProfileViewStyle::displayHatchRegionTangent, L"Область горизонтальной геометрии - Прямые"},
      {&KxDbProfileViewStyle::displayHatchRegionCurve, L"Область горизонтальной геометрии - Кривые"},
      {&KxDbProfileViewStyle::displayHatchRegionSpiral, L"Область горизонтальной геометрии - Клотоиды"},
  };
  for (const auto& [accessor, name] : hatches) EXPECT_EQ((style.*accessor)()->name(), CString(name));
}

// The grid clip outline: the fit points of the clip line, in order, in the
// XY plane and not drawn, pushed around each grid line of the axes whose
// switch is set (and once around the geometry-point lines for the vertical
// switch); nothing is clipped without a switch or a line.
TEST_F(PvModuleTest, ViewStyleGridClipOutline) {
  ZcGePoint2dArray fit;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(10, 5), ZcGePoint2d(20, -3)}) fit.append(p);
  ZcGePolyline2d line(fit);
  KxDbProfileView view;
  view.setStationElevation(0, 0, 100, 20);  // left grid at 10 and 20, top grid at 0 and 100
  struct Case { int horizontal, vertical; bool withLine; int pushes; };
  // The horizontal switch clips the two elevation lines, giving 2. The vertical switch clips the
  // two station lines and adds one push around the geometry-point lines, giving 3. Both together
  // give 5. Without a clip line the switches have no effect.
  for (const Case c : {Case{0, 0, true, 0}, Case{1, 0, false, 0}, Case{1, 0, true, 2}, Case{0, 1, true, 3},
                       Case{1, 1, true, 5}, Case{0, 1, false, 0}}) {
    SCOPED_TRACE(c.horizontal * 10 + c.vertical);
    KxDbProfileViewStyle style;
    // All components except 8 and 24 are hidden, so that only the two grids with their four known
    // lines draw and the number of pushes can be predicted.
    for (int i = 0; i < style.displayStyle2dCount(); ++i) style.displayStyle2dAt(i)->setVisible(i == 8 || i == 24);
    style.setClipHorizontalGrid(c.horizontal);
    style.setClipVerticalGrid(c.vertical);
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawView(&rec, &view, marker, starts, ends, c.withLine ? &line : nullptr);
    // The marker starts at 1 and goes up by one for each grid line drawn. The clip calls, and the
    // extra push around the geometry points, must not use up markers, or the numbering would
    // depend on the clip switches.
    EXPECT_EQ(marker, 5);  // four grid lines, clipped or not
    const auto pushes = rec.callsOf(kxp::GiCall::PushClipBoundary);
    ASSERT_EQ(static_cast<int>(pushes.size()), c.pushes);
    // Each push needs its pop within the same drawing call; a boundary left on the stack would
    // clip whatever is drawn next.
    EXPECT_EQ(rec.count(kxp::GiCall::PopClipBoundary), c.pushes);
    for (const kxp::RecordedCall* push : pushes) {
      const ZcGiClipBoundary& boundary = push->boundary;
      ASSERT_EQ(boundary.m_aptPoints.length(), 3);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(boundary.m_aptPoints[i].isEqualTo(fit[i])) << i;
      EXPECT_TRUE(boundary.m_vNormal.isEqualTo(ZcGeVector3d::kZAxis));
      EXPECT_TRUE(boundary.m_ptPoint.isEqualTo(ZcGePoint3d::kOrigin));
      EXPECT_FALSE(boundary.m_bDrawBoundary);
      EXPECT_FALSE(boundary.m_bClippingFront || boundary.m_bClippingBack);
    }
  }
}

TEST_F(PvModuleTest, ViewStyleVersionsClampsAndNewer) {
  for (std::uint32_t v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    KxDbProfileViewStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PvStyleRecord(v)), Zcad::eOk);
    EXPECT_EQ(style.graphDirection(), v >= 3 ? 1 : 0);
    // The stored direction 1 is the reversed one. Versions 1 and 2 lack the field and read as
    // direction 0, while their negate flag keeps the default of 1 against the 0 stored by version
    // 3.
    EXPECT_EQ(style.isGraphReversed(), v >= 3 ? 1 : 0);
    EXPECT_EQ(style.useNegateOffset(), v >= 3 ? 0 : 1);
    EXPECT_EQ(style.titleContent(), CString(L"Профиль {Имя}"));
    EXPECT_EQ(style.titleLocation(), 5);
    EXPECT_EQ(PvReservedValues(style), (std::array<double, 2>{11.0, 12.0}));
    EXPECT_EQ(style.axeLeft().skipStartTick, 1);            // the default where not stored
    // The left and right axes have different defaults for the start tick, 1 and 0. With version 1,
    // which does not store it, each must keep its own; from version 2 on both show the stored 1.
    EXPECT_EQ(style.axeRight().skipStartTick, v >= 2 ? 1 : 0);
    EXPECT_EQ(style.axeBottom().minorTextFormat, CString(L"{0.0}"));
    EXPECT_EQ(style.displayStyle2dAt(9)->name(), CString(L"Левая ось - сетка вспомогательных штрихов"));
    // Of the two neighbours checked, reading puts the name of component 9 right and leaves
    // component 8 with the name from the record.
    EXPECT_EQ(style.displayStyle2dAt(8)->name(), CString(L"Старое имя"));
  }
  struct Clamp { std::uint8_t location, attachment, wantLocation, wantAttachment; };
  // A title location from 3 to 11 is kept, and 2 and 12 become 4. An attachment from 0 to 8 is
  // kept, and 9 and 10 become 7. The replacements are the defaults of a new style, and the read
  // still succeeds.
  for (const Clamp c : {Clamp{2, 9, 4, 7}, Clamp{12, 8, 4, 8}, Clamp{3, 0, 3, 0}, Clamp{11, 10, 11, 7}}) {
    KxDbProfileViewStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PvStyleRecord(3, c.location, c.attachment)), Zcad::eOk);
    EXPECT_EQ(style.titleLocation(), c.wantLocation);
    EXPECT_EQ(style.titleAttachment(), c.wantAttachment);
  }
  // Round trip with the reserved fields; assignment keeps the target's.
  KxDbProfileViewStyle style;
  ASSERT_EQ(kxp::testing::readBytesInto(style, PvStyleRecord(3)), Zcad::eOk);
  const Bytes bytes = kxp::testing::filedBytes(style);
  KxDbProfileViewStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  KxDbProfileViewStyle target;
  target = style;
  // The reserved pair belongs to the stored record and is not part of what an assignment copies.
  // The target keeps its own zeros while the title comes over.
  EXPECT_EQ(PvReservedValues(target), (std::array<double, 2>{0.0, 0.0}));
  EXPECT_EQ(target.titleContent(), CString(L"Профиль {Имя}"));

  std::size_t ownStart = 0;
  Bytes newer = PvStyleRecord(3, 5, 1, &ownStart);
  newer[ownStart] = 4;
  // A newer record: refused before any own field, the components it read
  // staying.
  KxDbProfileViewStyle untouched;
  // The base part is read before the style's version can be seen, so a refused style is not wholly
  // unchanged: its component names are already those of the record.
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.titleContent(), CString(L"Окно профиля"));
  EXPECT_EQ(untouched.graphDirection(), 0);
  EXPECT_EQ(untouched.displayStyle2dAt(8)->name(), CString(L"Старое имя"));
  // A record broken off inside the axes keeps the title fields read before.
  Bytes cut = bytes;
  cut.resize(cut.size() - 40);
  KxDbProfileViewStyle partial;
  EXPECT_NE(kxp::testing::readBytesInto(partial, cut), Zcad::eOk);
  EXPECT_EQ(partial.titleContent(), CString(L"Профиль {Имя}"));
  EXPECT_EQ(PvReservedValues(partial), (std::array<double, 2>{11.0, 12.0}));

  const auto [ok, refused] = kxp::testing::mutateRecord(bytes, 300, kPvMutationSeed, [](const Bytes& damaged) {
    KxDbProfileViewStyle target;
    return kxp::testing::readBytesInto(target, damaged);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GE(ok, 0);
}

// An object style whose component lists a test shapes as older drawings
// left them.
struct PvOldComponentList : KxDbObjectStyle {
  // Appends straight to the inherited list, without the checks or the fixed set of components that
  // a profile view style has. This is the only way here to get a list of another length.
  void add(const CString& name, int visible) {
    m_arrDisplayStyles2d.append(new KxRsDisplayStyle(name, this, visible, 0));
  }
  void addHatch(const CString& name) { m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(name, this)); }
};

// Older drawings hold 35, 36 or 39 plan components (the one at 34 since
// dropped); all read back as the current 38, the geometry-point component
// appended visible, the regions hidden, with three hatch components.
TEST_F(PvModuleTest, ViewStyleOlderComponentListsComeUpToDate) {
  const KxDbProfileViewStyle current;
  for (const int count : {35, 36, 39, 38}) {
    SCOPED_TRACE(count);
    PvOldComponentList old;
    for (int i = 0; i < 34; ++i) old.add(current.displayStyle2dAt(i)->name(), 1);
    // The extra component at index 34 exists in the lists of 35, 36 and 39, but not in the current
    // 38. The sums are 34 + 1, 34 + 1 + 1, 34 + 1 + 1 + 3 and 34 + 1 + 3.
    if (count != 38) old.add(CString(L"Старый компонент"), 1);
    if (count >= 36) old.add(CString(L"Точки горизонтальной геометрии"), 0);
    // The test on the count is part of the loop condition, so for 35 and 36 the body does not run
    // at all and those lists have neither region nor hatch components. The reader must supply
    // them.
    for (int i = 35; count >= 38 && i < 38; ++i) {
      old.add(current.displayStyle2dAt(i)->name(), 0);
      old.addHatch(current.displayStyle2dAt(i)->name());
    }
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
    ASSERT_EQ(old.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
    // The own part consists of the version number 0 alone. The read has to succeed although no
    // further field follows, so the style's own values stay at their defaults.
    f.writeUInt32(0);
    KxDbProfileViewStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, f.buffer()), Zcad::eOk);
    ASSERT_EQ(style.displayStyle2dCount(), 38);
    for (int i = 0; i < 38; ++i) EXPECT_EQ(style.displayStyle2dAt(i)->name(), current.displayStyle2dAt(i)->name()) << i;
    // The lists of 36, 38 and 39 store this component hidden and must keep it so. Only for 35 is
    // it missing, and the one supplied by the reader is visible.
    EXPECT_EQ(style.displayHGPGrid()->visible(), count == 35 ? 1 : 0);
    EXPECT_EQ(style.displayRegionCurve()->visible(), 0);
    ASSERT_EQ(style.displayHatchStyle2dCount(), 3);
    EXPECT_EQ(style.displayHatchRegionSpiral()->name(), current.displayRegionSpiral()->name());
  }
}

TEST_F(PvModuleTest, ReversedGraphMirrorsStations) {
  ZcDbDatabase db(true);
  auto* style = new KxDbProfileViewStyle();
  style->setGraphDirection(KxPf::kGraphReversed);
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  KxDbProfileView view;
  // The direction is a property of the style and the view reaches it by id. The style therefore
  // has to be in the drawing and closed after writing before the view can use it.
  view.setStyleId(styleId);
  // Stations run to the left of the position: x is -(100 * 0.5) = -50, while y stays 10 * 5 = 50.
  // The inverse must turn the sign back, or it would answer station -100.
  const ZcGePoint3d p = view.transToAcad(100, 10, 1);
  EXPECT_DOUBLE_EQ(p.x, -50.0);
  EXPECT_DOUBLE_EQ(p.y, 50.0);
  const ZcGePoint2d back = view.transToView(p);
  EXPECT_NEAR(back.x, 100.0, 1e-9);
  EXPECT_NEAR(back.y, 10.0, 1e-9);
}

}  // namespace

namespace {

// Erasing a view unlinks it from its profile and erases its sub-entities;
// erasing a profile takes it out of its views.
TEST_F(ProfileViewRecord, ErasingKeepsBothSidesInStep) {
  // The drawing's style tree gives the profile's record for the view its
  // standard style.
  ASSERT_NO_FATAL_FAILURE(PvrGiveStyleTree(db, ZcDbObjectId::kNull));
  ZcDbObjectId viewId, secondId;
  auto* view = new KxDbProfileView();
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  ASSERT_EQ(view->profileAppend(old.profile), 1);
  view->close();
  auto* second = new KxDbProfileView();
  ASSERT_EQ(db.addZcDbObject(secondId, second), Zcad::eOk);
  // The profile now lists two views. Erasing the first has to remove just that entry, so that the
  // second moves to index 0.
  ASSERT_EQ(second->profileAppend(old.profile), 1);
  second->close();

  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(view->erase(true), Zcad::eOk);
  view->close();
  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, old.profile, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(profile->viewCount(), 1);
  EXPECT_EQ(profile->viewIdAt(0), secondId);
  ASSERT_EQ(profile->erase(true), Zcad::eOk);
  profile->close();
  ASSERT_EQ(zcdbOpenObject(second, secondId, ZcDb::kForRead), Zcad::eOk);
  // Erasing the profile opened this view and took the id out of its list. The view has to be
  // closed at that moment, as it is here, for the profile to be able to change it.
  EXPECT_EQ(second->profileCount(), 0);
  second->close();
}

}  // namespace

namespace {

// Faults split the grid into parts side by side, each with its own datum.
TEST_F(PvModuleTest, FaultPartsAndMapping) {
  KxDbProfileView view;
  ZcArray<ZcGePoint2d> faults;
  for (const ZcGePoint2d f : {ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGePoint2d(500, 30), ZcGePoint2d(1200, 60)})
    faults.append(f);
  // The style ids are passed as an empty array, since the parts and the mapping depend only on the
  // fault points.
  kxpvSetFaults(view, faults, ZcDbObjectIdArray());
  view.setUseFaults(1);
  ZcArray<void*> parts;
  ASSERT_EQ(view.getFaultViews(parts), 1);
  ASSERT_EQ(parts.length(), 3);
  struct Want { double s0, e0, s1, x; };
  // Each part starts at its fault's station and elevation and ends at the next fault, or at the
  // view's end. The x position is the station distance at scale 0.5: 500 gives 250 and 1200 gives
  // 600, so the parts join without a gap.
  const Want want[3] = {{0, 0, 500, 0}, {500, 30, 1200, 250}, {1200, 60, 2000, 600}};
  for (int i = 0; i < 3; ++i) {
    const auto* part = static_cast<KxDbProfileView*>(parts[i]);
    EXPECT_EQ(part->startStation(), want[i].s0);
    EXPECT_EQ(part->startElevation(), want[i].e0);
    EXPECT_EQ(part->endStation(), want[i].s1);
    EXPECT_EQ(part->position().x, want[i].x);
  }
  // The parts are new views handed over as untyped pointers, and the caller has to delete them.
  // The cast back to the real class is needed, because deleting an untyped pointer would not run
  // the destructor.
  for (void* v : parts) delete static_cast<KxDbProfileView*>(v);
  // Station 500 lies in the second part, at its datum.
  EXPECT_EQ(view.transToAcad(500, 30, 1), ZcGePoint3d(250, 0, 0));
  // With the last argument 0 the faults are left out, and elevation 30 is measured from the view's
  // start: 30 * 5 = 150. With 1 it is measured from the part's datum of 30 and gives 0.
  EXPECT_EQ(view.transToAcad(500, 30, 0), ZcGePoint3d(250, 150, 0));
  for (const ZcGePoint2d q : {ZcGePoint2d(100, 10), ZcGePoint2d(800, 55), ZcGePoint2d(1999, 100)}) {
    // For (1999, 100) the third part applies: x = 600 + 799 * 0.5 = 999.5 and y = (100 - 60) * 5 =
    // 200. The way back has to find the part from x before it can add the right datum.
    const ZcGePoint2d back = view.transToStEl(view.transToAcad(q, 1), 1);
    EXPECT_NEAR(back.x, q.x, 1e-9);
    EXPECT_NEAR(back.y, q.y, 1e-9);
  }
  // A view starting past the first fault: its first part starts at the
  // datum of that fault.
  view.setStationElevation(600, 0, 2000, 50);
  ZcArray<void*> views;
  EXPECT_EQ(view.getFaultViews(views), 1);
  ASSERT_EQ(views.length(), 2);
  EXPECT_EQ(static_cast<KxDbProfileView*>(views[0])->startStation(), 600.0);
  EXPECT_EQ(static_cast<KxDbProfileView*>(views[0])->startElevation(), 30.0);
  auto* second = static_cast<KxDbProfileView*>(views[1]);
  EXPECT_EQ(second->startElevation(), 60.0);
  // A part keeps the height of the view, here 50, above its own datum: 60 + 50 = 110.
  EXPECT_EQ(second->endElevation(), 110.0);
  // A part has its faults switched off, so it maps with the plain formula and is not split again.
  EXPECT_EQ(second->useFaults(), 0);
  for (void* v : views) delete static_cast<KxDbProfileView*>(v);
  // Faults switched on without parts: the plain mapping.
  kxpvSetFaults(view, ZcArray<ZcGePoint2d>(), ZcDbObjectIdArray());
  EXPECT_EQ(view.transToAcad(700, 10, 1), view.transToAcad(700, 10, 0));
}

}  // namespace

namespace {

TEST(ProfileViewDynamicRange, WidensToWholeTens) {
  struct Case { double lo, hi, start, end; };
  for (const Case c : {Case{123.4, 187.9, 110, 200}, Case{23, 23, 10, 40}, Case{20, 20, 10, 40},
                       Case{-23, -23, -40, -10}}) {
    double start = 0, end = 0;
    // The results fit one rule: go down to the ten at or below the value, then 10 less for the
    // start and 20 more for the end. So 123.4 gives 120 - 10 = 110 and 187.9 gives 180 + 20 = 200.
    // For -23 the ten below is -30, which gives -40 and -10.
    kxpvElevationRangeToTens(c.lo, c.hi, start, end);
    EXPECT_EQ(start, c.start) << c.lo;
    EXPECT_EQ(end, c.end) << c.hi;
  }
}

TEST_F(ProfileViewRecord, DynamicElevationFollowsTheProfiles) {
  // The drawing's style tree gives the profile's record for the view its
  // standard style.
  ASSERT_NO_FATAL_FAILURE(PvrGiveStyleTree(db, ZcDbObjectId::kNull));
  KxDbProfileView view;
  EXPECT_EQ(view.updateElevationDynamic(), 1);  // nothing found: 0..30
  EXPECT_EQ(view.startElevation(), 0.0);
  EXPECT_EQ(view.endElevation(), 30.0);
  // The answer tells whether the range changed, so a second call with nothing new answers 0.
  EXPECT_EQ(view.updateElevationDynamic(), 0);
  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, old.profile, ZcDb::kForWrite), Zcad::eOk);
  profile->pviAppend(0.0, 123.4);
  profile->pviAppend(500.0, 187.9);
  profile->close();
  ZcDbObjectId viewId;
  auto* stored = new KxDbProfileView();
  ASSERT_EQ(db.addZcDbObject(viewId, stored), Zcad::eOk);
  stored->profileAppend(old.profile);
  EXPECT_EQ(stored->updateElevationDynamic(), 1);
  EXPECT_EQ(stored->startElevation(), 110.0);
  EXPECT_EQ(stored->endElevation(), 200.0);
  // A grade line below the profile widens the range down; one that is not a
  // sub-entity changes nothing.
  ZcDbObjectId lineId, otherId;
  // The lower end of the line, 95.5, gives 90 - 10 = 80 as the new start. Its upper end, 131.2,
  // stays below the profile's 187.9, so the end of the range remains 200.
  auto* line = new KxDbProfileEntityTangent(ZcGePoint2d(0, 95.5), ZcGePoint2d(100, 131.2));
  ASSERT_EQ(db.addZcDbObject(lineId, line), Zcad::eOk);
  line->close();
  auto* other = new ZcDbXrecord();
  ASSERT_EQ(db.addZcDbObject(otherId, other), Zcad::eOk);
  other->close();
  // The id is accepted into the entity list without a look at its class. The range calculation is
  // where an object of another kind has to be passed over.
  stored->entityAppend(otherId);
  EXPECT_EQ(stored->updateElevationDynamic(), 0);
  stored->entityAppend(lineId);
  EXPECT_EQ(stored->updateElevationDynamic(), 1);
  EXPECT_EQ(stored->startElevation(), 80.0);
  EXPECT_EQ(stored->endElevation(), 200.0);
  // Without an alignment's plan the profiles give the station range; no
  // profile at all gives 0..1000.
  EXPECT_EQ(stored->updateStationDynamic(), 1);
  EXPECT_EQ(stored->startStation(), 0.0);
  // The range is that of the two points added to the profile, stations 0 and 500, and is taken as
  // it is. Stations are not widened to round numbers as elevations are.
  EXPECT_EQ(stored->endStation(), 500.0);
  EXPECT_EQ(stored->updateStationDynamic(), 0);
  stored->close();
  EXPECT_EQ(view.updateStationDynamic(), 1);
  EXPECT_EQ(view.startStation(), 0.0);
  EXPECT_EQ(view.endStation(), 1000.0);
}

}  // namespace

namespace {

TEST_F(PvModuleTest, AnchorsAndRanges) {
  KxDbProfileView view;  // 0..2000 x 0..50 at scales 0.5 and 5: a 1000 x 250 frame
  struct Case { int anchor; double x, y; };
  // Numbers 1 to 11 are distinct points on the 1000 by 250 frame: corners, middles of the sides
  // and the centre, some of them reached by two numbers. The values 0, 12 and 99 fall back to the
  // view's position.
  for (const Case c : {Case{0, 0, 0}, Case{1, 500, 125}, Case{2, 1000, 250}, Case{3, 0, 250}, Case{4, 500, 250},
                       Case{5, 1000, 250}, Case{6, 0, 125}, Case{7, 500, 125}, Case{8, 1000, 125}, Case{9, 0, 0},
                       Case{10, 500, 0}, Case{11, 1000, 0}, Case{12, 0, 0}, Case{99, 0, 0}}) {
    const ZcGePoint2d p = view.acadLocationPoint(static_cast<KxSt::AnchorLocationType>(c.anchor));
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.anchor;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.anchor;
  }
  EXPECT_EQ(view.isStationValid(2000.0), 1);
  EXPECT_EQ(view.isStationValid(2000.1), 0);
  // A station may lie outside the range by the global point tolerance, which absorbs rounding. The
  // tolerance is small: -0.01 is already outside.
  EXPECT_EQ(view.isStationValid(-ZcGeContext::gTol.equalPoint()), 1);
  EXPECT_EQ(view.isStationValid(-0.01), 0);
  EXPECT_EQ(view.isElevationValid(-0.001), 0);
  EXPECT_EQ(view.acadBoundFull().getMinPoint().y, 0.0);  // no bands
}

}  // namespace

// A band read from a drawing whose style pointer is null, or names a style
// since erased, draws nothing, not even its border, and the host goes on.
TEST_F(PvModuleTest, BandWithoutItsStyleDrawsNothing) {
  ZcDbDatabase db(true);
  KxDbProfileView view;
  view.setStationElevation(0, 0, 1000, 100);
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  PvWriteBand(f, 5, 1, 0, ZcDbObjectId::kNull);  // a profile-data band, style pointer null
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData);
  ASSERT_EQ(kxp::testing::readBytesInto(*band, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  ASSERT_EQ(band->style(), ZcDbObjectId::kNull);
  // Only a band in a view's set has an owner view. It is added so that the missing style, and not
  // a missing view, is the reason that nothing is drawn.
  view.bandSet().append(band, 1);
  ASSERT_EQ(band->ownerProfileView(), &view);
  auto* erased = new KxDbProfileViewBandStyle();
  ZcDbObjectId erasedId;
  ASSERT_EQ(db.addZcDbObject(erasedId, erased), Zcad::eOk);
  // The id of an erased object is not null but can no longer be opened for reading in the normal
  // way. It tests another path than the null id, and both must end the same.
  ASSERT_EQ(erased->erase(), Zcad::eOk);
  erased->close();
  for (const ZcDbObjectId& styleId : {ZcDbObjectId::kNull, erasedId}) {
    band->setStyle(styleId);
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    // The capture answers a message only if the code stopped the host. No message, no draw calls
    // and an unmoved marker together show that the band returned before it began to draw.
    const std::optional<CString> message = kxp::testing::CaptureAbort([&] { band->worldDraw(&rec, marker, starts, ends); });
    EXPECT_FALSE(message.has_value());
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_EQ(marker, 1);
  }
}

// A station-data band whose style names a column ("#column") finds each
// row's style in the drawing's node of station-data band styles; a drawing
// whose node does not open stops the host, naming the band record.
TEST_F(PvModuleTest, StationDataBandByColumnStopsWithoutTheStyleNode) {
  ZcDbDatabase db(true);
  auto* profile = new KxDbProfile();
  for (double s : {0.0, 1000.0}) profile->pviAppend(s, 10.0);
  auto* data = new KxRsProfileStationData();
  data->setName(CString(L"Грунт"));
  ASSERT_GE(data->columnAppend(CString(L"Тип"), KxSt::kValueString, CString()), 0);
  // The data needs at least one row, since the style is looked up row by row. With no rows the
  // drawing would not get to the node of styles.
  data->newValue()->setStation(100.0);
  profile->stationDataSet().append(data);
  ZcDbObjectId profileId;
  ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  auto* style = new KxDbProfileViewBandStyleSD();
  style->setName(CString(L"#Тип"));
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  auto* view = new KxDbProfileView();
  view->setStationElevation(0, 0, 1000, 100);
  ZcDbObjectId viewId;
  // No style function is installed in this test, so the lookup of the node of styles finds nothing
  // to open. The other tests install one with PvrGiveStyleTree when they need it.
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);  // the drawing has no style tree
  auto* band = new KxRsProfileViewBand(KxRsProfileViewBand::kStationData);
  view->bandSet().append(band, 1);
  band->setStyle(styleId);
  band->setProfile1(profileId);
  band->setStationDataName(CString(L"Грунт"));
  kxp::RecordingDraw rec;
  int marker = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  const std::optional<CString> message = kxp::testing::CaptureAbort([&] { band->worldDraw(&rec, marker, starts, ends); });
  // Closed before the checks, because a failing ASSERT leaves the test at once and would leave the
  // view open in a drawing that is about to be destroyed.
  view->close();
  ASSERT_TRUE(message.has_value());
  // A result of 0 means that the message begins with this text; a match further on, or none at all
  // (-1), fails.
  EXPECT_EQ(message->Find(L"!KxRsProfileViewBand@615: "), 0);
}

namespace {

// A stored count far beyond the bytes that follow it (a damaged drawing)
// ends the read at the first failed entry: the read fails at once, with no
// endless run of empty records or ids.
TEST_F(PvModuleTest, LabelSetCountBeyondItsBytes) {
  ZcDbDatabase db(true);
  // Version 1 announces label records and version 2 announces ids, which are read by different
  // loops. Both must stop on the filer's failure and not rely on the count.
  for (std::uint32_t version : {1u, 2u}) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    f.writeUInt32(version);
    f.writeInt32(INT32_MAX);
    KxRsProfileViewLabelSet set;
    EXPECT_NE(kxp::testing::readBytesInto(set, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk) << version;
    // For version 1 the record whose reading failed may stay in the set, hence at most one. The
    // list of ids stays empty in both versions, as the failed entry gives no id to keep.
    EXPECT_LE(OldRecords(set), 1) << version;
    EXPECT_EQ(set.count(), 0) << version;
  }
}

}  // namespace
