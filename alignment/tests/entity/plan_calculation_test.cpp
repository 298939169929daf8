// The alignment's plan rebuilt from its PI records, and the PI descriptions.
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxStFeatureData.h>
#include <mfc/Variant.h>
#include <db/Database.h>
#include <ed/CommandLine.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using agkit::AddCurve;
using agkit::AddSpiral;
using agkit::AddTangent;
using agkit::StartAt;

// The grip code's access to the plan calculation.
class CalcEditedAlignment : public KxDbAlignment {
public:
  using KxDbAlignment::calculatePlan;
  using KxDbAlignment::testPolyline;
};

// The ASSERT on the count keeps at(i) inside both plans. It ends only this helper, so the calling
// test runs on after a mismatch. Kinds, ends and numbers are compared; lengths, radii and the
// block flags are not, so a test that depends on those must check them itself.
void ExpectSameRebuiltPlan(const KxRsAlignmentPlan& got, const KxRsAlignmentPlan& want, double tol = 1e-6) {
  ASSERT_EQ(got.count(), want.count());
  for (int i = 0; i < want.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got.at(i)->type(), want.at(i)->type());
    EXPECT_NEAR(got.at(i)->startPoint(0).distanceTo(want.at(i)->startPoint(0)), 0.0, tol);
    EXPECT_NEAR(got.at(i)->endPoint(0).distanceTo(want.at(i)->endPoint(0)), 0.0, tol);
    EXPECT_EQ(got.at(i)->number(), want.at(i)->number());
  }
}

class PlanCalculation : public agkit::DrawingFixture {
protected:
  // The base SetUp comes first because the style needs doc and its database. The alignment holds
  // only the style's id, so every calculation looks the style up again and sees what
  // allowCountChanges last set.
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    auto* style = new KxDbAlignmentStyle();
    ASSERT_EQ(doc->database()->addZcDbObject(styleId, style), Zcad::eOk);
    // Closing ends the access left open by adding the object; without it the later open for write
    // in allowCountChanges would fail.
    style->close();
    alignment.setStyleId(styleId);
  }
  // The style is closed again before returning, so that calculatePlan can open it. Call this
  // before the calculation it should affect.
  void allowCountChanges(int allow) {
    KxDbAlignmentStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
    style->setEnableEntCountChanging(allow);
    style->close();
  }
  ZcArray<KxRsAlignmentPlan::PIInfo> records() const {
    ZcArray<KxRsAlignmentPlan::PIInfo> pis;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns an array.
    EXPECT_EQ(alignment.plan().getTangentIntersectionPoints(pis, 0, 1, 1), 1);
    return pis;
  }
  ZcDbObjectId styleId;
  CalcEditedAlignment alignment;
};

}  // namespace

