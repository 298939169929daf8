// The lightweight polyline: a planar chain of vertices in the entity
// coordinate system of its normal, at an elevation, each vertex with a bulge
// (tan of a quarter of the swept angle of the segment that starts there;
// positive counter-clockwise about the normal, 0 straight) and a start and an
// end width. Closed polylines have a segment from the last vertex back to the
// first.
//
// Parameter: vertex i sits at parameter i; inside segment i the parameter
// runs from i to i + 1 in proportion to the length (on an arc that is also in
// proportion to the swept angle). Closed: 0 .. numVerts, open: 0 ..
// numVerts - 1. An empty polyline answers eDegenerateGeometry to the curve
// queries.
//
// Widths: a negative width given to addVertexAt means "the constant width"
// (0 unless setConstantWidth ran); getWidthsAt answers the effective widths.
//
// Offsets: a positive distance moves the polyline to the right of its travel
// direction seen from its normal (outwards for a counter-clockwise loop). The
// segments are offset one by one and joined: meeting segments are trimmed or
// extended to their intersection, others are joined by an arc about the
// original vertex; arcs whose radius would become zero or less and segments
// that turn over are removed. The result is one polyline.
//
// Grips (index form and grip data alike), numbered vertex by vertex: the
// grip of vertex i, then the middle grip of the segment that starts there
// (every segment of an open polyline but the last vertex's, and the closing
// segment of a closed one unless it has zero length). Moving a vertex grip
// moves the vertex; the middle grip of a straight segment moves both its
// vertices, that of an arc re-shapes the arc through the moved middle
// keeping its ends. Offsets are taken in the polyline's plane.
// Stretch points: the vertices.
//
// Selection markers: segment i draws with marker i + 1 (its edge
// sub-entity); subentPtr answers a line or an arc of the segment.
//
// DWG fields after the curve's (stable: the system files polylines inside
// its own objects): UInt32 version (1), Int16 flags (1 closed, 128 line type
// generation), Double constant width, Double elevation, Double thickness,
// Vector3d normal, UInt32 vertex count n, then n times: Point2d point,
// Double bulge, Double start width, Double end width (negative: constant).
// DXF: subclass "AcDbPolyline", 90 n, 70 flags, 43 constant width (when all
// widths are one constant), 38 elevation (when not 0), 39 thickness (when not
// 0), then per vertex 10 point (x, y), 40 and 41 widths (when the widths are
// not constant), 42 bulge (when not 0); 210 normal (when not +Z).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <dbent/Curve.h>
#include <ge/Point2d.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDb2dPolyline;
class ZcGeCircArc2d;
class ZcGeCircArc3d;
class ZcGeLineSeg2d;
class ZcGeLineSeg3d;

