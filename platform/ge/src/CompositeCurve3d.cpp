/*
 * Adapts the same shared composite curve code to the 3D value types; the macros must precede
 * Composite.inc.
 */
#include <ge/CompositeCurve3d.h>

#include "CurveKit.h"

#define KXP_COMP ZcGeCompositeCurve3d
#define KXP_DIM 3
#define KXP_POINT ZcGePoint3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_VECTORS ZcGeVector3dArray
#define KXP_MATRIX ZcGeMatrix3d
#define KXP_BOX ZcGeBoundBlock3d
#define KXP_POINTS ZcGePoint3dArray
#define KXP_CURVE ZcGeCurve3d
#include "Composite.inc"
