// A refused record leaves the polyline as it was: the state before the
// read is kept in memory and filed back when the read fails.
#pragma once

#include <db/MemoryDwgFiler.h>

#include <cstdint>
#include <vector>

namespace kxtc {

template <class Object, class Read>
Zcad::ErrorStatus readKeepingOnFailure(Object& object, ZcDbDatabase* db, Read read) {
  kxp::MemoryDwgFiler before(ZcDb::kCopyFiler, db);
  object.dwgOutFields(&before);
  const Zcad::ErrorStatus es = read();
  if (es != Zcad::eOk) {
    const std::vector<std::uint8_t>& bytes = before.buffer();
    kxp::MemoryDwgFiler back(bytes.data(), bytes.size(), ZcDb::kCopyFiler, db);
    object.dwgInFields(&back);
  }
  return es;
}

}  // namespace kxtc
