// Editing of the geology section view: the four grips of its frame, snaps
// and intersections on the segments of its latest draw, and the subentity
// paths by which its labels are picked.
#include "KxDbGeologySectionView.h"

#include "KxDbGeologyViewLabel.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <appearance/KxGeIntersection.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStLabelMarker.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <db/BlockTableRecord.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>

namespace {

using GsvGrip = KxDbGeologySectionView::ViewGripRecord;

// The host's status 1, "no result".
constexpr Zcad::ErrorStatus kGsvNoResult = Zcad::eNotImplementedYet;

// Picks the glyph by the kind in the grip's record: kind 0 draws the square, kind 3 the upper
// right corner, and kind 4 the diamond used for label grips. The record is read through the app
// data pointer that GsvNewGrip stores, so it must stay alive as long as the grip can be drawn.
bool GsvGripDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entity,
                 ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size) {
  const auto* data = static_cast<const GsvGrip*>(grip->appData());
  if (data == nullptr) return true;
  // The order is tied to the kinds set in getGripPoints (0 to 3) and getGripPointsAtSubentPath
  // (4), and to the switch in moveGripPointsAt. Reordering one means reordering the others.
  static constexpr int kShapes[5] = {kKxObGripSquare, kKxObGripCornerLowerRight, kKxObGripCornerUpperLeft,
                                     kKxObGripCornerUpperRight, kKxObGripDiamond};
  // Keeps the index inside the five shapes; a record of another kind draws no glyph.
  if (data->kind < 0 || data->kind > 4) return true;
  return kxobGripWorldDraw(kShapes[data->kind], grip->gripPoint(), draw, entity, static_cast<int>(type), image, size,
                           ZcGeVector2d(1, 0));
}

ZcDbGripOperations::ReturnValue GsvGripNoOp(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue GsvGripRightClick(ZcDbGripDataArray&, const ZcDbObjectIdArray&, wchar_t*&, HMENU&,
                                                  ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}
void GsvGripViewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&, ZcDbGripOperations::DrawType,
                         ZcGePoint3d*, int) {}
void GsvGripOpStatus(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}

// A grip of the view: its glyph by kind, callbacks that do nothing, no
// tooltip.
ZcDbGripData* GsvNewGrip(const ZcGePoint3d& at, KxDbGeologySectionView::ViewGripRecord* record) {
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(at);
  // The grip holds a bare pointer. The record belongs to one of the view's two record lists and is
  // deleted through that list, in gripStatus or subentGripStatus.
  grip->setAppData(record);
  grip->setWorldDraw(&GsvGripDraw);
  grip->setHotGripFunc(&GsvGripNoOp);
  grip->setHoverFunc(&GsvGripNoOp);
  grip->setRtClk(&GsvGripRightClick);
  grip->setViewportDraw(&GsvGripViewportDraw);
  grip->setGripOpStatFunc(&GsvGripOpStatus);
  return grip;
}

// Puts a plan point at height zero. The view's own position does not pass through here and keeps
// its z.
ZcGePoint3d GsvPoint(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

}  // namespace

// The list is emptied after the deletes so that a second call finds no stale pointers to delete
// again.
void KxDbGeologySectionView::freeGripRecords(ZcArray<ViewGripRecord*>& records) const {
  for (ViewGripRecord* record : records) delete record;
  records.setLogicalLength(0);
}

