// The extension line: accessors, the measured text width, the shelf, its
// drawing-file and DXF records.
#include "KxDbExtensionLine.h"

#include "NetworkTestSupport.h"

#include <db/MemoryDwgFiler.h>
#include <db/ResbufDxfFiler.h>
#include <dbent/Polyline.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/TextStyle.h>
#include <primitives/KxGiWorldDraw.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class ExtensionLine : public nttest::DrawingTest {};

ZcGiTextStyle StandardStyle(double h) {
  ZcGiTextStyle style;
  fromZcDbTextStyle(style, L"Standard");
  style.setTextSize(h);
  return style;
}

TEST_F(ExtensionLine, AccessorsKeepTheLeader) {
  KxDbExtensionLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), L"a", L"b", false, L"", true, 2.0, 1.0);
  EXPECT_EQ(line.GetTextStyle(), CString(L"Standard"));
  line.SetBasePoint(ZcGePoint3d(10, 0, 0));
  EXPECT_TRUE(line.GetCrossPoint().isEqualTo(ZcGePoint3d(15, 5, 0)));
  line.SetTextStyle(CString());
  EXPECT_EQ(line.GetTextStyle(), CString(L"Standard"));
  line.SetTextHeight(0.0);
  ZcGiTextStyle style;
  fromZcDbTextStyle(style, L"Standard");
  EXPECT_EQ(line.GetTextHeight(), style.textSize());
}

TEST_F(ExtensionLine, GripsAndTransformation) {
  KxDbExtensionLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), L"ab", L"", false, L"Standard", false, 2.0, 1.0);
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(line.getGripPoints(grips, modes, ids), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);  // base, cross, shelf end
  EXPECT_GT(grips[2].x, 5.0);
  EXPECT_NEAR(grips[2].y, 5.0, 1e-9);
  ZcDbIntArray moved;
  moved.append(0);
  line.moveGripPointsAt(moved, ZcGeVector3d(1, 1, 0));
  EXPECT_TRUE(line.GetCrossPoint().isEqualTo(ZcGePoint3d(6, 6, 0)));
  // Turning the shelf grip a quarter round makes the shelf run up.
  moved.setLogicalLength(0);
  moved.append(2);
  line.getGripPoints(grips = ZcGePoint3dArray(), modes, ids);
  const ZcGeVector3d shelf = grips[2] - line.GetCrossPoint();
  line.moveGripPointsAt(moved, ZcGeVector3d(-shelf.x, shelf.x, 0));
  ZcGePoint3dArray after;
  line.getGripPoints(after, modes, ids);
  EXPECT_NEAR(after[2].x, 6.0, 1e-6);
  EXPECT_GT(after[2].y, 6.0);
  // A rotation moves the points, not the fixed shelf direction.
  const ZcGePoint3d end = after[2];
  line.transformBy(ZcGeMatrix3d::rotation(1.0, ZcGeVector3d::kZAxis, ZcGePoint3d(6, 6, 0)));
  ZcGePoint3dArray turned;
  line.getGripPoints(turned, modes, ids);
  EXPECT_NEAR(turned[2].x - turned[1].x, end.x - 6.0, 1e-6);
  EXPECT_NEAR(turned[2].y - turned[1].y, end.y - 6.0, 1e-6);
}

// The shelf is as long as the wider text measures, plus a margin each side;
// each text that is not empty is drawn once, the first above the second.
struct ElFixedWidthLine : KxDbExtensionLine {
  ElFixedWidthLine(double width, const wchar_t* first, const wchar_t* second)
      : KxDbExtensionLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), first, second, false, L"Standard", true, 2.0,
                          1.0),
        width(width) {}
  double GetTextWidth(const CString&, double, double, const ZcGiTextStyle&) const override { return width; }
  void DrawTextW(ZcGiWorldDraw*, const CString& text, double, double, const ZcGeVector3d&, const ZcGeVector3d&,
                 const ZcGePoint3d& position, const ZcGiTextStyle&) const override {
    drawn.emplace_back(text, position);
  }
  double width;
  mutable std::vector<std::pair<CString, ZcGePoint3d>> drawn;
};

