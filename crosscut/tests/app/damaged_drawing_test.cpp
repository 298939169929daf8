// Drawings damaged on disk: an entry that should name a section-styles node,
// an alignment, a sample-line group or a label style names an object of
// another class. The drawing is saved with the damage and opened again in
// the host; loading it and working in it pass the damage over and the
// session goes on (no stop of the host).
#include "CrossCutTestSupport.h"

#include "KxDbSampleLineStyle.h"
#include "KxScExports.h"
#include "KxScObjectsApp.h"

#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/Xrecord.h>
#include <gi/RecordingDraw.h>
#include <rx/DynamicLinker.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// The abort message, printed for a failed expectation (ASCII only).
std::string DdStopText(const std::optional<CString>& stop) {
  std::string text;
  if (stop)
    for (const wchar_t* p = stop->GetString(); *p != 0; ++p) text += *p < 128 ? static_cast<char>(*p) : '?';
  return text;
}

class DamagedSectionsDrawing : public sckit::Drawing {
protected:
  void SetUp() override {
    sckit::Drawing::SetUp();
    m_file = std::filesystem::temp_directory_path() /
             ("kx_sections_damage_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".kxd");
  }
  void TearDown() override {
    sckit::Drawing::TearDown();
    std::error_code ignored;
    std::filesystem::remove(m_file, ignored);
  }

  // An object of another class, owned by no one, in the drawing.
  ZcDbObjectId OtherClassObject() { return Add(new ZcDbXrecord()); }

  // Saves the drawing, closes it and opens the file again in the host (the
  // modules hear the load of the drawing). Answers the stop of the host, if
  // any, during the load.
  std::optional<CString> SaveAndOpen() {
    EXPECT_EQ(db->saveAs(m_file.wstring().c_str()), Zcad::eOk);
    kxp::testing::CloseDrawings();
    auto read = std::make_unique<ZcDbDatabase>(false);
    EXPECT_EQ(read->readDwgFile(m_file.wstring().c_str()), Zcad::eOk);
    db = kxp::testing::OpenDrawing(std::move(read))->database();
    return kxp::testing::CaptureAbort([] { kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr); });
  }

  // The id, in the drawing opened again, of an object of the saved one.
  ZcDbObjectId Again(const ZcDbHandle& handle) const {
    ZcDbObjectId id;
    EXPECT_EQ(db->getZcDbObjectId(id, false, handle), Zcad::eOk);
    return id;
  }

  std::filesystem::path m_file;
};

// The node that marks converted drawings holds an object of another class:
// the drawing loads (the conversions are passed over) instead of stopping
// the host at every open of it.
TEST_F(DamagedSectionsDrawing, ASectionStylesNodeOfAnotherClassLetsTheDrawingLoad) {
  {
    Opened<KxDbTreeNode> module(kxscModuleStylesRoot(db), ZcDb::kForWrite);
    ASSERT_NE(module.object, nullptr);
    ASSERT_FALSE(module->at(CString(L"Section")).isNull());
    module->remove(CString(L"Section"));
    module->setAt(CString(L"Section"), OtherClassObject(), true);
  }
  const std::optional<CString> stop = SaveAndOpen();
  EXPECT_FALSE(stop.has_value()) << DdStopText(stop);
  // The damage is still there: the load met a node that does not open.
  KxDbTreeNode* node = nullptr;
  EXPECT_NE(zcdbOpenObject(node, kxscSectionStylesRoot(db), ZcDb::kForRead), Zcad::eOk);
  if (node != nullptr) node->close();
}

// A container whose alignment entry names an object of another class: a
// change of one of its sample lines (the reactor updates the groups with
// the container's alignment) and the groups' update go on without it.
TEST_F(DamagedSectionsDrawing, AContainerWhoseAlignmentDoesNotOpenLetsItsLinesChange) {
  MakeAlignment();
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId other = OtherClassObject();
  Opened<KxDbSections>(containerId, ZcDb::kForWrite)->setAlignmentId(other);
  const ZcDbHandle lineHandle = line.handle(), containerHandle = containerId.handle();
  const std::optional<CString> load = SaveAndOpen();
  ASSERT_FALSE(load.has_value()) << DdStopText(load);
  const ZcDbObjectId lineAgain = Again(lineHandle), containerAgain = Again(containerHandle);
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] {
    Opened<KxDbSampleLine> open(lineAgain, ZcDb::kForWrite);
    open->setStation(12);
  });
  EXPECT_FALSE(stop.has_value()) << DdStopText(stop);
  Opened<KxDbSections> container(containerAgain);
  EXPECT_EQ(container->alignment(ZcDb::kForRead), nullptr);
  EXPECT_EQ(Opened<KxDbSampleLine>(lineAgain)->station(), 12.0);
}

// A group entry of the container that names an object of another class:
// the next free group name is still found.
TEST_F(DamagedSectionsDrawing, AGroupThatDoesNotOpenIsPassedOverByTheNameSearch) {
  MakeAlignment();
  Opened<KxDbSections>(containerId, ZcDb::kForWrite)->groupAppend(OtherClassObject(), 0);
  const ZcDbHandle containerHandle = containerId.handle();
  const std::optional<CString> load = SaveAndOpen();
  ASSERT_FALSE(load.has_value()) << DdStopText(load);
  Opened<KxDbSections> container(Again(containerHandle));
  ASSERT_EQ(container->groupCount(), 1);
  CString name;
  const std::optional<CString> stop =
      kxp::testing::CaptureAbort([&] { name = container->groupNextName(CString(L"Группа")); });
  EXPECT_FALSE(stop.has_value()) << DdStopText(stop);
  EXPECT_EQ(name, CString(L"Группа"));
}

// A line whose label style entry names an object of another class draws
// itself without its label at every redraw.
TEST_F(DamagedSectionsDrawing, ALabelStyleThatDoesNotOpenDrawsTheLineWithoutItsLabel) {
  MakeAlignment();
  const ZcDbObjectId line = MakeLine(50, L"Линия Б", 20, 30);
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setStyleId(kxscGetApp()->m_styleManager.styleStandard(KxSc::kLineObjectStyle, db));
    open->setLabelStyleId(OtherClassObject());
  }
  const ZcDbHandle lineHandle = line.handle();
  const std::optional<CString> load = SaveAndOpen();
  ASSERT_FALSE(load.has_value()) << DdStopText(load);
  Opened<KxDbSampleLine> open(Again(lineHandle));
  kxp::RecordingDraw rec;
  bool drawn = false;
  const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { drawn = open->worldDraw(&rec); });
  EXPECT_FALSE(stop.has_value()) << DdStopText(stop);
  EXPECT_TRUE(drawn);
  EXPECT_GT(rec.count(kxp::GiCall::Polyline), 0);
  EXPECT_EQ(rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText), 0);
}

}  // namespace
