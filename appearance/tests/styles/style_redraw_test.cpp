// A style object regenerates the entities that use it: each is drawn again
// from the style's current state and the display is updated once.
#include <appearance/KxDbStationDataSet.h>
#include <appearance/KxDbStyleEntity.h>

#include <db/BlockTable.h>
#include <db/AdsNames.h>
#include <db/BlockTableRecord.h>
#include <ed/EntityUpdate.h>
#include <gi/WorldDraw.h>
#include <gi/Geometry.h>
#include <rx/ZcRxClass.h>

#include "AppearanceTestSupport.h"

namespace redrawtest {

// A styled entity that writes its style's name: its graphics show which
// state of the style it was drawn from.
class NamedByStyle : public KxDbStyleEntity {
public:
  ZCRX_DECLARE_MEMBERS(NamedByStyle);
  ZcDbObjectId style;
  ZcDbObjectId styleId() const override { return style; }
  bool worldDraw(ZcGiWorldDraw* mode) override {
    KxDbStationDataSet* set = nullptr;
    if (zcdbOpenObject(set, style, ZcDb::kForRead) != Zcad::eOk) return true;
    const CString name = set->name();
    set->close();
    mode->geometry().text(ZcGePoint3d::kOrigin, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1.0, 1.0, 0.0,
                          name.GetString());
    return true;
  }
};
ZCRX_DXF_DEFINE_MEMBERS(NamedByStyle, L"KxDbStyleEntity", 33, 4, 0, L"TESTNAMEDBYSTYLE", L"test entity")

class StyleRedrawTest : public sttest::ModuleFixture {
protected:
  void SetUp() override {
    sttest::ModuleFixture::SetUp();
    NamedByStyle::rxInit();
    zcrxBuildClassHierarchy();
    doc = sttest::OpenDrawing();
    db = doc->database();
    kxp::ResetEntityDisplay();
  }
  void TearDown() override {
    kxp::ResetEntityDisplay();
    sttest::CloseDrawings();
    if (ZcRxClass* cls = NamedByStyle::desc(); cls != nullptr) deleteZcRxClass(cls);
    sttest::ModuleFixture::TearDown();
  }
  ZcDbObjectId AddStyle(const wchar_t* name) {
    auto* set = new KxDbStationDataSet();
    set->setName(CString(name));
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, set), Zcad::eOk);
    set->close();
    return id;
  }
  ZcDbObjectId AddEntity(const ZcDbObjectId& style) {
    auto* e = new NamedByStyle();
    e->style = style;
    return kxp::testing::AppendToModelSpace(db, e);
  }

  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
};

TEST_F(StyleRedrawTest, UsersAreDrawnAgainFromTheStylesNewState) {
  sttest::SendToModule(kLoadDwgMsg);  // the reactor lists styled entities as users
  const ZcDbObjectId style = AddStyle(L"Before");
  const ZcDbObjectId user1 = AddEntity(style), user2 = AddEntity(style);
  const ZcDbObjectId other = AddEntity(AddStyle(L"Other"));

  KxDbStationDataSet* set = nullptr;
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForWrite), Zcad::eOk);
  set->setName(CString(L"After"));
  set->close();
  ASSERT_EQ(zcdbOpenObject(set, style, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(set->referenceEntityCount(), 2);
  set->referenceUpdate();
  set->close();

  EXPECT_TRUE(kxp::PendingEntityUpdates().empty()) << "the display was updated after the loop";
  for (const ZcDbObjectId& id : {user1, user2}) {
    const kxp::ShownEntityGraphics shown = kxp::ShownGraphics(id);
    EXPECT_EQ(shown.regenerations, 1);
    EXPECT_NE(shown.dump.find(L"After"), std::wstring::npos) << shown.dump;
    EXPECT_EQ(shown.dump.find(L"Before"), std::wstring::npos);
  }
  EXPECT_EQ(kxp::ShownGraphics(other).regenerations, 0) << "not a user of the style";
}

// Without a display update the regenerations wait; a second update of the
// same entity replaces the first; a name that opens no entity is refused.
TEST_F(StyleRedrawTest, EntityUpdatesWaitForTheDisplay) {
  const ZcDbObjectId style = AddStyle(L"S");
  const ZcDbObjectId e = AddEntity(style);
  ads_name name;
  ASSERT_EQ(zcdbGetZdsName(name, e), Zcad::eOk);
  EXPECT_EQ(zcdbEntUpd(name), RTNORM);
  EXPECT_EQ(zcdbEntUpd(name), RTNORM);
  EXPECT_EQ(kxp::PendingEntityUpdates(), std::vector<ZcDbObjectId>{e});
  EXPECT_EQ(kxp::ShownGraphics(e).regenerations, 0);
  zcedUpdateDisplay();
  EXPECT_EQ(kxp::ShownGraphics(e).regenerations, 1);
  EXPECT_GT(kxp::ShownGraphics(e).calls, 0);

  ZcDbEntity* entity = nullptr;
  ASSERT_EQ(zcdbOpenObject(entity, e, ZcDb::kForWrite), Zcad::eOk);
  entity->erase();
  entity->close();
  EXPECT_EQ(zcdbEntUpd(name), RTERROR);
  ads_name none = {0, 0};
  EXPECT_EQ(zcdbEntUpd(none), RTERROR);
}

}  // namespace redrawtest
