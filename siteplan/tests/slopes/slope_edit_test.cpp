// The slope in a drawing: grips and their moves, transformation, clones,
// the plain models, the listing, drawing from the stored picture, and the
// slope style with its user list.
#include "KxDbSlope2d.h"
#include "KxDbSlope2dStyle.h"
#include "Slope2dTesting.h"

#include "SitePlanTestSupport.h"

#include <appearance/KxDbTableStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <rx/testing/AbortCapture.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/IdMapping.h>
#include <ed/ColorSettings.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <dbent/Line.h>
#include <ge/CircArc3d.h>
#include <gi/RecordingDraw.h>

#include <memory>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class SlopeEditTest : public tctest::ModuleFixture {
protected:
  void SetUp() override {
    tctest::ModuleFixture::SetUp();
    db = tctest::OpenDrawing()->database();
    quiet = kxp::SetCommandLineSink([this](const std::wstring& text) { printed += text; });
  }
  void TearDown() override {
    kxp::SetCommandLineSink(quiet);
    tctest::ModuleFixture::TearDown();
  }
  static KxDbSlope2d* Band(double crestBulge = 0.0) {
    auto* s = new KxDbSlope2d();
    ZcDbPolyline crest, toe;
    crest.addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
    crest.addVertexAt(1, ZcGePoint2d(10, 0), crestBulge);
    crest.addVertexAt(2, ZcGePoint2d(20, 0), 0.0);
    toe.addVertexAt(0, ZcGePoint2d(0, -8));
    toe.addVertexAt(1, ZcGePoint2d(20, -8));
    s->SetPolyline(&crest, true);
    s->SetPolyline(&toe, false);
    return s;
  }
  ZcDbDatabase* db = nullptr;
  std::wstring printed;
  kxp::CommandLineSink quiet;
};

void FreeGrips(ZcDbGripDataPtrArray& grips) {
  for (int i = 0; i < grips.length(); ++i) delete grips[i];
  grips.setLogicalLength(0);
}

TEST_F(SlopeEditTest, GripsNumberVerticesArcMiddlesAndMoveHandles) {
  for (double bulge : {0.0, 0.3}) {
    std::unique_ptr<KxDbSlope2d> s(Band(bulge));
    ZcDbGripDataPtrArray grips;
    ASSERT_EQ(s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    const int arcs = bulge != 0.0 ? 1 : 0;
    ASSERT_EQ(grips.length(), 3 + 2 + 2 + arcs);
    const auto& recs = s->gripRecords();
    for (int i = 0; i < recs.length(); ++i) EXPECT_EQ(recs[i]->index, i);
    if (arcs) {
      EXPECT_EQ(recs[2]->kind, KxDbSlope2d::kGripArcMiddle);
      EXPECT_EQ(recs[2]->vertex, 1);
    }
    const auto* up = recs[recs.length() - 2];
    EXPECT_EQ(up->kind, KxDbSlope2d::kGripMoveUpper);
    EXPECT_EQ(std::wstring(KxDbSlope2d::GripToolTip(grips[grips.length() - 2])), L"Бровка");
    EXPECT_EQ(std::wstring(KxDbSlope2d::GripToolTip(grips[grips.length() - 1])), L"Подошва");
    // The handle of the crest points at the toe.
    EXPECT_NEAR(up->direction.y, -1.0, 1e-6);
    s->gripStatus(ZcDb::kGripsToBeDeleted);
    EXPECT_TRUE(s->gripRecords().isEmpty());
    FreeGrips(grips);
  }
}

TEST_F(SlopeEditTest, MovingGripsEditsOneBorderAndKeepsArcMiddles) {
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, Band(0.4));
  KxDbSlope2d* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
  KxTcSlope2dTesting::calculate(*s);
  ZcDbGripDataPtrArray grips;
  s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  const auto& recs = s->gripRecords();
  // The middle of the arc that the crest's middle vertex starts.
  ZcGeCircArc3d arc;
  ASSERT_EQ(s->upperBorder().getArcSegAt(1, arc), Zcad::eOk);
  const ZcGePoint3d middle = arc.evalPoint((arc.paramOf(arc.startPoint()) + arc.paramOf(arc.endPoint())) / 2);
  ZcDbVoidPtrArray vertex;
  vertex.append(recs[1]);  // crest vertex 1 (line before, arc after)
  ASSERT_EQ(s->moveGripPointsAt(vertex, ZcGeVector3d(0, 2, 0), 0), Zcad::eOk);
  EXPECT_TRUE(s->upperBorder().positionAt(1).isEqualTo(ZcGePoint3d(10, 2, 0)));
  ZcGeCircArc3d refit;
  ASSERT_EQ(s->upperBorder().getArcSegAt(1, refit), Zcad::eOk);
  ZcGePoint3d onArc;
  EXPECT_NEAR(refit.closestPointTo(middle).distanceTo(middle), 0.0, 1e-6);
  // The crest's move handle translates the crest only.
  ZcDbVoidPtrArray handle;
  handle.append(recs[recs.length() - 2]);
  const ZcGePoint3d toeBefore = s->bottomBorder().positionAt(0);
  s->moveGripPointsAt(handle, ZcGeVector3d(5, 0, 0), 0);
  EXPECT_TRUE(s->upperBorder().positionAt(0).isEqualTo(ZcGePoint3d(5, 0, 0)));
  EXPECT_TRUE(s->bottomBorder().positionAt(0).isEqualTo(toeBefore));
  // A resident slope recomputes at once.
  EXPECT_EQ(s->modelShade().calculated, 1);
  EXPECT_NEAR(s->modelShade().weededUpperBorder.numVerts() > 0 ? 1 : 0, 1, 0);
  s->gripStatus(ZcDb::kGripsToBeDeleted);
  FreeGrips(grips);
  s->close();
}

