// The grade line: worked values of its area and lock-driven edits, every
// lock pair against the quantity it promises to keep, its record at both
// versions, its drawing and arrow, the curve protocol against the host line
// it stands for, and its grips and typed values.
#include "KxDbProfileEntityTangent.h"
#include "KxPfViewMapping.h"
#include "SubEntityTesting.h"

#include <appearance/KxDbStyleCurve.h>
#include <db/Extents.h>
#include <db/MemoryDwgFiler.h>
#include <dbent/AlignedDimension.h>
#include <dbent/DimData.h>
#include <dbent/Line.h>
#include <db/testing/RecordTesting.h>
#include <ed/CommandLine.h>
#include <ge/Matrix3d.h>
#include <ge/Plane.h>
#include <gi/RecordingDraw.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

using GlBytes = std::vector<std::uint8_t>;
using GlTangent = KxDbProfileEntityTangent;

TEST(GradeLine, AreaAgainstTheDatum) {
  struct Case {
    ZcGePoint2d start, end;
    double s1, s2, shift, area;
  };
  const Case cases[] = {
      {{0, 1}, {100, 3}, 0, 100, 0, 200},     // trapezoid
      {{0, 1}, {100, 3}, 100, 0, 0, 200},     // stations in either order
      {{0, -1}, {100, 1}, 0, 100, 0, 50},     // two triangles of 25
      {{0, -1}, {100, 1}, -50, 300, 0, 50},   // clamped to the line
      {{0, 1}, {100, 3}, 0, 50, 1, 125},      // raised by the shift: 2..3.5 over 50
      {{0, 1}, {100, 3}, 40, 40, 0, 0},       // empty range
      {{0, 1}, {100, 3}, 100, 200, 0, 0},     // after the line
  };
  for (const Case& c : cases) {
    GlTangent line(c.start, c.end);
    EXPECT_NEAR(line.areaAt(c.s1, c.s2, c.shift), c.area, 1e-9) << c.s1 << ".." << c.s2;
  }
}

TEST(GradeLine, LengthKeptAboutTheFixedEnd) {
  GlTangent line(ZcGePoint2d(0, 10), ZcGePoint2d(100, 12));
  line.setBlockType(GlTangent::kBlockEnd);
  line.setBlockGradeType(GlTangent::kBlockLength);
  const double l2 = 100.0 * 100.0 + 4.0;
  EXPECT_EQ(line.setStartStationByBlockType(-200), 0);
  ExpectNear(line.startStationElevation(), ZcGePoint2d(0, 10));
  ASSERT_EQ(line.setStartStationByBlockType(50), 1);
  ExpectNear(line.startStationElevation(), ZcGePoint2d(50, 12 - std::sqrt(l2 - 2500)));
  ExpectNear(line.endStationElevation(), ZcGePoint2d(100, 12));
  EXPECT_NEAR(line.lengthFull(), std::sqrt(l2), 1e-9);
}

TEST(GradeLine, MiddleLockMirrorsTheOtherEnd) {
  GlTangent line(ZcGePoint2d(0, 10), ZcGePoint2d(100, 12));
  ASSERT_EQ(line.setStartElevationByBlockType(4), 1);  // locks 0, 0
  ExpectNear(line.startStationElevation(), ZcGePoint2d(0, 4));
  ExpectNear(line.endStationElevation(), ZcGePoint2d(100, 18));
}

