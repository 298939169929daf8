// Bands of section views drawn for a view: offset series, weeding, merged
// and muted distances, the cells of the data band and of the segment band
// with the values their labels show, and the border every band draws.
#include "CrossCutTestSupport.h"
#include "KxDbCrossSection.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewBandStyleSegment.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewProjectionSet.h"

#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cstdlib>
#include <cwchar>
#include <cwctype>

namespace {

using Series = std::vector<double>;
using BdtPoints = std::vector<std::pair<double, double>>;

// Drawn in a drawing so that label texts have a text style to draw with; a
// view from offset -20 to 20 at scale 1 with its origin at (0, 0), and cross
// sections of no line, open for read until the test ends.
class BandDraw : public sckit::Drawing {
protected:
  // The numbers the drawn texts show, in drawing order.
  static Series Numbers(const kxp::RecordingDraw& rec) {
    Series numbers;
    for (const kxp::RecordedCall& call : rec.calls())
      if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText)
        numbers.push_back(std::wcstod(call.text.c_str(), nullptr));
    return numbers;
  }
  static Series Sorted(Series values) {
    std::sort(values.begin(), values.end());
    return values;
  }
  KxDbCrossSection* Section(const BdtPoints& points) {
    KxDbCrossSection* section = nullptr;
    EXPECT_EQ(zcdbOpenObject(section, MakeSection(ZcDbObjectId::kNull, points), ZcDb::kForRead), Zcad::eOk);
    if (section != nullptr) opened.push_back(section);
    return section;
  }
  KxDbSectionView view;
  std::vector<KxDbCrossSection*> opened;
  void SetUp() override {
    Drawing::SetUp();
    view.setScale(1, 1);
    view.setOffsetElevation(-20, 20, 0, 20);
  }
  void TearDown() override {
    for (KxDbCrossSection* section : opened) section->close();
    Drawing::TearDown();
  }
};

