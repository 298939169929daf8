// The 2D ("heavy") polyline and its vertices. The vertices are objects of
// their own owned by the polyline (see dbent/Vertex.h for ownership).
// Positions are in the entity coordinate system of the polyline's normal;
// the polyline's elevation is the z of every vertex.
//
// Kinds (polyType): k2dSimplePoly (the vertices as given), k2dFitCurvePoly
// (curveFit: a pair of tangent arcs between each two given vertices, the
// joint added as a k2dCurveFitVertex), k2dQuadSplinePoly and
// k2dCubicSplinePoly (splineFit: the given vertices become frame control
// vertices, k2dSplineCtlVertex, not drawn, and the points of the uniform
// B-spline they control are added as k2dSplineFitVertex, segs per span).
// straighten() goes back to the given vertices.
//
// Curve protocol: the drawn vertices (all but the spline frame) form a chain
// of lines and arcs exactly like a lightweight polyline: vertex i at
// parameter i, the same distances, offsets (one new simple 2D polyline),
// splits (new simple 2D polylines), areas.
//
// DWG fields of the polyline after the curve's: UInt32 version (1), Int16
// type, Bool closed, Bool line type generation, Double default start width,
// Double default end width, Double elevation, Double thickness, Vector3d
// normal, then the vertex list (kxp::OwnedVertices::dwgOut).
// DXF: subclass "AcDb2dPolyline", 66 1, 10 (0, 0, elevation), 39 thickness
// (when not 0), 70 flags (1 closed, 2 curve fit, 4 spline fit, 128 line type
// generation), 40 and 41 default widths, 75 surface type (0, 5 quadratic, 6
// cubic), 210 normal (when not +Z). The vertices follow as VERTEX entities
// and a SEQEND in a drawing file.
//
// Vertex DWG fields after the entity's: UInt32 version (1), Int16 vertex
// type, Point3d position, Double start width, Double end width, Double
// bulge, Double tangent, Bool tangent used, Int32 identifier.
// Vertex DXF: subclass "AcDbVertex", subclass "AcDb2dVertex", 10 position,
// 40, 41 widths, 42 bulge, 70 flags (1 curve-fit vertex, 2 tangent used,
// 8 spline fit vertex, 16 spline frame control point), 50 tangent in
// degrees (when used), 91 identifier (when not 0).
#pragma once

#include <dbent/Curve.h>
#include <dbent/Vertex.h>
#include <ge/Point3d.h>
#include <ge/Vector3d.h>

class ZcDbPolyline;

class ZcDb2dVertex : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb2dVertex);

  ZcDb2dVertex();
  // position in the owner's coordinate system.
  explicit ZcDb2dVertex(const ZcGePoint3d& position, double bulge = 0.0, double startWidth = 0.0,
                        double endWidth = 0.0, double tangent = 0.0, int vertexIdentifier = 0);
  ~ZcDb2dVertex() override;

  ZcDb::Vertex2dType vertexType() const;
  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& pos);
  double startWidth() const;
  Zcad::ErrorStatus setStartWidth(double newVal);
  double endWidth() const;
  Zcad::ErrorStatus setEndWidth(double newVal);
  double bulge() const;
  Zcad::ErrorStatus setBulge(double newVal);
  bool isTangentUsed() const;
  Zcad::ErrorStatus useTangent();
  Zcad::ErrorStatus ignoreTangent();
  double tangent() const;
  Zcad::ErrorStatus setTangent(double newVal);
  int vertexIdentifier() const;
  Zcad::ErrorStatus setVertexIdentifier(int suggestedVal);

  // Sets the kind (used by the fitting of the owner).
  void setVertexType(ZcDb::Vertex2dType type);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  std::int16_t mType = ZcDb::k2dVertex;
  ZcGePoint3d mPosition;
  double mStartWidth = 0.0;
  double mEndWidth = 0.0;
  double mBulge = 0.0;
  double mTangent = 0.0;
  bool mTangentUsed = false;
  std::int32_t mId = 0;
};

class ZcDb2dPolyline : public ZcDbCurve {
public:
  ZCRX_DECLARE_MEMBERS(ZcDb2dPolyline);

  ZcDb2dPolyline();
  // vertices in the polyline's coordinate system (their z is ignored: the
  // elevation applies); bulges, when given, one per vertex.
  ZcDb2dPolyline(ZcDb::Poly2dType type, const ZcGePoint3dArray& vertices, double elevation = 0.0,
                 bool closed = false, double defStartWidth = 0.0, double defEndWidth = 0.0,
                 const ZcGeDoubleArray* bulges = nullptr);
  ~ZcDb2dPolyline() override;

  ZcDb::Poly2dType polyType() const;
  // Fits or straightens to the kind.
  Zcad::ErrorStatus setPolyType(ZcDb::Poly2dType type);
  // Changes the recorded kind only (readers and converters).
  void setPolyTypeOnly(ZcDb::Poly2dType type);
  Zcad::ErrorStatus convertToPolyType(ZcDb::Poly2dType newVal) { return setPolyType(newVal); }

  Zcad::ErrorStatus makeClosed();
  Zcad::ErrorStatus makeOpen();
  Zcad::ErrorStatus setClosed(bool closed);
  double defaultStartWidth() const;
  Zcad::ErrorStatus setDefaultStartWidth(double w);
  double defaultEndWidth() const;
  Zcad::ErrorStatus setDefaultEndWidth(double w);
  double thickness() const;
  Zcad::ErrorStatus setThickness(double t);
  ZcGeVector3d normal() const;
  Zcad::ErrorStatus setNormal(const ZcGeVector3d& n);
  double elevation() const;
  Zcad::ErrorStatus setElevation(double e);
  bool isLinetypeGenerationOn() const;
  Zcad::ErrorStatus setLinetypeGenerationOn();
  Zcad::ErrorStatus setLinetypeGenerationOff();
  Zcad::ErrorStatus setLinetypeGenerationOn(bool on) { return on ? setLinetypeGenerationOn() : setLinetypeGenerationOff(); }

