// The profile views' geology range: installed by an outside module, it
// answers the elevations of a source data's section, and a profile view of
// an alignment with that source data sizes itself to hold them.
#include "GeologySectionSupport.h"
#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySection.h"

#include "KxDbAlignment.h"
#include "KxDbProfileView.h"
#include "KxPfExports.h"
#include "KxPfObjectsApp.h"

namespace {

// The range an outside module would install: the lowest and highest
// elevation of the section of a source data as lower.y and upper.y (x: the
// stations of its first and last borehole); 0, the points untouched, when
// the source data, its section or the section's points and lower border are
// missing.
int OutsideSectionBorder(const ZcDbObjectId& geologyDataId, ZcGePoint2d& lower, ZcGePoint2d& upper) {
  KxDbGeologyExtendedData* data = nullptr;
  if (geologyDataId.isNull() || zcdbOpenObject(data, geologyDataId, ZcDb::kForRead) != Zcad::eOk) return 0;
  const ZcDbObjectId sectionId = data->sectionId();
  data->close();
  KxDbGeologySection* section = nullptr;
  if (sectionId.isNull() || zcdbOpenObject(section, sectionId, ZcDb::kForRead) != Zcad::eOk) return 0;
  int answered = 0;
  if (section->pointCount(KxGo::kSectionDrawModeMain) > 0) {
    double stationStart = 0.0, stationEnd = 0.0, bottom = 0.0, top = 0.0;
    section->getBoundaries(stationStart, stationEnd, bottom, top);
    // Without a lower border the bottom stays at its 1e10 start: no range.
    if (bottom <= top) {
      lower.set(stationStart, bottom);
      upper.set(stationEnd, top);
      answered = 1;
    }
  }
  section->close();
  return answered;
}

class GeologySectionBorderRange : public gotest::SectionSite {
protected:
  // The module itself installs no range function; the tests do.
  void SetUp() override {
    SectionSite::SetUp();
    ASSERT_NE(kxpfGetApp(), nullptr);
    EXPECT_EQ(kxpfGetApp()->geologySectionBorderFunc, nullptr);
    kxpfSetProfileGetGeologySectionBorderFunc(&OutsideSectionBorder);
  }
  void TearDown() override {
    kxpfSetProfileGetGeologySectionBorderFunc(nullptr);
    SectionSite::TearDown();
  }
  // Under a flat ground at 100, sand over clay down to 95, 92 and 96 at
  // stations 0, 50 and 100.
  ZcDbObjectId MakeSectionThrough() {
    ZcDbObjectIdArray holes;
    holes.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
    holes.append(MakeBorehole(site, 50.0, 100.0, {{sand, 2.0}, {clay, 6.0}}));
    holes.append(MakeBorehole(site, 100.0, 100.0, {{sand, 1.0}, {clay, 3.0}}));
    sectionId = MakeSection(holes);
    KxDbGeologySection* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, sectionId, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId data = s->geologyExtendedDataId();
    s->close();
    return data;
  }
  static int AskProfiles(const ZcDbObjectId& id, ZcGePoint2d& lower, ZcGePoint2d& upper) {
    return kxpfGetApp()->geologySectionBorder(id, lower, upper);
  }
  ZcDbObjectId sectionId;
};

}  // namespace

TEST_F(GeologySectionBorderRange, AnswersTheAnalysedSectionsLowestAndHighestElevation) {
  ASSERT_NE(kxpfGetApp(), nullptr);
  const ZcDbObjectId data = MakeSectionThrough();
  const ZcGePoint2d untouched(7, 7);
  ZcGePoint2d lower = untouched, upper = untouched;
  // Not analysed yet: no points, no range.
  EXPECT_EQ(AskProfiles(data, lower, upper), 0);
  EXPECT_EQ(lower, untouched);
  EXPECT_EQ(upper, untouched);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, sectionId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  s->close();
  ASSERT_EQ(AskProfiles(data, lower, upper), 1);
  // The deepest borehole bottom and the ground; the first and last stations.
  EXPECT_NEAR(lower.y, 92.0, 1e-9);
  EXPECT_NEAR(upper.y, 100.0, 1e-9);
  EXPECT_NEAR(lower.x, 0.0, 1e-9);
  EXPECT_NEAR(upper.x, 100.0, 1e-9);

  // Nothing to answer for: no id, an object that is no source data, a
  // source data without a section.
  const ZcDbObjectId lone = Append(new KxDbGeologyExtendedData(site, ZcDbObjectId::kNull));
  for (const ZcDbObjectId& id : {ZcDbObjectId::kNull, site, lone}) {
    lower = upper = untouched;
    EXPECT_EQ(AskProfiles(id, lower, upper), 0);
    EXPECT_EQ(lower, untouched);
    EXPECT_EQ(upper, untouched);
  }
}

TEST_F(GeologySectionBorderRange, AProfileViewOfTheAlignmentHoldsTheSection) {
  const ZcDbObjectId data = MakeSectionThrough();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, sectionId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  s->close();
  auto* alignment = new KxDbAlignment();
  alignment->setGeologyExtendedDataId(data);
  KxDbProfileView view;
  view.setAlignmentId(Append(alignment));
  view.updateElevationDynamic();
  EXPECT_LE(view.startElevation(), 92.0);
  EXPECT_GE(view.endElevation(), 100.0);
  EXPECT_GT(view.startElevation(), 0.0) << "sized to the section, not from 0";
  // Without the range function the view has nothing to hold: 0 to 30.
  kxpfSetProfileGetGeologySectionBorderFunc(nullptr);
  view.updateElevationDynamic();
  kxpfSetProfileGetGeologySectionBorderFunc(&OutsideSectionBorder);
  EXPECT_EQ(view.startElevation(), 0.0);
  EXPECT_EQ(view.endElevation(), 30.0);
}
