// The stairs: run geometry, redistribution over a new length, clamps,
// grips and record.
#include "KxDbBuilding.h"
#include "KxDbStairs.h"

#include "UrbanTestSupport.h"

#include <db/IdMapping.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Curve.h>
#include <ge/Matrix3d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<int> StSteps(const KxDbStairs& s) {
  std::vector<int> out;
  const ZcArray<int> a = s.stepsNumber();
  for (int i = 0; i < a.length(); ++i) out.push_back(a[i]);
  return out;
}

// Opens the stairs' protected steps to the tests.
class StOpenStairs : public KxDbStairs {
public:
  using KxDbStairs::CalculateFlight;
  using KxDbStairs::GetLastPoint;
  using KxDbStairs::CorrectDoubleValue;
  using KxDbStairs::CorrectIntegerValue;
  using KxDbStairs::landLengthByIndex;
};

}  // namespace

TEST(Stairs, DefaultRunLengthHeightAndEnd) {
  StOpenStairs s;
  EXPECT_NEAR(s.stairsLength(), 0.5 + 1.5 + 1.5 + 0.5 + 33 * 0.3, 1e-12);
  EXPECT_NEAR(s.stairsHeight(), 6.6, 1e-12);
  const ZcGePoint3d end = s.GetLastPoint();
  EXPECT_NEAR(end.x, 33 * 0.3 + 2 * 1.5 + 33 * 0.001, 1e-9);  // 12.933
  EXPECT_NEAR(end.z, -6.6, 1e-9);
  EXPECT_NEAR(s.endElevation(), -6.6, 1e-9);
  // Two flights without a landing are joined by one more riser.
  s.set(2, 5, 0.0);
  EXPECT_NEAR(s.GetLastPoint().z, -(s.stairsHeight() + 0.2), 1e-9);
  s.setIsDownStairs(0);
  EXPECT_NEAR(s.GetLastPoint().z, s.stairsHeight() + 0.2, 1e-9);
}

TEST(Stairs, RedistributesOverANewLength) {
  struct Case {
    double length;
    std::vector<int> steps;
    int landings;
  };
  const Case cases[] = {{5.0, {11, 0}, 1},  {4.0, {11}, 0}, {2.0, {6}, 0}, {13.0, {11, 11, 11}, 2},
                        {20.0, {11, 11, 11, 11, 2}, 4}, {0.2, {0}, 0}};
  for (const Case& c : cases) {
    KxDbStairs s;
    EXPECT_EQ(s.reCalculateStair(c.length), 1) << c.length;
    EXPECT_EQ(StSteps(s), c.steps) << c.length;
    ASSERT_EQ(s.landingMiddleNumber(), c.landings) << c.length;
    for (int i = 0; i < c.landings; ++i) EXPECT_EQ(s.landNumber()[i], 1.5);
  }
  KxDbStairs same;
  EXPECT_EQ(same.reCalculateStair(13.7), 0);
  EXPECT_EQ(StSteps(same), (std::vector<int>{11, 11, 11}));
}

TEST(Stairs, ClampsAndIndexRefusals) {
  KxDbStairs s;
  EXPECT_EQ(s.setStepNumber(0, 0), 1);
  int n = 0;
  s.getStepNumber(0, n);
  EXPECT_EQ(n, 1);
  s.setStepNumber(0, 20000);
  s.getStepNumber(0, n);
  EXPECT_EQ(n, 10000);
  EXPECT_EQ(s.setStepNumber(3, 5), 0);
  s.setStairsWidth(0.0);
  EXPECT_EQ(s.stairsWidth(), 0.01);
  s.setLandingFirstLength(-1.0);
  EXPECT_EQ(s.landingFirstLength(), 0.0);
  s.set(0, 0, -1.0);
  EXPECT_EQ(StSteps(s), std::vector<int>{1});
  EXPECT_EQ(s.landingMiddleNumber(), 0);
  double out = 7.0;
  EXPECT_EQ(s.getLandingMiddleLength(0, out), 0);
  EXPECT_EQ(out, 0.0);
  EXPECT_EQ(s.setLandingMiddleLength(0, 1.0), 0);
  s.set(3, 11, 2e8);
  EXPECT_EQ(s.landNumber()[1], 1e8);
}