// Major labels sit at 0 and the multiples of the interval strictly inside
// the view, in the order 0, -I, -2I, ..., I, 2I, ...; none for an interval
// of 0 or less.
TEST_F(BandDraw, MajorOffsetLabelsFollowTheSeries) {
  KxDbSectionViewBandStyleSection style;
  style.createDefault();
  style.displayMinorOffset()->setVisible(0);
  struct Case {
    double interval, left, right;
    Series labels;
  };
  for (const Case& c : {Case{10, -20, 20, {0, -10, 10}}, Case{10, 5, 30, {10, 20}}, Case{10, -25, 0, {0, -10, -20}},
                        Case{0, -20, 20, {}}, Case{-5, -20, 20, {}}}) {
    style.setMajorOffsetInterval(c.interval);
    view.setOffsetElevation(c.left, c.right, 0, 20);
    kxp::RecordingDraw rec;
    EXPECT_EQ(style.drawBand(&rec, -10, &view, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(Numbers(rec), c.labels) << c.interval << " " << c.left;
  }
}

// A tiny interval over an ordinary view would fill memory with offsets (and
// one below the spacing of doubles never reaches the view's edge): the
// drawing gives no offset labels and returns.
TEST_F(BandDraw, TinyOffsetIntervalDrawsNoSeries) {
  KxDbSectionViewBandStyleSection style;
  style.createDefault();
  style.setMajorOffsetInterval(1e-12);
  style.setMinorOffsetInterval(1e-300);
  const auto drawBounded = [&style, this] {
    // Bounded, so that a drawing that did fill memory fails quickly.
    // (The address sanitizer maps its shadow memory beyond any such data
    // limit; under it the alarm alone bounds the drawing.)
#if !defined(__SANITIZE_ADDRESS__)
    const rlim_t limit = rlim_t{1} << 30;
    const rlimit data{limit, limit};
    setrlimit(RLIMIT_DATA, &data);
#endif
    alarm(10);
    kxp::RecordingDraw rec;
    style.drawBand(&rec, -10, &view, nullptr, nullptr, 0, nullptr);
    std::exit(rec.calls().empty() ? 0 : 1);
  };
  EXPECT_EXIT(drawBounded(), ::testing::ExitedWithCode(0), "");
}

// The x of every drawn line end, sorted, without repeats.
Series LineXs(const kxp::RecordingDraw& rec) {
  Series xs;
  for (const kxp::RecordedCall& call : rec.calls())
    if (call.kind == kxp::GiCall::Polyline)
      for (const ZcGePoint3d& p : call.points) xs.push_back(p.x);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  return xs;
}

// Distance cells run between neighbouring source offsets, merged within
// 10^-precision: their border lines stand at those offsets.
TEST_F(BandDraw, DistanceOffsetsMergeAndMute) {
  KxDbSectionViewBandStyleSection style;
  style.createDefaultDistance();
  view.setOffsetElevation(-20, 30, 0, 20);
  const auto xs = [this](const Series& offsets) {
    Series result;
    for (double v : offsets) result.push_back(view.transToAcad(v, 0.0, 0).x);
    return result;
  };
  const auto cells = [&style, this](KxDbCrossSection* section) {
    kxp::RecordingDraw rec;
    style.drawBand(&rec, -10, &view, section, nullptr, 0, nullptr);
    return LineXs(rec);
  };
  KxDbCrossSection* section = Section({{-5, 0}, {3.001, 0}, {3.004, 0}, {8, 0}});
  style.setPrecision(2);
  EXPECT_EQ(cells(section), xs({-5, 3.001, 8}));
  style.setPrecision(4);
  style.setCenterlineUse(1);
  EXPECT_EQ(cells(section), xs({-5, 0, 3.001, 3.004, 8}));
  // Alignment axes by type: existing 0 and 2, designed 1 and 2.
  for (int i = 0; i < 3; ++i) {
    auto* axis = new KxRsSectionViewAlignment(20.0 + i, 0.0);
    axis->setAlignmentType(static_cast<KxSc::AlignmentType>(i));
    view.alignmentSet().append(axis);
  }
  style.setSurface1UsePoint(0);
  style.setCenterlineUse(0);
  style.setAlignmentExistingUse(1);
  EXPECT_EQ(cells(section), xs({20, 22}));
  style.setAlignmentDesignedUse(1);
  style.setAlignmentExistingUse(0);
  EXPECT_EQ(cells(section), xs({21, 22}));

  // Mute distance 10 at precision 4.
  auto& d = KxDbSectionViewBandStyleSection::layout_data;
  d.muteDistance = 10;
  d.tolerance = 1e-4;
  for (const auto& [length, shown] : {std::pair{10.00005, false}, std::pair{10.001, true}}) {
    d.startOffset = 0;
    d.endOffset = length;
    COleVariant value;
    EXPECT_EQ(KxDbSectionViewBandStyleSection::layout_FeatureGetValue(CString(L"Расстояние"), value, nullptr),
              shown ? 1 : 0);
  }
  d = {};
}

// Hundreds of projections listed in shuffled order, each twice, with the
// major offsets among them: the cells run between the distinct offsets in
// increasing order, as a sorted set of them gives.
TEST_F(BandDraw, DistanceCellsOfManyShuffledProjections) {
  KxDbSectionViewBandStyleSection style;
  style.createDefaultDistance();
  style.setPrecision(4);
  style.setSurface1UsePoint(0);
  style.setProjectionUse(1);
  style.setMajorOffsetUse(1);
  style.setMajorOffsetInterval(10);
  view.setOffsetElevation(-20, 30, 0, 20);
  std::set<double> expected{0, -10, 10, 20};
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 400; ++i) {
      const double offset = -20.0 + ((i * 7919) % 400) * 0.125;
      view.projectionSet().append(new KxRsSectionViewProjection(offset, 100.0));
      expected.insert(offset);
    }
  Series xs;
  for (double v : expected) xs.push_back(view.transToAcad(v, 0.0, 0).x);
  kxp::RecordingDraw rec;
  style.drawBand(&rec, -10, &view, nullptr, nullptr, 0, nullptr);
  EXPECT_EQ(LineXs(rec), xs);
}

// The projection and axis labels read the view's records themselves.
TEST_F(BandDraw, ProjectionAndAxisValuesComeFromTheRecords) {
  auto* projection = new KxRsSectionViewProjection(4.0, 101.5);
  projection->setSemanticCount(3);
  view.projectionSet().append(projection);
  auto* axis = new KxRsSectionViewAlignment(-6.0, 99.25);
  axis->setDescription(CString(L"Ось"));
  view.alignmentSet().append(axis);
  auto& d = KxDbSectionViewBandStyleSection::layout_data;
  d.projection = view.projectionSet().at(0);
  d.alignment = view.alignmentSet().at(0);
  const auto ask = [](const wchar_t* name, COleVariant& value) {
    return KxDbSectionViewBandStyleSection::layout_FeatureGetValue(CString(name), value, nullptr);
  };
  COleVariant offset, elevation, count, type, axisOffset, profile, text;
  EXPECT_EQ(ask(L"Смещение", offset), 1);
  EXPECT_EQ(offset, COleVariant(4.0));
  EXPECT_EQ(ask(L"Отметка", elevation), 1);
  EXPECT_EQ(elevation, COleVariant(101.5));
  EXPECT_EQ(ask(L"Семантика - Количество", count), 1);
  EXPECT_EQ(count, COleVariant(3L));
  EXPECT_EQ(ask(L"Тип объекта", type), 1);
  EXPECT_EQ(type, COleVariant(CString(L"Пользовательский")));
  EXPECT_EQ(ask(L"Смещение оси", axisOffset), 1);
  EXPECT_EQ(axisOffset, COleVariant(-6.0));
  EXPECT_EQ(ask(L"Отметка профиля", profile), 1);
  EXPECT_EQ(profile, COleVariant(99.25));
  EXPECT_EQ(ask(L"Трасса - Описание", text), 1);
  EXPECT_EQ(text, COleVariant(CString(L"Ось")));
  // The other profile has no elevation at the crossing: the difference
  // shows nothing rather than a number near 1e20.
  view.alignmentSet().at(0)->setProfileOtherElevation(KxSt::kNoValue);
  COleVariant difference;
  ask(L"Разность отметок", difference);
  EXPECT_EQ(difference.vt, VT_EMPTY);
  view.alignmentSet().at(0)->setProfileOtherElevation(99.0);
  ask(L"Разность отметок", difference);
  EXPECT_EQ(difference, COleVariant(0.25));
  d = {};
}

TEST_F(BandDraw, DataBandOffsetsPointsAndDistanceCells) {
  KxDbSectionViewBandStyleSection style;
  style.createDefault();
  style.displayMinorOffset()->setVisible(0);
  kxp::RecordingDraw majors;
  EXPECT_EQ(style.drawBand(&majors, -10, &view, nullptr, nullptr, 0, nullptr), 1);
  EXPECT_EQ(Sorted(Numbers(majors)), (Series{-10, 0, 10}));

  // Section points, weeded by 2: the labels of the points at 0 and 2.5.
  style.createDefaultElevation();
  KxDbCrossSection* ground = Section({{0, 100}, {1, 101}, {1.5, 101.5}, {2.5, 102.5}, {4, 104}});
  kxp::RecordingDraw points;
  style.drawBand(&points, -10, &view, ground, nullptr, 2.0, nullptr);
  EXPECT_EQ(Sorted(Numbers(points)), (Series{100, 102.5}));
  // Section 2's points show section 1's elevation at their offsets; without
  // section 1 they show nothing.
  KxDbCrossSection* design = Section({{0, 150}, {1, 151}, {1.5, 151.5}, {2.5, 152.5}, {4, 154}});
  style.displaySurface1Point()->setVisible(0);
  kxp::RecordingDraw second;
  style.drawBand(&second, -10, &view, ground, design, 2.0, nullptr);
  EXPECT_EQ(Sorted(Numbers(second)), (Series{100, 102.5}));
  kxp::RecordingDraw alone;
  style.drawBand(&alone, -10, &view, nullptr, design, 2.0, nullptr);
  EXPECT_EQ(Numbers(alone), Series{});

  // Distance cells: a pair outside the view is left out, ends clamp to it.
  style.createDefaultDistance();
  KxDbCrossSection* cells = Section({{-40, 0}, {-30, 0}, {-5, 0}, {5, 0}, {12, 0}, {30, 0}});
  kxp::RecordingDraw distances;
  style.drawBand(&distances, -10, &view, cells, nullptr, 0, nullptr);
  EXPECT_EQ(Numbers(distances), (Series{15, 10, 7, 8}));
  KxDbCrossSection* spanningCells = Section({{-30, 0}, {30, 0}});
  kxp::RecordingDraw spanning;
  style.drawBand(&spanning, -10, &view, spanningCells, nullptr, 0, nullptr);
  EXPECT_TRUE(Numbers(spanning).empty());
}

// The context a call set stays until the next call; the next call starts
// it afresh, so a record of a view that is gone is never read again.
TEST_F(BandDraw, DataBandContextLastsUntilTheNextCall) {
  KxDbSectionViewBandStyleSection style;
  style.createDefault();
  style.setPrecision(2);
  style.displayProjection()->setVisible(1);
  KxDbCrossSection* ground = Section({{-10, 100}, {0, 110}});
  {
    KxDbSectionView gone;
    gone.setScale(1, 1);
    gone.setOffsetElevation(-20, 20, 0, 20);
    gone.projectionSet().append(new KxRsSectionViewProjection(4.0, 101.5));
    kxp::RecordingDraw rec;
    style.drawBand(&rec, -10, &gone, ground, nullptr, 0, nullptr);
    const auto& d = KxDbSectionViewBandStyleSection::layout_data;
    EXPECT_EQ(d.section1, ground);
    EXPECT_EQ(d.projection, gone.projectionSet().at(0));
    EXPECT_DOUBLE_EQ(d.tolerance, 0.01);
    EXPECT_DOUBLE_EQ(d.top, 0.0);
    EXPECT_DOUBLE_EQ(d.bottom, -10.0);
  }
  style.displayProjection()->setVisible(0);
  kxp::RecordingDraw rec;
  style.drawBand(&rec, 5, &view, nullptr, nullptr, 0, nullptr);
  COleVariant name;
  EXPECT_EQ(KxDbSectionViewBandStyleSection::layout_FeatureGetValue(CString(L"Название проекции"), name, nullptr), 0);
  EXPECT_EQ(KxDbSectionViewBandStyleSection::layout_data.section1, nullptr);
  EXPECT_DOUBLE_EQ(KxDbSectionViewBandStyleSection::layout_data.bottom, 5.0);
}

// The labels of projections and axes change only the record and the cell:
// asked for section 1's elevation, a projection label shows the preset
// the last section point left.
TEST_F(BandDraw, ProjectionLabelSeesThePresetOfTheLastPoint) {
  KxDbSectionViewBandStyleSection style;
  style.createDefaultElevation();
  style.displayProjection()->setVisible(1);
  style.layoutProjection() = style.layoutSurface1Point();
  view.projectionSet().append(new KxRsSectionViewProjection(10.0, 55.0));
  KxDbCrossSection* ground = Section({{-10, 100}, {0, 110}, {5, 120}});
  kxp::RecordingDraw rec;
  style.drawBand(&rec, -10, &view, ground, nullptr, 0, nullptr);
  EXPECT_EQ(Numbers(rec), (Series{100, 110, 120, 120}));
}

// A segment is uphill, downhill or horizontal by its grade rounded to the
// grade precision: only the component of its kind draws it.
TEST_F(BandDraw, SegmentKindFollowsTheRoundedGrade) {
  KxDbSectionViewBandStyleSegment style;
  style.createDefault();
  struct Case {
    long precision;
    double endElevation;
    int kind;  // 0 uphill, 1 downhill, 2 horizontal
  };
  for (const Case& c : {Case{4, 100.0004, 2}, Case{4, 100.001, 0}, Case{-1, 100.0004, 0}, Case{4, 99.9996, 2},
                        Case{4, 99.99, 1}, Case{2, 100.0, 2}}) {
    style.setGradePrecision(c.precision);
    KxDbCrossSection* section = Section({{0, 100}, {10, c.endElevation}});
    int drawnBy = -1;
    for (int kind = 0; kind < 3; ++kind) {
      for (int k = 0; k < 3; ++k) style.displayStyle2dAt(3 + k)->setVisible(k == kind ? 1 : 0);
      kxp::RecordingDraw rec;
      style.drawBand(&rec, -10, &view, section, nullptr);
      if (!rec.calls().empty()) drawnBy = kind;
    }
    EXPECT_EQ(drawnBy, c.kind) << c.precision << " " << c.endElevation;
  }
}

// The segment band's context stays after the call.
TEST_F(BandDraw, SegmentBandContextLastsUntilTheNextCall) {
  KxDbSectionViewBandStyleSegment style;
  style.createDefault();
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, -10, &view, Section({{-10, 100}, {0, 110}}), nullptr), 1);
  const auto& d = KxDbSectionViewBandStyleSegment::layout_data;
  EXPECT_EQ(d.view, &view);
  EXPECT_DOUBLE_EQ(d.top, 0.0);
  EXPECT_DOUBLE_EQ(d.bottom, -10.0);
  EXPECT_EQ(d.segment.endPoint(), ZcGePoint2d(0, 110));
}

