// The profile-data band's full drawing: start and end, kilometres, stations
// and intermediate points, cut and irregular stations, PVIs, vertical
// geometry points, crossings, curve extremes, station data and the distance
// cells, each labelled through the layout of its kind.
#include "KxDbProfileViewBandStyleProfile.h"

#include "KxDbAlignment.h"
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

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

// Removes every entry equal (within `tol`) to the entry before it.
void PdDropRepeats(ZcArray<double>& list, double tol) {
  int kept = 0;
  double before = 0.0;
  for (int i = 0; i < list.length(); ++i) {
    const double value = list[i];
    if (i == 0 || !PdEq(value, before, tol)) list[kept++] = value;
    before = value;
  }
  list.setLogicalLength(kept);
}

struct PdDraw {
  PdDrawStyle* style;
  ZcGiWorldDraw* draw;
  KxDbProfileView* view;
  double bottom, from, to;
  double gtol;
  KxRsStyleSelector* selector;

  double x(double s) const { return view->transToAcad(s, 0.0, 0).x; }
  bool inView(double s) const {
    return PdEq(s, view->startStation(), gtol) || PdEq(s, view->endStation(), gtol) ||
           (s > std::min(view->startStation(), view->endStation()) &&
            s < std::max(view->startStation(), view->endStation()));
  }
  bool inBand(double s) const { return PdDrawStyle::inRange(s, from, to) != 0; }
  bool visible(int index) const {
    KxRsDisplayStyle* c = style->displayAt(index);
    return c != nullptr && c->visibleForDraw(view) != 0;
  }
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
        other->layoutAt(layoutIndex).drawLayout(draw, view);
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
};

}  // namespace

bool KxDbProfileViewBandStyleProfile::kilometreOf(int block, int ratio, int& kilometre) {
  if (ratio <= 0 || block % ratio != 0) return false;
  kilometre = block / ratio;
  return true;
}

