// KxGeGeology: geological section mathematics for the geology module.
//
// A stateless class of static operations. Each copies the caller's arrays
// into zero-filled flat buffers sized by one capacity N (per operation),
// calls a routine of the native library under the exception guard, and on
// success empties and refills its output arrays from the counts the routine
// left; on failure no array is touched. Reject codes for too-short inputs are
// returned before anything is allocated; a routine that throws ends in the
// host abort and, should the abort return, -10.
//
// How a section is held (all numbers 1-based):
//  - points: ZcGePoint2d, x = station along the section line, y = elevation;
//    a parallel DescriptiveAdjectives array (contact = above * 1000 + below);
//  - borehole columns: ContentsList entries, each a run of point numbers;
//  - edges: two int arrays; edge i joins points |first[i]| and second[i];
//  - polygons: a node list and ContentsList entries (key = element number).
// The geometry (correlation, pinch-outs, extrapolation, face tracing) is the
// native library's; see native/NativeGeology.h for the subdivision design.
#pragma once

#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <rx/ZcArray.h>

#include <cstdint>

// One element interval of a borehole.
struct BoreholeElementInfo {
  int32_t borehole = 0;  // 1-based number in the site's borehole list
  int32_t reserved = 0;
  int32_t element = 0;  // 1-based number in the site's element list, 0 = not listed
  double thickness = 0.0;
};

// The descriptive adjective of one point. The second, fourth and fifth ints
// belong to the native routines and are carried unchanged.
struct DescriptiveAdjectives {
  int32_t borehole = 0;  // 1-based borehole number, 0 = on no borehole
  int32_t second = 0;
  int32_t contact = 0;  // above * 1000 + below, 0 = none
  int32_t fourth = 0;
  int32_t fifth = 0;
};

// A 1-based inclusive range of entries of another array, owned by `key`.
struct ContentsList {
  int32_t key = 0;
  int32_t firstEntry = 0;
  int32_t lastEntry = 0;
};

class KxGeGeology {
public:
  KxGeGeology() {}
  ~KxGeGeology() {}

  // Borehole contacts of a site from its element intervals. -1 intervals < 2,
  // -2 borehole numbers < 2; success 0. N = 2 * intervals * boreholes + 1000.
  static int math_CreateBoreholeDescriptiveAdjectives(const ZcArray<BoreholeElementInfo>& intervals,
                                                      const ZcArray<int>& boreholeNumbers,
                                                      const ZcArray<ZcGePoint3d>& boreholePoints,
                                                      ZcArray<DescriptiveAdjectives>& adjectives,
                                                      ZcArray<ZcGePoint3d>& adjectivePoints,
                                                      ZcArray<ContentsList>& contents, ZcArray<int>& pairFirsts,
                                                      ZcArray<int>& pairSeconds);

  // Section points, adjectives, columns and edges from the site's contacts.
  // -2 site adjectives < 2; success 0 or -1.
  static int math_CreateSectionDescriptiveAdjectives(
      const ZcArray<DescriptiveAdjectives>& siteAdjectives, const ZcArray<ZcGePoint3d>& sitePoints,
      const ZcArray<ContentsList>& siteContents, const ZcArray<int>& boreholeList,
      ZcArray<DescriptiveAdjectives>& sectionAdjectives, ZcArray<ZcGePoint2d>& sectionPoints,
      ZcArray<ContentsList>& columns, ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds,
      ZcArray<ZcGePoint2d>& columnPoints, ZcArray<int>& pointInts, const ZcArray<int>& extraList, int mode);

  // The section fitted to the ground profile. -1 points < 2; success 0.
  static int math_RecalculateSectionByProfile(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                              ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds,
                                              ZcArray<int>& outList, const ZcArray<ZcGePoint2d>& boreholeTops,
                                              const ZcArray<ZcGePoint2d>& groundProfile, double tolerance);

  // The section continued beyond its outer columns. -1 points < 2; success 0.
  static int math_ExtrapolateSection(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                     ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, double leftLength,
                                     double rightLength, int mode);

  // The stratum polygons. -1 adjectives < 2, -2 edges < 2; success <= 1.
  static int math_CreatePolygon(const ZcArray<DescriptiveAdjectives>& adjectives,
                                const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                const ZcArray<int>& intList, ZcArray<int>& nodeList,
                                ZcArray<ContentsList>& polygonContents, ZcArray<int>& outList1,
                                ZcArray<int>& outList2, ZcArray<ZcGePoint2d>& lineStarts,
                                ZcArray<ZcGePoint2d>& lineEnds, ZcArray<int>& lineValues);

