// The dimensioned preview pictures of a segment end and of a pit.
#include "TrenchTestSupport.h"

#include <db/entities/Circle.h>
#include <db/entities/Line.h>
#include <db/entities/MText.h>

#include <gtest/gtest.h>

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

}  // namespace
