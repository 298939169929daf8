// Junctions of plan streets in a drawing: a side street ending on a main
// street, the areas after the search, the partner's list, the openings in
// the drawing, and a transformation undone by its inverse.
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include "UrbanTestSupport.h"

#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

KxDbStreet* JStreet(std::vector<KxRsStreetVertex*> vertices, double radius = 0.0) {
  auto* s = new KxDbStreet();
  for (KxRsStreetVertex* v : vertices) EXPECT_EQ(s->appendVertex(v), 1);
  for (const wchar_t* name : {L"Ось", L"Проезд", L"Тротуар"}) {
    s->appendOffsetName(name);
    s->appendOffsetCouplingName(name);
    ZcCmColor c;
    c.setColorIndex(3);
    s->addBorderColor(c);
  }
  s->setLeftStartRadius(radius);
  s->setRightStartRadius(radius);
  s->setLeftEndRadius(radius);
  s->setRightEndRadius(radius);
  return s;
}

// Runs the search of a street as its edits do (start before end).
void JSearch(const ZcDbObjectId& id) {
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  for (int j = 1; j < s->getWidthNum(); ++j) {
    s->findIntersectionStart(id, j);
    s->findIntersectionEnd(id, j);
  }
  s->close();
}

class StreetJunction : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    m_doc = cvtest::OpenDrawing();
    m_db = m_doc->database();
    // Main street along x, lane 4 and walk 3 on both sides.
    m_main = kxp::testing::AppendToModelSpace(
        m_db, JStreet({cvtest::StreetVertex(0, 0, {0.0, 4, 3}), cvtest::StreetVertex(100, 0, {0.0, 4, 3})}));
    // A side street from the north ending on the main street's axis.
    m_side = kxp::testing::AppendToModelSpace(
        m_db, JStreet({cvtest::StreetVertex(50, 60, {0.0, 3, 2}), cvtest::StreetVertex(50, 0, {0.0, 3, 2})}, 6.0));
    addAllStreetId(m_main);
    addAllStreetId(m_side);
    JSearch(m_main);
    JSearch(m_side);
  }
  ZcApDocument* m_doc = nullptr;
  ZcDbDatabase* m_db = nullptr;
  ZcDbObjectId m_main, m_side;
};

}  // namespace

TEST_F(StreetJunction, SideStreetEndsOnTheMainStreet) {
  KxDbStreet* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet::kJoinStreet);
  EXPECT_EQ(side->getEndId(), m_main);
  EXPECT_EQ(side->getStartJoin(), KxDbStreet::kJoinNone);
  EXPECT_EQ(side->getEndDirection(), 1);  // on the main street's left
  // Each offset line arrives on the matching line of the main street,
  // after a rounding of the side's radius plus the width outside it.
  const struct {
    int a;
    double y;
  } lines[] = {{1, 4.0}, {2, 7.0}};
  for (const auto& l : lines) {
    const ZcGePoint2d left = side->getLeftEnd(l.a), right = side->getRightEnd(l.a);
    EXPECT_NEAR(left.y, l.y, 1e-7);
    EXPECT_NEAR(right.y, l.y, 1e-7);
    const double r = 6.0 + 5.0 - (l.a == 1 ? 3.0 : 5.0);
    const double w = l.a == 1 ? 3.0 : 5.0;
    EXPECT_NEAR(left.x, 50 + w + r, 1e-7) << l.a;
    EXPECT_NEAR(right.x, 50 - w - r, 1e-7) << l.a;
  }
  // The area of the lane strip: 2·w·L of the side street's own axis down
  // to the main street's lane edge, plus the two rounding fillets.
  const double r1 = 6.0 + 2.0;
  const double fillets = 2.0 * (r1 * r1 - M_PI * r1 * r1 / 4.0);
  EXPECT_NEAR(side->area(1), 2 * 3.0 * (60.0 - 4.0) + fillets, 1e-6);
  side->close();

  KxDbStreet* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  EXPECT_NEAR(main->area(1), 2 * 4.0 * 100.0, 1e-9);
  EXPECT_EQ(main->adjoiningStreetCount(), 1);
  EXPECT_EQ(main->getAdjoiningStreetAt(0), m_side);
  main->close();
  // A second search lists the side street once.
  JSearch(m_side);
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(main->adjoiningStreetCount(), 1);
  main->close();
}

