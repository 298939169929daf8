// The marker style: drawing of every form and shape, sizes, the leader
// attachment outline, copying and filing.
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbMarkerStyle.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <ed/SysVars.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>

#include "AppearanceTestSupport.h"

#include <cmath>
#include <memory>

namespace markertest {

using kxp::GiCall;

class MarkerStyleTest : public sttest::DrawingFixture {
protected:
  void SetUp() override {
    sttest::DrawingFixture::SetUp();
    kxobSetOutputScale(2.0, db);
  }

  // A block "M" holding one line from the origin to (1, 0).
  ZcDbObjectId AddBlock() {
    ZcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* block = new ZcDbBlockTableRecord();
    block->setName(L"M");
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, block), Zcad::eOk);
    table->close();
    auto* line = new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
    block->appendZcDbEntity(line);
    line->close();
    block->close();
    return id;
  }
};

// Where the outline of the marker drawn last lies, seen from `centre` inside
// it: the crossings of segments leaving it along +x, -x, +y and -y.
struct Outline {
  double minX, maxX, minY, maxY;
};
Outline OutlineAround(const KxDbMarkerStyle& style, const ZcGePoint2d& centre) {
  const double far = 1000.0;
  return {style.getAttachmentPointByExtents(centre, centre + ZcGeVector2d(-far, 0)).x,
          style.getAttachmentPointByExtents(centre, centre + ZcGeVector2d(far, 0)).x,
          style.getAttachmentPointByExtents(centre, centre + ZcGeVector2d(0, -far)).y,
          style.getAttachmentPointByExtents(centre, centre + ZcGeVector2d(0, far)).y};
}

// The points of every two-point polyline drawn, in world coordinates.
std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> Segments(const kxp::RecordingDraw& rec) {
  std::vector<std::pair<ZcGePoint3d, ZcGePoint3d>> out;
  for (const auto* call : rec.callsOf(GiCall::Polyline))
    if (call->worldPoints.size() == 2) out.emplace_back(call->worldPoints[0], call->worldPoints[1]);
  return out;
}

TEST_F(MarkerStyleTest, NewStyleDrawsADotInACircleInThePlanComponentsColour) {
  KxDbMarkerStyle style;
  EXPECT_EQ(style.markerType(), KxSt::kMarkerDot);
  EXPECT_EQ(style.additionalMarkerType(), KxSt::kAdditionalMarkerCircle);
  EXPECT_EQ(style.markerForm(), KxSt::kMarkerFormShape);
  EXPECT_DOUBLE_EQ(style.markerSize(), 1.25);
  EXPECT_EQ(style.markerRotationType(), KxSt::kMarkerRotationWorld);
  EXPECT_EQ(style.markerSizeType(), KxSt::kMarkerSizeOutputScale);
  EXPECT_EQ(style.markerRotation(), 0.0);
  EXPECT_EQ(style.useIndividualMarkerRotation(), 0);
  EXPECT_EQ(style.isLeaderAttachmentByExtents(), 0);
  EXPECT_TRUE(style.markerBlock().isNull());
  ASSERT_EQ(style.displayStyle2dCount(), 1);
  ASSERT_EQ(style.displayStyle3dCount(), 1);
  EXPECT_EQ(style.display2dMarker()->name(), CString(L"Маркер"));
  ZcCmColor plan, model;
  plan.setColorIndex(3);
  model.setColorIndex(5);
  style.display2dMarker()->setColor(plan);
  style.display3dMarker()->setColor(model);

  kxp::RecordingDraw rec;
  rec.subEntityTraits().setColor(7);
  EXPECT_EQ(style.drawMarkerAtPosition(&rec, ZcGePoint3d(10, 20, 1), 0.0), 1);
  const auto segments = Segments(rec);
  ASSERT_EQ(segments.size(), 1u);  // the dot
  EXPECT_TRUE(segments[0].first.isEqualTo(ZcGePoint3d(10, 20, 1)));
  EXPECT_TRUE(segments[0].second.isEqualTo(ZcGePoint3d(10, 20, 1)));
  const kxp::RecordedCall* circle = rec.first(GiCall::Circle);
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->radius, 0.625 * 2.0, 1e-12);  // 1.25 x output scale 2, halved
  EXPECT_EQ(circle->traits.colorIndex(), 3);
  EXPECT_EQ(rec.subEntityTraits().color(), 7);  // restored

  // Outside a plan view the model component's colour is used.
  rec.clear();
  rec.setRegenType(kZcGiHideOrShadeCommand);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(10, 20, 1), 0.0);
  ASSERT_NE(rec.first(GiCall::Circle), nullptr);
  EXPECT_EQ(rec.first(GiCall::Circle)->traits.colorIndex(), 5);
  EXPECT_EQ(style.drawMarkerAtPosition(nullptr, ZcGePoint3d::kOrigin, 0.0), 1);
}

