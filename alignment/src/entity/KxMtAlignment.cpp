// The alignment geometry workbench: corner fillets, the PI polyline of a
// plan and the plan of a PI polyline.
#include "KxMtAlignment.h"

#include "KxAgNoValue.h"

#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <dbent/Polyline.h>
#include <ge/CircArc2d.h>
#include <ge/GeTol.h>
#include <numerics/KxGeFillet.h>
#include <numerics/KxGeSpiral.h>

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The full turn that mtGroupTurn reduces by.
constexpr double kMtTwoPi = 6.28318530717958647692;
// The limit for replacing a group by one PI. At a half turn the tangents are parallel, and beyond
// it their lines meet on the wrong side of the group.
constexpr double kMtPi = 3.14159265358979323846;

// Equality follows the global tolerance, so the results of the fillets depend on its current
// setting.
bool mtSame(const ZcGePoint2d& a, const ZcGePoint2d& b) { return a.isEqualTo(b, ZcGeContext::gTol); }

// Whether a point lies on the segment between two points (global tolerance).
bool mtOnLeg(const ZcGePoint2d& from, const ZcGePoint2d& to, const ZcGePoint2d& p) {
  // A leg of no length has no direction to test against, so the point must coincide with its end.
  if (mtSame(from, to)) return mtSame(from, p);
  return ZcGeLineSeg2d(from, to).isOn(p, ZcGeContext::gTol);
}

// The corner of two segments: start, PI, end.
struct MtCorner {
  // Filled by take from two segments. When take fails the points must not be used, which is why
  // each fillet returns at once in that case.
  ZcGePoint2d start, pi, end;
  bool take(const ZcGeLineSeg2d& in, const ZcGeLineSeg2d& out) {
    return KxGeFillet::math_getConer(in, out, start, pi, end) != 0;
  }
};

// Smoothing records and PI records receive the radius as a magnitude; the side of the turn follows
// from the corner itself.
double mtArcRadius(const ZcGeCircArc2d& arc) { return std::fabs(arc.radius()); }

// Directions of two elements' joint compared as unit vectors: compared as
// angles, a joint whose directions lie just below 2π and just above 0 (a
// route heading east) would differ by 2π, and its PI would be lost.
bool mtJoins(double a, double b, double tol) {
  // For small angles the distance between the unit vectors is nearly the angle between them.
  // Directions 6.2831850 and 0.0000001 are about 0.0000004 apart this way and join at a tolerance
  // of 1e-6, although the numbers differ by almost 2π.
  const ZcGeVector2d u(std::cos(a), std::sin(a)), v(std::cos(b), std::sin(b));
  return (u - v).length() <= tol;
}

// The turn of a group of curves and spirals, reduced below 2π.
double mtGroupTurn(const KxRsAlignmentPlan& plan, int first, int last) {
  // Magnitudes are added, so opposite turns do not cancel: 30° left and 30° right count as 60°.
  // Elements that are neither curve nor spiral add nothing.
  double t = 0.0;
  for (int k = first; k <= last; ++k) {
    const KxRsPlanEntity* e = plan.at(k);
    if (const KxRsPlanEntityCurve* c = e->asCurve()) t += std::fabs(c->angle());
    else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) t += std::fabs(s->angle());
  }
  while (t > kMtTwoPi) t -= kMtTwoPi;
  // A sum of 400° comes out as 40°; a sum of exactly 2π is not reduced.
  return t;
}

// Works on endless lines, so the meeting point may lie outside both elements. Lines that do not
// cross give the no-value point, which the caller recognises by its x.
ZcGePoint2d mtLinesMeet(const ZcGePoint2d& p, const ZcGeVector2d& u, const ZcGePoint2d& q, const ZcGeVector2d& v) {
  ZcGePoint2d x;
  if (ZcGeLine2d(p, u).intersectWith(ZcGeLine2d(q, v), x)) return x;
  return ZcGePoint2d(KxAg::kNoValue, KxAg::kNoValue);
}

}  // namespace

KxMtAlignment::KxMtAlignment() {
  m_vertexSmooths.setGrowLength(8);
  m_segmentSpirals.setGrowLength(8);
}

// Only the plan is taken over; the smoothing and spiral records start empty.
KxMtAlignment::KxMtAlignment(const KxRsAlignmentPlan& plan) : KxMtAlignment() {
  KxRsAlignmentPlan::operator=(plan);
}

KxMtAlignment::KxMtAlignment(const KxMtAlignment& other)
    : KxRsAlignmentPlan(other), m_vertexSmooths(other.m_vertexSmooths), m_segmentSpirals(other.m_segmentSpirals) {}

KxMtAlignment& KxMtAlignment::operator=(const KxMtAlignment& other) {
  if (this != &other) {
    KxRsAlignmentPlan::operator=(other);
    m_vertexSmooths = other.m_vertexSmooths;
    m_segmentSpirals = other.m_segmentSpirals;
  }
  return *this;
}

KxMtAlignment::~KxMtAlignment() = default;

