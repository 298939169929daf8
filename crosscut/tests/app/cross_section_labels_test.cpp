// Cross-section labels drawn by their generators inside a section view:
// which points, segments and offsets get a label, where the dimension
// locations sit, and the default label set of a drawing.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbSectionView.h"
#include "KxScObjectsApp.h"
#include "KxScStyleManager.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStTemplateFill.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <memory>

namespace {

using Gen = KxRsCrossSectionGenerator;

class CrossSectionLabels : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    lineId = MakeLine(50.0, L"Линия Б", 30.0, 30.0);
    // -25 .. 27 with an invisible point at -10 and one outside the window.
    sectionId = MakeSection(lineId, {{-25, 100}, {-10, 101}, {0, 102}, {10, 101}, {20, 100}, {27, 99}});
    {
      Opened<KxDbCrossSection> s(sectionId, ZcDb::kForWrite);
      s->pointAt(1)->setVisibility(0);
    }
    sckit::PlaceTestView(view);
  }
  ZcDbObjectId Standard(int code) {
    return kxscGetApp()->m_styleManager.styleStandard(static_cast<KxSc::StyleType>(code), db);
  }
  // The texts a generator draws for the section in the view.
  std::vector<const kxp::RecordedCall*> Texts(Gen& generator, kxp::RecordingDraw& rec) {
    Opened<KxDbCrossSection> s(sectionId);
    Opened<KxDbSampleLine> line(lineId);
    generator.generateLabels(&rec, s.object, line.object, &view);
    std::vector<const kxp::RecordedCall*> texts;
    for (const auto& call : rec.calls())
      if (call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) texts.push_back(&call);
    return texts;
  }
  // A label style of one small text ("X" unless given) anchored on
  // `location`.
  ZcDbObjectId AnchoredStyle(int location, const CString& contents = CString(L"X")) {
    auto* style = new KxDbLabelStyle();
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"X"));
    text->contents().setValue(contents);
    text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
    text->anchorPoint().setValue(location);
    text->height().setValue(0.2);
    text->offsetX().setValue(0.0);
    text->offsetY().setValue(0.0);
    text->attachment().setValue(4);
    style->layout().append(text);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  ZcDbObjectId lineId, sectionId;
  KxDbSectionView view;
};

TEST_F(CrossSectionLabels, EachKindLabelsWhatItsRulesChoose) {
  struct Case {
    Gen::GeneratorType type;
    int styleCode;
    int texts;
  };
  // Break points: -25 outside the window, -10 hidden: 0, 10, 20 remain.
  // Segments: five between six points, the last one's middle (23.5) beyond
  // the window. Offsets: mains -20..20 in the window.
  for (const Case& c : {Case{Gen::kBreakPoint, 52, 3}, Case{Gen::kSegment, 53, 4}, Case{Gen::kOffsetMain, 55, 5}}) {
    SCOPED_TRACE(c.type);
    Gen generator(nullptr);
    generator.setGeneratorType(c.type);
    generator.setStyleId(Standard(c.styleCode));
    generator.setStep(10.0);
    kxp::RecordingDraw rec;
    EXPECT_EQ(static_cast<int>(Texts(generator, rec).size()), c.texts) << rec.dump();
    generator.setVisibility(0);
    kxp::RecordingDraw none;
    EXPECT_TRUE(Texts(generator, none).empty());
  }
  // With two minors (5 then 2): -15, -5, 5, 15 from the first; the second
  // takes the even offsets between, -22 and 22 at the window's edges.
  Gen main(nullptr);
  main.setGeneratorType(Gen::kOffsetMain);
  main.setStyleId(Standard(55));
  main.setStep(10.0);
  for (double step : {5.0, 2.0}) {
    auto* minor = new Gen(nullptr);
    minor->setGeneratorType(Gen::kOffsetMinor);
    minor->setStyleId(Standard(55));
    minor->setStep(step);
    main.minorAppend(minor);
  }
  kxp::RecordingDraw rec;
  EXPECT_EQ(static_cast<int>(Texts(main, rec).size()), 5 + 4 + 18);
  // A label style switched off draws nothing of its kind.
  {
    Opened<KxDbLabelStyle> style(Standard(52), ZcDb::kForWrite);
    style->visibility().setValue(0);
  }
  Gen points(nullptr);
  points.setStyleId(Standard(52));
  kxp::RecordingDraw off;
  EXPECT_TRUE(Texts(points, off).empty());
}

