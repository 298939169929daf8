// The placed conventional sign and the geometric helpers of rule-driven
// lines; the offset curve of chains of lines and arcs.
#include "KxGeOffsetCurve3d.h"
#include "KxTpGiTrait.h"

#include <dbent/Line.h>
#include <dbent/Polyline.h>
#include <ge/CircArc3d.h>
#include <ge/CompositeCurve3d.h>
#include <ge/LinearEnt3d.h>
#include <gi/RecordingDraw.h>
#include <gi/TextStyle.h>
#include <primitives/KxGiWorldDraw.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// Reaches the pieces of an offset curve.
class KxGeOffsetCurve3dTesting {
public:
  static int pieceCount(const KxGeOffsetCurve3d& o) { return o.pieceCount(); }
  static const ZcGeCurve3d* curve(const KxGeOffsetCurve3d& o, int i) { return o.piece(i).curve; }
  static const ZcGeCurve3d* untrimmed(const KxGeOffsetCurve3d& o, int i) { return o.piece(i).untrimmed; }
  static bool hasGeometry(const KxGeOffsetCurve3d& o, int i) { return o.piece(i).hasGeometry(); }
  static bool translatePart(const KxGeOffsetCurve3d& o, int i, double from, double to, KxGeImpCurve& result) {
    return o.translatePart(i, from, to, result);
  }
  static KxGeImpSegment3d copyOf(const KxGeOffsetCurve3d& o, int i) { return o.piece(i); }
  static ZcGeCurve3d* curve(KxGeImpSegment3d& piece) { return piece.curve; }
};

