// The sample line: its place on the alignment and its plan line, offsets
// along it, the extents of its sections, following its alignment, and its
// record in every version.
#include "CrossCutTestSupport.h"
#include "EmbeddedPolylineTesting.h"

#include "KxRsSamplePoint.h"
#include "KxScHooks.h"

#include <appearance/KxStNoValue.h>
#include <db/MemoryDwgFiler.h>
#include <ed/EntityUpdate.h>
#include <dbent/Line.h>
#include <ge/Plane.h>
#include <db/testing/RecordTesting.h>
#include <ge/Matrix3d.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// The number of points of a sample line's plan line.
int PlanPointCount(const KxDbSampleLine& line) {
  ZcArray<ZcGePoint2d> points;
  return line.getSampleLineForSection(points) ? points.length() : 0;
}

// The plan line as a host polyline.
void PlanPolyline(const KxDbSampleLine& line, ZcDbPolyline& pl) {
  ZcArray<ZcGePoint2d> points;
  line.getSampleLineForSection(points);
  for (int i = 0; i < points.length(); ++i) pl.addVertexAt(static_cast<unsigned>(i), points[i], 0.0, -1.0, -1.0);
}

using sckit::Drawing;

class SampleLine : public Drawing {
protected:
  void SetUp() override {
    Drawing::SetUp();
    MakeAlignment();
  }
};

