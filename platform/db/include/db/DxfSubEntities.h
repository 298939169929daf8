// Records that follow an entity in the ENTITIES and BLOCKS sections of a DXF
// file: the VERTEX records of a POLYLINE, the ATTRIB records of an INSERT,
// each sequence closed by a SEQEND record.
//
// The database's DXF writer and reader know nothing of the entity classes
// (they live in libraries above the database), so a class that owns such
// sub-entities registers hooks under its registered class name. The hooks
// apply to the class and to its descendants that register none of their own.
//
// A record of another type than the sub-entities' (VERTEX, ATTRIB, or a
// name registered with the hooks) ends a sequence whose SEQEND is missing,
// so a stray "66 1" loses no entity.
//
// Writing: after an entity whose class has hooks, the writer asks collect()
// for the sub-entities. When collect() answers true, the writer writes each
// sub-entity (database-resident, not erased) as a record of its own: its DXF
// name, its handle, the owner's handle as group 330 and its dxfOut groups;
// then a SEQEND record (handle of its own, owner 330). The owner's own groups
// must then carry "66 1" (entities follow), as DXF readers expect.
//
// Reading: an entity record that carries "66 1" opens a sequence: the records
// after it up to the SEQEND record (or the end of the section) are its
// sub-entities. For each, the reader chooses the class (the record's last
// subclass marker that names a registered class of that DXF name; else the
// hook subEntityClass(); else the class registered with the record's DXF
// name), makes the object, reads its groups into it while it is not yet in a
// database, and calls append() with the owner in the database being built and
// open for write. append() hands the sub-entity to the owner through the
// owner's own API (appendVertex, appendAttribute, ...); the database gives an
// object added during the call the handle of the record when that handle is
// free. After the call the reader gives the sub-entity the common properties
// (layer, colour, line type, ...) of its record again, since owners hand
// theirs to a sub-entity that joins them; then it closes the sub-entity when
// it is in the database and open, and deletes it when it is not in a
// database. A record of
// a sequence whose owner has no hooks, or whose class cannot be made, is
// skipped. An error status from append() fails the read with that status.
//
// Example (a polyline class):
//   bool collectVertices(const ZcDbEntity* owner, ZcDbObjectIdArray& subs) {
//     ... append the ids of the polyline's vertices to subs ...
//     return true;  // a POLYLINE always has its VERTEX ... SEQEND
//   }
//   Zcad::ErrorStatus appendVertex(ZcDbEntity* owner, ZcDbEntity* sub) {
//     ZcDb2dPolyline* pl = ZcDb2dPolyline::cast(owner);
//     ZcDb2dVertex* v = ZcDb2dVertex::cast(sub);
//     if (pl == nullptr || v == nullptr) return Zcad::eWrongObjectType;
//     ZcDbObjectId id;
//     return pl->appendVertex(id, v);
//   }
//   const bool registered =
//       kxp::RegisterDxfSubEntities(L"AcDb2dPolyline", {collectVertices, nullptr, appendVertex});
#pragma once

#include <cstdint>
#include <string>

#include <db/ObjectId.h>
#include <rx/ErrorStatus.h>

class ZcDbEntity;
class ZcRxClass;

namespace kxp {

// A read-only look at one record of a DXF file being read.
class DxfRecordView {
public:
  virtual ~DxfRecordView() = default;
  // The record name (group 0), upper case.
  virtual std::wstring type() const = 0;
  // Whether a subclass marker (group 100) with this text is in the record.
  virtual bool hasSubclass(const wchar_t* marker) const = 0;
  // The first group of the code as an integer; false when absent or not an
  // integer.
  virtual bool integer(int code, std::int64_t& value) const = 0;
  // The first group of the code as text; false when absent.
  virtual bool text(int code, std::wstring& value) const = 0;
};

struct DxfSubEntityHooks {
  // The sub-entities written after owner, in order; true when a sequence
  // (the sub-entities and SEQEND) follows the owner.
  bool (*collect)(const ZcDbEntity* owner, ZcDbObjectIdArray& subEntities) = nullptr;
  // Optional: the class of a sub-entity record of owner when the record has
  // no subclass marker naming one (files of older programs); null skips it.
  ZcRxClass* (*subEntityClass)(const ZcDbEntity* owner, const DxfRecordView& record) = nullptr;
  // Hands a sub-entity read from its record to owner (see above).
  Zcad::ErrorStatus (*append)(ZcDbEntity* owner, ZcDbEntity* subEntity) = nullptr;
  // Optional: the DXF record name of the sub-entities when it is neither
  // VERTEX nor ATTRIB (the reader knows those).
  const wchar_t* subEntityDxfName = nullptr;
};

// Registers (or replaces) the hooks of the class of this registered name.
// Returns true, so that a library can register from a static initializer.
bool RegisterDxfSubEntities(const wchar_t* className, const DxfSubEntityHooks& hooks);
void UnregisterDxfSubEntities(const wchar_t* className);
// The hooks of cls or of its nearest ancestor with hooks; null when none.
const DxfSubEntityHooks* FindDxfSubEntities(const ZcRxClass* cls);
// Whether records of this DXF name (upper case) belong in sequences.
bool IsDxfSubEntityName(const std::wstring& dxfName);

// Records of files without subclass markers cannot name their class when
// several classes share a DXF name (POLYLINE): a chooser registered for the
// DXF name picks it from the record's groups (null: the class registered
// with the DXF name).
using DxfClassChooser = ZcRxClass* (*)(const DxfRecordView& record);
bool RegisterDxfClassChooser(const wchar_t* dxfName, DxfClassChooser chooser);
DxfClassChooser FindDxfClassChooser(const wchar_t* dxfName);

}  // namespace kxp