namespace {

using OffT = KxGeOffsetCurve3dTesting;

constexpr double kSgPi = std::numbers::pi;

CTpDataTrait SgSign(const std::vector<std::pair<int, std::vector<double>>>& commands) {
  CTpDataTrait sign;
  sign.SetName(L"S");
  for (const auto& [code, values] : commands) {
    ZcArray<double> numbers;
    for (double v : values) numbers.append(v);
    EXPECT_EQ(sign.AddCommand(code, numbers), 1) << code;
  }
  return sign;
}

std::vector<ZcDbEntity*> SgCapture(const KxTpGiTrait& trait) {
  ZcDbLine owner;
  KxGiWorldDraw draw(&owner);
  EXPECT_TRUE(trait.draw(&draw));
  ZcDbVoidPtrArray list;
  draw.entityArray(list);
  std::vector<ZcDbEntity*> out;
  for (int i = 0; i < list.length(); ++i) out.push_back(static_cast<ZcDbEntity*>(list[i]));
  return out;
}

void SgFree(std::vector<ZcDbEntity*>& ents) {
  for (ZcDbEntity* e : ents) delete e;
  ents.clear();
}

TEST(ConventionalSign, WidePolygonIsAnOpenPolylineThroughTheFirstTwoPointsAgain) {
  KxTpGiTrait trait(SgSign({{7, {0.5}}, {12, {0, 0, 1, 0, 1, 1}}}));
  trait.scale = 2.0;
  std::vector<ZcDbEntity*> ents = SgCapture(trait);
  ASSERT_EQ(ents.size(), 1u);
  auto* pl = ZcDbPolyline::cast(ents[0]);
  ASSERT_NE(pl, nullptr);
  // Width 0.5 / scale 2 in sign units; the transform scales it back to 0.5.
  const ZcGePoint2d expected[] = {{0, 0}, {2, 0}, {2, 2}, {0, 0}, {2, 0}};
  ASSERT_EQ(pl->numVerts(), 5u);
  EXPECT_FALSE(pl->isClosed());
  for (unsigned int i = 0; i < 5; ++i) {
    ZcGePoint2d p;
    pl->getPointAt(i, p);
    EXPECT_NEAR(p.x, expected[i].x, 1e-12) << i;
    EXPECT_NEAR(p.y, expected[i].y, 1e-12) << i;
    double sw = 0, ew = 0;
    pl->getWidthsAt(i, sw, ew);
    EXPECT_NEAR(sw, 0.5, 1e-12) << i;
  }
  SgFree(ents);

  // Width 0: a polygon; fill on: filled whatever the width.
  for (const auto& commands : {std::vector<std::pair<int, std::vector<double>>>{{12, {0, 0, 1, 0, 1, 1}}},
                               std::vector<std::pair<int, std::vector<double>>>{
                                   {6, {1}}, {7, {0.5}}, {12, {0, 0, 1, 0, 1, 1}}}}) {
    kxp::RecordingDraw rec;
    KxTpGiTrait solid(SgSign(commands));
    solid.draw(&rec);
    ASSERT_EQ(rec.count(kxp::GiCall::Polygon), 1);
    EXPECT_EQ(rec.first(kxp::GiCall::Polygon)->points.size(), 3u);
    EXPECT_EQ(rec.first(kxp::GiCall::Polygon)->traits.fillType,
              commands.size() == 1 ? kZcGiFillNever : kZcGiFillAlways);
  }
}

TEST(ConventionalSign, CirclesTextsAndTheTraitsLeftBehind) {
  // A wide circle: a closed polyline of two half-circle bulges.
  {
    kxp::RecordingDraw rec;
    KxTpGiTrait wide(SgSign({{7, {0.2}}, {14, {0, 0, 1}}}));
    wide.draw(&rec);
    EXPECT_EQ(rec.count(kxp::GiCall::Circle), 0);
    ASSERT_EQ(rec.count(kxp::GiCall::Pline), 1);
    KxTpGiTrait filled(SgSign({{6, {1}}, {7, {0.2}}, {14, {0, 0, 1}}}));
    rec.clear();
    filled.draw(&rec);
    EXPECT_EQ(rec.count(kxp::GiCall::Circle), 1);
  }
  // Alignment code 4: the base point moves left by the width and down by
  // half the height of the text.
  {
    CTpDataTrait sign;
    sign.SetName(L"T");
    CTpDataTraitTextStyle style;
    style.height = 2.0;
    style.widthFactor = 1.0;
    style.fontFileName = L"../../etc/txt.shx";
    ASSERT_EQ(sign.AddCommand(22, &style), 1);
    CTpDataTraitText text;
    text.text = L"00000";
    text.alignment = 4;
    ASSERT_EQ(sign.AddCommand(20, &text), 1);
    kxp::RecordingDraw rec;
    KxTpGiTrait trait(sign);
    trait.draw(&rec);
    const kxp::RecordedCall* call = rec.first(kxp::GiCall::StyledText);
    ASSERT_NE(call, nullptr);
    ZcGiTextStyle measure;
    measure.setTextSize(2.0);
    const ZcGePoint2d ext = measure.extents(L"00000", false, -1, false);
    EXPECT_NEAR(call->points[0].x, -ext.x, 1e-9);
    EXPECT_NEAR(call->points[0].y, -ext.y / 2.0, 1e-9);
    // The text style takes the sign's font file name as it is given.
    ASSERT_TRUE(call->style);
    EXPECT_STREQ(call->style->fileName(), L"../../etc/txt.shx");
  }
  // Upright text against a direction of 180 degrees: turned by pi.
  {
    CTpDataTrait sign;
    sign.SetName(L"U");
    int on = 1;
    ASSERT_EQ(sign.AddCommand(23, &on), 1);
    CTpDataTraitText text;
    text.text = L"A";
    ASSERT_EQ(sign.AddCommand(20, &text), 1);
    kxp::RecordingDraw rec;
    KxTpGiTrait trait(sign);
    trait.directionAngle = kSgPi;
    trait.draw(&rec);
    EXPECT_EQ(rec.count(kxp::GiCall::PushModelTransform), 2);
  }
  // A colour command changes the traits only while the sign draws.
  {
    kxp::RecordingDraw rec;
    ZcCmEntityColor before;
    before.setColorIndex(5);
    rec.subEntityTraits().setTrueColor(before);
    KxTpGiTrait trait(SgSign({{8, {1}}, {10, {0, 0, 1, 0}}}));
    trait.draw(&rec);
    EXPECT_EQ(rec.subEntityTraits().trueColor().colorIndex(), 5);
  }
}

// A line command draws one line: 10 from its first point to its second, 11
// from the current point to its first; further points are not used.
TEST(ConventionalSign, LineCommandsDrawOneLine) {
  const struct {
    std::vector<std::pair<int, std::vector<double>>> commands;
    std::vector<ZcGePoint2d> line;
  } cases[] = {
      {{{10, {0, 0, 1, 0, 1, 1}}}, {{0, 0}, {1, 0}}},
      {{{9, {2, 3}}, {11, {4, 3, 5, 5}}}, {{2, 3}, {4, 3}}},
  };
  for (const auto& c : cases) {
    KxTpGiTrait trait(SgSign(c.commands));
    std::vector<ZcDbEntity*> ents = SgCapture(trait);
    ASSERT_EQ(ents.size(), 1u);
    auto* pl = ZcDbPolyline::cast(ents[0]);
    ASSERT_NE(pl, nullptr);
    ASSERT_EQ(pl->numVerts(), c.line.size());
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      ZcGePoint2d p;
      pl->getPointAt(i, p);
      EXPECT_TRUE(p.isEqualTo(c.line[i])) << i;
    }
    SgFree(ents);
  }
}

