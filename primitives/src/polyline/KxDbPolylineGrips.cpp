// KxDbPolyline: drawing and grip editing. A grip edit changes one segment
// according to its kind, re-links it, re-solves its neighbours and, when any
// re-solving step fails, puts back the snapshot taken before the change.
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Spline.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

using namespace kxp::dpl;

namespace {


using Grip = std::pair<ZcGePoint3d, int>;

int kindOf(const KxRsPolyEntity* seg) {
  if (seg->type() == KxRsPolyEntity::kTangent) return static_cast<const KxRsPolyEntityTangent*>(seg)->lineConstraint();
  if (seg->type() == KxRsPolyEntity::kCurve) return static_cast<const KxRsPolyEntityCurve*>(seg)->curveConstraint();
  return -1;
}

// The added-at-end flag of a tangent or curve; a spline counts as added at
// the end.
bool gripAddedAtEnd(const KxRsPolyEntity* seg) {
  if (seg->type() == KxRsPolyEntity::kTangent) return KxRsPolyEntityAccess::addToEnd(static_cast<const KxRsPolyEntityTangent*>(seg)) != 0;
  if (seg->type() == KxRsPolyEntity::kCurve) return KxRsPolyEntityAccess::addToEnd(static_cast<const KxRsPolyEntityCurve*>(seg)) != 0;
  return seg->type() == KxRsPolyEntity::kSpline;
}

void gripsOf(const KxRsPolyEntity* seg, std::vector<Grip>& out) {
  const bool R = gripAddedAtEnd(seg);
  if (seg->type() == KxRsPolyEntity::kTangent) {
    switch (kindOf(seg)) {
      case KxRsPolyEntityTangent::kLineByTwoPoints:
        out.emplace_back(seg->passThroughPoint1(), KxDbPolyline::kFirstPoint);
        out.emplace_back(seg->passThroughPoint3(), KxDbPolyline::kLastPoint);
        break;
      case KxRsPolyEntityTangent::kLineThroughPoint:
        out.emplace_back(R ? seg->passThroughPoint3() : seg->passThroughPoint1(), KxDbPolyline::kLastPoint);
        break;
      case KxRsPolyEntityTangent::kLineByLength:
        out.emplace_back(R ? seg->endPoint() : seg->startPoint(), KxDbPolyline::kLastPoint);
        break;
      default: break;
    }
    return;
  }
  if (seg->type() == KxRsPolyEntity::kCurve) {
    auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
    switch (c->curveConstraint()) {
      case KxRsPolyEntityCurve::kCurveThreePoints:
        out.emplace_back(c->passThroughPoint1(), KxDbPolyline::kFirstPoint);
        out.emplace_back(c->passThroughPoint2(), KxDbPolyline::kMiddlePoint);
        out.emplace_back(c->passThroughPoint3(), KxDbPolyline::kLastPoint);
        break;
      case KxRsPolyEntityCurve::kCurveCentreRadius: {
        const ZcGePoint3d O = c->center();
        const double r = c->radius();
        out.emplace_back(O, KxDbPolyline::kCenterPoint);
        out.emplace_back(O + ZcGeVector3d(r, 0, 0), KxDbPolyline::kQuadrant0);
        out.emplace_back(O + ZcGeVector3d(0, r, 0), KxDbPolyline::kQuadrant90);
        out.emplace_back(O + ZcGeVector3d(-r, 0, 0), KxDbPolyline::kQuadrant180);
        out.emplace_back(O + ZcGeVector3d(0, -r, 0), KxDbPolyline::kQuadrant270);
        break;
      }
      case KxRsPolyEntityCurve::kCurveCentrePoint:
        out.emplace_back(c->center(), KxDbPolyline::kCenterPoint);
        out.emplace_back(KxRsPolyEntityAccess::definition(c).radiusPoint, KxDbPolyline::kCirclePoint);
        break;
      case KxRsPolyEntityCurve::kCurvePointRadius:
        out.emplace_back(R ? c->passThroughPoint1() : c->passThroughPoint3(), KxDbPolyline::kFirstPoint);
        out.emplace_back(c->passThroughPoint2(), KxDbPolyline::kFloatingMiddle);
        out.emplace_back(R ? c->passThroughPoint3() : c->passThroughPoint1(), KxDbPolyline::kLastPoint);
        break;
      case KxRsPolyEntityCurve::kCurveRadiusLength:
        out.emplace_back(c->midPoint(), KxDbPolyline::kFloatingMiddle);
        out.emplace_back(R ? c->endPoint() : c->startPoint(), KxDbPolyline::kLastPoint);
        break;
      case KxRsPolyEntityCurve::kCurveThroughPoint:
      case KxRsPolyEntityCurve::kCurvePointDirection:
        out.emplace_back(R ? c->passThroughPoint3() : c->passThroughPoint1(), KxDbPolyline::kLastPoint);
        break;
      default: break;
    }
    return;
  }
  const ZcGePoint3dArray pts = static_cast<const KxRsPolyEntitySpline*>(seg)->pointsOfSpline();
  for (int i = 0; i < pts.length(); ++i) out.emplace_back(pts[i], KxDbPolyline::kFitPoint);
}

void drawLine(ZcGiWorldDraw* mode, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const ZcGePoint3d pts[2] = {a, b};
  mode->geometry().polyline(2, pts, nullptr, -1);
}

void drawArrow(ZcGiWorldDraw* mode, const ZcGePoint3d& tip, const ZcGePoint3d& base, double halfWidth,
               const ZcGeVector3d& across) {
  const ZcGePoint3d c1 = base + across * halfWidth, c2 = base - across * halfWidth;
  drawLine(mode, c1, tip);
  drawLine(mode, c2, tip);
  drawLine(mode, c1, c2);
}

// The neighbours a grip move rebuilds: before, after, or both (a floating
// arc re-solved on both sides).
struct GripSides {
  bool left = false;
  bool right = false;
  bool both = false;
};

// Which neighbours of the moved segment `M` a grip move rebuilds. A
// floating arc beside a tangent or another arc becomes the moved segment
// itself (and `N` null).
GripSides SidesToRebuild(KxRsPolyEntity*& M, KxRsPolyEntity*& N) {
  bool right = false, left = false, both = false;
  if (N != nullptr) {
    const int nk = kindOf(N);
    const bool nFloatArc =
        N->type() == KxRsPolyEntity::kCurve &&
        (nk == KxRsPolyEntityCurve::kCurvePointRadius || nk == KxRsPolyEntityCurve::kCurvePointDirection);
    if (N->type() == KxRsPolyEntity::kCurve && M->type() == KxRsPolyEntity::kTangent) {
      if (nFloatArc && kindOf(M) != KxRsPolyEntityTangent::kLineByLength) {
        KxRsPolyEntity* T = M;
        M = N;
        N = nullptr;
        if (M->passThroughPoint1().isEqualTo(T->passThroughPoint3()) ||
            M->passThroughPoint3().isEqualTo(T->passThroughPoint3()))
          left = true;
        else
          both = true;
      } else {
        right = true;
      }
    } else if (N->type() == KxRsPolyEntity::kCurve && M->type() == KxRsPolyEntity::kCurve) {
      if (nFloatArc && kindOf(M) != KxRsPolyEntityCurve::kCurveRadiusLength) {
        KxRsPolyEntity* old = M;
        M = N;
        N = nullptr;
        if (M->passThroughPoint1().isEqualTo(old->passThroughPoint1()) ||
            M->passThroughPoint3().isEqualTo(old->passThroughPoint1()))
          right = true;
        else
          both = true;
      } else {
        right = true;
      }
    } else {
      left = N->passThroughPoint1().isEqualTo(M->passThroughPoint1()) ||
             N->passThroughPoint3().isEqualTo(M->passThroughPoint1());
      right = N->passThroughPoint1().isEqualTo(M->passThroughPoint3()) ||
              N->passThroughPoint3().isEqualTo(M->passThroughPoint3());
    }
  }
  return {left, right, both};
}

// A curve grip move and what its steps share: the grip, the move, the
// definition and current blocks being changed and the bulge before the move.
struct PolyCurveGripMove {
  KxDbPolyline& pl;
  KxRsPolyEntityCurve* c;
  const ZcGePoint3d& G;
  const int type;
  const ZcGeVector3d& v;
  const double tl;
  const bool R;         // the curve was added at the end of its anchor
  const bool freeOnly;  // the curve's solved blocks follow its definition
  const ZcGePoint3d Gv;
  CurveBlock cur, def;
  const double b0;

