// The two-lane road calculation of a superelevation curve: the choice of the
// runoff case on each side by the neighbouring plan elements, the six runoff
// cases, the widening, and the normal section at the alignment's ends.
#include "KxRsSuperElevationCurve.h"

#include "KxAgSuperElevationLinks.h"
#include "KxAgTableSuperElevation.h"
#include "KxAgTableSuperElevationManager.h"
#include "KxRsSuperElevation.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>

using CS = KxRsSuperElevationCriticalStation;

// The quantities of the runoff on one side of the curve.
struct KxRsSuperElevationCurve::Runoff {
  // Clockwise makes the left side the high one, otherwise the right side is high; the four normal
  // grades below are picked accordingly.
  bool clockwise = true;
  // Passed on as e for the high lane and -e for the low lane. It is kNoValue where the table gave
  // no grade, which runoffGradeKnown() has to rule out first.
  double e = 0.0;   // full superelevation grade
  double gH = 0.0;  // normal lane grade of the high side
  double gL = 0.0;  // ... of the low side
  double sH = 0.0;  // normal shoulder grade of the high side
  double sL = 0.0;  // ... of the low side
  // Taken from the table: the shortest runoff, the stretch over which the high shoulder is brought
  // to the lane grade ahead of a full runoff, and the stretch next to the far end in a partial
  // runoff.
  double dMin = 0.0, dSame = 0.0, dOpp = 0.0;
  double length = 0.0;  // L
  double full = 0.0;    // station of full superelevation (Sc or Se)
  double outer = 0.0;   // the runoff's far end (S0 or S1)
  // The plan's end station, the upper bound in runoffInside().
  double planEnd = 0.0;
};

namespace {

bool IsSpiral(const KxRsPlanEntity* element) { return element->type() == KxSt::kPlanEntitySpiral; }
bool IsCircular(const KxRsPlanEntity* element) { return element->type() == KxSt::kPlanEntityCurve; }

double TableGrade(const KxAgTableSuperElevation* table, double radius) {
  // Starts as kNoValue so that a lookup that stores nothing is recognised by runoffGradeKnown().
  // The size of the radius is passed, whatever its sign.
  double grade = KxSt::kNoValue;
  table->getSuperElevationGrade(std::fabs(radius), grade, 1);
  return grade;
}

double TableWidening(const KxAgTableSuperElevation* table, double radius) {
  double width = KxSt::kNoValue;
  table->getSuperElevationWidth(std::fabs(radius), width, 1);
  return width;
}

// What one side of the curve gets: no stations, the full runoff from the normal section, a
// transition that stays one-sided between curves turning the same way, or a partial runoff from a
// level section between curves turning opposite ways.
enum class RunoffCase { kNone, kNormal, kShortSame, kShortOpposite };

}  // namespace

// --- neighbours ---

int KxRsSuperElevationCurve::isTangent(KxRsPlanEntity* element, const KxAgTableSuperElevation* table) {
  // Flat means a tangent, or a circular curve of larger radius than the table covers. With a
  // largest radius of 2000 a curve of 3000 is flat and one of exactly 2000 is not. Null, and an
  // element that is neither tangent nor curve, give 0.
  if (element == nullptr) return 0;
  if (element->type() == KxSt::kPlanEntityTangent) return 1;
  const KxRsPlanEntityCurve* curve = element->asCurve();
  if (curve == nullptr || table == nullptr) return 0;
  // A table without grade rows covers every radius: its largest radius reads
  // as -1e20, which no radius exceeds in size.
  return std::fabs(curve->radius()) > std::fabs(table->maxRadius()) ? 1 : 0;
}

// Compares the flags as true or false, so two different non-zero values still count as the same
// direction.
int KxRsSuperElevationCurve::isSameDirectedLocal(KxRsPlanEntityCurve* first, KxRsPlanEntityCurve* second) {
  return (first->isClockWise() != 0) == (second->isClockWise() != 0) ? 1 : 0;
}

int KxRsSuperElevationCurve::isSameDirectedLocal(KxRsPlanEntityCurve* first, KxRsPlanEntitySpiral* second) {
  return (first->isClockWise() != 0) == (second->isClockWise() != 0) ? 1 : 0;
}

int KxRsSuperElevationCurve::isSameDirectedLocal(KxRsPlanEntitySpiral* first, KxRsPlanEntitySpiral* second) {
  return (first->isClockWise() != 0) == (second->isClockWise() != 0) ? 1 : 0;
}

// Picks the overload by the kinds of the two elements. Null, or an element that is neither curve
// nor spiral, gives 0, the same answer as opposite directions, so the calculation tests for flat
// elements before it asks.
int KxRsSuperElevationCurve::isSameDirected(KxRsPlanEntity* first, KxRsPlanEntity* second) {
  if (first == nullptr || second == nullptr) return 0;
  KxRsPlanEntityCurve* c1 = first->asCurve();
  KxRsPlanEntityCurve* c2 = second->asCurve();
  KxRsPlanEntitySpiral* s1 = first->asSpiral();
  KxRsPlanEntitySpiral* s2 = second->asSpiral();
  if (c1 != nullptr && c2 != nullptr) return isSameDirectedLocal(c1, c2);
  if (c1 != nullptr && s2 != nullptr) return isSameDirectedLocal(c1, s2);
  // The arguments swap because the mixed overload takes the curve first; the comparison itself is
  // symmetric.
  if (s1 != nullptr && c2 != nullptr) return isSameDirectedLocal(c2, s1);
  if (s1 != nullptr && s2 != nullptr) return isSameDirectedLocal(s1, s2);
  return 0;
}

