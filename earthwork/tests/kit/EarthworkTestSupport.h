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
#include <db/MemoryDwgFiler.h>
#include <ap/testing/ModuleEnvironment.h>
#include <AlignmentTestKit.h>
#include <SectionsTestKit.h>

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
    auto* alignment = agkit::StraightAlignment(length);
    alignment->setName(CString(L"Трасса"));
    const sckit::AlignmentSections ids = sckit::AppendWithSections(db, alignment);
    alignmentId = ids.alignment;
    containerId = ids.container;
  }
  // A sample line by station, 10 to each side, filed into the container.
  ZcDbObjectId MakeLine(double station, double left = 10, double right = 10) {
    return sckit::AppendSampleLine(db, containerId, station, left, right);
  }
  // A cross section of the line named as its source, with (offset, elevation)
  // points.
  ZcDbObjectId MakeSection(const ZcDbObjectId& lineId, const std::vector<std::pair<double, double>>& points,
                           const wchar_t* name) {
    return sckit::AppendSection(db, lineId, points, name);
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

// A polygon list of a material section (0: the first, 1: the second) as the
// section files it: its record holds the lists after the style-entity
// fields, the version and the two ids.
inline kxvl::LineList Polygons(const KxDbVolumeMaterialSection& section, int which) {
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, section.database());
  EXPECT_EQ(section.dwgOutFields(&out), Zcad::eOk);
  const std::vector<std::uint8_t> bytes = out.buffer();
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, section.database());
  KxDbVolumeMaterialSection scratch;
  scratch.KxDbStyleEntity::dwgInFields(&in);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  ZcDbHardPointerId id;
  in.readHardPointerId(&id);
  in.readHardPointerId(&id);
  kxvl::LineList lists[2];
  for (kxvl::LineList& list : lists) {
    std::int32_t count = 0;
    in.readInt32(&count);
    for (std::int32_t k = 0; k < count && in.filerStatus() == Zcad::eOk; ++k) {
      std::int32_t points = 0;
      in.readInt32(&points);
      ZcGePoint2dArray ring;
      for (std::int32_t i = 0; i < points && in.filerStatus() == Zcad::eOk; ++i) {
        ZcGePoint2d p;
        in.readPoint2d(&p);
        ring.append(p);
      }
      list.append(ring);
    }
  }
  EXPECT_EQ(in.filerStatus(), Zcad::eOk);
  return lists[which];
}

}  // namespace vltest
