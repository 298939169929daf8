// The geological section drawn into a view: strata hatches tile the section,
// borehole columns stand where the style puts them, sample signs at their
// depths, and ground-class patterns resolve by name.
#include "GeologySectionSupport.h"
#include "KxDbGeologyClassGround.h"
#include "KxDbGeologySectionStyle.h"

#include <gi/RecordingDraw.h>

#include <cmath>

namespace {

double GdArea(const std::vector<ZcGePoint3d>& loop) {
  double twice = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const ZcGePoint3d& a = loop[i];
    const ZcGePoint3d& b = loop[(i + 1) % loop.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::abs(twice) / 2;
}

// The x range of a closed five-point rectangle drawn at the column's foot.
bool GdIsRectangle(const kxp::RecordedCall* c) {
  return c->points.size() == 5 && c->points[0].isEqualTo(c->points[4]) &&
         std::abs(c->points[0].y - c->points[1].y) < 1e-9;
}

class GeologySectionDraw : public gotest::SectionSite {
protected:
  // Boreholes at 0, 50 and 100, sand 2 m over clay 3 m under mouths at 100;
  // the section analysed and partitioned.
  ZcDbObjectId Analysed() {
    ZcDbObjectIdArray holes;
    for (double x : {0.0, 50.0, 100.0}) holes.append(MakeBorehole(site, x, 100.0, {{sand, 2.0}, {clay, 3.0}}));
    boreholes = holes;
    const ZcDbObjectId id = MakeSection(holes);
    KxDbGeologySection* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(s->analysis(1), 1);
    EXPECT_EQ(s->createPolygon(), 1);
    // Its own style, which the mouth labels read whatever style draws it.
    s->setStyleId(Add(new KxDbGeologySectionStyle()));
    s->close();
    return id;
  }
  void Draw(const ZcDbObjectId& id, KxDbGeologySectionStyle& style, kxp::RecordingDraw& rec) {
    KxDbGeologySection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
    gotest::SectionTestView view;
    s->drawObject(&rec, &style, &view);
    s->close();
  }
  static void Show(KxDbGeologySectionStyle& style, std::initializer_list<int> components, int visible) {
    for (int c : components) {
      switch (c) {
        case 7: style.display2dBoreholeRightElementColumn()->setVisible(visible); break;
        case 8: style.display2dBoreholeLeftElementColumn()->setVisible(visible); break;
        case 9: style.display2dBoreholeConsistencyElementColumn()->setVisible(visible); break;
        case 5: style.display2dElementHatch()->setVisible(visible); break;
        case 15: style.display2dBoreholeProbeSign()->setVisible(visible); break;
        default: FAIL() << c;
      }
    }
  }
  ZcDbObjectIdArray boreholes;
};

}  // namespace

TEST_F(GeologySectionDraw, StrataHatchesTileTheSectionAndBordersFollowTheSegments) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySectionStyle style;
  Show(style, {7, 8, 9}, 0);
  kxp::RecordingDraw rec;
  Draw(id, style, rec);
  // Without ground classes each stratum gets its background fill only: the
  // fills of sand and clay cover the section, 100 m by 5 m at 2 units a
  // metre, and sand takes 2 m of it.
  std::vector<double> areas;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polygon))
    if (c->depth == 1) areas.push_back(GdArea(c->points));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0] + areas[1], 100.0 * 10.0, 1e-6);
  EXPECT_NEAR(std::min(areas[0], areas[1]), 100.0 * 4.0, 1e-6);

  // Two-point lines: one per segment and one axis per borehole (columns
  // hidden) from the ground at y 20 down 5 m to y 10.
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  const int segments = s->segmentStarts(KxGo::kSectionDrawModeMain).length();
  s->close();
  int axes = 0, lines = 0;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
    if (c->depth != 0 || c->points.size() != 2) continue;
    ++lines;
    if (std::abs(c->points[0].x - c->points[1].x) < 1e-9 && std::abs(c->points[0].y - 20) < 1e-9 &&
        std::abs(c->points[1].y - 10) < 1e-9)
      ++axes;
  }
  EXPECT_EQ(lines, segments + 3);
  EXPECT_GE(axes, 3);

  // Not partitioned: no strata hatches, the rest as before.
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  s->setCorrect(0);
  s->close();
  kxp::RecordingDraw plain;
  Draw(id, style, plain);
  EXPECT_EQ(plain.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(plain.count(kxp::GiCall::Polyline), rec.count(kxp::GiCall::Polyline));
}

