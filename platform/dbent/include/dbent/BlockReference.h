// A reference to a block (an insert): the block's entities shown through the
// block transform
//
//   M = translate(position) * ecs(normal) * rotateZ(rotation) * scale(sx, sy, sz)
//       * translate(-block origin)
//
// with the reference's attributes (ZcDbAttribute), which it owns.
//
// Position is in world coordinates; rotation is measured in the plane of the
// normal (its entity coordinate system). Scale factors are never zero.
//
// Attribute ownership follows the rule of polyline vertices: while the
// reference is not in a database an appended attribute is held in memory
// (the reference deletes it); in a database it is added to the database with
// the reference as owner and stays open for write for the caller to close.
// Attributes held in memory move into the database with the reference.
// attributeIterator() walks them (objectId() in a database, entity() for
// those held in memory); erase and transformBy carry them along.
//
// Drawing: the block's entities under the pushed block transform, then the
// visible attributes in world coordinates. Attribute definitions do not
// show, except constant ones (which make no attribute: their value shows in
// every reference). Extents: what is drawn, the block's contents transformed
// exactly (arcs and circles too). Explode: new copies of the block's entities
// transformed: circles and arcs under a non-uniform scale become ellipses, a
// constant attribute definition becomes the text of its value, the other
// attribute definitions come as they are (callers that draw the pieces skip
// them); the reference's own attributes are not part of it (the caller takes
// them through the iterator).
//
// Grips and stretch points: the position. Object snaps: the position for the
// insertion mode, the contents' snap points (carried by the transform) for
// the others.
//
// DWG fields after the entity's: UInt32 version (1), hard pointer block,
// Point3d position, Scale3d scale, Double rotation, Vector3d normal, then
// the owned attributes (UInt32 count, per attribute a hard ownership id and a
// UInt8 flag; with flag 1 a UInt32 byte count and the attribute's fields:
// written for attributes held in memory and for copies).
// DXF: subclass "AcDbBlockReference", 66 1 when attributes follow, 2 block
// name, 10 position (entity coordinate system of the normal), 41 42 43
// scale (when not 1), 50 rotation in degrees, 210 normal (when not +Z).
#pragma once

#include <cstdint>
#include <vector>

#include <db/Entity.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector3d.h>

class ZcDbAttribute;
class ZcDbObjectIterator;
class ZcDbExtents;
namespace kxp::ent {
struct InsertDxfData;
}

