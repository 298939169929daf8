// Grip editing of a sample line: its crossing moved along the alignment, the
// ends of a line of widths pulled across it, the vertices of a user polyline
// moved one by one.
#include "KxDbSampleLine.h"

#include "KxDbSections.h"

#include <KxDbAlignment.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/GripData.h>
#include <toolkit/KxUtConversion.h>
#include <primitives/KxObGrips.h>
#include <toolkit/KxUtTextHeight.h>

#include <cmath>

namespace {

// Gives the host the grips of a sample line and turns their moves back into its fields.
// getGripPoints creates a GripRecord for each grip, keeps it in m_gripData and passes it as
// application data; the drawing, dimension and move callbacks find out from its kind what they
// deal with. moveGripPointsAt changes the station, coordinate, widths or vertices and then runs
// updateLine, which derives the plan points again. The records must outlive all these callbacks,
// so they are deleted only when the host announces in gripStatus that the grips go.
constexpr double kSlgHalfPi = 1.5707963267948966;

bool SlgNoValue(double v) { return v == KxSt::kNoValue; }

ZcGeVector2d SlgRotated(ZcGeVector2d v, double angle) {
  v.rotateBy(angle);
  return v;
}

// A zero vector comes back unchanged, since it has no direction to normalize.
ZcGeVector2d SlgUnit(ZcGeVector2d v) {
  if (v.length() > 0) v.normalize();
  return v;
}

}  // namespace

// One grip handed to the host: its kind, the vertex index (kind 4), where it
// was and the direction its glyph and its move follow.
struct KxDbSampleLine::GripRecord {
  // 0 is the crossing of a line placed by station, 1 the crossing of one placed by point, 2 the
  // left end, 3 the right end and 4 a vertex of the user polyline.
  int kind = 0;
  int index = -1;
  ZcGePoint2d point;
  // The alignment tangent for kinds 0, 1 and 4. For kinds 2 and 3 it is the tangent turned by the
  // crossing angle less a right angle, so a further quarter turn gives the direction of the line
  // itself.
  ZcGeVector2d direction;
  ZcDbDimData* leftDimension = nullptr;  // handed to the host, not owned
  ZcDbDimData* rightDimension = nullptr;
  // The scale of the last dimension request, kept because moveGripPointsAt places the dimension
  // again without being given one.
  double dimensionScale = 1.0;
};

bool KxDbSampleLine::grip_worldDraw(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                    ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double gripSize) {
  const auto* record = grip != nullptr ? static_cast<const GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr) return true;
  int glyph = -1;
  ZcGeVector2d direction = ZcGeVector2d::kXAxis;
  switch (record->kind) {
    case 0: glyph = kKxObGripRhombusAlong; direction = record->direction; break;
    case 1: glyph = kKxObGripDiamond; break;
    // The quarter turns in opposite senses make both arrows point outward. For a tangent of (1, 0)
    // and a square crossing, the left arrow points to (0, 1) and the right one to (0, -1).
    case 2: glyph = kKxObGripArrow; direction = SlgRotated(record->direction, kSlgHalfPi); break;
    case 3: glyph = kKxObGripArrow; direction = SlgRotated(record->direction, -kSlgHalfPi); break;
    case 4: glyph = kKxObGripSquare; break;
    default: return true;
  }
  return kxobGripWorldDraw(glyph, grip->gripPoint(), draw, entityId, static_cast<int>(type), image, gripSize,
                           direction);
}

