// The profile view's grips (moving the view, stretching its station and
// elevation range) and its sub-entities: the standalone view labels, named
// by the negative selection markers -(i + 1).
#include "KxDbProfileView.h"
#include "KxDbProfileViewLabel.h"
#include "KxDbProfileViewPrivate.h"

#include <appearance/KxStFail.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/SubentId.h>
#include <appearance/KxGeIntersection.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/GripData.h>
#include <dbent/Line.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>
#include <ge/GeTol.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// The kind selects both the glyph and the edit: 0 to 6 are grips of the view itself, 7 to 11
// belong to a label. The index is the label's position in the label set and stays -1 for view
// grips. The path serves to find a label's records again when its grips go away.
struct KxDbProfileView::GripRecord {
  int kind = 0;
  int index = -1;
  ZcDbFullSubentPath path;
};

namespace {

using PvAnchor = KxSt::AnchorLocationType;

// The glyph of a view grip kind; -1 for a kind without one.
int PvGlyphOf(int kind) {
  // The position in the table is the kind, so the order must match the kinds that getGripPoints
  // and getGripPointsAtSubentPath hand out: kind 2 gives the lower right corner, kind 7 the
  // diamond. Kind 8 has no glyph.
  static constexpr int kGlyphs[] = {kKxObGripSquare,          kKxObGripCornerLowerLeft,  kKxObGripCornerLowerRight,
                                    kKxObGripCornerUpperLeft,  kKxObGripCornerUpperRight, kKxObGripCornerUpperLeft,
                                    kKxObGripCornerUpperRight, kKxObGripDiamond,          -1,
                                    kKxObGripDiamond,          kKxObGripSquare,           kKxObGripDiamond};
  return kind >= 0 && kind < 12 ? kGlyphs[kind] : -1;
}

// Kept apart from the label markers, so this value is never turned into a position in the label
// set.
constexpr Adesk::GsMarker kPvNoMarker = static_cast<Adesk::GsMarker>(INT32_MIN);

// Marker -1 stands for position 0 and -3 for position 2; zero and positive markers name no label.
bool PvLabelMarker(Adesk::GsMarker marker) { return marker < 0 && marker != kPvNoMarker; }

// A view of a project offers grips only while that project is current.
bool PvOtherProject(const KxDbProfileView& view) {
  // A view without a project is never foreign. For the others, no open project counts as a
  // different one.
  if (view.hasProject() == 0) return false;
  int open = 0;
  GUID current{};
  kxutGetProjectData(open, current);
  const GUID own = view.projectGUID();
  return open == 0 || std::memcmp(&current, &own, sizeof(GUID)) != 0;
}

}  // namespace

// These callbacks have nothing to do, because the edits happen in moveGripPointsAt and
// moveGripPointsAtSubentPaths.
ZcDbGripOperations::ReturnValue KxDbProfileView::grip_hotGripFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue KxDbProfileView::grip_hoverFunc(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue KxDbProfileView::grip_rtClk(ZcDbGripDataArray&, const ZcDbObjectIdArray&, wchar_t*&,
                                                            HMENU&, ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}
void KxDbProfileView::grip_contextMenuItemIndexFunc(unsigned int) {}
void KxDbProfileView::grip_gripOpStatFunc(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}
void KxDbProfileView::grip_viewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&,
                                        ZcDbGripOperations::DrawType, ZcGePoint3d*, int) {}
const wchar_t* KxDbProfileView::grip_toolTipFunc(ZcDbGripData*) { return nullptr; }

bool KxDbProfileView::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                     ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize) {
  // The record set in grip_create comes back as application data. A missing grip or record, or a
  // kind without a glyph, ends with true and draws nothing.
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  const int glyph = record != nullptr ? PvGlyphOf(record->kind) : -1;
  if (glyph < 0) return true;
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           ZcGeVector2d(1, 0));
}

// The grip only borrows the record; ownership stays with the view's record list, which must
// therefore not be cleared while the host still uses the grip.
ZcDbGripData* KxDbProfileView::grip_create(const ZcGePoint3d& point, void* record) {
  return new ZcDbGripData(point, record, &grip_hotGripFunc, &grip_hoverFunc, &grip_rtClk, &grip_worldDraw,
                          &grip_viewportDraw, &grip_gripOpStatFunc, &grip_toolTipFunc);
}

