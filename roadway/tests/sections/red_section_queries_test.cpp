// The design section read by codes: points by side, link ends, the line of
// coded links with the coded points outside it, world points along the
// alignment, and the line written into a cross section or drawn into the
// first section view.
#include "RsSectionFixture.h"

#include "KxCrSelectedCode.h"

#include <KxDbCrossSection.h>
#include <KxRsCrossSectionPoint.h>
#include <dbent/Circle.h>
#include <dbent/Polyline.h>
#include <primitives/KxDbEntities.h>

namespace {

ZcArray<CString> RsqCodes(const wchar_t* code) {
  ZcArray<CString> codes;
  codes.append(code);
  return codes;
}

std::vector<ZcGePoint2d> RsqPlaces(const ZcArray<KxRsCorridorPoint*>& points) {
  std::vector<ZcGePoint2d> out;
  for (const KxRsCorridorPoint* p : points) out.push_back(p->asPoint2d());
  return out;
}

std::vector<ZcGePoint2d> RsqPlaces(const KxDbCrossSection& section) {
  std::vector<ZcGePoint2d> out;
  for (int i = 0; i < section.pointCount(); ++i) out.push_back(section.pointAt(i)->position());
  return out;
}

class RedSectionQueries : public rsf::Section {
protected:
  // A section of one fan laid out by `points`, owned by the test.
  std::unique_ptr<KxDbRedSection> Fan(std::vector<rsf::FanPoint> points) {
    rsf::table() = std::move(points);
    return std::unique_ptr<KxDbRedSection>(Make(Assembly()));
  }
  // Offsets -3, -1, 0, 2, 5 at elevations 0 and 1 by turns, every point
  // coded "P", links "L" between neighbours.
  std::unique_ptr<KxDbRedSection> Zigzag() {
    return Fan(
        {{-3, 0, L"P", L"L"}, {-1, 1, L"P", L"L"}, {0, 0, L"P", L"L"}, {2, 1, L"P", L"L"}, {5, 0, L"P", nullptr}});
  }
};

}  // namespace

TEST_F(RedSectionQueries, PointsByCodeSplitBySideFromTheOuterEdges) {
  auto section = Zigzag();
  ZcArray<KxRsCorridorPoint*> left, right;
  section->getSortedPointsByPointCode(L"p", left, right);
  ASSERT_EQ(left.length(), 2);
  ASSERT_EQ(right.length(), 3);
  EXPECT_EQ(left[0]->offset(), -3.0);
  EXPECT_EQ(left[1]->offset(), -1.0);
  EXPECT_EQ(right[0]->offset(), 5.0);
  EXPECT_EQ(right[1]->offset(), 2.0);
  EXPECT_EQ(right[2]->offset(), 0.0);

  // Two points at -1 and one elevation give one entry; at two elevations
  // both stay, the later first.
  auto same = Fan({{-1, 2, L"P", nullptr}, {-1, 2, L"P", nullptr}, {-1, 4, L"P", nullptr}});
  left.setLogicalLength(0);
  right.setLogicalLength(0);
  same->getSortedPointsByPointCodes(RsqCodes(L"P"), left, right);
  EXPECT_EQ(RsqPlaces(left), (std::vector<ZcGePoint2d>{{-1, 4}, {-1, 2}}));
  EXPECT_TRUE(right.isEmpty());
}

TEST_F(RedSectionQueries, LinkEndsInLinkOrderEachPlaceOnce) {
  auto section = Zigzag();
  ZcArray<KxRsCorridorPoint*> left, right;
  section->getSortedPointsByLinkCode(L"L", left, right);
  EXPECT_EQ(RsqPlaces(left), (std::vector<ZcGePoint2d>{{-3, 0}, {-1, 1}}));
  EXPECT_EQ(RsqPlaces(right), (std::vector<ZcGePoint2d>{{0, 0}, {2, 1}, {5, 0}}));
}

