// Database access: the connection wrapper.
#include <foundation/KxBsADOConnection.h>

#include "FoundationInternal.h"

using namespace ADODB;

namespace {

// The connection string of a database file (empty user and password).
constexpr const wchar_t* kConnectionString = L"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%s;user id=;password=;";

// Provider properties set on every opened connection: how long a locked
// database is waited for.
constexpr const wchar_t* kLockDelay = L"Jet OLEDB:Lock Delay";
constexpr const wchar_t* kLockRetry = L"Jet OLEDB:Lock Retry";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

CString kxbs::ConnectionStringPath(const CString& path) {
  const int n = path.GetLength();
  const bool plain = path.Find(L';') < 0 &&
                     (n == 0 || (path[0] != L'"' && path[0] != L'\'' && !IsBlank(path[0]) && !IsBlank(path[n - 1])));
  if (plain) return path;
  CString doubled(path);
  doubled.Replace(L"\"", L"\"\"");
  return L"\"" + doubled + L"\"";
}

KxBsADOConnection::KxBsADOConnection() : m_bOpen(0) {}

KxBsADOConnection::~KxBsADOConnection() {
  close();
  m_pConnection.Release();
}

int KxBsADOConnection::open(const wchar_t* dataSource, CursorLocationEnum cursorLocation, ConnectModeEnum mode) {
  try {
    const HRESULT created = m_pConnection.CreateInstance(L"ADODB.Connection");
    // The earlier connection object is released: not open any more.
    m_bOpen = 0;
    if (FAILED(created)) _com_issue_error(created);
    if (dataSource != nullptr) m_strDataSource = dataSource;
    m_pConnection->PutMode(mode);
    m_pConnection->PutCursorLocation(cursorLocation);
    CString connectionString;
    connectionString.Format(kConnectionString, kxbs::ConnectionStringPath(m_strDataSource).GetString());
    m_pConnection->Open(_bstr_t(connectionString.GetString()), _bstr_t(L""), _bstr_t(L""));
    PropertiesPtr properties = m_pConnection->GetProperties();
    properties->GetItem(_variant_t(kLockDelay))->PutValue(_variant_t(10L));
    properties->GetItem(_variant_t(kLockRetry))->PutValue(_variant_t(1L));
    m_bOpen = 1;
    return 1;
  } catch (const _com_error&) {
  } catch (...) {
  }
  // Created but not open.
  if (m_pConnection != nullptr) {
    try {
      if (m_pConnection->GetState() == adStateOpen) m_pConnection->Close();
    } catch (...) {
    }
  }
  return 0;
}

void KxBsADOConnection::close() {
  if (!m_bOpen) return;
  try {
    m_pConnection->Close();
  } catch (...) {
  }
  m_pConnection.Release();
  m_bOpen = 0;
}
