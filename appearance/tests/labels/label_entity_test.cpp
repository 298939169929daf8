// Label entities: the labeling base (style references, drawing in place with
// selection markers, grip glyphs, filing) and the standalone label (position
// states, overrides, grips, dragged drawing with leader and shelf, filing
// through memory and a real drawing file, damaged records); and an object
// that draws its labels at the stations of a label generator.
#include <appearance/KxDbLabel.h>
#include <appearance/KxDbLabeling.h>
#include <appearance/KxDbMarkerStyle.h>
#include <appearance/KxRsLabel.h>
#include <appearance/KxRsLabelGenerator.h>
#include <appearance/KxRsLabelMarkerFactory.h>
#include <appearance/KxStArrowheads.h>
#include <appearance/KxStPlacement.h>
#include <appearance/KxStNaturalSort.h>
#include <appearance/KxStTemplateFill.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/IdMapping.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/Resbuf.h>
#include <dbent/Line.h>
#include <dbent/MText.h>
#include <ed/SysVars.h>
#include <gi/RecordingDraw.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObGrips.h>
#include <primitives/KxObServices.h>
#include <rx/Abort.h>
#include <rx/testing/AbortCapture.h>

#include "GripGlyphTesting.h"
#include "LabelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace labeltest {

using kxp::GiCall;
using Ids = std::vector<ZcDbObjectId>;

// A label of the tests' own object kind: it connects the answers of the
// label test support, with location 0 at the placement's anchor.
class AnswerLabel : public KxDbLabel {
public:
  using KxDbLabel::KxDbLabel;
  static int AnchorLocation(unsigned long n, ZcGePoint2d& p, const KxRsLabelEntity*) {
    if (n != 0) return 0;
    p = KxStPlacement::location;
    return 1;
  }

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override {
    KxStFeatureData& data = style->layout().featureData();
    data.setFeatureGetLocationFunc(&AnchorLocation);
    data.setFeatureGetDirectionFunc(&Direction);
    data.setFeatureGetValueFunc(&Value);
    data.locationAppend(CString(L"anchor"), 0, 1);
    ++connections;
  }

public:
  int connections = 0;
};

class LabelEntityTest : public LabelFixture {
protected:
  void SetUp() override {
    LabelFixture::SetUp();
    lineId = kxp::testing::AppendToModelSpace(db, new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0)));
  }

  ZcDbObjectId AddStyle(KxDbLabelStyle* s) {
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, s), Zcad::eOk);
    s->close();
    return id;
  }

  // A database label style with `lines` line components and, when given, a
  // text component showing `text`, all anchored to the object.
  ZcDbObjectId MakeStyle(int lines, const wchar_t* text = nullptr) {
    auto* s = new KxDbLabelStyle();
    s->layout().useScale().setValue(0);
    for (int i = 0; i < lines; ++i) s->layout().append(new KxRsLabelEntityLine());
    if (text != nullptr) {
      auto* t = new KxRsLabelEntityText();
      t->setName(CString(L"Значение"));
      t->contents().setValue(CString(text));
      t->height().setValue(2.0);
      s->layout().append(t);
    }
    return AddStyle(s);
  }

  // A label at distance 40 along the line (anchor (40, 0), direction X).
  ZcDbObjectId AddLabel(const ZcDbObjectId& styleId, AnswerLabel** out = nullptr) {
    auto* label = new AnswerLabel(styleId, lineId);
    label->placement().initDistance(40.0);
    const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);
    if (out != nullptr) *out = label;
    return id;
  }

  template <class T>
  T* Open(const ZcDbObjectId& id, ZcDb::OpenMode mode = ZcDb::kForWrite) {
    ZcDbObject* object = nullptr;
    EXPECT_EQ(zcdbOpenObject(object, id, mode), Zcad::eOk);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr && object != nullptr) object->close();
    return typed;
  }

  Ids Users(const ZcDbObjectId& style) {
    auto* object = Open<KxDbStyleObject>(style, ZcDb::kForRead);
    ZcDbObjectIdArray ids;
    object->referenceEntityGetArray(ids);
    object->close();
    return Ids(ids.begin(), ids.end());
  }

  static double ViewSize() {
    resbuf rb{};
    EXPECT_EQ(zcedGetVar(L"VIEWSIZE", &rb), RTNORM);
    return rb.resval.rreal;
  }

  ZcDbObjectId lineId;
};

// --- labeling base ---

TEST_F(LabelEntityTest, StyleReferencesFollowAppendRestyleMarkerAndErase) {
  const ZcDbObjectId a = MakeStyle(1), b = MakeStyle(1);
  ZcDbObjectId markerId;
  auto* marker = new KxDbMarkerStyle();
  ASSERT_EQ(db->addZcDbObject(markerId, marker), Zcad::eOk);
  marker->close();

  auto* loose = new KxDbLabeling(a, markerId, lineId);
  EXPECT_TRUE(Users(a).empty());  // not listed before it is in a drawing
  loose->setUseMarker(0);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, loose);
  EXPECT_EQ(Users(a), Ids{id});
  EXPECT_TRUE(Users(markerId).empty());  // marker off: no reference

  auto* labeling = Open<KxDbLabeling>(id);
  labeling->setStyleId(b);
  labeling->close();
  EXPECT_TRUE(Users(a).empty());
  EXPECT_EQ(Users(b), Ids{id});

  labeling = Open<KxDbLabeling>(id);
  labeling->setUseMarker(1);
  EXPECT_EQ(labeling->appendStyleReferences(), 1);
  EXPECT_EQ(labeling->erase(), Zcad::eOk);
  labeling->close();
  EXPECT_TRUE(Users(b).empty());
  EXPECT_TRUE(Users(markerId).empty());
}

// Ids of a damaged drawing that do not open (here: objects erased behind the
// owner's back) are skipped where they were read from the drawing (the old
// style of a restyled labeling, the owner of an erased style, the name
// helpers); a new style or a child to take over that does not open stops
// the host.
TEST_F(LabelEntityTest, IdsThatDoNotOpenStopTheHostOnlyWhereTheyMustOpen) {
  const ZcDbObjectId gone = MakeStyle(1), b = MakeStyle(1), parentId = MakeStyle(0);
  const auto erase = [&](const ZcDbObjectId& id) {
    auto* object = Open<ZcDbObject>(id);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->erase(), Zcad::eOk);
    object->close();
  };
  // A labeling filed with a style the drawing lost.
  const ZcDbObjectId labelingId = kxp::testing::AppendToModelSpace(db, new KxDbLabeling(gone, lineId));
  erase(gone);
  ZcDbObject* probe = nullptr;
  ASSERT_NE(zcdbOpenObject(probe, gone, ZcDb::kForWrite), Zcad::eOk);

  const auto saved = kxp::SetAbortHook([](const CString& m) { throw kxp::AbortCalled(m); });
  // Restyling leaves the lost style alone and enters the new one.
  auto* labeling = Open<KxDbLabeling>(labelingId);
  ASSERT_NE(labeling, nullptr);
  EXPECT_NO_THROW(labeling->setStyleId(b));
  EXPECT_THROW(labeling->setMarkerStyleId(gone), kxp::AbortCalled);
  EXPECT_NO_THROW(labeling->setMarkerStyleId(ZcDbObjectId::kNull));
  labeling->close();
  EXPECT_EQ(Users(b), Ids{labelingId});

  // A child to take over that does not open stops the host before it is
  // entered in the parent's list.
  auto* parent = Open<KxDbLabelStyle>(parentId);
  ASSERT_NE(parent, nullptr);
  EXPECT_THROW(parent->append(gone, true), kxp::AbortCalled);
  EXPECT_EQ(parent->count(), 0);
  parent->close();

  // A child whose owner is gone erases and unerases without a list to keep.
  const ZcDbObjectId orphanOwner = MakeStyle(0), child = MakeStyle(0);
  auto* childStyle = Open<KxDbLabelStyle>(child);
  ASSERT_NE(childStyle, nullptr);
  childStyle->setOwnerId(orphanOwner);
  childStyle->close();
  erase(orphanOwner);
  childStyle = Open<KxDbLabelStyle>(child);
  EXPECT_NO_THROW(EXPECT_EQ(childStyle->erase(), Zcad::eOk));
  childStyle->close();

  kxp::SetAbortHook(saved);
  // The numbered-name helpers need their container: one that is gone stops
  // the host with the failed-open message.
  EXPECT_ZCRX_ABORT(kxstIsNameExist(gone, CString(L"A")), L"eWasErased");
  EXPECT_ZCRX_ABORT(kxstGetNextName(gone, CString(L"A")), L"eWasErased");
}

