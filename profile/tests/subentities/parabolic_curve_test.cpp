// The parabolic curve: defaults and constructors, the lock closure, every
// lock state's predicates against the edits' refusals, the quantities the
// lock-aware edits keep, degenerate edits refused, the area against a
// numeric integral, splitting and extension against the parabola itself,
// the curve protocol in a view, and the record.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "KxGeParabola.h"
#include "KxPfViewMapping.h"
#include "SubEntityTesting.h"

#include <app/KxAgExports.h>
#include <appearance/KxStValue.h>
#include <appearance/KxStValueGrade.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Arc.h>
#include <dbent/DimData.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using PbBytes = std::vector<std::uint8_t>;
using PbCurve = KxDbProfileEntityCurveParabolic;

// A crest: grades 4 % to -2 % over 100 from (0, 10); radius 100/0.06.
PbCurve PbCrest() { return PbCurve(ZcGePoint2d(0, 10), 0.04, -0.02, 100); }

double PbRadius(const PbCurve& c) { return c.lengthProj() / (c.startGrade() - c.endGrade()); }

bool PbAllFinite(const PbCurve& c) {
  return std::isfinite(c.startGrade()) && std::isfinite(c.endGrade()) && std::isfinite(c.lengthProj()) &&
         std::isfinite(c.startStationElevation().x) && std::isfinite(c.startStationElevation().y);
}

void PbSetLocks(PbCurve& c, int mask) {
  for (int i = 0; i < 6; ++i) c.setBlockByType(static_cast<PbCurve::BlockType>(i), (mask >> i) & 1);
}

// Elevation of the curve at a station by the defining formula.
double PbY(const PbCurve& c, double s) {
  const double t = s - c.startStation(), l = c.lengthProj();
  return c.startElevation() + c.startGrade() * t + (c.endGrade() - c.startGrade()) * t * t / (2 * l);
}

TEST(ParabolicCurve, DefaultsAndConstructors) {
  const PbCurve d;
  ExpectNear(d.endStationElevation(), ZcGePoint2d(1, 0.5));
  EXPECT_DOUBLE_EQ(PbRadius(d), -1.0);
  EXPECT_EQ(d.isCrest(), 0);
  EXPECT_EQ(d.segmentCount(), 100);
  EXPECT_EQ(d.profileEntityType(), KxDbProfileEntity::kCurveParabolic);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.blockByType(static_cast<PbCurve::BlockType>(i)), 0);

  // Three points in either order give the same stored curve, run towards
  // greater stations, through all three points.
  const ZcGePoint2d a(10, 5), m(30, 8), b(60, 4);
  const PbCurve lr(a, m, b), rl(b, m, a);
  for (const PbCurve* c : {&lr, &rl}) {
    ExpectNear(c->startStationElevation(), a);
    ExpectNear(c->endStationElevation(), b);
    EXPECT_NEAR(PbY(*c, 30), 8, 1e-9);
  }
  // Start, direction and end given right to left: the same parabola run
  // the other way, its tangent at the given start still the given one.
  const PbCurve back(ZcGePoint2d(100, 10), ZcGeVector2d(-1, 0.05), ZcGePoint2d(40, 9));
  ExpectNear(back.endStationElevation(), ZcGePoint2d(100, 10));
  EXPECT_NEAR(back.endGrade(), -0.05, 1e-12);
  ExpectNear(back.startStationElevation(), ZcGePoint2d(40, 9));
  const PbCurve vertical(ZcGePoint2d(5, 5), ZcGeVector2d(0, 1), ZcGePoint2d(9, 9));
  ExpectNear(vertical.endStationElevation(), ZcGePoint2d(1, 0.5));

  // The parabola goes in and out unchanged.
  const KxGeParabola p(ZcGePoint2d(3, 4), 0.01, 0.03, -20);
  const PbCurve fromP(p);
  EXPECT_EQ(fromP.parabola().lengthProj(), -20);
  EXPECT_EQ(fromP.parabola().gradeIn(), 0.01);
}

TEST(ParabolicCurve, LockClosureAndPredicatesAgainstEveryLockState) {
  PbCurve c = PbCrest();
  c.setBlockByType(PbCurve::kBlockStartPoint, 1);
  c.setBlockByType(PbCurve::kBlockEndPoint, 1);
  EXPECT_EQ(c.blockByType(PbCurve::kBlockLengthProj), 1);
  EXPECT_EQ(c.blockByType(PbCurve::kBlockStartGrade), 0);
  c.setBlockByType(PbCurve::kBlockRadius, 1);
  EXPECT_EQ(c.blockByType(PbCurve::kBlockStartGrade), 1);
  EXPECT_EQ(c.blockByType(PbCurve::kBlockEndGrade), 1);
  c.setBlockByType(static_cast<PbCurve::BlockType>(7), 1);  // outside the range: stores nothing
  EXPECT_EQ(c.blockByType(static_cast<PbCurve::BlockType>(7)), 0);

  // Values every edit accepts when the locks allow it: the predicate must
  // say exactly when the edit is refused.
  for (int mask = 0; mask < 64; ++mask) {
    SCOPED_TRACE(mask);
    PbCurve base = PbCrest();
    PbSetLocks(base, mask);
    const auto accepted = [&](auto edit) {
      PbCurve probe = base;
      const int r = edit(probe);
      EXPECT_TRUE(PbAllFinite(probe));
      return r;
    };
    EXPECT_EQ(base.enableRadius(), accepted([](PbCurve& p) { return p.setRadiusByBlockType(2000); }));
    EXPECT_EQ(base.enableLengthProj(), accepted([](PbCurve& p) { return p.setLengthProjectionByBlockType(120); }));
    EXPECT_EQ(base.enableStartGrade(), accepted([](PbCurve& p) { return p.setStartGradeByBlockType(0.05); }));
    EXPECT_EQ(base.enableEndGrade(), accepted([](PbCurve& p) { return p.setEndGradeByBlockType(-0.03); }));
    EXPECT_EQ(base.enableStartPoint(), accepted([](PbCurve& p) { return p.setStartPointByBlockType(-10, 9.5); }));
    EXPECT_EQ(base.enableEndPoint(), accepted([](PbCurve& p) { return p.setEndPointByBlockType(110, 11.5); }));

    // The end-grade predicate is the start-grade one with the ends' locks
    // exchanged.
    const int swapped = (mask & 3) | ((mask >> 1) & 4) | ((mask << 1) & 8) | ((mask >> 1) & 16) | ((mask << 1) & 32);
    PbCurve other = PbCrest();
    PbSetLocks(other, swapped);
    EXPECT_EQ(base.enableEndGrade(), base.blockByType(PbCurve::kBlockEndGrade) != 0 ? 0 : other.enableStartGrade());
  }
}