TEST(ConventionalSign, ArcBulgeAndArcFromChordAreInverse) {
  const ZcGeCircArc3d quarter(ZcGePoint3d::kOrigin, ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1.0, 0.0, kSgPi / 2);
  double bulge = 0.0;
  ASSERT_TRUE(arcBulge(quarter, bulge));
  EXPECT_NEAR(bulge, 0.414214, 1e-6);
  const ZcGeCircArc3d down(ZcGePoint3d::kOrigin, -ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 1.0, 0.0, kSgPi / 2);
  arcBulge(down, bulge);
  EXPECT_NEAR(bulge, -0.414214, 1e-6);

  ZcGeCircArc3d arc;
  ASSERT_TRUE(arcFromChord(arc, ZcGeLineSeg3d(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, 0, 0)), 1.0));
  EXPECT_TRUE(arc.center().isEqualTo(ZcGePoint3d(1, 0, 0)));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  // The arc runs from the chord's start to its end.
  EXPECT_TRUE(arc.startPoint().isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(arc.endPoint().isEqualTo(ZcGePoint3d(2, 0, 0)));

  const ZcGeLineSeg3d chord(ZcGePoint3d(1, 2, 0), ZcGePoint3d(4, -1, 0));
  for (double b : {0.1, 0.5, 1.0, 2.5, -0.1, -0.7, -1.0, -3.0}) {
    ZcGeCircArc3d made;
    ASSERT_TRUE(arcFromChord(made, chord, b)) << b;
    double back = 0.0;
    arcBulge(made, back);
    EXPECT_NEAR(back, b, 1e-9) << b;
    EXPECT_TRUE(made.startPoint().isEqualTo(chord.startPoint())) << b;
    EXPECT_TRUE(made.endPoint().isEqualTo(chord.endPoint())) << b;
  }
  ZcGeCircArc3d kept;
  EXPECT_FALSE(arcFromChord(kept, ZcGeLineSeg3d(ZcGePoint3d(1, 1, 0), ZcGePoint3d(1, 1, 0)), 0.5));
}

ZcGeCompositeCurve3d SgPolyline(const std::vector<ZcGePoint3d>& points) {
  std::vector<std::unique_ptr<ZcGeLineSeg3d>> lines;
  ZcGeVoidPointerArray list;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    lines.push_back(std::make_unique<ZcGeLineSeg3d>(points[i], points[i + 1]));
    list.append(lines.back().get());
  }
  return ZcGeCompositeCurve3d(list);
}

TEST(ConventionalSign, ThinningOfStraightRuns) {
  struct Case {
    bool byAngle;
    double threshold;
    std::vector<ZcGePoint3d> points;
    int pieces;
  };
  const Case cases[] = {
      {true, 0.1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1},
      {true, 0.1, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 2},
      {true, 0.1, {{0, 0, 0}, {1, 0, 0}, {2, 0.05, 0}, {3, 0.05, 0}}, 1},
      {false, 3.0, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 1},
      {false, 2.0, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 2},
  };
  for (const Case& c : cases) {
    ZcGeCompositeCurve3d chain = SgPolyline(c.points);
    if (c.byAngle) optimizeByAngle(chain, c.threshold);
    else optimizeByDistance(chain, c.threshold);
    EXPECT_EQ(chain.numCurves(), c.pieces);
    // The run keeps its ends.
    EXPECT_TRUE(static_cast<const ZcGeLineSeg3d*>(chain.curveAt(0))->startPoint().isEqualTo(c.points.front()));
    EXPECT_TRUE(static_cast<const ZcGeLineSeg3d*>(chain.curveAt(chain.numCurves() - 1))
                    ->endPoint()
                    .isEqualTo(c.points.back()));
  }
}