TEST_F(MarkerStyleTest, ScaledSizeGivesCrossSquareAndCircle) {
  KxDbMarkerStyle style;
  style.setMarkerType(KxSt::kMarkerCross);
  style.setAdditionalMarkerType(KxSt::kAdditionalMarkerSquare | KxSt::kAdditionalMarkerCircle);
  style.setMarkerSizeType(KxSt::kMarkerSizeScaled);
  style.setMarkerScale(2, 1, 1);
  kxp::RecordingDraw rec;
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 1, 0), 0.0);
  const auto segments = Segments(rec);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_TRUE(segments[0].first.isEqualTo(ZcGePoint3d(3.5, 1, 0)));
  EXPECT_TRUE(segments[0].second.isEqualTo(ZcGePoint3d(-1.5, 1, 0)));
  EXPECT_TRUE(segments[1].first.isEqualTo(ZcGePoint3d(1, 2.25, 0)));
  EXPECT_TRUE(segments[1].second.isEqualTo(ZcGePoint3d(1, -0.25, 0)));
  const auto polylines = rec.callsOf(GiCall::Polyline);
  const kxp::RecordedCall* square = polylines.back();
  ASSERT_EQ(square->worldPoints.size(), 5u);
  EXPECT_TRUE(square->worldPoints[0].isEqualTo(ZcGePoint3d(-0.25, 0.375, 0)));
  EXPECT_TRUE(square->worldPoints[2].isEqualTo(ZcGePoint3d(2.25, 1.625, 0)));
  EXPECT_TRUE(square->worldPoints[4].isEqualTo(square->worldPoints[0]));
  ASSERT_NE(rec.first(GiCall::Circle), nullptr);
  EXPECT_NEAR(rec.first(GiCall::Circle)->radius, 0.625, 1e-12);
  // The outline kept for leaders is the square's, not the cross arms'.
  const Outline outline = OutlineAround(style, ZcGePoint2d(1, 1));
  EXPECT_NEAR(outline.minX, -0.25, 1e-9);
  EXPECT_NEAR(outline.maxX, 2.25, 1e-9);
  EXPECT_NEAR(outline.minY, 0.375, 1e-9);
  EXPECT_NEAR(outline.maxY, 1.625, 1e-9);
  const ZcGePoint2d at = style.getAttachmentPointByExtents(ZcGePoint2d(1, 1), ZcGePoint2d(11, 1));
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(2.25, 1)));
  // A segment that never leaves the outline keeps its start.
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(1, 1), ZcGePoint2d(1.5, 1)).isEqualTo(ZcGePoint2d(1, 1)));
  // Crossing twice: the crossing nearest the target.
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(-5, 1), ZcGePoint2d(11, 1)).isEqualTo(ZcGePoint2d(2.25, 1)));
}

