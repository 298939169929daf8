// Older profile objects upgraded when a drawing loads: a legacy curve
// entity saved and opened again stands as a circular curve in its view;
// label records kept in a view become standalone labels in order; a second
// load changes nothing.
#include "KxDbProfile.h"
#include "KxDbProfileEntityCurve.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxPfLegacyUpgrade.h"
#include "KxRsProfileViewLabelSet.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The old records a view label set holds (the index of the first one that
// is not there).
int OldRecords(const KxRsProfileViewLabelSet& set) {
  // n is both the next index to try and the count: with records at 0 and 1, atOld(2) is null and
  // the result is 2, while an empty set gives 0. A gap in the indexes would end the count early.
  int n = 0;
  while (set.atOld(n) != nullptr) ++n;
  return n;
}

class ProfileLegacy : public pfkit::DrawingTest {
protected:
  // The file goes last, after the base fixture's own tear-down. A test that never saved leaves
  // path empty, so nothing is removed.
  void TearDown() override {
    pfkit::DrawingTest::TearDown();
    if (!path.empty()) std::filesystem::remove(std::filesystem::path(path));
  }
  // The view covers stations 0 to 300 and elevations 90 to 120, so the label points used below,
  // such as (20, 101) and (60, 103), lie inside it. It is closed before returning, so a caller
  // opens it again by id in the mode it needs.
  ZcDbObjectId addView() {
    auto* view = new KxDbProfileView();
    view->setStationElevation(0.0, 90.0, 300.0, 120.0);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(view, id, 1), Zcad::eOk);
    view->close();
    return id;
  }
  // The model-space entities of a class, in order.
  ZcDbObjectIdArray entitiesOf(ZcRxClass* cls) {
    ZcDbObjectIdArray ids;
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead), Zcad::eOk);
    table->close();
    ZcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; !it->done(); it->step()) {
      ZcDbEntity* entity = nullptr;
      if (it->getEntity(entity, ZcDb::kForRead) != Zcad::eOk) continue;
      // Only the exact class matches; an entity of a derived class is left out, which isKindOf
      // would let in.
      if (entity->isA() == cls) ids.append(entity->objectId());
      entity->close();
    }
    delete it;
    space->close();
    return ids;
  }
  void saveAndReopen() {
    // The process id keeps two runs of the test program from writing the same file. The name is
    // made once per test, so a second save goes to the same path and TearDown has one file to
    // delete.
    if (path.empty()) path = "/tmp/kx_pf_legacy_" + std::to_string(getpid()) + ".kxd";
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(db->saveAs(wide.c_str()), Zcad::eOk);
    // Closing the documents ends the database that db points to, so db must be taken again from
    // the reopened document. Object ids obtained before this call belong to the old database; only
    // handles can be compared across it.
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(wide.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
  }
  std::string path;
};

TEST_F(ProfileLegacy, LegacyCurveBecomesACircularCurveOfItsView) {
  const ZcDbObjectId viewId = addView();
  const ZcDbHandle viewHandle = viewId.handle();
  // The legacy record as an older release filed it.
  kxp::MemoryDwgFiler record(ZcDb::kCopyFiler, db);
  // The qualified call writes just the base class's fields, past the curve's own writer. The
  // writes below then add the old fields by hand, and their order and types have to match what the
  // curve's reader takes in.
  ASSERT_EQ(KxDbProfileEntityCurve().KxDbStyleCurve::dwgOutFields(&record), Zcad::eOk);
  record.writeUInt32(1);
  // The points are start, end and centre. The checks after loading rest on them: the radius is the
  // distance from (50, 0) to (0, 100), the root of 50² + 100², about 111.8.
  record.writePoint2d(ZcGePoint2d(0, 100));
  record.writePoint2d(ZcGePoint2d(100, 100));
  record.writePoint2d(ZcGePoint2d(50, 0));
  record.writeBoolean(0);
  record.writeBoolean(1);
  for (int lock : {0, 1, 0, 0, 0, 0}) record.writeBoolean(lock);
  record.writeInt32(12);
  record.writeHardPointerId(viewId);
  auto* legacy = new KxDbProfileEntityCurve();
  // The object is filled from the bytes before it joins the drawing, so what gets saved is the old
  // record and not a default curve.
  ASSERT_EQ(kxp::testing::readBytesInto(*legacy, record.buffer(), ZcDb::kCopyFiler, db), Zcad::eOk);
  ASSERT_EQ(kxdbAppendEntity(legacy, 1), Zcad::eOk);
  legacy->close();
  saveAndReopen();
  // The test calls no upgrade itself: opening the file must have replaced the old entity, so none
  // of its class is left and exactly one circular curve stands instead.
  EXPECT_EQ(entitiesOf(KxDbProfileEntityCurve::desc()).length(), 0);
  const ZcDbObjectIdArray curves = entitiesOf(KxDbProfileEntityCurveCircular::desc());
  ASSERT_EQ(curves.length(), 1);
  KxDbProfileEntityCurveCircular* curve = nullptr;
  ASSERT_EQ(zcdbOpenObject(curve, curves[0], ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(curve->startStationElevation().isEqualTo(ZcGePoint2d(0, 100)));
  EXPECT_TRUE(curve->endStationElevation().isEqualTo(ZcGePoint2d(100, 100)));
  // The circle through both ends about (50, 0).
  EXPECT_NEAR(curve->radius(), std::hypot(50.0, 100.0), 1e-9);
  const ZcDbObjectId owner = curve->ownerView();
  curve->close();
  EXPECT_EQ(owner.handle(), viewHandle);
  // The reactor entered the new curve into its view.
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, owner, ZcDb::kForRead), Zcad::eOk);
  // One entry means the curve was neither missed nor entered twice, and it makes the read at index
  // 0 valid.
  ASSERT_EQ(view->entityCount(), 1);
  EXPECT_EQ(view->entityIdAt(0), curves[0]);
  view->close();
  // A second load finds nothing to do.
  saveAndReopen();
  EXPECT_EQ(entitiesOf(KxDbProfileEntityCurveCircular::desc()).length(), 1);
  EXPECT_EQ(entitiesOf(KxDbProfileEntityCurve::desc()).length(), 0);
}

