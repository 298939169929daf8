// Sampling of a profile and the offset profile: stations by step and at the
// geometry, the sampling ranges, refused steps, and the offset profile's
// line equal to its source's raised by the height inside its range.
#include "KxDbProfile.h"
#include "KxRsProfilePVI.h"

#include <KxDbAlignment.h>
#include <ProfileTestKit.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <db/Database.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>
#include <appearance/KxStNoValue.h>

namespace {

std::unique_ptr<KxDbProfile> DpStraight(double x0, double y0, double x1, double y1) {
  auto p = std::make_unique<KxDbProfile>();
  p->pviAppend(x0, y0);
  p->pviAppend(x1, y1);
  return p;
}

// (0, 100) - (100, 104) - (200, 101) - (300, 107) - (400, 103), a curve of
// the kind at the second PVI, a parabola at the third and a circle at the
// fourth.
std::unique_ptr<KxDbProfile> DpSource(int kind) {
  auto p = std::make_unique<KxDbProfile>();
  const double xs[] = {0, 100, 200, 300, 400}, ys[] = {100, 104, 101, 107, 103};
  for (int i = 0; i < 5; ++i) p->pviAppend(xs[i], ys[i]);
  if (kind == 3) EXPECT_EQ(p->pviAt(1)->setCurve(3, 0, 30.0, 50.0, 0), 1);
  else EXPECT_EQ(p->pviAt(1)->setCurve(kind, 0, 60.0, 0, 0), 1);
  EXPECT_EQ(p->pviAt(2)->setCurve(2, 0, 40.0, 0, 0), 1);
  EXPECT_EQ(p->pviAt(3)->setCurve(1, 0, 50.0, 0, 0), 1);
  return p;
}

ZcGeDoubleArray DpStations(const ZcGePoint2dArray& points) {
  ZcGeDoubleArray out;
  for (int i = 0; i < points.length(); ++i) out.append(points[i].x);
  return out;
}

TEST(ProfileSampling, StationsByStepAndAtTheGeometry) {
  auto line = DpStraight(0, 100, 100, 110);
  ZcGePoint2dArray pts;
  ASSERT_EQ(line->getProfileSamplePoints(KxPf::kSampleByStep, 10.0, pts, 0.0, 35.0, nullptr), 1);
  const ZcGeDoubleArray s = DpStations(pts);
  ASSERT_EQ(s.length(), 5);
  const double expected[] = {0, 10, 20, 30, 35};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(s[i], expected[i]);
    EXPECT_NEAR(pts[i].y, 100.0 + 0.1 * expected[i], 1e-12);
  }

