// The profile view as a plain frame value, and the functions through which
// the profile and its sub-entities reach a view by id.
#include "KxDbProfile.h"
#include "KxDbProfileView.h"
#include "KxPfProfileDrawCalls.h"

#include <db/Database.h>
#include <db/Extents.h>

#include <algorithm>

// Copies what a station and elevation mapping needs into a plain value, so callers can go on
// computing after the view is closed. Later changes to the view do not reach a frame already
// taken.
KxPfViewFrame KxDbProfileView::frame() const {
  assertReadEnabled();
  KxPfViewFrame frame;
  frame.viewId = objectId();
  frame.alignmentId = m_alignmentId;
  frame.database = database();
  frame.number = number();
  frame.startStation = m_startStation;
  frame.startElevation = m_startElevation;
  frame.endStation = m_endStation;
  frame.endElevation = m_endElevation;
  frame.scaleHorizontal = m_scaleHorizontal;
  frame.scaleVertical = m_scaleVertical;
  frame.position = m_position;
  // One call fills two fields: the result is the direction, and negateOffset is written through
  // the pointer.
  frame.reversed = isGraphReversed(&frame.negateOffset);
  frame.useFaults = m_useFaults;
  frame.partsSorted = faultsSorted();
  // The parts only matter to a mapping with faults in use.
  if (m_useFaults != 0) {
    ZcArray<FaultPart> parts;
    faultParts(parts);
    // Reserves room for all parts at once; the logical length still grows with each append.
    frame.parts.setPhysicalLength(parts.length());
    for (int i = 0; i < parts.length(); ++i) {
      KxPfViewFrame::Part part;
      part.startStation = parts[i].startStation;
      part.startElevation = parts[i].startElevation;
      part.endStation = parts[i].endStation;
      part.position = parts[i].position;
      part.reversed = parts[i].reversed;
      // Called only for the offset sign of the part's style. The direction was already taken from
      // the part, so the return value is dropped.
      styleReversed(parts[i].styleId, &part.negateOffset);
      frame.parts.append(part);
    }
  }
  return frame;
}

// On a failing open the frame is left as it was and the open status is returned. The view is
// closed again before the return, so the caller has nothing to close.
Zcad::ErrorStatus kxpfViewFrame(KxPfViewFrame& frame, const ZcDbObjectId& viewId) {
  KxDbProfileView* view = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(view, viewId, ZcDb::kForRead); es != Zcad::eOk) return es;
  frame = kxpfViewFrame(view);
  view->close();
  return Zcad::eOk;
}

KxPfViewFrame kxpfViewFrame(const KxDbProfileView* view) { return view->frame(); }

void kxpfViewClose(KxDbProfileView* view) { view->close(); }

// The implicit conversion to the base needs the full class definition. The open state does not
// change.
KxDbBaseView* kxpfViewBase(KxDbProfileView* view) { return view; }

// Null stands for a null id, a view that does not open and whatever null the view itself answers;
// the caller cannot tell these apart.
KxDbAlignment* kxpfViewAlignment(const ZcDbObjectId& viewId) {
  KxDbProfileView* view = nullptr;
  if (viewId.isNull() || zcdbOpenObject(view, viewId, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  KxDbAlignment* alignment = view->alignment();
  view->close();
  return alignment;
}

// The status may come from the open or from getGeomExtents, which refuses for a view whose project
// is not current. The view is closed in both outcomes of the second.
Zcad::ErrorStatus kxpfViewExtents(const ZcDbObjectId& viewId, ZcDbExtents& extents) {
  KxDbProfileView* view = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(view, viewId, ZcDb::kForRead); es != Zcad::eOk) return es;
  const Zcad::ErrorStatus es = view->getGeomExtents(extents);
  view->close();
  return es;
}

// The view comes back open in the given mode and the caller must close it, for instance with
// kxpfViewClose. Null means an index out of range, a null id or a failing open.
KxDbProfileView* KxDbProfile::viewAt(int index, ZcDb::OpenMode mode) const {
  assertReadEnabled();
  if (index < 0 || index >= viewCount()) return nullptr;
  const ZcDbObjectId id = viewIdAt(index);
  KxDbProfileView* view = nullptr;
  if (id.isNull() || zcdbOpenObject(view, id, mode) != Zcad::eOk) return nullptr;
  return view;
}

// eOk says that the view could be opened for write, not that the profile was listed in it.
Zcad::ErrorStatus kxpfViewRemoveProfile(const ZcDbObjectId& viewId, const ZcDbObjectId& profileId) {
  KxDbProfileView* view = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(view, viewId, ZcDb::kForWrite); es != Zcad::eOk) return es;
  view->profileRemove(profileId);
  view->close();
  return Zcad::eOk;
}

// One entry for both directions: listed true appends the entity to the view, false removes it. As
// above, the status covers only the open.
Zcad::ErrorStatus kxpfViewListEntity(const ZcDbObjectId& viewId, const ZcDbObjectId& entityId, bool listed) {
  KxDbProfileView* view = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(view, viewId, ZcDb::kForWrite); es != Zcad::eOk) return es;
  if (listed)
    view->entityAppend(entityId);
  else
    view->entityRemove(entityId);
  view->close();
  return Zcad::eOk;
}

// Answers -1 when the entity is no profile view, 0 when it is another view or the marker names no
// stored line, and 1 with both ends and their stations filled in. The outputs are written only in
// the last case.
int kxpfViewMarkedLine(const ZcDbEntity* entity, const ZcDbObjectId& viewId, Adesk::GsMarker marker, ZcGePoint3d& p1,
                       ZcGePoint3d& p2, double& s1, double& s2) {
  const KxDbProfileView* view = KxDbProfileView::cast(entity);
  if (view == nullptr) return -1;
  if (view->objectId() != viewId) return 0;
  view->assertReadEnabled();
  const ZcArray<ZcGePoint2d>& starts = view->m_markerSegmentStarts;
  const ZcArray<ZcGePoint2d>& ends = view->m_markerSegmentEnds;
  // Bounded by the shorter array, so that both ends exist for an accepted marker.
  if (marker < 1 || marker > std::min(starts.length(), ends.length())) return 0;
  const int m = static_cast<int>(marker - 1);
  p1 = ZcGePoint3d(starts[m].x, starts[m].y, 0.0);
  p2 = ZcGePoint3d(ends[m].x, ends[m].y, 0.0);
  // The mapping does not change the view; it is only not declared const.
  auto* mapping = const_cast<KxDbProfileView*>(view);
  // The x of a converted point is its station, the y its elevation; only the station is wanted
  // here.
  s1 = mapping->transToStEl(p1, 0).x;
  s2 = mapping->transToStEl(p2, 0).x;
  return 1;
}
