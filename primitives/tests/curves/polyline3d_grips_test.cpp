// The 3D polyline's grips: their numbering, kinds and glyphs, moves through
// the plan polyline's grips, and the dynamic dimensions with typed values.
#include <primitives/KxDb3dPolyline.h>
#include <primitives/KxDbCurve.h>
#include <primitives/KxDbEntity.h>
#include <primitives/KxGiWorldDraw.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/RadialDimension.h>
#include <ge/CircArc3d.h>
#include <rx/ModuleLoader.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>
#include <rx/ZcRxDictionary.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Record = KxDb3dPolyline::GripAppData;

struct Polyline3dGripsV {
  double x, y, z, bulge;
};

// A vertex's bulge belongs to the segment leaving it, so the last vertex's bulge matters only when
// the polyline is closed.
void Polyline3dGripsFill(KxDb3dPolyline& pl, const std::vector<Polyline3dGripsV>& vs, bool closed = false) {
  for (const Polyline3dGripsV& v : vs) ASSERT_EQ(pl.addVertexAt(pl.numVerts(), ZcGePoint3d(v.x, v.y, v.z), v.bulge), Zcad::eOk);
  pl.setClosed(closed ? 1 : 0);
}

// The classes registered but the module never initialised: there is no
// settings manager, so no settings object to read ShowDimension from. The
// grips are made (no null dereference) with the setting's default, on.
class Polyline3dGripsUninitialisedTest : public prtest::ClassesTest<KxDbEntity, KxDbCurve, KxDb3dPolyline> {};

TEST_F(Polyline3dGripsUninitialisedTest, GripsWithoutSettingsShowDimensions) {
  // Checks the precondition: with a settings object present, the test would not reach the default.
  ASSERT_EQ(kxobSettingsDrawing(nullptr), nullptr);
  KxDb3dPolyline pl;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pl.addVertexAt(i, ZcGePoint3d(10.0 * i, 0, i), 0.0), Zcad::eOk);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(pl.getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_GE(grips.length(), 3);
  for (ZcDbGripData* g : grips) {
    EXPECT_NE(g->hoverDimensionFunc(), nullptr);
    EXPECT_NE(g->hotGripDimensionFunc(), nullptr);
    // The caller deletes the grip data; the records behind appData() belong to the entity.
    delete g;
  }
}

class Polyline3dGripsTest : public prtest::GripTest {
protected:
  // Replaces the fixture's grips and returns their records in the same order, so r[i] describes
  // grips[i]. Only the grip data of the last call is deleted. The records belong to the entity, so
  // a vector from an earlier call stays readable until the entity is told kGripsToBeDeleted.
  std::vector<Record*> Grips(const KxDb3dPolyline& pl) {
    for (ZcDbGripData* g : grips) delete g;
    grips.removeAll();
    EXPECT_EQ(pl.getGripPoints(grips, 1.0, 5, ZcGeVector3d(0, 0, 1), 0), Zcad::eOk);
    std::vector<Record*> out;
    for (ZcDbGripData* g : grips) out.push_back(static_cast<Record*>(g->appData()));
    return out;
  }
};

TEST_F(Polyline3dGripsTest, TheModuleRegistersTheClassAfterTheBasesAndRemovesIt) {
  ZcRxClass* cls = kxp::rxFindClass(L"KxDb3dPolyline");
  ASSERT_NE(cls, nullptr);
  EXPECT_STREQ(cls->parentName(), L"KxDbCurve");
  EXPECT_EQ(cls->myParent(), KxDbCurve::desc());
  EXPECT_STREQ(cls->appName(),
               L"\"KxPrimitives\t|Product Desc:     Class for 3D polylines with arc\t|Company:          KX Software"
               L"\t|WEB Address:      www.kxsoft.example\"");
  ZcRxDictionary* dict = zcrxClassDictionary;
  ASSERT_NE(dict, nullptr);
  // A lower dictionary id means an earlier registration: the base has to be there before the class
  // derived from it.
  EXPECT_LT(dict->idAt(L"KxDbCurve"), dict->idAt(L"KxDb3dPolyline"));
  // Unloading takes the class out of the dictionary, so cls must not be used from here on. The
  // host's own curve class has to survive.
  zcrxUnloadModule(L"KxPrimitives20.zrx", false);
  EXPECT_EQ(kxp::rxFindClass(L"KxDb3dPolyline"), nullptr);
  EXPECT_NE(kxp::rxFindClass(L"AcDbCurve"), nullptr);
}

