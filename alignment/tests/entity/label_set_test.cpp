// The alignment label set: its generator list rules, aliases, copies, the
// default set, and its record of every version.
#include "KxAgExports.h"
#include "KxAgGeneratorInternal.h"
#include "KxAgStyleManager.h"
#include "KxDbAlignment.h"
#include "KxDbAlignmentLabel.h"
#include "KxDbAlignmentLabelSet.h"
#include "KxRsAlignmentLabel.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxDbLabelSet.h>
#include <appearance/KxDbLabelStyle.h>
#include <appearance/KxStFeatureData.h>
#include <appearance/KxDbTreeNode.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Xrecord.h>
#include <rx/testing/AbortCapture.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Gen = KxRsAlignmentGenerator;
constexpr double kPiHalfForLabels = 1.5707963267948966;

Gen* NewGen(Gen::GeneratorType type) {
  auto* g = new Gen(nullptr);
  g->setGeneratorType(type);
  return g;
}

std::vector<int> Types(const KxDbAlignmentLabelSet& set) {
  std::vector<int> types;
  for (int i = 0; i < set.count(); ++i) types.push_back(set.at(i)->generatorType());
  return types;
}

class AlignmentLabelSet : public agkit::ModuleFixture {};

}  // namespace

TEST_F(AlignmentLabelSet, MinorGeneratorsFollowAMajorOne) {
  KxDbAlignmentLabelSet set;
  std::unique_ptr<Gen> orphan(NewGen(Gen::kMinorStations));
  EXPECT_EQ(set.append(orphan.get()), 0);  // refused: the caller keeps it
  EXPECT_EQ(set.count(), 0);
  // Made and refused: returned to the caller, outside the set.
  std::unique_ptr<Gen> refused(set.append(Gen::kMinorStations, ZcDbObjectId::kNull));
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->ownerLabelSet(), nullptr);
  EXPECT_EQ(set.count(), 0);

  Gen* major = set.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  ASSERT_NE(major, nullptr);
  EXPECT_EQ(major->ownerLabelSet(), &set);
  Gen* minor = set.append(Gen::kMinorStations, ZcDbObjectId::kNull);
  ASSERT_NE(minor, nullptr);
  EXPECT_EQ(KxAgGeneratorPass::parent(*minor), major);
  // Inserted at the front a minor goes in without a parent.
  Gen* front = NewGen(Gen::kMinorStations);
  set.insertAt(0, front);
  EXPECT_EQ(set.at(0), front);
  EXPECT_EQ(KxAgGeneratorPass::parent(*front), nullptr);
  EXPECT_EQ(set.count(), 3);
  // Indexes are checked.
  EXPECT_EQ(set.at(3), nullptr);
  EXPECT_EQ(set.at(-1), nullptr);
  set.removeAt(7);
  EXPECT_EQ(set.count(), 3);
  EXPECT_EQ(set.labelAt(0), ZcDbObjectId::kNull);
  EXPECT_EQ(major->minorCount(), 0);
}

// Null arguments are refused without touching anything: each of these
// calls would read through the null pointer. An insert index outside the
// list goes to the nearest end instead of writing outside the array.
TEST_F(AlignmentLabelSet, NullArgumentsAndStrayInsertIndexesAreHarmless) {
  KxDbAlignmentLabelSet set;
  EXPECT_EQ(set.append(static_cast<Gen*>(nullptr)), 0);
  set.insertAt(0, nullptr);
  EXPECT_EQ(set.count(), 0);
  set.generateLabel(nullptr, nullptr, nullptr);
  KxDbAlignmentLabelSet::connectToLabelStylePI(nullptr);
  KxDbAlignmentLabelSet::connectToLabelStyleBreak(nullptr);
  Gen generator(nullptr);
  generator.connectToLabelStyle(nullptr);

  Gen* major = set.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  Gen* before = NewGen(Gen::kPIs);
  Gen* after = NewGen(Gen::kMinorStations);
  set.insertAt(-5, before);
  set.insertAt(99, after);
  ASSERT_EQ(set.count(), 3);
  EXPECT_EQ(set.at(0), before);
  EXPECT_EQ(set.at(1), major);
  EXPECT_EQ(set.at(2), after);
  EXPECT_EQ(KxAgGeneratorPass::parent(*after), major);
}

