// KxMtRedirect: pass-through wrappers over the native routines.
#include <numerics/KxMtRedirect.h>
#include <numerics/NativeCall.h>

namespace {

// Forwards a KxMtRedirect call to the kxNative() routine of the same name with a KX_ prefix,
// handing on the argument pointers in the order they came. Nothing is read, copied or checked on
// the way, so sizes, index ranges and nulls are settled between the caller and the routine. Most
// calls go through KX_NATIVE_CALL together with this unit name and a value of the return type, 0
// or 0.0; MM_KA4 and J_AFFTR call the routine directly. The constant is the one thing the wrappers
// here share, so they impose no order of calls.
const wchar_t* const kUnit = L"KxMtRedirect";

}  // namespace

// Even the count and the column indices are pointers, so the routine works on the caller's own
// variables. Replacing one by a local copy here would cut off anything the routine stores through
// it.
int KxMtRedirect::JJ_CRI(double* coords, int* vpp, int* ix, int* iy, int* list, int* count) {
  return KX_NATIVE_CALL(kUnit, 0, kxNative().KX_JJ_CRI(coords, vpp, ix, iy, list, count));
}

// The flags need no cast because both sides use signed char. The contour and object groups are six
// int pointers in a row, so the compiler accepts them in a wrong order.
int KxMtRedirect::J_STRL(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                         signed char* flags, double* tol, int* contourList, int* contourCount, int* contourCap,
                         int* objectList, int* objectCount, int* objectCap) {
  return KX_NATIVE_CALL(kUnit, 0,
                        kxNative().KX_J_STRL(coords, vpp, ix, iy, iz, pointCount, capacity, flags, tol, contourList,
                                             contourCount, contourCap, objectList, objectCount, objectCap));
}

// First, second and result each bring a list, its count and its capacity, in that order; tol then
// separates them from the pairs buffer and its capacity.
int KxMtRedirect::JJ_CR1S(double* coords, int* vpp, int* ix, int* iy, int* pointCount, int* capacity, int* firstList,
                          int* firstCount, int* firstCap, int* secondList, int* secondCount, int* secondCap,
                          int* resultList, int* resultCount, int* resultCap, double* tol, int* pairs,
                          int* pairCapacity) {
  return KX_NATIVE_CALL(
      kUnit, 0,
      kxNative().KX_JJ_CR1S(coords, vpp, ix, iy, pointCount, capacity, firstList, firstCount, firstCap, secondList,
                            secondCount, secondCap, resultList, resultCount, resultCap, tol, pairs, pairCapacity));
}

int KxMtRedirect::JJ_CRLI(double* coords, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* capacity,
                          int* list, int* count, int* listCap, double* tol) {
  return KX_NATIVE_CALL(
      kUnit, 0, kxNative().KX_JJ_CRLI(coords, vpp, ix, iy, iz, pointCount, capacity, list, count, listCap, tol));
}

// The list and its count come before the coordinates here, the reverse of JJ_CRI.
int KxMtRedirect::MM_KKKA(int* list, int* count, double* coords, int* vpp, int* ix, int* iy, double* px, double* py,
                          double* tol) {
  return KX_NATIVE_CALL(kUnit, 0, kxNative().KX_MM_KKKA(list, count, coords, vpp, ix, iy, px, py, tol));
}

// No size goes along for marks or work, so nothing in this call tells the routine how large they
// are.
int KxMtRedirect::II_DENT(double* coords, int* vpp, int* ix, int* iy, int* n, double* tol, signed char* marks,
                          int* work) {
  return KX_NATIVE_CALL(kUnit, 0, kxNative().KX_II_DENT(coords, vpp, ix, iy, n, tol, marks, work));
}

int KxMtRedirect::J_CLNT(double* coords, int* vpp, int* n, int* value, signed char* marks) {
  return KX_NATIVE_CALL(kUnit, 0, kxNative().KX_J_CLNT(coords, vpp, n, value, marks));
}

// The 0.0 keeps the macro's value a double, like the return type.
double KxMtRedirect::FM_GRD(int* degrees, int* minutes, double* seconds) {
  return KX_NATIVE_CALL(kUnit, 0.0, kxNative().KX_FM_GRD(degrees, minutes, seconds));
}

int KxMtRedirect::JM_GRMS(double* decimalDegrees, int* degrees, int* minutes, double* seconds) {
  return KX_NATIVE_CALL(kUnit, 0, kxNative().KX_JM_GRMS(decimalDegrees, degrees, minutes, seconds));
}

