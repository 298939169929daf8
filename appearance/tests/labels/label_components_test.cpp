// Label components: anchoring and its cycle refusal, placement of lines,
// texts, blocks and leaders from the labelled object's locations, template
// fill, and what they draw.
#include <appearance/KxStSettingsDrawing.h>
#include <appearance/KxStTemplateFill.h>

#include <db/Extents.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/Line.h>
#include <dbent/BlockReference.h>
#include <dbent/MText.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <gi/RecordingDraw.h>
#include <mfc/Utf16.h>
#include <primitives/KxGiWorldDraw.h>
#include <rx/testing/AbortCapture.h>

#include "LabelTestSupport.h"

#include <cmath>
#include <memory>
#include <optional>
#include <numbers>

namespace labeltest {

using kxp::GiCall;

// Adds nothing to the fixture. It gives these tests a suite of their own and serves as the base of
// the block and leader fixtures.
class LabelComponentTest : public LabelFixture {};

// --- anchoring ---

TEST_F(LabelComponentTest, NamesAreUniqueAndNeverTheObjectName) {
  // Default names are a word for the kind and a number counted per word: the leader gets number 1
  // although two texts are already there.
  auto* t1 = Add<KxRsLabelEntityText>();
  auto* t2 = Add<KxRsLabelEntityText>();
  auto* leader = Add<KxRsLabelEntityLeader>();
  EXPECT_EQ(t1->name(), CString(L"Текст.1"));
  EXPECT_EQ(t2->name(), CString(L"Текст.2"));
  EXPECT_EQ(leader->name(), CString(L"Примитив.1"));
  // A component's own name does not clash with itself, so setting it again succeeds. The refusals
  // that follow return 0 and leave the name as it was.
  EXPECT_EQ(t1->setName(CString(L"Текст.1")), 1);
  EXPECT_EQ(t1->setName(CString(KxSt::kLabelAnchorObject)), 0);
  EXPECT_EQ(t1->setName(CString()), 0);
  EXPECT_EQ(t1->setName(CString(L"Текст.2")), 0);
  EXPECT_EQ(t1->name(), CString(L"Текст.1"));
  KxRsLabelEntityText loose;
  EXPECT_EQ(loose.setName(CString(L"Текст.2")), 1);  // no layout to clash with

  // A component outside a layout can take any free-standing name, so the clash shows only in
  // append. A refused component is not taken over, and the caller has to delete it.
  auto* dup = new KxRsLabelEntityText();
  dup->setName(CString(L"Текст.1"));
  EXPECT_EQ(layout().append(dup), 0);
  EXPECT_EQ(layout().count(), 3);
  delete dup;

  EXPECT_EQ(t1->asText(), t1);
  EXPECT_EQ(t1->asLine(), nullptr);
  EXPECT_EQ(leader->asLeader(), leader);
}

TEST_F(LabelComponentTest, AnchorPointFollowsTheKindOfTheAnchor) {
  auto* line = Add<KxRsLabelEntityLine>(L"L");
  auto* other = Add<KxRsLabelEntityText>(L"T");
  auto* block = Add<KxRsLabelEntityBlock>(L"B");
  auto* leader = Add<KxRsLabelEntityLeader>(L"R");
  auto* text = Add<KxRsLabelEntityText>(L"X");
  // A value that no case expects, so the first case shows that choosing an anchor writes the point
  // code.
  text->anchorPoint().setValue(7);
  struct Case {
    const wchar_t* anchor;
    // The order of the cases matters. A line sets 0, a text 3 and a block 12, but a leader leaves
    // the code alone, so the 12 expected for it is the one left by the block before.
    std::uint32_t code;
  } cases[] = {{L"L", 0}, {L"T", 3}, {L"B", 12}, {L"R", 12}, {KxSt::kLabelAnchorObject, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.anchor).GetString());
    ASSERT_EQ(text->setAnchorEntity(CString(c.anchor)), 1);
    EXPECT_EQ(text->anchorPoint().value(), c.code);
  }
  (void)line, (void)other, (void)block, (void)leader;
}

TEST_F(LabelComponentTest, AnchorCyclesAndSelfAnchorsAreRefused) {
  auto* t1 = Add<KxRsLabelEntityText>(L"T1");
  auto* t2 = Add<KxRsLabelEntityText>(L"T2");
  auto* line = Add<KxRsLabelEntityLine>(L"L");
  ASSERT_EQ(t1->setAnchorEntity(CString(L"T2")), 1);
  EXPECT_EQ(t2->setAnchorEntity(CString(L"T1")), 0);
  // A refused anchor leaves the old one in place, here the labelled object.
  EXPECT_EQ(t2->anchorEntity().value(), CString(KxSt::kLabelAnchorObject));
  EXPECT_EQ(t2->setAnchorEntity(CString(L"T2")), 0);  // itself
  EXPECT_EQ(t1->setAnchorEntity(CString(L"nobody")), 0);

  // A line whose unused end still names T1 is followed by the check.
  line->endPointAnchorEntity().setValue(CString(L"T1"));
  // The chain would run T2, L, T1 and back to T2. The line's end anchor counts even though the
  // line does not use it.
  EXPECT_EQ(t2->setAnchorEntity(CString(L"L")), 0);
  EXPECT_EQ(line->isAnchor(CString(L"T1")), 1);
  EXPECT_EQ(t2->isNameUsed(), 1);

  // A cycle that a damaged drawing carries is answered, not recursed.
  t2->anchorEntity().setValue(CString(L"T1"));
  // Writing the property directly goes round the check in setAnchorEntity, so T1 and T2 now name
  // each other. Locating a point, building the entity and checking an anchor must all still come
  // to an end.
  EXPECT_TRUE(IsNoPoint(t1->acadTextPointLocation()));
  EXPECT_EQ(t1->acadEntity(), nullptr);
  EXPECT_EQ(t1->checkAnchor(CString(L"Z")), 0);
  KxRsLabelEntityLine* self = Add<KxRsLabelEntityLine>(L"S");
  // The shortest cycle: a line whose start is anchored to itself.
  self->startPointAnchorEntity().setValue(CString(L"S"));
  EXPECT_EQ(self->acadEntity(), nullptr);
}

