// Label text along a curve: the base line search, characters following
// lines and arcs (also against the curve's direction and beyond its end),
// the fallback to straight text, and the band of mask and border.
#include "KxStCurvedText.h"

#include <appearance/KxStAnnotationDraw.h>

#include <dbent/Arc.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <dbent/Polyline.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>

#include "AppearanceTestSupport.h"
#include "LabelTestSupport.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace curvedtest {

using kxp::GiCall;

// The values given to the label's text component: its anchor point 3 lies
// where the style's location callback puts it.
struct Component {
  ZcGePoint3d anchor;
  // Zero-based: the component takes this value as it stands, while MText() adds 1 to reach
  // ZcDbMText's own numbering, so 6 becomes 7.
  std::uint32_t attachment0 = 6;  // bottom left
  // Offsets before scaling. With scaled set, the output scale multiplies them: dy 2 at scale 2
  // puts the base line at y = 4.
  double dx = 0, dy = 0;
  int scaled = 0;
};

class CurvedTextTest : public labeltest::LabelFixture {
protected:
  // The text and the component are set up separately, so a test has to give both a matching anchor
  // and attachment where they are meant to agree. The height of 1.0 keeps the expected distances
  // in plain drawing units.
  std::unique_ptr<ZcDbMText> MText(const wchar_t* contents, const ZcGePoint3d& at, int attachment0) {
    auto text = std::make_unique<ZcDbMText>();
    text->setDatabaseDefaults(db);
    text->setTextStyle(db->textstyle());
    text->setTextHeight(1.0);
    text->setAttachment(static_cast<ZcDbMText::AttachmentPoint>(attachment0 + 1));
    text->setLocation(at);
    text->setContents(contents);
    return text;
  }

  // The label's text component set to the values (made on first use).
  KxRsLabelEntityText* Apply(const Component& c) {
    // One component serves the whole test. Later calls rewrite its values, so a loop over cases
    // does not fill the layout with further texts.
    if (m_text == nullptr) m_text = Add<KxRsLabelEntityText>();
    // The location callback works in the plane, so the anchor's z is dropped here.
    labeltest::answers().points[3] = ZcGePoint2d(c.anchor.x, c.anchor.y);
    m_text->anchorPoint().setValue(3);
    m_text->attachment().setValue(c.attachment0);
    m_text->offsetX().setValue(c.dx);
    m_text->offsetY().setValue(c.dy);
    // The scale switch belongs to the layout and outlasts this call, so it is written each time,
    // also when it is 0.
    layout().useScale().setValue(c.scaled);
    return m_text;
  }

private:
  KxRsLabelEntityText* m_text = nullptr;
};

// Gives the same geometry as a ZcDbLine in another curve class, so that one expected y serves
// both.
std::unique_ptr<ZcDbPolyline> StraightPolyline(double x0, double x1) {
  auto pline = std::make_unique<ZcDbPolyline>();
  pline->addVertexAt(0, ZcGePoint2d(x0, 0));
  pline->addVertexAt(1, ZcGePoint2d(x1, 0));
  return pline;
}

// The y of a straight base line at both ends (it must be parallel to X).
double LineY(const ZcDbCurve* curve) {
  ZcGePoint3d s, e;
  curve->getStartPoint(s);
  curve->getEndPoint(e);
  // An expectation rather than an assertion, because a function that returns a value cannot use
  // ASSERT. If the ends differ, the test fails but the start's y is still returned.
  EXPECT_NEAR(s.y, e.y, 1e-9);
  return s.y;
}

