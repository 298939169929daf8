// The dimensioned preview pictures of a segment end and of a pit.
#include "TrenchTestSupport.h"

#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/MText.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>

using namespace trtest;

namespace {

struct Preview {
  ZcArray<ZcDbEntity*> list;
  ~Preview() {
    for (int i = 0; i < list.length(); ++i) delete list[i];
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (int i = 0; i < list.length(); ++i)
      if (T* e = T::cast(list[i])) out.push_back(e);
    return out;
  }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> out;
    for (ZcDbMText* t : all<ZcDbMText>()) out.emplace_back(t->contentsConst());
    return out;
  }
};

TEST(TrenchPreview, SegmentEnds) {
  struct Case {
    int atStart;
    double length;
    double innerX;  // the plane of the inner section
    double markX;   // the work-zone dimension line
  };
  const Case cases[] = {{1, 10.0, 2.0, -0.5}, {0, 10.0, -2.0, 0.5}, {1, 1.5, 0.75, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.atStart << " length " << c.length);
    KxDbNetTrench t;
    KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, c.length, 0)});
    Preview p;
    s->getPreviewEntities(p.list, c.atStart, -1);
    const std::vector<ZcDbLine*> lines = p.all<ZcDbLine>();
    ASSERT_GE(lines.size(), 5u);
    // Five corner lines first; the last repeats the first (the polygon's
    // last vertex repeats its first).
    EXPECT_EQ(lines[0]->startPoint(), lines[4]->startPoint());
    EXPECT_EQ(lines[0]->endPoint(), lines[4]->endPoint());
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(lines[i]->startPoint().x, 0.0, 1e-12);
      EXPECT_NEAR(lines[i]->endPoint().x, c.innerX, 1e-12);
    }
    const std::vector<ZcDbPolyline*> sections = p.all<ZcDbPolyline>();
    ASSERT_EQ(sections.size(), 2u);
    ZcGePoint3d v;
    sections[1]->getPointAt(1, v);
    EXPECT_NEAR(v.x, c.innerX, 1e-12);
    sections[0]->getPointAt(1, v);
    EXPECT_NEAR(v.x, 0.0, 1e-12);
    EXPECT_NEAR(v.y, -0.5, 1e-9);  // the section centred on its middle
    // One cylinder along the pipe, nothing coloured.
    const std::vector<ZcDbCircle*> pipes = p.all<ZcDbCircle>();
    ASSERT_EQ(pipes.size(), 1u);
    EXPECT_NEAR(pipes[0]->radius(), 0.25, 1e-12);
    EXPECT_NEAR(pipes[0]->thickness(), std::fabs(c.innerX), 1e-9);
    EXPECT_EQ(pipes[0]->colorIndex(), 256);
    // The work-zone dimension line and the three values.
    EXPECT_NEAR(lines[7]->startPoint().x, c.markX, 1e-12);
    EXPECT_NEAR(lines[5]->endPoint().x, 1.2 * c.markX, 1e-12);
    // Arrowheads at both ends of it: the stroke to -X first, 0.0433 along.
    for (int i : {8, 10}) {
      EXPECT_NEAR(lines[i]->endPoint().x, c.markX - 0.025, 1e-12) << i;
      EXPECT_NEAR(lines[i + 1]->endPoint().x, c.markX + 0.025, 1e-12) << i;
      EXPECT_NEAR(std::fabs(lines[i]->endPoint().y - lines[i]->startPoint().y), 0.05 * std::cos(std::numbers::pi / 6),
                  1e-12);
    }
    EXPECT_EQ(p.texts(), (std::vector<std::wstring>{L"0.30м", L"0.10м", L"0.20м"}));
  }
}

TEST(TrenchPreview, SelectedPipeAndBareOnes) {
  KxDbNetTrench t;
  PipeSpec bare = ExamplePipe(0, 3, 10, 3);
  bare.workZone = bare.pouring = bare.filingUp = 0.0;
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0), bare});
  Preview p;
  s->getPreviewEntities(p.list, 1, 1);
  const std::vector<ZcDbCircle*> pipes = p.all<ZcDbCircle>();
  ASSERT_EQ(pipes.size(), 2u);
  EXPECT_EQ(pipes[0]->colorIndex(), 256);
  EXPECT_EQ(pipes[1]->colorIndex(), 5);
  // The bare pipe adds its cylinder only: the texts are the first pipe's.
  EXPECT_EQ(p.texts().size(), 3u);
}

TEST(TrenchPreview, PitWiresAndDimensions) {
  struct Case {
    bool circular;
    std::size_t wires;
    double sand, work;
    std::size_t texts;
  };
  const Case cases[] = {{true, 32, 0.1, 0.5, 8}, {false, 20, 0.0, 0.0, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.circular ? "circular" : "rectangular");
    KxRsNetTrenchDitch pit;
    if (c.circular) {
      pit.setShaftDiameter(1.0);
    } else {
      pit.setShaftA(1.2);
      pit.setShaftB(0.8);
    }
    pit.setShaftHeight(2.0);
    pit.setSandBaseHeight(c.sand);
    pit.setWorkZone(c.work);
    pit.setGrade(1.0);
    Preview p;
    pit.getPreviewEntities(p.list);
    ASSERT_GT(p.list.length(), static_cast<int>(c.wires) + 2);
    for (std::size_t i = 2; i < 2 + c.wires; ++i) {
      ZcDbLine* wire = ZcDbLine::cast(p.list[static_cast<int>(i)]);
      ASSERT_NE(wire, nullptr) << i;
      EXPECT_NEAR(wire->endPoint().z - wire->startPoint().z, 2.0, 1e-12);
    }
    EXPECT_EQ(ZcDbLine::cast(p.list[static_cast<int>(2 + c.wires)]), nullptr);
    const std::vector<std::wstring> texts = p.texts();
    ASSERT_EQ(texts.size(), c.texts);
    EXPECT_EQ(texts[0], c.circular ? L"2.10м" : L"2.00м");
    // Without sand and work zone the picture ends with the top side X.
    if (!c.circular) {
      EXPECT_EQ(ZcDbMText::cast(p.list[p.list.length() - 1])->contentsConst(), std::wstring(L"5.20м"));
      // The shaft-height extension starts at A / 2.
      bool found = false;
      for (ZcDbLine* l : p.all<ZcDbLine>())
        found = found || (l->startPoint() == ZcGePoint3d(0.6, 0, 2.0) && l->endPoint().x > 2.0);
      EXPECT_TRUE(found);
    }
  }
}

