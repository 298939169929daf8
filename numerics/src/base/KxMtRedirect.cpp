// KxMtRedirect: pass-through wrappers over the native routines.
#include <numerics/KxMtRedirect.h>
#include <numerics/NativeCall.h>

namespace {

// Hands calls on to the routines of kxNative(), argument by argument, and returns their result. A
// wrapper passes its pointers in the order received and reads none of them, so array sizes,
// 1-based or 0-based indices and null handling belong to the caller and the routine. Where the
// interface has a char buffer, kxnum::bytes turns the pointer into the signed char pointer the
// routine takes. Calls normally run through KX_NATIVE_CALL with this unit name and a value of the
// return type, which is 0, 0.0, -1 or -10 depending on the wrapper. No state is kept between calls
// here.
const wchar_t* const kKxMtRedirectUnit = L"KxMtRedirect";

}  // namespace

namespace kxnum {
namespace {

// The byte buffers reach the routines as they came: the same bytes, seen as the routines' type.
signed char* bytes(char* p) { return reinterpret_cast<signed char*>(p); }

}  // namespace
}  // namespace kxnum

// None of the six pointers is dereferenced, so a null pointer or a negative count reaches the
// routine unchanged. A check that a caller relies on has to be made before this call or inside the
// routine.
int KxMtRedirect::JJ_CRI(double* coords, int* vpp, int* ix, int* iy, int* list, int* count) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_JJ_CRI(coords, vpp, ix, iy, list, count));
}

// char and signed char are distinct types in C++, and their pointers do not convert implicitly,
// hence the cast on flags. Only the pointer is converted: what the routine stores lands in the
// caller's buffer. A byte with all bits set is read as -1 by the routine, even where plain char is
// unsigned.
int KxMtRedirect::J_STRL(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                         char* flags, double* tol, int* contourList, int* contourCount, int* contourCap,
                         int* objectList, int* objectCount, int* objectCap) {
  // bytes() sits in an unnamed namespace inside kxnum. Its name is visible through kxnum, which is
  // why the qualified call works from these global members, but it cannot be used from another
  // source file.
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_STRL(coords, vpp, ix, iy, iz, pointCount, capacity, kxnum::bytes(flags), tol, contourList,
                                             contourCount, contourCap, objectList, objectCount, objectCap));
}

// Nine int pointers follow capacity: list, count and capacity for first, second and result. The
// compiler cannot tell them apart, so the order in the call has to be compared by eye with the
// signature. The tolerance comes after the result group, unlike in JJ_CR5R, where it comes before
// it.
int KxMtRedirect::JJ_CR1S(double* coords, int* vpp, int* ix, int* iy, int* pointCount, int* capacity, int* firstList,
                          int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap,
                          int* resultList, int* resultCount, int* resultCap, double* tol, int* pairs,
                          int* pairCapacity) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_CR1S(coords, vpp, ix, iy, pointCount, capacity, firstList, firstCount, firstCap, secondList,
                            secondCount, secondCap, resultList, resultCount, resultCap, tol, pairs, pairCapacity));
}

// Two buffers can be bounded here: capacity follows pointCount and goes with the coordinates,
// listCap follows count and goes with the list. They are separate variables of the same type, so
// one must not be passed for the other.
int KxMtRedirect::JJ_CRLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                          int* list, int* count, int* listCap, double* tol) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0, kxNative().KX_JJ_CRLI(coords, vpp, ix, iy, iz, pointCount, capacity, list, count, listCap, tol));
}

// The list and its count lead and the coordinates follow, the opposite of JJ_CRI. The query
// position is given as two separate double pointers, not as one array.
int KxMtRedirect::MM_KKKA(int* list, int* count, double* coords, int* vpp, int* ix, int* iy, double* px, double* py,
                          double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_MM_KKKA(list, count, coords, vpp, ix, iy, px, py, tol));
}

// marks is a char buffer and goes through bytes(), while work is an int buffer and goes as it is.
// Neither has a capacity argument; the one size the routine receives is n.
int KxMtRedirect::II_DENT(double* coords, int* vpp, int* ix, int* iy, int* n, double* tol, char* marks,
                          int* work) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
      kxNative().KX_II_DENT(coords, vpp, ix, iy, n, tol, kxnum::bytes(marks), work));
}

// There are no column indices here, just the stride vpp. Both n and value are int pointers next to
// each other, so exchanging them would compile and give the routine the wrong count.
int KxMtRedirect::J_CLNT(double* coords, int* vpp, int* n, int* value, char* marks) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_J_CLNT(coords, vpp, n, value, kxnum::bytes(marks)));
}

// The result comes back by value as a double, so the macro gets 0.0 and not the 0 of the int
// wrappers. The three inputs are still pointers and need variables of exactly these types.
double KxMtRedirect::FM_GRD(int* degrees, int* minutes, double* seconds) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0.0, kxNative().KX_FM_GRD(degrees, minutes, seconds));
}

// degrees and minutes are int pointers and seconds is a double pointer, the same types as in
// FM_GRD, so the same three variables can serve both calls. The decimal value comes first and the
// int result is separate from all four.
int KxMtRedirect::JM_GRMS(double* decimalDegrees, int* degrees, int* minutes, double* seconds) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_JM_GRMS(decimalDegrees, degrees, minutes, seconds));
}

// The argument is a pointer, so a caller cannot pass a literal and needs a double variable to
// point to.
double KxMtRedirect::FM_GRRD(double* degrees) { return KX_NATIVE_CALL(kKxMtRedirectUnit, 0.0,
    kxNative().KX_FM_GRRD(degrees)); }

// Has the same signature as FM_GRRD. Calling the other routine here would compile, so the routine
// name is the one thing to check when editing either wrapper.
double KxMtRedirect::FM_RDGR(double* radians) { return KX_NATIVE_CALL(kKxMtRedirectUnit, 0.0,
    kxNative().KX_FM_RDGR(radians)); }

// Calls the routine directly, without KX_NATIVE_CALL, so neither the unit name nor a substitute
// value takes part and the routine's int is returned as it is.
int KxMtRedirect::MM_KA4(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3) {
  return kxNative().KX_MM_KA4(x1, y1, x2, y2, x3, y3);
}

// Another direct call without the macro. All sixteen arguments are double pointers: three s pairs,
// the p pair, three r pairs and the o pair. A shifted or exchanged argument would compile, so x
// and y have to stay paired in this order.
int KxMtRedirect::J_AFFTR(double* s1x, double* s1y, double* s2x, double* s2y, double* s3x, double* s3y, double* px,
                          double* py, double* r1x, double* r1y, double* r2x, double* r2y, double* r3x, double* r3y,
                          double* ox, double* oy) {
  return kxNative().KX_J_AFFTR(s1x, s1y, s2x, s2y, s3x, s3y, px, py, r1x, r1y, r2x, r2y, r3x, r3y, ox, oy);
}

