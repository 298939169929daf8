// KxDbPolyline: the construction operations (tangents, curves, splines), the
// joint trimming of neighbours and segment deletion. Every operation either
// appends one record and answers 1, or answers 0 with the polyline exactly as
// it was (a snapshot taken first is put back on failure).
#include <primitives/KxDbPolyline.h>
#include <primitives/KxRsPolyEntityCurve.h>
#include <primitives/KxRsPolyEntitySpline.h>
#include <primitives/KxRsPolyEntityTangent.h>

#include "KxDbPolylineGeometry.h"
#include "KxRsPolyEntityAccess.h"

#include <dbent/Arc.h>
#include <dbent/Polyline.h>
#include <ge/Point2d.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace kxp::dpl;

// Restores the polyline's records on scope exit unless committed.
class KxDbPolyline::EditGuard {
public:
  // Takes deep copies before the first change. The live records stay in the array, so pointers to
  // them remain usable while the operation edits them.
  explicit EditGuard(KxDbPolyline* pl) : m_pl(pl) { pl->saveOldPoly(m_snapshot); }
  // After a commit the copies are surplus and are deleted. Otherwise restoreSnapshot deletes the
  // live records and adopts the copies, so pointers fetched during the operation are dead once the
  // guard has ended without a commit.
  ~EditGuard() {
    if (m_committed) {
      for (int i = 0; i < m_snapshot.length(); ++i) delete m_snapshot[i];
    } else {
      m_pl->restoreSnapshot(m_snapshot);
    }
  }
  // Two guards with the same snapshot would both delete or hand back the same records, so copying
  // is ruled out.
  EditGuard(const EditGuard&) = delete;
  EditGuard& operator=(const EditGuard&) = delete;
  void commit() { m_committed = true; }

private:
  KxDbPolyline* m_pl;
  // Owned by the guard until its destructor deletes the copies or restoreSnapshot empties the
  // array.
  ZcArray<KxRsPolyEntity*> m_snapshot;
  bool m_committed = false;
};

namespace {

TangentBlock tangentBlock(const ZcGePoint3d& p1, const ZcGePoint3d& p2) {
  TangentBlock b;
  b.p1 = p1;
  b.p2 = p2;
  return b;
}

CurveBlock curveBlock(const ZcGePoint3d& s, const ZcGePoint3d& m, const ZcGePoint3d& e) {
  CurveBlock b;
  b.start = s;
  b.middle = m;
  b.end = e;
  return b;
}

// A new record starts with equal definition and current blocks. Later trimming moves the current
// shape, while reLoadData goes back to the pass-through points, so both must be filled from the
// start.
void setBoth(KxRsPolyEntityCurve* c, const CurveBlock& b) {
  KxRsPolyEntityAccess::setDefinition(c, b);
  KxRsPolyEntityAccess::setCurrent(c, b);
}

void setBoth(KxRsPolyEntityTangent* t, const TangentBlock& b) {
  KxRsPolyEntityAccess::setDefinition(t, b);
  KxRsPolyEntityAccess::setCurrent(t, b);
}

// isClockWise and isGreatPI from the bulge of the solved points.
void flagsFromBulge(KxRsPolyEntityCurve* c) {
  // Reads the solved points, so the blocks must be set before the call. A quarter arc from (1, 0)
  // counterclockwise to (0, 1) has a bulge of about 0.414, which leaves both flags at 0. Beyond a
  // half circle the size exceeds 1, and a clockwise arc is negative.
  const double b = bulge3(c->startPoint(), c->midPoint(), c->endPoint());
  c->setIsGreatePI(std::fabs(b) - 1.0 > tol() ? 1 : 0);
  c->setIsClockWise(b < -tol() ? 1 : 0);
}

// A spline passes through without effect, which lets callers mark a neighbour without asking for
// its type.
void setModified(KxRsPolyEntity* seg, int modified) {
  if (seg->type() == KxRsPolyEntity::kTangent) KxRsPolyEntityAccess::setIsModified(static_cast<KxRsPolyEntityTangent*>(seg), modified);
  else if (seg->type() == KxRsPolyEntity::kCurve) KxRsPolyEntityAccess::setIsModified(static_cast<KxRsPolyEntityCurve*>(seg), modified);
}

bool isCircle(const KxRsPolyEntity* seg) {
  return seg->type() == KxRsPolyEntity::kCurve && KxRsPolyEntityAccess::isCircleKind(static_cast<const KxRsPolyEntityCurve*>(seg));
}

// Lets trimThreePoint compare kinds without a separate type test; -1 stands for a record that is
// not a curve.
int curveKind(const KxRsPolyEntity* seg) {
  return seg->type() == KxRsPolyEntity::kCurve ? static_cast<const KxRsPolyEntityCurve*>(seg)->curveConstraint()
                                                : -1;
}


}  // namespace

// --- joint trimming ---

