// Profile labels drawn into a recording draw: the picks of every kind on a
// profile with a crest and a sag curve along a straight alignment, the
// values the feature callbacks answer, the dimension locations, station
// data values and the per-value styles, and the cleared context.
#include "KxDbProfile.h"
#include "KxDbProfileLabelSet.h"
#include "KxDbProfileStationDataSet.h"
#include "KxDbProfileView.h"
#include "KxMtProfile.h"
#include "KxPfModuleQueries.h"
#include "KxPfProfileDrawCalls.h"
#include "KxRsProfileGenerator.h"
#include "KxRsProfileLabel.h"
#include "KxRsProfilePVI.h"
#include "KxRsProfileStationData.h"
#include "KxRsProfileStationDataValue.h"

#include <KxDbAlignment.h>
#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxDbTreeNode.h>
#include <appearance/KxRsAlignmentPlan.h>
#include <appearance/KxRsLabelEntityLine.h>
#include <appearance/KxRsLabelEntityText.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/Extents.h>
#include <db/HostApplicationServices.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <type_traits>
#include <vector>

namespace {

using LnGen = KxRsProfileGenerator;

// Alignment due east over 300 m; design profile P0 (0, 100), P1 (100, 110)
// crest curve of 40, P2 (200, 100) sag curve of 40, P3 (300, 105); a view
// of stations 0..300 and elevations 90..120 at (1000, 0), vertically
// exaggerated ten times.
class ProfileLabelGeneration : public pfkit::DrawingTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::DrawingTest::SetUp());
    auto* alignment = new KxDbAlignment();
    ZcDbLine line(ZcGePoint3d(0, 0, 0), ZcGePoint3d(300, 0, 0));
    alignment->plan() = KxRsAlignmentPlan(&line, alignment);
    ASSERT_EQ(db->addZcDbObject(alignmentId, alignment), Zcad::eOk);
    alignment->close();
    auto* view = new KxDbProfileView();
    view->setStationElevation(0.0, 90.0, 300.0, 120.0);
    view->setPosition(ZcGePoint3d(1000.0, 0.0, 0.0));
    view->setScale(1.0, 10.0, 1.0);
    ASSERT_EQ(db->addZcDbObject(viewId, view), Zcad::eOk);
    view->close();
    design = AddProfile({{0, 100}, {100, 110}, {200, 100}, {300, 105}});
    KxDbProfile* p = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(p->pviAt(1)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0), 1);
    ASSERT_EQ(p->pviAt(2)->setCurveParabolic(KxRsProfilePVI::kConditionLength, 40.0, 0), 1);
    p->viewAppend(viewId);
    p->close();
    ground = AddProfile({{0, 105}, {300, 105}});
    ASSERT_EQ(zcdbOpenObject(p, ground, ZcDb::kForWrite), Zcad::eOk);
    p->viewAppend(viewId);
    p->close();
  }
  void TearDown() override {
    KxMtProfile::closeAlignmentProfile();
    LnGen::clearLayout();
    pfkit::DrawingTest::TearDown();
  }
  ZcDbObjectId AddProfile(std::initializer_list<std::pair<double, double>> pvis) {
    auto* p = new KxDbProfile();
    for (const auto& v : pvis) p->pviAppend(v.first, v.second);
    p->setAlignmentId(alignmentId);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, p), Zcad::eOk);
    p->close();
    return id;
  }
  // A label style: a tick at the location and one text "key=field" each.
  ZcDbObjectId AddStyle(unsigned long code, std::vector<std::pair<CString, CString>> texts = {},
                        const wchar_t* name = L"Подпись") {
    auto* style = new KxDbLabelStyle();
    style->setName(CString(name));
    auto* tick = new KxRsLabelEntityLine();
    tick->setName(CString(L"Штрих"));
    tick->startPointAnchorPoint().setValue(static_cast<int>(code));
    tick->length().setValue(2.0);
    tick->angle().setValue(std::numbers::pi / 2.0);
    style->layout().append(tick);
    int n = 0;
    for (const auto& [key, field] : texts) {
      auto* text = new KxRsLabelEntityText();
      text->setName(CString(L"Т") + CString(std::to_wstring(n++).c_str()));
      text->anchorPoint().setValue(static_cast<int>(code));
      text->contents().setValue(key + CString(L"=") + field);
      text->height().setValue(2.0);
      style->layout().append(text);
    }
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, style), Zcad::eOk);
    style->close();
    return id;
  }
  // Draws the generator for the design profile in the view.
  void Generate(LnGen& g, kxp::RecordingDraw& rec) {
    KxDbProfile* p = nullptr;
    KxDbProfileView* v = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(v, viewId, ZcDb::kForRead), Zcad::eOk);
    KxMtProfile::openAlignmentProfile(p);
    g.generateLabels(&rec, p, v);
    KxMtProfile::closeAlignmentProfile();
    v->close();
    p->close();
  }
  // The stations of the ticks drawn (x of the tick back through the view).
  std::vector<double> Ticks(LnGen& g) {
    kxp::RecordingDraw rec;
    Generate(g, rec);
    std::vector<double> out;
    for (const kxp::RecordedCall* c : rec.callsOf(kxp::GiCall::Polyline)) {
      EXPECT_EQ(c->traits.selectionMarker, static_cast<Adesk::LongPtr>(INT32_MIN));
      out.push_back(std::round((c->points[0].x - 1000.0) * 1000.0) / 1000.0);
    }
    return out;
  }
  static std::vector<std::wstring> Texts(const kxp::RecordingDraw& rec) {
    std::vector<std::wstring> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText) out.push_back(c.text);
    return out;
  }
  // Opens the objects into the generation context, as a draw would.
  struct Context {
    KxDbProfile* drawn = nullptr;
    KxDbProfile* other = nullptr;
    KxDbProfileView* view = nullptr;
    ~Context() {
      LnGen::clearLayout();
      KxMtProfile::closeAlignmentProfile();
      if (drawn != nullptr) drawn->close();
      if (other != nullptr) other->close();
      if (view != nullptr) view->close();
    }
  };
  void Open(Context& c, LnGen* g, bool withOther) {
    ASSERT_EQ(zcdbOpenObject(c.drawn, design, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(c.view, viewId, ZcDb::kForRead), Zcad::eOk);
    if (withOther) {
      ASSERT_EQ(zcdbOpenObject(c.other, ground, ZcDb::kForRead), Zcad::eOk);
    }
    KxMtProfile::openAlignmentProfile(c.drawn);
    LnGen::layout_data.drawnProfile = c.drawn;
    LnGen::layout_data.otherProfile = c.other;
    LnGen::layout_data.view = c.view;
    LnGen::layout_data.generator = g;
  }
  static double Real(const COleVariant& v) { return v.vt == VT_R8 ? v.dblVal : v.vt == VT_I4 ? v.lVal : -7.0; }
  static std::wstring Text(const COleVariant& v) { return v.vt == VT_BSTR ? std::wstring(v.bstrVal) : L"?"; }

  ZcDbObjectId alignmentId, viewId, design, ground;
};

