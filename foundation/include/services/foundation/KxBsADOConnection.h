// KxBsADOConnection: a thin wrapper over an ADO connection to a database
// file, offered to the product's outside modules.
//
// The file is opened with the connection string
// "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=<path>;user id=;password=;",
// the path quoted when it holds characters that would end the value or add
// a key. Every opened connection gets the provider properties
// "Jet OLEDB:Lock Delay" = 10 and "Jet OLEDB:Lock Retry" = 1.
//
// The calling thread must have COM initialised (the base module does it on
// the host's main thread). Objects are not shared between threads.
#pragma once

#include <com/Ado.h>
#include <mfc/CString.h>

class KxBsADOConnection {
public:
  KxBsADOConnection();
  // close(), then the connection object is released.
  virtual ~KxBsADOConnection();

  // Creates the connection object and opens the database file; a null
  // dataSource reuses the path of the last open. 1 on success; 0 on any
  // failure (the object then stays created but not open). An earlier
  // connection object is released, not closed: recordsets opened on it keep
  // it.
  int open(const wchar_t* dataSource, ADODB::CursorLocationEnum cursorLocation, ADODB::ConnectModeEnum mode);
  int isOpen() { return m_bOpen; }
  // Closes and releases the connection object; errors are swallowed.
  void close();
  // For callers that use ADO directly.
  ADODB::_ConnectionPtr& connection() { return m_pConnection; }

private:
  CString m_strDataSource;
  int m_bOpen;
  ADODB::_ConnectionPtr m_pConnection;
};
