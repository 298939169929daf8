// Access assertions of the plan elements (every query asserts read access,
// every modifier write access, also when a refit has nothing to store), and
// the answers of the plan and its elements at their degenerate edges: a
// zero-length first element, a station below the start, a curve of radius 0,
// the split of a curve through the host arc, and the signed radius of a PI.
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlaneGeometry.h>

#include <numerics/KxMtNoValue.h>

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPeaNo = KxSt::kNoValue;

bool peaInvalid(const ZcGePoint2d& p) { return p.x == kPeaNo && p.y == kPeaNo; }
bool peaInvalid(const ZcGeVector2d& v) { return v.x == kPeaNo && v.y == kPeaNo; }

// An element that counts the access assertions it makes.
template <class Base>
struct PeaCounted : Base {
  using Base::Base;
  mutable int reads = 0;
  int writes = 0;
  void assertReadEnabled() const override { ++reads; }
  void assertWriteEnabled(int autoUndo = 1, int recordModified = 1) override {
    ++writes;
    Base::assertWriteEnabled(autoUndo, recordModified);
  }
};

// The base with only its two pure operations supplied.
struct PeaBare : KxRsPlanEntity {
  int getObjectSplitCurve(const ZcGePoint2d&, const ZcGePoint2d&, KxRsPlanEntity*& piece) const override {
    piece = nullptr;
    return 1;
  }
  int getObjectSplitCurves(const ZcGePoint2d&, KxRsPlanEntity*& before, KxRsPlanEntity*& after) const override {
    before = after = nullptr;
    return 1;
  }
};

using PeaQuery = std::pair<std::string, std::function<void(const KxRsPlanEntity&)>>;

std::vector<PeaQuery> peaQueries() {
  const ZcGePoint2d p(50, 10);
  return {
      {"intersectWith",
       [](const KxRsPlanEntity& e) {
         ZcArray<ZcGePoint2d> a;
         e.intersectWith(ZcGeLine2d(ZcGePoint2d(0, -1), ZcGeVector2d(1, 1)), a);
       }},
      {"getSamplePoints",
       [](const KxRsPlanEntity& e) {
         ZcArray<ZcGePoint2d> a;
         e.getSamplePoints(a, KxSt::kFixingEnds, 1, 2, 1);
       }},
      {"type", [](const KxRsPlanEntity& e) { (void)e.type(); }},
      {"startPoint", [](const KxRsPlanEntity& e) { (void)e.startPoint(0); }},
      {"startEasting", [](const KxRsPlanEntity& e) { (void)e.startEasting(0); }},
      {"startNorthing", [](const KxRsPlanEntity& e) { (void)e.startNorthing(0); }},
      {"endPoint", [](const KxRsPlanEntity& e) { (void)e.endPoint(0); }},
      {"endEasting", [](const KxRsPlanEntity& e) { (void)e.endEasting(0); }},
      {"endNorthing", [](const KxRsPlanEntity& e) { (void)e.endNorthing(0); }},
      {"startStation", [](const KxRsPlanEntity& e) { (void)e.startStation(0); }},
      {"startOffset", [](const KxRsPlanEntity& e) { (void)e.startOffset(0); }},
      {"endStation", [](const KxRsPlanEntity& e) { (void)e.endStation(0); }},
      {"endOffset", [](const KxRsPlanEntity& e) { (void)e.endOffset(0); }},
      {"startDirection", [](const KxRsPlanEntity& e) { (void)e.startDirection(0); }},
      {"endDirection", [](const KxRsPlanEntity& e) { (void)e.endDirection(0); }},
      {"startAzimuth", [](const KxRsPlanEntity& e) { (void)e.startAzimuth(0); }},
      {"endAzimuth", [](const KxRsPlanEntity& e) { (void)e.endAzimuth(0); }},
      {"startDegree", [](const KxRsPlanEntity& e) { (void)e.startDegree(); }},
      {"endDegree", [](const KxRsPlanEntity& e) { (void)e.endDegree(); }},
      {"length", [](const KxRsPlanEntity& e) { (void)e.length(0); }},
      {"clone", [](const KxRsPlanEntity& e) { delete e.clone(); }},
      {"acadEntity", [](const KxRsPlanEntity& e) { delete e.acadEntity(); }},
      {"stationOffset(point)", [p](const KxRsPlanEntity& e) { (void)e.stationOffset(p); }},
      {"stationOffset(point, station, offset)",
       [p](const KxRsPlanEntity& e) {
         double s = 0, o = 0;
         e.stationOffset(p, s, o);
       }},
      {"pointLocation(point)", [](const KxRsPlanEntity& e) { (void)e.pointLocation(ZcGePoint2d(1.0, 0.0)); }},
      {"pointLocation(station, offset)", [](const KxRsPlanEntity& e) { (void)e.pointLocation(1.0, 0.0); }},
      {"pointAtParam", [](const KxRsPlanEntity& e) { (void)e.pointAtParam(0.5); }},
      {"directionAtParam", [](const KxRsPlanEntity& e) { (void)e.directionAtParam(0.5); }},
      {"paramAtPoint", [p](const KxRsPlanEntity& e) { (void)e.paramAtPoint(p); }},
      {"direction", [](const KxRsPlanEntity& e) { (void)e.direction(1.0); }},
      {"degree", [](const KxRsPlanEntity& e) { (void)e.degree(1.0); }},
      {"getObjectSplitCurve",
       [](const KxRsPlanEntity& e) {
         KxRsPlanEntity* x = nullptr;
         e.getObjectSplitCurve(ZcGePoint2d(0, 0), ZcGePoint2d(10, 0), x);
         delete x;
       }},
      {"getObjectSplitCurves",
       [](const KxRsPlanEntity& e) {
         KxRsPlanEntity *a = nullptr, *b = nullptr;
         e.getObjectSplitCurves(ZcGePoint2d(kPeaNo, kPeaNo), a, b);
         delete a;
         delete b;
       }},
      {"draw", [](const KxRsPlanEntity& e) { e.draw(nullptr); }},
  };
}

