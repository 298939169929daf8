// KxDbPolyline: the arc constructions and the point solvers that find where a
// new tangent or curve joins its neighbours smoothly. Solvers only read the
// polyline (a pass point moved to evaluate a direction is put back at once)
// and answer the new segment's points in its direction of travel, or nothing.
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <dbent/Arc.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace kxp::dpl;

namespace {


ZcGePoint3dArray points(std::initializer_list<ZcGePoint3d> pts) {
  ZcGePoint3dArray out;
  for (const ZcGePoint3d& p : pts) out.append(p);
  return out;
}

// Plan angle between two vectors, in [0, pi].
double angleBetween(const ZcGeVector3d& a, const ZcGeVector3d& b) {
  const double cross = a.x * b.y - a.y * b.x;
  const double dot = a.x * b.x + a.y * b.y;
  return std::fabs(std::atan2(cross, dot));
}

bool greatTest(double b, int great) {
  return great ? std::fabs(b) - 1.0 > tol() : 1.0 - std::fabs(b) > tol();
}

// The arc's direction of travel at both ends through a scratch three-point
// curve record (owned by nobody).
bool scratchDerivs(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& c, ZcGeVector3d& da,
                   ZcGeVector3d& dc) {
  KxRsPolyEntityCurve scratch;
  CurveBlock b;
  b.start = a;
  b.middle = m;
  b.end = c;
  KxRsPolyEntityAccess::setDefinition(&scratch, b);
  KxRsPolyEntityAccess::setCurrent(&scratch, b);
  return scratch.getFirstDeriv(a, da) && scratch.getFirstDeriv(c, dc);
}

}  // namespace

// --- arc constructions ---

void KxDbPolyline::getDbArc(ZcDbArc& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c) const {
  threePointArc(arc, a, b, c);
}

void KxDbPolyline::getDbArc(ZcDbArc& arc, const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGeVector3d& direction,
                            bool atStart) const {
  tangentArc(arc, a, b, direction, atStart ? 1 : 0);
}

void KxDbPolyline::updateSecondPoint(KxRsPolyEntity* segment, const ZcGeVector3d& direction, bool atStart) {
  assertWriteEnabled();
  if (segment->type() != KxRsPolyEntity::kCurve) return;
  auto* c = static_cast<KxRsPolyEntityCurve*>(segment);
  // Where the ends and the direction give no tangent arc (the direction runs
  // along the chord, or across it as for a half circle) the arc stays as it
  // was made, and its middle would be the drawing origin: the curve would be
  // bent through a point it never passes. Its middle point stays instead.
  ZcDbArc arc;
  if (!tangentArc(arc, c->startPoint(), c->endPoint(), direction, atStart ? 1 : 0)) return;
  CurveBlock cur = KxRsPolyEntityAccess::current(c);
  cur.middle = arcMidPoint(arc);
  KxRsPolyEntityAccess::setCurrent(c, cur);
}

// --- plan helpers ---

double KxDbPolyline::angleBetweenVectors(const ZcGeVector2d& first, const ZcGeVector2d& second) const {
  double a = std::atan2(second.y, second.x) - std::atan2(first.y, first.x);
  if (a < -tol()) a += 2.0 * std::numbers::pi;
  return a;
}

ZcGePoint2d KxDbPolyline::asPoint2d(const ZcGePoint3d& point) const { return ZcGePoint2d(point.x, point.y); }

ZcGePoint3d KxDbPolyline::midPoint(const ZcDbArc& arc) const { return arcMidPoint(arc); }

// --- joint direction ---

bool KxRsPolyEntityAccess::jointDirection(const KxRsPolyEntity* segment, const ZcGePoint3d& point, bool atEnd,
                                          ZcGeVector3d& dir) {
  if (segment == nullptr) return false;
  if (segment->getFirstDeriv(point, dir)) return true;
  // Retry with the pass point on the joint. The retry works on a scratch copy
  // (owned by nobody), so the segment itself is never touched and a polyline
  // open for read can be asked too.
  std::unique_ptr<KxRsPolyEntity> scratch;
  switch (segment->type()) {
    case KxRsPolyEntity::kTangent:
      scratch = std::make_unique<KxRsPolyEntityTangent>(*static_cast<const KxRsPolyEntityTangent*>(segment));
      break;
    case KxRsPolyEntity::kCurve:
      scratch = std::make_unique<KxRsPolyEntityCurve>(*static_cast<const KxRsPolyEntityCurve*>(segment));
      break;
    default:
      scratch = std::make_unique<KxRsPolyEntitySpline>(*static_cast<const KxRsPolyEntitySpline*>(segment));
      break;
  }
  scratch->setOwnerDbObject(nullptr);
  const int set = atEnd ? scratch->setPassThroughPoint3(point) : scratch->setPassThroughPoint1(point);
  if (!set) return false;
  return scratch->getFirstDeriv(point, dir) != 0;
}

