// The borehole log: elevation mapping, column layout, anchors, the drawn
// segments and their snaps, references, erasing and filing.
#include "GeologyLogTesting.h"
#include "GeologyTestSupport.h"

#include "KxGoRecordClasses.h"

#include <db/DwgFiler.h>
#include <db/Extents.h>
#include <dbent/Line.h>
#include <db/GeDwgIO.h>
#include <db/MemoryDwgFiler.h>
#include <gi/RecordingDraw.h>
#include <mfc/Variant.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Each test gets a fresh drawing with one borehole, and logs are built over it by id. With the
// mouth at 150 and 6.5 m of intervals the hole ends at 143.5. At the default vertical scale of 5,
// used wherever a test sets no other, the log body is 6.5 * 5 = 32.5 units high, so a log at y 50
// reaches down to 17.5. Most expected coordinates below come from these numbers.
class GeologyLog : public gotest::Drawing {
protected:
  // A borehole with its mouth at 150 and 2 + 3.5 + 1 m of intervals.
  void SetUp() override {
    gotest::Drawing::SetUp();
    const ZcDbObjectId site = MakeSite();
    const ZcDbObjectId element = MakeElement(site, L"ИГЭ-1");
    borehole = MakeBorehole(site, 0, 150.0, {{element, 2.0}, {element, 3.5}, {element, 1.0}});
  }
  // The style has to be in the drawing because a column refers to it by id. Each call adds a new
  // style, so columns of equal width still have separate ones.
  ZcDbObjectId ColumnStyle(double width) {
    auto* style = new KxDbGeologyBoreholeViewColumnStyleElement();
    style->setWidth(width);
    return Add(style);
  }
  // A log at (100, 50) with columns of the given widths and gaps.
  std::unique_ptr<KxDbGeologyBoreholeView> Log(std::initializer_list<std::pair<double, double>> columns) {
    auto log = std::make_unique<KxDbGeologyBoreholeView>();
    log->setBoreholeId(borehole);
    log->setPosition(ZcGePoint3d(100, 50, 0));
    for (const auto& [width, gap] : columns) {
      auto* column = new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kElement);
      column->setStyle(ColumnStyle(width));
      column->setGap(gap);
      // Frames and headers only: the contents have their own tests.
      column->setVisibility(0);
      // From here the column set owns the column, so it is not deleted here.
      log->columnSet().append(column);
    }
    return log;
  }
  ZcDbObjectId borehole;
};

