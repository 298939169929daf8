// The polygon mesh: M x N vertices in row-major order (M rows along the
// M direction, N vertices in each), open or closed in each direction. The
// vertices are objects of their own owned by the mesh (see
// dbent/Vertex.h).
//
// Surface fitting: surfaceFit turns the M x N given vertices into control
// vertices (k3dControlVertex, not drawn) and appends the points of the
// surface they control as k3dFitVertex vertices, M density x N density of
// them in row-major order: kQuadSurfaceMesh and kCubicSurfaceMesh the
// uniform quadratic or cubic B-spline surface (clamped to the boundary rows
// in an open direction, periodic in a closed one; the degree drops to what
// the vertex count allows), kBezierSurfaceMesh the Bezier surface of degree
// M - 1 by N - 1 (both directions taken as open). In an open direction the
// density counts the points from one boundary to the other, both included;
// in a closed one the points around. The fitted mesh draws (and explodes,
// and has the extents of) its fit vertices; its grips are the control
// vertices, and moving them, or changing a density, re-fits. straighten()
// goes back to the given vertices. setPolyMeshType only records the type;
// convertToPolyMeshType fits or straightens to it.
//
// DWG fields after the entity's: UInt32 version (1), Int16 type, Int16 M,
// Int16 N, Int16 M density, Int16 N density, Bool M closed, Bool N closed,
// then the vertex list (kxp::OwnedVertices::dwgOut).
// DXF: subclass "AcDbPolygonMesh", 66 1, 10 (0, 0, 0), 70 flags (16 always;
// 1 M closed, 32 N closed, 4 fitted), 71 M, 72 N, 73 M density, 74 N
// density, 75 type; the vertices follow as VERTEX entities and a SEQEND.
// Vertex: DWG UInt32 version (1), Int16 vertex type, Point3d position; DXF
// "AcDbVertex", "AcDbPolygonMeshVertex", 10 position, 70 flags (64; plus 16
// for a control vertex, 8 for a fit vertex).
#pragma once

#include <dbent/Vertex.h>
#include <ge/Point3d.h>

class ZcDbPolygonMeshVertex : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolygonMeshVertex);
  ZcDbPolygonMeshVertex();
  explicit ZcDbPolygonMeshVertex(const ZcGePoint3d& position);
  ~ZcDbPolygonMeshVertex() override;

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

class ZcDbPolygonMesh : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolygonMesh);
  ZcDbPolygonMesh();
  // vertices: M x N points in row-major order (fewer: the mesh takes what
  // there is and stays incomplete until appended to).
  ZcDbPolygonMesh(ZcDb::PolyMeshType pType, std::int16_t mSize, std::int16_t nSize,
                  const ZcGePoint3dArray& vertices, bool mClosed = false, bool nClosed = false);
  ~ZcDbPolygonMesh() override;

  ZcDb::PolyMeshType polyMeshType() const;
  Zcad::ErrorStatus setPolyMeshType(ZcDb::PolyMeshType type);
  std::int16_t mSize() const;
  Zcad::ErrorStatus setMSize(std::int16_t size);
  std::int16_t nSize() const;
  Zcad::ErrorStatus setNSize(std::int16_t size);
  bool isMClosed() const;
  void makeMClosed();
  void makeMOpen();
  bool isNClosed() const;
  void makeNClosed();
  void makeNOpen();
  std::int16_t mSurfaceDensity() const;
  Zcad::ErrorStatus setMSurfaceDensity(std::int16_t density);
  std::int16_t nSurfaceDensity() const;
  Zcad::ErrorStatus setNSurfaceDensity(std::int16_t density);

  Zcad::ErrorStatus appendVertex(ZcDbPolygonMeshVertex* vertex);
  Zcad::ErrorStatus appendVertex(ZcDbObjectId& outVertexId, ZcDbPolygonMeshVertex* vertex);
  Zcad::ErrorStatus openVertex(ZcDbPolygonMeshVertex*& vertex, ZcDbObjectId vertId, ZcDb::OpenMode mode,
                               bool openErased = false) const;
  ZcDbObjectIterator* vertexIterator() const;
  // The positions of the given (simple or control) vertices in row-major
  // order; false when a vertex cannot be read.
  bool getPoints(std::vector<ZcGePoint3d>& points) const;

  // --- surface fitting ---
  // The mesh's own surface type (cubic when it is simple) and densities.
  Zcad::ErrorStatus surfaceFit();
  // eInvalidInput for kSimpleMesh or a density outside 2..200 (the densities
  // become the mesh's), eDegenerateGeometry without a complete M x N grid
  // (M and N at least 2).
  Zcad::ErrorStatus surfaceFit(ZcDb::PolyMeshType surfType, std::int16_t surfu, std::int16_t surfv);
  Zcad::ErrorStatus straighten();
  Zcad::ErrorStatus convertToPolyMeshType(ZcDb::PolyMeshType newVal);

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // One ZcDbFace per cell (closed directions include the wrapping cells).
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus setOwnerId(ZcDbObjectId ownerId) override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;

private:
  // The grid that draws: the fit vertices (M density x N density) of a
  // fitted mesh, else the given vertices (M x N). False without a complete
  // grid.
  bool drawnGrid(std::vector<ZcGePoint3d>& pts, int& rows, int& cols) const;
  bool isFitted() const;
  void replaceVertices(const std::vector<ZcDbPolygonMeshVertex*>& verts);

  kxp::OwnedVertices mVertices;
  std::int16_t mType = ZcDb::kSimpleMesh;
  std::int16_t mM = 0, mN = 0;
  std::int16_t mMDensity = 6, mNDensity = 6;
  bool mMClosed = false, mNClosed = false;
};