// Replaces the plan and leaves the smoothing and spiral records as they are.
void KxMtAlignment::loadPlan(const KxRsAlignmentPlan& plan) { KxRsAlignmentPlan::operator=(plan); }

// Assigns just the plan part of the workbench; the two record lists are not handed out.
void KxMtAlignment::savePlan(KxRsAlignmentPlan& plan) const { plan = *this; }

// --- fillets ---

namespace {

// The accepted rounding: its first point on the incoming leg, its last on
// the outgoing one; the segments are then trimmed to it.
bool mtAccept(const MtCorner& c, const ZcGePoint2d& first, const ZcGePoint2d& last, ZcGeLineSeg2d& in,
              ZcGeLineSeg2d& out) {
  // Both ends are tested before either segment is changed, so a refused rounding leaves the
  // caller's segments whole. If the incoming leg runs from 0 to 100, a rounding that starts at 80
  // cuts it to 0-80, while one that starts at -10 is refused.
  if (!mtOnLeg(c.start, c.pi, first) || !mtOnLeg(c.pi, c.end, last)) return false;
  in.set(c.start, first);
  out.set(last, c.end);
  return true;
}

}  // namespace

// Builds the elements of a rounding and trims the two segments to it. The three pointers are set
// just for elements that are made, so the caller has to pass them as null, and it owns whatever
// comes back. On 0 neither the segments nor the pointers have changed.
int KxMtAlignment::filletVertex(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, const VertexSmooth& smooth,
                                KxRsPlanEntitySpiral*& inSpiral, KxRsPlanEntityCurve*& curve,
                                KxRsPlanEntitySpiral*& outSpiral) const {
  MtCorner c;
  if (!c.take(in, out)) return 0;
  const double r = std::fabs(smooth.curveRadius);
  // Without spirals the rounding is a plain arc. At a right-angled corner (0,0), (100,0),
  // (100,100) a radius of 20 touches the legs 20 from the PI, so they are cut to (0,0)-(80,0) and
  // (100,20)-(100,100).
  if (smooth.inSpiralLength == 0.0 && smooth.outSpiralLength == 0.0) {
    if (r == 0.0) return 0;
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_arc_radius(c.start, c.pi, c.end, r, arc)) return 0;
    if (!mtAccept(c, arc.startPoint(), arc.endPoint(), in, out)) return 0;
    curve = new KxRsPlanEntityCurve(arc);
    return 1;
  }
  KxGeSpiral first, second;
  // With a curve between the spirals the radius is given and the arc's angle follows from the
  // corner. One of the two spiral lengths may be 0 here, as the arc case above needs both to be 0.
  if (smooth.useCurve) {
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(
            c.start, c.pi, c.end, smooth.inSpiralLength, r, smooth.outSpiralLength, first, arc, second))
      return 0;
    // The spirals are the outer elements, so their free ends are what has to lie on the legs. The
    // elements are allocated after this test, which leaves nothing to free on refusal.
    if (!mtAccept(c, first.startPoint(), second.endPoint(), in, out)) return 0;
    inSpiral = new KxRsPlanEntitySpiral(first);
    curve = new KxRsPlanEntityCurve(arc);
    outSpiral = new KxRsPlanEntitySpiral(second);
    return 1;
  }
  // Two spirals that meet directly: their lengths and the corner settle the shape, curveRadius is
  // not used and curve stays unset.
  if (!KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(c.start, c.pi, c.end, smooth.inSpiralLength,
                                                                   smooth.outSpiralLength, first, second))
    return 0;
  if (!mtAccept(c, first.startPoint(), second.endPoint(), in, out)) return 0;
  inSpiral = new KxRsPlanEntitySpiral(first);
  outSpiral = new KxRsPlanEntitySpiral(second);
  return 1;
}