TEST_F(LabelEntityTest, DrawInPlaceGivesEachComponentItsSelectionMarker) {
  const ZcDbObjectId styleId = MakeStyle(3);
  auto* style = Open<KxDbLabelStyle>(styleId, ZcDb::kForRead);
  KxStFeatureData& data = style->layout().featureData();
  data.setFeatureGetLocationFunc(&Location);
  data.setFeatureGetDirectionFunc(&Direction);
  data.locationAppend(CString(L"start"), 0, 1);
  KxDbLabeling labeling(styleId, lineId);

  struct Case {
    int oneMarker;
    Adesk::LongPtr markers[3];
    int next;
  } cases[] = {{0, {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2}, INT32_MIN + 3},
               {1, {INT32_MIN, INT32_MIN, INT32_MIN}, INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oneMarker);
    kxp::RecordingDraw rec;
    int next = 0;
    EXPECT_EQ(labeling.drawLabelDefault(&rec, style, nullptr, static_cast<int>(0x80000000u), c.oneMarker, &next),
              Zcad::eOk);
    const auto lines = rec.callsOf(GiCall::Polyline);
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>(lines[i]->traits.selectionMarker), c.markers[i]);
    EXPECT_EQ(next, c.next);
    ExpectPoint(ZcGePoint2d(lines[0]->points[0].x, lines[0]->points[0].y), 10, 20);  // location 0
  }
  style->close();
}

TEST_F(LabelEntityTest, GripGlyphsByKind) {
  // kind -> the glyph drawn, through the grip glyph points of the primitives
  struct Case {
    int kind;
    int glyph;  // -1: nothing drawn
    bool alongRecord;
  } cases[] = {{0, 2, true}, {1, 5, true}, {4, 5, true}, {2, 0, true}, {3, 1, false},
               {5, 0, false}, {6, 0, false}, {7, 3, true}, {8, -1, false}, {-1, -1, false}};
  struct Probe : KxDbLabel {
    static bool Draw(ZcDbGripData* g, ZcGiWorldDraw* w) {
      return grip_worldDraw(g, w, ZcDbObjectId::kNull, ZcDbGripOperations::kWarmGrip, nullptr, 2.0);
    }
  };
  const ZcGeVector2d diagonal(1.0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    KxDbLabelGripAppData data{c.kind, diagonal, ZcGeVector2d()};
    ZcDbGripData grip(ZcGePoint3d(5, 5, 0), &data);
    kxp::RecordingDraw rec;
    EXPECT_EQ(Probe::Draw(&grip, &rec), c.glyph >= 0);
    if (c.glyph < 0) {
      EXPECT_TRUE(rec.calls().empty());
      continue;
    }
    if (c.glyph == 1) {
      EXPECT_GE(rec.count(GiCall::Circle), 1);
      continue;
    }
    ZcGePoint3d expected[4];
    const int n = prtest::GripGlyphPoints(c.glyph, ZcGePoint3d(5, 5, 0), 2.0,
                                       c.alongRecord ? diagonal : ZcGeVector2d(1, 0), expected);
    const kxp::RecordedCall* shape = nullptr;
    for (const kxp::RecordedCall& call : rec.calls())
      if (shape == nullptr && static_cast<int>(call.points.size()) >= n) shape = &call;
    ASSERT_NE(shape, nullptr) << testing::PrintToString(std::wstring(rec.dump()).size());
    ASSERT_GE(static_cast<int>(shape->points.size()), n);
    for (int i = 0; i < n; ++i) EXPECT_TRUE(shape->points[i].isEqualTo(expected[i])) << i;
  }
}

TEST_F(LabelEntityTest, LabelingRecordsOfEveryVersion) {
  ZcDbObjectId markerId;
  auto* marker = new KxDbMarkerStyle();
  ASSERT_EQ(db->addZcDbObject(markerId, marker), Zcad::eOk);
  marker->close();
  const ZcDbObjectId styleId = MakeStyle(1);
  KxDbLabeling source(styleId, markerId, lineId);
  source.setMarkerLeaderAttachment(KxSt::kMarkerLeaderAtOutline);
  const std::vector<std::uint8_t> v2 = sttest::Filed(source);

  KxDbLabeling back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, v2), Zcad::eOk);
  EXPECT_EQ(back.styleId(), styleId);
  EXPECT_EQ(back.labeledObject(), lineId);
  EXPECT_EQ(back.useMarker(), 1);
  EXPECT_EQ(back.markerStyleId(), markerId);
  EXPECT_EQ(back.markerLeaderAttachment(), KxSt::kMarkerLeaderAtOutline);

  // The version sits right after the host entity fields.
  kxp::MemoryDwgFiler host;
  ASSERT_EQ(static_cast<const ZcDbEntity&>(source).ZcDbEntity::dwgOutFields(&host), Zcad::eOk);
  const std::size_t at = host.buffer().size();
  auto withVersion = [&](std::uint32_t version, std::size_t keep) {
    std::vector<std::uint8_t> bytes(v2.begin(), v2.begin() + static_cast<std::ptrdiff_t>(keep));
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(version >> (8 * i));
    return bytes;
  };
  // After the version: the two ids, the marker switch as a Boolean, the
  // marker style and the attachment as one byte.
  {
    kxp::MemoryDwgFiler fields;
    fields.writeHardPointerId(styleId);
    fields.writeSoftPointerId(lineId);
    fields.writeBoolean(1);
    fields.writeHardPointerId(markerId);
    fields.writeUInt8(1);
    EXPECT_EQ(v2.size(), at + 4 + fields.buffer().size());
  }
  // Version 1: style and labelled object only; the marker keeps its defaults.
  kxp::MemoryDwgFiler ids;
  ids.writeHardPointerId(styleId);
  ids.writeSoftPointerId(lineId);
  KxDbLabeling v1;
  ASSERT_EQ(kxp::testing::readBytesInto(v1, withVersion(1, at + 4 + ids.buffer().size())), Zcad::eOk);
  EXPECT_EQ(v1.styleId(), styleId);
  EXPECT_EQ(v1.useMarker(), 0);
  EXPECT_TRUE(v1.markerStyleId().isNull());
  EXPECT_EQ(v1.markerLeaderAttachment(), KxSt::kMarkerLeaderByStyle);
  KxDbLabeling v0;
  EXPECT_EQ(kxp::testing::readBytesInto(v0, withVersion(0, at + 4)), Zcad::eOk);
  EXPECT_TRUE(v0.styleId().isNull());
  KxDbLabeling newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, withVersion(3, v2.size())), Zcad::eMakeMeProxy);
  EXPECT_TRUE(newer.styleId().isNull());
}

// --- standalone label: drawing ---

TEST_F(LabelEntityTest, NewLabelDrawsInPlaceWithMarkersFromOne) {
  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(MakeStyle(3), &label);
  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  EXPECT_EQ(label->isDragged(), 0);
  EXPECT_EQ(label->isFixed(), 0);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(label->worldDraw(&rec));
  EXPECT_EQ(label->connections, 1);
  const auto lines = rec.callsOf(GiCall::Polyline);
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]->traits.selectionMarker, i + 1);
    EXPECT_NEAR(lines[i]->points[0].x, 40.0, 1e-9);  // at the anchor on the line
    EXPECT_NEAR(lines[i]->points[0].y, 0.0, 1e-9);
  }
  EXPECT_EQ(KxStPlacement::isCaсhed, 0);
  label->close();
}

TEST_F(LabelEntityTest, OverridesAndHiddenComponentsApplyByNameWithoutLetterCase) {
  const ZcDbObjectId styleId = MakeStyle(0, L"из стиля");
  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(styleId, &label);
  label = Open<AnswerLabel>(id);
  label->setComponentOverridenText(CString(L"значение"), CString(L"first"));
  label->setComponentOverridenText(CString(L"ЗНАЧЕНИЕ"), CString(L"своя подпись"));
  CStringArray names, texts;
  EXPECT_EQ(label->getComponentOverridens(names, texts), 1);
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_EQ(texts.GetAt(0), CString(L"своя подпись"));
  EXPECT_EQ(label->isComponentOverriden(CString(L"Значение")), 1);
  EXPECT_EQ(label->componentOverridenText(CString(L"нет такого")), CString());
  label->close();

  auto drawnText = [&]() {
    auto* l = Open<AnswerLabel>(id, ZcDb::kForRead);
    KxGiWorldDraw capture(l);
    l->worldDraw(&capture);
    l->close();
    ZcDbVoidPtrArray entities;
    capture.entityArray(entities);
    CString shown;
    for (void* p : entities) {
      auto* e = static_cast<ZcDbEntity*>(p);
      if (auto* m = ZcDbMText::cast(e)) {
        wchar_t* text = m->text();  // a copy the caller frees
        shown = text;
        delete[] text;
      }
      delete e;
    }
    return shown;
  };
  EXPECT_EQ(drawnText(), CString(L"своя подпись"));
  // The style itself is untouched.
  auto* style = Open<KxDbLabelStyle>(styleId, ZcDb::kForRead);
  EXPECT_EQ(style->layout().at(0)->asText()->contents().value(), CString(L"из стиля"));
  style->close();

  label = Open<AnswerLabel>(id);
  label->componentErase(CString(L"ЗНАЧЕНИЕ"));
  label->componentErase(CString(L"значение"));
  CStringArray erased;
  label->getComponentsErased(erased);
  EXPECT_EQ(erased.GetSize(), 1);
  label->close();
  EXPECT_EQ(drawnText(), CString());
  label = Open<AnswerLabel>(id);
  label->removeAllComponentErase();
  label->removeComponentOverride(CString(L"Значение"));
  EXPECT_EQ(label->isAnyComponentOverriden(), 0);
  label->close();
  EXPECT_EQ(drawnText(), CString(L"из стиля"));
}

