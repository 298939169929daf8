// Grips, sub-entities, object snaps and intersections of a cross section:
// the selection marker of a drawing names the view, whose mapping turns
// drawing points into (offset, elevation) and back.
#include "KxDbCrossSection.h"

#include "KxDbSampleLine.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionPoint.h"

#include "KxScGripCallbacks.h"
#include <appearance/KxGeIntersection.h>
#include <appearance/KxStFail.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <ge/GeTol.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtTextHeight.h>

#include <cmath>
#include <memory>

namespace {

// Compares with a tolerance, and calls a point unset only when offset and elevation both hold the
// no-value number.
bool CsgUnset(const ZcGePoint2d& p) {
  const double tol = ZcGeContext::gTol.equalPoint();
  return std::fabs(p.x - KxSt::kNoValue) <= tol && std::fabs(p.y - KxSt::kNoValue) <= tol;
}

// The point must be in section coordinates (offset, elevation), not drawing coordinates. The same
// test decides which points get a grip and which moves are accepted.
bool CsgInFrame(KxDbSectionView* view, const ZcGePoint2d& p) {
  const ZcGeBoundBlock2d frame = view->bound();
  return frame.contains(p);
}

// Drawing callback shared by the grips of both lists. The record attached to the grip selects the
// glyph: kind 0, a point with an empty code, gives a triangle, and kind 1, a point with a code,
// gives a square. Without a usable record nothing is drawn.
bool CsgGripDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                 ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const KxDbCrossSection::GripData*>(grip->appData()) : nullptr;
  if (record == nullptr || (record->kind != 0 && record->kind != 1)) return true;
  const int glyph = record->kind == 0 ? kKxObGripTriangleUp : kKxObGripSquare;
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), image, gripSize,
                           ZcGeVector2d::kXAxis);
}

}  // namespace

// Gate for both grip methods. A section without a project passes at once. One that belongs to a
// project passes only while project data is current, the GUIDs agree and the section isn't erased
// from that project.
Zcad::ErrorStatus KxDbCrossSection::admitGrips() const {
  if (hasProject()) {
    int current = 0;
    GUID guid{};
    kxutGetProjectData(current, guid);
    if (current == 0 || guid != projectGUID() || isErasedFromProject()) return Zcad::eNotImplementedYet;
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCrossSection::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                  int) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = admitGrips(); es != Zcad::eOk) return es;
  // In this mode the section reports success but offers no grips.
  if (m_isDinamicMode) return Zcad::eOk;
  // A sample line that does not open (a damaged drawing) gives no grips:
  // stopping the host there would stop it on bad data read from the drawing.
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return Zcad::eOk;
  // Reserves room for the largest possible number, on top of grips already in the array: 3 views
  // with 20 points each add 60. Fewer may follow, since unset points and points outside a frame
  // are left out.
  grips.setPhysicalLength(grips.length() + line->viewCount() * static_cast<int>(m_points.size()));
  for (int v = 0; v < line->viewCount(); ++v) {
    KxDbSectionView* view = line->view(v, ZcDb::kForRead);
    if (view == nullptr) continue;
    for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
      const KxRsCrossSectionPoint* p = m_points[static_cast<std::size_t>(i)];
      const ZcGePoint2d at = p->position();
      if (CsgUnset(at) || !CsgInFrame(view, at)) continue;
      // The record ties the grip to a point index and a view index, because one point has a
      // separate grip in each view that shows it. The path stays empty here; only grips of a
      // sub-entity carry one.
      auto* record = new GripData{p->code().IsEmpty() ? 0 : 1, i, v, ZcDbFullSubentPath()};
      // The section owns the record and the grip holds a bare pointer to it, so it must live until
      // gripStatus reports that the grips are going away.
      m_gripDataList.push_back(record);
      auto* grip = new ZcDbGripData();
      grip->setGripPoint(view->transToAcad(at, 0));
      grip->setAppData(record);
      grip->setWorldDraw(&CsgGripDraw);
      kxsc::InstallPlainGripCallbacks(grip);
      grips.append(grip);
    }
    view->close();
  }
  line->close();
  return Zcad::eOk;
}

