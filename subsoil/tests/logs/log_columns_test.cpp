// The contents of the log's columns: element intervals, probes,
// consistency runs, groundwater observations and sounding graphs, drawn
// through a recording draw; their label values and their filing.
#include "GeologyLogTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologyAquifer.h"
#include "KxDbGeologyBoreholeView.h"
#include "KxDbGeologyBoreholeViewColumnStyleConsistency.h"
#include "KxDbGeologyBoreholeViewColumnStyleElement.h"
#include "KxDbGeologyBoreholeViewColumnStyleGraph.h"
#include "KxDbGeologyBoreholeViewColumnStyleProbe.h"
#include "KxDbGeologyBoreholeViewStyle.h"
#include "KxDbGeologyClassGeoindex.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologyElementStyle.h"
#include "KxGoHooks.h"
#include "KxGoRecordClasses.h"
#include "KxGoTypes.h"
#include "KxRsGeologyBoreholeRecords.h"

#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <db/DwgFiler.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Hatch angles are set in radians: kLogPi / 2 turns a pattern by 90°.
constexpr double kLogPi = 3.14159265358979323846;

// Each test gets a new drawing with one site, two ground classes and a geoindex. Drawing a column
// appends to the shared starts and ends, so a test that draws twice and then checks lengths or
// indices has to cut both arrays to zero in between.
class GeologyLogColumns : public gotest::Drawing {
protected:
  // The base set-up has to come first, as it provides the drawing into which the site and the
  // classes are added.
  void SetUp() override {
    gotest::Drawing::SetUp();
    site = MakeSite();
    // Sand hatched across at 45°, with an inclusion pattern turned a further
    // quarter turn (vertical lines) that the log never uses.
    sand = Ground(L"Песок", L"ANSI31", 0.0, L"ANSI31", kLogPi / 4);
    // The same pattern as sand but turned by 90°, so the angle of a drawn line tells which class a
    // hatch belongs to: 45° for sand, 135° for clay.
    clay = Ground(L"Глина", L"ANSI31", kLogPi / 2, L"ANSI31", 0.0);
    auto* index = new KxDbGeologyClassGeoindex();
    index->setName(CString(L"aQ"));
    // Gives the index a base letter and an upper part, so the label value has both plain and
    // raised text to build.
    index->setN1(CString(L"a"));
    index->setH1(CString(L"IV"));
    geoindex = Add(index);
  }
  ZcDbObjectId Ground(const wchar_t* name, const wchar_t* main, double mainAngle, const wchar_t* include,
                      double includeAngle) {
    auto* ground = new KxDbGeologyClassGround();
    ground->setName(CString(name));
    ground->setDescription(CString(name) + L" описание");
    ground->setHatchMainName(CString(main));
    ground->setHatchMainAngle(mainAngle);
    ground->setHatchIncludeName(CString(include));
    ground->setHatchIncludeAngle(includeAngle);
    return Add(ground);
  }
  // A null id for a class or the index, or a consistency of -1, makes an element without that
  // part. The label and hatch tests rely on those gaps.
  ZcDbObjectId Element(const wchar_t* name, const ZcDbObjectId& main, const ZcDbObjectId& include,
                       const ZcDbObjectId& index, KxGo::ConsistencyType consistency) {
    const ZcDbObjectId id = MakeElement(site, name);
    KxDbGeologyElement* element = nullptr;
    EXPECT_EQ(zcdbOpenObject(element, id, ZcDb::kForWrite), Zcad::eOk);
    element->setGroundMain(main);
    element->setGroundInclude(include);
    element->setGeoindex(index);
    element->setConsistency(consistency);
    element->close();
    return id;
  }
  // Changes a stored style between two draws. Opening for write needs all readers closed, which
  // Contents sees to. A failed ASSERT leaves only this helper, so the calling test goes on with
  // the old style.
  template <class Style>
  void Edit(const ZcDbObjectId& id, const std::function<void(Style&)>& change) {
    Style* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, id, ZcDb::kForWrite), Zcad::eOk);
    change(*style);
    style->close();
  }
  // A log at (100, 50) on the borehole with one column of the style, gap 0.
  std::unique_ptr<KxDbGeologyBoreholeView> Log(const ZcDbObjectId& borehole,
                                               KxRsGeologyBoreholeViewColumn::ColumnType kind,
                                               const ZcDbObjectId& style) {
    // The log stays outside the drawing and belongs to the returned pointer, so it needs no
    // closing. Its position is where the borehole's mouth is drawn: depth 0 lies at y = 50 and
    // each unit of depth goes 5 down.
    auto log = std::make_unique<KxDbGeologyBoreholeView>();
    log->setBoreholeId(borehole);
    log->setPosition(ZcGePoint3d(100, 50, 0));
    auto* column = new KxRsGeologyBoreholeViewColumn(kind);
    column->setStyle(style);
    log->columnSet().append(column);
    return log;
  }
  // The contents of the log's first column, drawn by its style.
  template <class Style>
  int Contents(KxDbGeologyBoreholeView& log, kxp::RecordingDraw& rec, int& marker) {
    // Calls the style directly, without frame, header or worldDraw, so markers and segments come
    // from the contents alone. The marker goes in as the first free number and comes back as the
    // next one. Style and borehole are closed before returning so that a test can open them for
    // write.
    Style* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, log.columnSet().at(0)->style(), ZcDb::kForRead), Zcad::eOk);
    KxDbGeologyBorehole* borehole = nullptr;
    EXPECT_EQ(zcdbOpenObject(borehole, log.boreholeId(), ZcDb::kForRead), Zcad::eOk);
    const int result = style->drawColumn(&rec, &log, borehole, log.columnSet().at(0), marker, starts, ends);
    borehole->close();
    style->close();
    return result;
  }
  void ExpectSegment(int index, ZcGePoint2d a, ZcGePoint2d b) {
    // The bound is checked first because reading past the end of the array would be undefined. A
    // failure ends this helper only, not the test that called it.
    ASSERT_LT(index, starts.length());
    EXPECT_TRUE(starts[index].isEqualTo(a)) << index << ": " << starts[index].x << ", " << starts[index].y;
    EXPECT_TRUE(ends[index].isEqualTo(b)) << index << ": " << ends[index].x << ", " << ends[index].y;
  }

  ZcDbObjectId site, sand, clay, geoindex;
  ZcArray<ZcGePoint2d> starts, ends;
};

// Opens a column style's protected label getters to the tests.
template <class Style>
struct ColumnGetters : Style {
  using Style::layout_FeatureGetLocation;
  using Style::layout_FeatureGetValue;
};

// The direction of the first hatch line drawn inside a nested drawable.
double HatchLineAngle(const kxp::RecordingDraw& rec, int drawIndex) {
  // Counts the drawables handed over at the top level, from -1, so that index 0 means the first
  // one. The lines a hatch draws follow its Draw call one level deeper, which ties them to the
  // current count.
  int seen = -1;
  for (std::size_t i = 0; i < rec.calls().size(); ++i) {
    const kxp::RecordedCall& call = rec.calls()[i];
    if (call.kind == kxp::GiCall::Draw && call.depth == 0) ++seen;
    if (seen == drawIndex && call.depth == 1 && call.kind == kxp::GiCall::Polyline && call.points.size() == 2) {
      const double a = std::atan2(call.points[1].y - call.points[0].y, call.points[1].x - call.points[0].x);
      // A line has no direction, so opposite angles are folded together: -135° plus 360° is 225°,
      // and modulo 180° that is 45°.
      return std::fmod(a + 2 * kLogPi, kLogPi);
    }
  }
  // No folded angle is negative, so a hatch that was not drawn fails the angle comparison.
  return -1.0;
}

// --- element column ---

// A column style record with the six components an element style had
// before its background.
class ElementStyleOfSixComponents : public KxDbGeologyBoreholeViewColumnStyle {
public:
  ElementStyleOfSixComponents() {
    // The base constructor has already put in its three components, so these bring the record to
    // six.
    for (const wchar_t* name : {L"Границы элемента", L"Подпись элемента", L"Штриховка элемента"})
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(name), this, 1, 0));
  }
};

