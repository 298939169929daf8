// The editable vertical-geometry band: its lines and markers for each kind
// of grade, the grade text, its sub-entity answers and its record.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandEditVG.h"

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/SubentId.h>
#include <ge/Matrix3d.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

namespace {

using BvBytes = std::vector<std::uint8_t>;

// The view and profile ids a band files, read back from its record.
std::pair<ZcDbObjectId, ZcDbObjectId> BvFiledIds(const KxDbProfileViewBandEditVG& band, ZcDbDatabase* db) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, db);
  EXPECT_EQ(band.dwgOutFields(&out), Zcad::eOk);
  kxp::MemoryDwgFiler in(out.data(), out.size(), ZcDb::kCopyFiler, db);
  KxDbProfileViewBandEditVG scratch;
  EXPECT_EQ(scratch.KxDbStyleEntity::dwgInFields(&in), Zcad::eOk);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  EXPECT_EQ(version, 1u);
  ZcDbHardPointerId view, profile;
  in.readHardPointerId(&view);
  in.readHardPointerId(&profile);
  return {view, profile};
}

class BandEditVGTest : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    KxDbProfileViewBandEditVG::rxInit();
    auto* view = new KxDbProfileView();
    view->setPosition(ZcGePoint3d(10, 20, 0));
    view->setStationElevation(100, 40, 600, 70);
    ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
    view->close();
    // Rising, falling, level, rising again.
    auto* profile = new KxDbProfile();
    const double xs[] = {100, 200, 300, 400, 500}, ys[] = {50, 55, 52, 52, 60};
    for (int i = 0; i < 5; ++i) profile->pviAppend(xs[i], ys[i]);
    ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
    profile->close();
  }
  ZcDbDatabase db{true};
  ZcDbObjectId viewId, profileId;
};

TEST_F(BandEditVGTest, GradesAsMarkedLinesUnderTheGrid) {
  KxDbProfileViewBandEditVG band;
  band.setData(viewId, profileId);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(band.worldDraw(&rec));
  const auto lines = rec.callsOf(kxp::GiCall::Polyline);
  // The frame, then per interior PVI its incoming and outgoing grade.
  ASSERT_EQ(lines.size(), 4u + 6u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i]->traits.selectionMarker, INT32_MIN);
  const double top = lines[1]->points[0].y, bottom = lines[0]->points[0].y;
  EXPECT_NEAR(top - bottom, 10.0, 1e-9);
  EXPECT_NEAR(lines[0]->points[1].y - lines[0]->points[0].y, top - bottom, 1e-12);
  // Rising incoming at PVI 1 takes markers 1 (line) and 2 (text); the others one each.
  const Adesk::LongPtr expected[] = {1, 3, 4, 5, 6, 7};
  const int shape[] = {+1, -1, -1, 0, 0, +1};  // rise, fall, fall, level, level, rise
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto* l = lines[4 + i];
    EXPECT_EQ(l->traits.selectionMarker, expected[i]);
    const double dy = l->points[1].y - l->points[0].y;
    if (shape[i] > 0) {
      EXPECT_NEAR(dy, top - bottom, 1e-9);
    } else if (shape[i] < 0) {
      EXPECT_NEAR(dy, bottom - top, 1e-9);
    } else {
      EXPECT_EQ(dy, 0.0);
      EXPECT_NEAR(l->points[0].y, (top + bottom) / 2, 1e-9);
    }
  }
  // The grade text has the fixed contents and marker 2.
  bool found = false;
  for (const kxp::RecordedCall& call : rec.calls())
    if (!call.text.empty() && call.text.find(L"12.22") != std::wstring::npos) {
      found = true;
      EXPECT_EQ(call.traits.selectionMarker, 2);
    }
  EXPECT_TRUE(found);
  // Drawing again numbers the lines the same way.
  rec.clear();
  ASSERT_TRUE(band.worldDraw(&rec));
  const auto again = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(again.size(), lines.size());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(again[4 + i]->traits.selectionMarker, expected[i]);

  // Two PVIs have no interior PVI: the frame alone.
  auto* pair = new KxDbProfile();
  pair->pviAppend(100, 50);
  pair->pviAppend(300, 60);
  ZcDbObjectId pairId;
  ASSERT_EQ(db.addZcDbObject(pairId, pair), Zcad::eOk);
  pair->close();
  KxDbProfileViewBandEditVG frameOnly;
  frameOnly.setData(viewId, pairId);
  rec.clear();
  ASSERT_TRUE(frameOnly.worldDraw(&rec));
  EXPECT_EQ(rec.callsOf(kxp::GiCall::Polyline).size(), 4u);

  KxDbProfileViewBandEditVG lost;
  lost.setData(viewId, ZcDbObjectId());
  EXPECT_FALSE(lost.worldDraw(&rec));
}

TEST_F(BandEditVGTest, SubentitiesAndRecord) {
  KxDbProfileViewBandEditVG band;
  band.setData(viewId, profileId);
  int count = -1;
  ZcDbFullSubentPath* paths = nullptr;
  ASSERT_EQ(band.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 3, ZcGePoint3d(), ZcGeMatrix3d(), count, paths),
            Zcad::eOk);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(paths[0].subentId().index(), 3);
  delete[] paths;
  paths = nullptr;
  EXPECT_EQ(band.getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 0, ZcGePoint3d(), ZcGeMatrix3d(), count, paths),
            Zcad::eInvalidInput);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(paths, nullptr);

  const BvBytes good = kxp::testing::filedBytes(band, ZcDb::kCopyFiler, &db);
  KxDbProfileViewBandEditVG back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(BvFiledIds(back, &db), std::make_pair(viewId, profileId));
  for (std::uint32_t version : {0u, 2u}) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(KxDbProfileViewBandEditVG().KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(version);
    KxDbProfileViewBandEditVG probe;
    probe.setData(viewId, viewId);
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db),
              version == 0 ? Zcad::eOk : Zcad::eMakeMeProxy);
    EXPECT_EQ(BvFiledIds(probe, &db), std::make_pair(viewId, viewId));  // nothing read
  }
  // A record that ends after the view id: the view id is read into the
  // band, the profile id stays as it was.
  {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(KxDbProfileViewBandEditVG().KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeHardPointerId(profileId);
    KxDbProfileViewBandEditVG probe;
    probe.setData(viewId, viewId);
    EXPECT_NE(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(BvFiledIds(probe, &db), std::make_pair(profileId, viewId));
  }
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 200, 86243u, [&](const BvBytes& bytes) {
    KxDbProfileViewBandEditVG probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

}  // namespace