  // One inner PVI with a curve from 40 to 60, no alignment: its first and
  // last PVI and the curve every 10.
  KxDbProfile curved;
  curved.pviAppend(0, 100);
  curved.pviAppend(50, 105);
  curved.pviAppend(100, 100);
  ASSERT_EQ(curved.pviAt(1)->setCurve(2, 0, 20.0, 0, 0), 1);
  ASSERT_EQ(
      curved.getProfileSamplePoints(KxPf::kSampleAtGeometry, 10.0, pts, KxSt::kNoValue, KxSt::kNoValue, nullptr), 1);
  const ZcGeDoubleArray g = DpStations(pts);
  const double geo[] = {0, 40, 50, 60, 100};
  ASSERT_EQ(g.length(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(g[i], geo[i], 1e-9);

  // A range drops what lies outside and adds its ends.
  ASSERT_EQ(curved.getProfileSamplePoints(KxPf::kSampleAtGeometry, 10.0, pts, 45.0, 100.0, nullptr), 1);
  EXPECT_EQ(pts.first().x, 45.0);
  EXPECT_EQ(pts.length(), 4);  // 45, 50, 60, 100

  // Stations equal within the tolerance collapse into one point.
  ASSERT_EQ(line->getProfileSamplePoints(KxPf::kSampleByStep, 50.0, pts, 0.0, 50.0 + 1e-12, nullptr), 1);
  EXPECT_EQ(pts.length(), 2);
}

TEST(ProfileSampling, StepsThatCannotMoveOnAreRefused) {
  auto line = DpStraight(0, 100, 100, 110);
  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(1, 1));
  for (double step : {0.0, -10.0, std::nan("")}) {
    for (KxPf::ProfileSamplePointType type : {KxPf::kSampleByStep, KxPf::kSampleAtGeometry}) {
      EXPECT_EQ(line->getProfileSamplePoints(type, step, pts, KxSt::kNoValue, KxSt::kNoValue, nullptr), 0);
      EXPECT_TRUE(pts.isEmpty());
    }
  }
}

// Sampling at the geometry with an alignment: a profile in a drawing whose
// alignment runs straight to `curveStart`, turns through a circular curve
// of length `curveLength` and runs straight again.
class ProfileSamplingRanges : public pfkit::DrawingTest {
protected:
  ZcDbObjectId alignmentWithCurve(double curveStart, double curveLength) {
    auto* alignment = new KxDbAlignment();
    KxRsAlignmentPlan& plan = alignment->plan();
    const ZcGePoint2d s(curveStart, 0.0), c(curveStart, 100.0);
    ZcGePoint2d e = s;
    const double sweep = curveLength / 100.0;
    e.rotateBy(sweep, c);
    EXPECT_EQ(plan.append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 0), s)), 1);
    EXPECT_EQ(plan.append(new KxRsPlanEntityCurve(s, c, e, 0)), 1);
    EXPECT_EQ(plan.append(new KxRsPlanEntityTangent(e, e + ZcGeVector2d(std::cos(sweep), std::sin(sweep)) * 200.0)), 1);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, alignment), Zcad::eOk);
    alignment->close();
    return id;
  }
};

// The curve ranges of the PVIs come first, then the alignment's curve, each
// sampled every 10: a range that starts inside an earlier one widens it;
// ranges are not merged with each other afterwards, even when a later
// range bridges them.
TEST_F(ProfileSamplingRanges, RangesMergeOnlyWhenEntered) {
  struct Pvi {
    double station, elevation, curveLength;
  };
  struct Case {
    std::vector<Pvi> pvis;
    double curveStart, curveLength;
    std::vector<double> stations;
  };
  const Case cases[] = {
      // [40, 60] and then [55, 70] become [40, 70]: no 55 or 65.
      {{{0, 100, 0}, {50, 105, 20}, {200, 100, 0}}, 55, 15, {0, 40, 50, 60, 70, 200}},
      // [40, 60] and [75, 90] apart, then [58, 77] widens the first to
      // [40, 77]; [75, 90] keeps its own stations 75, 85 and 90.
      {{{0, 100, 0}, {50, 105, 20}, {82.5, 103, 15}, {200, 100, 0}}, 58, 19,
       {0, 40, 50, 60, 70, 75, 77, 85, 90, 200}},
  };
  for (const Case& c : cases) {
    KxDbProfile profile;
    profile.setAlignmentId(alignmentWithCurve(c.curveStart, c.curveLength));
    for (const Pvi& p : c.pvis) ASSERT_NE(profile.pviAppend(p.station, p.elevation), nullptr);
    for (int i = 0; i < profile.pviCount(); ++i) {
      if (c.pvis[i].curveLength > 0) {
        ASSERT_EQ(profile.pviAt(i)->setCurve(2, 0, c.pvis[i].curveLength, 0, 0), 1);
      }
    }
    ZcGePoint2dArray pts;
    ASSERT_EQ(
        profile.getProfileSamplePoints(KxPf::kSampleAtGeometry, 10.0, pts, KxSt::kNoValue, KxSt::kNoValue, nullptr),
        1);
    const ZcGeDoubleArray got = DpStations(pts);
    ASSERT_EQ(got.length(), static_cast<int>(c.stations.size())) << c.curveStart;
    for (int i = 0; i < got.length(); ++i) EXPECT_NEAR(got[i], c.stations[i], 1e-9) << i;
  }
}

