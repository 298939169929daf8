// Projections of drawing objects onto a sample line: names, the projected
// points and their elevations by kind, networks with their pipes, filing
// inside the line, and the labels drawn in a section view.
#include "CrossCutTestSupport.h"
#include "RecordDamageTesting.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSectionView.h"
#include "KxRsProjectionSection.h"
#include "KxRsSectionViewProjectionSet.h"
#include "KxScHooks.h"

#include <KxDbNet.h>
#include <KxDbSegmentInfo.h>
#include <KxDbVertex.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxRsProjectionSource.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxStValue.h>
#include <dbent/MText.h>
#include <dbent/Point.h>
#include <primitives/KxDbPoint.h>
#include <primitives/KxGiWorldDraw.h>

#include <cmath>

namespace {

// A line across the straight alignment at station 50: plan x = 50, offset
// -o at y = +o (left of the alignment) and +o at y = -o.
class ProjectionSection : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    lineId = MakeLine(50.0, L"Линия", 30.0, 30.0);
  }
  void TearDown() override {
    kxscSetReliefSurfaceElevationFunc(nullptr);
    Drawing::TearDown();
  }
  ZcDbObjectId HostPoint(double x, double y, double z) { return Append(new ZcDbPoint(ZcGePoint3d(x, y, z))); }
  // A sewer of two vertices from (40, -20) at 100 to (60, -20) at 99, pipe
  // diameter `diameter`: it crosses the line at offset 20, elevation 99.5.
  // Without a pipe type it is a cable, whose pipe has no diameter.
  ZcDbObjectId Sewer(double diameter, bool piped = true) {
    auto* net = new KxDbNet();
    net->addVertexAt(0, ZcGePoint2d(40, -20), KxDbVertex::kVertex, KxDbNet::newVertexId());
    net->addVertexAt(1, ZcGePoint2d(60, -20), KxDbVertex::kVertex, KxDbNet::newVertexId());
    net->setZInVertex(0, 100.0);
    net->setZInVertex(1, 99.0);
    net->setIsPipe(1);
    net->segmentInfo(0)->setPipeDiam(diameter);
    if (piped) net->segmentInfo(0)->setTypePipe(CString(L"ПВХ"));
    return Append(net);
  }
  // A projection of the object added to the line and updated: its result
  // and points.
  int Project(const ZcDbObjectId& object, int objectType, int elevationType, double delta,
              std::vector<ZcGePoint2d>& points, const wchar_t* elevationName = L"") {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    KxRsProjectionSource source;
    source.setObjectType(objectType);
    source.setElevationType(elevationType);
    source.setElevationDelta(delta);
    source.setElevationObjectName(CString(elevationName));
    source.setProjectionEntityId(object);
    auto* projection = new KxRsProjectionSection(&source);
    line->projectionSet().append(projection);
    const int result = projection->updateProjection();
    points.clear();
    for (int i = 0; i < projection->pointCount(); ++i) points.push_back(projection->pointAt(i));
    return result;
  }
  ZcDbObjectId lineId;
};

int SurfaceAt120(const CString& name, const ZcGePoint2d& at, double& elevation) {
  if (name != CString(L"Рельеф")) return 0;
  elevation = 120.0 + at.y;  // tells the plan point apart
  return 1;
}

