// KxDbStreet: the plan street. An axis through a list of vertices with
// parallel offset lines on both sides (carriageway edges, sidewalks, lawns),
// whose distances, line weights, line types and scales the vertices hold and
// whose names and colours the street holds per offset index (0 the axis,
// then outwards; both sides share them). At each end the street can meet
// another street (or itself) or continue one; the junction records (end
// points and vertex indexes per offset, directions, joins, continuations,
// the list of adjoining streets) are filed so that a drawing opens with its
// junctions resolved.
//
// Record, version 4 (reads 0 to 4): UInt32 version; SoftPointerId startId,
// endId; UInt8 startJoin, endJoin; Int32 count and SoftPointerIds of the
// adjoining streets; Int32 count and vertex records; four Int32-counted
// Point2d lists (left end, right end, left start, right start), four
// Int32-counted Int32 lists (their vertex indexes); Int32 startDirection,
// endDirection; Int32 count and colours; SoftPointerId intersectionStreetId;
// Boolean showVertex, endExtended, startExtended; SoftPointerId and Point3d
// of the start continuation, then of the end continuation; two name lists
// (Int32 count, per name Int32 length and String); Double radii left start,
// right start, left end, right end. Version 1 stored each colour as a
// 40-byte block and version 2 as a 20-byte block, both holding the colour's
// method and value in the 32-bit word at byte offset 4; version 1 has no
// names and radii (they are derived from the vertices). A newer version is
// refused with eMakeMeProxy (301) before anything changes; otherwise the
// street is cleared and read in place, so that a record that cannot be read
// (short, damaged, a count beyond the record) keeps what was read before
// the failure and returns a failure status.
#pragma once

#include "KxRsStreetVertex.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class ZcDbPolyline;
class ZcGeCircArc2d;
class ZcGeLineSeg2d;
class ZcGePoint2d;
class ZcGiWorldDraw;
class ZcGiViewportDraw;
class ZcGeVector2d;
class ZcGePlane;
class ZcDbSpline;
class ZcDbFullSubentPath;
class ZcGeMatrix3d;

class ZcDbGripData;
class ZcDbDimData;
class ZcDbDimension;
class ZcDbEntity;

// The record of one grip of a street: what the grip edits, and the dynamic
// dimensions last made for it (not owned: the host frees them).
struct KxGpData {
  ZcGePoint3d point;    // the grip's position when it was made
  int kind = 0;         // 0 arc middle, 1 arc start, 2 arc end, 3 vertex, 4 segment, 5 offset width
  int vertexIndex = 0;  // the vertex (a segment ends at it)
  int offsetIndex = 0;  // width grips: +j left, -j right
  ZcDbDimension* dimension = nullptr;
  // The dimensions made while the grip was hot, with their kinds: -1 the
  // segment ending at the vertex, 1 the one starting there, 2 the radius.
  ZcArray<ZcDbDimData*> dimDataList;
  ZcArray<int> dimKinds;
};

// An opening that an adjoining street cuts into one offset piece while the
// street draws: its first and second points along the piece; a clear first
// flag means the opening starts before the piece, a clear second flag that
// it runs on past it.
struct KxStreetOpening {
  double x1 = 0.0, y1 = 0.0;
  double x2 = 0.0, y2 = 0.0;
  int firstSet = 0, secondSet = 0;
};

