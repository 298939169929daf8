// Geological section routines of the native library.
//
// A geological section is a planar subdivision of the section plane
// (x = station along the section line, y = elevation):
//  - Every borehole column is a vertical run of contact points, top (ground)
//    to bottom; between two consecutive contacts lies one element interval.
//    A contact's adjective holds contact = above * 1000 + below (1-based
//    element numbers, 0 = none).
//  - Neighbouring columns are correlated by the longest common subsequence
//    of their element sequences. A correlated element keeps its top and bottom
//    contacts joined straight across the strip between the two columns.
//  - The elements between two correlated ones (present in one column only)
//    pinch out: their contacts fan into one pinch point at mid-station, so
//    each missing element becomes a wedge that ends there. A gap at the top
//    puts the pinch point on the ground segment, at the bottom on the base
//    segment; a strip with no correlated element at all is split by a
//    vertical segment at mid-station (left contacts fan to its top end,
//    right contacts to its bottom end).
//  - Extrapolation copies an outer column's contacts horizontally outwards by
//    the given length and closes them with a vertical outer side.
//  - Polygons are the bounded faces of the graph of points and edges, traced
//    counter-clockwise (half-edge walk, neighbours sorted by angle). A face's
//    element is the element below the upper contact of any column segment on
//    its boundary, so every face carries exactly one element.
//  - Editing works on fragments: chains of edges between branch points
//    (points with other than two edges, or column points). Inserting one
//    joins two points of the graph (an end inside an edge splits that edge by
//    a new, appended point) and splits a face; deleting one merges the two
//    faces beside it and leaves its inner points unused. Column segments and
//    the section's border are never split or deleted, no point is left
//    dangling, and every edit is decided before anything is written, so a
//    refusal leaves the buffers as they were. Crossings are KX_IG_R24's check.
//
// Results: 0 success; 1 invalid input (bad count, index, number, layout);
// 2 capacity exceeded. Numbers in buffers are 1-based as in the callers'
// arrays; every count and index read from a buffer is checked before use.
#pragma once

#include <native/NativeTypes.h>

