// The table of text styles (shape files included).
#pragma once

#include <db/SymbolTable.h>
#include <db/TextStyleTableRecord.h>

class ZcDbTextStyleTableIterator : public kxp::SymbolTableIteratorOf<ZcDbTextStyleTableRecord> {};

class ZcDbTextStyleTable : public kxp::SymbolTableOf<ZcDbTextStyleTableRecord, ZcDbTextStyleTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbTextStyleTable);
  ZcDbTextStyleTable();
  ~ZcDbTextStyleTable() override;
};
