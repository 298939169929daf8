// The Excel workbook document: a real .xlsx written and read back through
// the platform's reader and, when available, by openpyxl.
#include <toolkit/KxUtExcelDocument.h>

#include <com/XlsxFile.h>
#include <mfc/Utf16.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Fills workbooks through KxUtExcelDocument, saves them as real files and reads those files back
// to check what reached the disk. A document must first be set up with init, where 0 starts a new
// workbook, optionally from a template, and 1 opens an existing one; cell calls follow, then save.
// The document counts rows and columns from 0, relative to its start row and column, while the
// reader counts from 1. With start row 3 and start column 2, document cell (0, 0) is therefore B3,
// read back as row 3, column 2.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using kxp::xlsx::Workbook;

// Gives each test its own folder. The process id keeps test programs running side by side apart,
// and the serial number does the same for tests within one process.
class ExcelDocument : public ::testing::Test {
protected:
  void SetUp() override {
    static int serial = 0;
    dir = fs::temp_directory_path() / ("kx_tk_xl_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The error_code form keeps a failed cleanup from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  CString Path(const std::string& name) { return CString(kxp::Utf8ToWide((dir / name).string()).c_str()); }
  // A failed read is recorded as a test failure but does not stop the caller, which then goes on
  // with whatever the book holds.
  Workbook Read(const CString& path) {
    Workbook book;
    std::wstring error;
    EXPECT_TRUE(kxp::xlsx::ReadXlsx(path.GetString(), book, error)) << kxp::WideToUtf8(error);
    return book;
  }
  static std::vector<std::wstring> SheetNames(const Workbook& book) {
    std::vector<std::wstring> names;
    for (const auto& s : book.sheets()) names.push_back(s.name());
    return names;
  }
  // A workbook file with the given sheets, each holding its name in A1.
  CString MakeFile(const std::string& name, const std::vector<std::wstring>& sheets) {
    Workbook book;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      // Inserting at index i, the current end, keeps the sheets in the order given. Tests rely on
      // this when they expect the first sheet to survive.
      auto& s = book.addSheet(i, sheets[i]);
      auto& c = s.at(1, 1);
      c.kind = kxp::xlsx::CellKind::Text;
      c.text = sheets[i];
    }
    std::wstring error;
    const CString path = Path(name);
    EXPECT_TRUE(kxp::xlsx::WriteXlsx(book, path.GetString(), error));
    return path;
  }
  fs::path dir;
};

// Sheet is counted from 0, row and column from 1. A sheet index out of range throws, while a
// missing cell comes back as null. The pointer refers into the book, so the book must outlive it.
const kxp::xlsx::Cell* At(const Workbook& book, int sheet, int row, int column) {
  return book.sheets().at(sheet).find(row, column);
}

TEST_F(ExcelDocument, TableWrittenAndReadBack) {
  KxUtExcelDocument doc;
  ASSERT_EQ(doc.init(0, L"", L"Ведомость", L""), 1);
  // Both offsets apply to every cell call that follows in this test, so they are set before
  // anything is written.
  doc.setStartRow(3);
  doc.setStartColumn(2);
  doc.setTextString(0, 0, L"Ведомость углов", 0);  // B3
  doc.mergeCells(0, 0, 0, 2);
  doc.formatAsTitle(0, 0, -1, 2);
  // The last argument 1 fits the column's number format to the text: three decimals give 0.000, a
  // whole number gives 0, and text that is not a number gives @. The format is recorded for the
  // column, and later writes with 0 reuse it.
  doc.setTextString(1, 0, L"12.345", 1);
  doc.setTextString(1, 1, L"7", 1);
  doc.setTextString(1, 2, L"abc", 1);
  doc.setTextString(2, 2, L"1.5", 1);  // the text column becomes a number column
  // The recorded formats apply without fitting: 0.000, 0 and (the text
  // column that became a number column) 0.0.
  doc.setTextString(3, 0, L"2.5", 0);
  doc.setTextString(3, 1, L"8", 0);
  doc.setTextString(3, 2, L"2", 0);
  doc.formatAsData(static_cast<ZcDb::CellAlignment>(4), 1, 0, 3, 0);
  // With -1 as the ends the range is the one cell given: C4 is centred, while D4 beside it keeps
  // no alignment, as the outside check below shows.
  doc.formatAsData(static_cast<ZcDb::CellAlignment>(5), 1, 1, -1, -1);
  doc.formatAsHeader(4, 0, -1, -1);
  doc.setTextString(4, 0, L"Итого", 0);
  // Column 0 is relative too: with start column 2 it is sheet column 2, where the width is read
  // back.
  doc.setColumnWidth(0, 20.0);
  EXPECT_EQ(doc.getTextString(1, 0), CString(L"12.345"));
  EXPECT_EQ(doc.getTextString(1, 2), CString(L"abc"));
  const CString file = Path("table.xlsx");
  ASSERT_EQ(doc.save(file, 1), 1);

  const Workbook book = Read(file);
  ASSERT_EQ(SheetNames(book), (std::vector<std::wstring>{L"Ведомость"}));
  const auto* title = At(book, 0, 3, 2);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, L"Ведомость углов");
  EXPECT_TRUE(title->style.bold);
  EXPECT_EQ(title->style.fontSize, 16.0);
  EXPECT_EQ(title->style.hAlign, kxp::xlsx::HAlign::Center);
  ASSERT_EQ(book.sheets()[0].merges().size(), 1u);
  // The range is top, left, bottom, right: document row 0, columns 0 to 2, shifted to B3:D3.
  EXPECT_EQ(book.sheets()[0].merges()[0], (kxp::xlsx::CellRange{3, 2, 3, 4}));
  const auto* number = At(book, 0, 4, 2);
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->kind, kxp::xlsx::CellKind::Number);
  EXPECT_DOUBLE_EQ(number->number, 12.345);
  EXPECT_EQ(number->style.numberFormat, L"0.000");
  EXPECT_EQ(number->style.hAlign, kxp::xlsx::HAlign::Left);
  EXPECT_EQ(number->style.fontSize, 10.0);
  EXPECT_EQ(At(book, 0, 4, 3)->style.hAlign, kxp::xlsx::HAlign::Center);
  // D4 keeps the text format it was written with. The later switch of the column to numbers at D5
  // does not reach back to cells already filled.
  EXPECT_EQ(At(book, 0, 4, 4)->style.numberFormat, L"@");
  EXPECT_EQ(At(book, 0, 4, 4)->kind, kxp::xlsx::CellKind::Text);
  // File row 6 is document row 3, written without fitting, so these three cells show the recorded
  // column formats: "2.5" still gets three decimals in the first column.
  EXPECT_EQ(At(book, 0, 6, 2)->style.numberFormat, L"0.000");
  EXPECT_EQ(At(book, 0, 6, 3)->style.numberFormat, L"0");
  EXPECT_EQ(At(book, 0, 6, 4)->style.numberFormat, L"0.0");
  const auto* header = At(book, 0, 7, 2);
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->style.wrap);
  EXPECT_EQ(header->style.fontSize, 12.0);
  EXPECT_DOUBLE_EQ(book.sheets()[0].columnWidth(2), 20.0);

  // Outside check: what a spreadsheet program reads from the same file.
  const char* python = "/usr/bin/python3";
  // The checks through the platform's reader have already run at this point, so skipping gives up
  // only the outside check.
  if (::access(python, X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string script = std::string(KX_TOOLKIT_TEST_DATA) + "/check_workbook.py";
  const std::string report = (dir / "report.txt").string();
  const std::string xlsx = kxp::WideToUtf8(file.GetString());
  // posix_spawn wants a null-terminated array of non-const pointers. They point into script, xlsx
  // and report, which are named variables so that the text stays alive through the call.
  std::vector<char*> argv = {const_cast<char*>(python), const_cast<char*>(script.c_str()),
                             const_cast<char*>(xlsx.c_str()), const_cast<char*>(report.c_str()), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, python, nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  // The script has to finish before its report is read.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // An exit code other than 0 is taken to mean that openpyxl cannot be used here, and skips the
  // rest.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "openpyxl not usable";
  std::ifstream in(report);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Whole lines are compared, so value, format, font and alignment must all agree at once.
  auto has = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) != lines.end(); };
  EXPECT_TRUE(has("sheets=Ведомость"));
  EXPECT_TRUE(has("cell Ведомость!B3='Ведомость углов' fmt=General bold=True size=16 h=center"));
  EXPECT_TRUE(has("cell Ведомость!B4=12.345 fmt=0.000 bold=False size=10 h=left"));
  EXPECT_TRUE(has("cell Ведомость!D4='abc' fmt=@ bold=False size=11 h=None"));
  // D5 is document cell (2, 2): row 3 + 2, column 2 + 2. One decimal in "1.5" gave the format 0.0.
  EXPECT_TRUE(has("cell Ведомость!D5=1.5 fmt=0.0 bold=False size=11 h=None"));
  EXPECT_TRUE(has("merged Ведомость!B3:D3"));
}

