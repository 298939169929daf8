// What erasing keeps linked: a sample line, a cross-section source and a
// sample-line group whose erase is refused (a dependent on a locked layer)
// stay in their style's list of users; a section erased and unerased by
// itself is listed at its sample line again.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"

#include <appearance/KxDbLabelStyle.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>

#include <functional>

namespace {

class EraseLinks : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* layer = new ZcDbLayerTableRecord();
    layer->setName(L"Закрытый");
    layer->setIsLocked(true);
    EXPECT_EQ(table->add(lockedId, layer), Zcad::eOk);
    layer->close();
    table->close();
  }
  // A manual section of the line on the locked layer, of the source when
  // one is given, listed at the line.
  ZcDbObjectId LockedSection(const ZcDbObjectId& lineId, const ZcDbObjectId& sourceId = ZcDbObjectId::kNull) {
    auto* section = new KxDbCrossSection();
    section->setSampleLineId(lineId);
    section->setSourceId(sourceId);
    section->setLayer(lockedId);
    section->pointAppend(0, 0);
    const ZcDbObjectId id = Append(section);
    Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->sectionAppend(id);
    return id;
  }
  ZcDbObjectId lockedId;
};

TEST_F(EraseLinks, ARefusedEraseKeepsTheStyleReference) {
  struct Case {
    const char* what;
    std::function<ZcDbObjectId()> make;  // an object with a dependent on the locked layer
  };
  const std::vector<Case> cases = {
      {"sample line",
       [&] {
         const ZcDbObjectId line = MakeLine(10.0);
         LockedSection(line);
         return line;
       }},
      {"cross-section source",
       [&] {
         auto* source = new KxDbCrossSectionSource();
         source->setSectionsId(containerId);
         const ZcDbObjectId id = Append(source);
         EXPECT_EQ(Opened<KxDbCrossSectionSource>(id, ZcDb::kForWrite)->updateReferences(nullptr), 1);
         LockedSection(MakeLine(20.0), id);
         return id;
       }},
      {"sample-line group",
       [&] {
         auto* view = new KxDbSectionView();
         view->setLayer(lockedId);
         const ZcDbObjectId viewId = Append(view);
         auto* viewGroup = new KxDbSectionViewGroup();
         viewGroup->viewAppend(viewId);
         const ZcDbObjectId viewGroupId = Append(viewGroup);
         auto* group = new KxDbSampleGroup();
         group->setSectionsId(containerId);
         group->viewGroupAppend(viewGroupId);
         const ZcDbObjectId id = Append(group);
         EXPECT_EQ(Opened<KxDbSampleGroup>(id, ZcDb::kForWrite)->updateReferences(0, nullptr), 1);
         return id;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcDbObjectId styleId = Add(new KxDbLabelStyle());
    const ZcDbObjectId id = c.make();
    Opened<KxDbStyleEntity>(id, ZcDb::kForWrite)->setStyleId(styleId);
    EXPECT_EQ(Opened<KxDbLabelStyle>(styleId)->referenceEntityCount(), 1);
    {
      Opened<KxDbStyleEntity> open(id, ZcDb::kForWrite);
      EXPECT_EQ(static_cast<int>(open->erase()), 87);
    }
    EXPECT_FALSE(id.isErased());
    ZcDbObjectIdArray users;
    Opened<KxDbLabelStyle>(styleId)->referenceEntityGetArray(users);
    EXPECT_EQ(users.length(), 1);
    EXPECT_TRUE(users.contains(id));
  }
}

// A section erased by itself leaves its line's list; unerased, it is listed
// again (removed a second time, it would be left out of the line for good).
TEST_F(EraseLinks, AnUnerasedSectionIsListedAtItsLineAgain) {
  const ZcDbObjectId line = MakeLine(10.0);
  const ZcDbObjectId section = MakeSection(line, {{-10, 1}, {10, 2}}, L"Земля");
  ASSERT_EQ(Opened<KxDbSampleLine>(line)->sectionCount(), 1);
  ASSERT_EQ(Opened<KxDbCrossSection>(section, ZcDb::kForWrite)->erase(), Zcad::eOk);
  EXPECT_EQ(Opened<KxDbSampleLine>(line)->sectionCount(), 0);
  ASSERT_EQ(Opened<KxDbCrossSection>(section, ZcDb::kForWrite, true)->erase(false), Zcad::eOk);
  Opened<KxDbSampleLine> open(line);
  ASSERT_EQ(open->sectionCount(), 1);
  EXPECT_EQ(open->sectionAt(0), section);
}

}  // namespace
