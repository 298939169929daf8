// The check of the references a drawing relies on, run by the native
// drawing reader on a drawing it has read before the drawing is handed over.
// The checksum of a file only shows that its bytes are those written; it
// cannot show that the objects they make refer to each other soundly. A
// drawing that passes this check opens, draws, saves and exports to DXF
// files that read back.
//
// What the check requires:
// - the symbol tables, the named-objects dictionary, the layout and group
//   dictionaries: present, not erased, of their classes;
// - every record a table lists: a record of the table's kind, owned by the
//   table, with a name the table's naming rule accepts; no two live records
//   of a table share a name (where the kind does not allow it); a live record
//   owned by a table is listed by it;
// - the block table: model space and paper space records;
// - every entity a block lists: an entity owned by that block, listed once;
//   a live entity owned by a block is listed by it; sub-entities (vertices,
//   attributes) are entities owned by the entity that lists them;
// - the layer and line type of every live entity, the current layer, line
//   type, text style and dimension style of the header, the extension
//   dictionary of every live object: null or an object of the expected kind;
// - the blocks entities draw as part of themselves (RegisterBlockUse: a
//   block reference's block, a dimension's block): blocks of the block
//   table, not erased, and no block drawing itself through them, directly or
//   through other blocks;
// - what the class of an object registers (RegisterReferenceCheck): the
//   references of the classes above the database (a block reference has a
//   block, the vertices of a polyline are of its kind ...).
//
// A failed check is eDwgNeedsRecovery.
#pragma once

#include <rx/ErrorStatus.h>

#include <string>

class ZcDbDatabase;
class ZcDbEntity;
class ZcDbObject;
class ZcDbObjectId;

namespace kxp {

// The check of the references an object of one class relies on beyond those
// above; called with the object readable. True when they are sound.
using ReferenceCheck = bool (*)(const ZcDbObject* object);

// Registers (or replaces) the check of the class of this registered name; it
// applies to the class and to its descendants that register none of their
// own. Returns true, so that a library can register from a static
// initializer.
bool RegisterReferenceCheck(const wchar_t* className, ReferenceCheck check);

// The block an entity draws as part of itself; null for none.
using BlockUse = ZcDbObjectId (*)(const ZcDbEntity* entity);

// Registers (or replaces) the block use of the class of this registered name
// (applies to descendants as above). Returns true.
bool RegisterBlockUse(const wchar_t* className, BlockUse blockOf);

// Checks a drawing (see above): eOk or eDwgNeedsRecovery. On a failure, why
// (when given) names the first record at fault and what is wrong with it.
Zcad::ErrorStatus CheckDrawingReferences(ZcDbDatabase& db, std::wstring* why = nullptr);

}  // namespace kxp
