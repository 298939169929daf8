/*
 * Tests workbooks on two levels: the Excel automation classes, and the reader and writer of .xlsx
 * files beneath them. Schedule builds one merged, formatted and sorted table through the
 * automation classes, and several tests save it as their starting file. Those files are then read
 * back with ReadXlsx and, where it is installed, with openpyxl, or taken apart with ZipParts,
 * damaged and packed again with WriteZip. Automation calls fail with _com_error, while ReadXlsx
 * and WriteXlsx return false and fill an error text. The namespace at the end checks what a save
 * leaves in its folder.
 */
#include <com/Excel.h>
#include <com/XlsxFile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mfc/SessionClock.h>

#include "TestSupport.h"
#include "XlsxSupport.h"

using namespace Excel;
using kxp::xlsx::CellKind;
using kxp::xlsx::CellRange;

namespace {

using kxtest::TempDir;

// A null pointer reads as an empty string, because std::wstring can't be built from one.
std::wstring XlsxW(const _bstr_t& b) {
  const wchar_t* p = b;
  return p ? p : L"";
}

// Gives the code of the _com_error that f throws, or S_OK when f returns. Other exceptions pass
// through and fail the test.
HRESULT XlsxErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

_variant_t I(int v) { return _variant_t(v); }  // VT_INT, as the document class passes rows and columns

// Goes the way a COM client does: the class id from the program id, an object held as IUnknown,
// OleRun to bring it into the running state, and last the query for the application interface.
// That query leaves app null if the interface isn't supported, hence the check. The failures are
// only recorded, since a fatal check needs a function returning void.
_ApplicationPtr StartExcel() {
  CLSID clsid;
  EXPECT_TRUE(SUCCEEDED(CLSIDFromProgID(L"Excel.Application", &clsid)));
  IUnknownPtr unknown;
  EXPECT_TRUE(SUCCEEDED(unknown.CreateInstance(clsid)));
  EXPECT_TRUE(SUCCEEDED(OleRun(unknown)));
  _ApplicationPtr app(unknown);
  EXPECT_TRUE(app);
  return app;
}

// Builds a range from its two corner cells. Rows and columns count from 1 and both corners belong
// to it: (3, 2, 6, 2) is B3:B6.
RangePtr Cells(const _WorksheetPtr& ws, int r1, int c1, int r2, int c2) {
  RangePtr cells = ws->GetCells();
  return ws->GetRange(_variant_t(static_cast<IDispatch*>(cells->GetItem(I(r1), I(c1)).GetInterfacePtr())),
                      _variant_t(static_cast<IDispatch*>(cells->GetItem(I(r2), I(c2)).GetInterfacePtr())));
}

// A schedule table as the styles module writes one through the document
// class: a merged title, wrapped bold headers (one rotated upward), data
// rows with number formats and alignments, sorted by the Sort object.
struct Schedule {
  // Created before the constructor body runs, which takes book and ws from it.
  _ApplicationPtr app = StartExcel();
  _WorkbookPtr book;
  _WorksheetPtr ws;

