// KxDbStreet3D: the 3D street. An axis through street vertices (plan
// points) with, on each side, one offset line per band of the typical
// cross-section that each vertex names; every offset point lies at the
// band's width from the axis and is lowered by its cross slope
// (z = -tan(slope) * width). The junction records (end points and partner
// segments per offset index, directions, joins, meeting points of
// continuations, the list of adjoining streets) are filed with the street.
//
// Record, version 1: UInt32 version; SoftPointerId startId, endId; UInt8
// startJoin, endJoin; Int32 count and SoftPointerIds of the adjoining
// streets; Int32 count and vertex records; four Int32-counted Point3d lists
// (left end, right end, left start, right start) and four Int32-counted
// Int32 lists (their partner segments); Int32 startDirection, endDirection;
// Int32 count and 40-byte colour blocks (UInt32 method-and-value word at
// offset 0, zero padding); SoftPointerId lastIntersectionId; Boolean
// showVertex, endVertexAdded, startVertexAdded; SoftPointerId and Point3d
// of the start and of the end meeting street; Int32 addedWidthCount; the
// typical cross-sections. A newer version is refused with eMakeMeProxy
// (301) before anything changes; otherwise the old contents go first and a
// record that breaks off keeps what was read up to there. DXF carries only
// the host entity's part.
#pragma once

#include "KxRsStreetSection.h"
#include "KxRsStreetVertex.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
#include <dbent/GripData.h>
#include <ge/Point3d.h>
#include <primitives/KxDbCurve.h>
#include <rx/ZcArray.h>

#include <cstdint>
#include <memory>
#include <vector>

class KxDb3dPolyline;
class ZcDbExtents;
class ZcDbLine;
class ZcDbPolyline;
class ZcGeCircArc3d;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;
class ZcGeMatrix3d;
class ZcGePoint2d;
class ZcGiWorldDraw;
class ZcGiViewportDraw;
class ZcGePlane;
class ZcDbSpline;
class ZcDbFullSubentPath;
class ZcDbGripData;
class ZcDbDimData;
struct KxGpData;

