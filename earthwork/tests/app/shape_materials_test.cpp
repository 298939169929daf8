// Materials of design-section shapes: the coded shapes of the sample line's
// design section taken at absolute elevations, and the reactor recalculating
// a line's material sections when its design section changes.
#include "EarthworkTestSupport.h"
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"
#include "KxVlObjectsApp.h"

#include <KxDbRedSection.h>
#include <KxRsAppliedSubassembly.h>
#include <KxScExports.h>
#include <db/MemoryDwgFiler.h>

#include <cstring>

namespace {

struct ShapeFixture {
  std::vector<std::pair<double, double>> points;  // (offset, relative elevation)
  std::vector<const wchar_t*> codes;
};

// A pavement of two lanes and the subbase under both. Areas by the
// shoelace: the right lane 4 x 0.5 = 2; the left lane a trapezoid with
// edges 0.2 and 0.5 over 4, 1.4; the subbase 8 x 0.5 = 4.
const std::vector<ShapeFixture>& ShapesOfPavement() {
  static const std::vector<ShapeFixture> shapes = {
      {{{0, 0}, {4, 0}, {4, -0.5}, {0, -0.5}}, {L"Pave"}},
      {{{-4, 0}, {0, 0}, {0, -0.5}, {-4, -0.2}}, {L"Pave", L"Base"}},
      {{{-4, -0.5}, {4, -0.5}, {4, -1}, {-4, -1}}, {L"Subbase"}},
  };
  return shapes;
}

KxRsVolumeMaterialCriteria::Data ShapeDatum(const wchar_t* code, int type = KxRsVolumeMaterialCriteria::kDataShapeCode) {
  KxRsVolumeMaterialCriteria::Data d;
  d.value = code;
  d.type = type;
  return d;
}

class DesignSectionShapes : public vltest::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    line = MakeLine(50.0);
    set.setName(CString(L"Дорожная одежда"));
  }

  // A design section of the line whose applied assembly holds the shapes,
  // with its origin at elevation originZ; the line refers to it.
  ZcDbObjectId MakeRedSection(double originZ) {
    auto* red = new KxDbRedSection();
    red->setSampleLineId(line);
    auto* applied = new KxRsAppliedSubassembly();
    red->appliedAssembly().addAppliedSubassembly(applied, 0);
    int number = 0;
    for (const ShapeFixture& shape : ShapesOfPavement()) {
      ZcArray<int> numbers;
      for (const auto& [offset, elevation] : shape.points) {
        applied->addPoint(offset, elevation, ++number, ZcArray<CString>());
        numbers.append(number);
      }
      ZcArray<CString> codes;
      for (const wchar_t* code : shape.codes) codes.append(CString(code));
      EXPECT_NE(applied->addShape(numbers, codes), 0);
    }
    // The origin comes from the section's calculation at its line; here it
    // is put into the section's record, whose last six doubles are the
    // origin point and the plane normal.
    kxp::MemoryDwgFiler filer;
    EXPECT_EQ(red->dwgOutFields(&filer), Zcad::eOk);
    std::vector<std::uint8_t>& bytes = filer.buffer();
    std::memcpy(bytes.data() + bytes.size() - 4 * sizeof(double), &originZ, sizeof(double));
    filer.rewind();
    EXPECT_EQ(red->dwgInFields(&filer), Zcad::eOk);
    EXPECT_DOUBLE_EQ(red->originPoint().z, originZ);
    const ZcDbObjectId id = Append(red);
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(id);
    return id;
  }
  KxRsVolumeMaterial* Material(std::initializer_list<KxRsVolumeMaterialCriteria::Data> data,
                               KxVl::CriteriaType type = KxVl::kCriteriaShapes) {
    set.materialRemoveAll();
    KxRsVolumeMaterial* m = set.materialAppend(CString(L"Покрытие"));
    m->setType(type);
    KxRsVolumeMaterialCriteria* c = m->addCriteria(CString(L"Коды"));
    for (const auto& d : data) c->addData(d);
    return m;
  }
  std::unique_ptr<vltest::SectionAccess> Calculate(KxRsVolumeMaterial* material) {
    auto section = std::make_unique<vltest::SectionAccess>();
    section->setSampleLineId(line);
    section->calculate(material);
    return section;
  }

  ZcDbObjectId line;
  KxDbVolumeMaterialSet set;
};