// The expected numbers fit two rules. A left edge is the previous left edge plus the previous
// width plus the column's own gap. A right edge is the previous right edge plus the column's own
// width and gap.
TEST_F(GeologyLog, ColumnsAreLaidOutFromThePreviousLeftEdge) {
  struct Case {
    double gap2, left2, right2;
  };
  // With gap 5 the second box runs from 100 + 20 + 5 = 125 to 125 + 30 + 5 = 160. With gap 0 it
  // runs from 100 + 20 = 120 to 125 + 30 = 155, so it overlaps the first box by 5. Changing the
  // layout to start from the previous right edge would break the second case only.
  for (const Case c : {Case{5, 125, 160}, Case{0, 120, 155}}) {
    auto log = Log({{20, 5}, {30, c.gap2}});
    ZcGePoint2d lo, hi;
    log->columnSet().at(0)->acadBound().getMinMaxPoints(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 100);
    EXPECT_DOUBLE_EQ(hi.x, 125);
    EXPECT_DOUBLE_EQ(hi.y, 50);
    EXPECT_DOUBLE_EQ(lo.y, 50 - 6.5 * 5);
    log->columnSet().at(1)->acadBound().getMinMaxPoints(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, c.left2);
    EXPECT_DOUBLE_EQ(hi.x, c.right2);
    // With the header of the default height on top.
    log->columnSet().at(1)->acadBoundFull().getMinMaxPoints(lo, hi);
    // The body ends at y 50 and the default header adds 30, which gives 80. The full box differs
    // from the plain one by this header.
    EXPECT_DOUBLE_EQ(hi.y, 80);
    // The column answers the same box.
    const KxRsGeologyBoreholeViewColumn* second = log->columnSet().at(1);
    second->acadBoundFull().getMinMaxPoints(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, c.left2);
    EXPECT_DOUBLE_EQ(hi.y, 80);
    EXPECT_DOUBLE_EQ(second->top(), 50);
    EXPECT_DOUBLE_EQ(second->bottom(), 17.5);
  }
  // At the origin over a borehole of depth 0 the first box still spans its
  // width and gap; without a borehole it is the point (0, 0) and the next
  // box is laid out from it at y 0.
  {
    auto log = Log({{20, 5}, {30, 5}});
    log->setPosition(ZcGePoint3d::kOrigin);
    // No intervals means depth 0, so top and bottom fall together at y 0 while the horizontal
    // layout stays as usual.
    log->setBoreholeId(MakeBorehole(MakeSite(), 0, 150.0, {}));
    struct Box {
      int index;
      double left, right;
    };
    ZcGePoint2d lo, hi;
    for (const Box b : {Box{0, 0, 25}, Box{1, 25, 60}}) {
      log->columnSet().at(b.index)->acadBound().getMinMaxPoints(lo, hi);
      EXPECT_DOUBLE_EQ(lo.x, b.left) << b.index;
      EXPECT_DOUBLE_EQ(hi.x, b.right) << b.index;
      EXPECT_DOUBLE_EQ(lo.y, 0.0) << b.index;
      EXPECT_DOUBLE_EQ(hi.y, 0.0) << b.index;
    }
    log->setBoreholeId(ZcDbObjectId::kNull);
    // The first box shrinks to the point (0, 0), but its style still gives the width 20. The
    // second box therefore starts at 0 + 20 + 5 = 25 and ends at 0 + 30 + 5 = 35, counted from the
    // previous right edge, which is now 0.
    for (const Box b : {Box{0, 0, 0}, Box{1, 25, 35}}) {
      log->columnSet().at(b.index)->acadBound().getMinMaxPoints(lo, hi);
      EXPECT_DOUBLE_EQ(lo.x, b.left) << b.index;
      EXPECT_DOUBLE_EQ(hi.x, b.right) << b.index;
      EXPECT_DOUBLE_EQ(hi.y, 0.0) << b.index;
    }
  }
  // A column of a named set has no log and draws nothing.
  KxDbGeologyBoreholeViewColumnSet named;
  named.append(new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kElement));
  // The column gets a valid style so that the missing log is the only reason for drawing nothing.
  named.at(0)->setStyle(ColumnStyle(20));
  kxp::RecordingDraw rec;
  int marker = 1;
  ZcArray<ZcGePoint2d> starts, ends;
  named.at(0)->worldDraw(&rec, marker, starts, ends);
  EXPECT_TRUE(rec.calls().empty());
  // The marker is passed by reference and numbers the segments, so a column that draws nothing
  // must not advance it.
  EXPECT_EQ(marker, 1);
}