// Anchors are stored by name. Renaming does not update them, while removeAt resets those that name
// the removed component to the labelled object.
TEST_F(LabelComponentTest, RemovingAnAnchorReleasesItsUsers) {
  auto* line = Add<KxRsLabelEntityLine>(L"L");
  auto* text = Add<KxRsLabelEntityText>(L"T");
  ASSERT_EQ(text->setAnchorEntity(CString(L"L")), 1);
  ASSERT_EQ(line->setName(CString(L"L2")), 1);
  EXPECT_EQ(text->anchorEntity().value(), CString(L"L"));  // renames leave anchors
  // The old name has to be restored first, or the removal would not match what the text still
  // holds.
  ASSERT_EQ(line->setName(CString(L"L")), 1);
  EXPECT_EQ(layout().removeAt(CString(L"L")), 1);
  EXPECT_EQ(layout().count(), 1);
  EXPECT_EQ(text->anchorEntity().value(), CString(KxSt::kLabelAnchorObject));
  EXPECT_EQ(text->anchorPoint().value(), 0u);
  EXPECT_EQ(layout().removeAt(CString(L"L")), 0);
}

// --- line ---

TEST_F(LabelComponentTest, DefaultLineRunsOneScaledUnitAlongTheReference) {
  kxobSetOutputScale(2.0, db);
  answers().direction = ZcGeVector2d(0, 1);
  auto* line = Add<KxRsLabelEntityLine>();
  // The output scale is 2 but the layout does not use it yet, so the length stays 1 and the end
  // lies at 20 + 1. With the switch on it is 20 + 2.
  ExpectPoint(line->acadEndPointLocation(), 10, 21);
  layout().useScale().setValue(1);
  ExpectPoint(line->acadStartPointLocation(), 10, 20);
  ExpectPoint(line->acadEndPointLocation(), 10, 22);
  ExpectPoint(line->acadMiddlePointLocation(), 10, 21);
  // For a line, code 2 is the end. Code 3 is not a location of a line and gives the no-point
  // value.
  ExpectPoint(line->acadPointLocation(2), 10, 22);
  EXPECT_TRUE(IsNoPoint(line->acadPointLocation(3)));
  // The difference of the two points, not a unit vector: its length is the scaled length 2.
  const ZcGeVector2d d = line->acadDirection();
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_NEAR(d.y, 2, 1e-12);
}

TEST_F(LabelComponentTest, LineOffsetsAndReversedGraph) {
  auto* line = Add<KxRsLabelEntityLine>();
  line->startPointXOffset().setValue(1);
  line->startPointYOffset().setValue(2);
  line->endPointXOffset().setValue(100);  // ignored by a free end
  line->endPointYOffset().setValue(100);
  line->length().setValue(5);
  line->angle().setValue(std::numbers::pi / 2);
  // The start is (10, 20) moved by (1, 2). The free end is the start plus length 5 at 90 degrees,
  // so (11, 27).
  ExpectPoint(line->acadStartPointLocation(), 11, 22);
  ExpectPoint(line->acadEndPointLocation(), 11, 27);
  // On a reversed graph the start is 10 - 1 = 9 with y unchanged, and the free vector points down:
  // 22 - 5 = 17.
  answers().reversed = 1;
  ExpectPoint(line->acadStartPointLocation(), 9, 22);  // X offset reversed, Y kept
  ExpectPoint(line->acadEndPointLocation(), 9, 17);    // free vector reversed

  // An anchored end that cannot be located hides the line.
  line->useEndPointAnchor().setValue(1);
  // The answers hold no location 5, so the end has no place. No entity is built and nothing is
  // drawn, instead of a line to a meaningless point.
  line->endPointAnchorPoint().setValue(5);
  EXPECT_EQ(line->acadEntity(), nullptr);
  EXPECT_TRUE(IsNoPoint(line->acadMiddlePointLocation()));
  kxp::RecordingDraw rec;
  line->drawEntity(&rec, nullptr, nullptr, 0);
  EXPECT_EQ(rec.count(GiCall::Polyline), 0);

  // Both ends at the same place: direction (1, 0), then turned by the
  // feature data's rotation like any other direction of the line.
  answers().points[5] = ZcGePoint2d(9, 22);
  // The end now counts as anchored, so its offsets of 100 would apply. They are cleared to bring
  // it onto the start.
  line->endPointXOffset().setValue(0);
  line->endPointYOffset().setValue(0);
  const ZcGeVector2d d = line->acadDirection();
  EXPECT_DOUBLE_EQ(d.x, 1);
  EXPECT_DOUBLE_EQ(d.y, 0);
  line->startPointXOffset().setValue(0);
  line->startPointYOffset().setValue(0);
  answers().points[5] = ZcGePoint2d(10, 20);  // where location 0 lies
  layout().featureData().setRotation(std::numbers::pi / 2);
  ExpectPoint(line->acadStartPointLocation(), 10, 20);
  ExpectPoint(line->acadEndPointLocation(), 10, 20);
  // The fallback direction (1, 0) is turned by 90 degrees to (0, 1), while both points stay where
  // they were.
  const ZcGeVector2d turned = line->acadDirection();
  EXPECT_NEAR(turned.x, 0, 1e-12);
  EXPECT_NEAR(turned.y, 1, 1e-12);
}

TEST_F(LabelComponentTest, DraggedLineMovesOnlyWhenDrawnAsComposed) {
  auto* line = Add<KxRsLabelEntityLine>();
  // The drag vector is stored but has no effect until the style's dragged state draws the text as
  // composed. Then (3, 4) is added to both ends, and the line keeps its length of 1.
  layout().featureData().setDraggedParams(1, ZcGeVector2d(3, 4));
  ExpectPoint(line->acadStartPointLocation(), 10, 20);
  style->draggedState().textDrawAsComposed().setValue(1);
  ExpectPoint(line->acadStartPointLocation(), 13, 24);
  ExpectPoint(line->acadEndPointLocation(), 14, 24);
}

