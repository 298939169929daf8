/*
 * Models the spreadsheet's automation objects on top of an in-memory workbook that is read from
 * and written to xlsx files. The COM objects are thin wrappers made anew for each request: they
 * share the application and book state by shared_ptr and name a sheet by its id, so two wrappers
 * of one sheet see the same data. Calls that touch a book or sheet first check that the
 * application runs, the book is open and the sheet exists. Cell work goes through Range, which
 * applies values and styles over its area, while Font borrows the Range helpers and Sort collects
 * settings in the book until Apply. Changes to a book clear its saved flag, and a successful save
 * sets it again.
 */
#include <com/Excel.h>
#include <com/XlsxFile.h>

#include <mfc/CString.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "Factories.h"
#include "Internal.h"

using namespace Excel;
using kxp::ThrowComError;
using kxp::xlsx::Cell;
using kxp::xlsx::CellKind;
using kxp::xlsx::CellRange;
using kxp::xlsx::CellStyle;
using kxp::xlsx::HAlign;
using kxp::xlsx::kMaxColumns;
using kxp::xlsx::kMaxRows;
using kxp::xlsx::VAlign;

namespace kxp::excel {

// Lives in the book rather than in a Sort wrapper, so settings made through one GetSort call are
// still there in the next. The range is absent until SetRange, and Apply refuses to run without
// it.
struct SortState {
  std::optional<CellRange> range;
  std::vector<kxp::xlsx::SortKey> keys;
  XlYesNoGuess header = xlNo;
  bool matchCase = false;
};

// Wrappers may outlive the closing of a book, so the state stays allocated with open set to false
// and Book() turns later calls away. A new book has the same text in name and fullName; the sort
// settings are keyed by sheet id, not by position.
struct BookState {
  kxp::xlsx::Workbook model;
  std::wstring name;
  std::wstring fullName;
  bool saved = true;
  bool open = true;
  std::map<int, SortState> sorts;
};

// One instance is shared by the application object and the wrappers made from it. Once quit is set
// nothing here clears it, and Alive() rejects further calls.
struct AppState {
  std::vector<std::shared_ptr<BookState>> books;
  std::shared_ptr<BookState> active;
  bool visible = false;
  bool alerts = true;
  bool quit = false;
  int untitled = 0;
};

}  // namespace kxp::excel

using kxp::excel::AppState;
using kxp::excel::BookState;

