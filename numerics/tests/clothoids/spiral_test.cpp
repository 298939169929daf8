// KxGeSpiral: the value class, its native wrappers (with recording fakes in
// the routine table) and its parameter layer (with the real routines).
#include <numerics/KxGeSpiral.h>
#include <numerics/KxMtNoValue.h>

#include "BoundedMemory.h"
#include "NativeFakes.h"

#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {


#define V8 double *r1, double *r2, double *len, double *bx, double *by, double *dx, double *dy, double *off

int lengthFails(V8, double*) {
  ++fakes::state().calls;
  return -1;
}
int lengthThrows(V8, double*) { throw std::runtime_error("native failure"); }
int countLength(V8, double* l) {
  ++fakes::state().calls;
  *l = 10.0;
  return 0;
}
int pointRecords(V8, double* dist, double* x, double* y) {
  ++fakes::state().calls;
  fakes::state().lastDist = *dist;
  *r1 = 555.0;  // scribbles on its copy of the start radius
  *x = 1.0;
  *y = 2.0;
  return fakes::state().status;
}
int validityCode(V8) { return fakes::state().status; }
int reverseFails(V8, double*, double*, double*, double*, double*, double*, double*, double*) { return -4; }
int reverseWarns(V8, double* o1, double*, double*, double*, double*, double*, double*, double*) {
  *o1 = 999.0;
  return 2;
}
int polylineOnePoint(V8, double*, double*, int* count, int*) {
  *count = 1;
  return 0;
}
int tangentUnnormalized(V8, double*, double*, double*, double*, double*, double* tx, double* ty) {
  *tx = 3.0;
  *ty = 4.0;
  return fakes::state().status;
}
int fullSpiralFails(double*, double*, double*, double*, double*, double*, double*, double* o1, double* o2,
                    double* o3, double*, double*, double*, double*) {
  *o1 = 11.0;
  *o2 = 22.0;
  *o3 = 33.0;
  return -2;
}
int radiusCode(V8, double*, double*, double*, double* r) {
  *r = 77.0;
  return fakes::state().status;
}
int twoOnArc(V8, double*, double*, double*, double*, double*, double*, double*, double* rec, int* onArc) {
  rec[0] = 1; rec[1] = 1; rec[3] = 2; rec[4] = 2;
  onArc[0] = 1;
  onArc[1] = 0;
  return 2;
}
int lineCode(V8, double*, double*, double*, double*, double* x1, double* y1, int* on1, double* x2, double* y2,
             int* on2) {
  *x1 = 1; *y1 = 1; *x2 = 2; *y2 = 2;
  *on1 = 0;
  *on2 = 1;
  return fakes::state().status;
}
int throughFails(double*, double*, double*, double*, double*, double*, double* o1, double*, double*, double*,
                 double*, double*, double*) {
  *o1 = 5.0;
  return -2;
}

class SpiralTest : public ::testing::Test {
protected:
  void SetUp() override { fakes::reset(); }
  KxNativeTableScope scope;
};

// Exposes the protected rounding helpers.
struct Helpers : KxGeSpiral {
  using KxGeSpiral::kxDoubleToStr;
  using KxGeSpiral::kxRound;
  using KxGeSpiral::kxTrimDouble;
};

