// Grips of the subassembly entity: the position and base-point grips, a
// type's own grips behind the corridor setting, moving them, their dynamic
// dimensions and typed values.
#include "RoadwayTestSupport.h"

#include <RoadwayTestKit.h>

#include "KxCrCalculatedState.h"
#include "KxCrHooks.h"
#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxDbSettingsCorridor.h"
#include "KxRsParamValue.h"

#include <KxAgExports.h>

#include <dbent/Dimension.h>
#include <ge/Vector3d.h>
#include <rx/testing/AbortCapture.h>

namespace {

// Counts the calls of the type's dim_setDimValueFunc. SetUp sets it back to 0, so a test can tell
// whether a typed value reached the type.
int gripsTypeDimValues = 0;

// A flat lane of width "Width" (3.5): points 0 at the base and 1 at its end.
// Its one grip (data 7) sits on point 1 and drags the width.
class GripsTestLane : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    double width = 3.5;
    KxRsParamValue* v = nullptr;
    // The lookup can succeed and still hand back a null value, so both are checked. The fallback
    // of 3.5 must stay equal to the one in width(), or the first drag would start from a width
    // other than the drawn one.
    if (state.inputParameters().Lookup(L"Width", v) && v != nullptr) width = v->valueDouble();
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> none;
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, none);
    KxRsCorridorPoint* p1 = state.addPoint(b.x + width, b.y, 1, none);
    state.addLink(p0, p1, 0, none);
    return true;
  }
  CString className() override { return L"GripsLane"; }
  // Reads the finished result instead of working out the width again, so point 1 must already have
  // been added by calculate(). With no such point it appends nothing and returns an error status.
  Zcad::ErrorStatus getGripPoints(const KxRsAppliedSubassembly& applied, ZcArray<GripData>& grips, double, int,
                                  const ZcGeVector3d&, int, KxCr::CalculateMode) override {
    const KxRsCorridorPoint* end = applied.pointByNumber(1);
    if (end == nullptr) return Zcad::eInvalidInput;
    grips.append(GripData{7, end->offset(), end->elevation()});
    return Zcad::eOk;
  }
  // Changes just the stored width; the points stay as they are until the entity calculates again.
  // The offset's y has no effect, and any data other than the 7 given out by getGripPoints is
  // refused.
  Zcad::ErrorStatus moveGripPointAt(KxRsAppliedSubassembly& applied, const GripData& grip, const ZcGeVector3d& offset,
                                    int, KxCr::CalculateMode) override {
    if (grip.data != 7) return Zcad::eInvalidInput;
    setWidth(applied, width(applied) + offset.x);
    return Zcad::eOk;
  }
  // The typed value is the new width itself, not an amount added to the old one. The offset goes
  // back unchanged.
  ZcGeVector3d dim_setDimValueFunc(KxRsAppliedSubassembly* applied, GripData*, double value, const ZcGeVector3d& offset,
                                   KxCr::CalculateMode) override {
    ++gripsTypeDimValues;
    setWidth(*applied, value);
    return offset;
  }

private:
  static double width(const KxRsAppliedSubassembly& applied) {
    // Before the first change no "Width" is stored with the applied subassembly, so the default
    // answers. Dragging by 2 then gives 3.5 + 2 = 5.5.
    KxRsParamValue* v = applied.changedParamByKey(L"Width");
    return v != nullptr ? v->valueDouble() : 3.5;
  }
  static void setWidth(KxRsAppliedSubassembly& applied, double width) {
    auto* v = new KxRsParamValue;
    v->setKey(L"Width");
    v->setValueDouble(width);
    // The old entry is removed before the new one is added: both have the key "Width", and removal
    // goes by key.
    applied.removeParamChanged(L"Width");
    applied.addParamChanged(v, 0);
  }
};

// An assembly at (10, 5) with a lane on its base point, shifted (1, -0.5).
class SubassemblyGrips : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    // The type must be registered before the lane calculates, because the lane knows it just by
    // the name that className() returns.
    crkit::RegisterSubassemblyType(new GripsTestLane);
    auto* assembly = new KxDbAssembly;
    assembly->setPosition(ZcGePoint2d(10, 5));
    assemblyId = Append(assembly);
    auto* lane = new KxDbSubassembly;
    lane->setSubassemblyBaseClassName(L"GripsLane");
    lane->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.shiftX = 1.0;
    link.shiftY = -0.5;
    lane->setBasePointLink(link);
    laneId = Append(lane);
    // The temporary holds the lane open for write until the end of this statement, so the tests
    // can open it again afterwards.
    Opened<KxDbSubassembly>(laneId, ZcDb::kForWrite)->calculate();
    gripsTypeDimValues = 0;
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    crkit::Drawing::TearDown();
  }
  void ShowTypeGrips(int show) {
    Opened<KxDbSettingsCorridor>(kxcr::links().settings(db), ZcDb::kForWrite)->setShowSubassemblyGripPoints(show);
  }
  // The cast is unchecked, so pass just grips made by the subassembly's getGripPoints. The
  // pointers returned are borrowed from the grips' app data.
  static std::vector<const KxDbSubassembly::GripRecord*> Records(const ZcDbGripDataPtrArray& grips) {
    std::vector<const KxDbSubassembly::GripRecord*> out;
    for (ZcDbGripData* g : grips) out.push_back(static_cast<const KxDbSubassembly::GripRecord*>(g->appData()));
    return out;
  }
  static void Free(ZcDbGripDataPtrArray& grips) {
    for (ZcDbGripData* g : grips) delete g;
    // Emptying the array lets the same variable take the next getGripPoints call without keeping
    // deleted pointers.
    grips.setLogicalLength(0);
  }

  ZcDbObjectId assemblyId, laneId;
};

}  // namespace

