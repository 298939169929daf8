/*
 * Reads the rows of a SQLite table or statement into memory and serves the recordset, field and
 * command objects from that copy. OpenTable and RunStatement fill a RecordsetState, in which rows
 * holds the data, view lists the visible rows in order and pos is the cursor into view. Setting a
 * field collects changes in pending and changed; flush() writes them to the database and reads the
 * row back. Navigation, filtering, sorting and searching call flush() first, because they may
 * leave the edited record. Recordset and field objects share one state, so a change made through
 * one is seen by the others.
 */
#include <mfc/CString.h>
#include <mfc/Utf16.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "AdoInternal.h"
#include "Internal.h"

using namespace ADODB;
using kxp::ThrowComError;
using kxp::comimpl::Narrow;
using kxp::comimpl::Widen;

namespace kxp::ado {

namespace {

[[noreturn]] void NoCurrent() {
  ThrowComError(adErrNoCurrentRecord,
                L"Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
                L"a current record.");
}

// first skips a leading rowid, which is used internally and is not a field. SQLite reports no
// declared type for a computed column such as a + 1.
std::vector<Column> ReadColumns(sqlite3_stmt* stmt, int first) {
  std::vector<Column> cols;
  for (int i = first; i < sqlite3_column_count(stmt); ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    cols.push_back({Widen(name ? name : ""), TypeFromDeclaration(sqlite3_column_decltype(stmt, i))});
  }
  return cols;
}

// Reads to the end at once, so the statement is no longer needed afterwards and later moves do not
// touch the database. s.columns must be filled before the call, since it decides how many values
// each row gets.
void ReadRows(const Database& db, sqlite3_stmt* stmt, RecordsetState& s, bool withRowid) {
  // With a rowid at result column 0, field c is found at result column c + 1.
  int first = withRowid ? 1 : 0;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) db.fail(L"The rows cannot be read");
    Row row;
    if (withRowid) row.rowid = sqlite3_column_int64(stmt, 0);
    for (std::size_t c = 0; c < s.columns.size(); ++c) {
      int i = static_cast<int>(c) + first;
      // A column without a declared type takes the type of its first value.
      if (s.columns[c].type == adEmpty && sqlite3_column_type(stmt, i) != SQLITE_NULL)
        s.columns[c].type = TypeFromStorage(sqlite3_column_type(stmt, i));
      row.values.push_back(ColumnValue(stmt, i, s.columns[c].type));
    }
    s.rows.push_back(std::move(row));
  }
  // Columns still untyped had no row or nothing but nulls. This has to wait for the last row,
  // because adEmpty is the mark by which the loop above knows that a type is still to be found.
  for (Column& c : s.columns)
    if (c.type == adEmpty) c.type = adVariant;
}

}  // namespace

// Returns the name as the database spells it, and callers build their SQL from that spelling. The
// requested name is bound as a value and never becomes part of the statement. When nothing is
// found, isView is left untouched.
std::string FindTable(const Database& db, const std::wstring& name, bool* isView) {
  Statement s = Prepare(db, L"SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                            L"COLLATE NOCASE");
  Bind(db, s.stmt, 1, _variant_t(name.c_str()));
  if (sqlite3_step(s.stmt) != SQLITE_ROW) return {};
  if (isView) *isView = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1)), "view") == 0;
  return reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
}

// Unspecified lock and cursor types become read-only and forward-only, so a caller must ask for a
// lock type to be able to edit.
std::shared_ptr<RecordsetState> OpenTable(const std::shared_ptr<Database>& db, const std::wstring& table,
                                          LockTypeEnum lock, CursorTypeEnum cursor) {
  bool isView = false;
  std::string name = FindTable(*db, table, &isView);
  if (name.empty()) ThrowComError(adErrProvider, L"The table or view \"" + table + L"\" does not exist.");
  auto s = std::make_shared<RecordsetState>();
  s->db = db;
  s->source = table;
  s->table = name;
  s->lockType = lock == adLockUnspecified ? adLockReadOnly : lock;
  s->cursorType = cursor == adOpenUnspecified ? adOpenForwardOnly : cursor;
  std::string q = QuoteIdentifier(name);
  sqlite3_stmt* raw = nullptr;
  std::string withRowid = "SELECT rowid, * FROM " + q;
  // Preparing the statement is the test for a rowid: a WITHOUT ROWID table normally makes it fail,
  // and the plain SELECT below is used instead. Views are never asked. In both cases raw is null,
  // and finalizing null does nothing.
  s->hasRowid = !isView && sqlite3_prepare_v2(db->handle(), withRowid.c_str(), -1, &raw, nullptr) == SQLITE_OK;
  Statement st;
  if (s->hasRowid) {
    st.stmt = raw;
  } else {
    sqlite3_finalize(raw);
    st = Prepare(*db, Widen("SELECT * FROM " + q));
  }
  s->columns = ReadColumns(st.stmt, s->hasRowid ? 1 : 0);
  ReadRows(*db, st.stmt, *s, s->hasRowid);
  // UPDATE and DELETE find their record by rowid, so without one the rows can only be read.
  s->updatable = s->hasRowid && s->lockType != adLockReadOnly && !db->readOnly;
  s->rebuildView();
  return s;
}

