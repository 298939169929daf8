// The profile view's coordinates: the plain and the fault-aware mapping,
// the parts of a broken grid, the range tests, the frame's axes and anchor
// points, the dynamic ranges, fault editing, wipeouts and geology.
#include "KxDbProfileView.h"

#include "KxPfModuleQueries.h"

#include "KxDbProfile.h"
#include "KxDbProfileEntity.h"
#include "KxDbProfileViewStyle.h"
#include "KxDbProfileViewPrivate.h"
#include "ProfileViewSupport.h"

#include "KxDbAlignment.h"
#include <appearance/KxStNoValue.h>
#include <appearance/KxRsAlignmentPlan.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Converts between station/elevation and drawing coordinates and maintains the ranges, faults and
// wipeouts behind that. Each of the two main mappings first picks a frame, either the plain view
// or the grid part found by station or by drawing x, and hands its origin, start values and
// direction to KxPfViewFrame. Parts are not stored: lookups derive them from m_faults and
// m_faultStyleIds, by bisection when stations increase and by a walk in list order otherwise.
// Fault editing starts the list with an entry without values, which stands for the stretch before
// the first real fault. The dynamic updates rewrite the range fields that mapping, axes and parts
// read, so results taken before an update may no longer fit.
bool PvcIsNoValuePoint(const ZcGePoint2d& p) { return p.x == KxSt::kNoValue && p.y == KxSt::kNoValue; }

ZcGePoint2d PvcMid(const ZcGeLineSeg2d& seg) {
  const ZcGePoint2d a = seg.startPoint(), b = seg.endPoint();
  return ZcGePoint2d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

// Replacement for the geology lookup in updateElevationDynamic, shared by every view. While it is
// null, kxpfGeologySectionBorder is called instead.
KxPvGeologySectionBorderFunc g_pvcGeologySectionBorder = nullptr;

// Marks every profile of the list for redraw after a range change.
void PvcRedrawProfiles(const ZcDbObjectIdArray& ids) {
  // Needs the profiles closed by the caller beforehand: one that is still open for read cannot be
  // opened for write here and is skipped without a message.
  for (int i = 0; i < ids.length(); ++i) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, ids[i], ZcDb::kForWrite) != Zcad::eOk || profile == nullptr) continue;
    profile->recordGraphicsModified(true);
    profile->close();
  }
}

}  // namespace

// Passing null brings back the built-in lookup. Ranges already computed stay as they are until the
// next updateElevationDynamic.
void kxpvSetGeologySectionBorderFunc(KxPvGeologySectionBorderFunc func) { g_pvcGeologySectionBorder = func; }

// --- graph direction ---

int KxDbProfileView::styleReversed(const ZcDbObjectId& styleId, int* useNegateOffset) {
  KxDbProfileViewStyle* style = nullptr;
  if (styleId.isNull() || zcdbOpenObject(style, styleId, ZcDb::kForRead) != Zcad::eOk || style == nullptr) return 0;
  const int reversed = style->isGraphReversed();
  if (useNegateOffset != nullptr) *useNegateOffset = style->useNegateOffset();
  style->close();
  return reversed;
}

int KxDbProfileView::isGraphReversed(int* useNegateOffset) const {
  assertReadEnabled();
  // A broken grid takes its direction from the style of its first part.
  if (m_useFaults != 0 && !m_faultStyleIds.isEmpty()) return styleReversed(m_faultStyleIds[0], useNegateOffset);
  return styleReversed(styleId(), useNegateOffset);
}

// Left and right refer to the drawing, not to the station order: for a view from 0 to 1000 the
// left station is 0, or 1000 when the graph is reversed. The axis functions rely on this to keep
// their sides.
double KxDbProfileView::leftStation() const { return isGraphReversed() != 0 ? m_endStation : m_startStation; }
double KxDbProfileView::rightStation() const { return isGraphReversed() != 0 ? m_startStation : m_endStation; }

// --- parts of a broken grid ---

int KxDbProfileView::faultsSorted() const {
  for (int i = 1; i < m_faults.length(); ++i)
    if (!(m_faults[i].x > m_faults[i - 1].x)) return 0;
  return 1;
}