namespace {

// Limit on cells handled one by one. PutValue refuses larger areas, while forEachStyle and
// commonStyle switch to walking the stored cells only.
constexpr long long kMaxStyledCells = 1000000;

// The noreturn mark lets functions such as HFrom end a switch in Fail without returning a value.
[[noreturn]] void Fail(const std::wstring& text) { ThrowComError(xlErrorGeneric, text); }

void Alive(const AppState& app) {
  if (app.quit) ThrowComError(xlErrorDisconnected, L"The application has quit.");
}

// The quit check comes first, so after Quit a caller gets the disconnected error rather than the
// one for a closed workbook.
BookState& Book(const AppState& app, const std::shared_ptr<BookState>& book) {
  Alive(app);
  if (!book || !book->open) Fail(L"The workbook has been closed.");
  return *book;
}

// Looks the sheet up by id on each call, because its position shifts when other sheets are added
// or deleted. A deleted sheet is noticed here, before a wrapper touches any data.
kxp::xlsx::Sheet& SheetOf(const AppState& app, const std::shared_ptr<BookState>& book, int id) {
  kxp::xlsx::Sheet* s = Book(app, book).model.sheetById(id);
  if (!s) Fail(L"The worksheet has been deleted.");
  return *s;
}

// Converts by variant rules, so numeric text is accepted as well as numbers; the second argument
// only names the value in the error text.
long Long(const _variant_t& v, const wchar_t* what) {
  _variant_t n;
  if (FAILED(VariantChangeType(&n, &v, 0, VT_I4))) Fail(std::wstring(what) + L" must be a number.");
  return n.lVal;
}

double Double(const _variant_t& v, const wchar_t* what) {
  _variant_t n;
  if (FAILED(VariantChangeType(&n, &v, 0, VT_R8))) Fail(std::wstring(what) + L" must be a number.");
  return n.dblVal;
}

bool Flag(const _variant_t& v) {
  _variant_t n;
  if (FAILED(VariantChangeType(&n, &v, 0, VT_BOOL))) Fail(L"A true or false value is expected.");
  return n.boolVal != 0;
}

// The answer for a property whose value differs across a range, distinct from an empty variant.
_variant_t Null() {
  _variant_t v;
  v.vt = VT_NULL;
  return v;
}

std::wstring FileNameOf(const std::wstring& path) {
  std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Writes the book and only then takes over the new path, so a failed write leaves the name, path
// and saved flag as they were.
void SaveBook(BookState& book, const _variant_t& fileName) {
  std::wstring path = kxp::comimpl::VariantText(fileName);
  if (path.empty()) Fail(L"No file name was given to save the workbook to.");
  std::wstring name = FileNameOf(path);
  // The dot is looked for in the file name alone, so a dotted folder does not count:
  // "out.d/report" becomes "out.d/report.xlsx", while "report.v2" stays as it is.
  if (name.find(L'.') == std::wstring::npos) path += L".xlsx";
  std::wstring error;
  if (!kxp::xlsx::WriteXlsx(book.model, path, error)) Fail(error);
  book.fullName = path;
  book.name = FileNameOf(path);
  book.saved = true;
}

// Names run Book1, Book2 and so on. The counter is not turned back when a later step fails or a
// book closes, so a number is not used twice by one application. The caller adds the book to the
// list.
std::shared_ptr<BookState> NewBook(AppState& app) {
  auto book = std::make_shared<BookState>();
  book->name = book->fullName = L"Book" + std::to_wstring(++app.untitled);
  return book;
}

// Assigns a value as the spreadsheet does when a program writes a cell.
void Assign(Cell& cell, const VARIANT& value) {
  const VARIANT* v = &value;
  // A variant that points to another variant is followed one level, so the inner value decides the
  // cell kind.
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  // The old text goes first, because the branches below set only the fields that belong to the new
  // kind. Readers must therefore look at kind before number, boolean or text.
  cell.text.clear();
  switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL: cell.kind = CellKind::Empty; return;
    case VT_ERROR:
      // An omitted argument empties the cell, just as an empty or null value does.
      if (v->scode == DISP_E_PARAMNOTFOUND) {
        cell.kind = CellKind::Empty;
        return;
      }
      break;
    case VT_BOOL:
      cell.kind = CellKind::Boolean;
      cell.boolean = v->boolVal != 0;
      return;
    case VT_BSTR: {
      std::wstring s = v->bstrVal ? v->bstrVal : L"";
      // Measured before the leading apostrophe is removed, so that character counts toward the
      // limit.
      if (s.size() > static_cast<std::size_t>(kxp::xlsx::kMaxText))
        Fail(L"A cell holds at most 32767 characters.");
      double number = 0;
      std::wstring upper = CString(s.c_str()).MakeUpper().GetString();
      if (s.empty()) {
        cell.kind = CellKind::Empty;
      } else if (s[0] == L'\'') {
        cell.kind = CellKind::Text;
        cell.text = s.substr(1);
      } else if (cell.style.numberFormat != L"@" && kxp::xlsx::ParseNumber(s, number)) {
        cell.kind = CellKind::Number;
        cell.number = number;
      } else if (cell.style.numberFormat != L"@" && (upper == L"TRUE" || upper == L"FALSE")) {
        cell.kind = CellKind::Boolean;
        cell.boolean = upper == L"TRUE";
      } else {
        cell.kind = CellKind::Text;
        cell.text = s;
      }
      return;
    }
    default: break;
  }
  VARIANT d;
  VariantInit(&d);
  // The remaining types are stored as a double if they convert. Infinities and NaN are refused as
  // a type mismatch.
  if (FAILED(VariantChangeType(&d, v, 0, VT_R8)) || !std::isfinite(d.dblVal))
    ThrowComError(DISP_E_TYPEMISMATCH, L"A cell takes numbers, texts and truth values.");
  cell.kind = CellKind::Number;
  cell.number = d.dblVal;
}

// An absent cell and a stored cell without a value both read as an empty variant, so callers
// cannot tell them apart.
_variant_t ValueOf(const Cell* cell) {
  if (!cell) return _variant_t();
  switch (cell->kind) {
    case CellKind::Number: return _variant_t(cell->number);
    case CellKind::Text: return _variant_t(cell->text.c_str());
    case CellKind::Boolean: return _variant_t(cell->boolean);
    default: return _variant_t();
  }
}

long HCode(HAlign a) {
  switch (a) {
    case HAlign::Left: return xlHAlignLeft;
    case HAlign::Center: return xlHAlignCenter;
    case HAlign::Right: return xlHAlignRight;
    case HAlign::Justify: return xlHAlignJustify;
    default: return xlHAlignGeneral;
  }
}

// Several codes fold into one stored alignment, so a value may read back differently:
// xlHAlignCenterAcrossSelection returns as xlHAlignCenter, and xlHAlignFill as xlHAlignGeneral.
HAlign HFrom(long code) {
  switch (code) {
    case xlHAlignLeft: return HAlign::Left;
    case xlHAlignCenter:
    case xlHAlignCenterAcrossSelection: return HAlign::Center;
    case xlHAlignRight: return HAlign::Right;
    case xlHAlignJustify:
    case xlHAlignDistributed: return HAlign::Justify;
    case xlHAlignGeneral:
    case xlHAlignFill: return HAlign::General;
    default: Fail(L"Unable to set the HorizontalAlignment property: unknown alignment " + std::to_wstring(code) + L".");
  }
}

long VCode(VAlign a) {
  switch (a) {
    case VAlign::Center: return xlVAlignCenter;
    case VAlign::Top: return xlVAlignTop;
    case VAlign::Justify: return xlVAlignJustify;
    default: return xlVAlignBottom;
  }
}

// Distributed folds into Justify and reads back as xlVAlignJustify through VCode.
VAlign VFrom(long code) {
  switch (code) {
    case xlVAlignCenter: return VAlign::Center;
    case xlVAlignTop: return VAlign::Top;
    case xlVAlignBottom: return VAlign::Bottom;
    case xlVAlignJustify:
    case xlVAlignDistributed: return VAlign::Justify;
    default: Fail(L"Unable to set the VerticalAlignment property: unknown alignment " + std::to_wstring(code) + L".");
  }
}

// Rows and columns count from 1 and both ends are included.
CellRange WholeSheet() { return {1, 1, kMaxRows, kMaxColumns}; }

}  // namespace

// ---------------------------------------------------------------- application

_Application::_Application() : m_app(std::make_shared<AppState>()) {}

void* _Application::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Application*>(this);
  return ComObject::queryInterface(riid);
}

WorkbooksPtr _Application::GetWorkbooks() {
  Alive(*m_app);
  return WorkbooksPtr(new Workbooks(m_app));
}

_WorkbookPtr _Application::GetActiveWorkbook() {
  Alive(*m_app);
  if (!m_app->active) return nullptr;
  return _WorkbookPtr(new _Workbook(m_app, m_app->active));
}

// GetActiveWorkbook makes the alive check; with no active workbook the result is a null pointer,
// not an error.
IDispatchPtr _Application::GetActiveSheet() {
  _WorkbookPtr book = GetActiveWorkbook();
  return book ? book->GetActiveSheet() : nullptr;
}

VARIANT_BOOL _Application::GetVisible(LCID) {
  Alive(*m_app);
  return m_app->visible ? VARIANT_TRUE : VARIANT_FALSE;
}

void _Application::PutVisible(LCID, VARIANT_BOOL visible) {
  Alive(*m_app);
  m_app->visible = visible != 0;
}

VARIANT_BOOL _Application::GetDisplayAlerts(LCID) {
  Alive(*m_app);
  return m_app->alerts ? VARIANT_TRUE : VARIANT_FALSE;
}

void _Application::PutDisplayAlerts(LCID, VARIANT_BOOL alerts) {
  Alive(*m_app);
  m_app->alerts = alerts != 0;
}

// Workbooks are dropped without being saved. Wrappers still held by the caller keep their state
// allocated but fail on their next checked call, and so does a second Quit.
void _Application::Quit() {
  Alive(*m_app);
  for (auto& b : m_app->books) b->open = false;
  m_app->books.clear();
  m_app->active.reset();
  m_app->quit = true;
}