// Binds the values, then either runs an action statement to its end or reads the rows it returns.
std::shared_ptr<RecordsetState> RunStatement(const std::shared_ptr<Database>& db, const std::wstring& text,
                                             const std::vector<std::pair<std::wstring, _variant_t>>& values,
                                             long& changed) {
  Statement st = Prepare(*db, text);
  int count = sqlite3_bind_parameter_count(st.stmt);
  std::size_t positional = 0;
  for (int i = 1; i <= count; ++i) {
    const char* pname = sqlite3_bind_parameter_name(st.stmt, i);
    const _variant_t* value = nullptr;
    // SQLite gives a plain "?" no name and a numbered one such as ?2 a name starting with "?";
    // both are served by position below. For the others the prefix is cut off on both sides, so a
    // parameter called @id or id fits the placeholder :id. The loop does not stop at a match, so
    // the last of several equal names wins.
    if (pname && pname[0] != '?') {
      std::wstring wanted = Widen(pname + 1);
      for (const auto& v : values)
        if (!v.first.empty() && CString(v.first.c_str()).TrimLeft(L"@:$").CompareNoCase(wanted.c_str()) == 0)
          value = &v.second;
    }
    if (!value) {
      // Named placeholders without a parameter of that name, and "?", take
      // the parameters in order.
      if (positional >= values.size())
        ThrowComError(adErrInvalidArgument, L"No value given for one or more required parameters.");
      value = &values[positional++].second;
    }
    Bind(*db, st.stmt, i, *value);
  }
  // No result columns means an action statement. An INSERT with a RETURNING clause does have
  // columns and is read as rows.
  if (sqlite3_column_count(st.stmt) == 0) {
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) db->fail(L"The statement failed");
    changed = sqlite3_changes(db->handle());
    return nullptr;
  }
  // table stays empty and updatable false, which is how later calls tell this state from a table:
  // edits and indexes are refused, and Requery runs the source text again.
  auto s = std::make_shared<RecordsetState>();
  s->db = db;
  s->source = text;
  s->columns = ReadColumns(st.stmt, 0);
  ReadRows(*db, st.stmt, *s, false);
  // For a statement that returns rows, -1 is reported in place of a count of changed records.
  changed = -1;
  s->rebuildView();
  return s;
}

// Goes from pos through view to the row. A deleted record stays in view until the next rebuild, so
// the cursor can stand on one; that raises the same error as BOF or EOF. The reference points into
// rows and is lost when a row is appended there.
Row& RecordsetState::current() {
  if (pos < 0 || atEnd()) NoCurrent();
  Row& r = rows[view[static_cast<std::size_t>(pos)]];
  if (r.deleted) NoCurrent();
  return r;
}

// Lists the rows that are not deleted and pass the filter, orders them and puts the cursor on the
// first. Call it after a change to rows, filter, sortKeys or indexColumns, and flush first,
// because pos no longer refers to the same record afterwards.
void RecordsetState::rebuildView() {
  view.clear();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].deleted && (!filter || Evaluate(*filter, rows[i].values))) view.push_back(i);
  // A sort order set by the user takes precedence; the index columns, ascending, apply only when
  // there is none.
  std::vector<std::pair<int, bool>> keys = sortKeys;
  if (keys.empty())
    for (int c : indexColumns) keys.emplace_back(c, false);
  if (!keys.empty()) {
    // Rows with equal keys keep the order in which they were read. A descending key turns its own
    // comparison round but leaves the order of such ties alone.
    std::stable_sort(view.begin(), view.end(), [&](std::size_t a, std::size_t b) {
      for (const auto& [col, desc] : keys) {
        int c = CompareValues(rows[a].values[static_cast<std::size_t>(col)], rows[b].values[static_cast<std::size_t>(col)]);
        if (c != 0) return desc ? c > 0 : c < 0;
      }
      return false;
    });
  }
  // With an empty view, position 0 is both start and end, so BOF and EOF are both true.
  pos = 0;
}

void RecordsetState::requireUpdatable() const {
  if (!updatable)
    ThrowComError(adErrFeatureNotAvailable,
                  L"The recordset cannot be updated (it is read-only, or not the rows of one table).");
  // Called only for the error it raises when the database is closed.
  db->handle();
}

// Picks up what the database actually stored, such as defaults of columns that were not set and
// converted values. row.values must already have one entry per column. When no row comes back, the
// record is marked as deleted.
void RecordsetState::reloadRow(Row& row) {
  Statement st = Prepare(*db, Widen("SELECT * FROM " + QuoteIdentifier(table) + " WHERE rowid = ?1"));
  Bind(*db, st.stmt, 1, _variant_t(static_cast<long long>(row.rowid)));
  if (sqlite3_step(st.stmt) != SQLITE_ROW) {
    row.deleted = true;
    return;
  }
  for (std::size_t c = 0; c < columns.size(); ++c) row.values[c] = ColumnValue(st.stmt, static_cast<int>(c), columns[c].type);
}

// Names only the changed columns, so the others get their defaults. If the first and third of
// columns a, b, c are changed, set is {0, 2} and the statement reads INSERT INTO t (a, c) VALUES
// (?1, ?2), with pending[0] and pending[2] bound.
long long RecordsetState::insertPending() {
  std::string names, marks;
  std::vector<std::size_t> set;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (!changed[c]) continue;
    if (!names.empty()) names += ", ", marks += ", ";
    names += QuoteIdentifier(Narrow(columns[c].name));
    marks += "?" + std::to_string(set.size() + 1);
    set.push_back(c);
  }
  std::string sql = "INSERT INTO " + QuoteIdentifier(table) +
                    (set.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
  Statement st = Prepare(*db, Widen(sql));
  for (std::size_t k = 0; k < set.size(); ++k) Bind(*db, st.stmt, static_cast<int>(k + 1), pending[set[k]]);
  if (sqlite3_step(st.stmt) != SQLITE_DONE) db->fail(L"The record cannot be added");
  return sqlite3_last_insert_rowid(db->handle());
}