// With entries by increasing station the parts are read off the list: the
// entries before the view [0, first), those inside [first, last), a leading
// point at the start station when no entry stands there (`lead`) and one at
// the end station when none stands there.
bool KxDbProfileView::faultPartAt(int index, int parts, int lead, int first, int last, FaultPart& part,
                                  bool full) const {
  // Part `index` lies between working points `index` and `index + 1`, so there is one part fewer
  // than there are points.
  if (index < 0 || index >= parts) return false;
  const double span = m_endElevation - m_startElevation;
  const int inside = last - first;
  // Yields point j of the virtual list of lead point, inside entries and tail point without
  // building an array, which lets the bisections probe a part without allocating.
  auto working = [&](int j) -> ZcGePoint2d {
    if (j < lead) {
      // The lead point takes the elevation of the last entry before the view, so a fault left of
      // the visible range still shifts the first part. Without such an entry, or with the
      // valueless entry 0 there, the view's own start elevation applies.
      const bool noValue = first == 0 || PvcIsNoValuePoint(m_faults[first - 1]);
      return ZcGePoint2d(m_startStation, noValue ? m_startElevation : m_faults[first - 1].y);
    }
    if (j < lead + inside) return m_faults[first + j - lead];
    const ZcGePoint2d previous = inside > 0 ? m_faults[last - 1]
                                            : ZcGePoint2d(m_startStation, first == 0 || PvcIsNoValuePoint(m_faults[first - 1])
                                                                              ? m_startElevation
                                                                              : m_faults[first - 1].y);
    // The tail point closes the last part. No part starts at it, so its station matters here but
    // its elevation is not read.
    return ZcGePoint2d(m_endStation, previous.y + span);
  };
  const ZcGePoint2d a = working(index), b = working(index + 1);
  part.startStation = a.x;
  part.startElevation = a.y;
  part.endStation = b.x;
  // The bisections need the stations alone, so they stop here and avoid opening a style for each
  // probe.
  if (!full) return true;
  // Style k belongs to the stretch that begins at entry k. With one entry before the view (first
  // 1) and a lead point, part 0 takes style 0 and part 1, which begins at entry 1, takes style 1.
  // An index outside the style list falls back to the view's own style.
  const int styleIndex = index + first - 1;
  part.styleId = styleIndex >= 0 && styleIndex < m_faultStyleIds.length() ? m_faultStyleIds[styleIndex] : styleId();
  part.reversed = styleReversed(part.styleId);
  const int mainReversed = isGraphReversed();
  // The origin has to be where the part's start station is drawn. A part running against the main
  // view has its start station on the far side, so the main view's x of its end station is used.
  // With position x 100, horizontal scale 2, view start 0 and a part from 400 to 700, the origin
  // is at 900, or at 1500 when only the part is reversed.
  const double s = part.reversed == mainReversed ? part.startStation : part.endStation;
  const double dx = (s - m_startStation) * m_scaleHorizontal;
  // Every part keeps the main view's y. The vertical shift of a fault comes solely from the part's
  // start elevation being mapped to that base line.
  part.position = ZcGePoint3d(m_position.x + (mainReversed != 0 ? -dx : dx), m_position.y, 0.0);
  return true;
}

namespace {

// The layout of the parts of sorted fault entries (see faultPartAt).
struct PvcPartLayout {
  int first = 0;
  int last = 0;
  int lead = 0;
  // Number of parts, which is the count of working points less one.
  int parts = 0;
};

// Needs entries by increasing station. For a view from 0 to 1000 with entries at -50, 400 and 700:
// first is 1, last is 3, lead is 1 and the tail adds 1, giving 1 + 2 + 1 - 1 = 3 parts, 0 to 400,
// 400 to 700 and 700 to 1000.
PvcPartLayout PvcLayout(const ZcArray<ZcGePoint2d>& faults, double start, double end) {
  PvcPartLayout layout;
  const double tol = ZcGeContext::gTol.equalPoint();
  const ZcGePoint2d* begin = faults.asArrayPtr();
  const ZcGePoint2d* finish = begin + faults.length();
  // Both searches are widened by the tolerance so that an entry standing on a view end up to
  // rounding counts as inside and is not doubled by a lead or tail point.
  layout.first = static_cast<int>(
      std::lower_bound(begin, finish, start - tol, [](const ZcGePoint2d& p, double s) { return p.x < s; }) - begin);
  layout.last = static_cast<int>(
      std::upper_bound(begin, finish, end + tol, [](double s, const ZcGePoint2d& p) { return s < p.x; }) - begin);
  // Keeps the inside count from going negative when the end station lies before the start station.
  layout.last = std::max(layout.last, layout.first);
  const int inside = layout.last - layout.first;
  layout.lead = inside == 0 || !kxpvSameStation(faults[layout.first].x, start) ? 1 : 0;
  const double lastStation = inside > 0 ? faults[layout.last - 1].x : start;
  const int tail = kxpvSameStation(lastStation, end) ? 0 : 1;
  layout.parts = layout.lead + inside + tail - 1;
  return layout;
}

}  // namespace

