// The asymmetric curve: defaults, constructors in any order, the joint of
// its two parabolas after every edit, extremes, the area against its two
// parabolas, splitting and the curve protocol in a view, and the record.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxGeParabola.h"
#include "SubEntityTesting.h"

#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <rx/ZcRxClass.h>
#include <dbent/Line.h>
#include <dbent/Spline.h>
#include <ge/Plane.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using AsBytes = std::vector<std::uint8_t>;
using AsCurve = KxDbProfileEntityCurveAsymmetric;

// Rising 3 % into a crest, shift at station 40, falling to -2 % at 100.
AsCurve AsCrest() { return AsCurve(ZcGePoint2d(0, 10), 0.03, 0.005, -0.02, 40, 60); }

// The two parabolas meet with one elevation and one grade.
void AsExpectJoined(const AsCurve& c) {
  SCOPED_TRACE("joined");
  const KxGeParabola a = c.parabola1(), b = c.parabola2();
  ExpectNear(a.endPoint(), b.basePoint());
  EXPECT_NEAR(a.gradeAtParam(a.lengthProj()), b.gradeIn(), 1e-12);
  ExpectNear(b.endPoint(), c.endStationElevation());
}

TEST(AsymmetricCurve, DefaultsAndConstructors) {
  const AsCurve d;
  ExpectNear(d.shiftPoint(), ZcGePoint2d(1, 0.25));
  ExpectNear(d.endStationElevation(), ZcGePoint2d(2, 1));
  EXPECT_EQ(d.lengthProj(), 2);
  EXPECT_EQ(d.segmentCount(), 100);
  EXPECT_EQ(d.profileEntityType(), KxDbProfileEntity::kCurveAsymmetric);

  // Four points in every order give one curve through all four.
  std::vector<ZcGePoint2d> p = {{0, 10}, {20, 10.4}, {40, 10.5}, {100, 9.8}};
  const AsBytes first = kxp::testing::filedBytes(AsCurve(p[0], p[1], p[2], p[3]));
  std::sort(p.begin(), p.end(), [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x < b.x; });
  do {
    const AsCurve c(p[0], p[1], p[2], p[3]);
    EXPECT_EQ(kxp::testing::filedBytes(c), first);
  } while (std::next_permutation(p.begin(), p.end(),
                                 [](const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.x < b.x; }));
  const AsCurve c(p[0], p[1], p[2], p[3]);
  for (const ZcGePoint2d& q : {ZcGePoint2d(0, 10), ZcGePoint2d(20, 10.4), ZcGePoint2d(40, 10.5), ZcGePoint2d(100, 9.8)})
    EXPECT_EQ(c.isOn(q, 0), 1);
  AsExpectJoined(c);

  // A fourth point at the shift station: the second part is the unit one.
  const AsCurve unit(ZcGePoint2d(0, 10), ZcGePoint2d(20, 10.4), ZcGePoint2d(40, 10.5), ZcGePoint2d(40, 12));
  ExpectNear(unit.shiftPoint(), ZcGePoint2d(40, 10.5));
  EXPECT_EQ(unit.lengthProj2(), 1);
  EXPECT_EQ(unit.endGrade(), 1);

  // From a parabola and an end before its end: nothing set, the defaults stay.
  const KxGeParabola arc(ZcGePoint2d(0, 0), 0.02, 0.0, 50);
  const AsCurve refused(arc, ZcGePoint2d(30, 0));
  EXPECT_EQ(kxp::testing::filedBytes(refused), kxp::testing::filedBytes(AsCurve()));
  // From a parabola, a second length and an end grade.
  const AsCurve byGrade(arc, 30, -0.03);
  EXPECT_NEAR(byGrade.endGrade(), -0.03, 1e-12);
  EXPECT_NEAR(byGrade.lengthProj2(), 30, 1e-12);
  AsExpectJoined(byGrade);
}

