// Drawing-file records of the PVI, the per-view record, the profile and the
// profile style, of every version: each older record is written here field
// by field from its layout, independently of the classes' writers; newer
// versions are refused with 301; a record that breaks off keeps what was read
// before the break.
#include "KxDbProfile.h"
#include "KxDbProfileStyle.h"
#include "KxDbProfileView.h"
#include "KxRsProfilePVI.h"

#include <ProfileTestKit.h>
#include <ap/testing/Drawings.h>
#include <appearance/KxRsDisplayHatchStyle.h>
#include <appearance/KxRsDisplayStyle.h>
#include <appearance/KxStNoValue.h>
#include <appearance/KxStTemplateFill.h>
#include <appearance/KxStValue.h>
#include <db/Database.h>
#include <db/HostApplicationServices.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <db/SymbolTable.h>
#include <db/TextStyleTable.h>
#include <db/TextStyleTableRecord.h>
#include <db/Xrecord.h>
#include <dbent/Polyline.h>
#include <db/testing/RecordTesting.h>
#include <ge/GeArrays.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>
#include <rx/testing/AbortCapture.h>

#include <algorithm>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fixed seed for the damaged-record tests, so the same bytes are damaged in the same way on each
// run and a failure can be repeated. The profile test adds the record version to it, giving
// versions 4 and 14 different seeds.
constexpr std::uint32_t kPfMutationSeed = 20261214u;

// Adds an empty Xrecord and returns its id, for use as the target of a reference. Only the id
// matters to the tests, so the class of the object is irrelevant. The record is closed here
// because adding an object leaves it open. The check is an EXPECT, since an ASSERT cannot be used
// in a function that returns a value.
ZcDbObjectId PfNewObject(ZcDbDatabase& db) {
  auto* rec = new ZcDbXrecord();
  ZcDbObjectId id;
  EXPECT_EQ(db.addZcDbObject(id, rec), Zcad::eOk);
  rec->close();
  return id;
}

// --- PVI ---

ZcGeCircArc2d PfArc() { return ZcGeCircArc2d(ZcGePoint2d(200, -2400), 2500, 1.55, 1.59); }

// A PVI record of version v written from the layout tables.
Bytes PviRecord(std::uint32_t v) {
  // The head is the same in every version: version and number take 4 bytes each, station and
  // elevation 8 each, so the elevation ends at byte 24 and the two single bytes after it at 26.
  // The break-off test cuts at exactly these two places.
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  f.writeUInt32(v);
  f.writeUInt32(7);
  f.writeDouble(200.0);
  f.writeDouble(104.0);
  // The curve kind: a circular arc (1) in the old layout, where the curve is stored as arcs, and a
  // parabola (2) from version 5, where sample points are stored too.
  f.writeUInt8(v >= 5 ? 2 : 1);
  f.writeUInt8(1);
  if (v <= 4) {
    f.writeDouble(2500.0);
    f.writePoint2d(ZcGePoint2d(201, 103));
    ZcGeDwgIO::outFields(&f, PfArc());
    // EveryVersion does not check 11 and 12. They hold the place of two Doubles, without which the
    // arcs after them would be read from the wrong offset.
    f.writeDouble(11.0);
    f.writeDouble(12.0);
    ZcGeDwgIO::outFields(&f, PfArc());
    ZcGeDwgIO::outFields(&f, PfArc());
    // Versions 2, 3 and 4 each append one field at the end, so versions 0 and 1 differ in nothing
    // but the version number. Both switches are written as 0, the opposite of the default 1, so
    // that a field the reader skipped shows up.
    if (v >= 2) f.writeBoolean(0);
    if (v >= 3) f.writePoint2d(ZcGePoint2d(5000, 6000));
    if (v >= 4) f.writeBoolean(0);
    return f.buffer();
  }
  // From version 5 the visibility and the plan point stand before the curve data instead of at the
  // end, and the report switch stands between the through point and the arc. The old tail
  // therefore cannot be shared between the two layouts.
  f.writeBoolean(0);
  f.writePoint2d(ZcGePoint2d(5000, 6000));
  f.writeDouble(100.0);
  f.writeDouble(40.0);
  f.writeDouble(60.0);
  f.writeDouble(3.0);
  f.writeDouble(2500.0);
  f.writePoint2d(ZcGePoint2d(201, 103));
  f.writeBoolean(0);
  ZcGeDwgIO::outFields(&f, PfArc());
  // With grades 0.02 and -0.02 over a length of 100 the curve starts at (150, 103), is at 103 + 1
  // - 0.5 = 103.5 in its middle at station 200, and is back at 103 at station 250.
  const KxGeParabola parabola(ZcGePoint2d(150, 103), 0.02, -0.02, 100);
  ZcGePoint2dArray three;
  parabola.getSamplePointsProj(3, three);
  // The same three points fill three lists in a row. Three points settle a parabola with a
  // vertical axis, which is why the record needs neither grades nor length for it.
  for (int i = 0; i < 3; ++i) ZcGeDwgIO::outFields(&f, three);
  if (v >= 6) f.writeString(CString(L"Мост"));
  return f.buffer();
}

TEST(ProfilePVIRecord, EveryVersion) {
  // Each pass starts from a new PVI at (0, 0). A field the version lacks must therefore show the
  // constructor's value, and one it has must show the value written above.
  for (std::uint32_t v = 0; v <= 6; ++v) {
    SCOPED_TRACE(v);
    KxRsProfilePVI pvi(0, 0);
    ASSERT_EQ(kxp::testing::readBytesInto(pvi, PviRecord(v)), Zcad::eOk);
    EXPECT_EQ(pvi.number(), 7u);
    EXPECT_EQ(pvi.station(), 200.0);
    EXPECT_EQ(pvi.elevation(), 104.0);
    EXPECT_EQ(pvi.curveConditionalRadius(), 2500.0);
    EXPECT_TRUE(pvi.curveConditionalThroughPoint().isEqualTo(ZcGePoint2d(201, 103)));
    EXPECT_EQ(pvi.visibility(), v >= 2 ? 0 : 1);
    EXPECT_EQ(pvi.coordinatePlan().x, v >= 3 ? 5000.0 : KxSt::kNoValue);
    EXPECT_EQ(pvi.useInReport(), v >= 4 ? 0 : 1);
    EXPECT_EQ(pvi.descriptionFormatString(), CString(v >= 6 ? L"Мост" : L"%def%"));
    // An old record stores no projected length, so the reader has to derive it. The arc of radius
    // 2500 from 1.55 to 1.59 radians runs from about station 251.99 to 151.99, which gives roughly
    // 99.99.
    if (v <= 4) {
      // The projected length of an old curve is its arc's station extent.
      EXPECT_NEAR(pvi.curveConditionalLengthProjection(),
                  std::fabs(PfArc().endPoint().x - PfArc().startPoint().x), 1e-9);
    } else {
      EXPECT_EQ(pvi.curveConditionalAsymmetricLengthProjection2(), 60.0);
      EXPECT_EQ(pvi.curveConditionalAsymmetricMidShift(), 3.0);
      // The parabola comes back from its three points.
      const KxGeParabola p = pvi.curveParabolic();
      // The grades are computed from the stored points and not read as numbers, hence the
      // tolerance here against the exact comparison of the plain fields.
      EXPECT_NEAR(p.gradeIn(), 0.02, 1e-12);
      EXPECT_NEAR(p.gradeOut(), -0.02, 1e-12);
      EXPECT_NEAR(p.lengthProj(), 100.0, 1e-9);
    }
  }
  // A version-6 record written by the class reads back field for field.
  KxRsProfilePVI pvi(0, 0);
  ASSERT_EQ(kxp::testing::readBytesInto(pvi, PviRecord(6)), Zcad::eOk);
  // The output is compared with the bytes written by hand, not just read again. A reader and a
  // writer that changed the order of fields in the same way would pass a plain round trip but fail
  // here.
  EXPECT_EQ(kxp::testing::filedBytes(pvi), PviRecord(6));
  // Newer: refused, unchanged.
  Bytes newer = PviRecord(6);
  // The version is the first field and is stored low byte first, so changing byte 0 turns 6 into
  // 7. The PVI at (1, 2) then shows whether anything behind the version was taken over.
  newer[0] = 7;
  KxRsProfilePVI untouched(1, 2);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.station(), 1.0);
}

