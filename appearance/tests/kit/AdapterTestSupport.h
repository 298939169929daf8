// Drawing helpers of the adapter, placement and projection tests: layers
// added to a drawing and objects erased.
#pragma once

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>

#include <gtest/gtest.h>

namespace aptest {

inline ZcDbObjectId AddLayer(ZcDbDatabase* db, const wchar_t* name) {
  ZcDbLayerTable* table = nullptr;
  EXPECT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbLayerTableRecord();
  record->setName(name);
  ZcDbObjectId id;
  EXPECT_EQ(table->add(id, record), Zcad::eOk);
  record->close();
  table->close();
  return id;
}

inline void Erase(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
}

}  // namespace aptest
