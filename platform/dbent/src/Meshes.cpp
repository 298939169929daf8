// The poly-face mesh and the polygon mesh with their vertices.
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>

#include <db/Extents.h>
#include <dbent/Face.h>
#include <gi/Geometry.h>
#include <gi/SubEntityTraits.h>
#include <gi/WorldDraw.h>

#include "EntitySupport.h"
#include "VertexFields.h"

ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPolyFaceMeshVertex, L"AcDbPolyFaceMeshVertex", ZcDbVertex, L"VERTEX")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbFaceRecord, L"AcDbFaceRecord", ZcDbVertex, L"VERTEX")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPolyFaceMesh, L"AcDbPolyFaceMesh", ZcDbEntity, L"POLYLINE")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPolygonMeshVertex, L"AcDbPolygonMeshVertex", ZcDbVertex, L"VERTEX")
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbPolygonMesh, L"AcDbPolygonMesh", ZcDbEntity, L"POLYLINE")

using namespace kxp::ent;

namespace {

// Written ahead of the own fields of face records and of both meshes in DWG data; their readers
// check it through ReadDwgVersion before reading further.
constexpr std::uint32_t kMeshesVersion = 1;

// Marks the filer as failed as well as returning the error, so that code which looks only at
// filerStatus() sees it too.
Zcad::ErrorStatus badFiler(ZcDbDwgFiler* filer) {
  filer->setFilerStatus(Zcad::eFilerError);
  return Zcad::eFilerError;
}

// The vertex part of a vertex's DXF record: "AcDbVertex" (when there), then
// the class's own subclass with 10 position and 70 flags.
Zcad::ErrorStatus readVertexDxf(ZcDbDxfFiler* filer, const wchar_t* subclass, ZcGePoint3d& pos, std::int16_t& flags,
                                std::int16_t* idx = nullptr) {
  // AcDbVertex has no groups of its own (skipping to the next marker would
  // swallow every group of a file without markers); other writers leave it
  // out of face records, which carry only their own marker.
  filer->atSubclassData(L"AcDbVertex");
  // The class's own marker is required, unlike AcDbVertex above; without it no group is read and
  // the outputs keep the caller's values.
  Zcad::ErrorStatus es = ExpectSubclass(filer, subclass);
  if (es != Zcad::eOk) return es;
  return ReadDxfGroups(filer, [&](const resbuf& rb) {
    if (rb.restype == 10) {
      pos = RbPoint(rb);
      return IsFinite(pos);
    }
    if (rb.restype == 70) flags = rb.resval.rint;
    // Groups 71 to 74 fill corners 0 to 3, so group 73 goes to idx[2]. Only face records pass an
    // array; a group that is absent leaves the caller's initial value in place.
    if (idx != nullptr && rb.restype >= 71 && rb.restype <= 74) idx[rb.restype - 71] = rb.resval.rint;
    return true;
  });
}

// Transforms every vertex of a list.
void transformVertices(const kxp::OwnedVertices& list, const ZcGeMatrix3d& xform) {
  // writeAt reports through opened whether it had to open the vertex. Only those are closed again,
  // so a vertex that was already at hand keeps its state; a null result is skipped.
  for (std::size_t i = 0; i < list.size(); ++i) {
    bool opened = false;
    ZcDbVertex* v = list.writeAt(i, opened);
    if (v == nullptr) continue;
    v->transformBy(xform);
    if (opened) v->close();
  }
}

}  // namespace

// --- poly-face mesh vertex ---

ZcDbPolyFaceMeshVertex::ZcDbPolyFaceMeshVertex() = default;
ZcDbPolyFaceMeshVertex::ZcDbPolyFaceMeshVertex(const ZcGePoint3d& position) : mPosition(position) {}
ZcDbPolyFaceMeshVertex::~ZcDbPolyFaceMeshVertex() = default;

ZcGePoint3d ZcDbPolyFaceMeshVertex::position() const {
  assertReadEnabled();
  return mPosition;
}
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::setPosition(const ZcGePoint3d& pos) {
  return SetVertexPosition(*this, mPosition, pos);
}
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::transformBy(const ZcGeMatrix3d& xform) {
  return TransformVertexPosition(*this, mPosition, xform);
}
// The null pointer stands where a polygon mesh vertex passes its type: this vertex has none to
// store. The reader below has to pass null in the same place to stay in step.
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  return DwgOutVertexHead(*this, filer, nullptr, mPosition);
}
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::dwgInFields(ZcDbDwgFiler* filer) {
  // Read into a local first, so that a failed read leaves the old position untouched.
  ZcGePoint3d p;
  Zcad::ErrorStatus es = DwgInVertexHead(*this, filer, nullptr, 0, p);
  if (es != Zcad::eOk) return es;
  mPosition = p;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbVertex");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPolyFaceMeshVertex");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), mPosition);
  // 192 is 128 + 64. A face record writes 128 alone, and that difference tells the two kinds of
  // VERTEX record in a poly-face mesh apart.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), 192);
  return filer->filerStatus();
}
Zcad::ErrorStatus ZcDbPolyFaceMeshVertex::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  std::int16_t flags = 0;
  // The flags are read but not kept, as this class has no vertex type that could depend on them.
  es = readVertexDxf(filer, L"AcDbPolyFaceMeshVertex", p, flags);
  if (es != Zcad::eOk) return es;
  mPosition = p;
  return Zcad::eOk;
}