TEST(ProfilePVIRecord, ARecordThatBreaksOffKeepsWhatWasRead) {
  // Cut after the elevation (version, number, station, elevation: 24 bytes):
  // those are read, everything after keeps its value.
  const Bytes good = PviRecord(6);
  // At 24 bytes the record ends right after the elevation, at 26 after the two single bytes that
  // follow. Both cuts fall before the visibility and the radius, so these must still hold the
  // constructor's 1 and 0.
  for (const std::size_t cut : {std::size_t{24}, std::size_t{26}}) {
    SCOPED_TRACE(cut);
    KxRsProfilePVI pvi(1, 2);
    EXPECT_NE(kxp::testing::readBytesInto(pvi, Bytes(good.begin(), good.begin() + cut)), Zcad::eOk);
    EXPECT_EQ(pvi.number(), 7u);
    EXPECT_EQ(pvi.station(), 200.0);
    EXPECT_EQ(pvi.elevation(), 104.0);
    EXPECT_EQ(pvi.curveConditionalRadius(), 0.0);
    EXPECT_EQ(pvi.visibility(), 1);
  }
  // Damaged records are read without harm; some are refused, some read.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 400, kPfMutationSeed, [](const Bytes& bytes) {
    KxRsProfilePVI pvi(1, 2);
    return kxp::testing::readBytesInto(pvi, bytes);
  });
  // Both counts must be above zero. If no damaged record were refused, the damage would not be
  // reaching the reader's checks; if every one were, the fields behind the first check would never
  // be exercised.
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

// --- profile ---

// A plain PVI record of version 6 (no curve).
void PfPlainPvi(kxp::MemoryDwgFiler& f, std::uint32_t number, double station, double elevation) {
  // The bytes come from the class's own writer and the number is patched in afterwards, as the
  // constructor takes only station and elevation. A PVI carries its own version, so version 6 PVIs
  // can stand inside a profile record of any version.
  KxRsProfilePVI pvi(station, elevation);
  // A separate filer makes the PVI start at offset 0, so its number is known to lie in bytes 4 to
  // 7, low byte first. Number 8 becomes 08 00 00 00. Within the profile's own filer that offset
  // would depend on everything written before.
  kxp::MemoryDwgFiler one(ZcDb::kCopyFiler);
  EXPECT_EQ(pvi.dwgOutFields(&one), Zcad::eOk);
  Bytes bytes = one.buffer();
  // The number follows the UInt32 version.
  for (int k = 0; k < 4; ++k) bytes[4 + k] = static_cast<std::uint8_t>(number >> (8 * k));
  f.writeBytes(bytes.data(), bytes.size());
}

// Writes profile records by hand. The ids must be filled in before write() is called, as the
// fixture does in SetUp; left null they could not be told from references that the reader failed
// to read.
struct PfOldProfile {
  ZcDbObjectId alignment, view, other, source, dependent;