// An elevation maps to y = position.y - (mouth - elevation) * scale, so 143.5 gives 50 - 6.5 * 5 =
// 17.5. Values outside the hole give kNoValue instead of an extrapolated coordinate.
TEST_F(GeologyLog, ElevationMappingAndScale) {
  auto log = Log({});
  const double none = KxSt::kNoValue;
  EXPECT_DOUBLE_EQ(log->transElevationToAcad(150.0), 50.0);
  EXPECT_DOUBLE_EQ(log->transElevationToAcad(143.5), 50.0 - 6.5 * 5);
  // The values are the mouth, the interval boundaries at 148, 144.5 and 143.5, and 146.25 in the
  // middle of the second interval. Both ends of the hole count as inside.
  for (double z : {150.0, 148.0, 144.5, 143.5, 146.25})
    EXPECT_NEAR(log->transAcadToElevation(log->transElevationToAcad(z)), z, 1e-12) << z;
  // The range check has a small tolerance: 1e-11 beyond the end is accepted and 1e-9 is refused.
  // This lets a rounded end elevation still map.
  EXPECT_NE(log->transElevationToAcad(143.5 - 1e-11), none);
  EXPECT_EQ(log->transElevationToAcad(143.5 - 1e-9), none);
  EXPECT_EQ(log->transElevationToAcad(150.0 + 1e-9), none);
  EXPECT_EQ(log->transAcadToElevation(50.1), none);
  // The y is 50 - 33 = 17, half a unit below the end of the hole at 17.5.
  EXPECT_EQ(log->transAcadToElevation(50.0 - 6.6 * 5), none);
  EXPECT_DOUBLE_EQ(log->boreholeDepth(), 6.5);

  // The scale is stored as given.
  log->setScaleVertical(-1.0);
  EXPECT_EQ(log->scaleVertical(), -1.0);
  log->setScaleVertical(2.0);
  // The new scale takes effect at once: 6.5 * 2 = 13 units below the top.
  EXPECT_DOUBLE_EQ(log->transElevationToAcad(143.5), 50.0 - 13.0);

  // Without its borehole nothing maps, above the top without opening it.
  KxDbGeologyBoreholeView orphan;
  EXPECT_EQ(orphan.transElevationToAcad(0.0), none);
  EXPECT_EQ(orphan.transAcadToElevation(1.0), none);
  EXPECT_EQ(orphan.boreholeDepth(), none);
}

TEST_F(GeologyLog, AnchorsOfTheExtents) {
  auto empty = Log({});
  // A log without columns has no box to anchor to, so each of these locations falls back to the
  // position.
  for (int location = 0; location <= 11; ++location)
    EXPECT_TRUE(empty->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(location))
                    .isEqualTo(ZcGePoint2d(100, 50)))
        << location;
  auto log = Log({{20, 5}, {30, 5}});
  // Extents: x 100..160, y 17.5..80.
  const std::pair<int, ZcGePoint2d> anchors[] = {
      {0, {100, 17.5}}, {1, {130, 17.5}}, {2, {160, 17.5}}, {3, {100, 80}},  {4, {130, 80}},
      {5, {160, 80}},   {6, {100, 48.75}}, {7, {130, 48.75}}, {8, {160, 48.75}}, {9, {100, 17.5}},
      {10, {130, 17.5}}, {11, {160, 17.5}}, {12, {0, 0}},     {-1, {0, 0}}};
  for (const auto& [location, point] : anchors)
    EXPECT_TRUE(log->acadLocationPoint(static_cast<KxSt::AnchorLocationType>(location)).isEqualTo(point))
        << location;
}