int KxMtAlignment::filletVertex(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, KxRsAlignmentPlan::PIInfo& pi,
                                KxRsPlanEntitySpiral*& inSpiral, KxRsPlanEntityCurve*& curve,
                                KxRsPlanEntitySpiral*& outSpiral) {
  const int kind = pi.type;
  // A group of a single element is handled as a curve and rebuilt from its radius.
  const bool oneCurve = kind == KxSt::kPICurve || (kind == KxSt::kPIGroup && pi.firstIndex == pi.lastIndex);
  // Other kinds of PI have nothing that could be rebuilt here. They succeed with the segments
  // unchanged and no elements, so a result of 1 does not mean that a rounding was made.
  if (!oneCurve && kind != KxSt::kPISpiralCurveSpiral && kind != KxSt::kPISpiralSpiral) return 1;
  MtCorner c;
  if (!c.take(in, out)) return 0;
  if (oneCurve) {
    const double r = std::fabs(pi.radius);
    if (r == 0.0) return 0;
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_arc_radius(c.start, c.pi, c.end, r, arc)) return 0;
    if (!mtAccept(c, arc.startPoint(), arc.endPoint(), in, out)) return 0;
    curve = new KxRsPlanEntityCurve(arc);
    return 1;
  }
  KxGeSpiral first, second;
  if (kind == KxSt::kPISpiralCurveSpiral) {
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(
            c.start, c.pi, c.end, pi.spiralInLength, std::fabs(pi.radius), pi.spiralOutLength, first, arc, second))
      return 0;
    // A clothoid of length 0 passes without its end test and makes no
    // element (the rounding then starts or ends with the curve); the curve
    // always makes one.
    const double tol = ZcGeContext::gTol.equalPoint();
    const bool noIn = std::fabs(first.baseLength()) <= tol, noOut = std::fabs(second.baseLength()) <= tol;
    // The rounding's outer points, which become the trimmed ends of the legs. Where a clothoid is
    // missing, the arc's own end takes its place.
    const ZcGePoint2d a = noIn ? arc.startPoint() : first.startPoint();
    const ZcGePoint2d b = noOut ? arc.endPoint() : second.endPoint();
    if (!noIn && !mtOnLeg(c.start, c.pi, a)) return 0;
    if (!noOut && !mtOnLeg(c.pi, c.end, b)) return 0;
    // The legs are cut after both end tests, so a refusal leaves them as they were.
    in.set(c.start, a);
    out.set(b, c.end);
    if (!noIn) inSpiral = new KxRsPlanEntitySpiral(first);
    curve = new KxRsPlanEntityCurve(arc);
    if (!noOut) outSpiral = new KxRsPlanEntitySpiral(second);
    return 1;
  }
  if (!KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_length(c.start, c.pi, c.end, pi.spiralInLength,
                                                                   pi.spiralOutLength, first, second))
    return 0;
  if (!mtAccept(c, first.startPoint(), second.endPoint(), in, out)) return 0;
  inSpiral = new KxRsPlanEntitySpiral(first);
  outSpiral = new KxRsPlanEntitySpiral(second);
  return 1;
}

// Changes the parameters in smooth so that the rounding passes through the point. The segments are
// read but not trimmed and no elements are made; filletVertex does that with the new parameters.
int KxMtAlignment::filletVertexByPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth,
                                       const ZcGePoint2d& point) const {
  MtCorner c;
  if (!c.take(in, out)) return 0;
  // A point on the PI or at the far end of a leg does not determine a usable rounding.
  if (mtSame(point, c.pi) || mtSame(point, c.start) || mtSame(point, c.end)) return 0;
  const double r = std::fabs(smooth.curveRadius);
  if (smooth.inSpiralLength == 0.0 && smooth.outSpiralLength == 0.0) {
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_arc_point_on(c.start, c.pi, c.end, point, arc)) return 0;
    smooth.curveRadius = mtArcRadius(arc);
    return 1;
  }
  // Two spirals without a curve have no arc to move: the record stays as it is and the call still
  // succeeds.
  if (!smooth.useCurve) return 1;
  KxGeSpiral first, second;
  ZcGeCircArc2d arc;
  // The present rounding is solved first, to learn where the middle of its arc lies before it is
  // moved.
  if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_length(
          c.start, c.pi, c.end, smooth.inSpiralLength, r, smooth.outSpiralLength, first, arc, second))
    return 0;
  // The arc is moved so that its middle passes through the point.
  const ZcGePoint2d middle = arc.evalPoint(0.5 * (arc.startAng() + arc.endAng()));
  // The centre moves by the same vector as the middle. With the middle at (50,10), the point at
  // (50,14) and the centre at (50,-40), the new centre is (50,-36).
  const ZcGePoint2d centre = arc.center() + (point - middle);
  // The radius and the moved centre are now given and the spiral lengths are the unknowns, so the
  // old lengths are overwritten from the result.
  if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_radius_center(c.start, c.pi, c.end, r, centre, first, arc,
                                                                         second))
    return 0;
  smooth.inSpiralLength = first.baseLength();
  smooth.outSpiralLength = second.baseLength();
  smooth.curveRadius = mtArcRadius(arc);
  return 1;
}

