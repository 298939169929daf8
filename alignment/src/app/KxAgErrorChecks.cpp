// The design-norm checks of the alignment error style and the drawing of
// the violations found: signs, symbols and zones along the alignment. They
// live with the module's application part because they format values with
// the drawing's formats and ask the profile module for its violations.
#include "KxAgAppInternal.h"
#include "KxAgExports.h"
#include "KxAgObjectsApp.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentErrorStyle.h"
#include "KxDbAlignmentStyle.h"

#include "KxAgNoValue.h"

#include <appearance/KxDbStyleEntity.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntitySpiral.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStAnnotationDraw.h>
#include <db/Database.h>
#include <dbent/Hatch.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <foundation/KxBsServices.h>
#include <ge/GeTol.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <numerics/KxGeSpiral.h>
#include <numerics/KxMtExchangeOrder.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Compared with == after fabs, so -1e20 also counts as infinite, while a merely large radius such
// as 1e19 is looked up in the length table like a finite one.
constexpr double kEcInfiniteRadius = 1e20;  // the radius of a spiral's tangent end

// The symbol drawn for each kind of violation.
const wchar_t* const kEcSymbols[] = {L"+", L"Г", L"У", L"У", L"Р", L"Д", L"?"};

// The tolerance is the global point tolerance, used here for lengths, radii and curvature alike,
// so changing gTol elsewhere shifts the verdicts of these checks.
bool ecEqual(double a, double b) { return std::fabs(a - b) <= ZcGeContext::gTol.equalPoint(); }

// a > b by more than the tolerance.
bool ecAbove(double a, double b) { return a > b && !ecEqual(a, b); }

// The 1 asks for the prompt form of the number, so lengths and radii in the messages follow the
// distance format of the drawing's settings.
CString ecDistance(double v) { return kxagDistanceToString(v, 1); }

// A violation gathered for one PI or element in combined mode.
struct EcPending {
  // -1 means nothing has been gathered yet; the checks make a record only when this is 0 or more.
  int kind = -1;
  CString text;
  // The first violation keeps its own kind and any further one turns the kind into 6, the last
  // entry of kEcSymbols, even if both kinds are equal. A radius (4) followed by a length (5) gives
  // one record of kind 6 with two lines of text.
  void add(int k, const CString& message) {
    kind = kind < 0 ? k : 6;
    text = text.IsEmpty() ? message : text + CString(L"\n") + message;
  }
};

// The three lists are parallel: index i in each belongs to the same violation. Appending to them
// only together keeps the sorting and the drawing right.
void ecRecord(ZcArray<int>& kinds, ZcArray<double>& stations, ZcArray<CString>& texts, int kind, double station,
              const CString& text) {
  kinds.append(kind);
  stations.append(station);
  texts.append(text);
}

// Spiral length limits by the table for one spiral (no value where none).
void ecSpiralLimits(KxDbAlignmentErrorStyle* style, const KxRsPlanEntitySpiral* spiral, double& least,
                    double& greatest) {
  const double rs = std::fabs(spiral->startRadius()), re = std::fabs(spiral->endRadius());
  const bool infS = rs == kEcInfiniteRadius, infE = re == kEcInfiniteRadius;
  // With one end on a tangent only the finite radius can be looked up: a spiral running from 1e20
  // to 300 takes the limits the table holds for 300.
  if (infS && !infE) {
    style->getSpiralLength(re, least, greatest, 1);
    return;
  }
  if (infE && !infS) {
    style->getSpiralLength(rs, least, greatest, 1);
    return;
  }
  // Otherwise both ends are looked up and the stricter limits win: 40 to 120 at one end and 60 to
  // 100 at the other give 60 to 100. If the ranges do not meet, as 40 to 50 and 60 to 100, both
  // limits become no value and checkSpiral tests neither.
  double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
  style->getSpiralLength(rs, min1, max1, 1);
  style->getSpiralLength(re, min2, max2, 1);
  least = std::max(min1, min2);
  greatest = std::min(max1, max2);
  if (greatest < least) least = greatest = KxAg::kNoValue;
}

// The selection marker counter of one drawing of the violations.
struct EcMarks {
  // Counts down from INT_MAX, so the value still fits the int array in mark(). One EcMarks serves
  // a whole draw() call, which keeps the numbers of profile and plan violations apart.
  long next = INT_MAX;
  // Stores the marker and its text at the same index of the alignment's two arrays, so that a
  // picked marker can be led back to its message. Must be called before the geometry of the
  // violation is drawn, because a selection marker applies to what is drawn after it.
  void mark(ZcGiWorldDraw* wd, KxDbAlignment* alignment, const CString& text) {
    alignment->errorGsMarkerArray().append(static_cast<int>(next));
    alignment->errorStringArray().append(text);
    wd->subEntityTraits().setSelectionMarker(next);
    --next;
  }
};

