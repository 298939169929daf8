// How the alignment treats the objects it opens and the way it is open
// itself: view ids a damaged drawing can hold, a view that is busy, and the
// generated labels switched off when they are handed out.
#include "KxDbAlignment.h"
#include "KxDbCorridor.h"

#include "AlignmentTestSupport.h"

#include <db/Database.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class AlignmentOpenState : public agkit::DrawingFixture {
protected:
  static ZcDbObjectId Corridor(const wchar_t* name) {
    auto* c = new KxDbCorridor();
    c->setName(name);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(c, id, 1), 0);
    c->close();
    return id;
  }
};

// View ids read from a damaged record (the null id, an object that is not a
// styled entity) are passed over when names are compared: stopping the host
// on them would end the session over bad data from a file. A view that is
// there but cannot be opened (open for write) stops the host.
TEST_F(AlignmentOpenState, ViewNamesSkipDamagedIdsAndStopOnABusyView) {
  ZcDbDatabase* db = doc->database();
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId notAView;
  ASSERT_EQ(db->addZcDbObject(notAView, rec), Zcad::eOk);
  rec->close();
  const ZcDbObjectId view = Corridor(L"Вид");
  KxDbAlignment written;
  written.viewAppend(ZcDbObjectId::kNull);
  written.viewAppend(notAView);
  written.viewAppend(view);
  KxDbAlignment a;
  ASSERT_EQ(kxp::testing::readBytesInto(a, kxp::testing::filedBytes(written, ZcDb::kCopyFiler, db),
                                        ZcDb::kCopyFiler, db),
            Zcad::eOk);
  ASSERT_EQ(a.viewCount(), 3);
  int found = -1, missing = -1;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] {
                 found = a.viewIsNameExist(CString(L"вид"));
                 missing = a.viewIsNameExist(CString(L"другой"));
               }).has_value());
  EXPECT_EQ(found, 1);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(a.viewNextName(CString(L"Вид")), CString(L"Вид (1)"));

  KxDbCorridor* busy = nullptr;
  ASSERT_EQ(zcdbOpenObject(busy, view, ZcDb::kForWrite), Zcad::eOk);
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { a.viewIsNameExist(CString(L"x")); });
  busy->close();
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(std::wstring(stop->GetString()).find(L"!KxDbAlignment@604: "), 0u);
}

// Labels handed out with hiding switch the generators off; on an alignment
// open only for read that switch stops the host instead of reporting the
// labels hidden while they are still drawn.
TEST_F(AlignmentOpenState, HandingOutLabelsSwitchesTheGeneratorsOff) {
  auto* a = new KxDbAlignment();
  agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
  a->labelSet().append(KxRsAlignmentGenerator::kMajorStations, ZcDbObjectId::kNull);
  ZcDbObjectId id;
  ASSERT_EQ(doc->database()->addZcDbObject(id, a), Zcad::eOk);
  a->close();

  KxDbAlignment* r = nullptr;
  ASSERT_EQ(zcdbOpenObject(r, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { r->modelLabels(entities, 1); }).has_value());
  EXPECT_EQ(r->labelSet().at(0)->visibility(), 1);
  r->close();
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
  entities.setLogicalLength(0);

  ASSERT_EQ(zcdbOpenObject(r, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_TRUE(r->modelLabels(entities, 1));
  EXPECT_EQ(r->labelSet().at(0)->visibility(), 0);
  r->close();
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
}

}  // namespace
