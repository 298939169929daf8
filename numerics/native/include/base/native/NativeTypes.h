// Shared spellings of the native routines' argument lists. Every argument of
// a native routine is a pointer: scalars as the address of a double or int,
// points as separate x, y doubles, arrays as flat buffers.
#pragma once

// Eight values of a clothoid: start radius, end radius, base length, base
// point x, y, start direction x, y, offset.
#define KXN_V8 double*, double*, double*, double*, double*, double*, double*, double*
// The same seven without the offset (the spiral block of the fillet routines).
#define KXN_V7 double*, double*, double*, double*, double*, double*, double*
// Two plane points given as x, y.
#define KXN_P2 double*, double*
// The three corner points P1, PI, P2 of a two-tangent corner.
#define KXN_CORNER double*, double*, double*, double*, double*, double*

// Declares each routine of a family list with C linkage.
#define KXN_DECLARE_ROUTINE(name, params) int name params;
// Declares the table member of each routine of a family list.
#define KXN_TABLE_MEMBER(name, params) int(*name) params;
