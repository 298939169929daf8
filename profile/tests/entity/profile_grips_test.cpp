// The profile's editing in its views, played as the host plays it: the
// grips offered and their order, grip moves (record by record), typed grade
// and radius values, the bulk PVI edits, snaps, transformation, sub-entity
// paths and highlighting.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxRsProfileOverride.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/SubentId.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Dimension.h>
#include <dbent/RadialDimension.h>
#include <dbent/GripData.h>
#include <ge/GeTol.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>
#include <ProfileTestKit.h>
#include <rx/ModuleLoader.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cwchar>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace {

using KxPf::ProfileGripData;

std::vector<std::pair<long, bool>> g_pgHighlighted;

class ProfileEditing : public pfkit::DrawingTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(pfkit::DrawingTest::SetUp());
    auto* style = new KxDbProfileStyle();
    ASSERT_EQ(db->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
  }
  void TearDown() override {
    releaseGrips();
    pfkit::DrawingTest::TearDown();
  }
  ZcDbObjectId addView(double s0, double s1, double hScale = 1.0, double vScale = 10.0, double x = 0.0) {
    auto* view = new KxDbProfileView();
    view->setStationElevation(s0, 90.0, s1, 120.0);
    view->setScale(hScale, vScale, 1.0);
    view->setPosition(ZcGePoint3d(x, 0.0, 0.0));
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, view), Zcad::eOk);
    view->close();
    return id;
  }
  // PVIs at 0, 100, 200 over a crest; the middle one gets the curve.
  ZcDbObjectId addProfile(void (*curve)(KxRsProfilePVI*), std::initializer_list<ZcDbObjectId> views) {
    auto* profile = new KxDbProfile();
    profile->setStyleId(styleId);
    profile->pviAppend(0.0, 100.0);
    profile->pviAppend(100.0, 104.0);
    profile->pviAppend(200.0, 100.0);
    if (curve != nullptr) curve(profile->pviAt(1));
    EXPECT_EQ(profile->calculate(), 1);
    ZcDbObjectId id;
    EXPECT_EQ(db->addZcDbObject(id, profile), Zcad::eOk);
    profile->close();
    for (const ZcDbObjectId& v : views) {
      KxDbProfileView* view = nullptr;
      EXPECT_EQ(zcdbOpenObject(view, v, ZcDb::kForWrite), Zcad::eOk);
      view->profileAppend(id);
      view->close();
    }
    return id;
  }
  KxDbProfile* open(ZcDb::OpenMode mode) {
    KxDbProfile* profile = nullptr;
    EXPECT_EQ(zcdbOpenObject(profile, id, mode), Zcad::eOk);
    return profile;
  }
  Zcad::ErrorStatus takeGrips() {
    releaseGrips();
    KxDbProfile* profile = open(ZcDb::kForRead);
    const Zcad::ErrorStatus es = profile->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0);
    profile->close();
    return es;
  }
  // The host's side: it frees the grips and the dimension data it got,
  // then tells the profile that the grips go.
  void releaseGrips() {
    for (ZcDbDimData* d : dims) {
      delete d->dimension();
      delete d;
    }
    dims.setLogicalLength(0);
    kxp::DeleteGripDataArray(grips);
    if (id.isNull()) return;
    KxDbProfile* profile = nullptr;
    if (zcdbOpenObject(profile, id, ZcDb::kForWrite) != Zcad::eOk) return;
    profile->gripStatus(ZcDb::kDimDataToBeDeleted);
    profile->gripStatus(ZcDb::kGripsToBeDeleted);
    profile->close();
  }
  static const ProfileGripData* record(const ZcDbGripData* g) { return static_cast<ProfileGripData*>(g->appData()); }
  ZcDbGripData* grip(int kind, int pvi) const {
    for (ZcDbGripData* g : grips)
      if (record(g)->kind == kind && record(g)->pviIndex == pvi) return g;
    return nullptr;
  }
  Zcad::ErrorStatus move(std::initializer_list<ZcDbGripData*> which, const ZcGeVector3d& offset) {
    ZcDbVoidPtrArray records;
    for (ZcDbGripData* g : which) records.append(g->appData());
    KxDbProfile* profile = open(ZcDb::kForWrite);
    const Zcad::ErrorStatus es = profile->moveGripPointsAt(records, offset, 0);
    profile->close();
    return es;
  }
  ZcGePoint2d pviAt(int i) {
    KxDbProfile* profile = open(ZcDb::kForRead);
    const ZcGePoint2d p = profile->pviAt(i)->position();
    profile->close();
    return p;
  }
  ZcDbObjectId styleId, id;
  ZcDbGripDataPtrArray grips;
  ZcDbDimDataPtrArray dims;
};

