// Opening an old drawing: alignments without corridor data get it, with
// intervals taken from the design sections at their sample lines (a change
// of assembly ends one interval, and the next starts only at the following
// sample line with an assembly; a sample line that does not open is passed
// over); corridor data of an old
// drawing is replaced by a copy; a second load changes nothing.
#include "RoadwayTestSupport.h"

#include "KxCrExports.h"
#include "KxCrObjectManager.h"
#include "KxCrObjects.h"
#include "KxCrObjectsApp.h"
#include "KxCrSubassembly.h"
#include "KxDbCorridorData.h"
#include "KxRsTarget.h"

#include <KxDbAlignment.h>
#include <KxDbSampleLine.h>
#include <KxDbSections.h>
#include <AlignmentTestKit.h>
#include <SectionsTestKit.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Dictionary.h>
#include <db/Resbuf.h>
#include <db/Xrecord.h>
#include <db/testing/RecordTesting.h>
#include <rx/testing/AbortCapture.h>

#include <vector>

namespace {

class DlTestMarker : public KxCrSubassembly {
public:
  bool calculate(KxCrCalculatedState&) override { return true; }
  CString className() override { return CString(L"DlMarker"); }
};

class DrawingLoad : public crkit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    kxcrRegisterSubassemblyBaseClass(new DlTestMarker);
    auto* alignment = agkit::StraightAlignment(100);
    const sckit::AlignmentSections sections = sckit::AppendWithSections(db, alignment);
    alignmentId = sections.alignment;
    containerId = sections.container;
    for (ZcDbObjectId* id : {&assemblyA, &assemblyB}) *id = Append(new KxDbAssembly);
  }
  void TearDown() override {
    kxcrUnregisterSubassemblyBaseClasses();
    Drawing::TearDown();
  }

  ZcDbObjectId AddLine(double station, const ZcDbObjectId& assembly) {
    const ZcDbObjectId lineId = sckit::AppendSampleLine(db, containerId, station, 10.0, 10.0);
    if (assembly.isNull()) return lineId;
    auto* section = new KxDbRedSection;
    section->setSampleLineId(lineId);
    section->setAssemblyId(assembly, 0);
    const ZcDbObjectId sectionId = Append(section);
    Opened<KxDbSampleLine>(lineId, ZcDb::kForWrite)->setRedSectionId(sectionId);
    return lineId;
  }

  void SetDrawingVersion(int version) {
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
    ZcDbObject* object = nullptr;
    ASSERT_EQ(nod->getAt(L"ARDENTA", object, ZcDb::kForWrite), Zcad::eOk);
    nod->close();
    auto* product = ZcDbDictionary::cast(object);
    ASSERT_NE(product, nullptr);
    ZcDbObject* entry = nullptr;
    ASSERT_EQ(product->getAt(L"DRAWING_VERSION", entry, ZcDb::kForWrite), Zcad::eOk);
    product->close();
    auto* rec = ZcDbXrecord::cast(entry);
    ASSERT_NE(rec, nullptr);
    resbuf* chain = zcutNewRb(90);
    chain->resval.rlong = version;
    rec->setFromRbChain(chain);
    zcutRelRb(chain);
    rec->close();
  }

  void Load() { kxp::BroadcastAppMessage(kLoadDwgMsg, nullptr); }

  ZcDbObjectId DataId() { return Opened<KxDbAlignment>(alignmentId)->corridorDataId(); }

  struct Span {
    double start, end;
    ZcDbObjectId assembly;
    bool operator==(const Span&) const = default;
  };
  std::vector<Span> Intervals() {
    Opened<KxDbCorridorData> data(DataId());
    std::vector<Span> out;
    if (data.object == nullptr) return out;
    for (int i = 0; i < data->intervalCount(); ++i)
      out.push_back({data->intervalAt(i)->stationStart(), data->intervalAt(i)->stationEnd(),
                     data->intervalAt(i)->assemblyId()});
    return out;
  }

  ZcDbObjectId alignmentId, containerId, assemblyA, assemblyB;
};

