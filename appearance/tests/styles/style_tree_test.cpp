// What the module style managers share when they enter new objects in their
// folders: a free name gets the new object, a taken name, a missing folder or
// no drawing makes nothing; the hook for contents that look up the drawing
// runs once the drawing holds the object; node data and entries by id.
#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStStyleTree.h>

#include <db/Database.h>

#include "AppearanceTestSupport.h"

namespace {

class StyleTreeEntering : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    db = sttest::OpenDrawing()->database();
    auto* node = new KxDbTreeNode(CString(L"Folder"), 0);
    ASSERT_EQ(db->addZcDbObject(folder, node), Zcad::eOk);
    node->close();
  }

  // A new style entered under `name` by the shared steps; counts the calls
  // of the maker.
  ZcDbObjectId Enter(const ZcDbObjectId& folderId, const wchar_t* name, ZcDbDatabase* into) {
    return kxst::newInFolder(folderId, CString(name), into, [this] {
      ++made;
      return new KxDbTableStyle();
    });
  }

  std::vector<ZcDbObjectId> Entries() {
    ZcDbObjectIdArray ids;
    EXPECT_TRUE(kxst::treeEntries(folder, ids));
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }

  ZcDbDatabase* db = nullptr;
  ZcDbObjectId folder;
  int made = 0;
};

TEST_F(StyleTreeEntering, AFreeNameGetsTheNewObjectOwnedByTheFolderAndClosed) {
  const ZcDbObjectId id = Enter(folder, L"Стандартный", db);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(kxst::treeEntry(folder, CString(L"СТАНДАРТНЫЙ")), id);
  EXPECT_EQ(Entries(), std::vector<ZcDbObjectId>{id});
  // Closed by the steps: it opens for write again, owned by the folder.
  KxDbTableStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(style->ownerId(), folder);
  style->close();
  // The folder was closed too.
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForWrite), Zcad::eOk);
  node->close();
}

TEST_F(StyleTreeEntering, NothingIsMadeWhereTheNameIsTakenTheFolderMissingOrNoDrawing) {
  const ZcDbObjectId first = Enter(folder, L"Стандартный", db);
  ASSERT_FALSE(first.isNull());
  made = 0;
  const struct {
    const char* what;
    ZcDbObjectId folderId;
    const wchar_t* name;
    ZcDbDatabase* into;
  } cases[] = {
      {"the name in other letter case", folder, L"стандартный", db},
      {"no folder", ZcDbObjectId::kNull, L"Другой", db},
      {"no drawing", folder, L"Другой", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Enter(c.folderId, c.name, c.into).isNull());
  }
  EXPECT_EQ(made, 0);
  EXPECT_EQ(Entries(), std::vector<ZcDbObjectId>{first});
}

TEST_F(StyleTreeEntering, TheAddedHookRunsOnTheObjectInTheDrawingBeforeItCloses) {
  static ZcDbObjectId seenId;
  static ZcDbDatabase* seenDb;
  static bool seenWritable;
  seenId = ZcDbObjectId::kNull;
  seenDb = nullptr;
  seenWritable = false;
  const ZcDbObjectId id = kxst::newInFolder(
      folder, CString(L"Набор"), db, [] { return new KxDbTableStyle(); },
      [](ZcDbObject* object) {
        seenId = object->objectId();
        seenDb = object->database();
        seenWritable = object->isWriteEnabled();
      });
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(seenId, id);
  EXPECT_EQ(seenDb, db);
  EXPECT_TRUE(seenWritable);
}

TEST_F(StyleTreeEntering, AMakerThatGivesNothingLeavesTheFolderAsItWas) {
  EXPECT_TRUE(kxst::newInFolder(folder, CString(L"Пусто"), db, []() -> ZcDbObject* { return nullptr; }).isNull());
  EXPECT_TRUE(Entries().empty());
}

TEST_F(StyleTreeEntering, NodeDataAndEntriesByIdAnswerFalseForAMissingNode) {
  ASSERT_TRUE(kxst::setTreeData(folder, 3));
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, folder, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(node->data(), 3);
  node->close();

  EXPECT_FALSE(kxst::setTreeData(ZcDbObjectId::kNull, 3));
  ZcDbObjectIdArray ids;
  ids.append(folder);
  EXPECT_FALSE(kxst::treeEntries(ZcDbObjectId::kNull, ids));
  EXPECT_EQ(ids.length(), 1);  // left as it was
  // A node entered by id; a node that is missing takes nothing.
  EXPECT_FALSE(kxst::enterInNode(folder, CString(L"Настройки"), new KxDbTableStyle(), db).isNull());
  EXPECT_TRUE(kxst::enterInNode(ZcDbObjectId::kNull, CString(L"Настройки"), new KxDbTableStyle(), db).isNull());
  EXPECT_EQ(Entries().size(), 1u);
}

}  // namespace