  Schedule() {
    book = app->GetWorkbooks()->Add();
    SheetsPtr sheets = book->GetWorksheets();
    ws = sheets->GetItem(_variant_t(1L));
    ws->PutName(L"Ведомость");
    RangePtr title = Cells(ws, 1, 1, 1, 4);
    title->Merge();
    title->PutVerticalAlignment(I(xlVAlignCenter));
    title->PutHorizontalAlignment(I(xlHAlignCenter));
    title->GetFont()->PutSize(_variant_t(16L));
    title->GetFont()->PutBold(I(1));
    // The title goes into A1, the top-left cell, which holds the value of the merged area A1:D1.
    ws->GetCells()->PutItem(I(1), I(1), _variant_t(L"Ведомость кривых"));
    const wchar_t* headers[] = {L"Номер", L"Радиус, м", L"Длина", L"Примечание"};
    for (int c = 1; c <= 4; ++c) ws->GetCells()->PutItem(I(2), I(c), _variant_t(headers[c - 1]));
    RangePtr head = Cells(ws, 2, 1, 2, 4);
    head->PutHorizontalAlignment(I(xlHAlignCenter));
    head->PutVerticalAlignment(I(xlVAlignCenter));
    head->GetFont()->PutSize(_variant_t(12L));
    head->GetFont()->PutBold(I(1));
    head->PutWrapText(I(1));
    Cells(ws, 2, 4, 2, 4)->PutOrientation(I(xlUpward));
    // Data: number, radius (0.00), length (0.0), note (text format).
    struct Row {
      const wchar_t* n;
      const wchar_t* r;
      const wchar_t* l;
      const wchar_t* note;
    } rows[] = {{L"1", L"600.50", L"120.0", L"b"}, {L"2", L"1200", L"80.5", L"A"},
                {L"3", L"600.5", L"99.9", L"c"},   {L"4", L"350.25", L"40.0", L"007"}};
    // The formats come before the values, because the type of a cell is settled when its text is
    // put in. Without the text format already in place, "007" would become the number 7.
    Cells(ws, 3, 2, 6, 2)->PutNumberFormat(_variant_t(L"0.00"));
    Cells(ws, 3, 3, 6, 3)->PutNumberFormat(_variant_t(L"0.0"));
    Cells(ws, 3, 4, 6, 4)->PutNumberFormat(_variant_t(L"@"));
    for (int i = 0; i < 4; ++i) {
      ws->GetCells()->PutItem(I(3 + i), I(1), _variant_t(rows[i].n));
      ws->GetCells()->PutItem(I(3 + i), I(2), _variant_t(rows[i].r));
      ws->GetCells()->PutItem(I(3 + i), I(3), _variant_t(rows[i].l));
      ws->GetCells()->PutItem(I(3 + i), I(4), _variant_t(rows[i].note));
    }
    Cells(ws, 3, 1, 6, 3)->PutHorizontalAlignment(I(xlHAlignRight));
    Cells(ws, 3, 4, 6, 4)->PutHorizontalAlignment(I(xlHAlignLeft));
    // These two widths and the row height are looked for again in the saved file, by our reader
    // and by openpyxl.
    Cells(ws, 1, 1, 1, 1)->PutColumnWidth(_variant_t(12.0));
    Cells(ws, 1, 4, 1, 4)->PutColumnWidth(_variant_t(20.0));
    Cells(ws, 2, 1, 2, 1)->PutRowHeight(_variant_t(45.0));

    // Radius descending, then note ascending: 1200, 600.5 (b), 600.5 (c), 350.25.
    SortPtr sort = ws->GetSort();
    sort->GetSortFields()->Clear();
    sort->SetRange(Cells(ws, 3, 1, 6, 4));
    // 600.50 and 600.5 are written differently but are the same number, so rows 1 and 3 tie here
    // and the second field has to decide.
    sort->GetSortFields()->Add(Cells(ws, 3, 2, 6, 2)->GetEntireColumn(), I(xlSortOnValues), I(xlDescending));
    sort->GetSortFields()->Add(Cells(ws, 3, 4, 6, 4)->GetEntireColumn(), I(xlSortOnValues), I(xlAscending));
    // The range starts at row 3, below the headings, so its first row is data and must take part.
    sort->PutHeader(xlNo);
    // The calls above only describe the sort; the rows move here.
    sort->Apply();
  }
};

// Column A from row 3 to row 6 after the sort: the radius 1200, then 600.5 with note b, 600.5 with
// note c, and 350.25.
const wchar_t* kSortedNumbers[] = {L"2", L"1", L"3", L"4"};

TEST(ExcelWorkbook, CellsTakeTypesFromTheirFormatsAndShowThem) {
  Schedule s;
  RangePtr cells = s.ws->GetCells();
  // A number format makes "600.50" a number shown with two decimals; the
  // text format keeps "007" as written.
  _variant_t radius = cells->GetItem(I(4), I(2))->GetValue();
  // Row 4 holds the line numbered 1 after the sort. GetValue gives the plain number 600.5, while
  // GetText applies the format and shows 600.50.
  EXPECT_EQ(VT_R8, radius.vt);
  EXPECT_DOUBLE_EQ(600.5, double(radius));
  EXPECT_EQ(L"600.50", XlsxW(_bstr_t(cells->GetItem(I(4), I(2))->GetText())));
  EXPECT_EQ(L"1200.00", XlsxW(_bstr_t(cells->GetItem(I(3), I(2))->GetText())));
  _variant_t note = cells->GetItem(I(6), I(4))->GetValue();
  EXPECT_EQ(VT_BSTR, note.vt);
  EXPECT_EQ(L"007", XlsxW(_bstr_t(note)));
  EXPECT_EQ(L"0.00", XlsxW(_bstr_t(Cells(s.ws, 3, 2, 6, 2)->GetNumberFormat())));
  EXPECT_EQ(VT_NULL, Cells(s.ws, 3, 1, 3, 4)->GetNumberFormat().vt);  // differing formats
  // Of two leading apostrophes the first marks the entry as text and is dropped; the second
  // belongs to the value.
  EXPECT_EQ(L"'quoted", XlsxW(_bstr_t([&] {
              cells->PutItem(I(9), I(1), _variant_t(L"''quoted"));
              return cells->GetItem(I(9), I(1))->GetValue();
            }())));
  // Row 9 lies below the table and has no number format, so the word is taken as a boolean.
  cells->PutItem(I(9), I(2), _variant_t(L"true"));
  EXPECT_EQ(VT_BOOL, cells->GetItem(I(9), I(2))->GetValue().vt);
  // A formula is handed back as it was written. No result is computed for it.
  cells->PutItem(I(9), I(3), _variant_t(L"=A1+1"));
  EXPECT_EQ(L"=A1+1", XlsxW(_bstr_t(cells->GetItem(I(9), I(3))->GetValue())));
  // Rows and columns count from the range's top-left: (1, 1) of B3:D6 is B3.
  RangePtr block = s.ws->GetRange(_variant_t(L"B3"), _variant_t(L"D6"));
  EXPECT_EQ(L"$B$3:$D$6", XlsxW(block->GetAddress()));
  // Row 2, column 2 of a block that starts at B3 is C4.
  EXPECT_EQ(L"$C$4", XlsxW(block->GetItem(I(2), I(2))->GetAddress()));
  EXPECT_EQ(3, block->GetColumns()->GetCount());
  EXPECT_EQ(4, block->GetRows()->GetCount());
  EXPECT_EQ(L"$A:$A", XlsxW(cells->GetItem(I(5), I(1))->GetEntireColumn()->GetAddress()));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, XlsxErrorOf([&] { cells->PutItem(I(1), I(1), _variant_t(static_cast<IDispatch*>(nullptr))); }));
  // Rows count from 1, so row 0 is refused here, and the address A0 below for the same reason.
  EXPECT_NE(S_OK, XlsxErrorOf([&] { cells->GetItem(I(0), I(1)); }));
  EXPECT_NE(S_OK, XlsxErrorOf([&] { s.ws->GetRange(_variant_t(L"A0")); }));
}

