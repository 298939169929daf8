// The whole geometry library.
#pragma once

#include <ge/GeGbl.h>
#include <ge/GeTol.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector2d.h>
#include <ge/Vector3d.h>
#include <ge/Scale.h>
#include <ge/Matrix2d.h>
#include <ge/Matrix3d.h>
#include <ge/Interval.h>
#include <ge/GeArrays.h>
#include <ge/Entity2d.h>
#include <ge/Entity3d.h>
#include <ge/BoundBlock2d.h>
#include <ge/BoundBlock3d.h>
#include <ge/Plane.h>
#include <ge/PointOnCurve2d.h>
#include <ge/PointOnCurve3d.h>
#include <ge/Curve2d.h>
#include <ge/Curve3d.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/CircArc2d.h>
#include <ge/CircArc3d.h>

// Curve families built on the bases above.
#include <ge/EllipArc2d.h>
#include <ge/EllipArc3d.h>
#include <ge/Polyline2d.h>
#include <ge/Polyline3d.h>
#include <ge/CompositeCurve2d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/NurbCurve2d.h>
#include <ge/NurbCurve3d.h>
#include <ge/OffsetCurve2d.h>
#include <ge/ClipBoundary2d.h>
#include <ge/CurveCurveInt2d.h>
#include <ge/CurveCurveInt3d.h>
#include <ge/KnotVector.h>
#include <ge/SplineEnt2d.h>
#include <ge/SplineEnt3d.h>
