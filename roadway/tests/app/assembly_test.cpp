// The assembly entity: offsets by number and index, placement of its
// subassemblies, targets, anchors, naming, moves and the drawing record
// (round trip, later version, damage).
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrObjects.h"
#include "KxCrSubassembly.h"
#include "KxRsTarget.h"

#include <db/Extents.h>
#include <db/testing/RecordTesting.h>
#include <ge/Matrix3d.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// One point 0 at the base point and one 1 m right of it.
class AsmTestStep : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    // Both points carry the same code, so however many steps an assembly holds, its list of point
    // codes stays one entry long.
    ZcArray<CString> codes;
    codes.append(L"Step");
    state.addPoint(b.x, b.y, 0, codes);
    state.addPoint(b.x + 1, b.y, 1, codes);
    return true;
  }
  CString className() override { return CString(L"AsmStep"); }
};

// The marker type: one point at its base point.
class AsmTestMarker : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    const ZcGePoint2d b = state.subassemblyBasePoint();
    // The point has no codes. It is the className below together with the name given in Hang that
    // lets other subassemblies look it up.
    state.addPoint(b.x, b.y, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"MarkerPoint"); }
};

// A point at the marker "M" when the assembly offers it, else at (-1, -1).
class AsmTestFollower : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    KxCrMarkerPoint marker;
    // A nonzero answer means the marker was found and filled in. No marker in these tests lies at
    // (-1, -1), so that point shows that the lookup failed.
    const ZcGePoint2d at = state.markerPointAt(CString(L"M"), marker) != 0 ? marker.point : ZcGePoint2d(-1, -1);
    state.addPoint(at.x, at.y, 0, ZcArray<CString>());
    return true;
  }
  CString className() override { return CString(L"AsmFollower"); }
};

// Fixture for the tests that need a drawing and the three types above. The types are registered
// once the base drawing is set up and unregistered before it is torn down, so each test starts
// with its own registration.
class Assemblies : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    kxcrRegisterSubassemblyBaseClass(new AsmTestStep);
    kxcrRegisterSubassemblyBaseClass(new AsmTestMarker);
    kxcrRegisterSubassemblyBaseClass(new AsmTestFollower);
  }
  void TearDown() override {
    kxcrUnregisterSubassemblyBaseClasses();
    crkit::Drawing::TearDown();
  }

  // An assembly at (10, 5) with offsets 1 (3, 0) and 2 (-2, 1).
  static KxDbAssembly* Sample() {
    // The caller takes over the bare pointer: it either passes it to Append or keeps it in a
    // unique_ptr.
    auto* a = new KxDbAssembly;
    a->setPosition(ZcGePoint2d(10, 5));
    // The number 0 given here is only a placeholder. Appending assigns the next number, so after
    // the built-in offset 0 these two become 1 and 2.
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-2, 1), CString(L"Левая")));
    return a;
  }
  // A step subassembly of the assembly hung on an offset, listed in a new
  // group of that offset.
  ZcDbObjectId Hang(const ZcDbObjectId& assemblyId, int offsetNumber, double dx, double dy,
                   const wchar_t* type = L"AsmStep", const wchar_t* name = nullptr) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(type);
    if (name != nullptr) s->setName(name);
    // The tie is stored on both sides: the subassembly keeps the assembly's id and its base point
    // link, and the offset's group keeps the subassembly's id.
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = offsetNumber;
    link.shiftX = dx;
    link.shiftY = dy;
    s->setBasePointLink(link);
    // Append comes before the group is filled because the group stores the id that Append returns.
    const ZcDbObjectId id = Append(s);
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(offsetNumber);
    group->addSubassemblyId(id);
    // The offset number must exist in the assembly: offsetAtNumber answers null for an unknown
    // one, and the result is used unchecked. For Sample that means 0, 1 or 2.
    a->offsetAtNumber(offsetNumber)->addGroup(group);
    return id;
  }
};

