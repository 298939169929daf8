/*
 * Carries an HRESULT and an optional error information object as a C++ exception, and turns the
 * code into readable text on request. The text is looked up in a fixed table or, failing that,
 * formatted from the number. It is then cached in a heap buffer that belongs to the one exception
 * object, so copying, assigning and destroying must each deal with that buffer.
 */
#include <mfc/ComError.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

struct MessageEntry {
  HRESULT hr;
  const wchar_t* text;
};

// System texts of the codes the platform raises or passes on.
const MessageEntry kMessages[] = {
    {S_OK, L"The operation completed successfully."},
    {S_FALSE, L"Incorrect function."},
    {E_UNEXPECTED, L"Catastrophic failure"},
    {E_NOTIMPL, L"Not implemented"},
    {E_NOINTERFACE, L"No such interface supported"},
    {E_POINTER, L"Invalid pointer"},
    {E_ABORT, L"Operation aborted"},
    {E_FAIL, L"Unspecified error"},
    {E_ACCESSDENIED, L"Access is denied."},
    {E_HANDLE, L"The handle is invalid."},
    {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, L"The parameter is incorrect."},
    {E_PENDING, L"The data necessary to complete this operation is not yet available."},
    {E_BOUNDS, L"The operation attempted to access data outside the valid range"},
    {DISP_E_UNKNOWNINTERFACE, L"Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, L"Member not found."},
    {DISP_E_PARAMNOTFOUND, L"Parameter not found."},
    {DISP_E_TYPEMISMATCH, L"Type mismatch."},
    {DISP_E_UNKNOWNNAME, L"Unknown name."},
    {DISP_E_NONAMEDARGS, L"No named arguments."},
    {DISP_E_BADVARTYPE, L"Bad variable type."},
    {DISP_E_EXCEPTION, L"Exception occurred."},
    {DISP_E_OVERFLOW, L"Out of present range."},
    {DISP_E_BADINDEX, L"Invalid index."},
    {DISP_E_UNKNOWNLCID, L"Unknown language."},
    {DISP_E_ARRAYISLOCKED, L"Memory is locked."},
    {DISP_E_BADPARAMCOUNT, L"Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, L"Parameter not optional."},
    {DISP_E_BADCALLEE, L"Invalid callee."},
    {DISP_E_NOTACOLLECTION, L"Does not support a collection."},
    {DISP_E_DIVBYZERO, L"Division by zero."},
    {CLASS_E_NOAGGREGATION, L"Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, L"ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, L"Class not registered"},
    {CO_E_NOTINITIALIZED, L"CoInitialize has not been called."},
    {CO_E_ALREADYINITIALIZED, L"CoInitialize has already been called."},
    {CO_E_CLASSSTRING, L"Invalid class string"},
    {CO_E_IIDSTRING, L"Invalid interface string"},
    {RPC_E_CHANGED_MODE, L"Cannot change thread mode after it is set."},
    {STG_E_FILENOTFOUND, L"%1 could not be found."},
    {STG_E_PATHNOTFOUND, L"The path %1 could not be found."},
    {STG_E_ACCESSDENIED, L"Access Denied."},
    {STG_E_INSUFFICIENTMEMORY, L"There is insufficient memory available to complete operation."},
    {STG_E_INVALIDPOINTER, L"Invalid pointer error."},
    {STG_E_WRITEFAULT, L"A disk error occurred during a write operation."},
    {STG_E_READFAULT, L"A disk error occurred during a read operation."},
    {TYPE_E_TYPEMISMATCH, L"Type mismatch."},
    {TYPE_E_OUTOFBOUNDS, L"Invalid number of arguments."},
};

// Copies the terminator too and returns null when memory runs out. The result comes from malloc
// and must be released with std::free.
wchar_t* duplicate(const wchar_t* s) {
  size_t n = std::wcslen(s) + 1;
  auto* out = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (out) std::wmemcpy(out, s, n);
  return out;
}

}  // namespace

// The unnamed bool has no effect. Neither constructor here sets m_pszMsg, which has to start out
// null because ErrorMessage tests it and the destructor frees it.
_com_error::_com_error(HRESULT hr, IErrorInfo* perrinfo, bool) noexcept : m_hresult(hr), m_perrinfo(perrinfo) {}

// The cached text is not copied: two objects holding one buffer would free it twice. The copy
// builds its own when asked.
_com_error::_com_error(const _com_error& that) noexcept : m_hresult(that.m_hresult), m_perrinfo(that.m_perrinfo) {}

_com_error& _com_error::operator=(const _com_error& that) noexcept {
  // Assigning an object to itself keeps its cached text, so pointers already handed out stay
  // valid.
  if (this != &that) {
    m_hresult = that.m_hresult;
    m_perrinfo = that.m_perrinfo;
    // The cached text describes the old code, and ErrorMessage would go on returning it if it
    // stayed.
    std::free(m_pszMsg);
    m_pszMsg = nullptr;
  }
  return *this;
}

_com_error::~_com_error() { std::free(m_pszMsg); }

// The object owns the returned text, which lasts until assignment or destruction. It is built on
// the first call and cached despite the const. The result is not null even when memory runs out:
// the caller then gets an empty literal and the next call tries again.
const wchar_t* _com_error::ErrorMessage() const noexcept {
  if (m_pszMsg) return m_pszMsg;
  for (const MessageEntry& e : kMessages) {
    if (e.hr == m_hresult) {
      m_pszMsg = duplicate(e.text);
      return m_pszMsg ? m_pszMsg : L"";
    }
  }
  // Both formats fit easily: the longer result is 16 fixed characters plus 8 hex digits. The code
  // passes through DWORD before widening, so a negative one such as 0x80004005 isn't sign-extended
  // to 16 digits where long has 64 bits.
  wchar_t buf[64];
  // A nonzero WCode selects the dispatch wording, but only for codes the table doesn't hold.
  WORD w = WCode();
  if (w != 0)
    std::swprintf(buf, 64, L"IDispatch error #%d", int(w));
  else
    std::swprintf(buf, 64, L"Unknown error 0x%0lX", (unsigned long)(DWORD)m_hresult);
  m_pszMsg = duplicate(buf);
  return m_pszMsg ? m_pszMsg : L"";
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