TEST_F(PlanCalculation, RecordsOfAPlanRebuildIt) {
  // Plain corner, spiral-curve-spiral, curve, two curves in a group, break.
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(10, 20), 0.1, 120);
  const ZcGePoint2d c = plan.endPoint();
  // The heading goes from 0.1 to 0.4 with nothing between the two tangents, which makes the plain
  // corner.
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(c, c + ZcGeVector2d(std::cos(0.4), std::sin(0.4)) * 150)), 1);
  // The radius runs from 1e20, in practice straight, to the 300 of the curve that follows; the
  // exit spiral mirrors it, so the group joins its tangents smoothly.
  AddSpiral(plan, 1e20, 300, 50, true);
  AddCurve(plan, 300, 0.5);
  AddSpiral(plan, 300, 1e20, 50, true);
  AddTangent(plan, 200);
  AddCurve(plan, 250, -0.6);
  AddTangent(plan, 150);
  // Both curves turn the same way and no tangent separates them, so they form one group with radii
  // 400 and 200.
  AddCurve(plan, 400, 0.3);
  AddCurve(plan, 200, 0.3);
  AddTangent(plan, 100);
  const ZcGePoint2d corner = plan.endPoint();
  const double d = plan.endDirection();
  // The break has no extent: it turns the direction by -0.3 at the corner, and the next tangent
  // has to leave the same point in direction d - 0.3.
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(corner, d, d - 0.3)), 1);
  ASSERT_EQ(
      plan.append(new KxRsPlanEntityTangent(corner, corner + ZcGeVector2d(std::cos(d - 0.3), std::sin(d - 0.3)) * 80)),
      1);
  plan.at(0)->asTangent()->setBlockDirection(1);
  // A deep enough snapshot is needed here because plan is a reference to the alignment's own plan,
  // which calculatePlan replaces.
  const KxRsAlignmentPlan original(plan);

  ZcArray<KxRsAlignmentPlan::PIInfo> pis = records();
  ASSERT_EQ(alignment.calculatePlan(pis), 1);
  ExpectSameRebuiltPlan(alignment.plan(), original);
  EXPECT_EQ(alignment.plan().at(0)->asTangent()->blockDirection(), 1);
  // The break is the last element but one, since one tangent was appended after it.
  EXPECT_EQ(alignment.plan().at(alignment.plan().count() - 2)->type(), KxSt::kPlanEntityBreak);
}

TEST_F(PlanCalculation, MovedPlainCornerKeepsTheTangentsFlagsAndNumbers) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  const ZcGePoint2d c = plan.endPoint();
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(c, ZcGePoint2d(100, 100))), 1);
  plan.at(0)->asTangent()->setBlockLength(1);
  plan.at(1)->asTangent()->setBlockDirection(1);
  // The numbers are kept as plain values because the rebuild may replace the elements they came
  // from.
  const int n0 = plan.at(0)->number(), n1 = plan.at(1)->number();
  ZcArray<KxRsAlignmentPlan::PIInfo> pis = records();
  // One record each for the start, the corner and the end, so pis[1] is the corner.
  ASSERT_EQ(pis.length(), 3);
  pis[1].point = ZcGePoint2d(120, 10);
  ASSERT_EQ(alignment.calculatePlan(pis), 1);
  ASSERT_EQ(alignment.plan().count(), 2);
  EXPECT_TRUE(alignment.plan().at(0)->endPoint(0).isEqualTo(ZcGePoint2d(120, 10)));
  EXPECT_EQ(alignment.plan().at(0)->number(), n0);
  EXPECT_EQ(alignment.plan().at(1)->number(), n1);
  EXPECT_EQ(alignment.plan().at(0)->asTangent()->blockLength(), 1);
  EXPECT_EQ(alignment.plan().at(1)->asTangent()->blockDirection(), 1);
}

TEST_F(PlanCalculation, RoundingThatSwallowsATangent) {
  // Two curves whose tangent between them has no room left once the second
  // radius grows: the tangent would vanish.
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 200);
  AddCurve(plan, 100, 0.8);
  AddTangent(plan, 60);
  // Turning by 0.8, a curve takes R·tan(0.4) of each leg: about 42.28 at radius 100. At the radius
  // set below, about 241.91, it takes 102.28, which is 60 more and uses up the whole tangent
  // before it. The last tangent, 200 long, still has room for the extra 60.
  AddCurve(plan, 100, 0.8);
  AddTangent(plan, 200);
  const KxRsAlignmentPlan original(plan);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis = records();
  ASSERT_EQ(pis.length(), 4);
  // The second curve's tangent length grows by exactly the free tangent.
  pis[2].radius = 100.0 + 60.0 / std::tan(0.4);
  allowCountChanges(0);
  // The rebuild would leave four elements instead of five, and with the style's flag at 0 that is
  // refused and the plan stays as it was.
  EXPECT_EQ(alignment.calculatePlan(pis), 0);
  ExpectSameRebuiltPlan(alignment.plan(), original);
  allowCountChanges(1);
  ASSERT_EQ(alignment.calculatePlan(pis), 1);
  // The zero-length tangent is dropped: tangent, curve, curve, tangent.
  EXPECT_EQ(alignment.plan().count(), 4);
}