KxDbProfileView::GripRecordList::~GripRecordList() { clear(); }
// The list owns its records. Clearing deletes them and makes every grip that points at one
// invalid, so it belongs at the point where the host reports its grips as going away.
void KxDbProfileView::GripRecordList::clear() {
  for (GripRecord* record : items) delete record;
  items.setLogicalLength(0);
}

int kxpvGripRecordCount(const KxDbProfileView& view) { return view.m_gripRecords.items.length(); }
int kxpvSubentGripRecordCount(const KxDbProfileView& view) { return view.m_subentGripRecords.items.length(); }
int kxpvGripRecordKind(const void* record) {
  return record != nullptr ? static_cast<const KxDbProfileView::GripRecord*>(record)->kind : -1;
}

// Offers four grips: the insertion point, the end of the stations at the bottom, one top corner
// for the elevation, and the far top corner for both. In a reversed graph stations grow to the
// left, so the station grips sit on the left side and use kinds 1 and 5 instead of 2 and 6. The
// start of the range has no stretching grip.
Zcad::ErrorStatus KxDbProfileView::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                 int) const {
  assertReadEnabled();
  if (PvOtherProject(*this)) return Zcad::eNotImplementedYet;
  auto* self = const_cast<KxDbProfileView*>(this);
  const auto add = [&](int kind, const ZcGePoint3d& point) {
    // The same record goes to the grip and to the view's list, which is what later frees it.
    auto* record = new GripRecord();
    record->kind = kind;
    grips.append(grip_create(point, record));
    m_gripRecords.items.append(record);
  };
  const auto anchor = [&](PvAnchor a) {
    const ZcGePoint2d p = self->acadLocationPoint(a);
    return ZcGePoint3d(p.x, p.y, 0.0);
  };
  add(0, m_position);
  add(isGraphReversed() != 0 ? 1 : 2, anchor(isGraphReversed() != 0 ? KxSt::kAnchorBottomLeft : KxSt::kAnchorBottomRight));
  add(isGraphReversed() != 0 ? 4 : 3, anchor(isGraphReversed() != 0 ? KxSt::kAnchorTopRight : KxSt::kAnchorTopLeft));
  add(isGraphReversed() != 0 ? 5 : 6, anchor(isGraphReversed() != 0 ? KxSt::kAnchorTopLeft : KxSt::kAnchorTopRight));
  return Zcad::eOk;
}

// Applies the records one after another, each working on the state the previous one left. Station
// and elevation ends are found by moving the corner in drawing units and converting the result
// back.
Zcad::ErrorStatus KxDbProfileView::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                    int) {
  assertWriteEnabled();
  const auto moved = [&](PvAnchor a) {
    const ZcGePoint2d p = acadLocationPoint(a);
    return transToStEl(ZcGePoint3d(p.x, p.y, 0.0) + offset, 0);
  };
  // In a view of zero scale the converted end is infinite or undefined;
  // storing it would file a range that cannot be drawn or read back as a
  // number, so such an end stays as it is.
  const auto storable = [](double v) { return std::isfinite(v); };
  // The records are the application data of the grips, so the list they live in must still be
  // filled when this runs.
  for (void* data : records) {
    const auto* record = static_cast<const GripRecord*>(data);
    if (record == nullptr) continue;
    switch (record->kind) {
      case 0:
        m_position += offset;
        break;
      case 1:
      case 2: {
        const ZcGePoint2d p = moved(record->kind == 1 ? KxSt::kAnchorBottomLeft : KxSt::kAnchorBottomRight);
        // A new end before the start would invert the range: the end stays.
        if (storable(p.x) && !(p.x < m_startStation)) m_endStation = p.x;
        // Turned off even when the new end was refused. Left on, the next draw would call
        // updateStationDynamic and could overwrite the end set by hand.
        m_stationDynamic = 0;
        break;
      }
      case 3:
      case 4: {
        // Only the elevation of the moved corner is used; dragging this grip sideways has no
        // effect on the station range.
        const ZcGePoint2d p = moved(record->kind == 3 ? KxSt::kAnchorTopRight : KxSt::kAnchorTopLeft);
        if (storable(p.y) && !(p.y < m_startElevation)) m_endElevation = p.y;
        m_elevationDynamic = 0;
        break;
      }
      case 5:
      case 6: {
        const ZcGePoint2d p = moved(record->kind == 5 ? KxSt::kAnchorTopLeft : KxSt::kAnchorTopRight);
        // Station and elevation are checked separately, so a drag that is refused in one direction
        // can still take effect in the other.
        if (storable(p.x) && !(p.x < m_startStation)) m_endStation = p.x;
        if (storable(p.y) && !(p.y < m_startElevation)) m_endElevation = p.y;
        m_stationDynamic = 0;
        m_elevationDynamic = 0;
        break;
      }
      default:
        break;
    }
  }
  return Zcad::eOk;
}

