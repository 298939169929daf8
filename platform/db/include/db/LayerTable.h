// The table of layers.
#pragma once

#include <db/LayerTableRecord.h>
#include <db/SymbolTable.h>

// Binds the shared symbol-table templates to layer records; the iterator comes first because the
// table takes it as an argument.
class ZcDbLayerTableIterator : public kxp::SymbolTableIteratorOf<ZcDbLayerTableRecord> {};

class ZcDbLayerTable : public kxp::SymbolTableOf<ZcDbLayerTableRecord, ZcDbLayerTableIterator> {
public:
  ZCRX_DECLARE_MEMBERS(ZcDbLayerTable);
  ZcDbLayerTable();
  ~ZcDbLayerTable() override;
};
