// The polyline jig driven end to end by scripted input: prompts shown,
// keywords answered, previews drawn, and the vertices, bulges and
// directions it reports checked against independent geometry (the circle
// through three points, tangent directions).
#include <toolkit/KxUtJigPoly.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/Jig.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {


// Records every hook call.
class Recorder : public KxUtJigPoly {
public:
  struct Exit {
    int status = 0;
    bool closed = false;
    double bulge = 0.0;
  };
  std::vector<std::pair<ZcGePoint3d, double>> added;
  int removed = 0;
  int options = 0;
  std::vector<Exit> exits;
  bool refuseNext = false;
  bool onPointAdded(ZcGePoint3d& p, double& b) override {
    if (refuseNext) {
      refuseNext = false;
      return false;
    }
    added.emplace_back(p, b);
    return true;
  }
  bool onPointRemoved() override {
    ++removed;
    return true;
  }
  void onOptions() override { ++options; }
  void onExit(int status, bool closed, double bulge) override { exits.push_back({status, closed, bulge}); }
};

// Bulge of the arc from a through m to b, from the circumscribed circle:
// tan(sweep / 4), positive when a -> m -> b turns counter-clockwise.
double CircleBulge(const ZcGePoint3d& a, const ZcGePoint3d& m, const ZcGePoint3d& b) {
  const double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
  const double ux = ((a.x * a.x + a.y * a.y) * (m.y - b.y) + (m.x * m.x + m.y * m.y) * (b.y - a.y) +
                     (b.x * b.x + b.y * b.y) * (a.y - m.y)) / d;
  const double uy = ((a.x * a.x + a.y * a.y) * (b.x - m.x) + (m.x * m.x + m.y * m.y) * (a.x - b.x) +
                     (b.x * b.x + b.y * b.y) * (m.x - a.x)) / d;
  auto ang = [&](const ZcGePoint3d& p) { return std::atan2(p.y - uy, p.x - ux); };
  const bool ccw = (m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x) > 0;  // m right of a->b
  double sweep = ccw ? ang(b) - ang(a) : ang(a) - ang(b);
  while (sweep <= 0) sweep += 2 * std::numbers::pi;
  return (ccw ? 1 : -1) * std::tan(sweep / 4);
}

class JigPolyTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    script().clear();
    kxp::ClearJigMoves();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    script().clear();
    kxp::ClearJigMoves();
    kxp::CloseAllDocuments();
  }
  static kxp::InputScript& script() { return kxp::InputScript::instance(); }
  static void pt(double x, double y) { script().pushPoint(ZcGePoint3d(x, y, 0)); }
  static void text(const wchar_t* t) { script().pushText(t); }
  bool shown(const wchar_t* prompt) const { return output.find(prompt) != std::wstring::npos; }
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(JigPolyTest, LineSegmentsThenClose) {
  Recorder jig;
  pt(0, 0);
  pt(10, 0);
  pt(10, 5);
  text(L"З");
  jig.doIt();
  EXPECT_TRUE(shown(L"\nВведите первую точку: "));
  EXPECT_TRUE(shown(L"\nВведите следующую точку или [длИна/Дуга]: "));
  EXPECT_TRUE(shown(L"\nВведите следующую точку или [длИна/Дуга/Замкнуть/Откат]: "));
  ASSERT_EQ(jig.vertices().length(), 3);
  ASSERT_EQ(jig.bulges().length(), 2);
  EXPECT_EQ(jig.bulges()[0], 0.0);
  EXPECT_EQ(jig.bulges()[1], 0.0);
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5100);
  EXPECT_TRUE(jig.exits[0].closed);
  EXPECT_EQ(jig.exits[0].bulge, 0.0);
  EXPECT_TRUE(jig.direction().isEqualTo(ZcGeVector3d(0, 1, 0)));
}

