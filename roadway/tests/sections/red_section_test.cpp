// The design section's model: targets from its assembly and their reload,
// removal of subassemblies and offsets, copies, names, erasing and its
// record (every version read, a later one refused, damage reported).
#include "RoadwayTestSupport.h"

#include "KxDbAssembly.h"
#include "KxDbRedSection.h"
#include "KxDbSubassembly.h"
#include "KxCrSubassembly.h"
#include "KxRsParamValue.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSectionView.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <RoadwayTestKit.h>
#include <SectionsTestKit.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <ge/Matrix3d.h>
#include <toolkit/KxUtTextHeight.h>

namespace {

using kxp::testing::filedBytes;
using kxp::testing::readBytesInto;

// A point at its base point; one offset target keyed by the "Key" value,
// named by the "Name" value of its parameters.
class RsTestTargeted : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState& state) override {
    state.addPoint(state.subassemblyBasePoint().x, state.subassemblyBasePoint().y, 0, ZcArray<CString>());
    return true;
  }
  void GetTargets(ZcArray<KxRsTarget*>& targets, KxCrCalculatedState& state) const override {
    KxRsParamValue* name = nullptr;
    KxRsParamValue* key = nullptr;
    state.inputParameters().Lookup(CString(L"Name"), name);
    state.inputParameters().Lookup(CString(L"Key"), key);
    targets.append(new KxRsTarget(name != nullptr ? name->valueString() : CString(L"Edge"), CString(L"type's"),
                                  KxRsTarget::kTargetOffset, key != nullptr ? key->valueString() : CString(L"W")));
  }
  CString className() override { return CString(L"RsTargeted"); }
};

const GUID kRsProject = {0x6801ab01, 0x68, 0x68, {6, 8, 0, 1, 0, 1, 0, 1}};

KxRsParamValue RsText(const wchar_t* key, const wchar_t* text, int redefined) {
  KxRsParamValue value;
  value.setKey(key);
  value.setValueString(text);
  value.setRedifined(redefined);
  return value;
}

CString RsKeys(const KxDbRedSection& section) {
  ZcArray<KxRsTarget*> targets;
  section.getTargets(targets);
  CString keys;
  for (const KxRsTarget* t : targets) keys += t->key() + L" ";
  return keys;
}

class RedSections : public crkit::Drawing {
protected:
  void SetUp() override {
    // The alignment is filed in the project's object tree, through which
    // the drawing's sample lines and design sections are found.
    kxutSetProjectData(1, kRsProject);
    Drawing::SetUp();
    crkit::RegisterSubassemblyType(new RsTestTargeted);
    // An alignment heading east from (0, 0); sample lines at stations 10
    // and 20, 30 m to each side.
    auto* alignment = agkit::StraightAlignment(200);
    alignment->setNumber(1);
    alignment->setHasProject(1);
    alignment->setProjectGUID(kRsProject);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    containerId = sections.container;
    lineId = Line(10.0);
  }
  void TearDown() override {
    crkit::UnregisterSubassemblyTypes();
    Drawing::TearDown();
    kxutSetProjectData(0, GUID_NULL);
  }

  ZcDbObjectId Line(double station) {
    return sckit::AppendSampleLine(db, containerId, station, 30.0, 30.0);
  }

