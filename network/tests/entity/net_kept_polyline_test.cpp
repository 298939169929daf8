// A net keeps its working polyline, the tables of its vertex centres, a
// search over its plan segments and the places of its vertex ids between
// queries. Every curve query must answer exactly what a working polyline
// built afresh answers through the host polyline and the conversions that
// take a built polyline, before and after each kind of change: vertex
// list, plan, elevations, bulges, vertex kinds and body sizes, ids,
// transformation, read-in, undo and cancel.
#include "KxDbChamberKinds.h"
#include "KxDbNet.h"
#include "KxDbSegmentInfo.h"
#include "KxDbVertex.h"
#include "KxNtPlanSearch.h"

#include "NetworkTestSupport.h"
#include "NetworkTestWell.h"

#include <db/Database.h>
#include <db/MemoryDwgFiler.h>
#include <db/UndoController.h>
#include <db/testing/UndoTesting.h>
#include <ge/Matrix3d.h>
#include <primitives/KxDb3dPolyline.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// The search over a plan polyline's segments answers as the polyline's own
// walk over all of them: on long random chains of lines and arcs (bulges up
// to 2, repeated points), on a chain that runs back over itself (every
// point ties between segments far apart in the list), off its plane, and
// far from the origin where the tolerance grows; at vertices, along the
// spans, at distances around the tolerance and far off.
TEST(NetPlanSearch, AnswersAsThePolylineItself) {
  std::mt19937 random(20261218u);
  std::uniform_real_distribution<double> step(-20.0, 20.0), bulge(-2.0, 2.0), unit(0.0, 1.0);
  struct Chain {
    const char* name;
    std::vector<ZcGePoint2d> points;
    std::vector<double> bulges;
    double elevation = 0.0;
  };
  std::vector<Chain> chains;
  for (const ZcGeVector2d origin : {ZcGeVector2d(0.0, 0.0), ZcGeVector2d(3.0e6, -7.0e6)}) {
    Chain c{"random walk"};
    ZcGePoint2d at = ZcGePoint2d::kOrigin + origin;
    for (int i = 0; i < 150; ++i) {
      c.points.push_back(at);
      const double u = unit(random);
      c.bulges.push_back(u < 0.4 ? 0.0 : u < 0.45 ? 1e-11 : bulge(random));
      if (unit(random) > 0.05) at += ZcGeVector2d(step(random), step(random));
    }
    chains.push_back(c);
  }
  {
    Chain c{"back and forth", {}, {}, 3.5};
    for (int i = 0; i < 40; ++i) {
      c.points.emplace_back(i % 2 == 0 ? 0.0 : 10.0, 0.0);
      c.bulges.push_back(i % 8 == 5 ? 0.5 : 0.0);
    }
    chains.push_back(c);
  }
  for (const Chain& c : chains) {
    ZcDbPolyline plan;
    plan.setElevation(c.elevation);
    for (std::size_t i = 0; i < c.points.size(); ++i)
      plan.addVertexAt(static_cast<unsigned int>(i), c.points[i], c.bulges[i]);
    const KxNtPlanSearch search(plan);
    std::vector<ZcGePoint3d> asked;
    const double segs = plan.numVerts() - 1.0;
    for (double t = 0.0; t <= segs; t += 0.5) {
      ZcGePoint3d on;
      ASSERT_EQ(plan.getPointAtParam(t, on), Zcad::eOk);
      for (const double off : {0.0, 1e-12, 2e-10, 9e-10, 1e-9, 1.1e-9, 1e-6, 0.7, 25.0})
        asked.push_back(on + ZcGeVector3d(off, -0.5 * off, 0.0));
      asked.push_back(on + ZcGeVector3d(0.0, 0.0, 1.0));  // off the plane
    }
    for (int k = 0; k < 200; ++k)
      asked.emplace_back(c.points[0].x + 400.0 * (unit(random) - 0.5), c.points[0].y + 400.0 * (unit(random) - 0.5),
                         c.elevation);
    for (const ZcGePoint3d& p : asked) {
      double mine = -1.0, theirs = -1.0;
      const Zcad::ErrorStatus a = search.paramAtPoint(p, mine), b = plan.getParamAtPoint(p, theirs);
      EXPECT_EQ(a, b) << c.name << " at " << p.x << ", " << p.y;
      if (a == Zcad::eOk && b == Zcad::eOk) EXPECT_EQ(mine, theirs) << c.name << " at " << p.x << ", " << p.y;
      ZcGePoint3d near, nearest;
      const Zcad::ErrorStatus e = search.closestPointTo(p, near), f = plan.getClosestPointTo(p, nearest);
      EXPECT_EQ(e, f) << c.name;
      EXPECT_TRUE(near.x == nearest.x && near.y == nearest.y && near.z == nearest.z)
          << c.name << " at " << p.x << ", " << p.y;
    }
  }
}

