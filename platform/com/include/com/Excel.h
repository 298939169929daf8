// Workbooks: the spreadsheet automation surface (application, workbooks,
// sheets, ranges, fonts, the sort object) over the in-memory workbook of
// <com/Workbook.h>, saved as real .xlsx files.
//
// Created as "Excel.Application" (CoCreateInstance; the application
// interface is _Application {000208D5-0000-0000-C000-000000000046}).
// Member names follow the compiler's COM support for the spreadsheet type
// library: properties as Get<name>/Put<name>, methods by name, optional
// arguments as variants defaulting to vtMissing, the locale arguments
// accepted and not used. Failures raise _com_error (0x800A03EC, the
// spreadsheet's own error, unless stated) with kxp::LastComErrorText()
// telling why.
//
// Behaviour worth knowing:
// - Workbooks.Add(template) starts from a copy of the template file;
//   Workbooks.Add() makes one empty sheet "Sheet1"; Workbooks.Open reads an
//   .xlsx file (a missing or damaged file raises).
// - Writing a text into a cell stores a number when the text reads as one
//   ("C" locale) and the cell's number format is not "@", TRUE/FALSE as
//   truth values, and text otherwise (a leading apostrophe forces text and
//   is dropped). A formula text is stored as text: there is no calculation.
// - Value of a range of several cells reads the top-left cell; writing a
//   single value writes it into every cell.
// - Formats, widths and heights of a range apply to its cells; on ranges of
//   more than 1 000 000 cells (whole columns and rows) formats apply to the
//   cells that exist. A format read from cells that differ gives VT_NULL.
// - Row heights follow the text of the row (font size, wrapped lines,
//   rotation) until set; AutoFit of whole columns fits widths, of whole
//   rows fits heights; see <com/Workbook.h> for the fixed metric.
// - SaveAs writes the .xlsx file at once (overwriting an existing file: with
//   no user there is nobody to ask). Visible and DisplayAlerts are kept;
//   nothing is shown. After Quit every call of the application's objects
//   raises RPC_E_DISCONNECTED.
#pragma once

#include <com/ComPtr.h>
#include <com/Workbook.h>

#include <memory>
#include <string>

namespace kxp::excel {
struct AppState;
struct BookState;
}  // namespace kxp::excel

namespace Excel {

enum XlHAlign {
  xlHAlignCenter = -4108,
  xlHAlignCenterAcrossSelection = 7,
  xlHAlignDistributed = -4117,
  xlHAlignFill = 5,
  xlHAlignGeneral = 1,
  xlHAlignJustify = -4130,
  xlHAlignLeft = -4131,
  xlHAlignRight = -4152
};
enum XlVAlign {
  xlVAlignBottom = -4107,
  xlVAlignCenter = -4108,
  xlVAlignDistributed = -4117,
  xlVAlignJustify = -4130,
  xlVAlignTop = -4160
};
enum XlOrientation { xlDownward = -4170, xlHorizontal = -4128, xlUpward = -4171, xlVertical = -4166 };
enum XlSortOrder { xlAscending = 1, xlDescending = 2 };
enum XlSortOn { xlSortOnValues = 0, xlSortOnCellColor = 1, xlSortOnFontColor = 2, xlSortOnIcon = 3 };
enum XlSortDataOption { xlSortNormal = 0, xlSortTextAsNumbers = 1 };
enum XlYesNoGuess { xlGuess = 0, xlYes = 1, xlNo = 2 };
enum XlSortOrientation { xlSortColumns = 1, xlSortRows = 2 };
enum XlFileFormat { xlOpenXMLWorkbook = 51, xlWorkbookDefault = 51 };

inline constexpr HRESULT xlErrorGeneric = static_cast<HRESULT>(0x800A03ECL);
inline constexpr HRESULT xlErrorDisconnected = static_cast<HRESULT>(0x80010108L);  // RPC_E_DISCONNECTED

class _Application;
class Workbooks;
class _Workbook;
class Sheets;
class _Worksheet;
class Range;
class Font;
class Sort;
class SortFields;
class SortField;
KX_COM_SMARTPTR_TYPEDEF(_Application);
KX_COM_SMARTPTR_TYPEDEF(Workbooks);
KX_COM_SMARTPTR_TYPEDEF(_Workbook);
KX_COM_SMARTPTR_TYPEDEF(Sheets);
KX_COM_SMARTPTR_TYPEDEF(_Worksheet);
KX_COM_SMARTPTR_TYPEDEF(Range);
KX_COM_SMARTPTR_TYPEDEF(Font);
KX_COM_SMARTPTR_TYPEDEF(Sort);
KX_COM_SMARTPTR_TYPEDEF(SortFields);
KX_COM_SMARTPTR_TYPEDEF(SortField);

class _Application : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000208D5, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