TEST_F(Assemblies, ANewAssemblyHasTheBaseOffsetAndItsTwoTargets) {
  KxDbAssembly a;
  ASSERT_EQ(a.offsetsCount(), 1);
  EXPECT_EQ(a.offsetAt(0)->assemblyOffsetNumber(), 0);
  ZcArray<KxRsTarget*> targets;
  // Each offset gives two targets, first the O key and then the E key, each ending in the offset's
  // number. The caller owns them and deletes them.
  a.getAllTargets(targets, nullptr);
  ASSERT_EQ(targets.length(), 2);
  EXPECT_EQ(targets[0]->key(), CString(L"O0"));
  EXPECT_EQ(targets[1]->key(), CString(L"E0"));
  EXPECT_EQ(targets[0]->type(), KxRsTarget::kTargetOffsetOfAssemblyOffset);
  EXPECT_EQ(targets[1]->type(), KxRsTarget::kTargetElevationOfAssemblyOffset);
  for (KxRsTarget* t : targets) {
    EXPECT_EQ(t->name(), CString(L"Ось трассы"));
    delete t;
  }
  // No subassembly: every anchor is the position, an unknown one the origin.
  a.setPosition(ZcGePoint2d(4, -3));
  for (int anchor = 0; anchor <= 11; ++anchor) EXPECT_EQ(a.acadLocationPoint(anchor), ZcGePoint2d(4, -3)) << anchor;
  EXPECT_EQ(a.acadLocationPoint(12), ZcGePoint2d(0, 0));
}

TEST_F(Assemblies, OffsetsByNumberAndIndex) {
  std::unique_ptr<KxDbAssembly> a(Sample());
  a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(8, 0), CString()));
  // Made with number 0, the offset still gets 3, the next after 0, 1 and 2.
  EXPECT_EQ(a->offsetAt(3)->assemblyOffsetNumber(), 3);
  // Offsets are stored relative to the position: (10, 5) + (-2, 1) = (8, 6). An unknown number,
  // such as 9 below, answers the position itself.
  EXPECT_EQ(a->assemblyOffsetPosition(2), ZcGePoint2d(8, 6));
  EXPECT_EQ(a->assemblyOffsetPosition(9), ZcGePoint2d(10, 5));
  // (11.5, 5) lies 1.5 from offsets 0 and 1: the earlier wins.
  EXPECT_EQ(a->numberOfClosestAssemblyOffsetTo(ZcGePoint2d(11.5, 5)), 0);
  // Offset 1 stands at (13, 5), only 0.1 away, while the base point is 2.9 away.
  EXPECT_EQ(a->numberOfClosestAssemblyOffsetTo(ZcGePoint2d(12.9, 5)), 1);
  EXPECT_EQ(a->offsetAtNumber(4), nullptr);
  // The base grip-like move of the whole assembly keeps relative offsets.
  a->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 5)));
  // Only x and y of the shift count: (10, 5) + (1, 2) = (11, 7), and the 5 along z is dropped.
  EXPECT_EQ(a->position(), ZcGePoint2d(11, 7));
  EXPECT_EQ(a->offsetAtNumber(1)->offsetElevation(), ZcGePoint2d(3, 0));
  ZcDbExtents box;
  ASSERT_EQ(a->getGeomExtents(box), Zcad::eOk);
  // With no subassemblies the box reaches 5 each way from the position (11, 7). Offsets do not
  // widen it: number 3, now at (19, 7), lies outside.
  EXPECT_EQ(box.minPoint(), ZcGePoint3d(6, 2, 0));
  EXPECT_EQ(box.maxPoint(), ZcGePoint3d(16, 12, 0));
}

TEST_F(Assemblies, SubassembliesHangOnOffsetsAndFeedTheQueries) {
  const ZcDbObjectId assembly = Append(Sample());
  const ZcDbObjectId right = Hang(assembly, 1, 1, -0.5);
  const ZcDbObjectId left = Hang(assembly, 2, 0, 0);
  // Positions are checked only after this recalculation, which works from the links and places
  // each subassembly from its offset and shift.
  Opened<KxDbAssembly>(assembly)->recalcAllSubassemblies(false);
  // (10, 5) + (3, 0) + (1, -0.5).
  EXPECT_EQ(Opened<KxDbSubassembly>(right)->position(), ZcGePoint2d(14, 4.5));
  EXPECT_EQ(Opened<KxDbSubassembly>(left)->position(), ZcGePoint2d(8, 6));
  Opened<KxDbAssembly> a(assembly);
  ZcArray<ZcDbObjectId> ids;
  a->getAllSubassemblies(ids);
  ASSERT_EQ(ids.length(), 2);
  // The ids follow the order of the offsets, so the one on offset 1 comes before the one on offset
  // 2.
  EXPECT_EQ(ids[0], right);
  ZcArray<CString> points, links, shapes;
  a->getCodes(points, links, shapes);
  // Two steps with two points each carry "Step" four times, yet it is listed once.
  ASSERT_EQ(points.length(), 1);
  // The box over the position and both subassemblies: x 8..15, y 4.5..6.
  EXPECT_EQ(a->acadLocationPoint(5), ZcGePoint2d(15, 6));
  EXPECT_EQ(a->acadLocationPoint(9), ZcGePoint2d(8, 4.5));
  // Anchor 2 takes its x from the assembly's position, not from the middle of the box, and its y
  // from the bottom. Anchor 7 is the true middle: (8 + 15) / 2 = 11.5 and (4.5 + 6) / 2 = 5.25.
  EXPECT_EQ(a->acadLocationPoint(2), ZcGePoint2d(10, 4.5));
  EXPECT_EQ(a->acadLocationPoint(7), ZcGePoint2d(11.5, 5.25));
  ZcArray<KxRsTarget*> targets;
  a->getAllTargets(targets, nullptr);
  ASSERT_EQ(targets.length(), 6);
  // Three offsets give six targets in pairs, so index 4 is the first of the pair for offset 2.
  EXPECT_EQ(targets[4]->key(), CString(L"O2"));
  EXPECT_EQ(targets[4]->name(), CString(L"Левая"));
  for (KxRsTarget* t : targets) delete t;
}