template <class T>
void peaExpectEveryQueryReads(const std::string& kind, const T& e) {
  for (const PeaQuery& q : peaQueries()) {
    // The base leaves the two splits to the kinds (pure operations).
    if (kind == "base" && q.first.rfind("getObjectSplitCurve", 0) == 0) continue;
    const int before = e.reads;
    q.second(e);
    EXPECT_GT(e.reads, before) << kind << "::" << q.first << " asserts no read access";
  }
}

// One tangent of 100 from (0, 0) east.
std::unique_ptr<KxRsAlignmentPlan> peaOneTangent() {
  auto plan = std::make_unique<KxRsAlignmentPlan>();
  plan->append(new KxRsPlanEntityTangent(0, 0, 100, 0));
  return plan;
}

}  // namespace

TEST(PlanElementAccess, EveryQueryAssertsReadAccess) {
  PeaCounted<PeaBare> bare;
  peaExpectEveryQueryReads("base", bare);
  PeaCounted<KxRsPlanEntityTangent> tangent(0.0, 0.0, 100.0, 0.0);
  peaExpectEveryQueryReads("tangent", tangent);
  PeaCounted<KxRsPlanEntityBreak> brk(ZcGePoint2d(5, 5), 0.1, 0.7);
  peaExpectEveryQueryReads("break", brk);
  PeaCounted<KxRsPlanEntityCurve> curve(ZcGePoint2d(100, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 100), 0);
  peaExpectEveryQueryReads("curve", curve);
}

