// The 3D polyline and its vertices (objects of their own owned by the
// polyline, see dbent/Vertex.h). Positions are world coordinates.
//
// Kinds: k3dSimplePoly (straight segments through the vertices),
// k3dQuadSplinePoly and k3dCubicSplinePoly (splineFit: the given vertices
// become control vertices, k3dControlVertex, not drawn, and points of the
// uniform B-spline they control are added as k3dFitVertex, segs per span);
// straighten() goes back to the given vertices.
//
// Curve protocol on the drawn vertices (simple vertices, or fit vertices of
// a spline-fit polyline): vertex i at parameter i, straight segments in
// between (parameter in proportion to the length), closed ones run back to
// vertex 0. Offsets of a planar polyline lie in its plane (positive to the
// right of the travel direction seen from the plane's normal) and are new
// simple 3D polylines; splits give simple 3D polylines.
// Grips: the given vertices (index = their order); moving re-fits.
//
// DWG fields after the curve's: UInt32 version (1), Int16 type, Bool
// closed, then the vertex list (kxp::OwnedVertices::dwgOut).
// DXF: subclass "AcDb3dPolyline", 66 1, 10 (0, 0, 0), 70 flags (8 always;
// 1 closed, 4 spline fit), 75 surface type (0, 5 quadratic, 6 cubic). The
// vertices follow as VERTEX entities and a SEQEND in a drawing file.
// Vertex DWG fields after the entity's: UInt32 version (1), Int16 vertex
// type, Point3d position. Vertex DXF: subclass "AcDbVertex", subclass
// "AcDb3dPolylineVertex", 10 position, 70 flags (32 always; 8 fit vertex,
// 16 control vertex).
#pragma once

#include <dbent/Curve.h>
#include <dbent/Vertex.h>
#include <ge/Point3d.h>

class ZcDb3dPolylineVertex : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb3dPolylineVertex);

  ZcDb3dPolylineVertex();
  explicit ZcDb3dPolylineVertex(const ZcGePoint3d& position);
  ~ZcDb3dPolylineVertex() override;

  ZcDb::Vertex3dType vertexType() const;
  void setVertexType(ZcDb::Vertex3dType type);
  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& pos);

  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  std::int16_t mType = ZcDb::k3dSimpleVertex;
  ZcGePoint3d mPosition;
};

class ZcDb3dPolyline : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb3dPolyline);

  ZcDb3dPolyline();
  ZcDb3dPolyline(ZcDb::Poly3dType type, const ZcGePoint3dArray& vertices, bool closed = false);
  ~ZcDb3dPolyline() override;

  ZcDb::Poly3dType polyType() const;
  // Fits or straightens to the kind.
  Zcad::ErrorStatus setPolyType(ZcDb::Poly3dType type);
  Zcad::ErrorStatus convertToPolyType(ZcDb::Poly3dType newVal) { return setPolyType(newVal); }
  Zcad::ErrorStatus makeClosed();
  Zcad::ErrorStatus makeOpen();
  Zcad::ErrorStatus setClosed(bool closed);

  // --- vertices ---
  Zcad::ErrorStatus appendVertex(ZcDb3dPolylineVertex* vertex);
  Zcad::ErrorStatus appendVertex(ZcDbObjectId& outVertexId, ZcDb3dPolylineVertex* vertex);
  // Inserts after the vertex indexVertId (a null id: at the start).
  Zcad::ErrorStatus insertVertexAt(ZcDbObjectId& newVertId, const ZcDbObjectId& indexVertId,
                                   ZcDb3dPolylineVertex* newVertex);
  Zcad::ErrorStatus insertVertexAt(const ZcDb3dPolylineVertex* indexVert, ZcDb3dPolylineVertex* newVertex);
  Zcad::ErrorStatus openVertex(ZcDb3dPolylineVertex*& vertex, ZcDbObjectId vertId, ZcDb::OpenMode mode,
                               bool openErased = false) const;
  ZcDbObjectIterator* vertexIterator() const;
  int numVertices() const;

  Zcad::ErrorStatus splineFit();
  Zcad::ErrorStatus splineFit(ZcDb::Poly3dType splineType, std::int16_t splineSegs);
  Zcad::ErrorStatus straighten();
  double length() const;

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getGripPoints(ZcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                  const ZcGeVector3d& curViewDir, int bitflags) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbVoidPtrArray& gripAppData, const ZcGeVector3d& offset,
                                     int bitflags) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, ZcGePoint3dArray& points,
                                  Adesk::GsMarker thisGsMarker = 0, Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus intersectWith(const ZcDbEntity* pEnt, ZcDb::Intersect intType, const ZcGePlane& projPlane,
                                  ZcGePoint3dArray& points, Adesk::GsMarker thisGsMarker = 0,
                                  Adesk::GsMarker otherGsMarker = 0) const override;
  Zcad::ErrorStatus setOwnerId(ZcDbObjectId ownerId) override;

  // --- ZcDbCurve ---
  bool isClosed() const override;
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
  using ZcDbCurve::getClosestPointTo;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  // Simple polylines: the degree-1 spline through the vertices (vertex i at
  // parameter i); spline-fit ones: the B-spline of the control vertices the
  // fit vertices sample (quadratic or cubic, uniform knots).
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  using ZcDbCurve::getSplitCurves;
  // Moves the first vertex (newParam below 0) or the last (above the end)
  // along its segment's line.
  Zcad::ErrorStatus extend(double newParam) override;
  Zcad::ErrorStatus extend(bool extendStart, const ZcGePoint3d& toPoint) override;
  // Area of a planar polyline (closed by the chord); eNotApplicable when not planar.
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus reverseCurve() override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // The drawn vertices (world); false when a vertex cannot be read.
  bool drawnPoints(std::vector<ZcGePoint3d>& pts) const;
  std::vector<ZcGePoint3d> givenPoints() const;
  void replaceVertices(const std::vector<ZcDb3dPolylineVertex*>& verts);
  Zcad::ErrorStatus refit();
  ZcDb3dPolyline* piece(const std::vector<ZcGePoint3d>& pts, double p0, double p1) const;

  kxp::OwnedVertices mVertices;
  std::int16_t mType = ZcDb::k3dSimplePoly;
  bool mClosed = false;
};