TEST(ParabolicCurve, LockAwareEditsKeepWhatIsLocked) {
  const PbCurve c0 = PbCrest();
  const ZcGePoint2d s0 = c0.startStationElevation(), e0 = c0.endStationElevation();
  {  // no locks: the end grade changes, both ends stay
    PbCurve c = c0;
    ASSERT_EQ(c.setEndGradeByBlockType(-0.05), 1);
    EXPECT_NEAR(c.endGrade(), -0.05, 1e-12);
    EXPECT_NEAR(c.startGrade(), 2 * (e0.y - s0.y) / 100 + 0.05, 1e-12);
    ExpectNear(c.startStationElevation(), s0);
    ExpectNear(c.endStationElevation(), e0);
  }
  {  // no locks: moving either end moves the whole curve
    PbCurve c = c0;
    ASSERT_EQ(c.setStartPointByBlockType(-5, 12), 1);
    ExpectNear(c.endStationElevation(), e0 + ZcGeVector2d(-5, 2));
    ASSERT_EQ(c.setEndPointByBlockType(100, 10), 1);
    ExpectNear(c.endStationElevation(), ZcGePoint2d(100, 10));
    EXPECT_NEAR(c.lengthProj(), 100, 1e-9);
    EXPECT_NEAR(c.startGrade(), 0.04, 1e-12);
  }
  {  // the end locked: a start past it is refused, one before it keeps the end and the radius
    PbCurve c = c0;
    c.setBlockByType(PbCurve::kBlockEndPoint, 1);
    EXPECT_EQ(c.setStartPointByBlockType(150, 10), 0);
    ASSERT_EQ(c.setStartPointByBlockType(20, 10.5), 1);
    ExpectNear(c.endStationElevation(), e0);
    ExpectNear(c.startStationElevation(), ZcGePoint2d(20, 10.5));
    EXPECT_NEAR(PbRadius(c), PbRadius(c0), 1e-6);
  }
  {  // the start locked: a new end keeps the start and the radius
    PbCurve c = c0;
    c.setBlockByType(PbCurve::kBlockStartPoint, 1);
    ASSERT_EQ(c.setEndPointByBlockType(80, 11), 1);
    ExpectNear(c.startStationElevation(), s0);
    ExpectNear(c.endStationElevation(), ZcGePoint2d(80, 11));
    EXPECT_NEAR(PbRadius(c), PbRadius(c0), 1e-6);
  }
  {  // both grades locked: a new radius changes the length, the end point kept when locked
    PbCurve c = c0;
    c.setBlockByType(PbCurve::kBlockStartGrade, 1);
    c.setBlockByType(PbCurve::kBlockEndGrade, 1);
    c.setBlockByType(PbCurve::kBlockEndPoint, 1);
    ASSERT_EQ(c.setRadiusByBlockType(2000), 1);
    EXPECT_NEAR(c.lengthProj(), 120, 1e-9);
    ExpectNear(c.endStationElevation(), e0);
    EXPECT_NEAR(c.startGrade(), 0.04, 1e-15);
  }
  // Degenerate values and curves are refused, leaving the curve as it was.
  struct Degenerate {
    const char* what;
    PbCurve curve;
    int (*edit)(PbCurve&);
  };
  const PbCurve level(ZcGePoint2d(0, 10), 0.02, 0.02, 100);
  PbCurve levelEndLocked = level;
  levelEndLocked.setBlockByType(PbCurve::kBlockEndPoint, 1);
  PbCurve levelRadiusLocked = level;
  levelRadiusLocked.setBlockByType(PbCurve::kBlockRadius, 1);
  const Degenerate cases[] = {
      {"zero radius", c0, [](PbCurve& c) { return c.setRadiusByBlockType(0); }},
      {"zero length", c0, [](PbCurve& c) { return c.setLengthProjectionByBlockType(0); }},
      {"equal grades, length", level, [](PbCurve& c) { return c.setLengthProjectionByBlockType(50); }},
      {"equal grades, start point", levelEndLocked, [](PbCurve& c) { return c.setStartPointByBlockType(10, 9); }},
      {"equal grades, start grade", levelRadiusLocked, [](PbCurve& c) { return c.setStartGradeByBlockType(0.03); }},
      {"start at the end", c0, [](PbCurve& c) { return c.setStartStationElevation(100, 9); }},
  };
  for (const Degenerate& d : cases) {
    SCOPED_TRACE(d.what);
    PbCurve c = d.curve;
    EXPECT_EQ(d.edit(c), 0);
    EXPECT_EQ(kxp::testing::filedBytes(c), kxp::testing::filedBytes(d.curve));
  }
}