TEST_F(GeologyLogColumns, ElementIntervalsDrawFillHatchesFramesAndLabels) {
  // Five drawing units per unit of depth put the interval borders of 2.0, 3.5 and 1.0 at y = 40,
  // 22.5 and 17.5, below the mouth at 50.
  const ZcDbObjectId withInclusion = Element(L"ИГЭ-1", clay, sand, geoindex, 2);
  const ZcDbObjectId plain = Element(L"ИГЭ-2", sand, ZcDbObjectId::kNull, geoindex, 3);
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{withInclusion, 2.0}, {plain, 3.5}, {withInclusion, 1.0}});
  auto* owned = new KxDbGeologyBoreholeViewColumnStyleElement();
  // Gives the style its default label. A newly constructed style has an empty label layout and
  // would draw no texts.
  owned->createDefault();
  const ZcDbObjectId styleId = Add(owned);
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kElement, styleId);

  kxp::RecordingDraw rec;
  // An odd start shows that the contents continue the caller's numbering: 7 plus twelve lines
  // gives 19.
  int marker = 7;
  ASSERT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*log, rec, marker), 1);
  // Three intervals: twelve marked lines, bottom, left, right, top each.
  EXPECT_EQ(marker, 19);
  ASSERT_EQ(starts.length(), 12);
  ASSERT_EQ(ends.length(), 12);
  ExpectSegment(0, {100, 40}, {160, 40});
  ExpectSegment(1, {100, 40}, {100, 50});
  ExpectSegment(2, {160, 40}, {160, 50});
  ExpectSegment(3, {100, 50}, {160, 50});
  ExpectSegment(4, {100, 22.5}, {160, 22.5});
  // Entry 11 is the top of the third interval and equals entry 4, the bottom of the second. The
  // shared border is drawn and entered twice, once for each interval.
  ExpectSegment(11, {100, 22.5}, {160, 22.5});
  ExpectSegment(8, {100, 17.5}, {160, 17.5});
  // The drawn lines carry the markers of their entries, in order.
  int matched = 0;
  for (const auto* line : rec.callsOf(kxp::GiCall::Polyline)) {
    // Nested lines belong to hatches and are passed over. The count is tested first because after
    // the twelfth match starts[matched] would read past the end.
    if (matched == 12 || line->depth != 0 || line->points.size() != 2) continue;
    const ZcGePoint2d a(line->points[0].x, line->points[0].y), b(line->points[1].x, line->points[1].y);
    if (!a.isEqualTo(starts[matched]) || !b.isEqualTo(ends[matched])) continue;
    EXPECT_EQ(line->traits.selectionMarker, 7 + matched);
    ++matched;
  }
  EXPECT_EQ(matched, 12);

  // A background per interval, a hatch per ground class, the included one
  // with its class's main pattern too (not its inclusion pattern).
  EXPECT_EQ(rec.count(kxp::GiCall::Shell), 3);
  int hatches = 0;
  for (const auto& call : rec.calls()) hatches += call.kind == kxp::GiCall::Draw && call.depth == 0;
  // Two hatches for each of the two intervals with an inclusion and one for the plain interval: 2
  // + 1 + 2 = 5.
  ASSERT_EQ(hatches, 5);
  EXPECT_NEAR(HatchLineAngle(rec, 0), 3 * kLogPi / 4, 1e-9);  // clay: 45° + 90°
  EXPECT_NEAR(HatchLineAngle(rec, 1), kLogPi / 4, 1e-9);      // sand included: its main 45°
  EXPECT_NEAR(HatchLineAngle(rec, 2), kLogPi / 4, 1e-9);      // sand main: 45°
  // The default label's texts.
  const auto texts = rec.callsOf(kxp::GiCall::StyledText);
  // Three texts a label for three intervals. Text 5 is therefore the last one of the second
  // interval, whose thickness is 3.5.
  ASSERT_EQ(texts.size(), 9u);
  EXPECT_EQ(texts[0]->text, L"ИГЭ-1");
  EXPECT_EQ(texts[1]->text, L"Глина");
  EXPECT_EQ(texts[5]->text, L"Мощность: 3.50");
  EXPECT_TRUE(texts[0]->points[0].isEqualTo(ZcGePoint3d(102, 46, 0)));

  // Outside a plan view nothing at all.
  kxp::RecordingDraw shaded;
  // A shaded regeneration stands for a view that is not a plan. The style must answer 0 there,
  // unlike the 1 it gives for a plan with nothing to draw.
  shaded.setRegenType(kZcGiHideOrShadeCommand);
  starts.setLogicalLength(0);
  marker = 1;
  EXPECT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*log, shaded, marker), 0);
  EXPECT_TRUE(shaded.calls().empty());
}

TEST_F(GeologyLogColumns, ElementColoursComponentsAndMissingParts) {
  const ZcDbObjectId element = Element(L"ИГЭ-1", clay, ZcDbObjectId::kNull, geoindex, 2);
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{element, 2.0}});
  const ZcDbObjectId styleId = Add(new KxDbGeologyBoreholeViewColumnStyleElement());
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kElement, styleId);
  // Colours of the components: background 4, hatch 3.
  Edit<KxDbGeologyBoreholeViewColumnStyleElement>(styleId, [](auto& s) {
    // With the flag off, the colours of the style's own components apply. Background and hatch get
    // different ones so that a mix-up shows.
    s.setUseClassGroundColor(0);
    ZcCmColor c;
    c.setColorIndex(4);
    s.displayBackground()->setColor(c);
    c.setColorIndex(3);
    s.displayHatch()->setColor(c);
  });
  kxp::RecordingDraw rec;
  int marker = 1;
  ASSERT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*log, rec, marker), 1);
  ASSERT_EQ(rec.count(kxp::GiCall::Shell), 1);
  EXPECT_EQ(rec.first(kxp::GiCall::Shell)->traits.colorIndex(), 4);
  EXPECT_EQ(rec.first(kxp::GiCall::Shell)->traits.fillType, kZcGiFillAlways);
  ASSERT_NE(rec.first(kxp::GiCall::Draw), nullptr);
  EXPECT_EQ(rec.first(kxp::GiCall::Draw)->traits.colorIndex(), 3);

  // By the element's style: the element's own colour for both.
  auto* elementStyle = new KxDbGeologyElementStyle();
  // Both switches are turned on so that background and hatch should follow the element's own
  // colour instead of a class colour.
  elementStyle->setColor2dBackground(1);
  elementStyle->setColor2dHatch(1);
  const ZcDbObjectId elementStyleId = Add(elementStyle);
  {
    KxDbGeologyElement* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, element, ZcDb::kForWrite), Zcad::eOk);
    open->setStyleId(elementStyleId);
    ZcCmColor own;
    own.setColorIndex(6);
    open->setColor(own);
    open->close();
  }
  // The flag has to go back on first. While it is off, the components' colours 4 and 3 would win
  // over the element's 6.
  Edit<KxDbGeologyBoreholeViewColumnStyleElement>(styleId, [](auto& s) { s.setUseClassGroundColor(1); });
  kxp::RecordingDraw byClass;
  ASSERT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*log, byClass, marker), 1);
  EXPECT_EQ(byClass.first(kxp::GiCall::Shell)->traits.colorIndex(), 6);
  EXPECT_EQ(byClass.first(kxp::GiCall::Draw)->traits.colorIndex(), 6);

  // Components off one by one: the frame markers stay with the frame only.
  Edit<KxDbGeologyBoreholeViewColumnStyleElement>(styleId, [](auto& s) {
    s.displayBackground()->setVisible(0);
    s.displayHatch()->setVisible(0);
    s.displayLabel()->setVisible(0);
  });
  kxp::RecordingDraw frameOnly;
  marker = 1;
  starts.setLogicalLength(0);
  ends.setLogicalLength(0);
  ASSERT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*log, frameOnly, marker), 1);
  // One interval gives four frame lines, from 1 to 5. Since the frame is the only part left
  // visible, this also shows the markers never depended on fill, hatch or label.
  EXPECT_EQ(marker, 5);
  EXPECT_EQ(frameOnly.count(kxp::GiCall::Shell), 0);
  EXPECT_EQ(frameOnly.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(frameOnly.count(kxp::GiCall::StyledText), 0);

  // An interval whose element is gone is skipped whole; a borehole without
  // intervals draws nothing and answers 1.
  const ZcDbObjectId lost = MakeBorehole(site, 5, 150.0, {{ZcDbObjectId::kNull, 2.0}});
  auto lostLog = Log(lost, KxRsGeologyBoreholeViewColumn::kElement, styleId);
  kxp::RecordingDraw none;
  EXPECT_EQ(Contents<KxDbGeologyBoreholeViewColumnStyleElement>(*lostLog, none, marker), 1);
  // The interval has a thickness but its element cannot be opened, so not even the frame is drawn
  // and the marker stays where it was.
  EXPECT_TRUE(none.calls().empty());
  EXPECT_EQ(marker, 5);
}

