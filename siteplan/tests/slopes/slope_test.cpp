// The slope: setters, the record of every version (hand-built fixtures),
// damaged records, outline repairs, weeding, the arguments of the slope
// mathematics, strokes by vertex rays and a midline, and the crossing
// tests against an independent segment test.
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "Slope2dTesting.h"
#include "KxTcSlope2dInternal.h"

#include "SitePlanTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/GeDwgIO.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <db/LinetypeTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Face.h>
#include <dbent/Line.h>
#include <dbent/Point.h>
#include <ed/CommandLine.h>
#include <ed/SysVars.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pt = std::pair<double, double>;

ZcDbPolyline Pl(std::initializer_list<Pt> points, std::initializer_list<double> bulges = {}) {
  ZcDbPolyline pl;
  unsigned i = 0;
  auto b = bulges.begin();
  for (const Pt& p : points) {
    const double bulge = b != bulges.end() ? *b++ : 0.0;
    pl.addVertexAt(i++, ZcGePoint2d(p.first, p.second), bulge);
  }
  return pl;
}

std::vector<Pt> Vertices(const ZcDbPolyline& pl) {
  std::vector<Pt> out;
  for (unsigned i = 0; i < pl.numVerts(); ++i) {
    ZcGePoint2d p;
    pl.getPointAt(i, p);
    out.emplace_back(p.x, p.y);
  }
  return out;
}

KxDb3dPolyline Border(std::initializer_list<Pt> points) {
  KxDb3dPolyline b(1.0, 0.0);
  for (const Pt& p : points) b.addVertexAt(b.numVerts(), ZcGePoint3d(p.first, p.second, 0.0));
  return b;
}

void SetBorders(KxDbSlope2d& s, std::initializer_list<Pt> crest, std::initializer_list<Pt> toe) {
  ZcDbPolyline c = Pl(crest), t = Pl(toe);
  s.SetPolyline(&c, true);
  s.SetPolyline(&t, false);
}

class SlopeTest : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    doc = tctest::OpenDrawing();
    db = doc->database();
    quiet = kxp::SetCommandLineSink([this](const std::wstring& text) { printed += text; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(quiet);
    tctest::ModuleFixture::TearDown();
  }
  ZcApDocument* doc = nullptr;
  ZcDbDatabase* db = nullptr;
  std::wstring printed;
  kxp::CommandLineSink quiet;
};

// --- setters ---

TEST_F(SlopeTest, SettersRefuseOutOfRangeAndKeepTheOldValue) {
  KxDbSlope2d s;
  EXPECT_EQ(s.setSlopeType(static_cast<KxDbSlope2d::SlopeType>(4)), Zcad::eInvalidInput);
  EXPECT_EQ(s.setBuildMethod(static_cast<KxDbSlope2d::BuildMethod>(2)), Zcad::eInvalidInput);
  EXPECT_EQ(s.setShadeDirection(static_cast<KxDbSlope2d::ShadeDirection>(2)), Zcad::eInvalidInput);
  EXPECT_EQ(s.setShadeDeadMethod(3), Zcad::eInvalidInput);
  EXPECT_EQ(s.setPercentMethodLong(static_cast<KxDbSlope2d::PercentMethod>(4)), Zcad::eInvalidInput);
  EXPECT_EQ(s.setStepShading(0.0), Zcad::eInvalidInput);
  EXPECT_EQ(s.setStepShading(-1.0), Zcad::eInvalidInput);
  EXPECT_EQ(s.setLineWeightUp(static_cast<ZcDb::LineWeight>(7)), Zcad::eInvalidInput);
  EXPECT_EQ(s.slopeType(), KxDbSlope2d::kReinforced);
  EXPECT_EQ(s.shadeDeadMethod(), 2);
  EXPECT_DOUBLE_EQ(s.stepShading(), 2.0);
  EXPECT_EQ(s.lineWeightUp(), ZcDb::kLnWtByLayer);
  EXPECT_EQ(s.setLineWeightUp(ZcDb::kLnWt035), Zcad::eOk);
  EXPECT_EQ(s.lineWeightUp(), ZcDb::kLnWt035);

  s.setWeedAngle(3.14159265358979323846 / 6.0);
  EXPECT_DOUBLE_EQ(s.weedAngle(), 3.14159265358979323846 / 6.0);
  s.setWeedAngle(0.6);
  EXPECT_DOUBLE_EQ(s.weedAngle(), 3.14159265358979323846 / 6.0);
  s.setBackgroundFill(7);
  EXPECT_EQ(s.backgroundFill(), 1);
  // Line types by name come from the slope's own drawing.
  EXPECT_EQ(s.linetypeUp(), db->continuousLinetype());
  EXPECT_NE(s.setLinetypeDown(L"no such type"), Zcad::eOk);
  EXPECT_EQ(s.linetypeDown(), db->continuousLinetype());
  // Without a drawing the lookup answers 15 and the line type stays.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  const Zcad::ErrorStatus noDrawing = s.setLinetypeDown(L"Continuous");
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  EXPECT_EQ(static_cast<int>(noDrawing), 15);
  EXPECT_EQ(s.linetypeDown(), db->continuousLinetype());
}

// The initial values of a new slope and its class id.
TEST_F(SlopeTest, NewSlopeHasTheInitialProperties) {
  KxDbSlope2d s;
  EXPECT_EQ(s.slopeType(), KxDbSlope2d::kReinforced);
  EXPECT_EQ(s.buildMethod(), KxDbSlope2d::kBuildByMathematics);
  EXPECT_EQ(s.shadeDirection(), KxDbSlope2d::kShadeForward);
  EXPECT_EQ(s.shadeDeadMethod(), 2);
  EXPECT_EQ(s.percentMethodLong(), KxDbSlope2d::kPercentOfCurrentStroke);
  EXPECT_EQ(s.percentMethodShort(), KxDbSlope2d::kPercentOfCurrentStroke);
  EXPECT_DOUBLE_EQ(s.stepShading(), 2.0);
  EXPECT_DOUBLE_EQ(s.lengthLong(), 1e10);
  EXPECT_DOUBLE_EQ(s.lengthShort(), 1.5);
  for (ZcDb::LineWeight w : {s.lineWeightUp(), s.lineWeightDown(), s.lineWeightLong(), s.lineWeightShort()})
    EXPECT_EQ(w, ZcDb::kLnWtByLayer);
  EXPECT_EQ(s.linetypeDown(), db->continuousLinetype());
  EXPECT_EQ(s.backgroundFill(), 0);
  EXPECT_DOUBLE_EQ(s.weedAngle(), 0.0);
  EXPECT_TRUE(s.styleId().isNull());
  EXPECT_EQ(s.modelShade().calculated, 0);
  GUID id{};
  ASSERT_EQ(s.getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x44F5E297u);
  EXPECT_EQ(id.Data2, 0x341B);
  EXPECT_EQ(id.Data3, 0x4C45);
  EXPECT_EQ(id.Data4[7], 0x57);
}

// The outline runs crest forward and toe backward; a toe drawn in the same
// direction is reversed, and its arc then bends the other way, so the arc's
// middle point stays where it was.
TEST_F(SlopeTest, ContourReversesAToeDrawnLikeTheCrest) {
  KxDbSlope2d s;
  ZcDbPolyline crest = Pl({{0, 0}, {10, 0}}), toe = Pl({{0, -5}, {4, -5}, {10, -5}}, {0.0, 0.5, 0.0});
  s.SetPolyline(&crest, true);
  s.SetPolyline(&toe, false);
  ZcGePoint3d middle;
  toe.getPointAtParam(1.5, middle);
  const ZcDbPolyline* c = s.GetContour();
  EXPECT_TRUE(c->isClosed());
  EXPECT_EQ(Vertices(*c), (std::vector<Pt>{{0, 0}, {10, 0}, {10, -5}, {4, -5}, {0, -5}}));
  double bulge = 0;
  c->getBulgeAt(3, bulge);
  EXPECT_DOUBLE_EQ(bulge, 0.0);
  c->getBulgeAt(2, bulge);
  EXPECT_DOUBLE_EQ(bulge, -0.5);
  ZcGePoint3d reversedMiddle;
  c->getPointAtParam(2.5, reversedMiddle);
  EXPECT_TRUE(reversedMiddle.isEqualTo(middle));
  // A toe drawn against the crest keeps its order.
  ZcDbPolyline back = Pl({{10, -5}, {0, -5}});
  s.SetPolyline(&back, false);
  EXPECT_EQ(Vertices(*s.GetContour()), (std::vector<Pt>{{0, 0}, {10, 0}, {10, -5}, {0, -5}}));
}

// --- record fixtures ---

// The host entity's part of a record.
void EntityPart(kxp::MemoryDwgFiler& f) {
  KxDbSlope2d blank;
  ASSERT_EQ(blank.ZcDbEntity::dwgOutFields(&f), Zcad::eOk);
}

