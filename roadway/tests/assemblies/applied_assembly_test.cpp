// The applied assembly: base points from offsets, shifts and base
// subassemblies over several passes, redefined parameters, stale results,
// the edited geometry and its edits, transformation, copying and the
// record (versions, later version, damage).
#include "RoadwayTestSupport.h"

#include <RoadwayTestKit.h>

#include "KxDbAssembly.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxRsAppliedAssembly.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxRsSuperElevation.h>
#include <KxRsSuperElevationCriticalStation.h>
#include <KxRsSuperElevationCurve.h>
#include <appearance/KxRsPlanEntityCurve.h>
#include <appearance/KxStNoValue.h>
#include <base/KxCrParam.h>

#include <base/KxRsParamValue.h>
#include <db/testing/RecordTesting.h>
#include <ge/Matrix3d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

ZcArray<CString> AaCodes(std::initializer_list<const wchar_t*> codes) {
  ZcArray<CString> out;
  for (const wchar_t* c : codes) out.append(CString(c));
  return out;
}

double AaInput(KxCrCalculatedState& state, const wchar_t* key, double fallback) {
  KxRsParamValue* value = nullptr;
  return state.inputParameters().Lookup(CString(key), value) ? value->valueDouble() : fallback;
}

// Point 0 at the base point, point 1 "Width" (1) to the right, a link
// between them; distance to surface 7.
class AaProbe : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, AaCodes({L"Base"}));
    KxRsCorridorPoint* p1 = state.addPoint(b.x + AaInput(state, L"Width", 1.0), b.y, 1, AaCodes({L"Edge"}));
    state.addLink(p0, p1, 0, AaCodes({L"Top"}));
    return true;
  }
  double distanceToSurface(KxCrCalculatedState&) const override { return 7.0; }
  CString className() override { return CString(L"AaProbe"); }
};

// Evaluated without its base too: one point at the base point.
class AaFree : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    state.addPoint(state.subassemblyBasePoint().x, state.subassemblyBasePoint().y, 0, ZcArray<CString>());
    return true;
  }
  bool canBeCalculatedWithoutBaseSubassembly(KxCrCalculatedState&) const override { return true; }
  CString className() override { return CString(L"AaFree"); }
};

// Adds a point, then fails.
class AaFail : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    state.addPoint(0, 0, 0, ZcArray<CString>());
    return false;
  }
  CString className() override { return CString(L"AaFail"); }
};


// A superelevation lane (type 2): point 0 at its base point + (s·w, w·g),
// w and g the right inside lane's width and grade in force (3 and 0
// without), s its "side" (1 right, else -1; 1 by default).
class AaSeLane : public KxCrSubassembly {
public:
  KxCr::SubassemblyType type() override { return static_cast<KxCr::SubassemblyType>(2); }
  void GetInputParameters(ZcArray<KxCrParam>& params, int) const override {
    KxCrParam side(CString(L"side"), CString(L"Сторона"));
    side.setValueBoolean(1);
    params.append(side);
  }
  bool calculate(KxCrCalculatedState& state) override {
    const double w = state.widthLaneRightInside() > 1e19 ? 3.0 : state.widthLaneRightInside();
    const double g = state.gradeLaneRightInside() > 1e19 ? 0.0 : state.gradeLaneRightInside();
    KxRsParamValue* side = nullptr;
    const double s = state.inputParameters().Lookup(CString(L"side"), side) && side->valueBoolean() != 1 ? -1 : 1;
    const ZcGePoint2d b = state.subassemblyBasePoint();
    state.addPoint(b.x + s * w, b.y + w * g, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"AaSeLane"); }
};

// Shows what it was handed: point 0 at the superelevation shift, point 1
// at (0, right inside lane grade).
class AaSeWatch : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    state.addPoint(state.superElevationShiftVector().x, state.superElevationShiftVector().y, 0, ZcArray<CString>());
    state.addPoint(0, state.gradeLaneRightInside(), 1, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"AaSeWatch"); }
};

// The marker type: one point 0.5 right of its base point.
class AaMarker : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    state.addPoint(state.subassemblyBasePoint().x + 0.5, state.subassemblyBasePoint().y, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"MarkerPoint"); }
};

// A point at the marker "M" when offered, else at (-1, -1).
class AaFollower : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    KxCrMarkerPoint marker;
    const ZcGePoint2d at = state.markerPointAt(CString(L"M"), marker) != 0 ? marker.point : ZcGePoint2d(-1, -1);
    state.addPoint(at.x, at.y, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"AaFollower"); }
};

// One offset target keyed "W" and its "Width" (1 by default).
class AaTargeted : public KxCrSubassembly {
public:
  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState& state) const override {
    CString key;
    key.Format(L"W%g", AaInput(state, L"Width", 1.0));
    targets.append(new KxRsTarget(CString(L"Край"), CString(), KxRsTarget::kTargetOffset, key));
  }
  bool calculate(KxCrCalculatedState&) override { return true; }
  CString className() override { return CString(L"AaTargeted"); }
};

