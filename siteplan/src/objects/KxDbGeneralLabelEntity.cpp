// The general label of a plan entity: its placement switch between a fixed
// point and a station and offset on the labelled curve.
#include "KxDbGeneralLabelEntity.h"

#include <appearance/KxStCurveQueries.h>
#include <db/entities/Curve.h>

namespace {
constexpr int kGeneralLabelCoordinatePlacement = 4;
}

int KxDbGeneralLabelEntity::fixCoordinateXY() const {
  assertReadEnabled();
  return placement().placementType() == kGeneralLabelCoordinatePlacement ? 1 : 0;
}

Zcad::ErrorStatus KxDbGeneralLabelEntity::setFixCoordinateXY(int fix) {
  if ((fix != 0 ? 1 : 0) == fixCoordinateXY()) return Zcad::eOk;
  assertWriteEnabled();
  ZcGePoint2d point = placement().coordinate();
  if (fix != 0) {
    placement().initCoordinate(point);
    return Zcad::eOk;
  }
  // A labelled object that is no curve gives a status to the caller: the
  // label stays fixed where it is and the host goes on.
  ZcDbObject* obj = nullptr;
  const Zcad::ErrorStatus es = zcdbOpenObject(obj, labeledObject(), ZcDb::kForRead);
  if (es != Zcad::eOk) return es;
  ZcDbCurve* curve = ZcDbCurve::cast(obj);
  if (curve == nullptr) {
    obj->close();
    return Zcad::eNotThatKindOfClass;
  }
  double station = 0.0;
  double offset = 0.0;
  if (kxgeConvertCurveStationOffset(curve, station, offset, point, 0) != 0)
    placement().initCurveSO(station, offset, point);
  curve->close();
  return Zcad::eOk;
}