// ---------------------------------------------------------------- workbooks

void* Workbooks::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Workbooks*>(this);
  return ComObject::queryInterface(riid);
}

// With a string argument the new book starts from that file's contents but keeps its BookN name,
// so Save does not write over the template. Without one it starts with a single sheet.
_WorkbookPtr Workbooks::Add(const _variant_t& templateName, LCID) {
  Alive(*m_app);
  auto book = NewBook(*m_app);
  if (templateName.vt == VT_BSTR) {
    std::wstring path = templateName.bstrVal ? templateName.bstrVal : L"";
    std::wstring error;
    if (!kxp::xlsx::ReadXlsx(path, book->model, error)) Fail(L"The template cannot be used: " + error);
  } else {
    book->model.addSheet(0);
  }
  // The book joins the list only after its contents are ready, so a template that cannot be read
  // leaves the open and active books unchanged.
  m_app->books.push_back(book);
  m_app->active = book;
  return _WorkbookPtr(new _Workbook(m_app, book));
}

_WorkbookPtr Workbooks::Open(const _bstr_t& fileName, const _variant_t&, const _variant_t&, const _variant_t&,
                             const _variant_t&) {
  Alive(*m_app);
  const wchar_t* p = fileName;
  std::wstring path = p ? p : L"";
  // A path that is already open gives back the same book, unsaved changes included, and makes it
  // active. The paths are compared as exact text, so another spelling of the same path is read as
  // a separate book.
  for (const auto& b : m_app->books) {
    if (b->fullName == path) {
      m_app->active = b;
      return _WorkbookPtr(new _Workbook(m_app, b));
    }
  }
  auto book = std::make_shared<BookState>();
  std::wstring error;
  if (path.empty()) Fail(L"No file name was given to open.");
  if (!kxp::xlsx::ReadXlsx(path, book->model, error)) Fail(error);
  book->fullName = path;
  book->name = FileNameOf(path);
  // Reached only after a successful read, so a failed Open leaves the book list and the active
  // book alone.
  m_app->books.push_back(book);
  m_app->active = book;
  return _WorkbookPtr(new _Workbook(m_app, book));
}

long Workbooks::GetCount() {
  Alive(*m_app);
  return static_cast<long>(m_app->books.size());
}

// A string selects by name without regard to letter case, and the first match in opening order
// wins. Anything else is converted to a position counted from 1.
_WorkbookPtr Workbooks::GetItem(const _variant_t& index) {
  Alive(*m_app);
  if (index.vt == VT_BSTR) {
    for (const auto& b : m_app->books)
      if (CString(b->name.c_str()).CompareNoCase(index.bstrVal ? index.bstrVal : L"") == 0)
        return _WorkbookPtr(new _Workbook(m_app, b));
    ThrowComError(DISP_E_BADINDEX, L"No open workbook has that name.");
  }
  long i = Long(index, L"The workbook index");
  if (i < 1 || i > GetCount()) ThrowComError(DISP_E_BADINDEX, L"The workbook index is out of range.");
  return _WorkbookPtr(new _Workbook(m_app, m_app->books[static_cast<std::size_t>(i - 1)]));
}

// Closes all books without saving them, yet the application stays usable, unlike after Quit.
void Workbooks::Close(LCID) {
  Alive(*m_app);
  for (auto& b : m_app->books) b->open = false;
  m_app->books.clear();
  m_app->active.reset();
}

// ---------------------------------------------------------------- workbook

void* _Workbook::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Workbook*>(this);
  return ComObject::queryInterface(riid);
}

kxp::xlsx::Workbook& _Workbook::model() { return Book(*m_app, m_book).model; }

SheetsPtr _Workbook::GetWorksheets() {
  Book(*m_app, m_book);
  return SheetsPtr(new Sheets(m_app, m_book));
}

IDispatchPtr _Workbook::GetActiveSheet() {
  BookState& b = Book(*m_app, m_book);
  const auto& sheets = b.model.sheets();
  // The stored position is forced into range: with three sheets, 5 becomes 2. This needs at least
  // one sheet, which _Worksheet::Delete preserves by refusing to remove the last.
  int a = std::clamp(b.model.activeSheet(), 0, static_cast<int>(sheets.size()) - 1);
  return IDispatchPtr(new _Worksheet(m_app, m_book, sheets[static_cast<std::size_t>(a)].id()));
}

_bstr_t _Workbook::GetName() { return _bstr_t(Book(*m_app, m_book).name.c_str()); }
_bstr_t _Workbook::GetFullName() { return _bstr_t(Book(*m_app, m_book).fullName.c_str()); }
VARIANT_BOOL _Workbook::GetSaved() { return Book(*m_app, m_book).saved ? VARIANT_TRUE : VARIANT_FALSE; }

void _Workbook::SaveAs(const _variant_t& fileName, const _variant_t&, const _variant_t&, const _variant_t&,
                       const _variant_t&, const _variant_t&) {
  SaveBook(Book(*m_app, m_book), fileName);
}

// A fullName without a slash or backslash is taken to mean that the book has no file, as with
// Book1 from NewBook.
void _Workbook::Save() {
  BookState& b = Book(*m_app, m_book);
  if (b.fullName.find_first_of(L"/\\") == std::wstring::npos)
    Fail(L"The workbook has no file yet: use SaveAs.");
  SaveBook(b, _variant_t(b.fullName.c_str()));
}

void _Workbook::Close(const _variant_t& saveChanges, const _variant_t& fileName) {
  BookState& b = Book(*m_app, m_book);
  // An omitted saveChanges closes without saving and without asking.
  if (!kxp::IsMissing(saveChanges) && Flag(saveChanges)) {
    if (!kxp::IsMissing(fileName))
      SaveBook(b, fileName);
    else
      Save();
  }
  // Saving comes before this point, so when it throws, the book stays open and listed and the
  // caller can try again.
  b.open = false;
  auto& books = m_app->books;
  books.erase(std::remove(books.begin(), books.end(), m_book), books.end());
  // If the closed book was the active one, the most recently listed remaining book takes over;
  // otherwise the active book does not change.
  if (m_app->active == m_book) m_app->active = books.empty() ? nullptr : books.back();
}

// ---------------------------------------------------------------- sheets

void* Sheets::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Sheets*>(this);
  return ComObject::queryInterface(riid);
}