// Builds one grip for each of the four kinds and pairs it with a new record, which is what
// moveGripPointsAt later receives as app data.
Zcad::ErrorStatus KxDbGeologySectionView::getGripPoints(ZcDbGripDataPtrArray& grips, double, int,
                                                        const ZcGeVector3d&, int) const {
  assertReadEnabled();
  // A view tied to a project offers grips only while that same project is the open one. The test
  // comes before any record is allocated, so returning here leaves nothing to free.
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    if (open == 0 || current != projectGUID()) return kGsvNoResult;
  }
  auto* self = const_cast<KxDbGeologySectionView*>(this);
  // The position in this array becomes the record's kind: 0 moves the whole view, 1 stretches the
  // end station, 2 the end elevation, and 3 both.
  const ZcGePoint3d points[4] = {m_position, GsvPoint(self->acadLocationPoint(KxSt::AnchorLocationType(11))),
                                 GsvPoint(self->acadLocationPoint(KxSt::AnchorLocationType(3))),
                                 GsvPoint(self->acadLocationPoint(KxSt::AnchorLocationType(5)))};
  for (int kind = 0; kind < 4; ++kind) {
    auto* record = new ViewGripRecord();
    record->kind = kind;
    // Records pile up over repeated calls until gripStatus reports that the grips are to be
    // deleted.
    m_gripRecords.append(record);
    grips.append(GsvNewGrip(points[kind], record));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData,
                                                           const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  // Each corner is taken from the view as it stands when its record is
  // handled; an end is moved only where it stays at or after its start.
  auto stretchStation = [&](const ZcGePoint2d& anchor) {
    // The offset is in drawing units, so it is added to the drawing point first and the sum is
    // then converted to view coordinates, where x is the station.
    const double s = transToViewForGeology(ZcGePoint3d(anchor.x + offset.x, anchor.y + offset.y, 0.0)).x;
    // With a start station of 100, a drag to 80 leaves the end as it was, while a drag to exactly
    // 100 is accepted and gives a range of zero length.
    if (s >= m_startStation) m_endStation = s;
    // Cleared whether or not the end moved. While it is set, worldDraw calls updateStationDynamic
    // before drawing the frame.
    m_stationDynamic = false;
  };
  auto stretchElevation = [&](const ZcGePoint2d& anchor) {
    // The same conversion as for the station, but y of the view point is taken, which is the
    // elevation. The z of the offset plays no part in either stretch.
    const double z = transToViewForGeology(ZcGePoint3d(anchor.x + offset.x, anchor.y + offset.y, 0.0)).y;
    if (z >= m_startElevation) m_endElevation = z;
    m_elevationDynamic = false;
  };
  for (int i = 0; i < gripAppData.length(); ++i) {
    const auto* record = static_cast<const ViewGripRecord*>(gripAppData[i]);
    if (record == nullptr) continue;
    switch (record->kind) {
      // The whole offset is applied, z included, unlike in the stretches.
      case 0: m_position += offset; break;
      case 1: stretchStation(acadLocationPoint(KxSt::AnchorLocationType(11))); break;
      case 2: stretchElevation(acadLocationPoint(KxSt::AnchorLocationType(3))); break;
      case 3: {
        // Read once before either stretch, so that both work from the same point even though the
        // first may already have changed the view's extent.
        const ZcGePoint2d corner = acadLocationPoint(KxSt::AnchorLocationType(5));
        stretchStation(corner);
        stretchElevation(corner);
        break;
      }
      // Label grips, kind 4, are not moved here but in moveGripPointsAtSubentPaths.
      default: break;
    }
  }
  return Zcad::eOk;
}

// Other statuses are ignored, because the grips still point at the records until they are to be
// deleted.
void KxDbGeologySectionView::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) freeGripRecords(m_gripRecords);
}

// The sign of the marker chooses the target. A negative one names a label and goes to
// snapLabelPoint; a positive one is a one-based number into the segments of the latest draw, so
// marker 3 reads index 2 of m_starts and m_ends.
Zcad::ErrorStatus KxDbGeologySectionView::getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker,
                                                         const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                                         const ZcGeMatrix3d&, ZcGePoint3dArray& snapPoints,
                                                         ZcDbIntArray&) const {
  assertReadEnabled();
  if (gsMarker < 0) return snapLabelPoint(mode, gsMarker, snapPoints);
  // A marker past the end of the drawn-segment lists (a stale one, from an
  // older draw) would read outside them: no result.
  if (gsMarker == 0 || m_starts.isEmpty() || m_starts.length() != m_ends.length() || gsMarker > m_starts.length())
    return kGsvNoResult;
  const ZcGePoint2d a = m_starts[static_cast<int>(gsMarker) - 1], b = m_ends[static_cast<int>(gsMarker) - 1];
  const ZcGeVector2d d = b - a;
  // Zero when both ends coincide; the cases that divide by it must test for that first.
  const double len2 = d.x * d.x + d.y * d.y;
  switch (static_cast<int>(mode)) {
    case 1:
      snapPoints.append(GsvPoint(a));
      snapPoints.append(GsvPoint(b));
      return Zcad::eOk;
    case 2: snapPoints.append(ZcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, 0)); return Zcad::eOk;
    // Gives the view's position whichever segment was hit.
    case 7: snapPoints.append(m_position); return Zcad::eOk;
    case 8:
      if (len2 > 0.0) {
        // Foot of the perpendicular from lastPoint, as a fraction of the segment. It is not
        // clamped, so the foot may lie beyond an end: for a segment from (0,0) to (10,0) and a
        // last point (15,5), t is 150 / 100 = 1.5 and the snap is (15,0).
        const double t = ((lastPoint.x - a.x) * d.x + (lastPoint.y - a.y) * d.y) / len2;
        snapPoints.append(ZcGePoint3d(a.x + t * d.x, a.y + t * d.y, 0));
      }
      // A segment of zero length reports success with no point added.
      return Zcad::eOk;
    case 10: {
      // The same projection, but of pickPoint and limited to the segment. A pick at (15,5) on the
      // segment from (0,0) to (10,0) gives 1.5, cut to 1, hence (10,0). A segment of zero length
      // gives its start.
      double t = len2 > 0.0 ? ((pickPoint.x - a.x) * d.x + (pickPoint.y - a.y) * d.y) / len2 : 0.0;
      t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
      snapPoints.append(ZcGePoint3d(a.x + t * d.x, a.y + t * d.y, 0));
      return Zcad::eOk;
    }
    default: return kGsvNoResult;
  }
}

