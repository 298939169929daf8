// Logical to real display properties, the mask background colour, text
// measurement and clipping.
#include <ed/ColorSettings.h>
#include <appearance/KxStDisplayProperties.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <dbent/Line.h>
#include <db/testing/SymbolRecords.h>
#include <gi/RecordingDraw.h>
#include <gi/TextMetrics.h>
#include <rx/testing/AbortCapture.h>

#include "AppearanceTestSupport.h"

#include <cmath>

namespace {

ZcCmColor Aci(std::uint16_t index) {
  ZcCmColor c;
  c.setColorIndex(index);
  return c;
}

class DisplayProperties : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    dashed = kxp::testing::AddLinetype(db, L"DASHED");
    center = kxp::testing::AddLinetype(db, L"CENTER");
    entityLayer = AddLayer(L"ENTITY", 3, dashed, ZcDb::kLnWt050);
    componentLayer = AddLayer(L"COMPONENT", 5, center, ZcDb::kLnWt018);
  }

  ZcDbObjectId AddLayer(const wchar_t* name, std::uint16_t color, ZcDbObjectId linetype, ZcDb::LineWeight weight) {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new ZcDbLayerTableRecord();
    record->setName(name);
    record->setColor(Aci(color));
    record->setLinetypeObjectId(linetype);
    record->setLineWeight(weight);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Zcad::eOk);
    record->close();
    table->close();
    return id;
  }
  // A line on the entity layer with the given own properties, in model space.
  ZcDbObjectId AddLine(const ZcCmColor& color, ZcDbObjectId linetype, ZcDb::LineWeight weight) {
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
    line->setDatabaseDefaults(db);
    line->setLayer(entityLayer);
    line->setColor(color);
    line->setLinetype(linetype);
    line->setLineWeight(weight);
    return kxp::testing::AppendToModelSpace(db, line);
  }

  ZcDbObjectId dashed, center, entityLayer, componentLayer;
};

TEST_F(DisplayProperties, ByLayerAndByBlockResolution) {
  const ZcDbObjectId byLayerEntity = AddLine(Aci(256), db->byLayerLinetype(), ZcDb::kLnWtByLayer);
  const ZcDbObjectId ownEntity = AddLine(Aci(1), db->continuousLinetype(), ZcDb::kLnWt070);

  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, componentLayer, ZcDb::kForRead), Zcad::eOk);
  ZcDbEntity* followsLayer = nullptr;
  ZcDbEntity* own = nullptr;
  ASSERT_EQ(zcdbOpenObject(followsLayer, byLayerEntity, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(zcdbOpenObject(own, ownEntity, ZcDb::kForRead), Zcad::eOk);

  // By layer: the component layer's values, whatever the entity.
  EXPECT_EQ(kxstConvertLogicalToRealColor(Aci(256), layer, own), Aci(5));
  EXPECT_EQ(kxstConvertLogicalToRealLinetype(db->byLayerLinetype(), layer, own), center);
  EXPECT_EQ(kxstConvertLogicalToRealLineweight(ZcDb::kLnWtByLayer, layer, own), ZcDb::kLnWt018);

  // By block inside an entity that is itself by layer: the ENTITY's layer,
  // not the component's.
  EXPECT_EQ(kxstConvertLogicalToRealColor(Aci(0), layer, followsLayer), Aci(3));
  EXPECT_EQ(kxstConvertLogicalToRealLinetype(db->byBlockLinetype(), layer, followsLayer), dashed);
  EXPECT_EQ(kxstConvertLogicalToRealLineweight(ZcDb::kLnWtByBlock, layer, followsLayer), ZcDb::kLnWt050);

  // By block inside an entity with its own values: the entity's.
  EXPECT_EQ(kxstConvertLogicalToRealColor(Aci(0), layer, own), Aci(1));
  EXPECT_EQ(kxstConvertLogicalToRealLinetype(db->byBlockLinetype(), layer, own), db->continuousLinetype());
  EXPECT_EQ(kxstConvertLogicalToRealLineweight(ZcDb::kLnWtByBlock, layer, own), ZcDb::kLnWt070);

  // Fixed values and the by-default line weight pass unchanged.
  ZcCmColor rgb;
  rgb.setRGB(1, 2, 3);
  EXPECT_EQ(kxstConvertLogicalToRealColor(rgb, layer, own), rgb);
  EXPECT_EQ(kxstConvertLogicalToRealColor(Aci(7), layer, followsLayer), Aci(7));
  EXPECT_EQ(kxstConvertLogicalToRealLinetype(dashed, layer, own), dashed);
  EXPECT_EQ(kxstConvertLogicalToRealLineweight(ZcDb::kLnWtByLwDefault, layer, followsLayer), ZcDb::kLnWtByLwDefault);
  EXPECT_EQ(kxstConvertLogicalToRealLineweight(ZcDb::kLnWt100, layer, followsLayer), ZcDb::kLnWt100);

  own->close();
  followsLayer->close();
  layer->close();
}

TEST_F(DisplayProperties, AnEntityLayerThatDoesNotOpenStandsForLayerZero) {
  const ZcDbObjectId id = AddLine(Aci(256), db->byLayerLinetype(), ZcDb::kLnWtByLayer);
  // Hold the entity's layer open for write, so that it cannot be read (as a
  // layer id a damaged drawing names): the colour by block of an entity by
  // layer is layer "0"'s.
  ZcDbLayerTableRecord* held = nullptr;
  ASSERT_EQ(zcdbOpenObject(held, entityLayer, ZcDb::kForWrite), Zcad::eOk);
  ZcDbEntity* entity = nullptr;
  ASSERT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead), Zcad::eOk);
  ZcDbLayerTableRecord* zero = nullptr;
  ASSERT_EQ(zcdbOpenObject(zero, db->layerZero(), ZcDb::kForRead), Zcad::eOk);
  const ZcCmColor zeroColour = zero->color();
  zero->close();
  ZcCmColor byLayer;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { byLayer = kxstConvertLogicalToRealColor(Aci(0), nullptr, entity); })
                   .has_value());
  EXPECT_EQ(byLayer.colorIndex(), zeroColour.colorIndex());
  entity->close();
  held->close();
}

