// The railway break: angle reduction, drawing and exploding, editing,
// snaps and grips, listing and filing.
#include <primitives/KxDbBreak.h>
#include <primitives/KxDbEntity.h>

#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/Point.h>
#include <dbent/Polyline.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>
#include <mfc/Guid.h>
#include <rx/ZcRxClass.h>

#include "PrimitivesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Checks a break entity built directly in memory, with only its run-time classes registered, the
// base class before the derived one. The tests build their own breaks and share no entity, so they
// can run in any order. Geometry is checked through a recording draw and through the parts that
// exploding hands back. Filing is checked by comparing bytes, then by cutting, patching and
// scrambling those bytes before reading them again. Entities returned through pointers belong to
// the test, which deletes them.
class BreakTest : public prtest::ClassesTest<KxDbEntity, KxDbBreak> {};

TEST_F(BreakTest, AnglesAndRadiusAreReducedBySettersOnly) {
  KxDbBreak b;
  // The reduction keeps the sign and takes off whole turns: -1 stays -1 instead of becoming 5.28,
  // 7 becomes 0.7168, and a full turn becomes 0.
  struct Case {
    double given, stored;
  } cases[] = {{-1.0, -1.0}, {7.0, 7.0 - 2 * std::numbers::pi}, {-7.0, -7.0 + 2 * std::numbers::pi}, {2 * std::numbers::pi, 0.0}, {0.5, 0.5}};
  for (const Case& c : cases) {
    b.setStartAngle(c.given);
    EXPECT_NEAR(b.startAngle(), c.stored, 1e-15) << c.given;
    b.setEndAngle(c.given);
    EXPECT_NEAR(b.endAngle(), c.stored, 1e-15) << c.given;
  }
  // The turn is start minus end, reduced by half turns: 4.0 - 0.0 leaves 4.0 - pi = 0.8584.
  b.setAngles(4.0, 0.0);
  EXPECT_NEAR(b.turnAngle(), 4.0 - std::numbers::pi, 1e-15);
  // 0.1 - 6.2 = -6.1, and taking off a half turn leaves -2.9584. The sign check below rules out a
  // reduction into 0..pi, which would give 0.1832.
  b.setAngles(0.1, 6.2);
  EXPECT_NEAR(b.turnAngle(), std::fmod(-6.1, std::numbers::pi), 1e-15);
  EXPECT_LT(b.turnAngle(), 0.0);
  b.setAngles(1.0, 0.0);
  // Setting the turn moves the end and leaves the start: end = start - turn = 1.0 + 0.25.
  b.setTurnAngle(-0.25);
  EXPECT_NEAR(b.endAngle(), 1.25, 1e-15);

  b.setDisplayRadius(-0.5);
  EXPECT_EQ(b.displayRadius(), 0.5);
  // The constructor stores its arguments untouched, even a negative radius and a normal of length
  // 2. The same arguments given to set() below come out reduced: 9.0 becomes 2.7168, the radius
  // loses its sign and the normal gets unit length.
  KxDbBreak raw(ZcGePoint3d(1, 2, 3), 9.0, -9.0, -0.5, ZcGeVector3d(0, 0, 2));
  EXPECT_EQ(raw.startAngle(), 9.0);
  EXPECT_EQ(raw.endAngle(), -9.0);
  EXPECT_EQ(raw.displayRadius(), -0.5);
  EXPECT_EQ(raw.normal(), ZcGeVector3d(0, 0, 2));
  raw.set(ZcGePoint3d(1, 2, 3), 9.0, -9.0, -0.5, ZcGeVector3d(0, 0, 2));
  EXPECT_NEAR(raw.startAngle(), 9.0 - 2 * std::numbers::pi, 1e-15);
  EXPECT_NEAR(raw.endAngle(), -9.0 + 2 * std::numbers::pi, 1e-15);
  EXPECT_EQ(raw.displayRadius(), 0.5);
  EXPECT_EQ(raw.normal(), ZcGeVector3d(0, 0, 1));
  // Defaults of the class's own protocol stay those of the base.
  EXPECT_EQ(raw.typeString(), CString(L"KxDbEntity"));
  EXPECT_EQ(raw.entityType(), static_cast<KxSt::EntityType>(-1));
}