// --- working stations ---

KxRsSuperElevationCriticalStation KxRsSuperElevationCurve::workingStation() const {
  // Starting point of the runoff methods: the normal section with this curve's owner. Its inside
  // grades and its widths stay in place while setRunoffStep() overwrites the outside grades.
  CS station = createDefaultCriticalStation();
  station.KxRsObject::setOwnerDbObject(ownerDbObject());
  return station;
}

void KxRsSuperElevationCurve::setRunoffStep(CS& station, const Runoff& runoff, CS::StationType type, double at,
                                            double highLane, double highShoulder, double lowLane,
                                            double lowShoulder) const {
  // The type is set before the station because it decides whether the distance counts from the
  // element's start or from its end. Set afterwards, it could move the station by the element's
  // length.
  station.m_type = type;
  station.storeStation(at);
  const bool cw = runoff.clockwise;
  // All four outside grades are written on each call, so one working station can serve step after
  // step with nothing left over from the step before.
  station.m_values[cw ? CS::kGradeLaneOutsideLeft : CS::kGradeLaneOutsideRight] = highLane;
  station.m_values[cw ? CS::kGradeShoulderOutsideLeft : CS::kGradeShoulderOutsideRight] = highShoulder;
  station.m_values[cw ? CS::kGradeLaneOutsideRight : CS::kGradeLaneOutsideLeft] = lowLane;
  station.m_values[cw ? CS::kGradeShoulderOutsideRight : CS::kGradeShoulderOutsideLeft] = lowShoulder;
}

KxRsSuperElevationCurve::Runoff KxRsSuperElevationCurve::runoffOf(const KxRsPlanEntityCurve* element, int n,
                                                                  const KxAgTableSuperElevation* table,
                                                                  bool start) const {
  // The plan is dereferenced without a test: calculateTwoSideOneLaneRoad() has returned before
  // this point if there is none.
  const KxRsAlignmentPlan& plan = *this->plan();
  Runoff r;
  r.clockwise = element->isClockWise() != 0;
  r.gH = r.clockwise ? m_laneLeftNormalGrade : m_laneRightNormalGrade;
  r.gL = r.clockwise ? m_laneRightNormalGrade : m_laneLeftNormalGrade;
  r.sH = r.clockwise ? m_shoulderLeftNormalGrade : m_shoulderRightNormalGrade;
  r.sL = r.clockwise ? m_shoulderRightNormalGrade : m_shoulderLeftNormalGrade;
  r.e = TableGrade(table, element->radius());
  r.dMin = table->minSuperElevationDist();
  r.dSame = table->shoulderElevationDistSameDir();
  r.dOpp = table->shoulderElevationDistOppositeDir();
  r.planEnd = plan.endStation();
  if (start) {
    // Later choices override earlier ones: the table's shortest runoff, capped by the room before
    // the curve, then the length of a spiral, then the user's length. For a curve beginning at 100
    // with a shortest runoff of 50, a spiral of 80 puts the far end at 20; a start shift of 5
    // moves both ends, to 105 and 25.
    const double begin = plan.stationAtParam(n);
    r.length = std::min(r.dMin, begin);
    if (n > 0 && IsSpiral(plan.at(n - 1))) r.length = plan.at(n - 1)->length(0);
    if (m_bUseUserLengthOnStart != 0) r.length = m_startUserLength;
    r.full = begin + m_startShift;
    r.outer = r.full - r.length;
  } else {
    // Mirrors the start side, with the room behind the curve as the cap: on a plan of length 500
    // with the curve ending at 480, a shortest runoff of 50 is cut to 20 and the far end falls at
    // 500.
    const double end = plan.stationAtParam(n + 1);
    r.length = std::min(r.dMin, plan.length() - end);
    if (n + 1 < plan.count() && IsSpiral(plan.at(n + 1))) r.length = plan.at(n + 1)->length(0);
    if (m_bUseUserLengthOnEnd != 0) r.length = m_endUserLength;
    r.full = end + m_endShift;
    r.outer = r.full + r.length;
  }
  return r;
}

bool KxRsSuperElevationCurve::runoffInside(const Runoff& r, bool start) const {
  // Positions exactly at 0.0 or at the plan's end still count as inside. The table's length is
  // capped to the room available, so it is a spiral's or user's length or a shift that can push a
  // runoff out; the caller then adds no stations on this side.
  const bool inside = start ? !(r.outer < 0.0) && !(r.full > r.planEnd) : !(r.full < 0.0) && !(r.outer > r.planEnd);
  if (!inside) {
    const CString text(start ? L"Выход отгона виража начала за пределы трассы"
                             : L"Выход отгона виража конца за пределы трассы");
    raiseFailure(text, text);
  }
  return inside;
}

bool KxRsSuperElevationCurve::runoffGradeKnown(const Runoff& r, bool start) const {
  // An unknown grade has to stop the caller here, or kNoValue would enter the distance formulas as
  // an ordinary number.
  if (r.e != KxSt::kNoValue) return true;
  if (kxag::superElevationEventsOn()) {
    const CString side(start ? L"начала" : L"конца");
    const CString quoted = CString(L"\"") + m_name + L"\": " + stationRangeText();
    raiseFailure(CString(L"Нет уклонов виража в таблице для кривой ") + quoted,
                 CString(L"Таблица виражей для кривой ") + quoted + L" не содержит уклонов виража. Отгон виража " +
                     side + L" не добавлен.");
  }
  return false;
}

