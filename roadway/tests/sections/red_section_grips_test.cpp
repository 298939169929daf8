// Grips of the design section: the base-point grip placed and dragged
// through the scales the section was drawn with, the types' grips in every
// section view, point grips of the edited geometry, and the cases that give
// no grip at all.
#include "RsSectionFixture.h"

#include <RoadwayTestKit.h>

#include "KxDbSettingsCorridor.h"

#include <KxDbProfile.h>
#include <ge/Vector3d.h>
#include <rx/testing/AbortCapture.h>

#include <type_traits>

namespace {

class RedSectionGrips : public rsf::Section {
protected:
  void SetUp() override {
    rsf::Section::SetUp();
    // Level at 42, where the sections are made: a recalculation keeps the
    // origin and lays the fan out again from the table.
    auto* profile = new KxDbProfile();
    profile->pviAppend(0.0, 42.0);
    profile->pviAppend(200.0, 42.0);
    profileId = Append(profile);
    views[0] = View(ZcGePoint3d(1000, 0, 0), 2, 5, 40);
    views[1] = View(ZcGePoint3d(2000, 500, 0), 3, 7, 30);
    sectionId = Place(Make(Assembly()));
  }
  static std::vector<KxDbRedSection::GripAppData*> Records(const ZcDbGripDataPtrArray& grips) {
    std::vector<KxDbRedSection::GripAppData*> out;
    for (ZcDbGripData* g : grips) out.push_back(static_cast<KxDbRedSection::GripAppData*>(g->appData()));
    return out;
  }
  int Grips(ZcDbGripDataPtrArray& grips) {
    for (ZcDbGripData* g : grips) delete g;
    grips.setLogicalLength(0);
    EXPECT_EQ(Opened<KxDbRedSection>(sectionId)->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    return grips.length();
  }
  void Move(const ZcDbGripDataPtrArray& grips, int index, const ZcGeVector3d& by) {
    ZcDbVoidPtrArray records;
    records.append(grips[index]->appData());
    Opened<KxDbRedSection> section(sectionId, ZcDb::kForWrite);
    EXPECT_EQ(section->moveGripPointsAt(records, by, 0), Zcad::eOk);
  }
  // The points of the section's result: a point added to the fan's table
  // shows up only when the section is recalculated.
  int Points() {
    ZcArray<KxRsCorridorPoint*> points;
    Opened<KxDbRedSection>(sectionId)->appliedAssembly().getPoints(points);
    return points.length();
  }
  static void AddFanPoint() { rsf::table().push_back({rsf::table().back().x + 1, -0.5, L"P", nullptr}); }
  static void Free(ZcDbGripDataPtrArray& grips) {
    for (ZcDbGripData* g : grips) delete g;
    grips.setLogicalLength(0);
  }

  ZcDbObjectId views[2], sectionId;
};

// The grip drawing callbacks are the section's own: code outside the class
// cannot name them.
template <class T, class = void>
struct RsgDrawReachable : std::false_type {};
template <class T>
struct RsgDrawReachable<T, std::void_t<decltype(&T::grip_worldDraw), decltype(&T::grip_viewportDraw)>>
    : std::true_type {};
static_assert(!RsgDrawReachable<KxDbRedSection>::value);

}  // namespace

TEST_F(RedSectionGrips, BaseAndTypeGripsInCalculatedModeAndTheBaseDragThroughTheDrawScales) {
  ZcDbGripDataPtrArray grips;
  // The base point and the fan's grip on its last point (3, -0.5) in each
  // view: x = P.x + 3 sH, y = P.y + (42 - datum) sV - 0.5 sV.
  ASSERT_EQ(Grips(grips), 3);
  auto records = Records(grips);
  EXPECT_EQ(records[0]->kind, 0);
  EXPECT_EQ(grips[0]->gripPoint(), ZcGePoint3d(100, 50, 0));
  EXPECT_EQ(grips[1]->gripPoint(), ZcGePoint3d(1006, 7.5, 0));
  EXPECT_EQ(grips[2]->gripPoint(), ZcGePoint3d(2009, 580.5, 0));
  EXPECT_EQ(records[2]->kind, 2);
  EXPECT_EQ(records[2]->sectionViewId, views[1]);
  EXPECT_EQ(records[2]->subassemblyId, subassemblies[0]);
  EXPECT_EQ(records[2]->baseSubassemblyId, subassemblies[0]);
  EXPECT_EQ(records[2]->gripData.data, 7);
  EXPECT_NE(grips[2]->hoverDimensionFunc(), nullptr);

  // Dragged by (10, 5) at scales (1, 10): offset 0 shifts by (10, 0.5) and
  // the section is recalculated; the grip then sits where it was dropped.
  ASSERT_EQ(Points(), 2);
  AddFanPoint();
  Move(grips, 0, ZcGeVector3d(10, 5, 0));
  ZcGePoint2d shift;
  ASSERT_EQ(Opened<KxDbRedSection>(sectionId)->appliedAssembly().getAssemblyShiftOffsetElevation(0, shift), 1);
  EXPECT_EQ(shift, ZcGePoint2d(10, 0.5));
  EXPECT_EQ(Points(), 3);
  ASSERT_EQ(Grips(grips), 3);
  EXPECT_EQ(grips[0]->gripPoint(), ZcGePoint3d(110, 55, 0));

  // A type's grip moves by the drag divided by its view's scales, and the
  // section is recalculated.
  AddFanPoint();
  Move(grips, 2, ZcGeVector3d(6, 14, 0));
  EXPECT_EQ(rsf::moves(), 1);
  EXPECT_EQ(rsf::lastDelta(), ZcGeVector3d(2, 2, 0));
  EXPECT_EQ(Points(), 4);

  // A zero drag changes nothing and does not recalculate.
  AddFanPoint();
  Move(grips, 0, ZcGeVector3d(0, 0, 0));
  ASSERT_EQ(Opened<KxDbRedSection>(sectionId)->appliedAssembly().getAssemblyShiftOffsetElevation(0, shift), 1);
  EXPECT_EQ(shift, ZcGePoint2d(10, 0.5));
  EXPECT_EQ(Points(), 4);

  // The host deleting the grips frees every record.
  Opened<KxDbRedSection>(sectionId, ZcDb::kForWrite)->gripStatus(ZcDb::kGripsToBeDeleted);
  Free(grips);

  // The settings' switch leaves only the base-point grip.
  Opened<KxDbSettingsCorridor>(kxcr::links().settings(db), ZcDb::kForWrite)->setShowRedSectionGripPoints(0);
  ASSERT_EQ(Grips(grips), 1);
  EXPECT_EQ(Records(grips)[0]->kind, 0);
  Free(grips);
}

TEST_F(RedSectionGrips, ASectionNotDrawnYetHasItsBaseGripAtItsInsertionAndCannotBeDragged) {
  // Never drawn: insertion point and scales 0, so the grip stands at (0, 0)
  // whatever the shift.
  sectionId = Place(Make(Assembly(), ZcGePoint2d(0, 0), ZcGePoint2d(0, 0)));
  ZcDbGripDataPtrArray grips;
  ASSERT_GE(Grips(grips), 1);
  ASSERT_EQ(Records(grips)[0]->kind, 0);
  EXPECT_TRUE(Records(grips)[0]->sectionViewId.isNull());
  EXPECT_EQ(grips[0]->gripPoint(), ZcGePoint3d(0, 0, 0));
  // A drag would divide by the scales 0: the shift stays and nothing is
  // recalculated.
  ZcGePoint2d before(0, 0), shift(0, 0);
  Opened<KxDbRedSection>(sectionId)->appliedAssembly().getAssemblyShiftOffsetElevation(0, before);
  AddFanPoint();
  const int points = Points();
  Move(grips, 0, ZcGeVector3d(4, 5, 0));
  Opened<KxDbRedSection>(sectionId)->appliedAssembly().getAssemblyShiftOffsetElevation(0, shift);
  EXPECT_EQ(shift, before);
  EXPECT_EQ(Points(), points);
  Opened<KxDbRedSection>(sectionId, ZcDb::kForWrite)->gripStatus(ZcDb::kGripsToBeDeleted);
  Free(grips);
}

TEST_F(RedSectionGrips, PointGripsOfTheEditedGeometryMoveOnePointAlone) {
  Opened<KxDbRedSection>(sectionId, ZcDb::kForWrite)->appliedAssembly().setModeCalculated(0);
  ZcDbGripDataPtrArray grips;
  // Two points in each of the two views, no base-point or type grips.
  ASSERT_EQ(Grips(grips), 4);
  auto records = Records(grips);
  for (const KxDbRedSection::GripAppData* r : records) EXPECT_EQ(r->kind, 1);
  EXPECT_EQ(records[1]->sectionViewId, views[0]);
  EXPECT_EQ(grips[1]->gripPoint(), ZcGePoint3d(1006, 7.5, 0));
  EXPECT_EQ(records[3]->sectionViewId, views[1]);

  // In view 0 (scales 2, 5) a drag of (3, 10) moves the point by (1.5, 2);
  // the edited geometry is not recalculated (the added point stays out).
  AddFanPoint();
  Move(grips, 1, ZcGeVector3d(3, 10, 0));
  {
    Opened<KxDbRedSection> section(sectionId);
    EXPECT_EQ(section->appliedAssembly().isModeCalculated(), 0);
    ZcArray<KxRsCorridorPoint*> points;
    section->appliedAssembly().getPoints(points);
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[0]->asPoint2d(), ZcGePoint2d(0, 0));
    EXPECT_EQ(points[1]->asPoint2d(), ZcGePoint2d(4.5, 1.5));
  }
  ASSERT_EQ(Grips(grips), 4);
  EXPECT_EQ(grips[1]->gripPoint(), ZcGePoint3d(1009, 17.5, 0));
  Free(grips);
}

