// KxDbPolyline: re-solving after an edit. changeNeighbour re-attaches the
// neighbours of a floating or free segment; reBuildRight/LeftSegment carry a
// moved shared point into the next segment; updateTangents walks the chain
// from a changed segment, solving every floating or free segment again until
// the next fixed one. Failures are only reported (0): grip editing undoes.
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <cmath>

using namespace kxp::dpl;

namespace {

// A null segment gives false. The type test must stay ahead of the cast, because only a curve may
// be read as KxRsPolyEntityCurve.
bool kxDbPolylineResolveIsCircle(const KxRsPolyEntity* seg) {
  return seg != nullptr && seg->type() == KxRsPolyEntity::kCurve &&
         KxRsPolyEntityAccess::isCircleKind(static_cast<const KxRsPolyEntityCurve*>(seg));
}

bool isFixed(const KxRsPolyEntity* seg) { return seg->constraint() == KxRsPolyEntity::kFixed; }

// The int comes from one of two separate enums, so a caller must also know the segment's type
// before comparing it. A segment that is neither tangent nor curve gives -1.
int kxDbPolylineResolveKindOf(const KxRsPolyEntity* seg) {
  if (seg->type() == KxRsPolyEntity::kTangent) return static_cast<const KxRsPolyEntityTangent*>(seg)->lineConstraint();
  if (seg->type() == KxRsPolyEntity::kCurve) return static_cast<const KxRsPolyEntityCurve*>(seg)->curveConstraint();
  return -1;
}

// The size is the tangent of a quarter of the arc's sweep, so 1 stands for a half circle, and the
// sign tells on which side of the chord the arc lies. It reads the pass points, not the solved
// ones, so callers take it before and after an edit to compare.
double passBulge(const KxRsPolyEntity* seg) {
  return bulge3(seg->passThroughPoint1(), seg->passThroughPoint2(), seg->passThroughPoint3());
}

// Writes the three points into the pass points and, unless the curve is
// modified (its ends belong to its neighbours), into the solved points.
void setArcPoints(KxRsPolyEntityCurve* c, const ZcGePoint3dArray& pts, bool solvedAlways) {
  if (solvedAlways || !c->isModified()) {
    // The whole block is read, changed and written back, so that its other fields, such as
    // direction and arcLength, survive.
    CurveBlock cur = KxRsPolyEntityAccess::current(c);
    cur.start = pts[0];
    cur.middle = pts[1];
    cur.end = pts[2];
    KxRsPolyEntityAccess::setCurrent(c, cur);
  }
  // The pass points are written even for a modified curve, so a passBulge taken afterwards
  // describes the new arc.
  c->setPassThroughPoint1(pts[0]);
  c->setPassThroughPoint2(pts[1]);
  c->setPassThroughPoint3(pts[2]);
}

void flipOnSignChange(KxRsPolyEntityCurve* c, double b0, double b1, double threshold) {
  // The product is negative when the arc has changed sides: 0.5 and -0.4 give -0.2, which is below
  // a small negative threshold, and the flag is toggled. With such a threshold an almost straight
  // arc, whose product is near 0, keeps its direction.
  if (b1 * b0 < threshold) c->setIsClockWise(c->isClockWise() ? 0 : 1);
}

// The ends of seg lying on the grip point follow it to `moved`.
void moveEndsAt(KxRsPolyEntity* seg, const ZcGePoint3d& gripPoint, const ZcGePoint3d& moved) {
  // The match is made on the pass points, yet the solved point is moved along with it. An end that
  // does not lie on the grip point stays where it is, so a call for an unrelated point changes
  // nothing.
  if (seg->passThroughPoint1().isEqualTo(gripPoint)) {
    seg->setPassThroughPoint1(moved);
    seg->setStartPoint(moved);
  }
  if (seg->passThroughPoint3().isEqualTo(gripPoint)) {
    seg->setPassThroughPoint3(moved);
    seg->setEndPoint(moved);
  }
}

// Lays the floating tangent N, its length kept, along P's direction from P's
// end (atEnd) or back from P's start; a missing direction collapses it there.
void layFloatingTangent(const KxDbPolyline& pl, const KxRsPolyEntity* P, KxRsPolyEntity* N, bool atEnd) {
  const ZcGePoint3d E = atEnd ? P->endPoint() : P->startPoint();
  // The length is taken before any end is written, since the ends are about to change. With E at
  // (10,0), direction (1,0) and length 5, the tangent runs from (10,0) to (15,0) at P's end, or
  // from (5,0) to (10,0) at P's start.
  const double L = N->length();
  ZcGeVector3d d;
  if (!KxRsPolyEntityAccess::jointDirection(P, E, atEnd, d)) d = ZcGeVector3d(0, 0, 0);
  if (atEnd) {
    const ZcGePoint3d end = E + unit(d) * L;
    N->setStartPoint(E);
    N->setPassThroughPoint1(E);
    N->setEndPoint(end);
    N->setPassThroughPoint3(end);
  } else {
    const ZcGePoint3d start = E - unit(d) * L;
    N->setEndPoint(E);
    N->setPassThroughPoint3(E);
    N->setStartPoint(start);
    N->setPassThroughPoint1(start);
  }
}

// Joins the spline s to P's end (atEnd: s follows P) or start, its direction
// there P's own turned by the spline's locked angle; 0 without a direction.
int joinSpline(const KxRsPolyEntity* P, KxRsPolyEntitySpline* s, bool atEnd) {
  const ZcGePoint3d J = atEnd ? P->passThroughPoint3() : P->passThroughPoint1();
  if (atEnd) s->setStartPoint(J);
  else s->setEndPoint(J);
  ZcGeVector3d d;
  // By now the spline's end has already been moved to the joint, so a return of 0 leaves it moved
  // but with its old direction.
  if (!P->getFirstDeriv(J, d) || d.length() <= 0.0) return 0;
  if (atEnd) {
    if (s->isBlockedStartVecDir()) d = turnZ(d, s->angleAtStart());
    s->setVecDirAtStart(d);
  } else {
    // The sign is opposite to the start case because the locked angle turns from the earlier
    // segment to the later one. Here the spline is the earlier one, so P's direction has to be
    // turned back by it.
    if (s->isBlockedEndVecDir()) d = turnZ(d, -s->angleAtEnd());
    s->setVecDirAtEnd(d);
  }
  return 1;
}

// What re-placing a floating curve next to segment id gave.
enum class FloatingCurve { kFailed, kPlaced, kMiddleSet };

// Re-places the floating curve c next to segment id (added at the chain's end
// when atEnd): a radius-and-length curve is solved outright (kPlaced); a
// through-point curve gets its new middle point (kMiddleSet, its joined end
// is the caller's). kFailed when there is no solution or another constraint.
FloatingCurve placeFloatingCurve(KxDbPolyline& pl, int id, KxRsPolyEntityCurve* c, bool atEnd) {
  if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveRadiusLength) {
    // The solver reports failure through the number of points: anything but three means there is
    // no arc, and the curve is left untouched.
    const ZcGePoint3dArray pts = pl.pntOfArc(id, c->radius(), c->length(), c->isClockWise(), atEnd ? 1 : 0);
    if (pts.length() != 3) return FloatingCurve::kFailed;
    setArcPoints(c, pts, true);
    return FloatingCurve::kPlaced;
  }
  if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveThroughPoint) {
    // T is the end away from the joint, which stays put: the third pass point when the curve hangs
    // from the segment before it, the first when it hangs from the one after.
    const ZcGePoint3d T = atEnd ? c->passThroughPoint3() : c->passThroughPoint1();
    ZcGePoint3d M;
    if (!pl.isOkAddFloatingCurve2(id, M, T, atEnd ? 1 : 0)) return FloatingCurve::kFailed;
    c->setPassThroughPoint2(M);
    // The solved middle has to follow the pass point, otherwise the two descriptions of the arc
    // would disagree.
    CurveBlock cur = KxRsPolyEntityAccess::current(c);
    cur.middle = M;
    KxRsPolyEntityAccess::setCurrent(c, cur);
    return FloatingCurve::kMiddleSet;
  }
  return FloatingCurve::kFailed;
}

}  // namespace

