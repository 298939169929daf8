// The style tree of older drawings brought up to date at load: the steps of
// version 0, the table nodes below version 3, a second run that changes
// nothing, a node that cannot be opened passed over for good, the settings
// object, and the stop when the version cannot be written.
#include "KxDbProfileViewBandStyleHG.h"
#include "KxDbProfileViewBandStyleVG.h"
#include "KxPfObjectsApp.h"
#include "KxPfStyleManager.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

using KxPf::StyleType;

class ProfileStyleUpgrade : public pfkit::DrawingTest {
protected:
  void TearDown() override {
    pfkit::DrawingTest::TearDown();
    if (!path.empty()) std::filesystem::remove(std::filesystem::path(path));
  }
  KxPfStyleManager& styles() { return *kxpfStyleManager(); }
  ZcDbObjectId node(int type) { return styles().styleRoot(static_cast<StyleType>(type), db); }
  // Opens a node for write and applies the edit.
  template <class Edit>
  void editNode(const ZcDbObjectId& id, Edit edit) {
    KxDbTreeNode* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, id, ZcDb::kForWrite), Zcad::eOk);
    edit(n);
    n->close();
  }
  long version() {
    KxDbTreeNode* n = nullptr;
    EXPECT_EQ(zcdbOpenObject(n, styles().profileRoot(db), ZcDb::kForRead), Zcad::eOk);
    const long v = n != nullptr ? n->data() : -1;
    if (n != nullptr) n->close();
    return v;
  }
  template <class Read>
  void readStyle(int type, Read read) {
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(static_cast<StyleType>(type), db), ZcDb::kForRead),
              Zcad::eOk);
    read(style);
    style->close();
  }
  // Every key of the tree below a node with its depth, and whether the
  // node carries an expression storage.
  std::wstring shape(const ZcDbObjectId& id, int depth = 0) {
    KxDbTreeNode* n = nullptr;
    if (zcdbOpenObject(n, id, ZcDb::kForRead) != Zcad::eOk) return L"";
    std::wstring out = std::wstring(depth, L' ') + n->key().GetString() + (n->expressionStorageId().isNull() ? L"" : L" +es") +
                       L" " + std::to_wstring(n->data()) + L"\n";
    ZcDbObjectIdArray children;
    n->getObjectArray(children, 1);
    CStringArray keys;
    n->getKeyArray(keys, 1);
    n->close();
    for (int i = 0; i < children.length(); ++i) {
      KxDbTreeNode* child = nullptr;
      if (zcdbOpenObject(child, children[i], ZcDb::kForRead) == Zcad::eOk) {
        child->close();
        out += shape(children[i], depth + 1);
      } else {
        out += std::wstring(depth + 1, L' ') + keys[i].GetString() + L" (object)\n";
      }
    }
    return out;
  }
  void saveAndReopen() {
    if (path.empty()) path = "/tmp/kx_pf_styles_" + std::to_string(getpid()) + ".kxd";
    const std::wstring wide(path.begin(), path.end());
    ASSERT_EQ(db->saveAs(wide.c_str()), Zcad::eOk);
    kxp::CloseAllDocuments();
    ASSERT_EQ(zcDocManager->appContextOpenDocument(wide.c_str()), Zcad::eOk);
    db = zcDocManager->curDocument()->database();
  }
  // A tree of version `v` as older releases left it: no violation band
  // node, no table nodes, label styles sized by the output scale, view
  // labels that cannot be dragged, no storages on the PVI and VG nodes, a
  // vertical-geometry band style without crest and sag curve texts.
  void makeOlderTree(long v) {
    editBandVG([](KxDbProfileViewBandStyleVG* s) {
      s->layoutCrestCurve().removeAll();
      s->layoutSagCurve().removeAll();
    });
    editBandHG([](KxDbProfileViewBandStyleHG* s) {
      s->layoutSpiralStart().removeAll();
      s->layoutSpiralMiddle().removeAll();
      s->layoutSpiralEnd().removeAll();
    });
    editNode(node(90), [](KxDbTreeNode* n) { n->remove(CString(L"View_Band_Error")); });
    editNode(node(10), [&](KxDbTreeNode* n) {
      n->remove(CString(L"Profile_Table_Styles"));
      n->setData(v);
    });
    for (int t : {33, 93}) editNode(node(t), [](KxDbTreeNode* n) { n->setExpressionStorageId(ZcDbObjectId::kNull); });
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(KxPf::kStyleProfileLabelCurve, db), ZcDb::kForWrite),
              Zcad::eOk);
    style->layout().useScale().setValue(1);
    style->close();
    ASSERT_EQ(zcdbOpenObject(style, styles().styleStandard(KxPf::kStyleViewLabelDepth, db), ZcDb::kForWrite),
              Zcad::eOk);
    style->canBeDragged().setValue(0);
    style->close();
  }
  // Opens the standard vertical-geometry band style for write and edits it.
  template <class Edit>
  void editBandVG(Edit edit) {
    KxDbProfileViewBandStyleVG* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, styles().styleStandard(KxPf::kStyleViewBandVG, db), ZcDb::kForWrite), Zcad::eOk);
    edit(s);
    s->close();
  }
  template <class Edit>
  void editBandHG(Edit edit) {
    KxDbProfileViewBandStyleHG* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, styles().styleStandard(KxPf::kStyleViewBandHG, db), ZcDb::kForWrite), Zcad::eOk);
    edit(s);
    s->close();
  }
  // The components of the standard horizontal-geometry band style's three
  // spiral-in-combination layouts.
  int hgSpiralCount() {
    int n = -1;
    editBandHG([&](KxDbProfileViewBandStyleHG* s) {
      n = s->layoutSpiralStart().count() + s->layoutSpiralMiddle().count() + s->layoutSpiralEnd().count();
    });
    return n;
  }
  // The component counts of the crest and sag curve layouts of that style.
  std::pair<int, int> curveCounts() {
    std::pair<int, int> counts{-1, -1};
    editBandVG([&](KxDbProfileViewBandStyleVG* s) {
      counts = {s->layoutCrestCurve().count(), s->layoutSagCurve().count()};
    });
    return counts;
  }
  std::string path;
};

