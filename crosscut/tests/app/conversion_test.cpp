// The conversion of an older drawing, built by hand: containers and the
// group of all lines, lines tied to their alignment or erased, a legacy
// section turned into sources and cross sections, once.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSection.h"
#include "KxDbSectionStyleSet.h"
#include "KxDbSectionView.h"
#include "KxRsCrossSectionOverride.h"
#include "KxScHooks.h"
#include "KxScObjectsApp.h"

#include <appearance/KxDbTreeNode.h>
#include <db/DatabaseReactor.h>

namespace {

// Records appended to a legacy section's lists, owned by the section.
KxRsSectionPoint* CvLegacyPoint(KxDbSection& s, double offset, double elevation) {
  s.m_points.push_back(std::make_unique<KxRsSectionPoint>(offset, elevation, &s));
  return s.m_points.back().get();
}
KxRsSectionSurface* CvLegacySurface(KxDbSection& s) {
  s.m_surfaces.push_back(std::make_unique<KxRsSectionSurface>(&s));
  return s.m_surfaces.back().get();
}

// Records the erase switch of legacy sections as each one is erased.
struct LegacyEraseWatch : ZcDbDatabaseReactor {
  std::vector<int> seen;
  void objectErased(const ZcDbDatabase*, const ZcDbObject* object, bool erased) override {
    if (erased && object->isA() == KxDbSection::desc()) seen.push_back(KxDbSection::isEraseEnable);
  }
};

class Conversion : public sckit::Drawing {
protected:
  ZcDbObjectId OldAlignment(long number, double y) {
    auto* alignment = agkit::StraightAlignment(ZcGePoint2d(0, y), ZcGePoint2d(100, y));
    alignment->setNumber(number);
    return Append(alignment);
  }
  ZcDbObjectId OldLine(long number, double station) {
    auto* line = new KxDbSampleLine();
    line->setStation(station);
    line->setGeometryWidth(1.5707963267948966, 20, 20);
    line->setNumber(number);
    return Append(line);
  }
};

// Only a drawing that needed a new container converts: when every
// alignment has one, no sample line is touched, not even one that matches
// no alignment.
TEST_F(Conversion, NoNewContainerLeavesTheLinesAlone) {
  MakeAlignment();  // with a container
  const ZcDbObjectId orphan = OldLine(9, 10);
  EXPECT_EQ(KxScObjectsApp::convertOldSections(), 0);
  EXPECT_FALSE(orphan.isErased());
  Opened<KxDbSampleLine> line(orphan);
  EXPECT_TRUE(line->sectionsId().isNull());
}

TEST_F(Conversion, AnOlderDrawingConvertsOnce) {
  {
    // A new drawing was marked at its first load.
    Opened<KxDbTreeNode> node(kxscGetApp()->m_styleManager.sectionRoot(db));
    EXPECT_EQ(node->data(), 1);
  }
  const ZcDbObjectId bare = OldAlignment(5, 0);
  MakeAlignment();  // with a container
  long existing = 0;
  {
    Opened<KxDbAlignment> alignment(alignmentId);
    existing = alignment->number();
  }
  ASSERT_NE(existing, 5);
  const ZcDbObjectId withLegacy = OldLine(5, 40);
  const ZcDbObjectId joining = OldLine(existing, 30);
  const ZcDbObjectId orphan = OldLine(9, 10);
  // The legacy section: two surfaces, "Проект" twice.
  auto* legacy = new KxDbSection();
  for (const auto& [o, e, code, surface] :
       {std::tuple{-10.0, 100.0, L"", L"Земля"}, std::tuple{10.0, 100.0, L"", L"Земля"},
        std::tuple{-5.0, 101.0, L"ось", L""}, std::tuple{5.0, 101.0, L"ОСЬ", L""}}) {
    KxRsSectionPoint* p = CvLegacyPoint(*legacy, o, e);
    p->code = code;
    p->surfaceName = surface;
  }
  for (const wchar_t* name : {L"Земля", L"Проект", L"Проект"}) {
    KxRsSectionSurface* s = CvLegacySurface(*legacy);
    s->name = name;
    if (std::wstring(name) == L"Проект") s->codes.Add(CString(L"Ось"));
  }
  // The legacy no-code entry's style (any object tells it apart).
  ASSERT_NE(legacy->m_styleSet->surfaceCodeNoCodes(), nullptr);
  legacy->m_styleSet->surfaceCodeNoCodes()->setObjectStyleId(alignmentId);
  const ZcDbObjectId legacyId = Append(legacy);
  // A view of the line clipped to an object that is no section of it: its
  // clip surface names none, so it clips to nothing after the conversion.
  auto* view = new KxDbSectionView();
  view->setSampleLineId(withLegacy);
  view->setClipSection(legacyId);
  const ZcDbObjectId viewId = Append(view);
  {
    Opened<KxDbSampleLine> line(withLegacy, ZcDb::kForWrite);
    line->sectionAppend(legacyId);
    line->viewAppend(viewId);
  }

  LegacyEraseWatch watch;
  db->addReactor(&watch);
  // The line switch is off for the lines' phase and on afterwards, whatever
  // it was before.
  kxsc::switches().line = 0;
  EXPECT_EQ(KxScObjectsApp::convertOldSections(), 1);
  EXPECT_EQ(kxsc::switches().line, 1);
  db->removeReactor(&watch);
  // The switch is on only while the converted section is erased.
  EXPECT_EQ(watch.seen, std::vector<int>{1});
  EXPECT_EQ(KxDbSection::eraseEnable(), 0);
  ZcDbObjectId containerId5;
  {
    Opened<KxDbAlignment> alignment(bare);
    containerId5 = alignment->sectionsId();
  }
  ASSERT_FALSE(containerId5.isNull());
  EXPECT_TRUE(orphan.isErased());
  EXPECT_TRUE(legacyId.isErased());
  // The alignment that had a container gets no entry in the map: a line
  // numbered like it without a container is erased, not tied to it.
  EXPECT_TRUE(joining.isErased());
  Opened<KxDbSections> container(containerId5);
  ASSERT_EQ(container->groupCount(), 1);
  {
    Opened<KxDbSampleGroup> group(container->groupAt(0));
    EXPECT_EQ(group->name(), CString(L"<ВСЕ ЛИНИИ>"));
    EXPECT_EQ(group->type(), KxSc::kSampleGroupAll);
    EXPECT_EQ(group->lineCount(), 1);
  }
  // Two sources; three sections, the two "Проект" ones sharing a source.
  ASSERT_EQ(container->sourceCount(), 2);
  Opened<KxDbSampleLine> line(withLegacy);
  EXPECT_EQ(line->sectionsId(), containerId5);
  ASSERT_EQ(line->sectionCount(), 3);
  {
    Opened<KxDbCrossSection> ground(line->sectionAt(0));
    EXPECT_EQ(ground->pointCount(), 2);
    Opened<KxDbCrossSection> design(line->sectionAt(2));
    EXPECT_EQ(design->pointCount(), 2);
    EXPECT_EQ(design->pointAt(0)->code(), CString(L"ось"));
    EXPECT_EQ(design->pointAt(1)->code(), CString(L"ОСЬ"));
    Opened<KxDbCrossSection> first(line->sectionAt(1));
    EXPECT_EQ(first->sourceId(), design->sourceId());
    // Each section has its override for the view, with the style the
    // legacy no-code entry gives (the view has no style set of its own).
    const KxRsCrossSectionOverride* o = ground->override(viewId);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->overrideStyle(), 0);
    EXPECT_EQ(o->styleId(), alignmentId);
  }
  {
    Opened<KxDbSectionView> converted(viewId);
    EXPECT_TRUE(converted->clipSection().isNull());
  }
  // A second run finds nothing to convert.
  EXPECT_EQ(KxScObjectsApp::convertOldSections(), 0);
  EXPECT_EQ(container->sourceCount(), 2);
}

}  // namespace