// Replaces the content of `parts`. The result is empty when there are no faults or the view has no
// length, which callers take as the sign to use the plain view. It does not look at m_useFaults;
// that test is up to the caller.
void KxDbProfileView::faultParts(ZcArray<FaultPart>& parts) const {
  assertReadEnabled();
  parts.setLogicalLength(0);
  if (m_faults.isEmpty() || kxpvSameStation(m_startStation, m_endStation)) return;
  if (faultsSorted() != 0) {
    const PvcPartLayout layout = PvcLayout(m_faults, m_startStation, m_endStation);
    parts.setPhysicalLength(std::max(layout.parts, 0));
    FaultPart part;
    for (int i = 0; i < layout.parts; ++i)
      if (faultPartAt(i, layout.parts, layout.lead, layout.first, layout.last, part)) parts.append(part);
    return;
  }
  // Entries out of order: walked in list order, the entries inside the
  // view collected and the last one before it remembered.
  ZcArray<ZcGePoint2d> inside(0, m_faults.length() + 2);
  parts.setPhysicalLength(m_faults.length() + 2);
  // Plays the role that `first` has in the sorted layout: the number of entries before the view,
  // needed below to line parts up with their styles.
  int before = 0;
  ZcGePoint2d lastBefore(KxSt::kNoValue, KxSt::kNoValue);
  for (int i = 0; i < m_faults.length(); ++i) {
    const ZcGePoint2d& f = m_faults[i];
    if (kxpvSameStation(f.x, m_startStation) || kxpvSameStation(f.x, m_endStation) ||
        (f.x > m_startStation && f.x < m_endStation)) {
      inside.append(f);
    } else if (f.x < m_startStation) {
      lastBefore = f;
      ++before;
    }
  }
  const double span = m_endElevation - m_startElevation;
  // Adds the same lead and tail points as the sorted case, so both ways agree on where the first
  // part begins and the last one ends.
  if (inside.isEmpty() || !kxpvSameStation(inside[0].x, m_startStation))
    inside.insertAt(0, ZcGePoint2d(m_startStation, PvcIsNoValuePoint(lastBefore) ? m_startElevation : lastBefore.y));
  if (!kxpvSameStation(inside.last().x, m_endStation)) inside.append(ZcGePoint2d(m_endStation, inside.last().y + span));
  const int mainReversed = isGraphReversed();
  // Builds each part by the same rules as faultPartAt; a change to style choice or origin has to
  // be made in both. As the list is unordered, a part can end at a smaller station than it starts.
  for (int i = 0; i + 1 < inside.length(); ++i) {
    FaultPart part;
    part.startStation = inside[i].x;
    part.startElevation = inside[i].y;
    part.endStation = inside[i + 1].x;
    const int styleIndex = i + before - 1;
    part.styleId = styleIndex >= 0 && styleIndex < m_faultStyleIds.length() ? m_faultStyleIds[styleIndex] : styleId();
    part.reversed = styleReversed(part.styleId);
    const double s = part.reversed == mainReversed ? part.startStation : part.endStation;
    const double dx = (s - m_startStation) * m_scaleHorizontal;
    part.position = ZcGePoint3d(m_position.x + (mainReversed != 0 ? -dx : dx), m_position.y, 0.0);
    parts.append(part);
  }
}

// Returns false only when there are no parts at all. A station before the view gets the first part
// and one beyond it the last, so points outside the range still map, by extending the nearest
// part.
bool KxDbProfileView::faultPartAtStation(double station, FaultPart& part) const {
  if (m_faults.isEmpty() || kxpvSameStation(m_startStation, m_endStation)) return false;
  if (faultsSorted() == 0) {
    // A station at a part's end belongs to the next part.
    ZcArray<FaultPart> parts;
    faultParts(parts);
    if (parts.isEmpty()) return false;
    int k = 0;
    while (k + 1 < parts.length() && !(station < parts[k].endStation && !kxpvSameStation(station, parts[k].endStation))) ++k;
    part = parts[k];
    return true;
  }
  const PvcPartLayout layout = PvcLayout(m_faults, m_startStation, m_endStation);
  if (layout.parts <= 0) return false;
  // Bisection for the first part whose end lies beyond the station.
  int lo = 0, hi = layout.parts - 1;
  // With part ends 400, 700 and 1000 and station 400: the middle part ends beyond it, so hi
  // becomes 1; part 0 does not, so lo becomes 1, and the part from 400 to 700 is found.
  FaultPart probe;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    faultPartAt(mid, layout.parts, layout.lead, layout.first, layout.last, probe, false);
    // The tolerance test sends a station that equals a part's end up to rounding to the following
    // part, the same rule as in the linear walk.
    if (station < probe.endStation && !kxpvSameStation(station, probe.endStation)) hi = mid;
    else lo = mid + 1;
  }
  return faultPartAt(lo, layout.parts, layout.lead, layout.first, layout.last, part);
}

// Counterpart of faultPartAtStation for a drawing x. An x on the axis between two parts goes to
// the later one, and an x outside the grid to the nearest end part.
bool KxDbProfileView::faultPartAtX(double x, FaultPart& part) const {
  if (m_faults.isEmpty() || kxpvSameStation(m_startStation, m_endStation)) return false;
  const int mainReversed = isGraphReversed();
  const double direction = mainReversed != 0 ? -1.0 : 1.0;
  // The far axis of a part stands at the main view's x of its end station.
  auto beyond = [&](const FaultPart& p) {
    // Multiplying by the direction makes one comparison serve both cases. With position x 100,
    // scale 2 and an end station 400 after start 0, the axis is at 900 and x 850 lies 50 before
    // it; reversed, the axis is at -700 and x -650 again lies 50 before it.
    const double axis = m_position.x + direction * (p.endStation - m_startStation) * m_scaleHorizontal;
    return direction * (axis - x) > ZcGeContext::gTol.equalPoint();
  };
  if (faultsSorted() == 0) {
    ZcArray<FaultPart> parts;
    faultParts(parts);
    if (parts.isEmpty()) return false;
    int k = 0;
    while (k + 1 < parts.length() && !beyond(parts[k])) ++k;
    part = parts[k];
    return true;
  }
  const PvcPartLayout layout = PvcLayout(m_faults, m_startStation, m_endStation);
  if (layout.parts <= 0) return false;
  int lo = 0, hi = layout.parts - 1;
  FaultPart probe;
  // Bisection works here because, once the direction is applied, the far axes advance with the
  // part index just as the end stations do.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    faultPartAt(mid, layout.parts, layout.lead, layout.first, layout.last, probe, false);
    if (beyond(probe)) hi = mid;
    else lo = mid + 1;
  }
  return faultPartAt(lo, layout.parts, layout.lead, layout.first, layout.last, part);
}