void KxDbPolyline::trimCircle(KxRsPolyEntityCurve* k, const ZcGePoint3d& t, int side, const ZcGeVector3d& d,
                              bool reDeriveMiddle) {
  const ZcGePoint3d O = k->center();
  const double r = k->radius();
  const int cw = k->isClockWise();
  const ZcGeVector3d u = unit(flat(t - O));
  // P0 lies opposite the joint and serves as the other end while no neighbour holds it.
  const ZcGePoint3d P0 = O - u * r;
  const double halfPi = std::numbers::pi / 2;
  // Places the middle a quarter turn from the joint, on the side the arc passes. With centre (0,
  // 0), radius 10, joint (10, 0) at the end and counterclockwise travel, P0 is (-10, 0) and M is
  // (0, -10). When the joint is the start, M is (0, 10).
  const double quarter = side == 1 ? (cw ? halfPi : -halfPi) : (cw ? -halfPi : halfPi);
  const ZcGeVector3d w = turnZ(u, quarter);
  ZcGePoint3d M = O + w * r;
  // Direction of travel at the joint in the circle's sense: a half circle
  // from the opposite point to the joint.
  ZcDbPolyline half;
  // A bulge of 1 is a counterclockwise half circle and -1 a clockwise one.
  half.addVertexAt(0, ZcGePoint2d(P0.x, P0.y), cw ? -1.0 : 1.0, -1.0, -1.0);
  half.addVertexAt(1, ZcGePoint2d(t.x, t.y), 0.0, -1.0, -1.0);
  ZcGeVector3d e;
  // If travel at the joint does not run along d, or cannot be found, the middle goes to the
  // opposite side of the circle.
  if (half.getFirstDeriv(flat(t), e) != Zcad::eOk || !codirectional(e, flat(d))) M = O - w * r;
  CurveBlock cur = KxRsPolyEntityAccess::current(k);
  cur.middle = M;
  bool farKept = false;
  if (side == 1) {
    cur.end = t;
    // A linked neighbour at the other end pins that end. Without one the end moves to P0, and the
    // circle is shown as a half circle up to the joint.
    farKept = k->entityBefore() != 0;
    if (!farKept) cur.start = P0;
    // Must follow the choice of the start point, since the direction runs from the centre to
    // wherever the start now is.
    cur.direction = unit(cur.start - O);
    KxRsPolyEntityAccess::setCurrent(k, cur);
  } else {
    cur.start = t;
    farKept = k->entityAfter() != 0;
    if (!farKept) cur.end = P0;
    KxRsPolyEntityAccess::setCurrent(k, cur);
    CurveBlock def = KxRsPolyEntityAccess::definition(k);
    // When the joint is at the start, the direction from the centre to the other end goes into the
    // definition block, not into the current one as in the branch above.
    def.direction = unit(cur.end - O);
    KxRsPolyEntityAccess::setDefinition(k, def);
  }
  // With the far end pinned, the arc is generally not a half circle and the quarter-turn middle no
  // longer halves it. The middle is then found again from the direction at the start, if there is
  // one.
  if (reDeriveMiddle && farKept) {
    ZcGeVector3d ds;
    if (k->getFirstDeriv(k->startPoint(), ds)) updateSecondPoint(k, ds, true);
  }
}

bool KxDbPolyline::trimThreePoint(KxRsPolyEntity* k, const ZcGePoint3d& t, int side, TrimVariant variant,
                                  bool failOnBadDeriv) {
  // Keeps the far end and its tangent and lets the arc between change. The derivative there must
  // be read before the joint is moved, because the move changes the shape it is taken from.
  if (variant == TrimVariant::kKeepFarEnd) {
    ZcGeVector3d t0;
    // Without a derivative the segment is left untouched. The strict caller gets false and rolls
    // back; a lenient one gets true and goes on.
    if (!k->getFirstDeriv(side == 1 ? k->startPoint() : k->endPoint(), t0)) return !failOnBadDeriv;
    if (!failOnBadDeriv && t0.length() <= 0.0) return true;
    if (side == 1) {
      k->setEndPoint(t);
      updateSecondPoint(k, t0, true);
    } else {
      k->setStartPoint(t);
      // At the far end the travel direction points out of the segment, so it is reversed to run
      // back into it.
      updateSecondPoint(k, -t0, false);
    }
    if (curveKind(k) == KxRsPolyEntityCurve::kCurveRadiusLength) {
      auto* c = static_cast<KxRsPolyEntityCurve*>(k);
      CurveBlock cur = KxRsPolyEntityAccess::current(c);
      // The stored length has to follow the trimmed shape. The arc angle is four times the
      // arctangent of the bulge: radius 10 and a quarter circle, bulge 0.414, give 10 * 4 * 0.3927
      // = 15.71.
      cur.arcLength = c->radius() * 4.0 * std::fabs(std::atan(bulge3(cur.start, cur.middle, cur.end)));
      KxRsPolyEntityAccess::setCurrent(c, cur);
    }
    return true;
  }
  // The other variant puts the far end back too: on the joint with its neighbour if that one
  // exists and is not fixed, otherwise on the segment's own pass-through point. This needs the
  // links to be up to date.
  if (side == 1) {
    k->setEndPoint(t);
    const KxRsPolyEntity* before = byId(k->entityBefore());
    k->setStartPoint(before != nullptr && before->constraint() != KxRsPolyEntity::kFixed ? before->endPoint()
                                                                                        : k->passThroughPoint1());
  } else {
    k->setStartPoint(t);
    const KxRsPolyEntity* after = byId(k->entityAfter());
    k->setEndPoint(after != nullptr && after->constraint() != KxRsPolyEntity::kFixed ? after->startPoint()
                                                                                    : k->passThroughPoint3());
  }
  ZcGeVector3d dir;
  // The middle point is derived from the direction at the start, after both ends are in place. If
  // no direction is found, the old middle stays.
  if (KxRsPolyEntityAccess::jointDirection(k, k->startPoint(), false, dir)) updateSecondPoint(k, dir, true);
  return true;
}

// --- tangents ---

int KxDbPolyline::addFixedLine1(const ZcGePoint3d& start, const ZcGePoint3d& end) {
  assertWriteEnabled();
  auto* t = new KxRsPolyEntityTangent(this);
  t->setConstraint(KxRsPolyEntity::kFixed);
  KxRsPolyEntityAccess::setLineConstraint(t, KxRsPolyEntityTangent::kLineByTwoPoints);
  setBoth(t, tangentBlock(start, end));
  // The id must be taken before append, since newId looks at the last record, and before the two
  // link searches, which write this id into the neighbours they find by position.
  setLinks(t, newId(), 0, 0);
  linkPredecessor(t, start);
  linkSuccessor(t, end);
  append(t);
  return 1;
}

// Continues the end of a curve or spline along its tangent. A line as predecessor is refused, as
// is one without a derivative. From (0, 0) with derivative (6, 8) and length 5, the line ends at
// (3, 4).
int KxDbPolyline::addFixedLine2(int id, double length) {
  assertWriteEnabled();
  KxRsPolyEntity* prev = byId(id);
  if (prev == nullptr || prev->type() == KxRsPolyEntity::kTangent) return 0;
  const ZcGePoint3d S = prev->endPoint();
  ZcGeVector3d t;
  if (!prev->getFirstDeriv(S, t)) return 0;
  auto* seg = new KxRsPolyEntityTangent(this);
  seg->setConstraint(KxRsPolyEntity::kFixed);
  KxRsPolyEntityAccess::setLineConstraint(seg, KxRsPolyEntityTangent::kLineByTwoPoints);
  const ZcGePoint3d E = S + unit(t) * length;
  setBoth(seg, tangentBlock(S, E));
  setLinks(seg, newId(), id, 0);
  setAfter(prev, seg->id());
  linkSuccessor(seg, E);
  append(seg);
  return 1;
}

