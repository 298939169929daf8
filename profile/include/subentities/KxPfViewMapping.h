// Point and vector conversions between a profile view's station-elevation
// plane and the drawing, given the view's id. Each opens the view for read
// and closes it. Points honour the view's faults, vectors do not (scales
// and graph direction only). A view that cannot be opened gives the
// drawing origin, (0, 0) or the zero vector.
#pragma once

#include "KxPfProfileRactorSwitch.h"

#include <db/ObjectId.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

ZcGePoint3d kxpfGetAcadPoint(const ZcGePoint2d& stationElevation, const ZcDbObjectId& viewId);
ZcGePoint2d kxpfGetStElPoint(const ZcGePoint3d& point, const ZcDbObjectId& viewId);
ZcGeVector3d kxpfGetAcadVector(const ZcGeVector2d& v, const ZcDbObjectId& viewId);
ZcGeVector2d kxpfGetStElVector(const ZcGeVector3d& v, const ZcDbObjectId& viewId);