// Callers test the results for being finite rather than the divisors for zero, since a
// floating-point division by zero yields an infinity or NaN.
bool KxRsSuperElevationCurve::runoffComputable(bool finite, bool start) const {
  if (finite) return true;
  if (kxag::superElevationEventsOn()) {
    const CString side(start ? L"начала" : L"конца");
    const CString text = CString(L"Отгон виража ") + side + L" не может быть рассчитан при заданных уклонах";
    const CString text2 = CString(L"Кривая \"") + m_name + L"\": " + stationRangeText() +
                          L". Уклон виража по таблице совпадает с нормальным уклоном полосы или длина отгона равна "
                          L"нулю, расстояния отгона не определены. Отгон виража " + side + L" не добавлен.";
    raiseFailure(text, text2);
  }
  return false;
}

void KxRsSuperElevationCurve::raiseNote(const CString& text, const CString& text2, const ZcGePoint2d* point) const {
  kxag::raiseSuperElevationEvent(KxSt::kEventInformation, text, text2, point);
}

// --- the calculation ---

void KxRsSuperElevationCurve::calculateTwoSideOneLaneRoad(int calcStart, int calcEnd) {
  // Works in a fixed order: find the element and its table, rebuild the requested sides, widen
  // them, then add normal sections at the alignment's ends. A missing plan or curve element ends
  // it without a message, a missing table with an error event if events are on; the stations are
  // unchanged in these cases.
  assertWriteEnabled();
  const KxRsAlignmentPlan* plan = this->plan();
  if (plan == nullptr) return;
  const int n = elementIndex(*plan);
  if (n < 0) return;
  KxRsPlanEntityCurve* element = plan->at(n)->asCurve();
  if (element == nullptr) return;
  const int c = plan->count();
  bool firstCurve = true, lastCurve = true;
  // Curves so large that they count as flat are still circular here, so the sections at the
  // alignment's ends are left to the outermost circular curve on that side.
  for (int k = n - 1; k >= 0 && firstCurve; --k) firstCurve = !IsCircular(plan->at(k));
  for (int k = n + 1; k < c && lastCurve; ++k) lastCurve = !IsCircular(plan->at(k));

  KxAgTableSuperElevationManager* tables = kxag::superElevationTables();
  const KxAgTableSuperElevation* table = tables != nullptr ? tables->getTable(m_tableSuperElevationName) : nullptr;
  ZcGePoint2d middle;
  curveMiddle(middle);
  const bool events = kxag::superElevationEventsOn();
  const CString quotedName = CString(L"\"") + m_name + L"\": ";
  if (table == nullptr) {
    if (events) {
      const CString range = stationRangeText();
      kxag::raiseSuperElevationEvent(
          KxSt::kEventError, CString(L"Не задана таблица виражей для кривой ") + quotedName + range,
          CString(L"Таблица виражей для кривой ") + quotedName + range +
              L" не задана или не может быть найдена. Расчет виража по данной кривой прерван.",
          &middle);
    }
    return;
  }
  if (events) {
    const CString text = CString(L"Расчет кривой ") + quotedName + stationRangeText();
    raiseNote(text, text, &middle);
  }

  // Half of the transition shared by two curves that touch. With a shortest runoff of 50, no
  // shifts and a joint at 300, this curve reaches its full grade at 325, while a preceding
  // neighbour with the same table leaves its own at 275.
  const double halfRunoff = table->minSuperElevationDist() / 2.0;
  auto flat = [&](int k) { return isTangent(plan->at(k), table) != 0; };
  auto spiral = [&](int k) { return IsSpiral(plan->at(k)); };
  auto curveNotFlat = [&](int k) { return IsCircular(plan->at(k)) && !flat(k); };
  auto same = [&](int k) { return isSameDirected(plan->at(k), element) != 0; };
  // A flat element t with the element x beyond it.
  auto tangentTest = [&](int t, int x) {
    // The limit depends on how x turns. With a same-direction minimum of 100, a flat stretch of
    // 120 gets the full runoff and one of 80 the one-sided transition; a length equal to the limit
    // is long enough.
    const double length = plan->at(t)->length(0);
    if (same(x)) return length >= table->minTangentLengthSameDir() ? RunoffCase::kNormal : RunoffCase::kShortSame;
    return length >= table->minTangentLengthOppositeDir() ? RunoffCase::kNormal : RunoffCase::kShortOpposite;
  };

  if (calcStart != 0) {
    removeStationsOnStart();
    // What remains after the removal is set aside, because the runoff methods add at the end of
    // the list and the start stations have to come first.
    const ZcArray<CS> kept = m_stations;
    m_stations.removeAll();
    RunoffCase chosen = RunoffCase::kNone;
    bool joined = false;
    // The curve opens the plan and leaves no room for a runoff, so a single normal section at
    // station 0.0 stands in for it.
    if (n == 0) {
      CS station = workingStation();
      station.storeStation(0.0);
      appendRaw(station);
    } else if (spiral(n - 1)) {
      // A spiral leads into the curve, so what lies beyond it decides. A flat element there gives
      // the full runoff if it opens the plan or follows another flat one; otherwise its length is
      // tested. Checking n == 1 and n == 2 first keeps the indexes n - 2 and n - 3 from falling
      // below 0.
      if (n == 1) chosen = RunoffCase::kNone;
      else if (flat(n - 2)) chosen = n == 2 || flat(n - 3) ? RunoffCase::kNormal : tangentTest(n - 2, n - 3);
      else if (curveNotFlat(n - 2)) chosen = same(n - 2) ? RunoffCase::kShortSame : RunoffCase::kNone;
      else if (spiral(n - 2)) chosen = same(n - 2) ? RunoffCase::kShortSame : RunoffCase::kShortOpposite;
    } else if (flat(n - 1)) {
      // No spiral here, the flat element touches the curve. In a plan of tangent and curve n is 1,
      // which gives the full runoff without reading n - 2.
      chosen = n == 1 || flat(n - 2) ? RunoffCase::kNormal : tangentTest(n - 1, n - 2);
    } else if (curveNotFlat(n - 1) && same(n - 1)) {
      // Two curves turning the same way touch. A touching curve that turns the other way matches
      // no branch and leaves kNone.
      chosen = RunoffCase::kShortSame;
      joined = true;
    }
    // A runoff that lies outside the plan, has no table grade or cannot be computed adds nothing,
    // hence the test for an empty list before the shift below.
    switch (chosen) {
      case RunoffCase::kNormal: calcTwoSideOneLaneRoadStartNormal(element, n, table); break;
      case RunoffCase::kShortSame: calcTwoSideOneLaneRoadStartShortLineSameDirected(element, n, table); break;
      case RunoffCase::kShortOpposite: calcTwoSideOneLaneRoadStartShortLineOppositelyDirected(element, n, table); break;
      case RunoffCase::kNone: break;
    }
    // Curves joined directly share one transition, centred on the joint.
    if (joined && !m_stations.isEmpty()) m_stations[0].storeStation(m_stations[0].station() + halfRunoff);
    for (const CS& station : kept) m_stations.append(station);
  }

  if (calcEnd != 0) {
    removeStationsOnEnd();
    // Remembers where the end side begins. The start stations are already ahead, so the end
    // stations can simply be added behind them.
    const int before = m_stations.length();
    RunoffCase chosen = RunoffCase::kNone;
    bool joined = false;
    if (n == c - 1) {
      // The curve closes the plan, so there is no runoff behind it; the section at the alignment's
      // end is added further down.
      chosen = RunoffCase::kNone;
    } else if (spiral(n + 1)) {
      // Mirrors the start side, with the upper bound tested before each look ahead. For 5
      // elements, the curve at 2, a spiral at 3 and a tangent at 4, n equals c - 3 and the full
      // runoff is chosen without reading index 5.
      if (n == c - 2) chosen = RunoffCase::kNone;
      else if (flat(n + 2)) chosen = n == c - 3 || flat(n + 3) ? RunoffCase::kNormal : tangentTest(n + 2, n + 3);
      else if (curveNotFlat(n + 2)) chosen = same(n + 2) ? RunoffCase::kShortSame : RunoffCase::kNone;
      else if (spiral(n + 2)) chosen = same(n + 2) ? RunoffCase::kShortSame : RunoffCase::kShortOpposite;
    } else if (flat(n + 1)) {
      chosen = n == c - 2 || flat(n + 2) ? RunoffCase::kNormal : tangentTest(n + 1, n + 2);
    } else if (curveNotFlat(n + 1) && same(n + 1)) {
      chosen = RunoffCase::kShortSame;
      joined = true;
    }
    switch (chosen) {
      case RunoffCase::kNormal: calcTwoSideOneLaneRoadEndNormal(element, n, table); break;
      case RunoffCase::kShortSame: calcTwoSideOneLaneRoadEndShortLineSameDirected(element, n, table); break;
      case RunoffCase::kShortOpposite: calcTwoSideOneLaneRoadEndShortLineOppositelyDirected(element, n, table); break;
      case RunoffCase::kNone: break;
    }
    // Comparing with the earlier length makes sure the station moved is one just added; if the end
    // runoff was refused, the last entry would belong to the start side.
    if (joined && m_stations.length() > before) {
      CS& last = m_stations[m_stations.length() - 1];
      last.storeStation(last.station() - halfRunoff);
    }
  }

  // Widening follows both runoffs because it looks up their stations by type and interpolates
  // between neighbours in the finished list.
  if (calcStart != 0) calcTwoSideOneLaneRoadStartWidth(element, n, table);
  if (calcEnd != 0) calcTwoSideOneLaneRoadEndWidth(element, n, table);

  const double tol = ZcGeContext::gTol.equalPoint();
  // The tolerance avoids a second station at practically the same place. append() is used rather
  // than appendRaw() because this station has to go in ahead of those already listed.
  if (firstCurve && !m_stations.isEmpty() && m_stations.first().station() > tol) {
    CS station = workingStation();
    station.m_type = CS::kAlignmentStart;
    station.storeStation(0.0);
    append(station);
  }
  if (lastCurve) {
    const double end = plan->endStation();
    // With an empty list the comparison runs against 0.0, so a plan of noticeable length still
    // gets its closing normal section.
    const double lastStation = m_stations.isEmpty() ? 0.0 : m_stations.last().station();
    if (end > lastStation + tol) {
      CS station = workingStation();
      station.m_type = CS::kAlignmentEnd;
      station.storeStation(end);
      append(station);
    }
  }
  // Reached once the element and the table were found, also where a side was refused and only
  // raised a failure event.
  m_bIsCalculated = 1;
}

