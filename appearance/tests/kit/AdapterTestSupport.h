// Drawing helper of the adapter and projection tests: an object erased.
#pragma once

#include <db/Database.h>
#include <db/Entity.h>

#include <gtest/gtest.h>

namespace sttest {

inline void Erase(const ZcDbObjectId& id) {
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
}

}  // namespace sttest