  PolyCurveGripMove(KxDbPolyline& owner, KxRsPolyEntityCurve* curve, const ZcGePoint3d& grip, int kind,
                    const ZcGeVector3d& by)
      : pl(owner), c(curve), G(grip), type(kind), v(by), tl(tol()), R(KxRsPolyEntityAccess::addToEnd(curve) != 0),
        freeOnly(curve->isModified() == 0), Gv(grip + by), cur(KxRsPolyEntityAccess::current(curve)), def(KxRsPolyEntityAccess::definition(curve)),
        b0(bulge3(curve->passThroughPoint1(), curve->passThroughPoint2(), curve->passThroughPoint3())) {}

  // A bulge that changed sign turns the curve's sense; a free curve takes
  // the greater-than-half flag of its new bulge.
  void bulgeRule() const {
    const double b1 = bulge3(c->passThroughPoint1(), c->passThroughPoint2(), c->passThroughPoint3());
    if (b1 * b0 < -tl) c->setIsClockWise(c->isClockWise() ? 0 : 1);
    if (freeOnly) c->setIsGreatePI(std::fabs(b1) - 1.0 > tl ? 1 : 0);
  }
};

// Three points: the ends and the middle at the grip move with it.
void PolyCurveGripThreePoints(PolyCurveGripMove& m) {
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGeVector3d& v = m.v;
  if (m.G.isEqualTo(def.start)) {
    def.start = def.start + v;
    if (m.freeOnly) cur.start = cur.start + v;
  }
  if (m.G.isEqualTo(def.end)) {
    def.end = def.end + v;
    if (m.freeOnly) cur.end = cur.end + v;
  }
  if (m.type == KxDbPolyline::kMiddlePoint) {
    def.middle = def.middle + v;
    if (m.freeOnly) cur.middle = cur.middle + v;
  }
  KxRsPolyEntityAccess::setDefinition(m.c, def);
  KxRsPolyEntityAccess::setCurrent(m.c, cur);
  m.bulgeRule();
}

// Centre and radius: the centre grip moves the circle, a quadrant grip
// sets the radius to its new place.
void PolyCurveGripCentreRadius(PolyCurveGripMove& m) {
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGeVector3d& v = m.v;
  if (m.type == KxDbPolyline::kCenterPoint) {
    def.center = def.center + v;
    cur.center = cur.center + v;
  } else if (m.type >= KxDbPolyline::kQuadrant0 && m.type <= KxDbPolyline::kQuadrant270) {
    def.radius = cur.radius = planDist(m.Gv, def.center);
    def.radiusPoint = def.radiusPoint + v;
  }
  KxRsPolyEntityAccess::setDefinition(m.c, def);
  KxRsPolyEntityAccess::setCurrent(m.c, cur);
}

// Centre and a point: the point grip moves the point, the centre grip both.
void PolyCurveGripCentrePoint(PolyCurveGripMove& m) {
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGeVector3d& v = m.v;
  if (m.type == KxDbPolyline::kCirclePoint) {
    def.radiusPoint = def.radiusPoint + v;
    cur.radiusPoint = cur.radiusPoint + v;
  } else if (m.type == KxDbPolyline::kCenterPoint) {
    def.center = def.center + v;
    cur.center = cur.center + v;
    def.radiusPoint = def.radiusPoint + v;
    cur.radiusPoint = cur.radiusPoint + v;
  }
  KxRsPolyEntityAccess::setDefinition(m.c, def);
  KxRsPolyEntityAccess::setCurrent(m.c, cur);
}

// Point and radius, the end on the anchor A: it slides along A (a line or
// a circle) and the arc of the same radius through the far end is taken
// when it keeps the curve's class (less or more than a half circle).
void PolyCurveGripPointRadiusJoint(PolyCurveGripMove& m, KxRsPolyEntity* A) {
  KxRsPolyEntityCurve* c = m.c;
  const bool R = m.R;
  const double tl = m.tl;
  const ZcGePoint3d Q = (R ? c->passThroughPoint1() : c->passThroughPoint3()) + m.v;
  ZcGePoint3d P;
  ZcGeVector3d d;  // stays zero where the anchor gives no direction: no arc then
  if (A->type() == KxRsPolyEntity::kTangent) {
    const ZcGeVector3d dl = A->passThroughPoint3() - A->passThroughPoint1();
    P = foot(Q, A->passThroughPoint1(), dl);
    d = R ? dl : -dl;
  } else if (A->type() == KxRsPolyEntity::kCurve) {
    auto* ac = static_cast<KxRsPolyEntityCurve*>(A);
    // A circle (centre and radius, or centre and a point) keeps its circle
    // in its centre and radius: its first and last pass points are the same
    // point, so no circle runs through its three pass points and the joint
    // would have nothing to be projected onto. Other curves take the circle
    // through their pass points.
    ZcGePoint3d C = ac->center();
    double r = ac->radius();
    if (!KxRsPolyEntityAccess::isCircleKind(ac)) circle3(ac->passThroughPoint1(), ac->passThroughPoint2(), ac->passThroughPoint3(), C, r);
    P = flat(C) + unit(flat(Q - C)) * r;
    if (!KxRsPolyEntityAccess::jointDirection(A, P, R, d)) d = ZcGeVector3d(0, 0, 0);
    if (!R) d = -d;
  }
  const ZcGePoint3d other = R ? c->passThroughPoint3() : c->passThroughPoint1();
  ZcDbArc arc;
  if (R) m.pl.getDbArc(arc, P, other, d, true);
  else m.pl.getDbArc(arc, other, P, d, false);
  // Without a tangent arc (the chord runs along the direction or across it,
  // as for a half circle) the arc stays as made: radius 0 about the drawing
  // origin. Its middle and radius would then pass the size test of a curve
  // longer than a half circle, and the curve would be bent through the
  // origin with radius 0. The drag is not accepted instead.
  if (!(arc.radius() > 0.0)) return;
  const ZcGePoint3d K = arcMidPoint(arc);
  const double b1 = R ? bulge3(P, K, other) : bulge3(other, K, P);
  const bool keepsClass = c->isGreatPI() ? std::fabs(b1) > 1.0 + tl : std::fabs(b1) < 1.0 - tl;
  if (!keepsClass) return;
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  if (m.freeOnly) {
    if (R) cur.start = P;
    else cur.end = P;
    cur.middle = K;
  }
  cur.radius = def.radius = arc.radius();
  if (R) def.start = P;
  else def.end = P;
  def.middle = K;
  KxRsPolyEntityAccess::setDefinition(c, def);
  KxRsPolyEntityAccess::setCurrent(c, cur);
}

// Point and radius, the free end: the arc of the curve's radius from the
// anchor A through the moved end; false when there is none.
bool PolyCurveGripPointRadiusFree(PolyCurveGripMove& m, KxRsPolyEntity* A) {
  KxRsPolyEntityCurve* c = m.c;
  const bool R = m.R;
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const double bs = bulge3(cur.start, cur.middle, cur.end);
  const ZcGePoint3d H = (R ? c->passThroughPoint3() : c->passThroughPoint1()) + m.v;
  const ZcGePoint3dArray pts =
      m.pl.pntOfArc(A->id(), H, c->radius(), c->isGreatPI(), cur.arcLength == 1.0 ? 1 : 0, R ? 1 : 0);
  if (pts.length() != 3) return false;
  const double b1 = bulge3(pts[0], pts[1], pts[2]);
  if (m.freeOnly) {
    cur.start = pts[0];
    cur.middle = pts[1];
    cur.end = pts[2];
    c->setIsGreatePI(std::fabs(b1) - 1.0 > m.tl ? 1 : 0);
  }
  def.start = pts[0];
  def.middle = pts[1];
  def.end = pts[2];
  KxRsPolyEntityAccess::setDefinition(c, def);
  KxRsPolyEntityAccess::setCurrent(c, cur);
  if (b1 * bs < m.tl) c->setIsClockWise(c->isClockWise() ? 0 : 1);
  return true;
}

// Radius and length: the free end slides along the circle and the length
// follows.
void PolyCurveGripRadiusLength(PolyCurveGripMove& m) {
  if (m.type != KxDbPolyline::kLastPoint) return;
  KxRsPolyEntityCurve* c = m.c;
  const bool R = m.R;
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGePoint3d F = (R ? cur.end : cur.start) + m.v;
  const ZcGePoint3d O = flat(c->center());
  const ZcGePoint3d W = O + unit(flat(F - O)) * c->radius();
  const ZcGePoint3d S = R ? cur.start : cur.end;
  if (W.isEqualTo(S)) return;
  if (R) cur.end = W;
  else cur.start = W;
  KxRsPolyEntityAccess::setCurrent(c, cur);
  ZcGeVector3d d;
  if (!c->getFirstDeriv(S, d)) return;
  if (!R) d = -d;
  ZcDbArc arc;
  m.pl.getDbArc(arc, S, W, d, true);
  // Without a tangent arc (the free end dragged opposite the attached one)
  // the arc stays as made, radius 0 about the drawing origin: the middle
  // would be the origin and the arc length 0. Nothing more changes, as when
  // the direction is missing.
  if (!(arc.radius() > 0.0)) return;
  cur.middle = arcMidPoint(arc);
  cur.arcLength = def.arcLength = arc.length();
  KxRsPolyEntityAccess::setCurrent(c, cur);
  KxRsPolyEntityAccess::setDefinition(c, def);
}

// Through a point: the arc from the fixed end, leaving it in the same
// direction, through the moved end; eNotApplicable when there is none.
Zcad::ErrorStatus PolyCurveGripThroughPoint(PolyCurveGripMove& m) {
  KxRsPolyEntityCurve* c = m.c;
  const bool R = m.R;
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGePoint3d S = R ? c->passThroughPoint1() : c->passThroughPoint3();
  const ZcGePoint3d E = (R ? c->passThroughPoint3() : c->passThroughPoint1()) + m.v;
  ZcGeVector3d d;
  if (!c->getFirstDeriv(S, d)) return Zcad::eNotApplicable;
  if (!R) d = -d;
  ZcDbArc arc;
  m.pl.getDbArc(arc, S, E, d, true);
  // Without a tangent arc (the free end dragged onto the line of the
  // direction, or across it as for a half circle) the arc stays as made,
  // radius 0 about the drawing origin, and its middle would bend the curve
  // through the origin. The curve stays as it was and the edit goes on.
  if (!(arc.radius() > 0.0)) return Zcad::eOk;
  const ZcGePoint3d K = arcMidPoint(arc);
  if (m.freeOnly) {
    if (R) cur.end = E;
    else cur.start = E;
    cur.middle = K;
  }
  if (R) def.end = E;
  else def.start = E;
  def.middle = K;
  KxRsPolyEntityAccess::setDefinition(c, def);
  KxRsPolyEntityAccess::setCurrent(c, cur);
  m.bulgeRule();
  return Zcad::eOk;
}

// Point and direction: the arc from the anchor A through the moved end,
// leaving it in the curve's direction; eNotApplicable when there is none.
Zcad::ErrorStatus PolyCurveGripPointDirection(PolyCurveGripMove& m, KxRsPolyEntity* A) {
  KxRsPolyEntityCurve* c = m.c;
  const bool R = m.R;
  CurveBlock& def = m.def;
  CurveBlock& cur = m.cur;
  const ZcGePoint3d H = (R ? c->passThroughPoint3() : c->passThroughPoint1()) + m.v;
  const ZcGePoint3dArray pts = m.pl.pntOfArc(A->id(), H, cur.direction, R ? 1 : 0);
  // A joint that stays on the arc's start leaves the arc as it was.
  if (R && pts.length() > 0 && pts[0].isEqualTo(A->passThroughPoint1())) return Zcad::eOk;
  if (pts.length() != 3) return Zcad::eNotApplicable;
  if (m.freeOnly) {
    cur.start = pts[0];
    cur.middle = pts[1];
    cur.end = pts[2];
    c->setIsGreatePI(std::fabs(bulge3(pts[0], pts[1], pts[2])) - 1.0 > m.tl ? 1 : 0);
  }
  def.start = pts[0];
  def.middle = pts[1];
  def.end = pts[2];
  KxRsPolyEntityAccess::setDefinition(c, def);
  KxRsPolyEntityAccess::setCurrent(c, cur);
  if (bulge3(pts[0], pts[1], pts[2]) * m.b0 < -m.tl) c->setIsClockWise(c->isClockWise() ? 0 : 1);
  m.pl.changeNeighbour(c);
  return Zcad::eOk;
}

}  // namespace

