// Geometry queries of a profile in station-elevation space: elevation and
// grade by station, direction in a view, length, PVI, vertical-geometry and
// extreme points, the station lists of labels and bands, areas, the line as
// points, fill and cut against another profile, and the PVIs' plan points.
#include "KxDbProfile.h"
#include "KxPfProfileDrawCalls.h"

#include "KxDbProfileStyle.h"
#include "KxPfViewFrame.h"

#include "KxDbAlignment.h"
#include <ge/GeTol.h>
#include <ge/Polyline2d.h>
#include <appearance/KxStNoValue.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Thins a station list: walking from the second entry, an entry closer than
// minDistance to the previous kept entry is removed.
void PqfThin(ZcGeDoubleArray& list, double minDistance) {
  if (minDistance == 0.0 || list.length() < 2) return;
  ZcGeDoubleArray kept;
  kept.append(list[0]);
  for (int i = 1; i < list.length(); ++i)
    if (!(minDistance > std::fabs(list[i] - kept.last()))) kept.append(list[i]);
  list = kept;
}

// The crossing of segment a-b with the vertical at x; false when none.
bool PqfVerticalCut(const ZcGePoint2d& a, const ZcGePoint2d& b, double x, ZcGePoint2d& out) {
  const double dx = b.x - a.x;
  if (dx == 0.0) return false;
  const double t = (x - a.x) / dx;
  if (t < 0.0 || t > 1.0) return false;
  out.set(x, a.y + (b.y - a.y) * t);
  return true;
}

}  // namespace

int KxDbProfile::getProfileDataAtStation(double station, double& elevation, double& grade, double* radius) const {
  assertReadEnabled();
  // The PVIs are asked in list order; the first whose piece covers the
  // station answers, so a station shared by two pieces takes the earlier
  // PVI's value. Only the run of PVIs that do not turn the station away is
  // asked.
  int first = 0, last = 0;
  piecesAtStation(station, first, last);
  for (int i = first; i < last; ++i) {
    double el = 0.0, gr = 0.0, r = KxSt::kNoValue;
    if (m_pvis[i]->getDataAt(station, el, gr, radius != nullptr ? &r : nullptr) != 0) {
      elevation = el;
      grade = gr;
      if (radius != nullptr) *radius = r;
      return 1;
    }
  }
  return 0;
}

double KxDbProfile::elevationAt(double station) const {
  double elevation = KxSt::kNoValue, grade = KxSt::kNoValue;
  return getProfileDataAtStation(station, elevation, grade) != 0 ? elevation : KxSt::kNoValue;
}

double KxDbProfile::gradeAt(double station, int) const {
  double elevation = KxSt::kNoValue, grade = KxSt::kNoValue;
  return getProfileDataAtStation(station, elevation, grade) != 0 ? grade : KxSt::kNoValue;
}

int KxDbProfile::isStationValid(double station) const {
  assertReadEnabled();
  if (m_pvis.isEmpty()) return 0;
  return m_pvis.first()->station() <= station && station <= m_pvis.last()->station() ? 1 : 0;
}

ZcGeVector2d KxDbProfile::directionAt(double station, KxDbProfileView* view) const {
  assertReadEnabled();
  // A null view would crash the conversion: the X axis is returned.
  if (view == nullptr) return ZcGeVector2d::kXAxis;
  return kxpfProfileDirectionAt(this, station, kxpfViewFrame(view));
}

ZcGeVector2d kxpfProfileDirectionAt(const KxDbProfile* profile, double station, const KxPfViewFrame& view) {
  ZcGeVector2d result = ZcGeVector2d::kXAxis;
  if (profile->length() < 0.002 || profile->isStationValid(station) == 0) return result;
  const double b = station - 0.001;
  double c = station + 0.001;
  ZcGePoint2d first;
  if (profile->startStation() > b) {
    first.set(station, profile->elevationAt(station));
  } else {
    if (profile->endStation() < c) c = station;
    first.set(b, profile->elevationAt(b));
  }
  const ZcGePoint2d second(c, profile->elevationAt(c));
  const ZcGePoint3d p = view.transToAcad(first, 0), q = view.transToAcad(second, 0);
  return ZcGeVector2d(q.x - p.x, q.y - p.y);
}

