// What the alignment schedule tables share: the filing of their own record
// after the table's, opening their alignment, closing a finished build and
// the value names their styles offer.
#pragma once

#include "KxAgTableColumns.h"
#include "KxAgTableLinks.h"
#include "KxDbAlignment.h"

#include <appearance/KxDbTableData.h>
#include <appearance/KxStFail.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStFiling.h>
#include <appearance/KxStNoValue.h>
#include <primitives/KxDbFiling.h>
#include <db/DwgFiler.h>
#include <db/HostApplicationServices.h>
#include <mfc/Variant.h>

#include <cstdint>

namespace kxag {

// The table's record, then the version of the table's own fields.
inline Zcad::ErrorStatus writeTableRecordHead(const KxDbTableData& table, ZcDbDwgFiler* filer) {
  if (const Zcad::ErrorStatus es = table.KxDbTableData::dwgOutFields(filer); es != Zcad::eOk) return es;
  filer->writeUInt32(kTableRecordVersion);
  return Zcad::eOk;
}

// Reads the table's record, the version and then the own fields through
// `readOwn(reader)`, each field taking its value only when its read
// succeeds: a record that fails part-way keeps what was read before the
// failure. A newer version is refused with eMakeMeProxy after the table's
// record; version 0 reads no own fields.
template <class ReadOwn>
Zcad::ErrorStatus readTableRecord(KxDbTableData& table, ZcDbDwgFiler* filer, ReadOwn readOwn) {
  if (const Zcad::ErrorStatus es = table.KxDbTableData::dwgInFields(filer); es != Zcad::eOk) return es;
  std::uint32_t version = 0;
  if (const Zcad::ErrorStatus es = kxob::dwgInVersion(filer, kTableRecordVersion, version); es != Zcad::eOk) return es;
  if (version == 0) return filer->filerStatus();
  kxst::FieldReader in(filer);
  readOwn(in);
  if (!in.ok()) return in.status();
  return filer->filerStatus();
}

// Reads a soft pointer id into `field` when the reader has not failed yet.
inline void readTableAlignmentId(kxst::FieldReader& in, ZcDbObjectId& field) {
  if (!in.ok()) return;
  ZcDbSoftPointerId id;
  if (in.filer()->readSoftPointerId(&id) == Zcad::eOk) field = id;
  in.fail(in.filer()->filerStatus());
}

// An unsigned 8-bit field.
inline void readTableByte(kxst::FieldReader& in, std::uint8_t& field) {
  if (!in.ok()) return;
  std::uint8_t v = 0;
  if (in.filer()->readUInt8(&v) == Zcad::eOk) field = v;
  in.fail(in.filer()->filerStatus());
}

// The alignment open for read, or null when the id opens no alignment.
inline KxDbAlignment* openTableAlignment(const ZcDbObjectId& id) {
  KxDbAlignment* alignment = nullptr;
  if (id.isNull() || zcdbOpenObject(alignment, id, ZcDb::kForRead) != Zcad::eOk) return nullptr;
  return alignment;
}

// The id when it opens as an alignment; the null id otherwise.
inline ZcDbObjectId checkedTableAlignmentId(const ZcDbObjectId& id) {
  KxDbAlignment* alignment = openTableAlignment(id);
  if (alignment == nullptr) return ZcDbObjectId::kNull;
  alignment->close();
  return id;
}

// The automatic range end: the alignment's end station, -1e20 without one.
inline double tableAlignmentEndStation(const ZcDbObjectId& id) {
  KxDbAlignment* alignment = openTableAlignment(id);
  if (alignment == nullptr) return KxSt::kNoValue;
  const double end = alignment->plan().endStation();
  alignment->close();
  return end;
}

// Ends a build: closes the alignment held open and drops the rows.
template <class Rows>
void closeTableBuild(KxDbAlignment*& current, Rows& rows) {
  if (current != nullptr) {
    current->close();
    current = nullptr;
  }
  rows.setLogicalLength(0);
}

// The captions of the drawing's alignment settings object, which must
// exist: when it cannot be opened for read the host is stopped, naming the
// table's source and line.
inline KxAgTableCaptions readTableCaptions(ZcDbDatabase* db, const wchar_t* source, int line) {
  KxAgTableCaptions captions;
  const KxAgTableLinks& links = kxagTableLinks();
  const Zcad::ErrorStatus es =
      links.tableCaptions != nullptr ? links.tableCaptions(db, captions) : Zcad::eNullObjectId;
  if (es != Zcad::eOk) kxst::failStatus(source, line, es);
  return captions;
}

struct TableValueName {
  const wchar_t* name;
  KxSt::ValueType type;
};

// Offers the values to a style and attaches the style kind's expressions
// of the current drawing.
template <std::size_t N>
void appendTableValues(KxStFeatureData& data, const TableValueName (&names)[N], KxAg::StyleType kind) {
  for (const TableValueName& v : names) data.valueAppend(kxstDefaultValue(v.type, v.name, nullptr), 1, 0, 0);
  if (KxAgTableLinks& links = kxagTableLinks(); links.styleExpressionStorage != nullptr) {
    ZcDbHostApplicationServices* services = zcdbHostApplicationServices();
    data.expressionStorageAttach(
        links.styleExpressionStorage(kind, services != nullptr ? services->workingDatabase() : nullptr));
  }
}

// The index of a value name, -1 when the table has no such value.
template <std::size_t N>
int tableValueIndex(const TableValueName (&names)[N], const CString& name) {
  for (int k = 0; k < static_cast<int>(N); ++k)
    if (name.Compare(names[k].name) == 0) return k;
  return -1;
}

// A number cell: none for the unset value -1e20.
inline int tableReal(COleVariant& value, double v) {
  if (v == KxSt::kNoValue) return 0;
  value = v;
  return 1;
}

}  // namespace kxag

namespace kxag {

// Sets an option of a table; a different value marks the table as needing
// an update.
template <class T>
void setTableOption(KxDbTableData& table, T& option, const T& value) {
  table.assertWriteEnabled();
  if (value == option) return;
  option = value;
  table.setNeedUpdate(1);
}

}  // namespace kxag