namespace {

// The callbacks of a grip that do nothing.
ZcDbGripOperations::ReturnValue SlgNoOperation(ZcDbGripData*, const ZcDbObjectId&, int) {
  return ZcDbGripOperations::eOk;
}
ZcDbGripOperations::ReturnValue SlgNoMenu(ZcDbGripDataArray&, const ZcDbObjectIdArray&, wchar_t*&, HMENU&,
                                          ContextMenuItemIndexPtr&) {
  return ZcDbGripOperations::eOk;
}
void SlgNoStatus(ZcDbGripData*, const ZcDbObjectId&, ZcDbGripOperations::GripStatus) {}
void SlgNoViewportDraw(ZcDbGripData*, ZcGiViewportDraw*, const ZcDbObjectId&, ZcDbGripOperations::DrawType,
                       ZcGePoint3d*, int) {}
const wchar_t* SlgNoToolTip(ZcDbGripData*) { return nullptr; }

// Places a width dimension from the crossing to an end, its text the width.
void SlgPlaceDimension(ZcDbAlignedDimension* dim, const ZcGePoint2d& crossing, const ZcGePoint2d& end, double scale,
                       double width) {
  ZcGeVector2d u = SlgUnit(end - crossing);
  // Turned to the right half plane so that the text is not upside down. A unit direction of (-0.6,
  // 0.8) becomes (0.6, -0.8), and its perpendicular (0.8, 0.6) already points up, so the dimension
  // line lies above.
  if (u.x < 0) u = -u;
  dim->setXLine1Point(ZcGePoint3d(crossing.x, crossing.y, 0));
  dim->setXLine2Point(ZcGePoint3d(end.x, end.y, 0));
  dim->setTextRotation(std::atan2(u.y, u.x));
  u = SlgRotated(u, kSlgHalfPi);
  if (u.y < 0) u = -u;
  const ZcGePoint2d line = end + u * (0.2 * scale);
  dim->setDimLinePoint(ZcGePoint3d(line.x, line.y, 0));
  dim->setDimensionText(kxutDoubleToStr(width, 2, TRUE));
}

// The end of a width grip: the alignment's offset of the width at the
// station, taken from the crossing and turned by the crossing angle less a
// right angle.
ZcGePoint2d SlgEnd(const KxDbAlignment* alignment, double station, const ZcGePoint2d& crossing, double crossAngle,
                   double width, int kind) {
  const KxRsAlignmentPlan& plan = alignment->plan();
  // The side comes from the kind alone and the sign of the width is dropped, so a width stored
  // with either sign lands on the right side.
  const double offset = kind == 2 ? -std::abs(width) : std::abs(width);
  const ZcGeVector2d out = plan.pointLocation(station, offset) - plan.pointLocation(station, 0.0);
  // At a crossing angle of pi/2 nothing is turned. At pi/3 the turn is -30 degrees: for an
  // alignment along +X, a left offset vector of (0, 10) becomes (5, 8.66), the same end that
  // updateLine reaches through crossDirection.
  return crossing + SlgRotated(out, crossAngle - kSlgHalfPi);
}

}  // namespace

void KxDbSampleLine::dim_gripDimensionFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double scale,
                                           ZcDbDimDataPtrArray& dims) {
  auto* record = grip != nullptr ? static_cast<GripRecord*>(grip->appData()) : nullptr;
  if (record == nullptr || (record->kind != 2 && record->kind != 3)) return;
  record->dimensionScale = scale;
  KxDbSampleLine* line = nullptr;
  if (zcdbOpenObject(line, entityId, ZcDb::kForRead) != Zcad::eOk) return;
  // The alignment is opened only for a line of widths. For another geometry, or when it does not
  // open, no dimension is added and there is nothing to close but the line.
  KxDbAlignment* alignment = line->geometryType() == KxSc::kGeometryWidths ? line->alignment(ZcDb::kForRead) : nullptr;
  if (alignment != nullptr) {
    const double width = record->kind == 2 ? line->leftWidth() : line->rightWidth();
    const ZcGePoint2d end =
        SlgEnd(alignment, line->station(), line->coordinate(), line->crossAngle(), width, record->kind);
    auto* dim = new ZcDbAlignedDimension();
    dim->setDatabaseDefaults(line->database());
    dim->setDynamicDimension(true);
    dim->setNormal(ZcGeVector3d::kZAxis);
    dim->setElevation(0.0);
    SlgPlaceDimension(dim, line->coordinate(), end, scale, width);
    auto* data = new ZcDbDimData(dim);
    data->setOwnerId(entityId);
    data->setDimEditable(true);
    data->setDimFocal(true);
    // A width of zero keeps its dimension, so a value can still be typed into it.
    data->setDimHideIfValueIsZero(false);
    data->setDimSetFunc(&KxDbSampleLine::dim_setDimValueFunc);
    // The dimension carries the same record as its grip; dim_setDimValueFunc reads the side from
    // it, and the record in turn keeps the dimension data for the drag.
    data->setAppData(record);
    dims.append(data);
    (record->kind == 2 ? record->leftDimension : record->rightDimension) = data;
    alignment->close();
  }
  line->close();
}