TEST_F(GeologyLogColumns, ElementLabelValuesAndTheirFailures) {
  const ZcDbObjectId full = Element(L"ИГЭ-1", clay, sand, geoindex, 2);
  // These three elements leave out the ground class and the index, then the index alone, then the
  // main class alone, to show that either gap is enough to make the label fail.
  const ZcDbObjectId bare = Element(L"ИГЭ-2", ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcDbObjectId::kNull, -1);
  const ZcDbObjectId noIndex = Element(L"ИГЭ-3", clay, ZcDbObjectId::kNull, ZcDbObjectId::kNull, -1);
  const ZcDbObjectId noMain = Element(L"ИГЭ-4", ZcDbObjectId::kNull, ZcDbObjectId::kNull, geoindex, -1);
  // The second interval has no thickness, so the third shares its top and
  // is numbered 2 as well; the fourth is 4 again.
  const ZcDbObjectId borehole = MakeBorehole(
      site, 0, 150.0,
      {{full, 2.0}, {full, 0.0}, {full, 1.5}, {full, 1.0}, {bare, 1.0}, {noIndex, 1.0}, {noMain, 1.0}});
  // Stays open while label values are read, because the current label record is a pointer into
  // this borehole.
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
  using Style = KxDbGeologyBoreholeViewColumnStyleElement;
  // The getter takes no style object: it reads the static layout_data that a draw fills in for the
  // current interval. The helper checks the answer and returns the variant for a closer look.
  auto value = [](const wchar_t* name, int expectOk) {
    COleVariant v;
    EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(name), v, nullptr), expectOk) << name;
    return v;
  };
  // The third interval starts below 2.0 and 0.0 and is 1.5 thick. Its top is at depth 2.0, or
  // 148.0 from a mouth at 150.0, and its bottom at 3.5, or 146.5.
  Style::layout_data = {open->elementAt(2), 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(CString(value(L"Название", 1).bstrVal), CString(L"ИГЭ-1"));
  EXPECT_EQ(value(L"Мощность", 1).dblVal, 1.5);
  EXPECT_EQ(value(L"Порядковый номер", 1).lVal, 2);
  EXPECT_EQ(value(L"Отметка кровли абсолютная", 1).dblVal, 148.0);
  EXPECT_EQ(value(L"Отметка кровли относительная", 1).dblVal, -2.0);
  EXPECT_EQ(value(L"Отметка подошвы абсолютная", 1).dblVal, 146.5);
  EXPECT_EQ(value(L"Отметка подошвы относительная", 1).dblVal, -3.5);
  EXPECT_EQ(CString(value(L"Грунт основной - Название", 1).bstrVal), CString(L"Глина"));
  EXPECT_EQ(CString(value(L"Грунт основной - Описание", 1).bstrVal), CString(L"Глина описание"));
  EXPECT_EQ(CString(value(L"Грунт-включение - Название", 1).bstrVal), CString(L"Песок"));
  EXPECT_EQ(CString(value(L"Консистенция", 1).bstrVal), CString(L"Тугопластичная"));
  EXPECT_EQ(CString(value(L"Геоиндекс - Название", 1).bstrVal), CString(L"aQ"));
  // The upper index is MTEXT markup: \H0.6x shrinks it and \S...^; raises it. Its position must be
  // above 0, because the base letter of the index stands before it.
  EXPECT_GT(CString(value(L"Геоиндекс - Индекс", 1).bstrVal).Find(L"{\\H0.6x;\\SIV^;}"), 0);
  // An unknown name also answers 1 and leaves the variant empty, so the answer alone does not tell
  // whether a value was given.
  EXPECT_EQ(value(L"Нет такого", 1).vt, VT_EMPTY);
  // Pairs of interval index and expected number. The number follows the top elevation, so
  // intervals 1 and 2, which share the top at depth 2.0, both get 2.
  const std::pair<int, long> numbers[] = {{0, 1}, {1, 2}, {2, 2}, {3, 4}};
  for (const auto& [at, number] : numbers) {
    Style::layout_data.record = open->elementAt(at);
    EXPECT_EQ(value(L"Порядковый номер", 1).lVal, number) << at;
  }

  // Without geoindex or without main ground class every value fails, the
  // element's own name and the interval's values included.
  for (int at : {4, 5, 6}) {
    Style::layout_data.record = open->elementAt(at);
    for (const wchar_t* name : {L"Название", L"Мощность", L"Порядковый номер", L"Грунт основной - Название"})
      EXPECT_EQ(value(name, 0).vt, VT_EMPTY) << at << " " << CString(name).GetString();
  }
  // An element without inclusion but with the rest: values 11 and 12 stay
  // empty, the others are given.
  const ZcDbObjectId single = Element(L"ИГЭ-5", clay, ZcDbObjectId::kNull, geoindex, 2);
  open->close();
  const ZcDbObjectId second = MakeBorehole(site, 3, 150.0, {{single, 2.0}});
  ASSERT_EQ(zcdbOpenObject(open, second, ZcDb::kForRead), Zcad::eOk);
  // The record is replaced right after the other borehole is opened, since the old pointer led
  // into one that has been closed.
  Style::layout_data.record = open->elementAt(0);
  EXPECT_EQ(value(L"Грунт-включение - Название", 1).vt, VT_EMPTY);
  EXPECT_EQ(value(L"Грунт-включение - Описание", 1).vt, VT_EMPTY);
  EXPECT_EQ(CString(value(L"Название", 1).bstrVal), CString(L"ИГЭ-5"));
  // Cleared before the borehole is closed. The data is static and would otherwise carry a stale
  // pointer into later tests.
  Style::layout_data = {};
  open->close();

  // Locations 10 to 18 on the column's three x and the interval's three y.
  Style::layout_data = {nullptr, 1, 2, 3, 30, 20, 10};
  // The nine places run row by row from the top left, so tag = 10 + 3 * row + column. Tag 14 is
  // the middle of both axes, (2, 20), and 18 is the bottom right, (3, 10).
  const std::pair<unsigned long, ZcGePoint2d> anchors[] = {{10, {1, 30}}, {14, {2, 20}}, {15, {3, 20}}, {18, {3, 10}}};
  for (const auto& [tag, point] : anchors) {
    ZcGePoint2d p;
    EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetLocation(tag, p, nullptr), 1);
    EXPECT_TRUE(p.isEqualTo(point)) << tag;
  }
  // A point no valid tag could give shows that an unknown tag answers 0 and does not write to the
  // output.
  ZcGePoint2d untouched(-7, -7);
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetLocation(19, untouched, nullptr), 0);
  EXPECT_TRUE(untouched.isEqualTo(ZcGePoint2d(-7, -7)));
  Style::layout_data = {};
}

