// The sections container: free names, station order, members, and erasing
// with its alignment; a sample line's erase cascade and its undo; the line
// order kept as lines change their stations, and its undo and cancel.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionSource.h"
#include "KxDbSampleGroup.h"
#include "KxDbSectionView.h"
#include "KxScHooks.h"
#include "KxScObjectsApp.h"

#include <appearance/KxDbStyleObject.h>
#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/UndoController.h>
#include <db/testing/RecordTesting.h>
#include <ed/CommandLine.h>
#include <mfc/Variant.h>

#include <set>
#include <vector>

namespace {

class Container : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
  }
  std::vector<double> Stations() {
    Opened<KxDbSections> c(containerId);
    std::vector<double> out;
    for (int i = 0; i < c->lineCount(); ++i) {
      Opened<KxDbSampleLine> line(c->lineAt(i));
      out.push_back(line->station());
    }
    return out;
  }
  ZcDbObjectId LockedLayer() {
    ZcDbLayerTable* table = nullptr;
    EXPECT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
    auto* layer = new ZcDbLayerTableRecord();
    layer->setName(L"Закрытый");
    layer->setIsLocked(true);
    ZcDbObjectId id;
    EXPECT_EQ(table->add(id, layer), Zcad::eOk);
    layer->close();
    table->close();
    return id;
  }
};

TEST_F(Container, FreeNamesIgnoreCase) {
  const ZcDbObjectId a = MakeLine(10, L"Линия");
  MakeLine(20, L"линия (1)");
  Opened<KxDbSections> c(containerId);
  EXPECT_EQ(c->lineNextName(CString(L"ЛИНИЯ"), ZcDbObjectId::kNull), CString(L"ЛИНИЯ (2)"));
  EXPECT_EQ(c->lineNextName(CString(L"Другая"), ZcDbObjectId::kNull), CString(L"Другая"));
  // A line asking for its own name gets it back.
  EXPECT_EQ(c->lineNextName(CString(L"Линия"), a), CString(L"Линия"));
}

// The exchange sort compares each position with every later one: two lines
// at one station keep their order while nothing smaller follows them, and
// change places when a smaller station is exchanged past the first of them.
TEST_F(Container, LinesInStationOrderByTheExchangeSort) {
  const ZcDbObjectId first30 = MakeLine(30);
  MakeLine(10);
  const ZcDbObjectId second30 = MakeLine(30);
  EXPECT_EQ(Stations(), (std::vector<double>{10, 30, 30}));
  {
    Opened<KxDbSections> c(containerId);
    EXPECT_EQ(c->lineAt(1), first30);
    EXPECT_EQ(c->lineAt(2), second30);
  }
  // [10, 30a, 30b, 20]: 20 is exchanged with 30a, which then follows 30b.
  MakeLine(20);
  EXPECT_EQ(Stations(), (std::vector<double>{10, 20, 30, 30}));
  Opened<KxDbSections> c(containerId);
  EXPECT_EQ(c->lineAt(2), second30);
  EXPECT_EQ(c->lineAt(3), first30);
  ZcDbObjectIdArray kinds;
  EXPECT_EQ(c->getChildObjects(3, kinds), 1);
  EXPECT_EQ(kinds.length(), 4);
  kinds.append(first30);
  EXPECT_EQ(c->getChildObjects(5, kinds), 0);
  EXPECT_TRUE(kinds.isEmpty());
}

TEST_F(Container, GroupsAndSourcesBookkeeping) {
  Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
  const ZcDbObjectId someId = alignmentId;
  EXPECT_EQ(c->groupAppend(someId, 1), 1);
  EXPECT_EQ(c->groupAppend(someId, 1), 0);
  EXPECT_EQ(c->groupNextCounter(), 3);
  EXPECT_EQ(c->sourceAppend(someId), 1);
  EXPECT_EQ(c->sourceAppend(someId), 1);
  EXPECT_EQ(c->sourceCount(), 1);
  c->sourceRemoveAt(-1);
  c->sourceRemoveAt(1);
  EXPECT_EQ(c->sourceCount(), 1);
}

