// The horizontal-geometry band's reading of the band alignment's plan:
// element, break and PI lists in the view alignment's stationing, and the
// label values of elements and PIs.
#include "KxMtProfile.h"

#include "KxDbProfile.h"
#include "KxPfTypes.h"

#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsPlanEntityBreak.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <mfc/Variant.h>
#include <numerics/KxMtNoValue.h>

#include <cmath>

namespace {

// The plan that stations are converted to, or null when nothing is
// converted (no view alignment, or the band alignment is the view's).
const KxRsAlignmentPlan* MhViewPlan() {
  KxDbAlignment* band = KxMtProfile::alignmentBandHG();
  KxDbAlignment* view = KxMtProfile::alignmentView();
  // Two open pointers with the same number count as one alignment, so the pointer test alone would
  // not be enough.
  if (band == nullptr || view == nullptr || band == view || band->number() == view->number()) return nullptr;
  return &view->plan();
}

// Turns a band station into a view station. With no view plan the station comes back unchanged,
// and kNoValue passes through so that a missing station stays missing. The band slot is read
// without a null test, which relies on MhViewPlan giving a plan only when both slots are filled.
double MhConvert(double station, const KxRsAlignmentPlan* viewPlan) {
  if (viewPlan == nullptr || station == KxSt::kNoValue) return station;
  return kxdbConvertLength(station, KxMtProfile::alignmentBandHG()->plan(), *viewPlan, 1);
}

// Converts a group's or element's range; false when it lies beside the
// view alignment. Where only one end falls outside, that end becomes the
// view plan's end on that side; where both do, the points a and b decide
// whether the range spans the view alignment.
bool MhConvertRange(double& start, double& end, const ZcGePoint2d& a, const ZcGePoint2d& b,
                    const KxRsAlignmentPlan* viewPlan) {
  // With nothing to convert, the range is kept as it is and counts as inside.
  if (viewPlan == nullptr) return true;
  const double cs = MhConvert(start, viewPlan), ce = MhConvert(end, viewPlan);
  if (cs != KxSt::kNoValue && ce != KxSt::kNoValue) {
    start = cs, end = ce;
  } else if (cs != KxSt::kNoValue) {
    // For example, a start that converts to 250 and an end that does not, on a view plan ending at
    // 900, give 250 to 900.
    start = cs, end = viewPlan->endStation();
  } else if (ce != KxSt::kNoValue) {
    start = viewPlan->startStation(), end = ce;
  } else {
    const ZcGePoint2d s = viewPlan->startPoint(), e = viewPlan->endPoint();
    // The range spans the view when its two points lie nearest to opposite ends of the view plan.
    // With the view from (0,0) to (100,0), points (-10,0) and (110,0) pass: the first is nearer
    // the start, the second nearer the end. Points (-30,0) and (-10,0) are both nearer the start,
    // so the range is dropped.
    const bool stays = a.distanceTo(s) < a.distanceTo(e) ? b.distanceTo(s) > b.distanceTo(e)
                                                         : b.distanceTo(s) < b.distanceTo(e);
    if (!stays) return false;
    // A spanning range becomes the full length of the view plan, written from its start to its end
    // whichever way the element runs.
    start = viewPlan->startStation(), end = viewPlan->endStation();
  }
  return true;
}

// Maps an element to its band kind. Clockwise turns take the Plus kinds and the others the Minus
// kinds. The casts give null for a different element type, so whatever is neither curve, spiral
// nor tangent ends up as a break.
int MhKind(const KxRsPlanEntity* e) {
  if (const KxRsPlanEntityCurve* c = e->asCurve(); c != nullptr)
    return c->isClockWise() != 0 ? KxPf::kBandHGCurvePlus : KxPf::kBandHGCurveMinus;
  if (const KxRsPlanEntitySpiral* s = e->asSpiral(); s != nullptr) {
    const bool cw = s->isClockWise() != 0;
    // An infinite radius marks the straight end of a spiral: at the start the spiral leads into a
    // curve, at the end it leads out, and with neither it joins two curves. The absolute value
    // lets an infinite radius of either sign match.
    if (std::fabs(s->startRadius()) == kxmt::kInfiniteRadius)
      return cw ? KxPf::kBandHGSpiralPlusIn : KxPf::kBandHGSpiralMinusIn;
    if (std::fabs(s->endRadius()) == kxmt::kInfiniteRadius)
      return cw ? KxPf::kBandHGSpiralPlusOut : KxPf::kBandHGSpiralMinusOut;
    return cw ? KxPf::kBandHGSpiralPlusBetween : KxPf::kBandHGSpiralMinusBetween;
  }
  if (e->asTangent() != nullptr) return KxPf::kBandHGTangent;
  // A break, and a turnout sitting at one point of the plan.
  return KxPf::kBandHGBreak;
}

// The angle in radians between the incoming and outgoing legs at the PI. For back (0,0), PI
// (100,0) and ahead (100,50) the legs are (100,0) and (0,50), which gives half pi.
double MhTurnAngle(const KxRsAlignmentPlan::PIInfo& pi) {
  const ZcGeVector2d in = pi.point - pi.backPoint, out = pi.aheadPoint - pi.point;
  // A leg of zero length has no direction, so the turn is taken as 0 instead of asking for an
  // angle with a null vector.
  if (in.length() == 0.0 || out.length() == 0.0) return 0.0;
  return in.angleTo(out);
}

// The index range of a PI record inside the plan, or false.
bool MhPIRange(const KxRsAlignmentPlan& plan, const KxRsAlignmentPlan::PIInfo& pi) {
  // Both indices must pass before they are handed to plan.at(). An empty or reversed range fails
  // too.
  return pi.firstIndex >= 0 && pi.lastIndex >= pi.firstIndex && pi.lastIndex < plan.count();
}

double MhGroupLength(const KxRsAlignmentPlan& plan, const KxRsAlignmentPlan::PIInfo& pi) {
  double sum = 0.0;
  // Both ends are included, so a group from 4 to 6 adds up three elements. The indices must
  // already lie inside the plan.
  for (int i = pi.firstIndex; i <= pi.lastIndex; ++i) sum += plan.at(i)->length(1);
  return sum;
}

COleVariant MhText(const CString& text) { return COleVariant(text); }

}  // namespace

