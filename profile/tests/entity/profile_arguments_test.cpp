// What the profile and its PVIs do with arguments they cannot use (a null
// view, draw, style or other profile) and with a view of the profile that
// cannot be opened: nothing is found or drawn, and the host goes on.
#include "KxDbProfile.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileStyle.h"
#include "KxRsProfilePVI.h"
#include "SubEntityTesting.h"

#include <ge/Polyline2d.h>
#include <gi/RecordingDraw.h>

namespace {

class ProfileArguments : public SubEntityTest {
protected:
  // (150, 100) - (350, 104) circular - (550, 100) parabolic - (750, 106)
  // asymmetric - (950, 101), not in the drawing.
  static void fill(KxDbProfile& p) {
    p.pviAppend(150.0, 100.0);
    p.pviAppend(350.0, 104.0);
    p.pviAppend(550.0, 100.0);
    p.pviAppend(750.0, 106.0);
    p.pviAppend(950.0, 101.0);
    ASSERT_EQ(p.pviAt(1)->setCurve(1, 0, 100.0, 0, 0), 1);
    ASSERT_EQ(p.pviAt(2)->setCurve(2, 0, 80.0, 0, 0), 1);
    ASSERT_EQ(p.pviAt(3)->setCurve(3, 0, 60.0, 100.0, 0), 1);
  }
};

// Null arguments: no direction but the X axis, no crossings, no clip
// outline, no clip points and nothing drawn.
TEST_F(ProfileArguments, NullArgumentsFindAndDrawNothing) {
  KxDbProfile p;
  ASSERT_NO_FATAL_FAILURE(fill(p));
  KxDbProfileStyle style;
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);

  EXPECT_EQ(p.directionAt(500.0, nullptr), ZcGeVector2d::kXAxis);
  ZcGePoint2dArray points;
  points.append(ZcGePoint2d(1.0, 1.0));
  EXPECT_EQ(p.intersectWithOtherProfile(nullptr, points), 0);
  EXPECT_TRUE(points.isEmpty());
  ZcGePolyline2d outline;
  EXPECT_EQ(p.getBoundaryForClip(outline, nullptr, &style), 0);
  EXPECT_EQ(p.getBoundaryForClip(outline, view, &style), 1);  // with the view: an outline

  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const KxRsProfilePVI* pvi = p.pviAt(i);
    ZcGePoint2dArray clip;
    EXPECT_EQ(pvi->getPointsForClip(clip, nullptr, &style), 0);
    EXPECT_TRUE(clip.isEmpty());
    kxp::RecordingDraw rec;
    pvi->worldDraw(nullptr, view, &style);
    pvi->worldDraw(&rec, nullptr, &style);
    pvi->worldDraw(&rec, view, nullptr);
    for (auto draw : {&KxRsProfilePVI::drawCurveCircular, &KxRsProfilePVI::drawCurveParabolic,
                      &KxRsProfilePVI::drawCurveAsymmetric}) {
      (pvi->*draw)(nullptr, view, &style);
      (pvi->*draw)(&rec, nullptr, &style);
      (pvi->*draw)(&rec, view, nullptr);
    }
    EXPECT_TRUE(rec.calls().empty());
    pvi->worldDraw(&rec, view, &style);  // with all three: drawn
    EXPECT_FALSE(rec.calls().empty());
  }
  view->close();
}

// A view of the profile that cannot be opened (erased) gives its pieces no
// foot: the piece nearest the point is the one in the view that opens,
// although the point lies far from it.
TEST_F(ProfileArguments, NearestPieceSkipsAViewThatCannotBeOpened) {
  auto* gone = new KxDbProfileView();
  gone->setStationElevation(100, 50, 1100, 150);
  ZcDbObjectId goneId;
  ASSERT_EQ(db.addZcDbObject(goneId, gone), Zcad::eOk);
  ASSERT_EQ(gone->erase(), Zcad::eOk);
  gone->close();
  KxDbProfile p;
  p.pviAppend(150.0, 100.0);
  p.pviAppend(950.0, 101.0);
  p.viewAppend(goneId);
  p.viewAppend(viewId);
  KxDbProfileEntity* nearest = nullptr;
  p.getClosestEntityTo(ZcGePoint3d(0.0, 0.0, 0.0), nearest);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->ownerView(), viewId);
  EXPECT_EQ(nearest->profileEntityType(), 0);
  EXPECT_EQ(nearest->indexPVI(), 0);
  delete nearest;
}

}  // namespace
