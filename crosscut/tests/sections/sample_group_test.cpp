// Sample-line groups: type and range coupling, the lines each type keeps,
// names, the views they let go, erasing and filing.
#include "CrossCutTestSupport.h"

#include "KxDbSampleGroup.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewGroup.h"
#include "RecordDamageTesting.h"

#include <appearance/KxStNoValue.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

namespace {

// Each test gets a fresh drawing with an alignment 300 long, so an unrestricted group runs from
// station 0 to 300 in the checks below. The helpers open objects only for the length of one call
// and hand back ids or plain values, which lets a test open the same group again straight
// afterwards.
class SampleGroup : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment(300.0);
  }
  // The group is added to the drawing first and reopened by id, because its references are updated
  // on an object that already lives in the database. EXPECT is used rather than ASSERT, since a
  // fatal assertion can't be used in a function that returns a value.
  ZcDbObjectId MakeGroup(int type) {
    auto* group = new KxDbSampleGroup();
    group->setSectionsId(containerId);
    group->setType(type);
    const ZcDbObjectId id = Append(group);
    Opened<KxDbSampleGroup> open(id, ZcDb::kForWrite);
    EXPECT_EQ(open->updateReferences(1, nullptr), 1);
    return id;
  }
  // Stations come back in the order the group holds its lines, with no sorting here, so the
  // callers' index checks also test the group's own ordering.
  std::vector<double> Stations(const ZcDbObjectId& groupId) {
    Opened<KxDbSampleGroup> group(groupId);
    std::vector<double> stations;
    for (int i = 0; i < group->lineCount(); ++i) {
      Opened<KxDbSampleLine> line(group->lineAt(i));
      stations.push_back(line->station());
    }
    return stations;
  }
  int Update(const ZcDbObjectId& groupId) {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    return group->updateGroup(nullptr, nullptr, 1);
  }
};

// This group stays on the stack and never enters a drawing. The type and the range flag drive each
// other: setting the flag turns the selected type into the range type, clearing it goes back, and
// choosing the type for all lines sets the flag.
TEST_F(SampleGroup, TypeAndRangeMoveTogether) {
  KxDbSampleGroup group;
  EXPECT_EQ(group.type(), KxSc::kSampleGroupSelected);
  EXPECT_EQ(group.useRange(), 0);
  EXPECT_EQ(group.startStation(), KxSt::kNoValue);
  EXPECT_EQ(group.lineCount(), 0);
  group.setUseRange(1);
  EXPECT_EQ(group.type(), KxSc::kSampleGroupRange);
  group.setUseRange(0);
  EXPECT_EQ(group.type(), KxSc::kSampleGroupSelected);
  group.setType(KxSc::kSampleGroupAll);
  EXPECT_EQ(group.useRange(), 1);
  // Without a container nothing can be updated.
  EXPECT_EQ(group.updateGroup(nullptr, nullptr, 1), 0);
}

TEST_F(SampleGroup, EachTypeKeepsItsLines) {
  // The stations are out of order on purpose, so a sorted result can't come from creation order.
  // For the range 100 to 200, station 50 falls below the start and 200 + 1e-12 lies just past the
  // end, where an exact comparison would drop it.
  for (double s : {150.0, 200.5, 100.0, 200.0 + 1e-12, 50.0}) MakeLine(s);
  const ZcDbObjectId range = MakeGroup(KxSc::kSampleGroupRange);
  {
    // The inner block closes the group before Update opens it for write again.
    Opened<KxDbSampleGroup> group(range, ZcDb::kForWrite);
    group->setStartStation(100);
    group->setEndStation(200);
  }
  ASSERT_EQ(Update(range), 1);
  // Both ends inside within tolerance, 200.5 outside; in station order.
  const std::vector<double> inRange = Stations(range);
  ASSERT_EQ(inRange.size(), 3u);
  EXPECT_EQ(inRange[0], 100.0);
  EXPECT_EQ(inRange[1], 150.0);
  EXPECT_NEAR(inRange[2], 200.0, 1e-9);

  const ZcDbObjectId all = MakeGroup(KxSc::kSampleGroupAll);
  ASSERT_EQ(Update(all), 1);
  EXPECT_EQ(Stations(all).size(), 5u);
  EXPECT_EQ(Stations(all).front(), 50.0);
  {
    Opened<KxDbSampleGroup> group(all);
    // The range comes from the alignment, not from the lines, which only span 50 to 200.5.
    EXPECT_EQ(group->startStation(), 0.0);
    EXPECT_EQ(group->endStation(), 300.0);
    EXPECT_EQ(group->lineNextName(CString(L"Новая")), CString(L"Новая"));
  }

  // Chosen lines: the range follows them; when the container lost them all,
  // the group is empty and takes the alignment's range.
  const ZcDbObjectId chosen = MakeGroup(KxSc::kSampleGroupSelected);
  ZcDbObjectIdArray lines;
  {
    Opened<KxDbSections> c(containerId);
    // With 1 as the second argument the lines come in station order: 50, 100, 150, 200 + 1e-12,
    // 200.5. So lines[3] is the one near 200 and lines[1] the one at 100. They are appended with
    // the farther one first, and the range must still become 100 to 200. Appending the same line
    // again is refused with 0.
    c->lineGetObjectIdArray(lines, 1);
    Opened<KxDbSampleGroup> group(chosen, ZcDb::kForWrite);
    group->lineAppend(lines[3]);
    group->lineAppend(lines[1]);
    EXPECT_EQ(group->lineAppend(lines[1]), 0);
  }
  ASSERT_EQ(Update(chosen), 1);
  {
    Opened<KxDbSampleGroup> group(chosen);
    EXPECT_EQ(group->startStation(), 100.0);
    EXPECT_NEAR(group->endStation(), 200.0, 1e-9);
  }
  {
    Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
    // The loop walks the copied id array, not the container's own list, so removals don't shift
    // the positions still to be visited.
    for (int i = 0; i < lines.length(); ++i) c->lineRemove(lines[i]);
  }
  ASSERT_EQ(Update(chosen), 1);
  Opened<KxDbSampleGroup> group(chosen);
  EXPECT_EQ(group->lineCount(), 0);
  EXPECT_EQ(group->startStation(), 0.0);
  EXPECT_EQ(group->endStation(), 300.0);
}