// Does nothing unless an edit is open. If writing fails, the error leaves before cancel(), so the
// edit mode and the entered values remain and the caller can correct them or cancel.
void RecordsetState::flush() {
  if (editMode == adEditNone) return;
  requireUpdatable();
  if (editMode == adEditAdd) {
    Row row;
    row.rowid = insertPending();
    row.values.resize(columns.size());
    reloadRow(row);
    rows.push_back(std::move(row));
    // The new record goes to the end of the view and becomes current, whatever the filter and sort
    // say; the next rebuildView() puts it in its place or hides it.
    view.push_back(rows.size() - 1);
    pos = static_cast<long>(view.size()) - 1;
  } else {
    Row& row = current();
    std::string sets;
    std::vector<std::size_t> set;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (!changed[c]) continue;
      if (!sets.empty()) sets += ", ";
      sets += QuoteIdentifier(Narrow(columns[c].name)) + " = ?" + std::to_string(set.size() + 1);
      set.push_back(c);
    }
    // An edit in which no field was set ends without a statement.
    if (!set.empty()) {
      // The rowid takes the number after the last value: with two changed fields the statement
      // ends in SET a = ?1, c = ?2 WHERE rowid = ?3.
      Statement st = Prepare(*db, Widen("UPDATE " + QuoteIdentifier(table) + " SET " + sets + " WHERE rowid = ?" +
                                         std::to_string(set.size() + 1)));
      for (std::size_t k = 0; k < set.size(); ++k) Bind(*db, st.stmt, static_cast<int>(k + 1), pending[set[k]]);
      Bind(*db, st.stmt, static_cast<int>(set.size() + 1), _variant_t(static_cast<long long>(row.rowid)));
      if (sqlite3_step(st.stmt) != SQLITE_DONE) db->fail(L"The record cannot be changed");
      // The view is not rebuilt, so a changed record keeps its position even if its sort value is
      // now different.
      reloadRow(row);
    }
  }
  cancel();
}

// Used both to drop an edit and to finish a written one. changed is empty afterwards, so editMode
// must be checked before changed is indexed.
void RecordsetState::cancel() {
  editMode = adEditNone;
  pending.clear();
  changed.clear();
}

}  // namespace kxp::ado

using kxp::ado::RecordsetState;

// ---------------------------------------------------------------- fields

void* Field::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Field*>(this);
  return ComObject::queryInterface(riid);
}

namespace {

RecordsetState& Live(const std::shared_ptr<RecordsetState>& rs) {
  if (!rs) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the object is closed.");
  return *rs;
}

// The value of field i of the current record, pending changes included.
_variant_t CurrentValue(RecordsetState& s, std::size_t i) {
  if (s.editMode != adEditNone && s.changed[i]) return s.pending[i];
  // A new record has no row yet, so a field that was not set reads as null and the cursor must not
  // be consulted.
  if (s.editMode == adEditAdd) {
    _variant_t v;
    v.vt = VT_NULL;
    return v;
  }
  return s.current().values[i];
}

// Opens an edit on the current record, or goes on with an open one. During AddNew it returns
// early, which keeps the values already entered and avoids asking for a current record.
void BeginEdit(RecordsetState& s) {
  s.requireUpdatable();
  if (s.editMode != adEditNone) return;
  // Only the check matters here: without a current record the edit must not start.
  s.current();
  s.editMode = adEditInProgress;
  s.pending.assign(s.columns.size(), _variant_t());
  s.changed.assign(s.columns.size(), false);
}

}  // namespace

_bstr_t Field::GetName() { return _bstr_t(Live(m_rs).columns.at(static_cast<std::size_t>(m_index)).name.c_str()); }
DataTypeEnum Field::GetType() { return Live(m_rs).columns.at(static_cast<std::size_t>(m_index)).type; }

long Field::GetDefinedSize() {
  switch (GetType()) {
    case adBoolean: return 2;
    case adInteger: return 4;
    case adBigInt:
    case adDouble:
    case adDate:
    case adCurrency: return 8;
    case adVarWChar: return 255;
    default: return 0x7FFFFFFF;
  }
}

// Null gives -1. Text is measured in bytes, so "abc" gives 6, and a binary value gives its number
// of bytes. Other values report the fixed size of their type.
long Field::GetActualSize() {
  _variant_t v = GetValue();
  if (v.vt == VT_NULL) return -1;
  if (v.vt == (VT_ARRAY | VT_UI1)) return static_cast<long>(kxp::ado::ArrayBytes(v).size());
  if (v.vt == VT_BSTR) return static_cast<long>(SysStringByteLen(v.bstrVal));
  return GetDefinedSize();
}

_variant_t Field::GetValue() { return CurrentValue(Live(m_rs), static_cast<std::size_t>(m_index)); }

// Nothing is written yet; the value waits in pending until flush().
void Field::PutValue(const _variant_t& value) {
  RecordsetState& s = Live(m_rs);
  BeginEdit(s);
  s.pending[static_cast<std::size_t>(m_index)] = value;
  s.changed[static_cast<std::size_t>(m_index)] = true;
}

// The data is converted before BeginEdit, so an unsuitable argument does not leave an edit open.
void Field::AppendChunk(const _variant_t& data) {
  RecordsetState& s = Live(m_rs);
  std::vector<unsigned char> add;
  if (data.vt == (VT_ARRAY | VT_UI1) || data.vt == (VT_ARRAY | VT_I1)) {
    add = kxp::ado::ArrayBytes(data);
  } else if (data.vt == VT_BSTR) {
    std::vector<std::uint8_t> b = kxp::WideToUtf16LE(data.bstrVal ? data.bstrVal : L"");
    add.assign(b.begin(), b.end());
  } else {
    ThrowComError(adErrInvalidArgument, L"AppendChunk takes a byte array.");
  }
  BeginEdit(s);
  std::size_t i = static_cast<std::size_t>(m_index);
  std::vector<unsigned char> bytes;
  // The first chunk of an edit replaces the stored value, because only pending data is extended.
  // Chunks of 3 and 2 bytes within one edit give a value of 5 bytes.
  if (s.changed[i]) bytes = kxp::ado::ArrayBytes(s.pending[i]);
  bytes.insert(bytes.end(), add.begin(), add.end());
  s.pending[i] = kxp::ado::BytesVariant(bytes.data(), bytes.size());
  s.changed[i] = true;
}