void PgRadius500(KxRsProfilePVI* pvi) { pvi->setCurveCircular(KxRsProfilePVI::kConditionRadius, 500.0, 0.0); }
void PgThrough(KxRsProfilePVI* pvi) { pvi->setCurveCircular(KxRsProfilePVI::kConditionThroughPoint, 100.0, 103.0); }
void PgFullLength(KxRsProfilePVI* pvi) { pvi->setCurveParabolic(KxRsProfilePVI::kConditionLength, 200.0, 0.0); }
void PgAsymmetric(KxRsProfilePVI* pvi) { pvi->setCurveAsymmetric(0, 30.0, 20.0, 0.0); }

TEST_F(ProfileEditing, GripsInTheListedOrder) {
  struct Case {
    void (*curve)(KxRsProfilePVI*);
    double viewEnd;
    std::vector<std::pair<int, int>> expected;  // (kind, PVI)
  };
  const Case cases[] = {
      // PVI 0; PVI 1, tangent middle, curve start, end, middle; PVI 2, tangent middle.
      {&PgRadius500, 300, {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {4, 1}, {3, 1}, {0, 2}, {1, 2}}},
      // A curve through a point: its through-point grip instead.
      {&PgThrough, 300, {{0, 0}, {0, 1}, {1, 1}, {5, 1}, {0, 2}, {1, 2}}},
      // A curve from the profile's start to its end: no start or end grip.
      {&PgFullLength, 300, {{0, 0}, {0, 1}, {3, 1}, {0, 2}}},
      // Points outside the view's frame are not offered.
      {nullptr, 140, {{0, 0}, {0, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    releaseGrips();
    id = addProfile(c.curve, {addView(0, c.viewEnd)});
    ASSERT_EQ(takeGrips(), Zcad::eOk);
    std::vector<std::pair<int, int>> got;
    for (ZcDbGripData* g : grips) got.emplace_back(record(g)->kind, record(g)->pviIndex);
    EXPECT_EQ(got, c.expected);
  }
  // The PVI grip sits on the PVI in the drawing.
  KxDbProfileView* view = nullptr;
  KxDbProfile* profile = open(ZcDb::kForRead);
  ASSERT_EQ(zcdbOpenObject(view, profile->viewIdAt(0), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(grip(0, 1)->gripPoint().isEqualTo(view->transToAcad(100.0, 104.0, 0)));
  view->close();
  profile->close();
}

TEST_F(ProfileEditing, GripCallbacksAndGlyphs) {
  id = addProfile(&PgAsymmetric, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  for (ZcDbGripData* g : grips) {
    EXPECT_EQ(g->hotGripFunc()(g, id, 0), ZcDbGripOperations::eOk);
    EXPECT_EQ(g->hoverFunc()(g, id, 0), ZcDbGripOperations::eOk);
    ASSERT_NE(g->rtClk(), nullptr);
    EXPECT_EQ(g->toolTipFunc()(g), nullptr);
    EXPECT_EQ(g->hoverDimensionFunc(), &KxDbProfile::dim_gripDimensionFunc);
    EXPECT_EQ(g->hotGripDimensionFunc(), &KxDbProfile::dim_gripDimensionFunc);
    EXPECT_DOUBLE_EQ(record(g)->dimScale, 1.0);
    EXPECT_EQ(record(g)->radiusDim, nullptr);
  }
  // The asymmetric curve's junction is offered whatever the style says, at
  // the start of its second parabola; it gets no dimensions.
  ZcDbGripData* junction = grip(KxPf::kGripAsymmetricJunction, 1);
  ASSERT_NE(junction, nullptr);
  KxDbProfile* profile = open(ZcDb::kForRead);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, profile->viewIdAt(0), ZcDb::kForRead), Zcad::eOk);
  EXPECT_TRUE(junction->gripPoint().isEqualTo(view->transToAcad(profile->pviAt(1)->curveAsymmetric2().basePoint(), 0)));
  view->close();
  profile->close();
  junction->hotGripDimensionFunc()(junction, id, 1.0, dims);
  EXPECT_EQ(dims.length(), 0);
  // A grade dimension keeps its line between the PVIs, text inside, no
  // extension lines.
  ZcDbGripData* last = grip(KxPf::kGripPVI, 2);
  last->hoverDimensionFunc()(last, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  const ZcDbDimension* dim = dims[0]->dimension();
  EXPECT_TRUE(dim->dimtofl() && dim->dimtix() && dim->dimse1() && dim->dimse2());
  EXPECT_FALSE(dims[0]->isDimHideIfValueIsZero());
}

TEST_F(ProfileEditing, RefusedGrips) {
  const ZcDbObjectId faulted = addView(0, 300);
  id = addProfile(nullptr, {addView(0, 300), faulted});
  {
    KxDbProfileView* view = nullptr;
    ASSERT_EQ(zcdbOpenObject(view, faulted, ZcDb::kForWrite), Zcad::eOk);
    view->setUseFaults(1);
    view->close();
  }
  // The walk stops at the view with faults; the grips of the first stay.
  EXPECT_EQ(takeGrips(), Zcad::eNotImplementedYet);
  EXPECT_EQ(grips.length(), 5);
  KxDbProfile* profile = open(ZcDb::kForWrite);
  profile->setProfileType(KxPf::kProfileOffset);
  profile->close();
  EXPECT_EQ(takeGrips(), Zcad::eNotImplementedYet);
  EXPECT_EQ(grips.length(), 0);
}

TEST_F(ProfileEditing, MovingPVIGrips) {
  id = addProfile(&PgRadius500, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  // A zero move changes nothing.
  EXPECT_EQ(move({grip(0, 1)}, ZcGeVector3d(0, 0, 0)), Zcad::eOk);
  EXPECT_EQ(pviAt(1), ZcGePoint2d(100, 104));
  // 10 drawing units right and 20 up: 10 m of station and 2 m of height.
  EXPECT_EQ(move({grip(0, 1)}, ZcGeVector3d(10, 20, 0)), Zcad::eOk);
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(110, 106)));
  // Past the next PVI the profile cannot be calculated: nothing moves.
  EXPECT_EQ(move({grip(0, 1)}, ZcGeVector3d(95, 0, 0)), Zcad::eNotImplementedYet);
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(110, 106)));
  // Out of the view's frame: refused.
  EXPECT_EQ(move({grip(0, 1)}, ZcGeVector3d(0, 500, 0)), Zcad::eNotImplementedYet);
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(110, 106)));
}