// Appends one heap-allocated view per part, without clearing `views` first. Nothing here frees
// them, so ownership goes to the caller, who has to cast the untyped pointers back before
// deleting. The answer is 1 even when no part exists.
int KxDbProfileView::getFaultViews(ZcArray<void*>& views) const {
  ZcArray<FaultPart> parts;
  faultParts(parts);
  const double span = m_endElevation - m_startElevation;
  for (int i = 0; i < parts.length(); ++i) {
    auto* copy = new KxDbProfileView(*this);
    // Each part shows the full elevation span of the main view, merely shifted. With a view from 0
    // to 50 and a fault elevation of 20, the copy runs from 20 to 70.
    copy->setStationElevation(parts[i].startStation, parts[i].startElevation, parts[i].endStation,
                              parts[i].startElevation + span);
    copy->setStyleId(parts[i].styleId);
    // The copy inherits the fault list; switching faults off makes it draw as one plain grid
    // instead of being broken up again.
    copy->setUseFaults(0);
    copy->setPosition(parts[i].position);
    views.append(copy);
  }
  return 1;
}

// --- mapping ---

ZcGePoint3d KxDbProfileView::transToAcad(double station, double elevation, int applyFaults) {
  assertReadEnabled();
  double s0 = m_startStation, e0 = m_startElevation;
  ZcGePoint3d origin = m_position;
  int reversed = 0;
  FaultPart part;
  // Faults in use but no part: the plain mapping.
  if (applyFaults != 0 && m_useFaults != 0 && faultPartAtStation(station, part)) {
    s0 = part.startStation;
    e0 = part.startElevation;
    origin = part.position;
    reversed = part.reversed;
  } else {
    reversed = isGraphReversed();
  }
  return KxPfViewFrame::mapToAcad(station, elevation, s0, e0, origin, reversed, m_scaleHorizontal, m_scaleVertical);
}

ZcGePoint3d KxDbProfileView::transToAcad(const ZcGePoint2d& p, int applyFaults) { return transToAcad(p.x, p.y, applyFaults); }

// Inverse of transToAcad, with the part chosen by x because the station is not known yet. Pass the
// same applyFaults in both directions, otherwise a point does not come back to where it started.
ZcGePoint2d KxDbProfileView::transToStEl(const ZcGePoint3d& p, int applyFaults) {
  assertReadEnabled();
  double s0 = m_startStation, e0 = m_startElevation;
  ZcGePoint3d origin = m_position;
  int reversed = 0;
  FaultPart part;
  if (applyFaults != 0 && m_useFaults != 0 && faultPartAtX(p.x, part)) {
    s0 = part.startStation;
    e0 = part.startElevation;
    origin = part.position;
    reversed = part.reversed;
  } else {
    reversed = isGraphReversed();
  }
  return KxPfViewFrame::mapToStEl(p, s0, e0, origin, reversed, m_scaleHorizontal, m_scaleVertical);
}

// Uses the plain frame even when faults are in use.
ZcGePoint2d KxDbProfileView::transToView(const ZcGePoint3d& p) { return transToStEl(p, 0); }

// --- range tests and frame ---

ZcGeBoundBlock2d KxDbProfileView::bound() {
  assertReadEnabled();
  return ZcGeBoundBlock2d(ZcGePoint2d(m_startStation, m_startElevation), ZcGePoint2d(m_endStation, m_endElevation));
}

// Both ends count as inside within the station tolerance, whereas isElevationValid compares its
// inclusive limits exactly.
int KxDbProfileView::isStationValid(double station) const {
  assertReadEnabled();
  return kxpvSameStation(station, m_startStation) || kxpvSameStation(station, m_endStation) ||
                 (station > m_startStation && station < m_endStation)
             ? 1
             : 0;
}

int KxDbProfileView::isElevationValid(double elevation) const {
  assertReadEnabled();
  return m_startElevation <= elevation && elevation <= m_endElevation ? 1 : 0;
}