// Signs and symbols of point violations.
void ecDrawPoints(ZcGiWorldDraw* wd, KxDbAlignment* alignment, EcMarks& marks, const ZcArray<int>& kinds,
                  const ZcArray<double>& stations, const ZcArray<CString>& texts, const ZcDbObjectId& textStyle,
                  double size, double offset, KxRsDisplayStyle* sign, KxRsDisplayStyle* symbol) {
  const bool drawSign = sign != nullptr && sign->visibleForDraw(alignment);
  const bool drawSymbol = symbol != nullptr && symbol->visibleForDraw(alignment);
  // Leaves before any marker is handed out, so violations that are not drawn have no entry in the
  // alignment's marker and text arrays.
  if (kinds.isEmpty() || (!drawSign && !drawSymbol)) return;
  ZcDbMText text;
  text.setDatabaseDefaults(alignment->database());
  text.setTextStyle(textStyle);
  text.setTextHeight(size / 2);
  text.setRotation(0.0);
  text.setAttachment(ZcDbMText::kMiddleCenter);
  // The sign's centre lies half a size beyond the offset, on the side the offset points to, so the
  // circle touches the offset line from outside. With size 4, offset 10 puts the centre at 12 and
  // offset -10 at -12; a zero offset counts as positive and gives 2.
  const double s = offset >= 0 ? 1.0 : -1.0;
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  for (int i = 0; i < kinds.length(); ++i) {
    // Skipped before mark(), so a station outside the plan uses up no marker.
    if (!alignment->plan().isStationValid(stations[i])) continue;
    const ZcGePoint2d p = alignment->pointLocation(stations[i], s * size / 2 + offset);
    const ZcGePoint3d at(p.x, p.y, 0.0);
    // The lists come from the profile module too: a text list shorter than
    // the kinds, or a kind outside the symbol table, would be read past its
    // end; such a violation gets no text or the symbol of kind 0.
    marks.mark(wd, alignment, i < texts.length() ? texts[i] : CString());
    if (drawSign) {
      sign->setSubEntityTraits(traits, alignment);
      // Set after the display style has written its traits, and switched off again after the
      // circle, so that the filling does not spread to the geometry that follows.
      traits.setFillType(kZcGiFillAlways);
      wd->geometry().circle(at, size / 2, ZcGeVector3d::kZAxis);
      traits.setFillType(kZcGiFillNever);
    }
    if (drawSymbol) {
      symbol->setSubEntityTraits(traits, alignment);
      const int kind = kinds[i];
      // The bound 6 is the last index of kEcSymbols and also the kind EcPending gives to several
      // violations at once; a longer table needs both places looked at.
      text.setContents(kind >= 0 && kind <= 6 ? kEcSymbols[kind] : kEcSymbols[0]);
      text.setLocation(at);
      kxstDrawMText(wd, &text);
    }
  }
}

}  // namespace

// The angle between the direction into the PI and the direction out of it, from 0 for a straight
// run to pi for a full reversal, without telling left from right. Back point (0,0), PI (10,0) and
// ahead point (20,10) compare (10,0) with (10,10) and give pi/4.
double piDeflectionAngle(const KxRsAlignmentPlan::PIInfo& pi) {
  return (pi.point - pi.backPoint).angleTo(pi.aheadPoint - pi.point);
}

// The checks of one plan and what they share: the norms, the lists the
// violations go to and whether the violations of one PI or element are
// gathered into one record.
struct KxDbAlignmentErrorStyle::PlanChecks {
  // validatePlan fills this struct with a brace list, so the order of the fields must stay as it
  // is there. The references point at its arguments, so the struct must not outlive that call.
  KxDbAlignmentErrorStyle& style;
  const KxRsAlignmentPlan& plan;
  ZcArray<int>& kinds;
  ZcArray<double>& stations;
  ZcArray<CString>& texts;
  const int combined;

  void record(int kind, double station, const CString& text) {
    ecRecord(kinds, stations, texts, kind, station, text);
  }
  void checkPi(const KxRsAlignmentPlan::PIInfo& pi);
  void checkCompoundCurve(const KxRsAlignmentPlan::PIInfo& pi, EcPending& pending);
  void checkTangent(int i, double m);
  void checkCurve(const KxRsPlanEntityCurve* c, int i, double m, double elementEnd);
  void checkSpiral(const KxRsPlanEntitySpiral* s, double L, double m);
  int sortByStation();
};

// The turn angle of a PI and the radii of its compound curve.
void KxDbAlignmentErrorStyle::PlanChecks::checkPi(const KxRsAlignmentPlan::PIInfo& pi) {
  EcPending pending;
  // In combined mode this finding and that of checkCompoundCurve go into the same pending record,
  // so a PI that breaks both norms yields one record of kind 6 at its station.
  if (style.m_tangentCheckAngle) {
    const double a = piDeflectionAngle(pi);
    if (a > style.m_tangentMaxAngle) {
      const CString message =
          CString(L"Угол поворота больше допустимого (угол: ") + kxagAngleToString(a, 1) + CString(L")");
      if (combined) pending.add(1, message);
      else record(1, pi.station, message);
    }
  }
  if (style.m_curveCheckSameDegreeCount) checkCompoundCurve(pi, pending);
  if (combined && pending.kind >= 0) record(pending.kind, pi.station, pending.text);
}

