// Grip editing of an alignment played as the host plays it: grips, hover
// and hot-grip dimensions, a typed value, the drag, the end of the grips;
// and the sub-entities of its standalone labels.
#include "KxAgGripData.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentStyle.h"
#include "AlignmentTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/Database.h>
#include <db/LayoutManager.h>
#include <dbent/DimData.h>
#include <dbent/Dimension.h>
#include <dbent/GripData.h>
#include <toolkit/KxUtDatabase.h>

#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <cmath>
#include <memory>

namespace {

constexpr double kGripDelta = 0.6;  // deflection of the corner, to the left

class AlignmentGrips : public agkit::DrawingFixture {
protected:
  void SetUp() override {
    agkit::DrawingFixture::SetUp();
    auto* style = new KxDbAlignmentStyle();
    ASSERT_EQ(doc->database()->addZcDbObject(styleId, style), Zcad::eOk);
    style->close();
    auto* a = new KxDbAlignment();
    a->setStyleId(styleId);
    agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    agkit::AddCurve(a->plan(), 300, kGripDelta);
    agkit::AddTangent(a->plan(), 150);
    ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
    a->close();
  }
  void TearDown() override {
    releaseGrips();
    agkit::DrawingFixture::TearDown();
  }
  void setStyle(void (*edit)(KxDbAlignmentStyle*)) {
    KxDbAlignmentStyle* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, styleId, ZcDb::kForWrite), Zcad::eOk);
    edit(s);
    s->close();
  }
  KxDbAlignment* open(ZcDb::OpenMode mode) {
    KxDbAlignment* a = nullptr;
    EXPECT_EQ(zcdbOpenObject(a, id, mode), Zcad::eOk);
    return a;
  }
  // The grips as the host asks for them (grip size 5 px, 0.1 unit per px).
  void takeGrips() {
    releaseGrips();
    KxDbAlignment* a = open(ZcDb::kForRead);
    ASSERT_EQ(a->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
    a->close();
  }
  void releaseGrips() {
    for (int i = 0; i < dims.length(); ++i) {
      delete dims[i]->dimension();
      delete dims[i];
    }
    dims.setLogicalLength(0);
    kxp::DeleteGripDataArray(grips);
    if (!id.isNull()) {
      KxDbAlignment* a = nullptr;
      if (zcdbOpenObject(a, id, ZcDb::kForWrite) == Zcad::eOk) {
        a->gripStatus(ZcDb::kGripsToBeDeleted);
        a->close();
      }
    }
  }
  ZcDbGripData* grip(int kind) const {
    for (int i = 0; i < grips.length(); ++i)
      if (static_cast<KxAgGripData*>(grips[i]->appData())->kind == kind) return grips[i];
    return nullptr;
  }
  int count(int kind) const {
    int n = 0;
    for (int i = 0; i < grips.length(); ++i) n += static_cast<KxAgGripData*>(grips[i]->appData())->kind == kind;
    return n;
  }
  double radius() {
    KxDbAlignment* a = open(ZcDb::kForRead);
    const double r = std::fabs(a->plan().at(1)->asCurve()->radius());
    a->close();
    return r;
  }
  // Drags the radius grip so that the curve's middle lands where a curve
  // of radius r has it (on the bisector, R(sec(Δ/2) - 1) from the PI).
  Zcad::ErrorStatus dragRadiusTo(double r) {
    ZcDbGripData* g = grip(3);
    EXPECT_NE(g, nullptr);
    if (g == nullptr) return Zcad::eInvalidInput;
    const auto* data = static_cast<KxAgGripData*>(g->appData());
    const ZcGePoint2d pi = data->point;
    const ZcGePoint2d mid(g->gripPoint().x, g->gripPoint().y);
    const ZcGePoint2d want = pi + (mid - pi).normal() * (r * (1.0 / std::cos(kGripDelta / 2) - 1.0));
    ZcDbVoidPtrArray apps;
    apps.append(g->appData());
    KxDbAlignment* a = open(ZcDb::kForWrite);
    const Zcad::ErrorStatus es = a->moveGripPointsAt(apps, ZcGeVector3d(want.x - mid.x, want.y - mid.y, 0), 0);
    a->close();
    return es;
  }
  ZcDbObjectId styleId;
  ZcDbObjectId id;
  ZcDbGripDataPtrArray grips;
  ZcDbDimDataPtrArray dims;
};

}  // namespace