TEST_F(ProfileLegacy, LabelRecordsBecomeStandaloneLabelsInOrder) {
  const ZcDbObjectId viewId = addView();
  ZcDbObjectId profileId;
  auto* profile = new KxDbProfile();
  ASSERT_EQ(kxdbAppendEntityWithID(profile, profileId, 1), Zcad::eOk);
  profile->close();
  // This label is standalone from the start and goes into the set ahead of the records, so it must
  // still be first after the conversion.
  auto* kept = new KxDbProfileViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(10, 100), viewId);
  ZcDbObjectId keptId;
  ASSERT_EQ(kxdbAppendEntityWithID(kept, keptId, 1), Zcad::eOk);
  kept->close();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->labelSet().append(keptId);
  // The order 81, 82, 81 would show a conversion that grouped records by kind. Every record
  // carries a position as well as a start and an end, so the kind alone decides which of them its
  // label uses.
  for (int kind : {81, 82, 81}) {
    auto* record = new KxRsProfileViewLabel();
    record->setType(kind);
    record->setPositionSE(ZcGePoint2d(20, 101));
    record->setStartSE(ZcGePoint2d(30, 100));
    record->setEndSE(ZcGePoint2d(60, 103));
    record->setProfile1(profileId);
    view->labelSet().append(record);
  }
  // The view was open for write, and the upgrade could not open it for its own changes until it is
  // closed.
  view->close();
  upgradeProfileViewLabelRecords();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(OldRecords(view->labelSet()), 0);
  const ZcDbObjectIdArray listed = view->labelSet().getLabelsArray();
  view->close();
  ASSERT_EQ(listed.length(), 4);
  EXPECT_EQ(listed[0], keptId);
  const int kinds[] = {81, 82, 81};
  for (int i = 0; i < 3; ++i) {
    KxDbProfileViewLabel* label = nullptr;
    // Index 0 is the kept label, so the label of record i is at i + 1.
    ASSERT_EQ(zcdbOpenObject(label, listed[i + 1], ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(label->type(), kinds[i]);
    // Kind 81 at the record's position; kind 82 the grade placement between
    // the record's two points, halfway.
    const KxStPlacement& placed = label->placement();
    if (kinds[i] == 81) {
      EXPECT_EQ(placed.placementType(), 6);
      EXPECT_DOUBLE_EQ(placed.station(), 20.0);
      EXPECT_DOUBLE_EQ(placed.elevation(), 101.0);
    } else {
      EXPECT_EQ(placed.placementType(), 9);
      EXPECT_TRUE(placed.startPoint().isEqualTo(ZcGePoint2d(30, 100)));
      EXPECT_TRUE(placed.endPoint().isEqualTo(ZcGePoint2d(60, 103)));
      EXPECT_DOUBLE_EQ(placed.param(), 0.5);
    }
    EXPECT_EQ(label->profile1(), profileId);
    EXPECT_TRUE(label->profile2().isNull());
    label->close();
  }
  // Nothing is left to convert.
  upgradeProfileViewLabelRecords();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(view->labelSet().getLabelsArray().length(), 4);
  view->close();
}

// A record whose label cannot be appended to model space (held open for
// write elsewhere) is kept for the next load: deleting it would lose the
// label for good. Once model space is free again the record converts.
TEST_F(ProfileLegacy, ARecordWhoseLabelCannotBeAppendedIsKept) {
  const ZcDbObjectId viewId = addView();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  for (int kind : {81, 82}) {
    auto* record = new KxRsProfileViewLabel();
    record->setType(kind);
    record->setPositionSE(ZcGePoint2d(20, 101));
    record->setStartSE(ZcGePoint2d(30, 100));
    record->setEndSE(ZcGePoint2d(60, 103));
    view->labelSet().append(record);
  }
  view->close();
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite), Zcad::eOk);
  table->close();
  upgradeProfileViewLabelRecords();
  // Model space is released before the checks, because entitiesOf has to open it for read.
  space->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  // The failed pass must leave no half-done state: both records still in the set, no label id
  // listed and no stray label in model space.
  EXPECT_EQ(OldRecords(view->labelSet()), 2);
  EXPECT_EQ(view->labelSet().getLabelsArray().length(), 0);
  view->close();
  EXPECT_EQ(entitiesOf(KxDbProfileViewLabel::desc()).length(), 0);

  upgradeProfileViewLabelRecords();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(OldRecords(view->labelSet()), 0);
  const ZcDbObjectIdArray listed = view->labelSet().getLabelsArray();
  view->close();
  ASSERT_EQ(listed.length(), 2);
  // Comparing the whole arrays shows that the view lists the labels in their model-space order and
  // that no extra label was left by the failed first pass.
  EXPECT_EQ(entitiesOf(KxDbProfileViewLabel::desc()), listed);
}

}  // namespace
