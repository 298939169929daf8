// Grip editing of the geological section in the views of its base line:
// pinch-out points moved or slid along their admissible line, borehole
// interval boundaries dragged into the borehole; snaps and look-ups.
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"
#include "KxDbGeologySectionStyle.h"
#include "KxDbGeologySite.h"
#include "KxGoHooks.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxDbBaseView.h>
#include <db/HostApplicationServices.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/BoundBlock2d.h>
#include <ge/LinearEnt2d.h>
#include <primitives/KxObGrips.h>

#include <cmath>

// Static, so one mode applies to all sections at a time. getGripPoints sets it back to free
// movement, and moveGripInView reads it for grips of kind 1.
KxDbGeologySection::ThinningMoveMode KxDbGeologySection::m_eThinningMoveMode = KxDbGeologySection::kThinningMoveFree;

namespace {

using GsgGrip = KxDbGeologySection::GripAppData;

// The host's status 1, "no result": no grips, no move, no snap points.
constexpr Zcad::ErrorStatus kGsgNoResult = Zcad::eNotImplementedYet;

// The source data's view list; false without source data.
bool GsgViews(const KxDbGeologySection* section, ZcDbObjectIdArray& views) {
  // The source data arrives open and is closed here after the list has been copied. The order of
  // the views matters to callers, because a grip remembers its view by its position in this list.
  KxDbGeologyExtendedData* source = section->extendedData();
  if (source == nullptr) return false;
  source->sampleObjectViewArray(views);
  source->close();
  return true;
}

// Turns the geology reactor off for its lifetime and on again at its end,
// on every way out.
struct GsgReactorOff {
  GsgReactorOff() { kxgo::switches().reactor = 0; }
  ~GsgReactorOff() { kxgo::switches().reactor = 1; }
  // Copying is ruled out because the end of a copy would turn the reactor on again while the first
  // guard is still meant to keep it off.
  GsgReactorOff(const GsgReactorOff&) = delete;
  GsgReactorOff& operator=(const GsgReactorOff&) = delete;
};

// Compares in plan only; the height of the point is ignored.
bool GsgInside(const ZcGeBoundBlock2d& bound, const ZcGePoint3d& p) { return bound.contains(ZcGePoint2d(p.x, p.y)); }

}  // namespace

// Sorts a point by what can be dragged there. A point on a borehole gives 2 and, in
// boundaryPosition, its place counted from the borehole's top; points between boreholes give 0 or
// 1. These codes are not the grip kinds, which gripsInView derives from them.
int KxDbGeologySection::sectionPointLocation(const KxRsGeologySectionPoint* point, int& boundaryPosition) const {
  assertReadEnabled();
  boundaryPosition = -1;
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  if (point->boreholeId().isNull()) {
    int on = 0;
    const auto at = [&set](int position) -> const KxRsGeologySectionPoint* {
      position = std::abs(position);
      return position >= 1 && position <= set.points.length() ? set.points[position - 1] : nullptr;
    };
    for (int i = 0; i < set.segmentStarts.length() && i < set.segmentEnds.length(); ++i) {
      const KxRsGeologySectionPoint* a = at(set.segmentStarts[i]);
      const KxRsGeologySectionPoint* b = at(set.segmentEnds[i]);
      if (a == nullptr || b == nullptr) continue;
      const ZcGeLineSeg2d segment(a->position(), b->position());
      // A segment counts whether it ends at the point or merely passes through it. Three or more
      // segments give location 0, fewer give 1.
      if (segment.isOn(point->position())) ++on;
    }
    return on >= 3 ? 0 : 1;
  }
  const long number = point->number();
  // Point numbers start at 0 and the entries of the contents list at 1, hence the added 1. In a
  // range from 5 to 9, number 6 gives 7 - 5 = 2 and number 4 gives 0, the topmost. If no range
  // fits, the position stays -1.
  for (int i = 0; i < m_contentsList.length(); ++i)
    if (m_contentsList[i].firstEntry <= number + 1 && number + 1 <= m_contentsList[i].lastEntry)
      boundaryPosition = static_cast<int>(number + 1 - m_contentsList[i].firstEntry);
  return 2;
}

