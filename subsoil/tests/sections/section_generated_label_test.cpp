// Generated labels of a section: the values of samples and element
// intervals as the label styles read them, the column placements, and the
// point labels' element values.
#include "GeologySectionSupport.h"
#include "KxDbGeologySectionStyle.h"
#include "KxRsGeologySectionGenerator.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStNoValue.h>
#include <gi/RecordingDraw.h>
#include <rx/testing/AbortCapture.h>
#include <mfc/Variant.h>
#include <win/DateFormat.h>

namespace {

using Gen = KxRsGeologySectionGenerator;

double GlNumber(const wchar_t* name) {
  COleVariant value;
  EXPECT_EQ(Gen::layout_FeatureGetValue(CString(name), value, nullptr), 1);
  return value.dblVal;
}

class GeologySectionLabels : public gotest::SectionSite {
protected:
  // A section through a borehole at x 0 under a mouth at 100 (sand 2 m,
  // clay 3 m) on a ground line at `top`, with the style given; its line
  // starts 40 m before it, so the borehole stands at station 40.
  ZcDbObjectId Section(double top, const ZcDbObjectId& style) {
    topElevation = top;
    kxgo::callbacks().sampleLineProfile = &GlGround;
    // The labelled borehole comes last, so the values left are its own.
    ZcDbObjectIdArray holes;
    holes.append(MakeBorehole(site, -40.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
    hole = MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}});
    holes.append(hole);
    const ZcDbObjectId id = MakeSection(holes, true);
    KxDbGeologySection* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    s->setStyleId(style);
    s->close();
    return id;
  }
  // Draws the kind with a fresh visible label style; the number of labels
  // drawn is counted through the anchor the style asks for.
  void Generate(const ZcDbObjectId& id, Gen::GeneratorType type) {
    KxDbGeologySection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
    Gen generator;
    generator.setGeneratorType(type, labelStyle);
    gotest::SectionTestView view;
    kxp::RecordingDraw rec;
    generator.generateLabels(&rec, s, &view);
    s->close();
  }
  void SetUp() override {
    SectionSite::SetUp();
    labelStyle = Add(new KxDbLabelStyle());
  }
  static int GlGround(const KxDbGeologyExtendedData*, ZcArray<ZcGePoint2d>& points) {
    points.append(ZcGePoint2d(-10, topElevation));
    points.append(ZcGePoint2d(300, topElevation));
    return 1;
  }
  static inline double topElevation = 100.0;
  ZcDbObjectId hole, labelStyle;
};

}  // namespace

TEST_F(GeologySectionLabels, SamplesAndIntervalsAnswerTheirElevations) {
  const ZcDbObjectId id = Section(120.5, ZcDbObjectId::kNull);
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, hole, ZcDb::kForWrite), Zcad::eOk);
  b->probeAppend(3.0, 1);
  b->close();
  // The sample 3 m under the section top 120.5, drawn at view(0, 117.5).
  Generate(id, Gen::kProbe);
  EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка пробы"), 117.5);
  EXPECT_DOUBLE_EQ(GlNumber(L"Относительная отметка пробы"), -3.0);
  ZcGePoint2d at(0, 0);
  ASSERT_EQ(Gen::layout_FeatureGetLocation(60, at, nullptr), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(40, 2 * (117.5 - 90))));
  // A code of no kind leaves the point as given.
  ZcGePoint2d other(7, 7);
  EXPECT_EQ(Gen::layout_FeatureGetLocation(91, other, nullptr), 1);
  EXPECT_TRUE(other.isEqualTo(ZcGePoint2d(7, 7)));
}

