// KxDbStorageMap: a persistent map from integer numbers to object ids, so
// that numbered objects can be found by number. The map is a public member
// used directly.
#pragma once

#include <db/Object.h>
#include <mfc/CMap.h>

#include <cstdint>

class KxDbStorageMap : public ZcDbObject {
public:
  ZCRX_DECLARE_MEMBERS(KxDbStorageMap);

  static constexpr std::uint32_t kCurrentVersionNumber = 41;

  KxDbStorageMap();
  ~KxDbStorageMap() override;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

  // Number -> object id (filed as soft pointers): a hash map of 5000
  // buckets, allocated in blocks of 10 associations.
  CMap<std::int32_t, std::int32_t, ZcDbObjectId, const ZcDbObjectId&> m_map;
};
