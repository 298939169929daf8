// The generic curve protocol of the bases, exercised through curves that
// implement only the required hooks.
#include <ge/Ge.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {
using P2 = ZcGePoint2d;
using V2 = ZcGeVector2d;
using P3 = ZcGePoint3d;
using V3 = ZcGeVector3d;

// y = x^2 for x in [lo, hi], parameter x (or -x after reversal), placed by a matrix.
class Parabola : public ZcGeCurve2d {
public:
  Parabola(double lo, double hi) : mLo(lo), mHi(hi) {}
  ZcGe::EntityId type() const override { return ZcGe::kExternalCurve2d; }
  ZcGeEntity2d* copy() const override { return new Parabola(*this); }
  Parabola& transformBy(const ZcGeMatrix2d& xfm) override {
    // Transforms collect in mXf, each new one acting after those before it. The parameter range is
    // untouched, so a parameter still names the same point of the moved curve.
    mXf.preMultBy(xfm);
    return *this;
  }

protected:
  void getIntervalImpl(ZcGeInterval& iv) const override { iv.set(mLo, mHi); }
  ZcGePoint2d evalPointImpl(double t, int n, ZcGeVector2d* d) const override {
    // The parameter is x itself, or -x once reversed. For example, t = -2 on a reversed curve
    // gives x = 2, and the first derivative (-1, -4) points back along the parabola.
    const double x = mSign * t;
    if (n > 0) d[0] = mXf * V2(mSign, 2 * x * mSign);
    // The sign of the parameter appears squared here, so reversal leaves the second derivative
    // alone.
    if (n > 1) d[1] = mXf * V2(0, 2);
    // The third and higher derivatives of a parabola vanish, but all n slots must be filled
    // because the caller reads them.
    for (int i = 2; i < n; ++i) d[i] = V2(0, 0);
    return mXf * P2(x, x * x);
  }
  void reverseParamImpl() override {
    mSign = -mSign;
    // Both new bounds are worked out before either field is written, since each depends on the
    // other's old value. [-1, 2] becomes [-2, 1], and the start t = -2 is the former end x = 2.
    const double lo = -mHi, hi = -mLo;
    mLo = lo;
    mHi = hi;
  }
  bool setIntervalImpl(const ZcGeInterval& iv) override {
    // An unbounded interval is refused before anything changes. A bounded one is accepted even
    // outside the current range, because the formula holds for every x.
    if (!iv.isBounded()) return false;
    mLo = iv.lowerBound();
    mHi = iv.upperBound();
    return true;
  }

private:
  double mLo, mHi;
  double mSign = 1.0;
  ZcGeMatrix2d mXf;
};

// A circular arc seen only through the required hooks, so every other answer
// comes from the generic algorithms and can be compared with the exact arc.
class GenericArc : public ZcGeCurve2d {
public:
  explicit GenericArc(const ZcGeCircArc2d& a) : mArc(a) {}
  ZcGe::EntityId type() const override { return ZcGe::kExternalCurve2d; }
  ZcGeEntity2d* copy() const override { return new GenericArc(*this); }
  GenericArc& transformBy(const ZcGeMatrix2d& xfm) override {
    mArc.transformBy(xfm);
    return *this;
  }
  const ZcGeCircArc2d& arc() const { return mArc; }

protected:
  void getIntervalImpl(ZcGeInterval& iv) const override { mArc.getInterval(iv); }
  ZcGePoint2d evalPointImpl(double t, int n, ZcGeVector2d* d) const override {
    ZcGeVector2dArray arr;
    const ZcGePoint2d p = mArc.evalPoint(t, n, arr);
    // The arc fills an array object while the hook's caller supplies a plain buffer, so the n
    // derivatives are copied across. The buffer must have room for n vectors.
    for (int i = 0; i < n; ++i) d[i] = arr[i];
    return p;
  }
  void reverseParamImpl() override { mArc.reverseParam(); }

private:
  ZcGeCircArc2d mArc;
};