TEST_F(MarkerStyleTest, ShapesTurnWithTheAngleAndTheStylesRotation) {
  struct Case {
    KxSt::MarkerType type;
    std::vector<std::pair<ZcGePoint2d, ZcGePoint2d>> local;  // before turning, h = 0.5
  } cases[] = {
      {KxSt::kMarkerTick, {{{0, 0}, {0, 0.5}}}},
      {KxSt::kMarkerDiagonalCross,
       {{{-1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}},
        {{1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, {-1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}}}},
  };
  const double angle = 0.3, rotation = 0.4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    KxDbMarkerStyle style;
    style.setMarkerType(c.type);
    style.setAdditionalMarkerType(0);
    style.setMarkerSizeType(KxSt::kMarkerSizeAbsolute);
    style.setMarkerSize(1.0);
    style.setMarkerRotation(rotation);
    kxp::RecordingDraw rec;
    style.drawMarkerAtPosition(&rec, ZcGePoint3d(5, 5, 2), angle);
    const auto segments = Segments(rec);
    ASSERT_EQ(segments.size(), c.local.size());
    const double t = angle + rotation;
    auto turn = [&](const ZcGePoint2d& p) {
      return ZcGePoint3d(5 + p.x * std::cos(t) - p.y * std::sin(t), 5 + p.x * std::sin(t) + p.y * std::cos(t), 2);
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_TRUE(segments[i].first.isEqualTo(turn(c.local[i].first)));
      EXPECT_TRUE(segments[i].second.isEqualTo(turn(c.local[i].second)));
    }
    EXPECT_EQ(rec.first(GiCall::Polyline)->traits.fillType, kZcGiFillAlways);
    EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillNever);
  }
}

TEST_F(MarkerStyleTest, UcsAnglesAreTurnedIntoTheWorld) {
  KxDbMarkerStyle style;
  style.setMarkerType(KxSt::kMarkerTick);
  style.setAdditionalMarkerType(0);
  style.setMarkerSizeType(KxSt::kMarkerSizeAbsolute);
  style.setMarkerSize(2.0);
  ZcGeMatrix3d ucs;
  ucs.setToRotation(M_PI / 2, ZcGeVector3d::kZAxis);
  ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
  kxp::RecordingDraw world, inUcs;
  style.drawMarkerAtPosition(&world, ZcGePoint3d::kOrigin, 0.0);
  EXPECT_TRUE(style.setMarkerRotationType(KxSt::kMarkerRotationUcs));
  style.drawMarkerAtPosition(&inUcs, ZcGePoint3d::kOrigin, 0.0);
  zcedSetCurrentUCS(ZcGeMatrix3d::kIdentity);
  const auto a = Segments(world), b = Segments(inUcs);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(a[0].second.isEqualTo(ZcGePoint3d(0, 1, 0)));   // the tick points up
  EXPECT_TRUE(b[0].second.isEqualTo(ZcGePoint3d(-1, 0, 0)));  // turned with the UCS
}

TEST_F(MarkerStyleTest, MarkerSizeLimits) {
  KxDbMarkerStyle style;
  EXPECT_EQ(style.setMarkerSize(-1.0), 0);
  EXPECT_DOUBLE_EQ(style.markerSize(), 1.25);
  EXPECT_EQ(style.setMarkerSize(0.0), 1);
  kxp::RecordingDraw rec;
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 2, 0), 0.0);
  EXPECT_EQ(rec.count(GiCall::Polyline) + rec.count(GiCall::Circle), 0);
  // Per cent of the view: VIEWSIZE / 100 x size / 2.
  resbuf rb{};
  ASSERT_EQ(zcedGetVar(L"VIEWSIZE", &rb), RTNORM);
  const double viewSize = rb.restype == RTREAL ? rb.resval.rreal : rb.resval.rint;
  style.setMarkerSize(10.0);
  style.setMarkerSizeType(KxSt::kMarkerSizeViewPercent);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 2, 0), 0.0);
  ASSERT_NE(rec.first(GiCall::Circle), nullptr);
  EXPECT_NEAR(rec.first(GiCall::Circle)->radius, viewSize / 100 * 10 * 0.5 * 0.5, 1e-9);
}

TEST_F(MarkerStyleTest, BeforeAnyDrawingTheAttachmentIsTheStart) {
  KxDbMarkerStyle style;
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(3, 4), ZcGePoint2d(10, 10)).isEqualTo(ZcGePoint2d(3, 4)));
}