// The MText keeps attachment 6 throughout while the component's attachment varies, so the row
// shift must come from the component. A zero offset is replaced by 0.01, which is scaled like any
// other offset: at scale 2 it gives 0.02.
TEST_F(CurvedTextTest, BaselineFollowsTheAnchorOffsetAndTheAttachmentRow) {
  // Affects only the cases with scaled = 1: dy 2 stays 2.0 without the switch and becomes 4.0 with
  // it.
  kxobSetOutputScale(2.0, db);
  auto text = MText(L"Abc", ZcGePoint3d(50, 0, 0), 6);
  const double h = text->actualHeight();
  struct Case {
    int attachment0;
    double dy;
    int scaled;
    // The curve lies on y = 0, so this is also the signed distance of the base line from the
    // curve. For the top row with dy 2 at scale 2 it is 4.0 - h.
    double y;
  } cases[] = {
      {6, 0, 0, 0.01},         // bottom row: through the shifted anchor
      {7, 0, 0, 0.01},         //
      {3, 0, 0, 0.01 - h / 2}, // middle row: half a text height lower
      {0, 0, 0, 0.01 - h},     // top row: one text height lower
      {6, 2, 0, 2.0},          {6, -2, 0, -2.0}, {6, 0, 1, 0.02}, {6, 2, 1, 4.0}, {0, 2, 1, 4.0 - h},
  };
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  auto pline = StraightPolyline(0, 100);
  for (const Case& c : cases) {
    for (ZcDbCurve* curve : {static_cast<ZcDbCurve*>(&line), static_cast<ZcDbCurve*>(pline.get())}) {
      SCOPED_TRACE(testing::Message() << "attachment " << c.attachment0 << " dy " << c.dy << " scaled " << c.scaled
                                      << (ZcDbLine::cast(curve) ? " line" : " polyline"));
      Component component;
      component.anchor = ZcGePoint3d(50, 0, 0);
      component.attachment0 = c.attachment0;
      component.dy = c.dy;
      component.scaled = c.scaled;
      // Neither of the two valid answers, so the check below fails if the call leaves the flag
      // unwritten.
      int flipped = -1;
      // The base line is a new curve that the caller must delete.
      std::unique_ptr<ZcDbCurve> baseline(kxst::getCurvedTextBaseline(text.get(), curve, Apply(component), flipped));
      ASSERT_NE(baseline, nullptr);
      EXPECT_NEAR(LineY(baseline.get()), c.y, 1e-9);
      EXPECT_TRUE(flipped == 0 || flipped == 1);
    }
  }
}

// A null result means that there is no base line. Only dx differs between the two calls: 8 lies on
// the line, 8 + 5 = 13 does not.
TEST_F(CurvedTextTest, OffsetXMovesTheAnchorAlongTheText) {
  auto text = MText(L"Abc", ZcGePoint3d(50, 0, 0), 6);
  // A short line ending at x = 10: the anchor at 8 moved by 5 lies beyond
  // its end, so no offset passes through it.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  Component component;
  component.anchor = ZcGePoint3d(8, 0, 0);
  int flipped = 0;
  std::unique_ptr<ZcDbCurve> near(kxst::getCurvedTextBaseline(text.get(), &line, Apply(component), flipped));
  EXPECT_NE(near, nullptr);
  component.dx = 5;
  std::unique_ptr<ZcDbCurve> beyond(kxst::getCurvedTextBaseline(text.get(), &line, Apply(component), flipped));
  EXPECT_EQ(beyond, nullptr);
}

TEST_F(CurvedTextTest, OffsetUtilitiesHonourSideAndFlip) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  // Which way a positive offset of this line goes.
  ZcDbVoidPtrArray probe;
  // The sign convention for offsets is the host's, so it is measured instead of assumed: up
  // becomes +1 or -1, and the expected values below are multiples of it.
  ASSERT_EQ(line.getOffsetCurves(1.0, probe), Zcad::eOk);
  const double up = LineY(ZcDbCurve::cast(static_cast<ZcDbEntity*>(probe[0])));
  // The array holds bare pointers to new entities and does not free them.
  for (void* p : probe) delete static_cast<ZcDbEntity*>(p);

  // A heap copy, because the pointer may name another curve after each call and its last value is
  // deleted below. The original line has to stay at y = 0 for the pair test.
  ZcDbCurve* curve = ZcDbCurve::cast(line.clone());
  kxst::replaceByOffsetCurve(curve, 2.0, 1.0, 0);  // side >= 0: unchanged
  EXPECT_NEAR(LineY(curve), 0.0, 1e-12);
  // The calls build on each other: this one moves the curve from 0 to 2 * up, and the next, with
  // the flip set, takes the same distance back to 0.
  kxst::replaceByOffsetCurve(curve, 2.0, -1.0, 0);
  EXPECT_NEAR(LineY(curve), 2.0 * up, 1e-12);
  kxst::replaceByOffsetCurve(curve, 2.0, -1.0, 1);
  EXPECT_NEAR(LineY(curve), 0.0, 1e-12);
  delete curve;

  ZcDbCurve* first = nullptr;
  ZcDbCurve* second = nullptr;
  // The negative side and the flip each reverse the sign, so the distances 3 and -1 come out as 3
  // * up and -1 * up.
  kxst::getOffsetCurvePair(&line, 3.0, -1.0, -1.0, 1, first, second);  // two negations cancel
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(LineY(first), 3.0 * up, 1e-12);
  EXPECT_NEAR(LineY(second), -1.0 * up, 1e-12);
  delete first;
  delete second;
  // The pair is made of new curves; the source line must not have moved.
  EXPECT_NEAR(LineY(&line), 0.0, 1e-12);
}