TEST(ParabolicCurve, PlainEndSettersFlipAndElevations) {
  PbCurve c = PbCrest();
  ASSERT_EQ(c.setStartStationElevation(50, 7), 1);
  EXPECT_NEAR(c.lengthProj(), 50, 1e-12);
  EXPECT_NEAR(c.startGrade(), 0.01, 1e-12);  // the old grade at mid-curve
  EXPECT_NEAR(c.endGrade(), -0.02, 1e-15);
  EXPECT_EQ(c.setStartStationElevation(150, 7), 0);

  PbCurve e = PbCrest();
  ASSERT_EQ(e.setEndStationElevation(60, 11), 1);
  ExpectNear(e.endStationElevation(), ZcGePoint2d(60, 11));
  EXPECT_NEAR(PbY(e, 30), PbY(PbCrest(), 30), 1e-9);  // through the old point halfway
  EXPECT_EQ(e.setEndStationElevation(-1, 11), 0);

  // Flip leaves the curve as it is.
  PbCurve f = PbCrest();
  f.flip();
  EXPECT_EQ(kxp::testing::filedBytes(f), kxp::testing::filedBytes(PbCrest()));

  // The crest's top lies between its ends (t = 200/3); a curve that stops
  // before the top counts only its ends.
  const PbCurve crest = PbCrest();
  EXPECT_NEAR(crest.maxElevation(), PbY(crest, 200.0 / 3), 1e-12);
  EXPECT_NEAR(crest.minElevation(), 10, 1e-12);
  const PbCurve rising(ZcGePoint2d(0, 10), 0.04, 0.01, 50);
  EXPECT_NEAR(rising.maxElevation(), rising.endElevation(), 1e-12);
}

TEST(ParabolicCurve, AreaAgainstANumericIntegral) {
  const PbCurve crest = PbCrest();
  const PbCurve sag(ZcGePoint2d(0, -1), -0.05, 0.05, 100);  // crosses elevation zero twice
  const PbCurve fromZero(ZcGePoint2d(0, 0), 0.04, -0.02, 100);  // starts on the datum
  struct Case {
    const PbCurve* c;
    double s1, s2, shift;
  };
  const Case cases[] = {{&crest, 0, 100, 0},     {&crest, 80, 20, 0},  {&crest, -50, 500, -11},
                        {&crest, 10, 90, -11.5}, {&sag, 0, 100, 0},    {&sag, 10, 60, 0.5},
                        {&fromZero, 0, 100, 0},  {&sag, 0, 100, 2},    {&crest, 0, 100, -11}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.s1);
    const double lo = std::max(std::min(k.s1, k.s2), 0.0), hi = std::min(std::max(k.s1, k.s2), 100.0);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      const double s = lo + (hi - lo) * (i + 0.5) / n;
      sum += std::fabs(PbY(*k.c, s) + k.shift) * (hi - lo) / n;
    }
    EXPECT_NEAR(k.c->areaAt(k.s1, k.s2, k.shift), sum, 1e-4 * (1 + sum));
  }
  EXPECT_EQ(crest.areaAt(200, 300, 0), 0.0);
  EXPECT_EQ(crest.areaAt(40, 40, 0), 0.0);
}