  // An assembly with offsets 1 (3, 0) and 2 (-2, 1), a code style set id,
  // and a targeted subassembly on offset 1 whose parameters are `params`.
  ZcDbObjectId Assembly(std::initializer_list<KxRsParamValue> params = {}) {
    auto* a = new KxDbAssembly;
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(3, 0), CString(L"Правая")));
    a->appendAssemblyOffset(new KxRsAssemblyOffset(0, ZcGePoint2d(-2, 1), CString(L"Левая")));
    a->setCorridorStyleSet(lineId);  // any id: only passed on
    assemblyId = Append(a);
    auto* s = new KxDbSubassembly;
    s->setSubassemblyBaseClassName(L"RsTargeted");
    s->setIdAssembly(assemblyId);
    KxDbSubassembly::BasePointLink link;
    link.assemblyOffsetNumber = 1;
    s->setBasePointLink(link);
    for (const KxRsParamValue& p : params) s->setInputParamValue(p);
    subassemblyId = Append(s);
    Opened<KxDbAssembly> open(assemblyId, ZcDb::kForWrite);
    auto* group = new KxRsAssemblyGroup;
    group->setAssembyOffsetNumber(1);
    group->addSubassemblyId(subassemblyId);
    open->offsetAtNumber(1)->addGroup(group);
    return assemblyId;
  }

  // A design section in the drawing at the sample line, linked both ways.
  ZcDbObjectId Section(const ZcDbObjectId& line, const ZcDbObjectId& assembly) {
    auto* section = new KxDbRedSection;
    section->setSampleLineId(line);
    section->setAssemblyId(assembly, 1);
    const ZcDbObjectId id = Append(section);
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->setRedSectionId(id);
    return id;
  }

  ZcDbObjectId LinkOf(const ZcDbObjectId& line) {
    Opened<KxDbSampleLine> open(line);
    return open->redSectionId();
  }

  ZcDbObjectId alignmentId, containerId, lineId, assemblyId, subassemblyId;
};

TEST_F(RedSections, TargetsFollowTheAssemblyAndKeepTheirSettingsOnReload) {
  Assembly();
  KxDbRedSection section;
  section.setAssemblyId(assemblyId, 1);
  EXPECT_EQ(RsKeys(section), CString(L"O0 E0 O1 E1 O2 E2 W "));
  EXPECT_EQ(section.corridorStyleSet(), lineId);
  ZcArray<KxRsTarget*> own;
  section.getTargets(own);
  EXPECT_EQ(own[0]->name(), CString(L"Ось трассы"));
  EXPECT_EQ(own[6]->subassemblyId(), subassemblyId);
  for (const KxRsTarget* t : own) EXPECT_EQ(t->ownerDbObject(), &section);
  // The offset shifts start from the offsets, by number.
  ZcGePoint2d shift;
  ASSERT_EQ(section.appliedAssembly().getAssemblyShiftOffsetElevation(2, shift), 1);
  EXPECT_EQ(shift, ZcGePoint2d(-2, 1));

  // Settings made at the section: an object on O1 under a new name, a key
  // in other case on E2, an object on the subassembly's target.
  own[2]->setName(L"Кромка");
  own[2]->addObjectId(alignmentId);
  own[5]->setKey(L"e2");
  own[5]->addObjectId(alignmentId);
  own[6]->addObjectId(lineId);
  section.reloadTargets();
  ZcArray<KxRsTarget*> back;
  section.getTargets(back);
  ASSERT_EQ(back.length(), 7);
  EXPECT_EQ(RsKeys(section), CString(L"O0 E0 O1 E1 O2 E2 W "));
  EXPECT_EQ(back[2]->name(), CString(L"Кромка"));
  EXPECT_EQ(back[2]->objectIdCount(), 1);
  EXPECT_EQ(back[5]->objectIdCount(), 0);  // "e2" is not "E2"
  EXPECT_EQ(back[6]->objectIdAt(0), lineId);
  for (const KxRsTarget* t : back) EXPECT_EQ(t->ownerDbObject(), &section);

  // An assembly that does not open: no targets.
  KxDbRedSection lost;
  lost.setAssemblyId(containerId, 1);
  EXPECT_EQ(RsKeys(lost), CString());
}