// --- full runoff ---

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadStartNormal(KxRsPlanEntityCurve* element, int n,
                                                                const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  // Turns the road from the normal section to full superelevation. The steps are added in
  // ascending order, as appendRaw() does not sort.
  const Runoff r = runoffOf(element, n, table, true);
  if (!runoffInside(r, true) || !runoffGradeKnown(r, true)) return;
  const double e = r.e, gH = r.gH, gL = r.gL, sH = r.sH, sL = r.sL, L = r.length;
  // The high lane turns evenly from -gH to e over L. For gH = gL = 0.02, e = 0.06 and L = 80 it
  // gains 0.001 per unit of length, so it is level after d4 = 20 and reaches gL after d5 = 40.
  const double d4 = gH * L / (e + gH);
  const double d5 = (gH + std::fabs(gL)) * L / (e + gH);
  // Measured from the one-sided point: the further way until the lanes reach the low shoulder's
  // grade. With sL = 0.04 in the same example, 0.02 * 40 / 0.04 gives 20.
  const double d6 = (sL - gL) * (L - d5) / (e - gL);
  // Up to sL the low shoulder is at least as steep as the lane and keeps its grade; beyond that it
  // has to turn with the lane to the full grade.
  const bool rotateLowShoulder = e > sL;
  // Where the grades meet (e = -gH, or e = gL with the low shoulder turned)
  // a distance divides by zero: the side would get stations at infinite or
  // undefined places, so it gets none and a failure event.
  if (!runoffComputable(std::isfinite(d4) && std::isfinite(d5) && (!rotateLowShoulder || std::isfinite(d6)), true))
    return;
  // In the example, a full grade at 300 puts s0 at 220, the level point at 240, the one-sided
  // point at 260 and the shoulder's turn at 280.
  const double s0 = r.outer, s5 = s0 + d5;
  CS station = workingStation();
  // Ahead of the runoff proper the high shoulder goes from its own grade to that of the lane over
  // dSame. The step is left out if it would fall at or before station 0.
  setRunoffStep(station, r, CS::kRunoffBegin, s0 - r.dSame, -gH, -sH, -gL, -sL);
  if (s0 - r.dSame > 0.0) appendRaw(station);
  setRunoffStep(station, r, CS::kRunoffStart, s0, -gH, -gH, -gL, -sL);
  appendRaw(station);
  setRunoffStep(station, r, CS::kHighLaneLevel, s0 + d4, 0.0, 0.0, -gL, -sL);
  appendRaw(station);
  // From here both lanes lie in one plane, gL on the high side and -gL on the low side, and they
  // turn on together.
  setRunoffStep(station, r, CS::kOneSided, s5, gL, gL, -gL, -sL);
  appendRaw(station);
  if (rotateLowShoulder) {
    // The lanes have reached the shoulder's own grade, so the low shoulder is still at -sL here
    // and follows the lane from this station on.
    setRunoffStep(station, r, CS::kLowShoulderGrade, s5 + d6, sL, sL, -sL, -sL);
    appendRaw(station);
    raiseNote(L"Уклон внутренней обочины меньше уклона виража. Добавлено вращение внутренней обочины",
              L"Отгон виража перед кривой. Уклон внутренней обочины меньше уклона виража. Добавлен управляющий пикет - "
              L"начало вращения внутренней обочины.",
              nullptr);
  }
  // Without the shoulder step above the low shoulder ends at -sL; with it, it lies in the plane of
  // the lane at -e.
  setRunoffStep(station, r, CS::kFullSuperElevation, r.full, e, e, -e, rotateLowShoulder ? -e : -sL);
  appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->startPoint(0);
    const CString text = m_name + L": полный отгон виража в начале";
    raiseNote(text, text, &at);
  }
}

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadEndNormal(KxRsPlanEntityCurve* element, int n,
                                                              const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  const Runoff r = runoffOf(element, n, table, false);
  if (!runoffInside(r, false) || !runoffGradeKnown(r, false)) return;
  const double e = r.e, gH = r.gH, gL = r.gL, sH = r.sH, sL = r.sL, L = r.length;
  // The same distances as at the start, but taken back from the far end s1. With the start's
  // example values and s1 at 500, the full grade ends at 420 and the steps fall at 440, 460, 480
  // and 500.
  const double d4 = gH * L / (e + gH);
  const double d5 = (gH + std::fabs(gL)) * L / (e + gH);
  const double d6 = (sL - gL) * (L - d5) / (e - gL);
  const bool rotateLowShoulder = e > sL;
  // As at the start: no stations at infinite or undefined places.
  if (!runoffComputable(std::isfinite(d4) && std::isfinite(d5) && (!rotateLowShoulder || std::isfinite(d6)), false))
    return;
  const double s1 = r.outer;
  CS station = workingStation();
  // The steps run in reverse so that the stations ascend: the full section comes first and the
  // normal one last.
  setRunoffStep(station, r, CS::kFullSuperElevationEnd, r.full, e, e, -e, rotateLowShoulder ? -e : -sL);
  appendRaw(station);
  if (rotateLowShoulder) {
    setRunoffStep(station, r, CS::kLowShoulderGradeEnd, s1 - d5 - d6, sL, sL, -sL, -sL);
    appendRaw(station);
    raiseNote(L"Уклон внутренней обочины меньше уклона виража. Добавлено вращение внутренней обочины.",
              L"Отгон виража после кривой. Уклон внутренней обочины меньше уклона виража. Добавлен управляющий пикет - "
              L"конец вращения внутренней обочины.",
              nullptr);
  }
  setRunoffStep(station, r, CS::kOneSidedEnd, s1 - d5, gL, gL, -gL, -sL);
  appendRaw(station);
  setRunoffStep(station, r, CS::kHighLaneLevelEnd, s1 - d4, 0.0, 0.0, -gL, -sL);
  appendRaw(station);
  // Lanes are back at their normal grades, but the high shoulder still lies at the lane's grade;
  // it returns to its own over the next dSame.
  setRunoffStep(station, r, CS::kRunoffStartEnd, s1, -gH, -gH, -gL, -sL);
  appendRaw(station);
  // Appended also where it lies beyond the alignment's end.
  setRunoffStep(station, r, CS::kRunoffBeginEnd, s1 + r.dSame, -gH, -sH, -gL, -sL);
  appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->endPoint(0);
    const CString text = m_name + L": полный отгон виража в конце";
    raiseNote(text, text, &at);
  }
}