// Finds where a line through the point touches the anchor's circle. Nothing is changed, so it can
// serve as a test before addFloatingLine1, which calls it for the joint.
int KxDbPolyline::isOkAddFloatingLine1(int id, ZcGePoint3d& joint, const ZcGePoint3d& point, int addedAtEnd) const {
  assertReadEnabled();
  const KxRsPolyEntity* anchor = byId(id);
  if (anchor == nullptr || anchor->type() != KxRsPolyEntity::kCurve) return 0;
  auto* c = static_cast<const KxRsPolyEntityCurve*>(anchor);
  const ZcGePoint3d O = flat(c->center()), Q = flat(point);
  const double r = c->radius();
  // The squared length of the tangent from Q to the circle. A negative value beyond the tolerance
  // means Q lies inside, where no tangent exists. With radius 3 and Q 5 away from the centre it is
  // 25 - 9 = 16, so the tangent is 4 long.
  const double q2 = (Q - O).dotProduct(Q - O) - r * r;
  if (q2 < -tol()) return 0;
  // Q on the circle can give a tiny negative number by rounding; the lower bound of 0 keeps the
  // root defined.
  const double s = std::sqrt(std::max(q2, 0.0));
  int found = 0;
  // The touch points lie at distance s from Q and r from O. For O (0, 0), r = 3 and Q (5, 0) they
  // are (1.8, 2.4) and (1.8, -2.4). Of these, the one where the anchor's travel continues into the
  // line is taken: (1.8, -2.4) for a counterclockwise anchor and a line at its end.
  for (const ZcGePoint3d& T : circleCircle(Q, s, O, r)) {
    ZcGeVector3d t;
    if (!KxRsPolyEntityAccess::jointDirection(c, T, addedAtEnd == 1, t)) continue;
    const ZcGeVector3d want = addedAtEnd == 1 ? Q - T : T - Q;
    if (codirectional(flat(t), want)) {
      joint = T;
      found = 1;
    }
  }
  return found;
}

int KxDbPolyline::addFloatingLine1(int id, const ZcGePoint3d& point, int addedAtEnd) {
  assertWriteEnabled();
  ZcGePoint3d T;
  if (!isOkAddFloatingLine1(id, T, point, addedAtEnd)) return 0;
  auto* anchor = static_cast<KxRsPolyEntityCurve*>(byId(id));
  EditGuard guard(this);
  anchor = static_cast<KxRsPolyEntityCurve*>(byId(id));
  auto* seg = new KxRsPolyEntityTangent(this);
  // Holds the new record until append takes it over. Declared after the guard, it is destroyed
  // first, so an early exit frees the record and then restores the polyline.
  std::unique_ptr<KxRsPolyEntityTangent> owned(seg);
  seg->setConstraint(KxRsPolyEntity::kFloating);
  KxRsPolyEntityAccess::setLineConstraint(seg, KxRsPolyEntityTangent::kLineThroughPoint);
  KxRsPolyEntityAccess::setAddToEnd(seg, addedAtEnd);
  TangentBlock b;
  // The definition keeps the given point in p3 and the joint in p4, not the two end points in p1
  // and p2 that tangentBlock fills for a fixed line.
  b.p3 = point;
  b.p4 = T;
  setBoth(seg, b);
  const int nid = newId();
  const bool onPresent = onArc(anchor->startPoint(), anchor->midPoint(), anchor->endPoint(), T);
  if (addedAtEnd == 1) {
    setLinks(seg, nid, id, 0);
    setAfter(anchor, nid);
    if (!onPresent) anchor->setEndPoint(T);
  } else {
    setLinks(seg, nid, 0, id);
    setBefore(anchor, nid);
    if (!onPresent) anchor->setStartPoint(T);
  }
  KxRsPolyEntityAccess::setIsModified(anchor, 1);
  if (addedAtEnd == 1) linkSuccessor(seg, point);
  else linkPredecessor(seg, point);
  const ZcGeVector3d d = addedAtEnd == 1 ? point - T : T - point;
  // The links are already set here, so the trim can see whether the anchor's other end is held by
  // a neighbour. The lenient form of trimThreePoint cannot answer false, so its result is not
  // tested.
  if (KxRsPolyEntityAccess::isCircleKind(anchor)) trimCircle(anchor, T, addedAtEnd == 1 ? 1 : 0, d, true);
  else trimThreePoint(anchor, T, addedAtEnd == 1 ? 1 : 0, TrimVariant::kKeepFarEnd, false);
  append(owned.release());
  guard.commit();
  return 1;
}

// Gives the joint and the direction leading away from the anchor, which is against the travel when
// the line is added at the start. Without a direction it still answers 1 with a zero vector; it
// refuses only an unknown id.
int KxDbPolyline::isOkAddFloatingLine2(int id, double, ZcGePoint3d& joint, ZcGeVector3d& dir, int addedAtEnd) const {
  assertReadEnabled();
  const KxRsPolyEntity* anchor = byId(id);
  if (anchor == nullptr) return 0;
  joint = addedAtEnd == 1 ? anchor->endPoint() : anchor->startPoint();
  ZcGeVector3d d;
  if (!KxRsPolyEntityAccess::jointDirection(anchor, joint, addedAtEnd == 1, d)) d = ZcGeVector3d(0, 0, 0);
  dir = addedAtEnd == 1 ? d : -d;
  return 1;
}

int KxDbPolyline::addFloatingLine2(int id, double length, int addedAtEnd) {
  assertWriteEnabled();
  KxRsPolyEntity* anchor = byId(id);
  if (anchor == nullptr || anchor->type() == KxRsPolyEntity::kTangent) return 0;
  ZcGePoint3d J;
  ZcGeVector3d dir;
  // The answer needs no test, as the one refusal of this call, a missing anchor, has been dealt
  // with above.
  isOkAddFloatingLine2(id, length, J, dir, addedAtEnd);
  auto* seg = new KxRsPolyEntityTangent(this);
  seg->setConstraint(KxRsPolyEntity::kFloating);
  KxRsPolyEntityAccess::setLineConstraint(seg, KxRsPolyEntityTangent::kLineByLength);
  KxRsPolyEntityAccess::setAddToEnd(seg, addedAtEnd);
  TangentBlock b;
  b.p4 = J;
  // The line is defined by its joint and a vector whose length is the requested length. The anchor
  // already ends at the joint, so nothing is trimmed and no EditGuard is used.
  b.v = unit(dir) * length;
  setBoth(seg, b);
  const int nid = newId();
  if (addedAtEnd == 1) {
    setLinks(seg, nid, id, 0);
    setAfter(anchor, nid);
  } else {
    setLinks(seg, nid, 0, id);
    setBefore(anchor, nid);
  }
  append(seg);
  return 1;
}