#define KX_NATIVE_GEOLOGY_ROUTINES(X)                                                               \
  /* Borehole contacts from element intervals. Intervals (3 ints: borehole, reserved, element; */  \
  /* thickness), boreholes (numbers; 3D mouth points). Out: adjectives (5 ints: borehole, */         \
  /* contact index in the column, above*1000+below, column order, 0), 3D contact points, */          \
  /* contents (borehole, first, last adjective), pairs of neighbouring boreholes. */                 \
  X(KX_IG_H1, (int* info, double* thickness, int* nInfo, int* boreholes, double* mouths, int* nBore, \
               int* outAdj, double* outPts, int* nAdj, int* capA, int* outCont, int* nCont,         \
               int* capC, int* outPairs, int* nPairs, int* capP))                                   \
  /* Section from borehole contacts: columns along the listed boreholes (station = cumulative */     \
  /* plan distance), correlated and pinched as described above. */                                   \
  X(KX_IG_G3GG, (int* siteAdj, double* sitePts, int* siteCont, int* nSiteCont, int* list, int* nList, \
                 int* outAdj, double* outPts, int* nAdj, int* nPts, int* capP, int* outCols,         \
                 int* nCols, int* capC, int* outEdges, int* edgeWork, int* nEdges, int* capE,         \
                 int* mode, double* colPts, int* ptInts, int* work1, int* work2, int* extra,          \
                 int* nExtra))                                                                      \
  /* Fits column tops to the ground profile (linear interpolation) where the profile covers */       \
  /* the station and the new top stays above the next contact. Out list: moved points. */           \
  X(KX_IG_H7Q, (double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,   \
                int* capE, double* tops, double* profile, int* nProfile, double* tolerance,          \
                int* w1, int* c1, int* w2, int* c2, int* w3, int* c3, int* outList, int* nOut,       \
                int* capO))                                                                         \
  /* Extrapolation beyond the outer columns by the left and right lengths (<= 0: none). */          \
  X(KX_IG_H4, (double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,    \
               int* capE, double* left, double* right, int* mode))                                  \
  /* Stratum polygons: the bounded faces of the point-and-edge graph with their elements. Out */    \
  /* list 1: per polygon its area * 1000 rounded; list 2: per polygon its number of nodes. */       \
  X(KX_IG_L35Q, (int* adj, double* pts, int* cols, int* nCols, int* edges, int* nEdges, int* capE,   \
                 int* list, int* nList, int* capL, int* outNodes, int* nNodes, int* capN,            \
                 int* outPoly, int* nPoly, int* capY, int* out1, int* n1, int* cap1, int* out2,      \
                 int* n2, int* cap2, int* nLines, double* lines, int* lineValues))                     \
  /* Upper and lower border of the section: point numbers of the outer boundary along the top */     \
  /* and along the bottom, each from the leftmost to the rightmost point. */                         \
  X(KX_IG_H6, (double* pts, int* edges, int* nEdges, int* work, int* upper, int* nUpper, int* capU,  \
               int* lower, int* nLower, int* capL))                                                 \
  /* Polygon at a point. The caller guarantees node numbers within its points and polygon runs */    \
  /* within its node list (no capacity travels with these). First value: the 1-based number of */   \
  /* the first polygon that holds the point (border included), second: its element; 0 = none. */   \
  X(KX_IG_IG2, (double* pts, int* nodes, int* polys, int* nPoly, double* x, double* y, int* polygon, \
                int* element))                                                                      \
  /* The same, listing every polygon that holds the point; the value is the first one's element. */ \
  X(KX_IG_IG3, (double* pts, int* nodes, int* polys, int* nPoly, double* x, double* y, int* list,    \
                int* nList, int* work, int* element))                                                \
  /* Fragment description, one int per edge: how many polygons have the edge on their border */    \
  /* (2 = contact between strata, 1 = section border, 0 = inside one stratum). Polygon runs must */   \
  /* lie within the node list (the caller checks). */                                                \
  X(KX_IG_L37, (int* nodes, int* polys, int* nPoly, int* edges, int* nEdges, int* out))              \
  /* Station point of every column: its top contact. Column runs must lie within the points. */      \
  X(KX_IG_H8, (double* pts, int* cols, int* nCols, double* out))                                    \
  /* Contact points: the 1-based numbers of the adjectives, column by column, that separate two */   \
  /* elements (both element numbers non-zero). Column runs must lie within the adjectives. */        \
  X(KX_IG_H9, (int* adj, int* nAdj, int* cols, int* nCols, int* out, int* nOut))                   \
  /* Moves the point at "from" (the nearest one, within 1e-6 of the section's size) to "to". A */   \
  /* column point keeps its station and must stay strictly between its column neighbours. */       \
  /* 1 invalid input, 3 no point at "from", 4 the move would reverse a column. */                   \
  X(KX_IG_R23S, (double* pts, int* nPts, int* cols, int* nCols, double* fromX, double* fromY,        \
                 double* toX, double* toY, int* edges, int* nEdges, int* cap))                       \
  /* Validity of a subdivision after an edit: 0 when no two edges cross or overlap (sharing an */   \
  /* end point is allowed), 5 when some do, 1 invalid input. */                                      \
  X(KX_IG_R24, (double* pts, int* nPts, int* cols, int* nCols, int* edges, int* nEdges))                \
  /* Inserts a fragment from point 1 to point 2. Each end is an existing point (within 1e-6 of */  \
  /* the section's size) or a point inside an edge that is not a column segment; such an edge is */ \
  /* split there by a new point (appended). The fragment must run inside the section. 1 invalid */ \
  /* input, 2 capacity, 3 an end on no point or edge, 6 an end on a column segment, 7 the */         \
  /* fragment is degenerate or already an edge, 8 it runs outside the section. */                    \
  X(KX_IG_R21, (double* pts, int* nPts, int* capP, int* cols, int* nCols, double* x1, double* y1,    \
                double* x2, double* y2, int* edges, int* nEdges, int* capE))                        \
  /* Deletes the fragment through the edge nearest to (x, y): the chain continued over points */    \
  /* with two edges that lie on no column; its inner points are left unused. 1 invalid input, */  \
  /* 3 no edge there, 6 the chain holds a column segment, 7 it holds a border edge or would */     \
  /* leave a dangling point. */                                                                      \
  X(KX_IG_R22, (double* pts, int* nPts, int* cols, int* nCols, double* x, double* y, int* edges,     \
                int* nEdges))                                                                       \
  /* Node list to edges. A node list holds chains of point numbers separated by single zeros; */   \
  /* consecutive numbers of a chain are an edge. 1 negative entry, 2 capacity. */                    \
  X(KX_IG_L21, (int* nodes, int* nNodes, int* edges, int* nEdges, int* cap))                         \
  /* Edges to a node list: the maximal chains through points with two edges (a closed loop */      \
  /* repeats its start), separated by zeros, and one contents entry per chain (its number, */       \
  /* first and last entry). 1 invalid edge, 2 capacity. */                                           \
  X(KX_IG_L22, (double* pts, int* edges, int* nEdges, int* nodes, int* nNodes, int* capN, int* work,  \
                int* capW, int* contents, int* nContents, int* capC))                               \
  /* Renames an element: polygons with element "from" and lines with value "from" get "to". */     \
  /* 1 invalid input (element numbers must be positive), 3 no polygon holds "from". */              \
  X(KX_IG_R26, (double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly, int* from,   \
                int* to, int* nLines, double* lines, int* values))                                   \
  /* Gives the first polygon holding (x, y) (border included) the element *v and leaves its */     \
  /* former element in *v. Node numbers and polygon runs: the caller checks. Lines unchanged. */    \
  /* 1 invalid input (*v must be positive), 3 no polygon there. */                                  \
  X(KX_IG_R27, (double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly, double* x,    \
                double* y, int* v, int* nLines, double* lines, int* values))

extern "C" {
KX_NATIVE_GEOLOGY_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeGeologyTable {
  KX_NATIVE_GEOLOGY_ROUTINES(KXN_TABLE_MEMBER)
};