void Borders3d(kxp::MemoryDwgFiler& f) {
  KxDb3dPolyline up = Border({{0, 0}, {10, 0}}), down = Border({{0, -5}, {10, -5}});
  up.dwgOutFields(&f);
  down.dwgOutFields(&f);
}

void Strokes(kxp::MemoryDwgFiler& f, int n) {
  f.writeUInt32(static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    f.writePoint3d(ZcGePoint3d(i, 0, 0));
    f.writePoint3d(ZcGePoint3d(i, -1, 0));
  }
}

void PropertyBlock(kxp::MemoryDwgFiler& f, int version, double lengthLong, double step, ZcDbObjectId lt) {
  for (int v : {2, 1, 0, 2, 1, 0}) f.writeInt8(static_cast<std::int8_t>(v));
  f.writeDouble(lengthLong);
  f.writeDouble(3.0);
  f.writeDouble(step);
  for (int w : {30, 35, 40, 50}) f.writeInt32(w);
  f.writeHardPointerId(lt);
  f.writeHardPointerId(lt);
  if (version >= 7) f.writeInt32(5);
  if (version >= 8) f.writeDouble(0.1);
}

std::vector<std::uint8_t> Fixture(int version, ZcDbObjectId lt, double lengthLong = 50.0, double step = 1.5) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EntityPart(f);
  f.writeUInt32(static_cast<std::uint32_t>(version));
  ZcDbPolyline up = Pl({{0, 0}, {10, 0}}), down = Pl({{0, -5}, {10, -5}});
  switch (version) {
    case 1:
      down.dwgOutFields(&f);
      up.dwgOutFields(&f);
      f.writeDouble(step);
      f.writeDouble(2.5);
      f.writeInt16(0x0102);
      f.writeInt16(0);
      break;
    case 2:
      up.dwgOutFields(&f);
      down.dwgOutFields(&f);
      f.writeInt32(0x0300);
      f.writeInt32(0);
      f.writeDouble(2.5);
      f.writeDouble(step);
      for (double w : {0.35, -0.01, 0.5, 0.3}) f.writeDouble(w);  // short, long, upper, bottom
      break;
    case 3:
    case 4:
      Borders3d(f);
      for (double w : {0.5, 0.3, 0.35, 0.25}) f.writeDouble(w);  // upper, bottom, long, short
      f.writeDouble(2.5);
      f.writeDouble(step);
      f.writeUInt32(0x00010002);
      f.writeBool(true);
      if (version == 3) {
        f.writeUInt32(2);
        for (int i = 0; i < 2; ++i) ZcDbLine(ZcGePoint3d(i, 0, 0), ZcGePoint3d(i, -5, 0)).dwgOutFields(&f);
        f.writeUInt32(2);
        ZcDbLine(ZcGePoint3d(5, 0, 0), ZcGePoint3d(5, -1, 0)).dwgOutFields(&f);
        ZcDbPoint(ZcGePoint3d(5, -1.5, 0)).dwgOutFields(&f);
        f.writeUInt32(1);
        ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)).dwgOutFields(&f);
        f.writeUInt32(1);
        ZcDbFace(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0), ZcGePoint3d(1, 1, 0)).dwgOutFields(&f);
      } else {
        Strokes(f, 2);
        Strokes(f, 1);
        ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
        ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
        f.writeUInt32(0);
      }
      break;
    case 5:
      Borders3d(f);
      f.writeUInt32(0x00010002);
      f.writeDouble(2.5);
      f.writeDouble(step);
      for (int w : {30, 35, 40, 50}) f.writeInt32(w);
      Strokes(f, 2);
      Strokes(f, 1);
      ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
      ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
      f.writeUInt32(0);
      break;
    case 6:
    case 7:
    case 8:
      Borders3d(f);
      PropertyBlock(f, version, lengthLong, step, lt);
      Strokes(f, 2);
      Strokes(f, 1);
      ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
      ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
      f.writeUInt32(0);
      break;
    default: {  // 9 and newer: the version 9 layout
      Borders3d(f);
      PropertyBlock(f, 8, lengthLong, step, lt);
      f.writeInt32(1);
      f.writeInt32(0);
      up.dwgOutFields(&f);
      Strokes(f, 3);
      Strokes(f, 2);
      ZcGePoint3dArray dots;
      dots.append(ZcGePoint3d(4, -2, 0));
      ZcGeDwgIO::outFields(&f, dots);
      f.writeUInt32(3);
      Pl({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 0}}).dwgOutFields(&f);
      Pl({{5, 5}}).dwgOutFields(&f);  // a one-vertex outline is dropped
      Pl({{1, 0}, {2, 0}, {2, 1}, {0, 0}, {1, 0}}).dwgOutFields(&f);
      break;
    }
  }
  return f.buffer();
}

TEST_F(SlopeTest, EveryStoredVersionReadsItsItems) {
  const ZcDbObjectId lt = db->continuousLinetype();
  for (int version = 1; version <= 9; ++version) {
    SCOPED_TRACE(version);
    KxDbSlope2d s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, Fixture(version, lt)), Zcad::eOk);
    EXPECT_EQ(s.upperBorder().numVerts(), 2);
    EXPECT_EQ(s.bottomBorder().numVerts(), 2);
    EXPECT_DOUBLE_EQ(s.stepShading(), 1.5);
    EXPECT_EQ(s.linetypeUp(), lt);
    // Versions 1 to 8 recompute their picture; 9 keeps the stored one.
    EXPECT_EQ(s.modelShade().calculated, 1);
  }
  KxDbSlope2d v1, v2, v4, v5, v8, v9;
  ASSERT_EQ(kxp::testing::readBytesInto(v1, Fixture(1, lt)), Zcad::eOk);
  EXPECT_EQ(v1.slopeType(), KxDbSlope2d::kDesign);  // low byte of 0x0102
  EXPECT_DOUBLE_EQ(v1.lengthShort(), 2.5);
  ASSERT_EQ(kxp::testing::readBytesInto(v2, Fixture(2, lt)), Zcad::eOk);
  EXPECT_EQ(v2.slopeType(), KxDbSlope2d::kUnreinforced);
  EXPECT_EQ(v2.lineWeightShort(), 35);
  EXPECT_EQ(v2.lineWeightUp(), 50);
  EXPECT_EQ(v2.lineWeightDown(), 30);
  // -0.01 mm is "by layer", which resolves to the layer's weight (no layer: LWDEFAULT).
  EXPECT_EQ(v2.lineWeightLong(), KxTcSlope2dTesting::lineWeightValue(v2, ZcDb::kLnWtByLayer));
  ASSERT_EQ(kxp::testing::readBytesInto(v4, Fixture(4, lt)), Zcad::eOk);
  EXPECT_EQ(v4.slopeType(), KxDbSlope2d::kDesign);
  EXPECT_EQ(v4.buildMethod(), KxDbSlope2d::kBuildByGeometry);
  EXPECT_EQ(v4.lineWeightLong(), 35);
  ASSERT_EQ(kxp::testing::readBytesInto(v5, Fixture(5, lt)), Zcad::eOk);
  EXPECT_EQ(v5.buildMethod(), KxDbSlope2d::kBuildByGeometry);
  EXPECT_EQ(v5.lineWeightShort(), 50);
  EXPECT_EQ(v5.linetypeDown(), lt);  // no "slope2d_dot" in this drawing
  ASSERT_EQ(kxp::testing::readBytesInto(v8, Fixture(8, lt)), Zcad::eOk);
  EXPECT_EQ(v8.backgroundFill(), 1);  // 5 stored
  EXPECT_DOUBLE_EQ(v8.weedAngle(), 0.1);
  EXPECT_EQ(v8.percentMethodShort(), KxDbSlope2d::kPercentOfCurrentStroke);
  ASSERT_EQ(kxp::testing::readBytesInto(v9, Fixture(9, lt)), Zcad::eOk);
  EXPECT_EQ(v9.modelShade().longStrokes.length(), 3);
  EXPECT_EQ(v9.modelShade().shortStrokes.length(), 2);
  EXPECT_EQ(v9.modelShade().dots.length(), 1);
  // The repairs after reading: a collinear vertex goes, a ring is re-closed,
  // a one-vertex outline is dropped.
  ASSERT_EQ(v9.modelShade().fillOutlines.length(), 2);
  EXPECT_EQ(Vertices(*v9.modelShade().fillOutlines[0]), (std::vector<Pt>{{0, 0}, {2, 0}, {2, 1}, {0, 0}}));
  EXPECT_EQ(Vertices(*v9.modelShade().fillOutlines[1]), (std::vector<Pt>{{2, 0}, {2, 1}, {0, 0}, {2, 0}}));
}

