// The module's record helpers over the shared filing toolkit: counted lists
// of ids.
#pragma once

#include <appearance/KxStFiling.h>
#include <db/DwgFiler.h>
#include <db/ObjectId.h>

namespace kxgo {

// Reads a counted list of ids (Int32 count, then hard pointer or hard
// ownership ids); a count that does not fit the record is refused.
inline Zcad::ErrorStatus readIdList(ZcDbDwgFiler* filer, ZcDbObjectIdArray& ids, bool owned) {
  std::int32_t count = 0;
  if (filer->readInt32(&count) != Zcad::eOk) return filer->filerStatus();
  if (!kxst::countFits(filer, count, 1)) return kxst::refuse(filer, Zcad::eDwgObjectImproperlyRead);
  ids.setLogicalLength(0);
  for (std::int32_t i = 0; i < count; ++i) {
    if (owned) {
      ZcDbHardOwnershipId id;
      if (filer->readHardOwnershipId(&id) != Zcad::eOk) return filer->filerStatus();
      ids.append(id);
    } else {
      ZcDbHardPointerId id;
      if (filer->readHardPointerId(&id) != Zcad::eOk) return filer->filerStatus();
      ids.append(id);
    }
  }
  return filer->filerStatus();
}

inline void writeIdList(ZcDbDwgFiler* filer, const ZcDbObjectIdArray& ids, bool owned) {
  filer->writeInt32(ids.length());
  for (int i = 0; i < ids.length(); ++i) {
    if (owned) filer->writeHardOwnershipId(ZcDbHardOwnershipId(ids[i]));
    else filer->writeHardPointerId(ZcDbHardPointerId(ids[i]));
  }
}

}  // namespace kxgo