TEST(AsymmetricCurve, EditsKeepTheParabolasJoined) {
  AsCurve c = AsCrest();
  const AsBytes before = kxp::testing::filedBytes(c);
  EXPECT_EQ(c.set(c.parabola1(), ZcGePoint2d(40, 3)), 0);  // the end at the shift station
  EXPECT_EQ(c.setStartStationElevation(100, 1), 0);
  EXPECT_EQ(c.setEndStationElevation(0, 1), 0);
  EXPECT_EQ(kxp::testing::filedBytes(c), before);
  EXPECT_EQ(c.setShiftPoint(ZcGePoint2d(150, 1)), 1);  // outside: the same curve rebuilt
  ExpectNear(c.shiftPoint(), AsCrest().shiftPoint());
  EXPECT_NEAR(c.endGrade(), -0.02, 1e-12);
  // Before the first middle: the three-point parabola falls back to the
  // default one (origin, grades 0 and 1, length 1) and the curve is rebuilt
  // from it, keeping its end.
  AsCurve fallBack = c;
  EXPECT_EQ(fallBack.setShiftPoint(ZcGePoint2d(10, 1)), 1);
  ExpectNear(fallBack.startStationElevation(), ZcGePoint2d(0, 0));
  EXPECT_NEAR(fallBack.lengthProj1(), 1, 1e-12);
  EXPECT_NEAR(fallBack.startGrade(), 0, 1e-12);
  ExpectNear(fallBack.endStationElevation(), c.endStationElevation());

  ASSERT_EQ(c.setShiftPoint(ZcGePoint2d(50, 10.6)), 1);
  ExpectNear(c.shiftPoint(), ZcGePoint2d(50, 10.6));
  ExpectNear(c.endStationElevation(), AsCrest().endStationElevation());
  AsExpectJoined(c);

  // A new start on the second parabola: the first parabola lies on the old second one.
  AsCurve s = AsCrest();
  const KxGeParabola oldSecond = s.parabola2();
  const double y60 = oldSecond.pointAtLengthProj(20).y;
  ASSERT_EQ(s.setStartStationElevation(60, y60), 1);
  EXPECT_NEAR(s.parabola1().pointAtLengthProj(10).y, oldSecond.pointAtLengthProj(30).y, 1e-9);
  ExpectNear(s.endStationElevation(), AsCrest().endStationElevation());
  AsExpectJoined(s);

  // A new end before the shift point: the first parabola is cut to half the new length.
  AsCurve e = AsCrest();
  ASSERT_EQ(e.setEndStationElevation(30, 10.5), 1);
  EXPECT_NEAR(e.lengthProj1(), 15, 1e-12);
  ExpectNear(e.endStationElevation(), ZcGePoint2d(30, 10.5));
  AsExpectJoined(e);

  // Flip leaves the curve as it is: it always runs towards greater stations.
  AsCurve f = AsCrest();
  f.flip();
  ExpectNear(f.startStationElevation(), AsCrest().startStationElevation());
  ExpectNear(f.endStationElevation(), AsCrest().endStationElevation());
  EXPECT_EQ(f.lengthProj1(), 40);
  EXPECT_EQ(f.startGrade(), 0.03);
}

TEST(AsymmetricCurve, ExtremesAndAreaAgainstTheParabolas) {
  const AsCurve c = AsCrest();
  // The top lies on the second parabola (grade 0.005 at the shift, -0.02 at the end).
  const KxGeParabola b = c.parabola2();
  const double tTop = b.lengthProj() * 0.005 / 0.025;
  EXPECT_NEAR(c.maxElevation(), b.pointAtLengthProj(tTop).y, 1e-12);
  EXPECT_NEAR(c.minElevation(), 10, 1e-12);

  const KxDbProfileEntityCurveParabolic first(c.parabola1()), second(c.parabola2());
  EXPECT_NEAR(c.areaAt(0, 100, 0), first.areaAt(0, 40, 0) + second.areaAt(40, 100, 0), 1e-9);
  EXPECT_NEAR(c.areaAt(30, 10, 0), first.areaAt(10, 30, 0), 1e-9);
  // Against a numeric integral, the datum crossing the curve.
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double s = 100.0 * (i + 0.5) / n;
    const double y = s <= 40 ? c.parabola1().pointAtLengthProj(s).y : b.pointAtLengthProj(s - 40).y;
    sum += std::fabs(y - 10.3) * 100.0 / n;
  }
  EXPECT_NEAR(c.areaAt(0, 100, -10.3), sum, 1e-4);
  EXPECT_EQ(c.areaAt(200, 300, 0), 0.0);
}

class AsymmetricInView : public SubEntityTest {};