class AppliedAssemblies : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    crkit::RegisterSubassemblyType(new AaProbe);
    crkit::RegisterSubassemblyType(new AaFree);
    crkit::RegisterSubassemblyType(new AaFail);
    crkit::RegisterSubassemblyType(new AaSeLane);
    crkit::RegisterSubassemblyType(new AaSeWatch);
    crkit::RegisterSubassemblyType(new AaMarker);
    crkit::RegisterSubassemblyType(new AaFollower);
    crkit::RegisterSubassemblyType(new AaTargeted);
    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(2, 0.5), CString(L"Правая")));
    assembly = Append(a);
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    crkit::Drawing::TearDown();
  }
  // A subassembly of the assembly, in no group yet.
  ZcDbObjectId Make(const wchar_t* type, int offsetNumber, double dx, double dy,
                    const ZcDbObjectId& base = ZcDbObjectId::kNull, int basePoint = 0) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(type);
    s->setIdAssembly(assembly);
    KxDbSubassembly::BasePointLink link;
    link.baseSubassemblyId = base;
    link.pointNumber = basePoint;
    link.assemblyOffsetNumber = offsetNumber;
    link.shiftX = dx;
    link.shiftY = dy;
    s->setBasePointLink(link);
    return Append(s);
  }
  // A new group of the offset at `index` listing the ids in order.
  void Group(int index, std::initializer_list<ZcDbObjectId> ids) {
    Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    for (const ZcDbObjectId& id : ids) group->addSubassemblyId(id);
    a->offsetAt(index)->addGroup(group);
  }
  static ZcGePoint2d At(const KxRsAppliedAssembly& applied, const ZcDbObjectId& id, int number) {
    const KxRsAppliedSubassembly* result = applied.appliedSubassembly(id);
    const KxRsCorridorPoint* p = result != nullptr ? result->pointByNumber(number) : nullptr;
    return p != nullptr ? p->asPoint2d() : ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue);
  }
  ZcDbObjectId assembly;
  const ZcArray<KxRsTarget*> noTargets;
};

// Offset 0's last subassembly at (1, -0.2) carries offset 1 (2, 0.5) to
// (3, 0.3); a shift entry replaces an offset's place by its number.
TEST_F(AppliedAssemblies, BasePointsFromOffsetsAndShiftsByNumber) {
  const ZcDbObjectId first = Make(L"AaProbe", 0, 1, -0.2);
  const ZcDbObjectId second = Make(L"AaProbe", 1, 0, 0);
  const ZcDbObjectId shifted = Make(L"AaProbe", 1, 0.5, 1);
  Group(0, {first});
  Group(1, {second, shifted});
  Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
  KxRsAppliedAssembly applied;
  EXPECT_EQ(applied.create(noTargets), 0);  // no assembly yet
  applied.setDbAssembly(a.object);
  EXPECT_EQ(applied.create(noTargets), 1);
  EXPECT_EQ(applied.appliedSubassembliesCount(), 3);
  EXPECT_EQ(At(applied, first, 0), ZcGePoint2d(1, -0.2));
  EXPECT_EQ(At(applied, second, 0), ZcGePoint2d(3, 0.3));
  EXPECT_EQ(At(applied, shifted, 0), ZcGePoint2d(3.5, 1.3));
  EXPECT_EQ(At(applied, second, 1), ZcGePoint2d(4, 0.3));
  // Offset at index 1 renumbered 5: a shift under 1 no longer applies, one
  // under 5 does (and still takes the main position along).
  a->offsetAt(1)->setAssemblyOffsetNumber(5);
  applied.setAssemblyShiftOffsetElevation(1, ZcGePoint2d(100, 100));
  applied.update(noTargets);
  EXPECT_EQ(At(applied, second, 0), ZcGePoint2d(3, 0.3));
  applied.setAssemblyShiftOffsetElevation(5, ZcGePoint2d(-4, 2));
  applied.update(noTargets);
  EXPECT_EQ(At(applied, second, 0), ZcGePoint2d(-3, 1.8));
  ZcGePoint2d out;
  EXPECT_EQ(applied.getAssemblyShiftOffsetElevation(5, out), 1);
  applied.removeAssemblyShiftOffsetElevation(5);
  EXPECT_EQ(applied.getAssemblyShiftOffsetElevation(5, out), 0);
  EXPECT_EQ(applied.getAssemblyShiftOffsetElevation(1, out), 1);
  // A shift of offset 0 moves the main position of the others.
  applied.setAssemblyShiftOffsetElevation(0, ZcGePoint2d(10, 0));
  applied.update(noTargets);
  EXPECT_EQ(At(applied, first, 0), ZcGePoint2d(11, -0.2));
  EXPECT_EQ(At(applied, second, 0), ZcGePoint2d(13, 0.3));
}

// The first in walking order hangs on the second's point 1: found in the
// second pass. A base point its base never makes: skipped, unless the type
// does without its base (then it starts from the state's last base point).
TEST_F(AppliedAssemblies, BasesLaterInWalkingOrderAndMissingBasePoints) {
  const ZcDbObjectId base = Make(L"AaProbe", 0, 1, 0);
  const ZcDbObjectId hanging = Make(L"AaProbe", 0, 0.5, -1, base, 1);
  const ZcDbObjectId lost = Make(L"AaProbe", 0, 0, 0, base, 42);
  const ZcDbObjectId free = Make(L"AaFree", 0, 0, 0, base, 42);
  const ZcDbObjectId failing = Make(L"AaFail", 0, 0, 0);
  const ZcDbObjectId unknown = Make(L"NoSuchType", 0, 0, 0);
  Group(0, {hanging, lost});
  Group(0, {base, failing, unknown, free});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  ASSERT_EQ(applied.create(noTargets), 1);
  EXPECT_EQ(At(applied, hanging, 0), ZcGePoint2d(2.5, -1));  // base's point 1 (2, 0) + (0.5, -1)
  EXPECT_TRUE(applied.appliedSubassembly(hanging)->isUpdated());
  for (const ZcDbObjectId& empty : {lost, failing, unknown}) {
    ASSERT_NE(applied.appliedSubassembly(empty), nullptr);
    EXPECT_TRUE(applied.appliedSubassembly(empty)->points().isEmpty());
    EXPECT_FALSE(applied.appliedSubassembly(empty)->isUpdated());
  }
  ASSERT_TRUE(applied.appliedSubassembly(free)->isUpdated());
  EXPECT_EQ(applied.appliedSubassembly(free)->points().length(), 1);
  // Every subassembly id in walking order, evaluated or not.
  ZcArray<ZcDbObjectId> ids;
  applied.appliedSubassemblies(ids);
  ASSERT_EQ(ids.length(), 6);
  EXPECT_EQ(ids[0], hanging);
  EXPECT_EQ(ids[2], base);
  // One subassembly's distance to a surface; 1e20 for one not evaluated.
  EXPECT_DOUBLE_EQ(applied.distanceToSurface(noTargets, hanging), 7.0);
  EXPECT_DOUBLE_EQ(applied.distanceToSurface(noTargets, lost), 1e20);
}

