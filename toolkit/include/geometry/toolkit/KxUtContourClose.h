// Areas drawn by users: closing an open polyline with two extra segments,
// and tracing a closed boundary around a point with the host's BOUNDARY
// command.
#pragma once

#include <db/AdsDefs.h>
#include <db/ObjectId.h>
#include <ge/Point3d.h>

class ZcDbPolyline;

// Looks for a point through which the open polyline (open for read; it is
// closed on every path) can be closed with two segments that leave its ends
// sideways or straight on and touch it only where they start. TRUE with the
// point; FALSE for a closed polyline, one whose ends meet, or one of fewer
// than three vertices, or when no such point is found.
int kxutCloseContour(ZcDbPolyline* polyline, ZcGePoint3d& point);

// Runs the host's boundary command around the interior point (UCS) with the
// selection set as boundary set (null: everything crossing the current
// view). The new polyline's id, or null when the command made nothing.
// CMDECHO keeps its value.
ZcDbObjectId kxutBoundary(const double point[3], const LONG_PTR* boundarySet);