TEST_F(SlopeTest, VersionThreeTakesLegacyLinesAndPoints) {
  KxDbSlope2d s;
  s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  ASSERT_EQ(kxp::testing::readBytesInto(s, Fixture(3, db->continuousLinetype())), Zcad::eOk);
  // The packed word of version 3 carries no build method.
  EXPECT_EQ(s.slopeType(), KxDbSlope2d::kDesign);
  EXPECT_EQ(s.buildMethod(), KxDbSlope2d::kBuildByMathematics);
  EXPECT_EQ(s.lineWeightShort(), 25);
}

TEST_F(SlopeTest, VersionFiveTakesTheDotLinetypeOfItsOwnDrawing) {
  ZcDbLinetypeTable* table = nullptr;
  ASSERT_EQ(db->getLinetypeTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* rec = new ZcDbLinetypeTableRecord();
  rec->setName(L"slope2d_dot");
  ZcDbObjectId dotId;
  ASSERT_EQ(table->add(dotId, rec), Zcad::eOk);
  rec->close();
  table->close();
  KxDbSlope2d s;
  ASSERT_EQ(kxp::testing::readBytesInto(s, Fixture(5, db->continuousLinetype()), ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(s.linetypeDown(), dotId);
  EXPECT_EQ(s.linetypeUp(), db->continuousLinetype());
}

TEST_F(SlopeTest, ReadRepairsOutOfRangeValues) {
  const struct {
    double lengthLong, step, wantLong, wantStep;
  } cases[] = {{-250, 0.0, -100, 2.0}, {250, 1e11, 250, 2.0}, {-50, 3.0, -50, 3.0}};
  for (const auto& c : cases) {
    KxDbSlope2d s;
    ASSERT_EQ(kxp::testing::readBytesInto(s, Fixture(9, ZcDbObjectId::kNull, c.lengthLong, c.step)), Zcad::eOk);
    EXPECT_DOUBLE_EQ(s.lengthLong(), c.wantLong);
    EXPECT_DOUBLE_EQ(s.stepShading(), c.wantStep);
    // Null line types become the drawing's continuous one.
    EXPECT_EQ(s.linetypeUp(), db->continuousLinetype());
  }
}

TEST_F(SlopeTest, NewerVersionsChangeNothingAndVersionZeroResets) {
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {4, 0}}, {{0, -2}, {4, -2}});
  s.setStepShading(3.0);
  KxTcSlope2dTesting::calculate(s);
  ASSERT_EQ(s.modelShade().calculated, 1);
  const auto before = tctest::Filed(s);
  kxp::MemoryDwgFiler newer(ZcDb::kCopyFiler, nullptr);
  EntityPart(newer);
  newer.writeUInt32(11);
  EXPECT_EQ(kxp::testing::readBytesInto(s, newer.buffer()), Zcad::eMakeMeProxy);
  EXPECT_EQ(tctest::Filed(s), before);
  // Version 0 fails after the properties were reset and the picture cleared;
  // the borders stay.
  kxp::MemoryDwgFiler zero(ZcDb::kCopyFiler, nullptr);
  EntityPart(zero);
  zero.writeUInt32(0);
  EXPECT_EQ(kxp::testing::readBytesInto(s, zero.buffer()), Zcad::eMakeMeProxy);
  EXPECT_DOUBLE_EQ(s.stepShading(), 2.0);
  EXPECT_EQ(s.modelShade().calculated, 0);
  EXPECT_EQ(s.modelShade().longStrokes.length(), 0);
  EXPECT_EQ(s.upperBorder().numVerts(), 2);
}

TEST_F(SlopeTest, RoundTripWithAndWithoutStyle) {
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {10, 0}, {10, 10}}, {{3, -4}, {14, -4}, {14, 10}});
  s.setSlopeType(KxDbSlope2d::kUnreinforced);
  s.setLengthLong(-40);
  s.setPercentMethodLong(KxDbSlope2d::kPercentOfRegionMax);
  s.setBackgroundFill(1);
  KxTcSlope2dTesting::calculate(s);
  ASSERT_EQ(s.modelShade().calculated, 1);
  const auto bytes = tctest::Filed(s);
  KxDbSlope2d back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(tctest::Filed(back), bytes);
  EXPECT_EQ(back.slopeType(), KxDbSlope2d::kUnreinforced);
  EXPECT_EQ(back.modelShade().longStrokes.length(), s.modelShade().longStrokes.length());

  // With a style the property block is not filed: the reader keeps the
  // initial values until the style is loaded.
  const ZcDbObjectId styleId = db->continuousLinetype();  // any object id will do for the filing
  KxDbSlope2d styled;
  SetBorders(styled, {{0, 0}, {10, 0}}, {{0, -5}, {10, -5}});
  styled.setStyleId(styleId);
  styled.setSlopeType(KxDbSlope2d::kMiningBench);
  const auto styledBytes = tctest::Filed(styled);
  EXPECT_LT(styledBytes.size(), tctest::Filed(s).size());
  KxDbSlope2d styledBack;
  ASSERT_EQ(kxp::testing::readBytesInto(styledBack, styledBytes), Zcad::eOk);
  EXPECT_EQ(styledBack.styleId(), styleId);
  EXPECT_EQ(styledBack.slopeType(), KxDbSlope2d::kReinforced);
}

TEST_F(SlopeTest, DamagedRecordsFailAndKeepWhatWasRead) {
  KxDbSlope2d plain;
  SetBorders(plain, {{0, 0}, {10, 0}, {20, 5}}, {{0, -5}, {10, -5}, {22, -1}});
  plain.setBackgroundFill(1);
  plain.setStepShading(3.0);
  KxTcSlope2dTesting::calculate(plain);
  KxDbSlope2d styled;
  SetBorders(styled, {{0, 0}, {10, 0}}, {{0, -5}, {10, -5}});
  styled.setStyleId(db->continuousLinetype());
  KxTcSlope2dTesting::calculate(styled);
  for (const KxDbSlope2d* source : {&plain, &styled}) {
    const auto good = tctest::Filed(*source);
    // Any damage gives a status, never a crash or a hang.
    const auto counts = tctest::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bytes) {
      KxDbSlope2d probe;
      return kxp::testing::readBytesInto(probe, bytes);
    });
    EXPECT_GT(counts.second, static_cast<int>(good.size()) - 1);
  }
  // A record cut off after its property block: the failure is reported and
  // the borders and properties read so far stay, with no picture.
  const auto good = tctest::Filed(plain);
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 40);
  KxDbSlope2d probe;
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut), Zcad::eOk);
  EXPECT_EQ(probe.upperBorder().numVerts(), 3);
  EXPECT_EQ(probe.bottomBorder().numVerts(), 3);
  EXPECT_DOUBLE_EQ(probe.stepShading(), 3.0);
  EXPECT_EQ(probe.backgroundFill(), 1);
}

// --- computation pieces ---

TEST(SlopeMath, ArgumentTables) {
  // Slope type and direction -> pattern code.
  const int forward[4] = {2, 2, 1, 3};
  for (int type = 0; type < 4; ++type) {
    EXPECT_EQ(kxtcSlope2dMathArgs(type, 0, 10, 0, 1.5, 0, 1, 0).code, forward[type]);
    EXPECT_EQ(kxtcSlope2dMathArgs(type, 1, 10, 0, 1.5, 0, 1, 0).code, -forward[type]);
  }
  // Length sign -> method: absolute 0, zero 0, percentages 1 to 4.
  const struct {
    double L;
    int percent;
    double length;
    int method;
  } lengths[] = {{5, 2, 10, 0}, {0, 3, 0, 0}, {-50, 0, -50, 1}, {-50, 1, -50, 2}, {-50, 2, -50, 3}, {-50, 3, -50, 4}};
  for (const auto& c : lengths) {
    const KxTcSlope2dMathArgs a = kxtcSlope2dMathArgs(0, 0, c.L, c.percent, c.L, c.percent, 2.0, 0.0);
    EXPECT_DOUBLE_EQ(a.longLength, c.length);
    EXPECT_EQ(a.longMethod, c.method);
    EXPECT_EQ(a.shortMethod, c.method);
  }
  // The dot gap g = 2 W / 100 lengthens the reinforced slope's short strokes:
  // W 25 and 1.5 give 2.0; a design slope hands no short length.
  EXPECT_DOUBLE_EQ(kxtcSlope2dMathArgs(1, 0, 10, 0, 1.5, 0, 1.0, 2.0 * 25 / 100).shortLength, 2.0);
  const KxTcSlope2dMathArgs design = kxtcSlope2dMathArgs(2, 0, 10, 0, 1.5, 2, 1.0, 0.5);
  EXPECT_DOUBLE_EQ(design.shortLength, 0.0);
  EXPECT_EQ(design.shortMethod, 0);
}

