// Standalone alignment labels: their record, the values each kind shows
// against hand-computed curve values, their erasing with and without their
// alignment; and the objects attached to an alignment.
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentStyle.h"
#include "KxDbCorridor.h"
#include "AlignmentTestSupport.h"

#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxRsPlanEntityTangent.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <db/Database.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <dbent/Line.h>
#include <gi/RecordingDraw.h>
#include <ed/Ucs.h>
#include <ge/Matrix3d.h>
#include <mfc/Variant.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kLabelR = 300.0;
constexpr double kLabelDelta = 0.6;

double LabelNum(const CString& name) {
  COleVariant v;
  const int ok = KxDbAlignmentLabel::layout_FeatureGetValue(name, v, nullptr);
  if (ok == 0) return KxSt::kNoValue;
  EXPECT_EQ(v.vt, VT_R8);
  return v.vt == VT_R8 ? v.dblVal : -2e20;
}

CString LabelText(const CString& name) {
  COleVariant v;
  if (KxDbAlignmentLabel::layout_FeatureGetValue(name, v, nullptr) == 0 || v.vt != VT_BSTR) return CString(L"<none>");
  return CString(v.bstrVal);
}

class AlignmentLabels : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    auto* style = new KxDbAlignmentStyle();
    ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
    auto* a = new KxDbAlignment();
    a->setStyleId(styleId);
    agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    agkit::AddCurve(a->plan(), kLabelR, kLabelDelta);
    agkit::AddTangent(a->plan(), 150);
    ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
    a->close();
  }
  // A label of the alignment, appended and listed in its label set.
  ZcDbObjectId addLabel(KxDbAlignmentLabel* label) {
    ZcDbObjectId lid;
    EXPECT_EQ(kxdbAppendEntityWithID(label, lid, 1), 0);
    label->close();
    KxDbAlignment* a = open(ZcDb::kForWrite);
    a->labelSet().labelAppend(lid);
    a->close();
    return lid;
  }
  KxDbAlignment* open(ZcDb::OpenMode mode) {
    KxDbAlignment* a = nullptr;
    EXPECT_EQ(zcdbOpenObject(a, id, mode), Zcad::eOk);
    return a;
  }
  // An alignment with a compound curve (radii 600 and 400) between two
  // tangents, appended and left open for write.
  static KxDbAlignment* appendCompound(ZcDbObjectId& compoundId) {
    auto* compound = new KxDbAlignment();
    agkit::StartAt(compound->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    agkit::AddCurve(compound->plan(), 600.0, 0.2);
    agkit::AddCurve(compound->plan(), 400.0, 0.2);
    agkit::AddTangent(compound->plan(), 100);
    EXPECT_EQ(kxdbAppendEntityWithID(compound, compoundId, 1), 0);
    return compound;
  }
  ZcDbObjectId styleId;
  ZcDbObjectId id;
};

}  // namespace

TEST_F(AlignmentLabels, PILabelShowsTheCurveElements) {
  KxDbAlignmentLabel label(ZcDbObjectId::kNull, 0, id);
  KxDbAlignment* a = open(ZcDb::kForRead);
  label.initLabelDraw(nullptr, a);
  const double T = kLabelR * std::tan(kLabelDelta / 2), K = kLabelR * kLabelDelta;
  // The curve turns left: its radius and curvature are negative.
  EXPECT_NEAR(LabelNum(L"ВУ - Радиус"), -kLabelR, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Тангенс"), T, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Входной тангенс"), T, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Выходной тангенс"), T, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Длина"), K, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Домер"), 2 * T - K, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Длина хорды"), 2 * kLabelR * std::sin(kLabelDelta / 2), 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Биссектриса"), kLabelR * (1 / std::cos(kLabelDelta / 2) - 1), 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Величина сдвижки"), 0.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Кривизна"), -1 / kLabelR, 1e-12);
  EXPECT_NEAR(std::fabs(LabelNum(L"ВУ - Угол поворота")), kLabelDelta, 1e-9);
  EXPECT_NEAR(LabelNum(L"ВУ - Восток"), T + 100.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Входное направление"), M_PI / 2, 1e-9);  // along +X: azimuth 90°
  EXPECT_EQ(LabelText(L"ВУ - Сторона поворота"), CString(L"Влево"));
  EXPECT_NEAR(LabelNum(L"Кривая - Радиус"), -kLabelR, 1e-6);
  EXPECT_EQ(LabelNum(L"Клотоида 1 - Длина"), KxSt::kNoValue);  // no spiral: no value
  COleVariant number;
  ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetValue(L"ВУ - Номер", number, nullptr), 1);
  EXPECT_EQ(number.vt, VT_I4);
  EXPECT_EQ(number.lVal, a->startNumberPI());
  // The texts a label style makes of them.
  KxStFeatureData data;
  KxDbAlignmentLabel::connectToLabelStyleDataPI(data);
  EXPECT_EQ(kxstContentToDisplay(L"ВУ <[ВУ - Номер]>", &data), CString(L"ВУ 1"));
  EXPECT_EQ(kxstContentToDisplay(L"R <[ВУ - Радиус(P0)]>", &data), CString(L"R -300"));
  ZcGeVector2d along;
  ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetDirection(along), 1);
  EXPECT_NEAR(along.length(), 1.0, 1e-9);
  ZcGePoint2d anchor;
  ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetLocation(20, anchor, nullptr), 1);
  EXPECT_NEAR(anchor.x, T + 100.0, 1e-6);
  ZcGePoint3d marker = label.markerPosition();
  EXPECT_NEAR(marker.x, T + 100.0, 1e-6);
  label.endLabelDraw(nullptr, a);

  // A label of a PI that does not exist shows no values, never the
  // previous label's.
  KxDbAlignmentLabel stray(ZcDbObjectId::kNull, 7, id);
  stray.initLabelDraw(nullptr, a);
  EXPECT_EQ(LabelNum(L"ВУ - Радиус"), KxSt::kNoValue);
  EXPECT_EQ(LabelNum(L"ВУ - Тангенс"), KxSt::kNoValue);
  stray.endLabelDraw(nullptr, a);
  // Outside a drawing nothing answers.
  COleVariant v;
  EXPECT_EQ(KxDbAlignmentLabel::layout_FeatureGetValue(L"ВУ - Радиус", v, nullptr), 0);
  a->close();
}

