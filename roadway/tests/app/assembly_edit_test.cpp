// Editing an assembly's structure and the corridor database reactor, with
// design sections stood in by recording operations: offsets and their
// targets, groups and their names, removing and moving subassemblies with
// what hangs on them, and the reactor's reactions with automatic update on
// and off.
#include "RoadwayTestSupport.h"

#include "KxCrCalculatedState.h"
#include "KxCrExports.h"
#include "KxCrHooks.h"
#include "KxCrObjects.h"
#include "KxCrObjectsApp.h"
#include "KxCrSubassembly.h"
#include "KxDbSettingsCorridor.h"
#include "KxRsTarget.h"

#include <map>
#include <string>
#include <vector>

namespace {

int editLaneCalculations = 0;

// A lane of width 2: point 0 at the base, point 1 at its end; one offset
// target "W".
class EditTestLane : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    ++editLaneCalculations;
    const ZcGePoint2d b = state.subassemblyBasePoint();
    ZcArray<CString> none;
    KxRsCorridorPoint* p0 = state.addPoint(b.x, b.y, 0, none);
    KxRsCorridorPoint* p1 = state.addPoint(b.x + 2.0, b.y, 1, none);
    state.addLink(p0, p1, 0, none);
    return true;
  }
  CString className() override { return L"EditLane"; }
  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState&) const override {
    targets.append(new KxRsTarget(L"Ширина", L"", KxRsTarget::kTargetOffset, L"W"));
  }
};

// What the design sections were asked, by section.
struct EditSectionLog {
  std::map<ZcDbObjectId, ZcDbObjectId> assemblyOf;
  std::map<ZcDbObjectId, std::vector<std::wstring>> calls;
};
EditSectionLog* editLog = nullptr;

void EditLogCall(const ZcDbObject* section, const std::wstring& call) { editLog->calls[section->objectId()].push_back(call); }

// A design section that logs what the assemblies ask of it instead of doing
// it; its assembly is the one the log gives it.
class LoggedRedSection : public KxDbRedSection, public KxCrAssemblySection {
public:
  const KxRsAppliedAssembly& sectionAppliedAssembly() const override { return appliedAssembly(); }
  ZcDbObjectId sectionAssemblyId() const override { return editLog->assemblyOf[objectId()]; }
  void takeTargets(ZcArray<KxRsTarget*>& targets) override {
    for (KxRsTarget* t : targets) {
      EditLogCall(this, L"target " + std::wstring(t->key().GetString()) + L" " + std::to_wstring(t->type()) + L" " +
                            std::wstring(t->name().GetString()));
      delete t;
    }
    targets.setLogicalLength(0);
  }
  void dropAssemblyOffset(int n) override { EditLogCall(this, L"offset " + std::to_wstring(n)); }
  void dropSubassembly(const ZcDbObjectId& id) override { EditLogCall(this, L"sub " + std::to_wstring(id.asOldId())); }
};

class AssemblyEdit : public crkit::Drawing {
protected:
  void SetUp() override {
    crkit::Drawing::SetUp();
    kxcrRegisterSubassemblyBaseClass(new EditTestLane);
    editLog = &log;
    savedSections = kxcr::links().redSections;
    kxcr::links().redSections = [](ZcDbDatabase*, ZcArray<ZcDbObjectId>& ids) {
      ids.removeAll();
      for (const auto& [section, assembly] : editLog->assemblyOf) ids.append(section);
    };

    auto* assembly = new KxDbAssembly;
    assembly->setName(L"A");
    assemblyId = Append(assembly);
    ours = Append(new LoggedRedSection);
    theirs = Append(new LoggedRedSection);
    log.assemblyOf[ours] = assemblyId;
    log.assemblyOf[theirs] = Append(new KxDbAssembly);
    // The reactor's recalculations only where a test asks for them.
    AutoUpdate(0);
    editLaneCalculations = 0;
  }
  void TearDown() override {
    kxcr::links().redSections = savedSections;
    editLog = nullptr;
    kxcrUnregisterSubassemblyBaseClasses();
    crkit::Drawing::TearDown();
  }