TEST_F(AlignmentLabelSet, SortOrdersByType) {
  KxDbAlignmentLabelSet set;
  for (Gen::GeneratorType t : {Gen::kPIs, Gen::kStartEnd, Gen::kMajorStations, Gen::kStartEnd})
    ASSERT_EQ(set.append(NewGen(t)), 1);
  set.sort();
  EXPECT_EQ(Types(set), (std::vector<int>{0, 0, 1, 4}));
}

TEST_F(AlignmentLabelSet, AliasRules) {
  agkit::OpenDrawing();
  ZcDbDatabase* db = zcdbHostApplicationServices()->workingDatabase();
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId notAProfile;
  ASSERT_EQ(db->addZcDbObject(notAProfile, rec), Zcad::eOk);
  rec->close();

  KxDbAlignmentLabelSet set;
  struct Case {
    const wchar_t* name;
    int expected;
  } cases[] = {{L"Проект", 1}, {L"Проект", 0}, {L"ПРОЕКТ", 1}, {L"", 0}, {L"Земля", 1}};
  for (const Case& c : cases) EXPECT_EQ(set.aliasAppend(CString(c.name), ZcDbObjectId::kNull), c.expected) << c.name;
  ASSERT_EQ(set.aliasCount(), 3);
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Проект")), 0);  // its own name
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Земля")), 0);   // another's
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"")), 0);
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Ось")), 1);
  EXPECT_EQ(set.aliasNameAt(0), CString(L"Ось"));
  // A profile that is not a styled entity reads as none.
  EXPECT_EQ(set.aliasSetProfileAt(CString(L"Земля"), notAProfile), 1);
  EXPECT_EQ(set.aliasSetProfileAt(CString(L"Нет"), notAProfile), 0);
  EXPECT_TRUE(set.aliasProfileAt(CString(L"Земля")).isNull());
  EXPECT_TRUE(set.aliasProfileAt(2).isNull());
  // The generator resolves its alias through the owner set.
  Gen* g = set.append(Gen::kProfilePVIs, ZcDbObjectId::kNull);
  g->setUseAliasProfile1(1);
  g->setAliasProfile1(CString(L"Нет такого"));
  EXPECT_TRUE(g->profile1Work().isNull());
  set.aliasRemoveAt(9);
  EXPECT_EQ(set.aliasCount(), 3);
  set.aliasRemoveAt(0);
  EXPECT_EQ(set.aliasNameAt(0), CString(L"ПРОЕКТ"));
}

TEST_F(AlignmentLabelSet, LoadKeepsLabelIdsAssignmentCopiesThem) {
  KxDbAlignmentLabelSet style;
  Gen* major = style.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  major->minorAppend(NewGen(Gen::kMinorStations));
  style.aliasAppend(CString(L"A"), ZcDbObjectId::kNull);

  KxDbAlignment alignment;
  KxDbAlignmentLabelSet& own = alignment.labelSet();
  own.labelAppend(ZcDbObjectId::kNull);
  own.labelAppend(ZcDbObjectId::kNull);
  own.load(style);
  EXPECT_EQ(own.labelCount(), 2);
  ASSERT_EQ(own.count(), 1);
  EXPECT_NE(own.at(0), major);  // a deep copy
  EXPECT_EQ(own.at(0)->ownerLabelSet(), &own);
  EXPECT_EQ(own.at(0)->ownerDbObject(), &alignment);
  ASSERT_EQ(own.at(0)->minorCount(), 1);
  EXPECT_EQ(KxAgGeneratorPass::parent(*own.at(0)->minorAt(0)), own.at(0));
  // Minors get the owner object and their major, not the label set.
  EXPECT_EQ(own.at(0)->minorAt(0)->ownerDbObject(), &alignment);
  EXPECT_EQ(own.at(0)->minorAt(0)->ownerLabelSet(), nullptr);
  EXPECT_EQ(own.aliasCount(), 1);

  KxDbAlignmentLabelSet copy;
  copy = own;
  EXPECT_EQ(copy.labelCount(), 2);
  EXPECT_EQ(copy.count(), 1);
}

