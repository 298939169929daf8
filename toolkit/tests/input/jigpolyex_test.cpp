// The prompt-command polyline jig driven end to end by scripted input:
// prompts with their commands, tangent, radius and angle arcs checked
// against independent geometry, invalid input, undo, close and the ends.
#include <toolkit/KxUtJigPolyEx.h>

#include <ap/DocManager.h>
#include <ap/DocumentServices.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <ed/Jig.h>
#include <ed/SysVars.h>
#include <ed/UserInput.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {


class JigpolyexRecorder : public KxUtJigPolyEx {
public:
  struct Exit {
    int status;
    bool closed;
    double bulge;
  };
  std::vector<Exit> exits;
  int options = 0;
  int removed = 0;
  void onExit(int status, bool closed, double bulge) override { exits.push_back({status, closed, bulge}); }
  void onOptions() override { ++options; }
  bool onPointRemoved() override {
    ++removed;
    return true;
  }
  unsigned state() const { return promptId(); }
};

// Bulge of the arc leaving a along t and ending at b: the angle from the
// tangent to the chord is half the sweep.
double TangentBulge(const ZcGeVector3d& t, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const ZcGeVector3d c = b - a;
  const double half = std::atan2(t.x * c.y - t.y * c.x, t.x * c.x + t.y * c.y);
  return std::tan(half / 2);
}

class JigPolyExTest : public ::testing::Test {
protected:
  void SetUp() override {
    kxp::CloseAllDocuments();
    kxp::ResetSessionVariables();
    script().clear();
    ASSERT_EQ(zcDocManager->appContextNewDocument(nullptr), Zcad::eOk);
    oldSink = kxp::SetCommandLineSink([this](const std::wstring& t) { output += t; });
    resbuf prec;
    prec.restype = RTSHORT;
    prec.rbnext = nullptr;
    prec.resval.rint = 2;
    ASSERT_EQ(zcedSetVar(L"LUPREC", &prec), RTNORM);
  }
  void TearDown() override {
    kxp::SetCommandLineSink(oldSink);
    script().clear();
    kxp::CloseAllDocuments();
  }
  static kxp::InputScript& script() { return kxp::InputScript::instance(); }
  static void pt(double x, double y) { script().pushPoint(ZcGePoint3d(x, y, 0)); }
  static void text(const wchar_t* t) { script().pushText(t); }
  bool shown(const wchar_t* prompt) const { return output.find(prompt) != std::wstring::npos; }
  std::wstring output;
  kxp::CommandLineSink oldSink;
};

TEST_F(JigPolyExTest, PromptsGrowWithTheVerticesAndTangentArcsFollow) {
  JigpolyexRecorder jig;
  jig.setOption(true);
  text(L"оПция");
  pt(-10, 0);  // not the origin: a point equal to the jig's start value changes nothing
  text(L"оПция");
  pt(10, 0);
  text(L"Дуга");
  pt(14, 6);
  pt(20, 20);
  script().pushNone();
  jig.doIt();
  EXPECT_TRUE(shown(L"\nУкажите начальную точку или [оПция]: "));
  EXPECT_TRUE(shown(L"\nУкажите следующую точку или [Дуга/длИна/оПция]: "));
  EXPECT_TRUE(shown(L"\nУкажите следующую точку или [Дуга/Замкнуть/длИна/Откат/оПция]: "));
  EXPECT_TRUE(shown(L"\nУкажите следующую точку или [Вторая/Замкнуть/Линия/Направление/оПция/Откат/Радиус]: "));
  EXPECT_EQ(jig.options, 2);
  ASSERT_EQ(jig.vertices().length(), 4);
  ASSERT_EQ(jig.bulges().length(), 3);
  EXPECT_EQ(jig.bulges()[0], 0.0);
  EXPECT_NEAR(jig.bulges()[1], TangentBulge(ZcGeVector3d(1, 0, 0), ZcGePoint3d(10, 0, 0), ZcGePoint3d(14, 6, 0)),
              1e-9);
  // The second arc leaves along the first arc's end tangent (perpendicular
  // to the radius from the centre (10, 13/3)).
  const ZcGeVector3d radius = ZcGePoint3d(14, 6, 0) - ZcGePoint3d(10, 52.0 / 12.0, 0);
  const ZcGeVector3d t(-radius.y, radius.x, 0);
  EXPECT_NEAR(jig.bulges()[2], TangentBulge(t, ZcGePoint3d(14, 6, 0), ZcGePoint3d(20, 20, 0)), 1e-9);
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5000);
}

