// Jigs driven by cursor moves and the input script: samples, previews,
// keywords by position, Enter, cancel, no-change and append.
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/Jig.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/Entity.h>
#include <db/HostApplicationServices.h>
#include <gi/Geometry.h>
#include <gi/RecordingDraw.h>
#include <gi/WorldDraw.h>
#include <rx/ZcRxClass.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A rubber-band segment: draws base -> tip.
class BandEntity : public ZcDbEntity {
public:
  ZcGePoint3d base, tip;
  bool worldDraw(ZcGiWorldDraw* mode) override {
    const ZcGePoint3d pts[2] = {base, tip};
    mode->geometry().polyline(2, pts);
    return true;
  }
};

// Acquires a point (or a distance / angle) from the base point; counts the
// updates it got.
class BandJig : public ZcEdJig {
public:
  enum class What { kPoint, kDist, kAngle, kString };
  What what = What::kPoint;
  // The jig allocates the band and owns it until append() passes it to the database; owned records
  // which of the two holds true.
  BandEntity* band = new BandEntity();
  // The last point the sampler accepted. It is both what the next sample is compared with and what
  // update() copies to the tip of the band.
  ZcGePoint3d last;
  double value = -1.0;
  CString text;
  int updates = 0;
  // Decides whether the destructor deletes the band. It must be cleared once the database holds
  // the entity, or the entity would be freed while the drawing still refers to it.
  bool owned = true;
  ~BandJig() override {
    if (owned) delete band;
  }
  // The distance, angle and string modes hand back the status of the acquire call as it is. Only
  // the point mode goes on to compare with the previous sample itself.
  DragStatus sampler() override {
    switch (what) {
      case What::kDist: return acquireDist(value, band->base);
      case What::kAngle: return acquireAngle(value, band->base);
      case What::kString: return acquireString(text);
      default: break;
    }
    // The point is read into a local, so a keyword, Enter or cancel leaves last as it was.
    ZcGePoint3d p;
    const DragStatus st = acquirePoint(p, band->base);
    if (st != kNormal) return st;
    // This has to come before last is overwritten. kNoChange is what makes the drag skip update()
    // and the preview frame for a sample that repeats the one before.
    if (p.isEqualTo(last)) return kNoChange;
    last = p;
    return kNormal;
  }
  bool update() override {
    ++updates;
    band->tip = last;
    return true;
  }
  ZcDbEntity* entity() const override { return band; }
};