long Sheets::GetCount() { return static_cast<long>(Book(*m_app, m_book).model.sheets().size()); }

// A string is looked up as a sheet name, other values as a position from 1. The wrapper stores the
// sheet's id, so it keeps pointing at the same sheet when positions change.
IDispatchPtr Sheets::GetItem(const _variant_t& index) {
  BookState& b = Book(*m_app, m_book);
  auto& sheets = b.model.sheets();
  if (index.vt == VT_BSTR) {
    int i = b.model.indexOf(index.bstrVal ? index.bstrVal : L"");
    if (i < 0) ThrowComError(DISP_E_BADINDEX, L"The workbook has no sheet of that name.");
    return IDispatchPtr(new _Worksheet(m_app, m_book, sheets[static_cast<std::size_t>(i)].id()));
  }
  long i = Long(index, L"The sheet index");
  if (i < 1 || i > static_cast<long>(sheets.size())) ThrowComError(DISP_E_BADINDEX, L"The sheet index is out of range.");
  return IDispatchPtr(new _Worksheet(m_app, m_book, sheets[static_cast<std::size_t>(i - 1)].id()));
}

IDispatchPtr Sheets::Add(const _variant_t& before, const _variant_t& after, const _variant_t& count, const _variant_t&) {
  BookState& b = Book(*m_app, m_book);
  // GetIndex counts from 1 while the model counts from 0, hence the subtraction.
  auto positionOf = [&](const _variant_t& v) -> int {
    _WorksheetPtr ws(v);
    if (!ws) Fail(L"Before and After take a worksheet.");
    return static_cast<int>(ws->GetIndex()) - 1;
  };
  // Without Before or After the new sheets go in front of the active one. Before wins if both are
  // given, and After the last of three sheets gives 2 + 1 = 3, which appends.
  int at = b.model.activeSheet();
  if (!kxp::IsMissing(before)) at = positionOf(before);
  else if (!kxp::IsMissing(after)) at = positionOf(after) + 1;
  long n = kxp::IsMissing(count) ? 1 : Long(count, L"The count");
  if (n < 1 || n > 255) Fail(L"The count of sheets to add is out of range.");
  int id = 0;
  // Each sheet goes behind the one just added and becomes active. With position 0 and a count of 2
  // they land at 0 and 1, position 1 ends up active, and the second one is returned.
  for (long k = 0; k < n; ++k) {
    id = b.model.addSheet(static_cast<std::size_t>(at)).id();
    b.model.setActiveSheet(at);
    ++at;
  }
  b.saved = false;
  return IDispatchPtr(new _Worksheet(m_app, m_book, id));
}

// ---------------------------------------------------------------- worksheet

void* _Worksheet::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Worksheet*>(this);
  return ComObject::queryInterface(riid);
}

kxp::xlsx::Sheet& _Worksheet::sheet() { return SheetOf(*m_app, m_book, m_sheetId); }

_bstr_t _Worksheet::GetName() { return _bstr_t(sheet().name().c_str()); }

// checkSheetName returns the reason for refusing the name, or an empty text if it is acceptable,
// so nothing changes on a refusal.
void _Worksheet::PutName(const _bstr_t& name) {
  kxp::xlsx::Sheet& s = sheet();
  const wchar_t* p = name;
  std::wstring n = p ? p : L"";
  std::wstring why = m_book->model.checkSheetName(n, m_sheetId);
  if (!why.empty()) Fail(why);
  s.setName(n);
  m_book->saved = false;
}

// The check in sheet() has already thrown for a deleted sheet, so the loop normally finds the id;
// the result counts from 1.
long _Worksheet::GetIndex(LCID) {
  sheet();
  const auto& sheets = m_book->model.sheets();
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].id() == m_sheetId) return static_cast<long>(i + 1);
  return 0;
}

void _Worksheet::Delete(LCID) {
  sheet();
  auto& sheets = m_book->model.sheets();
  if (sheets.size() <= 1) Fail(L"A workbook must contain at least one visible worksheet.");
  int index = static_cast<int>(GetIndex()) - 1;
  sheets.erase(sheets.begin() + index);
  int active = m_book->model.activeSheet();
  // Keeps the same sheet active when one before it goes: deleting position 0 while 2 is active
  // gives 1. If the active sheet was last and is deleted, the new last sheet takes its place.
  if (index < active || active >= static_cast<int>(sheets.size())) --active;
  m_book->model.setActiveSheet(std::max(active, 0));
  // The sort settings go with the sheet, since they refer to its id.
  m_book->sorts.erase(m_sheetId);
  m_book->saved = false;
}

void _Worksheet::Activate(LCID) { m_book->model.setActiveSheet(static_cast<int>(GetIndex()) - 1); }

// Covers the whole sheet by coordinates only; no cells are created for it.
RangePtr _Worksheet::GetCells() {
  sheet();
  return RangePtr(new Range(m_app, m_book, m_sheetId, WholeSheet()));
}

namespace {

// A corner argument: a range of the same sheet, or an address.
CellRange Corner(const _variant_t& v, BookState* book, int sheetId, int rowOffset, int columnOffset) {
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
    RangePtr r(v);
    if (!r) Fail(L"A range or an address is expected.");
    if (r->book() != book || r->sheetId() != sheetId) Fail(L"The ranges belong to different sheets.");
    return r->area();
  }
  std::wstring text = kxp::comimpl::VariantText(v);
  CellRange area;
  if (!kxp::xlsx::ParseRangeName(text, area)) Fail(L"\"" + text + L"\" is not a cell address.");
  area.firstRow += rowOffset, area.lastRow += rowOffset;
  area.firstColumn += columnOffset, area.lastColumn += columnOffset;
  // Checked after the shift, since an address that fits the sheet can be pushed past its edge.
  if (!area.valid()) Fail(L"The address lies outside the sheet.");
  return area;
}

// The smallest rectangle holding both areas, whatever their order: C5 with A1 gives A1:C5.
CellRange Hull(const CellRange& a, const CellRange& b) {
  return {std::min(a.firstRow, b.firstRow), std::min(a.firstColumn, b.firstColumn), std::max(a.lastRow, b.lastRow),
          std::max(a.lastColumn, b.lastColumn)};
}

}  // namespace