// The tests show how the lines and duplicates are coded. A row of three values of -999998 ends a
// structure line, and structure may be null when structureCount is 0. A point that repeats an
// earlier one within the tolerance gets flag 1: in a 6 x 6 grid with two repeats, flags 36 and 37
// are set and the 50 triangles stay.
int KxMtRedirect::JZ_TRI(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                         char* flags, double* structure, int* structureCount, int* chain, int* chainCount,
                         int* chainCap, int* work2, int* work2Cap, int* work3, double* info, double* tol,
                         double* maxEdge, int* triangles, int* links, int* triangleCount, int* triangleCap,
                         int* work4) {
  // Triangle corners and links count from 1, and a link of 0 marks a border edge. On the
  // comb-shaped outline of the tests a maxEdge of -10 keeps the triangles inside the closed line,
  // area 60 - 2 * 8 = 44, while -1 fills the hull with area 60. A triangleCap of 0 for a set that
  // needs one triangle returns status 3.
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JZ_TRI(points, vpp, ix, iy, iz, pointCount, pointCap, kxnum::bytes(flags), structure,
                                             structureCount, chain, chainCount, chainCap, work2, work2Cap, work3, info,
                                             tol, maxEdge, triangles, links, triangleCount, triangleCap, work4));
}

// The mesh comes first here and the points after it, the reverse of JZ_TRI. boundary is a double
// buffer and boundaryList an int buffer, each with its own count, but there is one boundaryCap,
// placed after the list's count.
int KxMtRedirect::IV_STR(int* triangles, int* links, int* triangleCount, int* triangleCap, double* points, int* vpp,
                         int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* chain, int* chainCount,
                         int* chainCap, double* tol, char* flags, double* boundary, int* boundaryCount,
                         int* boundaryList, int* boundaryListCount, int* boundaryCap, int* work) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_IV_STR(triangles, links, triangleCount, triangleCap, points, vpp, ix, iy, iz,
                                             pointCount, pointCap, chain, chainCount, chainCap, tol, kxnum::bytes(flags), boundary,
                                             boundaryCount, boundaryList, boundaryListCount, boundaryCap, work));
}

// The order at the end is interval, segmentCount, segments, capacity. ISO_TR2 has capacity and
// count the other way round; both are int pointers, so a call copied from one to the other would
// compile with the two exchanged.
int KxMtRedirect::ISO_TRZ(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                          double* y3, double* z3, double* interval, int* segmentCount, double* segments,
                          int* capacity) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0, kxNative().KX_ISO_TRZ(x1, y1, z1, x2, y2, z2, x3, y3, z3, interval, segmentCount, segments, capacity));
}

// capacity stands between the two index buffers and is the one capacity passed for them. Since all
// three are int pointers, putting it after index2, as a reader might expect, would compile but
// hand the routine a wrong buffer.
int KxMtRedirect::JI_NDX(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, char* flags,
                         int* index1, int* capacity, int* index2, double* info) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0, kxNative().KX_JI_NDX(points, vpp, ix, iy, iz, pointCount, kxnum::bytes(flags), index1, capacity, index2, info));
}

// level and tol are neighbouring double pointers, and records comes after the triangle count with
// its capacity last. The flags of JZ_TRI are not part of this call.
int KxMtRedirect::ISO_2SD(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,
                          int* triangles, int* links, int* triangleCount, double* records, int* capacity) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_ISO_2SD(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity));
}

// The parameter types match those of ISO_2SD one for one, so the two wrappers differ in nothing
// but the routine they name. A change to one argument list normally has to be considered for the
// other.
int KxMtRedirect::ISO_2SU(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,
                          int* triangles, int* links, int* triangleCount, double* records, int* capacity) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_ISO_2SU(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity));
}

// The macro value is -10 here, unlike in any other wrapper of this unit, so it must not be
// levelled to 0 or -1 when the wrappers are edited together. records goes without a count or
// capacity, so the caller has to know the room the routine needs.
int KxMtRedirect::J_OKR3U(double* px, double* py, double* c1x, double* c1y, double* r1, double* c2x, double* c2y,
                          double* r2, double* records) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -10, kxNative().KX_J_OKR3U(px, py, c1x, c1y, r1, c2x, c2y, r2, records));
}

// The int option sits between the second end point and the result buffer, and a further double
// pointer, value, follows the result capacity. Both are absent from JM_LJNP.
int KxMtRedirect::JM_LINP(double* vertices, int* vpp, int* ix, int* iy, int* iz, int* count, double* x1, double* y1,
                          double* x2, double* y2, int* option, double* result, int* resultCount, int* resultCap,
                          double* value) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JM_LINP(vertices, vpp, ix, iy, iz, count, x1, y1, x2, y2, option, result,
                                              resultCount, resultCap, value));
}

// The fifth argument is ib where JM_LINP has iz. Both are int pointers in the same position, so
// the compiler would not notice one being given for the other. The result buffer follows the
// line's end points directly.
int KxMtRedirect::JM_LJNP(double* vertices, int* vpp, int* ix, int* iy, int* ib, int* count, double* x1, double* y1,
                          double* x2, double* y2, double* result, int* resultCount, int* resultCap) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JM_LJNP(vertices, vpp, ix, iy, ib, count, x1, y1, x2, y2, result, resultCount,
                                              resultCap));
}

// Just the list and its count go along. With no capacity argument the routine is not told of any
// room beyond what count says.
int KxMtRedirect::J_DLOO(int* list, int* count) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_J_DLOO(list, count));
}

// All seven arguments are int pointers, so their order is unchecked by the compiler. capacity
// follows the list's count, and the work buffer after it has no size argument of its own.
int KxMtRedirect::J_LIMMI(int* triangles, int* links, int* triangleCount, int* list, int* count, int* capacity,
                          int* work) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
      kxNative().KX_J_LIMMI(triangles, links, triangleCount, list, count, capacity, work));
}

// The triangle count comes before the point count, while wrappers that take the points, such as
// J_MOVTR, pass the point count first. Here neither the points nor the links are handed over.
int KxMtRedirect::J_TS2(int* triangles, int* triangleCount, int* pointCount) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_J_TS2(triangles, triangleCount, pointCount));
}

// No links array goes along, so links that a caller keeps for these triangles are out of this
// call's reach. swapped is a separate int pointer after the triangle count.
int KxMtRedirect::J_TS6(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* swapped) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
      kxNative().KX_J_TS6(points, vpp, ix, iy, triangles, triangleCount, swapped));
}

// The result is returned as a double and not through a pointer. There is no argument here that
// corresponds to the inside pointer of ZH_TR.
double KxMtRedirect::ZJ_TR(int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy, int* iz,
                           double* px, double* py) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0.0,
      kxNative().KX_ZJ_TR(triangles, triangleCount, points, vpp, ix, iy, iz, px, py));
}