// Update takes the parameters redefined at this place, create the
// subassembly's own; a subassembly that left the assembly loses its result.
TEST_F(AppliedAssemblies, RedefinedParametersAndStaleResults) {
  const ZcDbObjectId one = Make(L"AaProbe", 0, 0, 0);
  const ZcDbObjectId two = Make(L"AaProbe", 1, 0, 0);
  Group(0, {one});
  Group(1, {two});
  {
    Opened<KxDbSubassembly> s(one, ZcDb::kForWrite);
    KxRsParamValue own;
    own.setKey(L"Width");
    own.setValueDouble(2.0);
    s->setInputParamValue(own);
  }
  Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.create(noTargets);
  EXPECT_EQ(At(applied, one, 1), ZcGePoint2d(2, 0));
  EXPECT_EQ(applied.haveChangedParams(), 0);
  auto* here = new KxRsParamValue;
  here->setKey(L"Width");
  here->setValueDouble(5.0);
  here->setRedifined(1);
  applied.appliedSubassembly(one)->addParamChanged(here, 0);
  EXPECT_EQ(applied.haveChangedParams(), 1);
  applied.update(noTargets);
  EXPECT_EQ(At(applied, one, 1), ZcGePoint2d(5, 0));
  applied.create(noTargets);
  EXPECT_EQ(At(applied, one, 1), ZcGePoint2d(2, 0));
  // The edited geometry is not a result of a subassembly: it stays.
  applied.appliedSubassembly(ZcDbObjectId::kNull)->addPoint(9, 9, 0, ZcArray<CString>());
  a->offsetAt(1)->removeGroupAt(0);
  applied.update(noTargets);
  EXPECT_EQ(applied.appliedSubassembly(two), nullptr);
  EXPECT_EQ(applied.appliedSubassembliesCount(), 1);
  EXPECT_EQ(applied.appliedSubassembly(ZcDbObjectId::kNull)->points().length(), 1);
}

TEST_F(AppliedAssemblies, LookupsThroughTheOpenedSubassemblies) {
  const ZcDbObjectId one = Make(L"AaProbe", 0, 0, 0);
  const ZcDbObjectId two = Make(L"AaFree", 0, 0, 0);
  {
    Opened<KxDbSubassembly> s(one, ZcDb::kForWrite);
    s->setName(L"Полоса");
  }
  Group(0, {one, two});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.create(noTargets);
  EXPECT_EQ(applied.areSubassembliesOpened(), 0);
  EXPECT_EQ(applied.appliedSubassembly(CString(L"Полоса")), nullptr);  // not open
  ASSERT_EQ(applied.openSubassemblies(), 1);
  CString typeName;
  KxDbSubassembly* entity = nullptr;
  EXPECT_EQ(applied.appliedSubassembly(CString(L"Полоса"), typeName, entity), applied.appliedSubassembly(one));
  EXPECT_EQ(typeName, CString(L"AaProbe"));
  EXPECT_EQ(entity, applied.findOpenedDbSubassembly(one));
  EXPECT_EQ(applied.appliedSubassembly(CString(L"полоса")), nullptr);  // case counts
  ZcArray<void*> found;
  applied.appliedSubassemblies(CString(L"AaFree"), found);
  ASSERT_EQ(found.length(), 1);
  EXPECT_EQ(found[0], applied.appliedSubassembly(two));
  applied.appliedSubassemblies(static_cast<KxCr::SubassemblyType>(-1), found);
  EXPECT_EQ(found.length(), 2);
  applied.appliedSubassemblies(static_cast<KxCr::SubassemblyType>(2), found);
  EXPECT_TRUE(found.isEmpty());
  EXPECT_EQ(applied.closeSubassemblies(), 1);
  EXPECT_EQ(applied.findOpenedDbSubassembly(one), nullptr);
  // Assigning forgets what the target held open without closing it: the
  // entities stay open for read until their opener closes them.
  KxRsAppliedAssembly other;
  other.setDbAssembly(a.object);
  ASSERT_EQ(other.openSubassemblies(), 1);
  KxDbSubassembly* heldOne = other.findOpenedDbSubassembly(one);
  KxDbSubassembly* heldTwo = other.findOpenedDbSubassembly(two);
  ASSERT_NE(heldOne, nullptr);
  ASSERT_NE(heldTwo, nullptr);
  other = applied;
  EXPECT_EQ(other.areSubassembliesOpened(), 0);
  EXPECT_EQ(other.findOpenedDbSubassembly(one), nullptr);
  EXPECT_EQ(other.closeSubassemblies(), 0);
  KxDbSubassembly* blocked = nullptr;
  EXPECT_EQ(zcdbOpenObject(blocked, one, ZcDb::kForWrite), Zcad::eWasOpenForRead);
  EXPECT_EQ(filedBytes(other), filedBytes(applied));
  heldOne->close();
  heldTwo->close();
  KxDbSubassembly* reopened = nullptr;
  ASSERT_EQ(zcdbOpenObject(reopened, one, ZcDb::kForWrite), Zcad::eOk);
  reopened->close();
}

