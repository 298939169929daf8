// Fillets between a clothoid and a tangent or a circle, and the clothoid-
// then-arc from a tangent to a circle; checked by their defining properties
// with an independent evaluation of the clothoid (Simpson quadrature).
#include "ChainTestUtil.h"

#include <vector>
#include <native/NativeMarks.h>

using namespace kxntest;

namespace {

// The given clothoid: straight at (0, 0) heading +x, turning left to R 100.
Clo given() { return Clo(-kxn::kInfiniteRadius, 100, 80, 0, 0, 1, 0); }

// Distance from a point to the clothoid, sampled densely by Simpson.
double distToClothoid(const Clo& c, Pt p) {
  // Any real distance is below this start value, and fmin drops a NaN sample, so a curve that
  // can't be evaluated leaves 1e300 and fails the caller's check.
  double best = 1e300;
  // For the 80 long clothoid the samples are 0.02 apart. The nearest one is at most about 0.01 off
  // the true foot point, which at a distance of 20 adds some 0.01^2 / 40 = 2.5e-6, far below the
  // 1e-3 the callers allow.
  for (int i = 0; i <= 4000; ++i) best = std::fmin(best, dist(p, simpsonPoint(c, c.v[2] * i / 4000.0, 200)));
  return best;
}

// An arc as the fillet functions report it. The radius keeps its sign, negative for
// counter-clockwise, so lengths must be compared with its absolute value.
struct Arc {
  Pt centre;
  double radius;
  Pt start, end;
};
// Unpacks n records of 7 doubles: centre, signed radius, start, end. The buffer must hold at least
// 7 * n values; n = 0 gives an empty list.
std::vector<Arc> arcsOf(const std::vector<double>& buf, int n) {
  std::vector<Arc> out;
  for (int i = 0; i < n; ++i) {
    const double* r = &buf[7 * i];
    out.push_back({{r[0], r[1]}, r[2], {r[3], r[4]}, {r[5], r[6]}});
  }
  return out;
}

TEST(FilletClothoid, ArcsTouchingAtAPointReachTheTangentAndTheCircle) {
  Clo c = given();
  // An inner point of the 80 long clothoid: the curvature there is 50 / 80 / 100 = 0.00625 and the
  // heading 50^2 / (2 * 100 * 80) = 0.156 rad, so neither is zero.
  const double s0 = 50;
  const State at = stateAt(c, s0);
  double px = at.p.x, py = at.p.y, tol = 1e-10;
  // The call is given no capacity, so the buffer is made large: room for 1000 arcs of 7 values.
  std::vector<double> buf(7000, 0.0);
  int count = 0;
  // Tangent: the line y = 60.
  double x1 = 0, y1 = 60, x2 = 100, y2 = 60;
  ASSERT_EQ(KX_JCL_CA1(KXT_V7(c), &px, &py, &x1, &y1, &x2, &y2, &tol, buf.data(), &count), 0);
  // The centre lies on the clothoid's normal at the point, at a signed distance t with |centre.y -
  // 60| = |t|. That has two solutions, one on each side: t is about 29 on the left and about -4700
  // on the right.
  EXPECT_EQ(count, 2);
  for (const Arc& a : arcsOf(buf, count)) {
    const double r = std::fabs(a.radius);
    EXPECT_NEAR(dist(a.start, at.p), 0.0, 1e-6);
    EXPECT_NEAR(dist(a.centre, a.start), r, 1e-6);
    // the radius at the start is normal to the clothoid
    EXPECT_NEAR(std::cos(at.angle) * (a.centre.x - a.start.x) + std::sin(at.angle) * (a.centre.y - a.start.y), 0.0,
                1e-6);
    EXPECT_NEAR(a.end.y, 60, 1e-9);
    EXPECT_NEAR(std::fabs(a.centre.y - 60), r, 1e-6);
    // An arc touches a line at the foot of the perpendicular from its centre, and as the line is
    // horizontal both share the same x.
    EXPECT_NEAR(a.end.x, a.centre.x, 1e-9);
    // sense: centre on the left of the clothoid means counter-clockwise (negative)
    const double left = -std::sin(at.angle) * (a.centre.x - a.start.x) + std::cos(at.angle) * (a.centre.y - a.start.y);
    EXPECT_EQ(left > 0, a.radius < 0);
  }
  // Circle centre (20, 90), radius 15.
  double cx = 20, cy = 90, rc = 15;
  ASSERT_EQ(KX_JCL_CA2(KXT_V7(c), &px, &py, &cx, &cy, &rc, &tol, buf.data(), &count), 0);
  EXPECT_GE(count, 2);
  for (const Arc& a : arcsOf(buf, count)) {
    const double r = std::fabs(a.radius), dc = std::hypot(a.centre.x - cx, a.centre.y - cy);
    EXPECT_NEAR(dist(a.start, at.p), 0.0, 1e-6);
    EXPECT_NEAR(dist(a.centre, a.start), r, 1e-6);
    // Two circles touch from outside when their centres are r + rc apart and from inside when they
    // are |r - rc| apart; both kinds of solution are accepted.
    EXPECT_TRUE(std::fabs(dc - (r + rc)) < 1e-6 || std::fabs(dc - std::fabs(r - rc)) < 1e-6) << dc << " " << r;
    EXPECT_NEAR(std::hypot(a.end.x - cx, a.end.y - cy), rc, 1e-6);
    // With the line above, this puts the end on both circles, which meet only at the touching
    // point.
    EXPECT_NEAR(dist(a.end, a.centre), r, 1e-6);
  }
  // The point on the tangent itself: no arc (radius 0), code 1.
  double lx = 30, ly = 0, lx2 = 100, ly2 = 0, qx = 0, qy = 0;
  // The count still holds the circle result here, so the zero expected below proves that the call
  // resets it.
  EXPECT_EQ(KX_JCL_CA1(KXT_V7(c), &qx, &qy, &lx, &ly, &lx2, &ly2, &tol, buf.data(), &count), 1);
  EXPECT_EQ(count, 0);
}

TEST(FilletClothoid, ArcsOfGivenRadiusTouchBoth) {
  Clo c = given();
  double r = 20, tol = 1e-10;
  std::vector<double> buf(7000, 0.0);
  int count = 0;
  double x1 = 0, y1 = 40, x2 = 100, y2 = 40;
  ASSERT_EQ(KX_JCL_CA3(&x1, &y1, &x2, &y2, KXT_V7(c), &r, &tol, buf.data(), &count), 0);
  // Without at least one arc the loop below would check nothing and the test would pass empty.
  ASSERT_GE(count, 1);
  for (const Arc& a : arcsOf(buf, count)) {
    EXPECT_NEAR(std::fabs(a.radius), 20, 1e-12);
    // An arc of radius 20 touches the clothoid when its centre is 20 away from it. The tolerance
    // is looser than for the line because this distance is sampled.
    EXPECT_NEAR(distToClothoid(c, a.centre), 20, 1e-3);
    EXPECT_NEAR(std::fabs(a.centre.y - 40), 20, 1e-7);
    EXPECT_NEAR(dist(a.start, a.centre), 20, 1e-7);
    EXPECT_NEAR(dist(a.end, a.centre), 20, 1e-7);
  }
  double cx = 60, cy = 45, rc = 10;
  // The valid case goes through KX_JCS_CA4 and the broken clothoid further down through
  // KX_JCL_CA4, so both entry points are called.
  ASSERT_EQ(KX_JCS_CA4(&cx, &cy, &rc, KXT_V7(c), &r, &tol, buf.data(), &count), 0);
  ASSERT_GE(count, 1);
  for (const Arc& a : arcsOf(buf, count)) {
    const double dc = std::hypot(a.centre.x - cx, a.centre.y - cy);
    EXPECT_NEAR(distToClothoid(c, a.centre), 20, 1e-3);
    // The centres are 20 + 10 = 30 apart for outer contact and 20 - 10 = 10 for inner contact.
    EXPECT_TRUE(std::fabs(dc - 30) < 1e-7 || std::fabs(dc - 10) < 1e-7) << dc;
    EXPECT_NEAR(std::hypot(a.end.x - cx, a.end.y - cy), rc, 1e-7);
  }
  // Bad input: a zero radius, a negative tolerance, a broken clothoid.
  double zero = 0, neg = -1;
  EXPECT_EQ(KX_JCL_CA3(&x1, &y1, &x2, &y2, KXT_V7(c), &zero, &tol, buf.data(), &count), 6);
  EXPECT_EQ(KX_JCL_CA3(&x1, &y1, &x2, &y2, KXT_V7(c), &r, &neg, buf.data(), &count), 6);
  Clo bad(-kxn::kInfiniteRadius, 100, NAN);
  EXPECT_EQ(KX_JCL_CA4(&cx, &cy, &rc, KXT_V7(bad), &r, &tol, buf.data(), &count), 6);
  // This is the tolerance, not a coordinate. The line's two points coincide in the call below,
  // which must give 7 and not the 6 of the bad values above.
  double same = 0;
  EXPECT_EQ(KX_JCL_CA3(&x1, &y1, &x1, &y1, KXT_V7(c), &r, &same, buf.data(), &count), 7);
}

// A clothoid record of 7 values at b.
Clo cloAt(const double* b) { return Clo(b[0], b[1], b[2], b[3], b[4], b[5], b[6]); }

// Each call may return two chains, b1 with flag f1 and b2 with flag f2, where flag 0 marks a
// usable one. Each usable chain is followed from the given clothoid to its target, and every join
// is checked on the way.
TEST(FilletClothoid, SpiralArcSpiralJoinsG2FromTheClothoidToTheTangentOrCircle) {
  Clo c = given();
  const State at = stateAt(c, 40);
  double px = at.p.x, py = at.p.y, len = 25;
  for (bool circle : {false, true}) {
    // Counts over both radii, since one sign of the radius may have no solution for a target.
    int found = 0;
    for (double radius : {-30.0, 30.0}) {
      SCOPED_TRACE(testing::Message() << circle << " " << radius);
      double rad = radius;
      // Layout of a chain as read below: 0-6 first clothoid, 7-13 second, 14-15 arc centre, 16-17
      // arc start, 18-19 arc end, 20 arc length, 21 second clothoid's length in the circle case.
      std::vector<double> b1(23, 0.0), b2(23, 0.0);
      // Neither flag starts at 0, so a flag the call leaves alone can't pass for a solution.
      int f1 = -1, f2 = -1;
      double x1 = -50, y1 = 120, x2 = 50, y2 = 120;  // tangent y = 120
      // The circle where the left-turning chain with an arc of 20 and a
      // second clothoid of 15 ends (built here independently).
      double cx = 0, cy = 0, rc = 40;
      {
        const double kq = at.k, ka = 1.0 / 30, kc = 1.0 / 40;
        // A left turn is written with a negative start radius and a positive end radius. This
        // piece tightens from the given clothoid's radius of 200 at length 40 down to 30.
        const Clo a1(-1.0 / kq, 30, 25, at.p.x, at.p.y, std::cos(at.angle), std::sin(at.angle));
        const State e1 = endOf(a1);
        const double r = 1.0 / ka, a2 = e1.angle + ka * 20;
        const Pt ctr{e1.p.x - r * std::sin(e1.angle), e1.p.y + r * std::cos(e1.angle)};
        // The centre is to the left of travel, so the point with heading a2 is the centre plus r *
        // (sin a2, -cos a2). The arc of 20 turns by 20 / 30 = 0.667 rad.
        const Pt p2{ctr.x + r * std::sin(a2), ctr.y - r * std::cos(a2)};
        const Clo a3(-30, 40, 15, p2.x, p2.y, std::cos(a2), std::sin(a2));
        // The chain ends with radius 40, so its centre of curvature there is the centre of a
        // circle of radius 40 that it joins without a curvature jump.
        const Pt cc = centreOf(endOf(a3));
        cx = cc.x;
        cy = cc.y;
        (void)kc;
      }
      const int code = circle ? KX_JCL_CA6(KXT_V7(c), &cx, &cy, &rc, &rad, &px, &py, &len, b1.data(), &f1,
                                           b2.data(), &f2)
                              : KX_JCL_CA5(KXT_V7(c), &x1, &y1, &x2, &y2, &rad, &px, &py, &len, b1.data(), &f1,
                                           b2.data(), &f2);
      if (code != 0) {
        EXPECT_EQ(code, 5);
        EXPECT_NE(f1, 0);
        EXPECT_NE(f2, 0);
        continue;
      }
      if (circle && radius < 0) { EXPECT_EQ(f1, 0); }  // the chain the circle was built from
      for (int k = 0; k < 2; ++k) {
        if ((k == 0 ? f1 : f2) != 0) continue;
        ++found;
        const double* b = k == 0 ? b1.data() : b2.data();
        const Clo q1 = cloAt(b), q2 = cloAt(b + 7);
        expectJoinG2(at, startOf(q1), 1e-9);
        EXPECT_NEAR(q1.v[2], 25, 1e-12);
        Curve arc;
        const double cv[6] = {b[16], b[17], b[18], b[19], radius, b[20]};
        std::copy(cv, cv + 6, arc.v);
        const State ae = followCurve(endOf(q1), arc, 1e-6);
        // Arc radii are negative for counter-clockwise while curvature is positive, hence the
        // minus: radius -30 must follow a clothoid ending at +1/30.
        EXPECT_NEAR(endOf(q1).k, -1.0 / radius, 1e-12);
        EXPECT_NEAR(std::hypot(b[14] - b[16], b[15] - b[17]), 30, 1e-6);
        expectJoinG2(ae, startOf(q2), 1e-6);
        const State en = endOf(q2);
        if (circle) {
          expectOnCircleG2(en, {cx, cy, 40}, 1e-7);
          // The first chain runs onto the circle counter-clockwise, the second clockwise.
          EXPECT_NEAR(en.k, (k == 0 ? 1 : -1) / 40.0, 1e-12);
          EXPECT_NEAR(b[21], q2.v[2], 1e-12);
        } else {
          EXPECT_NEAR(en.p.y, 120, 1e-7);
          EXPECT_NEAR(en.k, 0.0, 1e-12);
          // On the tangent the first chain ends heading from point 1 to point 2, the second the
          // opposite way.
          EXPECT_NEAR(angDiff(en.angle, k == 0 ? 0.0 : kPi), 0.0, 1e-9);
        }
      }
    }
    EXPECT_GE(found, 1);
  }
}

// Each record holds 15 values: the clothoid in 0-6, then arc start, arc end, centre, signed radius
// and length.
TEST(FilletClothoid, SpiralThenArcTouchesTheCircle) {
  double x1 = 0, y1 = 0, x2 = 100, y2 = 0, cx = 50, cy = 80, rc = 20, first = 30, second = -40, tol = 1e-10;
  std::vector<double> buf(15 * 1000, 0.0);
  int count = 0, cap = 1000;
  ASSERT_EQ(KX_JC_RA41(&x1, &y1, &x2, &y2, &cx, &cy, &rc, &first, &second, buf.data(), &count, &cap, &tol), 0);
  ASSERT_GE(count, 2);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const double* r = &buf[15 * i];
    const Clo q = cloAt(r);
    const State st = startOf(q);
    EXPECT_NEAR(st.p.y, 0.0, 1e-12);
    EXPECT_EQ(st.k, 0.0);
    // The sine is zero for both directions along the tangent, so chains running either way are
    // accepted.
    EXPECT_NEAR(std::sin(st.angle), 0.0, 1e-12);
    EXPECT_NEAR(q.v[2], 30, 1e-12);
    Curve arc;
    const double cv[6] = {r[7], r[8], r[9], r[10], r[13], r[14]};
    std::copy(cv, cv + 6, arc.v);
    EXPECT_EQ(r[13], -40);
    const State ae = followCurve(endOf(q), arc, 1e-6);
    EXPECT_NEAR(endOf(q).k, 1.0 / 40, 1e-12);
    EXPECT_NEAR(std::hypot(r[11] - r[7], r[12] - r[8]), 40, 1e-6);
    // Only position and direction can match here: the arc has radius 40 and the circle 20, so the
    // curvature jumps at the contact.
    expectOnCircleG1(ae, {50, 80, 20}, 1e-7);
  }
  // The capacity bounds the records; a zero-length tangent is degenerate.
  int one = 1;
  // The same input gave at least two records above, so a count of 1 shows that the capacity cuts
  // the list, and this still returns 0.
  ASSERT_EQ(KX_JC_RA41(&x1, &y1, &x2, &y2, &cx, &cy, &rc, &first, &second, buf.data(), &count, &one, &tol), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(KX_JC_RA41(&x1, &y1, &x1, &y1, &cx, &cy, &rc, &first, &second, buf.data(), &count, &cap, &tol), 7);
}

}  // namespace