TEST_F(BandDraw, SegmentBandCellsAndBorder) {
  KxDbSectionViewBandStyleSegment style;
  style.createDefault();
  view.setOffsetElevation(0, 35, 0, 20);
  // Three segments inside; the first starts left of the view, the last ends
  // beyond it; one is too narrow.
  KxDbCrossSection* section =
      Section({{-5, 100}, {0, 100}, {10, 101}, {10.0001, 101}, {20, 100}, {30, 100}, {40, 101}});
  kxp::RecordingDraw rec;
  EXPECT_EQ(style.drawBand(&rec, -10, &view, section, nullptr), 1);
  // Each cell: a grade text and a length text.
  const Series numbers = Numbers(rec);
  ASSERT_EQ(numbers.size(), 6u);
  EXPECT_DOUBLE_EQ(numbers[1], 10.0);
  EXPECT_NEAR(numbers[3], 9.9999, 1e-3);
  EXPECT_DOUBLE_EQ(numbers[5], 10.0);
  EXPECT_EQ(style.drawBand(&rec, -10, &view, nullptr, nullptr), 0);
  EXPECT_EQ(style.drawBand(&rec, -10, &view, Section({}), nullptr), 0);
  kxp::RecordingDraw one;
  EXPECT_EQ(style.drawBand(&one, -10, &view, Section({{5, 100}}), nullptr), 1);
  EXPECT_TRUE(one.calls().empty());

  // The cell anchors of a segment from offset 10 to 20, band 5 high.
  auto& d = KxDbSectionViewBandStyleSegment::layout_data;
  d = {&view, 5.0, 0.0, ZcGeLineSeg2d(ZcGePoint2d(10, 0), ZcGePoint2d(20, 0))};
  ZcGePoint2d at;
  ASSERT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetLocation(58, at, nullptr), 1);
  EXPECT_EQ(at, ZcGePoint2d(20, 0));
  ASSERT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetLocation(54, at, nullptr), 1);
  EXPECT_EQ(at, ZcGePoint2d(15, 2.5));
  EXPECT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetLocation(59, at, nullptr), 0);
  // Lengths of the segment: horizontal and along the grade.
  d.segment.set(ZcGePoint2d(0, 100), ZcGePoint2d(3, 104));
  COleVariant horizontal, along;
  EXPECT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetValue(CString(L"Длина горизонтальной проекции"),
                                                                    horizontal, nullptr), 1);
  EXPECT_EQ(horizontal, COleVariant(3.0));
  EXPECT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetValue(CString(L"Длина уклона"), along, nullptr), 1);
  EXPECT_EQ(along, COleVariant(5.0));
  d = {};
  EXPECT_EQ(KxDbSectionViewBandStyleSegment::layout_FeatureGetLocation(54, at, nullptr), 0);

  // The border: four marked edges; hidden, none.
  ZcGePoint2dArray starts, ends;
  int counter = 7;
  KxRsSectionViewBand band(KxRsSectionViewBand::kSectionSegments);
  kxp::RecordingDraw border;
  style.drawBandBorder(&border, nullptr, &band, ZcGePoint2d(0, -10), ZcGePoint2d(35, 0), counter, starts, ends);
  EXPECT_EQ(counter, 11);
  ASSERT_EQ(starts.length(), 4);
  EXPECT_EQ(starts[1], ZcGePoint2d(0, 0));
  EXPECT_EQ(ends[1], ZcGePoint2d(35, 0));
  // Title text at attachment 0: one text offset inside the box's left edge
  // (85 left of the band).
  style.setTitleTextContent(CString(L"Сегменты"));
  style.setTitleTextAttachmentType(KxSt::kTextAttachmentTopLeft);
  kxp::RecordingDraw titled;
  style.drawBandBorder(&titled, nullptr, &band, ZcGePoint2d(0, -10), ZcGePoint2d(35, 0), counter, starts, ends);
  const kxp::RecordedCall* text = titled.first(kxp::GiCall::Text);
  if (text == nullptr) text = titled.first(kxp::GiCall::StyledText);
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->points[0].x, -85 + 1, 1e-9);
  EXPECT_LT(text->points[0].y, -1.0 + 1e-9);
  counter = 11;
  starts.setLogicalLength(4);
  ends.setLogicalLength(4);
  style.displayBandBorder()->setVisible(0);
  kxp::RecordingDraw hidden;
  style.drawBandBorder(&hidden, nullptr, &band, ZcGePoint2d(0, -10), ZcGePoint2d(35, 0), counter, starts, ends);
  EXPECT_EQ(counter, 11);
  EXPECT_EQ(starts.length(), 4);
}

}  // namespace

