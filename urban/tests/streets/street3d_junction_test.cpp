// 3D streets in a drawing: distance queries against sampled brute force,
// a side street ending on a main street (junction records, the partner's
// list, the gap in the partner's drawing), a continuation end to end with
// its borrowed cross-section, and the list of adjoining streets.
#include "KxDbStreet3D.h"
#include "KxRsStreetDocData.h"
#include "KxRsStreetSection.h"
#include "KxRsStreetVertex.h"

#include "Street3dCounts.h"
#include "UrbanTestSupport.h"

#include <dbent/Polyline.h>
#include <ge/LinearEnt2d.h>
#include <ge/LinearEnt3d.h>
#include <ge/Matrix3d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

KxRsStreetSection::KxBand J3Band(double width, double slope) {
  KxRsStreetSection::KxBand band;
  band.width = width;
  band.slope = slope;
  band.color.setColorIndex(2);
  return band;
}

// Carriageway 3.5 m at 2 %, sidewalk to 6 m at 1.5 %, lawn to 8 m level;
// `scale` widens every band.
KxRsStreetSection::COneSection J3Section(const wchar_t* name, double scale) {
  KxRsStreetSection::COneSection s;
  s.name = name;
  s.leftBands = cvtest::Bands({J3Band(3.5 * scale, 0.02), J3Band(6.0 * scale, 0.015), J3Band(8.0 * scale, 0.0)});
  s.rightBands = s.leftBands;
  return s;
}

KxDbStreet3D* J3Street(const std::vector<ZcGePoint2d>& points, double radius = 0.0, int joinType = 0,
                       double scale = 1.0, const wchar_t* name = L"Main") {
  KxDbStreet3D::rxInit();
  auto* street = new KxDbStreet3D();
  KxRsStreetSection sections;
  sections.appendSection(J3Section(name, scale));
  street->setSection(sections);
  for (const ZcGePoint2d& p : points) {
    EXPECT_EQ(street->appendVertex(cvtest::Street3dVertex(p.x, p.y, joinType, radius)), 1);
  }
  for (int k = 0; k < 4; ++k) street->addBorderColor(ZcCmColor());
  return street;
}

void J3Search(const ZcDbObjectId& id) {
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->searchJunctions();
  s->close();
}

// The smallest distance from p to points sampled every `step` along a
// plan polyline.
double J3Sampled(const ZcDbPolyline& poly, const ZcGePoint2d& p, double step) {
  double length = 0.0, end = 0.0;
  poly.getEndParam(end);
  poly.getDistAtParam(end, length);
  double best = 1e300;
  for (double d = 0.0; d <= length + 1e-9; d += step) {
    ZcGePoint3d q;
    poly.getPointAtDist(std::min(d, length), q);
    best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
  }
  return best;
}

const double kJ3Widths[] = {0.0, 3.5, 6.0, 8.0};
const double kJ3Slopes[] = {0.0, 0.02, 0.015, 0.0};

class Street3DJunction : public cvtest::ModuleFixture {
protected:
  void SetUp() override {
    cvtest::ModuleFixture::SetUp();
    m_db = cvtest::OpenDrawing()->database();
    m_main = kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(0, 0), ZcGePoint2d(100, 0)}));
    // From the north down to the main street's axis; its end rounds with 6.
    m_side = kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(50, 60), ZcGePoint2d(50, 0)}, 6.0));
    addAllStreetId(m_main);
    addAllStreetId(m_side);
    J3Search(m_main);
    J3Search(m_side);
  }
  ZcDbDatabase* m_db = nullptr;
  ZcDbObjectId m_main, m_side;
};

}  // namespace

