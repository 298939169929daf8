// The alignment workbench: corner fillets, PIs of a plan, and the PI
// polyline of a plan and back.
#include "KxMtAlignment.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxRsPlanEntityBreak.h>
#include <dbent/Polyline.h>
#include <ge/LinearEnt2d.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using agkit::AddCurve;
using agkit::AddSpiral;
using agkit::AddTangent;
using agkit::StartAt;

double MathDistanceToLine(const ZcGePoint2d& p, const ZcGePoint2d& a, const ZcGePoint2d& b) {
  const ZcGeVector2d u = (b - a).normal();
  const ZcGeVector2d v = p - a;
  return std::fabs(u.x * v.y - u.y * v.x);
}

// Two plans alike: the same element kinds with the same ends.
void ExpectSameMathPlan(const KxRsAlignmentPlan& got, const KxRsAlignmentPlan& want, double tol = 1e-6) {
  ASSERT_EQ(got.count(), want.count());
  for (int i = 0; i < want.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got.at(i)->type(), want.at(i)->type());
    EXPECT_NEAR(got.at(i)->startPoint(0).distanceTo(want.at(i)->startPoint(0)), 0.0, tol);
    EXPECT_NEAR(got.at(i)->endPoint(0).distanceTo(want.at(i)->endPoint(0)), 0.0, tol);
    EXPECT_NEAR(got.at(i)->length(0), want.at(i)->length(0), tol);
  }
}

struct MathOwned {
  KxRsPlanEntitySpiral* in = nullptr;
  KxRsPlanEntityCurve* curve = nullptr;
  KxRsPlanEntitySpiral* out = nullptr;
  ~MathOwned() {
    delete in;
    delete curve;
    delete out;
  }
};

}  // namespace

TEST(AlignmentMath, CircularFilletIsTangentToBothLegs) {
  // A right-angled corner and a 60° one, rounded with R 50.
  const struct {
    ZcGePoint2d start, pi, end;
  } corners[] = {{{0, 0}, {200, 0}, {200, 200}}, {{0, 0}, {300, 0}, {300 + 150, 150 * std::sqrt(3.0)}}};
  for (const auto& c : corners) {
    ZcGeLineSeg2d in(c.start, c.pi), out(c.pi, c.end);
    KxMtAlignment mt;
    KxMtAlignment::VertexSmooth vs;
    vs.curveRadius = -50.0;  // the sign is ignored
    MathOwned made;
    ASSERT_EQ(mt.filletVertex(in, out, vs, made.in, made.curve, made.out), 1);
    ASSERT_NE(made.curve, nullptr);
    EXPECT_EQ(made.in, nullptr);
    EXPECT_EQ(made.out, nullptr);
    const ZcGePoint2d centre = made.curve->centerPoint();
    EXPECT_NEAR(MathDistanceToLine(centre, c.start, c.pi), 50.0, 1e-7);
    EXPECT_NEAR(MathDistanceToLine(centre, c.pi, c.end), 50.0, 1e-7);
    EXPECT_NEAR(std::fabs(made.curve->radius()), 50.0, 1e-9);
    // The tangent points lie on the legs and the segments end there.
    EXPECT_NEAR(MathDistanceToLine(made.curve->startPoint(0), c.start, c.pi), 0.0, 1e-7);
    EXPECT_NEAR(MathDistanceToLine(made.curve->endPoint(0), c.pi, c.end), 0.0, 1e-7);
    EXPECT_TRUE(in.startPoint().isEqualTo(c.start));
    EXPECT_NEAR(in.endPoint().distanceTo(made.curve->startPoint(0)), 0.0, 1e-9);
    EXPECT_NEAR(out.startPoint().distanceTo(made.curve->endPoint(0)), 0.0, 1e-9);
    EXPECT_TRUE(out.endPoint().isEqualTo(c.end));
  }
}

