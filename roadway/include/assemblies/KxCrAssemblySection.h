// KxCrAssemblySection: what assembly editing, an assembly's erase and
// subassemblies ask of a design section. The design section lies above the
// assemblies and answers it through a part of its own; code of the
// assemblies finds that on an object at hand with of(), which gives null for
// any other object.
#pragma once

#include "KxCrHooks.h"

#include <db/Object.h>
#include <db/ObjectId.h>
#include <rx/ZcArray.h>

class KxRsAppliedAssembly;
class KxRsTarget;

class KxCrAssemblySection {
public:
  // The design section an object is; null for any other object (and null).
  // An object that implements the interface itself answers for itself; a
  // design section answers through the link it installs.
  static KxCrAssemblySection* of(ZcDbObject* object) {
    if (object == nullptr) return nullptr;
    if (auto* self = dynamic_cast<KxCrAssemblySection*>(object)) return self;
    const auto find = kxcr::links().assemblySectionOf;
    return find != nullptr ? find(object) : nullptr;
  }
  static const KxCrAssemblySection* of(const ZcDbObject* object) { return of(const_cast<ZcDbObject*>(object)); }

  // The assembly the section applies.
  virtual ZcDbObjectId sectionAssemblyId() const = 0;
  // Appends the targets, which the section takes over (the array is left
  // empty), and makes the section the owner of every target it holds. Open
  // for write.
  virtual void takeTargets(ZcArray<KxRsTarget*>& targets) = 0;
  // Drops the targets of an assembly offset ("O" and "E" with its number).
  // Open for write.
  virtual void dropAssemblyOffset(int number) = 0;
  // Drops a subassembly's results and targets. Open for write.
  virtual void dropSubassembly(const ZcDbObjectId& subassemblyId) = 0;
  // The section's applied assembly; subassemblies read the values a section
  // redefines through it.
  virtual const KxRsAppliedAssembly& sectionAppliedAssembly() const = 0;

protected:
  ~KxCrAssemblySection() = default;
};