// --- face record ---

ZcDbFaceRecord::ZcDbFaceRecord() = default;
// Corners are vertex numbers counted from 1. A negative number names the same vertex but hides the
// edge that starts there, and 0 means no corner: {1, 2, -3, 0} is a triangle whose third edge is
// hidden.
ZcDbFaceRecord::ZcDbFaceRecord(std::int16_t vtx0, std::int16_t vtx1, std::int16_t vtx2, std::int16_t vtx3)
    : mIdx{vtx0, vtx1, vtx2, vtx3} {}
ZcDbFaceRecord::~ZcDbFaceRecord() = default;

// Gives the vertex number without its sign, so a stored -3 comes back as 3; isEdgeVisibleAt reads
// the sign. On a bad corner index vtxIdx is left alone.
Zcad::ErrorStatus ZcDbFaceRecord::getVertexAt(std::int16_t faceIdx, std::int16_t& vtxIdx) const {
  assertReadEnabled();
  if (faceIdx < 0 || faceIdx > 3) return Zcad::eInvalidIndex;
  vtxIdx = static_cast<std::int16_t>(std::abs(mIdx[faceIdx]));
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::setVertexAt(std::int16_t faceIdx, std::int16_t vtxIdx) {
  if (faceIdx < 0 || faceIdx > 3) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  // The value is stored with its sign, so it sets the edge's visibility too: writing 5 over -3
  // makes the edge visible, while -5 keeps it hidden.
  mIdx[faceIdx] = vtxIdx;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::isEdgeVisibleAt(std::int16_t faceIdx, bool& visible) const {
  assertReadEnabled();
  if (faceIdx < 0 || faceIdx > 3) return Zcad::eInvalidIndex;
  // An unused corner holds 0 and therefore reads as visible.
  visible = mIdx[faceIdx] >= 0;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::makeEdgeVisibleAt(std::int16_t faceIdx) {
  if (faceIdx < 0 || faceIdx > 3) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  mIdx[faceIdx] = static_cast<std::int16_t>(std::abs(mIdx[faceIdx]));
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::makeEdgeInvisibleAt(std::int16_t faceIdx) {
  if (faceIdx < 0 || faceIdx > 3) return Zcad::eInvalidIndex;
  assertWriteEnabled();
  // Negating the absolute value keeps a second call from showing the edge again: 3 and -3 both end
  // as -3. A corner of 0 stays 0, since it has no sign to carry the state.
  mIdx[faceIdx] = static_cast<std::int16_t>(-std::abs(mIdx[faceIdx]));
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kMeshesVersion);
  // The signed numbers are written as they are, which saves the edge visibility with them.
  for (std::int16_t i : mIdx) filer->writeInt16(i);
  return filer->filerStatus();
}
Zcad::ErrorStatus ZcDbFaceRecord::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kMeshesVersion);
  if (es != Zcad::eOk) return es;
  // The four corners are read into a local array and the status is checked once after them, so a
  // record cut short does not leave the face with a mix of old and new corners.
  std::int16_t idx[4] = {0, 0, 0, 0};
  for (std::int16_t& i : idx) filer->readInt16(&i);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  for (int i = 0; i < 4; ++i) mIdx[i] = idx[i];
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbFaceRecord::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbVertex");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbFaceRecord");
  // A face record has no position of its own, so group 10 gets the origin; dxfInFields reads the
  // point and drops it.
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), 128);
  // The fourth corner is left out when it is 0, the first three are written regardless: {1, 2, -3,
  // 0} gives groups 71 = 1, 72 = 2 and 73 = -3 and no 74.
  for (int i = 0; i < 4; ++i)
    if (mIdx[i] != 0 || i < 3) filer->writeInt16(static_cast<ZcDb::DxfCode>(71 + i), mIdx[i]);
  return filer->filerStatus();
}
Zcad::ErrorStatus ZcDbFaceRecord::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  std::int16_t flags = 0;
  // Zero is the value for a corner the file leaves out, so a record without group 74 becomes a
  // triangle again.
  std::int16_t idx[4] = {0, 0, 0, 0};
  es = readVertexDxf(filer, L"AcDbFaceRecord", p, flags, idx);
  if (es != Zcad::eOk) return es;
  for (int i = 0; i < 4; ++i) mIdx[i] = idx[i];
  return Zcad::eOk;
}

// --- poly-face mesh ---

ZcDbPolyFaceMesh::ZcDbPolyFaceMesh() = default;
ZcDbPolyFaceMesh::~ZcDbPolyFaceMesh() = default;

// Vertices and face records share the one list mItems, so the count comes from testing the class
// of its items. Every call walks the whole list; keep the result instead of calling this in a
// loop.
std::int16_t ZcDbPolyFaceMesh::numVertices() const {
  assertReadEnabled();
  std::int16_t n = 0;
  mItems.forEach([&](const ZcDbVertex* v) {
    if (ZcDbPolyFaceMeshVertex::cast(v) != nullptr) ++n;
  });
  return n;
}