class ZcDbBlockReference : public ZcDbEntity {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbBlockReference);

  ZcDbBlockReference();
  ZcDbBlockReference(const ZcGePoint3d& position, ZcDbObjectId blockTableRec);
  ~ZcDbBlockReference() override;

  ZcDbObjectId blockTableRecord() const;
  // eInvalidInput for an id that is not of a block record (the null id is
  // accepted: a reference to nothing draws nothing).
  virtual Zcad::ErrorStatus setBlockTableRecord(ZcDbObjectId blockId);

  ZcGePoint3d position() const;
  virtual Zcad::ErrorStatus setPosition(const ZcGePoint3d& position);
  ZcGeScale3d scaleFactors() const;
  ZcGeScale3d nonAnnotationScaleFactors() const { return scaleFactors(); }
  // eInvalidInput for a zero or non-finite factor.
  virtual Zcad::ErrorStatus setScaleFactors(const ZcGeScale3d& scale);
  double rotation() const;
  virtual Zcad::ErrorStatus setRotation(double newVal);
  ZcGeVector3d normal() const;
  virtual Zcad::ErrorStatus setNormal(const ZcGeVector3d& newVal);

  // The block transform M (see above).
  ZcGeMatrix3d blockTransform() const;
  ZcGeMatrix3d nonAnnotationBlockTransform() const { return blockTransform(); }
  // Sets position, normal, rotation and scale from a transform that maps the
  // block origin to the position; eCannotScaleNonUniformly for a transform
  // with shear (not a rotation times axis scales), eInvalidInput for a
  // singular one. Attributes are not moved.
  virtual Zcad::ErrorStatus setBlockTransform(const ZcGeMatrix3d& xform);

  // --- attributes ---
  Zcad::ErrorStatus appendAttribute(ZcDbAttribute* pAttr);
  Zcad::ErrorStatus appendAttribute(ZcDbObjectId& attrId, ZcDbAttribute* pAttr);
  // Opens one of the reference's attributes; eInvalidInput when the id is not
  // one of them.
  Zcad::ErrorStatus openAttribute(ZcDbAttribute*& pAttr, ZcDbObjectId attrId, ZcDb::OpenMode openMode,
                                  bool openErasedOne = false);
  // A new iterator (the caller deletes it).
  ZcDbObjectIterator* attributeIterator() const;
  int attributeCount() const;
  // The attributes in the database that are not erased, in order; true when
  // there are any (they follow the reference in a DXF file).
  bool collectDxfAttributes(ZcDbObjectIdArray& ids) const;

  // The extents of the contents in a parent's frame (parentXform then this
  // reference's transform).
  Zcad::ErrorStatus geomExtentsBestFit(ZcDbExtents& extents,
                                       const ZcGeMatrix3d& parentXform = ZcGeMatrix3d::kIdentity) const;

  // --- common properties: with doSubents the attributes take them too ---
  Zcad::ErrorStatus setColor(const ZcCmColor& color, bool doSubents = true) override;
  Zcad::ErrorStatus setColorIndex(std::uint16_t color, bool doSubents = true) override;
  Zcad::ErrorStatus setLayer(const wchar_t* newVal, bool doSubents = true, bool allowHiddenLayer = false) override;
  Zcad::ErrorStatus setLayer(ZcDbObjectId newVal, bool doSubents = true, bool allowHiddenLayer = false) override;
  Zcad::ErrorStatus setLinetype(const wchar_t* newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLinetype(ZcDbObjectId newVal, bool doSubents = true) override;
  Zcad::ErrorStatus setLineWeight(ZcDb::LineWeight newVal, bool doSubents = true) override;

  // --- ZcDbObject / ZcDbEntity ---
  Zcad::ErrorStatus setOwnerId(ZcDbObjectId ownerId) override;
  bool worldDraw(ZcGiWorldDraw* mode) override;
  void list() const override;
  Zcad::ErrorStatus transformBy(const ZcGeMatrix3d& xform) override;
  Zcad::ErrorStatus getGeomExtents(ZcDbExtents& extents) const override;
  Zcad::ErrorStatus explode(ZcDbVoidPtrArray& entitySet) const override;
  void getEcs(ZcGeMatrix3d& retVal) const override;
  Zcad::ErrorStatus getGripPoints(ZcGePoint3dArray& gripPoints, ZcDbIntArray& osnapModes,
                                  ZcDbIntArray& geomIds) const override;
  Zcad::ErrorStatus moveGripPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getStretchPoints(ZcGePoint3dArray& stretchPoints) const override;
  Zcad::ErrorStatus moveStretchPointsAt(const ZcDbIntArray& indices, const ZcGeVector3d& offset) override;
  Zcad::ErrorStatus getOsnapPoints(ZcDb::OsnapMode osnapMode, Adesk::GsMarker gsSelectionMark,
                                   const ZcGePoint3d& pickPoint, const ZcGePoint3d& lastPoint,
                                   const ZcGeMatrix3d& viewXform, ZcGePoint3dArray& snapPoints,
                                   ZcDbIntArray& geomIds) const override;

  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;
  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dxfInFields(ZcDbDxfFiler* filer) override;
  Zcad::ErrorStatus dxfOutFields(ZcDbDxfFiler* filer) const override;

protected:
  Zcad::ErrorStatus subErase(bool erasing) override;
  // The transform of one copy of the contents (MInsert: per cell).
  virtual int copyCount() const { return 1; }
  virtual ZcGeMatrix3d copyTransform(int index) const;

  // The INSERT groups read (block, placement) applied to this reference.
  Zcad::ErrorStatus setFromDxf(const kxp::ent::InsertDxfData& d);
  // The reference's INSERT groups (block, placement, attributes following).
  void fillDxfData(kxp::ent::InsertDxfData& d) const;
  bool attributesFollowInDxf() const;

  // Attributes as owned entities (the class-neutral part of appendAttribute).
  Zcad::ErrorStatus appendOwned(ZcDbObjectId& id, ZcDbEntity* entity);
  // Calls f(const ZcDbEntity*) for every readable, not erased attribute.
  template <class F>
  void forEachAttribute(F f) const;

private:
  struct Slot {
    ZcDbObjectId id;
    ZcDbEntity* mem = nullptr;
  };
  void adoptAttributes();
  // Calls f(ZcDbEntity*) for every attribute that can be written.
  template <class F>
  void forEachAttributeForWrite(F f);
  void clearAttributes();
  Zcad::ErrorStatus dwgOutAttributes(ZcDbDwgFiler* filer) const;
  Zcad::ErrorStatus dwgInAttributes(ZcDbDwgFiler* filer);

  ZcDbObjectId mBlockId;
  ZcGePoint3d mPosition;
  ZcGeScale3d mScale{1.0, 1.0, 1.0};
  double mRotation = 0.0;
  ZcGeVector3d mNormal{0.0, 0.0, 1.0};
  // The insertion point in the entity's coordinates as a file gave it: the
  // point computed back from mPosition may differ in its last digits.
  ZcGePoint3d mOcsPosition;
  bool mHaveOcsPosition = false;
  std::vector<Slot> mAttributes;
};

template <class F>
void ZcDbBlockReference::forEachAttribute(F f) const {
  for (const Slot& s : mAttributes) {
    if (s.mem != nullptr) {
      if (!s.mem->isErased()) f(static_cast<const ZcDbEntity*>(s.mem));
      continue;
    }
    ZcDbObject* obj = nullptr;
    if (zcdbOpenZcDbObject(obj, s.id, ZcDb::kForRead) != Zcad::eOk) continue;
    if (const ZcDbEntity* e = ZcDbEntity::cast(obj)) f(e);
    obj->close();
  }
}