// The drawn characters: position, direction and text of each.
struct Glyph {
  ZcGePoint3d at;
  ZcGeVector3d dir;
  std::wstring ch;
};

// Keeps the order of drawing, which the tests rely on when they compare neighbours. Only
// StyledText calls are gathered, so the tests check the number of glyphs before they look at
// positions.
std::vector<Glyph> Glyphs(const kxp::RecordingDraw& rec) {
  std::vector<Glyph> out;
  for (const auto* call : rec.callsOf(GiCall::StyledText)) out.push_back({call->worldPoints[0], call->direction, call->text});
  return out;
}

// The positive offset goes up the page, which at the bottom of the circle is towards the centre:
// the base line has radius 20 - 1.5 = 18.5.
TEST_F(CurvedTextTest, CharactersFollowAnArcAtTheOffset) {
  const double R = 20, d = 1.5;
  ZcDbArc arc(ZcGePoint3d::kOrigin, R, M_PI, 2 * M_PI);  // lower half, left to right at the bottom
  auto text = MText(L"CURVED", ZcGePoint3d(0, -R + d, 0), 6);
  Component component;
  component.anchor = ZcGePoint3d(0, -R, 0);
  component.dy = d;
  kxp::RecordingDraw rec;
  kxst::drawCurvedMText(&rec, text.get(), &arc, Apply(component));
  const auto glyphs = Glyphs(rec);
  ASSERT_EQ(glyphs.size(), 6u);
  // Below any result of atan2, so the first character passes the comparison.
  double lastAngle = -1e9;
  std::wstring all;
  for (const Glyph& g : glyphs) {
    all += g.ch;
    EXPECT_NEAR(g.at.distanceTo(ZcGePoint3d::kOrigin), R - d, 1e-6);
    // Turned with the curve: perpendicular to the radius, running counter-clockwise.
    const ZcGeVector3d radial = (g.at - ZcGePoint3d::kOrigin).normal();
    EXPECT_NEAR(g.dir.dotProduct(radial), 0.0, 1e-6);
    // The z part of radial x direction. It is positive when the text runs counter-clockwise, which
    // the dot product alone cannot tell.
    EXPECT_GT(radial.x * g.dir.y - radial.y * g.dir.x, 0.0);
    // The text starts at the bottom, at -pi/2, and runs towards 0, so the angle does not jump from
    // pi to -pi on the way.
    const double angle = std::atan2(g.at.y, g.at.x);
    EXPECT_GT(angle, lastAngle);
    lastAngle = angle;
  }
  EXPECT_EQ(all, L"CURVED");
  // The first character starts at the text's insertion point.
  EXPECT_NEAR(glyphs[0].at.x, 0.0, 1e-6);
}

TEST_F(CurvedTextTest, OnACurveRunningRightToLeftTheTextStillReadsLeftToRight) {
  const double R = 20, d = 1.5;
  ZcDbArc arc(ZcGePoint3d::kOrigin, R, 0, M_PI);  // upper half: right to left at the top
  auto text = MText(L"ABCD", ZcGePoint3d(0, R + d, 0), 6);
  Component component;
  component.anchor = ZcGePoint3d(0, R, 0);
  component.dy = d;
  kxp::RecordingDraw rec;
  kxst::drawCurvedMText(&rec, text.get(), &arc, Apply(component));
  const auto glyphs = Glyphs(rec);
  ASSERT_EQ(glyphs.size(), 4u);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    EXPECT_NEAR(glyphs[i].at.distanceTo(ZcGePoint3d::kOrigin), R + d, 1e-6);
    // Within about 26 degrees of the X axis. A text following the arc's own direction would have a
    // negative x here.
    EXPECT_GT(glyphs[i].dir.x, 0.9);
    if (i > 0) {
      EXPECT_GT(glyphs[i].at.x, glyphs[i - 1].at.x);
    }
  }
  EXPECT_NEAR(glyphs[0].at.x, 0.0, 1e-6);
}