// Finds the parameters for which the rounding starts at the point on the incoming leg. As in
// filletVertexByPoint, only smooth changes.
int KxMtAlignment::filletVertexByStartPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth,
                                            const ZcGePoint2d& point) const {
  MtCorner c;
  if (!c.take(in, out)) return 0;
  if (mtSame(point, c.pi) || mtSame(point, c.start) || mtSame(point, c.end)) return 0;
  if (smooth.inSpiralLength == 0.0 && smooth.outSpiralLength == 0.0) {
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_arc_point_start(c.start, c.pi, c.end, point, arc)) return 0;
    smooth.curveRadius = mtArcRadius(arc);
    return 1;
  }
  KxGeSpiral first, second;
  if (smooth.useCurve) {
    const double r = std::fabs(smooth.curveRadius);
    // A zero radius would hand infinite ratios to the routine, whose result
    // would be no number: the fillet fails instead.
    if (r == 0.0) return 0;
    // The picked point need not lie exactly on the leg; it is dropped onto the leg's line first.
    const ZcGePoint2d q = ZcGeLine2d(c.start, c.pi).closestPointTo(point);
    ZcGeCircArc2d arc;
    // Ratios of spiral length to radius are passed on instead of lengths, so the rounding can
    // change size and keep its proportions. Lengths 50 and 40 at radius 200 give 0.25 and 0.2;
    // size and radius then follow from the start point.
    if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start(
            c.start, c.pi, c.end, q, std::fabs(smooth.inSpiralLength / r), std::fabs(smooth.outSpiralLength / r), 1.0,
            first, arc, second))
      return 0;
    smooth.inSpiralLength = first.baseLength();
    smooth.outSpiralLength = second.baseLength();
    smooth.curveRadius = mtArcRadius(arc);
    return 1;
  }
  // A zero exit length would make the ratio infinite (no number as result).
  if (smooth.outSpiralLength == 0.0) return 0;
  // Here the proportion kept is that of the two spirals: lengths 60 and 40 give 1.5.
  if (!KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_start(
          c.start, c.pi, c.end, point, std::fabs(smooth.inSpiralLength / smooth.outSpiralLength), first, second))
    return 0;
  smooth.inSpiralLength = first.baseLength();
  smooth.outSpiralLength = second.baseLength();
  // Without an arc the record holds the radius at the joint of the spirals, the same value that
  // getPolyline stores for a pair of spirals.
  smooth.curveRadius = std::fabs(first.endRadius());
  return 1;
}

// The counterpart of filletVertexByStartPoint: the point fixes where the rounding ends on the
// outgoing leg, and the start follows from the proportions.
int KxMtAlignment::filletVertexByEndPoint(ZcGeLineSeg2d& in, ZcGeLineSeg2d& out, VertexSmooth& smooth,
                                          const ZcGePoint2d& point) const {
  MtCorner c;
  if (!c.take(in, out)) return 0;
  if (mtSame(point, c.pi) || mtSame(point, c.start) || mtSame(point, c.end)) return 0;
  if (smooth.inSpiralLength == 0.0 && smooth.outSpiralLength == 0.0) {
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_arc_point_end(c.start, c.pi, c.end, point, arc)) return 0;
    smooth.curveRadius = mtArcRadius(arc);
    return 1;
  }
  KxGeSpiral first, second;
  if (smooth.useCurve) {
    const double r = std::fabs(smooth.curveRadius);
    // A zero radius would hand infinite ratios to the routine, whose result
    // would be no number: the fillet fails instead.
    if (r == 0.0) return 0;
    // The projection is onto the outgoing leg here, since the point is the rounding's end.
    const ZcGePoint2d q = ZcGeLine2d(c.pi, c.end).closestPointTo(point);
    ZcGeCircArc2d arc;
    if (!KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_end(
            c.start, c.pi, c.end, q, std::fabs(smooth.inSpiralLength / r), std::fabs(smooth.outSpiralLength / r), 1.0,
            first, arc, second))
      return 0;
    smooth.inSpiralLength = first.baseLength();
    smooth.outSpiralLength = second.baseLength();
    smooth.curveRadius = mtArcRadius(arc);
    return 1;
  }
  // A zero exit length would make the ratio infinite (no number as result).
  if (smooth.outSpiralLength == 0.0) return 0;
  if (!KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_end(
          c.start, c.pi, c.end, point, std::fabs(smooth.inSpiralLength / smooth.outSpiralLength), first, second))
    return 0;
  // Fixing the end on one leg can push the start off the other. The test stands before the
  // assignments, so a refused pair leaves smooth unchanged.
  if (!mtOnLeg(c.start, c.pi, first.startPoint()) || !mtOnLeg(c.pi, c.end, second.endPoint())) return 0;
  smooth.inSpiralLength = first.baseLength();
  smooth.outSpiralLength = second.baseLength();
  smooth.curveRadius = std::fabs(first.endRadius());
  return 1;
}

