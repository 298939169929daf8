/*
 * Adapts the shared composite curve code in Composite.inc to the 2D value types through macros
 * defined before the include.
 */
#include <ge/CompositeCurve2d.h>

#include "CurveKit.h"

#define KXP_COMP ZcGeCompositeCurve2d
#define KXP_DIM 2
#define KXP_POINT ZcGePoint2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_VECTORS ZcGeVector2dArray
#define KXP_MATRIX ZcGeMatrix2d
#define KXP_BOX ZcGeBoundBlock2d
#define KXP_POINTS ZcGePoint2dArray
#define KXP_CURVE ZcGeCurve2d
#include "Composite.inc"
