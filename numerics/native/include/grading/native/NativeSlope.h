// Slope hachure routines of the native library: the band between a crest
// line and a toe line divided into regions, and the strokes of one region.
//
// Edges come as vertex triples (x, y, bulge of the segment starting there);
// a bulged segment is replaced by four chords. Both edges closed (last vertex
// on the first) make one ring-shaped region; otherwise the band is one region
// closed by the two end joints (crest start to toe start, crest end to toe
// end; the toe is reversed first when it runs against the crest).
//
// Region records left in the working lists for the stroke routine:
//   W1: four point numbers per region (crest first, crest last, toe first,
//       toe last) into the result points B;
//   W2: one int per region, 1 for a ring-shaped region.
// Status of both routines: 0 done; -1 done with a ring-shaped band (F05W);
// 1 invalid argument (null pointer, count below 2 or beyond capacity,
// non-finite value); 2 degenerate edge (zero length) or no such region;
// 3 a capacity would be exceeded.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_SLOPE_ROUTINES(X)                                                                  \
  X(KX_JS_F05W, (double* crest, int* crestCount, double* toe, int* toeCount, int* w1, int* w1Count, \
                 double* points, int* pointCount, int* capacity, int* w2, int* w2Count, int* w2Cap,  \
                 double* w3, int* w4, int* w4Count, int* w4Cap, double* tolerance, int* outline,     \
                 int* outlineCount, int* outlineCap, int* regions, int* regionCount, int* regionCap, \
                 double* w5, int* w6, int* w7, unsigned char* flags, int* joints, int* jointCount,   \
                 int* jointCap))                                                                      \
  /* Strokes of one region, placed along the crest (along the toe for a negative kind) every */    \
  /* step, perpendicular to that edge and toward the other one, never past it. Kind +-2: long */   \
  /* and short strokes alternate; +-20: a long stroke then two short ones. A length with a */      \
  /* percent method other than 0, or a negative length, is that percentage of the distance to */   \
  /* the other edge; otherwise it is absolute, times factor when factor is positive. A dead */      \
  /* method other than 0 leaves out the stations at the ends of an open band. Mode: unused. */      \
  X(KX_JS_F9FS, (double* points, int* perPoint, int* xPlace, int* yPlace, int* pointCount,        \
                 int* capacity, double* step, int* kind, double* longLength, int* longPercent,       \
                 double* shortLength, int* shortPercent, int* deadMethod, double* factor, int* mode, \
                 int* outline, int* regions, double* w5, int* region, int* regionCount, int* w2,     \
                 int* w2Count, int* w4, int* w4Count, int* w1, int* w1Count, double* w3,             \
                 double* longStrokes, int* longCount, int* longCap, double* shortStrokes,            \
                 int* shortCount, int* shortCap))

extern "C" {
KX_NATIVE_SLOPE_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeSlopeTable {
  KX_NATIVE_SLOPE_ROUTINES(KXN_TABLE_MEMBER)
};
