// Section views over a drawing: the dynamic ranges from the sample line,
// its cross sections and the design-section provider; bands stacked with
// their styles' heights; projections of drawing objects onto the line.
#include "CrossCutTestSupport.h"
#include "KxDbSectionView.h"
#include "KxDbSectionViewBandSet.h"
#include "KxDbSectionViewBandStyleSection.h"
#include "KxDbSectionViewLabel.h"
#include "KxRsSectionViewLabelSet.h"
#include "KxRsSectionViewAlignmentSet.h"
#include "KxRsSectionViewIntertrack.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScHooks.h"
#include "KxScObjectsApp.h"
#include "RecordDamageTesting.h"

#include <KxDbProfile.h>
#include <cmath>
#include <KxScExports.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStPlacement.h>
#include <mfc/Variant.h>
#include <gi/RecordingDraw.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <dbent/Arc.h>
#include <dbent/BlockReference.h>
#include <dbent/Circle.h>
#include <dbent/Line.h>
#include <dbent/MInsertBlock.h>
#include <dbent/MText.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <dbent/Spline.h>
#include <KxDbNet.h>
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxDbSpiral.h>

namespace {

// The text a projection label shows for the record's object type.
CString SvrTypeValue(const KxRsSectionViewProjection& record) {
  KxRsSectionViewProjectionSet::layout_data.label = &record;
  COleVariant value;
  KxRsSectionViewProjectionSet::layout_FeatureGetValue(CString(L"Тип объекта"), value, nullptr);
  KxRsSectionViewProjectionSet::layout_data.label = nullptr;
  return value.vt == VT_BSTR ? CString(static_cast<const wchar_t*>(value.bstrVal)) : CString();
}

// --- dynamic ranges over a drawing ---

class SectionViewRanges : public sckit::Drawing {
protected:
  void TearDown() override {
    kxscSetRedSectionBoundFunc(nullptr);
    kxscSetSectionViewGetGeologySectionBorderFunc(nullptr);
    sckit::Drawing::TearDown();
  }
  std::pair<double, double> RangeOf(const std::vector<std::pair<double, double>>& points) {
    MakeAlignment();
    const ZcDbObjectId line = MakeLine(50, L"", 12, 18);
    if (!points.empty()) MakeSection(line, points, L"Земля");
    KxDbSectionView view;
    view.setSampleLineId(line);
    view.updateElevationDynamic();
    view.updateOffsetDynamic();
    EXPECT_DOUBLE_EQ(view.leftOffset(), -12);
    EXPECT_DOUBLE_EQ(view.rightOffset(), 18);
    return {view.datumElevation(), view.maximumElevation()};
  }
};

TEST_F(SectionViewRanges, RangesWidenToStepsOfFive) {
  struct Case {
    std::vector<std::pair<double, double>> points;
    double datum, maximum;
  };
  const Case cases[] = {{{{0, 12.3}}, 5, 20},
                        {{{0, 10}}, 5, 20},
                        {{{0, 0}}, -5, 10},
                        {{{0, -3}}, -10, 5},
                        {{{-2, -12}, {3, -5}}, -20, 0},
                        {{}, 0, 20},
                        // A point without a value first is replaced by the next.
                        {{{-2, KxSt::kNoValue}, {3, 12.3}}, 5, 20},
                        // After a value it unsets the range: 0 to 20.
                        {{{-2, 12.3}, {3, KxSt::kNoValue}}, 0, 20},
                        // Beyond what a 32-bit step count holds the range
                        // still holds the data; a NaN elevation gives 0 to 20.
                        {{{0, 1e12}}, 1e12 - 5, 1e12 + 10},
                        {{{0, std::nan("")}}, 0, 20}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const auto [datum, maximum] = RangeOf(c.points);
    EXPECT_DOUBLE_EQ(datum, c.datum) << c.points.size();
    EXPECT_DOUBLE_EQ(maximum, c.maximum) << c.points.size();
  }
}

TEST_F(SectionViewRanges, TheGeologyBorderFillsOnlyAWhollyUnsetRange) {
  kxscSetSectionViewGetGeologySectionBorderFunc([](const ZcDbObjectId&, ZcGePoint2d& lower, ZcGePoint2d& upper) {
    lower.set(0, 81);
    upper.set(0, 93);
    return 1;
  });
  // Alone it gives the range; with one bound unset the range stays unset;
  // with data it widens.
  const auto [datum, maximum] = RangeOf({});
  EXPECT_DOUBLE_EQ(datum, 75);
  EXPECT_DOUBLE_EQ(maximum, 100);
  TearDown();
  SetUp();
  kxscSetSectionViewGetGeologySectionBorderFunc([](const ZcDbObjectId&, ZcGePoint2d& lower, ZcGePoint2d& upper) {
    lower.set(0, 81);
    upper.set(0, 93);
    return 1;
  });
  const auto [unsetDatum, unsetMaximum] = RangeOf({{-2, 97}, {3, KxSt::kNoValue}});
  EXPECT_DOUBLE_EQ(unsetDatum, 0);
  EXPECT_DOUBLE_EQ(unsetMaximum, 20);
  TearDown();
  SetUp();
  kxscSetSectionViewGetGeologySectionBorderFunc([](const ZcDbObjectId&, ZcGePoint2d& lower, ZcGePoint2d& upper) {
    lower.set(0, 81);
    upper.set(0, 93);
    return 1;
  });
  const auto [wideDatum, wideMaximum] = RangeOf({{-2, 97}, {3, 99}});
  EXPECT_DOUBLE_EQ(wideDatum, 75);
  EXPECT_DOUBLE_EQ(wideMaximum, 105);
}

TEST_F(SectionViewRanges, ADesignSectionBoxCounts) {
  kxscSetRedSectionBoundFunc([](const ZcDbObjectId&, ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) {
    upperLeft.set(-5, 112.7);
    lowerRight.set(5, 101.2);
    return 1;
  });
  const auto [datum, maximum] = RangeOf({});
  EXPECT_DOUBLE_EQ(datum, 95);
  EXPECT_DOUBLE_EQ(maximum, 120);
}

class SectionViewBands : public sckit::Drawing {
protected:
  ZcDbObjectId Style(double height) {
    auto* style = new KxDbSectionViewBandStyleSection();
    style->setHeight(height);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  KxRsSectionViewBand* Styled(double height, double gap) {
    auto* b = new KxRsSectionViewBand(KxRsSectionViewBand::kSectionData);
    b->setStyle(Style(height));
    b->setGap(gap);
    return b;
  }
};

TEST_F(SectionViewBands, BandsStackOnTheFrameAndOnEachOther) {
  KxDbSectionView view;
  view.setPosition(ZcGePoint3d(0, 0, 0));
  view.setScale(1, 2);
  view.setOffsetElevation(-10, 10, 100, 120);  // frame y 0 to 40
  KxDbSectionViewBandSet& set = view.bandSet();
  set.bandBottomAppend(Styled(8, 5));
  set.bandBottomAppend(Styled(10, 2));
  set.bandTopAppend(Styled(6, 1));
  set.bandTopAppend(Styled(4, 3));
  // Bottom: each ends its gap below the one before and is its height high.
  struct Expect {
    double bottom, top;
  };
  const Expect below[] = {{-13, -5}, {-25, -15}};
  const Expect above[] = {{41, 47}, {50, 54}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_DOUBLE_EQ(set.bandBottomAt(i)->bottom(), below[i].bottom) << i;
    EXPECT_DOUBLE_EQ(set.bandBottomAt(i)->top(), below[i].top) << i;
    EXPECT_DOUBLE_EQ(set.bandTopAt(i)->bottom(), above[i].bottom) << i;
    EXPECT_DOUBLE_EQ(set.bandTopAt(i)->top(), above[i].top) << i;
  }
  // bottom = previous bottom - (h + g) for any insert.
  set.bandBottomInsertAt(1, Styled(3, 1));
  EXPECT_DOUBLE_EQ(set.bandBottomAt(1)->bottom(), -13 - 4);
  EXPECT_DOUBLE_EQ(set.bandBottomAt(2)->bottom(), -17 - 12);
  const ZcGeBoundBlock2d full = view.acadBoundFull();
  EXPECT_DOUBLE_EQ(full.getMinPoint().y, -29);
  EXPECT_DOUBLE_EQ(full.getMaxPoint().y, 54);
  EXPECT_DOUBLE_EQ(full.getMinPoint().x, -10);
  // A band whose style is gone collapses to its gap.
  set.bandBottomLast()->setStyle(ZcDbObjectId::kNull);
  EXPECT_DOUBLE_EQ(set.bandBottomLast()->bottom(), -17 - 2);
  // The default band goes to the bottom with the standard section data
  // style and gap 5, after the bands there are.
  set.createDefault();
  ASSERT_EQ(set.bandBottomCount(), 4);
  EXPECT_DOUBLE_EQ(set.bandBottomLast()->gap(), 5);
  EXPECT_FALSE(set.bandBottomLast()->style().isNull());
  EXPECT_EQ(set.bandBottomLast()->ownerSectionView(), &view);
}

class SectionViewProjected : public sckit::Drawing {};

// Every kind of projected object with its two names (the kind's name, and
// the value labels show, which spells "2Д" and "3Д" with a Cyrillic letter).
TEST_F(SectionViewProjected, ObjectsAreClassifiedByTheirClass) {
  struct Case {
    ZcDbEntity* entity;
    int kind;
    const wchar_t* typeName;
    const wchar_t* typeValue;
  };
  auto* survey = new KxDbPoint();
  survey->SetName(CString(L"Т-12"));
  auto* net = new KxDbNet();
  net->setUniqueName(CString(L"К1"));
  const Case cases[] = {
      {new ZcDbPoint(), 1, L"Точка платформы", L"Точка платформы"},
      {new ZcDbBlockReference(), 2, L"Блок платформы", L"Блок платформы"},
      {new ZcDbMInsertBlock(), 2, L"Блок платформы", L"Блок платформы"},
      {new ZcDbPolyline(), 3, L"2D полилиния", L"2Д полилиния"},
      {new ZcDb3dPolyline(), 4, L"3D полилиния", L"3Д полилиня"},
      {new ZcDbSpline(), 5, L"Сплайн", L"Сплайн"},
      {survey, 6, L"Геоточка", L"Геоточка"},
      {new KxDb3dPolyline(), 7, L"Геолиния", L"Геолиния"},
      {new ZcDbLine(), 8, L"Линия платформы", L"Линия платформы"},
      {new KxDbLine(), 9, L"Линия", L"Линия"},
      {new ZcDbArc(), 10, L"Дуга платформы", L"Дуга платформы"},
      {new ZcDbCircle(), 10, L"Дуга платформы", L"Дуга платформы"},
      {new KxDbArc(), 11, L"Дуга", L"Дуга"},
      {new KxDbSpiral(), 12, L"Клотоида", L"Клотоида"},
      {net, 13, L"Сеть", L"Инженерная сеть"},
      {new ZcDbMText(), 0, L"Проекция", L"Пользовательский"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const ZcDbObjectId id = Append(c.entity);
    KxRsSectionViewProjection p;
    p.setProjectionEntityId(id);
    EXPECT_EQ(p.objectType(), c.kind);
    EXPECT_EQ(p.objectTypeName(), CString(c.typeName));
    EXPECT_EQ(SvrTypeValue(p), CString(c.typeValue));
    EXPECT_EQ(p.objectLayerName(), CString(L"0"));
    EXPECT_EQ(p.projectionEntityId(), id);
    const wchar_t* name = c.kind == 6 ? L"Т-12" : c.kind == 13 ? L"К1" : L"";
    EXPECT_EQ(p.objectName(), CString(name));
  }
}

TEST_F(SectionViewProjected, ObjectsMeetTheSampleLineByTheirRule) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50);
  // A host line across the sample line at 2 to the left of the alignment,
  // at elevation 55.
  const ZcDbObjectId crossing = Append(new ZcDbLine(ZcGePoint3d(40, 2, 55), ZcGePoint3d(60, 2, 55)));
  const ZcDbObjectId apart = Append(new ZcDbLine(ZcGePoint3d(70, 2, 55), ZcGePoint3d(90, 2, 55)));
  Opened<KxDbSampleLine> line(lineId);
  KxRsSectionViewProjection p;
  p.setProjectionEntityId(crossing);
  EXPECT_EQ(p.objectType(), 8);
  EXPECT_EQ(p.objectTypeName(), CString(L"Линия платформы"));
  EXPECT_EQ(p.objectLayerName(), CString(L"0"));
  p.setElevationType(KxSt::kProjectionElevationObjectAxis);
  p.setElevationDelta(0.5);
  ASSERT_EQ(p.updateProjection(line.object), 1);
  EXPECT_NEAR(p.offset(), -2, 1e-9);
  EXPECT_NEAR(p.elevation(), 55.5, 1e-9);
  // Not meeting the line changes nothing.
  p.setProjectionEntityId(apart);
  EXPECT_EQ(p.updateProjection(line.object), 0);
  EXPECT_NEAR(p.offset(), -2, 1e-9);
  // Rule 2 with no such section, and rule 3 without a relief provider,
  // keep the object's own elevation without the delta.
  p.setProjectionEntityId(crossing);
  for (int rule : {2, 3}) {
    p.setElevationType(static_cast<KxSt::ProjectionElevationType>(rule));
    p.setElevationSurface(CString(L"Нет"));
    ASSERT_EQ(p.updateProjection(line.object), 1) << rule;
    EXPECT_NEAR(p.elevation(), 55, 1e-9) << rule;
  }
  // A user-placed point: rule 1 keeps its elevation; rule 0 has no object
  // elevation, so only the offset is stored again.
  KxRsSectionViewProjection user(3.5, 102);
  EXPECT_EQ(user.updateProjection(line.object), 1);
  EXPECT_DOUBLE_EQ(user.elevation(), 102);
  user.setElevationType(KxSt::kProjectionElevationObject);
  EXPECT_EQ(user.updateProjection(line.object), 0);
  EXPECT_DOUBLE_EQ(user.elevation(), 102);
  EXPECT_EQ(SvrTypeValue(user), CString(L"Пользовательский"));
}




TEST_F(SectionViewProjected, AViewAlignmentTakesItsCrossingAndProfileElevations) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50);
  // A second track parallel to the first, 5 m to its left.
  auto* track = new KxDbAlignment();
  ASSERT_TRUE(track->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 5), ZcGePoint2d(100, 5))));
  track->setName(CString(L"Путь 2"));
  const ZcDbObjectId trackId = Append(track);
  auto profileOf = [&](double e0, double e1) {
    auto* profile = new KxDbProfile();
    profile->setName(CString(e0 == e1 ? L"Земля" : L"Проект"));
    profile->setAlignmentId(trackId);
    profile->pviAppend(0, e0);
    profile->pviAppend(100, e1);
    const ZcDbObjectId id = Append(profile);
    Opened<KxDbProfile> open(id, ZcDb::kForWrite);
    open->calculate();
    return id;
  };
  const ZcDbObjectId design = profileOf(100, 110);
  KxRsSectionViewAlignment record;
  record.setAlignmentEntityId(trackId);
  record.setProfileEntityId(design);
  Opened<KxDbSampleLine> line(lineId);
  ASSERT_TRUE(record.updateAlignment(line.object));
  EXPECT_NEAR(record.offset(), -5, 1e-9);
  EXPECT_NEAR(record.elevation(), 105, 1e-9);
  EXPECT_EQ(record.name(), CString(L"Путь 2"));
  EXPECT_EQ(record.profileName(), CString(L"Проект"));
  // Without a second profile: its name says so, its elevation is 0 and the
  // difference is the elevation itself.
  EXPECT_EQ(record.profileOtherName(), CString(L"<НЕТ ЗНАЧЕНИЯ>"));
  EXPECT_NEAR(record.elevationDifference(), 105, 1e-9);
  record.setProfileOtherEntityId(profileOf(99, 99));
  ASSERT_TRUE(record.updateAlignment(line.object));
  EXPECT_NEAR(record.elevationDifference(), 6, 1e-9);
  // A profile that does not open leaves the elevation as it was.
  record.setProfileEntityId(ZcDbObjectId::kNull);
  EXPECT_FALSE(record.updateAlignment(line.object));
  EXPECT_NEAR(record.elevation(), 105, 1e-9);
}


