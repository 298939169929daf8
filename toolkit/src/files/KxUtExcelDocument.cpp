// The Excel workbook document over the automation interface.
#include <toolkit/KxUtExcelDocument.h>

#include <toolkit/KxUtCompare.h>
#include <toolkit/KxUtConversion.h>

#include <mfc/ComError.h>
#include <mfc/Guid.h>

#include <utility>

using namespace Excel;

namespace {

_variant_t IntVariant(int v) { return _variant_t(v); }  // VT_INT

CString VariantText(const _variant_t& v) {
  // VT_NULL has no string form and its conversion would throw, so it is turned into empty text
  // first.
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return CString();
  const _bstr_t text = static_cast<_bstr_t>(v);
  const wchar_t* p = static_cast<const wchar_t*>(text);
  return CString(p != nullptr ? p : L"");
}

}  // namespace

// RPC_E_CHANGED_MODE means the thread already runs COM in another mode and this call added no
// reference. Any other result is recorded as one that unInitialize() has to balance.
KxUtExcelDocument::KxUtExcelDocument() { m_comInitialized = CoInitialize(nullptr) != RPC_E_CHANGED_MODE; }

// Only releases the interfaces, from the range up to the application. Closing Excel and COM is
// left to quit() and unInitialize(), in that order, since interfaces must be released while COM is
// still up.
KxUtExcelDocument::~KxUtExcelDocument() {
  m_range = nullptr;
  m_sheet = nullptr;
  m_workbook = nullptr;
  m_app = nullptr;
}

// Indexes are relative to the start offsets, and both ends are included. With both offsets at 1,
// cells(0, 2, 0, 3) is A1:D3.
RangePtr KxUtExcelDocument::cells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  RangePtr all = m_sheet->GetCells();
  RangePtr a = all->GetItem(IntVariant(firstRow + m_startRow), IntVariant(firstColumn + m_startColumn));
  RangePtr b = all->GetItem(IntVariant(lastRow + m_startRow), IntVariant(lastColumn + m_startColumn));
  return m_sheet->GetRange(_variant_t(static_cast<IDispatch*>(a.GetInterfacePtr())),
                           _variant_t(static_cast<IDispatch*>(b.GetInterfacePtr())));
}

// With keepSession 0 a new Excel instance is started and the recorded column formats are dropped;
// otherwise a running instance and those formats are reused. A template takes precedence over
// fileName, which is opened only in a kept session and is otherwise just remembered for save().
// Returns 0 on a COM error.
int KxUtExcelDocument::init(int keepSession, const CString& fileName, const CString& sheetName,
                            const CString& templateName) {
  try {
    if (keepSession == 0) {
      m_range = nullptr;
      m_sheet = nullptr;
      m_workbook = nullptr;
      m_app = nullptr;
      m_columnFormats.clear();
    }
    if (!m_app || keepSession == 0) {
      _ApplicationPtr app;
      const HRESULT hr = app.CreateInstance(L"Excel.Application", nullptr, CLSCTX_ALL);
      if (FAILED(hr)) _com_issue_error(hr);
      OleRun(app);
      m_app = app;
    }
    m_fileName = fileName;
    m_sheetName = sheetName;

    _WorkbookPtr workbook;
    WorkbooksPtr books = m_app->GetWorkbooks();
    if (!templateName.IsEmpty()) {
      workbook = books->Add(_variant_t(templateName.GetString()));
    } else if (!fileName.IsEmpty() && keepSession != 0) {
      try {
        workbook = books->Open(_bstr_t(fileName.GetString()));
      } catch (const _com_error&) {
        // A file that cannot be opened is not an error: an empty workbook takes its place below.
        workbook = nullptr;
      }
    }
    if (!workbook) workbook = books->Add();
    m_workbook = workbook;

    // Exactly one sheet stays: the named one, or the first.
    SheetsPtr sheets = m_workbook->GetWorksheets();
    const long n = sheets->GetCount();
    bool found = false;
    // Runs backwards because a deletion shifts the indexes of the sheets behind it. With three
    // sheets and the match at 2, sheet 3 goes, 2 is kept, and 1 goes because found is set. Without
    // a match sheet 1 survives, as a workbook needs at least one sheet.
    for (long i = n; i >= 1; --i) {
      _WorksheetPtr sheet = _WorksheetPtr(sheets->GetItem(_variant_t(i)));
      if (!sheet) continue;
      const _bstr_t name = sheet->GetName();
      const wchar_t* np = static_cast<const wchar_t*>(name);
      // Case is ignored, as Excel itself treats sheet names that differ only in case as the same.
      if (CString(np != nullptr ? np : L"").CompareNoCase(sheetName.GetString()) == 0) {
        m_sheet = sheet;
        found = true;
      } else if (i > 1 || found) {
        sheet->Delete();
      }
    }
    if (found) return 1;
    m_sheet = _WorksheetPtr(m_app->GetActiveSheet());
    if (!sheetName.IsEmpty()) m_sheet->PutName(_bstr_t(sheetName.GetString()));
    return 1;
  } catch (const _com_error&) {
    return 0;
  }
}

