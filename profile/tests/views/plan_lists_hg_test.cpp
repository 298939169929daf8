// The plan lists and label values of the horizontal-geometry band: what a
// missing band alignment leaves, how an element finds its PI and what a PI
// without a group radius still answers.
#include "KxDbAlignment.h"
#include "KxMtProfile.h"

#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPlPi = std::numbers::pi;

class PlanListsHg : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    zcdbHostApplicationServices()->setWorkingDatabase(&db);
  }
  void TearDown() override {
    KxMtProfile::closeAlignmentBandHG();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    pfkit::ModuleTest::TearDown();
  }
  // Tangent (0,0)-(100,0), a clockwise curve of radius 200 turning 60
  // degrees, a tangent of 100; held as the band alignment.
  void holdPlan() {
    auto* alignment = new KxDbAlignment();
    KxRsAlignmentPlan& plan = alignment->plan();
    const double s = std::sin(kPlPi / 3.0), c = std::cos(kPlPi / 3.0);
    const ZcGePoint2d end(100.0 + 200.0 * s, -200.0 + 200.0 * c);
    plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)));
    plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(100, 0), ZcGePoint2d(100, -200), end, 1));
    plan.append(new KxRsPlanEntityTangent(end, end + ZcGeVector2d(c, -s) * 100.0));
    ZcDbObjectId id;
    ASSERT_EQ(db.addZcDbObject(id, alignment), Zcad::eOk);
    alignment->close();
    KxDbAlignment* held = nullptr;
    ASSERT_EQ(zcdbOpenObject(held, id, ZcDb::kForRead), Zcad::eOk);
    KxMtProfile::openAlignmentBandHG(held);
  }
  static KxRsAlignmentPlan::PIInfo group(KxSt::PIType type, int first, int last) {
    KxRsAlignmentPlan::PIInfo pi;
    pi.type = type;
    pi.firstIndex = first;
    pi.lastIndex = last;
    pi.backPoint = ZcGePoint2d(0, 0);
    pi.point = ZcGePoint2d(100, 0);
    pi.aheadPoint = ZcGePoint2d(100, -100);
    return pi;
  }
  ZcDbDatabase db{true};
};

}  // namespace

// Without a band alignment the lists answer 0 and leave their arrays as the
// caller gave them.
TEST_F(PlanListsHg, NoBandAlignmentLeavesTheArrays) {
  ZcArray<int> kinds, indices, clockwise, sides, numbers, curves, in, out;
  ZcArray<double> starts, ends, stations;
  ZcArray<CString> descriptions;
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  kinds.append(7);
  stations.append(1.5);
  pis.append(group(KxSt::kPICurve, 0, 0));
  EXPECT_EQ(KxMtProfile::getAlignmentBandHG_Elements(kinds, starts, ends, indices), 0);
  EXPECT_EQ(KxMtProfile::getAlignmentBandHG_Break(stations, clockwise, indices), 0);
  EXPECT_EQ(KxMtProfile::getAlignmentBandHG_PI_Data(pis, sides, numbers, descriptions, curves, in, out), 0);
  EXPECT_EQ(kinds.length(), 1);
  EXPECT_EQ(stations.length(), 1);
  EXPECT_EQ(pis.length(), 1);
  COleVariant v;
  EXPECT_EQ(KxMtProfile::getAlignmentBandHG_Value(1, CString(L"Радиус"), pis, v, nullptr, nullptr, nullptr), 0);
}

