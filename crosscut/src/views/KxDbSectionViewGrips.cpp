// Grips of a section view: its origin moves the view, its frame corners set
// the offset and elevation ranges (which then stop following the data).
// Labels and intertracks are sub-entities under negative selection markers
// -(i + 1): label i, past the labels intertrack i - label count. They get
// grips of their own, move inside the frame and can be deleted.
#include "KxDbSectionView.h"
#include "KxDbSectionViewLabel.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxScHooks.h"
#include "KxScTypes.h"

#include "KxScGripCallbacks.h"
#include <appearance/KxStFail.h>
#include <appearance/KxStPlacement.h>
#include <db/BlockTable.h>
#include <db/Database.h>
#include <dbent/GripData.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtCompare.h>
#include <toolkit/KxUtDatabase.h>

#include <cstdlib>

namespace {

// These numbers are the kinds kept in a grip's record, and the move methods branch on the same
// ones: 0 is the origin, 1, 2, 4 and 5 the corners, 6 and 8 to 10 the labels, 11 an intertrack.
// Kinds 3 and 7 have no glyph and give -1.
int SvgGlyph(int kind) {
  switch (kind) {
    case 0: return kKxObGripSquare;
    case 1: return kKxObGripCornerLowerLeft;
    case 2: return kKxObGripCornerLowerRight;
    case 4: return kKxObGripCornerUpperLeft;
    case 5: return kKxObGripCornerUpperRight;
    case 6:
    case 8:
    case 10: return kKxObGripDiamond;
    case 9: return kKxObGripSquare;
    case 11: return kKxObGripRhombusAcross;
    default: return -1;
  }
}

ZcGePoint3d SvgFlat(const ZcGePoint2d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

// The glyph of a grip of kind `Kind`; true and nothing drawn for a kind
// without one.
template <int Kind>
bool SvgGripDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                 ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double gripSize) {
  // The kind is a template parameter because a grip stores a plain function pointer, which cannot
  // carry a value along.
  const int glyph = SvgGlyph(Kind);
  if (glyph < 0 || grip == nullptr) return true;
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), image, gripSize,
                           ZcGeVector2d::kXAxis);
}

using SvgDrawFunc = bool (*)(ZcDbGripData*, ZcGiWorldDraw*, const ZcDbObjectId&, ZcDbGripOperations::DrawType,
                             ZcGePoint3d*, double);

// Turns a kind known at run time into the matching instantiation. A new kind needs a case here as
// well as in SvgGlyph; without it the grip falls to the -1 version and stays invisible.
SvgDrawFunc SvgGripDrawOf(int kind) {
  switch (kind) {
    case 0: return &SvgGripDraw<0>;
    case 1: return &SvgGripDraw<1>;
    case 2: return &SvgGripDraw<2>;
    case 4: return &SvgGripDraw<4>;
    case 5: return &SvgGripDraw<5>;
    case 6: return &SvgGripDraw<6>;
    case 8: return &SvgGripDraw<8>;
    case 9: return &SvgGripDraw<9>;
    case 10: return &SvgGripDraw<10>;
    case 11: return &SvgGripDraw<11>;
    default: return &SvgGripDraw<-1>;
  }
}

// Negative, and not the marker that names no sub-entity.
bool SvgUsableSubent(Adesk::GsMarker marker) { return marker < 0 && marker != -2147483648LL; }

}  // namespace

// Creates a pair: the record, which the view keeps in the given list and later deletes, and the
// grip, which goes out to the host. The host hands the record back as application data when the
// grip is moved.
void KxDbSectionView::handOutGrip(ZcArray<GripRecord*>& list, ZcDbGripDataPtrArray& grips, int kind, int index,
                                  const ZcGePoint3d& at, const ZcGePoint3d& recordPoint,
                                  const ZcDbFullSubentPath& path) {
  auto* record = new GripRecord{kind, index, recordPoint, path};
  list.append(record);
  auto* grip = new ZcDbGripData();
  grip->setGripPoint(at);
  // The grip holds a bare pointer to the record, so the record has to live as long as the grip can
  // still be used.
  grip->setAppData(record);
  grip->setWorldDraw(SvgGripDrawOf(kind));
  kxsc::InstallPlainGripCallbacks(grip);
  grips.append(grip);
}

