// The root of the host's run-time class system. Every object that takes part
// in run-time type queries, protocol extension and the system registry derives
// from ZcRxObject and describes its class through a ZcRxClass record.
#pragma once

#include <rx/ErrorStatus.h>

class ZcRxClass;

namespace ZcRx {
// Result of ZcRxObject::comparedTo.
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };
}  // namespace ZcRx

class ZcRxObject {
public:
  virtual ~ZcRxObject();

  // The class record registered as "AcRxObject".
  static ZcRxClass* desc();
  // Every object is a ZcRxObject: returns the pointer itself (null stays null).
  static ZcRxObject* cast(const ZcRxObject* inPtr) { return const_cast<ZcRxObject*>(inPtr); }
  // The class record of the object's dynamic class.
  virtual ZcRxClass* isA() const;

  // True when the object's class is aClass or derives from it; false for null.
  bool isKindOf(const ZcRxClass* aClass) const;

  // The protocol extension object registered for protocolClass on the object's
  // class or the nearest of its parents; null when there is none.
  ZcRxObject* queryX(const ZcRxClass* protocolClass) const;
  // As queryX; a missing extension is a fatal error (zcrx_abort).
  ZcRxObject* x(const ZcRxClass* protocolClass) const;

  // A new object of the same class: the class's pseudo-constructor, then
  // copyFrom(this). Null when the class has no pseudo-constructor or copyFrom
  // fails (the half-made copy is deleted). The caller owns the result.
  virtual ZcRxObject* clone() const;
  // Copies the state of another object into this one. The root class has
  // nothing to copy and answers eNotApplicable; classes that can be cloned
  // override it.
  virtual Zcad::ErrorStatus copyFrom(const ZcRxObject* other);
  // Identity by default; value classes override.
  virtual bool isEqualTo(const ZcRxObject* other) const;
  // kNotOrderable by default; value classes override.
  virtual ZcRx::Ordering comparedTo(const ZcRxObject* other) const;

  ZcRxObject() = default;

protected:
  ZcRxObject(const ZcRxObject&) = default;
  ZcRxObject& operator=(const ZcRxObject&) = default;
};
