// The profile module's database reactor in a drawing of a project: new
// profiles and views are linked to their alignment, new sub-entities to
// their view; an edited profile recalculates its dependents one level deep
// and calls the hook; the switches, and an erased current profile.
#include "KxDbProfile.h"
#include "KxDbProfileEntityTangent.h"
#include "KxDbProfileView.h"
#include "KxPfDatabaseReactor.h"
#include "KxPfExports.h"
#include "KxPfProfileRactorSwitch.h"

#include <KxAgExports.h>
#include <KxAgObjectManager.h>
#include <KxDbAlignment.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/DatabaseReactor.h>
#include <db/HostApplicationServices.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <toolkit/KxUtDatabase.h>
#include <toolkit/KxUtTextHeight.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const GUID kPrProject = {0x5a5a0001, 0x21, 0x43, {9, 8, 7, 6, 5, 4, 3, 2}};

std::vector<KxDbProfile*> g_prModified;
std::vector<int> g_prErased;

class ProfileReactor : public pfkit::DrawingTest {
protected:
  void SetUp() override {
    kxutSetProjectData(1, kPrProject);
    ASSERT_NO_FATAL_FAILURE(pfkit::DrawingTest::SetUp());
    auto* alignment = new KxDbAlignment();
    alignment->setNumber(5);
    alignment->setHasProject(1);
    alignment->setProjectGUID(kPrProject);
    ASSERT_EQ(kxdbAppendEntityWithID(alignment, alignmentId, 1), Zcad::eOk);
    alignment->close();
    ASSERT_EQ(kxagObjectManager()->alignmentId(5, db), alignmentId);
    g_prModified.clear();
    g_prErased.clear();
  }
  void TearDown() override {
    kxpfSetProfileRactorModifiedFunc(nullptr);
    kxpfSetProfileRactorErasedFunc(nullptr);
    kxpfSetProfileRactorActive(1);
    kxpfSetViewRactorActive(1);
    pfkit::DrawingTest::TearDown();
    kxutSetProjectData(0, GUID_NULL);
  }
  ZcDbObjectId addProfile(int number, double e0 = 100.0) {
    auto* profile = new KxDbProfile();
    profile->setNumber(number);
    for (int i = 0; i <= 2; ++i) profile->pviAppend(100.0 * i, e0 + (i == 1 ? 4.0 : 0.0));
    profile->calculate();
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(profile, id, 1), Zcad::eOk);
    profile->close();
    return id;
  }
  ZcDbObjectId addView(int number, const CString& name = CString()) {
    auto* view = new KxDbProfileView();
    view->setNumber(number);
    if (!name.IsEmpty()) view->setName(name);
    view->setStationElevation(0.0, 90.0, 200.0, 120.0);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(view, id, 1), Zcad::eOk);
    view->close();
    return id;
  }
  ZcDbObjectId addOffsetOf(const ZcDbObjectId& sourceId, double offset) {
    auto* dependent = new KxDbProfile();
    dependent->setProfileType(KxPf::kProfileOffset);
    dependent->setProfileSourceId(sourceId);
    dependent->setOffset(offset);
    dependent->setOffsetEndStation(1e20);
    ZcDbObjectId id;
    EXPECT_EQ(kxdbAppendEntityWithID(dependent, id, 1), Zcad::eOk);
    dependent->close();
    KxDbProfile* source = nullptr;
    EXPECT_EQ(zcdbOpenObject(source, sourceId, ZcDb::kForWrite), Zcad::eOk);
    source->profileOffsetAppend(id);
    source->close();
    return id;
  }
  // Moves the middle PVI of the profile to the elevation (recalculating).
  void raiseMiddle(const ZcDbObjectId& id, double elevation) {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(profile->pviAt(1)->setElevation(elevation, 1), 1);
    profile->close();
  }
  double elevationOf(const ZcDbObjectId& id, double station) {
    KxDbProfile* profile = nullptr;
    EXPECT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
    const double e = profile->elevationAt(station);
    profile->close();
    return e;
  }
  ZcDbObjectId alignmentId;
};