TEST_F(SampleGroup, NamesViewsAndErasing) {
  const ZcDbObjectId a = MakeLine(10, L"Линия"), b = MakeLine(20, L"Линия (1)");
  const ZcDbObjectId groupId = MakeGroup(KxSc::kSampleGroupSelected);
  // A view group with a view of each line.
  auto* viewGroup = new KxDbSectionViewGroup();
  std::vector<ZcDbObjectId> views;
  for (const ZcDbObjectId& line : {a, b}) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(line);
    views.push_back(Append(view));
    viewGroup->viewAppend(views.back());
  }
  const ZcDbObjectId viewGroupId = Append(viewGroup);
  for (const ZcDbObjectId& v : views) {
    Opened<KxDbSectionView> view(v, ZcDb::kForWrite);
    // The link has two ends: the view group lists the view, and the view stores the view group's
    // id. The second end can only be set here, once the view group has been appended and has an
    // id.
    view->setSectionViewGroupId(viewGroupId);
  }
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    group->lineAppend(a);
    group->lineAppend(b);
    // Both "Линия" and "Линия (1)" count as taken despite the different case, so the next free
    // number is 2. The result keeps the case of the name asked for.
    EXPECT_EQ(group->lineNextName(CString(L"линия")), CString(L"линия (2)"));
    group->viewGroupAppend(viewGroupId);
    ZcDbObjectIdArray children;
    EXPECT_EQ(group->getChildObjects(5, children), 1);
    EXPECT_EQ(children.length(), 2);
    // The view of the line that leaves the group is let go.
    group->lineRemove(b);
    EXPECT_EQ(group->updateGroup(nullptr, nullptr, 1), 1);
  }
  {
    Opened<KxDbSectionViewGroup> vg(viewGroupId);
    ASSERT_EQ(vg->viewCount(), 1);
    EXPECT_EQ(vg->viewAt(0), views[0]);
    Opened<KxDbSectionView> left(views[1]);
    EXPECT_TRUE(left->sectionViewGroupId().isNull());
  }
  // Erasing the group takes its view groups; the container forgets it.
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    ASSERT_EQ(group->erase(), Zcad::eOk);
  }
  EXPECT_TRUE(viewGroupId.isErased());
  {
    // The container is closed again before the group is unerased, because unerasing puts the group
    // back into the container's list.
    Opened<KxDbSections> c(containerId);
    EXPECT_EQ(c->groupCount(), 0);
  }
  // Unerased, it comes back into its container with its view groups.
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite, true);
    ASSERT_EQ(group->erase(false), Zcad::eOk);
  }
  EXPECT_FALSE(viewGroupId.isErased());
  Opened<KxDbSections> c(containerId);
  ASSERT_EQ(c->groupCount(), 1);
  EXPECT_EQ(c->groupAt(0), groupId);
}

