// The compute-materials object: the volume formula, its sets and section
// list, the sections it builds over a sample group, erase, and its record in
// every version.
#include "EarthworkTestSupport.h"
#include "KxDbVolumeComputeMaterials.h"
#include "KxDbVolumeMaterialSection.h"
#include "KxDbVolumeMaterialSet.h"
#include "KxVlObjectsApp.h"

#include <KxDbSectionView.h>
#include <KxScExports.h>
#include <db/MemoryDwgFiler.h>
#include <db/testing/RecordTesting.h>
#include <toolkit/KxUtConversion.h>

#include <algorithm>

#include <algorithm>
#include <random>

namespace {

using CM = KxDbVolumeComputeMaterials;

// Mode 0 averages the end areas and mode 1 is the frustum formula, length / 3 * (a + b + sqrt(a *
// b)). Fixed values pin both down, then random ones check how they relate.
TEST(VolumeFormula, WorkedValuesAndProperties) {
  // (10 + 20) / 2 * 5 = 75.
  EXPECT_DOUBLE_EQ(CM::calculateVolume(10, 20, 5, 0), 75.0);
  // 5 / 3 * (0 + 30 + 0) = 50, while averaging would give 75, so this value tells the modes apart.
  EXPECT_DOUBLE_EQ(CM::calculateVolume(0, 30, 5, 1), 50.0);
  EXPECT_DOUBLE_EQ(CM::calculateVolume(10, 10, 5, 1), 50.0);
  // A mode outside 0 and 1 yields exactly 0 rather than falling back to either formula.
  for (int mode : {-1, 2, 7}) EXPECT_EQ(CM::calculateVolume(10, 20, 5, mode), 0.0);
  // The fixed seed repeats the same 200 cases on each run, so a failure can be reproduced.
  std::mt19937 rng(423675u);
  std::uniform_real_distribution<double> area(0.0, 500.0), length(0.1, 50.0);
  for (int i = 0; i < 200; ++i) {
    const double a = area(rng), b = area(rng), l = length(rng);
    // The frustum never exceeds the average of the end areas (AM-GM) and
    // equals it for equal areas; both are linear in the length.
    EXPECT_LE(CM::calculateVolume(a, b, l, 1), CM::calculateVolume(a, b, l, 0) + 1e-9);
    EXPECT_NEAR(CM::calculateVolume(a, a, l, 1), CM::calculateVolume(a, a, l, 0), 1e-9);
    for (int mode : {0, 1})
      EXPECT_NEAR(CM::calculateVolume(a, b, 3.0 * l, mode), 3.0 * CM::calculateVolume(a, b, l, mode), 1e-7);
  }
}

// Covers unique naming on append, lookup and removal by name, and copying. The test does not
// delete the sets it appends, as the object takes them over.
TEST(ComputeMaterials, SetsAndSectionList) {
  CM object;
  auto makeSet = [](const wchar_t* name) {
    auto* set = new KxDbVolumeMaterialSet();
    set->setName(CString(name));
    return set;
  };
  // The return value is the index of the appended set. A taken name gets the first free number, so
  // the second set becomes number 1 and the fourth number 2. The comparison respects case, which
  // lets the upper-case name stay as it is.
  EXPECT_EQ(object.materialSetAppend(makeSet(L"Набор")), 0);
  EXPECT_EQ(object.materialSetAppend(makeSet(L"Набор")), 1);
  EXPECT_EQ(object.materialSetAppend(makeSet(L"НАБОР")), 2);
  EXPECT_EQ(object.materialSetAppend(makeSet(L"Набор")), 3);
  EXPECT_STREQ(object.materialSetAt(1)->name().GetString(), L"Набор (1)");
  EXPECT_STREQ(object.materialSetAt(2)->name().GetString(), L"НАБОР");
  EXPECT_STREQ(object.materialSetAt(3)->name().GetString(), L"Набор (2)");
  // Lookup by name respects case, unlike the removal that follows: the same lower-case spelling
  // finds nothing here and removes a set there.
  EXPECT_EQ(object.materialSetAt(CString(L"набор")), nullptr);
  object.materialSetRemoveAt(CString(L"набор"));  // ignoring case: the first
  EXPECT_EQ(object.materialSetCount(), 3);
  // The set at index 0 is gone and the rest have moved down by one, keeping their numbered names.
  EXPECT_STREQ(object.materialSetAt(0)->name().GetString(), L"Набор (1)");

  CM copy;
  copy = object;
  // Renaming a set in the copy must not show in the original, which proves that assignment clones
  // the sets instead of sharing them.
  copy.materialSetAt(0)->setName(CString(L"Другой"));
  EXPECT_STREQ(object.materialSetAt(0)->name().GetString(), L"Набор (1)");
}

// Provides an alignment with four sample lines in one group, and helpers that build objects and
// read back their lists. Tests that check areas add the cross sections themselves.
class ComputeMaterialsDrawing : public vltest::Drawing {
protected:
  // The order matters: the lines need the alignment, and the group is made from the finished
  // lines.
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
    for (double station : {20.0, 40.0, 60.0, 80.0}) lines.push_back(MakeLine(station));
    groupId = MakeGroup(lines);
  }
  // Sets of the given numbers of materials, each of type 0 with a criterion
  // between the cross sections "Низ" and "Верх".
  KxDbVolumeComputeMaterials* NewObject(std::initializer_list<int> materials, const wchar_t* name = L"Объёмы") {
    // The object comes back as a raw pointer outside the database; AppendObject() then hands it
    // over. The list {2, 3} gives set 1 with two materials and set 2 with three, the numbering of
    // materials starting again in each set.
    auto* object = new KxDbVolumeComputeMaterials();
    object->setName(CString(name));
    object->setAlignmentId(alignmentId);
    int s = 0;
    for (int count : materials) {
      auto* set = new KxDbVolumeMaterialSet();
      set->setName(CString(L"Набор ") + kxutIntToStr(++s, 0));
      for (int m = 0; m < count; ++m) {
        KxRsVolumeMaterial* material = set->materialAppend(CString(L"М") + kxutIntToStr(m + 1, 0));
        KxRsVolumeMaterialCriteria* c = material->addCriteria(CString(L"К"));
        KxRsVolumeMaterialCriteria::Data d;
        d.value = L"Низ";
        d.type = KxRsVolumeMaterialCriteria::kDataSection;
        // The first data item keeps the default boundary and serves as the bottom. The same
        // variable is then reused for the top, so its type carries over and just the value and
        // boundary change.
        c->addData(d);
        d.value = L"Верх";
        d.boundary = 1;
        c->addData(d);
      }
      object->materialSetAppend(set);
    }
    return object;
  }
  // Appending also builds the sections over the group, so cross sections that should count in the
  // areas must exist before this call.
  ZcDbObjectId AppendObject(KxDbVolumeComputeMaterials* object, const ZcDbObjectId& group) {
    return kxvlObjectManager()->kxdbAppendComputeMaterial(object, group, db);
  }
  // The ids are copied out, so the object is no longer open when the caller goes on to erase or
  // rebuild.
  std::vector<ZcDbObjectId> SectionsOf(const ZcDbObjectId& id) {
    ZcDbObjectIdArray ids;
    Opened<CM> object(id);
    object->getVolumeSections(ids);
    return std::vector<ZcDbObjectId>(ids.begin(), ids.end());
  }
  std::vector<ZcDbObjectId> SectionsOfLine(const ZcDbObjectId& line) {
    Opened<KxDbSampleLine> open(line);
    std::vector<ZcDbObjectId> ids;
    for (int i = 0; i < open->volumeSectionCount(); ++i) ids.push_back(open->volumeSectionAt(i));
    return ids;
  }
  // The last argument of the open call admits erased objects, without which an erased one could
  // not be inspected. An id that cannot be opened at all also answers false.
  bool IsErased(const ZcDbObjectId& id) {
    ZcDbObject* object = nullptr;
    if (zcdbOpenObject(object, id, ZcDb::kForRead, true) != Zcad::eOk) return false;
    const bool erased = object->isErased();
    object->close();
    return erased;
  }