// --- re-attaching neighbours ---

int KxDbPolyline::changeNeighbour(KxRsPolyEntity* segment) {
  assertWriteEnabled();
  // Null and splines count as success, as there is nothing to re-attach. A fixed segment also ends
  // with 1, at the bottom of the method.
  if (segment == nullptr || segment->type() == KxRsPolyEntity::kSpline) return 1;
  KxRsPolyEntity* S = segment;
  if (S->constraint() == KxRsPolyEntity::kFloating) {
    // R tells which side the segment hangs from: the segment before it when it was added at the
    // end, otherwise the one after it. A is that supporting segment, and its end at the joint is
    // the one to be adjusted.
    const bool R = addToEnd(S) != 0;
    KxRsPolyEntity* A = byId(R ? S->entityBefore() : S->entityAfter());
    if (A == nullptr) return 0;
    if (kxDbPolylineResolveIsCircle(A)) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(A);
      // A full circle has no natural ends, so the far one is borrowed from the neighbour beyond
      // it. Without such a neighbour it is a point on the circle: centre (0,0), direction (1,0)
      // and radius 5 give (5,0).
      const ZcGePoint3d O = c->center();
      const double r = c->radius();
      if (R) {
        const KxRsPolyEntity* before = c->entityBefore() != 0 ? byId(c->entityBefore()) : nullptr;
        c->setStartPoint(before != nullptr ? before->passThroughPoint3() : O + KxRsPolyEntityAccess::current(c).direction * r);
        c->setEndPoint(S->passThroughPoint1());
      } else {
        const KxRsPolyEntity* after = c->entityAfter() != 0 ? byId(c->entityAfter()) : nullptr;
        c->setEndPoint(after != nullptr ? after->passThroughPoint1() : O + KxRsPolyEntityAccess::definition(c).direction * r);
        c->setStartPoint(S->passThroughPoint3());
      }
      ZcGeVector3d d;
      // Both ends must be in place first, because the middle point is rebuilt from the start point
      // and the direction there.
      if (c->getFirstDeriv(c->startPoint(), d)) updateSecondPoint(c, d, true);
      return 1;
    }
    const KxRsPolyEntity* F = byId(R ? A->entityBefore() : A->entityAfter());
    ZcGePoint3d far;
    // A neighbour beyond A that is not fixed may itself have been re-solved, so its solved end is
    // taken. Next to a fixed one, or at the chain's end, A's own pass point holds.
    if (F != nullptr && !isFixed(F)) far = R ? F->endPoint() : F->startPoint();
    else far = R ? A->passThroughPoint1() : A->passThroughPoint3();
    if (R) A->setStartPoint(far);
    else A->setEndPoint(far);
    ZcGeVector3d d;
    // The direction is taken at the far end while A still has its old end at the joint. Without a
    // direction the method gives up here, with the far end already written.
    if (!KxRsPolyEntityAccess::jointDirection(A, far, !R, d) || d.length() <= 0.0) return 0;
    if (R) A->setEndPoint(S->passThroughPoint1());
    else A->setStartPoint(S->passThroughPoint3());
    // The direction has to lead into the arc from the far end. When that is A's end point, the
    // curve's own direction leads out of it, hence the minus sign.
    updateSecondPoint(A, R ? d : -d, R);
    // The type test is needed besides the kind, because a tangent's constraint could have the same
    // number as the curve's.
    if (kxDbPolylineResolveKindOf(A) == KxRsPolyEntityCurve::kCurveRadiusLength && A->type() == KxRsPolyEntity::kCurve) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(A);
      CurveBlock cur = KxRsPolyEntityAccess::current(c);
      // Trimming has changed the sweep, so the stored length is worked out again from the solved
      // points. A half circle of radius 10 has bulge 1: atan gives 0.785, times 4 is 3.14, times
      // the radius is 31.4.
      cur.arcLength = std::fabs(std::atan(bulge3(cur.start, cur.middle, cur.end))) * 4.0 * c->radius();
      KxRsPolyEntityAccess::setCurrent(c, cur);
    }
    return 1;
  }
  if (S->constraint() == KxRsPolyEntity::kFree) {
    KxRsPolyEntity* B = byId(S->entityBefore());
    KxRsPolyEntity* F = byId(S->entityAfter());
    // A free segment is held by both neighbours, so with either one absent nothing is changed.
    // Otherwise B is trimmed to the start of S and F to its end.
    if (B == nullptr || F == nullptr) return 0;
    if (kxDbPolylineResolveIsCircle(B)) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(B);
      const KxRsPolyEntity* before = c->entityBefore() != 0 ? byId(c->entityBefore()) : nullptr;
      c->setStartPoint(before != nullptr ? before->passThroughPoint3()
                                         : c->center() + KxRsPolyEntityAccess::current(c).direction * c->radius());
      c->setEndPoint(S->startPoint());
      ZcGeVector3d d;
      if (c->getFirstDeriv(c->startPoint(), d)) updateSecondPoint(c, d, true);
    } else {
      B->setEndPoint(S->startPoint());
      const KxRsPolyEntity* before = byId(B->entityBefore());
      B->setStartPoint(before != nullptr && !isFixed(before) ? before->endPoint() : B->passThroughPoint1());
      ZcGeVector3d d;
      // This comes after both ends of B are set, since the middle point depends on them.
      if (KxRsPolyEntityAccess::jointDirection(B, B->startPoint(), false, d)) updateSecondPoint(B, d, true);
    }
    if (kxDbPolylineResolveIsCircle(F)) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(F);
      c->setStartPoint(S->endPoint());
      const KxRsPolyEntity* after = c->entityAfter() != 0 ? byId(c->entityAfter()) : nullptr;
      c->setEndPoint(after != nullptr ? after->passThroughPoint1()
                                      : c->center() + KxRsPolyEntityAccess::definition(c).direction * c->radius());
      ZcGeVector3d d;
      if (c->getFirstDeriv(c->startPoint(), d)) updateSecondPoint(c, d, true);
    } else {
      F->setStartPoint(S->endPoint());
      const KxRsPolyEntity* after = byId(F->entityAfter());
      F->setEndPoint(after != nullptr && !isFixed(after) ? after->startPoint() : F->passThroughPoint3());
      ZcGeVector3d d;
      if (KxRsPolyEntityAccess::jointDirection(F, F->startPoint(), false, d)) updateSecondPoint(F, d, true);
    }
    return 1;
  }
  return 1;
}