  WorkbooksPtr GetWorkbooks();
  _WorkbookPtr GetActiveWorkbook();
  // The active sheet of the active workbook (null without a workbook).
  IDispatchPtr GetActiveSheet();
  VARIANT_BOOL GetVisible(LCID lcid = 0);
  void PutVisible(LCID lcid, VARIANT_BOOL visible);
  VARIANT_BOOL GetDisplayAlerts(LCID lcid = 0);
  void PutDisplayAlerts(LCID lcid, VARIANT_BOOL alerts);
  // Ends the application: its workbooks are closed without saving.
  void Quit();

  _Application();

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
};

class Workbooks : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000208DB, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  _WorkbookPtr Add(const _variant_t& templateName = vtMissing, LCID lcid = 0);
  _WorkbookPtr Open(const _bstr_t& fileName, const _variant_t& updateLinks = vtMissing,
                    const _variant_t& readOnly = vtMissing, const _variant_t& format = vtMissing,
                    const _variant_t& password = vtMissing);
  long GetCount();
  // By position (from 1) or by name.
  _WorkbookPtr GetItem(const _variant_t& index);
  void Close(LCID lcid = 0);

  explicit Workbooks(std::shared_ptr<kxp::excel::AppState> app) : m_app(std::move(app)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
};

class _Workbook : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000208DA, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  SheetsPtr GetWorksheets();
  SheetsPtr GetSheets() { return GetWorksheets(); }
  IDispatchPtr GetActiveSheet();
  _bstr_t GetName();
  _bstr_t GetFullName();
  VARIANT_BOOL GetSaved();
  void SaveAs(const _variant_t& fileName, const _variant_t& fileFormat = vtMissing, const _variant_t& password = vtMissing,
              const _variant_t& writeResPassword = vtMissing, const _variant_t& readOnlyRecommended = vtMissing,
              const _variant_t& createBackup = vtMissing);
  // Saves to the file it came from or was last saved as.
  void Save();
  // Closes the workbook; with saveChanges true it is saved first (to
  // fileName when given).
  void Close(const _variant_t& saveChanges = vtMissing, const _variant_t& fileName = vtMissing);

  _Workbook(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book)
      : m_app(std::move(app)), m_book(std::move(book)) {}
  // For the implementation and for checks: the workbook as data.
  kxp::xlsx::Workbook& model();

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
};

// The worksheets of a workbook.
class Sheets : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000208D7, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  long GetCount();
  // By position (from 1) or by name (letter case ignored).
  IDispatchPtr GetItem(const _variant_t& index);
  // Adds `count` sheets (1 when omitted) before `before`, after `after`, or
  // before the active sheet; the (last) new sheet becomes active and is
  // returned.
  IDispatchPtr Add(const _variant_t& before = vtMissing, const _variant_t& after = vtMissing,
                   const _variant_t& count = vtMissing, const _variant_t& type = vtMissing);

  Sheets(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book)
      : m_app(std::move(app)), m_book(std::move(book)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
};

class _Worksheet : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000208D8, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  _bstr_t GetName();
  // 1 to 31 characters, none of : \ / ? * [ ], unique in the workbook.
  void PutName(const _bstr_t& name);
  long GetIndex(LCID lcid = 0);
  // Deletes the sheet; the last sheet of a workbook cannot be deleted.
  void Delete(LCID lcid = 0);
  void Activate(LCID lcid = 0);
  RangePtr GetCells();
  // cell1: a range object or an address ("B3", "A1:C4"); cell2: the
  // opposite corner (a range or address), or omitted.
  RangePtr GetRange(const _variant_t& cell1, const _variant_t& cell2 = vtMissing);
  RangePtr GetUsedRange(LCID lcid = 0);
  RangePtr GetColumns();
  RangePtr GetRows();
  SortPtr GetSort();
  // Saves the workbook of the sheet.
  void SaveAs(const _bstr_t& fileName, const _variant_t& fileFormat = vtMissing, const _variant_t& password = vtMissing,
              const _variant_t& writeResPassword = vtMissing, const _variant_t& readOnlyRecommended = vtMissing,
              const _variant_t& createBackup = vtMissing);
  _WorkbookPtr GetParent();

  _Worksheet(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book, int sheetId)
      : m_app(std::move(app)), m_book(std::move(book)), m_sheetId(sheetId) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  kxp::xlsx::Sheet& sheet();
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
  int m_sheetId;
};

