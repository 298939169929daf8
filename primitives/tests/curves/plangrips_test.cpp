// Grips and dynamic dimensions of the plan arc and line, with the module
// started the way the host starts it (drawing settings, registration).
#include <primitives/KxDbArc.h>
#include <primitives/KxDbLine.h>
#include <primitives/KxObServices.h>
#include <primitives/KxObSettingsDrawing.h>

#include <db/AdsDefs.h>
#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Extents.h>
#include <dbent/AlignedDimension.h>
#include <dbent/Angular3PointDimension.h>
#include <dbent/RadialDimension.h>
#include <ed/SysVars.h>
#include <gi/GiTypes.h>
#include <primitives/KxGiWorldDraw.h>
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

const double kPlangripsR2 = std::sqrt(2.0);

ZcGePoint3d PlangripsP(double x, double y, double z = 0.0) { return ZcGePoint3d(x, y, z); }

class PlanGripsTest : public prtest::GripTest {
protected:
  // The grips of the entity with that id (records returned in grip order).
  template <class T>
  std::vector<typename T::GripAppData*> Grips(const ZcDbObjectId& id) {
    for (ZcDbGripData* g : grips) delete g;
    grips.removeAll();
    T* entity = nullptr;
    EXPECT_EQ(zcdbOpenObject(entity, id, ZcDb::kForRead), Zcad::eOk);
    EXPECT_EQ(entity->getGripPoints(grips, 1.0, 5, ZcGeVector3d(0, 0, 1), 0), Zcad::eOk);
    entity->close();
    std::vector<typename T::GripAppData*> out;
    for (ZcDbGripData* g : grips) out.push_back(static_cast<typename T::GripAppData*>(g->appData()));
    return out;
  }
};

TEST_F(PlanGripsTest, TheModuleRegistersBothClasses) {
  for (const wchar_t* name : {L"KxDbArc", L"KxDbLine"}) {
    ZcRxClass* cls = kxp::rxFindClass(name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->myParent(), KxDbCurve::desc());
    ZcRxDictionary* dict = zcrxClassDictionary;
    EXPECT_LT(dict->idAt(L"KxDb3dPolyline"), dict->idAt(name));
  }
  ZcRxDictionary* dict = zcrxClassDictionary;
  EXPECT_LT(dict->idAt(L"KxDbLine"), dict->idAt(L"KxDbArc"));
  zcrxUnloadModule(L"KxPrimitives20.zrx", false);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbArc"), nullptr);
  EXPECT_EQ(kxp::rxFindClass(L"KxDbLine"), nullptr);
}

TEST_F(PlanGripsTest, ArcGripsAndTheirDrawing) {
  const ZcDbObjectId id = Add(new KxDbArc(PlangripsP(10, 0), PlangripsP(0, 0), PlangripsP(0, 10), 0));
  std::vector<KxDbArc::GripAppData*> r = Grips<KxDbArc>(id);
  ASSERT_EQ(grips.length(), 3);
  prtest::ExpectNear(grips[0]->gripPoint(), PlangripsP(10, 0));
  prtest::ExpectNear(grips[1]->gripPoint(), PlangripsP(0, 10));
  prtest::ExpectNear(grips[2]->gripPoint(), PlangripsP(5 * kPlangripsR2, 5 * kPlangripsR2));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r[i]->kind, i);
    EXPECT_EQ(r[i]->dimensions, nullptr);
    EXPECT_TRUE(grips[i]->drawAtDragImageGripPoint());
    EXPECT_EQ(grips[i]->hoverDimensionFunc(), &KxDbArc::hoverDimensionCbackFunc);
    EXPECT_EQ(grips[i]->hotGripDimensionFunc(), &KxDbArc::hotGripDimensionCbackFunc);
    ASSERT_NE(grips[i]->worldDraw(), nullptr);
  }
  // The glyph: a circle of the grip size in the hot-grip colour.
  resbuf hot{};
  hot.restype = RTSHORT;
  hot.resval.rint = 5;
  ASSERT_EQ(zcedSetVar(L"GRIPHOT", &hot), RTNORM);
  KxGiWorldDraw draw;
  draw.setRegenType(kZcGiStandardDisplay);
  EXPECT_TRUE(grips[1]->worldDraw()(grips[1], &draw, id, ZcDbGripOperations::kHotGrip, nullptr, 0.5));
  ZcDbVoidPtrArray drawn;
  draw.entityArray(drawn);
  ASSERT_EQ(drawn.length(), 1);
  auto* circle = static_cast<ZcDbEntity*>(drawn[0]);
  EXPECT_EQ(circle->colorIndex(), 5);
  ZcDbExtents box;
  circle->getGeomExtents(box);
  EXPECT_NEAR(box.maxPoint().x - box.minPoint().x, 1.0, 1e-9);
  delete circle;

  // Released grips: the records go with them, and new grips get new ones.
  KxDbArc* arc = nullptr;
  ASSERT_EQ(zcdbOpenObject(arc, id, ZcDb::kForRead), Zcad::eOk);
  arc->gripStatus(ZcDb::kGripsToBeDeleted);
  arc->close();
  for (ZcDbGripData* g : grips) delete g;
  grips.removeAll();
  const std::vector<KxDbArc::GripAppData*> fresh = Grips<KxDbArc>(id);
  ASSERT_EQ(fresh.size(), 3u);
  for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(fresh[kind]->kind, kind);

  // ShowDimension 0: no dimension callbacks, the grips stay.
  kxobSettingsDrawing(db)->ShowDimension = 0;
  Grips<KxDbArc>(id);
  ASSERT_EQ(grips.length(), 3);
  for (ZcDbGripData* g : grips) {
    EXPECT_EQ(g->hoverDimensionFunc(), nullptr);
    EXPECT_EQ(g->hotGripDimensionFunc(), nullptr);
  }
}

