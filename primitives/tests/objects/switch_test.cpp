// The railway switch: branches, frog mark and hand, the symbol drawing with
// its worked values, exploding, models, editing, listing and filing with
// its older versions.
#include <primitives/KxDbSwitch.h>
#include <primitives/KxObServices.h>

#include <db/MemoryDwgFiler.h>
#include <db/GeDwgIO.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <dbent/Text.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>
#include <mfc/Guid.h>
#include <rx/ModuleLoader.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {


// Runs the railway switch entity through its public interface against an open drawing and compares
// the outcome with worked coordinates, entity counts and filed bytes. Modules are loaded once for
// the suite, while a fresh drawing is opened before each test and closed after it, because text
// styles and the output scale are looked up through the working database. Helpers set and read
// branches as plain vectors, so expectations can be written as points. Drawing tests send
// worldDraw into a recorder and pick segments, fills, arcs and texts out of the recorded calls.
// Filing tests write to memory, read into another object and compare the bytes.
class SwitchTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(prtest::kModules.load()); }
  static void TearDownTestSuite() { prtest::kModules.unload(); }
  void SetUp() override { prtest::OpenDrawing(); }
  void TearDown() override { prtest::CloseDrawings(); }
};

// The tolerance is an absolute 1e-9 in drawing units, enough to absorb the rounding left when a
// branch is rebuilt from an angle and a length.
bool Same(const ZcGePoint3d& a, const ZcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// Sets a branch through the public setters: its polar angle (for B, C and D
// relative to A), then its length. A zero branch stays zero, so a branch is
// never set from zero to another vector.
void SetBranch(KxDbSwitch& s, int index, const ZcGeVector2d& v) {
  const double len = v.length();
  // A zero vector has no direction, so angle 0 is passed along and the length of 0 alone makes the
  // branch vanish.
  const double angle = len > 0.0 ? v.angle() : 0.0;
  if (index == KxDbSwitch::A) {
    s.setAngleA(angle);
    s.setLengthA(len);
  } else if (index == KxDbSwitch::B) {
    // The setter takes the angle of A minus the direction of the branch, so a positive relative
    // angle turns clockwise from A. With A at 0.5 and B wanted at direction 0.3, the value passed
    // is 0.2.
    s.setAngleB(s.angleA() - angle);
    s.setLengthB(len);
  } else if (index == KxDbSwitch::C) {
    s.setAngleC(s.angleA() - angle);
    s.setLengthC(len);
  } else {
    s.setAngleD(s.angleA() - angle);
    s.setLengthD(len);
  }
}

// A branch vector from its direction and length.
ZcGeVector2d Branch(const KxDbSwitch& s, int index) {
  double dir = 0.0, len = 0.0;
  if (index == KxDbSwitch::A) {
    dir = s.directionA(), len = s.lengthA();
  } else if (index == KxDbSwitch::B) {
    dir = s.directionB(), len = s.lengthB();
  } else if (index == KxDbSwitch::C) {
    dir = s.directionC(), len = s.lengthC();
  } else {
    dir = s.directionD(), len = s.lengthD();
  }
  // A branch of zero length comes out as the zero vector whatever direction is reported for it, so
  // absent branches can be compared like the others.
  return ZcGeVector2d(std::cos(dir), std::sin(dir)) * len;
}

// Compares the length of the difference, so a wrong direction and a wrong length both show up in a
// single check.
bool Near(const ZcGeVector2d& a, const ZcGeVector2d& b) { return (a - b).length() < 1e-9; }

// The worked example: A = (20, 0), B = (30, 0), C = (30, 2), D = 0.
void MakeExample(KxDbSwitch& s) {
  SetBranch(s, KxDbSwitch::A, ZcGeVector2d(20, 0));
  SetBranch(s, KxDbSwitch::B, ZcGeVector2d(30, 0));
  SetBranch(s, KxDbSwitch::C, ZcGeVector2d(30, 2));
  // D goes to zero here for good, because a later length only scales the vector. Tests that need a
  // D branch therefore have to set their branches without this helper.
  SetBranch(s, KxDbSwitch::D, ZcGeVector2d(0, 0));
}

// The two-point polylines drawn, as (start, end) pairs.
std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> Segments(const kxp::RecordingDraw& rec) {
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> out;
  // The size filter leaves out the three-point offset lines, so the count of the result covers
  // straight strokes only.
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (c->points.size() == 2) out.emplace_back(c->points[0], c->points[1]);
  return out;
}

// The match depends on direction: a segment drawn from q to p does not count as p to q. Expected
// points must follow the order in which the symbol draws them.
bool HasSegment(const std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>>& segments, const ZcGePoint3d& p,
                const ZcGePoint3d& q) {
  for (const auto& [a, b] : segments)
    if (Same(a, p) && Same(b, q)) return true;
  return false;
}

TEST_F(SwitchTest, NewSwitchHasFourUnitBranchesAndSnapsToTheirEnds) {
  KxDbSwitch s(ZcGePoint3d(10, 20, 0), 1);
  EXPECT_EQ(s.isTransit(), 1.0);
  for (int i = KxDbSwitch::A; i <= KxDbSwitch::D; ++i) EXPECT_TRUE(Near(Branch(s, i), ZcGeVector2d(1, 0)));
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  ASSERT_EQ(s.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids),
            Zcad::eOk);
  ASSERT_EQ(snaps.length(), 4);
  // A is stored pointing towards the switch centre, so its end lies at the position minus the
  // vector, 10 - 1 = 9. The other three ends lie at the position plus theirs, 10 + 1 = 11.
  EXPECT_EQ(snaps[0], ZcGePoint3d(9, 20, 0));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(snaps[i], ZcGePoint3d(11, 20, 0));
  SetBranch(s, KxDbSwitch::C, ZcGeVector2d(0, 0));
  // Emptied before the next call so that the count below covers that call alone. With C at zero
  // length, three end points are left out of four.
  snaps.setLogicalLength(0);
  s.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  EXPECT_EQ(snaps.length(), 3);
  snaps.setLogicalLength(0);
  // Node mode yields just the insertion point, with none of the branch ends.
  s.getOsnapPoints(ZcDb::kOsModeNode, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_EQ(snaps[0], ZcGePoint3d(10, 20, 0));

  ZcDbIntArray idx;
  // Moving grip 2 alone leaves the switch where it is. Once index 0 is in the list the whole
  // offset is applied once, z included, giving (11, 21, 1).
  idx.append(2);
  s.moveGripPointsAt(idx, ZcGeVector3d(1, 1, 1));
  EXPECT_EQ(s.position(), ZcGePoint3d(10, 20, 0));
  idx.append(0);
  s.moveGripPointsAt(idx, ZcGeVector3d(1, 1, 1));
  EXPECT_EQ(s.position(), ZcGePoint3d(11, 21, 1));
  EXPECT_EQ(s.izostykColor().isByLayer(), true);
  EXPECT_EQ(s.numberTextStyle(), CString(L"Standard"));
}

TEST_F(SwitchTest, BranchAnglesAndLengths) {
  KxDbSwitch s;
  SetBranch(s, KxDbSwitch::A, ZcGeVector2d(std::cos(0.5), std::sin(0.5)) * 3.0);
  // Only the direction of B changes: 0.5 - 0.2 = 0.3, while its length keeps the constructor's 1.
  s.setAngleB(0.2);
  EXPECT_NEAR(s.directionB(), 0.3, 1e-12);
  EXPECT_NEAR(s.angleB(), 0.2, 1e-12);
  EXPECT_NEAR(s.lengthB(), 1.0, 1e-12);

  KxDbSwitch t;
  SetBranch(t, KxDbSwitch::A, ZcGeVector2d(2, 0));
  SetBranch(t, KxDbSwitch::B, ZcGeVector2d(std::cos(0.3), std::sin(0.3)) * 4.0);
  // Setting the base angle turns the whole switch. A goes from 0 to 1.0 and B from 0.3 to 1.3, so
  // the relative angle of B stays 0 - 0.3 = -0.3.
  t.setBaseAngle(1.0);
  EXPECT_NEAR(t.angleA(), 1.0, 1e-12);
  EXPECT_NEAR(t.directionB(), 1.3, 1e-12);
  EXPECT_NEAR(t.lengthB(), 4.0, 1e-12);
  EXPECT_NEAR(t.angleB(), -0.3, 1e-12);
  // Unlike the base angle, this turns A alone and keeps its length. The check on C at the end
  // depends on that: its direction is still 1.0 although A now points to pi.
  t.setAngleA(std::numbers::pi);
  EXPECT_NEAR(t.baseAngle(), std::numbers::pi, 1e-12);
  EXPECT_NEAR(t.lengthA(), 2.0, 1e-12);

  SetBranch(t, KxDbSwitch::D, ZcGeVector2d(0, 0));
  // A length is applied by scaling the present vector, so a branch of zero length has no direction
  // to grow along and stays at 0.
  t.setLengthD(5.0);
  EXPECT_EQ(t.lengthD(), 0.0);
  t.setLengthC(5.0);
  EXPECT_NEAR(t.lengthC(), 5.0, 1e-12);
  EXPECT_NEAR(t.directionC(), 1.0, 1e-12);  // turned along with the base angle, then scaled
}

// A and B keep the constructor's (1, 0), so C alone decides the mark. A C that rises 1 in 9 gives
// mark 9 and the text 1/9; for type 4 the same C gives 18 and 2/18. The hand is checked for type
// 1, where C above B is left and C below is right, while types 2 and 4 report it as unknown.
TEST_F(SwitchTest, FrogMarkHandAndRailNames) {
  struct Case {
    int kind;
    ZcGeVector2d c;
    long mark;
    const wchar_t* markText;
    KxDbSwitch::SwitchSide side;
  } cases[] = {
      {1, ZcGeVector2d(std::cos(std::atan(1.0 / 9)), std::sin(std::atan(1.0 / 9))), 9, L"1/9", KxDbSwitch::kSideLeft},
      {4, ZcGeVector2d(std::cos(std::atan(1.0 / 9)), std::sin(std::atan(1.0 / 9))), 18, L"2/18",
       KxDbSwitch::kSideUnknown},
      {1, ZcGeVector2d(1, -0.1), 10, L"1/10", KxDbSwitch::kSideRight},
      {1, ZcGeVector2d(1, 0.1), 10, L"1/10", KxDbSwitch::kSideLeft},
      {2, ZcGeVector2d(1, -0.1), 10, L"1/10", KxDbSwitch::kSideUnknown},
      {1, ZcGeVector2d(1, 0), 0, L"1/0", KxDbSwitch::kSideUnknown},  // parallel: no mark, no hand
  };
  for (const Case& c : cases) {
    KxDbSwitch s(ZcGePoint3d(5, 5, 0), 1);
    s.setSwitchType(static_cast<KxDbSwitch::SwitchType>(c.kind));
    SetBranch(s, KxDbSwitch::C, c.c);
    EXPECT_EQ(s.mark(), c.mark) << c.kind << " " << c.c.y;
    EXPECT_EQ(s.markString(), CString(c.markText));
    EXPECT_EQ(s.side(), c.side) << c.kind << " " << c.c.y;
  }
  EXPECT_EQ(KxDbSwitch::railTypeName(KxDbSwitch::kRailNone), CString(L"Не задан"));
  // A value of 7 falls back to the same text as a rail type that is not set.
  EXPECT_EQ(KxDbSwitch::railTypeName(static_cast<KxDbSwitch::RailType>(7)), CString(L"Не задан"));
  EXPECT_EQ(KxDbSwitch::railTypeName(KxDbSwitch::kRailR65), CString(L"Р65"));
}

TEST_F(SwitchTest, DrawingOfTheWorkedExample) {
  KxDbSwitch s(ZcGePoint3d(0, 0, 0), 1);
  MakeExample(s);
  s.setNumber(L"12");
  kxp::RecordingDraw rec;
  EXPECT_TRUE(s.worldDraw(&rec));
  const auto seg = Segments(rec);
  const ZcGePoint3d O(0, 0, 0);
  // The A axis is drawn to O - a, hence -20, and the B and C axes to O + b and O + c.
  EXPECT_TRUE(HasSegment(seg, O, ZcGePoint3d(-20, 0, 0)));
  EXPECT_TRUE(HasSegment(seg, O, ZcGePoint3d(30, 0, 0)));
  EXPECT_TRUE(HasSegment(seg, O, ZcGePoint3d(30, 2, 0)));
  // The mark runs across the direction b - a, here (10, 0), and reaches 1.5 to either side of the
  // centre.
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(0, 1.5, 0), ZcGePoint3d(0, -1.5, 0)));  // centre mark
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-1, 0, 0), ZcGePoint3d(-1, -1.5, 0)));  // tick of 1.5
  // The insulating joint: a bar across the A axis at 10 with caps.
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-10, 0, 0), ZcGePoint3d(-10, 0.8, 0)));
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-10, 0, 0), ZcGePoint3d(-10, -0.8, 0)));
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-9.5, 0.8, 0), ZcGePoint3d(-10.5, 0.8, 0)));
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-9.5, -0.8, 0), ZcGePoint3d(-10.5, -0.8, 0)));
  // The nine are three axes, the centre mark, the tick and the four strokes of the joint.
  EXPECT_EQ(seg.size(), 9u);  // no D axis, no offset or join lines, no marker

  // The hatch: the triangle O, PB, PC.
  ASSERT_EQ(rec.count(kxp::GiCall::Polygon) + rec.count(kxp::GiCall::Shell), 1);
  const kxp::RecordedCall* fill = rec.first(kxp::GiCall::Polygon);
  if (fill == nullptr) fill = rec.first(kxp::GiCall::Shell);
  for (const ZcGePoint3d& p : fill->points)
    EXPECT_TRUE(Same(p, O) || Same(p, ZcGePoint3d(30, 0, 0)) || Same(p, ZcGePoint3d(30, 2, 0)));

  // The number text: centred on the middle of the A axis, hanging below it
  // at a distance of 1 (switch-point side flag set).
  const kxp::RecordedCall* text = rec.first(kxp::GiCall::StyledText);
  if (text == nullptr) text = rec.first(kxp::GiCall::Text);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, L"12");
  // A text with this alignment gets its position computed from the alignment point and the extents
  // of its style. The expected point is therefore taken from a real text entity and not written as
  // numbers. The alignment point is the middle of the A axis, -20 / 2 = -10, lowered by 1.
  ZcDbText probe;  // the same text laid out by the host text entity
  probe.setTextString(L"12");
  probe.setHeight(0.27);
  probe.setHorizontalMode(ZcDb::kTextCenter);
  probe.setVerticalMode(ZcDb::kTextTop);
  probe.setAlignmentPoint(ZcGePoint3d(-10, -1, 0));
  probe.adjustAlignment(zcdbHostApplicationServices()->workingDatabase());
  EXPECT_TRUE(Same(text->points[0], probe.position()));
  EXPECT_LT(text->points[0].y, -1.0);
  EXPECT_NEAR(text->height, 0.27, 1e-12);
}

