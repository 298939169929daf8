// Trench segments: defaults and derived parameters, properties, the section
// polygon, depths, length, plan contour and the earthwork volumes.
#include "TrenchTestSupport.h"

#include <db/Extents.h>

#include <gtest/gtest.h>

#include <numbers>
#include <string>

using namespace trtest;

namespace {

TEST(TrenchSegmentData, DefaultsAndFloors) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  EXPECT_EQ(s->number(), 0);
  EXPECT_EQ(s->indexInGroup(), -1);
  EXPECT_DOUBLE_EQ(s->grade(), 2.0);
  EXPECT_EQ(s->pipePilling(), 5);
  EXPECT_EQ(s->bucketType(), 3);
  EXPECT_EQ(s->bucketVolumeType(), 5);
  for (int type = 0; type <= KxRsNetTrenchSegment::kDescription; ++type) {
    double v = -1.0;
    if (s->getProperty(type, v) != 0) {
      EXPECT_EQ(v, type == KxRsNetTrenchSegment::kGrade ? 2.0 : 0.0) << type;
    }
  }
  Params* r = s->addParams();
  EXPECT_EQ(r->ownerDbObject(), &trench);
  EXPECT_EQ(r->jointConnection(), 3);
  EXPECT_DOUBLE_EQ(r->endParam(), 1.0);
  EXPECT_EQ(r->ownerSegmentId(), -1);

  s->setGrade(0.0);
  EXPECT_DOUBLE_EQ(s->grade(), 1e-10);
  EXPECT_EQ(s->setProperty(KxRsNetTrenchSegment::kGrade, 0.0), 1);
  EXPECT_DOUBLE_EQ(s->grade(), 0.0);
}

TEST(TrenchSegmentData, WorkZoneFollowsLayingAndJoint) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  for (double d : {0.3, 0.5, 1.0}) {
    Params* r = s->addParams();
    r->setPipeDiameter(d);
    r->setJointConnection(0);
  }
  s->setPipePilling(0);
  EXPECT_NEAR(s->workZone(0), 0.2, 1e-12);
  EXPECT_NEAR(s->workZone(1), 0.15, 1e-12);
  EXPECT_NEAR(s->workZone(2), 0.25, 1e-12);
  // The joint setter derives the work zone from the segment's laying.
  s->setPipePilling(4);
  s->setJointConnection(2, 1);
  EXPECT_NEAR(s->workZone(2), 0.5, 1e-12);
  s->params(2)->setPipeDiameter(4.0);
  s->setJointConnection(2, 1);
  EXPECT_NEAR(s->workZone(2), 0.0, 1e-12);
  // Joint 1 with another laying keeps the width at the diameter.
  s->setPipePilling(2);
  s->setJointConnection(0, 1);
  EXPECT_NEAR(s->workZone(0), 0.0, 1e-12);
  // Out-of-range pipes are ignored and answered with defaults.
  s->setWorkZone(7, 9.0);
  EXPECT_EQ(s->workZone(7), 0.0);
  EXPECT_EQ(s->jointConnection(-1), 3);
  EXPECT_EQ(s->params(3), nullptr);
}

TEST(TrenchSegmentData, BucketSetsTheHandDiggingLayer) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  s->setBucketType(2);
  s->setBucketVolumeType(3);
  EXPECT_DOUBLE_EQ(s->shortage(), 0.30);
  s->setBucketVolume(0.6);
  EXPECT_EQ(s->bucketVolumeType(), 5);
  EXPECT_DOUBLE_EQ(s->shortage(), 0.20);
  s->setBucketType(3);  // no excavator
  EXPECT_DOUBLE_EQ(s->shortage(), 0.0);
  s->setShortage(0.12);
  EXPECT_DOUBLE_EQ(s->shortage(), 0.12);
}

