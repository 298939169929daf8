/*
 * Opens SQLite files behind ADO-style connection objects and moves values between VARIANTs and
 * SQLite statements and columns. A connection string is parsed into key/value parts, its Data
 * Source becomes a native path, and OpenSqlite returns a configured handle held in a shared
 * Database. The connection, its recordsets' state and its lock properties refer to that one
 * Database, so closing it is visible to each holder through a null handle. Failures in the
 * connection methods are raised as COM errors, while the string and file helpers report through a
 * bool or an empty result with an error text.
 */
#include <com/Ado.h>

#include <mfc/CString.h>
#include <mfc/Utf16.h>
#include <mfc/Utf16.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <sys/stat.h>

#include "AdoInternal.h"
#include "Factories.h"
#include "Internal.h"

using namespace ADODB;
using kxp::ThrowComError;
using kxp::comimpl::Narrow;
using kxp::comimpl::Widen;

namespace kxp::ado {

// ---------------------------------------------------------------- database

namespace {

// Authorizer callback that SQLite runs while it compiles a statement. Denying ATTACH and DETACH
// makes the prepare itself fail, so SQL run on a guarded handle stays within the database file
// that was opened.
int DenyAttach(void*, int action, const char*, const char*, const char*, const char*) {
  return (action == SQLITE_ATTACH || action == SQLITE_DETACH) ? SQLITE_DENY : SQLITE_OK;
}

// Null and empty strings count as blank, and so does ';'. An SQL comment does not, which is why
// Prepare lets SQLite compile such a remainder instead of deciding here.
bool IsBlank(const char* s) {
  for (; s && *s; ++s)
    if (!std::isspace(static_cast<unsigned char>(*s)) && *s != ';') return false;
  return true;
}

}  // namespace

Database::~Database() { close(); }

// May be called repeatedly, since the handle is nulled after the first close and the destructor
// comes through here too. sqlite3_close_v2 accepts a handle with unfinalized statements and frees
// it once the last of them is finalized, so a Statement may outlive this call.
void Database::close() {
  if (db) sqlite3_close_v2(db);
  db = nullptr;
}

// SQLite has a single wait time, so delay and retry count are folded into one: a delay of 100 ms
// with 5 retries gives 100 * (5 + 1) = 600 ms. The clamp keeps the result between 0 and ten
// minutes. Without an open handle nothing happens.
void Database::applyBusyTimeout() {
  if (db) sqlite3_busy_timeout(db, static_cast<int>(std::clamp<long>(lockDelay * (lockRetry + 1), 0, 600000)));
}

// Gate for code that needs a live handle: a closed database becomes an ADO error here instead of a
// null pointer passed to SQLite.
sqlite3* Database::handle() const {
  if (!db) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the connection is closed.");
  return db;
}

// Always throws. sqlite3_errmsg describes the most recent call on the handle, so call this
// straight after the failing one, before any other SQLite call replaces the text.
void Database::fail(const std::wstring& what) const {
  std::wstring detail = db ? Widen(sqlite3_errmsg(db)) : L"the database is closed";
  ThrowComError(adErrProvider, what + L": " + detail + L".");
}

// A relative name such as "file:x.db" becomes "./file:x.db", which names the same file but no
// longer starts with the URI scheme.
std::string NativeDbPath(const std::wstring& path) {
  std::string p = kxp::comimpl::NativePath(path);
  // Never read as a URI, whatever the library's defaults.
  if (p.rfind("file:", 0) == 0) p = "./" + p;
  return p;
}

// Returns an open handle that the caller owns and must close, or throws with nothing left open.
// With `guard` the handle refuses ATTACH and DETACH.
sqlite3* OpenSqlite(const std::wstring& path, bool readOnly, bool guard) {
  std::string native = NativeDbPath(path);
  // The check up front gives a missing file its own message. The open flags below lack
  // SQLITE_OPEN_CREATE, so a mistyped path does not leave an empty database behind.
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) != 0)
    ThrowComError(adErrProvider, L"Could not find file '" + path + L"'.");
  // Directories, devices and pipes are turned away before SQLite tries to open them.
  if (!S_ISREG(st.st_mode)) ThrowComError(adErrProvider, L"'" + path + L"' is not a database file.");
  sqlite3* db = nullptr;
  // NOMUTEX drops SQLite's own locking of the connection, so two threads must not use this handle
  // at the same time.
  int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(native.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and the message belongs to it.
    // The text is copied first and the handle closed afterwards; a null handle means that it could
    // not be allocated.
    std::wstring msg = db ? Widen(sqlite3_errmsg(db)) : L"out of memory";
    sqlite3_close_v2(db);
    ThrowComError(adErrProvider, L"The database '" + path + L"' cannot be opened: " + msg + L".");
  }
  sqlite3_extended_result_codes(db, 1);
  // The file may come from elsewhere: defensive mode blocks SQL that could corrupt it
  // deliberately, an untrusted schema may not call functions that are not marked harmless, and
  // extensions cannot be loaded.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  if (guard) sqlite3_set_authorizer(db, DenyAttach, nullptr);
  // A file that is not a database opens lazily: read its schema now.
  char* err = nullptr;
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    // The error text is allocated by sqlite3_exec, so it is copied before sqlite3_free. When there
    // is none, the generic text of the result code stands in.
    std::wstring msg = err ? Widen(err) : Widen(sqlite3_errstr(rc));
    sqlite3_free(err);
    sqlite3_close_v2(db);
    ThrowComError(adErrProvider, L"'" + path + L"' is not a readable database: " + msg + L".");
  }
  return db;
}