// Collects the grips of one view. Both arrays grow together, so entry i of points belongs to entry
// i of grips. The result is false only for a view with faults; a view without any suitable point
// still gives true.
bool KxDbGeologySection::gripsInView(KxDbBaseView* view, int viewIndex, const KxDbGeologySectionStyle* style,
                                     ZcArray<GripAppData>& grips, ZcArray<ZcGePoint3d>& points) const {
  if (view->useFaults() != 0) return false;
  const ZcGeBoundBlock2d bound = view->acadBound();
  view->setGeologyTopProfile(m_surfaceBorder);
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  for (int j = 0; j < set.points.length(); ++j) {
    const KxRsGeologySectionPoint* point = set.points[j];
    int boundary = -1;
    const int location = sectionPointLocation(point, boundary);
    int kind = -1;
    // Turns locations into grip kinds: 0 becomes 1, 1 becomes 2 and 2 becomes 0, each only if the
    // style shows that grip. Boundary 0, the top of a borehole, gets no grip because there is no
    // interval above it whose thickness could change.
    if (location == 0 && style->showGripThinning() != 0) kind = 1;
    else if (location == 1 && style->showGripThinningLens() != 0) kind = 2;
    else if (location == 2 && style->showGripBoreholeElement() != 0 && boundary != 0) kind = 0;
    if (kind < 0) continue;
    const ZcGePoint3d at = view->transToAcadForGeology(point->station(), point->elevation());
    if (!GsgInside(bound, at)) continue;
    GripAppData data;
    data.viewIndex = viewIndex;
    data.kind = kind;
    // The grip refers to its point by index, so it fits only the point list it was made from.
    // moveGripInView checks the range before using it.
    data.pointIndex = j;
    data.boundaryPosition = kind == 0 ? boundary : -1;
    grips.append(data);
    points.append(at);
  }
  return true;
}

Zcad::ErrorStatus KxDbGeologySection::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                    int) const {
  assertReadEnabled();
  // A mode chosen for sliding lasts only until grips are requested again.
  m_eThinningMoveMode = kThinningMoveFree;
  KxDbGeologySectionStyle* sectionStyle = style();
  if (sectionStyle == nullptr) return kGsgNoResult;
  KxRsDisplayStyle* borders = sectionStyle->display2dElementBorder();
  ZcDbObjectIdArray views;
  // Without visible element borders the grips would sit on lines that are not shown, so none are
  // offered. The view list is fetched last and only if the other conditions hold. The style is
  // already open at this point and has to be closed on every way out.
  if (borders == nullptr || borders->visible() == 0 || !GsgViews(this, views)) {
    sectionStyle->close();
    return kGsgNoResult;
  }
  for (int v = 0; v < views.length(); ++v) {
    KxDbBaseView* view = nullptr;
    if (zcdbOpenObject(view, views[v], ZcDb::kForRead) != Zcad::eOk) continue;
    ZcArray<GripAppData> data;
    ZcArray<ZcGePoint3d> points;
    const bool usable = gripsInView(view, v, sectionStyle, data, points);
    view->close();
    // A view with faults ends the call; the grips of earlier views stay.
    if (!usable) {
      sectionStyle->close();
      return kGsgNoResult;
    }
    // The collected data is local to this pass, so each grip gets a copy on the heap. grip_create
    // records that copy for later release.
    for (int i = 0; i < data.length(); ++i) grips.append(grip_create(points[i], new GripAppData(data[i])));
  }
  sectionStyle->close();
  return Zcad::eOk;
}

// The grip only carries the pointer. The section keeps it in m_gripData as well and frees it in
// gripStatus, so appData must come from new and must not be deleted elsewhere.
ZcDbGripData* KxDbGeologySection::grip_create(const ZcGePoint3d& point, void* appData) const {
  m_gripData.append(static_cast<GripAppData*>(appData));
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(point);
  grip->setAppData(appData);
  grip->setWorldDraw(&grip_worldDraw);
  grip->setToolTipFunc(&grip_toolTipFunc);
  return grip;
}

bool KxDbGeologySection::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                        ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint,
                                        double gripSize) {
  const auto* data = static_cast<const GsgGrip*>(grip->appData());
  if (data == nullptr) return true;
  // An unknown kind yields -1 and is passed over without drawing anything.
  const int shape = data->kind == 0 ? kKxObGripRhombusAcross : data->kind == 1 ? kKxObGripRhombusAlong
                                                                               : data->kind == 2 ? kKxObGripSquare : -1;
  if (shape < 0) return true;
  return kxobGripWorldDraw(shape, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           ZcGeVector2d(1, 0));
}