TEST_F(RedSections, RemovingOffsetsAndSubassembliesTakesTheirTargets) {
  Assembly({RsText(L"Key", L"O2", 0)});
  KxDbRedSection section;
  section.setAssemblyId(assemblyId, 0);
  ZcArray<KxRsTarget*> own;
  section.getTargets(own);
  own[5]->setKey(L"e2");
  auto* result = new KxRsAppliedSubassembly;
  result->setBaseSubassemblyId(subassemblyId);
  section.appliedAssembly().addAppliedSubassembly(result, 1);

  section.removeAssemblyOffset(2);
  // O2 and e2 of the offset go; the subassembly's own "O2" stays.
  EXPECT_EQ(RsKeys(section), CString(L"O0 E0 O1 E1 O2 "));
  ZcGePoint2d shift;
  EXPECT_EQ(section.appliedAssembly().getAssemblyShiftOffsetElevation(2, shift), 0);
  EXPECT_EQ(section.appliedAssembly().getAssemblyShiftOffsetElevation(1, shift), 1);

  section.removeSubassembly(subassemblyId);
  EXPECT_EQ(RsKeys(section), CString(L"O0 E0 O1 E1 "));
  EXPECT_EQ(section.appliedAssembly().appliedSubassembly(subassemblyId), nullptr);
}

TEST_F(RedSections, AddingTargetsTakesThemOverOrCopiesThem) {
  KxDbRedSection section;
  KxDbRedSection caller;
  ZcArray<KxRsTarget*> given;
  given.append(new KxRsTarget(L"A", L"", KxRsTarget::kTargetOffset, L"a"));
  given.append(new KxRsTarget(L"B", L"", KxRsTarget::kTargetOffset, L"b"));
  for (KxRsTarget* t : given) t->setOwnerDbObject(&caller);
  section.addTargets(given, 1);
  ZcArray<KxRsTarget*> own;
  section.getTargets(own);
  ASSERT_EQ(own.length(), 2);
  EXPECT_NE(own[0], given[0]);
  EXPECT_EQ(given[0]->ownerDbObject(), &caller);
  EXPECT_EQ(own[0]->ownerDbObject(), &section);
  section.addTargets(given, 0);  // taken over from here on
  section.getTargets(own);
  ASSERT_EQ(own.length(), 4);
  EXPECT_EQ(own[2], given[0]);
  EXPECT_EQ(given[0]->ownerDbObject(), &section);

  // The same name replaces in place.
  auto* other = new KxRsTarget(L"B", L"new", KxRsTarget::kTargetElevation, L"bb");
  section.addTarget(other, 0);
  section.getTargets(own);
  ASSERT_EQ(own.length(), 4);
  EXPECT_EQ(own[1], other);
  EXPECT_EQ(RsKeys(section), CString(L"a bb a b "));

  // Copies for the caller have no owner.
  ZcArray<KxRsTarget*> copies = section.getTargets();
  ASSERT_EQ(copies.length(), 4);
  EXPECT_EQ(copies[0]->ownerDbObject(), nullptr);
  for (KxRsTarget* t : copies) delete t;
}

