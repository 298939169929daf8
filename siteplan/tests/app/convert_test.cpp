// The conversion of legacy 2D parametric polylines at drawing load, and the
// general label's switch between a fixed point and a station and offset.
#include <rx/testing/AbortCapture.h>
#include "KxDb3dPolylineParam.h"
#include "KxDbGeneralLabelEntity.h"
#include "KxDbPolylineParam.h"
#include "KxSitePlanModelApp.h"
#include "KxTcObConvertObjects.h"
#include "KxTcObDataCache.h"

#include "SitePlanTestSupport.h"

#include <db/BlockTable.h>
#include <db/BlockTableRecord.h>
#include <db/HostApplicationServices.h>
#include <db/LinetypeTable.h>
#include <dbent/Line.h>
#include <db/RegAppTable.h>
#include <db/Resbuf.h>
#include <ed/StatusBar.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

ZcDbObjectIdArray ConvEntitiesOf(ZcDbDatabase* db, const wchar_t* blockName) {
  ZcDbBlockTable* table = nullptr;
  EXPECT_EQ(db->getBlockTable(table, ZcDb::kForRead), Zcad::eOk);
  ZcDbBlockTableRecord* block = nullptr;
  EXPECT_EQ(table->getAt(blockName, block, ZcDb::kForRead), Zcad::eOk);
  table->close();
  ZcDbObjectIdArray ids = block->entityIds();
  block->close();
  return ids;
}

// A closed legacy polyline of three vertices with bulges at an elevation.
KxDbPolylineParam* ConvLegacy(double elevation) {
  auto* legacy = new KxDbPolylineParam();
  legacy->addVertexAt(0, ZcGePoint2d(0, 0), 0.0);
  legacy->addVertexAt(1, ZcGePoint2d(10, 0), 0.5);
  legacy->addVertexAt(2, ZcGePoint2d(10, 5), -0.25);
  legacy->setClosed(true);
  legacy->setElevation(elevation);
  legacy->setColorIndex(3);
  return legacy;
}

// The conversion as the drawing load runs it: with the working drawing's undo
// recording off.
int ConvertAsAtLoad() {
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  const bool recording = db->undoRecording();
  db->disableUndoRecording(true);
  const int status = KxTcObConvertObjects().convert();
  db->disableUndoRecording(!recording);
  return status;
}

using ConvertLegacy = tctest::ModuleFixture;

TEST_F(ConvertLegacy, LegacyPolylinesBecomeRuleDrivenPolylinesInPlace) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  KxTcObDataCache* cache = kxtcGetObjectApp()->dataCache();
  ASSERT_TRUE(cache->getMaxElements(db) != 0);

  ZcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db->getLinetypeTable(linetypes, ZcDb::kForWrite), Zcad::eOk);
  auto* record = new ZcDbLinetypeTableRecord();
  record->setName(L"RULE_T");
  ZcDbObjectId linetype;
  ASSERT_EQ(linetypes->add(linetype, record), Zcad::eOk);
  record->close();
  linetypes->close();

  // A drawing without legacy polylines keeps what it has.
  const ZcDbObjectId plain = kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace,
                                                         new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)));
  EXPECT_EQ(ConvertAsAtLoad(), 0);
  EXPECT_EQ(ConvEntitiesOf(db, ZcDbBlockTableRecord::kModelSpace).length(), 1);

  // The rule: any object of the drawing, linked to the line type.
  const ZcDbObjectId rule = plain;
  ASSERT_EQ(cache->setLinkRuleAndLinetype(rule, linetype, db), Zcad::eOk);
  KxDbPolylineParam* spaced = ConvLegacy(2.5);
  spaced->setRuleId(rule);
  kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace, spaced);
  kxp::testing::AppendToBlock(db, L"SIGNS", ConvLegacy(0.0));

  EXPECT_EQ(ConvertAsAtLoad(), 0);

  for (const wchar_t* blockName : {ZcDbBlockTableRecord::kModelSpace, L"SIGNS"}) {
    SCOPED_TRACE(CString(blockName).GetString());
    const bool inSpace = CString(blockName) == ZcDbBlockTableRecord::kModelSpace;
    const double z = inSpace ? 2.5 : 0.0;
    int converted = 0;
    const ZcDbObjectIdArray ids = ConvEntitiesOf(db, blockName);
    for (int i = 0; i < ids.length(); ++i) {
      ZcDbObject* obj = nullptr;
      ASSERT_EQ(zcdbOpenObject(obj, ids[i], ZcDb::kForRead), Zcad::eOk);
      EXPECT_EQ(KxDbPolylineParam::cast(obj), nullptr);
      if (KxDb3dPolylineParam* fresh = KxDb3dPolylineParam::cast(obj)) {
        ++converted;
        ASSERT_EQ(fresh->numVerts(), 3);
        const ZcGePoint3d expected[] = {{0, 0, z}, {10, 0, z}, {10, 5, z}};
        const double bulges[] = {0.0, 0.5, -0.25};
        for (int v = 0; v < 3; ++v) {
          ZcGePoint3d point;
          double bulge = 0.0;
          EXPECT_EQ(fresh->getPointAt(v, point), Zcad::eOk);
          EXPECT_EQ(fresh->getBulgeAt(v, bulge), Zcad::eOk);
          EXPECT_TRUE(point.isEqualTo(expected[v])) << v;
          EXPECT_DOUBLE_EQ(bulge, bulges[v]) << v;
        }
        EXPECT_TRUE(fresh->isClosed());
        EXPECT_EQ(fresh->colorIndex(), 3);
        // Only the polyline with the linked rule takes the rule's line type.
        EXPECT_EQ(fresh->linetypeId() == linetype, inSpace);
      }
      obj->close();
    }
    EXPECT_EQ(converted, 1);
  }

  // Another entity is no legacy polyline: invalid input, left alone.
  ZcDbEntity* line = nullptr;
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, plain, ZcDb::kForRead), Zcad::eOk);
  line = ZcDbEntity::cast(obj);
  EXPECT_EQ(KxTcObConvertObjects().convert(line), Zcad::eInvalidInput);
  EXPECT_EQ(line, obj);
  obj->close();
}