TEST(PlanElementAccess, CurveSettersAssertWriteAccessAlsoWhenNothingIsStored) {
  // A half circle: the end tangents are parallel, so the refits between them
  // have no arc to store; a radius of 0 gives no arc length to place.
  using Setter = std::pair<std::string, std::function<void(KxRsPlanEntityCurve&)>>;
  const Setter setters[] = {
      {"setRadius(50, 0, 0)", [](KxRsPlanEntityCurve& c) { c.setRadius(50, 0, 0); }},
      {"setStartPoint", [](KxRsPlanEntityCurve& c) { c.setStartPoint(ZcGePoint2d(100, 10)); }},
      {"setEndPoint", [](KxRsPlanEntityCurve& c) { c.setEndPoint(ZcGePoint2d(-100, 10)); }},
      {"setTangent", [](KxRsPlanEntityCurve& c) { c.setTangent(5); }},
      {"setChord", [](KxRsPlanEntityCurve& c) { c.setChord(-150); }},
      {"setBisectrix", [](KxRsPlanEntityCurve& c) { c.setBisectrix(10); }},
      {"setDegree", [](KxRsPlanEntityCurve& c) { c.setDegree(-0.01); }},
      {"setMiddleOrdinate", [](KxRsPlanEntityCurve& c) { c.setMiddleOrdinate(10); }},
      {"setLength(L)", [](KxRsPlanEntityCurve& c) { c.setLength(-c.length(0)); }},
      {"set(start, through, end) collinear",
       [](KxRsPlanEntityCurve& c) { c.set(ZcGePoint2d(0, 0), ZcGePoint2d(1, 0), ZcGePoint2d(2, 0)); }},
  };
  for (const auto& s : setters) {
    PeaCounted<KxRsPlanEntityCurve> c(ZcGePoint2d(100, 0), ZcGePoint2d(0, 0), ZcGePoint2d(-100, 0), 0);
    s.second(c);
    EXPECT_GT(c.writes, 0) << s.first << " asserts no write access";
  }
  PeaCounted<KxRsPlanEntityCurve> point(ZcGePoint2d(5, 5), ZcGePoint2d(5, 5), ZcGePoint2d(5, 5), 0);
  point.setLength(10.0, 0);
  EXPECT_GT(point.writes, 0) << "setLength(L, mode) on radius 0 asserts no write access";
}

TEST(PlanElementEdges, PlanStationsBelowTheStart) {
  // A zero-length first element takes a station below 0 with the relative
  // position (station - 0) / 0.
  KxRsAlignmentPlan plan;
  ASSERT_EQ(plan.append(new KxRsPlanEntityBreak(ZcGePoint2d(0, 0), 0.0, 0.0)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(0, 0, 100, 0)), 1);
  double rel = 5;
  EXPECT_EQ(plan.findEntity(-1.0, &rel), 0);
  EXPECT_TRUE(std::isinf(rel) && rel < 0) << rel;
  EXPECT_EQ(plan.findEntity(0.0, &rel), 1);
  EXPECT_EQ(rel, 0.0);

  // Below the start of a tangent the element answers the invalid vector: the
  // plan passes the marker on instead of a unit vector (-1/sqrt2, -1/sqrt2)
  // that would read as a real direction.
  const std::unique_ptr<KxRsAlignmentPlan> one = peaOneTangent();
  EXPECT_TRUE(peaInvalid(one->direction(-150)));
  // Within the element's length a negative station answers as its distance.
  const ZcGeVector2d v = one->direction(-50);
  EXPECT_NEAR(v.x, 1.0, 1e-12);
  EXPECT_NEAR(v.y, 0.0, 1e-12);
}

TEST(PlanElementEdges, ZeroLengthTangentAndSamplingBounds) {
  // No direction without a length: the zero vector, not a NaN unit vector.
  KxRsPlanEntityTangent point(3, 4, 3, 4);
  const ZcGeVector2d d = point.direction(0.0);
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.y, 0.0);
  EXPECT_TRUE(peaInvalid(point.direction(1.0)));

  // A count far beyond memory samples at most 1e7 points instead of failing
  // to allocate them; the answer still runs from the start to the end.
  const KxRsPlanEntityTangent t(0, 0, 100, 0);
  {
    ZcArray<ZcGePoint2d> pts;
    EXPECT_EQ(t.getSamplePoints(pts, KxSt::kFixingCount, 1.0, INT_MAX, 1), 1);
    ASSERT_EQ(pts.length(), 10000000);
    EXPECT_EQ(pts.first(), ZcGePoint2d(0, 0));
    EXPECT_NEAR(pts.last().x, 100.0, 1e-9);
  }
  {
    // A count beyond the range of an int (length / 1e-300).
    ZcArray<ZcGePoint2d> pts;
    EXPECT_EQ(t.getSamplePoints(pts, KxSt::kFixingStep, 1e-300, 0, 1), 1);
    EXPECT_EQ(pts.length(), 10000000);
  }
}