// --- common tangent of two curves ---

ZcGePoint3dArray KxDbPolyline::pntOfLine(int id1, int id2) const {
  assertReadEnabled();
  const KxRsPolyEntity* s1 = byId(id1);
  const KxRsPolyEntity* s2 = byId(id2);
  if (s1 == nullptr || s2 == nullptr || s1->type() != KxRsPolyEntity::kCurve || s2->type() != KxRsPolyEntity::kCurve)
    return ZcGePoint3dArray();
  auto* k1 = static_cast<const KxRsPolyEntityCurve*>(s1);
  auto* k2 = static_cast<const KxRsPolyEntityCurve*>(s2);
  const ZcGePoint3d c1 = flat(k1->center()), c2 = flat(k2->center());
  const double r1 = k1->radius(), r2 = k2->radius();
  if (!(r1 > 0.0) || !(r2 > 0.0)) return ZcGePoint3dArray();
  const double d = planDist(c1, c2);
  if (!(d > tol())) return ZcGePoint3dArray();
  const ZcGeVector3d u = unit(c2 - c1);

  auto test = [&](const std::vector<ZcGePoint3d>& A, const std::vector<ZcGePoint3d>& B, ZcGePoint3dArray& out) {
    for (const ZcGePoint3d& a : A)
      for (const ZcGePoint3d& b : B) {
        const ZcGeVector3d v = b - a;
        ZcGeVector3d t1, t2;
        if (!KxRsPolyEntityAccess::jointDirection(k1, a, true, t1) || !KxRsPolyEntityAccess::jointDirection(k2, b, false, t2)) continue;
        if (codirectional(flat(t1), v) && codirectional(flat(t2), v)) {
          out = points({a, b});
          return true;
        }
      }
    return false;
  };

  ZcGePoint3dArray out;
  // Inner tangents: through the inner centre of similitude.
  const double k = r1 / r2;
  const ZcGePoint3d H = c1 + u * (d * k / (k + 1.0));
  const double h1 = H.distanceTo(c1), h2 = H.distanceTo(c2);
  if (h1 > r1 && h2 > r2) {
    const auto A = circleCircle(c1, r1, H, std::sqrt(h1 * h1 - r1 * r1));
    const auto B = circleCircle(c2, r2, H, std::sqrt(h2 * h2 - r2 * r2));
    if (test(A, B, out)) return out;
  }
  // Outer tangents.
  const double F = std::fabs(r2 - r1);
  if (d * d - F * F <= 0.0) return ZcGePoint3dArray();
  const double G = std::sqrt(d * d - F * F);
  std::vector<ZcGeVector3d> normals;
  if (F <= tol()) {
    // Equal radii: the outer tangents are parallel to the centre line.
    normals.push_back(perp(u));
    normals.push_back(-perp(u));
  } else if (r1 - r2 > tol()) {
    for (const ZcGePoint3d& p : circleCircle(c1, F, c2, G)) normals.push_back(unit(p - c1));
  } else {
    for (const ZcGePoint3d& p : circleCircle(c2, F, c1, G)) normals.push_back(unit(p - c2));
  }
  std::vector<ZcGePoint3d> A2, B2;
  for (const ZcGeVector3d& n : normals) {
    A2.push_back(c1 + n * r1);
    B2.push_back(c2 + n * r2);
  }
  if (test(A2, B2, out)) return out;
  return ZcGePoint3dArray();
}

// --- an arc of given radius through a point, tangent to one neighbour ---