double KxDbProfile::length() const {
  assertReadEnabled();
  double sum = 0.0;
  for (int i = 0; i < m_pvis.length(); ++i) sum += m_pvis[i]->lengthFull() + m_pvis[i]->tangentAfter(0).length();
  return sum;
}

int KxDbProfile::isCurveExist() const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (m_pvis[i]->curveType() != KxRsProfilePVI::kCurveNone) return 1;
  return 0;
}

void KxDbProfile::getPVIPoints(ZcGePoint2dArray& points) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i) points.append(m_pvis[i]->position());
}

void KxDbProfile::getVGPoints(ZcGePoint2dArray& points) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i) {
    for (const ZcGePoint2d& p : {m_pvis[i]->curveStartPoint(), m_pvis[i]->curveEndPoint()})
      if (points.isEmpty() || !points.last().isEqualTo(p)) points.append(p);
  }
}

namespace {

// 1 crest, -1 sag, 0 neither, for a PVI with a curve and a previous PVI.
int PqfExtremumSide(const KxRsProfilePVI* pvi) {
  if (pvi == nullptr || pvi->curveType() == KxRsProfilePVI::kCurveNone || pvi->prevPVI() == nullptr) return 0;
  const KxRsProfilePVI* prev = pvi->prevPVI();
  const double in = (pvi->elevation() - prev->elevation()) / (pvi->station() - prev->station());
  const double out = pvi->gradeOut(0);
  if (in > 0.0 && out < 0.0) return 1;
  if (in < 0.0 && out > 0.0) return -1;
  return 0;
}

}  // namespace

void KxDbProfile::getExtremumPoints(ZcGePoint2dArray& points) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (PqfExtremumSide(m_pvis[i]) != 0) points.append(m_pvis[i]->curveExtremumPoint());
}

void KxDbProfile::getExtremumHighPoints(ZcGePoint2dArray& points) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (PqfExtremumSide(m_pvis[i]) == 1) points.append(m_pvis[i]->curveHighPoint());
}

void KxDbProfile::getExtremumLowPoints(ZcGePoint2dArray& points) const {
  assertReadEnabled();
  for (int i = 0; i < m_pvis.length(); ++i)
    if (PqfExtremumSide(m_pvis[i]) == -1) points.append(m_pvis[i]->curveLowPoint());
}

void KxDbProfile::getPVIStation(ZcGeDoubleArray& stations, double minDistance, int includeHidden) const {
  assertReadEnabled();
  ZcGeDoubleArray list;
  for (int i = 0; i < m_pvis.length(); ++i)
    if (includeHidden != 0 || m_pvis[i]->visibility() != 0) list.append(m_pvis[i]->station());
  PqfThin(list, minDistance);
  stations.append(list);
}

void KxDbProfile::getVGPStation(ZcGeDoubleArray& stations, double minDistance, int includeHidden) const {
  assertReadEnabled();
  ZcGePoint2dArray points;
  getVGPoints(points);
  ZcGeDoubleArray list;
  for (int i = 0; i < points.length(); ++i) list.append(points[i].x);
  if (includeHidden == 0) {
    for (int i = 0; i < m_pvis.length(); ++i) {
      if (m_pvis[i]->visibility() != 0) continue;
      const double hidden = m_pvis[i]->station();
      ZcGeDoubleArray kept;
      for (int k = 0; k < list.length(); ++k)
        if (list[k] != hidden) kept.append(list[k]);
      list = kept;
    }
  }
  PqfThin(list, minDistance);
  if (!points.isEmpty()) {
    const double first = points.first().x, last = points.last().x;
    if (list.isEmpty() || list.first() != first) list.insertAt(0, first);
    if (list.last() != last) list.append(last);
  }
  stations.append(list);
}

