// Set operations on regions of the native library: union and differences of
// the regions bounded by two contour lists (the intersection is KX_JJ_CR1S in
// NativeClip.h).
//
// Conventions are those of the clipping routines (NativeClip.h): a coordinate
// buffer with its layout (*iz = 0: no z; with z, a crossing point gets the z
// interpolated along the first list's edge it lies on), point-number lists with 0 between chains, regions
// by the even-odd rule, crossing points appended to the buffer. The result
// list gets the rings of the result, each closed by repeating its first
// number, separated by 0: outer rings counter-clockwise, holes clockwise.
// pairs[2i], pairs[2i+1] tell for result entry i where its point comes from
// (1 the first list, 2 the second, 3 a crossing) and its number; entries past
// *pairCapacity get no pair.
//
// Status: 0 done, 1 invalid arguments (null pointer, bad layout, count above
// capacity, unknown mode), 2 a point number out of range, 3 the result list
// or the coordinate buffer too small (the result is cut), 4 a contour chain
// that bounds no area.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_REGION_ROUTINES(X)                                                                \
  /* Union of the regions of two contour lists. Arguments: coords, vpp, ix, iy, iz, point count,*/     \
  /* capacity, first list, count, capacity, second list, count, capacity, tol, result list, */      \
  /* count, capacity, pairs, pair capacity, out: number of holes of the result. */                  \
  X(KX_JJ_CR5R, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,        \
                 int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount, \
                 int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap,    \
                 int* pairs, int* pairCapacity, int* holeCount))                                    \
  /* Difference of the regions of two contour lists: *mode 1 first minus second, 2 second */       \
  /* minus first, 3 the symmetric difference (in one but not both). Arguments as for */             \
  /* KX_JJ_CR5R, then mode, out: number of rings and number of holes of the result. */              \
  X(KX_JJ_CR5P, (double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,        \
                 int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount, \
                 int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap,    \
                 int* pairs, int* pairCapacity, int* mode, int* ringCount, int* holeCount))

extern "C" {
KX_NATIVE_REGION_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeRegionTable {
  KX_NATIVE_REGION_ROUTINES(KXN_TABLE_MEMBER)
};