TEST(Street3DQueries, DistancesAgreeWithSampledBruteForce) {
  std::unique_ptr<KxDbStreet3D> street(J3Street(
      {ZcGePoint2d(0, 0), ZcGePoint2d(60, 0), ZcGePoint2d(100, 40), ZcGePoint2d(100, 90)}, 5.0, 1));
  ZcDbPolyline* axis = nullptr;
  ASSERT_EQ(street->CreateAxesPoly(axis), 1);
  std::unique_ptr<ZcDbPolyline> heldAxis(axis);
  const ZcGePoint2d probes[] = {{30, 12}, {70, -5}, {95, 20}, {120, 60}, {-10, 3}, {80, 30}, {101, 95}};
  for (const ZcGePoint2d& p : probes) {
    EXPECT_NEAR(street->distanceTo(p), J3Sampled(*axis, p, 0.01), 0.01) << p.x << "," << p.y;
    // The 3D form adds the height above the axis at z = 0.
    const double plan = street->distanceTo(p);
    EXPECT_NEAR(street->distanceTo(ZcGePoint3d(p.x, p.y, 4.0)), std::hypot(plan, 4.0), 1e-9);
    for (int side : {1, -1}) {
      for (int k = 1; k < 4; ++k) {
        ZcDbPolyline* edge = nullptr;
        ASSERT_EQ(street->CreateOffsetPoly(edge, k, side), 1);
        std::unique_ptr<ZcDbPolyline> held(edge);
        // The straight pieces only: the corner arcs are not offset pieces.
        const double q = street->distanceToOffset(p, side, k);
        EXPECT_GE(q + 0.01, J3Sampled(*edge, p, 0.01)) << k << " " << side;
      }
    }
  }
  // A point on the vertex between two straight pieces names the first.
  std::unique_ptr<KxDbStreet3D> bent(J3Street({ZcGePoint2d(0, 0), ZcGePoint2d(60, 0), ZcGePoint2d(60, 50)}));
  int hint = 0;
  EXPECT_LT(bent->distanceTo(ZcGePoint2d(60, 0), hint), 1e-9);
  EXPECT_EQ(hint, 1);
  hint = 7;  // beyond the last vertex: nothing left to walk
  EXPECT_EQ(bent->distanceTo(ZcGePoint2d(60, 0), hint), -1.0);
  hint = 2;
  EXPECT_EQ(bent->distanceToOffset(ZcGePoint2d(60, 0), 1, 1, hint), -1.0);
  EXPECT_EQ(bent->GetClosestVertex(ZcGePoint2d(58, 49)), 2);
  // Sharp corners on the outermost lines: the offset line is its straight
  // pieces only, and the distances agree both ways.
  for (int side : {1, -1}) {
    ZcDbPolyline* edge = nullptr;
    ASSERT_EQ(bent->CreateOffsetPoly(edge, 3, side), 1);
    std::unique_ptr<ZcDbPolyline> held(edge);
    for (const ZcGePoint2d& p : probes) EXPECT_NEAR(bent->distanceToOffset(p, side, 3), J3Sampled(*edge, p, 0.01), 0.01);
  }
  // The offset piece at an axis point lies at the band's width and fall.
  ZcGeLineSeg3d piece;
  ASSERT_EQ(bent->getOffsetLineTo(ZcGePoint2d(60, 20), 9, piece, -1), 1);  // 9 -> the last line
  EXPECT_NEAR(piece.startPoint().x, 68.0, 1e-9);
  EXPECT_NEAR(piece.startPoint().z, 0.0, 1e-12);
  EXPECT_EQ(bent->getOffsetLineTo(ZcGePoint2d(30, 1), 1, piece, 1), 0);  // off the axis
  // A line parallel to every offset piece meets none of them.
  int seg = 0;
  ZcGeLineSeg3d untouched(ZcGePoint3d(1, 2, 3), ZcGePoint3d(4, 5, 6));
  EXPECT_EQ(bent->closestOffsetTo(ZcGePoint2d(60, 0), ZcGeLineSeg2d(ZcGePoint2d(0, 9), ZcGePoint2d(1, 9)), 1, seg,
                                  untouched, 1, 2),
            1);
  EXPECT_EQ(seg, -1);
  EXPECT_EQ(untouched.startPoint(), ZcGePoint3d(1, 2, 3));
}

TEST(Street3DQueries, SnapsAtEndsMiddlesAndNearest) {
  // A rounded vertex between collinear neighbours: a point arc at it.
  std::unique_ptr<KxDbStreet3D> street(
      J3Street({ZcGePoint2d(0, 0), ZcGePoint2d(50, 0), ZcGePoint2d(100, 0)}, 5.0, 1));
  ZcGePoint3dArray ends, middles, nearest, none;
  ZcDbIntArray ids;
  const ZcGeMatrix3d view;
  street->getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), view, ends, ids);
  ASSERT_EQ(ends.length(), 5);  // 0, then 50 three times, then 100
  EXPECT_EQ(ends[1], ends[2]);
  EXPECT_EQ(ends[3], ZcGePoint3d(50, 0, 0));
  street->getOsnapPoints(ZcDb::kOsModeMid, 0, ZcGePoint3d(), ZcGePoint3d(), view, middles, ids);
  ASSERT_GE(middles.length(), 1);
  EXPECT_EQ(middles[0], ZcGePoint3d(25, 0, 0));
  street->getOsnapPoints(ZcDb::kOsModeNear, 0, ZcGePoint3d(70, 5, 0), ZcGePoint3d(), view, nearest, ids);
  // The axis point below the pick, and each offset line's point beside it
  // at its own width and fall.
  EXPECT_NE(std::find(nearest.begin(), nearest.end(), ZcGePoint3d(70, 0, 0)), nearest.end());
  bool edge = false;
  for (const ZcGePoint3d& p : nearest)
    edge = edge || (std::fabs(p.x - 70) < 1e-9 && std::fabs(p.y - 3.5) < 1e-9 &&
                    std::fabs(p.z + std::tan(0.02) * 3.5) < 1e-9);
  EXPECT_TRUE(edge);
  street->getOsnapPoints(ZcDb::kOsModeCen, 0, ZcGePoint3d(), ZcGePoint3d(), view, none, ids);
  EXPECT_EQ(none.length(), 0);
}