TEST_F(StreetJunction, MainStreetDrawsAnOpeningOnItsLeftOnly) {
  KxDbStreet* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  ASSERT_TRUE(main->worldDraw(&capture));
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  main->close();
  // Pieces on y = 4 (the left lane edge): two, leaving the opening between
  // the side street's arrivals; one on y = -4.
  int leftPieces = 0, rightPieces = 0;
  double gapFrom = -1, gapTo = -1;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* c = ZcDbCurve::cast(e.get());
    if (c == nullptr) continue;
    ZcGePoint3d a, b;
    c->getStartPoint(a);
    c->getEndPoint(b);
    if (std::fabs(a.y - 4.0) < 1e-7 && std::fabs(b.y - 4.0) < 1e-7) {
      ++leftPieces;
      if (std::min(a.x, b.x) < 1e-7) gapFrom = std::max(a.x, b.x);
      else gapTo = std::min(a.x, b.x);
    }
    if (std::fabs(a.y + 4.0) < 1e-7 && std::fabs(b.y + 4.0) < 1e-7) ++rightPieces;
  }
  EXPECT_EQ(leftPieces, 2);
  EXPECT_EQ(rightPieces, 1);
  EXPECT_NEAR(gapFrom, 50 - 3 - 8, 1e-6);
  EXPECT_NEAR(gapTo, 50 + 3 + 8, 1e-6);
}

// A street listed as adjoining that now ends on another street leaves the
// list the next time the street it left is drawn; one that still meets it
// stays however often the street is drawn.
TEST_F(StreetJunction, DrawingDropsAStreetThatNoLongerMeetsIt) {
  const auto drawMain = [&](int& leftPieces) {
    KxDbStreet* main = nullptr;
    ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
    KxGiWorldDraw capture;
    ASSERT_TRUE(main->worldDraw(&capture));
    main->close();
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    leftPieces = 0;
    for (int i = 0; i < ents.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
      auto* c = ZcDbCurve::cast(e.get());
      ZcGePoint3d a, b;
      if (c == nullptr || c->getStartPoint(a) != Zcad::eOk || c->getEndPoint(b) != Zcad::eOk) continue;
      if (std::fabs(a.y - 4.0) < 1e-7 && std::fabs(b.y - 4.0) < 1e-7) ++leftPieces;
    }
  };
  const auto listed = [&]() {
    KxDbStreet* main = nullptr;
    EXPECT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
    const int n = main->adjoiningStreetCount();
    main->close();
    return n;
  };
  int leftPieces = 0;
  for (int run = 0; run < 2; ++run) {
    drawMain(leftPieces);
    EXPECT_EQ(leftPieces, 2);
    EXPECT_EQ(listed(), 1);
  }
  // The side street moves onto a third street far off.
  const ZcDbObjectId third = kxp::testing::AppendToModelSpace(
      m_db, JStreet({cvtest::StreetVertex(0, 500, {0.0, 4, 3}), cvtest::StreetVertex(100, 500, {0.0, 4, 3})}));
  addAllStreetId(third);
  KxDbStreet* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(side->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, 500, 0))), Zcad::eOk);
  EXPECT_EQ(side->getEndId(), third);
  side->close();
  EXPECT_EQ(listed(), 1);
  drawMain(leftPieces);
  EXPECT_EQ(leftPieces, 1);
  EXPECT_EQ(listed(), 0);
}

TEST_F(StreetJunction, TransformAndItsInverseRestoreTheStreet) {
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(7, -3, 0)) *
                         ZcGeMatrix3d::rotation(0.3, ZcGeVector3d::kZAxis, ZcGePoint3d(10, 20, 0));
  KxDbStreet* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForWrite), Zcad::eOk);
  const ZcGePoint2d leftBefore = side->getLeftEnd(1);
  ASSERT_EQ(side->transformBy(m), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet::kJoinNone);  // moved off the main street
  ASSERT_EQ(side->transformBy(m.inverse()), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet::kJoinStreet);
  EXPECT_NEAR(side->vertexAt(0)->getVertex().distanceTo(ZcGePoint3d(50, 60, 0)), 0.0, 1e-9);
  EXPECT_NEAR(side->getLeftEnd(1).distanceTo(leftBefore), 0.0, 1e-7);
  side->close();
  // The partner was queued for an update.
  EXPECT_GE(getStreetIdsToUpdateNum(), 1);
}