// Runs of curves of the PI turning the same way hold no more radii than
// the norm allows.
void KxDbAlignmentErrorStyle::PlanChecks::checkCompoundCurve(const KxRsAlignmentPlan::PIInfo& pi,
                                                             EcPending& pending) {
  // n is the number of curves in the current run; clockwise has a meaning only while n is above 0.
  int n = 0, clockwise = 0;
  auto judge = [&]() {
    // Exactly the allowed number passes: with a norm of 2, a run of two curves is accepted and one
    // of three is reported.
    if (n <= style.m_curveSameDegreeCount) return;
    const CString message = CString(L"Слишком много радиусов в составной кривой (радиусов: ") +
                            kxagIntegerToString(n) + CString(L")");
    if (combined) pending.add(1, message);
    else record(1, pi.station, message);
  };
  // The bounds also cover a PI with a negative first index, which skips the loop, and a last index
  // beyond the plan, which is cut at the plan's count.
  for (int k = pi.firstIndex; k >= 0 && k <= pi.lastIndex && k < plan.count(); ++k) {
    const KxRsPlanEntityCurve* c = plan.at(k)->asCurve();
    if (c == nullptr) {
      n = 0;
    } else if (n == 0) {
      n = 1;
      clockwise = c->isClockWise();
    } else if (c->isClockWise() == clockwise) {
      ++n;
    } else {
      // A change of direction closes the run, and the present curve becomes the first of the next.
      // Right, right, right, left with a norm of 2 is judged here with n = 3 and goes on with n =
      // 1.
      judge();
      n = 1;
      clockwise = c->isClockWise();
    }
  }
  // A run that reaches the last element of the PI has no opposite curve after it to close it, so
  // it is judged here.
  judge();
}

// The length of a tangent between two turning elements, by whether they
// turn the same way; `m` is its middle station.
void KxDbAlignmentErrorStyle::PlanChecks::checkTangent(int i, double m) {
  // Tells whether an element turns and writes its direction only if it does; anything other than a
  // curve or spiral gives false.
  auto turn = [](const KxRsPlanEntity* e, int& clockwise) {
    if (const KxRsPlanEntityCurve* c = e->asCurve()) {
      clockwise = c->isClockWise();
      return true;
    }
    if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
      clockwise = s->isClockWise();
      return true;
    }
    return false;
  };
  int cwPrev = 0, cwNext = 0;
  // The norms depend on how both neighbours turn, so the first and last elements, and a tangent
  // next to another tangent, are left unchecked.
  if (i == 0 || i + 1 >= plan.count() || !turn(plan.at(i - 1), cwPrev) || !turn(plan.at(i + 1), cwNext)) return;
  const bool same = cwPrev == cwNext;
  const double L = plan.at(i)->length(0);
  // Of each limit there are two versions, one for neighbours turning the same way and one for an
  // S-shaped passage. With a same-way minimum of 100, a tangent of 80 between two right turns is
  // recorded as kind 5 at its middle.
  if (style.m_tangentCheckMinLength) {
    const double limit = same ? style.m_tangentMinLengthSameDegree : style.m_tangentMinLengthDifferentDegree;
    if (ecAbove(limit, L))
      record(5, m, CString(L"Длина прямой меньше допустимой (прямая: ") + ecDistance(L) + CString(L")"));
  }
  if (style.m_tangentCheckMaxLength) {
    const double limit = same ? style.m_tangentMaxLengthSameDegree : style.m_tangentMaxLengthDifferentDegree;
    if (ecAbove(L, limit))
      record(5, m, CString(L"Длина прямой больше допустимой (прямая: ") + ecDistance(L) + CString(L")"));
  }
}