  // Version v from the layout table; ints stored as Booleans by 4 to 10.
  Bytes write(std::uint32_t v, ZcDbDatabase* db, int fixingTable = 0, int intersect = 1) const {
    // The qualified call writes only the base class part of a default profile; the profile's own
    // part, starting with its version, follows by hand. The newer-version test relies on this to
    // find the offset of the version.
    KxDbProfile base;
    kxp::MemoryDwgFiler f(ZcDb::kCopyFiler, db);
    EXPECT_EQ(base.KxDbStyleEntity::dwgOutFields(&f), Zcad::eOk);
    // Four numbers were stored as Booleans in these versions, so their real values are lost and
    // the reader can only answer 1. From version 11 the same fields hold 6, 2, 12 and 3, in the
    // order in which they are written below.
    const bool flags = v >= 4 && v <= 10;
    f.writeUInt32(v);
    if (v >= 2) f.writeHardPointerId(alignment);
    // The profile type came with version 5 but stands before the number, which is there since
    // version 2. A record of version 2 to 4 thus has a number and no type, and reads as a profile
    // by PVI.
    if (v >= 5) f.writeInt32(2);
    if (v >= 2) f.writeInt32(4);
    f.writeBoolean(0);                          // showTooltip
    f.writeHardPointerId(ZcDbObjectId::kNull);  // driver
    f.writeUInt32(9);                           // nextPVINumber
    f.writeInt32(1);
    // Only the kind of reference changed after version 1, from hard to soft pointer. The id itself
    // must read the same either way.
    if (v == 1) f.writeHardPointerId(view);
    else f.writeSoftPointerId(view);
    f.writeUInt32(1);  // the view's record
    // The per-view switches. The first 0 comes back as drawProfile, whose default is 1, and the 1
    // as overrideStyle.
    f.writeBoolean(0);
    f.writeBoolean(1);
    f.writeBoolean(0);
    f.writeHardPointerId(ZcDbObjectId::kNull);
    EXPECT_EQ(KxDbProfileLabelSet().dwgOutFields(&f), Zcad::eOk);
    f.writeInt32(2);
    // The numbers 3 and 8 have a gap and do not match the positions 0 and 1, so a reader that
    // renumbered the PVIs instead of keeping their stored numbers would be noticed.
    PfPlainPvi(f, 3, 0.0, 10.0);
    PfPlainPvi(f, 8, 100.0, 12.0);
    EXPECT_EQ(KxDbProfileLabelSet().dwgOutFields(&f), Zcad::eOk);
    EXPECT_EQ(KxDbProfileStationDataSet().dwgOutFields(&f), Zcad::eOk);
    if (v >= 3) {
      f.writeHardPointerId(other);
      f.writeBoolean(1);
      f.writeBoolean(1);
    }
    // Only versions 3 and 4 have a polyline here. Nothing of it is checked afterwards, but a
    // reader that did not step over it would take its bytes for the fields that follow.
    if (v == 3 || v == 4) {
      ZcDbPolyline line;
      line.addVertexAt(0, ZcGePoint2d(0, 0));
      line.addVertexAt(1, ZcGePoint2d(10, 5));
      EXPECT_EQ(line.dwgOutFields(&f), Zcad::eOk);
    }
    // The name added by version 8 stands before the block that version 4 brought. The order of
    // fields is not the order in which versions added them, so each block has to stay where it is.
    if (v >= 8) f.writeString(CString(L"Работы"));
    if (v >= 4) {
      f.writeString(CString(L"Земля"));
      f.writeBoolean(1);
      if (flags) f.writeBoolean(1); else f.writeInt32(6);  // tableFixingNumber
      f.writeBoolean(1);
      f.writeDouble(10.0);
      f.writeDouble(90.0);
      if (flags) f.writeBoolean(1); else f.writeUInt8(2);  // outBorderMode
      f.writeDouble(55.0);
    }
    if (v >= 5) {
      f.writeDouble(1.5);
      f.writeHardPointerId(source);
      f.writeInt32(1);
      f.writeSoftPointerId(dependent);
      // Version 9 puts two fields into the middle of the version 5 block: this integer and, one
      // Double further on, the station step of 25. Older records have no such step and read as the
      // default 20.
      if (v >= 9) f.writeInt32(1);
      f.writeDouble(5.0);
      if (v >= 9) f.writeDouble(25.0);
      f.writeDouble(20.0);
      f.writeDouble(80.0);
      f.writeBoolean(1);
      f.writeBoolean(0);
      // The fixing-table and intersection switches are the two values a caller can choose, since
      // versions 5 to 9 do not take the stored table switch at face value.
      f.writeBoolean(fixingTable);
      f.writeBoolean(1);
      f.writeDouble(7.0);
      f.writeBoolean(intersect);
      f.writeBoolean(1);
      if (flags) f.writeBoolean(1); else f.writeInt32(12);  // profileVGPNumber
      f.writeBoolean(1);
      if (flags) f.writeBoolean(1); else f.writeUInt8(3);   // roundPrecitionElevation
    }
    if (v >= 6) f.writeBoolean(0);
    if (v >= 7) {
      f.writeDouble(2.5);
      // Each part is a start station, an end station and a value: 0 to 100 with 1, then 50 to 150
      // with 2. The second begins inside the first, so a single part ending at 100 is left after
      // reading.
      f.writeInt32(2);  // overlapping parts: the second is dropped
      for (double x : {0.0, 100.0, 1.0, 50.0, 150.0, 2.0}) f.writeDouble(x);
      f.writeDouble(0.0);
      f.writeDouble(150.0);
      f.writeInt32(1);
      f.writeSoftPointerId(dependent);
    }
    if (v >= 10) {
      f.writeBoolean(1);
      f.writeDouble(4.0);
    }
    // Version 11 has no block of its own. It differs from version 10 only in storing the four
    // numbers in full instead of as Booleans.
    if (v >= 12) {
      f.writeString(CString(L"Н"));
      f.writeString(CString(L"К"));
      f.writeString(CString(L"В"));
      f.writeBoolean(1);
    }
    if (v >= 13) f.writeBoolean(0);
    if (v >= 14) {
      f.writeBoolean(1);
      f.writeBoolean(1);
      f.writeDouble(0.3);
      f.writeDouble(0.7);
    }
    return f.buffer();
  }
};

// Gives the hand-written records a drawing and five separate objects to refer to. Since no two ids
// are equal, a reader that swapped two references would be caught by the comparisons.
class ProfileRecord : public ::testing::Test {
protected:
  void SetUp() override {
    old.alignment = PfNewObject(db);
    old.view = PfNewObject(db);
    old.other = PfNewObject(db);
    old.source = PfNewObject(db);
    old.dependent = PfNewObject(db);
  }
  ZcDbDatabase db{true};
  PfOldProfile old;
};

// These defaults are also what an older record leaves in the fields it does not have.
// EveryVersionReads expects several of them again, such as -1 for the number, 20 for the station
// step and 0.5 for the clear offset, so the two tests have to change together.
TEST_F(ProfileRecord, NewProfileDefaults) {
  KxDbProfile p;
  EXPECT_EQ(p.profileNumber(), -1);
  EXPECT_EQ(p.pviCount(), 0);
  EXPECT_EQ(p.viewCount(), 0);
  EXPECT_EQ(p.showTooltip(), 1);
  EXPECT_EQ(p.isAddPointsStartEnd(), 1);
  EXPECT_EQ(p.isAddPointsIntersect(), 1);
  EXPECT_EQ(p.isAddPointsHGP(), 1);
  EXPECT_EQ(p.recreateProfile(), 1);
  EXPECT_EQ(p.superimposedCurveStep(), 10.0);
  EXPECT_EQ(p.pointsStep(), 10.0);
  EXPECT_EQ(p.advancedCurveStep(), 10.0);
  EXPECT_EQ(p.superimposedStationStep(), 20.0);
  EXPECT_EQ(p.rangeStartStation(), KxSt::kNoValue);
  EXPECT_EQ(p.offsetEndStation(), KxSt::kNoValue);
  EXPECT_EQ(p.roundPrecitionElevation(), 2);
  EXPECT_EQ(p.clearGradeValue(), 0.1);
  EXPECT_EQ(p.clearOffsetValue(), 0.5);
  EXPECT_EQ(p.startPVIDescription(), CString(L"НП"));
  // Only the first two letters are compared, so the rest of the default text is not fixed by this
  // test.
  EXPECT_EQ(p.midPVIDescription().Left(2), CString(L"ВУ"));
}

