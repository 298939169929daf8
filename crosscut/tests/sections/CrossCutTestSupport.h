// Shared helpers of the sections module's tests: the module loaded the way
// the host loads it, drawings to work in, a straight alignment with its
// sections container, sample lines and sections built in a drawing.
#pragma once

#include "KxDbCrossSection.h"
#include "KxDbSampleLine.h"
#include "KxDbSections.h"
#include "KxRsCrossSectionPoint.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <toolkit/KxUtTextHeight.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace sctest {

class ModuleEnvironment : public ::testing::Environment {
public:
  void SetUp() override { ASSERT_TRUE(zcrxLoadModule(L"KxCrossCutModel20.zrx", false, false)); }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (const wchar_t* m : {L"KxCrossCutModel20.zrx", L"KxProfileModel20.zrx", L"KxUtilityModel20.zrx",
                             L"KxAlignmentModel20.zrx", L"KxAppearance20.zrx"})
      if (zcrxAppIsLoaded(m)) zcrxUnloadModule(m, false);
  }
};

// A drawing that is current and prepared by the module (reactor attached).
class Drawing : public ::testing::Test {
protected:
  void SetUp() override {
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    db = doc->database();
    // Every loaded module prepares the drawing, the sections module attaches
    // its reactor.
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

  // A straight alignment along +X from the origin, `length` long, with its
  // sections container; filed under number 1 in a current project when asked
  // (the caller ends the project).
  void MakeAlignment(double length = 200.0, bool inProject = false) {
    static const GUID project = {0x5a1e0061, 0x61, 0x61, {1, 2, 3, 4, 5, 6, 7, 8}};
    if (inProject) {
      kxutSetProjectData(1, project);
      ASSERT_NE(kxagObjectManager()->createDatabase(db), 0);
    }
    auto* alignment = new KxDbAlignment();
    ASSERT_TRUE(alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), ZcGePoint2d(length, 0))));
    alignment->setName(CString(L"Трасса"));
    alignment->updateInfoPI(0);
    if (inProject) {
      alignment->setNumber(1);
      alignment->setHasProject(1);
      alignment->setProjectGUID(project);
    }
    alignmentId = Append(alignment);
    auto* container = new KxDbSections();
    container->setAlignmentId(alignmentId);
    containerId = Append(container);
    KxDbAlignment* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, alignmentId, ZcDb::kForWrite), Zcad::eOk);
    open->setSectionsId(containerId);
    open->close();
  }

  // A line by station with widths, filed into the container.
  ZcDbObjectId MakeLine(double station, const wchar_t* name = L"", double left = 30, double right = 30) {
    auto* line = new KxDbSampleLine();
    line->setStation(station);
    line->setGeometryWidth(1.5707963267948966, left, right);
    line->setSectionsId(containerId);
    line->setName(CString(name));
    const ZcDbObjectId id = Append(line);
    KxDbSampleLine* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(open->updateReferences(), 1);
    open->close();
    return id;
  }

  // A section of the line with the given (offset, elevation) points.
  ZcDbObjectId MakeSection(const ZcDbObjectId& lineId, const std::vector<std::pair<double, double>>& points,
                           const wchar_t* name = L"") {
    auto* section = new KxDbCrossSection();
    section->setSampleLineId(lineId);
    section->setName(CString(name));
    for (const auto& [o, e] : points) section->pointAppend(o, e);
    const ZcDbObjectId id = Append(section);
    if (lineId.isNull()) return id;  // a section of no line
    KxDbCrossSection* open = nullptr;
    EXPECT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(open->updateReferences(nullptr), 1);
    open->close();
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

}  // namespace sctest
