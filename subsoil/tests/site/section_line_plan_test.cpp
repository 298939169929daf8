// A section line keeps its plan between station look-ups: the kept plan
// answers exactly as a plan built afresh from the line's vertices, also
// after the line changes (moved borehole, transform, extend, undo, read-in
// of a copy).
#include "GeologyTestSupport.h"

#include "KxDbGeologyExtendedData.h"
#include "KxDbGeologySampleLine.h"

#include <appearance/KxRsAlignmentPlan.h>
#include <db/Database.h>
#include <db/UndoController.h>
#include <ge/Matrix3d.h>
#include <ge/Polyline2d.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

class GeologySectionLinePlan : public gotest::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    site = MakeSite();
    element = MakeElement(site, L"1");
    style = Add(new KxDbGeologySampleLineStyle());
    ZcDbObjectIdArray order;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 10}, {25, 30}})
      order.append(holes.emplace_back(MakeBorehole(site, x, 100.0, {{element, 2.0}}, y)));
    auto* line = new KxDbGeologySampleLine();
    line->setStyleId(style);
    lineId = Append(line);
    auto* data = new KxDbGeologyExtendedData(site, lineId);
    data->boreholeAppend(order);
    dataId = Append(data);
    KxDbGeologyExtendedData* openData = nullptr;
    ASSERT_EQ(zcdbOpenObject(openData, dataId, ZcDb::kForWrite), Zcad::eOk);
    openData->updateReferences();
    openData->close();
    KxDbGeologySampleLine* l = OpenLine(ZcDb::kForWrite);
    l->setGeologySiteId(site);
    l->updateLine();
    l->close();
  }
  KxDbGeologySampleLine* OpenLine(ZcDb::OpenMode mode = ZcDb::kForRead) {
    KxDbGeologySampleLine* line = nullptr;
    EXPECT_EQ(zcdbOpenObject(line, lineId, mode), Zcad::eOk);
    return line;
  }

  // Every look-up of the line beside the same look-up on a plan built now
  // from its vertices; they must agree to the bit. Asked twice, so that the
  // second round runs on the kept plan.
  void ExpectAnswersOfAFreshPlan(const KxDbGeologySampleLine& line) {
    ZcArray<ZcGePoint2d> vertices;
    line.getSampleLineForSection(vertices);
    ZcGePoint2dArray points;
    for (const ZcGePoint2d& v : vertices) points.append(v);
    KxRsAlignmentPlan fresh;
    fresh.append(ZcGePolyline2d(points));
    const ZcGePoint2d asked[] = {{3, 1}, {3, -1}, {10, 5}, {11, 4}, {9.5, 0.5}, {-2, 0}, {40, 40}, {17.5, 20}, {0, 0}};
    const ZcGePoint2d stations[] = {{0, 0}, {4, 1.5}, {10, -2}, {15, 0}, {20, 3}, {38, 0}, {99, 0}, {-1, 0}};
    for (int round = 0; round < 2; ++round) {
      for (const ZcGePoint2d& p : asked) {
        const ZcGePoint2d a = line.stationOffset(p), b = fresh.stationOffset(p);
        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << p.x << " " << p.y << ": " << a.x << " " << b.x;
      }
      for (const ZcGePoint2d& so : stations) {
        const ZcGePoint2d a = line.pointLocation(so), b = fresh.pointLocation(so);
        EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << so.x << " " << so.y << ": " << a.x << " " << b.x;
      }
    }
  }

  ZcDbObjectId site, element, style, lineId, dataId;
  std::vector<ZcDbObjectId> holes;
};