TEST_F(SpiralTest, DefaultsAndStoredValues) {
  KxGeSpiral d;
  EXPECT_EQ(d.basePoint(), ZcGePoint2d(0, 0));
  EXPECT_EQ(d.startDirection(), ZcGeVector2d(1, 0));
  EXPECT_EQ(d.startRadius(), 1e20);
  EXPECT_EQ(d.endRadius(), 1.0);
  EXPECT_EQ(d.baseLength(), 1.0);
  EXPECT_EQ(d.offset(), 0.0);
  // The length of an unshifted clothoid needs no native call.
  kxNative().KX_JCL_F12 = &countLength;
  EXPECT_EQ(d.length(), 1.0);
  EXPECT_EQ(fakes::state().calls, 0);
  d.setOffset(2.0);
  EXPECT_EQ(d.length(), 10.0);
  EXPECT_EQ(fakes::state().calls, 1);
  // A shifted curve asks for its length anew on every question: twice for a
  // stretch between two parameters, once per point.
  EXPECT_EQ(d.length(0.2, 0.7, 0.0), 5.0);
  EXPECT_EQ(fakes::state().calls, 3);
  d.evalPoint(0.5);
  d.evalPoint(0.5);
  EXPECT_EQ(fakes::state().calls, 5);
  // The constructor keeps the end radius's magnitude, the setter what it gets.
  KxGeSpiral n(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1), -50.0, -80.0, 30.0, 1.5);
  EXPECT_EQ(n.endRadius(), 80.0);
  EXPECT_EQ(n.startRadius(), -50.0);
  n.setEndRadius(-80.0);
  EXPECT_EQ(n.endRadius(), -80.0);
  n.setStartDirection(std::numbers::pi / 2);
  EXPECT_NEAR(n.startDirection().x, 0.0, 1e-15);
  EXPECT_NEAR(n.startDirection().y, 1.0, 1e-15);
  KxGeSpiral copy(n);
  EXPECT_EQ(copy.offset(), 1.5);
  EXPECT_EQ(copy.endRadius(), -80.0);
}

// The parameter layer asks its length through the virtual operation, so a
// derived curve's length is the one every parameter maps onto.
struct KxGeSpiralTwentyLong : KxGeSpiral {
  using KxGeSpiral::KxGeSpiral;
  mutable int asked = 0;
  int math_getLength(double& length) const override {
    ++asked;
    length = 20.0;
    return 0;
  }
};

TEST_F(SpiralTest, ParameterLayerGoesThroughTheVirtualLength) {
  const KxGeSpiralTwentyLong s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100.0, 40.0);
  ZcGePoint2d at10, at20;
  ASSERT_EQ(s.math_getPointAtDist(10.0, at10), 0);
  ASSERT_EQ(s.math_getPointAtDist(20.0, at20), 0);
  EXPECT_EQ(s.evalPoint(0.5), at10);
  EXPECT_EQ(s.endPoint(), at20);
  EXPECT_EQ(s.length(0.2, 0.7, 0.0), 10.0);
  EXPECT_EQ(s.paramOf(5.0), 0.25);
  EXPECT_EQ(s.asked, 5);
}

TEST_F(SpiralTest, FailedLengthGivesMarkersAndPassesTheScaledDistance) {
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 50, 1.0);
  kxNative().KX_JCL_F12 = &lengthFails;
  kxNative().KX_JCL_F3 = &pointRecords;
  fakes::state().status = -3;
  EXPECT_EQ(s.length(), kxmt::kNoValue);
  const ZcGePoint2d p = s.evalPoint(0.5);
  EXPECT_EQ(fakes::state().lastDist, -0.5e20);
  EXPECT_EQ(p.x, kxmt::kNoValue);
  EXPECT_EQ(p.y, kxmt::kNoValue);
  EXPECT_EQ(s.startRadius(), 1e20);  // the routine wrote into a copy
  EXPECT_EQ(s.paramOf(25.0), 25.0 / kxmt::kNoValue);
  fakes::state().status = 0;
  EXPECT_EQ(s.evalPoint(0.5), ZcGePoint2d(1, 2));
}

TEST_F(SpiralTest, LengthForms) {
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 40.0);
  EXPECT_DOUBLE_EQ(s.length(0.3, 99.0), 12.0);
  EXPECT_DOUBLE_EQ(s.length(0.2, 0.7, 0.0), 20.0);
  EXPECT_DOUBLE_EQ(s.length(0.7, 0.2, 0.0), 20.0);
  EXPECT_EQ(s.lengthAtAzimuth(1.0), kxmt::kNoValue);
}