  std::vector<ZcDbObjectId> lines;
  ZcDbObjectId groupId;
};

// Five materials on four lines make 20 sections. The list runs by set, then by material, then by
// line, and the nested loops below walk it in that order with one running index.
TEST_F(ComputeMaterialsDrawing, BuildsOneSectionPerSetMaterialAndLineInOrder) {
  for (const ZcDbObjectId& line : lines) {
    MakeSection(line, {{-10, 100}, {10, 100}}, L"Низ");
    MakeSection(line, {{-10, 101}, {10, 101}}, L"Верх");
  }
  const ZcDbObjectId id = AppendObject(NewObject({2, 3}), groupId);
  const std::vector<ZcDbObjectId> sections = SectionsOf(id);
  ASSERT_EQ(sections.size(), 20u);
  int k = 0;
  for (int set = 1; set <= 2; ++set)
    for (int m = 1; m <= (set == 1 ? 2 : 3); ++m)
      for (const ZcDbObjectId& line : lines) {
        Opened<KxDbVolumeMaterialSection> section(sections[static_cast<std::size_t>(k++)]);
        EXPECT_EQ(section->sampleLineId(), line);
        // Both links are checked, since the section later finds its material and its geometry
        // through them.
        EXPECT_EQ(section->materialDataId(), id);
        EXPECT_STREQ(section->materialSetName().GetString(), (CString(L"Набор ") + kxutIntToStr(set, 0)).GetString());
        EXPECT_STREQ(section->materialName().GetString(), (CString(L"М") + kxutIntToStr(m, 0)).GetString());
        // The section's own name is expected to repeat that of its material.
        EXPECT_STREQ(section->name().GetString(), section->materialName().GetString());
        double first = 0, second = 0;
        section->getArea(first, second, 0);
        EXPECT_NEAR(first, 20.0, 1e-9);  // 20 wide, 1 high
      }
  // From the line's side the same 20 sections appear as five on each of four lines.
  for (const ZcDbObjectId& line : lines) EXPECT_EQ(SectionsOfLine(line).size(), 5u);
  Opened<KxDbAlignment> alignment(alignmentId);
  // Building also records the object on its alignment; the erase test below relies on this link.
  EXPECT_EQ(alignment->materialDataId(), id);
}