TEST(ExcelWorkbook, SortOrdersNumbersTextsAndBlanksAsTheSpreadsheetDoes) {
  kxp::xlsx::Sheet sheet(1, L"S");
  // Stores a key as a typed entry would be: empty, a number if it parses as one, or text. Column 2
  // gets the row number, which travels with its row and shows where it came from.
  auto put = [&](int r, int c, const std::wstring& text) {
    kxp::xlsx::Cell& cell = sheet.at(r, c);
    double v;
    if (text.empty()) {
      cell.kind = CellKind::Empty;
    } else if (kxp::xlsx::ParseNumber(text, v)) {
      cell.kind = CellKind::Number;
      cell.number = v;
    } else {
      cell.kind = CellKind::Text;
      cell.text = text;
    }
    sheet.at(r, 2).kind = CellKind::Number;
    sheet.at(r, 2).number = r;  // the original row, to see stability
  };
  const std::vector<std::wstring> keys = {L"b", L"10", L"", L"B", L"9", L"a", L"100", L""};
  for (std::size_t i = 0; i < keys.size(); ++i) put(static_cast<int>(i) + 1, 1, keys[i]);
  auto column = [&](int c) {
    std::vector<std::wstring> out;
    for (int r = 1; r <= 8; ++r) {
      // find gives null where no cell exists, and such a cell counts as empty text here.
      const kxp::xlsx::Cell* cell = sheet.find(r, c);
      out.push_back(cell ? kxp::xlsx::DisplayText(*cell) : L"");
    }
    return out;
  };
  std::wstring error;
  // The braces give first row, first column, last row and last column. A key is a column and
  // whether it descends, and the flag after the keys says whether the first row is a heading.
  ASSERT_TRUE(sheet.sortRows({1, 1, 8, 2}, {{1, false}}, false, error));
  // Numbers come first and in order of value, so 9 stands before 10 and 100, as it wouldn't in a
  // text sort. Texts follow, and blanks come last.
  EXPECT_EQ((std::vector<std::wstring>{L"9", L"10", L"100", L"a", L"b", L"B", L"", L""}), column(1));
  // b from row 1 and B from row 4 count as equal, so they keep their order. The blanks from rows 3
  // and 8 do too.
  EXPECT_EQ((std::vector<std::wstring>{L"5", L"2", L"7", L"6", L"1", L"4", L"3", L"8"}), column(2));  // stable
  ASSERT_TRUE(sheet.sortRows({1, 1, 8, 2}, {{1, true}}, false, error));
  // Descending puts texts before numbers. Blanks still come last, and the equal b and B aren't
  // swapped.
  EXPECT_EQ((std::vector<std::wstring>{L"b", L"B", L"a", L"100", L"10", L"9", L"", L""}), column(1));
  // A header row stays; a merged area across the rows is refused and
  // nothing moves.
  ASSERT_TRUE(sheet.sortRows({1, 1, 8, 2}, {{2, false}}, true, error));
  EXPECT_EQ(L"b", column(1)[0]);
  // A3:A4 spans two rows of the range, and sorting those rows apart would tear the merged area.
  sheet.merge({3, 1, 4, 1});
  // auto makes a copy here, so the cells can be compared after the refused sort.
  auto before = sheet.cells();
  EXPECT_FALSE(sheet.sortRows({1, 1, 8, 2}, {{1, false}}, false, error));
  EXPECT_NE(std::wstring::npos, error.find(L"merged"));
  EXPECT_EQ(before, sheet.cells());
  EXPECT_FALSE(sheet.sortRows({1, 1, 8, 2}, {{5, false}}, false, error));
}

TEST(ExcelWorkbook, AutoFitAndHeightsFollowTheText) {
  _ApplicationPtr app = StartExcel();
  _WorksheetPtr ws = app->GetWorkbooks()->Add()->GetActiveSheet();
  RangePtr cells = ws->GetCells();
  cells->PutItem(I(1), I(1), _variant_t(L"short"));
  cells->PutItem(I(2), I(1), _variant_t(L"a much longer text in the same column"));
  cells->PutItem(I(1), I(2), _variant_t(L"a much longer text in the same column"));
  cells->GetItem(I(1), I(2))->GetFont()->PutSize(_variant_t(16.0));
  cells->PutItem(I(1), I(3), _variant_t(L"merged text that is very very long indeed"));
  Cells(ws, 1, 3, 1, 4)->Merge();
  ws->GetUsedRange()->GetEntireColumn()->AutoFit();
  double a = double(cells->GetItem(I(1), I(1))->GetColumnWidth());
  double b = double(cells->GetItem(I(1), I(2))->GetColumnWidth());
  // The fixed metric: width = (pixels + 5) / 7 with 7 pixels a character.
  const std::wstring longText = L"a much longer text in the same column";
  EXPECT_NEAR(std::ceil(kxp::xlsx::TextPixels(longText, 11, false) + 5) / 7, a, 1.0 / 256);
  // The same text at 16 points instead of 11 is wider in that proportion. The 5 pixels of padding
  // don't grow with the font, and the tolerance takes up the difference.
  EXPECT_NEAR(a * 16 / 11, b, 0.3);
  // Column C has only the text merged over C1:D1. AutoFit leaves such text out, so the column
  // keeps the default width.
  EXPECT_DOUBLE_EQ(kxp::xlsx::kDefaultColumnWidth, double(cells->GetItem(I(1), I(3))->GetColumnWidth()));
  // AutoFit works on entire rows or columns; a plain block of cells is refused.
  EXPECT_NE(S_OK, XlsxErrorOf([&] { Cells(ws, 1, 1, 2, 2)->AutoFit(); }));

  // Row heights: the default, a larger font, wrapped lines, rotated text;
  // rows of differing heights read as null.
  EXPECT_DOUBLE_EQ(15.0, double(cells->GetItem(I(5), I(1))->GetRowHeight()));
  // B1 has 16 points, and the largest font in a row sets its height: 16 * 15 / 11 is about 21.8.
  EXPECT_NEAR(16 * 15.0 / 11, double(cells->GetItem(I(1), I(1))->GetRowHeight()), 0.75);
  // These 48 characters come after the column was fitted to a text of 37, so they need at least
  // two lines. Each line is 15 points high, hence the check for a multiple of 15.
  cells->PutItem(I(6), I(1), _variant_t(L"one two three four five six seven eight nine ten"));
  cells->GetItem(I(6), I(1))->PutWrapText(I(1));
  double wrapped = double(cells->GetItem(I(6), I(1))->GetRowHeight());
  EXPECT_GE(wrapped, 30.0);
  EXPECT_EQ(0.0, std::fmod(wrapped, 15.0));
  cells->PutItem(I(7), I(1), _variant_t(L"upward header"));
  cells->GetItem(I(7), I(1))->PutOrientation(I(xlUpward));
  // Turned text needs its length as height, which is far more than one line of 15.
  EXPECT_GT(double(cells->GetItem(I(7), I(1))->GetRowHeight()), 40.0);
  // Row 5 has the default height and row 6 the wrapped one, so there is no common value to return.
  EXPECT_EQ(VT_NULL, Cells(ws, 5, 1, 6, 1)->GetRowHeight().vt);
  Cells(ws, 5, 1, 6, 1)->PutRowHeight(_variant_t(20.0));
  EXPECT_DOUBLE_EQ(20.0, double(Cells(ws, 5, 1, 6, 1)->GetRowHeight()));
  // AutoFit drops the 20 points set above and works the height out from the text again.
  Cells(ws, 5, 1, 6, 1)->GetEntireRow()->AutoFit();
  EXPECT_DOUBLE_EQ(wrapped, double(cells->GetItem(I(6), I(1))->GetRowHeight()));
}