// The points, parameters and distances a net is asked about: every working
// vertex (where neighbouring spans tie), points along the spans, points
// beside and far off the net, and parameters and distances inside and
// outside its range.
struct KpQueries {
  std::vector<double> params;
  std::vector<double> locals;
  std::vector<double> dists;
  std::vector<ZcGePoint3d> points;
};

KpQueries KpQueriesOf(const KxDbNet& net) {
  KpQueries q;
  KxDb3dPolyline poly(1.0, 0.0);
  net.get3dPolyline(poly);
  const int n = net.numVerts();
  for (int k = 0; k < n; ++k)
    for (const double f : {0.0, 0.25, 0.5, 0.999}) q.params.push_back(k + f);
  for (const double p : {-0.5, n - 0.5, static_cast<double>(n), 1e9}) q.params.push_back(p);
  const int m = poly.numVerts();
  for (int i = 0; i < m; ++i)
    for (const double f : {0.0, 0.5, 0.75}) q.locals.push_back(i + f);
  double length = 0.0;
  poly.getDistAtParam(m - 1.0, length);
  for (const double d : {-1.0, 0.0, 1e-9, length / 3.0, length / 2.0, length, length + 1.0}) q.dists.push_back(d);
  const ZcGeVector3d offsets[] = {{0.0, 0.0, 0.0},   {1e-11, -1e-11, 0.0}, {1e-7, 0.0, 0.0},
                                  {0.3, -0.2, 0.0},  {0.0, 0.0, 42.0},    {7.0, 7.0, 0.0},
                                  {-3e3, 1e4, 0.0}};
  for (int i = 0; i < m; ++i) {
    for (const double f : {0.0, 0.5}) {
      if (i + f > m - 1) continue;
      ZcGePoint3d at;
      if (poly.getPointAtParam(i + f, at) != Zcad::eOk) continue;
      at.z = 0.0;
      for (const ZcGeVector3d& off : offsets) q.points.push_back(at + off);
    }
  }
  return q;
}

// One answer: its name, its status and the values it gave.
struct KpAnswer {
  std::string name;
  int status = 0;
  std::vector<double> values;
  bool operator==(const KpAnswer& o) const { return status == o.status && values == o.values; }
};

void KpPoint(KpAnswer& a, Zcad::ErrorStatus es, const ZcGePoint3d& p) {
  a.status = es;
  if (es == Zcad::eOk) a.values = {p.x, p.y, p.z};
}

// (The value by reference: read after the call that fills it.)
void KpValue(KpAnswer& a, Zcad::ErrorStatus es, const double& v) {
  a.status = es;
  if (es == Zcad::eOk) a.values = {v};
}

void KpVector(KpAnswer& a, Zcad::ErrorStatus es, const ZcGeVector3d& v) {
  a.status = es;
  if (es == Zcad::eOk) a.values = {v.x, v.y, v.z};
}