// The sample mixes wide and narrow characters with a space. Four calls are expected, so the space
// is drawn as a character of its own and takes up its width.
TEST_F(CurvedTextTest, StraightCurveCharactersAdvanceByTheirWidths) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  auto text = MText(L"W1 i", ZcGePoint3d(30, 0.01, 0), 6);
  Component component;
  component.anchor = ZcGePoint3d(30, 0, 0);
  kxp::RecordingDraw rec;
  kxst::drawCurvedMText(&rec, text.get(), &line, Apply(component));
  const auto glyphs = Glyphs(rec);
  ASSERT_EQ(glyphs.size(), 4u);
  // Measuring with the style that was recorded makes the expected advances use the same font and
  // size as the drawing.
  ZcGiTextStyle style = *rec.first(GiCall::StyledText)->style;
  double x = 30;
  for (const Glyph& g : glyphs) {
    EXPECT_NEAR(g.at.x, x, 1e-9);
    EXPECT_NEAR(g.at.y, 0.01, 1e-9);
    EXPECT_TRUE(g.dir.isEqualTo(ZcGeVector3d::kXAxis));
    // The true argument includes the trailing pen movement, so this is the advance to the next
    // character and not just the width of the ink.
    x += style.extents(g.ch.c_str(), true, -1, false).x;
  }
}

TEST_F(CurvedTextTest, TextLongerThanTheCurveLeavesAlongTheEndTangent) {
  // The arc spans 0.2 radians, about 2 units, which is far too short for eleven characters of
  // height 1.
  const double R = 10;
  // A short arc from the bottom of a circle, turning left.
  ZcDbArc arc(ZcGePoint3d(0, R, 0), R, 1.5 * M_PI, 1.5 * M_PI + 0.2);
  auto text = MText(L"LONGER TEXT", ZcGePoint3d(0, 0.01, 0), 6);
  Component component;
  component.anchor = ZcGePoint3d(0, 0, 0);
  kxp::RecordingDraw rec;
  kxst::drawCurvedMText(&rec, text.get(), &arc, Apply(component));
  const auto glyphs = Glyphs(rec);
  ASSERT_EQ(glyphs.size(), 11u);
  // The base line's end: the arc of radius R - 0.01 at the end angle.
  const double a = 1.5 * M_PI + 0.2, r = R - 0.01;
  const ZcGePoint3d end(r * std::cos(a), R + r * std::sin(a), 0);
  const ZcGeVector3d tangent(-std::sin(a), std::cos(a), 0);
  int beyond = 0;
  for (const Glyph& g : glyphs) {
    const ZcGeVector3d rel = g.at - end;
    // Characters up to the end still follow the arc and are left out here.
    if (rel.dotProduct(tangent) <= 1e-9) continue;
    ++beyond;
    EXPECT_NEAR(rel.x * tangent.y - rel.y * tangent.x, 0.0, 1e-9);  // on the tangent line
    EXPECT_TRUE(g.dir.isEqualTo(tangent));
  }
  // Without this count the loop would also pass if no character had left the curve.
  EXPECT_GE(beyond, 5);

  // Right-aligned at the start, the text begins before the curve, on its
  // start tangent, and then follows the curve.
  component.attachment0 = 8;
  rec.clear();
  // Only the component's attachment has changed; the MText still has 6. The horizontal alignment
  // is therefore taken from the component.
  kxst::drawCurvedMText(&rec, text.get(), &arc, Apply(component));
  const auto right = Glyphs(rec);
  ASSERT_EQ(right.size(), 11u);
  int before = 0;
  for (const Glyph& g : right) {
    // The arc starts at x = 0 with its tangent along X, so a negative x marks the characters
    // placed before the curve.
    if (g.at.x >= -1e-9) {
      EXPECT_NEAR(g.at.distanceTo(ZcGePoint3d(0, R, 0)), r, 1e-6);  // on the curve
      continue;
    }
    ++before;
    EXPECT_NEAR(g.at.y, 0.01, 1e-9);
    EXPECT_TRUE(g.dir.isEqualTo(ZcGeVector3d::kXAxis));
  }
  EXPECT_GE(before, 5);
}