TEST(TrenchSegmentData, PropertiesByNumber) {
  KxDbNetTrench trench;
  trench.createNewSegment();
  trench.createNewSegment();
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  int n = 0;
  ASSERT_EQ(s->getProperty(KxRsNetTrenchSegment::kNumber, n), 1);
  EXPECT_EQ(n, 3);
  s->setIndexInGroup(7);
  s->getProperty(KxRsNetTrenchSegment::kNumber, n);
  EXPECT_EQ(n, 7);

  CString text = L"keep";
  EXPECT_EQ(s->getPropertyAsString(KxRsNetTrenchSegment::kWorkZone, text), 1);
  EXPECT_EQ(text, CString(L"keep"));
  s->setLength(12.3456);
  s->getPropertyAsString(KxRsNetTrenchSegment::kLength, text);
  EXPECT_EQ(text, CString(L"12.35"));
  s->getPropertyAsString(KxRsNetTrenchSegment::kNumber, text);
  EXPECT_EQ(text, CString(L"7"));

  EXPECT_EQ(KxRsNetTrenchSegment::propertyName(0), CString(L"Номер"));
  EXPECT_EQ(KxRsNetTrenchSegment::propertyName(28), CString(L"Описание"));
  EXPECT_TRUE(KxRsNetTrenchSegment::propertyName(29).IsEmpty());
  EXPECT_EQ(s->setProperty(KxRsNetTrenchSegment::kMiddleHeight, 1.0), 0);
  EXPECT_EQ(s->setProperty(KxRsNetTrenchSegment::kDescription, CString(L"д")), 1);
  EXPECT_EQ(DescriptionOf(*s), CString(L"д"));

  AddPipe(s, ExamplePipe(0, 0, 10, 0))->setNetName(L"K1");
  AddPipe(s, ExamplePipe(0, 3, 10, 3))->setNetName(L"K2");
  s->params(1)->setStartStation(4.5);
  ZcArray<double> stations;
  ZcArray<CString> nets;
  ZcArray<int> ints;
  EXPECT_EQ(s->getPropertyArray(KxRsNetTrenchSegment::kStartStation, stations), 1);
  ASSERT_EQ(stations.length(), 2);
  EXPECT_EQ(stations[1], 4.5);
  EXPECT_EQ(s->getPropertyArray(KxRsNetTrenchSegment::kNetName, nets), 1);
  EXPECT_EQ(nets[1], CString(L"K2"));
  EXPECT_EQ(s->getPropertyArray(KxRsNetTrenchSegment::kLength, stations), 0);
  EXPECT_EQ(stations.length(), 0);
  EXPECT_EQ(s->getPropertyArray(KxRsNetTrenchSegment::kNumber, ints), 0);
}

TEST(TrenchSegmentData, RevertTwiceRestores) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  Params* r = AddPipe(s, ExamplePipe(1, 2, 11, 2, 97.0));
  r->setStartVertexId(4);
  r->setStartStation(3.0);
  r->setEndParam(2.0);
  r->setEndElevation(101.0);
  r->revert();
  EXPECT_EQ(r->endVertexId(), 4);
  EXPECT_EQ(r->startParam(), 2.0);
  EXPECT_EQ(r->startElevation(), 101.0);
  EXPECT_EQ(r->startPipeCoordinate(), ZcGePoint3d(11, 2, 97.0));
  r->revert();
  EXPECT_EQ(r->startVertexId(), 4);
  EXPECT_EQ(r->startStation(), 3.0);
  EXPECT_EQ(r->endParam(), 2.0);
  EXPECT_EQ(r->startPipeCoordinate(), ZcGePoint3d(1, 2, 97.0));
}

// --- sections ---