TEST_F(SwitchTest, OutputScaleSizesTheMarkerMarkTickAndText) {
  // The scale must be set before drawing. It doubles the marker, the centre mark, the length of
  // the tick and the text height, while the joint symbol and the place of the tick along A stay as
  // they were at scale 1.
  kxobSetOutputScale(2.0, zcdbHostApplicationServices()->workingDatabase());
  KxDbSwitch s(ZcGePoint3d(0, 0, 0), 1);
  MakeExample(s);
  s.setShowMarker(1);
  s.setMarkerDistance(1.0);
  s.setShowHatch(0);
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  const auto seg = Segments(rec);
  // The marker starts beyond the unscaled end of A: 20 + 1 x 2 = 22.
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-22, 0, 0), ZcGePoint3d(-20, 0, 0)));  // marker distance 1 x 2
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-22, 0, 0), ZcGePoint3d(-22, 12, 0)));  // stem 6 x 2, towards UCS +Y
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-40, 0, 0), ZcGePoint3d(0, 0, 0)));    // O - s a to O
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(0, 3, 0), ZcGePoint3d(0, -3, 0)));     // centre mark 1.5 x 2
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-1, 0, 0), ZcGePoint3d(-1, -3, 0)));   // tick: same place, 3 long
  EXPECT_TRUE(HasSegment(seg, ZcGePoint3d(-9.5, 0.8, 0), ZcGePoint3d(-10.5, 0.8, 0)));  // fixed size
  const auto arcs = rec.callsOf(kxp::GiCall::Arc);
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_TRUE(Same(arcs[0]->points[0], ZcGePoint3d(-22, 12, 0)));
  // The head of the marker is made of two arcs with opposite directions, a filled sector first and
  // then an open arc without fill. The first is centred on the top of the stem.
  EXPECT_DOUBLE_EQ(arcs[0]->radius, 4.0);
  EXPECT_EQ(arcs[0]->arcType, kZcGiArcSector);
  EXPECT_EQ(arcs[0]->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(arcs[1]->arcType, kZcGiArcSimple);
  EXPECT_EQ(arcs[1]->traits.fillType, kZcGiFillNever);
  EXPECT_TRUE(arcs[1]->direction.isEqualTo(-arcs[0]->direction));
  const kxp::RecordedCall* text = rec.first(kxp::GiCall::StyledText);
  if (text == nullptr) text = rec.first(kxp::GiCall::Text);
  ASSERT_NE(text, nullptr);
  // The default height of 0.27 times the scale of 2.
  EXPECT_NEAR(text->height, 0.54, 1e-12);
  kxobSetOutputScale(1.0, zcdbHostApplicationServices()->workingDatabase());
}

