// Shared pieces of the drawing tests: an entity that draws what a test tells
// it to, and a database with layers and model space helpers.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/SymbolTable.h>
#include <db/testing/BlockContents.h>
#include <gi/Gi.h>

// An entity whose drawing is a function (and, optionally, a viewport drawing).
class GiTestShape : public ZcDbEntity {
public:
  using WorldFn = std::function<bool(ZcGiWorldDraw*)>;
  using ViewFn = std::function<void(ZcGiViewportDraw*)>;

  explicit GiTestShape(WorldFn world, ViewFn view = nullptr) : mWorld(std::move(world)), mView(std::move(view)) {}

  bool worldDraw(ZcGiWorldDraw* wd) override {
    assertReadEnabled();
    return mWorld ? mWorld(wd) : true;
  }
  void viewportDraw(ZcGiViewportDraw* vd) override {
    assertReadEnabled();
    if (mView) mView(vd);
  }

private:
  WorldFn mWorld;
  ViewFn mView;
};

// A plain drawable (not an entity) with settable attributes.
class GiTestDrawable : public ZcGiDrawable {
public:
  using WorldFn = std::function<bool(ZcGiWorldDraw*)>;
  explicit GiTestDrawable(WorldFn world, ZcCmEntityColor color = ZcCmEntityColor())
      : mWorld(std::move(world)), mColor(color) {}

  Adesk::UInt32 setAttributes(ZcGiDrawableTraits* traits) override {
    traits->setTrueColor(mColor);
    return kDrawableNone;
  }
  bool worldDraw(ZcGiWorldDraw* wd) override { return mWorld ? mWorld(wd) : true; }
  void viewportDraw(ZcGiViewportDraw*) override { ++viewportDraws; }
  bool isPersistent() const override { return false; }
  ZcDbObjectId id() const override { return ZcDbObjectId::kNull; }

  int viewportDraws = 0;

private:
  WorldFn mWorld;
  ZcCmEntityColor mColor;
};

inline ZcCmEntityColor aci(int index) {
  ZcCmEntityColor c;
  c.setColorIndex(static_cast<std::int16_t>(index));
  return c;
}

// A drawing with helpers to add layers and model-space entities.
class GiDatabase {
public:
  GiDatabase() : db(true) {}

  ZcDbObjectId addLayer(const wchar_t* name, int colorIndex, ZcDb::LineWeight weight = ZcDb::kLnWtByLwDefault,
                        bool off = false) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db.getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* rec = new ZcDbLayerTableRecord();
    rec->setName(name);
    ZcCmColor c;
    c.setColorIndex(static_cast<std::uint16_t>(colorIndex));
    rec->setColor(c);
    if (weight >= 0) rec->setLineWeight(weight);
    rec->setIsOff(off);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Zcad::eOk);
    rec->close();
    table->close();
    return id;
  }

  // Appends a new entity to model space and closes it.
  ZcDbObjectId add(ZcDbEntity* entity, ZcDbObjectId layer = ZcDbObjectId::kNull) {
    const ZcDbObjectId id = kxp::testing::AppendToModelSpace(&db, entity, false);
    if (!layer.isNull()) {
      EXPECT_EQ(entity->setLayer(layer), Zcad::eOk);
    }
    entity->close();
    return id;
  }

  ZcDbDatabase db;
};
