// What erasing and unerasing an alignment does to the objects around it: its
// place in its project's alignment root, and the labels other alignments
// list for it.
#include "KxAgExports.h"
#include "KxAgObjectManager.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"

#include "AlignmentTestSupport.h"

#include <db/Database.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

namespace {

const GUID kLinksProject = {0x5a17e0c1, 0x21, 0x32, {8, 7, 6, 5, 4, 3, 2, 1}};

class AlignmentLinks : public agkit::ModuleFixture {
protected:
  void SetUp() override {
    kxutSetProjectData(1, kLinksProject);
    agkit::ModuleFixture::SetUp();
  }
  void TearDown() override {
    agkit::CloseDrawings();
    agkit::ModuleFixture::TearDown();
    kxutSetProjectData(0, GUID_NULL);
  }
  // An alignment of the project, appended to the working drawing.
  static ZcDbObjectId AddAlignment(int number) {
    auto* a = new KxDbAlignment();
    agkit::RoadPlan(a->plan());
    a->setNumber(number);
    a->setHasProject(1);
    a->setProjectGUID(kLinksProject);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
    a->close();
    return id;
  }
  static void Erase(const ZcDbObjectId& id, bool erasing) {
    KxDbAlignment* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForWrite, true), Zcad::eOk);
    EXPECT_EQ(a->erase(erasing), Zcad::eOk);
    a->close();
  }
};

// An alignment erased and unerased again is filed back under its number:
// left out of its project's root, the project would no longer find it.
TEST_F(AlignmentLinks, UnerasedAlignmentIsFoundByItsProjectAgain) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxAgObjectManager& objects = *kxagObjectManager();
  const ZcDbObjectId id = AddAlignment(12);
  ASSERT_EQ(objects.alignmentId(12, db), id);
  Erase(id, true);
  EXPECT_TRUE(objects.alignmentId(12, db).isNull());
  Erase(id, false);
  EXPECT_EQ(objects.alignmentId(12, db), id);
}

// Erasing an alignment of a drawing that is not the working one erases the
// labels the other alignments of its drawing list for it, and takes them out
// of their sets: walking the working drawing instead would leave them
// standing for an alignment that is gone.
TEST_F(AlignmentLinks, LabelsListedForAnErasedAlignmentGoInItsOwnDrawing) {
  ZcApDocument* first = agkit::OpenDrawing();
  ZcApDocument* second = agkit::OpenDrawing();
  const ZcDbObjectId erased = AddAlignment(1), other = AddAlignment(2);
  auto* label = new KxDbAlignmentLabel();
  label->setAlignment(erased);
  ZcDbObjectId labelId;
  ASSERT_EQ(kxdbAppendEntityWithID(label, labelId, 1), 0);
  label->close();
  {
    KxDbAlignment* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, other, ZcDb::kForWrite), Zcad::eOk);
    a->labelSet().labelAppend(labelId);
    a->close();
  }
  ASSERT_EQ(erased.database(), second->database());
  zcdbHostApplicationServices()->setWorkingDatabase(first->database());

  Erase(erased, true);
  {
    KxDbAlignmentLabel* l = nullptr;
    ASSERT_EQ(zcdbOpenObject(l, labelId, ZcDb::kForRead, true), Zcad::eOk);
    EXPECT_TRUE(l->isErased());
    l->close();
  }
  KxDbAlignment* a = nullptr;
  ASSERT_EQ(zcdbOpenObject(a, other, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(a->labelSet().labelCount(), 0);
  a->close();
}

}  // namespace