// The circular pit D 1, H 2, S 0.1, w 0.5, grade 1: bottom sides 2, top
// sides 2 + 2 * 2.1 = 6.2, bx = by = 1, tx = ty = 3.1. Each dimension text
// with its place and attachment, and the working zone's lines and arrows.
TEST(TrenchPreview, PitDimensionPlaces) {
  KxRsNetTrenchDitch pit;
  pit.setShaftDiameter(1.0);
  pit.setShaftHeight(2.0);
  pit.setSandBaseHeight(0.1);
  pit.setWorkZone(0.5);
  pit.setGrade(1.0);
  Preview p;
  pit.getPreviewEntities(p.list);
  struct Text {
    const wchar_t* contents;
    ZcGePoint3d at;
    int attachment;
    ZcGeVector3d direction;  // zero: along the normal, which a text cannot take
  };
  const ZcGeVector3d none(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
  const Text expected[] = {
      {L"2.10м", {-3.6, 0, 0.95}, 8, none},  // full depth
      {L"2.00м", {3.6, 0, 1.0}, 2, none},    // shaft height
      {L"0.10м", {3.6, 0, -0.2}, 3, none},   // sand base
      {L"2.00м", {-1.5, 0, -0.1}, 9, y},     // bottom side Y
      {L"2.00м", {0, -1.5, -0.1}, 8, x},     // bottom side X
      {L"6.20м", {3.6, 0, 2.0}, 9, y},       // top side Y
      {L"6.20м", {0, 3.6, 2.0}, 8, x},       // top side X
      {L"0.50м", {1.5, -1.1, -0.1}, 9, y},   // working zone
  };
  const std::vector<ZcDbMText*> texts = p.all<ZcDbMText>();
  ASSERT_EQ(texts.size(), std::size(expected));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::wstring(texts[i]->contentsConst()), std::wstring(expected[i].contents));
    EXPECT_TRUE(texts[i]->location().isEqualTo(expected[i].at, Tol()));
    EXPECT_EQ(static_cast<int>(texts[i]->attachment()), expected[i].attachment);
    EXPECT_EQ(texts[i]->normal(), ZcGeVector3d(0, 0, 1));
    EXPECT_DOUBLE_EQ(texts[i]->textHeight(), 0.1);
    if (expected[i].direction.length() > 0) {
      EXPECT_TRUE(texts[i]->direction().isEqualTo(expected[i].direction, Tol()));
    }
  }
  // The working zone ends the picture: two extension lines, the dimension
  // line, the arrowhead at y = w - by pointing +Y and the one at y = -by
  // pointing -Y, then its text.
  const int n = p.list.length();
  auto line = [&](int from_end) { return ZcDbLine::cast(p.list[n - from_end]); };
  for (int k = 2; k <= 8; ++k) ASSERT_NE(line(k), nullptr) << k;
  EXPECT_TRUE(line(8)->startPoint().isEqualTo(ZcGePoint3d(1, -0.5, -0.1), Tol()));
  EXPECT_TRUE(line(8)->endPoint().isEqualTo(ZcGePoint3d(1.6, -0.5, -0.1), Tol()));
  EXPECT_TRUE(line(7)->startPoint().isEqualTo(ZcGePoint3d(1, -1, -0.1), Tol()));
  EXPECT_TRUE(line(7)->endPoint().isEqualTo(ZcGePoint3d(1.6, -1, -0.1), Tol()));
  EXPECT_TRUE(line(6)->startPoint().isEqualTo(ZcGePoint3d(1.5, -0.5, -0.1), Tol()));
  EXPECT_TRUE(line(6)->endPoint().isEqualTo(ZcGePoint3d(1.5, -1.6, -0.1), Tol()));
  const double l = 0.05 * std::cos(std::numbers::pi / 6), m = 0.05 * std::sin(std::numbers::pi / 6);
  for (int k : {5, 4}) {
    EXPECT_TRUE(line(k)->startPoint().isEqualTo(ZcGePoint3d(1.5, -0.5, -0.1), Tol()));
    EXPECT_NEAR(line(k)->endPoint().y, -0.5 - l, 1e-12);
    EXPECT_NEAR(std::fabs(line(k)->endPoint().x - 1.5), m, 1e-12);
  }
  for (int k : {3, 2}) {
    EXPECT_TRUE(line(k)->startPoint().isEqualTo(ZcGePoint3d(1.5, -1, -0.1), Tol()));
    EXPECT_NEAR(line(k)->endPoint().y, -1 + l, 1e-12);
  }
}

}  // namespace