TEST_F(SwitchTest, FourBranchesWithOffsetAndJoinLines) {
  KxDbSwitch s(ZcGePoint3d(100, 50, 0), 1);
  SetBranch(s, KxDbSwitch::A, ZcGeVector2d(20, 0));
  SetBranch(s, KxDbSwitch::B, ZcGeVector2d(30, 1));
  SetBranch(s, KxDbSwitch::C, ZcGeVector2d(30, -1));
  SetBranch(s, KxDbSwitch::D, ZcGeVector2d(30, 3));
  s.setOffsetLines(1);
  s.setOffsetDistance(0.5);
  s.setJoinEnds(1);
  kxp::RecordingDraw rec;
  s.worldDraw(&rec);
  const ZcGePoint3d O(100, 50, 0), PA(80, 50, 0), PB(130, 51, 0), PC(130, 49, 0), PD(130, 53, 0);
  const auto seg = Segments(rec);
  EXPECT_TRUE(HasSegment(seg, O, PD));
  // The joins pair the ends as A with B and C with D, so both need D to be present.
  EXPECT_TRUE(HasSegment(seg, PA, PB));
  EXPECT_TRUE(HasSegment(seg, PC, PD));
  // Two offset lines of three points each, every point 0.5 from its axis.
  std::vector<const kxp::RecordedCall*> offsets;
  // Offset lines are told from the other strokes by their three points: one follows A and then B,
  // the other D and then C.
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline))
    if (c->points.size() == 3) offsets.push_back(c);
  ASSERT_EQ(offsets.size(), 2u);
  auto distanceToLine = [](const ZcGePoint3d& p, const ZcGePoint3d& a, const ZcGePoint3d& b) {
    // The cross product with a unit direction has the perpendicular distance as its length. It
    // carries no sign, so the check holds on whichever side of the axis the line lies.
    return (p - a).crossProduct((b - a).normal()).length();
  };
  EXPECT_NEAR(distanceToLine(offsets[0]->points[0], PA, O), 0.5, 1e-9);
  EXPECT_NEAR(distanceToLine(offsets[0]->points[2], O, PB), 0.5, 1e-9);
  EXPECT_NEAR(distanceToLine(offsets[1]->points[0], O, PD), 0.5, 1e-9);
  EXPECT_NEAR(distanceToLine(offsets[1]->points[2], O, PC), 0.5, 1e-9);

  // A switch without D draws neither the D axis, the offset lines nor the joins.
  SetBranch(s, KxDbSwitch::D, ZcGeVector2d(0, 0));
  // The recorder keeps adding calls, so without clearing it the offset lines of the first drawing
  // would still be found below.
  rec.clear();
  s.worldDraw(&rec);
  const auto without = Segments(rec);
  EXPECT_FALSE(HasSegment(without, PA, PB));
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) EXPECT_EQ(c->points.size(), 2u);
}

