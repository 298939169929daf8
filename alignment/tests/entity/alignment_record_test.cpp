// The alignment's fields, copying and drawing-file record of every version.
#include "KxDbAlignment.h"

#include "AlignmentTestSupport.h"

#include <appearance/KxDbStyleCurve.h>
#include <appearance/KxRsProjectionSourceSet.h>
#include <appearance/KxStStationEquations.h>
#include <db/Database.h>
#include <db/DwgFiler.h>
#include <db/Xrecord.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// An object of a database, for ids that file as something.
ZcDbObjectId NewObject(ZcDbDatabase& db) {
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId id;
  EXPECT_EQ(db.addZcDbObject(id, rec), Zcad::eOk);
  rec->close();
  return id;
}

// The record of an older version written from the layout table, field by
// field, independently of the alignment's own writer.
struct OldRecord {
  int startNumberPI = 5;
  ZcDbObjectId profile, legacy, tree, currentProfile;
  ZcArray<CString> descriptions;
  // The superelevation record, UInt32 by UInt32 (version 1, counter 4, no
  // curves), and for version 13 the records of the projection source sets.
  std::vector<std::uint32_t> design{1, 4, 0};
  std::function<void(kxp::MemoryDwgFiler&)> sets = [](kxp::MemoryDwgFiler& f) { f.writeInt32(0); };

