// Grips in both forms (index and grip data) move the right point; object
// snaps give the expected points; sub-entity paths and markers.
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>

#include <ge/Matrix3d.h>

#include "CurveTestSupport.h"
#include <numbers>

using kxtest::Near;

namespace {


// Moves grip k through the grip-data form: the app data of the k-th grip
// handed out.
Zcad::ErrorStatus moveByGripData(ZcDbEntity& e, int k, const ZcGeVector3d& offset) {
  // The app data is read out before the grip array is deleted, and the move runs afterwards, so
  // this form works only if that value doesn't point into the deleted grip objects. An error from
  // getGripPoints is returned before grips[k] is touched. k isn't checked here, so callers must
  // pass an index the entity really has.
  ZcDbGripDataPtrArray grips;
  Zcad::ErrorStatus es = e.getGripPoints(grips, 0.01, 5, ZcGeVector3d(0, 0, 1), 0);
  if (es != Zcad::eOk) return es;
  ZcDbVoidPtrArray data;
  data.append(grips[k]->appData());
  kxp::DeleteGripDataArray(grips);
  return e.moveGripPointsAt(data, offset, 0);
}

// Runs the same offset through both forms on two fresh copies of the entity and compares the grip
// points the copies then report. New copies are made for each grip, so one move never adds to the
// one before.
TEST(Grips, BothFormsAgreeOnEveryEntity) {
  // For each entity and each grip: moving by index and by grip data gives the
  // same entity (compared through its grip points).
  auto makeAll = [] {
    std::vector<std::unique_ptr<ZcDbEntity>> v;
    v.emplace_back(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 2, 0)));
    v.emplace_back(new ZcDbArc(ZcGePoint3d(1, 1, 0), 3, 0.2, 2.0));
    v.emplace_back(new ZcDbCircle(ZcGePoint3d(1, 1, 0), ZcGeVector3d(0, 0, 1), 2));
    v.emplace_back(new ZcDbEllipse(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 0, 0), 0.5, 0.3, 2.5));
    auto* x = new ZcDbXline();
    // The direction handed over, (1, 1, 0), has length 1.414 and not 1, so this entity also covers
    // a direction that isn't of unit length.
    x->setUnitDir(ZcGeVector3d(1, 1, 0));
    v.emplace_back(x);
    v.emplace_back(new ZcDbRay());
    v.emplace_back(new ZcDbPoint(ZcGePoint3d(2, 2, 2)));
    return v;
  };
  const auto probe = makeAll();
  const ZcGeVector3d offset(0.3, -0.2, 0);
  for (std::size_t i = 0; i < probe.size(); ++i) {
    ZcGePoint3dArray pts;
    ZcDbIntArray modes, ids;
    ASSERT_EQ(probe[i]->getGripPoints(pts, modes, ids), Zcad::eOk);
    // Without this an entity with no grips would pass, since the loops below would run zero times.
    ASSERT_GT(pts.length(), 0);
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(probe[i]->getGripPoints(grips, 0.01, 5, ZcGeVector3d(0, 0, 1), 0), Zcad::eOk);
    // The next loop uses k for both arrays, so the counts must agree before the points are
    // compared one by one.
    ASSERT_EQ(grips.length(), pts.length());
    for (int k = 0; k < pts.length(); ++k) EXPECT_TRUE(Near(grips[k]->gripPoint(), pts[k]));
    kxp::DeleteGripDataArray(grips);
    for (int k = 0; k < pts.length(); ++k) {
      auto a = makeAll(), b = makeAll();
      ZcDbIntArray idx;
      idx.append(k);
      ASSERT_EQ(a[i]->moveGripPointsAt(idx, offset), Zcad::eOk);
      ASSERT_EQ(moveByGripData(*b[i], k, offset), Zcad::eOk);
      ZcGePoint3dArray pa, pb;
      a[i]->getGripPoints(pa, modes, ids);
      b[i]->getGripPoints(pb, modes, ids);
      ASSERT_EQ(pa.length(), pb.length());
      for (int j = 0; j < pa.length(); ++j) EXPECT_TRUE(Near(pa[j], pb[j])) << "entity " << i << " grip " << k;
    }
    // Bad grips are refused.
    ZcDbIntArray bad;
    // Valid indices run from 0 to length - 1, so the length itself is the first one that must be
    // refused.
    bad.append(pts.length());
    EXPECT_EQ(probe[i]->moveGripPointsAt(bad, offset), Zcad::eInvalidIndex);
    ZcDbVoidPtrArray badData;
    // Grip 0 was moved through its app data above while null is refused here, so the app data of
    // the first grip must differ from null; a plain index 0 cast to a pointer wouldn't do.
    badData.append(nullptr);
    EXPECT_EQ(probe[i]->moveGripPointsAt(badData, offset, 0), Zcad::eInvalidIndex);
  }
}