TEST_F(LabelComponentTest, LineDrawsOneTwoPointPolylineInItsResolvedTraits) {
  auto* line = Add<KxRsLabelEntityLine>();
  ZcCmColor red;
  red.setRGB(255, 0, 0);
  line->color().setValue(red);
  kxp::RecordingDraw rec;
  layout().drawLayout(&rec, nullptr);
  ASSERT_EQ(rec.count(GiCall::Polyline), 1);
  const kxp::RecordedCall* call = rec.first(GiCall::Polyline);
  ASSERT_EQ(call->points.size(), 2u);
  EXPECT_DOUBLE_EQ(call->points[1].x, 11);
  EXPECT_EQ(call->traits.color.red(), 255);
  EXPECT_EQ(call->marker, -1);
  // acadEntity hands out a new entity that the caller must delete.
  std::unique_ptr<ZcDbEntity> entity(line->acadEntity());
  ASSERT_NE(ZcDbLine::cast(entity.get()), nullptr);

  // An invisible component is skipped by drawLayout without any call for its line.
  line->visibility().setValue(0);
  kxp::RecordingDraw none;
  layout().drawLayout(&none, nullptr);
  EXPECT_EQ(none.count(GiCall::Polyline), 0);
}

// --- text ---

TEST_F(LabelComponentTest, TextOffsetsFlipAndDragging) {
  kxobSetOutputScale(2.0, db);
  layout().useScale().setValue(1);
  auto* text = Add<KxRsLabelEntityText>();
  text->offsetX().setValue(1);
  text->offsetY().setValue(1);
  // Offsets of 1 at scale 2 move the text by 2 each way. The flip turns only the y offset round:
  // 20 - 2 = 18.
  ExpectPoint(text->acadTextPointLocation(), 12, 22);
  layout().featureData().setIsFlipped(1);
  ExpectPoint(text->acadTextPointLocation(), 12, 18);  // to the right
  // The drag vector is added as it stands, not scaled: 12 + 5 and 22 + 5.
  layout().featureData().setDraggedParams(1, ZcGeVector2d(5, 5));
  ExpectPoint(text->acadTextPointLocation(), 17, 27);  // dragged: not flipped

  answers().points.clear();
  EXPECT_TRUE(IsNoPoint(text->acadTextPointLocation()));
  EXPECT_EQ(text->acadEntity(), nullptr);
}

TEST_F(LabelComponentTest, FlippedLabelExchangesTopAndBottomRows) {
  // Switched off so that the readability turn cannot change the attachment as well.
  layout().planReadableText().setValue(0);
  auto* text = Add<KxRsLabelEntityText>();
  layout().featureData().setIsFlipped(1);
  struct Case {
    // The component counts from 0, the host from 1. Attachment 0 would be host 1, top left, and
    // becomes 7, bottom left; 8 goes from 9 to 3. The middle row stays: 3 gives 4, and 4 gives 5.
    std::uint32_t attachment;
    int host;
  } cases[] = {{0, 7}, {3, 4}, {8, 3}, {4, 5}};
  for (const Case& c : cases) {
    text->attachment().setValue(c.attachment);
    std::unique_ptr<ZcDbEntity> entity(text->acadEntity());
    auto* m = ZcDbMText::cast(entity.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->attachment(), c.host) << c.attachment;
  }
}

TEST_F(LabelComponentTest, ReadabilityTurnsTextsPointingBackwards) {
  auto* text = Add<KxRsLabelEntityText>();
  text->attachment().setValue(0);  // host 1, top left
  struct Case {
    double degrees;
    // The samples fix the range only roughly: 100 and 260 degrees are still left alone, 111 and
    // 180 are turned. A text slightly past the vertical therefore keeps its direction.
    bool reversed;
  } cases[] = {{180, true}, {100, false}, {260, false}, {0, false}, {111, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    const double a = c.degrees * std::numbers::pi / 180;
    answers().direction = ZcGeVector2d(std::cos(a), std::sin(a));
    std::unique_ptr<ZcDbEntity> entity(text->acadEntity());
    auto* m = ZcDbMText::cast(entity.get());
    ASSERT_NE(m, nullptr);
    const ZcGeVector3d d = m->direction();
    EXPECT_NEAR(d.x, c.reversed ? -std::cos(a) : std::cos(a), 1e-9);
    EXPECT_NEAR(d.y, c.reversed ? -std::sin(a) : std::sin(a), 1e-9);
    // Turning the text by half a circle about its anchor would move it to the other side.
    // Exchanging 1, top left, for 9, bottom right, keeps it over the same area.
    EXPECT_EQ(m->attachment(), c.reversed ? 9 : 1);
  }
  // The same exchange for single values: the centre maps to itself, and top centre (2) goes to
  // bottom centre (8).
  EXPECT_EQ(KxRsLabelEntityText::convertAttachmentPointForReadable(ZcDbMText::kMiddleCenter), 5);
  EXPECT_EQ(KxRsLabelEntityText::convertAttachmentPointForReadable(ZcDbMText::kTopCenter), 8);
  EXPECT_EQ(KxRsLabelEntityText::convertAttachmentPointFromKxToAc(KxSt::kTextAttachmentBottomRight), 9);
}

TEST_F(LabelComponentTest, AnchorPointsOfATextAreTheCornersOfItsBox) {
  auto* text = Add<KxRsLabelEntityText>();
  text->contents().setValue(CString(L"Abc 123"));
  // Puts the lower left corner of the box on the anchor (10, 20), so the other points follow by
  // adding the width and height.
  text->attachment().setValue(KxSt::kTextAttachmentBottomLeft);
  std::unique_ptr<ZcDbEntity> entity(text->acadEntity());
  auto* m = ZcDbMText::cast(entity.get());
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m->textHeight(), 2.6, 1e-12);
  const double w = m->actualWidth(), h = m->actualHeight();
  ASSERT_GT(w, 0);
  ExpectPoint(text->acadPointLocation(9), 10, 20);
  ExpectPoint(text->acadPointLocation(5), 10 + w, 20 + h);
  ExpectPoint(text->acadPointLocation(7), 10 + w / 2, 20 + h / 2);
  // A text has no location 12 of its own and answers with the origin, not with the no-point value.
  // For a block the same code gives the insertion point.
  ExpectPoint(text->acadPointLocation(12), 0, 0);
  EXPECT_NEAR(text->acadTextWidth(), w, 1e-9);

  // A second text anchored to the first one's top right corner.
  auto* next = Add<KxRsLabelEntityText>();
  ASSERT_EQ(next->setAnchorEntity(text->name()), 1);
  // Set after the anchor, because setAnchorEntity has just put the code to 3.
  next->anchorPoint().setValue(5);
  ExpectPoint(next->acadTextPointLocation(), 10 + w, 20 + h);
}