ZcGePoint3dArray KxDbPolyline::pntOfArc(int id, const ZcGePoint3d& point, double radius, int great, int internal,
                                        int addedAtEnd) const {
  assertReadEnabled();
  const KxRsPolyEntity* nb = byId(id);
  if (nb == nullptr || nb->type() == KxRsPolyEntity::kSpline) return ZcGePoint3dArray();
  const ZcGePoint3d P = flat(point);
  const double R = radius;

  auto build = [&](const ZcGePoint3d& T, const ZcGeVector3d& t, ZcGePoint3d& M) {
    ZcDbArc arc;
    const bool ok = addedAtEnd ? tangentArc(arc, T, P, t, 1) : tangentArc(arc, P, T, -t, 0);
    if (!ok) return false;
    M = arcMidPoint(arc);
    return true;
  };
  // The new arc ends (or starts) at the given point as given, its z kept.
  auto result = [&](const ZcGePoint3d& T, const ZcGePoint3d& M) {
    return addedAtEnd ? points({T, M, point}) : points({point, M, T});
  };

  if (nb->type() == KxRsPolyEntity::kCurve) {
    auto* c = static_cast<const KxRsPolyEntityCurve*>(nb);
    const ZcGePoint3d B = flat(c->center());
    const double r = c->radius();
    std::vector<ZcGePoint3d> centres;
    if (internal) {
      centres = circleCircle(P, R, B, std::fabs(R - r));
      if (centres.empty()) return ZcGePoint3dArray();
    } else {
      if (r > planDist(P, B)) return ZcGePoint3dArray();
      centres = circleCircle(B, R + r, P, R);
    }
    for (const ZcGePoint3d& X : centres) {
      const auto touch = circleCircle(X, R, B, r);
      if (touch.size() != 1) {
        if (internal) return ZcGePoint3dArray();
        continue;
      }
      const ZcGePoint3d T = touch[0];
      ZcGeVector3d t;
      if (!KxRsPolyEntityAccess::jointDirection(c, T, addedAtEnd != 0, t)) continue;
      ZcGePoint3d M;
      if (!build(T, t, M)) continue;
      const double b = bulge3(T, M, P);
      const bool ok = internal ? greatTest(b, great) : (great ? std::fabs(b) > 1.0 : std::fabs(b) < 1.0);
      if (ok) return result(T, M);
    }
    return ZcGePoint3dArray();
  }

  // A tangent neighbour: its unbounded line.
  const ZcGePoint3d a = flat(nb->passThroughPoint1());
  const ZcGeVector3d dl = flat(nb->passThroughPoint3() - nb->passThroughPoint1());
  if (dl.length() <= 0.0) return ZcGePoint3dArray();
  const ZcGePoint3d F = foot(P, a, dl);
  const ZcGeVector3d cdir = unit(P - F);
  for (const ZcGePoint3d& X : lineCircle(a + cdir * R, dl, P, R)) {
    const auto touch = lineCircle(a, dl, X, R);
    if (touch.size() != 1) continue;
    const ZcGePoint3d T = touch[0];
    const ZcGeVector3d u = unit(dl);
    ZcGePoint3d M;
    if (!build(T, u, M)) continue;
    const double b = addedAtEnd ? bulge3(T, M, P) : bulge3(P, M, T);
    if (greatTest(b, great)) return result(T, M);
  }
  return ZcGePoint3dArray();
}

// --- an arc of given radius and length continuing a neighbour ---