// --- drawing ---

bool KxDbPolyline::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  // A null draw would crash at the first segment.
  if (mode == nullptr) return true;
  ZcGiSubEntityTraits& traits = mode->subEntityTraits();
  const ZcGeVector3d zAxis(0, 0, 1);
  for (int i = 0; i < m_segments.length(); ++i) {
    const KxRsPolyEntity* seg = m_segments[i];
    if (seg->type() == KxRsPolyEntity::kTangent) {
      traits.setLineType(linetypeId());
      traits.setColor(10);
      if (kindOf(seg) != KxRsPolyEntityTangent::kLineByLength) {
        traits.setColor(8);
        drawLine(mode, seg->passThroughPoint1(), seg->passThroughPoint3());
      }
      traits.setColor(10);
      drawLine(mode, seg->startPoint(), seg->endPoint());
    } else if (seg->type() == KxRsPolyEntity::kCurve) {
      auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
      traits.setLineType(linetypeId());
      traits.setColor(5);
      if (KxRsPolyEntityAccess::isCircleKind(c)) {
        if (c->isModified()) {
          traits.setColor(8);
          mode->geometry().circle(c->center(), c->radius(), zAxis);
          traits.setColor(5);
          mode->geometry().circularArc(c->startPoint(), c->midPoint(), c->endPoint(), kZcGiArcSimple);
        } else {
          mode->geometry().circle(c->center(), c->radius(), zAxis);
        }
      } else if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveRadiusLength) {
        mode->geometry().circularArc(c->startPoint(), c->midPoint(), c->endPoint(), kZcGiArcSimple);
      } else {
        traits.setColor(8);
        mode->geometry().circularArc(c->passThroughPoint1(), c->passThroughPoint2(), c->passThroughPoint3(),
                                     kZcGiArcSimple);
        traits.setColor(5);
        mode->geometry().circularArc(c->startPoint(), c->midPoint(), c->endPoint(), kZcGiArcSimple);
      }
    } else {
      std::unique_ptr<ZcDbSpline> spline(KxRsPolyEntityAccess::makeHostSpline(static_cast<const KxRsPolyEntitySpline*>(seg)));
      if (spline) {
        spline->setPropertiesFrom(this);
        spline->setLinetype(traits.lineTypeId());
        spline->setColorIndex(4);
        spline->setLayer(layerId());
        mode->geometry().draw(spline.get());
      }
    }
    if (!m_showDirection || seg->type() == KxRsPolyEntity::kSpline) continue;
    traits.setColor(4);
    if (seg->type() == KxRsPolyEntity::kTangent) {
      const ZcGePoint3d s = seg->startPoint(), e = seg->endPoint();
      const double L = s.distanceTo(e);
      const ZcGeVector3d u = unit(e - s);
      const ZcGePoint3d tip = s + u * (L / 2 + 0.0425 * L);
      const ZcGePoint3d base = tip - u * (0.085 * L);
      drawArrow(mode, tip, base, 0.012 * L, turnZ(u, std::numbers::pi / 2));
    } else {
      auto* c = static_cast<const KxRsPolyEntityCurve*>(seg);
      const double L = c->length();
      const double t = 0.0425 * L;
      // Where the host has no circle or arc for the curve (a zero radius, or
      // solved points on one line) there are no points to put the arrow at:
      // the arc would stay as made, about the drawing origin, and the arrow
      // would be drawn there, away from the curve. The arrow is left out.
      ZcGePoint3d A, B;
      if (KxRsPolyEntityAccess::isCircleKind(c) && !c->isModified()) {
        ZcDbCircle circle(c->center(), kxutGetUcsNormal(), c->radius());
        const double R = c->radius();
        if (circle.getPointAtDist(std::numbers::pi * R + t, A) != Zcad::eOk || circle.getPointAtDist(std::numbers::pi * R - t, B) != Zcad::eOk)
          continue;
      } else {
        ZcDbArc arc;
        getDbArc(arc, c->startPoint(), c->midPoint(), c->endPoint());
        if (!(arc.radius() > 0.0)) continue;
        const double half = L / 2;
        if (arc.getPointAtDist(half + t, A) != Zcad::eOk || arc.getPointAtDist(half - t, B) != Zcad::eOk) continue;
      }
      const ZcGePoint3d tip = c->isClockWise() ? B : A;
      const ZcGePoint3d base = c->isClockWise() ? A : B;
      drawArrow(mode, tip, base, 0.012 * L, perp(unit(A - B)));
    }
  }
  return true;
}

