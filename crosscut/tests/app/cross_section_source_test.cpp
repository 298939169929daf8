// Cross-section sources: defaults, the parameters each kind takes from the
// section settings, the sections they own through the lines, the erase
// cascade and filing of every version.
#include "CrossCutTestSupport.h"

#include "KxDbCrossSectionLabelSet.h"
#include "KxDbCrossSectionSource.h"
#include "KxDbSettingsSection.h"
#include "KxScObjectsApp.h"
#include "RecordDamageTesting.h"

#include <db/LayerTable.h>
#include <db/LayerTableRecord.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>

namespace {

// The tests build real objects in a drawing that has an alignment and its sections container, then
// check a source against what its container, its sample lines and the section settings hold.
// MakeSource files a source in the container and hangs sections of it on the given lines; the
// erase and lookup tests start from there. Scoped Opened blocks end before the same object is
// opened again in another mode. The record test needs no drawing: it files sources to bytes in
// memory and reads them back.
class SectionSource : public sckit::Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
  }
  ZcDbObjectId Settings() { return kxscGetApp()->m_styleManager.settings(db); }
  // A source in the container, and a section of it on each given line.
  ZcDbObjectId MakeSource(const std::vector<ZcDbObjectId>& lines, std::vector<ZcDbObjectId>* sections = nullptr) {
    auto* source = new KxDbCrossSectionSource();
    // Set before the source is filed, since updateReferences lists it in the container named here.
    source->setSectionsId(containerId);
    const ZcDbObjectId id = Append(source);
    {
      Opened<KxDbCrossSectionSource> open(id, ZcDb::kForWrite);
      EXPECT_EQ(open->updateReferences(nullptr), 1);
      // The second call also answers 1 but must not add a second entry; the erase test relies on
      // this when it expects a sourceCount of 1.
      EXPECT_EQ(open->updateReferences(nullptr), 1);  // listed once
    }
    for (const ZcDbObjectId& lineId : lines) {
      // Reading is enough here, because the section's constructor only takes its data from the
      // source.
      Opened<KxDbCrossSectionSource> open(id);
      auto* section = new KxDbCrossSection(open.object, lineId, ZcDbObjectId::kNull);
      section->pointAppend(-5, 100);
      section->pointAppend(5, 101);
      const ZcDbObjectId sectionId = Append(section);
      Opened<KxDbCrossSection> s(sectionId, ZcDb::kForWrite);
      // The section is appended first and then reopened for write, so it already has an id when
      // its references are updated.
      EXPECT_EQ(s->updateReferences(nullptr), 1);
      // Ids are added to whatever the vector holds, so a caller that passes the same vector twice
      // finds the newest section at the back.
      if (sections != nullptr) sections->push_back(sectionId);
    }
    return id;
  }
};

TEST_F(SectionSource, ANewSourceAndItsEightBitBorderMode) {
  KxDbCrossSectionSource source;
  EXPECT_EQ(source.name(), CString(L"Сечение"));
  // -1 marks a source without a number; the refused record further down is recognised by this
  // value still being there.
  EXPECT_EQ(source.sourceNumber(), -1);
  EXPECT_EQ(source.sourceType(), KxSc::kSourceManual);
  EXPECT_EQ(source.isAddThisAlignPoint(), 1);
  EXPECT_EQ(source.isMarkPointType(), 1);
  EXPECT_DOUBLE_EQ(source.cleanupGradeValue(), 0.1);
  EXPECT_DOUBLE_EQ(source.cleanupOffsetValue(), 0.5);
  EXPECT_EQ(source.precitionElevation(), 2);
  EXPECT_EQ(source.isDrawingOnlyObject(), 0);
  source.setOutBorderMode(300, 12.5);
  // The mode is kept in a signed 8-bit value, so 300 wraps to 300 - 256 = 44.
  EXPECT_EQ(source.outBorderMode(), 44);
  source.setOutBorderMode(200, 0);
  // 200 is above 127, the largest signed 8-bit value, and comes back as 200 - 256 = -56.
  EXPECT_EQ(source.outBorderMode(), -56);
}