const wchar_t* KxDbGeologySection::grip_toolTipFunc(ZcDbGripData*) { return nullptr; }
void KxDbGeologySection::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                           ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}
void KxDbGeologySection::grip_gripOpStatFunc(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}
ZcDbGripOperations::ReturnValue KxDbGeologySection::grip_hotGripFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue KxDbGeologySection::grip_hoverFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue KxDbGeologySection::grip_rtClk(ZcDbGripDataArray&, const ZcDbObjectIdArray&,
                                                               wchar_t*&, HMENU&, ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}
// Menu items count from 1 and modes from 0, so item 3 stores the mode of value 2. Index 0 leaves
// the mode as it is.
void KxDbGeologySection::grip_contextMenuItemIndexFunc(unsigned int itemIndex) {
  if (itemIndex != 0) m_eThinningMoveMode = static_cast<ThinningMoveMode>(itemIndex - 1);
}

void KxDbGeologySection::gripStatus(ZcDb::GripStat status) {
  // The data has to live as long as the grips, since grip_worldDraw and moveGripPointsAt read it
  // through them. It is therefore freed only when the host is about to delete the grips. Emptying
  // the list afterwards keeps a second call from deleting the same data again.
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripAppData* data : m_gripData) delete data;
  m_gripData.setLogicalLength(0);
}

// Works out the new thicknesses for boundary p dragged to an elevation, without changing the
// borehole. Boundary p lies between intervals p - 1 and p. When p or the elevation is out of range
// nothing is appended, which means no change. The results are appended, so the caller must empty
// both arrays first.
void KxDbGeologySection::boreholeDragThicknesses(const KxDbGeologyBorehole* borehole, int p, double elevation,
                                                 ZcArray<int>& indices, ZcArray<double>& thicknesses) {
  const int n = borehole->elementCount();
  if (p < 1 || p > n) return;
  // The lowest boundary has no interval below it, so only the last thickness changes and the
  // borehole becomes deeper or shallower. With its upper edge at 90, dragging to 86 gives 4. There
  // is no lower limit.
  if (p == n) {
    const KxRsGeologyBoreholeElement* last = borehole->elementAt(n - 1);
    const double top = last->elevationUpperAbsolute();
    if (top > elevation) {
      indices.append(n - 1);
      thicknesses.append(top - elevation);
    }
    return;
  }
  const KxRsGeologyBoreholeElement* above = borehole->elementAt(p - 1);
  const KxRsGeologyBoreholeElement* below = borehole->elementAt(p);
  const double top = above->elevationUpperAbsolute(), bottom = below->elevationBottomAbsolute();
  // The boundary must stay strictly between the outer edges of its two intervals, so neither
  // thickness can become zero or negative. With edges at 100 and 94, dragging to 97.5 gives 2.5
  // above and 3.5 below. Their sum stays 6, so the deeper boundaries do not move.
  if (elevation > bottom && top > elevation) {
    indices.append(p - 1);
    thicknesses.append(top - elevation);
    indices.append(p);
    thicknesses.append(elevation - bottom);
  }
}