// The counts a design-profile band style has in those layouts.
std::pair<int, int> PfUpgradeDesignCurveCounts() {
  KxDbProfileViewBandStyleVG fresh;
  fresh.createDefaultFG();
  return {fresh.layoutCrestCurve().count(), fresh.layoutSagCurve().count()};
}

TEST_F(ProfileStyleUpgrade, SecondBuildOfTheTreeChangesNothing) {
  const std::wstring before = shape(styles().root(db));
  ASSERT_NE(before.find(L"View_Band_Error"), std::wstring::npos);
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_EQ(shape(styles().root(db)), before);
  // The named band styles sit beside the standard ones.
  for (const auto& [type, name] : {std::pair{93, L"Черный профиль"}, std::pair{93, L"Красный профиль"},
                                   std::pair{92, L"Пикеты"}, std::pair{92, L"Отметки"}, std::pair{92, L"Расстояния"}}) {
    KxDbTreeNode* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, node(type), ZcDb::kForRead), Zcad::eOk);
    EXPECT_TRUE(n->isKeyExist(CString(name))) << name;
    n->close();
  }
}

TEST_F(ProfileStyleUpgrade, VersionZeroTreeTakesEveryStepAtLoad) {
  makeOlderTree(0);
  saveAndReopen();
  EXPECT_EQ(version(), 3);
  for (int t : {32, 33, 34, 35, 36, 37, 81, 82, 93, 94})
    EXPECT_FALSE(styles().styleExpressionStorage(static_cast<StyleType>(t), db).isNull()) << t;
  EXPECT_FALSE(styles().styleStandard(KxPf::kStyleViewBandError, db).isNull());
  for (int t : {41, 42, 43}) EXPECT_FALSE(styles().styleStandard(static_cast<StyleType>(t), db).isNull()) << t;
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db).isNull());
  readStyle(35, [](KxDbLabelStyle* s) { EXPECT_EQ(s->layout().useScale().value(), 0); });
  readStyle(82, [](KxDbLabelStyle* s) { EXPECT_EQ(s->canBeDragged().value(), 1); });
  const std::pair<int, int> design = PfUpgradeDesignCurveCounts();
  EXPECT_GT(design.first, 0);
  EXPECT_GT(design.second, 0);
  EXPECT_EQ(curveCounts(), design);
  EXPECT_EQ(hgSpiralCount(), 3);
}