TEST_F(ComputeMaterialsDrawing, BuildingErasesTheSectionsOfAnotherObjectToo) {
  // No cross sections exist in this test. Sections are still created, one for each material and
  // line, so 1 * 4 here and 2 * 4 for the second object, though they hold no polygons.
  const ZcDbObjectId other = AppendObject(NewObject({1}, L"Другие"), groupId);
  const std::vector<ZcDbObjectId> otherSections = SectionsOf(other);
  ASSERT_EQ(otherSections.size(), 4u);
  // Building a second object on the same alignment clears every material
  // section of its sample lines; each section of the other object, erased
  // on its own, leaves that object's list.
  const ZcDbObjectId id = AppendObject(NewObject({2}), groupId);
  for (const ZcDbObjectId& s : otherSections) EXPECT_TRUE(IsErased(s));
  EXPECT_TRUE(SectionsOf(other).empty());
  const std::vector<ZcDbObjectId> firstBuild = SectionsOf(id);
  ASSERT_EQ(firstBuild.size(), 8u);
  // A rebuild replaces the object's own sections; each line lists the new ones only.
  {
    // The inner scope ends the write access before SectionsOf() opens the same object for reading.
    Opened<CM> object(id, ZcDb::kForWrite);
    object->create(groupId);
  }
  for (const ZcDbObjectId& s : firstBuild) EXPECT_TRUE(IsErased(s));
  const std::vector<ZcDbObjectId> rebuilt = SectionsOf(id);
  ASSERT_EQ(rebuilt.size(), 8u);
  for (const ZcDbObjectId& line : lines) {
    const std::vector<ZcDbObjectId> listed = SectionsOfLine(line);
    // Two materials mean two sections on a line. A count of 4 would show that the previous build
    // had stayed listed.
    EXPECT_EQ(listed.size(), 2u);
    for (const ZcDbObjectId& s : listed) EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), s), rebuilt.end());
  }
}

// Rebuilding over an erased group still clears the previous sections and then creates none, so the
// object does not keep results for lines it can no longer reach.
TEST_F(ComputeMaterialsDrawing, AGoneSampleGroupLeavesNoSections) {
  const ZcDbObjectId id = AppendObject(NewObject({1}), groupId);
  const std::vector<ZcDbObjectId> built = SectionsOf(id);
  ASSERT_EQ(built.size(), 4u);
  {
    Opened<KxDbSampleGroup> group(groupId, ZcDb::kForWrite);
    group->erase();
  }
  {
    Opened<CM> object(id, ZcDb::kForWrite);
    // The id is still a valid value; it is the group behind it that can no longer be opened
    // normally.
    object->create(groupId);
  }
  EXPECT_TRUE(SectionsOf(id).empty());
  for (const ZcDbObjectId& s : built) EXPECT_TRUE(IsErased(s));
}

