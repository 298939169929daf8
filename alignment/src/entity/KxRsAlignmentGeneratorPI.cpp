// PI labels of the label generator: the values of each tangent intersection
// point and of the curve group around it, and the PI feature data.
#include "KxRsAlignmentGenerator.h"

#include "KxAgGeneratorInternal.h"
#include "KxAgLabelLinks.h"
#include "KxAgNoValue.h"
#include "KxAgStationText.h"
#include "KxDbAlignment.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/HostApplicationServices.h>
#include <ge/CircArc2d.h>
#include <ge/LinearEnt2d.h>
#include <mfc/Variant.h>
#include <numerics/KxGeFillet.h>

#include <cmath>
#include <iterator>

namespace {

using Gen = KxRsAlignmentGenerator;

// One row of a value table: the text a label style uses to ask for the value, and the type it is
// registered with. The names are string literals, so the pointers stay valid for the life of the
// program.
struct AgPIValueDef {
  const wchar_t* name;
  KxSt::ValueType type;
};

// Short aliases that keep the tables below to one row per value. They add no types of their own.
constexpr KxSt::ValueType kAgPIS = KxSt::kValueString, kAgPIDist = KxSt::kValueDistance,
                          kAgPICoord = KxSt::kValueCoordinate, kAgPIDir = KxSt::kValueDirection,
                          kAgPIAng = KxSt::kValueAngle, kAgPIDbl = KxSt::kValueDouble, kAgPISta = KxSt::kValueStation;

// Complete names, registered without a prefix and in this order. layout_FeatureGetValuePI
// recognises a value by comparing the same text, so renaming a row here without changing the
// comparison there cuts the value off from its branch.
constexpr AgPIValueDef kAgPIHeadValues[] = {
    {L"Название точки", kAgPIS},
    {L"Описание точки", kAgPIS},
    {L"Название трассы", kAgPIS},
    {L"Описание трассы", kAgPIS},
    {L"Значение пикета", kAgPISta},
    {L"Значение смещения", kAgPIDist},
    {L"ВУ - Номер", KxSt::kValueInteger},
    {L"ВУ - Пикет", kAgPISta},
    {L"ВУ - Восток", kAgPICoord},
    {L"ВУ - Север", kAgPICoord},
    {L"ВУ - Входное направление", kAgPIDir},
    {L"ВУ - Выходное направление", kAgPIDir},
    {L"ВУ - Угол поворота", kAgPIAng},
    {L"ВУ - Сторона поворота", kAgPIS},
    {L"ВУ - Описание", kAgPIS},
    {L"ВУ - Радиус", kAgPIDist},
    {L"ВУ - Длина", kAgPIDist},
    {L"ВУ - Кривизна", kAgPIDbl},
    {L"ВУ - Входной тангенс", kAgPIDist},
    {L"ВУ - Выходной тангенс", kAgPIDist},
    {L"ВУ - Длина хорды", kAgPIDist},
    {L"ВУ - Домер", kAgPIDist},
    {L"ВУ - Биссектриса", kAgPIDist},
    {L"ВУ - Величина сдвижки", kAgPIDist},
    {L"Название Профиля 1", kAgPIS},
    {L"Отметка Профиля 1", KxSt::kValueElevation},
    {L"Уклон Профиля 1", KxSt::kValueGrade},
    {L"Название Профиля 2", kAgPIS},
    {L"Отметка Профиля 2", KxSt::kValueElevation},
    {L"Уклон Профиля 2", KxSt::kValueGrade},
    {L"Разность отметок Профиль 1 - Профиль 2", KxSt::kValueElevation},
    {L"Разность отметок Профиль 2 - Профиль 1", KxSt::kValueElevation},
};

// Suffixes of the spiral values, after "Клотоида 1 - " / "Клотоида 2 - ".
constexpr AgPIValueDef kAgPISpiralValues[] = {
    {L"Длина", kAgPIDist},           {L"Угол поворота", kAgPIAng},         {L"Смещение", kAgPIDist},
    {L"Начало - Пикет", kAgPISta},   {L"Начало - Восток", kAgPICoord},     {L"Начало - Север", kAgPICoord},
    {L"Начала - Радиус", kAgPIDist}, {L"Начала - Кривизна", kAgPIDbl},     {L"Начало - Направление", kAgPIDir},
    {L"Конец - Пикет", kAgPISta},    {L"Конец - Восток", kAgPICoord},      {L"Конец - Север", kAgPICoord},
    {L"Конец - Радиус", kAgPIDist},  {L"Конец - Кривизна", kAgPIDbl},      {L"Конец - Направление", kAgPIDir},
    {L"ВУ - Пикет", kAgPISta},       {L"ВУ - Восток", kAgPICoord},         {L"ВУ - Север", kAgPICoord},
};

// Suffixes of the curve values, after "Кривая - ".
constexpr AgPIValueDef kAgPICurveValues[] = {
    {L"Радиус", kAgPIDist},         {L"Длина", kAgPIDist},           {L"Угол поворота", kAgPIAng},
    {L"Кривизна", kAgPIDbl},        {L"Тангенс", kAgPIDist},         {L"Длина хорды", kAgPIDist},
    {L"Домер", kAgPIDist},          {L"Биссектриса", kAgPIDist},     {L"ВУ - Пикет", kAgPISta},
    {L"ВУ - Восток", kAgPICoord},   {L"ВУ - Север", kAgPICoord},     {L"Центр - Восток", kAgPICoord},
    {L"Центр - Север", kAgPICoord}, {L"Начало - Пикет", kAgPISta},   {L"Начало - Восток", kAgPICoord},
    {L"Начало - Север", kAgPICoord}, {L"Начало - Направление", kAgPIDir}, {L"Конец - Пикет", kAgPISta},
    {L"Конец - Восток", kAgPICoord}, {L"Конец - Север", kAgPICoord}, {L"Конец - Направление", kAgPIDir},
};

// Both names list the radii of the curves of one PI and differ only in the separator: ", " for the
// first, a line break for the second. Registration and lookup share these constants, so the two
// spellings cannot drift apart.
const wchar_t* const kAgPIRadiiH = L"ВУ - Радиусы многорадиусной кривой - Гор.";
const wchar_t* const kAgPIRadiiV = L"ВУ - Радиусы многорадиусной кривой - Верт.";

// Compare is exact and case-sensitive, so spaces, dashes and letter case in a name all count.
bool agPIIs(const CString& name, const wchar_t* text) { return name.Compare(text) == 0; }

// Tells whether a suffix belongs to a table before an element is asked for it. N is deduced from
// the array, so a table can grow without a change here.
template <std::size_t N>
bool agPIKnownSuffix(const AgPIValueDef (&values)[N], const CString& suffix) {
  for (const AgPIValueDef& v : values)
    if (agPIIs(suffix, v.name)) return true;
  return false;
}

// Station values leave this code as finished text, not as numbers: the alignment of the running
// pass and the caller's format decide how the station is written.
CString agPIStationText(double s, const KxStValue* format) {
  return kxdbStationToString(s, KxAgGeneratorPass::state().alignment, 0, const_cast<KxStValue*>(format));
}

// The station of a point on the labelled alignment's plan.
double agPIStationOf(const ZcGePoint2d& p) {
  // Starts from the no-value marker, so a call that leaves s untouched is not mistaken for station
  // 0. The offset is needed only to make the call and is dropped.
  double s = KxAg::kNoValue, offset = 0.0;
  KxAgGeneratorPass::state().alignment->plan().stationOffset(p, s, offset);
  return s;
}

// A value of a spiral of the PI by its suffix: 1 value, 0 none, -1 unknown.
int agPISpiralValue(const KxRsPlanEntitySpiral* sp, const CString& suffix, COleVariant& value,
                    const KxStValue* format) {
  // Stores a plain number and yields the success code, so each branch below can assign and return
  // in one statement.
  auto put = [&value](double v) {
    value = COleVariant(v);
    return 1;
  };
  auto station = [&](double s) {
    value = COleVariant(agPIStationText(s, format));
    return 1;
  };
  // Each suffix of kAgPISpiralValues needs a branch here. The comparison is letter for letter: the
  // start radius and curvature are keyed with "Начала", the other start values with "Начало", in
  // the table and here alike.
  if (agPIIs(suffix, L"Длина")) return put(sp->length(0));
  if (agPIIs(suffix, L"Угол поворота")) return put(sp->angle());
  if (agPIIs(suffix, L"Смещение")) return put(sp->offset());
  if (agPIIs(suffix, L"Начало - Пикет")) return station(sp->startStation(0));
  if (agPIIs(suffix, L"Конец - Пикет")) return station(sp->endStation(0));
  if (agPIIs(suffix, L"Начало - Восток")) return put(sp->startEasting(0));
  if (agPIIs(suffix, L"Начало - Север")) return put(sp->startNorthing(0));
  if (agPIIs(suffix, L"Конец - Восток")) return put(sp->endEasting(0));
  if (agPIIs(suffix, L"Конец - Север")) return put(sp->endNorthing(0));
  if (agPIIs(suffix, L"Начала - Радиус")) return put(sp->startRadius());
  if (agPIIs(suffix, L"Конец - Радиус")) return put(sp->endRadius());
  if (agPIIs(suffix, L"Начала - Кривизна")) return put(sp->startDegree());
  if (agPIIs(suffix, L"Конец - Кривизна")) return put(sp->endDegree());
  if (agPIIs(suffix, L"Начало - Направление")) return put(sp->startAzimuth(0));
  if (agPIIs(suffix, L"Конец - Направление")) return put(sp->endAzimuth(0));
  // Start and end stations are asked from the spiral itself, but the station of its intersection
  // point is found by projecting that point onto the plan.
  if (agPIIs(suffix, L"ВУ - Пикет")) return station(agPIStationOf(sp->intersection()));
  if (agPIIs(suffix, L"ВУ - Восток") || agPIIs(suffix, L"ВУ - Север")) {
    // The point is translated as a whole and one component is then picked: x for "Восток", y for
    // "Север".
    const ZcGePoint2d t = KxStFeatureData::coordinateTranslate(sp->intersection());
    return put(agPIIs(suffix, L"ВУ - Восток") ? t.x : t.y);
  }
  // Reached only when no branch matched. The value has not been touched, and the caller turns -1
  // into an empty success.
  return -1;
}

// Counterpart of agPISpiralValue for the circular curve: returns 1 with the value set, or -1 with
// the value untouched. The curve must not be null; layout_FeatureGetValuePI checks that first.
int agPICurveValue(const KxRsPlanEntityCurve* c, const CString& suffix, COleVariant& value, const KxStValue* format) {
  auto put = [&value](double v) {
    value = COleVariant(v);
    return 1;
  };
  auto station = [&](double s) {
    value = COleVariant(agPIStationText(s, format));
    return 1;
  };
  // Center and intersection points pass through coordinateTranslate before one component is taken,
  // as the PI's own coordinates do.
  auto translated = [&](const ZcGePoint2d& p, bool east) {
    const ZcGePoint2d t = KxStFeatureData::coordinateTranslate(p);
    return put(east ? t.x : t.y);
  };
  if (agPIIs(suffix, L"Радиус")) return put(c->radius());
  if (agPIIs(suffix, L"Длина")) return put(c->length(1));
  if (agPIIs(suffix, L"Угол поворота")) return put(c->angle());
  if (agPIIs(suffix, L"Кривизна")) return put(c->degree());
  if (agPIIs(suffix, L"Тангенс")) return put(c->tangent());
  if (agPIIs(suffix, L"Длина хорды")) return put(c->chord());
  if (agPIIs(suffix, L"Домер")) return put(c->middleOrdinate());
  if (agPIIs(suffix, L"Биссектриса")) return put(c->bisectrix());
  // As with the spiral, the station of the intersection point is a projection onto the plan, while
  // the start and end stations come from the curve.
  if (agPIIs(suffix, L"ВУ - Пикет")) return station(agPIStationOf(c->intersection(0)));
  if (agPIIs(suffix, L"ВУ - Восток")) return translated(c->intersection(0), true);
  if (agPIIs(suffix, L"ВУ - Север")) return translated(c->intersection(0), false);
  if (agPIIs(suffix, L"Центр - Восток")) return translated(c->centerPoint(), true);
  if (agPIIs(suffix, L"Центр - Север")) return translated(c->centerPoint(), false);
  if (agPIIs(suffix, L"Начало - Пикет")) return station(c->startStation(1));
  if (agPIIs(suffix, L"Конец - Пикет")) return station(c->endStation(1));
  if (agPIIs(suffix, L"Начало - Восток")) return put(c->startEasting(1));
  if (agPIIs(suffix, L"Начало - Север")) return put(c->startNorthing(1));
  if (agPIIs(suffix, L"Конец - Восток")) return put(c->endEasting(1));
  if (agPIIs(suffix, L"Конец - Север")) return put(c->endNorthing(1));
  if (agPIIs(suffix, L"Начало - Направление")) return put(c->startAzimuth(0));
  if (agPIIs(suffix, L"Конец - Направление")) return put(c->endAzimuth(0));
  return -1;
}

}  // namespace