// --- grips ---

Zcad::ErrorStatus KxDbPolyline::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  assertReadEnabled();
  std::vector<Grip> grips;
  for (int i = 0; i < m_segments.length(); ++i) gripsOf(m_segments[i], grips);
  for (const Grip& g : grips) gripPoints.append(g.first);
  return Zcad::eOk;
}

int KxDbPolyline::getPointAndTypesByIndex(int index, ZcGePoint3d& point, int& type) const {
  assertReadEnabled();
  if (index < 0) return 0;
  int seen = 0;
  for (int i = 0; i < m_segments.length(); ++i) {
    std::vector<Grip> grips;
    gripsOf(m_segments[i], grips);
    if (index < seen + static_cast<int>(grips.size())) {
      point = grips[index - seen].first;
      type = grips[index - seen].second;
      ZcArray<int> ids;
      idOfSegments(ids, point);
      if (ids.length() == 2) {
        const KxRsPolyEntity* second = byId(ids[1]);
        if (second != nullptr && second->entityAfter() == ids[0] && addToEnd(second)) {
          if (type == kFirstPoint) type = kLastPoint;
          else if (type == kLastPoint) type = kFirstPoint;
        }
      }
      return 0;
    }
    seen += static_cast<int>(grips.size());
  }
  return 0;
}

