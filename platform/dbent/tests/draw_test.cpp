// Drawing through the world-draw interface, checked with the recording draw:
// each entity's calls carry its geometry; points follow PDMODE; the listing
// goes to the command line.
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <dbent/Arc.h>
#include <dbent/Circle.h>
#include <dbent/Ellipse.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Ray.h>
#include <dbent/Xline.h>
#include <gi/RecordingDraw.h>

#include "CurveTestSupport.h"
#include <numbers>

using kxtest::Near;
using kxp::GiCall;

namespace {


// Draws entities into a RecordingDraw and compares the recorded calls with values taken from the
// entity or worked out by hand. The recorder keeps adding calls until clear(), so counts and
// first() cover what was drawn since then. The point test makes its own database the working one,
// and the listing test installs a print hook. Both are process-wide state, so both tests put the
// old value back once they are done.
TEST(Draw, LineArcCircleXlineRayCarryTheirGeometry) {
  kxp::RecordingDraw rec;
  ZcDbLine line(ZcGePoint3d(1, 2, 3), ZcGePoint3d(4, 5, 6));
  ASSERT_TRUE(line.worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Polyline), 1);
  const auto* pl = rec.first(GiCall::Polyline);
  ASSERT_EQ(pl->points.size(), 2u);
  EXPECT_TRUE(Near(pl->points[0], line.startPoint()));
  EXPECT_TRUE(Near(pl->points[1], line.endPoint()));
  EXPECT_EQ(pl->traits.selectionMarker, 1);

  rec.clear();
  ZcDbArc arc(ZcGePoint3d(0, 0, 1), ZcGeVector3d(0, 1, 1), 3, 0.5, 2.0);
  ASSERT_TRUE(arc.worldDraw(&rec));
  const auto* a = rec.first(GiCall::Arc);
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->radius, 3, 1e-12);
  // The sweep is the end angle less the start angle: 2.0 - 0.5 = 1.5.
  EXPECT_NEAR(a->sweep, 1.5, 1e-12);
  EXPECT_TRUE(Near(a->normal.normal(), arc.normal()));
  // The start vector points at the arc's start point.
  ZcGePoint3d s;
  arc.getStartPoint(s);
  EXPECT_TRUE(Near(a->points[0] + a->direction.normal() * 3, s));

  rec.clear();
  ZcDbCircle circle(ZcGePoint3d(1, 1, 1), ZcGeVector3d(1, 0, 0), 2);
  circle.setThickness(4);
  ASSERT_TRUE(circle.worldDraw(&rec));
  EXPECT_EQ(rec.count(GiCall::Circle), 2);  // bottom and top
  EXPECT_EQ(rec.count(GiCall::Polyline), 4);
  // The thickness runs along the normal (1, 0, 0), so the top centre is (1 + 4, 1, 1).
  EXPECT_TRUE(Near(rec.callsOf(GiCall::Circle)[1]->points[0], ZcGePoint3d(5, 1, 1)));

  rec.clear();
  ZcDbXline xline;
  xline.setBasePoint(ZcGePoint3d(1, 0, 0));
  ZcDbRay ray;
  ASSERT_TRUE(xline.worldDraw(&rec));
  // There is no clear() between the two calls, so the counts below see the xline and the ray
  // together.
  ASSERT_TRUE(ray.worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::Xline), 1);
  ASSERT_EQ(rec.count(GiCall::Ray), 1);
  // The second point is the base point plus the default direction: (1, 0, 0) + (1, 0, 0).
  EXPECT_TRUE(Near(rec.first(GiCall::Xline)->points[1], ZcGePoint3d(2, 0, 0)));
}