TEST_F(SectionViewProjected, PointLabelsReadTheSectionsOfTheLine) {
  MakeAlignment();
  const ZcDbObjectId lineId = MakeLine(50);
  MakeSection(lineId, {{-10, 100}, {10, 102}}, L"Земля");
  MakeSection(lineId, {{-10, 99}, {10, 99}}, L"Проект");
  KxDbSectionView view;
  view.setSampleLineId(lineId);
  view.setScale(1, 1);
  view.setOffsetElevation(-20, 20, 90, 110);
  KxRsSectionViewLabel record;
  record.setPositionOE(ZcGePoint2d(5, 104));
  record.setSectionCode1(CString(L"ЗЕМЛЯ"));  // names match ignoring case
  record.setSectionCode2(CString(L"Проект"));
  KxRsSectionViewLabelSet::layout_data = {&view, &record};
  auto value = [](const wchar_t* name, double& out) {
    COleVariant v;
    const int ok = KxRsSectionViewLabelSet::layout_FeatureGetValue(CString(name), v, nullptr);
    out = ok != 0 ? v.dblVal : 0.0;
    return ok;
  };
  double v = 0.0;
  ASSERT_EQ(value(L"Отметка Сечения 1", v), 1);
  EXPECT_NEAR(v, 101.5, 1e-9);
  ASSERT_EQ(value(L"Разность отметок Сечение 1 - Сечение 2", v), 1);
  EXPECT_NEAR(v, 2.5, 0.01);
  ZcGePoint2d at;
  ASSERT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(66, at, nullptr), 1);
  EXPECT_TRUE(at.isEqualTo(ZcGePoint2d(5, 9)));
  // A first section that the line does not have: its elevation, both
  // differences and its point fail; the insertion point's offset does not.
  record.setSectionCode1(CString(L"Нет"));
  EXPECT_EQ(value(L"Отметка Сечения 1", v), 0);
  EXPECT_EQ(value(L"Разность отметок Сечение 1 - Сечение 2", v), 0);
  EXPECT_EQ(value(L"Разность отметок Сечение 2 - Сечение 1", v), 0);
  EXPECT_EQ(KxRsSectionViewLabelSet::layout_FeatureGetLocation(65, at, nullptr), 0);
  ASSERT_EQ(value(L"Смещение точки вставки", v), 1);
  EXPECT_DOUBLE_EQ(v, 5);
  KxRsSectionViewLabelSet::layout_data = {};
}