// The first vertex of a ring of the toe takes the ring's last vertex with it;
// the arc that ends there still passes through its old middle, and a copy
// that is not in a drawing is not recomputed until the drag ends.
TEST_F(SlopeEditTest, MovingTheStartOfARingMovesItsEnd) {
  auto s = std::make_unique<KxDbSlope2d>();
  ZcDbPolyline crest, toe;
  crest.addVertexAt(0, ZcGePoint2d(2, 2), 0.0);
  crest.addVertexAt(1, ZcGePoint2d(8, 2), 0.0);
  toe.addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
  toe.addVertexAt(1, ZcGePoint2d(10, 0), 0.0);
  toe.addVertexAt(2, ZcGePoint2d(10, 10), 0.5);
  toe.addVertexAt(3, ZcGePoint2d(0, 0), 0.0);
  s->SetPolyline(&crest, true);
  s->SetPolyline(&toe, false);
  ZcGeCircArc3d arc;
  ASSERT_EQ(s->bottomBorder().getArcSegAt(2, arc), Zcad::eOk);
  const ZcGePoint3d middle = arc.evalPoint((arc.paramOf(arc.startPoint()) + arc.paramOf(arc.endPoint())) / 2);
  KxDbSlope2d::GripAppData rec(0, 0, KxDbSlope2d::kGripVertex, 1);
  ZcDbVoidPtrArray moving;
  moving.append(&rec);
  ASSERT_EQ(s->moveGripPointsAt(moving, ZcGeVector3d(-1, -2, 0), 0), Zcad::eOk);
  EXPECT_TRUE(s->bottomBorder().positionAt(0).isEqualTo(ZcGePoint3d(-1, -2, 0)));
  EXPECT_TRUE(s->bottomBorder().positionAt(3).isEqualTo(ZcGePoint3d(-1, -2, 0)));
  EXPECT_TRUE(s->upperBorder().positionAt(0).isEqualTo(ZcGePoint3d(2, 2, 0)));
  ASSERT_EQ(s->bottomBorder().getArcSegAt(2, arc), Zcad::eOk);
  EXPECT_NEAR(arc.closestPointTo(middle).distanceTo(middle), 0.0, 1e-6);
  EXPECT_TRUE(arc.endPoint().isEqualTo(ZcGePoint3d(-1, -2, 0)));
  EXPECT_EQ(s->modelShade().calculated, 0);
  std::unique_ptr<KxDbSlope2d> band(Band());
  KxDbSlope2d::GripAppData crestEnd(0, 2, KxDbSlope2d::kGripVertex, 0);
  ZcDbVoidPtrArray dragged;
  dragged.append(&crestEnd);
  band->moveGripPointsAt(dragged, ZcGeVector3d(0, 1, 0), 0);
  EXPECT_EQ(band->modelShade().calculated, 0);
  band->dragStatus(ZcDb::kDragEnd);
  band->moveGripPointsAt(dragged, ZcGeVector3d(0, 1, 0), 0);
  EXPECT_EQ(band->modelShade().calculated, 1);
  EXPECT_TRUE(band->upperBorder().positionAt(2).isEqualTo(ZcGePoint3d(20, 2, 0)));
}