TEST_F(Assemblies, ErasingTakesTheSubassembliesAndTheTreeEntryUneraseNothingMore) {
  auto* made = Sample();
  made->setName(L"Сносимая");
  const ZcDbObjectId assembly = Append(made);
  const ZcDbObjectId right = Hang(assembly, 1, 0, 0);
  const ZcDbObjectId left = Hang(assembly, 2, 0, 0);
  CString name(L"Сносимая");
  EXPECT_EQ(kxcrObjectManager()->addObject(KxCr::kObjectAssembly, name, assembly, db), 1);
  // Asks the object manager afresh on each call, so the same check serves before the erase, after
  // it and after the unerase.
  const auto listed = [&] {
    ZcArray<ZcDbObjectId> all;
    kxcrObjectManager()->getObjectArray(KxCr::kObjectAssembly, all, db);
    return all.contains(assembly);
  };
  ASSERT_TRUE(listed());
  // The temporary holder lasts only for this statement, so the assembly is no longer held open
  // when the checks below run.
  Opened<KxDbAssembly>(assembly, ZcDb::kForWrite)->erase(true);
  EXPECT_FALSE(listed());
  for (const ZcDbObjectId& id : {right, left}) EXPECT_TRUE(id.isErased());
  {
    KxDbAssembly* a = nullptr;
    // The last argument allows an erased object to be opened; without it the open would be refused
    // and the erase could not be undone.
    ASSERT_EQ(zcdbOpenObject(a, assembly, ZcDb::kForWrite, true), Zcad::eOk);
    EXPECT_EQ(a->erase(false), Zcad::eOk);
    a->close();
  }
  EXPECT_FALSE(assembly.isErased());
  // Undoing the erase brings back the assembly alone: its tree entry stays gone and its
  // subassemblies stay erased.
  EXPECT_FALSE(listed());
  for (const ZcDbObjectId& id : {right, left}) EXPECT_TRUE(id.isErased());
}