TEST_F(LabelComponentTest, EmptyTextIsNeitherPlacedNorMeasured) {
  auto* text = Add<KxRsLabelEntityText>();
  text->contents().setValue(CString());
  EXPECT_EQ(text->acadEntity(), nullptr);
  EXPECT_EQ(text->acadEntityLocal(), nullptr);
  EXPECT_DOUBLE_EQ(text->acadTextWidth(), 0.0);
  EXPECT_TRUE(IsNoPoint(text->acadPointLocation(3)));
  kxp::RecordingDraw rec;
  layout().drawLayout(&rec, nullptr);
  // Not a single call is expected, so an empty text draws neither a border nor a mask.
  EXPECT_EQ(rec.calls().size(), 0u);
}

TEST_F(LabelComponentTest, BorderAndMaskSurroundTheTextExtents) {
  auto* text = Add<KxRsLabelEntityText>();
  text->contents().setValue(CString(L"ВУ 12"));
  text->borderVisibility().setValue(1);
  text->maskVisibility().setValue(1);
  // With the wipeout off, the mask is filled in its own colour, which the test can recognise by
  // its index.
  text->maskWipeout().setValue(0);
  text->borderGap().setValue(0.5);
  std::unique_ptr<ZcDbEntity> entity(text->acadEntity());
  auto* m = ZcDbMText::cast(entity.get());
  ASSERT_NE(m, nullptr);
  // The size is taken from an entity built separately, as the recorded calls do not give it.
  const double w = m->actualWidth(), h = m->actualHeight();

  kxp::RecordingDraw rec;
  layout().drawLayout(&rec, nullptr);
  const kxp::RecordedCall* mask = rec.first(GiCall::Polygon);
  ASSERT_NE(mask, nullptr);
  double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
  // The mask's extent comes from its world points. The gap of 0.5 is added on each side, so the
  // mask is w + 1 wide and h + 1 high.
  for (const ZcGePoint3d& p : mask->worldPoints) {
    lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
    hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
  }
  // Middle centre attachment at (10, 20).
  EXPECT_NEAR(lo[0], 10 - w / 2 - 0.5, 1e-9);
  EXPECT_NEAR(hi[0], 10 + w / 2 + 0.5, 1e-9);
  EXPECT_NEAR(lo[1], 20 - h / 2 - 0.5, 1e-9);
  EXPECT_NEAR(hi[1], 20 + h / 2 + 0.5, 1e-9);
  EXPECT_EQ(mask->traits.color.colorIndex(), 1);  // the mask colour, not a wipeout
  EXPECT_EQ(rec.count(GiCall::Polyline), 4);       // the border
  EXPECT_GT(rec.count(GiCall::Text) + rec.count(GiCall::StyledText), 0);

  // In the dragged form (flag 1) neither is drawn.
  kxp::RecordingDraw dragged;
  text->drawEntity(&dragged, nullptr, nullptr, 1);
  EXPECT_EQ(dragged.count(GiCall::Polygon), 0);
  EXPECT_EQ(dragged.count(GiCall::Polyline), 0);

  // The capture receives the text whole.
  KxGiWorldDraw capture;
  // With the border and mask off, the text is the only entity that the capture should hold.
  text->borderVisibility().setValue(0);
  text->maskVisibility().setValue(0);
  layout().drawLayout(&capture, nullptr);
  ZcDbVoidPtrArray list;
  capture.entityArray(list);
  ASSERT_EQ(list.length(), 1);
  std::unique_ptr<ZcDbEntity> captured(static_cast<ZcDbEntity*>(list[0]));
  auto* got = ZcDbMText::cast(captured.get());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(CString(got->contentsConst()), CString(L"ВУ 12"));
}

// --- drawing rules shared by the components ---