TEST(PlanElementEdges, CurveOfRadiusZeroKeepsItsGeometry) {
  // Start, centre and end in one point: no angle (0 / 0), no arc length to
  // place ends at; the geometry stays as it was.
  KxRsPlanEntityCurve c(ZcGePoint2d(5, 5), ZcGePoint2d(5, 5), ZcGePoint2d(5, 5), 0);
  EXPECT_TRUE(std::isnan(c.angle()));
  c.setLength(10.0, 0);
  EXPECT_EQ(c.startPoint(0), ZcGePoint2d(5, 5));
  EXPECT_EQ(c.endPoint(0), ZcGePoint2d(5, 5));
  EXPECT_EQ(c.pointLocation(0.0, 0.0), ZcGePoint2d(5, 5));
  EXPECT_TRUE(peaInvalid(c.pointLocation(0.0, 2.0)));
  EXPECT_TRUE(peaInvalid(c.direction(0.0)));

  // Between two tangents the group of that curve still gives its PI.
  KxRsAlignmentPlan plan;
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(-100, 0, 0, 0)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), ZcGePoint2d(0, 0), ZcGePoint2d(0, 0), 1)), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(0, 0, 0, -100)), 1);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  EXPECT_EQ(plan.getTangentIntersectionPoints(pis, 0, 0, 0), 1);
  ASSERT_EQ(pis.length(), 1);
  EXPECT_EQ(pis[0].firstIndex, 1);
  // The tangents meet where the curve of no size sits, at the end of the first.
  EXPECT_EQ(pis[0].point, ZcGePoint2d(0, 0));
  EXPECT_NEAR(pis[0].station, 100.0, 1e-9);
}

TEST(PlanElementEdges, CurveSplitsThroughTheHostArc) {
  // A clockwise quarter of radius 100 about (0, 0) from (0, 100) to (100, 0).
  const KxRsPlanEntityCurve c(ZcGePoint2d(0, 100), ZcGePoint2d(0, 0), ZcGePoint2d(100, 0), 1);
  const double h = 100.0 * std::sqrt(0.5);
  struct Case {
    ZcGePoint2d at;
    ZcGePoint2d cut;  // where the pieces meet: the foot on the arc
  };
  const Case cases[] = {
      {ZcGePoint2d(h, h), ZcGePoint2d(h, h)},                  // on the arc
      {ZcGePoint2d(2 * h, 2 * h), ZcGePoint2d(h, h)},          // outside, on the radius
      {ZcGePoint2d(0.5 * h, 0.5 * h), ZcGePoint2d(h, h)},      // inside, on the radius
  };
  for (const Case& k : cases) {
    KxRsPlanEntity* a = nullptr;
    KxRsPlanEntity* b = nullptr;
    ASSERT_EQ(c.getObjectSplitCurves(k.at, a, b), 1);
    std::unique_ptr<KxRsPlanEntity> ua(a), ub(b);
    ASSERT_TRUE(a != nullptr && b != nullptr) << k.at.x;
    const KxRsPlanEntityCurve* ca = a->asCurve();
    const KxRsPlanEntityCurve* cb = b->asCurve();
    ASSERT_TRUE(ca != nullptr && cb != nullptr);
    EXPECT_TRUE(ca->startPoint(0).isEqualTo(ZcGePoint2d(0, 100)));
    EXPECT_TRUE(ca->endPoint(0).isEqualTo(k.cut));
    EXPECT_TRUE(cb->startPoint(0).isEqualTo(k.cut));
    EXPECT_TRUE(cb->endPoint(0).isEqualTo(ZcGePoint2d(100, 0)));
    EXPECT_EQ(ca->isClockWise(), 1);
    EXPECT_EQ(cb->isClockWise(), 1);
    EXPECT_NEAR(ca->radius(), 100.0, 1e-9);
    EXPECT_NEAR(ca->length(0) + cb->length(0), c.length(0), 1e-9);
  }
}