TEST_F(GeologyLogColumns, ElementStyleDefaultsCopiesAndFiling) {
  using Style = KxDbGeologyBoreholeViewColumnStyleElement;
  Style style;
  EXPECT_EQ(style.width(), 60.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"ИГЭ"));
  EXPECT_EQ(style.useClassGroundColor(), 1);
  const wchar_t* const names[] = {L"Границы элемента", L"Подпись элемента", L"Штриховка элемента",
                                  L"Подложка элемента"};
  // The first three components are the base's frame, header frame and header text, so the element
  // style's own ones start at index 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(style.displayStyle2dAt(3 + i)->name(), CString(names[i]));
  ASSERT_EQ(style.layoutCount(), 1);
  EXPECT_EQ(style.layoutNameAt(0), CString(L"Подпись элемента"));
  // Construction registers the layout but puts no label into it. That is left to createDefault, so
  // an object about to be read from a record does not start with a label of its own.
  EXPECT_EQ(style.layoutLabel()->count(), 0);
  style.createDefault();
  ASSERT_EQ(style.layoutLabel()->count(), 1);
  auto* text = static_cast<KxRsLabelEntityText*>(style.layoutLabel()->at(0));
  EXPECT_EQ(text->name(), CString(L"ИГЭ (Текст)"));
  // The first line break before the thickness must also be the last line break of the text, which
  // makes the thickness the closing line of the label.
  EXPECT_EQ(text->contents().value().Find(L"\nМощность: "), text->contents().value().ReverseFind(L'\n') - 0);
  EXPECT_EQ(text->anchorPoint().value(), 10u);
  EXPECT_EQ(text->offsetY().value(), -2.0);
  style.setUseClassGroundColor(0);

  // Copies keep their own registered layout.
  Style copy(style);
  ASSERT_EQ(copy.layoutCount(), 1);
  // The copy has to register its own layout. A pointer taken over from the source would make
  // changes go to the wrong style and would dangle once the source is gone.
  EXPECT_EQ(copy.layoutObjectAt(0), copy.layoutLabel());
  EXPECT_EQ(copy.layoutLabel()->count(), 1);
  EXPECT_EQ(copy.useClassGroundColor(), 0);
  std::unique_ptr<ZcRxObject> cloned(style.clone());
  ASSERT_NE(Style::cast(cloned.get()), nullptr);
  EXPECT_EQ(Style::cast(cloned.get())->layoutObjectAt(0), Style::cast(cloned.get())->layoutLabel());

  // Round trip, version 0, version 2 refused, an older six-component record.
  const auto bytes = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.useClassGroundColor(), 0);
  EXPECT_EQ(back.layoutLabel()->count(), 1);
  // Index 7 would be an eighth component. A record with seven must not gain another background
  // when it is read.
  EXPECT_EQ(back.displayStyle2dAt(7), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  EXPECT_EQ(back.layoutLabel()->featureData().valueCount(), 16);

  // The own part: version, flag (Int32), layout.
  const std::size_t at = bytes.size() - 8 - kxp::testing::filedBytes(*style.layoutLabel()).size();
  std::vector<std::uint8_t> newer = bytes;
  // The own part is a 4-byte version, a 4-byte flag and the layout, which is why 8 and the
  // layout's size were taken off the end. A 1 here confirms the offset.
  ASSERT_EQ(newer[at], 1);
  newer[at] = 2;
  // The base record is read before the version; the own fields are not.
  Style plain;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(plain.useClassGroundColor(), 1);
  EXPECT_EQ(plain.layoutLabel()->count(), 0);
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  // The base record followed by a version of 0. The source had the flag at 0 and one label, so a
  // flag of 1 and no label afterwards are the defaults, not values read.
  old.insert(old.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(plain, old), Zcad::eOk);
  EXPECT_EQ(plain.useClassGroundColor(), 1);
  EXPECT_EQ(plain.layoutLabel()->count(), 0);

  // A record of the six components before the background gains it; seven
  // stay seven.
  ElementStyleOfSixComponents six;
  std::vector<std::uint8_t> sixBytes = kxp::testing::filedBytes(six);
  // The helper class files only the base record, so the element style's own version has to be
  // added. With 0 nothing more is read after it.
  sixBytes.insert(sixBytes.end(), {0, 0, 0, 0});
  Style upgraded;
  ASSERT_EQ(kxp::testing::readBytesInto(upgraded, sixBytes), Zcad::eOk);
  ASSERT_NE(upgraded.displayBackground(), nullptr);
  EXPECT_EQ(upgraded.displayBackground()->name(), CString(L"Подложка элемента"));
  EXPECT_EQ(upgraded.displayStyle2dAt(7), nullptr);

  EXPECT_GT(gotest::MutateIntoFreshInPlace<Style>(bytes, 300, 45u).second, 0);
}

// --- probe column ---

TEST_F(GeologyLogColumns, ProbeLinesSignsAndLabelsByType) {
  const ZcDbObjectId element = Element(L"ИГЭ-1", sand, ZcDbObjectId::kNull, geoindex, 2);
  // The borehole is 6.5 deep in all, which decides below which of the samples are drawn.
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{element, 2.0}, {element, 3.5}, {element, 1.0}});
  {
    KxDbGeologyBorehole* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
    // Pairs of depth and type. Type 5 is none of the kinds with a sign and must give a line only,
    // and the sample at 10.0 lies under the bottom at 6.5.
    for (const auto& [depth, type] : {std::pair{1.0, 0}, {2.0, 1}, {3.0, 2}, {4.0, 5}, {10.0, 0}})
      open->probeAppend(depth, type);
    open->probeAt(0)->setNumber(17);
    open->close();
  }
  auto* owned = new KxDbGeologyBoreholeViewColumnStyleProbe();
  owned->createDefault();
  // The offset places the lower left corner of the sign's box, not its centre. At depth 3.0 the
  // line is at y = 35, so size 3.0 without offset gives a circle of radius 1.5 around (101.5,
  // 36.5).
  owned->setSignWaterSize(3.0);
  owned->setSignWaterOffsetX(0.0);
  owned->setSignWaterOffsetY(0.0);
  const ZcDbObjectId styleId = Add(owned);
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kProbe, styleId);
  using Style = KxDbGeologyBoreholeViewColumnStyleProbe;

  kxp::RecordingDraw rec;
  int marker = 1;
  ASSERT_EQ(Contents<Style>(*log, rec, marker), 1);
  // Types 0, 1, 2 and 5 inside the borehole: four lines; the sample below
  // the bottom draws nothing.
  EXPECT_EQ(marker, 5);
  ASSERT_EQ(starts.length(), 4);
  ExpectSegment(0, {100, 45}, {115, 45});
  // Entry 3 is the sample of type 5 at depth 4.0: 50 - 4 * 5 = 30. The line is drawn even though
  // no sign or label goes with it.
  ExpectSegment(3, {100, 30}, {115, 30});
  const auto shells = rec.callsOf(kxp::GiCall::Shell);
  ASSERT_EQ(shells.size(), 2u);
  // Both signs use the default box of size 1.0, moved by (1.5, 0.5) from the left end of the line.
  // The triangle sits on the line at y = 45 and the square on the one at y = 40.
  const std::vector<ZcGePoint3d> triangle = {{101.5, 45.5, 0}, {102, 46.5, 0}, {102.5, 45.5, 0}};
  const std::vector<ZcGePoint3d> square = {{101.5, 40.5, 0}, {101.5, 41.5, 0}, {102.5, 41.5, 0}, {102.5, 40.5, 0}};
  for (const auto& [call, expected] : {std::pair{shells[0], triangle}, {shells[1], square}}) {
    ASSERT_EQ(call->points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(call->points[i].isEqualTo(expected[i])) << i;
    EXPECT_EQ(call->traits.fillType, kZcGiFillAlways);
    EXPECT_EQ(call->traits.colorIndex(), 1);
  }
  ASSERT_EQ(rec.count(kxp::GiCall::Circle), 1);
  EXPECT_TRUE(rec.first(kxp::GiCall::Circle)->points[0].isEqualTo(ZcGePoint3d(101.5, 36.5, 0)));
  EXPECT_DOUBLE_EQ(rec.first(kxp::GiCall::Circle)->radius, 1.5);

  // Each type's label comes from its own layout: emptying one takes away
  // one label.
  // One elevation text per label: three labels.
  const int texts = rec.count(kxp::GiCall::StyledText);
  // One label for each of the types 0, 1 and 2. The type 5 sample has none, and the one below the
  // bottom is left out whole.
  EXPECT_EQ(texts, 3);
  Edit<Style>(styleId, [](Style& s) { s.layoutGroundBroken()->removeAll(); });
  kxp::RecordingDraw fewer;
  ASSERT_EQ(Contents<Style>(*log, fewer, marker), 1);
  EXPECT_EQ(fewer.count(kxp::GiCall::StyledText), 2);

  // The line hidden: signs stay, no marker is taken; a moved disturbed
  // offset moves only the triangle.
  Edit<Style>(styleId, [](Style& s) {
    s.displayLine()->setVisible(0);
    s.setSignGroundBrokenOffsetX(4.0);
  });
  kxp::RecordingDraw noLines;
  marker = 1;
  ASSERT_EQ(Contents<Style>(*log, noLines, marker), 1);
  // Markers belong to the sample lines. With those hidden the signs are still drawn but take no
  // number, so the caller's marker stays as it was.
  EXPECT_EQ(marker, 1);
  ASSERT_EQ(noLines.count(kxp::GiCall::Shell), 2);
  EXPECT_TRUE(noLines.callsOf(kxp::GiCall::Shell)[0]->points[0].isEqualTo(ZcGePoint3d(104, 45.5, 0)));
  EXPECT_TRUE(noLines.callsOf(kxp::GiCall::Shell)[1]->points[0].isEqualTo(ZcGePoint3d(101.5, 40.5, 0)));

  // Values of the label; locations 20 to 22.
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
  // The record, three x positions and a single y, as a sample has no height. Tags 20 to 22
  // therefore differ only in x, and 22 gives (3, 9).
  Style::layout_data = {open->probeAt(0), 1, 2, 3, 9};
  COleVariant v;
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Номер"), v, nullptr), 1);
  EXPECT_EQ(v.lVal, 17);
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Отметка абсолютная"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, 149.0);
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Отметка относительная"), v, nullptr), 1);
  EXPECT_EQ(v.dblVal, -1.0);
  ZcGePoint2d p;
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetLocation(22, p, nullptr), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(3, 9)));
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetLocation(23, p, nullptr), 0);
  // The pointer to the sample must not outlast the open borehole, so the static data is emptied
  // first.
  Style::layout_data = {};
  open->close();
}