TEST_F(AlignmentGrips, GripsByKindAndStyle) {
  takeGrips();
  // Start and end PIs: a PI grip only; the corner: PI, two tangent moves
  // and the three curve grips; both ends of the alignment.
  EXPECT_EQ(count(0), 3);
  EXPECT_EQ(count(10), 1);
  EXPECT_EQ(count(11), 1);
  EXPECT_EQ(count(2), 1);
  EXPECT_EQ(count(3), 1);
  EXPECT_EQ(count(4), 1);
  EXPECT_EQ(count(13), 2);
  // The start grip lies d = 5 x 0.1 x 2.5 before the start, its base point
  // is the start.
  const ZcDbGripData* start = grip(13);
  EXPECT_NEAR(start->gripPoint().distanceTo(ZcGePoint3d(-1.25, 0, 0)), 0.0, 1e-9);
  ASSERT_NE(start->alternateBasePoint(), nullptr);
  EXPECT_NEAR(start->alternateBasePoint()->distanceTo(ZcGePoint3d(0, 0, 0)), 0.0, 1e-9);
  EXPECT_STREQ(start->toolTipFunc()(const_cast<ZcDbGripData*>(start)), L"Начало трассы");

  setStyle([](KxDbAlignmentStyle* s) {
    s->setGripPIOnTangent(0);
    s->setGripPI(0);
  });
  takeGrips();
  EXPECT_EQ(count(10) + count(11) + count(0), 0);
  EXPECT_EQ(count(13), 2);

  // Another project than the current one, a compound alignment: no grips.
  KxDbAlignment* a = open(ZcDb::kForWrite);
  a->setIsCompound(1);
  a->close();
  releaseGrips();
  a = open(ZcDb::kForRead);
  EXPECT_EQ(a->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
  EXPECT_TRUE(grips.isEmpty());
  a->close();
}

TEST_F(AlignmentGrips, RadiusDragSnapsToTheStyleStep) {
  struct Case {
    int useSnap;
    double snap;
    double want;
  };
  // A computed radius of 237.4: snapped to 50 it becomes 200 (the remainder
  // of a negative snap radius is the same); a snap radius of 0 snaps nothing.
  for (const Case& c : {Case{0, 50.0, 237.4}, Case{1, 50.0, 200.0}, Case{1, 0.0, 237.4}, Case{1, 10.0, 230.0},
                        Case{1, -50.0, 200.0}}) {
    SCOPED_TRACE(c.snap);
    static Case current;
    current = c;
    setStyle([](KxDbAlignmentStyle* s) {
      s->setUseSnapRadius(current.useSnap);
      s->setSnapRadius(current.snap);
    });
    KxDbAlignment* a = open(ZcDb::kForWrite);
    ZcArray<KxRsAlignmentPlan::PIInfo> pis;
    a->plan().getTangentIntersectionPoints(pis, 0, 1, 1);
    a->close();
    takeGrips();
    ASSERT_EQ(dragRadiusTo(237.4), Zcad::eOk);
    EXPECT_NEAR(radius(), c.want, 1e-6);
    // Back to 300 for the next case.
    setStyle([](KxDbAlignmentStyle* s) { s->setUseSnapRadius(0); });
    takeGrips();
    ASSERT_EQ(dragRadiusTo(300.0), Zcad::eOk);
    ASSERT_NEAR(radius(), 300.0, 1e-6);
  }
}

TEST_F(AlignmentGrips, DimensionsTypedValuesAndTheirEnd) {
  takeGrips();
  ZcDbGripData* g3 = grip(3);
  ASSERT_NE(g3, nullptr);
  // Hover: the radius dimension with its text.
  g3->hoverDimensionFunc()(g3, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  ZcDbDimData* dim = dims[0];
  EXPECT_TRUE(dim->isDimEditable());
  EXPECT_TRUE(dim->isDimFocal());
  EXPECT_EQ(dim->ownerId(), id);
  ASSERT_NE(dim->dimension(), nullptr);
  EXPECT_EQ(CString(dim->dimension()->dimensionTextConst()).Left(1), CString(L"R"));

  // A typed 0 changes nothing; 250 becomes the radius.
  KxDbAlignment* a = open(ZcDb::kForWrite);
  const ZcGeVector3d offset(1, 2, 0);
  EXPECT_TRUE(dim->dimSetFunc()(dim, a, 0.0, offset).isEqualTo(offset));
  EXPECT_NEAR(std::fabs(a->plan().at(1)->asCurve()->radius()), 300.0, 1e-9);
  EXPECT_TRUE(dim->dimSetFunc()(dim, a, 250.0, offset).isEqualTo(offset));
  EXPECT_NEAR(std::fabs(a->plan().at(1)->asCurve()->radius()), 250.0, 1e-6);
  a->close();

  // The tangent move: the PI travels the typed length along its incoming
  // tangent.
  takeGrips();
  ZcDbGripData* g10 = grip(10);
  ASSERT_NE(g10, nullptr);
  g10->hotGripDimensionFunc()(g10, id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  const ZcGePoint2d pi = static_cast<KxAgGripData*>(g10->appData())->point;
  a = open(ZcDb::kForWrite);
  const ZcGeVector3d move = dims[0]->dimSetFunc()(dims[0], a, 10.0, offset);
  EXPECT_NEAR(move.x, 10.0, 1e-9);
  EXPECT_NEAR(move.y, 0.0, 1e-9);
  ZcArray<KxRsAlignmentPlan::PIInfo> pis;
  a->plan().getTangentIntersectionPoints(pis, 0, 1, 1);
  EXPECT_NEAR(pis[1].point.distanceTo(pi + ZcGeVector2d(10, 0)), 0.0, 1e-6);
  a->close();

  // The drag updates the dimension's text.
  ZcDbVoidPtrArray apps;
  apps.append(g10->appData());
  a = open(ZcDb::kForWrite);
  ASSERT_EQ(a->moveGripPointsAt(apps, ZcGeVector3d(5, 0, 0), 0), Zcad::eOk);
  a->close();
  // The PI went 10 + 5 forward from where the dimension started.
  EXPECT_NEAR(std::wcstod(dims[0]->dimension()->dimensionTextConst(), nullptr), 15.0, 1e-9);

  // The end of the grips frees the records.
  releaseGrips();
  a = open(ZcDb::kForWrite);
  a->gripStatus(ZcDb::kGripsToBeDeleted);
  a->close();
}

TEST_F(AlignmentGrips, FailedDragLeavesThePlan) {
  takeGrips();
  ZcDbGripData* end = nullptr;
  for (int i = 0; i < grips.length(); ++i) {
    auto* r = static_cast<KxAgGripData*>(grips[i]->appData());
    if (r->kind == 13 && r->piIndex != 0) end = grips[i];
  }
  ASSERT_NE(end, nullptr);
  KxDbAlignment* a = open(ZcDb::kForRead);
  const KxRsAlignmentPlan before(a->plan());
  a->close();
  // Dragging the radius grip through the PI cannot be filleted.
  ZcDbGripData* g3 = grip(3);
  const auto* data = static_cast<KxAgGripData*>(g3->appData());
  ZcDbVoidPtrArray apps;
  apps.append(g3->appData());
  apps.append(end->appData());
  const ZcGePoint2d far = data->point + (data->point - ZcGePoint2d(g3->gripPoint().x, g3->gripPoint().y)) * 50.0;
  a = open(ZcDb::kForWrite);
  EXPECT_EQ(a->moveGripPointsAt(apps, ZcGeVector3d(far.x - g3->gripPoint().x, far.y - g3->gripPoint().y, 0), 0),
            Zcad::eNotImplementedYet);
  ASSERT_EQ(a->plan().count(), before.count());
  for (int i = 0; i < before.count(); ++i)
    EXPECT_NEAR(a->plan().at(i)->endPoint(0).distanceTo(before.at(i)->endPoint(0)), 0.0, 1e-9);
  a->close();
}

TEST_F(AlignmentGrips, LabelSubentitiesByNegativeMarkers) {
  KxDbAlignment* a = open(ZcDb::kForWrite);
  ZcDbObjectId ids[3];
  for (ZcDbObjectId& l : ids) {
    auto* style = new KxDbAlignmentStyle();  // any object gives an id
    doc->database()->addZcDbObject(l, style);
    style->close();
    a->labelSet().labelAppend(l);
  }
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  EXPECT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidInput);
  EXPECT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, INT_MIN, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidInput);
  EXPECT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eWrongSubentityType);
  ASSERT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(paths[0].subentId().index(), -1);
  EXPECT_EQ(paths[0].objectIds()[0], id);
  delete[] paths;

  ZcArray<Adesk::GsMarker> markers;
  ASSERT_EQ(a->getGsMarkersAtSubentPath(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, 0), markers), Zcad::eOk);
  EXPECT_EQ(markers.length(), a->plan().count());

  ZcDbFullSubentPathArray remove;
  remove.append(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, -3));
  remove.append(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, -1));
  remove.append(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, -9));  // outside: nothing
  remove.append(ZcDbFullSubentPath(id, ZcDb::kClassSubentType, -1));  // named twice: removed once
  ASSERT_EQ(a->deleteSubentPaths(remove), Zcad::eOk);
  ASSERT_EQ(a->labelSet().labelCount(), 1);
  EXPECT_EQ(a->labelSet().labelAt(0), ids[1]);

  ZcDbGripDataPtrArray none;
  EXPECT_EQ(a->getGripPointsAtSubentPath(remove[0], none, 0.1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(a->moveGripPointsAtSubentPaths(remove, ZcDbVoidPtrArray(), ZcGeVector3d(1, 0, 0), 0), Zcad::eOk);
  a->subentGripStatus(ZcDb::kGripsToBeDeleted, kNullSubent);
  a->close();
}

// Picked directly, only an alignment of model space or of the paper space
// block answers; one in another layout's block or an ordinary block does
// only through an insert stack.
TEST_F(AlignmentGrips, MarkerPathsOnlyForTheModelAndPaperSpaces) {
  ZcDbDatabase* db = doc->database();
  ZcDbObjectId layoutId, otherLayoutBlock;
  ASSERT_EQ(kxp::LayoutManager()->createLayout(L"Лист2", layoutId, otherLayoutBlock, db), Zcad::eOk);
  ZcDbObjectId paperBlock, ordinaryBlock;
  {
    ZcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(table->getAt(ZcDbBlockTableRecord::kPaperSpace, paperBlock), Zcad::eOk);
    auto* block = new ZcDbBlockTableRecord();
    block->setName(L"ОБЫЧНЫЙ");
    ASSERT_EQ(table->add(ordinaryBlock, block), Zcad::eOk);
    block->close();
    table->close();
  }
  struct Case {
    ZcDbObjectId block;
    Zcad::ErrorStatus direct;
  };
  for (const Case& c : {Case{paperBlock, Zcad::eOk}, Case{otherLayoutBlock, Zcad::eInvalidInput},
                        Case{ordinaryBlock, Zcad::eInvalidInput}}) {
    ZcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(zcdbOpenObject(block, c.block, ZcDb::kForWrite), Zcad::eOk);
    auto* a = new KxDbAlignment();
    agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100);
    ZcDbObjectId aid;
    ASSERT_EQ(block->appendZcDbEntity(aid, a), Zcad::eOk);
    block->close();
    int n = 0;
    ZcDbFullSubentPath* paths = nullptr;
    EXPECT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
              c.direct);
    delete[] paths;
    ZcDbObjectId stack[2] = {aid, ZcDbObjectId::kNull};
    EXPECT_EQ(a->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, -1, ZcGePoint3d(), ZcGeMatrix3d(), n, paths, 0,
                                          stack),
              Zcad::eOk);
    EXPECT_EQ(n, 1);
    delete[] paths;
    a->close();
  }
}

namespace {

// An alignment whose style does not open (the style id of a damaged drawing
// names nothing, or an object of another class) offers no grips: reading the
// style's switches through it would stop the host.
TEST_F(AlignmentGrips, NoGripsWhenTheStyleDoesNotOpen) {
  for (const bool otherClass : {false, true}) {
    SCOPED_TRACE(otherClass);
    KxDbAlignment* a = open(ZcDb::kForWrite);
    a->setStyleId(otherClass ? id : ZcDbObjectId::kNull);
    a->close();
    releaseGrips();
    a = open(ZcDb::kForRead);
    EXPECT_EQ(a->getGripPoints(grips, 0.1, 5, ZcGeVector3d::kZAxis, 0), Zcad::eNotImplementedYet);
    EXPECT_TRUE(grips.isEmpty());
    a->close();
  }
}

}  // namespace
