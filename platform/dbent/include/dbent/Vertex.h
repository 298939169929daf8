// The vertices of the heavy polylines and meshes, the end-of-sequence marker
// that follows them in a drawing, the iterator over an owner's vertices, and
// the kinds of polylines, meshes and vertices.
//
// Ownership: a polyline or mesh owns its vertices. While the owner is not in
// a database they are objects held in memory (appendVertex hands the vertex
// over: the caller neither deletes nor closes it); when the owner is in a
// database, an appended vertex is added to the same database with the owner
// as its owner and stays open for write (the caller closes it), and the
// vertices held in memory move into the database when the owner is added.
// The iterator answers objectId() for vertices in a database and entity() for
// those held in memory (null for the others).
#pragma once

#include <cstdint>
#include <vector>

#include <db/Entity.h>

namespace ZcDb {

enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Vertex2dType { k2dVertex = 0, k2dSplineCtlVertex = 1, k2dSplineFitVertex = 2, k2dCurveFitVertex = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
enum Vertex3dType { k3dSimpleVertex = 0, k3dControlVertex = 1, k3dFitVertex = 2 };
enum PolyMeshType { kSimpleMesh = 0, kQuadSurfaceMesh = 5, kCubicSurfaceMesh = 6, kBezierSurfaceMesh = 8 };

}  // namespace ZcDb

class ZcDbVertex : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbVertex);
  ~ZcDbVertex() override;

protected:
  ZcDbVertex();
};

// The marker after the vertices of a polyline in a drawing; it has no data.
class ZcDbSequenceEnd : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbSequenceEnd);
  ZcDbSequenceEnd();
  ~ZcDbSequenceEnd() override;
};

namespace kxp {
class OwnedVertices;
}
class ZcDbBlockReference;

// Walks the vertices of a polyline or mesh in order (the list as it was when
// the iterator was made).
class ZcDbObjectIterator {
public:
  ~ZcDbObjectIterator();
  ZcDbObjectIterator(const ZcDbObjectIterator&) = delete;
  ZcDbObjectIterator& operator=(const ZcDbObjectIterator&) = delete;

  bool done() const;
  // Moves to the next (or previous) vertex; erased ones are skipped unless
  // skipDeleted is false.
  void step(bool backwards = false, bool skipDeleted = true);
  void start(bool atEnd = false);
  // The vertex held in memory at the position (null for a vertex in a
  // database, and when done).
  ZcDbEntity* entity();
  // The id of the vertex at the position (null for one held in memory).
  ZcDbObjectId objectId();
  bool seek(ZcDbObjectId id);
  bool seek(ZcDbEntity* pEntity);

private:
  friend class kxp::OwnedVertices;
  friend class ZcDbBlockReference;  // iterates its attributes the same way
  struct Slot {
    ZcDbObjectId id;
    ZcDbEntity* mem = nullptr;
  };
  ZcDbObjectIterator() = default;
  bool erasedAt(std::size_t i) const;
  std::vector<Slot> mSlots;
  std::size_t mPos = 0;
};

namespace kxp {

// The vertex list of an owner entity (see the ownership rule above).
class OwnedVertices {
public:
  OwnedVertices() = default;
  ~OwnedVertices();
  OwnedVertices(const OwnedVertices&) = delete;
  OwnedVertices& operator=(const OwnedVertices&) = delete;

  std::size_t size() const { return mSlots.size(); }
  bool empty() const { return mSlots.empty(); }
  // Adds a vertex at index (size(): at the end). eAlreadyInDb for a vertex
  // that is in a database, eNullEntityPointer for null, eInvalidIndex for an
  // index past the end.
  Zcad::ErrorStatus insert(ZcDbEntity* owner, std::size_t index, ZcDbVertex* vertex, ZcDbObjectId& id);
  // Removes the vertex at index: erased when in a database, deleted when held
  // in memory.
  Zcad::ErrorStatus remove(std::size_t index);
  // Moves the vertices held in memory into the owner's database.
  void adopt(ZcDbEntity* owner);
  // Erases or unerases the vertices in the database with the owner.
  void eraseAll(bool erasing);
  // Deletes the vertices held in memory and forgets all.
  void clear();
  ZcDbObjectIterator* iterator() const;
  ZcDbObjectId idAt(std::size_t index) const { return mSlots[index].id; }
  ZcDbVertex* memAt(std::size_t index) const { return mSlots[index].mem; }
  // Index of a vertex by id or pointer; -1 when not in the list.
  long indexOf(const ZcDbObjectId& id) const;
  long indexOf(const ZcDbEntity* vertex) const;

  // Calls f(const ZcDbVertex*) for each vertex that can be read (vertices in
  // a database are opened for read and closed again; those open already are
  // read as they are). Returns the number of vertices that could not be read.
  template <class F>
  int forEach(F f) const {
    int failed = 0;
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
      bool opened = false;
      ZcDbVertex* v = readAt(i, opened);
      if (v == nullptr) {
        ++failed;
        continue;
      }
      if (!v->isErased()) f(v);
      if (opened) v->close();
    }
    return failed;
  }
  // The vertex at index for reading or writing: held in memory, opened now
  // (opened = true: close it), or already open in the wanted mode.
  ZcDbVertex* readAt(std::size_t index, bool& opened) const;
  ZcDbVertex* writeAt(std::size_t index, bool& opened) const;

  // Filing: UInt32 count, then per vertex a hard ownership id and a UInt8
  // flag; with the flag 1 a UInt8 kind (VertexKind) and a UInt32 byte count
  // followed by the vertex's own fields as bytes. The fields are written for
  // vertices held in memory and for copies (clone); readers of a copy make
  // new vertices from them, other readers keep the ids.
  Zcad::ErrorStatus dwgOut(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgIn(ZcDbDwgFiler* filer, ZcDbEntity* owner);

private:
  struct Slot {
    ZcDbObjectId id;
    ZcDbVertex* mem = nullptr;
  };
  std::vector<Slot> mSlots;
};

// The kinds of vertices for filing a vertex inside its owner.
enum class VertexKind : std::uint8_t {
  k2dVertex = 1,
  k3dPolylineVertex = 2,
  kPolyFaceMeshVertex = 3,
  kFaceRecord = 4,
  kPolygonMeshVertex = 5
};
VertexKind KindOfVertex(const ZcDbVertex* vertex);
// A new vertex of a kind; null for an unknown kind.
ZcDbVertex* NewVertexOfKind(std::uint8_t kind);

}  // namespace kxp
