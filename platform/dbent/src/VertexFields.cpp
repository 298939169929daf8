/*
 * Sets, transforms and files the position that several kinds of vertex share; the caller passes
 * its own field by reference. Transforming ends in the setter, so one finite check guards both.
 * Writer and reader must keep the same order: base fields, version, optional type, position.
 */
#include "VertexFields.h"

#include <db/DwgFiler.h>
#include <ge/Matrix3d.h>

#include "EntitySupport.h"

namespace kxp::ent {

namespace {
constexpr std::uint32_t kHeadVersion = 1;
}

Zcad::ErrorStatus SetVertexPosition(ZcDbVertex& vertex, ZcGePoint3d& field, const ZcGePoint3d& pos) {
  if (!IsFinite(pos)) return Zcad::eInvalidInput;
  vertex.assertWriteEnabled();
  field = pos;
  return Zcad::eOk;
}

Zcad::ErrorStatus TransformVertexPosition(ZcDbVertex& vertex, ZcGePoint3d& field, const ZcGeMatrix3d& xform) {
  // Works on a copy, as transformBy changes the point in place and a result that is not finite
  // must not reach the field.
  ZcGePoint3d p = field;
  p.transformBy(xform);
  return SetVertexPosition(vertex, field, p);
}

Zcad::ErrorStatus DwgOutVertexHead(const ZcDbVertex& vertex, ZcDbDwgFiler* filer, const std::int16_t* type,
                                   const ZcGePoint3d& pos) {
  Zcad::ErrorStatus es = vertex.ZcDbVertex::dwgOutFields(filer);
  if (es != Zcad::eOk) return es;
  filer->writeUInt32(kHeadVersion);
  if (type != nullptr) filer->writeInt16(*type);
  filer->writePoint3d(pos);
  return filer->filerStatus();
}

Zcad::ErrorStatus DwgInVertexHead(ZcDbVertex& vertex, ZcDbDwgFiler* filer, std::int16_t* type, int maxType,
                                  ZcGePoint3d& pos) {
  Zcad::ErrorStatus es = vertex.ZcDbVertex::dwgInFields(filer);
  if (es != Zcad::eOk) return es;
  es = ReadDwgVersion(filer, kHeadVersion);
  if (es != Zcad::eOk) return es;
  // Stays 0 for kinds without a type, so the range check below passes for them with any maxType
  // from 0 up.
  std::int16_t t = 0;
  if (type != nullptr) filer->readInt16(&t);
  filer->readPoint3d(&pos);
  if (filer->filerStatus() != Zcad::eOk) return filer->filerStatus();
  if (t < 0 || t > maxType || !IsFinite(pos)) {
    filer->setFilerStatus(Zcad::eFilerError);
    return Zcad::eFilerError;
  }
  if (type != nullptr) *type = t;
  return Zcad::eOk;
}

}  // namespace kxp::ent
