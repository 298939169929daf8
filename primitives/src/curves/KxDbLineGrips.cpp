// KxDbLine: grips at the start, the end and the middle, the aligned dynamic
// dimension of the length (or, while the middle grip is dragged, of the
// displacement), typed values and dragging.
#include <primitives/KxDbLine.h>

#include "KxDbPlanGrips.h"

#include <primitives/KxObSettingsDrawing.h>
#include <primitives/KxObServices.h>

#include <db/Database.h>
#include <dbent/AlignedDimension.h>

namespace {

constexpr int kKxDbLineGripsHoverColour = 8;

// The dimension line lies a fifth of the length to the right of the line.
ZcGePoint3d DimLinePoint(const ZcGePoint3d& s, const ZcGePoint3d& e) {
  // The distance grows with the line: at length 50 the dimension line lies 10 away. One point
  // level with the start is enough, since it only has to fix how far off the dimension line runs.
  const ZcGeVector3d chord = e - s;
  return s - chord.normal().perpVector() * (0.2 * chord.length());
}

ZcGePoint3d KxDbLineGripsMid(const ZcGePoint3d& a, const ZcGePoint3d& b) {
  return ZcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

}  // namespace

// Frees the array alone; the dimension data behind its pointers is not deleted by this line.
KxDbLine::GripAppData::~GripAppData() {
  delete dimensions;
  kxp::plan::ReleaseDimAppData<KxDbLine>(this);
}

Zcad::ErrorStatus KxDbLine::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  assertReadEnabled();
  // The position in this array corresponds to the kind tested when dragging: 0 start, 1 end, 2
  // middle.
  const ZcGePoint3d points[3] = {m_start, m_end, KxDbLineGripsMid(m_start, m_end)};
  kxp::plan::AppendGrips<KxDbLine>(points, 3, kxp::plan::ShowDimensions(database()), grips, m_gripRecords);
  return Zcad::eOk;
}

void KxDbLine::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteGripRecords();
}

void KxDbLine::hoverDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                       ZcDbDimDataPtrArray& dimData) {
  gripDimensionCbackFuncGuts(pThis, entId, dimScale, dimData, true);
}

void KxDbLine::hotGripDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                         ZcDbDimDataPtrArray& dimData) {
  gripDimensionCbackFuncGuts(pThis, entId, dimScale, dimData, false);
}

// Builds one aligned dimension over the full length, whichever grip is involved. For the middle
// grip it switches to the displacement only once updateDimensions runs during a drag.
void KxDbLine::gripDimensionCbackFuncGuts(ZcDbGripData* pThis, const ZcDbObjectId& entId, double,
                                          ZcDbDimDataPtrArray& dimData, bool isHover) {
  GripAppData* record = nullptr;
  KxDbLine* line = kxp::plan::OpenGripOwner<KxDbLine>(pThis, entId, record);
  if (line == nullptr) return;
  const ZcGePoint3d s = line->startPoint();
  const ZcGePoint3d e = line->endPoint();
  ZcDbDatabase* db = line->database();
  // The ends and the database pointer are already copied; the line itself must not be touched
  // after this.
  line->close();

  auto* dim = new ZcDbAlignedDimension();
  if (db != nullptr) dim->setDatabaseDefaults(db);
  dim->setDynamicDimension(true);
  if (isHover) {
    ZcCmColor grey;
    grey.setColorIndex(kKxDbLineGripsHoverColour);
    dim->setDimclrd(grey);
    dim->setDimclre(grey);
    dim->setDimclrt(grey);
  }
  dim->setXLine1Point(s);
  dim->setXLine2Point(e);
  dim->setDimLinePoint(DimLinePoint(s, e));

  ZcDbDimData* data = kxp::plan::AppendDimData<KxDbLine>(dim, entId, record, dimData);
  if (record->dimensions == nullptr) record->dimensions = new ZcArray<ZcDbDimData*>(0, 8);
  // Leaves just the new dimension in the list, so a drag does not reach for one from an earlier
  // hover.
  record->dimensions->removeAll();
  record->dimensions->append(data);
}