// Puts a line between two curves, touching both. The touch points come from pntOfLine, and any
// count other than two is a refusal made before the first change.
int KxDbPolyline::addFreeLine(int idBefore, int idAfter) {
  assertWriteEnabled();
  KxRsPolyEntity* n1 = byId(idBefore);
  KxRsPolyEntity* n2 = byId(idAfter);
  if (n1 == nullptr || n2 == nullptr || n1->type() != KxRsPolyEntity::kCurve || n2->type() != KxRsPolyEntity::kCurve)
    return 0;
  const ZcGePoint3dArray pts = pntOfLine(idBefore, idAfter);
  if (pts.length() != 2) return 0;
  EditGuard guard(this);
  auto* k1 = static_cast<KxRsPolyEntityCurve*>(byId(idBefore));
  auto* k2 = static_cast<KxRsPolyEntityCurve*>(byId(idAfter));
  auto* seg = new KxRsPolyEntityTangent(this);
  std::unique_ptr<KxRsPolyEntityTangent> owned(seg);
  seg->setConstraint(KxRsPolyEntity::kFree);
  KxRsPolyEntityAccess::setLineConstraint(seg, KxRsPolyEntityTangent::kLineBetweenNeighbours);
  setBoth(seg, tangentBlock(pts[0], pts[1]));
  const int nid = newId();
  setLinks(seg, nid, idBefore, idAfter);
  setAfter(k1, nid);
  setBefore(k2, nid);
  KxRsPolyEntityAccess::setIsModified(k1, 1);
  KxRsPolyEntityAccess::setIsModified(k2, 1);
  // One direction serves both joints, since the line leaves the first curve and enters the second
  // without turning.
  const ZcGeVector3d d = pts[1] - pts[0];
  if (KxRsPolyEntityAccess::isCircleKind(k1)) trimCircle(k1, pts[0], 1, d, false);
  else trimThreePoint(k1, pts[0], 1, TrimVariant::kReDeriveFarEnd, false);
  if (KxRsPolyEntityAccess::isCircleKind(k2)) trimCircle(k2, pts[1], 0, d, false);
  else trimThreePoint(k2, pts[1], 0, TrimVariant::kReDeriveFarEnd, false);
  append(owned.release());
  guard.commit();
  return 1;
}

// --- fixed curves ---

namespace {
// The caller holds the new curve and has to append it or delete it; naming the owner does not
// place it in the owner's array.
KxRsPolyEntityCurve* newCurve(KxDbPolyline* owner, KxRsPolyEntity::Constraint constraint,
                              KxRsPolyEntityCurve::CurveConstraitType kind) {
  auto* c = new KxRsPolyEntityCurve(owner);
  c->setConstraint(constraint);
  KxRsPolyEntityAccess::setCurveConstraint(c, kind);
  return c;
}
}  // namespace

// The predecessor is named by id, while the successor is searched by position at the end point.
int KxDbPolyline::addFixedCurve1(int idBefore, const ZcGePoint3d& start, const ZcGePoint3d& middle,
                                 const ZcGePoint3d& end) {
  assertWriteEnabled();
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveThreePoints);
  setBoth(c, curveBlock(start, middle, end));
  const int nid = newId();
  setLinks(c, nid, idBefore, 0);
  if (KxRsPolyEntity* prev = byId(idBefore); prev != nullptr && idBefore != 0) setAfter(prev, nid);
  linkSuccessor(c, end);
  flagsFromBulge(c);
  append(c);
  return 1;
}

int KxDbPolyline::addFixedCurve2(const ZcGePoint3d& center, double radius, int clockwise) {
  assertWriteEnabled();
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveCentreRadius);
  CurveBlock b;
  b.center = center;
  b.radius = radius;
  setBoth(c, b);
  c->setIsClockWise(clockwise);
  // An untrimmed circle covers more than a half circle, hence the flag. It has no ends to compare
  // with other records, so no neighbours are searched and both links stay 0.
  c->setIsGreatePI(1);
  setLinks(c, newId(), 0, 0);
  append(c);
  return 1;
}

int KxDbPolyline::addFixedCurve3(const ZcGePoint3d& center, const ZcGePoint3d& circlePoint, int clockwise) {
  assertWriteEnabled();
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveCentrePoint);
  CurveBlock b;
  b.center = center;
  // The radius is not stored as a number for this kind; the centre and a point on the circle
  // define it.
  b.radiusPoint = circlePoint;
  setBoth(c, b);
  c->setIsClockWise(clockwise);
  c->setIsGreatePI(1);
  setLinks(c, newId(), 0, 0);
  append(c);
  return 1;
}

namespace {
// The middle of the tangent arc. Where the direction runs along the chord the
// construction has no arc; the untouched host arc would put the middle at the
// drawing origin, a point the curve never passes, so the chord's middle is
// taken (the segment becomes the straight chord).
ZcGePoint3d tangentArcMiddle(const ZcGePoint3d& s, const ZcGePoint3d& e, const ZcGeVector3d& d, bool atStart) {
  ZcDbArc arc;
  if (tangentArc(arc, s, e, d, atStart ? 1 : 0)) return arcMidPoint(arc);
  return ZcGePoint3d((s.x + e.x) / 2, (s.y + e.y) / 2, (s.z + e.z) / 2);
}
}  // namespace

int KxDbPolyline::addFixedCurve4(const ZcGePoint3d& start, const ZcGeVector3d& dirStart, const ZcGePoint3d& end) {
  assertWriteEnabled();
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveThreePoints);
  // The direction at the start fixes the arc; only its middle has to be found before the curve can
  // be kept as three points like any other of that kind.
  setBoth(c, curveBlock(start, tangentArcMiddle(start, end, dirStart, true), end));
  setLinks(c, newId(), 0, 0);
  linkPredecessor(c, start);
  linkSuccessor(c, end);
  flagsFromBulge(c);
  append(c);
  return 1;
}