TEST_F(ProfileRecord, EveryVersionReads) {
  for (std::uint32_t v = 1; v <= 14; ++v) {
    SCOPED_TRACE(v);
    KxDbProfile p;
    ASSERT_EQ(kxp::testing::readBytesInto(p, old.write(v, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(p.alignmentId(), v >= 2 ? old.alignment : ZcDbObjectId::kNull);
    EXPECT_EQ(p.profileNumber(), v >= 2 ? 4 : -1);
    EXPECT_EQ(p.profileType(), v >= 5 ? KxPf::kProfileOffset : KxPf::kProfileByPVI);
    ASSERT_EQ(p.viewCount(), 1);
    EXPECT_EQ(p.viewIdAt(0), old.view);
    EXPECT_EQ(p.overrideAt(0)->overrideStyle(), 1);
    EXPECT_EQ(p.overrideAt(0)->drawProfile(), 0);
    ASSERT_EQ(p.pviCount(), 2);
    EXPECT_EQ(p.pviAt(1)->number(), 8u);
    // Neither the link to the previous PVI nor the owner is part of a PVI's record. The profile
    // has to restore both after reading the list.
    EXPECT_EQ(p.pviAt(1)->prevPVI(), p.pviAt(0));
    EXPECT_EQ(p.pviAt(0)->ownerProfile(), &p);
    EXPECT_EQ(p.profileOtherId(), v >= 3 ? old.other : ZcDbObjectId::kNull);
    EXPECT_EQ(p.workStationDataName(), CString(v >= 8 ? L"Работы" : L""));
    // Three cases: before version 4 the field is missing and keeps -1, in versions 4 to 10 the
    // stored Boolean gives 1, and from 11 the number 6 itself comes back. The next three checks
    // follow the same pattern, the last two from version 5 on.
    EXPECT_EQ(p.tableFixingNumber(), v < 4 ? -1 : (v <= 10 ? 1 : 6));
    EXPECT_EQ(p.outBorderMode(), v < 4 ? 0 : (v <= 10 ? 1 : 2));
    EXPECT_EQ(p.profileVGPNumber(), v < 5 ? -1 : (v <= 10 ? 1 : 12));
    EXPECT_EQ(p.roundPrecitionElevation(), v < 5 ? 2 : (v <= 10 ? 1 : 3));
    EXPECT_EQ(p.profileSuperimposedCount(), v >= 5 ? 1 : 0);
    EXPECT_EQ(p.superimposedStationStep(), v >= 9 ? 25.0 : 20.0);
    if (v >= 7) {
      ASSERT_EQ(p.offsetPartCount(), 1);
      EXPECT_EQ(p.offsetPartGetAt(0).endStation, 100.0);
      EXPECT_EQ(p.profileOffsetCount(), 1);
    }
    EXPECT_EQ(p.advancedCurveStep(), v >= 10 ? 4.0 : 10.0);
    EXPECT_EQ(p.endPVIDescription(), CString(v >= 12 ? L"К" : L"КП"));
    EXPECT_EQ(p.isAddPointsHGP(), v >= 13 ? 0 : 1);
    EXPECT_EQ(p.clearOffsetValue(), v >= 14 ? 0.7 : 0.5);
    // The next PVI number as stored.
    EXPECT_EQ(p.pviAppend(500, 1)->number(), 9u);
  }
}

// Both records store 0 for the fixing table and 1 for the intersections. Version 7 must
// nevertheless answer 1 for the table, while version 10 answers the stored 0. The two versions
// stand on either side of the change in meaning.
TEST_F(ProfileRecord, FixingTableSwitchOfVersionsFiveToNine) {
  for (std::uint32_t v : {7u, 10u}) {
    KxDbProfile p;
    ASSERT_EQ(kxp::testing::readBytesInto(p, old.write(v, &db, 0, 1), ZcDb::kCopyFiler, &db), Zcad::eOk);
    EXPECT_EQ(p.isAddPointsIntersect(), 1);
    EXPECT_EQ(p.isAddPointsFixingTable(), v == 7 ? 1 : 0);
  }
}

TEST_F(ProfileRecord, CurrentVersionRoundTripAndNewer) {
  KxDbProfile p;
  ASSERT_EQ(kxp::testing::readBytesInto(p, old.write(14, &db), ZcDb::kCopyFiler, &db), Zcad::eOk);
  // An offset profile: recalculating would rebuild it from its source.
  ASSERT_EQ(p.pviAt(1)->setElevation(13.0, 0), 1);
  // The profile is written, read into a second one and written again, and both outputs must be
  // identical. This covers fields that have no check of their own, and the changed elevation shows
  // that the record holds the present state, not the one first read.
  const Bytes bytes = kxp::testing::filedBytes(p, ZcDb::kCopyFiler, &db);
  KxDbProfile back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), bytes);
  EXPECT_EQ(back.pviAt(1)->elevation(), 13.0);
  EXPECT_EQ(back.pviAt(0)->number(), 3u);
  // Version 15 is refused and changes nothing.
  Bytes newer = old.write(14, &db);
  // A default profile's base part has the same size as the one at the start of the hand-written
  // record, so that size is the offset of the profile's version. Setting the low byte there to 15
  // leaves the base part readable and makes only the profile's part too new.
  KxDbProfile fresh;
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, &db);
  fresh.KxDbStyleEntity::dwgOutFields(&head);
  newer[head.buffer().size()] = 15;
  EXPECT_EQ(kxp::testing::readBytesInto(fresh, newer, ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
  EXPECT_EQ(fresh.pviCount(), 0);
  EXPECT_EQ(fresh.viewCount(), 0);
}

// A damaged record never leaves a view without its record; a record cut
// inside the second PVI keeps what was read before it.
TEST_F(ProfileRecord, DamagedRecordsKeepWhatWasRead) {
  // Version 4 has the Boolean numbers and the polyline, version 14 all the later blocks, so damage
  // falls on two quite different layouts.
  for (std::uint32_t v : {4u, 14u}) {
    const Bytes good = old.write(v, &db);
    const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, kPfMutationSeed + v, [&](const Bytes& bytes) {
      KxDbProfile p;
      const Zcad::ErrorStatus es = kxp::testing::readBytesInto(p, bytes, ZcDb::kCopyFiler, &db);
      // Checked even for refused records: whatever number of views the reader got to, each must
      // have its per-view record, because drawing code asks for it by the same index.
      for (int i = 0; i < p.viewCount(); ++i) EXPECT_NE(p.overrideAt(i), nullptr);
      return es;
    });
    EXPECT_GT(refused, 0);
    EXPECT_GT(ok, 0);
  }
  const Bytes good = old.write(14, &db);
  kxp::MemoryDwgFiler second(ZcDb::kCopyFiler);
  // The same arguments give the same bytes as in write(), so searching for them finds where the
  // second PVI starts without counting the fields before it.
  PfPlainPvi(second, 8, 100.0, 12.0);
  const Bytes pvi = second.buffer();
  const auto at = std::search(good.begin(), good.end(), pvi.begin(), pvi.end());
  ASSERT_NE(at, good.end());
  // Six bytes into the second PVI is past its 4-byte version and halfway through its number. That
  // PVI is incomplete and must not appear in the list, while the first one stays.
  const Bytes cut(good.begin(), at + 6);
  KxDbProfile p;
  // This PVI is there before reading and must be gone afterwards. The list is replaced and not
  // added to, even when the record breaks off.
  p.pviAppend(1, 1);
  EXPECT_NE(kxp::testing::readBytesInto(p, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(p.profileNumber(), 4);
  EXPECT_EQ(p.viewCount(), 1);
  EXPECT_EQ(p.overrideAt(0)->overrideStyle(), 1);
  ASSERT_EQ(p.pviCount(), 1);
  EXPECT_EQ(p.pviAt(0)->number(), 3u);
  EXPECT_EQ(p.pviAt(0)->elevation(), 10.0);
  EXPECT_EQ(p.pviAt(0)->ownerProfile(), &p);
}

// --- per-view record ---

TEST(ProfileOverrideRecord, RoundTripNewerAndOwner) {
  KxDbProfile owner;
  KxRsProfileOverride record(&owner);
  EXPECT_EQ(record.drawProfile(), 1);
  EXPECT_EQ(record.labelSet().ownerDbObject(), &owner);
  record.setOverrideLabelSet(1);
  record.setDrawProfile(0);
  const Bytes bytes = kxp::testing::filedBytes(record);
  // Reading into a record without an owner must work as well, as the label set then answers with
  // itself.
  KxRsProfileOverride back(nullptr);
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  EXPECT_EQ(back.overrideLabelSet(), 1);
  EXPECT_EQ(back.drawProfile(), 0);
  Bytes newer = bytes;
  // The current version of the per-view record is 1, so 2 is the first that must be refused. The
  // default drawProfile of 1 then shows that the 0 stored behind the version was not read.
  newer[0] = 2;
  KxRsProfileOverride untouched(nullptr);
  EXPECT_EQ(kxp::testing::readBytesInto(untouched, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(untouched.drawProfile(), 1);
  KxRsProfileOverride copy(record);
  copy.setOwnerDbObject(nullptr);
  // Without an owner the set answers for itself.
  EXPECT_EQ(copy.labelSet().ownerDbObject(), &copy.labelSet());
  // A null style without a drawing answers the stored (null) id.
  EXPECT_TRUE(record.styleId().isNull());
  // A record cut after its first switch keeps that switch.
  const Bytes cut(bytes.begin(), bytes.begin() + 8);
  KxRsProfileOverride part(nullptr);
  EXPECT_NE(kxp::testing::readBytesInto(part, cut), Zcad::eOk);
  EXPECT_EQ(part.drawProfile(), 0);
}

// The style of a record stops the host when it cannot be opened.
TEST(ProfileOverrideRecord, StyleThatCannotBeOpenedStopsTheHost) {
  ZcDbDatabase db(true);
  auto* style = new KxDbProfileStyle();
  ZcDbObjectId id;
  ASSERT_EQ(db.addZcDbObject(id, style), Zcad::eOk);
  // Erasing the style leaves an id that is not null but cannot be opened for normal use. A null id
  // would not do, since that is a permitted state of the record.
  ASSERT_EQ(style->erase(), Zcad::eOk);
  style->close();
  KxRsProfileOverride record(nullptr);
  record.setStyleId(id);
  // The expected text, with its number, is part of the message the host is stopped with. If the
  // message in the class changes, this text has to change with it.
  EXPECT_ZCRX_ABORT(record.style(), L"!KxRsProfileOverride@152: ");
}

// --- profile style ---

// An object style part with the component lists of an older profile style.
class PfOldStyleLists : public KxDbObjectStyle {
public:
  // Derives from the object style to reach its component lists and fills them with the first names
  // of the old order. There the parabola and the solid line come last, at 11 and 12, whereas a new
  // style has them at 2 and 8. A list of 6 therefore has neither of them, and no 3D polyline
  // either.
  explicit PfOldStyleLists(int count) {
    const wchar_t* const names[] = {L"Прямая", L"Круговая кривая", L"Стрелка направления", L"Продолжение прямых",
                                    L"Точка закрепления кривой", L"Точка перелома профиля", L"3Д полилиния",
                                    L"Проектирование - Отметки насыпи", L"Проектирование - Отметки выемки",
                                    L"Проектирование - Площадь насыпи", L"Проектирование - Площадь выемки",
                                    L"Параболическая кривая", L"Цельная линия профиля"};
    for (int i = 0; i < count; ++i) {
      m_arrDisplayStyles2d.append(new KxRsDisplayStyle(CString(names[i]), this, 1, 0));
      m_arrDisplayStyles3d.append(new KxRsDisplayStyle(CString(names[i]), this, 0, 0));
    }
    // Hatches accompany the two area components, which stand at 9 and 10 of the old order. Lists
    // of fewer than 11 components are written without hatches.
    if (count >= 11)
      for (int i = 0; i < 2; ++i) {
        m_arrDisplayHatchStyles2d.append(new KxRsDisplayHatchStyle(CString(L"Штриховка"), this));
        m_arrDisplayHatchStyles3d.append(new KxRsDisplayHatchStyle(CString(L"Штриховка"), this));
      }
  }
};

// Writes a style record of version v whose base part holds the given number of components. Version
// and number are independent, so the list conversion can be tested with the newest field layout
// and the field layouts with a full list.
Bytes PfStyleRecord(std::uint32_t v, int components) {
  kxp::MemoryDwgFiler f(ZcDb::kCopyFiler);
  PfOldStyleLists lists(components);
  EXPECT_EQ(lists.KxDbObjectStyle::dwgOutFields(&f), Zcad::eOk);
  f.writeUInt32(v);
  // Version 0 consists of the base part and the version alone, so every setting keeps its default.
  if (v == 0) return f.buffer();
  for (int i = 0; i < 5; ++i) f.writeBoolean(0);
  f.writeUInt8(1);
  f.writeUInt32(33);
  f.writeDouble(2.0);
  if (v >= 2) {
    f.writeUInt32(4);
    f.writeDouble(3.0);
  }
  f.writeBoolean(0);
  f.writeBoolean(0);
  // Four pairs of a switch and a value, giving 0.5, 1.5, 2.5 and 3.5. The last is the elevation
  // snap, so reading 3.5 there also shows that the pairs before it were read at the right size.
  for (int i = 0; i < 4; ++i) {
    f.writeBoolean(1);
    f.writeDouble(0.5 + i);
  }
  if (v >= 3) {
    f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeDouble(3.5);
    f.writeDouble(1.5);
    f.writeString(CString(L"<[Отметка(Uм|P2)]>"));
  }
  if (v >= 4) {
    // Version 4 stores ten switches and later versions thirteen, all 0 against a default of 1.
    // Reading thirteen from a version 4 record would run into the Double that follows.
    for (int i = 0; i < (v == 4 ? 10 : 13); ++i) f.writeBoolean(0);
    f.writeDouble(40.0);
    // Only version 5 ends with this text. The reader has to accept it, and it is not written back.
    if (v == 5) f.writeString(CString(L"лишнее"));
  }
  return f.buffer();
}

TEST(ProfileStyleRecord, NewStyleComponents) {
  KxDbProfileStyle style;
  ASSERT_EQ(style.displayStyle2dCount(), 13);
  ASSERT_EQ(style.displayStyle3dCount(), 13);
  ASSERT_EQ(style.displayHatchStyle2dCount(), 2);
  ASSERT_EQ(style.displayHatchStyle3dCount(), 2);
  const wchar_t* const names[] = {L"Прямая",
                                  L"Круговая кривая",
                                  L"Параболическая кривая",
                                  L"Стрелка направления",
                                  L"Продолжение прямых",
                                  L"Точка закрепления кривой",
                                  L"Точка перелома профиля",
                                  L"3Д полилиния",
                                  L"Цельная линия профиля",
                                  L"Проектирование - Отметки насыпи",
                                  L"Проектирование - Отметки выемки",
                                  L"Проектирование - Площадь насыпи",
                                  L"Проектирование - Площадь выемки"};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(style.displayStyle2dAt(i)->name(), CString(names[i])) << i;
    // The two lists use the same names apart from slot 1, where the 3D list has a vertical curve
    // instead of a circular one.
    EXPECT_EQ(style.displayStyle3dAt(i)->name(), CString(i == 1 ? L"Вертикальная кривая" : names[i])) << i;
    // In 2D the first five components are visible, in 3D only the parabola at slot 2.
    EXPECT_EQ(style.displayStyle2dAt(i)->visible(), i <= 4 ? 1 : 0) << i;
    EXPECT_EQ(style.displayStyle3dAt(i)->visible(), i == 2 ? 1 : 0) << i;
    EXPECT_EQ(style.displayStyle2dAt(i)->isHidden(), 0) << i;
  }
  EXPECT_EQ(style.display2dHatchAreaFill()->name(), CString(L"Площадь насыпи"));
  EXPECT_EQ(style.display3dHatchAreaCut()->name(), CString(L"Площадь выемки"));
  EXPECT_EQ(style.display3dSolidLine(), style.displayStyle3dAt(8));
  // The setters store what they are given.
  style.setCurveSegmentStep(0.0);
  style.setChain3dStep(-1.0);
  // The number 7 is neither by count (0) nor by step (1). It must survive the setter and the
  // record unchanged, so code that uses the type has to cope with other values.
  style.setCurveFixingType(static_cast<KxDbProfileStyle::FixingType>(7));
  EXPECT_EQ(style.curveSegmentStep(), 0.0);
  EXPECT_EQ(style.chain3dStep(), -1.0);
  KxDbProfileStyle back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(style)), Zcad::eOk);
  EXPECT_EQ(static_cast<int>(back.curveFixingType()), 7);
  EXPECT_EQ(back.chain3dStep(), -1.0);
}

TEST(ProfileStyleRecord, NewStyleSettingsAndNamedComponentAccessors) {
  KxDbProfileStyle st;
  const int onSwitches[] = {st.gripPVI(), st.gripTangentMid(), st.gripCurveMid(), st.gripCurveStartEnd(),
                            st.gripCurveThrough(), st.showDimRadius(), st.showDimGrade(), st.useSnapRadius(),
                            st.workPointStart(), st.workPointEnd(), st.workPointKilometre(),
                            st.workPointStationMajor(), st.workPointStationMinor(), st.workPointPVIProfile1(),
                            st.workPointPVIProfile2(), st.workPointVGProfile1(), st.workPointVGProfile2(),
                            st.workPointIntersect(), st.workPointExtremumProfile1(), st.workPointExtremumProfile2(),
                            st.workPointStationData()};
  for (int v : onSwitches) EXPECT_EQ(v, 1);
  EXPECT_EQ(st.useSnapGrade(), 0);
  EXPECT_EQ(st.useSnapStation(), 0);
  EXPECT_EQ(st.useSnapElevation(), 0);
  EXPECT_EQ(static_cast<int>(st.curveFixingType()), 0);
  EXPECT_EQ(st.curveSegmentCount(), 20u);
  EXPECT_EQ(st.curveSegmentStep(), 1.0);
  EXPECT_EQ(st.tangentSegmentCount(), 10u);
  EXPECT_EQ(st.chain3dStep(), 1.0);
  EXPECT_EQ(st.snapRadius(), 10.0);
  EXPECT_EQ(st.snapGrade(), 0.001);
  EXPECT_EQ(st.snapStation(), 10.0);
  EXPECT_EQ(st.snapElevation(), 1.0);
  EXPECT_EQ(st.workTextHeight(), 2.5);
  EXPECT_EQ(st.workTextOffset(), 0.5);
  EXPECT_EQ(st.workPointStationMinorStep(), 20.0);
  // The loops over the style's versions run to 6 and PfStyleRecord knows no later layout. Raising
  // the version means extending both.
  EXPECT_EQ(KxDbProfileStyle::kCurrentVersionNumber, 6ul);

  using Flat = KxRsDisplayStyle* (KxDbProfileStyle::*)() const;
  // The accessors are listed in slot order, so entry i must return the very object at index i.
  // Moving a component in the list without changing its accessor fails here.
  const Flat in2d[] = {&KxDbProfileStyle::display2dTangent,       &KxDbProfileStyle::display2dCurve,
                       &KxDbProfileStyle::display2dParabola,      &KxDbProfileStyle::display2dArrow,
                       &KxDbProfileStyle::display2dExtension,     &KxDbProfileStyle::display2dThrough,
                       &KxDbProfileStyle::display2dPVI,           &KxDbProfileStyle::display2dChain3d,
                       &KxDbProfileStyle::display2dSolidLine,     &KxDbProfileStyle::display2dElevationFill,
                       &KxDbProfileStyle::display2dElevationCut,  &KxDbProfileStyle::display2dAreaFill,
                       &KxDbProfileStyle::display2dAreaCut};
  const Flat in3d[] = {&KxDbProfileStyle::display3dTangent,       &KxDbProfileStyle::display3dCurve,
                       &KxDbProfileStyle::display3dParabola,      &KxDbProfileStyle::display3dArrow,
                       &KxDbProfileStyle::display3dExtension,     &KxDbProfileStyle::display3dThrough,
                       &KxDbProfileStyle::display3dPVI,           &KxDbProfileStyle::display3dChain3d,
                       &KxDbProfileStyle::display3dSolidLine,     &KxDbProfileStyle::display3dElevationFill,
                       &KxDbProfileStyle::display3dElevationCut,  &KxDbProfileStyle::display3dAreaFill,
                       &KxDbProfileStyle::display3dAreaCut};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ((st.*in2d[i])(), st.displayStyle2dAt(i)) << i;
    EXPECT_EQ((st.*in3d[i])(), st.displayStyle3dAt(i)) << i;
  }
  EXPECT_EQ(st.display2dHatchAreaFill(), st.displayHatchStyle2dAt(0));
  EXPECT_EQ(st.display2dHatchAreaCut(), st.displayHatchStyle2dAt(1));
  EXPECT_EQ(st.display3dHatchAreaFill(), st.displayHatchStyle3dAt(0));
  EXPECT_EQ(st.display3dHatchAreaCut(), st.displayHatchStyle3dAt(1));
}

class ProfileStyleWorkText : public pfkit::DrawingTest {};

// The record named "Standard" of a drawing's text style table.
static ZcDbObjectId StandardTextStyleOf(ZcDbDatabase* database) {
  ZcDbTextStyleTable* table = nullptr;
  ZcDbObjectId id;
  EXPECT_EQ(database->getTextStyleTable(table, ZcDb::kForRead), Zcad::eOk);
  EXPECT_EQ(table->getAt(L"Standard", id), Zcad::eOk);
  table->close();
  return id;
}

// The work texts take the drawing's standard text style, also when another
// text style is the current one.
TEST_F(ProfileStyleWorkText, NewStyleTakesTheWorkingDrawingsTextStyleAndElevationFormat) {
  ZcDbTextStyleTable* table = nullptr;
  ASSERT_EQ(db->getTextStyleTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* other = new ZcDbTextStyleTableRecord();
  other->setName(L"Notes");
  ZcDbObjectId otherId;
  ASSERT_EQ(table->add(otherId, other), Zcad::eOk);
  other->close();
  // The table has to be closed before the standard style is looked up, since a table open for
  // write cannot be opened again for read.
  table->close();
  ASSERT_EQ(db->setTextstyle(otherId), Zcad::eOk);
  const ZcDbObjectId standard = StandardTextStyleOf(db);
  ASSERT_FALSE(standard.isNull());
  // If both ids were the same, the check on the new style could not tell the standard text style
  // from the current one.
  ASSERT_NE(standard, otherId);
  KxDbProfileStyle style;
  EXPECT_EQ(style.workTextStyle(), standard);
  KxStValue* elevation = kxstSettingsValue(KxSt::kValueElevation, db, nullptr);
  ASSERT_NE(elevation, nullptr);
  EXPECT_EQ(style.workTextFormat(), elevation->formatString());
  EXPECT_FALSE(style.workTextFormat().IsEmpty());
  // A working drawing with no current document: no format.
  kxp::testing::CloseDrawings();
  ZcDbDatabase loose(true);
  zcdbHostApplicationServices()->setWorkingDatabase(&loose);
  KxDbProfileStyle bare;
  EXPECT_TRUE(bare.workTextFormat().IsEmpty());
  EXPECT_EQ(bare.workTextStyle(), StandardTextStyleOf(&loose));
  // The working database must be reset before the local one goes out of scope, or the host would
  // keep a pointer to a destroyed object. The checks above are EXPECTs, so a failed one does not
  // skip this line.
  zcdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

TEST(ProfileStyleRecord, DrawingContextChoosesTheList) {
  KxDbProfileStyle style;
  kxp::RecordingDraw shaded;
  // Regen type 3 makes the style pick its 3D lists, while a recorder left as constructed gets the
  // 2D ones.
  shaded.setRegenType(static_cast<ZcGiRegenType>(3));
  EXPECT_EQ(style.displayTangent(&shaded), style.display3dTangent());
  EXPECT_EQ(style.displayCurve(&shaded), style.display3dCurve());
  EXPECT_EQ(style.displayHatchAreaCut(&shaded), style.display3dHatchAreaCut());
  kxp::RecordingDraw plan;
  EXPECT_EQ(style.displayTangent(&plan), style.display2dTangent());
  EXPECT_EQ(style.displayHatchAreaCut(&plan), style.display2dHatchAreaCut());
  // Without this check the comparisons above would also hold if both lists shared the same
  // component.
  EXPECT_NE(style.display2dTangent(), style.display3dTangent());
}

TEST(ProfileStyleRecord, EveryVersionAndOldComponentLists) {
  for (std::uint32_t v = 0; v <= 6; ++v) {
    SCOPED_TRACE(v);
    KxDbProfileStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PfStyleRecord(v, 13)), Zcad::eOk);
    EXPECT_EQ(style.gripPVI(), v >= 1 ? 0 : 1);
    EXPECT_EQ(style.curveFixingType(), v >= 1 ? KxDbProfileStyle::kFixingByStep : KxDbProfileStyle::kFixingByCount);
    EXPECT_EQ(style.curveSegmentCount(), v >= 1 ? 33u : 20u);
    EXPECT_EQ(style.tangentSegmentCount(), v >= 2 ? 4u : 10u);
    EXPECT_EQ(style.snapElevation(), v >= 1 ? 3.5 : 1.0);
    EXPECT_EQ(style.workTextHeight(), v >= 3 ? 3.5 : 2.5);
    EXPECT_EQ(style.workPointIntersect(), v >= 4 ? 0 : 1);
    // Version 4 leaves the last three switches alone.
    EXPECT_EQ(style.workPointStationData(), v >= 5 ? 0 : 1);
    EXPECT_EQ(style.workPointStationMinorStep(), v >= 4 ? 40.0 : 20.0);
  }
  // Version 5's trailing text is dropped: written back as version 6.
  KxDbProfileStyle five;
  ASSERT_EQ(kxp::testing::readBytesInto(five, PfStyleRecord(5, 13)), Zcad::eOk);
  KxDbProfileStyle six;
  ASSERT_EQ(kxp::testing::readBytesInto(six, PfStyleRecord(6, 13)), Zcad::eOk);
  // Comparing whole records covers every setting at once. A version 5 record that left anything of
  // its trailing text behind would give different bytes.
  EXPECT_EQ(kxp::testing::filedBytes(five), kxp::testing::filedBytes(six));

  // Lists of 6, 7, 11 and 12 become the current 13, in the current order.
  for (int n : {6, 7, 11, 12}) {
    SCOPED_TRACE(n);
    KxDbProfileStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PfStyleRecord(6, n)), Zcad::eOk);
    ASSERT_EQ(style.displayStyle2dCount(), 13);
    ASSERT_EQ(style.displayStyle3dCount(), 13);
    EXPECT_EQ(style.displayHatchStyle2dCount(), 2);
    // The shortest list lacks the most: parabola, polyline, solid line and the design components
    // all have to be created, with the names and visibility checked here.
    if (n == 6) {
      EXPECT_EQ(style.display2dParabola()->name(), CString(L"Параболическая кривая"));
      EXPECT_EQ(style.display2dParabola()->visible(), 1);
      EXPECT_EQ(style.display2dChain3d()->name(), CString(L"3Д полилиния"));
      EXPECT_EQ(style.display2dSolidLine()->name(), CString(L"Цельная линия профиля"));
      EXPECT_EQ(style.display2dSolidLine()->visible(), 1);
      EXPECT_EQ(style.display3dSolidLine()->visible(), 1);
      EXPECT_EQ(style.display3dParabola()->name(), CString(L"Параболическая кривая"));
      EXPECT_EQ(style.display2dAreaCut()->name(), CString(L"Проектирование - Площадь выемки"));
    }
  }
  // Lists of 8, 9 and 10 are not converted and keep their stored length; 13 is already the current
  // one. Code that uses a style can therefore not count on 13 components.
  for (int n : {8, 9, 10, 13}) {
    KxDbProfileStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PfStyleRecord(6, n)), Zcad::eOk);
    EXPECT_EQ(style.displayStyle2dCount(), n);
  }
}