// The net's own answers.
std::vector<KpAnswer> KpKept(const KxDbNet& net, const KpQueries& q) {
  std::vector<KpAnswer> out;
  auto add = [&out](std::string name) -> KpAnswer& {
    out.push_back(KpAnswer{std::move(name)});
    return out.back();
  };
  double end = 0.0;
  KpValue(add("end param"), net.getEndParam(end), end);
  for (const double p : q.params) {
    const std::string at = " at param " + std::to_string(p);
    ZcGePoint3d pt;
    double d = 0.0;
    ZcGeVector3d v;
    KpPoint(add("point" + at), net.getPointAtParam(p, pt), pt);
    KpValue(add("dist" + at), net.getDistAtParam(p, d), d);
    KpVector(add("deriv" + at), net.getFirstDeriv(p, v), v);
    KpValue(add("local" + at), Zcad::eOk, net.convertParamToLocal(p));
  }
  for (const double t : q.locals) KpValue(add("global at " + std::to_string(t)), Zcad::eOk, net.convertParamToGlobal(t));
  for (const double d : q.dists) {
    const std::string at = " at dist " + std::to_string(d);
    double p = 0.0;
    ZcGePoint3d pt;
    KpValue(add("param" + at), net.getParamAtDist(d, p), p);
    KpPoint(add("point" + at), net.getPointAtDist(d, pt), pt);
  }
  for (const ZcGePoint3d& g : q.points) {
    const std::string at = " at (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.z) + ")";
    double p = 0.0, d = 0.0;
    ZcGePoint3d on, ext;
    ZcGeVector3d v;
    KpValue(add("param" + at), net.getParamAtPoint(g, p), p);
    KpValue(add("dist" + at), net.getDistAtPoint(g, d), d);
    KpVector(add("deriv" + at), net.getFirstDeriv(g, v), v);
    KpPoint(add("closest" + at), net.getClosestPointTo(g, on), on);
    KpPoint(add("closest extended" + at), net.getClosestPointTo(g, ext, true), ext);
  }
  return out;
}

// The same questions over a working polyline built here: the host
// polyline's own answers and the conversions that take a built polyline.
std::vector<KpAnswer> KpFresh(const KxDbNet& net, const KpQueries& q) {
  KxDb3dPolyline poly(1.0, 0.0);
  ZcArray<int> flags, pipes;
  net.get3dPolyline(poly, &flags, &pipes);
  auto local = [&](double p) { return net.convertParamToLocal(p, poly, flags, pipes); };
  auto global = [&](double t) { return net.convertParamToGlobal(t, poly, flags, pipes); };
  auto plan = [&poly](const ZcGePoint3d& p) { return ZcGePoint3d(p.x, p.y, poly.polyline()->elevation()); };
  std::vector<KpAnswer> out;
  auto add = [&out](std::string name) -> KpAnswer& {
    out.push_back(KpAnswer{std::move(name)});
    return out.back();
  };
  double end = 0.0;
  {
    Zcad::ErrorStatus es = poly.getEndParam(end);
    KpValue(add("end param"), es, global(end));
  }
  for (const double p : q.params) {
    const std::string at = " at param " + std::to_string(p);
    ZcGePoint3d pt;
    double d = 0.0;
    ZcGeVector3d v;
    KpPoint(add("point" + at), poly.getPointAtParam(local(p), pt), pt);
    KpValue(add("dist" + at), poly.getDistAtParam(local(p), d), d);
    KpVector(add("deriv" + at), poly.getFirstDeriv(local(p), v), v);
    KpValue(add("local" + at), Zcad::eOk, local(p));
  }
  for (const double t : q.locals) KpValue(add("global at " + std::to_string(t)), Zcad::eOk, global(t));
  for (const double d : q.dists) {
    const std::string at = " at dist " + std::to_string(d);
    double t = 0.0;
    ZcGePoint3d pt;
    const Zcad::ErrorStatus es = poly.getParamAtDist(d, t);
    KpValue(add("param" + at), es, es == Zcad::eOk ? global(t) : 0.0);
    KpPoint(add("point" + at), poly.getPointAtDist(d, pt), pt);
  }
  for (const ZcGePoint3d& g : q.points) {
    const std::string at = " at (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ", " + std::to_string(g.z) + ")";
    double t = 0.0, d = 0.0;
    ZcGePoint3d on, ext;
    ZcGeVector3d v;
    const Zcad::ErrorStatus es = poly.getParamAtPoint(plan(g), t);
    KpValue(add("param" + at), es, es == Zcad::eOk ? global(t) : 0.0);
    KpValue(add("dist" + at), poly.getDistAtPoint(plan(g), d), d);
    KpVector(add("deriv" + at), poly.getFirstDeriv(plan(g), v), v);
    KpPoint(add("closest" + at), poly.getClosestPointTo(g, on), on);
    KpPoint(add("closest extended" + at), poly.getClosestPointTo(g, ext, true), ext);
  }
  return out;
}