// Applies one grip movement. Kinds 1 and 2 change the section's own points and segments at once,
// while kind 0 only notes new borehole thicknesses that transformExtendedData writes later. An
// index outside the point list is ignored.
void KxDbGeologySection::moveGripInView(const GripAppData& grip, KxDbBaseView* view, const ZcGeVector3d& offset) {
  assertWriteEnabled();
  RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  if (grip.pointIndex < 0 || grip.pointIndex >= set.points.length()) return;
  view->setGeologyTopProfile(m_surfaceBorder);
  const ZcGePoint2d from = set.points[grip.pointIndex]->position();
  // The offset is measured in the drawing, while points are kept as station and elevation. The
  // point is therefore taken into the view, moved there and taken back, so that the scales of the
  // view are respected.
  const ZcGePoint3d dragged = view->transToAcadForGeology(from) + offset;
  const ZcGePoint2d target = view->transToViewForGeology(dragged);
  if (!GsgInside(view->acadBound(), dragged)) return;
  if (grip.kind == 1 || grip.kind == 2) {
    ZcArray<ZcGePoint2d> positions;
    getPointCoordiante(positions, KxGo::kSectionDrawModeMain);
    // The calculation works on copies of positions and segment ends. When it reports a failure by
    // a result other than 0, the method returns and the section's points and segments are as
    // before.
    ZcArray<int> starts(set.segmentStarts), ends(set.segmentEnds);
    // Points of kind 2 move freely whatever the mode. Only kind 1 can be bound to an admissible
    // line.
    if (grip.kind == 2 || m_eThinningMoveMode == kThinningMoveFree) {
      if (KxGeGeology::math_MoveSectionPoint(positions, m_contentsList, from, target, starts, ends) != 0) return;
    } else {
      ZcArray<int> path, second;
      if (KxGeGeology::math_getAdmissibleMovementPolyline(positions, m_contentsList, starts, ends,
                                                          m_fragmentDescription, from, path, second, 1.0,
                                                          m_eThinningMoveMode) != 0)
        return;
      // The path is kept in the section because drawObject shows it while dragging. It is stored
      // as station and elevation, so it can be drawn in whichever view is shown.
      m_admissiblePolyline.setLogicalLength(0);
      ZcDbPolyline line;
      for (int i = 0; i < path.length(); ++i) {
        // Path entries are positions counted from 1 whose sign is dropped, as with the segment
        // ends: -4 stands for positions[3].
        const int k = std::abs(path[i]);
        if (k < 1 || k > positions.length()) continue;
        m_admissiblePolyline.append(positions[k - 1]);
        line.addVertexAt(line.numVerts(), positions[k - 1], 0.0, -1.0, -1.0);
      }
      ZcGePoint3d closest;
      // The target is replaced by the nearest place on the admissible line, so the node slides
      // along it even when the cursor is beside it. If the line has no vertices or gives no
      // nearest point, the slide is not attempted and the positions are written back unchanged.
      if (line.numVerts() > 0 &&
          line.getClosestPointTo(ZcGePoint3d(target.x, target.y, 0), closest, false) == Zcad::eOk &&
          KxGeGeology::math_SlideNode(positions, m_contentsList, starts, ends, path, second,
                                      ZcGePoint2d(closest.x, closest.y)) != 0)
        return;
    }
    set.segmentStarts = starts;
    set.segmentEnds = ends;
    syncPoint(positions);
    createPolygon();
  } else if (grip.kind == 0) {
    // The notes of the previous step are cleared first, because boreholeDragThicknesses appends.
    // If the new place is out of range the lists stay empty, and writing them would change no
    // thickness.
    m_boreholeElementDraging = 1;
    m_dragElementIndices.setLogicalLength(0);
    m_dragElementThicknesses.setLogicalLength(0);
    KxDbGeologyBorehole* borehole = nullptr;
    if (zcdbOpenObject(borehole, set.points[grip.pointIndex]->boreholeId(), ZcDb::kForRead) == Zcad::eOk) {
      m_dragBoreholeId = borehole->objectId();
      // The borehole is drawn from the section's ground line down, so the
      // target is taken into the borehole's own elevations (mouth over
      // ground); compared as it is, a boundary dragged by nothing would
      // change both thicknesses by the mouth's height over the ground line.
      double lift = 0.0;
      // With the mouth at 101.5 and the ground line at 101.0 the lift is 0.5, so a target of 95.0
      // in the section is compared as 95.5 in the borehole. If the borehole is not found in the
      // source data, the lift stays 0.
      if (KxDbGeologyExtendedData* source = extendedData()) {
        const int index = source->boreholeFind(m_dragBoreholeId);
        if (index >= 0) lift = borehole->elevation() - source->boreholePosition(index, 0).z;
        source->close();
      }
      boreholeDragThicknesses(borehole, grip.boundaryPosition, target.y + lift, m_dragElementIndices,
                              m_dragElementThicknesses);
      borehole->close();
    }
  }
  createAquiferBorder();
}

// Entry for a drag of grips; a single grip can be moved at a time, and more than one is refused.
// The style is opened only to make sure that it exists. With no grip, or one whose view cannot be
// opened, the aquifer borders are rebuilt and the call still succeeds.
Zcad::ErrorStatus KxDbGeologySection::moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                                       int) {
  assertWriteEnabled();
  if (appData.length() > 1) return kGsgNoResult;
  KxDbGeologySectionStyle* sectionStyle = style();
  if (sectionStyle == nullptr) return Zcad::eOk;
  sectionStyle->close();
  m_admissibleIndices.setLogicalLength(0);
  ZcDbObjectIdArray views;
  if (!GsgViews(this, views)) return kGsgNoResult;
  if (appData.isEmpty()) {
    createAquiferBorder();
    return Zcad::eOk;
  }
  const auto* grip = static_cast<const GripAppData*>(appData[0]);
  KxDbBaseView* view = nullptr;
  // The view index refers to the list as it was when the grips were made, so it is checked against
  // the present length before use.
  if (grip == nullptr || grip->viewIndex < 0 || grip->viewIndex >= views.length() ||
      zcdbOpenObject(view, views[grip->viewIndex], ZcDb::kForRead) != Zcad::eOk) {
    createAquiferBorder();
    return Zcad::eOk;
  }
  moveGripInView(*grip, view, offset);
  view->close();
  return Zcad::eOk;
}