TEST_F(ProjectionSection, NamesAreUniqueInTheLineWithoutRegardToCase) {
  Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
  KxRsProjectionSectionSet& set = line->projectionSet();
  auto* first = new KxRsProjectionSection();
  EXPECT_EQ(first->visibility(), 1);
  EXPECT_EQ(first->pointCount(), 0);
  EXPECT_TRUE(first->name().IsEmpty());
  EXPECT_EQ(first->setName(CString(L"")), 0);
  set.append(first);
  EXPECT_EQ(first->ownerSampleLine(), line.object);
  EXPECT_EQ(first->setName(CString(L"Труба")), 1);
  EXPECT_EQ(set.nextName(CString(L"Колодец")), CString(L"Колодец"));
  auto* second = new KxRsProjectionSection();
  set.append(second);
  EXPECT_EQ(second->setName(CString(L"ТРУБА")), 0);
  EXPECT_EQ(second->setName(CString(L"Труба (1)")), 1);
  EXPECT_EQ(set.contains(CString(L"труба (1)")), 1);
  EXPECT_EQ(set.nextName(CString(L"Труба")), CString(L"Труба (2)"));
  set.removeAt(5);  // outside: nothing
  EXPECT_EQ(set.count(), 2);
}

TEST_F(ProjectionSection, AHostPointTakesItsOffsetAndAnElevationByKind) {
  // A flat section "Проект" at 3 across the line.
  MakeSection(lineId, {{-30, 3}, {30, 3}}, L"Проект");
  kxscSetReliefSurfaceElevationFunc(&SurfaceAt120);
  const ZcDbObjectId point = HostPoint(50, 12, 7);  // offset -12
  struct Case {
    int elevationType;
    const wchar_t* name;
    double elevation;
  } cases[] = {
      {KxSt::kProjectionElevationObject, L"", 7.5},
      {KxSt::kProjectionElevationObjectTop, L"", 7.5},
      {KxSt::kProjectionElevationObjectAxis, L"", 7.5},
      {KxSt::kProjectionElevationUser, L"", 7.0},
      {KxSt::kProjectionElevationSection, L"проект", 3.5},
      {KxSt::kProjectionElevationSection, L"Нет такого", 7.0},  // keeps the projected elevation
      {KxSt::kProjectionElevationSurface, L"Рельеф", 132.5},    // 120 + y 12 + 0.5
      {KxSt::kProjectionElevationSurface, L"Другой", 7.0},
  };
  for (const Case& c : cases) {
    std::vector<ZcGePoint2d> points;
    ASSERT_EQ(Project(point, KxSt::kProjectionPlatformPoint, c.elevationType, 0.5, points, c.name), 1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, -12.0, 1e-9);
    EXPECT_NEAR(points[0].y, c.elevation, 1e-9) << c.elevationType << " " << CString(c.name).GetString();
  }
  // A survey point: its marker's plan position, its description's elevation.
  auto* survey = new KxDbPoint();
  survey->SetMarkerPosition(ZcGePoint3d(50, -4, 0));
  survey->SetDescElevation(42.0);
  std::vector<ZcGePoint2d> surveyed;
  ASSERT_EQ(Project(Append(survey), KxSt::kProjectionGeoPoint, KxSt::kProjectionElevationObject, 0.5, surveyed), 1);
  EXPECT_NEAR(surveyed[0].x, 4.0, 1e-9);
  EXPECT_NEAR(surveyed[0].y, 42.5, 1e-9);

  // No provider: the surface kind keeps the projected elevation.
  kxscSetReliefSurfaceElevationFunc(nullptr);
  std::vector<ZcGePoint2d> points;
  ASSERT_EQ(Project(point, KxSt::kProjectionPlatformPoint, KxSt::kProjectionElevationSurface, 0.5, points,
                    L"Рельеф"),
            1);
  EXPECT_NEAR(points[0].y, 7.0, 1e-9);
}

TEST_F(ProjectionSection, NothingMeetsTheLineNoPoints) {
  std::vector<ZcGePoint2d> points;
  // Beyond the line's end, an erased object, a point projected as a block.
  EXPECT_EQ(Project(HostPoint(50, 40, 7), KxSt::kProjectionPlatformPoint, 0, 0, points), 0);
  EXPECT_TRUE(points.empty());
  const ZcDbObjectId gone = HostPoint(50, 5, 7);
  {
    Opened<ZcDbPoint> p(gone, ZcDb::kForWrite);
    p->erase();
  }
  EXPECT_EQ(Project(gone, KxSt::kProjectionPlatformPoint, 0, 0, points), 0);
  EXPECT_EQ(Project(HostPoint(50, 5, 7), KxSt::kProjectionPlatformBlock, 0, 0, points), 0);
  // A projection without a line answers 0.
  KxRsProjectionSection loose;
  EXPECT_EQ(loose.updateProjection(), 0);
}