TEST_F(ProfileLabelGeneration, EachKindPicksItsStations) {
  struct Case {
    LnGen::GeneratorType kind;
    unsigned long code;
    bool withGround;
    int showInCurve;
    std::vector<double> stations;
  } cases[] = {
      {LnGen::kPVI, 10, false, 0, {0, 300}},            // PVIs with curves are left out
      {LnGen::kPVI, 10, false, 1, {0, 100, 200, 300}},  // unless asked for
      {LnGen::kTangent, 31, false, 0, {40, 150, 260}},   // tangent midpoints between the curves
      {LnGen::kCurveCrest, 40, false, 0, {80}},
      {LnGen::kCurveSag, 40, false, 0, {180}},
      {LnGen::kStartEnd, 20, false, 0, {0, 300}},
      {LnGen::kStationMajor, 20, false, 0, {100, 200}},  // not at the first and last PVI
      {LnGen::kVGPPositive, 50, true, 0, {80, 120, 300}},  // level with the ground counts as above
      {LnGen::kVGPNegative, 50, true, 0, {0, 180, 220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " in curve " << c.showInCurve);
    LnGen g;
    g.setGeneratorType(c.kind);
    g.setStyleId(AddStyle(c.code));
    g.setShowPVILabelInCurve(c.showInCurve);
    if (c.withGround) g.setProfile(ground);
    EXPECT_EQ(Ticks(g), c.stations);
  }

  // Minor stations: the negated entries every 20 m, as their stations.
  LnGen major;
  major.setGeneratorType(LnGen::kStationMajor);
  major.setStyleId(AddStyle(20));
  auto* minor = new LnGen();
  minor->setGeneratorType(LnGen::kStationMinor);
  minor->setStyleId(AddStyle(22));
  minor->setStep(50.0);
  major.minorAppend(minor);
  EXPECT_EQ(Ticks(major), (std::vector<double>{100, 200, 50, 150, 250}));

  // The range rule and the generator's own visibility.
  LnGen ranged;
  ranged.setGeneratorType(LnGen::kPVI);
  ranged.setStyleId(AddStyle(10));
  ranged.setShowPVILabelInCurve(1);
  ranged.setUseStart(0);
  ranged.setStart(50.0);
  ranged.setUseEnd(0);
  ranged.setEnd(250.0);
  EXPECT_EQ(Ticks(ranged), (std::vector<double>{100, 200}));
  ranged.setVisibility(0);
  EXPECT_TRUE(Ticks(ranged).empty());

  // Without a second profile the vertical-geometry kinds draw nothing (a
  // generator without a style aborts: FailedOpensAbort).
  LnGen lonely;
  lonely.setGeneratorType(LnGen::kVGPPositive);
  lonely.setStyleId(AddStyle(50));
  EXPECT_TRUE(Ticks(lonely).empty());
  EXPECT_EQ(LnGen::layout_data.generator, nullptr);
  EXPECT_EQ(LnGen::layout_data.pviIndex, -1);

  // An offset profile's ends: the offset range where it lies inside the
  // PVIs, else the PVIs.
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForWrite), Zcad::eOk);
  p->setProfileType(KxPf::kProfileOffset);
  p->setOffsetStartStation(50.0);
  p->setOffsetEndStation(350.0);
  p->close();
  LnGen ends;
  ends.setGeneratorType(LnGen::kStartEnd);
  ends.setStyleId(AddStyle(20));
  EXPECT_EQ(Ticks(ends), (std::vector<double>{50, 300}));
}