double ElShelfLength(const KxDbExtensionLine& line) {
  KxGiWorldDraw capture;
  const_cast<KxDbExtensionLine&>(line).worldDraw(&capture);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  double length = -1.0;
  for (int i = 0; i < drawn.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 3) {
      ZcGePoint2d q, end;
      pl->getPointAt(1u, q);
      pl->getPointAt(2u, end);
      length = q.distanceTo(end);
    }
  }
  return length;
}

// The shelf is 2c plus the measured width of the wider text, so the widths
// show through shelf lengths: "a$b" measures a + c + (h + c) + c + b, hence
// L(a$b) - L(a) - L(b) = h whatever the margin c; both texts empty leave 2c.
TEST_F(ExtensionLine, SignsAndBlanksInTheMeasuredWidth) {
  const double h = 2.0;
  auto shelf = [&](const wchar_t* text) {
    const KxDbExtensionLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), text, L"", false, L"Standard", true, h,
                                 1.0);
    return ElShelfLength(line);
  };
  const ZcGiTextStyle style = StandardStyle(h);
  const double c = style.extents(L"aa", false, -1, true).x - 2.0 * style.extents(L"a", false, -1, true).x;
  EXPECT_NEAR(shelf(L""), 2.0 * c, 1e-9);
  EXPECT_NEAR(shelf(L"a$b") - shelf(L"a") - shelf(L"b"), h, 1e-9);
  EXPECT_NEAR(shelf(L"a@b") - shelf(L"a") - shelf(L"b"), h, 1e-9);
  EXPECT_GT(shelf(L"  ab"), shelf(L"ab"));  // leading blanks count
  EXPECT_GT(shelf(L"ab  "), shelf(L"ab"));  // and trailing ones
}

TEST_F(ExtensionLine, ShelfFollowsTheMeasuredWidthAndEachTextIsDrawn) {
  const ElFixedWidthLine wide(40.0, L"верх", L"низ"), narrow(10.0, L"верх", L"низ");
  EXPECT_NEAR(ElShelfLength(wide) - ElShelfLength(narrow), 30.0, 1e-9);
  ASSERT_EQ(wide.drawn.size(), 2u);
  EXPECT_EQ(wide.drawn[0].first, CString(L"верх"));
  EXPECT_EQ(wide.drawn[1].first, CString(L"низ"));
  EXPECT_GT(wide.drawn[0].second.y, wide.drawn[1].second.y);
  const ElFixedWidthLine one(10.0, L"", L"низ");
  ElShelfLength(one);
  ASSERT_EQ(one.drawn.size(), 1u);
  EXPECT_EQ(one.drawn[0].first, CString(L"низ"));
}

TEST_F(ExtensionLine, ShelfRunsTowardsTheCrossPointSide) {
  // Cross point left of the base: the shelf runs to the left.
  KxDbExtensionLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(-5, 5, 0), L"ПК1+20", L"", false, L"Standard", true, 2.0,
                         1.0);
  KxGiWorldDraw capture;
  line.worldDraw(&capture);
  ZcDbVoidPtrArray drawn;
  capture.entityArray(drawn);
  bool shelf = false;
  for (int i = 0; i < drawn.length(); ++i) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
    if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 3) {
      ZcGePoint2d q, end;
      pl->getPointAt(1u, q);
      pl->getPointAt(2u, end);
      EXPECT_LT(end.x, q.x);
      EXPECT_NEAR(end.y, q.y, 1e-12);
      shelf = true;
    }
  }
  EXPECT_TRUE(shelf);
}