namespace {

// The corner of a PI record from the plan's tangents around its rounding.
bool mtRecordCorner(const KxRsAlignmentPlan& plan, const KxRsAlignmentPlan::PIInfo& pi, const ZcGePoint2d& point,
                    MtCorner& c) {
  // The rounding needs an element on either side of it. These tests keep firstIndex - 1 and
  // lastIndex + 1 inside the plan before they are used.
  if (pi.firstIndex < 1 || pi.firstIndex == plan.count() || pi.lastIndex + 1 >= plan.count()) return false;
  const KxRsPlanEntity* before = plan.at(pi.firstIndex - 1);
  const KxRsPlanEntity* after = plan.at(pi.lastIndex + 1);
  if (before->asTangent() == nullptr || after->asTangent() == nullptr) return false;
  // The legs reach from the far ends of the neighbouring tangents to the recorded PI, so they
  // include the parts that the rounding has cut off.
  c.start = before->startPoint(0);
  c.end = after->endPoint(0);
  c.pi = pi.point;
  return !mtSame(point, c.pi) && !mtSame(point, c.start) && !mtSame(point, c.end);
}

// Serves both ends of a rounding, with atStart choosing the routine. Only the record is changed;
// the plan is read for the corner.
int mtRecordByEndPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi, const ZcGePoint2d& point,
                       bool atStart) {
  MtCorner c;
  if (!mtRecordCorner(plan, pi, point, c)) return 0;
  // In a PI record an absent spiral is marked by the no-value, not by 0 as in VertexSmooth. Both
  // absent means a plain arc.
  const bool noIn = pi.spiralInLength == KxAg::kNoValue, noOut = pi.spiralOutLength == KxAg::kNoValue;
  if (noIn && noOut) {
    ZcGeCircArc2d arc;
    const int ok = atStart ? KxGeFillet::math_fillet_TT_arc_point_start(c.start, c.pi, c.end, point, arc)
                           : KxGeFillet::math_fillet_TT_arc_point_end(c.start, c.pi, c.end, point, arc);
    if (!ok) return 0;
    pi.radius = mtArcRadius(arc);
    return 1;
  }
  // A record with a single spiral is accepted and left unchanged.
  if (noIn || noOut) return 1;
  KxGeSpiral first, second;
  // Two spirals and no radius mean that the spirals meet directly, so their ratio is kept, as in
  // the fillets by VertexSmooth.
  if (pi.radius == KxAg::kNoValue) {
    // A zero exit length would make the ratio infinite (no number as result).
    if (pi.spiralOutLength == 0.0) return 0;
    const double k = std::fabs(pi.spiralInLength / pi.spiralOutLength);
    const int ok =
        atStart ? KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_start(c.start, c.pi, c.end, point, k, first,
                                                                                   second)
                : KxGeFillet::math_fillet_TT_unsymmetrical_biclothoid_point_end(c.start, c.pi, c.end, point, k, first,
                                                                                 second);
    if (!ok) return 0;
    if (!atStart && (!mtOnLeg(c.start, c.pi, first.startPoint()) || !mtOnLeg(c.pi, c.end, second.endPoint())))
      return 0;
    pi.spiralInLength = first.baseLength();
    pi.spiralOutLength = second.baseLength();
    return 1;
  }
  // A zero length beside a radius also leaves the record unchanged, with success.
  if (pi.spiralInLength == 0.0 || pi.spiralOutLength == 0.0) return 1;
  // A zero radius would make both ratios infinite (no number as result).
  if (pi.radius == 0.0) return 0;
  const double r = std::fabs(pi.radius);
  const ZcGePoint2d q = atStart ? ZcGeLine2d(c.start, c.pi).closestPointTo(point)
                                : ZcGeLine2d(c.pi, c.end).closestPointTo(point);
  ZcGeCircArc2d arc;
  // Length over radius for each spiral: 50 and 40 at radius 200 give 0.25 and 0.2, so the new
  // rounding keeps the old one's proportions at another size.
  const double a = std::fabs(pi.spiralInLength / r), b = std::fabs(pi.spiralOutLength / r);
  const int ok = atStart ? KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_start(c.start, c.pi, c.end, q, a,
                                                                                         b, 1.0, first, arc, second)
                         : KxGeFillet::math_fillet_TT_clothoid_curve_clothoid_point_end(c.start, c.pi, c.end, q, a, b,
                                                                                       1.0, first, arc, second);
  if (!ok) return 0;
  pi.spiralInLength = first.baseLength();
  pi.spiralOutLength = second.baseLength();
  pi.radius = mtArcRadius(arc);
  return 1;
}

}  // namespace

int KxMtAlignment::filletVertexByStartPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                            const ZcGePoint2d& point) {
  return mtRecordByEndPoint(plan, pi, point, true);
}

int KxMtAlignment::filletVertexByEndPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                          const ZcGePoint2d& point) {
  return mtRecordByEndPoint(plan, pi, point, false);
}

int KxMtAlignment::filletVertexByPoint(const KxRsAlignmentPlan& plan, KxRsAlignmentPlan::PIInfo& pi,
                                       const ZcGePoint2d& point) {
  MtCorner c;
  if (!mtRecordCorner(plan, pi, point, c)) return 0;
  const bool noIn = pi.spiralInLength == KxAg::kNoValue, noOut = pi.spiralOutLength == KxAg::kNoValue;
  // A full rounding: both spirals present and not 0, and a radius between them.
  const bool withSpirals = !noIn && !noOut && pi.radius != KxAg::kNoValue && pi.spiralInLength != 0.0 &&
                           pi.spiralOutLength != 0.0;
  // Anything other than a plain arc or a full rounding succeeds without a change.
  if (!(noIn && noOut) && !withSpirals) return 1;
  ZcGeCircArc2d arc;
  if (!KxGeFillet::math_fillet_TT_arc_point_on(c.start, c.pi, c.end, point, arc)) return 0;
  // The radius is that of the arc which touches both legs and passes through the point. Spiral
  // lengths in the record are not altered.
  pi.radius = mtArcRadius(arc);
  return 1;
}

// --- PI polyline ---