TEST_F(SpiralTest, ValidityReverseAndCodes) {
  KxGeSpiral s(ZcGePoint2d(3, 4), ZcGeVector2d(1, 0), 1e20, 100, 40.0, 2.0);
  EXPECT_EQ(s.isValid(), 1);
  kxNative().KX_JCL_F15 = &validityCode;
  fakes::state().status = 3;
  EXPECT_EQ(s.isValid(), 0);
  kxNativeReset();
  // Reversing twice with the real routine restores everything, the offset's sign included.
  KxGeSpiral r = s;
  r.reverseParam();
  EXPECT_EQ(r.offset(), -2.0);
  EXPECT_NEAR(r.startPoint().distanceTo(s.endPoint()), 0.0, 1e-9);  // the same shifted curve
  r.reverseParam();
  EXPECT_EQ(r.offset(), 2.0);
  EXPECT_NEAR(r.basePoint().x, 3.0, 1e-9);
  EXPECT_NEAR(r.startRadius(), 1e20, 0);
  EXPECT_NEAR(r.endRadius(), 100.0, 1e-9);
  // A failing or warning routine leaves the object as it was.
  kxNative().KX_JCL_F1A = &reverseFails;
  KxGeSpiral f = s;
  f.reverseParam();
  EXPECT_EQ(f.startRadius(), s.startRadius());
  kxNative().KX_JCL_F1A = &reverseWarns;
  EXPECT_EQ(f.math_reverseParam(1), 2);
  EXPECT_EQ(f.startRadius(), s.startRadius());
  EXPECT_EQ(f.offset(), 2.0);
}

TEST_F(SpiralTest, ThrowingRoutineAbortsNamingTheUnit) {
  KxGeSpiral s;
  s.setOffset(1.0);
  kxNative().KX_JCL_F12 = &lengthThrows;
  double len = 0;
  const std::optional<CString> msg = kxp::testing::CaptureAbort([&] { s.math_getLength(len); });
  ASSERT_TRUE(msg.has_value());
  const std::wstring text(msg->GetString());
  EXPECT_EQ(text.rfind(L"Произошла непредвиденная ошибка! Обратитесь, пожалуйста, к разработчикам!\nФайл - KxGeSpiral, "
                       L"строка - ",
                       0),
            0u)
      << std::string(text.begin(), text.end());
}

TEST_F(SpiralTest, WrappersHandOverAndFilterResults) {
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 40.0);
  // Polyline: fewer than two points is -10.
  kxNative().KX_JCL_F0A = &polylineOnePoint;
  ZcArray<ZcGePoint3d> chain;
  EXPECT_EQ(s.math_getPolyline(1.0, chain), -10);
  EXPECT_EQ(chain.length(), 0);
  // Tangent: normalized whatever the code.
  kxNative().KX_JCL_F6 = &tangentUnnormalized;
  fakes::state().status = -1;
  ZcGeVector2d t;
  EXPECT_EQ(s.math_getTangentAtDist(1.0, t), -1);
  EXPECT_NEAR(t.x, 0.6, 1e-15);
  EXPECT_EQ(s.tangent(0.5), KxGeSpiral::kInvalidVector);
  // Full spiral: outputs copied whatever the code, the offset kept.
  kxNative().KX_JCL_F50 = &fullSpiralFails;
  KxGeSpiral full(ZcGePoint2d(), ZcGeVector2d(1, 0), 1, 1, 1, 7.0);
  EXPECT_EQ(s.math_getFullSpiral(full), -2);
  EXPECT_EQ(full.startRadius(), 11.0);
  EXPECT_EQ(full.baseLength(), 33.0);
  EXPECT_EQ(full.offset(), 7.0);
  // Radius at a parameter: the code goes out, -1e20 on a negative code.
  kxNative().KX_JCL_F5 = &radiusCode;
  int code = 99;
  fakes::state().status = 1;
  EXPECT_EQ(s.radiusAtParam(0.5, &code), 77.0);
  EXPECT_EQ(code, 1);
  fakes::state().status = -2;
  EXPECT_EQ(s.radiusAtParam(0.5, &code), kxmt::kNoValue);
  EXPECT_EQ(code, -2);
  // Arc intersections: emptied first; only the points on the arc unless whole.
  kxNative().KX_JCL_F10 = &twoOnArc;
  ZcArray<ZcGePoint2d> pts;
  pts.append(ZcGePoint2d(9, 9));
  ZcGeCircArc2d arc(ZcGePoint2d(0, 0), 5.0, 0.0, 1.0);
  EXPECT_EQ(s.math_getPointIntersection(arc, pts, 0), 2);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_EQ(pts[0], ZcGePoint2d(1, 1));
  EXPECT_EQ(s.math_getPointIntersection(arc, pts, 1), 2);
  EXPECT_EQ(pts.length(), 2);
  // Segment intersections by code and flags.
  kxNative().KX_JCL_F9 = &lineCode;
  struct Case {
    int code, unbounded, expected;
  } cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 1, 1}, {3, 0, 1}, {3, 1, 2}, {0, 1, 0}, {-1, 1, 0}, {4, 1, 0}};
  for (const Case& c : cases) {
    fakes::state().status = c.code;
    s.math_getPointIntersection(ZcGeLineSeg2d(ZcGePoint2d(0, 0), ZcGePoint2d(1, 0)), pts, c.unbounded);
    EXPECT_EQ(pts.length(), c.expected) << c.code << " " << c.unbounded;
  }
  // A failing construction leaves a zeroed clothoid.
  kxNative().KX_JCL_R12 = &throughFails;
  KxGeSpiral z(ZcGePoint2d(1, 1), ZcGeVector2d(1, 0), ZcGePoint2d(5, 2));
  EXPECT_EQ(z.startRadius(), 0.0);
  EXPECT_EQ(z.startDirection(), ZcGeVector2d(0, 0));
}