TEST_F(LabelEntityTest, PositionStatesDragFixAndReset) {
  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(MakeStyle(1), &label);
  label = Open<AnswerLabel>(id);
  label->setOffset(ZcGeVector2d(1e-11, 0));
  EXPECT_EQ(label->isDragged(), 0);
  label->setOffset(ZcGeVector2d(3, 4));
  EXPECT_EQ(label->isDragged(), 1);

  label->setFixed(1);  // the drawing position is kept
  ExpectPoint(label->fixedPosition(), 43, 4);
  label->close();
  // Moving the object moves the anchor, not the pinned label.
  auto* line = Open<ZcDbLine>(lineId);
  line->setStartPoint(ZcGePoint3d(10, 0, 0));
  line->setEndPoint(ZcGePoint3d(110, 0, 0));
  line->close();
  label = Open<AnswerLabel>(id);
  ExpectPoint(label->fixedPosition(), 43, 4);
  label->setFixed(0);
  EXPECT_NEAR(label->offset().x, -7.0, 1e-9);  // 43 - (10 + 40)
  EXPECT_NEAR(label->offset().y, 4.0, 1e-9);
  label->setDraggedPosition(0, ZcGePoint2d(60, 10));
  EXPECT_NEAR(label->offset().x, 10.0, 1e-9);
  label->setIsFliped(1);
  label->setTextAngle(0.5);
  label->setMarkerAngle(0.25);
  label->setLeaderVisible(KxSt::kElementShown);
  label->setComponentOverridenText(CString(L"Значение"), CString(L"x"));
  label->componentErase(CString(L"Другой"));
  label->close();

  // The reset grip: drag, pin, flip and angles go, overrides stay.
  ZcDbGripDataPtrArray grips;
  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  ASSERT_EQ(label->getGripPoints(grips, 0, 0, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  label->close();
  ZcDbGripData* reset = nullptr;
  for (ZcDbGripData* g : grips)
    if (static_cast<KxDbLabelGripAppData*>(g->appData())->kind == 3) reset = g;
  ASSERT_NE(reset, nullptr);
  ASSERT_NE(reset->hotGripFunc(), nullptr);
  EXPECT_EQ(reset->hotGripFunc()(reset, id, 0), ZcDbGripOperations::eGetNewGripPoints);
  kxp::DeleteGripDataArray(grips);
  label = Open<AnswerLabel>(id);
  EXPECT_EQ(label->isDragged(), 0);
  EXPECT_EQ(label->isFliped(), 0);
  EXPECT_EQ(label->textAngle(), 0.0);
  EXPECT_EQ(label->markerAngle(), 0.0);
  EXPECT_EQ(label->isLeaderVisible(), KxSt::kElementByStyle);
  EXPECT_EQ(label->isAnyComponentOverriden(), 1);
  EXPECT_EQ(label->isAnyComponentErased(), 1);
  EXPECT_EQ(label->isOverridenByAnyParam(), 1);
  // The records are freed and the list emptied: a second report frees
  // nothing twice.
  label->gripStatus(ZcDb::kGripsToBeDeleted);
  label->gripStatus(ZcDb::kGripsToBeDeleted);
  label->close();
}

TEST_F(LabelEntityTest, HotGripsPinTheLabelAndLeaveALabelTheyCannotOpen) {
  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(MakeStyle(1), &label);
  label = Open<AnswerLabel>(id);
  label->setOffset(ZcGeVector2d(3, 4));
  label->close();
  KxDbLabelGripAppData pin;
  pin.kind = 4;
  ZcDbGripData grip;
  grip.setAppData(&pin);
  // Pinning keeps the drawing position; a second click unpins.
  EXPECT_EQ(KxDbLabel::hotGripfunc(&grip, id, 0), ZcDbGripOperations::eGetNewGripPoints);
  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  EXPECT_EQ(label->isFixed(), 1);
  ExpectPoint(label->fixedPosition(), 43, 4);
  label->close();
  EXPECT_EQ(KxDbLabel::hotGripfunc(&grip, id, 0), ZcDbGripOperations::eGetNewGripPoints);
  label = Open<AnswerLabel>(id);
  EXPECT_EQ(label->isFixed(), 0);
  // Open for write elsewhere: the click answers 0 and changes nothing.
  EXPECT_EQ(KxDbLabel::hotGripfunc(&grip, id, 0), ZcDbGripOperations::eOk);
  EXPECT_EQ(label->isFixed(), 0);
  label->close();
  // Other kinds do nothing.
  KxDbLabelGripAppData position;
  position.kind = 2;
  grip.setAppData(&position);
  EXPECT_EQ(KxDbLabel::hotGripfunc(&grip, id, 0), ZcDbGripOperations::eOk);
  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  EXPECT_EQ(label->isFixed(), 0);
  EXPECT_NEAR(label->offset().x, 3.0, 1e-9);
  label->close();
}

TEST_F(LabelEntityTest, GripsOfANewLabelAndDraggingThePositionGrip) {
  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(MakeStyle(1), &label);
  const double s = ViewSize() / 80.0;
  ASSERT_GT(s, 0.0);
  label = Open<AnswerLabel>(id);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(label->getGripPoints(grips, 0, 0, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 2);  // anchor and label position; no reset grip
  EXPECT_TRUE(grips[0]->gripPoint().isEqualTo(ZcGePoint3d(40, 0, 0)));
  EXPECT_EQ(static_cast<KxDbLabelGripAppData*>(grips[0]->appData())->kind, 1);
  const ZcGePoint3d position = grips[1]->gripPoint();
  EXPECT_NEAR(position.x, 40.0, 1e-9);
  EXPECT_NEAR(position.y, 1.5 * s, 1e-9);  // to the left of the direction

  ZcDbVoidPtrArray moved;
  moved.append(grips[1]->appData());
  ASSERT_EQ(label->moveGripPointsAt(moved, ZcGeVector3d(5, 0, 0), 0), Zcad::eOk);
  EXPECT_NEAR(label->offset().x, 5.0, 1e-9);
  EXPECT_NEAR(label->offset().y, 1.5 * s, 1e-9);
  // Dragged now: the position grip adds the move to the offset.
  ASSERT_EQ(label->moveGripPointsAt(moved, ZcGeVector3d(1, 2, 0), 0), Zcad::eOk);
  EXPECT_NEAR(label->offset().x, 6.0, 1e-9);
  // The anchor grip slides the placement along the line.
  ZcDbVoidPtrArray anchor;
  anchor.append(grips[0]->appData());
  ASSERT_EQ(label->moveGripPointsAt(anchor, ZcGeVector3d(10, 3, 0), 0), Zcad::eOk);
  EXPECT_NEAR(label->placement().distance(), 50.0, 1e-9);
  // A zero move changes nothing.
  ASSERT_EQ(label->moveGripPointsAt(moved, ZcGeVector3d(0, 0, 0), 0), Zcad::eOk);
  EXPECT_NEAR(label->offset().x, 6.0, 1e-9);
  kxp::DeleteGripDataArray(grips);
  label->gripStatus(ZcDb::kGripsToBeDeleted);

  ZcGePoint3dArray snaps;
  ZcDbIntArray geomIds;
  label->getOsnapPoints(ZcDb::kOsModeIns, 1, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, geomIds);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_TRUE(snaps[0].isEqualTo(ZcGePoint3d(50, 0, 0)));
  snaps.removeAll();
  label->getOsnapPoints(ZcDb::kOsModeEnd, 1, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, geomIds);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_NEAR(snaps[0].x, 56.0, 1e-9);
  snaps.removeAll();
  label->getOsnapPoints(ZcDb::kOsModeIns, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, geomIds);
  EXPECT_EQ(snaps.length(), 0);  // no selection marker, no snap
  label->close();
}

// A label whose anchor grip is not offered and that counts the calls of
// the hook run after the anchor moved.
class HookLabel : public AnswerLabel {
public:
  using AnswerLabel::AnswerLabel;
  void setupCurrentLabelStyle() override {
    AnswerLabel::setupCurrentLabelStyle();
    ++setups;
  }
  int gripInsertionVisibility() const override { return insertion; }
  void initLabelDraw(KxDbLabelStyle* style, ZcDbEntity* entity) override {
    order += 'i';
    EXPECT_NE(style, nullptr);
    EXPECT_TRUE(entity != nullptr && entity->isKindOf(ZcDbLine::desc()));
  }
  void endLabelDraw(KxDbLabelStyle*, ZcDbEntity*) override { order += 'e'; }
  int setups = 0;
  int insertion = 1;
  std::string order;

protected:
  void connectToLabelStyle(KxDbLabelStyle* style) override {
    order += 'c';
    AnswerLabel::connectToLabelStyle(style);
  }
};

int LabelEntityCountIn(ZcDbDatabase* database, const ZcRxClass* kind) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(database->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, space, ZcDb::kForRead), Zcad::eOk);
  table->close();
  ZcDbBlockTableRecordIterator* it = nullptr;
  EXPECT_EQ(space->newIterator(it), Zcad::eOk);
  int n = 0;
  for (; !it->done(); it->step()) {
    ZcDbEntity* e = nullptr;
    if (it->getEntity(e, ZcDb::kForRead) != Zcad::eOk) continue;
    if (e->isKindOf(kind)) ++n;
    e->close();
  }
  delete it;
  space->close();
  return n;
}

TEST_F(LabelEntityTest, BaseHooksAndNoCopyByDeepCloneOrBlockWrite) {
  const ZcDbObjectId styleId = MakeStyle(1);
  auto* label = new HookLabel(styleId, lineId);
  label->placement().initDistance(40.0);
  EXPECT_EQ(label->labelTypeString(), CString(L"Общая подпись"));
  EXPECT_EQ(label->labeledObjectString(), CString(L"Неизвестен"));
  EXPECT_EQ(label->virtualEntity(), nullptr);
  EXPECT_EQ(label->KxDbLabel::gripInsertionVisibility(), 1);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);

  // Drawing brackets the components by the two hooks, with the labelled
  // line, and connects the style in between.
  label = Open<HookLabel>(id);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(label->worldDraw(&rec));
  EXPECT_EQ(label->order, "ice");
  EXPECT_EQ(rec.callsOf(GiCall::Polyline).size(), 1u);

  // The anchor grip runs the hook after moving the placement; without the
  // anchor grip only the label position grip is offered.
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(label->getGripPoints(grips, 0, 0, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 2);
  ZcDbVoidPtrArray anchor;
  anchor.append(grips[0]->appData());
  ASSERT_EQ(label->moveGripPointsAt(anchor, ZcGeVector3d(5, 0, 0), 0), Zcad::eOk);
  EXPECT_EQ(label->setups, 1);
  EXPECT_NEAR(label->placement().distance(), 45.0, 1e-9);
  kxp::DeleteGripDataArray(grips);
  label->gripStatus(ZcDb::kGripsToBeDeleted);
  label->insertion = 0;
  ASSERT_EQ(label->getGripPoints(grips, 0, 0, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 1);
  EXPECT_EQ(static_cast<KxDbLabelGripAppData*>(grips[0]->appData())->kind, 2);
  kxp::DeleteGripDataArray(grips);
  label->gripStatus(ZcDb::kGripsToBeDeleted);
  label->close();

  // Copying the label with its line copies the line only.
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId modelSpace;
  ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kModelSpace, modelSpace), Zcad::eOk);
  table->close();
  ZcDbObjectIdArray both;
  both.append(lineId);
  both.append(id);
  ZcDbIdMapping map;
  EXPECT_EQ(db->deepCloneObjects(both, modelSpace, map), Zcad::eOk);
  EXPECT_EQ(LabelEntityCountIn(db, ZcDbLine::desc()), 2);
  EXPECT_EQ(LabelEntityCountIn(db, KxDbLabel::desc()), 1);

  // A block write of the label into another drawing writes no label.
  ZcDbDatabase other(true);
  ZcDbBlockTable* otherTable = nullptr;
  ASSERT_EQ(other.getBlockTable(otherTable, ZcDb::kForRead), Zcad::eOk);
  ZcDbObjectId otherSpace;
  ASSERT_EQ(otherTable->getAt(ZcDbBlockTableRecord::kModelSpace, otherSpace), Zcad::eOk);
  otherTable->close();
  ZcDbObjectIdArray just;
  just.append(id);
  ZcDbIdMapping wmap;
  EXPECT_EQ(other.wblockCloneObjects(just, otherSpace, wmap, ZcDb::kDrcIgnore), Zcad::eOk);
  EXPECT_EQ(LabelEntityCountIn(&other, KxDbLabel::desc()), 0);
}

