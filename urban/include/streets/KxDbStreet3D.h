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
// (301); a record that cannot be read leaves the street as it was. In DXF
// the same record (from the version on) follows the subclass marker
// "KxDbStreet3D" as binary chunks (310).
#pragma once

#include "KxRsStreetSection.h"
#include "KxRsStreetVertex.h"

#include <db/CmColor.h>
#include <db/ObjectId.h>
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

class KxDbStreet3D : public KxDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStreet3D);

  static const std::uint32_t kCurrentVersionNumber;
  enum JoinCondition : std::uint8_t { kJoinNone = 0, kJoinSelf = 1, kJoinStreet = 2 };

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
  int vertexCount() const { return static_cast<int>(m_f.vertices.size()); }
  // 1 + the largest band count of any cross-section + the added widths; 0
  // without vertices.
  int getWidthNum() const;

  ZcDbObjectId getStartId() const { return m_f.startId; }
  ZcDbObjectId getEndId() const { return m_f.endId; }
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
  int offsetColorCount() const;
  // Junction records per offset index; the caller keeps i within them.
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

  // --- vertex editing: ownership passes on 1; on 0 the vertex is the
  // caller's again (setVertexAt: the old vertex goes back in place) ---
  int appendVertex(KxRsStreetVertex* vertex);
  int addVertexAt(int index, KxRsStreetVertex* vertex);
  int addVertexStart(KxRsStreetVertex* vertex);
  int setVertexAt(int index, KxRsStreetVertex* vertex);
  void removeVertexAt(int index);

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
  // The elevation above a plan point of the 3D line (its unbounded form);
  // 0 when the vertical through the point misses it.
  static double localGetElevation(const ZcDbLine& line, const ZcGePoint2d& point);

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

  // The two strips of offset line 1 together.
  Zcad::ErrorStatus getArea(double& area) const override;
  // The axis and every offset line, with their elevations.
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;

  // A new street (in no drawing) with the layer, cross-sections, vertex
  // clones, the plan end points of the offset lines, the meeting streets
  // and the added-vertex flags; its junction lists and colours are sized
  // as this street's. The ends are free and nothing is adjoining.
  ZcRxObject* clone() const override;

  // --- host protocol ---
  bool worldDraw(ZcGiWorldDraw* draw) override;
  void viewportDraw(ZcGiViewportDraw* draw) override;
  void dragStatus(ZcDb::DragStat status) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;

  // The filed fields; a read fills a fresh set and takes it over whole.
  struct Fields {
    std::vector<std::unique_ptr<KxRsStreetVertex>> vertices;
    ZcDbObjectIdArray softPtrIdStreets;
    ZcDbObjectId startId, endId;
    std::uint8_t endJoin = kJoinNone, startJoin = kJoinNone;
    int endVertexAdded = 0, startVertexAdded = 0;
    ZcDbObjectId startStreetId;
    ZcGePoint3d startStreetPoint;
    ZcDbObjectId endStreetId;
    ZcGePoint3d endStreetPoint;
    int addedWidthCount = 0;
    ZcArray<ZcGePoint3d> leftEnd, rightEnd, leftStart, rightStart;
    ZcArray<int> leftEndVertex, rightEndVertex, leftStartVertex, rightStartVertex;
    std::int32_t endDirection = 0, startDirection = 0;
    ZcArray<ZcCmColor> offsetColors;
    ZcDbObjectId lastIntersectionId;
    int showVertex = 1;
  };

  // Junction-array upkeep of the junction search.
  void AddWidth(int n);
  void ClearAddedWidth();

private:
  void ClearMemory();
  // Every offset line can be built at vertices first..last; the running
  // points of the last vertex in left/right when given.
  bool checkOffsets(int first, int last, std::vector<ZcGePoint3d>* left, std::vector<ZcGePoint3d>* right) const;
  void growJunctionArrays(int size, bool emptyStreet);
  Zcad::ErrorStatus writeRecord(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer, Fields& f);
  void localDrawLine(const ZcGePoint3d& from, const ZcGePoint3d& to, ZcGiWorldDraw* draw,
                     const wchar_t* lineType) const;
  void localDrawArc(const ZcGePoint3d& start, const ZcGePoint3d& middle, const ZcGePoint3d& end,
                    ZcGiWorldDraw* draw, const wchar_t* lineType) const;
  int axisPolyline(ZcDbPolyline*& polyline, std::vector<double>* elevations) const;
  int offsetPolyline(ZcDbPolyline*& polyline, int offsetIndex, int side, std::vector<double>* elevations) const;

  KxRsStreetSection m_sections;
  Fields m_f;
};
