// What every sub-entity kind shares: drawing without an owner view answers
// the open status and draws nothing, a matrix that collapses the station
// axis moves nothing (and stores no value that is not a number), a view of
// zero scale maps back by the plain quotient, and null
// arguments of the host protocol give a status, never a crash.
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "KxDbProfileEntityTangent.h"
#include "SubEntityTesting.h"
#include "KxDbProfileView.h"
#include "KxPfViewMapping.h"

#include <dbent/GripData.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

class SubEntityFrame : public SubEntityTest {};

struct SfKind {
  const char* name;
  std::function<KxDbProfileEntity*()> make;
};

// One sub-entity of each kind, none with an owner view yet.
std::vector<SfKind> SfKinds() {
  return {
      {"grade line", [] { return new KxDbProfileEntityTangent(ZcGePoint2d(200, 60), ZcGePoint2d(300, 64)); }},
      {"circular", [] { return new KxDbProfileEntityCurveCircular(ZcGePoint2d(500, 40), 100, 2.0, 1.0, 1); }},
      {"parabolic", [] { return new KxDbProfileEntityCurveParabolic(ZcGePoint2d(200, 60), 0.04, -0.02, 100); }},
      {"asymmetric",
       [] { return new KxDbProfileEntityCurveAsymmetric(ZcGePoint2d(200, 60), 0.03, 0.005, -0.02, 40, 60); }},
  };
}

// A view that does not open stops the drawing: the answer is its (nonzero)
// open status, read as true, so the host asks for no viewport drawing either,
// and nothing is drawn.
TEST_F(SubEntityFrame, DrawWithoutAViewAnswersTheOpenStatus) {
  for (const SfKind& k : SfKinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<KxDbProfileEntity> e(k.make());
    kxp::RecordingDraw rec;
    EXPECT_TRUE(e->worldDraw(&rec));
    EXPECT_TRUE(rec.calls().empty());
  }
}

// A first row of (0, 0) meets neither test of the translation rule; taking
// its turn back would divide 0 by 0 and write not-a-number into the stored
// points. The sub-entity stays where it was, with every value finite.
TEST_F(SubEntityFrame, CollapsingMatrixMovesNothing) {
  ZcGeMatrix3d m;
  m(0, 0) = 0.0;
  m(0, 1) = 0.0;
  m(0, 3) = 4.0;
  m(1, 3) = 8.0;
  for (const SfKind& k : SfKinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<KxDbProfileEntity> e(k.make());
    e->setOwnerView(viewId);
    const ZcGePoint2d s = e->startStationElevation(), t = e->endStationElevation();
    const double g1 = e->startGrade(), g2 = e->endGrade();
    ASSERT_EQ(e->transformBy(m), Zcad::eOk);
    ExpectNear(e->startStationElevation(), s);
    ExpectNear(e->endStationElevation(), t);
    EXPECT_DOUBLE_EQ(e->startGrade(), g1);
    EXPECT_DOUBLE_EQ(e->endGrade(), g2);
  }
  // The same matrix with a first row of (1, 0) is a plain translation.
  std::unique_ptr<KxDbProfileEntity> e(SfKinds()[2].make());
  e->setOwnerView(viewId);
  m(0, 0) = 1.0;
  ASSERT_EQ(e->transformBy(m), Zcad::eOk);
  ExpectNear(e->startStationElevation(), ZcGePoint2d(202, 62));
}

// In a view of zero horizontal or vertical scale the inverse mapping is the
// plain quotient: a move along the collapsed axis adds an infinite station or
// elevation and leaves the other one as it was; points set from drawing
// coordinates are stored as converted, the collapsed part not finite.
TEST_F(SubEntityFrame, ZeroScaleViewStoresThePlainQuotient) {
  struct Case {
    const char* name;
    double h, v;
    ZcGeVector3d offset;
    bool stationCollapsed;
  };
  for (const Case& c : {Case{"zero horizontal", 0.0, 4.0, ZcGeVector3d(3, 0, 0), true},
                        Case{"zero vertical", 2.0, 0.0, ZcGeVector3d(0, 5, 0), false}}) {
    SCOPED_TRACE(c.name);
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->setScale(c.h, c.v, 1);
    view->close();
    const auto collapsed = [&c](const ZcGePoint2d& p) { return c.stationCollapsed ? p.x : p.y; };
    const auto kept = [&c](const ZcGePoint2d& p) { return c.stationCollapsed ? p.y : p.x; };
    ZcGeMatrix3d shift;
    shift.setToTranslation(c.offset);
    for (const SfKind& k : SfKinds()) {
      SCOPED_TRACE(k.name);
      std::unique_ptr<KxDbProfileEntity> e(k.make());
      e->setOwnerView(viewId);
      const ZcGePoint2d s = e->startStationElevation();
      ASSERT_EQ(e->transformBy(shift), Zcad::eOk);
      EXPECT_TRUE(std::isinf(collapsed(e->startStationElevation())));
      EXPECT_DOUBLE_EQ(kept(e->startStationElevation()), kept(s));
    }
    const ZcGePoint3d a(40, 60, 0), b(80, 90, 0), m(60, 10, 0);
    KxDbProfileEntityTangent line(ZcGePoint2d(200, 60), ZcGePoint2d(300, 64));
    line.setOwnerView(viewId);
    ASSERT_EQ(line.setAcadPoints(a, b), Zcad::eOk);
    EXPECT_FALSE(std::isfinite(collapsed(line.startStationElevation())));
    EXPECT_FALSE(std::isfinite(collapsed(line.endStationElevation())));
    // The kept axis still maps: b lies 30 drawing units above a and 40 to
    // its right, so the end differs from the start by 30 / v or 40 / h.
    const double along = c.stationCollapsed ? 30.0 / c.v : 40.0 / c.h;
    EXPECT_NEAR(std::fabs(kept(line.endStationElevation()) - kept(line.startStationElevation())), along, 1e-9);
    KxDbProfileEntityCurveCircular arc(ZcGePoint2d(500, 40), 100, 2.0, 1.0, 1);
    arc.setOwnerView(viewId);
    ASSERT_EQ(arc.setAcadPoints(a, b, m), Zcad::eOk);
    EXPECT_FALSE(std::isfinite(collapsed(arc.startStationElevation())));
    EXPECT_NEAR(std::fabs(kept(arc.endStationElevation()) - kept(arc.startStationElevation())), along, 1e-9);
  }
}

