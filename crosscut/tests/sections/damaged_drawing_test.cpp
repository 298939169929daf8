// Drawings damaged on disk: objects of the sections module whose stored
// references name an object that is missing from the file (the sample line
// of a section, the container of a source or a group, a group's view group,
// an override's style, a line's design section) or an object of another
// class (a source's label set). The drawing is saved with the damage and
// read back; what the module is then asked answers without stopping the
// host.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSectionViewGroup.h"
#include "KxRsCrossSectionOverride.h"

#include <KxAgTypes.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

class DamagedDrawing : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    m_file = std::filesystem::temp_directory_path() /
             ("kx_sections_damage_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  }
  void TearDown() override {
    Drawing::TearDown();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
  }

  // An object that the drawing loses: appended, then erased, so that the
  // saved file no longer holds what refers to it.
  ZcDbObjectId Missing() {
    const ZcDbObjectId id = Add(new ZcDbXrecord());
    Opened<ZcDbObject>(id, ZcDb::kForWrite)->erase();
    return id;
  }

  // An object of another class than the reference expects.
  ZcDbObjectId OtherClass() { return Add(new ZcDbXrecord()); }

  // Saves the drawing, closes it and opens the file as the current drawing.
  void SaveAndReadBack() {
    ASSERT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
    kxp::testing::CloseDrawings();
    auto read = std::make_unique<ZcDbDatabase>(false);
    ASSERT_EQ(read->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
    db = kxp::testing::OpenDrawing(std::move(read))->database();
    kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  }

  // The id an object of the saved drawing (known by its handle) has in the
  // drawing read back.
  ZcDbObjectId IdIn(const ZcDbHandle& handle) const {
    ZcDbObjectId id;
    EXPECT_EQ(db->getZcDbObjectId(id, false, handle), Zcad::eOk);
    return id;
  }

  std::filesystem::path m_file;
};

// Runs each check with the host's stop captured: a check that stops the host
// fails, naming the stop.
struct Check {
  const char* what;
  std::function<void()> run;
};
void RunWithoutStop(const std::vector<Check>& checks) {
  for (const Check& c : checks) {
    SCOPED_TRACE(c.what);
    const std::optional<CString> stop = kxp::testing::CaptureAbort(c.run);
    std::string text;
    if (stop)
      for (const wchar_t* p = stop->GetString(); *p != 0; ++p) text += *p < 128 ? static_cast<char>(*p) : '?';
    EXPECT_FALSE(stop.has_value()) << "the host was stopped: " << text;
  }
}

TEST_F(DamagedDrawing, ReferencesMissingFromTheFileDoNotStopTheHost) {
  const ZcDbObjectId missing = Missing();
  const ZcDbObjectId lineId = MakeLine(10.0, L"Линия");
  Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->setRedSectionId(missing);

  auto* source = new KxDbCrossSectionSource();
  source->setName(CString(L"Земля"));
  source->setSectionsId(missing);
  source->setSectionLabelSet(OtherClass());
  const ZcDbObjectId sourceId = Append(source);

  auto* group = new KxDbSampleGroup();
  group->setSectionsId(missing);
  group->viewGroupAppend(missing);
  const ZcDbObjectId groupId = Append(group);

  // A section whose override uses a style that is gone, and a manual
  // section whose sample line is gone.
  const ZcDbObjectId styledId = MakeSection(lineId, {{-5, 1}, {5, 2}}, L"Стиль");
  {
    Opened<KxDbCrossSection> s(styledId, ZcDb::kForWrite);
    auto* record = new KxRsCrossSectionOverride(ZcDbObjectId::kNull, nullptr);
    record->setOverrideStyle(1);
    record->setStyleId(missing);
    ASSERT_EQ(s->overrideAppend(record), 1);
  }
  const ZcDbObjectId orphanId = MakeSection(ZcDbObjectId::kNull, {{-5, 1}, {5, 2}}, L"Сирота");
  {
    Opened<KxDbCrossSection> s(orphanId, ZcDb::kForWrite);
    s->setIsDinamicMode(0);
    s->setSampleLineId(missing);
  }
  const ZcDbHandle line = lineId.handle(), src = sourceId.handle(), grp = groupId.handle(),
                   styled = styledId.handle(), orphan = orphanId.handle();
  SaveAndReadBack();

  RunWithoutStop({
      {"design section of a line",
       [&] {
         Opened<KxDbSampleLine> l(IdIn(line));
         l->updateRedSection();
       }},
      {"container of a source",
       [&] {
         Opened<KxDbCrossSectionSource> s(IdIn(src), ZcDb::kForWrite);
         EXPECT_EQ(s->sections(ZcDb::kForRead), nullptr);
         ZcDbObjectIdArray ids;
         ids.append(IdIn(src));
         EXPECT_EQ(s->getSectionObjectIdArray(ids, 1), 0);
         EXPECT_TRUE(ids.isEmpty());
         EXPECT_EQ(s->updateReferences(nullptr), 1);
       }},
      {"label set of a source",
       [&] {
         Opened<KxDbCrossSectionSource> s(IdIn(src));
         KxDbCrossSection made(s.object, IdIn(line), ZcDbObjectId::kNull);
         EXPECT_EQ(made.KxDbStyleEntity::name(), CString(L"Земля"));
         EXPECT_EQ(made.sampleLineId(), IdIn(line));
       }},
      {"container of a group",
       [&] {
         Opened<KxDbSampleGroup> g(IdIn(grp), ZcDb::kForWrite);
         EXPECT_EQ(g->sections(ZcDb::kForRead), nullptr);
         EXPECT_EQ(g->updateGroup(nullptr, nullptr, 1), 0);
       }},
      {"view group of a group",
       [&] {
         Opened<KxDbSampleGroup> g(IdIn(grp), ZcDb::kForWrite);
         ASSERT_EQ(g->viewGroupCount(), 1);
         EXPECT_EQ(g->viewGroup(0, ZcDb::kForRead), nullptr);
         EXPECT_EQ(g->viewGroupIsNameExist(CString(L"Окна")), 0);
         EXPECT_TRUE(g->viewGroupAtName(CString(L"Окна")).isNull());
         EXPECT_EQ(g->viewGroupNextName(CString(L"Окна")), CString(L"Окна"));
         ZcDbObjectIdArray views;
         EXPECT_EQ(g->getChildObjects(KxAg::kObjectSectionView, views), 0);
       }},
      {"style of an override",
       [&] {
         Opened<KxDbCrossSection> s(IdIn(styled));
         ASSERT_EQ(s->overrideCount(), 1);
         EXPECT_EQ(s->overrideAt(0)->style(), nullptr);
         EXPECT_EQ(s->overrideStyle(ZcDbObjectId::kNull), nullptr);
       }},
      {"sample line of a section",
       [&] {
         Opened<KxDbCrossSection> s(IdIn(orphan), ZcDb::kForWrite);
         ZcDbGripDataPtrArray grips;
         EXPECT_EQ(s->getGripPoints(grips, 1, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
         EXPECT_EQ(grips.length(), 0);
         KxDbCrossSection::GripData record{0, 0, 0, ZcDbFullSubentPath()};
         ZcDbVoidPtrArray data;
         data.append(&record);
         EXPECT_EQ(s->moveGripPointsAt(data, ZcGeVector3d(1, 0, 0), 0), Zcad::eNotImplementedYet);
         EXPECT_EQ(s->pointAt(0)->offset(), -5.0);
       }},
  });
}

}  // namespace