TEST(ExcelWorkbook, SheetsAreAddedNamedAndDeletedByTheRules) {
  TempDir dir;
  _ApplicationPtr app = StartExcel();
  _WorkbookPtr book = app->GetWorkbooks()->Add();
  SheetsPtr sheets = book->GetWorksheets();
  ASSERT_EQ(1, sheets->GetCount());
  _WorksheetPtr added = sheets->Add();
  EXPECT_EQ(L"Sheet2", XlsxW(added->GetName()));
  EXPECT_EQ(1, added->GetIndex());  // before the active sheet, and now active
  EXPECT_EQ(L"Sheet2", XlsxW(_WorksheetPtr(app->GetActiveSheet())->GetName()));
  // vtMissing leaves out the first argument, the sheet to insert before, so the second one places
  // the new sheet after the one just added. Sheet1 thereby becomes the third.
  sheets->Add(vtMissing, _variant_t(static_cast<IDispatch*>(added.GetInterfacePtr())));
  ASSERT_EQ(3, sheets->GetCount());
  // In order: an empty name, a forbidden colon, brackets, apostrophes at the ends, a name that
  // differs from Sheet1 only in case, and 34 characters where a spreadsheet allows 31.
  for (const wchar_t* bad : {L"", L"a:b", L"[x]", L"'q'", L"sheet1", L"0123456789012345678901234567890123"})
    EXPECT_EQ(xlErrorGeneric, XlsxErrorOf([&] { added->PutName(bad); })) << bad;
  added->PutName(L"Data");
  // Sheets are looked up by name without regard to case.
  _WorksheetPtr third = sheets->GetItem(_variant_t(L"SHEET1"));
  third->PutName(L"Target");
  book->SaveAs(_variant_t(dir.wfile("three").c_str()));  // the spreadsheet adds the extension
  ASSERT_TRUE(std::filesystem::exists(dir.file("three.xlsx")));
  EXPECT_EQ(L"three.xlsx", XlsxW(book->GetName()));

  // The document class's init on an existing file: every sheet but the
  // named one is deleted, from the last to the first.
  _WorkbookPtr opened = app->GetWorkbooks()->Open(_bstr_t(dir.wfile("three.xlsx").c_str()));
  SheetsPtr os = opened->GetWorksheets();
  ASSERT_EQ(3, os->GetCount());
  bool found = false;
  // Counting down matters, because a deletion shifts the sheets after it to lower numbers. Here
  // sheet 3 matches first, and then 2 and 1 are deleted. Without a match, sheet 1 would stay,
  // since a workbook can't lose its last sheet.
  for (long i = os->GetCount(); i >= 1; --i) {
    _WorksheetPtr w = os->GetItem(_variant_t(i));
    if (CString(static_cast<const wchar_t*>(w->GetName())).CompareNoCase(L"target") == 0)
      found = true;
    else if (i > 1 || found)
      w->Delete();
  }
  EXPECT_TRUE(found);
  ASSERT_EQ(1, os->GetCount());
  EXPECT_EQ(L"Target", XlsxW(_WorksheetPtr(os->GetItem(_variant_t(1L)))->GetName()));
  _WorksheetPtr last = os->GetItem(_variant_t(1L));
  EXPECT_EQ(xlErrorGeneric, XlsxErrorOf([&] { last->Delete(); }));
  EXPECT_EQ(DISP_E_BADINDEX, XlsxErrorOf([&] { os->GetItem(_variant_t(2L)); }));
  EXPECT_EQ(xlErrorGeneric, XlsxErrorOf([&] { app->GetWorkbooks()->Open(_bstr_t(dir.wfile("absent.xlsx").c_str())); }));
  // The message names the file that could not be opened.
  EXPECT_NE(std::wstring::npos, kxp::LastComErrorText().find(L"absent.xlsx"));

  // Save failures leave nothing behind; after Quit the objects are gone.
  EXPECT_EQ(xlErrorGeneric, XlsxErrorOf([&] { book->SaveAs(_variant_t(dir.wfile("no/such/dir/x.xlsx").c_str())); }));
  // Counted after the failed save and compared again after Quit, which must neither add nor remove
  // a file.
  std::size_t files = kxtest::FileCount(dir.path());
  app->Quit();
  EXPECT_EQ(xlErrorDisconnected, XlsxErrorOf([&] { app->GetWorkbooks(); }));
  // Quit also cuts off objects handed out earlier, not only the application.
  EXPECT_NE(S_OK, XlsxErrorOf([&] { last->GetName(); }));
  EXPECT_EQ(files, kxtest::FileCount(dir.path()));
}

// Reads the saved schedule with openpyxl (a reader we did not write) and
// prints what it finds, one fact a line.
std::string OpenpyxlFacts(const std::string& path) {
  // An empty result tells the caller that openpyxl isn't there, and the test is then skipped and
  // not failed.
  if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0) return {};
  TempDir dir;
  // %r prints a text in quotes and a number without them, so the output also shows the type:
  // D6='007' is text and A3=2 is a number. The loop covers A1:D6, the whole table.
  const std::string script = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
out = []
out.append("sheet=" + ws.title)
for row in ws.iter_rows(min_row=1, max_row=6, max_col=4):
    for c in row:
        if c.value is not None:
            out.append("%s=%r|%s" % (c.coordinate, c.value, c.number_format))
out.append("merged=" + ",".join(sorted(str(r) for r in ws.merged_cells.ranges)))
for col in "AD":
    out.append("width%s=%.2f" % (col, ws.column_dimensions[col].width))