// The lists shown to the user: names with their ids (and the sources'
// types), the group of all lines first, the rest by name in any case; a
// member that does not open is left out.
TEST_F(Container, GroupAndSourceDataInNameOrder) {
  ZcDbObjectIdArray groups, sources;
  for (const wchar_t* name : {L"б", L"<ВСЕ ЛИНИИ>", L"А"}) {
    auto* group = new KxDbSampleGroup();
    group->setName(CString(name));
    groups.append(Append(group));
  }
  const std::pair<const wchar_t*, KxSc::SectionSourceType> kinds[] = {
      {L"Проект", KxSc::kSourceCorridor}, {L"земля", KxSc::kSourceSurface}, {L"Ручной", KxSc::kSourceManual}};
  for (const auto& [name, type] : kinds) {
    auto* source = new KxDbCrossSectionSource();
    source->setName(CString(name));
    source->setSourceType(type);
    sources.append(Append(source));
  }
  {
    Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
    for (const ZcDbObjectId& id : groups) c->groupAppend(id, 0);
    for (const ZcDbObjectId& id : sources) c->sourceAppend(id);
    c->groupAppend(alignmentId, 0);  // no styled entity: left out
  }
  Opened<KxDbSections> c(containerId);
  CStringArray names;
  ZcDbObjectIdArray ids;
  c->groupGetDataArray(names, 1, &ids);
  ASSERT_EQ(names.GetSize(), 3);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(names[0], CString(L"<ВСЕ ЛИНИИ>"));
  EXPECT_EQ(ids[0], groups[1]);
  EXPECT_EQ(names[1], CString(L"А"));
  EXPECT_EQ(names[2], CString(L"б"));
  EXPECT_EQ(ids[2], groups[0]);

  CStringArray sourceNames;
  ZcArray<KxSc::SectionSourceType> types;
  ZcDbObjectIdArray sourceIds;
  c->sourceGetDataArray(sourceNames, types, 0, &sourceIds);
  ASSERT_EQ(sourceNames.GetSize(), 3);
  EXPECT_EQ(sourceNames[0], CString(L"Проект"));
  EXPECT_EQ(types[0], KxSc::kSourceCorridor);
  sourceNames.RemoveAll();
  types.setLogicalLength(0);
  sourceIds.setLogicalLength(0);
  c->sourceGetDataArray(sourceNames, types, 1, &sourceIds);
  ASSERT_EQ(sourceNames.GetSize(), 3);
  const wchar_t* order[] = {L"земля", L"Проект", L"Ручной"};
  const KxSc::SectionSourceType typeOrder[] = {KxSc::kSourceSurface, KxSc::kSourceCorridor, KxSc::kSourceManual};
  const int idOrder[] = {1, 0, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sourceNames[i], CString(order[i])) << i;
    EXPECT_EQ(types[i], typeOrder[i]) << i;
    EXPECT_EQ(sourceIds[i], sources[idOrder[i]]) << i;
  }
  // Without ids the names and types still come.
  CStringArray plain;
  types.setLogicalLength(0);
  c->sourceGetDataArray(plain, types, 1, nullptr);
  EXPECT_EQ(plain.GetSize(), 3);
  EXPECT_EQ(types.length(), 3);
}

// Listing prints the styled entity's listing and nothing of its own.
TEST_F(Container, ListingIsTheStyledEntitys) {
  const ZcDbObjectId line = MakeLine(10, L"Линия");
  auto listed = [](const KxDbStyleEntity* entity, bool baseOnly) {
    std::wstring printed;
    kxp::CommandLineSink old = kxp::SetCommandLineSink([&](const std::wstring& t) { printed += t; });
    if (baseOnly) entity->KxDbStyleEntity::list();
    else entity->list();
    kxp::SetCommandLineSink(old);
    return printed;
  };
  for (const ZcDbObjectId& id : {line, containerId}) {
    Opened<KxDbStyleEntity> entity(id);
    const std::wstring own = listed(entity.object, false);
    EXPECT_FALSE(own.empty());
    EXPECT_EQ(own, listed(entity.object, true));
  }
}

