// The fence: gate clearance and capacity rules, grips, the plan sign and 3D
// panels with their gaps, and the record.
#include "KxDb3dFence.h"

#include "UrbanTestSupport.h"

#include <db/Extents.h>
#include <db/GeDwgIO.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/GripData.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <ge/CircArc3d.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<KxDb3dFence> FcFence(const std::vector<ZcGePoint3d>& pts) {
  KxDb3dFence::rxInit();
  auto f = std::make_unique<KxDb3dFence>();
  for (int i = 0; i < static_cast<int>(pts.size()); ++i)
    EXPECT_EQ(f->addVertexAt(i, pts[static_cast<std::size_t>(i)]), Zcad::eOk);
  return f;
}

std::vector<std::unique_ptr<ZcDbEntity>> FcDraw(KxDb3dFence& f, ZcGiRegenType type) {
  KxGiWorldDraw draw;
  draw.setRegenType(type);
  f.worldDraw(&draw);
  ZcDbVoidPtrArray ents;
  draw.entityArray(ents);
  std::vector<std::unique_ptr<ZcDbEntity>> out;
  for (int i = 0; i < ents.length(); ++i) out.emplace_back(static_cast<ZcDbEntity*>(ents[i]));
  return out;
}

// Opens the segment-breaking helpers that rebuild a segment with its gaps.
struct FcBreaker : KxDb3dFence {
  using KxDb3dFence::GateDraw;
  using KxDb3dFence::SetArcSeg;
  using KxDb3dFence::SetLineSegments;
};

std::vector<ZcGePoint3d> FcVertices(const ZcDbPolyline& pl) {
  std::vector<ZcGePoint3d> out;
  for (unsigned v = 0; v < pl.numVerts(); ++v) {
    ZcGePoint3d q;
    pl.getPointAt(v, q);
    out.push_back(q);
  }
  return out;
}

}  // namespace

TEST(Fence, WithoutGates) {
  auto f = FcFence({{0, 0, 0}, {20, 0, 0}});
  EXPECT_EQ(f->countGates(), 0);
  EXPECT_EQ(f->getWidthGate(ZcGePoint3d(10, 0, 0)), -1.0);
  EXPECT_EQ(f->gateWidthByIndex(0), 0.0);
  EXPECT_EQ(f->coordinate(0), ZcGePoint3d::kOrigin);
  f->setGateByIndex(0, 3.0);
  EXPECT_EQ(f->countGates(), 0);
  EXPECT_EQ(f->removeGate(ZcGePoint3d(10, 0, 0)), 0);
  EXPECT_EQ(f->typeString(), CString(L"Ограждение"));
  EXPECT_EQ(f->entityType(), 507);
}