// The class records and class identifiers of the three curve kinds.
TEST_F(AsymmetricInView, CurveKindsRegistration) {
  const struct {
    ZcRxClass* desc;
    const wchar_t* name;
    const wchar_t* dxf;
    const wchar_t* product;
    GUID id;
    GUID (*classId)();
  } kinds[] = {
      {KxDbProfileEntityCurveParabolic::desc(), L"KxDbProfileEntityCurveParabolic",
       L"KXDBPROFILEENTITYCURVEPARABOLIC", L"|Product Desc:     Примитив профиля - Парабола\t",
       GUID{0x67B1F49E, 0xBF31, 0x460D, {0x80, 0x84, 0xD8, 0xF9, 0xF7, 0x3B, 0x08, 0xC1}},
       [] {
         GUID g{};
         KxDbProfileEntityCurveParabolic().getClassID(&g);
         return g;
       }},
      {AsCurve::desc(), L"KxDbProfileEntityCurveAsymmetric", L"KXDBPROFILEENTITYCURVEASYMMETRIC",
       L"|Product Desc:     Примитив профиля - Асимметричная параболя\t",
       GUID{0xF7D47FE9, 0x3FDB, 0x4D16, {0xB0, 0x35, 0x41, 0xCE, 0x95, 0x41, 0xC9, 0x98}},
       [] {
         GUID g{};
         AsCurve().getClassID(&g);
         return g;
       }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(testing::Message() << k.dxf);
    ASSERT_NE(k.desc, nullptr);
    EXPECT_EQ(std::wstring(k.desc->name()), k.name);
    EXPECT_EQ(std::wstring(k.desc->dxfName()), k.dxf);
    EXPECT_EQ(std::wstring(k.desc->parentName()), L"KxDbProfileEntity");
    int dwg = 0, maint = 0;
    k.desc->getClassVersion(dwg, maint);
    EXPECT_EQ(dwg, 33);
    EXPECT_EQ(maint, 4);
    EXPECT_EQ(k.desc->proxyFlags(), 3071);
    const std::wstring app = k.desc->appName(), product = k.product;
    EXPECT_EQ(app.rfind(L"\"KxProfileModel", 0), 0u);
    EXPECT_NE(app.find(product), std::wstring::npos);
    const GUID got = k.classId();
    EXPECT_EQ(std::memcmp(&got, &k.id, sizeof(GUID)), 0);
  }
  GUID circular{};
  ASSERT_EQ(KxDbProfileEntityCurveCircular().getClassID(&circular), Zcad::eOk);
  const GUID expected{0x7571B6B4, 0x35DF, 0x4834, {0xB4, 0xE6, 0x5D, 0xBF, 0xD9, 0x70, 0x14, 0x6B}};
  EXPECT_EQ(std::memcmp(&circular, &expected, sizeof(GUID)), 0);
}

TEST_F(AsymmetricInView, CurveProtocolAndSplitting) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  double t = 0, d = 0;
  ASSERT_EQ(c.getParamAtDist(c.lengthFull(), t), Zcad::eOk);
  EXPECT_NEAR(t, 100, 1e-6);
  ASSERT_EQ(c.getDistAtParam(100, d), Zcad::eOk);
  EXPECT_NEAR(d, c.lengthFull(), 1e-9);
  ZcGePoint3d p;
  ASSERT_EQ(c.getPointAtParam(40, p), Zcad::eOk);
  ExpectNear(p, acad(c.shiftPoint()));
  EXPECT_EQ(c.getPointAtParam(-0.1, p), Zcad::eInvalidInput);
  ASSERT_EQ(c.getParamAtPoint(acad(c.parabola2().pointAtLengthProj(30)), t), Zcad::eOk);
  EXPECT_NEAR(t, 70, 1e-6);
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  ASSERT_EQ(c.getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(planarity), 2);
  EXPECT_TRUE(plane.normal().isParallelTo(ZcGeVector3d::kZAxis));

  ZcGeDoubleArray at;
  at.append(25);
  ZcDbVoidPtrArray pieces;
  c.setSegmentCount(33);
  c.setArrowVisible(0);
  ASSERT_EQ(c.getSplitCurves(at, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 2);
  auto* head = static_cast<KxDbProfileEntity*>(pieces[0]);
  auto* tail = static_cast<KxDbProfileEntity*>(pieces[1]);
  EXPECT_EQ(head->profileEntityType(), KxDbProfileEntity::kCurveParabolic);
  EXPECT_EQ(tail->profileEntityType(), KxDbProfileEntity::kCurveAsymmetric);
  ExpectNear(head->endStationElevation(), tail->startStationElevation());
  ExpectNear(tail->endStationElevation(), c.endStationElevation());
  EXPECT_EQ(head->ownerView(), viewId);
  // The parabolic piece takes the common sub-entity data but keeps its own
  // segment count; the asymmetric piece is a copy.
  EXPECT_EQ(head->isArrowVisible(), 0);
  EXPECT_EQ(static_cast<KxDbProfileEntityCurveParabolic*>(head)->segmentCount(), 100);
  EXPECT_EQ(static_cast<AsCurve*>(tail)->segmentCount(), 33);
  for (void* piece : pieces) delete static_cast<KxDbProfileEntity*>(piece);
  c.setSegmentCount(100);
  c.setArrowVisible(1);
  ZcGeDoubleArray zero;
  zero.append(0);
  ZcDbVoidPtrArray none;
  ASSERT_EQ(c.getSplitCurves(zero, none), Zcad::eOk);
  EXPECT_EQ(none.length(), 0);

  // Drawn: both parabolas' chords, then the arrow's three sides, its tip on the curve.
  kxp::RecordingDraw rec;
  c.setSegmentCount(10);
  ASSERT_TRUE(c.worldDraw(&rec));
  const auto drawn = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(drawn.size(), 2u * 12u - 1u + 3u);
  EXPECT_EQ(c.isOn(stEl(drawn[23]->points[0]), 0), 1);
  c.setSegmentCount(100);

  ZcDbVoidPtrArray models;
  ASSERT_TRUE(c.model2d(models));
  auto* poly = static_cast<ZcDbPolyline*>(models[0]);
  EXPECT_EQ(poly->numVerts(), 2u * 102u);
  delete poly;
}

// Distances by the point's station, not by its projection onto the curve.
TEST_F(AsymmetricInView, DistanceAtAPointGoesByItsStation) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  const struct {
    double station;
    double param;  // the curve parameter at that station
  } cases[] = {{200, 0}, {230, 30}, {240, 40}, {275, 75}, {300, 100}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.station);
    double byPoint = 0, byParam = 0;
    // Five units above the curve: the station decides.
    ASSERT_EQ(c.getDistAtPoint(acad(ZcGePoint2d(k.station, 65)), byPoint), Zcad::eOk);
    ASSERT_EQ(c.getDistAtParam(k.param, byParam), Zcad::eOk);
    EXPECT_NEAR(byPoint, byParam, 1e-9);
  }
  double d = 0;
  EXPECT_EQ(c.getDistAtPoint(acad(ZcGePoint2d(300.5, 60)), d), Zcad::eInvalidInput);
  EXPECT_EQ(c.getDistAtPoint(acad(ZcGePoint2d(199.5, 60)), d), Zcad::eInvalidInput);
}