TEST_F(MarkerStyleTest, PointForm) {
  KxDbMarkerStyle style;
  kxp::RecordingDraw rec;
  // A shape first: its circle is the outline.
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(4, 5, 0), 0.0);
  EXPECT_NEAR(style.getAttachmentPointByExtents(ZcGePoint2d(4, 5), ZcGePoint2d(14, 5)).x, 4 + 0.625 * 2, 1e-9);
  rec.clear();
  style.setMarkerForm(KxSt::kMarkerFormPoint);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(4, 5, 0), 0.0);
  EXPECT_EQ(rec.count(GiCall::Draw), 1);
  // The point's extents replace the circle's: a leader leaving the point
  // starts at it.
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(4, 5), ZcGePoint2d(14, 5)).isEqualTo(ZcGePoint2d(4, 5)));
}

TEST_F(MarkerStyleTest, BlockForm) {
  KxDbMarkerStyle style;
  style.setMarkerForm(KxSt::kMarkerFormBlock);
  // No block: nothing drawn, colour as it was.
  kxp::RecordingDraw rec;
  rec.subEntityTraits().setColor(6);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(4, 5, 0), 0.0);
  EXPECT_TRUE(rec.calls().empty());
  EXPECT_EQ(rec.subEntityTraits().color(), 6);

  EXPECT_EQ(style.setMarkerBlock(ZcDbObjectId::kNull), 0);
  EXPECT_EQ(style.setMarkerBlock(db->textstyle()), 0);
  const ZcDbObjectId block = AddBlock();
  ASSERT_EQ(style.setMarkerBlock(block), 1);
  EXPECT_EQ(style.markerBlock(), block);

  // Absolute size: the block is not scaled by the marker size.
  style.setMarkerSizeType(KxSt::kMarkerSizeAbsolute);
  style.setMarkerSize(7.0);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(4, 5, 0), M_PI / 2);
  auto segments = Segments(rec);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].first.isEqualTo(ZcGePoint3d(4, 5, 0)));
  EXPECT_TRUE(segments[0].second.isEqualTo(ZcGePoint3d(4, 6, 0)));
  // The outline is the turned line's: it runs along x = 4 from y = 5 to 6.
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(3, 5.5), ZcGePoint2d(5, 5.5)).isEqualTo(ZcGePoint2d(4, 5.5)));
  EXPECT_TRUE(style.getAttachmentPointByExtents(ZcGePoint2d(3, 6.5), ZcGePoint2d(5, 6.5)).isEqualTo(ZcGePoint2d(3, 6.5)));

  // Scaled size: the marker scale scales the block.
  rec.clear();
  style.setMarkerSizeType(KxSt::kMarkerSizeScaled);
  style.setMarkerScale(3, 3, 3);
  style.drawMarkerAtPosition(&rec, ZcGePoint3d(4, 5, 0), 0.0);
  segments = Segments(rec);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(segments[0].second.isEqualTo(ZcGePoint3d(7, 5, 0)));

  // A capture receives the exploded pieces.
  KxGiWorldDraw capture;
  style.drawMarkerAtPosition(&capture, ZcGePoint3d(4, 5, 0), 0.0);
  ZcDbVoidPtrArray pieces;
  capture.entityArray(pieces);
  ASSERT_EQ(pieces.length(), 1);
  std::unique_ptr<ZcDbEntity> piece(static_cast<ZcDbEntity*>(pieces[0]));
  auto* line = ZcDbLine::cast(piece.get());
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->endPoint().isEqualTo(ZcGePoint3d(7, 5, 0)));
}

// A marker style with every own field away from its default.
void Customise(KxDbMarkerStyle& style, const ZcDbObjectId& block) {
  style.setMarkerType(KxSt::kMarkerTick);
  style.setAdditionalMarkerType(KxSt::kAdditionalMarkerSquare);
  style.setMarkerRotationType(KxSt::kMarkerRotationUcs);
  style.setMarkerRotation(0.75);
  style.setUseIndividualMarkerRotation(1);
  style.setMarkerSizeType(KxSt::kMarkerSizeScaled);
  style.setMarkerSize(3.5);
  style.setMarkerScale(2, 3, 4);
  style.setMarkerForm(KxSt::kMarkerFormBlock);
  if (!block.isNull()) style.setMarkerBlock(block);
  style.setLeaderAttachmentByExtents(0x101);
  style.setName(CString(L"Крест"));
}

