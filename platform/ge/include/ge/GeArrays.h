// Arrays of geometry values, as the host declares them.
#pragma once

#include <rx/ZcArray.h>

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>

// Names the ZcArray types for numbers, points, vectors and pointers. Forward declarations are
// enough for the curve and entity classes, since the arrays hold only pointers to them.
class ZcGeCurve2d;
class ZcGeCurve3d;
class ZcGeEntity2d;
class ZcGeEntity3d;

typedef ZcArray<double> ZcGeDoubleArray;
typedef ZcArray<int> ZcGeIntArray;
typedef ZcArray<ZcGePoint2d> ZcGePoint2dArray;
typedef ZcArray<ZcGePoint3d> ZcGePoint3dArray;
typedef ZcArray<ZcGeVector2d> ZcGeVector2dArray;
typedef ZcArray<ZcGeVector3d> ZcGeVector3dArray;
typedef ZcArray<void*> ZcGeVoidPointerArray;
// Copying an element copies the address, not the curve.
typedef ZcArray<ZcGeCurve2d*> ZcGeCurve2dPtrArray;
typedef ZcArray<ZcGeCurve3d*> ZcGeCurve3dPtrArray;
typedef ZcArray<ZcGeEntity2d*> ZcGeEntity2dPtrArray;
typedef ZcArray<ZcGeEntity3d*> ZcGeEntity3dPtrArray;