TEST_F(RedSectionQueries, LineWithOutsidePointsBySideOwnedOnce) {
  // A coded point left of the line, links from -2 to 0, 0 to 0.5 and 0.5
  // to 3, a coded point on the line's end.
  auto section = Fan({{-4, 5, L"P", nullptr},
                      {-2, 0, nullptr, L"L"},
                      {0, 1, nullptr, L"L"},
                      {0.5, 1, nullptr, L"L"},
                      {3, 0, L"P", nullptr}});
  for (int side : {KxCrSelectedCode::kBothSides, KxCrSelectedCode::kLeftSide, KxCrSelectedCode::kRightSide}) {
    ZcArray<KxRsCorridorPoint*> points, linkPoints;
    ZcArray<KxRsCorridorLink*> links;
    section->getSortedPointsByPointAndLinkCodes(RsqCodes(L"P"), RsqCodes(L"L"), points, links, linkPoints, 1, side);
    std::vector<double> starts;
    for (const KxRsCorridorLink* l : links) starts.push_back(l->startPoint()->offset());
    if (side == KxCrSelectedCode::kBothSides) {
      EXPECT_EQ(starts, (std::vector<double>{-2, 0, 0.5}));
      EXPECT_EQ(RsqPlaces(points), (std::vector<ZcGePoint2d>{{-4, 5}}));
    } else if (side == KxCrSelectedCode::kLeftSide) {
      // The link from 0 stays, the one from 0.5 goes.
      EXPECT_EQ(starts, (std::vector<double>{-2, 0}));
      EXPECT_EQ(points.length(), 1);
    } else {
      EXPECT_EQ(starts, (std::vector<double>{-2, 0, 0.5}));  // none ends left of 0
      EXPECT_TRUE(points.isEmpty());
    }
    // The copy of the outside point is the caller's through `linkPoints`,
    // never the section's own point.
    ZcArray<KxRsCorridorPoint*> own;
    section->appliedAssembly().getPoints(own);
    for (const KxRsCorridorPoint* p : points) EXPECT_FALSE(own.contains(const_cast<KxRsCorridorPoint*>(p)));
    for (const KxRsCorridorPoint* p : points) EXPECT_TRUE(linkPoints.contains(const_cast<KxRsCorridorPoint*>(p)));
    // Each record freed once: the links and the owning point list.
    for (KxRsCorridorLink* l : links) delete l;
    for (KxRsCorridorPoint* p : linkPoints) delete p;
  }
}

