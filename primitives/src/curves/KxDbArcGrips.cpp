// KxDbArc: grips at the start, the end and the middle, the dynamic
// dimensions of the swept angle and the radius shown while a grip is hovered
// or hot, typed values, and dragging (a re-fit through the three grip points).
#include <primitives/KxDbArc.h>

#include "KxDbPlanGrips.h"

#include <primitives/KxObSettingsDrawing.h>
#include <primitives/KxObServices.h>

#include <db/AdsDefs.h>
#include <db/Database.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/RadialDimension.h>
#include <ed/SysVars.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>
#include <toolkit/KxUtCoordinateTransformation.h>

namespace {

constexpr int kHoverColour = 8;

// Warm grips use GRIPCOLOR and hovered grips GRIPHOVER; every other draw type falls through to
// GRIPHOT, so a hot grip needs no test of its own.
int KxDbArcGripsGripColour(ZcDbGripOperations::DrawType type) {
  const wchar_t* name = L"GRIPHOT";
  if (type == ZcDbGripOperations::kWarmGrip) name = L"GRIPCOLOR";
  if (type == ZcDbGripOperations::kHoverGrip) name = L"GRIPHOVER";
  // Zeroed first, so a lookup that writes nothing yields colour 0 rather than stack garbage.
  resbuf value{};
  zcedGetVar(name, &value);
  // The result buffer is a union: restype tells which member was filled, and reading the wrong one
  // would give a meaningless colour.
  return value.restype == RTLONG ? static_cast<int>(value.resval.rlong) : value.resval.rint;
}

// Duplicates are judged by pointer, so two separate data objects with equal contents both go in.
void AddOnce(ZcArray<ZcDbDimData*>& list, ZcDbDimData* data) {
  if (!list.contains(data)) list.append(data);
}

}  // namespace

// The list holds plain pointers, so deleting it frees the array and not the dimension data it
// refers to.
KxDbArc::GripAppData::~GripAppData() {
  delete dimensions;
  kxp::plan::ReleaseDimAppData<KxDbArc>(this);
}

// --- grips ---

Zcad::ErrorStatus KxDbArc::getGripPoints(ZcDbGripDataPtrArray& grips, double, int, const ZcGeVector3d&, int) const {
  assertReadEnabled();
  // The order is a contract: moveGripPointsAt takes kind 0 as the start, 1 as the end and 2 as the
  // middle.
  const ZcGePoint3d points[3] = {m_start, m_end, middlePoint()};
  kxp::plan::AppendGrips<KxDbArc>(points, 3, kxp::plan::ShowDimensions(database()), grips, m_gripRecords,
                                  &KxDbArc::gripWorldDraw);
  return Zcad::eOk;
}

// Only the deletion status frees the records; any other status leaves them in place, since the
// live grips still refer to them.
void KxDbArc::gripStatus(ZcDb::GripStat status) {
  if (status == ZcDb::kGripsToBeDeleted) deleteGripRecords();
}

// Draws the grip as a filled circle of radius gripSize, facing along the normal of the current
// UCS. The traits have to be set before the circle, because they apply to geometry drawn after
// them.
bool KxDbArc::gripWorldDraw(ZcDbGripData* pThis, ZcGiWorldDraw* pWd, const ZcDbObjectId&,
                            ZcDbGripOperations::DrawType type, ZcGePoint3d*, double gripSize) {
  if (pThis == nullptr || pWd == nullptr) return false;
  ZcGiSubEntityTraits& traits = pWd->subEntityTraits();
  traits.setFillType(kZcGiFillAlways);
  traits.setThickness(3.0);
  traits.setColor(static_cast<Adesk::UInt16>(KxDbArcGripsGripColour(type)));
  pWd->geometry().circle(pThis->gripPoint(), gripSize, kxutGetUcsNormal());
  return true;
}

// --- dynamic dimensions ---

void KxDbArc::hoverDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                      ZcDbDimDataPtrArray& dimData) {
  gripDimensionCbackFuncGuts(pThis, entId, dimScale, dimData, true);
}