TEST(AlignmentMath, RefusedFilletsChangeNothing) {
  KxMtAlignment mt;
  const ZcGeLineSeg2d inGiven(ZcGePoint2d(0, 0), ZcGePoint2d(20, 0)), outGiven(ZcGePoint2d(20, 0), ZcGePoint2d(20, 20));
  struct Case {
    const char* name;
    double radius, inLength, outLength;
    int useCurve;
  } cases[] = {
      {"a radius whose tangent points leave the legs", 500.0, 0, 0, 0},
      {"no radius and no clothoids", 0.0, 0, 0, 0},
      {"clothoids longer than the legs", 100.0, 80, 80, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcGeLineSeg2d in = inGiven, out = outGiven;
    KxMtAlignment::VertexSmooth vs;
    vs.curveRadius = c.radius;
    vs.inSpiralLength = c.inLength;
    vs.outSpiralLength = c.outLength;
    vs.useCurve = c.useCurve;
    MathOwned made;
    EXPECT_EQ(mt.filletVertex(in, out, vs, made.in, made.curve, made.out), 0);
    EXPECT_EQ(made.in, nullptr);
    EXPECT_EQ(made.curve, nullptr);
    EXPECT_EQ(made.out, nullptr);
    EXPECT_TRUE(in.startPoint().isEqualTo(inGiven.startPoint()) && in.endPoint().isEqualTo(inGiven.endPoint()));
    EXPECT_TRUE(out.startPoint().isEqualTo(outGiven.startPoint()) && out.endPoint().isEqualTo(outGiven.endPoint()));
  }
}

TEST(AlignmentMath, RecordFilletsByKind) {
  const ZcGePoint2d start(0, 0), pi(400, 0), end(400, 400);
  // Kinds that round nothing succeed without elements.
  for (const KxSt::PIType kind : {KxSt::kPITangents, KxSt::kPIEnd, KxSt::kPIBreak, KxSt::kPICurveJunction}) {
    ZcGeLineSeg2d in(start, pi), out(pi, end);
    KxRsAlignmentPlan::PIInfo rec;
    rec.type = kind;
    MathOwned made;
    EXPECT_EQ(KxMtAlignment::filletVertex(in, out, rec, made.in, made.curve, made.out), 1);
    EXPECT_EQ(made.in, nullptr);
    EXPECT_EQ(made.curve, nullptr);
    EXPECT_EQ(made.out, nullptr);
    EXPECT_TRUE(in.endPoint().isEqualTo(pi));
  }
  // Spiral, curve, spiral; and without the entry spiral.
  for (const double entry : {60.0, 0.0}) {
    ZcGeLineSeg2d in(start, pi), out(pi, end);
    KxRsAlignmentPlan::PIInfo rec;
    rec.type = KxSt::kPISpiralCurveSpiral;
    rec.radius = 150.0;
    rec.spiralInLength = entry;
    rec.spiralOutLength = 60.0;
    MathOwned made;
    ASSERT_EQ(KxMtAlignment::filletVertex(in, out, rec, made.in, made.curve, made.out), 1) << entry;
    ASSERT_NE(made.curve, nullptr);
    ASSERT_NE(made.out, nullptr);
    EXPECT_EQ(made.in != nullptr, entry > 0);
    EXPECT_NEAR(std::fabs(made.curve->radius()), 150.0, 1e-6);
    EXPECT_NEAR(made.out->length(0), 60.0, 1e-6);
    const ZcGePoint2d first = made.in != nullptr ? made.in->startPoint(0) : made.curve->startPoint(0);
    EXPECT_NEAR(first.distanceTo(in.endPoint()), 0.0, 1e-9);
    EXPECT_NEAR(MathDistanceToLine(first, start, pi), 0.0, 1e-7);
    EXPECT_NEAR(MathDistanceToLine(made.out->endPoint(0), pi, end), 0.0, 1e-7);
  }
}

TEST(AlignmentMath, PointFilletsRecomputeTheRecord) {
  KxMtAlignment mt;
  ZcGeLineSeg2d in(ZcGePoint2d(0, 0), ZcGePoint2d(200, 0)), out(ZcGePoint2d(200, 0), ZcGePoint2d(200, 200));
  KxMtAlignment::VertexSmooth vs;
  vs.curveRadius = 10.0;
  // Starting 150 along the first leg: the radius of a right angle is 50.
  ASSERT_EQ(mt.filletVertexByStartPoint(in, out, vs, ZcGePoint2d(150, 0)), 1);
  EXPECT_NEAR(vs.curveRadius, 50.0, 1e-6);
  ASSERT_EQ(mt.filletVertexByEndPoint(in, out, vs, ZcGePoint2d(200, 80)), 1);
  EXPECT_NEAR(vs.curveRadius, 80.0, 1e-6);
  EXPECT_EQ(mt.filletVertexByPoint(in, out, vs, ZcGePoint2d(200, 0)), 0);  // the PI itself
  KxMtAlignment::VertexSmooth two;
  two.inSpiralLength = two.outSpiralLength = 30.0;
  two.curveRadius = 100.0;
  EXPECT_EQ(mt.filletVertexByPoint(in, out, two, ZcGePoint2d(180, 20)), 1);
  EXPECT_EQ(two.inSpiralLength, 30.0);  // two clothoids without a curve stay as they are
}

TEST(AlignmentMath, PolylineRoundTripsThePlan) {
  // Tangent, spiral-curve-spiral, tangent, curve, tangent, two spirals, tangent, break, tangent.
  KxMtAlignment plan;
  StartAt(plan, ZcGePoint2d(100, 50), 0.2, 150);
  AddSpiral(plan, 1e20, 300, 50, true);
  AddCurve(plan, 300, 0.4);
  AddSpiral(plan, 300, 1e20, 50, true);
  AddTangent(plan, 200);
  AddCurve(plan, 250, -0.6);
  AddTangent(plan, 180);
  AddSpiral(plan, 1e20, 400, 70, false);
  AddSpiral(plan, 400, 1e20, 70, false);
  AddTangent(plan, 120);
  const ZcGePoint2d corner = plan.endPoint();
  const double d = plan.endDirection();
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(corner, d, d + 0.3)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(corner, corner + ZcGeVector2d(std::cos(d + 0.3), std::sin(d + 0.3)) * 90)),
            1);
  const KxRsAlignmentPlan original(plan);

  ZcDbPolyline* raw = nullptr;
  ASSERT_EQ(plan.getPolyline(raw), 1);
  std::unique_ptr<ZcDbPolyline> polyline(raw);
  // Start, three PIs, the break's vertex, the end.
  EXPECT_EQ(polyline->numVerts(), 6u);
  EXPECT_EQ(plan.getVertexes().length(), 4);
  EXPECT_EQ(plan.getSpirals().length(), 0);
  KxMtAlignment rebuilt;
  rebuilt.getVertexes() = plan.getVertexes();
  rebuilt.getSpirals() = plan.getSpirals();
  ASSERT_EQ(rebuilt.setPolyline(polyline.get()), 1);
  ExpectSameMathPlan(rebuilt, original, 1e-5);
}