TEST_F(SpiralTest, SamplingCountsAndRounding) {
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 30.0);
  ZcArray<ZcGePoint2d> pts;
  s.getSamplePoints(2, pts);
  EXPECT_EQ(pts.length(), 0);
  s.getSamplePoints(3, pts);
  ASSERT_GE(pts.length(), 3);
  ASSERT_LE(pts.length(), 4);
  EXPECT_NEAR(pts[1].distanceTo(s.evalPoint(1.0 / 3.0)), 0.0, 1e-12);
  EXPECT_NEAR(pts[2].distanceTo(s.evalPoint(2.0 / 3.0)), 0.0, 1e-12);
  // A zero-width range takes one sample and stops.
  ZcArray<double> params;
  pts.setLogicalLength(0);
  s.getSamplePoints(0.4, 0.4, 1.0, pts, params);
  EXPECT_EQ(pts.length(), 1);
  EXPECT_EQ(Helpers::kxDoubleToStr(3.14159, 3), CString(L"3.142"));
  EXPECT_EQ(Helpers::kxTrimDouble(2.71828, 2), 2.72);
  EXPECT_EQ(Helpers::kxRound(2.5, 10), 3.0);
  EXPECT_EQ(Helpers::kxRound(-2.5, 10), -3.0);
  EXPECT_EQ(Helpers::kxRound(2.4999, 10), 2.0);
  EXPECT_EQ(Helpers::kxRound(-0.7, 10), -1.0);
}

// Sampling takes every interval, however many (two million here); a step
// that cannot move a large parameter stops after one sample instead of
// appending it without end; samples memory cannot hold leave the arrays as
// they came instead of the allocation's exception ending the host (a child
// with a capped address space).
TEST_F(SpiralTest, SamplingEveryIntervalAndItsLimits) {
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 1.0);
  ZcArray<ZcGePoint2d> pts;
  ZcArray<double> params;
  s.getSamplePoints(0.0, 1.0, 5e-7, pts, params);
  EXPECT_GE(pts.length(), 2000000);
  EXPECT_LE(pts.length(), 2000001);
  EXPECT_EQ(params.length(), pts.length());
  EXPECT_NEAR(params[1000000], 0.5, 1e-9);

  pts.setLogicalLength(0);
  params.setLogicalLength(0);
  s.getSamplePoints(1e16, 1e16 + 4.0, 1e-3, pts, params);  // step 4e-3, far below the spacing of doubles at 1e16
  EXPECT_EQ(pts.length(), 1);

  EXPECT_WITHIN_MEMORY(1LL << 28, [&] {
    ZcArray<ZcGePoint2d> kept;
    ZcArray<double> keptParams;
    kept.append(ZcGePoint2d(7, 7));
    s.getSamplePoints(0.0, 1.0, 1e-12, kept, keptParams);  // a trillion intervals
    return kept.length() == 1 && kept[0] == ZcGePoint2d(7, 7) && keptParams.length() == 0;
  });
}