TEST_F(Assemblies, GripsMoveTheBasePointOrOneOffset) {
  std::unique_ptr<KxDbAssembly> a(Sample());
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(a->getGripPoints(grips, 1.0, 5, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);
  // Grips come in offset order, with the base point first, so index 2 is offset 2 at (8, 6).
  EXPECT_EQ(grips[2]->gripPoint(), ZcGePoint3d(8, 6, 0));
  ZcDbVoidPtrArray base, second;
  // A grip is named to moveGripPointsAt by its application data, so the grips are deleted only
  // after both moves.
  base.append(grips[0]->appData());
  second.append(grips[2]->appData());
  ASSERT_EQ(a->moveGripPointsAt(base, ZcGeVector3d(1, 2, 5), 0), Zcad::eOk);
  EXPECT_EQ(a->position(), ZcGePoint2d(11, 7));
  // Moving the base grip changes the position only. The relative offsets stay as they were, so
  // every offset moves along in the drawing.
  EXPECT_EQ(a->offsetAtNumber(2)->offsetElevation(), ZcGePoint2d(-2, 1));
  ASSERT_EQ(a->moveGripPointsAt(second, ZcGeVector3d(0.5, -1, 0), 0), Zcad::eOk);
  // Moving an offset's own grip changes its relative value: (-2, 1) + (0.5, -1) = (-1.5, 0).
  EXPECT_EQ(a->offsetAtNumber(2)->offsetElevation(), ZcGePoint2d(-1.5, 0));
  EXPECT_EQ(a->offsetAtNumber(1)->offsetElevation(), ZcGePoint2d(3, 0));
  for (ZcDbGripData* g : grips) delete g;
  a->gripStatus(ZcDb::kGripsToBeDeleted);
}

TEST_F(Assemblies, AMarkerLaterInWalkingOrderIsSeenInTheSecondPass) {
  const ZcDbObjectId assembly = Append(Sample());
  // The follower hangs on offset 1 and is calculated before the marker on offset 2. After a single
  // pass it would still be at (-1, -1).
  const ZcDbObjectId follower = Hang(assembly, 1, 0, 0, L"AsmFollower");
  Hang(assembly, 2, 0.5, 0, L"MarkerPoint", L"M");
  Opened<KxDbAssembly>(assembly)->recalcAllSubassemblies(false);
  // The marker sits at (10, 5) + (-2, 1) + (0.5, 0).
  EXPECT_EQ(Opened<KxDbSubassembly>(follower)->point2dByNumber(0), ZcGePoint2d(8.5, 6));
  ZcArray<KxCrMarkerPoint> markers;
  Opened<KxDbAssembly>(assembly)->getMarkerPoints(markers);
  // Two subassemblies hang here but only the marker type is reported, under the name it was given
  // as a subassembly.
  ASSERT_EQ(markers.length(), 1);
  EXPECT_EQ(markers[0].name, CString(L"M"));
}

TEST_F(Assemblies, NamingInADrawing) {
  auto* first = new KxDbAssembly;
  // Named before it joins the drawing, the assembly keeps the name unnumbered, and offset 0 takes
  // the same name.
  first->setName(L"Дорога");
  EXPECT_EQ(first->offsetAt(0)->name(), CString(L"Дорога"));
  const ZcDbObjectId id = Append(first);
  Opened<KxDbAssembly> a(id, ZcDb::kForWrite);
  // The existence test finds the assembly itself, open for write here: its
  // own name again takes the first free number, in offset 0 too.
  a->setName(L"Дорога");
  EXPECT_EQ(a->name(), CString(L"Дорога (1)"));
  EXPECT_EQ(a->offsetAt(0)->name(), CString(L"Дорога (1)"));
  a->setName(L"Улица");
  EXPECT_EQ(a->name(), CString(L"Улица"));
  EXPECT_EQ(a->offsetAt(0)->name(), CString(L"Улица"));
  // The holder lives until the end of the test, so the first assembly is closed by hand and the
  // pointer cleared to leave the holder nothing to close.
  a.object->close();
  a.object = nullptr;
  // A name another assembly of the drawing carries takes the first free
  // number, in the entity and in offset 0.
  auto* second = new KxDbAssembly;
  const ZcDbObjectId secondId = Append(second);
  Opened<KxDbAssembly> b(secondId, ZcDb::kForWrite);
  b->setName(L"Улица");
  EXPECT_EQ(b->name(), CString(L"Улица (1)"));
  EXPECT_EQ(b->offsetAt(0)->name(), CString(L"Улица (1)"));
}

TEST_F(Assemblies, RecordRoundTripEveryVersionAndDamage) {
  std::unique_ptr<KxDbAssembly> a(Sample());
  // An empty group puts a group record into the bytes too, so the round trip covers more than bare
  // offsets.
  a->offsetAtNumber(1)->addGroup(new KxRsAssemblyGroup);
  const auto good = filedBytes(*a);
  KxDbAssembly back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  // Filing the copy again must give identical bytes, which also compares fields that the checks
  // below do not name.
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.offsetsCount(), 3);
  EXPECT_EQ(back.assemblyOffsetPosition(2), ZcGePoint2d(8, 6));
  // Every stored version is read with the one layout: the version follows
  // the base part.
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(a->KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
  // The base part filed alone gives its length, which is the index of the first version byte in
  // the full record. The two edits below change that byte and nothing else.
  const std::size_t at = out.buffer().size();
  auto later = good;
  later[at] = 3;
  KxDbAssembly fresh;
  EXPECT_EQ(readBytesInto(fresh, later), Zcad::eOk);
  EXPECT_EQ(fresh.offsetsCount(), 3);
  EXPECT_EQ(fresh.assemblyOffsetPosition(2), ZcGePoint2d(8, 6));
  auto older = good;
  older[at] = 1;
  EXPECT_EQ(readBytesInto(fresh, older), Zcad::eOk);
  // This assembly already held three offsets from the previous read. Still having three, not six,
  // shows that reading replaces the old offsets.
  EXPECT_EQ(fresh.offsetsCount(), 3);
  // Damage: a status, no crash and no hang; a refused record keeps what was
  // read before the failure.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 600, 976005u, [](const std::vector<std::uint8_t>& bytes) {
    // Each damaged record is read into a new assembly, so nothing left from an earlier one can
    // affect the result.
    KxDbAssembly target;
    return readBytesInto(target, bytes);
  });
  // Both outcomes must occur: some damage is refused, and some changes still leave a readable
  // record.
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok, 0);
}

}  // namespace