void KxDbProfileView::gripStatus(ZcDb::GripStat status) {
  // Frees only the records of the view's own grips; those of the labels have their own list and
  // their own call.
  if (status == ZcDb::kGripsToBeDeleted) m_gripRecords.clear();
}

Zcad::ErrorStatus KxDbProfileView::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                                            const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                            ZcDbFullSubentPath*& paths, int numInserts,
                                                            ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // The outputs are reset first, so every refusal leaves no paths and a count of zero.
  numPaths = 0;
  paths = nullptr;
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // A top-level pick: only a view in model or paper space answers; a
    // drawing whose spaces cannot be found stops the host.
    ZcDbDatabase* db = database();
    ZcDbBlockTable* table = nullptr;
    Zcad::ErrorStatus es = db != nullptr ? db->getBlockTable(table, ZcDb::kForRead) : Zcad::eNoDatabase;
    ZcDbObjectId model, paper;
    if (es == Zcad::eOk) {
      es = table->getAt(ZcDbBlockTableRecord::kModelSpace, model);
      // The second lookup runs only after the first has succeeded, and the table is closed either
      // way.
      if (es == Zcad::eOk) es = table->getAt(ZcDbBlockTableRecord::kPaperSpace, paper);
      table->close();
    }
    if (es != Zcad::eOk) {
      kxst::failStatus(L"KxDbProfileView", __LINE__, es);
      return es;
    }
    // A view nested in some other block is refused when the host passes no insert stack for it.
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  if (!PvLabelMarker(marker)) return Zcad::eInvalidIndex;
  // Allocated as an array of one because the host's interface hands paths over as an array that
  // the caller releases. The marker itself serves as the sub-entity index, which lets
  // getGsMarkersAtSubentPath return it unchanged.
  paths = new ZcDbFullSubentPath[1];
  paths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, marker);
  numPaths = 1;
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileView::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                            ZcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  if (path.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  if (!PvLabelMarker(path.subentId().index())) return Zcad::eInvalidIndex;
  markers.append(path.subentId().index());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileView::deleteSubentPaths(const ZcDbFullSubentPathArray& paths) {
  // The label set asserts write access on the view when it erases.
  assertReadEnabled();
  // Positions are gathered before anything is removed, since each removal shifts the labels behind
  // it.
  ZcArray<int> positions;
  for (const ZcDbFullSubentPath& path : paths) {
    const Adesk::GsMarker index = path.subentId().index();
    if (PvLabelMarker(index)) positions.append(static_cast<int>(-index - 1));
  }
  std::sort(positions.begin(), positions.end());
  // Removing from the highest position down keeps the lower ones valid: for 1 and 3, taking 1
  // first would move label 3 to position 2.
  for (int i = positions.length() - 1; i >= 0; --i) labelSet().removeAt(positions[i]);
  return Zcad::eOk;
}

// --- grips of the standalone labels ---

Zcad::ErrorStatus KxDbProfileView::getGripPointsAtSubentPath(const ZcDbFullSubentPath& path,
                                                             ZcDbGripDataPtrArray& grips, double, int,
                                                             const ZcGeVector3d&, int) const {
  assertReadEnabled();
  if (PvOtherProject(*this)) return Zcad::eNotImplementedYet;
  const Adesk::GsMarker index = path.subentId().index();
  // Positive indices are marked lines, not labels, and have no grips here.
  if (index == kPvNoMarker || index >= 1) return Zcad::eNotImplementedYet;
  // Index 0 gives position -1, whose id is the null id: its open fails and
  // answers the open status.
  const int i = static_cast<int>(-index - 1);
  if (i >= labelSet().count()) return Zcad::eNotImplementedYet;
  KxDbProfileViewLabel* label = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(label, labelSet().at(i), ZcDb::kForRead); es != Zcad::eOk)
    return es;
  auto* self = const_cast<KxDbProfileView*>(this);
  const auto add = [&](int kind, const ZcGePoint3d& point) {
    auto* record = new GripRecord();
    record->kind = kind;
    // The position is stored rather than the label's id, so it holds only as long as the label set
    // keeps its order between showing the grips and moving them.
    record->index = i;
    record->path = path;
    grips.append(grip_create(point, record));
    m_subentGripRecords.items.append(record);
  };
  const KxStPlacement& at = label->placement();
  // A station and elevation label gets one grip, a two-point label one at each end and one
  // halfway. A label of another type gets none and still answers eOk.
  if (label->type() == KxDbProfileViewLabel::kStationElevation) {
    add(7, self->transToAcad(at.station(), at.elevation(), 1));
  } else if (label->type() == KxDbProfileViewLabel::kTwoPoint) {
    // Converted with the same last argument as in moveGripPointsAtSubentPaths, so a grip is shown
    // by the mapping that later moves it.
    const ZcGePoint3d s = self->transToAcad(at.startPoint(), 1), e = self->transToAcad(at.endPoint(), 1);
    add(9, s);
    add(10, s + (e - s) / 2.0);
    add(11, e);
  }
  label->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbProfileView::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                               const ZcDbVoidPtrArray& records,
                                                               const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  for (const ZcDbFullSubentPath& path : paths) gsMarkerAppend(static_cast<long>(path.subentId().index()));
  // A view that clips its labels keeps them inside its grid (every part of
  // a broken grid with its own elevation window). In a view of zero scale
  // the converted point is infinite or undefined; storing it would file a
  // label placement that cannot be drawn, so the label stays.
  const auto inside = [&](const ZcGePoint2d& p) {
    // Tested even when labels are not clipped, because a point that is not finite must not be
    // stored in either case.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return m_clipLabels == 0 || containsStEl(p) != 0;
  };
  // The offset is in drawing units, so the point is taken into the drawing, shifted there and
  // converted back to station and elevation.
  const auto moved = [&](const ZcGePoint2d& p) { return transToStEl(transToAcad(p, 1) + offset, 1); };
  for (int r = 0; r < records.length(); ++r) {
    const auto* record = static_cast<const GripRecord*>(records[r]);
    if (record == nullptr) continue;
    bool repeated = false;
    // The same grip can occur more than once in the records. Only the first occurrence counts;
    // with two equal records and an offset of 5, the label would otherwise move by 10.
    for (int k = 0; k < r && !repeated; ++k) {
      const auto* earlier = static_cast<const GripRecord*>(records[k]);
      repeated = earlier != nullptr && earlier->kind == record->kind && earlier->index == record->index;
    }
    if (repeated) continue;
    KxDbProfileViewLabel* label = nullptr;
    if (zcdbOpenObject(label, labelSet().at(record->index), ZcDb::kForWrite) != Zcad::eOk) continue;
    // A reference into the open label: the setters below change the label directly, and nothing
    // has to be written back.
    KxStPlacement& at = label->placement();
    // Copies of both ends as they were before the edit, so the comparisons below still have the
    // untouched end.
    const ZcGePoint2d start = at.startPoint(), end = at.endPoint();
    switch (record->kind) {
      case 7:
      case 8: {
        const ZcGePoint2d p = moved(ZcGePoint2d(at.station(), at.elevation()));
        if (inside(p)) {
          at.setStation(p.x);
          at.setElevation(p.y);
        }
        break;
      }
      case 9: {
        const ZcGePoint2d p = moved(start);
        if (inside(p)) {
          at.setStartPoint(p);
          // Keeps the start from lying past the end in station. With the end at 20, a start
          // dragged from 10 to 25 triggers the swap; a start at exactly 20 does not.
          if (p.x > end.x) label->swap();
        }
        break;
      }
      case 10: {
        // The middle grip carries both ends by the same offset. Either both fit and are stored, or
        // neither is, so a clipped label is not stretched at the edge of the grid.
        const ZcGePoint2d a = moved(start), b = moved(end);
        if (inside(a) && inside(b)) {
          at.setStartPoint(a);
          at.setEndPoint(b);
        }
        break;
      }
      case 11: {
        const ZcGePoint2d p = moved(end);
        if (inside(p)) {
          at.setEndPoint(p);
          // The mirror case of the start grip: with the start at 10, an end dragged to 5 triggers
          // the swap.
          if (start.x > p.x) label->swap();
        }
        break;
      }
      default:
        break;
    }
    label->close();
  }
  return Zcad::eOk;
}