// A converter of grades between offset/elevation points that draws them
// where they are.
int LabelEntityGradeConverter(ZcDbEntity*, KxStPlacement& placement, ZcGePoint2d& point, int toLocation) {
  if (placement.placementType() != KxSt::kPlacementGradeOE) return 0;
  if (toLocation == 1) {
    point = ZcGePoint2d(placement.offset(), placement.elevation());
    return 1;
  }
  placement.setOffset(point.x);
  placement.setElevation(point.y);
  return 1;
}

TEST_F(LabelEntityTest, GradeLabelSnapsToItsEndsMiddleAndNearestPoint) {
  ASSERT_EQ(KxStPlacement::appendPlacementConvertLocationFunc(KxSt::kPlacementGradeOE, &LabelEntityGradeConverter), 1);
  auto* label = new AnswerLabel(MakeStyle(1), lineId);
  label->placement().initGradeOE(ZcGePoint2d(0, 0), ZcGePoint2d(10, 10), 0.25);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);
  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  struct SnapCase {
    ZcDb::OsnapMode mode;
    int marker;
    ZcGePoint3d pick;
    std::vector<ZcGePoint3d> expected;
  };
  const SnapCase cases[] = {
      {ZcDb::kOsModeIns, 1, ZcGePoint3d(), {ZcGePoint3d(2.5, 2.5, 0)}},
      {ZcDb::kOsModeEnd, 2, ZcGePoint3d(), {ZcGePoint3d(0, 0, 0), ZcGePoint3d(10, 10, 0)}},
      {ZcDb::kOsModeMid, 1, ZcGePoint3d(), {ZcGePoint3d(5, 5, 0)}},
      {ZcDb::kOsModeNear, 1, ZcGePoint3d(10, 0, 3), {ZcGePoint3d(5, 5, 0)}},
      {ZcDb::kOsModeNear, 1, ZcGePoint3d(30, 20, 0), {ZcGePoint3d(10, 10, 0)}},  // not past the end
      {ZcDb::kOsModeMid, 0, ZcGePoint3d(), {}},
      {ZcDb::kOsModeEnd, -3, ZcGePoint3d(), {}},
  };
  for (const SnapCase& c : cases) {
    ZcGePoint3dArray snaps;
    ZcDbIntArray geomIds;
    // The host's overload forwards to the one with an int marker.
    EXPECT_EQ(label->getOsnapPoints(c.mode, Adesk::GsMarker(c.marker), c.pick, ZcGePoint3d(), ZcGeMatrix3d(), snaps,
                                    geomIds),
              Zcad::eOk);
    ASSERT_EQ(snaps.length(), static_cast<int>(c.expected.size())) << c.mode << " " << c.marker;
    for (int i = 0; i < snaps.length(); ++i)
      EXPECT_TRUE(snaps[i].isEqualTo(c.expected[i])) << c.mode << " " << i;
  }
  // While the host drags it, the label also shows the segment between its
  // two points.
  kxp::RecordingDraw still;
  label->worldDraw(&still);
  kxp::RecordingDraw dragged;
  dragged.setDragging(true);
  label->worldDraw(&dragged);
  const auto stillLines = still.callsOf(GiCall::Polyline);
  const auto draggedLines = dragged.callsOf(GiCall::Polyline);
  ASSERT_EQ(draggedLines.size(), stillLines.size() + 1);
  const auto& segment = draggedLines.back()->points;
  ASSERT_EQ(segment.size(), 2u);
  EXPECT_TRUE(segment[0].isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(segment[1].isEqualTo(ZcGePoint3d(10, 10, 0)));
  label->close();
}

TEST_F(LabelEntityTest, TwoPointLabelOffersStartAndEndGripsThatMoveItsPoints) {
  auto* label = new AnswerLabel(MakeStyle(1), lineId);
  label->placement().initTwoPoints(ZcGePoint3d(0, 0, 5), ZcGePoint3d(10, 0, 7), 0.5);
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);
  label = Open<AnswerLabel>(id);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(label->getGripPoints(grips, 0, 0, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ZcDbGripData* end = nullptr;
  for (ZcDbGripData* g : grips) {
    const int kind = static_cast<KxDbLabelGripAppData*>(g->appData())->kind;
    if (kind == 5) {
      EXPECT_TRUE(g->gripPoint().isEqualTo(ZcGePoint3d(0, 0, 5)));
    }
    if (kind == 6) end = g;
  }
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->gripPoint().isEqualTo(ZcGePoint3d(10, 0, 7)));
  ZcDbVoidPtrArray moved;
  moved.append(end->appData());
  ASSERT_EQ(label->moveGripPointsAt(moved, ZcGeVector3d(0, 4, 0), 0), Zcad::eOk);
  ExpectPoint(label->placement().endPoint(), 10, 4);
  ExpectPoint(label->placement().locationFromPlacement(static_cast<ZcDbEntity*>(nullptr)), 5, 2);
  kxp::DeleteGripDataArray(grips);
  label->gripStatus(ZcDb::kGripsToBeDeleted);
  label->close();
}