TEST_F(StreetJunction, AStartOnItsOwnAxisReportsItsCouplingNames) {
  // Up from the middle of its own last segment, round and back along it.
  KxDbStreet* loop = JStreet({cvtest::StreetVertex(50, 200, {0.0, 4, 3}), cvtest::StreetVertex(50, 240, {0.0, 4, 3}),
                              cvtest::StreetVertex(0, 240, {0.0, 4, 3}), cvtest::StreetVertex(0, 200, {0.0, 4, 3}),
                              cvtest::StreetVertex(100, 200, {0.0, 4, 3})},
                             6.0);
  loop->setNameOffsetCouplingAt(2, CString(L"Газон"));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(m_db, loop);
  addAllStreetId(id);
  std::wstring printed;
  const kxp::CommandLineSink old = kxp::SetCommandLineSink([&](const std::wstring& t) { printed += t; });
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(s->findIntersectionStart(id, 1), 1);
  kxp::SetCommandLineSink(old);
  EXPECT_EQ(s->getStartJoin(), KxDbStreet::kJoinSelf);
  EXPECT_EQ(s->getStartId(), id);
  s->close();
  EXPECT_NE(printed.find(L"Смещения \"Газон\" на примыкающем проезде нет"), std::wstring::npos) << printed;
}

TEST_F(StreetJunction, AClosedRingRunsOnOverItsSecondVertexOnlyOnce) {
  // A closed ring borrows a copy of its vertex 1 for the run-on, whether or
  // not its end then joins its own axis; a repeated search takes the copy
  // off before borrowing it again.
  std::vector<KxRsStreetVertex*> vertices;
  for (const ZcGePoint2d& p : {ZcGePoint2d(0, 0), ZcGePoint2d(100, 0), ZcGePoint2d(100, 60), ZcGePoint2d(0, 60),
                               ZcGePoint2d(0, 0)})
    vertices.push_back(cvtest::StreetVertex(p.x, p.y + 2000, {0.0, 4, 3}, 6.0, KxRsStreetVertex::kJoinRound));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(m_db, JStreet(vertices, 6.0));
  addAllStreetId(id);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    JSearch(id);
    KxDbStreet* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(s->vertexCount(), 6);
    EXPECT_TRUE(s->getEndExtended());
    EXPECT_EQ(s->vertexAt(5)->getVertex(), ZcGePoint3d(100, 2000, 0));
    EXPECT_EQ(s->getStartJoin(), KxDbStreet::kJoinNone);  // a ring's start never meets its own axis
    EXPECT_FALSE(s->getStartExtended());
    EXPECT_EQ(s->getStartContinuationId(), id);
    EXPECT_TRUE(s->getEndContinuationId().isNull());
    s->close();
  }
}

namespace {

// Opens the arrival check of an adjoining street to the tests.
struct JArrival : KxDbStreet {
  using KxDbStreet::localIntersectCheck;
};

}  // namespace

TEST_F(StreetJunction, TheSideStreetsArrivalEnclosesOnlyItsPieceOnItsSide) {
  KxDbStreet* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  const auto check = &JArrival::localIntersectCheck;
  // The side street (entry 0) ends on the left (+1) of the main street's only
  // piece (1), both of its lines arriving there.
  const struct {
    int piece, side, a, entry, atEnd, answer;
  } cases[] = {
      {1, 1, 1, 0, 1, 1},  {1, 1, 2, 0, 1, 1},   // both offset lines
      {1, -1, 1, 0, 1, 0},                       // the other side
      {1, 1, 1, 0, 0, 0},                        // its start is not on the main street
      {2, 1, 1, 0, 1, 0},  {0, 1, 1, 0, 1, 0},   // pieces it does not reach
      {1, 1, 1, 1, 1, 0},  {1, 1, 1, -1, 1, 0},  // entries outside the list
  };
  for (const auto& c : cases)
    EXPECT_EQ((main->*check)(c.piece, c.side, c.a, c.entry, c.atEnd), c.answer)
        << c.piece << " " << c.side << " " << c.a << " " << c.entry << " " << c.atEnd;
  main->close();
}

