// The poly-face mesh: a list of vertices and a list of face records, each
// face naming three or four of the vertices by their 1-based number (a
// negative number hides the edge that starts at that corner, 0 ends a
// triangle). Vertices and face records are objects of their own owned by the
// mesh (see dbent/Vertex.h): the vertices first, then the faces, in
// the iterator's order.
//
// DWG fields of the mesh after the entity's: UInt32 version (1), then the
// owned list (kxp::OwnedVertices::dwgOut). DXF: subclass
// "AcDbPolyFaceMesh", 66 1, 10 (0, 0, 0), 70 64, 71 number of vertices,
// 72 number of faces; the vertices and face records follow as VERTEX
// entities and a SEQEND in a drawing file.
// Vertex: DWG UInt32 version (1), Point3d position; DXF "AcDbVertex",
// "AcDbPolyFaceMeshVertex", 10 position, 70 192.
// Face record: DWG UInt32 version (1), four Int16 vertex numbers; DXF
// "AcDbVertex", "AcDbFaceRecord", 10 (0, 0, 0), 70 128, 71..74 numbers.
#pragma once

#include <dbent/Vertex.h>
#include <ge/Point3d.h>

class ZcDbPolyFaceMeshVertex : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolyFaceMeshVertex);
  ZcDbPolyFaceMeshVertex();
  explicit ZcDbPolyFaceMeshVertex(const ZcGePoint3d& position);
  ~ZcDbPolyFaceMeshVertex() override;

  ZcGePoint3d position() const;
  Zcad::ErrorStatus setPosition(const ZcGePoint3d& pos);

  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  ZcGePoint3d mPosition;
};

class ZcDbFaceRecord : public ZcDbVertex {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbFaceRecord);
  ZcDbFaceRecord();
  // Vertex numbers (1-based; negative: the edge from that corner hidden).
  ZcDbFaceRecord(std::int16_t vtx0, std::int16_t vtx1, std::int16_t vtx2, std::int16_t vtx3 = 0);
  ~ZcDbFaceRecord() override;

  // The vertex number of corner faceIdx (0..3), as a positive number.
  Zcad::ErrorStatus getVertexAt(std::int16_t faceIdx, std::int16_t& vtxIdx) const;
  Zcad::ErrorStatus setVertexAt(std::int16_t faceIdx, std::int16_t vtxIdx);
  Zcad::ErrorStatus isEdgeVisibleAt(std::int16_t faceIdx, bool& visible) const;
  Zcad::ErrorStatus makeEdgeVisibleAt(std::int16_t faceIdx);
  Zcad::ErrorStatus makeEdgeInvisibleAt(std::int16_t faceIdx);

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

private:
  std::int16_t mIdx[4] = {0, 0, 0, 0};
};

class ZcDbPolyFaceMesh : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbPolyFaceMesh);
  ZcDbPolyFaceMesh();
  ~ZcDbPolyFaceMesh() override;

  std::int16_t numVertices() const;
  std::int16_t numFaces() const;
  // Vertices must come before the faces that use them; eInvalidInput for a
  // vertex appended after a face.
  Zcad::ErrorStatus appendVertex(ZcDbPolyFaceMeshVertex* vertex);
  Zcad::ErrorStatus appendVertex(ZcDbObjectId& objId, ZcDbPolyFaceMeshVertex* vertex);
  // eInvalidInput when a vertex number is 0 in the first three corners or
  // beyond the vertices.
  Zcad::ErrorStatus appendFaceRecord(ZcDbFaceRecord* face);
  Zcad::ErrorStatus appendFaceRecord(ZcDbObjectId& objId, ZcDbFaceRecord* face);
  Zcad::ErrorStatus openVertex(ZcDbVertex*& vertex, ZcDbObjectId subObjId, ZcDb::OpenMode mode,
                               bool openErased = false) const;
  ZcDbObjectIterator* vertexIterator() const;

  // The positions and the faces as corner lists (0-based indices, edges
  // hidden where false).
  struct Face {
    int v[4] = {-1, -1, -1, -1};
    bool visible[4] = {true, true, true, true};
    int count = 0;
  };
  bool getGeometry(std::vector<ZcGePoint3d>& points, std::vector<Face>& faces) const;

  bool worldDraw(ZcGiWorldDraw* mode) override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  // One ZcDbFace per face record.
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
  kxp::OwnedVertices mItems;
};