TEST(ParabolicCurve, SplitAndExtendStayOnTheParabola) {
  const PbCurve c = PbCrest();
  const KxGeParabola p = c.parabola();
  ZcGeDoubleArray params;
  for (double t : {50.0, -1.0, 50.0}) params.append(t);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(c.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  // The caller's parameters come back sorted.
  EXPECT_EQ(params[0], -1.0);
  EXPECT_EQ(params[1], 50.0);
  EXPECT_EQ(params[2], 50.0);
  auto* first = static_cast<PbCurve*>(pieces[0]);
  auto* second = static_cast<PbCurve*>(pieces[1]);
  ExpectNear(first->endStationElevation(), p.pointAtLengthProj(50));
  ExpectNear(second->startStationElevation(), p.pointAtLengthProj(50));
  EXPECT_NEAR(first->endGrade(), second->startGrade(), 1e-15);
  ExpectNear(second->endStationElevation(), c.endStationElevation());
  EXPECT_NEAR(PbY(*second, 75), PbY(c, 75), 1e-9);
  for (void* piece : pieces) delete static_cast<PbCurve*>(piece);

  PbCurve longer = c;
  ASSERT_EQ(longer.extend(110.0), Zcad::eOk);
  EXPECT_NEAR(longer.lengthProj(), 110, 1e-12);
  for (double s : {0.0, 50.0, 105.0}) EXPECT_NEAR(PbY(longer, s), p.pointAtLengthProj(s).y, 1e-9);
  PbCurve earlier = c;
  ASSERT_EQ(earlier.extend(-20.0), Zcad::eOk);
  ExpectNear(earlier.startStationElevation(), p.pointAtLengthProj(-20));
  EXPECT_NEAR(PbY(earlier, 60), PbY(c, 60), 1e-9);
  EXPECT_EQ(PbCurve(c).extend(5.0), Zcad::eInvalidInput);
}

class ParabolicInView : public SubEntityTest {};

TEST_F(ParabolicInView, CurveProtocolThroughTheView) {
  PbCurve c = PbCrest();
  c.setOwnerView(viewId);
  c.set(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  double end = 0, full = c.lengthFull(), t = 0;
  ASSERT_EQ(c.getEndParam(end), Zcad::eOk);
  EXPECT_EQ(end, 100);
  ASSERT_EQ(c.getParamAtDist(full, t), Zcad::eOk);
  EXPECT_NEAR(t, 100, 1e-6);
  ZcGePoint3d p;
  ASSERT_EQ(c.getPointAtParam(50, p), Zcad::eOk);
  ExpectNear(p, acad(ZcGePoint2d(250, PbY(c, 250))));
  EXPECT_EQ(c.getPointAtParam(101, p), Zcad::eInvalidInput);
  double back = 0;
  ASSERT_EQ(c.getParamAtPoint(acad(ZcGePoint2d(230, PbY(c, 230))), back), Zcad::eOk);
  EXPECT_NEAR(back, 30, 1e-6);
  // The plane through the start with normal +Z, planarity 2.
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  ASSERT_EQ(c.getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(planarity), 2);
  EXPECT_TRUE(plane.normal().isParallelTo(ZcGeVector3d::kZAxis));
  EXPECT_NEAR(plane.signedDistanceTo(acad(ZcGePoint2d(200, 60))), 0.0, 1e-9);

  ZcDbVoidPtrArray models;
  ASSERT_TRUE(c.model2d(models));
  auto* poly = static_cast<ZcDbPolyline*>(models[0]);
  EXPECT_EQ(poly->numVerts(), 102u);
  ZcGePoint2d last;
  poly->getPointAt(101, last);
  EXPECT_NEAR(last.x, acad(c.endStationElevation()).x, 1e-9);
  delete poly;

  ZcGeMatrix3d move, turn;
  move.setToTranslation(ZcGeVector3d(20, 8, 0));
  turn.setToRotation(0.5, ZcGeVector3d::kZAxis);
  ASSERT_EQ(c.transformBy(turn), Zcad::eOk);
  ExpectNear(c.startStationElevation(), ZcGePoint2d(200, 60));
  ASSERT_EQ(c.transformBy(move), Zcad::eOk);
  ExpectNear(c.startStationElevation(), ZcGePoint2d(210, 62));
  EXPECT_NEAR(c.startGrade(), 0.04, 1e-15);
}

// The extents hold the vertex only where it lies between the ends.
TEST_F(ParabolicInView, ExtentsHoldTheVertexOnlyOnTheCurve) {
  PbCurve crest(ZcGePoint2d(200, 60), 0.04, -0.04, 100);  // top 61 at station 250
  PbCurve rising(ZcGePoint2d(200, 60), 0.04, 0.01, 50);    // vertex beyond its end
  crest.setOwnerView(viewId);
  rising.setOwnerView(viewId);
  ZcDbExtents e;
  ASSERT_EQ(crest.getGeomExtents(e), Zcad::eOk);
  EXPECT_NEAR(e.maxPoint().y, acad(ZcGePoint2d(250, 61)).y, 1e-9);
  ZcDbExtents r;
  ASSERT_EQ(rising.getGeomExtents(r), Zcad::eOk);
  ExpectNear(r.minPoint(), acad(rising.startStationElevation()), 1e-9);
  ExpectNear(r.maxPoint(), acad(rising.endStationElevation()), 1e-9);
  // A point off the curve has no parameter; one on it does.
  double t = 0;
  EXPECT_EQ(crest.getParamAtPoint(acad(ZcGePoint2d(250, 65)), t), Zcad::eInvalidInput);
  ASSERT_EQ(crest.getParamAtPoint(acad(ZcGePoint2d(250, 61)), t), Zcad::eOk);
  EXPECT_NEAR(t, 50, 1e-6);
}

TEST_F(ParabolicInView, RecordRoundTripNewerAndDamage) {
  PbCurve c = PbCrest();
  c.setOwnerView(viewId);
  c.setSegmentCount(17);
  c.setBlockByType(PbCurve::kBlockEndGrade, 1);
  const PbBytes good = kxp::testing::filedBytes(c, ZcDb::kCopyFiler, &db);
  PbCurve back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), good);
  EXPECT_EQ(back.segmentCount(), 17);
  EXPECT_EQ(back.blockByType(PbCurve::kBlockEndGrade), 1);
  EXPECT_EQ(back.ownerView(), viewId);
  {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(PbCurve().KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeHardPointerId(viewId);
    f.writeBoolean(1);
    f.writeUInt32(2);
    PbCurve probe;
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    ExpectNear(probe.endStationElevation(), ZcGePoint2d(1, 0.5));  // no own field read
    EXPECT_EQ(probe.ownerView(), viewId);                           // the base block came before
  }
  {
    // Cut inside the end grade: the start point and the start grade are read, the rest stays.
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(c.KxDbStyleCurve::dwgOutFields(&head), Zcad::eOk);
    head.writeUInt32(1);
    head.writeHardPointerId(viewId);
    head.writeBoolean(1);
    head.writeUInt32(1);
    head.writePoint2d(c.startStationElevation());
    head.writeDouble(c.startGrade());
    const std::size_t cutAt = head.buffer().size() + 4;
    PbCurve probe;
    const PbBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cutAt));
    EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
    ExpectNear(probe.startStationElevation(), c.startStationElevation());
    EXPECT_EQ(probe.startGrade(), c.startGrade());
    EXPECT_EQ(probe.endGrade(), PbCurve().endGrade());
    EXPECT_EQ(probe.segmentCount(), 100);
    EXPECT_EQ(probe.ownerView(), viewId);
  }
  // Damaged anywhere: a status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5102u, [&](const PbBytes& bytes) {
    PbCurve probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(ParabolicInView, GripsAndTheirDrags) {
  PbCurve c(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  c.setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(c.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 8);
  const int kinds[] = {4, 5, 6, 1, 2, 3, 7, 8};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(static_cast<const PbCurve::GripRecord*>(grips[i]->appData())->kind(), kinds[i]);
  ExpectNear(grips[0]->gripPoint(), acad(c.startStationElevation()));
  ExpectNear(grips[2]->gripPoint(), acad(ZcGePoint2d(250, PbY(c, 250))));
  const auto drag = [&](int i, const ZcGeVector3d& offset) {
    ZcDbVoidPtrArray records;
    records.append(grips[i]->appData());
    ASSERT_EQ(c.moveGripPointsAt(records, offset, 0), Zcad::eOk);
  };
  // Moving the whole curve keeps its grades and length.
  drag(5, ZcGeVector3d(20, 8, 0));
  ExpectNear(c.startStationElevation(), ZcGePoint2d(210, 62), 1e-9);
  EXPECT_NEAR(c.lengthProj(), 100, 1e-9);
  EXPECT_NEAR(c.startGrade(), 0.04, 1e-12);
  // The start point dragged past the middle stays where it was.
  const ZcGePoint2d before = c.startStationElevation();
  drag(0, ZcGeVector3d(2 * 60, 0, 0));
  ExpectNear(c.startStationElevation(), before, 1e-9);
  // The start-grade handle: both ends stay, the grade is the handle's slope.
  const ZcGePoint2d s0 = c.startStationElevation(), e0 = c.endStationElevation();
  const ZcGeVector2d dir = static_cast<const PbCurve::GripRecord*>(grips[6]->appData())->direction() * 6.0;
  const ZcGePoint2d handle = stEl(acad(s0) + ZcGeVector3d(dir.x, dir.y + 2, 0));
  drag(6, ZcGeVector3d(0, 2, 0));
  ExpectNear(c.startStationElevation(), s0, 1e-9);
  ExpectNear(c.endStationElevation(), e0, 1e-9);
  EXPECT_NEAR(c.startGrade(), (handle.y - s0.y) / (handle.x - s0.x), 1e-12);
  // A vertical end-grade handle has no slope: the curve becomes the default
  // parabola (origin, grades 0 and 1, length 1).
  const auto* endGrade = static_cast<const PbCurve::GripRecord*>(grips[7]->appData());
  const ZcGeVector2d d = endGrade->direction() * 6.0;
  drag(7, ZcGeVector3d(-d.x, 1.0, 0));
  ExpectNear(c.startStationElevation(), ZcGePoint2d(0, 0), 1e-12);
  EXPECT_NEAR(c.lengthProj(), 1, 1e-12);
  EXPECT_NEAR(c.startGrade(), 0, 1e-12);
  EXPECT_NEAR(c.endGrade(), 1, 1e-12);
  for (ZcDbGripData* g : grips) delete g;
  c.gripStatus(ZcDb::kGripsToBeDeleted);

  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  ASSERT_EQ(c.getOsnapPoints(ZcDb::kOsModeMid, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids), Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  ExpectNear(snaps[0], acad(c.middlePoint()), 1e-9);
}

TEST_F(ParabolicInView, CrossingsWithGradeLinesAndHostLines) {
  PbCurve c(ZcGePoint2d(200, 60), 0.04, -0.04, 100);  // top 61 at station 250
  c.setOwnerView(viewId);
  const double y = 60.5;  // crosses where 0.04 t - 0.0004 t^2 = 0.5
  const double r = std::sqrt(0.04 * 0.04 - 4 * 0.0004 * 0.5);
  const double t1 = (0.04 - r) / 0.0008, t2 = (0.04 + r) / 0.0008;
  KxDbProfileEntityTangent level(ZcGePoint2d(150, y), ZcGePoint2d(350, y));
  ZcDbLine host(acad(ZcGePoint2d(150, y)), acad(ZcGePoint2d(350, y)));
  KxDbLine own(acad(ZcGePoint2d(150, y)), acad(ZcGePoint2d(350, y)));  // not a host line
  for (const ZcDbEntity* other : {static_cast<const ZcDbEntity*>(&level), static_cast<const ZcDbEntity*>(&host),
                                  static_cast<const ZcDbEntity*>(&own)}) {
    ZcGePoint3dArray points;
    ASSERT_EQ(c.intersectWith(other, ZcDb::kOnBothOperands, points), Zcad::eOk);
    ASSERT_EQ(points.length(), 2);
    std::vector<double> xs = {stEl(points[0]).x, stEl(points[1]).x};
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], 200 + t1, 1e-6);
    EXPECT_NEAR(xs[1], 200 + t2, 1e-6);
  }
  // The lower half circle under the level line crosses the crest twice; the
  // system's own arc is met like the host arc of the same points, on the
  // crest.
  const ZcGePoint3d left = acad(ZcGePoint2d(200, y)), right = acad(ZcGePoint2d(300, y));
  const ZcGePoint3d centre = left + (right - left) / 2.0;
  const double radius = left.distanceTo(right) / 2.0;
  ZcDbArc hostArc(centre, radius, M_PI, 2 * M_PI);
  KxDbArc ownArc(centre, radius, M_PI, 2 * M_PI, 0);
  ZcGePoint3dArray viaHost, viaOwn;
  ASSERT_EQ(c.intersectWith(&hostArc, ZcDb::kOnBothOperands, viaHost), Zcad::eOk);
  ASSERT_EQ(c.intersectWith(&ownArc, ZcDb::kOnBothOperands, viaOwn), Zcad::eOk);
  ASSERT_EQ(viaHost.length(), 2);
  ASSERT_EQ(viaOwn.length(), 2);
  for (int i = 0; i < 2; ++i) {
    ExpectNear(viaOwn[i], viaHost[i], 1e-6);
    const ZcGePoint2d se = stEl(viaOwn[i]);
    EXPECT_NEAR(se.y, PbY(c, se.x), 1e-6);
  }
  // The asymmetric curve made of the same parabola's halves finds the same crossings.
  const KxGeParabola p = c.parabola();
  KxGeParabola* first = nullptr;
  KxGeParabola* second = nullptr;
  p.getSplitCurves(50, first, second);
  ASSERT_NE(first, nullptr);
  KxDbProfileEntityCurveAsymmetric asym(*first, second->endPoint());
  delete first;
  delete second;
  asym.setOwnerView(viewId);
  ZcGePoint3dArray points;
  for (const ZcDbEntity* other : {static_cast<const ZcDbEntity*>(&level), static_cast<const ZcDbEntity*>(&own)}) {
    points.setLogicalLength(0);
    ASSERT_EQ(asym.intersectWith(other, ZcDb::kOnBothOperands, points), Zcad::eOk);
    ASSERT_EQ(points.length(), 2);
    EXPECT_NEAR(stEl(points[0]).x, 200 + t1, 1e-6);
    EXPECT_NEAR(stEl(points[1]).x, 200 + t2, 1e-6);
  }
  points.setLogicalLength(0);
  ASSERT_EQ(asym.intersectWith(&ownArc, ZcDb::kOnBothOperands, points), Zcad::eOk);
  EXPECT_EQ(points.length(), 2);
}

