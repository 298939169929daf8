// The filing toolkit of the object modules: reading a record so that a
// refused one changes nothing, reading the fields of a record in order, and
// the base of the records that live inside a database object.
#pragma once

#include <appearance/KxStEmbeddedRecord.h>
#include <appearance/KxStFilingLimits.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/MemoryDwgFiler.h>
#include <db/Object.h>
#include <db/ObjectId.h>
#include <mfc/CString.h>

#include <cstdint>

namespace kxst {

// The database a record's saved copy is filed with: the object's own, or for
// a plain record that lives inside another object, the reading filer's.
template <class Obj>
ZcDbDatabase* savedRecordDatabase(const Obj& object, const ZcDbDwgFiler* filer) {
  if constexpr (requires { object.database(); }) return object.database();
  else return filer->database();
}

// Reads a record with `read(filer)`. The object's own record is filed into
// memory first; when the new one is refused, `read` reads the saved one back,
// so the object keeps its state. Returns the status of the refused read.
template <class Obj, class Read>
Zcad::ErrorStatus readOrRestore(Obj& object, ZcDbDwgFiler* filer, Read read) {
  kxp::MemoryDwgFiler saved(ZcDb::kCopyFiler, savedRecordDatabase(object, filer));
  const bool haveSaved = object.dwgOutFields(&saved) == Zcad::eOk;
  const Zcad::ErrorStatus es = read(filer);
  if (es != Zcad::eOk && haveSaved) {
    saved.rewind();
    read(&saved);
  }
  return es;
}

template <class Obj, class Read>
Zcad::ErrorStatus readOrRestore(Obj* object, ZcDbDwgFiler* filer, Read read) {
  return readOrRestore(*object, filer, read);
}

// The same for a read that takes no DWG filer (a DXF record, say): a refused
// read is undone by reading the saved record back through the object's own
// dwgInFields.
template <class Obj, class Read>
Zcad::ErrorStatus readOrRestore(Obj& object, Read read) {
  kxp::MemoryDwgFiler saved(ZcDb::kCopyFiler, object.database());
  const bool haveSaved = object.dwgOutFields(&saved) == Zcad::eOk;
  const Zcad::ErrorStatus es = read();
  if (es != Zcad::eOk && haveSaved) {
    saved.rewind();
    object.dwgInFields(&saved);
  }
  return es;
}

// Reads the fields of a record in order. A field takes the value read only
// when the read succeeds; after the first failure nothing more is read and
// the status stays. Counts are accepted only when the record still holds that
// many items of their smallest size.
class FieldReader {
public:
  explicit FieldReader(ZcDbDwgFiler* filer) : m_filer(filer) {}
  bool ok() const { return m_es == Zcad::eOk; }
  Zcad::ErrorStatus status() const { return m_es; }
  ZcDbDwgFiler* filer() const { return m_filer; }
  void fail(Zcad::ErrorStatus es) {
    if (ok()) m_es = es;
  }

  FieldReader& u32(std::uint32_t& value) { return field(value, &ZcDbDwgFiler::readUInt32); }
  FieldReader& u32(int& value) {
    std::uint32_t v = 0;
    if (field(v, &ZcDbDwgFiler::readUInt32).ok()) value = static_cast<int>(v);
    return *this;
  }
  FieldReader& i32(int& value) {
    std::int32_t v = 0;
    if (field(v, &ZcDbDwgFiler::readInt32).ok()) value = v;
    return *this;
  }
  FieldReader& boolean(int& value) {
    int v = 0;
    if (field(v, &ZcDbDwgFiler::readBoolean).ok()) value = v ? 1 : 0;
    return *this;
  }
  FieldReader& dbl(double& value) { return field(value, &ZcDbDwgFiler::readDouble); }
  FieldReader& str(CString& value) {
    CString v;
    if (ok() && (m_es = m_filer->readString(v)) == Zcad::eOk) value = v;
    return *this;
  }
  FieldReader& id(ZcDbObjectId& value) {
    ZcDbHardPointerId v;
    if (field(v, &ZcDbDwgFiler::readHardPointerId).ok()) value = v;
    return *this;
  }
  // A count stored as UInt32 (or Int32) of items of at least `minBytes`.
  FieldReader& count(std::uint32_t& value, std::int64_t minBytes) {
    std::uint32_t v = 0;
    field(v, &ZcDbDwgFiler::readUInt32);
    if (ok() && !countFits(m_filer, v, minBytes)) m_es = refuse(m_filer, Zcad::eDwgObjectImproperlyRead);
    if (ok()) value = v;
    return *this;
  }
  FieldReader& signedCount(std::uint32_t& value, std::int64_t minBytes) {
    std::int32_t v = 0;
    field(v, &ZcDbDwgFiler::readInt32);
    if (ok() && !countFits(m_filer, v, minBytes)) m_es = refuse(m_filer, Zcad::eDwgObjectImproperlyRead);
    if (ok()) value = static_cast<std::uint32_t>(v);
    return *this;
  }
  // The own version, a newer stored one read with the layout of `current`
  // (for the records that read a later version instead of refusing it).
  FieldReader& version(std::uint32_t& value, std::uint32_t current) {
    if (ok()) m_es = kxob::dwgInVersion(m_filer, current, value, kxob::NewerVersion::kClamp);
    return *this;
  }

private:
  template <class T, class Read>
  FieldReader& field(T& value, Read read) {
    if (!ok()) return *this;
    T v{};
    m_es = (m_filer->*read)(&v);
    if (ok()) value = v;
    return *this;
  }

  ZcDbDwgFiler* m_filer;
  Zcad::ErrorStatus m_es = Zcad::eOk;
};

}  // namespace kxst