TEST_F(GeologySectionLabels, IntervalsStandAtTheirTopBottomAndColumnMiddles) {
  const ZcDbObjectId style = Add(new KxDbGeologySectionStyle());
  // Section top equal to the mouth: the clay interval 2..5 m under 100.
  const ZcDbObjectId id = Section(100.0, style);
  struct Row {
    Gen::GeneratorType type;
    ZcGePoint2d point;
  };
  // Left column 3 wide beside the consistency column 1 wide: middle at
  // −0.5 − 1.5; the right one at 0.5 + 1.5; heights at 2 units a metre.
  const Row rows[] = {{Gen::kElementUpper, {40, 16}},
                      {Gen::kElementBottom, {40, 10}},
                      {Gen::kElementLeft, {38, 13}},
                      {Gen::kElementRight, {42, 13}}};
  for (const Row& row : rows) {
    Gen::labelValues().elementPoint.set(KxSt::kNoValue, KxSt::kNoValue);
    Generate(id, row.type);
    ZcGePoint2d at;
    ASSERT_EQ(Gen::layout_FeatureGetLocation(90, at, nullptr), 1) << int(row.type);
    EXPECT_TRUE(at.isEqualTo(row.point)) << int(row.type) << " " << at.x << " " << at.y;
    EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка коровли ИГЭ"), 98.0);
    EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка подошвы ИГЭ"), 95.0);
    EXPECT_DOUBLE_EQ(GlNumber(L"Относительная отметка коровли ИГЭ"), -2.0);
    EXPECT_DOUBLE_EQ(GlNumber(L"Относительная отметка подошвы ИГЭ"), -5.0);
    EXPECT_DOUBLE_EQ(GlNumber(L"Мощность ИГЭ"), 3.0);
    COleVariant name;
    Gen::layout_FeatureGetValue(CString(L"Номер ИГЭ"), name, nullptr);
    EXPECT_EQ(CString(name.bstrVal), CString(L"2"));
  }
  // With the left column hidden no left label is drawn; with the
  // consistency column hidden the right one stands at 1.5.
  KxDbGeologySectionStyle* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, style, ZcDb::kForWrite), Zcad::eOk);
  open->display2dBoreholeLeftElementColumn()->setVisible(0);
  open->display2dBoreholeConsistencyElementColumn()->setVisible(0);
  open->close();
  Gen::labelValues().elementPoint.set(KxSt::kNoValue, KxSt::kNoValue);
  Generate(id, Gen::kElementLeft);
  ZcGePoint2d none;
  EXPECT_EQ(Gen::layout_FeatureGetLocation(90, none, nullptr), 0);
  Generate(id, Gen::kElementRight);
  ZcGePoint2d right;
  ASSERT_EQ(Gen::layout_FeatureGetLocation(90, right, nullptr), 1);
  EXPECT_TRUE(right.isEqualTo(ZcGePoint2d(41.5, 13)));
}

// The mouth and aquifer labels of the labelled borehole; a kind above 6 or
// a hidden label style draws nothing, so the values stay as they were.
TEST_F(GeologySectionLabels, MouthAndAquiferLabelsAnswerTheirBoreholeValues) {
  const ZcDbObjectId id = Section(120.5, ZcDbObjectId::kNull);
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, hole, ZcDb::kForWrite), Zcad::eOk);
  b->setName(CString(L"Скв-7"));
  b->aquiferAppend(MakeAquifer(site, L"А1"), 4.0);
  ZcDbDate detected;
  detected.setDate(5, 9, 2021);
  b->aquiferAt(0)->setDetectionDate(detected);
  b->close();

  Generate(id, Gen::kBorehole);
  COleVariant name;
  Gen::layout_FeatureGetValue(CString(L"Название"), name, nullptr);
  EXPECT_EQ(CString(name.bstrVal), CString(L"Скв-7"));
  EXPECT_DOUBLE_EQ(GlNumber(L"Отметка лотка"), 120.5);
  EXPECT_DOUBLE_EQ(GlNumber(L"Координата X"), 0.0);
  ZcGePoint2d mouth;
  ASSERT_EQ(Gen::layout_FeatureGetLocation(80, mouth, nullptr), 1);
  EXPECT_TRUE(mouth.isEqualTo(ZcGePoint2d(40, 2 * (120.5 - 90))));

  Generate(id, Gen::kAquifer);
  EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка горизонта"), 116.5);
  EXPECT_DOUBLE_EQ(GlNumber(L"Отметка относительно устья"), -4.0);
  EXPECT_DOUBLE_EQ(GlNumber(L"Глубина горизонта"), 4.0);
  COleVariant date;
  Gen::layout_FeatureGetValue(CString(L"Дата определения"), date, nullptr);
  EXPECT_EQ(CString(date.bstrVal), CString(L"09.05.2021"));

  Gen::labelValues().aquiferAbsolute = -1.0;
  Generate(id, static_cast<Gen::GeneratorType>(7));
  EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка горизонта"), -1.0);
  KxDbLabelStyle* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, labelStyle, ZcDb::kForWrite), Zcad::eOk);
  open->visibility().setValue(0);
  open->close();
  Generate(id, Gen::kAquifer);
  EXPECT_DOUBLE_EQ(GlNumber(L"Абсолютная отметка горизонта"), -1.0);
}