TEST_F(ParabolicInView, DrawsChordsAndArrowInsideTheView) {
  PbCurve c(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  c.setOwnerView(viewId);
  c.setSegmentCount(20);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(c.worldDraw(&rec));
  const auto pieces = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(pieces.size(), 21u + 3u);  // 22 samples, three arrow sides
  ExpectNear(pieces[0]->points[0], acad(c.startStationElevation()));
  ExpectNear(pieces[20]->points[1], acad(c.endStationElevation()));
  // The arrow's tip lies on the curve past its middle, pointing along the travel.
  const ZcGePoint3d tip = pieces[21]->points[0];
  const ZcGePoint2d tipStEl = stEl(tip);
  EXPECT_NEAR(tipStEl.y, PbY(c, tipStEl.x), 1e-9);
  EXPECT_GT(tipStEl.x, 250.0);
  const ZcGePoint3d left = pieces[22]->points[0], right = pieces[22]->points[1];
  EXPECT_GT(tip.x, (left.x + right.x) / 2);
  c.setArrowVisible(0);
  rec.clear();
  ASSERT_TRUE(c.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 21);
}

TEST_F(ParabolicInView, TypedDimensionValues) {
  auto* curve = new PbCurve(ZcGePoint2d(200, 60), 0.04, -0.02, 100);  // a crest
  curve->setOwnerView(viewId);
  const ZcDbObjectId id = append(curve);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(curve->getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  curve->close();
  struct Typed {
    int grip;  // 5 move, 2 middle (radius), 7 end grade
    double value;
    ZcGeVector3d offset;
  };
  for (const Typed t : {Typed{5, 5.0, ZcGeVector3d(6, 0, 0)}, Typed{2, 2000.0, ZcGeVector3d()},
                        Typed{7, 0.03, ZcGeVector3d()}}) {
    SCOPED_TRACE(t.grip);
    ZcArray<ZcDbDimData*> dims;
    grips[t.grip]->hotGripDimensionFunc()(grips[t.grip], id, 1.0, dims);
    ASSERT_EQ(dims.length(), 1);
    ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
    const ZcGePoint2d s = curve->startStationElevation(), e = curve->endStationElevation();
    dims[0]->dimSetFunc()(dims[0], curve, std::nan(""), t.offset);  // does not read: nothing changes
    ExpectNear(curve->startStationElevation(), s);
    dims[0]->dimSetFunc()(dims[0], curve, t.value, t.offset);
    if (t.grip == 5) {
      // 5 units along the drag, which is along the stations here.
      ExpectNear(curve->startStationElevation(), s + ZcGeVector2d(5, 0), 1e-9);
    } else if (t.grip == 2) {
      EXPECT_NEAR(curve->lengthProj() / (curve->startGrade() - curve->endGrade()), 2000, 1e-6);
      ExpectNear(curve->endStationElevation(), e, 1e-9);
    } else {
      double grade = 0;
      ASSERT_NE(kxagSettingsValue(KxSt::kValueGrade)->asGrade()->promptToValue(kxagDoubleToString(0.03), grade), 0);
      EXPECT_NEAR(curve->endGrade(), -grade, 1e-12);  // a crest falls at its end
      ExpectNear(curve->endStationElevation(), e, 1e-9);
    }
    curve->close();
    for (ZcDbDimData* d : dims) {
      delete d->dimension();
      delete d;
    }
  }
  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
  curve->gripStatus(ZcDb::kGripsToBeDeleted);
  curve->close();
  for (ZcDbGripData* g : grips) delete g;
}

// A curve stored running towards smaller stations (from 100 back to 50): the
// area over a range inside it is the integral of its elevation there, not 0.
TEST(ParabolicCurve, AreaOfACurveRunningToSmallerStations) {
  const auto y = [](double s) { return 12.0 - 0.001 * (s - 75.0) * (s - 75.0); };
  const PbCurve c(KxGeParabola(ZcGePoint2d(100, y(100)), ZcGePoint2d(75, y(75)), ZcGePoint2d(50, y(50))));
  ASSERT_LT(c.endStation(), c.startStation());
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) sum += std::fabs(y(60 + 30.0 * (i + 0.5) / n)) * 30.0 / n;
  EXPECT_NEAR(c.areaAt(60, 90, 0), sum, 1e-4 * sum);
  EXPECT_NEAR(c.areaAt(90, 60, 0), sum, 1e-4 * sum);
}

// A grade grip dragged on a curve of no length divides by zero: the curve
// keeps finite values. A curve whose length is not a number (as a damaged
// drawing may hold) has no sample points: a drag leaves it as it was.
TEST_F(ParabolicInView, DragsOfDegenerateCurvesStoreNothingNonFinite) {
  PbCurve flat(ZcGePoint2d(200, 60), 0.03, -0.02, 0);
  flat.setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(flat.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 8);
  ZcDbVoidPtrArray records;
  records.append(grips[6]->appData());  // the start grade
  ASSERT_EQ(flat.moveGripPointsAt(records, ZcGeVector3d(0, 2, 0), 0), Zcad::eOk);
  EXPECT_TRUE(PbAllFinite(flat));
  for (ZcDbGripData* g : grips) delete g;
  flat.gripStatus(ZcDb::kGripsToBeDeleted);

  PbCurve lost(ZcGePoint2d(200, 60), 0.03, -0.02, std::nan(""));
  lost.setOwnerView(viewId);
  ZcDbGripDataPtrArray none;
  EXPECT_EQ(lost.getGripPoints(none, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eInvalidInput);
  EXPECT_EQ(none.length(), 0);
  for (int kind : {3, 4, 7}) {
    PbCurve::GripRecord record;
    record.setKind(kind);
    record.setDirection(ZcGeVector2d(1, 0));
    ZcDbVoidPtrArray one;
    one.append(&record);
    EXPECT_EQ(lost.moveGripPointsAt(one, ZcGeVector3d(4, 2, 0), 0), Zcad::eOk);
    ExpectNear(lost.startStationElevation(), ZcGePoint2d(200, 60));
  }
}

// Typed values: the move needs no length, so a curve of no length moves the
// typed distance along the drag; the radius and grade edits divide by the
// length (the radius edit also by the radius), so on a curve of no length,
// or for a radius of 0, they would store infinite or not-a-number grades:
// the curve stays as it was.
TEST_F(ParabolicInView, TypedValuesOnCurvesOfNoLengthOrRadius) {
  struct Typed {
    const char* name;
    double length;
    int kind;
    double value;
    ZcGePoint2d start;  // where the start point ends
  };
  const ZcGePoint2d s0(200, 60);
  for (const Typed t : {Typed{"move, no length", 0, 3, 5.0, ZcGePoint2d(205, 60)},
                        Typed{"second move code, no length", 0, 9, 5.0, ZcGePoint2d(205, 60)},
                        Typed{"radius, no length", 0, 6, 50.0, s0}, Typed{"start grade, no length", 0, 7, 0.03, s0},
                        Typed{"end grade, no length", 0, 8, 0.03, s0}, Typed{"radius 0", 100, 6, 0.0, s0}}) {
    SCOPED_TRACE(t.name);
    PbCurve c(s0, 0.04, -0.02, t.length);
    c.setOwnerView(viewId);
    PbCurve::GripRecord record;
    record.setKind(t.kind);
    ZcDbAlignedDimension* dim =
        PbCurve::dim_createAlignDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 0, 0), L"x");
    ZcDbDimData* data = PbCurve::dim_createData(ZcDbObjectId::kNull, dim);
    data->setAppData(&record);
    // 6 drawing units along x are 3 stations: the drag runs along the stations.
    const ZcGeVector3d offset(6, 0, 0);
    EXPECT_TRUE(PbCurve::dim_setDimValueFunc(data, &c, t.value, offset).isEqualTo(offset));
    ExpectNear(c.startStationElevation(), t.start, 1e-9);
    EXPECT_TRUE(PbAllFinite(c));
    EXPECT_DOUBLE_EQ(c.startGrade(), 0.04);
    EXPECT_DOUBLE_EQ(c.endGrade(), -0.02);
    EXPECT_DOUBLE_EQ(c.lengthProj(), t.length);
    delete dim;
    delete data;
  }
}