out.append("height2=%.2f" % ws.row_dimensions[2].height)
a1 = ws["A1"]; d2 = ws["D2"]; b3 = ws["B3"]; d3 = ws["D3"]
out.append("A1font=%s,%s" % (a1.font.sz, a1.font.b))
out.append("A1align=%s,%s" % (a1.alignment.horizontal, a1.alignment.vertical))
out.append("D2=%s,%s,%s" % (d2.alignment.wrap_text, d2.alignment.text_rotation, d2.font.b))
out.append("B3align=%s" % b3.alignment.horizontal)
out.append("D3align=%s" % d3.alignment.horizontal)
print("\n".join(out))
)PY";
  kxtest::WriteBytes(dir.file("read.py"), script);
  // Error output is joined to the normal output, so a Python error appears in the message of the
  // failed check. The path stands in single quotes and must not contain one itself.
  std::string cmd = "/usr/bin/python3 " + dir.file("read.py") + " '" + path + "' 2>&1";
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

TEST(ExcelWorkbook, AMergedFormattedSortedTableRoundTripsThroughXlsx) {
  TempDir dir;
  Schedule s;
  // Saving through the sheet writes the whole workbook.
  s.ws->SaveAs(_bstr_t(dir.wfile("schedule.xlsx").c_str()));
  ASSERT_TRUE(std::filesystem::exists(dir.file("schedule.xlsx")));

  // Our reader.
  kxp::xlsx::Workbook book;
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::ReadXlsx(dir.wfile("schedule.xlsx"), book, error)) << kxp::WideToUtf8(error);
  ASSERT_EQ(1u, book.sheets().size());
  const kxp::xlsx::Sheet& sheet = book.sheets()[0];
  EXPECT_EQ(L"Ведомость", sheet.name());
  ASSERT_EQ(1u, sheet.merges().size());
  EXPECT_EQ((CellRange{1, 1, 1, 4}), sheet.merges()[0]);
  const kxp::xlsx::Cell* title = sheet.find(1, 1);
  ASSERT_TRUE(title);
  EXPECT_EQ(L"Ведомость кривых", title->text);
  EXPECT_EQ(16.0, title->style.fontSize);
  EXPECT_TRUE(title->style.bold);
  EXPECT_EQ(kxp::xlsx::HAlign::Center, title->style.hAlign);
  EXPECT_EQ(kxp::xlsx::VAlign::Center, title->style.vAlign);
  const kxp::xlsx::Cell* rotated = sheet.find(2, 4);
  ASSERT_TRUE(rotated);
  // The upward orientation is stored as a rotation of 90 degrees.
  EXPECT_EQ(90, rotated->style.rotation);
  EXPECT_TRUE(rotated->style.wrap);
  EXPECT_EQ(12.0, rotated->style.fontSize);
  // DisplayText gives what a cell shows, so the numbers can be compared with the expected texts.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kSortedNumbers[i], kxp::xlsx::DisplayText(*sheet.find(3 + i, 1))) << i;
  EXPECT_EQ(L"600.50", kxp::xlsx::DisplayText(*sheet.find(4, 2)));
  EXPECT_EQ(L"0.00", sheet.find(4, 2)->style.numberFormat);
  EXPECT_EQ(L"@", sheet.find(6, 4)->style.numberFormat);
  EXPECT_EQ(L"007", sheet.find(6, 4)->text);
  EXPECT_EQ(CellKind::Text, sheet.find(6, 4)->kind);
  EXPECT_EQ(kxp::xlsx::HAlign::Left, sheet.find(3, 4)->style.hAlign);
  // A seventh of a character is one pixel, the step in which a width can be rounded.
  EXPECT_NEAR(12.0, sheet.columnWidth(1), 1.0 / 7);
  EXPECT_NEAR(20.0, sheet.columnWidth(4), 1.0 / 7);
  EXPECT_DOUBLE_EQ(45.0, sheet.rowHeight(2));

  // Open through the automation surface again and save a second time: the
  // two files hold the same workbook.
  _ApplicationPtr app = StartExcel();
  _WorkbookPtr again = app->GetWorkbooks()->Open(_bstr_t(dir.wfile("schedule.xlsx").c_str()));
  again->SaveAs(_variant_t(dir.wfile("again.xlsx").c_str()));
  kxp::xlsx::Workbook second;
  ASSERT_TRUE(kxp::xlsx::ReadXlsx(dir.wfile("again.xlsx"), second, error));
  EXPECT_EQ(sheet.cells(), second.sheets()[0].cells());
  EXPECT_EQ(sheet.merges(), second.sheets()[0].merges());
  // The widths must match exactly here: rounding on the first save must not shift them again on
  // the second.
  EXPECT_EQ(sheet.columnWidths(), second.sheets()[0].columnWidths());

  // A reader we did not write.
  std::string facts = OpenpyxlFacts(dir.file("schedule.xlsx"));
  // The skip comes last, so the checks made with our own reader count even without openpyxl.
  if (facts.empty()) GTEST_SKIP() << "python3-openpyxl is not installed";
  // The added newline ties the match to the end of a line, so B3=1200|0.00 isn't found inside a
  // longer format such as 0.000.
  auto has = [&](const std::string& line) { return facts.find(line + "\n") != std::string::npos; };
  EXPECT_TRUE(has("sheet=Ведомость")) << facts;
  EXPECT_TRUE(has("A1='Ведомость кривых'|General")) << facts;
  EXPECT_TRUE(has("A3=2|General")) << facts;
  EXPECT_TRUE(has("B3=1200|0.00")) << facts;
  EXPECT_TRUE(has("B4=600.5|0.00")) << facts;
  EXPECT_TRUE(has("D4='b'|@")) << facts;
  EXPECT_TRUE(has("D5='c'|@")) << facts;
  EXPECT_TRUE(has("D6='007'|@")) << facts;
  EXPECT_TRUE(has("merged=A1:D1")) << facts;
  EXPECT_TRUE(has("height2=45.00")) << facts;
  EXPECT_TRUE(has("A1font=16.0,True")) << facts;
  EXPECT_TRUE(has("A1align=center,center")) << facts;
  EXPECT_TRUE(has("D2=True,90,True")) << facts;
  EXPECT_TRUE(has("B3align=right")) << facts;
  EXPECT_TRUE(has("D3align=left")) << facts;
  // Stored widths carry the cell padding: 12 characters are 89 pixels.
  EXPECT_TRUE(has("widthA=12.71")) << facts;
}