// Deletes the records of one of the two lists and empties it. After that the pointers held by
// grips already handed out are dangling, so this belongs at the moment the host drops those grips.
void KxDbSectionView::freeGripRecords(bool subentities) const {
  ZcArray<GripRecord*>& list = subentities ? m_subentGripRecords : m_gripRecords;
  for (int i = 0; i < list.length(); ++i) delete list[i];
  list.setLogicalLength(0);
}

Zcad::ErrorStatus KxDbSectionView::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                 int) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = admitGrips(); es != Zcad::eOk) return es;
  auto* self = const_cast<KxDbSectionView*>(this);
  const ZcDbFullSubentPath none;
  const ZcGePoint3d origin;
  // Index -1 marks a grip of the view as a whole. The recorded point is left at the origin because
  // moveGripPointsAt does not read it: it works from the current position and frame.
  handOutGrip(m_gripRecords, grips, 0, -1, m_position, origin, none);
  // The pairs of kind and anchor number, 1 with 9, 4 with 3, 2 with 11 and 5 with 5, are read the
  // other way round in moveGripPointsAt. Both places have to change together.
  handOutGrip(m_gripRecords, grips, 1, -1, SvgFlat(self->acadLocationPoint(KxSt::AnchorLocationType(9))), origin, none);
  handOutGrip(m_gripRecords, grips, 4, -1, SvgFlat(self->acadLocationPoint(KxSt::AnchorLocationType(3))), origin, none);
  handOutGrip(m_gripRecords, grips, 2, -1, SvgFlat(self->acadLocationPoint(KxSt::AnchorLocationType(11))), origin, none);
  handOutGrip(m_gripRecords, grips, 5, -1, SvgFlat(self->acadLocationPoint(KxSt::AnchorLocationType(5))), origin, none);
  return Zcad::eOk;
}

// The origin grip shifts the whole view; a corner grip changes the ranges and leaves the position
// alone. Null records and other kinds are passed over.
Zcad::ErrorStatus KxDbSectionView::moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  for (int k = 0; k < appData.length(); ++k) {
    const auto* record = static_cast<const GripRecord*>(appData[k]);
    if (record == nullptr) continue;
    if (record->kind == 0) {
      m_position += offset;
      continue;
    }
    int corner = 0;
    switch (record->kind) {
      case 1: corner = 9; break;
      case 2: corner = 11; break;
      case 4: corner = 3; break;
      case 5: corner = 5; break;
      default: continue;
    }
    // The corner is taken in drawing coordinates, shifted by the drag and converted back, since
    // the ranges are kept as offset (x) and elevation (y).
    const ZcGePoint3d p = SvgFlat(acadLocationPoint(KxSt::AnchorLocationType(corner))) + offset;
    const ZcGePoint2d oe = transToOfEl(p);
    const bool left = record->kind == 1 || record->kind == 4;
    // The left range may not go above 0 and the right one not below it. With the left at -20, a
    // drag to -15 is taken, while a drag to 5 is ignored and -20 stays.
    if (left && oe.x <= 0.0) m_left = oe.x;
    if (!left && oe.x >= 0.0) m_right = oe.x;
    // Without this the next full draw would refresh the range from the data and overwrite what was
    // just dragged. The flag is cleared even if the dragged value was not accepted.
    m_offsetDynamic = 0;
    if (record->kind == 4 || record->kind == 5) {
      // Only the top edge moves: the datum stays where it is.
      if (oe.y >= m_datum) m_maximum = oe.y;
      m_elevationDynamic = 0;
    }
  }
  return Zcad::eOk;
}

