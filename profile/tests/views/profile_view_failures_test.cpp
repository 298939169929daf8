// The profile view and its band set where things go wrong: a damaged
// drawing whose view names no alignment, indexes outside the lists, a null
// class-id pointer, zero scales, a drawing without the module's style tree
// (the host stops), and the edges of fault editing and of the dynamic
// station range.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewBandSet.h"
#include "KxDbProfileViewPrivate.h"
#include "KxDbProfileViewStyle.h"
#include "KxPfTypes.h"
#include "KxRsProfileOverride.h"
#include "KxRsProfileViewBand.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxStNoValue.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/Xrecord.h>
#include <db/testing/RecordTesting.h>
#include <dbent/GripData.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

ZcDbObjectId PfNewXrecord(ZcDbDatabase& db) {
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId id;
  EXPECT_EQ(db.addZcDbObject(id, rec), Zcad::eOk);
  rec->close();
  return id;
}

class PvDamagedDrawing : public pfkit::DrawingTest {
protected:
  void TearDown() override {
    pfkit::DrawingTest::TearDown();
    if (!path.empty()) std::filesystem::remove(std::filesystem::path(path));
  }
  void saveAndReopen() {
    if (path.empty()) path = "/tmp/kx_pv_damaged_" + std::to_string(getpid()) + ".kxd";
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(db->saveAs(wide.c_str()), Zcad::eOk);
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(wide.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
  }
  std::string path;
};

// A drawing whose view names an object that is no alignment as its
// alignment (a damaged file): opened and drawn with both ranges dynamic, the
// view draws from its profiles, without stopping the host.
TEST_F(PvDamagedDrawing, AViewWhoseAlignmentIsNoAlignmentStillDraws) {
  const ZcDbObjectId notAlignment = PfNewXrecord(*db);
  auto* profile = new KxDbProfile();
  profile->pviAppend(100.0, 12.0);
  profile->pviAppend(900.0, 47.0);
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  auto* view = new KxDbProfileView();
  view->setAlignmentId(notAlignment);
  view->setStationDynamic(1);
  view->setElevationDynamic(1);
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, model, ZcDb::kForWrite), Zcad::eOk);
  table->close();
  ZcDbObjectId viewId;
  ASSERT_EQ(model->appendZcDbEntity(viewId, view), Zcad::eOk);
  model->close();
  EXPECT_EQ(view->profileAppend(profileId), 1);
  const ZcDbHandle handle = viewId.handle();
  view->close();
  ASSERT_NO_FATAL_FAILURE(saveAndReopen());

  ZcDbObjectId reopened;
  ASSERT_EQ(db->getZcDbObjectId(reopened, false, handle), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(view, reopened, ZcDb::kForRead), Zcad::eOk);
  const std::optional<CString> abort = kxp::testing::CaptureAbort([&] {
    kxp::RecordingDraw rec;
    view->worldDraw(&rec);
  });
  EXPECT_FALSE(abort.has_value());
  EXPECT_EQ(view->alignment(), nullptr);
  EXPECT_EQ(view->startStation(), 100.0);
  EXPECT_EQ(view->endStation(), 900.0);
  EXPECT_EQ(view->startElevation(), 0.0);  // 12..47 widened to tens
  EXPECT_EQ(view->endElevation(), 60.0);
  view->close();
}

class PvFailureTest : public pfkit::ModuleTest {
protected:
  ZcDbDatabase db{true};
};

// Indexes outside a list answer no value or change nothing (the Part leaves
// them to the caller; read unchecked they reach outside the arrays).
TEST_F(PvFailureTest, IndexesOutsideTheListsAreHarmless) {
  KxDbProfileView view;
  view.faultNew(500, 30, PfNewXrecord(db), ZcDbObjectId::kNull);
  view.wipeoutNew(1, 2);
  view.profileAppend(PfNewXrecord(db));  // not a profile: listed, 0
  view.entityAppend(PfNewXrecord(db));
  const auto bytes = kxp::testing::filedBytes(view, ZcDb::kCopyFiler, &db);
  const ZcGePoint2d none(KxSt::kNoValue, KxSt::kNoValue);
  for (const int index : {-1, 2, 1 << 24}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(view.profileIdAt(index).isNull());
    EXPECT_TRUE(view.entityIdAt(index).isNull());
    EXPECT_EQ(view.faultAt(index), none);
    EXPECT_TRUE(view.faultStyleIdAt(index).isNull());
    EXPECT_EQ(view.wipeoutAt(index), none);
    view.setFaultElevation(index, 7);
    view.setFaultStyleId(index, ZcDbObjectId::kNull);
    view.faultDelete(index);
    EXPECT_EQ(view.setFaultStation(index, 900), -1);
    view.wipeoutDelete(index);
    view.profileRemoveAt(index);
    view.entityRemoveAt(index);
  }
  EXPECT_EQ(kxp::testing::filedBytes(view, ZcDb::kCopyFiler, &db), bytes);
}