// The log keeps the start and end of each marked segment it draws, and the snap and intersection
// calls look them up by marker. The log must therefore have been drawn, or read from a record that
// holds the segments, before those calls can answer.
TEST_F(GeologyLog, DrawnSegmentsAreTheMarkersAndFeedTheSnaps) {
  auto log = Log({{20, 5}, {30, 5}});
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  kxp::RecordingDraw rec;
  ASSERT_TRUE(log->worldDraw(&rec));
  auto lines = rec.callsOf(kxp::GiCall::Polyline);
  // The title's border comes first, without markers.
  ASSERT_EQ(lines.size(), 20u);
  for (int i = 0; i < 4; ++i) EXPECT_LE(lines[i]->traits.selectionMarker, 0);
  lines.erase(lines.begin(), lines.begin() + 4);
  ASSERT_EQ(KxGoLogTesting::starts(*log).length(), 16);
  ASSERT_EQ(KxGoLogTesting::ends(*log).length(), 16);
  for (int i = 0; i < 16; ++i) {
    // Markers count from 1 and the stored arrays from 0, so marker m belongs to entry m - 1. The
    // border must take no number, or this pairing would shift.
    EXPECT_EQ(lines[i]->traits.selectionMarker, i + 1);
    EXPECT_TRUE(KxGoLogTesting::starts(*log)[i].isEqualTo(ZcGePoint2d(lines[i]->points[0].x, lines[i]->points[0].y)));
  }

  // Marker 1 is the first column's left edge.
  ZcGePoint3dArray points;
  ZcDbIntArray ids;
  const ZcGeMatrix3d view;
  ASSERT_EQ(log->getOsnapPoints(ZcDb::kOsModeEnd, 1, ZcGePoint3d(), ZcGePoint3d(), view, points, ids), Zcad::eOk);
  ASSERT_EQ(points.length(), 2);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(100, 17.5, 0)));
  EXPECT_TRUE(points[1].isEqualTo(ZcGePoint3d(100, 50, 0)));
  // The array is emptied before each call so that points[0] is the result of that call and not one
  // left from the previous.
  points.setLogicalLength(0);
  // The pick point (90, 30) lies left of the edge at x 100, and its nearest point there keeps y
  // 30.
  ASSERT_EQ(log->getOsnapPoints(ZcDb::kOsModeNear, 1, ZcGePoint3d(90, 30, 0), ZcGePoint3d(), view, points, ids),
            Zcad::eOk);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(100, 30, 0)));
  points.setLogicalLength(0);
  // Marker 2 is the first column's top edge at y 50. The perpendicular is dropped from the last
  // point (110, 0), the second of the two points passed, and so meets it at (110, 50).
  ASSERT_EQ(log->getOsnapPoints(ZcDb::kOsModePerp, 2, ZcGePoint3d(), ZcGePoint3d(110, 0, 0), view, points, ids),
            Zcad::eOk);
  EXPECT_TRUE(points[0].isEqualTo(ZcGePoint3d(110, 50, 0)));
  points.setLogicalLength(0);
  // Valid markers are 1 to 16 here, so 17 is the first one past the end. A refused marker or snap
  // mode must also leave the point array empty, which is checked after both.
  for (Adesk::GsMarker bad : {0, -1, 17})
    EXPECT_NE(log->getOsnapPoints(ZcDb::kOsModeEnd, bad, ZcGePoint3d(), ZcGePoint3d(), view, points, ids),
              Zcad::eOk);
  EXPECT_NE(log->getOsnapPoints(ZcDb::kOsModeCen, 1, ZcGePoint3d(), ZcGePoint3d(), view, points, ids), Zcad::eOk);
  EXPECT_EQ(points.length(), 0);

  // Intersections: with a host line through the left edge; with another
  // entity, the segment against the log's own segments (the left edge
  // meets the top and bottom edges of the first column).
  ZcDbLine across(ZcGePoint3d(90, 30, 0), ZcGePoint3d(110, 30, 0));
  ZcGePoint3dArray hits;
  ASSERT_EQ(log->intersectWith(&across, ZcDb::kOnBothOperands, hits, 1, 1), Zcad::eOk);
  ASSERT_EQ(hits.length(), 1);
  EXPECT_TRUE(hits[0].isEqualTo(ZcGePoint3d(100, 30, 0)));
  hits.setLogicalLength(0);
  KxDbGeologyBoreholeView otherLog;
  // The other log was not drawn and has no segments, so the hits can come only from this log.
  ASSERT_EQ(log->intersectWith(&otherLog, ZcDb::kOnBothOperands, hits, 1, 1), Zcad::eOk);
  EXPECT_GE(hits.length(), 2);
  for (const ZcGePoint3d& p : hits) EXPECT_DOUBLE_EQ(p.x, 100.0);
  hits.setLogicalLength(0);
  EXPECT_EQ(log->intersectWith(nullptr, ZcDb::kOnBothOperands, hits, 1, 1), Zcad::eNullEntityPointer);
  // Both markers must be usable: 17 is past this log's last segment, and 0 names no part of the
  // other entity.
  EXPECT_EQ(log->intersectWith(&across, ZcDb::kOnBothOperands, hits, 17, 1), Zcad::eNotImplementedYet);
  EXPECT_EQ(log->intersectWith(&across, ZcDb::kOnBothOperands, hits, 1, 0), Zcad::eNotImplementedYet);

  // Without its window style the log draws nothing.
  KxDbGeologyBoreholeView bare;
  kxp::RecordingDraw none;
  EXPECT_FALSE(bare.worldDraw(&none));
  EXPECT_TRUE(none.calls().empty());
}

