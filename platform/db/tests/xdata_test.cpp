// Extended data and registered applications; extension dictionaries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <db/AdsNames.h>
#include <db/Database.h>
#include <db/Dictionary.h>
#include <db/HostApplicationServices.h>
#include <db/RegAppTable.h>
#include <db/RegAppTableRecord.h>
#include <db/Resbuf.h>
#include <db/ResbufDxfFiler.h>
#include <db/Xrecord.h>

#include "TestObjects.h"

namespace {

// Gives each test a database holding one test object, whose id is kept for reopening it.
class XDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxtest::RegisterTestClasses();
    id = kxtest::AddTestObject(db, 1);
  }
  // Returns the object still open for write; the caller must close it before opening it again by
  // id.
  KxTestObject* openW() {
    KxTestObject* obj = nullptr;
    EXPECT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    return obj;
  }
  ZcDbDatabase db;
  ZcDbObjectId id;
};

TEST_F(XDataTest, UnregisteredApplicationIsRefused) {
  KxTestObject* obj = openW();
  // The list is pairs of group code and value, ended by 0. The same chain is offered twice, first
  // before and then after its application is registered.
  resbuf* data = zcutBuildList(1001, L"GENERAL_TABLE", 1005, L"1F", 0);
  EXPECT_EQ(obj->setXData(data), Zcad::eRegappIdNotFound);
  // The refused call must leave nothing behind on the object.
  EXPECT_EQ(obj->xData(L"GENERAL_TABLE"), nullptr);
  ASSERT_EQ(kxp::RegisterApplication(&db, L"GENERAL_TABLE"), Zcad::eOk);
  EXPECT_EQ(kxp::RegisterApplication(&db, L"general_table"), Zcad::eOk);  // already there
  EXPECT_EQ(kxp::RegisterApplication(&db, L"BAD|NAME"), Zcad::eInvalidSymbolTableName);
  ASSERT_EQ(obj->setXData(data), Zcad::eOk);
  // Application names match without regard to case. The returned chain belongs to the caller, who
  // releases it.
  resbuf* back = obj->xData(L"general_table");
  EXPECT_TRUE(kxp::resbufChainEqual(back, data));
  zcutRelRb(back);
  zcutRelRb(data);
  obj->close();

  ZcDbRegAppTable* table = nullptr;
  ASSERT_EQ(db.getRegAppTable(table, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(table->has(L"ACAD"));
  EXPECT_TRUE(table->has(L"General_Table"));
  // ACAD is there from the start and GENERAL_TABLE was added. The repeat in lower case and the
  // invalid name added no record.
  EXPECT_EQ(table->recordIds().length(), 2);
  table->close();
}

TEST_F(XDataTest, ApplicationsAreReplacedSeparatelyAndRemovedByNameAlone) {
  kxp::RegisterApplication(&db, L"A");
  kxp::RegisterApplication(&db, L"B");
  KxTestObject* obj = openW();
  resbuf* a = zcutBuildList(1001, L"A", 1000, L"a1", 1070, 5, 0);
  resbuf* b = zcutBuildList(1001, L"B", 1040, 2.5, 0);
  ASSERT_EQ(obj->setXData(a), Zcad::eOk);
  ASSERT_EQ(obj->setXData(b), Zcad::eOk);
  // Data is replaced per application as a whole: after this call A holds only a2, with neither a1
  // nor the integer 5 left, while B is untouched.
  resbuf* a2 = zcutBuildList(1001, L"A", 1000, L"a2", 0);
  ASSERT_EQ(obj->setXData(a2), Zcad::eOk);
  resbuf* gotA = obj->xData(L"A");
  resbuf* gotB = obj->xData(L"B");
  EXPECT_TRUE(kxp::resbufChainEqual(gotA, a2));
  EXPECT_TRUE(kxp::resbufChainEqual(gotB, b));
  zcutRelRb(gotA);
  zcutRelRb(gotB);
  EXPECT_TRUE(obj->isModifiedXData());

  // An application name with no items after it removes that application's data.
  resbuf* onlyName = zcutBuildList(1001, L"A", 0);
  ASSERT_EQ(obj->setXData(onlyName), Zcad::eOk);
  EXPECT_EQ(obj->xData(L"A"), nullptr);
  // Without a name, xData() returns the data of all applications; only B's is left.
  resbuf* all = obj->xData();
  EXPECT_TRUE(kxp::resbufChainEqual(all, b));
  zcutRelRb(all);

  // Items outside the extended-data codes are refused.
  resbuf* wrong = zcutBuildList(1001, L"B", 1, L"text", 0);
  EXPECT_EQ(obj->setXData(wrong), Zcad::eInvalidResBuf);
  // Too much data.
  std::wstring big(9000, L'x');
  resbuf* huge = zcutBuildList(1001, L"B", 1000, big.c_str(), 0);
  EXPECT_EQ(obj->setXData(huge), Zcad::eXdataSizeExceeded);
  // setXData does not take over its argument, whether it succeeds or fails, so all six chains are
  // released here.
  for (resbuf* r : {a, b, a2, onlyName, wrong, huge}) zcutRelRb(r);
  obj->close();
}

TEST_F(XDataTest, ExtensionDictionaryFollowsItsObject) {
  KxTestObject* obj = openW();
  ASSERT_EQ(obj->createExtensionDictionary(), Zcad::eOk);
  EXPECT_EQ(obj->createExtensionDictionary(), Zcad::eAlreadyInDb);
  const ZcDbObjectId ext = obj->extensionDictionary();
  obj->close();
  ZcDbDictionary* dict = nullptr;
  ASSERT_EQ(zcdbOpenObject(dict, ext, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(dict->ownerId(), id);
  auto* xr = new ZcDbXrecord();
  ZcDbObjectId xrId;
  // Gives the dictionary an entry, which the refusal below depends on.
  dict->setAt(L"data", xr, xrId);
  xr->close();
  dict->close();

  obj = openW();
  // A dictionary with entries cannot be released. Erasing the owning object still works and
  // carries on to the dictionary and then to the record in it.
  EXPECT_EQ(obj->releaseExtensionDictionary(), Zcad::eContainerNotEmpty);
  ASSERT_EQ(obj->erase(), Zcad::eOk);
  obj->close();
  EXPECT_TRUE(ext.isErased());
  EXPECT_TRUE(xrId.isErased());
}

TEST_F(XDataTest, AdsNamesMapToIds) {
  ads_name name;
  ASSERT_EQ(zcdbGetZdsName(name, id), Zcad::eOk);
  ZcDbObjectId back;
  ASSERT_EQ(zcdbGetObjectId(back, name), Zcad::eOk);
  EXPECT_EQ(back, id);
  ads_name zero = {0, 0};
  EXPECT_EQ(zcdbGetObjectId(back, zero), Zcad::eNullObjectId);
  // Keeps the database half of a valid name and replaces the object half; noDb below does the
  // reverse. Both must be rejected by lookup.
  ads_name forged = {0x7FFFFFF, name[1]};
  EXPECT_EQ(zcdbGetObjectId(back, forged), Zcad::eInvalidAdsName);
  ads_name noDb = {name[0], 999999};
  EXPECT_EQ(zcdbGetObjectId(back, noDb), Zcad::eInvalidAdsName);
  // back held a valid id from the first lookup, so this shows that failure leaves a null id, not
  // the earlier one.
  EXPECT_TRUE(back.isNull());
}

TEST_F(XDataTest, WorkingDatabaseAndRegApp) {
  EXPECT_EQ(zcdbRegApp(L"X"), RTERROR);  // no working database
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  EXPECT_EQ(zcdbCurDwg(), &db);
  EXPECT_EQ(zcdbRegApp(L"GENERAL_LABEL"), RTNORM);
  ZcDbRegAppTable* table = nullptr;
  ASSERT_EQ(db.getRegAppTable(table), Zcad::eOk);
  EXPECT_TRUE(table->has(L"GENERAL_LABEL"));
  table->close();
  // The database goes away with the fixture, so the global pointer to it must be cleared. The
  // first check of this test also needs it to be null.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST_F(XDataTest, ObjectWithXDataRoundTripsThroughDxf) {
  kxp::RegisterApplication(&db, L"APP");
  KxTestObject* obj = openW();
  obj->setValue(42);
  obj->setText(L"Текст");
  obj->setPoint(ZcGePoint3d(0.1, 0.2, 0.3));
  resbuf* xd = zcutBuildList(1001, L"APP", 1000, L"v", 1040, 2.0, 1070, 3, 0);
  ASSERT_EQ(obj->setXData(xd), Zcad::eOk);
  obj->addPersistentReactor(db.namedObjectsDictionaryId());
  // The filer works on the same database, where APP is registered and the reactor's id is valid,
  // so both can be resolved on reading.
  kxp::ResbufDxfFiler f(ZcDb::kFileFiler, &db);
  ASSERT_EQ(obj->dxfOut(&f), Zcad::eOk);
  obj->close();

  f.rewind();
  // The copy is never added to a database; it receives everything from the filer.
  KxTestObject copy;
  ASSERT_EQ(copy.dxfIn(&f), Zcad::eOk);
  // Reading must consume exactly what dxfOut wrote, with no groups left over.
  EXPECT_TRUE(f.atEOF());
  EXPECT_EQ(copy.value(), 42);
  EXPECT_EQ(copy.text(), CString(L"Текст"));
  EXPECT_TRUE(copy.point().isEqualTo(ZcGePoint3d(0.1, 0.2, 0.3)));
  EXPECT_TRUE(copy.hasPersistentReactor(db.namedObjectsDictionaryId()));
  resbuf* back = copy.xData(L"APP");
  EXPECT_TRUE(kxp::resbufChainEqual(back, xd));
  zcutRelRb(back);
  zcutRelRb(xd);
}

}  // namespace

// The registered applications are a symbol table like the others: records
// renamed are found under the new name only, iterated in the order they
// were added, and the table and its records file their state so that a
// drawing read back has the same applications.
TEST_F(XDataTest, RegisteredApplicationsAreASymbolTable) {
  ASSERT_EQ(kxp::RegisterApplication(&db, L"Roads"), Zcad::eOk);
  ASSERT_EQ(kxp::RegisterApplication(&db, L"Bridges"), Zcad::eOk);
  ZcDbRegAppTable* table = nullptr;
  ASSERT_EQ(db.getRegAppTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbRegAppTableRecord* rec = nullptr;
  // Lookup ignores case, but the record keeps the spelling it was registered with.
  ASSERT_EQ(table->getAt(L"ROADS", rec, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_STREQ(rec->getName(), L"Roads");
  // The clash with Bridges is found regardless of case, and the record keeps its old name, so the
  // next rename starts from Roads.
  EXPECT_EQ(rec->setName(L"BRIDGES"), Zcad::eDuplicateRecordName);
  EXPECT_EQ(rec->setName(L"Streets"), Zcad::eOk);
  rec->close();
  EXPECT_FALSE(table->has(L"Roads"));
  EXPECT_TRUE(table->has(L"streets"));
  std::vector<std::wstring> names;
  ZcDbRegAppTableIterator* it = nullptr;
  // The caller owns the iterator and deletes it after the loop. Each record it opens is closed
  // before the next step.
  ASSERT_EQ(table->newIterator(it), Zcad::eOk);
  for (; !it->done(); it->step()) {
    ZcDbRegAppTableRecord* r = nullptr;
    ASSERT_EQ(it->getRecord(r), Zcad::eOk);
    names.push_back(r->getName());
    r->close();
  }
  delete it;
  // Renaming keeps a record's position: Streets stands second, where Roads was added.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"ACAD", L"Streets", L"Bridges"}));
  table->close();

  // The process id keeps test runs going on at the same time from writing to the same file.
  const std::string path = ::testing::TempDir() + "kx-regapps-" + std::to_string(::getpid()) + ".kxd";
  const std::wstring wpath(path.begin(), path.end());
  ASSERT_EQ(db.saveAs(wpath.c_str()), Zcad::eOk);
  // Built without a default drawing, because readDwgFile supplies the contents.
  ZcDbDatabase reread(false, true);
  ASSERT_EQ(reread.readDwgFile(wpath.c_str()), Zcad::eOk);
  std::remove(path.c_str());
  ASSERT_EQ(reread.getRegAppTable(table, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(table->has(L"STREETS"));
  EXPECT_TRUE(table->has(L"Bridges"));
  EXPECT_FALSE(table->has(L"Roads"));
  // ACAD, Streets and Bridges: the renamed record is stored once, under its new name.
  EXPECT_EQ(table->recordIds().length(), 3);
  table->close();
}