// Formula cells read by their computed value; one without a computed value
// (an empty <v>, as writers without a calculation engine store every
// formula) is a cell without a value that keeps its format.
TEST(XlsxFile, FormulaCellsReadByTheirComputedValue) {
  TempDir dir;
  Schedule s;
  s.ws->SaveAs(_bstr_t(dir.wfile("base.xlsx").c_str()));
  const auto parts = kxtest::ZipParts(dir.file("base.xlsx"));
  const std::string sheetPart = "xl/worksheets/sheet1.xml";
  // 1200 is the largest radius, so the sort put it in B3, the cell that is read back below.
  ASSERT_NE(std::string::npos, parts.at(sheetPart).find("<v>1200</v>"));
  struct Case {
    const char* cell;
    // Whether the cell should count as having a value. Both spellings of an empty <v> must give
    // none, and 1201 differs from the 1200 it replaces, so the old number can't pass for it.
    bool hasValue;
    double number;
  } cases[] = {
      {"<f>SUM(B4:B6)</f><v></v>", false, 0.0},
      {"<f>SUM(B4:B6)</f><v/>", false, 0.0},
      {"<f>B4*2</f><v>1201</v>", true, 1201.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    // Each case starts from its own copy of the undamaged parts.
    auto p = parts;
    std::string& xml = p[sheetPart];
    // 11 is the length of <v>1200</v>. The tag around it, which carries the format, stays as it
    // was.
    xml.replace(xml.find("<v>1200</v>"), 11, c.cell);
    ASSERT_TRUE(kxtest::WriteZip(dir.file("formula.xlsx"), p));
    kxp::xlsx::Workbook book;
    std::wstring error;
    ASSERT_TRUE(kxp::xlsx::ReadXlsx(dir.wfile("formula.xlsx"), book, error)) << kxp::WideToUtf8(error);
    const kxp::xlsx::Sheet& sheet = book.sheets()[0];
    const kxp::xlsx::Cell* cell = sheet.find(3, 2);
    ASSERT_TRUE(cell);
    EXPECT_EQ(c.hasValue, cell->hasValue());
    if (c.hasValue) {
      EXPECT_EQ(c.number, cell->number);
    }
    EXPECT_EQ(L"0.00", cell->style.numberFormat);
    // The next cell in the column must still be read correctly after the changed one.
    ASSERT_TRUE(sheet.find(4, 2));
    EXPECT_EQ(600.5, sheet.find(4, 2)->number);
  }

  // A workbook with a formula written by openpyxl, a writer we did not write.
  if (std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-openpyxl is not installed";
  kxtest::WriteBytes(dir.file("write.py"), R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws["A1"] = 2.5
ws["A2"] = "=A1*2"
ws["B1"] = "text"
wb.save(sys.argv[1])
)PY");
  // openpyxl saves the formula in A2 without a result, because it doesn't calculate.
  ASSERT_EQ(0, std::system(("/usr/bin/python3 " + dir.file("write.py") + " '" + dir.file("openpyxl.xlsx") + "'").c_str()));
  kxp::xlsx::Workbook book;
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::ReadXlsx(dir.wfile("openpyxl.xlsx"), book, error)) << kxp::WideToUtf8(error);
  const kxp::xlsx::Sheet& sheet = book.sheets()[0];
  ASSERT_TRUE(sheet.find(1, 1));
  EXPECT_EQ(2.5, sheet.find(1, 1)->number);
  ASSERT_TRUE(sheet.find(1, 2));
  EXPECT_EQ(L"text", sheet.find(1, 2)->text);
  // Leaving the cell out and keeping it without a value are both accepted.
  EXPECT_TRUE(sheet.find(2, 1) == nullptr || !sheet.find(2, 1)->hasValue());
}

TEST(XlsxFile, DamagedOrHostileFilesFailWithAMessage) {
  TempDir dir;
  Schedule s;
  s.ws->SaveAs(_bstr_t(dir.wfile("base.xlsx").c_str()));
  const auto parts = kxtest::ZipParts(dir.file("base.xlsx"));
  ASSERT_TRUE(parts.count("xl/worksheets/sheet1.xml"));
  // Returns a copy of the parts with the first match replaced. The check that the text was found
  // matters: if the writer's XML changes, the case would otherwise pack an undamaged file.
  auto replaced = [&](const std::string& part, const std::string& from, const std::string& to) {
    auto p = parts;
    std::string& xml = p[part];
    std::size_t at = xml.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos) xml.replace(at, from.size(), to);
    return p;
  };
  struct Case {
    const char* what;
    std::map<std::string, std::string> parts;
    // A piece of the expected message, which shows that the file was refused for this reason and
    // not for another one.
    const wchar_t* says;
  };
  // The first two cases go one step past the limits of a sheet: XFE follows the last column, XFD,
  // and 1048577 follows the last row.
  std::vector<Case> cases = {
      {"cell beyond the sheet", replaced("xl/worksheets/sheet1.xml", "r=\"A3\"", "r=\"XFE3\""), L"not a cell"},
      {"row beyond the sheet", replaced("xl/worksheets/sheet1.xml", "<row r=\"3\"", "<row r=\"1048577\""), L"row"},
      {"text index beyond the table", replaced("xl/worksheets/sheet1.xml", "t=\"s\"><v>0</v>", "t=\"s\"><v>999999</v>"),
       L"text"},
      {"format index beyond the table", replaced("xl/worksheets/sheet1.xml", " s=\"1\"", " s=\"4000\""), L"format"},
      {"merge that is no range", replaced("xl/worksheets/sheet1.xml", "ref=\"A1:D1\"", "ref=\"A1:\""), L"merged"},
      {"broken XML", replaced("xl/workbook.xml", "<sheets>", "<sheets"), L"well-formed"},
      {"missing part", [&] { auto p = parts; p.erase("xl/worksheets/sheet1.xml"); return p; }(), L"lacks"},
      {"relationship out of the package", replaced("xl/_rels/workbook.xml.rels", "Target=\"worksheets/sheet1.xml\"",
                                                   "Target=\"../../../etc/passwd\""),
       L"outside"},
  };
  // A zip bomb: a part that unpacks far beyond the limit.
  {
    auto p = parts;
    // Spaces compress to almost nothing, so the file stays small while the unpacked part exceeds
    // the limit by 1024 bytes.
    p["xl/sharedStrings.xml"] = std::string(kxp::xlsx::kMaxPartBytes + 1024, ' ');
    cases.push_back({"zip bomb", p, L"more than"});
  }
  // The target already holds a sheet. A failed read must leave it as it was, so each case starts
  // from a copy and looks for that sheet afterwards.
  kxp::xlsx::Workbook keep;
  keep.addSheet(0, L"Untouched");
  for (const Case& c : cases) {
    ASSERT_TRUE(kxtest::WriteZip(dir.file("bad.xlsx"), c.parts)) << c.what;
    kxp::xlsx::Workbook book = keep;
    std::wstring error;
    EXPECT_FALSE(kxp::xlsx::ReadXlsx(dir.wfile("bad.xlsx"), book, error)) << c.what;
    EXPECT_NE(std::wstring::npos, error.find(c.says)) << c.what << ": " << kxp::WideToUtf8(error);
    ASSERT_EQ(1u, book.sheets().size());
    EXPECT_EQ(L"Untouched", book.sheets()[0].name());
  }
  // Begins with the two letters of a zip file but has no container behind them.
  kxtest::WriteBytes(dir.file("text.xlsx"), "PK not really");
  kxp::xlsx::Workbook book;
  std::wstring error;
  EXPECT_FALSE(kxp::xlsx::ReadXlsx(dir.wfile("text.xlsx"), book, error));
  EXPECT_NE(std::wstring::npos, error.find(L"not a workbook"));
  // Opening a pipe for reading waits until someone writes to it. The reader has to refuse it
  // before that, or this test would hang.
  ASSERT_EQ(0, ::mkfifo(dir.file("pipe.xlsx").c_str(), 0600));
  EXPECT_FALSE(kxp::xlsx::ReadXlsx(dir.wfile("pipe.xlsx"), book, error));
}