TEST(SlopeMath, OutlineCleanUp) {
  ZcDbPolyline a = Pl({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 0}});
  kxtcSlope2dCleanOutline(a);
  EXPECT_EQ(Vertices(a), (std::vector<Pt>{{0, 0}, {2, 0}, {2, 1}, {0, 0}}));
  ZcDbPolyline ring = Pl({{1, 0}, {2, 0}, {2, 1}, {0, 0}, {1, 0}});
  kxtcSlope2dCleanOutline(ring);
  EXPECT_EQ(Vertices(ring), (std::vector<Pt>{{2, 0}, {2, 1}, {0, 0}, {2, 0}}));
}

TEST(SlopeMath, WeedingKeepsASubsequence) {
  const struct {
    std::vector<Pt> in, out;
    double angle;
  } cases[] = {
      {{{0, 0}, {1, 0}, {2, 0}, {3, 1}}, {{0, 0}, {2, 0}, {3, 1}}, 0.0},  // collinear inner vertex
      {{{0, 0}, {5, 0}, {10, 0.0001}, {15, 5}}, {{0, 0}, {10, 0.0001}, {15, 5}}, 0.0},  // turn below 0.001
      {{{0, 0}, {5, 0}, {10, 1}, {15, 5}}, {{0, 0}, {5, 0}, {10, 1}, {15, 5}}, 0.0},
      {{{0, 0}, {5, 0}, {10, 1}, {15, 5}}, {{0, 0}, {10, 1}, {15, 5}}, 0.3},
      // A ring whose first segment is straight starts at a later vertex and is closed again.
      {{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, {{10, 5}, {0, 5}, {0, 0}, {10, 0}, {10, 5}}, 0.0},
  };
  for (const auto& c : cases) {
    KxDb3dPolyline in(1.0, 0.0), out(1.0, 0.0);
    for (const Pt& p : c.in) in.addVertexAt(in.numVerts(), ZcGePoint3d(p.first, p.second, 0));
    KxTcSlope2dTesting::weed(in, out, c.angle);
    EXPECT_EQ(Vertices(*out.polyline()), c.out);
  }
  // A vertex next to an arc stays.
  KxDb3dPolyline arcs(1.0, 0.0), kept(1.0, 0.0);
  arcs.addVertexAt(0, ZcGePoint3d(0, 0, 0), 0.0);
  arcs.addVertexAt(1, ZcGePoint3d(1, 0, 0), 0.5);
  arcs.addVertexAt(2, ZcGePoint3d(2, 0, 0), 0.0);
  arcs.addVertexAt(3, ZcGePoint3d(3, 0, 0), 0.0);
  KxTcSlope2dTesting::weed(arcs, kept, 0.0);
  EXPECT_EQ(kept.numVerts(), 4);
}

// --- strokes by vertex rays and a midline ---

std::vector<std::pair<Pt, Pt>> Segs(const ZcArray<ZcGeLineSeg3d*>& segs) {
  std::vector<std::pair<Pt, Pt>> out;
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  for (int i = 0; i < segs.length(); ++i)
    out.push_back({{r(segs[i]->startPoint().x), r(segs[i]->startPoint().y)},
                   {r(segs[i]->endPoint().x), r(segs[i]->endPoint().y)}});
  return out;
}

TEST_F(SlopeTest, GeometryMethodOnAStraightBand) {
  const std::vector<std::pair<Pt, Pt>> want = {{{0, 0}, {0, -5}}, {{2, 0}, {2, -5}}, {{4, 0}, {4, -5}},
                                               {{6, 0}, {6, -5}}, {{8, 0}, {8, -5}}, {{10, 0}, {10, -5}},
                                               {{10, 0}, {10, -5}}};
  for (bool reversedToe : {false, true}) {
    KxDbSlope2d s;
    if (reversedToe) SetBorders(s, {{0, 0}, {10, 0}}, {{10, -5}, {0, -5}});
    else SetBorders(s, {{0, 0}, {10, 0}}, {{0, -5}, {10, -5}});
    s.setSlopeType(KxDbSlope2d::kDesign);
    s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
    s.setStepShading(2.0);
    KxTcSlope2dTesting::calculate(s);
    EXPECT_EQ(Segs(s.modelShade().longStrokes), want);
    EXPECT_TRUE(s.modelShade().shortStrokes.isEmpty());
  }
}

// Borders lying at one raised elevation give the strokes of the same band at
// elevation 0: the midline runs through the true midpoints of the connecting
// segments, at the borders' height, so every ray stays in their plane.
TEST_F(SlopeTest, GeometryMethodOnARaisedBand) {
  KxDbSlope2d s;
  ZcDbPolyline c = Pl({{0, 0}, {10, 0}}), t = Pl({{0, -5}, {10, -5}});
  c.setElevation(3.0);
  t.setElevation(3.0);
  s.SetPolyline(&c, true);
  s.SetPolyline(&t, false);
  s.setSlopeType(KxDbSlope2d::kDesign);
  s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  s.setStepShading(2.0);
  KxTcSlope2dTesting::calculate(s);
  const std::vector<std::pair<Pt, Pt>> want = {{{0, 0}, {0, -5}}, {{2, 0}, {2, -5}}, {{4, 0}, {4, -5}},
                                               {{6, 0}, {6, -5}}, {{8, 0}, {8, -5}}, {{10, 0}, {10, -5}},
                                               {{10, 0}, {10, -5}}};
  EXPECT_EQ(Segs(s.modelShade().longStrokes), want);
}

// The nearest hit of a ray on line segments and arcs: the nearer of an
// arc's two points, curves touching the start skipped on request, nothing
// for a line without a start point.
TEST_F(SlopeTest, NearestHitOfARayOnTheToeCurves) {
  ZcGeLineSeg3d far(ZcGePoint3d(-5, 10, 0), ZcGePoint3d(5, 10, 0));
  ZcGeCircArc3d circle(ZcGePoint3d(0, 5, 0), ZcGeVector3d::kZAxis, 2.0);  // crossed at y 3 and 7
  ZcGeLineSeg3d touching(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0));
  ZcArray<ZcGeCurve3d*> curves;
  curves.append(&far);
  curves.append(&circle);
  curves.append(&touching);
  const ZcGeRay3d ray(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0));
  ZcGePoint3d hit(9, 9, 9);
  ASSERT_EQ(KxTcSlope2dTesting::closestHit(curves, ray, hit, 0), 1);
  EXPECT_TRUE(hit.isEqualTo(ZcGePoint3d(0, 0, 0)));  // the segment that starts at the ray's start
  ASSERT_EQ(KxTcSlope2dTesting::closestHit(curves, ray, hit, 1), 1);
  EXPECT_TRUE(hit.isEqualTo(ZcGePoint3d(0, 3, 0)));
  ZcArray<ZcGeCurve3d*> farOnly;
  farOnly.append(&far);
  const ZcGeRay3d away(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, -1, 0));
  EXPECT_EQ(KxTcSlope2dTesting::closestHit(farOnly, away, hit, 0), 0);
  EXPECT_TRUE(hit.isEqualTo(ZcGePoint3d::kOrigin));
  EXPECT_EQ(KxTcSlope2dTesting::closestHit(curves, ZcGeLine3d(ZcGePoint3d(0, 0, 0), ZcGeVector3d(0, 1, 0)), hit, 0),
            0);
}

TEST_F(SlopeTest, GeometryMethodReinforcedShortStrokeHasItsFloor) {
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {10, 0}}, {{0, -5}, {10, -5}});
  s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  s.setLengthShort(0.5);
  s.setLineWeightShort(ZcDb::kLnWt025);
  KxTcSlope2dTesting::calculate(s);
  const double g = 0.5;
  const auto& ms = s.modelShade();
  ASSERT_FALSE(ms.dots.isEmpty());
  for (int i = 0; i < ms.shortStrokes.length(); ++i) EXPECT_NEAR(ms.shortStrokes[i]->length(), 1.0 - g, 1e-9);
  for (int i = 0; i < ms.dots.length(); ++i) EXPECT_NEAR(ms.dots[i].y, -1.0, 1e-9);
}

TEST_F(SlopeTest, GeometryMethodPitRaysPointInwards) {
  // A counter-clockwise crest around a smaller toe.
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
  s.setSlopeType(KxDbSlope2d::kDesign);
  s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
  KxTcSlope2dTesting::calculate(s);
  const auto& strokes = s.modelShade().longStrokes;
  ASSERT_GT(strokes.length(), 20);
  for (int i = 0; i < strokes.length(); ++i) {
    const ZcGePoint3d e = strokes[i]->endPoint();
    // Every stroke ends on the toe square.
    const bool onToe = (std::fabs(e.x - 5) < 1e-6 || std::fabs(e.x - 15) < 1e-6 || std::fabs(e.y - 5) < 1e-6 ||
                        std::fabs(e.y - 15) < 1e-6) &&
                       e.x > 5 - 1e-6 && e.x < 15 + 1e-6 && e.y > 5 - 1e-6 && e.y < 15 + 1e-6;
    EXPECT_TRUE(onToe) << e.x << "," << e.y;
  }
}