TEST_F(GeologySectionDraw, ColumnsStandBesideTheAxisAsTheStyleLaysThemOut) {
  const ZcDbObjectId id = Analysed();
  // Widths 3 (left), 1 (consistency), 3 (right) at horizontal scale 1; the
  // columns of the first borehole (axis x 0) run from y 20 to y 10.
  struct Row {
    std::initializer_list<int> shown;
    std::vector<std::pair<double, double>> frames;
  };
  const Row rows[] = {
      {{7, 8, 9}, {{-0.5, 0.5}, {-3.5, -0.5}, {0.5, 3.5}}},
      {{8}, {{-3.0, 0.0}}},
      {{7}, {{0.0, 3.0}}},
      {{9, 7}, {{-0.5, 0.5}, {0.5, 3.5}}},
  };
  for (const Row& row : rows) {
    KxDbGeologySectionStyle style;
    Show(style, {5, 7, 8, 9}, 0);
    Show(style, row.shown, 1);
    kxp::RecordingDraw rec;
    Draw(id, style, rec);
    std::vector<std::pair<double, double>> frames;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
      if (!GdIsRectangle(c) || std::abs(c->points[0].y - 20) > 1e-9 || std::abs(c->points[2].y - 10) > 1e-9) continue;
      if (c->points[0].x > 10) continue;  // the first borehole only
      frames.emplace_back(c->points[0].x, c->points[1].x);
    }
    ASSERT_EQ(frames.size(), row.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
      EXPECT_NEAR(frames[i].first, row.frames[i].first, 1e-9) << i;
      EXPECT_NEAR(frames[i].second, row.frames[i].second, 1e-9) << i;
    }
    // Each shown column masks its ground first with a filled shell.
    int masks = 0;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Shell))
      if (c->traits.fillType == kZcGiFillAlways && c->points.size() == 4 && c->points[0].x < 10) ++masks;
    EXPECT_EQ(masks, static_cast<int>(row.frames.size()));
  }
}

TEST_F(GeologySectionDraw, SampleSignsStandAtTheirDepths) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologyBorehole* b = nullptr;
  ASSERT_EQ(zcdbOpenObject(b, boreholes[0], ZcDb::kForWrite), Zcad::eOk);
  b->probeAppend(1.0, 0);  // triangle
  b->probeAppend(2.0, 1);  // square
  b->probeAppend(3.0, 2);  // circle
  b->probeAppend(4.0, 7);  // no sign
  b->close();
  KxDbGeologySectionStyle style;
  Show(style, {5}, 0);
  style.setProbeSignSize(0.8);
  style.setProbeSignOffsetX(0.5);
  style.setProbeSignOffsetY(0.25);
  kxp::RecordingDraw rec;
  Draw(id, style, rec);
  // Centre (0.5, 20 − 2 × depth + 0.25).
  const auto circles = rec.callsOf(kxp::GiCall::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_TRUE(circles[0]->points[0].isEqualTo(ZcGePoint3d(0.5, 20 - 6 + 0.25, 0)));
  EXPECT_NEAR(circles[0]->radius, 0.4, 1e-12);
  std::vector<const kxp::RecordedCall*> signs;
  for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Shell))
    if (c->points.size() == 3 || (c->points.size() == 4 && std::abs(c->points[1].x - c->points[0].x - 0.8) < 1e-9))
      signs.push_back(c);
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_TRUE(signs[0]->points[0].isEqualTo(ZcGePoint3d(0.5, 18 + 0.25 + 0.4, 0)));
  EXPECT_TRUE(signs[1]->points[2].isEqualTo(ZcGePoint3d(0.9, 16 + 0.25 - 0.4, 0)));
  for (const kxp::RecordedCall* c : signs) EXPECT_EQ(c->traits.fillType, kZcGiFillAlways);
}