TEST_F(ProfileReactor, NewProfilesAndViewsJoinTheirAlignment) {
  const ZcDbObjectId linked = addProfile(5), stray = addProfile(-1), unknown = addProfile(9);
  const ZcDbObjectId first = addView(5), second = addView(5), named = addView(5, CString(L"Продольный"));
  KxDbAlignment* alignment = nullptr;
  ASSERT_EQ(zcdbOpenObject(alignment, alignmentId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(alignment->profileCount(), 1);
  EXPECT_EQ(alignment->profileAt(0), linked);
  ASSERT_EQ(alignment->viewCount(), 3);
  alignment->close();
  for (const auto& [id, expected] : {std::pair{linked, alignmentId}, std::pair{stray, ZcDbObjectId::kNull},
                                     std::pair{unknown, ZcDbObjectId::kNull}}) {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(profile->alignmentId(), expected);
    profile->close();
  }
  // Empty names become the standard name, made unique in the alignment.
  for (const auto& [id, name] : {std::pair{first, L"Окно профиля"}, std::pair{second, L"Окно профиля (1)"},
                                 std::pair{named, L"Продольный"}}) {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(view->name(), CString(name));
    EXPECT_EQ(view->alignmentId(), alignmentId);
    view->close();
  }
}

TEST_F(ProfileReactor, AppendingASubEntityEntersItIntoItsView) {
  const ZcDbObjectId viewId = addView(5);
  ZcDbObjectId ids[2];
  for (ZcDbObjectId& id : ids) {
    auto* tangent = new KxDbProfileEntityTangent(ZcGePoint2d(0, 100), ZcGePoint2d(50, 101));
    tangent->setOwnerView(viewId);
    ASSERT_EQ(kxdbAppendEntityWithID(tangent, id, 1), Zcad::eOk);
    tangent->close();
  }
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(view->entityCount(), 2);
  EXPECT_EQ(view->entityIdAt(0), ids[0]);
  EXPECT_EQ(view->entityIdAt(1), ids[1]);
  view->close();
  // Without an owner view nothing is entered, and the view switch is on.
  KxDbProfileEntityTangent orphan(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1));
  kxpfSetViewRactorActive(0);
  EXPECT_EQ(appendEntityToOwnerView(&orphan), 0);
  EXPECT_EQ(viewRactorActive, 1);
}

TEST_F(ProfileReactor, EditedProfileRecalculatesItsDependentsAndCallsTheHook) {
  kxpfSetProfileRactorModifiedFunc([](KxDbProfile* p) { g_prModified.push_back(p); });
  const ZcDbObjectId source = addProfile(5);
  const ZcDbObjectId offset = addOffsetOf(source, 2.0), erased = addOffsetOf(source, 1.0);
  {
    KxDbProfile* gone = nullptr;
    ASSERT_EQ(zcdbOpenObject(gone, erased, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(gone->erase(), Zcad::eOk);
    gone->close();
    // Erasing took it off the source's list; listed again, it is skipped.
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForWrite), Zcad::eOk);
    profile->profileOffsetAppend(erased);
    profile->setRecalcualted(0);
    profile->close();
  }
  // The view switch turned off from outside is on again after a reaction.
  kxpfSetViewRactorActive(0);
  g_prModified.clear();
  raiseMiddle(source, 110.0);
  EXPECT_EQ(viewRactorActive, 1);
  // The offset profile follows: 2 above the source at every station.
  EXPECT_NEAR(elevationOf(offset, 100.0), 112.0, 1e-9);
  EXPECT_NEAR(elevationOf(offset, 50.0), elevationOf(source, 50.0) + 2.0, 1e-9);
  // The source's hook call and the dependent's (which recalculates nothing).
  EXPECT_EQ(g_prModified.size(), 2u);

  // A change without recalculation updates no dependent but calls the hook.
  g_prModified.clear();
  {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, source, ZcDb::kForWrite), Zcad::eOk);
    profile->pviAt(1)->setElevation(90.0, 0);
    profile->setRecalcualted(0);
    profile->close();
  }
  EXPECT_NEAR(elevationOf(offset, 100.0), 112.0, 1e-9);
  EXPECT_EQ(g_prModified.size(), 1u);

  // Switched off: nothing follows, no hook.
  kxpfSetProfileRactorActive(0);
  g_prModified.clear();
  raiseMiddle(source, 120.0);
  EXPECT_NEAR(elevationOf(offset, 100.0), 112.0, 1e-9);
  EXPECT_TRUE(g_prModified.empty());
}