// Turns a typed value into new ends, with the direction taken from the drag and the distance from
// the value. For the end grips the value is the new length; for the middle grip it is how far the
// line moves. The offset is returned unchanged.
ZcGeVector3d KxDbLine::setDimValueCbackFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                            const ZcGeVector3d& offset) {
  if (pThis == nullptr || pEnt == nullptr || !pEnt->isWriteEnabled()) return offset;
  const auto* record = static_cast<const DimAppData*>(pThis->appData());
  if (record == nullptr || record->kind < 0 || record->kind > 2) return offset;
  KxDbLine* line = KxDbLine::cast(pEnt);
  if (line == nullptr) return offset;
  const ZcGePoint3d s = line->startPoint();
  const ZcGePoint3d e = line->endPoint();
  switch (record->kind) {
    case 0: {
      // The start at the typed distance from the end, toward the dragged start.
      const ZcGeVector3d d = (s + offset) - e;
      // With the end at (10,0), the start at (0,0) and a drag of (-5,0), the direction is (-1,0);
      // typing 20 puts the start at (-10,0).
      line->setStartPoint(e + d.normal() * newValue);
      break;
    }
    case 1: {
      // The mirror case: the start stays and the end is set at the typed distance toward its
      // dragged position.
      const ZcGeVector3d d = (e + offset) - s;
      line->setEndPoint(s + d.normal() * newValue);
      break;
    }
    default: {
      const double len = offset.length();
      // Without a drag there is no direction to move in, and the division below would be by zero.
      if (len > 0.0) {
        // Rescales the drag to the typed distance: an offset of (3,4) is 5 long, so typing 10
        // gives a shift of (6,8) for both ends.
        const ZcGeVector3d shift = offset * (newValue / len);
        line->setStartPoint(s + shift);
        line->setEndPoint(e + shift);
      }
      break;
    }
  }
  return offset;
}

// Expects the ends to have been moved by offset already. The end grips show the line's length, the
// middle grip the distance travelled.
bool KxDbLine::updateDimensions(ZcArray<ZcDbDimData*>* dimensions, const ZcGeVector3d& offset) {
  if (dimensions == nullptr || dimensions->isEmpty()) return false;
  const ZcDbObjectId id = objectId();
  for (ZcDbDimData* data : *dimensions) {
    if (data == nullptr) continue;
    // A line without an object id cannot be matched with an owner, so its entries are all
    // accepted.
    if (!id.isNull() && data->ownerId() != id) continue;
    auto* dim = ZcDbAlignedDimension::cast(data->dimension());
    if (dim == nullptr) continue;
    const auto* record = static_cast<const DimAppData*>(data->appData());
    const int kind = record != nullptr ? record->kind : 0;
    if (kind == 0 || kind == 1) {
      if (database() != nullptr) dim->setDatabaseDefaults(database());
      dim->setXLine1Point(m_start);
      dim->setXLine2Point(m_end);
      dim->setDimLinePoint(DimLinePoint(m_start, m_end));
    } else if (kind == 2) {
      // How far the line has been moved.
      if (database() != nullptr) dim->setDatabaseDefaults(database());
      const ZcGePoint3d m = KxDbLineGripsMid(m_start, m_end);
      dim->setXLine1Point(m);
      // The middle has moved already, so taking the offset away gives back its old place. After a
      // move of (3,4) from (0,0) the dimension runs between (3,4) and (0,0) and shows 5.
      dim->setXLine2Point(m - offset);
      dim->setDimLinePoint(m);
    }
  }
  return true;
}

Zcad::ErrorStatus KxDbLine::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  for (void* data : gripAppData) {
    auto* record = static_cast<GripAppData*>(data);
    if (record == nullptr) continue;
    // The middle grip moves both ends, which shifts the line without turning or stretching it.
    if (record->kind == 0 || record->kind == 2) m_start += offset;
    if (record->kind == 1 || record->kind == 2) m_end += offset;
    // Must follow the moves above, because the dimensions are rebuilt from the stored ends.
    updateDimensions(record->dimensions, offset);
  }
  return Zcad::eOk;
}