// Every line lock with every grade lock and every edit: a done edit sets the
// asked quantity and keeps the fixed point and the kept quantity; a refused
// one changes nothing; the refusals are exactly those the locks name.
TEST(GradeLine, EveryLockPairKeepsWhatItLocks) {
  enum Edit { kStartStation, kStartElevation, kEndStation, kEndElevation, kProj, kWhole, kGrade };
  const double targets[] = {30, 25, 95, 5, 60, 150, 0.05};
  for (int lineLock = 0; lineLock < 3; ++lineLock) {
    for (int gradeLock = 0; gradeLock < 4; ++gradeLock) {
      for (int edit = kStartStation; edit <= kGrade; ++edit) {
        SCOPED_TRACE(testing::Message() << "locks " << lineLock << "/" << gradeLock << " edit " << edit);
        GlTangent line(ZcGePoint2d(10, 20), ZcGePoint2d(110, 15));
        line.setBlockType(static_cast<GlTangent::BlockType>(lineLock));
        line.setBlockGradeType(static_cast<GlTangent::BlockGradeType>(gradeLock));
        const ZcGePoint2d s0 = line.startStationElevation(), e0 = line.endStationElevation();
        const ZcGePoint2d m0 = line.center();
        const double ds0 = e0.x - s0.x, de0 = e0.y - s0.y, l0 = line.lengthFull(), g0 = line.grade();
        const double x = targets[edit];
        int done = 0;
        switch (edit) {
          case kStartStation: done = line.setStartStationByBlockType(x); break;
          case kStartElevation: done = line.setStartElevationByBlockType(x); break;
          case kEndStation: done = line.setEndStationByBlockType(x); break;
          case kEndElevation: done = line.setEndElevationByBlockType(x); break;
          case kProj: done = line.setLengthProjectionByBlockType(x); break;
          case kWhole: done = line.setLengthWholeByBlockType(x); break;
          default: done = line.setGradeByBlockType(x); break;
        }
        const bool startEdit = edit == kStartStation || edit == kStartElevation;
        const bool endEdit = edit == kEndStation || edit == kEndElevation;
        const bool stationEdit = edit == kStartStation || edit == kEndStation;
        bool refused = (startEdit && lineLock == 1) || (endEdit && lineLock == 2) ||
                       ((startEdit || endEdit) && stationEdit && gradeLock == 0) ||
                       ((startEdit || endEdit) && !stationEdit && gradeLock == 1) ||
                       (edit == kProj && gradeLock == 0) || (edit == kWhole && gradeLock == 2);
        if (edit == kGrade) refused = false;  // always answers 1
        if (edit == kProj && gradeLock == 2 && x > l0) refused = true;
        EXPECT_EQ(done, refused ? 0 : 1);
        const ZcGePoint2d s = line.startStationElevation(), e = line.endStationElevation();
        if (refused || (edit == kGrade && gradeLock == 3)) {
          ExpectNear(s, s0);
          ExpectNear(e, e0);
          continue;
        }
        // The fixed point.
        if (lineLock == 0) ExpectNear(line.center(), m0, 1e-9);
        if (lineLock == 1) ExpectNear(s, s0);
        if (lineLock == 2) ExpectNear(e, e0);
        // The asked quantity and the kept one.
        const double ds = e.x - s.x, de = e.y - s.y;
        switch (edit) {
          case kStartStation: EXPECT_NEAR(s.x, x, 1e-9); break;
          case kStartElevation: EXPECT_NEAR(s.y, x, 1e-9); break;
          case kEndStation: EXPECT_NEAR(e.x, x, 1e-9); break;
          case kEndElevation: EXPECT_NEAR(e.y, x, 1e-9); break;
          case kProj: EXPECT_NEAR(line.lengthProj(), x, 1e-9); break;
          case kWhole: EXPECT_NEAR(line.lengthFull(), x, 1e-9); break;
          default:  // keeping the rise, only the size of the grade can follow
            EXPECT_NEAR(gradeLock == 1 ? std::fabs(line.grade()) : line.grade(), x, 1e-9);
            break;
        }
        if (startEdit || endEdit || edit == kProj || edit == kWhole) {
          switch (gradeLock) {
            case 0: EXPECT_NEAR(ds, ds0, 1e-9); break;
            case 1: EXPECT_NEAR(de, de0, 1e-9); break;
            case 2: EXPECT_NEAR(line.lengthFull(), l0, 1e-9); break;
            default: EXPECT_NEAR(line.grade(), g0, 1e-9); break;
          }
        }
      }
    }
  }
}