void KxMtAlignment::getPIs(ZcArray<ZcGePoint2d>& curveStarts, ZcArray<ZcGePoint2d>& pis,
                           ZcArray<ZcGePoint2d>& curveEnds, ZcArray<int>* before, ZcArray<int>* after) const {
  constexpr double tol = 1e-6;
  // True while a group of curves and spirals that began at a tangent is being followed. Between
  // two members of the group no branch below applies, so the flag, joint and tangentIndex last
  // until the next tangent.
  bool open = false;
  int tangentIndex = -1;
  ZcGePoint2d joint;
  // One call extends all the arrays, so the same index describes one PI in each of them. The index
  // arrays are optional.
  auto add = [&](const ZcGePoint2d& s, const ZcGePoint2d& p, const ZcGePoint2d& e, int b, int a) {
    curveStarts.append(s);
    pis.append(p);
    curveEnds.append(e);
    if (before != nullptr) before->append(b);
    if (after != nullptr) after->append(a);
  };
  for (int i = 0; i + 1 < count(); ++i) {
    const KxRsPlanEntity* e = at(i);
    const KxRsPlanEntity* f = at(i + 1);
    const bool joins = mtJoins(e->endDirection(0), f->startDirection(0), tol);
    // A kink ends the group: tangents on either side of it have no common rounding, so no PI is
    // made from them.
    if (!joins) {
      open = false;
      continue;
    }
    const bool eT = e->asTangent() != nullptr, fT = f->asTangent() != nullptr;
    const bool eCS = e->asCurve() != nullptr || e->asSpiral() != nullptr;
    const bool fCS = f->asCurve() != nullptr || f->asSpiral() != nullptr;
    // Two tangents in line still give a PI at their joint, with no rounding and therefore with
    // three equal points.
    if (eT && fT) {
      const ZcGePoint2d p = f->startPoint(0);
      add(p, p, p, i, i + 1);
    } else if (eT && fCS) {
      open = true;
      joint = e->endPoint(0);
      tangentIndex = i;
    } else if (eCS && fT && open) {
      const double t = mtGroupTurn(*this, tangentIndex + 1, i);
      // Below a half turn one PI stands for the whole group, at the crossing of the tangents
      // before and after it.
      if (t < kMtPi) {
        const KxRsPlanEntity* tin = at(tangentIndex);
        ZcGePoint2d p;
        // Tangent lines that do not meet (a reverse curve between parallel
        // tangents) give no intersection: the PI is then the group's first
        // joint, not a point that was never computed.
        if (!ZcGeLine2d(tin->startPoint(0), tin->endPoint(0))
                 .intersectWith(ZcGeLine2d(f->startPoint(0), f->endPoint(0)), p))
          p = joint;
        add(joint, p, e->endPoint(0), tangentIndex, i + 1);
      } else {
        // A group that turns too far gets a PI at each joint instead. With the tangent at 2,
        // curves at 3 and 4 and the next tangent at 5, the PIs are the ends of 2, 3 and 4, with
        // the neighbour pairs 2-3, 3-4 and 4-5.
        for (int j = tangentIndex; j <= i; ++j) {
          const ZcGePoint2d p = at(j)->endPoint(0);
          add(p, p, p, j, j + 1);
        }
      }
      open = false;
    }
  }
}