// --- transition to a curve turning the same way ---

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadStartShortLineSameDirected(KxRsPlanEntityCurve* element,
                                                                               int n,
                                                                               const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  const Runoff r = runoffOf(element, n, table, true);
  if (!runoffInside(r, true) || !runoffGradeKnown(r, true)) return;
  const KxRsAlignmentPlan& plan = *this->plan();
  // True if a flat element lies before the curve, directly or beyond one spiral. Curves that
  // touch, or are linked by spirals alone, have no flat stretch to hold a one-sided section.
  const bool flatBefore = isTangent(plan.at(n - 1), table) != 0 ||
                          (IsSpiral(plan.at(n - 1)) && n >= 2 && isTangent(plan.at(n - 2), table) != 0);
  const double e = r.e, gL = r.gL, sL = r.sL;
  CS station = workingStation();
  // Between curves turning the same way the section does not go back to the normal crown: the far
  // end stays one-sided, gL on the high side and -gL on the low side.
  setRunoffStep(station, r, CS::kRunoffStart, r.outer, gL, gL, -gL, -sL);
  if (r.outer > 0.0 && flatBefore) appendRaw(station);
  setRunoffStep(station, r, CS::kFullSuperElevation, r.full, e, e, -e, e > sL ? -e : -sL);
  // Outside the condition above, so a touching neighbour gets this station alone, and the
  // calculation then shifts it by half a runoff.
  appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->startPoint(0);
    const CString text = m_name + L": переходной участок виража в начале (однонаправленные кривые)";
    raiseNote(text, text, &at);
  }
}

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadEndShortLineSameDirected(KxRsPlanEntityCurve* element,
                                                                             int n,
                                                                             const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  const Runoff r = runoffOf(element, n, table, false);
  if (!runoffInside(r, false) || !runoffGradeKnown(r, false)) return;
  const KxRsAlignmentPlan& plan = *this->plan();
  const int c = plan.count();
  // n + 1 exists because this case is not chosen for the plan's last element; the element after a
  // spiral is tested against the count first.
  const bool flatAfter = isTangent(plan.at(n + 1), table) != 0 ||
                         (IsSpiral(plan.at(n + 1)) && n + 2 < c && isTangent(plan.at(n + 2), table) != 0);
  const double e = r.e, gL = r.gL, sL = r.sL;
  CS station = workingStation();
  setRunoffStep(station, r, CS::kFullSuperElevationEnd, r.full, e, e, -e, e > sL ? -e : -sL);
  appendRaw(station);
  // The one-sided section closes the transition and is dropped if nothing flat follows. A far end
  // exactly at the plan's end is kept.
  setRunoffStep(station, r, CS::kRunoffStartEnd, r.outer, gL, gL, -gL, -sL);
  if (!(r.outer > r.planEnd) && flatAfter) appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->endPoint(0);
    const CString text = m_name + L": переходной участок виража в конце (однонаправленные кривые)";
    raiseNote(text, text, &at);
  }
}

