// Where the geology module stops the host, and the two look-ups that end
// on a tree that holds itself instead of recursing until the stack
// overflows.
#include "GeologyTestSupport.h"

#include "KxDbSettingsGeology.h"
#include "KxGoExports.h"
#include "KxGoObjectManager.h"
#include "KxGoObjectsApp.h"
#include "KxGoStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStValueMeasured.h>
#include <appearance/KxStValueNumeric.h>
#include <appearance/KxStValueStation.h>
#include <db/HostApplicationServices.h>

namespace {

using gotest::Drawing;

class GeologyHostStops : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  KxGoStyleManager& styles() { return kxgoGetApp()->m_styleManager; }
  KxGoObjectManager& objects() { return kxgoGetApp()->m_objectManager; }
};

// A drawing the module never prepared (no "Geology_Root", no "Geology"
// branch): the counter of new numbers, the settings, the folders below the
// branch's first levels, a standard style and a default style stop the host.
TEST_F(GeologyHostStops, ADrawingWithoutTheGeologyTreesStopsTheHost) {
  ZcDbDatabase bare(true, true);
  EXPECT_TRUE(objects().root(&bare).isNull());
  EXPECT_DEATH(objects().geologyNewNumber(&bare), "!KxGoObjectManager@");
  EXPECT_DEATH(objects().setGeologyNewNumber(3, &bare), "!KxGoObjectManager@");
  EXPECT_DEATH(styles().settings(&bare), "!KxGoStyleManager@");
  EXPECT_DEATH(styles().styleRoot(21, &bare), "!KxGoStyleManager@");
  EXPECT_DEATH(styles().styleStandard(31, &bare), "!KxGoStyleManager@");
  EXPECT_DEATH(styles().styleDefault(31, &bare), "!KxGoStyleManager@");
  // The branch and its first folders answer null without stopping.
  EXPECT_TRUE(styles().styleRoot(1, &bare).isNull());
  EXPECT_TRUE(styles().styleRoot(20, &bare).isNull());
  EXPECT_TRUE(styles().styleRoot(12, &bare).isNull());
}

// A kind without a folder has no standard style to look for: its folder
// does not open.
TEST_F(GeologyHostStops, AStandardStyleOfAKindWithoutAFolderStopsTheHost) {
  EXPECT_FALSE(styles().styleStandard(31, db).isNull());
  EXPECT_DEATH(styles().styleStandard(11, db), "!KxGoStyleManager@");
}

// The redraw of a kind takes the host entity name of every listed id; an id
// without one stops the host.
TEST_F(GeologyHostStops, RedrawingAKindWithAnIdWithoutEntityNameStopsTheHost) {
  const ZcDbObjectId site = MakeSite();
  KxDbTreeNode* root = nullptr;
  ASSERT_EQ(zcdbOpenObject(root, objects().root(db), ZcDb::kForWrite), Zcad::eOk);
  root->setAtReference(CString(L"S"), site);
  root->close();
  MakeElement(site, L"1");
  objects().updateObjects(1, db);  // a listed element: redrawn
  KxDbGeologySite* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, site, ZcDb::kForWrite), Zcad::eOk);
  open->elementAppend(ZcDbObjectId::kNull);
  open->close();
  EXPECT_DEATH(objects().updateObjects(1, db), "!KxGoObjectManager@");
}

// Formatting, parsing (but for integers) and value objects read the
// formats of the drawing's geology settings; settings that do not open stop
// the host.
TEST_F(GeologyHostStops, ValuesWithoutGeologySettingsStopTheHost) {
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), db);
  EXPECT_EQ(kxgoDistanceToString(1.5, 1), kxgoSettingsValueDistance(db).valueToPrompt(1.5));
  KxDbSettingsGeology* settings = nullptr;
  ASSERT_EQ(zcdbOpenObject(settings, styles().settings(db), ZcDb::kForWrite), Zcad::eOk);
  settings->erase();
  settings->close();
  double value = 0.0;
  EXPECT_DEATH(kxgoDistanceToString(1.0, 1), "!KxSubsoilModel@");
  EXPECT_DEATH(kxgoIntegerToString(7), "!KxSubsoilModel@");
  EXPECT_DEATH(kxgoStringToElevation(CString(L"1.5"), value), "!KxSubsoilModel@");
  EXPECT_DEATH(kxgoSettingsValueStation(db), "!KxSubsoilModel@");
}

