// Test fixture of the sub-entity tests: the module loaded, a drawing with a
// profile view whose mapping is x = 10 + 2 (station - 100), y = 20 + 4
// (elevation - 50), and helpers that add sub-entities to model space.
#pragma once

#include "KxDbProfileEntity.h"
#include "KxDbProfileView.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

class SubEntityTest : public pfkit::ModuleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::ModuleTest::SetUp());
    auto* view = new KxDbProfileView();
    view->setPosition(ZcGePoint3d(10, 20, 0));
    view->setStationElevation(100, 50, 1100, 150);
    view->setScale(2, 4, 1);
    ASSERT_EQ(db.addZcDbObject(viewId, view), Zcad::eOk);
    view->close();
  }

  // The view's own mapping, written out.
  static ZcGePoint3d acad(const ZcGePoint2d& p) { return ZcGePoint3d(10 + 2 * (p.x - 100), 20 + 4 * (p.y - 50), 0); }
  static ZcGePoint2d stEl(const ZcGePoint3d& p) { return ZcGePoint2d(100 + (p.x - 10) / 2, 50 + (p.y - 20) / 4); }

  // Appends the entity to model space; it stays open for write.
  ZcDbObjectId append(KxDbProfileEntity* entity) { return kxp::testing::AppendToModelSpace(&db, entity, false); }

  // The view's list of sub-entities.
  ZcDbObjectIdArray listed() {
    ZcDbObjectIdArray ids;
    KxDbProfileView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    for (int i = 0; i < view->entityCount(); ++i) ids.append(view->entityIdAt(i));
    view->close();
    return ids;
  }

  void addToView(const ZcDbObjectId& id) {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->entityAppend(id);
    view->close();
  }

  ZcDbDatabase db{true};
  ZcDbObjectId viewId;
};

inline void ExpectNear(const ZcGePoint2d& a, const ZcGePoint2d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}
inline void ExpectNear(const ZcGePoint3d& a, const ZcGePoint3d& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