// On a straight curve through the text's anchor, curved text lands where
// straight text puts it: every character at its fragment's base line, one
// advance after the other, for every line and bottom-row alignment.
TEST_F(CurvedTextTest, OnAStraightCurveCurvedTextMatchesStraightText) {
  // Reaches far to both sides of x = 5, so that centred and right-aligned text stays on the line
  // as well.
  ZcDbLine line(ZcGePoint3d(-100, 0, 0), ZcGePoint3d(100, 0, 0));
  for (int attachment0 : {6, 7, 8}) {
    SCOPED_TRACE(attachment0);
    auto text = MText(L"Top line\\Pgyp", ZcGePoint3d(5, 0.01, 0), attachment0);
    Component component;
    component.anchor = ZcGePoint3d(5, 0, 0);
    component.attachment0 = attachment0;
    kxp::RecordingDraw straight, curved;
    kxstDrawMText(&straight, text.get());
    kxst::drawCurvedMText(&curved, text.get(), &line, Apply(component));
    std::vector<Glyph> expected;
    // Straight text is recorded in whole fragments. Each is split into characters here, advancing
    // by one character's extents at a time, to compare with the single characters of curved text.
    for (const auto* call : straight.callsOf(GiCall::StyledText)) {
      ZcGePoint3d at = call->worldPoints[0];
      for (wchar_t c : call->text) {
        // The length -1 makes extents read up to the terminator, so the single character needs
        // one.
        const wchar_t one[2] = {c, 0};
        expected.push_back({at, call->direction, one});
        at += call->direction * call->style->extents(one, true, -1, false).x;
      }
    }
    const auto glyphs = Glyphs(curved);
    ASSERT_EQ(glyphs.size(), expected.size());
    // Eight characters in "Top line" and three in "gyp"; the \P between them is a paragraph break
    // and draws nothing.
    ASSERT_EQ(expected.size(), 11u);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(glyphs[i].ch, expected[i].ch);
      EXPECT_NEAR(glyphs[i].at.x, expected[i].at.x, 1e-9);
      EXPECT_NEAR(glyphs[i].at.y, expected[i].at.y, 1e-9);
      EXPECT_TRUE(glyphs[i].dir.isEqualTo(ZcGeVector3d::kXAxis));
    }
  }
}

TEST_F(CurvedTextTest, WithoutABaselineTheTextIsDrawnStraight) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 0, 0));
  auto text = MText(L"Off", ZcGePoint3d(20, 3, 0), 6);
  Component component;
  component.anchor = ZcGePoint3d(20, 0, 0);
  kxp::RecordingDraw curved, straight;
  kxst::drawCurvedMText(&curved, text.get(), &line, Apply(component));
  kxstDrawMText(&straight, text.get());
  ASSERT_EQ(curved.dump(), straight.dump());
  // One call for all of "Off" shows that the text was not split into characters.
  ASSERT_EQ(curved.count(GiCall::StyledText), 1);

  ZcCmColor red, white;
  red.setRGB(255, 0, 0);
  white.setRGB(255, 255, 255);
  curved.clear();
  straight.clear();
  // The two flags after the gap switch the border and the mask on. Both are set, so the comparison
  // with straight text covers both.
  kxst::drawCurvedMTextBorder(&curved, text.get(), &line, Apply(component), 0, 0.5, 1, 1, red, ZcDbObjectId::kNull,
                              ZcDb::kLnWt000, 0, white);
  kxstDrawMTextBorder(&straight, text.get(), 0, 0.5, 1, 1, red, ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
  EXPECT_EQ(curved.dump(), straight.dump());
  EXPECT_EQ(curved.count(GiCall::Polygon), 1);
}