int KxDbProfileView::containsStEl(const ZcGePoint2d& point) const {
  assertReadEnabled();
  // Orders the corners itself, since a part taken from an unsorted fault list can have its end
  // station before its start.
  auto inBox = [&point](double s0, double e0, double s1, double e1) {
    return point.x >= std::min(s0, s1) && point.x <= std::max(s0, s1) && point.y >= std::min(e0, e1) &&
           point.y <= std::max(e0, e1);
  };
  if (m_useFaults != 0 && !m_faults.isEmpty()) {
    ZcArray<FaultPart> parts;
    faultParts(parts);
    if (!parts.isEmpty()) {
      const double span = m_endElevation - m_startElevation;
      // Once parts exist they replace the plain box. In a view with elevations 0 to 50 and a part
      // from station 400 on that starts at elevation 20, the point (500, 60) is inside and (500,
      // 10) is not.
      for (int i = 0; i < parts.length(); ++i)
        if (inBox(parts[i].startStation, parts[i].startElevation, parts[i].endStation, parts[i].startElevation + span))
          return 1;
      return 0;
    }
  }
  return inBox(m_startStation, m_startElevation, m_endStation, m_endElevation) ? 1 : 0;
}

// Two opposite corners are enough, but a reversed graph swaps their x, so minimum and maximum are
// taken per coordinate.
ZcGeBoundBlock2d KxDbProfileView::acadBound() {
  const ZcGePoint2d a = kxpvXY(transToAcad(m_startStation, m_startElevation, 0));
  const ZcGePoint2d b = kxpvXY(transToAcad(m_endStation, m_endElevation, 0));
  return ZcGeBoundBlock2d(ZcGePoint2d(std::min(a.x, b.x), std::min(a.y, b.y)),
                          ZcGePoint2d(std::max(a.x, b.x), std::max(a.y, b.y)));
}

ZcGeBoundBlock2d KxDbProfileView::acadBoundFull() {
  // The outermost band above and below extends the box.
  ZcGeBoundBlock2d box = acadBound();
  ZcGePoint2d lo = box.getMinPoint(), hi = box.getMaxPoint();
  // Bands change just the y limits here; the width stays that of the grid.
  if (m_pBandSet->bandTopCount() > 0) hi.y = m_pBandSet->bandTopLast()->acadBound().getMaxPoint().y;
  if (m_pBandSet->bandBottomCount() > 0) lo.y = m_pBandSet->bandBottomLast()->acadBound().getMinPoint().y;
  return ZcGeBoundBlock2d(lo, hi);
}

// The side axes run from start to end elevation, and the top and bottom axes from left to right in
// the drawing. acadLocationPoint depends on these directions when it picks start or end points.
ZcGeLineSeg2d KxDbProfileView::acadLeftAxe() {
  const double s = leftStation();
  return ZcGeLineSeg2d(kxpvXY(transToAcad(s, m_startElevation, 0)), kxpvXY(transToAcad(s, m_endElevation, 0)));
}
ZcGeLineSeg2d KxDbProfileView::acadRightAxe() {
  const double s = rightStation();
  return ZcGeLineSeg2d(kxpvXY(transToAcad(s, m_startElevation, 0)), kxpvXY(transToAcad(s, m_endElevation, 0)));
}
ZcGeLineSeg2d KxDbProfileView::acadTopAxe() {
  return ZcGeLineSeg2d(kxpvXY(transToAcad(leftStation(), m_endElevation, 0)),
                       kxpvXY(transToAcad(rightStation(), m_endElevation, 0)));
}
ZcGeLineSeg2d KxDbProfileView::acadBottomAxe() {
  return ZcGeLineSeg2d(kxpvXY(transToAcad(leftStation(), m_startElevation, 0)),
                       kxpvXY(transToAcad(rightStation(), m_startElevation, 0)));
}
// Joins the two opposite corners of the plain frame. Its midpoint is the centre of the grid in
// either direction.
ZcGeLineSeg2d KxDbProfileView::acadDiagonal() {
  return ZcGeLineSeg2d(kxpvXY(transToAcad(m_startStation, m_startElevation, 0)),
                       kxpvXY(transToAcad(m_endStation, m_endElevation, 0)));
}

// Turns an anchor number into a point of the plain frame: 0 and 9 are bottom left, 1 and 7 the
// centre, 2 and 5 top right, 3 top left, 11 bottom right, and 4, 6, 8 and 10 the middles of the
// top, left, right and bottom axes. Any other number gives (0, 0).
ZcGePoint2d KxDbProfileView::acadLocationPoint(KxSt::AnchorLocationType anchor) {
  switch (static_cast<int>(anchor)) {
    case 0:
    case 9: return acadBottomAxe().startPoint();
    case 1:
    case 7: return PvcMid(acadDiagonal());
    case 2:
    case 5: return acadTopAxe().endPoint();
    case 3: return acadTopAxe().startPoint();
    case 4: return PvcMid(acadTopAxe());
    case 6: return PvcMid(acadLeftAxe());
    case 8: return PvcMid(acadRightAxe());
    case 10: return PvcMid(acadBottomAxe());
    case 11: return acadBottomAxe().endPoint();
    default: return ZcGePoint2d(0.0, 0.0);
  }
}

// --- geology ---

ZcGePoint3d KxDbProfileView::transToAcadForGeology(double station, double elevation) {
  assertReadEnabled();
  const double top = geologyTopProfileElevationAt(station);
  if (top == KxSt::kNoValue) return ZcGePoint3d::kOrigin;
  const ZcGePoint3d onTop = transToAcad(station, top, 0);
  if (onTop.y == KxSt::kNoValue) return ZcGePoint3d::kOrigin;
  return ZcGePoint3d(onTop.x, (elevation - top) * m_scaleGround + onTop.y - m_groundOffset, 0.0);
}