// The grid search of ray hits and crossing connecting segments against the
// plain all-pairs search: random wavy bands (lines and arcs, with sharp
// turns whose rays cross) and random pits give the very same strokes.
TEST_F(SlopeTest, GeometryMethodGridSearchMatchesPlainSearch) {
  struct Shade {
    std::vector<std::array<double, 6>> lines[2];
    std::vector<std::array<double, 3>> dots;
    int calculated = 0;
  };
  auto shade = [](KxDbSlope2d& s, bool plain) {
    kxtcSlope2dUsePlainSearch(plain);
    KxTcSlope2dTesting::calculate(s);
    kxtcSlope2dUsePlainSearch(false);
    Shade out;
    const auto& ms = s.modelShade();
    const ZcArray<ZcGeLineSeg3d*>* lists[2] = {&ms.longStrokes, &ms.shortStrokes};
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < lists[k]->length(); ++i) {
        const ZcGePoint3d a = (*lists[k])[i]->startPoint(), b = (*lists[k])[i]->endPoint();
        out.lines[k].push_back({a.x, a.y, a.z, b.x, b.y, b.z});
      }
    for (int i = 0; i < ms.dots.length(); ++i) out.dots.push_back({ms.dots[i].x, ms.dots[i].y, ms.dots[i].z});
    out.calculated = ms.calculated;
    return out;
  };
  std::mt19937 rng(79);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 6; ++round) {
    const bool pit = round >= 4;
    ZcDbPolyline crest, toe;
    if (pit) {
      const int n = 40 + 20 * round;
      for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * M_PI * (i % n) / n;
        const double rc = i == n ? 0.0 : 2.0 * unit(rng), rt = i == n ? 0.0 : unit(rng);
        crest.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d((30 + rc) * std::cos(a), (30 + rc) * std::sin(a)));
        toe.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d((12 + rt) * std::cos(a), (12 + rt) * std::sin(a)));
      }
      ZcGePoint2d t0;
      toe.getPointAt(0, t0);
      toe.setPointAt(static_cast<unsigned>(n), t0);
      crest.getPointAt(0, t0);
      crest.setPointAt(static_cast<unsigned>(n), t0);
    } else {
      double xc = 0.0, xt = 0.0;
      for (int i = 0; i < 80; ++i) {
        crest.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(xc, 2.0 * unit(rng)), 0.2 * unit(rng) - 0.1);
        // Rounds 2 and 3 fold the toe deeply, so that rays meet it more than once.
        const double depth = round >= 2 ? 14.0 : 2.0;
        toe.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(xt, -6.0 - depth * unit(rng)), 0.2 * unit(rng) - 0.1);
        xc += 1.0 + 1.5 * unit(rng);
        xt += 1.0 + 1.5 * unit(rng);
      }
    }
    KxDbSlope2d s;
    s.SetPolyline(&crest, true);
    s.SetPolyline(&toe, false);
    s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
    s.setSlopeType(round % 2 == 0 ? KxDbSlope2d::kUnreinforced : KxDbSlope2d::kReinforced);
    s.setStepShading(round >= 2 && round < 4 ? 0.25 : 0.7);
    const Shade plain = shade(s, true), grid = shade(s, false);
    ASSERT_EQ(plain.calculated, 1) << round;
    ASSERT_GT(plain.lines[0].size(), 20u) << round;
    EXPECT_EQ(grid.calculated, plain.calculated) << round;
    EXPECT_EQ(grid.lines[0], plain.lines[0]) << round;
    EXPECT_EQ(grid.lines[1], plain.lines[1]) << round;
    EXPECT_EQ(grid.dots, plain.dots) << round;
  }
}

TEST_F(SlopeTest, MathematicsMethodOnABand) {
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {20, 0}, {30, 10}}, {{0, -6}, {20, -6}, {36, 10}});
  s.setBackgroundFill(1);
  KxTcSlope2dTesting::calculate(s);
  const auto& ms = s.modelShade();
  EXPECT_EQ(ms.calculated, 1);
  EXPECT_EQ(ms.crossingError, 0);
  EXPECT_GT(ms.longStrokes.length(), 3);
  EXPECT_FALSE(ms.fillOutlines.isEmpty());
  // Every long stroke starts on the crest.
  for (int i = 0; i < ms.longStrokes.length(); ++i) {
    ZcGePoint3d onCrest;
    ASSERT_EQ(s.upperBorder().polyline()->getClosestPointTo(ms.longStrokes[i]->startPoint(), onCrest), Zcad::eOk);
    EXPECT_LT(onCrest.distanceTo(ms.longStrokes[i]->startPoint()), 1e-6);
  }
}

TEST_F(SlopeTest, CrossingAndMissingBordersStopTheComputation) {
  KxDbSlope2d s;
  SetBorders(s, {{0, 0}, {10, 0}}, {{0, -5}, {10, -5}});
  KxTcSlope2dTesting::calculate(s);
  const int strokes = s.modelShade().longStrokes.length();
  ASSERT_GT(strokes, 0);
  SetBorders(s, {{0, 0}, {10, 0}}, {{0, -5}, {10, 5}});
  KxTcSlope2dTesting::calculate(s);
  EXPECT_EQ(s.modelShade().calculated, 0);
  EXPECT_EQ(s.modelShade().crossingError, 1);
  EXPECT_EQ(s.modelShade().longStrokes.length(), strokes);
  EXPECT_NE(printed.find(L"Пересечение бровки и подошвы..."), std::wstring::npos);
  // A border of one vertex (still being drawn) keeps the old strokes and is
  // marked calculated, though it was not before.
  SetBorders(s, {{0, 0}}, {{0, -5}, {10, -5}});
  KxTcSlope2dTesting::calculate(s);
  EXPECT_EQ(s.modelShade().calculated, 1);
  EXPECT_EQ(s.modelShade().longStrokes.length(), strokes);
}

// The complete picture of both build methods on a table of borders and
// settings (open and closed bands, arcs, corners that gather strokes at a
// vertex, every slope type, reversed shading, percent lengths), fingerprinted
// bit for bit: a restructuring of the computation must leave every output
// coordinate as it was.
struct SlopeShadeCase {
  const char* name;
  std::vector<Pt> crest;
  std::vector<double> crestBulges;
  std::vector<Pt> toe;
  std::vector<double> toeBulges;
  KxDbSlope2d::BuildMethod method;
  KxDbSlope2d::SlopeType type;
  KxDbSlope2d::ShadeDirection direction;
  double step, lengthLong, lengthShort;
  KxDbSlope2d::PercentMethod percentLong;
  KxDbSlope2d::ShadeDeadMethod dead;
  // Expected picture: counts and a hash of every coordinate's bits.
  int calculated, longs, shorts, dots, outlines;
  std::uint64_t hash;
};

struct SlopeShadePrint {
  int calculated = 0, longs = 0, shorts = 0, dots = 0, outlines = 0;
  std::uint64_t hash = 1469598103934665603ull;
  void add(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  void add(const ZcGePoint3d& p) { add(p.x), add(p.y), add(p.z); }
};

SlopeShadePrint SlopeShadeOf(const KxDbSlope2d::ModelShade& ms) {
  SlopeShadePrint f;
  f.calculated = ms.calculated;
  f.longs = ms.longStrokes.length();
  f.shorts = ms.shortStrokes.length();
  f.dots = ms.dots.length();
  f.outlines = ms.fillOutlines.length();
  for (const ZcArray<ZcGeLineSeg3d*>* list : {&ms.longStrokes, &ms.shortStrokes})
    for (int i = 0; i < list->length(); ++i) f.add((*list)[i]->startPoint()), f.add((*list)[i]->endPoint());
  for (int i = 0; i < ms.dots.length(); ++i) f.add(ms.dots[i]);
  for (int i = 0; i < ms.fillOutlines.length(); ++i) {
    const ZcDbPolyline& pl = *ms.fillOutlines[i];
    f.add(static_cast<double>(pl.numVerts()));
    for (unsigned v = 0; v < pl.numVerts(); ++v) {
      ZcGePoint2d p;
      double bulge = 0.0;
      pl.getPointAt(v, p);
      pl.getBulgeAt(v, bulge);
      f.add(p.x), f.add(p.y), f.add(bulge);
    }
  }
  return f;
}

ZcDbPolyline SlopeShadeBorder(const std::vector<Pt>& points, const std::vector<double>& bulges) {
  ZcDbPolyline pl;
  for (size_t i = 0; i < points.size(); ++i)
    pl.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(points[i].first, points[i].second),
                   i < bulges.size() ? bulges[i] : 0.0);
  return pl;
}

// A wavy open band of n vertices, the crest above the toe.
std::vector<Pt> SlopeShadeWave(int n, double offset, double phase) {
  std::vector<Pt> out;
  for (int i = 0; i < n; ++i) out.emplace_back(1.5 * i, 2.0 * std::sin(i / 3.0 + phase) - offset);
  return out;
}