TEST_F(ConvertLegacy, DrawingLoadConvertsItsLegacyPolylines) {
  auto db = std::make_unique<ZcDbDatabase>(true);
  kxp::testing::AppendToBlock(db.get(), ZcDbBlockTableRecord::kModelSpace, ConvLegacy(1.0));
  ZcDbDatabase* loaded = tctest::OpenDrawing(std::move(db))->database();
  const ZcDbObjectIdArray ids = ConvEntitiesOf(loaded, ZcDbBlockTableRecord::kModelSpace);
  ASSERT_EQ(ids.length(), 1);
  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, ids[0], ZcDb::kForRead), Zcad::eOk);
  EXPECT_NE(KxDb3dPolylineParam::cast(obj), nullptr);
  obj->close();
}

// With no working drawing the conversion has nothing to step through and
// says so, instead of reading the block table of a null drawing.
TEST_F(ConvertLegacy, WithoutAWorkingDrawingNothingIsConverted) {
  ZcDbDatabase* working = zcdbHostApplicationServices()->workingDatabase();
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
  const int status = KxTcObConvertObjects().convert();
  zcdbHostApplicationServices()->setWorkingDatabase(working);
  EXPECT_EQ(status, Zcad::eNoDatabase);
}

using GeneralLabelFix = tctest::ModuleFixture;

TEST_F(GeneralLabelFix, SwitchesBetweenPointAndStationOffsetAndAnswersANonCurve) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  const ZcDbObjectId curve = kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace,
                                                         new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(100, 0, 0)));
  auto* label = new KxDbGeneralLabelEntity();
  label->setLabeledObject(curve);
  label->placement().initCoordinate(ZcGePoint2d(30, 4));
  const ZcDbObjectId labelId = kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace, label);
  const ZcDbObjectId noCurve =
      kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace, new KxDbGeneralLabelEntity());

  ZcDbObject* obj = nullptr;
  ASSERT_EQ(zcdbOpenObject(obj, labelId, ZcDb::kForWrite), Zcad::eOk);
  label = KxDbGeneralLabelEntity::cast(obj);
  EXPECT_EQ(label->fixCoordinateXY(), 1);
  label->setFixCoordinateXY(1);  // already fixed: unchanged
  EXPECT_EQ(label->placement().placementType(), 4);
  // Unfixed: the point's station and offset on the line (offset to the left).
  label->setFixCoordinateXY(0);
  EXPECT_EQ(label->fixCoordinateXY(), 0);
  EXPECT_EQ(label->placement().placementType(), 14);
  EXPECT_NEAR(label->placement().station(), 30.0, 1e-9);
  EXPECT_NEAR(std::abs(label->placement().offset()), 4.0, 1e-9);
  label->setFixCoordinateXY(1);
  EXPECT_EQ(label->placement().placementType(), 4);

  // A labelled object that cannot be opened as a curve stops the host with
  // the class's source name, line 169 and the status text.
  label->setLabeledObject(noCurve);
  EXPECT_ZCRX_ABORT(label->setFixCoordinateXY(0), L"KxDbGeneralLabelEntity@169");
  label->setLabeledObject(ZcDbObjectId::kNull);
  EXPECT_ZCRX_ABORT(label->setFixCoordinateXY(0), L"KxDbGeneralLabelEntity@169");
  obj->close();
}

}  // namespace