TEST_F(Polyline3dGripsTest, NumberingKindsAndPointsOfStraightPolylines) {
  KxDb3dPolyline pl;
  Polyline3dGripsFill(pl, {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 10, 40, 0}});
  std::vector<Record*> r = Grips(pl);
  ASSERT_EQ(r.size(), 5u);
  // Vertices (kind 0) and straight segment middles (kind 3) alternate. Vertex 2 ends an open
  // polyline and has no segment of its own, so it takes the one before it, segment 1.
  const int kinds[] = {0, 3, 0, 3, 0};
  const int segments[] = {0, 0, 1, 1, 1};
  // Middles take the mean elevation of their ends: 10 and 20 give 15, 20 and 40 give 30.
  const ZcGePoint3d points[] = {{0, 0, 10}, {5, 0, 15}, {10, 0, 20}, {10, 5, 30}, {10, 10, 40}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r[i]->gripIndex, i);
    EXPECT_EQ(r[i]->kind, kinds[i]) << i;
    EXPECT_EQ(r[i]->segmentIndex, segments[i]) << i;
    EXPECT_EQ(grips[i]->gripPoint(), points[i]) << i;
  }
  // The direction is the plan vector from the segment's start to its end, not normalised.
  EXPECT_EQ(r[1]->direction, ZcGeVector2d(10, 0));
  EXPECT_EQ(r[3]->direction, ZcGeVector2d(0, 10));
  EXPECT_EQ(r[0]->toolTip, CString(L"Вершина"));
  // The escape is the Cyrillic letter after a Latin C. It ends there because the next letter is no
  // hex digit.
  EXPECT_EQ(r[1]->toolTip, CString(L"C\x0435редина сегмента"));
  EXPECT_EQ(r[1]->toolTip[0], L'C');  // Latin
  EXPECT_STREQ(KxDb3dPolyline::grip_toolTipFunc(grips[1]), L"Cередина сегмента");

  pl.setClosed(1);
  const std::vector<Record*> earlier = r;
  r = Grips(pl);
  ASSERT_EQ(r.size(), 6u);
  // Once closed, vertex 2 starts the closing segment from (10,10) back to (0,0), so its segment is
  // now 2. That segment also gets a middle grip, at elevation (40 + 10) / 2 = 25.
  EXPECT_EQ(r[4]->segmentIndex, 2);
  EXPECT_EQ(r[5]->kind, 3);
  EXPECT_EQ(r[5]->gripIndex, 5);
  EXPECT_EQ(r[5]->direction, ZcGeVector2d(-10, -10));
  EXPECT_EQ(grips[5]->gripPoint(), ZcGePoint3d(5, 5, 25));
  // Every call adds records; the earlier ones stay with the entity until the
  // host says the grips are to be deleted.
  pl.gripStatus(ZcDb::kGripsDone);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(earlier[i]->gripIndex, i);
  // The older record keeps what was true when it was made: segment 1, from before the polyline was
  // closed.
  EXPECT_EQ(earlier[4]->segmentIndex, 1);
  pl.gripStatus(ZcDb::kGripsToBeDeleted);

  // One vertex has no segment, so there is a vertex grip and no middle.
  KxDb3dPolyline single;
  Polyline3dGripsFill(single, {{1, 2, 3, 0}});
  r = Grips(single);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]->kind, 0);
  EXPECT_EQ(grips[0]->gripPoint(), ZcGePoint3d(1, 2, 3));
}

TEST_F(Polyline3dGripsTest, ArcsGetArcMiddleGripsAndMatchThePointForm) {
  KxDb3dPolyline pl;
  Polyline3dGripsFill(pl, {{0, 0, 0, 0}, {10, 0, 10, 1.0}, {20, 0, 20, 0}, {30, 0, 30, 0}});
  std::vector<Record*> r = Grips(pl);
  // v0, mid0, v1 (arc), arc middle, v2 (after the arc), mid2, v3
  const int kinds[] = {0, 3, 2, 1, 2, 3, 0};
  ASSERT_EQ(r.size(), 7u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r[i]->kind, kinds[i]) << i;
  EXPECT_EQ(r[3]->toolTip, CString(L"Cередина дуги"));
  // The arc middle is half way round the half circle about (15, 0): the
  // counter-clockwise arc from (10,0) to (20,0) passes below, at (15, -5).
  EXPECT_TRUE(grips[3]->gripPoint().isEqualTo(ZcGePoint3d(15, -5, 15)));

  ZcGePoint3dArray points;
  ZcDbIntArray modes, ids;
  ASSERT_EQ(pl.getGripPoints(points, modes, ids), Zcad::eOk);
  ASSERT_EQ(points.length(), 5);  // vertices and the arc middle only
  // Without the straight middles the arc middle comes right after vertex 1, at index 2. Its
  // elevation is halfway between 10 and 20.
  EXPECT_TRUE(points[2].isEqualTo(ZcGePoint3d(15, -5, 15)));
  EXPECT_EQ(points[4], ZcGePoint3d(30, 0, 30));
  EXPECT_EQ(modes.length(), 0);

  // The glyphs draw through the shared grip service into a capture.
  KxGiWorldDraw draw;
  EXPECT_TRUE(KxDb3dPolyline::grip_worldDraw(grips[0], &draw, ZcDbObjectId::kNull, ZcDbGripOperations::kWarmGrip,
                                             nullptr, 1.0));
  EXPECT_GT(draw.entityCount(), 0);
  ZcDbVoidPtrArray drawn;
  draw.entityArray(drawn);
  // The captured entities are the caller's to delete, and the cast is needed because deleting
  // through void* would not run their destructors.
  for (void* p : drawn) delete static_cast<ZcDbEntity*>(p);
}