Zcad::ErrorStatus KxDbPolyline::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  if (indices.isEmpty()) return Zcad::eNotApplicable;
  return moveGrip(indices[0], offset);
}

Zcad::ErrorStatus KxDbPolyline::moveGrip(int index, const ZcGeVector3d& v) {
  ZcGePoint3d G;
  int type = kNoPoint;
  getPointAndTypesByIndex(index, G, type);
  if (type == kNoPoint) return Zcad::eNotApplicable;
  assertWriteEnabled();
  KxRsPolyEntity* M = nullptr;
  KxRsPolyEntity* N = nullptr;
  if (!gripSegments(type, G, M, N)) return Zcad::eNotApplicable;
  const GripSides sides = SidesToRebuild(M, N);

  ZcArray<KxRsPolyEntity*> snapshot;
  saveOldPoly(snapshot);
  auto discard = [&snapshot]() {
    for (int i = 0; i < snapshot.length(); ++i) delete snapshot[i];
    snapshot.setLogicalLength(0);
  };
  auto rollback = [&](Zcad::ErrorStatus es) {
    restoreSnapshot(snapshot);
    return es;
  };

  // The segment changed by its kind.
  Zcad::ErrorStatus es = Zcad::eOk;
  if (M->type() == KxRsPolyEntity::kCurve)
    es = moveCurveGrip(static_cast<KxRsPolyEntityCurve*>(M), G, type, v);
  else if (M->type() == KxRsPolyEntity::kSpline)
    es = moveSplineGrip(static_cast<KxRsPolyEntitySpline*>(M), G, v);
  else
    es = moveTangentGrip(static_cast<KxRsPolyEntityTangent*>(M), G, v);
  if (es != Zcad::eOk) return rollback(es);

  relinkMovedSegment(M);
  bool ok = true;
  es = resolveGripNeighbours(M, N, sides.left, sides.right, sides.both, G, v, ok);
  if (es != Zcad::eOk) return rollback(es);
  if (ok) discard();
  else restoreSnapshot(snapshot);
  return Zcad::eOk;
}

