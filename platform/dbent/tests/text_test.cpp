// Single-line text: sizes from the metric model against hand sums of the
// character advances, every justification against the box it must anchor,
// mirroring and rotation of the bounding points, drawing, transformation,
// and DWG/DXF filing with damaged input.
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include <db/Database.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Text.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <gi/TextStyle.h>

#include "CurveTestSupport.h"

using kxtest::Near;
using kxp::GiCall;

namespace {


// Box of a text from its world extents (2D, in the XY plane).
struct Box {
  double x0, y0, x1, y1;
};
Box boxOf(const ZcDbEntity& e) {
  ZcDbExtents ext;
  EXPECT_EQ(e.getGeomExtents(ext), Zcad::eOk);
  return {ext.minPoint().x, ext.minPoint().y, ext.maxPoint().x, ext.maxPoint().y};
}

// Advances per character written out by hand from the font table (units of
// the height): the oracle for the widths below.
TEST(Text, WidthIsTheHandSumOfTheAdvances) {
  struct Case {
    const wchar_t* text;
    double height, widthFactor;
    double handSum;     // sum of the advances
    bool descender;     // box goes h/3 below the base line
  } cases[] = {
      {L"Kx-12", 2.5, 0.8, 0.70 + 0.55 + 0.50 + 0.70 + 0.70, false},
      {L"gy", 1.0, 1.0, 0.60 + 0.55, true},
      {L"ПК 5+20", 3.0, 1.0, 0.72 + 0.72 + 0.50 + 0.70 + 0.70 + 0.70 + 0.70, false},
      {L"45%%d", 2.0, 1.5, 0.70 + 0.70 + 0.40, false},  // degree sign
      {L"%%c100", 1.0, 1.0, 0.80 + 0.70 * 3, false},    // diameter sign
      {L" A ", 1.0, 1.0, 0.50 + 0.70 + 0.50, false},    // blanks count
  };
  for (const Case& c : cases) {
    ZcDbText t(ZcGePoint3d(10, 20, 0), c.text, ZcDbObjectId::kNull, c.height);
    ASSERT_EQ(t.setWidthFactor(c.widthFactor), Zcad::eOk);
    const Box b = boxOf(t);
    EXPECT_NEAR(b.x1 - b.x0, c.handSum * c.height * c.widthFactor, 1e-12) << c.height;
    EXPECT_NEAR(b.x0, 10, 1e-12);
    EXPECT_NEAR(b.y1, 20 + c.height, 1e-12);
    EXPECT_NEAR(b.y0, 20 - (c.descender ? c.height / 3 : 0.0), 1e-12);
  }
  // Obliquing shears the box by tan(angle) * height at the top.
  ZcDbText t(ZcGePoint3d(0, 0, 0), L"H", ZcDbObjectId::kNull, 2.0);
  ASSERT_EQ(t.setOblique(std::numbers::pi / 6), Zcad::eOk);
  const Box b = boxOf(t);
  EXPECT_NEAR(b.x1 - b.x0, 0.70 * 2 + 2 * std::tan(std::numbers::pi / 6), 1e-12);
  // Rotated a quarter turn: the width runs up the y axis.
  ZcDbText r(ZcGePoint3d(0, 0, 0), L"Kx", ZcDbObjectId::kNull, 1.0, std::numbers::pi / 2);
  const Box rb = boxOf(r);
  EXPECT_NEAR(rb.y1 - rb.y0, 0.70 + 0.55, 1e-12);
  EXPECT_NEAR(rb.x0, -1.0, 1e-12);
  EXPECT_NEAR(rb.x1, 0.0, 1e-12);
}

// Every justification puts its point of the text's box on the alignment
// point: x of the left edge / centre / right edge, y of the base line /
// descender line / half cap height / cap top.
TEST(Text, JustificationsAnchorTheirPointOfTheBox) {
  const double h = 3.0;
  const wchar_t* s = L"ABC";  // no descender: box from the base line to h
  const double w = (0.70 + 0.70 + 0.70) * h;
  const ZcGePoint3d a(100, 50, 0);
  struct Case {
    ZcDb::TextHorzMode hm;
    ZcDb::TextVertMode vm;
    double ax, ay;  // where the alignment point lies in the box, from its base-line left
  } cases[] = {
      {ZcDb::kTextCenter, ZcDb::kTextBase, w / 2, 0},   {ZcDb::kTextRight, ZcDb::kTextBase, w, 0},
      {ZcDb::kTextLeft, ZcDb::kTextBottom, 0, -h / 3},  {ZcDb::kTextCenter, ZcDb::kTextVertMid, w / 2, h / 2},
      {ZcDb::kTextRight, ZcDb::kTextTop, w, h},         {ZcDb::kTextLeft, ZcDb::kTextTop, 0, h},
      {ZcDb::kTextMid, ZcDb::kTextBase, w / 2, h / 2},  // the middle of the box itself
  };
  for (const Case& c : cases) {
    ZcDbText t(ZcGePoint3d(0, 0, 0), s, ZcDbObjectId::kNull, h);
    t.setHorizontalMode(c.hm);
    t.setVerticalMode(c.vm);
    t.setAlignmentPoint(a);
    EXPECT_FALSE(t.isDefaultAlignment());
    // The box follows the alignment point even before adjustAlignment.
    const Box before = boxOf(t);
    EXPECT_NEAR(before.x0 + c.ax, a.x, 1e-12) << c.hm << " " << c.vm;
    ASSERT_EQ(t.adjustAlignment(), Zcad::eOk);
    EXPECT_NEAR(t.position().x, a.x - c.ax, 1e-12) << c.hm << " " << c.vm;
    EXPECT_NEAR(t.position().y, a.y - c.ay, 1e-12) << c.hm << " " << c.vm;
    const Box b = boxOf(t);
    EXPECT_NEAR(b.x0, before.x0, 1e-12);
    EXPECT_NEAR(b.y0, t.position().y, 1e-12);
  }
  // Aligned: the height is scaled so the text spans the two points; fit:
  // the width factor instead. Both run along the line between them.
  for (ZcDb::TextHorzMode hm : {ZcDb::kTextAlign, ZcDb::kTextFit}) {
    ZcDbText t(ZcGePoint3d(1, 1, 0), s, ZcDbObjectId::kNull, h);
    t.setHorizontalMode(hm);
    t.setAlignmentPoint(ZcGePoint3d(1 + 3 * 4.2, 1 + 4 * 4.2, 0));  // 21 units away at atan2(4, 3)
    ASSERT_EQ(t.adjustAlignment(), Zcad::eOk);
    EXPECT_NEAR(t.rotation(), std::atan2(4.0, 3.0), 1e-12);
    const double span = 2.1 * t.height() * t.widthFactor();
    EXPECT_NEAR(span, 21.0, 1e-9);
    if (hm == ZcDb::kTextAlign) {
      EXPECT_NEAR(t.widthFactor(), 1.0, 0);
    } else {
      EXPECT_NEAR(t.height(), h, 0);
    }
    ZcGePoint3dArray pts;
    t.getBoundingPoints(pts);
    EXPECT_TRUE(Near(pts[2], ZcGePoint3d(1, 1, 0)));       // bottom left on the first point
    EXPECT_TRUE(Near(pts[3], t.alignmentPoint(), 1e-9));  // bottom right on the second
  }
}

// Bounding points come top-left, top-right, bottom-left, bottom-right in
// the text's own reading frame; mirroring in x flips the text about its
// position.
TEST(Text, BoundingPointsOrderRotationAndMirroring) {
  ZcDbText t(ZcGePoint3d(5, 5, 0), L"AB", ZcDbObjectId::kNull, 2.0, std::numbers::pi / 2);
  const double w = 1.4 * 2;
  ZcGePoint3dArray p;
  ASSERT_EQ(t.getBoundingPoints(p), Zcad::eOk);
  ASSERT_EQ(p.length(), 4);
  // Reading upwards: "top" is to the left (-x).
  EXPECT_TRUE(Near(p[0], ZcGePoint3d(3, 5, 0)));
  EXPECT_TRUE(Near(p[1], ZcGePoint3d(3, 5 + w, 0)));
  EXPECT_TRUE(Near(p[2], ZcGePoint3d(5, 5, 0)));
  EXPECT_TRUE(Near(p[3], ZcGePoint3d(5, 5 + w, 0)));

  ZcDbText m(ZcGePoint3d(0, 0, 0), L"AB", ZcDbObjectId::kNull, 2.0);
  m.mirrorInX(true);
  const Box b = boxOf(m);
  EXPECT_NEAR(b.x0, -w, 1e-12);
  EXPECT_NEAR(b.x1, 0, 1e-12);
  m.mirrorInY(true);
  const Box b2 = boxOf(m);
  EXPECT_NEAR(b2.y0, -2, 1e-12);
  EXPECT_NEAR(b2.y1, 0, 1e-12);
}

TEST(Text, DrawsStyledTextAtItsPlacement) {
  ZcDbText t(ZcGePoint3d(0, 0, 0), L"Kx%%d", ZcDbObjectId::kNull, 2.0, std::numbers::pi / 4);
  t.setHorizontalMode(ZcDb::kTextRight);
  t.setAlignmentPoint(ZcGePoint3d(10, 0, 0));
  t.setWidthFactor(0.5);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(t.worldDraw(&rec));
  ASSERT_EQ(rec.count(GiCall::StyledText), 1);
  const auto* c = rec.first(GiCall::StyledText);
  EXPECT_EQ(c->text, L"Kx%%d");
  EXPECT_FALSE(c->raw);
  ASSERT_NE(c->style, nullptr);
  EXPECT_DOUBLE_EQ(c->style->textSize(), 2.0);
  EXPECT_DOUBLE_EQ(c->style->xScale(), 0.5);
  EXPECT_TRUE(Near(c->direction.normal(), ZcGeVector3d(1, 1, 0).normal()));
  // The drawn text ends on the alignment point: its advance measured with
  // the style the call carries, laid off along the direction.
  const ZcGePoint2d size = c->style->extents(c->text.c_str(), true, -1, false);
  EXPECT_TRUE(Near(c->points[0] + c->direction.normal() * size.x, ZcGePoint3d(10, 0, 0)));
}

TEST(Text, TransformMovesScalesAndTurnsTheBox) {
  ZcDbText t(ZcGePoint3d(1, 2, 0), L"ABg", ZcDbObjectId::kNull, 1.5, 0.3);
  t.setHorizontalMode(ZcDb::kTextCenter);
  t.setVerticalMode(ZcDb::kTextTop);
  t.setAlignmentPoint(ZcGePoint3d(4, 4, 0));
  t.adjustAlignment();
  ZcGePoint3dArray before;
  t.getBoundingPoints(before);
  const ZcGeMatrix3d m = ZcGeMatrix3d::translation(ZcGeVector3d(7, -3, 2)) *
                         ZcGeMatrix3d::rotation(1.1, ZcGeVector3d::kZAxis, ZcGePoint3d(0, 0, 0)) *
                         ZcGeMatrix3d::scaling(2.5, ZcGePoint3d(1, 1, 0));
  ASSERT_EQ(t.transformBy(m), Zcad::eOk);
  EXPECT_NEAR(t.height(), 1.5 * 2.5, 1e-12);
  ZcGePoint3dArray after;
  t.getBoundingPoints(after);
  for (int i = 0; i < 4; ++i) {
    ZcGePoint3d p = before[i];
    p.transformBy(m);
    EXPECT_TRUE(Near(after[i], p, 1e-9)) << i;
  }
  // A mirror keeps the text readable: the box lands mirrored, the text
  // still reads left to right seen from its (flipped) normal.
  ZcDbText r(ZcGePoint3d(0, 0, 0), L"AB", ZcDbObjectId::kNull, 1.0);
  ASSERT_EQ(r.transformBy(ZcGeMatrix3d::mirroring(ZcGePlane(ZcGePoint3d(0, 0, 0), ZcGeVector3d::kXAxis))),
            Zcad::eOk);
  const Box b = boxOf(r);
  EXPECT_NEAR(b.x0, -1.4, 1e-12);
  EXPECT_NEAR(b.x1, 0, 1e-12);
}

// Grips: the position alone for default alignment; with a justification
// the alignment point leads and the position follows it.
TEST(Text, GripsMoveTheAnchor) {
  ZcDbText t(ZcGePoint3d(1, 1, 0), L"AB", ZcDbObjectId::kNull, 1.0);
  ZcGePoint3dArray g;
  ZcDbIntArray modes, ids, idx;
  t.getGripPoints(g, modes, ids);
  ASSERT_EQ(g.length(), 1);
  idx.append(0);
  ASSERT_EQ(t.moveGripPointsAt(idx, ZcGeVector3d(2, 0, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(t.position(), ZcGePoint3d(3, 1, 0)));
  t.setHorizontalMode(ZcDb::kTextCenter);
  t.setAlignmentPoint(ZcGePoint3d(10, 0, 0));
  t.adjustAlignment();
  g.setLogicalLength(0);
  t.getGripPoints(g, modes, ids);
  ASSERT_EQ(g.length(), 2);
  ZcDbIntArray second;
  second.append(1);
  ASSERT_EQ(t.moveGripPointsAt(second, ZcGeVector3d(0, 5, 0)), Zcad::eOk);
  EXPECT_TRUE(Near(t.alignmentPoint(), ZcGePoint3d(10, 5, 0)));
  EXPECT_TRUE(Near(t.position(), ZcGePoint3d(10 - 0.7, 5, 0)));
  ZcDbIntArray bad;
  bad.append(2);
  EXPECT_EQ(t.moveGripPointsAt(bad, ZcGeVector3d(1, 0, 0)), Zcad::eInvalidIndex);
  ZcGePoint3dArray snaps;
  t.getOsnapPoints(ZcDb::kOsModeIns, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_TRUE(Near(snaps[0], ZcGePoint3d(10, 5, 0)));
}

TEST(Text, SettersRefuseBadValues) {
  ZcDbText t;
  EXPECT_EQ(t.setHeight(0), Zcad::eInvalidInput);
  EXPECT_EQ(t.setHeight(-1), Zcad::eInvalidInput);
  EXPECT_EQ(t.setWidthFactor(std::nan("")), Zcad::eInvalidInput);
  EXPECT_EQ(t.setOblique(std::numbers::pi / 2), Zcad::eInvalidInput);
  EXPECT_EQ(t.setOblique(-80 * std::numbers::pi / 180), Zcad::eOk);
  EXPECT_EQ(t.setNormal(ZcGeVector3d(0, 0, 0)), Zcad::eInvalidInput);
  EXPECT_EQ(t.setHorizontalMode(static_cast<ZcDb::TextHorzMode>(6)), Zcad::eInvalidInput);
  EXPECT_EQ(t.setVerticalMode(static_cast<ZcDb::TextVertMode>(-1)), Zcad::eInvalidInput);
  EXPECT_EQ(t.setTextString(nullptr), Zcad::eInvalidInput);
  EXPECT_DOUBLE_EQ(t.height(), 0.2);
  ZcDbVoidPtrArray parts;
  EXPECT_EQ(t.explode(parts), Zcad::eNotApplicable);
  EXPECT_EQ(parts.length(), 0);
}

// --- filing ---

ZcDbText* textSample(ZcDbDatabase& db) {
  auto* t = new ZcDbText(ZcGePoint3d(3, -4, 5), L"Отметка 12.50%%d", ZcDbObjectId::kNull, 2.5, 0.75);
  t->setDatabaseDefaults(&db);
  t->setNormal(ZcGeVector3d(0, 0.6, 0.8));
  t->setThickness(0.5);
  t->setOblique(15 * std::numbers::pi / 180);
  t->setWidthFactor(0.8);
  t->setHorizontalMode(ZcDb::kTextRight);
  t->setVerticalMode(ZcDb::kTextVertMid);
  t->setAlignmentPoint(ZcGePoint3d(9, 1, 2));
  t->mirrorInY(true);
  t->adjustAlignment();
  return t;
}

void expectSameText(const ZcDbText& a, const ZcDbText& b) {
  EXPECT_TRUE(Near(a.position(), b.position(), 1e-9));
  EXPECT_TRUE(Near(a.alignmentPoint(), b.alignmentPoint(), 1e-9));
  EXPECT_TRUE(Near(a.normal(), b.normal(), 1e-12));
  EXPECT_NEAR(a.thickness(), b.thickness(), 1e-12);
  EXPECT_NEAR(a.oblique(), b.oblique(), 1e-12);
  EXPECT_NEAR(a.rotation(), b.rotation(), 1e-12);
  EXPECT_NEAR(a.height(), b.height(), 1e-12);
  EXPECT_NEAR(a.widthFactor(), b.widthFactor(), 1e-12);
  EXPECT_EQ(a.horizontalMode(), b.horizontalMode());
  EXPECT_EQ(a.verticalMode(), b.verticalMode());
  EXPECT_EQ(a.isMirroredInX(), b.isMirroredInX());
  EXPECT_EQ(a.isMirroredInY(), b.isMirroredInY());
  EXPECT_STREQ(a.textStringConst(), b.textStringConst());
  EXPECT_EQ(a.textStyle(), b.textStyle());
}

TEST(TextFiling, DwgRoundTripAndDamagedData) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbText> src(textSample(db));
  EXPECT_FALSE(src->textStyle().isNull());  // the database's current style
  kxp::MemoryDwgFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dwgOutFields(&out), Zcad::eOk);
  ZcDbText dst;
  kxp::MemoryDwgFiler in(out.buffer().data(), out.size(), ZcDb::kFileFiler, &db);
  ASSERT_EQ(dst.dwgInFields(&in), Zcad::eOk);
  expectSameText(*src, dst);

  const std::vector<std::uint8_t> bytes = out.buffer();
  std::unique_ptr<ZcDbText> keep(textSample(db));
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    kxp::MemoryDwgFiler cut(bytes.data(), len, ZcDb::kFileFiler, &db);
    EXPECT_NE(keep->dwgInFields(&cut), Zcad::eOk) << len;
  }
  expectSameText(*src, *keep);
  std::uint32_t seed = 777;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bad = bytes;
    seed = seed * 1103515245u + 12345u;
    bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u << ((seed >> 16) % 8));
    ZcDbText t;
    kxp::MemoryDwgFiler f(bad.data(), bad.size(), ZcDb::kFileFiler, &db);
    if (t.dwgInFields(&f) == Zcad::eOk) {
      EXPECT_TRUE(t.height() > 0 && std::isfinite(t.height()));
      EXPECT_TRUE(t.widthFactor() > 0 && std::isfinite(t.widthFactor()));
      ZcDbExtents ext;
      EXPECT_EQ(t.getGeomExtents(ext), Zcad::eOk);
    }
  }
}