class JigTest : public ::testing::Test {
protected:
  // The script, the jig moves, the session variables and the document list are shared by the whole
  // process, so leftovers of an earlier test are cleared before the new drawing is made. The sink
  // captures this fixture, which is why TearDown puts the old one back.
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    kxp::InputScript::instance().clear();
    kxp::ClearJigMoves();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    kxp::InputScript::instance().clear();
    kxp::ClearJigMoves();
    kxp::CloseAllDocuments();
  }
  kxp::InputScript& script() { return kxp::InputScript::instance(); }
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(JigTest, MovesDrawPreviewsAndThePickEndsTheDrag) {
  BandJig jig;
  jig.band->base = ZcGePoint3d(1, 1, 0);
  // The prompt is formatted as printf does: the 2 replaces %d, and the output is later searched
  // for "End point 2: ".
  jig.setDispPrompt(L"\nEnd point %d: ", 2);
  kxp::PushJigMove(ZcGePoint3d(2, 1, 0));
  kxp::PushJigMove(ZcGePoint3d(2, 1, 0));  // no change: no update, no frame
  kxp::PushJigMove(ZcGePoint3d(3, 4, 0));
  script().pushPoint(ZcGePoint3d(5, 6, 0));
  std::vector<ZcGePoint3d> tips;
  // The observer holds tips by reference, so it is replaced again right after the drag. An ASSERT
  // inside the lambda leaves only the lambda; the check on the size of tips further down stops the
  // test if a frame was not stored.
  auto old = kxp::SetJigFrameObserver([&](ZcEdJig&, const kxp::RecordingDraw& rec) {
    const kxp::RecordedCall* pl = rec.first(kxp::GiCall::Polyline);
    ASSERT_NE(pl, nullptr);
    ASSERT_EQ(pl->points.size(), 2u);
    tips.push_back(pl->points[1]);
  });
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  kxp::SetJigFrameObserver(old);
  // Four samples reach the jig: (2,1), (2,1), (3,4) and the pick at (5,6). The repeated one is
  // dropped, which leaves three updates and three frames.
  EXPECT_EQ(jig.updates, 3);
  EXPECT_EQ(jig.previewFrames(), 3);
  ASSERT_EQ(tips.size(), 3u);
  EXPECT_TRUE(tips[0].isEqualTo(ZcGePoint3d(2, 1, 0)));
  EXPECT_TRUE(tips[1].isEqualTo(ZcGePoint3d(3, 4, 0)));
  EXPECT_TRUE(tips[2].isEqualTo(ZcGePoint3d(5, 6, 0)));
  EXPECT_TRUE(jig.last.isEqualTo(ZcGePoint3d(5, 6, 0)));
  EXPECT_NE(output.find(L"End point 2: "), std::wstring::npos);
  // Moves are used up by the drag.
  script().pushPoint(ZcGePoint3d(7, 7, 0));
  // Only the pick at (7,7) is left to sample, so the count goes from 3 to 4. Had the old moves
  // been replayed, (2,1) and (3,4) would have added two more.
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  EXPECT_EQ(jig.updates, 4);
}

TEST_F(JigTest, TypedAndRelativePointsAreTakenFromTheBasePoint) {
  BandJig jig;
  jig.band->base = ZcGePoint3d(10, 0, 0);
  // The @ makes the point relative to the base: (10,0) + (3,4) = (13,4).
  script().pushText(L"@3,4");
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  EXPECT_TRUE(jig.last.isEqualTo(ZcGePoint3d(13, 4, 0)));
}

TEST_F(JigTest, KeywordsComeBackAsTheirPositionInTheList) {
  struct Case {
    const wchar_t* input;
    int expected;
  };
  // The words before the lone underscore are what the user may type, and those after it are their
  // global names in the same order. The result is the first position that has the same global
  // name: "L" matches Length, the fourth word, whose global name "length" first stands at position
  // 3, so kKW3 comes back and not kKW4.
  const Case cases[] = {
      {L"Д", ZcEdJig::kKW1},      {L"arc", ZcEdJig::kKW1}, {L"длИна", ZcEdJig::kKW3},
      {L"L", ZcEdJig::kKW3},      {L"_length", ZcEdJig::kKW3}, {L"З", ZcEdJig::kKW5},
      {L"undo", ZcEdJig::kKW7},
  };
  for (const Case& c : cases) {
    BandJig jig;
    jig.setKeywordList(L"Дуга Arc длИна Length Замкнуть Close Откат Undo _ arc arc length length close close undo undo");
    script().clear();
    script().pushText(c.input);
    EXPECT_EQ(jig.drag(), c.expected) << c.input;
    // A keyword ends the drag without a sample being accepted, so update() is not called.
    EXPECT_EQ(jig.updates, 0);
  }
}

TEST_F(JigTest, EnterCancelAndTheEmptyScript) {
  {
    BandJig jig;
    jig.setUserInputControls(ZcEdJig::kNullResponseAccepted);
    script().pushNone();
    EXPECT_EQ(jig.drag(), ZcEdJig::kNull);
  }
  {
    // Without kNullResponseAccepted Enter is refused and the next input counts.
    BandJig jig;
    script().pushNone();
    script().pushPoint(ZcGePoint3d(1, 2, 0));
    EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
    EXPECT_TRUE(jig.last.isEqualTo(ZcGePoint3d(1, 2, 0)));
  }
  {
    BandJig jig;
    script().pushCancel();
    EXPECT_EQ(jig.drag(), ZcEdJig::kCancel);
    EXPECT_EQ(jig.drag(), ZcEdJig::kCancel);  // empty script
    EXPECT_EQ(jig.updates, 0);
  }
}