TEST_F(SwitchTest, DegenerateBranchesStillDraw) {
  // The constructor's four equal branches: the wedges enclose nothing and the
  // centre-mark direction b - a is zero; the drawing goes through.
  KxDbSwitch s(ZcGePoint3d(3, 4, 0), 1);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(s.worldDraw(&rec));
  // With a and b equal there is no direction to lay the mark across, so it shrinks to a point at
  // the position but is still issued as a segment.
  EXPECT_TRUE(HasSegment(Segments(rec), ZcGePoint3d(3, 4, 0), ZcGePoint3d(3, 4, 0)));  // the zero centre mark
  // Offset lines asked for without a D branch: none drawn, the hatch is the
  // triangle O, PB, PC.
  MakeExample(s);
  s.setOffsetLines(1);
  rec.clear();
  s.worldDraw(&rec);
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) EXPECT_EQ(c->points.size(), 2u);
  const kxp::RecordedCall* fill = rec.first(kxp::GiCall::Polygon);
  if (fill == nullptr) fill = rec.first(kxp::GiCall::Shell);
  ASSERT_NE(fill, nullptr);
  for (const ZcGePoint3d& p : fill->points)
    EXPECT_TRUE(Same(p, ZcGePoint3d(3, 4, 0)) || Same(p, ZcGePoint3d(33, 4, 0)) || Same(p, ZcGePoint3d(33, 6, 0)));
}

