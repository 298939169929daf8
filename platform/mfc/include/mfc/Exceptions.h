// The framework's exceptions. They are thrown as pointers to heap objects
// (`throw new CFileException(...)`, usually through an AfxThrow... function)
// and caught by pointer; the catcher calls Delete() when done:
//
//   try { file.Open(...); } catch (CFileException* e) { ... e->Delete(); }
//
// TRY / CATCH / AND_CATCH / END_CATCH delete the caught exception at the end
// of the handler unless it is thrown on with THROW_LAST().
#pragma once

#include <mfc/CString.h>
#include <mfc/ComError.h>
#include <mfc/Object.h>

#ifndef IDOK
#define IDOK 1
#endif
#ifndef MB_OK
#define MB_OK 0x00000000L
#endif
#ifndef MB_ICONEXCLAMATION
#define MB_ICONEXCLAMATION 0x00000030L
#endif

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  CException();
  explicit CException(BOOL bAutoDelete);
  ~CException() override;

  // Deletes a heap exception (the auto-delete flag set); does nothing for an
  // exception object that lives on the stack or in another object.
  void Delete();

  // Copies the message (cut to nMaxError - 1 characters) into lpszError;
  // FALSE when there is no message.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // The message as a string (empty when there is none).
  CString GetErrorMessage() const;
  // Hands the message to the report hook (kxp::SetExceptionReportHook);
  // returns the hook's answer (IDOK without a hook, after writing to stderr).
  virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

  BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
public:
  CSimpleException() = default;
  explicit CSimpleException(BOOL bAutoDelete) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;

protected:
  virtual const wchar_t* Message() const { return L""; }
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
protected:
  const wchar_t* Message() const override { return L"Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
protected:
  const wchar_t* Message() const override { return L"An unsupported operation was attempted."; }
};

class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
protected:
  const wchar_t* Message() const override { return L"Encountered an improper argument."; }
};

class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum {
    none,
    genericException,
    readOnly,
    endOfFile,
    writeOnly,
    badIndex,
    badClass,
    badSchema,
    bufferFull,
  };
  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;

  // The cause for an operating-system error number (errno) of this platform.
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;  // errno of the failed call, -1 when none
  CString m_strFileName;
};

// A failed COM status raised by the framework (COleVariant::ChangeType, ...).
class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
public:
  explicit COleException(SCODE sc = 0) : m_sc(sc) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  using CException::GetErrorMessage;
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc;
};

// A resource (a window class, a bitmap, ...) could not be made or found.
class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
};

[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowOleException(SCODE sc);

namespace kxp {
// Receives ReportError's message and box type; returns the button answer.
using ExceptionReportHook = int (*)(const CString& message, UINT nType);
// Installs the hook (null restores the default); returns the previous one.
ExceptionReportHook SetExceptionReportHook(ExceptionReportHook hook);

// Deletes a caught exception at the end of a CATCH block unless disarmed.
class ExceptionDeleter {
public:
  explicit ExceptionDeleter(CException* e) : m_e(e) {}
  ~ExceptionDeleter() {
    if (m_e) m_e->Delete();
  }
  void Release() { m_e = nullptr; }
  ExceptionDeleter(const ExceptionDeleter&) = delete;
  ExceptionDeleter& operator=(const ExceptionDeleter&) = delete;

private:
  CException* m_e;
};
}  // namespace kxp

#define TRY \
  {         \
    try
#define CATCH(class_name, e) \
  catch (class_name * e) {   \
    ::kxp::ExceptionDeleter kxpCaughtException(e);
#define AND_CATCH(class_name, e) \
  }                              \
  catch (class_name * e) {       \
    ::kxp::ExceptionDeleter kxpCaughtException(e);
#define END_CATCH \
  }               \
  }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define THROW(e) throw e
#define THROW_LAST()              \
  do {                            \
    kxpCaughtException.Release(); \
    throw;                        \
  } while (0)