int KxDbPolyline::addFixedCurve5(const ZcGePoint3d& start, const ZcGePoint3d& end, const ZcGeVector3d& dirEnd) {
  assertWriteEnabled();
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveThreePoints);
  // As in addFixedCurve4, but the given direction belongs to the end point, hence the false
  // argument.
  setBoth(c, curveBlock(start, tangentArcMiddle(start, end, dirEnd, false), end));
  setLinks(c, newId(), 0, 0);
  linkPredecessor(c, start);
  linkSuccessor(c, end);
  flagsFromBulge(c);
  append(c);
  return 1;
}

int KxDbPolyline::addFixedCurve6(const ZcGePoint3d& start, const ZcGePoint3d& end, double radius, int side) {
  assertWriteEnabled();
  const ZcGeVector3d v = flat(end - start);
  const double f = v.length() / 2.0;
  // Refused (0, nothing added) where no arc of that radius joins the points:
  // a zero radius, equal points or a chord longer than the diameter would
  // give a middle point that is not a number, stored and filed with the
  // polyline.
  if (!(std::fabs(radius) > 0.0) || !(f > 0.0) || f > std::fabs(radius)) return 0;
  // Height of the arc above its chord, with f as half the chord. For a chord of 6 and radius 5, f
  // / tan(asin(0.6)) = 3 / 0.75 = 4 and h = 1. At f = radius the height becomes the radius, a half
  // circle.
  const double h = radius - f / std::tan(std::asin(f / radius));
  const ZcGeVector3d n = unit(perp(v));
  const ZcGePoint3d mc((start.x + end.x) / 2, (start.y + end.y) / 2, (start.z + end.z) / 2);
  const ZcGePoint3d middle = side != 0 ? mc + n * h : mc - n * h;
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveThreePoints);
  CurveBlock b = curveBlock(start, middle, end);
  b.radius = radius;
  setBoth(c, b);
  c->setIsClockWise(side);
  // The height does not exceed the radius, so the shorter of the two possible arcs is stored and
  // the flag is 0.
  c->setIsGreatePI(0);
  setLinks(c, newId(), 0, 0);
  linkPredecessor(c, start);
  linkSuccessor(c, end);
  append(c);
  return 1;
}

// Builds a circle through the point that runs in the given direction there. The centre lies at the
// radius on either side, across the direction, and the requested sense picks one of the two.
int KxDbPolyline::addFixedCurve7(const ZcGePoint3d& point, const ZcGeVector3d& dir, double radius, int clockwise) {
  assertWriteEnabled();
  // A zero direction gives no line of candidate centres: no candidate, so 0.
  if (flat(dir).length() <= 0.0) return 0;
  const ZcGePoint3d P = flat(point);
  const ZcGeVector3d D = unit(flat(dir));
  for (const ZcGePoint3d& X : lineCircle(P, perp(D) * 20.0, P, radius)) {
    const ZcGeVector3d u = unit(X - P);
    const ZcGePoint3d far = P + u * (2.0 * radius);
    const ZcGePoint3d near = X + D * radius;
    // Tests the half circle from P over near to far. With P (0, 0), direction (1, 0) and radius 5,
    // the centre (0, 5) gives P, (5, 5), (0, 10), which is counterclockwise; the centre (0, -5)
    // gives the clockwise one.
    const double b = bulge3(P, near, far);
    if ((b < tol() && clockwise != 0) || (b >= tol() && clockwise == 0)) {
      auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveCentreRadius);
      CurveBlock blk;
      // The search runs in plan, so the height of the given point is put back into the centre.
      blk.center = ZcGePoint3d(X.x, X.y, point.z);
      blk.radius = radius;
      setBoth(c, blk);
      c->setIsClockWise(clockwise);
      c->setIsGreatePI(1);
      setLinks(c, newId(), 0, 0);
      append(c);
      return 1;
    }
  }
  return 0;
}

int KxDbPolyline::addFixedCurve8(int id, const ZcGePoint3d& end) {
  assertWriteEnabled();
  KxRsPolyEntity* prev = byId(id);
  if (prev == nullptr) return 0;
  const ZcGePoint3d S = prev->endPoint();
  ZcGeVector3d T;
  if (!prev->getFirstDeriv(S, T)) return 0;
  const ZcGeVector3d chord = flat(end - S);
  // The angle from the chord to the direction of travel at S, brought into the positive range.
  double a = std::atan2(T.y, T.x) - std::atan2(chord.y, chord.x);
  if (a < -tol()) a += 2.0 * std::numbers::pi;
  // A direction along the chord gives no finite arc.
  if (std::fabs(std::sin(a)) <= 1e-12) return 0;
  // Height of the arc over the chord, equal to half the chord times tan(a / 2). For a chord of 10
  // and a right angle this is 5 * 1 / 1 = 5, a half circle. Beyond 180 degrees the sine is
  // negative and the middle falls on the other side.
  const double h = (chord.length() / 2.0) * (1.0 - std::cos(a)) / std::sin(a);
  const ZcGeVector3d n = unit(perp(chord));
  const ZcGePoint3d middle = ZcGePoint3d((S.x + end.x) / 2, (S.y + end.y) / 2, (S.z + end.z) / 2) + n * h;
  auto* c = newCurve(this, KxRsPolyEntity::kFixed, KxRsPolyEntityCurve::kCurveThreePoints);
  setBoth(c, curveBlock(S, middle, end));
  const int nid = newId();
  setLinks(c, nid, id, 0);
  setAfter(prev, nid);
  linkSuccessor(c, end);
  flagsFromBulge(c);
  append(c);
  return 1;
}

// --- floating curves ---

namespace {
// The anchor of a floating segment, with its link on the new segment's side free.
bool freeAnchorSide(const KxRsPolyEntity* anchor, int addedAtEnd) {
  return anchor != nullptr && (addedAtEnd == 1 ? anchor->entityAfter() == 0 : anchor->entityBefore() == 0);
}
}  // namespace