// The radius and length of a curve, and the change of curvature into a
// next curve turning the same way (found at the curve's end).
void KxDbAlignmentErrorStyle::PlanChecks::checkCurve(const KxRsPlanEntityCurve* c, int i, double m,
                                                      double elementEnd) {
  EcPending pending;
  const double R = std::fabs(c->radius()), L = plan.at(i)->length(0);
  // Either gathers the finding for one record per curve or records it at once. The station counts
  // only in the second case; in combined mode the place is chosen at the end of the method.
  auto found = [&](int kind, const CString& message, double station) {
    if (combined) pending.add(kind, message);
    else record(kind, station, message);
  };
  // The limits are compared with the radius without its sign. A value equal to a limit within the
  // tolerance passes, here and in the length checks below.
  if (style.m_curveCheckMinRadius && ecAbove(style.m_curveMinRadius, R))
    found(4, CString(L"Радиус кривой меньше допустимого (радиус: ") + ecDistance(R) + CString(L")"), m);
  if (style.m_curveCheckMaxRadius && ecAbove(R, style.m_curveMaxRadius))
    found(4, CString(L"Радиус кривой больше допустимого (радиус: ") + ecDistance(R) + CString(L")"), m);
  if (style.m_curveCheckMinLength && ecAbove(style.m_curveMinLength, L))
    found(5, CString(L"Длина кривой меньше допустимой (длина: ") + ecDistance(L) + CString(L")"), m);
  if (style.m_curveCheckMaxLength && ecAbove(L, style.m_curveMaxLength))
    found(5, CString(L"Длина кривой больше допустимой (длина: ") + ecDistance(L) + CString(L")"), m);
  // Only a curve that follows directly counts; a spiral or tangent between two curves, or the end
  // of the plan, gives null and no check of the change.
  const KxRsPlanEntityCurve* next = i + 1 < plan.count() ? plan.at(i + 1)->asCurve() : nullptr;
  if (style.m_curveCheckMaxDeltaSameDegree && next != nullptr && next->isClockWise() == c->isClockWise()) {
    // The difference is taken between magnitudes: degrees of 2.0 and 3.5 give 1.5, which is
    // reported when the norm is 1. The message shows both degrees with the sign they came with.
    const double c1 = c->degree(), c2 = next->degree();
    const double d = std::fabs(std::fabs(c1) - std::fabs(c2));
    if (ecAbove(d, style.m_curveMaxDeltaSameDegree))
      found(1,
            CString(L"Разность кривизны больше допустимой (первая кривая: ") + kxagDoubleToString(c1) +
                CString(L"; вторая кривая: ") + kxagDoubleToString(c2) + CString(L"; разность: ") +
                kxagDoubleToString(d) + CString(L")"),
            elementEnd);
  }
  // A change of curvature found alone keeps kind 1 and is placed at the joint of the two curves.
  // Together with another finding the kind is 6, and the record goes to the middle of the curve.
  if (combined && pending.kind >= 0) record(pending.kind, pending.kind == 1 ? elementEnd : m, pending.text);
}

// The length of a spiral of length L against the table of the style or the
// fixed limits, and its being a multiple of the length step.
void KxDbAlignmentErrorStyle::PlanChecks::checkSpiral(const KxRsPlanEntitySpiral* s, double L, double m) {
  EcPending pending;
  double least = KxAg::kNoValue, greatest = KxAg::kNoValue;
  bool checkLeast = false, checkGreatest = false;
  // With the table in use, a limit without a value switches its own check off; with the fixed
  // limits each check has its own switch in the style.
  if (style.m_spiralUseSpiralLengthArray) {
    ecSpiralLimits(&style, s, least, greatest);
    checkLeast = least != KxAg::kNoValue;
    checkGreatest = greatest != KxAg::kNoValue;
  } else {
    least = style.m_spiralMinLength;
    greatest = style.m_spiralMaxLength;
    checkLeast = style.m_spiralCheckMinLength != 0;
    checkGreatest = style.m_spiralCheckMaxLength != 0;
  }
  // In combined mode this sets the pending record instead of adding to it. A length can break both
  // limits only if the minimum lies above the maximum, and then the later message stays.
  auto lengthFound = [&](const CString& message) {
    if (combined) {
      pending.kind = 5;
      pending.text = message;
    } else {
      record(5, m, message);
    }
  };
  if (checkLeast && ecAbove(least, L))
    lengthFound(CString(L"Длина переходной кривой меньше допустимой (переходная кривая: ") + ecDistance(L) +
                CString(L")"));
  if (checkGreatest && ecAbove(L, greatest))
    lengthFound(CString(L"Длина переходной кривой больше допустимой (переходная кривая: ") + ecDistance(L) +
                CString(L")"));
  if (style.m_spiralCheckSamplingStep) {
    // The remainder of the division decides: a length of 50 with a step of 20 leaves 10 and is
    // reported, while 60 leaves 0 and passes.
    if (!ecEqual(std::fmod(L, style.m_spiralSamplingStep), 0.0)) {
      const CString message =
          CString(L"Длина переходной кривой не кратна заданной (переходная кривая: ") + ecDistance(L) + CString(L")");
      // Added after the length checks, so a spiral that is too short and also off the step ends as
      // one record of kind 6 with both messages.
      if (combined) pending.add(1, message);
      else record(1, m, message);
    }
  }
  if (combined && pending.kind >= 0) record(pending.kind, m, pending.text);
}