// Declares to the style data which names a PI label may use and which callbacks answer them. Only
// default values are stored here; the real ones are fetched by name through
// layout_FeatureGetValuePI while a label is drawn.
void KxRsAlignmentGenerator::connectToLabelStyleDataPI(KxStFeatureData& data) {
  // Clearing first lets the same data object be connected again without collecting duplicate
  // values and locations.
  data.removeAll();
  data.setFeatureGetLocationFunc(&layout_FeatureGetLocation);
  data.setFeatureGetValueFunc(&layout_FeatureGetValuePI);
  data.setFeatureGetDirectionFunc(&layout_FeatureGetDirection);
  for (const AgPIValueDef& v : kAgPIHeadValues) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  // Builds full names from prefix and suffix: "Кривая - " and "Радиус" give "Кривая - Радиус". The
  // value callback cuts the same prefix off again, so both sides must keep it identical, including
  // the trailing space.
  auto group = [&data](const wchar_t* prefix, const AgPIValueDef* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const CString name = CString(prefix) + values[i].name;
      data.valueAppend(kxstDefaultValue(values[i].type, name, nullptr), 1, 0, 0);
    }
  };
  // One spiral table serves both spirals; only the digit in the prefix tells the incoming one from
  // the outgoing one.
  group(L"Клотоида 1 - ", kAgPISpiralValues, std::size(kAgPISpiralValues));
  group(L"Кривая - ", kAgPICurveValues, std::size(kAgPICurveValues));
  group(L"Клотоида 2 - ", kAgPISpiralValues, std::size(kAgPISpiralValues));
  // Registered as distances because the callback formats each radius with this value's definition,
  // although what it returns is one joined text.
  data.valueAppend(kxstDefaultValue(kAgPIDist, kAgPIRadiiH, nullptr), 1, 0, 0);
  data.valueAppend(kxstDefaultValue(kAgPIDist, kAgPIRadiiV, nullptr), 1, 0, 0);
  data.locationAppend(CString(L"Вершина угла"), 20, 0);
  data.locationAppend(CString(L"Точка на трассе"), 21, 0);
  const KxAgLabelLinks& links = kxagLabelLinks();
  // The link is an optional hook. When it is not set, the style data simply gets no expression
  // storage.
  if (links.styleExpressionStorage != nullptr) {
    ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
    data.expressionStorageAttach(
        links.styleExpressionStorage(KxAg::kStyleLabelPI, services != nullptr ? services->workingDatabase() : nullptr));
  }
}

