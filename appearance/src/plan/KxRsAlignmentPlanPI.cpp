// PIs of an alignment plan: the chain is grouped into curve groups between
// tangents, standard shapes are recognised, and each group's PI is the
// intersection of its back and ahead tangent lines.
#include <appearance/KxRsAlignmentPlan.h>

#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStNoValue.h>

#include <ge/GeTol.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Largest difference, in radians, between two directions that still counts as tangential. It is
// the default of joins and so governs the record form, while the point form passes equalVector of
// the global tolerance instead.
constexpr double kDirectionTolerance = 1e-7;

using Kind = KxSt::PlanEntityType;

// Only curves and spirals can form a curve group. Every other type, a break included, is neither
// curvy nor tangent unless isTangent says so.
bool isCurvy(const KxRsPlanEntity* e) {
  const Kind k = e->type();
  return k == KxSt::kPlanEntityCurve || k == KxSt::kPlanEntitySpiral;
}
bool isTangent(const KxRsPlanEntity* e) { return e->type() == KxSt::kPlanEntityTangent; }

// Compares directions only. Whether a ends where b starts is not tested here, so callers pass
// neighbours of the chain.
bool joins(const KxRsPlanEntity* a, const KxRsPlanEntity* b, double tol = kDirectionTolerance) {
  return std::fabs(a->endDirection(0) - b->startDirection(0)) <= tol;
}

// The value is only compared between two neighbours in walk, where a change of flag ends the
// sub-group.
int turnFlag(const KxRsPlanEntity* e) {
  if (const KxRsPlanEntityCurve* c = e->asCurve()) return c->isClockWise();
  if (const KxRsPlanEntitySpiral* s = e->asSpiral()) return s->startRadius() > 0.0 ? 1 : 0;
  return 0;
}

// An element that is neither curve nor spiral gives 0, so walk cuts in front of it.
int belongsToPrevious(const KxRsPlanEntity* e) {
  if (const KxRsPlanEntityCurve* c = e->asCurve()) return c->addToPrevPI();
  if (const KxRsPlanEntitySpiral* s = e->asSpiral()) return s->addToPrevPI();
  return 0;
}

// 1 when the arc through a, m and b runs counter-clockwise (a left turn).
int counterClockWise(const ZcGePoint2d& a, const ZcGePoint2d& m, const ZcGePoint2d& b) {
  // Cross product of the legs a-m and m-b. With a (0,0), m (1,0) and b (1,1) it is 1 * 1 - 0 * 0 =
  // 1, a left turn. Collinear points give 0 and so share the flag 0 with right turns.
  const double cross = (m.x - a.x) * (b.y - m.y) - (m.y - a.y) * (b.x - m.x);
  return cross > 0.0 ? 1 : 0;
}

// Builds a PI that marks a place on the plan and not an intersection of two lines. Back and ahead
// points collapse onto p, and the given station serves as both stations without being projected.
KxRsAlignmentPlan::PIInfo additionalPI(const ZcGePoint2d& p, double station, int first, int last, KxSt::PIType type) {
  KxRsAlignmentPlan::PIInfo pi;
  pi.point = pi.backPoint = pi.aheadPoint = p;
  pi.station = pi.nearestStation = station;
  pi.firstIndex = first;
  pi.lastIndex = last;
  pi.type = type;
  pi.isAdditional = 1;
  return pi;
}

}  // namespace