// A step tiny against its range would walk on for ever (and fill memory):
// such a sampling is refused.
TEST(ProfileSampling, StepTooSmallForItsRangeIsRefused) {
  auto line = DpStraight(0, 100, 1000, 110);
  ZcGePoint2dArray pts;
  pts.append(ZcGePoint2d(1, 1));
  EXPECT_EQ(line->getProfileSamplePoints(KxPf::kSampleByStep, 1e-12, pts, 0.0, 1000.0, nullptr), 0);
  EXPECT_TRUE(pts.isEmpty());
  KxDbProfile curved;
  curved.pviAppend(0, 100);
  curved.pviAppend(500, 105);
  curved.pviAppend(1000, 100);
  ASSERT_EQ(curved.pviAt(1)->setCurve(2, 0, 200.0, 0, 0), 1);
  EXPECT_EQ(
      curved.getProfileSamplePoints(KxPf::kSampleAtGeometry, 1e-12, pts, KxSt::kNoValue, KxSt::kNoValue, nullptr), 0);
  EXPECT_TRUE(pts.isEmpty());
  // An infinite step takes the start and the end.
  ASSERT_EQ(line->getProfileSamplePoints(KxPf::kSampleByStep, HUGE_VAL, pts, 0.0, 1000.0, nullptr), 1);
  ASSERT_EQ(pts.length(), 2);
  EXPECT_EQ(pts[0].x, 0.0);
  EXPECT_EQ(pts[1].x, 1000.0);
}

TEST(OffsetProfile, TangentCutAtTheEndOfTheRange) {
  auto source = DpStraight(0, 100, 100, 110);
  KxDbProfile offset;
  offset.setProfileType(KxPf::kProfileOffset);
  offset.setOffsetStartStation(KxSt::kNoValue);
  offset.setOffsetEndStation(50.0);
  offset.setOffset(2.0);
  ASSERT_EQ(offset.calculateOffset(source.get()), 1);
  ASSERT_EQ(offset.pviCount(), 2);
  EXPECT_EQ(offset.pviAt(0)->position(), ZcGePoint2d(0, 102));
  EXPECT_NEAR(offset.pviAt(1)->station(), 50.0, 1e-12);
  EXPECT_NEAR(offset.pviAt(1)->elevation(), 107.0, 1e-12);
}

TEST(OffsetProfile, FollowsTheSourceRaisedInsideItsRange) {
  struct Case {
    int kind;
    double from, to;
  };
  // The no-value mark is a station like any other: as the start it lies
  // below the whole source.
  const Case cases[] = {{1, KxSt::kNoValue, 1000.0}, {2, KxSt::kNoValue, 1000.0}, {3, KxSt::kNoValue, 1000.0},
                        {2, 20.0, 380.0},
                        {1, 110.0, 290.0},  {3, 90.0, 330.0},   {3, 120.0, 330.0}, {1, 180.0, 1000.0},
                        // A range starting exactly where a tangent starts:
                        // that tangent is not cut at the far end.
                        {2, 130.0, 1000.0}};
  for (const Case& c : cases) {
    auto source = DpSource(c.kind);
    KxDbProfile offset;
    offset.setProfileType(KxPf::kProfileOffset);
    offset.setOffsetStartStation(c.from);
    offset.setOffsetEndStation(c.to);
    offset.setOffset(-1.5);
    ASSERT_EQ(offset.calculateOffset(source.get()), 1) << c.kind << " " << c.from;
    const double lo = std::max(c.from, 0.0), hi = std::min(c.to, 400.0);
    EXPECT_NEAR(offset.startStation(), lo, 1e-9);
    EXPECT_NEAR(offset.endStation(), hi, 1e-9);
    for (double x = lo; x <= hi; x += 2.5)
      EXPECT_NEAR(offset.elevationAt(x), source->elevationAt(x) - 1.5, 1e-6) << c.kind << " " << c.from << " " << x;
  }
  // A range that covers a whole curve keeps its kind and projected length
  // at the raised PVI.
  auto source = DpSource(2);
  KxDbProfile offset;
  offset.setProfileType(KxPf::kProfileOffset);
  offset.setOffset(3.0);
  offset.setOffsetStartStation(KxSt::kNoValue);
  offset.setOffsetEndStation(1e6);
  ASSERT_EQ(offset.calculateOffset(source.get()), 1);
  ASSERT_EQ(offset.pviCount(), 5);
  EXPECT_EQ(offset.pviAt(1)->curveType(), KxRsProfilePVI::kCurveParabolic);
  EXPECT_NEAR(offset.pviAt(1)->station(), 100.0, 1e-9);
  EXPECT_NEAR(offset.pviAt(1)->elevation(), 107.0, 1e-9);
  EXPECT_NEAR(offset.pviAt(1)->lengthProjection(), 60.0, 1e-9);
}