TEST(Stairs, ArraysAppendUnclampedAndEmpty) {
  StOpenStairs s;
  ZcArray<int> steps;
  steps.append(0);
  steps.append(20000);
  s.setSteps(steps);  // appended to the default three flights, as they stand
  EXPECT_EQ(StSteps(s), (std::vector<int>{11, 11, 11, 0, 20000}));
  s.removeSteps();
  EXPECT_EQ(s.flightNumber(), 0);
  s.setSteps(steps);
  EXPECT_EQ(StSteps(s), (std::vector<int>{0, 20000}));
  ZcArray<double> lands;
  lands.append(-2.0);
  s.setMiddleLands(lands);
  ASSERT_EQ(s.landingMiddleNumber(), 3);
  EXPECT_EQ(s.landNumber()[2], -2.0);
  s.removeMiddleLands();
  EXPECT_EQ(s.landingMiddleNumber(), 0);
  // Two flights joined without a landing: one riser between them.
  EXPECT_NEAR(s.stairsLength(), 0.5 + 0.5 + 20000 * 0.3, 1e-6);
  EXPECT_NEAR(s.GetLastPoint().z, -(20000 + 1) * 0.2, 1e-6);
}

TEST(Stairs, ClampAndLandingHelpers) {
  const struct {
    double x;
    int allowZero;
    double want;
  } doubles[] = {{-1, 0, 0.01}, {0, 0, 0.01}, {0, 1, 0.0}, {-1, 1, 0.0}, {2.5, 0, 2.5}, {3e8, 1, 1e8}, {3e8, 0, 1e8}};
  for (const auto& c : doubles) EXPECT_EQ(StOpenStairs::CorrectDoubleValue(c.x, c.allowZero), c.want) << c.x;
  const int ints[][2] = {{-5, 1}, {0, 1}, {1, 1}, {11, 11}, {10000, 10000}, {10001, 10000}};
  for (const auto& c : ints) EXPECT_EQ(StOpenStairs::CorrectIntegerValue(c[0]), c[1]) << c[0];
  ZcArray<double> list;
  EXPECT_EQ(StOpenStairs::landLengthByIndex(list, 0), 1.5);
  list.append(2.0);
  list.append(3.0);
  EXPECT_EQ(StOpenStairs::landLengthByIndex(list, 0), 2.0);
  EXPECT_EQ(StOpenStairs::landLengthByIndex(list, 1), 3.0);
  EXPECT_EQ(StOpenStairs::landLengthByIndex(list, 7), 3.0);
}

TEST(Stairs, FlightRecordsTreadsAndRisers) {
  StOpenStairs s;
  s.setDirectionDeg(90.0);
  s.setStairsWidth(2.0);
  // Three steps down from (1, 1, 0) along +Y: the start, then each tread's
  // front before and after its riser; the end lies on the last riser.
  ZcArray<ZcGePoint3d> a, b;
  ZcGePoint3d m(1, 1, 0);
  s.CalculateFlight(3, m, a, b);
  ASSERT_EQ(a.length(), 7);
  ASSERT_EQ(b.length(), 7);
  EXPECT_LT(m.distanceTo(ZcGePoint3d(1, 1 + 3 * 0.3 + 3 * 0.001, -0.6)), 1e-9);
  for (int i = 0; i < 7; ++i) {
    // The sides lie a half width either side of the centre, across the run.
    EXPECT_NEAR(a[i].x, 0.0, 1e-12) << i;
    EXPECT_NEAR(b[i].x, 2.0, 1e-12) << i;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-12) << i;
  }
  EXPECT_NEAR(a[1].y - a[0].y, 0.3, 1e-12);
  EXPECT_NEAR(a[2].z - a[1].z, -0.2, 1e-12);
  // No steps: only the start, and the point still moves on by one step.
  ZcArray<ZcGePoint3d> c, d;
  ZcGePoint3d z(0, 0, 0);
  s.setIsDownStairs(0);
  s.CalculateFlight(0, z, c, d);
  EXPECT_EQ(c.length(), 1);
  EXPECT_LT(z.distanceTo(ZcGePoint3d(0, 0.3, 0)), 1e-9);
}

TEST(Stairs, ClassIdIsItsOwn) {
  GUID stairs{}, building{};
  ASSERT_EQ(KxDbStairs().getClassID(&stairs), Zcad::eOk);
  ASSERT_EQ(KxDbBuilding().getClassID(&building), Zcad::eOk);
  EXPECT_NE(std::memcmp(&stairs, &building, sizeof(GUID)), 0);
  EXPECT_NE(stairs.Data1, 0u);
  EXPECT_EQ(KxDbStairs().getClassID(nullptr), Zcad::eInvalidInput);
}