void ExpectSameFields(const KxDbMarkerStyle& a, const KxDbMarkerStyle& b) {
  EXPECT_EQ(a.markerType(), b.markerType());
  EXPECT_EQ(a.additionalMarkerType(), b.additionalMarkerType());
  EXPECT_EQ(a.markerRotationType(), b.markerRotationType());
  EXPECT_DOUBLE_EQ(a.markerRotation(), b.markerRotation());
  EXPECT_EQ(a.useIndividualMarkerRotation(), b.useIndividualMarkerRotation());
  EXPECT_EQ(a.markerSizeType(), b.markerSizeType());
  EXPECT_DOUBLE_EQ(a.markerSize(), b.markerSize());
  EXPECT_DOUBLE_EQ(a.markerScale().sx, b.markerScale().sx);
  EXPECT_DOUBLE_EQ(a.markerScale().sy, b.markerScale().sy);
  EXPECT_DOUBLE_EQ(a.markerScale().sz, b.markerScale().sz);
  EXPECT_EQ(a.markerForm(), b.markerForm());
  EXPECT_EQ(a.markerBlock(), b.markerBlock());
  EXPECT_EQ(a.isLeaderAttachmentByExtents(), b.isLeaderAttachmentByExtents());
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.displayStyle2dCount(), b.displayStyle2dCount());
}

TEST_F(MarkerStyleTest, CopyCloneAndCopyFrom) {
  const ZcDbObjectId block = AddBlock();
  KxDbMarkerStyle source;
  Customise(source, block);
  EXPECT_EQ(source.isLeaderAttachmentByExtents(), 1);  // the low byte of 0x101
  kxp::RecordingDraw rec;
  source.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 1, 0), 0.0);
  const ZcGePoint2d inside(1, 1), outside(100, 1);
  ASSERT_FALSE(source.getAttachmentPointByExtents(inside, outside).isEqualTo(inside));

  std::unique_ptr<KxDbMarkerStyle> copy(KxDbMarkerStyle::cast(source.clone()));
  ASSERT_NE(copy, nullptr);
  ExpectSameFields(*copy, source);
  // The outline of the marker drawn last is not copied.
  EXPECT_TRUE(copy->getAttachmentPointByExtents(inside, outside).isEqualTo(inside));
  EXPECT_NE(copy->display2dMarker(), source.display2dMarker());

  KxDbMarkerStyle target;
  EXPECT_EQ(target.copyFrom(nullptr), Zcad::eNullObjectPointer);
  EXPECT_EQ(target.copyFrom(&target), Zcad::eOk);
  KxDbLabelStyle other;
  EXPECT_EQ(target.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(target.markerType(), KxSt::kMarkerDot);
  EXPECT_EQ(target.copyFrom(&source), Zcad::eOk);
  ExpectSameFields(target, source);

  KxDbMarkerStyle data;
  data.copyData(source);
  EXPECT_EQ(data.markerType(), KxSt::kMarkerTick);
  EXPECT_EQ(data.name(), CString());  // the base part is not copied
}

TEST_F(MarkerStyleTest, FilingRoundTrip) {
  KxDbMarkerStyle source;
  Customise(source, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  KxDbMarkerStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eOk);
  ExpectSameFields(read, source);
  EXPECT_EQ(sttest::Filed(read), bytes);
}

// The offset of the marker record: the bytes the object style part files.
std::size_t OwnPartOffset(const KxDbMarkerStyle& style) {
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(style.KxDbObjectStyle::dwgOutFields(&out), Zcad::eOk);
  return out.buffer().size();
}