class SectionViewOldLabels : public sckit::Drawing {};

TEST_F(SectionViewOldLabels, RecordsOfOlderViewsBecomeLabelEntitiesOnce) {
  // A label set as older drawings filed it: three records, one of a kind
  // no label has.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  out.writeUInt32(1);
  out.writeInt32(3);
  KxRsSectionViewLabel point;
  point.setPositionOE(ZcGePoint2d(-4, 101.5));
  point.setSectionCode1(CString(L"Земля"));
  point.setSectionCode2(CString(L"Проект"));
  point.dwgOutFields(&out);
  KxRsSectionViewLabel grade;
  grade.setType(82);
  grade.setStartOE(ZcGePoint2d(1, 100));
  grade.setEndOE(ZcGePoint2d(6, 100.5));
  grade.dwgOutFields(&out);
  KxRsLabel().dwgOutFields(&out);
  out.writeUInt32(1);
  out.writeUInt8(90);
  out.writePoint2d(ZcGePoint2d());
  out.writeString(CString());
  out.writeString(CString());
  out.writePoint2d(ZcGePoint2d());
  out.writePoint2d(ZcGePoint2d());
  auto* view = new KxDbSectionView();
  {
    kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(view->labelSet().dwgInFields(&in), Zcad::eOk);
  }
  ASSERT_NE(view->labelSet().atOld(2), nullptr);
  ASSERT_EQ(view->labelSet().atOld(3), nullptr);
  const ZcDbObjectId viewId = Append(view);

  // The view switch is off while the labels are made and on afterwards,
  // whatever it was before.
  kxsc::switches().view = 0;
  KxScObjectsApp::convertOldViewLabels();
  EXPECT_EQ(kxsc::switches().view, 1);
  ZcDbObjectIdArray labels;
  {
    Opened<KxDbSectionView> open(viewId);
    EXPECT_EQ(open->labelSet().atOld(0), nullptr);
    labels = open->labelSet().getLabelsArray();
  }
  ASSERT_EQ(labels.length(), 2);
  {
    Opened<KxDbSectionViewLabel> label(labels[0]);
    EXPECT_EQ(label->type(), 81);
    EXPECT_EQ(label->labeledObject(), viewId);
    EXPECT_DOUBLE_EQ(label->placement().offset(), -4);
    EXPECT_DOUBLE_EQ(label->placement().elevation(), 101.5);
    EXPECT_EQ(label->sectionName2(), CString(L"Проект"));
  }
  {
    Opened<KxDbSectionViewLabel> label(labels[1]);
    EXPECT_EQ(label->type(), 82);
    EXPECT_TRUE(label->placement().endPoint().isEqualTo(ZcGePoint2d(6, 100.5)));
    // Filed and read back whole; a later version is refused.
    const auto good = kxp::testing::filedBytes(*label.object);
    KxDbSectionViewLabel back;
    ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(back), good);
    kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
    back.KxDbLabel::dwgOutFields(&later);
    later.writeUInt32(2);
    // The label part read before the version stays; the kind is not read.
    KxDbSectionViewLabel refused;
    EXPECT_EQ(kxp::testing::readBytesInto(refused, later.buffer()), Zcad::eMakeMeProxy);
    EXPECT_EQ(refused.type(), KxSc::kStyleUnknown);
    EXPECT_TRUE(refused.placement().endPoint().isEqualTo(ZcGePoint2d(6, 100.5)));
    sckit::ExpectDamageReadSafely<KxDbSectionViewLabel>(good, 2000, 984938u);
  }
  // A second run finds no records left and makes no more labels.
  KxScObjectsApp::convertOldViewLabels();
  Opened<KxDbSectionView> again(viewId);
  EXPECT_EQ(again->labelSet().getLabelsArray().length(), 2);
}


