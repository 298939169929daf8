// The trench entity: numbering, markers and sub-entities, order, highlights,
// drawing, the visible outline, the bucket table, and segment editing.
#include "NetworkTestSupport.h"
#include "TrenchTestSupport.h"

#include <db/SubentId.h>
#include <gi/RecordingDraw.h>

#include <gtest/gtest.h>

using namespace trtest;

namespace {

// Reaches the protected plan test of the segment.
struct KxRsNetTrenchSegmentProbe : KxRsNetTrenchSegment {
  // Deriving from the segment opens its protected static test to the free test code; the call
  // needs no segment object.
  static bool probablyIntersects(const ZcDbPolyline& a, const ZcDbPolyline& b) { return isProbablyIntersects(a, b); }
};

// Lists the numbers in the trench's own order, so a test can tell an element's position (its
// index) from the number it was given.
std::vector<int> SegmentNumbers(const KxDbNetTrench& t) {
  std::vector<int> out;
  for (int i = 0; i < t.segmentNumber(); ++i) out.push_back(t.segmentAt(i)->number());
  return out;
}

// Numbers come from a running counter, not from the count or from gaps: with 0, 1, 2 made and 1
// removed, the next segment gets 3.
TEST(TrenchEntity, NumbersAreNeverGivenTwiceUntilClearAll) {
  KxDbNetTrench t;
  for (int i = 0; i < 3; ++i) t.createNewSegment();
  EXPECT_EQ(SegmentNumbers(t), (std::vector<int>{0, 1, 2}));
  t.removeSegmentByNumber(1);
  t.createNewSegment();
  EXPECT_EQ(SegmentNumbers(t), (std::vector<int>{0, 2, 3}));
  // With the order 0, 2, 3 the segment numbered 3 sits at index 2; a number that is gone gives -1
  // here and a null pointer below.
  EXPECT_EQ(t.segmentIndexByNumber(3), 2);
  EXPECT_EQ(t.segmentIndexByNumber(1), -1);
  EXPECT_EQ(t.segmentByNumber(1), nullptr);
  EXPECT_EQ(t.segmentAt(3), nullptr);
  // Pits have a counter of their own: the first pit is 0 although four segments were already made.
  EXPECT_EQ(t.createNewDitch()->number(), 0);
  // The flag is put down first, so the filed 0 after clearAll shows that clearing does not raise
  // it again.
  t.setNeedToUpdate(0);
  t.clearAll();
  EXPECT_EQ(t.segmentNumber(), 0);
  EXPECT_EQ(FiledNeedToUpdate(t), 0);
  // clearAll restarts both counters, so numbers used before it are handed out again.
  EXPECT_EQ(t.createNewSegment()->number(), 0);
  EXPECT_EQ(t.createNewDitch()->number(), 0);
}

TEST(TrenchEntity, CopyOfASegmentGoesRightAfterIt) {
  KxDbNetTrench t, other;
  KxRsNetTrenchSegment* a = t.createNewSegment();
  t.createNewSegment();
  a->setProperty(KxRsNetTrenchSegment::kDescription, CString(L"first"));
  // The copy takes the next counter value, 2, but the place right after its source, which makes
  // the order 0, 2, 1.
  KxRsNetTrenchSegment* copy = t.createNewSegment(a, 1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(SegmentNumbers(t), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(DescriptionOf(*copy), CString(L"first"));
  EXPECT_EQ(copy->ownerDbObject(), &t);
  // The source must belong to the trench that copies it: for a segment of another trench the
  // answer is null and nothing is added.
  EXPECT_EQ(other.createNewSegment(a, 1), nullptr);
  EXPECT_EQ(other.segmentNumber(), 0);
}

TEST(TrenchEntity, MarkersAndDeletingSubentities) {
  KxDbNetTrench t;
  // Markers count from 1 through the pits and then on through the segments, by position: here the
  // pits hold 1 and 2, the segments 3, 4 and 5.
  KxRsNetTrenchDitch* pits[2] = {t.createNewDitch(), t.createNewDitch()};
  KxRsNetTrenchSegment* segs[3] = {t.createNewSegment(), t.createNewSegment(), t.createNewSegment()};
  t.highlightElement(segs[2]);  // marker 2 + 3
  ZcDbFullSubentPathArray paths;
  // Both indices refer to the markers as they stood before the call. Index 2 is pits[1] and 4 is
  // segs[1]; if removing the pit shifted the meaning of 4, segs[2] would go instead of segs[1].
  paths.append(ZcDbFullSubentPath(ZcDb::kClassSubentType, 2));
  paths.append(ZcDbFullSubentPath(ZcDb::kClassSubentType, 4));
  EXPECT_EQ(t.deleteSubentPaths(paths), Zcad::eOk);
  ASSERT_EQ(t.ditchNumber(), 1);
  ASSERT_EQ(t.segmentNumber(), 2);
  EXPECT_EQ(t.ditchAt(0), pits[0]);
  EXPECT_EQ(t.segmentAt(0), segs[0]);
  EXPECT_EQ(t.segmentAt(1), segs[2]);
  // The highlighted set keeps marker 5, which no element holds any more.
  EXPECT_EQ(t.isElementHightlighted(segs[2]), 0);
  // One pit is left, so segs[0] now holds marker 2 and segs[2] marker 3, and neither is in the
  // set, which holds only 5.
  EXPECT_EQ(t.isElementHightlighted(segs[0]), 0);
  t.highlightElement(segs[0]);  // marker 2
  // The third segment takes marker 4 and the fourth 5, so the marker left in the set lights an
  // element that was never highlighted itself.
  KxRsNetTrenchSegment* third = t.createNewSegment();
  KxRsNetTrenchSegment* fourth = t.createNewSegment();
  EXPECT_EQ(t.isElementHightlighted(fourth), 1);  // now at marker 5
  EXPECT_EQ(t.isElementHightlighted(third), 0);
  // Moving does not carry highlights either: marker 2 now is segs[2].
  t.moveSegmentsUp(ZcArray<int>({segs[2]->number()}));
  EXPECT_EQ(t.isElementHightlighted(segs[2]), 1);
  // The move pushed segs[0] from marker 2 to marker 3, which is not in the set, so it loses its
  // highlight.
  EXPECT_EQ(t.isElementHightlighted(segs[0]), 0);
  // clearAll leaves the highlighted set; a new element at marker 2 is lit.
  t.clearAll();
  // This pit takes marker 1, so that the next one lands on marker 2, which is still in the set.
  t.createNewDitch();
  EXPECT_EQ(t.isElementHightlighted(t.createNewDitch()), 1);
  t.unhighlightElements();
  EXPECT_EQ(t.isElementHightlighted(t.ditchAt(1)), 0);
  // The cast picks the pit overload, as a bare nullptr would fit pits and segments alike. A null
  // element counts as not highlighted.
  EXPECT_EQ(t.isElementHightlighted(static_cast<const KxRsNetTrenchDitch*>(nullptr)), 0);

  ZcArray<Adesk::GsMarker> markers;
  // Only paths of the class subentity type are accepted; for them the marker is simply the path's
  // index, as the next call shows with 3.
  EXPECT_EQ(t.getGsMarkersAtSubentPath(ZcDbFullSubentPath(ZcDb::kEdgeSubentType, 1), markers), Zcad::eWrongSubentityType);
  EXPECT_EQ(t.getGsMarkersAtSubentPath(ZcDbFullSubentPath(ZcDb::kClassSubentType, 3), markers), Zcad::eOk);
  EXPECT_EQ(markers, ZcArray<Adesk::GsMarker>({3}));
  // The count starts at -1 so that the 0 checked after the refused call must have been written by
  // that call.
  int n = -1;
  ZcDbFullSubentPath* found = nullptr;
  EXPECT_EQ(t.getSubentPathsAtGsMarker(ZcDb::kEdgeSubentType, 3, ZcGePoint3d(), ZcGeMatrix3d(), n, found),
            Zcad::eWrongSubentityType);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(t.getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 3, ZcGePoint3d(), ZcGeMatrix3d(), n, found), Zcad::eOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(found[0].subentId().index(), 3);
  // The array of paths is allocated by the call and belongs to the caller, who frees it with
  // delete[].
  delete[] found;
}

TEST(TrenchEntity, MovingBlocksOfElements) {
  struct Case {
    bool up;
    std::vector<int> numbers;
    std::vector<int> order;
  };
  // Each row holds the direction, the numbers to move and the order expected from 0, 1, 2, 3. A
  // block moves one place and keeps its inner order: {1, 2} going up passes 0 and gives 1, 2, 0,
  // 3. Elements already at the edge stay, so {0, 3} going down only swaps 0 with 1. The unknown
  // number 9 is passed over.
  const Case cases[] = {
      {true, {0, 1}, {0, 1, 2, 3}},   {true, {1, 2}, {1, 2, 0, 3}}, {true, {3, 9}, {0, 1, 3, 2}},
      {false, {2, 3}, {0, 1, 2, 3}},  {false, {1, 2}, {0, 3, 1, 2}}, {false, {0, 3}, {1, 0, 2, 3}},
  };
  for (const Case& c : cases) {
    KxDbNetTrench t;
    for (int i = 0; i < 4; ++i) t.createNewSegment();
    ZcArray<int> numbers;
    for (int n : c.numbers) numbers.append(n);
    // With the flag down before the move, the filed 0 afterwards shows that reordering alone asks
    // for no update.
    t.setNeedToUpdate(0);
    c.up ? t.moveSegmentsUp(numbers) : t.moveSegmentsDown(numbers);
    EXPECT_EQ(SegmentNumbers(t), c.order) << (c.up ? "up" : "down") << " " << c.numbers[0];
    EXPECT_EQ(FiledNeedToUpdate(t), 0);
  }
  KxDbNetTrench t;
  for (int i = 0; i < 3; ++i) t.createNewDitch();
  // From 0, 1, 2 this gives 1, 0, 2, and moving pit 2 up then gives 1, 2, 0.
  t.moveDitchesDown(ZcArray<int>({0}));
  EXPECT_EQ(t.ditchAt(0)->number(), 1);
  t.moveDitchesUp(ZcArray<int>({2}));
  EXPECT_EQ(t.ditchAt(1)->number(), 2);
}

TEST(TrenchEntity, ShortageTable) {
  struct Case {
    int bucket;
    double volume;
    double shortage;
  };
  // Volumes between or beyond a bucket's ranges give 0: for bucket 0, 0.25 and 0.65 have a
  // shortage but 0.45 has none, and for bucket 2 the last range still holds 5.0 but not 5.5.
  // Buckets 3 and -1 and a NaN volume give 0 too.
  const Case cases[] = {{0, 0.25, 0.05}, {0, 0.45, 0.0}, {0, 0.65, 0.10}, {0, 1.0, 0.10}, {0, 2.5, 0.15},
                        {0, 4.0, 0.20},  {1, 0.3, 0.10}, {1, 0.5, 0.15},  {1, 1.25, 0.20}, {1, 2.0, 0.0},
                        {2, 0.4, 0.15},  {2, 0.8, 0.25}, {2, 1.5, 0.30},  {2, 5.0, 0.30}, {2, 5.5, 0.0},
                        {3, 1.0, 0.0},   {-1, 1.0, 0.0}, {0, std::nan(""), 0.0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(KxDbNetTrench::shortageByBucketParams(static_cast<KxDbNetTrench::BucketType>(c.bucket), c.volume),
                     c.shortage)
        << c.bucket << " " << c.volume;
  // Here the volume is a named constant, not a number. A pairing may have no shortage, as kBackhoe
  // with kVolume3 shows.
  EXPECT_EQ(KxDbNetTrench::shortageByBucketParams(KxDbNetTrench::kFaceShovel, KxDbNetTrench::kVolumeGiven), 0.0);
  EXPECT_EQ(KxDbNetTrench::shortageByBucketParams(KxDbNetTrench::kDragline, KxDbNetTrench::kVolume4), 0.30);
  EXPECT_EQ(KxDbNetTrench::shortageByBucketParams(KxDbNetTrench::kBackhoe, KxDbNetTrench::kVolume3), 0.0);
}

TEST(TrenchEntity, DrawingHighlightsAndPlotSwitch) {
  KxDbNetTrench t;
  KxRsNetTrenchDitch* pit = t.createNewDitch();
  pit->setShaftDiameter(1.0);
  pit->setShaftPosition(ZcGePoint3d(20, 0, 0));
  pit->setColorIndex(3);
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  s->setColorIndex(1, 1);
  // The outlines must be built before drawing; the expected polylines are one for the pit and one
  // for the segment, which lie apart and so do not cut each other.
  t.updateDrawingEntities();
  t.highlightElement(s);
  {
    kxp::RecordingDraw rec;
    t.worldDraw(&rec);
    const auto lines = rec.callsOf(kxp::GiCall::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    // Pits are drawn before segments, in marker order. The pit is not highlighted and keeps its
    // own colour 3.
    EXPECT_EQ(lines[0]->traits.selectionMarker, 1);
    EXPECT_EQ(lines[0]->traits.color.colorIndex(), 3);
    EXPECT_EQ(lines[1]->traits.selectionMarker, 2);
    // The highlight colour carries index 1 after its inverted mean RGB.
    EXPECT_EQ(lines[1]->traits.color.colorIndex(), 1);
  }
  kxp::RecordingDraw plot;
  plot.drawContext().setPlotGeneration(true);
  t.worldDraw(&plot);
  // While plotting, the trench draws nothing until setDrawOnPlot(1) switches it on; then both
  // outlines come out again.
  EXPECT_EQ(plot.count(kxp::GiCall::Polyline), 0);
  t.setDrawOnPlot(1);
  // A fresh recorder is used so that its count holds this drawing alone.
  kxp::RecordingDraw plot2;
  plot2.drawContext().setPlotGeneration(true);
  t.worldDraw(&plot2);
  EXPECT_EQ(plot2.count(kxp::GiCall::Polyline), 2);
}

TEST(TrenchEntity, OutlineOfTheUnion) {
  KxDbNetTrench t;
  // Two parallel segments 2 apart overlap (each 3.1 wide); a pit sits
  // across the first one's lower edge at x = 5.
  KxRsNetTrenchSegment* a = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  // The first band spans y from -1.55 to 1.55 and this one from 0.45 to 3.55, so they share the
  // strip from 0.45 to 1.55.
  KxRsNetTrenchSegment* b = AddSegment(t, {ExamplePipe(1, 2, 11, 2)});
  KxRsNetTrenchDitch* pit = t.createNewDitch();
  pit->setShaftA(1.0);
  pit->setShaftB(1.0);
  pit->setShaftPosition(ZcGePoint3d(5, -1.55, 0));
  t.calculate();
  t.updateDrawingEntities();
  EXPECT_EQ(FiledNeedToUpdate(t), 0);
  for (KxRsNetTrenchSegment* s : {a, b}) {
    KxRsNetTrenchSegment* other = s == a ? b : a;
    const ZcArray<ZcDbPolyline*> outlines = OutlinesOf(*s);
    // Without this check an empty list would pass, since the loops below would have nothing to
    // test.
    ASSERT_GT(outlines.length(), 0);
    for (int i = 0; i < outlines.length(); ++i) {
      const std::vector<ZcGePoint2d> v = Vertices(*outlines[i]);
      // Only pairs of stored vertices are tested; an edge closing the last vertex to the first
      // would not be visited.
      for (std::size_t k = 0; k + 1 < v.size(); ++k) {
        // The middle of every drawn edge lies outside the other segment
        // and the pit.
        const ZcGePoint2d m((v[k].x + v[k + 1].x) / 2, (v[k].y + v[k + 1].y) / 2);
        // At tolerance 0 a point on the contour still counts as inside, so the middle must lie
        // strictly outside the other segment.
        EXPECT_FALSE(SegmentPlan::inside(*other, ZcGePoint3d(m.x, m.y, 0), 0.0)) << m.x << " " << m.y;
        EXPECT_FALSE(pit->isPointInside(ZcGePoint3d(m.x, m.y, 0), 0.0)) << m.x << " " << m.y;
      }
    }
  }
  // The first segment's lower edge is cut where the pit sits: two pieces.
  EXPECT_GE(OutlinesOf(*a).length(), 2);
  // Drawing again without a change does not rebuild.
  const ZcDbPolyline* first = OutlinesOf(*a)[0];
  t.updateDrawingEntities();
  // Addresses are compared because a rebuilt outline could have the very same vertices.
  EXPECT_EQ(OutlinesOf(*a)[0], first);
  // Asking twice with the same list hands out the same outlines again.
  ZcArray<ZcDbPolyline*> list;
  a->getDrawingEntities(list);
  // The list is deliberately not emptied in between: its length must still match a single call, so
  // the second call may not append to the first result.
  a->getDrawingEntities(list);
  ASSERT_EQ(list.length(), OutlinesOf(*a).length());
  EXPECT_EQ(list[0], first);
  EXPECT_GT(list[0]->numVerts(), 1u);
}

TEST(TrenchEntity, ObjectSnapsByMarker) {
  KxDbNetTrench t;
  KxRsNetTrenchDitch* pit = t.createNewDitch();
  pit->setShaftA(2.0);
  pit->setShaftB(2.0);
  pit->setShaftPosition(ZcGePoint3d(20, 0, 0));
  AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  t.updateDrawingEntities();
  struct Case {
    int marker;
    ZcGePoint3d pick;
    bool snaps;
    ZcGePoint3d midpoint;
  };
  // The pit's side of 2 around x = 20 puts its left edge at x = 19, and the segment's lower edge
  // lies at y = -1.55. Markers 3 and 0 name no element, as the trench has one pit and one segment.
  const Case cases[] = {
      {1, ZcGePoint3d(19.1, 0.5, 0), true, ZcGePoint3d(19, 0, 0)},  // the pit
      {2, ZcGePoint3d(5, -1.4, 0), true, ZcGePoint3d(5, -1.55, 0)},  // the segment
      {3, ZcGePoint3d(5, 0, 0), false, ZcGePoint3d()},
      {0, ZcGePoint3d(5, 0, 0), false, ZcGePoint3d()},
  };
  for (const Case& c : cases) {
    ZcGePoint3dArray snaps;
    ZcDbIntArray ids;
    // The status is eOk even for a marker without an element; the empty point list is what tells
    // the caller.
    EXPECT_EQ(t.getOsnapPoints(ZcDb::kOsModeMid, c.marker, c.pick, c.pick, ZcGeMatrix3d(), snaps, ids), Zcad::eOk);
    ASSERT_EQ(snaps.length() > 0, c.snaps) << c.marker;
    // The outline's own answer: the middle of the picked side among them.
    bool found = false;
    for (int i = 0; i < snaps.length(); ++i) found = found || snaps[i].isEqualTo(c.midpoint, Tol());
    // In rows without snaps the loop never runs and found stays false, so one comparison serves
    // both kinds of row.
    EXPECT_EQ(found, c.snaps) << c.marker;
  }
}

TEST(TrenchEntity, SubentityPathsNeedASpaceOwner) {
  ZcApDocument* doc = nttest::OpenDrawing();
  ZcDbDatabase* db = doc->database();
  auto* inSpace = new KxDbNetTrench;
  const ZcDbObjectId spaceTrench = nttest::Append(db, inSpace);
  int n = 0;
  ZcDbFullSubentPath* paths = nullptr;
  // The trench is empty, yet marker 2 yields a path: the marker is not checked against the
  // elements, only the owner decides here.
  ASSERT_EQ(inSpace->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eOk);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(paths[0].objectIds()[0], spaceTrench);
  delete[] paths;
  // Once appended, the trench belongs to the database, so it is closed and not deleted.
  inSpace->close();

  // A trench inside a block definition answers eInvalidInput (3).
  ZcDbBlockTable* table = nullptr;
  ASSERT_EQ(db->getBlockTable(table, ZcDb::kForWrite), Zcad::eOk);
  auto* block = new ZcDbBlockTableRecord;
  block->setName(L"ТРАНШЕЯ");
  ZcDbObjectId blockId;
  ASSERT_EQ(table->add(blockId, block), Zcad::eOk);
  table->close();
  auto* inBlock = new KxDbNetTrench;
  ZcDbObjectId id;
  ASSERT_EQ(block->appendZcDbEntity(id, inBlock), Zcad::eOk);
  block->close();
  // On entry n is 1 and paths still points at the array freed above; the refused call must reset
  // both, or a caller could free the array twice.
  EXPECT_EQ(inBlock->getSubentPathsAtGsMarker(ZcDb::kClassSubentType, 2, ZcGePoint3d(), ZcGeMatrix3d(), n, paths),
            Zcad::eInvalidInput);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(paths, nullptr);
  inBlock->close();
  nttest::CloseDrawings();
}

// --- editing ---

TEST(TrenchEditing, SplitInTwoHalves) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  t.createNewSegment();  // number 1, after the split segment
  // Gives the record a parameter range to divide: the cut at 5 of 10 units falls at 1.5, half of
  // 3.
  s->params(0)->setEndParam(3.0);
  // The point is 0.7 off the axis and at height 0; it is brought onto the axis, so the cut falls
  // at (5, 0) with the pipe's own height of 98.
  KxRsNetTrenchSegment* part = s->splitByPoint(ZcGePoint3d(5, 0.7, 0));
  ASSERT_NE(part, nullptr);
  // Numbers 0 and 1 are taken, so the new part is 2, though it sits directly after the split
  // segment at index 1.
  EXPECT_EQ(part->number(), 2);
  EXPECT_EQ(t.segmentAt(1), part);
  EXPECT_NEAR(s->length(), 5.0, 1e-9);
  EXPECT_NEAR(part->length(), 5.0, 1e-9);
  EXPECT_NEAR(s->params(0)->endParam(), 1.5, 1e-12);
  // Compared exactly: both parts must hold the same value, leaving no gap in the parameter range.
  EXPECT_EQ(s->params(0)->endParam(), part->params(0)->startParam());
  EXPECT_TRUE(s->params(0)->endPipeCoordinate().isEqualTo(ZcGePoint3d(5, 0, 98)));
  // The whole trench holds 43.05 over 10 units, or 4.305 per unit, and the halves must add up to
  // it.
  EXPECT_NEAR(s->trenchVolume() + part->trenchVolume(), 43.05, 1e-9);
  // At an axis end nothing is split.
  EXPECT_EQ(s->splitByPoint(ZcGePoint3d(-1, 0, 0)), nullptr);
  EXPECT_EQ(t.segmentNumber(), 3);
}

TEST(TrenchEditing, JoiningSideBySideSegments) {
  struct Case {
    const char* name;
    PipeSpec other;
    int segmentsAfter;
    double otherStartX;  // the joined record's start, same direction as the first
  };
  // In the overlap row the cuts leave 0 to 4, 4 to 10 and 10 to 14; the two middle pieces become
  // one segment with two records, so three segments remain.
  const Case cases[] = {
      {"same way", ExamplePipe(0, 3, 10, 3), 1, 0.0},
      {"opposite", ExamplePipe(10, 3, 0, 3), 1, 0.0},
      // Overlapping 4 to 10 and 4 to 14: each cut where the other ends.
      {"overlap", ExamplePipe(4, 3, 14, 3), 3, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KxDbNetTrench t;
    KxRsNetTrenchSegment* a = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
    KxRsNetTrenchSegment* b = AddSegment(t, {c.other});
    ASSERT_TRUE(b->isCanJoinTo(a));
    KxRsNetTrenchSegment* joined = a->joinTo(b);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(t.segmentNumber(), c.segmentsAfter);
    ASSERT_EQ(joined->numberPipes(), 2);
    // The segment that joinTo is called on supplies the first record, the argument the second.
    EXPECT_TRUE(joined->params(0)->startPipeCoordinate().y == 0.0);
    EXPECT_NEAR(joined->params(1)->startPipeCoordinate().x, c.otherStartX, 1e-9);
    // Both records run the same way: in the opposite row the pipe entered from 10 to 0 is kept as
    // 0 to 10.
    EXPECT_LT(joined->params(1)->startPipeCoordinate().x, joined->params(1)->endPipeCoordinate().x);
  }
}

TEST(TrenchEditing, MergeAndSeparate) {
  KxDbNetTrench t;
  AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  AddSegment(t, {ExamplePipe(0, 2, 10, 2)});
  // This pipe is 4 from the one at y = 2, more than the width of 3.1, so those two bands do not
  // overlap; both overlap the middle one, and all three become one segment.
  AddSegment(t, {ExamplePipe(0, -2, 10, -2)});
  t.mergeSegments();
  ASSERT_EQ(t.segmentNumber(), 1);
  KxRsNetTrenchSegment* s = t.segmentAt(0);
  ASSERT_EQ(s->numberPipes(), 3);
  EXPECT_EQ(s->params(0)->startPipeCoordinate().y, 0.0);

  std::vector<KxRsNetTrenchSegment*> list;
  s->separate(list);
  ASSERT_EQ(list.size(), 3u);
  // The segment keeps its first record and heads the list; the other records move into new
  // segments placed after it.
  EXPECT_EQ(list[0], s);
  EXPECT_EQ(t.segmentNumber(), 3);
  EXPECT_EQ(t.segmentAt(1), list[1]);
  EXPECT_EQ(list[1]->number(), 3);  // the counter went on from 2
  for (KxRsNetTrenchSegment* part : list) {
    EXPECT_EQ(part->numberPipes(), 1);
    // Each part is computed anew as a trench of its own, hence the full 43.05 of a lone pipe.
    EXPECT_NEAR(part->trenchVolume(), 43.05, 1e-9);
  }
  EXPECT_EQ(list[2]->params(0)->startPipeCoordinate().y, -2.0);
  std::vector<KxRsNetTrenchSegment*> again;
  s->separate(again);
  // With a single pipe there is nothing to separate, and the list stays empty, without even the
  // segment itself.
  EXPECT_TRUE(again.empty());
}

TEST(TrenchEditing, PointTestsAndParameters) {
  KxDbNetTrench t;
  KxRsNetTrenchSegment* s = AddSegment(t, {ExamplePipe(0, 0, 10, 0)});
  // The contour runs 1.55 either side of the pipe.
  EXPECT_TRUE(SegmentPlan::inside(*s, ZcGePoint3d(5, 1.55, 7), 0.0));
  EXPECT_FALSE(SegmentPlan::inside(*s, ZcGePoint3d(5, 1.56, 0), 0.0));
  // The point is 0.01 beyond the contour, which the tolerance of 0.05 covers.
  EXPECT_TRUE(SegmentPlan::inside(*s, ZcGePoint3d(5, 1.56, 0), 0.05));
  EXPECT_EQ(t.segmentByPoint(ZcGePoint3d(5, 0, 0), 0.0), s);
  EXPECT_EQ(t.segmentByPoint(ZcGePoint3d(5, 9, 0), 0.0), nullptr);

  ZcDbPolyline line;
  // Vertices stand 10 apart, so a point's parameter on this line is its x divided by 10.
  for (int i = 0; i < 4; ++i) line.addVertexAt(static_cast<unsigned>(i), ZcGePoint2d(10.0 * i, 0));
  ZcArray<ZcGePoint3d> points;
  for (double p : {2.3, 1.0000004, 1.00005, 2.3}) points.append(ZcGePoint3d(10.0 * p, 0, 0));
  ZcArray<double> params;
  SegmentPlan::convertPointsToParam(points, &line, params, 1);
  // The input list itself is shortened, from four points to three. The parameters come back sorted
  // and merged: the two values near 1 become one and the repeated 2.3 is held once.
  EXPECT_EQ(points.length(), 3);
  ASSERT_EQ(params.length(), 2);
  // Compared exactly: a parameter this close to a vertex becomes the whole number.
  EXPECT_EQ(params[0], 1.0);
  EXPECT_NEAR(params[1], 2.3, 1e-9);

  ZcArray<double> values({5.0, -1.0, 3.0, 3.0, 9.0, 0.0});
  // The bounds are inclusive, hence length minus one; equal values such as the two 3.0 are both
  // kept.
  SegmentPlan::sortDoubleArray(values, 0, values.length() - 1);
  EXPECT_EQ(values, ZcArray<double>({-1.0, 0.0, 3.0, 3.0, 5.0, 9.0}));

  // Edges on meeting lines: crossing in one plane, or skew (one lifted).
  ZcDbPolyline flat, across, lifted;
  // This edge stops at x = 1 while the other stands at x = 5, so the edges never touch. The test
  // looks at the lines they lie on, which meet at (5, 0).
  flat.addVertexAt(0, ZcGePoint2d(0, 0));
  flat.addVertexAt(1, ZcGePoint2d(1, 0));
  across.addVertexAt(0, ZcGePoint2d(5, -1));
  across.addVertexAt(1, ZcGePoint2d(5, 1));
  lifted.addVertexAt(0, ZcGePoint2d(5, -1));
  lifted.addVertexAt(1, ZcGePoint2d(5, 1));
  lifted.setElevation(1.0);
  EXPECT_TRUE(KxRsNetTrenchSegmentProbe::probablyIntersects(flat, across));
  EXPECT_FALSE(KxRsNetTrenchSegmentProbe::probablyIntersects(flat, lifted));

  ZcGePoint3d p(5, 0, 0);
  // Only z of the last argument is written: x = 5 is halfway between the ends, so z is halfway
  // from 10 to 20.
  SegmentPlan::calculateZInPoint(ZcGePoint3d(0, 0, 10), ZcGePoint3d(10, 0, 20), p);
  EXPECT_DOUBLE_EQ(p.z, 15.0);
}

}  // namespace

namespace {

// Path indices that name no element (0, or past the pits and segments) are
// passed over: only the named elements go.
TEST(TrenchEntity, PathsNamingNoElementAreSkipped) {
  KxDbNetTrench t;
  t.createNewDitch();
  KxRsNetTrenchSegment* kept = t.createNewSegment();
  t.createNewSegment();
  ZcDbFullSubentPathArray paths;
  // The pit holds marker 1 and the segments 2 and 3, so of these indices only 3 names an element,
  // the second segment.
  for (int index : {0, 3, 4, 99}) paths.append(ZcDbFullSubentPath(ZcDb::kClassSubentType, index));
  // Indices that name nothing do not turn the result into an error.
  EXPECT_EQ(t.deleteSubentPaths(paths), Zcad::eOk);
  EXPECT_EQ(t.ditchNumber(), 1);
  ASSERT_EQ(t.segmentNumber(), 1);
  EXPECT_EQ(t.segmentAt(0), kept);
}

}  // namespace