// Corrupted bytes of the file, and corrupted XML inside a sound container:
// the reader answers or fails with a message, never crashes or hangs.
TEST(XlsxFile, MutatedWorkbooksReadOrFailCleanly) {
  TempDir dir;
  Schedule s;
  s.ws->SaveAs(_bstr_t(dir.wfile("base.xlsx").c_str()));
  const std::string base = kxtest::ReadBytes(dir.file("base.xlsx"));
  const auto parts = kxtest::ZipParts(dir.file("base.xlsx"));
  // The fixed seed repeats the same mutations in every run.
  kxtest::Rng rng(2024);
  int failed = 0, read = 0;
  for (int i = 0; i < 300; ++i) {
    // Even rounds damage the packed file, where the container's own checks catch much of it. Odd
    // rounds damage one part and pack it again with valid checksums, so the damage reaches the
    // code that reads the XML.
    if (i % 2 == 0) {
      kxtest::WriteBytes(dir.file("m.xlsx"), kxtest::Mutate(base, rng));
    } else {
      auto p = parts;
      auto it = p.begin();
      std::advance(it, static_cast<long>(rng.below(p.size())));
      it->second = kxtest::Mutate(it->second, rng);
      ASSERT_TRUE(kxtest::WriteZip(dir.file("m.xlsx"), p));
    }
    kxp::xlsx::Workbook book;
    std::wstring error;
    if (kxp::xlsx::ReadXlsx(dir.wfile("m.xlsx"), book, error)) {
      ++read;
      // A successful read must give at least one sheet.
      EXPECT_FALSE(book.sheets().empty());
    } else {
      ++failed;
      EXPECT_FALSE(error.empty());
    }
  }
  // Both outcomes must occur often enough among the 300 rounds. If nearly everything failed, the
  // reading of slightly damaged files would go untested.
  EXPECT_GT(failed, 50);
  EXPECT_GT(read, 5);
}

// A session with a fixed clock (or SOURCE_DATE_EPOCH) stamps that time as
// the workbook's creation time, so the same workbook is the same bytes.
TEST(XlsxFile, AFixedClockMakesTheSameBytes) {
  TempDir dir;
  kxp::xlsx::Workbook book;
  kxp::xlsx::Cell& cell = book.addSheet(0, L"Объёмы").at(1, 1);
  cell.kind = CellKind::Text;
  cell.text = L"Насыпь";
  // Saves the same workbook under the given name and returns the bytes of the file.
  auto written = [&](const std::string& name) {
    std::wstring error;
    EXPECT_TRUE(kxp::xlsx::WriteXlsx(book, dir.wfile(name), error)) << kxp::WideToUtf8(error);
    return kxtest::ReadBytes(dir.file(name));
  };
  auto created = [&](const std::string& name) {
    // A missing part gives an empty string here, since the map adds an entry for an unknown name.
    // The result is then an empty stamp, and the comparison fails.
    const std::string core = kxtest::ZipParts(dir.file(name))["docProps/core.xml"];
    const std::size_t at = core.find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">");
    // Takes the 20 characters after the tag, the length of a stamp such as 2024-06-01T12:00:00Z.
    return at == std::string::npos ? std::string() : core.substr(core.find('>', at) + 1, 20);
  };
  struct Case {
    const char* epoch;       // SOURCE_DATE_EPOCH, or null
    std::int64_t fixed;      // the session's fixed time, or -1
    const char* stamp;
  } cases[] = {
      {nullptr, 1717243200, "2024-06-01T12:00:00Z"},
      {"1000000000", -1, "2001-09-09T01:46:40Z"},
      {"1000000000", 1717243200, "2024-06-01T12:00:00Z"},  // the session's clock comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    if (c.epoch != nullptr) ::setenv("SOURCE_DATE_EPOCH", c.epoch, 1);
    if (c.fixed >= 0) kxp::SetFixedSessionTime(&c.fixed);
    const auto first = written("a.xlsx");
    ::sleep(1);  // a stamp from the system clock would show
    const auto second = written("b.xlsx");
    // Null removes the fixed time. Both sources are reset after each round, because the second
    // case must see the environment variable alone.
    kxp::SetFixedSessionTime(nullptr);
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(created("a.xlsx"), c.stamp);
    // EXPECT_EQ would print both binary files when they differ.
    EXPECT_TRUE(first == second);
  }
  // A malformed SOURCE_DATE_EPOCH is not a time: the clock serves.
  ::setenv("SOURCE_DATE_EPOCH", "12ab", 1);
  written("c.xlsx");
  ::unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_NE(created("c.xlsx").substr(0, 4), "2001");
  // A complete stamp is still written when the variable can't be used.
  EXPECT_EQ(created("c.xlsx").size(), 20u);
}

}  // namespace

