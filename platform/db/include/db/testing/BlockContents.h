// Test kit: entities appended to a block of a drawing, model space or a
// named block (made when the drawing has none of that name). Header-only.
#pragma once

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>

#include <gtest/gtest.h>

namespace kxp::testing {

// Appends an entity to the named block of the database, made first when
// missing. The entity stays open (for write) unless `close` is set; its id
// comes back.
inline ZcDbObjectId AppendToBlock(ZcDbDatabase* db, const wchar_t* blockName, ZcDbEntity* entity, bool close = true) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* block = nullptr;
  if (table->getAt(blockName, block, ZcDb::kForWrite) != Zcad::eOk) {
    EXPECT_EQ(table->upgradeOpen(), Zcad::eOk);
    block = new ZcDbBlockTableRecord();
    block->setName(blockName);
    EXPECT_EQ(table->add(block), Zcad::eOk);
  }
  table->close();
  ZcDbObjectId id;
  EXPECT_EQ(block->appendZcDbEntity(id, entity), Zcad::eOk);
  block->close();
  if (close) entity->close();
  return id;
}

// Appends an entity to model space of the database. The entity stays open
// (for write) unless `close` is set; its id comes back.
inline ZcDbObjectId AppendToModelSpace(ZcDbDatabase* db, ZcDbEntity* entity, bool close = true) {
  return AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace, entity, close);
}

// Calls `visit` with each entity of model space, in order, open for read;
// the entity is closed after the call.
template <typename Visit>
void ForEachInModelSpace(ZcDbDatabase& db, Visit visit) {
  ZcDbBlockTable* bt = nullptr;
  if (db.getBlockTable(bt, ZcDb::kForRead) != Zcad::eOk) return;
  ZcDbBlockTableRecord* ms = nullptr;
  const Zcad::ErrorStatus es = bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead);
  bt->close();
  if (es != Zcad::eOk) return;
  ZcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  for (; !it->done(); it->step()) {
    ZcDbEntity* e = nullptr;
    if (it->getEntity(e) != Zcad::eOk) continue;
    visit(e);
    e->close();
  }
  delete it;
  ms->close();
}

}  // namespace kxp::testing
