// Database access: the connection wrapper.
#include <foundation/KxBsADOConnection.h>

using namespace ADODB;

namespace {

// Provider properties set on every opened connection: how long a locked
// database is waited for.
constexpr const wchar_t* kLockDelay = L"Jet OLEDB:Lock Delay";
constexpr const wchar_t* kLockRetry = L"Jet OLEDB:Lock Retry";

}  // namespace

KxBsADOConnection::KxBsADOConnection() : m_bOpen(0) {}

KxBsADOConnection::~KxBsADOConnection() {
  close();
  m_pConnection.Release();
}

int KxBsADOConnection::open(const wchar_t* dataSource, CursorLocationEnum cursorLocation, ConnectModeEnum mode) {
  close();
  try {
    if (FAILED(m_pConnection.CreateInstance(L"ADODB.Connection"))) return 0;
    if (dataSource != nullptr) m_strDataSource = dataSource;
    m_pConnection->PutMode(mode);
    m_pConnection->PutCursorLocation(cursorLocation);
    // The path goes to the connection as it is, not through a connection
    // string, so no character of it can end the value or add a key.
    m_pConnection->OpenPath(_bstr_t(m_strDataSource.GetString()));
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