TEST_F(Container, ErasedWithItsAlignmentAndRestoredByUndo) {
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId ground = MakeSection(line, {{-10, 1}, {10, 2}});
  // A material section of the volumes module (a styled entity stands in).
  const ZcDbObjectId material = MakeSection(ZcDbObjectId::kNull, {});
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->volumeSectionAppend(material);
  }
  db->undoController().startUndoGroup();
  {
    Opened<KxDbAlignment> alignment(alignmentId, ZcDb::kForWrite);
    KxDbSections* c = nullptr;
    ASSERT_EQ(zcdbOpenObject(c, containerId, ZcDb::kForWrite), Zcad::eOk);
    c->setParentForErase(alignment.object);
    ASSERT_EQ(c->erase(), Zcad::eOk);
    c->resetParentForErase();
    c->close();
  }
  db->undoController().endUndoGroup();
  EXPECT_TRUE(containerId.isErased());
  EXPECT_TRUE(line.isErased());
  EXPECT_TRUE(ground.isErased());
  // Erased through its container, the line leaves its material sections to
  // the volumes module.
  EXPECT_FALSE(material.isErased());
  {
    // Erased through its container, the line stays listed there.
    Opened<KxDbSections> c(containerId, ZcDb::kForRead, true);
    EXPECT_EQ(c->lineCount(), 1);
  }
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_FALSE(line.isErased());
  EXPECT_FALSE(ground.isErased());
  Opened<KxDbSampleLine> back(line);
  EXPECT_EQ(back->sectionCount(), 1);
}

TEST_F(Container, ErasedDirectlyItKeepsItsMembers) {
  const ZcDbObjectId line = MakeLine(10);
  Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
  ASSERT_EQ(c->erase(), Zcad::eOk);
  EXPECT_FALSE(line.isErased());
}

// Leaving the project: without the project flag only the container is
// marked; with it its lines follow, with the line switch off around them and
// back to what it was.
TEST_F(Container, LeavingTheProjectTakesTheMembersOnlyWithTheProjectFlag) {
  const ZcDbObjectId line = MakeLine(10);
  auto lineMarked = [&] {
    Opened<KxDbSampleLine> open(line);
    return open->isErasedFromProject();
  };
  kxsc::switches().line = 5;
  for (int project : {0, 1}) {
    SCOPED_TRACE(project);
    {
      Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
      c->setErasedFromProject(1, project);
      EXPECT_EQ(c->isErasedFromProject(), 1);
    }
    EXPECT_EQ(lineMarked(), project);
    EXPECT_EQ(kxsc::switches().line, 5);
  }
  kxsc::switches().line = 1;
}

TEST_F(Container, LineErasedAloneLeavesItsContainerAndTakesItsSections) {
  const ZcDbObjectId keep = MakeLine(5);
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId a = MakeSection(line, {{-10, 1}, {10, 2}});
  const ZcDbObjectId b = MakeSection(line, {{-10, 3}, {10, 4}});
  // A material section (a styled entity stands in) goes with a line erased
  // on its own.
  const ZcDbObjectId material = MakeSection(ZcDbObjectId::kNull, {});
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->volumeSectionAppend(material);
    ASSERT_EQ(open->erase(), Zcad::eOk);
  }
  EXPECT_TRUE(a.isErased());
  EXPECT_TRUE(b.isErased());
  EXPECT_TRUE(material.isErased());
  {
    Opened<KxDbSections> c(containerId);
    ASSERT_EQ(c->lineCount(), 1);
    EXPECT_EQ(c->lineAt(0), keep);
  }
  // The sections are erased by the line: the line still lists them.
  {
    Opened<KxDbSampleLine> gone(line, ZcDb::kForRead, true);
    EXPECT_EQ(gone->sectionCount(), 2);
  }
  // Unerasing puts everything back.
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite, true);
    ASSERT_EQ(open->erase(false), Zcad::eOk);
  }
  EXPECT_FALSE(a.isErased());
  Opened<KxDbSections> c(containerId);
  EXPECT_EQ(c->lineCount(), 2);
}