// Works through one entity type after another with offsets whose result can be computed by hand,
// using the grip-data form for each move.
TEST(Grips, EachGripMovesItsPoint) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(4, 0, 0));
  ASSERT_EQ(moveByGripData(line, 1, ZcGeVector3d(0, 3, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(line.endPoint(), ZcGePoint3d(4, 3, 0)));
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(0, 0, 0)));
  ASSERT_EQ(moveByGripData(line, 2, ZcGeVector3d(1, 0, 0)), Zcad::eOk);  // middle: both ends
  EXPECT_TRUE(Near(line.startPoint(), ZcGePoint3d(1, 0, 0)));

  // Arc end grip: re-fitted through the new end, its middle and its start.
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 5, 0, std::numbers::pi / 2);
  // g is filled again for the arcs further down. They all start with the same geometry, so g[2] is
  // the point at 45 degrees, about (3.536, 3.536, 0), each time.
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids;
  arc.getGripPoints(g, modes, ids);
  // Copied before the move, because the arc must still pass through its old middle afterwards.
  const ZcGePoint3d mid = g[2];
  ASSERT_EQ(moveByGripData(arc, 1, ZcGeVector3d(-5, -5, 0)), Zcad::eOk);  // end (0,5) -> (-5,0)
  ZcGePoint3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_TRUE(Near(s, ZcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(Near(e, ZcGePoint3d(-5, 0, 0)));
  // (5, 0), (3.536, 3.536) and (-5, 0) are all 5 away from the origin, so the re-fitted arc is the
  // upper half of the same circle and still holds the old middle.
  EXPECT_LT(kxtest::DistanceToCurve(arc, mid), 1e-9);
  // The middle dragged across the chord: the arc runs the other way round.
  ZcDbArc quarter(ZcGePoint3d(0, 0, 0), 5, 0, std::numbers::pi / 2);
  quarter.getGripPoints(g, modes, ids);
  // Subtracting g[2] from the target turns it into an offset that lands the grip on (1, 1). The
  // chord is x + y = 5; the old middle has the sum 7.07 and the new one 2, so it changes sides.
  // The new circle has its centre near (3.83, 3.83) and a radius of about 4.01.
  ASSERT_EQ(moveByGripData(quarter, 2, ZcGePoint3d(1, 1, 0) - g[2]), Zcad::eOk);
  EXPECT_LT(kxtest::DistanceToCurve(quarter, ZcGePoint3d(1, 1, 0)), 1e-9);
  // The old ends are only required to lie on the curve, not to be start or end, since an arc
  // running the other way round may swap them.
  EXPECT_LT(kxtest::DistanceToCurve(quarter, ZcGePoint3d(5, 0, 0)), 1e-9);
  EXPECT_LT(kxtest::DistanceToCurve(quarter, ZcGePoint3d(0, 5, 0)), 1e-9);
  // Collinear grips are ignored.
  ZcDbArc keep(ZcGePoint3d(0, 0, 0), 5, 0, std::numbers::pi / 2);
  keep.getGripPoints(g, modes, ids);
  // (2.5, 2.5) is the midpoint of the chord from (5, 0) to (0, 5). No circle passes through three
  // points on a line, so the move reports eOk and the radius stays 5.
  ASSERT_EQ(moveByGripData(keep, 2, ZcGePoint3d(2.5, 2.5, 0) - g[2]), Zcad::eOk);
  EXPECT_DOUBLE_EQ(keep.radius(), 5);

  // Circle quadrant sets the radius; ellipse axis end stretches its axis.
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 2);
  ASSERT_EQ(moveByGripData(circle, 2, ZcGeVector3d(0, 1, 0)), Zcad::eOk);  // quadrant at 90 degrees
  // The quadrant goes from (0, 2) to (0, 3), which is 3 from the centre, and that distance becomes
  // the radius.
  EXPECT_DOUBLE_EQ(circle.radius(), 3);
  ZcDbEllipse ellipse(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 0, 0), 0.5);
  ASSERT_EQ(moveByGripData(ellipse, 2, ZcGeVector3d(0, 4, 0)), Zcad::eOk);  // minor end (0,2) -> (0,6)
  // The stretched axis, now 6, is longer than the old major axis of 4. The two trade places, so
  // the major axis must point along Y; either sign describes the same ellipse.
  EXPECT_NEAR(ellipse.majorRadius(), 6, 1e-12);
  EXPECT_NEAR(ellipse.minorRadius(), 4, 1e-12);
  EXPECT_TRUE(Near(ellipse.majorAxis().normal(), ZcGeVector3d(0, 1, 0)) ||
              Near(ellipse.majorAxis().normal(), ZcGeVector3d(0, -1, 0)));
  // Xline side grip turns it about the base point.
  ZcDbXline xline;
  // The expected result puts this grip at (1, 0, 0), one unit from the base point: adding (-1, 1,
  // 0) gives (0, 1, 0), which is the new direction.
  ASSERT_EQ(moveByGripData(xline, 1, ZcGeVector3d(-1, 1, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(xline.unitDir(), ZcGeVector3d(0, 1, 0)));
}

TEST(Snaps, ExpectedPointsPerMode) {
  const ZcGeMatrix3d view;  // plan view
  // One row of the table: pick matters to the nearest snap, last to the perpendicular and tangent
  // snaps, and an empty expected list means the mode succeeds without giving a point.
  struct Case {
    ZcDbEntity* e;
    ZcDb::OsnapMode mode;
    ZcGePoint3d pick, last;
    std::vector<ZcGePoint3d> expected;
  };
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  ZcDbArc arc(ZcGePoint3d(0, 0, 0), 5, 0, std::numbers::pi / 2);
  ZcDbCircle circle(ZcGePoint3d(1, 1, 0), ZcGeVector3d(0, 0, 1), 2);
  ZcDbEllipse ellipse(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(4, 0, 0), 0.5);
  ZcDbPoint point(ZcGePoint3d(3, 4, 5));
  ZcDbXline xline;
  xline.setBasePoint(ZcGePoint3d(2, 2, 0));
  // The middle of the quarter arc lies at 45 degrees, so both its coordinates are 5 / 1.414, about
  // 3.536.
  const double s = 5 / std::sqrt(2.0);
  // Tangent points follow from the angle at the centre. From (10, 0) to radius 5 it is acos(5 /
  // 10) = 60 degrees, giving (2.5, 4.33); the twin at -60 degrees isn't on the quarter arc, so one
  // point is expected. For the ellipse, x * 8 / 16 = 1 gives x = 2 and y = 2 * sqrt(1 - 4 / 16) =
  // 1.732 on both sides.
  std::vector<Case> cases = {
      {&line, ZcDb::kOsModeEnd, {1, 1, 0}, {}, {{0, 0, 0}, {10, 0, 0}}},
      {&line, ZcDb::kOsModeMid, {}, {}, {{5, 0, 0}}},
      {&line, ZcDb::kOsModeNear, {3, 4, 7}, {}, {{3, 0, 0}}},
      {&line, ZcDb::kOsModePerp, {}, {12, 5, 0}, {{12, 0, 0}}},  // on the extension
      {&line, ZcDb::kOsModeCen, {}, {}, {}},
      {&arc, ZcDb::kOsModeEnd, {}, {}, {{5, 0, 0}, {0, 5, 0}}},
      {&arc, ZcDb::kOsModeMid, {}, {}, {{s, s, 0}}},
      {&arc, ZcDb::kOsModeCen, {}, {}, {{0, 0, 0}}},
      {&arc, ZcDb::kOsModeQuad, {}, {}, {{5, 0, 0}, {0, 5, 0}}},
      {&arc, ZcDb::kOsModePerp, {}, {10, 10, 0}, {{s, s, 0}}},
      {&arc, ZcDb::kOsModeTan, {}, {10, 0, 0}, {{2.5, 5 * std::sqrt(3.0) / 2, 0}}},
      {&circle, ZcDb::kOsModeEnd, {}, {}, {}},
      {&circle, ZcDb::kOsModeQuad, {}, {}, {{3, 1, 0}, {1, 3, 0}, {-1, 1, 0}, {1, -1, 0}}},
      {&circle, ZcDb::kOsModeTan, {}, {1, 5, 0}, {{1 + std::sqrt(3.0), 2, 0}, {1 - std::sqrt(3.0), 2, 0}}},
      {&circle, ZcDb::kOsModeNear, {6, 1, 0}, {}, {{3, 1, 0}}},
      {&ellipse, ZcDb::kOsModeQuad, {}, {}, {{4, 0, 0}, {0, 2, 0}, {-4, 0, 0}, {0, -2, 0}}},
      {&ellipse, ZcDb::kOsModeCen, {}, {}, {{0, 0, 0}}},
      {&ellipse, ZcDb::kOsModeTan, {}, {8, 0, 0}, {{2, std::sqrt(3.0), 0}, {2, -std::sqrt(3.0), 0}}},
      {&point, ZcDb::kOsModeNode, {}, {}, {{3, 4, 5}}},
      {&point, ZcDb::kOsModeEnd, {}, {}, {}},
      {&xline, ZcDb::kOsModeMid, {}, {}, {{2, 2, 0}}},
      {&xline, ZcDb::kOsModePerp, {}, {-5, 7, 0}, {{-5, 2, 0}}},
  };
  for (const Case& c : cases) {
    ZcGePoint3dArray snaps;
    ZcDbIntArray ids;
    ASSERT_EQ(c.e->getOsnapPoints(c.mode, 0, c.pick, c.last, view, snaps, ids), Zcad::eOk);
    // The points of a row are distinct, so equal counts plus each wanted point being found leave
    // no room for extra snaps. The order of the snaps is left open.
    ASSERT_EQ(snaps.length(), static_cast<int>(c.expected.size())) << "mode " << c.mode;
    for (const ZcGePoint3d& want : c.expected) {
      bool found = false;
      for (int i = 0; i < snaps.length(); ++i) found = found || snaps[i].distanceTo(want) < 1e-7;
      EXPECT_TRUE(found) << "mode " << c.mode << " missing (" << want.x << ", " << want.y << ")";
    }
  }
}

TEST(Subents, OneEdgePathWithMarkerOne) {
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 1);
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  // The call hands back an array that the test frees with delete[] further down, after the path
  // has been used for the marker and the sub-entity.
  ASSERT_EQ(circle.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eOk);
  ASSERT_EQ(n, 1);
  ZcArray<Adesk::GsMarker> markers;
  ASSERT_EQ(circle.getGsMarkersAtSubentPath(paths[0], markers), Zcad::eOk);
  EXPECT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0], 1);
  // subentPtr returns an entity of its own, which the unique_ptr deletes; it must be a circle of
  // the same radius.
  std::unique_ptr<ZcDbEntity> sub(circle.subentPtr(paths[0]));
  ASSERT_NE(ZcDbCircle::cast(sub.get()), nullptr);
  EXPECT_DOUBLE_EQ(ZcDbCircle::cast(sub.get())->radius(), 1);
  delete[] paths;
  EXPECT_EQ(circle.getSubentPathsAtGsMarker(ZcDb::kFaceSubentType, 1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eWrongSubentityType);
  // The circle has the single edge 1, so index 2 gives a null pointer.
  EXPECT_EQ(circle.subentPtr(ZcDbFullSubentPath(ZcDb::kEdgeSubentType, 2)), nullptr);
}