TEST(ProfileStyleRecord, NewerRecordStopsAfterItsVersionAndBrokenRecordKeepsWhatWasRead) {
  Bytes newer = PfStyleRecord(6, 13);
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler);
  PfOldStyleLists(13).KxDbObjectStyle::dwgOutFields(&head);
  // The version follows the base part, whose size was just measured by writing the same lists
  // alone. Only the low byte changes, from 6 to 7.
  newer[head.buffer().size()] = 7;
  KxDbProfileStyle style;
  style.setSnapRadius(77.0);
  EXPECT_EQ(kxp::testing::readBytesInto(style, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(style.snapRadius(), 77.0);
  EXPECT_EQ(style.gripPVI(), 1);

  // Cut before the last Double: every field before it is kept.
  const Bytes good = PfStyleRecord(6, 13);
  KxDbProfileStyle cut;
  // The final Double is 8 bytes long, so dropping 4 cuts it in half. The thirteen switches before
  // it are complete, and the last of them must still read as 0.
  EXPECT_NE(kxp::testing::readBytesInto(cut, good, good.size() - 4), Zcad::eOk);
  EXPECT_EQ(cut.gripPVI(), 0);
  EXPECT_EQ(cut.curveSegmentCount(), 33u);
  EXPECT_EQ(cut.workTextHeight(), 3.5);
  EXPECT_EQ(cut.workPointStationData(), 0);

  const auto readStyle = [](const Bytes& bytes) {
    KxDbProfileStyle s;
    return kxp::testing::readBytesInto(s, bytes);
  };
  // The record has only 6 components, so a damaged one that gets past the base part can also go
  // through the conversion of the lists.
  const auto [ok, refused] = kxp::testing::mutateRecord(PfStyleRecord(6, 6), 300, kPfMutationSeed, readStyle);
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok, 0);
}

}  // namespace