// Every id's place against a walk of the vertex list, and an id no vertex
// holds.
void KpExpectPlacesOnce(const KxDbNet& net, const std::string& when) {
  for (int i = 0; i < net.numVerts(); ++i) {
    const int id = net.vertex(i)->id();
    int first = -1;
    for (int k = 0; k < net.numVerts() && first < 0; ++k)
      if (net.vertex(k)->id() == id) first = k;
    int index = -7;
    EXPECT_EQ(net.getVertexIndex(id, index), 1) << when << ": id " << id;
    EXPECT_EQ(index, first) << when << ": id " << id;
    EXPECT_EQ(net.vertexById(id), net.vertex(first)) << when;
  }
  int index = -7;
  EXPECT_EQ(net.getVertexIndex(-12345, index), 0) << when;
  EXPECT_EQ(index, -7) << when;
}

void KpExpectPlaces(const KxDbNet& net, const std::string& when) {
  // Twice: the first look-ups after a change walk the list, later ones use
  // the table (kept up to date by the next edit when it adds a vertex).
  for (int pass = 0; pass < 2; ++pass) KpExpectPlacesOnce(net, when + (pass == 0 ? "" : " (again)"));
}

// The net's answers equal the fresh ones, asked twice (the second time from
// what the first kept).
void KpExpectFresh(const KxDbNet& net, const std::string& when) {
  const KpQueries q = KpQueriesOf(net);
  const std::vector<KpAnswer> fresh = KpFresh(net, q);
  for (int round = 0; round < 2; ++round) {
    const std::vector<KpAnswer> kept = KpKept(net, q);
    ASSERT_EQ(kept.size(), fresh.size());
    int wrong = 0;
    for (std::size_t i = 0; i < kept.size() && wrong < 5; ++i) {
      if (kept[i] == fresh[i]) continue;
      ++wrong;
      ADD_FAILURE() << when << " (round " << round << "): " << kept[i].name << " status " << kept[i].status << "/"
                    << fresh[i].status << " values " << ::testing::PrintToString(kept[i].values) << " / "
                    << ::testing::PrintToString(fresh[i].values);
    }
  }
  KpExpectPlaces(net, when);
}

// A zigzag net of 9 vertices with straight spans, shallow and deep arcs
// (a bulge above 1 is more than a half circle), an arc all but straight and
// a span of no length, test wells with rims at 2 and 6.
void KpBuild(KxDbNet& net) {
  nttest::Build(net, {{0, 0}, {10, 4}, {20, 0}, {30, 4}, {30, 4}, {40, 0}, {50, 4}, {60, 0}, {75, 2}});
  net.setBulgeAt(0, 0.3);
  net.setBulgeAt(2, -1.6);
  net.setBulgeAt(5, 1e-11);
  net.setBulgeAt(6, 0.9);
  nttest::MakeWells(net, {2, 6});
}

using KpEdit = std::function<void(KxDbNet&)>;

// The chamber at vertex 3, made when the vertex is none.
KxDbChamber* KpChamber(KxDbNet& net) {
  if (auto* chamber = dynamic_cast<KxDbChamber*>(net.vertex(3)); chamber != nullptr) return chamber;
  return dynamic_cast<KxDbChamber*>(net.changeTypeVertex(3, KxDbVertex::kChamber));
}