TEST_F(ProfileEditing, SeveralGripsMoveRecordByRecord) {
  id = addProfile(nullptr, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  ZcDbGripData* first = grip(0, 0);
  ZcDbGripData* middle = grip(0, 1);
  first->hotGripDimensionFunc()(first, id, 1.0, dims);
  middle->hotGripDimensionFunc()(middle, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 3);  // the first PVI has no incoming grade
  EXPECT_EQ(move({first, middle}, ZcGeVector3d(0, 10, 0)), Zcad::eOk);
  EXPECT_TRUE(pviAt(0).isEqualTo(ZcGePoint2d(0, 101)));
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(100, 105)));
  for (ZcDbDimData* d : dims) EXPECT_TRUE(d->isDimInvisible());
  {
    // The moved PVIs and their neighbours are the dragged ones: while the
    // host drags, each of them draws its tangent from the PVI before it
    // (the style shows no solid line), so both tangents show.
    kxp::RecordingDraw drag;
    drag.setDragging(true);
    KxDbProfile* profile = open(ZcDb::kForRead);
    profile->worldDraw(&drag);
    profile->close();
    std::vector<std::pair<double, double>> tangents;
    for (const auto* line : drag.callsOf(kxp::GiCall::Polyline))  // the arrowheads stand between PVIs
      if (std::fmod(line->points.front().x, 100.0) == 0.0 && std::fmod(line->points.back().x, 100.0) == 0.0)
        tangents.emplace_back(line->points.front().x, line->points.back().x);
    EXPECT_EQ(tangents, (std::vector<std::pair<double, double>>{{0.0, 100.0}, {100.0, 200.0}}));
  }
  // The second record leaves the frame (16 m up): it is refused, the first
  // stays moved.
  EXPECT_EQ(move({grip(0, 2), middle}, ZcGeVector3d(0, 160, 0)), Zcad::eNotImplementedYet);
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(100, 105)));
  EXPECT_TRUE(pviAt(2).isEqualTo(ZcGePoint2d(200, 116)));
}

