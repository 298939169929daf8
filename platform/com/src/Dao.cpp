/*
 * Implements the database engine object, whose one operation here writes a compacted copy of an
 * SQLite database to a new file. Both names are resolved to paths and checked before SQLite is
 * opened, and failures leave through ThrowComError.
 */
#include <com/Dao.h>

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>

#include "AdoInternal.h"
#include "Factories.h"
#include "Internal.h"

using kxp::ThrowComError;

void* DAO::_DBEngine::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, kIid)) return static_cast<_DBEngine*>(this);
  return ComObject::queryInterface(riid);
}

void DAO::_DBEngine::CompactDatabase(const _bstr_t& srcName, const _bstr_t& dstName, const _variant_t&,
                                     const _variant_t&, const _variant_t&) {
  std::wstring error;
  const wchar_t* s = srcName;
  const wchar_t* d = dstName;
  std::wstring src = kxp::DatabasePathFromName(s ? s : L"", error);
  if (src.empty()) ThrowComError(E_INVALIDARG, error);
  std::wstring dst = kxp::DatabasePathFromName(d ? d : L"", error);
  if (dst.empty()) ThrowComError(E_INVALIDARG, error);
  std::string nativeSrc = kxp::ado::NativeDbPath(src), nativeDst = kxp::ado::NativeDbPath(dst);
  struct stat st {};
  if (::stat(nativeSrc.c_str(), &st) != 0) ThrowComError(daoErrFileNotFound, L"Could not find file '" + src + L"'.");
  // The target must not exist yet, which also means that the cleanup after a failed copy removes
  // only a file absent at this check.
  if (::stat(nativeDst.c_str(), &st) == 0) ThrowComError(daoErrDatabaseExists, L"Database '" + dst + L"' already exists.");

  kxp::ado::Database db;
  db.db = kxp::ado::OpenSqlite(src, true, false);
  db.path = src;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db.db, "VACUUM INTO ?1", -1, &stmt, nullptr);
  // Binding the path as a parameter spares quoting it, and SQLITE_TRANSIENT makes SQLite keep its
  // own copy.
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(stmt, 1, nativeDst.c_str(), -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  // A finished step gives SQLITE_DONE, so an error from prepare, bind or step ends up in this one
  // branch.
  if (rc != SQLITE_DONE) {
    std::wstring msg = kxp::comimpl::Widen(sqlite3_errmsg(db.db));
    std::remove(nativeDst.c_str());
    ThrowComError(E_FAIL, L"The database '" + src + L"' cannot be compacted into '" + dst + L"': " + msg + L".");
  }
}

namespace kxp::factories {
ComObject* NewDaoEngine() { return new DAO::_DBEngine(); }
}  // namespace kxp::factories