TEST_F(Container, AChildOnALockedLayerRefusesTheEraseBeforeAnyChange) {
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId section = MakeSection(line, {{-10, 1}, {10, 2}});
  const ZcDbObjectId layer = LockedLayer();
  {
    Opened<KxDbCrossSection> s(section, ZcDb::kForWrite);
    ASSERT_EQ(s->setLayer(layer), Zcad::eOk);
  }
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    EXPECT_EQ(static_cast<int>(open->erase()), 87);
  }
  EXPECT_FALSE(line.isErased());
  EXPECT_FALSE(section.isErased());
  Opened<KxDbSections> c(containerId);
  EXPECT_EQ(c->lineCount(), 1);
}

TEST_F(Container, SectionErasedAloneLeavesItsLine) {
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId a = MakeSection(line, {{-10, 1}, {10, 2}});
  const ZcDbObjectId b = MakeSection(line, {{-10, 1}, {10, 2}});
  {
    Opened<KxDbCrossSection> s(a, ZcDb::kForWrite);
    ASSERT_EQ(s->erase(), Zcad::eOk);
  }
  Opened<KxDbSampleLine> open(line);
  ASSERT_EQ(open->sectionCount(), 1);
  EXPECT_EQ(open->sectionAt(0), b);
}

TEST_F(Container, SectionNamesOnTheLine) {
  const ZcDbObjectId line = MakeLine(10);
  MakeSection(line, {{0, 0}}, L"Земля");
  MakeSection(line, {{0, 0}}, L"земля (1)");
  const ZcDbObjectId unnamed = MakeSection(line, {{0, 0}}, L"");
  Opened<KxDbSampleLine> open(line);
  EXPECT_EQ(open->sectionNextName(CString(L"ЗЕМЛЯ")), CString(L"ЗЕМЛЯ (2)"));
  EXPECT_TRUE(open->sectionAtName(CString()).isNull());
  EXPECT_FALSE(unnamed.isNull());
  CStringArray names;
  open->sectionGetNameArray(names, 0, 1);
  ASSERT_EQ(names.GetSize(), 3);
  EXPECT_EQ(names[0], CString());
  EXPECT_EQ(names[1], CString(L"Земля"));
}

TEST_F(Container, ChildObjectsOfALine) {
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId section = MakeSection(line, {{0, 0}});
  std::vector<ZcDbObjectId> views;
  for (int i = 0; i < 2; ++i) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(line);
    views.push_back(Append(view));
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    open->viewAppend(views.back());
  }
  Opened<KxDbSampleLine> open(line);
  ZcDbObjectIdArray ids;
  ids.append(line);
  EXPECT_EQ(open->getChildObjects(4, ids), 1);  // replaced by the sections
  ASSERT_EQ(ids.length(), 1);
  EXPECT_EQ(ids[0], section);
  EXPECT_EQ(open->getChildObjects(5, ids), 1);  // replaced by the views
  ASSERT_EQ(ids.length(), 2);
  EXPECT_EQ(ids[1], views[1]);
  // View labels are appended to what the list holds (views without labels
  // add nothing); any other kind empties the list.
  EXPECT_EQ(open->getChildObjects(12, ids), 1);
  EXPECT_EQ(ids.length(), 2);
  EXPECT_EQ(open->getChildObjects(3, ids), 0);
  EXPECT_TRUE(ids.isEmpty());
}

TEST_F(Container, IndexesOutsideTheListsAndAMissingAlignmentAnswerNothing) {
  const ZcDbObjectId line = MakeLine(10);
  {
    Opened<KxDbSampleLine> open(line, ZcDb::kForWrite);
    EXPECT_TRUE(open->sectionAt(0).isNull());
    EXPECT_EQ(open->samplePointAt(3), nullptr);
    open->samplePointRemoveAt(3);
    EXPECT_EQ(open->section(0, ZcDb::kForRead), nullptr);
  }
  // A container whose alignment is gone (a damaged drawing): the host goes on.
  auto* orphan = new KxDbSections();
  orphan->setAlignmentId(line);  // not an alignment
  const ZcDbObjectId orphanId = Append(orphan);
  auto* stray = new KxDbSampleLine();
  stray->setStation(5);
  stray->setSectionsId(orphanId);
  const ZcDbObjectId strayId = Append(stray);
  Opened<KxDbSections> c(orphanId);
  EXPECT_EQ(c->alignment(ZcDb::kForRead), nullptr);
  c.object->close();
  c.object = nullptr;
  Opened<KxDbSampleLine> open(strayId, ZcDb::kForWrite);
  EXPECT_EQ(open->updateReferences(), 1);
  EXPECT_EQ(open->isValid(), 0);
}