// The selection marker picks the border whose snap answers: markers below the
// crest's vertex count (negative ones too) are the crest's, the next ones the
// toe's; any other marker takes the border nearer to the pick point.
TEST_F(SlopeEditTest, SnapMarkersChooseTheBorder) {
  std::unique_ptr<KxDbSlope2d> s(Band());  // crest 3 vertices at y 0, toe 2 at y -8
  const struct {
    Adesk::GsMarker marker;
    ZcGePoint3d pick, start;
  } cases[] = {
      {0, {0, 0, 0}, {0, 0, 0}},     {2, {0, -8, 0}, {0, 0, 0}},  {3, {0, 0, 0}, {0, -8, 0}},
      {4, {5, -7, 0}, {0, -8, 0}},   {4, {5, -1, 0}, {0, 0, 0}},  {-1, {5, -7, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    ZcGePoint3dArray snaps;
    ZcDbIntArray geom;
    ASSERT_EQ(s->getOsnapPoints(ZcDb::kOsModeStart, c.marker, c.pick, c.pick, ZcGeMatrix3d::kIdentity, snaps, geom),
              Zcad::eOk);
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_TRUE(snaps[0].isEqualTo(c.start));
  }
}

TEST_F(SlopeEditTest, TransformMovesThePictureWithoutRecomputing) {
  std::unique_ptr<KxDbSlope2d> s(Band());
  KxTcSlope2dTesting::calculate(*s);
  const ZcGePoint3d first = s->modelShade().longStrokes[0]->startPoint();
  const int count = s->modelShade().longStrokes.length();
  ASSERT_EQ(s->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(100, 50, 0))), Zcad::eOk);
  EXPECT_EQ(s->modelShade().longStrokes.length(), count);
  EXPECT_TRUE(s->modelShade().longStrokes[0]->startPoint().isEqualTo(first + ZcGeVector3d(100, 50, 0)));
  EXPECT_TRUE(s->upperBorder().positionAt(0).isEqualTo(ZcGePoint3d(100, 50, 0)));
}

TEST_F(SlopeEditTest, ModelsAreTheTwoBordersInContinuousLinetype) {
  std::unique_ptr<KxDbSlope2d> s(Band());
  s->setLinetypeUp(ZcDbObjectId::kNull);
  ZcDbVoidPtrArray models;
  ASSERT_TRUE(s->model2d(models));
  ASSERT_EQ(models.length(), 2);
  for (int i = 0; i < models.length(); ++i) {
    auto* e = static_cast<ZcDbEntity*>(models[i]);
    EXPECT_TRUE(e->isKindOf(ZcDbPolyline::desc()));
    EXPECT_EQ(e->linetypeId(), db->continuousLinetype());
    delete e;
  }
}

TEST_F(SlopeEditTest, ListingShowsLengthsAndPercentages) {
  std::unique_ptr<KxDbSlope2d> s(Band());
  s->setLengthLong(-25);
  s->setPercentMethodLong(KxDbSlope2d::kPercentOfPolygonMax);
  s->setLengthShort(0);
  s->setPercentMethodShort(KxDbSlope2d::kPercentOfRegionMax);
  s->setLineWeightUp(ZcDb::kLnWt035);
  printed.clear();
  s->list();
  EXPECT_NE(printed.find(L"25.0000% от макс.длины штриха по полигону"), std::wstring::npos) << printed;
  // Zero is no positive length: it lists as a percentage with its method.
  EXPECT_NE(printed.find(L"Длина коротких штрихов: 0.0000% от макс.длины штриха по области"), std::wstring::npos);
  EXPECT_NE(printed.find(L"Вес линии бровки: 0.35"), std::wstring::npos);
  EXPECT_NE(printed.find(L"Вес линии подошвы: BYLAYER"), std::wstring::npos);
  EXPECT_NE(printed.find(L"точка 3:  X= 20.0000  Y= 0.0000"), std::wstring::npos);
}

