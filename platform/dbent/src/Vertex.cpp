// Vertices, the end-of-sequence marker, the vertex iterator and the owned
// vertex list of polylines and meshes.
#include <dbent/Vertex.h>

#include <db/DrawingCheck.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/PolyFaceMesh.h>
#include <dbent/PolygonMesh.h>
#include <dbent/Polyline2d.h>
#include <dbent/Polyline3d.h>

// Keeps the ordered vertices of a polyline or mesh while its owner is outside a database and after
// it has entered one. Each slot of the list holds either a vertex in memory, which the list
// deletes, or the id of a vertex in the database, which is opened when needed. Adopting moves
// slots from the first state to the second, and iterators walk a copy of the slots. Filing writes
// ids and, where needed, the vertex fields too. The last part registers hooks at static
// initialization, through which DXF records and drawing checks reach the same vertices.
ZCRX_DEFINE_HOST_MEMBERS(ZcDbVertex, L"AcDbVertex", ZcDbEntity)
ZCRX_DEFINE_HOST_CONS_MEMBERS(ZcDbSequenceEnd, L"AcDbSequenceEnd", ZcDbEntity, L"SEQEND")

ZcDbVertex::ZcDbVertex() = default;
ZcDbVertex::~ZcDbVertex() = default;
ZcDbSequenceEnd::ZcDbSequenceEnd() = default;
ZcDbSequenceEnd::~ZcDbSequenceEnd() = default;

// --- iterator ---

ZcDbObjectIterator::~ZcDbObjectIterator() = default;

// A slot with a vertex in memory is asked directly; otherwise the id answers, so nothing has to be
// opened.
bool ZcDbObjectIterator::erasedAt(std::size_t i) const {
  const Slot& s = mSlots[i];
  if (s.mem != nullptr) return s.mem->isErased();
  return s.id.isErased();
}

// The position one past the last slot means done in both directions, since an unsigned position
// cannot go below zero.
bool ZcDbObjectIterator::done() const { return mPos >= mSlots.size(); }

void ZcDbObjectIterator::start(bool atEnd) {
  if (mSlots.empty()) {
    mPos = 0;
    return;
  }
  if (!atEnd) {
    mPos = 0;
    while (mPos < mSlots.size() && erasedAt(mPos)) ++mPos;
  } else {
    // Walks down past erased slots. If slot 0 is erased too, the position jumps to the slot count,
    // which ends the loop and makes done() true.
    mPos = mSlots.size() - 1;
    while (mPos < mSlots.size() && erasedAt(mPos)) mPos = mPos == 0 ? mSlots.size() : mPos - 1;
  }
}

// Moves at least once, then goes on while it lands on erased slots if asked to skip them. With
// three slots and slot 1 erased, a forward step from 0 ends at 2; a backward step from 0 gives 3,
// which is done.
void ZcDbObjectIterator::step(bool backwards, bool skipDeleted) {
  do {
    // A finished iterator stays finished; only start() or a successful seek() brings it back.
    if (mPos >= mSlots.size()) return;
    if (backwards)
      mPos = mPos == 0 ? mSlots.size() : mPos - 1;
    else
      ++mPos;
  } while (skipDeleted && mPos < mSlots.size() && erasedAt(mPos));
}

// Null for a vertex in the database as well as at the end, so callers must test done() and use
// objectId() for such slots.
ZcDbEntity* ZcDbObjectIterator::entity() { return done() ? nullptr : mSlots[mPos].mem; }

ZcDbObjectId ZcDbObjectIterator::objectId() { return done() ? ZcDbObjectId::kNull : mSlots[mPos].id; }

// A null id is refused because slots in memory carry null ids and would match it. A failed search
// leaves the position as it was.
bool ZcDbObjectIterator::seek(ZcDbObjectId id) {
  if (id.isNull()) return false;
  for (std::size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i].id == id) {
      mPos = i;
      return true;
    }
  return false;
}