double KxDbProfile::areaAt(double from, double to, double shift) const {
  assertReadEnabled();
  if (from == to) return KxSt::kNoValue;
  if (from > to) std::swap(from, to);
  // Every PVI adds the area of its piece within the range; those outside it
  // add 0, which leaves the sum as it is, so only the run of PVIs reaching
  // into the range is asked.
  double sum = 0.0;
  int first = 0, last = 0;
  piecesOverlapping(from, to, first, last);
  for (int i = first; i < last; ++i) sum += m_pvis[i]->areaAt(from, to, shift);
  return sum;
}

void KxDbProfile::getPolyline(double from, double to, const KxDbProfileStyle* style, ZcGePoint2dArray& out) const {
  assertReadEnabled();
  out.setLogicalLength(0);
  ZcGePoint2dArray all, part;
  // The PVIs before the run end before `from`, those after it start after
  // `to`.
  int firstPVI = 0, lastPVI = 0;
  piecesTouching(from, to, firstPVI, lastPVI);
  for (int i = firstPVI; i < lastPVI; ++i) {
    const KxRsProfilePVI* pvi = m_pvis[i];
    if (pvi->curveStartPoint().x > to) break;
    if (pvi->tangentAfter(0).endPoint().x < from) continue;
    pvi->getPolyline(style, part);
    for (int k = 0; k < part.length(); ++k)
      if (all.isEmpty() || !all.last().isEqualTo(part[k])) all.append(part[k]);
  }
  if (all.isEmpty()) return;
  // Clip at `from`.
  int first = 0;
  while (first < all.length() && all[first].x < from) ++first;
  ZcGePoint2dArray clipped;
  if (first < all.length() && first > 0 && all[first].x != from) {
    ZcGePoint2d cut;
    if (PqfVerticalCut(all[first - 1], all[first], from, cut)) clipped.append(cut);
  }
  for (int k = first; k < all.length(); ++k) clipped.append(all[k]);
  if (clipped.isEmpty()) return;
  // Clip at `to`.
  int last = clipped.length() - 1;
  while (last >= 0 && clipped[last].x > to) --last;
  for (int k = 0; k <= last; ++k) out.append(clipped[k]);
  if (last >= 0 && last + 1 < clipped.length() && clipped[last].x != to) {
    ZcGePoint2d cut;
    if (PqfVerticalCut(clipped[last], clipped[last + 1], to, cut)) out.append(cut);
  }
}

int KxDbProfile::getVolumeArea(const KxDbProfileStyle* style, const KxDbProfile* other,
                               const KxDbProfileStyle* otherStyle, double& fill, double& cut,
                               ZcArray<ZcGePolyline2d*>* fillOutlines, ZcArray<ZcGePolyline2d*>* cutOutlines) const {
  assertReadEnabled();
  // The common range is taken from the first and last PVIs: a missing
  // profile or one without PVIs would be read through a null pointer, so
  // nothing is computed for them.
  if (other == nullptr || m_pvis.isEmpty() || other->pviCount() == 0) return 0;
  // The first view both profiles are shown in (positions i and j).
  int shared = -1, sharedOther = -1;
  for (int i = 0; i < m_views.length() && shared < 0; ++i)
    for (int j = 0; j < other->viewCount(); ++j)
      if (m_views[i] == other->viewIdAt(j)) {
        shared = i;
        sharedOther = j;
        break;
      }
  if (shared < 0) return 0;
  KxPfViewFrame viewFrame;
  const KxPfViewFrame* view = viewFrameAt(shared, viewFrame) ? &viewFrame : nullptr;
  if (view == nullptr) return 0;

  // The crossings of the two lines in that view, back in station-elevation
  // space; those strictly inside the common range split it.
  ZcGePoint3dArray crossings;
  intersectWith(other, ZcDb::kOnBothOperands, crossings, shared + 1, sharedOther + 1);
  const double s0 = std::max(startStation(), other->startStation());
  const double s1 = std::min(endStation(), other->endStation());
  ZcGeDoubleArray stations;
  for (int k = 0; k < crossings.length(); ++k) {
    const double station = view->transToStEl(crossings[k], 0).x;
    if (s0 < station && station < s1) stations.append(station);
  }
  stations.append(s0);
  stations.append(s1);
  std::sort(stations.begin(), stations.end());

  // Both profiles are measured down to the same elevation, so that the
  // difference of their areas is the area between them.
  const double shift = std::min(minElevation(), other->minElevation());
  fill = 0.0;
  cut = 0.0;
  int intervals = 0;
  for (int k = 0; k + 1 < stations.length(); ++k) {
    const double a = stations[k], b = stations[k + 1];
    if (a == b) continue;
    const double own = areaAt(a, b, shift), theirs = other->areaAt(a, b, shift);
    const double d = std::fabs(own - theirs);
    const double mid = (a + b) / 2.0;
    const bool isFill = elevationAt(mid) > other->elevationAt(mid);
    (isFill ? fill : cut) += d;
    ++intervals;
    ZcArray<ZcGePolyline2d*>* outlines = isFill ? fillOutlines : cutOutlines;
    if (outlines == nullptr) continue;
    // This line forward, the other back; only the outer intervals close
    // with the other line's end points (inner ones end where the lines
    // meet).
    ZcGePoint2dArray outline, line;
    getPolyline(a, b, style, outline);
    other->getPolyline(a, b, otherStyle, line);
    if (!line.isEmpty()) {
      if (k + 2 == stations.length()) outline.append(line.last());
      for (int m = line.length() - 2; m >= 1; --m) outline.append(line[m]);
      if (k == 0) outline.append(line.first());
    }
    if (outline.length() > 1) outlines->append(new ZcGePolyline2d(outline));
  }
  return intervals > 0 ? 1 : 0;
}

