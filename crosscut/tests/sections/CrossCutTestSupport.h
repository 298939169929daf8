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
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace sctest {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{L"KxAppearance20.zrx", L"KxAlignmentModel20.zrx",
                                                 L"KxUtilityModel20.zrx", L"KxProfileModel20.zrx",
                                                 L"KxCrossCutModel20.zrx"};

// A drawing that is current and prepared by the module (reactor attached).
class Drawing : public kxp::testing::DrawingTest {
protected:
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

  ZcDbObjectId alignmentId, containerId;
};

}  // namespace sctest