RangePtr _Worksheet::GetRange(const _variant_t& cell1, const _variant_t& cell2) {
  sheet();
  CellRange a = Corner(cell1, m_book.get(), m_sheetId, 0, 0);
  if (!kxp::IsMissing(cell2)) a = Hull(a, Corner(cell2, m_book.get(), m_sheetId, 0, 0));
  return RangePtr(new Range(m_app, m_book, m_sheetId, a));
}

RangePtr _Worksheet::GetUsedRange(LCID) {
  return RangePtr(new Range(m_app, m_book, m_sheetId, sheet().usedRange()));
}

// View 1 makes GetItem and GetCount work in whole columns, and view 2 in whole rows; the covered
// area is the same.
RangePtr _Worksheet::GetColumns() {
  RangePtr r = GetCells();
  r->setView(1);
  return r;
}

RangePtr _Worksheet::GetRows() {
  RangePtr r = GetCells();
  r->setView(2);
  return r;
}

SortPtr _Worksheet::GetSort() {
  sheet();
  return SortPtr(new Sort(m_app, m_book, m_sheetId));
}

// Saves the whole workbook, not just this sheet, and the workbook takes over the new path.
void _Worksheet::SaveAs(const _bstr_t& fileName, const _variant_t&, const _variant_t&, const _variant_t&,
                        const _variant_t&, const _variant_t&) {
  sheet();
  SaveBook(*m_book, _variant_t(fileName));
}

_WorkbookPtr _Worksheet::GetParent() {
  sheet();
  return _WorkbookPtr(new _Workbook(m_app, m_book));
}

// ---------------------------------------------------------------- range

void* Range::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Range*>(this);
  return ComObject::queryInterface(riid);
}

kxp::xlsx::Sheet& Range::sheet() { return SheetOf(*m_app, m_book, m_sheetId); }

// Makes a range on the same sheet after checking its bounds. The view is not carried over, so
// GetColumns and GetRows set theirs afterwards.
RangePtr Range::make(const CellRange& area) {
  if (!area.valid()) Fail(L"The range lies outside the sheet.");
  return RangePtr(new Range(m_app, m_book, m_sheetId, area));
}

// Indexes count from 1 at the top left corner of the area. The result depends on the view when one
// index is given: a column, a row, or a single cell.
RangePtr Range::GetItem(const _variant_t& rowIndex, const _variant_t& columnIndex) {
  sheet();
  long long r, c;
  if (kxp::IsMissing(columnIndex)) {
    long long n = Long(rowIndex, L"The cell index") - 1;
    long long width = m_view == 2 ? kMaxColumns : m_area.columns();
    // The picked column keeps the row span of the area, so item 2 of the columns of B2:D4 is
    // C2:C4.
    if (m_view == 1) {  // the n-th column
      r = 0;
      c = n;
      return make({m_area.firstRow, static_cast<int>(m_area.firstColumn + c), m_area.lastRow,
                   static_cast<int>(m_area.firstColumn + c)});
    }
    if (m_view == 2)
      return make({static_cast<int>(m_area.firstRow + n), m_area.firstColumn, static_cast<int>(m_area.firstRow + n),
                   m_area.lastColumn});
    // A single index runs along each row before going down. In B2:D4, index 5 gives n = 4 and
    // width 3, so r = 1 and c = 1, which is C3.
    r = n / width;
    c = n % width;
  } else {
    // Two indexes may point outside the area as long as the cell is on the sheet: row 0, column 1
    // of a range at B2 is B1.
    r = Long(rowIndex, L"The row index") - 1;
    c = Long(columnIndex, L"The column index") - 1;
  }
  long long row = m_area.firstRow + r, column = m_area.firstColumn + c;
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) Fail(L"The cell lies outside the sheet.");
  return make({static_cast<int>(row), static_cast<int>(column), static_cast<int>(row), static_cast<int>(column)});
}

// Goes through PutValue, so conversion and bounds checks are the same; with a column index given,
// exactly one cell is written.
void Range::PutItem(const _variant_t& rowIndex, const _variant_t& columnIndex, const _variant_t& value) {
  GetItem(rowIndex, columnIndex)->PutValue(vtMissing, value);
}

// Addresses are relative to this range's top left cell, unlike in _Worksheet::GetRange: "A1" asked
// of a range at C3 gives C3 itself.
RangePtr Range::GetRange(const _variant_t& cell1, const _variant_t& cell2) {
  sheet();
  CellRange a = Corner(cell1, m_book.get(), m_sheetId, m_area.firstRow - 1, m_area.firstColumn - 1);
  if (!kxp::IsMissing(cell2)) a = Hull(a, Corner(cell2, m_book.get(), m_sheetId, m_area.firstRow - 1, m_area.firstColumn - 1));
  return make(a);
}

// Gives the same area without a column or row view, so a single index picks cells again.
RangePtr Range::GetCells() { return make(m_area); }
RangePtr Range::GetEntireColumn() { return make({1, m_area.firstColumn, kMaxRows, m_area.lastColumn}); }
RangePtr Range::GetEntireRow() { return make({m_area.firstRow, 1, m_area.lastRow, kMaxColumns}); }

RangePtr Range::GetColumns() {
  RangePtr r = make(m_area);
  r->setView(1);
  return r;
}

RangePtr Range::GetRows() {
  RangePtr r = make(m_area);
  r->setView(2);
  return r;
}

// Counts columns or rows under a view, and cells otherwise: B2:D4 has 9 cells but 3 columns.
long Range::GetCount() {
  sheet();
  if (m_view == 1) return m_area.columns();
  if (m_view == 2) return m_area.rows();
  return static_cast<long>(m_area.count());
}

// The comma runs sheet() for its check alone, so a closed book or deleted sheet raises an error
// instead of giving a stale number.
long Range::GetRow() { return (sheet(), m_area.firstRow); }
long Range::GetColumn() { return (sheet(), m_area.firstColumn); }

