// Profiles computed from a source profile: sampling a profile into station-
// elevation points, the superimposed profile (the samples carried over to
// another alignment) and the offset profile (a station range of the source
// raised by a height, its curves kept).
#include "KxDbProfile.h"

#include "KxAgStationText.h"
#include "KxDbAlignment.h"
#include "KxDbProfileEntityCurveAsymmetric.h"
#include "KxDbProfileEntityCurveCircular.h"
#include "KxDbProfileEntityCurveParabolic.h"
#include "ProfilePieceMath.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsPlanEntity.h>
#include <ge/GeTol.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// More stations than this from one sampling is refused: a step tiny against
// its range would otherwise exhaust memory and hang the host.
constexpr double kPdMaxStations = 1e7;

// Stations from a every step while not above b, then b when above the last
// taken. 0 when the walk would be too long.
int PdStepStations(double a, double b, double step, ZcGeDoubleArray& out) {
  if (a > b) return 1;
  if ((b - a) / step > kPdMaxStations) return 0;
  double last = KxSt::kNoValue;
  for (long k = 0;; ++k) {
    const double s = k == 0 ? a : a + static_cast<double>(k) * step;
    if (s > b) break;
    out.append(s);
    last = s;
  }
  if (last == KxSt::kNoValue || b > last) out.append(b);
  return 1;
}

bool PdIsCurveOrSpiral(const KxRsPlanEntity* e) {
  return e != nullptr && (e->type() == KxSt::kPlanEntityCurve || e->type() == KxSt::kPlanEntitySpiral);
}

// One element of a profile for the offset rebuild: a tangent, or a curve
// with its geometry, start and end points and grades.
struct PdElement {
  int kind = 0;  // 0 tangent, 1 circular, 2 parabolic, 3 asymmetric
  ZcGePoint2d a, b;
  ZcGeCircArc2d arc;
  KxGeParabola p1, p2;

  // The grade of the arc's tangent at a point on it.
  double arcGrade(const ZcGePoint2d& p) const {
    const ZcGePoint2d c = arc.center();
    return p.y != c.y ? -(p.x - c.x) / (p.y - c.y) : 0.0;
  }
  double startGrade() const {
    switch (kind) {
      case 1: return arcGrade(a);
      case 2:
      case 3: return p1.gradeIn();
      default: return b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0;
    }
  }
  double endGrade() const {
    switch (kind) {
      case 1: return arcGrade(b);
      case 2: return p1.gradeOut();
      case 3: return p2.gradeOut();
      default: return startGrade();
    }
  }
};

// The part of a parabola over the stations [x1, x2] as a parabola.
KxGeParabola PdTrimParabola(const KxGeParabola& p, double x1, double x2) {
  const double t = x1 - p.basePoint().x;
  double el = 0.0, g1 = 0.0, el2 = 0.0, g2 = 0.0;
  kxpfpiece::parabolaAt(p, t, el, g1);
  kxpfpiece::parabolaAt(p, x2 - p.basePoint().x, el2, g2);
  return KxGeParabola(ZcGePoint2d(x1, el), g1, g2, x2 - x1);
}

// The part of an arc over the stations [x1, x2], through its middle.
void PdTrimArc(ZcGeCircArc2d& arc, double x1, double x2) {
  double e1 = 0.0, e2 = 0.0, em = 0.0, g = 0.0;
  const double xm = (x1 + x2) / 2.0;
  if (!kxpfpiece::arcAt(arc, x1, e1, g) || !kxpfpiece::arcAt(arc, x2, e2, g) || !kxpfpiece::arcAt(arc, xm, em, g))
    return;
  arc = ZcGeCircArc2d(ZcGePoint2d(x1, e1), ZcGePoint2d(xm, em), ZcGePoint2d(x2, e2));
}