// Fills four parallel lists, one entry per element that reaches the view alignment. Elements
// beside it are left out, so indices carries the plan index that getAlignmentBandHG_Value expects.
// With an empty band slot the lists are not even cleared.
int KxMtProfile::getAlignmentBandHG_Elements(ZcArray<int>& kinds, ZcArray<double>& starts, ZcArray<double>& ends,
                                             ZcArray<int>& indices) {
  if (s_pAlignmentBandHG == nullptr) return 0;
  kinds.setLogicalLength(0);
  starts.setLogicalLength(0);
  ends.setLogicalLength(0);
  indices.setLogicalLength(0);
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  const KxRsAlignmentPlan* viewPlan = MhViewPlan();
  double sum = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    // Stations here are running sums of lengths from 0. Elements of 100, 50 and 80 give 0 to 100,
    // 100 to 150 and 150 to 230.
    double start = sum, end = sum + e->length(1);
    // The sum is taken before the conversion, because MhConvertRange overwrites end with a view
    // station and a dropped element must still move the sum forward.
    sum = end;
    if (!MhConvertRange(start, end, e->startPoint(1), e->endPoint(1), viewPlan)) continue;
    kinds.append(MhKind(e));
    starts.append(start);
    ends.append(end);
    indices.append(i);
  }
  return 1;
}

int KxMtProfile::getAlignmentBandHG_Break(ZcArray<double>& stations, ZcArray<int>& clockwise,
                                          ZcArray<int>& indices) {
  if (s_pAlignmentBandHG == nullptr) return 0;
  stations.setLogicalLength(0);
  clockwise.setLogicalLength(0);
  indices.setLogicalLength(0);
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  const KxRsAlignmentPlan* viewPlan = MhViewPlan();
  double sum = 0.0;
  for (int i = 0; i < plan.count(); ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    if (const KxRsPlanEntityBreak* b = e->asBreak(); b != nullptr) {
      // The sum holds the lengths of the elements before the break, so it is the station at which
      // the break sits. Its own length is added at the foot of the loop.
      const double station = MhConvert(sum, viewPlan);
      // A break that has no station on the view alignment is left out of all three lists together,
      // which keeps them parallel.
      if (station != KxSt::kNoValue) {
        stations.append(station);
        clockwise.append(b->isClockWise() != 0 ? 1 : 0);
        indices.append(i);
      }
    }
    sum += e->length(0);
  }
  return 1;
}