// A typed move goes along the drag as the host's vectors normalise it: a
// drag shorter than the vector tolerance stays as it is, so the curve moves
// by that tiny drag times the value, not by the whole value.
TEST_F(ParabolicInView, TypedMoveAlongADragShorterThanTheTolerance) {
  for (const double length : {100.0, 0.0}) {
    SCOPED_TRACE(length);
    PbCurve c(ZcGePoint2d(200, 60), 0.04, -0.02, length);
    c.setOwnerView(viewId);
    PbCurve::GripRecord record;
    record.setKind(3);
    ZcDbAlignedDimension* dim =
        PbCurve::dim_createAlignDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 0, 0), L"x");
    ZcDbDimData* data = PbCurve::dim_createData(ZcDbObjectId::kNull, dim);
    data->setAppData(&record);
    PbCurve::dim_setDimValueFunc(data, &c, 5.0, ZcGeVector3d(1e-13, 0, 0));
    ExpectNear(c.startStationElevation(), ZcGePoint2d(200, 60), 1e-9);
    delete dim;
    delete data;
  }
}

// The curve protocol asserts read access, the answers it does not offer
// included: on a resident curve that is not open each stops the host.
TEST_F(ParabolicInView, ProtocolAssertsReadAccess) {
  auto* curve = new PbCurve(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  curve->setOwnerView(viewId);
  append(curve);
  curve->close();
  ZcGeVector3d v;
  ZcDbCurve* projected = nullptr;
  ZcDbVoidPtrArray curves;
  ZcDbSpline* spline = nullptr;
  double area = 0;
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"isClosed", [&] { (void)curve->isClosed(); }},
      {"isPeriodic", [&] { (void)curve->isPeriodic(); }},
      {"isPlanar", [&] { (void)curve->isPlanar(); }},
      {"getSecondDeriv by parameter", [&] { (void)curve->getSecondDeriv(1.0, v); }},
      {"getSecondDeriv by point", [&] { (void)curve->getSecondDeriv(ZcGePoint3d(), v); }},
      {"getOrthoProjectedCurve", [&] { (void)curve->getOrthoProjectedCurve(ZcGePlane(), projected); }},
      {"getProjectedCurve", [&] { (void)curve->getProjectedCurve(ZcGePlane(), ZcGeVector3d::kZAxis, projected); }},
      {"getOffsetCurves", [&] { (void)curve->getOffsetCurves(1.0, curves); }},
      {"getOffsetCurvesGivenPlaneNormal",
       [&] { (void)curve->getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kZAxis, 1.0, curves); }},
      {"getSpline", [&] { (void)curve->getSpline(spline); }},
      {"getArea", [&] { (void)curve->getArea(area); }},
  };
  for (const auto& c : cases) EXPECT_TRUE(kxp::testing::CaptureAbort(c.call).has_value()) << c.name;
}