// --- carrying a moved point into the next segment ---

int KxDbPolyline::reBuildRightSegment(int id, const ZcGePoint3d& gripPoint, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  KxRsPolyEntity* P = byId(id);
  if (P == nullptr) return 0;
  KxRsPolyEntity* N = byId(P->entityAfter());
  if (N == nullptr) return 0;
  const double t = tol();
  // The old bulge must be taken before the ends move, or the change of side could not be seen.
  const double b0 = N->type() == KxRsPolyEntity::kCurve ? passBulge(N) : 0.0;
  moveEndsAt(N, gripPoint, gripPoint + offset);
  if (N->type() == KxRsPolyEntity::kCurve && isFixed(N))
    flipOnSignChange(static_cast<KxRsPolyEntityCurve*>(N), b0, passBulge(N), -t);
  // A fixed or free neighbour is finished once its shared end has moved. Only a floating one takes
  // its shape from P and has to be solved again.
  if (N->constraint() != KxRsPolyEntity::kFloating) return 1;
  const bool R = addToEnd(N) != 0;
  if (N->type() == KxRsPolyEntity::kTangent) {
    layFloatingTangent(*this, P, N, true);
    return 1;
  }
  if (N->type() == KxRsPolyEntity::kCurve) {
    auto* c = static_cast<KxRsPolyEntityCurve*>(N);
    const FloatingCurve placed = placeFloatingCurve(*this, id, c, R);
    // A radius-and-length curve is complete at this point. Only a through-point curve goes on, as
    // its joined end and its flags are still open.
    if (placed != FloatingCurve::kMiddleSet) return placed == FloatingCurve::kPlaced ? 1 : 0;
    if (R) {
      c->setPassThroughPoint1(P->passThroughPoint3());
      c->setStartPoint(P->passThroughPoint3());
    } else {
      c->setPassThroughPoint3(P->passThroughPoint1());
      c->setEndPoint(P->passThroughPoint1());
    }
    const double b1 = passBulge(c);
    flipOnSignChange(c, b0, b1, -t);
    // A bulge above 1 means more than a half circle: 1.5 gives a sweep of about 225 degrees, so
    // the flag becomes 1. A modified curve keeps its flag.
    if (!c->isModified()) c->setIsGreatePI(std::fabs(b1) - 1.0 > t ? 1 : 0);
    return 1;
  }
  return joinSpline(P, static_cast<KxRsPolyEntitySpline*>(N), true);
}