namespace {

// The drawing point of a view label: its station and elevation in the view.
ZcGePoint3d GsvLabelPoint(KxDbGeologySectionView* view, const KxDbGeologyViewLabel* label) {
  return view->transToAcadForGeology(label->placement().station(), label->placement().elevation());
}

// Turns a label marker into a zero-based index: -1 gives 0 and -3 gives 2. The index may be
// written even when the result is false, for example 2 with a count of 2, so callers may use it
// only on true.
bool GsvLabelMarker(Adesk::GsMarker marker, int count, int& index) {
  if (marker >= 0 || marker == KxSt::kLabelMarker) return false;
  index = static_cast<int>(-marker - 1);
  // No lower bound is needed, since a negative marker cannot give an index below zero.
  return index < count;
}

}  // namespace

// A label that cannot be opened yields success without points. An opened label of another kind, or
// a mode other than 7, yields no result.
Zcad::ErrorStatus KxDbGeologySectionView::snapLabelPoint(ZcDb::OsnapMode mode, Adesk::GsMarker gsMarker,
                                                         ZcGePoint3dArray& points) const {
  // A marker naming no label of the set (none held, or a stale index past
  // its end) would read outside the set: no result.
  int index = 0;
  if (!GsvLabelMarker(gsMarker, m_labelSet->count(), index)) return kGsvNoResult;
  KxDbGeologyViewLabel* label = nullptr;
  if (zcdbOpenObject(label, m_labelSet->at(index), ZcDb::kForRead) != Zcad::eOk) return Zcad::eOk;
  // The status is held in a variable so that each path after the open reaches the close.
  Zcad::ErrorStatus es = Zcad::eOk;
  if (label->type() == KxDbGeologyViewLabel::kLabelKind) {
    if (static_cast<int>(mode) == 7) points.append(GsvLabelPoint(const_cast<KxDbGeologySectionView*>(this), label));
    else es = kGsvNoResult;
  }
  label->close();
  return es;
}