// By station, ascending, by exchange: each record is swapped with every
// later one of a smaller station (kind, station and text together). The
// count of records.
//
// The order the exchange gives is computed without the exchange, from the
// stations alone (a station that is not a number keeps its record in place).
int kxag::sortRecordsByStation(ZcArray<int>& kinds, ZcArray<double>& stations, ZcArray<CString>& texts) {
  // The length of kinds is taken for all three lists, so the caller must hand over lists of equal
  // length.
  const int n = kinds.length();
  if (n < 2) return n;
  // The copy serves twice: as the sort keys and as the source of the old stations when the lists
  // are written back.
  std::vector<double> keys(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) keys[static_cast<size_t>(k)] = stations[k];
  bool moved = false;
  const std::vector<std::size_t> order = kxmt::ExchangeSortOrder(keys, &moved);
  // When nothing changes place the lists are left untouched, which spares moving the texts.
  if (!moved) return n;
  // The records taken in their new order (the texts moved, not copied).
  std::vector<int> sortedKinds(static_cast<size_t>(n));
  std::vector<CString> sortedTexts(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // order[k] is the old index of the record that comes to place k: stations 30, 10, 20 give the
    // order 1, 2, 0. By the exchange described above equal stations may change places (20, 20, 10
    // swaps the first with the third), so a stable sort would not give the same result.
    const int from = static_cast<int>(order[static_cast<size_t>(k)]);
    sortedKinds[static_cast<size_t>(k)] = kinds[from];
    sortedTexts[static_cast<size_t>(k)] = std::move(texts[from]);
  }
  // Written back only after every record has been gathered; writing during the first loop would
  // overwrite records still to be read.
  for (int k = 0; k < n; ++k) {
    kinds[k] = sortedKinds[static_cast<size_t>(k)];
    stations[k] = keys[order[static_cast<size_t>(k)]];
    texts[k] = std::move(sortedTexts[static_cast<size_t>(k)]);
  }
  return n;
}

int KxDbAlignmentErrorStyle::PlanChecks::sortByStation() { return kxag::sortRecordsByStation(kinds, stations, texts); }

// Fills the three lists with the violations of the plan, sorted by station, and returns 1 if there
// are any. PIs are checked first, then the elements, each by its type. A nonzero combined gathers
// the findings of a PI, curve or spiral into one record; tangents are recorded directly either
// way.
int KxDbAlignmentErrorStyle::validatePlan(KxDbAlignment* alignment, ZcArray<int>& kinds, ZcArray<double>& stations,
                                          ZcArray<CString>& texts, int combined) {
  // Emptied before the first return, so a caller never sees records of an earlier call together
  // with a result of 0.
  kinds.setLogicalLength(0);
  stations.setLogicalLength(0);
  texts.setLogicalLength(0);
  if (alignment == nullptr) return 0;
  const KxRsAlignmentPlan& plan = alignment->plan();
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  // Without PIs the method ends here, so the elements are not checked either.
  if (!plan.getTangentIntersectionPoints(pis, 0, 0, 0) || pis.isEmpty()) return 0;
  PlanChecks checks{*this, plan, kinds, stations, texts, combined};

  for (int p = 0; p < pis.length(); ++p) checks.checkPi(pis[p]);

  // Element stations from the running length: the plan's stations are the
  // sums of the element lengths, so each element need not be asked.
  double elementStart = plan.startStation();
  for (int i = 0; i < plan.count(); ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    const double elementEnd = elementStart + e->length(0);
    // An element that starts at 100 and is 40 long has its middle at 120 and ends at 140, where
    // the next one starts.
    const double m = (elementStart + elementEnd) / 2;
    if (e->asTangent() != nullptr) checks.checkTangent(i, m);
    else if (const KxRsPlanEntityCurve* c = e->asCurve()) checks.checkCurve(c, i, m, elementEnd);
    else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) checks.checkSpiral(s, e->length(0), m);
    elementStart = elementEnd;
  }
  // The sort runs in every case, because its return value is the count that decides the result.
  return checks.sortByStation() > 0 ? 1 : 0;
}