TEST_F(SpiralTest, BulgeOfAChord) {
  const ZcGePoint2d a(0, 0), b(10, 0);
  // A quarter circle: chord R sqrt 2, bulge tan(22.5 degrees).
  EXPECT_NEAR(KxGeSpiral::bulgeFromRadius(a, b, 10.0 / std::sqrt(2.0)), std::tan(std::numbers::pi / 8), 1e-12);
  EXPECT_NEAR(KxGeSpiral::bulgeFromRadius(a, b, -10.0 / std::sqrt(2.0)), std::tan(3 * std::numbers::pi / 8), 1e-12);
  EXPECT_GT(KxGeSpiral::bulgeFromRadius(a, b, -6.0), 1.0);
  EXPECT_EQ(KxGeSpiral::bulgeFromRadius(a, b, 4.0), 0.0);
  EXPECT_EQ(KxGeSpiral::bulgeFromRadius(a, a, 4.0), 0.0);
  EXPECT_EQ(KxGeSpiral::bulgeFromRadius(a, b, 1e20), 0.0);
}

TEST_F(SpiralTest, GeometryThroughTheRealRoutines) {
  // A clockwise entry spiral of A^2 = 100 * 50.
  KxGeSpiral s(ZcGePoint2d(10, 5), ZcGeVector2d(1, 0), 1e20, 100, 50.0);
  EXPECT_EQ(s.startPoint(), ZcGePoint2d(10, 5));
  EXPECT_NEAR(s.radiusAtParam(1.0), 100.0, 1e-9);
  EXPECT_NEAR(s.radiusAtParam(0.5), 200.0, 1e-9);
  EXPECT_NEAR(s.paramAtRadius(200.0), 0.5, 1e-12);
  const ZcGePoint2d mid = s.evalPoint(0.5);
  EXPECT_NEAR(s.paramOf(mid), 0.5, 1e-9);
  EXPECT_EQ(s.isOn(mid), 1);
  EXPECT_EQ(s.isOn(mid + ZcGeVector2d(0, 1e-3)), 0);
  EXPECT_NEAR(s.distanceTo(mid + ZcGeVector2d(0, 0)), 0.0, 1e-12);
  // The tangent line passes through the curve point.
  ZcGeLine2d line;
  ASSERT_EQ(s.tangent(mid, line), 1);
  EXPECT_TRUE(line.isOn(mid));
  EXPECT_TRUE(line.direction().isParallelTo(s.tangent(0.5)));
  // A ray pointing away from the curve is taken as its whole line.
  ZcArray<ZcGePoint2d> pts;
  ZcGeRay2d ray(ZcGePoint2d(30, 100), ZcGeVector2d(0, 1));
  EXPECT_EQ(s.intersectWith(ray, pts), 1);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_NEAR(pts[0].x, 30.0, 1e-9);
  EXPECT_EQ(s.isOn(pts[0]), 1);
  ZcGeLineSeg2d seg(ZcGePoint2d(30, 100), ZcGePoint2d(30, 200));
  EXPECT_EQ(s.intersectWith(seg, pts), 1);
  EXPECT_EQ(pts.length(), 0);
  // Polyline chain: appended, z the signed radius, bulges negative (clockwise).
  ZcArray<ZcGePoint3d> chain;
  chain.append(ZcGePoint3d(0, 0, 0));
  ASSERT_EQ(s.math_getPolyline(5.0, chain), 0);
  EXPECT_EQ(chain.length(), 1 + 11);
  EXPECT_NEAR(chain[11].z, 100.0, 1e-9);
  ZcArray<ZcGePoint2d> verts;
  ZcArray<double> bulges;
  s.getBulgeVertices(10, verts, bulges);
  ASSERT_EQ(verts.length(), 11);
  EXPECT_EQ(bulges[10], 0.0);
  for (int i = 1; i < 10; ++i) EXPECT_LT(bulges[i], 0.0);
  // Arcs: the points found lie on the arc as drawn, whichever its sense. The
  // circle about the curve's middle point meets the curve left and right of
  // it; the left half taken counter-clockwise (top to bottom) and clockwise
  // (bottom to top) holds only the left crossing.
  const ZcGePoint2d c = s.evalPoint(0.5);
  const ZcGeCircArc2d ccwLeft(c, 5.0, std::numbers::pi / 2, 3 * std::numbers::pi / 2);
  const ZcGeCircArc2d cwLeft(c, 5.0, std::numbers::pi / 2, 3 * std::numbers::pi / 2, ZcGeVector2d::kXAxis, true);
  ASSERT_TRUE(cwLeft.isClockWise());
  EXPECT_LT(cwLeft.evalPoint(std::numbers::pi).x, c.x);
  for (const ZcGeCircArc2d* arc : {&ccwLeft, &cwLeft}) {
    EXPECT_EQ(s.intersectWith(*arc, pts), 1);
    ASSERT_EQ(pts.length(), 1) << arc->isClockWise();
    EXPECT_LT(pts[0].x, c.x);
    EXPECT_NEAR(pts[0].distanceTo(c), 5.0, 1e-9);
    EXPECT_TRUE(arc->isOn(pts[0]));
    EXPECT_EQ(s.isOn(pts[0]), 1);
  }
  ZcGeCircArc2d cwRight(c, 5.0, -std::numbers::pi / 2, std::numbers::pi / 2, ZcGeVector2d::kXAxis, true);  // top to bottom via right
  ASSERT_EQ(s.math_getPointIntersection(cwRight, pts, 0), 2);
  ASSERT_EQ(pts.length(), 1);
  EXPECT_GT(pts[0].x, c.x);
  EXPECT_TRUE(cwRight.isOn(pts[0]));
  EXPECT_EQ(s.math_getPointIntersection(cwRight, pts, 1), 2);
  EXPECT_EQ(pts.length(), 2);
  // The tangent-through-point constructor ends at the point.
  KxGeSpiral t(ZcGePoint2d(0, 0), ZcGeVector2d(0, 1), ZcGePoint2d(-8, 40));
  EXPECT_NEAR(t.endPoint().distanceTo(ZcGePoint2d(-8, 40)), 0.0, 1e-9);
  // The two-point constructor meets both radii.
  KxGeSpiral ab(ZcGePoint2d(0, 0), 1e20, ZcGePoint2d(50, -5), -300.0, 0.0, 1);
  EXPECT_NEAR(ab.endPoint().distanceTo(ZcGePoint2d(50, -5)), 0.0, 1e-9);
  EXPECT_NEAR(ab.radiusAtParam(1.0), 300.0, 1e-6);
}