// Fills seven parallel lists, one entry per PI that has a station on the view alignment. An empty
// band slot gives 0 with the lists untouched, while a plan that yields no PIs gives 0 with the
// lists emptied.
int KxMtProfile::getAlignmentBandHG_PI_Data(ZcArray<KxRsAlignmentPlan::PIInfo>& pis, ZcArray<int>& sides,
                                            ZcArray<int>& numbers, ZcArray<CString>& descriptions,
                                            ZcArray<int>& curves, ZcArray<int>& spiralsIn, ZcArray<int>& spiralsOut) {
  if (s_pAlignmentBandHG == nullptr) return 0;
  pis.setLogicalLength(0);
  sides.setLogicalLength(0);
  numbers.setLogicalLength(0);
  descriptions.setLogicalLength(0);
  curves.setLogicalLength(0);
  spiralsIn.setLogicalLength(0);
  spiralsOut.setLogicalLength(0);
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  ZcArray<KxRsAlignmentPlan::PIInfo> all;
  if (plan.getTangentIntersectionPoints(all, 1, 0, 0) == 0) return 0;
  const KxRsAlignmentPlan* viewPlan = MhViewPlan();
  for (int j = 0; j < all.length(); ++j) {
    // A copy is changed, so the station in the output is a view station while the index range
    // still refers to the band plan.
    KxRsAlignmentPlan::PIInfo pi = all[j];
    const double station = MhConvert(pi.station, viewPlan);
    if (station == KxSt::kNoValue) continue;
    pi.station = station;
    // A value of -1 means that the PI has no such element. A PI whose index range is invalid is
    // still listed, with -1 in all three.
    int curve = -1, in = -1, out = -1;
    const int f = pi.firstIndex, l = pi.lastIndex;
    if (MhPIRange(plan, pi)) {
      if (pi.type == KxSt::kPICurve) {
        curve = f;
      } else if (pi.type == KxSt::kPISpiralSpiral) {
        in = f, out = l;
      } else if (pi.type == KxSt::kPISpiralCurveSpiral) {
        // A range from 4 to 6 gives spiral in 4, curve 5 and spiral out 6. With two elements, the
        // type of the first tells which spiral is absent: curve then spiral has no spiral in,
        // spiral then curve has no spiral out. Other sizes leave all three at -1.
        if (l - f + 1 == 3) curve = f + 1, in = f, out = l;
        else if (l - f + 1 == 2 && plan.at(f)->asCurve() != nullptr) curve = f, out = l;
        else if (l - f + 1 == 2 && plan.at(f)->asSpiral() != nullptr) curve = l, in = f;
      }
    }
    pis.append(pi);
    sides.append(pi.isCounterClockWise != 0 ? KxPf::kBandHGPILeft : KxPf::kBandHGPIRight);
    // The number counts from the PI's place in the unfiltered list, so PIs dropped above leave
    // gaps: with a start number of 1 and the first PI dropped, the first one listed is number 2.
    numbers.append(j + s_pAlignmentBandHG->startNumberPI());
    descriptions.append(s_pAlignmentBandHG->descriptionPI(j + 1));
    curves.append(curve);
    spiralsIn.append(in);
    spiralsOut.append(out);
  }
  return 1;
}