bool ZcDbObjectIterator::seek(ZcDbEntity* pEntity) {
  if (pEntity == nullptr) return false;
  // Matches by pointer for slots in memory and by id for slots in the database, where the slot
  // holds no pointer.
  for (std::size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i].mem == pEntity || (!mSlots[i].id.isNull() && mSlots[i].id == pEntity->objectId())) {
      mPos = i;
      return true;
    }
  return false;
}

namespace kxp {

// --- vertex kinds ---

VertexKind KindOfVertex(const ZcDbVertex* vertex) {
  if (ZcDb2dVertex::cast(vertex) != nullptr) return VertexKind::k2dVertex;
  if (ZcDb3dPolylineVertex::cast(vertex) != nullptr) return VertexKind::k3dPolylineVertex;
  if (ZcDbPolyFaceMeshVertex::cast(vertex) != nullptr) return VertexKind::kPolyFaceMeshVertex;
  if (ZcDbFaceRecord::cast(vertex) != nullptr) return VertexKind::kFaceRecord;
  // Whatever matched none of the casts above is reported as a polygon mesh vertex. The result is
  // written as a byte by dwgOut and read back by NewVertexOfKind, so the enum values must stay
  // stable.
  return VertexKind::kPolygonMeshVertex;
}

// The caller owns the new vertex. A byte that names no kind gives null, which dwgIn turns into a
// filer error.
ZcDbVertex* NewVertexOfKind(std::uint8_t kind) {
  switch (static_cast<VertexKind>(kind)) {
    case VertexKind::k2dVertex: return new ZcDb2dVertex();
    case VertexKind::k3dPolylineVertex: return new ZcDb3dPolylineVertex();
    case VertexKind::kPolyFaceMeshVertex: return new ZcDbPolyFaceMeshVertex();
    case VertexKind::kFaceRecord: return new ZcDbFaceRecord();
    case VertexKind::kPolygonMeshVertex: return new ZcDbPolygonMeshVertex();
  }
  return nullptr;
}

// --- owned vertices ---

OwnedVertices::~OwnedVertices() { clear(); }

void OwnedVertices::clear() {
  // Only vertices in memory are deleted; slots with an id have a null pointer here, and their
  // vertices stay in the database.
  for (Slot& s : mSlots) delete s.mem;
  mSlots.clear();
}

// Puts a vertex before the given index; an index equal to the size appends, so with three slots 3
// is valid and 4 is not. On any error the list is unchanged and the list has not taken the vertex.
// The id comes back null when the owner is not in a database.
Zcad::ErrorStatus OwnedVertices::insert(ZcDbEntity* owner, std::size_t index, ZcDbVertex* vertex, ZcDbObjectId& id) {
  id.setNull();
  if (vertex == nullptr) return Zcad::eNullEntityPointer;
  if (vertex->isDatabaseResident()) return Zcad::eAlreadyInDb;
  if (index > mSlots.size()) return Zcad::eInvalidIndex;
  // The residency test above cannot catch a vertex that is already held here in memory, and two
  // slots with one pointer would delete it twice.
  for (const Slot& s : mSlots)
    if (s.mem == vertex) return Zcad::eAlreadyInDb;
  Slot slot;
  ZcDbDatabase* db = owner != nullptr ? owner->database() : nullptr;
  if (db != nullptr) {
    // The vertex must enter the database before the slot is made, as the slot then keeps only the
    // id. It is not closed here, unlike in adopt.
    Zcad::ErrorStatus es = db->addZcDbObject(id, vertex);
    if (es != Zcad::eOk) return es;
    vertex->setOwnerId(owner->objectId());
    vertex->setPropertiesFrom(owner);
    slot.id = id;
  } else {
    vertex->setPropertiesFrom(owner);
    slot.mem = vertex;
  }
  mSlots.insert(mSlots.begin() + static_cast<std::ptrdiff_t>(index), slot);
  return Zcad::eOk;
}

// Deletes a vertex in memory, or marks one in the database as erased. The slot goes even if the
// vertex could not be opened.
Zcad::ErrorStatus OwnedVertices::remove(std::size_t index) {
  if (index >= mSlots.size()) return Zcad::eInvalidIndex;
  Slot s = mSlots[index];
  if (s.mem != nullptr) {
    delete s.mem;
  } else if (!s.id.isNull()) {
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForWrite) == Zcad::eOk) {
      obj->erase();
      obj->close();
    }
  }
  mSlots.erase(mSlots.begin() + static_cast<std::ptrdiff_t>(index));
  return Zcad::eOk;
}