TEST_F(RedSections, SubassemblyTargetsCarryTheEditsOfTheSubassemblyAndTheSection) {
  Assembly({RsText(L"Name", L"Own", 0)});
  const ZcDbObjectId id = Section(lineId, assemblyId);
  {
    // The subassembly's edited description reaches the copies only.
    Opened<KxDbSubassembly> s(subassemblyId, ZcDb::kForWrite);
    s->appliedSubassembly()->setChangedTargetDescription(L"Own", L"edited");
  }
  Opened<KxDbRedSection> section(id, ZcDb::kForWrite);
  ZcArray<KxRsTarget*> copies = section->getTargets(subassemblyId);
  ASSERT_EQ(copies.length(), 1);
  EXPECT_EQ(copies[0]->description(), CString(L"edited"));
  ZcArray<KxRsTarget*> own;
  section->getTargets(own, subassemblyId);
  ASSERT_EQ(own.length(), 1);
  EXPECT_EQ(own[0]->description(), CString(L"type's"));
  for (KxRsTarget* t : copies) delete t;

  // A value redefined at the section steers the subassembly's targets for
  // that section; one merely stored there does not.
  auto* atSection = new KxRsAppliedSubassembly;
  atSection->setBaseSubassemblyId(subassemblyId);
  KxRsParamValue name = RsText(L"Name", L"AtSection", 1);
  atSection->addParamChanged(&name, 1);
  section->appliedAssembly().addAppliedSubassembly(atSection, 1);
  Opened<KxDbSubassembly> s(subassemblyId);
  for (const auto& [owner, expected] : {std::pair<ZcDbObject*, const wchar_t*>{section.object, L"AtSection"},
                                        std::pair<ZcDbObject*, const wchar_t*>{nullptr, L"Own"}}) {
    ZcArray<KxRsTarget*> targets;
    s->getTargets(targets, owner);
    ASSERT_EQ(targets.length(), 1);
    EXPECT_EQ(targets[0]->name(), CString(expected));
    delete targets[0];
  }
  KxRsParamValue plain = RsText(L"Name", L"Stored", 0);
  atSection->removeParamChanged(L"Name");
  atSection->addParamChanged(&plain, 1);
  ZcArray<KxRsTarget*> targets;
  s->getTargets(targets, section.object);
  EXPECT_EQ(targets[0]->name(), CString(L"Own"));
  delete targets[0];
}

TEST_F(RedSections, ErasingLeavesTheSampleLineAndUnerasingComesBack) {
  Assembly();
  const ZcDbObjectId id = Section(lineId, assemblyId);
  {
    Opened<KxDbRedSection> s(id, ZcDb::kForWrite);
    ASSERT_EQ(s->erase(), Zcad::eOk);
  }
  EXPECT_TRUE(LinkOf(lineId).isNull());
  {
    KxDbRedSection* s = nullptr;
    ASSERT_EQ(zcdbOpenObject(s, id, ZcDb::kForWrite, true), Zcad::eOk);
    ASSERT_EQ(s->erase(false), Zcad::eOk);
    s->close();
  }
  EXPECT_EQ(LinkOf(lineId), id);

  // Erased by its sample line as parent: the line is left alone.
  {
    Opened<KxDbSampleLine> line(lineId);
    Opened<KxDbRedSection> s(id, ZcDb::kForWrite);
    s->setParentForErase(line.object);
    ASSERT_EQ(s->erase(), Zcad::eOk);
    s->resetParentForErase();
  }
  EXPECT_EQ(LinkOf(lineId), id);
}

TEST_F(RedSections, AnAssemblyTakesItsSectionsAlongAndItsUneraseLeavesThemErased) {
  Assembly();
  const ZcDbObjectId second = Line(20.0);
  const ZcDbObjectId mine = Section(lineId, assemblyId);
  const ZcDbObjectId ofOther = Section(second, containerId);  // another assembly id
  {
    Opened<KxDbAssembly> a(assemblyId, ZcDb::kForWrite);
    ASSERT_EQ(a->erase(), Zcad::eOk);
  }
  KxDbRedSection* s = nullptr;
  EXPECT_EQ(zcdbOpenObject(s, mine, ZcDb::kForRead), Zcad::eWasErased);
  EXPECT_TRUE(LinkOf(lineId).isNull());
  EXPECT_EQ(LinkOf(second), ofOther);
  {
    KxDbAssembly* a = nullptr;
    ASSERT_EQ(zcdbOpenObject(a, assemblyId, ZcDb::kForWrite, true), Zcad::eOk);
    ASSERT_EQ(a->erase(false), Zcad::eOk);
    a->close();
  }
  EXPECT_EQ(zcdbOpenObject(s, mine, ZcDb::kForRead), Zcad::eWasErased);
  EXPECT_TRUE(LinkOf(lineId).isNull());
}