namespace {

// What the search left at one end of a street: the join, the partner (an
// index into the case's streets, -1 for none) and whether a vertex of the
// partner was borrowed.
struct JEndState {
  int join, partner;
  bool extended;
};

// A vertex borrowed by one end of a street (where it now lies), and the end
// of the partner that records the borrower.
struct JBorrow {
  int street;
  bool atEnd;
  ZcGePoint2d vertex;
  int partner;
  bool partnerEndRecords;
};

struct JCase {
  const char* name;
  std::vector<std::vector<ZcGePoint2d>> streets;
  std::vector<int> searched;  // in this order
  std::vector<JEndState> starts, ends;
  std::vector<int> vertexCounts;
  std::vector<JBorrow> borrows;
};

}  // namespace

// Both ends searched: continuations onto either end of the partner and an
// end on its own axis, each away from the fixture's streets.
TEST_F(StreetJunction, EachEndJoinsByWhatItMeets) {
  constexpr int kNone = KxDbStreet::kJoinNone, kStreet = KxDbStreet::kJoinStreet, kSelf = KxDbStreet::kJoinSelf;
  const JCase cases[] = {
      {"start on the partner's end",
       {{{0, 0}, {100, 0}}, {{100, 0}, {180, 0}}},
       {1},
       {{kNone, -1, false}, {kStreet, 0, true}},
       {{kNone, -1, false}, {kNone, -1, false}},
       {2, 3},
       {{1, false, {0, 0}, 0, true}}},
      {"end on the partner's start",
       {{{0, 0}, {100, 0}}, {{100, 0}, {180, 0}}},
       {0},
       {{kNone, -1, false}, {kNone, -1, false}},
       {{kStreet, 1, true}, {kNone, -1, false}},
       {3, 2},
       {{0, true, {180, 0}, 1, false}}},
      {"end on the partner's end",
       {{{0, 0}, {100, 0}}, {{180, 0}, {100, 0}}},
       {0},
       {{kNone, -1, false}, {kNone, -1, false}},
       {{kStreet, 1, true}, {kNone, -1, false}},
       {3, 2},
       {{0, true, {180, 0}, 1, true}}},
      {"start on the partner's start",
       {{{0, 0}, {100, 0}}, {{0, 0}, {0, -80}}},
       {1},
       {{kNone, -1, false}, {kStreet, 0, true}},
       {{kNone, -1, false}, {kNone, -1, false}},
       {2, 3},
       {{1, false, {100, 0}, 0, false}}},
      {"end on its own first segment",
       {{{0, 0}, {100, 0}, {100, 60}, {40, 60}, {40, 0}}},
       {0},
       {{kNone, -1, false}},
       {{kSelf, 0, false}},
       {5},
       {}},
      // A mend: the code once kept the copy of vertex 1 that the lines could not run on over.
      {"closed ring turning back along its first segment",
       {{{0, 0}, {100, 0}, {100, 60}, {150, 60}, {150, 0}, {0, 0}}},
       {0, 0},
       {{kNone, -1, false}},
       {{kNone, -1, false}},
       {6},
       {}},
  };
  double y = 1000.0;
  for (const JCase& c : cases) {
    SCOPED_TRACE(c.name);
    y += 300.0;
    std::vector<ZcDbObjectId> ids;
    for (const auto& line : c.streets) {
      std::vector<KxRsStreetVertex*> vertices;
      for (const ZcGePoint2d& p : line) vertices.push_back(cvtest::StreetVertex(p.x, p.y + y, {0.0, 4, 3}, 6.0, KxRsStreetVertex::kJoinRound));
      ids.push_back(kxp::testing::AppendToModelSpace(m_db, JStreet(vertices, 6.0)));
      addAllStreetId(ids.back());
    }
    for (int i : c.searched) JSearch(ids[static_cast<std::size_t>(i)]);
    const auto partner = [&](const ZcDbObjectId& id) {
      for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
      return -1;
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
      KxDbStreet* s = nullptr;
      ASSERT_EQ(zcdbOpenObject(s, ids[i], ZcDb::kForRead), Zcad::eOk);
      const JEndState start{s->getStartJoin(), s->getStartJoin() == kNone ? -1 : partner(s->getStartId()),
                            s->getStartExtended()};
      const JEndState end{s->getEndJoin(), s->getEndJoin() == kNone ? -1 : partner(s->getEndId()),
                          s->getEndExtended()};
      EXPECT_EQ(start.join, c.starts[i].join) << i;
      EXPECT_EQ(start.partner, c.starts[i].partner) << i;
      EXPECT_EQ(start.extended, c.starts[i].extended) << i;
      EXPECT_EQ(end.join, c.ends[i].join) << i;
      EXPECT_EQ(end.partner, c.ends[i].partner) << i;
      EXPECT_EQ(end.extended, c.ends[i].extended) << i;
      EXPECT_EQ(s->vertexCount(), c.vertexCounts[i]) << i;
      s->close();
    }
    for (const JBorrow& b : c.borrows) {
      KxDbStreet* s = nullptr;
      ASSERT_EQ(zcdbOpenObject(s, ids[static_cast<std::size_t>(b.street)], ZcDb::kForRead), Zcad::eOk);
      const ZcGePoint3d v = s->vertexAt(b.atEnd ? s->vertexCount() - 1 : 0)->getVertex();
      s->close();
      EXPECT_NEAR(v.x, b.vertex.x, 1e-9);
      EXPECT_NEAR(v.y, b.vertex.y + y, 1e-9);
      KxDbStreet* partner = nullptr;
      ASSERT_EQ(zcdbOpenObject(partner, ids[static_cast<std::size_t>(b.partner)], ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(b.partnerEndRecords ? partner->getEndContinuationId() : partner->getStartContinuationId(),
                ids[static_cast<std::size_t>(b.street)]);
      EXPECT_TRUE((b.partnerEndRecords ? partner->getStartContinuationId() : partner->getEndContinuationId()).isNull());
      partner->close();
    }
  }
}

// A side street starting on the main street rounds each of its lines into
// the main street's matching line outside the main carriageway: the
// rounding's centre lies beyond the main street's line, its ends on both.
TEST_F(StreetJunction, AStartRoundsOutsideThePartnersCarriageway) {
  const ZcDbObjectId main2 = kxp::testing::AppendToModelSpace(
      m_db, JStreet({cvtest::StreetVertex(0, 1000, {0.0, 4, 3}), cvtest::StreetVertex(100, 1000, {0.0, 4, 3})}));
  const ZcDbObjectId side2 = kxp::testing::AppendToModelSpace(
      m_db,
      JStreet({cvtest::StreetVertex(50, 1000, {0.0, 3, 2}), cvtest::StreetVertex(50, 1060, {0.0, 3, 2})}, 6.0));
  addAllStreetId(main2);
  addAllStreetId(side2);
  JSearch(main2);
  JSearch(side2);
  KxDbStreet* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, side2, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->getStartJoin(), KxDbStreet::kJoinStreet);
  EXPECT_EQ(s->getStartDirection(), 1);
  const struct {
    int k;
    double w, edge, r;  // side street's half-width, main street's line, rounding radius
  } lines[] = {{1, 3.0, 1004.0, 8.0}, {2, 5.0, 1007.0, 6.0}};
  for (const auto& l : lines) {
    for (const int side : {1, -1}) {
      ZcGeCircArc2d arc;
      ZcGePoint3d onPartner, onOwn;
      int vi = 0, sd = side;
      ASSERT_EQ(s->localCalcStreet(vi, onPartner, -l.k, sd, nullptr, nullptr, &arc), 1);
      vi = 0, sd = side;
      ASSERT_EQ(s->localCalcStreet(vi, onOwn, l.k, sd, nullptr, nullptr, nullptr), 1);
      // Left of a street running north is west.
      const double x = 50.0 - side * l.w;
      EXPECT_NEAR(arc.radius(), l.r, 1e-7) << l.k << " " << side;
      EXPECT_NEAR(arc.center().y, l.edge + l.r, 1e-7) << l.k << " " << side;
      EXPECT_NEAR(arc.center().x, x - side * l.r, 1e-7) << l.k << " " << side;
      EXPECT_NEAR(onOwn.distanceTo(ZcGePoint3d(x, l.edge + l.r, 0)), 0.0, 1e-7) << l.k << " " << side;
      EXPECT_NEAR(onPartner.distanceTo(ZcGePoint3d(x - side * l.r, l.edge, 0)), 0.0, 1e-7) << l.k << " " << side;
    }
  }
  s->close();
}

// A side street starting on the main street, on either side of it: each
// line of the side street arrives on the main street's matching line, and
// the main street leaves that line open between the two arrivals. Nothing
// drawn of the main street's line reaches into the mouth, whose edges lie
// the side street's half-width plus its rounding radius from its axis; the
// rest of the line is drawn, also where a vertex of the main street lies in
// the mouth and the opening spans two of its pieces.
TEST_F(StreetJunction, AStreetStartingOnTheMainStreetOpensItsMouth) {
  const struct {
    const char* name;
    double north;  // +1: the side street leaves northwards, on the main street's left
    double middle;  // x of a vertex of the main street between its ends, 0 for none
  } sides[] = {{"left", 1.0, 0.0}, {"right", -1.0, 0.0}, {"left, over a vertex", 1.0, 45.0},
               {"right, over a vertex", -1.0, 55.0}};
  double y0 = 3000.0;
  for (const auto& c : sides) {
    SCOPED_TRACE(c.name);
    y0 += 500.0;
    std::vector<KxRsStreetVertex*> axis{cvtest::StreetVertex(0, y0, {0.0, 4, 3})};
    if (c.middle > 0.0) axis.push_back(cvtest::StreetVertex(c.middle, y0, {0.0, 4, 3}));
    axis.push_back(cvtest::StreetVertex(100, y0, {0.0, 4, 3}));
    const ZcDbObjectId main = kxp::testing::AppendToModelSpace(m_db, JStreet(axis));
    const ZcDbObjectId side = kxp::testing::AppendToModelSpace(
        m_db, JStreet({cvtest::StreetVertex(50, y0, {0.0, 3, 2}),
                       cvtest::StreetVertex(50, y0 + 60 * c.north, {0.0, 3, 2})},
                      6.0));
    addAllStreetId(main);
    addAllStreetId(side);
    JSearch(main);
    JSearch(side);
    const struct {
      int k;
      double edge, half;  // the main street's line, the side street's half-width plus radius
    } lines[] = {{1, 4.0, 3.0 + 8.0}, {2, 7.0, 5.0 + 6.0}};
    KxDbStreet* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, side, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(s->getStartJoin(), KxDbStreet::kJoinStreet);
    EXPECT_EQ(s->getStartDirection(), c.north > 0 ? 1 : -1);
    // The recorded start points lie on the main street's line.
    for (const auto& l : lines) {
      for (const ZcGePoint2d& p : {s->getLeftStart(l.k), s->getRightStart(l.k)}) {
        EXPECT_NEAR(p.y, y0 + c.north * l.edge, 1e-7) << l.k;
        EXPECT_NEAR(std::fabs(p.x - 50.0), l.half, 1e-7) << l.k;
      }
    }
    s->close();
    KxDbStreet* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, main, ZcDb::kForRead), Zcad::eOk);
    KxGiWorldDraw capture;
    ASSERT_TRUE(m->worldDraw(&capture));
    m->close();
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    std::vector<std::vector<std::pair<double, double>>> drawn(3), across(3);
    for (int i = 0; i < ents.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
      auto* curve = ZcDbCurve::cast(e.get());
      ZcGePoint3d a, b;
      if (curve == nullptr || curve->getStartPoint(a) != Zcad::eOk || curve->getEndPoint(b) != Zcad::eOk) continue;
      for (const auto& l : lines)
        for (const double sd : {1.0, -1.0}) {
          const double y = y0 + sd * l.edge;
          if (std::fabs(a.y - y) > 1e-7 || std::fabs(b.y - y) > 1e-7) continue;
          (sd == c.north ? drawn : across)[static_cast<std::size_t>(l.k)].emplace_back(std::min(a.x, b.x),
                                                                                       std::max(a.x, b.x));
        }
    }
    for (const auto& l : lines) {
      const auto& pieces = drawn[static_cast<std::size_t>(l.k)];
      // The line up to the mouth and on from it, nothing inside it.
      double length = 0.0;
      for (const auto& p : pieces) {
        length += p.second - p.first;
        EXPECT_TRUE(p.second <= 50.0 - l.half + 1e-6 || p.first >= 50.0 + l.half - 1e-6)
            << l.k << ": " << p.first << " .. " << p.second;
      }
      EXPECT_NEAR(length, 100.0 - 2.0 * l.half, 1e-6) << l.k;
      // The other side is drawn whole.
      double other = 0.0;
      for (const auto& p : across[static_cast<std::size_t>(l.k)]) other += p.second - p.first;
      EXPECT_NEAR(other, 100.0, 1e-6) << l.k;
    }
  }
}