namespace {

// A style read from a drawing whose lists hold 8, 9 or 10 components keeps
// them as stored; a component past the end of a list is no component: the
// list's slot there held a component the read deleted.
TEST(ProfileStyleRecord, ShortStoredListsGiveNoComponentPastTheirEnd) {
  for (int n : {8, 9, 10}) {
    SCOPED_TRACE(n);
    KxDbProfileStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PfStyleRecord(6, n)), Zcad::eOk);
    ASSERT_EQ(style.displayStyle2dCount(), n);
    ASSERT_EQ(style.displayHatchStyle2dCount(), 0);
    // The area cut is component 12, past the end of a list of 8, 9 or 10. Callers get null and
    // have to check for it.
    EXPECT_EQ(style.display2dAreaCut(), nullptr);
    EXPECT_EQ(style.display3dAreaCut(), nullptr);
    EXPECT_EQ(style.display2dHatchAreaCut(), nullptr);
    EXPECT_EQ(style.display3dHatchAreaFill(), nullptr);
    kxp::RecordingDraw plan;
    EXPECT_EQ(style.displayAreaCut(&plan), nullptr);
    EXPECT_EQ(style.displayHatchAreaCut(&plan), nullptr);
    // What the list holds is answered as stored.
    EXPECT_EQ(style.display2dTangent(), style.displayStyle2dAt(0));
    EXPECT_EQ(style.display2dChain3d(), style.displayStyle2dAt(7));
    // Stored lists of this length are not reordered. In the old order slot 6 holds the 3D
    // polyline, so the PVI accessor, which goes by position, returns that component.
    EXPECT_EQ(style.display2dPVI()->name(), CString(L"3Д полилиния"));
  }
}