// Takes one triangle pointer and no triangle count, in contrast to ZJ_TR. The inside pointer gives
// the routine a place for an answer apart from the returned double, so callers should not drop it
// when exchanging the two calls.
double KxMtRedirect::ZH_TR(int* triangle, double* points, int* vpp, int* ix, int* iy, int* iz, double* px, double* py,
                           int* inside) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0.0, kxNative().KX_ZH_TR(triangle, points, vpp, ix, iy, iz, px, py, inside));
}

// The two meshes are not described alike. The first brings a point count and a point capacity, the
// second neither, so its triangles must refer to existing points by the caller's own care. The
// list triple, the work buffer and the tolerance follow both meshes.
int KxMtRedirect::J_CRTR4(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* pointCap1,
                          int* triangles1, int* triangleCount1, double* points2, int* vpp2, int* ix2, int* iy2,
                          int* iz2, int* triangles2, int* triangleCount2, int* list, int* listCount, int* listCap,
                          int* work, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_CRTR4(points1, vpp1, ix1, iy1, iz1, pointCount1, pointCap1, triangles1,
                                              triangleCount1, points2, vpp2, ix2, iy2, iz2, triangles2, triangleCount2,
                                              list, listCount, listCap, work, tol));
}

// Neither links nor a point count is passed. A caller that also holds links for these triangles
// has to consider them separately after the call.
int KxMtRedirect::J_RTR1(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_J_RTR1(points, vpp, ix, iy, triangles, triangleCount));
}

// Has the same parameter list as JJ_CRI, so a mistaken routine name in either wrapper would
// compile. Keep the KX_ name in step with the method name.
int KxMtRedirect::JJ_CRT3(double* coords, int* vpp, int* ix, int* iy, int* list, int* count) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_JJ_CRT3(coords, vpp, ix, iy, list, count));
}

// xy has no stride or column arguments, unlike the coords arrays above, so its layout cannot be
// chosen per call. count and closed are neighbouring int pointers and easy to exchange.
int KxMtRedirect::JJ_GEN0(double* xy, int* count, int* closed, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_JJ_GEN0(xy, count, closed, tol));
}

// The position px, py comes before station and offset. NJ_MC1 takes station and offset first and
// the position after them; as all four are double pointers, the compiler does not catch a call
// written in the other order.
int KxMtRedirect::NN_XYW(double* xy, int* count, double* px, double* py, double* station, double* offset) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_NN_XYW(xy, count, px, py, station, offset));
}

// extend is an int pointer between station and x. It separates the double arguments, so leaving it
// out or moving it is caught by the compiler.
int KxMtRedirect::NJ_LC(double* xy, int* count, double* station, int* extend, double* x, double* y) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_NJ_LC(xy, count, station, extend, x, y));
}

// length and area are two double pointers side by side, to be kept in this order. The returned int
// is separate from both.
int KxMtRedirect::NJ_OSJ(double* xy, int* count, double* length, double* area) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_NJ_OSJ(xy, count, length, area));
}

// The int pointer segment stands between the position px, py and the pair fx, fy, so a call that
// shifts the doubles by one place does not compile.
int KxMtRedirect::NJ_MC(double* xy, int* count, double* px, double* py, int* segment, double* fx, double* fy) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_NJ_MC(xy, count, px, py, segment, fx, fy));
}

// After station and offset come five double pointers: the pair x, y, the pair dx, dy and length.
// With seven of one type in a row, exchanging a pair is not noticed by the compiler.
int KxMtRedirect::NJ_MC1(double* xy, int* count, double* station, double* offset, double* x, double* y, double* dx,
                         double* dy, double* length) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_NJ_MC1(xy, count, station, offset, x, y, dx, dy, length));
}

// Points here use the stride and three column indices, not the bare xy array of the NJ wrappers.
// planLength comes before length, and both are double pointers.
int KxMtRedirect::JV_SS(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, double* planLength,
                        double* length) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_JV_SS(points, vpp, ix, iy, iz, count, planLength, length));
}

// number selects by pointer, and x and y are double pointers as well, so a caller needs variables
// for all three. Only the points, their count and the triangles go along; links do not.
int KxMtRedirect::J_MOVTR(double* points, int* vpp, int* ix, int* iy, int* pointCount, int* triangles,
                          int* triangleCount, int* number, double* x, double* y) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_MOVTR(points, vpp, ix, iy, pointCount, triangles, triangleCount, number, x, y));
}

// All eight arguments are int pointers, arrays and single values alike, so the compiler accepts
// them in any order. After the mesh come a and b, then triangle, edge and neighbour.
int KxMtRedirect::IX_D2LI(int* triangles, int* links, int* triangleCount, int* a, int* b, int* triangle, int* edge,
                          int* neighbour) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_IX_D2LI(triangles, links, triangleCount, a, b, triangle, edge, neighbour));
}

// The arguments resemble those of J_MOVTR, but there is no point count between iy and triangles. A
// call copied from one to the other has to gain or lose that argument.
int KxMtRedirect::JZ_NTR(double* points, int* vpp, int* ix, int* iy, int* triangles, int* triangleCount, int* number,
                         double* px, double* py) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
      kxNative().KX_JZ_NTR(points, vpp, ix, iy, triangles, triangleCount, number, px, py));
}

// Four int pointers and no points: the triangles and links go with their count and the number. No
// capacity is passed for either array.
int KxMtRedirect::J_DETR1(int* triangles, int* links, int* triangleCount, int* number) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0, kxNative().KX_J_DETR1(triangles, links, triangleCount, number));
}

// The first eight arguments, r1 to off, are the same in the JZ_CLO3, JZ_CLO3S, JZ_CLO3D and
// JZ_CLO4 wrappers and have to stay in step. What follows differs: here mode and extend come
// directly after off.
int KxMtRedirect::JZ_CLO3(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy,
                          double* off, int* mode, int* extend, double* s, double* x, double* y, double* tx, double* ty,
                          double* radius, double* angle, double* curvature) {
  // The macro value for this group of wrappers is -1 and not the usual 0, so a caller can tell it
  // from a 0 result.
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -1,
                        kxNative().KX_JZ_CLO3(r1, r2, len, bx, by, dx, dy, off, mode, extend, s, x, y, tx, ty, radius,
                                              angle, curvature));
}

// tol stands between off and mode, where JZ_CLO3 has nothing. found and side are the int pointers
// among the values after the position px, py; the rest from s to angle are double pointers.
int KxMtRedirect::JZ_CLO3S(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy,
                           double* off, double* tol, int* mode, double* px, double* py, int* found, int* side,
                           double* s, double* x, double* y, double* tx, double* ty, double* distance, double* radius,
                           double* angle) {
  // The routine is named KX_JZ_CL3S, without the O that the method name has. Building the native
  // name from the method name by adding KX_ does not work for this one.
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -1,
                        kxNative().KX_JZ_CL3S(r1, r2, len, bx, by, dx, dy, off, tol, mode, px, py, found, side, s, x, y,
                                              tx, ty, distance, radius, angle));
}