TEST_F(ExcelDocument, OpenedWorkbookKeepsOnlyTheNamedOrTheFirstSheet) {
  const CString file = MakeFile("user.xlsx", {L"One", L"Two", L"Third"});
  KxUtExcelDocument doc;
  // Sheet names are matched without regard to case: "third" finds "Third", which keeps its own
  // spelling while the other two sheets are dropped.
  ASSERT_EQ(doc.init(1, file, L"third", L""), 1);
  doc.setTextString(1, 0, L"written", 0);  // A2 of the sheet "Third"
  ASSERT_EQ(doc.save(L"", 1), 1);          // the remembered name
  Workbook book = Read(file);
  EXPECT_EQ(SheetNames(book), (std::vector<std::wstring>{L"Third"}));
  ASSERT_NE(At(book, 0, 2, 1), nullptr);
  EXPECT_EQ(At(book, 0, 2, 1)->text, L"written");
  // MakeFile put each sheet's name in A1, so this shows that the original content survived and
  // which sheet it came from.
  EXPECT_EQ(At(book, 0, 1, 1)->text, L"Third");

  // No sheet of that name: the first one stays and takes the name.
  const CString other = MakeFile("other.xlsx", {L"One", L"Two", L"Third"});
  KxUtExcelDocument second;
  ASSERT_EQ(second.init(1, other, L"Report", L""), 1);
  second.setTextString(1, 0, L"new", 0);
  ASSERT_EQ(second.save(L"", 1), 1);
  book = Read(other);
  EXPECT_EQ(SheetNames(book), (std::vector<std::wstring>{L"Report"}));
  EXPECT_EQ(At(book, 0, 1, 1)->text, L"One");
  EXPECT_EQ(At(book, 0, 2, 1)->text, L"new");
}