// --- partial runoff towards a curve turning the other way ---

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadStartShortLineOppositelyDirected(
    KxRsPlanEntityCurve* element, int n, const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  const Runoff r = runoffOf(element, n, table, true);
  if (!runoffInside(r, true) || !runoffGradeKnown(r, true)) return;
  const double e = r.e, sL = r.sL;
  // Lane grade reached at dOpp from the level far end, on a straight line from 0 to e over the
  // runoff: for e = 0.06, a length of 60 and dOpp = 10 it is 0.01.
  const double g = r.dOpp * e / r.length;
  // A runoff of no length gives infinite or undefined grades: none stored.
  if (!runoffComputable(std::isfinite(g), true)) return;
  CS station = workingStation();
  // The far end is level across the outside lanes and shoulders, a section that a curve to the
  // left and one to the right can share.
  setRunoffStep(station, r, CS::kRunoffBegin, r.outer, 0.0, 0.0, 0.0, 0.0);
  if (r.outer > 0.0) appendRaw(station);
  // Over the first dOpp the low shoulder goes from level to its normal grade while the lanes only
  // reach g. The stations ascend as long as dOpp is not longer than the runoff.
  setRunoffStep(station, r, CS::kLowShoulderGrade, r.outer + r.dOpp, g, g, -g, -sL);
  appendRaw(station);
  setRunoffStep(station, r, CS::kFullSuperElevation, r.full, e, e, -e, -sL);
  appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->startPoint(0);
    const CString text = m_name + L": неполный отгон виража в начале (разнонаправленные кривые)";
    raiseNote(text, text, &at);
  }
}

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadEndShortLineOppositelyDirected(KxRsPlanEntityCurve* element,
                                                                                   int n,
                                                                                   const KxAgTableSuperElevation* table) {
  assertWriteEnabled();
  const Runoff r = runoffOf(element, n, table, false);
  if (!runoffInside(r, false) || !runoffGradeKnown(r, false)) return;
  const double e = r.e, sL = r.sL;
  const double g = r.dOpp * e / r.length;
  // A runoff of no length gives infinite or undefined grades: none stored.
  if (!runoffComputable(std::isfinite(g), false)) return;
  CS station = workingStation();
  // The start side in reverse: full grade first, then g at dOpp before the far end, then the level
  // section.
  setRunoffStep(station, r, CS::kFullSuperElevationEnd, r.full, e, e, -e, -sL);
  appendRaw(station);
  setRunoffStep(station, r, CS::kLowShoulderGradeEnd, r.outer - r.dOpp, g, g, -g, -sL);
  appendRaw(station);
  setRunoffStep(station, r, CS::kRunoffBeginEnd, r.outer, 0.0, 0.0, 0.0, 0.0);
  if (!(r.outer > r.planEnd)) appendRaw(station);
  if (kxag::superElevationEventsOn()) {
    const ZcGePoint2d at = element->endPoint(0);
    const CString text = m_name + L": неполный отгон виража в конце (разнонаправленные кривые)";
    raiseNote(text, text, &at);
  }
}