// Like getGripPoints, but for the single view named by the path's marker. The marker is looked up
// in the map filled by worldDraw, so it means something only after the section has been drawn.
Zcad::ErrorStatus KxDbCrossSection::getGripPointsAtSubentPath(const ZcDbFullSubentPath& path,
                                                              ZcDbGripDataPtrArray& grips, double, int,
                                                              const ZcGeVector3d&, int) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = admitGrips(); es != Zcad::eOk) return es;
  if (m_isDinamicMode) return Zcad::eOk;
  const Adesk::GsMarker marker = path.subentId().index();
  if (marker < 0 || marker == INT32_MIN) return Zcad::eNotImplementedYet;
  const int v = viewIndexAtMarker(static_cast<unsigned long>(marker));
  if (v < 0) return Zcad::eNotImplementedYet;
  // A sample line that does not open (a damaged drawing) gives no grips:
  // stopping the host there would stop it on bad data read from the drawing.
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return Zcad::eNotImplementedYet;
  KxDbSectionView* view = line->view(v, ZcDb::kForRead);
  // The sample line was needed only to reach the view, which is open in its own right and is
  // closed separately at the end.
  line->close();
  if (view == nullptr) return Zcad::eNotImplementedYet;
  for (int i = 0; i < static_cast<int>(m_points.size()); ++i) {
    const KxRsCrossSectionPoint* p = m_points[static_cast<std::size_t>(i)];
    const ZcGePoint2d at = p->position();
    if (CsgUnset(at) || !CsgInFrame(view, at)) continue;
    // The record keeps the path so that subentGripStatus can later find and free just the records
    // of that sub-entity.
    auto* record = new GripData{p->code().IsEmpty() ? 0 : 1, i, v, path};
    m_subentGripDataList.push_back(record);
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(view->transToAcad(at, 0));
    grip->setAppData(record);
    grip->setWorldDraw(&CsgGripDraw);
    kxsc::InstallPlainGripCallbacks(grip);
    grips.append(grip);
  }
  view->close();
  return Zcad::eOk;
}

// Common part of both grip moves. The records name points and views, and the offset is a vector in
// the drawing. When once is set, records with the same kind, point and view are applied a single
// time.
Zcad::ErrorStatus KxDbCrossSection::movePoints(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                               bool once) {
  assertWriteEnabled();
  // A sample line that does not open (a damaged drawing) moves nothing:
  // stopping the host there would stop it on bad data read from the drawing.
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return Zcad::eNotImplementedYet;
  // worldDraw reads this list while dragging and draws only the points in it, so indexes from the
  // previous move must go first.
  m_draggedPoints.clear();
  std::vector<const GripData*> moved;
  for (int k = 0; k < appData.length(); ++k) {
    const auto* record = static_cast<const GripData*>(appData[k]);
    // A record naming no point of the list (points removed since the grips
    // were made) is passed over: it would be read from beyond the list.
    if (record == nullptr || record->pointIndex < 0 || record->pointIndex >= static_cast<int>(m_points.size()))
      continue;
    // The same grip can arrive through several sub-entity paths. Without this check it would be
    // moved once for each: with one drawing unit per unit of offset, a point at 5 moved by 2 would
    // end at 9 instead of 7.
    if (once) {
      bool seen = false;
      for (const GripData* m : moved)
        seen = seen || (m->kind == record->kind && m->pointIndex == record->pointIndex &&
                        m->viewIndex == record->viewIndex);
      if (seen) continue;
    }
    KxDbSectionView* view = line->view(record->viewIndex, ZcDb::kForRead);
    if (view == nullptr) continue;
    KxRsCrossSectionPoint* point = m_points[static_cast<std::size_t>(record->pointIndex)];
    // The move is added in drawing coordinates and the sum is mapped back, because the vector is
    // measured in the drawing while the point stores offset and elevation.
    const ZcGePoint3d drawn = view->transToAcad(point->position(), 0) + offset;
    const ZcGePoint2d p = view->transToOfEl(drawn);
    // A move that would leave the view's frame isn't clamped: the point keeps its old position,
    // though its index is still noted as dragged.
    if (CsgInFrame(view, p)) {
      // Each move re-sorts at once: a later record of the same call names
      // whatever point then holds its index.
      point->m_offset = p.x;
      point->m_elevation = p.y;
      sortPoints();
    }
    view->close();
    m_draggedPoints.push_back(record->pointIndex);
    moved.push_back(record);
  }
  line->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCrossSection::moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                                     int) {
  return movePoints(appData, offset, false);
}

// The paths aren't needed, since each record already names its point and view.
Zcad::ErrorStatus KxDbCrossSection::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray&,
                                                                const ZcDbVoidPtrArray& appData,
                                                                const ZcGeVector3d& offset, int) {
  return movePoints(appData, offset, true);
}

// Other statuses leave the records alone because the grips still point to them; only the announced
// deletion of the grips ends their use.
void KxDbCrossSection::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripData* g : m_gripDataList) delete g;
  m_gripDataList.clear();
}

void KxDbCrossSection::subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  // A path without object ids stands for all sub-entities, so every record is freed.
  const bool all = path.objectIds().isEmpty();
  for (std::size_t i = 0; i < m_subentGripDataList.size();) {
    if (all || m_subentGripDataList[i]->path == path) {
      delete m_subentGripDataList[i];
      // The last record fills the gap, so the index stays put and the moved record is tested next.
      // Removing A from A, B, C gives C, B, and C is looked at in the same place. The order of the
      // list therefore isn't kept.
      m_subentGripDataList[i] = m_subentGripDataList.back();
      m_subentGripDataList.pop_back();
    } else {
      ++i;
    }
  }
}