TEST_F(Street3DJunction, ListOfAdjoiningStreets) {
  std::unique_ptr<KxDbStreet3D> street(J3Street({ZcGePoint2d(0, 0), ZcGePoint2d(10, 0)}));
  const ZcDbObjectId a = m_main, b = m_side;
  EXPECT_EQ(street->findSoftPtrIdStreets(a), -1);
  EXPECT_EQ(street->deleteSoftPtrIdStreets(-1), 0);
  for (const ZcDbObjectId& id : {a, a, b, a}) street->appendSoftPtrIdStreets(id);
  EXPECT_EQ(street->findSoftPtrIdStreets(b), 2);
  street->removeSoftPtrIdStreets(a);
  ASSERT_EQ(street->softPtrIdStreetCount(), 1);
  EXPECT_EQ(street->softPtrIdStreetAt(0), b);
  street->removeIdAt(5);
  EXPECT_EQ(street->softPtrIdStreetCount(), 1);
  EXPECT_EQ(street->deleteSoftPtrIdStreets(0), 1);
  EXPECT_EQ(street->softPtrIdStreetCount(), 0);
  // One vertex: no search.
  std::unique_ptr<KxDbStreet3D> lone(J3Street({ZcGePoint2d(0, 0)}));
  EXPECT_EQ(lone->findIntersectionStart(ZcDbObjectId(), 1), 0);
  EXPECT_EQ(lone->findIntersectionEnd(ZcDbObjectId(), 1), 0);
}

TEST_F(Street3DJunction, SideStreetEndsOnTheMainStreetsOffsetLines) {
  KxDbStreet3D* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet3D::kJoinStreet);
  EXPECT_EQ(side->getEndId(), m_main);
  EXPECT_EQ(side->getStartJoin(), KxDbStreet3D::kJoinNone);
  EXPECT_EQ(side->getEndDirection(), 1);  // from the main street's left
  EXPECT_EQ(side->getLastIntersectionId(), m_side);
  for (int k = 1; k < 4; ++k) {
    // A fillet of radius 6 + (8 - w) from the line x = 50 +- w onto the
    // main street's line y = w: its tangent point lies r beyond.
    const double w = kJ3Widths[k], r = 6.0 + 8.0 - w;
    const ZcGePoint3d left = side->getLeftEnd(k), right = side->getRightEnd(k);
    EXPECT_NEAR(left.x, 50 + w + r, 1e-7) << k;
    EXPECT_NEAR(right.x, 50 - w - r, 1e-7) << k;
    EXPECT_NEAR(left.y, w, 1e-7);
    EXPECT_NEAR(right.y, w, 1e-7);
    // At the main street's elevation of that line.
    EXPECT_NEAR(left.z, -std::tan(kJ3Slopes[k]) * w, 1e-9);
    EXPECT_EQ(side->getLeftEndVertex(k), 1);
    EXPECT_EQ(side->getRightEndVertex(k), 1);
  }
  // The partner segments answer their last entry beyond their lists.
  const int last = side->junctionRecordCount() - 1;
  EXPECT_EQ(side->getLeftEndVertex(99), side->getLeftEndVertex(last));
  EXPECT_EQ(side->getRightStartVertex(last + 1), side->getRightStartVertex(last));
  side->close();
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  ASSERT_EQ(main->softPtrIdStreetCount(), 1);
  EXPECT_EQ(main->softPtrIdStreetAt(0), m_side);
  main->close();
  // Searching again keeps one entry.
  J3Search(m_side);
  J3Search(m_side);
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(main->softPtrIdStreetCount(), 1);
  main->close();
}

TEST_F(Street3DJunction, MainStreetLeavesAGapOnItsLeftLinesOnly) {
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  ASSERT_TRUE(main->worldDraw(&capture));
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  main->close();
  // Per line: the drawn stretches of x on y = +-w.
  std::vector<std::vector<std::pair<double, double>>> left(4), right(4);
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* c = ZcDbCurve::cast(e.get());
    if (c == nullptr) continue;
    ZcGePoint3d a, b;
    c->getStartPoint(a);
    c->getEndPoint(b);
    for (int k = 1; k < 4; ++k) {
      const double w = kJ3Widths[k];
      if (std::fabs(a.y - w) < 1e-7 && std::fabs(b.y - w) < 1e-7)
        left[k].emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
      if (std::fabs(a.y + w) < 1e-7 && std::fabs(b.y + w) < 1e-7)
        right[k].emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
    }
  }
  for (int k = 1; k < 4; ++k) {
    const double w = kJ3Widths[k], r = 6.0 + 8.0 - w;
    ASSERT_EQ(left[k].size(), 2u) << k;
    std::sort(left[k].begin(), left[k].end());
    EXPECT_NEAR(left[k][0].first, 0.0, 1e-9);
    EXPECT_NEAR(left[k][0].second, 50 - w - r, 1e-7);
    EXPECT_NEAR(left[k][1].first, 50 + w + r, 1e-7);
    EXPECT_NEAR(left[k][1].second, 100.0, 1e-9);
    ASSERT_EQ(right[k].size(), 1u) << k;
    EXPECT_NEAR(right[k][0].second - right[k][0].first, 100.0, 1e-9);
  }
}

TEST_F(Street3DJunction, RemovingTheEndVertexSearchesAgain) {
  KxDbStreet3D* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForWrite), Zcad::eOk);
  auto* beyond = new KxRsStreetVertex(*side->getVertexAt(1));
  beyond->setVertex(ZcGePoint3d(50, 30, 0));
  ASSERT_EQ(side->addVertexAt(1, beyond), 1);  // (50,60) (50,30) (50,0)
  side->searchJunctions();
  EXPECT_EQ(side->getEndJoin(), KxDbStreet3D::kJoinStreet);
  side->removeLastVertex();  // now ending at (50,30), off the main street
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*side), 2);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet3D::kJoinNone);
  side->close();
}