TEST_F(BreakTest, DrawsAFilledDiscAndExplodesToTheSameDisc) {
  KxDbBreak b(ZcGePoint3d(10, 20, 5), 0.0, 0.3, 0.4, ZcGeVector3d::kZAxis);
  // With radius 0.4 this scale gives a drawn radius of exactly 1.0, the r k of the checks below.
  b.setLinetypeScale(2.5);
  kxp::RecordingDraw rec;
  // The fill starts at a value other than the one the break draws with, so that both the change
  // during the circle call and the return to the caller's value can be seen.
  rec.subEntityTraits().setFillType(kZcGiFillNever);
  const bool answered = b.worldDraw(&rec);
  ASSERT_EQ(rec.calls().size(), 1u);
  const kxp::RecordedCall& circle = rec.calls()[0];
  EXPECT_EQ(answered, circle.result);  // what the circle call answered
  EXPECT_EQ(circle.kind, kxp::GiCall::Circle);
  EXPECT_EQ(circle.points[0], ZcGePoint3d(10, 20, 5));
  EXPECT_DOUBLE_EQ(circle.radius, 1.0);  // 0.4 times the linetype scale
  EXPECT_EQ(circle.traits.fillType, kZcGiFillAlways);
  EXPECT_EQ(rec.subEntityTraits().fillType(), kZcGiFillNever);  // restored

  ZcDbVoidPtrArray parts;
  ASSERT_EQ(b.explode(parts), Zcad::eOk);
  ASSERT_EQ(parts.length(), 1);
  auto* disc = ZcDbPolyline::cast(static_cast<ZcDbEntity*>(parts[0]));
  ASSERT_NE(disc, nullptr);
  EXPECT_TRUE(disc->isClosed());
  EXPECT_EQ(disc->elevation(), 0.0);  // the position's z is not used
  ASSERT_EQ(disc->numVerts(), 2u);
  // Two half circles of diameter r k with width r k: a disc of radius r k.
  EXPECT_NEAR(disc->length(), std::numbers::pi * 1.0, 1e-12);
  // A bulge is the tangent of a quarter of the arc's angle, so 1.0 is a half circle. The path runs
  // at radius 0.5 and the width of 1.0 reaches 0.5 to either side of it, which fills the disc from
  // its centre out to radius 1.0.
  for (unsigned i = 0; i < 2; ++i) {
    double bulge = 0, w0 = 0, w1 = 0;
    disc->getBulgeAt(i, bulge);
    disc->getWidthsAt(i, w0, w1);
    EXPECT_EQ(bulge, 1.0);
    EXPECT_DOUBLE_EQ(w0, 1.0);
    EXPECT_DOUBLE_EQ(w1, 1.0);
  }
  ZcDbExtents box;
  ASSERT_EQ(disc->getGeomExtents(box), Zcad::eOk);
  // 10 - 1 = 9 and 20 + 1 = 21; a box around the path alone, without its width, would stop at 9.5
  // and 20.5.
  EXPECT_NEAR(box.minPoint().x, 9.0, 1e-9);  // the band's outer edge: radius r k
  EXPECT_NEAR(box.maxPoint().y, 21.0, 1e-9);
  EXPECT_DOUBLE_EQ(disc->linetypeScale(), 2.5);
  delete disc;

  // Both calls append to the same array without clearing it, so one point from each makes two.
  ZcDbVoidPtrArray models;
  EXPECT_TRUE(b.model2d(models));
  EXPECT_TRUE(b.model3d(models));
  ASSERT_EQ(models.length(), 2);
  for (void* m : models) {
    auto* point = ZcDbPoint::cast(static_cast<ZcDbEntity*>(m));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->position(), ZcGePoint3d(10, 20, 5));
    delete point;
  }
}

