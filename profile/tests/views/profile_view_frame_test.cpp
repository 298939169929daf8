// The view frame maps exactly as its view: the same points bit for bit on
// views with a reversed graph and with faults whose parts run either way,
// by sorted and by unsorted fault entries, and the frames of the view's
// fault views as those views.
#include "KxDbProfileView.h"
#include "KxDbProfileViewPrivate.h"
#include "KxDbProfileViewStyle.h"
#include "KxPfViewFrame.h"

#include <ProfileTestKit.h>
#include <appearance/KxStNoValue.h>
#include <db/Database.h>

#include <gtest/gtest.h>

#include <random>

namespace {

// Styles and views go into the fixture's database, and expectSameMapping then holds a frame
// against the view it was taken from. Coordinates are compared with EXPECT_EQ and no tolerance, so
// a frame that did the same arithmetic in another order could fail on the last bit.
class ProfileViewFrame : public pfkit::ModuleTest {
protected:
  // The style is closed again before its id is returned, so views can refer to it by id and
  // nothing here keeps it open. Leaving negateOffset at 1 pairs a reversed graph with negated
  // offsets; 0 keeps them.
  ZcDbObjectId newStyle(int reversed, int negateOffset = 1) {
    auto* style = new KxDbProfileViewStyle();
    style->setGraphDirection(static_cast<KxPf::GraphDirectionType>(reversed));
    style->setUseNegateOffset(negateOffset);
    ZcDbObjectId id;
    EXPECT_EQ(db.addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }

  // Bitwise equal points (EXPECT_EQ on each coordinate).
  static void expectSame(const ZcGePoint3d& a, const ZcGePoint3d& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
  }

  // Stations across and beyond the view, fault stations and their
  // neighbours included, and drawing points across its width.
  static void expectSameMapping(KxDbProfileView& view, const KxPfViewFrame& frame) {
    // For a fault view outside the database this compares null with null, so the same helper
    // serves resident views and copies.
    EXPECT_EQ(frame.viewId, view.objectId());
    EXPECT_EQ(frame.database, view.database());
    EXPECT_EQ(frame.number, view.number());
    int negate = 0;
    EXPECT_EQ(frame.reversed, view.isGraphReversed(&negate));
    EXPECT_EQ(frame.negateOffset, negate);
    // The fixed seed gives every run the same points, so a failure can be repeated. The ranges
    // overshoot the view's 0..2000 stations and 10..70 elevations on both sides.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> station(-100.0, 2100.0), elevation(-20.0, 120.0);
    std::vector<ZcGePoint2d> points;
    // 500 and 1200 are fault stations in most fault cases; 500 + 1e-12 is a different double just
    // past the first, where the part must already have changed in both mappings or in neither.
    for (double s : {0.0, 300.0, 500.0, 500.0 + 1e-12, 800.0, 1200.0, 1999.9, 2000.0})
      points.emplace_back(s, 40.0);
    for (int i = 0; i < 200; ++i) points.emplace_back(station(random), elevation(random));
    for (const ZcGePoint2d& p : points) {
      for (int faults : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "station " << p.x << " faults " << faults);
        // The view's drawn point feeds both inverse mappings below, so the way back is compared on
        // identical input.
        const ZcGePoint3d drawn = view.transToAcad(p, faults);
        expectSame(frame.transToAcad(p, faults), drawn);
        const ZcGePoint2d back = view.transToStEl(drawn, faults), frameBack = frame.transToStEl(drawn, faults);
        EXPECT_EQ(frameBack.x, back.x);
        EXPECT_EQ(frameBack.y, back.y);
        EXPECT_EQ(frame.isStationValid(p.x), view.isStationValid(p.x));
      }
    }
    const ZcGeBoundBlock2d box = view.acadBound(), frameBox = frame.acadBound();
    EXPECT_EQ(frameBox.getMinPoint(), box.getMinPoint());
    EXPECT_EQ(frameBox.getMaxPoint(), box.getMaxPoint());
    EXPECT_EQ(frame.bound().getMinPoint(), view.bound().getMinPoint());
    EXPECT_EQ(frame.bound().getMaxPoint(), view.bound().getMaxPoint());
    EXPECT_EQ(frame.acadDiagonal().startPoint(), view.acadDiagonal().startPoint());
    EXPECT_EQ(frame.acadDiagonal().endPoint(), view.acadDiagonal().endPoint());
  }

