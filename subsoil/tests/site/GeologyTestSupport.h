// Shared helpers of the geology module's tests: the module loaded the way the
// host loads it, a drawing prepared by it, and objects of a site made in it.
#pragma once

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBorehole.h"
#include "KxDbGeologyElement.h"
#include "KxDbGeologySite.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>

namespace gotest {

class ModuleEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxSubsoilModel20.zrx", false, false)); }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (const wchar_t* m : {L"KxSubsoilModel20.zrx", L"KxCrossCutModel20.zrx", L"KxProfileModel20.zrx",
                             L"KxUtilityModel20.zrx", L"KxAlignmentModel20.zrx", L"KxAppearance20.zrx"})
      if (zcrxAppIsLoaded(m)) zcrxUnloadModule(m, false);
  }
};

// A current drawing prepared by every loaded module (geology branch,
// object root, reactor).
class Drawing : public ::testing::Test {
protected:
  void SetUp() override {
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    db = doc->database();
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  }

  // Adds a non-graphical object to the database and closes it.
  ZcDbObjectId Add(ZcDbObject* object) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, object), Zcad::eOk);
    object->close();
    return id;
  }
  // Appends an entity to model space and closes it.
  ZcDbObjectId Append(ZcDbEntity* entity) {
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
    ZcDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForWrite), Zcad::eOk);
    table->close();
    ZcDbObjectId id;
    EXPECT_EQ(space->appendZcDbEntity(id, entity), Zcad::eOk);
    space->close();
    entity->close();
    return id;
  }
  ZcDbObjectId MakeSite() { return Add(new KxDbGeologySite()); }
  ZcDbObjectId MakeElement(const ZcDbObjectId& site, const wchar_t* name) {
    auto* element = new KxDbGeologyElement();
    element->setGeologySiteId(site);
    element->setName(CString(name));
    const ZcDbObjectId id = Append(element);
    Enter<KxDbGeologyElement>(id);
    return id;
  }
  ZcDbObjectId MakeAquifer(const ZcDbObjectId& site, const wchar_t* name) {
    auto* aquifer = new KxDbGeologyAquifer();
    aquifer->setGeologySiteId(site);
    aquifer->setName(CString(name));
    const ZcDbObjectId id = Add(aquifer);
    Enter<KxDbGeologyAquifer>(id);
    return id;
  }
  // A borehole at (x, 0) with its mouth at `mouth` and the intervals given.
  ZcDbObjectId MakeBorehole(const ZcDbObjectId& site, double x, double mouth,
                            std::initializer_list<std::pair<ZcDbObjectId, double>> intervals) {
    auto* borehole = new KxDbGeologyBorehole();
    borehole->setGeologySiteId(site);
    borehole->setPosition(ZcGePoint3d(x, 0, mouth));
    for (const auto& [element, power] : intervals) borehole->elementAppend(element, power);
    const ZcDbObjectId id = Append(borehole);
    KxDbGeologySite* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite), Zcad::eOk);
    open->boreholeAppend(id);
    open->close();
    return id;
  }
  template <class T>
  void Enter(const ZcDbObjectId& id) {
    T* object = nullptr;
    ASSERT_EQ(zcdbOpenObject(object, id, ZcDb::kForWrite), Zcad::eOk);
    object->updateReferences();
    object->close();
  }

  ZcDbDatabase* db = nullptr;
};

// Damaged copies of a good record read into fresh objects: each is read or
// refused, and a refused one leaves the object as it was built.
template <class T>
std::pair<int, int> MutateInto(const std::vector<std::uint8_t>& good, int rounds, std::uint32_t seed) {
  return kxp::testing::mutateRecord(good, rounds, seed, [](const std::vector<std::uint8_t>& bytes) {
    T target;
    const auto clean = kxp::testing::filedBytes(target);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    if (es != Zcad::eOk) {
      EXPECT_EQ(kxp::testing::filedBytes(target), clean);
    }
    return es;
  });
}

}  // namespace gotest
