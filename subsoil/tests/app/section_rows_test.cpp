// The module's rows for sections: a changed section style re-extrapolates
// and re-partitions the sections that use it.
#include "GeologySectionSupport.h"
#include "GeologySectionTesting.h"
#include "KxDbGeologySectionStyle.h"
#include "KxGoObjectsApp.h"

#include <appearance/KxDbTreeNode.h>

#include <algorithm>

namespace {

// The section site entered into the drawing's geology root.
class GeologySectionRows : public gotest::SectionSite {
protected:
  // Enters the site under the drawing's geology root, from which the object manager lists
  // sections. The base SetUp has to run first: it makes the site whose id is stored here.
  void SetUp() override {
    SectionSite::SetUp();
    KxDbTreeNode* root = nullptr;
    ASSERT_EQ(zcdbOpenObject(root, kxgoGetApp()->m_objectManager.root(db), ZcDb::kForWrite), Zcad::eOk);
    root->setAtReference(CString(L"1"), site);
    root->close();
  }
};

}  // namespace

// Two sections share the same boreholes, but only the first takes the style. The second is the
// control: its filed bytes must come through the style change unaltered.
TEST_F(GeologySectionRows, AChangedStyleReextrapolatesItsSectionsOnly) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId styleId = Add(new KxDbGeologySectionStyle());
  const ZcDbObjectId ids[2] = {MakeSection(holes), MakeSection(holes)};
  // The object manager lists the sections of the site's source data.
  ZcDbObjectIdArray sections;
  ASSERT_EQ(kxgoGetApp()->m_objectManager.getObjectArray(KxGo::kObjectSection, sections, db), 1);
  EXPECT_EQ(sections.length(), 2);
  double firstStation[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    KxDbGeologySection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, ids[k], ZcDb::kForWrite), Zcad::eOk);
    if (k == 0) s->setStyleId(styleId);
    ASSERT_EQ(s->analysis(1), 1);
    ASSERT_EQ(s->createPolygon(), 1);
    // Recorded before any extrapolation, as the baseline for the shift expected on the left.
    firstStation[k] = s->pointAt(0, KxGo::kSectionDrawModeMain)->station();
    s->close();
  }
  KxDbGeologySection* other = nullptr;
  ASSERT_EQ(zcdbOpenObject(other, ids[1], ZcDb::kForRead), Zcad::eOk);
  // Taken once the control is analysed and partitioned, so a later difference can only come from
  // the style update.
  const auto otherBefore = kxp::testing::filedBytes(*other);
  other->close();

  KxDbGeologySectionStyle* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
  style->setExtrapolateLeftSide(1);
  style->setSectionLeftSideWidth(10.0);
  style->close();
  // The edits are closed first and the update runs from a fresh read open. Both sections are
  // closed too, as one still open for read could not be opened for write.
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
  style->referenceUpdate();
  style->close();

  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, ids[0], ZcDb::kForRead), Zcad::eOk);
  // Starts above any real station, and every point is scanned because an extrapolated one need not
  // stand at index 0. With the first borehole at station 0 and a side width of 10, the minimum is
  // -10.
  double leftmost = 1e20;
  for (int j = 0; j < s->pointCount(KxGo::kSectionDrawModeMain); ++j)
    leftmost = std::min(leftmost, s->pointAt(j, KxGo::kSectionDrawModeMain)->station());
  EXPECT_NEAR(leftmost, firstStation[0] - 10.0, 1e-6);
  EXPECT_EQ(s->isCorrect(), 1);
  s->close();
  ASSERT_EQ(zcdbOpenObject(other, ids[1], ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(*other), otherBefore);
  other->close();
}

TEST_F(GeologySectionRows, ClosingADraggedSectionCommitsTheBoundaryIntoItsBorehole) {
  ZcDbObjectIdArray holes;
  for (double x : {0.0, 60.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  const ZcDbObjectId id = MakeSection(holes);
  auto* style = new KxDbGeologySectionStyle();
  style->setShowGripBoreholeElement(1);
  const ZcDbObjectId styleId = Add(style);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->setStyleId(styleId);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  s->close();
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  // The style comes back open, so it is closed as soon as the grips are collected.
  KxDbGeologySectionStyle* open = s->style();
  gotest::SectionTestView view;
  ZcArray<KxDbGeologySection::GripAppData> grips;
  ZcArray<ZcGePoint3d> points;
  ASSERT_TRUE(KxDbGeologySectionTesting::gripsInView(*s, &view, 0, open, grips, points));
  open->close();
  // Position 2 is the clay's bottom: 100 - 2 - 3 = 95. Both boreholes have such a grip and the
  // first found is taken, so the borehole's id is read from the grip's point.
  const auto grip = std::find_if(grips.begin(), grips.end(), [](const auto& g) { return g.boundaryPosition == 2; });
  ASSERT_NE(grip, grips.end());
  const ZcDbObjectId dragged = s->pointAt(grip->pointIndex, KxGo::kSectionDrawModeMain)->boreholeId();
  // The bottom at 95 dragged down to 94.
  KxDbGeologySectionTesting::moveGripInView(*s, *grip, &view, ZcGeVector3d(0, -2, 0));
  // This close writes the dragged boundary into the borehole, so the borehole is opened only
  // afterwards.
  s->close();
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, dragged, ZcDb::kForRead), Zcad::eOk);
  // The view draws 1 m as 2 units, so the move by -2 lowers the bottom by 1 m and the clay grows
  // from 3 to 4.
  EXPECT_DOUBLE_EQ(b->elementAt(1)->power(), 4.0);
  b->close();
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->isBoreholeElementDraging(), 0);
  s->close();
}