ZcArray<double> KxDbProfileViewBandStyleProfile::cellDistances(const ZcArray<double>& bounds,
                                                               const ZcArray<double>& regular, int round,
                                                               int precision, double tolerance) {
  ZcArray<double> d(0, 8);
  for (int m = 0; m < bounds.length(); ++m) {
    const double length = m == 0 ? 0.0 : bounds[m] - bounds[m - 1];
    d.append(round != 0 ? kxutRoundDouble(length, precision) : length);
  }
  if (round == 0) return d;
  ZcGeTol tol;
  tol.setEqualPoint(tolerance);
  tol.setEqualVector(tolerance);
  // Every pair of regular stations is corrected, the last one too: its
  // cells must add up to its rounded length like those of any other.
  for (int i = 0; i + 1 < regular.length(); ++i) {
    const int from = kxgeFindDoubleInArray(bounds, regular[i], tol);
    const int to = kxgeFindDoubleInArray(bounds, regular[i + 1], tol);
    if (from < 0 || to <= from) continue;
    double sum = 0.0;
    int longest = from + 1;
    for (int m = from + 1; m <= to; ++m) {
      sum += d[m];
      if (d[m] > d[longest]) longest = m;
    }
    const double length = kxutRoundDouble(regular[i + 1] - regular[i], precision);
    if (!PdEq(length, sum, ZcGeContext::gTol.equalPoint())) d[longest] += length - sum;
  }
  return d;
}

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
  const PdDraw b{this, draw, view, bottom, fromStation, toStation, ZcGeContext::gTol.equalPoint(), selector};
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
  numbering.set(0.0, KxSt::kStationIncreasing, view->endStation(), 0);
  if (alignment != nullptr && alignment->workEquations() != nullptr) numbering = *alignment->workEquations();
  KxStStationEquation& blocks = numbering.at(KxSt::kStationDelimiter100);
  auto stationList = [&](ZcArray<double>& list, int withPoints, double step) {
    if (alignment != nullptr) alignment->getStationLength(list, 0, withPoints, step, KxSt::kStationDelimiter100);
    else blocks.getStationLength(list, 0, withPoints, step);
  };
  ZcArray<double> stations(0, 64);
  if (alignment != nullptr) stationList(stations, 1, m_pointInterval);
  else if (m_pointInterval != 0.0) stationList(stations, 1, m_pointInterval);
  else stationList(stations, 0, 5.0);

  // Start and end.
  const double viewStart = view->startStation(), viewEnd = view->endStation();
  if (b.visible(3) && b.inBand(viewStart)) {
    b.point(viewStart, b.shifted(viewStart, m_stationShift));
    m_layoutsOwn[kLayoutStartPoint].drawLayout(draw, view);
  }
  if (b.visible(9) && b.inBand(viewEnd)) {
    b.point(viewEnd, b.shifted(viewEnd, m_stationShift));
    m_layoutsOwn[kLayoutEndPoint].drawLayout(draw, view);
  }
  // An intermediate point at the view's ends is dropped as well: the end
  // label already stands there.
  for (int i = stations.length() - 1; i >= 0; --i)
    if (PdEq(std::fabs(stations[i]), viewStart, b.gtol) || PdEq(std::fabs(stations[i]), viewEnd, b.gtol))
      stations.removeAt(i);

  // Kilometres, stations and intermediate points.
  if (b.visible(4) || b.visible(5) || b.visible(6)) {
    const double planStart = alignment != nullptr ? alignment->plan().startStation() : KxSt::kNoValue;
    const double planEnd = alignment != nullptr ? alignment->plan().endStation() : KxSt::kNoValue;
    for (int i = 0; i < stations.length(); ++i) {
      const double e = stations[i], s = std::fabs(e);
      if (!b.inView(s) || !b.inBand(s) || PdEq(s, planStart, b.gtol) || PdEq(s, planEnd, b.gtol)) continue;
      b.point(s, b.x(s));
      if (e < 0.0) {
        if (b.visible(6)) m_layoutsOwn[kLayoutPoint].drawLayout(draw, view);
        continue;
      }
      int block = 0;
      double remainder = 0.0;
      int found = 0;
      if (alignment != nullptr) {
        const double v = alignment->useStationAlignment() != 0 ? alignment->convertLength(e, 1) : e;
        if (v == KxSt::kNoValue) continue;
        if (alignment->useStationAlignment() == 0 && alignment->useStationIndex() != 0)
          found = alignment->equations().externalStation(v, block, remainder, alignment->stationIndex(),
                                                         ZcGeContext::gTol);
        else if (alignment->useStationAlignment() != 0 && alignment->stationAlignmentUseStationIndex() != 0)
          found = alignment->stationAlignmentEquations().externalStation(
              v, block, remainder, alignment->stationAlignmentStationIndex(), ZcGeContext::gTol);
        else
          found = blocks.externalStation(v, block, remainder, ZcGeContext::gTol);
      } else {
        found = blocks.externalStation(e, block, remainder, ZcGeContext::gTol);
      }
      int kilometre = 0;
      if (found != 0 && kilometreOf(block, m_kilometreRatio, kilometre)) {
        d.labelKilometre = kilometre;
        if (b.visible(4)) {
          b.point(s, b.shifted(s, m_kilometreShift));
          m_layoutsOwn[kLayoutKilometre].drawLayout(draw, view);
        }
      } else if (b.visible(5)) {
        b.point(s, b.shifted(s, m_stationShift));
        m_layoutsOwn[kLayoutStation].drawLayout(draw, view);
      }
    }
  }

  // Cut stations and irregular stations.
  if (alignment != nullptr && (b.visible(7) || b.visible(8))) {
    ZcArray<double> starts(0, 8), ends(0, 8), mains(0, 8);
    if (b.visible(7) && alignment->useEquations() != 0) {
      for (int i = 0; i < blocks.count(); ++i) {
        starts.append(blocks.at(i).lengthBack);
        ends.append(blocks.at(i).lengthAhead);
        mains.append(0.0);
      }
    }
    const int cuts = starts.length();
    if (b.visible(8) && alignment->useStationAlignment() != 0)
      alignment->getIrregularStation(starts, ends, mains, m_irregularPrecision);
    for (int i = 0; i < starts.length() && i < ends.length() && i < mains.length(); ++i) {
      const double a = starts[i], e = ends[i], l = mains[i];
      const double width = std::fabs(b.x(e) - b.x(a));
      if (width < 0.001 || !b.inView(a) || !b.inView(e) || !b.inBand(a) || !b.inBand(e)) continue;
      b.cell(a, e);
      d.labelCutLength = d.labelEndStation - d.labelStartStation;
      d.labelIrregularLength = e - a;
      d.labelLengthDifference = (e - a) - l;
      d.labelMainLength = l;
      const bool selected = selector != nullptr && selector->useSelector() != 0;
      const int layout = selected || i < cuts ? kLayoutEquation : kLayoutIrregular;
      b.interval(m_layoutsOwn[layout], layout, width);
    }
  }

  // PVIs.
  const struct {
    KxDbProfile* profile;
    bool super;
    int component, layout;
  } pviRoles[2] = {{profile1, super1, 10, kLayoutProfile1PVI}, {profile2, super2, 11, kLayoutProfile2PVI}};
  for (const auto& role : pviRoles) {
    if (role.profile == nullptr || role.super || !b.visible(role.component)) continue;
    d.labelPVIProfile = role.profile;
    for (int k = 0; k < role.profile->pviCount(); ++k) {
      const KxRsProfilePVI* pvi = role.profile->pviAt(k);
      if (pvi == nullptr || pvi->visibility() == 0 || !b.inView(pvi->station()) || !b.inBand(pvi->station())) continue;
      d.labelPVIIndex = k;
      b.point(pvi->station(), b.x(pvi->station()));
      m_layoutsOwn[role.layout].drawLayout(draw, view);
    }
  }

  // Vertical geometry points.
  const struct {
    KxDbProfile* profile;
    bool super;
    int component, layout;
  } vgRoles[2] = {{profile1, super1, 12, kLayoutProfile1VGP}, {profile2, super2, 13, kLayoutProfile2VGP}};
  for (const auto& role : vgRoles) {
    if (role.profile == nullptr || role.super || !b.visible(role.component)) continue;
    ZcGeDoubleArray list;
    role.profile->getVGPStation(list, weeding, 0);
    for (int i = 0; i < list.length(); ++i) {
      if (!b.inView(list[i]) || !b.inBand(list[i])) continue;
      b.point(list[i], b.x(list[i]));
      m_layoutsOwn[role.layout].drawLayout(draw, view);
    }
  }

  // Where the two profiles cross, found in station and elevation: a
  // crossing point taken from the drawing would map back to a wrong station
  // in a view broken by faults.
  if (profile1 != nullptr && profile2 != nullptr && b.visible(14)) {
    ZcGePoint2dArray crossings;
    if (profile1->intersectWithOtherProfile(profile2, crossings) != 0) {
      for (int i = 0; i < crossings.length(); ++i) {
        const double s = crossings[i].x;
        if (!b.inView(s) || !b.inBand(s)) continue;
        b.point(s, view->transToAcad(crossings[i], 0).x);
        m_layoutsOwn[kLayoutIntersect].drawLayout(draw, view);
      }
    }
  }

  // Extremes of the vertical curves.
  const struct {
    KxDbProfile* profile;
    bool super, high;
    int component, layout;
  } extremes[4] = {{profile1, super1, true, 15, kLayoutProfile1ExtremumPlus},
                   {profile1, super1, false, 16, kLayoutProfile1ExtremumMinus},
                   {profile2, super2, true, 17, kLayoutProfile2ExtremumPlus},
                   {profile2, super2, false, 18, kLayoutProfile2ExtremumMinus}};
  for (const auto& role : extremes) {
    if (role.profile == nullptr || role.super || !b.visible(role.component)) continue;
    ZcGePoint2dArray points;
    if (role.high) role.profile->getExtremumHighPoints(points);
    else role.profile->getExtremumLowPoints(points);
    for (int i = 0; i < points.length(); ++i) {
      if (!b.inView(points[i].x) || !b.inBand(points[i].x)) continue;
      b.point(points[i].x, view->transToAcad(points[i], 0).x);
      m_layoutsOwn[role.layout].drawLayout(draw, view);
    }
  }

  // Station data of profile 1. Its stations divide the distance row when
  // the style says so even while their own labels are hidden, so that the
  // switch does what it names in the distance preset too.
  ZcArray<double> dataStations(0, 16);
  if (profile1 != nullptr && names != nullptr) {
    for (int n = 0; n < names->length(); ++n) {
      const KxRsProfileStationData* record = profile1->stationDataSet().at((*names)[n]);
      if (record == nullptr) continue;
      for (int i = 0; i < record->count(); ++i) {
        const KxRsProfileStationDataValue* value = record->at(i);
        if (value == nullptr || value->visibility() == 0) continue;
        if (record->isValueRange() != 0) {
          dataStations.append(value->realStartStation(profile1));
          dataStations.append(value->realEndStation(profile1));
        } else {
          dataStations.append(value->realStation(profile1));
        }
      }
    }
  }
  if (b.visible(19) && dataStations.length() > 0) {
    ZcArray<double> shown(dataStations);
    PdDropRepeats(shown, ptol);
    // A station-data point that is also a station or intermediate point gets
    // no second label: each of those takes away one equal collected entry.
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
      if (shown[i] == KxSt::kNoValue || !b.inView(shown[i]) || !b.inBand(shown[i])) continue;
      b.point(shown[i], b.x(shown[i]));
      m_layoutsOwn[kLayoutStationData].drawLayout(draw, view);
    }
  }

  // Distance cells.
  if (b.visible(20)) {
    ZcArray<double> bounds(0, 64);
    if (m_stationUse != 0) {
      stationList(bounds, m_pointUse, m_pointInterval);
      for (int i = 0; i < bounds.length(); ++i) bounds[i] = std::fabs(bounds[i]);
    }
    const struct {
      KxDbProfile* profile;
      bool super;
      int vgp, pvi;
    } roles[2] = {{profile1, super1, m_profile1UseVGP, m_profile1UsePVI},
                  {profile2, super2, m_profile2UseVGP, m_profile2UsePVI}};
    for (const auto& role : roles) {
      if (role.profile == nullptr || role.super) continue;
      if (role.vgp != 0) role.profile->getVGPStation(bounds, weeding, 0);
      if (role.pvi != 0) role.profile->getPVIStation(bounds, weeding, 0);
    }
    if (profile1 != nullptr && !super1 && names != nullptr && m_stationDataUse != 0)
      for (int i = 0; i < dataStations.length(); ++i)
        if (dataStations[i] != KxSt::kNoValue) bounds.append(dataStations[i]);
    if (m_equationUse == 0)
      for (int i = 0; i < blocks.count(); ++i) {
        bounds.append(blocks.at(i).lengthBack);
        bounds.append(blocks.at(i).lengthAhead);
      }
    std::sort(bounds.begin(), bounds.end());
    PdDropRepeats(bounds, ptol);
    if (m_equationUse == 0) {
      for (int i = 0; i < blocks.count(); ++i) {
        const int first = bounds.find(blocks.at(i).lengthBack);
        const int second = first >= 0 ? bounds.findFrom(blocks.at(i).lengthAhead, first + 1) : -1;
        if (second > first + 1) bounds.removeSubArray(first + 1, second - 1);
      }
    }
    ZcArray<double> regular(0, 16);
    stationList(regular, 0, 5.0);
    const ZcArray<double> dist = cellDistances(bounds, regular, m_roundDistance, m_roundDistancePrecision, ptol);
    d.labelMuteDistance = m_muteDistance;
    for (int m = 1; m < bounds.length(); ++m) {
      const double a = bounds[m - 1], e = bounds[m];
      d.labelStartStation = a;
      d.labelEndStation = e;
      d.labelDistance = dist[m];
      const double width = std::fabs(b.x(e) - b.x(a));
      bool equation = false;
      if (m_equationUse == 0)
        for (int i = 0; i < blocks.count() && !equation; ++i)
          equation = a == blocks.at(i).lengthBack && e == blocks.at(i).lengthAhead;
      if (equation || width < 0.001 || view->isStationValid(a) == 0 || view->isStationValid(e) == 0 || !b.inBand(a) ||
          !b.inBand(e))
        continue;
      b.cell(a, e);
      if (m_equationUse != 0)
        for (int i = 0; i < blocks.count(); ++i)
          if (d.labelStartStation >= blocks.at(i).lengthBack && blocks.at(i).lengthAhead >= d.labelEndStation) {
            d.labelBottomY = d.labelTopY - m_distanceSDPercent * height();
            break;
          }
      b.interval(m_layoutsOwn[kLayoutDistance], kLayoutDistance, width);
      d.labelBottomY = bottom;
    }
  }
  // The context points at no profile once the band is drawn.
  d.labelProfile1 = d.labelProfile2 = d.labelPVIProfile = nullptr;
  return 1;
}