TEST_F(RedSections, NamesAreUniqueAmongTheDrawingsSections) {
  Assembly();
  const ZcDbObjectId first = Section(lineId, assemblyId);
  const ZcDbObjectId second = Section(Line(20.0), assemblyId);
  {
    Opened<KxDbRedSection> s(first, ZcDb::kForWrite);
    s->setName(L"ПК 0+10");
  }
  Opened<KxDbRedSection> s(second, ZcDb::kForWrite);
  s->setName(L"ПК 0+10");
  EXPECT_EQ(s->name(), CString(L"ПК 0+10 (1)"));
  // Its own name given again keeps it (the section itself does not make the
  // name taken).
  s->setName(L"ПК 0+10 (1)");
  EXPECT_EQ(s->name(), CString(L"ПК 0+10 (1)"));
  // Outside a drawing the name is only stored.
  KxDbRedSection loose;
  loose.setName(L"ПК 0+10");
  EXPECT_EQ(loose.name(), CString(L"ПК 0+10"));
}

// --- filing ---

// A section record of any version: the base fields of a blank section,
// then the own fields with one shift (offset 1 at (4, 5)) and no results.
std::vector<std::uint8_t> RsRecord(std::uint32_t version) {
  KxDbRedSection blank;
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  EXPECT_EQ(blank.KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
  out.writeUInt32(version);
  for (int i = 0; i < 4; ++i) out.writeHardPointerId(ZcDbObjectId::kNull);
  out.writeUInt32(1);
  KxRsTarget(L"T", L"", KxRsTarget::kTargetOffset, L"t").dwgOutFields(&out);
  if (version >= 4) {
    KxRsAppliedAssembly applied;
    applied.setAssemblyShiftOffsetElevation(1, ZcGePoint2d(4, 5));
    applied.dwgOutFields(&out);
  } else {
    out.writeUInt32(0);
    out.writeUInt32(1);
    out.writePoint2d(ZcGePoint2d(4, 5));
    out.writeInt32(1);
  }
  out.writePoint2d(ZcGePoint2d(2, 5));    // scales
  out.writePoint2d(ZcGePoint2d(100, 50)); // insertion point
  out.writePoint3d(ZcGePoint3d(10, 0, 42));
  if (version >= 2) out.writeVector3d(ZcGeVector3d(-1, 0, -0.0));
  if (version == 3) out.writeBoolean(1);  // the host's 4-byte Boolean
  return out.buffer();
}

TEST_F(RedSections, EveryVersionReadsAndALaterOneIsRefused) {
  for (std::uint32_t version = 1; version <= 4; ++version) {
    SCOPED_TRACE(version);
    KxDbRedSection section;
    const std::vector<std::uint8_t> record = RsRecord(version);
    kxp::MemoryDwgFiler in(record.data(), record.size(), ZcDb::kCopyFiler, nullptr);
    ASSERT_EQ(section.dwgInFields(&in), Zcad::eOk);
    EXPECT_TRUE(in.atEnd());  // the whole record read, the next one not cut into
    EXPECT_EQ(section.originPoint(), ZcGePoint3d(10, 0, 42));
    EXPECT_EQ(section.insertionPoint(), ZcGePoint2d(100, 50));
    EXPECT_EQ(section.drawScaleHorizontal(), 2.0);
    EXPECT_EQ(section.drawScaleVertical(), 5.0);
    // Version 1 has no plane normal: it stays zero until a calculation.
    EXPECT_EQ(section.planeNormal(), version >= 2 ? ZcGeVector3d(-1, 0, 0) : ZcGeVector3d(0, 0, 0));
    ZcGePoint2d shift;
    ASSERT_EQ(section.appliedAssembly().getAssemblyShiftOffsetElevation(1, shift), 1);
    EXPECT_EQ(shift, ZcGePoint2d(4, 5));
    EXPECT_EQ(RsKeys(section), CString(L"t "));
    // Written back, every version becomes the current one.
    if (version == 4) {
      EXPECT_EQ(filedBytes(section), RsRecord(4));
    }
  }
  KxDbRedSection section;
  const auto before = filedBytes(section);
  EXPECT_EQ(static_cast<int>(readBytesInto(section, RsRecord(5))), 301);
  EXPECT_EQ(filedBytes(section), before);
}

TEST_F(RedSections, ARecordRoundTripsAndDamageKeepsWhatWasRead) {
  Assembly();
  KxDbRedSection section;
  ASSERT_EQ(readBytesInto(section, RsRecord(4)), Zcad::eOk);  // origin, normal, scales, insertion
  section.setAssemblyId(assemblyId, 1);
  section.setProfileId(alignmentId);
  section.setSampleLineId(lineId);
  ZcArray<KxRsTarget*> own;
  section.getTargets(own);
  own[2]->addObjectId(alignmentId);
  // Edited geometry: two points and a link between them.
  KxRsAppliedAssembly& applied = section.appliedAssembly();
  applied.setModeCalculated(0);
  auto* p = new KxRsCorridorPoint;
  p->set(-3.5, 0.25, 10);
  auto* q = new KxRsCorridorPoint;
  q->set(3.5, -0.125, 10);
  applied.addPoint(p);
  applied.addPoint(q);
  auto* link = new KxRsCorridorLink;
  link->setStartPoint(p);
  link->setEndPoint(q);
  applied.addLink(link);
  const auto good = filedBytes(section);

  KxDbRedSection back;
  ASSERT_EQ(readBytesInto(back, good), Zcad::eOk);
  EXPECT_EQ(filedBytes(back), good);
  EXPECT_EQ(back.sampleLineId(), lineId);
  EXPECT_EQ(back.assemblyId(), assemblyId);
  EXPECT_EQ(back.profileId(), alignmentId);
  ZcArray<KxRsTarget*> read;
  back.getTargets(read);
  ASSERT_EQ(read.length(), 7);
  for (const KxRsTarget* t : read) EXPECT_EQ(t->ownerDbObject(), &back);

  // A copy is the same section with targets of its own.
  const KxDbRedSection copy(back);
  EXPECT_EQ(filedBytes(copy), good);
  ZcArray<KxRsTarget*> copied;
  copy.getTargets(copied);
  EXPECT_NE(copied[0], read[0]);
  EXPECT_EQ(copied[0]->ownerDbObject(), &copy);

  // A drawing file keeps the scales and the insertion point of the view
  // drawn last, as copies do.
  kxp::MemoryDwgFiler file(ZcDb::kFileFiler, nullptr);
  ASSERT_EQ(back.dwgOutFields(&file), Zcad::eOk);
  KxDbRedSection fromFile;
  ASSERT_EQ(readBytesInto(fromFile, file.buffer(), ZcDb::kFileFiler), Zcad::eOk);
  EXPECT_EQ(fromFile.drawScaleHorizontal(), 2.0);
  EXPECT_EQ(fromFile.drawScaleVertical(), 5.0);
  EXPECT_EQ(fromFile.insertionPoint(), ZcGePoint2d(100, 50));
  EXPECT_EQ(fromFile.originPoint(), ZcGePoint3d(10, 0, 42));

  // A record cut after the targets keeps the ids and targets read so far,
  // and reports the damage.
  const std::size_t cut = filedBytes(back).size() - (16 + 16 + 24 + 24) - 1;
  KxDbRedSection shorter;
  EXPECT_NE(readBytesInto(shorter, good, cut), Zcad::eOk);
  EXPECT_EQ(shorter.assemblyId(), assemblyId);
  EXPECT_EQ(shorter.sampleLineId(), lineId);
  shorter.getTargets(read);
  EXPECT_EQ(read.length(), 7);

  // Damage never breaks the reader: every cut is reported.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 800, 68u, [](const std::vector<std::uint8_t>& bytes) {
    KxDbRedSection fresh;
    return readBytesInto(fresh, bytes);
  });
  EXPECT_GE(bad, static_cast<int>(good.size()));  // every truncation at least
  EXPECT_EQ(ok + bad, static_cast<int>(good.size()) + 800);
}