TEST(PlanElementEdges, PIOfAGroupOfOneCurveTakesItsSignedRadius) {
  // A left-turning curve of 270 degrees between two tangents: both halves are
  // groups of one curve piece, which turns counter-clockwise (radius -100).
  KxRsAlignmentPlan left;
  ASSERT_EQ(left.append(new KxRsPlanEntityTangent(-100, 0, 0, 0)), 1);
  ASSERT_EQ(left.append(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), ZcGePoint2d(0, 100), ZcGePoint2d(-100, 100), 0)),
            1);
  ASSERT_EQ(left.append(new KxRsPlanEntityTangent(-100, 100, -100, 0)), 1);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  left.getTangentIntersectionPoints(pis, 0, 0, 0);
  ASSERT_EQ(pis.length(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pis[i].isSplit, 1);
    EXPECT_NEAR(pis[i].radius, -100.0, 1e-9);
  }
  // A simple left curve keeps its sign too; a right one is positive.
  for (const int clockwise : {0, 1}) {
    const double side = clockwise ? -1.0 : 1.0;
    KxRsAlignmentPlan plan;
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(-100, 0, 0, 0)), 1);
    ASSERT_EQ(plan.append(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), ZcGePoint2d(0, side * 100),
                                                  ZcGePoint2d(100, side * 100), clockwise)),
              1);
    ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(100, side * 100, 100, side * 200)), 1);
    plan.getTangentIntersectionPoints(pis, 0, 0, 0);
    ASSERT_EQ(pis.length(), 1);
    EXPECT_EQ(pis[0].type, KxSt::kPICurve);
    EXPECT_NEAR(pis[0].radius, clockwise ? 100.0 : -100.0, 1e-9);
  }
}

TEST(PlaneGeometryEdges, VerticesOfANullPolylineAreNone) {
  EXPECT_TRUE(asPoint3dArrayDb(nullptr).isEmpty());
}

TEST(PlanElementEdges, HalfCircleKeepsItsGeometryWhenRefitAtAnEnd) {
  // The end tangents of a half circle are parallel: they have no PI, and the
  // (0, 0) standing for it would refit the arc between lines through the
  // origin. The geometry stays.
  const ZcGePoint2d s(600, 500), c(500, 500), e(400, 500);
  for (const int atStart : {1, 0}) {
    KxRsPlanEntityCurve half(s, c, e, 0);
    if (atStart) half.setStartPoint(ZcGePoint2d(600, 520));
    else half.setEndPoint(ZcGePoint2d(400, 520));
    EXPECT_EQ(half.startPoint(0), s) << atStart;
    EXPECT_EQ(half.centerPoint(), c) << atStart;
    EXPECT_EQ(half.endPoint(0), e) << atStart;
  }
}

// A spiral given a negative length (stored as given) in a group that turns
// by three quarters: no cumulative end reaches half the group's length, and
// halving the group still ends inside the list and gives the PIs.
TEST(PlanElementEdges, GroupWithANegativeSpiralLengthIsHalvedInsideTheList) {
  auto* s = new KxRsPlanEntitySpiral(ZcGePoint2d(0, 0), kxmt::kInfiniteRadius, 0.0, 100.0, 300.0, 0.0);
  const ZcGePoint2d p = s->endPoint(0);
  const double th = 1.25 * std::numbers::pi;
  const ZcGePoint2d centre(p.x - 10 * std::sin(th), p.y + 10 * std::cos(th));
  const double a1 = std::atan2(p.y - centre.y, p.x - centre.x) + 1.5 * std::numbers::pi;
  const ZcGePoint2d q(centre.x + 10 * std::cos(a1), centre.y + 10 * std::sin(a1));
  auto* c = new KxRsPlanEntityCurve(p, centre, q, 0);
  const double te = c->endDirection(0);
  KxRsAlignmentPlan plan;
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(-100, 0, 0, 0)), 1);
  ASSERT_EQ(plan.append(s), 1);
  ASSERT_EQ(plan.append(c), 1);
  ASSERT_EQ(plan.append(new KxRsPlanEntityTangent(q.x, q.y, q.x + 100 * std::cos(te), q.y + 100 * std::sin(te))), 1);
  s->setBaseLength(-300.0);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  EXPECT_EQ(plan.getTangentIntersectionPoints(pis, 0, 0, 0), 1);
  EXPECT_EQ(pis.length(), 2);
}