// A marker subassembly's first point reaches the subassemblies evaluated
// after it; one evaluated before it sees no marker.
TEST_F(AppliedAssemblies, MarkersReachLaterSubassemblies) {
  const ZcDbObjectId before = Make(L"AaFollower", 0, 0, 0);
  const ZcDbObjectId marker = Make(L"MarkerPoint", 0, 2, 1);
  const ZcDbObjectId after = Make(L"AaFollower", 1, 0, 0);
  {
    Opened<KxDbSubassembly> m(marker, ZcDb::kForWrite);
    m->setName(L"M");
  }
  Group(0, {before, marker});
  Group(1, {after});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.create(noTargets);
  EXPECT_EQ(At(applied, before, 0), ZcGePoint2d(-1, -1));
  EXPECT_EQ(At(applied, after, 0), ZcGePoint2d(2.5, 1));
}

// Targets from the subassembly's own values until a result exists, then
// from the values the result holds.
TEST_F(AppliedAssemblies, TargetsFollowTheResultsValues) {
  const ZcDbObjectId id = Make(L"AaTargeted", 0, 0, 0);
  {
    Opened<KxDbSubassembly> s(id, ZcDb::kForWrite);
    KxRsParamValue own;
    own.setKey(L"Width");
    own.setValueDouble(2.0);
    s->setInputParamValue(own);
  }
  Group(0, {id});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  ZcArray<KxRsTarget*> targets;
  applied.GetAllTargets(targets);
  ASSERT_EQ(targets.length(), 1);
  EXPECT_EQ(targets[0]->key(), CString(L"W2"));
  EXPECT_EQ(targets[0]->subassemblyId(), id);
  delete targets[0];
  applied.create(noTargets);
  auto* here = new KxRsParamValue;
  here->setKey(L"Width");
  here->setValueDouble(5.0);
  applied.appliedSubassembly(id)->addParamChanged(here, 0);
  applied.GetAllTargets(targets);
  ASSERT_EQ(targets.length(), 1);
  EXPECT_EQ(targets[0]->key(), CString(L"W5"));
  // The type's targets come as the type made them.
  EXPECT_TRUE(targets[0]->subassemblyId().isNull());
  EXPECT_EQ(applied.areSubassembliesOpened(), 0);
  delete targets[0];
}

// The closest element over every result, with its subassembly's names.
TEST_F(AppliedAssemblies, ClosestElementNamesItsSubassembly) {
  const ZcDbObjectId one = Make(L"AaProbe", 0, 0, 0);
  const ZcDbObjectId two = Make(L"AaProbe", 1, 0, 0);
  {
    Opened<KxDbSubassembly> s(two, ZcDb::kForWrite);
    s->setName(L"Обочина");
    s->setLibraryItemName(L"Библиотека");
  }
  Group(0, {one});
  Group(1, {two});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.create(noTargets);
  KxCr::SubassemblyElementType kind = KxCr::kElementLink;
  CString text, name, library, typeName(L"unchanged");
  double distance = 0;
  applied.getInformationOfClosestElementTo(ZcGePoint2d(3.1, 0.5), kind, text, distance, name, library, typeName);
  EXPECT_NEAR(distance, 0.1, 1e-12);  // point 1 of the second at (3, 0.5)
  EXPECT_EQ(kind, KxCr::kElementPoint);
  EXPECT_EQ(name, CString(L"Обочина"));
  EXPECT_EQ(library, CString(L"Библиотека"));
  EXPECT_NE(typeName, CString(L"unchanged"));
  // In edited mode evaluation changes nothing.
  applied.setModeCalculated(0);
  ZcArray<KxRsCorridorPoint*> points;
  applied.getPoints(points);
  const int count = points.length();
  applied.appliedSubassembly(ZcDbObjectId::kNull)->removePoints();
  EXPECT_EQ(applied.update(noTargets), 1);
  applied.getPoints(points);
  EXPECT_TRUE(points.isEmpty());
  EXPECT_EQ(count, 4);
}

// Two applied subassemblies sharing the place (2, 2): one point carrying
// both codes (the same code in other case once), their links meeting there.
class AaEdited : public AppliedAssemblies {
protected:
  void SetUp() override {
    AppliedAssemblies::SetUp();
    idA = Make(L"AaProbe", 0, 0, 0);
    idB = Make(L"AaProbe", 0, 0, 0);
    auto* a = new KxRsAppliedSubassembly;
    a->addPoint(0, 0, 0, AaCodes({L"P"}));
    a->addPoint(2, 2, 1, AaCodes({L"Crown"}));
    a->addPoint(2, 0, 2, AaCodes({}));
    a->addLink(0, 1, 0, AaCodes({L"Top"}));
    ZcArray<int> outline;
    for (int n : {0, 1, 2}) outline.append(n);
    a->addShape(outline, AaCodes({L"Pave"}));
    auto* b = new KxRsAppliedSubassembly;
    b->addPoint(2, 2, 0, AaCodes({L"crown", L"Edge"}));
    b->addPoint(4, 0, 1, AaCodes({}));
    b->addLink(0, 1, 0, AaCodes({L"Side"}));
    a->setBaseSubassemblyId(idA);
    b->setBaseSubassemblyId(idB);
    applied.addAppliedSubassembly(a, 0);
    applied.addAppliedSubassembly(b, 0);
  }
  KxRsCorridorLink* LinkCoded(const wchar_t* code) {
    ZcArray<KxRsCorridorLink*> links;
    applied.getLinksWithCodes(AaCodes({code}), links);
    return links.length() == 1 ? links[0] : nullptr;
  }
  ZcDbObjectId idA, idB;
  KxRsAppliedAssembly applied;
};