// The profile's own labels as plain entities: each generator of its label
// set draws in every view of the profile; with hide set the generators are
// hidden afterwards (not before the last view has its labels).
TEST_F(ProfileLabelGeneration, LabelsAsPlainEntitiesInEveryView) {
  auto* second = new KxDbProfileView();
  second->setStationElevation(0.0, 90.0, 300.0, 120.0);
  second->setPosition(ZcGePoint3d(1000.0, 500.0, 0.0));
  second->setScale(1.0, 10.0, 1.0);
  ZcDbObjectId secondId;
  ASSERT_EQ(db->addZcDbObject(secondId, second), Zcad::eOk);
  second->close();
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForWrite), Zcad::eOk);
  p->viewAppend(secondId);
  p->labelSet().removeAll();
  KxRsProfileGenerator* pvis = p->labelSet().append(LnGen::kPVI, AddStyle(10));
  ASSERT_NE(pvis, nullptr);
  pvis->setShowPVILabelInCurve(1);

  // Through the styled-entity base, as the conversion features ask.
  const KxDbStyleEntity* asEntity = p;
  ZcDbVoidPtrArray entities;
  ASSERT_TRUE(asEntity->modelLabels(entities, 1));
  // A tick at each of the four PVIs, in each of the two views.
  ASSERT_EQ(entities.length(), 8);
  std::set<double> heights;
  for (void* e : entities) {
    ZcDbExtents box;
    ASSERT_EQ(static_cast<ZcDbEntity*>(e)->getGeomExtents(box), Zcad::eOk);
    heights.insert(box.minPoint().y >= 400.0 ? 500.0 : 0.0);
    delete static_cast<ZcDbEntity*>(e);
  }
  EXPECT_EQ(heights, (std::set<double>{0.0, 500.0}));
  EXPECT_EQ(p->labelSet().at(0)->visibility(), 0);
  entities.setLogicalLength(0);
  ASSERT_TRUE(asEntity->modelLabels(entities, 0));
  EXPECT_TRUE(entities.isEmpty());  // hidden generators draw nothing
  p->close();
}

TEST_F(ProfileLabelGeneration, WorkElevationsByStationSourceAndStyle) {
  LnGen g;
  g.setGeneratorType(LnGen::kWorkElevation);
  g.setStyleId(AddStyle(50));
  for (auto set : {&LnGen::setWorkPointStart, &LnGen::setWorkPointEnd, &LnGen::setWorkPointKilometre,
                   &LnGen::setWorkPointStationMajor, &LnGen::setWorkPointStationMinor, &LnGen::setWorkPointPVIProfile2,
                   &LnGen::setWorkPointVGProfile1, &LnGen::setWorkPointVGProfile2, &LnGen::setWorkPointStationData,
                   &LnGen::setWorkPointIntersect, &LnGen::setWorkPointExtremumProfile1,
                   &LnGen::setWorkPointExtremumProfile2})
    (g.*set)(0);
  EXPECT_TRUE(Ticks(g).empty());  // no second profile
  g.setProfile(ground);
  // Kilometre posts alone: only where the block number (100 m blocks) is a
  // multiple of 10, here the start.
  g.setWorkPointPVIProfile1(0);
  g.setWorkPointKilometre(1);
  g.setStep(20.0);
  EXPECT_EQ(Ticks(g), (std::vector<double>{0}));
  g.setWorkPointKilometre(0);
  g.setWorkPointPVIProfile1(1);
  EXPECT_EQ(Ticks(g), (std::vector<double>{0, 100, 200, 300}));
  // A station of both profiles is labelled twice.
  g.setWorkPointPVIProfile2(1);
  EXPECT_EQ(Ticks(g), (std::vector<double>{0, 100, 200, 300, 0, 300}));
  // Crossings of the two lines (the design climbs through 105 twice and
  // comes back to it at the end).
  g.setWorkPointPVIProfile1(0);
  g.setWorkPointPVIProfile2(0);
  g.setWorkPointIntersect(1);
  std::vector<double> crossings = Ticks(g);
  std::sort(crossings.begin(), crossings.end());
  ASSERT_GE(crossings.size(), 3u);
  for (double s : crossings) {
    KxDbProfile* p = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForRead), Zcad::eOk);
    EXPECT_NEAR(p->elevationAt(s), 105.0, 1e-2) << s;
    p->close();
  }

  // Styles by sign: level, above and below; no zero style leaves the level
  // stations unlabelled.
  g.setWorkPointIntersect(0);
  g.setWorkPointPVIProfile1(1);
  g.setUseWorkElevationStyles(1);
  g.setStylePositive(AddStyle(50, {{L"P", L""}}));
  g.setStyleNegative(AddStyle(50, {{L"N", L""}}));
  kxp::RecordingDraw rec;
  Generate(g, rec);
  // 0: 100 below 105; 100: 110 above; 200: 100 below; 300: level.
  EXPECT_EQ(Texts(rec), (std::vector<std::wstring>{L"N=", L"P=", L"N="}));
  g.setStyleZero(AddStyle(50, {{L"Z", L""}}));
  kxp::RecordingDraw withZero;
  Generate(g, withZero);
  EXPECT_EQ(Texts(withZero), (std::vector<std::wstring>{L"N=", L"P=", L"N=", L"Z="}));
}