TEST_F(DrawingLoad, AnAssemblyChangeEndsTheIntervalAndTheNextStartsAtTheFollowingLine) {
  const ZcDbObjectId none;
  const double s[6] = {10, 20, 30, 40, 50, 60};
  const ZcDbObjectId uses[6] = {assemblyA, assemblyA, none, assemblyA, assemblyB, assemblyB};
  for (int i = 0; i < 6; ++i) AddLine(s[i], uses[i]);
  // A sample line that does not open (erased) is passed over.
  const ZcDbObjectId gone = AddLine(35, assemblyB);
  ASSERT_EQ(Opened<KxDbSampleLine>(gone, ZcDb::kForWrite)->erase(), Zcad::eOk);
  ASSERT_TRUE(DataId().isNull());
  // Every alignment without corridor data gets it, its intervals built from
  // the design sections of its sample lines: A's end follows the lines up to
  // the first B section, no interval starts there, and B's interval starts at
  // the next line and keeps the plan's end (100).
  Load();
  ASSERT_FALSE(DataId().isNull());
  EXPECT_EQ(Intervals(), (std::vector<Span>{{10, 50, assemblyA}, {60, 100, assemblyB}}));
  // Reopened: the alignment keeps its corridor data and its intervals.
  const ZcDbObjectId before = DataId();
  Load();
  EXPECT_EQ(DataId(), before);
  EXPECT_EQ(Intervals(), (std::vector<Span>{{10, 50, assemblyA}, {60, 100, assemblyB}}));
}

TEST_F(DrawingLoad, WithoutRegisteredTypesTheCorridorDataStaysEmpty) {
  AddLine(10, assemblyA);
  kxcrUnregisterSubassemblyBaseClasses();
  SetDrawingVersion(30);
  Load();
  ASSERT_FALSE(DataId().isNull());
  EXPECT_TRUE(Intervals().empty());
  Opened<KxDbCorridorData> data(DataId());
  EXPECT_FALSE(data->corridorStyleSet().isNull());
}

TEST_F(DrawingLoad, AnOldDrawingGetsCopiesOfItsCorridorDataAndANewOneKeepsIt) {
  AddLine(10, assemblyA);
  AddLine(20, assemblyB);
  SetDrawingVersion(30);
  EXPECT_EQ(kxcrGetApp()->readDrawingVersion(), 30);
  Load();
  const ZcDbObjectId first = DataId();
  ASSERT_FALSE(first.isNull());
  Load();
  const ZcDbObjectId copy = DataId();
  EXPECT_NE(copy, first);
  ZcDbObject* old = nullptr;
  ASSERT_EQ(zcdbOpenObject(old, first, ZcDb::kForRead, true), Zcad::eOk);
  EXPECT_TRUE(old->isErased());
  old->close();
  // The B line ends A's interval and nothing follows it to start B's.
  EXPECT_EQ(Intervals(), (std::vector<Span>{{10, 20, assemblyA}}));
  SetDrawingVersion(41);
  EXPECT_EQ(kxcrGetApp()->readDrawingVersion(), 41);
  Load();
  EXPECT_EQ(DataId(), copy);
  // The module's own corridor data carries no version check: even in a
  // drawing of version 28 it files its version after the entity's fields.
  SetDrawingVersion(28);
  {
    const auto bytes = kxp::testing::filedBytes(*Opened<KxDbCorridorData>(copy).object, ZcDb::kFileFiler, db);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_FALSE(bytes[0] == 2 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0);
  }
  SetDrawingVersion(41);
  // Without the record the version is -1, an old drawing's.
  {
    ZcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, ZcDb::kForRead), Zcad::eOk);
    ZcDbObject* object = nullptr;
    ASSERT_EQ(nod->getAt(L"ARDENTA", object, ZcDb::kForWrite), Zcad::eOk);
    nod->close();
    EXPECT_EQ(ZcDbDictionary::cast(object)->remove(L"DRAWING_VERSION"), Zcad::eOk);
    object->close();
  }
  EXPECT_EQ(kxcrGetApp()->readDrawingVersion(), -1);
}