// Helix about Z: (r cos t, r sin t, c t).
class Helix : public ZcGeCurve3d {
public:
  Helix(double r, double c, double lo, double hi) : mR(r), mC(c), mLo(lo), mHi(hi) {}
  ZcGe::EntityId type() const override { return ZcGe::kHelix; }
  ZcGeEntity3d* copy() const override { return new Helix(*this); }
  Helix& transformBy(const ZcGeMatrix3d&) override { return *this; }

protected:
  void getIntervalImpl(ZcGeInterval& iv) const override { iv.set(mLo, mHi); }
  ZcGePoint3d evalPointImpl(double t, int n, ZcGeVector3d* d) const override {
    // The speed is constant, sqrt(r^2 + c^2), which gives the length test its closed form.
    if (n > 0) d[0] = V3(-mR * std::sin(t), mR * std::cos(t), mC);
    if (n > 1) d[1] = V3(-mR * std::cos(t), -mR * std::sin(t), 0);
    for (int i = 2; i < n; ++i) d[i] = V3(0, 0, 0);
    return P3(mR * std::cos(t), mR * std::sin(t), mC * t);
  }
  void reverseParamImpl() override {}

private:
  double mR, mC, mLo, mHi;
};

double parabolaLength(double x0, double x1) {
  // This is an antiderivative of sqrt(1 + 4x^2), the speed along y = x^2. From 0 to 0.5 it gives
  // about 0.3536 + 0.2203 = 0.5739. The result is negative if x1 < x0, so the tests pass the
  // bounds in rising order.
  auto F = [](double x) { return x * std::sqrt(1 + 4 * x * x) / 2 + std::asinh(2 * x) / 4; };
  return F(x1) - F(x0);
}
}  // namespace

TEST(GenericCurve2d, LengthAgreesWithClosedFormAndInvertsByParamAtLength) {
  const Parabola p(-1.0, 3.0);
  for (const auto& r : {std::pair{-1.0, 3.0}, std::pair{0.0, 0.5}, std::pair{-0.7, 2.2}}) {
    EXPECT_NEAR(p.length(r.first, r.second, 1e-12), parabolaLength(r.first, r.second), 1e-10);
    // Swapping the bounds must give the same positive length, not its negative.
    EXPECT_NEAR(p.length(r.second, r.first, 1e-12), parabolaLength(r.first, r.second), 1e-10);
  }
  // The curve is about 11.23 long, so even 11.0 stays inside it and no value is clamped in either
  // direction.
  for (double len : {0.1, 1.0, 5.0, 11.0}) {
    const double t = p.paramAtLength(-1.0, len, true, 1e-12);
    EXPECT_NEAR(p.length(-1.0, t, 1e-12), len, 1e-9) << len;
    const double back = p.paramAtLength(3.0, len, false, 1e-12);
    EXPECT_NEAR(p.length(back, 3.0, 1e-12), len, 1e-9) << len;
  }
  // A long curve asked for an accuracy below its rounding still answers.
  const Parabola longOne(-1e3, 1e3);
  // The length is about 2,000,004, where neighbouring doubles are some 2e-10 apart. The requested
  // 1e-12 cannot be reached, so the refinement has to stop by itself, and the check allows 1e-6.
  EXPECT_NEAR(longOne.length(-1e3, 1e3, 1e-12), parabolaLength(-1e3, 1e3), 1e-6);
  // Beyond the end: clamped to it.
  EXPECT_NEAR(p.paramAtLength(-1.0, 1e6), 3.0, 1e-12);
  EXPECT_NEAR(p.length(), parabolaLength(-1, 3), 1e-9);
}

TEST(GenericCurve2d, ClosestPointsAreFeetOfPerpendiculars) {
  const Parabola p(-2.0, 2.0);
  for (const P2& q : {P2(0.3, 3.0), P2(-1.5, 0.1), P2(1.0, -2.0), P2(5, 5), P2(0, 2)}) {
    const double t = p.paramOf(q);
    ZcGeVector2dArray d;
    const P2 c = p.evalPoint(t, 1, d);
    // At an end of the range the nearest point need not be a perpendicular foot. For (5, 5) the
    // foot would be near x = 2.36, outside [-2, 2], so the answer is the end t = 2 and the dot
    // product is not tested.
    const bool interior = t > -2.0 + 1e-9 && t < 2.0 - 1e-9;
    if (interior) {
      // Dividing by the derivative's length turns the dot product into an offset along the
      // tangent, so the tolerance is a distance.
      EXPECT_NEAR((q - c).dotProduct(d[0]) / d[0].length(), 0.0, 1e-9);
    }
    // No sample is closer than the answer.
    for (int i = 0; i <= 4000; ++i) EXPECT_GE(p.evalPoint(-2.0 + 4.0 * i / 4000).distanceTo(q), c.distanceTo(q) - 1e-12);
  }
  for (double t : {-1.9, -0.3, 0.0, 1.2}) EXPECT_NEAR(p.paramOf(p.evalPoint(t)), t, 1e-9);
  double t = 0;
  EXPECT_TRUE(p.isOn(P2(1.5, 2.25), t));
  EXPECT_NEAR(t, 1.5, 1e-9);
  // 0.01 too high at a slope of 3 is still about 0.003 off the curve, far more than the default
  // tolerance.
  EXPECT_FALSE(p.isOn(P2(1.5, 2.26)));
  // This overload takes a parameter and tests it against the range [-2, 2].
  EXPECT_TRUE(p.isOn(0.5));
  EXPECT_FALSE(p.isOn(2.5));
}