// Erasing the object takes its sections with it and clears the alignment's link. Restoring it
// brings back the sections, but the link has to be set again by someone else.
TEST_F(ComputeMaterialsDrawing, EraseTakesTheSectionsAndUneraseGivesThemBackButNotTheLink) {
  const ZcDbObjectId id = AppendObject(NewObject({1}), groupId);
  const std::vector<ZcDbObjectId> built = SectionsOf(id);
  {
    Opened<CM> object(id, ZcDb::kForWrite);
    ASSERT_EQ(object->erase(true), Zcad::eOk);
  }
  for (const ZcDbObjectId& s : built) EXPECT_TRUE(IsErased(s));
  EXPECT_TRUE(Opened<KxDbAlignment>(alignmentId)->materialDataId().isNull());
  {
    // The third argument opens the object although it is erased, which is needed before
    // erase(false) can restore it.
    Opened<CM> object(id, ZcDb::kForWrite, true);
    ASSERT_EQ(object->erase(false), Zcad::eOk);
  }
  for (const ZcDbObjectId& s : built) EXPECT_FALSE(IsErased(s));
  // Equal lists, order included, show that the object kept its ids while erasing its sections. The
  // section's subErase() allows for this by returning early when its parent is the
  // compute-materials object.
  EXPECT_EQ(SectionsOf(id), built);
  EXPECT_TRUE(Opened<KxDbAlignment>(alignmentId)->materialDataId().isNull());
}

// The record as the format lays it out, in a version, with the given
// contents.
std::vector<std::uint8_t> CmRecord(ZcDbDatabase* db, std::uint32_t version, const ZcDbObjectId& alignment, int mode,
                                   const KxDbVolumeMaterialSet* set, const ZcDbObjectId& group,
                                   const std::vector<ZcDbObjectId>& sections) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  CM base;
  base.setName(CString(L"Объёмы"));
  // The qualified call writes the base part alone; the object's own fields are then laid out by
  // hand, independently of the code under test.
  base.KxDbStyleObject::dwgOutFields(&f);
  f.writeInt32(static_cast<std::int32_t>(version));
  // Versions add to one another: 0 has no own fields, 1 brings the alignment, mode and sets, 2 the
  // sample group and 3 the section list. A version above 3 produces the version 3 layout under a
  // higher number.
  if (version >= 1) {
    f.writeHardPointerId(ZcDbHardPointerId(alignment));
    f.writeInt32(mode);
    f.writeUInt32(set != nullptr ? 1u : 0u);
    if (set != nullptr) set->dwgOutFields(&f);
  }
  if (version >= 2) f.writeHardPointerId(ZcDbHardPointerId(group));
  if (version >= 3) {
    f.writeUInt32(static_cast<std::uint32_t>(sections.size()));
    for (const ZcDbObjectId& id : sections) f.writeHardPointerId(ZcDbHardPointerId(id));
  }
  return f.buffer();
}