void KxUtExcelDocument::show() {
  try {
    // Before init() or after quit() the pointer is null, and using it raises a _com_error that
    // ends in the handler. The other methods rely on this too, so such calls do nothing instead of
    // crashing.
    m_app->PutVisible(0, 1);
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::selectCells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  try {
    if (!m_sheet) return;
    RangePtr r = cells(firstRow, lastRow, firstColumn, lastColumn);
    // m_range is the current range that the merge, format and rotation methods work on. It is kept
    // only in this object; the selection seen in Excel does not move. On a COM error the former
    // range stays current.
    if (r) m_range = r;
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::mergeCells(int firstRow, int lastRow, int firstColumn, int lastColumn) {
  try {
    // Any negative index means that the current range is merged as it is.
    if (firstRow >= 0 && lastRow >= 0 && firstColumn >= 0 && lastColumn >= 0)
      selectCells(firstRow, lastRow, firstColumn, lastColumn);
    m_range->Merge();
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::setTextString(int row, int column, const CString& text, int fit) {
  try {
    if (fit != 0) {
      fitCellType(row, column, text);
    } else if (column >= 0 && column < static_cast<int>(m_columnFormats.size())) {
      // A negative column is also below the number of recorded formats, but
      // has none: reading the list at it would read memory before the list's
      // start (a crash, or a garbage format written to the cell).
      selectCells(row, row, column, column);
      m_range->PutNumberFormat(_variant_t(m_columnFormats[column].GetString()));
    }
    // Written after the number format, since Excel interprets text as it enters the cell: under
    // "@" the text 007 stays 007, while under a numeric format it becomes 7.
    m_sheet->GetCells()->PutItem(IntVariant(row + m_startRow), IntVariant(column + m_startColumn),
                                 _variant_t(text.GetString()));
  } catch (const _com_error&) {
  }
}

CString KxUtExcelDocument::getTextString(int row, int column) {
  try {
    RangePtr cell = m_sheet->GetCells()->GetItem(IntVariant(row + m_startRow), IntVariant(column + m_startColumn));
    // This is the stored value, not the text displayed, so a number shown as 2.50 comes back
    // without its trailing zero. An error value in the cell cannot be converted and gives empty
    // text.
    return VariantText(cell->GetValue());
  } catch (const _com_error&) {
    return CString();
  }
}

void KxUtExcelDocument::fitCellType(int row, int column, const CString& text) {
  try {
    selectCells(row, row, column, column);
    CString format = L"@";
    double value = 0.0;
    // Numbers keep as many decimals as the text has: "12.50" has its point at 2 and two characters
    // after it, giving "0.00"; "12" gives "0". Text that is not a number stays "@".
    if (kxutStringToDouble(text, value)) {
      const int point = text.Find(L'.');
      if (point < 0) {
        format = L"0";
      } else {
        format = L"0.";
        for (int i = point + 1; i < text.GetLength(); ++i) format += L'0';
      }
    }
    m_range->PutNumberFormat(_variant_t(format.GetString()));
    const int recorded = static_cast<int>(m_columnFormats.size());
    // A format is appended only for the next column in turn, so columns must first be fitted from
    // 0 upwards: with two recorded, column 2 is added but column 3 is not. A recorded "@" can
    // still be replaced by a later numeric format, while a numeric one stays.
    if (column == recorded) {
      m_columnFormats.push_back(VariantText(m_range->GetNumberFormat()));
    } else if (column >= 0 && column < recorded && m_columnFormats[column] == CString(L"@")) {
      m_columnFormats[column] = VariantText(m_range->GetNumberFormat());
    }
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::selectOrKeep(int row, int column, int lastRow, int lastColumn) {
  // A last index of -1 means the same row or column as the first. A negative row or column keeps
  // the current range, so the format methods can follow a merge or selection without repeating its
  // indexes.
  if (row >= 0 && column >= 0)
    selectCells(row, lastRow == -1 ? row : lastRow, column, lastColumn == -1 ? column : lastColumn);
}

void KxUtExcelDocument::applyFormat(int vertical, int horizontal, int fontSize, int bold, bool wrap) {
  m_range->PutVerticalAlignment(IntVariant(vertical));
  m_range->PutHorizontalAlignment(IntVariant(horizontal));
  FontPtr font = m_range->GetFont();
  font->PutSize(_variant_t(static_cast<long>(fontSize)));
  font->PutBold(IntVariant(bold));
  // Wrapping is only ever switched on here; a range that already wraps keeps doing so when wrap is
  // false.
  if (wrap) m_range->PutWrapText(IntVariant(1));
}

void KxUtExcelDocument::formatAsTitle(int row, int column, int lastRow, int lastColumn) {
  try {
    selectOrKeep(row, column, lastRow, lastColumn);
    applyFormat(xlVAlignCenter, xlHAlignCenter, 16, 1, false);
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::formatAsHeader(int row, int column, int lastRow, int lastColumn) {
  try {
    selectOrKeep(row, column, lastRow, lastColumn);
    applyFormat(xlVAlignCenter, xlHAlignCenter, 12, 1, true);
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::formatAsData(ZcDb::CellAlignment alignment, int row, int column, int lastRow,
                                     int lastColumn) {
  try {
    selectOrKeep(row, column, lastRow, lastColumn);
    int horizontal = xlHAlignCenter;
    // Only 4 and 6 change the horizontal alignment; any other value is centred, and the vertical
    // alignment is centred in each case.
    if (static_cast<int>(alignment) == 4) horizontal = xlHAlignLeft;
    else if (static_cast<int>(alignment) == 6) horizontal = xlHAlignRight;
    applyFormat(xlVAlignCenter, horizontal, 10, 0, false);
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::setDataType(int row, int rowCount, int lastColumn) {
  try {
    selectCells(row, row + rowCount, 0, lastColumn);
    // Affects how later entries are interpreted; values already in the cells are not converted by
    // a format change.
    m_range->PutNumberFormat(_variant_t(L"@"));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::setTextRotation(int upward) {
  try {
    m_range->PutOrientation(IntVariant(upward != 0 ? xlUpward : xlHorizontal));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::autoFitHeight(int row, int rowsPerRecord, int recordCount) {
  if (rowsPerRecord == 0) return;
  try {
    RangePtr r = cells(row, row + rowsPerRecord * recordCount, 1, 1);
    // Excel reports Null when the rows differ in height; the conversion then throws and the
    // heights stay as they are. Otherwise a height of 30 with two rows per record becomes 15 each.
    const double h = static_cast<double>(r->GetRowHeight());
    r->PutRowHeight(_variant_t(h / rowsPerRecord));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::autoFitHeight(int row, int rowsPerRecord, int recordCount, double minimumHeight) {
  try {
    RangePtr r = cells(row, row + rowsPerRecord * recordCount, 1, 1);
    const double h = static_cast<double>(r->GetRowHeight());
    // Only raises the height, so rows that are already taller are not squeezed.
    if (minimumHeight > h) r->PutRowHeight(_variant_t(minimumHeight));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::autoFit() {
  try {
    // The whole used area becomes the current range, so a format call that keeps the range would
    // then apply to all of it.
    m_range = m_sheet->GetUsedRange();
    m_range->GetEntireColumn()->AutoFit();
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::setColumnWidth(int column, double width) {
  try {
    // One cell is enough, as Excel applies the width to its entire column. The current range moves
    // to that cell; setRowHeight has the same side effect.
    selectCells(0, 0, column, column);
    m_range->PutColumnWidth(_variant_t(width));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::setRowHeight(int row, double height) {
  try {
    selectCells(row, row, 0, 0);
    m_range->PutRowHeight(_variant_t(height));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::sortEx(int firstRow, int rowsPerRecord, int recordCount, int keyColumn1, int keyColumn2,
                               int ascending1, int ascending2) {
  if (keyColumn1 == -1 || rowsPerRecord == 0 || recordCount == 0) return;
  try {
    // The last row is included: from row 2 with 1 row per record and 3 records it is 2 + 3 - 1 =
    // 4.
    const int last = firstRow + rowsPerRecord * recordCount - 1;
    RangePtr used = m_sheet->GetUsedRange();
    const long width = used->GetColumns()->GetCount();
    SortPtr sorter = m_sheet->GetSort();
    // Sort fields stay with the sheet, so those of an earlier sort would otherwise take precedence
    // over the new keys.
    sorter->GetSortFields()->Clear();
    RangePtr area = cells(firstRow, last, 0, static_cast<int>(width) - 1);
    sorter->SetRange(area);
    RangePtr key1 = cells(firstRow, last, keyColumn1, keyColumn1)->GetEntireColumn();
    sorter->GetSortFields()->Add(key1, _variant_t(static_cast<long>(xlSortOnValues)),
                                 _variant_t(static_cast<long>(ascending1 != 0 ? xlAscending : xlDescending)));
    if (keyColumn2 > 0) {
      RangePtr key2 = cells(firstRow, last, keyColumn2, keyColumn2)->GetEntireColumn();
      sorter->GetSortFields()->Add(key2, _variant_t(static_cast<long>(xlSortOnValues)),
                                   _variant_t(static_cast<long>(ascending2 != 0 ? xlAscending : xlDescending)));
    }
    // Without a header, the first row of the area is sorted along with the rest.
    sorter->PutHeader(xlNo);
    sorter->Apply();
  } catch (const _com_error&) {
  }
}

// Sorts by exchanging cell texts, so cell formatting does not travel with the rows. Columns from
// columnCount on stay in place, which means columnCount must cover both key columns. Each
// comparison reads the cells through COM, so the time grows with the square of the row count.
void KxUtExcelDocument::sort(int firstRow, int rowsPerRecord, int recordCount, int columnCount, int keyColumn1,
                             int ascending1, int keyColumn2, int ascending2) {
  if (rowsPerRecord == 0 || recordCount == 0 || keyColumn1 == -1) return;
  try {
    const int end = firstRow + rowsPerRecord * recordCount;
    // A key counts as numeric only if all its cells parse as numbers; a single other text switches
    // the whole column to the other comparison mode. Mixing modes within one column could give a
    // contradictory order.
    bool firstNumeric = true;
    bool secondNumeric = keyColumn2 >= 0;
    for (int r = firstRow; r < end && (firstNumeric || secondNumeric); ++r) {
      double v = 0.0;
      if (firstNumeric && !kxutStringToDouble(getTextString(r, keyColumn1), v)) firstNumeric = false;
      if (secondNumeric && !kxutStringToDouble(getTextString(r, keyColumn2), v)) secondNumeric = false;
    }
    for (int a = firstRow; a < end - 1; ++a) {
      for (int j = a + 1; j < end; ++j) {
        int c = kxutCompareValues(getTextString(a, keyColumn1), getTextString(j, keyColumn1), firstNumeric ? 0 : 1);
        int order = ascending1;
        if (c == 0 && keyColumn2 >= 0) {
          c = kxutCompareValues(getTextString(a, keyColumn2), getTextString(j, keyColumn2), secondNumeric ? 0 : 1);
          order = ascending2;
        }
        // Ascending 3, 1, 2 runs as follows: 3 and 1 are exchanged, giving 1, 3, 2; then 3 and 2,
        // giving 1, 2, 3. Rows equal in the deciding key are not exchanged.
        if ((c > 0 && order != 0) || (c < 0 && order == 0)) {
          for (int col = 0; col < columnCount; ++col) {
            const CString ta = getTextString(a, col);
            const CString tj = getTextString(j, col);
            setTextString(a, col, tj, 0);
            setTextString(j, col, ta, 0);
          }
        }
      }
    }
  } catch (const _com_error&) {
  }
}

int KxUtExcelDocument::save(const CString& fileName, int quiet) {
  if (!fileName.IsEmpty()) m_fileName = fileName;
  if (m_fileName.IsEmpty()) return 0;
  int result = 0;
  try {
    // With alerts off, Excel does not ask before replacing an existing file. Each step has its own
    // handler so that alerts are turned on again even when saving fails.
    if (quiet != 0) m_app->PutDisplayAlerts(1024, VARIANT_FALSE);
  } catch (const _com_error&) {
  }
  try {
    m_sheet->SaveAs(_bstr_t(m_fileName.GetString()));
    result = 1;
  } catch (const _com_error&) {
    result = 0;
  }
  try {
    if (quiet != 0) m_app->PutDisplayAlerts(1024, VARIANT_TRUE);
  } catch (const _com_error&) {
  }
  return result;
}

void KxUtExcelDocument::addSheet(const CString& name) {
  try {
    SheetsPtr sheets = m_workbook->GetWorksheets();
    _WorksheetPtr sheet = _WorksheetPtr(sheets->Add());
    if (!sheet) return;
    // Switched before naming, so if Excel refuses the name, the new sheet is still current under
    // its default name. m_range continues to point into the previous sheet until the next
    // selection.
    m_sheet = sheet;
    m_sheet->PutName(_bstr_t(name.GetString()));
  } catch (const _com_error&) {
  }
}

void KxUtExcelDocument::quit() {
  try {
    if (m_app) m_app->Quit();
  } catch (const _com_error&) {
  }
  // Released even if Quit failed, because references still held can keep the Excel process alive.
  m_range = nullptr;
  m_sheet = nullptr;
  m_workbook = nullptr;
  m_app = nullptr;
}

void KxUtExcelDocument::unInitialize() {
  if (m_comInitialized) CoUninitialize();
  // Cleared so that a second call cannot release a COM reference this object does not hold.
  m_comInitialized = false;
}
