// The profile view's grips (moving the view, stretching its station and
// elevation range) and its sub-entities: the standalone view labels, named
// by the negative selection markers -(i + 1).
#include "KxDbProfileView.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/SubentId.h>
#include <db/entities/GripData.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtTextHeight.h>

#include <algorithm>
#include <climits>
#include <cstring>

struct KxDbProfileView::GripRecord {
  int kind = 0;
  int index = -1;
  ZcDbFullSubentPath path;
};

namespace {

using PvAnchor = KxSt::AnchorLocationType;

// The glyph of a view grip kind; -1 for a kind without one.
int PvGlyphOf(int kind) {
  static constexpr int kGlyphs[] = {kKxObGripSquare,         kKxObGripCornerLowerLeft, kKxObGripCornerLowerRight,
                                    kKxObGripCornerUpperLeft, kKxObGripCornerUpperRight, kKxObGripCornerUpperLeft,
                                    kKxObGripCornerUpperRight};
  return kind >= 0 && kind < 7 ? kGlyphs[kind] : -1;
}

bool PvGripWorldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                     ZcDbGripOperations::DrawType type, ZcGePoint3d* imageGripPoint, double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const KxDbProfileView::GripRecord*>(grip->appData()) : nullptr;
  const int glyph = record != nullptr ? PvGlyphOf(record->kind) : -1;
  if (glyph < 0) return true;
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), imageGripPoint, gripSize,
                           ZcGeVector2d(1, 0));
}

const wchar_t* PvGripToolTip(ZcDbGripData*) { return nullptr; }

constexpr Adesk::GsMarker kPvNoMarker = static_cast<Adesk::GsMarker>(INT32_MIN);

bool PvLabelMarker(Adesk::GsMarker marker) { return marker < 0 && marker != kPvNoMarker; }

}  // namespace

KxDbProfileView::GripRecordList::~GripRecordList() { clear(); }
void KxDbProfileView::GripRecordList::clear() {
  for (GripRecord* record : items) delete record;
  items.setLogicalLength(0);
}

int KxDbProfileView::gripRecordCount() const { return m_gripRecords.items.length(); }
int KxDbProfileView::gripRecordKind(const void* record) {
  return record != nullptr ? static_cast<const GripRecord*>(record)->kind : -1;
}

Zcad::ErrorStatus KxDbProfileView::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                 int) const {
  assertReadEnabled();
  if (hasProject() != 0) {
    int open = 0;
    GUID current{};
    kxutGetProjectData(open, current);
    const GUID own = projectGUID();
    if (open == 0 || std::memcmp(&current, &own, sizeof(GUID)) != 0) return Zcad::eNotImplementedYet;
  }
  auto* self = const_cast<KxDbProfileView*>(this);
  const auto add = [&](int kind, const ZcGePoint3d& point) {
    auto* record = new GripRecord();
    record->kind = kind;
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(point);
    grip->setAppData(record);
    grip->setWorldDraw(&PvGripWorldDraw);
    grip->setToolTipFunc(&PvGripToolTip);
    grips.append(grip);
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

Zcad::ErrorStatus KxDbProfileView::moveGripPointsAt(const ZcDbVoidPtrArray& records, const ZcGeVector3d& offset,
                                                    int) {
  assertWriteEnabled();
  const auto moved = [&](PvAnchor a) {
    const ZcGePoint2d p = acadLocationPoint(a);
    return transToStEl(ZcGePoint3d(p.x, p.y, 0.0) + offset, 0);
  };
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
        if (!(p.x < m_startStation)) m_endStation = p.x;
        m_stationDynamic = 0;
        break;
      }
      case 3:
      case 4: {
        const ZcGePoint2d p = moved(record->kind == 3 ? KxSt::kAnchorTopRight : KxSt::kAnchorTopLeft);
        if (!(p.y < m_startElevation)) m_endElevation = p.y;
        m_elevationDynamic = 0;
        break;
      }
      case 5:
      case 6: {
        const ZcGePoint2d p = moved(record->kind == 5 ? KxSt::kAnchorTopLeft : KxSt::kAnchorTopRight);
        if (!(p.x < m_startStation)) m_endStation = p.x;
        if (!(p.y < m_startElevation)) m_endElevation = p.y;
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
  if (status == ZcDb::kGripsToBeDeleted) m_gripRecords.clear();
}

Zcad::ErrorStatus KxDbProfileView::getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker marker,
                                                            const ZcGePoint3d&, const ZcGeMatrix3d&, int& numPaths,
                                                            ZcDbFullSubentPath*& paths, int numInserts,
                                                            ZcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  numPaths = 0;
  paths = nullptr;
  if (numInserts == 0 && entAndInsertStack == nullptr && !ownerId().isNull()) {
    // A top-level pick: only a view in model or paper space answers. A
    // failed look-up answers as a foreign owner would.
    ZcDbDatabase* db = database();
    ZcDbBlockTable* table = nullptr;
    if (db == nullptr || db->getBlockTable(table, ZcDb::kForRead) != Zcad::eOk) return Zcad::eInvalidInput;
    ZcDbObjectId model, paper;
    const bool found = table->getAt(ZcDbBlockTableRecord::kModelSpace, model) == Zcad::eOk &&
                       table->getAt(ZcDbBlockTableRecord::kPaperSpace, paper) == Zcad::eOk;
    table->close();
    if (!found || (ownerId() != model && ownerId() != paper)) return Zcad::eInvalidInput;
  }
  if (type != ZcDb::kClassSubentType) return Zcad::eWrongSubentityType;
  if (!PvLabelMarker(marker)) return Zcad::eInvalidIndex;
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
  // The label set erases through the view: write access is needed.
  assertWriteEnabled();
  ZcArray<int> positions;
  for (const ZcDbFullSubentPath& path : paths) {
    const Adesk::GsMarker index = path.subentId().index();
    if (PvLabelMarker(index)) positions.append(static_cast<int>(-index - 1));
  }
  std::sort(positions.begin(), positions.end());
  for (int i = positions.length() - 1; i >= 0; --i) labelSet().removeAt(positions[i]);
  return Zcad::eOk;
}