Zcad::ErrorStatus KxDbGeologySectionView::getGripPointsAtSubentPath(const ZcDbFullSubentPath& path,
                                                                    ZcDbGripDataPtrArray& grips, double, int,
                                                                    const ZcGeVector3d&, int) const {
  assertReadEnabled();
  int index = 0;
  if (!GsvLabelMarker(path.subentId().index(), m_labelSet->count(), index)) return kGsvNoResult;
  KxDbGeologyViewLabel* label = nullptr;
  if (zcdbOpenObject(label, m_labelSet->at(index), ZcDb::kForRead) != Zcad::eOk) return Zcad::eOk;
  if (label->type() == KxDbGeologyViewLabel::kLabelKind) {
    auto* record = new ViewGripRecord();
    // Kind 4 selects the diamond glyph and is the only kind moveGripPointsAtSubentPaths acts on.
    record->kind = 4;
    record->labelIndex = index;
    // Kept so that subentGripStatus can find this record again by comparing paths.
    record->path = path;
    // A list apart from m_gripRecords, so that deleting the frame's grips leaves the label records
    // alone.
    m_subentGripRecords.append(record);
    grips.append(GsvNewGrip(GsvLabelPoint(const_cast<KxDbGeologySectionView*>(this), label), record));
  }
  label->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                                      const ZcDbVoidPtrArray& gripAppData,
                                                                      const ZcGeVector3d& offset, int) {
  assertReadEnabled();
  // The markers tell the drag-time draws to show the labels only.
  for (int i = 0; i < paths.length(); ++i) gsMarkerAppend(static_cast<long>(paths[i].subentId().index()));
  // Remembers the labels already dealt with in this call. Without it, a label whose grip occurs
  // twice would move by twice the offset.
  ZcArray<std::pair<int, int>> handled;
  for (int i = 0; i < gripAppData.length(); ++i) {
    const auto* record = static_cast<const ViewGripRecord*>(gripAppData[i]);
    // Grips of the frame, kinds 0 to 3, are passed over.
    if (record == nullptr || record->kind != 4) continue;
    const std::pair<int, int> key(record->kind, record->labelIndex);
    if (handled.contains(key)) continue;
    handled.append(key);
    // A record whose label has left the set meanwhile would read past its
    // end: skipped.
    if (record->labelIndex < 0 || record->labelIndex >= m_labelSet->count()) continue;
    KxDbGeologyViewLabel* label = nullptr;
    if (zcdbOpenObject(label, m_labelSet->at(record->labelIndex), ZcDb::kForWrite) != Zcad::eOk) continue;
    // The label stores station and elevation, but the offset is in drawing units. The label is
    // therefore taken to the drawing, shifted there, and converted back before it is stored.
    const ZcGePoint3d moved = GsvLabelPoint(this, label) + offset;
    const ZcGePoint2d se = transToViewForGeology(moved);
    // A clipping view keeps its labels inside the frame.
    if (!(m_clipLabels && !bound().contains(se))) {
      label->placement().setStation(se.x);
      label->placement().setElevation(se.y);
    }
    // Reached also when clipping has refused the move, so the label does not stay open for write.
    label->close();
  }
  return Zcad::eOk;
}

void KxDbGeologySectionView::subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& subentity) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  ZcDbObjectIdArray ids;
  subentity.objectIds(ids);
  // A path with no object ids and index 0 stands for all label grips, so the whole list is freed.
  if (ids.isEmpty() && subentity.subentId().index() == 0) {
    freeGripRecords(m_subentGripRecords);
    return;
  }
  // The index advances only when a record is kept. A deleted record's slot takes the last one,
  // which has still to be checked: in A, B, C, deleting A leaves C, B and looks at slot 0 again.
  for (int i = 0; i < m_subentGripRecords.length();) {
    if (m_subentGripRecords[i]->path == subentity) {
      delete m_subentGripRecords[i];
      const int last = m_subentGripRecords.length() - 1;
      m_subentGripRecords[i] = m_subentGripRecords[last];
      // Cuts off the last slot, whose pointer now stands in the freed one. When the deleted record
      // was itself the last, this also drops its dead pointer.
      m_subentGripRecords.setLogicalLength(last);
    } else {
      ++i;
    }
  }
}