// The band set's indexes outside its lists and aliases, and a null band to
// insert, answer null or change nothing.
TEST_F(PvFailureTest, BandSetIndexesOutsideTheListsAreHarmless) {
  KxDbProfileViewBandSet set;
  set.bandTopAppend(new KxRsProfileViewBand(KxRsProfileViewBand::kProfileData));
  ASSERT_EQ(set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull), 1);
  const ZcDbObjectId other = PfNewXrecord(db);
  const auto bytes = kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db);
  EXPECT_EQ(set.bandBottomFirst(), nullptr);
  EXPECT_EQ(set.bandBottomLast(), nullptr);
  for (const int index : {-1, 1, 1 << 24}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(set.bandTopAt(index), nullptr);
    EXPECT_EQ(set.at(index, 7), nullptr);
    set.bandTopRemoveAt(index);
    set.removeAt(index, 0);
    EXPECT_EQ(set.moveBandUp(index, 0), 0);
    EXPECT_EQ(set.moveBandDown(index, 0), 0);
    EXPECT_TRUE(set.aliasNameAt(index).IsEmpty());
    EXPECT_EQ(set.aliasSetNameAt(index, CString(L"Другое")), 0);
    EXPECT_TRUE(set.aliasProfileAt(index).isNull());
    set.aliasSetProfileAt(index, other);
    set.aliasRemoveAt(index);
  }
  set.bandTopInsertAt(0, nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(set, ZcDb::kCopyFiler, &db), bytes);
}

// A null class-id pointer is refused instead of written through.
TEST_F(PvFailureTest, ClassIdWithoutAPointerIsRefused) {
  KxDbProfileView view;
  EXPECT_EQ(view.getClassID(nullptr), Zcad::eInvalidInput);
  GUID id{};
  EXPECT_EQ(view.getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x03E9FC06u);
}

