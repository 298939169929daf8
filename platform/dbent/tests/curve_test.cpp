// The curve base: the host's defaults, the point forms built on the
// parameter forms, run-time classes of the entities, class ids, and
// database curves made from geometry curves.
#include <numbers>
#include <set>

#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/EllipArc3d.h>
#include <ge/LinearEnt3d.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "CurveTestSupport.h"

using kxtest::Near;

namespace {


// A curve that only knows its parameters: the quarter circle of radius 2,
// parameter = angle. Everything else comes from the base.
class QuarterCurve : public ZcDbCurve {
public:
  // The curve runs from parameter 0 to pi/2. The base is expected to feed these two ends to
  // getPointAtParam, which gives (2, 0, 0) and (0, 2, 0) as start and end point.
  Zcad::ErrorStatus getStartParam(double& p) const override {
    p = 0;
    return Zcad::eOk;
  }
  Zcad::ErrorStatus getEndParam(double& p) const override {
    p = std::numbers::pi / 2;
    return Zcad::eOk;
  }
  // Takes any angle without a range check, so a parameter outside 0 to pi/2 still lands on the
  // full circle of radius 2.
  Zcad::ErrorStatus getPointAtParam(double t, ZcGePoint3d& p) const override {
    p.set(2 * std::cos(t), 2 * std::sin(t), 0);
    return Zcad::eOk;
  }
  // Accepts a point whose distance from the origin is 2 within 1e-9; z counts in that length. On
  // failure t is left as it was. atan2 answers from -pi to pi, so a point on the lower half gets a
  // negative parameter and is not refused.
  Zcad::ErrorStatus getParamAtPoint(const ZcGePoint3d& p, double& t) const override {
    if (std::fabs(p.asVector().length() - 2) > 1e-9) return Zcad::eInvalidInput;
    t = std::atan2(p.y, p.x);
    return Zcad::eOk;
  }
  // Arc length is radius times angle, so the whole quarter measures 2 * pi/2 = pi. getParamAtDist
  // must stay the inverse of this.
  Zcad::ErrorStatus getDistAtParam(double t, double& d) const override {
    d = 2 * t;
    return Zcad::eOk;
  }
  Zcad::ErrorStatus getParamAtDist(double d, double& t) const override {
    t = d / 2;
    return Zcad::eOk;
  }
  // The derivative by angle has length 2 everywhere. Overriding this form hides the base's
  // overload that takes a point, so the using line below is needed for the test to call that one.
  Zcad::ErrorStatus getFirstDeriv(double t, ZcGeVector3d& v) const override {
    v.set(-2 * std::sin(t), 2 * std::cos(t), 0);
    return Zcad::eOk;
  }
  using ZcDbCurve::getFirstDeriv;
};

TEST(CurveBase, PointFormsComeFromTheParameterForms) {
  QuarterCurve c;
  ZcGePoint3d p;
  ASSERT_EQ(c.getStartPoint(p), Zcad::eOk);
  EXPECT_TRUE(Near(p, ZcGePoint3d(2, 0, 0)));
  ASSERT_EQ(c.getEndPoint(p), Zcad::eOk);
  EXPECT_TRUE(Near(p, ZcGePoint3d(0, 2, 0)));
  // Distance pi/2 becomes parameter pi/4, and 2 * cos(pi/4) is the square root of 2.
  ASSERT_EQ(c.getPointAtDist(std::numbers::pi / 2, p), Zcad::eOk);
  EXPECT_TRUE(Near(p, ZcGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0)));
  double d = 0;
  ASSERT_EQ(c.getDistAtPoint(ZcGePoint3d(0, 2, 0), d), Zcad::eOk);
  EXPECT_NEAR(d, std::numbers::pi, 1e-12);
  ZcGeVector3d v;
  ASSERT_EQ(c.getFirstDeriv(ZcGePoint3d(0, 2, 0), v), Zcad::eOk);
  EXPECT_TRUE(Near(v, ZcGeVector3d(-2, 0, 0)));
  EXPECT_EQ(c.getFirstDeriv(ZcGePoint3d(0, 3, 0), v), Zcad::eInvalidInput);  // its status passes through
  // What the class does not implement answers the host's defaults.
  EXPECT_EQ(c.getSecondDeriv(0.1, v), Zcad::eNotImplementedYet);
  // (2, 0, 0) lies on the curve and getParamAtPoint accepts it, so the status comes from the
  // second derivative and not from the point lookup.
  EXPECT_EQ(c.getSecondDeriv(ZcGePoint3d(2, 0, 0), v), Zcad::eNotImplementedYet);
  kxtest::Owned out;
  EXPECT_EQ(c.getOffsetCurves(1.0, out.items), Zcad::eNotImplementedYet);
  EXPECT_EQ(c.extend(2.0), Zcad::eNotImplementedYet);
  double area = 0;
  EXPECT_EQ(c.getArea(area), Zcad::eNotImplementedYet);
  ZcGeCurve3d* ge = nullptr;
  EXPECT_EQ(c.getZcGeCurve(ge), Zcad::eNotImplementedYet);
  EXPECT_EQ(ge, nullptr);
  EXPECT_EQ(c.getClosestPointTo(ZcGePoint3d(5, 5, 0), p), Zcad::eNotImplementedYet);
  EXPECT_FALSE(c.isClosed());
  EXPECT_FALSE(c.isPeriodic());
  ZcDbSpline* spline = nullptr;
  EXPECT_NE(c.getSpline(spline), Zcad::eOk);
  EXPECT_EQ(spline, nullptr);
}