// While the working drawing has no geology branch (an empty drawing current
// while another drawing, read from a file, is drawn and saved), the
// formatters the objects draw their values with give the plain form; the
// parsers and the value objects still stop the host. The integer no-value
// and the integer parser need no settings at all.
TEST_F(GeologyHostStops, FormattersOfAWorkingDrawingWithoutTheBranchWritePlainValues) {
  ZcDbDatabase bare(true, true);
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(&bare);
  EXPECT_EQ(kxgoStationToString(1234.5, 1), KxStValueStation(CString()).valueToPrompt(1234.5));
  EXPECT_EQ(kxgoDistanceToString(2.25, 0), KxStValueDistance(CString()).valueString(2.25));
  EXPECT_EQ(kxgoIntegerToString(12), KxStValueInteger(CString()).valueString(12));
  ASSERT_NE(kxgo::numberTexts().station, nullptr);
  EXPECT_EQ(kxgo::numberTexts().station(50.0, 1), KxStValueStation(CString()).valueToPrompt(50.0));
  double value = 0.0;
  EXPECT_DEATH(kxgoStringToDistance(CString(L"1"), value), "!KxGoStyleManager@");
  EXPECT_DEATH(kxgoSettingsValueDistance(&bare), "!KxGoStyleManager@");
  int integer = 0;
  EXPECT_EQ(kxgoIntegerToString(static_cast<int>(0x80000000u)), CString(L"."));
  EXPECT_NE(kxgoStringToInteger(CString(L"."), integer), 0);
  EXPECT_EQ(integer, static_cast<int>(0x80000000u));
  EXPECT_NE(kxgoStringToInteger(CString(L"42"), integer), 0);
  EXPECT_EQ(integer, 42);
  zcdbHostApplicationServices()->setWorkingDatabase(working);
}

// A label style is classified by its owner; an owner that does not open
// stops the host.
TEST_F(GeologyHostStops, ALabelStyleWhoseOwnerDoesNotOpenStopsTheHost) {
  const ZcDbObjectId probe = styles().createDefault(65, CString(L"P"), db);
  ASSERT_FALSE(probe.isNull());
  auto* nested = new KxDbLabelStyle();
  const ZcDbObjectId nestedId = Add(nested);
  KxDbLabelStyle* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, nestedId, ZcDb::kForWrite), Zcad::eOk);
  open->setOwnerId(probe);
  open->close();
  EXPECT_EQ(styles().styleType(nestedId), 65);
  ASSERT_EQ(zcdbOpenObject(open, probe, ZcDb::kForWrite), Zcad::eOk);
  open->erase();
  open->close();
  EXPECT_DEATH(styles().styleType(nestedId), "!KxGoStyleManager@");
}

// A label style that owns itself would take its owner's type without end:
// it is none.
TEST_F(GeologyHostStops, ALabelStyleOwningItselfIsNoKind) {
  const ZcDbObjectId id = Add(new KxDbLabelStyle());
  KxDbLabelStyle* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, id, ZcDb::kForWrite), Zcad::eOk);
  open->setOwnerId(id);
  open->close();
  EXPECT_EQ(styles().styleType(id), 0);
}

// A classifier folder that holds itself as an entry would be descended into
// without end: the search ends empty, and a name entered beside it is still
// found.
TEST_F(GeologyHostStops, ANameSearchThroughAFolderHoldingItselfEnds) {
  const ZcDbObjectId import = styles().folderImportGround(db, 1);
  ASSERT_FALSE(import.isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, import, ZcDb::kForWrite), Zcad::eOk);
  node->setAtReference(CString(L"Loop"), import);
  node->close();
  EXPECT_TRUE(styles().findClassGround(styles().rootClassGround(db), CString(L"Песок")).isNull());
  const ZcDbObjectId sand = styles().createDefault(12, CString(L"Песок"), db);
  EXPECT_EQ(styles().findClassGround(styles().rootClassifier(db), CString(L"песок")), sand);
}

}  // namespace