TEST_F(JigPolyTest, TangentArcsThroughPickedPoints) {
  Recorder jig;
  pt(0, 0);
  pt(10, 0);
  text(L"Arc");
  pt(14, 6);   // left of the +X segment: counter-clockwise
  pt(20, 20);  // continues tangent to the first arc
  script().pushNone();
  jig.doIt();
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5000);
  ASSERT_EQ(jig.bulges().length(), 3);
  const double b1 = jig.bulges()[1];
  EXPECT_GT(b1, 0.0);
  // Tangent arc from (10,0) leaving along +X: centre (10, y) equidistant
  // from (10,0) and (14,6): y^2 = 16 + (6 - y)^2, y = 52 / 12.
  const ZcGePoint3d c(10, 52.0 / 12.0, 0);
  EXPECT_NEAR(c.distanceTo(ZcGePoint3d(10, 0, 0)), c.distanceTo(ZcGePoint3d(14, 6, 0)), 1e-12);
  // The arc's middle point gives the same bulge through the circle of three points.
  const double r = c.y;
  const double a0 = -std::numbers::pi / 2, a1 = std::atan2(6 - c.y, 14 - c.x);
  const ZcGePoint3d mid(c.x + r * std::cos((a0 + a1) / 2), c.y + r * std::sin((a0 + a1) / 2), 0);
  EXPECT_NEAR(b1, CircleBulge(ZcGePoint3d(10, 0, 0), mid, ZcGePoint3d(14, 6, 0)), 1e-9);
  // The next arc leaves along the first arc's end tangent: perpendicular to
  // the radius at (14,6), turning counter-clockwise.
  const ZcGeVector3d radius = ZcGePoint3d(14, 6, 0) - c;
  const ZcGeVector3d expectedDir = ZcGeVector3d(-radius.y, radius.x, 0).normal();
  const double b2 = jig.bulges()[2];
  // Rebuild the second arc's sweep from its tangent: the angle between the
  // start tangent and the chord is half the sweep.
  const ZcGeVector3d chord = ZcGePoint3d(20, 20, 0) - ZcGePoint3d(14, 6, 0);
  const double half = std::atan2(expectedDir.x * chord.y - expectedDir.y * chord.x, expectedDir.dotProduct(chord));
  EXPECT_NEAR(b2, std::tan(half / 2), 1e-9);
}

TEST_F(JigPolyTest, PreviewFollowsTheCursorInArcMode) {
  Recorder jig;
  std::vector<double> previewBulges;
  auto old = kxp::SetJigFrameObserver([&](ZcEdJig& j, const kxp::RecordingDraw&) {
    auto* pl = static_cast<ZcDbPolyline*>(j.entity());
    double b = 0;
    if (pl->numVerts() == 2 && pl->getBulgeAt(0, b) == Zcad::eOk) previewBulges.push_back(b);
  });
  auto oldDrag = kxp::SetJigDragObserver([&](ZcEdJig&) {
    if (jig.state() != 4 || jig.vertices().length() != 2) return;
    kxp::PushJigMove(ZcGePoint3d(4, 2, 0));  // quarter circle about (2,2): bulge tan(22.5)
    kxp::PushJigMove(ZcGePoint3d(2, 4, 0));  // half circle: bulge 1
  });
  pt(0, 0);
  pt(2, 0);
  text(L"Д");
  pt(2, 4);
  script().pushCancel();
  jig.doIt();
  kxp::SetJigFrameObserver(old);
  kxp::SetJigDragObserver(oldDrag);
  ASSERT_EQ(previewBulges.size(), 2u);
  EXPECT_NEAR(previewBulges[0], std::tan(std::numbers::pi / 8), 1e-9);
  EXPECT_NEAR(previewBulges[1], 1.0, 1e-9);
  ASSERT_EQ(jig.bulges().length(), 2);
  EXPECT_NEAR(jig.bulges()[1], 1.0, 1e-9);
  EXPECT_EQ(jig.exits[0].status, -5002);
  EXPECT_TRUE(jig.direction().isEqualTo(ZcGeVector3d(-1, 0, 0)));
}

TEST_F(JigPolyTest, UndoAfterAnArcRestoresArcModeBulgeAndDirection) {
  Recorder jig;
  pt(0, 0);
  pt(2, 0);
  text(L"Д");
  pt(4, 2);
  text(L"Откат");
  script().pushNone();
  jig.doIt();
  EXPECT_EQ(jig.removed, 1);
  EXPECT_EQ(jig.vertices().length(), 2);
  EXPECT_EQ(jig.bulges().length(), 1);
  EXPECT_EQ(jig.state(), 4);
  EXPECT_NEAR(jig.exits[0].bulge, std::tan(std::numbers::pi / 8), 1e-9);
  EXPECT_TRUE(jig.direction().isEqualTo(ZcGeVector3d(1, 0, 0)));
}

