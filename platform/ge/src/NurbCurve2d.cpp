/*
 * Binds the KXP_ macros to the planar types and dimension 2, ahead of including the curve code in
 * Nurb.inc.
 */
#include <ge/NurbCurve2d.h>

#include "CurveKit.h"
#include "NurbsCore.h"

#define KXP_NURB ZcGeNurbCurve2d
#define KXP_BASE ZcGeSplineEnt2d
#define KXP_DIM 2
#define KXP_POINT ZcGePoint2d
#define KXP_VECTOR ZcGeVector2d
#define KXP_MATRIX ZcGeMatrix2d
#define KXP_BOX ZcGeBoundBlock2d
#define KXP_POINTS ZcGePoint2dArray
#define KXP_ELLIPSE ZcGeEllipArc2d
#define KXP_LINESEG ZcGeLineSeg2d
#include "Nurb.inc"