TEST_F(LabelComponentTest, LayerPlotAndCurvedTextRules) {
  ZcDbObjectId layerA, layerB;
  {
    // Each record is closed once it has been added, and the table at the end of the block. Left
    // open, they could not be opened again by the drawing code.
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    for (auto [name, id] : {std::pair{L"A", &layerA}, std::pair{L"B", &layerB}}) {
      auto* record = new ZcDbLayerTableRecord();
      record->setName(name);
      ZcCmColor green;
      green.setColorIndex(3);
      record->setColor(green);
      ASSERT_EQ(table->add(*id, record), Zcad::eOk);
      record->close();
    }
    table->close();
  }
  auto* line = Add<KxRsLabelEntityLine>();
  ZcDbLine labelEntity(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  labelEntity.setDatabaseDefaults(db);
  labelEntity.setLayer(layerA);

  // Layout on layer "0": the label entity's layer; by-layer colour from it.
  kxp::RecordingDraw onEntityLayer;
  layout().drawLayout(&onEntityLayer, &labelEntity);
  ASSERT_EQ(onEntityLayer.count(GiCall::Polyline), 1);
  // The layout is on layer "0", so the component takes over the label entity's layer, and its
  // by-layer colour is that layer's green.
  EXPECT_EQ(onEntityLayer.first(GiCall::Polyline)->traits.layer, layerA);
  EXPECT_EQ(onEntityLayer.first(GiCall::Polyline)->traits.color.colorIndex(), 3);

  layout().layer().setValue(layerB);
  kxp::RecordingDraw onLayoutLayer;
  layout().drawLayout(&onLayoutLayer, &labelEntity);
  ASSERT_EQ(onLayoutLayer.count(GiCall::Polyline), 1);
  // A layout with a layer of its own is drawn there, whatever the layer of the label entity.
  EXPECT_EQ(onLayoutLayer.first(GiCall::Polyline)->traits.layer, layerB);

  ZcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(zcdbOpenObject(record, layerB, ZcDb::kForWrite), Zcad::eOk);
  // Only the layout's layer is switched off; the entity's layer A stays on. Nothing is drawn, so
  // the resolved layer decides.
  record->setIsOff(true);
  record->close();
  kxp::RecordingDraw off;
  layout().drawLayout(&off, &labelEntity);
  EXPECT_EQ(off.calls().size(), 0u);

  // Back to layer "0", and with it to the visible layer A. Otherwise the layer that is off would
  // hide the line and the plot test would prove nothing.
  layout().layer().setValue(db->layerZero());
  line->isPlotGeneration().setValue(0);
  kxp::RecordingDraw plot;
  plot.drawContext().setPlotGeneration(true);
  layout().drawLayout(&plot, &labelEntity);
  EXPECT_EQ(plot.count(GiCall::Polyline), 0);
  kxp::RecordingDraw screen;
  layout().drawLayout(&screen, &labelEntity);
  EXPECT_EQ(screen.count(GiCall::Polyline), 1);

  // Curved text needs both switches and no turn of its own.
  auto* text = Add<KxRsLabelEntityText>();
  text->allowCurvedText().setValue(1);
  // The component's switch alone is not enough; the layout has to allow curved text too.
  EXPECT_EQ(text->isCurvedText(), 0);
  layout().setAllowCurvedText(1);
  EXPECT_EQ(text->isCurvedText(), 1);
  text->angle().setValue(0.1);
  EXPECT_EQ(text->isCurvedText(), 0);
  text->angle().setValue(0);
  // Drawn along the labelled line: characters as separate texts.
  kxp::RecordingDraw curved;
  text->drawEntity(&curved, &labelEntity, &labelEntity, 0);
  // More than one text call shows that the text was split up along the line.
  EXPECT_GT(curved.count(GiCall::Text) + curved.count(GiCall::StyledText), 1);
}

// --- template fill ---

TEST_F(LabelComponentTest, TemplateFieldsAreFilledFromTheFeatureData) {
  auto* text = Add<KxRsLabelEntityText>();
  // Both values are declared, but only the first gets an answer below. The second therefore counts
  // as empty and not as unknown.
  layout().featureData().valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Длина", nullptr), 1, 0, 0);
  layout().featureData().valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Пусто", nullptr), 1, 0, 0);
  answers().values[L"Длина"] = 12.346;
  KxStSettingsDrawing* settings = kxstSettingsDrawing(db);
  ASSERT_NE(settings, nullptr);
  settings->setEmptyValueString(CString(L"-"));

  text->contents().setValue(CString(L"L=<[Длина(P2)]> $"));
  // P2 rounds 12.346 to two decimals, and the dollar sign becomes the diameter sign.
  EXPECT_EQ(text->acadTextContents(), CString(L"L=12.35 Ø"));
  text->contents().setValue(CString(L"a <[Длина(P1)"));
  // A field without its closing bracket is plain text and is copied unchanged.
  EXPECT_EQ(text->acadTextContents(), CString(L"a <[Длина(P1)"));

  struct Case {
    // What an empty value does: 0 removes the field and keeps the text round it, 1 empties the
    // whole text, 2 inserts the drawing's string for empty values, and 3 leaves the field as
    // written.
    int mode;
    const wchar_t* expected;
  } cases[] = {{0, L"x= ;"}, {1, L""}, {2, L"x=- ;"}, {3, L"x=<[Пусто(P2)]> ;"}};
  text->contents().setValue(CString(L"x=<[Пусто(P2)]> ;"));
  for (const Case& c : cases) {
    text->emptyValueMode().setValue(c.mode);
    EXPECT_EQ(text->acadTextContents(), CString(c.expected)) << c.mode;
  }

  text->contents().setValue(CString(L"ВУ <[Следующий счетчик(Sn)]>"));
  settings->setShowBrokenPropertyName(1);
  // This name was never declared, so it is handled as broken and not as empty. The field is shown
  // without its format code, or removed when the setting is off.
  EXPECT_EQ(text->acadTextContents(), CString(L"ВУ <[Следующий счетчик]>"));
  settings->setShowBrokenPropertyName(0);
  EXPECT_EQ(text->acadTextContents(), CString(L"ВУ "));

  CStringArray names, formats;
  text->contents().setValue(CString(L"<[A(P1)]> and <[B]> and <[bad(]>"));
  text->getValueList(names, formats);
  // "<[bad(]>" is not counted, because its format bracket is never closed. The names come without
  // the format; the formats keep the whole field with its brackets.
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[1], CString(L"B"));
  EXPECT_EQ(formats[0], CString(L"<[A(P1)]>"));
  // Adjacent fields both count; an unclosed one ends the scan.
  names.RemoveAll();
  // Both arrays are emptied so that the count of two belongs to the second scan alone.
  formats.RemoveAll();
  text->contents().setValue(CString(L"<[A]><[B]> tail <[C"));
  text->getValueList(names, formats);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[0], CString(L"A"));
  EXPECT_EQ(formats[1], CString(L"<[B]>"));
}

// Stands in for the labelled object: it returns 1 and a ready text for the one name it knows, and
// 0 for the rest.
int StationText(const CString& name, COleVariant& v, const KxStValue*) {
  if (name != L"Пикет") return 0;
  v = COleVariant(CString(L"ПК 3+12"));
  return 1;
}

TEST_F(LabelComponentTest, StationTextAndPropertyFieldsTakeTheirOwnPaths) {
  auto* text = Add<KxRsLabelEntityText>();
  layout().featureData().valueAppend(kxstDefaultValue(KxSt::kValueStation, L"Пикет", nullptr), 1, 0, 0);
  layout().featureData().setFeatureGetValueFunc(&StationText);
  text->contents().setValue(CString(L"<[Пикет]>"));
  EXPECT_EQ(text->acadTextContents(), CString(L"ПК 3+12"));  // inserted as delivered

  // "SD:" and "OD:" names are formatted by the data managers: a property
  // the drawing does not have gives no value object, so the field is shown
  // by its name or removed, whatever the empty-value mode.
  text->emptyValueMode().setValue(3);
  // Mode 3 would leave "(P2)" in place, as in the empty-value cases. Here the field appears
  // without it or vanishes, which shows that the mode is not consulted.
  for (const int show : {1, 0}) {
    kxstSettingsDrawing(db)->setShowBrokenPropertyName(show);
    text->contents().setValue(CString(L"a<[SD:OD:x(P2)]>b<[OD:set:p]>c"));
    EXPECT_EQ(text->acadTextContents(), show ? CString(L"a<[SD:OD:x]>b<[OD:set:p]>c") : CString(L"abc")) << show;
  }
}

// --- block ---

class LabelBlockTest : public LabelComponentTest {
protected:
  // The base comes first: the block definition and the component need the drawing and layout it
  // prepares.
  void SetUp() override {
    LabelComponentTest::SetUp();
    mark = MakeBlock(L"MARK", 4, 10);  // 4 wide, 10 high
    block = Add<KxRsLabelEntityBlock>();
    block->block().setValue(mark);
  }
  ZcDbObjectId mark;
  KxRsLabelEntityBlock* block = nullptr;
};