void ExpectPoint(const ZcGePoint2d& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST_F(SampleLine, WidthsAcrossAStraightAlignment) {
  const ZcDbObjectId id = MakeLine(10.0);
  Opened<KxDbSampleLine> line(id);
  ASSERT_EQ(line->isValid(), 1);
  const ZcArray<ZcGePoint2d> points = line->linePoints();
  ASSERT_EQ(points.length(), 2);
  ExpectPoint(points[0], 10, 30);
  ExpectPoint(points[1], 10, -30);
  EXPECT_NEAR(line->leftOffset(), -30, 1e-9);
  EXPECT_NEAR(line->rightOffset(), 30, 1e-9);
  EXPECT_NEAR(line->width(), 60, 1e-9);
  // Offsets along the line run from the crossing, negative to the left end.
  ExpectPoint(line->pointLocation(-30), 10, 30);
  ExpectPoint(line->pointLocation(12), 10, -12);
  EXPECT_NEAR(line->pointOffset(ZcGePoint2d(13, -5)), 5, 1e-9);
  EXPECT_EQ(line->pointLocation(31).x, KxSt::kNoValue);
  EXPECT_TRUE(line->startDirection().isEqualTo(ZcGeVector2d(0, -1)));
  // The plan line as a geometry polyline; a line of widths has no user polyline.
  ZcGePolyline2d plan;
  ASSERT_EQ(line->getSampleLineForSection(plan), 1);
  ASSERT_EQ(plan.numFitPoints(), 2);
  ExpectPoint(plan.fitPointAt(1), 10, -30);
  EXPECT_EQ(line->polyline().numFitPoints(), 0);
}

TEST(SampleLineGeometry, UserPolylineAndAnUnupdatedLine) {
  KxDbSampleLine line;
  ZcGePoint2dArray seven;
  seven.append(ZcGePoint2d(7, 7));
  ZcGePolyline2d untouched(seven);
  EXPECT_EQ(line.getSampleLineForSection(untouched), 0);
  EXPECT_EQ(untouched.numFitPoints(), 1);
  ZcArray<ZcGePoint2d> points;
  points.append(ZcGePoint2d(0, 5));
  points.append(ZcGePoint2d(3, 0));
  points.append(ZcGePoint2d(0, -5));
  line.setGeometryPolyline(points);
  const ZcGePolyline2d user = line.polyline();
  ASSERT_EQ(user.numFitPoints(), 3);
  EXPECT_TRUE(user.fitPointAt(1).isEqualTo(ZcGePoint2d(3, 0)));
}

// A bent user polyline through the crossing (10, 0): offsets are stations
// on the plan of its points, a point taken to the nearest element whose
// foot lies on it; beside the outer corner no element has one.
TEST_F(SampleLine, OffsetsAlongABentUserPolyline) {
  const ZcDbObjectId id = MakeLine(10.0);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  ZcArray<ZcGePoint2d> points;
  for (const ZcGePoint2d& p : {ZcGePoint2d(20, -5), ZcGePoint2d(10, -5), ZcGePoint2d(10, 10)}) points.append(p);
  line->setGeometryPolyline(points);
  line->updateLine();
  ASSERT_EQ(line->isValid(), 1);
  ASSERT_EQ(line->linePoints().length(), 3);
  EXPECT_NEAR(line->leftOffset(), -15, 1e-9);
  EXPECT_NEAR(line->rightOffset(), 10, 1e-9);
  EXPECT_NEAR(line->width(), 25, 1e-9);
  EXPECT_NEAR(line->pointOffset(ZcGePoint2d(15, -8)), -10, 1e-9);
  EXPECT_NEAR(line->pointOffset(ZcGePoint2d(12, 3)), 3, 1e-9);
  EXPECT_EQ(line->pointOffset(ZcGePoint2d(8, -7)), KxSt::kNoValue);
  ExpectPoint(line->pointLocation(-12), 17, -5);
  ExpectPoint(line->pointLocation(-15), 20, -5);
  // Before the first vertex or beyond the last there is no point.
  EXPECT_EQ(line->pointLocation(-16).x, KxSt::kNoValue);
  EXPECT_EQ(line->pointLocation(11).x, KxSt::kNoValue);
  EXPECT_TRUE(line->startDirection().isEqualTo(ZcGeVector2d(-1, 0)));
  EXPECT_TRUE(line->middleDirection().isEqualTo(ZcGeVector2d(0, 1)));
  EXPECT_TRUE(line->endDirection().isEqualTo(ZcGeVector2d(0, 1)));
}

TEST_F(SampleLine, AStationBeyondTheEndLeavesTheLineInvalid) {
  const ZcDbObjectId id = MakeLine(50.0);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  ASSERT_EQ(PlanPointCount(*line.object), 2);
  line->setStation(500.0);
  line->updateLine();
  EXPECT_EQ(line->isValid(), 0);
  EXPECT_EQ(line->linePoints().length(), 0);
  // Queries answer their neutral values.
  EXPECT_EQ(line->width(), 0.0);
  ExpectPoint(line->startPoint(), 0, 0);
  ZcArray<ZcGePoint2d> untouched;
  untouched.append(ZcGePoint2d(7, 7));
  EXPECT_EQ(line->getSampleLineForSection(untouched), 0);
  EXPECT_EQ(untouched.length(), 1);
}

TEST_F(SampleLine, SamplePointsBoundTheLine) {
  const ZcDbObjectId id = MakeLine(20.0);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  line->setGeometryPoints(1.5707963267948966);
  line->updateLine();
  // Without points both ends are the crossing.
  EXPECT_NEAR(line->width(), 0, 1e-12);
  line->samplePointAppend(12.0, 3.0);
  line->samplePointAppend(5.0, 2.0);
  // Points given by offset are placed and ordered; all offsets positive:
  // the line starts at the crossing.
  ASSERT_EQ(line->countSamplePoint(), 2);
  EXPECT_EQ(line->samplePointAt(0)->offset(), 5.0);
  EXPECT_EQ(line->samplePointAt(0)->number(), 2);
  ExpectPoint(line->samplePointAt(0)->coordinate(), 20, -5);
  ExpectPoint(line->linePoints()[0], 20, 0);
  ExpectPoint(line->linePoints()[1], 20, -12);
  EXPECT_NEAR(line->leftOffset(), 0, 1e-12);
  EXPECT_NEAR(line->rightOffset(), 12, 1e-9);
  // A point given in plan gets its offset from the alignment (left negative).
  KxRsSamplePoint* plan = line->samplePointAppend(ZcGePoint2d(23, 8), 1.0);
  EXPECT_NEAR(plan->offset(), -8, 1e-9);
  EXPECT_EQ(plan->isValid(), 1);
  ExpectPoint(line->linePoints()[0], 20, 8);
}

TEST_F(SampleLine, SamplePointNamesAndCodes) {
  const ZcDbObjectId id = MakeLine(20.0);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  KxRsSamplePoint* a = line->samplePointAppend(1.0, 0.0);
  KxRsSamplePoint* b = line->samplePointAppend(2.0, 0.0);
  a->setStationName(CString(L"ПК1"));
  b->setStationName(CString(L"пк1"));
  EXPECT_EQ(a->setName(CString(L"Бровка")), 1);
  EXPECT_EQ(b->setName(CString(L"БРОВКА")), 0);
  EXPECT_EQ(a->setName(CString(L"Бровка")), 0);  // its own name counts too
  a->setAdditionalCodes({CString(L"X1"), CString(L"X2")});
  EXPECT_EQ(a->setCode(CString(L"x2")), 0);
  EXPECT_EQ(a->setCode(CString(L"K")), 1);
  EXPECT_EQ(a->setCode(CString(L"k")), 1);
  EXPECT_EQ(a->code(), CString(L"K"));

  // A copy has the fields but no line: its name is checked against nothing.
  KxRsSamplePoint copy(*a);
  EXPECT_EQ(copy.ownerDbObject(), nullptr);
  EXPECT_EQ(copy.setName(CString(L"Бровка")), 1);
  // Filed and read back, the additional codes keep their order.
  a->setAdditionalCodes({CString(L"C"), CString(L"A"), CString(L"B")});
  kxp::MemoryDwgFiler out(ZcDb::kCopyFiler, nullptr);
  ASSERT_EQ(a->dwgOutFields(&out), Zcad::eOk);
  kxp::MemoryDwgFiler in(out.buffer().data(), out.buffer().size(), ZcDb::kCopyFiler, nullptr);
  KxRsSamplePoint back;
  ASSERT_EQ(back.dwgInFields(&in), Zcad::eOk);
  std::vector<CString> codes;
  back.getAdditionalCodes(codes);
  EXPECT_EQ(codes, (std::vector<CString>{CString(L"C"), CString(L"A"), CString(L"B")}));
  EXPECT_EQ(back.name(), CString(L"Бровка"));
  EXPECT_EQ(back.ownerDbObject(), nullptr);
}

TEST_F(SampleLine, UpdateRedSectionRedrawsTheDesignSection) {
  const ZcDbObjectId id = MakeLine(20.0);
  const ZcDbObjectId red = Append(new ZcDbLine(ZcGePoint3d(0, 0, 0), ZcGePoint3d(1, 1, 0)));
  kxp::ResetEntityDisplay();
  {
    Opened<KxDbSampleLine> line(id);
    line->updateRedSection();  // no design section yet: nothing happens
  }
  EXPECT_TRUE(kxp::PendingEntityUpdates().empty());
  {
    Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
    line->setRedSectionId(red);
    line->updateRedSection();
  }
  EXPECT_EQ(kxp::PendingEntityUpdates(), std::vector<ZcDbObjectId>{red});
  kxp::ResetEntityDisplay();
}

TEST_F(SampleLine, ViewExtentsRoundOutwardToFives) {
  struct Case {
    double lo, hi, viewLo, viewHi;
  };
  for (const Case& c : {Case{12.3, 27, 5, 35}, Case{-3, -3, -10, 5}, Case{10, 10, 5, 20}, Case{0, 0, -5, 10}}) {
    SCOPED_TRACE(c.lo);
    const ZcDbObjectId line = MakeLine(30.0 + c.lo);
    MakeSection(line, {{-10, c.lo}, {10, c.hi}});
    Opened<KxDbSampleLine> open(line);
    double l = 0, r = 0, lo = 0, hi = 0;
    EXPECT_EQ(open->getSectionBoundariesView(l, r, lo, hi), 1);
    EXPECT_EQ(lo, c.viewLo);
    EXPECT_EQ(hi, c.viewHi);
    EXPECT_NEAR(l, -30, 1e-9);
    EXPECT_NEAR(r, 30, 1e-9);
  }
  Opened<KxDbSampleLine> bare(MakeLine(5.0));
  double l = 0, r = 0, lo = -1, hi = -1;
  EXPECT_EQ(bare->getSectionBoundaries(l, r, lo, hi), 0);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 20.0);
}