// One grip move of the first vertex's plan grip and of a new name
// inscription: the inscription is put on the net as it stands before the
// plan moves (asking the net), then the plan moves. The first vertex ends
// where its grip was moved to.
void KpMovePlanGripWithInscription(KxDbNet& net) {
  ZcGePoint3d at;
  ASSERT_EQ(net.getPointAtParam(0.5, at), Zcad::eOk);
  ASSERT_EQ(net.addInscription(at), 1);
  // The grips of an open net without casings: the plan polyline's, then
  // the inscriptions' (the new one last).
  ZcGePoint3dArray plan;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(net.polyline()->getGripPoints(plan, modes, ids), Zcad::eOk);
  ZcGePoint2d first;
  ASSERT_EQ(net.getPointAt(0, first), 1);
  ZcDbIntArray moved;
  moved.append(0);
  moved.append(plan.length() + net.numberInscriptions() - 1);
  const ZcGeVector3d by(0.0, 2.5, 0.0);
  ASSERT_EQ(net.moveGripPointsAt(moved, by), Zcad::eOk);
  ZcGePoint2d now;
  ASSERT_EQ(net.getPointAt(0, now), 1);
  ASSERT_TRUE(now.isEqualTo(first + ZcGeVector2d(by.x, by.y)));
}

struct KpStep {
  const char* name;
  KpEdit edit;
};

// Edits of every kind a net has; each changes what the queries answer
// (but the new id, which changes only the vertex places).
const std::vector<KpStep>& KpSteps() {
  static const std::vector<KpStep> steps = {
      {"append a vertex", [](KxDbNet& n) { n.addVertexAt(n.numVerts(), ZcGePoint2d(90, -3), KxDbVertex::kVertex, 7001); }},
      {"insert a vertex", [](KxDbNet& n) { n.addVertexAt(1, ZcGePoint2d(4, 6), KxDbVertex::kVertex, 7002); }},
      {"insert a vertex before one of the same id",
       [](KxDbNet& n) { n.addVertexAt(2, ZcGePoint2d(7, 7), KxDbVertex::kVertex, n.vertex(5)->id()); }},
      {"append a vertex after one of the same id",
       [](KxDbNet& n) { n.addVertexAt(n.numVerts(), ZcGePoint2d(95, 1), KxDbVertex::kVertex, n.vertex(3)->id()); }},
      {"remove a vertex", [](KxDbNet& n) { n.removeVertexAt(4); }},
      {"remove the first vertex", [](KxDbNet& n) { n.removeVertexAt(0); }},
      {"move a vertex", [](KxDbNet& n) { n.setPointAt(2, ZcGePoint2d(21, -5)); }},
      {"move a well's neighbour", [](KxDbNet& n) { n.setPointAt(4, ZcGePoint2d(33, 9)); }},
      {"set an elevation", [](KxDbNet& n) { n.setZInVertex(3, 80.0); }},
      {"set a segment's end elevation", [](KxDbNet& n) { n.segmentInfo(1)->setZInEndOfSegment(95.5); }},
      {"arch a span", [](KxDbNet& n) { n.setBulgeAt(3, -0.45); }},
      {"straighten every span", [](KxDbNet& n) { n.setLinearNet(); }},
      {"make a well", [](KxDbNet& n) { n.changeTypeVertex(4, KxDbVertex::kShaft); }},
      {"make a well a vertex again", [](KxDbNet& n) { n.changeTypeVertex(2, KxDbVertex::kVertex); }},
      {"make a chamber", [](KxDbNet& n) { EXPECT_NE(KpChamber(n), nullptr); }},
      {"size the chamber", [](KxDbNet& n) { KpChamber(n)->setDrawChamberSize(6.0, 3.0); }},
      {"turn the chamber", [](KxDbNet& n) { KpChamber(n)->setVectorAxis(ZcGeVector2d(0, 1)); }},
      {"offset a pipe at the chamber", [](KxDbNet& n) { KpChamber(n)->setOffsetSegment(1, 0.7); }},
      {"give a vertex another id", [](KxDbNet& n) { n.vertex(5)->setId(n.vertex(2)->id() + 90000); }},
      {"give a vertex an id another holds", [](KxDbNet& n) { n.setVertexId(0, n.vertex(6)->id()); }},
      {"move the net", [](KxDbNet& n) { n.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1000.0, -250.0, 0.0))); }},
      {"move a plan grip with an inscription", [](KxDbNet& n) { KpMovePlanGripWithInscription(n); }},
  };
  return steps;
}