// A typed width: the left one stored negative, the right one positive.
ZcGeVector3d KxDbSampleLine::dim_setDimValueFunc(ZcDbDimData* data, ZcDbEntity* entity, double value,
                                                 const ZcGeVector3d& offset) {
  if (entity == nullptr) return offset;
  entity->assertWriteEnabled();
  auto* line = KxDbSampleLine::cast(entity);
  const auto* record = data != nullptr ? static_cast<const GripRecord*>(data->appData()) : nullptr;
  if (line == nullptr || record == nullptr) return offset;
  // The crossing angle and the width of the other side are passed back unchanged, so only the
  // typed side is altered.
  if (record->kind == 2) line->setGeometryWidth(line->crossAngle(), value, line->rightWidth());
  else if (record->kind == 3) line->setGeometryWidth(line->crossAngle(), line->leftWidth(), value);
  line->updateLine();
  return offset;
}

Zcad::ErrorStatus KxDbSampleLine::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&,
                                                int) const {
  assertReadEnabled();
  if (hasProject()) {
    int current = 0;
    GUID guid{};
    kxutGetProjectData(current, guid);
    if (current == 0 || guid != projectGUID() || isErasedFromProject()) return Zcad::eNotImplementedYet;
  }
  KxDbAlignment* alignment = this->alignment(ZcDb::kForRead);
  if (alignment == nullptr) return Zcad::eNotImplementedYet;
  const ZcGeVector2d d = SlgUnit(alignment->plan().direction(m_station));
  auto add = [&](int kind, int index, const ZcGePoint2d& point, const ZcGeVector2d& direction) {
    // Owned by m_gripData; the grip holds only a bare pointer to it.
    auto* record = new GripRecord{kind, index, point, direction};
    m_gripData.push_back(record);
    auto* grip = new ZcDbGripData();
    grip->setGripPoint(ZcGePoint3d(point.x, point.y, 0));
    grip->setAppData(record);
    grip->setHotGripFunc(&SlgNoOperation);
    grip->setHoverFunc(&SlgNoOperation);
    grip->setRtClk(&SlgNoMenu);
    grip->setGripOpStatFunc(&SlgNoStatus);
    grip->setViewportDraw(&SlgNoViewportDraw);
    grip->setToolTipFunc(&SlgNoToolTip);
    grip->setWorldDraw(&KxDbSampleLine::grip_worldDraw);
    grip->setHotGripDimensionFunc(&KxDbSampleLine::dim_gripDimensionFunc);
    grip->setHoverDimensionFunc(&KxDbSampleLine::dim_gripDimensionFunc);
    grips.append(grip);
  };
  // A user polyline is edited through its vertices alone and gets no grip at the crossing.
  if (m_geometryType != KxSc::kGeometryPolyline)
    add(m_type == KxSc::kSampleLineByStation ? 0 : 1, -1, m_coordinate, d);
  if (m_geometryType == KxSc::kGeometryWidths) {
    const ZcGeVector2d across = SlgRotated(d, m_crossAngle - kSlgHalfPi);
    add(2, -1, SlgEnd(alignment, m_station, m_coordinate, m_crossAngle, m_leftWidth, 2), across);
    add(3, -1, SlgEnd(alignment, m_station, m_coordinate, m_crossAngle, m_rightWidth, 3), across);
  } else if (m_geometryType == KxSc::kGeometryPolyline) {
    for (int i = 0; i < m_geometryPoints.length(); ++i) add(4, i, m_geometryPoints[i], d);
  }
  alignment->close();
  return Zcad::eOk;
}