TEST_F(Street3DJunction, MovedAwayTheJunctionGoesAndComesBack) {
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(0, 30, 0));
  KxDbStreet3D* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForWrite), Zcad::eOk);
  const ZcGePoint3d before = side->getLeftEnd(2);
  ASSERT_EQ(side->transformBy(m), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet3D::kJoinNone);
  side->close();
  // The side street still names the main street as the one its end lies
  // on, so the main street's entry is not stale and stays; its end no longer
  // lies on the main street's axis, so it opens no gap there.
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  EXPECT_TRUE(main->worldDraw(&capture));
  cvtest::FreeCaptured(capture);
  EXPECT_EQ(main->softPtrIdStreetCount(), 1);
  main->close();
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(side->transformBy(m.inverse()), Zcad::eOk);
  EXPECT_EQ(side->getEndJoin(), KxDbStreet3D::kJoinStreet);
  EXPECT_NEAR(side->getLeftEnd(2).distanceTo(before), 0.0, 1e-7);
  side->close();
  EXPECT_GE(getStreetIdsToUpdateNum(), 1);
}

TEST_F(Street3DJunction, AStaleEntryGoesTheNextTimeTheStreetIsDrawn) {
  // A street that names neither end on the main street, listed by it.
  const ZcDbObjectId apart =
      kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(0, 80), ZcGePoint2d(30, 80)}));
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForWrite), Zcad::eOk);
  main->appendSoftPtrIdStreets(apart);
  ASSERT_EQ(main->softPtrIdStreetCount(), 2);
  main->close();
  // Drawing, with the street open for read only, takes the entry off; the
  // side street that still ends on it stays.
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw capture;
  EXPECT_TRUE(main->worldDraw(&capture));
  cvtest::FreeCaptured(capture);
  ASSERT_EQ(main->softPtrIdStreetCount(), 1);
  EXPECT_EQ(main->softPtrIdStreetAt(0), m_side);
  main->close();
}

TEST_F(Street3DJunction, ContinuationBorrowsThePartnersVertexAndSection) {
  // A wider street running on from the main street's end.
  const ZcDbObjectId next = kxp::testing::AppendToModelSpace(
      m_db, J3Street({ZcGePoint2d(100, 0), ZcGePoint2d(180, 0)}, 0.0, 0, 1.5, L"Wide"));
  addAllStreetId(next);
  J3Search(m_main);
  J3Search(next);
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(main->getEndVertexAdded(), 1);
  EXPECT_EQ(main->getEndJoin(), KxDbStreet3D::kJoinStreet);
  EXPECT_EQ(main->getEndId(), next);
  ASSERT_EQ(KxDbStreet3DCounts::vertices(*main), 3);
  EXPECT_EQ(main->numVerts(), 2);
  EXPECT_EQ(main->getVertexAt(2)->getVertex(), ZcGePoint3d(180, 0, 0));
  // The last real vertex carries the wide cross-section, brought over.
  EXPECT_EQ(main->getSection().numSections(), 2);
  EXPECT_NEAR(main->getVertexAt(1)->getWidth(1, 1), 3.5 * 1.5, 1e-12);
  EXPECT_NEAR(main->getLeftEnd(1).y, 3.5 * 1.5, 1e-9);
  ZcGePoint3d end;
  main->getEndPoint(end);
  EXPECT_EQ(end, ZcGePoint3d(100, 0, 0));
  main->close();
  KxDbStreet3D* wide = nullptr;
  ASSERT_EQ(zcdbOpenObject(wide, next, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(wide->getStartStreetId(), m_main);
  EXPECT_NEAR(wide->getStartStreetPoint().distanceTo(ZcGePoint3d(100, 0, 0)), 0.0, 1e-9);
  EXPECT_EQ(wide->getStartJoin(), KxDbStreet3D::kJoinNone);
  EXPECT_EQ(wide->findSoftPtrIdStreets(m_main), 0);
  wide->close();
  // Moved away, the main street gives the section back and ends free.
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(main->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, -20, 0))), Zcad::eOk);
  EXPECT_EQ(main->getEndVertexAdded(), 0);
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*main), 2);
  EXPECT_EQ(main->getSection().numSections(), 1);
  EXPECT_EQ(main->getVertexAt(1)->getSectionIndex(), 0);
  main->close();
  ASSERT_EQ(zcdbOpenObject(wide, next, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(wide->getStartStreetId().isNull());
  wide->close();
}

TEST_F(Street3DJunction, ASectionFoundByNameStaysWhenTheContinuationGoes) {
  // A street with sections "Main" and "Wide"; the street running on from it
  // brings a section named "Wide", which is found, not appended. Whether the
  // last vertex names it or not, moving the street away keeps both sections.
  const int lastIndexes[] = {1, 0};
  double y = 200;
  for (const int lastIndex : lastIndexes) {
    SCOPED_TRACE(lastIndex);
    y += 300;
    KxDbStreet3D* own = new KxDbStreet3D();
    KxRsStreetSection sections;
    sections.appendSection(J3Section(L"Main", 1.0));
    sections.appendSection(J3Section(L"Wide", 1.5));
    own->setSection(sections);
    const int index[] = {0, 0, lastIndex};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(own->appendVertex(cvtest::Street3dVertex(50.0 * i, y, 0, 0.0, index[i])), 1);
    for (int k = 0; k < 4; ++k) own->addBorderColor(ZcCmColor());
    const ZcDbObjectId ownId = kxp::testing::AppendToModelSpace(m_db, own);
    const ZcDbObjectId next = kxp::testing::AppendToModelSpace(
        m_db, J3Street({ZcGePoint2d(100, y), ZcGePoint2d(180, y)}, 0.0, 0, 1.5, L"Wide"));
    addAllStreetId(ownId);
    addAllStreetId(next);
    J3Search(ownId);
    J3Search(next);
    KxDbStreet3D* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, ownId, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(s->getEndVertexAdded(), 1);
    EXPECT_EQ(s->getSection().numSections(), 2);
    ASSERT_EQ(s->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, -20, 0))), Zcad::eOk);
    EXPECT_EQ(s->getEndVertexAdded(), 0);
    ASSERT_EQ(s->getSection().numSections(), 2);
    EXPECT_EQ(s->getSection().getSectionAt(1).name, CString(L"Wide"));
    EXPECT_EQ(s->getVertexAt(2)->getSectionIndex(), lastIndex);
    s->close();
  }
}