TEST(TrenchSection, SideOfAPointByTheAngleRule) {
  struct Case {
    ZcGeVector3d v;
    int sign;
  };
  // +1 when the angle from v to u = +X is at least a half turn: to the left
  // and straight behind; -1 ahead and to the right.
  const Case cases[] = {{{0, 1, 0}, 1}, {{-1, 0, 0}, 1}, {{-1, 1, 0}, 1}, {{1, 0, 0}, -1}, {{0, -1, 0}, -1},
                        {{-1, -1, 0}, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(KxRsNetTrenchSegment::signByVectors(ZcGeVector3d(1, 0, 0), c.v), c.sign) << c.v.x << ", " << c.v.y;
  // A second pipe starting straight behind the first lies at a positive
  // offset of the start section.
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = AddSegment(trench, {ExamplePipe(0, 0, 10, 0), ExamplePipe(-4, 0, 10, 0)});
  ZcDbExtents ext;
  ASSERT_EQ(SectionOf(*s)->getGeomExtents(ext), Zcad::eOk);
  EXPECT_NEAR(ext.minPoint().x, -1.55, 1e-9);
  EXPECT_NEAR(ext.maxPoint().x, 4 + 1.55, 1e-9);
}

TEST(TrenchSection, OnePipeWorkedValues) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = AddSegment(trench, {ExamplePipe(0, 0, 10, 0)});
  const std::vector<ZcGePoint2d> v = Vertices(*SectionOf(*s));
  const std::vector<ZcGePoint2d> expected = {{-1.55, 100}, {-0.5, 97.9}, {0.5, 97.9}, {1.55, 100}, {-1.55, 100}};
  ASSERT_EQ(v.size(), expected.size());
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_TRUE(v[i].isEqualTo(expected[i], Tol())) << i;
  EXPECT_NEAR(s->startSectionArea(), 4.305, 1e-9);
  EXPECT_NEAR(Shoelace(v), s->startSectionArea(), 1e-9);
  EXPECT_NEAR(s->endSectionArea(), 4.305, 1e-9);
  EXPECT_NEAR(s->startHeight(), 2.1, 1e-12);
  EXPECT_NEAR(s->endHeight(), 2.1, 1e-12);
  EXPECT_NEAR(s->length(), 10.0, 1e-12);
  // The lone pipe's trench is symmetric about the pipe.
  for (std::size_t i = 0; i + 1 < v.size(); ++i) EXPECT_NEAR(v[i].x, -v[v.size() - 2 - i].x, 1e-9);
}

TEST(TrenchSection, SideBySideAndStepped) {
  struct Case {
    const char* name;
    double z0, z1;  // pipe inverts at x = 0 and x = 3 (bottoms 0.1 lower)
    double grade;
    std::vector<ZcGePoint2d> polygon;
  };
  const Case cases[] = {
      {"level", 98.0, 98.0, 2.0, {{-1.55, 100}, {-0.5, 97.9}, {3.5, 97.9}, {4.55, 100}}},
      {"stepped", 97.0, 98.0, 2.0, {{-2.05, 100}, {-0.5, 96.9}, {0.5, 96.9}, {1.0, 97.9}, {3.5, 97.9}, {4.55, 100}}},
      // Upright walls: the runs at one offset go down at the left edge, up
      // in the step and up at the right edge.
      {"upright", 97.0, 98.0, 1e12,
       {{-0.55, 100}, {-0.55, 96.9}, {0.55, 96.9}, {0.55, 97.9}, {3.55, 97.9}, {3.55, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbNetTrench trench;
    PipeSpec a = ExamplePipe(0, 0, 10, 0, c.z0), b = ExamplePipe(0, 3, 10, 3, c.z1);
    // The second pipe lies to the left of the first: positive offsets.
    KxRsNetTrenchSegment* s = AddSegment(trench, {a, b}, false);
    s->setGrade(c.grade);
    s->calculate();
    std::vector<ZcGePoint2d> v = Vertices(*SectionOf(*s));
    ASSERT_EQ(v.size(), c.polygon.size() + 1);
    for (std::size_t i = 0; i < c.polygon.size(); ++i)
      EXPECT_TRUE(v[i].isEqualTo(c.polygon[i], Tol())) << i << ": " << v[i].x << ", " << v[i].y;
    EXPECT_TRUE(v.back().isEqualTo(v.front()));
    EXPECT_NEAR(s->startSectionArea(), Shoelace(c.polygon), 1e-9);
  }
}

TEST(TrenchSection, ContourAxisAndOffsetSection) {
  KxDbNetTrench trench;
  // A pipe along (3, 4): the contour's ends are square to it and as wide
  // as the top of the sections (3.1).
  PipeSpec p = ExamplePipe(0, 0, 6, 8);
  p.end.z = 97.0;  // deeper at the end: a wider top there
  KxRsNetTrenchSegment* s = AddSegment(trench, {p});
  std::unique_ptr<ZcDbPolyline> contour(s->upContour());
  ASSERT_NE(contour, nullptr);
  const std::vector<ZcGePoint2d> v = Vertices(*contour);
  ASSERT_EQ(v.size(), 5u);
  const ZcGeVector2d u(0.6, 0.8);
  EXPECT_NEAR((v[1] - v[0]).dotProduct(u), 0.0, 1e-9);
  EXPECT_NEAR((v[3] - v[2]).dotProduct(u), 0.0, 1e-9);
  EXPECT_NEAR(v[0].distanceTo(v[1]), 3.1, 1e-9);
  EXPECT_NEAR(v[2].distanceTo(v[3]), 3.1 + 2 * 0.5, 1e-9);  // one metre deeper at slope 2
  std::unique_ptr<ZcDbPolyline> axis(s->upAx());
  ASSERT_NE(axis, nullptr);
  ZcGePoint3d a0, a1;
  axis->getStartPoint(a0);
  axis->getEndPoint(a1);
  EXPECT_TRUE(a0.isEqualTo(ZcGePoint3d(0, 0, 0), Tol()));
  EXPECT_TRUE(a1.isEqualTo(ZcGePoint3d(6, 8, 0), Tol()));

  // Half way along the section lies half way between the end sections:
  // the bottom drops 0.5 and each side widens by 0.25.
  ZcArray<ZcDbEntity*> list;
  s->getOffsetSection(list, 5.0, 1);
  ASSERT_EQ(list.length(), 1);
  const std::vector<ZcGePoint2d> mid = Vertices(*static_cast<ZcDbPolyline*>(list[0]));
  EXPECT_NEAR(mid[1].y, 97.4, 1e-9);
  EXPECT_NEAR(Shoelace(mid), (1.0 + 1.0 + 2 * 2.6 / 2) / 2 * 2.6, 1e-9);
  // The same place measured from the end.
  s->getOffsetSection(list, 5.0, 0);
  ASSERT_EQ(list.length(), 2);
  EXPECT_NEAR(Shoelace(Vertices(*static_cast<ZcDbPolyline*>(list[1]))), Shoelace(mid), 1e-9);
  for (int i = 0; i < list.length(); ++i) delete list[i];
}

// --- volumes ---

TEST(TrenchVolumes, WorkedExample) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  AddPipe(s, ExamplePipe(0, 0, 10, 0));
  s->setShortage(0.1);
  s->setDensity(1.8);
  trench.setNeedToUpdate(0);
  s->calculate();
  EXPECT_EQ(trtest::FiledNeedToUpdate(trench), 1);
  const double pipe = std::numbers::pi * 0.25 / 4 * 10;
  EXPECT_NEAR(s->trenchVolume(), 43.05, 1e-9);
  EXPECT_NEAR(s->pipesVolume(), pipe, 1e-12);
  EXPECT_NEAR(s->sandVolume(), 11.2 - pipe, 1e-9);
  EXPECT_NEAR(s->filingUpVolume(), 31.85, 1e-9);
  EXPECT_NEAR(s->excessVolume(), 11.2, 1e-9);
  EXPECT_NEAR(s->excessWeight(), 20.16, 1e-9);
  EXPECT_NEAR(s->manualDiggingVolume(), 1.05, 1e-9);
  EXPECT_NEAR(s->mechanizedDiggingVolume(), 42.0, 1e-9);
  // Backfill, sand and pipes fill the trench; hand and machine dig it.
  EXPECT_NEAR(s->filingUpVolume() + s->sandVolume() + s->pipesVolume(), s->trenchVolume(), 1e-9);
  EXPECT_NEAR(s->manualDiggingVolume() + s->mechanizedDiggingVolume(), s->trenchVolume(), 1e-9);
  EXPECT_NEAR(s->excessWeight(), s->excessVolume() * s->density(), 1e-12);
}

TEST(TrenchVolumes, SandAndHandDiggingVariants) {
  const double pipe = std::numbers::pi * 0.25 / 4 * 10;
  struct Case {
    const char* name;
    double pouring, filingUp, shortage, z1;
    double sand, manual;
  };
  const Case cases[] = {
      // Bedding only: up to the invert, no pipe area taken off; the sides
      // shrink by 0.05 at the bottom: (1.0 + 1.1) / 2 * 0.1 per end.
      {"bedding only", 0.1, 0.0, 0.0, 98.0, 1.05, 0.0},
      {"no sand", 0.0, 0.0, 0.0, 98.0, 0.0, 0.0},
      // Two bottoms at two levels: two hand-digging trapezoids per end.
      {"stepped", 0.0, 0.0, 0.1, 97.0, 0.0, (1.1 + 1.2 + 2.5 + 2.6) / 2 * 0.1 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbNetTrench trench;
    KxRsNetTrenchSegment* s = trench.createNewSegment();
    PipeSpec a = ExamplePipe(0, 0, 10, 0, c.z1), b = ExamplePipe(0, 3, 10, 3);
    a.pouring = b.pouring = c.pouring;
    a.filingUp = b.filingUp = c.filingUp;
    AddPipe(s, a);
    if (std::string(c.name) == "stepped") AddPipe(s, b);
    s->setShortage(c.shortage);
    s->calculate();
    EXPECT_NEAR(s->sandVolume(), c.sand, 1e-9);
    EXPECT_NEAR(s->manualDiggingVolume(), c.manual, 1e-9);
    EXPECT_NEAR(s->mechanizedDiggingVolume(), s->trenchVolume() - c.manual, 1e-9);
    if (c.sand == 0.0) {
      EXPECT_NEAR(s->filingUpVolume(), s->trenchVolume() - s->pipesVolume(), 1e-9);
      EXPECT_NEAR(s->excessVolume(), s->pipesVolume(), 1e-12);
    }
    if (std::string(c.name) != "stepped") {
      EXPECT_NEAR(s->pipesVolume(), pipe, 1e-12);
    }
  }
}

TEST(TrenchVolumes, SegmentWithoutPipesComputesNothing) {
  KxDbNetTrench trench;
  KxRsNetTrenchSegment* s = trench.createNewSegment();
  s->setTrenchVolume(5.0);
  s->calculate();
  EXPECT_EQ(s->trenchVolume(), 0.0);
  EXPECT_EQ(s->length(), 0.0);
  EXPECT_EQ(s->upContour(), nullptr);
  EXPECT_EQ(s->upAx(), nullptr);
  EXPECT_FALSE(SegmentPlan::inside(*s, ZcGePoint3d(0, 0, 0), 1.0));
  EXPECT_EQ(s->splitByPoint(ZcGePoint3d(0, 0, 0)), nullptr);
  trench.updateDrawingEntities();
  EXPECT_EQ(OutlinesOf(*s).length(), 0);
}

TEST(TrenchVolumes, LengthOfSeveralPipesSpansAllSections) {
  KxDbNetTrench trench;
  // The second pipe starts 2 earlier and ends 1 later along the first.
  KxRsNetTrenchSegment* s = AddSegment(trench, {ExamplePipe(0, 0, 10, 0), ExamplePipe(-2, 3, 11, 3)});
  EXPECT_NEAR(s->length(), 13.0, 1e-12);
}

}  // namespace