TEST_F(JigPolyTest, SecondPointRadiusAngleAndLength) {
  resbuf prec;
  prec.restype = RTSHORT;
  prec.rbnext = nullptr;
  prec.resval.rint = 2;
  ASSERT_EQ(zcedSetVar(L"LUPREC", &prec), RTNORM);
  Recorder jig;
  pt(0, 0);
  pt(10, 0);
  text(L"Arc");
  text(L"Second");
  pt(12, 2);
  pt(10, 4);  // through (12,2): half circle about (10,2), counter-clockwise
  text(L"Радиус");
  text(L"1");
  pt(10, 7);  // chord 3 > 2: invalid, nothing added
  text(L"Радиус");
  text(L"2");
  pt(10, 8);  // chord 4 = diameter: half circle, right of +Y: counter-clockwise
  text(L"Радиус");
  text(L"5");
  text(L"Угол");
  text(L"90");
  script().pushNone();  // chord along the current direction
  text(L"Line");
  text(L"длИна");
  text(L"3");
  script().pushNone();
  jig.doIt();
  EXPECT_TRUE(shown(L"*Invalid*"));
  ASSERT_EQ(jig.vertices().length(), 6);
  EXPECT_NEAR(jig.bulges()[1], 1.0, 1e-9);
  EXPECT_NEAR(jig.bulges()[2], 1.0, 1e-9);
  // Central angle 90 degrees, radius 5: chord 2 * 5 * sin 45 along the
  // direction at (10,8), which is -X after the half circle.
  EXPECT_NEAR(std::fabs(jig.bulges()[3]), std::tan(std::numbers::pi / 8), 1e-9);
  const ZcGePoint3d e = jig.vertices()[4];
  EXPECT_NEAR(e.distanceTo(ZcGePoint3d(10, 8, 0)), 10 * std::sin(std::numbers::pi / 4), 1e-9);
  EXPECT_TRUE(shown(L"\nУкажите направление хорды дуги <180.00>: "));
  // Length 3 along the direction after that arc.
  EXPECT_NEAR(jig.vertices()[5].distanceTo(e), 3.0, 1e-9);
  EXPECT_EQ(jig.bulges()[4], 0.0);
}

TEST_F(JigPolyTest, OptionsKeywordAndARefusedVertex) {
  Recorder jig;
  jig.setOption(true);
  text(L"оПции");
  pt(0, 0);
  jig.refuseNext = true;
  pt(5, 0);  // refused: nothing appended
  pt(6, 0);
  text(L"oPtions");
  script().pushCancel();
  jig.doIt();
  EXPECT_TRUE(shown(L"\nВведите первую точку или [оПции]: "));
  EXPECT_TRUE(shown(L"\nВведите следующую точку или [длИна/Дуга/оПции]: "));
  EXPECT_EQ(jig.options, 2);
  ASSERT_EQ(jig.vertices().length(), 2);
  EXPECT_TRUE(jig.vertices()[1].isEqualTo(ZcGePoint3d(6, 0, 0)));
}