int KxDbProfile::updateCoordinatePlan() {
  assertWriteEnabled();
  KxDbAlignment* alignment = this->alignment();
  if (alignment == nullptr) return 0;
  ZcGePoint2dArray points;
  for (int i = 0; i < m_pvis.length(); ++i) {
    const ZcGePoint2d p = alignment->pointLocation(m_pvis[i]->station(), 0.0);
    if (p.x == KxSt::kNoValue && p.y == KxSt::kNoValue) {
      alignment->close();
      return 0;
    }
    points.append(p);
  }
  alignment->close();
  for (int i = 0; i < m_pvis.length(); ++i) m_pvis[i]->setCoordinatePlan(points[i]);
  return 1;
}

namespace {

// Recalculates a profile by its kind; other kinds count as done.
int PqfRecalculate(KxDbProfile& profile) {
  switch (profile.profileType()) {
    case KxPf::kProfileByPVI: return profile.calculateSimple();
    case KxPf::kProfileSuperimposed: return profile.calculateSuperimposed(nullptr);
    case KxPf::kProfileOffset: return profile.calculateOffset(nullptr);
    default: return 1;
  }
}

}  // namespace

int KxDbProfile::updateStationByCoordinate() {
  assertWriteEnabled();
  KxDbAlignment* alignment = this->alignment();
  if (alignment == nullptr) return 0;
  ZcGeDoubleArray stations;
  for (int i = 0; i < m_pvis.length(); ++i) {
    const double station = alignment->stationOffset(m_pvis[i]->coordinatePlan()).x;
    if (station == KxSt::kNoValue) {
      alignment->close();
      return 0;
    }
    stations.append(station);
  }
  alignment->close();
  // A trial on a copy first: the profile changes only when it computes.
  auto trial = std::make_unique<KxDbProfile>(*this);
  for (int i = 0; i < trial->m_pvis.length(); ++i) trial->m_pvis[i]->m_station = stations[i];
  if (PqfRecalculate(*trial) == 0) return 0;
  trial.reset();
  for (int i = 0; i < m_pvis.length(); ++i) m_pvis[i]->m_station = stations[i];
  if (PqfRecalculate(*this) != 0 && profileType() == KxPf::kProfileByPVI) setRecalcualted(1);
  return 1;
}

void KxDbProfile::updateParamAtStation() {
  assertWriteEnabled();
  if (KxDbAlignment* alignment = this->alignment(); alignment != nullptr) alignment->close();
}

void KxDbProfile::updateStationAtParam() {
  assertWriteEnabled();
  if (KxDbAlignment* alignment = this->alignment(); alignment != nullptr) alignment->close();
}