// Finalizing a null statement does nothing, so a Statement that was never filled can be destroyed
// like any other.
Statement::~Statement() { sqlite3_finalize(stmt); }

// Compiles exactly one statement. "SELECT 1; -- done" passes, because the remainder compiles to no
// statement, while "SELECT 1; SELECT 2" is refused. Ownership goes to the returned Statement,
// which also finalizes it when a later check throws.
Statement Prepare(const Database& db, const std::wstring& text) {
  std::string sql = Narrow(text);
  Statement s;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), static_cast<int>(sql.size()), &s.stmt, &tail) != SQLITE_OK)
    db.fail(L"The statement cannot be prepared");
  if (!s.stmt) ThrowComError(adErrInvalidArgument, L"The command text holds no statement.");
  // Whatever follows must be empty (blanks, ';' or comments only).
  while (tail && !IsBlank(tail)) {
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    int rc = sqlite3_prepare_v2(db.handle(), tail, -1, &next, &rest);
    // A remainder that fails to compile also counts as further text, so "SELECT 1; garbage" is
    // refused rather than run with its tail ignored.
    bool another = rc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (another)
      ThrowComError(adErrInvalidArgument, L"Only one statement can be run at a time; the command text holds more.");
    tail = rest;
  }
  return s;
}

// Wraps a name in double quotes for use in SQL and doubles the quotes inside it: a"b becomes
// "a""b".
std::string QuoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// `index` counts from 1, as SQLite numbers its parameters. Throws when the value has no storable
// form or SQLite refuses it.
void Bind(const Database& db, sqlite3_stmt* stmt, int index, const VARIANT& value) {
  const VARIANT* v = &value;
  // A variant that refers to another variant is followed one level; other by-reference types are
  // handled by the switch as they are.
  if ((v->vt & VT_BYREF) && v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
  int rc = SQLITE_OK;
  switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL: rc = sqlite3_bind_null(stmt, index); break;
    case VT_ERROR:
      // DISP_E_PARAMNOTFOUND is how COM marks an omitted optional argument, so it is stored as
      // NULL and not as an error number.
      rc = v->scode == DISP_E_PARAMNOTFOUND ? sqlite3_bind_null(stmt, index) : sqlite3_bind_int64(stmt, index, v->scode);
      break;
    case VT_BSTR: {
      std::string s = Narrow(v->bstrVal ? v->bstrVal : L"");
      // SQLITE_TRANSIENT makes SQLite take its own copy, needed because `s` is destroyed before
      // the statement runs.
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case VT_BOOL: rc = sqlite3_bind_int(stmt, index, v->boolVal ? 1 : 0); break;
    case VT_I1: rc = sqlite3_bind_int(stmt, index, v->cVal); break;
    case VT_UI1: rc = sqlite3_bind_int(stmt, index, v->bVal); break;
    case VT_I2: rc = sqlite3_bind_int(stmt, index, v->iVal); break;
    case VT_UI2: rc = sqlite3_bind_int(stmt, index, v->uiVal); break;
    case VT_I4: rc = sqlite3_bind_int64(stmt, index, v->lVal); break;
    case VT_UI4: rc = sqlite3_bind_int64(stmt, index, v->ulVal); break;
    case VT_INT: rc = sqlite3_bind_int64(stmt, index, v->intVal); break;
    case VT_UINT: rc = sqlite3_bind_int64(stmt, index, v->uintVal); break;
    case VT_I8: rc = sqlite3_bind_int64(stmt, index, v->llVal); break;
    case VT_UI8: rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(v->ullVal)); break;
    case VT_R4: rc = sqlite3_bind_double(stmt, index, v->fltVal); break;
    case VT_R8:
    case VT_DATE: rc = sqlite3_bind_double(stmt, index, v->dblVal); break;
    // Currency is an integer count of ten-thousandths: an int64 of 12500 is bound as 1.25.
    case VT_CY: rc = sqlite3_bind_double(stmt, index, static_cast<double>(v->cyVal.int64) / 10000.0); break;
    default:
      if (v->vt == (VT_ARRAY | VT_UI1) || v->vt == (VT_ARRAY | VT_I1)) {
        std::vector<unsigned char> bytes = ArrayBytes(*v);
        rc = sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      } else {
        // Types without a case of their own, decimals for example, are stored as a double if the
        // variant conversion can produce one.
        VARIANT d;
        VariantInit(&d);
        if (FAILED(VariantChangeType(&d, v, 0, VT_R8)))
          ThrowComError(adErrInvalidArgument, L"A value of this type cannot be stored.");
        rc = sqlite3_bind_double(stmt, index, d.dblVal);
      }
  }
  if (rc != SQLITE_OK) db.fail(L"A value cannot be bound");
}