// The vector conversion is the plain quotient also at zero horizontal scale.
// With position (10, 20), start (100, 50) and scales (0, 4) the drawing
// origin of (0, 0) is (10, -180): (3, 0) gives station 100 + 3 / 0 = +inf
// and elevation 50 + (-180 - 20) / 4 = 0; (0, 5) gives 100 + 0 / 0 and
// 1.25. A vertical start-grade drag of a parabola there yields no finite
// grade, so the curve stays as it was; a conversion that turned the
// undefined station into 0 would replace it by the default parabola.
TEST_F(SubEntityFrame, ZeroScaleVectorIsThePlainQuotient) {
  auto* curve = new KxDbProfileEntityCurveParabolic(ZcGePoint2d(200, 60), 0.04, -0.02, 100);
  const ZcDbObjectId id = append(curve);
  curve->setOwnerView(viewId);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(curve->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 8);
  curve->close();
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->setScale(0, 4, 1);
  view->close();

  const ZcGeVector2d a = kxpfGetStElVector(ZcGeVector3d(3, 0, 0), viewId);
  EXPECT_EQ(a.x, HUGE_VAL);
  EXPECT_DOUBLE_EQ(a.y, 0.0);
  const ZcGeVector2d b = kxpfGetStElVector(ZcGeVector3d(0, 5, 0), viewId);
  EXPECT_TRUE(std::isnan(b.x));
  EXPECT_DOUBLE_EQ(b.y, 1.25);

  ASSERT_EQ(zcdbOpenObject(curve, id, ZcDb::kForWrite), Zcad::eOk);
  ZcDbVoidPtrArray records;
  records.append(grips[6]->appData());  // the start grade
  EXPECT_EQ(curve->moveGripPointsAt(records, ZcGeVector3d(0, 5, 0), 0), Zcad::eOk);
  ExpectNear(curve->startStationElevation(), ZcGePoint2d(200, 60));
  EXPECT_DOUBLE_EQ(curve->startGrade(), 0.04);
  EXPECT_DOUBLE_EQ(curve->endGrade(), -0.02);
  curve->gripStatus(ZcDb::kGripsToBeDeleted);
  curve->close();
  for (ZcDbGripData* g : grips) delete g;
}

// Null arguments: no class ID is written and no entity is met. The curve
// kinds refuse a null place for the class ID; the circular curve refuses a
// null entity to meet, the parabolic kinds find no points on it; a null
// sub-entity is not the same part, also for a sub-entity of a profile
// (whose test would read the other's profile id).
TEST_F(SubEntityFrame, NullArgumentsGiveAStatus) {
  for (const SfKind& k : SfKinds()) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<KxDbProfileEntity> e(k.make());
    if (e->profileEntityType() == KxDbProfileEntity::kTangent) continue;  // the curve kinds
    e->setOwnerView(viewId);
    EXPECT_EQ(e->getClassID(nullptr), Zcad::eInvalidInput);
    const bool circular = e->profileEntityType() == KxDbProfileEntity::kCurveCircular;
    const Zcad::ErrorStatus expected = circular ? Zcad::eInvalidInput : Zcad::eOk;
    ZcGePoint3dArray points;
    EXPECT_EQ(e->intersectWith(nullptr, ZcDb::kOnBothOperands, points), expected);
    EXPECT_EQ(e->intersectWith(nullptr, ZcDb::kOnBothOperands, ZcGePlane(), points), expected);
    EXPECT_EQ(points.length(), 0);
    e->setIdProfile(viewId);  // any id: a sub-entity of a profile
    EXPECT_EQ(e->isSamePartProfileEntity(nullptr), 0);
    EXPECT_EQ(e->isSamePartProfileEntity(e.get()), 1);
  }
}

}  // namespace