// Each call goes on where the last one for this field stopped. A value of 10 bytes read with
// length 4 gives 4, 4 and 2 bytes, then null. An empty value gives null at once.
_variant_t Field::GetChunk(long length) {
  RecordsetState& s = Live(m_rs);
  if (length < 0) ThrowComError(adErrInvalidArgument, L"The chunk length is negative.");
  _variant_t v = GetValue();
  std::vector<unsigned char> bytes;
  if (v.vt == VT_BSTR) {
    std::vector<std::uint8_t> b = kxp::WideToUtf16LE(v.bstrVal ? v.bstrVal : L"");
    bytes.assign(b.begin(), b.end());
  } else {
    bytes = kxp::ado::ArrayBytes(v);
  }
  // The offsets are created on first use and again after a move such as MoveNext has cleared them,
  // so reading the next record starts at its first byte.
  if (s.chunkOffset.size() != s.columns.size()) s.chunkOffset.assign(s.columns.size(), 0);
  long& at = s.chunkOffset[static_cast<std::size_t>(m_index)];
  if (static_cast<std::size_t>(at) >= bytes.size()) {
    _variant_t n;
    n.vt = VT_NULL;
    return n;
  }
  std::size_t take = std::min(bytes.size() - static_cast<std::size_t>(at), static_cast<std::size_t>(length));
  _variant_t out = kxp::ado::BytesVariant(bytes.data() + at, take);
  at += static_cast<long>(take);
  return out;
}

void* Fields::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Fields*>(this);
  return ComObject::queryInterface(riid);
}

long Fields::GetCount() { return static_cast<long>(Live(m_rs).columns.size()); }

// A text index is looked up by name without case; anything else is converted to a zero-based
// number. Each call makes a new Field that refers to the shared state and a column position, not
// to a particular record, so it follows the cursor.
FieldPtr Fields::GetItem(const _variant_t& index) {
  RecordsetState& s = Live(m_rs);
  if (index.vt == VT_BSTR) {
    for (std::size_t i = 0; i < s.columns.size(); ++i)
      if (CString(s.columns[i].name.c_str()).CompareNoCase(index.bstrVal ? index.bstrVal : L"") == 0)
        return FieldPtr(new Field(m_rs, static_cast<long>(i)));
    ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection: field \"" +
                                         std::wstring(index.bstrVal ? index.bstrVal : L"") + L"\".");
  }
  _variant_t i(index);
  i.ChangeType(VT_I4);
  if (i.lVal < 0 || i.lVal >= static_cast<long>(s.columns.size()))
    ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection: field " + std::to_wstring(i.lVal) + L".");
  return FieldPtr(new Field(m_rs, i.lVal));
}

// ---------------------------------------------------------------- recordset

_Recordset::_Recordset() = default;
_Recordset::~_Recordset() = default;

void* _Recordset::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Recordset*>(this);
  return ComObject::queryInterface(riid);
}

// The state may be null: _Command::Execute attaches one after an action statement, and the
// recordset then reports itself as closed.
void _Recordset::attach(std::shared_ptr<RecordsetState> state, _ConnectionPtr connection) {
  m_state = std::move(state);
  m_connection = std::move(connection);
}

RecordsetState& _Recordset::open() const {
  if (!m_state) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the object is closed.");
  return *m_state;
}

long _Recordset::GetState() const { return m_state ? adStateOpen : adStateClosed; }

void _Recordset::Open(const _variant_t& source, const _variant_t& activeConnection, CursorTypeEnum cursorType,
                      LockTypeEnum lockType, long options) {
  if (m_state) ThrowComError(adErrObjectOpen, L"Operation is not allowed when the object is open.");
  _ConnectionPtr connection;
  // An object passed in is shared with the caller, while a text opens a new connection for this
  // recordset. Without either, the connection of an earlier Open or attach is used again.
  if (activeConnection.vt == VT_DISPATCH || activeConnection.vt == VT_UNKNOWN) {
    connection = _ConnectionPtr(activeConnection);
  } else if (activeConnection.vt == VT_BSTR) {
    connection = _ConnectionPtr(new _Connection());
    connection->Open(_bstr_t(activeConnection.bstrVal));
  } else if (m_connection) {
    connection = m_connection;
  }
  if (!connection || connection->GetState() != adStateOpen)
    ThrowComError(adErrInvalidConnection, L"The connection cannot be used to perform this operation: it is closed or missing.");
  std::wstring text = kxp::comimpl::VariantText(source);
  if (text.empty()) ThrowComError(adErrInvalidArgument, L"The recordset source is empty.");
  // Keeps the command type and drops the other flags that options may carry.
  long type = options == adCmdUnspecified ? static_cast<long>(adCmdUnknown) : (options & 0x30F);
  bool table = type == adCmdTable || type == adCmdTableDirect;
  // With no command type given, the source is first looked up as a table or view name; if there is
  // none, it is run as a statement. So "Customers" opens the table and "SELECT ..." goes to
  // RunStatement.
  if (type == adCmdUnknown || type == adCmdUnspecified) table = !kxp::ado::FindTable(*connection->database(), text).empty();
  std::shared_ptr<RecordsetState> state;
  if (table) {
    state = kxp::ado::OpenTable(connection->database(), text, lockType, cursorType);
  } else {
    long changed = 0;
    state = kxp::ado::RunStatement(connection->database(), text, {}, changed);
    if (!state) {  // an action statement: done, nothing to hold open
      // The recordset stays closed but remembers the connection, so a following Open can leave it
      // out.
      m_connection = connection;
      return;
    }
    // Recorded so that the getters answer as asked. The rows of a statement stay read-only
    // whatever the lock type, because updatable is not set.
    state->lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    state->cursorType = cursorType == adOpenUnspecified ? adOpenForwardOnly : cursorType;
  }
  attach(state, connection);
}

void _Recordset::Close() {
  if (!m_state) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the object is closed.");
  // m_connection is kept, so the recordset can be opened again without naming a connection.
  m_state.reset();
}

// open() is evaluated first, only to raise the error on a closed recordset; the comma expression
// then passes on the shared state.
FieldsPtr _Recordset::GetFields() { return FieldsPtr(new Fields((open(), m_state))); }