TEST_F(GeologyLogColumns, ProbeStyleDefaultsCopiesAndFiling) {
  using Style = KxDbGeologyBoreholeViewColumnStyleProbe;
  Style style;
  EXPECT_EQ(style.width(), 15.0);
  EXPECT_EQ(style.titleTextContent(), CString(L"Пробы"));
  EXPECT_EQ(style.displayLabelWater()->name(), CString(L"Проба воды - Подпись"));
  // The order is disturbed ground, normal ground, water. Names and objects are looked up by this
  // index, so a change of order breaks the pairing.
  ASSERT_EQ(style.layoutCount(), 3);
  EXPECT_EQ(style.layoutObjectAt(1), style.layoutGroundNormal());
  EXPECT_EQ(style.layoutNameAt(2), CString(L"Проба воды"));
  style.createDefault();
  EXPECT_EQ(style.layoutWater()->count(), 1);
  EXPECT_EQ(style.signGroundNormalOffsetX(), 1.5);
  style.setSignGroundNormalSize(2.5);
  style.setSignWaterOffsetY(0.75);

  Style copy(style);
  // The copied style must list its own water layout, not the source's, or a text style set on the
  // copy would change the other object.
  EXPECT_EQ(copy.layoutObjectAt(2), copy.layoutWater());
  EXPECT_EQ(copy.signGroundNormalSize(), 2.5);

  const auto bytes = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.signGroundNormalSize(), 2.5);
  EXPECT_EQ(back.signWaterOffsetY(), 0.75);
  EXPECT_EQ(back.layoutGroundBroken()->count(), 1);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);

  // A 4-byte version and nine doubles, a size and two offsets for each of the three signs. The
  // three layouts vary in length, so their filed sizes are added one by one.
  std::size_t own = 4 + 9 * 8;
  for (KxRsLabelLayout* layout : {style.layoutGroundBroken(), style.layoutGroundNormal(), style.layoutWater()})
    own += kxp::testing::filedBytes(*layout).size();
  const std::size_t at = bytes.size() - own;
  // The offset counts back from the end, so it holds whatever the length of the base record. The 1
  // confirms that it points at the version.
  ASSERT_EQ(bytes[at], 1);
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 2;
  Style plain;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  // The base record is read before the version; the own fields are not.
  EXPECT_EQ(plain.layoutGroundBroken()->count(), 0);
  // The record holds 2.5 and 0.75 for these two fields. The defaults 1.0 and 0.5 show that reading
  // stopped at the refused version.
  EXPECT_EQ(plain.signGroundNormalSize(), 1.0);
  EXPECT_EQ(plain.signWaterOffsetY(), 0.5);
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  old.insert(old.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(plain, old), Zcad::eOk);
  EXPECT_EQ(plain.signGroundNormalSize(), 1.0);

  EXPECT_GT(gotest::MutateIntoFreshInPlace<Style>(bytes, 300, 46u).second, 0);
}

// --- consistency and groundwater columns ---

TEST_F(GeologyLogColumns, ConsistencyRunsOfNeighbours) {
  // Consistency decides where a run ends, not the element: neighbours with the same value are
  // drawn as one piece. -1 means no consistency is given.
  const ZcDbObjectId two = Element(L"ИГЭ-2", sand, ZcDbObjectId::kNull, geoindex, 2);
  const ZcDbObjectId four = Element(L"ИГЭ-4", sand, ZcDbObjectId::kNull, geoindex, 4);
  const ZcDbObjectId none = Element(L"ИГЭ-0", sand, ZcDbObjectId::kNull, geoindex, -1);
  const ZcDbObjectId borehole =
      MakeBorehole(site, 0, 150.0, {{two, 1.0}, {two, 1.0}, {four, 1.0}, {none, 1.0}, {none, 1.0}, {two, 1.0}});
  using Style = KxDbGeologyBoreholeViewColumnStyleConsistency;
  const ZcDbObjectId styleId = Add(new Style());
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kConsistency, styleId);

  kxp::RecordingDraw rec;
  int marker = 1;
  ASSERT_EQ(Contents<Style>(*log, rec, marker), 1);
  // Runs 2 (two intervals), 4, -1 (two intervals), 2: four frames, three
  // hatches.
  EXPECT_EQ(marker, 17);
  ASSERT_EQ(starts.length(), 16);
  ExpectSegment(0, {100, 40}, {115, 40});
  ExpectSegment(3, {100, 50}, {115, 50});
  ExpectSegment(4, {100, 35}, {115, 35});
  // Entries 8 and 11 are the bottom and top of the run without consistency, from y = 35 to 25. It
  // spans two intervals and is framed although it gets no hatch.
  ExpectSegment(8, {100, 25}, {115, 25});
  ExpectSegment(11, {100, 35}, {115, 35});
  ExpectSegment(15, {100, 25}, {115, 25});
  int hatches = 0;
  for (const auto& call : rec.calls()) hatches += call.kind == kxp::GiCall::Draw && call.depth == 0;
  EXPECT_EQ(hatches, 3);

  // Hatch hidden, frames visible: nothing at all.
  Edit<Style>(styleId, [](Style& s) { s.displayHatch()->setVisible(0); });
  kxp::RecordingDraw hidden;
  marker = 1;
  ASSERT_EQ(Contents<Style>(*log, hidden, marker), 1);
  // The frames depend on the hatch component as well as on their own, so hiding the hatch takes
  // them away and no marker is used.
  EXPECT_TRUE(hidden.calls().empty());
  EXPECT_EQ(marker, 1);
}

TEST_F(GeologyLogColumns, ConsistencyHatchStyleAndUnopenedElements) {
  const ZcDbObjectId runny = Element(L"ИГЭ-6", sand, ZcDbObjectId::kNull, geoindex, 6);
  using Style = KxDbGeologyBoreholeViewColumnStyleConsistency;
  auto* owned = new Style();
  EXPECT_EQ(owned->displayHatchRun()->name(), CString(L"Текучая (насыщенная водой)"));
  EXPECT_EQ(owned->displayHatchSolid()->name(), CString(L"Твердая (маловлажная)"));
  owned->displayHatchRun()->setVisible(ZcDbHatch::kPreDefined);
  owned->displayHatchRun()->setHatchName(CString(L"ANSI31"));
  // ANSI31 lines already slope by 45°, so a further 45° makes them upright. That differs from the
  // pattern's own angle and shows that the setting for consistency 6 was used.
  owned->displayHatchRun()->setAngle(kLogPi / 4);
  const ZcDbObjectId styleId = Add(owned);
  // The first interval's element is gone: the run starts at the second.
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{ZcDbObjectId::kNull, 1.0}, {runny, 1.0}});
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kConsistency, styleId);
  kxp::RecordingDraw rec;
  int marker = 1;
  ASSERT_EQ(Contents<Style>(*log, rec, marker), 1);
  // Only the second interval is framed, from y = 45 to 40. The one whose element cannot be opened
  // takes up its depth but starts no run.
  ASSERT_EQ(starts.length(), 4);
  ExpectSegment(0, {100, 40}, {115, 40});
  ExpectSegment(3, {100, 45}, {115, 45});
  EXPECT_NEAR(HatchLineAngle(rec, 0), kLogPi / 2, 1e-9);

  // Filing: the own part is a version only.
  Style style;
  style.displayHatchPlastic()->setHatchName(CString(L"ANSI37"));
  const auto bytes = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.displayHatchPlastic()->hatchName(), CString(L"ANSI37"));
  const Style copy(style);
  EXPECT_EQ(copy.displayHatchPlastic()->hatchName(), CString(L"ANSI37"));
  // The hatch styles have to be copied as objects of their own, otherwise editing the copy would
  // change the source.
  EXPECT_NE(copy.displayHatchPlastic(), style.displayHatchPlastic());
  std::vector<std::uint8_t> newer = bytes;
  // The own part is nothing but a version, so it is the last four bytes of the record and its low
  // byte comes first.
  ASSERT_EQ(newer[bytes.size() - 4], 1);
  newer[bytes.size() - 4] = 2;
  Style plain;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  // The base record, hatch styles included, is read before the version.
  EXPECT_EQ(plain.displayHatchPlastic()->hatchName(), CString(L"ANSI37"));
  // The same byte set to 0 is accepted. There is nothing after the version to read, so 0 and 1
  // differ in the number alone.
  newer[bytes.size() - 4] = 0;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eOk);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<Style>(bytes, 200, 47u).second, 0);
}