// --- the offset curve ---

double SgDistanceToLine(const ZcGePoint3d& p, const ZcGePoint3d& a, const ZcGePoint3d& b) {
  const ZcGeVector3d d = (b - a).normal();
  const ZcGeVector3d v = p - a;
  return std::abs(v.x * d.y - v.y * d.x);
}

TEST(OffsetCurve, DistanceZeroIsTheIdentity) {
  const std::vector<ZcGePoint3d> pts = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {3, 8, 0}};
  const ZcGeCompositeCurve3d chain = SgPolyline(pts);
  KxGeOffsetCurve3d offset(chain, 0.0);
  ASSERT_EQ(OffT::pieceCount(offset), 3);
  for (int i = 0; i < 3; ++i) {
    const KxGeImpCurve c = KxGeImpCurve::fromCurve(OffT::curve(offset, i));
    EXPECT_TRUE(c.pointAt(c.lo).isEqualTo(pts[i])) << i;
    EXPECT_TRUE(c.pointAt(c.hi).isEqualTo(pts[i + 1])) << i;
  }
}

TEST(OffsetCurve, ParallelLinesMeetAtCornersAtTheDistanceFromBothSources) {
  const std::vector<ZcGePoint3d> pts = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {3, 8, 0}};
  const ZcGeCompositeCurve3d chain = SgPolyline(pts);
  for (double d : {1.0, -1.0, 0.5, -2.0}) {
    KxGeOffsetCurve3d offset(chain, d);
    for (int i = 0; i < 3; ++i) {
      const KxGeImpCurve c = KxGeImpCurve::fromCurve(OffT::curve(offset, i));
      ASSERT_FALSE(c.isEmpty());
      for (double t : {c.lo, (c.lo + c.hi) / 2, c.hi})
        EXPECT_NEAR(SgDistanceToLine(c.pointAt(t), pts[i], pts[i + 1]), std::abs(d), 1e-9) << d << " " << i;
      // The side: positive to the left of the direction of travel.
      const ZcGeVector3d along = pts[i + 1] - pts[i];
      const ZcGeVector3d to = c.pointAt(c.lo) - pts[i];
      EXPECT_GT((along.x * to.y - along.y * to.x) * d, 0.0);
    }
    // Corners: the end of one piece is the start of the next, at |d| from
    // both source lines.
    for (int i = 0; i + 1 < 3; ++i) {
      const KxGeImpCurve a = KxGeImpCurve::fromCurve(OffT::curve(offset, i));
      const KxGeImpCurve b = KxGeImpCurve::fromCurve(OffT::curve(offset, i + 1));
      const ZcGePoint3d corner = a.pointAt(a.hi);
      EXPECT_TRUE(corner.isEqualTo(b.pointAt(b.lo))) << d << " " << i;
      EXPECT_NEAR(SgDistanceToLine(corner, pts[i], pts[i + 1]), std::abs(d), 1e-9);
      EXPECT_NEAR(SgDistanceToLine(corner, pts[i + 1], pts[i + 2]), std::abs(d), 1e-9);
    }
    // Changing the distance evaluates again; the same distance changes nothing.
    offset.SetOffsetDistance(0.0);
    EXPECT_TRUE(KxGeImpCurve::fromCurve(OffT::curve(offset, 0)).pointAt(0.0).isEqualTo(pts[0]));
  }
}