long _Recordset::GetRecordCount() {
  RecordsetState& s = open();
  long n = 0;
  // Records deleted since the last rebuild are still listed in view and must not be counted. Rows
  // hidden by the filter are not in view at all.
  for (std::size_t i : s.view) n += s.rows[i].deleted ? 0 : 1;
  return n;
}

VARIANT_BOOL _Recordset::GetadoEOF() {
  RecordsetState& s = open();
  // While a new record is being added, neither EOF nor BOF is true, even if the recordset has no
  // rows yet.
  return s.editMode != adEditAdd && s.atEnd() ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL _Recordset::GetBOF() {
  RecordsetState& s = open();
  return s.editMode != adEditAdd && s.atStart() ? VARIANT_TRUE : VARIANT_FALSE;
}

// The pending edit is written before the cursor moves; if that fails, the cursor stays where it
// is. On an empty recordset this is no error, unlike MoveLast.
void _Recordset::MoveFirst() {
  RecordsetState& s = open();
  s.flush();
  s.pos = 0;
  s.chunkOffset.clear();
}

void _Recordset::MoveLast() {
  RecordsetState& s = open();
  s.flush();
  if (s.view.empty()) ThrowComError(adErrNoCurrentRecord, L"The recordset has no records.");
  s.pos = static_cast<long>(s.view.size()) - 1;
  s.chunkOffset.clear();
}

void _Recordset::MoveNext() {
  RecordsetState& s = open();
  // The flush has to come before the test for the end. Saving a new record makes it the last one
  // and current, so the step then leads from there to EOF.
  s.flush();
  if (s.atEnd()) ThrowComError(adErrNoCurrentRecord, L"Either BOF or EOF is True.");
  ++s.pos;
  s.chunkOffset.clear();
}

// From the first record this goes to -1, which is BOF; a further call raises the error.
void _Recordset::MovePrevious() {
  RecordsetState& s = open();
  s.flush();
  if (s.pos < 0) ThrowComError(adErrNoCurrentRecord, L"Either BOF or EOF is True.");
  --s.pos;
  s.chunkOffset.clear();
}

void _Recordset::Move(long numRecords, const _variant_t&) {
  RecordsetState& s = open();
  s.flush();
  long target = s.pos + numRecords;
  // A target outside the rows stops at BOF or EOF instead of failing. With 5 rows and pos 3,
  // moving by 4 gives 5 (EOF), and moving by -9 gives -1 (BOF).
  s.pos = std::clamp<long>(target, -1, static_cast<long>(s.view.size()));
  s.chunkOffset.clear();
}

void _Recordset::AddNew(const _variant_t& fieldList, const _variant_t& values) {
  RecordsetState& s = open();
  // Saves an edit that is still open before the buffers are reused. It must come before editMode
  // is set, because flush() ends by clearing it.
  s.flush();
  s.requireUpdatable();
  s.editMode = adEditAdd;
  s.pending.assign(s.columns.size(), _variant_t());
  s.changed.assign(s.columns.size(), false);
  // With a field list the record is filled and written at once; otherwise it stays open until
  // Update or a move.
  if (!kxp::IsMissing(fieldList)) Update(fieldList, values);
}

void _Recordset::Update(const _variant_t& fields, const _variant_t& values) {
  RecordsetState& s = open();
  if (!kxp::IsMissing(fields)) {
    FieldsPtr f = GetFields();
    if (fields.vt & VT_ARRAY) {
      LONG lo = 0, hi = -1, vlo = 0, vhi = -1;
      SafeArrayGetLBound(fields.parray, 1, &lo);
      SafeArrayGetUBound(fields.parray, 1, &hi);
      if (!(values.vt & VT_ARRAY)) ThrowComError(adErrInvalidArgument, L"Field names and values do not match.");
      SafeArrayGetLBound(values.parray, 1, &vlo);
      SafeArrayGetUBound(values.parray, 1, &vhi);
      // Only the lengths must agree, not the lower bounds: names at 1 to 2 pair with values at 0
      // to 1, because both are read at their own lower bound plus k.
      if (hi - lo != vhi - vlo) ThrowComError(adErrInvalidArgument, L"Field names and values do not match.");
      for (LONG k = 0; k <= hi - lo; ++k) {
        _variant_t name, value;
        LONG a = lo + k, b = vlo + k;
        SafeArrayGetElement(fields.parray, &a, &name);
        SafeArrayGetElement(values.parray, &b, &value);
        f->GetItem(name)->PutValue(value);
      }
    } else {
      f->GetItem(fields)->PutValue(values);
    }
  }
  s.flush();
}

// There is one edit buffer per recordset, so the batch is at most the record being edited.
void _Recordset::UpdateBatch(AffectEnum) { open().flush(); }
void _Recordset::CancelUpdate() { open().cancel(); }
EditModeEnum _Recordset::GetEditMode() { return open().editMode; }

void _Recordset::Delete(AffectEnum affectRecords) {
  RecordsetState& s = open();
  // A record being added is not in the database yet, so dropping the buffers is all there is to
  // do.
  if (s.editMode == adEditAdd) {
    s.cancel();
    return;
  }
  s.requireUpdatable();
  s.cancel();
  std::vector<std::size_t> targets;
  if (affectRecords == adAffectCurrent) {
    s.current();
    targets.push_back(s.view[static_cast<std::size_t>(s.pos)]);
  } else if (affectRecords == adAffectGroup || affectRecords == adAffectAll) {
    // A group is the rows of the current view; all means every row read, including those the
    // filter hides. Rows deleted earlier are left out.
    for (std::size_t i : (affectRecords == adAffectGroup ? s.view : [&] {
           std::vector<std::size_t> all(s.rows.size());
           std::iota(all.begin(), all.end(), std::size_t(0));
           return all;
         }()))
      if (!s.rows[i].deleted) targets.push_back(i);
  } else {
    ThrowComError(adErrInvalidArgument, L"Unknown records to delete.");
  }
  kxp::ado::Statement st = kxp::ado::Prepare(
      *s.db, Widen("DELETE FROM " + kxp::ado::QuoteIdentifier(s.table) + " WHERE rowid = ?1"));
  // SQLite does not nest BEGIN, so a transaction is started here only if none is open on the
  // connection. A single statement needs none, being atomic by itself.
  bool own = !s.db->inTransaction && targets.size() > 1;
  if (own) sqlite3_exec(s.db->handle(), "BEGIN", nullptr, nullptr, nullptr);
  for (std::size_t i : targets) {
    // The statement is reused for each record, and SQLite refuses new bindings on one that has
    // been stepped until it is reset.
    sqlite3_reset(st.stmt);
    kxp::ado::Bind(*s.db, st.stmt, 1, _variant_t(static_cast<long long>(s.rows[i].rowid)));
    if (sqlite3_step(st.stmt) != SQLITE_DONE) {
      if (own) sqlite3_exec(s.db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
      s.db->fail(L"The record cannot be deleted");
    }
  }
  if (own) sqlite3_exec(s.db->handle(), "COMMIT", nullptr, nullptr, nullptr);
  // Rows are marked only after the loop, so an error in it leaves the copy in memory as it was.
  // They are not erased, because view refers to rows by index, and the cursor stays on the deleted
  // record until it is moved.
  for (std::size_t i : targets) s.rows[i].deleted = true;
}

void _Recordset::Requery(long) {
  RecordsetState& s = open();
  s.cancel();
  std::shared_ptr<RecordsetState> fresh;
  if (!s.table.empty()) {
    fresh = kxp::ado::OpenTable(s.db, s.source, s.lockType, s.cursorType);
  } else {
    long changed = 0;
    fresh = kxp::ado::RunStatement(s.db, s.source, {}, changed);
    if (!fresh) ThrowComError(adErrProvider, L"The source no longer returns rows.");
    fresh->lockType = s.lockType;
    fresh->cursorType = s.cursorType;
  }
  // The new rows are moved into the existing state instead of replacing it, because Field and
  // Fields objects share that state and would otherwise keep showing the old rows.
  s.rows = std::move(fresh->rows);
  s.columns = std::move(fresh->columns);
  // Applies the filter and order again and returns to the first record.
  s.rebuildView();
}

_variant_t _Recordset::GetFilter() {
  RecordsetState& s = open();
  if (!s.filter) return _variant_t(0L);
  return _variant_t(s.filterText.c_str());
}

void _Recordset::PutFilter(const _variant_t& criteria) {
  RecordsetState& s = open();
  // The edit belongs to the current record, and rebuildView() below moves the cursor, so it has to
  // be written first.
  s.flush();
  if (criteria.vt == VT_BSTR) {
    std::wstring text = criteria.bstrVal ? criteria.bstrVal : L"";
    // A blank text removes the filter; the parser would refuse it, since it expects a field name.
    if (text.find_first_not_of(L" \t") == std::wstring::npos) {
      s.filter.reset();
      s.filterText.clear();
    } else {
      // If parsing fails, the error leaves before anything is assigned, and the old filter stays
      // in force.
      s.filter = kxp::ado::ParseFilter(text, s.columns, false);
      s.filterText = text;
    }
  } else if (kxp::IsMissing(criteria) || criteria.vt == VT_NULL) {
    s.filter.reset();
    s.filterText.clear();
  } else {
    _variant_t n(criteria);
    n.ChangeType(VT_I4);
    if (n.lVal != adFilterNone) ThrowComError(adErrInvalidArgument, L"Only filter texts and adFilterNone are supported.");
    s.filter.reset();
    s.filterText.clear();
  }
  s.rebuildView();
}

_bstr_t _Recordset::GetSort() { return _bstr_t(open().sortText.c_str()); }

// An empty text removes the sort keys, and the rows return to index order or, without an index, to
// the order in which they were read.
void _Recordset::PutSort(const _bstr_t& criteria) {
  RecordsetState& s = open();
  s.flush();
  const wchar_t* p = criteria;
  std::wstring text = p ? p : L"";
  s.sortKeys = kxp::ado::ParseSort(text, s.columns);
  s.sortText = text;
  s.rebuildView();
}

// Tests one clause against the rows of the view, starting at the cursor or at start, and moves the
// cursor to the first match.
void _Recordset::Find(const _bstr_t& criteria, long skipRecords, SearchDirectionEnum direction, const _variant_t& start) {
  RecordsetState& s = open();
  s.flush();
  const wchar_t* p = criteria;
  std::unique_ptr<kxp::ado::Expr> e = kxp::ado::ParseFilter(p ? p : L"", s.columns, true);
  long from = s.pos;
  if (!kxp::IsMissing(start)) {
    _variant_t n(start);
    n.ChangeType(VT_I4);
    // start counts from 1 like AbsolutePosition, while the view counts from 0: start 3 begins at
    // index 2.
    from = n.lVal - 1;
  }
  long step = direction == adSearchBackward ? -1 : 1;
  long size = static_cast<long>(s.view.size());
  // skipRecords counts in the search direction: from index 4 going backward with 1 to skip, the
  // search begins at index 3. With 0 the starting record itself is tested, so repeating a search
  // needs 1 to get past the last match.
  for (long i = from + skipRecords * step; i >= 0 && i < size; i += step) {
    const kxp::ado::Row& r = s.rows[s.view[static_cast<std::size_t>(i)]];
    if (!r.deleted && kxp::ado::Evaluate(*e, r.values)) {
      s.pos = i;
      return;
    }
  }
  // Without a match the cursor ends at EOF after a forward search and at BOF after a backward one.
  s.pos = step > 0 ? size : -1;
}

_bstr_t _Recordset::GetIndex() { return _bstr_t(open().indexName.c_str()); }

// Looks up the columns of the index and orders the rows in memory by them; Seek uses the same
// columns. indexName and indexColumns are set only once every column is resolved, so an unknown
// index leaves the previous one active.
void _Recordset::PutIndex(const _bstr_t& index) {
  RecordsetState& s = open();
  s.flush();
  const wchar_t* p = index;
  std::wstring name = p ? p : L"";
  if (name.empty()) {
    s.indexName.clear();
    s.indexColumns.clear();
    s.rebuildView();
    return;
  }
  if (s.table.empty()) ThrowComError(adErrFeatureNotAvailable, L"Only the rows of a table have indexes.");
  std::vector<std::string> names;
  kxp::ado::Database& db = *s.db;
  if (CString(name.c_str()).CompareNoCase(L"PrimaryKey") == 0) {
    // pk is the position of the column within the primary key and 0 for other columns, so ordering
    // by it gives the order of the key, which may differ from the order in the table.
    kxp::ado::Statement st = kxp::ado::Prepare(db, L"SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk");
    kxp::ado::Bind(db, st.stmt, 1, _variant_t(kxp::comimpl::Widen(s.table).c_str()));
    while (sqlite3_step(st.stmt) == SQLITE_ROW) names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0)));
  } else {
    kxp::ado::Statement st = kxp::ado::Prepare(
        db, L"SELECT i.name FROM pragma_index_list(?1) AS l, pragma_index_info(l.name) AS i WHERE l.name = ?2 "
            L"COLLATE NOCASE ORDER BY i.seqno");
    kxp::ado::Bind(db, st.stmt, 1, _variant_t(kxp::comimpl::Widen(s.table).c_str()));
    kxp::ado::Bind(db, st.stmt, 2, _variant_t(name.c_str()));
    while (sqlite3_step(st.stmt) == SQLITE_ROW) {
      const unsigned char* col = sqlite3_column_text(st.stmt, 0);
      // SQLite reports no name for a part of the index that is an expression or the rowid.
      if (col) names.push_back(reinterpret_cast<const char*>(col));
    }
  }
  if (names.empty()) ThrowComError(adErrItemNotFound, L"The table has no index \"" + name + L"\".");
  std::vector<int> cols;
  for (const std::string& n : names) {
    auto it = std::find_if(s.columns.begin(), s.columns.end(), [&](const kxp::ado::Column& c) {
      return CString(c.name.c_str()).CompareNoCase(Widen(n).c_str()) == 0;
    });
    if (it == s.columns.end()) ThrowComError(adErrItemNotFound, L"The index \"" + name + L"\" uses an unknown column.");
    cols.push_back(static_cast<int>(it - s.columns.begin()));
  }
  s.indexName = name;
  s.indexColumns = cols;
  s.rebuildView();
}

