// The SQLite side of database access: open databases, prepared statements,
// recordset rows and the parsed filter, sort and search expressions.
#pragma once

#include <com/Ado.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kxp::ado {

struct Database {
  sqlite3* db = nullptr;
  std::wstring path;
  long lockDelay = 0;
  long lockRetry = 0;
  bool readOnly = false;
  bool inTransaction = false;

  ~Database();
  void close();
  void applyBusyTimeout();
  // The open handle; adErrObjectClosed when closed.
  sqlite3* handle() const;
  // Raises the provider error with SQLite's message.
  [[noreturn]] void fail(const std::wstring& what) const;
};

// Opens an existing SQLite file (never creates one) with the defensive
// settings; `guard` refuses ATTACH and DETACH.
sqlite3* OpenSqlite(const std::wstring& path, bool readOnly, bool guard);
std::string NativeDbPath(const std::wstring& path);

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(Statement&& o) noexcept : stmt(o.stmt) { o.stmt = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(stmt, o.stmt);
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();
};

// Prepares exactly one statement; more than one is refused.
Statement Prepare(const Database& db, const std::wstring& text);
void Bind(const Database& db, sqlite3_stmt* stmt, int index, const VARIANT& value);
std::string QuoteIdentifier(const std::string& name);
ADODB::DataTypeEnum TypeFromDeclaration(const char* decl);
ADODB::DataTypeEnum TypeFromStorage(int storage);
_variant_t ColumnValue(sqlite3_stmt* stmt, int i, ADODB::DataTypeEnum type);
_variant_t BytesVariant(const void* data, std::size_t n);
std::vector<unsigned char> ArrayBytes(const VARIANT& v);

// ---------------------------------------------------------------- expressions

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct Expr {
  enum Kind { Leaf, And, Or } kind = Leaf;
  int field = -1;
  Op op = Op::Eq;
  _variant_t value;  // VT_NULL for NULL
  std::unique_ptr<Expr> a, b;
};

struct Column {
  std::wstring name;
  ADODB::DataTypeEnum type = ADODB::adVariant;
};

// Parses a filter ("a = 'x' AND (b > 2 OR c LIKE 'p*')"), a single clause
// (Find), or a sort list ("a DESC, b"); columns are looked up by name.
// Raises adErrInvalidArgument for anything else, adErrItemNotFound for an
// unknown column.
std::unique_ptr<Expr> ParseFilter(const std::wstring& text, const std::vector<Column>& columns, bool singleClause);
std::vector<std::pair<int, bool>> ParseSort(const std::wstring& text, const std::vector<Column>& columns);
bool Evaluate(const Expr& e, const std::vector<_variant_t>& row);
// Order of two field values: nulls first, numbers by value, others as
// texts without regard to case.
int CompareValues(const VARIANT& a, const VARIANT& b);

// ---------------------------------------------------------------- recordsets

struct Row {
  long long rowid = 0;
  std::vector<_variant_t> values;
  bool deleted = false;
};

struct RecordsetState {
  std::shared_ptr<Database> db;
  std::wstring source;
  std::string table;  // the source table (UTF-8) when rows come from one
  bool hasRowid = false;
  bool updatable = false;
  ADODB::CursorTypeEnum cursorType = ADODB::adOpenStatic;
  ADODB::LockTypeEnum lockType = ADODB::adLockReadOnly;
  std::vector<Column> columns;
  std::vector<Row> rows;
  std::vector<std::size_t> view;  // visible rows in order
  long pos = 0;                   // index into view; -1 BOF, view.size() EOF
  std::wstring filterText;
  std::unique_ptr<Expr> filter;
  std::wstring sortText;
  std::vector<std::pair<int, bool>> sortKeys;  // column, descending
  std::wstring indexName;
  std::vector<int> indexColumns;
  ADODB::EditModeEnum editMode = ADODB::adEditNone;
  std::vector<_variant_t> pending;
  std::vector<bool> changed;
  std::vector<long> chunkOffset;

  bool atEnd() const { return pos >= static_cast<long>(view.size()); }
  bool atStart() const { return pos < 0 || view.empty(); }
  // The current row (adErrNoCurrentRecord when there is none).
  Row& current();
  void rebuildView();
  void requireUpdatable() const;
  // Writes pending changes (Update); nothing when none.
  void flush();
  void cancel();
  long long insertPending();
  void reloadRow(Row& row);
};

std::shared_ptr<RecordsetState> OpenTable(const std::shared_ptr<Database>& db, const std::wstring& table,
                                          ADODB::LockTypeEnum lock, ADODB::CursorTypeEnum cursor);
// Runs a statement with bound values (by position); a statement that returns
// rows gives their read-only state, another null with `changed` set.
std::shared_ptr<RecordsetState> RunStatement(const std::shared_ptr<Database>& db, const std::wstring& text,
                                             const std::vector<std::pair<std::wstring, _variant_t>>& values,
                                             long& changed);
// The actual name of a table or view (letter case ignored); empty when none.
std::string FindTable(const Database& db, const std::wstring& name, bool* isView = nullptr);

}  // namespace kxp::ado