double KxMtRedirect::FM_GRRD(double* degrees) { return KX_NATIVE_CALL(kUnit, 0.0, kxNative().KX_FM_GRRD(degrees)); }

double KxMtRedirect::FM_RDGR(double* radians) { return KX_NATIVE_CALL(kUnit, 0.0, kxNative().KX_FM_RDGR(radians)); }

int KxMtRedirect::MM_KA4(double* x1, double* y1, double* x2, double* y2, double* x3, double* y3) {
  return kxNative().KX_MM_KA4(x1, y1, x2, y2, x3, y3);
}

int KxMtRedirect::J_AFFTR(double* s1x, double* s1y, double* s2x, double* s2y, double* s3x, double* s3y, double* px,
                          double* py, double* r1x, double* r1y, double* r2x, double* r2y, double* r3x, double* r3y,
                          double* ox, double* oy) {
  return kxNative().KX_J_AFFTR(s1x, s1y, s2x, s2y, s3x, s3y, px, py, r1x, r1y, r2x, r2y, r3x, r3y, ox, oy);
}

// The tests show the index rule: vpp 3 with ix, iy, iz of 1, 2, 3 picks x, y, z, so columns count
// from 1. With vpp 3 an ix of 4 gives status 1, and so does a pointCap below pointCount.
int KxMtRedirect::JZ_TRI(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, int* pointCap,
                         signed char* flags, double* structure, int* structureCount, int* chain, int* chainCount,
                         int* chainCap, int* work2, int* work2Cap, int* work3, double* info, double* tol,
                         double* maxEdge, int* triangles, int* links, int* triangleCount, int* triangleCap,
                         int* work4) {
  // The routine can raise pointCount: in a test 200 points and two crossing structure lines come
  // back as 206, 5 line points and 1 crossing more. The points buffer therefore needs real room up
  // to pointCap.
  return KX_NATIVE_CALL(kUnit, 0,
                        kxNative().KX_JZ_TRI(points, vpp, ix, iy, iz, pointCount, pointCap, flags, structure,
                                             structureCount, chain, chainCount, chainCap, work2, work2Cap, work3, info,
                                             tol, maxEdge, triangles, links, triangleCount, triangleCap, work4));
}

int KxMtRedirect::IV_STR(int* triangles, int* links, int* triangleCount, int* triangleCap, double* points, int* vpp,
                         int* ix, int* iy, int* iz, int* pointCount, int* pointCap, int* chain, int* chainCount,
                         int* chainCap, double* tol, signed char* flags, double* boundary, int* boundaryCount,
                         int* boundaryList, int* boundaryListCount, int* boundaryCap, int* work) {
  return KX_NATIVE_CALL(kUnit, 0,
                        kxNative().KX_IV_STR(triangles, links, triangleCount, triangleCap, points, vpp, ix, iy, iz,
                                             pointCount, pointCap, chain, chainCount, chainCap, tol, flags, boundary,
                                             boundaryCount, boundaryList, boundaryListCount, boundaryCap, work));
}

// The output count stands before the segments and the capacity after them; both are int pointers,
// so exchanging them would still compile.
int KxMtRedirect::ISO_TRZ(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                          double* y3, double* z3, double* interval, int* segmentCount, double* segments,
                          int* capacity) {
  return KX_NATIVE_CALL(
      kUnit, 0, kxNative().KX_ISO_TRZ(x1, y1, z1, x2, y2, z2, x3, y3, z3, interval, segmentCount, segments, capacity));
}

int KxMtRedirect::JI_NDX(double* points, int* vpp, int* ix, int* iy, int* iz, int* pointCount, signed char* flags,
                         int* index1, int* capacity, int* index2, double* info) {
  return KX_NATIVE_CALL(
      kUnit, 0, kxNative().KX_JI_NDX(points, vpp, ix, iy, iz, pointCount, flags, index1, capacity, index2, info));
}

int KxMtRedirect::ISO_2SD(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,
                          int* triangles, int* links, int* triangleCount, double* records, int* capacity) {
  return KX_NATIVE_CALL(
      kUnit, 0,
      kxNative().KX_ISO_2SD(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity));
}

// Takes the same parameter types as ISO_2SD, so the routine name in the call is all that tells the
// two wrappers apart.
int KxMtRedirect::ISO_2SU(double* points, int* vpp, int* ix, int* iy, int* iz, double* level, double* tol,
                          int* triangles, int* links, int* triangleCount, double* records, int* capacity) {
  return KX_NATIVE_CALL(
      kUnit, 0,
      kxNative().KX_ISO_2SU(points, vpp, ix, iy, iz, level, tol, triangles, links, triangleCount, records, capacity));
}