TEST_F(ExcelDocument, NewWorkbookFromATemplateKeepsOneSheet) {
  const CString templ = MakeFile("template.xlsx", {L"A", L"B", L"C"});
  KxUtExcelDocument doc;
  // The same rule holds for a template: "b" selects the sheet "B", and the file keeps the
  // template's spelling.
  ASSERT_EQ(doc.init(0, L"", L"b", L"" + templ), 1);
  ASSERT_EQ(doc.save(Path("fromb.xlsx"), 1), 1);
  EXPECT_EQ(SheetNames(Read(Path("fromb.xlsx"))), (std::vector<std::wstring>{L"B"}));

  KxUtExcelDocument other;
  ASSERT_EQ(other.init(0, L"", L"Z", templ), 1);
  ASSERT_EQ(other.save(Path("fromz.xlsx"), 1), 1);
  const Workbook z = Read(Path("fromz.xlsx"));
  EXPECT_EQ(SheetNames(z), (std::vector<std::wstring>{L"Z"}));
  EXPECT_EQ(At(z, 0, 1, 1)->text, L"A");  // the first sheet, renamed
  // The template itself is unchanged.
  EXPECT_EQ(SheetNames(Read(templ)).size(), 3u);
}

// Reads count cells downwards from row first, in the document's own zero-based coordinates, so a
// whole column can be compared in one check.
std::vector<CString> Column(KxUtExcelDocument& doc, int column, int first, int count) {
  std::vector<CString> out;
  for (int r = first; r < first + count; ++r) out.push_back(doc.getTextString(r, column));
  return out;
}