// Draws one label and one marker per PI. The values travel through the shared layout_data: each
// pass of the loop fills it for one PI, and the drawing call then reads it back through the
// callbacks. Everything a label can ask for must therefore be set before generatorDrawLabel.
void KxRsAlignmentGenerator::generateLabelPI(ZcGiWorldDraw* draw) {
  KxDbAlignment* alignment = layout_data.alignment;
  const KxRsAlignmentPlan& plan = alignment->plan();
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  // An invalid plan or one without intersection points ends the pass before any profile or style
  // is opened.
  if (plan.isValid() == 0 || plan.getTangentIntersectionPoints(pis, 1, 0, 0) == 0) return;
  LayoutData& d = layout_data;
  d.profile1 = kxag::generatorOpenProfile(profile1Work());
  d.profile2 = kxag::generatorOpenProfile(profile2Work());
  // Cleared before the style checks, so that an early return leaves no element pointers of a
  // previous pass in the shared data.
  d.piSpiralIn = d.piCurve = d.piSpiralOut = nullptr;
  KxDbLabelStyle* style = kxag::generatorOpenStyle(styleId());
  if (style == nullptr) return;
  // An invisible style still has been opened, so it is closed before leaving.
  if (!kxag::generatorStyleVisible(style)) {
    style->close();
    return;
  }
  connectToLabelStyle(style);
  const int firstNumber = alignment->startNumberPI();
  for (int i = 0; i < pis.length(); ++i) {
    const KxRsAlignmentPlan::PIInfo& pi = pis[i];
    // A PI without a usable station gets no label but still uses up its number. With a first
    // number of 5 and the second of three PIs skipped, the labels read 5 and 7.
    if (isValueValid(pi.station) == 0) continue;
    d.piNumber = i + firstNumber;
    d.piPoint = pi.point;
    d.piStation = pi.station;
    // Temporary tangents from the back point to the PI and from the PI to the ahead point supply
    // the azimuths, so the directions follow the same convention as real tangents of the plan.
    d.piDirectionIn = KxRsPlanEntityTangent(pi.backPoint, pi.point).azimuth();
    d.piDirectionOut = KxRsPlanEntityTangent(pi.point, pi.aheadPoint).azimuth();
    // Angle between the two directions of travel. For back (0,0), PI (100,0) and ahead (100,100)
    // the vectors are (100,0) and (0,100), which gives a quarter turn. The side of the turn is
    // kept separately in piTurnSide.
    d.piDeflection = (pi.point - pi.backPoint).angleTo(pi.aheadPoint - pi.point);
    // Descriptions are looked up by position counted from 1, not by the displayed number, so
    // changing the start number does not move them.
    d.piDescription = alignment->descriptionPI(i + 1);
    d.piTurnSide = pi.isCounterClockWise;
    // The shared data still holds the previous PI here. Without this reset, a PI with no radius or
    // bisector of its own would show its neighbour's values.
    d.piRadius = d.piLength = d.piCurvature = d.piTangent = d.piChord = d.piMiddleOrdinate = d.piBisectrix =
        d.piShift = KxAg::kNoValue;
    d.piSpiralIn = d.piCurve = d.piSpiralOut = nullptr;

    // The elements of the PI's rounding.
    auto element = [&plan](int k) -> const KxRsPlanEntity* {
      return k >= 0 && k < plan.count() ? plan.at(k) : nullptr;
    };
    // Both ends of the range count: first index 4 and last index 6 give three elements. The
    // combinations below are matched by this count and by element kind; any other group leaves the
    // radius and the three element pointers unset.
    const int n = pi.lastIndex - pi.firstIndex + 1;
    const KxRsPlanEntity* e0 = element(pi.firstIndex);
    const KxRsPlanEntity* e1 = element(pi.firstIndex + 1);
    const KxRsPlanEntity* e2 = element(pi.firstIndex + 2);
    auto isCurve = [](const KxRsPlanEntity* e) { return e != nullptr && e->asCurve() != nullptr; };
    auto isSpiral = [](const KxRsPlanEntity* e) { return e != nullptr && e->asSpiral() != nullptr; };
    if (n == 1 && isCurve(e0)) {
      d.piCurve = e0;
      d.piRadius = e0->asCurve()->radius();
    } else if (n == 2 && isSpiral(e0) && isSpiral(e1)) {
      // Two spirals meeting without an arc have no curve radius, so the end radius of the first
      // one, at their common point, stands for the rounding.
      d.piSpiralIn = e0;
      d.piSpiralOut = e1;
      d.piRadius = e0->asSpiral()->endRadius();
    } else if (n == 2 && isCurve(e0) && isSpiral(e1)) {
      d.piCurve = e0;
      d.piSpiralOut = e1;
      d.piRadius = e0->asCurve()->radius();
    } else if (n == 2 && isSpiral(e0) && isCurve(e1)) {
      d.piSpiralIn = e0;
      d.piCurve = e1;
      d.piRadius = e1->asCurve()->radius();
    } else if (n == 3 && isSpiral(e0) && isCurve(e1) && isSpiral(e2)) {
      // The full group: for indices 4 to 6 the incoming spiral is 4, the curve 5 and the outgoing
      // spiral 6. The radius comes from the curve in the middle.
      d.piSpiralIn = e0;
      d.piCurve = e1;
      d.piSpiralOut = e2;
      d.piRadius = e1->asCurve()->radius();
    }
    // An exact comparison works because kNoValue is assigned, never computed. Groups without a
    // single radius skip both the shift and the curvature.
    if (d.piRadius != KxAg::kNoValue) {
      ZcGeCircArc2d arc;
      // Fits a plain arc of the same radius between the two tangents, as if there were no spirals.
      // The shift is how far the real rounding lies from that arc.
      if (KxGeFillet::math_fillet_TT_arc_radius(pi.backPoint, pi.point, pi.aheadPoint, d.piRadius, arc,
                                                nullptr) != 0) {
        ZcGePoint2d target(KxAg::kNoValue, KxAg::kNoValue);
        bool found = false;
        if (d.piCurve != nullptr) {
          ZcArray<ZcGePoint2d> samples;
          // The second sample stands for a point on the curve, so fewer than three samples count
          // as no result and the shift keeps its no-value marker.
          if (d.piCurve->getSamplePoints(samples, KxSt::kFixingCount, 1.0, 3, 1) && samples.length() >= 3) {
            target = samples[1];
            found = true;
          }
        } else if (d.piSpiralIn != nullptr) {
          // Without a curve, the point where the two spirals meet takes the place of the sample on
          // the arc.
          target = d.piSpiralIn->endPoint(0);
          found = true;
        }
        // Distance to the arc's center less its radius is the gap measured along the radius. A
        // target 102 from the center of an arc of radius 100 gives a shift of 2; the absolute
        // value drops the side.
        if (found) d.piShift = std::fabs(target.distanceTo(arc.center()) - arc.radius());
      }
      // Outside the fillet test on purpose: the curvature needs only the radius and is set even
      // when no arc could be fitted.
      d.piCurvature = 1.0 / d.piRadius;
    }
    // Adds up every element from first to last index, whatever its kind. An empty range leaves 0,
    // which is reported as a value, not as missing.
    double length = 0.0;
    for (int k = pi.firstIndex; k <= pi.lastIndex; ++k)
      if (const KxRsPlanEntity* e = element(k)) length += e->length(1);
    d.piLength = length;
    d.piTangent = d.piTangentIn = pi.backPoint.distanceTo(pi.point);
    d.piTangentOut = pi.aheadPoint.distanceTo(pi.point);
    d.piChord = pi.backPoint.distanceTo(pi.aheadPoint);
    // Twice the tangent less the length of the rounding, that is, how much longer the way through
    // the PI is. For a quarter circle of radius 100 the tangent is 100 and the length 157.08, so
    // the result is 42.92.
    d.piMiddleOrdinate = std::fabs(2.0 * d.piTangent) - std::fabs(d.piLength);

    // The bisector meets the rounding at its middle.
    ZcGeVector2d toBack = pi.backPoint - pi.point, toAhead = pi.aheadPoint - pi.point;
    // A zero-length side has no direction to normalise, so the bisector distance stays unset.
    if (toBack.length() > 0.0 && toAhead.length() > 0.0) {
      // The sum of two unit vectors halves the angle between them: (-1,0) and (0,1) give (-1,1).
      // Normalising first keeps a longer side from pulling the line towards itself. On a straight
      // run the vectors cancel out, and the length test below skips the search.
      const ZcGeVector2d dir = toBack.normal() + toAhead.normal();
      if (dir.length() > 0.0) {
        const ZcGeLine2d bisector(pi.point, dir);
        for (int k = pi.firstIndex; k <= pi.lastIndex; ++k) {
          const KxRsPlanEntity* e = element(k);
          if (e == nullptr || (e->asCurve() == nullptr && e->asSpiral() == nullptr)) continue;
          ZcArray<ZcGePoint2d> hits;
          // The first element the line crosses decides, and its first hit gives the distance. For
          // a quarter circle of radius 100 this is 141.42 - 100 = 41.42.
          if (e->intersectWith(bisector, hits) != 0 && hits.length() > 0) {
            d.piBisectrix = hits[0].distanceTo(pi.point);
            break;
          }
        }
      }
    }
    const ZcGeVector2d chord = pi.aheadPoint - pi.backPoint;
    // The label and its marker are turned along the line from back point to ahead point: a chord
    // of (100,100) gives an angle of pi/4.
    d.labelDirection = std::atan2(chord.y, chord.x);
    // Emptied for every PI, since only a PI of the group type fills it again. For the other types
    // the radius lists come out as empty text.
    d.piRadii.setLogicalLength(0);
    if (pi.type == KxSt::kPIGroup)
      for (int k = pi.firstIndex; k <= pi.lastIndex; ++k)
        if (const KxRsPlanEntity* e = element(k); e != nullptr && e->asCurve() != nullptr)
          d.piRadii.append(e->asCurve()->radius());

    kxag::generatorDrawLabel(draw, style, alignment);
    kxag::generatorDrawMarker(draw, markerStyleId(), pi.point, d.labelDirection);
  }
  // The style is cut loose from the feature data while it is still open; after close the pointer
  // must not be used.
  style->disconnectFeatureData();
  style->close();
}