TEST_F(ProfileStyleUpgrade, IntermediateVersionsOnlyGetTheTables) {
  makeOlderTree(2);
  saveAndReopen();
  EXPECT_EQ(version(), 3);
  KxDbTreeNode* bands = nullptr;
  ASSERT_EQ(zcdbOpenObject(bands, node(90), ZcDb::kForRead), Zcad::eOk);
  EXPECT_FALSE(bands->isKeyExist(CString(L"View_Band_Error")));
  bands->close();
  EXPECT_FALSE(styles().styleStandard(KxPf::kStyleProfileTableStationData, db).isNull());
  EXPECT_FALSE(styles().styleExpressionStorage(KxPf::kStyleProfileTableElevation, db).isNull());
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileLabelPVI, db).isNull());
  readStyle(35, [](KxDbLabelStyle* s) { EXPECT_EQ(s->layout().useScale().value(), 1); });
  EXPECT_EQ(curveCounts(), std::make_pair(0, 0));
  EXPECT_EQ(hgSpiralCount(), 0);
}

// A node that cannot be opened is passed over; the tree is still brought to
// the current version, so the skipped node is not visited again.
TEST_F(ProfileStyleUpgrade, NodeThatCannotBeOpenedIsPassedOverForGood) {
  makeOlderTree(0);
  KxDbTreeNode* held = nullptr;
  ASSERT_EQ(zcdbOpenObject(held, node(33), ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_EQ(version(), 3);
  held->close();
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileLabelPVI, db).isNull());
  readStyle(35, [](KxDbLabelStyle* s) { EXPECT_EQ(s->layout().useScale().value(), 0); });
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileLabelPVI, db).isNull());
}

// A current tree only gets its settings object: a new one with the drawing's
// defaults when the entry is missing, the same one kept otherwise.
TEST_F(ProfileStyleUpgrade, CurrentTreeGetsItsSettingsObject) {
  const ZcDbObjectId before = styles().settings(db);
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_EQ(styles().settings(db), before);
  editNode(node(10), [](KxDbTreeNode* n) { n->remove(CString(L"Profile_Settings")); });
  ASSERT_TRUE(styles().settings(db).isNull());
  EXPECT_EQ(styles().createDatabase(db), 1);
  const ZcDbObjectId made = styles().settings(db);
  ASSERT_FALSE(made.isNull());
  EXPECT_NE(made, before);
  EXPECT_EQ(styles().styleDefault(KxPf::kStyleProfileObject, db),
            styles().styleStandard(KxPf::kStyleProfileObject, db));
}

// The profile node that opened for read must open for write to take the
// version; when it does not, the host is stopped.
TEST_F(ProfileStyleUpgrade, ProfileNodeThatCannotTakeTheVersionStopsTheHost) {
  KxDbTreeNode* held = nullptr;
  ASSERT_EQ(zcdbOpenObject(held, node(10), ZcDb::kForRead), Zcad::eOk);
  EXPECT_ZCRX_ABORT(styles().createDatabase(db), L"!KxPfStyleManager@");
  held->close();
}

}  // namespace