  std::vector<std::uint8_t> write(const KxDbAlignment& a, std::uint32_t v, ZcDbDatabase* db) const {
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
    EXPECT_EQ(a.KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
    f.writeUInt32(v);
    if (v == 0 || v == 12) return f.buffer();
    f.writeBoolean(1);  // isCompound
    if (v >= 2) f.writeInt32(startNumberPI);
    f.writeDouble(321.0);
    f.writeUInt8(1);
    f.writeBoolean(1);
    if (v >= 4) {
      f.writeBoolean(1);
      f.writeDouble(25.0);
    }
    if (v >= 8) f.writeString(CString(L"м"));
    f.writeBoolean(0);
    EXPECT_EQ(a.stationAlignmentPlan().dwgOutFields(&f), Zcad::eOk);
    EXPECT_EQ(a.stationAlignmentEquations().dwgOutFields(&f), Zcad::eOk);
    if (v >= 4) {
      f.writeBoolean(0);
      f.writeDouble(20.0);
    }
    EXPECT_EQ(a.plan().dwgOutFields(&f), Zcad::eOk);
    EXPECT_EQ(a.equations().dwgOutFields(&f), Zcad::eOk);
    EXPECT_EQ(a.labelSet().dwgOutFields(&f), Zcad::eOk);
    f.writeInt32(1);
    f.writeHardPointerId(profile);
    f.writeInt32(0);
    if (v <= 11) {
      f.writeInt32(1);
      f.writeHardPointerId(legacy);
    }
    f.writeBoolean(0);  // showTooltip
    if (v >= 3) {
      f.writeBoolean(1);
      f.writeSoftPointerId(profile);
      f.writeBoolean(0);
      f.writeSoftPointerId(ZcDbObjectId::kNull);
      f.writeBoolean(1);
    }
    if (v >= 5) {
      f.writeBoolean(1);
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeSoftPointerId(profile);
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeInt32(descriptions.length());
      for (int i = 0; i < descriptions.length(); ++i) f.writeString(descriptions[i]);
    }
    if (v >= 6) f.writeSoftPointerId(ZcDbObjectId::kNull);
    if (v >= 7 && v <= 11) f.writeSoftOwnershipId(tree);
    if (v >= 9) f.writeSoftPointerId(currentProfile);
    if (v >= 10)
      for (std::uint32_t word : design) f.writeUInt32(word);
    if (v >= 11) {
      f.writeHardOwnershipId(ZcDbObjectId::kNull);
      f.writeInt32(0);
      f.writeString(CString(L"НТ"));
      f.writeString(CString(L"КТ"));
      f.writeString(CString(L"ВУ <[Следующий счетчик(Sn)]>"));
      f.writeBoolean(0);
    }
    if (v >= 13) {
      f.writeHardPointerId(ZcDbObjectId::kNull);  // sections
      sets(f);
      f.writeHardPointerId(ZcDbObjectId::kNull);  // corridor data
    }
    return f.buffer();
  }
};

TEST(AlignmentRecord, NewAlignmentDefaults) {
  KxDbAlignment a;
  EXPECT_EQ(a.startNumberPI(), 1);
  EXPECT_EQ(a.stationIndex(), 20.0);
  EXPECT_EQ(a.stationAlignmentStationIndex(), 20.0);
  EXPECT_EQ(a.negativeSymbol(), CString(L"-"));
  EXPECT_EQ(a.showTooltip(), 1);
  EXPECT_EQ(a.skipPIRedefinedDescIndexing(), 1);
  EXPECT_EQ(a.descriptionPIFormatString(), CString(L"ВУ <[Следующий счетчик(Sn)]>"));
  EXPECT_EQ(a.profileCount(), 0);
  EXPECT_TRUE(a.errorStyleId().isNull());
  EXPECT_FALSE(a.isSurveyAlignment());
  EXPECT_EQ(a.typeString(), CString(L"Трасса"));
  EXPECT_EQ(a.entityType(), KxSt::kEntityAlignment);
  ZcGePoint3d closest;
  EXPECT_EQ(a.getClosestPointTo(ZcGePoint3d(1, 2, 0), ZcGeVector3d(1, 0, 0), closest),
            static_cast<Zcad::ErrorStatus>(551));
  // With no PI texts yet, index 0 is still the start text.
  a.setDescriptionPI(0, CString(L"НТ"));
  EXPECT_EQ(a.descriptionPIStart(), CString(L"НТ"));
  EXPECT_EQ(a.descriptionPI(0), CString(L"НТ"));
  // The version written is 13, right after the styled-curve record.
  const std::vector<std::uint8_t> bytes = agkit::Filed(a);
  kxp::MemoryDwgFiler base;
  ASSERT_EQ(a.KxDbStyleCurve::dwgOutFields(&base), Zcad::eOk);
  kxp::MemoryDwgFiler in(bytes.data(), bytes.size(), ZcDb::kCopyFiler, nullptr);
  in.seek(static_cast<std::int64_t>(base.size()), 0);
  std::uint32_t version = 0;
  in.readUInt32(&version);
  EXPECT_EQ(version, 13u);
}

TEST(AlignmentRecord, CurrentVersionRoundTrips) {
  ZcDbDatabase db(true);
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  a.setStartInternalStation(500.0);
  a.setStationOrder(KxSt::kStationDecreasing);
  a.setUseStationIndex(1);
  a.setStationIndex(25.0);
  a.setNegativeSymbol(CString(L"м"));
  agkit::StartAt(a.stationAlignmentPlan(), ZcGePoint2d(0, -10), 0.0, 300);
  a.setStationAlignmentUseStationIndex(1);
  const ZcDbObjectId p1 = NewObject(db), p2 = NewObject(db), v1 = NewObject(db);
  a.profileAppend(p1);
  a.profileAppend(p2);
  a.viewAppend(v1);
  a.setSectionsId(v1);
  a.setCurrentProfile(p2);
  a.setCorridorDataId(p1);
  a.setCheckError(1);
  a.setDescriptionPIStart(CString(L"Начало"));
  a.projectionSourceSetAppend(CString(L"Набор"), CString(L"один"));
  a.projectionSourceSetAppend(CString(L"набор"), CString(L"два"));
  a.labelSet().labelAppend(v1);
  KxRsAlignmentGenerator* major = a.labelSet().append(KxRsAlignmentGenerator::kMajorStations, v1);
  auto* minor = new KxRsAlignmentGenerator(nullptr);
  minor->setGeneratorType(KxRsAlignmentGenerator::kMinorStations);
  major->minorAppend(minor);
  a.labelSet().append(KxRsAlignmentGenerator::kPIs, ZcDbObjectId::kNull);
  a.labelSet().aliasAppend(CString(L"Проект"), p1);
  a.updateInfoPI(0);
  ASSERT_EQ(a.descriptionPI().length(), 3);  // start, one PI, end

  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(a, ZcDb::kCopyFiler, &db);
  KxDbAlignment b;
  ASSERT_EQ(kxp::testing::readBytesInto(b, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(b, ZcDb::kCopyFiler, &db), bytes);
  EXPECT_EQ(b.profileAt(1), p2);
  EXPECT_EQ(b.sectionsId(), v1);
  EXPECT_EQ(b.stationOrder(), KxSt::kStationDecreasing);
  EXPECT_NEAR(b.plan().length(), a.plan().length(), 1e-9);
  EXPECT_EQ(b.projectionSourceSetCount(), 2);
  EXPECT_EQ(b.projectionSourceSetAt(1)->name(), CString(L"набор (1)"));
  EXPECT_EQ(b.labelSet().labelCount(), 1);
  ASSERT_EQ(b.labelSet().count(), 2);
  EXPECT_EQ(b.labelSet().at(0)->styleId(), v1);
  EXPECT_EQ(b.labelSet().at(0)->minorCount(), 1);
  EXPECT_EQ(b.labelSet().at(0)->ownerDbObject(), &b);
  EXPECT_EQ(b.labelSet().aliasNameAt(0), CString(L"Проект"));
  EXPECT_EQ(b.descriptionPI(0), CString(L"Начало"));
  EXPECT_EQ(b.descriptionPI(1), CString(L"ВУ 1"));
  EXPECT_EQ(b.viewAt(0), v1);
  EXPECT_EQ(b.descriptionPI(2), CString());  // the end text, empty
  EXPECT_TRUE(b.descriptionPICoordinate(0).isEqualTo(b.plan().startPoint()));

  // A copy owns copies of the sets.
  auto* copy = static_cast<KxDbAlignment*>(b.clone());
  b.projectionSourceSetRemoveAll();
  EXPECT_EQ(copy->projectionSourceSetCount(), 2);
  EXPECT_EQ(copy->projectionSourceSetAt(0)->ownerDbObject(), copy);
  delete copy;
}

TEST(AlignmentRecord, OlderVersionsReadTheirFields) {
  ZcDbDatabase db(true);
  OldRecord old;
  old.profile = NewObject(db);
  old.legacy = NewObject(db);
  old.tree = NewObject(db);
  old.currentProfile = NewObject(db);
  KxDbAlignment source;
  agkit::RoadPlan(source.plan());

  {  // Version 1: no PI start number, no tooltip profiles, errors or later.
    KxDbAlignment a;
    a.setStartNumberPI(9);
    a.setCheckError(1);
    a.projectionSourceSetAppend(CString(L"s"), CString());
    ASSERT_EQ(kxp::testing::readBytesInto(a, old.write(source, 1, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(a.startNumberPI(), 9);
    EXPECT_EQ(a.isCompound(), 1);
    EXPECT_EQ(a.startInternalStation(), 321.0);
    EXPECT_EQ(a.stationIndex(), 20.0);
    EXPECT_EQ(a.profileAt(0), old.profile);
    EXPECT_EQ(a.profileCount(), 1);
    EXPECT_EQ(a.checkError(), 1);
    EXPECT_EQ(a.showTooltipProfile1(), 0);
    EXPECT_EQ(a.projectionSourceSetCount(), 0);
    EXPECT_NEAR(a.plan().length(), source.plan().length(), 1e-9);
  }
  {  // Version 11: the old corridor description tree is read, not written.
    KxDbAlignment a;
    ASSERT_EQ(kxp::testing::readBytesInto(a, old.write(source, 11, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(a.startNumberPI(), 5);
    EXPECT_EQ(a.idCorridorSurfaceDescTree(), old.tree);
    EXPECT_EQ(a.currentProfile(), old.currentProfile);
    EXPECT_EQ(a.negativeSymbol(), CString(L"м"));
    EXPECT_EQ(a.descriptionPIStart(), CString(L"НТ"));
    KxDbAlignment again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, kxp::testing::filedBytes(a, ZcDb::kCopyFiler, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_TRUE(again.idCorridorSurfaceDescTree().isNull());
    EXPECT_EQ(again.currentProfile(), old.currentProfile);
  }
  // Versions 12 and 0 hold nothing after the version.
  for (std::uint32_t v : {12u, 0u}) {
    KxDbAlignment a;
    a.setStartInternalStation(77.0);
    a.setStartNumberPI(3);
    ASSERT_EQ(kxp::testing::readBytesInto(a, old.write(source, v, &db), ZcDb::kCopyFiler, &db), Zcad::eOk) << v;
    EXPECT_EQ(a.startInternalStation(), 77.0);
    EXPECT_EQ(a.startNumberPI(), 3);
  }
}

TEST(AlignmentRecord, NewerVersionChangesNothingAndAFailedReadKeepsWhatWasRead) {
  ZcDbDatabase db(true);
  KxDbAlignment source;
  agkit::RoadPlan(source.plan());
  source.setStartInternalStation(250.0);
  source.profileAppend(NewObject(db));
  source.projectionSourceSetAppend(CString(L"a"), CString(L"b"));
  source.setDescriptionPIEnd(CString(L"конец"));
  KxRsAlignmentGenerator* major = source.labelSet().append(KxRsAlignmentGenerator::kMajorStations, ZcDbObjectId::kNull);
  major->minorAppend(new KxRsAlignmentGenerator(nullptr));
  source.labelSet().append(KxRsAlignmentGenerator::kGeometryPoints, ZcDbObjectId::kNull);
  source.labelSet().aliasAppend(CString(L"Проект"), ZcDbObjectId::kNull);
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(source, ZcDb::kCopyFiler, &db);

  const ZcDbObjectId kept = NewObject(db);
  auto target = [&kept](KxDbAlignment& a) {
    agkit::StartAt(a.plan(), ZcGePoint2d(5, 5), 1.0, 10);
    a.setStartInternalStation(42.0);
    a.profileAppend(kept);
    a.projectionSourceSetAppend(CString(L"keep"), CString());
  };

  // Version 14 is newer than this reader: nothing of the alignment's own
  // changes, its sets included.
  KxDbAlignment newerTarget;
  target(newerTarget);
  const std::vector<std::uint8_t> before = kxp::testing::filedBytes(newerTarget, ZcDb::kCopyFiler, &db);
  kxp::MemoryDwgFiler base(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(source.KxDbStyleCurve::dwgOutFields(&base), Zcad::eOk);
  std::vector<std::uint8_t> newer = good;
  newer[base.size()] = 14;
  EXPECT_EQ(kxp::testing::readBytesInto(newerTarget, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(kxp::testing::filedBytes(newerTarget, ZcDb::kCopyFiler, &db), before);

  // A record cut right after the plan: the fields up to the plan are the
  // record's, the equations fail and end the read, the fields after keep
  // their values, and the sets are gone.
  kxp::MemoryDwgFiler cut(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(source.KxDbStyleCurve::dwgOutFields(&cut), Zcad::eOk);
  cut.writeUInt32(13);
  cut.writeBoolean(0);
  cut.writeInt32(1);
  cut.writeDouble(250.0);
  cut.writeUInt8(0);
  cut.writeBoolean(0);
  cut.writeBoolean(0);
  cut.writeDouble(20.0);
  cut.writeString(CString(L"-"));
  cut.writeBoolean(0);
  ASSERT_EQ(source.stationAlignmentPlan().dwgOutFields(&cut), Zcad::eOk);
  ASSERT_EQ(source.stationAlignmentEquations().dwgOutFields(&cut), Zcad::eOk);
  cut.writeBoolean(0);
  cut.writeDouble(20.0);
  ASSERT_EQ(source.plan().dwgOutFields(&cut), Zcad::eOk);
  KxDbAlignment partly;
  target(partly);
  EXPECT_NE(kxp::testing::readBytesInto(partly, cut.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(partly.startInternalStation(), 250.0);
  EXPECT_NEAR(partly.plan().length(), source.plan().length(), 1e-9);
  ASSERT_EQ(partly.profileCount(), 1);
  EXPECT_EQ(partly.profileAt(0), kept);
  EXPECT_EQ(partly.projectionSourceSetCount(), 0);

  // Every truncation and thousands of damaged variants: a status each time
  // (never a stop of the host), and some variants still read.
  const auto [ok, refused] = agkit::Mutate(good, 3000, [&](const std::vector<std::uint8_t>& bad) {
    KxDbAlignment a;
    target(a);
    return kxp::testing::readBytesInto(a, bad, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);
}

}  // namespace

namespace {

// The fields behind a cut in the plain fields take what the filer gives for
// them (nothing: 0), not the values the alignment had.
TEST(AlignmentRecord, CutInThePlainFieldsTakesWhatTheFilerGives) {
  ZcDbDatabase db(true);
  KxDbAlignment source;
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(source.KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(13);
  f.writeBoolean(0);
  f.writeInt32(4);
  f.writeDouble(250.0);  // cut behind the start station
  KxDbAlignment a;
  a.setStationIndex(25.0);
  a.setUseEquations(1);
  a.setNegativeSymbol(CString(L"м"));
  EXPECT_NE(kxp::testing::readBytesInto(a, f.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(a.startNumberPI(), 4);
  EXPECT_EQ(a.startInternalStation(), 250.0);
  EXPECT_EQ(a.useEquations(), 0);
  EXPECT_EQ(a.stationIndex(), 0.0);
  EXPECT_EQ(a.negativeSymbol(), CString());
}

// The version-13 record written field by field from the layout, the own
// equations given as the alignment should hold them; the PI texts and
// points are the alignment's own.
std::vector<std::uint8_t> LayoutRecord(const KxDbAlignment& a, const KxStStationEquations& equations,
                                       ZcDbDatabase* db, const ZcDbObjectId& profile, const ZcDbObjectId& view) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
  EXPECT_EQ(a.KxDbStyleCurve::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(13);
  f.writeBoolean(0);     // isCompound
  f.writeInt32(7);       // startNumberPI
  f.writeDouble(500.0);  // startInternalStation
  f.writeUInt8(1);       // stationOrder
  f.writeBoolean(1);     // useEquations
  f.writeBoolean(0);     // useStationIndex
  f.writeDouble(20.0);   // stationIndex
  f.writeString(CString(L"-"));
  f.writeBoolean(0);  // useStationAlignment
  EXPECT_EQ(a.stationAlignmentPlan().dwgOutFields(&f), Zcad::eOk);
  EXPECT_EQ(a.stationAlignmentEquations().dwgOutFields(&f), Zcad::eOk);
  f.writeBoolean(0);
  f.writeDouble(20.0);
  EXPECT_EQ(a.plan().dwgOutFields(&f), Zcad::eOk);
  EXPECT_EQ(equations.dwgOutFields(&f), Zcad::eOk);
  EXPECT_EQ(a.labelSet().dwgOutFields(&f), Zcad::eOk);
  f.writeInt32(1);
  f.writeHardPointerId(profile);
  f.writeInt32(1);
  f.writeHardPointerId(view);
  f.writeBoolean(1);  // showTooltip
  f.writeBoolean(0);
  f.writeSoftPointerId(ZcDbObjectId::kNull);
  f.writeBoolean(0);
  f.writeSoftPointerId(ZcDbObjectId::kNull);
  f.writeBoolean(0);
  f.writeBoolean(0);  // checkError
  f.writeHardPointerId(ZcDbObjectId::kNull);
  f.writeSoftPointerId(ZcDbObjectId::kNull);
  f.writeHardPointerId(ZcDbObjectId::kNull);
  const ZcArray<CString>& texts = a.descriptionPI();
  f.writeInt32(texts.length());
  for (int i = 0; i < texts.length(); ++i) f.writeString(texts[i]);
  f.writeSoftPointerId(ZcDbObjectId::kNull);  // geology
  f.writeSoftPointerId(ZcDbObjectId::kNull);  // current profile
  a.superElevation().dwgOutFields(&f);
  f.writeHardOwnershipId(ZcDbObjectId::kNull);
  const ZcArray<ZcGePoint2d>& points = a.coordinatesPI();
  f.writeInt32(points.length());
  for (int i = 0; i < points.length(); ++i) f.writePoint2d(points[i]);
  f.writeString(a.descriptionPIStart());
  f.writeString(a.descriptionPIEnd());
  f.writeString(CString(L"ВУ <[Следующий счетчик(Sn)]>"));
  f.writeBoolean(1);
  f.writeHardPointerId(ZcDbObjectId::kNull);  // sections
  f.writeInt32(0);                            // projection source sets
  f.writeHardPointerId(ZcDbObjectId::kNull);  // corridor data
  return f.buffer();
}

// An alignment with the fields the layout record writes.
void LayoutAlignment(KxDbAlignment& a, const ZcDbObjectId& profile, const ZcDbObjectId& view) {
  agkit::RoadPlan(a.plan());
  a.setStartNumberPI(7);
  a.setStartInternalStation(500.0);
  a.setStationOrder(KxSt::kStationDecreasing);
  a.setUseEquations(1);
  a.profileAppend(profile);
  a.viewAppend(view);
}

// The own equations are filed as held: a new alignment whose equations were
// never asked for files the empty set; once asked for, the set carries the
// alignment's start station, order, length and switch, and only that field
// of the record changes.
TEST(AlignmentRecord, EquationsAreFiledAsHeldAndRefreshedByUse) {
  ZcDbDatabase db(true);
  const ZcDbObjectId p = NewObject(db), v = NewObject(db);
  KxDbAlignment a;
  LayoutAlignment(a, p, v);
  const KxStStationEquations held;
  EXPECT_EQ(kxp::testing::filedBytes(a, ZcDb::kCopyFiler, &db), LayoutRecord(a, held, &db, p, v));
  a.equations();
  KxStStationEquations refreshed;
  refreshed.set(500.0, KxSt::kStationDecreasing, a.plan().length(), 1);
  EXPECT_EQ(kxp::testing::filedBytes(a, ZcDb::kCopyFiler, &db), LayoutRecord(a, refreshed, &db, p, v));
}

// A record read and filed again with no use in between files the bytes it
// was read from, its own equations as they were stored (here never
// refreshed) included.
TEST(AlignmentRecord, ReadAndFiledWithoutUseKeepsItsBytes) {
  ZcDbDatabase db(true);
  const ZcDbObjectId p = NewObject(db), v = NewObject(db);
  KxDbAlignment a;
  LayoutAlignment(a, p, v);
  a.updateInfoPI(0);  // the PI texts in line with the plan, as reading leaves them
  ASSERT_GT(a.descriptionPI().length(), 0);
  const KxStStationEquations held;
  const std::vector<std::uint8_t> stored = LayoutRecord(a, held, &db, p, v);
  KxDbAlignment b;
  ASSERT_EQ(kxp::testing::readBytesInto(b, stored, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(b, ZcDb::kCopyFiler, &db), stored);
}

// Assigning an alignment to itself keeps its projection source sets: the
// sets are deleted before the source's are copied, which would lose them.
TEST(AlignmentRecord, SelfAssignmentKeepsTheSets) {
  KxDbAlignment a;
  a.projectionSourceSetAppend(CString(L"Набор"), CString(L"один"));
  a.setStartInternalStation(12.0);
  const KxDbAlignment& same = a;
  a = same;
  ASSERT_EQ(a.projectionSourceSetCount(), 1);
  EXPECT_EQ(a.projectionSourceSetAt(0)->name(), CString(L"Набор"));
  EXPECT_EQ(a.startInternalStation(), 12.0);
}

// A superelevation or projection source set record that its reader refuses
// (a newer version) ends the alignment's read with its status: read on, the
// alignment would take the refused record's bytes for its own last fields
// and report the record as read.
TEST(AlignmentRecord, RefusedDesignOrSetRecordEndsTheRead) {
  ZcDbDatabase db(true);
  KxDbAlignment source;
  agkit::RoadPlan(source.plan());
  // Bytes that read as the alignment's fields behind the design record.
  auto tail = [](kxp::MemoryDwgFiler& f) {
    f.writeHardOwnershipId(ZcDbObjectId::kNull);
    f.writeInt32(0);
    f.writeString(CString(L"чужое начало"));
    f.writeString(CString());
    f.writeString(CString());
    f.writeBoolean(1);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(0);
    f.writeHardPointerId(ZcDbObjectId::kNull);
  };
  {  // A newer superelevation record followed by what reads as the tail.
    OldRecord old;
    old.design = {KxRsSuperElevation::kCurrentVersionNumber + 1};
    kxp::MemoryDwgFiler body(ZcDb::kCopyFiler, &db);
    tail(body);
    const std::vector<std::uint8_t> bytes = body.buffer();
    for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4) {
      std::uint32_t word = 0;
      std::memcpy(&word, bytes.data() + k, 4);
      old.design.push_back(word);
    }
    ASSERT_EQ(bytes.size() % 4, 0u);
    KxDbAlignment a;
    EXPECT_NE(kxp::testing::readBytesInto(a, old.write(source, 13, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_NE(a.descriptionPIStart(), CString(L"чужое начало"));
  }
  {  // A newer set record followed by what reads as the corridor data id.
    OldRecord old;
    old.sets = [](kxp::MemoryDwgFiler& f) {
      f.writeInt32(1);
      f.writeUInt32(KxRsProjectionSourceSet::kCurrentVersionNumber + 1);
      f.writeHardPointerId(ZcDbObjectId::kNull);
    };
    KxDbAlignment a;
    EXPECT_NE(kxp::testing::readBytesInto(a, old.write(source, 13, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
  }
  {  // Control: the same record with readable sub-records reads.
    OldRecord old;
    KxDbAlignment a;
    EXPECT_EQ(kxp::testing::readBytesInto(a, old.write(source, 13, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(a.descriptionPIStart(), CString(L"НТ"));
  }
}

}  // namespace

namespace {

// An alignment built in memory holds no PI texts until they are brought in
// line with its plan: the texts of its PIs are empty until then, not read
// past the end of the list.
TEST(AlignmentRecord, PITextsBeforeTheyAreInLineWithThePlan) {
  KxDbAlignment a;
  agkit::RoadPlan(a.plan());
  a.setDescriptionPIStart(CString(L"НТ"));
  ASSERT_TRUE(a.descriptionPI().isEmpty());
  EXPECT_EQ(a.descriptionPI(0), CString(L"НТ"));
  EXPECT_EQ(a.descriptionPI(1), CString());
  EXPECT_EQ(a.descriptionPI(2), CString());
  a.updateInfoPI(0);
  EXPECT_EQ(a.descriptionPI(1), CString(L"ВУ 1"));
}

}  // namespace
