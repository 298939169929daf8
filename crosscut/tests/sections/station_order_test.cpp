// Ordering sample lines by station: the order found from keys read once must
// be the order the exchange sort of the member lists gives, equal stations
// included (the exchanges do not keep their order), and a group must follow
// edits of its lines' stations and membership, through its station index,
// and come back byte for byte by undo and cancel.
#include "CrossCutTestSupport.h"

#include "KxDbSampleGroup.h"
#include "KxScHooks.h"

#include <db/MemoryDwgFiler.h>
#include <db/UndoController.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

class StationOrder : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment(300.0);
  }
  double Station(const ZcDbObjectId& id) { return Opened<KxDbSampleLine>(id)->station(); }
  // The group's lines as the old exchange sort would order `chosen`, lines
  // of other classes keeping their places.
  ZcDbObjectIdArray ExpectedOrder(const ZcDbObjectIdArray& chosen) {
    std::vector<int> places;
    std::vector<double> stations;
    for (int i = 0; i < chosen.length(); ++i) {
      if (chosen[i].objectClass() != KxDbSampleLine::desc()) continue;
      places.push_back(i);
      stations.push_back(Station(chosen[i]));
    }
    return sckit::ReferenceExchangeSorted(chosen, places, stations);
  }
  ZcDbObjectIdArray GroupLines(const ZcDbObjectId& groupId) {
    Opened<KxDbSampleGroup> group(groupId);
    ZcDbObjectIdArray ids;
    for (int i = 0; i < group->lineCount(); ++i) ids.append(group->lineAt(i));
    return ids;
  }
  void SetStation(const ZcDbObjectId& id, double station) {
    Opened<KxDbSampleLine>(id, ZcDb::kForWrite)->setStation(station);
  }
};

TEST_F(StationOrder, AGroupOrdersItsLinesAsTheExchangesDidThroughEdits) {
  // Equal stations chosen out of order: the exchanges reorder the ties.
  ZcDbObjectIdArray lines;
  for (double s : {120.0, 120.0, 40.0, 120.0, 80.0, 40.0}) lines.append(MakeLine(s));
  auto* made = new KxDbSampleGroup();
  made->setSectionsId(containerId);
  made->setType(KxSc::kSampleGroupSelected);
  const ZcDbObjectId groupId = Append(made);
  ZcDbObjectIdArray chosen;
  for (int i : {0, 1, 2, 3, 4, 5}) chosen.append(lines[i]);
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    ASSERT_EQ(group->updateReferences(1, nullptr), 1);
    for (const ZcDbObjectId& id : chosen) group->lineAppend(id);
  }
  auto update = [&] {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    ASSERT_EQ(group->updateGroup(nullptr, nullptr, 1), 1);
  };
  update();
  const ZcDbObjectIdArray first = ExpectedOrder(chosen);
  EXPECT_EQ(GroupLines(groupId), first);
  // Worked by hand: the three 120s end in reverse, where a stable sort
  // would keep them in order.
  ZcDbObjectIdArray worked;
  for (int i : {2, 5, 4, 3, 1, 0}) worked.append(lines[i]);
  EXPECT_EQ(first, worked);

  // A station changed: the next update orders by the new stations.
  SetStation(lines[4], 10.0);
  update();
  EXPECT_EQ(GroupLines(groupId), ExpectedOrder(first));

  // A line the container lets go leaves the group; a line appended out of
  // order takes its place by station, ties included.
  ZcDbObjectIdArray now = GroupLines(groupId);
  Opened<KxDbSections>(containerId, ZcDb::kForWrite)->lineRemove(lines[3]);
  const ZcDbObjectId added = MakeLine(40.0);
  Opened<KxDbSampleGroup>(groupId, ZcDb::kForWrite)->lineAppend(added);
  now.remove(lines[3]);
  now.append(added);
  update();
  EXPECT_EQ(GroupLines(groupId), ExpectedOrder(now));
  EXPECT_EQ(Opened<KxDbSampleGroup>(groupId)->startStation(), 10.0);
}