TEST_F(PlanCalculation, PlanEndingInABreakGetsAZeroLengthTangent) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  const ZcGePoint2d corner = plan.endPoint();
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(corner, 0.0, 0.5)), 1);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis = records();
  ASSERT_EQ(alignment.calculatePlan(pis), 1);
  const KxRsAlignmentPlan& got = alignment.plan();
  // Tangent, break, and the tangent the rebuild adds to run from the break to the end record at
  // the same point.
  ASSERT_EQ(got.count(), 3);
  EXPECT_EQ(got.at(1)->type(), KxSt::kPlanEntityBreak);
  ASSERT_NE(got.at(2)->asTangent(), nullptr);
  EXPECT_TRUE(got.at(2)->startPoint(0).isEqualTo(corner));
  EXPECT_NEAR(got.at(2)->length(0), 0.0, 1e-9);
}

TEST_F(PlanCalculation, FailuresLeaveThePlan) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(plan, 50, 1.0);
  AddTangent(plan, 100);
  const KxRsAlignmentPlan original(plan);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis = records();
  // A radius whose rounding leaves the legs.
  ZcArray<KxRsAlignmentPlan::PIInfo> tooBig = pis;
  // Turning by 1.0, this radius needs 5000·tan(0.5), about 2731, on each leg, while a leg is only
  // about 127 long: the 100 of tangent plus 50·tan(0.5).
  tooBig[1].radius = 5000.0;
  EXPECT_EQ(alignment.calculatePlan(tooBig), 0);
  ExpectSameRebuiltPlan(alignment.plan(), original);
  // Without a readable style the edit is refused.
  alignment.setStyleId(ZcDbObjectId::kNull);
  // The unchanged records are used here, so the missing style is the only reason left for the
  // refusal.
  EXPECT_EQ(alignment.calculatePlan(pis), 0);
  ExpectSameRebuiltPlan(alignment.plan(), original);
}

TEST_F(PlanCalculation, DescriptionsCountFromOneWhateverTheFirstPINumber) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  for (const ZcGePoint2d& p : {ZcGePoint2d(100, 100), ZcGePoint2d(200, 100), ZcGePoint2d(300, 200)}) {
    // Each tangent starts where the plan now ends, giving corners at (100, 0), (100, 100) and
    // (200, 100).
    const ZcGePoint2d s = plan.endPoint();
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(s, p)), 1);
  }
  alignment.updateInfoPI(0);
  ASSERT_EQ(alignment.descriptionPI().length(), 5);  // start, three PIs, end
  alignment.setDescriptionPI(2, CString(L"Мост"));
  const struct {
    int skip, first;
    const wchar_t* third;
  } cases[] = {{1, 1, L"ВУ 2"}, {0, 1, L"ВУ 3"}, {1, 5, L"ВУ 2"}, {0, 5, L"ВУ 3"}};
  // Index 2 has its own text. With skipping on it uses up no number, so the third PI gets 2; with
  // skipping off it gets 3. A first number of 5 changes neither.
  for (const auto& c : cases) {
    alignment.setSkipPIRedefinedDescIndexing(c.skip);
    alignment.setStartNumberPI(c.first);
    EXPECT_EQ(alignment.descriptionPI(1), CString(L"ВУ 1"));
    EXPECT_EQ(alignment.descriptionPI(2), CString(L"Мост"));
    EXPECT_EQ(alignment.descriptionPI(3), CString(c.third)) << c.skip << " " << c.first;
  }
}

TEST_F(PlanCalculation, SpiralOffsetIsFound) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  AddSpiral(plan, 1e20, 200, 40, true);
  EXPECT_EQ(alignment.сontainSpiralOffset(), 0);
  // Element 0 is the tangent from StartAt, so the spiral is element 1. It reports no offset until
  // one is set.
  plan.at(1)->asSpiral()->setOffset(0.5);
  EXPECT_EQ(alignment.сontainSpiralOffset(), 1);
}