TEST_F(RedSectionQueries, TransferIntoACrossSectionByCondition) {
  auto section = Zigzag();
  // The zigzag never overlaps itself: its upper and lower lines are the
  // zigzag, as are its link ends by offset; elevations absolute (+42).
  const std::vector<ZcGePoint2d> zigzag{{-3, 42}, {-1, 43}, {0, 42}, {2, 43}, {5, 42}};
  for (int condition : {0, 1, 2}) {
    KxDbCrossSection cross;
    cross.pointAppend(7, 7);
    EXPECT_EQ(section->transformToSurfaceByLinkCodes(&cross, RsqCodes(L"L"), condition, 1), 1);
    EXPECT_EQ(RsqPlaces(cross), zigzag) << condition;
  }
  // Another condition gives no point: clearing still happens; a null cross
  // section gets nothing written and no crash.
  {
    KxDbCrossSection cross;
    cross.pointAppend(7, 7);
    EXPECT_EQ(section->transformToSurfaceByLinkCodes(&cross, RsqCodes(L"L"), 3, 1), 1);
    EXPECT_TRUE(RsqPlaces(cross).empty());
    EXPECT_EQ(section->transformToSurfaceByLinkCodes(nullptr, RsqCodes(L"L"), 0, 1), 1);
  }

  // Two link ends at offset 2: the first kept, even at another elevation;
  // without clearing, merged into the cross section's points by offset.
  auto stepped =
      Fan({{0, 0, nullptr, L"L"}, {2, 1, nullptr, nullptr}, {2, 3, nullptr, L"L"}, {4, 3, nullptr, nullptr}});
  KxDbCrossSection cross;
  cross.pointAppend(1, 10);
  cross.pointAppend(3, 10);
  EXPECT_EQ(stepped->transformToSurfaceByLinkCodes(&cross, RsqCodes(L"L"), 0, 0), 1);
  EXPECT_EQ(RsqPlaces(cross), (std::vector<ZcGePoint2d>{{0, 42}, {1, 10}, {2, 43}, {3, 10}, {4, 45}}));

  // The upper and lower lines over two crossing links against brute-force
  // sampling: at every sampled offset the cross section gives the higher
  // (lower) of the links.
  auto crossing =
      Fan({{-4, 0, nullptr, L"L"}, {4, 4, nullptr, nullptr}, {-4, 4, nullptr, L"L"}, {4, 0, nullptr, nullptr}});
  for (int condition : {1, 2}) {
    KxDbCrossSection envelope;
    EXPECT_EQ(crossing->transformToSurfaceByLinkCodes(&envelope, RsqCodes(L"L"), condition, 1), 1);
    const auto line = RsqPlaces(envelope);
    ASSERT_GE(line.size(), 3u);
    EXPECT_DOUBLE_EQ(line.front().x, -4);
    EXPECT_DOUBLE_EQ(line.back().x, 4);
    for (double o = -4; o <= 4; o += 0.25) {
      const double up = 2 + o / 2, down = 2 - o / 2;
      const double expected = 42 + (condition == 1 ? std::max(up, down) : std::min(up, down));
      for (size_t i = 1; i < line.size(); ++i)
        if (line[i - 1].x <= o && o <= line[i].x && line[i].x > line[i - 1].x) {
          const double t = (o - line[i - 1].x) / (line[i].x - line[i - 1].x);
          EXPECT_NEAR(line[i - 1].y + t * (line[i].y - line[i - 1].y), expected, 1e-9) << condition << " " << o;
        }
    }
  }
}

TEST_F(RedSectionQueries, WorldPointsAndPreviewsInTheFirstView) {
  auto section = Zigzag();
  // Right of an alignment heading east is -Y; the origin is (10, 0, 42).
  ZcArray<ZcGePoint3d> world;
  section->getPoints3DByLinkCodes(RsqCodes(L"L"), world);
  ASSERT_EQ(world.length(), 5);
  EXPECT_TRUE(world[0].isEqualTo(ZcGePoint3d(10, 3, 42)));
  EXPECT_TRUE(world[3].isEqualTo(ZcGePoint3d(10, -2, 43)));

  // Without section views: 0, the polyline and the entities unchanged.
  ZcDbPolyline polyline;
  polyline.addVertexAt(0, ZcGePoint2d(-1, -1));
  KxDbEntities entities;
  EXPECT_EQ(section->drawTransformationToSurfaceByLinkCodes(RsqCodes(L"L"), &polyline, 0), 0);
  EXPECT_EQ(polyline.numVerts(), 1u);
  EXPECT_EQ(section->drawTransformationToSurfaceByPointCodes(RsqCodes(L"P"), entities), 0);

  // In the first view (scales 2, 5, datum 40 at (1000, 0)) a point
  // (o, e) lies at (1000 + 2 o, 10 + 5 e).
  View(ZcGePoint3d(1000, 0, 0), 2, 5, 40);
  View(ZcGePoint3d(3000, 0, 0), 1, 1, 40);
  EXPECT_EQ(section->drawTransformationToSurfaceByLinkCodes(RsqCodes(L"L"), &polyline, 1), 1);
  ASSERT_EQ(polyline.numVerts(), 5u);
  ZcGePoint2d vertex;
  polyline.getPointAt(1, vertex);
  EXPECT_TRUE(vertex.isEqualTo(ZcGePoint2d(998, 15)));
  // A null polyline is left alone (no crash).
  EXPECT_EQ(section->drawTransformationToSurfaceByLinkCodes(RsqCodes(L"L"), nullptr, 1), 1);
  EXPECT_EQ(section->drawTransformationToSurfaceByPointCodes(RsqCodes(L"P"), entities), 1);
  EXPECT_EQ(entities.count(), 10);
}