TEST_F(CrossSectionLabels, DimensionLocationsMoveOrReplaceTheElevation) {
  // A break-point label at "Точка вставки - размер" of the points 0 .. 20:
  // moved up by the value, set to the value as elevation, moved down.
  struct Case {
    Gen::DimensionType type;
    double value;
    double y[3];  // drawing y of the points at 0, 10, 20 (datum 90)
  };
  const ZcDbObjectId styleId = AnchoredStyle(100);
  for (const Case& c : {Case{Gen::kDimensionAbove, 3.0, {15, 14, 13}},
                        Case{Gen::kDimensionAtElevation, 105.0, {15, 15, 15}},
                        Case{Gen::kDimensionBelow, 2.0, {10, 9, 8}}}) {
    SCOPED_TRACE(c.type);
    Gen generator(nullptr);
    generator.setStyleId(styleId);
    generator.setDimensionType(c.type);
    generator.setDimensionValue(c.value);
    kxp::RecordingDraw rec;
    const auto texts = Texts(generator, rec);
    ASSERT_EQ(texts.size(), 3u) << rec.dump();
    for (int i = 0; i < 3; ++i) {
      ASSERT_FALSE(texts[i]->worldPoints.empty());
      EXPECT_NEAR(texts[i]->worldPoints.front().x, 10.0 * i, 0.5);
      EXPECT_NEAR(texts[i]->worldPoints.front().y, c.y[i], 0.5);
    }
  }
  // A location outside the view's frame gives no label.
  Gen high(nullptr);
  high.setStyleId(styleId);
  high.setDimensionType(Gen::kDimensionAtElevation);
  high.setDimensionValue(500.0);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(Texts(high, rec).empty());
}

// Where each location puts a label, in the view's drawing (datum 90, scale
// 1): points of the section, of the view's top and bottom, and of the
// section's own lowest (99) and highest (102) elevations; only labels
// whose place lies in the view's frame (offsets -22 .. 22) are drawn.
TEST_F(CrossSectionLabels, LocationsAnchorOnTheSectionTheViewAndTheSectionBounds) {
  struct Case {
    Gen::GeneratorType type;
    int location;
    std::vector<ZcGePoint2d> places;
  };
  const std::vector<double> mains = {-20, -10, 0, 10, 20};
  auto at = [](std::vector<double> xs, std::vector<double> ys) {
    std::vector<ZcGePoint2d> points;
    for (std::size_t i = 0; i < xs.size(); ++i) points.emplace_back(xs[i], ys.size() == 1 ? ys[0] : ys[i]);
    return points;
  };
  const Case cases[] = {
      {Gen::kOffsetMain, 21, at(mains, {30})},
      {Gen::kOffsetMain, 22, at(mains, {0})},
      {Gen::kOffsetMain, 20, at(mains, {100.0 + 1.0 / 3.0 - 90, 11, 12, 11, 10})},
      {Gen::kBreakPoint, 21, at({0, 10, 20}, {30})},
      {Gen::kSegment, 30, at({-10, 0, 10, 20}, {11, 12, 11, 10})},  // the start at -25 is outside
      {Gen::kSegment, 31, at({-17.5, -5, 5, 15}, {10.5, 11.5, 11.5, 10.5})},
      {Gen::kSegment, 32, at({-10, 0, 10, 20}, {11, 12, 11, 10})},
      {Gen::kSegment, 33, at({-10, 0, 10, 20}, {12})},
      {Gen::kSegment, 35, at({-10, 0, 10, 20}, {12})},
      {Gen::kSegment, 34, at({-17.5, -5, 5, 15}, {12})},
      {Gen::kSegment, 36, at({-10, 0, 10, 20}, {9})},
      {Gen::kSegment, 37, at({-17.5, -5, 5, 15}, {9})},
      {Gen::kSegment, 38, at({-10, 0, 10, 20}, {9})},
      {Gen::kSegment, 102, at({-17.5, -5, 5, 15}, {13.5, 14.5, 14.5, 13.5})},  // moved up by 3
      {Gen::kSegment, 23, {}},  // not a location of segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.location);
    Gen generator(nullptr);
    generator.setGeneratorType(c.type);
    generator.setStep(10.0);
    generator.setStyleId(AnchoredStyle(c.location));
    generator.setDimensionValue(3.0);
    kxp::RecordingDraw rec;
    const auto texts = Texts(generator, rec);
    ASSERT_EQ(texts.size(), c.places.size()) << rec.dump();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_NEAR(texts[i]->worldPoints.front().x, c.places[i].x, 0.5) << i;
      EXPECT_NEAR(texts[i]->worldPoints.front().y, c.places[i].y, 0.5) << i;
    }
  }
}