_bstr_t Range::GetAddress() {
  sheet();
  using kxp::xlsx::ColumnName;
  const CellRange& a = m_area;
  std::wstring s;
  // Full height is tested first, so the whole sheet is written as columns. Rows 2 to 4 at full
  // width give "$2:$4", a single cell "$B$2", and other areas "$B$2:$D$4".
  if (a.firstRow == 1 && a.lastRow == kMaxRows)
    s = L"$" + ColumnName(a.firstColumn) + L":$" + ColumnName(a.lastColumn);
  else if (a.firstColumn == 1 && a.lastColumn == kMaxColumns)
    s = L"$" + std::to_wstring(a.firstRow) + L":$" + std::to_wstring(a.lastRow);
  else {
    s = L"$" + ColumnName(a.firstColumn) + L"$" + std::to_wstring(a.firstRow);
    if (a.count() > 1) s += L":$" + ColumnName(a.lastColumn) + L"$" + std::to_wstring(a.lastRow);
  }
  return _bstr_t(s.c_str());
}

_WorksheetPtr Range::GetWorksheet() {
  sheet();
  return _WorksheetPtr(new _Worksheet(m_app, m_book, m_sheetId));
}

// Only the top left cell is read, even when the range covers more.
_variant_t Range::GetValue(const _variant_t&) { return ValueOf(sheet().find(m_area.firstRow, m_area.firstColumn)); }

// Writes the same value to each cell of the area, with Assign deciding the kind per cell because
// it depends on the cell's own number format.
void Range::PutValue(const _variant_t&, const _variant_t& value) {
  kxp::xlsx::Sheet& s = sheet();
  if (m_area.count() > kMaxStyledCells) Fail(L"Too many cells to write at once.");
  Cell probe;
  Assign(probe, value);  // refuse a bad value before changing anything
  for (int r = m_area.firstRow; r <= m_area.lastRow; ++r) {
    for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) {
      Cell& cell = s.at(r, c);
      Assign(cell, value);
      // Emptied cells that carry no formatting are removed, so the sheet stores only cells with a
      // value or a style.
      if (!cell.hasValue() && cell.style.isDefault()) s.erase(r, c);
    }
  }
  m_book->saved = false;
}

_variant_t Range::GetText() {
  const Cell* c = sheet().find(m_area.firstRow, m_area.firstColumn);
  return _variant_t(c ? kxp::xlsx::DisplayText(*c).c_str() : L"");
}

// Removes the values but keeps the formatting; a cell goes away entirely only if its style is the
// default.
void Range::ClearContents() {
  kxp::xlsx::Sheet& s = sheet();
  // The keys are gathered first because erasing cells while walking cells() would disturb the
  // loop.
  std::vector<std::pair<int, int>> keys;
  for (const auto& [key, cell] : s.cells())
    if (m_area.contains(key.first, key.second)) keys.push_back(key);
  for (const auto& [r, c] : keys) {
    Cell& cell = s.at(r, c);
    cell.kind = CellKind::Empty;
    cell.text.clear();
    if (cell.style.isDefault()) s.erase(r, c);
  }
  m_book->saved = false;
}

// Applies one change to the styles in the area and marks the book unsaved. Up to kMaxStyledCells
// each position is visited, blank ones included; above that only stored cells are, so the cost
// follows the contents and not the area.
template <class F>
void Range::forEachStyle(F apply) {
  kxp::xlsx::Sheet& s = sheet();
  if (m_area.count() <= kMaxStyledCells) {
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) apply(s.at(r, c).style);
  } else {
    std::vector<std::pair<int, int>> keys;
    for (const auto& [key, cell] : s.cells())
      if (m_area.contains(key.first, key.second)) keys.push_back(key);
    for (const auto& [r, c] : keys) apply(s.at(r, c).style);
  }
  m_book->saved = false;
}

// Returns the value shared by the whole area, or Null() when two cells differ. Positions without a
// stored cell count as having the default style.
template <class G>
_variant_t Range::commonStyle(G get) {
  kxp::xlsx::Sheet& s = sheet();
  std::optional<_variant_t> first;
  bool mixed = false;
  auto see = [&](const CellStyle& style) {
    _variant_t v = get(style);
    if (!first) first = v;
    else if (!(*first == v)) mixed = true;
  };
  long long seen = 0;
  if (m_area.count() <= kMaxStyledCells) {
    for (int r = m_area.firstRow; r <= m_area.lastRow && !mixed; ++r)
      for (int c = m_area.firstColumn; c <= m_area.lastColumn && !mixed; ++c) {
        const Cell* cell = s.find(r, c);
        see(cell ? cell->style : CellStyle());
      }
  } else {
    // For a large area, fewer stored cells than positions means that some are blank, so the
    // default style is compared once for all of them.
    for (const auto& [key, cell] : s.cells())
      if (m_area.contains(key.first, key.second)) see(cell.style), ++seen;
    if (seen < m_area.count()) see(CellStyle());
  }
  return mixed || !first ? Null() : *first;
}

_variant_t Range::GetNumberFormat() {
  return commonStyle([](const CellStyle& s) { return _variant_t(s.numberFormat.c_str()); });
}

// An empty format resets to General. The format affects later writes, since Assign keeps strings
// as text under "@"; values already in the cells are not converted.
void Range::PutNumberFormat(const _variant_t& format) {
  std::wstring f = kxp::comimpl::VariantText(format);
  if (f.empty()) f = L"General";
  if (f.size() > 255) Fail(L"A number format has at most 255 characters.");
  forEachStyle([&](CellStyle& s) { s.numberFormat = f; });
}

_variant_t Range::GetHorizontalAlignment() {
  return commonStyle([](const CellStyle& s) { return _variant_t(HCode(s.hAlign)); });
}

// The code is converted before any cell is touched, so an unknown alignment changes nothing.
void Range::PutHorizontalAlignment(const _variant_t& alignment) {
  HAlign a = HFrom(Long(alignment, L"The alignment"));
  forEachStyle([&](CellStyle& s) { s.hAlign = a; });
}

_variant_t Range::GetVerticalAlignment() {
  return commonStyle([](const CellStyle& s) { return _variant_t(VCode(s.vAlign)); });
}

void Range::PutVerticalAlignment(const _variant_t& alignment) {
  VAlign a = VFrom(Long(alignment, L"The alignment"));
  forEachStyle([&](CellStyle& s) { s.vAlign = a; });
}

_variant_t Range::GetWrapText() {
  return commonStyle([](const CellStyle& s) { return _variant_t(s.wrap); });
}

void Range::PutWrapText(const _variant_t& wrap) {
  bool w = Flag(wrap);
  forEachStyle([&](CellStyle& s) { s.wrap = w; });
}