// Keeps the part of the element on the range's side of g: after g when
// `atStart`, before it otherwise. `point` is the cut point on the source.
void PdCut(PdElement& el, double g, const ZcGePoint2d& point, bool atStart) {
  switch (el.kind) {
    case 0: (atStart ? el.a : el.b) = point; return;
    case 1:
      if (atStart) PdTrimArc(el.arc, g, el.b.x);
      else PdTrimArc(el.arc, el.a.x, g);
      break;
    case 2:
      el.p1 = atStart ? PdTrimParabola(el.p1, g, el.b.x) : PdTrimParabola(el.p1, el.a.x, g);
      break;
    case 3: {
      const double j = el.p1.basePoint().x + el.p1.lengthProj();
      if (atStart) {
        if (g >= j) {
          el.kind = 2;
          el.p1 = PdTrimParabola(el.p2, g, el.b.x);
        } else {
          el.p1 = PdTrimParabola(el.p1, g, j);
        }
      } else {
        if (g <= j) {
          el.kind = 2;
          el.p1 = PdTrimParabola(el.p1, el.a.x, g);
        } else {
          el.p2 = PdTrimParabola(el.p2, j, g);
        }
      }
      break;
    }
    default: return;
  }
  (atStart ? el.a : el.b) = point;
}

// Enters the station range [a, b] (x start, y end) into a list of sampling
// ranges: the first range that holds a, or that b reaches from before its
// start, widens to cover both; otherwise it is appended. Ranges are not
// merged with each other afterwards.
void PdAddSampleRange(ZcGePoint2dArray& ranges, double a, double b) {
  for (int i = 0; i < ranges.length(); ++i) {
    ZcGePoint2d& r = ranges[i];
    if ((r.x <= a && a <= r.y) || (a <= r.x && b >= r.x)) {
      r.set(std::min(a, r.x), std::max(b, r.y));
      return;
    }
  }
  ranges.append(ZcGePoint2d(a, b));
}

}  // namespace

int KxDbProfile::getProfileSamplePoints(KxPf::ProfileSamplePointType type, double step, ZcGePoint2dArray& points,
                                        double start, double end, KxDbAlignment* otherAlignment) const {
  assertReadEnabled();
  points.setLogicalLength(0);
  // A step that is not positive would never move on: refused.
  if (!(step > 0.0)) return 0;
  const bool hasStart = start != KxSt::kNoValue, hasEnd = end != KxSt::kNoValue;
  ZcGeDoubleArray stations;
  if (type == KxPf::kSampleByStep) {
    const double begin = hasStart ? start : (m_pvis.isEmpty() ? 0.0 : m_pvis.first()->station());
    const double finish = hasEnd ? end : endStation();
    if (PdStepStations(begin, finish, step, stations) == 0) return 0;
  } else if (type == KxPf::kSampleAtGeometry) {
    ZcGePoint2dArray ranges;
    for (int i = 0; i < m_pvis.length(); ++i) {
      const KxRsProfilePVI* pvi = m_pvis[i];
      if (pvi->curveType() != KxRsProfilePVI::kCurveNone)
        PdAddSampleRange(ranges, pvi->curveStartPoint().x, pvi->curveEndPoint().x);
      else
        stations.append(pvi->station());
    }
    // A profile whose alignment link names no alignment (alignment() answers
    // null for a damaged link instead of stopping the host and losing
    // unsaved work) has no plan elements to add: the null would be
    // dereferenced, so sampling goes on with the PVIs' own stations.
    if (KxDbAlignment* own = alignment(); own != nullptr) {
      const KxRsAlignmentPlan& ownPlan = own->plan();
      for (int i = 0; i < ownPlan.count(); ++i)
        if (const KxRsPlanEntity* e = ownPlan.at(i); PdIsCurveOrSpiral(e))
          PdAddSampleRange(ranges, e->startStation(0), e->endStation(0));
      if (otherAlignment != nullptr) {
        const KxRsAlignmentPlan& otherPlan = otherAlignment->plan();
        for (int i = 0; i < otherPlan.count(); ++i) {
          const KxRsPlanEntity* e = otherPlan.at(i);
          if (!PdIsCurveOrSpiral(e)) continue;
          const double a = kxdbConvertLength(e->startStation(0), otherPlan, ownPlan, 1);
          const double b = kxdbConvertLength(e->endStation(0), otherPlan, ownPlan, 1);
          if (a != KxSt::kNoValue && b != KxSt::kNoValue) PdAddSampleRange(ranges, a, b);
        }
      }
      own->close();
    }
    for (int i = 0; i < ranges.length(); ++i)
      if (PdStepStations(ranges[i].x, ranges[i].y, step, stations) == 0) return 0;
  }
  if (hasStart) stations.append(start);
  if (hasEnd) stations.append(end);
  std::sort(stations.begin(), stations.end());
  const double tol = ZcGeContext::gTol.equalPoint();
  for (int i = 0; i < stations.length(); ++i) {
    if (i > 0 && std::fabs(stations[i] - stations[i - 1]) <= tol) {
      stations.removeAt(i--);
      continue;
    }
  }
  for (int i = 0; i < stations.length(); ++i) {
    const double s = stations[i];
    if ((hasStart && s < start) || (hasEnd && s > end)) continue;
    const double el = elevationAt(s);
    if (s != KxSt::kNoValue && el != KxSt::kNoValue) points.append(ZcGePoint2d(s, el));
  }
  return points.isEmpty() ? 0 : 1;
}