TEST_F(SampleGroup, ViewGroupsSortAndMatchByNameWithoutRegardToCase) {
  const ZcDbObjectId groupId = MakeGroup(KxSc::kSampleGroupSelected);
  std::vector<ZcDbObjectId> ids;
  // The mixed case matters: by plain character codes the capital "О" comes before the small "о",
  // which would put "окна а" last. Ignoring case gives а, Б, В, that is ids[1], ids[0], ids[2].
  for (const wchar_t* name : {L"Окна Б", L"окна а", L"Окна В"}) {
    auto* viewGroup = new KxDbSectionViewGroup();
    viewGroup->setName(CString(name));
    ids.push_back(Append(viewGroup));
  }
  Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
  for (const ZcDbObjectId& id : ids) group->viewGroupAppend(id);
  ZcDbObjectIdArray sorted;
  group->viewGroupGetObjectIdArray(sorted, 1);
  ASSERT_EQ(sorted.length(), 3);
  EXPECT_EQ(sorted[0], ids[1]);
  EXPECT_EQ(sorted[1], ids[0]);
  EXPECT_EQ(sorted[2], ids[2]);
  ZcDbObjectIdArray asListed;
  group->viewGroupGetObjectIdArray(asListed, 0);
  EXPECT_EQ(asListed[0], ids[0]);
  EXPECT_EQ(group->viewGroupAtName(CString(L"ОКНА В")), ids[2]);
  EXPECT_TRUE(group->viewGroupAtName(CString(L"Окна Г")).isNull());
  EXPECT_EQ(group->viewGroupNextName(CString(L"окна б")), CString(L"окна б (1)"));
}

TEST_F(SampleGroup, AViewOnALockedLayerRefusesTheEraseAndChangesNothing) {
  const ZcDbObjectId groupId = MakeGroup(KxSc::kSampleGroupSelected);
  ZcDbObjectId layerId;
  {
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* layer = new ZcDbLayerTableRecord();
    layer->setName(L"Закрытый");
    layer->setIsLocked(true);
    EXPECT_EQ(table->add(layerId, layer), Zcad::eOk);
    // Once added, the record belongs to the database, so it is closed and not deleted.
    layer->close();
    table->close();
  }
  auto* view = new KxDbSectionView();
  view->setLayer(layerId);
  const ZcDbObjectId viewId = Append(view);
  auto* viewGroup = new KxDbSectionViewGroup();
  // The locked view sits two levels down, from sample group to view group to view, so the erase
  // has to look below the view groups before it touches anything.
  viewGroup->viewAppend(viewId);
  const ZcDbObjectId viewGroupId = Append(viewGroup);
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    EXPECT_EQ(group->viewGroupAppend(viewGroupId), 1);
    EXPECT_EQ(group->viewGroupAppend(viewGroupId), 1);  // no look for a duplicate
    EXPECT_EQ(group->viewGroupCount(), 2);
    // With two entries the valid indexes are 0 and 1, so 2 is the first one outside.
    group->viewGroupRemoveAt(2);                        // outside: nothing changes
    EXPECT_EQ(group->viewGroupCount(), 2);
    EXPECT_EQ(group->isChildObjectsOnLockedLayer(), 1);
    EXPECT_EQ(static_cast<int>(group->erase()), 87);
  }
  EXPECT_FALSE(groupId.isErased());
  EXPECT_FALSE(viewGroupId.isErased());
  Opened<KxDbSections> c(containerId);
  ASSERT_EQ(c->groupCount(), 1);
  EXPECT_EQ(c->groupAt(0), groupId);
}

TEST(SampleGroupRecord, RoundTripRefusesLaterVersionsAndKeepsWhatWasRead) {
  KxDbSampleGroup group;
  group.setName(CString(L"Группа"));
  group.setType(KxSc::kSampleGroupRange);
  group.setStartStation(10);
  group.setEndStation(90);
  // Null ids are enough here, as the record only has to carry their count and order without a
  // drawing.
  for (int i = 0; i < 3; ++i) group.viewGroupAppend(ZcDbObjectId());
  const auto good = kxp::testing::filedBytes(group);
  KxDbSampleGroup back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  // Comparing the bytes also covers the fields that the getters below don't look at.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.type(), KxSc::kSampleGroupRange);
  EXPECT_EQ(back.viewGroupCount(), 3);
  EXPECT_EQ(back.endStation(), 90.0);

  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  // The qualified call writes only the base class's part, so the 2 that follows stands where the
  // group's own version is read. The reader has taken the name by then but none of the group's own
  // fields, and the type stays at its default.
  group.KxDbStyleEntity::dwgOutFields(&later);
  later.writeUInt32(2);
  KxDbSampleGroup newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, later.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.name(), CString(L"Группа"));  // the styled entity was read first
  EXPECT_EQ(newer.type(), KxSc::kSampleGroupSelected);

  // Cut inside the view-group ids: the head and the ids before the cut stay.
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 4);
  KxDbSampleGroup shortRead;
  EXPECT_NE(kxp::testing::readBytesInto(shortRead, cut), Zcad::eOk);
  EXPECT_EQ(shortRead.type(), KxSc::kSampleGroupRange);
  EXPECT_EQ(shortRead.startStation(), 10.0);
  EXPECT_EQ(shortRead.endStation(), 90.0);

  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 332374u, [](const std::vector<std::uint8_t>& bytes) {
    // A new target for each damaged record keeps the leftovers of one failed read out of the next.
    KxDbSampleGroup target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

}  // namespace