// --- placement in views and the section frame ---

TEST_F(RedSections, ViewPlacementAgreesWithTheViewAndIsInvertible) {
  struct Row {
    double scaleH, scaleV, datum, originZ;
    ZcGePoint3d position;
    ZcGePoint2d point;  // offset, relative elevation
  } rows[] = {
      {1, 1, 0, 0, {0, 0, 0}, {0, 0}},
      {2, 5, 95, 100.25, {1000, -300, 0}, {-3.5, 0.125}},
      {0.1, 10, 140.5, 137, {-7, 12, 0}, {12.75, -2}},
      {3, 7, 0, 1e3, {1e5, 1e5, 0}, {1.0 / 3, -1.0 / 7}},
  };
  for (const Row& r : rows) {
    auto* view = new KxDbSectionView();
    view->setPosition(r.position);
    view->setScale(r.scaleH, r.scaleV);
    view->setOffsetElevation(-50, 50, r.datum, r.datum + 40);
    const ZcDbObjectId id = Append(view);
    Opened<KxDbSectionView> v(id);
    const ZcGePoint2d at = KxDbRedSection::placeInView(r.point, r.originZ, r.scaleH, r.scaleV, r.datum,
                                                       ZcGePoint2d(r.position.x, r.position.y));
    // The view's own placement of the absolute elevation: a second method.
    const ZcGePoint3d byView = v->transToAcad(r.point.x, r.originZ + r.point.y, 0);
    EXPECT_NEAR(at.x, byView.x, 1e-9);
    EXPECT_NEAR(at.y, byView.y, 1e-9);
    const ZcGePoint2d back = KxDbRedSection::pointFromView(at, r.originZ, r.scaleH, r.scaleV, r.datum,
                                                           ZcGePoint2d(r.position.x, r.position.y));
    EXPECT_NEAR(back.x, r.point.x, 1e-9);
    EXPECT_NEAR(back.y, r.point.y, 1e-9);
  }
}