TEST(Stairs, EndGripTurnsAndRedistributes) {
  StOpenStairs s;
  ZcDbIntArray one;
  one.append(1);
  // A zero move measures the run again in plan: 12.933 gives the default run.
  EXPECT_EQ(s.moveGripPointsAt(one, ZcGeVector3d(0, 0, 0)), Zcad::eOk);
  EXPECT_EQ(StSteps(s), (std::vector<int>{11, 11, 11}));
  EXPECT_EQ(s.landingMiddleNumber(), 2);
  // Dragging the end to the +Y side turns the run there.
  const ZcGePoint3d end = s.GetLastPoint();
  s.moveGripPointsAt(one, ZcGeVector3d(-end.x, 5.0 - end.y, 0));
  EXPECT_NEAR(s.directionRad(), M_PI / 2, 1e-12);
  EXPECT_EQ(StSteps(s), (std::vector<int>{11, 0}));  // a run of 5
  ZcDbIntArray zero;
  zero.append(0);
  s.moveGripPointsAt(zero, ZcGeVector3d(1, 2, 3));
  EXPECT_EQ(s.position(), ZcGePoint3d(1, 2, 3));
  // Off elevation 0 the run is still measured in plan: a zero move of the
  // end gives back the same flights.
  StOpenStairs high;
  high.setPosition(ZcGePoint3d(0, 0, 10));
  EXPECT_EQ(high.moveGripPointsAt(one, ZcGeVector3d(0, 0, 0)), Zcad::eOk);
  EXPECT_EQ(StSteps(high), (std::vector<int>{11, 11, 11}));
  EXPECT_EQ(high.landingMiddleNumber(), 2);
}

// The class facts and the host clone need the module's classes registered.
using StairsInModule = cvtest::ModuleFixture;

TEST_F(StairsInModule, IsAnEntityOutOfCurvesAndBlockCopies) {
  KxDbStairs s;
  EXPECT_TRUE(s.isKindOf(KxDbEntity::desc()));
  EXPECT_FALSE(s.isKindOf(ZcDbCurve::desc()));
  EXPECT_EQ(ZcDbCurve::cast(&s), nullptr);
  EXPECT_EQ(s.typeString(), CString(L"KxDbEntity"));
  ZcDbObject* copy = &s;
  ZcDbIdMapping map;
  EXPECT_EQ(s.wblockClone(nullptr, copy, map), Zcad::eOk);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(StairsInModule, DirectionAnglesAndCloneWithSidePoints) {
  KxDbStairs s;
  s.setDirection(ZcGeVector3d(0, -3, 7));  // only X and Y count
  EXPECT_TRUE(s.direction().isEqualTo(ZcGeVector3d(0, -1, 0)));
  EXPECT_NEAR(s.directionRad(), 1.5 * M_PI, 1e-12);  // the angle runs from 0 to 2 pi
  EXPECT_NEAR(s.directionDeg(), 270.0, 1e-9);
  s.setDirectionDeg(-90.0);
  EXPECT_TRUE(s.direction().isEqualTo(ZcGeVector3d(0, -1, 0)));
  s.setDescription(L"Вход");
  s.set(2, 4, 0.7);
  KxGiWorldDraw plan;
  s.worldDraw(&plan);
  std::unique_ptr<KxDbStairs> copy(static_cast<KxDbStairs*>(s.clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(cvtest::Filed(*copy), cvtest::Filed(s));
  ZcGePoint3dArray a, b;
  ZcDbIntArray ids;
  s.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), a, ids);
  copy->getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), b, ids);
  ASSERT_GT(a.length(), 0);
  EXPECT_EQ(a.length(), b.length());
  ZcDbVoidPtrArray ents;
  plan.entityArray(ents);
  for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbEntity*>(ents[i]);
}