int gRedBoundCalls = 0;
int RedBound(const ZcDbObjectId&, ZcGePoint2d& upperLeft, ZcGePoint2d& lowerRight) {
  ++gRedBoundCalls;
  upperLeft.set(-5, 40);
  lowerRight.set(5, -2);
  return 1;
}

TEST_F(SampleLine, DesignSectionExtentsWidenOnlyTheElevations) {
  const ZcDbObjectId line = MakeLine(40.0);
  MakeSection(line, {{-10, 10}, {10, 12}});
  kxscSetRedSectionBoundFunc(&RedBound);
  Opened<KxDbSampleLine> open(line);
  double l = 0, r = 0, lo = 0, hi = 0;
  EXPECT_EQ(open->getSectionBoundaries(l, r, lo, hi), 1);
  kxscSetRedSectionBoundFunc(nullptr);
  EXPECT_EQ(gRedBoundCalls, 1);
  EXPECT_EQ(lo, -2.0);
  EXPECT_EQ(hi, 40.0);
  EXPECT_NEAR(l, -30, 1e-9);
}

TEST_F(SampleLine, FollowsItsMovedAlignmentButNotAMoveOfItsOwn) {
  const ZcDbObjectId id = MakeLine(10.0);
  {
    Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
    // Moving the line itself moves only its plan line.
    ASSERT_EQ(line->transformBy(ZcGeMatrix3d::translation(ZcGeVector3d(0, 5, 0))), Zcad::eOk);
    ExpectPoint(line->linePoints()[0], 10, 30);
    ExpectPoint(line->coordinate(), 10, 0);
  }
  {
    Opened<KxDbAlignment> alignment(alignmentId, ZcDb::kForWrite);
    // Moved 100 up: its plan is built anew there.
    alignment->assertWriteEnabled(true, true);
    alignment->plan().removeAll();
    ASSERT_TRUE(alignment->plan().append(new KxRsPlanEntityTangent(ZcGePoint2d(0, 100), ZcGePoint2d(200, 100))));
  }
  Opened<KxDbSampleLine> line(id);
  ExpectPoint(line->coordinate(), 10, 100);
  ExpectPoint(line->linePoints()[1], 10, 70);
  ZcGePoint3d start;
  ZcDbPolyline planLine;
  PlanPolyline(*line.object, planLine);
  ASSERT_EQ(planLine.getStartPoint(start), Zcad::eOk);
  EXPECT_NEAR(start.y, 130, 1e-9);
}