// A curve takes the first PI of a curve kind that holds it: a group PI (type
// 4) listed first gives no PI radius and a curvature without a value; a
// one-curve PI listed first gives the curve's radius, whatever was asked
// before.
TEST_F(PlanListsHg, CurveFindsTheFirstPIThatHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(holdPlan());
  ZcArray<KxRsAlignmentPlan::PIInfo> groupFirst, curveFirst;
  groupFirst.append(group(KxSt::kPIGroup, 0, 2));
  groupFirst.append(group(KxSt::kPICurve, 1, 1));
  curveFirst.append(group(KxSt::kPICurve, 1, 1));
  curveFirst.append(group(KxSt::kPIGroup, 0, 2));
  auto ask = [](const ZcArray<KxRsAlignmentPlan::PIInfo>& list, const wchar_t* key, COleVariant& v) {
    return KxMtProfile::getAlignmentBandHG_Value(1, CString(key), list, v, nullptr, nullptr, nullptr);
  };
  ZcArray<KxRsAlignmentPlan::PIInfo> secondHolds;  // the curve's PI second in the list
  secondHolds.append(group(KxSt::kPICurve, 0, 0));
  secondHolds.append(group(KxSt::kPICurve, 1, 1));
  for (int round = 0; round < 2; ++round) {
    COleVariant v;
    ASSERT_EQ(ask(secondHolds, L"ВУ - Номер", v), 1);
    EXPECT_EQ(v.lVal, 1 + KxMtProfile::alignmentBandHG()->startNumberPI());
    EXPECT_EQ(ask(groupFirst, L"ВУ - Радиус", v), 0) << round;
    COleVariant empty;
    EXPECT_EQ(ask(groupFirst, L"ВУ - Кривизна", empty), 1) << round;
    EXPECT_EQ(empty.vt, VT_EMPTY) << round;
    ASSERT_EQ(ask(groupFirst, L"ВУ - Номер", v), 1);
    EXPECT_EQ(v.lVal, KxMtProfile::alignmentBandHG()->startNumberPI());
    ASSERT_EQ(ask(curveFirst, L"ВУ - Радиус", v), 1) << round;
    EXPECT_NEAR(std::fabs(v.dblVal), 200.0, 1e-9);
  }
  // The previous-spiral key of a curve after a tangent has no value; a curve
  // in no PI has no values at all.
  COleVariant v;
  EXPECT_EQ(ask(curveFirst, L"Длина предыдущей клотоиды", v), 0);
  ZcArray<KxRsAlignmentPlan::PIInfo> none;
  EXPECT_EQ(ask(none, L"Радиус", v), 0);
}

// A PI whose elements give no group radius (tangent, curve, tangent) has no
// radius, curvature or bisector and no other unknown key, while its length,
// tangents and chord still answer.
TEST_F(PlanListsHg, PIWithoutGroupRadius) {
  ASSERT_NO_FATAL_FAILURE(holdPlan());
  KxRsAlignmentPlan::PIInfo wide = group(KxSt::kPICurve, 0, 2);
  KxRsAlignmentPlan::PIInfo curve = group(KxSt::kPICurve, 1, 1);
  auto ask = [](KxRsAlignmentPlan::PIInfo& pi, const wchar_t* key, COleVariant& v) {
    return KxMtProfile::getAlignmentBandHG_PI_Value(pi, CString(key), v, nullptr);
  };
  COleVariant v;
  for (const wchar_t* key : {L"ВУ - Радиус", L"ВУ - Кривизна", L"ВУ - Биссектриса", L"Что-то"})
    EXPECT_EQ(ask(wide, key, v), 0) << CString(key).GetString();
  const double arc = 200.0 * kPlPi / 3.0;
  ASSERT_EQ(ask(wide, L"ВУ - Длина", v), 1);
  EXPECT_NEAR(v.dblVal, 200.0 + arc, 1e-6);
  ASSERT_EQ(ask(wide, L"ВУ - Выходной тангенс", v), 1);
  EXPECT_NEAR(v.dblVal, 100.0, 1e-9);
  ASSERT_EQ(ask(wide, L"ВУ - Домер", v), 1);
  EXPECT_NEAR(v.dblVal, 200.0 - (200.0 + arc), 1e-6);
  // One curve: its radius; the curvature is its inverse and the bisector
  // follows the turn of the tangent points (90 degrees here).
  ASSERT_EQ(ask(curve, L"ВУ - Радиус", v), 1);
  const double r = v.dblVal;
  EXPECT_NEAR(std::fabs(r), 200.0, 1e-9);
  ASSERT_EQ(ask(curve, L"ВУ - Кривизна", v), 1);
  EXPECT_NEAR(v.dblVal, 1.0 / r, 1e-12);
  ASSERT_EQ(ask(curve, L"ВУ - Биссектриса", v), 1);
  EXPECT_NEAR(v.dblVal, (std::sqrt(2.0) - 1.0) * r, 1e-9);
  COleVariant untouched;
  EXPECT_EQ(ask(curve, L"Что-то", untouched), 1);
  EXPECT_EQ(untouched.vt, VT_EMPTY);
}
