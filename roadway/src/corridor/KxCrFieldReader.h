// Reads the fields of an inline record in order: after the first failure
// nothing more is read and the status stays. Counts are accepted only when
// the record still holds that many items of their smallest size.
#pragma once

#include <appearance/KxStFilingLimits.h>
#include <db/DwgFiler.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

namespace kxcr {

class FieldReader {
public:
  explicit FieldReader(ZcDbDwgFiler* filer) : m_filer(filer) {}
  bool ok() const { return m_es == Zcad::eOk; }
  Zcad::ErrorStatus status() const { return m_es; }
  ZcDbDwgFiler* filer() const { return m_filer; }
  void fail(Zcad::ErrorStatus es) {
    if (ok()) m_es = es;
  }

  FieldReader& u32(std::uint32_t& value) {
    if (ok()) m_es = m_filer->readUInt32(&value);
    return *this;
  }
  FieldReader& u32(int& value) {
    std::uint32_t v = 0;
    if (ok() && (m_es = m_filer->readUInt32(&v)) == Zcad::eOk) value = static_cast<int>(v);
    return *this;
  }
  FieldReader& i32(int& value) {
    std::int32_t v = 0;
    if (ok() && (m_es = m_filer->readInt32(&v)) == Zcad::eOk) value = v;
    return *this;
  }
  FieldReader& boolean(int& value) {
    int v = 0;
    if (ok() && (m_es = m_filer->readBoolean(&v)) == Zcad::eOk) value = v ? 1 : 0;
    return *this;
  }
  FieldReader& dbl(double& value) {
    if (ok()) m_es = m_filer->readDouble(&value);
    return *this;
  }
  FieldReader& str(CString& value) {
    if (ok()) m_es = m_filer->readString(value);
    return *this;
  }
  FieldReader& id(ZcDbObjectId& value) {
    ZcDbHardPointerId v;
    if (ok() && (m_es = m_filer->readHardPointerId(&v)) == Zcad::eOk) value = v;
    return *this;
  }
  // A count stored as UInt32 (or Int32) of items of at least `minBytes`.
  FieldReader& count(std::uint32_t& value, std::int64_t minBytes) {
    u32(value);
    if (ok() && !kxst::countFits(m_filer, value, minBytes))
      m_es = kxst::refuse(m_filer, Zcad::eDwgObjectImproperlyRead);
    return *this;
  }
  FieldReader& signedCount(std::uint32_t& value, std::int64_t minBytes) {
    std::int32_t v = 0;
    if (ok()) m_es = m_filer->readInt32(&v);
    if (ok() && !kxst::countFits(m_filer, v, minBytes)) m_es = kxst::refuse(m_filer, Zcad::eDwgObjectImproperlyRead);
    if (ok()) value = static_cast<std::uint32_t>(v);
    return *this;
  }
  // The own version. The records read this way (filed inline by the
  // corridor data, and the legacy surface description) read a newer stored
  // version with the layout of `current` instead of refusing it.
  FieldReader& version(std::uint32_t& value, std::uint32_t current) {
    u32(value);
    if (ok() && value > current) value = current;
    return *this;
  }

private:
  ZcDbDwgFiler* m_filer;
  Zcad::ErrorStatus m_es = Zcad::eOk;
};

}  // namespace kxcr
