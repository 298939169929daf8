// What the sub-entity kinds share in drawing, grips, dynamic dimensions and
// transformation (module-internal).
#pragma once

#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>
#include <ge/BoundBlock2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <mfc/CString.h>

class ZcDbAlignedDimension;
class ZcDbDimData;
class KxGeParabola;
class ZcDbEntity;
class ZcGeCurve3d;
class ZcGeMatrix3d;
class ZcGiWorldDraw;

namespace kxpfsub {

// Whether the regeneration is one the sub-entities draw for (2 to 6); sets
// the traits to the entity's own line type and colour.
bool beginDraw(ZcGiWorldDraw* draw, const ZcDbEntity* entity);
// Draws the piece a-b clipped to the bound; false when nothing is left.
bool drawClipped(ZcGiWorldDraw* draw, const ZcGeBoundBlock2d& bound, ZcGePoint3d a, ZcGePoint3d b);

// The drawing translation a sub-entity moves by. With a = m[0][0] and
// b = m[0][1], a matrix where a != 1 and b != 0 (a turn) moves nothing: false.
// Otherwise v is the matrix's translation (tx, ty) with the turn and scale of
// the first row taken back: ((tx*a - ty*b), (tx*b + ty*a)) / (a*a + b*b).
// Rotation and scale never reach a sub-entity's geometry.
bool translationOf(const ZcGeMatrix3d& m, ZcGeVector3d& v);

// Parabolas joined end to start as one quadratic curve in the drawing of the
// view (faults off), for host geometry that meets the sub-entity. Exact: the
// view's mapping is affine, so each parabola is the quadratic Bezier piece of
// its mapped control points. The open status of the view on failure.
Zcad::ErrorStatus parabolaCurve(const KxGeParabola* parabolas, int count, const ZcDbObjectId& viewId,
                                ZcGeCurve3d*& curve);

using DimSetValueFunc = ZcGeVector3d (*)(ZcDbDimData*, ZcDbEntity*, double, const ZcGeVector3d&);
ZcDbAlignedDimension* newAlignedDimension(const ZcGePoint3d& x1, const ZcGePoint3d& x2, const ZcGePoint3d& dimLine,
                                          const CString& text);
void updateAlignedDimension(ZcDbAlignedDimension* dim, const ZcGePoint3d& x1, const ZcGePoint3d& x2,
                            const ZcGePoint3d& dimLine, const CString& text);
// Focal and editable, with the set-value callback and the grip record.
ZcDbDimData* newDimData(const ZcDbObjectId& owner, ZcDbAlignedDimension* dim, DimSetValueFunc func, void* record);

// Texts in the drawing's number, distance and grade formats.
CString numberText(double value);
CString distanceText(double value, int prompt);
CString gradeText(double value, int prompt);
// A typed value written in the number format and read back in the distance
// or grade format; false when the text does not read.
bool readTypedDistance(double typed, double& value);
bool readTypedGrade(double typed, double& value);

}  // namespace kxpfsub
