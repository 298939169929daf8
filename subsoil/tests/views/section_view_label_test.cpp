// Labels of the geology section view: kind, values and anchor read from the
// view at each draw, clipping at the frame, erase and unerase with the
// view's label set, the locked-layer refusal, filing.
#include "GeologySectionViewTesting.h"
#include "GeologyTestSupport.h"

#include "KxDbGeologySectionView.h"
#include "KxDbGeologyViewLabel.h"
#include "KxRsGeologySectionViewLabelSet.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStNoValue.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/GripData.h>
#include <gi/RecordingDraw.h>
#include <ge/Matrix3d.h>
#include <mfc/Variant.h>
#include <primitives/KxObGrips.h>

#include <cstring>
#include <vector>

namespace {

class GeologyViewLabels : public gotest::Drawing {
protected:
  void SetUp() override {
    gotest::Drawing::SetUp();
    auto* view = new KxDbGeologySectionView();
    view->setStationElevation(0, 0, 100, 50);
    viewId = Append(view);
  }
  ZcDbObjectId AddLabel(double station, double elevation) {
    const ZcDbObjectId id =
        Append(new KxDbGeologyViewLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull, {station, elevation}, viewId));
    KxDbGeologySectionView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
    view->labelSet().append(id);
    view->close();
    return id;
  }
  ZcDbObjectIdArray Ids() {
    KxDbGeologySectionView* view = nullptr;
    EXPECT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectIdArray ids = view->labelSet().getLabelsArray();
    view->close();
    return ids;
  }
  ZcDbObjectId viewId;
};

TEST_F(GeologyViewLabels, KindTextsAndClippedValues) {
  KxDbGeologyViewLabel label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, {120, 45.25}, viewId);
  label.setType(static_cast<KxGo::StyleType>(72));
  EXPECT_EQ(label.type(), 73);
  EXPECT_EQ(label.labelTypeString(), CString(L"Подпись окна разреза - пикет-смещение"));
  EXPECT_EQ(label.labeledObjectString(), CString(L"Окно разреза"));

  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  COleVariant value;
  ZcGePoint2d at(1, 1);
  ZcGeVector2d direction;
  // Outside the frame (stations 0 to 100) of a clipping view: nothing.
  label.initLabelDraw(nullptr, view);
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetValue(CString(L"Отметка точки вставки"), value, nullptr), 0);
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetLocation(40, at, nullptr), 0);
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetDirection(direction), 0);
  label.endLabelDraw(nullptr, view);
  // Not clipped: the values, but the anchor is the no-value point outside
  // the frame.
  view->setClipLabels(false);
  label.initLabelDraw(nullptr, view);
  ASSERT_EQ(KxDbGeologyViewLabel::layout_FeatureGetValue(CString(L"Отметка точки вставки"), value, nullptr), 1);
  EXPECT_EQ(value.dblVal, 45.25);
  ASSERT_EQ(KxDbGeologyViewLabel::layout_FeatureGetValue(CString(L"Пикет точки вставки"), value, nullptr), 1);
  EXPECT_FALSE(CString(value.bstrVal).IsEmpty());
  // No section: the element stays unanswered.
  COleVariant untouched(CString(L"—"));
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetValue(CString(L"Номер ИГЭ"), untouched, nullptr), 1);
  EXPECT_EQ(CString(untouched.bstrVal), CString(L"—"));
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetLocation(40, at, nullptr), 1);
  EXPECT_EQ(at, ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue));
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetDirection(direction), 1);
  EXPECT_EQ(direction, ZcGeVector2d(1, 0));
  label.endLabelDraw(nullptr, view);
  EXPECT_EQ(KxDbGeologyViewLabel::layout_data.view, nullptr);
  // Inside the frame the anchor is the view's drawing point (frame at the
  // origin, 0.5 per metre of station).
  KxDbGeologyViewLabel inside(ZcDbObjectId::kNull, ZcDbObjectId::kNull, {40, 10}, viewId);
  inside.initLabelDraw(nullptr, view);
  EXPECT_EQ(KxDbGeologyViewLabel::layout_FeatureGetLocation(40, at, nullptr), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(20, 10)));
  inside.endLabelDraw(nullptr, view);
  view->close();
}

