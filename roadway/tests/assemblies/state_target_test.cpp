// The evaluation state (elements made and handed over, copies, lookups of
// targets and markers) and the targets (selection of crossings, offset
// numbers, records of both versions).
#include "RoadwayTestSupport.h"

#include "KxCrCalculatedState.h"
#include "KxCrHooks.h"
#include "KxDbSubassembly.h"
#include "KxDbSettingsCorridor.h"
#include "KxRsTarget.h"

#include <appearance/KxStNoValue.h>
#include <base/KxRsParamValue.h>
#include <dbent/Polyline.h>
#include <dbent/Polyline3d.h>
#include <db/testing/RecordTesting.h>
#include <ge/Plane.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

TEST(CalculatedState, NewStateAddsAndDeletes) {
  KxCrCalculatedState s(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  EXPECT_EQ(s.mode(), KxCrCalculatedState::kModeStation);
  EXPECT_EQ(s.subassemblyBasePoint(), ZcGePoint2d(0, 0));
  EXPECT_EQ(s.widthLaneLeftInside(), 1e20);
  EXPECT_EQ(s.gradeShoulderRightOutside(), 1e20);
  EXPECT_EQ(s.superElevationShiftVector(), ZcGeVector2d(0, 0));
  ZcArray<CString> none;
  KxRsCorridorPoint* a = s.addPoint(0, 0, 3, none);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(s.addPoint(1, 1, 3, none), nullptr);
  EXPECT_EQ(s.pointsCont(), 1);
  KxRsCorridorPoint* b = s.addPoint(2, 0, 4, none);
  EXPECT_EQ(s.addLink(a, nullptr, 1, none), 0);
  EXPECT_EQ(s.addLink(a, b, 1, none), 1);
  ZcArray<KxRsCorridorPoint*> outline;
  outline.append(a);
  outline.append(b);
  EXPECT_EQ(s.addShape(outline, none), 1);
  EXPECT_EQ(s.pointsCont(), 2);
  s.deletePointsShapesLinks();
  EXPECT_EQ(s.pointsCont(), 0);
  // The arrays are empty: a hand-over now gives the result nothing.
  KxRsAppliedSubassembly applied;
  s.setAppliedSubassembly(&applied);
  EXPECT_EQ(applied.points().length() + applied.links().length() + applied.shapes().length(), 0);
}

// A copy lists new point, link and shape records, but its links and shapes
// still refer to the source's points, and it shares the parameter values;
// clearing, destroying or assigning over a state only forgets what it lists
// (the sanitizer builds check that nothing is freed twice or left behind).
TEST(CalculatedState, CopiesListNewRecordsReferringToTheSourcesPoints) {
  const ZcDbObjectId none;
  KxCrCalculatedState source(none, KxCrCalculatedState::kModeLayout);
  ZcArray<CString> codes;
  KxRsCorridorPoint* a = source.addPoint(0, 0, 1, codes);
  KxRsCorridorPoint* b = source.addPoint(3, -0.06, 2, codes);
  source.addLink(a, b, 1, codes);
  ZcArray<KxRsCorridorPoint*> outline;
  outline.append(a);
  outline.append(b);
  source.addShape(outline, codes);
  auto* out = new KxRsParamValue;
  out->setKey(L"Out");
  source.addOutputParameter(out, 1);
  source.setWidthLaneLeftInside(3.5);
  source.setSubassemblyBasePoint(ZcGePoint2d(1, 2));
  KxCrCalculatedState copy(source);
  ASSERT_EQ(copy.pointsCont(), 2);
  EXPECT_NE(copy.pointAt(0), a);
  EXPECT_EQ(copy.pointAt(1)->number(), 2);
  EXPECT_EQ(copy.widthLaneLeftInside(), 3.5);
  EXPECT_EQ(copy.subassemblyBasePoint(), ZcGePoint2d(1, 2));
  KxRsAppliedSubassembly applied;
  copy.setAppliedSubassembly(&applied);
  ASSERT_EQ(applied.links().length(), 1);
  ASSERT_EQ(applied.shapes().length(), 1);
  EXPECT_EQ(applied.links()[0]->startPoint(), a);
  EXPECT_EQ(applied.links()[0]->endPoint(), b);
  EXPECT_EQ(applied.outputParamByKey(L"Out"), out);
  EXPECT_EQ(copy.pointsCont(), 0);
  EXPECT_EQ(applied.points()[0]->ownerAppliedSubassembly(), &applied);
  // The applied subassembly owns the shared output value now; the source
  // still owns its own records.
  source.deletePointsShapesLinks();
  EXPECT_EQ(source.pointsCont(), 0);
}

TEST(CalculatedState, OutputValuesReplacedOrOnlyDropped) {
  KxCrCalculatedState s(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  auto value = [](double v) {
    auto* out = new KxRsParamValue;
    out->setKey(L"Depth");
    out->setValueDouble(v);
    return out;
  };
  s.addOutputParameter(value(1), 1);
  // With the flag the earlier value is deleted (a leak otherwise)...
  s.addOutputParameter(value(2), 1);
  KxRsParamValue* held = nullptr;
  ASSERT_TRUE(s.outputParameters().Lookup(CString(L"Depth"), held));
  EXPECT_EQ(held->valueDouble(), 2.0);
  // ...without it only dropped: the caller still has it (freed twice
  // otherwise).
  KxRsParamValue* third = value(3);
  s.addOutputParameter(third, 0);
  delete held;
  ASSERT_TRUE(s.outputParameters().Lookup(CString(L"Depth"), held));
  EXPECT_EQ(held, third);
  // Storing the held value again keeps it.
  s.addOutputParameter(third, 1);
  KxRsAppliedSubassembly applied;
  s.setAppliedSubassembly(&applied);
  EXPECT_EQ(applied.outputParamByKey(L"Depth"), third);
  EXPECT_EQ(s.outputParameters().GetCount(), 0);
}

using StateTargets = crkit::Drawing;

TEST_F(StateTargets, LookupsMatchKeyIgnoringCaseAndSubassembly) {
  const ZcDbObjectId own = Append(new KxDbSubassembly);
  KxRsTarget edge(L"Edge", L"", KxRsTarget::kTargetOffset, L"E12");
  edge.setSubassemblyId(own);
  edge.setCalculatedOffsetElevation(4.5);
  KxRsTarget offset(L"O12", L"", KxRsTarget::kTargetElevationOfAssemblyOffset, L"E12");
  offset.setCalculatedOffsetElevation(-1.25);
  KxRsTarget uncalculated(L"U", L"", KxRsTarget::kTargetOffset, L"U");
  ZcArray<KxRsTarget*> targets;
  targets.append(&edge);
  targets.append(&offset);
  targets.append(&uncalculated);
  KxCrCalculatedState s(own, KxCrCalculatedState::kModeStation);
  s.setTargets(targets);
  double value = 0;
  EXPECT_EQ(s.getTargetOffset(L"e12", own, value), 1);
  EXPECT_EQ(value, 4.5);
  EXPECT_EQ(s.getShiftedAssemblyTargetElevation(12, value), 1);
  EXPECT_EQ(value, -1.25);
  value = 7;
  EXPECT_EQ(s.getTargetOffset(L"U", ZcDbObjectId::kNull, value), 0);
  EXPECT_EQ(value, 7);
  const ZcDbObjectId other = Append(new KxDbSubassembly);
  EXPECT_EQ(s.getTargetOffset(L"E12", other, value), 0);

  // Assignment keeps the target's own subassembly id; a copy has none.
  KxCrCalculatedState b(other, KxCrCalculatedState::kModeLayout);
  b = s;
  EXPECT_EQ(b.subassemblyId(), other);
  EXPECT_EQ(b.mode(), KxCrCalculatedState::kModeStation);
  EXPECT_EQ(b.getTargetOffset(L"E12", own, value), 1);
  EXPECT_TRUE(KxCrCalculatedState(s).subassemblyId().isNull());
}

TEST(CalculatedState, MarkersByNameIgnoringCase) {
  KxCrCalculatedState s(ZcDbObjectId::kNull, KxCrCalculatedState::kModeLayout);
  s.setMarkerPointAt(L"", KxCrMarkerPoint{L"Hinge", ZcGePoint2d(1, 2)});
  s.setMarkerPointAt(L"", KxCrMarkerPoint{L"HINGE", ZcGePoint2d(3, 4)});
  s.setMarkerPointAt(L"", KxCrMarkerPoint{L"", ZcGePoint2d(5, 6)});
  EXPECT_EQ(s.markerPointsCont(), 2);
  KxCrMarkerPoint found;
  EXPECT_EQ(s.markerPointAt(L"hinge", found), 1);
  EXPECT_EQ(found.point, ZcGePoint2d(3, 4));
  EXPECT_EQ(s.markerPointAt(L"", found), 0);
  EXPECT_TRUE(s.markerPointAt(1).name.IsEmpty());
}

// Exposes the selection of crossings.
class OfferedTarget : public KxRsTarget {
public:
  using KxRsTarget::KxRsTarget;
  double Select(std::initializer_list<double> crossings) const {
    double current = KxSt::kNoValue;
    for (double x : crossings) setOffset(x, current);
    return current;
  }
};

using Targets = crkit::Drawing;

TEST_F(Targets, SelectionRulesAndTheLeftLimit) {
  struct Row {
    KxRsTarget::TargetSelectionType rule;
    double expected;
  } rows[] = {{KxRsTarget::kSelectNearest, 2.5},
              {KxRsTarget::kSelectFarthest, -3.0},
              {KxRsTarget::kSelectOffsetMinimum, -3.0},
              {KxRsTarget::kSelectOffsetMaximum, 2.5},
              {KxRsTarget::kSelectElevationMinimum, -3.0}};
  for (const Row& r : rows) {
    OfferedTarget t(L"T", L"", KxRsTarget::kTargetOffset, L"T");
    t.setSelectionType(r.rule);
    EXPECT_EQ(t.Select({-3.0, 2.5}), r.expected) << r.rule;
  }
  const ZcDbObjectId id = kxcr::links().settings ? kxcr::links().settings(db) : ZcDbObjectId::kNull;
  ASSERT_FALSE(id.isNull());
  {
    Opened<KxDbSettingsCorridor> settings(id, ZcDb::kForWrite);
    settings->setTargetOffsetMaxDistanceLeft(10.0);
  }
  OfferedTarget t(L"T", L"", KxRsTarget::kTargetOffset, L"T");
  EXPECT_EQ(t.Select({-12.0}), KxSt::kNoValue);
  EXPECT_EQ(t.Select({-10.0}), -10.0);
}

TEST_F(StateTargets, OffsetNumbersObjectsAndEquality) {
  struct Row {
    const wchar_t* key;
    int number;
  } rows[] = {{L"E7", 7}, {L"O12", 12}, {L"O", -1}, {L"Oab", -1}};
  for (const Row& r : rows) EXPECT_EQ(KxRsTarget(L"", L"", KxRsTarget::kTargetOffset, r.key).offsetNumber(), r.number);
  KxRsTarget a;
  const ZcDbObjectId id = Append(new KxDbSubassembly);
  EXPECT_EQ(a.addObjectId(id), 0);
  EXPECT_EQ(a.addObjectId(id), 0);
  EXPECT_EQ(a.objectIdCount(), 1);
  EXPECT_TRUE(a.objectIdAt(3).isNull());
  a.addCode(L"A");
  a.addCode(L"B");
  KxRsTarget b(L"other", L"", KxRsTarget::kTargetSurface, L"K");
  b.addCode(L"B");
  b.addCode(L"A");
  EXPECT_EQ(a.isEqualTo(b), 1);
  b.setSurfacePoly(ZcGePolyline2d());
  EXPECT_EQ(b.isCalculated(), 1);
  b.removeAllCodes();
  EXPECT_EQ(a.isEqualTo(b), 0);
}

TEST(Target, CopiesCarryTheValueFoundButNeverTheOpenObjects) {
  KxRsTarget surface(L"S", L"", KxRsTarget::kTargetSurface, L"S");
  surface.setCalculatedOffsetElevation(3.0);  // not for a surface target
  EXPECT_EQ(surface.isCalculated(), 0);
  KxRsTarget offset(L"O", L"d", KxRsTarget::kTargetOffsetOfAssemblyOffset, L"O3");
  offset.setSampleLineId(ZcDbObjectId::kNull);
  offset.setCalculatedOffsetElevation(-2.5);
  const KxRsTarget copy(offset);
  double value = 0.0;
  EXPECT_EQ(copy.getOffset(value), 1);
  EXPECT_EQ(value, -2.5);
  EXPECT_EQ(copy.offsetNumber(), 3);
  KxRsTarget assigned;
  assigned = offset;
  EXPECT_EQ(assigned.getElevation(value), 1);
  EXPECT_EQ(assigned.type(), KxRsTarget::kTargetOffsetOfAssemblyOffset);
  // Nothing to open: no objects and no sample line.
  EXPECT_EQ(assigned.open(), 0);
}

KxRsTarget SurfaceTarget() {
  KxRsTarget t(L"Ground", L"d", KxRsTarget::kTargetSurface, L"S");
  t.addCode(L"A");
  t.addCode(L"B");
  t.setSurfaceNamesArray(ZcArray<KxTargetSurface>{KxTargetSurface{L"EG", 1}});
  return t;
}

TEST(Target, RecordsOfBothVersionsAndDamage) {
  const KxRsTarget t = SurfaceTarget();
  const auto good = filedBytes(t);
  KxRsTarget back;
  back.setCalculatedOffsetElevation(4.0);  // a value of before the read
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.isCalculated(), 0);
  // Version 0: no surface entries; a surface target's codes name them.
  kxp::MemoryDwgFiler v0(ZcDb::kCopyFiler, nullptr);
  v0.writeUInt32(0);
  v0.writeString(CString(L"Ground"));
  v0.writeString(CString(L"d"));
  v0.writeString(CString(L"S"));
  v0.writeInt32(2);
  v0.writeInt32(0);
  v0.writeHardPointerId(ZcDbObjectId::kNull);
  v0.writeUInt32(0);
  v0.writeUInt32(2);
  v0.writeString(CString(L"A"));
  v0.writeString(CString(L"B"));
  KxRsTarget old;
  ASSERT_EQ(readBytesInto(old, v0.buffer()), Zcad::eOk);
  ZcArray<KxTargetSurface> surfaces;
  old.getSurfaceNamesArray(surfaces);
  ASSERT_EQ(surfaces.length(), 2);
  EXPECT_EQ(surfaces[1].surfaceName, CString(L"B"));
  EXPECT_EQ(surfaces[1].isSurface, 0);
  auto later = good;
  later[0] = 2;
  KxRsTarget kept = SurfaceTarget();
  EXPECT_EQ(static_cast<int>(readBytesInto(kept, later)), 301);
  EXPECT_EQ(filedBytes(kept), good);
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 600, 888744u, [](const std::vector<std::uint8_t>& bytes) {
    KxRsTarget target = SurfaceTarget();
    return readBytesInto(target, bytes);
  });
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok, 0);
  // A cut record keeps what was read before the cut; the lists not reached
  // stay as they were.
  kxp::MemoryDwgFiler cut(ZcDb::kCopyFiler, nullptr);
  cut.writeUInt32(1);
  cut.writeString(CString(L"новое имя"));
  cut.writeString(CString(L"описание"));
  cut.writeString(CString(L"O5"));
  KxRsTarget partly = SurfaceTarget();
  EXPECT_NE(readBytesInto(partly, cut.buffer()), Zcad::eOk);
  EXPECT_EQ(partly.name(), CString(L"новое имя"));
  EXPECT_EQ(partly.description(), CString(L"описание"));
  EXPECT_EQ(partly.key(), CString(L"O5"));
  EXPECT_EQ(partly.type(), KxRsTarget::kTargetSurface);
  ZcArray<CString> codes;
  partly.getCodesArray(codes);
  EXPECT_EQ(codes.length(), 2);
}

}  // namespace