TEST_F(SwitchTest, MissingTextStyleEndsTheDrawingAndTheExplode) {
  KxDbSwitch s(ZcGePoint3d(0, 0, 0), 1);
  // All four branches are set directly, because the joins drawn in the full case need a D of
  // non-zero length.
  SetBranch(s, KxDbSwitch::A, ZcGeVector2d(20, 0));
  SetBranch(s, KxDbSwitch::B, ZcGeVector2d(30, 0));
  SetBranch(s, KxDbSwitch::C, ZcGeVector2d(30, 2));
  SetBranch(s, KxDbSwitch::D, ZcGeVector2d(30, 4));
  s.setJoinEnds(1);
  // With the hatch off it adds nothing to the exploded set, so the counts below are made up of
  // lines and the text alone.
  s.setShowHatch(0);
  ZcDbVoidPtrArray full;
  ASSERT_EQ(s.explode(full), Zcad::eOk);
  s.setNumberTextStyle(L"NO_SUCH_STYLE");
  kxp::RecordingDraw rec;
  // The axes, centre mark and tick come before the text, and the joins and the joint after it. A
  // style that cannot be found stops the drawing at the text, yet worldDraw still returns true and
  // explode still reports success with what it has gathered.
  EXPECT_TRUE(s.worldDraw(&rec));
  const auto seg = Segments(rec);
  EXPECT_FALSE(HasSegment(seg, ZcGePoint3d(-20, 0, 0), ZcGePoint3d(30, 0, 0)));  // no join lines
  EXPECT_FALSE(HasSegment(seg, ZcGePoint3d(-10, 0, 0), ZcGePoint3d(-10, 0.8, 0)));  // no joint symbol
  EXPECT_EQ(seg.size(), 6u);  // four axes, the centre mark, the tick
  ZcDbVoidPtrArray partial;
  ASSERT_EQ(s.explode(partial), Zcad::eOk);
  EXPECT_EQ(partial.length(), 6);
  // The full drawing adds the text, two joins and four joint lines.
  EXPECT_EQ(full.length(), 6 + 1 + 2 + 4);
  // No number is set in this test, yet the full result still contains one text entity.
  int texts = 0;
  for (void* p : full) texts += ZcDbText::cast(static_cast<ZcDbEntity*>(p)) != nullptr ? 1 : 0;
  EXPECT_EQ(texts, 1);
  // The exploded entities were never added to a database, so they belong to the caller and have to
  // be deleted here.
  for (void* p : full) delete static_cast<ZcDbEntity*>(p);
  for (void* p : partial) delete static_cast<ZcDbEntity*>(p);
}