TEST_F(GeologyViewLabels, EraseUneraseAndTheLockedLayer) {
  const ZcDbObjectId a = AddLabel(10, 10), b = AddLabel(20, 20);
  KxDbGeologyViewLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(true), Zcad::eOk);
  label->close();
  EXPECT_EQ(Ids(), ZcDbObjectIdArray{b});
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(label->erase(false), Zcad::eOk);
  label->close();
  EXPECT_EQ(Ids(), (ZcDbObjectIdArray{b, a}));

  // Erasing the view erases its labels and keeps their ids.
  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(view->erase(true), Zcad::eOk);
  view->close();
  ASSERT_EQ(zcdbOpenObject(label, b, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(label->isErased());
  label->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(view->erase(false), Zcad::eOk);
  view->close();
  EXPECT_EQ(Ids(), (ZcDbObjectIdArray{b, a}));

  // The view on a locked layer: the label refuses and stays as it was.
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Геология");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  table->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(view->setLayer(layerId), Zcad::eOk);
  view->close();
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(true), Zcad::eOnLockedLayer);
  EXPECT_FALSE(label->isErased());
  label->close();
  EXPECT_EQ(Ids(), (ZcDbObjectIdArray{b, a}));
}

TEST_F(GeologyViewLabels, FilingVersionsAndDamage) {
  KxDbGeologyViewLabel label(ZcDbObjectId::kNull, ZcDbObjectId::kNull, {12.5, 3.75}, ZcDbObjectId::kNull);
  const auto bytes = kxp::testing::filedBytes(label);
  KxDbGeologyViewLabel back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.placement().station(), 12.5);
  EXPECT_EQ(back.placement().elevation(), 3.75);
  EXPECT_EQ(back.type(), 73);
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  // The own version sits 5 bytes from the end: 2 is refused (the label's
  // base fields read before it stay read), 0 reads no kind.
  auto newer = bytes;
  const std::uint32_t two = 2, zero = 0;
  std::memcpy(newer.data() + newer.size() - 5, &two, 4);
  KxDbGeologyViewLabel refused;
  EXPECT_EQ(kxp::testing::readBytesInto(refused, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(refused.placement().station(), 12.5);
  auto old = bytes;
  std::memcpy(old.data() + old.size() - 5, &zero, 4);
  old.pop_back();
  KxDbGeologyViewLabel legacy;
  EXPECT_EQ(kxp::testing::readBytesInto(legacy, old), Zcad::eOk);
  // Damaged copies are read or refused with a status and never stop the
  // host; what is left files again.
  EXPECT_GT(kxp::testing::mutateRecord(bytes, 200, 2659u,
                                       [](const std::vector<std::uint8_t>& damaged) {
                                         KxDbGeologyViewLabel target;
                                         const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, damaged);
                                         kxp::testing::filedBytes(target);
                                         return es;
                                       })
                .second,
            0);
}

}  // namespace

