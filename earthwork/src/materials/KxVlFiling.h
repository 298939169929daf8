// Record reading that changes nothing on failure: the object's own record is
// kept in memory first and read back when the new one is refused.
#pragma once

#include <appearance/KxStFilingLimits.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>

namespace kxvl {

template <class Obj, class Read>
Zcad::ErrorStatus readOrRestore(Obj& object, ZcDbDwgFiler* filer, Read read) {
  kxp::MemoryDwgFiler saved(ZcDb::kCopyFiler, object.database());
  const bool haveSaved = object.dwgOutFields(&saved) == Zcad::eOk;
  const Zcad::ErrorStatus es = read(filer);
  if (es != Zcad::eOk && haveSaved) {
    saved.rewind();
    read(&saved);
  }
  return es;
}

// A count read from a record: refused unless that many items of at least
// minBytes bytes each fit into what is left.
inline bool readCount(ZcDbDwgFiler* filer, std::int64_t count, std::int64_t minBytes) {
  return kxst::countFits(filer, count, minBytes);
}

}  // namespace kxvl