// Dragging the end grips of a view of zero scale: the converted end is
// infinite (or undefined where the drag leaves it on the position), which
// would be stored and filed; such an end stays as it was, while an axis of
// nonzero scale in the same drag still moves (range 0..2000 x 0..50).
TEST_F(PvFailureTest, GripDragInAViewOfZeroScaleKeepsAFiniteRange) {
  struct Case {
    double scaleVertical;
    int grip;  // 1: kind 2 (end station), 2: kind 3 (end elevation), 3: kind 6 (both)
    ZcGeVector3d offset;
    double endStation, endElevation;
  };
  const Case cases[] = {
      {0, 1, ZcGeVector3d(10, 10, 0), 2000, 50},  // +infinite station
      {0, 2, ZcGeVector3d(10, 10, 0), 2000, 50},  // +infinite elevation
      {0, 3, ZcGeVector3d(10, 10, 0), 2000, 50},  // both infinite
      {0, 3, ZcGeVector3d(0, 0, 0), 2000, 50},    // both undefined (0 / 0)
      {2, 3, ZcGeVector3d(10, 10, 0), 2000, 55},  // elevation 50 + 10 / 2 moves
  };
  for (const Case& c : cases) {
    KxDbProfileView view;
    view.setStationElevation(0, 0, 2000, 50);
    view.setScale(0, c.scaleVertical, 1);
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(view.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    ASSERT_EQ(grips.length(), 4);
    ZcDbVoidPtrArray records;
    records.append(grips[c.grip]->appData());
    EXPECT_EQ(view.moveGripPointsAt(records, c.offset, 0), Zcad::eOk);
    EXPECT_EQ(view.startStation(), 0.0) << c.grip;
    EXPECT_EQ(view.endStation(), c.endStation) << c.grip;
    EXPECT_EQ(view.startElevation(), 0.0) << c.grip;
    EXPECT_DOUBLE_EQ(view.endElevation(), c.endElevation) << c.grip;
    for (ZcDbGripData* g : grips) delete g;
    view.gripStatus(ZcDb::kGripsToBeDeleted);
  }
}

// A range that is not a number (a damaged file reads it back unchanged)
// still draws to the end: the axis whose end is not a number gets no ticks,
// the other axes draw as usual. Drawn in a child that an alarm stops, so a
// drawing that never ends fails the test instead of stopping the run.
TEST_F(PvFailureTest, ARangeThatIsNotANumberStillDraws) {
  struct Case {
    const char* name;
    double endStation, endElevation;
  };
  const double nan = std::nan("");
  for (const Case& c : {Case{"elevation", 2000, nan}, Case{"station", nan, 50}, Case{"both", nan, nan},
                        Case{"infinite station", HUGE_VAL, 50}}) {
    SCOPED_TRACE(c.name);
    const auto drawInChild = [&] {
      alarm(20);
      auto* view = new KxDbProfileView();
      ZcDbObjectId viewId;
      ZcDbObjectId styleId;
      if (db.addZcDbObject(viewId, view) != Zcad::eOk) _exit(2);
      auto* style = new KxDbProfileViewStyle();
      if (db.addZcDbObject(styleId, style) != Zcad::eOk) _exit(2);
      style->close();
      view->setStyleId(styleId);
      view->setScale(1, 10, 1);
      view->setStationElevation(0, 0, c.endStation, c.endElevation);
      kxp::RecordingDraw rec;
      view->worldDraw(&rec);
      view->close();
      _exit(rec.calls().empty() ? 3 : 0);
    };
    EXPECT_EXIT(drawInChild(), ::testing::ExitedWithCode(0), "");
  }
}

// The leading fault entry moves like any other: its station is compared
// from entry 1 on and it goes in before the first greater entry.
TEST_F(PvFailureTest, TheLeadingFaultEntryMoves) {
  KxDbProfileView view;
  const ZcDbObjectId a = PfNewXrecord(db), b = PfNewXrecord(db);
  view.faultNew(1200, 60, a, b);
  view.faultNew(1500, 30, b, a);
  ASSERT_EQ(view.faultCount(), 3);
  const ZcDbObjectId s0 = view.faultStyleIdAt(0), s1 = view.faultStyleIdAt(1);
  EXPECT_EQ(view.setFaultStation(0, 800), 0);
  EXPECT_EQ(view.faultAt(0), ZcGePoint2d(800, KxSt::kNoValue));
  EXPECT_EQ(view.faultAt(1), ZcGePoint2d(1200, 60));
  EXPECT_EQ(view.faultStyleIdAt(0), s0);
  EXPECT_EQ(view.faultStyleIdAt(1), s1);
  // Past every other entry it goes to the end.
  EXPECT_EQ(view.setFaultStation(0, 1900), 2);
  EXPECT_EQ(view.faultAt(2), ZcGePoint2d(1900, KxSt::kNoValue));
  EXPECT_EQ(view.faultAt(0), ZcGePoint2d(1200, 60));
}

// Geology against the top profile at ground scale 3 and offset 2, back and
// forth; a zero ground scale divides as it stands.
TEST_F(PvFailureTest, GeologyMappingAndAZeroGroundScale) {
  KxDbProfileView view;
  ZcArray<ZcGePoint2d> top;
  top.append(ZcGePoint2d(0, 100));
  top.append(ZcGePoint2d(2000, 100));
  view.setGeologyTopProfile(top);
  view.setScaleGround(3.0);
  view.setGroundOffset(2.0);
  // c = 100 and d = 500 at station 100: y = (90 - 100) x 3 + 500 - 2.
  EXPECT_EQ(view.transToAcadForGeology(100, 90), ZcGePoint3d(50, 468, 0));
  const ZcGePoint2d back = view.transToViewForGeology(ZcGePoint3d(50, 468, 0));
  EXPECT_DOUBLE_EQ(back.x, 100.0);
  EXPECT_DOUBLE_EQ(back.y, 90.0);
  view.setScaleGround(0.0);
  const ZcGePoint2d zero = view.transToViewForGeology(ZcGePoint3d(50, 468, 0));
  EXPECT_DOUBLE_EQ(zero.x, 100.0);
  EXPECT_TRUE(std::isinf(zero.y)) << zero.y;
}

// No listed profile opens and the alignment gives no plan: the range stays
// as it was (not the search's starting values, largest double to smallest),
// and drawing the view keeps finite lines for its snaps and its file.
TEST_F(PvFailureTest, StationRangeWithNoProfileThatOpensStays) {
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  EXPECT_EQ(view->profileAppend(PfNewXrecord(db)), 0);
  EXPECT_EQ(view->profileCount(), 1);
  EXPECT_EQ(view->updateStationDynamic(), 0);
  EXPECT_EQ(view->startStation(), 0.0);
  EXPECT_EQ(view->endStation(), 2000.0);
  // Drawn in a style with every component (the range kept dynamic): the
  // lines it keeps for snaps are finite.
  auto* style = new KxDbProfileViewStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db.addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  view->setStyleId(styleId);
  view->setStationDynamic(1);
  kxp::RecordingDraw rec;
  view->worldDraw(&rec);
  EXPECT_EQ(view->startStation(), 0.0);
  const ZcArray<ZcGePoint2d>& starts = kxpvMarkerSegmentStarts(*view);
  EXPECT_FALSE(starts.isEmpty());
  const ZcArray<ZcGePoint2d>& ends = kxpvMarkerSegmentEnds(*view);
  for (int i = 0; i < starts.length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isfinite(starts[i].x) && std::isfinite(starts[i].y));
    EXPECT_TRUE(std::isfinite(ends[i].x) && std::isfinite(ends[i].y));
  }
  view->close();
}

