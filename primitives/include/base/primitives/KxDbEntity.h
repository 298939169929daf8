// KxDbEntity: the abstract base of every entity of the system that is not a
// curve. It adds, after the host entity's protocol, the operations through
// which other modules treat any of the system's entities alike, and keeps the
// system's entities out of the host's wblock cloning.
//
// Filing convention of every deriving class (see <primitives/KxDbFiling.h>):
// the base's fields first, then the class's own version as a UInt32, then the
// class's fields; a stored version newer than the class's fails with
// eMakeMeProxy (301).
#pragma once

#include <db/Entity.h>
#include <ge/Point3d.h>
#include <mfc/CString.h>
#include <primitives/KxStEntityType.h>

class KxDbEntity : public ZcDbEntity {
public:
  // Run-time class members. Being abstract, the class registers in the
  // short form only and has no registration taking an application-name
  // callback.
  static ZcRxClass* gpDesc;
  static ZcRxClass* desc();
  static KxDbEntity* cast(const ZcRxObject* inPtr) {
    return (inPtr != nullptr && inPtr->isKindOf(KxDbEntity::desc())) ? static_cast<KxDbEntity*>(const_cast<ZcRxObject*>(inPtr))
                                                                : nullptr;
  }
  ZcRxClass* isA() const override;
  static void rxInit();

  ~KxDbEntity() override;

  // The class name as text ("KxDbEntity" unless a class reports its own).
  virtual CString typeString() const;
  // The object's kind; -1 (no kind) by default.
  virtual KxSt::EntityType entityType() const;
  // Where a table anchors the object's field; (-1e20, -1e20, -1e20) (no
  // position) by default.
  virtual ZcGePoint3d tableDataFieldPosition() const;
  // Append new, non-database host entities that model the object in 2D / 3D
  // and return true; the caller owns them. The defaults make nothing.
  virtual bool model2d(ZcDbVoidPtrArray& entities) const;
  virtual bool model3d(ZcDbVoidPtrArray& entities) const;
  // The id of the style that governs the object's display; null by default.
  virtual ZcDbObjectId styleId() const;

  // No clone, no error: the system's entities stay out of wblock copies.
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

protected:
  KxDbEntity();
};
