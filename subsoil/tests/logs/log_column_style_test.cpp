// The column style base of borehole logs: defaults and components, filing,
// the layout registry, and the frame and header of a column.
#include "GeologyTestSupport.h"

#include "KxDbGeologyBoreholeViewColumnSet.h"
#include "KxDbGeologyBoreholeViewColumnStyle.h"
#include "KxGoRecordClasses.h"

#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelLayout.h>
#include <db/DwgFiler.h>
#include <gi/RecordingDraw.h>

#include <algorithm>
#include <vector>

namespace {

using ColumnStyle = KxDbGeologyBoreholeViewColumnStyle;

TEST(GeologyLogColumnStyle, DefaultsAndComponents) {
  const ColumnStyle style;
  EXPECT_EQ(style.width(), 20.0);
  EXPECT_EQ(style.titleHeight(), 30.0);
  EXPECT_EQ(style.titleTextHeight(), 2.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Заголовок"));
  // The default header text runs upwards, along +Y, which suits a header box of 20 by 30.
  EXPECT_TRUE(style.titleTextDirection().isEqualTo(ZcGeVector3d(0, 1, 0)));
  const std::pair<const wchar_t*, int> components[] = {
      {L"Граница полоски", 5}, {L"Граница заголовка", 5}, {L"Текст заголовка", 7}};
  KxRsDisplayStyle* const own[] = {style.displayColumnBorder(), style.displayTitleBorder(), style.displayTitleText()};
  for (int i = 0; i < 3; ++i) {
    // An ASSERT because the next lines go through the pointer. The getters and the expected list
    // are paired by index, so both must keep the same order.
    ASSERT_NE(own[i], nullptr);
    EXPECT_EQ(own[i]->name(), CString(components[i].first));
    EXPECT_EQ(own[i]->color().colorIndex(), components[i].second);
    EXPECT_NE(own[i]->visible(), 0);
  }
}

TEST(GeologyLogColumnStyle, FilingRoundTripVersionsAndDamage) {
  ColumnStyle style;
  // All of these differ from the defaults, so a field that is left out on writing or reading shows
  // up as its default value.
  style.setWidth(35.0);
  style.setTitleHeight(12.0);
  style.setTitleTextHeight(2.5);
  style.setTitleTextContent(CString(L"ИГЭ"));
  style.setTitleTextDirection(ZcGeVector3d(1, 0, 0));
  const auto bytes = kxp::testing::filedBytes(style);
  ColumnStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.width(), 35.0);
  EXPECT_EQ(back.titleHeight(), 12.0);
  EXPECT_EQ(back.titleTextHeight(), 2.5);
  EXPECT_EQ(back.titleTextContent(), CString(L"ИГЭ"));
  EXPECT_TRUE(back.titleTextDirection().isEqualTo(ZcGeVector3d(1, 0, 0)));
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // The own part follows the object style's record: version 2 is refused
  // and changes nothing, version 0 reads no field.
  kxp::MemoryDwgFiler own(ZcDb::kCopyFiler, nullptr);
  // Rebuilds the style's own part by hand in filing order: version, width, text style, header
  // height, header text height, header text style, content, direction. A change of order or of a
  // field's width makes the comparison below fail.
  own.writeUInt32(1);
  own.writeDouble(35.0);
  own.writeHardPointerId(ZcDbHardPointerId(style.textStyle()));
  own.writeDouble(12.0);
  own.writeDouble(2.5);
  own.writeHardPointerId(ZcDbHardPointerId(style.titleTextStyle()));
  own.writeString(CString(L"ИГЭ"));
  own.writeVector3d(ZcGeVector3d(1, 0, 0));
  // Both sizes are unsigned, so the own part must be the shorter one before it is subtracted.
  // Otherwise the offset would wrap to a huge number.
  ASSERT_LT(own.buffer().size(), bytes.size());
  const std::size_t base = bytes.size() - own.buffer().size();
  // The hand-made bytes must equal the tail of the record. Only then does base point at the
  // version of the own part, which the next steps overwrite.
  ASSERT_TRUE(std::equal(own.buffer().begin(), own.buffer().end(), bytes.begin() + static_cast<std::ptrdiff_t>(base)));
  // A later version is refused after the base was read: the base stays as
  // read, the own fields keep their defaults.
  ColumnStyle plain;
  // A name that differs from the one in the record makes it visible that the base was read before
  // the version was refused.
  plain.setName(CString(L"Before"));
  std::vector<std::uint8_t> newer = bytes;
  newer[base] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(plain.name(), style.name());
  EXPECT_EQ(plain.width(), 20.0);
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(base));
  // Four zero bytes are a version of 0 with nothing behind it. The cut record came from a style
  // 35.0 wide, so a width of 20.0 afterwards means no own field was read.
  old.insert(old.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(plain, old), Zcad::eOk);
  EXPECT_EQ(plain.width(), 20.0);