// With extension the answer lies on the first parabola's extension before
// the start or the second's beyond the end; without it, on the curve.
TEST_F(AsymmetricInView, ClosestPointsExtendOnlyOutward) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  const ZcGePoint2d before(170, 58), beyond(330, 59.5);
  ZcGePoint3d p;
  ASSERT_EQ(c.getClosestPointTo(acad(before), p, true), Zcad::eOk);
  ExpectNear(p, acad(c.parabola1().closestPointTo(before, 1)), 1e-6);
  EXPECT_LT(stEl(p).x, 200);
  ASSERT_EQ(c.getClosestPointTo(acad(beyond), p, true), Zcad::eOk);
  ExpectNear(p, acad(c.parabola2().closestPointTo(beyond, 1)), 1e-6);
  EXPECT_GT(stEl(p).x, 300);
  ASSERT_EQ(c.getClosestPointTo(acad(beyond), p, false), Zcad::eOk);
  ExpectNear(p, acad(c.endStationElevation()), 1e-6);
  // High above the start of a steep crest-sag pair the second parabola is
  // the nearer, but its extension there runs back before the shift point:
  // its own nearest point stands.
  AsCurve steep(ZcGePoint2d(200, 60), 1, 0, 1, 2, 2);
  steep.setOwnerView(viewId);
  const ZcGePoint2d high(199.25, 69.75);
  ASSERT_LT(steep.parabola2().closestPointTo(high, 1).x, steep.shiftPoint().x);
  ASSERT_EQ(steep.getClosestPointTo(acad(high), p, true), Zcad::eOk);
  ExpectNear(p, acad(steep.parabola2().closestPointTo(high, 0)), 1e-6);
}

// Extending by a parameter goes through the drawing point of the addressed
// parabola: the curve grows along that parabola at its end or its start.
TEST_F(AsymmetricInView, ExtendByParameterAlongTheEndParabolas) {
  const AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  AsCurve later = c;
  later.setOwnerView(viewId);
  ASSERT_EQ(later.extend(110.0), Zcad::eOk);
  EXPECT_NEAR(later.lengthProj2(), 70, 1e-6);
  ExpectNear(later.endStationElevation(), c.parabola2().pointAtLengthProj(70), 1e-6);
  AsCurve earlier = c;
  earlier.setOwnerView(viewId);
  ASSERT_EQ(earlier.extend(-10.0), Zcad::eOk);
  EXPECT_NEAR(earlier.lengthProj1(), 50, 1e-6);
  ExpectNear(earlier.startStationElevation(), c.parabola1().pointAtLengthProj(-10), 1e-6);
  ExpectNear(earlier.endStationElevation(), c.endStationElevation(), 1e-6);
  EXPECT_EQ(earlier.extend(50.0), Zcad::eInvalidInput);
}