TEST_F(GeologyLogColumns, AquiferLevelsSignsAndLabels) {
  const ZcDbObjectId element = Element(L"ИГЭ-1", sand, ZcDbObjectId::kNull, geoindex, 2);
  const ZcDbObjectId aquifer = MakeAquifer(site, L"Горизонт 1");
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{element, 6.5}});
  {
    KxDbGeologyBorehole* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
    // The first level lies inside the 6.5 deep borehole, the second below its bottom.
    open->aquiferAppend(aquifer, 2.0);
    open->aquiferAppend(aquifer, 9.0);
    open->close();
  }
  using Style = KxDbGeologyBoreholeViewColumnStyleAquifer;
  auto* owned = new Style();
  owned->createDefault();
  // With the offsets at 0 the tip of the sign sits on the left end of the level line. For size 2.0
  // the triangle reaches 2 to either side and 3 up, from (100, 40) to y = 43.
  owned->setSignSize(2.0);
  owned->setSignOffsetX(0.0);
  owned->setSignOffsetY(0.0);
  const ZcDbObjectId styleId = Add(owned);
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kAquifer, styleId);
  kxp::RecordingDraw rec;
  int marker = 3;
  ASSERT_EQ(Contents<Style>(*log, rec, marker), 1);
  // The level below the bottom draws nothing.
  EXPECT_EQ(marker, 4);
  ASSERT_EQ(starts.length(), 1);
  ExpectSegment(0, {100, 40}, {115, 40});
  ASSERT_EQ(rec.count(kxp::GiCall::Shell), 1);
  const auto* sign = rec.first(kxp::GiCall::Shell);
  const ZcGePoint3d expected[3] = {{100, 40, 0}, {98, 43, 0}, {102, 43, 0}};
  ASSERT_EQ(sign->points.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sign->points[static_cast<std::size_t>(i)].isEqualTo(expected[i])) << i;
  EXPECT_GT(rec.count(kxp::GiCall::StyledText), 0);

  // The label's values; with the aquifer erased only its texts are empty.
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
  // The label data points at the observation inside the open borehole and has to be set again when
  // the borehole is closed and reopened below.
  Style::layout_data = {open->aquiferAt(0), 1, 2, 3, 40};
  COleVariant name;
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Название"), name, nullptr), 1);
  EXPECT_EQ(CString(name.bstrVal), CString(L"Горизонт 1"));
  open->close();
  // An observation whose aquifer does not open (its id lost).
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
  open->aquiferAt(0)->setAquiferId(ZcDbObjectId::kNull);
  Style::layout_data.record = open->aquiferAt(0);
  COleVariant empty, level;
  // Texts come from the aquifer object, so without it they fail with 0 and an empty variant. The
  // elevation belongs to the observation itself and is still given.
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Описание"), empty, nullptr), 0);
  EXPECT_EQ(empty.vt, VT_EMPTY);
  EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(L"Отметка абсолютная"), level, nullptr), 1);
  EXPECT_EQ(level.dblVal, open->aquiferAt(0)->elevationAbsolute());
  Style::layout_data = {};
  open->close();

  // Filing.
  Style style;
  style.createDefault();
  style.setSignOffsetX(2.25);
  const auto bytes = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.signOffsetX(), 2.25);
  EXPECT_EQ(back.layoutLabel()->count(), 1);
  EXPECT_EQ(back.layoutObjectAt(0), back.layoutLabel());
  // Counted from the end: the layout, 24 bytes for size and two offsets, and 4 for the version.
  const std::size_t at = bytes.size() - 4 - 24 - kxp::testing::filedBytes(*style.layoutLabel()).size();
  ASSERT_EQ(bytes[at], 1);
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 2;
  Style plain;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(plain.signOffsetX(), 1.5);
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  old.insert(old.end(), {0, 0, 0, 0});
  ASSERT_EQ(kxp::testing::readBytesInto(plain, old), Zcad::eOk);
  EXPECT_EQ(plain.layoutLabel()->count(), 0);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<Style>(bytes, 300, 48u).second, 0);
}

// The width, header and own components (after the base's three) of the
// consistency, groundwater and sounding-graph column styles.
TEST_F(GeologyLogColumns, ColumnStylesOwnDefaults) {
  // The component names listed are those added after the base's three, which is why the count and
  // the indices below start from 3.
  struct Expected {
    KxDbGeologyBoreholeViewColumnStyle* style;
    const wchar_t* header;
    std::vector<const wchar_t*> components;
  };
  KxDbGeologyBoreholeViewColumnStyleConsistency consistency;
  KxDbGeologyBoreholeViewColumnStyleAquifer aquifer;
  KxDbGeologyBoreholeViewColumnStyleGraph graph;
  const Expected cases[] = {
      {&consistency, L"Консистенция", {L"Границы штриховки", L"Штриховка"}},
      {&aquifer, L"Водоносный горизонт", {L"Линия горизонта", L"Знак горизонта", L"Подпись горизонта"}},
      {&graph,
       L"Графики зондирования",
       {L"График лобового сопротивления", L"График бокового сопротивления", L"C\u0435\u0442\u043a\u0430",
        L"Подписи графиков"}},
  };
  for (const Expected& e : cases) {
    EXPECT_EQ(e.style->width(), 15.0) << e.header;
    EXPECT_EQ(e.style->titleTextContent(), CString(e.header));
    // An ASSERT, because the loop below goes through the pointer at each index. The exact count
    // also catches a component that was added but not listed.
    ASSERT_EQ(e.style->displayStyle2dCount(), 3 + static_cast<int>(e.components.size())) << e.header;
    for (std::size_t i = 0; i < e.components.size(); ++i)
      EXPECT_EQ(e.style->displayStyle2dAt(3 + static_cast<int>(i))->name(), CString(e.components[i])) << e.header;
  }
  // One hatch style per consistency. The numbers start at 0, and the saturated kind used in the
  // hatch test is 6.
  EXPECT_EQ(consistency.displayHatchStyle2dCount(), 7);
  EXPECT_EQ(aquifer.signSize(), 1.0);
  EXPECT_EQ(aquifer.signOffsetX(), 1.5);
  EXPECT_EQ(aquifer.signOffsetY(), 0.5);
  EXPECT_EQ(aquifer.layoutCount(), 1);
  EXPECT_EQ(aquifer.layoutNameAt(0), CString(L"Подпись горизонта"));
  EXPECT_EQ(graph.layoutNameAt(0), CString(L"Данные зондирования"));
}

// --- sounding graph column ---

TEST_F(GeologyLogColumns, GraphScaleLinesGridAndMarkers) {
  const ZcDbObjectId element = Element(L"ИГЭ-1", sand, ZcDbObjectId::kNull, geoindex, 2);
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{element, 2.5}});
  {
    KxDbGeologyBorehole* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
    // A depth and two readings. The third argument feeds the curve drawn first: 1.0 and 3.0 become
    // 3.75 and 11.25 to the right of the column's edge.
    open->addResistancelData(0.0, 0.5, 1.0);
    open->addResistancelData(1.0, 1.0, 3.0);
    open->addResistancelData(2.0, 1.5, 2.0);
    open->close();
  }
  using Style = KxDbGeologyBoreholeViewColumnStyleGraph;
  auto* owned = new Style();
  owned->createDefault();
  const ZcDbObjectId styleId = Add(owned);
  auto log = Log(borehole, KxRsGeologyBoreholeViewColumn::kGraph, styleId);

  kxp::RecordingDraw rec;
  int marker = 1;
  ASSERT_EQ(Contents<Style>(*log, rec, marker), 1);
  // Range 0.5..3: a 0, b 4, 3.75 a unit. Two frontal and two lateral
  // segments, one marker for the grid; every marker has its entry.
  EXPECT_EQ(marker, 6);
  ASSERT_EQ(starts.length(), 5);
  ASSERT_EQ(ends.length(), 5);
  // The curves alternate by depth step: entries 0 and 2 belong to one, 1 and 3 to the other. Entry
  // 1 starts at 0.5 * 3.75 = 1.875.
  ExpectSegment(0, {103.75, 50}, {111.25, 45});
  ExpectSegment(1, {101.875, 50}, {103.75, 45});
  ExpectSegment(2, {111.25, 45}, {107.5, 40});
  std::vector<double> verticals, horizontals;
  for (const auto* line : rec.callsOf(kxp::GiCall::Polyline)) {
    // The whole grid shares the one marker after the four curve segments, so it is what tells grid
    // lines from curve lines.
    if (line->traits.selectionMarker != 5) continue;
    if (line->points[0].x == line->points[1].x) verticals.push_back(line->points[0].x - 100);
    else horizontals.push_back(line->points[0].y);
  }
  // With the default step of 1 the lines stand 3.75 apart and end on the right edge of the 15 wide
  // column. There is none at 0.
  EXPECT_EQ(verticals, (std::vector<double>{3.75, 7.5, 11.25, 15.0}));
  // The borehole is 2.5 deep: lines at depths 1 and 2.
  EXPECT_EQ(horizontals, (std::vector<double>{45, 40}));
  // The grid has many lines but one entry, which is its first vertical. It runs from the mouth to
  // the bottom: 50 - 2.5 * 5 = 37.5.
  ExpectSegment(4, {103.75, 50}, {103.75, 37.5});
  const int labelled = rec.count(kxp::GiCall::StyledText);
  EXPECT_GT(labelled, 0);

  // Grid texts off: fewer texts; a step of 0 draws no grid but keeps the
  // grid's marker and entry.
  Edit<Style>(styleId, [](Style& s) { s.setShowGridText(0); });
  kxp::RecordingDraw quiet;
  ASSERT_EQ(Contents<Style>(*log, quiet, marker), 1);
  EXPECT_LT(quiet.count(kxp::GiCall::StyledText), labelled);
  Edit<Style>(styleId, [](Style& s) {
    // A step of zero or less can never reach the end of the range, so such a direction is left out
    // instead of being drawn.
    s.setGridResistanceStep(0.0);
    s.setGridElevationStep(-1.0);
  });
  kxp::RecordingDraw noGrid;
  marker = 1;
  starts.setLogicalLength(0);
  ends.setLogicalLength(0);
  ASSERT_EQ(Contents<Style>(*log, noGrid, marker), 1);
  // The number of markers does not depend on the steps. The grid keeps its entry even without
  // lines, so markers and entries stay in line, and the four remaining polylines are the curves.
  EXPECT_EQ(marker, 6);
  EXPECT_EQ(starts.length(), 5);
  EXPECT_EQ(noGrid.count(kxp::GiCall::Polyline), 4);
}