TEST_F(Polyline3dGripsTest, MovingGripsMovesTheRightVertexButNeverTheElevation) {
  KxDb3dPolyline pl;
  Polyline3dGripsFill(pl, {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 10, 40, 0}});
  std::vector<Record*> r = Grips(pl);
  ZcDbVoidPtrArray hot;
  hot.append(r[2]);  // vertex 1
  // The offset's z of 50 is dropped: (10,0,20) moved by (1,2,50) gives (11,2,20).
  ASSERT_EQ(pl.moveGripPointsAt(hot, ZcGeVector3d(1, 2, 50), 0), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(0), ZcGePoint3d(0, 0, 10));
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(11, 2, 20));
  EXPECT_EQ(pl.positionAt(2), ZcGePoint3d(10, 10, 40));

  // Without this the record of vertex 1 would still be hot beside the segment middle.
  hot.removeAll();
  hot.append(r[3]);  // the middle of segment 1 moves both its ends
  ASSERT_EQ(pl.moveGripPointsAt(hot, ZcGeVector3d(-1, 0, 0), 0), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(1), ZcGePoint3d(10, 2, 20));
  EXPECT_EQ(pl.positionAt(2), ZcGePoint3d(9, 10, 40));

  ZcDbIntArray indices;
  // With straight segments the numbering runs vertex 0, middle, vertex 1, middle, vertex 2, so
  // index 4 is the last vertex.
  indices.append(4);  // the index form: the plan polyline's own numbering
  ASSERT_EQ(pl.moveGripPointsAt(indices, ZcGeVector3d(0, 1, 0)), Zcad::eOk);
  EXPECT_EQ(pl.positionAt(2), ZcGePoint3d(9, 11, 40));
}