// Queuing the neighbours: the main street queues the side street that ends
// on it (from its list of adjoining streets), the side street the main
// street it ends on; each raises the per-drawing update flag.
TEST_F(StreetJunction, RedrawingAdjoiningStreetsQueuesTheStreetsJoinedToIt) {
  const struct {
    ZcDbObjectId* street;
    ZcDbObjectId* queued;
  } cases[] = {{&m_main, &m_side}, {&m_side, &m_main}};
  for (const auto& c : cases) {
    eraseStreetIdsToUpdateAll();
    NeedStreetsToUpdate(0);
    KxDbStreet* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, *c.street, ZcDb::kForRead), Zcad::eOk);
    s->redrawAdjoiningStreets();
    s->close();
    ASSERT_EQ(getStreetIdsToUpdateNum(), 1);
    EXPECT_EQ(getStreetIdsToUpdateAt(0), *c.queued);
    EXPECT_EQ(NeedStreetsToUpdate(0), 1);
  }
}

// A side street ending on the rounded corner of a main street: its closing
// line at the end is the piece of the main street's lane line between the
// side street's two end points, so every point of it lies on that line's
// arc. Whole arc segments with their end vertices moved to the cut points
// (keeping the whole arc's bulge) would leave that circle.
TEST(StreetClosingLine, ClosingLineOnARoundedCornerFollowsTheCornersArc) {
  kxp::testing::ModuleStack modules({L"KxAppearance20.zrx", L"KxUrbanModel20.zrx"});
  ASSERT_TRUE(modules.load());
  {
    ZcDbDatabase* db = cvtest::OpenDrawing()->database();
    // Axis fillet: radius 30 plus the walk's 7 inside the left turn, 37,
    // centre (23, 37); the left lane edge is 4 inside it: radius 33. The
    // side street comes from the centre's side and ends on the axis arc,
    // rounding into the lane edge with radius 2.
    const ZcGePoint2d centre(23, 37);
    const double lane = 33.0;
    const ZcDbObjectId main = kxp::testing::AppendToModelSpace(
        db, JStreet({cvtest::StreetVertex(0, 0, {0.0, 4, 3}),
                     cvtest::StreetVertex(60, 0, {0.0, 4, 3}, 30.0, KxRsStreetVertex::kJoinRound),
                     cvtest::StreetVertex(60, 60, {0.0, 4, 3})}));
    const double d = 37.0 / std::sqrt(2.0);
    const ZcDbObjectId side = kxp::testing::AppendToModelSpace(
        db, JStreet({cvtest::StreetVertex(centre.x - 10, centre.y + 10, {0.0, 3, 2}),
                     cvtest::StreetVertex(centre.x + d, centre.y - d, {0.0, 3, 2})}, 2.0));
    addAllStreetId(main);
    addAllStreetId(side);
    JSearch(main);
    JSearch(side);
    KxDbStreet* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, side, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(s->getEndJoin(), KxDbStreet::kJoinStreet);
    ASSERT_EQ(s->getEndId(), main);
    for (const ZcGePoint2d& p : {s->getLeftEnd(1), s->getRightEnd(1)}) EXPECT_NEAR(p.distanceTo(centre), lane, 1e-6);
    ZcDbPolyline* closing = nullptr;
    ASSERT_EQ(s->CreateOffsetPolyEnd(closing, 1), 1);
    s->close();
    ASSERT_NE(closing, nullptr);
    std::unique_ptr<ZcDbPolyline> hold(closing);
    ASSERT_GE(closing->numVerts(), 2u);
    double start = 0.0, end = 0.0;
    closing->getStartParam(start);
    closing->getEndParam(end);
    for (int k = 0; k <= 16; ++k) {
      ZcGePoint3d p;
      ASSERT_EQ(closing->getPointAtParam(start + (end - start) * k / 16.0, p), Zcad::eOk);
      EXPECT_NEAR(ZcGePoint2d(p.x, p.y).distanceTo(centre), lane, 1e-6) << k;
    }
  }
  cvtest::CloseDrawings();
  modules.unload();
}

