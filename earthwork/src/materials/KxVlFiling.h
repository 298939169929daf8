// The module's record helpers over the shared filing toolkit: the version
// check and the lists of owned objects.
#pragma once

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>

#include <cstdint>
#include <vector>

namespace kxvl {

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
