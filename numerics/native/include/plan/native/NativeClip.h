// Clipping and point location of the native library.
//
// Conventions of these routines:
// - Coordinate buffer: doubles, *vpp values per point; *ix, *iy, *iz are the
//   1-based places of x, y and z in a point (*iz = 0: no z). *pointCount
//   points are in use out of *capacity; routines that create points append
//   them (crossing points, z interpolated along the segment they split) and
//   never pass the capacity.
// - Point-number lists: 1-based numbers of points in the buffer; an entry of
//   0 or less separates one chain from the next. *count entries are in use
//   out of the list's capacity. A contour chain is a closed ring whether or
//   not it repeats its first number at its end.
// - Several rings in one contour list bound one region by the even-odd rule
//   (a ring inside another is a hole).
// - Status 0 is success. Common failures: 1 invalid arguments (a null
//   pointer, a layout out of range, a count above its capacity), 2 a point
//   number out of range, 3 a capacity too small for the result (the output is
//   then cut at the capacity), 4 a contour chain that bounds no area.
#pragma once

#include <native/NativeTypes.h>

// Coordinate buffer and layout with z: coords, vpp, ix, iy, iz.
#define KXN_COORDS3 double*, int*, int*, int*, int*
// Coordinate buffer and plan layout: coords, vpp, ix, iy.
#define KXN_COORDS2 double*, int*, int*, int*

#define KX_NATIVE_CLIP_ROUTINES(X)                                                                  \
  /* Cleans a list in place: drops points repeated one after the other (in 3D when the layout */    \
  /* has z, within *tol) and chains of fewer than two points, keeps a ring's closing number. */     \
  /* Arguments: coordinates, point count, capacity, list, count, list capacity, tol. */             \
  X(KX_JJ_CRLI, (KXN_COORDS3, int* pointCount, int* capacity, int* list, int* count, int* listCap, \
                 double* tol))                                                                      \
  /* Orients every ring of a contour list: outer rings counter-clockwise, holes clockwise. */       \
  X(KX_JJ_CRI, (KXN_COORDS2, int* list, int* count))                                                \
  /* Clips the chains of the object list by the region of the contour list and leaves in the */     \
  /* object list the parts inside the region or on its boundary, as runs separated by 0. */         \
  /* flags receives per original point 0 outside, 1 inside, 2 on the boundary. */                   \
  X(KX_J_STRL, (KXN_COORDS3, int* pointCount, int* capacity, signed char* flags, double* tol,       \
                int* contourList, int* contourCount, int* contourCap, int* objectList,              \
                int* objectCount, int* objectCap))                                                  \
  /* Intersection of the regions of two contour lists: the result list gets its rings, each */      \
  /* closed by repeating its first number, separated by 0; pairs[2i], pairs[2i+1] tell for */       \
  /* result entry i where its point comes from (1 the first list, 2 the second, 3 a crossing) */    \
  /* and the point's number. */                                                                     \
  X(KX_JJ_CR1S, (KXN_COORDS2, int* pointCount, int* capacity, int* firstList, int* firstCount,     \
                 int* firstCap, int* secondList, int* secondCount, int* secondCap, int* resultList, \
                 int* resultCount, int* resultCap, double* tol, int* pairs, int* pairCapacity))     \
  /* Location of (px, py) against the region of a contour list: 0 outside, 1 inside, 2 on the */   \
  /* boundary (within *tol); -1 invalid arguments, 3 no ring. */                                    \
  X(KX_MM_KKKA, (int* list, int* count, KXN_COORDS2, double* px, double* py, double* tol))          \
  /* A segment clipped to a box (Liang-Barsky). Arguments: box min x, y, max x, y; segment */       \
  /* start x, y, end x, y; outputs: start outcode (1 left, 2 right, 4 below, 8 above), the */       \
  /* parameters t0, t1 of the visible part, its length, the segment's length; visible flag; */      \
  /* visible start x, y, end x, y; end outcode; the chord of the whole line through the box */      \
  /* (x0, y0, x1, y1, zeros when the line misses it). */                                            \
  X(KX_J_CLP1, (double*, double*, double*, double*, double*, double*, double*, double*, int*,      \
                double*, double*, double*, double*, int*, double*, double*, double*, double*, int*,  \
                double*, double*, double*, double*))                                                \
  /* Splits the chains of a polyline list by the region of a polygon list: parts inside or on */    \
  /* the boundary go to the inside list, the others to the outside list, as runs separated by */    \
  /* 0. Their lengths add up to the polyline's. */                                                  \
  X(KX_J_CLP3, (KXN_COORDS3, int* pointCount, int* capacity, int* polygonList, int* polygonCount,  \
                int* polylineList, int* polylineCount, int* insideList, int* insideCount,          \
                int* insideCap, int* outsideList, int* outsideCount, int* outsideCap))

extern "C" {
KX_NATIVE_CLIP_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeClipTable {
  KX_NATIVE_CLIP_ROUTINES(KXN_TABLE_MEMBER)
};