TEST_F(AlignmentLabelSet, OpenModeChecksGoToTheOwner) {
  // An embedded set checks (and marks) the alignment, never itself.
  KxDbAlignment alignment;
  KxDbAlignmentLabelSet& own = alignment.labelSet();
  const std::uint32_t ownerBefore = alignment.writeSerial();
  const std::uint32_t setBefore = own.writeSerial();
  own.assertReadEnabled();
  own.assertWriteEnabled();
  own.labelAppend(ZcDbObjectId::kNull);
  EXPECT_EQ(alignment.writeSerial(), ownerBefore + 2);
  EXPECT_EQ(own.writeSerial(), setBefore);
  // A label-set style has no owner and checks itself.
  KxDbAlignmentLabelSet style;
  const std::uint32_t styleBefore = style.writeSerial();
  style.assertWriteEnabled(false, false);
  EXPECT_EQ(style.writeSerial(), styleBefore + 1);
}

TEST_F(AlignmentLabelSet, DefaultSetWithAndWithoutStartEndStyle) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  KxAgStyleManager& styles = *kxagStyleManager();
  const ZcDbObjectId folderId = styles.styleRoot(KxAg::kStyleLabelStation, db);
  ASSERT_FALSE(folderId.isNull());
  KxDbAlignmentLabelSet full;
  full.createDefault();
  ASSERT_EQ(Types(full), (std::vector<int>{1, 0}));
  KxDbTreeNode* folder = nullptr;
  ASSERT_EQ(zcdbOpenObject(folder, folderId, ZcDb::kForWrite), Zcad::eOk);
  const ZcDbObjectId standard = folder->at(CString(L"Стандартный"));
  const ZcDbObjectId startEnd = folder->at(CString(L"Начало и Конец"));
  EXPECT_EQ(full.at(0)->styleId(), standard);
  EXPECT_EQ(full.at(1)->styleId(), startEnd);
  // Under its other name it is still found; without it one generator.
  folder->setAtReference(CString(L"Начало & Конец"), startEnd);
  folder->remove(startEnd);  // the first entry holding it
  EXPECT_TRUE(folder->at(CString(L"Начало и Конец")).isNull());
  folder->close();
  KxDbAlignmentLabelSet other;
  other.createDefault();
  ASSERT_EQ(Types(other), (std::vector<int>{1, 0}));
  EXPECT_EQ(other.at(1)->styleId(), startEnd);
  ASSERT_EQ(zcdbOpenObject(folder, folderId, ZcDb::kForWrite), Zcad::eOk);
  folder->remove(startEnd);
  folder->close();
  KxDbAlignmentLabelSet one;
  one.createDefault();
  EXPECT_EQ(Types(one), (std::vector<int>{1}));
  // The default label set style of the drawing carries the generators.
  const ZcDbObjectId setId = styles.styleRoot(KxAg::kStyleLabelSet, db);
  KxDbTreeNode* sets = nullptr;
  ASSERT_EQ(zcdbOpenObject(sets, setId, ZcDb::kForRead), Zcad::eOk);
  KxDbAlignmentLabelSet* standardSet = nullptr;
  ASSERT_EQ(zcdbOpenObject(standardSet, sets->at(CString(L"Стандартный")), ZcDb::kForRead), Zcad::eOk);
  sets->close();
  EXPECT_EQ(Types(*standardSet), (std::vector<int>{1, 0}));
  standardSet->close();
}

// --- records ---

