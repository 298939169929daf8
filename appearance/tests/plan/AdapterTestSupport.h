// Drawing helpers of the adapter and projection tests: layers and entities
// added to the model space of the current drawing.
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

// Appends the entity (which the drawing then owns) and closes it.
inline ZcDbObjectId AddToModelSpace(ZcDbDatabase* db, ZcDbEntity* entity) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(table->getAt(L"*Model_Space", space, ZcDb::kForWrite, false), Zcad::eOk);
  table->close();
  ZcDbObjectId id;
  EXPECT_EQ(space->appendZcDbEntity(id, entity), Zcad::eOk);
  entity->close();
  space->close();
  return id;
}

inline void Erase(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
}

}  // namespace aptest