TEST_F(PlanCalculation, DescriptionDataOffersCounterAndStation) {
  KxStFeatureData data;
  KxDbAlignment::connectToPIDescriptionData(data);
  ASSERT_EQ(data.valueCount(), 2);
  EXPECT_NE(data.valueAt(CString(L"Следующий счетчик")), nullptr);
  EXPECT_NE(data.valueAt(CString(L"Пикет")), nullptr);
  // Connecting again starts over rather than adding the values twice.
  KxDbAlignment::connectToPIDescriptionData(data);
  EXPECT_EQ(data.valueCount(), 2);

  // The installed getter answers the counter and station of the formatting
  // last made: the third PI (200, 100) lies 300 along the tangents.
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  for (const ZcGePoint2d& p : {ZcGePoint2d(100, 100), ZcGePoint2d(200, 100), ZcGePoint2d(300, 200)})
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(plan.endPoint(), p)), 1);
  alignment.updateInfoPI(0);
  alignment.setSkipPIRedefinedDescIndexing(0);
  // This call must come before the getValue calls: formatting PI 3 is what leaves counter 3 and
  // station 300 for the getter to answer.
  EXPECT_EQ(alignment.descriptionPI(3), CString(L"ВУ 3"));
  COleVariant value;
  EXPECT_EQ(data.getValue(CString(L"Следующий счетчик"), value, nullptr), 1);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 3);
  EXPECT_EQ(data.getValue(CString(L"Пикет"), value, nullptr), 1);
  EXPECT_EQ(value.vt, VT_R8);
  EXPECT_NEAR(value.dblVal, 300.0, 1e-9);
  // value still holds the station from the call before, so an unchanged 300 shows that an unknown
  // name writes nothing, although the call returns 1.
  EXPECT_EQ(data.getValue(CString(L"Длина"), value, nullptr), 1);  // another name: untouched
  EXPECT_NEAR(value.dblVal, 300.0, 1e-9);
}

TEST_F(PlanCalculation, PolylineDumpListsTheRoundedCorner) {
  std::wstring out;
  // The sink holds a reference to the local out, so the previous one must be put back before the
  // test returns. Keep ASSERTs out of the lines between, as an early return would skip that.
  auto previous = kxp::SetCommandLineSink([&out](const std::wstring& text) { out += text; });
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(plan, 250.0, 0.5);
  AddTangent(plan, 100);
  alignment.testPolyline();
  kxp::SetCommandLineSink(previous);
  EXPECT_NE(out.find(L"******* VertexSmoothArray *********"), std::wstring::npos);
  EXPECT_NE(out.find(L"\nvertex = 1"), std::wstring::npos);
  EXPECT_NE(out.find(L"\ncurveRadius = -250.000000"), std::wstring::npos);  // a left turn
  // The curve is element 1 of the plan, after the first tangent; the vertex is 1 because the start
  // point is vertex 0.
  EXPECT_NE(out.find(L"\nindexCurve = 1"), std::wstring::npos);
  // The heading of the spiral list is printed even though this plan has no spirals.
  EXPECT_NE(out.find(L"******* SegmentSpiralArray *********"), std::wstring::npos);
}

TEST_F(PlanCalculation, LabelsHandedOutSkipWhatCannotOpen) {
  KxRsAlignmentPlan& plan = alignment.plan();
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(alignment.modelLabels(entities, 1));
  EXPECT_EQ(entities.length(), 0);
  alignment.labelSet().labelAppend(ZcDbObjectId::kNull);
  alignment.labelSet().labelAppend(styleId);  // not a label
  // Neither id yields an entity, yet the call still succeeds: entries that cannot be used are
  // passed over, not reported as failure.
  EXPECT_TRUE(alignment.modelLabels(entities, 0));
  EXPECT_EQ(entities.length(), 0);
}