// --- widening ---

void KxRsSuperElevationCurve::widenStation(CS& station, double widening, bool clockwise, bool highSide,
                                           double minShoulder) const {
  // Clockwise curves are low on the right.
  const bool right = clockwise != highSide;
  // Starts from the curve's normal widths, not from those in the station, so widening a station
  // twice does not add up.
  const unsigned lanes = static_cast<unsigned>(right ? m_laneRightCount : m_laneLeftCount);
  const double laneWidth = right ? m_laneRightNormalWidth : m_laneLeftNormalWidth;
  const double shoulderWidth = right ? m_shoulderRightNormalWidth : m_shoulderLeftNormalWidth;
  // The lane grows by the full widening while the shoulder gives up as much as it can. With one
  // lane of 3.75, a shoulder of 2.5, a widening of 1.0 and a minimum of 2.0, the lane becomes 4.75
  // and the shoulder 2.0 instead of 1.5.
  station.m_values[right ? CS::kWidthLaneOutsideRight : CS::kWidthLaneOutsideLeft] = lanes * laneWidth + widening;
  station.m_values[right ? CS::kWidthShoulderOutsideRight : CS::kWidthShoulderOutsideLeft] =
      std::max(shoulderWidth - widening, minShoulder);
}

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadStartWidth(KxRsPlanEntityCurve* element, int,
                                                               const KxAgTableSuperElevation* table) {
  const double w = TableWidening(table, element->radius());
  // Also keeps w out of the divisions below when it is 0.
  if (w == 0.0 || w == KxSt::kNoValue) return;
  // Widening grows from station a to station b. Without a kRunoffBegin station it starts at the
  // first one in the list; without a full-superelevation station there is nothing to widen towards
  // and the method ends.
  int a = 0, b = -1;
  for (int i = 0; i < m_stations.length(); ++i) {
    const CS::StationType type = m_stations[i].m_type;
    if (type == CS::kFullSuperElevation) {
      b = i;
      break;
    }
    if (type == CS::kRunoffBegin) a = i;
  }
  if (b < 0) return;
  const bool clockwise = element->isClockWise() != 0;
  // The low side of the curve is the inner one, so a clockwise curve has its inner shoulder on the
  // right.
  const double inner = clockwise ? m_shoulderRightNormalWidth : m_shoulderLeftNormalWidth;
  const double outer = clockwise ? m_shoulderLeftNormalWidth : m_shoulderRightNormalWidth;
  const double minS = table->minShoulderWidth();
  const double sa = m_stations[a].station();
  // With a and b the same the span is set to 1.0, which stands in for a distance of zero.
  const double span = a == b ? 1.0 : m_stations[b].station() - sa;
  const bool events = kxag::superElevationEventsOn();
  const ZcGePoint2d startPoint = element->startPoint(0);
  // The shoulder can absorb part of the widening but not all of it, so it stops narrowing on the
  // way and the width line gets a bend there. For inner = 2.5, minS = 2.0, w = 1.0 and a span of
  // 80 the bend lies 40 behind a.
  if (inner - w < minS && inner - minS > 0.0) {
    CS station(this, ownerDbObject());
    // Set before the call because the interpolation between two stations leaves the type alone.
    station.m_type = CS::kWideningLowShoulder;
    if (createInterpolatedCriticalStation(sa + (inner - minS) * span / w, station) != 0) {
      append(station);
      // The new station normally lands between a and b, so b moves up by one to keep naming the
      // full-superelevation station.
      ++b;
      if (events)
        raiseNote(L"Добавлено изменение общей ширины внутренней полосы с обочиной в отгоне виража начала",
                  L"Отгон виража в начале кривой. Ширины обочины, согласно таблице виража, недостаточно для уширения "
                  L"внутренней полосы за счет нее, поэтому добавлен управляющий пикет для уширения внутренней полосы "
                  L"при постоянной ширине обочины.",
                  &startPoint);
    }
  }
  const bool outside = m_bUseWidthChangingForOutsideLine != 0;
  // Equal shoulders reach the minimum at the same distance, so the station added for the low side
  // already serves the high side and no second one is needed.
  if (outside && m_shoulderLeftNormalWidth != m_shoulderRightNormalWidth && outer - w < minS && outer - minS > 0.0) {
    CS station(this, ownerDbObject());
    station.m_type = CS::kWideningHighShoulder;
    if (createInterpolatedCriticalStation(sa + (outer - minS) * span / w, station) != 0) {
      append(station);
      ++b;
      if (events)
        raiseNote(L"Расчитан учет изменения общей ширины внешней полосы с обочиной в отгоне виража начала",
                  L"Отгон виража в начале кривой. Ширины обочины, согласно таблице виража, недостаточно для уширения "
                  L"внешней полосы за счет нее, поэтому добавлен управляющий пикет для уширения внутренней полосы "
                  L"при постоянной ширине обочины.",
                  &startPoint);
    }
  }
  // b grows also where an added station replaced one at its place: the
  // range stops at the list's end rather than reading beyond it.
  for (int i = a; i <= b && i < m_stations.length(); ++i) {
    // Two stations at one place would divide by a span of zero and store
    // undefined widths: the whole widening applies there instead.
    const double share = a == b || span == 0.0 ? w : (m_stations[i].station() - sa) * w / span;
    // The share rises in a straight line: 0 at a, 0.5 at 40 of a span of 80 with w = 1.0, and the
    // whole w at b. The low side is always widened, the high side if the curve asks for it.
    widenStation(m_stations[i], share, clockwise, false, minS);
    if (outside) widenStation(m_stations[i], share, clockwise, true, minS);
  }
}

