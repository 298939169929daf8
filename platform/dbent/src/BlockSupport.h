// Helpers shared by block references, attributes and dimensions (private to
// the component): the visit guard against blocks that contain themselves,
// the contents of a block, transformed copies and extents, the INSERT
// groups, and block look-up by name.
#pragma once

#include <cstdint>

#include <db/DxfFiler.h>
#include <db/Entity.h>
#include <db/ObjectId.h>
#include <ge/Matrix3d.h>
#include <ge/Point3d.h>
#include <ge/Scale.h>
#include <ge/Vector3d.h>

class ZcDbExtents;

namespace kxp::ent {

// True for an attribute definition (shown only while editing the block).
bool IsAttributeDefinition(const ZcDbEntity* entity);
// A constant attribute definition shows its value in every reference (it
// makes no attribute): true for one that is not invisible.
bool IsShownConstantDefinition(const ZcDbEntity* entity);
// A new text with the text part of an attribute definition (null for other
// entities).
ZcDbEntity* TextOfDefinition(const ZcDbEntity* entity);
// True for an entity that shows: visible, and not an invisible attribute.
bool IsShownAttribute(const ZcDbEntity* entity);

// Marks a block as being visited on this thread for the lifetime of the
// guard; entered() is false when the block is being visited already (a block
// that contains itself) or the nesting is too deep.
class BlockVisit {
public:
  explicit BlockVisit(const ZcDbObjectId& blockId);
  ~BlockVisit();
  BlockVisit(const BlockVisit&) = delete;
  BlockVisit& operator=(const BlockVisit&) = delete;
  bool entered() const { return mEntered; }

private:
  bool mEntered = false;
};

// The origin and entity ids of a block; false when it cannot be opened.
bool BlockContents(const ZcDbObjectId& blockId, ZcGePoint3d& origin, ZcDbObjectIdArray& ids);

// A new copy of an entity (not in a database) transformed by xform; circles
// and arcs that a non-uniform scale distorts become ellipses.
Zcad::ErrorStatus TransformedCopy(const ZcDbEntity* entity, const ZcGeMatrix3d& xform, ZcDbEntity*& copy);
// Adds the extents of an entity carried by xform.
void AddTransformedExtents(const ZcDbEntity* entity, const ZcGeMatrix3d& xform, ZcDbExtents& extents);

// Position, normal, rotation and scale of a block transform (the block
// origin maps to the position). eCannotScaleNonUniformly for shear,
// eInvalidInput for a singular or non-finite transform.
Zcad::ErrorStatus DecomposeBlockTransform(const ZcGeMatrix3d& xform, const ZcGePoint3d& blockOrigin,
                                          ZcGePoint3d& position, ZcGeVector3d& normal, double& rotation,
                                          ZcGeScale3d& scale);

// The INSERT groups of one subclass (block references and arrays of them).
struct InsertDxfData {
  ZcDbObjectId block;
  ZcGePoint3d position;
  ZcGeScale3d scale{1.0, 1.0, 1.0};
  double rotation = 0.0;
  ZcGeVector3d normal{0.0, 0.0, 1.0};
  // The insertion point in the entity's own coordinates as read (haveOcs)
  // or kept: written as it is while it still gives position.
  ZcGePoint3d ocsPosition;
  bool haveOcs = false;
  bool attributesFollow = false;
  int columns = 1;
  int rows = 1;
  double columnSpacing = 0.0;
  double rowSpacing = 0.0;
};
// Writes the subclass marker and the groups (70/71/44/45 only when
// withArray).
Zcad::ErrorStatus DxfOutInsert(ZcDbDxfFiler* filer, const wchar_t* subclass, const InsertDxfData& d, bool withArray);
Zcad::ErrorStatus DxfInInsert(ZcDbDxfFiler* filer, const wchar_t* subclass, InsertDxfData& d);

// The block record of a name in a database (null when none).
ZcDbObjectId FindBlock(ZcDbDatabase* db, const wchar_t* name);
// The name of a block ("" when it cannot be opened).
CString BlockName(const ZcDbObjectId& blockId);

// The point in the entity coordinate system of a normal and back.
ZcGePoint3d WorldToEcs(const ZcGePoint3d& p, const ZcGeVector3d& normal);
ZcGePoint3d EcsToWorldPoint(const ZcGePoint3d& p, const ZcGeVector3d& normal);

}  // namespace kxp::ent