TEST_F(LabelBlockTest, HeightSetsBothScalesAndAttachmentPlacesTheBox) {
  // The box comes out 3 high, so the block of height 10 gets the scale 3 / 10 = 0.3. The same
  // factor is used across, which makes the width 4 * 0.3 = 1.2.
  EXPECT_NEAR(block->acadBlockScaleHorizontal(), 0.3, 1e-12);
  EXPECT_NEAR(block->acadBlockScaleVertical(), 0.3, 1e-12);
  ExpectPoint(block->acadPointInsertion(), 10, 20);  // attachment 9
  block->attachment().setValue(4);
  // The box is 1.2 by 3: its centre on the anchor.
  ExpectPoint(block->acadPointInsertion(), 9.4, 18.5);
  // Code 7 is the centre, 3 the top left corner and 12 the insertion point. An unknown code such
  // as 200 falls back to the insertion point.
  ExpectPoint(block->acadPointLocation(7), 10, 20);
  ExpectPoint(block->acadPointLocation(3), 9.4, 21.5);
  ExpectPoint(block->acadPointLocation(12), 9.4, 18.5);
  ExpectPoint(block->acadPointLocation(200), 9.4, 18.5);

  // Reversed graph, angle 0: top left behaves as top right.
  block->attachment().setValue(0);
  answers().reversed = 1;
  // The box hangs to the left of and below the anchor: 10 - 1.2 = 8.8 and 20 - 3 = 17.
  ExpectPoint(block->acadPointInsertion(), 8.8, 17);  // the top right corner on the anchor
}

// A block's anchor location follows the same rule as a line's anchored
// start: offsets along and across the anchor direction, the X offset turned
// back on a reversed graph, and a chain through another component.
TEST_F(LabelBlockTest, AnchorLocationFollowsTheLineRule) {
  block->offsetX().setValue(1);
  block->offsetY().setValue(2);
  ExpectPoint(block->acadPointLocation(), 11, 22);
  answers().reversed = 1;
  ExpectPoint(block->acadPointLocation(), 9, 22);
  // Set back so that the chain through the line is tested without the reversal.
  answers().reversed = 0;

  auto* line = Add<KxRsLabelEntityLine>();
  ASSERT_EQ(line->setName(L"L"), 1);
  line->length().setValue(5);
  line->angle().setValue(std::numbers::pi / 2);  // ends at (10, 25)
  ASSERT_EQ(block->setAnchorEntity(L"L"), 1);
  // Must follow setAnchorEntity, which sets the point code to 0 for a line, its start. From the
  // end at (10, 25) the offsets give 25 + 1 and 10 - 2.
  block->anchorPoint().setValue(KxRsLabelEntity::kPointEnd);
  // The line's direction runs up: X offset goes up, Y offset to the left.
  ExpectPoint(block->acadPointLocation(), 8, 26);
  // An anchor that locates nothing gives no point.
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorPoint().setValue(5);
  EXPECT_TRUE(IsNoPoint(block->acadPointLocation()));
}

TEST_F(LabelBlockTest, ScaleFactorsFromStationData) {
  // The scale now comes from the factors and no longer from the height.
  block->useScale().setValue(1);
  block->scaleHorizontal().setValue(1.5);
  block->scaleHorizontalSD().setValue(CString(L"k"));
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 1.5);  // nothing answers
  // The integer answer multiplies the factor: 1.5 * 3 = 4.5. As soon as a real answer exists, it
  // is used instead: 1.5 * 2 = 3.
  answers().stationIntegers[L"k"] = 3;
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 4.5);
  answers().stationDoubles[L"k"] = 2.0;
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 3.0);
  answers().stationDoubles[L"k"] = -1.0;
  // A negative answer is ignored. It does not fall back to the integer 3 either, which would give
  // 4.5.
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 1.5);
  block->useScaleViewSD().setValue(1);
  layout().setViewScaleSD(2.0, 5.0);
  // The view scale multiplies each axis by its own factor: 1.5 * 2 across, and 1 * 5 for the
  // vertical factor left at its default.
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 3.0);
  EXPECT_DOUBLE_EQ(block->acadBlockScaleVertical(), 5.0);
}

TEST_F(LabelBlockTest, RowsOfCopiesAndTheirCountFromStationData) {
  block->count().setValue(3);
  block->step().setValue(5);
  // Each call captures a fresh drawing, so the counts do not add up. Every entity is wrapped
  // before its type is checked, so that other kinds are freed as well.
  auto xs = [&] {
    KxGiWorldDraw capture;
    layout().drawLayout(&capture, nullptr);
    ZcDbVoidPtrArray list;
    capture.entityArray(list);
    std::vector<double> out;
    for (void* p : list) {
      std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(p));
      if (auto* ref = ZcDbBlockReference::cast(e.get()); ref != nullptr) out.push_back(ref->position().x);
    }
    return out;
  };
  // The row is centred on the anchor at x = 10: three copies at a step of 5 start one step before
  // it.
  EXPECT_EQ(xs(), (std::vector<double>{5, 10, 15}));
  block->countSD().setValue(CString(L"n"));
  answers().stationIntegers[L"n"] = 0;
  // A count of 0 from the station data does not empty the row; the component's own count of 3
  // stays in force.
  EXPECT_EQ(xs().size(), 3u);
  answers().stationIntegers[L"n"] = 4;
  // An even count leaves no copy on the anchor. The first lies 1.5 steps before it, at 10 - 7.5 =
  // 2.5.
  EXPECT_EQ(xs(), (std::vector<double>{2.5, 7.5, 12.5, 17.5}));
}

TEST_F(LabelBlockTest, NullOrFlatBlocksDoNotBreakPlacement) {
  // Without a block there is nothing to measure, so neither an insertion point nor an entity is
  // given.
  block->block().setValue(ZcDbObjectId::kNull);
  EXPECT_TRUE(IsNoPoint(block->acadPointInsertion()));
  EXPECT_EQ(block->acadEntity(), nullptr);
  // A block without height keeps scale 1 instead of dividing by zero.
  block->block().setValue(MakeBlock(L"FLAT", 4, 0));
  EXPECT_DOUBLE_EQ(block->acadBlockScaleVertical(), 1.0);
  std::unique_ptr<ZcDbEntity> entity(block->acadEntity());
  EXPECT_NE(entity, nullptr);
  answers().points.clear();
  // The scale does not depend on the location: it is still answered, while the entity, which needs
  // a place, is not built.
  EXPECT_DOUBLE_EQ(block->acadBlockScaleHorizontal(), 1.0);
  EXPECT_EQ(block->acadEntity(), nullptr);
}