  // A lane on a point of `base`, or on assembly offset `offset`, put into
  // the assembly.
  ZcDbObjectId Lane(const ZcDbObjectId& base = {}, int offset = 0, double shift = 0.0) {
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"EditLane");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.baseSubassemblyId = base;
    link.pointNumber = base.isNull() ? 0 : 1;
    link.assemblyOffsetNumber = offset;
    link.shiftX = shift;
    s->setBasePointLink(link);
    const ZcDbObjectId id = Append(s);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->addSubassemblyId(id), 1);
    Opened<KxDbSubassembly>(id, ZcDb::kForWrite)->calculate();
    return id;
  }
  // Every group as "name: ids" in order.
  std::vector<std::wstring> Groups(const std::map<ZcDbObjectId, std::wstring>& names) {
    std::vector<std::wstring> out;
    Opened<KxDbAssembly> a(assemblyId);
    for (int o = 0; o < a->offsetsCount(); ++o)
      for (int g = 0; g < a->offsetAt(o)->numGroups(); ++g) {
        const KxRsAssemblyGroup* group = a->offsetAt(o)->groupAt(g);
        std::wstring line = std::to_wstring(a->offsetAt(o)->assemblyOffsetNumber()) + L" " +
                            std::wstring(group->name().GetString()) + L":";
        for (int i = 0; i < group->numSubassemblies(); ++i) {
          auto it = names.find(group->subassemblyIdAt(i));
          line += L" " + (it != names.end() ? it->second : std::wstring(L"?"));
        }
        out.push_back(line);
      }
    return out;
  }
  KxDbSubassembly::BasePointLink LinkOf(const ZcDbObjectId& id) {
    return Opened<KxDbSubassembly>(id)->basePointLink();
  }
  void AutoUpdate(int on) {
    Opened<KxDbSettingsCorridor>(kxcr::links().settings(db), ZcDb::kForWrite)->setUpdateAutomatically(on);
  }
  std::wstring Sub(const ZcDbObjectId& id) { return L"sub " + std::to_wstring(id.asOldId()); }

  EditSectionLog log;
  void (*savedSections)(ZcDbDatabase*, ZcArray<ZcDbObjectId>&) = nullptr;
  ZcDbObjectId assemblyId, ours, theirs;
};

using Calls = std::vector<std::wstring>;

}  // namespace

TEST_F(AssemblyEdit, OffsetsAreNamedBySideAndReachTheDesignSections) {
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    a->appendAssemblyOffset(ZcGePoint2d(0, 1));
    a->appendAssemblyOffset(ZcGePoint2d(-0.5, 0));
    EXPECT_EQ(a->offsetAtNumber(1)->name(), CString(L"Смещение право (1)"));
    EXPECT_EQ(a->offsetAtNumber(2)->name(), CString(L"Смещение лево (2)"));
    EXPECT_EQ(a->offsetAtNumber(2)->offsetElevation(), ZcGePoint2d(-0.5, 0));
  }
  EXPECT_EQ(log.calls[ours], (Calls{L"target O1 3 Смещение право (1)", L"target E1 4 Смещение право (1)",
                                    L"target O2 3 Смещение лево (2)", L"target E2 4 Смещение лево (2)"}));
  EXPECT_TRUE(log.calls[theirs].empty());
  log.calls.clear();

  const ZcDbObjectId onOne = Lane({}, 1);
  const ZcDbObjectId onIt = Lane(onOne, 1);
  EXPECT_EQ(log.calls[ours], (Calls{L"target W 0 Ширина", L"target W 0 Ширина"}));
  log.calls.clear();
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    EXPECT_EQ(a->removeAssemblyOffset(0), 0);
    EXPECT_EQ(a->removeAssemblyOffset(7), 0);
    EXPECT_EQ(a->removeAssemblyOffset(1), 1);
    EXPECT_EQ(a->offsetAtNumber(1), nullptr);
    EXPECT_NE(a->offsetAtNumber(2), nullptr);
    EXPECT_EQ(a->offsetsCount(), 2);
  }
  // Erased from the last id to the first; the sections drop them in that order.
  EXPECT_EQ(log.calls[ours], (Calls{L"offset 1", Sub(onIt), Sub(onOne)}));
  ZcDbObject* erased = nullptr;
  EXPECT_EQ(zcdbOpenObject(erased, onOne, ZcDb::kForRead), Zcad::eWasErased);
}