TEST_F(AlignmentLabels, StationOffsetAndElementLabels) {
  KxDbAlignment* a = open(ZcDb::kForRead);
  KxDbAlignmentLabel so(ZcDbObjectId::kNull, ZcDbObjectId::kNull, ZcGePoint2d(50.0, 5.0), 0, id);
  EXPECT_EQ(so.type(), KxAg::kStyleLabelSO);
  EXPECT_EQ(so.useMarker(), 1);
  so.initLabelDraw(nullptr, a);
  EXPECT_NEAR(LabelNum(L"Значение смещения"), 5.0, 1e-9);
  // Offsets are to the right of travel (+X): the point lies below.
  EXPECT_NEAR(LabelNum(L"Координата - Восток"), 50.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"Координата - Север"), -5.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"Направление"), M_PI / 2, 1e-9);
  EXPECT_NE(LabelText(L"Значение пикета"), CString(L"<none>"));
  EXPECT_EQ(LabelNum(L"Отметка Профиля 1"), KxSt::kNoValue);  // no profile
  ZcGePoint2d at;
  ASSERT_EQ(KxDbAlignmentLabel::layout_FeatureGetLocation(40, at, nullptr), 1);
  EXPECT_NEAR(at.distanceTo(ZcGePoint2d(50, -5)), 0.0, 1e-9);
  so.endLabelDraw(nullptr, a);

  const int tangent = a->plan().at(0)->number();
  const int curve = a->plan().at(1)->number();
  KxDbAlignmentLabel t(KxAg::kStyleLabelTangent, ZcDbObjectId::kNull, tangent, 0.5, id);
  t.initLabelDraw(nullptr, a);
  EXPECT_NEAR(LabelNum(L"Длина"), 100.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"Направление"), M_PI / 2, 1e-9);
  t.endLabelDraw(nullptr, a);
  KxDbAlignmentLabel c(KxAg::kStyleLabelCurve, ZcDbObjectId::kNull, curve, 0.5, id);
  c.initLabelDraw(nullptr, a);
  EXPECT_NEAR(LabelNum(L"Радиус"), -kLabelR, 1e-6);
  EXPECT_NEAR(LabelNum(L"Длина"), kLabelR * kLabelDelta, 1e-6);
  EXPECT_NEAR(LabelNum(L"Тангенс"), -kLabelR * std::tan(kLabelDelta / 2), 1e-6);  // signed with the radius
  EXPECT_NEAR(LabelNum(L"ВУ - Радиус"), -kLabelR, 1e-6);  // the PI of the curve
  // The full-curve names answer as the curve's own: it starts at (100, 0).
  EXPECT_NEAR(LabelNum(L"Полная длина"), kLabelR * kLabelDelta, 1e-6);
  EXPECT_NEAR(LabelNum(L"Начало полной кривой - Восток"), 100.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"Начало полной кривой - Север"), 0.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"Конец полной кривой - Восток"), LabelNum(L"Конец - Восток"), 1e-9);
  EXPECT_EQ(LabelText(L"Конец полной кривой - Пикет"), LabelText(L"Конец - Пикет"));
  EXPECT_NE(LabelText(L"Конец - Пикет"), CString(L"<none>"));
  c.endLabelDraw(nullptr, a);
  // Element labels whose element is gone show no value, PI names included.
  for (const KxAg::StyleType kind : {KxAg::kStyleLabelTangent, KxAg::kStyleLabelCurve}) {
    KxDbAlignmentLabel gone(kind, ZcDbObjectId::kNull, 9999, 0.5, id);
    gone.initLabelDraw(nullptr, a);
    COleVariant v;
    EXPECT_EQ(KxDbAlignmentLabel::layout_FeatureGetValue(L"Длина", v, nullptr), 0) << kind;
    EXPECT_EQ(KxDbAlignmentLabel::layout_FeatureGetValue(L"ВУ - Номер", v, nullptr), 0) << kind;
    gone.endLabelDraw(nullptr, a);
  }
  KxDbAlignmentLabel gone(KxAg::kStyleLabelTangent, ZcDbObjectId::kNull, 9999, 0.5, id);
  EXPECT_EQ(gone.gripInsertionVisibility(), 1);
  EXPECT_EQ(KxDbAlignmentLabel(KxAg::kStyleLabelBreak, ZcDbObjectId::kNull, 1, 0.0, id).gripInsertionVisibility(), 0);
  a->close();

  // Fixing a station and offset label and back keeps its place.
  const ZcDbObjectId lid = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull,
                                                           ZcGePoint2d(120.0, -7.0), 0, id));
  KxDbAlignmentLabel* l = nullptr;
  ASSERT_EQ(zcdbOpenObject(l, lid, ZcDb::kForWrite), Zcad::eOk);
  l->setFixCoordinateXY(1);
  EXPECT_EQ(l->fixCoordinateXY(), 1);
  l->setFixCoordinateXY(0);
  EXPECT_NEAR(l->placement().station(), 120.0, 1e-6);
  EXPECT_NEAR(l->placement().offset(), -7.0, 1e-6);
  l->close();
}