// Builds the closed outline of the strip between two stations and two offsets. The whole plan
// becomes one polyline, which is cut at the stations; the piece between them is offset to both
// sides, and the two boundaries are joined into a ring. Returns 0 when a step fails; the output
// lists are emptied only after both boundaries exist, so an earlier failure leaves them as they
// were.
int KxDbAlignmentErrorStyle::getRegion(KxDbAlignment* alignment, double station1, double station2, double offset1,
                                       double offset2, ZcArray<ZcGePoint2d>& points, ZcArray<double>& bulges) const {
  if (alignment == nullptr || station1 == KxAg::kNoValue || station2 == KxAg::kNoValue) return 0;
  KxDbAlignmentStyle* style = nullptr;
  if (alignment->styleId().isNull() || zcdbOpenObject(style, alignment->styleId(), ZcDb::kForRead) != Zcad::eOk)
    return 0;
  // The chord count as stored: a count of 0 gives an infinite step, which
  // the approximation refuses (the spiral then adds no point).
  const double segments = static_cast<double>(style->spiralSegmentCount());
  style->close();

  const KxRsAlignmentPlan& plan = alignment->plan();
  ZcDbPolyline line;
  auto add = [&](const ZcGePoint2d& p, double bulge) { line.addVertexAt(line.numVerts(), p, bulge, -1.0, -1.0); };
  for (int i = 0; i < plan.count(); ++i) {
    const KxRsPlanEntity* e = plan.at(i);
    if (e->asTangent() != nullptr) {
      add(e->startPoint(0), 0.0);
      add(e->endPoint(0), 0.0);
    } else if (const KxRsPlanEntityCurve* c = e->asCurve()) {
      // A polyline keeps the bulge of a segment at the vertex where the segment starts, so the
      // arc's bulge goes to the start point and the end point gets 0.
      add(c->startPoint(0), c->bulge());
      add(c->endPoint(0), 0.0);
    } else if (const KxRsPlanEntitySpiral* s = e->asSpiral()) {
      ZcArray<ZcGePoint3d> chain;
      // The argument is the chord step: a spiral 60 long with 12 segments is followed in steps of
      // 5.
      s->spiral().math_getPolyline(e->length(0) / segments, chain);
      for (int k = 0; k < chain.length(); ++k) add(ZcGePoint2d(chain[k].x, chain[k].y), 0.0);
    }
  }
  if (line.numVerts() < 2) return 0;

  // Ordered so that the caller may give the stations either way round, and because the cutting
  // below expects its points in order along the line.
  const double lo = std::min(station1, station2), hi = std::max(station1, station2);
  ZcGePoint3d a, b;
  const ZcGePoint2d pa = alignment->pointLocation(lo, 0.0), pb = alignment->pointLocation(hi, 0.0);
  // The spirals are only chords in this polyline, so a point computed from a station may lie
  // slightly off it. Cutting needs points on the curve, hence the closest ones.
  if (line.getClosestPointTo(ZcGePoint3d(pa.x, pa.y, 0), a, false) != Zcad::eOk ||
      line.getClosestPointTo(ZcGePoint3d(pb.x, pb.y, 0), b, false) != Zcad::eOk)
    return 0;
  ZcGePoint3dArray at;
  at.append(a);
  at.append(b);
  ZcDbVoidPtrArray pieces;
  if (line.getSplitCurves(at, pieces) != Zcad::eOk) {
    // Curves handed out by a split belong to the caller, so any that were made before the failure
    // are deleted here.
    for (int k = 0; k < pieces.length(); ++k) delete static_cast<ZcDbEntity*>(pieces[k]);
    return 0;
  }
  std::vector<std::unique_ptr<ZcDbEntity>> owned;
  for (int k = 0; k < pieces.length(); ++k) owned.emplace_back(static_cast<ZcDbEntity*>(pieces[k]));
  auto ends = [](ZcDbCurve* c, ZcGePoint3d& s, ZcGePoint3d& e) {
    return c->getStartPoint(s) == Zcad::eOk && c->getEndPoint(e) == Zcad::eOk;
  };
  // The number of pieces tells where the cuts fell. One piece means both stations lie at the ends
  // of the line; of two, the wanted one has both cut points as its ends; of three, it is the
  // middle one. Any other number leaves this null and the method returns 0.
  ZcDbPolyline* piece = nullptr;
  if (owned.size() == 1) {
    piece = ZcDbPolyline::cast(owned[0].get());
  } else if (owned.size() == 2) {
    for (auto& o : owned) {
      ZcDbPolyline* c = ZcDbPolyline::cast(o.get());
      ZcGePoint3d s, e;
      if (c == nullptr || !ends(c, s, e)) continue;
      const bool hasA = s.isEqualTo(a) || e.isEqualTo(a), hasB = s.isEqualTo(b) || e.isEqualTo(b);
      if (hasA && hasB) {
        piece = c;
        break;
      }
    }
  } else if (owned.size() == 3) {
    piece = ZcDbPolyline::cast(owned[1].get());
  }
  if (piece == nullptr) return 0;

  // One boundary at an offset: the piece itself or its one offset curve.
  auto boundary = [&](double offset, std::unique_ptr<ZcDbEntity>& keep) -> ZcDbPolyline* {
    // With a zero offset the cut piece itself is the boundary and keep stays empty; otherwise keep
    // takes over the new curve. An offset that breaks up into several curves gives no single
    // boundary and is refused.
    if (offset == 0.0) return piece;
    ZcDbVoidPtrArray curves;
    const Zcad::ErrorStatus es = piece->getOffsetCurves(offset, curves);
    std::vector<std::unique_ptr<ZcDbEntity>> made;
    for (int k = 0; k < curves.length(); ++k) made.emplace_back(static_cast<ZcDbEntity*>(curves[k]));
    if (es != Zcad::eOk || made.size() != 1) return nullptr;
    ZcDbPolyline* p = ZcDbPolyline::cast(made[0].get());
    if (p == nullptr) return nullptr;
    keep = std::move(made[0]);
    return p;
  };
  // These own the offset curves that first and second point to, so they must live until the
  // vertices have been copied out.
  std::unique_ptr<ZcDbEntity> keep1, keep2;
  ZcDbPolyline* first = boundary(offset1, keep1);
  ZcDbPolyline* second = boundary(offset2, keep2);
  if (first == nullptr || second == nullptr) return 0;
  points.setLogicalLength(0);
  bulges.setLogicalLength(0);
  for (unsigned k = 0; k < first->numVerts(); ++k) {
    ZcGePoint2d p;
    double bulge = 0.0;
    first->getPointAt(k, p);
    first->getBulgeAt(k, bulge);
    points.append(p);
    bulges.append(bulge);
  }
  const unsigned n2 = second->numVerts();
  // The second boundary is walked backwards, so that the outline runs out along one side and
  // returns along the other instead of crossing itself.
  for (unsigned j = 0; j < n2; ++j) {
    const unsigned k = n2 - 1 - j;
    ZcGePoint2d p;
    second->getPointAt(k, p);
    double bulge = 0.0;
    // Walking back from vertex k covers the segment whose bulge is stored at k - 1, and the
    // reversed direction flips its sign. Stored bulges b0, b1, 0 at vertices 0, 1, 2 come out as
    // -b1, -b0, 0 at vertices 2, 1, 0.
    if (k > 0) second->getBulgeAt(k - 1, bulge);
    points.append(p);
    bulges.append(k > 0 ? -bulge : 0.0);
  }
  if (points.isEmpty()) return 0;
  // The first point is repeated so that the outline is closed by its points and not by a flag.
  points.append(points[0]);
  bulges.append(0.0);
  return 1;
}