TEST_F(ProjectionSection, ASewerCrossingTakesItsPipeByKind) {
  const ZcDbObjectId sewer = Sewer(0.4);
  struct Case {
    int elevationType;
    double elevation;
  } cases[] = {
      {KxSt::kProjectionElevationObjectAxis, 99.5 + 0.1},  // the axis
      {KxSt::kProjectionElevationObjectTop, 99.9 + 0.1},   // plus the diameter
      {KxSt::kProjectionElevationObject, 99.7 + 0.1},      // plus half of it
      {KxSt::kProjectionElevationUser, 99.5},
  };
  for (const Case& c : cases) {
    std::vector<ZcGePoint2d> points;
    ASSERT_EQ(Project(sewer, KxSt::kProjectionNetwork, c.elevationType, 0.1, points), 1) << c.elevationType;
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].x, 20.0, 1e-9);
    EXPECT_NEAR(points[0].y, c.elevation, 1e-9) << c.elevationType;
  }
  // A pipe without pipe data gives no point where its diameter counts.
  const ZcDbObjectId cable = Sewer(0.4, false);
  std::vector<ZcGePoint2d> points;
  EXPECT_EQ(Project(cable, KxSt::kProjectionNetwork, KxSt::kProjectionElevationObject, 0.0, points), 0);
  EXPECT_EQ(Project(cable, KxSt::kProjectionNetwork, KxSt::kProjectionElevationObjectAxis, 0.0, points), 1);
  EXPECT_NEAR(points[0].y, 99.5, 1e-9);
}

TEST_F(ProjectionSection, HandPlacedPointsAreShiftedOnce) {
  Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
  KxRsProjectionSource source;
  source.setObjectType(KxSt::kProjectionUser);
  source.setElevationType(KxSt::kProjectionElevationObject);
  source.setElevationDelta(1.0);
  auto* projection = new KxRsProjectionSection(&source);
  line->projectionSet().append(projection);
  projection->appendPoint(ZcGePoint2d(3, 10));
  for (int update = 0; update < 3; ++update) {
    ASSERT_EQ(projection->updateProjection(), 1);
    EXPECT_NEAR(projection->pointAt(0).y, 11.0, 1e-12);
  }
  // Filed and read back: still shifted once.
  KxRsProjectionSectionSet copy;
  ASSERT_EQ(kxp::testing::readBytesInto(copy, kxp::testing::filedBytes(line->projectionSet())), Zcad::eOk);
  copy.setOwnerDbObject(line.object);
  copy.updateProjections();
  EXPECT_NEAR(copy.at(0)->pointAt(0).y, 11.0, 1e-12);
}