// A closed ring of n vertices (the last repeats the first).
std::vector<Pt> SlopeShadeRing(int n, double radius, double wobble) {
  std::vector<Pt> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n, r = radius + wobble * std::sin(3.0 * a);
    out.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  out.push_back(out.front());
  return out;
}

TEST_F(SlopeTest, PictureOfBothMethodsStaysBitForBit) {
  using S = KxDbSlope2d;
  const std::vector<Pt> zigCrest = {{0, 0}, {4, 0}, {8, 3}, {12, 0}, {16, 0}, {20, -3}, {24, 0}};
  const std::vector<Pt> zigToe = {{0, -8}, {24, -8}};
  const std::vector<double> arcs = {0.3, 0, -0.2, 0, 0.25, 0, 0, -0.3, 0, 0.1, 0, 0};
  const std::vector<SlopeShadeCase> cases = {
      {"mathematics wave", SlopeShadeWave(12, 0, 0), {}, SlopeShadeWave(12, 7, 0.5), {}, S::kBuildByMathematics,
       S::kUnreinforced, S::kShadeForward, 1.0, 100.0, 2.0, S::kPercentOfCurrentStroke, 2,
       1, 10, 7, 0, 1, 0xbf13ac9edabcf2fdull},
      {"mathematics arcs reinforced", SlopeShadeWave(12, 0, 0), arcs, SlopeShadeWave(12, 7, 0.5), {},
       S::kBuildByMathematics, S::kReinforced, S::kShadeForward, 0.8, 5.0, 1.5, S::kPercentOfCurrentStroke, 0,
       1, 13, 11, 11, 1, 0x3bea25cb4d9eb96full},
      {"mathematics design reversed", SlopeShadeWave(10, 0, 0), {}, SlopeShadeWave(10, 6, 1.0), arcs,
       S::kBuildByMathematics, S::kDesign, S::kShadeReverse, 1.2, 1e10, 1.5, S::kPercentOfCurrentStroke, 1,
       1, 10, 0, 0, 1, 0x9f37288c825101a4ull},
      {"mathematics bench percent", SlopeShadeWave(14, 0, 0), {}, SlopeShadeWave(14, 9, 2.0), {},
       S::kBuildByMathematics, S::kMiningBench, S::kShadeForward, 0.7, -60.0, -30.0, S::kPercentOfPolygonMax, 2,
       1, 11, 18, 0, 1, 0x261c0142ac7965d6ull},
      {"mathematics reinforced percent short", SlopeShadeWave(9, 0, 0), {}, SlopeShadeWave(9, 5, 0.3), {},
       S::kBuildByMathematics, S::kReinforced, S::kShadeForward, 1.0, 3.0, -40.0, S::kPercentOfCurrentStroke, 2,
       1, 7, 5, 5, 1, 0x98f2e23454dc8438ull},
      {"mathematics ring", SlopeShadeRing(24, 20, 1.0), {}, SlopeShadeRing(30, 9, 0.5), {}, S::kBuildByMathematics,
       S::kUnreinforced, S::kShadeForward, 1.5, 1e10, 1.5, S::kPercentOfCurrentStroke, 2,
       1, 42, 42, 0, 2, 0x6a7a9b4085b41636ull},
      {"mathematics corners", zigCrest, {}, zigToe, {}, S::kBuildByMathematics, S::kDesign, S::kShadeForward, 4.0,
       1e10, 1.5, S::kPercentOfCurrentStroke, 0,
       1, 7, 0, 0, 1, 0xdcabf7ee792d2458ull},
      {"mathematics corners short long", zigCrest, {}, zigToe, {}, S::kBuildByMathematics, S::kUnreinforced,
       S::kShadeForward, 2.0, 3.0, 1.0, S::kPercentOfCurrentStroke, 0,
       1, 8, 5, 0, 1, 0xc6bdc9195c787255ull},
      {"geometry wave", SlopeShadeWave(12, 0, 0), {}, SlopeShadeWave(12, 7, 0.5), {}, S::kBuildByGeometry,
       S::kUnreinforced, S::kShadeForward, 0.9, 100.0, 2.0, S::kPercentOfCurrentStroke, 2,
       1, 11, 10, 0, 1, 0xd6bf4c92104a1063ull},
      {"geometry arcs reinforced", SlopeShadeWave(12, 0, 0), arcs, SlopeShadeWave(12, 7, 0.5), arcs,
       S::kBuildByGeometry, S::kReinforced, S::kShadeForward, 0.6, 5.0, 1.5, S::kPercentOfCurrentStroke, 2,
       1, 16, 15, 15, 1, 0xe87bf958335183b2ull},
      {"geometry design reversed toe", SlopeShadeWave(10, 0, 0), {},
       [] {
         std::vector<Pt> t = SlopeShadeWave(10, 6, 1.0);
         return std::vector<Pt>(t.rbegin(), t.rend());
       }(),
       {}, S::kBuildByGeometry, S::kDesign, S::kShadeForward, 1.1, 1e10, 1.5, S::kPercentOfCurrentStroke, 2,
       1, 14, 0, 0, 1, 0x986c9ae53dc3d319ull},
      {"geometry bench long step", SlopeShadeWave(14, 0, 0), {}, SlopeShadeWave(14, 9, 2.0), {},
       S::kBuildByGeometry, S::kMiningBench, S::kShadeForward, 2.5, 4.0, 1.0, S::kPercentOfCurrentStroke, 2,
       1, 5, 5, 0, 1, 0x771e0e89ede0a8cfull},
      {"geometry ring", SlopeShadeRing(24, 20, 1.0), {}, SlopeShadeRing(30, 9, 0.5), {}, S::kBuildByGeometry,
       S::kUnreinforced, S::kShadeForward, 1.5, 1e10, 1.5, S::kPercentOfCurrentStroke, 2,
       1, 42, 42, 0, 2, 0x47f41258830f0810ull},
      {"geometry pit inside out", SlopeShadeRing(16, 6, 0.3), {}, SlopeShadeRing(20, 15, 1.0), {},
       S::kBuildByGeometry, S::kReinforced, S::kShadeForward, 1.0, 2.0, 1.0, S::kPercentOfCurrentStroke, 2,
       1, 19, 19, 19, 2, 0x4eeb10a6d8f98623ull},
      {"geometry corners", zigCrest, {}, zigToe, {}, S::kBuildByGeometry, S::kUnreinforced, S::kShadeForward, 4.0,
       3.0, 1.0, S::kPercentOfCurrentStroke, 2,
       1, 5, 4, 0, 1, 0x9d4a3cf8575e8cbeull},
  };
  for (const SlopeShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbSlope2d s;
    ZcDbPolyline crest = SlopeShadeBorder(c.crest, c.crestBulges), toe = SlopeShadeBorder(c.toe, c.toeBulges);
    s.SetPolyline(&crest, true);
    s.SetPolyline(&toe, false);
    ASSERT_EQ(s.setBuildMethod(c.method), Zcad::eOk);
    ASSERT_EQ(s.setSlopeType(c.type), Zcad::eOk);
    ASSERT_EQ(s.setShadeDirection(c.direction), Zcad::eOk);
    ASSERT_EQ(s.setStepShading(c.step), Zcad::eOk);
    ASSERT_EQ(s.setLengthLong(c.lengthLong), Zcad::eOk);
    ASSERT_EQ(s.setLengthShort(c.lengthShort), Zcad::eOk);
    ASSERT_EQ(s.setPercentMethodLong(c.percentLong), Zcad::eOk);
    ASSERT_EQ(s.setPercentMethodShort(c.percentLong), Zcad::eOk);
    ASSERT_EQ(s.setShadeDeadMethod(c.dead), Zcad::eOk);
    ASSERT_EQ(s.setLineWeightShort(ZcDb::kLnWt030), Zcad::eOk);
    s.setBackgroundFill(1);
    KxTcSlope2dTesting::calculate(s);
    const SlopeShadePrint got = SlopeShadeOf(s.modelShade());
    EXPECT_EQ(got.calculated, c.calculated);
    EXPECT_EQ(got.longs, c.longs);
    EXPECT_EQ(got.shorts, c.shorts);
    EXPECT_EQ(got.dots, c.dots);
    EXPECT_EQ(got.outlines, c.outlines);
    EXPECT_EQ(got.hash, c.hash);
  }
}