TEST_F(AlignmentLabels, VocabulariesPerKind) {
  struct Case {
    void (*connect)(KxStFeatureData&);
    int values;
  };
  const Case cases[] = {
      {&KxDbAlignmentLabel::connectToLabelStyleDataPI, 91},
      {&KxDbAlignmentLabel::connectToLabelStyleDataSO, 24},
      {&KxDbAlignmentLabel::connectToLabelStyleDataPointOn, 29},
      {[](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataTangent(d, 0); }, 9},
      {[](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataCurve(d, 0); }, 38},
      {[](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataSpiral(d, 0); }, 19},
      {[](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataBreak(d, 0); }, 7},
      {[](KxStFeatureData& d) { KxDbAlignmentLabel::connectToLabelStyleDataCurve(d, 1); }, 22},
  };
  for (const Case& c : cases) {
    KxStFeatureData data;
    c.connect(data);
    EXPECT_EQ(data.valueCount(), c.values);
  }
}

// A compound curve's radii reach the label's text as text: across, joined by
// ", ", and down, one per line; a simple PI gives empty texts.
TEST_F(AlignmentLabels, CompoundPIRadiiAreWrittenIntoTheText) {
  ZcDbObjectId compoundId;
  KxDbAlignment* compound = appendCompound(compoundId);
  ASSERT_FALSE(compoundId.isNull());
  compound->close();

  KxDbLabelStyle style;
  auto* text = new KxRsLabelEntityText(nullptr);
  ASSERT_EQ(style.layout().append(text), 1);
  text->contents().setValue(CString(L"H=<[ВУ - Радиусы многорадиусной кривой - Гор.(P0)]>;"
                                    L"V=<[ВУ - Радиусы многорадиусной кривой - Верт.(P1)]>"));
  KxDbAlignmentLabel::connectToLabelStyleDataPI(style.featureData());
  struct Case {
    ZcDbObjectId alignment;
    const wchar_t* expected;
  } cases[] = {{compoundId, L"H=-600, -400;V=-600.0\n-400.0"}, {id, L"H=;V="}};
  for (const Case& c : cases) {
    KxDbAlignment* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, c.alignment, ZcDb::kForRead), Zcad::eOk);
    KxDbAlignmentLabel label(ZcDbObjectId::kNull, 0, c.alignment);
    label.initLabelDraw(&style, a);
    EXPECT_EQ(text->acadTextContents(), CString(c.expected));
    label.endLabelDraw(&style, a);
    a->close();
  }
  style.disconnectFeatureData();
}

