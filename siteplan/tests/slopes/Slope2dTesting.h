// The tests' access to the private steps of the slope computation.
#pragma once

#include "KxDbSlope2d.h"

// Forwards each call unchanged to KxDbSlope2d, on the caller's slope where one is passed,
// otherwise on a default-constructed temporary or a static function.
struct KxTcSlope2dTesting {
  // Set the borders first; the results stay in s and are read through modelShade().
  static void calculate(KxDbSlope2d& s) { s.calculateModelShade(); }
  static ZcDb::LineWeight lineWeightValue(const KxDbSlope2d& s, int weight) { return s.getLineWeightValue(weight); }
  static void weed(const KxDb3dPolyline& source, KxDb3dPolyline& target, double angle) {
    KxDbSlope2d::weed(source, target, angle);
  }
  static bool selfCrossing(const ZcDbPolyline& line) { return KxDbSlope2d().IsSelfCrossing(line); }
  static bool crossing(const ZcDbPolyline& crest, const ZcDbPolyline& toe) {
    return KxDbSlope2d().IsCrossing(crest, toe);
  }
  // The search gets point by reference, so anything it writes there reaches the caller.
  static int closestHit(const ZcArray<ZcGeCurve3d*>& curves, const ZcGeLinearEnt3d& linear, ZcGePoint3d& point,
                        int skipTouching) {
    return KxDbSlope2d().intersectContourWithLinearClosest(curves, linear, point, skipTouching);
  }
};