// The arc is solved first by pntOfArc, and any result but three points is refused. After that the
// links and the anchor change, so the guard covers the rest, including the two late refusals.
int KxDbPolyline::AddFloatingCurve1(int id, const ZcGePoint3d& point, double radius, int great, int internal,
                                    int addedAtEnd) {
  assertWriteEnabled();
  if (!freeAnchorSide(byId(id), addedAtEnd)) return 0;
  const ZcGePoint3dArray pts = pntOfArc(id, point, radius, great, internal, addedAtEnd);
  if (pts.length() != 3) return 0;
  EditGuard guard(this);
  KxRsPolyEntity* anchor = byId(id);
  auto* c = newCurve(this, KxRsPolyEntity::kFloating, KxRsPolyEntityCurve::kCurvePointRadius);
  std::unique_ptr<KxRsPolyEntityCurve> owned(c);
  KxRsPolyEntityAccess::setAddToEnd(c, addedAtEnd);
  const double b = bulge3(pts[0], pts[1], pts[2]);
  CurveBlock blk = curveBlock(pts[0], pts[1], pts[2]);
  blk.bulge = b;
  blk.radius = radius;
  // For this kind the arc length field holds the choice between internal and external contact as 1
  // or -1, and not a length. Code that reads arcLength must check the kind first.
  blk.arcLength = internal != 0 ? 1.0 : -1.0;
  setBoth(c, blk);
  c->setIsGreatePI(std::fabs(b) - 1.0 > tol() ? 1 : 0);
  const int nid = newId();
  if (addedAtEnd == 1) {
    setLinks(c, nid, id, 0);
    setAfter(anchor, nid);
    linkSuccessor(c, point);
  } else {
    setLinks(c, nid, 0, id);
    setBefore(anchor, nid);
    linkPredecessor(c, point);
  }
  if (anchor->type() == KxRsPolyEntity::kTangent) {
    c->setIsClockWise(b < -tol() ? 1 : 0);
    // A straight anchor is simply lengthened or shortened to the joint. pts is in order of travel,
    // so the joint is pts[0] after the anchor and pts[2] before it.
    if (addedAtEnd == 1) anchor->setEndPoint(pts[0]);
    else anchor->setStartPoint(pts[2]);
    setModified(anchor, 1);
  } else if (anchor->type() == KxRsPolyEntity::kCurve) {
    auto* k = static_cast<KxRsPolyEntityCurve*>(anchor);
    // Arcs touching internally turn the same way; arcs touching externally turn opposite ways.
    c->setIsClockWise(internal != 0 ? k->isClockWise() : (k->isClockWise() ? 0 : 1));
    KxRsPolyEntityAccess::setIsModified(k, 1);
    const ZcGePoint3d T = addedAtEnd == 1 ? pts[0] : pts[2];
    ZcGeVector3d d;
    // The links have already been changed at this point. Returning here frees the new curve, and
    // the guard then puts the old records back.
    if (!c->getFirstDeriv(T, d)) return 0;
    if (KxRsPolyEntityAccess::isCircleKind(k)) trimCircle(k, T, addedAtEnd == 1 ? 1 : 0, d, true);
    else if (!trimThreePoint(k, T, addedAtEnd == 1 ? 1 : 0, TrimVariant::kKeepFarEnd, true)) return 0;
  }
  append(owned.release());
  guard.commit();
  return 1;
}

int KxDbPolyline::isOkAddFloatingCurve2(int id, ZcGePoint3d& middle, const ZcGePoint3d& end, int addedAtEnd) {
  assertReadEnabled();
  const KxRsPolyEntity* anchor = byId(id);
  if (anchor == nullptr) return 0;
  const ZcGePoint3d Q = addedAtEnd == 1 ? anchor->passThroughPoint3() : anchor->passThroughPoint1();
  ZcGeVector3d t;
  if (!anchor->getFirstDeriv(Q, t)) return 0;
  ZcDbArc arc;
  // For an arc placed before the anchor, the joint is its end and the anchor's direction is
  // reversed, matching the form that tangentArc is given for a direction at the end.
  const bool ok = addedAtEnd == 1 ? tangentArc(arc, Q, end, t, 1)
                                   : tangentArc(arc, end, Q, -t, 0);
  // No tangent arc (the end lies on the anchor's line of travel): the
  // untouched host arc would give the drawing origin as the middle point, a
  // curve the anchor's direction does not continue.
  if (!ok) return 0;
  middle = arcMidPoint(arc);
  return 1;
}

// The refusals all come before the first change, and the anchor keeps its shape, so no EditGuard
// is needed.
int KxDbPolyline::AddFloatingCurve2(int id, const ZcGePoint3d& end, int addedAtEnd) {
  assertWriteEnabled();
  KxRsPolyEntity* anchor = byId(id);
  if (!freeAnchorSide(anchor, addedAtEnd)) return 0;
  const ZcGePoint3d S = addedAtEnd == 1 ? anchor->endPoint() : anchor->startPoint();
  ZcGePoint3d M;
  if (!isOkAddFloatingCurve2(id, M, end, addedAtEnd)) return 0;
  auto* c = newCurve(this, KxRsPolyEntity::kFloating, KxRsPolyEntityCurve::kCurveThroughPoint);
  KxRsPolyEntityAccess::setAddToEnd(c, addedAtEnd);
  // The points are stored in order of travel: before the anchor, the curve starts at the given
  // point and ends at the joint.
  setBoth(c, addedAtEnd == 1 ? curveBlock(S, M, end) : curveBlock(end, M, S));
  flagsFromBulge(c);
  const int nid = newId();
  if (addedAtEnd == 1) {
    setLinks(c, nid, id, 0);
    setAfter(anchor, nid);
    linkSuccessor(c, end);
  } else {
    setLinks(c, nid, 0, id);
    setBefore(anchor, nid);
    linkPredecessor(c, end);
  }
  append(c);
  return 1;
}

int KxDbPolyline::AddFloatingCurve3(int id, double radius, double length, int clockwise, int addedAtEnd) {
  assertWriteEnabled();
  // Written as negated comparisons so that a value that is not a number is refused along with zero
  // and negative ones.
  if (!(radius > 0.0) || !(length > 0.0)) return 0;
  KxRsPolyEntity* anchor = byId(id);
  if (!freeAnchorSide(anchor, addedAtEnd)) return 0;
  const ZcGePoint3dArray pts = pntOfArc(id, radius, length, clockwise, addedAtEnd);
  if (pts.length() != 3) return 0;
  auto* c = newCurve(this, KxRsPolyEntity::kFloating, KxRsPolyEntityCurve::kCurveRadiusLength);
  KxRsPolyEntityAccess::setAddToEnd(c, addedAtEnd);
  CurveBlock blk = curveBlock(pts[0], pts[1], pts[2]);
  blk.radius = radius;
  blk.arcLength = length;
  setBoth(c, blk);
  c->setIsClockWise(clockwise);
  // Follows from length and radius through the solved points: radius 10 and length 40 give an
  // angle of 4 radians and a bulge of tan(1) = 1.56, so more than a half circle.
  c->setIsGreatePI(std::fabs(bulge3(pts[0], pts[1], pts[2])) - 1.0 > tol() ? 1 : 0);
  const int nid = newId();
  if (addedAtEnd == 1) {
    setLinks(c, nid, id, 0);
    setAfter(anchor, nid);
  } else {
    setLinks(c, nid, 0, id);
    setBefore(anchor, nid);
  }
  append(c);
  return 1;
}