int polylineCapacity(V8, double*, double*, int* count, int* capacity) {
  ++fakes::state().calls;
  fakes::state().status = *capacity;
  *count = 0;
  return 0;
}

// The polyline buffer holds trunc(L / step x 10) + 1000 points, however large
// a small step makes it (1000 when the length fails). Below 0 (a negative
// step) or beyond an int no buffer has that size (its length would wrap and
// the allocation end the host): no polyline then (-10), the routine not called.
TEST_F(SpiralTest, PolylineCapacity) {
  kxNative().KX_JCL_F0A = &polylineCapacity;
  struct Case {
    double length, step;
    int calls, capacity;
  } cases[] = {{50, 5, 1, 1100},    {2e5, 1, 1, 2001000}, {1, 0.1, 1, 1100},
               {1, -0.1, 1, 900},   {1, -0.001, 0, 0},    {1, 1e-12, 0, 0}};
  for (const Case& c : cases) {
    fakes::reset();
    KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, c.length);
    ZcArray<ZcGePoint3d> chain;
    EXPECT_EQ(s.math_getPolyline(c.step, chain), -10) << c.step;  // no point came back
    EXPECT_EQ(fakes::state().calls, c.calls) << c.step;
    EXPECT_EQ(fakes::state().status, c.capacity) << c.step;
  }
  fakes::reset();
  kxNative().KX_JCL_F12 = &lengthFails;
  KxGeSpiral shifted(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 10, 2.0);
  ZcArray<ZcGePoint3d> chain;
  shifted.math_getPolyline(1e-9, chain);
  EXPECT_EQ(fakes::state().status, 1000);
}