// Whatever the value, this clears the noted borehole, indices and thicknesses. Thicknesses that
// are to be kept must therefore be written by transformExtendedData before this is called.
void KxDbGeologySection::setBoreholeElementDraging(int value) {
  m_boreholeElementDraging = value;
  m_dragBoreholeId = ZcDbObjectId::kNull;
  m_dragElementIndices.setLogicalLength(0);
  m_dragElementThicknesses.setLogicalLength(0);
}

// Writes the noted thicknesses into the borehole and then recalculates what depends on them: first
// the site, then this section. The order matters because the section's analysis comes after the
// site has taken in the new intervals. If the borehole or the site does not open, the steps after
// it are left out.
void KxDbGeologySection::transformExtendedData() {
  assertWriteEnabled();
  ZcDbObjectId siteId;
  {
    // The reactor is off only while the borehole is changed, and the guard turns it on again even
    // when the borehole does not open. The block ends before the site is analysed, so that step
    // runs with the reactor on.
    const GsgReactorOff quiet;
    KxDbGeologyBorehole* borehole = nullptr;
    if (zcdbOpenObject(borehole, m_dragBoreholeId, ZcDb::kForWrite) != Zcad::eOk) return;
    for (int i = 0; i < m_dragElementIndices.length() && i < m_dragElementThicknesses.length(); ++i)
      if (KxRsGeologyBoreholeElement* interval = borehole->elementAt(m_dragElementIndices[i]))
        interval->setPower(m_dragElementThicknesses[i]);
    // The aquifers are validated after all thicknesses are set, so that they are checked against
    // the final intervals and not against a half-changed borehole.
    borehole->aquiferValidate();
    siteId = borehole->geologySiteId();
    borehole->close();
  }
  KxDbGeologySite* site = nullptr;
  if (zcdbOpenObject(site, siteId, ZcDb::kForWrite) != Zcad::eOk) return;
  site->analysis();
  site->close();
  // The polygons are rebuilt only if the analysis reports 1; with another result they stay as they
  // are.
  if (analysis(1) == 1) createPolygon();
}

// Only an aborted drag needs work here: the section views are updated and the section is marked
// for redrawing, so that the dragged picture does not remain. Other states are ignored.
void KxDbGeologySection::dragStatus(ZcDb::DragStat status) {
  if (status != ZcDb::kDragAbort) return;
  kxgo::updateObjects(KxGo::kObjectSectionView, zcdbHostApplicationServices()->workingDatabase());
  recordGraphicsModified(true);
}

// Snap points come from the segments between section points. For a view that contains the picked
// point, each segment is laid out as a temporary line, and the line's own snapping appends its
// results for the requested mode. Columns, ground line and labels offer no snap points here.
Zcad::ErrorStatus KxDbGeologySection::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker,
                                                     const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                     const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                     ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  ZcDbObjectIdArray views;
  if (!GsgViews(this, views)) return kGsgNoResult;
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  const auto at = [&set](int position) -> const KxRsGeologySectionPoint* {
    position = std::abs(position);
    return position >= 1 && position <= set.points.length() ? set.points[position - 1] : nullptr;
  };
  for (int v = 0; v < views.length(); ++v) {
    KxDbBaseView* view = nullptr;
    if (zcdbOpenObject(view, views[v], ZcDb::kForRead) != Zcad::eOk) continue;
    if (GsgInside(view->acadBound(), pickPoint)) {
      for (int i = 0; i < set.segmentStarts.length() && i < set.segmentEnds.length(); ++i) {
        const KxRsGeologySectionPoint* a = at(set.segmentStarts[i]);
        const KxRsGeologySectionPoint* b = at(set.segmentEnds[i]);
        if (a == nullptr || b == nullptr) continue;
        ZcDbLine line(view->transToAcadForGeology(a->position()), view->transToAcadForGeology(b->position()));
        line.getOsnapPoints(mode, gsMarker, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
      }
    }
    view->close();
  }
  return Zcad::eOk;
}