TEST(CurveBase, HostClassesAndClassIds) {
  struct Row {
    ZcRxClass* cls;
    const wchar_t* name;
    const wchar_t* dxf;
    bool curve;
  } rows[] = {
      {ZcDbLine::desc(), L"AcDbLine", L"LINE", true},        {ZcDbArc::desc(), L"AcDbArc", L"ARC", true},
      {ZcDbCircle::desc(), L"AcDbCircle", L"CIRCLE", true},  {ZcDbEllipse::desc(), L"AcDbEllipse", L"ELLIPSE", true},
      {ZcDbXline::desc(), L"AcDbXline", L"XLINE", true},     {ZcDbRay::desc(), L"AcDbRay", L"RAY", true},
      {ZcDbPoint::desc(), L"AcDbPoint", L"POINT", false},
  };
  std::set<std::wstring> ids;
  for (const Row& r : rows) {
    ASSERT_NE(r.cls, nullptr);
    EXPECT_EQ(std::wstring(r.cls->name()), r.name);
    EXPECT_EQ(std::wstring(r.cls->dxfName()), r.dxf);
    EXPECT_EQ(r.cls->isDerivedFrom(ZcDbCurve::desc()), r.curve) << r.name;
    EXPECT_TRUE(r.cls->isDerivedFrom(ZcDbEntity::desc()));
    std::unique_ptr<ZcRxObject> made(r.cls->create());
    auto* ent = ZcDbEntity::cast(made.get());
    ASSERT_NE(ent, nullptr);
    EXPECT_EQ(ent->isA(), r.cls);
    GUID g{};
    ASSERT_EQ(ent->getClassID(&g), Zcad::eOk);
    // The key joins Data1 with the last two bytes of Data4. Two classes with the same key would
    // collapse into one entry and leave the set smaller than 7.
    ids.insert(std::to_wstring(g.Data1) + L"-" + std::to_wstring(g.Data4[6]) + L"-" + std::to_wstring(g.Data4[7]));
  }
  EXPECT_EQ(ids.size(), 7u);  // one id per class
  const std::unique_ptr<ZcRxObject> line(ZcDbLine::desc()->create());
  EXPECT_EQ(ZcDbArc::cast(line.get()), nullptr);
  EXPECT_EQ(ZcDbCurve::desc()->create(), nullptr);  // abstract
}