int KxDbPolyline::reBuildLeftSegment(int id, const ZcGePoint3d& gripPoint, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  KxRsPolyEntity* P = byId(id);
  if (P == nullptr) return 0;
  KxRsPolyEntity* N = byId(P->entityBefore());
  if (N == nullptr) return 0;
  const double t = tol();
  const double b0 = N->type() == KxRsPolyEntity::kCurve ? passBulge(N) : 0.0;
  // A spline is left out here. If it is floating, joinSpline sets its end from P further down.
  if (N->type() != KxRsPolyEntity::kSpline) moveEndsAt(N, gripPoint, gripPoint + offset);
  if (N->type() == KxRsPolyEntity::kCurve && isFixed(N))
    flipOnSignChange(static_cast<KxRsPolyEntityCurve*>(N), b0, passBulge(N), -t);
  if (N->constraint() != KxRsPolyEntity::kFloating) return 1;
  const bool R = addToEnd(N) != 0;
  if (N->type() == KxRsPolyEntity::kTangent) {
    layFloatingTangent(*this, P, N, false);
    return 1;
  }
  if (N->type() == KxRsPolyEntity::kCurve) {
    // A through-point curve before the moved segment keeps its own ends.
    return placeFloatingCurve(*this, id, static_cast<KxRsPolyEntityCurve*>(N), R) != FloatingCurve::kFailed ? 1 : 0;
  }
  return joinSpline(P, static_cast<KxRsPolyEntitySpline*>(N), false);
}