TEST(OffsetProfile, RefusalsLeaveNothingOrNoChange) {
  auto source = DpStraight(0, 100, 100, 110);
  KxDbProfile byPVI;  // not an offset profile
  byPVI.pviAppend(0, 1);
  EXPECT_EQ(byPVI.calculateOffset(source.get()), 0);
  EXPECT_EQ(byPVI.pviCount(), 1);
  KxDbProfile offset;
  offset.setProfileType(KxPf::kProfileOffset);
  offset.setOffsetStartStation(200.0);
  offset.setOffsetEndStation(300.0);
  EXPECT_EQ(offset.calculateOffset(source.get()), 0);  // the range misses the source
  EXPECT_EQ(offset.pviCount(), 0);
  EXPECT_EQ(offset.calculateOffset(nullptr), 0);  // no source to open
  // The default range -1e20 ... -1e20 lies below every element: the PVIs
  // are emptied and nothing is rebuilt.
  KxDbProfile byDefault;
  byDefault.setProfileType(KxPf::kProfileOffset);
  byDefault.pviAppend(0, 1);
  EXPECT_EQ(byDefault.calculateOffset(source.get()), 0);
  EXPECT_EQ(byDefault.pviCount(), 0);

  // Consecutive tangents of one grade leave no PVI at their joint.
  KxDbProfile flat;
  flat.pviAppend(0, 100);
  flat.pviAppend(50, 105);
  flat.pviAppend(100, 110);
  KxDbProfile o;
  o.setProfileType(KxPf::kProfileOffset);
  o.setOffsetEndStation(1e6);
  ASSERT_EQ(o.calculateOffset(&flat), 1);
  EXPECT_EQ(o.pviCount(), 2);
}

}  // namespace

namespace {

// A source curve with equal end grades (a parabola read from a drawing
// whose PVI lies on the line of its neighbours) has parallel grade lines:
// the offset profile puts its PVI on the line at the middle of the curve,
// never at a station that is not a number.
TEST(OffsetProfile, CurveWithEqualEndGradesKeepsItsPVIOnTheLine) {
  KxDbProfile source;
  source.pviAppend(0.0, 100.0);
  source.pviAppend(100.0, 110.0);
  source.pviAppend(200.0, 120.0);
  const KxGeParabola straight(ZcGePoint2d(80.0, 108.0), 0.1, 0.1, 40.0);
  const KxGeParabola none(ZcGePoint2d(0.0, 0.0), 0.0, 0.0, 0.0);
  source.pviAt(1)->setData(1, 1, 100.0, 110.0, KxRsProfilePVI::kCurveParabolic, 0, 40.0, 0.0, 0.0, 0.0,
                           ZcGePoint2d(), 0.0, ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue), ZcGeCircArc2d(), straight,
                           none, none);
  ASSERT_NEAR(source.pviAt(1)->curveEndPoint().x, 120.0, 1e-9);
  KxDbProfile offset;
  offset.setProfileType(KxPf::kProfileOffset);
  offset.setOffsetStartStation(KxSt::kNoValue);
  offset.setOffsetEndStation(1e6);
  offset.setOffset(2.0);
  ASSERT_EQ(offset.calculateOffset(&source), 1);
  ASSERT_EQ(offset.pviCount(), 3);
  const double stations[] = {0.0, 100.0, 200.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(offset.pviAt(i)->station(), stations[i], 1e-9) << i;
    EXPECT_NEAR(offset.pviAt(i)->elevation(), 102.0 + 0.1 * stations[i], 1e-9) << i;
  }
}

}  // namespace