// A rectangle of cells of one sheet.
class Range : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x00020846, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

  // The cell at (rowIndex, columnIndex) counted from the range's top-left
  // (1, 1); with the column omitted, the rowIndex-th cell row by row.
  RangePtr GetItem(const _variant_t& rowIndex, const _variant_t& columnIndex = vtMissing);
  void PutItem(const _variant_t& rowIndex, const _variant_t& columnIndex, const _variant_t& value);
  RangePtr GetRange(const _variant_t& cell1, const _variant_t& cell2 = vtMissing);
  RangePtr GetCells();
  RangePtr GetEntireColumn();
  RangePtr GetEntireRow();
  RangePtr GetColumns();
  RangePtr GetRows();
  long GetCount();
  long GetRow();
  long GetColumn();
  // "$A$1" or "$A$1:$C$4".
  _bstr_t GetAddress();
  _WorksheetPtr GetWorksheet();

  _variant_t GetValue(const _variant_t& rangeValueDataType = vtMissing);
  void PutValue(const _variant_t& rangeValueDataType, const _variant_t& value);
  _variant_t GetValue2() { return GetValue(); }
  void PutValue2(const _variant_t& value) { PutValue(vtMissing, value); }
  // The text the top-left cell shows.
  _variant_t GetText();
  void ClearContents();

  _variant_t GetNumberFormat();
  void PutNumberFormat(const _variant_t& format);
  _variant_t GetHorizontalAlignment();
  void PutHorizontalAlignment(const _variant_t& alignment);
  _variant_t GetVerticalAlignment();
  void PutVerticalAlignment(const _variant_t& alignment);
  _variant_t GetWrapText();
  void PutWrapText(const _variant_t& wrap);
  // xlUpward, xlDownward, xlHorizontal, xlVertical or degrees -90 to 90.
  _variant_t GetOrientation();
  void PutOrientation(const _variant_t& orientation);
  FontPtr GetFont();

  // True when the range lies in one merged area, false when none of it is
  // merged, VT_NULL otherwise.
  _variant_t GetMergeCells();
  void PutMergeCells(const _variant_t& merge);
  void Merge(const _variant_t& across = vtMissing);
  void UnMerge();

  _variant_t GetColumnWidth();
  void PutColumnWidth(const _variant_t& width);
  _variant_t GetRowHeight();
  void PutRowHeight(const _variant_t& height);
  // Whole columns: fits the widths; whole rows: fits the heights.
  _variant_t AutoFit();

  Range(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book, int sheetId,
        kxp::xlsx::CellRange area)
      : m_app(std::move(app)), m_book(std::move(book)), m_sheetId(sheetId), m_area(area) {}
  const kxp::xlsx::CellRange& area() const { return m_area; }
  int sheetId() const { return m_sheetId; }
  // What Count counts: cells (0), columns (1) or rows (2), as the Columns
  // and Rows views of a range do.
  void setView(int view) { m_view = view; }
  kxp::excel::BookState* book() const { return m_book.get(); }

protected:
  void* queryInterface(REFIID riid) override;

private:
  friend class Font;
  kxp::xlsx::Sheet& sheet();
  RangePtr make(const kxp::xlsx::CellRange& area);
  template <class F>
  void forEachStyle(F apply);
  template <class G>
  _variant_t commonStyle(G get);
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
  int m_sheetId;
  kxp::xlsx::CellRange m_area;
  int m_view = 0;
};

class Font : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x0002084D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  _variant_t GetSize();
  void PutSize(const _variant_t& size);
  _variant_t GetBold();
  void PutBold(const _variant_t& bold);

  explicit Font(RangePtr range) : m_range(std::move(range)) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  RangePtr m_range;
};

// The sort of a worksheet: a range, its keys and whether the first row is a
// header; Apply sorts the rows.
class Sort : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000244A5, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  SortFieldsPtr GetSortFields();
  void SetRange(Range* range);
  RangePtr GetRng();
  XlYesNoGuess GetHeader();
  void PutHeader(XlYesNoGuess header);
  VARIANT_BOOL GetMatchCase();
  void PutMatchCase(VARIANT_BOOL matchCase);
  XlSortOrientation GetOrientation();
  // Only xlSortColumns (rows are sorted) is supported.
  void PutOrientation(XlSortOrientation orientation);
  void Apply();

  Sort(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book, int sheetId)
      : m_app(std::move(app)), m_book(std::move(book)), m_sheetId(sheetId) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
  int m_sheetId;
};

class SortFields : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000244AA, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  // key: a range whose first column is the key column; sortOn must be
  // xlSortOnValues; order xlAscending or xlDescending.
  SortFieldPtr Add(Range* key, const _variant_t& sortOn = vtMissing, const _variant_t& order = vtMissing,
                   const _variant_t& customOrder = vtMissing, const _variant_t& dataOption = vtMissing);
  void Clear();
  long GetCount();

  SortFields(std::shared_ptr<kxp::excel::AppState> app, std::shared_ptr<kxp::excel::BookState> book, int sheetId)
      : m_app(std::move(app)), m_book(std::move(book)), m_sheetId(sheetId) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  std::shared_ptr<kxp::excel::AppState> m_app;
  std::shared_ptr<kxp::excel::BookState> m_book;
  int m_sheetId;
};

class SortField : public kxp::ComObject {
public:
  static constexpr IID kIid = {0x000244A9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  XlSortOrder GetOrder() const { return m_order; }
  long GetColumn() const { return m_column; }

  SortField(long column, XlSortOrder order) : m_column(column), m_order(order) {}

protected:
  void* queryInterface(REFIID riid) override;

private:
  long m_column;
  XlSortOrder m_order;
};

}  // namespace Excel