// Guesses the ADO type from words within the declared column type, in any letter case. The order
// of the tests matters: "BIGINT" also contains "INT", so it must be tested first. "VARCHAR(50)"
// gives adVarWChar. A missing or unknown declaration, as for a computed column, gives adEmpty,
// meaning undecided.
DataTypeEnum TypeFromDeclaration(const char* decl) {
  if (!decl || !*decl) return adEmpty;
  std::string d = decl;
  for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
  if (has("BOOL") || has("BIT") || has("YESNO")) return adBoolean;
  if (has("DATE") || has("TIME")) return adDate;
  if (has("CURRENCY") || has("MONEY")) return adCurrency;
  if (has("BIGINT") || has("INT8")) return adBigInt;
  if (has("INT")) return adInteger;
  if (has("CHAR") || has("CLOB") || has("TEXT") || has("MEMO")) return has("MEMO") || has("CLOB") ? adLongVarWChar : adVarWChar;
  if (has("BLOB") || has("BINARY") || has("IMAGE") || has("OLE")) return adLongVarBinary;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) return adDouble;
  return adEmpty;
}

// Derives a type from the storage class of an actual value. NULL tells nothing about the column
// and gives adVariant.
DataTypeEnum TypeFromStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return adInteger;
    case SQLITE_FLOAT: return adDouble;
    case SQLITE_BLOB: return adLongVarBinary;
    case SQLITE_TEXT: return adVarWChar;
    default: return adVariant;
  }
}

// Copies the bytes into a new array that the returned variant owns and frees. With n = 0 the array
// is empty and `data` is not touched, which matters because SQLite returns a null pointer for an
// empty blob.
_variant_t BytesVariant(const void* data, std::size_t n) {
  _variant_t v;
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(n));
  if (!a) ThrowComError(E_OUTOFMEMORY, L"Out of memory.");
  void* p = nullptr;
  if (n && SUCCEEDED(SafeArrayAccessData(a, &p))) {
    std::memcpy(p, data, n);
    SafeArrayUnaccessData(a);
  }
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = a;
  return v;
}