TEST_F(SampleLine, ProjectionOfACurveCrossingTwice) {
  const ZcDbObjectId id = MakeLine(10.0);
  Opened<KxDbSampleLine> line(id);
  ZcDbPolyline curve;
  curve.addVertexAt(0, ZcGePoint2d(0, 20));
  curve.addVertexAt(1, ZcGePoint2d(20, 20));
  curve.addVertexAt(2, ZcGePoint2d(20, -20));
  curve.addVertexAt(3, ZcGePoint2d(0, -20));
  ZcArray<ZcGePoint2d> pairs;
  EXPECT_EQ(line->getProjection(&curve, pairs), 1);
  ASSERT_EQ(pairs.length(), 2);
  std::vector<double> offsets{pairs[0].x, pairs[1].x};
  std::sort(offsets.begin(), offsets.end());
  EXPECT_NEAR(offsets[0], -20, 1e-9);
  EXPECT_NEAR(offsets[1], 20, 1e-9);
}

TEST_F(SampleLine, CurveProtocolThroughThePlanLine) {
  const ZcDbObjectId id = MakeLine(10.0);
  Opened<KxDbSampleLine> line(id);
  ZcGePoint3d start;
  ASSERT_EQ(line->getStartPoint(start), Zcad::eOk);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(10, 30, 0)));
  double dist = 0;
  ASSERT_EQ(line->getDistAtPoint(ZcGePoint3d(10, -5, 0), dist), Zcad::eOk);
  EXPECT_NEAR(dist, 35, 1e-9);
  ZcGePoint3dArray snaps;
  ZcDbIntArray ids;
  ASSERT_EQ(line->getOsnapPoints(ZcDb::kOsModeIns, 0, start, start, ZcGeMatrix3d(), snaps, ids), Zcad::eOk);
  ASSERT_EQ(snaps.length(), 1);
  EXPECT_TRUE(snaps[0].isEqualTo(ZcGePoint3d(10, 0, 0)));
  // Offsets and splits answer 0 when made, 1 when not.
  ZcDbVoidPtrArray pieces;
  ZcGeDoubleArray params;
  params.append(0.5);
  EXPECT_EQ(static_cast<int>(line->getSplitCurves(params, pieces)), 0);
  EXPECT_EQ(pieces.length(), 2);
  for (void* p : pieces) delete static_cast<ZcDbEntity*>(p);

  // The entity protocol goes to the plan line too: it lies in the XY plane,
  // and a transformed copy is a plain polyline, moved, the line unchanged.
  EXPECT_TRUE(line->isPlanar());
  ZcGePlane plane;
  ZcDb::Planarity planarity = ZcDb::kNonPlanar;
  ASSERT_EQ(line->getPlane(plane, planarity), Zcad::eOk);
  EXPECT_EQ(planarity, ZcDb::kPlanar);
  EXPECT_TRUE(plane.normal().isParallelTo(ZcGeVector3d::kZAxis));
  ZcDbEntity* copy = nullptr;
  ASSERT_EQ(line->getTransformedCopy(ZcGeMatrix3d::translation(ZcGeVector3d(5, 0, 0)), copy), Zcad::eOk);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(ZcDbPolyline::cast(copy), nullptr);
  EXPECT_EQ(KxDbSampleLine::cast(copy), nullptr);
  ZcGePoint3d moved;
  ASSERT_EQ(ZcDbPolyline::cast(copy)->getStartPoint(moved), Zcad::eOk);
  EXPECT_TRUE(moved.isEqualTo(ZcGePoint3d(15, 30, 0)));
  delete copy;
  ASSERT_EQ(line->getStartPoint(start), Zcad::eOk);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(10, 30, 0)));
  // The one segment is a sub-entity whose path names the sample line.
  int count = 0;
  ZcDbFullSubentPath* paths = nullptr;
  ASSERT_EQ(line->getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 1, start, ZcGeMatrix3d(), count, paths), Zcad::eOk);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(paths[0].objectIds().last(), id);
  ZcArray<Adesk::GsMarker> markers;
  ASSERT_EQ(line->getGsMarkersAtSubentPath(paths[0], markers), Zcad::eOk);
  EXPECT_EQ(markers.length(), 1);
  ZcDbEntity* segment = line->subentPtr(paths[0]);
  delete[] paths;
  ASSERT_NE(segment, nullptr);
  ZcGePoint3dArray ends;
  ZcDbIntArray modes, geomIds;
  ASSERT_EQ(segment->getGripPoints(ends, modes, geomIds), Zcad::eOk);
  EXPECT_GE(ends.length(), 2);
  delete segment;
  // Bounding boxes: the line's box (x 10, y -30..30) crosses that of a
  // horizontal line from (0, 0) to (20, 0) where the vertical box edges meet.
  ZcDbLine across(ZcGePoint3d(0, 0, 0), ZcGePoint3d(20, 0, 0));
  ZcGePoint3dArray crossings;
  ASSERT_EQ(line->boundingBoxIntersectWith(&across, ZcDb::kOnBothOperands, crossings), Zcad::eOk);
  EXPECT_FALSE(crossings.isEmpty());
  for (const ZcGePoint3d& p : crossings) EXPECT_NEAR(p.x, 10.0, 1e-9);
}