TEST_F(SectionSource, EachKindTakesItsOwnSettingsAndAllTheReliefParameters) {
  {
    Opened<KxDbSettingsSection> settings(Settings(), ZcDb::kForWrite);
    settings->setSourceRelief_Layer(CString(L"Рельеф"));
    settings->setSourceRelief_AutoUpdate(1);
    settings->setSourceRedSection_Layer(CString(L"Проект"));
    settings->setSourceRedSection_AutoUpdate(0);
    // Set on the relief settings only, yet expected below for all three kinds.
    settings->setSourceRelief_OutBorderMode(3);
  }
  struct Case {
    int type;
    const wchar_t* layer;
    int autoUpdate;
  };
  // Kind 5 has no layer or update setting of its own, so the values set beforehand, the old layer
  // and 7, must survive createDefault.
  for (const Case& c : {Case{1, L"Рельеф", 1}, Case{2, L"Проект", 0}, Case{5, L"прежний", 7}}) {
    SCOPED_TRACE(c.type);
    KxDbCrossSectionSource source;
    // The layer and the 7 differ from all the settings above, which shows whether createDefault
    // wrote a field or left it alone.
    source.setSectionLayer(CString(L"прежний"));
    source.setAutoUpdate(7);
    source.setName(CString(L"Имя"));
    source.createDefault(static_cast<KxSc::SectionSourceType>(c.type));
    EXPECT_EQ(source.sourceType(), c.type);
    EXPECT_EQ(source.sectionLayer(), CString(c.layer));
    EXPECT_EQ(source.autoUpdate(), c.autoUpdate);
    EXPECT_EQ(source.outBorderMode(), 3);  // every kind
    EXPECT_EQ(source.name(), CString(L"Имя"));
  }
  // A manual source: the default section style and label set, no update.
  KxDbCrossSectionSource manual;
  // Switched on first, so that the 0 below proves createDefault clears it.
  manual.setAutoUpdate(1);
  manual.createDefault(KxSc::kSourceManual);
  EXPECT_EQ(manual.autoUpdate(), 0);
  Opened<KxDbSettingsSection> settings(Settings());
  EXPECT_EQ(manual.sectionStyle(), settings->sourceManual_Style());
  EXPECT_FALSE(manual.sectionLabelSet().isNull());
}

TEST_F(SectionSource, ASectionIsNamedByItsSourceAndKeepsItsOwnNameWithout) {
  auto* source = new KxDbCrossSectionSource();
  source->setName(CString(L"Земля"));
  const ZcDbObjectId sourceId = Append(source);
  ZcDbObjectId sectionId;
  {
    Opened<KxDbCrossSectionSource> open(sourceId);
    // The section stores the source's name of this moment, "Земля", as its own; the later rename
    // of the source does not touch that stored name.
    sectionId = Append(new KxDbCrossSection(open.object, MakeLine(40), ZcDbObjectId::kNull));
  }
  {
    Opened<KxDbCrossSectionSource> open(sourceId, ZcDb::kForWrite);
    open->setName(CString(L"Рельеф"));
  }
  std::unique_ptr<KxDbCrossSection> copy;
  {
    Opened<KxDbCrossSection> s(sectionId);
    EXPECT_EQ(s->name(), CString(L"Рельеф"));  // follows the source
    EXPECT_EQ(s->sourceName(), CString(L"Рельеф"));
    // clone hands over a new object that is not in the drawing, so the unique_ptr owns it.
    copy.reset(KxDbCrossSection::cast(s->clone()));
  }
  // A copy keeps the name stored in the section, not the source's.
  ASSERT_NE(copy, nullptr);
  // The qualified call goes past the section's own name(), which would ask the source, and reads
  // the stored name.
  EXPECT_EQ(copy->KxDbStyleEntity::name(), CString(L"Земля"));
  {
    Opened<KxDbCrossSectionSource> open(sourceId, ZcDb::kForWrite);
    // The section was never filed with updateReferences, and it outlives this erase: it is opened
    // again right after.
    ASSERT_EQ(open->erase(), Zcad::eOk);
  }
  Opened<KxDbCrossSection> s(sectionId);
  EXPECT_EQ(s->name(), CString(L"Земля"));  // the source gone, its own
}

TEST_F(SectionSource, WithoutLinesOrContainerItHasNoSections) {
  MakeLine(30);  // a line without a section of the source
  const ZcDbObjectId lonely = MakeSource({});
  ZcDbObjectIdArray ids;
  ids.append(lonely);  // what the list held goes
  {
    Opened<KxDbCrossSectionSource> open(lonely);
    // The answer is 0 and the id put in beforehand is gone, so callers cannot collect several
    // sources into one array.
    EXPECT_EQ(open->getSectionObjectIdArray(ids, 1), 0);
  }
  EXPECT_TRUE(ids.isEmpty());
  KxDbCrossSectionSource loose;  // no container at all
  ids.append(lonely);
  EXPECT_EQ(loose.getSectionObjectIdArray(ids, 0), 0);
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_EQ(loose.isChildObjectsOnLockedLayer(), 0);
}

