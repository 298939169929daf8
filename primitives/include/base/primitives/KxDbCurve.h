// KxDbCurve: the abstract base of every curve entity of the system; the same
// added protocol as KxDbEntity (without tableDataFieldPosition) on the host
// curve, and the same filing convention (<primitives/KxDbFiling.h>).
#pragma once

#include <dbent/Curve.h>
#include <mfc/CString.h>
#include <primitives/KxStEntityType.h>

class KxDbCurve : public ZcDbCurve {
public:
  // Run-time class members. Being abstract, the class registers in the
  // short form only and has no registration taking an application-name
  // callback.
  static ZcRxClass* gpDesc;
  static ZcRxClass* desc();
  static KxDbCurve* cast(const ZcRxObject* inPtr) {
    return (inPtr != nullptr && inPtr->isKindOf(KxDbCurve::desc())) ? static_cast<KxDbCurve*>(const_cast<ZcRxObject*>(inPtr))
                                                                : nullptr;
  }
  ZcRxClass* isA() const override;
  static void rxInit();

  ~KxDbCurve() override;

  // "KxDbCurve" unless a class reports its own name.
  virtual CString typeString() const;
  // -1 (no kind) by default.
  virtual KxSt::EntityType entityType() const;
  // Append new, non-database host entities; the caller owns them.
  virtual bool model2d(ZcDbVoidPtrArray& entities) const;
  virtual bool model3d(ZcDbVoidPtrArray& entities) const;
  // Null by default.
  virtual ZcDbObjectId styleId() const;

  // No clone, no error.
  Zcad::ErrorStatus wblockClone(ZcRxObject* pOwnerObject, ZcDbObject*& pClonedObject, ZcDbIdMapping& idMap,
                                bool isPrimary = true) const override;

protected:
  KxDbCurve();
};