  ZcDbDatabase db{true};
};

TEST_F(ProfileViewFrame, MapsAsTheViewWithAndWithoutFaults) {
  const ZcDbObjectId forward = newStyle(0), backward = newStyle(1), backwardKept = newStyle(1, 0);
  struct Case {
    const char* name;
    ZcDbObjectId mainStyle;
    std::vector<ZcGePoint2d> faults;   // empty: no faults
    // One style per fault entry, in the same order as faults.
    std::vector<ZcDbObjectId> styles;
  };
  // Heads every fault list: the part from the view's start has no fault station of its own, so
  // both coordinates hold the no-value mark.
  const ZcGePoint2d lead(KxSt::kNoValue, KxSt::kNoValue);
  const Case cases[] = {
      {"plain", forward, {}, {}},
      {"reversed", backward, {}, {}},
      {"sorted faults", forward, {lead, {500, 30}, {1200, 60}}, {forward, backward, forward}},
      {"sorted faults, first part reversed", forward, {lead, {500, 30}, {1200, 60}}, {backward, forward, backward}},
      {"offsets kept on reversed parts", backwardKept, {lead, {700, 20}}, {backwardKept, backward}},
      {"unsorted faults", forward, {lead, {1200, 60}, {500, 30}}, {forward, backward, forward}},
      {"faults outside the view", backward, {lead, {-50, 10}, {2500, 90}}, {backward, forward, forward}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* view = new KxDbProfileView();
    ZcDbObjectId viewId;
    ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
    view->setStyleId(c.mainStyle);
    view->setPosition(ZcGePoint3d(1000.0, -250.0, 0.0));
    // Unequal scales expose swapped axes, and since 0.37 and 4.1 have no exact binary form, a
    // different order of operations can show in the result.
    view->setScale(0.37, 4.1, 1.0);
    view->setStationElevation(0.0, 10.0, 2000.0, 70.0);
    if (!c.faults.empty()) {
      ZcArray<ZcGePoint2d> faults;
      ZcDbObjectIdArray styles;
      for (const ZcGePoint2d& f : c.faults) faults.append(f);
      for (const ZcDbObjectId& s : c.styles) styles.append(s);
      kxpvSetFaults(*view, faults, styles);
      view->setUseFaults(1);
    }
    // Closed first because the frame is taken by id; the same pointer is then reopened for read.
    view->close();

    KxPfViewFrame frame;
    ASSERT_EQ(kxpfViewFrame(frame, viewId), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(frame.viewId, viewId);
    EXPECT_EQ(frame.database, &db);
    expectSameMapping(*view, frame);

    // The frames of the view's fault views (copies outside the database,
    // which the profile draws in) map as those views.
    ZcArray<void*> views;
    view->getFaultViews(views);
    EXPECT_EQ(views.isEmpty(), c.faults.empty());
    for (int i = 0; i < views.length(); ++i) {
      auto* part = static_cast<KxDbProfileView*>(views[i]);
      // This overload takes the view itself, since a copy outside the database has no id to open.
      const KxPfViewFrame partFrame = kxpfViewFrame(part);
      EXPECT_EQ(partFrame.useFaults, 0);
      EXPECT_TRUE(partFrame.viewId.isNull());
      expectSameMapping(*part, partFrame);
      // The copies belong to the caller and are deleted, not closed.
      delete part;
    }
    view->close();
  }
}

TEST_F(ProfileViewFrame, AViewThatCannotBeOpenedGivesItsStatus) {
  KxPfViewFrame frame;
  // A marker value: if a failed call had filled the frame even in part, 123.0 could be gone at the
  // end.
  frame.startStation = 123.0;
  EXPECT_NE(kxpfViewFrame(frame, ZcDbObjectId::kNull), Zcad::eOk);
  // Another kind of object is no view.
  EXPECT_NE(kxpfViewFrame(frame, newStyle(0)), Zcad::eOk);
  EXPECT_EQ(frame.startStation, 123.0);
}

}  // namespace