// Room memory cannot give (a billion points) is no polyline (-10) rather than
// the allocation's exception ending the host (a child with a capped address
// space).
TEST_F(SpiralTest, PolylineRoomMemoryCannotGive) {
  kxNative().KX_JCL_F0A = &polylineCapacity;
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 1.0);
  EXPECT_WITHIN_MEMORY(1LL << 30, [&] {
    ZcArray<ZcGePoint3d> chain;
    return s.math_getPolyline(1e-8, chain) == -10 && fakes::state().calls == 0;
  });
}

// A tangent that cannot be found leaves the line as it was and answers 0: a
// line built from the failure marks and reported found (1) would be a
// failure reported as success.
TEST_F(SpiralTest, TangentLineOfAFailedTangentIsNotReportedFound) {
  kxNative().KX_JCL_F6 = &tangentUnnormalized;
  KxGeSpiral s(ZcGePoint2d(0, 0), ZcGeVector2d(1, 0), 1e20, 100, 40.0);
  ZcGeLine2d line(ZcGePoint2d(1, 2), ZcGeVector2d(0, 1));
  fakes::state().status = -1;
  EXPECT_EQ(s.tangent(ZcGePoint2d(10, 0), line), 0);
  EXPECT_EQ(line.pointOnLine(), ZcGePoint2d(1, 2));
  EXPECT_EQ(line.direction(), ZcGeVector2d(0, 1));
}

}  // namespace

// Point-radius constructions through the real routines: the curve starts at
// the given point and direction, reaches the target, and has the given
// radius at its held end; a refused construction leaves the curve as it was.
TEST_F(SpiralTest, PointRadiusConstructionsReachTheTargetOrLeaveTheCurve) {
  struct Case {
    bool endHeld;
    double radius, tx, ty;
  } cases[] = {{false, 400.0, 120.0, 9.0}, {false, -1500.0, 80.0, -12.0}, {true, 300.0, 150.0, 20.0},
               {true, -800.0, 60.0, -4.0}};
  const ZcGePoint2d start(10.0, -5.0);
  const ZcGeVector2d dir(0.6, 0.8);
  for (const Case& c : cases) {
    // The target in the frame of the start direction.
    const ZcGePoint2d target(start.x + c.tx * dir.x - c.ty * dir.y, start.y + c.tx * dir.y + c.ty * dir.x);
    KxGeSpiral s;
    const int code = c.endHeld ? s.math_fix_getSpiralByPointRadius(start, c.radius, target, dir)
                               : s.math_getSpiralByPointRadius(start, c.radius, target, dir);
    ASSERT_EQ(code, 0) << c.radius;
    EXPECT_NEAR(s.evalPoint(0.0).distanceTo(start), 0.0, 1e-9);
    EXPECT_NEAR(s.evalPoint(1.0).distanceTo(target), 0.0, 1e-8) << c.radius;
    EXPECT_NEAR(std::fabs(s.radiusAtParam(c.endHeld ? 1.0 : 0.0)), std::fabs(c.radius), 1e-8 * std::fabs(c.radius));
    EXPECT_NEAR(s.tangent(0.0).angleTo(dir), 0.0, 1e-12);
    // Refused (a NaN radius, a zero direction): every value stays.
    const KxGeSpiral before = s;
    const ZcGeVector2d zero(0.0, 0.0);
    EXPECT_EQ(s.math_getSpiralByPointRadius(start, std::nan(""), target, dir), -1);
    EXPECT_EQ(s.math_fix_getSpiralByPointRadius(start, c.radius, target, zero), -1);
    EXPECT_EQ(s.startRadius(), before.startRadius());
    EXPECT_EQ(s.endRadius(), before.endRadius());
    EXPECT_EQ(s.baseLength(), before.baseLength());
    EXPECT_EQ(s.basePoint(), before.basePoint());
    EXPECT_EQ(s.startDirection(), before.startDirection());
  }
}