// The dragged block: two texts above and one below the shelf, heights h,
// text height t, scale 1.
TEST_F(LabelEntityTest, DraggedLabelStacksTextsAboutTheShelfAndDrawsTheLeader) {
  auto* s = new KxDbLabelStyle();
  s->layout().useScale().setValue(0);
  const wchar_t* contents[] = {L"верх один", L"верх два", L"низ"};
  for (int i = 0; i < 3; ++i) {
    auto* t = new KxRsLabelEntityText();
    t->contents().setValue(CString(contents[i]));
    t->draggedVisibility().setValue(1);
    t->draggedShelfMode().setValue(i == 2 ? 1 : 0);
    s->layout().append(t);
  }
  KxRsLabelDraggedState& state = s->draggedState();
  const double t = 3.0;
  state.textHeight().setValue(t);
  state.leaderShelfVisibility().setValue(1);
  state.leaderVisibility().setValue(1);
  state.leaderArrowType().setValue(0);
  state.borderVisibility().setValue(0);
  state.maskVisibility().setValue(0);
  state.borderGap().setValue(1.0);
  state.textUseAutoFlip().setValue(1);
  state.textAutoJustification().setValue(0);
  const ZcDbObjectId styleId = AddStyle(s);

  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(styleId, &label);
  label = Open<AnswerLabel>(id);
  label->setOffset(ZcGeVector2d(10, 20));  // label point (50, 20), right of the anchor
  label->close();

  label = Open<AnswerLabel>(id, ZcDb::kForRead);
  KxGiWorldDraw capture(label);
  label->worldDraw(&capture);
  kxp::RecordingDraw rec;
  label->worldDraw(&rec);
  label->close();
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  std::vector<ZcDbMText*> texts;
  for (void* p : entities)
    if (auto* m = ZcDbMText::cast(static_cast<ZcDbEntity*>(p))) texts.push_back(m);
  ASSERT_EQ(texts.size(), 3u);
  const double gap = t * 2.0 / 3.0, half = gap / 2.0;
  const double h0 = texts[0]->actualHeight(), h1 = texts[1]->actualHeight(), h2 = texts[2]->actualHeight();
  const double a = gap + half + h0 + h1;
  auto bottom = [](ZcDbMText* m) {
    ZcGePoint3dArray corners;
    m->getBoundingPoints(corners);
    double y = corners[0].y;
    for (const ZcGePoint3d& c : corners) y = std::min(y, c.y);
    return y;
  };
  // The upper block ends A above the shelf, the lower text's top is gap/2
  // below it, and the texts start at the border gap right of the point.
  EXPECT_NEAR(bottom(texts[0]) + h0, 20.0 + a, 1e-6);
  EXPECT_NEAR(bottom(texts[1]), 20.0 + half, 1e-6);
  EXPECT_NEAR(bottom(texts[2]) + h2, 20.0 - half, 1e-6);
  for (ZcDbMText* m : texts) {
    EXPECT_EQ(m->attachment(), ZcDbMText::kBottomLeft);
    EXPECT_NEAR(m->location().x, 51.0, 1e-6);
  }
  for (void* p : entities) delete static_cast<ZcDbEntity*>(p);

  // Shelf from the label point, leader from the anchor to it; the texts
  // carry markers 1..3 and the leader the component count + 1.
  const auto lines = rec.callsOf(GiCall::Polyline);
  ASSERT_GE(lines.size(), 2u);
  const kxp::RecordedCall* shelf = nullptr;
  const kxp::RecordedCall* leader = nullptr;
  for (const kxp::RecordedCall* c : lines) {
    if (c->points.size() == 2 && c->points[0].isEqualTo(ZcGePoint3d(50, 20, 0))) shelf = c;
    if (c->points.front().isEqualTo(ZcGePoint3d(40, 0, 0))) leader = c;
  }
  ASSERT_NE(shelf, nullptr);
  EXPECT_GT(shelf->points[1].x, 50.0 + 2.0);  // 2L + Wmax to the right
  EXPECT_NEAR(shelf->points[1].y, 20.0, 1e-9);
  ASSERT_NE(leader, nullptr);
  EXPECT_TRUE(leader->points.back().isEqualTo(ZcGePoint3d(50, 20, 0)));
  EXPECT_EQ(leader->traits.selectionMarker, 4);
  (void)h1;
}

TEST_F(LabelEntityTest, LeaderIndentAndArrowTail) {
  auto* s = new KxDbLabelStyle();
  s->layout().useScale().setValue(0);
  s->draggedState().leaderIndentSize().setValue(2.0);
  s->draggedState().leaderArrowType().setValue(0);
  KxDbLabeling labeling;
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(0, 0));
  points.append(ZcGePoint2d(10, 5));
  kxp::RecordingDraw rec;
  labeling.drawLabelLeaderLine(&rec, s, nullptr, points, 0.0, KxSt::kElementByStyle, nullptr);
  const auto lines = rec.callsOf(GiCall::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0]->points.size(), 3u);
  EXPECT_TRUE(lines[0]->points[0].isEqualTo(ZcGePoint3d(0, 0, 0)));
  EXPECT_TRUE(lines[0]->points[1].isEqualTo(ZcGePoint3d(8, 5, 0)));
  EXPECT_TRUE(lines[0]->points[2].isEqualTo(ZcGePoint3d(10, 5, 0)));

  // Leftwards the indent comes from the other side; without indent, two points.
  points[1] = ZcGePoint2d(-10, 5);
  kxp::RecordingDraw left;
  labeling.drawLabelLeaderLine(&left, s, nullptr, points, 0.0, KxSt::kElementShown, nullptr);
  EXPECT_TRUE(left.first(GiCall::Polyline)->points[1].isEqualTo(ZcGePoint3d(-8, 5, 0)));
  kxp::RecordingDraw plain;
  labeling.drawLabelLeaderLine(&plain, s, nullptr, points, 0.0, KxSt::kElementHidden, nullptr);
  EXPECT_EQ(plain.first(GiCall::Polyline)->points.size(), 2u);

  ZcArray<ZcGePoint2d> one;
  one.append(ZcGePoint2d(0, 0));
  kxp::RecordingDraw none;
  labeling.drawLabelLeaderLine(&none, s, nullptr, one, 0.0, KxSt::kElementByStyle, nullptr);
  EXPECT_TRUE(none.calls().empty());
  delete s;
}

TEST_F(LabelEntityTest, DraggedLabelOnAFrozenLayerDrawsNothing) {
  ZcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, ZcDb::kForWrite), Zcad::eOk);
  auto* frozen = new ZcDbLayerTableRecord();
  frozen->setName(L"Frozen");
  frozen->setIsFrozen(true);
  ZcDbObjectId frozenId;
  ASSERT_EQ(layers->add(frozenId, frozen), Zcad::eOk);
  frozen->close();
  layers->close();

  AnswerLabel* label = nullptr;
  const ZcDbObjectId id = AddLabel(MakeStyle(2), &label);
  label = Open<AnswerLabel>(id);
  label->setLayer(frozenId);
  label->close();
  auto draw = [&]() {
    auto* l = Open<AnswerLabel>(id, ZcDb::kForRead);
    kxp::RecordingDraw rec;
    l->worldDraw(&rec);
    l->close();
    return rec.calls().size();
  };
  label = Open<AnswerLabel>(id);
  label->setOffset(ZcGeVector2d(5, 5));
  label->close();
  EXPECT_EQ(draw(), 0u);  // dragged on a frozen layer: nothing
  frozen = Open<ZcDbLayerTableRecord>(frozenId);
  frozen->setIsFrozen(false);
  frozen->close();
  EXPECT_GT(draw(), 0u);  // the same label on a thawed layer: leader and shelf
}

