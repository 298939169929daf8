// Angle conversions and small plane tests of the native library.
//
// The three FM_ routines return a double (0.0 for a null argument); the
// others return an int as documented per routine.
#pragma once

#include <native/NativeTypes.h>

// Declares / makes a table member for a routine that returns a double.
#define KXN_DECLARE_DOUBLE_ROUTINE(name, params) double name params;
#define KXN_TABLE_DOUBLE_MEMBER(name, params) double(*name) params;

#define KX_NATIVE_CONVERSION_DOUBLE_ROUTINES(X)                                                     \
  /* Degrees, minutes and seconds to decimal degrees. The sign is that of the first non-zero */    \
  /* part (degrees, else minutes, else seconds); the other parts count by magnitude. */             \
  X(KX_FM_GRD, (int* degrees, int* minutes, double* seconds))                                       \
  /* Degrees to radians. */                                                                         \
  X(KX_FM_GRRD, (double* degrees))                                                                  \
  /* Radians to degrees. */                                                                         \
  X(KX_FM_RDGR, (double* radians))

#define KX_NATIVE_CONVERSION_ROUTINES(X)                                                            \
  /* Decimal degrees to whole degrees, whole minutes and seconds (seconds rounded to 1e-9 so */    \
  /* that 59.9999999999 does not show as 60). The sign goes to the first non-zero part. */         \
  /* Status 0; 1 invalid (null pointer, not finite, beyond the range of int degrees). */           \
  X(KX_JM_GRMS, (double* decimalDegrees, int* degrees, int* minutes, double* seconds))             \
  /* Aperture test: 1 when the third point lies in the box spanned by the first two (borders */     \
  /* included), 0 when not, -1 for a null or non-finite argument. */                                \
  X(KX_MM_KA4, (double* x1, double* y1, double* x2, double* y2, double* x3, double* y3))             \
  /* The plane affine map that takes S1, S2, S3 onto R1, R2, R3, applied to P. Arguments: S1x, */   \
  /* S1y, S2x, S2y, S3x, S3y, Px, Py, R1x, R1y, R2x, R2y, R3x, R3y, out x, out y. Result 1 */        \
  /* done, 0 for collinear source points or invalid input (outputs unchanged). */                   \
  X(KX_J_AFFTR, (double* s1x, double* s1y, double* s2x, double* s2y, double* s3x, double* s3y,      \
                 double* px, double* py, double* r1x, double* r1y, double* r2x, double* r2y,        \
                 double* r3x, double* r3y, double* ox, double* oy))

extern "C" {
KX_NATIVE_CONVERSION_DOUBLE_ROUTINES(KXN_DECLARE_DOUBLE_ROUTINE)
KX_NATIVE_CONVERSION_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeConversionTable {
  KX_NATIVE_CONVERSION_DOUBLE_ROUTINES(KXN_TABLE_DOUBLE_MEMBER)
  KX_NATIVE_CONVERSION_ROUTINES(KXN_TABLE_MEMBER)
};