  // Builds the section's edges anew from its columns and their contacts:
  // neighbouring columns joined, elements missing in one column pinched out
  // (the caller's edges are not read). Points up to the last column point
  // keep their numbers; later ones are dropped unless `keep` is 1; pinch
  // points are appended. `placement` 0: pinch points at mid-station; 1: at
  // `fraction` (0 < f < 1) of the strip's width from the column that holds
  // the pinched elements. -1 adjectives < 2, -2 points < 2, -3 columns < 2;
  // 1 invalid input (columns must run strictly downwards at distinct
  // stations), 2 capacity; the arrays change only on 0.
  static int math_AutoPinchingOut(const ZcArray<DescriptiveAdjectives>& adjectives, ZcArray<ZcGePoint2d>& points,
                                  const ZcArray<ContentsList>& columns, ZcArray<int>& edgeFirsts,
                                  ZcArray<int>& edgeSeconds, int placement, int keep, double fraction);

  // Polygons of a drawn layout: every bounded face of the edges, keyed by
  // the element labels[i] of the first label point labelPoints[i] inside it
  // (0 = none). -1 labels < 2, -2 points < 2, -3 label points < 2, -4 edges
  // < 2; 0, or -1 when some face holds no label (both rebuild the outputs);
  // 1 invalid input, 5 crossing edges.
  static int math_CreatePolygonLayoutMode(const ZcArray<int>& labels, const ZcArray<ZcGePoint2d>& points,
                                          const ZcArray<ZcGePoint2d>& labelPoints, const ZcArray<int>& edgeFirsts,
                                          const ZcArray<int>& edgeSeconds, ZcArray<int>& nodeList,
                                          ZcArray<ContentsList>& polygonContents);

  // The section with a new column at `station`: every edge crossing the
  // station split at a new point, the new points (appended top to bottom)
  // joined as a column. `pointInts`: the 1-based column of every point (the
  // new column is columns + 1, 0 = none). `tolerance` (<= 0: a millionth of
  // the section's size): the station may pass no point closer; `spacing`:
  // nor a column closer. -1 points < 2, -2 columns < 2, -3 edges < 2; 1
  // invalid input, 3 the station misses the section, 7 too close.
  static int math_CreateSectionWithColumn(const ZcArray<DescriptiveAdjectives>& adjectives,
                                          const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                          const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                          double station, double tolerance, double spacing,
                                          ZcArray<ZcGePoint2d>& outPoints, ZcArray<int>& pointInts,
                                          ZcArray<int>& outFirsts, ZcArray<int>& outSeconds);

  // Corrects the polygons' elements (keys): a polygon with a column segment
  // on its border takes the element below that segment's upper contact, any
  // other one that of the corrected neighbour with which it shares the
  // longest border. A polygon whose own label point (labelPoints[p]) lies
  // inside it keeps its element. -1 adjectives < 2, -2 points < 2, -3
  // columns < 2, -4 label points < 2, -5 node list < 1, -6 polygon contents
  // < 1; 0 nothing changed, -1 some element corrected (contents rebuilt on
  // both); 1 when numbers or runs lie outside the arrays (nothing changes).
  static int math_correctPolygon(const ZcArray<DescriptiveAdjectives>& adjectives, const ZcArray<ZcGePoint2d>& points,
                                 const ZcArray<ContentsList>& columns, const ZcArray<ZcGePoint2d>& labelPoints,
                                 const ZcArray<int>& nodeList, ZcArray<ContentsList>& polygonContents);

  // Upper and lower border of the section as point numbers, left to right.
  // -1 points < 2, -2 edges < 2; a result <= 0 rebuilds both lists.
  static int math_GetSectionBorder(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& edgeFirsts,
                                   const ZcArray<int>& edgeSeconds, ZcArray<int>& upperBorder,
                                   ZcArray<int>& lowerBorder);

