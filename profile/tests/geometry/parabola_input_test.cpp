// Input that is not a number, infinite, zero or huge: every member ends and
// answers with its documented result (0, an empty array, the default or an
// untouched output), never with a curve or point that is not finite.
#include "ParabolaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kxtest;

namespace {

// The last three values are finite, so the tests split them off with std::isfinite: NaN and the
// infinities must be refused, while 0 and ±1e300 need only give a finite answer. Squaring 1e300
// already exceeds the range of a double, so these values can turn infinite inside a formula.
const double kBadValues[] = {kNaN, kInf, -kInf, 0.0, 1e300, -1e300};

// Puts each value once in the station and once in the elevation, so 6 values give 12 points. Six
// of them are not finite; (0, 100) and (150, 0) are ordinary points that a fillet may accept.
std::vector<ZcGePoint2d> badPoints() {
  std::vector<ZcGePoint2d> pts;
  for (const double v : kBadValues) {
    pts.emplace_back(v, 100);
    pts.emplace_back(150, v);
  }
  return pts;
}

// Every written curve must be finite; an unwritten one keeps its marker.
void expectFiniteOrUntouched(const KxGeParabola& p, const std::string& what) {
  // The marker is recognised by its start station -7 and start grade 7, the values the fillet
  // tests build it with. A NaN in either compares unequal, so a spoilt curve goes on to
  // finiteCurve and fails there.
  const bool marker = p.basePoint().x == -7 && p.gradeIn() == 7;
  EXPECT_TRUE(marker || finiteCurve(p)) << what;
}

// An empty array passes, so callers that demand a refusal must check the length as well.
void expectFinite(const ZcArray<KxGeParabola>& out, const std::string& what) {
  for (int i = 0; i < out.length(); ++i) EXPECT_TRUE(finiteCurve(out[i])) << what;
}

TEST(ParabolaInputTest, QueriesOfTheCurve) {
  // Covers stations 100 to 200, so the bad points at station 150 lie over its middle and those
  // with a bad station have an ordinary elevation.
  const KxGeParabola p(ZcGePoint2d(100, 50), 0.03, -0.02, 100);
  for (const ZcGePoint2d& q : badPoints()) {
    ZcGePoint2dArray pts;
    EXPECT_GE(p.getNormalPoints(q, pts, 1), 0);
    for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(finitePoint(pts[i]));
    // The fixed end shares station 150 with half of the bad points, which makes the segment
    // vertical for them and brings in the case without a slope.
    p.intersectWith(ZcGeLineSeg2d(q, ZcGePoint2d(150, 60)), pts, ZcDb::kExtendBoth);
    for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(finitePoint(pts[i]));
    p.intersectWith(ZcGeCircArc2d(q, 10), pts, ZcDb::kExtendBoth);
    for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(finitePoint(pts[i]));
    // Crossings with another parabola are appended, so the loop below checks again whatever pts
    // still held.
    p.intersectWith(KxGeParabola(q, 0.01, 0.02, 30), pts, ZcDb::kExtendBoth);
    for (int i = 0; i < pts.length(); ++i) EXPECT_TRUE(finitePoint(pts[i]));
    // -5 is a sentinel: a refused query must leave it in place, which the return value alone would
    // not show.
    double t = -5;
    if (!finitePoint(q)) {
      EXPECT_EQ(p.getParamAtPoint(q, t, 1), 0);
      EXPECT_EQ(t, -5);
      EXPECT_EQ(p.isOn(q, 1, ZcGeContext::gTol), 0);
      ZcGeVector2dArray v;
      EXPECT_EQ(p.tangentAtPoint(q, v), 0);
    }
  }
  for (const double v : kBadValues) {
    double t = -5, s = 0;
    ZcGePoint2d q;
    // The last argument 1 lifts the limits of the curve, so a 0 here comes from the value itself
    // and not from a range check.
    if (!std::isfinite(v)) {
      EXPECT_EQ(p.getParamAtDist(v, t, 1), 0);
      EXPECT_EQ(p.getPointAtParam(v, q, 1), 0);
      EXPECT_EQ(p.getDistAtParam(v, s, 1), 0);
    }
    // Unlike getParamAtDist, this returns 1 even for NaN. A caller cannot see bad input from the
    // result, so the point written has to be finite.
    EXPECT_EQ(p.getPointAtDist(v, q, 1), 1);
    EXPECT_TRUE(finitePoint(q));
    ZcGePoint2dArray pts;
    ZcGeDoubleArray params;
    p.getSamplePointsProj(0, 100, v, pts, params);
    // Written as !(v > 0) because NaN fails every comparison; v <= 0 would let it through. The
    // step 1e300 is positive and finite, so no length is demanded for it.
    if (!(v > 0) || !std::isfinite(v)) {
      EXPECT_EQ(pts.length(), 0);
    }
    p.getPointsByChordHeight(v, pts);
    // The two ends are the least a polyline may hold, also for a height that is zero, negative or
    // NaN.
    EXPECT_GE(pts.length(), 2);
    KxGeParabola *a = nullptr, *b = nullptr;
    p.getSplitCurves(v, a, b);
    // The pieces come as a pair or not at all, so testing the first also guards the dereference of
    // the second. Of the bad values only 0 lies on the curve; it gives the default parabola and a
    // copy of the whole length.
    if (a != nullptr) {
      EXPECT_TRUE(finiteCurve(*a) && finiteCurve(*b));
    }
    // The caller owns both pieces; deleting null is harmless when there was no split.
    delete a;
    delete b;
  }
  // Huge curves end too.
  const KxGeParabola huge(ZcGePoint2d(0, 0), 0.02, -0.02, 1e300);
  double t = 0;
  // Neighbouring doubles near 1e299 are about 1e283 apart, so a search waiting for an absolute
  // tolerance would never stop. The result is ignored because returning at all is what counts.
  huge.getParamAtDist(1e299, t, 0);
  ZcGePoint2dArray pts;
  huge.getPointsByChordHeight(0.01, pts);
  EXPECT_GE(pts.length(), 2);
  EXPECT_TRUE(finitePoint(huge.closestPointTo(ZcGePoint2d(1e299, 0), 0)));
}

TEST(ParabolaInputTest, FilletsWithBadValues) {
  const ZcGeLineSeg2d l1 = crestIn(), l2 = crestOut();
  // The top of this arc is at (300, 104.5), and 85 to 95 degrees covers stations of about 213 to
  // 387, which overlap the parabola below.
  const ZcGeCircArc2d arc(ZcGePoint2d(300, -895.5), 1000, 85 * kDeg, 95 * kDeg);
  const KxGeParabola par(ZcGePoint2d(300, 99), 0.03, -0.02, 150);
  const KxGeParabola marker(ZcGePoint2d(-7, 0), 7, 0, 1);
  using Single = std::function<int(double, KxGeParabola&)>;
  using Many = std::function<int(double, ZcArray<KxGeParabola>&)>;
  // Each entry binds the fixed elements and leaves only the bad value open, so one loop can drive
  // signatures that differ. The lambdas hold references to the locals above and must not outlive
  // this test.
  const std::vector<std::pair<std::string, Single>> singles = {
      {"TT_LenProj", [&](double v, KxGeParabola& o) { return KxGeParabola::fillet_TT_LenProj(l1, l2, v, o); }},
      {"TT_Length", [&](double v, KxGeParabola& o) { return KxGeParabola::fillet_TT_Length(l1, l2, v, o); }},
      {"TT_Radius", [&](double v, KxGeParabola& o) { return KxGeParabola::fillet_TT_Radius(l1, l2, v, o); }},
      {"Asymmetrical",
       [&](double v, KxGeParabola& o) {
         // The second half starts as a copy of the marker and is checked here, since the signature
         // of the table hands only one curve back to the loop.
         KxGeParabola o2 = o;
         const int r = KxGeParabola::fillet_Asymmetrical_TT_LenProjMidShift(l1, l2, v, 50, v, o, o2, 1, 1);
         expectFiniteOrUntouched(o2, "Asymmetrical second");
         return r;
       }},
  };
  // These fillets can have several solutions and fill an array, so a refusal shows as an empty
  // array instead of an untouched marker.
  const std::vector<std::pair<std::string, Many>> manys = {
      {"TC_LenProj",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_TC_LenProj(l1, arc, v, o, 1); }},
      {"TC_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_TC_Radius(l1, arc, v, o, 1); }},
      {"CT_Radius", [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CT_Radius(arc, l2, v, o); }},
      {"CC_Radius", [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CC_Radius(arc, arc, v, o); }},
      {"CC_Length", [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CC_Length(arc, arc, v, o); }},
      {"TP_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_TP_Radius(l1, par, v, o, 1); }},
      {"PT_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_PT_Radius(par, l2, v, o, 1); }},
      {"CP_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CP_Radius(arc, par, v, o, 1); }},
      {"PC_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_PC_Radius(par, arc, v, o, 1); }},
      {"PP_Radius",
       [&](double v, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_PP_Radius(par, par, v, o, 1); }},
  };
  for (const double v : kBadValues) {
    const std::string at = " at " + std::to_string(v);
    for (const auto& [name, call] : singles) {
      // A fresh marker for each call, so that a curve written by the previous fillet cannot pass
      // for this one's result.
      KxGeParabola o = marker;
      const int r = call(v, o);
      EXPECT_TRUE(r == 0 || r == 1) << name << at;
      expectFiniteOrUntouched(o, name + at);
      // Zero and ±1e300 may be solved or refused; only NaN and the infinities have a fixed answer.
      if (!std::isfinite(v)) {
        EXPECT_EQ(r, 0) << name << at;
      }
    }
    for (const auto& [name, call] : manys) {
      ZcArray<KxGeParabola> o;
      const int r = call(v, o);
      EXPECT_TRUE(r == 0 || r == 1) << name << at;
      expectFinite(o, name + at);
      if (!std::isfinite(v)) {
        EXPECT_EQ(o.length(), 0) << name << at;
      }
    }
  }
}

TEST(ParabolaInputTest, FilletsWithBadPoints) {
  const ZcGeLineSeg2d l1 = crestIn(), l2 = crestOut();
  const ZcGeCircArc2d arc(ZcGePoint2d(300, -895.5), 1000, 85 * kDeg, 95 * kDeg);
  const KxGeParabola par(ZcGePoint2d(300, 99), 0.03, -0.02, 150);
  const KxGeParabola marker(ZcGePoint2d(-7, 0), 7, 0, 1);
  using Single = std::function<int(const ZcGePoint2d&, KxGeParabola&)>;
  using Many = std::function<int(const ZcGePoint2d&, ZcArray<KxGeParabola>&)>;
  // The same scheme as for the values, with the point left open: as start, as end or as a point to
  // pass through.
  const std::vector<std::pair<std::string, Single>> singles = {
      {"TT_PointStart",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_TT_PointStart(l1, l2, q, o); }},
      {"TT_PointEnd",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_TT_PointEnd(l1, l2, q, o, 1); }},
      {"TT_PointOn",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_TT_PointOn(l1, l2, q, o); }},
      {"TC_PointEnd",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_TC_PointEnd(l1, arc, q, o, 1); }},
      {"CT_PointStart",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_CT_PointStart(arc, l2, q, o, 1); }},
      {"VP_PointStart",
       [&](const ZcGePoint2d& q, KxGeParabola& o) {
         return KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(1, 0.01), par, q, o, 1);
       }},
      {"PV_PointEnd",
       [&](const ZcGePoint2d& q, KxGeParabola& o) {
         return KxGeParabola::fillet_PV_PointEnd(par, ZcGeVector2d(1, 0.01), q, o, 1);
       }},
      {"TP_PointOn",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_TP_PointOn(l1, par, q, o, 1); }},
      {"PT_PointOn",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_PT_PointOn(par, l2, q, o, 1); }},
      {"PP_PointOn",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_PP_PointOn(par, par, q, o, 1); }},
      {"PC_PointEnd",
       [&](const ZcGePoint2d& q, KxGeParabola& o) { return KxGeParabola::fillet_PC_PointEnd(par, arc, q, o, 1); }},
  };
  const std::vector<std::pair<std::string, Many>> manys = {
      {"TC_PointStart", [&](const ZcGePoint2d& q,
                            ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_TC_PointStart(l1, arc, q, o); }},
      {"TC_PointOn", [&](const ZcGePoint2d& q,
                         ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_TC_PointOn(l1, arc, q, o, 1); }},
      {"CC_PointOn",
       [&](const ZcGePoint2d& q, ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CC_PointOn(arc, arc, q, o); }},
      {"CP_PointOn", [&](const ZcGePoint2d& q,
                         ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_CP_PointOn(arc, par, q, o, 1); }},
      {"PC_PointOn", [&](const ZcGePoint2d& q,
                         ZcArray<KxGeParabola>& o) { return KxGeParabola::fillet_PC_PointOn(par, arc, q, o, 1); }},
  };
  for (const ZcGePoint2d& q : badPoints()) {
    const std::string at = " at " + std::to_string(q.x) + "," + std::to_string(q.y);
    for (const auto& [name, call] : singles) {
      KxGeParabola o = marker;
      const int r = call(q, o);
      EXPECT_TRUE(r == 0 || r == 1) << name << at;
      expectFiniteOrUntouched(o, name + at);
      // Applies to six of the twelve points; the others may give 0 or 1.
      if (!finitePoint(q)) {
        EXPECT_EQ(r, 0) << name << at;
      }
    }
    for (const auto& [name, call] : manys) {
      ZcArray<KxGeParabola> o;
      // The return value is not looked at here; the content of the array decides.
      call(q, o);
      expectFinite(o, name + at);
      if (!finitePoint(q)) {
        EXPECT_EQ(o.length(), 0) << name << at;
      }
    }
  }
  // A grade vector without a station part, and curves that are not finite.
  KxGeParabola o = marker;
  // The grade would be 0/0 for this vector, while the point and the parabola are good, so the
  // refusal can only come from the vector.
  EXPECT_EQ(KxGeParabola::fillet_VP_PointStart(ZcGeVector2d(0, 0), par, ZcGePoint2d(100, 100), o, 1), 0);
  EXPECT_EQ(
      KxGeParabola::fillet_PP_PointStart(KxGeParabola(ZcGePoint2d(0, 0), kNaN, 0, 1), par, ZcGePoint2d(0, 0), o, 1), 0);
  ZcGeLineSeg2d tangent;
  EXPECT_EQ(KxGeParabola::fillet_Tangent_PC(KxGeParabola(ZcGePoint2d(0, 0), 0.1, -0.1, kInf), arc, tangent), 0);
  // The same o went through both parabola fillets above, so one check covers them;
  // fillet_Tangent_PC writes to a segment instead.
  expectFiniteOrUntouched(o, "degenerate curves");
}

}  // namespace