TEST(Stairs, DrawsSidesRungsAndFaces) {
  KxDbStairs s;
  s.set(1, 2, 0.0);
  s.setLandingFirstLength(0.0);
  s.setLandingLastLength(0.0);
  // One flight of two: 1 + 2 x 2 points per side; the underlay first.
  KxGiWorldDraw plan;
  EXPECT_TRUE(s.worldDraw(&plan));
  EXPECT_EQ(plan.entityCount(), 1 + 2 + 5);
  s.setDrawSubstrate(0);
  KxGiWorldDraw bare;
  s.worldDraw(&bare);
  EXPECT_EQ(bare.entityCount(), 2 + 5);
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  s.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  EXPECT_EQ(snaps.length(), 10);
  ZcDbVoidPtrArray parts;
  ASSERT_EQ(s.explode(parts), Zcad::eOk);
  EXPECT_EQ(parts.length(), 2 + 5);
  // Breaklines for a drawing are the exploded pieces, piece by piece; for a
  // surface there are none, and what the list held stays.
  ZcDbVoidPtrArray lines;
  ASSERT_EQ(s.getBreaklinesForDrawing(lines), Zcad::eOk);
  ASSERT_EQ(lines.length(), parts.length());
  for (int i = 0; i < lines.length(); ++i) {
    const auto* a = static_cast<const ZcDbCurve*>(lines[i]);
    const auto* b = static_cast<const ZcDbCurve*>(parts[i]);
    ZcGePoint3d a0, a1, b0, b1;
    a->getStartPoint(a0);
    a->getEndPoint(a1);
    b->getStartPoint(b0);
    b->getEndPoint(b1);
    EXPECT_TRUE(a0.isEqualTo(b0) && a1.isEqualTo(b1)) << i;
  }
  const int held = lines.length();
  ASSERT_EQ(s.getBreaklinesForSurface(lines), Zcad::eOk);
  EXPECT_EQ(lines.length(), held);
  for (int i = 0; i < lines.length(); ++i) delete static_cast<ZcDbEntity*>(lines[i]);
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
  parts.setLogicalLength(0);
  bare.entityArray(parts);
  for (int i = 0; i < parts.length(); ++i) delete static_cast<ZcDbEntity*>(parts[i]);
  KxGiWorldDraw shade;
  shade.setRegenType(kZcGiHideOrShadeCommand);
  EXPECT_TRUE(s.worldDraw(&shade));
  EXPECT_EQ(shade.entityCount(), 4);
  ZcDbVoidPtrArray ents;
  plan.entityArray(ents);
  shade.entityArray(ents);
  for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbEntity*>(ents[i]);
}

TEST(Stairs, RecordVersionsDxfAndDamage) {
  KxDbStairs s;
  s.setDescription(L"Спуск");
  s.setDrawSubstrate(0);
  s.set(2, 7, 1.2);
  const std::vector<std::uint8_t> good = cvtest::Filed(s);
  KxDbStairs back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(back), good);
  EXPECT_EQ(back.description(), CString(L"Спуск"));

  // Version 1: no substrate flag, read as on.
  kxp::MemoryDwgFiler hostPart;
  s.ZcDbEntity::dwgOutFields(&hostPart);
  const std::size_t at = hostPart.buffer().size();
  std::vector<std::uint8_t> v1(good.begin(), good.end() - 1);  // the trailing Boolean
  ASSERT_EQ(v1[at], 2);
  v1[at] = 1;
  ASSERT_EQ(kxp::testing::readBytesInto(back, v1), Zcad::eOk);
  EXPECT_EQ(back.isDrawSubstrate(), 1);
  // A newer version is refused after the host entity's fields were read:
  // those stay read, the stairs' own fields are untouched.
  std::vector<std::uint8_t> v3 = good;
  v3[at] = 3;
  KxDbStairs newer;
  ZcCmColor red;
  red.setColorIndex(1);
  newer.setColor(red);
  ZcCmColor blue;
  blue.setColorIndex(5);
  KxDbStairs blueSource;
  blueSource.setColor(blue);
  blueSource.setStairsWidth(3.0);
  std::vector<std::uint8_t> blueV3 = cvtest::Filed(blueSource);
  blueV3[at] = 3;
  EXPECT_EQ(kxp::testing::readBytesInto(back, v3), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, blueV3), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.colorIndex(), 5);
  EXPECT_DOUBLE_EQ(newer.stairsWidth(), 1.5);

  // DXF carries the host entity's fields alone: no subclass marker of the
  // stairs, and a stairs read from DXF keeps its own defaults.
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(blueSource.dxfOutFields(&out), Zcad::eOk);
  for (const auto& item : out.items()) EXPECT_NE(item.s, L"KxDbStairs");
  kxp::ResbufDxfFiler in;
  in.setItems(out.items());
  KxDbStairs fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(fromDxf.colorIndex(), 5);
  EXPECT_DOUBLE_EQ(fromDxf.stairsWidth(), 1.5);
  EXPECT_EQ(fromDxf.flightNumber(), 3);

  // Damaged records read into fresh stairs: read or refused without harm
  // (a refused read keeps what it read before the fault).
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 53u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbStairs target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 300);
}