TEST(Fence, GateClearanceAndCapacity) {
  auto f = FcFence({{0, 0, 0}, {20, 0, 0}});
  int ok = 0;
  ASSERT_EQ(f->addGate(ZcGePoint3d(10, 0, 0), 2.0, ok), 1);
  // 2Q + 2/2 + 1/2 = 2.5: refused at exactly that distance, accepted beyond.
  EXPECT_EQ(f->addGate(ZcGePoint3d(12.5, 0, 0), 1.0, ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(f->addGate(ZcGePoint3d(12.5 + 1e-9, 0, 0), 1.0, ok), 1);
  // Vertex clearance of a gate of width 1: Q + 1/2 = 1.0.
  EXPECT_EQ(f->addGate(ZcGePoint3d(19.0, 0, 0), 1.0, ok), 0);
  EXPECT_EQ(f->addGate(ZcGePoint3d(18.99, 0, 0), 1.0, ok), 1);
  // A point off the fence stores its projection.
  EXPECT_EQ(f->addGate(ZcGePoint3d(5.0, 3.0, 0), 1.0, ok), 1);
  EXPECT_NEAR(f->coordinate(3).distanceTo(ZcGePoint3d(5.0, 0.0, f->coordinate(3).z)), 0.0, 1e-9);
  EXPECT_EQ(f->getWidthGate(ZcGePoint3d(5.5, 0, 0)), 1.0);
  EXPECT_EQ(f->editGate(ZcGePoint3d(2.0, 0, 0), 1.0, ok), 0);
  EXPECT_EQ(ok, 1);  // no gate there

  // A segment of 5: gates of 1 and 1.7 keep clear of each other and of the
  // vertices but need 2.2 + 2.9 = 5.1 of it.
  auto s = FcFence({{0, 0, 0}, {5, 0, 0}});
  ASSERT_EQ(s->addGate(ZcGePoint3d(1.01, 0, 0), 1.0, ok), 1);
  ASSERT_EQ(s->addGate(ZcGePoint3d(3.64, 0, 0), 1.0, ok), 1);
  EXPECT_EQ(s->TestFromMoveGRP(), 1);
  EXPECT_EQ(s->editGate(ZcGePoint3d(3.64, 0, 0), 1.6, ok), 1);  // 5.0 fits
  EXPECT_EQ(s->editGate(ZcGePoint3d(3.64, 0, 0), 1.7, ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(s->gateWidthByIndex(1), 1.6);

  // A gate wider than its arc's diameter is added like any other when it
  // keeps clear of the vertices; it has no chord, so its zone covers the
  // whole fence and the configuration is not valid.
  auto arc = FcFence({{0, 0, 0}, {2, 0, 0}});
  arc->setBulgeAt(0, 1.0);  // a half circle of radius 1
  arc->setLenthSqure(0.0);
  EXPECT_EQ(arc->addGate(ZcGePoint3d(1, -1, 0), 2.1, ok), 1);
  EXPECT_EQ(arc->TestFromMoveGRP(), 0);

  // Gates of one segment come in ascending order whatever order they were
  // added in, with their widths.
  auto seg = FcFence({{0, 0, 0}, {30, 0, 0}, {30, 10, 0}});
  for (const double x : {20.0, 5.0, 12.0}) ASSERT_EQ(seg->addGate(ZcGePoint3d(x, 0, 0), x / 10.0, ok), 1);
  ASSERT_EQ(seg->addGate(ZcGePoint3d(30, 5, 0), 1.0, ok), 1);
  ZcArray<double> widths;
  const ZcArray<ZcGePoint3d> onFirst = seg->GetGateForSeg(0, widths);
  ASSERT_EQ(onFirst.length(), 3);
  ASSERT_EQ(widths.length(), 3);
  const double wantX[3] = {5.0, 12.0, 20.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(onFirst[i].x, wantX[i], 1e-9) << i;
    EXPECT_NEAR(widths[i], wantX[i] / 10.0, 1e-12) << i;
  }
  // Drawing leaves the fence's own gates in ascending order.
  FcDraw(*seg, kZcGiStandardDisplay);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(seg->coordinate(i).x, wantX[i], 1e-9) << i;
  EXPECT_NEAR(seg->coordinate(3).y, 5.0, 1e-9);
}

// A segment broken at its gates: the gap edges lie W/2 + Q (Q = the post
// side, 0.5) off each gate point, along a straight, or by arc length on an
// arc (checked against the angles of the circle).
TEST(Fence, SegmentsBrokenAtTheirGates) {
  KxDb3dFence::rxInit();
  FcBreaker f;
  ZcArray<ZcGePoint3d> gates;
  ZcArray<double> widths;
  gates.append(ZcGePoint3d(3, 4, 0));
  widths.append(1.0);
  gates.append(ZcGePoint3d(6, 8, 0));
  widths.append(2.0);
  const ZcArray<ZcGePoint3d> line = f.SetLineSegments(gates, ZcGePoint3d(0, 0, 0), ZcGePoint3d(9, 12, 0), widths);
  const ZcGePoint3d wantLine[6] = {{0, 0, 0}, {2.4, 3.2, 0}, {3.6, 4.8, 0}, {5.1, 6.8, 0}, {6.9, 9.2, 0}, {9, 12, 0}};
  ASSERT_EQ(line.length(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(line[i].distanceTo(wantLine[i]), 0.0, 1e-9) << i;

  // A quarter circle of radius 5 about the origin, counter-clockwise.
  const double r = 5.0, h = std::sqrt(0.5) * r;
  const ZcGeCircArc3d arc(ZcGePoint3d(r, 0, 0), ZcGePoint3d(h, h, 0), ZcGePoint3d(0, r, 0));
  ZcArray<ZcGePoint3d> onArc;
  onArc.append(ZcGePoint3d(h, h, 0));
  ZcArray<double> w;
  w.append(1.0);  // half the gap is 1.0 of arc: 0.2 rad at radius 5
  const ZcArray<ZcGePoint3d> pts = f.SetArcSeg(onArc, arc, w);
  ASSERT_EQ(pts.length(), 4);
  const double mid = std::atan2(1.0, 1.0);
  const ZcGePoint3d wantArc[4] = {{r, 0, 0},
                                  {r * std::cos(mid - 0.2), r * std::sin(mid - 0.2), 0},
                                  {r * std::cos(mid + 0.2), r * std::sin(mid + 0.2), 0},
                                  {0, r, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(pts[i].distanceTo(wantArc[i]), 0.0, 1e-7) << i;
  // No gates: the segment's ends alone.
  const ZcArray<ZcGePoint3d> bare =
      f.SetLineSegments(ZcArray<ZcGePoint3d>(), ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcArray<double>());
  EXPECT_EQ(bare.length(), 2);
}

TEST(Fence, DragsThatBreakTheGatesAreUndone) {
  auto f = FcFence({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  int ok = 0;
  ASSERT_EQ(f->addGate(ZcGePoint3d(5, 0, 0), 2.0, ok), 1);
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(f->getGripPoints(grips, modes, ids), Zcad::eOk);
  const int gateGrip = grips.length() - 1;
  EXPECT_EQ(grips[gateGrip], ZcGePoint3d(5, 0, 0));
  // Vertex 0 dragged so that the gate's segment cannot hold it: put back.
  ZcDbIntArray vertex;
  vertex.append(0);
  f->moveGripPointsAt(vertex, ZcGeVector3d(8, 0, 0));
  ZcGePoint3d p;
  f->getPointAt(0, p);
  EXPECT_EQ(p, ZcGePoint3d(0, 0, 0));
  ZcDbIntArray gate;
  gate.append(gateGrip);
  f->moveGripPointsAt(gate, ZcGeVector3d(2, 1, 0));
  EXPECT_NEAR(f->coordinate(0).x, 7.0, 1e-9);
  f->moveGripPointsAt(gate, ZcGeVector3d(2.5, 0, 0));  // too near vertex 1: stays
  EXPECT_NEAR(f->coordinate(0).x, 7.0, 1e-9);

  // Grip records: a gate record with a vertex record moves nothing; a gate
  // record alone slides its gate.
  ZcDbGripDataPtrArray data;
  ASSERT_EQ(f->getGripPoints(data, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ZcDbVoidPtrArray mixed;
  mixed.append(data[0]->appData());
  mixed.append(data[data.length() - 1]->appData());
  const std::vector<std::uint8_t> before = cvtest::Filed(*f);
  f->moveGripPointsAt(mixed, ZcGeVector3d(-1, 0, 0), 0);
  EXPECT_EQ(cvtest::Filed(*f), before);
  mixed.removeAt(0);
  f->moveGripPointsAt(mixed, ZcGeVector3d(-1, 0, 0), 0);
  EXPECT_NEAR(f->coordinate(0).x, 6.0, 1e-9);
  for (int i = 0; i < data.length(); ++i) delete data[i];
  f->gripStatus(ZcDb::kGripsToBeDeleted);
}

TEST(Fence, GateSymbolHasALeafAndAPostAtEachEdge) {
  KxDb3dFence::rxInit();
  FcBreaker f;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(f.addVertexAt(i, ZcGePoint3d(i * 20.0, 0, 0)), Zcad::eOk);
  int ok = 0;
  ASSERT_EQ(f.addGate(ZcGePoint3d(10, 0, 0), 2.0, ok), 1);
  f.setLinetypeScale(2.0);  // leaf s G = 2, post side s Q = 1, width s L = 0.2
  // A gate about (5, 5) running along +Y (the direction need not be a unit).
  KxGiWorldDraw draw;
  f.GateDraw(&draw, ZcGePoint3d(5, 5, 0), ZcGeVector3d(0, 3, 0), 0);
  ZcDbVoidPtrArray ents;
  draw.entityArray(ents);
  std::vector<std::unique_ptr<ZcDbEntity>> held;
  for (int i = 0; i < ents.length(); ++i) held.emplace_back(static_cast<ZcDbEntity*>(ents[i]));
  ASSERT_EQ(held.size(), 4u);
  // n = perp(D) = -X. Near edge at y = 4, far edge at y = 6; the posts stand
  // outside the opening (below 4, above 6) with their fourth side on the leaf.
  const std::vector<std::vector<ZcGePoint3d>> want = {
      {{4, 4, 0}, {6, 4, 0}},
      {{4.5, 4, 0}, {4.5, 3, 0}, {5.5, 3, 0}, {5.5, 4, 0}},
      {{4, 6, 0}, {6, 6, 0}},
      {{4.5, 6, 0}, {4.5, 7, 0}, {5.5, 7, 0}, {5.5, 6, 0}},
  };
  for (std::size_t k = 0; k < held.size(); ++k) {
    auto* pl = ZcDbPolyline::cast(held[k].get());
    ASSERT_NE(pl, nullptr) << k;
    const std::vector<ZcGePoint3d> got = FcVertices(*pl);
    ASSERT_EQ(got.size(), want[k].size()) << k;
    for (std::size_t v = 0; v < got.size(); ++v) EXPECT_TRUE(got[v].isEqualTo(want[k][v])) << k << " " << v;
    double w = 0.0;
    pl->getConstantWidth(w);
    EXPECT_NEAR(w, 0.2, 1e-12) << k;
  }
  // A gate the fence does not have draws nothing.
  KxGiWorldDraw none;
  f.GateDraw(&none, ZcGePoint3d(5, 5, 0), ZcGeVector3d(0, 1, 0), 1);
  EXPECT_EQ(none.entityCount(), 0);
}

TEST(Fence, PlanSignAndPanelsLeaveTheGateGaps) {
  auto f = FcFence({{0, 0, 0}, {20, 0, 0}});
  // No gates: int(20 / 3) - 1 = 5 ticks along the straight.
  int ticks = 0;
  for (const auto& e : FcDraw(*f, kZcGiStandardDisplay))
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 2) {
      ZcGePoint3d a, b;
      pl->getPointAt(0, a);
      pl->getPointAt(1, b);
      if (std::fabs(a.x - b.x) < 1e-12) {
        ++ticks;
        EXPECT_NEAR(a.distanceTo(b), 0.5, 1e-12);
      }
    }
  EXPECT_EQ(ticks, 5);

  int ok = 0;
  ASSERT_EQ(f->addGate(ZcGePoint3d(10, 0, 0), 2.0, ok), 1);
  f->setLinetypeScale(2.0);
  // Plan: the pieces along y = 0 leave W + 2sQ = 4.
  std::vector<std::pair<double, double>> runs;
  for (const auto& e : FcDraw(*f, kZcGiStandardDisplay)) {
    auto* pl = ZcDbPolyline::cast(e.get());
    if (pl == nullptr) continue;
    bool onLine = true;
    double lo = 1e9, hi = -1e9;
    for (unsigned v = 0; v < pl->numVerts(); ++v) {
      ZcGePoint3d q;
      pl->getPointAt(v, q);
      onLine = onLine && std::fabs(q.y) < 1e-12;
      lo = std::min(lo, q.x);
      hi = std::max(hi, q.x);
    }
    if (onLine && hi - lo > 1.0) runs.emplace_back(lo, hi);
  }
  ASSERT_EQ(runs.size(), 2u);
  std::sort(runs.begin(), runs.end());
  EXPECT_NEAR(runs[1].first - runs[0].second, 2.0 + 2 * 2.0 * 0.5, 1e-9);
  // 3D: W + 2Q = 3 (the post margin is not scaled), panels 2 x 2 high.
  double left = -1e9, right = 1e9, top = 0.0;
  for (const auto& e : FcDraw(*f, kZcGiHideOrShadeCommand)) {
    ZcDbExtents x;
    if (e->getGeomExtents(x) != Zcad::eOk) continue;
    top = std::max(top, x.maxPoint().z);
    if (x.maxPoint().x <= 10.0) left = std::max(left, x.maxPoint().x);
    if (x.minPoint().x >= 10.0) right = std::min(right, x.minPoint().x);
  }
  EXPECT_NEAR(right - left, 3.0, 1e-9);
  EXPECT_NEAR(top, 4.0, 1e-9);
}

// Panels of a fence off elevation 0, flat or sloped: the gate still cuts a
// plan gap of W + 2Q = 3 around its centre, and the gap ends stand at the
// fence's own elevation there (z linear along each straight).
TEST(Fence, PanelsKeepTheirGapsAtAnyElevation) {
  struct Case {
    double z0, z1;
  };
  for (const Case c : {Case{5, 5}, Case{0, 10}, Case{5, 15}, Case{-3, -1}}) {
    SCOPED_TRACE(c.z0);
    auto f = FcFence({{0, 0, c.z0}, {20, 0, c.z1}});
    auto z = [&](double x) { return c.z0 + (c.z1 - c.z0) * x / 20.0; };
    int ok = 0;
    ASSERT_EQ(f->addGate(ZcGePoint3d(10, 0, 0), 2.0, ok), 1);
    std::vector<ZcDbExtents> panels;
    for (const auto& e : FcDraw(*f, kZcGiHideOrShadeCommand)) {
      ZcDbExtents x;
      if (e->getGeomExtents(x) == Zcad::eOk) panels.push_back(x);
    }
    ASSERT_EQ(panels.size(), 2u);
    std::sort(panels.begin(), panels.end(),
              [](const ZcDbExtents& a, const ZcDbExtents& b) { return a.minPoint().x < b.minPoint().x; });
    EXPECT_NEAR(panels[0].minPoint().x, 0.0, 1e-9);
    EXPECT_NEAR(panels[0].maxPoint().x, 8.5, 1e-9);
    EXPECT_NEAR(panels[1].minPoint().x, 11.5, 1e-9);
    EXPECT_NEAR(panels[1].maxPoint().x, 20.0, 1e-9);
    // Every case rises (or stays level) along x.
    EXPECT_NEAR(panels[0].minPoint().z, z(0), 1e-9);
    EXPECT_NEAR(panels[0].maxPoint().z, z(8.5) + 2.0, 1e-9);
    EXPECT_NEAR(panels[1].minPoint().z, z(11.5), 1e-9);
    EXPECT_NEAR(panels[1].maxPoint().z, z(20) + 2.0, 1e-9);
  }
}

// A switch between model and paper space begun from a tilted view draws
// the panels in a standard display even though the view now looks down;
// one begun from a plan view draws the plan sign.
TEST(Fence, LayoutSwitchKeepsThePlanRuleOfTheViewBeforeIt) {
  auto f = FcFence({{0, 0, 0}, {20, 0, 0}});
  auto polylines = [&] {
    int n = 0;
    for (const auto& e : FcDraw(*f, kZcGiStandardDisplay)) n += ZcDbPolyline::cast(e.get()) != nullptr ? 1 : 0;
    return n;
  };
  const int plan = polylines();
  ASSERT_GT(plan, 1);
  KxDb3dFence::setLayoutSwitchFunc([](ZcGeVector3d& d) {
    d = ZcGeVector3d(1, -1, 1).normal();
    return 1;
  });
  EXPECT_EQ(polylines(), 0);
  EXPECT_EQ(FcDraw(*f, kZcGiStandardDisplay).size(), FcDraw(*f, kZcGiHideOrShadeCommand).size());
  KxDb3dFence::setLayoutSwitchFunc([](ZcGeVector3d& d) {
    d = ZcGeVector3d::kZAxis;
    return 1;
  });
  EXPECT_EQ(polylines(), plan);
  KxDb3dFence::setLayoutSwitchFunc([](ZcGeVector3d&) { return 0; });
  EXPECT_EQ(polylines(), plan);
  KxDb3dFence::setLayoutSwitchFunc(nullptr);
}

TEST(Fence, RecordVersionsDxfAndDamage) {
  auto f = FcFence({{0, 0, 1}, {20, 0, 2}});
  int ok = 0;
  ASSERT_EQ(f->addGate(ZcGePoint3d(10, 0, 0), 2.0, ok), 1);
  f->setHeight3d(2.5);
  f->setDistBetWeenLines(4.0);
  const std::vector<std::uint8_t> good = cvtest::Filed(*f);
  KxDb3dFence back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(cvtest::Filed(back), good);
  EXPECT_EQ(back.countGates(), 1);
  EXPECT_EQ(back.distBetWeenLines(), 4.0);

  // Version 1: height and gates, the rest at its defaults.
  kxp::MemoryDwgFiler v1;
  f->KxDb3dPolyline::dwgOutFields(&v1);
  v1.writeUInt16(1);
  v1.writeDouble(3.0);
  ZcArray<double> params, widths;
  params.append(0.5);
  widths.append(1.5);
  ZcGeDwgIO::outFields(&v1, params);
  ZcGeDwgIO::outFields(&v1, widths);
  KxDb3dFence old;
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.heightFence(), 3.0);
  EXPECT_EQ(old.gateWidthByIndex(0), 1.5);
  EXPECT_EQ(old.distBetWeenLines(), 3.0);

  // Widths that do not match the parameters (a damaged drawing) are refused
  // and the gates dropped, so no gate operation runs past the widths; the
  // base read before them stays.
  kxp::MemoryDwgFiler bad;
  f->KxDb3dPolyline::dwgOutFields(&bad);
  bad.writeUInt16(1);
  bad.writeDouble(3.0);
  ZcGeDwgIO::outFields(&bad, params);
  ZcGeDwgIO::outFields(&bad, ZcArray<double>());
  KxDb3dFence damaged;
  EXPECT_NE(kxp::testing::readBytesInto(damaged, bad.buffer()), Zcad::eOk);
  EXPECT_EQ(damaged.countGates(), 0);
  EXPECT_EQ(damaged.getWidthGate(ZcGePoint3d(10, 0, 0)), -1.0);
  EXPECT_EQ(damaged.numVerts(), 2);

  // A newer version is refused after the base was read: the base's
  // vertices stay, the fence's own fields keep their values.
  std::vector<std::uint8_t> v3 = good;
  kxp::MemoryDwgFiler basePart;
  f->KxDb3dPolyline::dwgOutFields(&basePart);
  const std::size_t at = basePart.buffer().size();
  ASSERT_EQ(v3[at], 2);
  v3[at] = 3;
  KxDb3dFence newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, v3), Zcad::eMakeMeProxy);
  EXPECT_EQ(newer.numVerts(), 2);
  EXPECT_EQ(newer.countGates(), 0);

  // DXF keeps what the base carries and the height, and loses the gates and
  // the plan parameters.
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(f->dxfOutFields(&out), Zcad::eOk);
  kxp::ResbufDxfFiler in;
  in.setItems(out.items());
  KxDb3dFence fromDxf;
  ASSERT_EQ(fromDxf.dxfInFields(&in), Zcad::eOk);
  EXPECT_EQ(fromDxf.heightFence(), 2.5);
  EXPECT_EQ(fromDxf.countGates(), 0);
  EXPECT_EQ(fromDxf.distBetWeenLines(), 3.0);
  const auto marker = std::find_if(out.items().begin(), out.items().end(),
                                   [](const auto& item) { return item.s == L"KxDb3dFence"; });
  ASSERT_NE(marker, out.items().end());
  ASSERT_EQ(out.items().end() - marker, 3);  // marker, version 70, height 40
  EXPECT_EQ(marker[1].code, 70);
  EXPECT_EQ(marker[2].code, 40);
  // The version group after the marker: a newer one gives 301; another group
  // in its place gives 50 with the fence's text.
  cvtest::CheckDxfVersionGroup<KxDb3dFence>(out.items(), L"KxDb3dFence", KxDb3dFence::kCurrentVersion);

  // Damaged records read into fresh fences: read or refused without harm.
  const auto [okCount, refused] = kxp::testing::mutateRecord(good, 300, 59u, [](const std::vector<std::uint8_t>& b) {
    KxDb3dFence target;
    return kxp::testing::readBytesInto(target, b);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(okCount + refused, 300);
}

// Ticks on an arc run along the perpendicular of the chord between sample
// points as it stands: a quarter circle of radius 5 (length 7.85, spacing 3)
// has int(7.85 / 3) + 1 = 3 samples, two chords of 2 r sin(pi / 8) and two
// ticks of half their length. The 3D model closes on a closed chain.
TEST(Fence, ArcTicksFollowTheChordAndModelsCloseOnTheChain) {
  auto f = FcFence({{5, 0, 0}, {0, 5, 0}});
  f->setBulgeAt(0, std::tan(M_PI / 8.0));  // a quarter circle about the origin
  const double chord = 2.0 * 5.0 * std::sin(M_PI / 8.0);
  int ticks = 0;
  for (const auto& e : FcDraw(*f, kZcGiStandardDisplay))
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 2) {
      double bulge = 0.0;
      pl->getBulgeAt(0, bulge);
      if (bulge != 0.0) continue;  // the fence line itself
      ZcGePoint3d a, b;
      pl->getPointAt(0, a);
      pl->getPointAt(1, b);
      ++ticks;
      EXPECT_NEAR(a.distanceTo(b), chord * 0.5, 1e-9);
    }
  EXPECT_EQ(ticks, 2);

  auto square = FcFence({{0, 0, 1}, {10, 0, 1}, {10, 10, 2}, {0, 10, 2}});
  square->setClosed(1);
  ZcDbVoidPtrArray models;
  ASSERT_TRUE(square->model3d(models));
  ASSERT_EQ(models.length(), 1);
  std::unique_ptr<ZcDb3dPolyline> model(static_cast<ZcDb3dPolyline*>(models[0]));
  EXPECT_TRUE(model->isClosed());
}

// Split pieces are fences with the source's height and the gates that lie
// on them (added again, so a gate too near the new end is dropped), also
// for a fence off elevation 0; offset curves are fences without gates.
// The pieces are told apart by class: the module's classes are registered.
using FenceInModule = cvtest::ModuleFixture;

TEST_F(FenceInModule, SplitPiecesKeepTheirGatesAndOffsetsNone) {
  for (const double z : {0.0, 5.0}) {
    SCOPED_TRACE(z);
    auto f = FcFence({{0, 0, z}, {20, 0, z}});
    f->setHeight3d(3.0);
    int ok = 0;
    ASSERT_EQ(f->addGate(ZcGePoint3d(5, 0, 0), 1.0, ok), 1);
    ASSERT_EQ(f->addGate(ZcGePoint3d(10.5, 0, 0), 1.0, ok), 1);
    ZcGePoint3dArray at;
    at.append(ZcGePoint3d(10, 0, f->polyline()->elevation()));
    ZcDbVoidPtrArray pieces;
    ASSERT_EQ(f->getSplitCurves(at, pieces), Zcad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    std::unique_ptr<KxDb3dFence> first(KxDb3dFence::cast(static_cast<ZcRxObject*>(pieces[0])));
    std::unique_ptr<KxDb3dFence> second(KxDb3dFence::cast(static_cast<ZcRxObject*>(pieces[1])));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->countGates(), 1);
    EXPECT_NEAR(first->coordinate(0).x, 5.0, 1e-9);
    EXPECT_EQ(second->countGates(), 0);  // 0.5 from the new end vertex: too near
    EXPECT_EQ(first->heightFence(), 3.0);

    ZcDbVoidPtrArray offsets;
    ASSERT_EQ(f->getOffsetCurves(1.0, offsets), Zcad::eOk);
    ASSERT_EQ(offsets.length(), 1);
    std::unique_ptr<KxDb3dFence> offset(KxDb3dFence::cast(static_cast<ZcRxObject*>(offsets[0])));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->countGates(), 0);
    EXPECT_EQ(offset->heightFence(), 3.0);
  }
}

// Without gates the plan line is the fence's own plan polyline: it keeps
// the line width after the drawing, and a closed fence is drawn closed with
// its own vertices (not an opened copy with the first vertex repeated).
TEST(Fence, NoGatesDrawsTheOwnPlanPolylineWithItsWidth) {
  auto f = FcFence({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  f->setClosed(true);
  f->setWidthLines(0.25);
  const double s = f->linetypeScale();
  int closedLines = 0;
  for (const auto& e : FcDraw(*f, kZcGiStandardDisplay))
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() > 2) {
      EXPECT_TRUE(pl->isClosed());
      EXPECT_EQ(pl->numVerts(), 4u);
      ++closedLines;
    }
  EXPECT_EQ(closedLines, 1);
  double w = -1.0;
  ASSERT_EQ(f->polyline()->getConstantWidth(w), Zcad::eOk);
  EXPECT_DOUBLE_EQ(w, s * 0.25);
}

// A fence with neither gates nor vertices has nothing to keep a gate away:
// the gate is added (its parameter left at 0 by the failed projection).
TEST(Fence, AGateOnAFenceWithoutSegmentsIsAdded) {
  KxDb3dFence::rxInit();
  KxDb3dFence empty;
  int ok = -1;
  EXPECT_EQ(empty.addGate(ZcGePoint3d(5, 0, 0), 1.0, ok), 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(empty.countGates(), 1);
}
