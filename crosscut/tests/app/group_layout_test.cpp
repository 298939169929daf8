// The group plot style's layout of views into rows, columns and kilometre
// groups, its corners and cell sizes, and the views it moves.
#include "CrossCutTestSupport.h"
#include "KxDbGroupPlotStyle.h"
#include "KxDbSectionView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Cell = kxsc::GroupLayoutCell;

std::vector<Cell> GlCells(std::initializer_list<double> stations) {
  std::vector<Cell> cells;
  int tag = 1;
  for (double s : stations) {
    Cell c;
    c.station = s;
    c.width = tag++;  // tells the views apart
    c.height = 10;
    // Kilometre of a start-0 alignment at ratio 10.
    c.kilometre = static_cast<int>(std::trunc(std::trunc(s / 100) / 10));
    cells.push_back(c);
  }
  return cells;
}

std::vector<double> GlGridWidths(const std::vector<Cell>& cells, const std::vector<int>& grid) {
  std::vector<double> widths;
  for (int i : grid) widths.push_back(i < 0 ? 0.0 : cells[i].width);
  return widths;
}

TEST(GroupLayout, RowsColumnsAndKilometres) {
  KxDbGroupPlotStyle style;
  int rows = 0, columns = 0;
  std::vector<int> grid;
  auto five = GlCells({1, 2, 3, 4, 5});
  kxsc::layoutGroupCells(style, five, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_EQ(std::pair(rows, columns), std::pair(2, 3));
  EXPECT_EQ(grid, (std::vector<int>{0, 1, 2, 3, 4, -1}));
  style.setPlotRule(KxDbGroupPlotStyle::kColumns);
  kxsc::layoutGroupCells(style, five, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_EQ(std::pair(rows, columns), std::pair(3, 2));
  EXPECT_EQ(grid, (std::vector<int>{0, 3, 1, 4, 2, -1}));

  style.setPlotRule(KxDbGroupPlotStyle::kRowPerKilometre);
  auto stations = GlCells({1250, 380, 1020, 2100});
  kxsc::layoutGroupCells(style, stations, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_EQ(std::pair(rows, columns), std::pair(3, 2));
  std::vector<double> byPlace;
  for (int i : grid) byPlace.push_back(i < 0 ? -1.0 : stations[i].station);
  EXPECT_EQ(byPlace, (std::vector<double>{380, -1, 1020, 1250, 2100, -1}));
  // Equal stations do not keep their given order.
  style.setPlotRule(KxDbGroupPlotStyle::kColumnPerKilometre);
  auto equal = GlCells({500, 500, 300});
  kxsc::layoutGroupCells(style, equal, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_EQ(GlGridWidths(equal, grid), (std::vector<double>{3, 2, 1}));

  // Counts are stored as given; the layout takes one below 1 as 1.
  style.setInRowCount(0);
  style.setInColumnCount(-2);
  style.setKilometreRatio(0);
  EXPECT_EQ(style.inRowCount(), 0);
  EXPECT_EQ(style.inColumnCount(), -2);
  EXPECT_EQ(style.kilometreRatio(), 0);
  style.setPlotRule(KxDbGroupPlotStyle::kRows);
  kxsc::layoutGroupCells(style, five, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_EQ(std::pair(rows, columns), std::pair(5, 1));
}

// The kilometre rules order the cells as the plain exchange of every
// position with each later one of a smaller station would: random stations,
// distinct, with many repeats (whose order the exchanges decide) and with a
// NaN, each checked against that exchange run here.
TEST(GroupLayout, KilometreOrderMatchesThePlainExchanges) {
  std::mt19937 random(20261215);
  for (int pool : {1000000, 7, 2}) {
    for (int trial = 0; trial < 20; ++trial) {
      const int n = 1 + static_cast<int>(random() % 200);
      std::vector<Cell> cells;
      for (int i = 0; i < n; ++i) {
        Cell c;
        c.station = static_cast<double>(random() % pool) * 100.0;
        if (trial == 3 && i == n / 2) c.station = std::nan("");
        c.width = i + 1;
        c.height = 10;
        c.kilometre = std::isnan(c.station) ? 0 : static_cast<int>(c.station / 1000.0);
        cells.push_back(c);
      }
      std::vector<Cell> expected = cells;
      for (int j = 0; j + 1 < n; ++j)
        for (int k = j + 1; k < n; ++k)
          if (expected[j].station > expected[k].station) std::swap(expected[j], expected[k]);
      KxDbGroupPlotStyle style;
      style.setPlotRule(trial % 2 ? KxDbGroupPlotStyle::kRowPerKilometre : KxDbGroupPlotStyle::kColumnPerKilometre);
      int rows = 0, columns = 0;
      std::vector<int> grid;
      kxsc::layoutGroupCells(style, cells, ZcGePoint2d(0, 0), rows, columns, grid);
      ASSERT_EQ(cells.size(), expected.size());
      for (int i = 0; i < n; ++i) ASSERT_EQ(cells[i].width, expected[i].width) << "pool " << pool << " at " << i;
    }
  }
}

TEST(GroupLayout, CornersCellSizesAndAlignment) {
  KxDbGroupPlotStyle style;
  style.setStartCorner(KxDbGroupPlotStyle::kUpperRight);
  style.setCellSize(KxDbGroupPlotStyle::kCellUniform);
  style.setAlignView(KxDbGroupPlotStyle::kAlignLeft);
  std::vector<Cell> cells(3);
  const double widths[] = {40, 30, 20};
  for (int i = 0; i < 3; ++i) {
    cells[i].width = widths[i];
    cells[i].height = 10 + i;
    cells[i].leftPart = widths[i] / 2;
    cells[i].rightPart = widths[i] / 2;
  }
  int rows = 0, columns = 0;
  std::vector<int> grid;
  kxsc::layoutGroupCells(style, cells, ZcGePoint2d(100, 50), rows, columns, grid);
  // Column 0 starts the width of column 0 left of the base; each further
  // column steps W + space (45) to the left; row 0's top is at the base.
  EXPECT_DOUBLE_EQ(cells[0].position.x, 100 - 40 + 20);
  EXPECT_DOUBLE_EQ(cells[1].position.x, 100 - 40 - 45 + 15);
  EXPECT_DOUBLE_EQ(cells[2].position.x, 100 - 40 - 90 + 10);
  for (const Cell& c : cells) EXPECT_DOUBLE_EQ(c.position.y, 50 - 12);

  // Per-column sizes, axes aligned, from the lower left: no two frames
  // overlap and each view's axis sits at its column's largest left part.
  style.setStartCorner(KxDbGroupPlotStyle::kLowerLeft);
  style.setCellSize(KxDbGroupPlotStyle::kCellPerRowColumn);
  style.setAlignView(KxDbGroupPlotStyle::kAlignAxis);
  style.setInRowCount(2);
  std::vector<Cell> grid4(4);
  const double parts[4][2] = {{10, 30}, {25, 5}, {40, 10}, {5, 5}};
  for (int i = 0; i < 4; ++i) {
    grid4[i].leftPart = parts[i][0];
    grid4[i].rightPart = parts[i][1];
    grid4[i].width = parts[i][0] + parts[i][1];
    grid4[i].height = 20;
  }
  kxsc::layoutGroupCells(style, grid4, ZcGePoint2d(0, 0), rows, columns, grid);
  EXPECT_DOUBLE_EQ(grid4[0].position.x, 40);  // column 0: left parts 10 and 40
  EXPECT_DOUBLE_EQ(grid4[2].position.x, 40);
  EXPECT_DOUBLE_EQ(grid4[1].position.x, 40 + 30 + 5 + 25);
  EXPECT_DOUBLE_EQ(grid4[2].position.y, 25);
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) {
      const Cell &p = grid4[a], &q = grid4[b];
      const bool apart = p.position.x + p.rightPart <= q.position.x - q.leftPart ||
                         q.position.x + q.rightPart <= p.position.x - p.leftPart ||
                         p.position.y + p.height <= q.position.y || q.position.y + q.height <= p.position.y;
      EXPECT_TRUE(apart) << a << " " << b;
    }
}

class GroupPlotViews : public sckit::Drawing {};

TEST_F(GroupPlotViews, MeasuresAndMovesTheViewsOfItsList) {
  MakeAlignment(3000.0);
  ZcDbObjectIdArray ids;
  for (double station : {1250.0, 380.0, 1020.0, 2100.0}) {
    auto* view = new KxDbSectionView();
    view->setSampleLineId(MakeLine(station));
    view->setLeftOffset(-20);
    view->setRightOffset(20);
    view->setElevationRange(0, 20);
    view->setOffsetDynamic(0);
    view->setElevationDynamic(0);
    view->setScale(1, 1);  // 40 by 20 in the drawing
    ids.append(Append(view));
  }
  ids.append(ZcDbObjectId::kNull);  // not a view: left out
  KxDbGroupPlotStyle style;
  style.setPlotRule(KxDbGroupPlotStyle::kRowPerKilometre);
  style.plotViews(ids, ZcGePoint2d(0, 0), nullptr);
  std::vector<ZcGePoint3d> at;
  for (int i = 0; i < 4; ++i) {
    Opened<KxDbSectionView> view(ids[i]);
    at.push_back(view->position());
  }
  // Rows (380), (1020, 1250), (2100): 20 high plus 5 apart.
  EXPECT_EQ(at[1], ZcGePoint3d(20, 0, 0));
  EXPECT_EQ(at[2], ZcGePoint3d(20, 25, 0));
  EXPECT_EQ(at[0], ZcGePoint3d(20 + 40 + 5, 25, 0));
  EXPECT_EQ(at[3], ZcGePoint3d(20, 50, 0));
}

// A view whose offset range follows its line is measured with the line's
// offsets, not with the range it last drew.
TEST_F(GroupPlotViews, DynamicRangesAreBroughtUpToDateBeforeMeasuring) {
  MakeAlignment(3000.0);
  auto* view = new KxDbSectionView();
  view->setSampleLineId(MakeLine(500.0));  // offsets -30 to 30
  view->setLeftOffset(-20);
  view->setRightOffset(20);
  view->setElevationRange(0, 20);
  view->setOffsetDynamic(1);
  view->setElevationDynamic(0);
  view->setScale(1, 1);
  ZcDbObjectIdArray ids;
  ids.append(Append(view));
  KxDbGroupPlotStyle style;
  style.plotViews(ids, ZcGePoint2d(100, 0), nullptr);
  Opened<KxDbSectionView> placed(ids[0]);
  EXPECT_DOUBLE_EQ(placed->leftOffset(), -30.0);
  EXPECT_EQ(placed->position(), ZcGePoint3d(130, 0, 0));
}

}  // namespace