TEST(GenericCurve2d, NormalPointsNearestFirst) {
  const Parabola p(-3.0, 3.0);
  ZcGePoint2dArray feet;
  ZcGeDoubleArray params;
  p.getNormalPoints(P2(0, 2), feet, params);
  // The squared distance x^2 + (x^2 - 2)^2 is stationary at x = 0 and at x^2 = 1.5. The outer feet
  // are about 1.32 away and the vertex 2, so the vertex comes last.
  ASSERT_EQ(feet.length(), 3);
  // The two outer feet are equally far, so either may come first and only the absolute value is
  // compared.
  EXPECT_NEAR(std::fabs(params[0]), std::sqrt(1.5), 1e-9);
  EXPECT_NEAR(std::fabs(params[1]), std::sqrt(1.5), 1e-9);
  EXPECT_NEAR(params[2], 0.0, 1e-9);
}

TEST(GenericCurve2d, BoundsSamplingAndArea) {
  const Parabola p(-1.0, 2.0);
  const ZcGeBoundBlock2d bb = p.boundBlock();
  EXPECT_TRUE(bb.getMinPoint().isEqualTo(P2(-1, 0), ZcGeTol()));  // interior minimum found
  EXPECT_TRUE(bb.getMaxPoint().isEqualTo(P2(2, 4), ZcGeTol()));
  for (double eps : {0.1, 1e-3, 1e-5}) {
    ZcGePoint2dArray pts;
    ZcGeDoubleArray prm;
    p.getSamplePoints(-1.0, 2.0, eps, pts, prm);
    EXPECT_TRUE(pts.first().isEqualTo(P2(-1, 1)));
    EXPECT_TRUE(pts.last().isEqualTo(P2(2, 4)));
    for (int i = 0; i + 1 < pts.length(); ++i) {
      EXPECT_LT(prm[i], prm[i + 1]);
      // Deviation at the middle of each piece stays within eps.
      const P2 mid = p.evalPoint(0.5 * (prm[i] + prm[i + 1]));
      // The curve's point at the middle parameter is measured against the segment between
      // neighbouring samples. For a parabola the deviation is largest there, so this one point
      // bounds the whole piece.
      const ZcGeLineSeg2d chord(pts[i], pts[i + 1]);
      EXPECT_LE(chord.distanceTo(mid), eps * (1 + 1e-9));
    }
  }
  double area = 0;
  ASSERT_TRUE(Parabola(-1.0, 1.0).area(-1.0, 1.0, area));
  // The area lies between the curve and its chord y = 1: the rectangle 2 * 1 less 2/3 under the
  // parabola is 4/3. It is positive because curve and chord together run anticlockwise.
  EXPECT_NEAR(area, 4.0 / 3.0, 1e-10);
  ZcGePoint2dArray three;
  p.getSamplePoints(3, three);
  ASSERT_EQ(three.length(), 3);
  // The count overload spaces its points evenly in the parameter: -1, 0.5 and 2.
  EXPECT_TRUE(three[1].isEqualTo(P2(0.5, 0.25)));
}