// Generation draws fresh label items in place: a PVI label stored as moved
// by grips, pinned or not, still draws at its PVI.
TEST_F(ProfileLabelGeneration, GripMovedLabelsStillDrawInPlace) {
  LnGen g;
  g.setGeneratorType(LnGen::kPVI);
  g.setStyleId(AddStyle(10, {{L"Т", L""}}));
  auto positions = [&] {
    kxp::RecordingDraw rec;
    Generate(g, rec);
    std::vector<ZcGePoint2d> out;
    for (const kxp::RecordedCall& c : rec.calls())
      if (c.kind == kxp::GiCall::Text || c.kind == kxp::GiCall::StyledText)
        out.emplace_back(c.points[0].x, c.points[0].y);
    return out;
  };
  const std::vector<ZcGePoint2d> before = positions();
  ASSERT_EQ(before.size(), 2u);  // P0 and P3
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForRead), Zcad::eOk);
  const auto last = static_cast<unsigned long>(p->pviAt(3)->number());
  p->close();
  for (int pinnedFlag : {0, 1}) {
    KxRsProfileLabel moved;
    moved.setIsPinned(pinnedFlag);
    g.setOverrideLabel(last, moved);
    ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForRead), Zcad::eOk);
    KxDbProfileView* v = nullptr;
    ASSERT_EQ(zcdbOpenObject(v, viewId, ZcDb::kForRead), Zcad::eOk);
    g.moveGripPoint(static_cast<int>(last), 0.0, ZcGeVector2d(5.0, 7.0), p, v);
    v->close();
    p->close();
    const std::vector<ZcGePoint2d> after = positions();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[0].isEqualTo(before[0]));
    EXPECT_TRUE(after[1].isEqualTo(before[1]));
  }
}