// The shelf's direction after a change of UCS: a line without automatic
// inclination keeps the axes it took when first drawn, one with automatic
// inclination follows the UCS (and stores its axes).
TEST_F(ExtensionLine, FirstDrawingFixesTheShelfAxes) {
  auto shelfDirection = [](KxDbExtensionLine& line) {
    KxGiWorldDraw capture;
    line.worldDraw(&capture);
    ZcDbVoidPtrArray drawn;
    capture.entityArray(drawn);
    ZcGeVector3d dir;
    for (int i = 0; i < drawn.length(); ++i) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(drawn[i]));
      if (auto* pl = ZcDbPolyline::cast(e.get()); pl != nullptr && pl->numVerts() == 3) {
        ZcGePoint3d q, end;
        pl->getPointAt(1u, q);
        pl->getPointAt(2u, end);
        dir = (end - q).normal();
      }
    }
    return dir;
  };
  KxDbExtensionLine fixed(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), L"x", L"", false, L"Standard", false, 2.0, 1.0);
  KxDbExtensionLine automatic(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), L"x", L"", false, L"Standard", true, 2.0,
                              1.0);
  EXPECT_TRUE(shelfDirection(fixed).isEqualTo(ZcGeVector3d::kXAxis));
  EXPECT_TRUE(shelfDirection(automatic).isEqualTo(ZcGeVector3d::kXAxis));
  ZcGeMatrix3d turned;
  turned.setToRotation(0.5, ZcGeVector3d::kZAxis);
  ASSERT_EQ(zcedSetCurrentUCS(turned), Zcad::eOk);
  const ZcGeVector3d ucsX = ZcGeVector3d(ZcGeVector3d::kXAxis).rotateBy(0.5, ZcGeVector3d::kZAxis);
  EXPECT_TRUE(shelfDirection(fixed).isEqualTo(ZcGeVector3d::kXAxis));
  EXPECT_TRUE(shelfDirection(automatic).isEqualTo(ucsX));
  // The automatic line stored the turned axes: turned off now, it keeps them
  // through a return to the world UCS.
  automatic.SetAutoInclination(false);
  ASSERT_EQ(zcedSetCurrentUCS(ZcGeMatrix3d()), Zcad::eOk);
  EXPECT_TRUE(shelfDirection(automatic).isEqualTo(ZcGeVector3d::kXAxis));
  automatic.SetAutoInclination(true);
  ASSERT_EQ(zcedSetCurrentUCS(turned), Zcad::eOk);
  shelfDirection(automatic);
  ASSERT_EQ(zcedSetCurrentUCS(ZcGeMatrix3d()), Zcad::eOk);
  // Stored turned axes are filed with the line once it is fixed again.
  automatic.SetAutoInclination(false);
  KxDbExtensionLine copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, nttest::Filed(automatic)), Zcad::eOk);
  EXPECT_TRUE(shelfDirection(copy).isEqualTo(ucsX));
}