TEST(GenericCurve2d, SplitReverseTransformAndClassification) {
  Parabola p(-1.0, 2.0);
  ZcGeCurve2d *a = nullptr, *b = nullptr;
  p.getSplitCurves(0.5, a, b);
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->length() + b->length(), p.length(), 1e-9);
  ZcGePoint2d end, start;
  EXPECT_TRUE(a->hasEndPoint(end) && b->hasStartPoint(start));
  EXPECT_TRUE(end.isEqualTo(start));
  delete a;
  delete b;
  ZcGeLine2d line;
  EXPECT_FALSE(p.isLinear(line));
  EXPECT_FALSE(p.isClosed());
  p.reverseParam();
  EXPECT_TRUE(p.hasStartPoint(start));
  // Reversal makes the old end x = 2 the start. The quarter turn that follows takes (2, 4) to (-4,
  // 2), which also shows that reversal and transform work together.
  EXPECT_TRUE(start.isEqualTo(P2(2, 4)));
  p.rotateBy(std::numbers::pi / 2);
  EXPECT_TRUE(p.hasStartPoint(start));
  EXPECT_TRUE(start.isEqualTo(P2(-4, 2)));
  std::unique_ptr<ZcGeEntity2d> c(p.copy());
  EXPECT_TRUE(c->isEqualTo(p));
  // The copy carries the reversal and the rotation, so it must differ from a fresh parabola over
  // the original range.
  EXPECT_FALSE(c->isEqualTo(Parabola(-1.0, 2.0)));
}

TEST(GenericCurve2d, GenericAnswersMatchTheExactArc) {
  const ZcGeCircArc2d exact(P2(3, -1), 7, 0.4, 4.4, V2(1, 1), true);
  const GenericArc g(exact);
  EXPECT_NEAR(g.length(0.4, 4.4, 1e-12), exact.length(0.4, 4.4), 1e-10);
  // On radius 7 a length of 10 is 10/7 of angle, so both answers should be close to 1.8286.
  EXPECT_NEAR(g.paramAtLength(0.4, 10.0, true, 1e-12), exact.paramAtLength(0.4, 10.0), 1e-10);
  for (const P2& q : {P2(0, 0), P2(20, 3), P2(3, 5)})
    EXPECT_TRUE(g.closestPointTo(q).isEqualTo(exact.closestPointTo(q), ZcGeTol()));
  const ZcGeBoundBlock2d gb = g.boundBlock(), eb = exact.boundBlock();
  EXPECT_TRUE(gb.getMinPoint().isEqualTo(eb.getMinPoint(), ZcGeTol()));
  EXPECT_TRUE(gb.getMaxPoint().isEqualTo(eb.getMaxPoint(), ZcGeTol()));
  double ga = 0, ea = 0;
  ASSERT_TRUE(g.area(0.4, 4.4, ga));
  // Circular segment area R^2 (theta - sin theta) / 2, negative for a clockwise loop.
  ea = -49.0 * (4.0 - std::sin(4.0)) / 2.0;
  EXPECT_NEAR(ga, ea, 1e-9);
  // Curve-to-curve intersection falls back to "no exact method" for the generic curve.
  ZcGePoint2dArray pts;
  // The wrapper offers no exact intersection and reports false. The real arc succeeds with a line
  // through its centre, which cuts the circle at (10, -1) and (-4, -1).
  EXPECT_FALSE(g.intersectWithCurve(exact, pts));
  EXPECT_TRUE(exact.intersectWithCurve(ZcGeLine2d(P2(3, -1), V2(1, 0)), pts));
}