TEST(GeologySectionLabelDates, ShortDatesAndDatesBefore1900) {
  const std::wstring previous = kxp::SetShortDatePattern(L"dd.MM.yyyy");
  EXPECT_EQ(Gen::dateText(2005, 3, 7), CString(L"07.03.2005"));
  kxp::SetShortDatePattern(L"yyyy-MM-dd");
  EXPECT_EQ(Gen::dateText(2005, 3, 7), CString(L"2005-03-07"));
  // No calendar date from 1900: day.month.year as stored.
  EXPECT_EQ(Gen::dateText(1899, 12, 31), CString(L"31.12.1899"));
  EXPECT_EQ(Gen::dateText(2005, 13, 1), CString(L"01.13.2005"));
  kxp::SetShortDatePattern(previous);
}

TEST(GeologySectionGeneratorRecord, RoundTripNewerVersionAndDamagedCopies) {
  Gen generator;
  generator.setGeneratorType(Gen::kAquifer, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(generator);
  Gen back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  std::vector<std::uint8_t> newer = good;
  newer[0] = 2;  // version 2, little-endian
  Gen untouched;
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.generatorType(), Gen::kBorehole);
  // A record that ends after the kind keeps the kind read.
  Gen shortRead;
  EXPECT_NE(kxp::testing::readBytesInto(shortRead, std::vector<std::uint8_t>(good.begin(), good.begin() + 5)),
            Zcad::eOk);
  EXPECT_EQ(shortRead.generatorType(), Gen::kAquifer);
  // Damaged copies are read or refused without harm.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 75u, [](const std::vector<std::uint8_t>& b) {
    Gen target;
    return kxp::testing::readBytesInto(target, b);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

TEST_F(GeologySectionLabels, PointLabelsNameTheElementAtTheirAnchor) {
  const ZcDbObjectId id = Section(100.0, ZcDbObjectId::kNull);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->analysis(1), 1);
  ASSERT_EQ(s->createPolygon(), 1);
  // In the clay (2..5 m under 100) between the boreholes, and one outside
  // the view's frame that still counts for the markers.
  for (const ZcGePoint2d& at : {ZcGePoint2d(-1000, 96), ZcGePoint2d(20, 96.5)}) {
    auto* label = new KxRsGeologySectionLabel();
    label->setStyleId(labelStyle);
    label->setPositionSE(at);
    label->setPositionSEoffset(ZcGePoint2d(at.x + 5, at.y + 1));
    s->labelSet().labelAppend(label);
  }
  gotest::SectionTestView view;
  kxp::RecordingDraw rec;
  s->labelSet().generateLabels(&rec, s, &view, nullptr);
  EXPECT_EQ(rec.traits().selectionMarker(), -2);
  COleVariant value;
  using Set = KxRsGeologySectionLabelSet;
  ASSERT_EQ(Set::layout_FeatureGetValue(CString(L"Номер ИГЭ"), value, nullptr), 1);
  EXPECT_EQ(CString(value.bstrVal), CString(L"2"));
  const std::pair<const wchar_t*, double> numbers[] = {
      {L"Мощность ИГЭ", 3.0}, {L"Абсолютная отметка подошвы ИГЭ", 95.0}, {L"Абсолютная отметка коровли ИГЭ", 98.0}};
  for (const auto& [name, expected] : numbers) {
    ASSERT_EQ(Set::layout_FeatureGetValue(CString(name), value, nullptr), 1);
    EXPECT_NEAR(value.dblVal, expected, 1e-9) << expected;
  }
  ZcGePoint2d anchor, callout;
  Set::layout_FeatureGetLocation(90, anchor, nullptr);
  Set::layout_FeatureGetLocation(91, callout, nullptr);
  EXPECT_TRUE(anchor.isEqualTo(ZcGePoint2d(20, 13)));
  EXPECT_TRUE(callout.isEqualTo(ZcGePoint2d(25, 15)));
  s->close();
}

// A point label's style and the section's own style must exist: when one
// does not open, drawing the labels stops the host naming the label set.
TEST_F(GeologySectionLabels, StylesThatDoNotOpenStopTheHost) {
  const ZcDbObjectId id = Section(100.0, ZcDbObjectId::kNull);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  auto* label = new KxRsGeologySectionLabel();
  label->setPositionSE(ZcGePoint2d(20, 96.5));  // inside the frame, no style
  s->labelSet().labelAppend(label);
  gotest::SectionTestView view;
  kxp::RecordingDraw rec;
  EXPECT_ZCRX_ABORT(s->labelSet().generateLabels(&rec, s, &view, nullptr), L"!KxRsGeologySectionLabelSet@103: ");
  s->setStyleId(ZcDbObjectId::kNull);
  EXPECT_ZCRX_ABORT(s->labelSet().drawGeneratorSectionBorehole(&rec, s, &view, ZcDbObjectId::kNull),
                    L"!KxRsGeologySectionLabelSet@227: ");
  s->close();
}