// Appends one PI when the group turns by less than pi. Otherwise it cuts the group into two halves
// of equal length and calls itself for each. The elements must be consecutive, with firstIndex the
// plan index of the first one, because the index range of the PI is counted from it.
void KxRsAlignmentPlan::createCurvePIInfo(const ZcArray<void*>& elements, int firstIndex, ZcArray<PIInfo>& pis,
                                          KxSt::PIType type, int applyFullLength, int isSplit, double radius,
                                          double spiralInLength, double spiralOutLength) const {
  const int n = elements.length();
  // The code below reads the first and the last element, so an empty group has to leave here.
  if (n == 0) return;
  // The array stores untyped pointers, so callers must append nothing but KxRsPlanEntity pointers.
  auto el = [&](int k) { return static_cast<const KxRsPlanEntity*>(elements[k]); };
  const KxRsPlanEntity* firstEl = el(0);
  const KxRsPlanEntity* lastEl = el(n - 1);

  // a and b are the points through which the back and ahead lines are drawn. They are the ends of
  // the group unless the full-length rule below moves them into an end spiral.
  ZcGePoint2d a = firstEl->startPoint(0);
  ZcGePoint2d b = lastEl->endPoint(0);
  // Both the caller and the plan must ask for full length before an end spiral gives up its outer
  // end for its point at parameter 0.5. With m_useFullLengthExcludeLast set, a spiral keeps its
  // outer end when it borders a tangent or has no neighbour on that side.
  if (applyFullLength != 0 && m_useFullLength != 0) {
    if (const KxRsPlanEntitySpiral* s = firstEl->asSpiral()) {
      const KxRsPlanEntity* prev = firstEl->prevEntity();
      if (m_useFullLengthExcludeLast == 0 || (prev != nullptr && !isTangent(prev))) a = s->spiral().evalPoint(0.5);
    }
    if (const KxRsPlanEntitySpiral* s = lastEl->asSpiral()) {
      const KxRsPlanEntity* next = lastEl->nextEntity();
      if (m_useFullLengthExcludeLast == 0 || (next != nullptr && !isTangent(next))) b = s->spiral().evalPoint(0.5);
    }
  }

  // Turn of the group.
  double turn = 0.0;
  // Adds up unsigned turning angles. An arc of length 50 and radius 100 adds 0.5 rad, whichever
  // way it bends.
  for (int k = 0; k < n; ++k) {
    if (const KxRsPlanEntityCurve* c = el(k)->asCurve()) {
      const double r = c->radius();
      // A curve of radius 0 would add 0 / 0: a NaN turn is never below pi,
      // and halving a group that keeps it recurses without end (a crash).
      if (r != 0.0) turn += std::fabs(c->length(0) / r);
    } else if (const KxRsPlanEntitySpiral* s = el(k)->asSpiral()) {
      double ang = s->angle();
      // An angle above pi is replaced by the rest of the full circle, so 1.75 pi counts as 0.25
      // pi.
      if (ang > std::numbers::pi) ang = (2.0 * std::numbers::pi) - ang;
      turn += ang;
    }
  }
  // Full circles drop out: a group turning by 2.5 pi counts as 0.5 pi and gets a single PI.
  turn = std::fmod(turn, (2.0 * std::numbers::pi));

  // The comparison is strict because at a turn of exactly pi the two tangent lines are parallel
  // and do not meet.
  if (turn < std::numbers::pi) {
    // The directions are asked of the whole plan at the stations of a and b, not of the elements.
    // This also works for the temporary pieces of a cut element, since their ends lie on the plan.
    const double sa = stationOffset(a).x;
    const double sb = stationOffset(b).x;
    const ZcGeVector2d da = direction(sa), db = direction(sb);
    // Taken from the true start of the group, which differs from sa when a was moved into a
    // spiral.
    const double startStationOfFirst = stationOffset(firstEl->startPoint(0)).x;
    PIInfo pi;
    ZcGePoint2d p(0.0, 0.0);
    // A zero direction spans no line: such a line meets none.
    const ZcGeLine2d back(a, da), ahead(b, db);
    if (back.intersectWith(ahead, p)) {
      // The station runs straight from the group start to the PI, while nearestStation projects
      // the PI onto the plan. With the group starting at station 100 and the PI 30 away, station
      // is 130 whatever the length of the curve.
      pi.station = startStationOfFirst + firstEl->startPoint(0).distanceTo(p);
      pi.nearestStation = stationOffset(p).x;
    } else {
      // Without an intersection the PI is still appended, placed at the origin with both stations
      // at the group start. A caller can therefore not take the point alone as proof of an
      // intersection.
      p.set(0.0, 0.0);
      pi.station = pi.nearestStation = startStationOfFirst;
    }
    pi.point = p;
    pi.backPoint = a;
    pi.aheadPoint = b;
    pi.firstIndex = firstIndex;
    // The range is inclusive: firstIndex 4 with three elements gives 6.
    pi.lastIndex = firstIndex + n - 1;
    pi.isCounterClockWise = counterClockWise(a, p, b);
    pi.type = type;
    pi.isSplit = isSplit;
    // Only the recognised shapes are parametric. Groups from walk and the halves of a split come
    // in as kPIGroup and get 0, which the editability pass relies on.
    pi.isParametric = (type == KxSt::kPICurve || type == KxSt::kPISpiralSpiral || type == KxSt::kPISpiralCurveSpiral);
    pi.radius = radius;
    pi.spiralInLength = spiralInLength;
    pi.spiralOutLength = spiralOutLength;
    // A lone curve reports its own radius even when walk or the halving passed kNoValue.
    if (n == 1 && firstEl->asCurve() != nullptr) pi.radius = firstEl->asCurve()->radius();
    pis.append(pi);
    return;
  }

  // A group turning by pi or more is halved by length.
  double total = 0.0;
  // For lengths 10, 30 and 20 the total is 60 and the half 30. The loop below stops at k = 1 with
  // cum = 10, since 10 + 30 reaches 30, and the cut falls 20 into the second element.
  for (int k = 0; k < n; ++k) total += el(k)->length(0);
  const double half = total / 2.0;
  double cum = 0.0;
  int k = 0;
  for (; k < n; ++k) {
    // The tolerance lets an element that ends just short of the half count as reaching it, so no
    // sliver is cut from the next one.
    if (cum + el(k)->length(0) >= half - ZcGeContext::gTol.equalPoint()) break;
    cum += el(k)->length(0);
  }
  // An element of negative length (a spiral's length is stored as given)
  // keeps every cumulative end below the half: the walk would run one past
  // the list and read beyond it. The last element is taken instead.
  if (k >= n) k = n - 1;
  const double lk = el(k)->length(0);
  ZcArray<void*> firstHalf, secondHalf;
  // Owns the two parts of a cut element. The halves hold only raw pointers to them, so this vector
  // must live until both recursive calls have returned.
  std::vector<std::unique_ptr<KxRsPlanEntity>> pieces;
  int secondStart = firstIndex + k + 1;
  // The half falls on the end of element k, so the list is divided there and nothing needs
  // cutting.
  if (std::fabs(cum + lk - half) <= ZcGeContext::gTol.equalPoint()) {
    for (int j = 0; j <= k; ++j) firstHalf.append(elements[j]);
    for (int j = k + 1; j < n; ++j) secondHalf.append(elements[j]);
  } else {
    // Distance from the start of element k to the cut.
    const double d = half - cum;
    const KxRsPlanEntity* cutEl = el(k);
    std::unique_ptr<KxRsPlanEntity> p1, p2;
    // Both arcs keep the centre and the turning sense of the curve and share the cut point, so
    // together they cover the original arc.
    if (const KxRsPlanEntityCurve* c = cutEl->asCurve()) {
      const ZcGePoint2d cut = c->pointLocation(d, 0.0);
      auto* c1 = new KxRsPlanEntityCurve(c->startPoint(0), c->centerPoint(), cut, c->isClockWise());
      auto* c2 = new KxRsPlanEntityCurve(cut, c->centerPoint(), c->endPoint(0), c->isClockWise());
      p1.reset(c1);
      p2.reset(c2);
    } else if (const KxRsPlanEntitySpiral* s = cutEl->asSpiral()) {
      const KxGeSpiral g = s->spiral();
      // The spiral is cut at the parameter that belongs to length d. Radius, tangent and point at
      // that parameter end the first part and start the second, and the second gets the remaining
      // length, so the pieces continue each other.
      const double t = g.paramOf(d);
      const double rAt = g.radiusAtParam(t);
      const double lenAt = g.length(t, 0.0);
      auto* s1 = new KxRsPlanEntitySpiral(g.basePoint(), g.startRadius(), g.startDirection().angle(), rAt, lenAt,
                                          g.offset());
      const ZcGeVector2d tan = g.tangent(t);
      auto* s2 = new KxRsPlanEntitySpiral(g.evalPoint(t), rAt, tan.angle(), g.endRadius(), g.length() - lenAt,
                                          g.offset());
      p1.reset(s1);
      p2.reset(s2);
    } else {
      return;  // the middle falls into an element that cannot be cut: no PI
    }
    for (int j = 0; j < k; ++j) firstHalf.append(elements[j]);
    firstHalf.append(p1.get());
    secondHalf.append(p2.get());
    for (int j = k + 1; j < n; ++j) secondHalf.append(elements[j]);
    pieces.push_back(std::move(p1));
    pieces.push_back(std::move(p2));
    // Both halves contain a part of element k, so their index ranges overlap there. Cutting
    // element 5 gives a first half ending at 5 and a second one starting at 5.
    secondStart = firstIndex + k;
  }
  // Halves lose the recognised shape, the radius and the spiral lengths, and are marked as split.
  // Each one measures its turn anew and may be halved again: an arc of 1.5 pi yields two PIs of
  // 0.75 pi each.
  if (!firstHalf.isEmpty())
    createCurvePIInfo(firstHalf, firstIndex, pis, KxSt::kPIGroup, applyFullLength, 1, KxSt::kNoValue,
                      KxSt::kNoValue, KxSt::kNoValue);
  if (!secondHalf.isEmpty())
    createCurvePIInfo(secondHalf, secondStart, pis, KxSt::kPIGroup, applyFullLength, 1, KxSt::kNoValue,
                      KxSt::kNoValue, KxSt::kNoValue);
}