// Even-odd point in polygon (XY).
bool Inside(const std::vector<ZcGePoint3d>& polygon, const ZcGePoint3d& p) {
  bool in = false;
  // j trails i and starts at the last vertex, so the closing edge is tested too. For an empty
  // polygon the loop does not run.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const ZcGePoint3d& a = polygon[i];
    const ZcGePoint3d& b = polygon[j];
    // The first comparison is true only if the ends lie on different sides of p.y, so a.y and b.y
    // differ and the division cannot be by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

TEST_F(CurvedTextTest, BandOnAStraightCurve) {
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  auto text = MText(L"Band", ZcGePoint3d(30, 0.01, 0), 6);
  const double h = text->actualHeight(), g = 0.5;
  ZcGiTextStyle style;
  ASSERT_EQ(fromZcDbTextStyle(style, db->textstyle()), Zcad::eOk);
  // Has to equal the height given in MText(), or D would not be the width of the drawn text.
  style.setTextSize(1.0);
  const double D = style.extents(L"Band", false, -1, true).x;
  Component component;
  component.anchor = ZcGePoint3d(30, 0, 0);
  ZcCmColor red, white;
  red.setRGB(255, 0, 0);
  white.setRGB(255, 255, 255);
  for (int borderType : {0, 1}) {
    SCOPED_TRACE(borderType);
    KxGiWorldDraw capture;
    kxst::drawCurvedMTextBorder(&capture, text.get(), &line, Apply(component), borderType, g, 1, 0, red,
                                ZcDbObjectId::kNull, ZcDb::kLnWt000, 0, white);
    ZcDbVoidPtrArray list;
    capture.entityArray(list);
    ASSERT_EQ(list.length(), 1);
    // The captured entity now belongs to the test.
    std::unique_ptr<ZcDbEntity> owned(static_cast<ZcDbEntity*>(list[0]));
    auto* outline = ZcDbPolyline::cast(owned.get());
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isClosed());
    // Each long side has 21 vertices, the ends of 20 equal steps. The rounded form adds one more
    // vertex at each end: 44 instead of 42.
    ASSERT_EQ(outline->numVerts(), borderType == 0 ? 42u : 44u);
    for (unsigned i = 0; i < outline->numVerts(); ++i) {
      ZcGePoint2d v;
      double b = 0;
      outline->getPointAt(i, v);
      outline->getBulgeAt(i, b);
      // The arcs at the far end start at vertices 20 and 21, those at the near end at 42 and 43.
      // Their positions are not checked, only their bulge.
      const bool rounded = borderType != 0 && (i == 20 || i == 21 || i == 42 || i == 43);
      EXPECT_DOUBLE_EQ(b, rounded ? 0.5 : 0.0) << i;
      if (borderType == 0 || !rounded) {
        const bool lowerSide = i <= 20;
        EXPECT_NEAR(v.y, lowerSide ? 0.01 - g : 0.01 + h + g, 1e-9) << i;
        // The upper side runs backwards, so k counts down: from 20 at vertex 21 to 0 at 41, or
        // from 20 at 22 to 0 at 42 in the rounded form.
        const int k = lowerSide ? static_cast<int>(i) : (borderType == 0 ? 41 - static_cast<int>(i) : 42 - static_cast<int>(i));
        EXPECT_NEAR(v.x, 30 + k * (D + 2 * g) / 20, 1e-9) << i;
      }
    }
  }
}

TEST_F(CurvedTextTest, MaskBandCoversTheCharactersOnAnArc) {
  const double R = 20, d = 1.5;
  ZcDbArc arc(ZcGePoint3d::kOrigin, R, M_PI, 2 * M_PI);
  auto text = MText(L"Masked", ZcGePoint3d(0, -R + d, 0), 7);  // bottom centre
  Component component;
  component.anchor = ZcGePoint3d(0, -R, 0);
  component.dy = d;
  component.attachment0 = 7;
  ZcCmColor red, white;
  red.setRGB(255, 0, 0);
  white.setRGB(255, 255, 255);
  kxp::RecordingDraw rec;
  kxst::drawCurvedMTextBorder(&rec, text.get(), &arc, Apply(component), 1, 0.3, 0, 1, red, ZcDbObjectId::kNull,
                              ZcDb::kLnWt000, 0, white);
  const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->traits.fillType, kZcGiFillAlways);
  // The fill is switched back after the mask; otherwise whatever is drawn next would be filled as
  // well.
  EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillNever);
  // A copy, because the recorder is cleared before the characters are drawn into it.
  const std::vector<ZcGePoint3d> band = mask->points;
  rec.clear();
  kxst::drawCurvedMText(&rec, text.get(), &arc, Apply(component));
  const auto glyphs = Glyphs(rec);
  ASSERT_EQ(glyphs.size(), 6u);
  ZcGiTextStyle style = *rec.first(GiCall::StyledText)->style;
  const double h = text->actualHeight();
  for (const Glyph& g : glyphs) {
    const double p = style.extents(g.ch.c_str(), true, -1, false).x;
    // The text direction turned a quarter counter-clockwise, which points from the base line to
    // the top of the character.
    const ZcGeVector3d up(-g.dir.y, g.dir.x, 0);
    // The corners of each character's box lie inside the band.
    for (const ZcGePoint3d& corner : {g.at, g.at + g.dir * p, g.at + up * (h * 0.99), g.at + g.dir * p + up * (h * 0.99)})
      EXPECT_TRUE(Inside(band, corner)) << static_cast<int>(g.ch[0]);
  }
}

}  // namespace curvedtest