void KxDbArc::hotGripDimensionCbackFunc(ZcDbGripData* pThis, const ZcDbObjectId& entId, double dimScale,
                                        ZcDbDimDataPtrArray& dimData) {
  gripDimensionCbackFuncGuts(pThis, entId, dimScale, dimData, false);
}

// Shared by the hover and hot callbacks, which differ only in isHover. It copies the arc's
// geometry, builds an angular and a radial dimension from the copies, and leaves both in the
// record's list, where updateDimensions finds them during a drag.
void KxDbArc::gripDimensionCbackFuncGuts(ZcDbGripData* pThis, const ZcDbObjectId& entId, double,
                                         ZcDbDimDataPtrArray& dimData, bool isHover) {
  GripAppData* record = nullptr;
  KxDbArc* arc = kxp::plan::OpenGripOwner<KxDbArc>(pThis, entId, record);
  if (arc == nullptr) return;
  const double r = arc->radius();
  const ZcGePoint3d s = arc->startPoint();
  const ZcGePoint3d e = arc->endPoint();
  const ZcGePoint3d o = arc->center();
  const ZcGePoint3d m = arc->middlePoint();
  const ZcGeVector3d n = arc->normal();
  ZcDbDatabase* db = arc->database();
  // All values needed below have been copied by now; the arc pointer must not be used once it is
  // closed.
  arc->close();

  ZcGeVector3d toMiddle = m - o;
  // Half a radius from the centre, toward the middle of the arc. With centre (0,0), radius 10 and
  // middle (0,10) this is (0,5). Lying on the middle's side, it makes the dimension measure the
  // swept angle and not the rest of the circle.
  const ZcGePoint3d arcPoint = o + toMiddle.normal() * (r / 2.0);

  auto* angular = new ZcDb3PointAngularDimension();
  auto* radial = new ZcDbRadialDimension();
  for (ZcDbDimension* dim : {static_cast<ZcDbDimension*>(angular), static_cast<ZcDbDimension*>(radial)}) {
    // Defaults go in before the grey below, so the hover colour is the last one written.
    if (db != nullptr) dim->setDatabaseDefaults(db);
    dim->setDynamicDimension(true);
    // The hovered state is shown in grey: dimension line, extension lines and text.
    if (isHover) {
      ZcCmColor grey;
      grey.setColorIndex(kHoverColour);
      dim->setDimclrd(grey);
      dim->setDimclre(grey);
      dim->setDimclrt(grey);
    }
  }
  radial->setNormal(n);
  angular->setCenterPoint(o);
  angular->setXLine1Point(s);
  angular->setXLine2Point(e);
  angular->setArcPoint(arcPoint);
  radial->setCenter(o);
  radial->setChordPoint(s);
  // The leader follows the size of the arc: radius 20 gives a leader of 5.
  radial->setLeaderLength(r / 4.0);

  ZcDbDimData* first = kxp::plan::AppendDimData<KxDbArc>(angular, entId, record, dimData);
  ZcDbDimData* second = kxp::plan::AppendDimData<KxDbArc>(radial, entId, record, dimData);
  // The list is created once and then reused by the record. It is emptied each time, so a drag
  // refreshes the latest pair and not dimensions of an earlier hover.
  if (record->dimensions == nullptr) record->dimensions = new ZcArray<ZcDbDimData*>(0, 8);
  record->dimensions->removeAll();
  AddOnce(*record->dimensions, first);
  AddOnce(*record->dimensions, second);
}

// Applies a typed value to the arc. The class of the edited dimension decides its meaning: angular
// sets the swept angle, anything else the radius. The entity must already be open for write; when
// a check fails the arc is left alone. The offset is handed back unchanged in every case.
ZcGeVector3d KxDbArc::setDimValueCbackFunc(ZcDbDimData* pThis, ZcDbEntity* pEnt, double newValue,
                                           const ZcGeVector3d& offset) {
  if (pThis == nullptr || pEnt == nullptr || !pEnt->isWriteEnabled()) return offset;
  const auto* record = static_cast<const DimAppData*>(pThis->appData());
  if (record == nullptr || record->kind < 0 || record->kind > 2) return offset;
  KxDbArc* arc = KxDbArc::cast(pEnt);
  if (arc == nullptr) return offset;
  if (ZcDb3PointAngularDimension::cast(pThis->dimension()) != nullptr)
    arc->setTotalAngle(newValue);  // takes effect with the tangent point locked
  else
    arc->setRadius(newValue);
  return offset;
}