TEST(AlignmentMath, PolylineWithoutRecordsAndRefusedRounding) {
  ZcDbPolyline line;
  line.addVertexAt(0, ZcGePoint2d(0, 0));
  line.addVertexAt(1, ZcGePoint2d(100, 0));
  KxMtAlignment plan;
  ASSERT_EQ(plan.setPolyline(&line), 1);
  ASSERT_EQ(plan.count(), 1);
  EXPECT_EQ(plan.at(0)->type(), KxSt::kPlanEntityTangent);
  line.setBulgeAt(0, 0.5);
  ASSERT_EQ(plan.setPolyline(&line), 1);
  ASSERT_EQ(plan.count(), 1);
  EXPECT_EQ(plan.at(0)->type(), KxSt::kPlanEntityCurve);

  // A vertex record of no radius and no clothoids: the whole rebuild fails
  // and leaves an empty plan.
  line.setBulgeAt(0, 0.0);
  line.addVertexAt(2, ZcGePoint2d(100, 100));
  KxMtAlignment::VertexSmooth vs;
  vs.vertex = 1;
  plan.getVertexes().append(vs);
  EXPECT_EQ(plan.setPolyline(&line), 0);
  EXPECT_EQ(plan.count(), 0);
}

TEST(AlignmentMath, PIsOfAPlan) {
  KxMtAlignment plan;
  StartAt(plan, ZcGePoint2d(0, 0), 0.0, 100);
  AddCurve(plan, 100, 1.0);
  AddTangent(plan, 100);
  // A loop: 1.5π in three curves between two tangents.
  AddCurve(plan, 50, 1.5 * M_PI);
  AddTangent(plan, 50);
  ZcArray<ZcGePoint2d> starts, pis, ends;
  ZcArray<int> before, after;
  plan.getPIs(starts, pis, ends, &before, &after);
  // One PI for the first curve, one per element end of the loop (tangent
  // before it and the curve).
  ASSERT_EQ(pis.length(), 3);
  const ZcGePoint2d expected(100 + 100 * std::tan(0.5), 0);
  EXPECT_NEAR(pis[0].distanceTo(expected), 0.0, 1e-7);
  EXPECT_EQ(before[0], 0);
  EXPECT_EQ(after[0], 2);
  EXPECT_NEAR(pis[2].distanceTo(plan.at(3)->endPoint(0)), 0.0, 1e-9);
}


