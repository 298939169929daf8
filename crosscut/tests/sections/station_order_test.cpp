// Ordering sample lines by station: the order found from keys read once must
// be the order the exchange sort of the member lists gives, equal stations
// included (the exchanges do not keep their order), and a group must follow
// edits of its lines' stations and membership.
#include "CrossCutTestSupport.h"

#include "KxDbSampleGroup.h"
#include "KxScExchangeSortOrder.h"

#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

// The exchange sort as the member lists ran it: each position against every
// later one, exchanged when its key is strictly greater. Returns the indices
// of the keys in their final places; `moved` tells whether any exchange ran.
std::vector<std::size_t> ReferenceExchangeOrder(const std::vector<double>& keys, bool& moved) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  moved = false;
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    double current = keys[order[i]];
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (current > keys[order[j]]) {
        std::swap(order[i], order[j]);
        current = keys[order[i]];
        moved = true;
      }
  }
  return order;
}

TEST(ExchangeSortOrder, MatchesTheExchangesOverATableOfKeys) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> cases = {
      {},
      {7},
      {1, 2, 3, 3, 4},  // in order, with a tie: nothing moves
      {5, 4, 3, 2, 1},
      {2, 2, 1},  // the two 2s end swapped
      {3, 3, 3, 3},
      {2, 1, 2, 1, 2, 1, 2},
      {4, 4, 1, 4, 2, 4, 0, 4},
      {1, 3, 3, 2, 3, 0, 3, 3, 1},
      {0.0, -0.0, -1, 0.0, -0.0},  // signed zeros compare equal
      {inf, 1, -inf, inf, 1},
      {3, nan, 1, 2, nan, 0},  // unordered keys
      {nan, nan, 1},
  };
  for (const std::vector<double>& keys : cases) {
    bool expectedMoved = false;
    const std::vector<std::size_t> expected = ReferenceExchangeOrder(keys, expectedMoved);
    bool moved = !expectedMoved;
    EXPECT_EQ(kxsc::exchangeSortOrder(keys, &moved), expected) << ::testing::PrintToString(keys);
    EXPECT_EQ(moved, expectedMoved) << ::testing::PrintToString(keys);
  }
  // The tie the exchanges reorder, spelled out: 2a 2b 1 gives 1 2b 2a.
  EXPECT_EQ(kxsc::exchangeSortOrder({2, 2, 1}), (std::vector<std::size_t>{2, 1, 0}));
}

TEST(ExchangeSortOrder, MatchesTheExchangesOnRandomListsWithManyTies) {
  std::mt19937 random(37);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t size = random() % 40;
    const unsigned values = 1 + random() % 6;  // few values: long runs of ties
    std::vector<double> keys(size);
    for (double& key : keys) key = static_cast<double>(random() % values);
    bool expectedMoved = false;
    const std::vector<std::size_t> expected = ReferenceExchangeOrder(keys, expectedMoved);
    bool moved = false;
    ASSERT_EQ(kxsc::exchangeSortOrder(keys, &moved), expected) << ::testing::PrintToString(keys);
    ASSERT_EQ(moved, expectedMoved);
  }
}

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
    bool moved = false;
    const std::vector<std::size_t> order = ReferenceExchangeOrder(stations, moved);
    ZcDbObjectIdArray result = chosen;
    for (std::size_t i = 0; i < places.size(); ++i) result[places[i]] = chosen[places[order[i]]];
    return result;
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

}  // namespace