class SectionViewRecordLabels : public sckit::Drawing {
protected:
  // A label style of one small text anchored on `location`.
  ZcDbObjectId Anchored(int location) {
    auto* style = new KxDbLabelStyle();
    auto* text = new KxRsLabelEntityText();
    text->setName(CString(L"X"));
    text->contents().setValue(CString(L"X"));
    text->anchorEntity().setValue(CString(L"<ОБЪЕКТ>"));
    text->anchorPoint().setValue(location);
    text->height().setValue(0.2);
    text->offsetX().setValue(0.0);
    text->offsetY().setValue(0.0);
    text->attachment().setValue(4);
    style->layout().append(text);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // Where the texts were drawn, in drawing units.
  static std::vector<ZcGePoint2d> TextsAt(const kxp::RecordingDraw& rec) {
    std::vector<ZcGePoint2d> at;
    for (const auto& call : rec.calls())
      if ((call.kind == kxp::GiCall::Text || call.kind == kxp::GiCall::StyledText) && !call.worldPoints.empty())
        at.emplace_back(call.worldPoints[0].x, call.worldPoints[0].y);
    return at;
  }
};

TEST_F(SectionViewRecordLabels, OnlyWhatLiesInTheViewIsLabelled) {
  // A middle-centred text of height 0.2 starts within that of its anchor.
  constexpr double kNearText = 0.15;
  KxDbSectionView view;
  view.setScale(1, 1);
  view.setOffsetElevation(-20, 20, 90, 110);
  // Tracks at -6, 0 and 6; the middle one above the view.
  KxRsSectionViewAlignmentSet& tracks = view.alignmentSet();
  for (const auto& [o, e] : {std::pair{-6.0, 100.0}, std::pair{0.0, 150.0}, std::pair{6.0, 100.0}}) {
    auto* a = new KxRsSectionViewAlignment(o, e);
    a->setLabelStyleId(Anchored(70));
    tracks.append(a);
  }
  kxp::RecordingDraw alignments;
  tracks.generateAlignments(&alignments);
  auto at = TextsAt(alignments);
  ASSERT_EQ(at.size(), 2u) << alignments.dump();
  EXPECT_NEAR(at[0].x, -6, kNearText);
  EXPECT_NEAR(at[0].y, 10, kNearText);

  // One dimension from -6 to 6 at elevation 105: its middle at (0, 15).
  auto* spacing = new KxRsSectionViewIntertrack();
  spacing->setDimensionType(KxSc::kDimensionElevation);
  spacing->setDimensionValue(105);
  spacing->setLabelStyleId(Anchored(84));
  for (int n : {1, 2, 3}) spacing->append(n, false);
  view.intertrackSet().append(spacing);
  kxp::RecordingDraw intertracks;
  view.intertrackSet().generateIntertracks(&intertracks);
  at = TextsAt(intertracks);
  ASSERT_EQ(at.size(), 1u) << intertracks.dump();
  EXPECT_NEAR(at[0].x, 0, kNearText);
  EXPECT_NEAR(at[0].y, 15, kNearText);

  // Projections: hidden, without a value and outside are left out.
  KxRsSectionViewProjectionSet& set = view.projectionSet();
  const ZcDbObjectId style = Anchored(92);
  for (const auto& [o, e, visible] : {std::tuple{3.5, 102.0, 1}, std::tuple{4.0, 102.0, 0},
                                      std::tuple{KxSt::kNoValue, 102.0, 1}, std::tuple{25.0, 102.0, 1}}) {
    auto* p = new KxRsSectionViewProjection(o, e);
    p->setVisibility(visible);
    p->setLabelStyleId(style);
    set.append(p);
  }
  kxp::RecordingDraw projections;
  set.generateProjections(&projections);
  at = TextsAt(projections);
  ASSERT_EQ(at.size(), 1u) << projections.dump();
  EXPECT_NEAR(at[0].x, 3.5, kNearText);
  EXPECT_NEAR(at[0].y, 0, kNearText);  // at the bottom of the view
}

}  // namespace