TEST_F(RedSectionGrips, NoGripsWithoutRegisteredTypesAndAStopWithoutCorridorSettings) {
  ZcDbGripDataPtrArray grips;
  crkit::UnregisterSubassemblyTypes();
  EXPECT_EQ(Grips(grips), 0);
  Opened<KxDbRedSection>(sectionId, ZcDb::kForWrite)->appliedAssembly().setModeCalculated(0);
  EXPECT_EQ(Grips(grips), 0);
  Opened<KxDbRedSection>(sectionId, ZcDb::kForWrite)->appliedAssembly().setModeCalculated(1);

  // The corridor settings must exist: without them the host is stopped
  // when the subassembly grips are asked for.
  crkit::RegisterSubassemblyType(new rsf::FanType);
  ASSERT_EQ(Grips(grips), 3);
  Free(grips);
  {
    ZcDbObject* settings = nullptr;
    ASSERT_EQ(zcdbOpenObject(settings, kxcr::links().settings(db), ZcDb::kForWrite), Zcad::eOk);
    settings->erase();
    settings->close();
  }
  {
    Opened<KxDbRedSection> section(sectionId);
    EXPECT_ZCRX_ABORT(section->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), L"!KxDbRedSection@2093: ");
  }
  Free(grips);
}

TEST_F(RedSectionGrips, TypedDimensionValuesGoToTheTypeAndRecalculate) {
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(Grips(grips), 3);
  ZcDbDimDataPtrArray dims;
  KxDbRedSection::dim_gripDimensionFunc(grips[1], sectionId, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  auto* record = static_cast<KxDbRedSection::GripAppData*>(grips[1]->appData());
  EXPECT_EQ(record->dimension, dims[0]->dimension());
  // The base-point grip has no dimension.
  KxDbRedSection::dim_gripDimensionFunc(grips[0], sectionId, 1.0, dims);
  EXPECT_EQ(dims.length(), 1);

  const ZcGeVector3d offset(1, 2, 3);
  AddFanPoint();
  {
    Opened<KxDbRedSection> section(sectionId, ZcDb::kForWrite);
    // The host's value callback answers the offset it was given.
    EXPECT_EQ(dims[0]->dimSetFunc()(dims[0], section.object, 4.5, offset), offset);
  }
  EXPECT_EQ(rsf::FanType::typedValues(), std::vector<double>{4.5});
  EXPECT_EQ(Points(), 3);
  record->dimension = nullptr;
  delete dims[0]->dimension();
  delete dims[0];
  Free(grips);
}