TEST_F(JigTest, AnInputThatChangesNothingReportsNoChangeUnlessTheCursorMovedThere) {
  BandJig jig;
  script().pushPoint(ZcGePoint3d(4, 4, 0));
  ASSERT_EQ(jig.drag(), ZcEdJig::kNormal);
  script().pushPoint(ZcGePoint3d(4, 4, 0));
  // The sampler finds the second pick equal to last and returns kNoChange, which the drag passes
  // on as its own result.
  EXPECT_EQ(jig.drag(), ZcEdJig::kNoChange);
  EXPECT_EQ(jig.updates, 1);
  // Moving there first and clicking accepts the moved-to point.
  kxp::PushJigMove(ZcGePoint3d(6, 6, 0));
  script().pushPoint(ZcGePoint3d(6, 6, 0));
  // The move already stored (6,6) in last, so the pick samples as unchanged, yet the drag ends
  // normally because the move was accepted within it. The count rises by one, for the move alone.
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  EXPECT_EQ(jig.updates, 2);
}

TEST_F(JigTest, DistancesAnglesAndStrings) {
  BandJig jig;
  jig.band->base = ZcGePoint3d(1, 1, 0);
  jig.what = BandJig::What::kDist;
  kxp::PushJigMove(ZcGePoint3d(4, 5, 0));
  script().pushText(L"2.5");
  jig.setUserInputControls(ZcEdJig::kNoZeroResponseAccepted);
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  // The move first sets the value to 5, then the typed 2.5 replaces it.
  EXPECT_DOUBLE_EQ(jig.value, 2.5);
  // A move measures from the base point: |(3,4)| = 5.
  kxp::PushJigMove(ZcGePoint3d(4, 5, 0));
  script().pushCancel();
  EXPECT_EQ(jig.drag(), ZcEdJig::kCancel);
  // A cancel does not restore the value: what the last move sampled stays in the variable.
  EXPECT_DOUBLE_EQ(jig.value, 5.0);

  jig.what = BandJig::What::kAngle;
  script().pushPoint(ZcGePoint3d(1, 3, 0));  // straight up from the base
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  // From (1,1) to (1,3) the direction is (0,2), an angle of pi/2. It is compared with a tolerance
  // because the angle is computed.
  EXPECT_NEAR(jig.value, std::numbers::pi / 2, 1e-12);

  jig.what = BandJig::What::kString;
  script().pushText(L"two words");
  EXPECT_EQ(jig.drag(), ZcEdJig::kNormal);
  EXPECT_EQ(std::wstring(jig.text.GetString()), L"two words");
}

TEST_F(JigTest, AppendPutsTheEntityIntoModelSpace) {
  BandJig jig;
  // No drag comes first and no input is scripted; append() works on whatever entity() returns.
  ZcDbObjectId id = jig.append();
  ASSERT_FALSE(id.isNull());
  // Cleared only after the id is known to be valid, so a failed append still leaves the jig to
  // delete the band.
  jig.owned = false;
  ZcDbEntity* ent = nullptr;
  ASSERT_EQ(zcdbOpenObject(ent, id, ZcDb::kForRead), Zcad::eOk);
  // The same pointer comes back, so the database took over the jig's own object and not a copy.
  EXPECT_EQ(ent, jig.band);
  ent->close();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  ZcDbBlockTable* bt = nullptr;
  ASSERT_EQ(db->getBlockTable(bt, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(bt->getAt(ZcDbBlockTableRecord::kModelSpace, ms, ZcDb::kForRead), Zcad::eOk);
  bt->close();
  // The drawing is new for each test, so the appended band is the only entity in model space.
  EXPECT_EQ(ms->entityIds().length(), 1);
  ms->close();
}

}  // namespace