std::int16_t ZcDbPolyFaceMesh::numFaces() const {
  assertReadEnabled();
  std::int16_t n = 0;
  mItems.forEach([&](const ZcDbVertex* v) {
    if (ZcDbFaceRecord::cast(v) != nullptr) ++n;
  });
  return n;
}

// For callers that do not need the new vertex's object id; the id is dropped.
Zcad::ErrorStatus ZcDbPolyFaceMesh::appendVertex(ZcDbPolyFaceMeshVertex* vertex) {
  ZcDbObjectId id;
  return appendVertex(id, vertex);
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::appendVertex(ZcDbObjectId& objId, ZcDbPolyFaceMeshVertex* vertex) {
  // Vertices are refused once the list has a face, which keeps them in front of the faces that
  // refer to them by number.
  if (numFaces() > 0) return Zcad::eInvalidInput;
  // 32767 is the largest 16-bit value. A vertex beyond it could not be named by a face corner, nor
  // counted by numVertices.
  if (numVertices() >= 32767) return Zcad::eInvalidInput;
  assertWriteEnabled();
  return mItems.insert(this, mItems.size(), vertex, objId);
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::appendFaceRecord(ZcDbFaceRecord* face) {
  ZcDbObjectId id;
  return appendFaceRecord(id, face);
}

// Checks the corners against the vertices already in the mesh, so those have to be appended first.
// A refused face is not inserted and remains with the caller.
Zcad::ErrorStatus ZcDbPolyFaceMesh::appendFaceRecord(ZcDbObjectId& objId, ZcDbFaceRecord* face) {
  if (face == nullptr) return Zcad::eNullEntityPointer;
  const std::int16_t nv = numVertices();
  for (std::int16_t i = 0; i < 4; ++i) {
    std::int16_t v = 0;
    face->getVertexAt(i, v);
    // The first three corners must be set and the fourth may be 0. getVertexAt removes the sign,
    // so hidden edges pass the same test: with 4 vertices {1, 2, -3, 0} is accepted and {1, 2, 5,
    // 0} is refused.
    if ((i < 3 && v == 0) || v > nv) return Zcad::eInvalidInput;
  }
  assertWriteEnabled();
  return mItems.insert(this, mItems.size(), face, objId);
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::openVertex(ZcDbVertex*& vertex, ZcDbObjectId subObjId, ZcDb::OpenMode mode,
                                               bool openErased) const {
  vertex = nullptr;
  // The id must be in this mesh's own list, so that an id of some other object in the database is
  // not opened through the mesh. The pointer has been cleared by then, and a refused call returns
  // it null.
  if (mItems.indexOf(subObjId) < 0) return Zcad::eInvalidInput;
  return zcdbOpenObject(vertex, subObjId, mode, openErased);
}

ZcDbObjectIterator* ZcDbPolyFaceMesh::vertexIterator() const {
  assertReadEnabled();
  return mItems.iterator();
}

// Gathers the points and the faces in one pass, turning vertex numbers from 1 into point indices
// from 0. A false result means that some item could not be visited; the lists then still hold what
// was read, which drawing, extents and grips make use of while explode gives up.
bool ZcDbPolyFaceMesh::getGeometry(std::vector<ZcGePoint3d>& points, std::vector<Face>& faces) const {
  assertReadEnabled();
  points.clear();
  faces.clear();
  std::vector<ZcDbFaceRecord*> dummy;
  const int failed = mItems.forEach([&](const ZcDbVertex* v) {
    if (const auto* pv = ZcDbPolyFaceMeshVertex::cast(v)) {
      points.push_back(pv->position());
      return;
    }
    const auto* fr = ZcDbFaceRecord::cast(v);
    if (fr == nullptr) return;
    Face f;
    for (std::int16_t i = 0; i < 4; ++i) {
      std::int16_t idx = 0;
      bool vis = true;
      fr->getVertexAt(i, idx);
      fr->isEdgeVisibleAt(i, vis);
      // Empty corners are squeezed out, so count can be smaller than the slot number: {4, 0, 2, 1}
      // becomes the point indices 3, 1, 0 with a count of 3. The visibility flag moves along with
      // its corner.
      if (idx == 0) continue;
      f.v[f.count] = idx - 1;
      f.visible[f.count] = vis;
      ++f.count;
    }
    faces.push_back(f);
  });
  // Faces naming missing vertices are dropped.
  std::vector<Face> kept;
  // This check waits until the pass is over, because only then is the number of points known.
  // Faces with fewer than three corners go as well, since they enclose nothing.
  for (const Face& f : faces) {
    bool ok = f.count >= 3;
    for (int i = 0; i < f.count; ++i) ok = ok && f.v[i] >= 0 && f.v[i] < static_cast<int>(points.size());
    if (ok) kept.push_back(f);
  }
  faces.swap(kept);
  return failed == 0;
}

bool ZcDbPolyFaceMesh::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  std::vector<ZcGePoint3d> pts;
  std::vector<Face> faces;
  getGeometry(pts, faces);
  if (pts.empty() || faces.empty()) return true;
  std::vector<Adesk::Int32> list;
  std::vector<Adesk::UInt8> vis;
  // A shell takes its faces as one flat list, the number of corners followed by the point indices:
  // a triangle over the first three points is 3, 0, 1, 2. vis gets one entry per edge in the same
  // order.
  for (const Face& f : faces) {
    list.push_back(f.count);
    for (int i = 0; i < f.count; ++i) {
      list.push_back(f.v[i]);
      vis.push_back(f.visible[i] ? 1 : 0);
    }
  }
  ZcGiEdgeData edges;
  // The array is handed over as a bare pointer, so it must be complete by now and stay alive until
  // the shell call; a later push_back could move its storage.
  edges.setVisibility(vis.data());
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  mode->geometry().shell(static_cast<Adesk::UInt32>(pts.size()), pts.data(), static_cast<Adesk::UInt32>(list.size()),
                         list.data(), &edges);
  return true;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  transformVertices(mItems, xform);
  return Zcad::eOk;
}

// The extents cover the vertices, including those that no face uses. Without vertices the argument
// is left unchanged and eInvalidExtents comes back.
Zcad::ErrorStatus ZcDbPolyFaceMesh::getGeomExtents(ZcDbExtents& extents) const {
  std::vector<ZcGePoint3d> pts;
  std::vector<Face> faces;
  getGeometry(pts, faces);
  if (pts.empty()) return Zcad::eInvalidExtents;
  extents = ZcDbExtents();
  for (const ZcGePoint3d& p : pts) extents.addPoint(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::explode(ZcDbVoidPtrArray& entitySet) const {
  std::vector<ZcGePoint3d> pts;
  std::vector<Face> faces;
  if (!getGeometry(pts, faces)) return Zcad::eInvalidInput;
  for (const Face& f : faces) {
    // ZcDbFace takes four points, so a triangle repeats its third one: corners 0, 1, 2 are passed
    // as 0, 1, 2, 2.
    const int d = f.count == 4 ? f.v[3] : f.v[2];
    auto* face = new ZcDbFace(pts[f.v[0]], pts[f.v[1]], pts[f.v[2]], pts[d], f.visible[0], f.visible[1],
                              f.visible[2], f.count == 4 ? f.visible[3] : true);
    CopyProperties(this, face);
    // The new faces go out as raw pointers and nothing here keeps or deletes them, so they are the
    // caller's to add to a database or free.
    entitySet.append(face);
  }
  return Zcad::eOk;
}

// Offers one grip per vertex in list order, the same numbering that moveGripPointsAt expects back.
Zcad::ErrorStatus ZcDbPolyFaceMesh::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  std::vector<ZcGePoint3d> pts;
  std::vector<Face> faces;
  getGeometry(pts, faces);
  for (const ZcGePoint3d& p : pts) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  const int nv = numVertices();
  // All indices are checked before a vertex is touched, so one bad index leaves the whole mesh
  // unmoved.
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || indices[k] >= nv) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  // Marking the vertices first makes an index given twice, such as {2, 2}, move its vertex by the
  // offset only once.
  std::vector<char> move(static_cast<std::size_t>(nv), 0);
  for (int k = 0; k < indices.length(); ++k) move[indices[k]] = 1;
  assertWriteEnabled();
  int vi = 0;
  // i runs over the list with its face records while vi counts the vertices alone; grip indices
  // refer to vi.
  for (std::size_t i = 0; i < mItems.size(); ++i) {
    bool opened = false;
    ZcDbVertex* raw = mItems.writeAt(i, opened);
    auto* v = ZcDbPolyFaceMeshVertex::cast(raw);
    if (v != nullptr) {
      if (move[vi]) v->setPosition(v->position() + offset);
      ++vi;
    }
    // Closed through raw, because v is null for a face record that writeAt may have opened just
    // the same.
    if (opened) raw->close();
  }
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::setOwnerId(ZcDbObjectId ownerId) {
  Zcad::ErrorStatus es = ZcDbEntity::setOwnerId(ownerId);
  // The vertices are adopted only after the base class has accepted the owner and the mesh itself
  // is in a database.
  if (es == Zcad::eOk && isDatabaseResident()) mItems.adopt(this);
  return es;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing);
  // The items follow the mesh in both directions: erasing = false brings them back together with
  // it. If the base class refuses, they are left alone.
  if (es == Zcad::eOk) mItems.eraseAll(erasing);
  return es;
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // The order is version, then items, and dwgInFields reads it the same way. The status is checked
  // in between, so that the items are not written to a filer that has already failed.
  filer->writeUInt32(kMeshesVersion);
  es = filer->filerStatus();
  return es != Zcad::eOk ? es : mItems.dwgOut(filer);
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kMeshesVersion);
  if (es != Zcad::eOk) return es;
  return mItems.dwgIn(filer, this);
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPolyFaceMesh");
  // Group 66 announces that VERTEX records follow, and 64 in group 70 marks the POLYLINE as a
  // poly-face mesh. Only this header is written here, not the records.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(66), 1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), 64);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), numVertices());
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), numFaces());
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPolyFaceMesh::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbPolyFaceMesh");
  if (es != Zcad::eOk) return es;
  // The counts describe the VERTEX records that follow; the records
  // themselves are what counts.
  return ReadDxfGroups(filer, [](const resbuf&) { return true; });
}

