/*
 * Supplies the root class's default behaviour for type tests, protocol extension queries, cloning
 * and comparison. The tests, queries and clone() start from the class that isA() returns and treat
 * a null class as having no answer.
 */
#include <rx/ZcRxObject.h>

#include <rx/Abort.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

ZcRxObject::~ZcRxObject() = default;

ZcRxClass* ZcRxObject::desc() {
  static ZcRxClass* gpDesc = nullptr;
  if (gpDesc != nullptr) return gpDesc;
  return kxp::rxAttachHostClass(gpDesc, L"AcRxObject", nullptr, nullptr, nullptr);
}

ZcRxClass* ZcRxObject::isA() const { return ZcRxObject::desc(); }

bool ZcRxObject::isKindOf(const ZcRxClass* aClass) const {
  if (aClass == nullptr) return false;
  const ZcRxClass* mine = isA();
  return mine != nullptr && mine->isDerivedFrom(aClass);
}

ZcRxObject* ZcRxObject::queryX(const ZcRxClass* protocolClass) const {
  const ZcRxClass* mine = isA();
  return mine != nullptr ? mine->queryX(protocolClass) : nullptr;
}

// Unlike queryX, a missing extension is fatal here: the abort message names both classes, with
// placeholders for null ones.
ZcRxObject* ZcRxObject::x(const ZcRxClass* protocolClass) const {
  ZcRxObject* found = queryX(protocolClass);
  if (found == nullptr) {
    const ZcRxClass* mine = isA();
    zcrx_abort(L"No protocol extension %s for class %s", protocolClass ? protocolClass->name() : L"(null)",
               mine ? mine->name() : L"(unregistered)");
  }
  return found;
}

ZcRxObject* ZcRxObject::clone() const {
  const ZcRxClass* mine = isA();
  if (mine == nullptr) return nullptr;
  ZcRxObject* copy = mine->create();
  if (copy == nullptr) return nullptr;
  // The default copyFrom answers eNotApplicable, so a class without its own copyFrom clones to
  // null, and the fresh object is deleted instead of leaked.
  if (copy->copyFrom(this) != Zcad::eOk) {
    delete copy;
    return nullptr;
  }
  return copy;
}

Zcad::ErrorStatus ZcRxObject::copyFrom(const ZcRxObject*) { return Zcad::eNotApplicable; }

bool ZcRxObject::isEqualTo(const ZcRxObject* other) const { return other == this; }

ZcRx::Ordering ZcRxObject::comparedTo(const ZcRxObject*) const { return ZcRx::kNotOrderable; }
