// The table of line types.
#pragma once

#include <db/LinetypeTableRecord.h>
#include <db/SymbolTable.h>

// Binds the shared symbol-table templates to line type records, declaring the iterator before the
// table that takes it as an argument.
class ZcDbLinetypeTableIterator : public kxp::SymbolTableIteratorOf<ZcDbLinetypeTableRecord> {};

class ZcDbLinetypeTable : public kxp::SymbolTableOf<ZcDbLinetypeTableRecord, ZcDbLinetypeTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLinetypeTable);
  ZcDbLinetypeTable();
  ~ZcDbLinetypeTable() override;
};