// Scans the view from start to end and compares each row with the key. It expects the view to run
// in index order, which rebuildView() gives when no sort is set.
void _Recordset::Seek(const _variant_t& keyValues, SeekEnum option) {
  RecordsetState& s = open();
  s.flush();
  if (s.indexColumns.empty()) ThrowComError(adErrFeatureNotAvailable, L"Seek needs an index (set Index first).");
  std::vector<_variant_t> keys;
  if (keyValues.vt & VT_ARRAY) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(keyValues.parray, 1, &lo);
    SafeArrayGetUBound(keyValues.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      _variant_t v;
      if (SUCCEEDED(SafeArrayGetElement(keyValues.parray, &i, &v))) keys.push_back(v);
    }
  } else {
    keys.push_back(keyValues);
  }
  if (keys.empty() || keys.size() > s.indexColumns.size())
    ThrowComError(adErrInvalidArgument, L"The key has more values than the index has columns.");
  // Compares only as many leading columns as there are key values; the first difference decides.
  // With an index on a and b and one key value, b plays no part.
  auto cmp = [&](std::size_t row) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      int c = kxp::ado::CompareValues(s.rows[row].values[static_cast<std::size_t>(s.indexColumns[k])], keys[k]);
      if (c != 0) return c;
    }
    return 0;
  };
  long size = static_cast<long>(s.view.size());
  long found = -1;
  for (long i = 0; i < size; ++i) {
    std::size_t r = s.view[static_cast<std::size_t>(i)];
    if (s.rows[r].deleted) continue;
    int c = cmp(r);
    bool hit = (option == adSeekFirstEQ || option == adSeekLastEQ) ? c == 0
               : option == adSeekAfterEQ                          ? c >= 0
               : option == adSeekAfter                            ? c > 0
               : option == adSeekBeforeEQ                         ? c <= 0
                                                                  : c < 0;
    if (!hit) continue;
    found = i;
    // The options that look forward stop at the first hit; the others go on and keep the last one.
    // For values 1, 3, 3, 5 and key 3, FirstEQ and AfterEQ give index 1, LastEQ and BeforeEQ 2,
    // After 3 and Before 0.
    bool wantsFirst = option == adSeekFirstEQ || option == adSeekAfterEQ || option == adSeekAfter;
    if (wantsFirst) break;
  }
  // No match puts the cursor at EOF, whichever option was used.
  s.pos = found >= 0 ? found : size;
}

