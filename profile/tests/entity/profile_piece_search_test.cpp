// The profile finds the PVIs a station or a range reaches by bisection over
// its pieces and stations; every answer is checked bit for bit against
// asking every PVI in list order (the second method), over stations on and
// around the PVIs and the curve ends, outside the profile, on PVIs of equal
// station and out of order, and after edits that change the PVIs: insert,
// remove, move, a new curve, and the undo of an edit in a drawing.
#include "KxDbProfile.h"
#include "KxRsProfilePVI.h"
#include "kit/ProfileTestKit.h"

#include <appearance/KxStNoValue.h>
#include <db/UndoController.h>
#include <db/testing/BlockContents.h>
#include <ge/GeTol.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// PVIs every 100 m on a zigzag, with a circular, a parabolic and an
// asymmetric curve in turn at the inner PVIs and a PVI without curve every
// fourth.
std::unique_ptr<KxDbProfile> SearchProfile(int count) {
  auto p = std::make_unique<KxDbProfile>();
  for (int i = 0; i < count; ++i) p->pviAppend(100.0 * i, 100.0 + (i % 2 == 0 ? 0.0 : 3.0) + 0.01 * i);
  for (int i = 1; i + 1 < count; ++i) {
    switch (i % 4) {
      case 1: EXPECT_EQ(p->pviAt(i)->setCurve(1, 0, 30.0, 0, 0), 1) << i; break;
      case 2: EXPECT_EQ(p->pviAt(i)->setCurve(2, 0, 40.0, 0, 0), 1) << i; break;
      case 3: EXPECT_EQ(p->pviAt(i)->setCurve(3, 0, 20.0, 30.0, 0), 1) << i; break;
      default: break;
    }
  }
  return p;
}