class KxDbStreet3D : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStreet3D);

  static const std::uint32_t kCurrentVersionNumber;
  // Kinds of junction at an end, kept in one byte each.
  enum JoinCondition { kJoinNone = 0, kJoinSelf = 1, kJoinStreet = 2 };

  KxDbStreet3D();
  ~KxDbStreet3D() override;
  KxDbStreet3D(const KxDbStreet3D&) = delete;
  KxDbStreet3D& operator=(const KxDbStreet3D&) = delete;

  // --- data ---
  // A copy of the street's typical cross-sections (no file path).
  KxRsStreetSection getSection() const;
  void setSection(const KxRsStreetSection& sections);
  // The vertex count, less the auxiliary last vertex.
  int numVerts() const;
  // The vertex at |i|; null beyond the list.
  KxRsStreetVertex* getVertexAt(int i) const;
  // 1 + the largest band count of any cross-section + the added widths; 0
  // without vertices.
  int getWidthNum() const;

  ZcDbSoftPointerId getStartId() const { return m_f.startId; }
  ZcDbSoftPointerId getEndId() const { return m_f.endId; }
  JoinCondition getStartJoin() const;
  void setStartJoin(JoinCondition join);
  JoinCondition getEndJoin() const;
  void setEndJoin(JoinCondition join);
  int getShowVertex() const;
  void setShowVertex(int show);
  int getStartDirection() const;
  int getEndDirection() const;
  // The colour of offset i; the caller keeps i within the list.
  ZcCmColor getOffsetColorAt(int i) const;
  void setOffsetColorAt(int i, const ZcCmColor& color);
  void addBorderColor(const ZcCmColor& color);
  // Junction records per offset index; the caller keeps i within the point
  // lists, and the partner segments answer their last entry beyond theirs.
  ZcGePoint3d getLeftEnd(int i) const;
  ZcGePoint3d getRightEnd(int i) const;
  ZcGePoint3d getLeftStart(int i) const;
  ZcGePoint3d getRightStart(int i) const;
  int getLeftEndVertex(int i) const;
  int getRightEndVertex(int i) const;
  int getLeftStartVertex(int i) const;
  int getRightStartVertex(int i) const;
  int junctionRecordCount() const { return m_f.leftEnd.length(); }
  int softPtrIdStreetCount() const { return m_f.softPtrIdStreets.length(); }
  ZcDbObjectId softPtrIdStreetAt(int i) const { return m_f.softPtrIdStreets[i]; }
  int getAddedWidthCount() const { return m_f.addedWidthCount; }
  int getStartVertexAdded() const { return m_f.startVertexAdded; }
  int getEndVertexAdded() const { return m_f.endVertexAdded; }
  ZcDbObjectId getStartStreetId() const { return m_f.startStreetId; }
  ZcDbObjectId getEndStreetId() const { return m_f.endStreetId; }
  ZcGePoint3d getStartStreetPoint() const { return m_f.startStreetPoint; }
  ZcGePoint3d getEndStreetPoint() const { return m_f.endStreetPoint; }
  ZcDbObjectId getLastIntersectionId() const { return m_f.lastIntersectionId; }

  // --- the list of adjoining streets ---
  int appendSoftPtrIdStreets(const ZcDbSoftPointerId& id);
  // The first equal entry; -1 when none.
  int findSoftPtrIdStreets(const ZcDbSoftPointerId& id) const;
  // Removes every equal entry.
  void removeSoftPtrIdStreets(const ZcDbSoftPointerId& id);
  // 0 (nothing removed) for an index outside the list.
  int deleteSoftPtrIdStreets(int index);
  void removeIdAt(int index);

  // --- junction search at the ends, for offset index k (callers run k = 1
  // upwards, start before end); 0 when the street or its offset lines
  // cannot be built or a partner cannot be opened again ---
  int findIntersectionStart(const ZcDbObjectId& ownId, int k);
  int findIntersectionEnd(const ZcDbObjectId& ownId, int k);
  // The search for every offset index (start before end).
  void searchJunctions();
  // Tells the streets this one ends on to redraw, and the display.
  void redrawVerges() const;
  // Queues the streets joined to this one for an update.
  void redrawAdjoiningStreets() const;

  // --- distance and snap queries (segment i runs from vertex i - 1 to i;
  // a hint is an in/out segment index) ---
  int GetClosestVertex(const ZcGePoint2d& point) const;
  // Distance to the axis (the 3D forms against the axis at z = 0); -1 when
  // no segment was walked, 0 when a corner cannot be built.
  double distanceTo(const ZcGePoint3d& point, int& hint) const;
  double distanceTo(const ZcGePoint3d& point) const;
  double distanceTo(const ZcGePoint2d& point, int& hint) const;
  double distanceTo(const ZcGePoint2d& point) const;
  // Plan distance to offset line k on a side over the segments after the
  // hint; -1 when none was taken, 0 when the line cannot be built.
  double distanceToOffset(const ZcGePoint2d& point, int side, int k, int& hint) const;
  double distanceToOffset(const ZcGePoint2d& point, int side, int k) const;
  double distanceToOffset(const ZcGePoint3d& point, int side, int k, int& hint) const;
  double distanceToOffset(const ZcGePoint3d& point, int side, int k) const;
  // The straight offset piece of line k at the axis segment holding point.
  int getOffsetLineTo(const ZcGePoint2d& point, int k, ZcGeLineSeg3d& out, int side) const;
  // The straight piece of offset line k whose line the line of `line`
  // crosses, nearest along the street to point (on the axis); segIndex
  // -1 when none.
  int closestOffsetTo(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int k, int& segIndex, ZcGeLineSeg3d& out,
                      int side, int segCount) const;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode mode, Adesk::GsMarker marker, const ZcGePoint3d& pick,
                                   const ZcGePoint3d& last, const ZcGeMatrix3d& view, ZcGePoint3dArray& points,
                                   ZcDbIntArray& geomIds) const override;

  // --- vertex editing: ownership passes on 1; on 0 the vertex is the
  // caller's again, except that a refused setVertexAt leaves the new vertex
  // in place (the replaced one is the caller's either way) ---
  int appendVertex(KxRsStreetVertex* vertex);
  int addVertexAt(int index, KxRsStreetVertex* vertex);
  int addVertexStart(KxRsStreetVertex* vertex);
  int setVertexAt(int index, KxRsStreetVertex* vertex);
  void removeVertexAt(int index);
  // Delete the first (last) vertex and search the junctions again.
  void removeFirstVertex();
  void removeLastVertex();
  // The distance from point to the nearest of the axis and the offset lines
  // (right side outwards, then left; ties keep the earlier line); out gets a
  // new plan polyline of that line, which the caller deletes.
  double getClosestPLineTo(const ZcGePoint3d& point, ZcDbPolyline*& out) const;

  // --- offset computation: one vertex of offset line |a| on a side (1
  // left, -1 right); point carries the previous call's result in and this
  // vertex's result out (a >= 0: where the next piece starts, a < 0: the
  // other end of the corner arc). 1 when the line can be built there ---
  int localCalcStreet(int& vertex, ZcGePoint3d& point, int a, int& side, ZcGiWorldDraw* draw, ZcGeLineSeg3d* seg,
                      ZcGeCircArc3d* arc) const;
  int calcStreet(int vertex, ZcGePoint3d& point, int a, int side, ZcGiWorldDraw* draw, ZcGeLineSeg3d* seg,
                 ZcGeCircArc3d* arc) const;

  // --- polylines (new objects the caller deletes; 0 when none made) ---
  int CreateAxesPoly(ZcDbPolyline*& polyline) const;
  int CreateOffsetPoly(ZcDbPolyline*& polyline, int offsetIndex, int side) const;
  int CreateAxes3DPoly(KxDb3dPolyline*& polyline) const;
  int CreateOffset3DPoly(KxDb3dPolyline*& polyline, int offsetIndex, int side) const;

  // --- whole-street operations ---
  // The plan area of the strip between the axis and offset line `offset`
  // on a side; 0 when either line cannot be built.
  double area(int offset, int side) const;
  // Moves the vertices in plan (they stay at z = 0) and frees the ends.
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& matrix) override;
  void list() const override;
  // New 3D polylines coloured by band: the axis, then the right offset
  // lines outwards, then the left ones; status 40 when one cannot be built.
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entities) const override;
  // The exploded street; false when the explode failed.
  bool model2d(ZcDbVoidPtrArray& entities) const override;
  bool model3d(ZcDbVoidPtrArray& entities) const override;

  // --- curve protocol on the plan axis polyline (a street whose axis
  // cannot be built answers eDegenerateGeometry); the ends are the first
  // and last own vertices at z = 0 ---
  bool isClosed() const override;
  bool isPeriodic() const override { return false; }
  bool isPlanar() const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  // The point is taken at z = 0.
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getDistAtPoint(const ZcGePoint3d& point, double& dist) const override;
  Zcad::ErrorStatus getPointAtDist(double dist, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getFirstDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getSecondDeriv(const ZcGePoint3d& point, ZcGeVector3d& deriv) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, ZcGePoint3d& onCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& given, const ZcGeVector3d& direction, ZcGePoint3d& onCurve,
                                      bool extend = false) const override;

  // New host curves made from the plan axis polyline; the caller owns them.
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& direction,
                                      ZcDbCurve*& projected) const override;
  Zcad::ErrorStatus getOffsetCurves(double distance, ZcDbVoidPtrArray& curves) const override;
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  // New 3D streets (in no drawing) between the axis parameters (or the
  // parameters of the points); each piece has its own copy of the
  // cross-sections its vertices use.
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& pieces) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGePoint3dArray& points, ZcDbVoidPtrArray& pieces) const override;
  // Extends the 3D axis to the parameter and moves the end vertex there.
  Zcad::ErrorStatus extend(double param) override;
  // Moves the first or last own vertex to a point off the axis (no test of
  // the prolongation) and searches the junctions again; always eOk.
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  // Leaves the matrix as it is.
  void getEcs(ZcGeMatrix3d& matrix) const override;
  Zcad::ErrorStatus getTransformedCopy(const ZcGeMatrix3d& matrix, ZcDbEntity*& copy) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& path,
                                             ZcArray<Adesk::GsMarker>& markers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& path) const override;
  // The plan axis only, whatever the markers.
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisMarker = 0, Adesk::GsMarker otherMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* other, ZcDb::Intersect type, const ZcGePlane& plane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisMarker = 0,
                                  Adesk::GsMarker otherMarker = 0) const override;

  // The two strips of offset line 1 together.
  Zcad::ErrorStatus getArea(double& area) const override;
  // The axis and every offset line, with their elevations.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;

  // A new street (in no drawing) with the layer, cross-sections, vertex
  // clones, the plan end points of the offset lines, the meeting streets
  // and the added-vertex flags; its junction lists are sized as this
  // street's. The ends are free, nothing is adjoining, no colours.
  ZcRxObject* clone() const override;

  // --- grips: fillet, vertex and segment grips (no width grips); the
  // records stay in the street until gripStatus(kGripsToBeDeleted) ---
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  // Refused while a street is being built; a drag that leaves an offset
  // line impossible to build is taken back.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  void gripStatus(ZcDb::GripStat status) override;
  // The hot-grip operation of vertex grips: does nothing, answers success.
  static ZcDbGripOperations::ReturnValue grip_hotGripNoOp(ZcDbGripData* grip, const ZcDbObjectId& entityId,
                                                          int contextFlags);
  static void hoverDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                      ZcArray<ZcDbDimData*>& dims);
  static void hotGripDimensionCbackFunc(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                        ZcArray<ZcDbDimData*>& dims);
  // The measured dimensions of a grip: the segment before its vertex, or
  // the axis radius of its corner.
  static void gripDimensionCbackFuncGuts(ZcDbGripData* grip, const ZcDbObjectId& entityId, double dimScale,
                                         ZcArray<ZcDbDimData*>& dims, int hot);
  // Moves the dimensions the hot grips recorded onto the current geometry.
  bool updateDimensions(const ZcArray<void*>& records);
  int gripRecordCount() const { return static_cast<int>(m_gripData.size()); }

  // --- host protocol ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  void dragStatus(ZcDb::DragStat status) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // The filed fields, in their declaration order.
  struct Fields {
    std::vector<std::unique_ptr<KxRsStreetVertex>> vertices;
    ZcArray<ZcDbSoftPointerId> softPtrIdStreets;
    ZcDbSoftPointerId startId, endId;
    std::uint8_t endJoin = kJoinNone, startJoin = kJoinNone;
    KxRsStreetSection section{nullptr};
    int endVertexAdded = 0, startVertexAdded = 0;
    ZcDbSoftPointerId startStreetId;
    ZcGePoint3d startStreetPoint;
    ZcDbSoftPointerId endStreetId;
    ZcGePoint3d endStreetPoint;
    int addedWidthCount = 0;
    ZcArray<ZcGePoint3d> leftEnd;
    ZcArray<int> leftEndVertex;
    ZcArray<ZcGePoint3d> rightEnd;
    ZcArray<int> rightEndVertex;
    std::int32_t endDirection = 0;
    ZcArray<ZcGePoint3d> leftStart;
    ZcArray<int> leftStartVertex;
    ZcArray<ZcGePoint3d> rightStart;
    ZcArray<int> rightStartVertex;
    std::int32_t startDirection = 0;
    ZcArray<ZcCmColor> offsetColors;
    ZcDbSoftPointerId lastIntersectionId;
    int showVertex = 1;
  };