// r takes the place that tol has in JZ_CLO3S, and both are double pointers. The eight buffers x1
// to y4 share the one count and capacity passed before them.
int KxMtRedirect::JZ_CLO3D(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy,
                           double* off, double* r, int* mode, double* cx, double* cy, int* count, int* capacity,
                           double* x1, double* y1, double* x2, double* y2, double* x3, double* y3, double* x4,
                           double* y4) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -1,
                        kxNative().KX_JZ_CLO3D(r1, r2, len, bx, by, dx, dy, off, r, mode, cx, cy, count, capacity, x1,
                                               y1, x2, y2, x3, y3, x4, y4));
}

// The line's end points follow off directly, and there is no mode argument. segment is a double
// pointer placed before count and capacity, and the closing x1 to y4 are in the same order as in
// JZ_CLO3D.
int KxMtRedirect::JZ_CLO4(double* r1, double* r2, double* len, double* bx, double* by, double* dx, double* dy,
                          double* off, double* lx1, double* ly1, double* lx2, double* ly2, double* tol, double* segment,
                          int* count, int* capacity, double* x1, double* y1, double* x2, double* y2, double* x3,
                          double* y3, double* x4, double* y4) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -1,
                        kxNative().KX_JZ_CLO4(r1, r2, len, bx, by, dx, dy, off, lx1, ly1, lx2, ly2, tol, segment, count,
                                              capacity, x1, y1, x2, y2, x3, y3, x4, y4));
}

// All sixteen arguments are double pointers, so nothing but their order separates inputs from
// results. The start r1, r2, length looks like that of the JZ_CLO wrappers, but a and tau follow
// instead of the base point and direction.
int KxMtRedirect::J_CLPA1(double* r1, double* r2, double* length, double* a, double* tau, double* ex, double* ey,
                          double* tx, double* ty, double* xm, double* ym, double* shift, double* longTangent,
                          double* shortTangent, double* chord, double* chordAngle) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, -1,
                        kxNative().KX_J_CLPA1(r1, r2, length, a, tau, ex, ey, tx, ty, xm, ym, shift, longTangent,
                                              shortTangent, chord, chordAngle));
}

// flags goes through bytes() and sits before the triangles. Triangles and border each bring their
// own count and capacity, while work has no size argument. There is no capacity for the points.
int KxMtRedirect::J_TRP(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, char* flags,
                        int* triangles, int* links, int* triangleCount, int* triangleCap, int* border, int* borderCount,
                        int* borderCap, int* work, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_TRP(points, vpp, ix, iy, iz, count, kxnum::bytes(flags), triangles, links, triangleCount,
                                            triangleCap, border, borderCount, borderCap, work, tol));
}

// Leaves out iz, so the routine is not told which column holds a height; the rest matches J_TRP in
// order. A call changed from one to the other has to drop or add that one argument.
int KxMtRedirect::J_TRP2(double* points, int* vpp, int* ix, int* iy, int* count, char* flags, int* triangles,
                         int* links, int* triangleCount, int* triangleCap, int* border, int* borderCount,
                         int* borderCap, int* work, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_TRP2(points, vpp, ix, iy, count, kxnum::bytes(flags), triangles, links, triangleCount,
                                             triangleCap, border, borderCount, borderCap, work, tol));
}

// Takes neither flags nor a border list, unlike J_TRP, but does pass a point capacity and maxEdge.
// count and pointCap are neighbouring int pointers and must keep their order.
int KxMtRedirect::JZ_TRIG(double* points, int* vpp, int* ix, int* iy, int* iz, int* count, int* pointCap,
                          double* maxEdge, int* triangles, int* links, int* triangleCount, int* triangleCap,
                          int* work) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JZ_TRIG(points, vpp, ix, iy, iz, count, pointCap, maxEdge, triangles, links,
                                              triangleCount, triangleCap, work));
}

// The position is one double pointer named point, not separate px and py, so the caller needs its
// coordinates next to each other in memory. It is the first argument, ahead of the mesh.
int KxMtRedirect::IX_D3TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                          int* iz, int* number, double* distance) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_IX_D3TR(point, triangles, triangleCount, points, vpp, ix, iy, iz, number,
                                              distance));
}

// Has no iz, but more places for answers than IX_D3TR: edge, vertex and inside follow number.
// These four are int pointers in a row, so an exchange among them compiles.
int KxMtRedirect::IX_D2TR(double* point, int* triangles, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                          int* number, int* edge, int* vertex, int* inside, double* distance) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_IX_D2TR(point, triangles, triangleCount, points, vpp, ix, iy, number, edge,
                                              vertex, inside, distance));
}

// The int pointer removed comes before the double pointer maxEdge. Triangles and links go
// together, so the routine can reach both arrays of the mesh in one call.
int KxMtRedirect::J_RTR6(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         int* links, int* triangleCount, int* removed, double* maxEdge) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_RTR6(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount,
                                             removed, maxEdge));
}

// Agrees with J_RTR6 up to removed. Then value stands where maxEdge was, with the same type, and
// mode follows, so the meaning of the double cannot be taken over from J_RTR6.
int KxMtRedirect::J_RTR7(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         int* links, int* triangleCount, int* removed, double* value, int* mode) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_RTR7(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount,
                                             removed, value, mode));
}

// points comes without stride or column indices. xs, ys, segments and directions are four separate
// buffers, yet one capacity is passed, so the caller has to size all of them with that single
// number in mind.
int KxMtRedirect::ISO_X3(double* points, int* count, double* level, int* found, int* capacity, double* xs, double* ys,
                         int* segments, int* directions) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_ISO_X3(points, count, level, found, capacity, xs, ys, segments, directions));
}

// triangleCount does not follow triangles here. Nine double pointers, nx to zMax, stand between
// them, and number and orientation come after the count. Inserting the count at its usual place
// would not compile.
int KxMtRedirect::J_GRTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         double* nx, double* ny, double* nz, double* slope, double* aspect, double* planArea,
                         double* area, double* zMin, double* zMax, int* triangleCount, int* number, int* orientation) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_GRTR(points, vpp, ix, iy, iz, pointCount, triangles, nx, ny, nz, slope, aspect,
                                             planArea, area, zMin, zMax, triangleCount, number, orientation));
}