Zcad::ErrorStatus KxDbCrossSection::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                             const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                             ZcDbFullSubentPath*& subentPaths, int numInserts,
                                                             ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // The outputs are reset first, so that a refused request returns no paths and a null array.
  numPaths = 0;
  subentPaths = nullptr;
  // For a section picked directly, not through an insert, the owner must be the model space or
  // paper space block found below; a section owned by another block is refused.
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    ZcDbBlockTable* table = nullptr;
    Zcad::ErrorStatus es = database()->getBlockTable(table, ZcDb::kForRead);
    if (es != Zcad::eOk) kxst::failStatus(L"KxDbCrossSection", 996, es);
    ZcDbObjectId model, paper;
    if ((es = table->getAt(L"*Model_Space", model)) != Zcad::eOk) kxst::failStatus(L"KxDbCrossSection", 996, es);
    if ((es = table->getAt(L"*Paper_Space", paper)) != Zcad::eOk) kxst::failStatus(L"KxDbCrossSection", 998, es);
    table->close();
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  if (gsMark <= 0) return Zcad::eInvalidIndex;
  numPaths = 1;
  // The array passes to the caller, who has to release it with delete[].
  subentPaths = new ZcDbFullSubentPath[1];
  // The marker itself becomes the sub-entity index, which is how the grip methods find the view
  // again from a path. It isn't checked against the marker map here; getGripPointsAtSubentPath
  // does that.
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDbSubentId(KxDbCrossSection::desc(), gsMark));
  return Zcad::eOk;
}

// Reverse of getSubentPathsAtGsMarker: the index stored in the path is handed back as the marker.
Zcad::ErrorStatus KxDbCrossSection::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                             ZcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  if (path.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  markers.append(path.subentId().index());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbCrossSection::deleteSubentPaths(const ZcDbFullSubentPathArray&) { return Zcad::eOk; }

Zcad::ErrorStatus KxDbCrossSection::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsSelectionMark,
                                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                                   ZcDbIntArray& geomIds) const {
  assertReadEnabled();
  if (gsSelectionMark < 0) return Zcad::eNotImplementedYet;
  // The mark names a view, not a segment of the line; the segment is worked out below from the
  // pick point.
  const int v = viewIndexAtMarker(static_cast<unsigned long>(gsSelectionMark));
  if (v < 0) return Zcad::eNotImplementedYet;
  // A sample line that does not open (a damaged drawing) snaps nothing:
  // stopping the host there would stop it on bad data read from the drawing.
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return Zcad::eNotImplementedYet;
  KxDbSectionView* view = line->view(v, ZcDb::kForRead);
  line->close();
  if (view == nullptr) return Zcad::eNotImplementedYet;
  // Snapping is left to a temporary polyline in section coordinates. The pick and last points are
  // mapped into that plane, and the snap points found are mapped back through the view.
  std::unique_ptr<ZcDbPolyline> plane(polyline(0));
  if (plane == nullptr) {
    view->close();
    return Zcad::eOk;
  }
  const ZcGePoint2d pick = view->transToOfEl(pickPoint), last = view->transToOfEl(lastPoint);
  const ZcGePoint3d pick3(pick.x, pick.y, 0), last3(last.x, last.y, 0);
  ZcGePoint3d closest;
  double param = 0.0;
  // The parameter is taken at the closest point on the line because it is defined only for points
  // on the curve, and the pick is usually a little off it.
  if (plane->getClosestPointTo(pick3, closest) != Zcad::eOk || plane->getParamAtPoint(closest, param) != Zcad::eOk) {
    view->close();
    return Zcad::eNotImplementedYet;
  }
  ZcGePoint3dArray found;
  // The whole part of the parameter is the zero-based segment, and the polyline's markers begin at
  // 1: parameter 2.4 lies on segment 2 and gives marker 3. If the polyline finds no snap of this
  // mode, the caller's array isn't changed.
  if (plane->getOsnapPoints(mode, static_cast<Adesk::GsMarker>(std::floor(param)) + 1, pick3, last3, viewXform,
                            found, geomIds) == Zcad::eOk)
    for (int i = 0; i < found.length(); ++i) snapPoints.append(view->transToAcad(found[i].x, found[i].y, 0));
  view->close();
  return Zcad::eOk;
}