namespace {

// The numbers shown by the drawn texts that are numbers (the title is not).
std::vector<double> BdtNumbers(const kxp::RecordingDraw& rec) {
  std::vector<double> numbers;
  for (const kxp::RecordedCall& call : rec.calls())
    if ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) && !call.text.empty() &&
        (std::iswdigit(call.text[0]) != 0 || call.text[0] == L'-'))
      numbers.push_back(std::wcstod(call.text.c_str(), nullptr));
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

int BdtTexts(const kxp::RecordingDraw& rec) {
  return rec.count(kxp::GiCall::Text) + rec.count(kxp::GiCall::StyledText);
}

// A band held by a view finds its cross sections by name in the view's line
// (ignoring case), draws border and title, and labels only when visible.
TEST_F(BandDraw, AViewsBandLabelsTheSectionsItsLineNames) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50);
  MakeSection(lineId, {{-10, 100}, {0, 101}, {10, 102.5}}, L"Земля");
  auto* data = new KxDbSectionViewBandStyleSection();
  data->createDefaultElevation();  // section points only
  auto* segments = new KxDbSectionViewBandStyleSegment();
  segments->createDefault();
  ZcDbObjectId dataId, segmentId;
  ASSERT_EQ(db->addZcDbObject(dataId, data), Zcad::eOk);
  data->close();
  ASSERT_EQ(db->addZcDbObject(segmentId, segments), Zcad::eOk);
  segments->close();
  KxDbSectionView sectionView;
  sectionView.setSampleLineId(lineId);
  sectionView.setScale(1, 1);
  sectionView.setOffsetElevation(-20, 20, 90, 110);
  KxDbSectionViewBandSet& set = sectionView.bandSet();
  const auto add = [&set](KxRsSectionViewBand::BandType type, const ZcDbObjectId& style, const wchar_t* code) {
    auto* band = new KxRsSectionViewBand(type);
    band->setStyle(style);
    band->setSectionCode1(CString(code));
    set.bandBottomAppend(band);
    return band;
  };
  KxRsSectionViewBand* elevations = add(KxRsSectionViewBand::kSectionData, dataId, L"ЗЕМЛЯ");
  KxRsSectionViewBand* grades = add(KxRsSectionViewBand::kSectionSegments, segmentId, L"земля");
  KxRsSectionViewBand* other = add(static_cast<KxRsSectionViewBand::BandType>(7), dataId, L"Земля");
  KxRsSectionViewBand* missing = add(KxRsSectionViewBand::kSectionData, dataId, L"Проект");
  struct Case {
    KxRsSectionViewBand* band;
    std::vector<double> numbers;
    int texts;
  };
  const Case cases[] = {{elevations, {100, 101, 102.5}, 4}, {grades, {10, 10}, 5}, {other, {}, 1}, {missing, {}, 1}};
  for (const Case& c : cases) {
    kxp::RecordingDraw rec;
    int counter = 3;
    ZcArray<ZcGePoint2d> starts, ends;
    c.band->worldDraw(&rec, counter, starts, ends);
    EXPECT_EQ(counter, 7) << c.texts;
    EXPECT_EQ(starts.length(), 4);
    EXPECT_EQ(BdtTexts(rec), c.texts);
    const std::vector<double> numbers = BdtNumbers(rec);
    for (double n : c.numbers) EXPECT_NE(std::find(numbers.begin(), numbers.end(), n), numbers.end()) << n;
  }
  // Hidden labels: border and title only.
  elevations->setVisibility(0);
  kxp::RecordingDraw hidden;
  int counter = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  elevations->worldDraw(&hidden, counter, starts, ends);
  EXPECT_EQ(counter, 5);
  EXPECT_EQ(BdtTexts(hidden), 1);
}

}  // namespace