// Offsets and splits answer 0 when the plan line makes them and 1 for any of
// its failures, whatever status the plan line itself gives; extending moves
// the plan line's end and leaves the computed line points alone.
TEST_F(SampleLine, MadeCurvesAnswerZeroOrOneAndExtendChangesThePlanLine) {
  const ZcDbObjectId id = MakeLine(10.0);
  Opened<KxDbSampleLine> line(id, ZcDb::kForWrite);
  ZcDbPolyline planLine;
  PlanPolyline(*line.object, planLine);
  prtest::ExpectMadeCurvesAnswers(planLine, *line.object, ZcGePoint3d(10, 0, 0));

  // The plan line runs from (10, 30) to (10, -30), parameters 0 to 1.
  ASSERT_EQ(line->extend(false, ZcGePoint3d(10, -40, 0)), Zcad::eOk);
  ASSERT_EQ(line->extend(-0.5), Zcad::eOk);
  ZcGePoint3d start, end;
  ASSERT_EQ(line->getStartPoint(start), Zcad::eOk);
  ASSERT_EQ(line->getEndPoint(end), Zcad::eOk);
  EXPECT_TRUE(start.isEqualTo(ZcGePoint3d(10, 65, 0))) << start.y;
  EXPECT_TRUE(end.isEqualTo(ZcGePoint3d(10, -40, 0))) << end.y;
  const ZcArray<ZcGePoint2d> points = line->linePoints();
  ASSERT_EQ(points.length(), 2);
  ExpectPoint(points[0], 10, 30);
  ExpectPoint(points[1], 10, -30);
}