  // --- vertices ---
  Zcad::ErrorStatus appendVertex(ZcDb2dVertex* vertex);
  Zcad::ErrorStatus appendVertex(ZcDbObjectId& outVertexId, ZcDb2dVertex* vertex);
  // Inserts after the vertex indexVertId (a null id: at the start).
  Zcad::ErrorStatus insertVertexAt(ZcDbObjectId& newVertId, const ZcDbObjectId& indexVertId, ZcDb2dVertex* newVertex);
  // Inserts after the vertex indexVert (null: at the start).
  Zcad::ErrorStatus insertVertexAt(const ZcDb2dVertex* indexVert, ZcDb2dVertex* newVertex);
  Zcad::ErrorStatus openVertex(ZcDb2dVertex*& vertex, ZcDbObjectId vertId, ZcDb::OpenMode mode,
                               bool openErased = false) const;
  // A new iterator over the vertices (the caller deletes it).
  ZcDbObjectIterator* vertexIterator() const;
  // The position of a vertex in world coordinates.
  ZcGePoint3d vertexPosition(const ZcDb2dVertex& vert) const;
  // Number of vertices of every kind.
  int numVertices() const;

  // --- fitting ---
  Zcad::ErrorStatus curveFit();
  Zcad::ErrorStatus splineFit();
  Zcad::ErrorStatus splineFit(ZcDb::Poly2dType splineType, std::int16_t splineSegs);
  Zcad::ErrorStatus straighten();

  double length() const;

  // --- ZcDbEntity ---
  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  bool isPlanar() const override;
  Zcad::ErrorStatus getPlane(ZcGePlane& plane, ZcDb::Planarity& planarity) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  // Grips: the given vertices (simple vertices, the vertices a curve fit
  // started from, or the frame of a spline fit), in order; moving re-fits a
  // fitted polyline.
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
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
  Zcad::ErrorStatus getClosestPointTo(const ZcGePoint3d& givenPnt, const ZcGeVector3d& direction,
                                      ZcGePoint3d& pointOnCurve, bool extend = false) const override;
  Zcad::ErrorStatus getOffsetCurves(double offsetDist, ZcDbVoidPtrArray& offsetCurves) const override;
  // The drawn chain projected: a simple 2D polyline while arcs stay
  // circular (straight chains, or along the normal onto a parallel plane),
  // else the exact spline of the chain, projected.
  Zcad::ErrorStatus getProjectedCurve(const ZcGePlane& plane, const ZcGeVector3d& projDir,
                                      ZcDbCurve*& projCrv) const override;
  // Simple and curve-fit polylines: the exact spline of the drawn chain
  // (vertex i at parameter i); spline-fit ones: the B-spline of the frame
  // the fit vertices sample (quadratic or cubic, uniform knots).
  Zcad::ErrorStatus getSpline(ZcDbSpline*& spline) const override;
  Zcad::ErrorStatus getSplitCurves(const ZcGeDoubleArray& params, ZcDbVoidPtrArray& curveSegments) const override;
  using ZcDbCurve::getSplitCurves;
  Zcad::ErrorStatus getArea(double& area) const override;
  Zcad::ErrorStatus getZcGeCurve(ZcGeCurve3d*& pGeCurve, const ZcGeTol& tol = ZcGeContext::gTol) const override;

  // --- filing ---
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

  // The drawn chain as a lightweight polyline (the caller deletes it);
  // null when a vertex cannot be read.
  ZcDbPolyline* makeLightweight() const;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  struct Given {
    ZcGePoint3d pos;
    double bulge = 0.0, sw = 0.0, ew = 0.0;
  };
  std::vector<Given> givenVertices() const;
  void replaceVertices(const std::vector<ZcDb2dVertex*>& verts);
  Zcad::ErrorStatus refit();

  kxp::OwnedVertices mVertices;
  std::int16_t mType = ZcDb::k2dSimplePoly;
  bool mClosed = false;
  bool mPlinegen = false;
  double mDefStartWidth = 0.0;
  double mDefEndWidth = 0.0;
  double mElevation = 0.0;
  double mThickness = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
};

namespace kxp {

// Calls f(position in the polyline's coordinate system, bulge, start width,
// end width) for each drawn vertex of a 2D polyline (spline frame vertices
// skipped). eInvalidInput when a vertex cannot be read.
template <class F>
Zcad::ErrorStatus Collect2dVertices(const ZcDb2dPolyline* pline, F f);

}  // namespace kxp

#include <dbent/Polyline.h>

namespace kxp {
template <class F>
Zcad::ErrorStatus Collect2dVertices(const ZcDb2dPolyline* pline, F f) {
  ZcDbPolyline* lw = pline != nullptr ? pline->makeLightweight() : nullptr;
  if (lw == nullptr) return Zcad::eInvalidInput;
  for (unsigned int i = 0; i < lw->numVerts(); ++i) {
    ZcGePoint2d p;
    double b = 0.0, sw = 0.0, ew = 0.0;
    lw->getPointAt(i, p);
    lw->getBulgeAt(i, b);
    lw->getWidthsAt(i, sw, ew);
    f(ZcGePoint3d(p.x, p.y, lw->elevation()), b, sw, ew);
  }
  delete lw;
  return Zcad::eOk;
}
}  // namespace kxp