TEST(OffsetCurve, ArcsTakeRadiusMinusOrPlusTheDistanceAndVanishPastTheCentre) {
  // A counter-clockwise half circle of radius 2 between two lines.
  std::vector<std::unique_ptr<ZcGeCurve3d>> own;
  own.push_back(std::make_unique<ZcGeLineSeg3d>(ZcGePoint3d(-5, 0, 0), ZcGePoint3d(0, 0, 0)));
  own.push_back(std::make_unique<ZcGeCircArc3d>(ZcGePoint3d(0, 0, 0), ZcGePoint3d(2, -2, 0), ZcGePoint3d(4, 0, 0)));
  own.push_back(std::make_unique<ZcGeLineSeg3d>(ZcGePoint3d(4, 0, 0), ZcGePoint3d(4, 5, 0)));
  ZcGeVoidPointerArray list;
  for (auto& c : own) list.append(c.get());
  const ZcGeCompositeCurve3d chain(list);
  for (double d : {0.5, -0.5, 1.5}) {
    KxGeOffsetCurve3d offset(chain, d);
    const KxGeImpCurve arc = KxGeImpCurve::fromCurve(OffT::curve(offset, 1));
    ASSERT_EQ(arc.kind, KxGeImpCurve::kArc);
    EXPECT_NEAR(arc.radius, 2.0 - d, 1e-12) << d;
  }
  // The same half circle given by its centre and the angles pi to 2 pi: its
  // end, moved to the corner with the following line, lies at angle 2 pi,
  // which a point's angle names as 0. It stays past the start, so the
  // points of the source arc map onto the offset arc (centre (2, 0), radius
  // 2 - d); taken as 0, the end would lie before the start and the arc
  // would map nothing.
  own.push_back(std::make_unique<ZcGeCircArc3d>(ZcGePoint3d(2, 0, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis,
                                                2.0, M_PI, 2.0 * M_PI));
  ZcGeVoidPointerArray byAnglesList;
  byAnglesList.append(own[0].get());
  byAnglesList.append(own.back().get());
  byAnglesList.append(own[2].get());
  const ZcGeCompositeCurve3d byAngles(byAnglesList);
  for (double d : {0.5, 1.0}) {
    KxGeOffsetCurve3d offset(byAngles, d);
    for (double angle : {1.25 * M_PI, 1.5 * M_PI, 1.75 * M_PI}) {
      const ZcGePoint3d on(2.0 + 2.0 * std::cos(angle), 2.0 * std::sin(angle), 0.0);
      ZcGePoint3d moved;
      ASSERT_EQ(offset.shift_translate(on, moved), 1) << d << " " << angle;
      EXPECT_TRUE(moved.isEqualTo(ZcGePoint3d(2.0 + (2.0 - d) * std::cos(angle), (2.0 - d) * std::sin(angle), 0.0)))
          << d << " " << angle;
    }
  }
  KxGeOffsetCurve3d past(chain, 2.5);
  EXPECT_FALSE(OffT::hasGeometry(past, 1));
  EXPECT_TRUE(OffT::hasGeometry(past, 0));
  EXPECT_TRUE(OffT::hasGeometry(past, 2));
  // The two lines are joined across the vanished arc.
  const KxGeImpCurve a = KxGeImpCurve::fromCurve(OffT::curve(past, 0));
  const KxGeImpCurve b = KxGeImpCurve::fromCurve(OffT::curve(past, 2));
  EXPECT_TRUE(a.pointAt(a.hi).isEqualTo(b.pointAt(b.lo)));
}

TEST(OffsetCurve, ZeroLengthAndSwallowedPiecesAreGone) {
  // A zero-length piece: empty, the rest joined.
  const ZcGeCompositeCurve3d withPoint =
      SgPolyline({{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 6, 0}});
  KxGeOffsetCurve3d a(withPoint, 1.0);
  EXPECT_TRUE(OffT::hasGeometry(a, 0));
  EXPECT_FALSE(OffT::hasGeometry(a, 1));
  KxGeImpCurve part;
  EXPECT_FALSE(OffT::translatePart(a, 1, 0.0, 1.0, part));
  const KxGeImpCurve firstPiece = KxGeImpCurve::fromCurve(OffT::curve(a, 0));
  EXPECT_TRUE(firstPiece.pointAt(firstPiece.hi).isEqualTo(ZcGePoint3d(9, 1, 0)));

  // A short piece between two sharp corners, offset inwards by more than it
  // carries: emptied, its neighbours joined directly.
  const ZcGeCompositeCurve3d notch = SgPolyline({{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {0, 0.5, 0}});
  KxGeOffsetCurve3d b(notch, 1.0);
  EXPECT_FALSE(OffT::hasGeometry(b, 1));
  const KxGeImpCurve first = KxGeImpCurve::fromCurve(OffT::curve(b, 0));
  const KxGeImpCurve last = KxGeImpCurve::fromCurve(OffT::curve(b, 2));
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(last.isEmpty());
}

TEST(OffsetCurve, AnArcCarriesItsDirectionOfTravelIntoTheCorners) {
  // A quarter arc turning left, a short straight running on from it and a
  // sharp left turn: offset 1 inwards, the straight (0.5 long) cannot carry
  // the offset and goes; the arc and the last line are joined.
  std::vector<std::unique_ptr<ZcGeCurve3d>> own;
  own.push_back(std::make_unique<ZcGeCircArc3d>(ZcGePoint3d(0, 2, 0), ZcGeVector3d::kZAxis, ZcGeVector3d::kXAxis, 2.0,
                                                1.5 * M_PI, 2.0 * M_PI));
  own.push_back(std::make_unique<ZcGeLineSeg3d>(ZcGePoint3d(2, 2, 0), ZcGePoint3d(2, 2.5, 0)));
  own.push_back(std::make_unique<ZcGeLineSeg3d>(ZcGePoint3d(2, 2.5, 0), ZcGePoint3d(-5, 2.5, 0)));
  ZcGeVoidPointerArray list;
  for (auto& c : own) list.append(c.get());
  const ZcGeCompositeCurve3d chain(list);
  KxGeOffsetCurve3d offset(chain, 1.0);
  EXPECT_TRUE(OffT::hasGeometry(offset, 0));
  EXPECT_FALSE(OffT::hasGeometry(offset, 1));
  ASSERT_TRUE(OffT::hasGeometry(offset, 2));
  const KxGeImpCurve arc = KxGeImpCurve::fromCurve(OffT::curve(offset, 0));
  const KxGeImpCurve last = KxGeImpCurve::fromCurve(OffT::curve(offset, 2));
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  // The arc of radius 1 meets the line y = 1.5 at x = sqrt(0.75).
  EXPECT_TRUE(arc.pointAt(arc.hi).isEqualTo(last.pointAt(last.lo)));
  EXPECT_TRUE(last.pointAt(last.lo).isEqualTo(ZcGePoint3d(std::sqrt(0.75), 1.5, 0)));
}

TEST(OffsetCurve, PartsOfTheSourceMapOntoTheirOwnOffsetPiece) {
  const ZcGeCompositeCurve3d chain = SgPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  KxGeOffsetCurve3d offset(chain, 1.0);
  // A part ending exactly on the vertex stays on the first piece, and
  // reaches the corner of the offset.
  ZcGeCurve3d* result = nullptr;
  ASSERT_EQ(offset.shift_translate(ZcGeLineSeg3d(ZcGePoint3d(5, 0, 0), ZcGePoint3d(10, 0, 0)), result), 1);
  ASSERT_NE(result, nullptr);
  ZcGeInterval interval;
  ZcGePoint3d s, e;
  result->getInterval(interval, s, e);
  EXPECT_TRUE(s.isEqualTo(ZcGePoint3d(5, 1, 0)));
  EXPECT_TRUE(e.isEqualTo(ZcGePoint3d(9, 1, 0)));
  delete result;
  ZcGePoint3d moved;
  ASSERT_EQ(offset.shift_translate(ZcGePoint3d(10, 4, 0), moved), 1);
  EXPECT_TRUE(moved.isEqualTo(ZcGePoint3d(9, 4, 0)));
  // A point whose parameter falls in the trimmed-away part: none.
  EXPECT_EQ(offset.shift_translate(ZcGePoint3d(10, 0.5, 0), moved), 0);
}

TEST(OffsetCurve, PiecesAreHostCurvesOnTheirSourceParameters) {
  // Offset to the right of an L turning left: the corner lies outside, so the
  // first piece is extended past its end and the second before its start.
  const ZcGeCompositeCurve3d chain = SgPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  KxGeOffsetCurve3d offset(chain, -1.0);
  ASSERT_EQ(OffT::pieceCount(offset), 2);
  const ZcGeCurve3d* first = OffT::curve(offset, 0);
  const ZcGeCurve3d* second = OffT::curve(offset, 1);
  ASSERT_TRUE(first != nullptr && first->type() == ZcGe::kLineSeg3d);
  ASSERT_TRUE(second != nullptr && second->type() == ZcGe::kLineSeg3d);
  ZcGeInterval a, b;
  first->getInterval(a);
  second->getInterval(b);
  // The corner (11, -1) is at 1.1 along the first source piece and -0.1 along the second.
  EXPECT_NEAR(a.lowerBound(), 0.0, 1e-12);
  EXPECT_NEAR(a.upperBound(), 1.1, 1e-12);
  EXPECT_NEAR(b.lowerBound(), -0.1, 1e-12);
  EXPECT_NEAR(b.upperBound(), 1.0, 1e-12);
  // A parameter names the point beside the source point of the same parameter.
  EXPECT_TRUE(first->evalPoint(0.5).isEqualTo(ZcGePoint3d(5, -1, 0)));
  EXPECT_TRUE(second->evalPoint(0.5).isEqualTo(ZcGePoint3d(11, 5, 0)));
  // The piece as first built keeps the source interval.
  ZcGeInterval built;
  OffT::untrimmed(offset, 0)->getInterval(built);
  EXPECT_EQ(built.lowerBound(), 0.0);
  EXPECT_EQ(built.upperBound(), 1.0);
  // Copies of a piece own their own curves.
  KxGeImpSegment3d copy = OffT::copyOf(offset, 0);
  ASSERT_NE(OffT::curve(copy), first);
  OffT::curve(copy)->setInterval(ZcGeInterval(0.0, 0.5));
  first->getInterval(a);
  EXPECT_NEAR(a.upperBound(), 1.1, 1e-12);
}

}  // namespace

namespace {

// The sign's transform for normals of every direction: a right-handed frame
// whose plane is the one through the position perpendicular to the normal,
// the sign turned within that plane and scaled uniformly. For the Z normal it
// is position + R(direction + sign angle) * scale * (p + offset).
TEST(ConventionalSign, TransformKeepsTheSignInItsPlaneRightHandedAndToScale) {
  CTpDataTrait sign;
  const double angle = kSgPi / 3 + kSgPi / 12;
  const ZcGeVector3d normals[] = {ZcGeVector3d(0, 0, 1), ZcGeVector3d(0, 0, -1), ZcGeVector3d(1, 0, 0),
                                  ZcGeVector3d(0, 1, 1).normal(), ZcGeVector3d(1, 1, 1).normal()};
  for (const ZcGeVector3d& n : normals) {
    SCOPED_TRACE(testing::Message() << n.x << "," << n.y << "," << n.z);
    KxTpGiTrait t(sign);
    t.normal = n;
    t.position = ZcGePoint3d(5, 6, 7);
    t.directionAngle = kSgPi / 3;
    t.signAngle = kSgPi / 12;
    t.scale = 2.0;
    t.offset = ZcGeVector2d(0.5, -1.0);
    const ZcGeMatrix3d m = t.signTransform();
    const ZcGePoint3d o = m * ZcGePoint3d(-0.5, 1.0, 0.0);  // the offset cancelled: the position
    EXPECT_NEAR(o.distanceTo(t.position), 0.0, 1e-9);
    const ZcGeVector3d a = m * ZcGePoint3d(0.5, 1.0, 0.0) - o, b = m * ZcGePoint3d(-0.5, 2.0, 0.0) - o;
    const ZcGeVector3d c = m * ZcGePoint3d(-0.5, 1.0, 1.0) - o;
    // Uniform scale, right-handed and not collapsed: det = scale^3.
    EXPECT_NEAR(a.length(), 2.0, 1e-9);
    EXPECT_NEAR(b.length(), 2.0, 1e-9);
    EXPECT_NEAR(a.dotProduct(b.crossProduct(c)), 8.0, 1e-9);
    // The sign's plane is perpendicular to the normal.
    EXPECT_NEAR(a.dotProduct(n), 0.0, 1e-9);
    EXPECT_NEAR(b.dotProduct(n), 0.0, 1e-9);
    // A point of the sign lands at its scaled distance from the position.
    const ZcGePoint3d p(1.0, 2.0, 0.0);
    EXPECT_NEAR((m * p - t.position).length(), 2.0 * std::hypot(1.5, 1.0), 1e-9);
    if (n.z == 1.0) {
      const double x = 2.0 * 1.5, y = 2.0 * 1.0;
      const ZcGePoint3d want(5 + x * std::cos(angle) - y * std::sin(angle),
                             6 + x * std::sin(angle) + y * std::cos(angle), 7);
      EXPECT_NEAR((m * p).distanceTo(want), 0.0, 1e-9);
    }
  }
}

}  // namespace