namespace {

class GeologyViewLabelGrips : public GeologyViewLabels {
protected:
  ZcDbFullSubentPath Path(int index) const {
    return ZcDbFullSubentPath(viewId, ZcDb::kClassSubentType, -(index + 1));
  }
  ZcGePoint2d At(const ZcDbObjectId& id) {
    KxDbGeologyViewLabel* label = nullptr;
    EXPECT_EQ(zcdbOpenObject(label, id, ZcDb::kForRead, true), Zcad::eOk);
    const ZcGePoint2d p(label->placement().station(), label->placement().elevation());
    label->close();
    return p;
  }
};

TEST_F(GeologyViewLabelGrips, LabelGripsMoveOnceAndStayInTheFrame) {
  const ZcDbObjectId a = AddLabel(10, 10), b = AddLabel(20, 20);
  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(view->getGripPointsAtSubentPath(Path(2), grips, 1, 3, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  ASSERT_EQ(view->getGripPointsAtSubentPath(Path(0), grips, 1, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(view->getGripPointsAtSubentPath(Path(0), grips, 1, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(view->getGripPointsAtSubentPath(Path(1), grips, 1, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);
  // Station 10 at 0.5 per metre, elevation 10 at 1 per metre.
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(ZcGePoint3d(5, 10, 0)));
  // Two records of one label move it once: 2 drawing units = 4 m of station.
  ZcDbVoidPtrArray both{grips[0]->appData(), grips[1]->appData()};
  ASSERT_EQ(view->moveGripPointsAtSubentPaths({Path(0)}, both, ZcGeVector3d(2, 1, 0), 0), Zcad::eOk);
  EXPECT_EQ(view->gsMarkerFirst(), -1);
  // Out of the frame: the clipping view keeps the label; unclipped it follows.
  ASSERT_EQ(view->moveGripPointsAtSubentPaths({Path(1)}, {grips[2]->appData()}, ZcGeVector3d(0, 100, 0), 0),
            Zcad::eOk);
  view->setClipLabels(false);
  ASSERT_EQ(view->moveGripPointsAtSubentPaths({Path(0)}, {grips[0]->appData()}, ZcGeVector3d(0, 100, 0), 0),
            Zcad::eOk);
  // Only the records of the given path go.
  view->subentGripStatus(ZcDb::kGripsToBeDeleted, Path(0));
  EXPECT_EQ(KxDbGeologySectionViewTesting::subentGripRecords(*view), 1);
  view->subentGripStatus(ZcDb::kGripsToBeDeleted, ZcDbFullSubentPath());
  EXPECT_EQ(KxDbGeologySectionViewTesting::subentGripRecords(*view), 0);
  for (ZcDbGripData* grip : grips) delete grip;
  view->close();
  EXPECT_TRUE(At(a).isEqualTo(ZcGePoint2d(14, 111)));
  EXPECT_TRUE(At(b).isEqualTo(ZcGePoint2d(20, 20)));
}

TEST_F(GeologyViewLabelGrips, LabelSnapsAndDeletionFromTheLargestIndex) {
  KxDbGeologySectionView* view = nullptr;
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(view->getOsnapPoints(ZcDb::OsnapMode(7), -1, {}, {}, ZcGeMatrix3d(), points, ids),
            Zcad::eNotImplementedYet);
  view->close();
  const ZcDbObjectId l0 = AddLabel(10, 10), l1 = AddLabel(20, 20), l2 = AddLabel(30, 30), l3 = AddLabel(40, 40);
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(view->getOsnapPoints(ZcDb::OsnapMode(7), -2, {}, {}, ZcGeMatrix3d(), points, ids), Zcad::eOk);
  ASSERT_EQ(points.length(), 1);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(10, 20, 0)));
  EXPECT_EQ(view->getOsnapPoints(ZcDb::OsnapMode(1), -2, {}, {}, ZcGeMatrix3d(), points, ids),
            Zcad::eNotImplementedYet);
  ASSERT_EQ(view->deleteSubentPaths({Path(1), Path(3)}), Zcad::eOk);
  view->close();
  EXPECT_EQ(Ids(), (ZcDbObjectIdArray{l0, l2}));
  for (const ZcDbObjectId& id : {l1, l3}) {
    KxDbGeologyViewLabel* label = nullptr;
    ASSERT_EQ(zcdbOpenObject(label, id, ZcDb::kForRead, true), Zcad::eOk);
    EXPECT_TRUE(label->isErased());
    label->close();
  }
}

// Every grip the view hands out draws the glyph of its kind at its point
// along the X axis: square at the position, the lower-right, upper-left and
// upper-right corner triangles at those corners, a diamond at a label.
TEST_F(GeologyViewLabelGrips, GripGlyphsByKind) {
  AddLabel(10, 10);
  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(view->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(view->getGripPointsAtSubentPath(Path(0), grips, 1, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 5);
  const int glyphs[5] = {kKxObGripSquare, kKxObGripCornerLowerRight, kKxObGripCornerUpperLeft,
                         kKxObGripCornerUpperRight, kKxObGripDiamond};
  for (int kind = 0; kind < 5; ++kind) {
    for (const auto type : {ZcDbGripOperations::kWarmGrip, ZcDbGripOperations::kHoverGrip,
                            ZcDbGripOperations::kHotGrip}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " draw type " << static_cast<int>(type));
      ASSERT_NE(grips[kind]->worldDraw(), nullptr);
      kxp::RecordingDraw drawn, expected;
      EXPECT_TRUE(grips[kind]->worldDraw()(grips[kind], &drawn, viewId, type, nullptr, 1.5));
      kxobGripWorldDraw(glyphs[kind], grips[kind]->gripPoint(), &expected, viewId, static_cast<int>(type), nullptr,
                        1.5, ZcGeVector2d(1, 0));
      EXPECT_FALSE(drawn.calls().empty());
      EXPECT_EQ(drawn.dump(), expected.dump());  // calls, points and traits
    }
  }
  // The shapes differ, so a swapped kind would show.
  kxp::RecordingDraw lowerRight, upperRight;
  grips[1]->worldDraw()(grips[1], &lowerRight, viewId, ZcDbGripOperations::kWarmGrip, nullptr, 1.5);
  kxobGripWorldDraw(kKxObGripCornerUpperRight, grips[1]->gripPoint(), &upperRight, viewId, 0, nullptr, 1.5,
                    ZcGeVector2d(1, 0));
  EXPECT_NE(lowerRight.dump(), upperRight.dump());
  view->gripStatus(ZcDb::kGripsToBeDeleted);
  view->subentGripStatus(ZcDb::kGripsToBeDeleted, ZcDbFullSubentPath());
  for (ZcDbGripData* grip : grips) delete grip;
  view->close();
}

// A label refused on a locked layer stays in the drawing with its style
// still counting it; a label erased while its view was held open keeps its
// id in the view, and unerasing it does not list it twice.
TEST_F(GeologyViewLabels, RefusedErasesKeepStyleReferencesAndUneraseListsOnce) {
  const ZcDbObjectId styleId = Add(new KxDbLabelStyle());
  const ZcDbObjectId a =
      Append(new KxDbGeologyViewLabel(styleId, ZcDbObjectId::kNull, {10.0, 10.0}, viewId));
  KxDbGeologySectionView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->labelSet().append(a);
  view->close();
  const auto references = [&] {
    KxDbLabelStyle* style = nullptr;
    EXPECT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
    const int n = style->referenceEntityCount();
    style->close();
    return n;
  };
  ASSERT_EQ(references(), 1);

  // Held open by the caller, the view cannot take the id out.
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  KxDbGeologyViewLabel* label = nullptr;
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(true), Zcad::eOk);
  label->close();
  view->close();
  EXPECT_EQ(Ids(), ZcDbObjectIdArray{a});
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(label->erase(false), Zcad::eOk);
  label->close();
  EXPECT_EQ(Ids(), ZcDbObjectIdArray{a});
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(label->appendStyleReferences(), 1);
  label->close();
  ASSERT_EQ(references(), 1);

  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Закрытый");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  table->close();
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(view->setLayer(layerId), Zcad::eOk);
  view->close();
  ASSERT_EQ(zcdbOpenObject(label, a, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(label->erase(true), Zcad::eOnLockedLayer);
  label->close();
  EXPECT_EQ(references(), 1);
}

}  // namespace