// Builds the rows for PIs made of several elements. pis receives the plan's full PI list with its
// stations unconverted, and piIndices ties each row to its PI, since some PIs give no row.
int KxMtProfile::getAlignmentBandHG_PI_Array(ZcArray<KxRsAlignmentPlan::PIInfo>& pis, ZcArray<int>& codes,
                                             ZcArray<double>& starts, ZcArray<double>& ends, ZcArray<int>& piIndices,
                                             ZcArray<double>& spiralInStarts, ZcArray<double>& spiralInEnds,
                                             ZcArray<double>& curveStarts, ZcArray<double>& curveEnds,
                                             ZcArray<double>& spiralOutStarts, ZcArray<double>& spiralOutEnds) {
  for (ZcArray<double>* a : {&starts, &ends, &spiralInStarts, &spiralInEnds, &curveStarts, &curveEnds,
                             &spiralOutStarts, &spiralOutEnds})
    a->setLogicalLength(0);
  codes.setLogicalLength(0);
  piIndices.setLogicalLength(0);
  pis.setLogicalLength(0);
  // The slot is tested after the lists are cleared, so a failed call leaves them empty and not
  // filled from an earlier call.
  if (s_pAlignmentBandHG == nullptr) return 0;
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  const int result = plan.getTangentIntersectionPoints(pis, 1, 1, 0);
  const KxRsAlignmentPlan* viewPlan = MhViewPlan();
  for (int j = 0; j < pis.length(); ++j) {
    const KxRsAlignmentPlan::PIInfo& pi = pis[j];
    if (!MhPIRange(plan, pi)) continue;
    const KxRsPlanEntity* first = plan.at(pi.firstIndex);
    const KxRsPlanEntity* last = plan.at(pi.lastIndex);
    int code = 0;
    // The pairs are start and end of the spiral in, the curve and the spiral out, in that order.
    // Whatever a group type does not set stays kNoValue.
    double part[6] = {KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue, KxSt::kNoValue};
    if (pi.type == KxSt::kPISpiralCurveSpiral) {
      // The element after the first is the group's circular curve; a group
      // without one there is passed over.
      const int ci = pi.firstIndex + 1;
      if (ci > pi.lastIndex || plan.at(ci)->asCurve() == nullptr) continue;
      const KxRsPlanEntity* curve = plan.at(ci);
      const KxRsPlanEntitySpiral* spiral = first->asSpiral();
      // The first spiral decides the direction; a group that does not begin with a spiral takes
      // the Minus code.
      code = spiral != nullptr && spiral->isClockWise() != 0 ? KxPf::kBandHGComboSpiCurSpiPlus
                                                             : KxPf::kBandHGComboSpiCurSpiMinus;
      // A missing spiral becomes a range of zero length at the curve's end. A spiral from 150 to
      // 200 and a curve from 200 to 300 with no spiral out give 150, 200, 200, 300, 300, 300.
      part[0] = spiral != nullptr ? first->startStation(1) : curve->startStation(1);
      part[1] = spiral != nullptr ? first->endStation(1) : curve->startStation(1);
      part[2] = curve->startStation(1);
      part[3] = curve->endStation(1);
      const bool spiralOut = last->asSpiral() != nullptr && last != first;
      part[4] = spiralOut ? last->startStation(1) : curve->endStation(1);
      part[5] = spiralOut ? last->endStation(1) : curve->endStation(1);
    } else if (pi.type == KxSt::kPISpiralSpiral) {
      const KxRsPlanEntitySpiral* spiral = first->asSpiral();
      code = spiral != nullptr && spiral->isClockWise() != 0 ? KxPf::kBandHGComboSpiSpiPlus
                                                             : KxPf::kBandHGComboSpiSpiMinus;
      // Two joined spirals have no curve between them, so the curve pair stays kNoValue.
      part[0] = first->startStation(1), part[1] = first->endStation(1);
      part[4] = last->startStation(1), part[5] = last->endStation(1);
    } else if (pi.type == KxSt::kPIGroup) {
      // A multi-curve group reports its overall range alone; all six part stations stay kNoValue.
      code = KxPf::kBandHGMultiCurve;
    } else {
      // Other PI types, a plain curve among them, give no row.
      continue;
    }
    double start = first->startStation(1), end = last->endStation(1);
    if (viewPlan != nullptr) {
      // The loop variable is a reference, so the converted stations go back into part. A part
      // station outside the view alignment becomes kNoValue and is not moved to the view's end.
      for (double& p : part) p = MhConvert(p, viewPlan);
      const double cs = MhConvert(start, viewPlan), ce = MhConvert(end, viewPlan);
      if (cs == KxSt::kNoValue && ce == KxSt::kNoValue) continue;
      // The overall range, unlike the parts, is cut off at the view plan's ends. A group with
      // neither end on the view has already been passed over.
      start = cs != KxSt::kNoValue ? cs : viewPlan->startStation();
      end = ce != KxSt::kNoValue ? ce : viewPlan->endStation();
    }
    codes.append(code);
    starts.append(start);
    ends.append(end);
    piIndices.append(j);
    spiralInStarts.append(part[0]);
    spiralInEnds.append(part[1]);
    curveStarts.append(part[2]);
    curveEnds.append(part[3]);
    spiralOutStarts.append(part[4]);
    spiralOutEnds.append(part[5]);
  }
  // This is the plan's own result for the PI search and not the number of rows, which may be 0
  // even when it reports success.
  return result;
}