// A section view's projection record of an older drawing taken into the
// line: every field of the record, then the point again from the object.
TEST_F(ProjectionSection, AnOldViewProjectionBecomesALineProjection) {
  const ZcDbObjectId point = HostPoint(50, 5, 7);
  Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
  KxRsSectionViewProjection old(0, 0);  // a stale point: the object gives it again
  old.setName(CString(L"Колодец"));
  old.setDescription(CString(L"К-3"));
  old.setProjectionEntityId(point);
  old.setElevationType(KxSt::kProjectionElevationObject);
  old.setElevationDelta(0.5);
  old.setElevationSurface(CString(L"Земля"));
  old.setSemanticMaterial(CString(L"Бетон"));
  old.setSemanticDiameter(1.5);
  old.setSemanticCount(2);
  old.setSemanticNote(CString(L"старый"));
  const ZcDbObjectId labelStyle = Append(new ZcDbPoint());
  old.setLabelStyleId(labelStyle);
  auto* projection = new KxRsProjectionSection();
  line->projectionSet().append(projection);
  ASSERT_EQ(projection->setFromOldProjection(&old), 1);
  EXPECT_EQ(projection->name(), CString(L"Колодец"));
  EXPECT_EQ(projection->description(), CString(L"К-3"));
  EXPECT_EQ(projection->pointLabelStyleId(), labelStyle);
  const KxRsProjectionSource* s = projection->source();
  EXPECT_EQ(s->name(), CString(L"Колодец"));
  EXPECT_EQ(s->projectionEntityId(), point);
  EXPECT_EQ(s->objectType(), old.objectType());
  EXPECT_EQ(s->objectType(), static_cast<int>(KxSt::kProjectionPlatformPoint));
  EXPECT_EQ(s->objectName(), old.objectName());
  EXPECT_EQ(s->elevationObjectName(), CString(L"Земля"));
  EXPECT_DOUBLE_EQ(s->elevationDelta(), 0.5);
  EXPECT_EQ(s->semanticMaterial(), CString(L"Бетон"));
  EXPECT_DOUBLE_EQ(s->semanticDiameter(), 1.5);
  EXPECT_EQ(s->semanticCount(), 2);
  EXPECT_EQ(s->semanticNote(), CString(L"старый"));
  ASSERT_EQ(projection->pointCount(), 1);
  EXPECT_TRUE(projection->pointAt(0).isEqualTo(ZcGePoint2d(-5, 7.5)));

  // A hand-placed old point stays where it was placed, not shifted again.
  KxRsSectionViewProjection placed(3, 10);
  placed.setElevationType(KxSt::kProjectionElevationObject);
  placed.setElevationDelta(1.0);
  auto* own = new KxRsProjectionSection();
  line->projectionSet().append(own);
  ASSERT_EQ(own->setFromOldProjection(&placed), 1);
  ASSERT_EQ(own->pointCount(), 1);
  EXPECT_TRUE(own->pointAt(0).isEqualTo(ZcGePoint2d(3, 10)));
  EXPECT_EQ(own->setFromOldProjection(nullptr), 0);
}

// A set of two projections, one with points, a source with every field.
void PrjFill(KxRsProjectionSectionSet& set) {
  KxRsProjectionSource source;
  source.setName(CString(L"Канализация"));
  source.setObjectType(KxSt::kProjectionNetwork);
  source.setSemanticMaterial(CString(L"ПВХ"));
  source.setSemanticDiameter(0.4);
  source.setElevationType(KxSt::kProjectionElevationObjectTop);
  source.setElevationDelta(-0.25);
  auto* a = new KxRsProjectionSection(&source);
  a->setName(CString(L"Труба"));
  a->setDescription(CString(L"К1"));
  a->setType(3);
  a->setVisibility(0);
  a->appendPoint(ZcGePoint2d(-4.5, 98.25));
  a->appendPoint(ZcGePoint2d(12, 97));
  set.append(a);
  auto* b = new KxRsProjectionSection();
  b->setName(CString(L"Пусто"));
  set.append(b);
}

