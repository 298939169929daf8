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
#include <ap/testing/Drawings.h>
#include <ap/testing/ModuleEnvironment.h>
#include <appearance/KxRsPlanEntityTangent.h>

#include <gtest/gtest.h>

#include <memory>

namespace vltest {

// The modules the tests use, lowest first.
inline const kxp::testing::ModuleStack kModules{
    L"KxAppearance20.zrx",    L"KxAlignmentModel20.zrx", L"KxUtilityModel20.zrx",   L"KxProfileModel20.zrx",
    L"KxCrossCutModel20.zrx", L"KxRoadwayModel20.zrx",   L"KxEarthworkModel20.zrx"};

// A material section whose sample line a test may set (the compute-materials
// object does so in the drawing).
class SectionAccess : public KxDbVolumeMaterialSection {
public:
  using KxDbVolumeMaterialSection::createSurfacePolyline;
  using KxDbVolumeMaterialSection::setSampleLineId;
};

class Drawing : public kxp::testing::DrawingTest {
protected:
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

  ZcDbObjectId alignmentId, containerId;
};

}  // namespace vltest