TEST_F(PlanGripsTest, ArcDimensionsShowTheSweptAngleAndTheRadius) {
  const ZcDbObjectId id = Add(new KxDbArc(PlangripsP(10, 0), PlangripsP(0, 0), PlangripsP(0, 10), 0));
  std::vector<KxDbArc::GripAppData*> r = Grips<KxDbArc>(id);
  KxDbArc::hoverDimensionCbackFunc(grips[0], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  auto* angular = ZcDb3PointAngularDimension::cast(dims[0]->dimension());
  auto* radial = ZcDbRadialDimension::cast(dims[1]->dimension());
  ASSERT_NE(angular, nullptr);
  ASSERT_NE(radial, nullptr);
  EXPECT_NEAR(angular->measurement(), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(radial->measurement(), 10.0, 1e-9);
  prtest::ExpectNear(angular->arcPoint(),
                     PlangripsP(2.5 * kPlangripsR2, 2.5 * kPlangripsR2));  // halfway to the middle of the arc
  EXPECT_NEAR(radial->leaderLength(), 2.5, 1e-12);
  for (ZcDbDimData* d : dims) {
    EXPECT_EQ(d->ownerId(), id);
    EXPECT_TRUE(d->isDimEditable());
    EXPECT_TRUE(d->isDimFocal());
    EXPECT_EQ(d->dimSetFunc(), &KxDbArc::setDimValueCbackFunc);
    EXPECT_TRUE(d->dimension()->isDynamicDimension());
    // Hovered: dimension line, extension lines and text in grey.
    EXPECT_EQ(d->dimension()->dimclrd().colorIndex(), 8);
    EXPECT_EQ(d->dimension()->dimclre().colorIndex(), 8);
    EXPECT_EQ(d->dimension()->dimclrt().colorIndex(), 8);
    // Each dimension carries its own small record with the grip kind, kept by the grip record.
    const auto* app = static_cast<const KxDbArc::DimAppData*>(d->appData());
    ASSERT_NE(app, nullptr);
    EXPECT_NE(static_cast<const void*>(app), static_cast<const void*>(r[0]));
    EXPECT_EQ(app->kind, 0);
  }
  EXPECT_NE(dims[0]->appData(), dims[1]->appData());
  ASSERT_NE(r[0]->dimensions, nullptr);
  EXPECT_EQ(r[0]->dimensions->length(), 2);
  // Hot: the dimension style's colours; the record's list is replaced.
  KxDbArc::hotGripDimensionCbackFunc(grips[0], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 4);
  for (int i : {2, 3}) {
    EXPECT_TRUE(dims[i]->dimension()->dimclrd().isByBlock());
    EXPECT_TRUE(dims[i]->dimension()->dimclre().isByBlock());
    EXPECT_TRUE(dims[i]->dimension()->dimclrt().isByBlock());
  }
  EXPECT_EQ(r[0]->dimensions->length(), 2);
  EXPECT_EQ((*r[0]->dimensions)[0], dims[2]);
  // Nothing for a line's id, a missing grip or a wrong kind.
  const ZcDbObjectId lineId = Add(new KxDbLine(PlangripsP(0, 0), PlangripsP(1, 0)));
  KxDbArc::hoverDimensionCbackFunc(grips[0], lineId, 1.0, dims);
  KxDbArc::hoverDimensionCbackFunc(nullptr, id, 1.0, dims);
  r[1]->kind = 3;
  KxDbArc::hoverDimensionCbackFunc(grips[1], id, 1.0, dims);
  EXPECT_EQ(dims.length(), 4);
}

TEST_F(PlanGripsTest, TypedArcValuesUnderTheLockModes) {
  const ZcDbObjectId id = Add(new KxDbArc(PlangripsP(10, 0), PlangripsP(0, 0), PlangripsP(0, 10), 0));
  Grips<KxDbArc>(id);
  KxDbArc::hotGripDimensionCbackFunc(grips[2], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  ZcDbDimData* angle = dims[0];
  ZcDbDimData* radius = dims[1];
  KxDbArc* arc = nullptr;
  ASSERT_EQ(zcdbOpenObject(arc, id, ZcDb::kForWrite), Zcad::eOk);
  const ZcGeVector3d offset(1, 2, 0);
  // Lock 0: the radius follows the typed value, centre and directions kept.
  EXPECT_EQ(KxDbArc::setDimValueCbackFunc(radius, arc, 30.0, offset), offset);
  prtest::ExpectNear(arc->startPoint(), PlangripsP(30, 0));
  prtest::ExpectNear(arc->endPoint(), PlangripsP(0, 30));
  // An angle is ignored unless the tangent point is locked.
  KxDbArc::setDimValueCbackFunc(angle, arc, std::numbers::pi / 3, offset);
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 2, 1e-12);
  arc->setBlockType(KxDbArc::kBlockTangentsPoint);
  KxDbArc::setDimValueCbackFunc(angle, arc, std::numbers::pi / 3, offset);
  EXPECT_NEAR(arc->totalAngle(), std::numbers::pi / 3, 1e-9);
  ZcGePoint3d v;
  ASSERT_EQ(arc->centerBlockPoint(v), 1);
  prtest::ExpectNear(v, PlangripsP(30, 30));
  arc->close();
  // Opened for read: nothing changes.
  ASSERT_EQ(zcdbOpenObject(arc, id, ZcDb::kForRead), Zcad::eOk);
  const double before = arc->radius();
  KxDbArc::setDimValueCbackFunc(radius, arc, 3.0, offset);
  EXPECT_EQ(arc->radius(), before);
  arc->close();
}

TEST_F(PlanGripsTest, DraggingArcGripsRefitsThroughThreePoints) {
  const ZcDbObjectId id = Add(new KxDbArc(PlangripsP(10, 0), PlangripsP(0, 0), PlangripsP(0, 10), 0));
  std::vector<KxDbArc::GripAppData*> r = Grips<KxDbArc>(id);
  KxDbArc::hotGripDimensionCbackFunc(grips[2], id, 1.0, dims);
  KxDbArc* arc = nullptr;
  ASSERT_EQ(zcdbOpenObject(arc, id, ZcDb::kForWrite), Zcad::eOk);
  // The middle dragged toward the chord: the ends stay, a flatter arc.
  ZcDbVoidPtrArray middle;
  middle.append(r[2]);
  const ZcGePoint3d m = arc->middlePoint();
  ASSERT_EQ(arc->moveGripPointsAt(middle, ZcGeVector3d(-2, -2, 0), 0), Zcad::eOk);
  prtest::ExpectNear(arc->startPoint(), PlangripsP(10, 0));
  prtest::ExpectNear(arc->endPoint(), PlangripsP(0, 10));
  EXPECT_EQ(arc->isClockWise(), 0);
  ZcGePoint3d onArc;
  arc->getClosestPointTo(m + ZcGeVector3d(-2, -2, 0), onArc);
  prtest::ExpectNear(onArc, m + ZcGeVector3d(-2, -2, 0));
  EXPECT_NEAR(arc->center().distanceTo(arc->endPoint()), arc->radius(), 1e-9);
  // The dimensions follow the arc.
  auto* radial = ZcDbRadialDimension::cast(dims[1]->dimension());
  prtest::ExpectNear(radial->center(), arc->center());
  EXPECT_NEAR(radial->leaderLength(), arc->radius() / 4, 1e-9);
  auto* angular = ZcDb3PointAngularDimension::cast(dims[0]->dimension());
  prtest::ExpectNear(angular->centerPoint(), arc->center());
  // Across the chord: the arc turns clockwise.
  ASSERT_EQ(arc->moveGripPointsAt(middle, ZcGeVector3d(-10, -10, 0), 0), Zcad::eOk);
  EXPECT_EQ(arc->isClockWise(), 1);
  prtest::ExpectNear(arc->startPoint(), PlangripsP(10, 0));
  EXPECT_LT(arc->middlePoint().x + arc->middlePoint().y, 10.0);
  // The start dragged onto the middle point stays; collinear points too.
  const ZcGePoint3d start = arc->startPoint();
  ZcDbVoidPtrArray first;
  first.append(r[0]);
  ASSERT_EQ(arc->moveGripPointsAt(first, arc->middlePoint() - start, 0), Zcad::eOk);
  prtest::ExpectNear(arc->startPoint(), start);
  const ZcGePoint3d centre = arc->center();
  ASSERT_EQ(arc->moveGripPointsAt(middle, PlangripsP(5, 5) - arc->middlePoint(), 0), Zcad::eOk);
  prtest::ExpectNear(arc->center(), centre);
  arc->close();
}

TEST_F(PlanGripsTest, LineGripsDimensionsAndTypedValues) {
  const ZcDbObjectId id = Add(new KxDbLine(PlangripsP(0, 0), PlangripsP(10, 0)));
  std::vector<KxDbLine::GripAppData*> r = Grips<KxDbLine>(id);
  ASSERT_EQ(grips.length(), 3);
  prtest::ExpectNear(grips[2]->gripPoint(), PlangripsP(5, 0));
  EXPECT_EQ(grips[0]->worldDraw(), nullptr);  // drawn by the host
  KxDbLine::hoverDimensionCbackFunc(grips[1], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  auto* aligned = ZcDbAlignedDimension::cast(dims[0]->dimension());
  ASSERT_NE(aligned, nullptr);
  EXPECT_NEAR(aligned->measurement(), 10.0, 1e-9);
  prtest::ExpectNear(aligned->dimLinePoint(), PlangripsP(0, -2));  // a fifth of the length to the right
  EXPECT_EQ(aligned->dimclrd().colorIndex(), 8);
  EXPECT_EQ(aligned->dimclre().colorIndex(), 8);
  EXPECT_EQ(aligned->dimclrt().colorIndex(), 8);
  EXPECT_EQ(r[1]->dimensions->length(), 1);
  const auto* lineApp = static_cast<const KxDbLine::DimAppData*>(dims[0]->appData());
  ASSERT_NE(lineApp, nullptr);
  EXPECT_EQ(lineApp->kind, 1);

  KxDbLine* line = nullptr;
  ASSERT_EQ(zcdbOpenObject(line, id, ZcDb::kForWrite), Zcad::eOk);
  // The end grip dragged up and a typed 12: the end 12 from the start toward
  // the dragged end.
  KxDbLine::setDimValueCbackFunc(dims[0], line, 12.0, ZcGeVector3d(-10, 10, 0));
  prtest::ExpectNear(line->startPoint(), PlangripsP(0, 0));
  prtest::ExpectNear(line->endPoint(), PlangripsP(0, 12));
  // Dragging the end keeps the dimension on the line.
  ZcDbVoidPtrArray end;
  end.append(r[1]);
  ASSERT_EQ(line->moveGripPointsAt(end, ZcGeVector3d(3, 0, 0), 0), Zcad::eOk);
  prtest::ExpectNear(line->endPoint(), PlangripsP(3, 12));
  prtest::ExpectNear(aligned->xLine2Point(), PlangripsP(3, 12));
  line->close();

  // The middle grip: the dimension measures the displacement; a typed 5
  // shifts the line by 5 along the drag.
  KxDbLine::hotGripDimensionCbackFunc(grips[2], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 2);
  auto* shift = ZcDbAlignedDimension::cast(dims[1]->dimension());
  ASSERT_EQ(zcdbOpenObject(line, id, ZcDb::kForWrite), Zcad::eOk);
  ZcDbVoidPtrArray middle;
  middle.append(r[2]);
  const ZcGeVector3d drag(3, 4, 0);
  ASSERT_EQ(line->moveGripPointsAt(middle, drag, 0), Zcad::eOk);
  prtest::ExpectNear(line->startPoint(), PlangripsP(3, 4));
  EXPECT_NEAR(shift->measurement(), 5.0, 1e-9);
  prtest::ExpectNear(shift->xLine1Point(), PlangripsP(4.5, 10));
  KxDbLine::setDimValueCbackFunc(dims[1], line, 5.0, drag);
  prtest::ExpectNear(line->startPoint(), PlangripsP(6, 8));
  prtest::ExpectNear(line->endPoint(), PlangripsP(9, 20));
  KxDbLine::setDimValueCbackFunc(dims[1], line, 5.0, ZcGeVector3d(0, 0, 0));  // no direction: nothing
  prtest::ExpectNear(line->startPoint(), PlangripsP(6, 8));
  line->gripStatus(ZcDb::kGripsToBeDeleted);
  line->close();
}

}  // namespace