// Called once the owner is in a database: moves each vertex held in memory there and swaps its
// pointer for an id. Slots that already have an id are passed over, so a second call does no harm.
void OwnedVertices::adopt(ZcDbEntity* owner) {
  ZcDbDatabase* db = owner != nullptr ? owner->database() : nullptr;
  if (db == nullptr) return;
  for (Slot& s : mSlots) {
    if (s.mem == nullptr) continue;
    ZcDbObjectId id;
    // A vertex the database refuses stays in memory and is still owned by this list.
    if (db->addZcDbObject(id, s.mem) != Zcad::eOk) continue;
    s.mem->setOwnerId(owner->objectId());
    // The owner has its database's properties now (layer, line type).
    s.mem->setPropertiesFrom(owner);
    // From here the database owns the vertex, so it is closed and the pointer dropped before
    // clear() could delete it.
    s.mem->close();
    s.mem = nullptr;
    s.id = id;
  }
}

// Erases or restores the vertices in the database along with their owner. The slots stay in place,
// which is what lets a later call with false bring the vertices back.
void OwnedVertices::eraseAll(bool erasing) {
  for (Slot& s : mSlots) {
    if (s.id.isNull()) continue;
    ZcDbObject* obj = nullptr;
    // The last argument allows erased objects to be opened; without it restoring could not reach
    // them.
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForWrite, true) == Zcad::eOk) {
      if (obj->isErased() != erasing) obj->erase(erasing);
      obj->close();
    }
  }
}

// The caller owns the iterator. It works on a copy of the slots, so later insertions do not show,
// and its pointers to vertices in memory are valid only while the list keeps them.
ZcDbObjectIterator* OwnedVertices::iterator() const {
  auto* it = new ZcDbObjectIterator();
  for (const Slot& s : mSlots) it->mSlots.push_back({s.id, s.mem});
  it->start();
  return it;
}

long OwnedVertices::indexOf(const ZcDbObjectId& id) const {
  // Without this test a null id would match the first slot held in memory.
  if (id.isNull()) return -1;
  for (std::size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i].id == id) return static_cast<long>(i);
  return -1;
}

long OwnedVertices::indexOf(const ZcDbEntity* vertex) const {
  if (vertex == nullptr) return -1;
  for (std::size_t i = 0; i < mSlots.size(); ++i)
    if (mSlots[i].mem == vertex || (!mSlots[i].id.isNull() && mSlots[i].id == vertex->objectId()))
      return static_cast<long>(i);
  return -1;
}

namespace {
// Sets opened only when it returns a vertex that the caller must close. An object of another class
// is closed here and reported as null.
ZcDbVertex* openSlot(const ZcDbObjectId& id, ZcDb::OpenMode mode, bool& opened) {
  opened = false;
  ZcDbObject* obj = nullptr;
  Zcad::ErrorStatus es = zcdbOpenZcDbObject(obj, id, mode);
  if (es == Zcad::eOk) {
    ZcDbVertex* v = ZcDbVertex::cast(obj);
    if (v == nullptr) {
      obj->close();
      return nullptr;
    }
    opened = true;
    return v;
  }
  return nullptr;
}
}  // namespace

// A vertex in memory is returned with opened false and must not be closed; one from the database
// comes with opened true and must be. Null means a bad index or a failed open.
ZcDbVertex* OwnedVertices::readAt(std::size_t index, bool& opened) const {
  opened = false;
  if (index >= mSlots.size()) return nullptr;
  if (mSlots[index].mem != nullptr) return mSlots[index].mem;
  return openSlot(mSlots[index].id, ZcDb::kForRead, opened);
}