// A new grip record is empty; a grip without a record (not one the curve
// made), dimension data without one, an entity of another class and a null
// entry in a drag's list give a neutral answer, never a read through a null
// pointer.
TEST_F(ParabolicInView, GripCallbacksWithoutARecord) {
  PbCurve::GripRecord fresh;
  EXPECT_EQ(fresh.kind(), 0);
  EXPECT_TRUE(fresh.toolTip().IsEmpty());
  EXPECT_TRUE(fresh.direction().isZeroLength());
  EXPECT_TRUE(fresh.isDimDataEmpty());

  auto* curve = new PbCurve(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  curve->setOwnerView(viewId);
  const ZcDbObjectId id = append(curve);
  curve->close();
  ZcDbGripData bare;
  bare.setGripPoint(ZcGePoint3d(1, 2, 0));
  kxp::RecordingDraw rec;
  ZcGePoint3d image = bare.gripPoint();
  EXPECT_FALSE(PbCurve::grip_worldDraw(&bare, &rec, id, ZcDbGripOperations::kWarmGrip, &image, 1.0));
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(CString(PbCurve::grip_toolTipFunc(&bare)), CString(L""));
  ZcArray<ZcDbDimData*> dims;
  PbCurve::dim_gripDimensionFunc(&bare, id, 1.0, dims);
  EXPECT_EQ(dims.length(), 0);

  ZcDbAlignedDimension* dim =
      PbCurve::dim_createAlignDimension(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(0, 0, 0), L"x");
  ZcDbDimData* data = PbCurve::dim_createData(id, dim);  // no record
  const ZcGeVector3d offset(6, 0, 0);
  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_TRUE(PbCurve::dim_setDimValueFunc(data, curve, 5.0, offset).isEqualTo(offset));
  ExpectNear(curve->startStationElevation(), ZcGePoint2d(200, 60));
  PbCurve::GripRecord move;
  move.setKind(3);
  data->setAppData(&move);
  ZcDbLine other(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  EXPECT_TRUE(PbCurve::dim_setDimValueFunc(data, &other, 5.0, offset).isEqualTo(offset));
  // The null entry is passed over; the move after it applies (3 stations).
  ZcDbVoidPtrArray records;
  records.append(nullptr);
  records.append(&move);
  ASSERT_EQ(curve->moveGripPointsAt(records, offset, 0), Zcad::eOk);
  ExpectNear(curve->startStationElevation(), ZcGePoint2d(203, 60), 1e-9);
  curve->close();
  delete dim;
  delete data;
}

}  // namespace