TEST_F(AaEdited, FlatteningMergesPointsAtOnePlace) {
  ZcArray<KxRsCorridorPoint*> points;
  applied.getPoints(points);
  EXPECT_EQ(points.length(), 5);
  applied.setModeCalculated(0);
  applied.getPoints(points);
  ASSERT_EQ(points.length(), 4);
  for (int i = 0; i < points.length(); ++i) EXPECT_EQ(points[i]->number(), i);
  KxRsCorridorPoint* crown = applied.appliedSubassembly(ZcDbObjectId::kNull)->pointByOffsetElevation(2, 2);
  ASSERT_NE(crown, nullptr);
  ZcArray<CString> codes;
  crown->getCodes(codes);
  ASSERT_EQ(codes.length(), 2);
  EXPECT_EQ(codes[0].CompareNoCase(L"Crown"), 0);
  EXPECT_EQ(codes[1], CString(L"Edge"));
  ASSERT_NE(LinkCoded(L"TOP"), nullptr);
  ASSERT_NE(LinkCoded(L"side"), nullptr);
  EXPECT_EQ(LinkCoded(L"TOP")->endPoint(), crown);
  EXPECT_EQ(LinkCoded(L"side")->startPoint(), crown);
  // Twice changes nothing; back and again rebuilds from the calculation.
  applied.removePoint(applied.appliedSubassembly(ZcDbObjectId::kNull)->pointByOffsetElevation(0, 0));
  applied.setModeCalculated(0);
  applied.getPoints(points);
  EXPECT_EQ(points.length(), 3);
  applied.setModeCalculated(1);
  applied.setModeCalculated(0);
  applied.getPoints(points);
  EXPECT_EQ(points.length(), 4);
  ZcArray<KxRsCorridorPoint*> coded;
  applied.getPointsWithCodes(AaCodes({L"edge", L"CROWN"}), coded);
  EXPECT_EQ(coded.length(), 1);  // once, though two codes match
}

// Breaking (0,0)-(2,2) at 0.5 gives (1,1) in the link chain and the shape;
// at a fraction landing on a point it reuses that point.
TEST_F(AaEdited, BreakingRemovingAndNumbering) {
  applied.breakLink(static_cast<int>(LinkCoded(L"Top")->number()), 0.5);  // calculated mode: nothing
  ZcArray<KxRsCorridorLink*> links;
  applied.getLinks(links);
  EXPECT_EQ(links.length(), 2);
  applied.setModeCalculated(0);
  KxRsAppliedSubassembly* edited = applied.appliedSubassembly(ZcDbObjectId::kNull);
  KxRsCorridorLink* top = LinkCoded(L"Top");
  applied.breakLink(static_cast<int>(top->number()), 0.5);
  applied.getLinks(links);
  ASSERT_EQ(links.length(), 3);
  KxRsCorridorPoint* middle = edited->pointByOffsetElevation(1, 1);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(top->endPoint(), middle);
  EXPECT_EQ(links[2]->startPoint(), middle);
  EXPECT_EQ(links[2]->endPoint()->asPoint2d(), ZcGePoint2d(2, 2));
  EXPECT_EQ(links[2]->number(), 2);
  EXPECT_EQ(links[2]->codeAt(0), CString(L"Top"));
  ZcArray<ZcGePoint2d> outline;
  edited->shapes()[0]->getPolyline(outline);
  ASSERT_GE(outline.length(), 4);
  EXPECT_EQ(outline[0], ZcGePoint2d(0, 0));
  EXPECT_EQ(outline[1], ZcGePoint2d(1, 1));
  EXPECT_EQ(outline[2], ZcGePoint2d(2, 2));
  EXPECT_DOUBLE_EQ(std::abs(edited->shapes()[0]->area()), 2.0);  // the same triangle
  const int before = edited->points().length();
  applied.breakLink(2, 0.0);  // lands on (1, 1)
  EXPECT_EQ(edited->points().length(), before);
  // Removing a point takes its links and the shape through it.
  applied.removePoint(middle);
  applied.getLinks(links);
  ASSERT_EQ(links.length(), 1);
  EXPECT_TRUE(edited->shapes().isEmpty());
  applied.removeLink(links[0]);
  applied.getLinks(links);
  EXPECT_TRUE(links.isEmpty());
}

TEST_F(AaEdited, UserPointsTakeTheFirstNumberTheLookupFindsFree) {
  KxRsAppliedSubassembly* a = applied.appliedSubassembly(idA);
  for (int n : {100, 101, 102}) a->addPoint(5, n, n, ZcArray<CString>());
  auto* user = new KxRsCorridorPoint;
  user->setOwnerAppliedSubassembly(a);
  applied.addPoint(user);
  EXPECT_EQ(user->number(), 103);
  EXPECT_EQ(a->points().last(), user);
  // A point 10000 answers look-ups of every missing number: no number is
  // free, and the new point is dropped.
  KxRsAppliedSubassembly* b = applied.appliedSubassembly(idB);
  b->addPoint(7, 7, 10000, ZcArray<CString>());
  const int held = b->points().length();
  auto* second = new KxRsCorridorPoint;
  second->setOwnerAppliedSubassembly(b);
  applied.addPoint(second);
  EXPECT_EQ(b->points().length(), held);
  EXPECT_EQ(applied.appliedSubassembly(ZcDbObjectId::kNull)->points().length(), 0);
  auto* loose = new KxRsCorridorLink;
  applied.addLink(loose);
  EXPECT_EQ(loose->number(), 100);
  EXPECT_EQ(applied.appliedSubassembly(ZcDbObjectId::kNull)->links().last(), loose);
}

