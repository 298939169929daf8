// A host wipeout from a 2D outline.
#pragma once

#include <ge/Point2d.h>
#include <rx/ZcArray.h>

class ZcDbWipeout;

// A new wipeout (outside any database; the caller owns it) covering the
// polygon of the outline's points. An outline whose last point differs from
// its first is closed by repeating the first point. The outline is fitted
// into the wipeout's one-pixel image (origin at the outline's lower-left
// corner, U and V the larger side of its bounding box along world X and Y)
// and set as its polygonal clip boundary.
ZcDbWipeout* kxobCreateWipeout(ZcArray<ZcGePoint2d> outline);
