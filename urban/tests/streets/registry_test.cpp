// The street registry of the open documents: registration rules, the update
// queue and the flags, independence of documents and release at unload.
#include "KxDbStreet.h"
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"

#include "UrbanTestSupport.h"

#include <dbent/Line.h>

#include <gtest/gtest.h>

namespace {

// The registry functions take no document and work on the record of the current one. Opening a
// drawing makes it current, so each test starts on the record of its own new document.
class StreetRegistry : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    m_doc = cvtest::OpenDrawing();
  }

  ZcDbObjectId AddStreet(std::initializer_list<ZcGePoint3d> points, bool endExtended = false) {
    auto* street = new KxDbStreet();
    for (const ZcGePoint3d& p : points) {
      auto* v = new KxRsStreetVertex();
      v->setVertex(p);
      v->appendWidth(0.0, 0.0);
      street->appendVertex(v);
    }
    street->setEndExtended(endExtended);
    return kxp::testing::AppendToModelSpace(m_doc->database(), street);
  }

  ZcApDocument* m_doc = nullptr;
};

TEST_F(StreetRegistry, RegistersOnlyStreetsThatCanJoin) {
  const ZcDbObjectId good = AddStreet({ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)});
  const ZcDbObjectId single = AddStreet({ZcGePoint3d(0, 0, 0)});
  const ZcDbObjectId same = AddStreet({ZcGePoint3d(5, 5, 0), ZcGePoint3d(5, 5, 0)});
  // The first two points coincide and the end is extended. The distinct third point does not make
  // the street eligible, so it is refused like the one above.
  const ZcDbObjectId sameExtended =
      AddStreet({ZcGePoint3d(5, 5, 0), ZcGePoint3d(5, 5, 0), ZcGePoint3d(9, 9, 0)}, true);
  const ZcDbObjectId line = kxp::testing::AppendToModelSpace(m_doc->database(), new ZcDbLine(ZcGePoint3d(), ZcGePoint3d(1, 1, 0)));
  const ZcDbObjectId street3d = kxp::testing::AppendToModelSpace(m_doc->database(), new KxDbStreet3D());
  // It has a single vertex, like the refused street above, yet its id is accepted once it is
  // erased: the geometry rules do not keep an erased street out.
  const ZcDbObjectId erased = AddStreet({ZcGePoint3d(0, 0, 0)});
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, erased, ZcDb::kForWrite), Zcad::eOk);
  obj->erase();
  obj->close();

  // Eight ids are offered and three stay, in the order offered. The second offer of the first
  // street adds nothing.
  for (const ZcDbObjectId& id : {good, single, same, sameExtended, line, street3d, erased, good}) addAllStreetId(id);
  const ZcDbObjectIdArray& ids = kxcvStreetDocData()->allStreetIds;
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[0], good);
  EXPECT_EQ(ids[1], street3d);
  EXPECT_EQ(ids[2], erased);

  // This id was never registered, and removing it leaves the list alone. Removing the first entry
  // below moves the others up by one.
  eraseAllStreetIdAt(single);
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 3);
  eraseAllStreetIdAt(good);
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds[0], street3d);
  eraseAllStreetId();
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 0);
}

TEST_F(StreetRegistry, QueueAndFlags) {
  const ZcDbObjectId a = AddStreet({ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)});
  addAllStreetId(a);
  addStreetIdsToUpdate(a);
  // Unlike the registry, the queue keeps duplicates, so the same street counts twice. Reading
  // outside 0 to 1 gives a null id.
  addStreetIdsToUpdate(a);
  EXPECT_EQ(getStreetIdsToUpdateNum(), 2);
  EXPECT_EQ(getStreetIdsToUpdateAt(1), a);
  EXPECT_TRUE(getStreetIdsToUpdateAt(2).isNull());
  EXPECT_TRUE(getStreetIdsToUpdateAt(-1).isNull());

  setCreationProcess(1);
  EXPECT_EQ(CreationIsInProcess(), 1);
  // The call stores its argument and returns the value held before. Passing 1 gives the old 0,
  // passing 0 then gives 1, and the next call gives 0 again.
  EXPECT_EQ(NeedStreetsToUpdate(1), 0);
  EXPECT_EQ(NeedStreetsToUpdate(0), 1);
  EXPECT_EQ(NeedStreetsToUpdate(0), 0);
  EXPECT_EQ(NeedStreetsToReload(1), 0);

  // Empties the registry and the queue but not the flags: the creation flag is still 1, and the
  // reload flag set just above is still there to be returned.
  EraseAll();
  EXPECT_EQ(getStreetIdsToUpdateNum(), 0);
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 0);
  EXPECT_EQ(CreationIsInProcess(), 1);
  EXPECT_EQ(NeedStreetsToReload(0), 1);
  eraseStreetIdsToUpdateAll();
  EXPECT_EQ(getStreetIdsToUpdateNum(), 0);
}

TEST_F(StreetRegistry, DocumentsKeepTheirOwnRecordsUntilUnload) {
  const ZcDbObjectId a = AddStreet({ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0)});
  addAllStreetId(a);
  setCreationProcess(1);
  ZcApDocument* second = cvtest::OpenDrawing();
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 0);
  EXPECT_EQ(CreationIsInProcess(), 0);
  // Back on the first document its one street is found again, so switching documents neither moves
  // nor clears a record.
  zcDocManager->setCurDocument(m_doc, ZcAp::kNone, true);
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 1);
  EXPECT_NE(second, m_doc);

  // The records go with the module.
  ASSERT_TRUE(zcrxUnloadModule(L"KxUrbanModel20.zrx", false));
  ASSERT_TRUE(zcrxLoadModule(L"KxUrbanModel20.zrx", false, false));
  // The first document is still open and current, and had one street and the creation flag set.
  // Zeros here show that unloading dropped its record, not that the document changed.
  EXPECT_EQ(kxcvStreetDocData()->allStreetIds.length(), 0);
  EXPECT_EQ(CreationIsInProcess(), 0);
}

}  // namespace
