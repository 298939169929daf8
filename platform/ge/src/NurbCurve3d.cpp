/*
 * Binds the KXP_ macros to the spatial types and dimension 3, ahead of including the curve code in
 * Nurb.inc.
 */
#include <ge/NurbCurve3d.h>

#include "CurveKit.h"
#include "NurbsCore.h"

#define KXP_NURB ZcGeNurbCurve3d
#define KXP_BASE ZcGeSplineEnt3d
#define KXP_DIM 3
#define KXP_POINT ZcGePoint3d
#define KXP_VECTOR ZcGeVector3d
#define KXP_MATRIX ZcGeMatrix3d
#define KXP_BOX ZcGeBoundBlock3d
#define KXP_POINTS ZcGePoint3dArray
#define KXP_ELLIPSE ZcGeEllipArc3d
#define KXP_LINESEG ZcGeLineSeg3d
#include "Nurb.inc"