  // The polygon at a point: first = its 1-based number, second = its element
  // (0 = none), both written whatever the result. -1 points < 2, -2 node list
  // < 1, -3 polygon contents < 1; 1 when a node number or a polygon run lies
  // outside the arrays.
  static int math_getElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& nodeList,
                                    const ZcArray<ContentsList>& polygonContents, ZcGePoint2d& point, int& first,
                                    int& second);
  // Every polygon at a point (list rebuilt on 0); value = the first one's
  // element, written whatever the result. Codes as above.
  static int math_getElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<int>& nodeList,
                                    const ZcArray<ContentsList>& polygonContents, const ZcGePoint2d& point,
                                    ZcArray<int>& polygons, int& value);

  // One int per edge: 2 = contact between two strata, 1 = section border,
  // 0 = inside one stratum (on no polygon's border). -1 node list < 2, -2 polygon contents < 2, -3 edges
  // < 2; 1 when a polygon run lies outside the node list.
  static int math_getFragmentDescription(const ZcArray<int>& nodeList, const ZcArray<ContentsList>& polygonContents,
                                         const ZcArray<int>& edgeFirsts, const ZcArray<int>& edgeSeconds,
                                         ZcArray<int>& description);

  // One point per borehole column: its top contact. -1 points < 2, -2
  // columns < 2; 1 when a column run lies outside the points.
  static int math_SectionBoreholeStation(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                         ZcArray<ZcGePoint2d>& stations);

  // The adjective numbers, column by column, of the contacts between two
  // elements. -1 adjectives < 2, -2 columns < 2.
  static int math_SectionContactPoint(const ZcArray<DescriptiveAdjectives>& adjectives,
                                      const ZcArray<ContentsList>& columns, ZcArray<int>& contacts);

  // Moves the section point at `from` to `to` (a contact keeps its station
  // and its place in its column); the edit must leave no crossing edges.
  // -1 points < 2, -2 columns < 2, -3 edges < 2; -20 - r when the move is
  // refused (r = 3 no point there, 4 column order), -30 - r when the result
  // is not a valid subdivision; the arrays change only on 0.
  static int math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                   const ZcGePoint2d& from, const ZcGePoint2d& to, ZcArray<int>& edgeFirsts,
                                   ZcArray<int>& edgeSeconds);

  // Inserts a fragment from `first` to `second`: each end an existing point
  // or a point inside an edge that is not a column segment (the edge is split
  // there by a new point, appended to the points). -1 points < 2, -2 columns
  // < 2, -3 edges < 2; -20 - r when refused (r = 3 an end off the section's
  // edges, 6 an end on a column segment, 7 degenerate or already an edge, 8
  // outside the section), -30 - r when the result is not a valid subdivision;
  // the arrays change only on 0. The fragment's edge comes back with a
  // negative first number: it lies inside one stratum and is no contact.
  static int math_InsertFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                 const ZcGePoint2d& first, const ZcGePoint2d& second, ZcArray<int>& edgeFirsts,
                                 ZcArray<int>& edgeSeconds);

  // Deletes the fragment through the edge at `point`: the chain of edges
  // continued over points with two edges on no column; its inner points stay
  // in the points, unused. -1 points < 2, -2 columns < 2, -3 edges < 2; -20 - r
  // when refused (r = 3 no edge there, 6 a column segment, 7 a border edge or
  // a dangling point left); the validity check's own code r when the result
  // is not a valid subdivision; the arrays change only on 0.
  static int math_DeleteFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                 const ZcGePoint2d& point, ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds);

  // Node-list forms of insert, delete and move. A node list holds chains of
  // point numbers separated by single zeros (consecutive numbers of a chain
  // are an edge); it is turned into edges, edited as in the edge forms, and
  // turned back into maximal chains with one contents entry per chain (key =
  // chain number). -1 points < 2, -2 columns < 2, -3 node list < 2; -20 - r
  // when the node list is bad, -30 - r when the edit is refused, -40 - r when
  // the chains cannot be written (the points are then already updated). No
  // validity check runs in these forms.
  static int math_InsertFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                 const ZcGePoint2d& first, const ZcGePoint2d& second, ZcArray<int>& nodeList,
                                 ZcArray<ContentsList>& contents);
  static int math_DeleteFragment(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                 const ZcGePoint2d& point, ZcArray<int>& nodeList, ZcArray<ContentsList>& contents);
  static int math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                   const ZcGePoint2d& from, const ZcGePoint2d& to, ZcArray<int>& nodeList,
                                   ZcArray<ContentsList>& contents);

  // Moves two points at once: the one at `from1` to `to1` and the one at
  // `from2` to `to2`, picked within `radius` (<= 0: a millionth of the
  // section's size). On success the four points are rewritten with the
  // points picked and the places they went (a contact keeps its station).
  // -11 points < 2, -12 columns < 2, -13 edges < 2; 3 no point there, 4 a
  // column's order would change, 5 a moved edge would cross another, 7 one
  // point picked twice or a target on another point; the arrays and the four
  // points change only on 0.
  static int math_MoveSectionPoint(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                   ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, ZcGePoint2d& from1,
                                   ZcGePoint2d& to1, ZcGePoint2d& from2, ZcGePoint2d& to2, double radius);

  // Splits point `node` (1-based): a new point at `point`, appended, takes
  // over the edges to the neighbours listed in `neighbours` (consecutive
  // around the node, not all of them, no column segment) and is joined to the
  // node by a new edge. -1 points < 2, -2 columns < 2, -3 edges < 2, -4 list
  // < 2; 1 invalid numbers, 5 crossing, 6 a column segment listed, 7 a listed
  // point is no neighbour, not consecutive, all listed or `point` is an
  // existing point; the validity check's code when edges cross.
  static int math_SplitNode(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                            ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, const ZcArray<int>& neighbours,
                            int node, const ZcGePoint2d& point);

  // The path along which the node at `node` (picked within `radius`, <= 0:
  // a millionth of the section's size) may slide: signed point numbers, the
  // node positive, the two ends negative (excluded). A contact runs along its
  // column; any other node through its two neighbours in the straightest
  // line, over contacts and the border only (description != 0) in mode 1,
  // over any edge in mode 2. `secondList`: the node, then its neighbours.
  // -1 points < 2, -2 columns < 2, -3 edges < 2, -4 description < 2; 1 bad
  // input or mode, 3 no node or no path; outputs rebuilt only on 0.
  static int math_getAdmissibleMovementPolyline(const ZcArray<ZcGePoint2d>& points,
                                                const ZcArray<ContentsList>& columns, const ZcArray<int>& edgeFirsts,
                                                const ZcArray<int>& edgeSeconds,
                                                const ZcArray<int>& fragmentDescription, const ZcGePoint2d& node,
                                                ZcArray<int>& path, ZcArray<int>& secondList, double radius, int mode);

  // The same path for the node at `first`, oriented towards `second` (the
  // neighbour most along that direction ahead, the most opposite behind).
  // `value` in: the node number expected (<= 0: any); out (on 0 only): the
  // node's number. -1 points < 2, -2 columns < 2, -3 edges < 2; 3 no node or
  // path; the validity check's code when the section has crossing edges.
  static int math_GetAdmissibleMovementPolyline(const ZcArray<ZcGePoint2d>& points,
                                                const ZcArray<ContentsList>& columns, const ZcArray<int>& edgeFirsts,
                                                const ZcArray<int>& edgeSeconds, const ZcGePoint2d& first,
                                                const ZcGePoint2d& second, ZcArray<int>& intList, int& value);

  // Slides node secondList[0] to `target` on the polyline through the
  // path's points (its negative ends excluded); further entries of the
  // second list must be the node's current neighbours. -1 points < 2, -2
  // columns < 2, -3 edges < 2, -4 path < 2, -5 second list < 1; 1 invalid
  // numbers, 3 target off the path, 4 column order, 5 crossing, 7 target on
  // another point, 9 the node's neighbours changed; arrays change only on 0.
  static int math_SlideNode(ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                            ZcArray<int>& edgeFirsts, ZcArray<int>& edgeSeconds, const ZcArray<int>& path,
                            const ZcArray<int>& secondList, const ZcGePoint2d& target);

  // Renames element `from` to `to` in the polygon contents (keys) and in the
  // line values. -1 polygon contents < 1; 1 invalid (element numbers must be
  // positive), 3 no polygon holds `from`. The contents and the line arrays
  // are rebuilt whatever the result; the node list is only read.
  static int math_RenameElement(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                ZcArray<int>& nodeList, ZcArray<ContentsList>& polygonContents, int from, int to,
                                ZcArray<ZcGePoint2d>& lineStarts, ZcArray<ZcGePoint2d>& lineEnds,
                                ZcArray<int>& lineValues);

  // Gives the polygon at `point` (with `scope` 1: every polygon of its
  // element) the element `element` (1..999); the contacts of the column
  // segments on their borders and the lines of the former element whose
  // middles lie in them follow. On 0: `former` = the former element,
  // `renamed` = the 1-based numbers of the renamed polygons, adjectives,
  // contents and lines rebuilt. -1 adjectives < 2, -2 points < 2, -3 columns
  // < 2, -4 node list < 1, -5 polygon contents < 1; 1 invalid (numbers or
  // runs outside the arrays, element, scope), 3 no polygon there.
  static int math_RenameElementByPoint(ZcArray<DescriptiveAdjectives>& adjectives, const ZcArray<ZcGePoint2d>& points,
                                       const ZcArray<ContentsList>& columns, const ZcArray<int>& nodeList,
                                       ZcArray<ContentsList>& polygonContents, const ZcGePoint2d& point, int element,
                                       int& former, ZcArray<int>& renamed, ZcArray<ZcGePoint2d>& lineStarts,
                                       ZcArray<ZcGePoint2d>& lineEnds, ZcArray<int>& lineValues, int scope);

  // Gives the polygon at `point` the element `element`; `former` receives
  // its previous element (or `element` itself when nothing was renamed).
  // -1 points < 2, -2 columns < 2, -3 node list < 1, -4 polygon contents
  // < 1; 1 when a node number or polygon run lies outside the arrays or the
  // element is not positive, 3 no polygon there. The contents and the line
  // arrays are rebuilt whatever the routine's result.
  static int math_RenameElementByPoint(const ZcArray<ZcGePoint2d>& points, const ZcArray<ContentsList>& columns,
                                       const ZcArray<int>& nodeList, const ZcGePoint2d& point,
                                       ZcArray<ContentsList>& polygonContents, int element, int& former,
                                       ZcArray<ZcGePoint2d>& lineStarts, ZcArray<ZcGePoint2d>& lineEnds,
                                       ZcArray<int>& lineValues);
};
