// The alignments held while drawing: which profile alignment the two
// openers keep, the fallback of the profile's station texts to the view's
// alignment, the no-value station text and the plan fillets.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"

#include <KxDbAlignment.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ge/CircArc2d.h>
#include <ge/Polyline2d.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <cmath>

namespace profile_slots_test {

class ProfileSlots : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
    auto* alignment = new KxDbAlignment();
    alignment->plan().append(ZcGePolyline2d(ZcGePoint2dArray{ZcGePoint2d(0, 0), ZcGePoint2d(3000, 0)}));
    ASSERT_EQ(db.addZcDbObject(alignmentId, alignment), Zcad::eOk);
    alignment->close();
  }
  void TearDown() override {
    KxMtProfile::closeAlignmentView();
    KxMtProfile::closeAlignmentProfile();
    KxMtProfile::closeAlignmentBandHG();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  ZcDbDatabase db{true};
  ZcDbObjectId alignmentId;
};

TEST_F(ProfileSlots, WhichProfileAlignmentIsHeld) {
  KxDbProfile profile;
  profile.setAlignmentId(alignmentId);
  KxDbProfileView view;
  view.setAlignmentId(alignmentId);
  profile.setNumber(1);
  view.setNumber(2);
  EXPECT_EQ(KxMtProfile::openAlignmentProfile(&profile), 1);
  ASSERT_NE(KxMtProfile::alignmentProfile(), nullptr);
  EXPECT_EQ(KxMtProfile::alignmentProfile()->objectId(), alignmentId);
  EXPECT_EQ(KxMtProfile::closeAlignmentProfile(), 1);
  EXPECT_EQ(KxMtProfile::alignmentProfile(), nullptr);

  // The two-argument opener always answers 1 and keeps the alignment only
  // for a profile of a project drawn into a view of another number (or
  // without a view); what the slot held is closed first.
  struct Case { int project; int viewNumber; bool withView; bool held; };
  for (const Case c : {Case{0, 2, true, false}, Case{1, 2, true, true}, Case{1, 1, true, false},
                       Case{1, 1, false, true}, Case{0, 1, false, false}}) {
    KxMtProfile::openAlignmentProfile(&profile);
    profile.setHasProject(c.project);
    view.setNumber(c.viewNumber);
    EXPECT_EQ(KxMtProfile::openAlignmentProfile(&profile, c.withView ? &view : nullptr), 1);
    EXPECT_EQ(KxMtProfile::alignmentProfile() != nullptr, c.held) << c.project << c.viewNumber << c.withView;
  }
  KxMtProfile::closeAlignmentProfile();

  // Without a profile alignment the profile's station texts are the view's.
  ASSERT_EQ(KxMtProfile::openAlignmentView(&view), 1);
  for (const double length : {0.0, 1234.5})
    EXPECT_EQ(KxMtProfile::stationToStringProfile(length, nullptr), KxMtProfile::stationToStringView(length, nullptr));
  EXPECT_EQ(KxMtProfile::stationToStringView(KxSt::kNoValue, nullptr), CString(L"?????"));
  EXPECT_EQ(KxMtProfile::stationToStringProfile(KxSt::kNoValue, nullptr), CString(L"?????"));
  ZcArray<double> stations;
  EXPECT_NE(KxMtProfile::getAlignmentViewHGP(stations), 0);
  EXPECT_EQ(KxMtProfile::closeAlignmentView(), 1);
  stations.setLogicalLength(0);
  stations.append(7.0);
  EXPECT_EQ(KxMtProfile::getAlignmentViewHGP(stations), 0);
  EXPECT_EQ(stations.length(), 1);
  EXPECT_EQ(KxMtProfile::equationsAlignmentView(), nullptr);
}

TEST_F(ProfileSlots, BandSlotClosesWhatItHeldEvenWhenHandedItAgain) {
  // The band record opens its alignment for read for every band; handing
  // the same object over again closes the earlier open, so that after the
  // slot is closed nothing is left open.
  for (int handovers : {1, 2, 3}) {
    for (int k = 0; k < handovers; ++k) {
      KxDbAlignment* alignment = nullptr;
      ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(KxMtProfile::openAlignmentBandHG(alignment), 1);
      EXPECT_EQ(KxMtProfile::alignmentBandHG(), alignment);
    }
    EXPECT_EQ(KxMtProfile::closeAlignmentBandHG(), 1);
    EXPECT_EQ(KxMtProfile::alignmentBandHG(), nullptr);
    KxDbAlignment* writer = nullptr;
    ASSERT_EQ(zcdbOpenObject(writer, alignmentId, ZcDb::kForWrite), Zcad::eOk) << handovers;
    writer->close();
  }
}

TEST_F(ProfileSlots, PlanFilletsTouchBothTangents) {
  // Corner (0,0)-(100,0)-(200,100), radius 50: the centre lies 50 from
  // both tangent lines, and the arc ends on them.
  const ZcGePoint2d p1(0, 0), pi(100, 0), p2(200, 100);
  ZcGeCircArc2d arc;
  ASSERT_EQ(KxMtProfile::fillet_PVI_circular_radius(p1, pi, p2, 50.0, arc, nullptr), 1);
  EXPECT_NEAR(arc.radius(), 50.0, 1e-9);
  EXPECT_NEAR(std::fabs(arc.center().y), 50.0, 1e-9);
  EXPECT_NEAR(std::fabs(arc.center().x - arc.center().y - 100.0) / std::sqrt(2.0), 50.0, 1e-9);
  // Through the point where that arc touches the first tangent: the same arc.
  const ZcGePoint2d touch(arc.center().x, 0.0);
  ZcGeCircArc2d again;
  ASSERT_EQ(KxMtProfile::fillet_PVI_circular_start_point(p1, pi, p2, touch, again, nullptr), 1);
  EXPECT_NEAR(again.radius(), 50.0, 1e-6);
  int status = 0;
  ZcGeCircArc2d a1, a2;
  EXPECT_EQ(KxMtProfile::fillet_PVI_asymmetrical(p1, pi, p2, 40.0, 60.0, a1, a2, &status), 0);
}

}  // namespace profile_slots_test