bool KxDbPolyline::gripSegments(int type, const ZcGePoint3d& G, KxRsPolyEntity*& moved,
                                KxRsPolyEntity*& other) const {
  ZcArray<int> ids;
  if (type == kCenterPoint) {
    KxRsPolyEntityCurve* c = nullptr;
    if (!getSegmentByCenter(c, G)) return false;
    ids.append(c->id());
  } else if (!idOfSegments(ids, G)) {
    return false;
  }
  if (ids.length() == 2) {
    const KxRsPolyEntity* s1 = byId(ids[1]);
    if (s1 != nullptr && s1->entityAfter() == ids[0] &&
        (s1->constraint() == KxRsPolyEntity::kFixed ||
         (s1->constraint() == KxRsPolyEntity::kFloating && addToEnd(s1))))
      std::swap(ids[0], ids[1]);
  }
  for (int i = 0; i < ids.length() && i < 2; ++i)
    if (byId(ids[i]) == nullptr) return false;
  moved = byId(ids[0]);
  other = ids.length() > 1 ? byId(ids[1]) : nullptr;
  return true;
}

Zcad::ErrorStatus KxDbPolyline::moveCurveGrip(KxRsPolyEntityCurve* c, const ZcGePoint3d& G, int type,
                                              const ZcGeVector3d& v) {
  PolyCurveGripMove m(*this, c, G, type, v);
  switch (c->curveConstraint()) {
    case KxRsPolyEntityCurve::kCurveThreePoints:
      PolyCurveGripThreePoints(m);
      break;
    case KxRsPolyEntityCurve::kCurveCentreRadius:
      PolyCurveGripCentreRadius(m);
      break;
    case KxRsPolyEntityCurve::kCurveCentrePoint:
      PolyCurveGripCentrePoint(m);
      break;
    case KxRsPolyEntityCurve::kCurvePointRadius: {
      KxRsPolyEntity* A = byId(m.R ? c->entityBefore() : c->entityAfter());
      if (A == nullptr) return Zcad::eNotApplicable;
      if (type == kFirstPoint) PolyCurveGripPointRadiusJoint(m, A);
      else if (type == kLastPoint && !PolyCurveGripPointRadiusFree(m, A)) return Zcad::eNotApplicable;
      changeNeighbour(c);
      break;
    }
    case KxRsPolyEntityCurve::kCurveRadiusLength:
      PolyCurveGripRadiusLength(m);
      break;
    case KxRsPolyEntityCurve::kCurveThroughPoint:
      return PolyCurveGripThroughPoint(m);
    case KxRsPolyEntityCurve::kCurvePointDirection: {
      KxRsPolyEntity* A = byId(m.R ? c->entityBefore() : c->entityAfter());
      if (A == nullptr) return Zcad::eNotApplicable;
      return PolyCurveGripPointDirection(m, A);
    }
    default: break;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPolyline::moveSplineGrip(KxRsPolyEntitySpline* s, const ZcGePoint3d& G, const ZcGeVector3d& v) {
  auto spline = std::make_unique<ZcDbSpline>();
  const ZcGePoint3dArray fit = s->pointsOfSpline();
  if (const Zcad::ErrorStatus es = spline->setFitData(fit, s->order(), 0.0, s->vecDirAtStart(), s->vecDirAtEnd());
      es != Zcad::eOk)
    return es;
  ZcDbIntArray which;
  which.append(s->indexByPoint(G));
  if (const Zcad::ErrorStatus es = spline->moveGripPointsAt(which, v); es != Zcad::eOk) return es;
  ZcGePoint3dArray pts;
  for (int i = 0; i < spline->numFitPoints(); ++i) {
    ZcGePoint3d p;
    spline->getFitPointAt(i, p);
    pts.append(p);
  }
  s->setPointsOfSpline(pts);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbPolyline::moveTangentGrip(KxRsPolyEntityTangent* t, const ZcGePoint3d& G,
                                                const ZcGeVector3d& v) {
  const bool R = addToEnd(t) != 0;
  const bool freeOnly = isModified(t) == 0;
  switch (t->lineConstraint()) {
    case KxRsPolyEntityTangent::kLineByTwoPoints:
      if (G.isEqualTo(t->passThroughPoint1())) {
        t->setPassThroughPoint1(t->passThroughPoint1() + v);
        if (freeOnly) t->setStartPoint(t->startPoint() + v);
      }
      if (G.isEqualTo(t->passThroughPoint3())) {
        t->setPassThroughPoint3(t->passThroughPoint3() + v);
        if (freeOnly) t->setEndPoint(t->endPoint() + v);
      }
      break;
    case KxRsPolyEntityTangent::kLineThroughPoint: {
      KxRsPolyEntity* A = byId(R ? t->entityBefore() : t->entityAfter());
      if (A == nullptr) return Zcad::eNotApplicable;
      const ZcGePoint3d E = (R ? t->passThroughPoint3() : t->passThroughPoint1()) + v;
      ZcGePoint3d T;
      if (isOkAddFloatingLine1(A->id(), T, E, R ? 1 : 0)) {
        if (R) {
          t->setEndPoint(E);
          if (freeOnly) t->setStartPoint(T);
          t->setPassThroughPoint3(E);
          t->setPassThroughPoint1(T);
        } else {
          t->setStartPoint(E);
          if (freeOnly) t->setEndPoint(T);
          t->setPassThroughPoint1(E);
          t->setPassThroughPoint3(T);
        }
        changeNeighbour(t);
      }
      break;
    }
    case KxRsPolyEntityTangent::kLineByLength: {
      KxRsPolyEntity* A = byId(R ? t->entityBefore() : t->entityAfter());
      if (A == nullptr) return Zcad::eNotApplicable;
      ZcGeVector3d d;
      if (!A->getFirstDeriv(R ? A->endPoint() : A->startPoint(), d)) break;
      const ZcGePoint3d E = (R ? t->endPoint() : t->startPoint()) + v;
      const ZcGePoint3d Z = foot(E, t->startPoint(), t->endPoint() - t->startPoint());
      ZcGeVector3d dz = Z - (R ? t->startPoint() : t->endPoint());
      if (!R) dz = -dz;
      if (codirectional(flat(dz), flat(d))) {
        if (freeOnly) {
          if (R) t->setPassThroughPoint3(Z);
          else t->setPassThroughPoint1(Z);
        }
        if (R) t->setEndPoint(Z);
        else t->setStartPoint(Z);
      }
      break;
    }
    default: break;
  }
  return Zcad::eOk;
}

// The moved segment is re-linked by coincidence: the segment ending where it
// starts becomes its predecessor, the one starting where it ends its
// successor. A whole circle (unattached, its solved ends unset and equal)
// has no ends to link by: its unset ends match the circle itself, any other
// whole circle (two circles would name each other before and after, a loop)
// and any segment that merely ends at the same point. In a loop, or with a
// segment its own neighbour, no segment begins or ends the chain and the
// polyline loses its start and end points. So a whole circle keeps its
// links, and no segment is made its own neighbour.
void KxDbPolyline::relinkMovedSegment(KxRsPolyEntity* M) {
  const int mid = M->id();
  const bool wholeCircle = M->type() == KxRsPolyEntity::kCurve &&
                           KxRsPolyEntityAccess::isCircleKind(static_cast<KxRsPolyEntityCurve*>(M)) && isModified(M) == 0;
  if (!wholeCircle) {
    if (const int before = checkEntityBefore(M, true); before != -1 && before != mid) {
      setBefore(M, before);
      if (KxRsPolyEntity* p = byId(before)) setAfter(p, mid);
    }
    if (const int after = checkEntityBefore(M, false); after != -1 && after != mid) {
      setAfter(M, after);
      if (KxRsPolyEntity* n = byId(after)) setBefore(n, mid);
    }
  }
}

Zcad::ErrorStatus KxDbPolyline::resolveGripNeighbours(KxRsPolyEntity* M, KxRsPolyEntity* N, bool left, bool right,
                                                      bool both, const ZcGePoint3d& G, const ZcGeVector3d& v,
                                                      bool& ok) {
  const int mid = M->id();
  if (right) {
    KxRsPolyEntity* succ = byId(M->entityAfter());
    KxRsPolyEntity* S = succ != nullptr ? succ : N;
    if (succ != nullptr) {
      ok = reBuildRightSegment(mid, G, v) != 0 && ok;
      if (M->type() == KxRsPolyEntity::kSpline) {
        auto* s = static_cast<KxRsPolyEntitySpline*>(M);
        ZcGeVector3d d;
        if (succ->getFirstDeriv(succ->passThroughPoint1(), d)) s->setVecDirAtEnd(turnZ(d, -s->angleAtEnd()));
      }
    }
    if (S != nullptr) {
      const KxRsPolyEntity* afterS = byId(S->entityAfter());
      if (afterS != nullptr && afterS->constraint() != KxRsPolyEntity::kFixed)
        ok = updateTangents(S->id(), false) != 0 && ok;
    }
  }
  if (left) {
    KxRsPolyEntity* P = byId(M->entityBefore());
    if (P != nullptr) {
      ok = reBuildLeftSegment(mid, G, v) != 0 && ok;
      const KxRsPolyEntity* beforeP = byId(P->entityBefore());
      if (beforeP != nullptr && beforeP->constraint() != KxRsPolyEntity::kFixed)
        ok = updateTangents(P->id(), true) != 0 && ok;
    }
  }
  if (both) {
    const KxRsPolyEntity* succ = byId(M->entityAfter());
    if (succ != nullptr && succ->constraint() != KxRsPolyEntity::kFixed) ok = updateTangents(mid, false) != 0 && ok;
    const KxRsPolyEntity* pred = byId(M->entityBefore());
    if (pred != nullptr && pred->constraint() != KxRsPolyEntity::kFixed) ok = updateTangents(mid, true) != 0 && ok;
  } else {
    if (!right && M->entityAfter() != 0) {
      const KxRsPolyEntity* succ = byId(M->entityAfter());
      if (succ == nullptr) return Zcad::eNotApplicable;
      if (succ->constraint() != KxRsPolyEntity::kFixed) ok = updateTangents(mid, false) != 0 && ok;
    }
    if (!left && M->entityBefore() != 0) {
      const KxRsPolyEntity* pred = byId(M->entityBefore());
      if (pred == nullptr) return Zcad::eNotApplicable;
      if (pred->constraint() != KxRsPolyEntity::kFixed) ok = updateTangents(mid, true) != 0 && ok;
    }
  }
  return Zcad::eOk;
}