void KxRsSuperElevationCurve::calcTwoSideOneLaneRoadEndWidth(KxRsPlanEntityCurve* element, int,
                                                             const KxAgTableSuperElevation* table) {
  const double w = TableWidening(table, element->radius());
  // An empty list has to end here, since station b is read below without a further test.
  if (w == 0.0 || w == KxSt::kNoValue || m_stations.isEmpty()) return;
  // Here a is the end of the full superelevation and b the far end of the runoff, so the widening
  // falls from a to b.
  int a = -1, b = -1;
  for (int i = 0; i < m_stations.length(); ++i) {
    const CS::StationType type = m_stations[i].m_type;
    if (type == CS::kRunoffBeginEnd) {
      b = i;
      break;
    }
    if (type == CS::kFullSuperElevationEnd) a = i;
  }
  // The same-direction transition adds no kRunoffBeginEnd station, so the last one in the list
  // takes its place; without a kFullSuperElevationEnd station a falls on b.
  if (b < 0) b = m_stations.length() - 1;
  if (a < 0) a = b;
  const bool clockwise = element->isClockWise() != 0;
  const double inner = clockwise ? m_shoulderRightNormalWidth : m_shoulderLeftNormalWidth;
  const double outer = clockwise ? m_shoulderLeftNormalWidth : m_shoulderRightNormalWidth;
  const double minS = table->minShoulderWidth();
  const double sb = m_stations[b].station();
  // Without an end runoff (a = b) a span of zero would place the added
  // station on station b itself, where it replaces that station (a start
  // station when the end has none) and leaves b beyond the list: the span is
  // 1.0 there, as at the start, and the whole widening applies.
  const double span = a == b ? 1.0 : sb - m_stations[a].station();
  // As at the start, but the bend is measured back from b: with the same widths, a span of 80 and
  // b at 530 it lies at 490.
  if (inner - w < minS && inner - minS > 0.0) {
    CS station(this, ownerDbObject());
    station.m_type = CS::kWideningLowShoulderEnd;
    if (createInterpolatedCriticalStation(sb - (inner - minS) * span / w, station) != 0) {
      append(station);
      ++b;
      if (kxag::superElevationEventsOn()) {
        const ZcGePoint2d endPoint = element->endPoint(0);
        raiseNote(L"Расчитан учет изменения общей ширины внутренней полосы с обочиной в отгоне виража конца",
                  L"Отгон виража в конце кривой. Ширины обочины, согласно таблице виража, недостаточно для уширения "
                  L"внутренней полосы за счет нее, поэтому добавлен управляющий пикет для уширения внутренней полосы "
                  L"при постоянной ширине обочины.",
                  &endPoint);
      }
    }
  }
  const bool outside = m_bUseWidthChangingForOutsideLine != 0;
  // Unequal shoulders give the high side a bend of its own; with equal ones both sides share the
  // station added above.
  if (outside && m_shoulderLeftNormalWidth != m_shoulderRightNormalWidth && outer - w < minS && outer - minS > 0.0) {
    CS station(this, ownerDbObject());
    station.m_type = CS::kWideningHighShoulderEnd;
    if (createInterpolatedCriticalStation(sb - (outer - minS) * span / w, station) != 0) {
      append(station);
      ++b;
    }
  }
  // b grows also where an added station replaced one at its place: its
  // station is read from the list's last one rather than beyond the list.
  const double end = m_stations[std::min(b, m_stations.length() - 1)].station();
  // Station b stays out of the loop: its share would be 0 where a and b differ, so it keeps the
  // normal widths it was built with.
  for (int i = a; i < b && i < m_stations.length(); ++i) {
    // Two stations at one place would divide by a span of zero and store
    // undefined widths: the whole widening applies there instead.
    const double share = a == b || span == 0.0 ? w : (end - m_stations[i].station()) * w / span;
    // Here the share falls towards the far end: the whole w at a, and 0.5 with 40 of a span of 80
    // left and w = 1.0.
    widenStation(m_stations[i], share, clockwise, false, minS);
    if (outside) widenStation(m_stations[i], share, clockwise, true, minS);
  }
}
