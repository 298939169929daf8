// The position and filing shared by the heavy vertices (private to the
// component): the 3D polyline vertex, the polygon and poly-face mesh
// vertices and the 2D vertex keep a position (and all but the poly-face
// vertex a type) that they set, transform and file the same way.
//
// DWG head of a vertex after its entity's fields: UInt32 version (1), Int16
// vertex type (kinds with a type), Point3d position. The 2D vertex files its
// own fields after the head.
#pragma once

#include <cstdint>

#include <dbent/Vertex.h>
#include <ge/Point3d.h>

class ZcDbDwgFiler;
class ZcGeMatrix3d;

namespace kxp::ent {

// Sets the vertex's position field; eInvalidInput (nothing changed) for a
// position that is not finite.
Zcad::ErrorStatus SetVertexPosition(ZcDbVertex& vertex, ZcGePoint3d& field, const ZcGePoint3d& pos);
// Transforms the vertex's position field.
Zcad::ErrorStatus TransformVertexPosition(ZcDbVertex& vertex, ZcGePoint3d& field, const ZcGeMatrix3d& xform);

// Writes the entity's fields and the head (type may be null: no type).
Zcad::ErrorStatus DwgOutVertexHead(const ZcDbVertex& vertex, ZcDbDwgFiler* filer, const std::int16_t* type,
                                   const ZcGePoint3d& pos);
// Reads the entity's fields and the head into type (when not null) and pos;
// eFilerError, set on the filer, for a type outside 0..maxType or a position
// that is not finite. The caller stores the values once all its fields read
// well.
Zcad::ErrorStatus DwgInVertexHead(ZcDbVertex& vertex, ZcDbDwgFiler* filer, std::int16_t* type, int maxType,
                                  ZcGePoint3d& pos);

}  // namespace kxp::ent