TEST_F(AaEdited, TransformMovesEveryPointOfTheMode) {
  ZcArray<KxRsCorridorPoint*> before;
  applied.getPoints(before);
  std::vector<ZcGePoint3d> was;
  for (const KxRsCorridorPoint* p : before) was.push_back(p->asPoint3d());
  applied.transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(10, 20, 0)), 1.0, 1.0);
  for (int i = 0; i < before.length(); ++i) {
    EXPECT_DOUBLE_EQ(before[i]->offset(), was[i].x + 10);
    EXPECT_DOUBLE_EQ(before[i]->elevation(), was[i].y + 20);
  }
  // Scales first: offsets ×2, elevations ×5.
  applied.transformBy(ZcGeMatrix3d(), 5.0, 2.0);
  EXPECT_DOUBLE_EQ(before[0]->offset(), 2 * (was[0].x + 10));
  EXPECT_DOUBLE_EQ(before[0]->elevation(), 5 * (was[0].y + 20));
}

// Version 3 round trip; versions 1 and 2 leave what they lack; the form
// without version; a later version refused; damage changes nothing.
TEST_F(AaEdited, RecordVersionsAndDamage) {
  applied.setModeCalculated(0);
  applied.setStation(123.5);
  applied.setAssemblyShiftOffsetElevation(4, ZcGePoint2d(1.5, -2));
  applied.setAssemblyShiftOffsetElevation(2, ZcGePoint2d(3, 4));
  const auto good = filedBytes(applied);
  KxRsAppliedAssembly back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.isModeCalculated(), 0);
  EXPECT_DOUBLE_EQ(back.station(), 123.5);
  EXPECT_EQ(back.appliedSubassembliesCount(), 2);
  ZcGePoint2d shift;
  ASSERT_EQ(back.getAssemblyShiftOffsetElevation(4, shift), 1);
  EXPECT_EQ(shift, ZcGePoint2d(1.5, -2));
  ZcArray<KxRsCorridorPoint*> points;
  back.getPoints(points);
  EXPECT_EQ(points.length(), 4);
  // Older versions: the same bytes without the fields they lack (the
  // alignment id from 3, the station from 2).
  kxp::MemoryDwgFiler probe(ZcDb::kCopyFiler, nullptr);
  probe.writeHardPointerId(ZcDbObjectId::kNull);
  const std::size_t idBytes = probe.buffer().size();
  for (std::uint32_t version : {1u, 2u}) {
    std::vector<std::uint8_t> older = good;
    older.resize(good.size() - idBytes - (version == 1 ? sizeof(double) : 0));
    kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, nullptr);
    head.writeUInt32(version);
    std::copy(head.buffer().begin(), head.buffer().end(), older.begin());
    KxRsAppliedAssembly old;
    old.setStation(-7);
    ASSERT_EQ(readBytesInto(old, older), Zcad::eOk) << version;
    EXPECT_DOUBLE_EQ(old.station(), version == 1 ? -7.0 : 123.5);
    EXPECT_EQ(old.isModeCalculated(), 0);
    EXPECT_EQ(old.appliedSubassembliesCount(), 2);
  }
  // A later version is not refused: it is read with the current layout.
  auto later = good;
  later[0] = 4;
  KxRsAppliedAssembly laterBack;
  ASSERT_EQ(readBytesInto(laterBack, later), Zcad::eOk);
  EXPECT_EQ(filedBytes(laterBack), good);
  // A record cut inside the additional applied subassembly keeps the
  // applied subassemblies and shifts read before the cut (the shifts held
  // before give way) and gives an error.
  {
    auto cut = good;
    cut.resize(good.size() - idBytes - sizeof(double) - 4);
    KxRsAppliedAssembly part;
    part.setAssemblyShiftOffsetElevation(9, ZcGePoint2d(7, 7));
    EXPECT_NE(readBytesInto(part, cut), Zcad::eOk);
    EXPECT_EQ(part.appliedSubassembliesCount(), 2);
    EXPECT_EQ(part.getAssemblyShiftOffsetElevation(9, shift), 0);
    EXPECT_EQ(part.getAssemblyShiftOffsetElevation(4, shift), 1);
  }
  // The form without version: results and shifts only.
  std::vector<std::uint8_t> plain(good.begin() + 4, good.end());
  KxRsAppliedAssembly bare;
  bare.setStation(-1);
  kxp::MemoryDwgFiler in(plain.data(), plain.size(), ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(bare.dwgInFieldsNoVersion(&in), Zcad::eOk);
  EXPECT_EQ(bare.appliedSubassembliesCount(), 2);
  EXPECT_EQ(bare.isModeCalculated(), 1);
  EXPECT_DOUBLE_EQ(bare.station(), -1.0);
  EXPECT_EQ(bare.getAssemblyShiftOffsetElevation(2, shift), 1);
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 1200, 754185u, [](const std::vector<std::uint8_t>& bytes) {
    KxRsAppliedAssembly target;
    target.setStation(55);
    target.setAssemblyShiftOffsetElevation(1, ZcGePoint2d(1, 1));
    // A damaged record keeps what was read before the damage: what the
    // applied assembly holds afterwards files out again.
    const Zcad::ErrorStatus es = readBytesInto(target, bytes);
    filedBytes(target);
    KxRsAppliedAssembly plainTarget;
    kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
    plainTarget.dwgInFieldsNoVersion(&in);
    return es;
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 2);
  EXPECT_GT(ok, 0);
}

