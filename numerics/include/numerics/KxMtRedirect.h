// KxMtRedirect: the native mathematics routines reached through the
// mathematics module, for modules that do not load the native library
// themselves. Each static function has the routine's name without KX_, takes
// the routine's arguments unchanged (all by pointer) and returns its result.
// An exception inside a routine goes to the host's fatal abort naming
// "KxMtRedirect"; should that return, the function returns 0 (0.0 for the
// double results). MM_KA4 and J_AFFTR have no handler.
//
// The routines' conventions (layouts, lists, status codes) are documented in
// the native library's headers.
#pragma once

class KxMtRedirect {
public:
  // Orients the rings of a contour list (outer counter-clockwise, holes clockwise).
  static int JJ_CRI(double* coords, int* vpp, int* ix, int* iy, int* list, int* count);
  // Clips the chains of an object list by the region of a contour list.
  static int J_STRL(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                    signed char* flags, double* tol, int* contourList, int* contourCount, int* contourCap,
                    int* objectList, int* objectCount, int* objectCap);
  // Intersection of the regions of two contour lists.
  static int JJ_CR1S(double* coords, int* vpp, int* ix, int* iy, int* pointCount, int* capacity, int* firstList,
                     int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap, int* resultList,
                     int* resultCount, int* resultCap, double* tol, int* pairs, int* pairCapacity);
  // Drops repeated points and short chains from a point-number list.
  static int JJ_CRLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity, int* list,
                     int* count, int* listCap, double* tol);
  // Location of a point against a contour list: 0 outside, 1 inside, 2 on the boundary.
  static int MM_KKKA(int* list, int* count, double* coords, int* vpp, int* ix, int* iy, double* px, double* py,
                     double* tol);
  // Marks -9 the points that coincide in plan with an earlier one kept.
  static int II_DENT(double* coords, int* vpp, int* ix, int* iy, int* n, double* tol, signed char* marks, int* work);
  // Removes the points whose mark is *value; *n becomes the count left.
  static int J_CLNT(double* coords, int* vpp, int* n, int* value, signed char* marks);
  // Degrees, minutes and seconds to decimal degrees.
  static double FM_GRD(int* degrees, int* minutes, double* seconds);
  // Decimal degrees to whole degrees, whole minutes and seconds; 0 done.
  static int JM_GRMS(double* decimalDegrees, int* degrees, int* minutes, double* seconds);
  // Degrees to radians.
  static double FM_GRRD(double* degrees);
  // Radians to degrees.
  static double FM_RDGR(double* radians);
  // Aperture test: 1 when the third point lies in the box of the first two. Not guarded.
  static int MM_KA4(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3);
  // The affine map taking S1, S2, S3 onto R1, R2, R3 applied to P; non-zero done. Not guarded.
  static int J_AFFTR(double* s1x, double* s1y, double* s2x, double* s2y, double* s3x, double* s3y, double* px,
                     double* py, double* r1x, double* r1y, double* r2x, double* r2y, double* r3x, double* r3y,
                     double* ox, double* oy);
  // Constrained Delaunay triangulation with structure lines; 0 done.
  static int JZ_TRI(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                    signed char* flags, double* structure, int* structureCount, int* chain, int* chainCount,
                    int* chainCap, int* work2, int* work2Cap, int* work3, double* info, double* tol, double* maxEdge,
                    int* triangles, int* links, int* triangleCount, int* triangleCap, int* work4);
  // Clips a triangulation to the region of its closed boundaries; 0 done.
  static int IV_STR(int* triangles, int* links, int* triangleCount, int* triangleCap, double* points, int* vpp, int* ix,
                    int* iy, int* iz, int* pointCount, int* pointCap, int* chain, int* chainCount, int* chainCap,
                    double* tol, signed char* flags, double* boundary, int* boundaryCount, int* boundaryList,
                    int* boundaryListCount, int* boundaryCap, int* work);
  // Cuts one triangle at every multiple of the interval into segment records; 0 done.
  static int ISO_TRZ(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3, double* interval, int* segmentCount, double* segments, int* capacity);
  // Prepares contouring: points ordered by z, ranges and the level tolerance (info[9]); 0 done.
  static int JI_NDX(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, signed char* flags,
                    int* index1, int* capacity, int* index2, double* info);
  // Contours at one level, first call of a series (checks the links); the number of record pairs.
  static int ISO_2SD(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
                     int* links, int* triangleCount, double* records, int* capacity);
  // Contours at one level, later calls of a series; the number of record pairs.
  static int ISO_2SU(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
                     int* links, int* triangleCount, double* records, int* capacity);
};
