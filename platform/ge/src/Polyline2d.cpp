/*
 * Builds the 2D polyline from the dimension-independent code in Polyline.inc, which reads its
 * types from these macros.
 */
#include <ge/Polyline2d.h>

#include "PolylineIndex.h"

#define KXP_POLY ZcGePolyline2d
#define KXP_BASE ZcGeSplineEnt2d
#define KXP_DIM 2
#define KXP_POINT ZcGePoint2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_MATRIX ZcGeMatrix2d
#define KXP_BOX ZcGeBoundBlock2d
#define KXP_POINTS ZcGePoint2dArray
#define KXP_CURVE ZcGeCurve2d
#include "Polyline.inc"
