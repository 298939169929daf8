// KxDbGroupPlotStyle: how the section views of a group are laid out on the
// sheet (style code 70): in rows or columns of a fixed count or one per
// kilometre, cells of one size or per row and column, spacing, the corner
// at the base point and the placement of a view in its cell.
//
// Record after the object style's part: UInt32 version (3), plotRule
// [UInt8], inRowCount, inColumnCount [Int32], startCorner, alignView,
// cellSize [UInt8], rowSpace, columnSpace [Double], useBandBound [Boolean]
// (2+), kilometreRatio [Int32] (3+); version 0 holds nothing after the
// version. Fields are read in place, so those a record does not hold keep
// their values. A newer version fails with eMakeMeProxy (301) after the
// object style's part. The layout takes counts and a kilometre ratio below
// 1 as 1.
#pragma once

#include <appearance/KxDbObjectStyle.h>
#include <appearance/KxStNoValue.h>
#include <db/ObjectId.h>
#include <ge/Point2d.h>

#include <climits>
#include <cstdint>
#include <vector>

class KxDbAlignment;

class KxDbGroupPlotStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGroupPlotStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  enum PlotRule : std::uint8_t { kRows = 0, kColumns = 1, kRowPerKilometre = 2, kColumnPerKilometre = 3 };
  enum StartCorner : std::uint8_t { kLowerLeft = 0, kUpperLeft = 1, kLowerRight = 2, kUpperRight = 3 };
  enum AlignView : std::uint8_t { kAlignLeft = 0, kAlignAxis = 1, kAlignRight = 2 };
  enum CellSize : std::uint8_t { kCellUniform = 0, kCellPerRowColumn = 1 };

  KxDbGroupPlotStyle();
  KxDbGroupPlotStyle(const KxDbGroupPlotStyle& other);
  KxDbGroupPlotStyle& operator=(const KxDbGroupPlotStyle& other);
  ~KxDbGroupPlotStyle() override;

  ZcRxObject* clone() const override;
  Zcad::ErrorStatus copyFrom(const ZcRxObject* other) override;

  PlotRule plotRule() const;
  void setPlotRule(PlotRule value);
  long inRowCount() const;
  void setInRowCount(long value);
  long inColumnCount() const;
  void setInColumnCount(long value);
  StartCorner startCorner() const;
  void setStartCorner(StartCorner value);
  AlignView alignView() const;
  void setAlignView(AlignView value);
  CellSize cellSize() const;
  void setCellSize(CellSize value);
  double rowSpace() const;
  void setRowSpace(double value);
  double columnSpace() const;
  void setColumnSpace(double value);
  int useBandBound() const;
  void setUseBandBound(int value);
  long kilometreRatio() const;
  void setKilometreRatio(long value);

  // Measures the views, lays them out from `base` and moves them; the
  // alignment (open for read) or each view's own gives the kilometres.
  virtual void plotViews(const ZcDbObjectIdArray& ids, const ZcGePoint2d& base, KxDbAlignment* alignment) const;

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  PlotRule m_plotRule = kRows;
  std::int32_t m_inRowCount = 3;
  std::int32_t m_inColumnCount = 3;
  StartCorner m_startCorner = kLowerLeft;
  AlignView m_alignView = kAlignAxis;
  CellSize m_cellSize = kCellPerRowColumn;
  double m_rowSpace = 5.0;
  double m_columnSpace = 5.0;
  int m_useBandBound = 1;
  std::int32_t m_kilometreRatio = 10;
};

namespace kxsc {

// One view as the group layout measures and places it.
struct GroupLayoutCell {
  double width = 0.0, height = 0.0;
  ZcGePoint2d position{KxSt::kNoValue, KxSt::kNoValue};
  ZcDbObjectId viewId;
  double leftPart = 0.0;   // from the view's left edge to its axis
  double rightPart = 0.0;  // from the axis to the right edge
  double axisOffset = KxSt::kNoValue;
  double station = 0.0;
  int kilometre = INT_MIN;
};

// Arranges the cells into the grid of the style's plot rule (ordering them
// by station for the kilometre rules) and sets each one's position (its
// axis at its datum); `grid` gets the cell index of each grid place, row
// after row, -1 where empty. The style is open for read.
void layoutGroupCells(const KxDbGroupPlotStyle& style, std::vector<GroupLayoutCell>& cells, const ZcGePoint2d& base,
                      int& rows, int& columns, std::vector<int>& grid);

}  // namespace kxsc