ZcGePoint3d KxDbProfileView::transToAcadForGeology(const ZcGePoint2d& p) { return transToAcadForGeology(p.x, p.y); }

// Undoes transToAcadForGeology: y 175 with the top 50 at y 200, offset 5 and scale 2 gives (5 +
// 175 - 200) / 2 + 50 = 40. The station has to be found first, as the top elevation depends on it.
// Without a top, both coordinates are no value. Requires a nonzero m_scaleGround.
ZcGePoint2d KxDbProfileView::transToViewForGeology(const ZcGePoint3d& p) {
  assertReadEnabled();
  const double station = transToStEl(p, 0).x;
  const double top = geologyTopProfileElevationAt(station);
  if (top == KxSt::kNoValue) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  const double d = transToAcad(station, top, 0).y;
  if (d == KxSt::kNoValue) return ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  return ZcGePoint2d(station, (m_groundOffset + p.y - d) / m_scaleGround + top);
}

// --- dynamic ranges ---

void kxpvElevationRangeToTens(double minimum, double maximum, double& start, double& end) {
  const double tMin = std::trunc(minimum / 10.0);
  const double tMax = std::trunc(maximum / 10.0);
  start = 10.0 * (minimum < 0.0 ? tMin - 2.0 : tMin - 1.0);
  end = 10.0 * (maximum < 0.0 ? tMax + 1.0 : tMax + 2.0);
}

// Takes the range from the alignment's plan if that has a length, otherwise from the union of the
// profiles' ranges, or 0 to 1000 when there are no profiles. Returns 1 and marks the profiles for
// redraw if either end changed, else 0.
int KxDbProfileView::updateStationDynamic() {
  assertReadEnabled();
  const double oldStart = m_startStation, oldEnd = m_endStation;
  KxDbAlignment* alignment = this->alignment();
  // Without an alignment the profiles give the range, as for a plan of no
  // length.
  const double planLength = alignment != nullptr ? alignment->plan().length() : 0.0;
  // The range is a cache of the alignment and profiles: written while open
  // for read.
  if (planLength != 0.0) {
    m_startStation = alignment->plan().startStation();
    m_endStation = alignment->plan().endStation();
  } else if (m_profileIds.isEmpty()) {
    m_startStation = 0.0;
    m_endStation = 1000.0;
  } else {
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < m_profileIds.length(); ++i) {
      KxDbProfile* profile = nullptr;
      if (zcdbOpenObject(profile, m_profileIds[i], ZcDb::kForRead) != Zcad::eOk || profile == nullptr) continue;
      lo = std::min(lo, profile->startStation());
      hi = std::max(hi, profile->endStation());
      profile->close();
    }
    // No profile could be opened: the range stays. Taken from the search's
    // starting values it would be the inverted range of the largest
    // doubles, whose drawing maps to infinite coordinates and keeps them,
    // and files them, as the lines the snaps use.
    if (lo <= hi) {
      m_startStation = lo;
      m_endStation = hi;
    }
  }
  // The alignment stays open until its plan has been read, and has to be closed on every path,
  // including the one that returns 0.
  if (alignment != nullptr) alignment->close();
  if (m_startStation == oldStart && m_endStation == oldEnd) return 0;
  PvcRedrawProfiles(m_profileIds);
  return 1;
}