// Checks the written bytes against the hand-built layout, then reads versions 0 to 3, a later
// version, a shortened record and damaged ones.
TEST_F(ComputeMaterialsDrawing, RecordsOfEveryVersion) {
  KxDbVolumeMaterialSet set;
  set.setName(CString(L"Набор"));
  // 1.25 is exact in binary, so the value read back can be compared for equality.
  set.materialAppend(CString(L"Выемка"))->setCoeffCut(1.25);
  // A second group, different from the one in the record, shows whether a group came from the
  // record or was there before.
  const ZcDbObjectId group2 = MakeGroup({lines[0]});
  // What the object writes is the version-3 layout.
  CM written;
  written.setName(CString(L"Объёмы"));
  written.create(groupId);  // without an alignment: stores the group only
  written.setAlignmentId(alignmentId);
  written.setCalculationMode(KxVl::kCalculationFrustum);
  // The object takes over what is appended, so it gets a clone; the local set is still needed to
  // build the expected records.
  written.materialSetAppend(static_cast<KxDbVolumeMaterialSet*>(set.clone()));
  // The list stores ids without regard to what they name, so the sample lines' ids serve well
  // enough here.
  for (const ZcDbObjectId& line : lines) written.volumeSectionAppend(line);
  // The first line is appended twice, yet the expected record lists four ids: an id already
  // present is not added again.
  written.volumeSectionAppend(lines[0]);
  const std::vector<ZcDbObjectId> listed(lines.begin(), lines.end());
  EXPECT_EQ(kxp::testing::filedBytes(written, ZcDb::kCopyFiler, db),
            CmRecord(db, 3, alignmentId, 1, &set, groupId, listed));

  // Each target starts with its own group and one listed id, so fields that a record does not
  // carry can be recognised by these earlier values.
  auto target = [&] {
    auto object = std::make_unique<CM>();
    object->create(group2);
    object->volumeSectionAppend(alignmentId);
    return object;
  };
  for (std::uint32_t version = 0; version <= 3; ++version) {
    SCOPED_TRACE(version);
    auto read = target();
    ASSERT_EQ(kxp::testing::readBytesInto(*read, CmRecord(db, version, alignmentId, 1, &set, groupId, listed),
                                          ZcDb::kCopyFiler, db),
              Zcad::eOk);
    EXPECT_STREQ(read->name().GetString(), L"Объёмы");
    // Version 0 has no alignment, and the target never had one, so the id stays null.
    EXPECT_EQ(read->alignmentId(), version >= 1 ? alignmentId : ZcDbObjectId::kNull);
    EXPECT_EQ(read->calculationMode(), version >= 1 ? KxVl::kCalculationFrustum : KxVl::kCalculationAverageEndArea);
    EXPECT_EQ(read->materialSetCount(), version >= 1 ? 1 : 0);
    if (version >= 1) {
      EXPECT_EQ(read->materialSetAt(0)->materialAt(0)->coeffCut(), 1.25);
    }
    // Filed again it names the sample group read (or the one it had).
    const std::vector<ZcDbObjectId> held = version >= 3 ? listed : std::vector<ZcDbObjectId>{alignmentId};
    EXPECT_EQ(kxp::testing::filedBytes(*read, ZcDb::kCopyFiler, db),
              CmRecord(db, 3, read->alignmentId(), read->calculationMode(), version >= 1 ? &set : nullptr,
                       version >= 2 ? groupId : group2, held));
    EXPECT_EQ(read->volumeSectionCount(), version >= 3 ? 4 : 1);
  }
  // A later version is refused before any field of the object's own.
  auto kept = target();
  // The refusal must come before any field is assigned. The checks below therefore expect a null
  // alignment, no sets, the second group and the one id the target began with.
  EXPECT_EQ(kxp::testing::readBytesInto(*kept, CmRecord(db, 4, alignmentId, 1, &set, groupId, listed),
                                        ZcDb::kCopyFiler, db),
            Zcad::eMakeMeProxy);
  EXPECT_EQ(kept->alignmentId(), ZcDbObjectId::kNull);
  EXPECT_EQ(kept->materialSetCount(), 0);
  EXPECT_EQ(kxp::testing::filedBytes(*kept, ZcDb::kCopyFiler, db),
            CmRecord(db, 3, ZcDbObjectId::kNull, kept->calculationMode(), nullptr, group2, {alignmentId}));
  EXPECT_EQ(kept->volumeSectionCount(), 1);

  // A record cut short in its section list keeps what was read before: the
  // alignment, mode, sets and sample group are the record's.
  const auto good = kxp::testing::filedBytes(written, ZcDb::kCopyFiler, db);
  auto cut = good;
  // The section list is the last part of the record, so losing two bytes damages its end and
  // nothing before it.
  cut.resize(good.size() - 2);
  auto partial = target();
  EXPECT_NE(kxp::testing::readBytesInto(*partial, cut, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(partial->alignmentId(), alignmentId);
  EXPECT_EQ(partial->materialSetCount(), 1);
  // Filed again, everything up to the section list is the record's.
  std::vector<std::uint8_t> upToSections = CmRecord(db, 3, alignmentId, 1, &set, groupId, {});
  // The last four bytes are the section count. They are left out of the comparison, because the
  // list after a failed read is not fixed by this test.
  upToSections.resize(upToSections.size() - 4);
  const auto again = kxp::testing::filedBytes(*partial, ZcDb::kCopyFiler, db);
  // std::equal reads as many bytes from the second buffer as the first one has, so the length is
  // checked beforehand.
  ASSERT_GE(again.size(), upToSections.size());
  EXPECT_TRUE(std::equal(upToSections.begin(), upToSections.end(), again.begin()));

  // Damaged records: refused with a status, never read past their end.
  const auto [ok, refused] =
      kxp::testing::mutateRecord(good, 300, 423675u, [&](const std::vector<std::uint8_t>& bytes) {
        // A fresh target for each damaged record keeps the leftovers of one read from influencing
        // the next.
        auto probe = target();
        return kxp::testing::readBytesInto(*probe, bytes, ZcDb::kCopyFiler, db);
      });
  EXPECT_GT(refused, static_cast<int>(good.size()) / 2);
  // Some damage changes a value without breaking the layout, so a number of the records should
  // still read successfully.
  EXPECT_GT(ok, 0);
}

}  // namespace

namespace {

// The reactor: a changed cross section recalculates the sections of its line
// while the sections module's switch allows it, and only then.
TEST_F(ComputeMaterialsDrawing, AChangedCrossSectionRecalculatesItsLine) {
  // The ids of the top cross sections are kept so that single lines can be changed after the
  // build.
  std::vector<ZcDbObjectId> tops;
  for (const ZcDbObjectId& line : lines) {
    MakeSection(line, {{-10, 100}, {10, 100}}, L"Низ");
    tops.push_back(MakeSection(line, {{-10, 101}, {10, 101}}, L"Верх"));
  }
  const ZcDbObjectId id = AppendObject(NewObject({1}), groupId);
  const std::vector<ZcDbObjectId> sections = SectionsOf(id);
  ASSERT_EQ(sections.size(), 4u);
  auto areaOf = [&](std::size_t i) {
    double a = 0, b = 0;
    Opened<KxDbVolumeMaterialSection>(sections[i])->getArea(a, b, 0);
    return a;
  };
  // Replaces the right end point of one top line. Going from 101 on the left to 103 on the right,
  // it stands 1 to 3 above the bottom, 2 on average, which over a width of 20 makes 40.
  auto raise = [&](std::size_t i, double elevation) {
    Opened<KxDbCrossSection> top(tops[i], ZcDb::kForWrite);
    top->pointRemoveAt(1);
    top->pointAppend(10, elevation);
  };
  // With the switch off the change goes unnoticed, so the section keeps its 20 although its cross
  // section now encloses 40.
  kxscSetSectionRactorActive(0);
  raise(1, 103);  // a triangle 1..3 high: area 40
  kxscSetSectionRactorActive(1);
  EXPECT_NEAR(areaOf(1), 20.0, 1e-9);
  raise(2, 103);
  EXPECT_NEAR(areaOf(2), 40.0, 1e-9);
  EXPECT_NEAR(areaOf(1), 20.0, 1e-9);  // no catching up
  EXPECT_NEAR(areaOf(0), 20.0, 1e-9);

  // A changed section view of a line only redraws its sections: a stale
  // area stays stale.
  kxscSetSectionRactorActive(0);
  raise(3, 103);
  kxscSetSectionRactorActive(1);
  auto* view = new KxDbSectionView();
  view->setSampleLineId(lines[3]);
  view->setLeftOffset(-20);
  view->setRightOffset(20);
  view->setElevationRange(90, 110);
  const ZcDbObjectId viewId = Append(view);
  Opened<KxDbSampleLine>(lines[3], ZcDb::kForWrite)->viewAppend(viewId);
  // If the view switch were off, the final check would pass without the view's reactor having run
  // at all, so the test stops here in that case.
  ASSERT_NE(kxscIsViewRactorActive(), 0);
  // Moving the view is the change that notifies. It does not alter any cross section, so the area
  // must remain as stored.
  Opened<KxDbSectionView>(viewId, ZcDb::kForWrite)->setPosition(ZcGePoint3d(50, 0, 0));
  EXPECT_NEAR(areaOf(3), 20.0, 1e-9);
}

}  // namespace