TEST_F(ProfileEditing, TypedGradeAndRadius) {
  id = addProfile(&PgRadius500, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  ZcDbGripData* pvi2 = grip(0, 2);
  pvi2->hoverDimensionFunc()(pvi2, id, 2.0, dims);
  ASSERT_EQ(dims.length(), 1);
  // The grade of the tangent before PVI 2: -0.04 as a ratio with 3 decimals.
  auto* aligned = ZcDbAlignedDimension::cast(dims[0]->dimension());
  ASSERT_NE(aligned, nullptr);
  EXPECT_STREQ(aligned->dimensionTextConst(), L"-0.040");
  EXPECT_TRUE(dims[0]->isDimEditable());
  KxDbProfile* profile = open(ZcDb::kForWrite);
  dims[0]->dimSetFunc()(dims[0], profile, 0.02, ZcGeVector3d(0, 0, 0));
  profile->close();
  EXPECT_NEAR(pviAt(2).y, 104.0 + 0.02 * 100.0, 1e-9);

  ZcDbGripData* mid = grip(3, 1);
  mid->hotGripDimensionFunc()(mid, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  EXPECT_TRUE(dims[1]->isDimHideIfValueIsZero());
  profile = open(ZcDb::kForWrite);
  dims[1]->dimSetFunc()(dims[1], profile, -500.0 * 2, ZcGeVector3d(0, 0, 0));
  EXPECT_DOUBLE_EQ(profile->pviAt(1)->curveConditionalRadius(), 1000.0);
  dims[1]->dimSetFunc()(dims[1], profile, -500.0, ZcGeVector3d(0, 0, 0));
  EXPECT_DOUBLE_EQ(profile->pviAt(1)->curveConditionalRadius(), 500.0);
  profile->close();
}

TEST_F(ProfileEditing, BulkEditsOverAStationRange) {
  id = addProfile(nullptr, {});
  KxDbProfile* profile = open(ZcDb::kForWrite);
  profile->pviInsert(50.0, 102.0);
  EXPECT_EQ(profile->changeElevation(0.0, 1, 0, 200), 1);
  EXPECT_EQ(profile->pviAt(1)->position(), ZcGePoint2d(50, 102));
  EXPECT_EQ(profile->changeElevation(100.0, 0, 50, 50), 1);
  EXPECT_DOUBLE_EQ(profile->pviAt(1)->elevation(), 100.0);
  EXPECT_DOUBLE_EQ(profile->pviAt(2)->elevation(), 104.0);
  // Each incoming grade from the PVI before, already moved.
  EXPECT_EQ(profile->changeGradeIn(0.01, 50, 200), 1);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(profile->pviAt(i)->gradeIn(0), 0.01, 1e-12) << i;
  EXPECT_NEAR(profile->pviAt(3)->elevation(), 102.0, 1e-9);
  EXPECT_EQ(profile->changeGradeOut(-0.01, 0, 100), 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(profile->pviAt(i)->gradeOut(0), -0.01, 1e-12) << i;
  profile->close();
}

TEST_F(ProfileEditing, NodeSnapFindsEveryPVI) {
  const ZcDbObjectId viewId = addView(0, 150);
  id = addProfile(&PgRadius500, {viewId});
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForRead), Zcad::eOk);
  std::vector<ZcGePoint3d> pvis;
  for (const auto& [s, e] : {std::pair{0.0, 100.0}, std::pair{100.0, 104.0}, std::pair{200.0, 100.0}})
    pvis.push_back(view->transToAcad(s, e, 0));
  view->close();
  KxDbProfile* profile = open(ZcDb::kForRead);
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  EXPECT_EQ(profile->getOsnapPoints(ZcDb::kOsModeNode, 0, pvis[0], pvis[0], ZcGeMatrix3d::kIdentity, points, ids),
            Zcad::eNotImplementedYet);
  EXPECT_EQ(points.length(), 0);
  // The end snap of the first tangent, picked near its start.
  ASSERT_EQ(profile->getOsnapPoints(ZcDb::kOsModeEnd, 1, pvis[0] + ZcGeVector3d(1, 0.4, 0), pvis[0],
                                    ZcGeMatrix3d::kIdentity, points, ids),
            Zcad::eOk);
  bool atStart = false;
  for (const ZcGePoint3d& p : points) atStart = atStart || p.isEqualTo(pvis[0]);
  EXPECT_TRUE(atStart);
  // Node: every PVI, the one beyond the view's end too.
  points.setLogicalLength(0);
  ASSERT_EQ(profile->getOsnapPoints(ZcDb::kOsModeNode, 1, pvis[0], pvis[0], ZcGeMatrix3d::kIdentity, points, ids),
            Zcad::eOk);
  ASSERT_GE(points.length(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(points[points.length() - 3 + i].isEqualTo(pvis[i])) << i;
  profile->close();
}

TEST_F(ProfileEditing, TransformMovesThePVIsThroughTheFirstView) {
  const ZcDbObjectId first = addView(0, 300, 2.0, 10.0), second = addView(0, 300, 1.0, 1.0, 1000.0);
  id = addProfile(nullptr, {first, second});
  KxDbProfile* profile = open(ZcDb::kForWrite);
  ZcGeMatrix3d shift;
  shift.setToTranslation(ZcGeVector3d(10, 5, 0));
  ASSERT_EQ(profile->transformBy(shift), Zcad::eOk);
  // 10 drawing units are 5 m at a horizontal scale of 2, 5 units 0.5 m at 10.
  EXPECT_TRUE(profile->pviAt(1)->position().isEqualTo(ZcGePoint2d(105, 104.5)));
  // A mirror reverses the stations: refused, the PVIs stay.
  ZcGeMatrix3d mirror;
  mirror.setToMirroring(ZcGePlane(ZcGePoint3d(50, 0, 0), ZcGeVector3d::kXAxis));
  EXPECT_EQ(profile->transformBy(mirror), Zcad::eNotImplementedYet);
  EXPECT_TRUE(profile->pviAt(0)->position().isEqualTo(ZcGePoint2d(5, 100.5)));
  EXPECT_TRUE(profile->pviAt(2)->position().isEqualTo(ZcGePoint2d(205, 100.5)));
  profile->setProfileType(KxPf::kProfileSuperimposed);
  EXPECT_EQ(profile->transformBy(shift), Zcad::eNotImplementedYet);
  profile->close();
}

// In a first view of zero scale the moved PVIs take the plain quotient of
// the view's mapping: a station that is not a number fails the calculation
// (status 1, every PVI restored); infinite elevations do not.
TEST_F(ProfileEditing, TransformInAViewOfZeroScale) {
  // Zero horizontal scale: the stations are not numbers, the calculation
  // fails, and the profile is as it was.
  {
    id = addProfile(nullptr, {addView(0, 300, 0.0, 10.0)});
    KxDbProfile* profile = open(ZcDb::kForWrite);
    std::vector<ZcGePoint2d> before;
    for (int i = 0; i < profile->pviCount(); ++i) before.push_back(profile->pviAt(i)->position());
    ZcGeMatrix3d shift;
    shift.setToTranslation(ZcGeVector3d(10, 5, 0));
    EXPECT_EQ(profile->transformBy(shift), Zcad::eNotImplementedYet);
    ASSERT_EQ(profile->pviCount(), static_cast<int>(before.size()));
    for (int i = 0; i < profile->pviCount(); ++i) EXPECT_TRUE(profile->pviAt(i)->position().isEqualTo(before[i])) << i;
    profile->close();
  }
  // Zero vertical scale: the stations move by 10 / 2, the elevations are the
  // plain quotient (not finite), and the calculation goes on.
  {
    id = addProfile(nullptr, {addView(0, 300, 2.0, 0.0)});
    KxDbProfile* profile = open(ZcDb::kForWrite);
    std::vector<ZcGePoint2d> before;
    for (int i = 0; i < profile->pviCount(); ++i) before.push_back(profile->pviAt(i)->position());
    ZcGeMatrix3d shift;
    shift.setToTranslation(ZcGeVector3d(10, 5, 0));
    EXPECT_EQ(profile->transformBy(shift), Zcad::eOk);
    ASSERT_EQ(profile->pviCount(), static_cast<int>(before.size()));
    for (int i = 0; i < profile->pviCount(); ++i) {
      EXPECT_NEAR(profile->pviAt(i)->position().x, before[i].x + 5.0, 1e-9) << i;
      EXPECT_FALSE(std::isfinite(profile->pviAt(i)->position().y)) << i;
    }
    profile->close();
  }
}

TEST_F(ProfileEditing, SubEntityPathsAndHighlight) {
  id = addProfile(nullptr, {addView(0, 300), addView(0, 300), addView(0, 300)});
  KxDbProfile* profile = open(ZcDb::kForRead);
  for (const auto& [marker, expected] :
       {std::pair{Adesk::GsMarker{1}, 0}, std::pair{Adesk::GsMarker{0}, 0},
        std::pair{static_cast<Adesk::GsMarker>(INT32_MIN), 0},
        std::pair{static_cast<Adesk::GsMarker>(static_cast<std::int32_t>(0x80000001u)), 1}}) {
    int count = -1;
    ZcDbFullSubentPath* paths = nullptr;
    const Zcad::ErrorStatus es = profile->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, marker, ZcGePoint3d(),
                                                                   ZcGeMatrix3d::kIdentity, count, paths);
    EXPECT_EQ(count, expected) << marker;
    EXPECT_EQ(es, expected == 1 ? Zcad::eOk : Zcad::eInvalidInput) << marker;
    if (paths != nullptr) {
      EXPECT_EQ(paths[0].subentId().index(), marker);
      EXPECT_EQ(paths[0].subentId().type(), ZcDb::kClassSubentType);
      EXPECT_EQ(paths[0].subentId().typeClass(), KxDbProfile::desc());
      EXPECT_EQ(paths[0].objectIds()[0], id);
    }
    delete[] paths;
  }
  g_pgHighlighted.clear();
  const auto previous = kxp::SetEntityHighlightHook(
      [](const ZcDbEntity*, const ZcDbFullSubentPath& path, bool, bool on) {
        // Every view's path names the profile's class.
        if (path.subentId().typeClass() == KxDbProfile::desc())
          g_pgHighlighted.emplace_back(static_cast<long>(path.subentId().index()), on);
        return Zcad::eOk;
      });
  EXPECT_EQ(profile->highlight(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, 7), false), Zcad::eOk);
  kxp::SetEntityHighlightHook(previous);
  EXPECT_EQ(g_pgHighlighted, (std::vector<std::pair<long, bool>>{{1, true}, {2, true}, {3, true}}));
  GUID clsid{};
  EXPECT_EQ(profile->getClassID(&clsid), Zcad::eOk);
  EXPECT_EQ(clsid.Data1, 0x6536B605u);
  profile->close();
}

TEST_F(ProfileEditing, ViewListEntriesAndTheirStyles) {
  const ZcDbObjectId a = addView(0, 300), b = addView(0, 300);
  id = addProfile(nullptr, {});
  auto* own = new KxDbProfileStyle();
  ZcDbObjectId ownStyle;
  ASSERT_EQ(db->addZcDbObject(ownStyle, own), Zcad::eOk);
  own->close();
  KxDbProfile* profile = open(ZcDb::kForWrite);
  profile->viewAppend(a);
  auto* record = new KxRsProfileOverride();
  record->setOverrideStyle(1);
  record->setStyleId(ownStyle);
  profile->viewAppend(b, record);
  profile->viewAppend(a);  // a second entry with a record of its own
  ZcDbObjectIdArray ids;
  profile->viewGetObjectIdArray(ids);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(ids[2], a);
  EXPECT_NE(profile->overrideAt(0), profile->overrideAt(2));
  EXPECT_EQ(profile->overrideStyleId(1), ownStyle);
  EXPECT_EQ(profile->overrideStyleId(0), styleId);
  EXPECT_EQ(profile->overrideStyleId(7), styleId);
  KxDbProfileStyle* st = profile->overrideStyle(1);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->objectId(), ownStyle);
  st->close();
  // Removing takes the first entry only; an unknown id changes nothing.
  profile->viewRemove(ZcDbObjectId::kNull);
  EXPECT_EQ(profile->viewCount(), 3);
  profile->viewRemove(a);
  ASSERT_EQ(profile->viewCount(), 2);
  EXPECT_EQ(profile->viewIdAt(0), b);
  EXPECT_EQ(profile->overrideStyleId(0), ownStyle);
  EXPECT_EQ(profile->viewIdAt(1), a);
  profile->close();
}