// Grips of the label at marker 0 (position -1): no label there, the
// failed open's status.
TEST_F(PvFailureTest, LabelGripsAtMarkerZeroAnswerTheOpenStatus) {
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  view->labelSet().append(PfNewXrecord(db));
  ZcDbGripDataPtrArray grips;
  ZcDbObject* none = nullptr;
  const Zcad::ErrorStatus openNull = zcdbOpenObject(none, ZcDbObjectId::kNull, ZcDb::kForRead);
  ASSERT_NE(openNull, Zcad::eOk);
  const ZcDbFullSubentPath path(viewId, ZcDb::kClassSubentType, 0);
  EXPECT_EQ(view->getGripPointsAtSubentPath(path, grips, 1, 1, ZcGeVector3d::kZAxis, 0), openNull);
  EXPECT_TRUE(grips.isEmpty());
  for (const Adesk::GsMarker bad : {Adesk::GsMarker(1), Adesk::GsMarker(INT32_MIN), Adesk::GsMarker(-2)})
    EXPECT_EQ(view->getGripPointsAtSubentPath(ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, bad), grips, 1, 1,
                                              ZcGeVector3d::kZAxis, 0),
              Zcad::eNotImplementedYet);
  view->close();
}

// Appending a profile in a drawing without the module's style tree stops
// the host, naming the style manager; so does a default band set made
// while such a drawing is the working one.
TEST_F(PvFailureTest, NoStyleTreeStopsTheHost) {
  auto* profile = new KxDbProfile();
  ZcDbObjectId profileId;
  ASSERT_EQ(db.addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId;
  ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
  EXPECT_ZCRX_ABORT(view->profileAppend(profileId), L"KxPfStyleManager");
  view->close();

  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  KxDbProfileViewBandSet set;
  EXPECT_ZCRX_ABORT(set.createDefault(), L"KxPfStyleManager@654");
  zcdbHostApplicationServices()->setWorkingDatabase(working);
}

class PvStyleTreeTest : public pfkit::DrawingTest {};

// With the module's style tree the profile's record for the view and the
// default band take the standard styles.
TEST_F(PvStyleTreeTest, AppendAndDefaultBandTakeTheStandardStyles) {
  auto* profile = new KxDbProfile();
  ZcDbObjectId profileId;
  ASSERT_EQ(db->addZcDbObject(profileId, profile), Zcad::eOk);
  profile->close();
  auto* view = new KxDbProfileView();
  ZcDbObjectId viewId;
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  EXPECT_EQ(view->profileAppend(profileId), 1);
  view->close();
  ASSERT_EQ(zcdbOpenObject(profile, profileId, ZcDb::kForRead), Zcad::eOk);
  const KxRsProfileOverride* record = profile->override(viewId);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->styleId().isNull());
  profile->close();

  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  KxDbProfileViewBandSet set;
  set.createDefault();
  zcdbHostApplicationServices()->setWorkingDatabase(working);
  ASSERT_EQ(set.bandBottomCount(), 1);
  EXPECT_FALSE(set.bandBottomAt(0)->style().isNull());
  EXPECT_EQ(set.bandBottomAt(0)->gap(), 5.0);
}

}  // namespace