void KxDbAlignmentErrorStyle::draw(ZcGiWorldDraw* wd, KxDbAlignment* alignment, const ZcDbObjectId& profileId) {
  if (wd == nullptr || alignment == nullptr || !isView2D(wd)) return;
  EcMarks marks;
  // mark() only appends, so both arrays are emptied at each drawing; otherwise markers would lead
  // to messages of an earlier state.
  alignment->errorGsMarkerArray().setLogicalLength(0);
  alignment->errorStringArray().setLogicalLength(0);
  ZcGiSubEntityTraits& traits = wd->subEntityTraits();
  auto drawable = [&](KxRsDisplayStyle* c) { return c != nullptr && c->visibleForDraw(alignment) != 0; };

  // The profile's violations, from the profile module.
  const bool profileWanted = drawable(displayProfileSymbol()) || drawable(displayProfileSign()) ||
                             drawable(displayProfileRegionCurve()) || drawable(displayProfileRegionGrade());
  KxAgObjectsApp* app = kxagGetApp();
  KxDbStyleEntity* profile = nullptr;
  // The profile is opened only if at least one of its displays is visible, which spares the call
  // into the profile module when nothing would be shown.
  if (profileWanted && !profileId.isNull() && zcdbOpenObject(profile, profileId, ZcDb::kForRead) == Zcad::eOk) {
    ZcArray<int> kinds;
    ZcArray<double> stations;
    ZcArray<CString> texts, curveTexts, gradeTexts;
    ZcArray<ZcGePoint2d> curveZones, gradeZones;
    // The slot stays null until the profile module sets its callback; then the profile part is
    // skipped and the plan's violations are still drawn.
    if (app != nullptr && app->m_pProfileErrorData != nullptr &&
        app->m_pProfileErrorData(profile, this, kinds, stations, texts, curveZones, curveTexts, gradeZones,
                                 gradeTexts) != 0) {
      const KxRsAlignmentPlan& plan = alignment->plan();
      auto zones = [&](KxRsDisplayStyle* pen, KxRsDisplayHatchStyle* pattern, ZcArray<ZcGePoint2d>& list,
                       const ZcArray<CString>& zoneTexts, double left, double right) {
        if (!drawable(pen) || list.isEmpty() || pattern == nullptr) return;
        ZcDbHatch hatch;
        hatch.setHatchObjectType(ZcDbHatch::kHatchObject);
        hatch.setAssociative(false);
        hatch.setElevation(0.0);
        hatch.setPatternAngle(pattern->angle());
        hatch.setPatternScale(pattern->scale());
        hatch.setPattern(static_cast<ZcDbHatch::HatchPatternType>(pattern->type()), pattern->hatchName());
        for (int z = 0; z < list.length(); ++z) {
          // A zone is kept in a point: x is its start station and y its end station.
          const bool startOk = plan.isStationValid(list[z].x) != 0, endOk = plan.isStationValid(list[z].y) != 0;
          if (!startOk && !endOk) continue;
          // A zone with one end off the plan is cut at the plan's end: on a plan from 0 to 500, a
          // zone from 450 to 520 is drawn from 450 to 500.
          if (!startOk) list[z].x = plan.startStation();
          if (!endOk) list[z].y = plan.endStation();
          ZcArray<ZcGePoint2d> outline;
          ZcArray<double> bulges;
          if (!getRegion(alignment, list[z].x, list[z].y, left, right, outline, bulges)) continue;
          ZcGePoint2dArray vertices;
          ZcGeDoubleArray loopBulges;
          for (int k = 0; k < outline.length(); ++k) {
            vertices.append(outline[k]);
            loopBulges.append(bulges[k]);
          }
          // The loop is given as vertices with bulges, which is the form getRegion returns, so
          // arcs stay arcs in the hatch boundary.
          hatch.appendLoop(ZcDbHatch::kExternal | ZcDbHatch::kPolyline, vertices, loopBulges);
          marks.mark(wd, alignment, z < zoneTexts.length() ? zoneTexts[z] : CString());
          pen->setSubEntityTraits(traits, alignment);
          pen->setEntityProperties(&hatch, alignment);
          // The hatch lines are computed from the pattern and the loop, so this has to follow
          // appendLoop and precede the drawing.
          hatch.evaluateHatch();
          if (kxbsIsDrawPreview()) hatch.worldDraw(wd);
          else kxstDrawHatch(wd, &hatch);
          // Drawn under the same selection marker as the hatch, so picking the edge of the zone
          // leads to the same message.
          ZcDbPolyline border;
          for (int k = 0; k < outline.length(); ++k)
            border.addVertexAt(static_cast<unsigned>(k), outline[k], bulges[k], -1.0, -1.0);
          kxstDrawPolyline(wd, &border);
          // One hatch object serves every zone of the list; without removing the loop the next
          // zone would be hatched together with this one.
          hatch.removeLoopAt(0);
        }
      };
      zones(displayProfileRegionCurve(), displayHatchProfileRegionCurve(), curveZones, curveTexts,
            m_profileVerticalCurveLeftOffset, m_profileVerticalCurveRightOffset);
      zones(displayProfileRegionGrade(), displayHatchProfileRegionGrade(), gradeZones, gradeTexts,
            m_profileGradeMinimumLeftOffset, m_profileGradeMinimumRightOffset);
      ecDrawPoints(wd, alignment, marks, kinds, stations, texts, m_profileTextStyle, m_profileSignSize,
                   m_profileSignOffset, displayProfileSign(), displayProfileSymbol());
    }
    profile->close();
  }

  // The plan's violations.
  if (drawable(displayPlanSymbol()) || drawable(displayPlanSign())) {
    ZcArray<int> kinds;
    ZcArray<double> stations;
    ZcArray<CString> texts;
    // The final 1 asks for combined mode, so several findings on one curve do not draw signs on
    // top of each other.
    if (validatePlan(alignment, kinds, stations, texts, 1))
      ecDrawPoints(wd, alignment, marks, kinds, stations, texts, m_planTextStyle, m_planSignSize,
                   m_planSignOffset, displayPlanSign(), displayPlanSymbol());
  }

  // The contour-constraint points.
  KxRsDisplayStyle* border = displayBorderSign();
  if (drawable(border) && m_borderCheck && !alignment->errorBorderArray().isEmpty()) {
    border->setSubEntityTraits(traits, alignment);
    const ZcArray<ZcGePoint3d>& points = alignment->errorBorderArray();
    // No mark() is made for these points, so the crosses have no message in the alignment's text
    // array.
    for (int k = 0; k < points.length(); ++k) worldDrawCross(wd, points[k], nullptr, 0.0);
  }
}

void KxDbAlignmentErrorStyle::referenceUpdate() {
  assertReadEnabled();
  // A style nobody refers to changes nothing on the screen. Otherwise the update goes to the
  // alignments of this style's database through the object manager, if the application has one.
  if (referenceCount() <= 0) return;
  if (KxAgObjectManager* manager = kxagObjectManager()) manager->updateObjects(KxAg::kObjectAlignment, database());
}

namespace kxag {

// The alignment's hook: its violations drawn with its error style.
void drawAlignmentErrors(ZcGiWorldDraw* wd, KxDbAlignment* alignment) {
  KxDbAlignmentErrorStyle* style = nullptr;
  // The null test comes first, so opening is tried only with a real id; an alignment without an
  // error style draws no violations.
  if (alignment->errorStyleId().isNull() ||
      zcdbOpenObject(style, alignment->errorStyleId(), ZcDb::kForRead) != Zcad::eOk)
    return;
  style->draw(wd, alignment, alignment->errorProfileId());
  // An object left open for reading would block a later opening for writing, so it is closed as
  // soon as the drawing is done.
  style->close();
}

}  // namespace kxag