Zcad::ErrorStatus KxDbGeologySectionView::deleteSubentPaths(const ZcDbFullSubentPathArray& paths) {
  ZcArray<int> indices;
  for (int i = 0; i < paths.length(); ++i) {
    const Adesk::GsMarker marker = paths[i].subentId().index();
    // The same decoding as in GsvLabelMarker. Positive markers belong to drawn segments and are
    // not deleted.
    if (marker < 0 && marker != KxSt::kLabelMarker) indices.append(static_cast<int>(-marker - 1));
  }
  // Markers -5 and -2 give indices 4 and 1, sorted to 1 and 4. The loop below then removes 4
  // first; removing 1 first would shift that label down to 3.
  std::sort(indices.begin(), indices.end());
  // From the largest index down, so the smaller ones stay valid.
  for (int k = indices.length() - 1; k >= 0; --k) m_labelSet->removeAt(indices[k]);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                        ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                        Adesk::GsMarker otherMarker) const {
  return intersectDrawn(other, type, nullptr, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbGeologySectionView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                        const ZcGePlane& plane, ZcGePoint3dArray& points,
                                                        Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  // The plane's address is never null, which is how intersectDrawn tells this overload from the
  // one without a plane.
  return intersectDrawn(other, type, &plane, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbGeologySectionView::intersectDrawn(const ZcDbEntity* other, ZcDb::Intersect type,
                                                         const ZcGePlane* plane, ZcGePoint3dArray& points,
                                                         Adesk::GsMarker thisMarker,
                                                         Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  if (other == nullptr) return Zcad::eNullEntityPointer;
  // Lists of unequal length (a damaged record) would be read past the end
  // of the shorter one: no result.
  if (thisMarker <= 0 || otherMarker <= 0 || thisMarker > m_starts.length() || m_starts.length() != m_ends.length())
    return kGsvNoResult;
  // Markers are one-based, as in getOsnapPoints.
  const ZcGePoint2d a = m_starts[static_cast<int>(thisMarker) - 1], b = m_ends[static_cast<int>(thisMarker) - 1];
  ZcGePoint3dArray segment;
  segment.append(GsvPoint(a));
  segment.append(GsvPoint(b));
  // Each cast gives null when the entity is not of that class, so the first match decides and
  // returns the helper's own status.
  if (const auto* line = ZcDbLine::cast(other)) return KxGeIntersection::intLine(segment, line, type, plane, points);
  if (const auto* arc = ZcDbArc::cast(other)) return KxGeIntersection::intArc(segment, arc, type, plane, points);
  if (const auto* circle = ZcDbCircle::cast(other))
    return KxGeIntersection::intCircle(segment, circle, type, plane, points);
  if (auto* pline2d = ZcDb2dPolyline::cast(other))
    return KxGeIntersection::intPline(segment, const_cast<ZcDb2dPolyline*>(pline2d), type, plane, points);
  if (auto* pline3d = ZcDb3dPolyline::cast(other))
    return KxGeIntersection::intPline(segment, const_cast<ZcDb3dPolyline*>(pline3d), type, plane, points);
  // Any other entity is not consulted: the segment against every other
  // segment of this view's latest draw.
  const ZcGeLineSeg2d picked(a, b);
  // This fallback uses neither the type nor the plane; crossings are added at height zero.
  for (int i = 0; i < m_starts.length(); ++i) {
    // The picked segment would otherwise be tested against itself.
    if (i == static_cast<int>(thisMarker) - 1) continue;
    ZcGePoint2d crossing;
    if (picked.intersectWith(ZcGeLineSeg2d(m_starts[i], m_ends[i]), crossing, ZcGeContext::gTol))
      points.append(GsvPoint(crossing));
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                                   const ZcGePoint3d&, const ZcGeMatrix3d&,
                                                                   int& numPaths, ZcDbFullSubentPath*& subentPaths,
                                                                   int numInserts,
                                                                   ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // Both outputs are cleared first, so each early return leaves the caller with no paths.
  numPaths = 0;
  subentPaths = nullptr;
  // The space check applies only when the view is reached directly, with no insert stack, and has
  // an owner. In other cases the method goes straight to the type and marker tests.
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // Only a view in the model space or the paper space has label
    // subentities. The block table and both spaces must exist: when one is
    // missing the host is stopped.
    ZcDbBlockTable* table = nullptr;
    Zcad::ErrorStatus es =
        database() == nullptr ? Zcad::eNoDatabase : database()->getBlockTable(table, ZcDb::kForRead);
    if (es != Zcad::eOk) {
      kxst::failStatus(L"KxDbGeologySectionView", __LINE__, es);
      return es;
    }
    ZcDbObjectId model, paper;
    es = table->getAt(ZcDbBlockTableRecord::kModelSpace, model);
    if (es == Zcad::eOk) es = table->getAt(ZcDbBlockTableRecord::kPaperSpace, paper);
    // Closed before the status is tested, so that a failed lookup does not leave the table open.
    table->close();
    if (es != Zcad::eOk) {
      kxst::failStatus(L"KxDbGeologySectionView", __LINE__, es);
      return es;
    }
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // Positive markers name drawn segments, which have no subentity path.
  if (gsMark >= 0 || gsMark == KxSt::kLabelMarker) return Zcad::eInvalidIndex;
  numPaths = 1;
  // Allocated as an array and handed over to the caller, who must release it with the array form
  // of delete.
  subentPaths = new ZcDbFullSubentPath[1];
  // The marker itself is stored as the subentity index. The grip and delete methods decode it from
  // there, and getGsMarkersAtSubentPath can hand it back unchanged.
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDbSubentId(KxDbGeologySectionView::desc(), gsMark));
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbGeologySectionView::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                                                   ZcArray<Adesk::GsMarker>& gsMarkers) const {
  assertReadEnabled();
  if (subPath.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // Added to what the array already holds. The marker is not matched against the label set here.
  gsMarkers.append(subPath.subentId().index());
  return Zcad::eOk;
}