// Walks the chain once, pair by pair, and appends the PIs in chain order. Editability is settled
// at the end because it depends on the neighbours on both sides.
int KxRsAlignmentPlan::getTangentIntersectionPoints(ZcArray<PIInfo>& pis, int applyFullLength, int withEnds,
                                                    int withBreaks) const {
  assertReadEnabled();
  // Earlier content of the array is dropped even when the plan is empty.
  pis.setLogicalLength(0);
  const int n = m_entities.length();
  if (n == 0) return 1;
  const auto& e = m_entities;

  if (withEnds != 0) pis.append(additionalPI(startPoint(), 0.0, 0, 0, KxSt::kPIEnd));

  // Walks elements s..l, cutting where the sub-group does not go on.
  auto walk = [&](int s, int l) {
    ZcArray<void*> sub;
    int subStart = s;
    for (int j = s; j <= l; ++j) {
      sub.append(e[j]);
      // The last element must be handled before the look-ahead, because e[j + 1] lies outside the
      // group and may lie past the end of the plan.
      if (j == l) {
        createCurvePIInfo(sub, subStart, pis, KxSt::kPIGroup, applyFullLength, 0, KxSt::kNoValue, KxSt::kNoValue,
                          KxSt::kNoValue);
        break;
      }
      // The next element stays in the sub-group only if it continues the direction, has the same
      // turn flag and is marked as belonging to the previous PI. One failing condition closes the
      // PI here.
      const bool goesOn = joins(e[j], e[j + 1]) && turnFlag(e[j]) == turnFlag(e[j + 1]) &&
                          belongsToPrevious(e[j + 1]) != 0;
      if (goesOn) continue;
      createCurvePIInfo(sub, subStart, pis, KxSt::kPIGroup, applyFullLength, 0, KxSt::kNoValue, KxSt::kNoValue,
                        KxSt::kNoValue);
      subStart = j + 1;
      sub.setLogicalLength(0);
      // Two curves that join smoothly but have separate PIs get a junction PI at their common
      // point. It is appended between the PIs of its two sides, and the last loop of this method
      // reads them as k - 1 and k + 1.
      if (e[j]->asCurve() != nullptr && e[j + 1]->asCurve() != nullptr && joins(e[j], e[j + 1]) &&
          withBreaks != 0) {
        pis.append(additionalPI(e[j]->endPoint(0), e[j]->endStation(0), j, j + 1, KxSt::kPICurveJunction));
      }
    }
  };

  // Tries the standard shapes on the inclusive range s..l and leaves everything else to walk. The
  // shapes need only the right types and, with several elements, matching directions; the turn and
  // addToPrevPI flags are not consulted.
  auto closeGroup = [&](int s, int l) {
    const int m = l - s + 1;
    // Lengths are stored as given and may be negative, so the recorded spiral lengths are made
    // absolute.
    auto absLen = [&](int j) { return std::fabs(e[j]->length(0)); };
    auto absRadius = [&](int j) { return std::fabs(e[j]->asCurve()->radius()); };
    const Kind k0 = e[s]->type();
    if (m == 3 && k0 == KxSt::kPlanEntitySpiral && e[s + 1]->type() == KxSt::kPlanEntityCurve &&
        e[s + 2]->type() == KxSt::kPlanEntitySpiral && joins(e[s], e[s + 1]) && joins(e[s + 1], e[s + 2])) {
      ZcArray<void*> g;
      for (int j = s; j <= l; ++j) g.append(e[j]);
      createCurvePIInfo(g, s, pis, KxSt::kPISpiralCurveSpiral, applyFullLength, 0, absRadius(s + 1), absLen(s),
                        absLen(s + 2));
      return;
    }
    if (m == 2 && joins(e[s], e[s + 1])) {
      ZcArray<void*> g;
      g.append(e[s]);
      g.append(e[s + 1]);
      const Kind k1 = e[s + 1]->type();
      // A curve with a spiral on one side only is recorded as spiral-curve-spiral, with 0.0 for
      // the absent spiral. That differs from kNoValue, which a plain curve gets for both.
      if (k0 == KxSt::kPlanEntitySpiral && k1 == KxSt::kPlanEntityCurve) {
        createCurvePIInfo(g, s, pis, KxSt::kPISpiralCurveSpiral, applyFullLength, 0, absRadius(s + 1), absLen(s), 0.0);
        return;
      }
      if (k0 == KxSt::kPlanEntityCurve && k1 == KxSt::kPlanEntitySpiral) {
        createCurvePIInfo(g, s, pis, KxSt::kPISpiralCurveSpiral, applyFullLength, 0, absRadius(s), 0.0, absLen(s + 1));
        return;
      }
      if (k0 == KxSt::kPlanEntitySpiral && k1 == KxSt::kPlanEntitySpiral) {
        createCurvePIInfo(g, s, pis, KxSt::kPISpiralSpiral, applyFullLength, 0, KxSt::kNoValue, absLen(s),
                          absLen(s + 1));
        return;
      }
    }
    if (m == 1 && k0 == KxSt::kPlanEntityCurve) {
      ZcArray<void*> g;
      g.append(e[s]);
      createCurvePIInfo(g, s, pis, KxSt::kPICurve, applyFullLength, 0, absRadius(s), KxSt::kNoValue, KxSt::kNoValue);
      return;
    }
    // Reached for compound curves, longer runs and elements that do not join tangentially.
    walk(s, l);
  };

  // Index of the first element of the open group, or -1 when none is open. A plan that starts with
  // a curve or spiral opens its group here, as no tangent comes before it.
  int groupStart = isCurvy(e[0]) ? 0 : -1;
  for (int i = 0; i + 1 < n; ++i) {
    const KxRsPlanEntity* a = e[i];
    const KxRsPlanEntity* b = e[i + 1];
    // Must come before the type tests below, since an element followed by a break gets a break PI
    // whatever its own type is.
    if (b->type() == KxSt::kPlanEntityBreak && withBreaks != 0) {
      const ZcGePoint2d pos = b->startPoint(0);
      // A plan that ends with the break turns towards the break's outgoing direction.
      ZcGePoint2d ahead;
      if (i + 2 < n) {
        ahead = e[i + 2]->endPoint(0);
      } else {
        const double out = b->endDirection(0);
        // Only the side to which the path turns matters, so a point one unit along the direction
        // is enough: direction 0 gives pos + (1, 0).
        ahead = pos + ZcGeVector2d(std::cos(out), std::sin(out));
      }
      PIInfo pi = additionalPI(pos, b->startStation(0), i, i + 2, KxSt::kPIBreak);
      pi.isCounterClockWise = counterClockWise(a->startPoint(0), pos, ahead);
      pis.append(pi);
    } else if (a->type() == KxSt::kPlanEntityBreak) {
      // nothing
    } else if (isTangent(a) && isTangent(b)) {
      // Two tangents in a row meet at a vertex, which is the PI itself. No lines are intersected,
      // and the far ends of the tangents serve as back and ahead points.
      PIInfo pi;
      pi.point = b->startPoint(0);
      pi.station = pi.nearestStation = b->startStation(0);
      pi.backPoint = a->startPoint(0);
      pi.aheadPoint = b->endPoint(0);
      pi.firstIndex = i;
      pi.lastIndex = i + 1;
      pi.isCounterClockWise = counterClockWise(pi.backPoint, pi.point, pi.aheadPoint);
      pi.type = KxSt::kPITangents;
      pis.append(pi);
    } else if (isTangent(a) && isCurvy(b)) {
      groupStart = i + 1;
    } else if (isCurvy(a) && isTangent(b)) {
      // A group never opened by a tangent starts after the last element that
      // is neither curve nor spiral.
      int s = groupStart;
      if (s < 0) {
        s = i;
        while (s > 0 && isCurvy(e[s - 1])) --s;
      }
      closeGroup(s, i);
      // Keeps the code after the loop from walking a closed group a second time.
      groupStart = -1;
    }
  }
  // The plan ended without a closing tangent. The open group goes straight to walk, so even a
  // single curve becomes a kPIGroup and is not parametric.
  if (groupStart != -1) walk(groupStart, n - 1);

  if (withEnds != 0) pis.append(additionalPI(endPoint(), length(), n - 1, n - 1, KxSt::kPIEnd));

  // Editability.
  std::vector<int> P;
  // Positions in pis of the PIs other than curve junctions. Neighbours are looked up through this
  // list, so a junction never stands between two PIs that are judged against each other.
  for (int k = 0; k < pis.length(); ++k)
    if (pis[k].type != KxSt::kPICurveJunction) P.push_back(k);
  // A lone curve that came out of walk, not closeGroup. The last element of the plan is excluded.
  auto singleCurve = [&](const PIInfo& q) {
    return q.isParametric == 0 && q.firstIndex == q.lastIndex && q.lastIndex < n - 1 && q.firstIndex >= 0 &&
           e[q.firstIndex]->type() == KxSt::kPlanEntityCurve;
  };
  // A split PI spoils the editability of the PIs beside it, even if its kind would qualify.
  auto neighbourQualifies = [&](const PIInfo& q) {
    const bool kindOk = q.isParametric == 1 || q.type == KxSt::kPITangents || q.type == KxSt::kPIEnd ||
                        q.type == KxSt::kPIBreak || singleCurve(q);
    return kindOk && q.isSplit == 0;
  };
  const int pc = static_cast<int>(P.size());
  std::vector<int> editable(pc, 0);
  for (int m = 0; m < pc; ++m) {
    const PIInfo& c = pis[P[m]];
    // An end PI can itself be edited only where the plan begins or ends with a tangent, though as
    // a neighbour any end PI qualifies.
    const bool selfOk = c.isParametric == 1 || c.type == KxSt::kPITangents || c.type == KxSt::kPIBreak ||
                        (c.type == KxSt::kPIEnd && c.firstIndex >= 0 && c.firstIndex < n && isTangent(e[c.firstIndex]));
    // A missing neighbour at either end of the list does not count against the PI.
    const bool prevOk = m == 0 || neighbourQualifies(pis[P[m - 1]]);
    const bool nextOk = m == pc - 1 || neighbourQualifies(pis[P[m + 1]]);
    editable[m] = selfOk && c.isSplit == 0 && prevOk && nextOk ? 1 : 0;
  }
  for (int m = 0; m < pc; ++m) pis[P[m]].isEditable = editable[m];
  const int total = pis.length();
  // The first and last records are left out because the test reads the records on both sides.
  for (int k = 1; k + 1 < total; ++k) {
    if (pis[k].type != KxSt::kPICurveJunction) continue;
    auto curveAt = [&](const PIInfo& q) {
      return q.isParametric == 0 && q.firstIndex == q.lastIndex && q.firstIndex >= 0 && q.firstIndex < n &&
             e[q.firstIndex]->type() == KxSt::kPlanEntityCurve;
    };
    // A junction can be edited only when the PI on each side stands for exactly one non-parametric
    // curve.
    pis[k].isEditable = curveAt(pis[k - 1]) && curveAt(pis[k + 1]) ? 1 : 0;
  }
  return 1;
}