TEST_F(SlopeEditTest, DrawingUsesTheStoredPicture) {
  std::unique_ptr<KxDbSlope2d> s(Band());
  s->setBackgroundFill(1);
  KxTcSlope2dTesting::calculate(*s);
  const auto& ms = s->modelShade();
  kxp::RecordingDraw plan;
  s->worldDraw(&plan);
  // Strokes and dots are two-point polylines sharing one marker; the borders
  // are drawn piece by piece.
  const int twoPoint = ms.longStrokes.length() + ms.shortStrokes.length() + ms.dots.length();
  EXPECT_GE(plan.count(kxp::GiCall::Polyline), twoPoint);
  EXPECT_EQ(plan.count(kxp::GiCall::Shell), ms.fillOutlines.length());
  // The fill takes the background colour of model space; white when plotting.
  ASSERT_GT(ms.fillOutlines.length(), 0);
  ZcColorSettings colors;
  ASSERT_TRUE(zcedGetCurrentColors(&colors));
  const ZcColorSettings saved = colors;
  colors.dwGfxModelBkColor = 0x00302010;  // red 0x10, green 0x20, blue 0x30
  ASSERT_TRUE(zcedSetCurrentColors(&colors));
  ASSERT_TRUE(db->tilemode());
  kxp::RecordingDraw screen;
  s->worldDraw(&screen);
  kxp::RecordingDraw plot;
  plot.drawContext().setPlotGeneration(true);
  s->worldDraw(&plot);
  ZcColorSettings back = saved;
  zcedSetCurrentColors(&back);
  ASSERT_NE(screen.first(kxp::GiCall::Shell), nullptr);
  const ZcCmEntityColor bg = screen.first(kxp::GiCall::Shell)->traits.color;
  EXPECT_EQ(bg.red(), 0x10);
  EXPECT_EQ(bg.green(), 0x20);
  EXPECT_EQ(bg.blue(), 0x30);
  ASSERT_NE(plot.first(kxp::GiCall::Shell), nullptr);
  const ZcCmEntityColor white = plot.first(kxp::GiCall::Shell)->traits.color;
  EXPECT_EQ(white.red(), 255);
  EXPECT_EQ(white.green(), 255);
  EXPECT_EQ(white.blue(), 255);
  // While dragging only the borders.
  kxp::RecordingDraw drag;
  drag.setDragging(true);
  s->worldDraw(&drag);
  EXPECT_EQ(drag.count(kxp::GiCall::Pline), 2);
  EXPECT_EQ(drag.count(kxp::GiCall::Polyline), 0);
  // Shaded: only the fill outlines.
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiShadedDisplay);
  s->worldDraw(&shaded);
  EXPECT_EQ(shaded.count(kxp::GiCall::Pline), ms.fillOutlines.length());
  EXPECT_EQ(shaded.count(kxp::GiCall::Polyline), 0);
  // Crossing borders: a red box and the two borders.
  ZcDbPolyline toe;
  toe.addVertexAt(0, ZcGePoint2d(0, -8));
  toe.addVertexAt(1, ZcGePoint2d(20, 5));
  s->SetPolyline(&toe, false);
  KxTcSlope2dTesting::calculate(*s);
  kxp::RecordingDraw crossed;
  s->worldDraw(&crossed);
  ASSERT_EQ(crossed.count(kxp::GiCall::Polygon), 1);
  EXPECT_EQ(crossed.first(kxp::GiCall::Polygon)->traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(crossed.count(kxp::GiCall::Polyline), 3);  // two crest pieces, one toe piece
  EXPECT_EQ(crossed.count(kxp::GiCall::Shell), 0);
}