// The closing line of a street ending on another is cut from the met
// street's lane line by walking its vertices: a lane vertex before the
// first cut and the first one past the last cut are kept and moved onto the
// cut points. Both end points on a middle vertex of a straight lane line
// keep the three vertices around it, all moved onto that vertex; between two
// vertices the line runs from the one end point to the other.
TEST(StreetClosingLine, ClosingLineWalksTheMetLanesVertices) {
  kxp::testing::ModuleStack modules({L"KxAppearance20.zrx", L"KxUrbanModel20.zrx"});
  ASSERT_TRUE(modules.load());
  {
    ZcDbDatabase* db = cvtest::OpenDrawing()->database();
    const ZcDbObjectId main = kxp::testing::AppendToModelSpace(
        db, JStreet({cvtest::StreetVertex(0, 0, {0.0, 4, 3}), cvtest::StreetVertex(40, 0, {0.0, 4, 3}),
                     cvtest::StreetVertex(100, 0, {0.0, 4, 3})}));
    const ZcDbObjectId side = kxp::testing::AppendToModelSpace(
        db, JStreet({cvtest::StreetVertex(70, 60, {0.0, 3, 2}), cvtest::StreetVertex(70, 0, {0.0, 3, 2})}, 6.0));
    addAllStreetId(main);
    addAllStreetId(side);
    JSearch(main);
    JSearch(side);
    KxDbStreet* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, side, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(s->getEndJoin(), KxDbStreet::kJoinStreet);
    ASSERT_EQ(s->getEndId(), main);
    // The lane line the closing line is cut from, and its middle vertex.
    KxDbStreet* m = nullptr;
    ASSERT_EQ(zcdbOpenObject(m, main, ZcDb::kForRead), Zcad::eOk);
    ZcDbPolyline* lane = nullptr;
    ASSERT_EQ(m->CreateOffsetPoly(lane, 1, s->getEndDirection()), 1);
    m->close();
    std::unique_ptr<ZcDbPolyline> holdLane(lane);
    ASSERT_EQ(lane->numVerts(), 3u);
    ZcGePoint2d middle;
    lane->getPointAt(1, middle);
    EXPECT_NEAR(middle.x, 40.0, 1e-9);

    const struct {
      ZcGePoint2d left, right;
      unsigned int vertices;
    } cases[] = {{ZcGePoint2d(67, middle.y), ZcGePoint2d(73, middle.y), 2},
                 {middle, middle, 3},
                 {ZcGePoint2d(20, middle.y), middle, 3}};
    for (const auto& c : cases) {
      s->setLeftEnd(1, c.left);
      s->setRightEnd(1, c.right);
      ZcDbPolyline* closing = nullptr;
      ASSERT_EQ(s->CreateOffsetPolyEnd(closing, 1), 1);
      std::unique_ptr<ZcDbPolyline> hold(closing);
      ASSERT_EQ(closing->numVerts(), c.vertices) << c.left.x << ' ' << c.right.x;
      ZcGePoint2d first, last;
      closing->getPointAt(0, first);
      closing->getPointAt(closing->numVerts() - 1, last);
      EXPECT_LE(std::min(first.distanceTo(c.left), first.distanceTo(c.right)), 1e-9);
      EXPECT_LE(std::min(last.distanceTo(c.left), last.distanceTo(c.right)), 1e-9);
      for (unsigned int v = 0; v < closing->numVerts(); ++v) {
        ZcGePoint2d p;
        closing->getPointAt(v, p);
        EXPECT_NEAR(p.y, middle.y, 1e-9) << v;
      }
    }
    s->close();
  }
  cvtest::CloseDrawings();
  modules.unload();
}