TEST_F(AssemblyEdit, AddedGroupsTakeTheFirstFreeNumberMovedOnesTheCountPlusOne) {
  const ZcDbObjectId g1 = Lane(), g2 = Lane(), g3 = Lane();
  std::map<ZcDbObjectId, std::wstring> names{{g1, L"g1"}, {g2, L"g2"}, {g3, L"g3"}};
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: g1", L"0 Группа 2: g2", L"0 Группа 3: g3"}));
  // A subassembly removed takes its emptied group along.
  {
    Opened<KxDbSubassembly> s(g2);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeSubassembly(s.object), 1);
  }
  // With automatic update off the design sections keep it; adding always
  // gives them the targets.
  EXPECT_EQ(log.calls[ours], (Calls{L"target W 0 Ширина", L"target W 0 Ширина", L"target W 0 Ширина"}));
  const ZcDbObjectId g4 = Lane();
  names[g4] = L"g4";
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: g1", L"0 Группа 3: g3", L"0 Группа 2: g4"}));
  // A group moved onto the offset is named after the group count plus one,
  // even when another group carries that name already.
  {
    Opened<KxDbSubassembly> s(g4);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeSubassembly(s.object), 1);
  }
  const ZcDbObjectId h = Lane(g1);
  names[h] = L"h";
  KxDbSubassembly::BasePointLink onOffset;
  Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->cahngeSubassemblyBasePointLink(h, onOffset);
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: g1", L"0 Группа 3: g3", L"0 Группа 3: h"}));
  // With automatic update on the design sections drop a removed one.
  AutoUpdate(1);
  log.calls.clear();
  {
    Opened<KxDbSubassembly> s(g3);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeSubassembly(s.object), 1);
  }
  EXPECT_EQ(log.calls[ours], (Calls{Sub(g3)}));
}

TEST_F(AssemblyEdit, RemovingRelinksWhatHungOnIt) {
  const ZcDbObjectId s0 = Lane();
  const ZcDbObjectId s1 = Lane(s0, 0, 0.5);
  const ZcDbObjectId s2 = Lane(s1, 0, 0.25);
  const ZcDbObjectId s3 = Lane(s2);
  {
    Opened<KxDbSubassembly> s(s1);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeSubassembly(s.object), 1);
    EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeSubassembly(s.object), 0);
  }
  const KxDbSubassembly::BasePointLink l2 = LinkOf(s2);
  EXPECT_EQ(l2.baseSubassemblyId, s0);
  EXPECT_EQ(l2.pointNumber, 1);
  EXPECT_EQ(l2.shiftX, 0.25);
  EXPECT_EQ(LinkOf(s3).baseSubassemblyId, s2);
  std::map<ZcDbObjectId, std::wstring> names{{s0, L"S0"}, {s2, L"S2"}, {s3, L"S3"}};
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: S0 S2 S3"}));

  Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->removeAllSubassemblies();
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1:"}));
  // A base the assembly does not hold: not added.
  auto* stray = new KxDbSubassembly;
  KxDbSubassembly::BasePointLink link;
  link.baseSubassemblyId = s0;
  stray->setBasePointLink(link);
  const ZcDbObjectId strayId = Append(stray);
  EXPECT_EQ(Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->addSubassemblyId(strayId), 0);
}

TEST_F(AssemblyEdit, MovingTakesWhatHangsOnItAndRefusesAMissingBase) {
  const ZcDbObjectId s0 = Lane();
  const ZcDbObjectId s1 = Lane(s0);
  const ZcDbObjectId s2 = Lane(s1);
  const ZcDbObjectId s4 = Lane(s0);
  const ZcDbObjectId s3 = Lane(s2);
  Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->appendAssemblyOffset(ZcGePoint2d(5, 0));
  const ZcDbObjectId t0 = Lane({}, 1);
  const ZcDbObjectId t1 = Lane(t0, 1);
  std::map<ZcDbObjectId, std::wstring> names{{s0, L"S0"}, {s1, L"S1"}, {s2, L"S2"}, {s3, L"S3"},
                                             {s4, L"S4"}, {t0, L"T0"}, {t1, L"T1"}};
  const Calls before{L"0 Группа 1: S0 S1 S2 S4 S3", L"1 Группа 1: T0 T1"};
  ASSERT_EQ(Groups(names), before);

  // Refused with nothing changed: a missing offset, a base outside the
  // assembly, a base that moves along, a subassembly the assembly lacks.
  KxDbSubassembly::BasePointLink toNine;
  toNine.assemblyOffsetNumber = 9;
  KxDbSubassembly::BasePointLink onMover;
  onMover.baseSubassemblyId = s2;
  onMover.pointNumber = 1;
  KxDbSubassembly::BasePointLink onStranger;
  onStranger.baseSubassemblyId = log.assemblyOf[theirs];
  for (const auto& link : {toNine, onMover, onStranger})
    Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->cahngeSubassemblyBasePointLink(s1, link);
  Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->cahngeSubassemblyBasePointLink(ours, toNine);
  EXPECT_EQ(Groups(names), before);
  EXPECT_EQ(LinkOf(s1).baseSubassemblyId, s0);

  KxDbSubassembly::BasePointLink onT0;
  onT0.baseSubassemblyId = t0;
  onT0.pointNumber = 1;
  onT0.assemblyOffsetNumber = 1;
  onT0.shiftY = -1.0;
  editLaneCalculations = 0;
  Opened<KxDbAssembly>(assemblyId, ZcDb::kForWrite)->cahngeSubassemblyBasePointLink(s1, onT0);
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: S0 S4", L"1 Группа 1: T0 S1 S2 S3 T1"}));
  const KxDbSubassembly::BasePointLink moved = LinkOf(s1);
  EXPECT_EQ(moved.baseSubassemblyId, t0);
  EXPECT_EQ(moved.assemblyOffsetNumber, 1);
  EXPECT_EQ(moved.shiftY, -1.0);
  EXPECT_GE(editLaneCalculations, 1);
  // T0 ends at (5 + 2, 0); S1 hangs there one lower.
  EXPECT_EQ(Opened<KxDbSubassembly>(s1)->position(), ZcGePoint2d(7, -1));
  EXPECT_EQ(LinkOf(s2).baseSubassemblyId, s1);
}