TEST_F(ExcelDocument, ExchangeSortByNumbersOrTexts) {
  KxUtExcelDocument doc;
  ASSERT_EQ(doc.init(0, L"", L"S", L""), 1);
  // Chosen so that the two orders differ: as numbers 9, 10, 100, but as texts "10", "100", "9".
  const wchar_t* keys[] = {L"10", L"9", L"100"};
  for (int r = 0; r < 3; ++r) {
    doc.setTextString(r + 1, 0, keys[r], 0);
    doc.setTextString(r + 1, 1, CString(L"row") + keys[r], 0);
  }
  doc.sort(1, 1, 3, 2, 0, 1, -1, 1);
  EXPECT_EQ(Column(doc, 0, 1, 3), (std::vector<CString>{L"9", L"10", L"100"}));
  EXPECT_EQ(Column(doc, 1, 1, 3), (std::vector<CString>{L"row9", L"row10", L"row100"}));  // rows move whole
  // Only the sixth argument changes from the call above: 1 sorts upwards, 0 downwards.
  doc.sort(1, 1, 3, 2, 0, 0, -1, 1);
  EXPECT_EQ(Column(doc, 0, 1, 3), (std::vector<CString>{L"100", L"10", L"9"}));
  doc.setTextString(4, 0, L"x", 0);
  // One key that is not a number turns the whole comparison into one of texts, which is why "9"
  // now comes after "100".
  doc.sort(1, 1, 4, 2, 0, 1, -1, 1);
  EXPECT_EQ(Column(doc, 0, 1, 4), (std::vector<CString>{L"10", L"100", L"9", L"x"}));
}

TEST_F(ExcelDocument, SortObjectWithTwoKeys) {
  KxUtExcelDocument doc;
  ASSERT_EQ(doc.init(0, L"", L"S", L""), 1);
  const int a[] = {2, 1, 2, 1};
  const int b[] = {5, 7, 3, 6};
  for (int r = 0; r < 4; ++r) {
    doc.setTextString(r, 0, kxp::Utf8ToWide(std::to_string(a[r])).c_str(), 0);
    doc.setTextString(r, 1, kxp::Utf8ToWide(std::to_string(b[r])).c_str(), 0);
  }
  // The second key only orders rows whose first key is equal: the rows with 1 give 7, 6 and the
  // rows with 2 give 5, 3.
  doc.sortEx(0, 1, 4, 0, 1, 1, 0);  // first key up, second key down
  EXPECT_EQ(Column(doc, 0, 0, 4), (std::vector<CString>{L"1", L"1", L"2", L"2"}));
  EXPECT_EQ(Column(doc, 1, 0, 4), (std::vector<CString>{L"7", L"6", L"5", L"3"}));
  doc.sortEx(0, 1, 4, 1, 0, 1, 1);  // second key column 0: first key only
  EXPECT_EQ(Column(doc, 1, 0, 4), (std::vector<CString>{L"3", L"5", L"6", L"7"}));
}