private:
  // Junction-array upkeep of the junction search.
  void AddWidth(int n);
  void ClearAddedWidth();
  // Offset computation with the junctions of the ends left out (kFreeStart,
  // kFreeEnd), as if the joins were 0.
  enum CalcFlags : unsigned { kFreeStart = 1u, kFreeEnd = 2u };
  int calcPiece(int& vertex, ZcGePoint3d& point, int a, int& side, ZcGiWorldDraw* draw, ZcGeLineSeg3d* seg,
                ZcGeCircArc3d* arc, unsigned flags) const;
  // The corner where offset line a meets partner's offset line at an end.
  int junctionCorner(bool atEnd, const KxDbStreet3D& partner, int a, int sigma, const ZcGePoint3d& in,
                     const ZcGeLineSeg3d& q, const ZcGePoint3d& candidate, const KxRsStreetVertex& rv,
                     ZcGiWorldDraw* draw, ZcGePoint3d& point, int& vertex, int& side, ZcGeLineSeg3d* seg,
                     ZcGeCircArc3d* arc) const;
  int closestOffsetToImpl(const ZcGePoint2d& point, const ZcGeLineSeg2d& line, int k, int& segIndex,
                          ZcGeLineSeg3d& out, int side, int segCount, unsigned flags) const;
  // The start of offset line k on a side at vertex 0 (plan, z 0).
  ZcGePoint3d offsetStartPoint(int k, int side) const;
  // Runs offset line k on both sides from vertex 0 to `last`; the end
  // points and, from the last calls, the partner's segments and side.
  int runOffsetPair(int k, int first, int last, ZcGePoint3d& left, ZcGePoint3d& right, int& segLeft,
                    int& segRight, int& sideRight) const;
  // Trimming of a straight piece at the gaps of the adjoining streets.
  int findIntersectionPoints(int seg, int side, int k, int& drawStart, int& drawEnd, const ZcGePoint3d& from,
                             const ZcGePoint3d& to, ZcGiWorldDraw* draw) const;
  int localIntersectCheck(int seg, int side, int k, int i, int atEnd) const;
  // Draws the parts of the piece outside the gaps and frees every record;
  // the double goes through to localDrawLine unread.
  int localDrawLineIntersected(ZcArray<void*> gaps, int& drawStart, int& drawEnd, ZcGePoint3d from, ZcGePoint3d to,
                               ZcGiWorldDraw* draw, double value) const;
  // The same drawing measuring every gap again along each rest of the
  // piece; localDrawLineIntersected hands over to it when it cannot bound
  // the rounding of those measures.
  int localDrawLineIntersectedScan(ZcArray<void*> gaps, int& drawStart, int& drawEnd, ZcGePoint3d from,
                                   ZcGePoint3d to, ZcGiWorldDraw* draw, double value) const;
  // A gap record for the two drawings above (owned by the list it goes in).
  static void* newTrimGap(const ZcGePoint3d& start, const ZcGePoint3d& end, int hasStart, int hasEnd);
  friend struct KxDbStreet3DTrimTesting;
  // Draws a straight piece through the trimming; false when its end lies
  // in a gap (the corner arc after it is then left out).
  bool drawPieceTrimmed(int seg, int side, int k, const ZcGePoint3d& from, const ZcGePoint3d& to,
                        ZcGiWorldDraw* draw) const;
  // Gives the last real vertex back the cross-section its continuation
  // replaced, dropping the brought-over one when nothing uses it.
  void handBackEndSection();
  // Steps of the junction search at one end (atEnd: the end, else the
  // start). Those that return an int give 1 or 0 for the search to return,
  // or -1 when it goes on to the next street of the registry.
  void dropBorrowedVertex(bool atEnd);
  bool undoPreviousSearch(const ZcDbObjectId& ownId);
  // The street of the registry this end lies on (or keeps), open for write
  // with the join recorded; null when it is not this end's partner.
  KxDbStreet3D* openJunctionPartner(const ZcDbObjectId& id, bool atEnd, int k, bool mayJoin, const ZcGePoint2d& at);
  int joinStreetAt(bool atEnd, const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k, bool mayJoin,
                   const ZcGePoint2d& at);
  // Runs on over the partner's vertex next to the joint and closes the
  // partner; false when the search goes on to the next street.
  bool runOnOverPartner(KxDbStreet3D* partner, const ZcDbObjectId& id, const ZcDbObjectId& ownId, bool atEnd,
                        bool startsHere);
  void bringPartnerSection(const KxDbStreet3D& partner, KxRsStreetVertex& aux, bool atEnd);
  void recordBorrowedJoint(const ZcDbObjectId& id, bool atEnd, bool startsHere);
  // The consistency test of a junction of the street with itself, at the
  // end or at the start.
  bool ownEndArrivesCrossed(int k, const ZcGePoint3d& left, const ZcGePoint3d& right, bool atEnd) const;
  bool runLoopOnOverSecondVertex(const ZcDbObjectId& ownId);
  int joinOwnAxisAtEnd(const ZcDbObjectId& ownId, int k, bool mayJoin, const ZcGePoint2d& end);
  int settleEndJunction(const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k);
  bool recomputeStartJunction(int k);
  int joinOwnAxisAtStart(const ZcDbObjectId& ownId, int k, bool mayJoin, const ZcGePoint2d& start);
  int settleStartJunction(const ZcDbObjectId& id, const ZcDbObjectId& ownId, int k);
  void ClearMemory();
  // Every offset line can be built at vertices first..last; the running
  // points of the last vertex in left/right when given.
  bool checkOffsets(int first, int last, std::vector<ZcGePoint3d>* left, std::vector<ZcGePoint3d>* right) const;
  // An empty street's eight junction arrays take `size` entries; otherwise
  // they grow until leftEnd holds at least size + spare entries.
  void growJunctionArrays(int size, bool emptyStreet, int spare);
  Zcad::ErrorStatus writeRecord(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer, Fields& f);
  // Draw one line or arc in the named line type (the double is not read).
  void localDrawLine(ZcGePoint3d from, ZcGePoint3d to, ZcGiWorldDraw* draw, double value,
                     const wchar_t* lineType) const;
  void localDrawArc(ZcGePoint3d start, ZcGePoint3d middle, ZcGePoint3d end, ZcGiWorldDraw* draw, double value,
                    const wchar_t* lineType) const;
  // The elevation above a plan point of the 3D line (its unbounded form);
  // 0 when the vertical through the point misses it.
  static double localGetElevation(const ZcDbLine& line, const ZcGePoint2d& point);
  friend struct KxDbStreet3DTesting;
  friend struct KxDbStreet3DCounts;
  // Every vertex, the auxiliary ones included, and the offset colours.
  int vertexCount() const { return static_cast<int>(m_f.vertices.size()); }
  int offsetColorCount() const;
  // Plan projections (x, y) of a point and of a segment's end points.
  ZcGePoint2d asPoint2d(ZcGePoint3d point) const;
  ZcGeLineSeg2d asLine2d(ZcGeLineSeg3d segment) const;
  int axisPolyline(ZcDbPolyline*& polyline, std::vector<double>* elevations) const;
  int offsetPolyline(ZcDbPolyline*& polyline, int offsetIndex, int side, std::vector<double>* elevations) const;

  Fields m_f;
  // Transient: the running-on street's cross-section was appended to the
  // section list (not found there by name), so handing it back removes it.
  // Not filed: after a drawing is read an unused entry is kept, never a used
  // one lost.
  bool m_endSectionAppended = false;
  // What the trimming reads of an adjoining street, each time it needs it.
public:
  struct TrimPartner;
private:
  bool readTrimPartner(int i, TrimPartner& into) const;
  // Transient grip records of the last grip request (owned).
  mutable std::vector<KxGpData*> m_gripData;
  void freeGripData() const;
  // Transient: the running points of the offset lines (per line, both
  // sides) after every vertex but the last of a street of `count` vertices,
  // left by appendVertex so that the next append computes only the vertices
  // the new one touches. Good while writeSerial() is what it was left at;
  // never filed or copied.
  struct AppendRun {
    bool valid = false;
    std::uint32_t serial = 0;
    int widths = 0;
    int count = 0;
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