// --- records ---

// The styled entity's part of a default line, then `own` for the line's own part.
std::vector<std::uint8_t> LineRecord(const std::function<void(ZcDbDwgFiler&)>& own) {
  KxDbSampleLine base;
  kxp::MemoryDwgFiler out;
  EXPECT_EQ(base.KxDbStyleEntity::dwgOutFields(&out), Zcad::eOk);
  own(out);
  return out.buffer();
}

void WritePoints(ZcDbDwgFiler& f, std::initializer_list<ZcGePoint2d> points) {
  f.writeInt32(static_cast<std::int32_t>(points.size()));
  for (const ZcGePoint2d& p : points) f.writePoint2d(p);
}

void WriteSamplePoint(ZcDbDwgFiler& f, std::uint32_t version, double offset) {
  f.writeUInt32(version);
  f.writeInt32(4);
  f.writeBoolean(1);
  f.writeUInt8(0);
  f.writeString(CString(L"Ось"));
  f.writeString(CString(L"ПК"));
  f.writeString(CString(L""));
  f.writeBoolean(1);
  f.writeString(CString(L"K"));
  f.writeInt32(3);
  for (const wchar_t* c : {L"a", L"b", L"c"}) f.writeString(CString(c));
  f.writePoint2d(ZcGePoint2d(1, 2));
  f.writeDouble(offset);
  f.writeDouble(7.5);
}

// Fields 2 to 6 of the current layout.
void WriteHead(ZcDbDwgFiler& f) {
  f.writeInt32(9);
  f.writeBoolean(1);
  f.writeUInt8(1);
  f.writeDouble(42.0);
  f.writePoint2d(ZcGePoint2d(42, 0));
}

// Fields 9 to 14.
void WriteGeometry(ZcDbDwgFiler& f) {
  f.writeUInt8(0);
  f.writeDouble(1.25);
  f.writeDouble(-12);
  f.writeDouble(7);
  WritePoints(f, {});
  WritePoints(f, {ZcGePoint2d(42, 12), ZcGePoint2d(42, -7)});
}

std::vector<std::uint8_t> OldLineRecord(std::uint32_t version) {
  return LineRecord([version](ZcDbDwgFiler& f) {
    f.writeUInt32(version);
    if (version <= 4) f.writeHardPointerId(ZcDbObjectId::kNull);
    WriteHead(f);
    if (version >= 6) {
      f.writeBoolean(1);
      f.writeString(CString(L"<[Пикет]>"));
    }
    WriteGeometry(f);
    if (version <= 2) f.writeBoolean(1);
    else f.writeInt32(5);
    f.writeInt32(1);
    WriteSamplePoint(f, 1, -3.0);
    if (version <= 4) f.writeHardPointerId(ZcDbObjectId::kNull);
    f.writeInt32(0);  // views
    f.writeHardPointerId(ZcDbObjectId::kNull);
    if (version >= 2) f.writeHardPointerId(ZcDbObjectId::kNull);
    if (version >= 4) f.writeInt32(0);
    if (version >= 5) {
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeInt32(2);
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeHardPointerId(ZcDbObjectId::kNull);
      f.writeUInt32(1);
      f.writeInt32(0);
    }
  });
}