// Gathers the elevations of profiles, sub-entities and geology into one range and rounds it
// outward to tens. Returns 1 and marks the profiles for redraw if either end changed, else 0.
int KxDbProfileView::updateElevationDynamic() {
  assertReadEnabled();
  const double oldStart = m_startElevation, oldEnd = m_endElevation;
  double lo = KxSt::kNoValue, hi = KxSt::kNoValue;
  // The first call sets both ends, because a minimum or maximum against the no-value marker would
  // be meaningless. Later calls widen each end on its own and skip an end that is no value within
  // the tolerance.
  auto widen = [&lo, &hi](double low, double high) {
    if (lo == KxSt::kNoValue && hi == KxSt::kNoValue) {
      lo = low;
      hi = high;
      return;
    }
    if (!kxpvSameStation(low, KxSt::kNoValue)) lo = std::min(lo, low);
    if (!kxpvSameStation(high, KxSt::kNoValue)) hi = std::max(hi, high);
  };
  for (int i = 0; i < m_profileIds.length(); ++i) {
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, m_profileIds[i], ZcDb::kForRead) != Zcad::eOk || profile == nullptr) continue;
    // A profile without PVIs has no elevations of its own to offer and must not affect the range.
    if (profile->pviCount() > 0) widen(profile->minElevation(), profile->maxElevation());
    profile->close();
  }
  // Sub-entities widen the range by what they span; a value that is exactly
  // no value leaves its end alone.
  auto widenExact = [&lo, &hi](double low, double high) {
    if (lo == KxSt::kNoValue && hi == KxSt::kNoValue) {
      lo = low;
      hi = high;
      return;
    }
    if (low != KxSt::kNoValue) lo = std::min(lo, low);
    if (high != KxSt::kNoValue) hi = std::max(hi, high);
  };
  for (int i = 0; i < m_entityIds.length(); ++i) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, m_entityIds[i], ZcDb::kForRead) != Zcad::eOk || object == nullptr) continue;
    // An object of another class passes no value for both ends, which leaves the range as it is.
    if (const KxDbProfileEntity* entity = KxDbProfileEntity::cast(object); entity != nullptr)
      widenExact(entity->minElevation(), entity->maxElevation());
    else
      widenExact(KxSt::kNoValue, KxSt::kNoValue);
    object->close();
  }
  // The geology of the alignment (a view whose alignment does not open
  // goes without, see alignment()).
  if (KxDbAlignment* alignment = this->alignment(); alignment != nullptr) {
    // The y coordinates of the two border points are the elevations; the stations in x are not
    // used here.
    ZcGePoint2d lower(0.0, 0.0), upper(0.0, 0.0);
    const ZcDbObjectId geologyId = alignment->geologyExtendedDataId();
    if (g_pvcGeologySectionBorder != nullptr ? g_pvcGeologySectionBorder(geologyId, lower, upper) != 0
                                             : kxpfGeologySectionBorder(geologyId, lower, upper) != 0)
      widen(lower.y, upper.y);
    alignment->close();
  }
  // The range is a cache of the profiles: written while open for read.
  if (lo == KxSt::kNoValue || hi == KxSt::kNoValue) {
    m_startElevation = 0.0;
    m_endElevation = 30.0;
  } else {
    kxpvElevationRangeToTens(lo, hi, m_startElevation, m_endElevation);
  }
  if (m_startElevation == oldStart && m_endElevation == oldEnd) return 0;
  // Runs after the profiles read above were closed, because it opens the same ones for write.
  PvcRedrawProfiles(m_profileIds);
  return 1;
}

// The search starts at 0, so the answer is at most 0: profiles starting at 100 and 250 give 0, one
// starting at -20 gives -20. Profiles that do not open are passed over.
double KxDbProfileView::minStation() const {
  assertReadEnabled();
  double result = 0.0;
  for (int i = 0; i < m_profileIds.length(); ++i) {
    if (KxDbProfile* profile = profileAt(i, ZcDb::kForRead); profile != nullptr) {
      result = std::min(result, profile->startStation());
      profile->close();
    }
  }
  return result;
}

// Starts at 0 like minStation, so the answer is at least 0, also for a view without profiles.
double KxDbProfileView::maxStation() const {
  assertReadEnabled();
  double result = 0.0;
  for (int i = 0; i < m_profileIds.length(); ++i) {
    if (KxDbProfile* profile = profileAt(i, ZcDb::kForRead); profile != nullptr) {
      result = std::max(result, profile->endStation());
      profile->close();
    }
  }
  return result;
}

// As with the stations, 0 takes part in the comparison: a lowest elevation of 35 gives 0. Unlike
// updateElevationDynamic this covers the profiles alone and does not round.
double KxDbProfileView::minElevation() const {
  assertReadEnabled();
  double result = 0.0;
  for (int i = 0; i < m_profileIds.length(); ++i) {
    if (KxDbProfile* profile = profileAt(i, ZcDb::kForRead); profile != nullptr) {
      result = std::min(result, profile->minElevation());
      profile->close();
    }
  }
  return result;
}

// At least 0, for the same reason as minElevation is at most 0.
double KxDbProfileView::maxElevation() const {
  assertReadEnabled();
  double result = 0.0;
  for (int i = 0; i < m_profileIds.length(); ++i) {
    if (KxDbProfile* profile = profileAt(i, ZcDb::kForRead); profile != nullptr) {
      result = std::max(result, profile->maxElevation());
      profile->close();
    }
  }
  return result;
}

// --- fault editing ---

int KxDbProfileView::faultCount() const { assertReadEnabled(); return m_faults.length(); }

ZcGePoint2d KxDbProfileView::faultAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  return index >= 0 && index < m_faults.length() ? m_faults[index] : ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
}

ZcDbObjectId KxDbProfileView::faultStyleIdAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  return index >= 0 && index < m_faultStyleIds.length() ? m_faultStyleIds[index] : ZcDbObjectId::kNull;
}

