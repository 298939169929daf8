// Trench pits: defaults, sizes, the quantities of the prismoid, properties
// and the top outline.
#include "TrenchTestSupport.h"

#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace trtest;

namespace {

// Checks a trench pit through its setters, its numbered properties and its drawn outline. The
// sizes go in first, and the volumes are read only after calculate() has run; the outline and
// property tests read the pit without that call. Pits made by createNewDitch hang on a trench,
// which supplies their position in the list and receives the update flag, while the others stand
// alone on the stack.
TEST(TrenchPit, DefaultsAndSizeRules) {
  KxRsNetTrenchDitch pit;
  EXPECT_EQ(pit.number(), -1);
  EXPECT_EQ(pit.shaftId(), -1);
  EXPECT_EQ(pit.grade(), 2.0);
  EXPECT_EQ(pit.bucketType(), 3);
  EXPECT_EQ(pit.bucketVolumeType(), 5);
  for (int code = 0; code < KxRsNetTrenchDitch::kPropertyCount; ++code) {
    double v = -1.0;
    // The double overload refuses codes of another type, so those are skipped. Grade is exempt
    // because it starts at 2.0, not zero.
    if (pit.getProperty(code, v) && code != KxRsNetTrenchDitch::kGrade) {
      EXPECT_EQ(v, 0.0) << code;
    }
  }
  pit.setShaftDiameter(1.0);
  pit.setShaftB(0.8);
  // A shaft is either round or rectangular: setting the diameter, even to the value given before,
  // clears side B, and setting the sides leaves the diameter at 0.
  pit.setShaftDiameter(1.0);
  EXPECT_EQ(pit.shaftB(), 0.0);
  pit.setShaftB(0.8);
  pit.setShaftA(1.2);
  EXPECT_EQ(pit.shaftDiameter(), 0.0);
  EXPECT_EQ(pit.shaftA(), 1.2);
  EXPECT_EQ(pit.shaftB(), 0.8);
  // The setter raises a negative grade to 1e-10, so the pit walls never lean inwards through this
  // path.
  pit.setGrade(-1.0);
  EXPECT_EQ(pit.grade(), 1e-10);
  pit.setBucketType(0);
  pit.setBucketVolume(1.0);
  EXPECT_EQ(pit.bucketVolumeType(), 5);
  EXPECT_DOUBLE_EQ(pit.shortage(), 0.10);
}

// The bottom and the top are similar squares: the pit is a frustum of a
// pyramid, V = h / 3 (A1 + A2 + sqrt(A1 A2)).
double Frustum(double h, double a1, double a2) { return h / 3 * (a1 + a2 + std::sqrt(a1 * a2)); }

TEST(TrenchPit, CircularExample) {
  KxDbNetTrench trench;
  KxRsNetTrenchDitch* pit = trench.createNewDitch();
  pit->setShaftDiameter(1.0);
  // Bottom side 1.0 + 2 * 0.5 = 2, area 4. Depth 2.0 + 0.1 = 2.1, so at grade 1 the top side is 2
  // + 2 * 2.1 = 6.2, area 38.44.
  pit->setWorkZone(0.5);
  pit->setShaftHeight(2.0);
  pit->setSandBaseHeight(0.1);
  pit->setGrade(1.0);
  pit->setDensity(1.5);
  pit->setShortage(0.1);
  // Cleared first, so the 1 read below can only come from calculate().
  trench.setNeedToUpdate(0);
  pit->calculate();
  EXPECT_EQ(trtest::FiledNeedToUpdate(trench), 1);
  EXPECT_NEAR(pit->bottomArea(), 4.0, 1e-12);
  EXPECT_NEAR(pit->upArea(), 38.44, 1e-12);
  EXPECT_NEAR(pit->ditchVolume(), 38.388, 1e-12);
  EXPECT_NEAR(pit->ditchVolume(), Frustum(2.1, 4.0, 38.44), 1e-9);
  EXPECT_NEAR(pit->shaftVolume(), std::numbers::pi / 2, 1e-12);
  // The sand fills the lowest 0.1, where the side grows from 2 to 2.2. The manual digging below
  // has the same volume because the shortage is also 0.1.
  EXPECT_NEAR(pit->sandVolume(), Frustum(0.1, 4.0, 2.2 * 2.2), 1e-12);
  EXPECT_NEAR(pit->sandVolume(), 0.4413333333, 1e-9);
  EXPECT_NEAR(pit->perimeter(), std::numbers::pi, 1e-12);
  EXPECT_NEAR(pit->filingUpVolume() + pit->shaftVolume() + pit->sandVolume(), pit->ditchVolume(), 1e-12);
  EXPECT_NEAR(pit->manualDiggingVolume() + pit->mechanizedDiggingVolume(), pit->ditchVolume(), 1e-12);
  EXPECT_NEAR(pit->manualDiggingVolume(), Frustum(0.1, 4.0, 2.2 * 2.2), 1e-12);
  EXPECT_NEAR(pit->excessWeight(), (pit->shaftVolume() + pit->sandVolume()) * 1.5, 1e-12);

  double delta = 0.0;
  ASSERT_TRUE(pit->getProperty(KxRsNetTrenchDitch::kDeltaVolume, delta));
  EXPECT_NEAR(delta, 38.388 - std::numbers::pi / 2, 1e-9);
  EXPECT_FALSE(pit->setProperty(KxRsNetTrenchDitch::kDeltaVolume, delta));
  EXPECT_EQ(KxRsNetTrenchDitch::propertyName(17), CString(L"Объем колодца - объем котлована"));
  EXPECT_TRUE(KxRsNetTrenchDitch::propertyName(26).IsEmpty());
}

TEST(TrenchPit, PropertiesByNumber) {
  KxDbNetTrench trench;
  // This pit only takes the first place, so that the one under test is second and reports 2,
  // counting from one.
  trench.createNewDitch();
  KxRsNetTrenchDitch* pit = trench.createNewDitch();
  int n = 0;
  ASSERT_TRUE(pit->getProperty(KxRsNetTrenchDitch::kNumber, n));
  EXPECT_EQ(n, 2);
  // The position in the list, not the first pit of the same number.
  pit->setNumber(trench.ditchAt(0)->number());
  ASSERT_TRUE(pit->getProperty(KxRsNetTrenchDitch::kNumber, n));
  EXPECT_EQ(n, 2);
  // An index in the group takes precedence over the position in the list.
  pit->setIndexInGroup(7);
  ASSERT_TRUE(pit->getProperty(KxRsNetTrenchDitch::kNumber, n));
  EXPECT_EQ(n, 7);
  int shaft = 12;
  EXPECT_TRUE(pit->setProperty(KxRsNetTrenchDitch::kShaftNumber, shaft));
  EXPECT_EQ(pit->shaftNumber(), 12);
  EXPECT_FALSE(pit->setProperty(KxRsNetTrenchDitch::kNumber, shaft));
  double grade = 0.0;
  // Unlike setGrade, this path stores 0.0 as given instead of raising it to 1e-10.
  EXPECT_TRUE(pit->setProperty(KxRsNetTrenchDitch::kGrade, grade));  // unchecked
  EXPECT_EQ(pit->grade(), 0.0);
  double manual = 1.0;
  EXPECT_FALSE(pit->setProperty(KxRsNetTrenchDitch::kManualDiggingVolume, manual));
  CString text = L"КК-1";
  EXPECT_TRUE(pit->setProperty(KxRsNetTrenchDitch::kShaftMark, text));
  CString got;
  EXPECT_TRUE(pit->getProperty(KxRsNetTrenchDitch::kShaftMark, got));
  EXPECT_EQ(got, text);
  // The code exists but holds a double, so the text overload refuses it.
  EXPECT_FALSE(pit->getProperty(KxRsNetTrenchDitch::kGrade, got));
}

TEST(TrenchPit, TopOutlineTurnsWithTheDirection) {
  KxRsNetTrenchDitch pit;
  pit.setShaftA(2.0);
  pit.setShaftB(1.0);
  // With no depth or work zone the top outline is the 2 by 1 shaft itself, centred on (10, 5).
  pit.setShaftPosition(ZcGePoint3d(10, 5, 3));
  std::unique_ptr<ZcDbPolyline> plain(pit.upContour());
  EXPECT_EQ(Vertices(*plain)[0], ZcGePoint2d(9, 4.5));
  EXPECT_EQ(Vertices(*plain)[2], ZcGePoint2d(11, 5.5));
  pit.setDirection(ZcGeVector2d(0, 1));
  std::unique_ptr<ZcDbPolyline> turned(pit.upContour());
  const std::vector<ZcGePoint2d> v = Vertices(*turned);
  ASSERT_EQ(v.size(), 5u);
  // A quarter turn takes the corner offset (-1, -0.5) to (0.5, -1), hence (10.5, 4).
  EXPECT_TRUE(v[0].isEqualTo(ZcGePoint2d(10.5, 4), Tol()));
  EXPECT_TRUE(v[2].isEqualTo(ZcGePoint2d(9.5, 6), Tol()));
  EXPECT_TRUE(v[4].isEqualTo(v[0]));
  EXPECT_TRUE(pit.isPointInside(ZcGePoint3d(10, 5.9, 0), 0.0));
  EXPECT_FALSE(pit.isPointInside(ZcGePoint3d(10.7, 5, 0), 0.0));
  // The turned half width is 0.5, so x = 10.7 lies 0.2 outside and only the 0.25 tolerance admits
  // it. The pit stands at z = 3 and the points at 0: height is ignored.
  EXPECT_TRUE(pit.isPointInside(ZcGePoint3d(10.7, 5, 0), 0.25));
  EXPECT_TRUE(pit.isPointInsidePolyline(*turned, ZcGePoint3d(10, 5, 0)));
  EXPECT_FALSE(pit.isPointInsidePolyline(*turned, ZcGePoint3d(12, 5, 0)));
}

TEST(TrenchPit, PlanDrawingIsTheTopOutline) {
  // Drawn as one entity: the five-vertex outline, not its segments.
  KxRsNetTrenchDitch pit;
  pit.setShaftA(2.0);
  pit.setShaftB(1.0);
  pit.setShaftPosition(ZcGePoint3d(10, 5, 0));
  KxGiWorldDraw capture;
  EXPECT_TRUE(pit.worldDraw(&capture));
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  ASSERT_EQ(entities.length(), 1);
  // The captured entity is deleted here, so the test takes ownership of it from the untyped array.
  std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(entities[0]));
  auto* pl = ZcDbPolyline::cast(e.get());
  ASSERT_NE(pl, nullptr);
  std::unique_ptr<ZcDbPolyline> outline(pit.upContour());
  EXPECT_EQ(Vertices(*pl), Vertices(*outline));
}

}  // namespace