TEST(SampleLineRecord, DefaultLineRoundTrips) {
  KxDbSampleLine line;
  KxDbSampleLine back;
  back.setStation(3.0);
  ASSERT_EQ(kxp::testing::readBytesInto(back, kxp::testing::filedBytes(line)), Zcad::eOk);
  EXPECT_EQ(back.station(), KxSt::kNoValue);
  EXPECT_TRUE(back.coordinate().isEqualTo(ZcGePoint2d(KxSt::kNoValue, KxSt::kNoValue)));
  EXPECT_EQ(back.geometryType(), KxSc::kGeometryWidths);
  EXPECT_EQ(back.crossAngle(), 1.5707963267948966);
  EXPECT_EQ(back.leftWidth(), 30.0);
  EXPECT_EQ(back.rightWidth(), 30.0);
  EXPECT_EQ(kxp::testing::filedBytes(back), kxp::testing::filedBytes(line));
}

// A clone and a copy carry every filed field (their records are the
// original's), with sample points of their own.
TEST(SampleLineRecord, CloneAndCopyFromCarryEverythingWithOwnPoints) {
  KxDbSampleLine line;
  line.setStation(42.5);
  line.setGeometryWidth(1.2, 12, -7);
  line.setNameContent(CString(L"<[Пикет линии сечения]>"));
  line.samplePointAppend(-4.0, 1.0);
  line.samplePointAppend(6.0, 2.0);
  line.viewAppend(ZcDbObjectId::kNull);
  const auto bytes = kxp::testing::filedBytes(line);
  std::unique_ptr<KxDbSampleLine> clone(KxDbSampleLine::cast(line.clone()));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(kxp::testing::filedBytes(*clone), bytes);
  ASSERT_EQ(clone->countSamplePoint(), 2);
  EXPECT_NE(clone->samplePointAt(0), line.samplePointAt(0));
  EXPECT_EQ(clone->samplePointAt(0)->ownerDbObject(), clone.get());

  KxDbSampleLine copy;
  EXPECT_EQ(copy.copyFrom(&line), Zcad::eOk);
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);
  EXPECT_EQ(copy.samplePointAt(1)->ownerDbObject(), &copy);
  // Anything but a sample line is refused and changes nothing.
  KxDbSections other;
  EXPECT_EQ(copy.copyFrom(&other), Zcad::eNotThatKindOfClass);
  EXPECT_EQ(kxp::testing::filedBytes(copy), bytes);

  GUID id{};
  EXPECT_EQ(line.getClassID(&id), Zcad::eOk);
  const GUID expected{0x91AB5018, 0x85E9, 0x4EA6, {0x8C, 0x85, 0xFE, 0x9D, 0xD7, 0xA7, 0x5C, 0xE1}};
  EXPECT_EQ(std::memcmp(&id, &expected, sizeof id), 0);
  EXPECT_EQ(line.getClassID(nullptr), Zcad::eInvalidInput);
}

TEST(SampleLineRecord, EveryVersionReads) {
  for (std::uint32_t version = 1; version <= 6; ++version) {
    SCOPED_TRACE(version);
    KxDbSampleLine line;
    ASSERT_EQ(kxp::testing::readBytesInto(line, OldLineRecord(version)), Zcad::eOk);
    EXPECT_EQ(line.sampleLineNumber(), 9);
    EXPECT_EQ(line.type(), KxSc::kSampleLineByPoint);
    EXPECT_EQ(line.station(), 42.0);
    EXPECT_EQ(line.geometryType(), KxSc::kGeometrySamplePoints);
    EXPECT_EQ(line.leftWidth(), -12.0);
    EXPECT_EQ(line.linePoints().length(), 2);
    EXPECT_EQ(PlanPointCount(line), 2);
    // The next number was a flag up to version 2.
    EXPECT_EQ(line.lastNumber(), version <= 2 ? 1 : 5);
    ASSERT_EQ(line.countSamplePoint(), 1);
    std::vector<CString> codes;
    line.samplePointAt(0)->getAdditionalCodes(codes);
    EXPECT_EQ(codes, (std::vector<CString>{CString(L"a"), CString(L"b"), CString(L"c")}));
    EXPECT_EQ(line.samplePointAt(0)->elevation(), 7.5);
    EXPECT_EQ(line.sectionCount(), version <= 4 ? 1 : 2);
    EXPECT_EQ(line.isDynamicName(), version == 6 ? 1 : 0);
    EXPECT_TRUE(line.sectionsId().isNull());
    EXPECT_EQ(line.projectionSet().count(), 0);
    // Before version 5 the one stored section id is appended to those
    // listed; later versions replace the list by their two.
    KxDbSampleLine listed;
    listed.sectionAppend(ZcDbObjectId::kNull);
    ASSERT_EQ(kxp::testing::readBytesInto(listed, OldLineRecord(version)), Zcad::eOk);
    EXPECT_EQ(listed.sectionCount(), 2);
    // Written back in the current version, it reads the same.
    KxDbSampleLine again;
    ASSERT_EQ(kxp::testing::readBytesInto(again, kxp::testing::filedBytes(line)), Zcad::eOk);
    EXPECT_EQ(kxp::testing::filedBytes(again), kxp::testing::filedBytes(line));
  }
}