// Copies a one-dimensional array whose elements are one byte each; the caller checks the element
// type, as Bind does. Anything that is not an array, is empty or cannot be locked gives an empty
// vector.
std::vector<unsigned char> ArrayBytes(const VARIANT& v) {
  std::vector<unsigned char> out;
  if (!(v.vt & VT_ARRAY) || !v.parray) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  // The bounds are inclusive, so lo = 0 and hi = 3 hold 4 bytes, and hi = lo - 1 marks an empty
  // array.
  if (hi < lo) return out;
  void* p = nullptr;
  if (FAILED(SafeArrayAccessData(v.parray, &p))) return out;
  out.assign(static_cast<unsigned char*>(p), static_cast<unsigned char*>(p) + (hi - lo + 1));
  SafeArrayUnaccessData(v.parray);
  return out;
}

// The storage class of the value decides first, and the column type only refines it: an integer 1
// becomes True in an adBoolean column and a date serial in an adDate column. SQLite lets each row
// store another class, so the result may differ from the column type.
_variant_t ColumnValue(sqlite3_stmt* stmt, int i, DataTypeEnum type) {
  _variant_t v;
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: v.vt = VT_NULL; return v;
    case SQLITE_INTEGER: {
      sqlite3_int64 n = sqlite3_column_int64(stmt, i);
      if (type == adBoolean) return _variant_t(n != 0);
      if (type == adDate) return _variant_t(static_cast<double>(n), VT_DATE);
      if (type == adDouble) return _variant_t(static_cast<double>(n));
      if (type == adCurrency) {
        CY cy;
        cy.int64 = n * 10000;
        return _variant_t(cy);
      }
      // Integers are given as 32-bit values where they fit, the usual type for callers. 2147483648
      // is one too large and becomes a 64-bit value, as does any integer in an adBigInt column.
      if (n >= INT32_MIN && n <= INT32_MAX && type != adBigInt) return _variant_t(static_cast<long>(n));
      return _variant_t(static_cast<long long>(n));
    }
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(stmt, i);
      if (type == adDate) return _variant_t(d, VT_DATE);
      if (type == adCurrency) {
        CY cy;
        // Rounds instead of truncating, because a decimal fraction may be held slightly below its
        // true value: 12.34 becomes 123400.
        cy.int64 = static_cast<LONGLONG>(std::llround(d * 10000.0));
        return _variant_t(cy);
      }
      return _variant_t(d);
    }
    case SQLITE_BLOB: return BytesVariant(sqlite3_column_blob(stmt, i), static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
    default: {
      // The text is fetched before its size is asked for, so that sqlite3_column_bytes reports the
      // length of the UTF-8 form.
      const unsigned char* t = sqlite3_column_text(stmt, i);
      std::string s(t ? reinterpret_cast<const char*>(t) : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
      // Text in a typed column (files written by other programs) stays text.
      return _variant_t(Widen(s).c_str());
    }
  }
}

}  // namespace kxp::ado

// ---------------------------------------------------------------- strings

namespace kxp {

// Splits "key=value;key=value" into parts in their written order, keeping duplicates and the
// letter case of keys. Empty parts such as ";;" are skipped. On failure `parts` may already hold
// the parts before the bad one.
bool ParseConnectionString(const std::wstring& text, std::vector<ConnectionStringPart>& parts, std::wstring& error) {
  parts.clear();
  std::size_t i = 0, n = text.size();
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
  while (i < n) {
    while (i < n && (blank(text[i]) || text[i] == L';')) ++i;
    if (i >= n) break;
    std::wstring key;
    while (i < n && text[i] != L'=' && text[i] != L';') key += text[i++];
    if (i >= n || text[i] != L'=') {
      error = L"The connection string has a part without '=': \"" + key + L"\".";
      return false;
    }
    ++i;
    while (!key.empty() && blank(key.back())) key.pop_back();
    if (key.empty()) {
      error = L"The connection string has a value without a key.";
      return false;
    }
    while (i < n && blank(text[i])) ++i;
    std::wstring value;
    // Quotes let a value hold ';' or outer blanks, and a doubled quote stands for one:
    // 'it''s;here' gives it's;here. They count only at the start of a value; elsewhere they are
    // ordinary characters.
    if (i < n && (text[i] == L'"' || text[i] == L'\'')) {
      wchar_t q = text[i++];
      bool closed = false;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        value += text[i++];
      }
      if (!closed) {
        error = L"The connection string has an unterminated quoted value for \"" + key + L"\".";
        return false;
      }
      while (i < n && blank(text[i])) ++i;
      // Only ';' or the end may follow a closing quote, so text after it is reported instead of
      // being dropped.
      if (i < n && text[i] != L';') {
        error = L"The connection string has text after the quoted value of \"" + key + L"\".";
        return false;
      }
    } else {
      while (i < n && text[i] != L';') value += text[i++];
      while (!value.empty() && blank(value.back())) value.pop_back();
    }
    parts.push_back({key, value});
  }
  return true;
}