// The asymmetric curve meets a parabolic one; the parabolic kind does not
// look for crossings with an asymmetric curve.
TEST_F(AsymmetricInView, CrossingsBetweenTheParabolicKinds) {
  AsCurve a(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  KxDbProfileEntityCurveParabolic p(ZcGePoint2d(200, 60.5), 0.0, 0.0, 100);
  a.setOwnerView(viewId);
  p.setOwnerView(viewId);
  ZcGePoint3dArray points;
  ASSERT_EQ(a.intersectWith(&p, ZcDb::kOnBothOperands, points), Zcad::eOk);
  ASSERT_EQ(points.length(), 2);
  for (const ZcGePoint3d& q : points) EXPECT_NEAR(stEl(q).y, 60.5, 1e-6);
  points.setLogicalLength(0);
  ASSERT_EQ(p.intersectWith(&a, ZcDb::kOnBothOperands, points), Zcad::eOk);
  EXPECT_EQ(points.length(), 0);
}

// A host line that meets a parabolic or asymmetric curve finds the same
// crossings as the curve's own intersection; the answers the kinds do not
// offer give status 1 and nothing.
TEST_F(AsymmetricInView, HostLinesMeetTheCurvesAndUnofferedAnswers) {
  auto* parabolic = new KxDbProfileEntityCurveParabolic(ZcGePoint2d(200, 60), 0.03, -0.02, 100);
  auto* asymmetric = new AsCurve(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  KxDbProfileEntity* const curves[] = {parabolic, asymmetric};
  for (KxDbProfileEntity* curve : curves) {
    SCOPED_TRACE(curve->profileEntityType());
    curve->setOwnerView(viewId);
    const ZcDbLine host(acad(ZcGePoint2d(150, 60.3)), acad(ZcGePoint2d(350, 60.6)));
    ZcGePoint3dArray own, hosts;
    ASSERT_EQ(curve->intersectWith(&host, ZcDb::kOnBothOperands, own), Zcad::eOk);
    ASSERT_EQ(host.intersectWith(curve, ZcDb::kOnBothOperands, hosts), Zcad::eOk);
    ASSERT_EQ(own.length(), 2);
    ASSERT_EQ(hosts.length(), 2);
    for (const ZcGePoint3d& h : hosts) {
      double nearest = 1e9;
      for (const ZcGePoint3d& o : own) nearest = std::min(nearest, h.distanceTo(o));
      EXPECT_LT(nearest, 1e-6);
      EXPECT_EQ(curve->isOn(stEl(h), 0), 1);
    }
    ZcGeVector3d v;
    ZcDbVoidPtrArray pieces;
    ZcDbSpline* spline = nullptr;
    ZcDbCurve* projected = curve;
    double area = 0;
    const Zcad::ErrorStatus none = Zcad::eNotImplementedYet;
    EXPECT_EQ(curve->getSecondDeriv(10.0, v), none);
    EXPECT_EQ(curve->getSecondDeriv(acad(ZcGePoint2d(210, 60.3)), v), none);
    EXPECT_EQ(curve->getOffsetCurves(1.0, pieces), none);
    EXPECT_EQ(curve->getOffsetCurvesGivenPlaneNormal(ZcGeVector3d::kZAxis, 1.0, pieces), none);
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_EQ(curve->getSpline(spline), none);
    EXPECT_EQ(spline, nullptr);
    EXPECT_EQ(curve->getProjectedCurve(ZcGePlane::kXYPlane, ZcGeVector3d::kZAxis, projected), none);
    EXPECT_EQ(projected, nullptr);
    EXPECT_EQ(curve->getArea(area), none);
    // A complete draw of a curve open for write marks its graphics modified.
    ZcDbObjectId id = append(curve);
    curve->close();
    ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_FALSE(curve->isModified());
    kxp::RecordingDraw rec;
    ASSERT_TRUE(curve->worldDraw(&rec));
    EXPECT_TRUE(curve->isModified());
    curve->close();
  }
  // Without its view the curve has no drawing geometry.
  AsCurve lost = AsCrest();
  ZcGeCurve3d* ge = nullptr;
  EXPECT_NE(static_cast<const ZcDbCurve&>(lost).getZcGeCurve(ge), Zcad::eOk);
  EXPECT_EQ(ge, nullptr);
}

TEST_F(AsymmetricInView, RecordRoundTripNewerAndDamage) {
  AsCurve c = AsCrest();
  c.setOwnerView(viewId);
  c.setSegmentCount(23);
  const AsBytes good = kxp::testing::filedBytes(c, ZcDb::kCopyFiler, &db);
  AsCurve back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), good);
  EXPECT_EQ(back.segmentCount(), 23);
  EXPECT_EQ(back.lengthProj2(), 60);
  {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(AsCurve().KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    f.writeHardPointerId(viewId);
    f.writeBoolean(1);
    f.writeUInt32(2);
    AsCurve probe;
    EXPECT_EQ(kxp::testing::readBytesInto(probe, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    ExpectNear(probe.endStationElevation(), ZcGePoint2d(2, 1));  // no own field read
    EXPECT_EQ(probe.ownerView(), viewId);                         // the base block came before
  }
  // Damaged anywhere: a status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5116u, [&](const AsBytes& bytes) {
    AsCurve probe;
    return kxp::testing::readBytesInto(probe, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

TEST_F(AsymmetricInView, GripsKeepTheParabolasJoined) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(c.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 7);
  const int kinds[] = {3, 5, 7, 6, 4, 1, 2};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<const AsCurve::GripRecord*>(grips[i]->appData())->kind, kinds[i]);
  ExpectNear(grips[2]->gripPoint(), acad(c.shiftPoint()));
  const auto drag = [&](int i, const ZcGePoint2d& to, const ZcGePoint2d& from) {
    ZcDbVoidPtrArray records;
    records.append(grips[i]->appData());
    ASSERT_EQ(c.moveGripPointsAt(records, acad(to) - acad(from), 0), Zcad::eOk);
  };
  // The shift point moved: the ends stay, the parabolas stay joined.
  const ZcGePoint2d s0 = c.startStationElevation(), e0 = c.endStationElevation();
  drag(2, ZcGePoint2d(250, 61.5), c.shiftPoint());
  ExpectNear(c.shiftPoint(), ZcGePoint2d(250, 61.5), 1e-9);
  ExpectNear(c.startStationElevation(), s0, 1e-9);
  ExpectNear(c.endStationElevation(), e0, 1e-9);
  AsExpectJoined(c);
  // Dragged beyond the end station, the shift point stays.
  drag(2, ZcGePoint2d(400, 61.5), c.shiftPoint());
  ExpectNear(c.shiftPoint(), ZcGePoint2d(250, 61.5), 1e-9);
  // The second middle moved: the first parabola follows the new joint.
  const ZcGePoint2d q1 = c.parabola2().pointAtLengthProj(c.lengthProj2() / 2);
  drag(3, q1 + ZcGeVector2d(0, 0.3), q1);
  AsExpectJoined(c);
  ExpectNear(c.endStationElevation(), e0, 1e-9);
  for (ZcDbGripData* g : grips) delete g;
  c.gripStatus(ZcDb::kGripsToBeDeleted);
}

// A grip made for a record carries it, its tool tip and the curve's glyph
// (an arrow for the slides 1 and 2, a circle for 3 to 7, nothing for other
// kinds) and no dynamic dimensions; the record joins the curve's list.
// A curve whose lengths are not numbers (as a damaged drawing may hold) has
// no sample points: it offers no grips and a drag leaves it as it was.
TEST_F(AsymmetricInView, GripsOfACurveWithoutLengths) {
  AsCurve lost(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, std::nan(""), std::nan(""));
  lost.setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(lost.getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eInvalidInput);
  EXPECT_EQ(grips.length(), 0);
  for (int kind = 1; kind <= 7; ++kind) {
    AsCurve::GripRecord record;
    record.kind = kind;
    record.direction = ZcGeVector2d(1, 0);
    ZcDbVoidPtrArray one;
    one.append(&record);
    EXPECT_EQ(lost.moveGripPointsAt(one, ZcGeVector3d(4, 2, 0), 0), Zcad::eOk) << kind;
    ExpectNear(lost.startStationElevation(), ZcGePoint2d(200, 60));
  }
}

TEST_F(AsymmetricInView, GripCreateCarriesItsRecord) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  auto* record = new AsCurve::GripRecord();
  record->kind = 3;
  record->toolTip = L"Подсказка";
  ZcDbGripData* grip = c.grip_create(ZcGePoint3d(1, 2, 0), record);
  ASSERT_NE(grip, nullptr);
  EXPECT_TRUE(grip->gripPoint().isEqualTo(ZcGePoint3d(1, 2, 0)));
  EXPECT_EQ(grip->appData(), record);
  ASSERT_NE(grip->toolTipFunc(), nullptr);
  EXPECT_EQ(CString(grip->toolTipFunc()(grip)), CString(L"Подсказка"));
  EXPECT_EQ(grip->hoverDimensionFunc(), nullptr);
  ASSERT_EQ(grip->worldDraw(), &AsCurve::grip_worldDraw);
  struct Glyph { int kind; bool drawn; };
  for (const Glyph g : {Glyph{0, false}, Glyph{1, true}, Glyph{2, true}, Glyph{3, true}, Glyph{7, true},
                        Glyph{8, false}}) {
    record->kind = g.kind;
    record->direction = ZcGeVector2d(1, 0);
    kxp::RecordingDraw rec;
    ZcGePoint3d image = grip->gripPoint();
    const bool answered = AsCurve::grip_worldDraw(grip, &rec, ZcDbObjectId::kNull, ZcDbGripOperations::kWarmGrip,
                                                  &image, 1.0);
    EXPECT_EQ(answered, g.drawn) << g.kind;
    if (!g.drawn) {
      EXPECT_TRUE(rec.calls().empty()) << g.kind;
    }
  }
  delete grip;
  c.gripStatus(ZcDb::kGripsToBeDeleted);
}

// A curve whose lengths are not numbers (as a damaged drawing may hold) has
// no sample points: a new shift point is refused and nothing is read past
// the samples.
TEST(AsymmetricCurve, ShiftPointOfACurveWithoutLengths) {
  AsCurve lost(ZcGePoint2d(0, 10), 0.03, 0.005, -0.02, std::nan(""), std::nan(""));
  EXPECT_EQ(lost.setShiftPoint(ZcGePoint2d(20, 10)), 0);
  ExpectNear(lost.startStationElevation(), ZcGePoint2d(0, 10));
}

// Setting from a first parabola and an end point: an end not beyond the
// first parabola's end station is refused and changes nothing; otherwise the
// first parabola is taken as given and the second leaves the shift point
// with its grade and ends at the end point. An end station that is not a
// number is not "at or before" the first parabola's end, so it is taken.
TEST(AsymmetricCurve, SetFromAParabolaAndAnEndPoint) {
  const KxGeParabola first(ZcGePoint2d(0, 10), 0.03, 0.005, 40);
  struct Case {
    const char* name;
    ZcGePoint2d end;
    int result;
  };
  const Case cases[] = {
      {"before the shift", {30, 11}, 0},
      {"at the shift station", {40, 11}, 0},
      {"beyond", {100, 10.6}, 1},
      {"station not a number", {std::nan(""), 11}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsCurve curve = AsCrest();
    curve.setStartStationElevation(ZcGePoint2d(-5, 9));
    const AsBytes before = kxp::testing::filedBytes(curve);
    ASSERT_EQ(curve.set(first, c.end), c.result);
    if (c.result == 0) {
      EXPECT_EQ(kxp::testing::filedBytes(curve), before);
      continue;
    }
    ExpectNear(curve.startStationElevation(), ZcGePoint2d(0, 10));
    EXPECT_EQ(curve.lengthProj1(), 40);
    EXPECT_NEAR(curve.startGrade(), 0.03, 1e-15);
    if (std::isnan(c.end.x)) {
      EXPECT_TRUE(std::isnan(curve.lengthProj2()));
      continue;
    }
    ExpectNear(curve.endStationElevation(), c.end);
    AsExpectJoined(curve);
  }
}

// From a start direction and points, two of them at one station give a first
// parabola of no length: it holds the start grade at both ends, and the
// second parabola runs from the first point to the third with the end grade
// that meets its elevation, all grades finite.
TEST(AsymmetricCurve, DirectionAndTwoPointsAtOneStationStartAtTheFirstPoint) {
  const AsCurve c(ZcGePoint2d(10, 5), ZcGeVector2d(1, 0.02), ZcGePoint2d(10, 6), ZcGePoint2d(80, 7));
  ExpectNear(c.startStationElevation(), ZcGePoint2d(10, 5));
  EXPECT_EQ(c.lengthProj1(), 0.0);
  EXPECT_NEAR(c.startGrade(), 0.02, 1e-15);
  EXPECT_NEAR(c.parabola1().gradeOut(), 0.02, 1e-15);
  EXPECT_NEAR(c.lengthProj2(), 70.0, 1e-12);
  // The second parabola's mean grade is the chord's: (g + 0.02) / 2 = 2 / 70.
  EXPECT_NEAR(c.endGrade(), 2.0 * (7.0 - 5.0) / 70.0 - 0.02, 1e-12);
  ExpectNear(c.endStationElevation(), ZcGePoint2d(80, 7));
}

// A new start on a curve whose second length is negative (stored as its
// constructor was given it) puts the end before the new first parabola's
// end: the curve cannot be refitted, stays as it was, and the edit answers
// 0, not done.
TEST(AsymmetricCurve, NewStartThatCannotBeFittedIsNotReportedDone) {
  AsCurve c(ZcGePoint2d(0, 10), 0.03, 0.005, -0.02, 40, -10);
  const AsBytes before = kxp::testing::filedBytes(c);
  EXPECT_EQ(c.setStartStationElevation(5, 10.2), 0);
  EXPECT_EQ(kxp::testing::filedBytes(c), before);
}

// Stations that are not numbers are not refused by the edits' "at or
// before" and "at or beyond" tests; the edits run on without a crash and
// leave a curve that still files.
TEST(AsymmetricCurve, EditsWithAStationThatIsNotANumber) {
  const double nan = std::nan("");
  AsCurve start = AsCrest(), end = AsCrest();
  start.setStartStationElevation(nan, 10);
  end.setEndStationElevation(nan, 10);
  EXPECT_FALSE(kxp::testing::filedBytes(start).empty());
  EXPECT_FALSE(kxp::testing::filedBytes(end).empty());
}

// The export is a solid copy in the working drawing's continuous line type,
// also for a curve that is in no drawing (a calculator of the profile).
TEST_F(AsymmetricInView, ExportTakesTheWorkingDrawingsContinuousLineType) {
  ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
  ZcDbDatabase* before = services->workingDatabase();
  services->setWorkingDatabase(&db);
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  ZcDbVoidPtrArray out;
  ASSERT_TRUE(c.model2d(out));
  ASSERT_TRUE(c.model3d(out));
  ASSERT_EQ(out.length(), 2);
  auto* flat = static_cast<ZcDbPolyline*>(out[0]);
  auto* spatial = static_cast<ZcDb3dPolyline*>(out[1]);
  EXPECT_FALSE(db.continuousLinetype().isNull());
  EXPECT_EQ(flat->linetypeId(), db.continuousLinetype());
  EXPECT_EQ(spatial->linetypeId(), db.continuousLinetype());
  delete flat;
  delete spatial;
  services->setWorkingDatabase(before);
}

// The second middle dragged on a curve whose first parabola has no length:
// refitting the first parabola to the new joint would divide by that length
// and store a start grade that is not a number. The first parabola stays,
// the curve keeps finite values and stays joined.
TEST_F(AsymmetricInView, MiddleDragOfACurveWithAFirstParabolaOfNoLength) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 0, 60);
  c.setOwnerView(viewId);
  AsCurve::GripRecord record;
  record.kind = 6;
  ZcDbVoidPtrArray one;
  one.append(&record);
  ASSERT_EQ(c.moveGripPointsAt(one, ZcGeVector3d(0, 4, 0), 0), Zcad::eOk);
  for (double v : {c.startGrade(), c.endGrade(), c.lengthProj1(), c.lengthProj2(), c.startStationElevation().x,
                   c.startStationElevation().y, c.endStationElevation().y})
    EXPECT_TRUE(std::isfinite(v)) << v;
  EXPECT_DOUBLE_EQ(c.lengthProj1(), 0.0);
  EXPECT_DOUBLE_EQ(c.startGrade(), 0.03);
  ExpectNear(c.startStationElevation(), ZcGePoint2d(200, 60));
}

// A grip without a record (not one the curve made) draws nothing and has no
// tool tip; a null entry in a drag's list is passed over and the record
// after it applies.
TEST_F(AsymmetricInView, GripCallbacksWithoutARecord) {
  AsCurve c(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60);
  c.setOwnerView(viewId);
  ZcDbGripData bare;
  bare.setGripPoint(ZcGePoint3d(1, 2, 0));
  kxp::RecordingDraw rec;
  ZcGePoint3d image = bare.gripPoint();
  EXPECT_FALSE(AsCurve::grip_worldDraw(&bare, &rec, ZcDbObjectId::kNull, ZcDbGripOperations::kWarmGrip, &image, 1.0));
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(CString(AsCurve::grip_toolTipFunc(&bare)), CString(L""));
  AsCurve::GripRecord move;
  move.kind = 3;
  ZcDbVoidPtrArray records;
  records.append(nullptr);
  records.append(&move);
  ASSERT_EQ(c.moveGripPointsAt(records, ZcGeVector3d(6, 0, 0), 0), Zcad::eOk);  // 3 stations on
  ExpectNear(c.startStationElevation(), ZcGePoint2d(203, 60), 1e-9);
}

}  // namespace