TEST(TextFiling, DxfGroupsRoundTripAndBadValues) {
  ZcDbDatabase db;
  std::unique_ptr<ZcDbText> src(textSample(db));
  kxp::ResbufDxfFiler out(ZcDb::kFileFiler, &db);
  ASSERT_EQ(src->dxfOutFields(&out), Zcad::eOk);
  // Two AcDbText markers; 72 in the first, 73 after the second; the style
  // by name; angles in degrees.
  std::vector<int> markers;
  int second = -1;
  for (std::size_t i = 0; i < out.items().size(); ++i) {
    const auto& it = out.items()[i];
    if (it.code == 100 && it.s == L"AcDbText") markers.push_back(static_cast<int>(i));
    if (it.code == 72) {
      EXPECT_EQ(it.i, 2);
    }
    if (it.code == 73) second = static_cast<int>(i);
    if (it.code == 7) {
      EXPECT_EQ(it.s, L"Standard");
    }
    if (it.code == 50) {
      EXPECT_NEAR(it.d[0], 0.75 * 180 / std::numbers::pi, 1e-9);
    }
    if (it.code == 71) {
      EXPECT_EQ(it.i, 4);
    }
  }
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_GT(second, markers[1]);
  ZcDbText dst;
  kxp::ResbufDxfFiler in(ZcDb::kFileFiler, &db);
  in.setItems(out.items());
  ASSERT_EQ(dst.dxfInFields(&in), Zcad::eOk) << std::wstring(in.errorMessage());
  expectSameText(*src, dst);

  struct Mutation {
    int code;
    double value;
  } mutations[] = {{40, -2}, {40, 0}, {41, 0}, {72, 9}, {73, 7}, {51, 89}, {210, 0}};
  for (const Mutation& m : mutations) {
    auto items = out.items();
    for (auto& it : items) {
      if (it.code != m.code) continue;
      if (m.code == 72 || m.code == 73) it.i = static_cast<int>(m.value);
      else if (m.code == 210) it.d[0] = it.d[1] = it.d[2] = 0;
      else it.d[0] = m.value;
    }
    std::unique_ptr<ZcDbText> keep(textSample(db));
    kxp::ResbufDxfFiler bad(ZcDb::kFileFiler, &db);
    bad.setItems(items);
    EXPECT_NE(keep->dxfInFields(&bad), Zcad::eOk) << m.code;
    std::unique_ptr<ZcDbText> fresh(textSample(db));
    expectSameText(*fresh, *keep);
  }
  // Missing position.
  auto items = out.items();
  std::erase_if(items, [](const kxp::DxfItem& i) { return i.code == 10; });
  kxp::ResbufDxfFiler bad(ZcDb::kFileFiler, &db);
  bad.setItems(items);
  ZcDbText t;
  EXPECT_NE(t.dxfInFields(&bad), Zcad::eOk);
}

}  // namespace