// Compares keys without regard to case, and the first of several equal keys wins. A missing key
// and an empty value both give an empty string.
std::wstring ConnectionStringValue(const std::vector<ConnectionStringPart>& parts, const std::wstring& key) {
  for (const ConnectionStringPart& p : parts) {
    std::wstring k = p.key;
    std::size_t b = k.find_first_not_of(L" \t");
    k = b == std::wstring::npos ? std::wstring() : k.substr(b);
    if (CString(k.c_str()).CompareNoCase(key.c_str()) == 0) return p.value;
  }
  return {};
}

// Accepts either a plain path, returned unchanged, or a connection string, from which Data Source
// is taken. An empty result signals failure; `error` is written only then.
std::wstring DatabasePathFromName(const std::wstring& name, std::wstring& error) {
  // A connection string names its keys; a path has no "=" before a ';'.
  std::wstring lower = name;
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
  if (lower.find(L"data source") == std::wstring::npos && lower.find(L"provider") == std::wstring::npos) {
    if (name.empty()) error = L"No database name was given.";
    return name;
  }
  std::vector<ConnectionStringPart> parts;
  if (!ParseConnectionString(name, parts, error)) return {};
  std::wstring path = ConnectionStringValue(parts, L"Data Source");
  if (path.empty()) error = L"The connection string names no Data Source.";
  return path;
}

bool CreateDatabaseFile(const std::wstring& path, std::wstring& error) {
  std::string native = ado::NativeDbPath(path);
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) == 0) {
    error = L"The database '" + path + L"' already exists.";
    return false;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(native.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE, nullptr);
  // SQLite writes nothing for a new database until its first change. Creating and dropping a table
  // forces a valid file onto the disk.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db, "CREATE TABLE kx_created(x); DROP TABLE kx_created;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // The message is built before the handle is closed, since its text belongs to the handle.
    error = L"The database '" + path + L"' cannot be created: " + Widen(db ? sqlite3_errmsg(db) : "out of memory") + L".";
    sqlite3_close_v2(db);
    std::remove(native.c_str());
    return false;
  }
  sqlite3_close_v2(db);
  return true;
}

}  // namespace kxp

// ---------------------------------------------------------------- properties

void* Property::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Property*>(this);
  return ComObject::queryInterface(riid);
}

// Any value is kept for reading back, but just the lock delay and lock retry reach SQLite, at once
// and on the open handle. A property without a database is purely informative.
void Property::PutValue(const _variant_t& value) {
  m_value = value;
  if (!m_db) return;
  auto number = [&] {
    // Converts a copy, so the stored value keeps the type it was given.
    _variant_t v(value);
    v.ChangeType(VT_I4);
    return static_cast<long>(v.lVal);
  };
  if (CString(m_name.c_str()).CompareNoCase(L"Jet OLEDB:Lock Delay") == 0) {
    m_db->lockDelay = number();
    m_db->applyBusyTimeout();
  } else if (CString(m_name.c_str()).CompareNoCase(L"Jet OLEDB:Lock Retry") == 0) {
    m_db->lockRetry = number();
    m_db->applyBusyTimeout();
  }
}

void* Properties::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<Properties*>(this);
  return ComObject::queryInterface(riid);
}

