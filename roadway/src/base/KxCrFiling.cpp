/*
 * Writes an object's fields to a memory buffer and reads them back, keeping the filer type and
 * database of the interrupted read for both passes.
 */
#include "KxCrFiling.h"

#include <db/MemoryDwgFiler.h>
#include <db/Object.h>

namespace kxcr {

RecordSnapshot::RecordSnapshot(const ZcDbObject* object, const ZcDbDwgFiler* reading)
    : m_type(reading->filerType()), m_db(reading->database()) {
  kxp::MemoryDwgFiler out(m_type, m_db);
  object->dwgOutFields(&out);
  m_bytes = out.buffer();
}

Zcad::ErrorStatus RecordSnapshot::restore(ZcDbObject* object, Zcad::ErrorStatus status) const {
  kxp::MemoryDwgFiler in(m_bytes.data(), m_bytes.size(), m_type, m_db);
  object->dwgInFields(&in);
  return status;
}

}  // namespace kxcr
