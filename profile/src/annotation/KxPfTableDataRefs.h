// The references the profile tables hold (alignment, profiles): an object
// opened for reading, and an id that is given out only while it still opens
// as its class.
#pragma once

#include <db/Database.h>

// The object for reading; null for a null id or one that does not open.
template <class T>
T* KxPfOpenForRead(const ZcDbObjectId& id) {
  T* object = nullptr;
  if (id.isNull() || zcdbOpenObject(object, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return object;
}

// The id while it opens as `T`, otherwise null.
template <class T>
ZcDbObjectId KxPfCheckedId(const ZcDbObjectId& id) {
  T* object = KxPfOpenForRead<T>(id);
  if (object == nullptr) return ZcDbObjectId::kNull;
  object->close();
  return id;
}