TEST_F(SubassemblyGrips, PositionBaseAndTypeGripsBehindTheSetting) {
  Opened<KxDbSubassembly> lane(laneId);
  EXPECT_EQ(lane->position(), ZcGePoint2d(11, 4.5));
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(lane->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);
  EXPECT_EQ(grips[0]->gripPoint(), ZcGePoint3d(11, 4.5, 0));
  EXPECT_EQ(grips[1]->gripPoint(), ZcGePoint3d(10, 5, 0));
  // The lane stands at 10 + 1 = 11 and 5 - 0.5 = 4.5; the default width puts its end at 11 + 3.5 =
  // 14.5.
  EXPECT_EQ(grips[2]->gripPoint(), ZcGePoint3d(14.5, 4.5, 0));
  const auto records = Records(grips);
  EXPECT_EQ(records[0]->kind, 1);
  EXPECT_EQ(records[1]->kind, 0);
  EXPECT_EQ(records[2]->kind, 100);
  EXPECT_EQ(records[2]->type, kxcrSubassemblyBaseClass(CString(L"GripsLane")));
  ASSERT_NE(records[2]->type, nullptr);
  EXPECT_EQ(records[0]->type, nullptr);
  EXPECT_EQ(records[1]->type, nullptr);
  EXPECT_EQ(records[2]->gripData.data, 7);
  EXPECT_EQ(records[2]->subassemblyId, laneId);
  EXPECT_EQ(records[0]->link.shiftX, 1.0);
  EXPECT_NE(grips[0]->hoverDimensionFunc(), nullptr);
  Free(grips);
  // Closed by hand because the lane is opened again below. The pointer is cleared so that the
  // destructor does not close it a second time.
  lane->close();
  lane.object = nullptr;

  ShowTypeGrips(0);
  ASSERT_EQ(Opened<KxDbSubassembly>(laneId)->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  EXPECT_EQ(grips.length(), 2);
  Free(grips);

  // Without corridor settings: only the own two grips, and no stop.
  {
    // The settings must be closed again before the grips are asked for; settings held open are a
    // different case, which ends in a stop.
    ZcDbObject* settings = nullptr;
    ASSERT_EQ(zcdbOpenObject(settings, kxcr::links().settings(db), ZcDb::kForWrite), Zcad::eOk);
    settings->erase();
    settings->close();
  }
  ASSERT_EQ(Opened<KxDbSubassembly>(laneId)->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  EXPECT_EQ(grips.length(), 2);
  Free(grips);
}

// Settings that are there but do not open (held open for write elsewhere)
// stop the host, naming the subassembly as the source.
TEST_F(SubassemblyGrips, SettingsHeldOpenStopTheHost) {
  // Stays open for write until the test ends, so the open inside getGripPoints meets an object
  // already in use.
  Opened<ZcDbObject> held(kxcr::links().settings(db), ZcDb::kForWrite);
  ASSERT_NE(held.object, nullptr);
  ZcDbGripDataPtrArray grips;
  const std::optional<CString> message = kxp::testing::CaptureAbort(
      [&] { Opened<KxDbSubassembly>(laneId)->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0); });
  ASSERT_TRUE(message.has_value());
  // Find gives -1 when the text is absent, so 0 or more means the message contains the class name.
  EXPECT_GE(message->Find(L"KxDbSubassembly"), 0) << message->GetString();
  Free(grips);
}

TEST_F(SubassemblyGrips, MovingGripsShiftsOrReshapesAndMarksTheEdit) {
  Opened<KxDbSubassembly> lane(laneId, ZcDb::kForWrite);
  ZcDbGripDataPtrArray grips;
  lane->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  ASSERT_EQ(grips.length(), 3);
  // moveGripPointsAt takes the records behind the grips, not the grips themselves. Wrapping one
  // record at a time shows what each kind does alone.
  auto only = [&](int i) {
    ZcDbVoidPtrArray tags;
    tags.append(grips[i]->appData());
    return tags;
  };
  // A zero offset changes nothing, not even the flag.
  lane->moveGripPointsAt(only(0), ZcGeVector3d(0, 0, 0), 0);
  EXPECT_EQ(lane->isGripPointModified(), 0);
  // The base-point grip moves nothing but marks the edit.
  lane->moveGripPointsAt(only(1), ZcGeVector3d(4, 4, 0), 0);
  EXPECT_EQ(lane->position(), ZcGePoint2d(11, 4.5));
  EXPECT_EQ(lane->isGripPointModified(), 1);
  // The position grip adds the offset's x and y to the shift; z counts not.
  lane->moveGripPointsAt(only(0), ZcGeVector3d(0.5, -0.25, 3), 0);
  EXPECT_EQ(lane->basePointLink().shiftX, 1.5);
  EXPECT_EQ(lane->basePointLink().shiftY, -0.75);
  // Assembly (10, 5) plus the new shift (1.5, -0.75).
  EXPECT_EQ(lane->position(), ZcGePoint2d(11.5, 4.25));
  // The type's grip widens the lane, and the entity recalculates.
  lane->moveGripPointsAt(only(2), ZcGeVector3d(2, 0, 0), 0);
  // Width 3.5 + 2 = 5.5, measured from the shifted position: 11.5 + 5.5 = 17.
  EXPECT_EQ(lane->point2dByNumber(1), ZcGePoint2d(17, 4.25));

  // Records name the type: one registered anew after the grips were made is
  // the one that moves.
  crkit::UnregisterSubassemblyTypes();
  lane->moveGripPointsAt(only(2), ZcGeVector3d(1, 0, 0), 0);
  EXPECT_EQ(lane->point2dByNumber(1), ZcGePoint2d(17, 4.25));
  crkit::RegisterSubassemblyType(new GripsTestLane);
  lane->moveGripPointsAt(only(2), ZcGeVector3d(1, 0, 0), 0);
  // Width 5.5 + 1 = 6.5 gives 18. Had the drag without a registered type been stored as well, the
  // end would lie at 19.
  EXPECT_EQ(lane->point2dByNumber(1), ZcGePoint2d(18, 4.25));
  lane->gripStatus(ZcDb::kGripsToBeDeleted);
  Free(grips);
}

TEST_F(SubassemblyGrips, DimensionsShowTheShiftAndTypedValuesGoToTheType) {
  Opened<KxDbSubassembly> lane(laneId, ZcDb::kForWrite);
  ZcDbGripDataPtrArray grips;
  lane->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
  ASSERT_EQ(grips.length(), 3);
  ZcDbDimDataPtrArray dims;
  KxDbSubassembly::dim_gripDimensionFunc(grips[1], laneId, 1.0, dims);
  // The base-point grip adds no dimension, so the one found after the next call belongs to the
  // position grip.
  EXPECT_EQ(dims.length(), 0);
  KxDbSubassembly::dim_gripDimensionFunc(grips[0], laneId, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  ZcDbDimension* dim = dims[0]->dimension();
  ASSERT_NE(dim, nullptr);
  // The expected text uses the same distance formatter as the program, so the check does not
  // depend on how numbers are written out.
  auto shiftText = [](double x, double y) {
    return CString(L"Смещение: ") + kxagDistanceToString(x, 1) + L", Отметка: " + kxagDistanceToString(y, 1);
  };
  EXPECT_EQ(CString(dim->dimensionTextConst()), shiftText(1.0, -0.5));
  EXPECT_TRUE(dims[0]->isDimFocal());
  EXPECT_TRUE(dims[0]->isDimEditable());
  EXPECT_EQ(dims[0]->ownerId(), laneId);
  // Moving the grip renews the text.
  ZcDbVoidPtrArray tags;
  tags.append(grips[0]->appData());
  lane->moveGripPointsAt(tags, ZcGeVector3d(0.5, 0.3, 0), 0);
  // The dimension made earlier is updated in place, without another call for dimensions: 1.0 + 0.5
  // = 1.5 and -0.5 + 0.3 = -0.2.
  EXPECT_EQ(CString(dim->dimensionTextConst()), shiftText(1.5, -0.2));

  // A typed value: nothing for the position grip; the type's grip
  // recalculates with the value.
  const ZcGeVector3d offset(0.1, 0.2, 0);
  EXPECT_EQ(KxDbSubassembly::dim_setDimValueFunc(dims[0], lane.object, 99.0, offset), offset);
  EXPECT_EQ(lane->basePointLink().shiftX, 1.5);
  EXPECT_EQ(gripsTypeDimValues, 0);
  // Carries no dimension, just the type grip's record, which is enough to lead the typed value to
  // the type.
  ZcDbDimData typeDim(nullptr, nullptr, 0, grips[2]->appData());
  KxDbSubassembly::dim_setDimValueFunc(&typeDim, lane.object, 6.0, offset);
  EXPECT_EQ(gripsTypeDimValues, 1);
  // The lane now stands at (11.5, 4.8), and the typed width of 6 puts its end at 17.5.
  EXPECT_EQ(lane->point2dByNumber(1), ZcGePoint2d(17.5, 4.8));
  for (ZcDbDimData* d : dims) {
    // The dimension is reached through its data object, so it has to be deleted first.
    delete d->dimension();
    delete d;
  }
  lane->gripStatus(ZcDb::kGripsToBeDeleted);
  Free(grips);
}