// Adds a fault at its place by station and returns its index, or -1 when a fault already stands
// there. The search starts at 1 because entry 0 carries no station. Entry 0 is created on first
// use, so the first fault gets index 1.
int KxDbProfileView::faultNew(double station, double elevation, const ZcDbObjectId& styleId,
                              const ZcDbObjectId& nextStyleId) {
  assertWriteEnabled();
  // Appending behind the last fault must not change the style of the last part, so that style is
  // saved and put back at the end. Styles A, B with a new last fault of style X become A, X, B.
  // For the first fault there is nothing to carry, and nextStyleId, or styleId if that is null,
  // styles the part after it.
  ZcDbObjectId carried = m_faults.length() >= 2 && !m_faultStyleIds.isEmpty() ? m_faultStyleIds.last() : nextStyleId;
  if (carried.isNull()) carried = styleId;
  for (int i = 1; i < m_faults.length(); ++i) {
    if (kxpvSameStation(m_faults[i].x, station)) return -1;
    if (m_faults[i].x > station) {
      m_faults.insertAt(i, ZcGePoint2d(station, elevation));
      // The index is limited to the list's length so that a style list shorter than the fault list
      // still gets a valid insert position.
      m_faultStyleIds.insertAt(std::min(i, m_faultStyleIds.length()), styleId);
      return i;
    }
  }
  if (m_faults.isEmpty()) {
    m_faults.append(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
    m_faultStyleIds.setLogicalLength(0);
    m_faultStyleIds.append(styleId);
  }
  if (m_faults.length() >= 2 && !m_faultStyleIds.isEmpty()) m_faultStyleIds.last() = styleId;
  m_faultStyleIds.append(carried);
  m_faults.append(ZcGePoint2d(station, elevation));
  return m_faults.length() - 1;
}

// Creates just entry 0, whose style then covers the view from its start up to the first fault.
// Does nothing and returns 0 when the list already has entries.
int KxDbProfileView::defaultFaultNew(const ZcDbObjectId& styleId) {
  assertWriteEnabled();
  if (!m_faults.isEmpty()) return 0;
  m_faults.append(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  m_faultStyleIds.setLogicalLength(0);
  m_faultStyleIds.append(styleId);
  return 1;
}

// Moves a fault to the place its new station calls for and returns the new index, or -1 if a
// fault, including this one, already has that station. The elevation travels along, while
// m_faultStyleIds is not reordered. Indexes held by the caller may be outdated afterwards.
int KxDbProfileView::setFaultStation(int index, double station) {
  assertWriteEnabled();
  // An index outside the list is refused: the entry would be read and
  // removed outside the array.
  if (index < 0 || index >= m_faults.length()) return -1;
  const double elevation = m_faults[index].y;
  int at = -1;
  for (int i = 1; i < m_faults.length() && at < 0; ++i) {
    if (kxpvSameStation(m_faults[i].x, station)) return -1;
    if (m_faults[i].x > station) at = i;
  }
  m_faults.removeAt(index);
  int result;
  if (at < 0) {
    m_faults.append(ZcGePoint2d(station, elevation));
    result = m_faults.length() - 1;
  } else {
    // `at` was found before the removal, which moves later entries down by one. With faults 400,
    // 700 and 900 at 1 to 3, moving 400 to 800 finds 900 at 3 and inserts at 2; moving 900 to 500
    // finds 700 at 2, which has not shifted, and inserts at 2.
    result = index < at ? at - 1 : at;
    m_faults.insertAt(result, ZcGePoint2d(station, elevation));
  }
  return result;
}

void KxDbProfileView::setFaultElevation(int index, double elevation) {
  assertWriteEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  if (index >= 0 && index < m_faults.length()) m_faults[index].y = elevation;
}

void KxDbProfileView::setFaultStyleId(int index, const ZcDbObjectId& styleId) {
  assertWriteEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  if (index >= 0 && index < m_faultStyleIds.length()) m_faultStyleIds[index] = styleId;
}

// Removes the fault and its style together to keep the lists aligned. Deleting the last of the
// entries 0, 1, 2 with styles A, B, C first copies C over B, leaving A, C, so the end of the view
// looks as before. With a single real fault the style of entry 0 takes over the whole view.
void KxDbProfileView::faultDelete(int index) {
  assertWriteEnabled();
  // Entry 0 stays; an index beyond the list changes nothing instead of
  // removing outside the array.
  if (index <= 0 || index >= m_faults.length()) return;
  // The last part keeps its style.
  if (m_faults.length() > 2 && index == m_faults.length() - 1 && index < m_faultStyleIds.length())
    m_faultStyleIds[index - 1] = m_faultStyleIds[index];
  m_faults.removeAt(index);
  if (index < m_faultStyleIds.length()) m_faultStyleIds.removeAt(index);
}

// --- wipeouts ---

int KxDbProfileView::wipeoutCount() const { assertReadEnabled(); return m_wipeouts.length(); }

ZcGePoint2d KxDbProfileView::wipeoutAt(int index) const {
  assertReadEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  return index >= 0 && index < m_wipeouts.length() ? m_wipeouts[index] : ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
}

// Stores the two values as the x and y of a point, in the order given and without sorting or
// checking them. The returned index holds until an earlier wipeout is deleted, as later ones then
// move down by one.
int KxDbProfileView::wipeoutNew(double first, double second) {
  assertWriteEnabled();
  m_wipeouts.append(ZcGePoint2d(first, second));
  return m_wipeouts.length() - 1;
}

void KxDbProfileView::wipeoutDelete(int index) {
  assertWriteEnabled();
  // An index outside the list answers no value (or changes nothing)
  // instead of reading or writing outside the array.
  if (index >= 0 && index < m_wipeouts.length()) m_wipeouts.removeAt(index);
}