TEST(NetKeptPolyline, AnswersAsAFreshPolylineAfterEveryKindOfEdit) {
  nttest::WellKind wells;
  KxDbNet net;
  KpBuild(net);
  KpExpectFresh(net, "as built");
  for (const KpStep& step : KpSteps()) {
    step.edit(net);
    KpExpectFresh(net, step.name);
  }
}

// A net that has kept its polyline reads another net's record: it answers
// as that net does, and as a polyline built afresh.
TEST(NetKeptPolyline, ReadInReplacesWhatWasKept) {
  nttest::WellKind wells;
  KxDbNet source;
  KpBuild(source);
  source.setPointAt(3, ZcGePoint2d(31, 12));
  source.changeTypeVertex(4, KxDbVertex::kShaft);
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(source.dwgOutFields(&out), Zcad::eOk);

  KxDbNet net;
  nttest::Build(net, nttest::Line(5));
  KpExpectFresh(net, "before the read");
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(net.dwgInFields(&in), Zcad::eOk);
  KpExpectFresh(net, "after the read");
  const KpQueries q = KpQueriesOf(source);
  const std::vector<KpAnswer> theirs = KpKept(source, q), mine = KpKept(net, q);
  ASSERT_EQ(theirs.size(), mine.size());
  for (std::size_t i = 0; i < mine.size(); ++i) EXPECT_TRUE(mine[i] == theirs[i]) << mine[i].name;
}

// In a drawing, edits filed by part (and the move, filed whole): the net asked while open for write
// before and after the edit, then after the group is undone (or the open
// cancelled) answers as a fresh polyline, and as it answered before.
class NetKeptPolylineUndo : public kxp::testing::ObjectUndoTest<nttest::DrawingTest, KxDbNet> {
protected:
  nttest::WellKind wells;
  void SetUp() override {
    ObjectUndoTest::SetUp();
    auto* net = new KxDbNet();
    KpBuild(*net);
    Keep(net);
  }

  KpQueries queries;
  std::vector<KpAnswer> before;

  void Remember() {
    KxDbNet* net = nullptr;
    ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForRead), Zcad::eOk);
    KpExpectFresh(*net, "before the edit");
    queries = KpQueriesOf(*net);
    before = KpKept(*net, queries);
    net->close();
  }

  void ExpectAsBefore(const std::string& when) {
    KxDbNet* net = nullptr;
    ASSERT_EQ(zcdbOpenObject(net, id, ZcDb::kForRead), Zcad::eOk);
    KpExpectFresh(*net, when);
    const std::vector<KpAnswer> now = KpKept(*net, queries);
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(now[i] == before[i]) << when << ": " << now[i].name;
    net->close();
  }
};

TEST_F(NetKeptPolylineUndo, UndoAndCancelDropWhatWasKept) {
  kxp::UndoController& undo = db->undoController();
  for (const KpStep& step : KpSteps()) {
    for (const bool cancel : {false, true}) {
      const std::string name = std::string(step.name) + (cancel ? " (cancel)" : " (undo)");
      Remember();
      if (!cancel) undo.startUndoGroup();
      KxDbNet* net = openForWrite();
      ASSERT_NE(net, nullptr);
      KpExpectFresh(*net, name + ": open");
      step.edit(*net);
      KpExpectFresh(*net, name + ": edited");
      if (cancel) {
        net->cancel();
      } else {
        net->close();
        undo.endUndoGroup();
        ASSERT_TRUE(undo.undoLastGroup()) << name;
      }
      ExpectAsBefore(name);
    }
  }
}

}  // namespace
