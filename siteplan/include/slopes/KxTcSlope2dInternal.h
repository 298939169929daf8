// Pieces of the slope computation shared by its sources and tests.
#pragma once

#include <rx/ZcArray.h>

class ZcDbPolyline;

// Repairs of a fill outline: collinear inner vertices go, and a ring whose
// start lies between its neighbours is re-closed at its second vertex.
void kxtcSlope2dCleanOutline(ZcDbPolyline& pl);

// Repairs each outline of the slope routines (owned polylines) and moves
// those of two vertices or more to the fills, deleting the rest; the list
// ends empty.
void kxtcSlope2dKeepOutlines(ZcArray<void*>& outlines, ZcArray<ZcDbPolyline*>& fills);

// The arguments of the slope mathematics for a slope's properties: the
// stroke-pattern code and each stroke length with its method (0 absolute,
// 1 to 4 a percentage by the percent method + 1). k is the stroke scale,
// g the dot gap.
struct KxTcSlope2dMathArgs {
  int code = 0;
  double longLength = 0.0;
  int longMethod = 0;
  double shortLength = 0.0;
  int shortMethod = 0;
};
KxTcSlope2dMathArgs kxtcSlope2dMathArgs(int slopeType, int shadeDirection, double lengthLong, int percentLong,
                                        double lengthShort, int percentShort, double k, double g);

// Strokes by vertex rays: find ray hits and crossing connecting segments by
// plain all-pairs search instead of the plan grids (the same strokes, for
// checking the grids against).
void kxtcSlope2dUsePlainSearch(bool plain);
