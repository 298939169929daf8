// The offset and split answers of an entity that answers the curve protocol
// through an embedded host polyline and gives 0 for what the polyline makes
// and 1 for any of its failures (the cross-section and the geology sample
// lines): the same question is put to the polyline and to the entity.
#pragma once

#include <db/Entity.h>
#include <dbent/Polyline.h>
#include <ge/GeArrays.h>
#include <ge/Point3d.h>

#include <gtest/gtest.h>

#include <cmath>

namespace prtest {

// `plan` is the entity's polyline (or one through the same vertices): one
// segment, parameters 0 to 1, whose middle point is `middle`. Each question
// is asked of both; the entity answers 0 with as many pieces as the polyline
// makes, or 1 where the polyline fails with a status of its own (a distance,
// a parameter or a point that is not a number).
template <class Entity>
void ExpectMadeCurvesAnswers(const ZcDbPolyline& plan, const Entity& entity, const ZcGePoint3d& middle) {
  const double nan = std::nan("");
  ZcGeDoubleArray half, badParam;
  half.append(0.5);
  badParam.append(nan);
  ZcGePoint3dArray atMiddle, badPoint;
  atMiddle.append(middle);
  badPoint.append(ZcGePoint3d(nan, middle.y, middle.z));
  // `pieces` is what the polyline makes, 0 when it fails.
  auto check = [&](const char* what, auto make, int pieces) {
    SCOPED_TRACE(what);
    ZcDbVoidPtrArray byPlan, byEntity;
    const Zcad::ErrorStatus planStatus = make(plan, byPlan);
    const Zcad::ErrorStatus made = make(entity, byEntity);
    if (pieces == 0) {
      EXPECT_NE(planStatus, Zcad::eOk);
      EXPECT_NE(static_cast<int>(planStatus), 1);
      EXPECT_EQ(static_cast<int>(made), 1);
    } else {
      EXPECT_EQ(planStatus, Zcad::eOk);
      EXPECT_EQ(static_cast<int>(made), 0);
      EXPECT_EQ(byPlan.length(), pieces);
      EXPECT_EQ(byEntity.length(), pieces);
    }
    for (void* p : byPlan) delete static_cast<ZcDbEntity*>(p);
    for (void* p : byEntity) delete static_cast<ZcDbEntity*>(p);
  };
  check("offset", [](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getOffsetCurves(2.0, c); }, 1);
  check("offset by no distance", [nan](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getOffsetCurves(nan, c); },
        0);
  check("split at a parameter", [&](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getSplitCurves(half, c); },
        2);
  check("split at no parameter",
        [&](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getSplitCurves(badParam, c); }, 0);
  check("split at a point", [&](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getSplitCurves(atMiddle, c); },
        2);
  check("split at no point", [&](const auto& curve, ZcDbVoidPtrArray& c) { return curve.getSplitCurves(badPoint, c); },
        0);
}

}  // namespace prtest