class KxDbStreet : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStreet);

  static const std::uint32_t kCurrentVersionNumber;

  enum JoinCondition : std::uint8_t { kJoinNone = 0, kJoinSelf = 1, kJoinStreet = 2 };

  KxDbStreet();
  KxDbStreet(const KxDbStreet& other);
  // Copies the layer, names, vertices (clones), junction end records,
  // joins, colours, continuations, extension flags, radii and showVertex;
  // not startId, endId, the adjoining list, the directions or
  // intersectionStreetId.
  KxDbStreet& operator=(const KxDbStreet& other);
  ~KxDbStreet() override;

  // --- vertices ---
  int vertexCount() const;
  // The street's own record (not a copy); null out of range.
  KxRsStreetVertex* vertexAt(int i) const;
  // Take ownership; 0 when refused (null). The first vertex of an empty
  // street sizes the per-offset records to its number of offset lines.
  // Every offset line must stay computable: an append, start insert or
  // insert that breaks one is taken back (the record stays with the
  // caller) and answers 0. Appending resets the end junction, inserting at
  // the start the start junction.
  int appendVertex(KxRsStreetVertex* vertex);
  int addVertexStart(KxRsStreetVertex* vertex);
  int addVertexAt(int index, KxRsStreetVertex* vertex);
  // Deletes the record at the index (0 when fewer than two or out of
  // range, or when the rest cannot be computed).
  int removeVertexAt(int index);
  // Puts the record at the index and owns it; the record it replaces goes
  // back to the caller (not deleted). Then every offset line is computed
  // again: 1 when all can be, else 0 (the record stays in place either way).
  // A null record or an index out of range is refused with 0.
  int setVertexAt(int index, KxRsStreetVertex* vertex);
  // Delete the last / first record and search the junctions again.
  void removeLastVertex();
  void removeFirstVertex();
  // The number of offset lines with the axis (of the first vertex); 0
  // without vertices.
  int getWidthNum() const;
  // The first and last own vertices (after an added one), z = 0.
  ZcGePoint3d getStartPoint() const;
  ZcGePoint3d getEndPoint() const;

  // --- names and colours by offset index ---
  int offsetNameCount() const;
  CString getOffsetName(int i) const;
  void setOffsetName(int i, const CString& name);
  void appendOffsetName(const CString& name);
  int offsetCouplingNameCount() const;
  CString getOffsetCouplingName(int i) const;
  void setOffsetCouplingName(int i, const CString& name);
  void appendOffsetCouplingName(const CString& name);
  int offsetColorCount() const;
  // The colour of offset |i|; the default colour out of range.
  ZcCmColor getOffsetColorAt(int i) const;
  void setOffsetColorAt(int i, const ZcCmColor& color);
  void addBorderColor(const ZcCmColor& color);
  // As getOffsetColorAt, without an access check.
  ZcCmColor getBorderColor(int i) const;

  // --- junctions ---
  ZcDbSoftPointerId getStartId() const;
  void setStartId(ZcDbSoftPointerId& id);
  ZcDbSoftPointerId getEndId() const;
  void setEndId(ZcDbSoftPointerId& id);
  JoinCondition getStartJoin() const;
  void setStartJoin(JoinCondition join);
  JoinCondition getEndJoin() const;
  void setEndJoin(JoinCondition join);
  // Without an access check.
  int getStartDirection() const;
  void setStartDirection(int direction);
  int getEndDirection() const;
  void setEndDirection(int direction);
  double getLeftStartRadius() const;
  void setLeftStartRadius(double radius);
  double getRightStartRadius() const;
  void setRightStartRadius(double radius);
  double getLeftEndRadius() const;
  void setLeftEndRadius(double radius);
  double getRightEndRadius() const;
  void setRightEndRadius(double radius);
  bool getEndExtended() const;
  void setEndExtended(bool extended);
  bool getStartExtended() const;
  void setStartExtended(bool extended);
  ZcDbObjectId getStartContinuationId() const;
  void setStartContinuationId(const ZcDbObjectId& id);
  ZcGePoint3d getStartContinuationPoint() const;
  void setStartContinuationPoint(const ZcGePoint3d& point);
  ZcDbObjectId getEndContinuationId() const;
  void setEndContinuationId(const ZcDbObjectId& id);
  ZcGePoint3d getEndContinuationPoint() const;
  void setEndContinuationPoint(const ZcGePoint3d& point);
  ZcDbObjectId getIntersectionStreetId() const;
  void setIntersectionStreetId(const ZcDbObjectId& id);
  int getShowVertex() const;
  void setShowVertex(int show);

  // Per offset index the end points and the vertex indexes of their
  // segments; a point index outside the records gives the origin, a vertex
  // index at or beyond the end the last entry (-1 for none), and a setter
  // out of range does nothing.
  ZcGePoint2d getLeftStart(int i) const;
  ZcGePoint2d getRightStart(int i) const;
  ZcGePoint2d getLeftEnd(int i) const;
  ZcGePoint2d getRightEnd(int i) const;
  void setLeftStart(int i, const ZcGePoint2d& point);
  void setRightStart(int i, const ZcGePoint2d& point);
  void setLeftEnd(int i, const ZcGePoint2d& point);
  void setRightEnd(int i, const ZcGePoint2d& point);
  int getLeftStartVertex(int i) const;
  int getRightStartVertex(int i) const;
  int getLeftEndVertex(int i) const;
  int getRightEndVertex(int i) const;
  void setLeftStartVertex(int i, int vertex);
  void setRightStartVertex(int i, int vertex);
  void setLeftEndVertex(int i, int vertex);
  void setRightEndVertex(int i, int vertex);
  int offsetRecordCount() const;

  // The streets linked by a junction, each once.
  int adjoiningStreetCount() const;
  ZcDbObjectId getAdjoiningStreetAt(int i) const;
  void addAdjoiningStreet(const ZcDbObjectId& id);
  void removeAdjoiningStreet(const ZcDbObjectId& id);
  void removeAdjoiningStreetAll();

  // --- offset computation ---
  // The vertex count without a vertex added at the end by a junction.
  int numVerts() const;
  // The record at |i|; null when |i| is not below the count.
  KxRsStreetVertex* getVertexAt(int i) const;
  // One piece of offset line |offsetIndex| on a side (>= 1 left, else
  // right) at a vertex: 0 the start, 1..n-2 the corner, n-1 the end. Takes
  // the running point (where the previous piece ended) and returns the new
  // one (before the corner rounding for a negative offset index); vertex
  // index and side come back -1 and 0 for a corner or free end, and the
  // partner's piece and side at a junction. The straight part goes to
  // segment, the rounding to arc; the piece is drawn when draw is given.
  // 1 on success, 0 when the geometry cannot be built.
  int localCalcStreet(int& vertexIndex, ZcGePoint3d& point, int offsetIndex, int& side, ZcGiWorldDraw* draw,
                      ZcGeLineSeg2d* segment = nullptr, ZcGeCircArc2d* arc = nullptr) const;
  int calcStreet(int vertexIndex, ZcGePoint3d& point, int offsetIndex, int side, ZcGiWorldDraw* draw,
                 ZcGeLineSeg2d* segment = nullptr, ZcGeCircArc2d* arc = nullptr) const;
  // The rounding of the axis at vertex i starting from the running point
  // (radius plus the outermost width on the inside of the turn); a point
  // arc at the vertex when the legs point the same way. False when the
  // fillet cannot be made.
  bool axisRounding(int i, const ZcGePoint2d& from, ZcGeCircArc2d& arc) const;
  // The start point of an offset line as if the start met nothing.
  int calcStreetFreeStart(ZcGePoint3d& point, int offsetIndex, int side) const;

  // --- offset names (case-insensitive; |i|) ---
  CString getNameOffset(int i) const;
  void setNameOffsetAt(int i, const CString& name);
  int getIndexOffsetByName(const CString& name) const;
  int hasName(const CString& name) const;
  CString getNameOffsetCoupling(int i) const;
  int hasNameCoupling(const CString& name) const;
  int getIndexNeedOffsetByName(const CString& name) const;
  // Replace the whole list / remove one name (index out of range: nothing)
  // / empty the list.
  void setOffsetNames(const ZcArray<CString>& names);
  void removeNameOffsetAt(int i);
  void removeNameOffsetAll();
  // The same on the coupling names; the index is used by its magnitude and
  // one out of range is ignored.
  void setNameOffsetCoupling(const ZcArray<CString>& names);
  void setNameOffsetCouplingAt(int i, const CString& name);
  int getColorIndexOffset(int i) const;
  // A copy of colour i, of the last colour when i is not below the count;
  // the default colour when there is none.
  ZcCmColor getAcColorOffset(int i) const;

  // --- distance and offset queries ---
  // Distance to the axis as drawn; segment gets the piece (from the first
  // own vertex); -1 without a segment.
  double distanceTo(const ZcGePoint2d& point, int& segment) const;
  double distanceTo(const ZcGePoint2d& point) const;
  int GetClosestVertex(const ZcGePoint2d& point) const;
  double distanceToOffset(const ZcGePoint2d& point, int side, int offsetIndex, int& piece) const;
  double distanceToOffset(const ZcGePoint2d& point, int side, int offsetIndex) const;
  int getOffsetLineTo(const ZcGePoint2d& point, int offsetIndex, ZcGeLineSeg2d& segment, int side) const;
  int closestOffsetTo(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int offsetIndex, int& piece,
                      ZcGeLineSeg2d& segment, int side, int count) const;
  int closestArcOffsetTo(const ZcGeLineSeg2d& axisSegment, const ZcGePoint2d& point, const ZcGeLineSeg2d& line,
                         int callerSide, double radius, int offsetIndex, int& piece, ZcGeLineSeg2d& segment,
                         ZcGeCircArc2d& arc, int side, int count) const;
  static int filletTC(const ZcGeLineSeg2d& segment, const ZcGeCircArc2d& arc, const ZcGeVector2d& direction,
                      double radius, ZcGeCircArc2d& result);
  static ZcGeVector2d getStartDirectionOfArc(const ZcGeCircArc2d& arc);
  int appendSoftPtrIdStreets(const ZcDbObjectId& id);
  int findSoftPtrIdStreets(const ZcDbObjectId& id) const;
  void removeSoftPtrIdStreets(const ZcDbObjectId& id);
  int deleteSoftPtrIdStreets(int index);
  // Removes entry i of the list; nothing outside the list.
  void removeIdAt(int i);

  // --- polylines, drawing, areas ---
  // New host polylines the caller deletes; 0 for fewer than two vertices
  // (the axis also when a rounding cannot be made, an offset line when the
  // offset computation fails).
  int CreateAxesPoly(ZcDbPolyline*& polyline) const;
  int CreateOffsetPoly(ZcDbPolyline*& polyline, int offsetIndex, int side) const;
  int CreateOffsetPolyStart(ZcDbPolyline*& polyline, int a) const;
  int CreateOffsetPolyEnd(ZcDbPolyline*& polyline, int a) const;
  // The distance from a point to the nearest of the axis and the offset
  // lines (right side first, then left, each from line 1 out), with a new
  // polyline of that line for the caller; 0 and the axis for a point on it.
  double getClosestPLineTo(const ZcGePoint3d& point, ZcDbPolyline*& polyline) const;
  // The area enclosed by offset line a on both sides and the closing lines;
  // 0 for an unsuitable street or index, -1 when a polyline fails.
  double area(int a) const;
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  void dragStatus(ZcDb::DragStat status) override;
  void list() const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  // The exploded plan drawing, for plan and 3D models alike.
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- junctions ---
  // The junction search at the start / end for one offset line, with the
  // id under which the street is registered: records the junction on this
  // street and registers it with the partner. 1 when the search ran, 0 for
  // fewer than two vertices or when the offset line cannot be computed.
  int findIntersectionStart(const ZcDbObjectId& id, int offsetIndex);
  int findIntersectionEnd(const ZcDbObjectId& id, int offsetIndex);
  // Queues the streets joined to this one for an update.
  void redrawAdjoiningStreets() const;
  // Has the host redraw the streets met at the ends (join 2), or every
  // street of the adjoining list.
  void redrawVerges() const;
  void updateAdjoiningStreets() const;
  // The arc of a radius inscribed in the corner between p1-corner and
  // corner-p3, from its tangent point on the first segment through the
  // bisector to the one on the second; 0 (arc unchanged) when the arc does
  // not touch both segments.
  int localInscribeArcByRadius(const ZcGePoint2d& p1, const ZcGePoint2d& corner, const ZcGePoint2d& p3,
                               double radius, ZcGeCircArc2d& arc) const;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& matrix) override;

  // --- curve protocol, on the axis polyline (a street whose axis cannot
  // be built answers eDegenerateGeometry) ---
  bool isClosed() const override;
  bool isPeriodic() const override { return false; }
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction, ZcGePoint3d& onCurve,
                                      bool extend = false) const override;
  // New host curves made from the axis polyline; the caller owns them.
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                      ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  // New streets (not in a drawing) between the given axis parameters, or
  // the parameters of the given points; each piece keeps the names,
  // colours and radii and has the vertices of its stretch.
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& pieces) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& pieces) const override;
  // Moves the first or last own vertex along its segment's prolongation to
  // the point (or the axis parameter) and searches the junctions again.
  // Nothing changes for a point on the axis or off the prolongation.
  Zcad::ErrorStatus extend(double param) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  // The area between the offset lines 1 of both sides.
  Zcad::ErrorStatus getArea(double& area) const override;
  // The axis and every offset line.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  // Leaves the matrix as it is.
  void getEcs(ZcGeMatrix3d& matrix) const override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& matrix, ZcDbEntity*& copy) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& path) const override;
  // By selection marker: 1 the axis, 2..n the left offset lines, above n
  // the right ones; 0 the whole street (axis to axis with another street).
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;
  // The snaps of the picked line (by the drawing's selection marker).
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& points,
                                   ZcDbIntArray& geomIds) const override;

  // --- stations: lengths along the axis polyline from its start ---
  // -1 when the axis cannot be built.
  double stationAtPoint(const ZcGePoint2d& point) const;
  // (0, 0) when the axis cannot be built or has no point there.
  ZcGePoint2d pointAtStation(double station) const;
  // The vertex before the station by the straight chords; 0 beyond them.
  int vertexIndexAtAtStation(double station) const;
  // Puts the vertex on the axis at the station and inserts it after the
  // vertex before the station; 0 when refused.
  int addVertexAtStation(KxRsStreetVertex* vertex, double station);
  // Takes the source's own vertices, colours, radii and showVertex; the
  // colour list must already hold an entry per offset line.
  void CopyFromStreet(const KxDbStreet* source);
  ZcRxObject* clone() const override;

  // --- grips ---
  // Fillet (start, end, middle), vertex, segment and offset-width grips;
  // the records stay in the street until gripStatus(kGripsToBeDeleted).
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  // Applies a drag; when an offset line can no longer be built every change
  // is taken back and the ends are left free. Always eOk.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // A host grip at the point with the record and a glyph callback below.
  ZcDbGripData* grip_create(const ZcGePoint3d& point, void* record, GripWorldDrawPtr glyph) const;
  // The grip glyphs: square, circle, diamond and triangle.
  static bool grip_worldDrawSquare(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                   ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size);
  static bool grip_worldDrawCircle(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                   ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size);
  static bool grip_worldDrawDiamond(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                    ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size);
  static bool grip_worldDrawTriangle(ZcDbGripData* grip, ZcGiWorldDraw* draw, const ZcDbObjectId& entityId,
                                     ZcDbGripOperations::DrawType type, ZcGePoint3d* image, double size);
  // Dynamic dimensions of a grip: segment lengths at a vertex or segment
  // grip, the corner radius at a fillet grip, the offset distance at a
  // width grip (the last two take a typed value). The hot form also
  // remembers them in the record and names the selected vertex.
  static void hoverDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                      ZcArray<ZcDbDimData*>& dims);
  static void hotGripDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                        ZcArray<ZcDbDimData*>& dims);
  static void gripDimensionCbackFuncGuts(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                         ZcArray<ZcDbDimData*>& dims, int hot);
  // A typed radius or band width, stored as its absolute value without any
  // test of the geometry. Returns the offset.
  static ZcGeVector3d dim_setDimValueFunc(ZcDbDimData* dimData, ZcDbEntity* entity, double value,
                                          const ZcGeVector3d& offset);
  static void dim_changeText(const KxDbStreet* street, KxGpData* record);

  // --- host protocol ---
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  // Undo of the vertex edits one at a time: appending, inserting, removing
  // and replacing a vertex, and a change of one vertex through its setters,
  // file a partial undo record of that vertex and of the junction end
  // records (joins, end points and their vertex indexes) instead of the
  // whole street, so that an edit costs what the vertex costs.
  Zcad::ErrorStatus applyPartialUndo(ZcDbDwgFiler* undoFiler, ZcRxClass* classObj) override;
  // Every change files itself (a write check or a partial undo record).
  bool filesChangesByPart() const override { return true; }
  // Called by a vertex of this street before one of its setters changes it:
  // asserts write access and files the vertex as it is (the whole street
  // when the vertex is not one of its own).
  void vertexChanging(const KxRsStreetVertex* vertex, bool recordModified);