TEST(GradeLine, GradeEditsAndDegenerateLines) {
  GlTangent line(ZcGePoint2d(0, 0), ZcGePoint2d(-10, 0));
  EXPECT_EQ(line.setGrade(0.02), 1);  // about the midpoint, towards greater stations
  ExpectNear(line.center(), ZcGePoint2d(-5, 0));
  EXPECT_NEAR(line.lengthFull(), 10, 1e-12);
  EXPECT_GT(line.endStation(), line.startStation());
  EXPECT_NEAR(line.grade(), 0.02, 1e-12);

  GlTangent vertical(ZcGePoint2d(5, 0), ZcGePoint2d(5, 3));
  EXPECT_EQ(vertical.grade(), 0.0);
  ZcGePoint2d p;
  EXPECT_EQ(vertical.pointByStation(5, p), Zcad::eInvalidInput);
  // A grade-kept station edit of a vertical line has no answer: refused.
  vertical.setBlockGradeType(GlTangent::kBlockGrade);
  EXPECT_EQ(vertical.setStartStationByBlockType(7), 0);
  ExpectNear(vertical.startStationElevation(), ZcGePoint2d(5, 0));
  // Keeping the rise with a level grade gives no station extent: the line
  // stays, and the answer is 1 as always.
  GlTangent level(ZcGePoint2d(0, 0), ZcGePoint2d(10, 1));
  level.setBlockGradeType(GlTangent::kBlockElevation);
  EXPECT_EQ(level.setGradeByBlockType(0.0), 1);
  ExpectNear(level.endStationElevation(), ZcGePoint2d(10, 1));
  // A point of zero length keeps the grade it cannot have.
  GlTangent dot(ZcGePoint2d(1, 1), ZcGePoint2d(1, 1));
  dot.setBlockGradeType(GlTangent::kBlockGrade);
  EXPECT_EQ(dot.setLengthProjectionByBlockType(5), 0);
  EXPECT_EQ(dot.setLengthWholeByBlockType(5), 0);
  // Equal to the station extent gives a level line.
  GlTangent rising(ZcGePoint2d(0, 0), ZcGePoint2d(30, 40));
  rising.setBlockType(GlTangent::kBlockStart);
  ASSERT_EQ(rising.setLengthWholeByBlockType(30), 1);
  ExpectNear(rising.endStationElevation(), ZcGePoint2d(30, 0));
  EXPECT_EQ(rising.setLengthWholeByBlockType(29), 0);
}

class GradeLineRecord : public SubEntityTest {};

TEST_F(GradeLineRecord, BothVersionsReadAndNewerIsRefused) {
  GlTangent line(ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  line.setOwnerView(viewId);
  line.setArrowVisible(0);
  line.setBlockType(GlTangent::kBlockEnd);
  line.setBlockGradeType(GlTangent::kBlockGrade);
  line.setIdProfile(viewId);
  line.setIndexPVI(3);
  const GlBytes two = kxp::testing::filedBytes(line, ZcDb::kCopyFiler, &db);
  GlTangent back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, two, ZcDb::kCopyFiler, &db), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), two);
  EXPECT_EQ(back.ownerView(), viewId);
  EXPECT_EQ(back.isArrowVisible(), 0);
  EXPECT_TRUE(back.idProfile().isNull());  // never filed
  EXPECT_EQ(back.indexPVI(), 0);

  // Version 1: the older layout without the base block.
  kxp::MemoryDwgFiler old(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(GlTangent().KxDbStyleCurve::dwgOutFields(&old), Zcad::eOk);
  old.writeUInt32(1);
  old.writePoint2d(ZcGePoint2d(5, 6));
  old.writePoint2d(ZcGePoint2d(7, 8));
  old.writeBoolean(0);
  old.writeUInt8(1);
  old.writeUInt8(2);
  old.writeHardPointerId(viewId);
  GlTangent one;
  ASSERT_EQ(kxp::testing::readBytesInto(one, old.buffer(), ZcDb::kCopyFiler, &db), Zcad::eOk);
  ExpectNear(one.startStationElevation(), ZcGePoint2d(5, 6));
  ExpectNear(one.endStationElevation(), ZcGePoint2d(7, 8));
  EXPECT_EQ(one.isArrowVisible(), 0);
  EXPECT_EQ(one.blockType(), GlTangent::kBlockStart);
  EXPECT_EQ(one.blockGradeType(), GlTangent::kBlockLength);
  EXPECT_EQ(one.ownerView(), viewId);

  // A newer own version, or a newer base block: 301, nothing changed.
  for (int part : {0, 1}) {
    kxp::MemoryDwgFiler newer(ZcDb::kCopyFiler, &db);
    ASSERT_EQ(GlTangent().KxDbStyleCurve::dwgOutFields(&newer), Zcad::eOk);
    newer.writeUInt32(part == 0 ? 3 : 2);
    if (part == 1) newer.writeUInt32(2);
    const GlBytes before = kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db);
    EXPECT_EQ(kxp::testing::readBytesInto(back, newer.buffer(), ZcDb::kCopyFiler, &db), Zcad::eMakeMeProxy);
    EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, &db), before);
  }
}