TEST_F(GeologyLogColumns, GraphResistanceScaleFromTheRange) {
  using Style = KxDbGeologyBoreholeViewColumnStyleGraph;
  Style style;
  EXPECT_EQ(style.width(), 15.0);
  EXPECT_EQ(style.displayGrid()->name(), CString(L"C\u0435\u0442\u043a\u0430"));
  // The scale needs only the readings, so a borehole outside the drawing is enough.
  KxDbGeologyBorehole empty;
  // No readings: the range (0, 10), so a width over 11.
  EXPECT_DOUBLE_EQ(style.transResistanceToAcad(1.0, &empty), 15.0 / 11.0);
  KxDbGeologyBorehole high;
  for (double v : {5.0, 7.0, 10.0}) high.addResistancelData(v, v, v);
  // 5..10: a 4, b 11; the value itself is not shifted by a.
  EXPECT_DOUBLE_EQ(style.transResistanceToAcad(10.0, &high), 15.0 / 7.0 * 10.0);
  KxDbGeologyBorehole negative;
  negative.addResistancelData(1.0, -1.0, -1.0);
  // Only a finite result is asked for, without fixing its value. A range that collapsed to zero
  // width would divide by zero and send the curve to infinity.
  EXPECT_TRUE(std::isfinite(style.transResistanceToAcad(1.0, &negative)));
}

TEST_F(GeologyLogColumns, GraphStyleFilingAndVersions) {
  using Style = KxDbGeologyBoreholeViewColumnStyleGraph;
  Style style;
  style.createDefault();
  // The graph has two labels in a single layout, so the count is 2 while the style registers one
  // layout.
  EXPECT_EQ(style.layoutLabel()->count(), 2);
  style.setGridResistanceStep(2.5);
  style.setGridElevationStep(0.5);
  style.setShowGridText(0);
  const auto bytes = kxp::testing::filedBytes(style);
  Style back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.gridResistanceStep(), 2.5);
  EXPECT_EQ(back.gridElevationStep(), 0.5);
  EXPECT_EQ(back.showGridText(), 0);
  EXPECT_EQ(back.layoutLabel()->count(), 2);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  Style copy(style);
  // A step other than the default shows that the copy took the field over, and the registered
  // layout must again be the copy's own.
  EXPECT_EQ(copy.gridResistanceStep(), 2.5);
  EXPECT_EQ(copy.layoutObjectAt(0), copy.layoutLabel());

  // Version 0 is the only one; a stored 1 is refused.
  const std::size_t at = bytes.size() - 4 - 20 - kxp::testing::filedBytes(*style.layoutLabel()).size();
  // After the version come two steps and a 4-byte flag, 20 bytes together, and then the layout.
  // The version stored here is 0, unlike the 1 of the other column styles.
  ASSERT_EQ(bytes[at], 0);
  std::vector<std::uint8_t> newer = bytes;
  newer[at] = 1;
  Style plain;
  EXPECT_EQ(kxp::testing::readBytesInto(plain, newer), Zcad::eMakeMeProxy);
  // The base record is read before the version; the own fields are not.
  EXPECT_EQ(plain.layoutLabel()->count(), 0);
  EXPECT_GT(gotest::MutateIntoFreshInPlace<Style>(bytes, 300, 49u).second, 0);
}

// --- the whole log ---

TEST_F(GeologyLogColumns, EveryMarkerOfEveryColumnHasItsSegment) {
  const ZcDbObjectId two = Element(L"ИГЭ-1", clay, sand, geoindex, 2);
  const ZcDbObjectId four = Element(L"ИГЭ-2", sand, ZcDbObjectId::kNull, geoindex, 4);
  const ZcDbObjectId aquifer = MakeAquifer(site, L"Горизонт 1");
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{two, 2.0}, {four, 3.0}});
  {
    KxDbGeologyBorehole* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForWrite), Zcad::eOk);
    open->probeAppend(1.0, 0);
    open->probeAppend(3.0, 2);
    open->aquiferAppend(aquifer, 2.5);
    // Five readings, at depths 0 to 4, give four segments per curve. Neighbouring readings differ
    // in both series, so no two segments coincide.
    for (int i = 0; i <= 4; ++i) open->addResistancelData(i, 1.0 + i % 2, 2.0 + i);
    open->close();
  }
  auto log = std::make_unique<KxDbGeologyBoreholeView>();
  log->setBoreholeId(borehole);
  log->setPosition(ZcGePoint3d(100, 50, 0));
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  // The order is the order of the columns in the log, and the marker arithmetic below depends on
  // the graph being the last.
  const std::pair<KxRsGeologyBoreholeViewColumn::ColumnType, KxDbGeologyBoreholeViewColumnStyle*> kinds[] = {
      {KxRsGeologyBoreholeViewColumn::kElement, new KxDbGeologyBoreholeViewColumnStyleElement()},
      {KxRsGeologyBoreholeViewColumn::kConsistency, new KxDbGeologyBoreholeViewColumnStyleConsistency()},
      {KxRsGeologyBoreholeViewColumn::kProbe, new KxDbGeologyBoreholeViewColumnStyleProbe()},
      {KxRsGeologyBoreholeViewColumn::kAquifer, new KxDbGeologyBoreholeViewColumnStyleAquifer()},
      {KxRsGeologyBoreholeViewColumn::kGraph, new KxDbGeologyBoreholeViewColumnStyleGraph()}};
  for (const auto& [kind, style] : kinds) {
    // Done before the style is added, as from then on it belongs to the drawing and is reached
    // through its id.
    style->createDefault();
    auto* column = new KxRsGeologyBoreholeViewColumn(kind);
    column->setStyle(Add(style));
    column->setGap(5.0);
    log->columnSet().append(column);
  }
  kxp::RecordingDraw rec;
  // One draw runs through all five columns with a single marker count and one pair of arrays. A
  // column that took a marker without adding an entry would shift every later one.
  ASSERT_TRUE(log->worldDraw(&rec));
  // Frames and headers 8 a column; intervals 8; runs 8; samples 2; level
  // 1; graph 4 + 4 segments and the grid.
  const int markers = 5 * 8 + 8 + 8 + 2 + 1 + 9;
  // 40 + 8 + 8 + 2 + 1 + 9 makes 68 entries. The lengths are asserted because the loop below
  // indexes both arrays by marker.
  ASSERT_EQ(KxGoLogTesting::starts(*log).length(), markers);
  ASSERT_EQ(KxGoLogTesting::ends(*log).length(), markers);
  // Each marker's entry is the first line drawn under it.
  std::vector<bool> seen(static_cast<std::size_t>(markers) + 1, false);
  for (const auto* line : rec.callsOf(kxp::GiCall::Polyline)) {
    // Markers start at 1 and the arrays at 0, so marker m belongs to entry m - 1.
    const Adesk::LongPtr m = line->traits.selectionMarker;
    // Nested lines, such as those of a hatch, have no entry and are passed over. The range test
    // keeps the indexing within the arrays.
    if (line->depth != 0 || m < 1 || m > markers || seen[static_cast<std::size_t>(m)]) continue;
    const ZcGePoint2d a(line->points[0].x, line->points[0].y), b(line->points[1].x, line->points[1].y);
    // A line that does not match is passed over instead of failing, because a marker can cover
    // several lines, as the grid's does. One matching line is enough.
    if (!a.isEqualTo(KxGoLogTesting::starts(*log)[static_cast<int>(m) - 1]) ||
        !b.isEqualTo(KxGoLogTesting::ends(*log)[static_cast<int>(m) - 1]))
      continue;
    seen[static_cast<std::size_t>(m)] = true;
  }
  for (int m = 1; m <= markers; ++m) EXPECT_TRUE(seen[static_cast<std::size_t>(m)]) << m;

  // A snap on the last frontal segment of the graph column hits it.
  const int frontal = 5 * 8 + 8 + 8 + 2 + 1 + 1 + 6;
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  // The marker is 66: 59 before the graph's contents, then the seventh of its eight alternating
  // segments. It belongs to the curve drawn first and spans the depths 3 to 4.
  ASSERT_EQ(log->getOsnapPoints(ZcDb::kOsModeEnd, frontal, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), points, ids),
            Zcad::eOk);
  ASSERT_EQ(points.length(), 2);
  ZcGePoint2d lower, upper;
  log->columnSet().at(4)->acadBound().getMinMaxPoints(lower, upper);
  // The far end of the segment is at depth 4: 50 - 20 = 30. The x is only checked to lie within
  // the column, which starts after four others and their gaps.
  EXPECT_DOUBLE_EQ(points[1].y, 50.0 - 4 * 5.0);
  EXPECT_GT(points[1].x, lower.x);
  EXPECT_LT(points[1].x, upper.x);
}