ZcGePoint3dArray KxDbPolyline::pntOfArc(int id, double radius, double length, int clockwise, int addedAtEnd) const {
  assertReadEnabled();
  const KxRsPolyEntity* nb = byId(id);
  if (nb == nullptr) return ZcGePoint3dArray();
  const ZcGePoint3d o = addedAtEnd ? nb->endPoint() : nb->startPoint();
  ZcGeVector3d t;
  if (!nb->getFirstDeriv(o, t)) return ZcGePoint3dArray();
  t = flat(t);
  const ZcGeVector3d th = unit(t);
  if (th.length() <= 0.0) return ZcGePoint3dArray();
  const double R = radius;
  const ZcGeVector3d n = unit(perp(t));
  const ZcGePoint3d O1 = o + n * R, O2 = o - n * R;
  const double theta = length / R;
  const ZcGeVector3d dir = addedAtEnd ? t : -t;

  auto attempt = [&](const ZcGePoint3d& Q, ZcGePoint3dArray& out) {
    ZcDbArc arc;
    ZcGePoint3d M;
    if (tangentArc(arc, o, Q, dir, 1)) {
      M = arcMidPoint(arc);
    } else {
      // A half circle: the tangent runs parallel to the chord's bisector, so
      // the construction has no corner point; its middle lies a radius from
      // the chord's middle along the direction of departure.
      const ZcGePoint3d c((o.x + Q.x) / 2, (o.y + Q.y) / 2, 0.0);
      const ZcGeVector3d u = unit(dir);
      if (u.length() <= 0.0 || std::fabs(planDist(o, Q) - 2.0 * R) > roundingTol({o, Q})) return false;
      M = c + u * R;
    }
    const double b = addedAtEnd ? bulge3(o, M, Q) : bulge3(Q, M, o);
    const bool pass = clockwise ? b < -tol() : b > tol();
    if (!pass) return false;
    out = addedAtEnd ? points({o, M, Q}) : points({Q, M, o});
    return true;
  };

  ZcGePoint3dArray out;
  if (std::fabs(std::numbers::pi - theta) < tol()) {
    if (attempt(o + n * (2.0 * R), out)) return out;
    if (attempt(o - n * (2.0 * R), out)) return out;
    return ZcGePoint3dArray();
  }
  double h = 0.0;
  ZcGePoint3d X;
  if (theta < std::numbers::pi) {
    h = R * std::tan(theta / 2.0);
    X = addedAtEnd ? o + th * h : o - th * h;
  } else {
    h = R * std::tan(std::numbers::pi - theta / 2.0);
    X = addedAtEnd ? o - th * h : o + th * h;
  }
  for (const ZcGePoint3d& O : {O1, O2})
    for (const ZcGePoint3d& Q : circleCircle(X, h, O, R)) {
      if (Q.isEqualTo(flat(o))) continue;
      if (attempt(Q, out)) return out;
    }
  return ZcGePoint3dArray();
}

// --- an arc through a point with a given direction there, tangent to a neighbour ---

ZcGePoint3dArray KxDbPolyline::pntOfArc(int id, const ZcGePoint3d& point, const ZcGeVector3d& dir,
                                        int addedAtEnd) const {
  assertReadEnabled();
  const KxRsPolyEntity* nb = byId(id);
  if (nb == nullptr || nb->type() == KxRsPolyEntity::kSpline) return ZcGePoint3dArray();
  const ZcGePoint3d P = flat(point);
  const ZcGeVector3d D = flat(dir);
  if (D.length() <= 0.0) return ZcGePoint3dArray();

  // The arc between P and T and its direction of travel at T.
  auto arcAt = [&](const ZcGePoint3d& T, ZcGePoint3d& M, ZcGeVector3d& dT) {
    ZcDbArc arc;
    const bool ok = addedAtEnd ? tangentArc(arc, T, P, -D, 0) : tangentArc(arc, P, T, D, 1);
    if (!ok) return false;
    M = arcMidPoint(arc);
    if (arc.getFirstDeriv(T, dT) != Zcad::eOk) return false;
    ZcGePoint3d s, e;
    arc.getStartPoint(s);
    arc.getEndPoint(e);
    if (addedAtEnd ? T.isEqualTo(e) : T.isEqualTo(s)) dT = -dT;
    return true;
  };
  // The new arc ends (or starts) at the given point as given, its z kept.
  auto result = [&](const ZcGePoint3d& T, const ZcGePoint3d& M) {
    return addedAtEnd ? points({T, M, point}) : points({point, M, T});
  };

  if (nb->type() == KxRsPolyEntity::kTangent) {
    const ZcGePoint3d a = flat(nb->passThroughPoint1());
    const ZcGeVector3d dl = flat(nb->passThroughPoint3() - nb->passThroughPoint1());
    ZcGePoint3d X;
    if (!lineLine(a, dl, P, D * 50.0, X)) return ZcGePoint3dArray();
    const double E = planDist(X, P);
    const ZcGeVector3d u = unit(dl);
    for (const ZcGePoint3d& T : lineCircle(a, dl, X, E)) {
      ZcGePoint3d M;
      ZcGeVector3d dT;
      if (!arcAt(T, M, dT)) continue;
      if (codirectional(u, dT)) return result(T, M);
    }
    return ZcGePoint3dArray();
  }

  auto* c = static_cast<const KxRsPolyEntityCurve*>(nb);
  const ZcGePoint3d B = flat(c->center());
  const double r = c->radius();
  const ZcGeVector3d nrm = perp(unit(D)) * 10.0;
  for (const ZcGePoint3d& X : lineCircle(P, nrm, P, r)) {
    ZcGePoint3d O;
    const ZcGePoint3d mid((X.x + B.x) / 2, (X.y + B.y) / 2, 0.0);
    if (!lineLine(P, nrm, mid, perp(unit(B - X)) * 100.0, O)) continue;
    const auto touch = circleCircle(O, planDist(O, P), B, r);
    if (touch.size() != 1) continue;
    const ZcGePoint3d T = touch[0];
    ZcGePoint3d M;
    ZcGeVector3d dT;
    if (!arcAt(T, M, dT)) continue;
    ZcGeVector3d t;
    if (!KxRsPolyEntityAccess::jointDirection(c, T, addedAtEnd != 0, t)) continue;
    if (codirectional(dT, flat(t))) return result(T, M);
  }
  return ZcGePoint3dArray();
}

