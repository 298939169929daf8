// COM objects of this platform: the reference-counted base every automation
// object derives from, class creation by program identifier or class
// identifier (CoCreateInstance), and the per-thread text of the last
// automation error.
//
// The classes that can be created are the platform's own servers:
//   "Excel.Application"                    workbooks (see <com/Excel.h>)
//   "Msxml2.DOMDocument.3.0" (also ".6.0") XML documents (<com/XmlDom.h>)
//   "ADODB.Connection", "ADODB.Recordset", "ADODB.Command"  (<com/Ado.h>)
//   "DAO.DBEngine.120" (also ".36")        database compaction (<com/Dao.h>)
#pragma once

#include <mfc/Variant.h>

#include <atomic>
#include <type_traits>
#include <string>

// Class contexts of CoCreateInstance (all are served in process here).
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// The class identifier registered for a program identifier (letter case
// ignored); CO_E_CLASSSTRING for an unknown one, E_INVALIDARG for null.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// Creates an object of a registered class and asks it for `riid`.
// REGDB_E_CLASSNOTREG for an unknown class, CLASS_E_NOAGGREGATION with an
// outer object, E_NOINTERFACE when the object lacks the interface, E_POINTER
// for a null out pointer. COM need not be initialised (no apartments here).
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN outer, DWORD clsContext, REFIID riid, LPVOID* ppv);
// Puts a server into its running state: the servers here always run.
HRESULT OleRun(LPUNKNOWN unknown);

namespace kxp {

// Base of every automation object: reference counting (the object deletes
// itself when the count drops to 0) and interface queries answered by
// `queryInterface`, which derived classes extend with their own identifiers.
class ComObject : public IDispatch {
public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

protected:
  // The object seen as the interface `riid`, or null. The base answers
  // IUnknown and IDispatch.
  virtual void* queryInterface(REFIID riid);

private:
  std::atomic<ULONG> m_refs{0};
};

// The identifier of interface I: IUnknown and IDispatch, or I::kIid.
template <class I>
constexpr const IID& IidOf() {
  if constexpr (std::is_same_v<I, IUnknown>)
    return IID_IUnknown;
  else if constexpr (std::is_same_v<I, IDispatch>)
    return IID_IDispatch;
  else
    return I::kIid;
}

// The automation error text of the calling thread: set by every automation
// object of this platform before it raises a _com_error (what IErrorInfo's
// description carries on Windows), so callers and tests can show why a call
// failed. Empty when no error was raised yet.
std::wstring LastComErrorText();
void ClearLastComError();
// Records the text and raises _com_error(hr).
[[noreturn]] void ThrowComError(HRESULT hr, const std::wstring& text);

}  // namespace kxp