TEST_F(Container, DynamicNamesFollowTheTemplateAndStayUnique) {
  const ZcDbObjectId a = MakeLine(10), b = MakeLine(10);
  for (const ZcDbObjectId& id : {a, b}) {
    Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
    line->setIsDynamicName(1);
    line->setNameContent(CString(L"<[Название трассы]> ПК<[Пикет линии сечения]>"));
    line->updateLine();
  }
  Opened<KxDbSampleLine> first(a), second(b);
  const CString name = first->name();
  EXPECT_EQ(name.Left(9), CString(L"Трасса ПК"));
  EXPECT_GT(name.GetLength(), 9);
  EXPECT_EQ(second->name(), name + CString(L" (1)"));
}

// The template's value callback answers from a line (through its container's
// alignment) or from an alignment handed over; with neither it answers 0.
TEST_F(Container, NameValuesComeFromTheLineOrTheAlignment) {
  const ZcDbObjectId id = MakeLine(10);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  line->setSampleLineNumber(7);
  COleVariant value;
  KxDbSampleLine::clearSampleLineNameData();
  EXPECT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"Название трассы"), value, nullptr), 0);
  KxDbSampleLine::fillSampleLineNameData(line.object);
  ASSERT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"Название трассы"), value, nullptr), 1);
  EXPECT_EQ(CString(value.bstrVal), CString(L"Трасса"));
  ASSERT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"Следующий счетчик"), value, nullptr), 1);
  EXPECT_EQ(value.lVal, 7);
  // Names compare with letter case: another case fills nothing.
  COleVariant none;
  EXPECT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"название трассы"), none, nullptr), 1);
  EXPECT_EQ(none.vt, VT_EMPTY);
  {
    Opened<KxDbAlignment> alignment(alignmentId);
    KxDbSampleLine::fillSampleLineNameData(alignment.object, 20.0, 3);
    ASSERT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"Следующий счетчик"), value, nullptr), 1);
    EXPECT_EQ(value.lVal, 3);
  }
  // A line without a container answers nothing.
  KxDbSampleLine loose;
  KxDbSampleLine::fillSampleLineNameData(&loose);
  EXPECT_EQ(KxDbSampleLine::layout_FeatureGetValueName(CString(L"Название трассы"), value, nullptr), 0);
  KxDbSampleLine::clearSampleLineNameData();
}

// --- records ---