// Looks a label key up among those of the element's type. The result 0 means that no value can be
// given; an unknown key gives 1 with value untouched in the tangent, spiral and break branches, so
// the caller should set value beforehand.
int KxMtProfile::getAlignmentBandHG_Value(int element, const CString& key,
                                          const ZcArray<KxRsAlignmentPlan::PIInfo>& pis, COleVariant& value,
                                          const KxStValue* format, KxDbProfile* profile1, KxDbProfile* profile2) {
  if (s_pAlignmentBandHG == nullptr) return 0;
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  if (element < 0 || element >= plan.count()) return 0;
  const KxRsPlanEntity* e = plan.at(element);
  // True when the key equals one of the names exactly, case included. Several names can stand for
  // the same value.
  auto is = [&key](std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
      if (key.Compare(n) == 0) return true;
    return false;
  };
  // This helper and the two below set value and return 1, so a key can be answered in a single
  // return statement.
  auto real = [&value](double v) {
    value = v;
    return 1;
  };
  // Gives formatted text and not a number, in the band alignment's own stationing.
  auto station = [&value, format](double s) {
    value = MhText(KxMtProfile::stationToStringBandHG(s, format));
    return 1;
  };
  auto elevation = [&value](KxDbProfile* profile, double s) {
    // A missing profile still counts as answered: the result is 1 and value holds kNoValue, which
    // the caller must recognise.
    value = profile != nullptr ? profile->elevationAt(s) : KxSt::kNoValue;
    return 1;
  };
  // The six elevation keys, at the element's own (flag 0) stations.
  auto elevations = [&](int& result) {
    // The middle is halfway by station: an element from 200 to 300 is read at 250.
    const double s = e->startStation(0), t = e->endStation(0), m = (s + t) * 0.5;
    const struct {
      const wchar_t* key;
      KxDbProfile* profile;
      double at;
    } rows[6] = {{L"Начало - Отметка - Профиль 1", profile1, s}, {L"Середина - Отметка - Профиль 1", profile1, m},
                 {L"Конец - Отметка - Профиль 1", profile1, t},  {L"Начало - Отметка - Профиль 2", profile2, s},
                 {L"Середина - Отметка - Профиль 2", profile2, m}, {L"Конец - Отметка - Профиль 2", profile2, t}};
    for (const auto& row : rows)
      if (key.Compare(row.key) == 0) {
        result = elevation(row.profile, row.at);
        // The boolean says only that the key was one of the six; the value's own outcome travels
        // through result.
        return true;
      }
    return false;
  };
  int result = 1;
  if (const KxRsPlanEntityTangent* t = e->asTangent(); t != nullptr) {
    if (is({L"Длина", L"Полная длина"})) return real(e->length(1));
    if (is({L"Направление"})) return real(t->azimuth());
    if (is({L"Начало - Пикет", L"Начало полной прямой - Пикет"})) return station(e->startStation(1));
    if (is({L"Начало - Восток", L"Начало полной прямой - Восток"})) return real(e->startEasting(1));
    if (is({L"Начало - Север", L"Начало полной прямой - Север"})) return real(e->startNorthing(1));
    if (is({L"Конец - Пикет", L"Конец полной прямой - Пикет"})) return station(e->endStation(1));
    if (is({L"Конец - Восток", L"Конец полной прямой - Восток"})) return real(e->endEasting(1));
    if (is({L"Конец - Север", L"Конец полной прямой - Север"})) return real(e->endNorthing(1));
    if (elevations(result)) return result;
    return 1;
  }
  if (const KxRsPlanEntityCurve* c = e->asCurve(); c != nullptr) {
    // The first PI of a curve kind whose elements enclose this one.
    int position = -1;
    for (int j = 0; j < pis.length() && position < 0; ++j) {
      const KxSt::PIType type = pis[j].type;
      // The range test depends on the order of the PIType enumeration, where the curve kinds run
      // from kPICurve to kPIGroup. The indices in pis must refer to the band plan.
      if (type >= KxSt::kPICurve && type <= KxSt::kPIGroup && pis[j].firstIndex <= element &&
          element <= pis[j].lastIndex)
        position = j;
    }
    // Without an enclosing PI no key is answered, not even those that need the curve alone, such
    // as its radius.
    if (position < 0) return 0;
    const KxRsAlignmentPlan::PIInfo& pi = pis[position];
    // These two kinds hold a single circular curve, so its radius can stand for the whole PI. A
    // group may hold several radii.
    const bool roundType = pi.type == KxSt::kPICurve || pi.type == KxSt::kPISpiralCurveSpiral;
    const double turn = MhTurnAngle(pi);
    const double tangentLength = pi.point.distanceTo(pi.backPoint);
    if (is({L"Радиус", L"Кривая - Радиус"})) return real(c->radius());
    if (is({L"Длина", L"Кривая - Длина", L"Полная длина"})) return real(e->length(1));
    if (is({L"Угол кривой", L"Кривая - Угол поворота"})) return real(c->angleChange(1));
    if (is({L"Кривизна", L"Кривая - Кривизна"})) return real(c->degree());
    if (is({L"Тангенс", L"Кривая - Тангенс"})) return real(c->tangent());
    if (is({L"Длина хорды", L"Кривая - Длина хорды"})) return real(c->chord());
    if (is({L"Домер", L"Кривая - Домер"})) return real(c->middleOrdinate());
    if (is({L"Биссектриса", L"Кривая - Биссектриса"})) return real(c->bisectrix());
    if (is({L"Длина предыдущей клотоиды"})) {
      // The first element has nothing before it, so the index is guarded. A neighbour that is
      // absent or not a spiral gives 0 and leaves value alone.
      const KxRsPlanEntity* p = element > 0 ? plan.at(element - 1) : nullptr;
      return p != nullptr && p->asSpiral() != nullptr ? real(p->length(0)) : 0;
    }
    if (is({L"Длина следующей клотоиды"})) {
      const KxRsPlanEntity* n = element + 1 < plan.count() ? plan.at(element + 1) : nullptr;
      return n != nullptr && n->asSpiral() != nullptr ? real(n->length(0)) : 0;
    }
    // The curve's own tangent intersection is projected onto the band plan, and x of the result is
    // used as the station. In a group this point can differ from the PI of the whole group, which
    // the plain PI keys read from pi.
    if (is({L"ВУ кривой - Пикет", L"Кривая - ВУ - Пикет"})) return station(plan.stationOffset(c->intersection(0)).x);
    if (is({L"ВУ кривой - Восток", L"Кривая - ВУ - Восток"})) return real(c->intersection(0).x);
    if (is({L"ВУ кривой - Север", L"Кривая - ВУ - Север"})) return real(c->intersection(0).y);
    if (is({L"ВУ - Номер"})) {
      // The cast picks the variant's assignment from long; COleVariant has none for int.
      value = static_cast<long>(position + s_pAlignmentBandHG->startNumberPI());
      return 1;
    }
    if (is({L"ВУ - Пикет"})) return real(pi.station);
    if (is({L"ВУ - Восток"})) return real(pi.point.x);
    if (is({L"ВУ - Север"})) return real(pi.point.y);
    // A temporary tangent from the back point to the PI supplies the azimuth, so directions follow
    // the same convention as for real tangents.
    if (is({L"ВУ - Входное направление"})) return real(KxRsPlanEntityTangent(pi.backPoint, pi.point).azimuth());
    if (is({L"ВУ - Выходное направление"})) return real(KxRsPlanEntityTangent(pi.point, pi.aheadPoint).azimuth());
    if (is({L"ВУ - Угол поворота", L"ВУ кривой - Угол поворота"})) return real(turn);
    if (is({L"ВУ - Сторона поворота"})) {
      value = MhText(CString(pi.isCounterClockWise != 0 ? L"Влево" : L"Вправо"));
      return 1;
    }
    if (is({L"ВУ - Описание"})) {
      value = MhText(s_pAlignmentBandHG->descriptionPI(position));
      return 1;
    }
    if (is({L"ВУ - Радиус"})) return roundType ? real(c->radius()) : 0;
    if (is({L"ВУ - Длина"})) return real(MhGroupLength(plan, pi));
    if (is({L"ВУ - Кривизна"})) return roundType ? real(c->degree()) : 1;
    if (is({L"ВУ - Тангенс"})) return real(tangentLength);
    if (is({L"ВУ - Длина хорды"})) return real(pi.backPoint.distanceTo(pi.aheadPoint));
    // The detour saved by the curve: both tangents, taken as twice the incoming one, less the
    // length along the group. A tangent of 60 and a length of 110 give 10.
    if (is({L"ВУ - Домер"})) return real(std::fabs(2.0 * tangentLength) - std::fabs(MhGroupLength(plan, pi)));
    // Distance from the PI to the middle of the arc. A turn of 90 degrees with radius 100 gives (1
    // / 0.7071 - 1) * 100, about 41.4. The cosine takes radians, which is what MhTurnAngle
    // returns.
    if (is({L"ВУ - Биссектриса"})) return roundType ? real((1.0 / std::cos(turn / 2.0) - 1.0) * c->radius()) : 0;
    if (is({L"Центр - Восток", L"Кривая - Центр - Восток"})) return real(c->centerPoint().x);
    if (is({L"Центр - Север", L"Кривая - Центр - Север"})) return real(c->centerPoint().y);
    if (is({L"Начало - Пикет", L"Кривая - Начало - Пикет", L"Начало полной кривой - Пикет"}))
      return station(e->startStation(1));
    if (is({L"Начало - Восток", L"Кривая - Начало - Восток", L"Начало полной кривой - Восток"}))
      return real(e->startEasting(1));
    if (is({L"Начало - Север", L"Кривая - Начало - Север", L"Начало полной кривой - Север"}))
      return real(e->startNorthing(1));
    if (is({L"Начало - Направление", L"Кривая - Начало - Направление"})) return real(e->startAzimuth(1));
    if (is({L"Конец - Пикет", L"Кривая - Конец - Пикет", L"Конец полной кривой - Пикет"}))
      return station(e->endStation(1));
    if (is({L"Конец - Восток", L"Кривая - Конец - Восток", L"Конец полной кривой - Восток"}))
      return real(e->endEasting(1));
    if (is({L"Конец - Север", L"Кривая - Конец - Север", L"Конец полной кривой - Север"}))
      return real(e->endNorthing(1));
    if (is({L"Конец - Направление", L"Кривая - Конец - Направление"})) return real(e->endAzimuth(1));
    if (elevations(result)) return result;
    return 1;
  }
  if (const KxRsPlanEntitySpiral* s = e->asSpiral(); s != nullptr) {
    // The key alone or with either spiral prefix.
    auto sp = [&key](const wchar_t* base, const wchar_t* joint = nullptr) {
      const CString b(base);
      // Both prefixes give the same answer, because the spiral is chosen by the element index and
      // not by the key. The joint name is a full key of its own and is compared without a prefix.
      if (key == b || key == CString(L"Клотоида 1 - ") + b || key == CString(L"Клотоида 2 - ") + b) return true;
      return joint != nullptr && key.Compare(joint) == 0;
    };
    if (sp(L"Длина")) return real(e->length(0));
    if (sp(L"Угол поворота")) return real(s->angle());
    if (sp(L"Смещение")) return real(s->offset());
    if (sp(L"Начало - Пикет")) return station(e->startStation(0));
    if (sp(L"Начало - Восток")) return real(e->startEasting(0));
    if (sp(L"Начало - Север")) return real(e->startNorthing(0));
    if (sp(L"Начала - Радиус")) return real(s->startRadius());
    if (sp(L"Начала - Кривизна")) return real(e->startDegree());
    if (sp(L"Начало - Направление")) return real(e->startAzimuth(0));
    if (sp(L"Конец - Пикет", L"Точка стыка - Пикет")) return station(e->endStation(0));
    if (sp(L"Конец - Восток", L"Точка стыка - Восток")) return real(e->endEasting(0));
    if (sp(L"Конец - Север", L"Точка стыка - Север")) return real(e->endNorthing(0));
    if (sp(L"Конец - Радиус", L"Точка стыка - Радиус")) return real(s->endRadius());
    if (sp(L"Конец - Кривизна", L"Точка стыка - Кривизна")) return real(e->endDegree());
    if (sp(L"Конец - Направление", L"Точка стыка - Направление")) return real(e->endAzimuth(0));
    // The station comes from projecting the spiral's tangent intersection onto the band plan, as
    // for the curve.
    if (sp(L"ВУ - Пикет")) return station(plan.stationOffset(s->intersection()).x);
    if (sp(L"ВУ - Восток")) return real(s->intersection().x);
    if (sp(L"ВУ - Север")) return real(s->intersection().y);
    if (elevations(result)) return result;
    return 1;
  }
  if (const KxRsPlanEntityBreak* b = e->asBreak(); b != nullptr) {
    if (is({L"Пикет"})) return station(e->startStation(0));
    if (is({L"Восток"})) return real(e->startEasting(0));
    if (is({L"Север"})) return real(e->startNorthing(0));
    if (is({L"Угол поворота"})) return real(b->angle());
    if (is({L"Начальное направление"})) return real(b->startAzimuth());
    if (is({L"Конечное направление"})) return real(b->endAzimuth());
    // A break is read at its start station, so it has one elevation per profile in place of the
    // start, middle and end keys.
    if (is({L"Отметка - Профиль 1"})) return elevation(profile1, e->startStation(0));
    if (is({L"Отметка - Профиль 2"})) return elevation(profile2, e->startStation(0));
  }
  // Reached by a break with an unknown key and by an element of none of the four types; value is
  // left as it was.
  return 1;
}