TEST(SampleLineRecord, NewerVersionsAreRefusedAndKeepWhatWasRead) {
  KxDbSampleLine good;
  good.setStation(77.0);
  const std::vector<std::uint8_t> newer = LineRecord([](ZcDbDwgFiler& f) { f.writeUInt32(7); });
  EXPECT_EQ(kxp::testing::readBytesInto(good, newer), Zcad::eMakeMeProxy);
  EXPECT_EQ(good.station(), 77.0);
  // A sample point of a newer version stops the line's read (the filer
  // fails with it), keeping the fields read before the point: read on, the
  // line would take the rest of the newer point as its own fields (its
  // number as the count of views, its texts as view ids).
  std::vector<std::uint8_t> bytes = LineRecord([](ZcDbDwgFiler& f) {
    f.writeUInt32(6);
    WriteHead(f);
    f.writeBoolean(0);
    f.writeString(CString());
    WriteGeometry(f);
    f.writeInt32(1);
    f.writeInt32(1);
    WriteSamplePoint(f, 2, 1.0);
  });
  EXPECT_EQ(kxp::testing::readBytesInto(good, bytes), Zcad::eMakeMeProxy);
  EXPECT_EQ(good.station(), 42.0);
  EXPECT_EQ(good.sampleLineNumber(), 9);
  EXPECT_EQ(good.leftWidth(), -12.0);
  EXPECT_EQ(PlanPointCount(good), 2);
  EXPECT_EQ(good.viewCount(), 0);
}

TEST(SampleLineRecord, ARecordCutShortKeepsWhatWasRead) {
  const std::vector<std::uint8_t> good = OldLineRecord(6);
  // Cut just after the sample points: head, geometry and points are kept,
  // the earlier section ids stay, the damage is reported.
  const std::vector<std::uint8_t> upToPoints = LineRecord([](ZcDbDwgFiler& f) {
    f.writeUInt32(6);
    WriteHead(f);
    f.writeBoolean(1);
    f.writeString(CString(L"<[Пикет]>"));
    WriteGeometry(f);
    f.writeInt32(5);
    f.writeInt32(1);
    WriteSamplePoint(f, 1, -3.0);
  });
  KxDbSampleLine line;
  line.sectionAppend(ZcDbObjectId::kNull);
  EXPECT_NE(kxp::testing::readBytesInto(line, good, upToPoints.size()), Zcad::eOk);
  EXPECT_EQ(line.station(), 42.0);
  EXPECT_EQ(line.lastNumber(), 5);
  EXPECT_EQ(line.countSamplePoint(), 1);
  EXPECT_EQ(line.sectionCount(), 1);

  // Damaged copies are read or refused without harm.
  const auto [ok, refused] = kxp::testing::mutateRecord(good, 3000, 61u, [&](const std::vector<std::uint8_t>& bad) {
    KxDbSampleLine probe;
    return kxp::testing::readBytesInto(probe, bad);
  });
  EXPECT_GT(refused, static_cast<int>(good.size()) - 1);
  EXPECT_GT(ok, 0);
}

// No sample point given, none is taken (its owner and number would be set
// through a null pointer); the line keeps its points and its next number.
TEST_F(SampleLine, AppendingNoSamplePointTakesNone) {
  Opened<KxDbSampleLine> line(MakeLine(20.0), ZcDb::kForWrite);
  EXPECT_EQ(line->samplePointAppend(static_cast<KxRsSamplePoint*>(nullptr)), 0);
  EXPECT_EQ(line->countSamplePoint(), 0);
  KxRsSamplePoint* next = line->samplePointAppend(1.0, 2.0);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->number(), 1);
}

}  // namespace