TEST(GenericCurve3d, HelixLengthPlanarityAndProjectedClosestPoint) {
  const Helix h(2.0, 0.5, 0.0, 4 * std::numbers::pi);
  EXPECT_NEAR(h.length(0.0, 4 * std::numbers::pi, 1e-12), std::sqrt(4.0 + 0.25) * 4 * std::numbers::pi, 1e-9);
  ZcGePlane pl;
  EXPECT_FALSE(h.isPlanar(pl));
  // Seen along Z the helix is a circle of radius 2, so the height of 100 plays no part and the
  // answer lies near (2, 0). Its z is not checked, because the turns overlap in this view.
  const P3 c = h.projClosestPointTo(P3(5, 0.001, 100), V3(0, 0, 1));
  EXPECT_NEAR(c.x, 2.0, 1e-6);
  EXPECT_NEAR(c.y, 0.0, 1e-3);
  const P3 q(0, 3, 1.0);
  const P3 f = h.closestPointTo(q);
  ZcGeVector3dArray d;
  h.evalPoint(h.paramOf(q), 1, d);
  EXPECT_NEAR((q - f).dotProduct(d[0]), 0.0, 1e-8);
  const ZcGeBoundBlock3d bb = h.boundBlock();
  EXPECT_TRUE(bb.getMinPoint().isEqualTo(P3(-2, -2, 0), ZcGeTol()));
  // Two turns at 0.5 per radian rise 0.5 * 4 pi = 2 pi.
  EXPECT_TRUE(bb.getMaxPoint().isEqualTo(P3(2, 2, 2 * std::numbers::pi), ZcGeTol()));
  // Area of a planar curve, measured in its plane.
  const ZcGeCircArc3d arc(P3(1, 2, 3), V3(1, 2, 2), 4);
  EXPECT_TRUE(arc.isPlanar(pl));
  EXPECT_TRUE(pl.normal().isParallelTo(V3(1, 2, 2)));
  double area = 0;
  EXPECT_TRUE(arc.area(0, 2 * std::numbers::pi, area));
  EXPECT_NEAR(area, std::numbers::pi * 16, 1e-9);
}

TEST(PointOnCurve, NormalPointsClosestPointsAndCurvature) {
  const Parabola p(-3.0, 3.0);
  ZcGePointOnCurve2d poc(p, 1.0);  // initial guess near the positive foot
  // The parameter held by poc is the starting guess and is overwritten with the foot found. Of the
  // three feet, at 0 and at plus and minus sqrt(1.5), a start at 1.0 must lead to the positive
  // one.
  ASSERT_TRUE(p.getNormalPoint(P2(0, 2), poc));
  EXPECT_EQ(poc.curve(), &p);
  EXPECT_NEAR(poc.parameter(), std::sqrt(1.5), 1e-9);
  // The previous call left the parameter at about 1.2247, so it is moved next to the vertex to
  // reach the foot at 0.
  poc.setParameter(-0.1);
  ASSERT_TRUE(p.getNormalPoint(P2(0, 2), poc));
  EXPECT_NEAR(poc.parameter(), 0.0, 1e-9);
  EXPECT_NEAR(poc.curv(), 2.0, 1e-9);  // y = x^2 at its vertex
  // Linear entities: the foot of the perpendicular, inside the bounds only.
  const ZcGeLineSeg2d seg(P2(0, 0), P2(2, 0));
  ZcGePointOnCurve2d onSeg;
  // The foot would be (5, 0), beyond the segment's end at x = 2, so there is no normal point. The
  // unbounded line below accepts the same foot.
  EXPECT_FALSE(seg.getNormalPoint(P2(5, 3), onSeg));
  // (The point on a curve refers to its curve: the line must outlive it.)
  const ZcGeLine2d line(P2(0, 0), P2(2, 0));
  ASSERT_TRUE(line.getNormalPoint(P2(5, 3), onSeg));
  EXPECT_TRUE(onSeg.point().isEqualTo(P2(5, 0)));
  // Unlike the normal point, the closest point always exists on a segment: it falls back to the
  // end (2, 0).
  seg.getClosestPointTo(P2(5, 3), onSeg);
  EXPECT_TRUE(onSeg.point().isEqualTo(P2(2, 0)));
  // The segment's parameter runs from 0 to 1, so its derivative is the full span from start to
  // end, not a unit vector.
  EXPECT_TRUE(onSeg.deriv(1).isEqualTo(V2(2, 0)));
  // Curvature of a circle is 1/R, signed by the sense.
  const ZcGeCircArc2d ccw(P2(0, 0), 2), cw(P2(0, 0), 2, 0, 1, V2(1, 0), true);
  EXPECT_NEAR(ZcGePointOnCurve2d(ccw, 0.3).curv(), 0.5, 1e-14);
  EXPECT_NEAR(ZcGePointOnCurve2d(cw, 0.3).curv(), -0.5, 1e-14);
  const ZcGeCircArc3d c3(P3(0, 0, 0), V3(1, 1, 0), 4);
  EXPECT_NEAR(ZcGePointOnCurve3d(c3, 1.0).curv(), 0.25, 1e-14);
  EXPECT_TRUE(ZcGePointOnCurve2d().point().isEqualTo(P2(0, 0)));  // no curve: no crash
}