void KxDbSectionView::gripStatus(ZcDb::GripStat status) {
  // The host still passes the records back while the grips are shown, so they are freed at this
  // status and not earlier. Sub-entity records have their own list and are dealt with in
  // subentGripStatus.
  if (status == ZcDb::kGripsToBeDeleted) freeGripRecords(false);
}

// --- sub-entities ---

Zcad::ErrorStatus KxDbSectionView::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                                            const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                            ZcDbFullSubentPath*& subentPaths, int numInserts,
                                                            ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // The outputs are cleared first, so that the error returns below leave the caller with no paths
  // and a null pointer.
  numPaths = 0;
  subentPaths = nullptr;
  // A view owned by something other than model or paper space, reached without insert information,
  // cannot be given a full path and is refused. With inserts, a stack or no owner the check is
  // skipped.
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // The spaces are looked up in the view's drawing; a drawing without them
    // stops the host.
    ZcDbDatabase* db = database();
    if (db == nullptr) kxst::failStatus(L"KxDbSectionView", __LINE__, Zcad::eNoDatabase);
    ZcDbBlockTable* table = nullptr;
    if (const Zcad::ErrorStatus es = db->getBlockTable(table, ZcDb::kForRead); es != Zcad::eOk)
      kxst::failStatus(L"KxDbSectionView", __LINE__, es);
    ZcDbObjectId model, paper;
    const Zcad::ErrorStatus m = table->getAt(L"*Model_Space", model);
    const Zcad::ErrorStatus p = table->getAt(L"*Paper_Space", paper);
    // The table is closed before the two lookup results are examined, so a failed lookup does not
    // leave it open.
    table->close();
    if (m != Zcad::eOk) kxst::failStatus(L"KxDbSectionView", __LINE__, m);
    if (p != Zcad::eOk) kxst::failStatus(L"KxDbSectionView", __LINE__, p);
    if (ownerId() != model && ownerId() != paper) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // Positive markers belong to the frame and band segments, which can be snapped to but are not
  // sub-entities.
  if (!SvgUsableSubent(gsMark)) return Zcad::eInvalidIndex;
  numPaths = 1;
  // The array is allocated with new[] and passes to the caller, who has to release it with
  // delete[]. The path stores the marker itself, sign included, and the other sub-entity methods
  // decode it from there.
  subentPaths = new ZcDbFullSubentPath[1];
  subentPaths[0] = ZcDbFullSubentPath(objectId(), ZcDb::kClassSubentType, gsMark);
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionView::getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                                            ZcArray<Adesk::GsMarker>& markers) const {
  assertReadEnabled();
  if (path.subentId().type() != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  // The reverse of getSubentPathsAtGsMarker: the index in the path already is the marker, so
  // nothing is converted.
  markers.append(path.subentId().index());
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionView::getGripPointsAtSubentPath(const ZcDbFullSubentPath& path,
                                                             ZcDbGripDataPtrArray& grips, double, int,
                                                             const ZcGeVector3d&, int) const {
  assertReadEnabled();
  if (const Zcad::ErrorStatus es = admitGrips(); es != Zcad::eOk) return es;
  const Adesk::GsMarker marker = path.subentId().index();
  const int labels = m_labelSet->count();
  if (!SvgUsableSubent(marker)) return Zcad::eNotImplementedYet;
  const long long i = std::llabs(static_cast<long long>(marker)) - 1;
  // With 3 labels and 2 intertracks, marker -5 gives i = 4, which is intertrack 1, while marker -6
  // gives i = 5 and is refused.
  if (i >= labels + m_intertrackSet->count()) return Zcad::eNotImplementedYet;
  auto* self = const_cast<KxDbSectionView*>(this);
  if (i >= labels) {
    const int j = static_cast<int>(i - labels);
    const ZcGePoint2dArray points = m_intertrackSet->at(j)->dimensionPointMidArray();
    for (int k = 0; k < points.length(); ++k) {
      const ZcGePoint3d at = self->transToAcad(points[k], 0);
      // The grip's position is recorded here as well, because an intertrack is moved from the
      // recorded point. The grips of one intertrack share kind 11 and index j, so a move counts
      // them as one.
      handOutGrip(m_subentGripRecords, grips, 11, j, at, at, path);
    }
    return Zcad::eOk;
  }
  KxDbSectionViewLabel* label = nullptr;
  if (const Zcad::ErrorStatus es = zcdbOpenObject(label, m_labelSet->at(static_cast<int>(i)), ZcDb::kForRead);
      es != Zcad::eOk)
    return es;
  const KxStPlacement& placement = label->placement();
  const int index = static_cast<int>(i);
  const ZcGePoint3d none;
  if (label->type() == KxSc::kViewLabelStyleOffsetElevation) {
    handOutGrip(m_subentGripRecords, grips, 6, index, self->transToAcad(placement.offset(), placement.elevation(), 0),
               none, path);
  } else if (label->type() == KxSc::kViewLabelStyleGrade) {
    // A grade label gets three grips: 8 moves the start, 10 the end, and 9 in the middle carries
    // both.
    handOutGrip(m_subentGripRecords, grips, 8, index, self->transToAcad(placement.startPoint(), 0), none, path);
    handOutGrip(m_subentGripRecords, grips, 9, index, self->transToAcad(label->middleOE(), 0), none, path);
    handOutGrip(m_subentGripRecords, grips, 10, index, self->transToAcad(placement.endPoint(), 0), none, path);
  }
  label->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSectionView::moveGripPointsAtSubentPaths(const ZcDbFullSubentPathArray& paths,
                                                               const ZcDbVoidPtrArray& appData,
                                                               const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  // The recorded markers let a drag draw only what is dragged.
  for (int k = 0; k < paths.length(); ++k) gsMarkerAppend(static_cast<long>(paths[k].subentId().index()));
  // The limits are in offset and elevation, like the points tested against them. A move that would
  // leave the frame is dropped and the item stays where it was.
  const ZcGeBoundBlock2d box = bound();
  // Records are compared by kind and index, not by address. Label moves start from the current
  // placement, so the same grip passed twice with a shift of 2 would otherwise travel 4.
  ZcArray<const GripRecord*> done;
  for (int k = 0; k < appData.length(); ++k) {
    const auto* record = static_cast<const GripRecord*>(appData[k]);
    if (record == nullptr) continue;
    bool seen = false;
    for (int d = 0; d < done.length() && !seen; ++d)
      seen = done[d]->kind == record->kind && done[d]->index == record->index;
    if (seen) continue;
    done.append(record);
    if (record->kind == 11) {
      KxRsSectionViewIntertrack* intertrack = m_intertrackSet->at(record->index);
      const ZcGePoint2d oe = transToOfEl(record->point + offset);
      // An intertrack takes the elevation from the drag and nothing else; the offset counts only
      // in the test against the frame.
      if (intertrack != nullptr && box.contains(oe)) intertrack->setDimensionElevation(oe.y);
      continue;
    }
    // Leaves kinds 6, 8, 9 and 10, whose index names a label. The grips of the view itself carry
    // index -1, which must not reach the label set.
    if (record->kind < 6 || record->kind > 10 || record->kind == 7) continue;
    KxDbSectionViewLabel* label = nullptr;
    if (zcdbOpenObject(label, m_labelSet->at(record->index), ZcDb::kForWrite) != Zcad::eOk || label == nullptr)
      continue;
    KxStPlacement& placement = label->placement();
    // The drag vector is in drawing units, so the point goes to drawing coordinates, is shifted
    // there and comes back as offset and elevation.
    auto moved = [&](const ZcGePoint2d& oe) { return transToOfEl(transToAcad(oe, 0) + offset); };
    if (record->kind == 6) {
      const ZcGePoint2d p = moved(ZcGePoint2d(placement.offset(), placement.elevation()));
      if (box.contains(p)) {
        placement.setOffset(p.x);
        placement.setElevation(p.y);
      }
    } else if (record->kind == 8 || record->kind == 10) {
      const bool start = record->kind == 8;
      const ZcGePoint2d p = moved(start ? placement.startPoint() : placement.endPoint());
      if (box.contains(p)) {
        if (start) placement.setStartPoint(p);
        else placement.setEndPoint(p);
        // Keeps the start to the left of the end. With the start at -5 and the end at 10, dragging
        // the start to 12 puts it past the end and triggers the swap.
        if (placement.startPoint().x > placement.endPoint().x) label->swap();
      }
    } else if (record->kind == 9) {
      const ZcGePoint2d s = moved(placement.startPoint()), e = moved(placement.endPoint());
      // Both ends must fit or neither moves, so that the middle grip shifts the segment as a whole
      // and does not stretch it against the frame.
      if (box.contains(s) && box.contains(e)) {
        placement.setStartPoint(s);
        placement.setEndPoint(e);
      }
    }
    label->close();
  }
  return Zcad::eOk;
}

void KxDbSectionView::subentGripStatus(ZcDb::GripStat status, const ZcDbFullSubentPath& path) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (int i = 0; i < m_subentGripRecords.length();) {
    if (m_subentGripRecords[i]->path == path) {
      delete m_subentGripRecords[i];
      // The last record fills the gap and i stays, because that record has not been tested yet. In
      // [P1, Q, P2] with both P records on the path, P1 is replaced by P2, which is then deleted
      // in turn, and Q remains.
      m_subentGripRecords[i] = m_subentGripRecords.last();
      m_subentGripRecords.removeLast();
    } else {
      ++i;
    }
  }
}

Zcad::ErrorStatus KxDbSectionView::deleteSubentPaths(const ZcDbFullSubentPathArray& paths) {
  assertWriteEnabled();
  ZcArray<int> picked;
  for (int k = 0; k < paths.length(); ++k) {
    const Adesk::GsMarker marker = paths[k].subentId().index();
    // Markers that name no sub-entity are passed over silently; the rest of the selection is still
    // deleted.
    if (SvgUsableSubent(marker)) picked.append(static_cast<int>(std::llabs(static_cast<long long>(marker)) - 1));
  }
  // Both later steps rest on the ascending order: dropping repeats compares neighbours, and
  // removal runs from the end. With 3 labels, markers -2, -5, -4, -5 become 1, 4, 3, 4, then 1, 3,
  // 4: intertracks 1 and 0 go, then label 1.
  kxutQSort(picked.asArrayPtr(), picked.length());
  // One entry per sub-entity, however often it was picked: a repeated index
  // would remove the next intertrack or label id, which nobody picked.
  ZcArray<int> unique;
  for (int k = 0; k < picked.length(); ++k)
    if (unique.isEmpty() || unique.last() != picked[k]) unique.append(picked[k]);
  // Read once before anything is removed, since this count is the border between label and
  // intertrack indexes for the whole method.
  const int labels = m_labelSet->count();
  // Highest index first, so that the lower indexes still name their items.
  for (int k = unique.length() - 1; k >= 0; --k)
    if (unique[k] >= labels) m_intertrackSet->removeAt(unique[k] - labels);
  // The ids are collected before the first label is erased, because the indexes may no longer fit
  // once erasing has changed the set.
  ZcDbObjectIdArray erased;
  for (int k = unique.length() - 1; k >= 0; --k)
    if (unique[k] < labels) erased.append(m_labelSet->at(unique[k]));
  for (int k = 0; k < erased.length(); ++k) {
    kxdbEraseEntity(erased[k]);
    // By id: a label that left the set itself while it was erased would
    // make removal by index drop another label's id.
    m_labelSet->remove(erased[k]);
  }
  return Zcad::eOk;
}