namespace {

ZcDbPolyline* TargetLine(double x) {
  auto* line = new ZcDbPolyline;
  line->addVertexAt(0, ZcGePoint2d(x, -10.0));
  line->addVertexAt(1, ZcGePoint2d(x, 10.0));
  return line;
}

// A road heading north through (0, 0): the section plane's normal points
// south, so offsets grow to the east.
TEST_F(Targets, SearchesOfPolylinesWorkedValues) {
  const ZcDbObjectId east = Append(TargetLine(2.5)), west = Append(TargetLine(-3.0));
  const ZcGePoint3d base(0.0, 0.0, 100.0);
  const ZcGePlane section(base, ZcGeVector3d(0.0, -1.0, 0.0));
  struct Row {
    KxRsTarget::TargetSelectionType rule;
    double expected;
  } rows[] = {{KxRsTarget::kSelectNearest, 2.5}, {KxRsTarget::kSelectOffsetMinimum, -3.0}};
  for (const Row& r : rows) {
    KxRsTarget t(L"Edge", L"", KxRsTarget::kTargetOffset, L"Edge");
    t.addObjectId(west);
    t.addObjectId(east);
    t.setSelectionType(r.rule);
    ASSERT_EQ(t.calculate(base, section), 1);
    double value = 0;
    EXPECT_EQ(t.getOffset(value), 1);
    EXPECT_NEAR(value, r.expected, 1e-9);
  }
  // Along the road from 105 at y = -10 to 107 at y = 10: 106 at the section.
  ZcGePoint3dArray vertices;
  vertices.append(ZcGePoint3d(5.0, -10.0, 105.0));
  vertices.append(ZcGePoint3d(5.0, 10.0, 107.0));
  const ZcDbObjectId ditch = Append(new ZcDb3dPolyline(ZcDb::k3dSimplePoly, vertices));
  KxRsTarget elevation(L"Ditch", L"", KxRsTarget::kTargetElevation, L"Ditch");
  elevation.addObjectId(ditch);
  elevation.addObjectId(east);  // a 2D polyline gives no elevation
  ASSERT_EQ(elevation.calculate(base, section), 1);
  double value = 0;
  elevation.getElevation(value);
  EXPECT_NEAR(value, 6.0, 1e-9);
  KxRsTarget nothing(L"N", L"", KxRsTarget::kTargetElevation, L"N");
  nothing.addObjectId(east);
  EXPECT_EQ(nothing.calculate(base, section), 0);
  // A lightweight polyline is a surface section as it stands.
  KxRsTarget ground(L"G", L"", KxRsTarget::kTargetSurface, L"G");
  ground.addObjectId(west);
  ASSERT_EQ(ground.calculate(base, section), 1);
  ZcGePolyline2d poly;
  ground.getSurfacePoly(poly);
  EXPECT_EQ(poly.numFitPoints(), 2);
}

// One working state serves every subassembly at a station: the points,
// links, shapes and output values handed to one applied subassembly must not
// be handed again to the next (two owners would each free them).
TEST(CalculatedState, AStateReusedForTheNextSubassemblyHandsOverOnlyItsNewResult) {
  KxCrCalculatedState work(ZcDbObjectId::kNull, KxCrCalculatedState::kModeStation);
  ZcArray<CString> none;
  auto output = [](const wchar_t* key) {
    auto* value = new KxRsParamValue;
    value->setKey(key);
    return value;
  };
  KxRsAppliedSubassembly first, second;
  KxRsCorridorPoint* a = work.addPoint(0, 0, 1, none);
  KxRsCorridorPoint* b = work.addPoint(3, 0, 2, none);
  work.addLink(a, b, 1, none);
  work.addOutputParameter(output(L"Width"), 1);
  work.setAppliedSubassembly(&first);
  KxRsCorridorPoint* c = work.addPoint(3, 0, 1, none);
  work.addOutputParameter(output(L"Depth"), 1);
  work.setAppliedSubassembly(&second);
  ASSERT_EQ(first.points().length(), 2);
  ASSERT_EQ(second.points().length(), 1);
  EXPECT_EQ(second.points()[0], c);
  EXPECT_EQ(second.links().length(), 0);
  EXPECT_NE(first.outputParamByKey(L"Width"), nullptr);
  EXPECT_EQ(second.outputParamByKey(L"Width"), nullptr);
  EXPECT_NE(second.outputParamByKey(L"Depth"), nullptr);
}

}  // namespace