// Four stored rotations read back as named constants and the rest as plain degrees: setting 90
// returns xlUpward, setting 45 returns 45.
_variant_t Range::GetOrientation() {
  return commonStyle([](const CellStyle& s) {
    switch (s.rotation) {
      case 0: return _variant_t(static_cast<long>(xlHorizontal));
      case 90: return _variant_t(static_cast<long>(xlUpward));
      case -90: return _variant_t(static_cast<long>(xlDownward));
      case 255: return _variant_t(static_cast<long>(xlVertical));
      default: return _variant_t(static_cast<long>(s.rotation));
    }
  });
}

void Range::PutOrientation(const _variant_t& orientation) {
  long o = Long(orientation, L"The orientation");
  int rotation;
  switch (o) {
    case xlHorizontal: rotation = 0; break;
    case xlUpward: rotation = 90; break;
    case xlDownward: rotation = -90; break;
    // 255 lies outside the accepted -90 to 90 degrees, so it cannot be confused with an angle.
    case xlVertical: rotation = 255; break;
    default:
      if (o < -90 || o > 90) Fail(L"Unable to set the Orientation property: " + std::to_wstring(o) + L".");
      rotation = static_cast<int>(o);
  }
  forEachStyle([&](CellStyle& s) { s.rotation = rotation; });
}

FontPtr Range::GetFont() {
  sheet();
  // The font gets a counted pointer to this range and works through it, so the range must live as
  // long as the font does.
  return FontPtr(new Font(RangePtr(this)));
}

// True if the whole range lies inside one merged area, Null() if it only touches merged areas, and
// false if it meets none.
_variant_t Range::GetMergeCells() {
  kxp::xlsx::Sheet& s = sheet();
  bool any = false;
  for (const CellRange& m : s.merges()) {
    if (m_area.within(m)) return _variant_t(true);
    any = any || m.intersects(m_area);
  }
  return any ? Null() : _variant_t(false);
}

void Range::PutMergeCells(const _variant_t& merge) {
  if (Flag(merge))
    Merge();
  else
    UnMerge();
}

void Range::Merge(const _variant_t& across) {
  kxp::xlsx::Sheet& s = sheet();
  if (!kxp::IsMissing(across) && Flag(across)) {
    // Merges each row on its own: A1:C3 becomes A1:C1, A2:C2 and A3:C3 instead of one block.
    for (int r = m_area.firstRow; r <= m_area.lastRow; ++r) s.merge({r, m_area.firstColumn, r, m_area.lastColumn});
  } else {
    s.merge(m_area);
  }
  m_book->saved = false;
}

void Range::UnMerge() {
  sheet().unmerge(m_area);
  m_book->saved = false;
}

// The first column sets the width to compare with, and the first difference ends the search with
// Null().
_variant_t Range::GetColumnWidth() {
  kxp::xlsx::Sheet& s = sheet();
  double w = s.columnWidth(m_area.firstColumn);
  for (int c = m_area.firstColumn + 1; c <= m_area.lastColumn; ++c)
    if (s.columnWidth(c) != w) return Null();
  return _variant_t(w);
}

void Range::PutColumnWidth(const _variant_t& width) {
  double w = Double(width, L"The column width");
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  if (!(w >= 0 && w <= 255)) Fail(L"Unable to set the ColumnWidth property: widths go from 0 to 255.");
  kxp::xlsx::Sheet& s = sheet();
  for (int c = m_area.firstColumn; c <= m_area.lastColumn; ++c) s.setColumnWidth(c, w);
  m_book->saved = false;
}

_variant_t Range::GetRowHeight() {
  kxp::xlsx::Sheet& s = sheet();
  double h = s.rowHeight(m_area.firstRow);
  // Heights are compared with a small tolerance, so rounding noise does not make equal rows look
  // mixed.
  for (int r = m_area.firstRow + 1; r <= m_area.lastRow; ++r)
    if (std::abs(s.rowHeight(r) - h) > 1e-9) return Null();
  return _variant_t(h);
}

void Range::PutRowHeight(const _variant_t& height) {
  double h = Double(height, L"The row height");
  if (!(h >= 0 && h <= 409.5)) Fail(L"Unable to set the RowHeight property: heights go from 0 to 409.5.");
  // The loop sets heights row by row, so very tall ranges are refused before anything is changed.
  if (m_area.rows() > 65536) Fail(L"Too many rows to set at once.");
  kxp::xlsx::Sheet& s = sheet();
  for (int r = m_area.firstRow; r <= m_area.lastRow; ++r) s.setRowHeight(r, h);
  m_book->saved = false;
}

_variant_t Range::AutoFit() {
  kxp::xlsx::Sheet& s = sheet();
  // Full height is tested first, so on the whole sheet the columns are fitted, not the rows. Any
  // other area that spans neither direction fully is an error.
  if (m_area.firstRow == 1 && m_area.lastRow == kMaxRows)
    s.autoFitColumns(m_area.firstColumn, m_area.lastColumn);
  else if (m_area.firstColumn == 1 && m_area.lastColumn == kMaxColumns)
    s.autoFitRows(m_area.firstRow, m_area.lastRow);
  else
    Fail(L"AutoFit method of Range class failed: it fits whole columns or whole rows.");
  m_book->saved = false;
  return _variant_t(true);
}

// ---------------------------------------------------------------- font

void* Font::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Font*>(this);
  return ComObject::queryInterface(riid);
}

// Reads through the range's commonStyle, so mixed sizes give Null().
_variant_t Font::GetSize() {
  return m_range->commonStyle([](const CellStyle& s) { return _variant_t(s.fontSize); });
}

// Sizes from 1 to 409 are taken, fractions included; the check runs before any style is changed.
void Font::PutSize(const _variant_t& size) {
  double v = Double(size, L"The font size");
  if (!(v >= 1 && v <= 409)) Fail(L"Unable to set the Size property: sizes go from 1 to 409.");
  m_range->forEachStyle([&](CellStyle& s) { s.fontSize = v; });
}

_variant_t Font::GetBold() {
  return m_range->commonStyle([](const CellStyle& s) { return _variant_t(s.bold); });
}

void Font::PutBold(const _variant_t& bold) {
  bool b = Flag(bold);
  m_range->forEachStyle([&](CellStyle& s) { s.bold = b; });
}

// ---------------------------------------------------------------- sort

