// Test kit: records added to a drawing's symbol tables, and named layers and
// line types. Header-only.
#pragma once

#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>

#include <gtest/gtest.h>

namespace kxp::testing {

// Adds a new record (already named and set up by the caller) to one of the
// drawing's symbol tables, given the table's getter (for example
// &ZcDbDatabase::getLayerTable), closes both and answers the record's id.
template <class Table, class Record>
ZcDbObjectId AddTableRecord(ZcDbDatabase* db, Zcad::ErrorStatus (ZcDbDatabase::*getter)(Table*&, ZcDb::OpenMode),
                            Record* rec) {
  Table* table = nullptr;
  ZcDbObjectId id;
  EXPECT_EQ(Zcad::eOk, (db->*getter)(table, ZcDb::kForWrite));
  if (table == nullptr) {
    delete rec;
    return id;
  }
  EXPECT_EQ(Zcad::eOk, table->add(id, rec));
  rec->close();
  table->close();
  return id;
}

// A layer of the name with the table's defaults.
inline ZcDbObjectId AddLayer(ZcDbDatabase* db, const wchar_t* name) {
  auto* record = new ZcDbLayerTableRecord();
  record->setName(name);
  return AddTableRecord(db, &ZcDbDatabase::getLayerTable, record);
}

// A line type of the name, without dashes.
inline ZcDbObjectId AddLinetype(ZcDbDatabase* db, const wchar_t* name) {
  auto* record = new ZcDbLinetypeTableRecord();
  record->setName(name);
  return AddTableRecord(db, &ZcDbDatabase::getLinetypeTable, record);
}

}  // namespace kxp::testing