TEST_F(DisplayProperties, MaskBackgroundColour) {
  const ZcCmColor model = kxstBackgroundColor(nullptr);
  EXPECT_EQ(model.colorMethod(), ZcCmEntityColor::kByColor);
  EXPECT_EQ(model.colorMethod(), 194);

  kxp::RecordingDraw draw;
  EXPECT_EQ(kxstBackgroundColor(&draw), model);  // screen drawing: the screen background
  draw.drawContext().setPlotGeneration(true);
  const ZcCmColor plot = kxstBackgroundColor(&draw);
  EXPECT_TRUE(plot.isByColor());
  EXPECT_EQ(plot.red(), 255);
  EXPECT_EQ(plot.green(), 255);
  EXPECT_EQ(plot.blue(), 255);

  // Model space and the layouts have their own screen backgrounds.
  ASSERT_EQ(db->setTilemode(false), Zcad::eOk);
  const ZcCmColor layout = kxstBackgroundColor(nullptr);
  EXPECT_TRUE(layout.isByColor());
  EXPECT_NE(layout, model);
  EXPECT_EQ(kxstBackgroundColor(&draw), plot);  // a plot stays white

  // The screen background follows the session's display colours.
  ZcColorSettings saved;
  ASSERT_TRUE(zcedGetCurrentColors(&saved));
  ZcColorSettings changed = saved;
  changed.dwGfxLayoutBkColor = 0x00302010;  // red 0x10, green 0x20, blue 0x30
  ASSERT_TRUE(zcedSetCurrentColors(&changed));
  const ZcCmColor custom = kxstBackgroundColor(nullptr);
  zcedSetCurrentColors(&saved);
  EXPECT_EQ(custom.red(), 0x10);
  EXPECT_EQ(custom.green(), 0x20);
  EXPECT_EQ(custom.blue(), 0x30);
}

TEST_F(DisplayProperties, TextWidthFollowsTheFontModel) {
  EXPECT_EQ(kxstTextWidth(CString(), 2.5, db->textstyle(), 0), 0.0);
  const double width = kxstTextWidth(CString(L"1234"), 2.0, db->textstyle(), 0);
  EXPECT_NEAR(width, kxp::TextMetrics::measure(L"1234", 2.0).width(), 1e-9);
  EXPECT_NEAR(width, 4 * 0.7 * 2.0, 0.3);  // four digit advances, give or take the side bearings
  EXPECT_NEAR(kxstTextWidth(CString(L"1234"), 4.0, db->textstyle(), 0), 2 * width, 1e-9);

  // Vertical: the X extent is the height of the line, not its length.
  const double across = kxstTextWidth(CString(L"1234"), 2.0, db->textstyle(), 1);
  EXPECT_NEAR(across, kxstTextWidth(CString(L"12345678"), 2.0, db->textstyle(), 1), 1e-9);
  EXPECT_NEAR(across, kxp::TextMetrics::measure(L"1234", 2.0).height(), 1e-9);
  EXPECT_LT(across, width);
}

TEST(ClipAndInside, Rectangle) {
  const ZcGeBoundBlock2d box(ZcGePoint2d(0, 0), ZcGePoint2d(10, 5));
  ZcGePoint3d a(-5, 2, 0), b(15, 2, 0);
  ASSERT_EQ(kxstClipLine(box, a, b), 1);
  EXPECT_NEAR(a.x, 0.0, 1e-12);
  EXPECT_NEAR(b.x, 10.0, 1e-12);
  EXPECT_NEAR(a.y, 2.0, 1e-12);
  ZcGePoint3d c(-5, 7, 0), d(15, 7, 0);
  EXPECT_EQ(kxstClipLine(box, c, d), 0);

  EXPECT_EQ(kxstIsPointInside(box, ZcGePoint2d(3, 3)), 1);
  EXPECT_EQ(kxstIsPointInside(box, ZcGePoint2d(10, 5)), 1);  // the boundary counts
  EXPECT_EQ(kxstIsPointInside(box, ZcGePoint2d(10.5, 3)), 0);
}

}  // namespace