// --- leader ---

class LabelLeaderTest : public LabelComponentTest {
protected:
  void SetUp() override {
    LabelComponentTest::SetUp();
    answers().points[0] = ZcGePoint2d(0, 0);    // A
    answers().points[1] = ZcGePoint2d(10, 10);  // B
    leader = Add<KxRsLabelEntityLeader>(L"R");
    // Ties the dragged end to location 1, so the tests move B by changing a single answer.
    leader->draggedPointAnchorPoint().setValue(1);
  }
  KxRsLabelEntityLeader* leader = nullptr;
};

TEST_F(LabelLeaderTest, ShelfLengthAndSide) {
  // No text on the leader: a shelf of length 0 at B.
  ExpectPoint(leader->acadStartPointLocation(), 10, 10);
  ExpectPoint(leader->acadEndPointLocation(), 10, 10);
  // A shelf of length 0 has no direction of its own and answers (1, 0), so that texts placed on it
  // can still be oriented.
  const ZcGeVector2d d = leader->acadDirection();
  EXPECT_DOUBLE_EQ(d.x, 1);
  EXPECT_DOUBLE_EQ(d.y, 0);

  leader->useTextWidth().setValue(0);
  kxobSetOutputScale(2.0, db);
  layout().useScale().setValue(1);
  // With the text width off, the shelf has its own length of 10, scaled by 2: from 10 to 30. Code
  // 1 is the middle, at 20.
  ExpectPoint(leader->acadEndPointLocation(), 30, 10);
  ExpectPoint(leader->acadPointLocation(1), 20, 10);
  EXPECT_TRUE(IsNoPoint(leader->acadPointLocation(3)));
  EXPECT_EQ(leader->needFlipText(), 0);

  // B behind A: the shelf ends at B and texts flip.
  answers().points[1] = ZcGePoint2d(-10, 5);
  // The start stays on the left: the shelf runs from -10 - 20 = -30 to B at -10, so its direction
  // still points to the right.
  ExpectPoint(leader->acadStartPointLocation(), -30, 5);
  ExpectPoint(leader->acadEndPointLocation(), -10, 5);
  EXPECT_EQ(leader->needFlipText(), 1);
  leader->flipReferenceText().setValue(0);
  EXPECT_EQ(leader->needFlipText(), 0);
  // The shelf direction is the reference turned by `angle`; the side still
  // follows B - A against the unturned reference.
  leader->angle().setValue(std::numbers::pi / 2);
  // Turned by 90 degrees, the shelf still ends at B, so its start lies 20 below: 5 - 20 = -15.
  ExpectPoint(leader->acadStartPointLocation(), -10, -15);
  ExpectPoint(leader->acadEndPointLocation(), -10, 5);
  const ZcGeVector2d up = leader->acadDirection();
  EXPECT_NEAR(up.x, 0, 1e-12);
  EXPECT_NEAR(up.y, 20, 1e-12);

  answers().points.erase(1);
  EXPECT_TRUE(IsNoPoint(leader->acadStartPointLocation()));
  EXPECT_EQ(leader->acadEntity(), nullptr);
}

TEST_F(LabelLeaderTest, TextsOnTheLeaderSizeTheShelfAndFollowItsFlip) {
  auto* text = Add<KxRsLabelEntityText>(L"T");
  text->contents().setValue(CString(L"Колодец 12"));
  ASSERT_EQ(text->setAnchorEntity(CString(L"R")), 1);
  EXPECT_EQ(text->anchorPoint().value(), 0u);  // a leader keeps the code
  const double w = text->acadTextWidth();
  ASSERT_GT(w, 0);
  // The shelf takes its length from the text, and the text its place from the shelf. Only the
  // width is needed for the first step, so this does not run in a circle.
  ExpectPoint(leader->acadEndPointLocation(), 10 + w, 10);
  ExpectPoint(text->acadTextPointLocation(), 10, 10);  // shelf start
  EXPECT_EQ(leader->checkAnchor(CString(L"T")), 1);
  // isAnchor looks at the anchors that the leader itself names, and T is not among them.
  // checkAnchor reports T all the same, since T sits on the leader and sizes its shelf.
  EXPECT_EQ(leader->isAnchor(CString(L"T")), 0);

  answers().points[1] = ZcGePoint2d(-10, 5);  // flipped: start and end exchange
  // Code 0 now stands for the shelf's end at B, so the text stays next to the leader line and not
  // at the far end.
  ExpectPoint(text->acadTextPointLocation(), -10, 5);
  text->attachment().setValue(KxSt::kTextAttachmentMiddleLeft);
  std::unique_ptr<ZcDbEntity> entity(text->acadEntity());
  auto* m = ZcDbMText::cast(entity.get());
  ASSERT_NE(m, nullptr);
  // Left becomes right, so the text runs back from B over the shelf instead of across the leader
  // line.
  EXPECT_EQ(m->attachment(), ZcDbMText::kMiddleRight);
}

TEST_F(LabelLeaderTest, DrawsArrowLeaderAndShelfOnly) {
  // There is no text here, so the text width would give a shelf of length 0. The fixed length
  // makes it run from (10, 10) to (20, 10).
  leader->useTextWidth().setValue(0);
  leader->arrowType().setValue(0);
  kxp::RecordingDraw rec;
  layout().drawLayout(&rec, nullptr);
  const auto lines = rec.callsOf(GiCall::Polyline);
  // No polyline leaves A across the reference direction (no construction
  // line); the leader and the shelf are there.
  bool leaderLine = false, shelf = false;
  for (const kxp::RecordedCall* call : lines) {
    // Polylines with another number of points are neither the leader line nor the shelf and are
    // passed over.
    if (call->points.size() != 2u) continue;
    const ZcGePoint3d& p = call->points[0];
    const ZcGePoint3d& q = call->points[1];
    EXPECT_FALSE(p.isEqualTo(ZcGePoint3d(0, 0, 0)) && q.isEqualTo(ZcGePoint3d(0, 20, 0)));
    if (p.isEqualTo(ZcGePoint3d(0, 0, 0)) && q.isEqualTo(ZcGePoint3d(10, 10, 0))) leaderLine = true;
    if (p.isEqualTo(ZcGePoint3d(10, 10, 0)) && q.isEqualTo(ZcGePoint3d(20, 10, 0))) shelf = true;
  }
  EXPECT_TRUE(leaderLine);
  EXPECT_TRUE(shelf);
}

