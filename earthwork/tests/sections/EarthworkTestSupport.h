// Shared helpers of the volumes module's tests: the module loaded the way
// the host loads it, and a current drawing prepared by every loaded module.
#pragma once

#include "KxDbVolumeMaterialSection.h"

#include <KxDbAlignment.h>
#include <KxDbCrossSection.h>
#include <KxDbSampleGroup.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <KxScTypes.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>

namespace vltest {

class ModuleEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxEarthworkModel20.zrx", false, false)); }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (const wchar_t* m : {L"KxEarthworkModel20.zrx", L"KxRoadwayModel20.zrx", L"KxCrossCutModel20.zrx",
                             L"KxProfileModel20.zrx", L"KxUtilityModel20.zrx", L"KxAlignmentModel20.zrx",
                             L"KxAppearance20.zrx"})
      if (zcrxAppIsLoaded(m)) zcrxUnloadModule(m, false);
  }
};

// A material section whose sample line a test may set (the compute-materials
// object does so in the drawing).
class SectionAccess : public KxDbVolumeMaterialSection {
public:
  using KxDbVolumeMaterialSection::createSurfacePolyline;
  using KxDbVolumeMaterialSection::setSampleLineId;
};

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
  ZcDbObjectId Add(ZcDbObject* object) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, object), Zcad::eOk);
    object->close();
    return id;
  }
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

  // A straight alignment along +X from the origin with its sections
  // container.
  void MakeAlignment(double length = 200.0) {
    auto* alignment = new KxDbAlignment();
    ASSERT_TRUE(alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(length, 0))));
    alignment->setName(CString(L"Трасса"));
    alignment->updateInfoPI(0);
    alignmentId = Append(alignment);
    auto* container = new KxDbSections();
    container->setAlignmentId(alignmentId);
    containerId = Append(container);
    Opened<KxDbAlignment> open(alignmentId, ZcDb::kForWrite);
    open->setSectionsId(containerId);
  }
  // A sample line by station, 10 to each side, filed into the container.
  ZcDbObjectId MakeLine(double station, double left = 10, double right = 10) {
    auto* line = new KxDbSampleLine();
    line->setStation(station);
    line->setGeometryWidth(1.5707963267948966, left, right);
    line->setSectionsId(containerId);
    const ZcDbObjectId id = Append(line);
    Opened<KxDbSampleLine> open(id, ZcDb::kForWrite);
    EXPECT_EQ(open->updateReferences(), 1);
    return id;
  }
  // A cross section of the line named as its source, with (offset, elevation)
  // points.
  ZcDbObjectId MakeSection(const ZcDbObjectId& lineId, const std::vector<std::pair<double, double>>& points,
                           const wchar_t* name) {
    auto* section = new KxDbCrossSection();
    section->setSampleLineId(lineId);
    section->setName(CString(name));
    for (const auto& [o, e] : points) section->pointAppend(o, e);
    const ZcDbObjectId id = Append(section);
    Opened<KxDbCrossSection> open(id, ZcDb::kForWrite);
    EXPECT_EQ(open->updateReferences(nullptr), 1);
    return id;
  }
  // A group of the chosen lines, in the given order.
  ZcDbObjectId MakeGroup(const std::vector<ZcDbObjectId>& lines) {
    auto* group = new KxDbSampleGroup();
    group->setSectionsId(containerId);
    group->setType(KxSc::kSampleGroupSelected);
    const ZcDbObjectId id = Append(group);
    Opened<KxDbSampleGroup> open(id, ZcDb::kForWrite);
    EXPECT_EQ(open->updateReferences(1, nullptr), 1);
    for (const ZcDbObjectId& line : lines) open->lineAppend(line);
    return id;
  }

  template <class T>
  struct Opened {
    T* object = nullptr;
    Opened(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForRead, bool erased = false) {
      EXPECT_EQ(zcdbOpenObject(object, id, mode, erased), Zcad::eOk);
    }
    ~Opened() {
      if (object) object->close();
    }
    T* operator->() const { return object; }
  };

  ZcDbDatabase* db = nullptr;
  ZcDbObjectId alignmentId, containerId;
};

}  // namespace vltest