int KxDbPolyline::AddFloatingCurve4(int id, const ZcGePoint3d& point, const ZcGeVector3d& dir, int addedAtEnd) {
  assertWriteEnabled();
  if (!freeAnchorSide(byId(id), addedAtEnd)) return 0;
  const ZcGePoint3dArray pts = pntOfArc(id, point, dir, addedAtEnd);
  if (pts.length() != 3) return 0;
  EditGuard guard(this);
  KxRsPolyEntity* anchor = byId(id);
  auto* c = newCurve(this, KxRsPolyEntity::kFloating, KxRsPolyEntityCurve::kCurvePointDirection);
  std::unique_ptr<KxRsPolyEntityCurve> owned(c);
  KxRsPolyEntityAccess::setAddToEnd(c, addedAtEnd);
  CurveBlock blk = curveBlock(pts[0], pts[1], pts[2]);
  // The direction is kept beside the solved points because it is part of what defines this kind of
  // curve.
  blk.direction = dir;
  setBoth(c, blk);
  flagsFromBulge(c);
  const int nid = newId();
  if (addedAtEnd == 1) {
    setLinks(c, nid, id, 0);
    setAfter(anchor, nid);
    linkSuccessor(c, pts[2]);
  } else {
    setLinks(c, nid, 0, id);
    setBefore(anchor, nid);
    linkPredecessor(c, pts[0]);
  }
  const ZcGePoint3d T = addedAtEnd == 1 ? pts[0] : pts[2];
  if (anchor->type() == KxRsPolyEntity::kTangent) {
    if (addedAtEnd == 1) anchor->setEndPoint(T);
    else anchor->setStartPoint(T);
    setModified(anchor, 1);
  } else if (anchor->type() == KxRsPolyEntity::kCurve) {
    auto* k = static_cast<KxRsPolyEntityCurve*>(anchor);
    KxRsPolyEntityAccess::setIsModified(k, 1);
    // Starts at zero so that trimCircle receives a defined vector even if the new curve has no
    // derivative at the joint.
    ZcGeVector3d d(0, 0, 0);
    c->getFirstDeriv(T, d);
    const int kind = k->curveConstraint();
    if (kind == KxRsPolyEntityCurve::kCurveCentrePoint || kind == KxRsPolyEntityCurve::kCurveFreeRadius)
      trimCircle(k, T, addedAtEnd == 1 ? 1 : 0, d, true);
    else
      trimThreePoint(k, T, addedAtEnd == 1 ? 1 : 0, TrimVariant::kKeepFarEnd, false);
  }
  append(owned.release());
  guard.commit();
  return 1;
}

// --- free curves ---

int KxDbPolyline::AddFreeCurve1(int idBefore, int idAfter, int unused, double radius, int great, int sense) {
  assertWriteEnabled();
  // A free curve needs both neighbours. They are looked up before the solver runs, and a result
  // without three points also ends the call with nothing changed.
  if (byId(idBefore) == nullptr || byId(idAfter) == nullptr) return 0;
  const ZcGePoint3dArray pts = pntOfArc(idBefore, idAfter, unused, radius, great, sense);
  if (pts.length() != 3) return 0;
  EditGuard guard(this);
  KxRsPolyEntity* n1 = byId(idBefore);
  KxRsPolyEntity* n2 = byId(idAfter);
  auto* c = newCurve(this, KxRsPolyEntity::kFree, KxRsPolyEntityCurve::kCurveFreeRadius);
  std::unique_ptr<KxRsPolyEntityCurve> owned(c);
  CurveBlock blk = curveBlock(pts[0], pts[1], pts[2]);
  blk.radius = radius;
  // As with AddFloatingCurve1, this field carries a choice, here the sense passed by the caller,
  // and not a length.
  blk.arcLength = static_cast<double>(sense);
  setBoth(c, blk);
  c->setIsGreatePI(great);
  c->setIsClockWise(bulge3(pts[0], pts[1], pts[2]) < tol() ? 1 : 0);
  const int nid = newId();
  setLinks(c, nid, idBefore, idAfter);
  setAfter(n1, nid);
  setBefore(n2, nid);
  setModified(n1, 1);
  setModified(n2, 1);
  ZcGeVector3d d1, d2;
  // The directions at the two joints tell trimCircle which way a neighbouring circle must run to
  // meet the curve smoothly.
  c->getFirstDeriv(pts[0], d1);
  c->getFirstDeriv(pts[2], d2);
  if (isCircle(n1)) trimCircle(static_cast<KxRsPolyEntityCurve*>(n1), pts[0], 1, d1, false);
  else trimThreePoint(n1, pts[0], 1, TrimVariant::kReDeriveFarEnd, false);
  if (isCircle(n2)) trimCircle(static_cast<KxRsPolyEntityCurve*>(n2), pts[2], 0, d2, false);
  else trimThreePoint(n2, pts[2], 0, TrimVariant::kReDeriveFarEnd, false);
  append(owned.release());
  guard.commit();
  return 1;
}

int KxDbPolyline::AddFreeCurve2(int idBefore, int idAfter, const ZcGePoint3d& point) {
  assertWriteEnabled();
  if (byId(idBefore) == nullptr || byId(idAfter) == nullptr) return 0;
  const ZcGePoint3dArray pts = pntOfArc(idBefore, idAfter, point);
  if (pts.length() != 3) return 0;
  EditGuard guard(this);
  KxRsPolyEntity* n1 = byId(idBefore);
  KxRsPolyEntity* n2 = byId(idAfter);
  auto* c = newCurve(this, KxRsPolyEntity::kFree, KxRsPolyEntityCurve::kCurveFreeThroughPoint);
  std::unique_ptr<KxRsPolyEntityCurve> owned(c);
  // The stored middle is the point the caller asked for, while the two flags below are taken from
  // the solver's own middle point.
  setBoth(c, curveBlock(pts[0], point, pts[2]));
  const double b = bulge3(pts[0], pts[1], pts[2]);
  c->setIsClockWise(b < tol() ? 1 : 0);
  c->setIsGreatePI(std::fabs(b) - 1.0 > tol() ? 1 : 0);
  const int nid = newId();
  setLinks(c, nid, idBefore, idAfter);
  setAfter(n1, nid);
  setBefore(n2, nid);
  setModified(n1, 1);
  setModified(n2, 1);
  trimThreePoint(n1, pts[0], 1, TrimVariant::kReDeriveFarEnd, false);
  trimThreePoint(n2, pts[2], 0, TrimVariant::kReDeriveFarEnd, false);
  append(owned.release());
  guard.commit();
  return 1;
}