// The values of a segment label, against the segment's own geometry: the
// segment from (-10, 101) to (0, 102), written with each value's default
// format; its text runs along the segment.
TEST_F(CrossSectionLabels, SegmentLabelsAnswerTheSegmentsMeasures) {
  struct Field {
    KxSt::ValueType type;
    const wchar_t* name;
    double value;
  };
  const Field fields[] = {
      {KxSt::kValueDistance, L"Длина горизонтальной проекции", 10.0},
      {KxSt::kValueDistance, L"Длина уклона", std::sqrt(101.0)},
      {KxSt::kValueGrade, L"Уклон", 0.1},
      {KxSt::kValueDistance, L"Смещение начала", -10.0},
      {KxSt::kValueElevation, L"Отметка начала", 101.0},
      {KxSt::kValueDistance, L"Смещение конца", 0.0},
      {KxSt::kValueElevation, L"Отметка конца", 102.0},
      {KxSt::kValueElevation, L"Изменение отметки", -1.0},
  };
  CString contents(L"<[Код поверхности]>");
  CString want(L"Земля");
  for (const Field& f : fields) {
    std::unique_ptr<KxStValue> value(kxstDefaultValue(f.type, f.name, nullptr));
    ASSERT_NE(value, nullptr);
    contents += CString(L";") + value->formatString();
    want += CString(L";") + value->valueString(f.value);
  }
  {
    Opened<KxDbCrossSection> s(sectionId, ZcDb::kForWrite);
    s->setName(CString(L"Земля"));
  }
  Gen generator(nullptr);
  generator.setGeneratorType(Gen::kSegment);
  generator.setStyleId(AnchoredStyle(31, contents));
  kxp::RecordingDraw rec;
  const auto texts = Texts(generator, rec);
  ASSERT_EQ(texts.size(), 4u) << rec.dump();
  EXPECT_EQ(CString(texts[1]->text.c_str()), want);
  // The labelling context holds nothing once the labels are drawn.
  EXPECT_EQ(Gen::layout_data.generator, nullptr);
  EXPECT_EQ(Gen::layout_data.section, nullptr);
  EXPECT_EQ(Gen::layout_data.view, nullptr);
  const ZcGeVector3d along = texts[1]->direction.normal();
  EXPECT_NEAR(along.x, 10.0 / std::sqrt(101.0), 1e-9);
  EXPECT_NEAR(along.y, 1.0 / std::sqrt(101.0), 1e-9);
}

TEST_F(CrossSectionLabels, TheDefaultSetLabelsBreakPointsAndSegmentsWithTheStandardStyles) {
  KxDbCrossSectionLabelSet set;
  set.createDefault();
  ASSERT_EQ(set.count(), 2);
  EXPECT_EQ(set.at(0)->generatorType(), Gen::kBreakPoint);
  EXPECT_EQ(set.at(0)->styleId(), Standard(52));
  EXPECT_EQ(set.at(1)->generatorType(), Gen::kSegment);
  EXPECT_EQ(set.at(1)->styleId(), Standard(53));
  EXPECT_FALSE(Standard(52).isNull());
  Opened<KxDbCrossSectionLabelSet> tree(Standard(KxSc::kSectionLabelSet));
  ASSERT_EQ(tree->count(), 2);
  EXPECT_EQ(tree->at(1)->styleId(), Standard(53));
  // Embedded in a section, its generators report to the section.
  Opened<KxDbCrossSection> s(sectionId, ZcDb::kForWrite);
  ASSERT_EQ(s->labelSet().append(new Gen(nullptr)), 1);
  EXPECT_EQ(s->labelSet().at(0)->ownerDbObject(), s.object);
}

}  // namespace