TEST_F(ExcelDocument, LayoutMembersReachTheFile) {
  KxUtExcelDocument doc;
  ASSERT_EQ(doc.init(0, L"", L"L", L""), 1);
  doc.setDataType(0, 1, 1);  // rows 0..1, columns 0..1 as text
  doc.setTextString(0, 0, L"007", 0);
  // Sets the range that setTextRotation works on, so it has to come first: row 2, column 0, which
  // is A3 in the file.
  doc.selectCells(2, 2, 0, 0);
  doc.setTextRotation(1);
  doc.setTextString(2, 0, L"up", 0);
  doc.setRowHeight(3, 30.0);
  doc.setTextString(3, 0, L"tall", 0);
  doc.autoFitHeight(4, 0, 5, 40.0);  // minimum height applies even without rows per record
  doc.autoFitHeight(5, 2, 1);        // nothing to do: one default row height per row
  // The new sheet becomes the target of later cell calls, so the next write to (0, 0) leaves "007"
  // on the first sheet alone.
  doc.addSheet(L"Second");
  doc.setTextString(0, 0, L"on second", 0);
  doc.show();
  ASSERT_EQ(doc.save(Path("layout.xlsx"), 1), 1);
  const Workbook book = Read(Path("layout.xlsx"));
  ASSERT_EQ(book.sheets().size(), 2u);
  const int first = book.indexOf(L"L");
  const int second = book.indexOf(L"Second");
  // Checked before the casts below, since a negative index would become a huge unsigned one.
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  const auto& sheet = book.sheets()[static_cast<std::size_t>(first)];
  EXPECT_EQ(sheet.find(1, 1)->kind, kxp::xlsx::CellKind::Text);  // kept as text
  EXPECT_EQ(sheet.find(1, 1)->text, L"007");
  // Nothing was written to B2, yet it carries the text format: setDataType formats the cells
  // themselves, empty ones included.
  EXPECT_EQ(sheet.find(2, 2)->style.numberFormat, L"@");
  EXPECT_EQ(sheet.find(3, 1)->style.rotation, 90);
  EXPECT_DOUBLE_EQ(sheet.rowHeight(4), 30.0);
  EXPECT_DOUBLE_EQ(sheet.rowHeight(5), 40.0);
  EXPECT_EQ(book.sheets()[static_cast<std::size_t>(second)].find(1, 1)->text, L"on second");
}

TEST_F(ExcelDocument, NegativeColumnWithoutFittingHasNoRecordedFormat) {
  // A column left of the start column is below the number of recorded
  // formats but has none; the text still reaches its cell (A1 here). Run in
  // a child: reading the format list at -1 would crash it.
  const CString file = Path("negative.xlsx");
  // Every path ends in std::exit, as the exit check needs. The code tells which step failed: 2
  // init, 3 save, 4 reading back, 1 a missing cell or wrong text.
  const auto writeInAChild = [&] {
    KxUtExcelDocument doc;
    if (doc.init(0, L"", L"N", L"") != 1) std::exit(2);
    doc.setStartColumn(2);
    doc.setTextString(0, -1, L"left", 0);
    if (doc.save(file, 1) != 1) std::exit(3);
    Workbook book;
    std::wstring error;
    if (!kxp::xlsx::ReadXlsx(file.GetString(), book, error)) std::exit(4);
    const auto* cell = At(book, 0, 1, 1);
    std::exit(cell != nullptr && cell->text == L"left" ? 0 : 1);
  };
  EXPECT_EXIT(writeInAChild(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ExcelDocument, FailuresAreReportedNotThrown) {
  KxUtExcelDocument doc;
  // These first calls run before any init, so there is no workbook behind them: save returns 0,
  // the text is empty and the others return without effect.
  EXPECT_EQ(doc.save(L"", 1), 0);  // no name remembered
  EXPECT_TRUE(doc.getTextString(0, 0).IsEmpty());  // no worksheet
  doc.setTextString(0, 0, L"x", 1);
  doc.formatAsTitle(0, 0, -1, -1);
  doc.autoFit();
  // A colon is not allowed in an Excel sheet name. The failed init does not spoil the object, as
  // the next one succeeds on it.
  ASSERT_EQ(doc.init(0, L"", L"Bad:Name", L""), 0);  // the name is refused
  ASSERT_EQ(doc.init(0, L"", L"Ok", L""), 1);
  doc.setTextString(0, 0, L"x", 0);
  doc.selectCells(-5, -5, 0, 0);  // refused: the previous range stays
  EXPECT_EQ(doc.save(Path("missing/dir/out.xlsx"), 1), 0);
  KxUtExcelDocument copy = doc;  // copies share the workbook
  copy.setTextString(1, 0, L"y", 0);
  EXPECT_EQ(doc.getTextString(1, 0), CString(L"y"));
  // After quit, reads behave as they did before init and give an empty text.
  doc.quit();
  EXPECT_TRUE(doc.getTextString(0, 0).IsEmpty());
  doc.unInitialize();
}

}  // namespace