TEST_F(SwitchTest, ModelsAndTransformation) {
  KxDbSwitch s(ZcGePoint3d(1, 2, 3), 1);
  MakeExample(s);
  ZcDbVoidPtrArray models;
  // The entities are handed over in a fixed order, the point first and then the branches, which is
  // why they are picked by index below. Zero branches are left out, and the caller deletes the
  // rest.
  EXPECT_TRUE(s.model2d(models));
  ASSERT_EQ(models.length(), 4);  // the point and the three non-zero branches
  EXPECT_NE(ZcDbPoint::cast(static_cast<ZcDbEntity*>(models[0])), nullptr);
  auto* a = ZcDbLine::cast(static_cast<ZcDbEntity*>(models[1]));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->startPoint(), ZcGePoint3d(1, 2, 3));
  EXPECT_EQ(a->endPoint(), ZcGePoint3d(21, 2, 3));
  for (void* p : models) delete static_cast<ZcDbEntity*>(p);

  // A quarter turn about the origin maps (x, y) to (-y, x): the position (1, 2, 3) becomes (-2, 1,
  // 3) and C = (30, 2) becomes (-2, 30). A turns by the same amount, so the angles relative to it
  // do not change.
  const ZcGeMatrix3d turn = ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d(0, 0, 0));
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(s.getTransformedCopy(turn, copy), Zcad::eOk);
  auto* turned = KxDbSwitch::cast(copy);
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->position().isEqualTo(ZcGePoint3d(-2, 1, 3)));
  EXPECT_TRUE(Near(Branch(*turned, KxDbSwitch::C), ZcGeVector2d(-2, 30)));
  EXPECT_NEAR(turned->angleC(), s.angleC(), 1e-12);  // relative angles stay
  EXPECT_TRUE(Near(Branch(s, KxDbSwitch::C), ZcGeVector2d(30, 2)));  // the source stays
  delete copy;
  ZcGePlane plane;
  // Starts as planar so that the check fails if the call leaves the value untouched.
  ZcDb::Planarity planarity = ZcDb::kPlanar;
  s.getPlane(plane, planarity);
  EXPECT_EQ(planarity, ZcDb::kNonPlanar);
}

TEST_F(SwitchTest, ListingPrintsEveryLineEvenWithoutD) {
  std::wstring text;
  // The sink collects into a local string by reference, so the previous one has to be put back
  // before that string goes out of scope.
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  KxDbSwitch s(ZcGePoint3d(1, 2, 0), 1);
  SetBranch(s, KxDbSwitch::C, ZcGeVector2d(1, -0.1));
  SetBranch(s, KxDbSwitch::D, ZcGeVector2d(0, 0));
  s.setNumber(L"7А");
  s.setRailType(KxDbSwitch::kRailR50);
  s.list();
  kxp::SetCommandLineSink(previous);
  // The lines are searched for one by one, so their order and any text between them are not
  // checked. Mark 1/10 and the right hand follow from C = (1, -0.1).
  for (const wchar_t* line :
       {L"\n\t\tМестоположение     = (1.0000,2.0000,0.0000)", L"\n\t\tНормаль            = (0.0000,0.0000,1.0000)",
        L"\n\t\tБазовое направление = 0.0000; Длина А = 1.0000", L"\n\t\tУгол В = 0.0000; Длина В = 1.0000",
        L"\n\t\tУгол D = 0.0000; Длина D = 0.0000", L"\n\t\tНомер = 7А", L"\n\t\tМарка = 1/10",
        L"\n\t\tТип рельса = Р50", L"\n\t\tСторонность = Право"})
    EXPECT_NE(text.find(line), std::wstring::npos) << std::string(line, line + std::wcslen(line));
}