// Every way of changing a spiral leaves it answering as a fresh one built
// from its new values. Each change is made to a shifted curve whose length
// and a point have just been asked.
TEST_F(SpiralTest, EveryChangeAnswersAsAFreshSpiral) {
  const KxGeSpiral base(ZcGePoint2d(5, -3), ZcGeVector2d(0.6, 0.8), 300.0, 120.0, 80.0, 1.5);
  const KxGeSpiral other(ZcGePoint2d(-20, 4), ZcGeVector2d(0, 1), -900.0, 200.0, 45.0, -2.5);
  const ZcGePoint2d origin(0, 0);
  struct Change {
    const char* name;
    bool lengthChanges;  // whether the change reaches the length, the value kept
    std::function<int(KxGeSpiral&)> apply;  // the routine's code, 0 for setters
  };
  const std::vector<Change> changes = {
      {"base point", false, [](KxGeSpiral& s) { s.setBasePoint(ZcGePoint2d(40, 7)); return 0; }},
      {"start direction", false, [](KxGeSpiral& s) { s.setStartDirection(ZcGeVector2d(0, 1)); return 0; }},
      {"start direction by angle", false, [](KxGeSpiral& s) { s.setStartDirection(2.0); return 0; }},
      {"start radius", true, [](KxGeSpiral& s) { s.setStartRadius(-500.0); return 0; }},
      {"end radius", true, [](KxGeSpiral& s) { s.setEndRadius(60.0); return 0; }},
      {"base length", true, [](KxGeSpiral& s) { s.setBaseLength(30.0); return 0; }},
      {"offset", true, [](KxGeSpiral& s) { s.setOffset(-4.0); return 0; }},
      {"offset removed", true, [](KxGeSpiral& s) { s.setOffset(0.0); return 0; }},
      {"reversed", false, [](KxGeSpiral& s) { s.reverseParam(); return 0; }},
      {"reversed, offset side kept", false, [](KxGeSpiral& s) { return s.math_reverseParam(0); }},
      {"through a point", true, [&](KxGeSpiral& s) { return s.math_getSpiralByPoint(origin, ZcGeVector2d(1, 0), ZcGePoint2d(60, 5)); }},
      {"between two points", true,
       [&](KxGeSpiral& s) { return s.math_getSpiralByStartEndPoint(origin, 1e20, ZcGePoint2d(50, -5), 300.0, 0.0, 1); }},
      {"from a point and radius", true,
       [&](KxGeSpiral& s) { return s.math_getSpiralByPointRadius(origin, 400.0, ZcGePoint2d(120, -9), ZcGeVector2d(1, 0)); }},
      {"from a point and end radius", true,
       [&](KxGeSpiral& s) { return s.math_fix_getSpiralByPointRadius(origin, 300.0, ZcGePoint2d(150, -20), ZcGeVector2d(1, 0)); }},
      {"full spiral of another", true, [&](KxGeSpiral& s) { return other.math_getFullSpiral(s); }},
      {"another's length changed", true, [&](KxGeSpiral& s) { return other.math_getSpiralByReconstructedLength(70.0, s); }},
      {"assigned", true, [&](KxGeSpiral& s) { s = other; return 0; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    KxGeSpiral s = base;
    const double before = s.length();
    s.evalPoint(0.5);
    ASSERT_EQ(c.apply(s), 0);
    KxGeSpiral fresh(s.basePoint(), s.startDirection(), s.startRadius(), s.endRadius(), s.baseLength(), s.offset());
    fresh.setEndRadius(s.endRadius());  // the constructor keeps the magnitude only
    if (c.lengthChanges) {
      EXPECT_NE(fresh.length(), before);
    }
    EXPECT_EQ(s.length(), fresh.length());
    for (double t : {0.0, 0.3, 1.0}) EXPECT_EQ(s.evalPoint(t), fresh.evalPoint(t)) << t;
  }
}