int KxDbProfile::calculateSuperimposed(KxDbProfile* source) {
  assertWriteEnabled();
  if (m_profileType != KxPf::kProfileSuperimposed) return 0;
  const bool opened = source == nullptr;
  if (opened && (m_profileSourceId.isNull() || zcdbOpenObject(source, m_profileSourceId, ZcDb::kForRead) != Zcad::eOk))
    return 0;
  auto closeSource = [&] {
    if (opened) source->close();
  };
  // alignment() answers null for a link without its alignment; without
  // both plans the stations cannot be carried over (the null would be
  // dereferenced), so nothing changes.
  KxDbAlignment* own = alignment();
  KxDbAlignment* theirs = source->alignment();
  if (own == nullptr || theirs == nullptr) {
    if (own != nullptr) own->close();
    if (theirs != nullptr) theirs->close();
    closeSource();
    return 0;
  }
  ZcGePoint2dArray samples;
  const double step = m_superimposedSampleType != KxPf::kSampleAtGeometry ? m_superimposedStationStep
                                                                          : m_superimposedCurveStep;
  source->getProfileSamplePoints(static_cast<KxPf::ProfileSamplePointType>(m_superimposedSampleType), step, samples,
                                 m_superimposedStartStation, m_superimposedEndStation, own);
  if (!samples.isEmpty()) {
    pviRemoveAll();
    for (int i = 0; i < samples.length(); ++i) {
      const double station = kxdbConvertLength(samples[i].x, theirs->plan(), own->plan(), 1);
      if (station != KxSt::kNoValue && samples[i].y != KxSt::kNoValue) pviAppend(station, samples[i].y);
    }
  }
  own->close();
  theirs->close();
  closeSource();
  return 1;
}