// triangleCount again stands late, after nine double pointers from level to maxSlope. It is
// followed by first and last, three int pointers in a row whose order the compiler cannot check.
int KxMtRedirect::J_TRGR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         double* level, double* planArea, double* area, double* above, double* below, double* zMin,
                         double* zMax, double* meanSlope, double* maxSlope, int* triangleCount, int* first, int* last) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_TRGR(points, vpp, ix, iy, iz, pointCount, triangles, level, planArea, area,
                                             above, below, zMin, zMax, meanSlope, maxSlope, triangleCount, first,
                                             last));
}

// list, count and capacity form one group, and onBorder after them is a further int pointer with
// no capacity of its own.
int KxMtRedirect::J_LMPT(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         int* links, int* triangleCount, int* list, int* count, int* capacity, int* onBorder) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_LMPT(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, list,
                                             count, capacity, onBorder));
}

// One triangle pointer goes along, without a count. The tolerance comes before the points here, so
// it is the fifth double pointer in a row after the two end points and must not slip among them.
int KxMtRedirect::J_G1OUT(double* x1, double* y1, double* x2, double* y2, double* tol, double* points, int* vpp,
                          int* ix, int* iy, int* triangle, double* ox, double* oy, double* t) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
      kxNative().KX_J_G1OUT(x1, y1, x2, y2, tol, points, vpp, ix, iy, triangle, ox, oy, t));
}

// maxSteps is passed right after start and steps comes last, so the limit and the counter are far
// apart though both are int pointers. The position is a single point pointer, as in IX_D2TR.
int KxMtRedirect::IX_TRD2(int* triangles, int* links, int* triangleCount, int* start, int* maxSteps, double* points,
                          int* vpp, int* ix, int* iy, int* number, double* point, int* steps) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_IX_TRD2(triangles, links, triangleCount, start, maxSteps, points, vpp, ix, iy,
                                              number, point, steps));
}

// All eighteen arguments are double pointers, and that includes count, which is an int pointer in
// ISO_TRZ and ISO_TR2. A caller therefore needs a double variable for the count here.
int KxMtRedirect::ISO_TR4(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                          double* y3, double* z3, double* level, double* ax, double* ay, double* bx, double* by,
                          double* gx, double* gy, double* slope, double* count) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_ISO_TR4(x1, y1, z1, x2, y2, z2, x3, y3, z3, level, ax, ay, bx, by, gx, gy, slope,
                                              count));
}

// Two input lists with their counts and one result with its count, but no capacity for the result.
// The room for it has to be arranged by the caller; pointCap bounds the points, not the lists.
int KxMtRedirect::JJ_SLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                         int* list1, int* count1, int* list2, int* count2, int* result, int* resultCount, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JJ_SLI(coords, vpp, ix, iy, iz, pointCount, pointCap, list1, count1, list2,
                                             count2, result, resultCount, tol));
}

// Works with a single list that has a capacity, listCap, unlike the lists of JJ_SLI. The same list
// pointer serves as the place for input and for anything the routine stores in it.
int KxMtRedirect::JJ_SLJ(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* list,
                         int* count, int* listCap, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JJ_SLJ(coords, vpp, ix, iy, iz, pointCount, pointCap, list, count, listCap, tol));
}

// The five closing int pointers are triangle, edge, force, flipped and other. triangle and edge
// are pointers to single values, so they need variables even for fixed choices.
int KxMtRedirect::JI_FLPG(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                          int* pointCount, int* triangle, int* edge, int* force, int* flipped, int* other) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JI_FLPG(triangles, links, triangleCount, points, vpp, ix, iy, pointCount,
                                              triangle, edge, force, flipped, other));
}

// flags comes last here, after both capacities, and not next to the points as in JZ_TRI. It still
// needs the cast, since the routine takes signed char.
int KxMtRedirect::J_ADDTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          int* triangles, int* links, int* triangleCount, int* triangleCap, char* flags) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_ADDTR(points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links,
                                              triangleCount, triangleCap, kxnum::bytes(flags)));
}

// Three double arrays with their counts lead, ahead of the tolerance and the points. extra1 to
// extra4 are groups of buffer, count and capacity, while extra5 is a bare pointer followed by
// mode. The groups extra1 to extra3 stand before the triangles and extra4 after them.
int KxMtRedirect::J_TRS4S(double* outline, int* outlineCount, double* second, int* secondCount, double* third,
                          int* thirdCount, double* tol, double* points, int* vpp, int* ix, int* iy, int* iz,
                          int* pointCount, int* pointCap, int* extra1, int* extra1Count, int* extra1Cap, int* extra2,
                          int* extra2Count, int* extra2Cap, int* extra3, int* extra3Count, int* extra3Cap,
                          int* triangles, int* links, int* triangleCount, int* triangleCap, int* extra4,
                          int* extra4Count, int* extra4Cap, int* extra5, int* mode) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_TRS4S(outline, outlineCount, second, secondCount, third, thirdCount, tol,
                                              points, vpp, ix, iy, iz, pointCount, pointCap, extra1, extra1Count,
                                              extra1Cap, extra2, extra2Count, extra2Cap, extra3, extra3Count, extra3Cap,
                                              triangles, links, triangleCount, triangleCap, extra4, extra4Count,
                                              extra4Cap, extra5, mode));
}

// work is bounded by workCap, in contrast to many wrappers above whose work buffer has no size.
// removed and added follow as two int pointers whose order matters.
int KxMtRedirect::J_DEPTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                          int* links, int* triangleCount, int* triangleCap, int* number, int* work, int* workCap,
                          int* removed, int* added) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_DEPTR(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount,
                                              triangleCap, number, work, workCap, removed, added));
}

// The polyline and its count come before list1 and list2. JV_PRFM has them the other way round, so
// the two argument lists cannot be copied from each other. Three result buffers follow, each with
// its count and capacity.
int KxMtRedirect::JV_PRZM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                          int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount, double* polyline,
                          int* polylineCount, int* list1, int* list2, double* result1, int* result1Count,
                          int* result1Cap, double* result2, int* result2Count, int* result2Cap, double* result3,
                          int* result3Count, int* result3Cap) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JV_PRZM(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount,
                                              pointCap, boundary, boundaryCount, polyline, polylineCount, list1, list2,
                                              result1, result1Count, result1Cap, result2, result2Count, result2Cap,
                                              result3, result3Count, result3Cap));
}

// list1 and list2 precede the polyline here. The records buffer is last, with recordCount and
// recordCap already passed before it, and flags needs the cast.
int KxMtRedirect::JV_PRFM(int* triangles, int* links, int* triangleCount, double* points, int* vpp, int* ix, int* iy,
                          int* iz, int* pointCount, int* pointCap, int* boundary, int* boundaryCount, int* list1,
                          int* list2, double* polyline, int* polylineCount, int* closed, char* flags,
                          int* recordCount, int* recordCap, double* records) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JV_PRFM(triangles, links, triangleCount, points, vpp, ix, iy, iz, pointCount,
                                              pointCap, boundary, boundaryCount, list1, list2, polyline, polylineCount,
                                              closed, kxnum::bytes(flags), recordCount, recordCap, records));
}

