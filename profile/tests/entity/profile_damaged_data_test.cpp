// A profile read from a damaged drawing: links that name no alignment or no
// view leave the profile without them instead of stopping the host; a PVI
// whose curve was never computed files and reads back as it was.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxPfStandardProfileStyle.h"
#include "KxRsProfileOverride.h"
#include "KxRsProfilePVI.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class ProfileDamagedDrawing : public pfkit::DrawingTest {
protected:
  void TearDown() override {
    pfkit::DrawingTest::TearDown();
    if (!path.empty()) std::filesystem::remove(std::filesystem::path(path));
  }
  void saveAndReopen() {
    if (path.empty()) path = "/tmp/kx_pf_damaged_" + std::to_string(getpid()) + ".kxd";
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(db->saveAs(wide.c_str()), Zcad::eOk);
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(wide.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
  }
  // The object of the handle in the reopened drawing.
  ZcDbObjectId reopened(const ZcDbHandle& handle) {
    ZcDbObjectId id;
    EXPECT_EQ(db->getZcDbObjectId(id, false, handle), Zcad::eOk);
    return id;
  }
  std::string path;
};

// The alignment link of a profile of a project names an object of another
// class (a damaged drawing): the profile has no alignment, what needs one
// fails with nothing changed, and the profile still draws and gives its
// labels, without stopping the host.
TEST_F(ProfileDamagedDrawing, AnAlignmentLinkToAnotherObjectGivesNoAlignment) {
  auto* style = new KxDbProfileStyle();
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  auto* profile = new KxDbProfile();
  profile->setAlignmentId(styleId);
  profile->setHasProject(1);
  profile->pviAppend(0.0, 10.0);
  profile->pviAppend(100.0, 12.0);
  ZcDbObjectId id;
  ASSERT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
  const ZcDbHandle handle = id.handle();
  profile->close();
  ASSERT_NO_FATAL_FAILURE(saveAndReopen());

  ASSERT_EQ(zcdbOpenObject(profile, reopened(handle), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(profile->alignment(), nullptr);
  EXPECT_EQ(profile->updateCoordinatePlan(), 0);
  EXPECT_EQ(profile->updateStationByCoordinate(), 0);
  EXPECT_EQ(profile->pviAt(1)->station(), 100.0);
  EXPECT_EQ(profile->pviAt(1)->coordinatePlan().x, KxSt::kNoValue);
  ZcDbVoidPtrArray labels;
  EXPECT_TRUE(profile->modelLabels(labels, 0));
  EXPECT_TRUE(labels.isEmpty());
  kxp::RecordingDraw rec;
  EXPECT_TRUE(profile->worldDraw(&rec));
  profile->close();
}

// A view entry of the profile that names no view (a damaged drawing): the
// redraw of the profile's views passes over it without stopping the host.
TEST_F(ProfileDamagedDrawing, AViewEntryWithoutAViewIsPassedOverByTheRedraw) {
  auto* profile = new KxDbProfile();
  profile->pviAppend(0.0, 10.0);
  profile->pviAppend(100.0, 12.0);
  profile->viewAppend(ZcDbObjectId::kNull, nullptr);
  ZcDbObjectId id;
  ASSERT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
  const ZcDbHandle handle = id.handle();
  profile->close();
  ASSERT_NO_FATAL_FAILURE(saveAndReopen());

  ASSERT_EQ(zcdbOpenObject(profile, reopened(handle), ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(profile->viewCount(), 1);
  EXPECT_TRUE(profile->viewIdAt(0).isNull());
  profile->viewUpdateAll();
  profile->close();
}

// A curve whose calculation never ran (the profile's calculation stopped at
// an earlier PVI) has an empty parabola: filed as three equal points, it
// reads back empty, and the curve starts and ends at the PVI as before,
// not at the origin.
TEST(ProfileEmptyCurveRecord, AnEmptyParabolaReadsBackEmpty) {
  const KxGeParabola empty(ZcGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0);
  KxRsProfilePVI pvi(150.0, 104.0);
  pvi.setData(1, 1, 150.0, 104.0, KxRsProfilePVI::kCurveParabolic, 0, 100.0, 0.0, 0.0, 0.0, ZcGePoint2d(), 0.0,
              ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGeCircArc2d(), empty, empty, empty);
  ASSERT_TRUE(pvi.curveStartPoint().isEqualTo(ZcGePoint2d(150.0, 104.0)));
  const auto bytes = kxp::testing::filedBytes(pvi);
  KxRsProfilePVI back(0.0, 0.0);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.curveParabolic().lengthProj(), 0.0);
  EXPECT_EQ(back.curveParabolic().gradeOut(), 0.0);
  EXPECT_TRUE(back.curveStartPoint().isEqualTo(ZcGePoint2d(150.0, 104.0)));
  EXPECT_TRUE(back.curveEndPoint().isEqualTo(ZcGePoint2d(150.0, 104.0)));
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
}

}  // namespace

namespace {

// The alignment link of a profile names a handle that the drawing holds no
// object for (an id made for a handle, as a reader makes one for every
// handle it meets, whose object never came): the profile has no alignment,
// what needs one fails with nothing changed, and sampling at the geometry
// goes on with the PVIs' stations, without stopping the host.
TEST_F(ProfileDamagedDrawing, AnAlignmentLinkToAMissingObjectGivesNoAlignment) {
  ZcDbObjectId missing;
  ASSERT_EQ(db->getZcDbObjectId(missing, true, ZcDbHandle(0x7FFF0)), Zcad::eOk);
  auto* profile = new KxDbProfile();
  profile->setAlignmentId(missing);
  profile->pviAppend(0.0, 10.0);
  profile->pviAppend(100.0, 12.0);
  ZcDbObjectId id;
  ASSERT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
  ZcDbObject* lost = nullptr;
  ASSERT_EQ(zcdbOpenObject(lost, profile->alignmentId(), ZcDb::kForRead), Zcad::ePermanentlyErased);
  EXPECT_EQ(profile->alignment(), nullptr);
  EXPECT_EQ(profile->updateCoordinatePlan(), 0);
  EXPECT_EQ(profile->pviAt(1)->coordinatePlan().x, KxSt::kNoValue);
  ZcGePoint2dArray points;
  ASSERT_EQ(profile->getProfileSamplePoints(KxPf::kSampleAtGeometry, 10.0, points, KxSt::kNoValue, KxSt::kNoValue,
                                            nullptr),
            1);
  ASSERT_EQ(points.length(), 2);
  EXPECT_EQ(points[1].x, 100.0);
  profile->close();
}

}  // namespace

namespace {

// A view entry of a profile read from a drawing asks for its own style but
// names none (a null style id, as any record filed with the flag set and no
// style holds): the entry takes the drawing's standard profile style, and
// the profile draws in that view instead of stopping the host.
TEST_F(ProfileDamagedDrawing, AViewEntryAskingForANullStyleDrawsWithTheStandardStyle) {
  auto* view = new KxDbProfileView();
  view->setStationElevation(0.0, 90.0, 100.0, 120.0);
  view->setScale(1.0, 10.0, 1.0);
  ZcDbObjectId viewId;
  ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
  view->close();
  auto* own = new KxDbProfileStyle();
  ZcDbObjectId ownId;
  ASSERT_EQ(db->addZcDbObject(ownId, own), Zcad::eOk);
  own->close();
  auto* profile = new KxDbProfile();
  profile->setStyleId(ownId);
  profile->pviAppend(0.0, 100.0);
  profile->pviAppend(100.0, 104.0);
  auto* record = new KxRsProfileOverride();
  record->setOverrideStyle(1);
  profile->viewAppend(viewId, record);
  ZcDbObjectId id;
  ASSERT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
  const ZcDbHandle handle = id.handle();
  profile->close();
  ASSERT_NO_FATAL_FAILURE(saveAndReopen());

  ASSERT_EQ(zcdbOpenObject(profile, reopened(handle), ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(profile->viewCount(), 1);
  ASSERT_EQ(profile->overrideAt(0)->overrideStyle(), 1);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(profile->worldDraw(&rec));
  const ZcDbObjectId standard = kxpfStandardProfileStyle(db);
  ASSERT_FALSE(standard.isNull());
  KxDbProfileStyle* style = profile->overrideAt(0)->style();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->objectId(), standard);
  style->close();
  profile->close();
}

}  // namespace