// --- a free arc of given radius between two neighbours ---

ZcGePoint3dArray KxDbPolyline::pntOfArc(int id1, int id2, int, double radius, int great, int sense) const {
  assertReadEnabled();
  const KxRsPolyEntity* n1 = byId(id1);
  const KxRsPolyEntity* n2 = byId(id2);
  if (n1 == nullptr || n2 == nullptr) return ZcGePoint3dArray();
  if (n1->type() == KxRsPolyEntity::kSpline || n2->type() == KxRsPolyEntity::kSpline) return ZcGePoint3dArray();
  const double R = radius;

  if (n1->type() == KxRsPolyEntity::kTangent && n2->type() == KxRsPolyEntity::kTangent) {
    const ZcGePoint3d a1 = flat(n1->passThroughPoint1()), a2 = flat(n2->passThroughPoint1());
    const ZcGeVector3d u1 = flat(n1->passThroughPoint3() - n1->passThroughPoint1());
    const ZcGeVector3d u2 = flat(n2->passThroughPoint3() - n2->passThroughPoint1());
    ZcGePoint3d PI;
    if (!lineLine(a1, u1, a2, u2, PI)) return ZcGePoint3dArray();
    const double alpha = angleBetween(PI - a1, PI - a2);
    for (const double half : {alpha / 2.0, (std::numbers::pi - alpha) / 2.0}) {
      const double h = R / std::tan(half);
      const auto A = lineCircle(a1, u1, PI, h);
      const auto Bs = lineCircle(a2, u2, PI, h);
      if (A.empty() || Bs.empty()) return ZcGePoint3dArray();
      for (const ZcGePoint3d& a : A)
        for (const ZcGePoint3d& c : Bs)
          for (const ZcGeVector3d& w : {u1, -u1}) {
            ZcDbArc arc;
            if (!tangentArc(arc, a, c, w, 1)) continue;
            // The radius test grows with the size of the coordinates: at survey
            // coordinates the rounding of the constructed centre exceeds the
            // bare point tolerance and every fitting arc would be refused.
            if (!(std::fabs(arc.radius() - R) < roundingTol({a, c, arc.center()}))) continue;
            const ZcGePoint3d M = arcMidPoint(arc);
            const double b = bulge3(a, M, c);
            if (!greatTest(b, great)) continue;
            ZcGeVector3d d1, d2;
            if (arc.getFirstDeriv(a, d1) != Zcad::eOk || arc.getFirstDeriv(c, d2) != Zcad::eOk)
              return ZcGePoint3dArray();
            if (b < tol()) {
              d1 = -d1;
              d2 = -d2;
            }
            // The arc's tangents, and the short runs from the tangents' points
            // to the arc's ends, turn by the rounding of the coordinates over
            // their length: for a small arc at survey coordinates more than
            // the host's vector tolerance, which would refuse every fitting
            // arc. Near the origin the slack is nil and the host's test holds.
            const ZcGePoint3d b2 = flat(n2->passThroughPoint3());
            const double slack = roundingTol({a, c, arc.center(), a1, b2}) - tol();
            const double turn = slack / R;
            const double run1 = planDist(a1, a), run2 = planDist(c, b2);
            if (codirectional(u1, d1, turn) && codirectional(u2, d2, turn) &&
                codirectional(u1, a - a1, run1 > 0.0 ? slack / run1 : 0.0) &&
                codirectional(u2, b2 - c, run2 > 0.0 ? slack / run2 : 0.0))
              return points({a, M, c});
          }
    }
    return ZcGePoint3dArray();
  }

  if (n1->type() == KxRsPolyEntity::kTangent || n2->type() == KxRsPolyEntity::kTangent) {
    const bool lineFirst = n1->type() == KxRsPolyEntity::kTangent;
    const KxRsPolyEntity* ln = lineFirst ? n1 : n2;
    auto* cv = static_cast<const KxRsPolyEntityCurve*>(lineFirst ? n2 : n1);
    const ZcGePoint3d a = flat(ln->passThroughPoint1());
    const ZcGeVector3d dl = flat(ln->passThroughPoint3() - ln->passThroughPoint1());
    const ZcGeVector3d u = unit(dl);
    if (u.length() <= 0.0) return ZcGePoint3dArray();
    const ZcGePoint3d B = flat(cv->center());
    const double r = cv->radius();
    const ZcGePoint3d F = foot(B, a, dl);
    const ZcGeVector3d v = unit(B - F);
    if (v.length() <= 0.0) return ZcGePoint3dArray();
    const ZcGePoint3d a2 = a + v * R;
    for (const double D : {r + R, std::fabs(r - R)}) {
      for (const ZcGePoint3d& X : lineCircle(a2, dl, B, D)) {
        const auto jc = circleCircle(X, R, B, r);
        const auto jl = lineCircle(a, dl, X, R);
        if (jc.size() != 1 || jl.size() != 1) return ZcGePoint3dArray();
        const ZcGePoint3d J1 = lineFirst ? jl[0] : jc[0];
        const ZcGePoint3d J2 = lineFirst ? jc[0] : jl[0];
        ZcGeVector3d tc;
        if (!KxRsPolyEntityAccess::jointDirection(cv, jc[0], !lineFirst, tc)) continue;
        const ZcGeVector3d d1 = lineFirst ? u : unit(flat(tc));
        const ZcGeVector3d d2 = lineFirst ? unit(flat(tc)) : u;
        ZcDbArc arc;
        if (!tangentArc(arc, J1, J2, d1, 1)) continue;
        const ZcGePoint3d M = arcMidPoint(arc);
        if (!greatTest(bulge3(J1, M, J2), great)) continue;
        ZcGeVector3d s1, s2;
        if (!scratchDerivs(J1, M, J2, s1, s2)) continue;
        if (codirectional(d1, s1) && codirectional(d2, s2)) return points({J1, M, J2});
      }
    }
    return ZcGePoint3dArray();
  }

  auto* k1 = static_cast<const KxRsPolyEntityCurve*>(n1);
  auto* k2 = static_cast<const KxRsPolyEntityCurve*>(n2);
  const ZcGePoint3d c1 = flat(k1->center()), c2 = flat(k2->center());
  const double r1 = k1->radius(), r2 = k2->radius();
  // The turning sense of the first neighbour. A circle's pass points 1 and 3
  // are one and the same point, whose three-point bulge reads as turning
  // counter-clockwise whatever the circle's sense: after a clockwise circle a
  // reverse curve would come out where a compound one is asked for. A circle
  // turns by its clockwise flag.
  const double bN = KxRsPolyEntityAccess::isCircleKind(k1) ? (k1->isClockWise() ? -1.0 : 1.0)
                                       : bulge3(k1->passThroughPoint1(), k1->passThroughPoint2(),
                                                k1->passThroughPoint3());
  const double pairs[4][2] = {{r1 + R, r2 + R},
                              {std::fabs(r1 - R), std::fabs(r2 - R)},
                              {std::fabs(r1 - R), r2 + R},
                              {r1 + R, std::fabs(r2 - R)}};
  for (const auto& pr : pairs) {
    for (const ZcGePoint3d& X : circleCircle(c1, pr[0], c2, pr[1])) {
      const auto t1s = circleCircle(X, R, c1, r1);
      const auto t2s = circleCircle(X, R, c2, r2);
      if (t1s.size() != 1 || t2s.size() != 1) return ZcGePoint3dArray();
      const ZcGePoint3d T1 = t1s[0], T2 = t2s[0];
      ZcGeVector3d t1, t2;
      if (!KxRsPolyEntityAccess::jointDirection(k1, T1, true, t1) || !KxRsPolyEntityAccess::jointDirection(k2, T2, false, t2)) continue;
      t1 = unit(flat(t1));
      t2 = unit(flat(t2));
      ZcDbArc arc;
      if (!tangentArc(arc, T1, T2, t1, 1)) continue;
      const ZcGePoint3d M = arcMidPoint(arc);
      const double b = bulge3(T1, M, T2);
      if (!greatTest(b, great)) continue;
      ZcGeVector3d s1, s2;
      if (!scratchDerivs(T1, M, T2, s1, s2)) continue;
      if (!codirectional(t1, s1) || !codirectional(t2, s2)) continue;
      if ((sense == 1 && b * bN > tol()) || (sense == -1 && b * bN < -tol())) return points({T1, M, T2});
    }
  }
  return ZcGePoint3dArray();
}