// Looks up the nearest point in station and elevation, not in drawing coordinates. The result is
// the section's own record, so the caller must not delete it. It is null when there are no points
// or none lies within the distance.
KxRsGeologySectionPoint* KxDbGeologySection::findClosestNode(double x, double y, double maxDistance) const {
  assertReadEnabled();
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  if (set.points.isEmpty()) return nullptr;
  // A single point is returned whatever its distance; the limit is not applied to it.
  if (set.points.length() == 1) return set.points[0];
  // A distance of 0 stands for practically no limit. The limit then shrinks with each better
  // point, and because the comparison is strict, the first of several equally near points wins.
  double limit = maxDistance == 0.0 ? 1e10 : maxDistance;
  KxRsGeologySectionPoint* best = nullptr;
  for (int i = 0; i < set.points.length(); ++i) {
    const double d = set.points[i]->position().distanceTo(ZcGePoint2d(x, y));
    if (d < limit) {
      limit = d;
      best = set.points[i];
    }
  }
  return best;
}

// Finds the segment nearest to a place given as station and elevation. It returns 1 when one lies
// closer than maxDistance and 0 otherwise, in which case segmentIndex and closest are left
// untouched. Unlike in findClosestNode, a distance of 0 is taken literally and finds nothing.
int KxDbGeologySection::findClosestBoundaryLine(double x, double y, int& segmentIndex, ZcGePoint2d& closest,
                                                ZcArray<int>* segmentSubset, double maxDistance) const {
  assertReadEnabled();
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  const int count = std::min(set.segmentStarts.length(), set.segmentEnds.length());
  const auto at = [&set](int position) -> const KxRsGeologySectionPoint* {
    position = std::abs(position);
    return position >= 1 && position <= set.points.length() ? set.points[position - 1] : nullptr;
  };
  double limit = maxDistance;
  int found = 0;
  const int total = segmentSubset != nullptr ? segmentSubset->length() : count;
  for (int k = 0; k < total; ++k) {
    // With a subset, k runs over the caller's list and i is the segment it names. Indices outside
    // the segment arrays are skipped, and segmentIndex still refers to the whole list and not to
    // the subset.
    const int i = segmentSubset != nullptr ? (*segmentSubset)[k] : k;
    if (i < 0 || i >= count) continue;
    const KxRsGeologySectionPoint* a = at(set.segmentStarts[i]);
    const KxRsGeologySectionPoint* b = at(set.segmentEnds[i]);
    if (a == nullptr || b == nullptr) continue;
    const ZcGeLineSeg2d segment(a->position(), b->position());
    const ZcGePoint2d p = segment.closestPointTo(ZcGePoint2d(x, y));
    const double d = p.distanceTo(ZcGePoint2d(x, y));
    if (d < limit) {
      limit = d;
      segmentIndex = i;
      closest = p;
      found = 1;
    }
  }
  return found;
}

// Searches all segments and passes on only the place on the line. When the result is 0, closest
// keeps the value the caller gave it.
int KxDbGeologySection::findClosestPoint(double x, double y, ZcGePoint2d& closest, double maxDistance) const {
  int segment = -1;
  return findClosestBoundaryLine(x, y, segment, closest, nullptr, maxDistance);
}

// Lists the segments that start or end at the given place, compared within the geometry library's
// tolerance. Segments that merely pass through it are not included. Indices are appended, so the
// caller has to empty the array if it wants only these.
int KxDbGeologySection::boundaryLineByNode(ZcGePoint2d point, ZcArray<int>& segmentIndices) const {
  assertReadEnabled();
  const RecordSet& set = m_sets[KxGo::kSectionDrawModeMain];
  const auto at = [&set](int position) -> const KxRsGeologySectionPoint* {
    position = std::abs(position);
    return position >= 1 && position <= set.points.length() ? set.points[position - 1] : nullptr;
  };
  for (int i = 0; i < set.segmentStarts.length() && i < set.segmentEnds.length(); ++i) {
    const KxRsGeologySectionPoint* a = at(set.segmentStarts[i]);
    const KxRsGeologySectionPoint* b = at(set.segmentEnds[i]);
    if ((a != nullptr && a->position().isEqualTo(point)) || (b != nullptr && b->position().isEqualTo(point)))
      segmentIndices.append(i);
  }
  // The result is 1 even if no segment was found, so callers must look at the array to learn
  // whether there was one.
  return 1;
}