TEST_F(BreakTest, TransformationTurnsBothDirectionsWithTheGeometry) {
  KxDbBreak b(ZcGePoint3d(1, 0, 0), 0.25, 1.0, 0.2, ZcGeVector3d::kZAxis);
  // A rotation by 90 degrees about (0, 0): directions turn by pi / 2.
  ASSERT_EQ(b.transformBy(ZcGeMatrix3d::rotation(std::numbers::pi / 2, ZcGeVector3d::kZAxis, ZcGePoint3d::kOrigin)), Zcad::eOk);
  EXPECT_TRUE(b.position().isEqualTo(ZcGePoint3d(0, 1, 0)));
  EXPECT_NEAR(b.startAngle(), 0.25 + std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(b.endAngle(), 1.0 + std::numbers::pi / 2, 1e-12);
  // A mirror in the X axis: directions become their mirror images.
  ASSERT_EQ(b.transformBy(ZcGeMatrix3d::mirroring(ZcGePlane(ZcGePoint3d::kOrigin, ZcGeVector3d::kYAxis))),
            Zcad::eOk);
  EXPECT_TRUE(b.position().isEqualTo(ZcGePoint3d(0, -1, 0)));
  // The mirrored normal is -Z: the plane's own axes measure the angles.
  ZcGePlane plane;
  // Starts at the value that is not expected, so the check below proves that getPlane wrote its
  // answer.
  ZcDb::Planarity planarity = ZcDb::kPlanar;
  ASSERT_EQ(b.getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kNonPlanar);
  EXPECT_TRUE(plane.normal().isEqualTo(b.normal()));
  ZcGePoint3d o;
  ZcGeVector3d u, v;
  plane.getCoordSystem(o, u, v);
  // The stored angle depends on which axes the plane picks, so the direction is rebuilt in world
  // coordinates before comparing. Mirroring in the X axis negates an angle: 1.8208 after the
  // rotation must now point along -1.8208.
  const ZcGeVector3d start = std::cos(b.startAngle()) * u + std::sin(b.startAngle()) * v;
  const double mirroredStart = -(0.25 + std::numbers::pi / 2);
  EXPECT_TRUE(start.isEqualTo(ZcGeVector3d(std::cos(mirroredStart), std::sin(mirroredStart), 0)));

  // The copy is a new entity that carries the move; the source must still stand at (0, -1, 0)
  // afterwards.
  ZcDbEntity* moved = nullptr;
  ASSERT_EQ(b.getTransformedCopy(ZcGeMatrix3d::translation(ZcGeVector3d(5, 0, 0)), moved), Zcad::eOk);
  ASSERT_NE(KxDbBreak::cast(moved), nullptr);
  EXPECT_TRUE(KxDbBreak::cast(moved)->position().isEqualTo(ZcGePoint3d(5, -1, 0)));
  EXPECT_NEAR(KxDbBreak::cast(moved)->startAngle(), b.startAngle(), 1e-12);
  EXPECT_TRUE(b.position().isEqualTo(ZcGePoint3d(0, -1, 0)));
  delete moved;
}

TEST_F(BreakTest, SnapsAndGrips) {
  KxDbBreak b(ZcGePoint3d(3, 4, 5), 0, 1, 0.2, ZcGeVector3d::kZAxis);
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  // The four modes append to one shared array, so the single length check after the loop covers
  // them all: they succeed but offer no point.
  for (ZcDb::OsnapMode mode : {ZcDb::kOsModeEnd, ZcDb::kOsModeMid, ZcDb::kOsModeCen, ZcDb::kOsModeNear})
    EXPECT_EQ(b.getOsnapPoints(mode, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids), Zcad::eOk);
  EXPECT_EQ(snaps.length(), 0);
  b.getOsnapPoints(ZcDb::kOsModeNode, 0, ZcGePoint3d(), ZcGePoint3d(), ZcGeMatrix3d(), snaps, ids);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_EQ(snaps[0], ZcGePoint3d(3, 4, 5));

  ZcGePoint3dArray grips;
  ZcDbIntArray modes, geom;
  ASSERT_EQ(b.getGripPoints(grips, modes, geom), Zcad::eOk);
  ASSERT_EQ(grips.length(), 1);
  ZcDbIntArray other;
  // The break has one grip, index 0. An index past it is ignored and still answered with eOk, so
  // the position must not move.
  other.append(1);
  EXPECT_EQ(b.moveGripPointsAt(other, ZcGeVector3d(1, 1, 1)), Zcad::eOk);
  EXPECT_EQ(b.position(), ZcGePoint3d(3, 4, 5));
  ZcDbIntArray first;
  first.append(0);
  EXPECT_EQ(b.moveGripPointsAt(first, ZcGeVector3d(1, 1, 1)), Zcad::eOk);
  EXPECT_EQ(b.position(), ZcGePoint3d(4, 5, 6));
}

TEST_F(BreakTest, ListingShowsPositionAnglesTurnAndRadius) {
  prtest::OpenDrawing();
  std::wstring text;
  // The sink holds a reference to the local text. The previous sink is put back right after
  // listing, before an assertion can leave the test and end the life of that string.
  kxp::CommandLineSink previous = kxp::SetCommandLineSink([&](const std::wstring& t) { text += t; });
  KxDbBreak b(ZcGePoint3d(1.5, -2, 0), 0.0, std::numbers::pi / 4, 0.75, ZcGeVector3d::kZAxis);
  b.list();
  kxp::SetCommandLineSink(previous);
  // The turn is 0 - pi/4, hence the minus sign, and the tangent of pi/4 is 1, hence 1:-1.0000. The
  // angle values themselves are left out of the expected pieces.
  const std::wstring expectedLines[] = {L"\n\t\tМестоположение     = (1.5000,-2.0000,0.0000)",
                                        L"\n\t\tНормаль            = (0.0000,0.0000,1.0000)",
                                        L"\n\n\t\tНаправление начала = ",
                                        L"\n\t\tНаправление конца  = ",
                                        L"\n\t\tПоворот            = -",
                                        L" (1:-1.0000)",
                                        L"\n\n\t\tРадиус отображения = 0.7500"};
  // Each search starts where the previous match ended, so the pieces must appear in this order,
  // while other text may stand between them.
  std::size_t at = 0;
  for (const std::wstring& line : expectedLines) {
    const std::size_t found = text.find(line, at);
    ASSERT_NE(found, std::wstring::npos) << std::string(line.begin(), line.end());
    at = found + line.size();
  }
  prtest::CloseDrawings();
}

TEST_F(BreakTest, DwgRecordRoundTripAndOlderAndNewerVersions) {
  KxDbBreak b(ZcGePoint3d(1, 2, 3), 0.5, -0.25, 0.3, ZcGeVector3d(0, 0, 1));
  const std::vector<std::uint8_t> bytes = kxp::testing::filedBytes(b);
  // The expected record is written field by field, which pins the order and width of the fields:
  // version, position, normal, start, end, radius. A change of layout fails here even if reading
  // and writing still agree with each other.
  kxp::MemoryDwgFiler expected;
  b.ZcDbEntity::dwgOutFields(&expected);
  const std::size_t versionAt = expected.buffer().size();
  expected.writeUInt32(1);
  expected.writePoint3d(ZcGePoint3d(1, 2, 3));
  expected.writeVector3d(ZcGeVector3d(0, 0, 1));
  expected.writeDouble(0.5);
  expected.writeDouble(-0.25);
  expected.writeDouble(0.3);
  EXPECT_EQ(bytes, expected.buffer());

  KxDbBreak back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes), Zcad::eOk);
  // Filing the read entity again compares all filed fields at once.
  EXPECT_EQ(kxp::testing::filedBytes(back), bytes);
  ZcRxObject* cloned = b.clone();
  ASSERT_NE(KxDbBreak::cast(cloned), nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*KxDbBreak::cast(cloned)), bytes);
  delete cloned;

  // Version 0 carries nothing: the fields stay.
  std::vector<std::uint8_t> old(bytes.begin(), bytes.begin() + static_cast<long>(versionAt) + 4);
  // The version is filed low byte first, so patching its first byte is enough to turn 1 into 0.
  // The record ends right after the version, so the read succeeds only if no field is asked for.
  old[versionAt] = 0;
  KxDbBreak kept(ZcGePoint3d(7, 7, 7), 1, 2, 3, ZcGeVector3d::kZAxis);
  ASSERT_EQ(kxp::testing::readBytesInto(kept, old), Zcad::eOk);
  EXPECT_EQ(kept.position(), ZcGePoint3d(7, 7, 7));
  // Version 2 is newer than the class: 301 and nothing changes.
  std::vector<std::uint8_t> newer = bytes;
  // The fields of (1, 2, 3) still follow the version here, so an unchanged position shows that the
  // refusal comes before any of them is stored.
  newer[versionAt] = 2;
  EXPECT_EQ(kxp::testing::readBytesInto(kept, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(kept.position(), ZcGePoint3d(7, 7, 7));
  EXPECT_EQ(kept.displayRadius(), 3.0);
}

TEST_F(BreakTest, CorruptRecordsFailCleanly) {
  KxDbBreak b(ZcGePoint3d(1, 2, 3), 0.5, -0.25, 0.3, ZcGeVector3d(0, 0, 1));
  const std::vector<std::uint8_t> good = kxp::testing::filedBytes(b);
  kxp::MemoryDwgFiler base;
  b.ZcDbEntity::dwgOutFields(&base);
  const std::size_t head = base.buffer().size() + 4;  // the host's fields and the version
  // A record cut short fails, and every field read before the cut is kept.
  for (std::size_t len = 0; len < good.size(); ++len) {
    // The starting values differ from those in the record, so a field that was read can be told
    // from one that was left alone.
    KxDbBreak reader(ZcGePoint3d(9, 9, 9), 0, 0, 1, ZcGeVector3d(1, 0, 0));
    EXPECT_NE(kxp::testing::readBytesInto(reader, good, len), Zcad::eOk) << len;
    if (len < head) {
      EXPECT_EQ(reader.position(), ZcGePoint3d(9, 9, 9)) << len;
    }
    // The offsets add up the fields in filing order: 24 bytes for the position, 24 for the normal,
    // 8 for each angle. The radius comes last and is complete only in the full record, which this
    // loop stops short of.
    if (len >= head + 24) {
      EXPECT_EQ(reader.position(), ZcGePoint3d(1, 2, 3)) << len;
    }
    if (len >= head + 48) {
      EXPECT_EQ(reader.normal(), ZcGeVector3d(0, 0, 1)) << len;
    }
    if (len >= head + 56) {
      EXPECT_EQ(reader.startAngle(), 0.5) << len;
    }
    if (len >= head + 64) {
      EXPECT_EQ(reader.endAngle(), -0.25) << len;
    }
  }
  // A fixed seed makes the damage the same on each run, so a failure can be repeated.
  std::uint32_t seed = 777;
  int refused = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bad = good;
    // One, two or three bytes are changed, by turns.
    for (int flips = 0; flips < 1 + round % 3; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // The mask lies in 1..255 and is never 0, so each step really alters its byte. The unsigned
      // seed wraps around, which the generator relies on.
      bad[seed % bad.size()] ^= static_cast<std::uint8_t>(1u + (seed >> 24) % 255u);
    }
    KxDbBreak reader;
    // Either outcome is accepted, since a changed byte inside a coordinate or an angle can still
    // read as a number.
    if (kxp::testing::readBytesInto(reader, bad) != Zcad::eOk) {
      ++refused;
      continue;
    }
    kxp::RecordingDraw rec;  // what was read draws
    reader.worldDraw(&rec);
  }
  // Guards the loop itself: without a single refusal the damage would not have reached the failure
  // path.
  EXPECT_GT(refused, 0);
}

TEST_F(BreakTest, RegistrationAndIdentity) {
  ZcRxClass* cls = KxDbBreak::desc();
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isDerivedFrom(KxDbEntity::desc()));
  EXPECT_EQ(std::wstring(cls->dxfName()), L"KXDBBREAK");
  EXPECT_EQ(cls->proxyFlags(), 3071);
  EXPECT_NE(std::wstring(cls->appName()).find(L"|Product Desc:     Железнодорожный излом\t\t\t\t\t\t|"),
            std::wstring::npos);
  // The object comes from the class's own factory, as when a reader knows just the class, so the
  // values below are the defaults: radius 0.2 and normal +Z.
  ZcRxObject* made = cls->create();
  auto* b = KxDbBreak::cast(made);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->displayRadius(), 0.2);
  EXPECT_EQ(b->normal(), ZcGeVector3d::kZAxis);
  GUID id{};
  ASSERT_EQ(b->getClassID(&id), Zcad::eOk);
  EXPECT_EQ(id.Data1, 0x3E5217F5u);
  EXPECT_EQ(id.Data4[7], 0x6F);
  // This is the same object as b, so it is deleted once, through the pointer the factory returned.
  delete made;
}

}  // namespace