int KxDbProfile::calculateOffset(KxDbProfile* source) {
  assertWriteEnabled();
  if (m_profileType != KxPf::kProfileOffset) return 0;
  const bool opened = source == nullptr;
  if (opened && (m_profileSourceId.isNull() || zcdbOpenObject(source, m_profileSourceId, ZcDb::kForRead) != Zcad::eOk))
    return 0;
  pviRemoveAll();
  // The range bounds are plain values: -1e20 as the end lies below every
  // element, so the default range keeps nothing.
  const double lo = m_offsetStartStation;
  const double hi = m_offsetEndStation;
  const double h = m_offset;
  const double tol = ZcGeContext::gTol.equalPoint();

  // The source's sub-entities over its whole station range, in station
  // order, taken as plain elements.
  std::vector<PdElement> elements;
  {
    ZcArray<KxDbProfileEntity*> pieces;
    source->getProfileDbEntities(pieces, ZcDbObjectId::kNull);
    for (KxDbProfileEntity* piece : pieces) {
      PdElement el;
      el.kind = piece->profileEntityType();
      el.a = piece->startStationElevation();
      el.b = piece->endStationElevation();
      switch (el.kind) {
        case KxDbProfileEntity::kCurveCircular:
          el.arc = static_cast<const KxDbProfileEntityCurveCircular*>(piece)->curve();
          break;
        case KxDbProfileEntity::kCurveParabolic:
          el.p1 = static_cast<const KxDbProfileEntityCurveParabolic*>(piece)->parabola();
          break;
        case KxDbProfileEntity::kCurveAsymmetric:
          el.p1 = static_cast<const KxDbProfileEntityCurveAsymmetric*>(piece)->parabola1();
          el.p2 = static_cast<const KxDbProfileEntityCurveAsymmetric*>(piece)->parabola2();
          break;
        default: break;
      }
      elements.push_back(el);
      delete piece;
    }
  }
  // Trimming to the range.
  for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
    PdElement& el = elements[static_cast<size_t>(i)];
    const double s = el.a.x, e = el.b.x;
    if (s > hi || lo > e) {
      elements.erase(elements.begin() + i);
      continue;
    }
    const bool cutAtStart = lo > s + tol, cutAtEnd = hi < e - tol;
    if (cutAtStart) PdCut(el, lo, ZcGePoint2d(lo, source->elevationAt(lo)), true);
    if (cutAtEnd) PdCut(el, hi, ZcGePoint2d(hi, source->elevationAt(hi)), false);
    // An element that only touches a bound (its other end lies on it) is
    // cut to a single point: it adds no piece of the range and is dropped.
    if ((cutAtStart || cutAtEnd) && el.b.x - el.a.x <= tol) elements.erase(elements.begin() + i);
  }
  if (elements.empty()) {
    if (opened) source->close();
    return 0;
  }

  // The PVIs from the elements; a curve waits for its PVI's next PVI.
  KxRsProfilePVI* pendingPVI = nullptr;
  bool hasPending = false;
  int pendingKind = 0;
  double pv1 = 0.0, pv2 = 0.0, pv3 = 0.0;
  auto append = [&](const ZcGePoint2d& p) { return pviAppend(p.x, p.y + h); };
  auto attach = [&] {
    if (hasPending && pendingPVI != nullptr) pendingPVI->setCurve(pendingKind, 0, pv1, pv2, pv3);
    hasPending = false;
  };
  // A curve's PVI point and its waiting definition.
  auto curvePVI = [&](const PdElement& el, ZcGePoint2d& pvi) {
    const double g1 = el.startGrade(), g2 = el.endGrade();
    // A curve whose end grades are equal (a curve between grade lines in
    // one line) has parallel grade lines: their intersection divides by
    // zero and would append a PVI at a station that is not a number. Its
    // PVI lies on the line at the middle of the curve.
    const double x = g1 != g2 ? (el.b.y - el.a.y + g1 * el.a.x - g2 * el.b.x) / (g1 - g2) : (el.a.x + el.b.x) / 2.0;
    pvi.set(x, el.a.y + g1 * (x - el.a.x));
    hasPending = true;
    pendingKind = el.kind;
    pv1 = std::fabs(el.b.x - el.a.x);
    pv2 = pv3 = 0.0;
    if (el.kind == 3) {
      pv1 = el.p1.lengthProj();
      pv2 = el.p2.lengthProj();
      pv3 = el.p2.basePoint().x - x;
    }
  };
  const size_t count = elements.size();
  for (size_t i = 0; i < count; ++i) {
    const PdElement& el = elements[i];
    const bool last = i + 1 == count;
    if (i == 0) {
      append(el.a);
      if (el.kind != 0) {
        ZcGePoint2d v;
        curvePVI(el, v);
        pendingPVI = append(v);
      }
      if (last) {
        append(el.b);
        attach();
      }
      continue;
    }
    if (std::fabs(el.startGrade() - elements[i - 1].endGrade()) > 1e-9) {
      append(el.a);
      attach();
    }
    if (el.kind == 0) {
      if (last) {
        append(el.b);
        attach();
      }
      continue;
    }
    // The previous curve's definition goes to its PVI once the next PVI
    // exists; this curve's becomes the waiting one.
    const bool prevPending = hasPending;
    const int kind = pendingKind;
    const double v1 = pv1, v2 = pv2, v3 = pv3;
    KxRsProfilePVI* prevPVI = pendingPVI;
    ZcGePoint2d v;
    curvePVI(el, v);
    KxRsProfilePVI* added = append(v);
    if (prevPending && prevPVI != nullptr) prevPVI->setCurve(kind, 0, v1, v2, v3);
    pendingPVI = added;
    if (last) {
      append(el.b);
      attach();
    }
  }
  if (opened) source->close();
  return 1;
}
