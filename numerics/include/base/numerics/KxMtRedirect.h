// KxMtRedirect: the native mathematics routines reached through the
// mathematics module, for modules that do not load the native library
// themselves. Each static function has the routine's name without KX_, takes
// the routine's arguments unchanged (all by pointer) and returns its result.
// An exception inside a routine goes to the host's fatal abort naming
// "KxMtRedirect"; should that return, the function returns 0 (0.0 for the
// double results; -10 for J_OKR3U; -1 for JZ_CLO3, JZ_CLO3S, JZ_CLO3D,
// JZ_CLO4 and J_CLPA1). MM_KA4, J_AFFTR and JV_PRFC have no handler. JZ_CLO3S calls
// the routine KX_JZ_CL3S.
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
                    char* flags, double* tol, int* contourList, int* contourCount, int* contourCap,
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
  static int II_DENT(double* coords, int* vpp, int* ix, int* iy, int* n, double* tol, char* marks, int* work);
  // Removes the points whose mark is *value; *n becomes the count left.
  static int J_CLNT(double* coords, int* vpp, int* n, int* value, char* marks);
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
                    char* flags, double* structure, int* structureCount, int* chain, int* chainCount,
                    int* chainCap, int* work2, int* work2Cap, int* work3, double* info, double* tol, double* maxEdge,
                    int* triangles, int* links, int* triangleCount, int* triangleCap, int* work4);
  // Clips a triangulation to the region of its closed boundaries; 0 done.
  static int IV_STR(int* triangles, int* links, int* triangleCount, int* triangleCap, double* points, int* vpp, int* ix,
                    int* iy, int* iz, int* pointCount, int* pointCap, int* chain, int* chainCount, int* chainCap,
                    double* tol, char* flags, double* boundary, int* boundaryCount, int* boundaryList,
                    int* boundaryListCount, int* boundaryCap, int* work);
  // Cuts one triangle at every multiple of the interval into segment records; 0 done.
  static int ISO_TRZ(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3, double* interval, int* segmentCount, double* segments, int* capacity);
  // Prepares contouring: points ordered by z, ranges and the level tolerance (info[9]); 0 done.
  static int JI_NDX(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, char* flags,
                    int* index1, int* capacity, int* index2, double* info);
  // Contours at one level, first call of a series (checks the links); the number of record pairs.
  static int ISO_2SD(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
                     int* links, int* triangleCount, double* records, int* capacity);
  // Contours at one level, later calls of a series; the number of record pairs.
  static int ISO_2SU(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol, int* triangles,
                     int* links, int* triangleCount, double* records, int* capacity);

  // Grading, triangle-list, polyline and clothoid tools.
  // Arcs through a point tangent to two circles (seven-double arc records); the number of arcs.
  static int J_OKR3U(double* px, double* py, double* c1x, double* c1y, double* r1, double* c2x, double* c2y, double* r2,
                     double* records);
  // Crossings of a polyline with an infinite line, ordered along the line; 0 done.
  static int JM_LINP(double* vertices, int* vpp, int* ix, int* iy, int* iz, int* count, double* x1, double* y1,
                     double* x2, double* y2, int* option, double* result, int* resultCount, int* resultCap,
                     double* value);
  // The same for a polyline with bulges; 0 done.
  static int JM_LJNP(double* vertices, int* vpp, int* ix, int* iy, int* ib, int* count, double* x1, double* y1,
                     double* x2, double* y2, double* result, int* resultCount, int* resultCap);
  // Drops the loops of a point-number list (a number met again closes a loop); 0 done.
  static int J_DLOO(int* list, int* count);
  // Border rings of a triangulation; 0 done.
  static int J_LIMMI(int* triangles, int* links, int* triangleCount, int* list, int* count, int* capacity, int* work);
  // Checks triangle records: 0 valid, else the number of the first bad one.
  static int J_TS2(int* triangles, int* triangleCount, int* pointCount);
  // Turns clockwise triangles counter-clockwise; 0 done.
  static int J_TS6(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* swapped);
  // Height of a triangulated surface at a plan point; -1e20 outside.
  static double ZJ_TR(int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
                      double* px, double* py);
  // Height of one triangle's plane at a plan point; inside 1 when the point lies in it.
  static double ZH_TR(int* triangle, double* points, int* vpp, int* ix, int* iy, int* iz, double* px, double* py,
                      int* inside);
  // Lines where two triangulated surfaces meet; 0 done.
  static int J_CRTR4(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* pointCap1,
                     int* triangles1, int* triangleCount1, double* points2, int* vpp2, int* ix2, int* iy2, int* iz2,
                     int* triangles2, int* triangleCount2, int* list, int* listCount, int* listCap, int* work,
                     double* tol);
  // Removes triangles of zero plan area; the number removed.
  static int J_RTR1(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount);
  // Drops collinear middle points from the runs of a point-number list; 0 done.
  static int JJ_CRT3(double* coords, int* vpp, int* ix, int* iy, int* list, int* count);
  // Simplifies a plan polyline within a tolerance; 0 done.
  static int JJ_GEN0(double* xy, int* count, int* closed, double* tol);
  // Station and offset of a point against a plan polyline; 0 done.
  static int NN_XYW(double* xy, int* count, double* px, double* py, double* station, double* offset);
  // The point at a station along a plan polyline; 0 done, 2 beyond its ends.
  static int NJ_LC(double* xy, int* count, double* station, int* extend, double* x, double* y);
  // Length of a plan polyline and the signed area of its ring; 0 done.
  static int NJ_OSJ(double* xy, int* count, double* length, double* area);
  // Nearest point of a plan polyline; 0 done.
  static int NJ_MC(double* xy, int* count, double* px, double* py, int* segment, double* fx, double* fy);
  // Point at a station and offset of a plan polyline; 0 done, 2 beyond its ends.
  static int NJ_MC1(double* xy, int* count, double* station, double* offset, double* x, double* y, double* dx,
                    double* dy, double* length);
  // Plan and spatial length of a polyline; 0 done.
  static int JV_SS(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, double* planLength, double* length);
  // Moves a point of a triangulation unless a triangle would fold (2); 0 done.
  static int J_MOVTR(double* points, int* vpp, int* ix, int* iy, int* pointCount, int* triangles, int* triangleCount,
                     int* number, double* x, double* y);
  // The triangle with a given edge and its neighbour across it; 0 found, 2 none.
  static int IX_D2LI(int* triangles, int* links, int* triangleCount, int* a, int* b, int* triangle, int* edge,
                     int* neighbour);
  // The triangle holding a plan point (number 0: none); 0 done.
  static int JZ_NTR(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* number,
                    double* px, double* py);
  // Deletes one triangle, the last taking its place; 0 done.
  static int J_DETR1(int* triangles, int* links, int* triangleCount, int* number);
  // Point, direction, radius and curvature of a clothoid at a distance; 0 done.
  static int JZ_CLO3(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
                     int* mode, int* extend, double* s, double* x, double* y, double* tx, double* ty, double* radius,
                     double* angle, double* curvature);
  // Foot of a point on a clothoid (routine KX_JZ_CL3S); 0 done.
  static int JZ_CLO3S(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
                      double* tol, int* mode, double* px, double* py, int* found, int* side, double* s, double* x,
                      double* y, double* tx, double* ty, double* distance, double* radius, double* angle);
  // Crossings of a clothoid with a circle; 0 done.
  static int JZ_CLO3D(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
                      double* r, int* mode, double* cx, double* cy, int* count, int* capacity, double* x1, double* y1,
                      double* x2, double* y2, double* x3, double* y3, double* x4, double* y4);
  // Crossings of a clothoid with a line; 0 done.
  static int JZ_CLO4(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy, double* off,
                     double* lx1, double* ly1, double* lx2, double* ly2, double* tol, double* segment, int* count,
                     int* capacity, double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4,
                     double* y4);
  // Element values of a clothoid from its radii and length; 0 done.
  static int J_CLPA1(double* r1, double* r2, double* length, double* a, double* tau, double* ex, double* ey, double* tx,
                     double* ty, double* xm, double* ym, double* shift, double* longTangent, double* shortTangent,
                     double* chord, double* chordAngle);
  // Delaunay triangulation of points with links and border ring; 0 done.
  static int J_TRP(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, char* flags, int* triangles,
                   int* links, int* triangleCount, int* triangleCap, int* border, int* borderCount, int* borderCap,
                   int* work, double* tol);
  // The same in plan only; 0 done.
  static int J_TRP2(double* points, int* vpp, int* ix, int* iy, int* count, char* flags, int* triangles,
                    int* links, int* triangleCount, int* triangleCap, int* border, int* borderCount, int* borderCap,
                    int* work, double* tol);
  // Delaunay triangulation keeping triangles with no edge above a length; 0 done.
  static int JZ_TRIG(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, int* pointCap, double* maxEdge,
                     int* triangles, int* links, int* triangleCount, int* triangleCap, int* work);
  // The triangle nearest in space to a point; 0 done.
  static int IX_D3TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                     int* iz, int* number, double* distance);
  // The triangle nearest in plan to a point, its nearest edge and vertex; 0 done.
  static int IX_D2TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                     int* number, int* edge, int* vertex, int* inside, double* distance);
  // Trims long border triangles from the border inwards; 0 done.
  static int J_RTR6(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                    int* triangleCount, int* removed, double* maxEdge);
  // Trims border triangles by edge length, area or smallest angle; 0 done.
  static int J_RTR7(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                    int* triangleCount, int* removed, double* value, int* mode);
  // Where a 3D polyline crosses a level; 0 done.
  static int ISO_X3(double* points, int* count, double* level, int* found, int* capacity, double* xs, double* ys,
                    int* segments, int* directions);
  // Normal, slope, aspect, areas and heights of one triangle; 0 done.
  static int J_GRTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, double* nx,
                    double* ny, double* nz, double* slope, double* aspect, double* planArea, double* area, double* zMin,
                    double* zMax, int* triangleCount, int* number, int* orientation);
  // Areas, volumes against a level and slopes of a range of triangles; 0 done.
  static int J_TRGR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, double* level,
                    double* planArea, double* area, double* above, double* below, double* zMin, double* zMax,
                    double* meanSlope, double* maxSlope, int* triangleCount, int* first, int* last);
  // Border rings of a triangulation with a flag per point on them; 0 done.
  static int J_LMPT(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                    int* triangleCount, int* list, int* count, int* capacity, int* onBorder);
  // Where a ray leaves a triangle: the edge (1 to 3), 0 missed, -1 invalid.
  static int J_G1OUT(double* x1, double* y1, double* x2, double* y2, double* tol, double* points, int* vpp, int* ix,
                     int* iy, int* triangle, double* ox, double* oy, double* t);
  // Walks through the links to the triangle holding a point; 0 done.
  static int IX_TRD2(int* triangles, int* links, int* triangleCount, int* start, int* maxSteps, double* points,
                     int* vpp, int* ix, int* iy, int* number, double* point, int* steps);
  // Contour segment, downhill direction and slope of one triangle; 0 done.
  static int ISO_TR4(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3, double* level, double* ax, double* ay, double* bx, double* by, double* gx, double* gy,
                     double* slope, double* count);
  // Crossing points of two sets of chains; 0 done.
  static int JJ_SLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list1,
                    int* count1, int* list2, int* count2, int* result, int* resultCount, double* tol);
  // Inserts into chains the points where they cross; 0 done.
  static int JJ_SLJ(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list,
                    int* count, int* listCap, double* tol);
  // Flips an edge of a triangulation (convex pairs; Delaunay-improving unless forced); 0 done, 2 border edge.
  static int JI_FLPG(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                     int* pointCount, int* triangle, int* edge, int* force, int* flipped, int* other);
  // Adds the buffer's last point to a Delaunay triangulation; 0 done.
  static int J_ADDTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     int* triangles, int* links, int* triangleCount, int* triangleCap, char* flags);
  // Triangulation from three groups of polylines, the third group as break lines or loose points; 0 done.
  static int J_TRS4S(double* outline, int* outlineCount, double* second, int* secondCount, double* third,
                     int* thirdCount, double* tol, double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount,
                     int* pointCap, int* extra1, int* extra1Count, int* extra1Cap, int* extra2, int* extra2Count,
                     int* extra2Cap, int* extra3, int* extra3Count, int* extra3Cap, int* triangles, int* links,
                     int* triangleCount, int* triangleCap, int* extra4, int* extra4Count, int* extra4Cap, int* extra5,
                     int* mode);
  // Removes a point from a Delaunay triangulation and fills the hole; 0 done, 2 unused point.
  static int J_DEPTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                     int* triangleCount, int* triangleCap, int* number, int* work, int* workCap, int* removed,
                     int* added);
  // A polyline draped on, kept over, and piercing a surface; 0 done.
  static int JV_PRZM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                     int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount, double* polyline,
                     int* polylineCount, int* list1, int* list2, double* result1, int* result1Count, int* result1Cap,
                     double* result2, int* result2Count, int* result2Cap, double* result3, int* result3Count,
                     int* result3Cap);
  // Profile records (station, x, y, z) of a polyline over a surface; 0 done.
  static int JV_PRFM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                     int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount, int* list1, int* list2,
                     double* polyline, int* polylineCount, int* closed, char* flags, int* recordCount,
                     int* recordCap, double* records);
  // Contours of one triangle at every multiple of an interval, index levels marked; 0 done.
  static int ISO_TR2(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3, double* interval, int* capacity, double* segments, int* count, int* levels,
                     int* indexEvery, int* indexFlags, int* lowest, int* highest, int* direction, int* touched);
  // Sorts points by the region of a contour list; 0 done.
  static int J_STRP(double* coords, int* vpp, int* ix, int* iy, int* pointCount, char* flags, int* contourList,
                    int* contourCount, int* pointList, int* pointListCount, int* inside, int* insideCount,
                    int* insideCap, int* outside, int* outsideCount, int* outsideCap, int* on, int* rings, double* tol);
  // Nesting depth and parent of each ring of a contour list, optionally oriented; 0 done.
  static int JJ_CR29(double* coords, int* vpp, int* ix, int* iy, int* list, int* count, int* depths, int* parents,
                     int* ringCount, int* capacity, int* orient, int* outerCount, double* tol);
  // Union of the regions of two contour lists; *holeCount the result's holes; 0 done.
  static int JJ_CR5R(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                     int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount,
                     int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap, int* pairs,
                     int* pairCapacity, int* holeCount);
  // Difference of the regions of two contour lists (*mode 1 first minus second, 2 second minus
  // first, 3 symmetric); 0 done.
  static int JJ_CR5P(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                     int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount,
                     int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap, int* pairs,
                     int* pairCapacity, int* mode, int* ringCount, int* holeCount);
  // Cut and fill volumes of a surface against a level and the plan area measured; 0 done.
  static int J_ADTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                    char* marks, double* level, int* triangleCount, int* skipMark, int* counted,
                    int* crossing, double* cut, double* fill, double* planArea);
  // Profile over a surface with a start station, its runs and height range; 0 done. Not guarded.
  static int JV_PRFC(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     int* triangles, int* links, int* triangleCount, int* boundary, int* boundaryCount,
                     double* polyline, int* polylineCount, int* closed, double* records, int* recordCap,
                     double* startStation, char* flags, int* recordCount, int* runCount, double* minZ,
                     double* maxZ);
  // Cut and fill volumes of a range of triangles against a sloping plane, plan and surface areas; 0 done.
  static int J_ADTR2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                     double* plane, int* triangleCount, int* first, int* last, int* counted, int* crossing, int* above,
                     int* below, int* largest, double* cut, double* fill, double* planArea, double* surfaceArea);
  // A plan polyline sampled at a regular interval over a surface (station, x, y, z records); 0 done.
  static int NJ_PRF2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                     int* triangleCount, double* xy, int* xyCount, double* interval, int* closed, int* recordCap,
                     double* records, double* startStation, char* flags, int* recordCount, int* onCount,
                     double* length);
  // Sections along a plan polyline, volumes between surfaces, height matrices, edge flips,
  // break lines and boundaries in an existing triangulation (see the native library's
  // NativeTinSections.h, NativeTinVolumes.h and NativeTinBreaklines.h).
  // Section of a surface along a polyline of point numbers; 0 done.
  static int J_SECR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                    int* triangleCount, int* line, int* lineCount, int* closed, int* recordCap, int* recordCount,
                    int* segments, int* recordTriangles, int* runCount, int* onCount, int* work, double* records,
                    int* kinds);
  // Sections of two surfaces along a plan polyline with the cut and fill areas between them; 0 done.
  static int JJ_SECA(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* on1, int* runs1, int* work1, double* points2, int* vpp2,
                     int* ix2, int* iy2, int* iz2, int* pointCount2, int* triangles2, int* links2,
                     int* triangleCount2, int* on2, int* runs2, int* work2, double* xy, int* xyCount, int* closed,
                     int* recordCap, int* recordCount, int* segments, int* flags, int* crossings, int* pieceCap,
                     int* pieceCount, double* records, int* pieceFirst, int* pieceLast, int* pieceSign, int* both,
                     int* firstBoth, int* lastBoth, int* deepestCut, int* deepestFill, int* work, int* workCap,
                     double* cutArea, double* fillArea);
  // Exact cut and fill volumes between two surfaces with per-triangle classes; 0 done.
  static int JN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                     int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                     int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                     int* last2, int* counted2, int* classes, int* above, int* below, int* mixed, int* uncovered2,
                     int* swap, double* cut, double* fill, double* overlap, double* cutArea, double* fillArea,
                     double* area1, double* area2, double* maxDifference);
  // Cut and fill volumes between two surfaces by the grid method; 0 done.
  static int JN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                     int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                     int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                     int* last2, int* columns, int* rows, int* cells, double* step, double* cut, double* fill,
                     double* area, double* originX, double* originY, double* maxDifference);
  // Height (or slope) matrix of a surface on a regular grid; 0 done.
  static int JN_MTR5(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles, int* links,
                     int* triangleCount, int* first, int* last, int* columns, int* rows, int* matrixCap,
                     int* onCount, int* offCount, double* grid, int* mode, int* lowest, int* highest,
                     int* nodeTriangles, int* work, int* workCap, double* matrix, int* flags);
  // Triangulation of a height matrix; 0 done.
  static int JN_MTR7(double* matrix, int* columns, int* rows, int* flags, int* diagonal, int* firstColumn,
                     int* lastColumn, int* firstRow, int* lastRow, int* skipped, int* halfCells, double* grid,
                     int* vpp, int* ix, int* iy, int* iz, int* pointCap, int* pointCount, double* points,
                     int* triangles, int* links, int* triangleCount, int* triangleCap, int* nodePoints,
                     int* borderEdges, int* work, int* workCap);
  // Cut and fill volumes and areas between two surfaces; 0 done.
  static int IN_MTR1(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                     int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                     int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                     int* last2, int* counted2, double* cut, double* fill, double* overlap, double* cutArea,
                     double* fillArea, double* area1);
  // The same with the second surface raised by *shift; 0 done.
  static int IN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                     int* largest, int* uncovered1, int* work1, double* points2, double* shift, int* vpp2, int* ix2,
                     int* iy2, int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2,
                     int* first2, int* last2, int* counted2, double* cut, double* fill, double* overlap,
                     double* cutArea, double* fillArea, double* area1);
  // Plan centres of the cut and fill volumes between two surfaces; 0 done.
  static int IN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                     int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                     int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                     int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                     int* last2, int* counted2, double* cutX, double* cutY, double* fillX, double* fillY,
                     double* cut, double* fill);
  // Lawson flips towards the constrained Delaunay triangulation, or one forced flip; 0 done.
  static int JJ_FLP2(double* points, double* minArea, double* angleBefore, double* angleAfter, int* vpp, int* ix,
                     int* iy, int* iz, int* pointCount, int* triangles, int* links, int* triangleCount,
                     int* constraints, int* constraintCount, int* seeds, int* seedCount, int* mode, int* triangle,
                     int* neighbour, int* maxSteps, int* flipped, int* checked, int* log, int* logCap,
                     int* logCount, int* kept, int* steps, int* work);
  // Break lines forced into a triangulation; 0 done.
  static int JJ_BR10(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount,
                     int* edgeCap, double* lines, int* lvpp, int* lix, int* liy, int* liz, int* lineCount,
                     int* zMode, char* lineFlags, int* added, int* crossings, int* outside, int* flipped,
                     int* lineNumbers, int* chain, int* chainCount, int* chainCap, int* maxSteps, double* tol,
                     int* steps, int* work, int* workCap);
  // Break lines then boundaries clipping the triangulation; 0 done.
  static int JJ_BR30(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap,
                     int* chain, int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy,
                     int* liz, int* lineCount, int* zMode, int* edges, int* edgeCount, int* edgeCap,
                     int* lineNumbers, int* lineAdded, int* lineCrossings, int* lineOutside, int* flipped,
                     double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount, double* tol,
                     int* mode, int* boundaryNumbers, int* boundaryFlags, int* boundaryAdded,
                     int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused, int* rings,
                     int* lineFlags, int* skippedSegments, int* work, int* workCap, double* info, int* maxSteps,
                     int* steps);
  // Boundaries cut into a triangulation; 0 done.
  static int JJ_BR01(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount,
                     int* edgeCap, double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount,
                     int* mode, char* pointFlags, int* added, int* crossings, int* removed,
                     int* boundaryNumbers, int* chain, int* chainCount, int* chainCap, int* maxSteps, double* tol,
                     int* steps, int* work, int* workCap);
  // Boundaries then break lines into what is left; 0 done.
  static int JJ_BR03(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                     char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap,
                     int* chain, int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy,
                     int* liz, int* lineCount, int* zMode, int* edges, int* edgeCount, int* edgeCap,
                     int* lineNumbers, int* lineAdded, int* lineCrossings, int* lineOutside, int* flipped,
                     int* clipped, double* boundaries, int* bvpp, int* bix, int* biy, int* biz,
                     int* boundaryCount, double* tol, int* mode, int* boundaryNumbers, int* boundaryFlags,
                     int* boundaryAdded, int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused,
                     int* rings, int* lineFlags, int* skippedSegments, int* work, int* workCap, double* info,
                     int* maxSteps, int* steps, int* boundaryFlips);
};