TEST_F(ProfileLabelGeneration, PVITangentCurveAndPlanValues) {
  LnGen g;
  g.setGeneratorType(LnGen::kPVI);
  Context c;
  Open(c, &g, true);
  COleVariant v;
  LnGen::layout_data.pviIndex = 2;
  ASSERT_EQ(LnGen::layout_FeatureGetValuePVI(L"Номер точки перелома", v, nullptr), 1);
  EXPECT_EQ(Real(v), 3.0);
  EXPECT_EQ(LnGen::layout_FeatureGetValuePVI(L"Отметка точки перелома", v, nullptr), 1);
  EXPECT_EQ(Real(v), 100.0);
  // On the sag curve the line stays above the PVI.
  ASSERT_EQ(LnGen::layout_FeatureGetValuePVI(L"Отметка на кривой", v, nullptr), 1);
  EXPECT_GT(Real(v), 100.0);
  // The difference takes the line's elevation at the PVI (on the curve).
  EXPECT_EQ(LnGen::layout_FeatureGetValuePVI(L"Разность отметок Этот - Другой", v, nullptr), 1);
  EXPECT_NEAR(Real(v), c.drawn->elevationAt(200.0) - 105.0, 1e-9);
  EXPECT_GT(Real(v), -5.0);
  LnGen::layout_data.pviIndex = 0;
  EXPECT_EQ(LnGen::layout_FeatureGetValuePVI(L"Отметка на кривой", v, nullptr), 0);  // no curve there
  EXPECT_EQ(LnGen::layout_FeatureGetValuePVI(L"неизвестно", v, nullptr), 1);

  // Tangent values of the tangent ending at P1 (from 0 to the curve start at 80).
  LnGen::layout_data.pviIndex = 1;
  EXPECT_EQ(LnGen::layout_FeatureGetValueTangent(L"Длина горизонтальной проекции", v, nullptr), 1);
  EXPECT_NEAR(Real(v), 80.0, 1e-9);
  EXPECT_EQ(LnGen::layout_FeatureGetValueTangent(L"Длина уклона", v, nullptr), 1);
  EXPECT_NEAR(Real(v), std::hypot(80.0, 8.0), 1e-9);
  EXPECT_EQ(LnGen::layout_FeatureGetValueTangent(L"Изменение отметки", v, nullptr), 1);
  EXPECT_NEAR(Real(v), 8.0, 1e-9);
  EXPECT_EQ(LnGen::layout_FeatureGetValueTangent(L"Отметка предыдущей точки перелома", v, nullptr), 1);
  EXPECT_EQ(Real(v), 100.0);
  LnGen::layout_data.pviIndex = 0;
  EXPECT_EQ(LnGen::layout_FeatureGetValueTangent(L"Пикет предыдущей точки перелома", v, nullptr), 0);

  // Curve values of the crest parabola.
  LnGen::layout_data.pviIndex = 1;
  EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(L"Тип кривой", v, nullptr), 1);
  EXPECT_EQ(Text(v), L"Парабола");
  EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(L"Длина проекции кривой", v, nullptr), 1);
  EXPECT_NEAR(Real(v), 40.0, 1e-9);
  for (const wchar_t* name : {L"Длина проекции асимметричной кривой 1", L"Длина асимметричный кривой 1"}) {
    EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(name, v, nullptr), 1);
    EXPECT_EQ(Real(v), KxSt::kNoValue);
  }
  EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(L"Отметка экстремума кривой", v, nullptr), 1);
  EXPECT_GT(Real(v), 108.0);
  LnGen::layout_data.pviIndex = 0;
  EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(L"Радиус кривой", v, nullptr), 0);
  EXPECT_EQ(LnGen::layout_FeatureGetValueCurve(L"Кривизна", v, nullptr), 0);

  // Plan values on an alignment due east: direction pi/2, perpendicular 0.
  LnGen::layout_data.station = 120.0;
  EXPECT_EQ(LnGen::layout_FeatureGetValueHGP(L"Направление", v, nullptr), 1);
  EXPECT_NEAR(Real(v), std::numbers::pi / 2.0, 1e-12);
  EXPECT_EQ(LnGen::layout_FeatureGetValueHGP(L"Перпендикуляр", v, nullptr), 1);
  EXPECT_NEAR(std::fmod(Real(v), 2.0 * std::numbers::pi), 0.0, 1e-12);
  EXPECT_EQ(LnGen::layout_FeatureGetValueHGP(L"Координата - Восток", v, nullptr), 1);
  EXPECT_NEAR(Real(v), 120.0, 1e-9);
  EXPECT_EQ(LnGen::layout_FeatureGetValueVGP(L"Разность отметок Другой - Этот", v, nullptr), 1);
  EXPECT_NEAR(Real(v), 105.0 - 108.0, 1e-9);
}

TEST_F(ProfileLabelGeneration, LocationsDimensionsAndTheViewBound) {
  LnGen g;
  Context c;
  Open(c, &g, true);
  LnGen::layout_data.pviIndex = 3;  // P3 at (300, 105): drawing (1300, 150)
  ZcGePoint2d p;
  ASSERT_EQ(LnGen::layout_FeatureGetLocation(10, p, nullptr), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1300, 150)));
  const struct {
    LnGen::DimensionType type;
    double value, y;
  } dims[] = {{LnGen::kDimensionElevation, 100.0, 100.0}, {LnGen::kDimensionUp, 5.0, 155.0},
              {LnGen::kDimensionDown, 5.0, 145.0}};
  for (const auto& d : dims) {
    g.setDimensionType(d.type);
    g.setDimensionValue(d.value);
    LnGen::layout_FeatureGetLocation(11, p, nullptr);
    EXPECT_NEAR(p.y, d.y, 1e-9) << d.type;
    LnGen::layout_FeatureGetLocation(10, p, nullptr);  // not a dimension location
    EXPECT_NEAR(p.y, 150.0, 1e-9);
  }
  // Above the view's top: written, but answered 0.
  g.setDimensionType(LnGen::kDimensionUp);
  g.setDimensionValue(500.0);
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(11, p, nullptr), 0);
  EXPECT_NEAR(p.y, 650.0, 1e-9);
  // View frame, other profile, curve points; none without a curve.
  LnGen::layout_data.pviIndex = 1;
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(13, p, nullptr), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1100, 0)));
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(14, p, nullptr), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1100, 150)));
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(48, p, nullptr), 1);
  EXPECT_TRUE(p.isEqualTo(ZcGePoint2d(1120, 0)));
  LnGen::layout_data.pviIndex = 0;
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(40, p, nullptr), 0);
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(30, p, nullptr), 0);  // no tangent before P0
  EXPECT_EQ(LnGen::layout_FeatureGetLocation(999, p, nullptr), 0);
}

