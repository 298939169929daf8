// The seven doubles in which the native clothoid routines hand back a
// clothoid: start radius, end radius, base length, base point x and y, start
// direction x and y. Private to the mathematics module's wrappers.
#pragma once

#include <numerics/KxGeSpiral.h>

namespace kxnum {

inline void fillSpiral(KxGeSpiral& s, const double* v) {
  s.setStartRadius(v[0]);
  s.setEndRadius(v[1]);
  s.setBaseLength(v[2]);
  s.setBasePoint(ZcGePoint2d(v[3], v[4]));
  s.setStartDirection(ZcGeVector2d(v[5], v[6]));
}

}  // namespace kxnum