  // A derived style files the base record first.
  KxDbGeologyBoreholeViewColumnStyleElement element;
  element.setWidth(25.0);
  KxDbGeologyBoreholeViewColumnStyleElement elementBack;
  ASSERT_EQ(kxp::testing::readBytesInto(elementBack, kxp::testing::filedBytes(element)), Zcad::eOk);
  // The element style starts 60.0 wide, so 25.0 can only come from the base part of the derived
  // record.
  EXPECT_EQ(elementBack.width(), 25.0);

  EXPECT_GT(gotest::MutateIntoFreshInPlace<ColumnStyle>(bytes, 300, 42u).second, 0);
}

// The location and attachment are compared as numbers because each is filed as one byte.
// Renumbering the enumerators would change the meaning of stored drawings, and these checks would
// catch it.
TEST(GeologyLogWindowStyle, DefaultsFilingAndVersions) {
  KxDbGeologyBoreholeViewStyle style;
  EXPECT_EQ(style.titleContent(), CString(L"Инженерно-геологический разрез скважины"));
  EXPECT_EQ(style.titleTextHeight(), 2.0);
  EXPECT_EQ(style.titleLocation(), 4);
  EXPECT_EQ(style.titleAttachment(), 7);
  EXPECT_EQ(style.titleOffsetX(), 0.0);
  EXPECT_EQ(style.titleOffsetY(), 5.0);
  EXPECT_EQ(style.titleBorderGap(), 1.75);
  ASSERT_NE(style.displayTitleBorder(), nullptr);
  EXPECT_EQ(style.displayTitleText()->name(), CString(L"Заголовок окна - текст"));
  EXPECT_EQ(style.displayTitleBorder()->name(), CString(L"Заголовок окна - граница"));

  style.setTitleContent(CString(L"Скважина"));
  style.setTitleLocation(KxSt::kAnchorBottomLeft);
  style.setTitleAttachment(KxSt::kTextAttachmentTopLeft);
  style.setTitleOffsetX(-2.0);
  style.setTitleBorderGap(0.5);
  const auto bytes = kxp::testing::filedBytes(style);
  KxDbGeologyBoreholeViewStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.titleContent(), CString(L"Скважина"));
  EXPECT_EQ(back.titleLocation(), 9);
  EXPECT_EQ(back.titleAttachment(), 0);
  EXPECT_EQ(back.titleOffsetX(), -2.0);
  EXPECT_EQ(back.titleBorderGap(), 0.5);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // The own part is the last 4+8+8+string+1+1+24 bytes; its version 2 is
  // refused after the base was read.
  kxp::MemoryDwgFiler own(ZcDb::kCopyFiler, nullptr);
  own.writeUInt32(1);
  own.writeHardPointerId(ZcDbHardPointerId(style.titleTextStyle()));
  // The header text height and the Y offset were not changed above, so their defaults 2.0 and 5.0
  // belong in the expected bytes beside the changed values.
  own.writeDouble(2.0);
  own.writeString(CString(L"Скважина"));
  own.writeUInt8(9);
  own.writeUInt8(0);
  own.writeDouble(-2.0);
  own.writeDouble(5.0);
  own.writeDouble(0.5);
  const std::size_t base = bytes.size() - own.buffer().size();
  ASSERT_TRUE(std::equal(own.buffer().begin(), own.buffer().end(), bytes.begin() + static_cast<std::ptrdiff_t>(base)));
  std::vector<std::uint8_t> newer = bytes;
  newer[base] = 2;
  KxDbGeologyBoreholeViewStyle plain;
  plain.setName(CString(L"Before"));
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(plain.name(), style.name());
  // The record carries a border gap of 0.5. Getting the default back shows that the read stopped
  // at the version, although the name from the base was already taken.
  EXPECT_EQ(plain.titleBorderGap(), KxDbGeologyBoreholeViewStyle().titleBorderGap());

  EXPECT_GT(gotest::MutateIntoFreshInPlace<KxDbGeologyBoreholeViewStyle>(bytes, 300, 43u).second, 0);
}

class GeologyLogColumnStyleDrawing : public gotest::Drawing {};

TEST_F(GeologyLogColumnStyleDrawing, ColumnWidthComesFromItsStyle) {
  auto* style = new KxDbGeologyBoreholeViewColumnStyleProbe();
  style->setWidth(30.0);
  const ZcDbObjectId id = Add(style);
  KxRsGeologyBoreholeViewColumn column(KxRsGeologyBoreholeViewColumn::kProbe);
  // Without a style a column has no width of its own and answers 0. Once the id is set, the width
  // is taken from the style object in the drawing.
  EXPECT_EQ(column.width(), 0.0);
  column.setStyle(id);
  EXPECT_EQ(column.width(), 30.0);
}