TEST_F(GeologyLog, TitleValuesOfTheLogAndItsBorehole) {
  auto log = Log({{20, 5}});
  log->setName(CString(L"Колонка 1"));
  KxDbGeologyBorehole* open = nullptr;
  ASSERT_EQ(zcdbOpenObject(open, borehole, ZcDb::kForRead), Zcad::eOk);
  // The title reads its values through this static pair of plain pointers. Both objects must stay
  // alive, and the borehole open, until the pair is cleared below.
  KxDbGeologyBoreholeViewStyle::layout_data = {log.get(), open};
  auto value = [](const wchar_t* name) {
    COleVariant v;
    EXPECT_EQ(KxDbGeologyBoreholeViewStyle::layout_FeatureGetValue(CString(name), v, nullptr), 1);
    return v;
  };
  // The shown scale is 1000 divided by the stored one without its fraction: 1000 / 5 = 200 and
  // 1000 / 3 = 333.
  const std::pair<double, long> scales[] = {{5.0, 200}, {3.0, 333}};
  for (const auto& [scale, shown] : scales) {
    log->setScaleVertical(scale);
    EXPECT_EQ(value(L"Вертикальный масштаб").lVal, shown) << scale;
  }
  EXPECT_EQ(value(L"Абсолютная отметка").dblVal, 150.0);
  EXPECT_EQ(value(L"Глубина").dblVal, 6.5);
  EXPECT_EQ(CString(value(L"Название").bstrVal), CString(L"Колонка 1"));
  // An unknown name still returns 1, as the lambda checks, so only the empty variant tells the
  // caller that there is no value.
  EXPECT_EQ(value(L"Нет такого").vt, VT_EMPTY);
  // The pair is cleared before the borehole is closed so that no later title reads through a stale
  // pointer.
  KxDbGeologyBoreholeViewStyle::layout_data = {};
  open->close();

  // Drawn: the title text over the upper centre of the extents.
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  kxp::RecordingDraw rec;
  ASSERT_TRUE(log->worldDraw(&rec));
  // The border's four lines and the column's eight make 12 calls, so anything above that shows the
  // title text was drawn too.
  EXPECT_GT(rec.calls().size(), 12u);
  // The title of a log whose borehole does not open stops the host.
  log->setBoreholeId(ZcDbObjectId::kNull);
  kxp::RecordingDraw orphan;
  EXPECT_DEATH(log->worldDraw(&orphan), "KxDbGeologyBoreholeViewStyle@275");
}

