// KxUtExcelDocument: writes a table into a worksheet of Excel through its
// automation interface.
//
// init starts or attaches Excel and prepares the worksheet; callers then
// address cells by zero-based row and column relative to a start cell (the
// Excel row and column of cell (0, 0), both 1 at first), fill, merge, format
// and sort them, and finally show, save or quit. Every member catches the
// automation errors raised inside it: init and save answer 0 then,
// getTextString an empty text, the others do nothing further.
//
// init leaves the workbook (a new one, one made from a template, or the
// file opened with keepSession set) with exactly one worksheet: the one
// named sheetName, or else the first, renamed to sheetName.
//
// Copies share the automation objects (each reference counted).
#pragma once

#include <com/Excel.h>
#include <db/DbEnums.h>
#include <mfc/CString.h>

#include <vector>

class KxUtExcelDocument {
public:
  KxUtExcelDocument();
  KxUtExcelDocument(const KxUtExcelDocument& other) = default;
  KxUtExcelDocument& operator=(const KxUtExcelDocument& other) = default;
  // Releases the range, the worksheet, the workbook and the application in
  // that order; Excel keeps running and COM stays initialised.
  ~KxUtExcelDocument();

  // 1 on success, 0 after an automation error.
  int init(int keepSession, const CString& fileName, const CString& sheetName, const CString& templateName);
  void setStartRow(int row) { m_startRow = row; }
  void setStartColumn(int column) { m_startColumn = column; }
  void show();

  // The current range becomes the rectangle; unchanged on failure.
  void selectCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
  // Selects first when all four are 0 or more, then merges the current range.
  void mergeCells(int firstRow, int lastRow, int firstColumn, int lastColumn);
  void setTextString(int row, int column, const CString& text, int fit);
  CString getTextString(int row, int column);
  // Number format from the text: "0", "0.00"... for numbers, "@" for text;
  // records the column's format.
  void fitCellType(int row, int column, const CString& text);

  // Formats of the rectangle (selected when row and column are 0 or more;
  // a last row or column of -1 means the same as the first).
  void formatAsTitle(int row, int column, int lastRow, int lastColumn);
  void formatAsHeader(int row, int column, int lastRow, int lastColumn);
  void formatAsData(ZcDb::CellAlignment alignment, int row, int column, int lastRow, int lastColumn);
  void setDataType(int row, int rowCount, int lastColumn);
  void setTextRotation(int upward);
  void autoFitHeight(int row, int rowsPerRecord, int recordCount);
  void autoFitHeight(int row, int rowsPerRecord, int recordCount, double minimumHeight);
  void autoFit();
  void setColumnWidth(int column, double width);
  void setRowHeight(int row, double height);

  // Sort with Excel's sort object (a second key only for a column > 0).
  void sortEx(int firstRow, int rowsPerRecord, int recordCount, int keyColumn1, int keyColumn2, int ascending1,
              int ascending2);
  // Sort by exchanging cell texts, keys compared as numbers when all are.
  void sort(int firstRow, int rowsPerRecord, int recordCount, int columnCount, int keyColumn1, int ascending1,
            int keyColumn2, int ascending2);

  // Saves under fileName (remembered) or the remembered name; 1 on success.
  int save(const CString& fileName, int quiet);
  void addSheet(const CString& name);
  void quit();
  void unInitialize();

private:
  // Range(Cells(r1, c1), Cells(r2, c2)) of the current worksheet in the
  // caller's coordinates.
  Excel::RangePtr cells(int firstRow, int lastRow, int firstColumn, int lastColumn);
  void selectOrKeep(int row, int column, int lastRow, int lastColumn);
  void applyFormat(int vertical, int horizontal, int fontSize, int bold, bool wrap);

  Excel::_ApplicationPtr m_app;
  Excel::_WorkbookPtr m_workbook;
  Excel::_WorksheetPtr m_sheet;
  Excel::RangePtr m_range;
  int m_startRow = 1;
  int m_startColumn = 1;
  CString m_fileName;
  CString m_sheetName;
  std::vector<CString> m_columnFormats;
  bool m_comInitialized = false;
};