// --- polygon mesh vertex ---

ZcDbPolygonMeshVertex::ZcDbPolygonMeshVertex() = default;
ZcDbPolygonMeshVertex::ZcDbPolygonMeshVertex(const ZcGePoint3d& position) : mPosition(position) {}
ZcDbPolygonMeshVertex::~ZcDbPolygonMeshVertex() = default;

ZcDb::Vertex3dType ZcDbPolygonMeshVertex::vertexType() const {
  assertReadEnabled();
  return static_cast<ZcDb::Vertex3dType>(mType);
}
ZcGePoint3d ZcDbPolygonMeshVertex::position() const {
  assertReadEnabled();
  return mPosition;
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::setPosition(const ZcGePoint3d& pos) {
  return SetVertexPosition(*this, mPosition, pos);
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::transformBy(const ZcGeMatrix3d& xform) {
  return TransformVertexPosition(*this, mPosition, xform);
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::dwgOutFields(ZcDbDwgFiler* filer) const {
  // Passes the address of the type so that it is stored along with the position; dwgInFields hands
  // over a type slot to match.
  return DwgOutVertexHead(*this, filer, &mType, mPosition);
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::dwgInFields(ZcDbDwgFiler* filer) {
  // Type and position go to locals and are taken over together, so a failed read cannot pair a new
  // type with an old position.
  std::int16_t type = 0;
  ZcGePoint3d p;
  Zcad::ErrorStatus es = DwgInVertexHead(*this, filer, &type, ZcDb::k3dFitVertex, p);
  if (es != Zcad::eOk) return es;
  mType = type;
  mPosition = p;
  return Zcad::eOk;
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbVertex::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbVertex");
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPolygonMeshVertex");
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), mPosition);
  // 64 mesh vertex; a fitted mesh's vertices add 16 (frame control point)
  // or 8 (a point of the fitted surface).
  std::int16_t flags = 64;
  // A control vertex is written as 64 + 16 = 80 and a fit vertex as 64 + 8 = 72; other types stay
  // at plain 64.
  if (mType == ZcDb::k3dControlVertex) flags |= 16;
  else if (mType == ZcDb::k3dFitVertex) flags |= 8;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  return filer->filerStatus();
}
Zcad::ErrorStatus ZcDbPolygonMeshVertex::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbVertex::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  ZcGePoint3d p;
  std::int16_t flags = 0;
  // The vertex type is rebuilt from these flags: 72 gives a fit vertex and 64 a simple one. Should
  // a record carry both bits, 16 is tested first and it becomes a control vertex.
  es = readVertexDxf(filer, L"AcDbPolygonMeshVertex", p, flags);
  if (es != Zcad::eOk) return es;
  mPosition = p;
  // The smoothing flags tell the vertices of a fitted mesh apart: the frame
  // it was fitted from (16) and the points of the surface (8).
  mType = (flags & 16) != 0  ? static_cast<std::int16_t>(ZcDb::k3dControlVertex)
          : (flags & 8) != 0 ? static_cast<std::int16_t>(ZcDb::k3dFitVertex)
                             : static_cast<std::int16_t>(ZcDb::k3dSimpleVertex);
  return Zcad::eOk;
}

// --- polygon mesh ---

ZcDbPolygonMesh::ZcDbPolygonMesh() = default;

ZcDbPolygonMesh::ZcDbPolygonMesh(ZcDb::PolyMeshType pType, std::int16_t mSize, std::int16_t nSize,
                                 const ZcGePoint3dArray& vertices, bool mClosed, bool nClosed)
    : mType(static_cast<std::int16_t>(pType)),
      mM(std::max<std::int16_t>(mSize, 0)),
      mN(std::max<std::int16_t>(nSize, 0)),
      mMClosed(mClosed),
      mNClosed(nClosed) {
  // Vertices beyond M x N are ignored and a shorter array is accepted, in which case the mesh is
  // not drawn until enough are appended. Negative sizes were raised to 0 above, and the largest
  // product, 32767 x 32767, still fits an int.
  const int count = std::min(vertices.length(), static_cast<int>(mM) * mN);
  for (int i = 0; i < count; ++i) {
    auto* v = new ZcDbPolygonMeshVertex(vertices[i]);
    ZcDbObjectId id;
    // A vertex the list did not take has no other owner, so it is freed here.
    if (mVertices.insert(this, mVertices.size(), v, id) != Zcad::eOk) delete v;
  }
}

ZcDbPolygonMesh::~ZcDbPolygonMesh() = default;

ZcDb::PolyMeshType ZcDbPolygonMesh::polyMeshType() const {
  assertReadEnabled();
  return static_cast<ZcDb::PolyMeshType>(mType);
}
// Changes only the stored type and computes no surface; surfaceFit or convertToPolyMeshType does
// that.
Zcad::ErrorStatus ZcDbPolygonMesh::setPolyMeshType(ZcDb::PolyMeshType type) {
  if (type != ZcDb::kSimpleMesh && type != ZcDb::kQuadSurfaceMesh && type != ZcDb::kCubicSurfaceMesh &&
      type != ZcDb::kBezierSurfaceMesh)
    return Zcad::eInvalidInput;
  assertWriteEnabled();
  mType = static_cast<std::int16_t>(type);
  return Zcad::eOk;
}
std::int16_t ZcDbPolygonMesh::mSize() const {
  assertReadEnabled();
  return mM;
}
Zcad::ErrorStatus ZcDbPolygonMesh::setMSize(std::int16_t size) {
  // A grid needs two rows to have a cell. The vertices are not touched: the same list is read with
  // the new size, and drawnGrid refuses it when it holds too few points.
  if (size < 2) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mM = size;
  return Zcad::eOk;
}
std::int16_t ZcDbPolygonMesh::nSize() const {
  assertReadEnabled();
  return mN;
}
Zcad::ErrorStatus ZcDbPolygonMesh::setNSize(std::int16_t size) {
  // N is also the stride of the row-major list, since vertex (i, j) sits at i * N + j. Changing it
  // regroups the rows: six vertices are 2 x 3 with N = 3, but 3 x 2 needs both sizes set.
  if (size < 2) return Zcad::eInvalidInput;
  assertWriteEnabled();
  mN = size;
  return Zcad::eOk;
}
bool ZcDbPolygonMesh::isMClosed() const {
  assertReadEnabled();
  return mMClosed;
}
// Closing adds no vertices. The flag makes drawing and exploding join the last row to the first,
// and makes a B-spline fit periodic in M.
void ZcDbPolygonMesh::makeMClosed() {
  assertWriteEnabled();
  mMClosed = true;
}
void ZcDbPolygonMesh::makeMOpen() {
  assertWriteEnabled();
  mMClosed = false;
}
bool ZcDbPolygonMesh::isNClosed() const {
  assertReadEnabled();
  return mNClosed;
}
// The same in the N direction, where the last column is joined to the first.
void ZcDbPolygonMesh::makeNClosed() {
  assertWriteEnabled();
  mNClosed = true;
}
void ZcDbPolygonMesh::makeNOpen() {
  assertWriteEnabled();
  mNClosed = false;
}
std::int16_t ZcDbPolygonMesh::mSurfaceDensity() const {
  assertReadEnabled();
  return mMDensity;
}
Zcad::ErrorStatus ZcDbPolygonMesh::setMSurfaceDensity(std::int16_t density) {
  if (density < 2 || density > 200) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // On a fitted mesh the density cannot change alone, because the number of fit points must match
  // the product of both densities. surfaceFit rebuilds the points and stores the new value itself.
  if (isFitted()) return surfaceFit(static_cast<ZcDb::PolyMeshType>(mType), density, mNDensity);
  mMDensity = density;
  return Zcad::eOk;
}
std::int16_t ZcDbPolygonMesh::nSurfaceDensity() const {
  assertReadEnabled();
  return mNDensity;
}
Zcad::ErrorStatus ZcDbPolygonMesh::setNSurfaceDensity(std::int16_t density) {
  if (density < 2 || density > 200) return Zcad::eInvalidInput;
  assertWriteEnabled();
  // As for M: a fitted mesh gets a new surface, and an unfitted one just remembers the value for a
  // later fit.
  if (isFitted()) return surfaceFit(static_cast<ZcDb::PolyMeshType>(mType), mMDensity, density);
  mNDensity = density;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::appendVertex(ZcDbPolygonMeshVertex* vertex) {
  ZcDbObjectId id;
  return appendVertex(id, vertex);
}

// Vertices are taken row by row, and the count is not compared with M x N here; drawnGrid does
// that when the mesh is used.
Zcad::ErrorStatus ZcDbPolygonMesh::appendVertex(ZcDbObjectId& outVertexId, ZcDbPolygonMeshVertex* vertex) {
  assertWriteEnabled();
  return mVertices.insert(this, mVertices.size(), vertex, outVertexId);
}

Zcad::ErrorStatus ZcDbPolygonMesh::openVertex(ZcDbPolygonMeshVertex*& vertex, ZcDbObjectId vertId,
                                              ZcDb::OpenMode mode, bool openErased) const {
  vertex = nullptr;
  // Limits the call to this mesh's own vertices; with another id the pointer stays null.
  if (mVertices.indexOf(vertId) < 0) return Zcad::eInvalidInput;
  return zcdbOpenObject(vertex, vertId, mode, openErased);
}

ZcDbObjectIterator* ZcDbPolygonMesh::vertexIterator() const {
  assertReadEnabled();
  return mVertices.iterator();
}

// Returns simple and control vertices but leaves out fit points, so for a fitted mesh this is the
// net the surface was made from. False means that some vertex could not be visited and the list
// may be incomplete.
bool ZcDbPolygonMesh::getPoints(std::vector<ZcGePoint3d>& points) const {
  assertReadEnabled();
  points.clear();
  const int failed = mVertices.forEach([&](const ZcDbVertex* v) {
    if (const auto* pv = ZcDbPolygonMeshVertex::cast(v))
      if (pv->vertexType() != ZcDb::k3dFitVertex) points.push_back(pv->position());
  });
  return failed == 0;
}

namespace {
// The cells of an M x N grid as corner indices (row-major).
template <class F>
void forEachCell(int m, int n, bool mClosed, bool nClosed, F f) {
  if (m < 2 || n < 2) return;
  // A closed direction has one cell more, the one that leads back to the start: a 3 x 3 grid has 4
  // cells when open and 6 when closed in M only.
  const int rows = mClosed ? m : m - 1;
  const int cols = nClosed ? n : n - 1;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // The remainder matters only for that last cell. In a 3 x 3 grid closed in M, i = 2 and j =
      // 0 give the corners 6, 7, 1, 0, going round the cell so that the outline does not cross
      // itself.
      const int i1 = (i + 1) % m, j1 = (j + 1) % n;
      f(i * n + j, i * n + j1, i1 * n + j1, i1 * n + j);
    }
}
}  // namespace

bool ZcDbPolygonMesh::worldDraw(ZcGiWorldDraw* mode) {
  assertReadEnabled();
  if (mode == nullptr) return true;
  std::vector<ZcGePoint3d> pts;
  int m = 0, n = 0;
  // An incomplete grid is not an error for drawing: nothing is drawn and the result is still true.
  if (!drawnGrid(pts, m, n)) return true;
  mode->subEntityTraits().setSelectionMarker(kEdgeMarker);
  // With both directions open the points already lie as mesh() reads them, so they are passed on
  // without a copy. Points beyond m * n are not counted in.
  if (!mMClosed && !mNClosed) {
    mode->geometry().mesh(static_cast<Adesk::UInt32>(m), static_cast<Adesk::UInt32>(n), pts.data());
    return true;
  }
  // A closed direction: the grid with its first row (column) repeated.
  const int rows = m + (mMClosed ? 1 : 0), cols = n + (mNClosed ? 1 : 0);
  // A 3 x 4 grid closed in M goes out as 4 x 4, with i = 3 reading row 0 again. The corner is
  // repeated as well when both directions are closed.
  std::vector<ZcGePoint3d> grid;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) grid.push_back(pts[(i % m) * n + (j % n)]);
  mode->geometry().mesh(static_cast<Adesk::UInt32>(rows), static_cast<Adesk::UInt32>(cols), grid.data());
  return true;
}