TEST_F(Street3DJunction, StreetStartingOnTheMainStreetOpensAGapOnItsRight) {
  // From the main street's axis southwards, its start rounded with 6.
  const ZcDbObjectId south =
      kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(20, 0), ZcGePoint2d(20, -50)}, 6.0));
  addAllStreetId(south);
  J3Search(south);
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, south, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->getStartJoin(), KxDbStreet3D::kJoinStreet);
  EXPECT_EQ(s->getStartId(), m_main);
  EXPECT_EQ(s->getStartDirection(), -1);
  std::vector<double> from(4), to(4);
  for (int k = 1; k < 4; ++k) {
    const double w = kJ3Widths[k], r = 6.0 + 8.0 - w;
    // Stored crosswise: the left record holds the right line's end.
    EXPECT_NEAR(s->getLeftStart(k).x, 20 - w - r, 1e-7) << k;
    EXPECT_NEAR(s->getRightStart(k).x, 20 + w + r, 1e-7) << k;
    EXPECT_NEAR(s->getLeftStart(k).y, -w, 1e-7);
  }
  s->close();
  KxDbStreet3D* main = nullptr;
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(main->softPtrIdStreetCount(), 2);
  KxGiWorldDraw capture;
  ASSERT_TRUE(main->worldDraw(&capture));
  main->close();
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  int pieces = 0;
  bool inGap = false;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* c = ZcDbCurve::cast(e.get());
    if (c == nullptr) continue;
    ZcGePoint3d a, b;
    c->getStartPoint(a);
    c->getEndPoint(b);
    if (std::fabs(a.y + 3.5) > 1e-7 || std::fabs(b.y + 3.5) > 1e-7) continue;
    ++pieces;
    const double mid = 0.5 * (a.x + b.x);
    inGap = inGap || (mid > 20 - 3.5 - 10.5 && mid < 20 + 3.5 + 10.5);
  }
  EXPECT_EQ(pieces, 2);
  EXPECT_FALSE(inGap);

  // Its join cleared but its start still naming the main street, with its
  // records kept: the entry is not stale and the gap stays.
  ASSERT_EQ(zcdbOpenObject(s, south, ZcDb::kForWrite), Zcad::eOk);
  s->setStartJoin(KxDbStreet3D::kJoinNone);
  s->close();
  ASSERT_EQ(zcdbOpenObject(main, m_main, ZcDb::kForRead), Zcad::eOk);
  KxGiWorldDraw again;
  ASSERT_TRUE(main->worldDraw(&again));
  main->close();
  ZcDbVoidPtrArray whole;
  again.entityArray(whole);
  pieces = 0;
  for (int i = 0; i < whole.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(whole[i]));
    auto* c = ZcDbCurve::cast(e.get());
    if (c == nullptr) continue;
    ZcGePoint3d a, b;
    c->getStartPoint(a);
    c->getEndPoint(b);
    if (std::fabs(a.y + 3.5) < 1e-7 && std::fabs(b.y + 3.5) < 1e-7) ++pieces;
  }
  EXPECT_EQ(pieces, 2);
}

TEST_F(Street3DJunction, AStreetNeverSearchedStillShowsTheGapsOfItsPartners) {
  const ZcDbObjectId quiet = kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(0, 200), ZcGePoint2d(100, 200)}));
  const ZcDbObjectId tee = kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(50, 260), ZcGePoint2d(50, 200)}, 6));
  addAllStreetId(quiet);
  addAllStreetId(tee);
  J3Search(tee);  // only the joining street searches
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, quiet, ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(s->getLastIntersectionId().isNull());
  KxGiWorldDraw capture;
  ASSERT_TRUE(s->worldDraw(&capture));
  s->close();
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  for (int i = 0; i < ents.length(); ++i) delete static_cast<ZcDbEntity*>(ents[i]);
  // The axis, three right lines whole, three left lines in two pieces.
  EXPECT_EQ(ents.length(), 1 + 3 + 6);
}