TEST_F(GeologyLogColumns, DefaultColumnStylesOfANewDrawingHaveTheirContent) {
  // Finds the standard entry of a style folder and closes the folder again. If the folder does not
  // open, the answer is a null id and the failure is recorded here.
  auto standard = [&](int type) {
    KxDbTreeNode* node = nullptr;
    EXPECT_EQ(zcdbOpenObject(node, kxgo::styleRoot(type, db), ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId id = node != nullptr ? node->at(CString(L"Стандартный")) : ZcDbObjectId::kNull;
    if (node != nullptr) node->close();
    return id;
  };
  // Lists the number of labels in each registered layout, opened through the base class so that
  // one helper serves all five kinds. An empty list therefore means no layout, which differs from
  // a layout without labels.
  auto layouts = [&](int type) {
    std::vector<int> counts;
    KxDbGeologyBoreholeViewColumnStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, standard(type), ZcDb::kForRead), Zcad::eOk);
    if (style == nullptr) return counts;
    for (int i = 0; i < style->layoutCount(); ++i) counts.push_back(style->layoutObjectAt(i)->count());
    style->close();
    return counts;
  };
  EXPECT_EQ(layouts(KxGo::kStyleBoreholeViewColumnElement), (std::vector<int>{1}));
  EXPECT_EQ(layouts(KxGo::kStyleBoreholeViewColumnConsistency), (std::vector<int>{}));
  // Three layouts with one label each, against one layout with two labels for the graph.
  EXPECT_EQ(layouts(KxGo::kStyleBoreholeViewColumnProbe), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(layouts(KxGo::kStyleBoreholeViewColumnAquifer), (std::vector<int>{1}));
  EXPECT_EQ(layouts(KxGo::kStyleBoreholeViewColumnGraph), (std::vector<int>{2}));
  KxDbGeologyBoreholeViewColumnStyleProbe* probe = nullptr;
  ASSERT_EQ(zcdbOpenObject(probe, standard(KxGo::kStyleBoreholeViewColumnProbe), ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(probe->displaySignWater()->color().colorIndex(), 1);
  probe->close();
}

// Runs whose corners lie outside the borehole (an interval thicker than the
// hole, one of negative power) are still closed, and every closed run is
// framed: two runs, four marked lines each.
TEST_F(GeologyLogColumns, ConsistencyRunsOutsideTheBoreholeAreStillFramed) {
  // Unlike the fixture's Element this leaves out ground classes and geoindex. Consistency runs do
  // not need them, as the frames below show.
  auto element = [&](const wchar_t* name, int c) {
    const ZcDbObjectId id = MakeElement(site, name);
    KxDbGeologyElement* e = nullptr;
    EXPECT_EQ(zcdbOpenObject(e, id, ZcDb::kForWrite), Zcad::eOk);
    e->setConsistency(static_cast<KxGo::ConsistencyType>(c));
    e->close();
    return id;
  };
  const ZcDbObjectId two = element(L"2", 2), four = element(L"4", 4);
  // The thicknesses add up to 1.0, so the first interval's bottom at depth 2.0 lies outside, and
  // the second runs back up from there.
  const ZcDbObjectId borehole = MakeBorehole(site, 0, 150.0, {{two, 2.0}, {four, -1.0}});
  using Style = KxDbGeologyBoreholeViewColumnStyleConsistency;
  const ZcDbObjectId styleId = Add(new Style());
  KxDbGeologyBoreholeView log;
  log.setBoreholeId(borehole);
  log.setPosition(ZcGePoint3d(100, 50, 0));
  auto* column = new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kConsistency);
  column->setStyle(styleId);
  log.columnSet().append(column);
  Style* style = nullptr;
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, borehole, ZcDb::kForRead), Zcad::eOk);
  kxp::RecordingDraw rec;
  int marker = 1;
  starts.setLogicalLength(0);
  ends.setLogicalLength(0);
  EXPECT_EQ(style->drawColumn(&rec, &log, b, log.columnSet().at(0), marker, starts, ends), 1);
  b->close();
  style->close();
  // From 1, two runs of four lines give 9. Leaving out a run because its corner falls outside the
  // borehole would lose four of them.
  EXPECT_EQ(marker, 9);
  EXPECT_EQ(starts.length(), 8);
}

// The aquifer label evaluated while no observation is current (a preview
// of the label, before any log was drawn) answers 1 for every name and
// leaves the variant as it was, instead of reading through a null record.
TEST(GeologyAquiferLabel, ValuesWithoutAnObservationLeaveTheVariant) {
  using Style = KxDbGeologyBoreholeViewColumnStyleAquifer;
  // The label data is static and may hold something from an earlier draw, so it is emptied to have
  // no current observation.
  Style::layout_data = {};
  for (const wchar_t* name : {L"Название", L"Описание", L"Отметка абсолютная", L"Отметка относительная"}) {
    // A number in the variant makes any write visible. Had it started empty, a getter that cleared
    // it would go unnoticed.
    COleVariant v(2.5);
    EXPECT_EQ(ColumnGetters<Style>::layout_FeatureGetValue(CString(name), v, nullptr), 1) << CString(name);
    EXPECT_EQ(v.vt, VT_R8);
    EXPECT_EQ(v.dblVal, 2.5);
  }
}

}  // namespace

namespace {

// A column style copies only from a style of its own kind: another kind is
// refused and nothing changes, as its fields are not those of the target.
TEST(GeologyLogColumnStyleCopies, OnlyFromTheirOwnKind) {
  KxDbGeologyBoreholeViewColumnStyleElement element, elementSource;
  KxDbGeologyBoreholeViewColumnStyleProbe probe, probeSource;
  // Both sources get values away from the defaults, so a copy that went through can be told from
  // one that was refused.
  elementSource.setWidth(42.0);
  probeSource.setSignWaterSize(3.0);
  EXPECT_EQ(element.copyFrom(&probe), Zcad::eNotThatKindOfClass);
  // 60.0 is the element style's default width and 15.0 the probe's. The two differ, so a refused
  // copy that had already taken the shared base fields would show here.
  EXPECT_EQ(element.width(), 60.0);
  EXPECT_EQ(probe.copyFrom(&element), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(probe.width(), 15.0);
  EXPECT_EQ(element.copyFrom(&elementSource), Zcad::eOk);
  // The same target accepts a style of its own kind after the refusal, so the failed call left it
  // usable.
  EXPECT_EQ(element.width(), 42.0);
  EXPECT_EQ(probe.copyFrom(&probeSource), Zcad::eOk);
  EXPECT_EQ(probe.signWaterSize(), 3.0);
}

}  // namespace