TEST_F(DesignSectionShapes, CodedShapesAtAbsoluteElevations) {
  MakeRedSection(150.0);
  struct Row {
    std::vector<KxRsVolumeMaterialCriteria::Data> data;
    int rings;
    double area;
  };
  const std::vector<Row> rows = {
      {{ShapeDatum(L"pave")}, 2, 2.0 + 1.4},                          // codes match ignoring case
      {{ShapeDatum(L"PAVE"), ShapeDatum(L"base")}, 3, 2.0 + 1.4 + 1.4},  // a shape once per code naming it
      {{ShapeDatum(L"Subbase")}, 1, 4.0},
      {{ShapeDatum(L"Верх")}, 0, 0.0},
      // Surfaces and cross sections are no part of a shape material.
      {{ShapeDatum(L"Pave", KxRsVolumeMaterialCriteria::kDataSurface),
        ShapeDatum(L"Pave", KxRsVolumeMaterialCriteria::kDataSection)},
       0,
       0.0},
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    KxRsVolumeMaterial* material = Material({});
    for (const auto& d : rows[r].data) material->criteriaAt(0)->addData(d);
    material->setCoeffCut(1.3);
    material->setCoeffSlope(0.7);
    const auto section = Calculate(material);
    EXPECT_EQ(section->typeCriteria(), KxVl::kCriteriaShapes);
    EXPECT_EQ(vltest::Polygons(*section, 0).length(), rows[r].rings);
    EXPECT_EQ(vltest::Polygons(*section, 1).length(), 0);
    // A shape material is never weighted.
    for (int useCoefficients : {0, 1}) {
      double first = -1, second = -1;
      section->getArea(first, second, useCoefficients);
      EXPECT_NEAR(first, rows[r].area, 1e-9);
      EXPECT_EQ(second, 0.0);
    }
  }
  // The right lane's ring, raised by the origin's elevation and closed.
  const auto section = Calculate(Material({ShapeDatum(L"Pave")}));
  ASSERT_EQ(vltest::Polygons(*section, 0).length(), 2);
  const std::vector<std::pair<double, double>> want = {{0, 150}, {4, 150}, {4, 149.5}, {0, 149.5}, {0, 150}};
  const kxvl::LineList rings = vltest::Polygons(*section, 0);
  const ZcGePoint2dArray& ring = rings[0];
  ASSERT_EQ(ring.length(), static_cast<int>(want.size()));
  for (int i = 0; i < ring.length(); ++i) EXPECT_TRUE(ring[i].isEqualTo(ZcGePoint2d(want[i].first, want[i].second)));
}

TEST_F(DesignSectionShapes, NoDesignSectionNoShapesAndNoShapesInSurfaceMaterials) {
  // The line has no design section yet.
  auto section = Calculate(Material({ShapeDatum(L"Pave")}));
  EXPECT_EQ(section->typeCriteria(), KxVl::kCriteriaShapes);
  EXPECT_EQ(vltest::Polygons(*section, 0).length(), 0);
  // A design section erased: the line still names it, and it opens no more.
  const ZcDbObjectId red = MakeRedSection(0.0);
  {
    Opened<KxDbRedSection> open(red, ZcDb::kForWrite);
    open->erase();
  }
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(red);
  }
  section = Calculate(Material({ShapeDatum(L"Pave")}));
  EXPECT_EQ(vltest::Polygons(*section, 0).length(), 0);
  // A surface material takes no shape as a top line, whatever its codes.
  MakeRedSection(0.0);
  MakeSection(line, {{-10, -3}, {10, -3}}, L"Низ");
  KxRsVolumeMaterialCriteria::Data top = ShapeDatum(L"Pave");
  top.boundary = 1;
  section = Calculate(Material({ShapeDatum(L"Низ", KxRsVolumeMaterialCriteria::kDataSection), top},
                               KxVl::kCriteriaPaired));
  EXPECT_EQ(vltest::Polygons(*section, 0).length(), 0);
  EXPECT_EQ(vltest::Polygons(*section, 1).length(), 0);
}

// The reactor: a changed design section recalculates the material sections
// of its line while the sections module's switch allows it, and only then.
TEST_F(DesignSectionShapes, AChangedDesignSectionRecalculatesItsLine) {
  const ZcDbObjectId red = MakeRedSection(100.0);
  Material({ShapeDatum(L"Pave")});
  auto* object = new KxDbVolumeComputeMaterials();
  object->setName(CString(L"Объёмы"));
  object->setAlignmentId(alignmentId);
  object->materialSetAppend(static_cast<KxDbVolumeMaterialSet*>(set.clone()));
  const ZcDbObjectId id = kxvlObjectManager()->kxdbAppendComputeMaterial(object, MakeGroup({line}), db);
  ZcDbObjectIdArray sections;
  Opened<KxDbVolumeComputeMaterials>(id)->getVolumeSections(sections);
  ASSERT_EQ(sections.length(), 1);
  auto area = [&] {
    double a = 0, b = 0;
    Opened<KxDbVolumeMaterialSection>(sections[0])->getArea(a, b, 0);
    return a;
  };
  EXPECT_NEAR(area(), 3.4, 1e-9);
  // The right lane's outer bottom corner sinks by `by`: its ring becomes a
  // trapezoid with edges 0.5 and 0.5 + by over 4.
  auto sink = [&](double by) {
    Opened<KxDbRedSection> open(red, ZcDb::kForWrite);
    ZcArray<KxRsCorridorPoint*> points;
    open->appliedAssembly().getPoints(points);
    for (KxRsCorridorPoint* p : points)
      if (p->offset() == 4 && p->elevation() <= -0.5) p->setElevation(p->elevation() - by);
  };
  kxscSetRedSectionRactorActive(0);
  sink(1.0);
  kxscSetRedSectionRactorActive(1);
  EXPECT_NEAR(area(), 3.4, 1e-9);
  sink(0.0);
  // Right lane (0.5 + 1.5) / 2 x 4 = 4, left lane 1.4.
  EXPECT_NEAR(area(), 4.0 + 1.4, 1e-9);
}

}  // namespace