TEST_F(Street3DJunction, AStreetEndingOnItsOwnFirstSegmentLeavesItsOwnGap) {
  const ZcDbObjectId loop = kxp::testing::AppendToModelSpace(
      m_db, J3Street({ZcGePoint2d(0, 300), ZcGePoint2d(100, 300), ZcGePoint2d(100, 360), ZcGePoint2d(40, 360),
                      ZcGePoint2d(40, 300)}));
  addAllStreetId(loop);
  J3Search(loop);
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, loop, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->getEndJoin(), KxDbStreet3D::kJoinSelf);
  EXPECT_EQ(s->getEndId(), loop);
  EXPECT_EQ(s->getEndDirection(), 1);  // from inside the loop
  ASSERT_EQ(s->softPtrIdStreetCount(), 1);
  EXPECT_EQ(s->softPtrIdStreetAt(0), loop);
  // The carriageway edge rounds into its own first segment's with 8 - 3.5.
  EXPECT_NEAR(s->getLeftEnd(1).x, 40 + 3.5 + 4.5, 1e-7);
  EXPECT_NEAR(s->getRightEnd(1).x, 40 - 3.5 - 4.5, 1e-7);
  KxGiWorldDraw capture;
  ASSERT_TRUE(s->worldDraw(&capture));
  s->close();
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  std::vector<std::pair<double, double>> edge;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* c = ZcDbCurve::cast(e.get());
    ZcGePoint3d a, b;
    if (c == nullptr || c->getStartPoint(a) != Zcad::eOk || c->getEndPoint(b) != Zcad::eOk) continue;
    if (std::fabs(a.y - 303.5) < 1e-7 && std::fabs(b.y - 303.5) < 1e-7)
      edge.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
  }
  std::sort(edge.begin(), edge.end());
  ASSERT_EQ(edge.size(), 2u);
  EXPECT_NEAR(edge[0].second, 32.0, 1e-7);
  EXPECT_NEAR(edge[1].first, 48.0, 1e-7);
}

TEST_F(Street3DJunction, DamagedRecordsOfAJoinedStreetGiveAClearStatus) {
  KxDbStreet3D* side = nullptr;
  ASSERT_EQ(zcdbOpenObject(side, m_side, ZcDb::kForRead), Zcad::eOk);
  const std::vector<std::uint8_t> good = cvtest::Filed(*side, m_db);
  side->close();
  KxDbStreet3D back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good, ZcDb::kCopyFiler, m_db), Zcad::eOk);
  EXPECT_EQ(back.getEndId(), m_main);
  EXPECT_EQ(back.getEndDirection(), 1);
  EXPECT_EQ(back.getLeftEnd(2), ZcGePoint3d(50 + 6.0 + 8.0, 6.0, -std::tan(0.015) * 6.0));
  // A damaged copy is read or refused with a status; whatever was read
  // belongs to the street it was read into.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 841u, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbStreet3D target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, m_db);
    for (int i = 0; i < KxDbStreet3DCounts::vertices(target); ++i) EXPECT_EQ(KxRsStreetVertexTestAccess::street3d(*target.getVertexAt(i)), &target);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 300);
}

TEST_F(Street3DJunction, AClosedLoopRunsOnOverItsSecondVertex) {
  const ZcDbObjectId loop = kxp::testing::AppendToModelSpace(
      m_db, J3Street({ZcGePoint2d(0, 400), ZcGePoint2d(100, 400), ZcGePoint2d(100, 460), ZcGePoint2d(0, 460),
                      ZcGePoint2d(0, 400)}));
  addAllStreetId(loop);
  J3Search(loop);
  J3Search(loop);  // a second run undoes the first and builds the same
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, loop, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->getEndJoin(), KxDbStreet3D::kJoinSelf);
  EXPECT_EQ(s->getStartJoin(), KxDbStreet3D::kJoinNone);
  EXPECT_EQ(s->getEndVertexAdded(), 1);
  EXPECT_EQ(KxDbStreet3DCounts::vertices(*s), 6);
  EXPECT_TRUE(s->isClosed());
  EXPECT_EQ(s->getStartStreetId(), loop);
  KxGiWorldDraw capture;
  ASSERT_TRUE(s->worldDraw(&capture));
  s->close();
  ZcDbVoidPtrArray ents;
  capture.entityArray(ents);
  // The inner carriageway edge of the first segment starts where the
  // closing corner (rounded with 8 - 3.5) ends, not at x = 0.
  double firstX = 1e300;
  for (int i = 0; i < ents.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
    auto* c = ZcDbCurve::cast(e.get());
    ZcGePoint3d a, b;
    if (c == nullptr || c->getStartPoint(a) != Zcad::eOk || c->getEndPoint(b) != Zcad::eOk) continue;
    if (std::fabs(a.y - 403.5) < 1e-7 && std::fabs(b.y - 403.5) < 1e-7) firstX = std::min({firstX, a.x, b.x});
  }
  EXPECT_NEAR(firstX, 8.0, 1e-7);
}