// A derived style that registers layouts, as the column styles with labels do.
struct RegisteringStyle : ColumnStyle {
  using ColumnStyle::layoutAppend;
};

TEST_F(GeologyLogColumnStyleDrawing, TextStyleReachesEveryRegisteredLayout) {
  RegisteringStyle style;
  KxRsLabelLayout a(&style), b(&style);
  style.layoutAppend(&a, CString(L"a"));
  style.layoutAppend(&b, CString(L"b"));
  ASSERT_EQ(a.textStyle().value(), db->textstyle());
  // The drawing's text style must not be null, because null is the new value set below. If both
  // were null the test could not tell a change from no change.
  ASSERT_FALSE(db->textstyle().isNull());
  const ZcDbObjectId id = ZcDbObjectId::kNull;
  style.setTextStyle(id);
  EXPECT_EQ(a.textStyle().value(), id);
  EXPECT_EQ(b.textStyle().value(), id);
  EXPECT_EQ(style.layoutNameAt(1), CString(L"b"));
  ColumnStyle copy;
  copy = style;
  // Registered layouts are not copied along. They are members of the source's side, and a copy
  // that kept the pointers would pass later text style changes on to layouts it does not have.
  EXPECT_EQ(copy.layoutCount(), 0);
  EXPECT_EQ(copy.textStyle(), id);
}

TEST_F(GeologyLogColumnStyleDrawing, FrameAndHeaderAreMarkedSegmentsInOrder) {
  ColumnStyle style;
  style.setWidth(20.0);
  KxRsGeologyBoreholeViewColumn column(KxRsGeologyBoreholeViewColumn::kProbe);
  const ZcGePoint2d lower(100, 10), upper(120, 50);
  // Frame: left up, top right, right down, bottom back; then the header box
  // from (100, 50) to (120, 80) the same way.
  const ZcGePoint2d frame[] = {{100, 10}, {100, 50}, {120, 50}, {120, 10}, {100, 10}};
  const ZcGePoint2d header[] = {{100, 50}, {100, 80}, {120, 80}, {120, 50}, {100, 50}};
  {
    kxp::RecordingDraw rec;
    int marker = 1;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawColumnBorder(&rec, nullptr, &column, lower, upper, marker, starts, ends);
    const auto lines = rec.callsOf(kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 8u);
    // Four frame lines and four header lines use the markers 1 to 8, and the marker is left at the
    // next free number, 9. The header text takes none.
    EXPECT_EQ(marker, 9);
    ASSERT_EQ(starts.length(), 8);
    for (int i = 0; i < 8; ++i) {
      const ZcGePoint2d& s = i < 4 ? frame[i] : header[i - 4];
      const ZcGePoint2d& e = i < 4 ? frame[i + 1] : header[i - 3];
      EXPECT_TRUE(starts[i].isEqualTo(s)) << i;
      EXPECT_TRUE(ends[i].isEqualTo(e)) << i;
      EXPECT_TRUE(lines[i]->points[0].isEqualTo(ZcGePoint3d(s.x, s.y, 0))) << i;
      // Marker minus start marker is the index in starts and ends, which is how a picked line is
      // traced back to its segment.
      EXPECT_EQ(lines[i]->traits.selectionMarker, i + 1) << i;
    }
    // The header text in the middle of the header box.
    EXPECT_GT(rec.calls().size(), 8u);
  }
  {
    // Frame off: the header takes the markers from where the caller is.
    style.displayColumnBorder()->setVisible(0);
    style.displayTitleText()->setVisible(0);
    kxp::RecordingDraw rec;
    // Starts at 5 to show that a hidden frame leaves no gap: the header lines get 5 to 8 and the
    // caller goes on with 9, while the arrays begin with the first header line.
    int marker = 5;
    ZcArray<ZcGePoint2d> starts, ends;
    style.drawColumnBorder(&rec, nullptr, &column, lower, upper, marker, starts, ends);
    ASSERT_EQ(rec.count(kxp::GiCall::Polyline), 4);
    EXPECT_EQ(marker, 9);
    EXPECT_EQ(rec.callsOf(kxp::GiCall::Polyline)[0]->traits.selectionMarker, 5);
    // With the header text hidden too, the four header lines must be the only calls of any kind,
    // so neither the hidden frame nor the hidden text reaches the draw.
    EXPECT_EQ(static_cast<int>(rec.calls().size()), 4);
    EXPECT_TRUE(starts[0].isEqualTo(header[0]));
  }
}

}  // namespace