TEST_F(ExtensionLine, RecordsByVersion) {
  KxDbExtensionLine line(ZcGePoint3d(1, 2, 0), ZcGePoint3d(3, 4, 0), L"ПК0+0.00", L"ПК1+5", true, L"Standard",
                         false, 2.6, 1.0);
  line.setTemplate(L"{Пикет}");
  const std::vector<std::uint8_t> bytes = nttest::Filed(line);
  KxDbExtensionLine back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(nttest::Filed(back), bytes);
  EXPECT_EQ(back.getTemplate(), CString(L"{Пикет}"));
  EXPECT_TRUE(back.GetVertical());
  // The version word follows the entity record: 2 -> 1 drops the template,
  // 2 -> 3 is refused.
  // Found as the first 2 followed by the template's own bytes.
  kxp::MemoryDwgFiler templ(ZcDb::kCopyFiler, nullptr);
  templ.writeInt16(2);
  templ.writeString(CString(L"{Пикет}"));
  const std::vector<std::uint8_t> marker = templ.buffer();
  const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
  ASSERT_NE(found, bytes.end());
  const std::size_t at = static_cast<std::size_t>(found - bytes.begin());
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 3;
  KxDbExtensionLine refused;
  EXPECT_EQ(kxp::testing::readBytesInto(refused, newer), Zcad::eMakeMeProxy);
  kxp::MemoryDwgFiler v1(ZcDb::kCopyFiler, nullptr);
  v1.writeBytes(bytes.data(), at);
  v1.writeInt16(1);
  {
    kxp::MemoryDwgFiler rest(ZcDb::kCopyFiler, nullptr);
    rest.writeString(CString(L"{Пикет}"));
    const std::size_t skip = at + 2 + rest.buffer().size();
    v1.writeBytes(bytes.data() + skip, bytes.size() - skip);
  }
  KxDbExtensionLine old;
  old.setTemplate(L"kept");
  ASSERT_EQ(kxp::testing::readBytesInto(old, v1.buffer()), Zcad::eOk);
  EXPECT_EQ(old.getTemplate(), CString(L"kept"));
  EXPECT_EQ(old.GetFirstText(), CString(L"ПК0+0.00"));
  // Damaged records: a status and no crash; what was read stays and files
  // a record that reads back.
  const auto counts = nttest::Mutate(bytes, 1500, [&](const std::vector<std::uint8_t>& bad) {
    KxDbExtensionLine probe(ZcGePoint3d(9, 9, 9), ZcGePoint3d(8, 8, 8), L"p", L"q", false, L"Standard", true, 1.0, 1.0);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(probe, bad);
    if (es != Zcad::eOk) {
      KxDbExtensionLine again;
      EXPECT_EQ(kxp::testing::readBytesInto(again, nttest::Filed(probe)), Zcad::eOk);
    }
    return es;
  });
  EXPECT_GT(counts.second, 0);
  // Cut after the base point: the base point was read, the rest stays.
  {
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
    head.writeString(CString(L"{Пикет}"));
    const std::size_t cut = at + 2 + head.buffer().size() + 3 * sizeof(double);
    KxDbExtensionLine part(ZcGePoint3d(9, 9, 9), ZcGePoint3d(8, 8, 8), L"p", L"q", false, L"Standard", true, 1.0, 1.0);
    const std::vector<std::uint8_t> shortRecord(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_NE(kxp::testing::readBytesInto(part, shortRecord), Zcad::eOk);
    EXPECT_EQ(part.getTemplate(), CString(L"{Пикет}"));
    EXPECT_FALSE(part.GetBasePoint().isEqualTo(ZcGePoint3d(9, 9, 9)));
  }
}

TEST_F(ExtensionLine, DxfItemsAreReadInOrder) {
  KxDbExtensionLine line(ZcGePoint3d(1, 2, 0), ZcGePoint3d(3, 4, 0), L"a", L"b", false, L"Standard", false, 2.6, 1.0);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(line.dxfOutFields(&out), Zcad::eOk);
  std::vector<kxp::DxfItem> items = out.items();
  // The line's own items, after the host entity's: version, two points,
  // inclination, two axes, vertical, style, two heights, two texts, drag
  // status and dragging, after the line's subclass marker; no template.
  const std::vector<int> codes = {70, 10, 10, 290, 10, 10, 290, 1, 40, 40, 1, 1, 70, 290};
  ASSERT_GE(items.size(), codes.size());
  const std::size_t own = items.size() - codes.size();
  for (std::size_t k = 0; k < codes.size(); ++k) EXPECT_EQ(items[own + k].code, codes[k]) << k;
  EXPECT_TRUE(items[own - 1].code == 100 && items[own - 1].s == L"KxDbExtensionLine");

  // The items are taken by position: other codes of the same kind read the same.
  std::vector<kxp::DxfItem> renamed = items;
  const int others[] = {71, 11, 12, 291, 13, 14, 292, 2, 41, 42, 3, 4, 72, 293};
  for (std::size_t k = 0; k < codes.size(); ++k) renamed[own + k].code = others[k];
  kxp::ResbufDxfFiler in;
  in.setItems(renamed);
  KxDbExtensionLine back;
  ASSERT_EQ(back.dxfInFields(&in), Zcad::eOk);
  EXPECT_TRUE(back.GetCrossPoint().isEqualTo(ZcGePoint3d(3, 4, 0)));
  EXPECT_EQ(back.GetSecondText(), CString(L"b"));
  EXPECT_DOUBLE_EQ(back.GetTextHeight(), 2.6);
  EXPECT_FALSE(back.GetAutoInclination());

  // A later version is refused with 301.
  std::vector<kxp::DxfItem> newer = items;
  newer[own].i = 3;
  kxp::ResbufDxfFiler later;
  later.setItems(newer);
  KxDbExtensionLine refused;
  EXPECT_EQ(refused.dxfInFields(&later), Zcad::eMakeMeProxy);

  // A record that ends after the marker reads nothing and keeps the line.
  kxp::ResbufDxfFiler cut;
  cut.setItems(std::vector<kxp::DxfItem>(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(own)));
  EXPECT_EQ(line.dxfInFields(&cut), Zcad::eOk);
  EXPECT_TRUE(line.GetBasePoint().isEqualTo(ZcGePoint3d(1, 2, 0)));
  EXPECT_TRUE(line.GetCrossPoint().isEqualTo(ZcGePoint3d(3, 4, 0)));
}

// The line's DXF items open with a subclass marker. Without it the host
// entity's reader takes every following item for its own, so a record
// without the marker would read back with none of the line's fields.
TEST_F(ExtensionLine, DxfSubclassMarkerKeepsTheItemsFromTheEntityReader) {
  KxDbExtensionLine line(ZcGePoint3d(1, 2, 0), ZcGePoint3d(3, 4, 0), L"a", L"b", false, L"Standard", false, 2.6, 1.0);
  kxp::ResbufDxfFiler out;
  ASSERT_EQ(line.dxfOutFields(&out), Zcad::eOk);
  std::vector<kxp::DxfItem> unmarked;
  for (const kxp::DxfItem& item : out.items())
    if (!(item.code == 100 && item.s == L"KxDbExtensionLine")) unmarked.push_back(item);
  ASSERT_EQ(unmarked.size() + 1, out.items().size());
  kxp::ResbufDxfFiler plain;
  plain.setItems(unmarked);
  KxDbExtensionLine entityOnly;
  entityOnly.ZcDbEntity::dxfInFields(&plain);
  resbuf rb{};
  int left = 0;
  while (plain.readItem(&rb) == Zcad::eOk) ++left;
  EXPECT_EQ(left, 0);  // nothing would be left for the line
  // With the marker the whole record comes back.
  kxp::ResbufDxfFiler in;
  in.setItems(out.items());
  KxDbExtensionLine back;
  ASSERT_EQ(back.dxfInFields(&in), Zcad::eOk);
  EXPECT_TRUE(back.GetBasePoint().isEqualTo(ZcGePoint3d(1, 2, 0)));
  EXPECT_TRUE(back.GetCrossPoint().isEqualTo(ZcGePoint3d(3, 4, 0)));
  EXPECT_EQ(back.GetFirstText(), CString(L"a"));
  EXPECT_EQ(back.GetSecondText(), CString(L"b"));
}

// The shelf grip dragged onto the cross point leaves no direction: the axes
// become zero and the line still draws (a shelf of no length) and files.
TEST_F(ExtensionLine, ShelfGripOntoTheCrossPoint) {
  KxDbExtensionLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(5, 5, 0), L"a$b@", L"c", false, L"Standard", false, 2.0,
                         1.0);
  ZcGePoint3dArray grips;
  ZcDbIntArray modes, ids, moved;
  ASSERT_EQ(line.getGripPoints(grips, modes, ids), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);
  moved.append(2);
  ASSERT_EQ(line.moveGripPointsAt(moved, line.GetCrossPoint() - grips[2]), Zcad::eOk);
  // The grip is found on a copy with the line's axes (the record holds them).
  ZcGePoint3dArray after;
  ASSERT_EQ(line.getGripPoints(after, modes, ids), Zcad::eOk);
  ASSERT_EQ(after.length(), 3);
  EXPECT_TRUE(after[2].isEqualTo(line.GetCrossPoint()));
  KxDbExtensionLine back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, nttest::Filed(line)), Zcad::eOk);
  EXPECT_NEAR(ElShelfLength(back), 0.0, 1e-12);
}

}  // namespace
