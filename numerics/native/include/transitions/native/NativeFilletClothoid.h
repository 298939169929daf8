// Fillets between a given clothoid and a straight tangent (TS) or a circle
// (CS), and the clothoid-then-arc from a tangent to a circle.
//
// The given clothoid is the seven values start radius, end radius, base
// length, base point x, y, start direction x, y (radii positive clockwise;
// no offset). The tangent is the line through P1 and P2; a circle is its
// centre and radius. A given point is projected onto the clothoid (the
// nearest point of its base curve).
//
// Arc records (CA1..CA4), 7 doubles: centre x, y, signed radius (positive
// clockwise), start x, y (on the clothoid), end x, y (on the tangent or the
// circle). The arc leaves the clothoid in its direction of travel, touching
// it, and ends where it touches the other element.
// - CA1 (point): the arcs touching the clothoid at the point and touching
//   the tangent (at most 2).
// - CA2 (point): the arcs touching the clothoid at the point and touching
//   the circle, outside or inside (at most 4).
// - CA3 (radius): every arc of |radius| touching the clothoid and the
//   tangent; CA4: the clothoid and the circle. Ordered by the touching
//   point along the clothoid. At most kKxnFilletArcCapacity records.
// tol: the smallest denominator / distance treated as non-zero (>= 0).
// Status of CA1..CA4: 0 arcs found, 1 none, 6 bad input, 7 P1 = P2.
//
// - CA5 (TS) / CA6 (CS): clothoid, arc, clothoid from the point on the given
//   clothoid: the first new clothoid (length value) runs from the given
//   clothoid's curvature at the point to the arc's radius (signed, positive
//   clockwise), the arc, then the second clothoid to the tangent (straight,
//   CA5) or to the circle (its radius, CA6), G2 throughout. Solution 1: the
//   route ends running along P1 -> P2 (CA5) / round the circle counter-
//   clockwise (CA6); solution 2: along P2 -> P1 / clockwise. Block (21
//   doubles for CA5, 23 for CA6): first clothoid [0..6], second clothoid
//   [7..13], arc centre [14, 15], arc start [16, 17], arc end [18, 19], the
//   arc's length [20]; CA6 also the second clothoid's length [21] and its
//   parameter A [22]. flag k: 0 when solution k exists, 1 when not. Status
//   0 when at least one exists, 5 none, 6 bad input, 7 P1 = P2.
//
// - JC_RA41 (first = clothoid length, second = the arc's signed radius):
//   from the tangent (either way along it) a clothoid from straight to the
//   arc's radius, then the arc until it touches the circle (tangent
//   continuous). Records of 15 doubles: clothoid [0..6], arc start x, y
//   [7, 8], end x, y [9, 10], arc centre x, y [11, 12], signed radius [13],
//   length [14]. Forward solutions (P1 -> P2) before backward ones, then by
//   the position of the clothoid's start. At most *capacity records. Status 0
//   found, 5 none, 6 bad input, 7 P1 = P2.
//
// The JCS routines compute exactly as their JCL partners.
#pragma once

#include <native/NativeTypes.h>

constexpr int kKxnFilletArcCapacity = 1000;

#define KX_NATIVE_FILLET_CLOTHOID_ROUTINES(X)                                                                \
  X(KX_JCL_CA1, (KXN_V7, KXN_P2, KXN_P2, KXN_P2, double*, double*, int*))                                    \
  X(KX_JCL_CA2, (KXN_V7, KXN_P2, double*, double*, double*, double*, double*, int*))                         \
  X(KX_JCL_CA3, (KXN_P2, KXN_P2, KXN_V7, double*, double*, double*, int*))                                   \
  X(KX_JCL_CA4, (double*, double*, double*, KXN_V7, double*, double*, double*, int*))                        \
  X(KX_JCL_CA5, (KXN_V7, KXN_P2, KXN_P2, double*, KXN_P2, double*, double*, int*, double*, int*))            \
  X(KX_JCL_CA6, (KXN_V7, double*, double*, double*, double*, KXN_P2, double*, double*, int*, double*, int*))  \
  X(KX_JCS_CA2, (KXN_V7, KXN_P2, double*, double*, double*, double*, double*, int*))                         \
  X(KX_JCS_CA3, (KXN_P2, KXN_P2, KXN_V7, double*, double*, double*, int*))                                   \
  X(KX_JCS_CA4, (double*, double*, double*, KXN_V7, double*, double*, double*, int*))                        \
  X(KX_JCS_CA5, (KXN_V7, KXN_P2, KXN_P2, double*, KXN_P2, double*, double*, int*, double*, int*))            \
  X(KX_JCS_CA6, (KXN_V7, double*, double*, double*, double*, KXN_P2, double*, double*, int*, double*, int*))  \
  X(KX_JC_RA41, (KXN_P2, KXN_P2, double*, double*, double*, double*, double*, double*, int*, int*, double*))

extern "C" {
KX_NATIVE_FILLET_CLOTHOID_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeFilletClothoidTable {
  KX_NATIVE_FILLET_CLOTHOID_ROUTINES(KXN_TABLE_MEMBER)
};
