// Clothoid chains from a straight tangent to a circular arc.
//
// The tangent is the line through P1 and P2; the arc is its circle (centre,
// radius; angles and sense do not matter). A chain leaves the tangent
// straight, runs through its pieces and ends on the circle touching it. It
// travels forward (in the direction P1 -> P2) or backward (P2 -> P1); it
// first turns towards the side of the tangent where the circle's centre lies,
// except the S chains, which are tried turning either way.
//
// Chains (Rc the intermediate curve's radius, G2 = curvature continuous):
// - R13: one clothoid from straight to the circle's radius, G2; its length
//   follows from the circle's distance to the tangent. Outputs the callers do
//   not read: the shift p of the circle, the abscissa xm of its centre from
//   the clothoid's start, the turning angle tau, the parameter A.
// - R40: a clothoid (given length, straight to Rc), then a curve of radius Rc
//   ending where it touches the circle (a compound-curve join, tangent
//   continuous; the circle on the curve's inner side). dir is in/out: on the
//   way in a non-zero vector against P1 -> P2 selects the backward chain; on
//   the way out it is the unit direction of travel where the curve meets the
//   circle.
// - RA4, RA4A (backward), RA4B (forward): clothoid (L1, straight to Rc),
//   curve Rc, clothoid (L2, Rc to the circle's radius), G2 throughout. RA4's
//   side code: 1 forward, 2 backward.
// - RA3, RA3A (backward), RA3B (forward): clothoid (L1, straight to Rc),
//   curve Rc, clothoid (L2, Rc back to straight), clothoid (L3, straight to
//   the circle's radius, turning the same way), G2 throughout.
// - RA3V: every RA3 chain; value1 = Rc, value2..4 = L1..L3.
// - RA3W: every S chain: as RA3V, but the last clothoid turns the other way.
// - RA3R: every S chain with a straight piece between the second and the
//   third clothoid: value1 = Rc, value2 = the straight piece's length,
//   value3..5 = L1..L3; one line record (start x, y, end x, y) per solution.
// A given length goes in the base-length slot of its clothoid's block; it
// may be 0 (the clothoid is then a block of length 0 at its place).
//
// Which solution: the curve Rc is the unknown of every chain but R13 (with
// the chain's position along the tangent); its sweep is sought in [0, 2 pi).
// The single-solution routines give the smallest sweep. The array routines
// give every solution, forward chains before backward ones, turning
// counter-clockwise first before clockwise first, then by sweep; at most
// kKxnChainCapacity (further solutions are dropped, status 4).
//
// Blocks: clothoids as seven values (start radius, end radius, base length,
// base point x, y, start direction x, y), radii positive clockwise; a curve
// as start x, y, end x, y, signed radius (positive clockwise), length. A
// solution record of the array routines: clothoid 1 [0..6], clothoid 2
// [7..13], clothoid 3 [14..20], curve [21..26].
//
// Status: 0 success; 4 more solutions than the buffer holds; 5 no solution
// (also for a chain whose given pieces would wind round more than 400
// radians); 6 a given value out of range (not finite, radius not above 0,
// length below 0); 7 degenerate input (P1 = P2, the circle's centre on the tangent, a
// circle that touches the tangent for R13).
#pragma once

#include <native/NativeTypes.h>

constexpr int kKxnChainCapacity = 10;
constexpr int kKxnChainRecord = 27;

#define KXN_TA_HEAD double* p1x, double* p1y, double* p2x, double* p2y, double* cx, double* cy, double* r
#define KXN_CURVE6 double*, double*, double*, double*, double*, double*

#define KX_NATIVE_TANGENT_ARC_ROUTINES(X)                                                                     \
  X(KX_JCL_R13, (double* p1x, double* p1y, double* p2x, double* p2y, double* r, double* cx, double* cy,       \
                 double*, double*, double*, double*, KXN_V7))                                                 \
  X(KX_JCL_R40, (KXN_TA_HEAD, double* value, KXN_V7, double* sx, double* sy, double* ex, double* ey,          \
                 double* dirx, double* diry, double* crad, double* clen))                                     \
  X(KX_JCL_RA4A, (KXN_TA_HEAD, double* value, KXN_V7, KXN_V7, KXN_CURVE6))                                   \
  X(KX_JCL_RA4B, (KXN_TA_HEAD, double* value, KXN_V7, KXN_V7, KXN_CURVE6))                                   \
  X(KX_JCL_RA4, (KXN_TA_HEAD, double* value, int* side, KXN_V7, KXN_V7, KXN_CURVE6))                         \
  X(KX_JCL_RA3A, (KXN_TA_HEAD, double* value, KXN_V7, KXN_V7, KXN_V7, KXN_CURVE6))                           \
  X(KX_JCL_RA3B, (KXN_TA_HEAD, double* value, KXN_V7, KXN_V7, KXN_V7, KXN_CURVE6))                           \
  X(KX_JCL_RA3, (KXN_TA_HEAD, double* value, int* side, KXN_V7, KXN_V7, KXN_V7, KXN_CURVE6))                 \
  X(KX_JCL_RA3V, (KXN_TA_HEAD, double* v1, double* v2, double* v3, double* v4, double* records, int* count))  \
  X(KX_JCL_RA3W, (KXN_TA_HEAD, double* v1, double* v2, double* v3, double* v4, double* records, int* count))  \
  X(KX_JCL_RA3R, (KXN_TA_HEAD, double* v1, double* records, double* lines, int* count, double* v3, double* v4, \
                  double* v5, double* v2))

extern "C" {
KX_NATIVE_TANGENT_ARC_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeTangentArcTable {
  KX_NATIVE_TANGENT_ARC_ROUTINES(KXN_TABLE_MEMBER)
};