TEST_F(GradeLineRecord, RecordCutShortKeepsWhatWasRead) {
  GlTangent line(ZcGePoint2d(1, 2), ZcGePoint2d(3, 4));
  line.setOwnerView(viewId);
  line.setArrowVisible(0);
  const GlBytes good = kxp::testing::filedBytes(line, ZcDb::kCopyFiler, &db);
  // The record up to and with the start point; the cut falls inside the end.
  kxp::MemoryDwgFiler head(ZcDb::kCopyFiler, &db);
  ASSERT_EQ(line.KxDbStyleCurve::dwgOutFields(&head), Zcad::eOk);
  head.writeUInt32(2);
  head.writeUInt32(1);
  head.writeHardPointerId(viewId);
  head.writeBoolean(0);
  head.writePoint2d(ZcGePoint2d(1, 2));
  const GlBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(head.buffer().size() + 8));
  GlTangent probe(ZcGePoint2d(-1, -1), ZcGePoint2d(-2, -2));
  EXPECT_NE(kxp::testing::readBytesInto(probe, cut, ZcDb::kCopyFiler, &db), Zcad::eOk);
  ExpectNear(probe.startStationElevation(), ZcGePoint2d(1, 2));
  ExpectNear(probe.endStationElevation(), ZcGePoint2d(-2, -2));
  EXPECT_EQ(probe.ownerView(), viewId);
  EXPECT_EQ(probe.isArrowVisible(), 0);
  // Damaged anywhere: a status, never a crash.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 300, 5001u, [&](const GlBytes& bytes) {
    GlTangent target(ZcGePoint2d(-1, -1), ZcGePoint2d(-2, -2));
    return kxp::testing::readBytesInto(target, bytes, ZcDb::kCopyFiler, &db);
  });
  EXPECT_GT(refused, 0);
  EXPECT_GT(ok + refused, static_cast<int>(good.size()));
}

class GradeLineInView : public SubEntityTest {};

TEST_F(GradeLineInView, ArrowOfALine200UnitsLong) {
  GlTangent line(ZcGePoint2d(200, 60), ZcGePoint2d(300, 60));  // drawing (210, 60)..(410, 60)
  line.setOwnerView(viewId);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(line.worldDraw(&rec));
  const auto pieces = rec.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(pieces.size(), 4u);
  ExpectNear(pieces[0]->points[0], ZcGePoint3d(210, 60, 0));
  ExpectNear(pieces[0]->points[1], ZcGePoint3d(410, 60, 0));
  // Tip, then the base from +n to -n, centred on the midpoint (310, 60).
  const ZcGePoint3d tip = pieces[1]->points[0], left = pieces[2]->points[0], right = pieces[2]->points[1];
  EXPECT_NEAR(left.distanceTo(right), 4.8, 1e-9);
  const ZcGePoint3d base = left + (right - left) / 2.0;
  EXPECT_NEAR(tip.distanceTo(base), 17.0, 1e-9);
  ExpectNear(tip + (base - tip) / 2.0, ZcGePoint3d(310, 60, 0));
  EXPECT_GT(tip.x, base.x);  // pointing along the travel
  for (const auto* call : pieces) EXPECT_EQ(call->traits.selectionMarker, INT32_MIN);
}