// Simpler form that appends to the caller's arrays without clearing them. It reports tangent
// vertices and curve groups enclosed by tangents; a group at the start or end of the plan yields
// nothing, and wide turns are not halved.
int KxRsAlignmentPlan::getTangentIntersectionPoints(ZcArray<ZcGePoint2d>& points, ZcArray<double>& stations,
                                                    ZcArray<int>& counterClockWiseFlags,
                                                    ZcArray<ZcGePoint2d>* backPoints,
                                                    ZcArray<ZcGePoint2d>* aheadPoints, ZcArray<int>* firstIndices,
                                                    ZcArray<int>* lastIndices) const {
  assertReadEnabled();
  const int n = m_entities.length();
  const auto& e = m_entities;
  const double tol = ZcGeContext::gTol.equalVector();
  bool open = false;
  int openIndex = -1;
  ZcGePoint2d groupStart;
  auto emit = [&](const ZcGePoint2d& p, const ZcGePoint2d& back, const ZcGePoint2d& ahead, int first, int last) {
    points.append(p);
    // This station is the projection of the PI onto the plan, which the record form calls
    // nearestStation.
    stations.append(stationOffset(p).x);
    counterClockWiseFlags.append(counterClockWise(back, p, ahead));
    if (backPoints != nullptr) backPoints->append(back);
    if (aheadPoints != nullptr) aheadPoints->append(ahead);
    if (firstIndices != nullptr) firstIndices->append(first);
    if (lastIndices != nullptr) lastIndices->append(last);
  };
  for (int d = 0; d + 1 < n; ++d) {
    const KxRsPlanEntity* a = e[d];
    const KxRsPlanEntity* b = e[d + 1];
    const bool joined = joins(a, b, tol);
    // A jump in direction anywhere inside a group abandons it, so no PI is reported for it.
    if (!joined) open = false;
    if (isTangent(a) && isTangent(b)) {
      emit(a->endPoint(0), a->startPoint(0), b->endPoint(0), d, d + 1);
    } else if (isTangent(a) && isCurvy(b) && joined) {
      open = true;
      // The index is that of the tangent before the group, so the reported range includes both
      // tangents, whereas the record form counts only the curved elements.
      openIndex = d;
      groupStart = a->endPoint(0);
    } else if (isCurvy(a) && isTangent(b) && open && joined) {
      const KxRsPlanEntity* t0 = e[openIndex];
      // The lines come from the end points of the two tangents, not from plan directions as in the
      // record form.
      const ZcGeLine2d l0(t0->startPoint(0), t0->endPoint(0));
      const ZcGeLine2d l1(b->startPoint(0), b->endPoint(0));
      ZcGePoint2d p(0.0, 0.0);
      // Parallel tangent lines have no PI point; (0, 0) stands in, as for the record form.
      if (!l0.intersectWith(l1, p)) p.set(0.0, 0.0);
      emit(p, groupStart, a->endPoint(0), openIndex, d + 1);
      open = false;
    }
  }
  return 1;
}