TEST_F(ProfileReactor, ErasedCurrentProfileIsForgotten) {
  kxpfSetProfileRactorErasedFunc([](ZcDbObject*, int erased) { g_prErased.push_back(erased); });
  const ZcDbObjectId kept = addProfile(5), id = addProfile(5);
  const auto erase = [&](const ZcDbObjectId& which, bool erasing) {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, which, ZcDb::kForWrite, true), Zcad::eOk);
    ASSERT_EQ(profile->erase(erasing), Zcad::eOk);
    profile->close();
  };
  kxagObjectManager()->setCurrentAlignment(alignmentId, db);
  kxagObjectManager()->setCurrentProfile(id, db);
  ASSERT_EQ(kxagObjectManager()->currentProfile(db), id);
  // The erase itself switches the reactions to profiles on again before the
  // reactor hears of it.
  kxpfSetProfileRactorActive(0);
  erase(id, true);
  EXPECT_EQ(profileRactorActive, 1);
  EXPECT_TRUE(kxagObjectManager()->currentProfile(db).isNull());
  EXPECT_EQ(g_prErased, (std::vector<int>{1}));
  erase(id, false);
  kxagObjectManager()->setCurrentProfile(id, db);
  erase(kept, true);  // another profile leaves the current one alone
  EXPECT_EQ(kxagObjectManager()->currentProfile(db), id);
  erase(id, true);
  EXPECT_TRUE(kxagObjectManager()->currentProfile(db).isNull());
  EXPECT_EQ(g_prErased, (std::vector<int>{1, 0, 1, 1}));
}

