// The profile-data band's full drawing: start and end, kilometres, stations
// and intermediate points, cut and irregular stations, PVIs, vertical
// geometry points, crossings, curve extremes, station data and the distance
// cells, each labelled through the layout of its kind.
#include "KxDbProfileViewBandStyleProfile.h"
#include "BandStyleProfileParts.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxRsProfilePVI.h"
#include "ProfileBandStations.h"

#include <appearance/KxStNoValue.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsStyleSelector.h>
#include <appearance/KxStPlaneGeometry.h>
#include <appearance/KxStStationEquations.h>
#include <ge/GeTol.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using PdDrawStyle = KxDbProfileViewBandStyleProfile;

bool PdEq(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

// The full drawing of the band in one view: its range, its profiles and
// the numbering it counts in; each step labels one kind of point or cell
// through the layout of its kind.
struct PdDraw {
  PdDrawStyle* style;
  ZcGiWorldDraw* draw;
  KxDbProfileView* view;
  double bottom, from, to;
  double gtol;
  KxRsStyleSelector* selector;
  KxDbProfile* profile1;
  KxDbProfile* profile2;
  bool super1, super2;
  double ptol, weeding;
  KxDbAlignment* alignment;
  KxStStationEquation* blocks;

  double x(double s) const { return view->transToAcad(s, 0.0, 0).x; }
  bool inView(double s) const { return kxpfBandInView(*view, s, gtol); }
  bool inBand(double s) const { return PdDrawStyle::inRange(s, from, to) != 0; }
  bool visible(int index) const {
    KxRsDisplayStyle* c = kxpfband::profileDisplay(*style, index);
    return c != nullptr && c->visibleForDraw(view) != 0;
  }
  void layout(int index) const { kxpfband::profileLayout(*style, index).drawLayout(draw, view); }
  // A point label context at s with its cell at drawing x.
  void point(double s, double cellX) const {
    PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
    d.labelStation = d.labelStartStation = d.labelEndStation = s;
    d.labelLeftX = d.labelRightX = cellX;
  }
  // x of s, or of s + e where `shift` is on and profile 1 has elevation e.
  double shifted(double s, int shift) const {
    const KxDbProfile* p1 = PdDrawStyle::layout_data.labelProfile1;
    if (shift != 0 && p1 != nullptr) {
      const double e = p1->elevationAt(s);
      if (e != KxSt::kNoValue) return x(s + e);
    }
    return x(s);
  }
  // An interval cell: its layout, or that of the style the selector gives
  // for its drawn width.
  void interval(KxRsLabelLayout& own, int layoutIndex, double width) const {
    ZcDbObjectId id;
    if (selector != nullptr && selector->useSelector() != 0 && selector->getStyleId(width, id) != 0 && !id.isNull()) {
      PdDrawStyle* other = nullptr;
      if (zcdbOpenObject(other, id, ZcDb::kForRead) == Zcad::eOk && other != nullptr) {
        kxpfband::profileLayout(*other, layoutIndex).drawLayout(draw, view);
        other->close();
      }
      return;
    }
    own.drawLayout(draw, view);
  }
  // Clips [a, b] to the view and sets the cell's edges.
  void cell(double a, double b) const {
    PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
    d.labelStartStation = std::max(a, view->startStation());
    d.labelEndStation = std::min(b, view->endStation());
    d.labelLeftX = x(d.labelStartStation);
    d.labelRightX = x(d.labelEndStation);
    if (view->isGraphReversed() != 0) std::swap(d.labelLeftX, d.labelRightX);
  }
  void stationList(ZcArray<double>& list, int withPoints, double step) const {
    kxpfBandRegularStations(list, alignment, *blocks, withPoints, step);
  }

  void pointStations(ZcArray<double>& stations) const;
  void labelEnds(ZcArray<double>& stations) const;
  void labelStations(const ZcArray<double>& stations) const;
  void labelCutStations() const;
  void labelPVIs() const;
  void labelVGPoints() const;
  void labelCrossings() const;
  void labelExtremes() const;
  void labelStationData(const ZcArray<double>& dataStations, const ZcArray<double>& stations) const;
  void distanceBounds(ZcArray<double>& bounds, const ZcArray<double>& dataStations, bool named) const;
  void labelDistanceCells(const ZcArray<double>& dataStations, bool named) const;
};

// The stations of the station row: block boundaries with intermediate
// points at the style's interval (negated), or boundaries only.
void PdDraw::pointStations(ZcArray<double>& stations) const {
  if (alignment != nullptr) stationList(stations, 1, style->pointInterval());
  else if (style->pointInterval() != 0.0) stationList(stations, 1, style->pointInterval());
  else stationList(stations, 0, 5.0);
}

// The view's start and end; the station row drops its points there.
void PdDraw::labelEnds(ZcArray<double>& stations) const {
  const double viewStart = view->startStation(), viewEnd = view->endStation();
  if (visible(3) && inBand(viewStart)) {
    point(viewStart, shifted(viewStart, style->stationShift()));
    layout(kxpfband::kLayoutStartPoint);
  }
  if (visible(9) && inBand(viewEnd)) {
    point(viewEnd, shifted(viewEnd, style->stationShift()));
    layout(kxpfband::kLayoutEndPoint);
  }
  // The entries are compared as they stand: an intermediate point (kept
  // negated) is not taken for the end it lies on.
  for (int i = stations.length() - 1; i >= 0; --i)
    if (PdEq(stations[i], viewStart, gtol) || PdEq(stations[i], viewEnd, gtol)) stations.removeAt(i);
}

// Kilometres, stations and intermediate points, except at the plan's ends.
void PdDraw::labelStations(const ZcArray<double>& stations) const {
  PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
  const double planStart = alignment != nullptr ? alignment->plan().startStation() : KxSt::kNoValue;
  const double planEnd = alignment != nullptr ? alignment->plan().endStation() : KxSt::kNoValue;
  for (int i = 0; i < stations.length(); ++i) {
    const double e = stations[i], s = std::fabs(e);
    if (!inView(s) || !inBand(s) || PdEq(s, planStart, gtol) || PdEq(s, planEnd, gtol)) continue;
    point(s, x(s));
    if (e < 0.0) {
      if (visible(6)) layout(kxpfband::kLayoutPoint);
      continue;
    }
    int block = 0;
    int found = 0;
    if (alignment != nullptr) {
      if (!kxpfBandAlignmentBlock(*alignment, e, *blocks, true, found, block)) continue;
    } else {
      double remainder = 0.0;
      found = blocks->externalStation(e, block, remainder, ZcGeContext::gTol);
    }
    int kilometre = 0;
    if (found != 0 && kxpfBandKilometre(block, style->kilometreRatio(), kilometre)) {
      d.labelKilometre = kilometre;
      if (visible(4)) {
        point(s, shifted(s, style->kilometreShift()));
        layout(kxpfband::kLayoutKilometre);
      }
    } else if (visible(5)) {
      point(s, shifted(s, style->stationShift()));
      layout(kxpfband::kLayoutStation);
    }
  }
}

// Cut stations (the stretches of station equations) and irregular
// stations of the station alignment.
void PdDraw::labelCutStations() const {
  PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
  ZcArray<double> starts(0, 8), ends(0, 8), mains(0, 8);
  if (visible(7) && alignment->useEquations() != 0) {
    for (int i = 0; i < blocks->count(); ++i) {
      starts.append(blocks->at(i).lengthBack);
      ends.append(blocks->at(i).lengthAhead);
      mains.append(0.0);
    }
  }
  const int cuts = starts.length();
  if (visible(8) && alignment->useStationAlignment() != 0)
    alignment->getIrregularStation(starts, ends, mains, style->irregularPrecision());
  for (int i = 0; i < starts.length() && i < ends.length() && i < mains.length(); ++i) {
    const double a = starts[i], e = ends[i], l = mains[i];
    const double width = std::fabs(x(e) - x(a));
    if (width < 0.001 || !inView(a) || !inView(e) || !inBand(a) || !inBand(e)) continue;
    cell(a, e);
    d.labelCutLength = d.labelEndStation - d.labelStartStation;
    d.labelIrregularLength = e - a;
    d.labelLengthDifference = (e - a) - l;
    d.labelMainLength = l;
    const bool selected = selector != nullptr && selector->useSelector() != 0;
    const int layoutIndex = selected || i < cuts ? kxpfband::kLayoutEquation : kxpfband::kLayoutIrregular;
    interval(kxpfband::profileLayout(*style, layoutIndex), layoutIndex, width);
  }
}

void PdDraw::labelPVIs() const {
  PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
  const struct {
    KxDbProfile* profile;
    bool super;
    int component, layout;
  } pviRoles[2] = {{profile1, super1, 10, kxpfband::kLayoutProfile1PVI},
                   {profile2, super2, 11, kxpfband::kLayoutProfile2PVI}};
  for (const auto& role : pviRoles) {
    if (role.profile == nullptr || role.super || !visible(role.component)) continue;
    d.labelPVIProfile = role.profile;
    for (int k = 0; k < role.profile->pviCount(); ++k) {
      const KxRsProfilePVI* pvi = role.profile->pviAt(k);
      if (pvi == nullptr || pvi->visibility() == 0 || !inView(pvi->station()) || !inBand(pvi->station())) continue;
      d.labelPVIIndex = k;
      point(pvi->station(), x(pvi->station()));
      layout(role.layout);
    }
  }
}

void PdDraw::labelVGPoints() const {
  const struct {
    KxDbProfile* profile;
    bool super;
    int component, layout;
  } vgRoles[2] = {{profile1, super1, 12, kxpfband::kLayoutProfile1VGP},
                  {profile2, super2, 13, kxpfband::kLayoutProfile2VGP}};
  for (const auto& role : vgRoles) {
    if (role.profile == nullptr || role.super || !visible(role.component)) continue;
    ZcGeDoubleArray list;
    role.profile->getVGPStation(list, weeding, 0);
    for (int i = 0; i < list.length(); ++i) {
      if (!inView(list[i]) || !inBand(list[i])) continue;
      point(list[i], x(list[i]));
      layout(role.layout);
    }
  }
}

// Where the two profiles cross in this view, each crossing at its drawn
// point. The label's end station keeps what the label before it left.
void PdDraw::labelCrossings() const {
  if (profile1 == nullptr || profile2 == nullptr || !visible(14)) return;
  ZcGePoint3dArray crossings;
  if (!kxpfBandCrossings(*profile1, *profile2, *view, true, crossings)) return;
  PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
  for (int i = 0; i < crossings.length(); ++i) {
    const double s = view->transToStEl(crossings[i], 0).x;
    if (!inView(s) || !inBand(s)) continue;
    d.labelStation = d.labelStartStation = s;
    d.labelLeftX = d.labelRightX = crossings[i].x;
    layout(kxpfband::kLayoutIntersect);
  }
}

// Extremes of the vertical curves.
void PdDraw::labelExtremes() const {
  const struct {
    KxDbProfile* profile;
    bool super, high;
    int component, layout;
  } extremes[4] = {{profile1, super1, true, 15, kxpfband::kLayoutProfile1ExtremumPlus},
                   {profile1, super1, false, 16, kxpfband::kLayoutProfile1ExtremumMinus},
                   {profile2, super2, true, 17, kxpfband::kLayoutProfile2ExtremumPlus},
                   {profile2, super2, false, 18, kxpfband::kLayoutProfile2ExtremumMinus}};
  for (const auto& role : extremes) {
    if (role.profile == nullptr || role.super || !visible(role.component)) continue;
    ZcGePoint2dArray points;
    if (role.high) role.profile->getExtremumHighPoints(points);
    else role.profile->getExtremumLowPoints(points);
    for (int i = 0; i < points.length(); ++i) {
      if (!inView(points[i].x) || !inBand(points[i].x)) continue;
      point(points[i].x, view->transToAcad(points[i], 0).x);
      layout(role.layout);
    }
  }
}

// Station-data points of profile 1. One that is also a station or
// intermediate point gets no second label: each of those takes away one
// equal collected entry.
void PdDraw::labelStationData(const ZcArray<double>& dataStations, const ZcArray<double>& stations) const {
  ZcArray<double> shown(dataStations);
  kxpfBandDropRepeats(shown, ptol);
  std::map<double, int> marks;
  for (int i = 0; i < stations.length(); ++i) ++marks[std::fabs(stations[i])];
  int kept = 0;
  for (int j = 0; j < shown.length(); ++j) {
    const auto it = marks.find(shown[j]);
    if (it != marks.end() && it->second > 0) {
      --it->second;
      continue;
    }
    shown[kept++] = shown[j];
  }
  shown.setLogicalLength(kept);
  for (int i = 0; i < shown.length(); ++i) {
    if (!inView(shown[i]) || !inBand(shown[i])) continue;
    point(shown[i], x(shown[i]));
    layout(kxpfband::kLayoutStationData);
  }
}

// The distance cells' bounds in order, without repeats: the stations, the
// profiles' points and station data the style picks, each equation's
// stretch one cell unless equations are used as stations.
void PdDraw::distanceBounds(ZcArray<double>& bounds, const ZcArray<double>& dataStations, bool named) const {
  if (style->stationUse() != 0) {
    stationList(bounds, style->pointUse(), style->pointInterval());
    for (int i = 0; i < bounds.length(); ++i) bounds[i] = std::fabs(bounds[i]);
  }
  const struct {
    KxDbProfile* profile;
    bool super;
    int vgp, pvi;
  } roles[2] = {{profile1, super1, style->profile1UseVGP(), style->profile1UsePVI()},
                {profile2, super2, style->profile2UseVGP(), style->profile2UsePVI()}};
  for (const auto& role : roles) {
    if (role.profile == nullptr || role.super) continue;
    if (role.vgp != 0) role.profile->getVGPStation(bounds, weeding, 0);
    if (role.pvi != 0) role.profile->getPVIStation(bounds, weeding, 0);
  }
  if (profile1 != nullptr && !super1 && named && style->stationDataUse() != 0)
    for (int i = 0; i < dataStations.length(); ++i) bounds.append(dataStations[i]);
  if (style->equationUse() == 0) kxpfBandAppendEquationBounds(bounds, *blocks);
  std::sort(bounds.begin(), bounds.end());
  kxpfBandDropRepeats(bounds, ptol);
  if (style->equationUse() == 0) kxpfBandDropEquationInteriors(bounds, *blocks);
}

// Distance cells; where equations are used as stations, a cell inside an
// equation's stretch is labelled lower in the band.
void PdDraw::labelDistanceCells(const ZcArray<double>& dataStations, bool named) const {
  PdDrawStyle::LayoutData& d = PdDrawStyle::layout_data;
  ZcArray<double> bounds(0, 64);
  distanceBounds(bounds, dataStations, named);
  ZcArray<double> regular(0, 16);
  stationList(regular, 0, 5.0);
  const ZcArray<double> dist = kxpfBandCellDistances(bounds, regular, style->roundDistance(),
                                                   style->roundDistancePrecision(), ptol);
  d.labelMuteDistance = style->muteDistance();
  for (int m = 1; m < bounds.length(); ++m) {
    const double a = bounds[m - 1], e = bounds[m];
    d.labelStartStation = a;
    d.labelEndStation = e;
    d.labelDistance = dist[m];
    const double width = std::fabs(x(e) - x(a));
    const bool equation = style->equationUse() == 0 && kxpfBandIsEquationCell(*blocks, a, e);
    if (equation || width < 0.001 || view->isStationValid(a) == 0 || view->isStationValid(e) == 0 || !inBand(a) ||
        !inBand(e))
      continue;
    cell(a, e);
    if (style->equationUse() != 0)
      for (int i = 0; i < blocks->count(); ++i)
        if (d.labelStartStation >= blocks->at(i).lengthBack && blocks->at(i).lengthAhead >= d.labelEndStation) {
          d.labelBottomY = d.labelTopY - style->distanceSDPercent() * style->height();
          break;
        }
    interval(kxpfband::profileLayout(*style, kxpfband::kLayoutDistance), kxpfband::kLayoutDistance, width);
    d.labelBottomY = bottom;
  }
}

}  // namespace