TEST(CurveBase, DatabaseCurvesFromGeometryCurves) {
  struct Row {
    std::unique_ptr<ZcGeCurve3d> ge;
    ZcRxClass* expected;
  };
  std::vector<Row> rows;
  rows.push_back({std::make_unique<ZcGeLineSeg3d>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 2, 3)), ZcDbLine::desc()});
  rows.push_back({std::make_unique<ZcGeLine3d>(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0)), ZcDbXline::desc()});
  rows.push_back({std::make_unique<ZcGeRay3d>(ZcGePoint3d(1, 0, 0), ZcGeVector3d(0, 0, 2)), ZcDbRay::desc()});
  rows.push_back({std::make_unique<ZcGeCircArc3d>(ZcGePoint3d(1, 1, 1), ZcGeVector3d(0, 1, 0), 3), ZcDbCircle::desc()});
  rows.push_back({std::make_unique<ZcGeCircArc3d>(ZcGePoint3d(1, 1, 1), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 1, 0), 3,
                                                  0.5, 2.0),
                  ZcDbArc::desc()});
  rows.push_back({std::make_unique<ZcGeEllipArc3d>(ZcGePoint3d(0, 0, 0), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0),
                                                   4, 1, 0.3, 2.5),
                  ZcDbEllipse::desc()});
  for (const Row& r : rows) {
    ZcDbCurve* made = nullptr;
    ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(*r.ge, made), Zcad::eOk);
    // Ownership is taken at once, so the object is freed even when a later ASSERT leaves the test.
    std::unique_ptr<ZcDbCurve> owned(made);
    EXPECT_EQ(made->isA(), r.expected);
    // The same points: samples of the geometry curve lie on the entity.
    ZcGeInterval iv;
    r.ge->getInterval(iv);
    // An infinite side is cut at -5 or 5 to get finite samples: the unbounded line is sampled from
    // -5 to 5.
    const double lo = iv.isBoundedBelow() ? iv.lowerBound() : -5, hi = iv.isBoundedAbove() ? iv.upperBound() : 5;
    for (int i = 0; i <= 8; ++i) {
      // Nine samples, both ends included: i = 0 gives lo and i = 8 gives hi. A point on the entity
      // is its own closest point, so p and q must agree.
      const ZcGePoint3d p = r.ge->evalPoint(lo + (hi - lo) * i / 8);
      ZcGePoint3d q;
      ASSERT_EQ(made->getClosestPointTo(p, q), Zcad::eOk);
      EXPECT_TRUE(Near(p, q, 1e-9));
    }
    // And the start where the geometry curve starts.
    ZcGePoint3d s;
    if (iv.isBoundedBelow() && !made->isClosed() && made->getStartPoint(s) == Zcad::eOk) {
      EXPECT_TRUE(Near(s, r.ge->evalPoint(lo)));
    }
  }
  // The normal decides which way an arc is seen.
  ZcGeCircArc3d quarter(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(1, 0, 0), 1, 0, std::numbers::pi / 2);
  // The quarter runs from (1, 0, 0) to (0, 1, 0) about +z. An arc runs counter-clockwise about its
  // own normal, so with the normal turned to -z the same points are passed the other way and the
  // start becomes (0, 1, 0).
  ZcGeVector3d down(0, 0, -1);
  ZcDbCurve* made = nullptr;
  ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(quarter, made, &down), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> owned(made);
  EXPECT_TRUE(Near(ZcDbArc::cast(made)->normal(), down));
  ZcGePoint3d s;
  made->getStartPoint(s);
  EXPECT_TRUE(Near(s, ZcGePoint3d(0, 1, 0)));
  // A kind no converter handles.
  ZcGeCompositeCurve3d composite;
  ZcDbCurve* none = nullptr;
  // Holds only while no registered converter accepts composite curves. The next test registers one
  // and does not remove it, so this test must run first.
  EXPECT_EQ(ZcDbCurve::createFromZcGeCurve(composite, none), Zcad::eInvalidInput);
  EXPECT_EQ(none, nullptr);
}

TEST(CurveBase, RegisteredConvertersAreTriedAfterTheSimpleKinds) {
  // Static because a member function of a local struct cannot use the automatic variables of the
  // function around it.
  static int calls = 0;
  struct Conv {
    static Zcad::ErrorStatus make(const ZcGeCurve3d& ge, ZcDbCurve*& out, const ZcGeVector3d*, const ZcGeTol&) {
      ++calls;
      if (ge.type() != ZcGe::kCompositeCrv3d) return Zcad::eInvalidInput;
      // The line has nothing to do with the composite's shape; it only shows that the converter's
      // result comes back. The caller owns it.
      out = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
      return Zcad::eOk;
    }
  };
  kxp::RegisterGeCurveConverter(&Conv::make);
  kxp::RegisterGeCurveConverter(&Conv::make);  // once only
  ZcGeCompositeCurve3d composite;
  ZcDbCurve* made = nullptr;
  ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(composite, made), Zcad::eOk);
  std::unique_ptr<ZcDbCurve> owned(made);
  EXPECT_EQ(calls, 1);
  ZcGeLineSeg3d seg;
  ZcDbCurve* line = nullptr;
  ASSERT_EQ(ZcDbCurve::createFromZcGeCurve(seg, line), Zcad::eOk);
  delete line;
  EXPECT_EQ(calls, 1);  // the simple kind did not need it
}

}  // namespace