// A profile compared with an erased one loses the comparison; a view index
// outside the list opens nothing.
TEST_F(ProfileReactor, ErasingClearsTheComparisonOfOtherProfiles) {
  const ZcDbObjectId ground = addProfile(5), design = addProfile(5, 101.0);
  KxDbProfile* profile = nullptr;
  ASSERT_EQ(zcdbOpenObject(profile, design, ZcDb::kForWrite), Zcad::eOk);
  profile->setProfileOtherId(ground);
  EXPECT_EQ(profile->viewAt(profile->viewCount(), ZcDb::kForRead), nullptr);
  EXPECT_EQ(profile->viewAt(-1, ZcDb::kForRead), nullptr);
  profile->close();
  ASSERT_EQ(zcdbOpenObject(profile, ground, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(profile->erase(), Zcad::eOk);
  profile->close();
  ASSERT_EQ(zcdbOpenObject(profile, design, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(profile->profileOtherId().isNull());
  profile->close();
}

// Counts the modifications of each object of a drawing.
class PrModifiedCounter : public ZcDbDatabaseReactor {
public:
  void objectModified(const ZcDbDatabase*, const ZcDbObject* object) override { ++counts[object->objectId()]; }
  std::map<ZcDbObjectId, int> counts;
};

TEST_F(ProfileReactor, EditedViewRedrawsItsProfilesAndPiecesWithoutTheirReactions) {
  kxpfSetProfileRactorModifiedFunc([](KxDbProfile* p) { g_prModified.push_back(p); });
  const ZcDbObjectId profileId = addProfile(5), viewId = addView(5);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(profileId);
  view->setAutoUpdate(0);
  view->setStationDynamic(1);
  view->close();
  auto* tangent = new KxDbProfileEntityTangent(ZcGePoint2d(0, 100), ZcGePoint2d(50, 101));
  tangent->setOwnerView(viewId);
  ZcDbObjectId tangentId;
  ASSERT_EQ(kxdbAppendEntityWithID(tangent, tangentId, 1), Zcad::eOk);
  tangent->close();

  PrModifiedCounter counter;
  db->addReactor(&counter);
  g_prModified.clear();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->setStationElevation(0.0, 90.0, 250.0, 120.0);
  view->close();
  // The profile and the piece are redrawn; the profile's own reaction
  // (its hook) stays out, and its switch is on again.
  EXPECT_EQ(counter.counts[profileId], 1);
  EXPECT_EQ(counter.counts[tangentId], 1);
  EXPECT_TRUE(g_prModified.empty());
  EXPECT_EQ(profileRactorActive, 1);

  // An edited piece of a view that does not update itself leaves the
  // view's range as it was.
  ASSERT_EQ(zcdbOpenObject(tangent, tangentId, ZcDb::kForWrite), Zcad::eOk);
  tangent->setStartStationElevation(10.0, 100.5);
  tangent->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_DOUBLE_EQ(view->endStation(), 250.0);
  view->close();
  db->removeReactor(&counter);
}

// An edited profile redraws only the views that update themselves; the
// others are left as they are.
TEST_F(ProfileReactor, EditedProfileRedrawsTheViewsThatUpdateThemselves) {
  const ZcDbObjectId profileId = addProfile(5), autoId = addView(5), fixedId = addView(5);
  for (const auto& [id, automatic] : {std::pair{autoId, 1}, std::pair{fixedId, 0}}) {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, id, ZcDb::kForWrite), Zcad::eOk);
    view->profileAppend(profileId);
    view->setAutoUpdate(automatic);
    view->close();
  }
  PrModifiedCounter counter;
  db->addReactor(&counter);
  raiseMiddle(profileId, 108.0);
  EXPECT_EQ(counter.counts[autoId], 1);
  EXPECT_EQ(counter.counts[fixedId], 0);
  EXPECT_EQ(viewRactorActive, 1);
  db->removeReactor(&counter);
}

// An erased profile leaves its views and its source without the reactor
// reacting to those edits: the other profile of the view is not redrawn,
// the source's hook is not called, and both switches are on again.
TEST_F(ProfileReactor, ErasedProfileLeavesViewsAndSourceWithoutTheirReactions) {
  kxpfSetProfileRactorModifiedFunc([](KxDbProfile* p) { g_prModified.push_back(p); });
  const ZcDbObjectId gone = addProfile(5), other = addProfile(5, 101.0), viewId = addView(5);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->profileAppend(gone);
  view->profileAppend(other);
  view->close();
  const ZcDbObjectId dependent = addOffsetOf(other, 1.0);

  PrModifiedCounter counter;
  db->addReactor(&counter);
  g_prModified.clear();
  const auto erase = [&](const ZcDbObjectId& which) {
    KxDbProfile* profile = nullptr;
    ASSERT_EQ(zcdbOpenObject(profile, which, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(profile->erase(true), Zcad::eOk);
    profile->close();
  };
  erase(gone);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(view->profileCount(), 1);
  view->close();
  EXPECT_EQ(counter.counts[viewId], 1);
  EXPECT_EQ(counter.counts[other], 0);

  erase(dependent);
  KxDbProfile* source = nullptr;
  ASSERT_EQ(zcdbOpenObject(source, other, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(source->profileOffsetCount(), 0);
  source->close();
  EXPECT_EQ(counter.counts[other], 1);
  EXPECT_TRUE(g_prModified.empty());
  EXPECT_EQ(viewRactorActive, 1);
  EXPECT_EQ(profileRactorActive, 1);
  db->removeReactor(&counter);
}

// New profiles and views are linked through the host's working drawing,
// not through the drawing that notifies.
TEST_F(ProfileReactor, AppendedObjectsLinkThroughTheWorkingDrawing) {
  ZcDbDatabase* first = db;
  ZcDbDatabase* second = kxp::testing::OpenDrawing()->database();
  kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr);
  auto* alignment = new KxDbAlignment();
  alignment->setNumber(7);
  alignment->setHasProject(1);
  alignment->setProjectGUID(kPrProject);
  ZcDbObjectId secondAlignment;
  ASSERT_EQ(kxdbAppendEntityWithID(alignment, secondAlignment, 1), Zcad::eOk);
  alignment->close();
  ASSERT_EQ(kxagObjectManager()->alignmentId(7, second), secondAlignment);
  const auto appendTo = [](ZcDbDatabase* target, ZcDbEntity* entity) {
    const ZcDbObjectId id = kxp::testing::AppendToModelSpace(target, entity);
    KxDbStyleEntity* appended = nullptr;
    EXPECT_EQ(zcdbOpenObject(appended, id, ZcDb::kForRead), Zcad::eOk);
    return appended;
  };
  // The first drawing works, the second notifies: no alignment 7 there.
  zcdbHostApplicationServices()->setWorkingDatabase(first);
  auto* profile = new KxDbProfile();
  profile->setNumber(7);
  auto* view = new KxDbProfileView();
  view->setNumber(7);
  KxDbProfile* unlinked = KxDbProfile::cast(appendTo(second, profile));
  KxDbProfileView* unlinkedView = KxDbProfileView::cast(appendTo(second, view));
  ASSERT_NE(unlinked, nullptr);
  ASSERT_NE(unlinkedView, nullptr);
  EXPECT_TRUE(unlinked->alignmentId().isNull());
  EXPECT_TRUE(unlinkedView->alignmentId().isNull());
  EXPECT_EQ(unlinkedView->name(), CString());
  unlinked->close();
  unlinkedView->close();
  // The second drawing works: linked there.
  zcdbHostApplicationServices()->setWorkingDatabase(second);
  profile = new KxDbProfile();
  profile->setNumber(7);
  KxDbProfile* linked = KxDbProfile::cast(appendTo(second, profile));
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->alignmentId(), secondAlignment);
  linked->close();
  zcdbHostApplicationServices()->setWorkingDatabase(first);
}

}  // namespace