// A record of an older version written field by field.
std::vector<std::uint8_t> SwitchOldRecord(std::uint32_t version, int branchCount = 4) {
  KxDbSwitch base;
  kxp::MemoryDwgFiler out;
  // The base entity's fields go first, since the reader takes them before it reaches the switch's
  // own version number.
  base.ZcDbEntity::dwgOutFields(&out);
  out.writeUInt32(version);
  out.writeInt32(4);
  out.writeInt32(2);
  out.writePoint3d(ZcGePoint3d(5, 6, 7));
  out.writeVector3d(ZcGeVector3d(0, 0, 1));
  for (const wchar_t* t : {L"N1", L"Name", L"Descr", L"Station"}) out.writeString(t);
  out.writeBoolean(0);
  ZcArray<ZcGeVector2d> branches;
  // A count below four cuts the list short: with 2, only (10, 1) and (20, 1) are written.
  for (double x : {10.0, 20.0, 30.0, 40.0})
    if (branches.length() < branchCount) branches.append(ZcGeVector2d(x, 1));
  ZcGeDwgIO::outFields(&out, branches);
  out.writeDouble(3.0);
  out.writeDouble(9.0);
  // A version 1 record ends with the two doubles above, the second of which is the marker height
  // of 9. The fields below must keep the order in which the reader takes them, since nothing in
  // the stream names them.
  if (version >= 2) {
    out.writeDouble(2.5);
    out.writeBoolean(1);
    out.writeBoolean(0);
    out.writeString(L"ANSI31");
    out.writeBoolean(0);
    out.writeDouble(4.0);
    out.writeBoolean(1);
    out.writeBoolean(1);
    out.writeDouble(0.75);
  }
  return out.buffer();
}

TEST_F(SwitchTest, DwgRoundTripAndOlderVersions) {
  KxDbSwitch s(ZcGePoint3d(1, 2, 3), 0);
  MakeExample(s);
  s.set(ZcGePoint3d(4, 5, 6), KxDbSwitch::kSwitchDouble, static_cast<KxDbSwitch::TransferType>(3));
  s.setNumber(L"Стр. 5");
  s.setName(L"name");
  s.setDescription(L"descr");
  s.setRailStation(L"Узловая");
  s.setMarkerDistance(1.25);
  s.setHatchPattern(L"ANSI31");
  s.setOstrjakDistance(2.5);
  s.setIzostykColor(ZcCmColor());
  ZcCmColor red;
  red.setColorIndex(1);
  s.setIzostykColor(red);
  s.setRailType(KxDbSwitch::kRailR75);
  s.setProjectNumber(L"ТП-1");
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(s);
  KxDbSwitch back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  // Filing the copy again and comparing bytes covers all that is filed, including fields with no
  // check of their own.
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(back.railStation(), CString(L"Узловая"));
  EXPECT_EQ(back.izostykColor().colorIndex(), 1);
  EXPECT_EQ(back.transferType(), 3);
  KxDbSwitch assigned;
  assigned = s;
  // For the assigned object just the record size is compared, while the clone below has to match
  // byte for byte.
  EXPECT_EQ(kxp::testing::filedBytes(assigned).size(), bytes.size());
  ZcRxObject* cloned = s.clone();
  ASSERT_NE(KxDbSwitch::cast(cloned), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbSwitch::cast(cloned)), bytes);
  delete cloned;

  // Version 2 into a new object: the later fields keep the constructor values.
  KxDbSwitch two;
  const std::vector<std::uint8_t> v2 = SwitchOldRecord(2);
  ASSERT_EQ(kxp::testing::readBytesInto(two, v2), Zcad::eOk);
  EXPECT_EQ(two.switchType(), KxDbSwitch::kSwitchDouble);
  EXPECT_TRUE(Near(Branch(two, KxDbSwitch::D), ZcGeVector2d(40, 1)));
  EXPECT_EQ(two.markerDistance(), 2.5);
  EXPECT_EQ(two.hatchPattern(), CString(L"ANSI31"));
  EXPECT_EQ(two.offsetDistance(), 0.75);
  EXPECT_EQ(two.showOstrjakLine(), 1);
  EXPECT_EQ(two.numberTextHeight(), 0.27);
  EXPECT_EQ(two.ostrjakDistance(), 1.0);
  EXPECT_EQ(two.izostykDistance(), 10.0);
  EXPECT_EQ(two.railType(), KxDbSwitch::kRailNone);
  EXPECT_EQ(two.projectNumber(), CString(L""));
  // Version 1 stops after the marker height.
  KxDbSwitch one;
  const std::vector<std::uint8_t> v1 = SwitchOldRecord(1);
  ASSERT_EQ(kxp::testing::readBytesInto(one, v1), Zcad::eOk);
  EXPECT_EQ(one.markerHeight(), 9.0);
  EXPECT_EQ(one.hatchPattern(), CString(L"SOLID"));
  // Newer than 6: refused, nothing read.
  std::vector<std::uint8_t> newer = bytes;
  kxp::MemoryDwgFiler head;
  s.ZcDbEntity::dwgOutFields(&head);
  // The version directly follows the base fields, so their length, measured with a separate filer,
  // is its offset. Raising its first byte from 6 to 7 makes the record too new.
  newer[head.buffer().size()] = 7;
  EXPECT_EQ(kxp::testing::readBytesInto(one, newer), Zcad::eMakeMeProxy);
  // The object still holds the 9 it got from the version 1 record, which shows that the refused
  // read left it alone.
  EXPECT_EQ(one.markerHeight(), 9.0);
}