// A joint is found whatever way the route heads: the same straight joint,
// turned so that its directions lie on both sides of east (just below 2π
// and just above 0) or of west, gives the one PI it gives turned by 0.5.
TEST(AlignmentMath, JointsAreFoundOnEitherSideOfEast) {
  for (const double heading : {0.0, M_PI, 0.5}) {
    SCOPED_TRACE(heading);
    const ZcGeVector2d along(std::cos(heading), std::sin(heading)), left(-along.y, along.x);
    const ZcGePoint2d a(10, 20), b = a + along * 100 - left * 1e-5, c = a + along * 200;
    KxMtAlignment plan;
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(a, b)), 1);
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(b, c)), 1);
    ZcArray<ZcGePoint2d> starts, pis, ends;
    plan.getPIs(starts, pis, ends, nullptr, nullptr);
    ASSERT_EQ(pis.length(), 1);
    EXPECT_NEAR(pis[0].distanceTo(b), 0.0, 1e-9);
  }
}

// A reverse curve or reverse spirals between parallel tangents: the tangent
// lines never meet, and no PI or vertex is put at a point never computed
// (both stay near the route, far from the drawing's origin).
TEST(AlignmentMath, ReverseGroupsBetweenParallelTangents) {
  const ZcGePoint2d origin(1000, 500);
  KxMtAlignment curves;
  StartAt(curves, origin, 0.0, 100);
  AddCurve(curves, 200, 0.3);
  AddCurve(curves, 200, -0.3);
  AddTangent(curves, 100);
  ZcArray<ZcGePoint2d> starts, pis, ends;
  curves.getPIs(starts, pis, ends, nullptr, nullptr);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_LT(pis[0].distanceTo(origin), curves.length());

  KxMtAlignment spirals;
  StartAt(spirals, origin, 0.0, 100);
  AddSpiral(spirals, 1e20, 200, 40, true);
  AddSpiral(spirals, 200, 1e20, 40, false);
  AddTangent(spirals, 100);
  ZcDbPolyline* raw = nullptr;
  ASSERT_EQ(spirals.getPolyline(raw), 1);
  std::unique_ptr<ZcDbPolyline> polyline(raw);
  ASSERT_GE(polyline->numVerts(), 2u);
  for (unsigned k = 0; k < polyline->numVerts(); ++k) {
    ZcGePoint2d p;
    ASSERT_EQ(polyline->getPointAt(k, p), Zcad::eOk);
    EXPECT_LT(p.distanceTo(origin), spirals.length() + 1e-6) << k;
  }
}