TEST_F(GradeLineInView, NothingDrawnOutsideTheViewOrWithFaults) {
  GlTangent outside(ZcGePoint2d(2000, 60), ZcGePoint2d(2100, 60));
  outside.setOwnerView(viewId);
  kxp::RecordingDraw rec;
  EXPECT_TRUE(outside.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
  GlTangent dot(ZcGePoint2d(200, 60), ZcGePoint2d(200, 60));
  dot.setOwnerView(viewId);
  rec.clear();
  EXPECT_TRUE(dot.worldDraw(&rec));
  EXPECT_LE(rec.count(kxp::GiCall::Polyline), 1);  // never an arrow
  // No view to open: the failed open's status is the (nonzero) answer.
  GlTangent homeless(ZcGePoint2d(200, 60), ZcGePoint2d(300, 60));
  rec.clear();
  EXPECT_TRUE(homeless.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
  KxDbProfileView* view = nullptr;
  ASSERT_EQ(zcdbOpenObject(view, viewId, ZcDb::kForWrite), Zcad::eOk);
  view->setUseFaults(1);
  view->close();
  GlTangent inside(ZcGePoint2d(200, 60), ZcGePoint2d(300, 60));
  inside.setOwnerView(viewId);
  rec.clear();
  EXPECT_TRUE(inside.worldDraw(&rec));
  EXPECT_EQ(rec.count(kxp::GiCall::Polyline), 0);
  ZcDbGripDataPtrArray grips;
  EXPECT_EQ(static_cast<int>(inside.getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0)), 1);
  EXPECT_TRUE(grips.isEmpty());
}

// Sub-entity answers and the coordinate system are those of the host line
// through the drawing points, or the view's open status; a complete draw
// marks the graphics modified, a degenerate one does not.
TEST_F(GradeLineInView, HostLineAnswersAndGraphicsModified) {
  const ZcGePoint2d a(150, 55), b(250, 70);
  GlTangent line(a, b);
  line.setOwnerView(viewId);
  const ZcDbLine host(acad(a), acad(b));
  const ZcDbFullSubentPath path(ZcDb::kEdgeSubentType, 1);
  ZcArray<Adesk::GsMarker> markers, hostMarkers;
  EXPECT_EQ(line.getGsMarkersAtSubentPath(path, markers), host.getGsMarkersAtSubentPath(path, hostMarkers));
  EXPECT_EQ(markers.length(), hostMarkers.length());
  const std::unique_ptr<ZcDbEntity> piece(line.subentPtr(path)), hostPiece(host.subentPtr(path));
  ASSERT_EQ(piece != nullptr, hostPiece != nullptr);
  if (piece != nullptr) {
    ASSERT_EQ(piece->isA(), hostPiece->isA());
    ZcDbExtents mine, theirs;
    ASSERT_EQ(piece->getGeomExtents(mine), Zcad::eOk);
    ASSERT_EQ(hostPiece->getGeomExtents(theirs), Zcad::eOk);
    ExpectNear(mine.minPoint(), theirs.minPoint());
    ExpectNear(mine.maxPoint(), theirs.maxPoint());
  }
  ZcGeMatrix3d ecs = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3)), hostEcs;
  line.getEcs(ecs);
  host.getEcs(hostEcs);
  EXPECT_TRUE(ecs.isEqualTo(hostEcs));

  GlTangent lost(a, b);  // no view to open
  KxDbProfileView* none = nullptr;
  const Zcad::ErrorStatus openStatus = zcdbOpenObject(none, ZcDbObjectId::kNull, ZcDb::kForRead);
  ASSERT_NE(openStatus, Zcad::eOk);
  EXPECT_EQ(lost.getGsMarkersAtSubentPath(path, markers), openStatus);
  EXPECT_EQ(lost.subentPtr(path), nullptr);
  const ZcGeMatrix3d moved = ZcGeMatrix3d::translation(ZcGeVector3d(1, 2, 3));
  ecs = moved;
  lost.getEcs(ecs);
  EXPECT_TRUE(ecs.isEqualTo(moved));

  for (const bool complete : {true, false}) {
    auto* drawn = new GlTangent(a, complete ? b : a);
    drawn->setOwnerView(viewId);
    const ZcDbObjectId id = append(drawn);
    drawn->close();
    ASSERT_EQ(zcdbOpenObject(drawn, id, ZcDb::kForWrite), Zcad::eOk);
    EXPECT_FALSE(drawn->isModified());
    kxp::RecordingDraw rec;
    EXPECT_TRUE(drawn->worldDraw(&rec));
    EXPECT_EQ(drawn->isModified(), complete);
    drawn->close();
  }
}

