// The default objects of the profile module's style kinds: a name already
// filed is never replaced, kinds without a maker make nothing, the
// expression storages of the label and table nodes and the default band set.
#include "KxDbProfileStyle.h"
#include "KxDbProfileViewBandSet.h"
#include "KxPfObjectsApp.h"
#include "KxPfStyleManager.h"
#include "KxRsProfileViewBand.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProfileDefaultStyles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(zcrxLoadModule(L"KxProfileModel20.zrx", false, false));
    ZcApDocument* doc = kxp::CreateDocumentForDatabase(std::make_unique<ZcDbDatabase>(true));
    zcDocManager->setCurDocument(doc, ZcAp::kNone, true);
    zcdbHostApplicationServices()->setWorkingDatabase(doc->database());
    db = doc->database();
  }
  void TearDown() override {
    kxp::CloseAllDocuments();
    zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
    for (const wchar_t* m : {L"KxProfileModel20.zrx", L"KxAlignmentModel20.zrx", L"KxAppearance20.zrx"})
      if (zcrxAppIsLoaded(m)) zcrxUnloadModule(m, false);
  }
  KxPfStyleManager& styles() { return *kxpfStyleManager(); }
  // The entry of the name in the kind's node, and the node's entry count.
  ZcDbObjectId entry(KxPf::StyleType type, const wchar_t* name, int* count = nullptr) {
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, styles().styleRoot(type, db), ZcDb::kForRead), Zcad::eOk);
    if (node == nullptr) return ZcDbObjectId::kNull;
    const ZcDbObjectId id = node->at(CString(name));
    if (count != nullptr) *count = node->count();
    node->close();
    return id;
  }
  ZcDbDatabase* db = nullptr;
};

TEST_F(ProfileDefaultStyles, NamesAlreadyFiledAreKept) {
  int before = 0, after = 0;
  const ZcDbObjectId standard = entry(KxPf::kStyleProfileObject, L"Стандартный", &before);
  ASSERT_FALSE(standard.isNull());
  // Keys compare without case.
  for (const wchar_t* name : {L"Стандартный", L"СТАНДАРТНЫЙ"})
    EXPECT_TRUE(styles().createDefault(KxPf::kStyleProfileObject, CString(name), db).isNull()) << name;
  EXPECT_EQ(entry(KxPf::kStyleProfileObject, L"Стандартный", &after), standard);
  EXPECT_EQ(after, before);
  // A new name is filed in its kind's node.
  struct Case { int kind; };
  for (const Case c : {Case{95}, Case{94}, Case{20}, Case{70}}) {
    const auto kind = static_cast<KxPf::StyleType>(c.kind);
    const ZcDbObjectId made = styles().createDefault(kind, CString(L"Новый"), db);
    ASSERT_FALSE(made.isNull()) << c.kind;
    EXPECT_EQ(entry(kind, L"Новый"), made) << c.kind;
    EXPECT_EQ(styles().styleType(made), kind) << c.kind;
  }
  for (int kind : {40, 10, 60, 0})
    EXPECT_TRUE(styles().createDefault(static_cast<KxPf::StyleType>(kind), CString(L"Другой"), db).isNull()) << kind;
}

TEST_F(ProfileDefaultStyles, ExpressionStoragesOfLabelAndTableNodes) {
  for (int kind : {32, 33, 34, 35, 36, 37, 38, 81, 82, 42, 43})
    EXPECT_FALSE(styles().styleExpressionStorage(static_cast<KxPf::StyleType>(kind), db).isNull()) << kind;
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db).isNull());
  // Making another table style of the elements table attaches none.
  EXPECT_FALSE(styles().createDefault(KxPf::kStyleProfileTableEntity, CString(L"Ещё"), db).isNull());
  EXPECT_TRUE(styles().styleExpressionStorage(KxPf::kStyleProfileTableEntity, db).isNull());
}

TEST_F(ProfileDefaultStyles, DefaultBandSetHoldsOneVerticalGeometryBand) {
  KxDbProfileViewBandSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, styles().styleStandard(KxPf::kStyleViewBandSet, db), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(set->bandTopCount(), 0);
  ASSERT_EQ(set->bandBottomCount(), 1);
  const KxRsProfileViewBand* band = set->bandBottomAt(0);
  EXPECT_EQ(band->style(), styles().styleStandard(KxPf::kStyleViewBandVG, db));
  EXPECT_EQ(band->type(), KxRsProfileViewBand::kVerticalGeometry);
  EXPECT_EQ(band->gap(), 5.0);
  set->close();
}

}  // namespace