namespace {

// An older record, written field by field from the layout of its version.
std::vector<std::uint8_t> OldSetRecord(std::uint32_t version, int withRecords) {
  kxp::MemoryDwgFiler f;
  KxDbLabelSet base;
  EXPECT_EQ(base.KxDbLabelSet::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  if (version == 0) return f.buffer();
  if (version >= 2)
    for (int i = 0; i < 7; ++i) f.writeInt32(i);
  Gen g(nullptr);
  g.setGeneratorType(Gen::kPIs);
  f.writeInt32(1);
  EXPECT_EQ(g.dwgOutFields(&f), Zcad::eOk);
  if (version < 3) {
    f.writeInt32(withRecords);
    for (int i = 0; i < withRecords; ++i) {
      KxRsAlignmentLabel r(ZcDbObjectId::kNull, i, ZcDbObjectId::kNull);
      EXPECT_EQ(r.dwgOutFields(&f), Zcad::eOk);
    }
  } else {
    f.writeInt32(0);
  }
  if (version >= 2) {
    f.writeInt32(1);
    f.writeString(CString(L"Профиль"));
    f.writeSoftPointerId(ZcDbObjectId::kNull);
  }
  return f.buffer();
}

// The seven flags of a set as its record files them (after the label-set
// part and the version).
std::vector<int> FiledFlags(const KxDbAlignmentLabelSet& set) {
  const std::vector<std::uint8_t> bytes = agkit::Filed(set);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  KxDbLabelSet base;
  EXPECT_EQ(base.KxDbLabelSet::dwgInFields(&in), Zcad::eOk);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  EXPECT_EQ(version, 3u);
  std::vector<int> flags;
  for (int i = 0; i < 7; ++i) {
    std::int32_t v = -1;
    in.readInt32(&v);
    flags.push_back(v);
  }
  return flags;
}

}  // namespace

TEST_F(AlignmentLabelSet, RecordsOfEveryVersion) {
  // Version 3 round trip with nested minors, aliases and label ids.
  KxDbAlignmentLabelSet set;
  Gen* major = set.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  major->setKilometreRatio(5);
  auto* minor = NewGen(Gen::kMinorStations);
  minor->setStep(20.0);
  major->minorAppend(minor);
  set.append(Gen::kPIs, ZcDbObjectId::kNull)->setName(CString(L"ВУ"));
  set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull);
  set.labelAppend(ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = agkit::Filed(set);
  KxDbAlignmentLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(back), bytes);
  ASSERT_EQ(back.count(), 2);
  ASSERT_EQ(back.at(0)->minorCount(), 1);
  EXPECT_EQ(back.at(0)->minorAt(0)->step(), 20.0);
  EXPECT_EQ(KxAgGeneratorPass::parent(*back.at(0)->minorAt(0)), back.at(0));
  EXPECT_EQ(back.at(0)->kilometreRatio(), 5);
  EXPECT_EQ(back.at(1)->name(), CString(L"ВУ"));
  EXPECT_EQ(back.aliasNameAt(0), CString(L"Проект"));
  EXPECT_EQ(back.labelCount(), 1);

  // Version 1: generators and label records; flags and aliases stay. The
  // older records are read without any: records read into a set belong to
  // the load-time conversion, which a set read alone never gets (the
  // conversion tests read them).
  KxDbAlignmentLabelSet v1;
  v1.aliasAppend(CString(L"Своё"), ZcDbObjectId::kNull);
  v1.labelAppend(ZcDbObjectId::kNull);
  ASSERT_EQ(kxp::testing::readBytesInto(v1, OldSetRecord(1, 0)), Zcad::eOk);
  EXPECT_EQ(v1.count(), 1);
  EXPECT_EQ(v1.labelCount(), 0);
  EXPECT_EQ(v1.aliasNameAt(0), CString(L"Своё"));
  EXPECT_EQ(FiledFlags(v1), std::vector<int>(7, 1));