// --- a free arc through a point between two tangents ---

ZcGePoint3dArray KxDbPolyline::pntOfArc(int id1, int id2, const ZcGePoint3d& point) const {
  assertReadEnabled();
  const KxRsPolyEntity* n1 = byId(id1);
  const KxRsPolyEntity* n2 = byId(id2);
  if (n1 == nullptr || n2 == nullptr || n1->type() != KxRsPolyEntity::kTangent ||
      n2->type() != KxRsPolyEntity::kTangent)
    return ZcGePoint3dArray();
  const ZcGePoint3d P = flat(point);
  const ZcGePoint3d a1 = flat(n1->passThroughPoint1()), a2 = flat(n2->passThroughPoint1());
  const ZcGeVector3d u1 = flat(n1->passThroughPoint3() - n1->passThroughPoint1());
  const ZcGeVector3d u2 = flat(n2->passThroughPoint3() - n2->passThroughPoint1());
  ZcGePoint3d PI;
  if (!lineLine(a1, u1, a2, u2, PI)) return ZcGePoint3dArray();
  const ZcGePoint3d F1 = foot(P, a1, u1);
  const double e = planDist(PI, F1), f = planDist(P, F1);
  const ZcGeVector3d g1 = unit(PI - a1), g2 = unit(PI - a2);
  const double alpha = angleBetween(g1, g2);
  const ZcGeVector3d q0 = unit(g1 + g2);
  const ZcGeVector3d q1 = turnZ(q0, std::numbers::pi / 2.0);
  const double thetas[2] = {alpha, std::numbers::pi - alpha};
  const ZcGeVector3d axes[2] = {q0, q1};
  for (int i = 0; i < 2; ++i) {
    const double t = std::tan(thetas[i] / 2.0);
    if (!(std::fabs(t) > 0.0) || !std::isfinite(t) || axes[i].length() <= 0.0) continue;
    const double delta = (1.0 - 1.0 / (t * t)) * f * f + 2.0 * e * f / t;
    if (delta < 0.0) continue;
    const double rho[2] = {t * t * (std::sqrt(delta) + e / t + f), t * t * (std::sqrt(delta) + e / t - f)};
    for (const double r : rho) {
      if (!(r > 0.0)) continue;
      for (const ZcGePoint3d& X : lineCircle(PI, axes[i], P, r)) {
        const auto T1s = lineCircle(a1, u1, X, r);
        const auto T2s = lineCircle(a2, u2, X, r);
        if (T1s.size() != 1 || T2s.size() != 1) continue;
        const ZcGePoint3d T1 = T1s[0], T2 = T2s[0];
        ZcDbArc arc;
        if (!tangentArc(arc, T1, T2, u1, 1)) continue;
        const ZcGePoint3d M = arcMidPoint(arc);
        ZcGeVector3d s1, s2;
        if (!scratchDerivs(T1, M, T2, s1, s2)) continue;
        if (codirectional(u1, s1) && codirectional(u2, s2)) return points({T1, M, T2});
      }
    }
  }
  return ZcGePoint3dArray();
}