// Brings the shown dimensions in line with the arc's present geometry. It returns false only for a
// missing or empty list, so true does not mean that an entry was changed.
bool KxDbArc::updateDimensions(ZcArray<ZcDbDimData*>* dimensions) {
  if (dimensions == nullptr || dimensions->isEmpty()) return false;
  const ZcDbObjectId id = objectId();
  const double r = radius();
  for (ZcDbDimData* data : *dimensions) {
    if (data == nullptr) continue;
    // An arc without an object id, such as a copy outside the database, cannot be compared with
    // the owner, so the test is skipped for it.
    if (!id.isNull() && data->ownerId() != id) continue;
    const auto* record = static_cast<const DimAppData*>(data->appData());
    // Data without a record counts as kind 0 and is still updated.
    if ((record != nullptr ? record->kind : 0) > 2) continue;
    ZcDbDimension* dim = data->dimension();
    if (auto* angular = ZcDb3PointAngularDimension::cast(dim); angular != nullptr) {
      if (database() != nullptr) angular->setDatabaseDefaults(database());
      angular->setCenterPoint(m_center);
      angular->setXLine1Point(m_start);
      angular->setXLine2Point(m_end);
    } else if (auto* radial = ZcDbRadialDimension::cast(dim); radial != nullptr) {
      radial->setCenter(m_center);
      radial->setChordPoint(m_start);
      radial->setLeaderLength(r / 4.0);
    }
  }
  return true;
}

// --- dragging ---

Zcad::ErrorStatus KxDbArc::moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset, int) {
  assertWriteEnabled();
  const ZcGeTol& tol = ZcGeContext::gTol;
  // The middle is derived from the stored ends and centre, so it is taken once, before any change.
  // All offsets and coincidence tests below refer to these original positions, whatever the order
  // of the grips.
  const ZcGePoint3d m = middlePoint();
  ZcGePoint3d s = m_start, e = m_end, mid = m;
  for (void* data : gripAppData) {
    const auto* record = static_cast<const GripAppData*>(data);
    if (record == nullptr) continue;
    // A grip dragged onto one of the other two points stays where it was.
    if (record->kind == 0) {
      const ZcGePoint3d p = m_start + offset;
      if (!p.isEqualTo(m_end, tol) && !p.isEqualTo(m, tol)) s = p;
    } else if (record->kind == 1) {
      const ZcGePoint3d p = m_end + offset;
      if (!p.isEqualTo(m_start, tol) && !p.isEqualTo(m, tol)) e = p;
    } else if (record->kind == 2) {
      const ZcGePoint3d p = m + offset;
      if (!p.isEqualTo(m_start, tol) && !p.isEqualTo(m_end, tol)) mid = p;
    }
  }
  ZcGe::ErrorCondition error = ZcGe::kOk;
  ZcGeCircArc3d through;
  // Start, middle, end is also the direction of travel, and the sign of the normal depends on it.
  through.set(s, mid, e, error);
  // Three collinear (or coincident) points give no arc: the element stays.
  if (error == ZcGe::kOk) {
    // Members are written only after a successful fit. The points (1,0), (0,1), (-1,0) run
    // counterclockwise, their normal points up and the clockwise flag becomes 0; in reverse order
    // it becomes 1. The sweep update comes last, when ends, centre and direction agree.
    m_start = s;
    m_end = e;
    m_center = through.center();
    m_clockwise = through.normal().z < 0.0 ? 1 : 0;
    updateGreaterFromSweep();
  }
  // Runs after a failed fit too, so the dimensions then show the arc that was kept.
  for (void* data : gripAppData) {
    auto* record = static_cast<GripAppData*>(data);
    if (record != nullptr) updateDimensions(record->dimensions);
  }
  return Zcad::eOk;
}
