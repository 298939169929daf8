// What the module's record readers share: a snapshot of an object's record,
// taken before a read, that puts the object back as it was when the read
// fails part of the way (the readers of the base classes leave what they
// had read).
#pragma once

#include <db/DbEnums.h>
#include <rx/ErrorStatus.h>

#include <cstdint>
#include <vector>

class ZcDbDatabase;
class ZcDbDwgFiler;
class ZcDbObject;

namespace kxcr {

class RecordSnapshot {
public:
  // The object's record as written to a filer like `reading`.
  RecordSnapshot(const ZcDbObject* object, const ZcDbDwgFiler* reading);
  // Reads the snapshot back into the object and answers `status`.
  Zcad::ErrorStatus restore(ZcDbObject* object, Zcad::ErrorStatus status) const;

private:
  std::vector<std::uint8_t> m_bytes;
  ZcDb::FilerType m_type;
  ZcDbDatabase* m_db;
};

}  // namespace kxcr