// Stations lie every step along the crest, whatever its elements: the
// distinct crest positions of the strokes' starts (with the two end lines)
// are 0, h, 2h, ... and the crest's end, and every stroke ends on the toe.
// A band turning on a smoothly joined arc (its joint vertices' rays must
// reach the toe), and a corner whose legs are a whole number of steps that
// the sum of the steps overshoots by its last bit (the station at the
// corner must stay).
TEST_F(SlopeTest, GeometryMethodPlacesAStationEveryStepAlongTheCrest) {
  const double b = std::tan(M_PI / 8.0);  // a quarter turn
  const struct {
    const char* name;
    std::vector<Pt> crest, toe;
    std::vector<double> bulges;  // of both borders
    double step, width;
  } cases[] = {
      {"smooth arc", {{0, 0}, {10, 0}, {20, 10}, {20, 20}}, {{0, -5}, {10, -5}, {25, 10}, {25, 20}}, {0, b, 0}, 1.0,
       5.0},
      {"corner", {{0, 0}, {1.7, 0}, {1.7, 1.7}}, {{0, -1}, {2.7, -1}, {2.7, 1.7}}, {}, 0.1, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbSlope2d s;
    ZcDbPolyline crest = SlopeShadeBorder(c.crest, c.bulges), toe = SlopeShadeBorder(c.toe, c.bulges);
    s.SetPolyline(&crest, true);
    s.SetPolyline(&toe, false);
    s.setSlopeType(KxDbSlope2d::kDesign);
    s.setBuildMethod(KxDbSlope2d::kBuildByGeometry);
    ASSERT_EQ(s.setStepShading(c.step), Zcad::eOk);
    KxTcSlope2dTesting::calculate(s);
    const auto& strokes = s.modelShade().longStrokes;
    double length = 0.0;
    ASSERT_EQ(crest.getDistAtParam(crest.numVerts() - 1, length), Zcad::eOk);
    std::vector<double> positions;
    for (int i = 0; i < strokes.length(); ++i) {
      const ZcGePoint3d a = strokes[i]->startPoint(), e = strokes[i]->endPoint();
      ZcGePoint3d onCrest, onToe;
      ASSERT_EQ(crest.getClosestPointTo(a, onCrest), Zcad::eOk);
      ASSERT_EQ(toe.getClosestPointTo(e, onToe), Zcad::eOk);
      EXPECT_LT(a.distanceTo(onCrest), 1e-9) << "stroke " << i;
      EXPECT_LT(e.distanceTo(onToe), 1e-9) << "stroke " << i;
      EXPECT_GT(a.distanceTo(e), c.width - 1e-9) << "stroke " << i;  // no stroke crosses less than the band
      double param = 0.0, dist = 0.0;
      ASSERT_EQ(crest.getParamAtPoint(a, param), Zcad::eOk);
      ASSERT_EQ(crest.getDistAtParam(param, dist), Zcad::eOk);
      positions.push_back(dist);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end(),
                                [](double x, double y) { return std::fabs(x - y) < 1e-7; }),
                    positions.end());
    std::vector<double> want;
    for (int j = 0; j * c.step <= length + 1e-9; ++j) want.push_back(j * c.step);
    if (std::fabs(want.back() - length) > 1e-7) want.push_back(length);
    EXPECT_EQ(positions.size(), want.size());
    for (size_t j = 0; j < want.size() && j < positions.size(); ++j)
      EXPECT_NEAR(positions[j], want[j], 1e-7) << "station " << j;
  }
}

// A regular ring around a regular ring turned half a step: the picture has
// the mirror lines of both through every crest vertex and every middle of a
// crest side, and so has the midline of a closed crest, which runs smoothly
// across its joint. With the step half a side every stroke starts on one of
// those lines and so runs straight towards the centre, next to the joint too.
TEST_F(SlopeTest, StrokesOfARegularRingRunTowardsTheCentre) {
  using S = KxDbSlope2d;
  const int n = 12;
  std::vector<Pt> toePts;
  for (int i = 0; i <= n; ++i) {
    const double a = 2.0 * M_PI * ((i % n) + 0.5) / n;
    toePts.emplace_back(8.0 * std::cos(a), 8.0 * std::sin(a));
  }
  const std::vector<Pt> crestPts = SlopeShadeRing(n, 20.0, 0.0);
  const double side = 2.0 * 20.0 * std::sin(M_PI / n);
  KxDbSlope2d s;
  ZcDbPolyline crest = SlopeShadeBorder(crestPts, {}), toe = SlopeShadeBorder(toePts, {});
  s.SetPolyline(&crest, true);
  s.SetPolyline(&toe, false);
  ASSERT_EQ(s.setBuildMethod(S::kBuildByGeometry), Zcad::eOk);
  ASSERT_EQ(s.setSlopeType(S::kDesign), Zcad::eOk);
  ASSERT_EQ(s.setStepShading(side / 2.0), Zcad::eOk);
  KxTcSlope2dTesting::calculate(s);
  const KxDbSlope2d::ModelShade& ms = s.modelShade();
  ASSERT_GE(ms.longStrokes.length(), 2 * n);
  for (int i = 0; i < ms.longStrokes.length(); ++i) {
    const ZcGePoint3d a = ms.longStrokes[i]->startPoint(), b = ms.longStrokes[i]->endPoint();
    const ZcGeVector3d d = b - a, r = a - ZcGePoint3d::kOrigin;
    // Every station is a crest vertex or the middle of a crest side.
    const double atVertex = std::fabs(r.length() - 20.0), atMiddle = std::fabs(r.length() - 20.0 * std::cos(M_PI / n));
    EXPECT_LT(std::fmin(atVertex, atMiddle), 1e-9) << "stroke " << i;
    EXPECT_LT(std::fabs(d.x * r.y - d.y * r.x), 1e-8 * d.length() * r.length()) << "stroke " << i;
    EXPECT_LT(d.dotProduct(r), 0.0) << "stroke " << i;
  }
}

// --- crossing tests ---

// Segments cross at a point inside both (an independent orientation test).
bool ProperCross(Pt a, Pt b, Pt c, Pt d) {
  auto orient = [](Pt p, Pt q, Pt r) {
    const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    return (v > 1e-12) - (v < -1e-12);
  };
  return orient(a, b, c) * orient(a, b, d) < 0 && orient(c, d, a) * orient(c, d, b) < 0;
}

TEST(SlopeCrossing, KnownShapes) {
  EXPECT_FALSE(KxTcSlope2dTesting::selfCrossing(Pl({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})));
  EXPECT_TRUE(KxTcSlope2dTesting::selfCrossing(Pl({{0, 0}, {10, 10}, {10, 0}, {0, 10}})));
  // Three vertices never cross themselves, arcs included.
  EXPECT_FALSE(KxTcSlope2dTesting::selfCrossing(Pl({{0, 0}, {10, 0}, {0, 0.5}}, {2.0, 2.0})));
  // A zero-length element crosses nothing.
  EXPECT_FALSE(KxTcSlope2dTesting::selfCrossing(Pl({{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 5}})));
  const ZcDbPolyline crest = Pl({{0, 0}, {10, 0}});
  // A T: the toe ends on the crest.
  EXPECT_FALSE(KxTcSlope2dTesting::crossing(crest, Pl({{5, -5}, {5, 0}})));
  // A toe starting on a crest vertex.
  EXPECT_FALSE(KxTcSlope2dTesting::crossing(crest, Pl({{0, 0}, {0, -5}, {10, -5}})));
  // An arc touching the crest at (5,0) tangentially, and one cutting it twice.
  EXPECT_FALSE(KxTcSlope2dTesting::crossing(crest, Pl({{3, -2}, {7, -2}}, {-1.0})));
  EXPECT_TRUE(KxTcSlope2dTesting::crossing(crest, Pl({{3, -2}, {7, -2}}, {-1.5})));
  EXPECT_TRUE(KxTcSlope2dTesting::crossing(crest, Pl({{2, -1}, {8, 1}})));
}

TEST(SlopeCrossing, LinesAgreeWithAnIndependentTest) {
  std::uint32_t seed = 12345u;
  auto next = [&]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>((seed >> 8) % 21);  // integer coordinates 0..20
  };
  int crossings = 0;
  for (int round = 0; round < 400; ++round) {
    const Pt a{next(), next()}, b{next(), next()}, c{next(), next()}, d{next(), next()};
    if (a == b || c == d) continue;
    ZcDbPolyline crest = Pl({a, b}), toe = Pl({c, d});
    // Collinear overlaps are neither proper crossings nor counted by the slope.
    auto orient0 = [](Pt p, Pt q, Pt r) {
      return (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
    };
    if (orient0(a, b, c) == 0 && orient0(a, b, d) == 0) continue;
    const bool want = ProperCross(a, b, c, d);
    crossings += want;
    EXPECT_EQ(KxTcSlope2dTesting::crossing(crest, toe), want)
        << a.first << "," << a.second << " " << b.first << "," << b.second << " / " << c.first << "," << c.second
        << " " << d.first << "," << d.second;
  }
  EXPECT_GT(crossings, 20);
}

}  // namespace