// Refreshing design sections: every sample line of an interval gets a
// section of the interval's assembly carrying the interval's targets, the
// assembly set first (it replaces all targets) and the targets laid on after.
TEST_F(DrawingLoad, RefreshedSectionsTakeTheIntervalsAssemblyAndThenItsTargets) {
  const ZcDbObjectId bare = AddLine(10, ZcDbObjectId::kNull);
  const ZcDbObjectId other = AddLine(20, assemblyB);
  auto* data = new KxDbCorridorData(alignmentId, 0);
  KxRsCorridorInterval* interval = data->appendInterval();
  ASSERT_NE(interval, nullptr);
  interval->setAssemblyId(assemblyA);
  interval->targets().append(new KxRsTarget(L"Поверхность", L"", KxRsTarget::TargetType(0), L"Surface"));
  interval->setOwnerDbObject(data);
  std::vector<CString> keys;
  for (const KxRsTarget* t : interval->targets()) keys.push_back(t->key());
  ASSERT_EQ(keys.back(), CString(L"Surface"));
  const ZcDbObjectId dataId = Append(data);
  Opened<KxDbCorridorData>(dataId, ZcDb::kForWrite)->updateRedSections();
  for (const ZcDbObjectId& lineId : {bare, other}) {
    const ZcDbObjectId sectionId = Opened<KxDbSampleLine>(lineId)->redSectionId();
    ASSERT_FALSE(sectionId.isNull());
    Opened<KxDbRedSection> section(sectionId);
    EXPECT_EQ(section->assemblyId(), assemblyA);
    EXPECT_EQ(section->sampleLineId(), lineId);
    ZcArray<KxRsTarget*> targets;
    section->getTargets(targets);
    std::vector<CString> got;
    for (const KxRsTarget* t : targets) got.push_back(t->key());
    EXPECT_EQ(got, keys);
  }
}

// Opening files every assembly of the drawing under its name without the
// blanks around it, replacing an entry of that key.
TEST_F(DrawingLoad, AssembliesAreFiledUnderTheirTrimmedNames) {
  auto* assembly = new KxDbAssembly;
  assembly->setName(CString(L"  Дорога  "));
  const ZcDbObjectId id = Append(assembly);
  const ZcDbObjectId nodeId = kxcrObjectManager()->root(KxCr::kObjectAssembly, db);
  {
    Opened<KxDbTreeNode> node(nodeId, ZcDb::kForWrite);
    node->removeAll();
    node->setAtReference(CString(L"Дорога"), assemblyA);
  }
  Load();
  Opened<KxDbTreeNode> node(nodeId);
  EXPECT_EQ(node->at(CString(L"Дорога")), id);
  EXPECT_TRUE(node->at(CString(L"  Дорога  ")).isNull());
}

// A design section the drawing lost (erased while its sample line still
// names it) is taken as no section: stopping the host while a damaged
// drawing opens would lose the work in every open drawing.
TEST_F(DrawingLoad, ADesignSectionTheDrawingLostIsPassedOverWithoutAStop) {
  AddLine(10, assemblyA);
  const ZcDbObjectId line = AddLine(20, assemblyA);
  AddLine(30, assemblyA);
  const ZcDbObjectId section = Opened<KxDbSampleLine>(line)->redSectionId();
  ASSERT_EQ(Opened<KxDbRedSection>(section, ZcDb::kForWrite)->erase(), Zcad::eOk);
  Opened<KxDbSampleLine>(line, ZcDb::kForWrite)->setRedSectionId(section);
  ASSERT_EQ(Opened<KxDbSampleLine>(line)->redSectionId(), section);
  const std::optional<CString> stop = kxp::testing::CaptureAbort([this] { Load(); });
  EXPECT_FALSE(stop.has_value()) << (stop ? stop->GetString() : L"");
  ASSERT_FALSE(DataId().isNull());
  EXPECT_EQ(Intervals(), (std::vector<Span>{{10, 30, assemblyA}}));
}

}  // namespace