protected:
  // 1 when the street at place i of the adjoining list has its end (atEnd 1)
  // or start on this street's side s, and its two offset lines matching
  // line a arrive on pieces that enclose piece vertexIndex.
  int localIntersectCheck(int vertexIndex, int side, int a, int i, int atEnd) const;
  // Draws the polyline without the stretches the openings cover; 1.
  int localDrawPLineIntersected(std::vector<KxStreetOpening> openings, ZcDbPolyline* polyline, ZcGiWorldDraw* draw,
                                int lineWeight) const;
  // The same on one straight segment: drawStraight is cleared when its start
  // lies in an opening, drawArc when its end does; 0 when its end is drawn
  // (no opening left after the last stretch), else 1.
  int localDrawLineIntersected(std::vector<KxStreetOpening> openings, int& drawStraight, int& drawArc,
                               ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, int lineWeight) const;

private:
  // The street tests reach the joining of polylines and the drawing
  // primitives directly.
  friend struct KxDbStreetJoinAccess;
  friend struct KxDbStreetGripAccess;
  // The 3D street's grip dimensions turn their texts by the same table.
  friend class KxDbStreet3D;
  // The text rotation of a segment dimension from p1 to p2.
  static double segmentDimTextRotation(const ZcGePoint3d& p1, const ZcGePoint3d& p2);
  int gripRecordCount() const { return m_gripData.length(); }
  friend struct KxDbStreetDrawAccess;
  // The drawing primitives: one line, one arc through three points, a
  // polyline segment by segment (without the closing segment; a bulge of
  // 10000 or more is left out), each with the line weight, line type (the
  // drawing's continuous one for a null id) and scale, restoring the
  // traits afterwards.
  void localDrawLine(ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, ZcDb::LineWeight lineWeight,
                     ZcDbObjectId lineType, double lineTypeScale) const;
  void localDrawArc(ZcGePoint3d start, ZcGePoint3d middle, ZcGePoint3d end, ZcGiWorldDraw* draw,
                    ZcDb::LineWeight lineWeight, ZcDbObjectId lineType, double lineTypeScale) const;
  void localDrawPline(const ZcDbPolyline* polyline, ZcGiWorldDraw* draw, ZcDb::LineWeight lineWeight,
                      ZcDbObjectId lineType, double lineTypeScale) const;
  // Joins other onto the end or start of poly where an end coincides.
  static int joinPoly(ZcDbPolyline* poly, const ZcDbPolyline* other);
  // Flags of the internal offset computation: leave the start or end
  // junction out (a free end), so queries change nothing on the street.
  enum CalcFlags { kCalcNoStartJoin = 1, kCalcNoEndJoin = 2 };
  int calcPiece(int& vertexIndex, ZcGePoint3d& point, int offsetIndex, int& side, ZcGiWorldDraw* draw,
                ZcGeLineSeg2d* segment, ZcGeCircArc2d* arc, int flags) const;
  int startJunction(ZcGePoint3d& point, int a, int& vertexIndex, int& side, ZcGiWorldDraw* draw,
                    ZcGeCircArc2d* arcOut, const ZcGePoint2d& s0, const ZcGePoint2d& s1) const;
  int endJunction(ZcGePoint3d& point, int a, int& vertexIndex, int& side, ZcGiWorldDraw* draw,
                  ZcGeLineSeg2d* segmentOut, ZcGeCircArc2d* arcOut, const ZcGePoint2d& p0,
                  const ZcGePoint2d& e) const;
  int closestArcOffsetToImpl(const ZcGeLineSeg2d& axisSegment, const ZcGePoint2d& point,
                             const ZcGeLineSeg2d& line, int callerSide, double radius, int offsetIndex, int& piece,
                             ZcGeLineSeg2d& segment, ZcGeCircArc2d& arc, int side, int count, int flags) const;
  // Draws the straight part of a piece with the openings left out; 1 when
  // it took care of the piece, 0 when the caller draws it. drawArc comes
  // back 0 when the corner arc lies in an opening.
  int findIntersectionPoints(int vertexIndex, int side, int a, int& drawStraight, int& drawArc,
                             ZcGePoint3d& from, ZcGePoint3d& to, ZcGiWorldDraw* draw) const;
  int trimArcByFindingIntersectionPoints(int a, ZcGeCircArc2d& arc, int keepEnd) const;
  void drawOffsetArc(const ZcGeCircArc2d& arc, ZcGiWorldDraw* draw, ZcDb::LineWeight weight,
                     const ZcDbObjectId& lineType, double scale) const;
  double outerWidth(int i, int side) const;
  void reportMissingCouplings(const KxDbStreet* partner) const;
  void reportOwnCouplings() const;
  void undoEndExtension();
  void undoStartExtension();
  // Steps of the junction search at one end (atEnd: the end, else the
  // start). Those that return an int give 1 or 0 for the search to return,
  // or -1 when it goes on to the next street of the registry.
  void undoContinuation(bool atEnd, const ZcDbObjectId& id);
  void recordJunctionEnd(bool atEnd, int index, const ZcGePoint2d& left, const ZcGePoint2d& right, int pl, int pr,
                         int sr);
  // The street of the registry this end lies on (or keeps), open for write
  // with the join recorded; null when it is not this end's partner.
  KxDbStreet* openJunctionPartner(const ZcDbObjectId& rid, bool atEnd, int index, bool mayJoin, const ZcGePoint2d& at);
  int joinStreetAt(bool atEnd, const ZcDbObjectId& rid, const ZcDbObjectId& id, int index, bool mayJoin,
                   const ZcGePoint2d& at);
  // Borrows the partner's vertex next to the joint and closes the partner;
  // false when the search goes on to the next street.
  bool runOnOverPartner(KxDbStreet* partner, const ZcDbObjectId& rid, const ZcDbObjectId& id, bool atEnd,
                        bool startMeets);
  bool appendBorrowedVertex(std::unique_ptr<KxRsStreetVertex> copy);
  bool prependBorrowedVertex(std::unique_ptr<KxRsStreetVertex> copy);
  int joinOwnAxisAtEnd(const ZcDbObjectId& id, int index, bool mayJoin, const ZcGePoint2d& end);
  int settleEndJunction(const ZcDbObjectId& rid, const ZcDbObjectId& id, int index);
  int runStartJunction(int index, ZcGePoint2d& lp, ZcGePoint2d& rp, int& pl, int& pr, int& sr);
  int joinOwnAxisAtStart(const ZcDbObjectId& id, int index, bool mayJoin, const ZcGePoint2d& start);
  int settleStartJunction(const ZcDbObjectId& rid, const ZcDbObjectId& id, int index);
  void searchJunctionsAgain();
  // The partial undo records of the vertex edits: what was done at the
  // index, the vertex count before, the vertex (removed or replaced) and the
  // junction end records. Nothing is filed when no record is needed.
  enum VertexUndo : std::int16_t { kUndoAppended = 1, kUndoInserted = 2, kUndoRemoved = 3, kUndoReplaced = 4 };
  void fileVertexUndo(VertexUndo op, int index);
  void writeVertexUndo(ZcDbDwgFiler* filer, VertexUndo op, int index) const;
  // The closing line at one end of offset line a (start when atStart).
  int StreetClosingLine(ZcDbPolyline*& poly, int a, bool atStart) const;
  // The joint point of offset line k on a side where this end continues another street.
  ZcGePoint2d StreetContinuationJoint(int k, int side, bool atStart, const ZcGePoint2d& a,
                                      const ZcGePoint2d& b) const;
  void ClearMemory();
  Zcad::ErrorStatus readFields(ZcDbDwgFiler* filer, std::uint32_t version);

  // The stored fields (the grip data last: never filed).
  std::vector<std::unique_ptr<KxRsStreetVertex>> m_vertices;  // owned; each record's owner is the street
  ZcArray<ZcDbSoftPointerId> m_adjoiningStreets;
  ZcDbSoftPointerId m_startId;
  ZcDbSoftPointerId m_endId;
  std::uint8_t m_endJoin = kJoinNone;
  std::uint8_t m_startJoin = kJoinNone;
  ZcArray<CString> m_offsetNames;
  ZcArray<CString> m_offsetCouplingNames;
  double m_leftStartRadius = 0.0;
  double m_rightStartRadius = 0.0;
  double m_leftEndRadius = 0.0;
  double m_rightEndRadius = 0.0;
  int m_endExtended = 0;
  int m_startExtended = 0;
  ZcDbSoftPointerId m_startContinuationId;
  ZcGePoint3d m_startContinuationPoint;
  ZcDbSoftPointerId m_endContinuationId;
  ZcGePoint3d m_endContinuationPoint;
  ZcArray<ZcGePoint2d> m_leftEndPoints;
  ZcArray<int> m_leftEndVertices;
  ZcArray<ZcGePoint2d> m_rightEndPoints;
  ZcArray<int> m_rightEndVertices;
  std::int32_t m_endDirection = 0;
  ZcArray<ZcGePoint2d> m_leftStartPoints;
  ZcArray<int> m_leftStartVertices;
  ZcArray<ZcGePoint2d> m_rightStartPoints;
  ZcArray<int> m_rightStartVertices;
  std::int32_t m_startDirection = 0;
  ZcArray<ZcCmColor> m_offsetColors;
  ZcDbSoftPointerId m_intersectionStreetId;
  int m_showVertex = 1;
  // Transient: the records of the grips handed out, freed when the grips are
  // done (and with the street); never filed or copied.
  mutable ZcArray<KxGpData*> m_gripData;
  // Transient: the running points of the offset lines after each piece but
  // the last (per piece, one point per offset line past the axis), left by
  // appendVertex so that the next append computes only the pieces the new
  // vertex touches. Good while writeSerial() is what it was left at; never
  // filed or copied.
  struct AppendRun {
    bool valid = false;
    std::uint32_t serial = 0;
    int widths = 0;
    std::vector<ZcGePoint3d> left, right;
    AppendRun() = default;
    AppendRun(const AppendRun&) {}
    AppendRun& operator=(const AppendRun&) {
      valid = false;
      return *this;
    }
  };
  AppendRun m_appendRun;
};