VARIANT_BOOL _Recordset::Supports(CursorOptionEnum cursorOptions) {
  RecordsetState& s = open();
  long supported = adHoldRecords | adMovePrevious | adBookmark | adApproxPosition | adFind | adResync;
  if (!s.table.empty()) supported |= adIndex | adSeek;
  if (s.updatable) supported |= adAddNew | adDelete | adUpdate | adUpdateBatch;
  // Every requested option must be supported; asking for adAddNew together with adFind on a
  // read-only recordset gives false.
  return (supported & cursorOptions) == cursorOptions ? VARIANT_TRUE : VARIANT_FALSE;
}

// Counts from 1. A record being added has no position until flush() appends it, and an empty
// recordset reports BOF.
long _Recordset::GetAbsolutePosition() {
  RecordsetState& s = open();
  if (s.editMode == adEditAdd) return adPosUnknown;
  if (s.view.empty() || s.pos < 0) return adPosBOF;
  if (s.atEnd()) return adPosEOF;
  return s.pos + 1;
}

void _Recordset::PutAbsolutePosition(long position) {
  RecordsetState& s = open();
  // Comes before the range check, because saving a new record makes the view one longer and its
  // position valid.
  s.flush();
  if (position < 1 || position > static_cast<long>(s.view.size()))
    ThrowComError(adErrInvalidArgument, L"The position is outside the recordset.");
  s.pos = position - 1;
}