TEST_F(SectionSource, ItsSectionsFollowTheLinesAndGoWithItsErase) {
  // The farther line is made first, so creation order and station order differ and the order check
  // below means something.
  const ZcDbObjectId far = MakeLine(80), near = MakeLine(20), bare = MakeLine(50);
  std::vector<ZcDbObjectId> sections;
  const ZcDbObjectId sourceId = MakeSource({far, near}, &sections);
  {
    Opened<KxDbCrossSectionSource> source(sourceId);
    ZcDbObjectIdArray ids;
    // The answer 1 says that sections were found; it is not their count, which is 2.
    EXPECT_EQ(source->getSectionObjectIdArray(ids, 1), 1);
    ASSERT_EQ(ids.length(), 2);
    EXPECT_EQ(ids[0], sections[1]);  // station 20 first
    EXPECT_EQ(ids[1], sections[0]);
  }
  {
    Opened<KxDbSections> c(containerId);
    EXPECT_EQ(c->sourceCount(), 1);
  }
  // A section on a locked layer refuses the erase before anything changes.
  ZcDbLayerTable* table = nullptr;
  ASSERT_EQ(db->getLayerTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* layer = new ZcDbLayerTableRecord();
  layer->setName(L"Закрытый");
  layer->setIsLocked(true);
  ZcDbObjectId layerId;
  ASSERT_EQ(table->add(layerId, layer), Zcad::eOk);
  // The record and the table are closed by hand, as both are opened for write again or used by
  // later steps through the database.
  layer->close();
  table->close();
  {
    Opened<KxDbCrossSection> s(sections[0], ZcDb::kForWrite);
    // Only one of the two sections goes to the locked layer, and that is enough to refuse the
    // whole erase.
    ASSERT_EQ(s->setLayer(layerId), Zcad::eOk);
  }
  {
    Opened<KxDbCrossSectionSource> source(sourceId, ZcDb::kForWrite);
    EXPECT_EQ(static_cast<int>(source->erase()), 87);
  }
  EXPECT_FALSE(sourceId.isErased());
  {
    Opened<ZcDbLayerTableRecord> unlocked(layerId, ZcDb::kForWrite);
    unlocked->setIsLocked(false);
  }
  {
    Opened<KxDbCrossSectionSource> source(sourceId, ZcDb::kForWrite);
    ASSERT_EQ(source->erase(), Zcad::eOk);
  }
  // The second erase succeeds once the layer is unlocked and takes both sections along.
  for (const ZcDbObjectId& id : sections) EXPECT_TRUE(id.isErased());
  {
    Opened<KxDbSections> c(containerId);
    EXPECT_EQ(c->sourceCount(), 0);
  }
  // Unerased, the source is listed in its container again.
  {
    // The last argument lets an erased object be opened, without which it could not be unerased.
    Opened<KxDbCrossSectionSource> source(sourceId, ZcDb::kForWrite, true);
    ASSERT_EQ(source->erase(false), Zcad::eOk);
  }
  EXPECT_FALSE(sourceId.isErased());
  {
    Opened<KxDbSections> c(containerId);
    ASSERT_EQ(c->sourceCount(), 1);
    EXPECT_EQ(c->sourceAt(0), sourceId);
  }
  {
    Opened<KxDbCrossSectionSource> source(sourceId, ZcDb::kForWrite);
    // Erased once more so that the container is empty again and the final count of 1 can only come
    // from the next source.
    ASSERT_EQ(source->erase(), Zcad::eOk);
  }
  // Erased by its own container: the base erase only.
  const ZcDbObjectId other = MakeSource({bare}, &sections);
  {
    Opened<KxDbSections> c(containerId, ZcDb::kForWrite);
    Opened<KxDbCrossSectionSource> source(other, ZcDb::kForWrite);
    // With the container named as the one erasing, the source neither erases its sections nor
    // takes itself off the container's list.
    source->setParentForErase(c.object);
    ASSERT_EQ(source->erase(), Zcad::eOk);
    // Dropped while the container is still open: c was declared first and so closes last.
    source->resetParentForErase();
  }
  EXPECT_FALSE(sections.back().isErased());
  Opened<KxDbSections> c(containerId);
  EXPECT_EQ(c->sourceCount(), 1);
}

TEST(SectionSourceRecord, EveryVersionReadsWhatItHoldsAndCutRecordsKeepWhatCameBefore) {
  KxDbCrossSectionSource source;
  source.setName(CString(L"Земля"));
  source.setSourceNumber(3);
  source.setSourceType(KxSc::kSourceRedSection);
  CStringArray codes;
  codes.Add(CString(L"Верх"));
  codes.Add(CString(L"Низ"));
  source.setLinkCodeArray(codes);
  source.setOutBorderMode(-3, 95.5);
  source.setRoundElevation(1, KxSt::kPrecision3);
  source.setIsCleanupByGrade(1);
  source.setCleanupOffsetValue(0.75);
  source.setBlackSourceName(CString(L"Рельеф"));
  source.setSectionShowTooltip(1);
  const auto good = kxp::testing::filedBytes(source);
  KxDbCrossSectionSource back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, good), Zcad::eOk);
  // Comparing the bytes filed again covers every filed field, including those not checked by name
  // below.
  EXPECT_EQ(kxp::testing::filedBytes(back), good);
  EXPECT_EQ(back.name(), CString(L"Земля"));
  EXPECT_EQ(back.outBorderMode(), -3);
  ASSERT_EQ(back.linkCodes().GetSize(), 2);
  EXPECT_EQ(back.linkCodes()[1], CString(L"Низ"));
  KxDbCrossSectionSource copy(back);
  EXPECT_EQ(kxp::testing::filedBytes(copy), good);

  // A version-1 record keeps the later fields of the object read into.
  auto record = [&](std::uint32_t version) {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, nullptr);
    // The base class part comes first in a record, ahead of the source's own version number.
    source.KxDbStyleEntity::dwgOutFields(&f);
    f.writeUInt32(version);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(7);
    f.writeString(CString(L"Старый"));
    f.writeInt32(1);
    f.writeBoolean(1);
    f.writeString(CString(L"Рельеф"));
    for (int flag : {0, 1, 1}) f.writeBoolean(flag);
    f.writeInt8(0);
    f.writeDouble(0);
    f.writeBoolean(0);
    f.writeInt8(2);
    f.writeInt32(0);
    f.writeInt32(0);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    // The layer is the last field of a version-1 record. The body is the same for each version
    // passed in; only the number written above changes.
    f.writeString(CString(L"Слой"));
    return f.buffer();
  };
  KxDbCrossSectionSource older;
  older.setBlackSourceName(CString(L"прежний"));
  older.setCleanupGradeValue(0.3);
  ASSERT_EQ(kxp::testing::readBytesInto(older, record(1)), Zcad::eOk);
  EXPECT_EQ(older.name(), CString(L"Старый"));
  EXPECT_EQ(older.sourceNumber(), 7);
  EXPECT_EQ(older.sectionLayer(), CString(L"Слой"));
  EXPECT_EQ(older.blackSourceName(), CString(L"прежний"));
  EXPECT_DOUBLE_EQ(older.cleanupGradeValue(), 0.3);
  // A newer record: 301 after the base, the own fields untouched.
  KxDbCrossSectionSource refused;
  // Version 5 is refused once its number is read, so the 7 and the layer that follow in the record
  // never reach the object.
  EXPECT_EQ(kxp::testing::readBytesInto(refused, record(5)), Zcad::eMakeMeProxy);
  EXPECT_EQ(refused.sourceNumber(), -1);
  EXPECT_EQ(refused.sectionLayer(), CString());
  // A version-4 record that breaks off after the layer keeps what came
  // before the break and the later fields of the object read into.
  KxDbCrossSectionSource cut;
  cut.setBlackSourceName(CString(L"прежний"));
  // The record claims version 4 but ends where version 1 does, so the read runs out of data after
  // the layer and must report it.
  EXPECT_NE(kxp::testing::readBytesInto(cut, record(4)), Zcad::eOk);
  EXPECT_EQ(cut.name(), CString(L"Старый"));
  EXPECT_EQ(cut.sourceNumber(), 7);
  EXPECT_EQ(cut.sourceType(), KxSc::kSourceRelief);
  EXPECT_EQ(cut.sectionLayer(), CString(L"Слой"));
  EXPECT_EQ(cut.blackSourceName(), CString(L"прежний"));
  // Any kind is stored as filed.
  source.setSourceType(static_cast<KxSc::SectionSourceType>(5));
  KxDbCrossSectionSource fifth;
  ASSERT_EQ(kxp::testing::readBytesInto(fifth, kxp::testing::filedBytes(source)), Zcad::eOk);
  // The kind is not checked against a list on reading, so 5 comes back unchanged.
  EXPECT_EQ(static_cast<int>(fifth.sourceType()), 5);

  // Damaged records come back with a status and never bring the host down.
  const auto [ok, bad] = kxp::testing::mutateRecord(good, 3000, 586556u, [](const std::vector<std::uint8_t>& b) {
    // A fresh target for each damaged record keeps one failed read from influencing the next.
    KxDbCrossSectionSource target;
    return kxp::testing::readBytesInto(target, b);
  });
  // At least one change must really be rejected, otherwise the damage would prove nothing; how
  // many are still accepted is left open.
  EXPECT_GT(bad, 0);
  EXPECT_GT(ok + bad, 3000);
}

}  // namespace