TEST_F(Street3DJunction, AStreetNoLongerALoopKeepsItsOwnStartStreet) {
  // The loop's own start link is not undone by the next search: only the
  // links that partners hold towards the street are reset.
  const ZcDbObjectId loop = kxp::testing::AppendToModelSpace(
      m_db, J3Street({ZcGePoint2d(0, 400), ZcGePoint2d(100, 400), ZcGePoint2d(100, 460), ZcGePoint2d(0, 460),
                      ZcGePoint2d(0, 400)}));
  addAllStreetId(loop);
  J3Search(loop);
  KxDbStreet3D* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, loop, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->getStartStreetId(), loop);
  // The last real vertex drawn back: the street ends on its own last segment.
  s->getVertexAt(4)->setVertex(ZcGePoint3d(0, 420, 0));
  s->searchJunctions();
  EXPECT_FALSE(s->isClosed());
  EXPECT_EQ(s->getEndVertexAdded(), 0);
  EXPECT_EQ(s->getEndJoin(), KxDbStreet3D::kJoinNone);
  EXPECT_EQ(s->getStartStreetId(), loop);
  s->close();
}

namespace {

// What the search left at one end of a street: the join, the partner (an
// index into the case's streets, -1 for none) and whether a vertex of the
// partner was borrowed.
struct J3EndState {
  int join, partner, added;
};

// A vertex borrowed by one end of a street (where it now lies), and the end
// of the partner that records the borrower.
struct J3Borrow {
  int street;
  bool atEnd;
  ZcGePoint2d vertex;
  int partner;
  bool partnerEndRecords;
};

struct J3Case {
  const char* name;
  std::vector<std::vector<ZcGePoint2d>> streets;
  std::vector<int> searched;  // in this order
  std::vector<J3EndState> starts, ends;
  std::vector<int> vertexCounts;
  std::vector<J3Borrow> borrows;
};

}  // namespace