// An alignment of one clockwise arc (radius 100, 50 long) whose
// superelevation holds the right inside lane at 5 m and 0.06 all along.
class AaSuperElevation : public AppliedAssemblies {
protected:
  void SetUp() override {
    AppliedAssemblies::SetUp();
    auto* alignment = new KxDbAlignment();
    const ZcGePoint2d end(100 * std::sin(0.5), -100 + 100 * std::cos(0.5));
    ASSERT_TRUE(alignment->plan().append(new KxRsPlanEntityCurve(ZcGePoint2d(0, 0), ZcGePoint2d(0, -100), end, 1)));
    alignment->updateInfoPI(0);
    auto* curve = new KxRsSuperElevationCurve(nullptr);
    alignment->superElevation().append(curve);
    curve->setAlignCurveNumber(alignment->plan().at(0)->number());
    KxRsSuperElevationCriticalStation full = curve->createDefaultCriticalStation();
    full.setWidthLaneInsideRight(5.0);
    full.setGradeLaneInsideRight(0.06);
    full.setStationType(KxRsSuperElevationCriticalStation::kFullSuperElevation);
    full.setStation(0);
    curve->append(full);
    full.setStationType(KxRsSuperElevationCriticalStation::kFullSuperElevationEnd);
    full.setStation(50);
    curve->append(full);
    alignmentId = Append(alignment);
    left = Make(L"AaSeLane", 0, 0, 0);
    right = Make(L"AaSeLane", 0, 0, 0);
    watch = Make(L"AaSeWatch", 0, 0, 0);
    for (const auto& [id, side] : {std::pair{left, 0}, std::pair{right, 1}}) {
      Opened<KxDbSubassembly> s(id, ZcDb::kForWrite);
      KxRsParamValue value;
      value.setKey(L"side");
      value.setValueBoolean(side);
      s->setInputParamValue(value);
    }
    Group(0, {watch, left, right});
  }
  void SetRotationPoint(int point) {
    Opened<KxDbAlignment> a(alignmentId, ZcDb::kForWrite);
    a->superElevation().first()->setRotationPoint(static_cast<KxRsSuperElevationCurve::RotationPoint>(point));
  }
  ZcDbObjectId alignmentId, left, right, watch;
};

// The shift is P1 - P0 of the rotation point on the curve's side, from the
// alignment's own normal and current values.
TEST_F(AaSuperElevation, ShiftOfTheRotationPointOnTheCurvesSide) {
  double w0 = 0, g0 = 0, w1 = 0, g1 = 0;
  {
    Opened<KxDbAlignment> a(alignmentId);
    const KxRsSuperElevationCriticalStation normal = a->superElevation().criticalDefaultAt(25);
    const KxRsSuperElevationCriticalStation current = a->superElevation().criticalInterpolatedAt(25);
    ASSERT_NE(current.superElevationCurve(), nullptr);
    EXPECT_NE(current.direction(), -1);  // 0 counts as 1
    w0 = normal.widthLaneInsideRight();
    g0 = normal.gradeLaneInsideRight();
    w1 = current.widthLaneInsideRight();
    g1 = current.gradeLaneInsideRight();
  }
  ASSERT_DOUBLE_EQ(w1, 5.0);
  ASSERT_NE(w1 * g1, w0 * g0);
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.setAlignmentId(alignmentId);
  applied.setStation(25);
  ASSERT_EQ(applied.create(noTargets), 1);
  // The right lane (side 1) turns: its point 0 moves by (w1 - w0, w1 g1 - w0 g0).
  const ZcGePoint2d shift = At(applied, watch, 0);
  EXPECT_NEAR(shift.x, w1 - w0, 1e-12);
  EXPECT_NEAR(shift.y, w1 * g1 - w0 * g0, 1e-12);
  EXPECT_NEAR(At(applied, watch, 1).y, g1, 1e-12);
  EXPECT_NEAR(At(applied, right, 0).x, w1, 1e-12);
  EXPECT_NEAR(At(applied, left, 0).x, -w1, 1e-12);
  // Without the switch's consent nothing is computed: the values stay unset.
  KxRsAppliedAssembly plain;
  plain.setDbAssembly(a.object);
  plain.create(noTargets);
  EXPECT_EQ(At(plain, watch, 0), ZcGePoint2d(0, 0));
  EXPECT_EQ(At(plain, watch, 1).y, 1e20);
  // Selection by side among the type-2 results.
  ASSERT_EQ(applied.openSubassemblies(), 1);
  ZcArray<void*> lanes;
  applied.appliedSubassemblies(static_cast<KxCr::SubassemblyType>(2), lanes);
  ASSERT_EQ(lanes.length(), 2);
  EXPECT_EQ(applied.selectAppliedSubassemblyByDirection(lanes, 0), lanes[0]);
  EXPECT_EQ(applied.selectAppliedSubassemblyByDirection(lanes, -1), applied.appliedSubassembly(left));
  EXPECT_EQ(applied.selectAppliedSubassemblyByDirection(lanes, 1), applied.appliedSubassembly(right));
  applied.closeSubassemblies();
}

// A rotation point the lane never makes (number 100): no shift at this
// evaluation, which keeps the normal values it copied last; the switch stays
// off, so the next evaluation skips the step and carries no superelevation.
TEST_F(AaSuperElevation, AFailedRotationPointSearchSwitchesTheStepOff) {
  SetRotationPoint(1);
  double g0 = 0;
  {
    Opened<KxDbAlignment> a(alignmentId);
    g0 = a->superElevation().criticalDefaultAt(25).gradeLaneInsideRight();
  }
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.setAlignmentId(alignmentId);
  applied.setStation(25);
  ASSERT_EQ(applied.update(noTargets), 1);
  EXPECT_EQ(At(applied, watch, 0), ZcGePoint2d(0, 0));
  EXPECT_NEAR(At(applied, watch, 1).y, g0, 1e-12);
  ASSERT_EQ(applied.update(noTargets), 1);
  EXPECT_EQ(At(applied, watch, 0), ZcGePoint2d(0, 0));
  EXPECT_EQ(At(applied, watch, 1).y, 1e20);
  // A copy carries the switch as it is; reading the record sets it again.
  KxRsAppliedAssembly copy(applied);
  copy.setDbAssembly(a.object);
  ASSERT_EQ(copy.update(noTargets), 1);
  EXPECT_EQ(At(copy, watch, 1).y, 1e20);
  KxRsAppliedAssembly reread;
  ASSERT_EQ(readBytesInto(reread, filedBytes(applied)), Zcad::eOk);
  reread.setDbAssembly(a.object);
  ASSERT_EQ(reread.update(noTargets), 1);
  EXPECT_NEAR(At(reread, watch, 1).y, g0, 1e-12);
}

}  // namespace