TEST_F(JigPolyExTest, RadiusAndAngleArcsWithTheirInvalidInputs) {
  JigpolyexRecorder jig;
  pt(-10, 0);
  pt(10, 0);
  text(L"Дуга");
  text(L"Радиус");
  text(L"0");  // invalid: stays in arc mode
  text(L"Радиус");
  text(L"1");
  pt(15, 0);  // chord 5 > 2: invalid, nothing added
  text(L"Радиус");
  text(L"5");
  text(L"Угол");
  text(L"270");
  text(L"90");  // chord direction +Y
  text(L"Замкнуть");
  jig.doIt();
  const auto count = [&](const std::wstring& what) {
    int n = 0;
    for (std::size_t at = output.find(what); at != std::wstring::npos; at = output.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(L"*Invalid*"), 2);
  EXPECT_TRUE(shown(L"\nНаправление хорды для дуги <0.00>: "));
  ASSERT_EQ(jig.vertices().length(), 3);
  // Central angle 270 degrees: the arc longer than a half circle, chord
  // 2 R sin(135) along +Y.
  const ZcGePoint3d e = jig.vertices()[2];
  EXPECT_NEAR(e.x, 10.0, 1e-9);
  EXPECT_NEAR(e.y, 10 * std::sin(0.75 * std::numbers::pi), 1e-9);
  EXPECT_NEAR(std::fabs(jig.bulges()[1]), std::tan(1.5 * std::numbers::pi / 4), 1e-9);
  EXPECT_GT(std::fabs(jig.bulges()[1]), 1.0);
  ASSERT_EQ(jig.exits.size(), 1u);
  EXPECT_EQ(jig.exits[0].status, 5100);
  EXPECT_TRUE(jig.exits[0].closed);
}

TEST_F(JigPolyExTest, UndoLengthCancelAndEnterAtTheChordDirection) {
  {
    JigpolyexRecorder jig;
    pt(-2, 0);
    pt(2, 0);
    text(L"Дуга");
    pt(4, 2);  // quarter circle about (2,2)
    text(L"Откат");
    text(L"Линия");
    text(L"длИна");
    text(L"3");
    script().pushCancel();
    jig.doIt();
    EXPECT_EQ(jig.removed, 1);
    ASSERT_EQ(jig.vertices().length(), 3);
    // After the undo the direction is the arc's start direction (+X).
    EXPECT_TRUE(jig.vertices()[2].isEqualTo(ZcGePoint3d(5, 0, 0)));
    EXPECT_EQ(jig.exits[0].status, -5002);
  }
  {
    JigpolyexRecorder jig;
    pt(-2, 0);
    pt(2, 0);
    text(L"Дуга");
    text(L"Радиус");
    text(L"5");
    text(L"Угол");
    text(L"45");
    script().pushNone();
    jig.doIt();
    ASSERT_EQ(jig.exits.size(), 1u);
    EXPECT_EQ(jig.exits[0].status, 5000);
    EXPECT_EQ(jig.state(), 9u);
  }
}

TEST_F(JigPolyExTest, APointEqualToThePreviousValueIsAskedAgain) {
  JigpolyexRecorder jig;
  pt(0, 0);  // the jig's value starts at the origin: no change, same prompt
  pt(1, 1);
  pt(1, 1);  // on the last vertex: no change
  pt(3, 1);
  script().pushCancel();
  jig.doIt();
  ASSERT_EQ(jig.vertices().length(), 2);
  EXPECT_TRUE(jig.vertices()[0].isEqualTo(ZcGePoint3d(1, 1, 0)));
  EXPECT_TRUE(jig.vertices()[1].isEqualTo(ZcGePoint3d(3, 1, 0)));
}

TEST_F(JigPolyExTest, SecondPointArcThroughTheThreePoints) {
  JigpolyexRecorder jig;
  pt(-2, 0);
  pt(2, 0);
  text(L"Дуга");
  text(L"Вторая");
  pt(2, 0);  // the last vertex itself: invalid
  text(L"Вторая");
  pt(4, 2);
  pt(2, 4);  // circle about (2,2): half circle counter-clockwise
  script().pushNone();
  jig.doIt();
  EXPECT_NE(output.find(L"*Invalid*"), std::wstring::npos);
  ASSERT_EQ(jig.bulges().length(), 2);
  EXPECT_NEAR(jig.bulges()[1], 1.0, 1e-9);
  EXPECT_TRUE(jig.direction().isEqualTo(ZcGeVector3d(-1, 0, 0)));
}

}  // namespace

namespace {

TEST_F(JigPolyExTest, ANewTangentDirectionStartsTheNextArc) {
  JigpolyexRecorder jig;
  pt(-2, 0);
  pt(2, 0);
  text(L"Дуга");
  text(L"Направление");
  text(L"90");  // leave (2,0) along +Y
  pt(0, 2);     // the chord (-2,2) is 45 degrees left of +Y: a quarter circle
  script().pushNone();
  jig.doIt();
  EXPECT_TRUE(shown(L"\nНаправление касательной для начальной точки дуги: "));
  ASSERT_EQ(jig.bulges().length(), 2);
  EXPECT_NEAR(jig.bulges()[1], TangentBulge(ZcGeVector3d(0, 1, 0), ZcGePoint3d(2, 0, 0), ZcGePoint3d(0, 2, 0)), 1e-9);
  EXPECT_NEAR(jig.bulges()[1], std::tan(std::numbers::pi / 8), 1e-9);
}

}  // namespace