// The protocol against the host line in station-elevation space, mapped.
TEST_F(GradeLineInView, CurveQueriesAgainstTheStationLine) {
  const ZcGePoint2d a(150, 55), b(250, 70);
  GlTangent line(a, b);
  line.setOwnerView(viewId);
  const ZcDbLine host(ZcGePoint3d(a.x, a.y, 0), ZcGePoint3d(b.x, b.y, 0));
  double start = 0, end = 0, hostEnd = 0;
  ASSERT_EQ(line.getStartParam(start), Zcad::eOk);
  ASSERT_EQ(line.getEndParam(end), Zcad::eOk);
  host.getEndParam(hostEnd);
  EXPECT_EQ(start, 0.0);
  EXPECT_NEAR(end, line.lengthFull(), 1e-9);
  EXPECT_NEAR(end, hostEnd, 1e-9);
  ZcGePoint3d p, q;
  ASSERT_EQ(line.getPointAtParam(end, p), Zcad::eOk);
  ASSERT_EQ(line.getEndPoint(q), Zcad::eOk);
  ExpectNear(p, q);
  ExpectNear(q, acad(b));
  for (double t : {0.0, 0.3, 0.75}) {
    ZcGePoint3d onHost, onLine;
    host.getPointAtParam(t * hostEnd, onHost);
    ASSERT_EQ(line.getPointAtParam(t * hostEnd, onLine), Zcad::eOk);
    ExpectNear(onLine, acad(ZcGePoint2d(onHost.x, onHost.y)));
    double dist = 0;
    ASSERT_EQ(line.getDistAtPoint(onLine, dist), Zcad::eOk);
    EXPECT_NEAR(dist, t * hostEnd, 1e-9);
  }
  ZcGeVector3d d1, d2;
  ASSERT_EQ(line.getFirstDeriv(1.0, d1), Zcad::eOk);
  const ZcGeVector2d u = (b - a) / a.distanceTo(b);
  ExpectNear(ZcGePoint3d::kOrigin + d1, ZcGePoint3d(2 * u.x, 4 * u.y, 0));
  ASSERT_EQ(line.getSecondDeriv(1.0, d2), Zcad::eOk);
  EXPECT_NEAR(d2.length(), 0.0, 1e-12);
  EXPECT_TRUE(line.isPlanar());
  EXPECT_FALSE(line.isClosed());
}