namespace {

// The handles of the subassemblies that own the points, in the order given.
std::vector<std::uint64_t> AaOwnerHandles(const ZcArray<KxRsCorridorPoint*>& points) {
  std::vector<std::uint64_t> handles;
  for (const KxRsCorridorPoint* p : points) {
    const KxRsAppliedSubassembly* owner = p->ownerAppliedSubassembly();
    handles.push_back(owner != nullptr ? owner->idBaseSubassembly().handle().value() : 0);
  }
  return handles;
}

// The design section enters a shift for every offset under the offset's
// number. An assembly whose offsets are numbered 0, 2 and 3 (offset 1 was
// removed) keeps the subassembly of offset 3 at offset 3: looked up by
// position, index 2 would take offset 2's shift, (2, 0.5).
TEST_F(AppliedAssemblies, ShiftsOfAnAssemblyThatLostAnOffset) {
  const ZcDbObjectId first = Make(L"AaProbe", 0, 1, -0.2);
  const ZcDbObjectId last = Make(L"AaProbe", 3, 0, 0);
  {
    Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
    a->appendAssemblyOffset(new KxRsAssemblyOffset(2, ZcGePoint2d(14, 2), CString(L"3")));
    a->offsetAt(2)->setAssemblyOffsetNumber(3);
    a->offsetAt(1)->setAssemblyOffsetNumber(2);
  }
  Group(0, {first});
  Group(2, {last});
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  for (int i = 0; i < a->offsetsCount(); ++i)
    applied.setAssemblyShiftOffsetElevation(static_cast<int>(a->offsetAt(i)->assemblyOffsetNumber()),
                                            a->offsetAt(i)->offsetElevation());
  ASSERT_EQ(applied.create(noTargets), 1);
  EXPECT_EQ(At(applied, first, 0), ZcGePoint2d(1, -0.2));
  EXPECT_EQ(At(applied, last, 0), ZcGePoint2d(15, 1.8));
}

// Records that are none, or registered already, and a link without an end
// point change nothing.
TEST_F(AaEdited, NoRecordsAndLinksWithoutEnds) {
  KxRsAppliedSubassembly* a = applied.appliedSubassembly(idA);
  applied.addAppliedSubassembly(a, 1);
  ASSERT_EQ(applied.appliedSubassembly(idA), a);
  EXPECT_EQ(a->points().length(), 3);
  applied.addAppliedSubassembly(nullptr, 1);
  applied.addPoint(nullptr);
  applied.addLink(nullptr);
  EXPECT_EQ(applied.appliedSubassembliesCount(), 2);
  applied.setModeCalculated(0);
  KxRsAppliedSubassembly* edited = applied.appliedSubassembly(ZcDbObjectId::kNull);
  ASSERT_FALSE(edited->points().isEmpty());
  auto* open = new KxRsCorridorLink;
  open->setStartPoint(edited->points()[0]);
  edited->addLink(open, 1);  // numbered -1, as a new link is
  ASSERT_EQ(edited->linkByNumber(static_cast<int>(open->number())), open);
  const int points = edited->points().length(), links = edited->links().length();
  applied.breakLink(static_cast<int>(open->number()), 0.5);
  EXPECT_EQ(edited->points().length(), points);
  EXPECT_EQ(edited->links().length(), links);
  EXPECT_EQ(open->endPoint(), nullptr);
}

}  // namespace

// The elements come in the order of their subassemblies' handles, the order
// they are filed in, whatever order the results were kept in: a drawing read
// again (its ids hashed anew) draws and exports its elements the same way.
TEST_F(AppliedAssemblies, ElementsComeInTheOrderOfTheSubassemblyHandles) {
  std::vector<ZcDbObjectId> ids;
  for (int i = 0; i < 12; ++i) ids.push_back(Make(L"AaFree", 0, 0.5 * i, 0));
  {
    Opened<KxDbAssembly> a(assembly, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) group->addSubassemblyId(*it);
    a->offsetAt(0)->addGroup(group);
  }
  Opened<KxDbAssembly> a(assembly);
  KxRsAppliedAssembly applied;
  applied.setDbAssembly(a.object);
  applied.create(noTargets);
  ZcArray<KxRsCorridorPoint*> points;
  applied.getPoints(points);
  ASSERT_EQ(points.length(), 12);
  const std::vector<std::uint64_t> handles = AaOwnerHandles(points);
  EXPECT_TRUE(std::is_sorted(handles.begin(), handles.end()));
  ZcArray<ZcDbObjectId> order;
  applied.appliedSubassemblies(order);
  EXPECT_EQ(order.length(), 12);

  // Read back from its record: the same points in the same order.
  KxRsAppliedAssembly back;
  ASSERT_EQ(readBytesInto(back, filedBytes(applied)), Zcad::eOk);
  ZcArray<KxRsCorridorPoint*> again;
  back.getPoints(again);
  ASSERT_EQ(again.length(), points.length());
  for (int i = 0; i < points.length(); ++i) EXPECT_TRUE(again[i]->asPoint2d().isEqualTo(points[i]->asPoint2d())) << i;
  EXPECT_EQ(AaOwnerHandles(again), handles);
}
