// Junctions of plan streets in a drawing: a side street ending on a main
// street, the areas after the search, the partner's list, the openings in
// the drawing, and a transformation undone by its inverse.
#include "KxDbStreet.h"
#include "KxRsStreetDocData.h"

#include "UrbanTestSupport.h"

#include <db/entities/Polyline.h>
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