// capacity comes directly after interval and count after segments, the reverse of ISO_TRZ. From
// count on there are eight int pointers in a row, so a value added in the middle has to be placed
// with care.
int KxMtRedirect::ISO_TR2(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                          double* y3, double* z3, double* interval, int* capacity, double* segments, int* count,
                          int* levels, int* indexEvery, int* indexFlags, int* lowest, int* highest, int* direction,
                          int* touched) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_ISO_TR2(x1, y1, z1, x2, y2, z2, x3, y3, z3, interval, capacity, segments, count,
                                              levels, indexEvery, indexFlags, lowest, highest, direction, touched));
}

// inside and outside are bounded by their own capacities, but on and rings are not. The char flags
// are cast, and the int lists that follow them are passed as they are.
int KxMtRedirect::J_STRP(double* coords, int* vpp, int* ix, int* iy, int* pointCount, char* flags,
                         int* contourList, int* contourCount, int* pointList, int* pointListCount, int* inside,
                         int* insideCount, int* insideCap, int* outside, int* outsideCount, int* outsideCap, int* on,
                         int* rings, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_STRP(coords, vpp, ix, iy, pointCount, kxnum::bytes(flags), contourList, contourCount,
                                             pointList, pointListCount, inside, insideCount, insideCap, outside,
                                             outsideCount, outsideCap, on, rings, tol));
}

// Ten of the thirteen arguments from vpp on are int pointers in sequence. ringCount and capacity
// come between parents and orient, so orient is not next to the arrays depths and parents.
int KxMtRedirect::JJ_CR29(double* coords, int* vpp, int* ix, int* iy, int* list, int* count, int* depths, int* parents,
                          int* ringCount, int* capacity, int* orient, int* outerCount, double* tol) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JJ_CR29(coords, vpp, ix, iy, list, count, depths, parents, ringCount, capacity,
                                              orient, outerCount, tol));
}

// tol stands between the second list's capacity and the result list, where it divides the int
// pointers into two runs. The pairs buffer has pairCapacity but no count argument.
int KxMtRedirect::JJ_CR5R(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                          int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount,
                          int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap, int* pairs,
                          int* pairCapacity, int* holeCount) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JJ_CR5R(coords, vpp, ix, iy, iz, pointCount, capacity, firstList, firstCount,
                                              firstCap, secondList, secondCount, secondCap, tol, resultList,
                                              resultCount, resultCap, pairs, pairCapacity, holeCount));
}

// Equals JJ_CR5R up to pairCapacity and then adds mode and ringCount before holeCount. holeCount
// is last in both, so the additions must go in front of it and not at the end.
int KxMtRedirect::JJ_CR5P(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                          int* firstList, int* firstCount, int* firstCap, int* secondList, int* secondCount,
                          int* secondCap, double* tol, int* resultList, int* resultCount, int* resultCap, int* pairs,
                          int* pairCapacity, int* mode, int* ringCount, int* holeCount) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JJ_CR5P(coords, vpp, ix, iy, iz, pointCount, capacity, firstList, firstCount,
                                              firstCap, secondList, secondCount, secondCap, tol, resultList,
                                              resultCount, resultCap, pairs, pairCapacity, mode, ringCount,
                                              holeCount));
}

// marks goes through bytes() and stands between triangles and level. skipMark is an int pointer
// while marks holds bytes, so the two are compared across different types and a skip value has to
// fit into a signed byte to match one.
int KxMtRedirect::J_ADTR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         char* marks, double* level, int* triangleCount, int* skipMark, int* counted,
                         int* crossing, double* cut, double* fill, double* planArea) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_ADTR(points, vpp, ix, iy, iz, pointCount, triangles, kxnum::bytes(marks), level,
                                             triangleCount, skipMark, counted, crossing, cut, fill, planArea));
}

// records comes before its capacity recordCap, and recordCount follows only after startStation and
// flags. runCount is next to recordCount with the same type, so the order of these two is for the
// maintainer to keep.
int KxMtRedirect::JV_PRFC(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          int* triangles, int* links, int* triangleCount, int* boundary, int* boundaryCount,
                          double* polyline, int* polylineCount, int* closed, double* records, int* recordCap,
                          double* startStation, char* flags, int* recordCount, int* runCount, double* minZ,
                          double* maxZ) {
  // Called directly, without KX_NATIVE_CALL, so no unit name and no substitute value go along. The
  // flags cast is needed all the same, because it concerns the argument type and not the macro.
  return kxNative().KX_JV_PRFC(points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links, triangleCount,
                               boundary, boundaryCount, polyline, polylineCount, closed, records, recordCap,
                               startStation, kxnum::bytes(flags), recordCount, runCount, minZ, maxZ);
}

// plane is a double pointer that takes the place of marks and level in J_ADTR, so there is no byte
// buffer and no cast. Eight int pointers, triangleCount to largest, then separate it from the four
// double results.
int KxMtRedirect::J_ADTR2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                          double* plane, int* triangleCount, int* first, int* last, int* counted, int* crossing,
                          int* above, int* below, int* largest, double* cut, double* fill, double* planArea,
                          double* surfaceArea) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_ADTR2(points, vpp, ix, iy, iz, pointCount, triangles, plane, triangleCount,
                                              first, last, counted, crossing, above, below, largest, cut, fill,
                                              planArea, surfaceArea));
}

// recordCap comes before records here and after it in JV_PRFC. Since one is an int and the other a
// double pointer, a call copied with the wrong order does not compile.
int KxMtRedirect::NJ_PRF2(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                          int* links, int* triangleCount, double* xy, int* xyCount, double* interval, int* closed,
                          int* recordCap, double* records, double* startStation, char* flags, int* recordCount,
                          int* onCount, double* length) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_NJ_PRF2(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, xy,
                                              xyCount, interval, closed, recordCap, records, startStation, kxnum::bytes(flags),
                                              recordCount, onCount, length));
}

// The line is an int list with a count, not the double xy array that NJ_PRF2 takes. The int
// buffers segments and recordTriangles come well before records, and kinds comes after it.
int KxMtRedirect::J_SECR(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                         int* links, int* triangleCount, int* line, int* lineCount, int* closed, int* recordCap,
                         int* recordCount, int* segments, int* recordTriangles, int* runCount, int* onCount, int* work,
                         double* records, int* kinds) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_J_SECR(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount, line,
                                             lineCount, closed, recordCap, recordCount, segments, recordTriangles,
                                             runCount, onCount, work, records, kinds));
}