void KxDbProfileView::subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) {
  subentGripStatusImpl(status, &path);
}

// Frees label grip records once the host is done with them: all of them for a null path, otherwise
// those whose sub-entity id and object ids both match. One path may match several records, as a
// two-point label has three.
void KxDbProfileView::subentGripStatusImpl(ZcDb::GripStat status, const ZcDbFullSubentPath* path) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  if (path == nullptr) {
    m_subentGripRecords.clear();
    return;
  }
  ZcArray<GripRecord*>& items = m_subentGripRecords.items;
  for (int i = 0; i < items.length();) {
    if (items[i]->path.subentId() == path->subentId() && items[i]->path.objectIds() == path->objectIds()) {
      delete items[i];
      // The last record fills the gap, so the order of the list is not kept. The index stays where
      // it is because the record moved in has not been looked at yet. If the match is itself the
      // last record, shortening the list is enough.
      items[i] = items[items.length() - 1];
      items.setLogicalLength(items.length() - 1);
    } else {
      ++i;
    }
  }
}

// --- intersections of the marked lines ---

namespace {

// Works on one line of the last draw, picked by thisMarker, and hands it to the routine that fits
// the type of the other entity. It depends on a draw having filled the segments; without them the
// answer is eNotImplementedYet. A null plane means that the caller gave none.
Zcad::ErrorStatus PvIntersect(const KxDbProfileView& view, const ZcDbEntity* other, ZcDb::Intersect type,
                              const ZcGePlane* plane, ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                              Adesk::GsMarker otherMarker) {
  if (other == nullptr) return Zcad::eNullEntityPointer;
  const ZcArray<ZcGePoint2d>& starts = kxpvMarkerSegmentStarts(view);
  const ZcArray<ZcGePoint2d>& ends = kxpvMarkerSegmentEnds(view);
  if (thisMarker <= 0 || otherMarker <= 0 || thisMarker > starts.length() || thisMarker > ends.length())
    return Zcad::eNotImplementedYet;
  const int i = static_cast<int>(thisMarker - 1);
  // The stored segment is flat, so it goes to the intersection routines as two points at elevation
  // zero.
  ZcGePoint3dArray line;
  line.append(ZcGePoint3d(starts[i].x, starts[i].y, 0.0));
  line.append(ZcGePoint3d(ends[i].x, ends[i].y, 0.0));
  if (const auto* l = ZcDbLine::cast(other); l != nullptr) return KxGeIntersection::intLine(line, l, type, plane, points);
  if (const auto* a = ZcDbArc::cast(other); a != nullptr) return KxGeIntersection::intArc(line, a, type, plane, points);
  if (const auto* c = ZcDbCircle::cast(other); c != nullptr)
    return KxGeIntersection::intCircle(line, c, type, plane, points);
  // The constness is cast away so that the polyline reaches intPline through a non-const pointer.
  if (auto* p2 = ZcDb2dPolyline::cast(const_cast<ZcDbEntity*>(other)); p2 != nullptr)
    return KxGeIntersection::intPline(line, p2, type, plane, points);
  if (auto* p3 = ZcDb3dPolyline::cast(const_cast<ZcDbEntity*>(other)); p3 != nullptr)
    return KxGeIntersection::intPline(line, p3, type, plane, points);
  // Anything else: the marked line against every other stored line.
  const ZcGeLineSeg2d marked(starts[i], ends[i]);
  for (int k = 0; k < starts.length() && k < ends.length(); ++k) {
    // The marked line is left out of the comparison, as it would only be matched with itself.
    if (k == i) continue;
    ZcGePoint2d at;
    if (marked.intersectWith(ZcGeLineSeg2d(starts[k], ends[k]), at, ZcGeContext::gTol))
      points.append(ZcGePoint3d(at.x, at.y, 0.0));
  }
  return Zcad::eOk;
}

}  // namespace

// Both overloads share PvIntersect; this one passes a null plane, the other the address of the
// caller's plane.
Zcad::ErrorStatus KxDbProfileView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                 ZcGePoint3dArray& points, Adesk::GsMarker thisMarker,
                                                 Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return PvIntersect(*this, other, type, nullptr, points, thisMarker, otherMarker);
}

Zcad::ErrorStatus KxDbProfileView::intersectWith(const ZcDbEntity* other, ZcDb::Intersect type,
                                                 const ZcGePlane& plane, ZcGePoint3dArray& points,
                                                 Adesk::GsMarker thisMarker, Adesk::GsMarker otherMarker) const {
  assertReadEnabled();
  return PvIntersect(*this, other, type, &plane, points, thisMarker, otherMarker);
}