// The recalculation of the design sections themselves is observed where a
// section can be calculated (red_section_calc_test.cpp).
TEST_F(AssemblyEdit, ReactorFilesNewAssemblies) {
  EXPECT_EQ(KxCrDatabaseReactor::recalcRedSectionsOfAssembly(assemblyId), 1);

  // A new assembly is filed in the object tree under its trimmed name.
  auto* named = new KxDbAssembly;
  named->setName(L"  Дорога 1 ");
  const ZcDbObjectId namedId = Append(named);
  ZcArray<ZcDbObjectId> filed;
  kxcrGetApp()->objectManager().getObjectArray(KxCr::kObjectAssembly, filed, db);
  EXPECT_TRUE(filed.contains(namedId));
  CString trimmed(L"Дорога 1");
  EXPECT_EQ(kxcrGetApp()->objectManager().isObjectExist(KxCr::kObjectAssembly, trimmed, 0), 1);
}

TEST_F(AssemblyEdit, ReactorFollowsGripEditsAndErasedSubassemblies) {
  AutoUpdate(1);
  const ZcDbObjectId s0 = Lane();
  const ZcDbObjectId s1 = Lane();
  // A change that is not a grip edit recalculates nothing.
  editLaneCalculations = 0;
  Opened<KxDbSubassembly>(s0, ZcDb::kForWrite)->setDescription(L"x");
  EXPECT_EQ(editLaneCalculations, 0);
  // A grip edit: one recalculation of the assembly, and the flag is cleared.
  {
    Opened<KxDbSubassembly> s(s0, ZcDb::kForWrite);
    ZcDbGripDataPtrArray grips;
    s->getGripPoints(grips, 1.0, 3, ZcGeVector3d::kZAxis, 0);
    ZcDbVoidPtrArray tags;
    tags.append(grips[0]->appData());
    s->moveGripPointsAt(tags, ZcGeVector3d(1, 0, 0), 0);
    EXPECT_EQ(s->isGripPointModified(), 1);
    for (ZcDbGripData* g : grips) delete g;
    s->gripStatus(ZcDb::kGripsToBeDeleted);
    editLaneCalculations = 0;
  }
  EXPECT_EQ(Opened<KxDbSubassembly>(s0)->isGripPointModified(), 0);
  // The other lane recalculates (the edited one is still open for read then).
  EXPECT_GE(editLaneCalculations, 1);

  // Erasing takes it out of the assembly; undoing the erase puts it back.
  std::map<ZcDbObjectId, std::wstring> names{{s0, L"S0"}, {s1, L"S1"}};
  Opened<KxDbSubassembly>(s1, ZcDb::kForWrite)->erase();
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: S0"}));
  {
    KxDbSubassembly* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, s1, ZcDb::kForWrite, true), Zcad::eOk);
    s->erase(false);
    s->close();
  }
  EXPECT_EQ(Groups(names), (Calls{L"0 Группа 1: S0", L"0 Группа 2: S1"}));
}