std::vector<std::uint8_t> ContainerRecord(std::uint32_t version, std::int32_t lines) {
  KxDbSections base;
  kxp::MemoryDwgFiler f;
  EXPECT_EQ(base.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeInt32(lines);
  for (int i = 0; i < lines; ++i) f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeInt32(0);
  f.writeInt32(1);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeInt32(7);
  return f.buffer();
}

TEST(SectionsRecord, ReadsVersionOneRefusesNewerAndDamage) {
  KxDbSections c;
  ASSERT_EQ(kxp::testing::readBytesInto(c, ContainerRecord(1, 3)), Zcad::eOk);
  EXPECT_EQ(c.lineCount(), 3);
  EXPECT_EQ(c.sourceCount(), 1);
  EXPECT_EQ(c.groupNextCounter(), 7);
  KxDbSections again;
  ASSERT_EQ(kxp::testing::readBytesInto(again, kxp::testing::filedBytes(c)), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(again), kxp::testing::filedBytes(c));
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(c);
  EXPECT_EQ(kxp::testing::readBytesInto(c, ContainerRecord(2, 0)), Zcad::eMakeMeProxy);
  // A count beyond what the record holds is refused; nothing changes.
  std::vector<std::uint8_t> huge = ContainerRecord(1, 0);
  {
    KxDbSections base;
    kxp::MemoryDwgFiler f;
    base.KxDbStyleEntity::dwgOutFields(&f);
    f.writeUInt32(1);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(1000000);
    huge = f.buffer();
  }
  EXPECT_EQ(kxp::testing::filedBytes(c), before);
  // The fields are read in place: the refused count has emptied the line
  // list it replaces; the later lists and the counter are not reached.
  EXPECT_NE(kxp::testing::readBytesInto(c, huge), Zcad::eOk);
  EXPECT_EQ(c.lineCount(), 0);
  EXPECT_EQ(c.sourceCount(), 1);
  EXPECT_EQ(c.groupNextCounter(), 7);
  const auto [ok, refused] = kxp::testing::mutateRecord(ContainerRecord(1, 3), 2000, 11u, [](const auto& bad) {
    KxDbSections target;
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bad);
    kxp::testing::filedBytes(target);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// A record that breaks off after its line list keeps the lines it read in
// place of those held before; what comes after the break stays.
TEST(SectionsRecord, ARecordCutAfterTheLinesKeepsTheLinesRead) {
  KxDbSections held;
  for (int i = 0; i < 3; ++i) held.lineAppend(ZcDbObjectId::kNull);
  held.sourceAppend(ZcDbObjectId::kNull);
  held.moveGroupNextCounter();
  std::vector<std::uint8_t> cut = ContainerRecord(1, 1);
  cut.resize(cut.size() - 16);  // the source list and the counter are missing
  EXPECT_NE(kxp::testing::readBytesInto(held, cut), Zcad::eOk);
  EXPECT_EQ(held.lineCount(), 1);
  EXPECT_EQ(held.groupCount(), 0);
  EXPECT_EQ(held.groupNextCounter(), 2);
}

// A member line on a locked layer refuses the erase through the alignment
// before the container lets go of anything: it is not erased and its style
// still lists it.
TEST_F(Container, ALockedMemberRefusesTheEraseBeforeTheContainerLeavesItsStyle) {
  const ZcDbObjectId line = MakeLine(10);
  const ZcDbObjectId style = kxscGetApp()->m_styleManager.styleStandard(KxSc::kLineObjectStyle, db);
  ASSERT_FALSE(style.isNull());
  Opened<KxDbSections>(containerId, ZcDb::kForWrite)->setStyleId(style);
  auto listsContainer = [&] {
    ZcDbObjectIdArray ids;
    Opened<KxDbStyleObject>(style)->referenceEntityGetArray(ids);
    return ids.contains(containerId);
  };
  ASSERT_TRUE(listsContainer());
  const ZcDbObjectId layer = LockedLayer();
  ASSERT_EQ(Opened<KxDbSampleLine>(line, ZcDb::kForWrite)->setLayer(layer), Zcad::eOk);
  {
    Opened<KxDbAlignment> alignment(alignmentId, ZcDb::kForWrite);
    KxDbSections* c = nullptr;
    ASSERT_EQ(zcdbOpenObject(c, containerId, ZcDb::kForWrite), Zcad::eOk);
    c->setParentForErase(alignment.object);
    EXPECT_EQ(static_cast<int>(c->erase()), 87);
    c->resetParentForErase();
    c->close();
  }
  EXPECT_FALSE(containerId.isErased());
  EXPECT_FALSE(line.isErased());
  EXPECT_TRUE(listsContainer());
}

}  // namespace

// --- the line order as lines change their stations: after every edit it is
// the exchange sort of the order before over the stations of the lines that
// open (worked out here apart from the container's station index, which must
// give the same answer), and a reordering is taken back exactly by undo and
// by cancel ---

namespace {

class LineOrder : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment(1000);
    for (double s : {10.0, 20.0, 30.0, 40.0, 50.0}) lines.push_back(MakeLine(s));
  }

  std::vector<ZcDbObjectId> Order() {
    Opened<KxDbSections> c(containerId);
    std::vector<ZcDbObjectId> out;
    for (int i = 0; i < c->lineCount(); ++i) out.push_back(c->lineAt(i));
    return out;
  }

  std::vector<std::uint8_t> Filed(const ZcDbObjectId& id) {
    Opened<ZcDbObject> object(id);
    kxp::MemoryDwgFiler filer(ZcDb::kUndoFiler, db);
    EXPECT_EQ(object->dwgOutFields(&filer), Zcad::eOk);
    return filer.buffer();
  }

  // Sets the station under a write open: closing it, the module's reactor
  // sorts the container (unless the line switch is off).
  void SetStation(const ZcDbObjectId& id, double station, bool quiet = false) {
    kxsc::SwitchOff off(quiet ? kxsc::switches().line : unused);
    Opened<KxDbSampleLine>(id, ZcDb::kForWrite)->setStation(station);
  }

  // The old way, as a second method: the exchange sort of `order` (each
  // position against every later one, exchanged when strictly greater) over
  // the lines not in `closed`, which keep their places.
  std::vector<ZcDbObjectId> ExchangeSorted(std::vector<ZcDbObjectId> order, const std::set<ZcDbObjectId>& closed) {
    std::vector<std::size_t> at;
    std::vector<double> stations;
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (closed.count(order[i]) > 0) continue;
      at.push_back(i);
      stations.push_back(Opened<KxDbSampleLine>(order[i])->station());
    }
    return sckit::ReferenceExchangeSorted(order, at, stations);
  }

  std::vector<ZcDbObjectId> lines;  // stations 10, 20, 30, 40, 50
  int unused = 1;
};

