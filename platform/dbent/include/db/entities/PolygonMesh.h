// The polygon mesh: M x N vertices in row-major order (M rows along the
// M direction, N vertices in each), open or closed in each direction. The
// vertices are objects of their own owned by the mesh (see
// db/entities/Vertex.h). The surface type is recorded (simple, quadratic,
// cubic, Bezier) and the mesh draws through its vertices.
//
// DWG fields after the entity's: UInt32 version (1), Int16 type, Int16 M,
// Int16 N, Int16 M density, Int16 N density, Bool M closed, Bool N closed,
// then the vertex list (kxp::OwnedVertices::dwgOut).
// DXF: subclass "AcDbPolygonMesh", 66 1, 10 (0, 0, 0), 70 flags (16 always;
// 1 M closed, 32 N closed), 71 M, 72 N, 73 M density, 74 N density, 75
// type; the vertices follow as VERTEX entities and a SEQEND.
// Vertex: DWG UInt32 version (1), Int16 vertex type, Point3d position; DXF
// "AcDbVertex", "AcDbPolygonMeshVertex", 10 position, 70 64.
#pragma once

#include <db/entities/Vertex.h>
#include <ge/Point3d.h>

class ZcDbPolygonMeshVertex : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolygonMeshVertex);
  ZcDbPolygonMeshVertex();
  explicit ZcDbPolygonMeshVertex(const ZcGePoint3d& position);
  ~ZcDbPolygonMeshVertex() override;

  ZcDb::Vertex3dType vertexType() const;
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
  // The vertex positions in row-major order; false when a vertex cannot be read.
  bool getPoints(std::vector<ZcGePoint3d>& points) const;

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
  kxp::OwnedVertices mVertices;
  std::int16_t mType = ZcDb::kSimpleMesh;
  std::int16_t mM = 0, mN = 0;
  std::int16_t mMDensity = 6, mNDensity = 6;
  bool mMClosed = false, mNClosed = false;
};