// A stored branch array shorter than four is kept as filed: the missing
// branches read as absent, the symbol still draws, and it files back as read.
TEST_F(SwitchTest, ShortBranchArrayIsKeptAsFiled) {
  KxDbSwitch two;
  ASSERT_EQ(kxp::testing::readBytesInto(two, SwitchOldRecord(2, 2)), Zcad::eOk);
  EXPECT_TRUE(Near(Branch(two, KxDbSwitch::B), ZcGeVector2d(20, 1)));
  EXPECT_TRUE(Near(Branch(two, KxDbSwitch::C), ZcGeVector2d(0, 0)));
  EXPECT_EQ(two.lengthD(), 0.0);
  kxp::RecordingDraw draw;
  EXPECT_TRUE(two.worldDraw(&draw));
  KxDbSwitch again;
  ASSERT_EQ(kxp::testing::readBytesInto(again, kxp::testing::filedBytes(two)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(again), kxp::testing::filedBytes(two));
  // Not filled up: the same record with four branches files two more vectors.
  KxDbSwitch four;
  ASSERT_EQ(kxp::testing::readBytesInto(four, SwitchOldRecord(2, 4)), Zcad::eOk);
  // Both objects are filed in the same version and differ only in the branch array, so the gap is
  // C and D: two vectors of two doubles, 32 bytes.
  EXPECT_EQ(kxp::testing::filedBytes(four).size() - kxp::testing::filedBytes(two).size(), 2 * 2 * sizeof(double));
}

TEST_F(SwitchTest, CorruptRecordsFailCleanly) {
  KxDbSwitch s(ZcGePoint3d(1, 2, 3), 1);
  MakeExample(s);
  s.setNumber(L"12");
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(s);
  kxp::MemoryDwgFiler head;
  s.ZcDbEntity::dwgOutFields(&head);
  // Where the position ends in the record: after the base fields come the version and two integers
  // of 4 bytes each, then three doubles, 36 bytes in all.
  const std::size_t positionEnd = head.buffer().size() + 4 + 4 + 4 + 24;
  // A record cut short fails; what was read before the cut stays read.
  for (std::size_t len = 0; len < good.size(); len += 2) {
    // Starts at (9, 9, 9) so that a position that was read can be told from one that was not. A
    // cut within the base fields must leave the switch as constructed, and a cut past the position
    // must show (1, 2, 3).
    KxDbSwitch reader(ZcGePoint3d(9, 9, 9), 1);
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    if (len >= positionEnd) EXPECT_EQ(reader.position(), ZcGePoint3d(1, 2, 3)) << len;
    if (len <= head.buffer().size()) {
      EXPECT_EQ(reader.position(), ZcGePoint3d(9, 9, 9)) << len;
      EXPECT_TRUE(Near(Branch(reader, KxDbSwitch::A), ZcGeVector2d(1, 0)));
    }
  }
  // A fixed seed gives the same damaged records on each run, so a failure can be repeated.
  std::uint32_t seed = 99;
  int read = 0, refused = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bad = good;
    for (int flips = 0; flips < 1 + round % 4; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // The remainder picks the byte and the top bits of the seed the change. The mask lies
      // between 1 and 255 and is never zero, so each flip really alters its byte.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbSwitch reader;
    if (kxp::testing::readBytesInto(reader, bad) != Zcad::eOk) {
      ++refused;
      continue;
    }
    ++read;
    // A damaged record may still be readable with odd values in it. The branch getters and the end
    // snaps then have to cope with them, whatever they return.
    for (int i = KxDbSwitch::A; i <= KxDbSwitch::D; ++i) (void)Branch(reader, i);
    ZcGePoint3dArray snaps;
    ZcDbIntArray ids;
    reader.getOsnapPoints(ZcDb::kOsModeEnd, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  }
  // Both outcomes must occur, otherwise the rounds would have exercised only one of the two paths.
  EXPECT_GT(read, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(SwitchTest, RegistrationAndIdentity) {
  ZcRxClass* cls = KxDbSwitch::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbEntity::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBSWITCH");
  EXPECT_NE(std::wstring(cls->appName()).find(L"Железнодорожная стрелка\t\t\t\t\t\t |"), std::wstring::npos);
  // Creates the object through its runtime class, without naming the constructor, and expects the
  // default state: position at the origin and the transit value 1.
  ZcRxObject* made = cls->create();
  auto* s = KxDbSwitch::cast(made);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->position(), ZcGePoint3d(0, 0, 0));
  EXPECT_EQ(s->isTransit(), 1.0);
  // The type string is the name of the base class, not that of the switch.
  EXPECT_EQ(s->typeString(), CString(L"KxDbEntity"));
  GUID id{};
  ASSERT_EQ(s->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x4D97F0C6u);
  delete made;
}

}  // namespace