TEST(ProjectionSectionRecord, RoundTripsRefusesLaterAndKeepsWhatWasRead) {
  KxRsProjectionSectionSet set;
  PrjFill(set);
  const auto good = kxp::testing::filedBytes(set);
  KxRsProjectionSectionSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  ASSERT_EQ(back.count(), 2);
  const KxRsProjectionSection* a = back.at(0);
  EXPECT_EQ(a->name(), CString(L"Труба"));
  EXPECT_EQ(a->type(), 3);
  EXPECT_EQ(a->visibility(), 0);
  ASSERT_EQ(a->pointCount(), 2);
  EXPECT_EQ(a->pointAt(1), ZcGePoint2d(12, 97));
  EXPECT_EQ(a->source()->semanticMaterial(), CString(L"ПВХ"));
  EXPECT_EQ(a->source()->elevationDelta(), -0.25);
  // Copies leave the points and the type to the projected object.
  KxRsProjectionSection copy(*a);
  EXPECT_EQ(copy.pointCount(), 0);
  EXPECT_EQ(copy.name(), CString(L"Труба"));
  EXPECT_EQ(copy.source()->semanticDiameter(), 0.4);

  // A later set, and a later projection inside a current set.
  kxp::MemoryDwgFiler later(ZcDb::kCopyFiler, nullptr);
  later.writeUInt32(2);
  sckit::ExpectLaterVersionRefused<KxRsProjectionSectionSet>(later.buffer());
  kxp::MemoryDwgFiler inner(ZcDb::kCopyFiler, nullptr);
  inner.writeUInt32(1);
  inner.writeInt32(1);
  inner.writeUInt32(2);
  for (int i = 0; i < 8; ++i) inner.writeDouble(0.0);  // room for the fields it would have
  KxRsProjectionSectionSet withLater;
  PrjFill(withLater);
  EXPECT_EQ(kxp::testing::readBytesInto(withLater, inner.buffer()), Zcad::eMakeMeProxy);
  ASSERT_EQ(withLater.count(), 1);  // the set was emptied, the later projection read nothing
  EXPECT_EQ(withLater.at(0)->name(), CString());

  // Cut inside the second projection: the first one stays as read.
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 8);
  KxRsProjectionSectionSet shortRead;
  EXPECT_NE(kxp::testing::readBytesInto(shortRead, cut), Zcad::eOk);
  ASSERT_GE(shortRead.count(), 1);
  EXPECT_EQ(shortRead.at(0)->name(), CString(L"Труба"));
  EXPECT_EQ(shortRead.at(0)->pointCount(), 2);

  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 656040u, [](const std::vector<std::uint8_t>& bytes) {
    KxRsProjectionSectionSet target;
    return kxp::testing::readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

TEST_F(ProjectionSection, TheLineFilesItsProjections) {
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    PrjFill(line->projectionSet());
  }
  Opened<KxDbSampleLine> line(lineId);
  const auto good = kxp::testing::filedBytes(*line.object);
  KxDbSampleLine back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  ASSERT_EQ(back.projectionSet().count(), 2);
  EXPECT_EQ(back.projectionSet().at(0)->pointCount(), 2);
  EXPECT_EQ(back.projectionSet().at(0)->ownerSampleLine(), &back);
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  // A copy of the line keeps the projections, not their points.
  KxDbSampleLine copy(back);
  ASSERT_EQ(copy.projectionSet().count(), 2);
  EXPECT_EQ(copy.projectionSet().at(1)->ownerSampleLine(), &copy);
  EXPECT_EQ(copy.projectionSet().at(0)->pointCount(), 0);

  // Damaged lines holding projections are read or refused without harm.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 1500, 545610u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbSampleLine probe;
    return kxp::testing::readBytesInto(probe, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 1500);
}