// A string looks the property up by name, ignoring case; anything else is converted to an index
// counting from 0. An unknown name or an index out of range raises adErrItemNotFound.
PropertyPtr Properties::GetItem(const _variant_t& index) {
  if (index.vt == VT_BSTR) {
    for (const PropertyPtr& p : m_items)
      if (CString(static_cast<const wchar_t*>(p->GetName())).CompareNoCase(index.bstrVal ? index.bstrVal : L"") == 0)
        return p;
    ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection: \"" +
                                         std::wstring(index.bstrVal ? index.bstrVal : L"") + L"\".");
  }
  _variant_t i(index);
  i.ChangeType(VT_I4);
  if (i.lVal < 0 || i.lVal >= GetCount()) ThrowComError(adErrItemNotFound, L"Item cannot be found in the collection.");
  return m_items[static_cast<std::size_t>(i.lVal)];
}

// ---------------------------------------------------------------- connection

_Connection::_Connection() = default;
_Connection::~_Connection() = default;

void* _Connection::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_Connection*>(this);
  return ComObject::queryInterface(riid);
}

// Open needs both the shared Database and its live handle, so the state is derived each time and
// no flag has to be kept in step.
long _Connection::GetState() const { return m_db && m_db->db ? adStateOpen : adStateClosed; }

void _Connection::PutConnectionString(const _bstr_t& value) {
  if (GetState() == adStateOpen) ThrowComError(adErrObjectOpen, L"Operation is not allowed when the connection is open.");
  const wchar_t* p = value;
  m_connectionString = p ? p : L"";
}

void _Connection::PutMode(ConnectModeEnum mode) {
  if (GetState() == adStateOpen) ThrowComError(adErrObjectOpen, L"Operation is not allowed when the connection is open.");
  m_mode = mode;
}

// A non-empty argument takes precedence over the stored connection string. User name, password and
// options are ignored.
void _Connection::Open(const _bstr_t& connectionString, const _bstr_t&, const _bstr_t&, long) {
  if (GetState() == adStateOpen) ThrowComError(adErrObjectOpen, L"Operation is not allowed when the connection is open.");
  const wchar_t* cs = connectionString;
  std::wstring text = cs && *cs ? std::wstring(cs) : m_connectionString;
  std::vector<kxp::ConnectionStringPart> parts;
  std::wstring error;
  if (!kxp::ParseConnectionString(text, parts, error)) ThrowComError(adErrInvalidArgument, error);
  std::wstring path = kxp::ConnectionStringValue(parts, L"Data Source");
  if (path.empty()) ThrowComError(adErrInvalidConnection, L"The connection string names no Data Source.");
  // Stored before OpenPath, which makes up a connection string of its own when it finds none.
  m_connectionString = text;
  OpenPath(_bstr_t(path.c_str()));
  m_connectionString = text;
}

void _Connection::OpenPath(const _bstr_t& path) {
  if (GetState() == adStateOpen) ThrowComError(adErrObjectOpen, L"Operation is not allowed when the connection is open.");
  const wchar_t* p = path;
  std::wstring file = p ? p : L"";
  if (file.empty()) ThrowComError(adErrInvalidConnection, L"No database file was given.");
  auto db = std::make_shared<kxp::ado::Database>();
  // Read-only requires the read bit without the write bit: adModeRead opens read-only, while
  // adModeReadWrite, adModeUnknown and modes with sharing bits alone open for writing.
  db->readOnly = (m_mode & adModeWrite) == 0 && m_mode != adModeUnknown && (m_mode & adModeRead) != 0;
  db->db = kxp::ado::OpenSqlite(file, db->readOnly, true);
  db->path = file;
  // Assigned only after the open succeeded; when OpenSqlite throws, the connection stays closed.
  m_db = db;
  if (m_connectionString.empty()) m_connectionString = L"Data Source=\"" + file + L"\";";
  std::vector<PropertyPtr> props;
  // The lock properties share the Database, so setting them changes its busy timeout. They may be
  // held beyond Close, when applyBusyTimeout finds no handle and does nothing.
  props.push_back(PropertyPtr(new Property(L"Jet OLEDB:Lock Delay", _variant_t(0L), m_db)));
  props.push_back(PropertyPtr(new Property(L"Jet OLEDB:Lock Retry", _variant_t(0L), m_db)));
  props.push_back(PropertyPtr(new Property(L"Jet OLEDB:Database Locking Mode", _variant_t(1L), m_db)));
  props.push_back(PropertyPtr(new Property(L"Data Source", _variant_t(file.c_str()), nullptr)));
  m_properties = PropertiesPtr(new Properties(std::move(props)));
}

