// Record reading that changes nothing on failure: the object's own record is
// kept in memory first and read back when the new one is refused.
#pragma once

#include <appearance/KxStFilingLimits.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>

#include <cstdint>
#include <vector>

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

// A record's version: one newer than `current` is refused (eMakeMeProxy).
inline Zcad::ErrorStatus readVersion(ZcDbDwgFiler* filer, std::uint32_t current, std::uint32_t& version) {
  if (filer->readUInt32(&version) != Zcad::eOk) return filer->filerStatus();
  if (version > current) return kxst::refuse(filer, Zcad::eMakeMeProxy);
  return Zcad::eOk;
}

// Reads `count` owned objects, each made by `make`, into `out`; on the
// first refused record deletes every object read and returns its status.
template <class T, class Make>
Zcad::ErrorStatus readOwned(ZcDbDwgFiler* filer, std::int64_t count, std::vector<T*>& out, Make make) {
  for (std::int64_t i = 0; i < count; ++i) {
    T* object = make();
    out.push_back(object);
    if (const Zcad::ErrorStatus es = object->dwgInFields(filer); es != Zcad::eOk) {
      for (T* read : out) delete read;
      out.clear();
      return es;
    }
  }
  return Zcad::eOk;
}

}  // namespace kxvl