// Writes the plan as a polyline whose vertices are PIs where a group can be rebuilt from its
// corner, and element starts elsewhere. What a polyline cannot hold goes into the two record lists
// by vertex number. Records are appended, so both lists have to be empty beforehand for the
// numbers to refer to this polyline. The caller receives a new object.
int KxMtAlignment::getPolyline(ZcDbPolyline*& polyline) {
  polyline = new ZcDbPolyline();
  auto vertexCount = [&]() { return static_cast<int>(polyline->numVerts()); };
  auto addVertex = [&](const ZcGePoint2d& p, double bulge) {
    polyline->addVertexAt(polyline->numVerts(), p, bulge, -1.0, -1.0);
  };
  // Each element adds its start vertex; its end is the start vertex of whatever follows. A curve
  // survives as a bulge, while a spiral becomes a straight segment with a record beside it.
  auto writeOneByOne = [&](int first, int last) {
    for (int k = first; k <= last; ++k) {
      const KxRsPlanEntity* e = at(k);
      if (const KxRsPlanEntityCurve* c = e->asCurve()) {
        addVertex(c->startPoint(0), c->bulge());
      } else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
        SegmentSpiral rec;
        // Taken before the vertex is added, so it is the number that vertex is about to get.
        rec.vertex = vertexCount();
        rec.basePoint = s->basePoint();
        rec.baseLength = s->baseLength();
        rec.startRadius = s->startRadius();
        rec.endRadius = s->endRadius();
        // The direction is stored relative to the chord: a start direction of 0.5 on a chord at
        // 0.4 gives 0.1. setPolyline adds the chord's angle back, so the spiral turns with its
        // segment when vertices are moved.
        rec.startAngle = s->startDirection(0) - (s->endPoint(0) - s->startPoint(0)).angle();
        rec.offset = s->offset();
        addVertex(s->startPoint(0), 0.0);
        m_segmentSpirals.append(rec);
      }
    }
  };
  const ZcGeTol& tol = ZcGeContext::gTol;
  auto joined = [&](int k) {
    return mtJoins(at(k)->endDirection(0), at(k + 1)->startDirection(0), tol.equalVector());
  };
  int groupStart = -1;
  // Tells the next tangent that a PI vertex already stands for its start.
  bool replaced = false;
  for (int i = 0; i < count(); ++i) {
    const KxRsPlanEntity* e = at(i);
    if (e->asTangent() == nullptr) {
      if (groupStart < 0) groupStart = i;
      if (i + 1 < count() && at(i + 1)->asTangent() != nullptr) {
        // The group ends before a tangent.
        const int first = groupStart, last = i;
        groupStart = -1;
        bool single = false;
        // A corner needs a tangent on both sides; a group without one before it is written element
        // by element.
        if (first > 0 && at(first - 1)->asTangent() != nullptr) {
          bool allJoined = true;
          // Covers the joints to both tangents as well: for a group 3 to 5 these are 2-3, 3-4, 4-5
          // and 5-6. A kink at any of them rules out a single PI.
          for (int k = first - 1; k <= last; ++k) allJoined = allJoined && joined(k);
          const int n = last - first + 1;
          const KxRsPlanEntity* a = at(first);
          const KxRsPlanEntity* b = at(last);
          if (allJoined && mtGroupTurn(*this, first, last) < kMtPi) {
            VertexSmooth vs;
            vs.vertex = vertexCount();
            // A lone curve is restored from its radius and the corner. The vertex gets bulge 0
            // because the rounding is kept in the record.
            if (n == 1 && a->asCurve() != nullptr) {
              vs.curveRadius = a->asCurve()->radius();
              vs.useCurve = 1;
              vs.indexCurve = first;
              m_vertexSmooths.append(vs);
              addVertex(a->asCurve()->intersection(0), 0.0);
              single = true;
            } else if ((n == 2 && a->asSpiral() && b->asSpiral()) ||
                       (n == 3 && a->asSpiral() && at(first + 1)->asCurve() && b->asSpiral())) {
              const KxRsPlanEntitySpiral* s1 = a->asSpiral();
              const KxRsPlanEntitySpiral* s2 = b->asSpiral();
              vs.inSpiralLength = s1->baseLength();
              vs.outSpiralLength = s2->baseLength();
              vs.indexInSpiral = first;
              vs.indexOutSpiral = last;
              if (n == 2) {
                // The radius where the two spirals meet. It is informative, as useCurve is 0 and
                // filletVertex then leaves it out.
                vs.curveRadius = s1->endRadius();
                vs.useCurve = 0;
              } else {
                vs.curveRadius = at(first + 1)->asCurve()->radius();
                vs.useCurve = 1;
                vs.indexCurve = first + 1;
              }
              const double d1 = s1->startDirection(0), d2 = s2->endDirection(0);
              // The PI is where the line along the start of the first spiral meets the line along
              // the end of the last.
              const ZcGePoint2d p = mtLinesMeet(s1->startPoint(0), ZcGeVector2d(std::cos(d1), std::sin(d1)),
                                                s2->endPoint(0), ZcGeVector2d(std::cos(d2), std::sin(d2)));
              // Lines that do not meet (spirals turning opposite ways) give
              // no vertex: the group is written one by one instead of a
              // vertex at the no-value point, which would wreck the polyline.
              if (p.x != KxAg::kNoValue) {
                // The record is added together with its vertex, so its number cannot end up
                // pointing at some other vertex.
                m_vertexSmooths.append(vs);
                addVertex(p, 0.0);
                single = true;
              }
            }
          }
        }
        if (!single) writeOneByOne(first, last);
        replaced = single;
      }
      continue;
    }
    // After a PI vertex the tangent's start is just a point on the leg that leaves the PI. A
    // tangent, a curve and a tangent thus give three vertices, start, PI and end, with the record
    // at vertex 1.
    if (!replaced) addVertex(e->startPoint(0), 0.0);
    replaced = false;
    if (i + 1 < count() && at(i + 1)->asBreak() != nullptr) {
      VertexSmooth vs;
      // The tangent's start is already written, so the count is the number of the next vertex, the
      // tangent's end, where the break sits.
      vs.vertex = vertexCount();
      vs.bBreak = 1;
      m_vertexSmooths.append(vs);
    }
  }
  // A group that runs to the end of the plan has no tangent after it and so is still waiting here.
  if (groupStart >= 0) writeOneByOne(groupStart, count() - 1);
  // Elements have written only their starts, so the last end point is added separately.
  if (count() > 0) addVertex(at(count() - 1)->endPoint(0), 0.0);
  return 1;
}

