// The table of blocks: model space, paper spaces, named and anonymous blocks.
#pragma once

#include <db/BlockTableRecord.h>
#include <db/SymbolTable.h>

class ZcDbBlockTableIterator : public kxp::SymbolTableIteratorOf<ZcDbBlockTableRecord> {};

class ZcDbBlockTable : public kxp::SymbolTableOf<ZcDbBlockTableRecord, ZcDbBlockTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbBlockTable);
  ZcDbBlockTable();
  ~ZcDbBlockTable() override;
};