// --- tangent propagation ---

int KxDbPolyline::updateTangents(int id, bool towardStart) {
  assertWriteEnabled();
  const double t = tol();
  int currentId = id;
  // The walk goes on, one segment a step, until a fixed segment or the
  // chain's end. Links that come back on themselves (two floating splines
  // naming each other, or a damaged file) have neither: the walk would never
  // end and the host would hang. More steps than there are records mean
  // such a loop, and the walk fails with 0.
  for (int guard = 0; guard <= m_segments.length(); ++guard) {
    KxRsPolyEntity* Ref = byId(currentId);
    if (Ref == nullptr) return 0;
    KxRsPolyEntity* E = byId(towardStart ? Ref->entityBefore() : Ref->entityAfter());
    // No neighbour in the walking direction gives 0, which includes a call for the chain's last
    // segment on that side.
    if (E == nullptr) return 0;
    // A fixed segment does not depend on its neighbours, so nothing beyond it can be affected and
    // the walk has succeeded.
    if (isFixed(E)) return 1;
    int result = 0;
    KxRsPolyEntity* next = E;
    const bool R = addToEnd(E) != 0;
    // The anchor is the segment E hangs from. It is not always Ref: walking toward the start, an E
    // added at the end hangs from the segment on its other side.
    KxRsPolyEntity* anchor = byId(R ? E->entityBefore() : E->entityAfter());
    // Despite the name this has nothing to do with the kFree constraint. It is true while E is
    // unmodified, when its solved ends may be written along with its pass points.
    const bool freeOnly = isModified(E) == 0;
    if (E->constraint() == KxRsPolyEntity::kFloating && E->type() != KxRsPolyEntity::kCurve) {
      if (E->type() == KxRsPolyEntity::kSpline) {
        auto* s = static_cast<KxRsPolyEntitySpline*>(E);
        ZcGeVector3d d;
        const ZcGePoint3d at = towardStart ? Ref->startPoint() : Ref->endPoint();
        if (!Ref->getFirstDeriv(at, d)) d = ZcGeVector3d(0, 0, 0);
        if (towardStart) {
          // The angle signs match those in joinSpline. Only the direction is renewed here, the
          // spline's position is not touched.
          if (s->isBlockedEndVecDir()) d = turnZ(d, -s->angleAtEnd());
          s->setVecDirAtEnd(d);
        } else {
          if (s->isBlockedStartVecDir()) d = turnZ(d, s->angleAtStart());
          s->setVecDirAtStart(d);
        }
        result = 1;
      } else if (kxDbPolylineResolveKindOf(E) == KxRsPolyEntityTangent::kLineThroughPoint) {
        if (towardStart) {
          if (R) {
            // The line hangs from the segment before it, so a change in the segment after it does
            // not move its touching point.
            result = 1;
          } else {
            ZcGePoint3d K;
            if (isOkAddFloatingLine1(Ref->id(), K, E->passThroughPoint1(), 0)) {
              if (freeOnly) E->setStartPoint(E->passThroughPoint1());
              E->setPassThroughPoint3(K);
              E->setEndPoint(K);
              // The line's new ends must be stored first, because changeNeighbour trims the
              // supporting segment to them.
              result = changeNeighbour(E);
            }
          }
        } else {
          ZcGePoint3d K;
          if (anchor == nullptr ||
              !isOkAddFloatingLine1(anchor->id(), K, R ? E->passThroughPoint3() : E->passThroughPoint1(), R ? 1 : 0))
            return 0;
          if (R) {
            E->setStartPoint(K);
            E->setPassThroughPoint1(K);
          } else {
            E->setEndPoint(K);
            E->setPassThroughPoint3(K);
          }
          result = changeNeighbour(E);
        }
      } else if (kxDbPolylineResolveKindOf(E) == KxRsPolyEntityTangent::kLineByLength) {
        const double L = E->length();
        ZcGeVector3d d;
        const ZcGePoint3d at = towardStart ? Ref->startPoint() : Ref->endPoint();
        // With Ref ending at (10,0), derivative (2,0) and L = 5, the unit vector (1,0) puts the
        // other end at (15,0). If Ref has no direction, E stays unchanged and the step's result
        // remains 0.
        if (Ref->getFirstDeriv(at, d) && d.length() > 0.0) {
          const ZcGePoint3d other = towardStart ? at - unit(d) * L : at + unit(d) * L;
          if (towardStart) {
            E->setEndPoint(at);
            if (freeOnly) E->setStartPoint(other);
            E->setPassThroughPoint3(at);
            E->setPassThroughPoint1(other);
          } else {
            E->setStartPoint(at);
            if (freeOnly) E->setEndPoint(other);
            E->setPassThroughPoint1(at);
            E->setPassThroughPoint3(other);
          }
          result = 1;
        }
      }
    } else if (E->constraint() == KxRsPolyEntity::kFloating) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(E);
      const double b0 = passBulge(c);
      // H is the point the curve must keep passing through, the end away from its anchor.
      const ZcGePoint3d H = R ? c->passThroughPoint3() : c->passThroughPoint1();
      switch (c->curveConstraint()) {
        case KxRsPolyEntityCurve::kCurvePointRadius: {
          if (anchor == nullptr) return 0;
          // For this constraint the block's arcLength is not a length but a yes/no choice, and
          // only exactly 1.0 counts as yes.
          const ZcGePoint3dArray pts = pntOfArc(anchor->id(), H, c->radius(), c->isGreatPI(),
                                                KxRsPolyEntityAccess::current(c).arcLength == 1.0 ? 1 : 0, R ? 1 : 0);
          if (pts.length() != 3) return 0;
          setArcPoints(c, pts, false);
          const double b1 = passBulge(c);
          flipOnSignChange(c, b0, b1, -t);
          if (freeOnly) c->setIsGreatePI(std::fabs(b1) - 1.0 > t ? 1 : 0);
          result = changeNeighbour(c);
          break;
        }
        case KxRsPolyEntityCurve::kCurveRadiusLength: {
          if (anchor == nullptr) return 0;
          // The turning direction is an input to this solution, so no sign check follows as in the
          // other floating cases.
          const ZcGePoint3dArray pts = pntOfArc(anchor->id(), c->radius(), c->length(), c->isClockWise(), R ? 1 : 0);
          if (pts.length() != 3) return 0;
          setArcPoints(c, pts, false);
          result = 1;
          break;
        }
        case KxRsPolyEntityCurve::kCurveThroughPoint: {
          if (towardStart && !R) {
            c->setPassThroughPoint3(Ref->passThroughPoint1());
            // Toward the end, the curve's start is taken from Ref only if Ref is defined by its
            // length, since the far end of such a segment shifts when it is solved again.
            c->setEndPoint(Ref->passThroughPoint1());
          } else if (!towardStart && ((Ref->type() == KxRsPolyEntity::kCurve &&
                                       kxDbPolylineResolveKindOf(Ref) == KxRsPolyEntityCurve::kCurveRadiusLength) ||
                                      (Ref->type() == KxRsPolyEntity::kTangent &&
                                       kxDbPolylineResolveKindOf(Ref) == KxRsPolyEntityTangent::kLineByLength))) {
            c->setPassThroughPoint1(Ref->passThroughPoint3());
            c->setStartPoint(Ref->passThroughPoint3());
          }
          // The held point is read again because, for a curve hanging from the segment after it,
          // the first pass point may just have been replaced.
          const ZcGePoint3d H2 = R ? c->passThroughPoint3() : c->passThroughPoint1();
          ZcGePoint3d K;
          if (anchor == nullptr || !isOkAddFloatingCurve2(anchor->id(), K, H2, R ? 1 : 0)) return 0;
          c->setPassThroughPoint2(K);
          CurveBlock cur = KxRsPolyEntityAccess::current(c);
          cur.middle = K;
          KxRsPolyEntityAccess::setCurrent(c, cur);
          const double b1 = passBulge(c);
          flipOnSignChange(c, b0, b1, -t);
          if (freeOnly) c->setIsGreatePI(std::fabs(b1) - 1.0 > t ? 1 : 0);
          result = 1;
          break;
        }
        case KxRsPolyEntityCurve::kCurvePointDirection: {
          if (anchor == nullptr) return 0;
          const ZcGePoint3dArray pts = pntOfArc(anchor->id(), H, KxRsPolyEntityAccess::current(c).direction, R ? 1 : 0);
          if (pts.length() != 3) return 0;
          setArcPoints(c, pts, false);
          flipOnSignChange(c, b0, passBulge(c), -t);
          result = changeNeighbour(c);
          break;
        }
        default: result = 0; break;
      }
    } else if (E->constraint() == KxRsPolyEntity::kFree) {
      KxRsPolyEntity* B = byId(E->entityBefore());
      KxRsPolyEntity* F = byId(E->entityAfter());
      if (B == nullptr || F == nullptr) return 0;
      if (E->type() == KxRsPolyEntity::kTangent) {
        // The line is solved from both neighbours at once, and two points are the sign of success.
        const ZcGePoint3dArray pts = pntOfLine(B->id(), F->id());
        if (pts.length() != 2) return 0;
        E->setStartPoint(pts[0]);
        E->setPassThroughPoint1(pts[0]);
        E->setEndPoint(pts[1]);
        E->setPassThroughPoint3(pts[1]);
        result = changeNeighbour(E);
      } else if (E->type() == KxRsPolyEntity::kCurve &&
                 (kxDbPolylineResolveKindOf(E) == KxRsPolyEntityCurve::kCurveFreeRadius ||
                  kxDbPolylineResolveKindOf(E) == KxRsPolyEntityCurve::kCurveFreeThroughPoint)) {
        auto* c = static_cast<KxRsPolyEntityCurve*>(E);
        ZcGePoint3dArray pts;
        // Here too arcLength holds a whole number that selects a solution, so it is rounded and
        // passed as an int. The through-point variant needs just the middle pass point.
        if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveFreeRadius)
          pts = pntOfArc(B->id(), F->id(), 0, c->radius(), c->isGreatPI(),
                         static_cast<int>(std::lround(KxRsPolyEntityAccess::current(c).arcLength)));
        else if (c->curveConstraint() == KxRsPolyEntityCurve::kCurveFreeThroughPoint)
          pts = pntOfArc(B->id(), F->id(), c->passThroughPoint2());
        if (pts.length() != 3) return 0;
        // The bulge must be read before setArcPoints overwrites the pass points.
        const double b0 = passBulge(c);
        setArcPoints(c, pts, true);
        flipOnSignChange(c, b0, passBulge(c), t);
        result = changeNeighbour(c);
        // changeNeighbour has already refitted the neighbour on the far side, so the walk steps
        // over it. In a chain A, E, F, G walked from A, F becomes the next reference and G the
        // next segment to be solved.
        next = towardStart ? B : F;
      }
    }
    // Continue from `next` while it has a neighbour in the walking direction.
    const int further = towardStart ? next->entityBefore() : next->entityAfter();
    // At the chain's end the answer is the result of this last step, as result starts from 0 again
    // on each pass.
    if (further == 0) return result;
    currentId = next->id();
  }
  // This is reached only when the step limit runs out: with 4 records guard goes from 0 to 4, so
  // five steps have passed without an exit.
  return 0;
}