// --- values delivered as text, unlocatable ends, long rows, lost layers ---

int RealAsText(const CString& name, COleVariant& v, const KxStValue*) {
  if (name != L"R") return 0;
  // The variant holds a string although the test below declares the value as a real number.
  v = COleVariant(CString(L"12.5"));
  return 1;
}

// A real value that the object delivers as text goes in as that text:
// formatted as a number, it would read the variant's unused number field
// and show 0.00 for 12.5.
TEST_F(LabelComponentTest, RealValueDeliveredAsTextIsInsertedAsThatText) {
  auto* text = Add<KxRsLabelEntityText>();
  layout().featureData().valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"R", nullptr), 1, 0, 0);
  layout().featureData().setFeatureGetValueFunc(&RealAsText);
  text->contents().setValue(CString(L"r = <[R(P2)]>"));
  // The format P2 is not applied either: it would have given 12.50.
  EXPECT_EQ(text->acadTextContents(), CString(L"r = 12.5"));
}

// The direction of a line is its end minus its start, also when the end
// cannot be located (the no-point value): it then points far down left.
TEST_F(LabelComponentTest, LineDirectionIsEndMinusStartEvenTowardsNoPoint) {
  auto* line = Add<KxRsLabelEntityLine>(L"L");
  line->length().setValue(3);
  const ZcGeVector2d free = line->acadDirection();  // not normalised
  const ZcGePoint2d s0 = line->acadStartPointLocation(), e0 = line->acadEndPointLocation();
  EXPECT_NEAR(free.x, e0.x - s0.x, 1e-9);
  EXPECT_NEAR(free.y, e0.y - s0.y, 1e-9);
  // The free vector has length 3; a normalised one would have length 1 and fail here.
  EXPECT_GT(free.length(), 1.5);
  line->useEndPointAnchor().setValue(1);
  line->endPointAnchorPoint().setValue(7);  // a location the object does not offer
  const ZcGeVector2d d = line->acadDirection();
  // The no-point value is -1e20 in both coordinates. Doubles of that size are thousands of units
  // apart, so subtracting the start of 10 is lost in rounding, and the tolerance has to be wide.
  EXPECT_NEAR(d.x, -1e20 - 10.0, 1e6);
  EXPECT_NEAR(d.y, -1e20 - 20.0, 1e6);
}

// A row holds `count` copies, however many.
TEST_F(LabelBlockTest, RowOfCopiesHoldsEveryCopy) {
  block->count().setValue(10001);
  // The small step keeps the whole row within 10 units; only the number of copies matters here.
  block->step().setValue(0.001);
  KxGiWorldDraw capture;
  layout().drawLayout(&capture, nullptr);
  ZcDbVoidPtrArray list;
  capture.entityArray(list);
  int copies = 0;
  for (void* p : list) {
    std::unique_ptr<ZcDbEntity> e(static_cast<ZcDbEntity*>(p));
    if (ZcDbBlockReference::cast(e.get()) != nullptr) ++copies;
  }
  EXPECT_EQ(copies, 10001);
}

// A layer record that does not open while a component is drawn stops the
// host, naming the component's kind.
TEST_F(LabelBlockTest, LayerThatDoesNotOpenStopsTheHost) {
  ZcDbObjectId gone;
  {
    ZcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new ZcDbLayerTableRecord();
    record->setName(L"GONE");
    ASSERT_EQ(table->add(gone, record), Zcad::eOk);
    record->close();
    table->close();
    ZcDbLayerTableRecord* r = nullptr;
    ASSERT_EQ(zcdbOpenObject(r, gone, ZcDb::kForWrite), Zcad::eOk);
    // The id stays non-null after the erase, but the record can no longer be opened in the
    // ordinary way. This differs from a null layer id, which is drawn on layer "0".
    ASSERT_EQ(r->erase(), Zcad::eOk);
    r->close();
  }
  ZcDbLine labelEntity(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));
  labelEntity.setDatabaseDefaults(db);
  auto* line = Add<KxRsLabelEntityLine>();
  auto* text = Add<KxRsLabelEntityText>();
  layout().layer().setValue(gone);
  const struct {
    const KxRsLabelEntity* component;
    // Names the class that stops, so each kind of component must raise its own message. The text
    // has to agree with the one in the component's code.
    const wchar_t* message;
  } cases[] = {{line, L"!KxRsLabelEntityLine@390: "},
               {text, L"!KxRsLabelEntityText@619: "},
               {block, L"!KxRsLabelEntityBlock@588: "}};
  for (const auto& c : cases) {
    kxp::RecordingDraw draw;
    EXPECT_ZCRX_ABORT(c.component->drawEntity(&draw, &labelEntity, nullptr, 0), c.message);
    // The layer is opened before anything is drawn, so no half-drawn component remains.
    EXPECT_EQ(draw.count(GiCall::Polyline), 0);
  }
}

// A label entity made in memory that was never given a layer (generated
// labels, dragged copies) draws its components on layer "0" of the drawing:
// the null layer id does not open, and stopping the host there would end
// the session in ordinary drawing.
TEST_F(LabelComponentTest, LabelEntityWithoutALayerDrawsOnLayerZero) {
  Add<KxRsLabelEntityLine>();
  ZcDbLine labelEntity(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0));  // no drawing, no layer
  // Makes sure that the entity really has no layer; with one, the test would pass without reaching
  // the case.
  ASSERT_TRUE(labelEntity.layerId().isNull());
  kxp::RecordingDraw draw;
  // Catches the stop and returns its message, or nothing if the drawing went through. The message
  // is then shown when the expectation fails.
  const std::optional<CString> abort = kxp::testing::CaptureAbort([&] { layout().drawLayout(&draw, &labelEntity); });
  EXPECT_FALSE(abort.has_value()) << kxp::WideToUtf8(abort.value_or(CString()));
  ASSERT_EQ(draw.count(GiCall::Polyline), 1);
  EXPECT_EQ(draw.first(GiCall::Polyline)->traits.layer, db->layerZero());
}

}  // namespace labeltest