// Answers keys for a PI as a whole, taking start values from the first element of its range and
// end values from the last. pi is read but not changed, and its indices must refer to the band
// plan.
int KxMtProfile::getAlignmentBandHG_PI_Value(KxRsAlignmentPlan::PIInfo& pi, const CString& key, COleVariant& value,
                                             const KxStValue* format) {
  if (s_pAlignmentBandHG == nullptr) return 0;
  const KxRsAlignmentPlan& plan = s_pAlignmentBandHG->plan();
  if (!MhPIRange(plan, pi)) return 0;
  const KxRsPlanEntity* f = plan.at(pi.firstIndex);
  const KxRsPlanEntity* l = plan.at(pi.lastIndex);
  const int n = pi.lastIndex - pi.firstIndex + 1;
  // One radius is sought to stand for the whole PI. It stays kNoValue for any combination not
  // matched below, such as a group of four elements.
  double r = KxSt::kNoValue;
  if (n == 1 && f->asCurve() != nullptr) {
    r = f->asCurve()->radius();
  } else if (n == 2) {
    // Two spirals have no curve, so the radius at their joint is used, read from the end of the
    // first. If that spiral tightens to 300, r is 300.
    if (f->asSpiral() != nullptr && l->asSpiral() != nullptr) r = f->asSpiral()->endRadius();
    else if (f->asCurve() != nullptr && l->asSpiral() != nullptr) r = f->asCurve()->radius();
    else if (f->asSpiral() != nullptr && l->asCurve() != nullptr) r = l->asCurve()->radius();
  } else if (n == 3 && f->asSpiral() != nullptr && l->asSpiral() != nullptr &&
             plan.at(pi.firstIndex + 1)->asCurve() != nullptr) {
    // The middle element counts only when it is a curve between two spirals.
    r = plan.at(pi.firstIndex + 1)->asCurve()->radius();
  }
  auto is = [&key](const wchar_t* name) { return key.Compare(name) == 0; };
  auto real = [&value](double v) {
    value = v;
    return 1;
  };
  const double tangentIn = pi.backPoint.distanceTo(pi.point);
  // The exact comparison works because r is either the untouched marker or a radius read from an
  // element.
  if (is(L"ВУ - Радиус")) return r == KxSt::kNoValue ? 0 : real(r);
  if (is(L"Начало - Восток")) return real(f->startPoint(1).x);
  if (is(L"Начало - Север")) return real(f->startPoint(1).y);
  if (is(L"Начало - Пикет")) {
    value = MhText(stationToStringBandHG(f->startStation(1), format));
    return 1;
  }
  if (is(L"Начало - Направление")) return real(f->startAzimuth(1));
  if (is(L"Конец - Восток")) return real(l->endPoint(1).x);
  if (is(L"Конец - Север")) return real(l->endPoint(1).y);
  if (is(L"Конец - Пикет")) {
    value = MhText(stationToStringBandHG(l->endStation(0), format));
    return 1;
  }
  if (is(L"Конец - Направление")) return real(l->endAzimuth(1));
  if (is(L"ВУ - Длина")) return real(MhGroupLength(plan, pi));
  if (is(L"ВУ - Входной тангенс")) return real(tangentIn);
  if (is(L"ВУ - Выходной тангенс")) return real(pi.aheadPoint.distanceTo(pi.point));
  if (is(L"ВУ - Длина хорды")) return real(pi.backPoint.distanceTo(pi.aheadPoint));
  if (is(L"ВУ - Домер")) return real(std::fabs(2.0 * tangentIn) - std::fabs(MhGroupLength(plan, pi)));
  // The keys above need no radius and the two below cannot do without one. An unknown key
  // therefore gives 0 for a PI without a radius and 1 for a PI with one, with value untouched
  // either way.
  if (r == KxSt::kNoValue) return 0;
  // Curvature here is the plain inverse of the radius, so 500 gives 0.002.
  if (is(L"ВУ - Кривизна")) return real(1.0 / r);
  // The same formula as for a single curve, with the radius found above: a turn of 60 degrees and
  // radius 200 give about 30.9.
  if (is(L"ВУ - Биссектриса")) return real((1.0 / std::cos(MhTurnAngle(pi) / 2.0) - 1.0) * r);
  return 1;
}
