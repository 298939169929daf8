// Filling areas with conventional symbols: grid points inside a closed
// contour (regular, staggered, jittered or thinned), block references placed
// at such points, the rectangle around an entity in turned UCS axes, and
// points measured along a curve.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <rx/ErrorStatus.h>
#include <rx/ZcArray.h>

class ZcDbEntity;
class ZcDbPolyline;

// Resets `rectangle` to the closed rectangle around the entity in the axes
// of the current UCS turned by `angle` degrees, grown by the margins.
// Answers the status of placing the rectangle.
Zcad::ErrorStatus kxutFindExtOfEntityUCS(ZcDbEntity* entity, ZcDbPolyline* rectangle, double angle, double marginX,
                                         double marginY);
// Appends the points at distances start, start + step, ... below the curve's
// length. 0 when the entity is not a curve or the step is not positive.
int kxutDivideCurve(ZcArray<ZcGePoint3d>& points, ZcDbEntity* curve, double step, double start);
// Appends the points of a grid with the steps, turned by `angle` degrees,
// that lie inside the closed contour (a polyline of any kind, circle,
// ellipse or spline). Alignment 1..3 starts the grid at a corner of the
// contour's rectangle, 4 at `basePoint` (X, Y); stagger shifts every second
// column by a step; jitter moves each point randomly by up to half the room
// the symbol leaves; thinning keeps about `keepPercent` of the points.
// FALSE for another kind of contour.
int kxutGridPoints(ZcDbEntity* contour, double stepX, double stepY, double angle, int stagger,
                   ZcArray<ZcGePoint3d>& points, int jitter, double symbolSize, int alignment, double* basePoint,
                   int thin, int keepPercent);
// Places references of the block at the points (centred on them unless
// `atPoints`) in the current space, scaled to width x height unless
// `fixedScale`, turned by `angle` degrees or at random, in the colour and on
// the layer given; a block that would cross the contour is left out. With
// `tag` each block records the contour's handle in its extended data. The
// ids of the blocks placed are appended to `placed`.
void kxutShadeContour(ZcDbEntity* contour, const CString& layer, ZcDbObjectId blockId,
                      const ZcArray<ZcGePoint3d>& points, double width, double height, int fixedScale, int atPoints,
                      int tag, double angle, int randomAngle, const CString& color, ZcArray<ZcDbObjectId>& placed);