// A host entity offers no sub-entity grips and moves none; the status call
// is accepted.
TEST(Subents, SubentGripsDefaultToNone) {
  ZcDbCircle circle(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), 1);
  const ZcDbFullSubentPath path(ZcDb::kEdgeSubentType, 1);
  ZcDbGripDataPtrArray grips;
  // Both the status and the untouched array are checked, because a caller may look at either of
  // them.
  EXPECT_EQ(circle.getGripPointsAtSubentPath(path, grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplemented);
  EXPECT_TRUE(grips.isEmpty());
  ZcDbFullSubentPathArray paths;
  paths.append(path);
  ZcDbVoidPtrArray data;
  EXPECT_EQ(circle.moveGripPointsAtSubentPaths(paths, data, ZcGeVector3d(1, 0, 0), 0), Zcad::eNotImplemented);
  circle.subentGripStatus(ZcDb::kGripsToBeDeleted, path);
  EXPECT_DOUBLE_EQ(circle.center().x, 0.0);
}

TEST(GripData, CallbacksAndFlagsAreKept) {
  // Static because the callbacks are plain functions of a local struct, which may use static
  // locals of the enclosing function but no automatic ones.
  static int dimCalls = 0;
  struct Cb {
    static const wchar_t* tip(ZcDbGripData*) { return L"tip"; }
    static void dims(ZcDbGripData*, const ZcDbObjectId&, double, ZcDbDimDataPtrArray& out) {
      ++dimCalls;
      // The callback allocates the dimension data and the receiver of the array deletes it, as the
      // end of this test does.
      auto* d = new ZcDbDimData(nullptr, nullptr, ZcDbDimData::kDimEditable | ZcDbDimData::kDimFocal);
      out.append(d);
    }
    static ZcGeVector3d set(ZcDbDimData*, ZcDbEntity*, double, const ZcGeVector3d& off) { return off; }
  };
  ZcDbGripData g(ZcGePoint3d(1, 2, 3), reinterpret_cast<void*>(7), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 &Cb::tip, &Cb::dims, &Cb::dims, ZcDbGripOperations::kDrawAtDragImageGripPoint);
  EXPECT_TRUE(g.drawAtDragImageGripPoint());
  EXPECT_FALSE(g.skipWhenShared());
  g.setSkipWhenShared(true);
  // 9 is 8 + 1, two bits set, so the setter must add its flag to the one given to the constructor
  // and not replace it.
  EXPECT_EQ(g.bitFlags(), 9u);
  EXPECT_STREQ(g.toolTipFunc()(&g), L"tip");
  ZcDbDimDataPtrArray dims;
  g.hoverDimensionFunc()(&g, ZcDbObjectId(), 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  EXPECT_EQ(dimCalls, 1);
  EXPECT_TRUE(dims[0]->isDimEditable() && dims[0]->isDimFocal());
  // 5 is 4 + 1: the two flags joined with | in the callback have both been kept.
  EXPECT_EQ(dims[0]->bitFlags(), 5u);
  dims[0]->setDimSetFunc(&Cb::set);
  // A null entity is fine here because the callback ignores its other arguments and returns the
  // offset it was given.
  EXPECT_TRUE(Near(dims[0]->dimSetFunc()(dims[0], nullptr, 3.0, ZcGeVector3d(1, 0, 0)), ZcGeVector3d(1, 0, 0)));
  delete dims[0];
}

}  // namespace