TEST_F(LabelEntityTest, DraggedComposedLabelKeepsItsLayoutAndEmptyTextsTakeNoMarker) {
  auto* s = new KxDbLabelStyle();
  s->layout().useScale().setValue(0);
  auto* line = new KxRsLabelEntityLine();
  line->draggedVisibility().setValue(1);
  s->layout().append(line);
  auto* empty = new KxRsLabelEntityText();
  empty->draggedVisibility().setValue(1);
  empty->contents().setValue(CString());
  s->layout().append(empty);
  auto* shown = new KxRsLabelEntityText();
  shown->contents().setValue(CString(L"текст"));
  shown->draggedVisibility().setValue(1);
  s->layout().append(shown);
  KxRsLabelDraggedState& state = s->draggedState();
  state.leaderShelfVisibility().setValue(1);
  state.borderVisibility().setValue(1);
  state.textHeight().setValue(2.0);
  KxStFeatureData& data = s->layout().featureData();
  data.setFeatureGetLocationFunc(&Location);
  data.setFeatureGetDirectionFunc(&Direction);
  data.locationAppend(CString(L"start"), 0, 1);
  KxDbLabeling labeling;
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(10, 20));
  points.append(ZcGePoint2d(20, 30));

  // Stacked: the line and the shown text take markers 1 and 2, the empty
  // text is left out; the shelf is drawn.
  kxp::RecordingDraw stacked;
  int last = 0;
  labeling.drawLabelDragged(&stacked, s, nullptr, points, KxSt::kElementByStyle, 0.0, 1, nullptr, 0, &last);
  EXPECT_EQ(last, 2);
  bool shelf = false;
  for (const kxp::RecordedCall* c : stacked.callsOf(GiCall::Polyline))
    if (c->points.size() == 2 && c->points[0].isEqualTo(ZcGePoint3d(20, 30, 0))) shelf = true;
  EXPECT_TRUE(shelf);
  for (const kxp::RecordedCall& c : stacked.calls()) EXPECT_LE(c.traits.selectionMarker, 2);

  // A single point places no block, but the marker is taken first: the last
  // marker is the caller's own.
  ZcArray<ZcGePoint2d> one;
  one.append(ZcGePoint2d(10, 20));
  kxp::RecordingDraw single;
  last = 0;
  labeling.drawLabelDragged(&single, s, nullptr, one, KxSt::kElementByStyle, 0.0, 1, nullptr, 0, &last);
  EXPECT_EQ(last, 1);
  // No point at all: the same, and nothing is read from the empty list.
  kxp::RecordingDraw none;
  last = 0;
  labeling.drawLabelDragged(&none, s, nullptr, ZcArray<ZcGePoint2d>(), KxSt::kElementByStyle, 0.0, 1, nullptr, 0,
                            &last);
  EXPECT_EQ(last, 1);

  // Composed: the layout as it is (markers 1..3), no shelf and no border.
  state.textDrawAsComposed().setValue(1);
  kxp::RecordingDraw composed;
  labeling.drawLabelDragged(&composed, s, nullptr, points, KxSt::kElementShown, 0.0, 1, nullptr, 0, &last);
  EXPECT_EQ(last, 4);  // the next marker after three components
  kxp::RecordingDraw inPlace;
  labeling.drawLabelDefault(&inPlace, s, nullptr, 1, 0, nullptr);
  EXPECT_EQ(composed.count(GiCall::Polyline), inPlace.count(GiCall::Polyline));
  for (const kxp::RecordedCall* c : composed.callsOf(GiCall::Polyline))
    EXPECT_FALSE(c->points[0].isEqualTo(ZcGePoint3d(20, 30, 0)));
  delete s;
}

// --- filing ---

// The extents of what a dragged label draws besides its texts (border, mask,
// shelf), from every point any call passes.
struct DraggedOutlineExtents {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  std::vector<GiCall> kinds;
};

DraggedOutlineExtents DraggedOutlineOf(const kxp::RecordingDraw& rec) {
  DraggedOutlineExtents e;
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (c.kind != GiCall::Polyline && c.kind != GiCall::Polygon && c.kind != GiCall::Pline &&
        c.kind != GiCall::Circle)
      continue;
    e.kinds.push_back(c.kind);
    const double r = c.kind == GiCall::Circle ? c.radius : 0.0;
    for (const ZcGePoint3d& p : c.worldPoints) {
      e.minX = std::min(e.minX, p.x - r);
      e.maxX = std::max(e.maxX, p.x + r);
      e.minY = std::min(e.minY, p.y - r);
      e.maxY = std::max(e.maxY, p.y + r);
    }
  }
  return e;
}

// Two texts (one below the shelf), a border and a mask, for a leader
// attachment, a border type and a shelf setting.
KxDbLabelStyle* DraggedBlockStyle(std::uint32_t attachment, int borderType, bool mask) {
  auto* s = new KxDbLabelStyle();
  s->layout().useScale().setValue(0);
  for (int i = 0; i < 2; ++i) {
    auto* t = new KxRsLabelEntityText();
    t->contents().setValue(CString(i == 0 ? L"верх" : L"низ текст"));
    t->draggedVisibility().setValue(1);
    t->draggedShelfMode().setValue(i);
    s->layout().append(t);
  }
  KxRsLabelDraggedState& state = s->draggedState();
  state.textHeight().setValue(2.0);
  state.leaderAttachment().setValue(attachment);
  state.borderType().setValue(static_cast<std::uint32_t>(borderType));
  state.borderVisibility().setValue(1);
  state.maskVisibility().setValue(mask ? 1 : 0);
  state.borderGap().setValue(0.5);
  state.textUseAutoFlip().setValue(1);
  state.textAutoJustification().setValue(0);
  KxStFeatureData& data = s->layout().featureData();
  data.setFeatureGetLocationFunc(&Location);
  data.setFeatureGetDirectionFunc(&Direction);
  data.locationAppend(CString(L"start"), 0, 1);
  return s;
}

// Dragged as far left of its anchor as right, a label draws the mirror
// image of its border, mask and shelf about the label point, whatever its
// attachment, border and shelf.
TEST_F(LabelEntityTest, DraggedBlockLeftOfTheAnchorMirrorsTheRightOne) {
  KxDbLabeling labeling;
  for (std::uint32_t attachment = 0; attachment <= 4; ++attachment)
    for (int borderType = 0; borderType <= 2; ++borderType)
      for (const KxSt::ElementVisibility shelf : {KxSt::kElementShown, KxSt::kElementHidden}) {
        SCOPED_TRACE(testing::Message() << "attachment " << attachment << " border " << borderType << " shelf "
                                        << (shelf == KxSt::kElementShown));
        std::unique_ptr<KxDbLabelStyle> s(DraggedBlockStyle(attachment, borderType, true));
        ZcArray<ZcGePoint2d> right, left;
        right.append(ZcGePoint2d(0, 0));
        right.append(ZcGePoint2d(10, 5));
        left.append(ZcGePoint2d(20, 0));
        left.append(ZcGePoint2d(10, 5));
        kxp::RecordingDraw r, l;
        labeling.drawLabelDragged(&r, s.get(), nullptr, right, shelf, 0.0, 1, nullptr, 0, nullptr);
        labeling.drawLabelDragged(&l, s.get(), nullptr, left, shelf, 0.0, 1, nullptr, 0, nullptr);
        const DraggedOutlineExtents er = DraggedOutlineOf(r), el = DraggedOutlineOf(l);
        ASSERT_FALSE(er.kinds.empty());
        EXPECT_EQ(el.kinds, er.kinds);
        EXPECT_NEAR(el.minX, 20.0 - er.maxX, 1e-9);
        EXPECT_NEAR(el.maxX, 20.0 - er.minX, 1e-9);
        EXPECT_NEAR(el.minY, er.minY, 1e-9);
        EXPECT_NEAR(el.maxY, er.maxY, 1e-9);
        // A framed block stands beside the label point, not across it (a
        // circle passes through the point where the leader meets it).
        if (borderType == 2) continue;
        EXPECT_GE(er.minX, 10.0 - 1e-9);
        EXPECT_LE(el.maxX, 10.0 + 1e-9);
      }
}

// Without a shelf the leader attachment sets where the masked block stands
// against the label point: its top there (0), its middle (2), its bottom
// (4).
TEST_F(LabelEntityTest, DraggedBlockStandsByItsLeaderAttachment) {
  KxDbLabeling labeling;
  struct AttachmentCase {
    std::uint32_t attachment;
    double topWeight, bottomWeight;  // weights of the border's top and bottom that give the label point's y
  };
  const AttachmentCase cases[] = {{0, 1.0, 0.0}, {2, 0.5, 0.5}, {4, 0.0, 1.0}};
  for (const AttachmentCase& c : cases) {
    SCOPED_TRACE(c.attachment);
    std::unique_ptr<KxDbLabelStyle> s(DraggedBlockStyle(c.attachment, 0, true));
    ZcArray<ZcGePoint2d> points;
    points.append(ZcGePoint2d(0, 0));
    points.append(ZcGePoint2d(10, 5));
    kxp::RecordingDraw rec;
    labeling.drawLabelDragged(&rec, s.get(), nullptr, points, KxSt::kElementHidden, 0.0, 1, nullptr, 0, nullptr);
    const DraggedOutlineExtents e = DraggedOutlineOf(rec);
    ASSERT_FALSE(e.kinds.empty());
    EXPECT_GT(e.maxY - e.minY, 2.0);  // two texts and the gaps
    EXPECT_NEAR(c.topWeight * e.maxY + c.bottomWeight * e.minY, 5.0, 1e-9);
  }
}

