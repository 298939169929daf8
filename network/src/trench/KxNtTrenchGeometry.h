// Small plan-geometry helpers shared by the trench's segment and pit code.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>
#include <rx/ZcArray.h>

class ZcDbPolyline;

namespace kxnttr {

// The point with z 0.
inline ZcGePoint3d planPoint(const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, 0.0); }

// The unit plan direction from a to b; the zero vector when they coincide
// in plan.
ZcGeVector3d planDirection(const ZcGePoint3d& a, const ZcGePoint3d& b);

// The plan distance from ref to p, positive when p lies to the left of u.
double signedOffset(const ZcGePoint3d& ref, const ZcGeVector3d& u, const ZcGePoint3d& p);

// Where the plan segment a-b meets the infinite line through q along t;
// false when it does not. The crossing keeps z 0.
bool segmentCrossesLine(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& q, const ZcGeVector3d& t,
                        ZcGePoint3d& at);

// Where the plan segments a-b and c-d cross (ends included); false when
// they do not or are parallel.
bool segmentsCross(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, const ZcGePoint3d& d,
                   ZcGePoint3d& at);

// Where the infinite plan lines through a-b and c-d meet; false when
// parallel.
bool linesMeet(const ZcGePoint3d& a, const ZcGePoint3d& b, const ZcGePoint3d& c, const ZcGePoint3d& d,
               ZcGePoint3d& at);

// The unsigned area of a closed ring of points (the last joins the first).
double shoelaceArea(const ZcArray<ZcGePoint2d>& pts);

// Makes `to` a copy of the vertices, bulges, widths, elevation and closed
// flag of `from`.
void copyPolyline(const ZcDbPolyline& from, ZcDbPolyline& to);

}  // namespace kxnttr
