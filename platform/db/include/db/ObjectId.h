// Object ids: the in-session identity of a database object. An id points at
// the database's slot for one handle; the slot outlives the object's open and
// close cycles and stays valid as long as its database exists.
//
// Order and hash follow (database serial number, handle), so maps keyed by ids
// iterate the same way in every run.
#pragma once

#include <cstddef>
#include <functional>

#include <db/Handle.h>
#include <rx/ZcArray.h>

class ZcDbDatabase;
class ZcRxClass;

namespace kxp {
struct DbStub;
}

class ZcDbObjectId {
public:
  ZcDbObjectId() = default;

  static const ZcDbObjectId kNull;

  bool isNull() const { return mpStub == nullptr; }
  void setNull() { mpStub = nullptr; }
  // An id that belongs to a live database and has an object (possibly erased).
  bool isValid() const;
  bool isErased() const;
  // Erased, or its object was removed for good (undone creation).
  bool isEffectivelyErased() const { return isErased(); }
  bool isResident() const;
  ZcDbDatabase* database() const;
  ZcDbDatabase* originalDatabase() const { return database(); }
  ZcDbHandle handle() const;
  // The run-time class of the object behind the id, or null.
  ZcRxClass* objectClass() const;

  // The value kept in an ads name (see zcdbGetZdsName).
  std::intptr_t asOldId() const { return reinterpret_cast<std::intptr_t>(mpStub); }
  // The inverse of asOldId: the id whose value that is, or the null id when
  // the value names no live (present, not erased) object of a live
  // database. Any value is safe to pass; it is only compared, never read.
  ZcDbObjectId& setFromOldId(std::intptr_t oldId);

  bool operator==(const ZcDbObjectId& id) const { return mpStub == id.mpStub; }
  bool operator!=(const ZcDbObjectId& id) const { return mpStub != id.mpStub; }
  bool operator<(const ZcDbObjectId& id) const;
  bool operator>(const ZcDbObjectId& id) const { return id < *this; }
  bool operator<=(const ZcDbObjectId& id) const { return !(id < *this); }
  bool operator>=(const ZcDbObjectId& id) const { return !(*this < id); }

  // Platform internals: the slot behind the id.
  kxp::DbStub* stub() const { return mpStub; }
  static ZcDbObjectId fromStub(kxp::DbStub* stub) { ZcDbObjectId id; id.mpStub = stub; return id; }

private:
  kxp::DbStub* mpStub = nullptr;
};

// Typed ids: the kind says how a filer and a clone treat the reference.
class ZcDbSoftPointerId : public ZcDbObjectId {
public:
  ZcDbSoftPointerId() = default;
  ZcDbSoftPointerId(const ZcDbObjectId& id) : ZcDbObjectId(id) {}
  ZcDbSoftPointerId& operator=(const ZcDbObjectId& id) { ZcDbObjectId::operator=(id); return *this; }
};

class ZcDbHardPointerId : public ZcDbObjectId {
public:
  ZcDbHardPointerId() = default;
  ZcDbHardPointerId(const ZcDbObjectId& id) : ZcDbObjectId(id) {}
  ZcDbHardPointerId& operator=(const ZcDbObjectId& id) { ZcDbObjectId::operator=(id); return *this; }
};

class ZcDbSoftOwnershipId : public ZcDbObjectId {
public:
  ZcDbSoftOwnershipId() = default;
  ZcDbSoftOwnershipId(const ZcDbObjectId& id) : ZcDbObjectId(id) {}
  ZcDbSoftOwnershipId& operator=(const ZcDbObjectId& id) { ZcDbObjectId::operator=(id); return *this; }
};

class ZcDbHardOwnershipId : public ZcDbObjectId {
public:
  ZcDbHardOwnershipId() = default;
  ZcDbHardOwnershipId(const ZcDbObjectId& id) : ZcDbObjectId(id) {}
  ZcDbHardOwnershipId& operator=(const ZcDbObjectId& id) { ZcDbObjectId::operator=(id); return *this; }
};

using ZcDbObjectIdArray = ZcArray<ZcDbObjectId>;

template <>
struct std::hash<ZcDbObjectId> {
  std::size_t operator()(const ZcDbObjectId& id) const noexcept;
};