TEST_F(LabelEntityTest, DraggedStateSurvivesSaveAndLoadOfARealFile) {
  const ZcDbObjectId styleId = MakeStyle(1, L"текст");
  auto* label = new KxDbLabel(styleId, lineId);
  label->placement().initDistance(25.0);
  label->setName(CString(L"Подпись 1"));
  label->setDescription(CString(L"описание"));
  label->setOffset(ZcGeVector2d(3, -4));
  label->setTextAngle(0.3);
  label->setMarkerAngle(0.2);
  label->setIsFliped(1);
  label->setLeaderVisible(KxSt::kElementShown);
  label->setLeaderIndentVisible(KxSt::kElementHidden);
  label->setLeaderShelfVisible(KxSt::kElementShown);
  label->setComponentOverridenText(CString(L"Значение"), CString(L"свой"));
  label->componentErase(CString(L"Линия.1"));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);
  const ZcDbHandle handle = id.handle();

  const std::wstring path = sttest::TempFile("labels.dwg");
  ASSERT_EQ(db->saveAs(path.c_str()), Zcad::eOk);
  sttest::CloseDrawings();
  auto loaded = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(loaded->readDwgFile(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  db = sttest::OpenDatabase(std::move(loaded))->database();
  ZcDbObjectId back;
  ASSERT_EQ(db->getZcDbObjectId(back, false, handle), Zcad::eOk);
  auto* reread = Open<KxDbLabel>(back, ZcDb::kForRead);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->name(), CString(L"Подпись 1"));
  EXPECT_EQ(reread->description(), CString(L"описание"));
  EXPECT_EQ(reread->placement().placementType(), KxSt::kPlacementDistance);
  EXPECT_DOUBLE_EQ(reread->placement().distance(), 25.0);
  EXPECT_TRUE(reread->offset().isEqualTo(ZcGeVector2d(3, -4)));
  EXPECT_EQ(reread->isDragged(), 1);
  EXPECT_DOUBLE_EQ(reread->textAngle(), 0.3);
  EXPECT_DOUBLE_EQ(reread->markerAngle(), 0.2);
  EXPECT_EQ(reread->isFliped(), 1);
  EXPECT_EQ(reread->isLeaderVisible(), KxSt::kElementShown);
  EXPECT_EQ(reread->isLeaderIndentVisible(), KxSt::kElementHidden);
  EXPECT_EQ(reread->isLeaderShelfVisible(), KxSt::kElementShown);
  EXPECT_EQ(reread->componentOverridenText(CString(L"значение")), CString(L"свой"));
  EXPECT_EQ(reread->isComponentErased(CString(L"линия.1")), 1);
  EXPECT_FALSE(reread->styleId().isNull());
  EXPECT_FALSE(reread->labeledObject().isNull());
  const ZcDbObjectId rereadStyle = reread->styleId();
  reread->close();
  EXPECT_EQ(Users(rereadStyle), Ids{back});
}

TEST_F(LabelEntityTest, PinnedLabelSurvivesDxfOutAndIn) {
  const ZcDbObjectId styleId = MakeStyle(1);
  auto* label = new KxDbLabel(styleId, lineId);
  label->placement().initDistance(10.0);
  label->setFixedPosition(ZcGePoint2d(30, 40));
  label->setLeaderShelfVisible(KxSt::kElementHidden);
  label->componentErase(CString(L"Линия.1"));
  const ZcDbObjectId id = kxp::testing::AppendToModelSpace(db, label);
  const ZcDbHandle handle = id.handle();
  const std::wstring path = sttest::TempFile("labels.dxf");
  ASSERT_EQ(db->dxfOut(path.c_str()), Zcad::eOk);
  sttest::CloseDrawings();
  auto loaded = std::make_unique<ZcDbDatabase>(false, true);
  ASSERT_EQ(loaded->dxfIn(path.c_str()), Zcad::eOk);
  std::filesystem::remove(path);
  db = sttest::OpenDatabase(std::move(loaded))->database();
  ZcDbObjectId back;
  ASSERT_EQ(db->getZcDbObjectId(back, false, handle), Zcad::eOk);
  auto* reread = Open<KxDbLabel>(back, ZcDb::kForRead);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->isFixed(), 1);
  ExpectPoint(reread->fixedPosition(), 30, 40);
  EXPECT_EQ(reread->isDragged(), 1);
  EXPECT_EQ(reread->isLeaderShelfVisible(), KxSt::kElementHidden);
  EXPECT_EQ(reread->isComponentErased(CString(L"линия.1")), 1);
  EXPECT_DOUBLE_EQ(reread->placement().distance(), 10.0);
  reread->close();
}

TEST_F(LabelEntityTest, LabelRecordsVersionsTruncationAndMutation) {
  KxDbLabel source(ZcDbObjectId::kNull, ZcDbObjectId::kNull);
  source.placement().initCoordinate(ZcGePoint2d(7, 8));
  source.setName(CString(L"n"));
  source.setFixedPosition(ZcGePoint2d(1, 2));
  source.setComponentOverridenText(CString(L"a"), CString(L"b"));
  source.setComponentOverridenText(CString(L"c"), CString(L"d"));
  source.componentErase(CString(L"e"));
  const std::vector<std::uint8_t> good = sttest::Filed(source);

  // Reading the same record twice leaves each override once.
  KxDbLabel twice;
  ASSERT_EQ(kxp::testing::readBytesInto(twice, good), Zcad::eOk);
  ASSERT_EQ(kxp::testing::readBytesInto(twice, good), Zcad::eOk);
  CStringArray names, texts;
  twice.getComponentOverridens(names, texts);
  EXPECT_EQ(names.GetSize(), 2);
  EXPECT_EQ(twice.isFixed(), 1);
  ExpectPoint(twice.fixedPosition(), 1, 2);
  EXPECT_EQ(twice.placement(), source.placement());

  // Where the label's own version sits: after the labeling record.
  kxp::MemoryDwgFiler base;
  ASSERT_EQ(source.KxDbLabeling::dwgOutFields(&base), Zcad::eOk);
  const std::size_t at = base.buffer().size();
  auto setVersion = [&](std::vector<std::uint8_t> bytes, std::uint32_t version) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(version >> (8 * i));
    return bytes;
  };
  KxDbLabel newer;
  EXPECT_EQ(kxp::testing::readBytesInto(newer, setVersion(good, 3)), Zcad::eMakeMeProxy);
  // Version 1 has no name and description: the same bytes without them.
  {
    kxp::MemoryDwgFiler strings;
    strings.writeString(CString(L"n"));
    strings.writeString(CString());
    std::vector<std::uint8_t> v1 = setVersion(good, 1);
    v1.erase(v1.begin() + static_cast<std::ptrdiff_t>(at + 4),
             v1.begin() + static_cast<std::ptrdiff_t>(at + 4 + strings.buffer().size()));
    KxDbLabel old;
    ASSERT_EQ(kxp::testing::readBytesInto(old, v1), Zcad::eOk);
    EXPECT_EQ(old.name(), CString());
    EXPECT_EQ(old.componentOverridenText(CString(L"C")), CString(L"d"));
  }
  KxDbLabel v0;
  EXPECT_EQ(kxp::testing::readBytesInto(v0, setVersion(std::vector<std::uint8_t>(good.begin(), good.begin() +
                                                                          static_cast<std::ptrdiff_t>(at + 4)),
                                            0)),
            Zcad::eOk);

  // Every truncation fails; the fields read before the cut are kept (the
  // name once it is in whole, the first override once both its texts are).
  kxp::MemoryDwgFiler nameOnly;
  nameOnly.writeString(CString(L"n"));
  const std::size_t nameEnd = at + 4 + nameOnly.buffer().size();
  for (std::size_t n = 0; n < good.size(); ++n) {
    KxDbLabel cut;
    cut.setName(CString(L"unchanged"));
    const std::vector<std::uint8_t> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_NE(kxp::testing::readBytesInto(cut, part), Zcad::eOk) << n;
    if (n < at + 4) {
      EXPECT_EQ(cut.name(), CString(L"unchanged")) << n;
    }
    if (n >= nameEnd) {
      EXPECT_EQ(cut.name(), CString(L"n")) << n;
    }
  }
  {
    const std::vector<std::uint8_t> part(good.begin(), good.end() - 1);
    KxDbLabel cut;
    EXPECT_NE(kxp::testing::readBytesInto(cut, part), Zcad::eOk);
    EXPECT_EQ(cut.componentOverridenText(CString(L"c")), CString(L"d"));
    EXPECT_EQ(cut.isAnyComponentErased(), 0);
  }
  // Damaged records: a status every time, never a crash or a hang (a huge
  // stored count ends when the record runs out).
  const auto [ok, refused] = sttest::Mutate(good, 2000, [](const std::vector<std::uint8_t>& bad) {
    KxDbLabel l;
    return kxp::testing::readBytesInto(l, bad);
  });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(ok + refused, 2000);
}