// Each kind of grip moved: what it holds follows by the station-elevation
// vector of the move (10 drawing units a metre of height, 1 a metre of
// station). A curve's middle stays on its bisector, so it moves upright.
TEST_F(ProfileEditing, EachGripKindMovesWhatItHolds) {
  struct Case {
    void (*curve)(KxRsProfilePVI*);
    int kind;
    ZcGeVector3d offset;
    ZcGeVector2d d;
    ZcGePoint2d (*held)(const KxRsProfilePVI*);
  };
  const Case cases[] = {
      {&PgRadius500, KxPf::kGripCurveMid, ZcGeVector3d(0, 1, 0), ZcGeVector2d(0, 0.1),
       [](const KxRsProfilePVI* p) { return p->curveMidPoint(); }},
      {&PgThrough, KxPf::kGripCurveThrough, ZcGeVector3d(1, 5, 0), ZcGeVector2d(1, 0.5),
       [](const KxRsProfilePVI* p) { return p->curveConditionalThroughPoint(); }},
      // The junction shifts along the stations only.
      {&PgAsymmetric, KxPf::kGripAsymmetricJunction, ZcGeVector3d(1, 5, 0), ZcGeVector2d(1, 0),
       [](const KxRsProfilePVI* p) { return ZcGePoint2d(p->midShiftAsymmetric(), 0.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    releaseGrips();
    id = addProfile(c.curve, {addView(0, 300)});
    KxDbProfile* profile = open(ZcDb::kForRead);
    const ZcGePoint2d before = c.held(profile->pviAt(1));
    profile->close();
    ASSERT_EQ(takeGrips(), Zcad::eOk);
    ASSERT_NE(grip(c.kind, 1), nullptr);
    ASSERT_EQ(move({grip(c.kind, 1)}, c.offset), Zcad::eOk);
    profile = open(ZcDb::kForRead);
    const ZcGePoint2d after = c.held(profile->pviAt(1));
    profile->close();
    EXPECT_NEAR(after.distanceTo(before + c.d), 0.0, 1e-6) << after.x << " " << after.y;
  }
  // Off its bisector the curve refuses the middle: invalid input, nothing moved.
  releaseGrips();
  id = addProfile(&PgRadius500, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  EXPECT_EQ(move({grip(KxPf::kGripCurveMid, 1)}, ZcGeVector3d(1, 5, 0)), Zcad::eInvalidInput);
  KxDbProfile* profile = open(ZcDb::kForRead);
  EXPECT_DOUBLE_EQ(profile->pviAt(1)->curveConditionalRadius(), 500.0);
  profile->close();
  const ZcGeVector3d offset(1.0, 5.0, 0.0);
  // The tangent middle moves both ends of the tangent.
  releaseGrips();
  id = addProfile(nullptr, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  ASSERT_EQ(move({grip(KxPf::kGripTangentMid, 1)}, offset), Zcad::eOk);
  EXPECT_TRUE(pviAt(0).isEqualTo(ZcGePoint2d(1.0, 100.5)));
  EXPECT_TRUE(pviAt(1).isEqualTo(ZcGePoint2d(101.0, 104.5)));
  EXPECT_TRUE(pviAt(2).isEqualTo(ZcGePoint2d(200.0, 100.0)));
}

// A single dragged grip carries its dimensions along: the grade before the
// PVI and the curve's radius are shown anew.
TEST_F(ProfileEditing, DimensionsFollowASingleDrag) {
  id = addProfile(&PgRadius500, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  ZcDbGripData* last = grip(0, 2);
  ZcDbGripData* mid = grip(3, 1);
  last->hoverDimensionFunc()(last, id, 1.0, dims);
  mid->hotGripDimensionFunc()(mid, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  // PVI 2 from 100 to 101: the grade from PVI 1 (104) becomes -0.03.
  ASSERT_EQ(move({last}, ZcGeVector3d(0, 10, 0)), Zcad::eOk);
  EXPECT_STREQ(dims[0]->dimension()->dimensionTextConst(), L"-0.030");
  EXPECT_FALSE(dims[0]->isDimInvisible());
  ASSERT_EQ(move({mid}, ZcGeVector3d(0, 1, 0)), Zcad::eOk);
  KxDbProfile* profile = open(ZcDb::kForRead);
  const double radius = profile->pviAt(1)->curveRadius();
  profile->close();
  const std::wstring text = dims[1]->dimension()->dimensionTextConst();
  ASSERT_EQ(text.substr(0, 1), L"R");
  EXPECT_NEAR(std::wcstod(text.c_str() + 1, nullptr), radius, 1e-3);
  EXPECT_GT(std::fabs(radius - 500.0), 1.0);
}

// The host's notice that the dimension data go leaves the grip records as
// they are: a record keeps the dimension it was handed, and a later move of
// its grip still lays that dimension out.
TEST_F(ProfileEditing, DimensionDataNoticeLeavesTheRecords) {
  id = addProfile(&PgRadius500, {addView(0, 300)});
  ASSERT_EQ(takeGrips(), Zcad::eOk);
  ZcDbGripData* mid = grip(3, 1);
  mid->hotGripDimensionFunc()(mid, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  KxDbProfile* profile = open(ZcDb::kForWrite);
  profile->gripStatus(ZcDb::kDimDataToBeDeleted);
  profile->close();
  EXPECT_EQ(record(mid)->radiusDim, dims[0]);
  EXPECT_EQ(move({mid}, ZcGeVector3d(0, -5, 0)), Zcad::eOk);
  profile = open(ZcDb::kForRead);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, profile->viewIdAt(0), ZcDb::kForRead), Zcad::eOk);
  const ZcGePoint3d centre = view->transToAcad(profile->pviAt(1)->curveCenter(), 0);
  view->close();
  profile->close();
  auto* radial = ZcDbRadialDimension::cast(dims[0]->dimension());
  ASSERT_NE(radial, nullptr);
  EXPECT_LT(radial->center().distanceTo(centre), 1e-6);
}

}  // namespace