TEST_F(Polyline3dGripsTest, DimensionsOfTheSegmentsAroundAGrip) {
  auto* pl = new KxDb3dPolyline();
  Polyline3dGripsFill(*pl, {{0, 0, 10, 0}, {10, 0, 20, 1.0}, {20, 0, 30, 0}, {20, 10, 40, 0}}, true);
  const ZcDbObjectId id = Add(pl);
  KxDb3dPolyline* read = nullptr;
  ASSERT_EQ(zcdbOpenObject(read, id, ZcDb::kForRead), Zcad::eOk);
  std::vector<Record*> r = Grips(*read);
  read->close();
  ASSERT_NE(grips[0]->hotGripDimensionFunc(), nullptr);

  // Vertex 0 of the closed polyline: segment 0 and the closing segment 3.
  KxDb3dPolyline::dim_gripDimensionFunc(grips[0], id, 1.0, dims);
  // The segment leaving the vertex comes first, then the one arriving at it. The closing dimension
  // runs from vertex 3 to vertex 0, in the polyline's direction.
  ASSERT_EQ(dims.length(), 2);
  auto* own = ZcDbAlignedDimension::cast(dims[0]->dimension());
  auto* closing = ZcDbAlignedDimension::cast(dims[1]->dimension());
  ASSERT_NE(own, nullptr);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(own->xLine1Point(), ZcGePoint3d(0, 0, 10));
  EXPECT_EQ(own->xLine2Point(), ZcGePoint3d(10, 0, 20));
  EXPECT_EQ(closing->xLine1Point(), ZcGePoint3d(20, 10, 40));
  EXPECT_EQ(closing->xLine2Point(), ZcGePoint3d(0, 0, 10));
  // Segment lengths are shown but cannot be typed, unlike the arc dimensions further down.
  EXPECT_FALSE(dims[0]->isDimEditable());
  EXPECT_TRUE(dims[0]->isDimFocal());
  EXPECT_EQ(dims[0]->ownerId(), id);
  EXPECT_EQ(r[0]->ownDims.length(), 1);
  EXPECT_EQ(r[0]->neighbourDims.length(), 1);
  // The closing segment runs at 206.6 degrees: its text is turned over.
  EXPECT_NEAR(closing->textRotation(), std::atan2(-10.0, -20.0) + 3 * std::numbers::pi, 1e-12);

  // The arc middle: a radius and an angle dimension of its own arc only.
  const int before = dims.length();
  KxDb3dPolyline::dim_gripDimensionFunc(grips[3], id, 1.0, dims);
  ASSERT_EQ(r[3]->kind, 1);
  ASSERT_EQ(dims.length(), before + 2);
  auto* radial = ZcDbRadialDimension::cast(dims[before]->dimension());
  auto* angular = ZcDb3PointAngularDimension::cast(dims[before + 1]->dimension());
  ASSERT_NE(radial, nullptr);
  ASSERT_NE(angular, nullptr);
  EXPECT_TRUE(dims[before]->isDimEditable());
  EXPECT_EQ(dims[before]->dimSetFunc(), &KxDb3dPolyline::dim_setDimValueFunc);
  // The arc from (10,0) to (20,0) with bulge 1 has its centre at (15,0) and radius 5. Arc
  // dimensions lie at z = 0 although the vertices are at 20 and 30, while the segment dimensions
  // above keep the elevations.
  EXPECT_NEAR(radial->center().distanceTo(ZcGePoint3d(15, 0, 0)), 0.0, 1e-9);
  EXPECT_NEAR(radial->chordPoint().distanceTo(ZcGePoint3d(15, -5, 0)), 0.0, 1e-9);
  EXPECT_TRUE(r[3]->neighbourDims.isEmpty());

  // The segment-middle grip shows nothing.
  const int beforeMiddle = dims.length();
  KxDb3dPolyline::dim_gripDimensionFunc(grips[1], id, 1.0, dims);
  EXPECT_EQ(dims.length(), beforeMiddle);
}

TEST_F(Polyline3dGripsTest, LastVertexOfAnOpenPolylineAndNoDimensionsWhenSwitchedOff) {
  auto* pl = new KxDb3dPolyline();
  Polyline3dGripsFill(*pl, {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 10, 40, 0}});
  const ZcDbObjectId id = Add(pl);
  KxDb3dPolyline* read = nullptr;
  ASSERT_EQ(zcdbOpenObject(read, id, ZcDb::kForRead), Zcad::eOk);
  std::vector<Record*> r = Grips(*read);
  // Grip 4 is the last vertex. No segment leaves it, so only the one arriving from vertex 1 is
  // measured.
  KxDb3dPolyline::dim_gripDimensionFunc(grips[4], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);  // only the last segment
  auto* last = ZcDbAlignedDimension::cast(dims[0]->dimension());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->xLine2Point(), ZcGePoint3d(10, 10, 40));
  KxDb3dPolyline::dim_gripDimensionFunc(grips[0], id, 1.0, dims);
  // The list still holds the first dimension, so a total of 2 means vertex 0 added just one.
  EXPECT_EQ(dims.length(), 2);  // vertex 0 of an open polyline: its own segment

  KxObSettingsDrawing* settings = kxobSettingsDrawing(db);
  ASSERT_NE(settings, nullptr);
  settings->ShowDimension = 0;
  // The grips have to be made again, because the setting is read when they are made and decides
  // whether they get dimension functions. The glyph function stays in both cases.
  Grips(*read);
  for (ZcDbGripData* g : grips) {
    EXPECT_EQ(g->hotGripDimensionFunc(), nullptr);
    EXPECT_EQ(g->hoverDimensionFunc(), nullptr);
    EXPECT_NE(g->worldDraw(), nullptr);
  }
  read->close();
}