TEST_F(ProfileLabelGeneration, StationDataValuesAndPerValueStyles) {
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForWrite), Zcad::eOk);
  auto* culverts = new KxRsProfileStationData();
  culverts->setName(L"Трубы");
  culverts->columnAppend(L"Тип", KxSt::kValueString, L"");
  culverts->columnAppend(L"Номер", KxSt::kValueInteger, L"");
  culverts->columnAppend(L"Марка", KxSt::kValueString, L"");
  const struct {
    double station;
    const wchar_t* kind;
    int visible;
  } rows[] = {{50, L"Круглая", 1}, {150, L"Прямоугольная", 1}, {250, L"Круглая", 0}, {280, L"Овальная", 1}};
  for (const auto& r : rows) {
    KxRsProfileStationDataValue* value = culverts->newValue();
    value->setStation(r.station);
    value->setValue(0, CString(r.kind));
    value->setValue(2, CString(L"М-") + CString(r.kind));
    value->setVisibility(r.visible);
  }
  culverts->setUseElevation(1);
  p->stationDataSet().append(culverts);
  auto* bridges = new KxRsProfileStationData();
  bridges->setName(L"Мосты");
  bridges->setIsValueRange(1);
  KxRsProfileStationDataValue* bridge = bridges->newValue();
  bridge->setStartStationPVI(1);
  bridge->setEndStationPVI(2);
  p->stationDataSet().append(bridges);
  p->close();

  LnGen g;
  g.setGeneratorType(LnGen::kStationData);
  g.setStationDataName(L"Трубы");
  g.setStyleId(AddStyle(60));
  EXPECT_EQ(Ticks(g), (std::vector<double>{50, 150, 280}));

  // Per-value styles: "#Тип" picks the child of the station data label node
  // named by the value's type; a type with no style gets no label.
  const ZcDbObjectId nodeId = kxpfStyleRootOf(38, db);
  ASSERT_FALSE(nodeId.isNull());
  KxDbTreeNode* node = nullptr;
  ASSERT_EQ(zcdbOpenObject(node, nodeId, ZcDb::kForWrite), Zcad::eOk);
  node->setAtReference(L"Круглая", AddStyle(60, {{L"К", L""}}, L"Круглая"));
  node->setAtReference(L"Прямоугольная", AddStyle(60, {{L"П", L""}}, L"Прямоугольная"));
  node->close();
  g.setStyleId(AddStyle(60, {{L"общий", L""}}, L"#Тип"));
  kxp::RecordingDraw rec;
  g.setOwnerDbObject(p);  // as in the profile's label set: the node of its drawing
  Generate(g, rec);
  g.setOwnerDbObject(nullptr);
  EXPECT_EQ(Texts(rec), (std::vector<std::wstring>{L"К=", L"П="}));
  // An integer column: the generator's own style for every value.
  g.setStyleId(AddStyle(60, {{L"общий", L""}}, L"#Номер"));
  kxp::RecordingDraw own;
  Generate(g, own);
  EXPECT_EQ(Texts(own).size(), 3u);

  // Values of a point and of a range.
  Context c;
  Open(c, &g, false);
  KxRsProfileStationData* record = c.drawn->stationDataSet().at(L"Трубы");
  LnGen::layout_data.stationDataValue = record->at(1);
  COleVariant v;
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Пикет - отметка на профиле", v, nullptr), 1);
  EXPECT_NEAR(Real(v), c.drawn->elevationAt(150.0), 1e-12);
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Пикет начала - значение", v, nullptr), 0);
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Значение данных 3", v, nullptr), 1);
  EXPECT_EQ(Text(v), L"М-Прямоугольная");
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Значение данных", v, nullptr), 1);
  EXPECT_EQ(Text(v), L"Прямоугольная");
  for (const wchar_t* none : {L"Значение данных 0", L"Значение данных x", L"Значение данных 4", L"Моё Значение данных"})
    EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(none, v, nullptr), 0) << none;
  // No second profile: all four stored-elevation differences are empty,
  // those against this profile too; the stored elevation itself answers.
  for (const wchar_t* difference : {L"Разность отметок Отметка - Другой", L"Разность отметок Отметка - Этот",
                                    L"Разность отметок Этот - Отметка"}) {
    COleVariant untouched(L"прежнее");
    EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(difference, untouched, nullptr), 1) << difference;
    EXPECT_EQ(Text(untouched), L"прежнее") << difference;
  }
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Отметка", v, nullptr), 1);
  EXPECT_EQ(Real(v), 0.0);
  EXPECT_EQ(LnGen::layout_FeatureGetStationData(L"Тип", KxSt::kValueString, v), 1);
  EXPECT_EQ(LnGen::layout_FeatureGetStationData(L"Тип", KxSt::kValueElevation, v), 0);
  LnGen::layout_data.stationDataValue = c.drawn->stationDataSet().at(L"Мосты")->at(0);
  EXPECT_EQ(LnGen::layout_FeatureGetValueStationData(L"Пикет - значение", v, nullptr), 0);
  ASSERT_EQ(LnGen::layout_FeatureGetValueStationData(L"Пикет середины - значение", v, nullptr), 1);
  COleVariant middle;
  LnGen::layout_data.station = 150.0;
  LnGen::layout_FeatureGetValueStation(L"Значение пикета", middle, nullptr);
  EXPECT_EQ(Text(v), Text(middle));
}

}  // namespace