int KxDbProfileViewBandStyleProfile::drawBand(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                              KxDbProfile* profile1, KxDbProfile* profile2, double fromStation,
                                              double toStation, double weeding, KxRsStyleSelector* selector,
                                              const ZcArray<CString>* stationDataNames) {
  assertReadEnabled();
  if (m_useProjectGraphic != 0)
    return drawBandProj(draw, bottom, view, profile1, profile2, fromStation, toStation, nullptr);
  return drawBandFull(draw, bottom, view, profile1, profile2, fromStation, toStation, weeding, selector,
                      stationDataNames);
}

int KxDbProfileViewBandStyleProfile::drawBandFull(ZcGiWorldDraw* draw, double bottom, KxDbProfileView* view,
                                                  KxDbProfile* profile1, KxDbProfile* profile2, double fromStation,
                                                  double toStation, double weeding, KxRsStyleSelector* selector,
                                                  const ZcArray<CString>* names) {
  assertReadEnabled();
  if (draw == nullptr || view == nullptr || isView2D(draw) == 0) return 0;
  const bool super1 = profile1 != nullptr && profile1->profileType() == 1;
  const bool super2 = profile2 != nullptr && profile2->profileType() == 1;
  const double ptol = std::pow(10.0, -m_precision);
  LayoutData& d = layout_data;
  d.labelMuteTolerance = ptol;
  d.labelProfile1 = profile1;
  d.labelProfile2 = profile2;
  d.labelTopY = bottom + height();
  d.labelBottomY = bottom;

  // The numbering: the view alignment's, or plain 100-metre blocks.
  KxDbAlignment* alignment = KxMtProfile::alignmentView();
  KxStStationEquations numbering;
  kxpfBandNumbering(numbering, alignment, view);
  KxStStationEquation& blocks = numbering.at(KxSt::kStationDelimiter100);
  const PdDraw b{this, draw, view, bottom, fromStation, toStation, ZcGeContext::gTol.equalPoint(), selector,
                 profile1, profile2, super1, super2, ptol, weeding, alignment, &blocks};
  ZcArray<double> stations(0, 64);
  b.pointStations(stations);
  b.labelEnds(stations);
  if (b.visible(4) || b.visible(5) || b.visible(6)) b.labelStations(stations);
  if (alignment != nullptr && (b.visible(7) || b.visible(8))) b.labelCutStations();
  b.labelPVIs();
  b.labelVGPoints();
  b.labelCrossings();
  b.labelExtremes();
  // Station data of profile 1, collected only while its labels are shown;
  // the distance row takes its bounds from the same collection.
  ZcArray<double> dataStations(0, 16);
  if (profile1 != nullptr && names != nullptr && b.visible(19)) {
    kxpfBandAppendStationData(dataStations, *profile1, *names);
    b.labelStationData(dataStations, stations);
  }
  if (b.visible(20)) b.labelDistanceCells(dataStations, names != nullptr);
  // The context keeps the profiles until the next band writes it.
  return 1;
}