// Answers one named value of the PI currently in layout_data. A result of 1 means the request is
// settled, possibly with the value left untouched; 0 means this PI has no such value. The order of
// the branches matters towards the end, where names fall through to the profiles, the radius lists
// and finally the elements.
int KxRsAlignmentGenerator::layout_FeatureGetValuePI(const CString& name, COleVariant& value,
                                                     const KxStValue* format) {
  const LayoutData& d = layout_data;
  if (d.alignment == nullptr) return 0;
  // Turns the no-value marker into "no value", so that the marker itself never reaches a label as
  // a number.
  auto number = [&value](double v) {
    if (v == KxAg::kNoValue) return 0;
    value = COleVariant(v);
    return 1;
  };
  if (agPIIs(name, L"ВУ - Номер")) {
    value = COleVariant(d.piNumber);
    return 1;
  }
  if (agPIIs(name, L"Название трассы")) {
    value = COleVariant(d.alignment->name());
    return 1;
  }
  if (agPIIs(name, L"Описание трассы")) {
    value = COleVariant(d.alignment->description());
    return 1;
  }
  if (agPIIs(name, L"ВУ - Пикет")) {
    value = COleVariant(agPIStationText(d.piStation, format));
    return 1;
  }
  if (agPIIs(name, L"Значение пикета") || agPIIs(name, L"Значение смещения")) {
    // Measured afresh from the PI's coordinates through the alignment, whereas "ВУ - Пикет" above
    // uses the station stored with the PI.
    double s = KxAg::kNoValue, offset = 0.0;
    d.alignment->stationOffset(d.piPoint, s, offset);
    if (agPIIs(name, L"Значение смещения")) {
      value = COleVariant(offset);
      return 1;
    }
    value = COleVariant(agPIStationText(s, format));
    return 1;
  }
  if (agPIIs(name, L"ВУ - Восток") || agPIIs(name, L"ВУ - Север")) {
    const ZcGePoint2d t = KxStFeatureData::coordinateTranslate(d.piPoint);
    value = COleVariant(agPIIs(name, L"ВУ - Восток") ? t.x : t.y);
    return 1;
  }
  if (agPIIs(name, L"ВУ - Входное направление") || agPIIs(name, L"ВУ - Выходное направление") ||
      agPIIs(name, L"ВУ - Угол поворота")) {
    value = COleVariant(agPIIs(name, L"ВУ - Входное направление")    ? d.piDirectionIn
                        : agPIIs(name, L"ВУ - Выходное направление") ? d.piDirectionOut
                                                                      : d.piDeflection);
    return 1;
  }
  if (agPIIs(name, L"ВУ - Радиус")) return number(d.piRadius);
  if (agPIIs(name, L"ВУ - Длина")) return number(d.piLength);
  if (agPIIs(name, L"ВУ - Кривизна")) return number(d.piCurvature);
  if (agPIIs(name, L"ВУ - Тангенс")) return number(d.piTangent);
  if (agPIIs(name, L"ВУ - Входной тангенс")) return d.piTangent == KxAg::kNoValue ? 0 : number(d.piTangentIn);
  if (agPIIs(name, L"ВУ - Выходной тангенс")) return d.piTangent == KxAg::kNoValue ? 0 : number(d.piTangentOut);
  if (agPIIs(name, L"ВУ - Длина хорды")) return number(d.piChord);
  if (agPIIs(name, L"ВУ - Домер")) return number(d.piMiddleOrdinate);
  if (agPIIs(name, L"ВУ - Биссектриса")) return number(d.piBisectrix);
  if (agPIIs(name, L"ВУ - Величина сдвижки")) return number(d.piShift);
  if (agPIIs(name, L"ВУ - Сторона поворота")) {
    value = COleVariant(CString(d.piTurnSide == 0 ? L"Вправо" : L"Влево"));
    return 1;
  }
  if (agPIIs(name, L"ВУ - Описание")) {
    value = COleVariant(d.piDescription);
    return 1;
  }
  // A negative result means the name is not a profile value and the search goes on; 0 and 1 are
  // final answers.
  if (const int r = kxag::generatorProfileValue(name, d.piStation, value); r >= 0) return r;
  if (agPIIs(name, kAgPIRadiiH) || agPIIs(name, kAgPIRadiiV)) {
    const bool vertical = agPIIs(name, kAgPIRadiiV);
    CString result;
    for (int i = 0; i < d.piRadii.length(); ++i) {
      // Without a value definition (the callback asked directly) each radius
      // gives an empty text instead of formatting through a null pointer.
      const CString text = format != nullptr ? const_cast<KxStValue*>(format)->valueString(d.piRadii[i])
                                             : CString();
      // The separator is added only once there is text, so the list never starts with one. Texts
      // A, B and C join as "A, B, C", or as three lines in the vertical form.
      if (result.IsEmpty())
        result = text;
      else {
        result += vertical ? L"\n" : L", ";
        result += text;
      }
    }
    value = COleVariant(result);
    return 1;
  }
  // With no element recognised, every name still unanswered here reports no value, including names
  // that are not known at all. With at least one element, an unknown name reaches the end and
  // succeeds empty.
  if (d.piSpiralIn == nullptr && d.piCurve == nullptr && d.piSpiralOut == nullptr) return 0;
  static const CString spiral1(L"Клотоида 1 - "), spiral2(L"Клотоида 2 - "), curve(L"Кривая - ");
  if (name.Left(spiral1.GetLength()) == spiral1 || name.Left(spiral2.GetLength()) == spiral2) {
    const bool first = name.Left(spiral1.GetLength()) == spiral1;
    const KxRsPlanEntity* e = first ? d.piSpiralIn : d.piSpiralOut;
    // One length serves for both spirals because the two prefixes differ only in a digit. A prefix
    // of another length would need its own cut.
    const CString suffix = name.Mid(spiral1.GetLength());
    // A name that is none of the element values succeeds empty, element or not.
    if (!agPIKnownSuffix(kAgPISpiralValues, suffix)) return 1;
    if (e == nullptr) return 0;
    // The element pointers are set only after asSpiral or asCurve succeeded on them, so the cast
    // does not give null here. A suffix listed in the table but lacking a branch comes back as -1
    // and ends as an empty success.
    const int r = agPISpiralValue(e->asSpiral(), suffix, value, format);
    return r < 0 ? 1 : r;
  }
  if (name.Left(curve.GetLength()) == curve) {
    const CString suffix = name.Mid(curve.GetLength());
    if (!agPIKnownSuffix(kAgPICurveValues, suffix)) return 1;
    if (d.piCurve == nullptr) return 0;
    const int r = agPICurveValue(d.piCurve->asCurve(), suffix, value, format);
    return r < 0 ? 1 : r;
  }
  return 1;
}