TEST_F(AlignmentLabels, ErasingWithTheAlignmentAndAlone) {
  const ZcDbObjectId l1 = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, 0, id));
  const ZcDbObjectId l2 = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull,
                                                          ZcGePoint2d(10, 0), 0, id));
  auto erased = [](const ZcDbObjectId& x) {
    ZcDbObject* o = nullptr;
    EXPECT_EQ(zcdbOpenObject(o, x, ZcDb::kForRead, true), Zcad::eOk);
    const bool e = o->isErased();
    o->close();
    return e;
  };
  // The alignment takes its labels along and brings each back once.
  KxDbAlignment* a = open(ZcDb::kForWrite);
  ASSERT_EQ(a->erase(), Zcad::eOk);
  a->close();
  EXPECT_TRUE(erased(l1));
  EXPECT_TRUE(erased(l2));
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(a->erase(false), Zcad::eOk);
  EXPECT_EQ(a->labelSet().labelCount(), 2);
  a->close();
  EXPECT_FALSE(erased(l1));
  EXPECT_FALSE(erased(l2));

  // Alone: the label leaves the set, and an unerase lists it again.
  KxDbAlignmentLabel* l = nullptr;
  ASSERT_EQ(zcdbOpenObject(l, l2, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(l->erase(), Zcad::eOk);
  l->close();
  a = open(ZcDb::kForRead);
  EXPECT_EQ(a->labelSet().labelCount(), 1);
  a->close();
  ASSERT_EQ(zcdbOpenObject(l, l2, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(l->erase(false), Zcad::eOk);
  l->close();
  a = open(ZcDb::kForRead);
  EXPECT_EQ(a->labelSet().labelCount(), 2);
  a->close();

  // The alignment's layer locked: the label refuses.
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Трассы");
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  layer->close();
  table->close();
  a = open(ZcDb::kForWrite);
  ASSERT_EQ(a->setLayer(layerId), Zcad::eOk);
  a->close();
  ASSERT_EQ(zcdbOpenObject(layer, layerId, ZcDb::kForWrite), Zcad::eOk);
  layer->setIsLocked(true);
  layer->close();
  ASSERT_EQ(zcdbOpenObject(l, l1, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(l->erase(), Zcad::eOnLockedLayer);
  l->close();
  EXPECT_FALSE(erased(l1));
}

TEST_F(AlignmentLabels, PILabelsGoWhenPIsChangeInNumber) {
  const ZcDbObjectId pi = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, 0, id));
  const ZcDbObjectId so = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull,
                                                          ZcGePoint2d(10, 0), 0, id));
  KxDbAlignment* a = open(ZcDb::kForWrite);
  a->updateInfoPI(1);
  agkit::AddCurve(a->plan(), 200, -0.4);
  agkit::AddTangent(a->plan(), 100);
  a->updateInfoPI(1);
  ASSERT_EQ(a->labelSet().labelCount(), 1);
  EXPECT_EQ(a->labelSet().labelAt(0), so);
  a->close();
  ZcDbObject* o = nullptr;
  ASSERT_EQ(zcdbOpenObject(o, pi, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(o->isErased());
  o->close();
}

TEST_F(AlignmentLabels, LabelsHandedOutAreHidden) {
  // The alignment's own label is drawn into the capture and hidden; a label
  // of another class listed in the set is left alone.
  const ZcDbObjectId own = addLabel(new KxDbAlignmentLabel(ZcDbObjectId::kNull, ZcDbObjectId::kNull,
                                                           ZcGePoint2d(10, 0), 0, id));
  auto* plain = new KxDbLabel();
  ZcDbObjectId other;
  ASSERT_EQ(kxdbAppendEntityWithID(plain, other, 1), 0);
  plain->close();
  KxDbAlignment* a = open(ZcDb::kForWrite);
  a->labelSet().labelAppend(other);
  ZcDbVoidPtrArray entities;
  EXPECT_TRUE(a->modelLabels(entities, 1));
  a->close();
  for (int i = 0; i < entities.length(); ++i) delete static_cast<ZcDbEntity*>(entities[i]);
  auto visibility = [](const ZcDbObjectId& x) {
    ZcDbEntity* e = nullptr;
    EXPECT_EQ(zcdbOpenObject(e, x, ZcDb::kForRead), Zcad::eOk);
    const ZcDb::Visibility v = e->visibility();
    e->close();
    return v;
  };
  EXPECT_EQ(visibility(own), ZcDb::kInvisible);
  EXPECT_EQ(visibility(other), ZcDb::kVisible);
}

TEST_F(AlignmentLabels, RecordOfEveryVersion) {
  KxDbAlignmentLabel label(KxAg::kStyleLabelPointOn, ZcDbObjectId::kNull, id);
  label.placement().initDistance(42.0);
  label.setName(L"Точка 1");
  label.setDescription(L"у моста");
  label.setAlignment(id);
  label.setProfile2(styleId);
  const std::vector<std::uint8_t> good = agkit::Filed(label);
  KxDbAlignmentLabel back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(back.type(), KxAg::kStyleLabelPointOn);
  EXPECT_EQ(back.name(), CString(L"Точка 1"));
  EXPECT_EQ(back.description(), CString(L"у моста"));
  EXPECT_EQ(agkit::Filed(back), good);

  // The same fields under versions 0, 1 and 3, written field by field.
  auto write = [&](std::uint32_t version) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    EXPECT_EQ(label.KxDbLabel::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(version);
    if (version >= 1) {
      f.writeUInt8(KxAg::kStyleLabelPointOn);
      f.writeString(CString(L"old"));
      f.writeString(CString());
      f.writeSoftPointerId(ZcDbObjectId::kNull);
      f.writeSoftPointerId(ZcDbObjectId::kNull);
      f.writeSoftPointerId(ZcDbObjectId::kNull);
    }
    return f.buffer();
  };
  KxDbAlignmentLabel v1;
  ASSERT_EQ(kxp::testing::readBytesInto(v1, write(1)), Zcad::eOk);
  EXPECT_EQ(v1.name(), CString(L"old"));
  EXPECT_EQ(v1.useMarker(), 1);  // a version-1 point-on label gets its marker
  KxDbAlignmentLabel v0;
  ASSERT_EQ(kxp::testing::readBytesInto(v0, write(0)), Zcad::eOk);
  EXPECT_EQ(v0.name(), CString());
  KxDbAlignmentLabel newer(back);
  const std::vector<std::uint8_t> before = agkit::Filed(newer);
  EXPECT_EQ(kxp::testing::readBytesInto(newer, write(3)), Zcad::eMakeMeProxy);
  EXPECT_EQ(agkit::Filed(newer), before);

  // Cut inside the last profile id: the fields before the cut are read,
  // the second profile keeps its own.
  KxDbAlignmentLabel cut(KxAg::kStyleLabelPI, ZcDbObjectId::kNull, id);
  cut.setName(L"прежнее");
  std::vector<std::uint8_t> shorter = good;
  shorter.resize(good.size() - 3);
  EXPECT_NE(kxp::testing::readBytesInto(cut, shorter), Zcad::eOk);
  EXPECT_EQ(cut.type(), KxAg::kStyleLabelPointOn);
  EXPECT_EQ(cut.name(), CString(L"Точка 1"));
  EXPECT_EQ(cut.description(), CString(L"у моста"));
  EXPECT_EQ(cut.alignment(), id);
  EXPECT_TRUE(cut.profile2().isNull());

  const auto [ok, refused] = agkit::Mutate(good, 1500, [&](const std::vector<std::uint8_t>& bad) {
    KxDbAlignmentLabel l(back);
    return kxp::testing::readBytesInto(l, bad);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);
}

TEST_F(AlignmentLabels, AttachedObjectsFollowTheProject) {
  // Corridors stand in for profiles and the sections object (styled
  // entities of the module).
  ZcDbObjectId profile, view, sections;
  for (ZcDbObjectId* x : {&profile, &view, &sections}) {
    auto* c = new KxDbCorridor();
    ASSERT_EQ(kxdbAppendEntityWithID(c, *x, 1), 0);
    c->close();
  }
  KxDbAlignment* a = open(ZcDb::kForWrite);
  a->profileAppend(profile);
  a->viewAppend(view);
  a->setSectionsId(sections);
  a->setErasedFromProject(1, 0);
  EXPECT_EQ(a->isErasedFromProject(), 1);
  a->close();
  auto marked = [](const ZcDbObjectId& x) {
    KxDbStyleEntity* e = nullptr;
    EXPECT_EQ(zcdbOpenObject(e, x, ZcDb::kForRead), Zcad::eOk);
    const int m = e->isErasedFromProject();
    e->close();
    return m;
  };
  EXPECT_EQ(marked(profile), 0);
  a = open(ZcDb::kForWrite);
  a->setErasedFromProject(1, 1);
  a->close();
  EXPECT_EQ(marked(profile), 1);
  EXPECT_EQ(marked(sections), 1);
  EXPECT_EQ(marked(view), 0);

  a = open(ZcDb::kForWrite);
  ZcDbObjectIdArray ids;
  EXPECT_EQ(a->getChildObjects(0, ids), 0);
  EXPECT_EQ(a->getChildObjects(6, ids), 0);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_EQ(a->getChildObjects(1, ids), 1);
  // Names: a free name stays, a taken one gets the first free suffix.
  KxDbCorridor* v = nullptr;
  ASSERT_EQ(zcdbOpenObject(v, view, ZcDb::kForWrite), Zcad::eOk);
  v->setName(L"Вид");
  v->close();
  EXPECT_EQ(a->viewNextName(L"Другой"), CString(L"Другой"));
  EXPECT_EQ(a->viewNextName(L"вид"), CString(L"вид (1)"));
  EXPECT_EQ(a->profileAtName(L"нет"), ZcDbObjectId::kNull);
  // With the first suffix taken too (letter case aside), the second.
  KxDbCorridor* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, profile, ZcDb::kForWrite), Zcad::eOk);
  p->setName(L"ВИД (1)");
  p->close();
  a->viewAppend(profile);
  EXPECT_EQ(a->viewNextName(L"вид"), CString(L"вид (2)"));
  a->viewRemove(profile);
  EXPECT_EQ(a->profileAtName(L"вид (1)"), profile);
  // Tooltip profiles are handed out only while they open as styled entities.
  a->setTooltipProfile1(profile);
  a->setTooltipProfile2(styleId);  // a style, not a styled entity
  EXPECT_EQ(a->tooltipProfile1(), profile);
  EXPECT_TRUE(a->tooltipProfile2().isNull());
  a->projectionSourceSetAppend(L"Набор", CString());
  EXPECT_EQ(a->projectionSourceSetNextName(L"НАБОР"), CString(L"НАБОР (1)"));
  a->projectionSourceSetRemove(L"набор");
  EXPECT_EQ(a->projectionSourceSetCount(), 0);
  a->createCorridorSurfaceDescTreeRoot(db);
  const ZcDbObjectId tree = a->idCorridorSurfaceDescTree();
  a->createCorridorSurfaceDescTreeRoot(db);
  EXPECT_FALSE(tree.isNull());
  EXPECT_EQ(a->idCorridorSurfaceDescTree(), tree);
  a->close();

  // Erasing the alignment takes its children and the description tree
  // along; an unerase brings the children back.
  auto erased = [](const ZcDbObjectId& x) {
    ZcDbObject* o = nullptr;
    EXPECT_EQ(zcdbOpenObject(o, x, ZcDb::kForRead, true), Zcad::eOk);
    const bool e = o->isErased();
    o->close();
    return e;
  };
  a = open(ZcDb::kForWrite);
  ASSERT_EQ(a->erase(), Zcad::eOk);
  a->close();
  EXPECT_TRUE(erased(profile));
  EXPECT_TRUE(erased(view));
  EXPECT_TRUE(erased(sections));
  EXPECT_TRUE(erased(tree));
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForWrite, true), Zcad::eOk);
  ASSERT_EQ(a->erase(false), Zcad::eOk);
  a->close();
  EXPECT_FALSE(erased(profile));
  EXPECT_FALSE(erased(view));
  EXPECT_FALSE(erased(sections));
  // An erased tooltip profile is no longer handed out.
  ZcDbObject* o = nullptr;
  ASSERT_EQ(zcdbOpenObject(o, profile, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(o->erase(), Zcad::eOk);
  o->close();
  a = open(ZcDb::kForRead);
  EXPECT_TRUE(a->tooltipProfile1().isNull());
  a->close();
}

TEST_F(AlignmentLabels, SpiralsAtAPIAndOtherAlignments) {
  // Spiral 40, curve R 200, spiral 40 between two tangents.
  auto* road = new KxDbAlignment();
  road->setStyleId(styleId);
  agkit::RoadPlan(road->plan(), ZcGePoint2d(0, 10));
  ZcDbObjectId roadId;
  ASSERT_EQ(kxdbAppendEntityWithID(road, roadId, 1), 0);
  KxDbAlignmentLabel pi(ZcDbObjectId::kNull, 0, roadId);
  pi.initLabelDraw(nullptr, road);
  EXPECT_NEAR(LabelNum(L"Клотоида 1 - Длина"), 40.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"Клотоида 2 - Длина"), 40.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"Кривая - Радиус"), -200.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Радиус"), -200.0, 1e-6);
  // The circle is shifted by about p = L² / (24 R) towards the centre; at
  // the middle of the curve, along the bisector, that is p / cos(Δ/2) with
  // the whole turn Δ = 0.5 + L / R.
  EXPECT_NEAR(LabelNum(L"ВУ - Величина сдвижки"), 40.0 * 40.0 / (24 * 200.0) / std::cos((0.5 + 40.0 / 200.0) / 2), 2e-3);
  pi.endLabelDraw(nullptr, road);
  const int spiralNumber = road->plan().at(1)->number();
  KxDbAlignmentLabel spiral(KxAg::kStyleLabelSpiral, ZcDbObjectId::kNull, spiralNumber, 0.5, roadId);
  spiral.initLabelDraw(nullptr, road);
  EXPECT_NEAR(LabelNum(L"Длина"), 40.0, 1e-6);
  EXPECT_NEAR(std::fabs(LabelNum(L"Конец - Радиус")), 200.0, 1e-6);
  spiral.endLabelDraw(nullptr, road);

  // A point on the corner alignment looking at the road 10 m aside.
  KxDbAlignment* a = open(ZcDb::kForRead);
  KxDbAlignmentLabel on(KxAg::kStyleLabelPointOn, ZcDbObjectId::kNull, id);
  on.placement().initDistance(30.0);
  on.setAlignment(roadId);
  road->close();
  on.initLabelDraw(nullptr, a);
  EXPECT_NEAR(LabelNum(L"Значение междупутья"), 10.0, 1e-6);  // the road runs 10 m beside
  EXPECT_NE(LabelText(L"Другая трасса - Название"), CString(L"<none>"));
  on.endLabelDraw(nullptr, a);
  a->close();
  // The other alignment erased: its values are gone, the station stays.
  ASSERT_EQ(zcdbOpenObject(road, roadId, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(road->erase(), Zcad::eOk);
  road->close();
  a = open(ZcDb::kForRead);
  on.initLabelDraw(nullptr, a);
  EXPECT_EQ(LabelNum(L"Значение междупутья"), KxSt::kNoValue);
  EXPECT_NE(LabelText(L"Значение пикета"), CString(L"<none>"));
  on.endLabelDraw(nullptr, a);
  a->close();
}

// The elements between a PI's tangents decide its radius: two spirals give
// the first one's end radius and no curve; none give no radius and no
// shift. A bare corner's group is its two tangents: its length is theirs,
// its tangents run from the PI to their far ends.
TEST_F(AlignmentLabels, PIsOfTwoSpiralsAndOfNoElements) {
  auto* spirals = new KxDbAlignment();
  agkit::StartAt(spirals->plan(), ZcGePoint2d(0, 0), 0.0, 100);
  agkit::AddSpiral(spirals->plan(), 1e20, 200, 40, true);
  agkit::AddSpiral(spirals->plan(), 200, 1e20, 40, true);
  agkit::AddTangent(spirals->plan(), 100);
  auto* corner = new KxDbAlignment();
  agkit::StartAt(corner->plan(), ZcGePoint2d(0, 0), 0.0, 100);
  ASSERT_EQ(corner->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(100, 0), ZcGePoint2d(180, 60))), 1);
  ZcDbObjectId spiralsId, cornerId;
  ASSERT_EQ(kxdbAppendEntityWithID(spirals, spiralsId, 1), 0);
  ASSERT_EQ(kxdbAppendEntityWithID(corner, cornerId, 1), 0);

  KxDbAlignmentLabel twoSpirals(ZcDbObjectId::kNull, 0, spiralsId);
  twoSpirals.initLabelDraw(nullptr, spirals);
  const double endRadius = LabelNum(L"Клотоида 1 - Конец - Радиус");
  EXPECT_NEAR(std::fabs(endRadius), 200.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Радиус"), endRadius, 1e-9);
  EXPECT_EQ(LabelNum(L"Кривая - Радиус"), KxSt::kNoValue);
  EXPECT_NEAR(LabelNum(L"Клотоида 2 - Длина"), 40.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Длина"), 80.0, 1e-6);
  twoSpirals.endLabelDraw(nullptr, spirals);

  KxDbAlignmentLabel bare(ZcDbObjectId::kNull, 0, cornerId);
  bare.initLabelDraw(nullptr, corner);
  for (const wchar_t* none : {L"ВУ - Радиус", L"ВУ - Кривизна", L"ВУ - Величина сдвижки"})
    EXPECT_EQ(LabelNum(none), KxSt::kNoValue) << CString(none).GetString();
  EXPECT_NEAR(LabelNum(L"ВУ - Длина"), 200.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"ВУ - Входной тангенс"), 100.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"ВУ - Выходной тангенс"), 100.0, 1e-9);
  EXPECT_NEAR(LabelNum(L"ВУ - Длина хорды"), std::hypot(180.0, 60.0), 1e-9);
  EXPECT_NEAR(LabelNum(L"ВУ - Восток"), 100.0, 1e-9);
  bare.endLabelDraw(nullptr, corner);
  spirals->close();
  corner->close();
}

// What the property palette and the host are told about a label.
TEST_F(AlignmentLabels, TextsAndClassId) {
  const std::pair<KxAg::StyleType, const wchar_t*> kinds[] = {
      {KxAg::kStyleLabelPI, L"Подпись трассы - вершина угла"},
      {KxAg::kStyleLabelSO, L"Подпись трассы - пикет-смещение"},
      {KxAg::kStyleLabelPointOn, L"Подпись трассы - точка на трассе"},
      {KxAg::kStyleLabelTangent, L"Подпись трассы - прямая"},
      {KxAg::kStyleLabelCurve, L"Подпись трассы - кривая"},
      {KxAg::kStyleLabelSpiral, L"Подпись трассы - клотоида"},
      {KxAg::kStyleLabelBreak, L"Подпись трассы - излом"}};
  for (const auto& [kind, text] : kinds) {
    const KxDbAlignmentLabel label(kind, ZcDbObjectId::kNull, id);
    EXPECT_EQ(label.labelTypeString(), CString(text)) << kind;
    EXPECT_EQ(label.labeledObjectString(), CString(L"Трасса"));
  }
  GUID classId{};
  ASSERT_EQ(KxDbAlignmentLabel().getClassID(&classId), Zcad::eOk);
  std::uint32_t words[4] = {};
  static_assert(sizeof(words) == sizeof(classId));
  std::memcpy(words, &classId, sizeof(words));
  EXPECT_EQ(words[0], 0x09AD1E38u);
  EXPECT_EQ(words[1], 0x4EA64DD6u);
  EXPECT_EQ(words[2], 0x10399982u);
  EXPECT_EQ(words[3], 0xA56C1125u);
}

// Coordinates of points go through the label's coordinate reference; the
// start and end coordinates of elements are plan coordinates.
TEST_F(AlignmentLabels, CurvePointsInTheCoordinateReference) {
  ZcGeMatrix3d ucs;
  ucs.setCoordSystem(ZcGePoint3d(1000, 0, 0), ZcGeVector3d(1, 0, 0), ZcGeVector3d(0, 1, 0), ZcGeVector3d(0, 0, 1));
  ASSERT_EQ(zcedSetCurrentUCS(ucs), Zcad::eOk);
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceUCS, L"");
  KxDbAlignment* a = open(ZcDb::kForRead);
  KxDbAlignmentLabel c(KxAg::kStyleLabelCurve, ZcDbObjectId::kNull, a->plan().at(1)->number(), 0.5, id);
  c.initLabelDraw(nullptr, a);
  const double T = kLabelR * std::tan(kLabelDelta / 2);
  EXPECT_NEAR(LabelNum(L"Центр - Восток"), 100.0 - 1000.0, 1e-6);  // the centre lies at (100, 300)
  EXPECT_NEAR(LabelNum(L"Центр - Север"), kLabelR, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ кривой - Восток"), 100.0 + T - 1000.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"ВУ - Восток"), 100.0 + T - 1000.0, 1e-6);
  EXPECT_NEAR(LabelNum(L"Начало - Восток"), 100.0, 1e-9);
  c.endLabelDraw(nullptr, a);
  a->close();
  KxStFeatureData::coordinateReferenceInit(KxSt::kCoordinateReferenceWorld, L"");
  EXPECT_EQ(zcedSetCurrentUCS(ZcGeMatrix3d()), Zcad::eOk);
}

// A survey alignment refuses to be erased on its own; its survey object
// marks the erase as its own and then it goes.
TEST_F(AlignmentLabels, SurveyAlignmentGoesOnlyWithItsParent) {
  KxDbAlignment* a = open(ZcDb::kForWrite);
  a->setSurveyObjectId(styleId);  // any object of the drawing stands for the survey object
  EXPECT_EQ(a->erase(), Zcad::eNotImplementedYet);
  EXPECT_FALSE(a->isErased());
  a->m_bParentForErase = 1;
  EXPECT_EQ(a->erase(), Zcad::eOk);
  a->m_bParentForErase = 0;
  EXPECT_TRUE(a->isErased());
  a->close();
}

// What a label is handed may be missing: a label whose labelled id is null
// (as a damaged drawing holds it) is drawn with no alignment, a label asked
// to connect no style, a class id asked into no buffer. None of them is read
// or written through.
TEST_F(AlignmentLabels, MissingAlignmentStyleOrBufferIsNotReadThrough) {
  struct Connectable : KxDbAlignmentLabel {
    using KxDbAlignmentLabel::KxDbAlignmentLabel;
    using KxDbAlignmentLabel::connectToLabelStyle;
  };
  auto* style = new KxDbLabelStyle();
  ZcDbObjectId labelStyle;
  ASSERT_EQ(db->addZcDbObject(labelStyle, style), Zcad::eOk);
  style->close();
  // Drawn through the entity: the labelled object is missing.
  auto* orphan = new KxDbAlignmentLabel(labelStyle, ZcDbObjectId::kNull, ZcGePoint2d(50.0, 5.0), 0, ZcDbObjectId::kNull);
  ZcDbObjectId orphanId;
  ASSERT_EQ(kxdbAppendEntityWithID(orphan, orphanId, 1), 0);
  orphan->close();
  {
    kxp::testing::Opened<KxDbAlignmentLabel> opened(orphanId);
    kxp::RecordingDraw rec;
    opened->worldDraw(&rec);
  }
  EXPECT_EQ(KxDbAlignmentLabel::layout_data.alignment, nullptr);
  // Every kind, prepared for no entity and for an entity that is no alignment.
  ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 0, 0));
  for (KxAg::StyleType kind : {KxAg::kStyleLabelPI, KxAg::kStyleLabelSO, KxAg::kStyleLabelPointOn,
                               KxAg::kStyleLabelTangent, KxAg::kStyleLabelCurve, KxAg::kStyleLabelBreak}) {
    Connectable label(kind, labelStyle, id);
    for (ZcDbEntity* entity : {static_cast<ZcDbEntity*>(nullptr), static_cast<ZcDbEntity*>(&line)}) {
      label.initLabelDraw(nullptr, entity);
      EXPECT_EQ(KxDbAlignmentLabel::layout_data.alignment, nullptr) << kind;
      EXPECT_EQ(KxDbAlignmentLabel::layout_data.planEntity, nullptr) << kind;
      label.endLabelDraw(nullptr, entity);
    }
    label.connectToLabelStyle(nullptr);
  }
  EXPECT_EQ(KxDbAlignmentLabel().getClassID(nullptr), Zcad::eInvalidInput);
}