// What a projection's label style can use: its values by kind, and the
// three places (the point, and the view's top and bottom at its offset).
TEST(ProjectionSectionLabels, TheStyleGetsTheProjectionValuesAndLocations) {
  KxDbLabelStyle style;
  KxRsProjectionSectionSet::connectToLabelStyleProjection(&style);
  const KxStFeatureData& data = style.featureData();
  const std::pair<const wchar_t*, KxSt::ValueType> values[] = {
      {L"Смещение", KxSt::kValueDistance},
      {L"Отметка", KxSt::kValueElevation},
      {L"Название проекции", KxSt::kValueString},
      {L"Описание проекции", KxSt::kValueString},
      {L"Тип объекта", KxSt::kValueString},
      {L"Семантика - Материал", KxSt::kValueString},
      {L"Семантика - Диаметр", KxSt::kValueDistance},
      {L"Семантика - Количество", KxSt::kValueInteger},
      {L"Семантика - Примечание", KxSt::kValueString},
      {L"Название слоя", KxSt::kValueString}};
  ASSERT_EQ(data.valueCount(), 10);
  for (const auto& [name, type] : values) {
    const KxStValue* value = data.valueAt(CString(name));
    ASSERT_NE(value, nullptr) << CString(name).GetString();
    EXPECT_EQ(value->valueType(), type) << CString(name).GetString();
  }
  const std::pair<const wchar_t*, unsigned long> locations[] = {
      {L"Точка вставки", 90}, {L"Верх окна сечения", 91}, {L"Низ окна сечения", 92}};
  ASSERT_EQ(data.locationCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(data.locationCaption(i), CString(locations[i].first));
    EXPECT_EQ(data.locationNumber(i), locations[i].second);
  }
  EXPECT_EQ(data.locationIsertion(), 90u);
  // Outside a drawing there is no current projection: nothing is answered.
  ZcGePoint2d where;
  EXPECT_EQ(style.featureData().getLocation(90, where, nullptr), 0);
  KxRsProjectionSectionSet::disconnectFromLabelStyle(&style);
}

TEST_F(ProjectionSection, LabelsInsideTheViewWindowOnly) {
  auto* view = new KxDbSectionView();
  view->setSampleLineId(lineId);
  view->setPosition(ZcGePoint3d(0, 0, 0));
  view->setScale(1.0, 1.0);
  view->setLeftOffset(-20);
  view->setRightOffset(20);
  view->setElevationRange(90, 120);
  view->setOffsetDynamic(0);
  view->setElevationDynamic(0);
  const ZcDbObjectId viewId = Append(view);
  const ZcDbObjectId labelStyle = kxsc::styleStandard(KxSc::kViewLabelStyleProjection, db);
  ASSERT_FALSE(labelStyle.isNull());
  {
    Opened<KxDbSampleLine> line(lineId, ZcDb::kForWrite);
    auto* shown = new KxRsProjectionSection();
    shown->setName(CString(L"Колодец"));
    shown->setPointLabelStyleId(labelStyle);
    shown->appendPoint(ZcGePoint2d(5, 100));
    shown->appendPoint(ZcGePoint2d(25, 100));  // beyond the window
    line->projectionSet().append(shown);
    auto* hidden = new KxRsProjectionSection(*shown);
    hidden->setVisibility(0);
    hidden->appendPoint(ZcGePoint2d(0, 100));
    line->projectionSet().append(hidden);
    auto* unstyled = new KxRsProjectionSection();
    unstyled->appendPoint(ZcGePoint2d(0, 100));
    line->projectionSet().append(unstyled);
  }
  KxGiWorldDraw capture;
  {
    Opened<KxDbSampleLine> line(lineId);
    Opened<KxDbSectionView> open(viewId);
    line->projectionSet().generateProjections(&capture, open.object);
  }
  ZcDbVoidPtrArray entities;
  capture.entityArray(entities);
  std::vector<CString> texts;
  ZcGePoint3d where;
  for (int i = 0; i < entities.length(); ++i) {
    auto* entity = static_cast<ZcDbEntity*>(entities[i]);
    if (auto* text = ZcDbMText::cast(entity)) {
      const CString contents(text->contentsConst());
      texts.push_back(contents);
      if (contents.Find(L"Колодец") >= 0) where = text->location();
    }
    delete entity;
  }
  // The name and the elevation of the one point inside.
  ASSERT_EQ(texts.size(), 2u);
  Opened<KxDbSectionView> open(viewId);
  const ZcGePoint3d at = open->transToAcad(5.0, 100.0, 0);
  EXPECT_NEAR(where.x, at.x, 1e-6);
}

}  // namespace