// Crossings of two sections in the view of this one's marker; 0 when the
// markers name no drawing.
int KxDbCrossSection::intersectSections(const KxDbCrossSection* other, Adesk::GsMarker thisGsMarker,
                                        Adesk::GsMarker otherGsMarker, ZcGePoint3dArray& points,
                                        Zcad::ErrorStatus& status) const {
  status = Zcad::eOk;
  // Both lines are built in offset and elevation, so they are compared as sections, wherever their
  // views stand in the drawing. This section's view then places the crossings.
  std::unique_ptr<ZcDbPolyline> a(polyline(0));
  // The other section's marker is used only to check that it names one of that section's views; if
  // it doesn't, no points are added.
  std::unique_ptr<ZcDbPolyline> b(other->viewIndexAtMarker(static_cast<unsigned long>(otherGsMarker)) >= 0
                                      ? other->polyline(0)
                                      : nullptr);
  if (a == nullptr || b == nullptr) return 1;
  ZcGePoint3dArray found;
  status = KxGeIntersection::intPline(a.get(), b.get(), found);
  // A sample line that does not open (a damaged drawing) gives no points:
  // stopping the host there would stop it on bad data read from the drawing.
  KxDbSampleLine* line = sampleLine(ZcDb::kForRead);
  if (line == nullptr) return 1;
  // Relies on the callers having checked that this marker is in the map; an unknown one would pass
  // -1 as the view index.
  KxDbSectionView* view = line->view(viewIndexAtMarker(static_cast<unsigned long>(thisGsMarker)), ZcDb::kForRead);
  line->close();
  if (view == nullptr) return 1;
  for (int i = 0; i < found.length(); ++i) points.append(view->transToAcad(found[i].x, found[i].y, 0));
  view->close();
  return 1;
}

Zcad::ErrorStatus KxDbCrossSection::intersectWith(const ZcDbEntity* entity, ZcDb::Intersect, ZcGePoint3dArray& points,
                                                  Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  // Both markers must be positive and this one must name a drawn view, because without a view the
  // crossings couldn't be placed in the drawing.
  if (thisGsMarker <= 0 || otherGsMarker <= 0 || viewIndexAtMarker(static_cast<unsigned long>(thisGsMarker)) < 0)
    return Zcad::eNotImplementedYet;
  if (const auto* other = KxDbCrossSection::cast(entity)) {
    Zcad::ErrorStatus status = Zcad::eOk;
    intersectSections(other, thisGsMarker, otherGsMarker, points, status);
    return status;
  }
  if (const auto* view = KxDbSectionView::cast(entity)) {
    const ZcGePoint2dArray& starts = view->segmentStarts();
    const ZcGePoint2dArray& ends = view->segmentEnds();
    // Markers of a section view count its segments from 1, so marker 1 is entry 0 of the start and
    // end arrays. A marker beyond either array gives no points but isn't an error.
    const int k = static_cast<int>(otherGsMarker) - 1;
    if (k < 0 || k >= starts.length() || k >= ends.length()) return Zcad::eOk;
    // The cast is needed for the mapping calls. The caller opened this view, so it isn't closed
    // here.
    auto* open = const_cast<KxDbSectionView*>(view);
    // The segment is stored in drawing coordinates and is mapped to offset and elevation, where
    // the section's polyline lies; the crossings go back the other way.
    const ZcGePoint2d s = open->transToOfEl(ZcGePoint3d(starts[k].x, starts[k].y, 0));
    const ZcGePoint2d e = open->transToOfEl(ZcGePoint3d(ends[k].x, ends[k].y, 0));
    std::unique_ptr<ZcDbPolyline> a(polyline(0));
    if (a == nullptr) return Zcad::eOk;
    ZcGePoint3dArray found;
    const Zcad::ErrorStatus status = KxGeIntersection::intPline(a.get(), ZcGeLineSeg2d(s, e), found);
    if (status != Zcad::eOk) return status;
    for (int i = 0; i < found.length(); ++i) points.append(open->transToAcad(found[i].x, found[i].y, 0));
    return Zcad::eOk;
  }
  return Zcad::eNotImplementedYet;
}

// Variant with a projection plane, which is not used, like the intersection type. It handles only
// another cross section; a section view gets the not-implemented answer here, unlike in the
// overload above.
Zcad::ErrorStatus KxDbCrossSection::intersectWith(const ZcDbEntity* entity, ZcDb::Intersect, const ZcGePlane&,
                                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker,
                                                  Adesk::GsMarker otherGsMarker) const {
  assertReadEnabled();
  if (entity == nullptr) return Zcad::eNullEntityPointer;
  if (thisGsMarker <= 0 || otherGsMarker <= 0 || viewIndexAtMarker(static_cast<unsigned long>(thisGsMarker)) < 0)
    return Zcad::eNotImplementedYet;
  const auto* other = KxDbCrossSection::cast(entity);
  if (other == nullptr) return Zcad::eNotImplementedYet;
  Zcad::ErrorStatus status = Zcad::eOk;
  intersectSections(other, thisGsMarker, otherGsMarker, points, status);
  return status;
}

bool KxDbCrossSection::isPlanar() const { return true; }
