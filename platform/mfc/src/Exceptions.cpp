/*
 * Defines the exception classes, the functions that throw them and the way their texts reach the
 * user. The throw helpers create exceptions on the heap and throw pointers, so whoever catches one
 * must call Delete on it. Each class that has a text writes it into a caller's buffer through one
 * shared copy routine; ReportError picks that text, a string resource or a fixed sentence and
 * passes it to the installed hook, or to standard error when there is none. System error numbers
 * are translated to file causes in one place, while the raw number is kept beside the cause.
 */
#include <mfc/Exceptions.h>

#include <mfc/Utf16.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

// The type argument is ignored and the answer is always IDOK, so a caller that offers a choice
// needs a hook of its own.
int defaultReport(const CString& message, UINT) {
  std::fprintf(stderr, "%s\n", kxp::WideToUtf8(message).c_str());
  return IDOK;
}

// Null means that defaultReport is used.
kxp::ExceptionReportHook gReportHook = nullptr;

// Copies `text` into the caller's buffer, cut to fit with its terminator.
BOOL copyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Cleared before the buffer is checked, so the caller gets a defined value even when FALSE is
  // returned.
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  UINT n = UINT(text.GetLength());
  // nMaxError counts the terminator: a buffer of 10 takes 9 characters. A cut text still returns
  // TRUE.
  if (n > nMaxError - 1) n = nMaxError - 1;
  std::wmemcpy(lpszError, text.GetString(), n);
  lpszError[n] = 0;
  return TRUE;
}

// Replaces "%1" by the file name, or by "an unnamed file" when there is none.
CString withFileName(const wchar_t* pattern, const CString& fileName) {
  CString text(pattern);
  text.Replace(L"%1", fileName.IsEmpty() ? L"an unnamed file" : fileName.GetString());
  // A pattern that starts with the placeholder would begin in lower case: "%1 was not found."
  // becomes "An unnamed file was not found." A real file name is never altered.
  if (!text.IsEmpty() && fileName.IsEmpty() && text[0] == L'a') text.SetAt(0, L'A');
  return text;
}

}  // namespace

CException::CException() : m_bAutoDelete(TRUE) {}
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
CException::~CException() = default;

// The object may be gone when this returns, so it must not be used afterwards. With the flag off,
// the call does nothing and the object stays with its creator.
void CException::Delete() {
  if (m_bAutoDelete > 0) delete this;
}

// The base class has no text: the buffer is emptied and FALSE returned, which the CString form
// turns into an empty string.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError > 0) *lpszError = 0;
  return FALSE;
}

// Texts longer than 1023 characters are cut by the fixed buffer.
CString CException::GetErrorMessage() const {
  wchar_t buf[1024];
  if (!GetErrorMessage(buf, 1024, nullptr)) return CString();
  return CString(buf);
}

// The exception's own text comes first, then the string resource if an id is given and can be
// loaded, and then a fixed sentence, so the hook is not handed an empty message for want of a
// text.
int CException::ReportError(UINT nType, UINT nMessageID) {
  CString message = GetErrorMessage();
  if (message.IsEmpty()) {
    if (nMessageID == 0 || !message.LoadString(nMessageID)) message = L"No error message is available.";
  }
  kxp::ExceptionReportHook hook = gReportHook ? gReportHook : &defaultReport;
  return hook(message, nType);
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return copyMessage(CString(Message()), lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : L"") {}

// The table is indexed by the cause, so its order must follow the cause constants from none to
// bufferFull; a new cause needs its text at the matching place.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  static const wchar_t* const kTexts[] = {
      L"No error occurred.",
      L"An unexpected error occurred while accessing %1.",
      L"An attempt was made to write to %1 while reading it.",
      L"An attempt was made to access %1 past its end.",
      L"An attempt was made to read from %1 while writing it.",
      L"%1 has a bad format.",
      L"%1 contained an unexpected object.",
      L"%1 contains an incorrect schema.",
      L"The buffer of %1 is full.",
  };
  // A cause outside the table gets the generic text, which keeps the index within bounds.
  const wchar_t* pattern = (m_cause >= 0 && m_cause <= bufferFull) ? kTexts[m_cause] : kTexts[genericException];
  return copyMessage(withFileName(pattern, m_strFileName), lpszError, nMaxError, pnHelpContext);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName ? lpszArchiveName : L"") {}

// Works like the archive version, with endOfFile as the last cause that has a text of its own.
BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  static const wchar_t* const kTexts[] = {
      L"No error occurred.",
      L"An unknown error occurred while accessing %1.",
      L"%1 was not found.",
      L"%1 contains an incorrect path.",
      L"%1 could not be opened because there are too many open files.",
      L"Access to %1 was denied.",
      L"An incorrect file handle was associated with %1.",
      L"%1 could not be removed because it is the current directory.",
      L"%1 could not be created because the directory is full.",
      L"Seek failed on %1.",
      L"A hardware I/O error was reported while accessing %1.",
      L"A sharing violation occurred while accessing %1.",
      L"A locking violation occurred while accessing %1.",
      L"Disk full while accessing %1.",
      L"An attempt was made to access %1 past its end.",
  };
  const wchar_t* pattern = (m_cause >= 0 && m_cause <= endOfFile) ? kTexts[m_cause] : kTexts[genericException];
  return copyMessage(withFileName(pattern, m_strFileName), lpszError, nMaxError, pnHelpContext);
}

// Takes errno values, not Windows error codes. Several numbers share a cause, so the original one
// should be kept where the difference matters; numbers not listed become genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    // An existing target counts as denied access; CFile::Rename depends on this when it refuses to
    // replace a file.
    case EEXIST:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ENOTEMPTY:
      return removeCurrentDir;
    case ENOSPC:
#ifdef EDQUOT
    // Not every system defines this number, hence the guard. A used-up quota is reported like a
    // full disk.
    case EDQUOT:
#endif
    case EFBIG:
      return diskFull;
    case EIO:
      return hardIO;
    case ESPIPE:
    case EINVAL:
      return badSeek;
    case ETXTBSY:
    case EBUSY:
      return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
      return lockViolation;
    default:
      return genericException;
  }
}

// Stores both the translated cause and the raw number. A null file name is allowed and leaves the
// name empty.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) { ThrowOsError(nErrno, lpszFileName); }

// The text is the one _com_error supplies for the status code.
BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  _com_error err(m_sc);
  return copyMessage(CString(err.ErrorMessage()), lpszError, nMaxError, pnHelpContext);
}

// Turns any exception into a status code. A COleException keeps its own code, three simple kinds
// have fixed equivalents, and everything else, including null and file errors, becomes
// E_UNEXPECTED.
SCODE COleException::Process(const CException* pAnyException) {
  if (!pAnyException) return E_UNEXPECTED;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException*>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
  return E_UNEXPECTED;
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

namespace kxp {
// Returns the previous hook so that a caller can put it back later; passing null brings back the
// output to standard error.
ExceptionReportHook SetExceptionReportHook(ExceptionReportHook hook) {
  ExceptionReportHook old = gReportHook;
  gReportHook = hook;
  return old;
}
}  // namespace kxp