TEST(Draw, EllipseTessellationStaysOnTheEllipse) {
  kxp::RecordingDraw rec;
  rec.setDeviation(0.001);
  // The major radius is 10 and the ratio 0.3, so the minor radius is 3. That gives the divisors
  // 100 and 9 in the loop below.
  ZcDbEllipse e(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 0, 1), ZcGeVector3d(10, 0, 0), 0.3, 0.0, std::numbers::pi);
  ASSERT_TRUE(e.worldDraw(&rec));
  const auto* pl = rec.first(GiCall::Polyline);
  ASSERT_NE(pl, nullptr);
  ASSERT_GT(pl->points.size(), 20u);
  EXPECT_TRUE(Near(pl->points.front(), ZcGePoint3d(10, 0, 0)));
  EXPECT_TRUE(Near(pl->points.back(), ZcGePoint3d(-10, 0, 0)));
  for (std::size_t i = 0; i + 1 < pl->points.size(); ++i) {
    // Vertices on the ellipse, chord middles within the deviation.
    const ZcGePoint3d& p = pl->points[i];
    EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 9, 1.0, 1e-9);
    const ZcGePoint3d m = p + (pl->points[i + 1] - p) * 0.5;
    EXPECT_LT(kxtest::DistanceToCurve(e, m), 0.0011);
  }
}

TEST(Draw, PointFiguresFollowPdmodeAndPdsize) {
  ZcDbDatabase db;
  ZcDbDatabase* old = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(&db);
  // PDMODE adds 32 for a circle and 64 for a square to a base figure. So 34 is the plus of two
  // lines with a circle, 66 the plus with a square (2 + 1 polylines), and 97 a square and a circle
  // around figure 1, which draws nothing.
  struct Case {
    int mode;
    int polylines, circles, polypoints;
  } cases[] = {
      {0, 0, 0, 1}, {1, 0, 0, 0}, {2, 2, 0, 0}, {3, 2, 0, 0}, {4, 1, 0, 0}, {34, 2, 1, 0}, {66, 3, 0, 0}, {97, 1, 1, 0},
  };
  kxp::RecordingDraw rec;
  for (const Case& c : cases) {
    db.setPdmode(c.mode);
    db.setPdsize(2.0);
    rec.clear();
    ZcDbPoint p(ZcGePoint3d(2, 3, 0));
    EXPECT_TRUE(p.worldDraw(&rec)) << c.mode;
    EXPECT_EQ(rec.count(GiCall::Polyline), c.polylines) << c.mode;
    EXPECT_EQ(rec.count(GiCall::Circle), c.circles) << c.mode;
    EXPECT_EQ(rec.count(GiCall::Polypoint), c.polypoints) << c.mode;
    if (c.mode == 3) {
      // The x: diagonals of the square of side 2 around the point.
      const auto* d = rec.first(GiCall::Polyline);
      EXPECT_TRUE(Near(d->points[0], ZcGePoint3d(1, 2, 0)));
      EXPECT_TRUE(Near(d->points[1], ZcGePoint3d(3, 4, 0)));
    }
    if (c.mode == 34) {
      // The size is the full width of the figure, so 2.0 gives a radius of 1.
      EXPECT_NEAR(rec.first(GiCall::Circle)->radius, 1.0, 1e-12);
    }
  }
  // A size relative to the view: world drawing defers to the viewport drawing.
  db.setPdmode(32);
  db.setPdsize(-10);
  rec.clear();
  ZcDbPoint p(ZcGePoint3d(0, 0, 0));
  EXPECT_FALSE(p.worldDraw(&rec));
  EXPECT_EQ(rec.calls().size(), 0u);
  rec.drawTopLevel(&p);
  ASSERT_EQ(rec.count(GiCall::Circle), 1);
  EXPECT_GT(rec.first(GiCall::Circle)->radius, 0.0);
  // This must come before db goes out of scope, or the host would keep a pointer to a destroyed
  // database.
  zcdbHostApplicationServices()->setWorkingDatabase(old);
}

TEST(Listing, GoesToTheCommandLine) {
  // It is static because a lambda without captures can still name it.
  static std::wstring text;
  text.clear();
  auto old = kxp::SetCommandLinePrintHook([](const wchar_t* t) { text += t; });
  ZcDbArc arc(ZcGePoint3d(1, 2, 0), 3, 0, std::numbers::pi / 2);
  arc.list();
  kxp::SetCommandLinePrintHook(old);
  EXPECT_NE(text.find(L"center point"), std::wstring::npos);
  EXPECT_NE(text.find(L"X=1.0000"), std::wstring::npos);
  EXPECT_NE(text.find(L"90.0000"), std::wstring::npos);  // end angle in degrees
}

}  // namespace