TEST_F(GeologySectionDraw, GroundClassPatternsResolveByName) {
  const ZcDbObjectId id = Analysed();
  // Sand hatched by a ground class whose main pattern is the name given
  // and whose included pattern is "SOLID".
  struct Row {
    const wchar_t* main;
    int layers;  // hatch draws of the sand stratum besides its background
  };
  const Row rows[] = {{L"ANSI31", 2}, {L"solid", 2}, {L"NO-SUCH-PATTERN", 2}};
  for (const Row& row : rows) {
    auto* ground = new KxDbGeologyClassGround();
    ground->setHatchMainName(CString(row.main));
    ground->setHatchMainAngle(0.5);
    ground->setHatchIncludeName(CString(L"SOLID"));
    const ZcDbObjectId groundId = Add(ground);
    KxDbGeologyElement* e = nullptr;
    ASSERT_EQ(zcdbOpenObject(e, sand, ZcDb::kForWrite), Zcad::eOk);
    e->setGroundMain(groundId);
    e->setGroundInclude(groundId);
    e->close();
    KxDbGeologySectionStyle style;
    Show(style, {7, 8, 9}, 0);
    kxp::RecordingDraw rec;
    Draw(id, style, rec);
    // Clay has no ground class: its background only.
    EXPECT_EQ(rec.count(kxp::GiCall::Draw), 2 + row.layers);
  }
}

TEST_F(GeologySectionDraw, WhileDraggedOnlyTheElementBordersAreDrawn) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySectionStyle style;
  kxp::RecordingDraw rec;
  rec.setDragging(true);
  Draw(id, style, rec);
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  const int segments = s->segmentStarts(KxGo::kSectionDrawModeMain).length();
  s->close();
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), segments);
  EXPECT_EQ(rec.count(kxp::GiCall::Draw), 0);
  EXPECT_EQ(rec.count(kxp::GiCall::Shell), 0);
  // With the element borders hidden nothing at all.
  style.display2dElementBorder()->setVisible(0);
  kxp::RecordingDraw hidden;
  hidden.setDragging(true);
  Draw(id, style, hidden);
  EXPECT_TRUE(hidden.calls().empty());
}

// The ground line is drawn only for a section through more than one
// borehole, whatever its component says.
TEST_F(GeologySectionDraw, TheGroundLineNeedsMoreThanOneBorehole) {
  const auto groundLines = [this](const ZcDbObjectIdArray& holes) {
    const ZcDbObjectId id = MakeSection(holes);
    KxDbGeologySection* s = nullptr;
    EXPECT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_EQ(s->analysis(1), 1);
    s->setStyleId(Add(new KxDbGeologySectionStyle()));
    s->close();
    KxDbGeologySectionStyle style;
    Show(style, {5, 7, 8, 9}, 0);
    kxp::RecordingDraw rec;
    Draw(id, style, rec);
    int count = 0;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
      bool level = c->points.size() >= 2 && std::abs(c->points.front().x - c->points.back().x) > 1;
      for (const ZcGePoint3d& p : c->points) level = level && std::abs(p.y - 20) < 1e-9;
      if (level) ++count;
    }
    return count;
  };
  ZcDbObjectIdArray one, two;
  one.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  two.append(MakeBorehole(site, 0.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  two.append(MakeBorehole(site, 50.0, 100.0, {{sand, 2.0}, {clay, 3.0}}));
  EXPECT_EQ(groundLines(one), 0);
  EXPECT_EQ(groundLines(two), 1);
}

namespace {

using GeologySectionDrawDeathTest = GeologySectionDraw;

}  // namespace

// The source data, the site, a stratum's element and a listed borehole
// must exist while the section draws: one that does not open (held open
// for write elsewhere) stops the host, naming the section.
TEST_F(GeologySectionDrawDeathTest, AnObjectThatMustExistAndDoesNotOpenStopsTheHost) {
  const ZcDbObjectId id = Analysed();
  KxDbGeologySection* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
  const ZcDbObjectId data = s->geologyExtendedDataId();
  s->close();
  KxDbGeologySectionStyle style;
  for (const ZcDbObjectId& object : {data, site, sand, boreholes[1]}) {
    EXPECT_DEATH(
        {
          ZcDbObject* open = nullptr;
          EXPECT_EQ(zcdbOpenObject(open, object, ZcDb::kForWrite), Zcad::eOk);
          kxp::RecordingDraw rec;
          Draw(id, style, rec);
        },
        "KxDbGeologySection@[0-9]+: eWasOpenForWrite");
  }
  kxp::RecordingDraw rec;
  Draw(id, style, rec);
  EXPECT_GT(rec.calls().size(), 0u);
}