namespace {

using ConvertIdentity = tctest::ModuleFixture;

TEST_F(ConvertIdentity, ConvertedPolylinesKeepIdentityDataAndRuleOptions) {
  ZcDbDatabase* db = tctest::OpenDrawing()->database();
  ASSERT_EQ(kxp::RegisterApplication(db, L"KX_KEEP"), Zcad::eOk);

  // Nothing to convert: no meter.
  kxp::ClearStatusBarRecord();
  EXPECT_EQ(ConvertAsAtLoad(), 0);
  EXPECT_TRUE(kxp::StatusBarRecord().empty());

  struct Options {
    int view;
    double width;
    int justification;  // written past the setter where it is out of range
    double expectWidth;
    int expectJustification;
  };
  const Options options[] = {{3, 2.5, 2, 2.5, 2}, {2, 0.0, 3, 0.0, 3}};
  std::vector<ZcDbObjectId> ids;
  std::vector<ZcDbHandle> handles;
  std::vector<ZcDbObjectId> dictionaries;
  for (const Options& o : options) {
    KxDbPolylineParam* legacy = ConvLegacy(0.0);
    legacy->setGraphView(o.view);
    legacy->setUserWidth(o.width);
    legacy->setJustification(static_cast<KxDbPolylineParam::Justify>(o.justification));
    resbuf* xdata = zcutBuildList(1001, L"KX_KEEP", 1000, L"kept", 0);
    ASSERT_EQ(legacy->setXData(xdata), Zcad::eOk);
    zcutRelRb(xdata);
    const ZcDbObjectId id = kxp::testing::AppendToBlock(db, ZcDbBlockTableRecord::kModelSpace, legacy);
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, id, ZcDb::kForWrite), Zcad::eOk);
    ASSERT_EQ(obj->createExtensionDictionary(), Zcad::eOk);
    dictionaries.push_back(obj->extensionDictionary());
    obj->close();
    ids.push_back(id);
    handles.push_back(id.handle());
  }

  EXPECT_EQ(ConvertAsAtLoad(), 0);
  // The meter: shown with the count, moved per entity, restored.
  const auto& calls = kxp::StatusBarRecord();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].label, L"Converting objects...");
  EXPECT_EQ(calls[0].maxPos, 2);
  EXPECT_EQ(calls[1].pos, 0);
  EXPECT_EQ(calls[2].pos, 1);
  EXPECT_EQ(calls[3].kind, kxp::StatusBarCall::kRestore);
  kxp::ClearStatusBarRecord();

  for (std::size_t i = 0; i < ids.size(); ++i) {
    ZcDbObject* obj = nullptr;
    ASSERT_EQ(zcdbOpenObject(obj, ids[i], ZcDb::kForRead), Zcad::eOk);
    KxDb3dPolylineParam* fresh = KxDb3dPolylineParam::cast(obj);
    ASSERT_NE(fresh, nullptr) << i;
    EXPECT_EQ(fresh->handle(), handles[i]);
    EXPECT_EQ(fresh->extensionDictionary(), dictionaries[i]);
    resbuf* kept = fresh->xData(L"KX_KEEP");
    ASSERT_NE(kept, nullptr);
    zcutRelRb(kept);
    EXPECT_EQ(fresh->getGraphView(), options[i].view);
    EXPECT_DOUBLE_EQ(fresh->getUserWidth(), options[i].expectWidth);
    EXPECT_EQ(fresh->getJustification(), options[i].expectJustification);
    EXPECT_EQ(fresh->numVerts(), 3);
    obj->close();
  }
  // The model space lists the same ids, nothing more.
  EXPECT_EQ(ConvEntitiesOf(db, ZcDbBlockTableRecord::kModelSpace).length(), 2);
}

}  // namespace