ZcDbVertex* OwnedVertices::writeAt(std::size_t index, bool& opened) const {
  opened = false;
  if (index >= mSlots.size()) return nullptr;
  if (mSlots[index].mem != nullptr) return mSlots[index].mem;
  return openSlot(mSlots[index].id, ZcDb::kForWrite, opened);
}

namespace {
// Upper bounds that dwgIn puts on counts and sizes before it trusts them for loops and
// allocations: 16777216 vertices and 1048576 bytes per vertex.
constexpr std::uint32_t kMaxOwnedVertices = 1u << 24;
constexpr std::uint32_t kMaxVertexBytes = 1u << 20;
}  // namespace

// Writes the count, then for each slot its id, a flag byte and, if the flag is 1, the kind, the
// size and the field bytes. dwgIn reads in exactly this order, so both must change together.
Zcad::ErrorStatus OwnedVertices::dwgOut(ZcDbDwgFiler* filer) const {
  const bool copy = filer->filerType() == ZcDb::kCopyFiler;
  filer->writeUInt32(static_cast<std::uint32_t>(mSlots.size()));
  for (const Slot& s : mSlots) {
    filer->writeHardOwnershipId(ZcDbHardOwnershipId(s.id));
    bool opened = false;
    const ZcDbVertex* v = nullptr;
    // Vertices in memory always carry their fields, as no id leads to them. Those in the database
    // do so only for a copy, since otherwise they are reached through the id alone.
    if (s.mem != nullptr) v = s.mem;
    else if (copy) v = openSlot(s.id, ZcDb::kForRead, opened);
    if (v == nullptr) {
      filer->writeUInt8(0);
      continue;
    }
    // The fields go to a buffer first because their size has to be written ahead of them.
    MemoryDwgFiler inner(filer->filerType(), filer->database());
    v->dwgOutFields(&inner);
    if (opened) const_cast<ZcDbVertex*>(v)->close();
    filer->writeUInt8(1);
    filer->writeUInt8(static_cast<std::uint8_t>(KindOfVertex(v)));
    filer->writeUInt32(static_cast<std::uint32_t>(inner.size()));
    if (inner.size() > 0) filer->writeBytes(inner.buffer().data(), inner.size());
  }
  return filer->filerStatus();
}

// Reads into a separate list and replaces the current slots only after all records were read, so a
// failed read leaves the old vertices in place.
Zcad::ErrorStatus OwnedVertices::dwgIn(ZcDbDwgFiler* filer, ZcDbEntity* owner) {
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (count > kMaxOwnedVertices) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  const bool copy = filer->filerType() == ZcDb::kCopyFiler;
  std::vector<Slot> slots;
  // Frees the vertices built so far. An error already set on the filer is kept and returned in
  // preference to the new one.
  auto fail = [&](Zcad::ErrorStatus es) {
    for (Slot& s : slots) delete s.mem;
    if (filer->filerStatus() == Zcad::eOk) filer->setFilerStatus(es);
    return filer->filerStatus();
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    ZcDbHardOwnershipId id;
    std::uint8_t hasFields = 0;
    filer->readHardOwnershipId(&id);
    filer->readUInt8(&hasFields);
    if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
    Slot slot;
    slot.id = id;
    if (hasFields > 1) return fail(Zcad::eFilerError);
    if (hasFields == 1) {
      std::uint8_t kind = 0;
      std::uint32_t size = 0;
      filer->readUInt8(&kind);
      filer->readUInt32(&size);
      if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
      if (size > kMaxVertexBytes) return fail(Zcad::eFilerError);
      std::vector<std::uint8_t> bytes(size);
      if (size > 0) filer->readBytes(bytes.data(), size);
      if (filer->filerStatus() != Zcad::eOk) return fail(filer->filerStatus());
      // The bytes are consumed in any case to keep the stream in step, but a vertex is built only
      // for a copy or when there is no id to find it by.
      if (copy || id.isNull()) {
        ZcDbVertex* v = NewVertexOfKind(kind);
        if (v == nullptr) return fail(Zcad::eFilerError);
        MemoryDwgFiler inner(bytes.data(), bytes.size(), filer->filerType(), filer->database());
        if (v->dwgInFields(&inner) != Zcad::eOk) {
          delete v;
          return fail(Zcad::eFilerError);
        }
        // The id names the vertex of the source, so a copy must not keep it.
        slot.id.setNull();
        slot.mem = v;
      }
    } else if (copy) {
      // A vertex of a copy that came without its fields cannot be had.
      continue;
    }
    // A record with neither an id nor fields holds nothing to keep, so the list may end up shorter
    // than the count.
    if (slot.mem == nullptr && slot.id.isNull()) continue;
    slots.push_back(slot);
  }
  clear();
  mSlots = std::move(slots);
  // A copy made into an owner in a database takes its vertices there.
  if (copy && owner != nullptr && owner->isDatabaseResident()) adopt(owner);
  return Zcad::eOk;
}

}  // namespace kxp