// Copying from an object that is not a profile style is refused and leaves
// the style as it was.
class ProfileStyleCopy : public pfkit::ModuleTest {};

// The class has to be checked before anything is copied, otherwise a refused call would leave the
// style half changed. The snap radius, the text format and the number of components are the
// evidence. The second copy, from a real style, shows that the call does work when the class is
// right.
TEST_F(ProfileStyleCopy, CopyFromAnotherClassIsRefused) {
  KxDbProfileStyle style;
  style.setSnapRadius(3.0);
  style.setWorkTextFormat(CString(L"kept"));
  ZcDbXrecord other;
  EXPECT_EQ(style.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(style.snapRadius(), 3.0);
  EXPECT_EQ(style.workTextFormat(), CString(L"kept"));
  EXPECT_EQ(style.displayStyle2dCount(), 13);
  KxDbProfileStyle source;
  source.setSnapRadius(7.0);
  EXPECT_EQ(style.copyFrom(&source), Zcad::eOk);
  EXPECT_EQ(style.snapRadius(), 7.0);
}

// A PVI drawn with a style whose stored lists hold no components draws
// nothing: its components lie past the end of the lists.
TEST(ProfileStyleRecord, PVIDrawsNothingWithAStyleOfEmptyLists) {
  KxDbProfile profile;
  profile.pviAppend(0.0, 100.0);
  profile.pviAppend(100.0, 110.0);
  profile.pviAppend(200.0, 100.0);
  // The curve is 40 long around the PVI at station 100, so it runs from 80 to 120. It lies well
  // inside the view set below, so clipping cannot be the reason for an empty drawing.
  ASSERT_EQ(profile.pviAt(1)->setCurve(KxRsProfilePVI::kCurveParabolic, 0, 40.0, 0.0, 0.0), 1);
  KxDbProfileView view;
  view.setStationElevation(-10.0, 90.0, 210.0, 130.0);
  // The full list of 13 is the counter-check: the same two calls must draw something with it.
  // Without that, the empty result for 0 components could have another cause, such as a wrongly
  // set up view.
  for (int n : {0, 13}) {
    SCOPED_TRACE(n);
    KxDbProfileStyle style;
    ASSERT_EQ(kxp::testing::readBytesInto(style, PfStyleRecord(6, n)), Zcad::eOk);
    ASSERT_EQ(style.displayStyle2dCount(), n);
    kxp::RecordingDraw plan;
    profile.pviAt(1)->worldDraw(&plan, &view, &style);
    profile.pviAt(1)->drawCurveParabolic(&plan, &view, &style);
    EXPECT_EQ(plan.calls().empty(), n == 0);
  }
}

}  // namespace