namespace {

// Grip anchors of the two anchored kinds in the fixture's view: P3 draws at
// (1300, 150); the trimmed tangent before it runs from the sag curve's end
// (220, 101) to (300, 105), so its middle (260, 103) draws at (1260, 130).
TEST_F(ProfileLabelGeneration, GripAnchorsPinnedDragsAndAnErasedOtherProfile) {
  KxDbProfile* p = nullptr;
  ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForRead), Zcad::eOk);
  KxDbProfileView* v = nullptr;
  ASSERT_EQ(zcdbOpenObject(v, viewId, ZcDb::kForRead), Zcad::eOk);
  const int last = static_cast<int>(p->pviAt(3)->number());
  struct Case {
    LnGen::GeneratorType type;
    int pinned;
    ZcGeVector2d offset;  // drag (3, 4) plus the anchor when pinned
  };
  const Case cases[] = {{LnGen::kPVI, 1, {1303.0, 154.0}},
                        {LnGen::kPVI, 0, {3.0, 4.0}},
                        {LnGen::kTangent, 1, {1263.0, 134.0}},
                        {LnGen::kCurveSag, 1, {3.0, 4.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    LnGen g;
    g.setGeneratorType(c.type);
    KxRsProfileLabel item;
    item.setIsPinned(c.pinned);
    g.setOverrideLabel(static_cast<unsigned long>(last), item);
    EXPECT_EQ(g.moveGripPoint(last, 0.0, ZcGeVector2d(3.0, 4.0), p, v), 1);
    // A pinned item sits at its offset; an unpinned one at the anchor (the
    // grip point of a generator with nothing stored) moved by it.
    LnGen bare;
    bare.setGeneratorType(c.type);
    const ZcGePoint3d anchor = bare.gripPoint(last, 0.0, p, v);
    const ZcGePoint3d expected =
        c.pinned != 0 ? ZcGePoint3d(c.offset.x, c.offset.y, 0.0) : anchor + ZcGeVector3d(c.offset.x, c.offset.y, 0.0);
    EXPECT_TRUE(g.gripPoint(last, 0.0, p, v).isEqualTo(expected));
  }
  LnGen fresh;
  EXPECT_TRUE(fresh.gripPoint(last, 0.0, p, v).isEqualTo(ZcGePoint3d(1300.0, 150.0, 0.0)));
  v->close();
  p->close();

  // The second profile erased: the getter hides it, the record keeps it.
  LnGen g;
  g.setProfile(ground);
  EXPECT_EQ(g.profile(), ground);
  ASSERT_EQ(zcdbOpenObject(p, ground, ZcDb::kForWrite), Zcad::eOk);
  ASSERT_EQ(p->erase(), Zcad::eOk);
  p->close();
  EXPECT_TRUE(g.profile().isNull());
  // The stored id is filed: the bytes are those of a generator given the id
  // while its profile still existed.
  LnGen same;
  same.setProfile(ground);
  EXPECT_EQ(kxp::testing::filedBytes(g), kxp::testing::filedBytes(same));
  LnGen none;
  EXPECT_NE(kxp::testing::filedBytes(g), kxp::testing::filedBytes(none));
}

// A failed open of a style the generator draws with, of the second profile
// stops the host through the failed-open abort, named for the generator: a
// generator without a style, a style erased since, a minor without a style.
TEST_F(ProfileLabelGeneration, FailedOpensAbort) {
  const ZcDbObjectId erased = AddStyle(10);
  {
    ZcDbObject* o = nullptr;
    ASSERT_EQ(zcdbOpenObject(o, erased, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(o->erase(), Zcad::eOk);
    o->close();
  }
  const ZcDbObjectId good = AddStyle(20);
  {
    KxDbProfile* p = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, design, ZcDb::kForWrite), Zcad::eOk);
    auto* record = new KxRsProfileStationData();
    record->setName(L"Трубы");
    record->columnAppend(L"Тип", KxSt::kValueString, L"");
    record->newValue()->setStation(50.0);
    p->stationDataSet().append(record);
    p->close();
  }
  struct Case {
    const char* what;
    LnGen::GeneratorType kind;
    ZcDbObjectId style;
    bool minorWithoutStyle = false;
    bool withSecond = false;
  } cases[] = {{"PVIs, no style", LnGen::kPVI, ZcDbObjectId::kNull},
               {"PVIs, erased style", LnGen::kPVI, erased},
               {"ends, no style", LnGen::kStartEnd, ZcDbObjectId::kNull},
               {"tangents, no style", LnGen::kTangent, ZcDbObjectId::kNull},
               {"major stations, minor without style", LnGen::kStationMajor, good, true},
               {"station data, no style", LnGen::kStationData, ZcDbObjectId::kNull},
               {"work elevations, no style", LnGen::kWorkElevation, ZcDbObjectId::kNull, false, true},
               {"vertical geometry, no style", LnGen::kVGPPositive, ZcDbObjectId::kNull, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LnGen g;
    g.setGeneratorType(c.kind);
    g.setStyleId(c.style);
    g.setStationDataName(L"Трубы");
    if (c.withSecond) g.setProfile(ground);
    if (c.minorWithoutStyle) {
      auto* minor = new LnGen();
      minor->setGeneratorType(LnGen::kStationMinor);
      minor->setStep(20.0);
      g.minorAppend(minor);
    }
    // The objects opened for the draw are closed however it ends.
    struct Opened {
      KxDbProfile* p = nullptr;
      KxDbProfileView* v = nullptr;
      ~Opened() {
        LnGen::clearLayout();
        KxMtProfile::closeAlignmentProfile();
        if (v != nullptr) v->close();
        if (p != nullptr) p->close();
      }
    } o;
    ASSERT_EQ(zcdbOpenObject(o.p, design, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(o.v, viewId, ZcDb::kForRead), Zcad::eOk);
    KxMtProfile::openAlignmentProfile(o.p);
    kxp::RecordingDraw rec;
    EXPECT_ZCRX_ABORT(g.generateLabels(&rec, o.p, o.v), L"KxRsProfileGenerator");
  }
  // Without a second profile the vertical-geometry kinds open nothing.
  LnGen vgp;
  vgp.setGeneratorType(LnGen::kVGPNegative);
  kxp::RecordingDraw rec;
  EXPECT_FALSE(kxp::testing::CaptureAbort([&] { Generate(vgp, rec); }).has_value());
}

// A profile whose alignment is gone leaves no alignment to ask for its
// stations or plan points: the profile's drawing of its major-station and
// plan-point labels draws none of them instead of stopping the host.
TEST_F(ProfileLabelGeneration, ProfileWithoutAlignmentDrawsNoStationLabels) {
  auto* lone = new KxDbProfile();
  for (const auto& [s, e] : {std::pair{0.0, 100.0}, std::pair{300.0, 105.0}}) lone->pviAppend(s, e);
  lone->viewAppend(viewId);
  ZcDbObjectId loneId;
  ASSERT_EQ(db->addZcDbObject(loneId, lone), Zcad::eOk);
  lone->close();
  const ZcDbObjectId style = AddStyle(20);
  for (LnGen::GeneratorType kind : {LnGen::kStationMajor, LnGen::kHGP}) {
    LnGen g;
    g.setGeneratorType(kind);
    g.setStyleId(style);
    auto* minor = new LnGen();
    minor->setGeneratorType(LnGen::kStationMinor);
    minor->setStyleId(style);
    g.minorAppend(minor);
    KxDbProfile* p = nullptr;
    KxDbProfileView* v = nullptr;
    ASSERT_EQ(zcdbOpenObject(p, loneId, ZcDb::kForRead), Zcad::eOk);
    ASSERT_EQ(zcdbOpenObject(v, viewId, ZcDb::kForRead), Zcad::eOk);
    kxp::RecordingDraw rec;
    kxpfGenerateProfileLabels(&g, &rec, p, v);
    EXPECT_TRUE(rec.callsOf(kxp::GiCall::Polyline).empty());
    v->close();
    p->close();
  }
}

// The given-PVI forms of the tangent and curve values are protected: only
// the generator and the element table reach them.
template <class P>
concept LnGivenPVIFormsReachable = requires(P* pvi, COleVariant& v) {
  LnGen::layout_FeatureGetValueTangent(pvi, CString(), v, nullptr);
  LnGen::layout_FeatureGetValueCurve(pvi, CString(), v, nullptr);
};
static_assert(!LnGivenPVIFormsReachable<KxRsProfilePVI>);
static_assert(std::is_same_v<decltype(LnGen::LayoutData::view), KxDbProfileView*>);

}  // namespace