// Rebuilds the plan from a polyline and the records that go with it, the reverse of getPolyline.
// The old plan is removed first, so a null polyline leaves an empty plan.
int KxMtAlignment::setPolyline(ZcDbPolyline* polyline) {
  removeAll();
  if (polyline == nullptr) return 0;
  const int n = static_cast<int>(polyline->numVerts());
  auto vertexAt = [&](int k) {
    ZcGePoint2d p;
    polyline->getPointAt(static_cast<unsigned>(k), p);
    return p;
  };
  // An element that the plan does not accept is deleted here; an accepted one belongs to the plan.
  // Null stands for a part the fillet did not make and is passed over.
  auto appendOwned = [&](KxRsPlanEntity* e) {
    if (e != nullptr && !append(e)) delete e;
  };
  // The first record of each vertex.
  std::unordered_map<int, int> smoothAt, spiralAt;
  for (int k = 0; k < m_vertexSmooths.length(); ++k) smoothAt.emplace(m_vertexSmooths[k].vertex, k);
  for (int k = 0; k < m_segmentSpirals.length(); ++k) spiralAt.emplace(m_segmentSpirals[k].vertex, k);
  // The trimmed outgoing tangent of the last rounding, kept out of the plan
  // until it is known whether the next rounding trims it again.
  std::unique_ptr<KxRsPlanEntityTangent> pending;
  auto flush = [&]() {
    if (pending) appendOwned(pending.release());
  };
  for (int i = 0; i + 1 < n; ++i) {
    // Each pass handles the segment from i to i + 1 and looks at the rounding at its far vertex.
    // With three vertices and a record at 1, the first pass makes the rounding and the second puts
    // in the tangent after it.
    const auto found = smoothAt.find(i + 1);
    const VertexSmooth* smooth = found != smoothAt.end() ? &m_vertexSmooths[found->second] : nullptr;
    if (smooth != nullptr && !smooth->bBreak) {
      // After a previous rounding the leg starts where that rounding ended, so two roundings on
      // one leg cannot overlap without being refused.
      const ZcGePoint2d from = pending ? pending->startPoint(0) : vertexAt(i);
      ZcGeLineSeg2d in(from, vertexAt(i + 1)), out(vertexAt(i + 1), vertexAt(i + 2));
      KxRsPlanEntitySpiral* s1 = nullptr;
      KxRsPlanEntityCurve* c = nullptr;
      KxRsPlanEntitySpiral* s2 = nullptr;
      // One rounding that does not fit discards the whole plan, so the caller gets either all of
      // it or nothing.
      if (!filletVertex(in, out, *smooth, s1, c, s2)) {
        removeAll();
        return 0;
      }
      // The waiting tangent is dropped because the newly trimmed one replaces it. If it ran from
      // 120 to 200 and this rounding starts at 170, the tangent put in runs from 120 to 170.
      pending.reset();
      // Elements go in by their order along the route; the outgoing tangent waits in pending.
      appendOwned(new KxRsPlanEntityTangent(in.startPoint(), in.endPoint()));
      appendOwned(s1);
      appendOwned(c);
      appendOwned(s2);
      pending = std::make_unique<KxRsPlanEntityTangent>(out.startPoint(), out.endPoint());
      continue;
    }
    const bool breakAfter = smooth != nullptr && smooth->bBreak;
    // Has to be read before flush, which empties pending.
    const bool previousRounded = pending != nullptr;
    flush();
    const auto spiralFound = spiralAt.find(i);
    const SegmentSpiral* spiral = spiralFound != spiralAt.end() ? &m_segmentSpirals[spiralFound->second] : nullptr;
    const ZcGePoint2d a = vertexAt(i), b = vertexAt(i + 1);
    if (spiral != nullptr) {
      // The spiral starts at the end of the plan built so far, so it joins the preceding element
      // without a gap; the chord between the vertices supplies its direction.
      const ZcGePoint2d base = count() > 0 ? endPoint() : a;
      appendOwned(new KxRsPlanEntitySpiral(base, spiral->startRadius, (b - a).angle() + spiral->startAngle,
                                           spiral->endRadius, spiral->baseLength, spiral->offset));
    } else if (polyline->segType(static_cast<unsigned>(i)) == ZcDbPolyline::kArc) {
      ZcGeCircArc2d arc;
      polyline->getArcSegAt(static_cast<unsigned>(i), arc);
      appendOwned(new KxRsPlanEntityCurve(arc));
    } else if (!previousRounded) {
      // A rounded vertex i already put this segment's trimmed tangent in.
      appendOwned(new KxRsPlanEntityTangent(a, b));
    }
    // The break follows the segment also when the segment is the trimmed
    // tangent of a rounding: it would be lost otherwise.
    if (breakAfter && count() > 0) {
      const KxRsPlanEntity* last = at(count() - 1);
      const ZcGePoint2d at0 = last->endPoint(0);
      // The break turns towards the next vertex. After the last segment there is none, and the
      // direction stays the same.
      const double endAngle = i + 2 < n ? (vertexAt(i + 2) - at0).angle() : last->endDirection(0);
      appendOwned(new KxRsPlanEntityBreak(at0, last->endDirection(0), endAngle));
    }
  }
  // Puts in the tangent after a rounding at the last but one vertex, which no later pass would
  // add.
  flush();
  return 1;
}