// The PI alignment is the drawn one when the label names it: used without
// opening it again and left open for the caller. Another alignment is opened
// for the drawing and closed at its end. The label's alignment id holds
// while that alignment is open for write elsewhere and goes once it is erased.
TEST_F(AlignmentLabels, PIAlignmentIsClosedOnlyWhenOpenedForTheDrawing) {
  auto* far = new KxDbAlignment();
  agkit::StartAt(far->plan(), ZcGePoint2d(1000, 0), 0.0, 100);
  agkit::AddCurve(far->plan(), 200.0, 0.5);
  agkit::AddTangent(far->plan(), 150);
  ZcDbObjectId farId;
  ASSERT_EQ(kxdbAppendEntityWithID(far, farId, 1), 0);
  far->close();
  const auto& d = KxDbAlignmentLabel::layout_data;
  KxDbAlignment* drawn = open(ZcDb::kForRead);
  KxDbAlignmentLabel self(ZcDbObjectId::kNull, 0, id);
  self.setAlignment(id);
  self.initLabelDraw(nullptr, drawn);
  EXPECT_EQ(d.otherAlignment, drawn);
  EXPECT_EQ(d.ownsOtherAlignment, 0);
  EXPECT_LT(d.piPoint.x, 500.0);
  self.endLabelDraw(nullptr, drawn);
  EXPECT_EQ(d.ownsOtherAlignment, 1);
  EXPECT_TRUE(drawn->isReadEnabled());

  KxDbAlignmentLabel other(ZcDbObjectId::kNull, 0, id);
  other.setAlignment(farId);
  other.initLabelDraw(nullptr, drawn);
  EXPECT_EQ(d.ownsOtherAlignment, 1);
  EXPECT_GT(d.piPoint.x, 900.0);  // the other alignment's PI
  other.endLabelDraw(nullptr, drawn);
  drawn->close();
  KxDbAlignment* w = nullptr;
  ASSERT_EQ(zcdbOpenObject(w, farId, ZcDb::kForWrite), Zcad::eOk);  // nothing left open
  EXPECT_EQ(other.alignment(), farId);  // open for write: the id stays
  ASSERT_EQ(w->erase(), Zcad::eOk);
  w->close();
  EXPECT_TRUE(other.alignment().isNull());
}

// An expression asks for a value by name and gives no value definition: the
// compound radii are then joined without formatting (one joint between the
// two curves) instead of being formatted through a null definition.
TEST_F(AlignmentLabels, CompoundRadiiAskedWithoutAValueDefinition) {
  ZcDbObjectId compoundId;
  KxDbAlignment* compound = appendCompound(compoundId);
  ASSERT_FALSE(compoundId.isNull());
  KxDbAlignmentLabel label(ZcDbObjectId::kNull, 0, compoundId);
  label.initLabelDraw(nullptr, compound);
  EXPECT_EQ(LabelText(L"ВУ - Радиусы многорадиусной кривой - Гор."), CString(L", "));
  EXPECT_EQ(LabelText(L"ВУ - Радиусы многорадиусной кривой - Верт."), CString(L"\n"));
  label.endLabelDraw(nullptr, compound);
  compound->close();
}