TEST_F(SlopeEditTest, StyleDefaultsFilingAndUserList) {
  KxDbSlope2dStyle style;
  EXPECT_EQ(style.backgroundFill(), 1);
  EXPECT_DOUBLE_EQ(style.lengthLong(), 100.0);
  EXPECT_DOUBLE_EQ(style.lengthShort(), 4.0);
  EXPECT_DOUBLE_EQ(style.stepShading(), 2.0);
  ASSERT_EQ(style.displayStyle2dCount(), 4);
  const wchar_t* names[] = {L"Бровка", L"Подошва", L"Короткие штрихи", L"Длинные штрихи"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::wstring(style.displayStyle2dAt(i)->name().GetString()), names[i]);
  // Outside plan view a style without model components answers with the plan ones.
  kxp::RecordingDraw shaded;
  shaded.setRegenType(kZcGiShadedDisplay);
  EXPECT_EQ(style.displayLongTouches(&shaded), style.display2dLongTouches());
  EXPECT_EQ(style.setSlopeType(static_cast<KxDbSlope2d::SlopeType>(4)), Zcad::eInvalidInput);
  EXPECT_EQ(style.setStepShading(0), Zcad::eInvalidInput);
  EXPECT_EQ(style.setLineWeightLong(static_cast<ZcDb::LineWeight>(7)), Zcad::eInvalidInput);

  style.setSlopeType(KxDbSlope2d::kMiningBench);
  style.setLengthLong(-30);
  style.setWeedAngle(0.2);
  const auto bytes = tctest::Filed(style);
  KxDbSlope2dStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(tctest::Filed(back), bytes);
  EXPECT_EQ(back.slopeType(), KxDbSlope2d::kMiningBench);
  // A newer version: refused, nothing changes.
  auto newer = bytes;
  kxp::MemoryDwgFiler headFiler(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(style.KxDbObjectStyle::dwgOutFields(&headFiler), Zcad::eOk);
  const auto head = headFiler.buffer();
  ASSERT_LT(head.size(), newer.size());
  newer[head.size()] = 2;
  KxDbSlope2dStyle untouched;
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.slopeType(), KxDbSlope2d::kReinforced);
  // Damaged copies read with a status (a refused one keeps what it read).
  const auto counts = kxp::testing::mutateRecord(bytes, 1000, tctest::Mutate.seed, [](const auto& damaged) {
    KxDbSlope2dStyle target;
    return kxp::testing::readBytesInto(target, damaged);
  });
  EXPECT_GT(counts.second, 0);
}

