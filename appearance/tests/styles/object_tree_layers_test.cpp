// The layers the object managers take by name: found or made in the drawing
// they are given (not the working one), an existing layer left as it is.
#include <appearance/KxStObjectTree.h>

#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>

#include "AppearanceTestSupport.h"

#include <memory>

namespace {

class ObjectTreeLayers : public sttest::DrawingFixture {};

// The id of the layer of the name in a drawing, null when it has none.
ZcDbObjectId LayerOf(ZcDbDatabase* drawing, const wchar_t* name) {
  ZcDbLayerTable* table = nullptr;
  ZcDbObjectId id;
  if (drawing->getLayerTable(table, ZcDb::kForRead) != Zcad::eOk) return id;
  table->getAt(name, id);
  table->close();
  return id;
}

TEST_F(ObjectTreeLayers, MadeInTheGivenDrawingOnly) {
  auto other = std::make_unique<ZcDbDatabase>(true, false);
  const ZcDbObjectId made = kxst::layerIdOrNew(CString(L"Т_Трасса_1"), other.get());
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made.database(), other.get());
  EXPECT_EQ(LayerOf(other.get(), L"Т_Трасса_1"), made);
  EXPECT_TRUE(LayerOf(db, L"Т_Трасса_1").isNull());
  // Asked again, the same layer answers.
  EXPECT_EQ(kxst::layerIdOrNew(CString(L"Т_Трасса_1"), other.get()), made);
}

TEST_F(ObjectTreeLayers, AnExistingLayerKeepsItsState) {
  const ZcDbObjectId made = kxst::layerIdOrNew(CString(L"HIDDEN"), db);
  ASSERT_FALSE(made.isNull());
  ZcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(zcdbOpenObject(layer, made, ZcDb::kForWrite), Zcad::eOk);
  layer->setIsOff(true);
  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  layer->close();

  EXPECT_EQ(kxst::layerIdOrNew(CString(L"hidden"), db), made);  // names fold case
  ASSERT_EQ(zcdbOpenObject(layer, made, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(layer->isOff());
  EXPECT_TRUE(layer->isFrozen());
  EXPECT_TRUE(layer->isLocked());
  layer->close();
}

TEST_F(ObjectTreeLayers, NoDrawingOrABadNameGivesNoLayer) {
  EXPECT_TRUE(kxst::layerIdOrNew(CString(L"A"), nullptr).isNull());
  EXPECT_TRUE(kxst::layerIdOrNew(CString(L"A<B"), db).isNull());
  EXPECT_TRUE(LayerOf(db, L"A<B").isNull());
  // The managers' fallback for such a name is layer "0".
  EXPECT_EQ(kxst::layerOrZero(CString(L"A<B"), db), LayerOf(db, L"0"));
}

}  // namespace
