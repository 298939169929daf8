// KxRsObject: the base of the plain records that live inside a database
// object. It keeps the link to the owning object so that a record's accessors
// apply the owner's open-mode discipline: reading asserts the owner's read
// access, changing asserts its write access (and records undo). A record
// without an owner allows everything. The record never opens, closes or
// deletes its owner; the owner files the record.
#pragma once

class ZcDbObject;

class KxRsObject {
public:
  explicit KxRsObject(ZcDbObject* pOwner = nullptr) : m_pOwner(pOwner) {}
  // Copies report to the source's owner until setOwnerDbObject is called.
  KxRsObject(const KxRsObject& other) = default;
  KxRsObject& operator=(const KxRsObject& other) = default;
  virtual ~KxRsObject();

  virtual void assertReadEnabled() const;
  virtual void assertWriteEnabled(int autoUndo = 1, int recordModified = 1);
  virtual void setOwnerDbObject(ZcDbObject* pOwner) { m_pOwner = pOwner; }
  ZcDbObject* ownerDbObject() const { return m_pOwner; }

private:
  ZcDbObject* m_pOwner;
};