// Each edit is followed by the reactor's sort; the expected order is the
// exchange sort of the order before the edit with the stations after it.
// Quiet edits (no sort) leave stations the index has not seen, so that the
// next sort must notice more than the line it is told about.
TEST_F(LineOrder, EveryEditGivesTheExchangeSortOfTheOrderBefore) {
  struct Step {
    const char* what;
    int line;
    double station;
    bool quiet;
  };
  const Step steps[] = {
      {"moves between its neighbours", 2, 35, false},
      {"moves past a neighbour", 2, 15, false},
      {"moves to the end", 0, 60, false},
      {"moves to the front", 4, 1, false},
      {"ties a neighbour", 3, 20, false},
      {"ties the other way", 1, 20, false},
      {"changes unsorted", 1, 70, true},
      {"changes unsorted too", 2, 0, true},
      {"sorts both quiet changes in", 3, 45, false},
      {"keeps its station", 3, 45, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<ZcDbObjectId> before = Order();
    SetStation(lines[static_cast<std::size_t>(step.line)], step.station, step.quiet);
    if (step.quiet) {
      EXPECT_EQ(Order(), before);
      continue;
    }
    EXPECT_EQ(Order(), ExchangeSorted(before, {}));
  }
}

// Lines appended, removed and erased change the list the index stands for.
TEST_F(LineOrder, AppendedRemovedAndErasedLinesAreSortedAsTheyStand) {
  SetStation(lines[1], 25);
  const ZcDbObjectId added = MakeLine(22);
  std::vector<ZcDbObjectId> before = Order();
  SetStation(lines[0], 23);
  EXPECT_EQ(Order(), ExchangeSorted(before, {}));
  {
    Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
    c->lineRemove(added);
  }
  before = Order();
  SetStation(lines[4], 5);
  EXPECT_EQ(Order(), ExchangeSorted(before, {}));
  // An erased line leaves the list.
  ASSERT_EQ(Opened<KxDbSampleLine>(lines[2], ZcDb::kForWrite)->erase(), Zcad::eOk);
  EXPECT_EQ(Order().size(), 4u);
  before = Order();
  SetStation(lines[3], 0);
  EXPECT_EQ(Order(), ExchangeSorted(before, {}));
}

// A line held open for write does not open for the sort: it keeps its place
// and is not compared, also when the index last saw it open (upgraded from a
// read open, it was never opened for write).
TEST_F(LineOrder, ALineHeldOpenKeepsItsPlace) {
  SetStation(lines[4], 45);  // the index now knows every line
  for (bool upgraded : {false, true}) {
    SCOPED_TRACE(upgraded ? "upgraded" : "opened for write");
    const std::vector<ZcDbObjectId> before = Order();
    const ZcDbObjectId held = before[1];
    KxDbSampleLine* open = nullptr;
    ASSERT_EQ(zcdbOpenObject(open, held, upgraded ? ZcDb::kForRead : ZcDb::kForWrite), Zcad::eOk);
    if (upgraded) {
      ASSERT_EQ(open->upgradeOpen(), Zcad::eOk);
    }
    // Below the held line's station, above the first's: in order without it.
    double below = 0;
    {
      Opened<KxDbSampleLine> first(before[0]);
      below = first->station() + 0.25;
    }
    SetStation(before[2], below);
    EXPECT_EQ(Order(), ExchangeSorted(before, {held}));
    EXPECT_EQ(Order(), before);
    open->close();
    // Closed again, it is compared at the next sort.
    const std::vector<ZcDbObjectId> now = Order();
    SetStation(before[3], 100 + (upgraded ? 1 : 0));
    EXPECT_EQ(Order(), ExchangeSorted(now, {}));
    EXPECT_NE(Order(), now);
  }
}

TEST_F(LineOrder, UndoTakesBackTheReorderingsOfAGroup) {
  const std::vector<ZcDbObjectId> order = Order();
  const std::vector<std::uint8_t> filed = Filed(containerId);
  const std::vector<std::uint8_t> lineFiled = Filed(lines[2]);
  db->undoController().startUndoGroup();
  SetStation(lines[2], 5);
  SetStation(lines[0], 45);
  SetStation(lines[2], 55);
  db->undoController().endUndoGroup();
  ASSERT_NE(Order(), order);
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(Filed(containerId), filed);
  EXPECT_EQ(Filed(lines[2]), lineFiled);
  // The sorts after the undo see the stations it brought back.
  const std::vector<ZcDbObjectId> before = Order();
  SetStation(lines[1], 35);
  EXPECT_EQ(Order(), ExchangeSorted(before, {}));
}

// A group whose container edits are whole (a line appended) and partial (a
// reordering after it) comes back whole.
TEST_F(LineOrder, UndoTakesBackAnAppendAndAReorderingTogether) {
  const std::vector<std::uint8_t> filed = Filed(containerId);
  db->undoController().startUndoGroup();
  SetStation(lines[3], 5);
  MakeLine(12);
  SetStation(lines[4], 11);
  db->undoController().endUndoGroup();
  ASSERT_TRUE(db->undoController().undoLastGroup());
  EXPECT_EQ(Filed(containerId), filed);
}

TEST_F(LineOrder, CancelTakesBackAReordering) {
  SetStation(lines[0], 45, true);
  SetStation(lines[1], 44, true);
  const std::vector<ZcDbObjectId> order = Order();
  const std::vector<std::uint8_t> filed = Filed(containerId);
  KxDbSections* c = nullptr;
  ASSERT_EQ(zcdbOpenObject(c, containerId, ZcDb::kForWrite), Zcad::eOk);
  c->sortLines(nullptr);
  EXPECT_EQ(c->lineAt(4), lines[4]);
  EXPECT_EQ(c->lineAt(3), lines[0]);
  c->cancel();
  EXPECT_EQ(Order(), order);
  EXPECT_EQ(Filed(containerId), filed);
  // A cancel after a whole-state change and a reordering.
  ASSERT_EQ(zcdbOpenObject(c, containerId, ZcDb::kForWrite), Zcad::eOk);
  c->moveGroupNextCounter();
  c->sortLines(nullptr);
  c->cancel();
  EXPECT_EQ(Filed(containerId), filed);
  // After the cancels the sort reorders from the list as it stands.
  const std::vector<ZcDbObjectId> before = Order();
  SetStation(lines[2], 30.5);
  EXPECT_EQ(Order(), ExchangeSorted(before, {}));
}

}  // namespace