TEST_F(GeologyLog, ReferencesGripsAndErase) {
  auto owned = Log({{20, 5}});
  // The drawing takes over the log, hence release(). From here on it is reached only by opening
  // its id.
  const ZcDbObjectId id = Append(owned.release());
  {
    KxDbGeologyBoreholeView* log = nullptr;
    ASSERT_EQ(zcdbOpenObject(log, id, ZcDb::kForWrite), Zcad::eOk);
    log->updateReferences();
    // The second call must not list the log twice, which the count of 1 below confirms.
    log->updateReferences();
    ZcDbIntArray indices;
    indices.append(0);
    log->moveGripPointsAt(indices, ZcGeVector3d(5, 5, 0));
    EXPECT_TRUE(log->position().isEqualTo(ZcGePoint3d(105, 55, 0)));
    log->close();
  }
  // The borehole is opened anew for each count and closed again, so the result is its current list
  // and no open is left to block a later write.
  auto viewCount = [&] {
    KxDbGeologyBorehole* b = nullptr;
    EXPECT_EQ(zcdbOpenObject(b, borehole, ZcDb::kForRead), Zcad::eOk);
    const int n = b->viewCount();
    b->close();
    return n;
  };
  EXPECT_EQ(viewCount(), 1);
  KxDbGeologyBoreholeView* log = nullptr;
  ASSERT_EQ(zcdbOpenObject(log, id, ZcDb::kForWrite), Zcad::eOk);
  EXPECT_EQ(log->erase(), Zcad::eOk);
  log->close();
  EXPECT_EQ(viewCount(), 0);
  // Unerasing leaves the borehole's list alone too; updateReferences lists
  // the log again.
  ASSERT_EQ(zcdbOpenObject(log, id, ZcDb::kForWrite, true), Zcad::eOk);
  EXPECT_EQ(log->erase(false), Zcad::eOk);
  EXPECT_EQ(viewCount(), 0);
  log->updateReferences();
  log->close();
  EXPECT_EQ(viewCount(), 1);
}

