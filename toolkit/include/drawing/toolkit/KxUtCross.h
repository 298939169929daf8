// Small crosses marking points on screen as temporary vectors (gone at the
// next redraw), sized by the view height so they keep their size on screen;
// and block references scaled together with their attributes.
#pragma once

#include <ge/Point3d.h>
#include <rx/ZcArray.h>

class ZcDb3dPolyline;
class ZcDbBlockReference;
class ZcDbPolyline;

// The four arm ends (world coordinates) of the cross at the point, built in
// the UCS plane, each arm factor x VIEWSIZE long: [0] the 225 degree end,
// [1] 135, [2] 45, [3] -45.
void kxutCalculateCross(const ZcGePoint3d& center, ZcArray<ZcGePoint3d>& ends, double factor);
// Draws the cross (with `square`, also the square through its arm ends).
void kxutDrawCross(const ZcGePoint3d& center, int color, double factor, int square);
// A cross at every vertex; with `segments`, the segments too (the closing
// one of a closed polyline included) in the segment colour.
void kxutDrawCrossByPolyline(ZcDbPolyline* polyline, int color, double factor, int segments, int segmentColor);
void kxutDrawCrossBy3dPolyline(ZcDb3dPolyline* polyline, int color, double factor);
// Crosses built in the world X/Y plane (they do not turn with the UCS).
void kxutDrawCrossByPoint3dArray(const ZcArray<ZcGePoint3d>& points, int color, double factor);

// Scales the reference (open for write) and its attributes about its
// position by the factor.
void kxutBlockScale(ZcDbBlockReference* reference, double factor);
// Scales the reference so that its first attribute gets the text height.
void kxutBlockScaleByText(ZcDbBlockReference* reference, double textHeight);