// --- splines ---

int KxDbPolyline::addSpline(int idBefore, int idAfter, const ZcGePoint3dArray& points, int order,
                            const ZcGeVector3d& dirStart, const ZcGeVector3d& dirEnd, double angleStart,
                            double angleEnd) {
  assertWriteEnabled();
  auto* sp = new KxRsPolyEntitySpline(this);
  // An id of 0 or less means no neighbour on that side. An id that is not found is treated in the
  // same way and is stored as link 0.
  KxRsPolyEntity* n1 = idBefore > 0 ? byId(idBefore) : nullptr;
  KxRsPolyEntity* n2 = idAfter > 0 ? byId(idAfter) : nullptr;
  ZcGeVector3d dS(0, 0, 0), dE(0, 0, 0);
  // A neighbour without a derivative leaves the given direction in place.
  if (n1 == nullptr || !n1->getFirstDeriv(n1->endPoint(), dS)) sp->setVecDirAtStart(dirStart);
  if (n2 == nullptr || !n2->getFirstDeriv(n2->startPoint(), dE)) sp->setVecDirAtEnd(dirEnd);
  sp->setConstraint(KxRsPolyEntity::kFloating);
  const int nid = newId();
  setLinks(sp, nid, n1 != nullptr ? idBefore : 0, n2 != nullptr ? idAfter : 0);
  if (n1 != nullptr) setAfter(n1, nid);
  if (n2 != nullptr) setBefore(n2, nid);
  KxRsPolyEntityAccess::setOrder(sp, order);
  sp->setAngleAtStart(angleStart);
  sp->setAngleAtEnd(angleEnd);
  // The angle turns the direction inherited from the neighbour and marks the end as blocked. An
  // arriving direction (1, 0) with a start angle of a quarter turn becomes (0, 1). At the end the
  // angle is applied with the opposite sign.
  if (std::fabs(angleStart) > tol()) {
    dS = turnZ(dS, angleStart);
    sp->setIsBlockedStartVecDir(1);
  }
  if (std::fabs(angleEnd) > tol()) {
    dE = turnZ(dE, -angleEnd);
    sp->setIsBlockedEndVecDir(1);
  }
  // A zero vector means that nothing was inherited. The direction given by the caller, set further
  // up, then remains in force, and the angle does not turn it.
  if (dS.length() > 0.0) sp->setVecDirAtStart(dS);
  if (dE.length() > 0.0) sp->setVecDirAtEnd(dE);
  for (int i = 0; i < points.length(); ++i) KxRsPolyEntityAccess::appendPoint(sp, points[i]);
  append(sp);
  return 1;
}

// --- deletion ---

int KxDbPolyline::deleteSegment(int id) {
  assertWriteEnabled();
  // The decision is made in full before anything is changed, so a refusal leaves the polyline as
  // it was without a snapshot. Neighbours whose shape depends on the deleted record cause the
  // refusals.
  KxRsPolyEntity* D = byId(id);
  if (D == nullptr) return 0;
  KxRsPolyEntity* P = D->entityBefore() != 0 ? byId(D->entityBefore()) : nullptr;
  KxRsPolyEntity* N = D->entityAfter() != 0 ? byId(D->entityAfter()) : nullptr;
  // What happens to each neighbour: restored, only unlinked, or nothing.
  enum class Fate { kRestore, kUnlink };
  Fate fateP = Fate::kRestore, fateN = Fate::kRestore;
  switch (D->constraint()) {
    case KxRsPolyEntity::kFree: break;
    case KxRsPolyEntity::kFloating:
      // A free neighbour is defined by the records on both its sides and could not stand without
      // this one. A modified record has been trimmed by a later joint, so it is kept as well.
      if (P != nullptr && (P->constraint() == KxRsPolyEntity::kFree || isModified(D))) return 0;
      if (N != nullptr && (N->constraint() == KxRsPolyEntity::kFree || isModified(D))) return 0;
      break;
    case KxRsPolyEntity::kFixed:
      if (P != nullptr) {
        // A predecessor added at the end of another record does not rest on the deleted one, so it
        // keeps its shape and loses the link. One that was built onto the start of the deleted
        // record is refused unless it is fixed.
        if (addToEnd(P)) fateP = Fate::kUnlink;
        else if (P->constraint() != KxRsPolyEntity::kFixed) return 0;
      }
      // The same rule seen from the other side: a successor that is not fixed and was added at the
      // end hangs on this record.
      if (N != nullptr && N->constraint() != KxRsPolyEntity::kFixed && addToEnd(N)) return 0;
      break;
    default: return 1;
  }
  // Remove D first: a restored circle asks whether its other neighbour exists.
  const int index = indexInArrayById(id);
  // The array gives up the pointer before the record is freed, so no lookup can meet a deleted
  // record. P and N stay valid, because removal moves pointers and not the records.
  m_segments.removeAt(index);
  delete D;
  if (P != nullptr) {
    if (fateP == Fate::kRestore) reLoadData(P, true);
    // The link is cleared after the restore in both cases; left in place, it would name an id that
    // newId may hand out again.
    setAfter(P, 0);
  }
  if (N != nullptr) {
    if (fateN == Fate::kRestore) reLoadData(N, false);
    setBefore(N, 0);
  }
  return 1;
}

// Replaces the live records with the copies and takes ownership of them. Emptying the snapshot
// afterwards leaves the records with a single owner.
void KxDbPolyline::restoreSnapshot(ZcArray<KxRsPolyEntity*>& snapshot) {
  assertWriteEnabled();
  clearSegments();
  for (int i = 0; i < snapshot.length(); ++i) {
    snapshot[i]->setOwnerDbObject(this);
    m_segments.append(snapshot[i]);
  }
  snapshot.setLogicalLength(0);
}