TEST_F(JigPolyTest, TheTwoDPolylineBuildsTheEntity) {
  {
    KxUtJig2dPolyline jig;
    jig.m_strColor = L"1";
    pt(0, 0);
    pt(2, 0);
    text(L"Д");
    pt(2, 2);
    text(L"З");
    jig.doIt();
    EXPECT_EQ(jig.m_nResult, 5100);
    ZcDbPolyline* pl = nullptr;
    ASSERT_EQ(zcdbOpenObject(pl, jig.m_idPolyline, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(pl->numVerts(), 3u);
    double b = 0;
    pl->getBulgeAt(1, b);
    // Tangent arc (2,0) -> (2,2) leaving along +X: half circle, bulge 1.
    EXPECT_NEAR(b, 1.0, 1e-9);
    EXPECT_TRUE(pl->isClosed());
    // Closing arc from (2,2) leaving along -X back to (0,0).
    pl->getBulgeAt(2, b);
    // It leaves (2,2) along -X towards (0,0): 45 degrees off the chord, a
    // quarter circle turning counter-clockwise.
    EXPECT_NEAR(b, std::tan(std::numbers::pi / 8), 1e-9);
    EXPECT_EQ(pl->colorIndex(), 1);
    pl->close();
  }
  {
    // Undo removes the polyline's last vertex; the open end keeps bulge 0.
    KxUtJig2dPolyline jig;
    pt(0, 0);
    pt(5, 0);
    pt(5, 5);
    text(L"U");
    script().pushNone();
    jig.doIt();
    EXPECT_EQ(jig.m_nResult, 5000);
    ZcDbPolyline* pl = nullptr;
    ASSERT_EQ(zcdbOpenObject(pl, jig.m_idPolyline, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(pl->numVerts(), 2u);
    ZcGePoint3d end;
    pl->getPointAt(1, end);
    EXPECT_TRUE(end.isEqualTo(ZcGePoint3d(5, 0, 0)));
    EXPECT_FALSE(pl->isClosed());
    EXPECT_EQ(pl->layerId(), jig.m_idLayer);
    EXPECT_EQ(pl->linetypeId(), jig.m_idLinetype);
    EXPECT_FALSE(jig.m_idLinetype.isNull());
    pl->close();
  }
  {
    KxUtJig2dPolyline jig;
    pt(1, 1);
    script().pushNone();
    jig.doIt();
    EXPECT_EQ(jig.m_nResult, 5000);
    EXPECT_TRUE(jig.m_idPolyline.isNull());
  }
  {
    KxUtJig2dPolyline jig;
    script().pushCancel();
    jig.doIt();
    EXPECT_EQ(jig.m_nResult, -5002);
  }
}

TEST_F(JigPolyTest, EnhancedLoopUndoesToTheFirstPromptAndReportsClose) {
  class Enhanced : public Recorder {
  public:
    int closes = 0;
    void onClose() override {
      ++closes;
      m_bFinished = 1;
    }
  };
  Enhanced jig;
  jig.m_bUseStartPoint = 1;
  jig.m_ptStart = ZcGePoint3d(1, 1, 0);
  text(L"@1,0");  // relative to the start point
  text(L"U");     // the only vertex: back to the first-point prompt
  pt(3, 3);
  pt(6, 3);
  text(L"C");
  jig.doItEnhanced();
  ASSERT_GE(jig.added.size(), 1u);
  EXPECT_TRUE(jig.added[0].first.isEqualTo(ZcGePoint3d(2, 1, 0)));
  EXPECT_EQ(jig.removed, 1);
  EXPECT_EQ(jig.closes, 1);
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5100);
  EXPECT_FALSE(jig.exits[0].closed);
  EXPECT_EQ(jig.vertices().length(), 2);
}

}  // namespace

namespace {

TEST_F(JigPolyTest, DirectionOptionTurnsTheNextTangentArc) {
  Recorder jig;
  pt(0, 0);
  pt(2, 0);
  text(L"Д");
  text(L"Direction");
  text(L"90");
  pt(0, 2);
  script().pushNone();
  jig.doIt();
  EXPECT_TRUE(shown(L"\nУкажите направление касательной дуги из начальной точки дуги: "));
  ASSERT_EQ(jig.bulges().length(), 2);
  // Leaving (2,0) along +Y towards (0,2): the circle through (2,0), (0,2)
  // with centre (0,0) - a quarter circle counter-clockwise.
  EXPECT_NEAR(jig.bulges()[1], CircleBulge(ZcGePoint3d(2, 0, 0), ZcGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0),
                                           ZcGePoint3d(0, 2, 0)), 1e-9);
}

}  // namespace

namespace {

TEST_F(JigPolyTest, EnhancedLoopEndsWhenAHookRefusesAndFinishes) {
  class Stopper : public Recorder {
  public:
    bool onPointAdded(ZcGePoint3d&, double&) override {
      m_bFinished = 1;
      return false;
    }
  };
  Stopper jig;
  pt(4, 4);
  pt(5, 5);  // never read: the input has ended
  jig.doItEnhanced();
  EXPECT_EQ(jig.vertices().length(), 0);
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5100);
  EXPECT_FALSE(jig.exits[0].closed);
  EXPECT_EQ(script().size(), 1u);
}

}  // namespace
