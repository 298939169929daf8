// Alignment construction from surveyed points.
//
// Points go in as coordinate buffers with the layout of the library
// (values per point, 1-based places of x and y). Point numbers count from 1;
// an index pair (i, j) names the points i..j of a run. A piece record is
// three plane points (x1, y1, x2, y2, x3, y3): start, middle, end. A
// triple (start number, end number, kind) describes a piece of the
// alignment: kind 1 built from a run of points, 2 and 3 given pieces of the
// first and second set.
//
// - SS_PRFC (records of three points a, b, c; codes; n; tolerance) returns
//   the length of the line through the records: per record code 1 the arc
//   through a, b, c (the polyline a-b-c when the three are collinear within
//   the tolerance), any other code the polyline a-b-c. 0.0 for bad input.
// - NJ_SORT (records of four doubles; codes; count in/out; origin; d1, d3;
//   list 1, its count; capacity): orders the points along the line they
//   form: from the point nearest the origin, always on to the nearest
//   point not yet taken. A point within d1 (> 0) of a point already taken
//   is dropped (count shrinks). Each record keeps its point and receives
//   (chainage, distance to the next point) as its second pair; codes follow
//   their points. A step longer than d3 (> 0) is a gap: the code of the
//   point after it goes to list 1.
// - NJ_ANCR (records, codes, count; d2; list 2, its count; capacity): the
//   codes of the points where the line turns by more than d2 radians.
// - NJ_CLO (fit points with layout; n; index pairs, m; work buffers;
//   tolerance; results, count, capacity): one piece per index pair: from
//   point i through the point of the run farthest from the chord i-j (the
//   chord's middle when none lies farther than the tolerance) to point j.
// - NJ_BI (P1, P2 = intersection, P3; radius u, tangent length v (used
//   when u <= 0); least and greatest radius w1, w2 (0: none); S, E, bulge
//   out; r1, r2 out: radius and tangent length used; w3: the smallest
//   deflection, radians, that counts as a corner): the circular curve in
//   the corner, from S on the first leg to E on the second; bulge = the
//   polyline bulge (tan of a quarter of the sweep, positive counter-
//   clockwise). Status 0 built, 2 built with the radius held to w1..w2,
//   1 nothing built (bad input, a straight or reversing corner).
// - NJ_LTS (points with layout; runs: pairs 1 and their count; pairs 2 with
//   pieces 1 and their count; pairs 3 with pieces 2 and their count;
//   results: triples, pieces, count, capacity; tolerance): the preliminary
//   alignment: a piece built (as NJ_CLO) for each pair of pairs 1, the given
//   pieces of pairs 2 and pairs 3 (pair k with piece k), all sorted by
//   their start number. The point list ends at the first point (0, 0); pairs
//   2 and 3 end at the first pair (0, 0).
// - NJ_CL1 (points with layout; triples; pieces; m in/out; tolerance):
//   attaches the fragments: every piece's ends are put on the points its
//   triple names, and a piece that continues a straight piece (its start
//   number the other's end number, both straight within the tolerance) is
//   merged into it. Triples and pieces are rewritten in place; m receives
//   their new number (never more than before). The point list ends at the
//   first point (0, 0).
//
// Status of the NJ routines (but NJ_BI): 0 success; 6 bad input (null,
// layout, a count below 0 or above the capacity, a point number outside the
// points, a non-finite value).
#pragma once

#include <native/NativeConversions.h>
#include <native/NativeTypes.h>

#define KX_NATIVE_ALIGNMENT_DOUBLE_ROUTINES(X) X(KX_SS_PRFC, (double*, int*, int*, double*))

#define KX_NATIVE_ALIGNMENT_ROUTINES(X)                                                                     \
  X(KX_NJ_SORT, (double*, int*, int*, double*, double*, double*, double*, int*, int*, int*))                 \
  X(KX_NJ_ANCR, (double*, int*, int*, double*, int*, int*, int*))                                            \
  X(KX_NJ_CLO, (double*, int*, int*, int*, int*, int*, int*, int*, int*, double*, int*, int*, int*, double*, \
                double*, int*, int*))                                                                        \
  X(KX_NJ_BI, (KXN_P2, KXN_P2, KXN_P2, double*, double*, double*, double*, KXN_P2, KXN_P2, double*, double*, \
               double*, double*))                                                                            \
  X(KX_NJ_LTS, (double*, int*, int*, int*, int*, int*, int*, double*, int*, int*, double*, int*, int*,       \
                double*, int*, int*, double*))                                                               \
  X(KX_NJ_CL1, (double*, int*, int*, int*, int*, double*, int*, double*))

extern "C" {
KX_NATIVE_ALIGNMENT_DOUBLE_ROUTINES(KXN_DECLARE_DOUBLE_ROUTINE)
KX_NATIVE_ALIGNMENT_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeAlignmentTable {
  KX_NATIVE_ALIGNMENT_DOUBLE_ROUTINES(KXN_TABLE_DOUBLE_MEMBER)
  KX_NATIVE_ALIGNMENT_ROUTINES(KXN_TABLE_MEMBER)
};
