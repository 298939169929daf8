// Shared helpers of the corridors module's tests: the module loaded the way
// the host loads it, and a current drawing prepared by every loaded module.
#pragma once

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>

namespace crtest {

class ModuleEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxRoadwayModel20.zrx", false, false)); }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (const wchar_t* m : {L"KxRoadwayModel20.zrx", L"KxCrossCutModel20.zrx", L"KxProfileModel20.zrx",
                             L"KxUtilityModel20.zrx", L"KxAlignmentModel20.zrx", L"KxAppearance20.zrx"})
      if (zcrxAppIsLoaded(m)) zcrxUnloadModule(m, false);
  }
};

// A current drawing that every loaded module prepared (style trees,
// settings, object trees).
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

  template <class T>
  struct Opened {
    T* object = nullptr;
    explicit Opened(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForRead) {
      EXPECT_EQ(zcdbOpenObject(object, id, mode), Zcad::eOk);
    }
    ~Opened() {
      if (object) object->close();
    }
    T* operator->() const { return object; }
  };

  ZcDbDatabase* db = nullptr;
};

}  // namespace crtest
