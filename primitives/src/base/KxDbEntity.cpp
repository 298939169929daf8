// The entity and curve bases and the sub-object record base.
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxRsObject.h>

#include <db/Object.h>
#include <foundation/KxBsNoValue.h>

using kxbs::kNoValue;

// --- KxDbEntity ---

ZCRX_DEFINE_MEMBERS(KxDbEntity)

void KxDbEntity::rxInit() {
  ::kxp::rxRegisterClass(KxDbEntity::gpDesc, L"KxDbEntity", L"AcDbEntity", 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// Supplies the neutral answers of the entity and curve bases: no type, no style, no 2D or 3D model
// and no clone. The type, position and clone queries first assert that the object is open for
// read. The sub-object record has no open state of its own and passes such checks on to its owner.
KxDbEntity::KxDbEntity() = default;
KxDbEntity::~KxDbEntity() = default;

CString KxDbEntity::typeString() const {
  assertReadEnabled();
  return CString(L"KxDbEntity");
}

KxSt::EntityType KxDbEntity::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityNone;
}

ZcGePoint3d KxDbEntity::tableDataFieldPosition() const {
  assertReadEnabled();
  // All three coordinates hold the sentinel, so a caller must test for it before using the point.
  return ZcGePoint3d(kNoValue, kNoValue, kNoValue);
}

bool KxDbEntity::model2d(ZcDbVoidPtrArray&) const { return false; }
bool KxDbEntity::model3d(ZcDbVoidPtrArray&) const { return false; }
ZcDbObjectId KxDbEntity::styleId() const { return ZcDbObjectId::kNull; }

// Answers eOk although no clone is made, so the caller has to test pClonedObject and not the
// status alone.
Zcad::ErrorStatus KxDbEntity::wblockClone(ZcRxObject*, ZcDbObject*& pClonedObject, ZcDbIdMapping&, bool) const {
  assertReadEnabled();
  pClonedObject = nullptr;
  return Zcad::eOk;
}

// --- KxDbCurve ---

ZCRX_DEFINE_MEMBERS(KxDbCurve)

void KxDbCurve::rxInit() {
  ::kxp::rxRegisterClass(KxDbCurve::gpDesc, L"KxDbCurve", L"AcDbCurve", 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

KxDbCurve::KxDbCurve() = default;
KxDbCurve::~KxDbCurve() = default;

CString KxDbCurve::typeString() const {
  assertReadEnabled();
  return CString(L"KxDbCurve");
}

KxSt::EntityType KxDbCurve::entityType() const {
  assertReadEnabled();
  return KxSt::kEntityNone;
}

bool KxDbCurve::model2d(ZcDbVoidPtrArray&) const { return false; }
bool KxDbCurve::model3d(ZcDbVoidPtrArray&) const { return false; }
ZcDbObjectId KxDbCurve::styleId() const { return ZcDbObjectId::kNull; }

// As with the entity base, success comes with a null clone.
Zcad::ErrorStatus KxDbCurve::wblockClone(ZcRxObject*, ZcDbObject*& pClonedObject, ZcDbIdMapping&, bool) const {
  assertReadEnabled();
  pClonedObject = nullptr;
  return Zcad::eOk;
}

// --- KxRsObject ---

KxRsObject::~KxRsObject() = default;

// A record without an owner passes unchecked, so it can be read before it is attached to one.
void KxRsObject::assertReadEnabled() const {
  if (m_pOwner != nullptr) m_pOwner->assertReadEnabled();
}

// Any nonzero flag counts as true when it is handed to the owner; without an owner nothing is
// recorded for undo.
void KxRsObject::assertWriteEnabled(int autoUndo, int recordModified) {
  if (m_pOwner != nullptr) m_pOwner->assertWriteEnabled(autoUndo != 0, recordModified != 0);
}