namespace {

// A version 8 or 10 record (without a style) with the given property values:
// slope type 1, build method `method`, line weights `w`, step and weed angle.
std::vector<std::uint8_t> PropertyRecord(int version, int method, const std::array<int, 4>& w, double step,
                                         double weed, ZcDbObjectId lt) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EntityPart(f);
  f.writeUInt32(static_cast<std::uint32_t>(version));
  if (version == 10) f.writeHardPointerId(ZcDbObjectId::kNull);
  Borders3d(f);
  for (int v : {1, method, 0, 2, 0, 0}) f.writeInt8(static_cast<std::int8_t>(v));
  f.writeDouble(50.0);
  f.writeDouble(3.0);
  f.writeDouble(step);
  for (int v : w) f.writeInt32(v);
  f.writeHardPointerId(lt);
  f.writeHardPointerId(lt);
  f.writeInt32(0);
  f.writeDouble(weed);
  if (version == 10) {
    f.writeInt32(0);
    f.writeInt32(0);
    Pl({{0, 0}, {10, 0}}).dwgOutFields(&f);
    Strokes(f, 0);
    Strokes(f, 0);
    ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
  } else {
    Strokes(f, 0);
    Strokes(f, 0);
    ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
    ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
  }
  f.writeUInt32(0);
  return f.buffer();
}

// Filed line weights are kept as they are, by the slope's reader and by the
// slope style's, whatever the value: reading corrects no line weight.
TEST_F(SlopeTest, FiledLineWeightsAreKeptByBothReaders) {
  const ZcDbObjectId lt = db->continuousLinetype();
  const std::array<int, 4> weights[] = {{7, 212, 30, 100}, {-1, -2, -3, 211}, {1000, -7, 0, 13}};
  for (const auto& w : weights) {
    SCOPED_TRACE(w[0]);
    for (int version : {8, 10}) {
      KxDbSlope2d s;
      ASSERT_EQ(kxp::testing::readBytesInto(s, PropertyRecord(version, 0, w, 1.5, 0.1, lt)), Zcad::eOk) << version;
      EXPECT_EQ(static_cast<int>(s.lineWeightUp()), w[0]) << version;
      EXPECT_EQ(static_cast<int>(s.lineWeightDown()), w[1]) << version;
      EXPECT_EQ(static_cast<int>(s.lineWeightLong()), w[2]) << version;
      EXPECT_EQ(static_cast<int>(s.lineWeightShort()), w[3]) << version;
    }
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    KxDbSlope2dStyle blank;
    ASSERT_EQ(blank.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(1);
    for (int v : {1, 0, 0, 2, 0, 0}) f.writeInt8(static_cast<std::int8_t>(v));
    for (double d : {50.0, 3.0, 1.5}) f.writeDouble(d);
    for (int v : w) f.writeInt32(v);
    f.writeHardPointerId(lt);
    f.writeHardPointerId(lt);
    f.writeInt32(0);
    f.writeDouble(0.1);
    KxDbSlope2dStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, f.buffer()), Zcad::eOk);
    EXPECT_EQ(static_cast<int>(style.lineWeightUp()), w[0]);
    EXPECT_EQ(static_cast<int>(style.lineWeightDown()), w[1]);
    EXPECT_EQ(static_cast<int>(style.lineWeightLong()), w[2]);
    EXPECT_EQ(static_cast<int>(style.lineWeightShort()), w[3]);
  }
}

// An old width in millimetres becomes the nearest valid line weight of its
// hundredfold, however large: 20000 mm is 2,000,000, whose nearest valid
// weight is the largest one, 211.
TEST_F(SlopeTest, LargeOldWidthResolvesToTheNearestValidWeight) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EntityPart(f);
  f.writeUInt32(2);
  Pl({{0, 0}, {10, 0}}).dwgOutFields(&f);
  Pl({{0, -5}, {10, -5}}).dwgOutFields(&f);
  f.writeInt32(1);
  f.writeInt32(0);
  f.writeDouble(1.5);
  f.writeDouble(2.0);
  for (double w : {0.35, 1e300, 20000.0, 0.3}) f.writeDouble(w);  // short, long, upper, bottom
  KxDbSlope2d s;
  ASSERT_EQ(kxp::testing::readBytesInto(s, f.buffer()), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(s.lineWeightShort()), 35);
  EXPECT_EQ(static_cast<int>(s.lineWeightUp()), 211);
  EXPECT_EQ(static_cast<int>(s.lineWeightLong()), 211);
  EXPECT_EQ(static_cast<int>(s.lineWeightDown()), 30);
}

// A stored line weight resolves to a concrete one: a valid weight stays,
// another takes the nearest valid weight (the wider of two as near, as the
// drawing's own weights do), by block the current weight of the working
// drawing, by layer the weight of the layer (no layer: LWDEFAULT), the
// default LWDEFAULT.
TEST_F(SlopeTest, StoredLineWeightsResolveToConcreteWeights) {
  resbuf lw{};
  lw.restype = RTSHORT;
  lw.resval.rint = 30;
  ASSERT_EQ(zcedSetVar(L"LWDEFAULT", &lw), RTNORM);
  ASSERT_EQ(db->setCelweight(ZcDb::kLnWt050), Zcad::eOk);
  KxDbSlope2d s;  // in no drawing and on no layer
  const struct {
    int stored, want;
  } cases[] = {{35, 35}, {0, 0},   {12, 13},   {7, 9},    {11, 13},  {14, 15},
               {19, 20}, {45, 50}, {65, 70},   {130, 140}, {300, 211}, {std::numeric_limits<int>::max(), 211},
               {-4, 0},  {std::numeric_limits<int>::min(), 0},   {-3, 30},  {-2, 50},  {-1, 30}};
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(KxTcSlope2dTesting::lineWeightValue(s, c.stored)), c.want) << c.stored;
  lw.resval.rint = 25;
  zcedSetVar(L"LWDEFAULT", &lw);
}

// By block, for a slope outside any drawing while no drawing is the working
// one, has no current weight to take: it stays by layer.
TEST_F(SlopeTest, ByBlockWithoutAnyDrawingStaysByLayer) {
  KxDbSlope2d s;
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  const ZcDb::LineWeight w = KxTcSlope2dTesting::lineWeightValue(s, ZcDb::kLnWtByBlock);
  zcdbHostApplicationServices()->setWorkingDatabase(db);
  EXPECT_EQ(w, ZcDb::kLnWtByLayer);
}

// Reading repairs only a step at 0 or above 1e10 and a weed angle outside
// [0, 2pi): a negative step, even an infinite one, and an angle that is no
// number stay as filed, and the recomputation of either method ends.
TEST_F(SlopeTest, ReadingRepairsOnlyTheListedStepsAndAngles) {
  const ZcDbObjectId lt = db->continuousLinetype();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double step, weed, wantStep, wantWeed;
  } cases[] = {{-3.0, 0.1, -3.0, 0.1}, {0.0, 7.0, 2.0, 0.0}, {2e10, -0.1, 2.0, 0.0},
               {-inf, 0.1, -inf, 0.1}, {1.5, nan, 1.5, nan},  {nan, 0.2, nan, 0.2}};
  for (const auto& c : cases) {
    for (int method : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.step << " " << c.weed << " method " << method);
      KxDbSlope2d s;
      ASSERT_EQ(kxp::testing::readBytesInto(s, PropertyRecord(8, method, {30, 30, 30, 30}, c.step, c.weed, lt)),
                Zcad::eOk);
      if (std::isnan(c.wantStep)) EXPECT_TRUE(std::isnan(s.stepShading()));
      else EXPECT_EQ(s.stepShading(), c.wantStep);
      if (std::isnan(c.wantWeed)) EXPECT_TRUE(std::isnan(s.weedAngle()));
      else EXPECT_DOUBLE_EQ(s.weedAngle(), c.wantWeed);
    }
  }
}

// A border whose own record fails (a later version of it) while the filer
// reads on: the slope reads the rest of its record but reports the failure.
TEST_F(SlopeTest, ABorderThatFailsToReadFailsTheSlope) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
  EntityPart(f);
  f.writeUInt32(8);
  KxDb3dPolyline later = Border({{0, 0}, {10, 0}});
  ASSERT_EQ(later.KxDbCurve::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(99);  // the border's version, newer than its reader knows
  Border({{0, -5}, {10, -5}}).dwgOutFields(&f);
  PropertyBlock(f, 8, 50.0, 1.5, db->continuousLinetype());
  Strokes(f, 0);
  Strokes(f, 0);
  ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
  ZcGeDwgIO::outFields(&f, ZcGePoint3dArray());
  f.writeUInt32(0);
  KxDbSlope2d s;
  EXPECT_NE(kxp::testing::readBytesInto(s, f.buffer()), Zcad::eOk);
  // What follows the failed border was read all the same.
  EXPECT_EQ(s.bottomBorder().numVerts(), 2);
  EXPECT_DOUBLE_EQ(s.stepShading(), 1.5);
  EXPECT_DOUBLE_EQ(s.weedAngle(), 0.1);
}

}  // namespace
