// Reading a record so that a failure changes nothing: the object's current
// state is filed aside first and read back when the record cannot be read
// (the styled entity's own part included).
#pragma once

#include <db/MemoryDwgFiler.h>

namespace kxsc {

template <class Object, class Read>
Zcad::ErrorStatus readOrRestore(Object* self, ZcDbDwgFiler* filer, Read read) {
  kxp::MemoryDwgFiler saved(ZcDb::kCopyFiler, self->database());
  const bool haveSaved = self->dwgOutFields(&saved) == Zcad::eOk;
  const Zcad::ErrorStatus es = read(filer);
  if (es != Zcad::eOk && haveSaved) {
    saved.rewind();
    read(&saved);
  }
  return es;
}

}  // namespace kxsc