TEST_F(MarkerStyleTest, NewerVersionIsRefused) {
  KxDbMarkerStyle source;
  Customise(source, ZcDbObjectId::kNull);
  std::vector<std::uint8_t> bytes = sttest::Filed(source);
  const std::size_t at = OwnPartOffset(source);
  ASSERT_LT(at + 4, bytes.size());
  // The version is the first UInt32 of the record; find its byte of value 1.
  std::size_t versionByte = at;
  while (versionByte < at + 8 && bytes[versionByte] != 1) ++versionByte;
  ASSERT_LT(versionByte, at + 8);
  bytes[versionByte] = 2;
  KxDbMarkerStyle read;
  EXPECT_EQ(kxp::testing::readBytesInto(read, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(read.markerType(), KxSt::kMarkerDot);
}

// A cut record fails; the fields read before the cut keep the file's values.
TEST_F(MarkerStyleTest, TruncatedRecordsFailAndKeepWhatWasRead) {
  KxDbMarkerStyle source;
  Customise(source, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    KxDbMarkerStyle read;
    EXPECT_NE(kxp::testing::readBytesInto(read, cut), Zcad::eOk);
    if (n + 1 == bytes.size()) {  // only the last field is missing
      EXPECT_EQ(read.markerType(), KxSt::kMarkerTick);
      EXPECT_DOUBLE_EQ(read.markerSize(), 3.5);
      EXPECT_EQ(read.markerForm(), KxSt::kMarkerFormBlock);
    }
  }
}

TEST_F(MarkerStyleTest, CorruptedRecordsGiveAStatus) {
  KxDbMarkerStyle source;
  Customise(source, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = sttest::Filed(source);
  const auto [accepted, refused] = sttest::Mutate(bytes, 2000, [](const std::vector<std::uint8_t>& bad) {
    KxDbMarkerStyle read;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(read, bad);
    // Whatever was accepted is a drawable style.
    if (es == Zcad::eOk) {
      kxp::RecordingDraw rec;
      read.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 1, 0), 0.0);
    }
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(accepted + refused, 2000);
}

// Any additional bit resets the outline to the position before the frames
// are added, also a bit that draws no frame: the cross's arms never count.
TEST_F(MarkerStyleTest, AnyAdditionalBitMakesTheFramesTheOutline) {
  struct Case {
    unsigned char bits;
    double reach;  // where a leader along +x leaves the outline, from x = 10
  } cases[] = {
      {0, 5.0},    // no frame: the cross's arm end (2 hx)
      {4, 0.0},    // no frame drawn, outline reset to the position
      {1 | 4, 2.5},  // the square's side
      {2, 2.5},    // the circle's box
  };
  for (const Case& c : cases) {
    KxDbMarkerStyle style;
    style.setMarkerType(KxSt::kMarkerCross);
    style.setMarkerSizeType(KxSt::kMarkerSizeAbsolute);
    style.setMarkerSize(5.0);  // hx = hy = 2.5
    style.setAdditionalMarkerType(c.bits);
    kxp::RecordingDraw rec;
    style.drawMarkerAtPosition(&rec, ZcGePoint3d(10, 20, 0), 0.0);
    const ZcGePoint2d at = style.getAttachmentPointByExtents(ZcGePoint2d(10, 20), ZcGePoint2d(30, 20));
    EXPECT_NEAR(at.x, 10 + c.reach, 1e-9) << int(c.bits);
  }
}

// A style read from a record whose component lists are empty has no marker
// component: the marker is drawn in the draw's own colour instead of reading
// a component past the end of an empty list (a crash).
TEST_F(MarkerStyleTest, AStyleWithoutComponentsDrawsInTheDrawsColour) {
  KxDbMarkerStyle source;
  source.deleteDisplayStyles();
  KxDbMarkerStyle read;
  ASSERT_EQ(kxp::testing::readBytesInto(read, sttest::Filed(source)), Zcad::eOk);
  ASSERT_EQ(read.displayStyle2dCount() + read.displayStyle3dCount(), 0);
  EXPECT_EQ(read.display2dMarker(), nullptr);
  EXPECT_EQ(read.display3dMarker(), nullptr);
  kxp::RecordingDraw rec;
  rec.subEntityTraits().setColor(6);
  EXPECT_EQ(read.drawMarkerAtPosition(&rec, ZcGePoint3d(1, 1, 0), 0.0), 1);
  ASSERT_NE(rec.first(GiCall::Circle), nullptr);
  EXPECT_EQ(rec.first(GiCall::Circle)->traits.colorIndex(), 6);
}

}  // namespace markertest