namespace xlsx_safe_save {

namespace fs = std::filesystem;

// The pid of a process that has ended.
pid_t EndedPid() {
  // The child leaves through _exit, which runs no exit handlers and doesn't flush output buffers
  // copied from the parent.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Waiting is needed: a child that has ended but hasn't been waited for keeps its pid and would
  // still look alive.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A directory is listed in no fixed order, so the names are sorted before they are compared.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

kxp::xlsx::Workbook OneCellBook(const std::wstring& sheetName, double value) {
  kxp::xlsx::Workbook book;
  kxp::xlsx::Cell& cell = book.addSheet(0, sheetName).at(1, 1);
  cell.kind = CellKind::Number;
  cell.number = value;
  return book;
}

// Gives NaN when there is no sheet or no cell. NaN equals nothing, so the caller's comparison
// fails.
double FirstCell(const std::string& path) {
  kxp::xlsx::Workbook book;
  std::wstring error;
  EXPECT_TRUE(kxp::xlsx::ReadXlsx(kxp::Utf8ToWide(path), book, error)) << kxp::WideToUtf8(error);
  if (book.sheets().empty()) return std::nan("");
  const kxp::xlsx::Cell* cell = book.sheets()[0].find(1, 1);
  return cell ? cell->number : std::nan("");
}

TEST(XlsxSafeSave, StaleTemporariesOfDeadWritersGoAndALinkStaysALink) {
  TempDir dir;
  const std::string dead = std::to_string(EndedPid());
  // The parent process runs for as long as the test waits on it, and its pid isn't our own.
  const std::string live = std::to_string(::getppid());
  // Left by writers killed between writing and renaming; the live one may
  // still be saving and stays, as do temporaries of other targets.
  kxtest::WriteBytes(dir.file("real.xlsx.kxsave-" + dead + "-3.tmp"), "partial");
  // Temporary files come in two name patterns, and both are cleared away once their writer is
  // dead.
  kxtest::WriteBytes(dir.file("real.xlsx.kxtmp" + dead + "_1"), "partial");
  kxtest::WriteBytes(dir.file("real.xlsx.kxsave-" + live + "-0.tmp"), "partial");
  kxtest::WriteBytes(dir.file("other.xlsx.kxsave-" + dead + "-0.tmp"), "partial");
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::WriteXlsx(OneCellBook(L"A", 1), dir.wfile("real.xlsx"), error)) << kxp::WideToUtf8(error);
  // The target is relative, so it is looked up in the folder of the link and not in the working
  // directory.
  fs::create_symlink("real.xlsx", dir.file("link.xlsx"));

  // Saved through the link: the file it names is replaced, the link stays.
  ASSERT_TRUE(kxp::xlsx::WriteXlsx(OneCellBook(L"A", 2), dir.wfile("link.xlsx"), error)) << kxp::WideToUtf8(error);
  // Renaming a temporary file over link.xlsx itself would have put a plain file in place of the
  // link.
  EXPECT_TRUE(fs::is_symlink(dir.file("link.xlsx")));
  EXPECT_EQ(FirstCell(dir.file("real.xlsx")), 2.0);
  // In sorted order, as Entries returns them. The two files of the dead writer for real.xlsx are
  // gone, while those of the live writer and of the other workbook remain.
  const std::vector<std::string> expected = {"link.xlsx", "other.xlsx.kxsave-" + dead + "-0.tmp", "real.xlsx",
                                             "real.xlsx.kxsave-" + live + "-0.tmp"};
  EXPECT_EQ(Entries(dir.path()), expected);
}

TEST(XlsxSafeSave, FailedSavesLeaveTheTargetAsItWasAndNoTemporary) {
  TempDir dir;
  const std::string target = dir.file("book.xlsx");
  std::wstring error;
  ASSERT_TRUE(kxp::xlsx::WriteXlsx(OneCellBook(L"A", 1), kxp::Utf8ToWide(target), error)) << kxp::WideToUtf8(error);
  // The whole file is kept for comparison, so even a partial overwrite would show.
  const std::string before = kxtest::ReadBytes(target);

  // A sheet the library refuses fails the save half-way through.
  EXPECT_FALSE(kxp::xlsx::WriteXlsx(OneCellBook(L"bad[name]", 2), kxp::Utf8ToWide(target), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(kxtest::ReadBytes(target), before);
  // The exact listing shows that no temporary file was left behind.
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"book.xlsx"});

  // A read-only workbook is refused even where the folder would let the
  // rename through (and for a user whose rights pass any permission).
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  // The text from the first failure is cleared, so the check below proves that this call set one
  // of its own.
  error.clear();
  EXPECT_FALSE(kxp::xlsx::WriteXlsx(OneCellBook(L"A", 3), kxp::Utf8ToWide(target), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(kxtest::ReadBytes(target), before);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"book.xlsx"});
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type and leaves the permission bits. They must still be 0444, so the
  // refused save hasn't made the file writable.
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

}  // namespace xlsx_safe_save