TEST_F(StationOrder, AMemberThatIsNoLineKeepsItsPlaceInTheSortedList) {
  ZcDbObjectIdArray chosen;
  for (double s : {90.0, 30.0}) chosen.append(MakeLine(s));
  chosen.append(alignmentId);  // opens, but not as a sample line
  for (double s : {30.0, 60.0, 10.0}) chosen.append(MakeLine(s));
  auto* made = new KxDbSampleGroup();
  made->setSectionsId(containerId);
  const ZcDbObjectId groupId = Append(made);
  Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
  for (const ZcDbObjectId& id : chosen) group->lineAppend(id);
  ZcDbObjectIdArray sorted;
  group->lineGetObjectIdArray(sorted, 1);
  EXPECT_EQ(sorted, ExpectedOrder(chosen));
  EXPECT_EQ(sorted[2], alignmentId);
}

// --- a selected group as its lines change: after every edit, the reaction
// to the line's close leaves the group in the exchange sort of the order
// before it (worked out here from the stations, apart from the group's
// station index), with the range of its first and last line ---

class GroupOrder : public StationOrder {
protected:
  void SetUp() override {
    StationOrder::SetUp();
    for (double s : {10.0, 20.0, 30.0, 40.0, 50.0, 60.0}) lines.append(MakeLine(s));
    auto* made = new KxDbSampleGroup();
    made->setSectionsId(containerId);
    made->setType(KxSc::kSampleGroupSelected);
    groupId = Append(made);
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    group->updateReferences(1, nullptr);
    for (int i : {0, 1, 2, 3, 4}) group->lineAppend(lines[i]);  // lines[5] is not chosen
  }
  // Under a write open: closing it, the module's reactor updates the groups
  // (unless the line switch is off).
  void SetQuiet(const ZcDbObjectId& id, double station) {
    kxsc::SwitchOff off(kxsc::switches().line);
    SetStation(id, station);
  }
  std::vector<std::uint8_t> Filed() {
    Opened<ZcDbObject> object(groupId);
    kxp::MemoryDwgFiler filer(ZcDb::kUndoFiler, db);
    EXPECT_EQ(object->dwgOutFields(&filer), Zcad::eOk);
    return filer.buffer();
  }
  void ExpectRangeOfEnds() {
    const ZcDbObjectIdArray now = GroupLines(groupId);
    if (now.isEmpty()) return;
    Opened<KxDbSampleGroup> group(groupId);
    EXPECT_EQ(group->startStation(), Station(now.first()));
    EXPECT_EQ(group->endStation(), Station(now.last()));
  }

  ZcDbObjectIdArray lines;
  ZcDbObjectId groupId;
};