TEST_F(GradeLineInView, SplitAndOffsetPiecesKeepLocksAndView) {
  GlTangent line(ZcGePoint2d(150, 55), ZcGePoint2d(250, 55));
  line.setOwnerView(viewId);
  line.setBlockType(GlTangent::kBlockEnd);
  line.setBlockGradeType(GlTangent::kBlockLength);
  ZcGeDoubleArray params;
  params.append(20);
  params.append(60);
  ZcDbVoidPtrArray pieces;
  ASSERT_EQ(line.getSplitCurves(params, pieces), Zcad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  const double ends[] = {150, 170, 210, 250};
  for (int i = 0; i < 3; ++i) {
    auto* piece = GlTangent::cast(static_cast<ZcDbEntity*>(pieces[i]));
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(piece->startStation(), ends[i], 1e-9);
    EXPECT_NEAR(piece->endStation(), ends[i + 1], 1e-9);
    EXPECT_EQ(piece->blockType(), GlTangent::kBlockEnd);
    EXPECT_EQ(piece->blockGradeType(), GlTangent::kBlockLength);
    EXPECT_EQ(piece->ownerView(), viewId);
    delete piece;
  }
  ZcDbVoidPtrArray offsets;
  ASSERT_EQ(line.getOffsetCurves(2.0, offsets), Zcad::eOk);
  ASSERT_EQ(offsets.length(), 1);
  auto* offset = GlTangent::cast(static_cast<ZcDbEntity*>(offsets[0]));
  ASSERT_NE(offset, nullptr);
  EXPECT_NEAR(std::fabs(offset->startElevation() - 55), 2.0, 1e-9);
  delete offset;
}

TEST_F(GradeLineInView, MovesByTheTranslationWithTheTurnTakenBack) {
  // The view maps 1 station to 2 drawing units and 1 metre to 4.
  ZcGeMatrix3d rotation, scale, mirror, move, shear;
  rotation.setToRotation(0.3, ZcGeVector3d::kZAxis, ZcGePoint3d(5, 5, 0));
  scale.setToScaling(2.0, ZcGePoint3d(10, 20, 0));
  mirror.setToMirroring(ZcGePlane(ZcGePoint3d(10, 0, 0), ZcGeVector3d::kXAxis));
  move.setToTranslation(ZcGeVector3d(20, 8, 0));
  shear(0, 1) = 0.5;  // a = 1: the turn test lets it through
  shear(0, 3) = 20;
  shear(1, 3) = 8;
  // Drawing move v = ((tx*a - ty*b), (tx*b + ty*a)) / (a*a + b*b) with
  // a = m[0][0], b = m[0][1], then 1/2 station and 1/4 metre per unit.
  const struct {
    const char* name;
    const ZcGeMatrix3d* m;
    ZcGeVector2d shift;
  } cases[] = {
      {"turn (a != 1, b != 0): nothing moves", &rotation, ZcGeVector2d(0, 0)},
      // Scaling by 2 about (10, 20): t = (-10, -20), v = (-5, -10).
      {"scale: translation over the scale", &scale, ZcGeVector2d(-2.5, -2.5)},
      // Mirror in x = 10: a = -1, b = 0, t = (20, 0), v = (-20, 0).
      {"mirror: translation taken back", &mirror, ZcGeVector2d(-10, 0)},
      {"translation", &move, ZcGeVector2d(10, 2)},
      // a = 1, b = 0.5: v = ((20 - 4), (10 + 8)) / 1.25 = (12.8, 14.4).
      {"shear with a = 1", &shear, ZcGeVector2d(6.4, 3.6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GlTangent line(ZcGePoint2d(150, 55), ZcGePoint2d(250, 70));
    line.setOwnerView(viewId);
    ASSERT_EQ(line.transformBy(*c.m), Zcad::eOk);
    ExpectNear(line.startStationElevation(), ZcGePoint2d(150, 55) + c.shift);
    ExpectNear(line.endStationElevation(), ZcGePoint2d(250, 70) + c.shift);
  }
}

TEST_F(GradeLineInView, GripsAndTypedValues) {
  auto* line = new GlTangent(ZcGePoint2d(150, 55), ZcGePoint2d(250, 55));
  line->setOwnerView(viewId);
  const ZcDbObjectId id = append(line);
  ZcDbGripDataPtrArray grips;
  ASSERT_EQ(line->getGripPoints(grips, 1.0, 1, ZcGeVector3d::kZAxis, 0), Zcad::eOk);
  ASSERT_EQ(grips.length(), 3);
  ExpectNear(grips[0]->gripPoint(), acad(ZcGePoint2d(150, 55)));
  ExpectNear(grips[1]->gripPoint(), acad(ZcGePoint2d(250, 55)));
  ExpectNear(grips[2]->gripPoint(), acad(ZcGePoint2d(200, 55)));
  EXPECT_EQ(CString(grips[2]->toolTipFunc()(grips[2])), CString(L"Переместить прямую"));

  // Dragging the middle grip moves both points by the image of the offset.
  ZcDbVoidPtrArray middle;
  middle.append(grips[2]->appData());
  ASSERT_EQ(line->moveGripPointsAt(middle, ZcGeVector3d(20, 8, 0), 0), Zcad::eOk);
  ExpectNear(line->startStationElevation(), ZcGePoint2d(160, 57));
  ExpectNear(line->endStationElevation(), ZcGePoint2d(260, 57));
  line->close();

  // The middle grip's dimension: a typed 5 moves the line 5 along the drag.
  ZcArray<ZcDbDimData*> dims;
  grips[2]->hotGripDimensionFunc()(grips[2], id, 1.0, dims);
  ASSERT_EQ(dims.length(), 1);
  ASSERT_EQ(zcdbOpenObject(line, id, ZcDb::kForWrite), Zcad::eOk);
  dims[0]->dimSetFunc()(dims[0], line, 5.0, ZcGeVector3d(0, 8, 0));  // straight up
  ExpectNear(line->startStationElevation(), ZcGePoint2d(160, 62));
  ExpectNear(line->endStationElevation(), ZcGePoint2d(260, 62));
  // A value that does not read changes nothing.
  dims[0]->dimSetFunc()(dims[0], line, std::nan(""), ZcGeVector3d(0, 8, 0));
  ExpectNear(line->startStationElevation(), ZcGePoint2d(160, 62));

  // The start grip's dimension: the end stays, the length becomes the value
  // in the direction of the dragged start.
  ZcArray<ZcDbDimData*> startDims;
  line->close();
  grips[0]->hotGripDimensionFunc()(grips[0], id, 1.0, startDims);
  ASSERT_EQ(startDims.length(), 1);
  ASSERT_EQ(zcdbOpenObject(line, id, ZcDb::kForWrite), Zcad::eOk);
  startDims[0]->dimSetFunc()(startDims[0], line, 40.0, ZcGeVector3d(0, 0, 0));
  ExpectNear(line->endStationElevation(), ZcGePoint2d(260, 62));
  ExpectNear(line->startStationElevation(), ZcGePoint2d(220, 62));
  line->gripStatus(ZcDb::kGripsToBeDeleted);
  line->close();
  for (ZcDbDimData* d : dims) {
    delete d->dimension();
    delete d;
  }
  for (ZcDbDimData* d : startDims) {
    delete d->dimension();
    delete d;
  }
  for (ZcDbGripData* g : grips) delete g;
}

TEST_F(GradeLineInView, ListingNamesTheLocks) {
  GlTangent line(ZcGePoint2d(150, 55), ZcGePoint2d(250, 57));
  line.setOwnerView(viewId);
  line.setBlockType(GlTangent::kBlockEnd);
  line.setBlockGradeType(GlTangent::kBlockGrade);
  std::wstring text;
  const kxp::CommandLineSink previous = kxp::SetCommandLineSink([&text](const std::wstring& t) { text += t; });
  line.list();
  kxp::SetCommandLineSink(previous);
  EXPECT_NE(text.find(L"КООРДИНАТЫ В ОКНЕ ПРОФИЛЯ :"), std::wstring::npos);
  EXPECT_NE(text.find(L"КООРДИНАТЫ В ЧЕРТЕЖЕ :"), std::wstring::npos);
  EXPECT_NE(text.find(L"\n Конечная точка "), std::wstring::npos);
  // Grade lock 3 has a heading and no value line.
  const std::size_t heading = text.find(L"\n\n        БЛОКИРОВКА УКЛОНА :");
  ASSERT_NE(heading, std::wstring::npos);
  EXPECT_EQ(text.find(L"\n ", heading + 10), std::wstring::npos);
}

TEST_F(GradeLineInView, ViewConversionsRoundTrip) {
  for (const ZcGePoint2d p : {ZcGePoint2d(100, 50), ZcGePoint2d(333.25, 71.5)}) {
    ExpectNear(kxpfGetAcadPoint(p, viewId), acad(p));
    ExpectNear(kxpfGetStElPoint(acad(p), viewId), p);
  }
  const ZcGeVector2d v(3, -2);
  const ZcGeVector3d d = kxpfGetAcadVector(v, viewId);
  ExpectNear(ZcGePoint3d::kOrigin + d, ZcGePoint3d(6, -8, 0));
  const ZcGeVector2d back = kxpfGetStElVector(d, viewId);
  ExpectNear(ZcGePoint2d(back.x, back.y), ZcGePoint2d(3, -2));
  // Without a view: the origin and the zero vectors.
  ExpectNear(kxpfGetAcadPoint(ZcGePoint2d(5, 5), ZcDbObjectId::kNull), ZcGePoint3d(0, 0, 0));
  ExpectNear(kxpfGetStElPoint(ZcGePoint3d(5, 5, 0), ZcDbObjectId::kNull), ZcGePoint2d(0, 0));
  EXPECT_EQ(kxpfGetAcadVector(v, ZcDbObjectId::kNull).length(), 0.0);
  // A grade line without a view answers the failed open.
  GlTangent lone(ZcGePoint2d(0, 0), ZcGePoint2d(1, 1));
  ZcGePoint3d a, b;
  EXPECT_NE(lone.getAcadPoints(a, b, 0), Zcad::eOk);
  EXPECT_FALSE(lone.isPlanar());
  ZcDbVoidPtrArray models;
  EXPECT_FALSE(lone.model2d(models));
  EXPECT_TRUE(models.isEmpty());
}

// Keeping the station extent of a vertical line: the rise comes from the
// grade-to-elevation rule, which answers 0 (not the start elevation) for no
// station extent, so the vector is (0, -start elevation) about the midpoint.
TEST(GradeLine, GradeKeepingNoStationExtent) {
  GlTangent line(ZcGePoint2d(10, 5), ZcGePoint2d(10, 9));
  ASSERT_EQ(line.setGradeByBlockType(0.02), 1);  // locks 0, 0
  ExpectNear(line.startStationElevation(), ZcGePoint2d(10, 9.5));
  ExpectNear(line.endStationElevation(), ZcGePoint2d(10, 4.5));
}

// A line of zero length has no direction: keeping its length while setting
// a grade leaves the point where it is, under every line lock, and stores
// nothing that is not a number.
TEST(GradeLine, ZeroLengthLineKeepsItsPointWhenTurned) {
  for (int lineLock = 0; lineLock < 3; ++lineLock) {
    SCOPED_TRACE(lineLock);
    GlTangent dot(ZcGePoint2d(1, 1), ZcGePoint2d(1, 1));
    dot.setBlockType(static_cast<GlTangent::BlockType>(lineLock));
    dot.setBlockGradeType(GlTangent::kBlockLength);
    EXPECT_EQ(dot.setGradeByBlockType(0.05), 1);
    ExpectNear(dot.startStationElevation(), ZcGePoint2d(1, 1));
    ExpectNear(dot.endStationElevation(), ZcGePoint2d(1, 1));
  }
}

}  // namespace
