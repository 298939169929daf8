// A design section for the tests of its grips, queries, comparison and
// drawing: a section view of a sample line; a sample line at station 10 of
// an alignment heading east, two section views, and an assembly whose subassemblies are fans of points laid out by
// a table (each point with an optional point code and an optional code of
// the link to the next point), applied directly at the line.
#pragma once

#include "RoadwayTestSupport.h"

#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <db/testing/RecordTesting.h>

#include <vector>

namespace rsf {

// A section view of the sample line at the position with the scales,
// offsets -30 to 30 and elevations from the datum 20 up, appended to model
// space with its references updated.
inline ZcDbObjectId SectionView(ZcDbDatabase* db, const ZcDbObjectId& lineId, const ZcGePoint3d& position,
                                double scaleH, double scaleV, double datum) {
  auto* view = new KxDbSectionView();
  view->setSampleLineId(lineId);
  view->setPosition(position);
  view->setScale(scaleH, scaleV);
  view->setOffsetElevation(-30, 30, datum, datum + 20);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, view);
  EXPECT_EQ(kxp::testing::Opened<KxDbSectionView>(id, ZcDb::kForWrite)->updateReferences(nullptr, nullptr), 1);
  return id;
}

struct FanPoint {
  double x;
  double y;
  const wchar_t* pointCode;
  const wchar_t* linkCode;  // of the link to the next point
};

// The fan's layout, relative to the subassembly's base point.
inline std::vector<FanPoint>& table() {
  static std::vector<FanPoint> points;
  return points;
}
inline int& moves() {
  static int count = 0;
  return count;
}
inline ZcGeVector3d& lastDelta() {
  static ZcGeVector3d delta;
  return delta;
}

inline ZcArray<CString> Codes(const wchar_t* code) {
  ZcArray<CString> codes;
  if (code != nullptr) codes.append(code);
  return codes;
}

// Points numbered from 0 by the table; one offset target "W"; one grip
// (data 7) on the last point, whose moves are counted.
class FanType : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    KxRsCorridorPoint* previous = nullptr;
    const wchar_t* previousLink = nullptr;
    int n = 0;
    for (const FanPoint& p : table()) {
      KxRsCorridorPoint* point = state.addPoint(b.x + p.x, b.y + p.y, n, Codes(p.pointCode));
      if (previous != nullptr && previousLink != nullptr) state.addLink(previous, point, n, Codes(previousLink));
      previous = point;
      previousLink = p.linkCode;
      ++n;
    }
    return true;
  }
  CString className() override { return CString(L"RsfFan"); }
  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState&) const override {
    targets.append(new KxRsTarget(CString(L"Edge"), CString(L"fan"), KxRsTarget::kTargetOffset, CString(L"W")));
  }
  Zcad::ErrorStatus getGripPoints(const KxRsAppliedSubassembly& applied, ZcArray<GripData>& grips, double, int,
                                  const ZcGeVector3d&, int, KxCr::CalculateMode mode) override {
    const KxRsCorridorPoint* last = applied.points().isEmpty() ? nullptr : applied.points().last();
    if (last == nullptr || mode != 1) return Zcad::eInvalidInput;
    grips.append(GripData{7, last->offset(), last->elevation()});
    return Zcad::eOk;
  }
  // A dimension whose typed values are recorded.
  ZcDbDimension* dim_gripDimensionFunc(KxRsAppliedSubassembly*, GripData* grip, const ZcDbObjectId&,
                                       ZcArray<ZcDbDimData*>& dimData, DimValueFunc valueFunc, double, void* appData,
                                       KxCr::CalculateMode mode) override {
    if (grip == nullptr || grip->data != 7 || mode != 1) return nullptr;
    auto* dimension = new ZcDbAlignedDimension;
    dimData.append(new ZcDbDimData(dimension, valueFunc, 0, appData));
    return dimension;
  }
  ZcGeVector3d dim_setDimValueFunc(KxRsAppliedSubassembly* applied, GripData*, double value, const ZcGeVector3d&,
                                   KxCr::CalculateMode mode) override {
    if (applied != nullptr && mode == 1) typedValues().push_back(value);
    return ZcGeVector3d(99, 99, 99);
  }
  static std::vector<double>& typedValues() {
    static std::vector<double> values;
    return values;
  }
  Zcad::ErrorStatus moveGripPointAt(KxRsAppliedSubassembly&, const GripData& grip, const ZcGeVector3d& offset, int,
                                    KxCr::CalculateMode mode) override {
    if (grip.data != 7 || mode != 1) return Zcad::eInvalidInput;
    ++moves();
    lastDelta() = offset;
    return Zcad::eOk;
  }
};