TEST_F(GroupOrder, EveryEditGivesTheExchangeSortOfTheOrderBefore) {
  enum Kind { kStation, kQuiet, kSwap, kAppend, kRemove, kLeaveContainer, kErase };
  struct Step {
    const char* what;
    Kind kind;
    int line;
    double station;
  };
  // Each step is followed (quiet ones aside) by a line's close that runs the
  // reactor: the stations index must notice every edit that is not that line.
  const Step steps[] = {
      {"moves between its neighbours", kStation, 2, 35},
      {"moves past a neighbour", kStation, 2, 15},
      {"moves to the end", kStation, 0, 70},
      {"moves to the front", kStation, 4, 1},
      {"ties a neighbour", kStation, 3, 20},
      {"ties the other way", kStation, 1, 20},
      {"a line out of the group moves", kStation, 5, 0},
      {"changes unsorted", kQuiet, 1, 80},
      {"changes unsorted too", kQuiet, 2, 0},
      {"sorts both quiet changes in", kStation, 3, 45},
      {"keeps its station", kStation, 3, 45},
      {"a line swapped for one out of order in one open", kSwap, 1, 0},
      {"a line chosen out of order", kAppend, 1, 0},
      {"a line taken out of the group", kRemove, 2, 0},
      {"a line the container lets go", kLeaveContainer, 3, 0},
      {"a line erased", kErase, 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const ZcDbObjectId line = lines[step.line];
    ZcDbObjectIdArray before = GroupLines(groupId);
    switch (step.kind) {
      case kStation: SetStation(line, step.station); break;
      case kQuiet:
        SetQuiet(line, step.station);
        EXPECT_EQ(GroupLines(groupId), before);
        continue;
      case kSwap: {
        // As many lines as before: only the change of the list tells.
        Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
        group->lineRemove(line);
        group->lineAppend(lines[5]);
        before.remove(line);
        before.append(lines[5]);
        break;
      }
      case kAppend: Opened<KxDbSampleGroup>(groupId, ZcDb::kForWrite)->lineAppend(line); before.append(line); break;
      case kRemove: Opened<KxDbSampleGroup>(groupId, ZcDb::kForWrite)->lineRemove(line); before.remove(line); break;
      case kLeaveContainer:
        Opened<KxDbSections>(containerId, ZcDb::kForWrite)->lineRemove(line);
        before.remove(line);
        break;
      case kErase:
        ASSERT_EQ(Opened<KxDbSampleLine>(line, ZcDb::kForWrite)->erase(), Zcad::eOk);
        before.remove(line);
        break;
    }
    // Another line's close runs the reactor after the membership edits.
    if (step.kind != kStation) SetStation(lines[4], Station(lines[4]));
    EXPECT_EQ(GroupLines(groupId), ExpectedOrder(before));
    ExpectRangeOfEnds();
  }
}

// Stations read again after an undo and after the group is read in again
// (its list filed and read back): the next edits sort what stands.
TEST_F(GroupOrder, UndoAndReadInLeaveNoStaleOrder) {
  SetStation(lines[0], 25);
  const ZcDbObjectIdArray order = GroupLines(groupId);
  db->undoController().startUndoGroup();
  SetStation(lines[1], 45);
  SetStation(lines[3], 5);
  db->undoController().endUndoGroup();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(GroupLines(groupId), order);
  ZcDbObjectIdArray before = GroupLines(groupId);
  SetStation(lines[2], 22);
  EXPECT_EQ(GroupLines(groupId), ExpectedOrder(before));

  const std::vector<std::uint8_t> filed = Filed();
  SetQuiet(lines[4], 0);
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    kxp::MemoryDwgFiler filer(filed.data(), filed.size(), ZcDb::kUndoFiler, db,
                              kxp::MemoryDwgFiler::Storage::kView);
    ASSERT_EQ(group->dwgInFields(&filer), Zcad::eOk);
  }
  before = GroupLines(groupId);
  SetStation(lines[1], 46);
  EXPECT_EQ(GroupLines(groupId), ExpectedOrder(before));
}

// Reorderings (partial records) and whole changes in one undo group come back
// to the bytes filed before it; doing the edits again files what they filed
// the first time.
TEST_F(GroupOrder, UndoRestoresTheFiledBytesAndTheEditsRepeatThem) {
  SetStation(lines[0], 10);  // the index knows every line
  const std::vector<std::uint8_t> filed = Filed();
  auto edits = [&] {
    db->undoController().startUndoGroup();
    SetStation(lines[2], 5);
    SetStation(lines[0], 55);
    Opened<KxDbSampleGroup>(groupId, ZcDb::kForWrite)->lineAppend(lines[5]);
    SetStation(lines[4], 2);
    SetStation(lines[3], 20);  // ties lines[1]
    db->undoController().endUndoGroup();
  };
  edits();
  const std::vector<std::uint8_t> after = Filed();
  ASSERT_NE(after, filed);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Filed(), filed);
  edits();
  EXPECT_EQ(Filed(), after);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Filed(), filed);
}

TEST_F(GroupOrder, CancelRestoresTheFiledBytes) {
  SetQuiet(lines[0], 45);
  SetQuiet(lines[1], 44);
  const std::vector<std::uint8_t> filed = Filed();
  const ZcDbObjectIdArray order = GroupLines(groupId);
  for (bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "a whole change, then a reordering" : "a reordering alone");
    KxDbSampleGroup* group = nullptr;
    ASSERT_EQ(zcdbOpenObject(group, groupId, ZcDb::kForWrite), Zcad::eOk);
    if (whole) group->setEndStation(99);
    group->sortLines();
    EXPECT_EQ(group->lineAt(3), lines[0]);
    if (!whole) group->setEndStation(99);  // a whole change after the reordering
    group->cancel();
    EXPECT_EQ(Filed(), filed);
    EXPECT_EQ(GroupLines(groupId), order);
  }
  // After the cancels the next edit sorts from the list as it stands.
  const ZcDbObjectIdArray before = GroupLines(groupId);
  SetStation(lines[2], 30.5);
  EXPECT_EQ(GroupLines(groupId), ExpectedOrder(before));
}

}  // namespace