// --- an object labelled at the stations of a generator ---

// A line-like entity that labels itself every `step` along its length with
// one style, each label under a marker of its own registry.
class StationedLabels {
public:
  StationedLabels(KxDbLabelStyle* style, double length) : m_style(style), m_length(length), m_markers(nullptr) {}

  static ZcGePoint2d& Current() {
    static ZcGePoint2d p;
    return p;
  }
  static int At(unsigned long n, ZcGePoint2d& p, const KxRsLabelEntity*) {
    if (n != 0) return 0;
    p = Current();
    return 1;
  }
  static int Station(const CString& name, COleVariant& v, const KxStValue*) {
    if (name != CString(L"Ст")) return 0;
    v = COleVariant(Current().x);
    return 1;
  }

  void draw(ZcGiWorldDraw* wd, const KxRsLabelGenerator& generator) {
    KxDbLabeling drawer;
    for (double st = generator.useStart() ? generator.start() : 0.0;
         st <= (generator.useEnd() ? generator.end() : m_length) + 1e-9; st += generator.step()) {
      if (generator.isValueValid(st) == 0) continue;
      KxStFeatureData& data = m_style->layout().featureData();
      data.setFeatureGetLocationFunc(&At);
      data.setFeatureGetValueFunc(&Station);
      data.setFeatureGetDirectionFunc(&Direction);
      data.locationAppend(CString(L"station"), 0, 1);
      data.valueAppend(kxstDefaultValue(KxSt::kValueDouble, L"Ст", nullptr), 1, 0, 0);
      Current() = ZcGePoint2d(st, 0.0);
      const long marker = m_markers.nextMarker();
      KxStLabelMarkerData record{};
      record.marker = static_cast<int>(marker);
      m_markers.append(record);
      drawer.drawLabelDefault(wd, m_style, nullptr, static_cast<int>(marker), 1, nullptr);
      m_style->disconnectFeatureData();
    }
  }
  KxRsLabelMarkerFactory& markers() { return m_markers; }

private:
  KxDbLabelStyle* m_style;
  double m_length;
  KxRsLabelMarkerFactory m_markers;
};

TEST_F(LabelEntityTest, ObjectDrawsItsLabelsAtTheGeneratorsStations) {
  auto* tick = Add<KxRsLabelEntityLine>(L"Штрих");
  tick->length().setValue(2.0);
  auto* text = Add<KxRsLabelEntityText>(L"Подпись");
  text->contents().setValue(CString(L"ПК <[Ст]>"));
  KxRsLabelGenerator generator(nullptr);
  generator.setStep(25.0);
  generator.setUseStart(1);
  generator.setStart(10.0);
  generator.setUseEnd(1);
  generator.setEnd(90.0);
  // The labels draw only through the feature data connected per station.
  layout().featureData().clearData();

  StationedLabels object(style.get(), 100.0);
  kxp::RecordingDraw rec;
  object.draw(&rec, generator);
  const auto ticks = rec.callsOf(GiCall::Polyline);
  const double stations[] = {10, 35, 60, 85};
  ASSERT_EQ(ticks.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(ticks[i]->points[0].x, stations[i], 1e-9);
    EXPECT_NEAR(ticks[i]->points[0].y, 0.0, 1e-9);
    EXPECT_EQ(static_cast<std::uint32_t>(ticks[i]->traits.selectionMarker), 0x80000000u + i);
    EXPECT_EQ(object.markers().contains(static_cast<long>(static_cast<int>(0x80000000u + i))), 1);
  }
  // Each station's text sits under the same marker as its tick.
  int texts = 0;
  for (const kxp::RecordedCall& c : rec.calls())
    if (c.kind == GiCall::Text || c.kind == GiCall::StyledText) {
      ++texts;
      EXPECT_GE(static_cast<std::uint32_t>(c.traits.selectionMarker), 0x80000000u);
      EXPECT_LE(static_cast<std::uint32_t>(c.traits.selectionMarker), 0x80000003u);
    }
  EXPECT_GE(texts, 4);
}

// --- damaged settings and data of a dragged label ---

// Whether every point and radius a draw recorded is a finite number.
bool AllFinite(const kxp::RecordingDraw& rec) {
  for (const kxp::RecordedCall& c : rec.calls()) {
    if (!std::isfinite(c.radius)) return false;
    for (const ZcGePoint3d& p : c.worldPoints)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// A style whose layout layer does not open (a null id, or the id of an
// object that is no layer, as a damaged drawing may hold): the dragged
// label draws nothing more instead of stopping the host.
TEST_F(LabelEntityTest, DraggedLabelWhoseStyleLayerDoesNotOpenDrawsNothingMore) {
  for (const ZcDbObjectId& layerId : {lineId, ZcDbObjectId::kNull}) {
    SCOPED_TRACE(layerId.isNull() ? "null layer" : "not a layer");
    const ZcDbObjectId styleId = MakeStyle(1);
    auto* s = Open<KxDbLabelStyle>(styleId);
    ASSERT_NE(s, nullptr);
    s->layout().layer().setValue(layerId);
    s->close();
    const ZcDbObjectId id = AddLabel(styleId);
    auto* label = Open<AnswerLabel>(id);
    label->setOffset(ZcGeVector2d(5, 5));
    label->close();
    label = Open<AnswerLabel>(id, ZcDb::kForRead);
    kxp::RecordingDraw rec;
    const std::optional<CString> stop = kxp::testing::CaptureAbort([&] { label->worldDraw(&rec); });
    label->close();
    EXPECT_FALSE(stop.has_value());
    EXPECT_TRUE(rec.calls().empty());
  }
}

// The leader's arrow takes the drawing's output scale as it is: the same
// arrow as drawn directly at that scale, then the line from its tail.
TEST_F(LabelEntityTest, LeaderArrowTakesTheOutputScaleAsItIs) {
  style->draggedState().leaderArrowType().setValue(2);  // dot
  style->draggedState().leaderArrowSize().setValue(3.0);
  KxDbLabeling labeling;
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(0, 0));
  points.append(ZcGePoint2d(10, 5));
  for (double scale : {2.0, 0.5, 0.0, -1.0}) {
    SCOPED_TRACE(scale);
    kxobSetOutputScale(scale, db);
    kxp::RecordingDraw direct;
    ZcGePoint3d tail;
    kxstDrawArrow(&direct, 2, ZcGePoint3d(0, 0, 0), 3.0, std::atan2(5.0, 10.0), tail, 1, scale);
    kxp::RecordingDraw leader;
    labeling.drawLabelLeaderLine(&leader, style.get(), nullptr, points, 0.0, KxSt::kElementHidden, nullptr);
    ASSERT_EQ(leader.calls().size(), direct.calls().size() + 1);
    for (std::size_t i = 0; i < direct.calls().size(); ++i) {
      ASSERT_EQ(leader.calls()[i].points.size(), direct.calls()[i].points.size());
      for (std::size_t k = 0; k < direct.calls()[i].points.size(); ++k)
        EXPECT_TRUE(leader.calls()[i].points[k].isEqualTo(direct.calls()[i].points[k])) << i << "," << k;
      EXPECT_EQ(leader.calls()[i].radius, direct.calls()[i].radius) << i;
    }
    EXPECT_TRUE(leader.calls().back().points[0].isEqualTo(tail));
  }
  kxobSetOutputScale(1.0, db);
}

// A round border (type 2) without a shelf around a block without texts,
// attached at the first line's middle (3): the vertical reference lies
// outside the circle through the block, so the root that places the circle
// has a negative radicand. It counts as zero: the border is drawn at a
// finite place, not lost to NaN.
TEST_F(LabelEntityTest, RoundBorderWhoseRadicandIsNegativeStaysFinite) {
  KxDbLabelStyle s;
  s.layout().useScale().setValue(0);
  KxRsLabelDraggedState& state = s.draggedState();
  state.textHeight().setValue(2.6);
  state.leaderAttachment().setValue(3);
  state.borderType().setValue(2);
  state.borderVisibility().setValue(1);
  state.borderGap().setValue(0.1);
  KxDbLabeling labeling;
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(0, 0));
  points.append(ZcGePoint2d(10, 5));
  kxp::RecordingDraw rec;
  labeling.drawLabelDragged(&rec, &s, nullptr, points, KxSt::kElementHidden, 0.0, 1, nullptr, 0, nullptr);
  EXPECT_FALSE(rec.calls().empty());
  EXPECT_TRUE(AllFinite(rec));
}

}  // namespace labeltest