// flags is an int buffer in this wrapper, so it goes without bytes(), unlike most other flags
// here. Each mesh brings its own on, runs and work arguments, and a further work with workCap
// serves the whole call.
int KxMtRedirect::JJ_SECA(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* on1, int* runs1, int* work1, double* points2,
                          int* vpp2, int* ix2, int* iy2, int* iz2, int* pointCount2, int* triangles2, int* links2,
                          int* triangleCount2, int* on2, int* runs2, int* work2, double* xy, int* xyCount, int* closed,
                          int* recordCap, int* recordCount, int* segments, int* flags, int* crossings, int* pieceCap,
                          int* pieceCount, double* records, int* pieceFirst, int* pieceLast, int* pieceSign, int* both,
                          int* firstBoth, int* lastBoth, int* deepestCut, int* deepestFill, int* work, int* workCap,
                          double* cutArea, double* fillArea) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_SECA(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, on1, runs1,
                            work1, points2, vpp2, ix2, iy2, iz2, pointCount2, triangles2, links2, triangleCount2, on2,
                            runs2, work2, xy, xyCount, closed, recordCap, recordCount, segments, flags, crossings,
                            pieceCap, pieceCount, records, pieceFirst, pieceLast, pieceSign, both, firstBoth, lastBoth,
                            deepestCut, deepestFill, work, workCap, cutArea, fillArea));
}

// The first sixteen arguments describe the first mesh together with first1 to work1; the second
// mesh starts at points2. This leading block is shared by JN_MTR3 and IN_MTR1, so a change in one
// calls for a look at the others.
int KxMtRedirect::JN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                          int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                          int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                          int* last2, int* counted2, int* classes, int* above, int* below, int* mixed, int* uncovered2,
                          int* swap, double* cut, double* fill, double* overlap, double* cutArea, double* fillArea,
                          double* area1, double* area2, double* maxDifference) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JN_MTR2(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                            last1, counted1, pieces, largest, uncovered1, work1, points2, vpp2, ix2, iy2, iz2,
                            pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, classes, above,
                            below, mixed, uncovered2, swap, cut, fill, overlap, cutArea, fillArea, area1, area2,
                            maxDifference));
}

// Agrees with JN_MTR2 for 27 arguments, up to last2. The next one is columns where JN_MTR2 has
// counted2; both are int pointers, so the difference is not caught by the compiler at that place.
int KxMtRedirect::JN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                          int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                          int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                          int* last2, int* columns, int* rows, int* cells, double* step, double* cut, double* fill,
                          double* area, double* originX, double* originY, double* maxDifference) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JN_MTR3(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                            last1, counted1, pieces, largest, uncovered1, work1, points2, vpp2, ix2, iy2, iz2,
                            pointCount2, triangles2, links2, triangleCount2, first2, last2, columns, rows, cells, step,
                            cut, fill, area, originX, originY, maxDifference));
}

// flags is an int buffer here and needs no cast. matrixCap stands far ahead of matrix, right after
// columns and rows, while workCap follows its work buffer directly.
int KxMtRedirect::JN_MTR5(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* triangles,
                          int* links, int* triangleCount, int* first, int* last, int* columns, int* rows,
                          int* matrixCap, int* onCount, int* offCount, double* grid, int* mode, int* lowest,
                          int* highest, int* nodeTriangles, int* work, int* workCap, double* matrix, int* flags) {
  return KX_NATIVE_CALL(kKxMtRedirectUnit, 0,
                        kxNative().KX_JN_MTR5(points, vpp, ix, iy, iz, pointCount, triangles, links, triangleCount,
                                              first, last, columns, rows, matrixCap, onCount, offCount, grid, mode,
                                              lowest, highest, nodeTriangles, work, workCap, matrix, flags));
}

// The matrix and its size lead, and flags is an int buffer as in JN_MTR5. The points follow their
// own capacity and count here, so pointCap comes before pointCount, the reverse of the usual
// order.
int KxMtRedirect::JN_MTR7(double* matrix, int* columns, int* rows, int* flags, int* diagonal, int* firstColumn,
                          int* lastColumn, int* firstRow, int* lastRow, int* skipped, int* halfCells, double* grid,
                          int* vpp, int* ix, int* iy, int* iz, int* pointCap, int* pointCount, double* points,
                          int* triangles, int* links, int* triangleCount, int* triangleCap, int* nodePoints,
                          int* borderEdges, int* work, int* workCap) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JN_MTR7(matrix, columns, rows, flags, diagonal, firstColumn, lastColumn, firstRow, lastRow, skipped,
                            halfCells, grid, vpp, ix, iy, iz, pointCap, pointCount, points, triangles, links,
                            triangleCount, triangleCap, nodePoints, borderEdges, work, workCap));
}

// Shares the 28 arguments up to counted2 with JN_MTR2. After them come six double pointers only,
// without the int results classes to swap that JN_MTR2 has in between.
int KxMtRedirect::IN_MTR1(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                          int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                          int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                          int* last2, int* counted2, double* cut, double* fill, double* overlap, double* cutArea,
                          double* fillArea, double* area1) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_IN_MTR1(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                            last1, counted1, pieces, largest, uncovered1, work1, points2, vpp2, ix2, iy2, iz2,
                            pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, cut, fill,
                            overlap, cutArea, fillArea, area1));
}

// shift is a double pointer inserted right after points2; the rest is in the order of IN_MTR1.
// Leaving it out moves an int pointer into a double place, which the compiler rejects.
int KxMtRedirect::IN_MTR2(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                          int* largest, int* uncovered1, int* work1, double* points2, double* shift, int* vpp2,
                          int* ix2, int* iy2, int* iz2, int* pointCount2, int* triangles2, int* links2,
                          int* triangleCount2, int* first2, int* last2, int* counted2, double* cut, double* fill,
                          double* overlap, double* cutArea, double* fillArea, double* area1) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_IN_MTR2(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                            last1, counted1, pieces, largest, uncovered1, work1, points2, shift, vpp2, ix2, iy2, iz2,
                            pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, cut, fill,
                            overlap, cutArea, fillArea, area1));
}

// The parameter types are the same as in IN_MTR1 from first to last. Only the six closing double
// pointers mean something else: cutX, cutY, fillX, fillY, cut, fill. A call to the wrong one of
// the two compiles, so check the name.
int KxMtRedirect::IN_MTR3(double* points1, int* vpp1, int* ix1, int* iy1, int* iz1, int* pointCount1, int* triangles1,
                          int* links1, int* triangleCount1, int* first1, int* last1, int* counted1, int* pieces,
                          int* largest, int* uncovered1, int* work1, double* points2, int* vpp2, int* ix2, int* iy2,
                          int* iz2, int* pointCount2, int* triangles2, int* links2, int* triangleCount2, int* first2,
                          int* last2, int* counted2, double* cutX, double* cutY, double* fillX, double* fillY,
                          double* cut, double* fill) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_IN_MTR3(points1, vpp1, ix1, iy1, iz1, pointCount1, triangles1, links1, triangleCount1, first1,
                            last1, counted1, pieces, largest, uncovered1, work1, points2, vpp2, ix2, iy2, iz2,
                            pointCount2, triangles2, links2, triangleCount2, first2, last2, counted2, cutX, cutY, fillX,
                            fillY, cut, fill));
}