// Worked values on the line (0, 0), (10, 0), (10, 10), (25, 30): the third
// piece is 25 long, so the line is 45 long.
TEST_F(GeologySectionLinePlan, StationsAlongTheLineAndBack) {
  KxDbGeologySampleLine* line = OpenLine();
  struct Case {
    ZcGePoint2d point;
    double station;
  } cases[] = {{{4, 0}, 4.0}, {{10, 3}, 13.0}, {{17.5, 20}, 32.5}, {{25, 30}, 45.0}};
  for (const Case& c : cases) {
    const ZcGePoint2d so = line->stationOffset(c.point);
    EXPECT_NEAR(so.x, c.station, 1e-9) << c.point.x << " " << c.point.y;
    EXPECT_NEAR(so.y, 0.0, 1e-9);
    EXPECT_TRUE(line->pointLocation(so).isEqualTo(c.point, ZcGeTol())) << c.point.x;
  }
  // Off the line: 2 to the left of the first piece.
  EXPECT_NEAR(std::fabs(line->stationOffset(ZcGePoint2d(5, 2)).y), 2.0, 1e-9);
  ExpectAnswersOfAFreshPlan(*line);
  line->close();
}

// Each change of the line's polyline drops the kept plan: the answers that
// follow are those of the changed line.
TEST_F(GeologySectionLinePlan, ChangesOfTheLineDropTheKeptPlan) {
  // The stations of a few points: each edit changes some of them.
  auto answers = [&] {
    KxDbGeologySampleLine* l = OpenLine();
    std::vector<double> out;
    for (const ZcGePoint2d& p : {ZcGePoint2d(1, 1), ZcGePoint2d(12, 8), ZcGePoint2d(40, 40), ZcGePoint2d(30, 5)}) {
      const ZcGePoint2d so = l->stationOffset(p);
      out.insert(out.end(), {so.x, so.y});
    }
    l->close();
    return out;
  };

  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a borehole moved (the line follows it)",
       [&] {
         KxDbGeologyBorehole* hole = nullptr;
         ASSERT_EQ(zcdbOpenObject(hole, holes[3], ZcDb::kForWrite), Zcad::eOk);
         hole->setPosition(ZcGePoint3d(40, 10, 100));
         hole->close();
       }},
      {"the line moved and turned",
       [&] {
         KxDbGeologySampleLine* l = OpenLine(ZcDb::kForWrite);
         l->transformBy(ZcGeMatrix3d::rotation(0.3, ZcGeVector3d::kZAxis, ZcGePoint3d(5, 5, 0)) *
                        ZcGeMatrix3d::translation(ZcGeVector3d(3, -2, 0)));
         l->close();
       }},
      {"the line extended at its end",
       [&] {
         KxDbGeologySampleLine* l = OpenLine(ZcDb::kForWrite);
         double end = 0.0;
         l->getEndParam(end);
         EXPECT_EQ(l->extend(end + 0.5), Zcad::eOk);
         l->close();
       }},
      {"the line drawn again from its boreholes",
       [&] {
         KxDbGeologySampleLine* l = OpenLine(ZcDb::kForWrite);
         l->updateLine();
         l->close();
       }},
      {"the line read in from a copy of another shape",
       [&] {
         KxDbGeologySampleLine* l = OpenLine(ZcDb::kForWrite);
         KxDbGeologySampleLine other;
         other.copyFrom(l);
         other.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(100, 0, 0)));
         l->copyFrom(&other);
         l->close();
       }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    // The plan is kept from the look-ups before the change.
    const std::vector<double> before = answers();
    edit();
    EXPECT_NE(answers(), before);
    KxDbGeologySampleLine* l = OpenLine();
    ExpectAnswersOfAFreshPlan(*l);
    l->close();
  }
}

// Undo reads the line in as it was: the plan follows it back.
TEST_F(GeologySectionLinePlan, UndoOfATransformGivesTheStationsOfBefore) {
  KxDbGeologySampleLine* line = OpenLine();
  const ZcGePoint2d end = line->endPoint();
  const double before = line->stationOffset(end).x;
  line->close();
  db->undoController().clear();
  db->undoController().startUndoGroup();
  line = OpenLine(ZcDb::kForWrite);
  line->transformBy(ZcGeMatrix3d::scaling(2.0, ZcGePoint3d(0, 0, 0)));
  line->close();
  db->undoController().endUndoGroup();
  line = OpenLine();
  EXPECT_NEAR(line->stationOffset(line->endPoint()).x, 2.0 * before, 1e-9);
  line->close();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  line = OpenLine();
  EXPECT_EQ(line->stationOffset(end).x, before);
  ExpectAnswersOfAFreshPlan(*line);
  line->close();
}

}  // namespace
