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
//    An inserted fragment lies inside one stratum: its edge carries a negative
//    first number ("no contact"), and both halves of a split edge keep the
//    split edge's sign.
//  - A face that no column segment bounds takes its element from a
//    neighbouring face across an edge that is no contact: a marked fragment
//    edge first, else an edge whose straight line (continued through the
//    points where it goes on straight) nowhere separates two different
//    elements, else the known neighbour with the longest shared border.
//  - Node edits keep the graph and move or add points: a node slides along
//    its admissible path (a contact along its column between its neighbours
//    there, any other node through its two neighbours in the straightest
//    line), two points move at once, or a node splits (a new point takes a
//    run of consecutive neighbours and is joined to it). They refuse any
//    position where a moved edge would cross or touch another, or a column
//    would change order, so faces and their count stay.
//  - Auto pinching rebuilds the edges from the columns alone, as the
//    construction does, with the pinch points at a chosen share of the strip.
//    A new column cuts the section at a station (every crossed edge split).
//    Layout polygons are the plain faces, each keyed by the label inside it;
//    correcting polygons re-derives their elements from the contacts.
//  - Element numbers are 1..999, so a contact code above * 1000 + below stays
//    decodable.
//
// Results: 0 success; 1 invalid input (bad count, index, number, layout);
// 2 capacity exceeded; the edits' refusals 3 to 9 as listed per routine. Numbers in buffers are 1-based as in the callers'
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
  /* Fits the section to the borehole tops and the ground profile. Tops: one (station, */            \
  /* elevation) per column, in column order (their count is the column count). Each column moves */  \
  /* to its top's station and stands on it; points between columns follow both linearly in */        \
  /* station, points beyond the outer columns the nearest one. Between the outer columns, */         \
  /* upper-border points on no column go onto the profile and the profile's bends are inserted */    \
  /* into the upper border (new points appended, split edges keep their sign) wherever no edges */   \
  /* would cross. Columns or tops out of station order: 1. Out list: points placed on the profile. */\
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
                double* y, int* v, int* nLines, double* lines, int* values))                          \
  /* Admissible path of the node nearest to (x, y) within *radius (<= 0: 1e-6 of the section's */   \
  /* size): signed point numbers, the node positive, the ends negative (the node stays strictly */   \
  /* between them). A column point runs along its column; any other node through its two */         \
  /* neighbours in the straightest line, over contacts and border only (description != 0) in */     \
  /* mode 1, over any edge in mode 2. Second list: the node, then its neighbours. 1 invalid */       \
  /* input (mode 1 or 2), 2 capacity, 3 no node or no path. */                                         \
  X(KX_IG_R19, (double* pts, int* nPts, int* cols, int* nCols, int* edges, int* desc, int* nEdges,     \
                double* x, double* y, double* radius, int* path, int* nPath, int* capPath, int* second,   \
                int* nSecond, int* capSecond, int* mode))                                                 \
  /* Slides the node second[0] to the target on the path's polyline (the ends excluded). Further */  \
  /* second entries must be the node's neighbours. A contact keeps its station and its place in */   \
  /* its column. 1 invalid input, 3 target off the path, 4 column order, 5 a moved edge would */    \
  /* cross another, 7 the target is another point, 9 the node's neighbours changed. */               \
  X(KX_IG_R18, (double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,     \
                int* capE, int* path, int* nPath, int* second, int* nSecond, double* x, double* y))     \
  /* Path of the node at point 1 (as R19, over any edge) oriented towards point 2: the neighbour */  \
  /* most along the direction ahead, the most opposite one behind. *v in: the node number the */     \
  /* caller expects (<= 0: any); out: the node's number. 1 invalid, 2 capacity, 3 no node/path. */   \
  X(KX_IG_R15, (double* pts, int* nPts, int* cols, int* nCols, int* edges, int* nEdges, double* x1,   \
                double* y1, double* x2, double* y2, int* list, int* nList, int* cap, int* v))            \
  /* Splits point *node: a new point at (x, y) (appended) takes over the edges to the listed */      \
  /* neighbours, which must follow each other around the node, and is joined to the node. 1 */      \
  /* invalid input, 2 capacity, 5 crossing, 6 a column segment would move, 7 a listed point is */    \
  /* no neighbour, all neighbours listed, not consecutive, or (x, y) is an existing point. */         \
  X(KX_IG_R16, (double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,     \
                int* capE, int* list, int* nList, int* node, double* x, double* y))                     \
  /* Moves two points at once: the one at 1 to 2 and the one at 3 to 4 (picked within *radius, */   \
  /* <= 0: 1e-6 of the section's size). On success the four points are rewritten: 1 and 3 to the */ \
  /* points picked, 2 and 4 to where they went (a contact keeps its station). 1 invalid, 3 no */     \
  /* point, 4 column order, 5 crossing, 7 one point twice or a target on another point. */            \
  X(KX_IG_R13, (double* pts, int* nPts, int* capP, int* cols, int* nCols, int* edges, int* nEdges,     \
                int* capE, double* x1, double* y1, double* x2, double* y2, double* x3, double* y3,      \
                double* x4, double* y4, double* radius))                                              \
  /* Correlates the section again from its columns and their contacts (new edges, the points */     \
  /* after the last column point dropped unless *keep is 1, pinch points appended). *placement */    \
  /* 0: pinch points at mid-station; 1: at the fraction *f (0 < f < 1) of the strip's width from */  \
  /* the column that holds the pinched elements. 1 invalid input, 2 capacity. */                     \
  X(KX_IG_R32, (int* adj, double* pts, int* nPts, int* capP, int* cols, int* nCols, int* placement,    \
                int* keep, double* f, int* edges, int* nEdges, int* capE))                               \
  /* Polygons of a drawn layout: every bounded face of the edges, with the element of the first */   \
  /* label point inside it (labels[i] for labelPts[i], i < *nLabels; 0 = none). Points numbered */   \
  /* within *capN. 0, or -1 when some face holds no label; 1 invalid, 2 capacity, 5 crossing. */     \
  X(KX_IG_L36, (int* labels, double* pts, double* labelPts, int* nLabels, int* edges, int* nEdges,     \
                int* nodes, int* nNodes, int* capN, int* polys, int* nPoly, int* capY, int* w1, int* c1,  \
                int* w2, int* c2, int* w3, int* c3))                                                    \
  /* The section with a new column at station *x: the points (numbered within *capO) and edges */   \
  /* copied, every edge that crosses the station split at a new point (appended top to bottom) */    \
  /* and the new points joined as a column. Point ints: the 1-based column of every point (the */   \
  /* new one is *nCols + 1; 0 = none). 1 invalid, 2 capacity, 3 the station misses the section, */  \
  /* 7 it passes within *tol of a point (<= 0: 1e-6 of the size) or within *spacing of a column. */  \
  /* The adjectives are not read: the new column's contacts are the caller's to set. */               \
  X(KX_IG_H5, (int* adj, double* pts, int* cols, int* nCols, int* edges, int* nEdges, double* x,       \
               double* tol, double* spacing, double* outPts, int* outInts, int* nOut, int* capO,         \
               int* outEdges, int* nOutEdges, int* capOE))                                              \
  /* Corrects the polygons' elements: a polygon with a column segment on its border takes the */    \
  /* element below that segment's upper contact; any other one, the element of the corrected */      \
  /* neighbour with which it shares the longest border. A polygon whose label point (labelPts[p], */ \
  /* one per polygon) lies inside it keeps its element. The caller guarantees node numbers, runs */  \
  /* and column runs within its arrays. 0 nothing changed, -1 some element changed, 1 invalid. */     \
  X(KX_IG_L38, (int* adj, double* pts, int* cols, int* nCols, double* labelPts, int* nodes,            \
                int* polys, int* nPoly))                                                                \
  /* Gives the polygon at (x, y) (the first holding it, border included) the element *v, with */    \
  /* *scope 1 every polygon of its former element; the contacts of the column segments on their */  \
  /* borders and the lines of the former value whose middles lie in them follow. *v receives the */ \
  /* former element; list: the renamed polygons. Numbers and runs: the caller checks. 1 invalid */   \
  /* (*v must lie in 1..999, *scope 0 or 1), 3 no polygon there. */                                     \
  X(KX_IG_R25Q, (int* adj, double* pts, int* cols, int* nCols, int* nodes, int* polys, int* nPoly,      \
                 double* x, double* y, int* v, int* list, int* nList, int* w1, int* w2, int* nLines,       \
                 double* lines, int* values, int* scope))

extern "C" {
KX_NATIVE_GEOLOGY_ROUTINES(KXN_DECLARE_ROUTINE)
}

struct KxNativeGeologyTable {
  KX_NATIVE_GEOLOGY_ROUTINES(KXN_TABLE_MEMBER)
};
