// KxDbGroupPlotStyle: how the section views of a group are laid out on the
// sheet (style code 70): in rows or columns of a fixed count or one per
// kilometre, cells of one size or per row and column, spacing, the corner
// at the base point and the placement of a view in its cell.
//
// Record after the object style's part: UInt32 version (3), plotRule
// [UInt8], inRowCount, inColumnCount [Int32], startCorner, alignView,
// cellSize [UInt8], rowSpace, columnSpace [Double], useBandBound [Boolean]
// (2+), kilometreRatio [Int32] (3+). A newer version fails with
// eMakeMeProxy; a failed read leaves the style as it was.
#pragma once

#include <appearance/KxDbObjectStyle.h>

#include <cstdint>

class KxDbGroupPlotStyle : public KxDbObjectStyle {
public:
  ZCRX_DECLARE_MEMBERS(KxDbGroupPlotStyle);

  static constexpr std::uint32_t kCurrentVersionNumber = 3;

  enum PlotRule { kRows = 0, kColumns = 1, kRowPerKilometre = 2, kColumnPerKilometre = 3 };
  enum StartCorner { kLowerLeft = 0, kUpperLeft = 1, kLowerRight = 2, kUpperRight = 3 };
  enum AlignView { kAlignLeft = 0, kAlignAxis = 1, kAlignRight = 2 };
  enum CellSize { kCellUniform = 0, kCellPerRowColumn = 1 };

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

  Zcad::ErrorStatus dwgOutFields(ZcDbDwgFiler* filer) const override;
  Zcad::ErrorStatus dwgInFields(ZcDbDwgFiler* filer) override;

private:
  Zcad::ErrorStatus readRecord(ZcDbDwgFiler* filer);

  struct Fields {
    PlotRule plotRule = kRows;
    long inRowCount = 3;
    long inColumnCount = 3;
    StartCorner startCorner = kLowerLeft;
    AlignView alignView = kAlignAxis;
    CellSize cellSize = kCellPerRowColumn;
    double rowSpace = 5.0;
    double columnSpace = 5.0;
    int useBandBound = 1;
    long kilometreRatio = 10;
  } m;
};