// Both ends searched the same way: continuations onto either end of the
// partner, a start on its own axis, a continuation the partner already
// made, each away from the fixture's streets.
TEST_F(Street3DJunction, EachEndJoinsByWhatItMeets) {
  constexpr int kNone = KxDbStreet3D::kJoinNone, kStreet = KxDbStreet3D::kJoinStreet, kSelf = KxDbStreet3D::kJoinSelf;
  const J3Case cases[] = {
      {"start on the partner's end",
       {{{0, 0}, {100, 0}}, {{100, 0}, {180, 0}}},
       {1},
       {{kNone, -1, 0}, {kStreet, 0, 1}},
       {{kNone, -1, 0}, {kNone, -1, 0}},
       {2, 3},
       {{1, false, {0, 0}, 0, true}}},
      {"end on the partner's end",
       {{{0, 0}, {100, 0}}, {{180, 0}, {100, 0}}},
       {0},
       {{kNone, -1, 0}, {kNone, -1, 0}},
       {{kStreet, 1, 1}, {kNone, -1, 0}},
       {3, 2},
       {{0, true, {180, 0}, 1, true}}},
      {"start on the partner's start",
       {{{0, 0}, {100, 0}}, {{0, 0}, {0, -80}}},
       {1},
       {{kNone, -1, 0}, {kStreet, 0, 1}},
       {{kNone, -1, 0}, {kNone, -1, 0}},
       {2, 3},
       {{1, false, {100, 0}, 0, false}}},
      {"start on its own last segment",
       {{{50, 0}, {50, 40}, {0, 40}, {0, 0}, {100, 0}}},
       {0},
       {{kSelf, 0, 0}},
       {{kNone, -1, 0}},
       {5},
       {}},
      {"end onto a partner that already runs on over it",
       {{{0, 0}, {100, 0}}, {{100, 0}, {180, 0}}},
       {1, 0},
       {{kNone, -1, 0}, {kStreet, 0, 1}},
       {{kNone, -1, 0}, {kNone, -1, 0}},
       {2, 3},
       {{1, false, {0, 0}, 0, true}}},
  };
  double y = 1000.0;
  for (const J3Case& c : cases) {
    SCOPED_TRACE(c.name);
    y += 300.0;
    std::vector<ZcDbObjectId> ids;
    for (const auto& line : c.streets) {
      std::vector<ZcGePoint2d> moved;
      for (const ZcGePoint2d& p : line) moved.emplace_back(p.x, p.y + y);
      ids.push_back(kxp::testing::AppendToModelSpace(m_db, J3Street(moved, 6.0)));
      addAllStreetId(ids.back());
    }
    for (int i : c.searched) J3Search(ids[static_cast<std::size_t>(i)]);
    const auto partner = [&](const ZcDbObjectId& id) {
      for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return static_cast<int>(i);
      return -1;
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
      KxDbStreet3D* s = nullptr;
      ASSERT_EQ(zcdbOpenObject(s, ids[i], ZcDb::kForRead), Zcad::eOk);
      const J3EndState start{s->getStartJoin(), s->getStartJoin() == kNone ? -1 : partner(s->getStartId()),
                             s->getStartVertexAdded()};
      const J3EndState end{s->getEndJoin(), s->getEndJoin() == kNone ? -1 : partner(s->getEndId()),
                           s->getEndVertexAdded()};
      EXPECT_EQ(start.join, c.starts[i].join) << i;
      EXPECT_EQ(start.partner, c.starts[i].partner) << i;
      EXPECT_EQ(start.added, c.starts[i].added) << i;
      EXPECT_EQ(end.join, c.ends[i].join) << i;
      EXPECT_EQ(end.partner, c.ends[i].partner) << i;
      EXPECT_EQ(end.added, c.ends[i].added) << i;
      EXPECT_EQ(KxDbStreet3DCounts::vertices(*s), c.vertexCounts[i]) << i;
      s->close();
    }
    for (const J3Borrow& b : c.borrows) {
      KxDbStreet3D* s = nullptr;
      ASSERT_EQ(zcdbOpenObject(s, ids[static_cast<std::size_t>(b.street)], ZcDb::kForRead), Zcad::eOk);
      const ZcGePoint3d v = s->getVertexAt(b.atEnd ? KxDbStreet3DCounts::vertices(*s) - 1 : 0)->getVertex();
      s->close();
      EXPECT_NEAR(v.x, b.vertex.x, 1e-9);
      EXPECT_NEAR(v.y, b.vertex.y + y, 1e-9);
      KxDbStreet3D* partner = nullptr;
      ASSERT_EQ(zcdbOpenObject(partner, ids[static_cast<std::size_t>(b.partner)], ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(b.partnerEndRecords ? partner->getEndStreetId() : partner->getStartStreetId(),
                ids[static_cast<std::size_t>(b.street)]);
      EXPECT_TRUE((b.partnerEndRecords ? partner->getStartStreetId() : partner->getEndStreetId()).isNull());
      partner->close();
    }
  }
}

// The main street's left lines are drawn around the gaps of side streets
// ending on it from the north: two streets on one piece leave it in three
// parts, three in four (the middle ones drawn by the repeated walk). Each
// gap runs the side street's half-width plus its rounding radius either
// side of its axis.
TEST_F(Street3DJunction, LinesAreDrawnAroundEveryGapOfTheirPieces) {
  const struct {
    const char* name;
    std::vector<double> mainVertices, sides;  // x of the main street's vertices, of the side streets
  } cases[] = {
      {"two streets on one piece", {0, 100}, {25, 75}},
      {"three streets on one piece", {0, 100}, {20, 50, 80}},
  };
  double y = 1000.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    y += 500.0;
    std::vector<ZcGePoint2d> axis;
    for (double x : c.mainVertices) axis.emplace_back(x, y);
    const ZcDbObjectId main = kxp::testing::AppendToModelSpace(m_db, J3Street(axis));
    addAllStreetId(main);
    for (double x : c.sides) {
      const ZcDbObjectId side =
          kxp::testing::AppendToModelSpace(m_db, J3Street({ZcGePoint2d(x, y + 60), ZcGePoint2d(x, y)}, 6.0));
      addAllStreetId(side);
      J3Search(side);
    }
    KxDbStreet3D* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, main, ZcDb::kForRead), Zcad::eOk);
    KxGiWorldDraw capture;
    ASSERT_TRUE(s->worldDraw(&capture));
    s->close();
    ZcDbVoidPtrArray ents;
    capture.entityArray(ents);
    std::vector<std::vector<std::pair<double, double>>> left(4);
    for (int i = 0; i < ents.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(ents[i]));
      auto* curve = ZcDbCurve::cast(e.get());
      ZcGePoint3d a, b;
      if (curve == nullptr || curve->getStartPoint(a) != Zcad::eOk || curve->getEndPoint(b) != Zcad::eOk) continue;
      for (int k = 1; k < 4; ++k)
        if (std::fabs(a.y - y - kJ3Widths[k]) < 1e-7 && std::fabs(b.y - y - kJ3Widths[k]) < 1e-7 &&
            std::fabs(a.x - b.x) > 1e-9)
          left[static_cast<std::size_t>(k)].emplace_back(std::min(a.x, b.x), std::max(a.x, b.x));
    }
    for (int k = 1; k < 4; ++k) {
      const double w = kJ3Widths[k], half = w + 6.0 + 8.0 - w;
      // The expected stretches: the line less every gap.
      std::vector<std::pair<double, double>> expected;
      double at = 0.0;
      for (double x : c.sides) {
        expected.emplace_back(at, x - half);
        at = x + half;
      }
      expected.emplace_back(at, 100.0);
      // Drawn pieces meeting end to end are one stretch.
      auto drawn = left[static_cast<std::size_t>(k)];
      std::sort(drawn.begin(), drawn.end());
      std::vector<std::pair<double, double>> merged;
      for (const auto& p : drawn) {
        if (!merged.empty() && p.first <= merged.back().second + 1e-7)
          merged.back().second = std::max(merged.back().second, p.second);
        else
          merged.push_back(p);
      }
      ASSERT_EQ(merged.size(), expected.size()) << k;
      for (std::size_t i = 0; i < merged.size(); ++i) {
        EXPECT_NEAR(merged[i].first, expected[i].first, 1e-6) << k << " " << i;
        EXPECT_NEAR(merged[i].second, expected[i].second, 1e-6) << k << " " << i;
      }
    }
  }
}
