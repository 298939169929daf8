// The style tree of drawings that are damaged, laid out the older way or not
// the working one: nothing is lost, the host is not stopped, and defaults
// refer to objects of their own drawing.
#include "KxDbProfileLabelSet.h"
#include "KxPfExports.h"
#include "KxPfStyleManager.h"
#include "KxRsProfileGenerator.h"

#include <ProfileTestKit.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxStDrawing.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>

#include <gtest/gtest.h>

namespace {
using namespace KxPf;

class ProfileStyleTreeDamage : public pfkit::DrawingTest {
protected:
  KxPfStyleManager& styles() { return *kxpfStyleManager(); }
  template <class F>
  void edit(const ZcDbObjectId& id, F f) {
    KxDbTreeNode* n = nullptr;
    ASSERT_EQ(zcdbOpenObject(n, id, ZcDb::kForWrite), Zcad::eOk);
    f(n);
    n->close();
  }
  bool has(const ZcDbObjectId& id, const wchar_t* key) {
    KxDbTreeNode* n = nullptr;
    if (zcdbOpenObject(n, id, ZcDb::kForRead) != Zcad::eOk) return false;
    const bool h = n->isKeyExist(CString(key)) != 0;
    n->close();
    return h;
  }
  // A label style in the drawing, owned by nothing yet; its id.
  ZcDbObjectId addLabelStyle() {
    auto* style = new KxDbLabelStyle();
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  void setOwner(const ZcDbObjectId& id, const ZcDbObjectId& owner) {
    ZcDbObject* o = nullptr;
    ASSERT_EQ(zcdbOpenObject(o, id, ZcDb::kForWrite), Zcad::eOk);
    o->setOwnerId(owner);
    o->close();
  }
};

// A module root that is filed but does not open (here: erased) leaves the
// drawing without a profile tree: 0, and the session goes on.
TEST_F(ProfileStyleTreeDamage, ModuleRootThatDoesNotOpenGivesZero) {
  auto* dead = new KxDbTreeNode(CString(L"x"));
  ZcDbObjectId deadId;
  ASSERT_EQ(db->addZcDbObject(deadId, dead), Zcad::eOk);
  dead->close();
  ZcDbObject* o = nullptr;
  ASSERT_EQ(zcdbOpenObject(o, deadId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(o->erase(true), Zcad::eOk);
  o->close();
  edit(kxstGetStylesRoot(db), [&](KxDbTreeNode* n) {
    n->remove(CString(L"Alignments_Root"));
    n->setAtReference(CString(L"Alignments_Root"), deadId);
  });
  KxDbTreeNode* check = nullptr;
  ASSERT_NE(zcdbOpenObject(check, deadId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(styles().createDatabase(db), 0);
}

// A "Profile" node of the older layout left under the styles root while the
// module root holds its own: the module root's node keeps its place and its
// styles; the older node stays where it was.
TEST_F(ProfileStyleTreeDamage, LegacyRootBesideACurrentOneLosesNothing) {
  const ZcDbObjectId current = styles().profileRoot(db);
  const ZcDbObjectId currentStandard = styles().styleStandard(kStyleProfileObject, db);
  ASSERT_FALSE(currentStandard.isNull());
  ZcDbObjectId legacy;
  edit(kxstGetStylesRoot(db),
       [&](KxDbTreeNode* n) { legacy = n->create(CString(L"Profile"), CString(L"Профиль"), 0, 0, -1); });
  ASSERT_FALSE(legacy.isNull());
  EXPECT_EQ(styles().createDatabase(db), 1);
  EXPECT_EQ(styles().profileRoot(db), current);
  EXPECT_EQ(styles().styleStandard(kStyleProfileObject, db), currentStandard);
  EXPECT_TRUE(has(kxstGetStylesRoot(db), L"Profile"));
  ZcDbObject* o = nullptr;
  ASSERT_EQ(zcdbOpenObject(o, current, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(o->ownerId(), styles().root(db));
  o->close();
}

// A label set made for a drawing that is not the working one refers to the
// standard PVI and tangent label styles of its own drawing.
TEST_F(ProfileStyleTreeDamage, LabelSetOfANonWorkingDrawingTakesItsOwnStyles) {
  ZcDbDatabase* first = db;
  ZcApDocument* firstDoc = zcDocManager->curDocument();
  ZcDbDatabase* second = kxp::testing::OpenDrawing()->database();  // now the working drawing
  ASSERT_NE(first, second);
  ASSERT_EQ(zcDocManager->lockDocument(firstDoc, ZcAp::kWrite), Zcad::eOk);
  ASSERT_EQ(zcdbHostApplicationServices()->workingDatabase(), second);
  const ZcDbObjectId made = styles().createDefault(kStyleProfileLabelSet, CString(L"Новый"), first);
  zcDocManager->unlockDocument(firstDoc);
  ASSERT_FALSE(made.isNull());
  KxDbProfileLabelSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, made, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(set->count(), 2);
  const ZcDbObjectId pvi = styles().styleStandard(kStyleProfileLabelPVI, first);
  const ZcDbObjectId tangent = styles().styleStandard(kStyleProfileLabelTangent, first);
  ASSERT_FALSE(pvi.isNull());
  EXPECT_EQ(set->at(0)->styleId(), pvi);
  EXPECT_EQ(set->at(1)->styleId(), tangent);
  set->close();
}

// Owners that run in a ring (an object owning itself, two owning each
// other) give the unknown kind; a style nested in a label style filed in a
// label node still has the node's kind.
TEST_F(ProfileStyleTreeDamage, OwnerRingsGiveTheUnknownKind) {
  const ZcDbObjectId self = addLabelStyle();
  setOwner(self, self);
  EXPECT_EQ(styles().styleType(self), kStyleUnknown);

  const ZcDbObjectId a = addLabelStyle();
  const ZcDbObjectId b = addLabelStyle();
  setOwner(a, b);
  setOwner(b, a);
  EXPECT_EQ(styles().styleType(a), kStyleUnknown);
  EXPECT_EQ(styles().styleType(b), kStyleUnknown);

  const ZcDbObjectId outer = styles().styleStandard(kStyleProfileLabelCurve, db);
  ASSERT_FALSE(outer.isNull());
  const ZcDbObjectId inner = addLabelStyle();
  setOwner(inner, outer);
  EXPECT_EQ(styles().styleType(inner), kStyleProfileLabelCurve);
}

}  // namespace