// The stations worth asking: each PVI's station and its piece's ends, each
// exactly, within and just beyond the point tolerance, plus points between
// them, before the first PVI and after the last.
std::vector<double> SearchStations(const KxDbProfile& p) {
  const double tol = ZcGeContext::gTol.equalPoint();
  std::vector<double> marks{-1e9, -50.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
  for (int i = 0; i < p.pviCount(); ++i) {
    const KxRsProfilePVI* pvi = p.pviAt(i);
    for (double x : {pvi->station(), pvi->curveStartPoint().x, pvi->curveEndPoint().x,
                     pvi->tangentAfter(0).endPoint().x})
      for (double d : {0.0, tol / 2, -tol / 2, tol * 2, -tol * 2, 7.3, -7.3}) marks.push_back(x + d);
  }
  if (p.pviCount() > 0) marks.push_back(p.pviAt(p.pviCount() - 1)->station() + 50.0);
  return marks;
}

// What asking every PVI in list order answers.
struct ScanData {
  int found = 0;
  double elevation = KxSt::kNoValue, grade = KxSt::kNoValue, radius = KxSt::kNoValue;
};

ScanData ScanDataAt(const KxDbProfile& p, double x) {
  ScanData out;
  for (int i = 0; i < p.pviCount(); ++i) {
    double el = 0.0, gr = 0.0, r = KxSt::kNoValue;
    if (p.pviAt(i)->getDataAt(x, el, gr, &r) != 0) {
      out = {1, el, gr, r};
      break;
    }
  }
  return out;
}

const KxRsProfilePVI* ScanPVIAt(const KxDbProfile& p, double x) {
  for (int i = 0; i < p.pviCount(); ++i)
    if (std::fabs(p.pviAt(i)->station() - x) <= ZcGeContext::gTol.equalPoint()) return p.pviAt(i);
  return nullptr;
}

double ScanAreaAt(const KxDbProfile& p, double from, double to, double shift) {
  if (from == to) return KxSt::kNoValue;
  if (from > to) std::swap(from, to);
  double sum = 0.0;
  for (int i = 0; i < p.pviCount(); ++i) sum += p.pviAt(i)->areaAt(from, to, shift);
  return sum;
}

// Every answer by station, and the areas between the stations, the same as
// asking every PVI in order.
void ExpectSameAsScan(const KxDbProfile& p, const char* when) {
  const std::vector<double> marks = SearchStations(p);
  for (double x : marks) {
    const ScanData want = ScanDataAt(p, x);
    double el = KxSt::kNoValue, gr = KxSt::kNoValue, r = KxSt::kNoValue;
    EXPECT_EQ(p.getProfileDataAtStation(x, el, gr, &r), want.found) << when << " at " << x;
    if (want.found != 0) {
      EXPECT_TRUE(SameBits(el, want.elevation) && SameBits(gr, want.grade) && SameBits(r, want.radius))
          << when << " at " << x << ": " << el << " " << gr << " " << r << " against " << want.elevation << " "
          << want.grade << " " << want.radius;
    }
    EXPECT_TRUE(SameBits(p.elevationAt(x), want.found != 0 ? want.elevation : KxSt::kNoValue)) << when << " at " << x;
    EXPECT_EQ(p.pviAt(x), ScanPVIAt(p, x)) << when << " at " << x;
  }
  // Ranges between every seventh pair of marks, either way round, and one
  // over everything.
  for (std::size_t i = 0; i < marks.size(); i += 3)
    for (std::size_t j = i; j < marks.size(); j += 7) {
      const double a = marks[i], b = marks[j];
      EXPECT_TRUE(SameBits(p.areaAt(a, b, -90.0), ScanAreaAt(p, a, b, -90.0))) << when << " over " << a << " " << b;
      EXPECT_TRUE(SameBits(p.areaAt(b, a, 5.0), ScanAreaAt(p, b, a, 5.0))) << when << " over " << b << " " << a;
    }
  EXPECT_TRUE(SameBits(p.areaAt(-1e9, 1e9, 0.0), ScanAreaAt(p, -1e9, 1e9, 0.0))) << when;
}

TEST(ProfilePieceSearch, AnswersAsAskingEveryPVIInOrder) {
  for (int count : {0, 1, 2, 3, 9, 40}) {
    auto p = SearchProfile(count);
    ExpectSameAsScan(*p, "built");
  }
}

TEST(ProfilePieceSearch, StaysTrueThroughEditsOfTheList) {
  auto p = SearchProfile(24);
  ExpectSameAsScan(*p, "built");
  ASSERT_NE(p->pviInsert(1250.0, 90.0), nullptr);
  ExpectSameAsScan(*p, "after an insert");
  p->pviRemoveAt(5);
  ExpectSameAsScan(*p, "after a removal");
  ASSERT_EQ(p->pviAt(8)->setStation(p->pviAt(8)->station() + 20.0), 1);
  ExpectSameAsScan(*p, "after a move along");
  ASSERT_EQ(p->pviAt(9)->setElevation(130.0), 1);
  ExpectSameAsScan(*p, "after a move up");
  ASSERT_EQ(p->pviAt(4)->setCurve(2, 0, 90.0, 0, 0), 1);
  ExpectSameAsScan(*p, "after a new curve");
  ASSERT_NE(p->pviAppend(p->endStation() + 100.0, 95.0), nullptr);
  ExpectSameAsScan(*p, "after an append");
  // Refused edits put the PVI back from its snapshot.
  EXPECT_EQ(p->pviAt(10)->setCurve(2, 0, 5000.0, 0, 0), 0);
  ExpectSameAsScan(*p, "after a refused curve");
  EXPECT_EQ(p->pviAt(12)->setStation(p->pviAt(13)->station() - 1.0), 0);
  ExpectSameAsScan(*p, "after a refused move");
  KxDbProfile copy;
  copy.loadPVIs(p.get());
  p->pviRemoveAll();
  ExpectSameAsScan(*p, "emptied");
  p->loadPVIs(&copy);
  ExpectSameAsScan(*p, "loaded back");
}

// Stations that are equal or out of order, set without recalculation: the
// first PVI in list order still answers.
TEST(ProfilePieceSearch, EqualAndUnorderedStationsAnswerAsTheListOrder) {
  auto p = SearchProfile(12);
  // Two PVIs without curves at one station.
  ASSERT_EQ(p->pviAt(4)->setPosition(ZcGePoint2d(p->pviAt(5)->station(), 101.0), 0), 1);
  ASSERT_EQ(p->pviAt(4)->setCurve(0, 0, 0, 0, 0), 1);
  ASSERT_EQ(p->pviAt(5)->setCurve(0, 0, 0, 0, 0), 1);
  ExpectSameAsScan(*p, "equal stations");
  // A PVI pulled back before its predecessor.
  ASSERT_EQ(p->pviAt(8)->setPosition(ZcGePoint2d(p->pviAt(6)->station() - 30.0, 99.0), 0), 1);
  ExpectSameAsScan(*p, "out of order");
}

// The line over a range holds every vertex of the geometry inside the range
// (a PVI without curve, a curve's ends) in station order, and starts and
// ends at the range's ends within the profile.
TEST(ProfilePieceSearch, LineOverARangeHoldsEveryVertexInIt) {
  auto p = SearchProfile(30);
  for (const auto& [from, to] : std::vector<std::pair<double, double>>{
           {-100.0, 5000.0}, {0.0, 100.0}, {130.0, 870.0}, {700.0, 700.0 + 1e-12}, {1585.0, 2900.0}, {2800.0, 2950.0}}) {
    ZcGePoint2dArray line;
    p->getPolyline(from, to, nullptr, line);
    ASSERT_FALSE(line.isEmpty()) << from << " " << to;
    EXPECT_EQ(line.first().x, std::max(from, p->startStation())) << from << " " << to;
    EXPECT_EQ(line.last().x, std::min(to, p->endStation())) << from << " " << to;
    for (int k = 1; k < line.length(); ++k) EXPECT_LE(line[k - 1].x, line[k].x) << from << " " << to;
    for (int i = 0; i < p->pviCount(); ++i) {
      const KxRsProfilePVI* pvi = p->pviAt(i);
      for (const ZcGePoint2d& v : {pvi->curveStartPoint(), pvi->curveEndPoint()}) {
        if (!(from < v.x && v.x < to)) continue;
        bool held = false;
        for (int k = 0; k < line.length() && !held; ++k) held = line[k].isEqualTo(v);
        EXPECT_TRUE(held) << "PVI " << i << " vertex at " << v.x << " in " << from << " " << to;
      }
    }
  }
}

// A profile in a drawing: read (so that its search lists are taken), edited
// in an undo group, read, then the group undone: every read answers as the
// scan, and after the undo as before the edit.
class ProfilePieceSearchUndo : public pfkit::DrawingTest {};

TEST_F(ProfilePieceSearchUndo, AnswersFollowAnUndoneEdit) {
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, SearchProfile(16).release());
  db->undoController().clear();
  auto read = [&](const char* when, double x) {
    KxDbProfile* p = nullptr;
    EXPECT_EQ(zcdbOpenObject(p, id, ZcDb::kForRead), Zcad::eOk);
    if (p == nullptr) return KxSt::kNoValue;
    ExpectSameAsScan(*p, when);
    const double el = p->elevationAt(x);
    p->close();
    return el;
  };
  const double x = 640.0;
  const double before = read("before the edit", x);
  db->undoController().startUndoGroup();
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(p->pviAt(6)->setElevation(120.0), 1);
  ASSERT_NE(p->pviInsert(655.0, 110.0), nullptr);
  p->close();
  db->undoController().endUndoGroup();
  EXPECT_NE(read("after the edit", x), before);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_TRUE(SameBits(read("after the undo", x), before));
}

}  // namespace