Zcad::ErrorStatus KxDbSampleLine::moveGripPointsAt(const ZcDbVoidPtrArray& appData, const ZcGeVector3d& offset,
                                                   int) {
  assertWriteEnabled();
  KxDbAlignment* alignment = this->alignment(ZcDb::kForRead);
  if (alignment == nullptr) return Zcad::eNotImplementedYet;
  const KxRsAlignmentPlan& plan = alignment->plan();
  // Only the plan part of the move counts; its height is dropped.
  const ZcGeVector2d shift(offset.x, offset.y);
  bool changed = false;
  for (int i = 0; i < appData.length(); ++i) {
    const auto* record = static_cast<const GripRecord*>(appData[i]);
    if (record == nullptr) continue;
    const ZcGePoint2d p = record->point + shift;
    double station = KxSt::kNoValue, planOffset = 0.0;
    switch (record->kind) {
      case 0:
        // The dragged point is reduced to its station and the offset is discarded, so the crossing
        // slides along the alignment. A point that has no station leaves the line where it was.
        plan.stationOffset(p, station, planOffset);
        if (!SlgNoValue(station)) {
          moveStationWatch(objectId());
          m_station = station;
          changed = true;
        }
        break;
      case 1:
        plan.stationOffset(p, station, planOffset);
        if (!SlgNoValue(station)) {
          // Only the coordinate is stored here; for a line placed by point, updateLine below
          // derives the station from it.
          m_coordinate = p;
          changed = true;
        }
        break;
      case 2:
      case 3: {
        // The foot of the point on the line, turned square to the alignment,
        // gives the new width by its offset from the crossing.
        const ZcGeVector2d along = SlgUnit(SlgRotated(record->direction, kSlgHalfPi));
        const ZcGePoint2d foot = m_coordinate + along * (p - m_coordinate).dotProduct(along);
        // Undoes the turn made in SlgEnd so that an alignment offset can be read. For an alignment
        // along +X, a crossing at the origin and an angle of pi/3, the foot (5, 8.66) turns by +30
        // degrees to (0, 10), which is a left width of 10.
        const ZcGePoint2d square = m_coordinate + SlgRotated(foot - m_coordinate, kSlgHalfPi - m_crossAngle);
        double s0 = KxSt::kNoValue, o0 = 0.0, s1 = KxSt::kNoValue, o1 = 0.0;
        plan.stationOffset(square, s1, o1);
        plan.stationOffset(m_coordinate, s0, o0);
        // The offset of the crossing is subtracted because a line placed by point may cross beside
        // the alignment: offsets of 14 at the end and 2 at the crossing give a width of 12.
        const double g = o1 - o0;
        // An end dragged past the crossing to the other side has the wrong sign and is ignored, so
        // the width keeps its last value instead of flipping over.
        if (record->kind == 2 && g < 0 && !SlgNoValue(g)) {
          m_leftWidth = -std::abs(g);
          changed = true;
        } else if (record->kind == 3 && g > 0 && !SlgNoValue(g)) {
          m_rightWidth = std::abs(g);
          changed = true;
        }
        // The dimension follows the dragged end and shows the width.
        ZcDbDimData* data = record->kind == 2 ? record->leftDimension : record->rightDimension;
        // The data is null until the host has asked for the dimension of this grip.
        if (auto* dim = data != nullptr ? ZcDbAlignedDimension::cast(data->dimension()) : nullptr; dim != nullptr)
          SlgPlaceDimension(dim, m_coordinate, foot, record->dimensionScale,
                            record->kind == 2 ? m_leftWidth : m_rightWidth);
        break;
      }
      case 4:
        // A vertex removed since the grips were handed out would be written
        // outside the list.
        if (record->index >= 0 && record->index < m_geometryPoints.length()) {
          m_geometryPoints[record->index] += shift;
          changed = true;
        }
        break;
      default: break;
    }
  }
  // Runs once after all the records, so grips moved together are applied together, and it uses the
  // alignment already open here.
  if (changed) updateLine(alignment);
  alignment->close();
  // A move that changed nothing is reported as not handled.
  return changed ? Zcad::eOk : Zcad::eNotImplementedYet;
}

void KxDbSampleLine::gripStatus(ZcDb::GripStat status) {
  if (status != ZcDb::kGripsToBeDeleted) return;
  for (GripRecord* record : m_gripData) delete record;
  m_gripData.clear();
}
