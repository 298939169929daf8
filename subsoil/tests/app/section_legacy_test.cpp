// An older drawing whose section lines still carry their section's source
// data: at load every such line gets its source data, linked to its site,
// base and section, and a line that stood for another base is erased.
#include "GeologySectionSupport.h"
#include "KxGoObjectsApp.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <db/BlockTableRecord.h>
#include <db/DwgFiler.h>

#include <unistd.h>

#include <string>

namespace {

// A section line that files itself in the older layout (version 3) with its
// source data's fields: two vertex records for its boreholes, the section,
// the base kind, the surface name and the recalculate flag.
class GlOldLine : public KxDbGeologySampleLine {
public:
  ZcDbObjectIdArray boreholes;
  ZcDbObjectId section;
  int baseKind = 0;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* f) const override {
    assertReadEnabled();
    if (const Zcad::ErrorStatus es = KxDbStyleEntity::dwgOutFields(f); es != Zcad::eOk) return es;
    f->writeUInt32(3);
    f->writeHardPointerId(ZcDbHardPointerId(geologySiteId()));
    f->writeUInt32(0);
    f->writeInt32(boreholes.length());
    for (int i = 0; i < boreholes.length(); ++i) {
      f->writeUInt32(1);
      f->writeUInt8(0);
      f->writeHardPointerId(ZcDbHardPointerId(boreholes[i]));
      f->writePoint2d(ZcGePoint2d(10.0 * i, 0));
      f->writeDouble(10.0 * i);
    }
    f->writeHardPointerId(ZcDbHardPointerId(section));
    f->writeInt32(0);
    f->writeHardPointerId(ZcDbHardPointerId());
    f->writeInt32(baseKind);
    f->writeHardPointerId(ZcDbHardPointerId());
    f->writeHardPointerId(ZcDbHardPointerId());
    KxRsAlignmentPlan().dwgOutFields(f);
    f->writeString(L"EG");
    f->writeBoolean(0);
    return f->filerStatus();
  }
};

class GeologyLegacyLines : public gotest::SectionSite {
protected:
  void SetUp() override {
    SectionSite::SetUp();
    path = "/tmp/kx_go_legacy_" + std::to_string(getpid()) + ".kxd";
  }
  void TearDown() override {
    std::remove(path.c_str());
    SectionSite::TearDown();
  }
  void SaveAndReopen() {
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(db->saveAs(wide.c_str()), Zcad::eOk);
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(wide.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
  }
  // The object of a handle in the reopened drawing.
  ZcDbObjectId ById(const ZcDbHandle& handle) {
    ZcDbObjectId id;
    db->getZcDbObjectId(id, false, handle);
    return id;
  }
  std::string path;
};

}  // namespace

TEST_F(GeologyLegacyLines, OldLinesGetTheirSourceDataAtLoad) {
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, kxgoGetApp()->m_objectManager.root(db), ZcDb::kForWrite), Zcad::eOk);
  root->setAtReference(CString(L"1"), site);
  root->close();
  const ZcDbObjectId a = MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}}), b = MakeBorehole(site, 10.0, 100.0, {{sand, 2.0}});
  const ZcDbObjectId section = Append(new KxDbGeologySection());
  ZcDbObjectId lines[2];
  for (int kind : {0, 1}) {
    auto* line = new GlOldLine();
    line->boreholes.append(a);
    line->boreholes.append(b);
    line->section = kind == 0 ? section : ZcDbObjectId::kNull;
    line->baseKind = kind;
    lines[kind] = Append(line);
    KxDbGeologySampleLine* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, lines[kind], ZcDb::kForWrite), Zcad::eOk);
    open->setGeologySiteId(site);
    open->close();
  }
  const ZcDbHandle lineHandle = lines[0].handle(), carrierHandle = lines[1].handle();
  const ZcDbHandle sectionHandle = section.handle(), siteHandle = site.handle();
  const ZcDbHandle holeHandles[2] = {a.handle(), b.handle()};
  SaveAndReopen();

  KxDbGeologySampleLine* line = nullptr;
  ASSERT_EQ(zcdbOpenObject(line, ById(lineHandle), ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId dataId = line->geologyExtendedDataId();
  line->close();
  KxDbGeologyExtendedData* data = nullptr;
  ASSERT_EQ(zcdbOpenObject(data, dataId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(data->sampleObjectType(), 0);
  EXPECT_EQ(data->sampleObjectId(), ById(lineHandle));
  EXPECT_EQ(data->geologySiteId(), ById(siteHandle));
  EXPECT_EQ(data->sectionId(), ById(sectionHandle));
  EXPECT_EQ(data->surfaceName(), CString(L"EG"));
  EXPECT_EQ(data->isNeedRecalculateSection(), 0);
  ASSERT_EQ(data->boreholeCount(), 2);
  EXPECT_EQ(data->boreholeId(0).handle(), holeHandles[0]);
  EXPECT_EQ(data->boreholeId(1).handle(), holeHandles[1]);
  data->close();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, ById(sectionHandle), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->geologyExtendedDataId(), dataId);
  s->close();
  // The line that stood for another base is gone; its data was kept.
  KxDbGeologySampleLine* carrier = nullptr;
  EXPECT_NE(zcdbOpenObject(carrier, ById(carrierHandle), ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectIdArray sources;
  kxgoGetApp()->m_objectManager.getObjectArray(KxGo::kObjectExtendedData, sources, db);
  EXPECT_EQ(sources.length(), 2);

  // Converted lines are filed in the current layout: a second load finds
  // nothing to do.
  SaveAndReopen();
  sources.setLogicalLength(0);
  kxgoGetApp()->m_objectManager.getObjectArray(KxGo::kObjectExtendedData, sources, db);
  EXPECT_EQ(sources.length(), 2);
}