TEST_F(GeologyLog, FilingRoundTripVersionsAndDamage) {
  auto log = Log({{20, 5}, {30, 0}});
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  log->setScaleVertical(2.5);
  kxp::RecordingDraw rec;
  ASSERT_TRUE(log->worldDraw(&rec));
  const auto bytes = kxp::testing::filedBytes(*log, ZcDb::kCopyFiler, db);
  KxDbGeologyBoreholeView back;
  ASSERT_EQ(kxp::testing::readBytesInto(back, bytes, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(back.scaleVertical(), 2.5);
  EXPECT_TRUE(back.position().isEqualTo(ZcGePoint3d(100, 50, 0)));
  EXPECT_EQ(back.boreholeId(), borehole);
  ASSERT_EQ(back.columnSet().count(), 2);
  EXPECT_EQ(back.columnSet().at(1)->ownerBoreholeView(), &back);
  EXPECT_EQ(back.columnSet().at(1)->ownerColumnSet(), &back.columnSet());
  EXPECT_EQ(KxGoLogTesting::starts(back).length(), 16);
  // Writing the read log again must give the same bytes, which also covers fields not compared one
  // by one above.
  EXPECT_EQ(kxp::testing::filedBytes(back, ZcDb::kCopyFiler, db), bytes);
  // A drawing file keeps the segments too: a reopened log snaps before it
  // is drawn again.
  KxDbGeologyBoreholeView reopened;
  ASSERT_EQ(kxp::testing::readBytesInto(reopened, kxp::testing::filedBytes(*log, ZcDb::kFileFiler, db),
                                        ZcDb::kFileFiler, db),
            Zcad::eOk);
  ASSERT_EQ(KxGoLogTesting::ends(reopened).length(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(KxGoLogTesting::starts(reopened)[i].isEqualTo(KxGoLogTesting::starts(*log)[i]));
    EXPECT_TRUE(KxGoLogTesting::ends(reopened)[i].isEqualTo(KxGoLogTesting::ends(*log)[i]));
  }
  EXPECT_EQ(reopened.columnSet().count(), 2);

  // The own version follows the styled-entity record; 2 is refused; a stored scale of 0 is read as it stands.
  kxp::MemoryDwgFiler own(ZcDb::kCopyFiler, db);
  own.writeUInt32(1);
  own.writePoint3d(ZcGePoint3d(100, 50, 0));
  own.writeHardPointerId(ZcDbHardPointerId(borehole));
  own.writeDouble(2.5);
  log->columnSet().dwgOutFields(&own);
  ZcGeDwgIO::outFields(&own, KxGoLogTesting::starts(*log));
  ZcGeDwgIO::outFields(&own, KxGoLogTesting::ends(*log));
  // This must hold before the subtraction below, since the sizes are unsigned and would wrap
  // around.
  ASSERT_LT(own.buffer().size(), bytes.size());
  const std::size_t base = bytes.size() - own.buffer().size();
  ASSERT_TRUE(std::equal(own.buffer().begin(), own.buffer().end(), bytes.begin() + static_cast<std::ptrdiff_t>(base)));
  // The scale follows the 4-byte version, the 24-byte point and the borehole id. The bracket finds
  // the id's length as what is left after taking off those two, the 8-byte scale, the columns, 8
  // bytes for the two array counts and 16 points of 16 bytes in two arrays. A new field in the
  // record needs a change here.
  const std::size_t scaleAt = base + 4 + 24 + (own.buffer().size() - 4 - 24 - 8 -
                                               kxp::testing::filedBytes(log->columnSet()).size() - 8 - 16 * 16 * 2);
  ASSERT_EQ(bytes[base], 1);
  std::vector<std::uint8_t> newer = bytes;
  newer[base] = 2;
  double stored = 0.0;
  // Reading 2.5 back proves the offset before the bytes are overwritten. A wrong offset would
  // otherwise damage some other field.
  std::memcpy(&stored, bytes.data() + scaleAt, sizeof stored);
  ASSERT_EQ(stored, 2.5);
  std::vector<std::uint8_t> flat = bytes;
  // Eight zero bytes are the double 0.0.
  for (int i = 0; i < 8; ++i) flat[scaleAt + i] = 0;
  {
    // The base fields read before the refused version stay as read; the own
    // fields keep their defaults.
    KxDbGeologyBoreholeView plain;
    EXPECT_EQ(kxp::testing::readBytesInto(plain, newer, ZcDb::kCopyFiler, db), Zcad::eMakeMeProxy);
    EXPECT_EQ(plain.styleId(), log->styleId());
    EXPECT_EQ(plain.scaleVertical(), 5.0);
    EXPECT_EQ(plain.columnSet().count(), 0);
  }
  KxDbGeologyBoreholeView zeroScale;
  EXPECT_EQ(kxp::testing::readBytesInto(zeroScale, flat, ZcDb::kCopyFiler, db), Zcad::eOk);
  EXPECT_EQ(zeroScale.scaleVertical(), 0.0);

  // Each altered record is read into a fresh log, which is then filed out again whatever the
  // status was. A log left half read by a failed call must still be able to write itself.
  EXPECT_GT(kxp::testing::mutateRecord(bytes, 300, 44u,
                                       [this](const std::vector<std::uint8_t>& bad) {
                                         KxDbGeologyBoreholeView target;
                                         const Zcad::ErrorStatus es =
                                             kxp::testing::readBytesInto(target, bad, ZcDb::kCopyFiler, db);
                                         kxp::testing::filedBytes(target, ZcDb::kCopyFiler, db);
                                         return es;
                                       })
                .second,
            0);
}

TEST_F(GeologyLog, DragRectangleCopiesAndClassId) {
  auto log = Log({{20, 5}, {30, 5}});
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  log->setName(CString(L"Колонка 1"));
  log->setScaleVertical(2.5);
  kxp::RecordingDraw drawn;
  ASSERT_TRUE(log->worldDraw(&drawn));
  ASSERT_EQ(KxGoLogTesting::starts(*log).length(), 16);

  // Dragged: the rectangle of the extents only (x 100..160, y 33.75..80),
  // left edge up, top, right edge down, bottom left to right; no marker,
  // no entries.
  kxp::RecordingDraw dragged;
  dragged.setDragging(true);
  ASSERT_TRUE(log->worldDraw(&dragged));
  const auto lines = dragged.callsOf(kxp::GiCall::Polyline);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(dragged.calls().size(), 4u);
  const ZcGePoint3d ll(100, 33.75, 0), ul(100, 80, 0), ur(160, 80, 0), lr(160, 33.75, 0);
  const std::pair<ZcGePoint3d, ZcGePoint3d> edges[4] = {{ll, ul}, {ul, ur}, {ur, lr}, {ll, lr}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(lines[static_cast<std::size_t>(i)]->points[0].isEqualTo(edges[i].first)) << i;
    EXPECT_TRUE(lines[static_cast<std::size_t>(i)]->points[1].isEqualTo(edges[i].second)) << i;
    EXPECT_LE(lines[static_cast<std::size_t>(i)]->traits.selectionMarker, 0);
  }
  // Drawing while dragged leaves the stored segments of the last full drawing in place, so snaps
  // keep working afterwards.
  EXPECT_EQ(KxGoLogTesting::starts(*log).length(), 16);

  // Copies: fields and columns, the columns owned by the copy's set; the
  // drawn segments stay with the original.
  auto check = [&](const KxDbGeologyBoreholeView& copy) {
    EXPECT_TRUE(copy.position().isEqualTo(ZcGePoint3d(100, 50, 0)));
    EXPECT_EQ(copy.boreholeId(), borehole);
    EXPECT_EQ(copy.scaleVertical(), 2.5);
    EXPECT_EQ(copy.name(), CString(L"Колонка 1"));
    ASSERT_EQ(copy.columnSet().count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NE(copy.columnSet().at(i), log->columnSet().at(i));
      // The back pointer must lead to the copy. If it still led to the original, the copied
      // columns would take their position and scale from there.
      EXPECT_EQ(copy.columnSet().at(i)->ownerBoreholeView(), &copy);
      // Only the style's id is copied, so both logs share one style object.
      EXPECT_EQ(copy.columnSet().at(i)->style(), log->columnSet().at(i)->style());
    }
    EXPECT_EQ(copy.columnSet().at(1)->prevColumn(), copy.columnSet().at(0));
    EXPECT_EQ(KxGoLogTesting::starts(copy).length(), 0);
  };
  const KxDbGeologyBoreholeView constructed(*log);
  check(constructed);
  KxDbGeologyBoreholeView assigned;
  // The target already holds a column, so the count of 2 in the check shows that assignment
  // replaces the columns and does not append to them.
  assigned.columnSet().append(new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kGraph));
  assigned = *log;
  check(assigned);
  std::unique_ptr<ZcRxObject> cloned(log->clone());
  ASSERT_NE(KxDbGeologyBoreholeView::cast(cloned.get()), nullptr);
  check(*KxDbGeologyBoreholeView::cast(cloned.get()));
  // The copy lays out the same boxes.
  ZcGePoint2d lo, hi, lo2, hi2;
  log->columnSet().at(1)->acadBoundFull().getMinMaxPoints(lo, hi);
  assigned.columnSet().at(1)->acadBoundFull().getMinMaxPoints(lo2, hi2);
  EXPECT_TRUE(lo.isEqualTo(lo2));
  EXPECT_TRUE(hi.isEqualTo(hi2));

  GUID id{};
  ASSERT_EQ(log->getClassID(&id), Zcad::eOk);
  const GUID expected{0xF79F5FC1, 0xB517, 0x4443, {0xBB, 0x26, 0x96, 0x09, 0xB2, 0x43, 0x5C, 0x6D}};
  EXPECT_EQ(std::memcmp(&id, &expected, sizeof id), 0);
  EXPECT_EQ(log->getClassID(nullptr), Zcad::eInvalidInput);
}

}  // namespace

namespace {

// A column whose style does not open stops the host while the log draws.
TEST_F(GeologyLog, AColumnWithoutItsStyleStopsTheHost) {
  auto log = Log({{20, 5}});
  // The log needs its window style here, because without it worldDraw returns before it reaches
  // the columns.
  log->setStyleId(Add(new KxDbGeologyBoreholeViewStyle()));
  log->columnSet().append(new KxRsGeologyBoreholeViewColumn(KxRsGeologyBoreholeViewColumn::kProbe));
  kxp::RecordingDraw rec;
  EXPECT_DEATH(log->worldDraw(&rec), "KxRsGeologyBoreholeViewColumn@161");
}

}  // namespace