// A record that fails to read as a slope style (a table style's record, the
// style's own record cut inside its properties, a newer one) is refused with
// a status and never stops the host, though the records name as owner an
// object the drawing has not read yet, or a node read before that knows
// another style under the record's name.
TEST_F(SlopeEditTest, AStyleRecordThatFailsIsRefusedWithAStatus) {
  const auto Text = [](const std::optional<CString>& message) {
    return ::testing::PrintToString(message ? std::wstring(message->GetString()) : std::wstring());
  };
  ZcDbObjectId unread;
  ASSERT_EQ(db->getZcDbObjectId(unread, true, ZcDbHandle(0x7FFFFFF0ull)), Zcad::eOk);
  auto* node = new KxDbTreeNode(CString(L"Slope styles"), 0);
  ZcDbObjectId nodeId;
  ASSERT_EQ(db->addZcDbObject(nodeId, node), Zcad::eOk);
  node->close();
  auto* mine = new KxDbSlope2dStyle();
  mine->setName(CString(L"Mine"));
  ZcDbObjectId mineId;
  ASSERT_EQ(db->addZcDbObject(mineId, mine), Zcad::eOk);
  mine->close();
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  node->setAt(CString(L"Mine"), mineId, true);
  node->close();

  // A node read before, that knows a style under the name a damaged record
  // carries.
  auto* read = new KxDbTreeNode(CString(L"Read before"), 0);
  ZcDbObjectId readId;
  ASSERT_EQ(db->addZcDbObject(readId, read), Zcad::eOk);
  auto* named = new KxDbSlope2dStyle();
  named->setName(CString(L"Other"));
  ZcDbObjectId namedId;
  ASSERT_EQ(db->addZcDbObject(namedId, named), Zcad::eOk);
  named->close();
  read->setAt(CString(L"Other"), namedId, true);
  read->close();

  // The damaged records, filed as a drawing files them.
  KxDbTableStyle table;
  table.setName(CString(L"Ведомость"));
  table.setOwnerId(unread);
  KxDbSlope2dStyle other;
  other.setName(CString(L"Other"));
  other.setOwnerId(unread);
  const auto full = kxp::testing::filedBytes(other, ZcDb::kFileFiler, db);
  kxp::MemoryDwgFiler head(ZcDb::kFileFiler, db);
  ASSERT_EQ(other.KxDbObjectStyle::dwgOutFields(&head), Zcad::eOk);
  const std::size_t styleEnd = head.buffer().size();  // the slope's version follows
  auto newer = full;
  newer[styleEnd] = 2;
  other.setOwnerId(readId);
  const auto ownedByRead = kxp::testing::filedBytes(other, ZcDb::kFileFiler, db);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"a table style's record", kxp::testing::filedBytes(table, ZcDb::kFileFiler, db)},
      {"cut inside the properties", std::vector<std::uint8_t>(full.begin(), full.begin() + styleEnd + 10)},
      {"a newer version", newer},
      {"cut, owned by a node read before",
       std::vector<std::uint8_t>(ownedByRead.begin(), ownedByRead.begin() + styleEnd + 10)},
  };
  ASSERT_EQ(zcdbOpenObject(mine, mineId, ZcDb::kForWrite), Zcad::eOk);
  for (const Case& c : cases) {
    Zcad::ErrorStatus es = Zcad::eOk;
    const std::optional<CString> abort = kxp::testing::CaptureAbort(
        [&] { es = kxp::testing::readBytesInto(*mine, c.bytes, ZcDb::kFileFiler, db); });
    EXPECT_FALSE(abort.has_value()) << c.what << ": " << Text(abort);
    EXPECT_NE(es, Zcad::eOk) << c.what;
  }
  // Damaged copies of the table style's record: none stops the host.
  const auto tableBytes = cases[0].bytes;
  const std::optional<CString> abort = kxp::testing::CaptureAbort([&] {
    kxp::testing::mutateRecord(tableBytes, 300, tctest::Mutate.seed, [&](const std::vector<std::uint8_t>& bytes) {
      return kxp::testing::readBytesInto(*mine, bytes, ZcDb::kFileFiler, db);
    });
  });
  EXPECT_FALSE(abort.has_value()) << Text(abort);
  mine->close();
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(node->count(), 1);
  EXPECT_EQ(node->at(CString(L"Mine")), mineId);
  node->close();
  ASSERT_EQ(zcdbOpenObject(read, readId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(read->count(), 1);
  EXPECT_EQ(read->at(CString(L"Other")), namedId);
  read->close();
}

TEST_F(SlopeEditTest, StyleUpdateReloadsItsSlopesAndErasingLeavesTheList) {
  auto* style = new KxDbSlope2dStyle();
  style->setSlopeType(KxDbSlope2d::kDesign);
  ZcDbObjectId styleId;
  ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
  style->close();
  const ZcDbObjectId a = kxp::testing::AppendToModelSpace(db, Band());
  const ZcDbObjectId b = kxp::testing::AppendToModelSpace(db, Band());
  for (ZcDbObjectId id : {a, b}) {
    KxDbSlope2d* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite), Zcad::eOk);
    s->setStyleId(styleId);
    s->close();
  }
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(style->referenceEntityCount(), 2);
  style->close();
  KxDbSlope2d* s = nullptr;
  ASSERT_EQ(zcdbOpenObject(s, b, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(s->erase(), Zcad::eOk);
  s->close();
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(style->referenceEntityCount(), 1);
  style->setStepShading(4.0);
  style->close();
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
  style->referenceUpdate();
  style->close();
  ASSERT_EQ(zcdbOpenObject(s, a, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(s->slopeType(), KxDbSlope2d::kDesign);
  EXPECT_DOUBLE_EQ(s->stepShading(), 4.0);
  EXPECT_EQ(s->modelShade().calculated, 1);
  s->close();
  // A slope whose style is erased cannot leave the style's list: erasing it
  // answers eNotApplicable.
  ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForWrite), Zcad::eOk);
  style->erase();
  style->close();
  ASSERT_EQ(zcdbOpenObject(s, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(s->erase(), Zcad::eNotApplicable);
  s->close();
}

TEST_F(SlopeEditTest, DeepCloneCopiesOnlyWithinItsOwnBlock) {
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, Band());
  const ZcDbObjectId other = kxp::testing::AppendToBlock(db, L"SLOPEBLOCK", new ZcDbLine());
  ZcDbObjectId blockId, ownBlock;
  {
    ZcDbLine* line = nullptr;
    ASSERT_EQ(zcdbOpenObject(line, other, ZcDb::kForRead), Zcad::eOk);
    blockId = line->ownerId();
    line->close();
    KxDbSlope2d* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForRead), Zcad::eOk);
    ownBlock = s->ownerId();
    s->close();
  }
  ZcDbObjectIdArray ids;
  ids.append(id);
  for (const ZcDbObjectId& owner : {blockId, ownBlock}) {
    ZcDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects(ids, owner, map), Zcad::eOk);
    ZcDbIdPair pair(id, ZcDbObjectId::kNull, false);
    const bool copied = map.compute(pair) && !pair.value().isNull();
    EXPECT_EQ(copied, owner == ownBlock);
  }
}

}  // namespace