class Section : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    crkit::RegisterSubassemblyType(new FanType);
    table() = {{0, 0, L"P", L"L"}, {3, -0.5, L"P", nullptr}};
    moves() = 0;
    FanType::typedValues().clear();
    auto* alignment = agkit::StraightAlignment(200);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    const ZcDbObjectId containerId = sections.container;
    lineId = sckit::AppendSampleLine(db, containerId, 10.0, 30.0, 30.0);
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    Drawing::TearDown();
  }

  ZcDbObjectId View(const ZcGePoint3d& position, double scaleH, double scaleV, double datum) {
    return SectionView(db, lineId, position, scaleH, scaleV, datum);
  }

  // An assembly with one fan on its base point (offset 0) for each given
  // shift of the fan along the offset.
  ZcDbObjectId Assembly(std::initializer_list<double> shifts = {0.0}) {
    const ZcDbObjectId id = Append(new KxDbAssembly);
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(0);
    ZcDbObjectId previous;
    for (double shift : shifts) {
      auto* s = new KxDbSubassembly;
      s->setSubassemblyBaseClassName(L"RsfFan");
      s->setIdAssembly(id);
      KxDbSubassembly::BasePointLink link;
      link.shiftX = shift;
      s->setBasePointLink(link);
      const ZcDbObjectId sid = Append(s);
      group->addSubassemblyId(sid);
      subassemblies.push_back(sid);
    }
    Opened<KxDbAssembly>(id, ZcDb::kForWrite)->offsetAtNumber(0)->addGroup(group);
    return id;
  }

  // A section as a calculation leaves it: origin (10, 0, 42), drawn last
  // with the given scales and insertion point, the assembly applied at it,
  // on `profileId` when one is set (else it cannot calculate itself).
  // Not in the drawing while `append` is false (the caller owns it).
  KxDbRedSection* Make(const ZcDbObjectId& assembly, const ZcGePoint2d& scales = ZcGePoint2d(1, 10),
                       const ZcGePoint2d& insertion = ZcGePoint2d(100, 50), bool apply = true) {
    auto* section = new KxDbRedSection;
    kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(section->KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
    out.writeUInt32(4);
    for (int i = 0; i < 4; ++i) out.writeHardPointerId(ZcDbObjectId::kNull);
    out.writeUInt32(0);
    KxRsAppliedAssembly().dwgOutFields(&out);
    out.writePoint2d(scales);
    out.writePoint2d(insertion);
    out.writePoint3d(ZcGePoint3d(10, 0, 42));
    out.writeVector3d(ZcGeVector3d(-1, 0, -0.0));
    EXPECT_EQ(kxp::testing::readBytesInto(*section, out.buffer()), Zcad::eOk);
    section->setSampleLineId(lineId);
    section->setProfileId(profileId);
    section->setAssemblyId(assembly, 1);
    if (apply) Apply(*section, assembly);
    return section;
  }

  static void Apply(KxDbRedSection& section, const ZcDbObjectId& assembly) {
    Opened<KxDbAssembly> open(assembly);
    KxRsAppliedAssembly& applied = section.appliedAssembly();
    applied.setDbAssembly(open.object);
    applied.openSubassemblies();
    ZcArray<KxRsTarget*> targets;
    section.getTargets(targets);
    EXPECT_EQ(applied.create(targets), 1);
    applied.closeSubassemblies();
    applied.setDbAssembly(nullptr);
  }

  // The section in the drawing, linked from the sample line.
  ZcDbObjectId Place(KxDbRedSection* section) {
    const ZcDbObjectId id = Append(section);
    Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->setRedSectionId(id);
    return id;
  }

  ZcDbObjectId alignmentId, lineId, profileId;
  std::vector<ZcDbObjectId> subassemblies;
};

}  // namespace rsf