// --- DXF sequences ---
//
// In a DXF file the vertices of a POLYLINE (2D, 3D, poly-face and polygon
// meshes) follow it as VERTEX records closed by a SEQEND; the DXF reader and
// writer of the database reach them through these hooks.

#include <memory>

#include <db/DxfSubEntities.h>
#include <rx/ZcRxClass.h>

namespace {

// Gathers the ids of the vertices in the database, in list order; vertices in memory have none and
// are left out. False means only that the owner is of another class, so an empty polyline still
// returns true.
template <class Owner>
bool collectVertices(const ZcDbEntity* owner, ZcDbObjectIdArray& subs) {
  const Owner* o = Owner::cast(owner);
  if (o == nullptr) return false;
  std::unique_ptr<ZcDbObjectIterator> it(o->vertexIterator());
  for (; it && !it->done(); it->step()) {
    const ZcDbObjectId id = it->objectId();
    if (!id.isNull()) subs.append(id);
  }
  return true;  // a POLYLINE always ends with a SEQEND
}

// Both casts are checked before anything changes, so a vertex of the wrong kind is refused and the
// owner is untouched.
template <class Owner, class Vertex>
Zcad::ErrorStatus appendVertexOf(ZcDbEntity* owner, ZcDbEntity* sub) {
  Owner* o = Owner::cast(owner);
  Vertex* v = Vertex::cast(sub);
  if (o == nullptr || v == nullptr) return Zcad::eWrongObjectType;
  ZcDbObjectId id;
  return o->appendVertex(id, v);
}

// A poly-face mesh takes two kinds of records, vertices and faces, and each has its own append
// call, so the plain template above does not fit.
Zcad::ErrorStatus appendMeshItem(ZcDbEntity* owner, ZcDbEntity* sub) {
  ZcDbPolyFaceMesh* mesh = ZcDbPolyFaceMesh::cast(owner);
  if (mesh == nullptr) return Zcad::eWrongObjectType;
  ZcDbObjectId id;
  if (ZcDbPolyFaceMeshVertex* v = ZcDbPolyFaceMeshVertex::cast(sub)) return mesh->appendVertex(id, v);
  if (ZcDbFaceRecord* f = ZcDbFaceRecord::cast(sub)) return mesh->appendFaceRecord(id, f);
  return Zcad::eWrongObjectType;
}

// Records without subclass markers (DXF R12): the kind of a POLYLINE is in
// its flags (8 3D polyline, 16 polygon mesh, 64 poly-face mesh), the kind of
// a VERTEX follows from its owner (and for a poly-face mesh from its flags:
// 128 alone marks a face record).
ZcRxClass* polylineClass(const kxp::DxfRecordView& rec) {
  std::int64_t flags = 0;
  rec.integer(70, flags);
  // The bits are tested in this order and the first hit wins. Flags of 9 (8 + 1) give a 3D
  // polyline, while 1 alone falls through to the 2D one.
  if (flags & 8) return ZcDb3dPolyline::desc();
  if (flags & 16) return ZcDbPolygonMesh::desc();
  if (flags & 64) return ZcDbPolyFaceMesh::desc();
  return ZcDb2dPolyline::desc();
}

ZcRxClass* vertexClass(const ZcDbEntity* owner, const kxp::DxfRecordView& rec) {
  if (ZcDb2dPolyline::cast(owner)) return ZcDb2dVertex::desc();
  if (ZcDb3dPolyline::cast(owner)) return ZcDb3dPolylineVertex::desc();
  if (ZcDbPolygonMesh::cast(owner)) return ZcDbPolygonMeshVertex::desc();
  if (ZcDbPolyFaceMesh::cast(owner)) {
    std::int64_t flags = 0;
    rec.integer(70, flags);
    // Bit 64 decides: 192 (128 + 64) is a mesh vertex, 128 alone a face record.
    return (flags & 64) ? ZcDbPolyFaceMeshVertex::desc() : ZcDbFaceRecord::desc();
  }
  return nullptr;
}

// The calls are chained with &&, so a registration that returns false stops those after it.
const bool kDxfSequencesRegistered =
    kxp::RegisterDxfSubEntities(L"AcDb2dPolyline", {&collectVertices<ZcDb2dPolyline>, &vertexClass,
                                                    &appendVertexOf<ZcDb2dPolyline, ZcDb2dVertex>}) &&
    kxp::RegisterDxfSubEntities(L"AcDb3dPolyline", {&collectVertices<ZcDb3dPolyline>, &vertexClass,
                                                    &appendVertexOf<ZcDb3dPolyline, ZcDb3dPolylineVertex>}) &&
    kxp::RegisterDxfSubEntities(L"AcDbPolygonMesh", {&collectVertices<ZcDbPolygonMesh>, &vertexClass,
                                                     &appendVertexOf<ZcDbPolygonMesh, ZcDbPolygonMeshVertex>}) &&
    kxp::RegisterDxfSubEntities(L"AcDbPolyFaceMesh",
                                {&collectVertices<ZcDbPolyFaceMesh>, &vertexClass, &appendMeshItem}) &&
    kxp::RegisterDxfClassChooser(L"POLYLINE", &polylineClass);

// The vertices of a polyline read from a drawing file are of its kind (the
// drawing check has seen that they are entities it owns).
template <class Owner, class Vertex, class Other = Vertex>
bool verticesOfKind(const ZcDbObject* obj) {
  ZcDbObjectIdArray subs;
  collectVertices<Owner>(ZcDbEntity::cast(obj), subs);
  for (const ZcDbObjectId& id : subs) {
    const ZcRxClass* cls = id.objectClass();
    // Other defaults to Vertex, so for owners with one kind the second test repeats the first; the
    // poly-face mesh uses it to admit face records. An id without a class fails the check.
    if (cls == nullptr || (!cls->isDerivedFrom(Vertex::desc()) && !cls->isDerivedFrom(Other::desc()))) return false;
  }
  return true;
}

const bool kReferenceChecksRegistered =
    kxp::RegisterReferenceCheck(L"AcDb2dPolyline", &verticesOfKind<ZcDb2dPolyline, ZcDb2dVertex>) &&
    kxp::RegisterReferenceCheck(L"AcDb3dPolyline", &verticesOfKind<ZcDb3dPolyline, ZcDb3dPolylineVertex>) &&
    kxp::RegisterReferenceCheck(L"AcDbPolygonMesh", &verticesOfKind<ZcDbPolygonMesh, ZcDbPolygonMeshVertex>) &&
    kxp::RegisterReferenceCheck(L"AcDbPolyFaceMesh",
                                &verticesOfKind<ZcDbPolyFaceMesh, ZcDbPolyFaceMeshVertex, ZcDbFaceRecord>);

}  // namespace