// Uncommitted work is rolled back while the handle is still usable. Closing the Database itself,
// not just dropping the reference, makes other holders get the "closed" error from handle().
void _Connection::Close() {
  if (GetState() != adStateOpen) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the connection is closed.");
  if (m_db->inTransaction) sqlite3_exec(m_db->db, "ROLLBACK", nullptr, nullptr, nullptr);
  m_db->close();
  m_db.reset();
  m_properties = nullptr;
}

// A closed connection gives an empty collection rather than null, so callers can ask for its count
// without a check.
PropertiesPtr _Connection::GetProperties() {
  if (!m_properties) return PropertiesPtr(new Properties({}));
  return m_properties;
}

_bstr_t _Connection::GetDataSource() const { return _bstr_t(m_db ? m_db->path.c_str() : L""); }

long _Connection::BeginTrans() {
  kxp::ado::Database& db = *(m_db ? m_db : std::make_shared<kxp::ado::Database>());
  if (db.inTransaction) ThrowComError(adErrFeatureNotAvailable, L"Transactions cannot be nested.");
  if (sqlite3_exec(db.handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) db.fail(L"The transaction cannot begin");
  // Set only once BEGIN has succeeded; CommitTrans, RollbackTrans and Close depend on this flag to
  // know whether there is work to end.
  db.inTransaction = true;
  return 1;
}

// When COMMIT fails, for instance because another connection holds a lock, the flag stays set, so
// the caller can try again or roll back.
void _Connection::CommitTrans() {
  if (!m_db || !m_db->inTransaction) ThrowComError(adErrFeatureNotAvailable, L"No transaction is active.");
  if (sqlite3_exec(m_db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) m_db->fail(L"The transaction cannot be committed");
  m_db->inTransaction = false;
}

void _Connection::RollbackTrans() {
  if (!m_db || !m_db->inTransaction) ThrowComError(adErrFeatureNotAvailable, L"No transaction is active.");
  // The result is ignored because SQLite ends a transaction by itself after some errors, and
  // ROLLBACK then reports that none is active. Either way no transaction remains.
  sqlite3_exec(m_db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  m_db->inTransaction = false;
}

// Table commands open the named table as a static, read-only recordset and leave `recordsAffected`
// untouched; other text goes to RunStatement without parameters.
_RecordsetPtr _Connection::Execute(const _bstr_t& commandText, VARIANT* recordsAffected, long options) {
  if (GetState() != adStateOpen) ThrowComError(adErrObjectClosed, L"Operation is not allowed when the connection is closed.");
  const wchar_t* t = commandText;
  std::wstring text = t ? t : L"";
  // adCmdUnspecified is -1, with every bit set, so it is tested before masking. The mask keeps the
  // command type and drops execution flags such as adExecuteNoRecords.
  long type = options == adCmdUnspecified ? static_cast<long>(adCmdUnknown) : (options & 0x30F);
  _RecordsetPtr rs(new _Recordset());
  if (type == adCmdTable || type == adCmdTableDirect) {
    rs->attach(kxp::ado::OpenTable(m_db, text, adLockReadOnly, adOpenStatic), this);
    return rs;
  }
  long changed = 0;
  auto state = kxp::ado::RunStatement(m_db, text, {}, changed);
  if (recordsAffected) {
    // Frees what the caller's variant held before it is overwritten, so the variant must have been
    // initialised.
    VariantClear(recordsAffected);
    recordsAffected->vt = VT_I4;
    recordsAffected->lVal = changed;
  }
  // The statement has already gone through RunStatement here; the flag only spares the caller a
  // recordset, and null is returned in its place.
  if (options != adCmdUnspecified && (options & adExecuteNoRecords)) return nullptr;
  rs->attach(state, this);
  return rs;
}

namespace kxp::factories {
// Each call makes a new, independent object and hands it over as a raw pointer; no reference is
// taken here.
ComObject* NewAdoConnection() { return new _Connection(); }
ComObject* NewAdoRecordset() { return new _Recordset(); }
ComObject* NewAdoCommand() { return new _Command(); }
}  // namespace kxp::factories