class ZcDbPolyline : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolyline);

  enum SegType { kLine = 0, kArc = 1, kCoincident = 2, kPoint = 3, kEmpty = 4 };

  ZcDbPolyline();
  // An empty polyline with room for num vertices.
  explicit ZcDbPolyline(unsigned int num);
  ~ZcDbPolyline() override;

  // --- conversion ---
  // Takes the geometry and properties of a simple or curve-fit 2D polyline
  // (eIllegalEntityType for a spline-fit one, eNotThatKindOfClass for
  // another entity). With transferId the 2D polyline is replaced: for a
  // polyline in a database this one is appended to its block and the old one
  // erased (the id changes: this platform does not hand ids over), outside a
  // database the old one is deleted; pPolyline then points at this polyline.
  Zcad::ErrorStatus convertFrom(ZcDbEntity*& pPolyline, bool transferId = true);
  // A new simple 2D polyline with the same geometry and properties (the
  // caller owns it). With transferId and this polyline in a database, the new
  // one replaces it in its block (appended, this one erased).
  Zcad::ErrorStatus convertTo(ZcDb2dPolyline*& pPolyline, bool transferId = true);

  // --- vertices ---
  unsigned int numVerts() const;
  // eInvalidIndex for an index past the end (index == numVerts appends).
  Zcad::ErrorStatus addVertexAt(unsigned int index, const ZcGePoint2d& pt, double bulge = 0.0,
                                double startWidth = -1.0, double endWidth = -1.0);
  Zcad::ErrorStatus removeVertexAt(unsigned int index);
  // reuse: keep the first numVerts vertices (all when there are fewer);
  // otherwise remove every vertex.
  void reset(bool reuse, unsigned int numVerts);
  Zcad::ErrorStatus getPointAt(unsigned int index, ZcGePoint2d& pt) const;
  // The vertex in world coordinates (elevation and normal applied).
  Zcad::ErrorStatus getPointAt(unsigned int index, ZcGePoint3d& pt) const;
  Zcad::ErrorStatus setPointAt(unsigned int index, const ZcGePoint2d& pt);
  Zcad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Zcad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
  Zcad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  Zcad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
  Zcad::ErrorStatus minimizeMemory();
  Zcad::ErrorStatus maximizeMemory();

  // --- segments ---
  // kLine, kArc, kCoincident (zero length), kPoint (the one segment of a
  // one-vertex polyline), kEmpty (no such segment).
  SegType segType(unsigned int index) const;
  // eInvalidIndex for no such segment, eNotApplicable for a segment of
  // the other kind (a zero-length segment is a line).
  Zcad::ErrorStatus getLineSegAt(unsigned int index, ZcGeLineSeg2d& ln) const;
  Zcad::ErrorStatus getLineSegAt(unsigned int index, ZcGeLineSeg3d& ln) const;
  // The arc of segment index starting at parameter 0 at the start vertex;
  // clockwise (2D) or about the reversed normal (3D) for a negative bulge.
  Zcad::ErrorStatus getArcSegAt(unsigned int index, ZcGeCircArc2d& arc) const;
  Zcad::ErrorStatus getArcSegAt(unsigned int index, ZcGeCircArc3d& arc) const;
  // Whether the point (in the polyline's plane coordinates) lies on segment
  // index; param gets the polyline parameter there.
  bool onSegAt(unsigned int index, const ZcGePoint2d& pt2d, double& param) const;

  // --- properties ---
  void setClosed(bool closed);
  bool isOnlyLines() const;
  bool hasBulges() const;
  bool hasWidth() const;
  bool isPlinegen() const;
  void setPlinegen(bool on);
  double elevation() const;
  void setElevation(double elev);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double thickness);
  // eOk and the width when every vertex has the same two widths, else
  // eNotApplicable (width 0).
  Zcad::ErrorStatus getConstantWidth(double& width) const;
  // Every vertex takes the width; eInvalidInput for a negative one.
  Zcad::ErrorStatus setConstantWidth(double width);
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& normal);
  // The length of the whole polyline.
  double length() const;

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getClassID(GUID* pClsid) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  Zcad::ErrorStatus getStretchPoints(ZcGePoint3dArray& stretchPoints) const override;
  Zcad::ErrorStatus moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus getSubentPathsAtGsMarker(ZcDb::SubentType type, Adesk::GsMarker gsMark,
                                             const ZcGePoint3d& pickPoint, const ZcGeMatrix3d& viewXform,
                                             int& numPaths, ZcDbFullSubentPath*& subentPaths, int numInserts = 0,
                                             ZcDbObjectId* entAndInsertStack = nullptr) const override;
  Zcad::ErrorStatus getGsMarkersAtSubentPath(const ZcDbFullSubentPath& subPath,
                                             ZcArray<Adesk::GsMarker>& gsMarkers) const override;
  ZcDbEntity* subentPtr(const ZcDbFullSubentPath& id) const override;

  // --- ZcDbCurve ---
  bool isClosed() const override;
  bool isPeriodic() const override;
  Zcad::ErrorStatus getStartParam(double& param) const override;
  Zcad::ErrorStatus getEndParam(double& param) const override;
  Zcad::ErrorStatus getStartPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getEndPoint(ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getPointAtParam(double param, ZcGePoint3d& point) const override;
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& point, double& param) const override;
  Zcad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Zcad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Zcad::ErrorStatus getFirstDeriv(double param, ZcGeVector3d& firstDeriv) const override;
  using ZcDbCurve::getFirstDeriv;
  Zcad::ErrorStatus getSecondDeriv(double param, ZcGeVector3d& secDeriv) const override;
  using ZcDbCurve::getSecondDeriv;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, ZcGePoint3d& pointOnCurve,
                                      bool extend = false) const override;
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  // A polyline in the target plane: any parallel projection of a polyline
  // of straight segments, and for one with arcs the projection along its
  // normal onto a parallel plane (arcs stay arcs). Other projections of
  // arcs (which would become ellipses) answer eNotApplicable.
  Zcad::ErrorStatus getOrthoProjectedCurve(const ZcGePlane& plane, ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  Zcad::ErrorStatus getOffsetCurvesGivenPlaneNormal(const ZcGeVector3d& normal, double offsetDist,
                                                    ZcDbVoidPtrArray& offsetCurves) const override;
  // Not made for polylines (eNotApplicable).
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  using ZcDbCurve::getSplitCurves;
  // Extends the first segment (newParam below 0) or the last (above the end)
  // along its line or circle; eInvalidInput for a closed polyline, a
  // parameter inside the range, or an arc that would reach a full turn.
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  // The enclosed area (shoelace over the chords plus the circular segments
  // of the arcs), closed by the chord when open; always >= 0.
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus reverseCurve() override;
  // A composite curve of line segments and circular arcs (world).
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;
  // From a planar line segment, circular arc, polyline or composite of
  // those; eInvalidInput otherwise.
  Zcad::ErrorStatus setFromZcGeCurve(const ZcGeCurve3d& geCurve, ZcGeVector3d* normal = nullptr,
                                     const ZcGeTol& tol = ZcGeContext::gTol) override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  struct Vertex {
    ZcGePoint2d pt;
    double bulge = 0.0;
    double startWidth = -1.0;
    double endWidth = -1.0;
  };

private:
  unsigned int numSegs() const;
  bool segEnds(unsigned int index, ZcGePoint2d& a, ZcGePoint2d& b, double& bulge) const;
  ZcGePoint3d toWorld(const ZcGePoint2d& p) const;
  ZcGeVector3d toWorld(const ZcGeVector2d& v) const;
  ZcGePoint2d toPlane(const ZcGePoint3d& p) const;
  bool locate(double param, unsigned int& seg, double& t) const;
  double effWidth(double w) const { return w < 0.0 ? (mConstWidth > 0.0 ? mConstWidth : 0.0) : w; }
  // The piece from parameter p0 to p1 (p1 may pass the end of a closed
  // polyline and continue from the start).
  ZcDbPolyline* piece(double p0, double p1) const;
  void copyShapeTo(ZcDbPolyline* other) const;

  // The length from the start to each vertex (the segments summed in order),
  // worked out on the first distance query and kept until the polyline
  // changes: a write check moves the write serial, so a table built for
  // another serial, vertex count or closure is built again. A copy starts
  // without one.
  struct LengthTable {
    std::vector<double> toVertex;
    std::uint32_t serial = 0;
    std::size_t verts = 0;
    bool closed = false;
    bool built = false;
    bool ordered = false;  // never decreasing (no NaN): a binary search holds
    LengthTable() = default;
    LengthTable(const LengthTable&) {}
    LengthTable& operator=(const LengthTable&) {
      built = false;
      return *this;
    }
  };
  const LengthTable& lengthTable() const;

  std::vector<Vertex> mVerts;
  bool mClosed = false;
  bool mPlinegen = false;
  double mConstWidth = 0.0;
  double mElevation = 0.0;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  mutable LengthTable mLengths;
};