CursorTypeEnum _Recordset::GetCursorType() const { return open().cursorType; }
LockTypeEnum _Recordset::GetLockType() const { return open().lockType; }
_bstr_t _Recordset::GetSource() const { return _bstr_t(open().source.c_str()); }

// ---------------------------------------------------------------- commands

void* _Parameter::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Parameter*>(this);
  return ComObject::queryInterface(riid);
}

void _Parameter::PutName(const _bstr_t& name) {
  const wchar_t* p = name;
  m_name = p ? p : L"";
}

void* Parameters::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Parameters*>(this);
  return ComObject::queryInterface(riid);
}

void Parameters::Append(IDispatch* parameter) {
  _ParameterPtr p(parameter);
  if (!p) ThrowComError(adErrInvalidArgument, L"Only parameters can be appended.");
  m_items.push_back(p);
}

// Works like Fields::GetItem: a text is matched without case and the first match wins, a number
// counts from 0.
_ParameterPtr Parameters::GetItem(const _variant_t& index) {
  if (index.vt == VT_BSTR) {
    for (const _ParameterPtr& p : m_items)
      if (CString(static_cast<const wchar_t*>(p->GetName())).CompareNoCase(index.bstrVal ? index.bstrVal : L"") == 0)
        return p;
    ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection: parameter \"" +
                                         std::wstring(index.bstrVal ? index.bstrVal : L"") + L"\".");
  }
  _variant_t i(index);
  i.ChangeType(VT_I4);
  if (i.lVal < 0 || i.lVal >= GetCount()) ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection.");
  return m_items[static_cast<std::size_t>(i.lVal)];
}

void Parameters::Delete(const _variant_t& index) {
  // GetItem raises the error for an unknown name or number, so the search below always finds an
  // entry to erase.
  _ParameterPtr p = GetItem(index);
  m_items.erase(std::find(m_items.begin(), m_items.end(), p));
}

_Command::_Command() : m_parameters(new Parameters()) {}

void* _Command::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Command*>(this);
  return ComObject::queryInterface(riid);
}

// An object is shared with its owner, a text opens a new connection for this command, and any
// other value disconnects it.
void _Command::PutActiveConnection(const _variant_t& connection) {
  if (connection.vt == VT_DISPATCH || connection.vt == VT_UNKNOWN) {
    m_connection = _ConnectionPtr(connection);
  } else if (connection.vt == VT_BSTR) {
    m_connection = _ConnectionPtr(new _Connection());
    m_connection->Open(_bstr_t(connection.bstrVal));
  } else {
    m_connection = nullptr;
  }
}

void _Command::PutCommandText(const _bstr_t& text) {
  const wchar_t* p = text;
  m_text = p ? p : L"";
}

// The parameter is only created; it takes part in Execute once the caller has appended it to
// Parameters.
_ParameterPtr _Command::CreateParameter(const _bstr_t& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                        long size, const _variant_t& value) {
  _ParameterPtr p(new _Parameter());
  p->PutName(name);
  p->PutType(type);
  p->PutDirection(direction);
  p->PutSize(size);
  if (!kxp::IsMissing(value)) p->PutValue(value);
  return p;
}

_RecordsetPtr _Command::Execute(VARIANT* recordsAffected, VARIANT* parameters, long options) {
  if (!m_connection || m_connection->GetState() != adStateOpen)
    ThrowComError(adErrInvalidConnection, L"The command has no open connection.");
  if (m_text.empty()) ThrowComError(adErrInvalidArgument, L"The command has no text.");
  _RecordsetPtr rs(new _Recordset());
  // A type given in options takes precedence over the one set on the command.
  long type = options != adCmdUnspecified ? (options & 0x30F) : static_cast<long>(m_type);
  if (type == adCmdTable || type == adCmdTableDirect) {
    rs->attach(kxp::ado::OpenTable(m_connection->database(), m_text, adLockReadOnly, adOpenStatic), m_connection);
    return rs;
  }
  std::vector<std::pair<std::wstring, _variant_t>> values;
  for (const _ParameterPtr& p : m_parameters->items()) {
    // Output and return parameters are not bound, so they do not use up a position when values are
    // matched by order.
    if (p->GetDirection() == adParamOutput || p->GetDirection() == adParamReturnValue) continue;
    // The name text lives in the returned _bstr_t: keep it while copying.
    const _bstr_t name = p->GetName();
    const wchar_t* n = name;
    values.emplace_back(n ? n : L"", p->GetValue());
  }
  if (parameters && (parameters->vt & VT_ARRAY) && parameters->parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(parameters->parray, 1, &lo);
    SafeArrayGetUBound(parameters->parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      _variant_t v;
      if (FAILED(SafeArrayGetElement(parameters->parray, &i, &v))) continue;
      std::size_t k = static_cast<std::size_t>(i - lo);
      // Values in the array replace those of the command by position but keep their names; surplus
      // ones are added without a name. With two parameters and an array of three, both values are
      // replaced and the third serves a further "?".
      if (k < values.size())
        values[k].second = v;
      else
        values.emplace_back(L"", v);
    }
  }
  long changed = 0;
  auto state = kxp::ado::RunStatement(m_connection->database(), m_text, values, changed);
  if (recordsAffected) {
    // Frees what the caller's variant held before, so it must have been initialized.
    VariantClear(recordsAffected);
    recordsAffected->vt = VT_I4;
    recordsAffected->lVal = changed;
  }
  // The statement has already run and the count is set by now; only the recordset is withheld.
  if (options != adCmdUnspecified && (options & adExecuteNoRecords)) return nullptr;
  rs->attach(state, m_connection);
  return rs;
}