TEST_F(Polyline3dGripsTest, TypedArcValuesChangeTheBulge) {
  auto* pl = new KxDb3dPolyline();
  Polyline3dGripsFill(*pl, {{0, 0, 0, 0}, {10, 0, 0, -0.5}, {20, 0, 0, 0}});
  const ZcDbObjectId id = Add(pl);
  KxDb3dPolyline* write = nullptr;
  // Opened for reading to make the grips, then closed and opened again for writing, since the
  // typed values change the entity.
  ASSERT_EQ(zcdbOpenObject(write, id, ZcDb::kForRead), Zcad::eOk);
  std::vector<Record*> r = Grips(*write);
  write->close();
  ASSERT_EQ(r[3]->kind, 1);
  KxDb3dPolyline::dim_gripDimensionFunc(grips[3], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  ASSERT_EQ(zcdbOpenObject(write, id, ZcDb::kForWrite), Zcad::eOk);
  // An arc middle's dimensions come in a fixed order, radius first and then angle. The setter
  // tells them apart by the dimension data it is given.
  ZcDbDimData* radius = dims[0];
  ZcDbDimData* angle = dims[1];
  const ZcGeVector3d none(0, 0, 0);
  // Reads the bulge of vertex 1, which shapes the arc from (10,0) to (20,0) that all typed values
  // below act on.
  auto bulge = [&] {
    double b = 0;
    write->getBulgeAt(1, b);
    return b;
  };

  // An angle of 0 is refused: the offset passed in comes back and the bulge stays.
  EXPECT_EQ(KxDb3dPolyline::dim_setDimValueFunc(angle, write, 0.0, none), none);
  EXPECT_EQ(bulge(), -0.5);
  // A bulge is the tangent of a quarter of the arc's angle, so 90 degrees gives tan(22.5) = 0.414.
  // The sign comes from the old bulge, which keeps the arc on its side of the chord.
  KxDb3dPolyline::dim_setDimValueFunc(angle, write, std::numbers::pi / 2, none);
  EXPECT_NEAR(bulge(), -std::tan(std::numbers::pi / 8), 1e-12);

  // Radius 6 over the 10-unit chord: the minor arc, whose sagitta is
  // 6 - sqrt(36 - 25) (the bulge keeps its sign): bulge = 2 * sagitta / chord.
  const double centreToChord = std::sqrt(11.0);
  // With half the chord at 5, the centre is sqrt(11) = 3.317 from it, the sagitta is 2.683 and the
  // bulge -0.537.
  KxDb3dPolyline::dim_setDimValueFunc(radius, write, 6.0, none);
  EXPECT_NEAR(bulge(), -2.0 * (6.0 - centreToChord) / 10.0, 1e-9);
  ZcGeCircArc3d arc;
  ASSERT_EQ(write->getArcSegAt(1, arc), Zcad::eOk);
  EXPECT_NEAR(arc.radius(), 6.0, 1e-9);
  // No circle of radius 4 passes through two points 10 apart, so the value is ignored and the
  // bulge stays as radius 6 left it.
  KxDb3dPolyline::dim_setDimValueFunc(radius, write, 4.0, none);  // below half the chord
  EXPECT_NEAR(bulge(), -2.0 * (6.0 - centreToChord) / 10.0, 1e-9);
  // The minus sign selects the longer arc and is not a negative radius: the sagitta becomes 6 +
  // 3.317 = 9.317 and the bulge -1.863. A size above 1 means more than a half circle.
  KxDb3dPolyline::dim_setDimValueFunc(radius, write, -6.0, none);  // the major arc
  double major = -2.0 * (6.0 + centreToChord) / 10.0;
  EXPECT_NEAR(bulge(), major, 1e-9);
  EXPECT_GT(std::fabs(bulge()), 1.0);
  ASSERT_EQ(write->getArcSegAt(1, arc), Zcad::eOk);
  EXPECT_NEAR(arc.radius(), 6.0, 1e-9);

  // Dragging the arc middle re-shapes the arc; its dimensions follow.
  ZcDbVoidPtrArray hot;
  hot.append(r[3]);
  ASSERT_EQ(write->moveGripPointsAt(hot, ZcGeVector3d(0, 3, 0), 0), Zcad::eOk);
  ASSERT_EQ(write->getArcSegAt(1, arc), Zcad::eOk);
  // The radius dimension made before the drag is looked at again without asking for new ones:
  // moving the grip has to update it in place.
  auto* radial = ZcDbRadialDimension::cast(radius->dimension());
  ASSERT_NE(radial, nullptr);
  EXPECT_LT(radial->center().distanceTo(arc.center()), 1e-9);
  EXPECT_NEAR(radial->center().distanceTo(radial->chordPoint()), arc.radius(), 1e-9);
  // The drag changed the bulge, so the variable is reused for the new value, which the last check
  // expects to find unchanged.
  write->getBulgeAt(1, major);

  // A plain vertex grip's record changes nothing.
  ZcDbDimData plain(nullptr, nullptr, 0, r[0]);
  KxDb3dPolyline::dim_setDimValueFunc(&plain, write, 1.0, none);
  EXPECT_NEAR(bulge(), major, 1e-9);
  write->close();
}

}  // namespace