// Four double pointers lead, with minArea and the two angles directly after points; from vpp on
// the rest are int pointers. log is bounded by logCap, which precedes logCount, while kept, steps
// and work go without a capacity.
int KxMtRedirect::JJ_FLP2(double* points, double* minArea, double* angleBefore, double* angleAfter, int* vpp, int* ix,
                          int* iy, int* iz, int* pointCount, int* triangles, int* links, int* triangleCount,
                          int* constraints, int* constraintCount, int* seeds, int* seedCount, int* mode, int* triangle,
                          int* neighbour, int* maxSteps, int* flipped, int* checked, int* log, int* logCap,
                          int* logCount, int* kept, int* steps, int* work) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_FLP2(points, minArea, angleBefore, angleAfter, vpp, ix, iy, iz, pointCount, triangles, links,
                            triangleCount, constraints, constraintCount, seeds, seedCount, mode, triangle, neighbour,
                            maxSteps, flipped, checked, log, logCap, logCount, kept, steps, work));
}

// The lines have their own stride and columns, lvpp to liz, so they may be laid out differently
// from the points. lineFlags is a byte buffer here and needs the cast, in contrast to JJ_BR30.
int KxMtRedirect::JJ_BR10(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount,
                          int* edgeCap, double* lines, int* lvpp, int* lix, int* liy, int* liz, int* lineCount,
                          int* zMode, char* lineFlags, int* added, int* crossings, int* outside, int* flipped,
                          int* lineNumbers, int* chain, int* chainCount, int* chainCap, int* maxSteps, double* tol,
                          int* steps, int* work, int* workCap) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_BR10(points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links, triangleCount, triangleCap,
                            edges, edgeCount, edgeCap, lines, lvpp, lix, liy, liz, lineCount, zMode, kxnum::bytes(lineFlags), added,
                            crossings, outside, flipped, lineNumbers, chain, chainCount, chainCap, maxSteps, tol, steps,
                            work, workCap));
}

// pointFlags is the one byte buffer of this call and goes through bytes(). lineFlags and
// boundaryFlags are int buffers, so they pass unchanged, although JJ_BR10 has lineFlags as bytes.
// Points, lines and boundaries each bring their own stride and column indices.
int KxMtRedirect::JJ_BR30(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap,
                          int* chain, int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy,
                          int* liz, int* lineCount, int* zMode, int* edges, int* edgeCount, int* edgeCap,
                          int* lineNumbers, int* lineAdded, int* lineCrossings, int* lineOutside, int* flipped,
                          double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount, double* tol,
                          int* mode, int* boundaryNumbers, int* boundaryFlags, int* boundaryAdded,
                          int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused, int* rings,
                          int* lineFlags, int* skippedSegments, int* work, int* workCap, double* info, int* maxSteps,
                          int* steps) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_BR30(points, vpp, ix, iy, iz, pointCount, pointCap, kxnum::bytes(pointFlags), triangles, links, triangleCount,
                            triangleCap, chain, chainCount, chainCap, lines, lvpp, lix, liy, liz, lineCount, zMode,
                            edges, edgeCount, edgeCap, lineNumbers, lineAdded, lineCrossings, lineOutside, flipped,
                            boundaries, bvpp, bix, biy, biz, boundaryCount, tol, mode, boundaryNumbers, boundaryFlags,
                            boundaryAdded, boundaryCrossings, boundaryOutside, removed, unused, rings, lineFlags,
                            skippedSegments, work, workCap, info, maxSteps, steps));
}

// pointFlags comes after mode here, not next to the point arguments as in JJ_BR30, and the cast
// moves with it. The closing run from chain to workCap is in the order of JJ_BR10, with tol
// between maxSteps and steps.
int KxMtRedirect::JJ_BR01(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          int* triangles, int* links, int* triangleCount, int* triangleCap, int* edges, int* edgeCount,
                          int* edgeCap, double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount,
                          int* mode, char* pointFlags, int* added, int* crossings, int* removed,
                          int* boundaryNumbers, int* chain, int* chainCount, int* chainCap, int* maxSteps, double* tol,
                          int* steps, int* work, int* workCap) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_BR01(points, vpp, ix, iy, iz, pointCount, pointCap, triangles, links, triangleCount, triangleCap,
                            edges, edgeCount, edgeCap, boundaries, bvpp, bix, biy, biz, boundaryCount, mode, kxnum::bytes(pointFlags),
                            added, crossings, removed, boundaryNumbers, chain, chainCount, chainCap, maxSteps, tol,
                            steps, work, workCap));
}

// Equals JJ_BR30 with two int pointers added: clipped after flipped, and boundaryFlips at the very
// end after steps. A change to the shared arguments has to be made in both wrappers at matching
// places, counting the shift by one that clipped causes.
int KxMtRedirect::JJ_BR03(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                          char* pointFlags, int* triangles, int* links, int* triangleCount, int* triangleCap,
                          int* chain, int* chainCount, int* chainCap, double* lines, int* lvpp, int* lix, int* liy,
                          int* liz, int* lineCount, int* zMode, int* edges, int* edgeCount, int* edgeCap,
                          int* lineNumbers, int* lineAdded, int* lineCrossings, int* lineOutside, int* flipped,
                          int* clipped, double* boundaries, int* bvpp, int* bix, int* biy, int* biz, int* boundaryCount,
                          double* tol, int* mode, int* boundaryNumbers, int* boundaryFlags, int* boundaryAdded,
                          int* boundaryCrossings, int* boundaryOutside, int* removed, int* unused, int* rings,
                          int* lineFlags, int* skippedSegments, int* work, int* workCap, double* info, int* maxSteps,
                          int* steps, int* boundaryFlips) {
  return KX_NATIVE_CALL(
      kKxMtRedirectUnit, 0,
      kxNative().KX_JJ_BR03(points, vpp, ix, iy, iz, pointCount, pointCap, kxnum::bytes(pointFlags), triangles, links, triangleCount,
                            triangleCap, chain, chainCount, chainCap, lines, lvpp, lix, liy, liz, lineCount, zMode,
                            edges, edgeCount, edgeCap, lineNumbers, lineAdded, lineCrossings, lineOutside, flipped,
                            clipped, boundaries, bvpp, bix, biy, biz, boundaryCount, tol, mode, boundaryNumbers,
                            boundaryFlags, boundaryAdded, boundaryCrossings, boundaryOutside, removed, unused, rings,
                            lineFlags, skippedSegments, work, workCap, info, maxSteps, steps, boundaryFlips));
}