void* Sort::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Sort*>(this);
  return ComObject::queryInterface(riid);
}

SortFieldsPtr Sort::GetSortFields() {
  SheetOf(*m_app, m_book, m_sheetId);
  return SortFieldsPtr(new SortFields(m_app, m_book, m_sheetId));
}

// Only the area is copied into the book's settings, so the range object may be released
// afterwards. The area is not adjusted if sheet contents move later.
void Sort::SetRange(Range* range) {
  SheetOf(*m_app, m_book, m_sheetId);
  if (!range || range->book() != m_book.get() || range->sheetId() != m_sheetId)
    Fail(L"The sort range must be a range of this sheet.");
  m_book->sorts[m_sheetId].range = range->area();
}

RangePtr Sort::GetRng() {
  SheetOf(*m_app, m_book, m_sheetId);
  // Indexing creates default settings for a sheet that has none yet, so a first read sees no
  // range, no keys and xlNo as header.
  const auto& st = m_book->sorts[m_sheetId];
  if (!st.range) return nullptr;
  return RangePtr(new Range(m_app, m_book, m_sheetId, *st.range));
}

XlYesNoGuess Sort::GetHeader() { return (SheetOf(*m_app, m_book, m_sheetId), m_book->sorts[m_sheetId].header); }

void Sort::PutHeader(XlYesNoGuess header) {
  SheetOf(*m_app, m_book, m_sheetId);
  if (header != xlGuess && header != xlYes && header != xlNo) Fail(L"Unknown header setting.");
  m_book->sorts[m_sheetId].header = header;
}

VARIANT_BOOL Sort::GetMatchCase() {
  return (SheetOf(*m_app, m_book, m_sheetId), m_book->sorts[m_sheetId].matchCase) ? VARIANT_TRUE : VARIANT_FALSE;
}

// Only false is accepted, so the stored flag stays false.
void Sort::PutMatchCase(VARIANT_BOOL matchCase) {
  SheetOf(*m_app, m_book, m_sheetId);
  if (matchCase) Fail(L"Sorting that tells letter case apart is not supported.");
  m_book->sorts[m_sheetId].matchCase = false;
}

XlSortOrientation Sort::GetOrientation() { return xlSortColumns; }

// Accepts the one supported direction and stores nothing, which is why GetOrientation can return a
// constant.
void Sort::PutOrientation(XlSortOrientation orientation) {
  if (orientation != xlSortColumns) Fail(L"Only rows are sorted (xlSortColumns).");
}

// Needs SetRange and at least one SortFields::Add beforehand. The settings stay in the book after
// sorting, so a caller who wants other keys must clear the old ones.
void Sort::Apply() {
  kxp::xlsx::Sheet& s = SheetOf(*m_app, m_book, m_sheetId);
  auto& st = m_book->sorts[m_sheetId];
  if (!st.range) Fail(L"The sort reference is not valid: no range was set.");
  if (st.keys.empty()) Fail(L"The sort reference is not valid: no sort field was added.");
  CellRange range = *st.range;
  // Whole columns or rows sort the part of the sheet that is used.
  CellRange used = s.usedRange();
  // If rows 1 to 50 are used, a whole column sorts as rows 1 to 50. The max keeps the end from
  // falling before the start when the range begins below the used part.
  if (range.lastRow == kMaxRows) range.lastRow = std::max(range.firstRow, used.lastRow);
  if (range.lastColumn == kMaxColumns) range.lastColumn = std::max(range.firstColumn, used.lastColumn);
  bool header = st.header == xlYes;
  // Guessing needs a second row to compare with, so a single row is treated as data.
  if (st.header == xlGuess && range.rows() > 1) {
    // A first row of texts over a key of another kind is taken as a header.
    bool texts = true, other = false;
    for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
      const Cell* top = s.find(range.firstRow, c);
      // Blank cells in the top row do not speak against a header; only a number or truth value
      // does.
      if (top && top->hasValue() && top->kind != CellKind::Text) texts = false;
    }
    for (const auto& k : st.keys) {
      const Cell* second = s.find(range.firstRow + 1, k.column);
      if (second && second->hasValue() && second->kind != CellKind::Text) other = true;
    }
    // With "Name" and "Amount" above "Ann" and 12, a key on the second column gives a header. With
    // a key on the first column both rows hold text, so the top row is sorted as data.
    header = texts && other;
  }
  std::wstring error;
  if (!s.sortRows(range, st.keys, header, error)) Fail(error);
  m_book->saved = false;
}

void* SortFields::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<SortFields*>(this);
  return ComObject::queryInterface(riid);
}

// Keys add up in call order in the book's settings, and the returned SortField only describes the
// new one. Of the key range just the first column counts, as a sheet column: a key of C2:D9 sorts
// by column 3.
SortFieldPtr SortFields::Add(Range* key, const _variant_t& sortOn, const _variant_t& order, const _variant_t&,
                             const _variant_t&) {
  SheetOf(*m_app, m_book, m_sheetId);
  if (!key || key->book() != m_book.get() || key->sheetId() != m_sheetId)
    Fail(L"The sort key must be a range of this sheet.");
  if (!kxp::IsMissing(sortOn) && Long(sortOn, L"SortOn") != xlSortOnValues) Fail(L"Only sorting on values is supported.");
  long o = kxp::IsMissing(order) ? static_cast<long>(xlAscending) : Long(order, L"The order");
  if (o != xlAscending && o != xlDescending) Fail(L"The order is xlAscending or xlDescending.");
  m_book->sorts[m_sheetId].keys.push_back({key->area().firstColumn, o == xlDescending});
  return SortFieldPtr(new SortField(key->area().firstColumn, static_cast<XlSortOrder>(o)));
}

// Removes the keys only; the range and header setting remain for the next sort.
void SortFields::Clear() {
  SheetOf(*m_app, m_book, m_sheetId);
  m_book->sorts[m_sheetId].keys.clear();
}

long SortFields::GetCount() {
  SheetOf(*m_app, m_book, m_sheetId);
  return static_cast<long>(m_book->sorts[m_sheetId].keys.size());
}

void* SortField::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<SortField*>(this);
  return ComObject::queryInterface(riid);
}

namespace kxp::factories {
ComObject* NewExcelApplication() { return new _Application(); }
}  // namespace kxp::factories