  // Version 2: flags, records and aliases.
  KxDbAlignmentLabelSet v2;
  ASSERT_EQ(kxp::testing::readBytesInto(v2, OldSetRecord(2, 0)), Zcad::eOk);
  EXPECT_EQ(FiledFlags(v2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(v2.aliasNameAt(0), CString(L"Профиль"));
  EXPECT_EQ(v2.at(0)->generatorType(), Gen::kPIs);

  // Version 0 reads nothing; a newer version is refused unchanged.
  KxDbAlignmentLabelSet v0;
  EXPECT_EQ(kxp::testing::readBytesInto(v0, OldSetRecord(0, 0)), Zcad::eOk);
  EXPECT_EQ(v0.count(), 0);
  const std::vector<std::uint8_t> before = agkit::Filed(back);
  EXPECT_EQ(kxp::testing::readBytesInto(back, OldSetRecord(4, 0)), Zcad::eMakeMeProxy);
  EXPECT_EQ(agkit::Filed(back), before);
}

TEST_F(AlignmentLabelSet, DamagedRecordsKeepWhatWasRead) {
  KxDbAlignmentLabelSet set;
  Gen* major = set.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  major->minorAppend(NewGen(Gen::kMinorStations));
  set.append(Gen::kGeometryPoints, ZcDbObjectId::kNull);
  set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull);
  set.labelAppend(ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> good = agkit::Filed(set);

  // Cut inside the alias: generators and label ids are read, the aliases
  // were emptied before the aliases were read.
  KxDbAlignmentLabelSet cut;
  cut.append(Gen::kPIs, ZcDbObjectId::kNull);
  cut.aliasAppend(CString(L"Старое"), ZcDbObjectId::kNull);
  std::vector<std::uint8_t> shorter = good;
  shorter.resize(good.size() - 3);
  EXPECT_NE(kxp::testing::readBytesInto(cut, shorter), Zcad::eOk);
  EXPECT_EQ(Types(cut), (std::vector<int>{Gen::kMajorStations, Gen::kGeometryPoints}));
  EXPECT_EQ(cut.at(0)->minorCount(), 1);
  EXPECT_EQ(cut.labelCount(), 1);
  EXPECT_EQ(cut.aliasCount(), 0);

  // Damaged bytes are read without harm and the good record reads back whole.
  const auto [ok, refused] = agkit::Mutate(good, 300, [&](const std::vector<std::uint8_t>& bytes) {
    KxDbAlignmentLabelSet target;
    target.append(Gen::kPIs, ZcDbObjectId::kNull);
    const Zcad::ErrorStatus es = kxp::testing::readBytesInto(target, bytes);
    EXPECT_EQ(kxp::testing::readBytesInto(target, good), Zcad::eOk);
    EXPECT_EQ(agkit::Filed(target), good);
    return es;
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, 300);
}

namespace {

// A label record of version 1: the label item, then the six first fields.
std::vector<std::uint8_t> OldLabelRecord(std::uint32_t version, std::uint8_t type) {
  kxp::MemoryDwgFiler f;
  KxRsLabel item;
  EXPECT_EQ(item.KxRsLabel::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(version);
  if (version == 0 || version > 2) return f.buffer();
  f.writeInt32(4);
  f.writeUInt8(type);
  f.writePoint2d(ZcGePoint2d(3, 4));
  f.writeBoolean(1);
  f.writeInt32(6);
  f.writeDouble(0.25);
  return f.buffer();
}

}  // namespace

TEST_F(AlignmentLabelSet, LabelRecordsOfEveryVersion) {
  // Version 1 numbered the kinds 36 to 39 for what are now 38, 40, 41, 42.
  const std::pair<int, int> kinds[] = {{36, 38}, {37, 40}, {38, 41}, {39, 42}, {34, 34}};
  for (const auto& [stored, read] : kinds) {
    KxRsAlignmentLabel r;
    ASSERT_EQ(kxp::testing::readBytesInto(r, OldLabelRecord(1, static_cast<std::uint8_t>(stored))), Zcad::eOk);
    EXPECT_EQ(r.type(), read) << stored;
    EXPECT_EQ(r.number(), 4);
    EXPECT_EQ(r.entityNumber(), 6);
    EXPECT_TRUE(agkit::IsUndefined(r.draggedPosition()));  // not in version 1
  }
  KxRsAlignmentLabel pi(ZcDbObjectId::kNull, 3, ZcDbObjectId::kNull);
  pi.setName(CString(L"ВУ"));
  pi.setRotation(kPiHalfForLabels);
  EXPECT_NEAR(pi.direction().x, 0.0, 1e-12);
  EXPECT_NEAR(pi.direction().y, 1.0, 1e-12);
  EXPECT_TRUE(pi.alignment().isNull());
  const std::vector<std::uint8_t> bytes = agkit::Filed(pi);
  KxRsAlignmentLabel back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(agkit::Filed(back), bytes);
  EXPECT_EQ(back.type(), KxAg::kStyleLabelPI);
  EXPECT_EQ(back.indexPI(), 3);
  EXPECT_EQ(back.name(), CString(L"ВУ"));
  // A station/offset label starts dragged to its own position.
  const KxRsAlignmentLabel so(ZcDbObjectId::kNull, ZcGePoint2d(7, 8), 1);
  EXPECT_TRUE(so.draggedPosition().isEqualTo(ZcGePoint2d(7, 8)));
  const std::vector<std::uint8_t> before = agkit::Filed(back);
  EXPECT_EQ(kxp::testing::readBytesInto(back, OldLabelRecord(3, 34)), Zcad::eMakeMeProxy);
  EXPECT_EQ(agkit::Filed(back), before);
  // Cut inside the PI index: the fields before it are read, the index
  // keeps its value.
  std::vector<std::uint8_t> shorter = bytes;
  shorter.resize(bytes.size() - 3);
  KxRsAlignmentLabel cut;
  EXPECT_NE(kxp::testing::readBytesInto(cut, shorter), Zcad::eOk);
  EXPECT_EQ(cut.type(), KxAg::kStyleLabelPI);
  EXPECT_EQ(cut.name(), CString(L"ВУ"));
  EXPECT_NEAR(cut.rotation(), kPiHalfForLabels, 1e-12);
  EXPECT_EQ(cut.indexPI(), -1);
}

// The record names its alignment while that can be opened, also while it
// is open for write; an erased one is named by the null id.
TEST_F(AlignmentLabelSet, LabelRecordNamesOnlyALiveAlignment) {
  agkit::OpenDrawing();
  auto* a = new KxDbAlignment();
  agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
  a->close();
  const KxRsAlignmentLabel record(ZcDbObjectId::kNull, 0, id);
  EXPECT_EQ(record.alignment(), id);
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(record.alignment(), id);
  ASSERT_EQ(a->erase(), Zcad::eOk);
  a->close();
  EXPECT_TRUE(record.alignment().isNull());
}

// Renaming a record to the name it has leaves its owner unmarked; the
// comparison minds case.
TEST_F(AlignmentLabelSet, LabelRecordRenamesOnlyOnChange) {
  KxDbAlignment alignment;
  KxRsAlignmentLabel record(&alignment);
  record.setName(CString(L"Точка"));
  const std::uint32_t before = alignment.writeSerial();
  record.setName(CString(L"Точка"));
  EXPECT_EQ(alignment.writeSerial(), before);
  record.setName(CString(L"ТОЧКА"));
  EXPECT_EQ(alignment.writeSerial(), before + 1);
  EXPECT_EQ(record.name(), CString(L"ТОЧКА"));
}

namespace {
// Opens the connection a drawn label makes to its style.
struct LsConnectingLabel : KxDbAlignmentLabel {
  using KxDbAlignmentLabel::KxDbAlignmentLabel;
  using KxDbAlignmentLabel::connectToLabelStyle;
};
}  // namespace

// The style's own kind picks the vocabulary, whatever kind the label is; a
// style that is no label kind of this module gets nothing.
TEST_F(AlignmentLabelSet, StandaloneLabelTakesItsStylesVocabulary) {
  ZcDbDatabase* db = agkit::OpenDrawing()->database();
  struct Case {
    KxAg::StyleType labelKind;
    KxAg::StyleType styleKind;
    int values;
  };
  const Case cases[] = {
      {KxAg::kStyleLabelTangent, KxAg::kStyleLabelCurve, 38},
      {KxAg::kStyleLabelCurve, KxAg::kStyleLabelTangent, 9},
      {KxAg::kStyleLabelTangent, KxAg::kStyleLabelSpiral, 19},
      {KxAg::kStyleLabelSO, KxAg::kStyleLabelPI, 91},
      {KxAg::kStyleLabelPI, KxAg::kStyleLabelBreak, 7},
      {KxAg::kStyleLabelTangent, KxAg::kStyleLabelStation, 0},
  };
  for (const Case& c : cases) {
    const ZcDbObjectId folderId = kxagStyleManager()->styleRoot(c.styleKind, db);
    KxDbTreeNode* folder = nullptr;
    ASSERT_EQ(zcdbOpenObject(folder, folderId, ZcDb::kForRead), Zcad::eOk);
    const ZcDbObjectId styleId = folder->at(CString(L"Стандартный"));
    folder->close();
    KxDbLabelStyle* style = nullptr;
    ASSERT_EQ(zcdbOpenObject(style, styleId, ZcDb::kForRead), Zcad::eOk);
    LsConnectingLabel label(c.labelKind, styleId, 0, 0.0, ZcDbObjectId::kNull);
    style->disconnectFeatureData();
    label.connectToLabelStyle(style);
    EXPECT_EQ(style->featureData().valueCount(), c.values) << c.labelKind << " " << c.styleKind;
    style->disconnectFeatureData();
    style->close();
  }
}

// Alias indexes outside the list name nothing and change nothing: a rename,
// a read or a new profile there would reach outside the arrays.
TEST_F(AlignmentLabelSet, AliasIndexesOutsideTheListChangeNothing) {
  KxDbAlignmentLabelSet set;
  ASSERT_EQ(set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull), 1);
  const std::vector<std::uint8_t> before = agkit::Filed(set);
  for (int index : {-1, 1, 99}) {
    EXPECT_EQ(set.aliasSetNameAt(index, CString(L"Новое")), 0) << index;
    EXPECT_EQ(set.aliasNameAt(index), CString()) << index;
    EXPECT_TRUE(set.aliasProfileAt(index).isNull()) << index;
    set.aliasSetProfileAt(index, ZcDbObjectId::kNull);
  }
  EXPECT_EQ(agkit::Filed(set), before);
  EXPECT_EQ(set.aliasSetNameAt(0, CString(L"Новое")), 1);
}

// Assigned or loaded from itself a set keeps its generators (deleting its
// own generators first would empty the list it copies from).
TEST_F(AlignmentLabelSet, SelfAssignmentAndSelfLoadKeepTheGenerators) {
  KxDbAlignmentLabelSet set;
  set.append(Gen::kMajorStations, ZcDbObjectId::kNull)->minorAppend(NewGen(Gen::kMinorStations));
  set.append(Gen::kPIs, ZcDbObjectId::kNull);
  set.aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> before = agkit::Filed(set);
  const KxDbAlignmentLabelSet* same = &set;
  set = *same;
  EXPECT_EQ(agkit::Filed(set), before);
  set.load(*same);
  EXPECT_EQ(agkit::Filed(set), before);
  EXPECT_EQ(Types(set), (std::vector<int>{Gen::kMajorStations, Gen::kPIs}));
}

// Assignment and load change the set: a set whose alignment is open only
// for read stops the host, also when it is given itself.
TEST_F(AlignmentLabelSet, SelfAssignmentOfASetOpenForReadStillStops) {
  agkit::OpenDrawing();
  auto* a = new KxDbAlignment();
  agkit::StartAt(a->plan(), ZcGePoint2d(0, 0), 0.0, 100.0);
  a->labelSet().append(Gen::kMajorStations, ZcDbObjectId::kNull);
  ZcDbObjectId id;
  ASSERT_EQ(kxdbAppendEntityWithID(a, id, 1), 0);
  a->close();
  ASSERT_EQ(zcdbOpenObject(a, id, ZcDb::kForRead), Zcad::eOk);
  KxDbAlignmentLabelSet& set = a->labelSet();
  const KxDbAlignmentLabelSet* same = &set;
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { set = *same; }).has_value());
  EXPECT_TRUE(kxp::testing::CaptureAbort([&] { set.load(*same); }).has_value());
  EXPECT_EQ(set.count(), 1);
  a->close();
}

// A record cut inside its second generator keeps that generator with what it
// read (its type came before the cut), after the first one.
TEST_F(AlignmentLabelSet, ACutInsideAGeneratorKeepsIt) {
  KxDbAlignmentLabelSet good;
  good.append(Gen::kMajorStations, ZcDbObjectId::kNull);
  good.append(Gen::kGeometryPoints, ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> bytes = agkit::Filed(good);
  // After the generators: the label id count and the alias count (4 bytes
  // each); 4 more bytes reach into the second generator's last field.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.end() - 12);
  KxDbAlignmentLabelSet target;
  target.append(Gen::kPIs, ZcDbObjectId::kNull);
  EXPECT_NE(kxp::testing::readBytesInto(target, cut), Zcad::eOk);
  ASSERT_EQ(Types(target), (std::vector<int>{Gen::kMajorStations, Gen::kGeometryPoints}));
  EXPECT_EQ(target.at(1)->ownerLabelSet(), &target);
  // What was read files and reads back.
  KxDbAlignmentLabelSet back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, agkit::Filed(target)), Zcad::eOk);
  EXPECT_EQ(Types(back), Types(target));
}