TEST_F(RedSections, TheSectionFrameMapsOffsetOneToThePlanPointThere) {
  // Origin (10, 0, 42) on the alignment heading east, as the calculation
  // leaves it at the sample line of station 10.
  KxDbRedSection section;
  ASSERT_EQ(readBytesInto(section, RsRecord(4)), Zcad::eOk);
  ZcGeMatrix3d frame;
  EXPECT_EQ(section.getTransformMatrix(frame), 0);  // no sample line
  section.setSampleLineId(lineId);
  ASSERT_EQ(section.getTransformMatrix(frame), 1);
  // Offsets grow to the right of the direction of travel: south here.
  EXPECT_TRUE(ZcGePoint3d(1, 0, 0).transformBy(frame).isEqualTo(ZcGePoint3d(10, -1, 42)));
  EXPECT_TRUE(ZcGePoint3d(0, 2, 0).transformBy(frame).isEqualTo(ZcGePoint3d(10, 0, 44)));
  EXPECT_TRUE(ZcGePoint3d(0, 0, 3).transformBy(frame).isEqualTo(ZcGePoint3d(13, 0, 42)));
}

// Null arguments are passed over instead of being dereferenced.
TEST(RedSectionArguments, NullTargetsAndDestinationsAreRefusedWithoutACrash) {
  KxDbRedSection section;
  ZcArray<KxRsTarget*> list;
  list.append(new KxRsTarget(L"A", L"", KxRsTarget::kTargetOffset, L"O1"));
  list.append(nullptr);
  section.addTargets(list, 0);
  section.addTarget(nullptr, 0);
  section.addTarget(nullptr, 1);
  ZcArray<KxRsTarget*> own;
  section.getTargets(own);
  ASSERT_EQ(own.length(), 1);
  EXPECT_EQ(own[0], list[0]);
  EXPECT_EQ(section.getClassID(nullptr), Zcad::eInvalidInput);
}

}  // namespace
