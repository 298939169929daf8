// Boundaries traced around a point: the smallest closed area, bounded by the
// given curves, that holds the point, as the host's BOUNDARY command finds it.
//
// The curves are taken in plan (X and Y; lines, arcs, circles, polylines of
// every kind, and other curves through sample points), split wherever they
// cross or touch, and the area's outline is followed with the area on its
// left, turning as far left as possible at every junction. Curves inside
// the area that do not touch its outline (islands) are not followed.
//
// The command "-BOUNDARY" (command line form, group "ZCAD_HOST") asks for an
// internal point or "Advanced options": there "Boundary set" ("New": select
// objects; "Everything": the whole current space, the default), "Object
// type" ("Polyline", the default, or "Region", also made as a polyline here)
// and "Island detection" (accepted, not followed). Each point makes one
// closed lightweight polyline on the current layer in the current space, or
// the message "Valid hatch boundary not found." Enter ends the command.
#pragma once

#include <db/ObjectId.h>
#include <ge/Point3d.h>

#include <vector>

class ZcDbPolyline;

namespace kxp {

// A new closed polyline (the caller owns it, in no drawing) around the point
// (world coordinates), counter-clockwise, at the point's elevation; null when
// the curves enclose no area around it.
ZcDbPolyline* TraceBoundary(const std::vector<ZcDbObjectId>& curves, const ZcGePoint3d& point);

}  // namespace kxp
