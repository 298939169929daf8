/*
 * Builds the 3D polyline from Polyline.inc, the same source as the 2D one, with 3D types.
 */
#include <ge/Polyline3d.h>

#include "PolylineIndex.h"

#define KXP_POLY ZcGePolyline3d
#define KXP_BASE ZcGeSplineEnt3d
#define KXP_DIM 3
#define KXP_POINT ZcGePoint3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_MATRIX ZcGeMatrix3d
#define KXP_BOX ZcGeBoundBlock3d
#define KXP_POINTS ZcGePoint3dArray
#define KXP_CURVE ZcGeCurve3d
#include "Polyline.inc"