Zcad::ErrorStatus ZcDbPolygonMesh::transformBy(const ZcGeMatrix3d& xform) {
  assertWriteEnabled();
  // Control vertices and fit points are both in the list and move together. No new fit is needed:
  // the weights of a fit point add up to 1, so an affine transform of the net gives the
  // transformed surface.
  transformVertices(mVertices, xform);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::getGeomExtents(ZcDbExtents& extents) const {
  std::vector<ZcGePoint3d> pts;
  int rows = 0, cols = 0;
  // A fitted mesh is measured by its surface points and not by its control net, which can reach
  // further out. If there is no complete grid, the given vertices serve instead, so a mesh still
  // being built has extents.
  if (!drawnGrid(pts, rows, cols)) getPoints(pts);
  if (pts.empty()) return Zcad::eInvalidExtents;
  extents = ZcDbExtents();
  for (const ZcGePoint3d& p : pts) extents.addPoint(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::explode(ZcDbVoidPtrArray& entitySet) const {
  std::vector<ZcGePoint3d> pts;
  int rows = 0, cols = 0;
  if (!drawnGrid(pts, rows, cols)) return Zcad::eInvalidInput;
  // Makes one face per cell of the grid that is drawn, so a fitted mesh yields pieces of its
  // surface: 6 x 6 fit points, open in both directions, give 25 faces. The caller gets the faces
  // as raw pointers.
  forEachCell(rows, cols, mMClosed, mNClosed, [&](int a, int b, int c, int d) {
    auto* face = new ZcDbFace(pts[a], pts[b], pts[c], pts[d]);
    CopyProperties(this, face);
    entitySet.append(face);
  });
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray&, ZcDbIntArray&) const {
  std::vector<ZcGePoint3d> pts;
  // Fit points get no grips, as they are computed from the control vertices and a new fit would
  // discard a change to them.
  getPoints(pts);
  for (const ZcGePoint3d& p : pts) gripPoints.append(p);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) {
  assertReadEnabled();
  // The grips are the given vertices (the control vertices of a fitted
  // mesh come first in its list); a fitted mesh re-fits after the move.
  const bool fitted = isFitted();
  std::vector<ZcGePoint3d> given;
  getPoints(given);
  // For a fitted mesh only the given vertices at the front of the list can be moved; an index that
  // reaches into the fit points is refused as out of range.
  const auto n = fitted ? static_cast<int>(given.size()) : static_cast<int>(mVertices.size());
  for (int k = 0; k < indices.length(); ++k)
    if (indices[k] < 0 || indices[k] >= n) return Zcad::eInvalidIndex;
  if (indices.length() == 0) return Zcad::eOk;
  // One mark per vertex, so an index that occurs twice still moves its vertex once.
  std::vector<char> move(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < indices.length(); ++k) move[indices[k]] = 1;
  assertWriteEnabled();
  for (int i = 0; i < n; ++i) {
    if (!move[i]) continue;
    bool opened = false;
    auto* v = ZcDbPolygonMeshVertex::cast(mVertices.writeAt(static_cast<std::size_t>(i), opened));
    if (v != nullptr) v->setPosition(v->position() + offset);
    if (opened && v != nullptr) v->close();
  }
  // The new fit reads the positions just moved and replaces the whole list, so it has to come
  // after the loop has finished with the vertices.
  if (fitted) return surfaceFit(static_cast<ZcDb::PolyMeshType>(mType), mMDensity, mNDensity);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::setOwnerId(ZcDbObjectId ownerId) {
  Zcad::ErrorStatus es = ZcDbEntity::setOwnerId(ownerId);
  // Waits until the mesh itself is in a database, as in the poly-face mesh.
  if (es == Zcad::eOk && isDatabaseResident()) mVertices.adopt(this);
  return es;
}

Zcad::ErrorStatus ZcDbPolygonMesh::subErase(bool erasing) {
  Zcad::ErrorStatus es = ZcDbEntity::subErase(erasing);
  // Erasing and restoring both reach the vertices, and only after the base class has agreed.
  if (es == Zcad::eOk) mVertices.eraseAll(erasing);
  return es;
}

Zcad::ErrorStatus ZcDbPolygonMesh::dwgOutFields(ZcDbDwgFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  // These fields carry no tags, so their order and widths are the format: dwgInFields must read
  // them in exactly this sequence, with the vertices last.
  filer->writeUInt32(kMeshesVersion);
  filer->writeInt16(mType);
  filer->writeInt16(mM);
  filer->writeInt16(mN);
  filer->writeInt16(mMDensity);
  filer->writeInt16(mNDensity);
  filer->writeBool(mMClosed);
  filer->writeBool(mNClosed);
  es = filer->filerStatus();
  return es != Zcad::eOk ? es : mVertices.dwgOut(filer);
}

Zcad::ErrorStatus ZcDbPolygonMesh::dwgInFields(ZcDbDwgFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kMeshesVersion);
  if (es != Zcad::eOk) return es;
  std::int16_t type = 0, m = 0, n = 0, md = 0, nd = 0;
  bool mc = false, nc = false;
  filer->readInt16(&type);
  filer->readInt16(&m);
  filer->readInt16(&n);
  filer->readInt16(&md);
  filer->readInt16(&nd);
  filer->readBool(&mc);
  filer->readBool(&nc);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  // The four numbers are the DXF codes for the mesh types: 0 simple, 5 quadratic, 6 cubic and 8
  // Bezier. The check comes before the vertices are read; densities are not checked here, since
  // surfaceFit tests their range when it needs them.
  if (m < 0 || n < 0 || (type != 0 && type != 5 && type != 6 && type != 8)) return badFiler(filer);
  es = mVertices.dwgIn(filer, this);
  if (es != Zcad::eOk) return es;
  // The header values are taken over only once the vertices have been read without error.
  mType = type;
  mM = m;
  mN = n;
  mMDensity = md;
  mNDensity = nd;
  mMClosed = mc;
  mNClosed = nc;
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcDbPolygonMesh::dxfOutFields(ZcDbDxfFiler* filer) const {
  Zcad::ErrorStatus es = ZcDbEntity::dxfOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeString(ZcDb::kDxfSubclass, L"AcDbPolygonMesh");
  filer->writeInt16(static_cast<ZcDb::DxfCode>(66), 1);
  filer->writePoint3d(static_cast<ZcDb::DxfCode>(10), ZcGePoint3d::kOrigin);
  // 16 marks a polygon mesh, 1 a closed M direction and 32 a closed N direction. With the 4 added
  // below, a fitted mesh closed in N only is written as 16 + 32 + 4 = 52.
  std::int16_t flags = 16;
  if (mMClosed) flags |= 1;
  if (mNClosed) flags |= 32;
  // A fitted mesh (its list holds the points of the fitted surface) says so.
  if (isFitted()) flags |= 4;
  filer->writeInt16(static_cast<ZcDb::DxfCode>(70), flags);
  // 71 and 72 give the size of the control net, 73 and 74 that of the fitted surface; for a fitted
  // mesh the two pairs usually differ.
  filer->writeInt16(static_cast<ZcDb::DxfCode>(71), mM);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(72), mN);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(73), mMDensity);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(74), mNDensity);
  filer->writeInt16(static_cast<ZcDb::DxfCode>(75), mType);
  return filer->filerStatus();
}

Zcad::ErrorStatus ZcDbPolygonMesh::dxfInFields(ZcDbDxfFiler* filer) {
  Zcad::ErrorStatus es = ZcDbEntity::dxfInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ExpectSubclass(filer, L"AcDbPolygonMesh");
  if (es != Zcad::eOk) return es;
  // Densities a file leaves out are 0 (DXF's default).
  std::int16_t flags = 16, m = 0, n = 0, md = 0, nd = 0, type = 0;
  // Groups that are not listed are skipped. A negative size or an unknown type makes the visitor
  // return false, while densities pass as they are.
  es = ReadDxfGroups(filer, [&](const resbuf& rb) {
    switch (rb.restype) {
      case 70: flags = rb.resval.rint; return true;
      case 71: m = rb.resval.rint; return m >= 0;
      case 72: n = rb.resval.rint; return n >= 0;
      case 73: md = rb.resval.rint; return true;
      case 74: nd = rb.resval.rint; return true;
      case 75: type = rb.resval.rint; return type == 0 || type == 5 || type == 6 || type == 8;
      default: return true;
    }
  });
  if (es != Zcad::eOk) return es;
  // Stored only after the whole record was read. Bit 4 is not kept, because isFitted looks at the
  // vertices instead; without group 70 the initial 16 leaves both directions open.
  mMClosed = (flags & 1) != 0;
  mNClosed = (flags & 32) != 0;
  mM = m;
  mN = n;
  mMDensity = md;
  mNDensity = nd;
  mType = type;
  return Zcad::eOk;
}
