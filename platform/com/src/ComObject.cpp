/*
 * Ties program names to class identifiers and identifiers to factory functions through one static
 * table, and gives COM objects their reference counting and basic interface lookup. A caller turns
 * a name into a CLSID with CLSIDFromProgID and hands it to CoCreateInstance, which builds the
 * object and asks it for the wanted interface. Failures raised through ThrowComError travel as
 * _com_error, while their text waits in a per-thread string for LastComErrorText.
 */
#include <com/ComPtr.h>

#include <mfc/CString.h>

#include <cwctype>

#include "Factories.h"

namespace {

constexpr CLSID kClsidExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr CLSID kClsidDom30 = {0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
constexpr CLSID kClsidDom60 = {0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
constexpr CLSID kClsidAdoConnection = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr CLSID kClsidAdoRecordset = {0x00000535, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr CLSID kClsidAdoCommand = {0x00000507, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
// The database engine answers under its DAO 3.6 identifier, which the
// utilities also use as its interface identifier, and under the ACE one.
constexpr CLSID kClsidDao36 = {0x00000021, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr CLSID kClsidDao120 = {0xCD7791B9, 0x43FD, 0x42C5, {0xAE, 0x42, 0x8D, 0xD2, 0x81, 0x1F, 0x04, 0x19}};

struct ClassEntry {
  const wchar_t* progId;
  CLSID clsid;
  kxp::ComObject* (*create)();
};

// Both lookups stop at the first match, so rows that share a CLSID, like the two for kClsidDom30,
// must name the same factory.
const ClassEntry kClasses[] = {
    {L"Excel.Application", kClsidExcel, kxp::factories::NewExcelApplication},
    {L"Msxml2.DOMDocument.3.0", kClsidDom30, kxp::factories::NewDomDocument},
    {L"Msxml2.DOMDocument", kClsidDom30, kxp::factories::NewDomDocument},
    {L"Msxml2.DOMDocument.6.0", kClsidDom60, kxp::factories::NewDomDocument},
    {L"ADODB.Connection", kClsidAdoConnection, kxp::factories::NewAdoConnection},
    {L"ADODB.Recordset", kClsidAdoRecordset, kxp::factories::NewAdoRecordset},
    {L"ADODB.Command", kClsidAdoCommand, kxp::factories::NewAdoCommand},
    {L"DAO.DBEngine.36", kClsidDao36, kxp::factories::NewDaoEngine},
    {L"DAO.DBEngine.120", kClsidDao120, kxp::factories::NewDaoEngine},
};

// Kept per thread so that a failure on one thread cannot replace the text another thread is about
// to read.
thread_local std::wstring t_lastError;

}  // namespace

const _variant_t vtMissing(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR);

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  for (const ClassEntry& e : kClasses) {
    if (CString(e.progId).CompareNoCase(progId) == 0) {
      *clsid = e.clsid;
      return S_OK;
    }
  }
  *clsid = GUID_NULL;
  return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN outer, DWORD, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  for (const ClassEntry& e : kClasses) {
    if (!IsEqualCLSID(e.clsid, rclsid)) continue;
    kxp::ComObject* object = e.create();
    if (!object) return E_OUTOFMEMORY;
    // This reference holds the object through the query. If the query fails, the Release below
    // gives it back; if it succeeds, the caller keeps the reference QueryInterface added.
    object->AddRef();
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT OleRun(LPUNKNOWN unknown) { return unknown ? S_OK : E_INVALIDARG; }

namespace kxp {

// An empty variant counts as omitted too, so a default-constructed _variant_t works like
// vtMissing.
bool IsMissing(const VARIANT& v) {
  return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

HRESULT ComObject::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = queryInterface(riid);
  if (!*ppvObject) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG ComObject::AddRef() { return ++m_refs; }

ULONG ComObject::Release() {
  // The count is copied first because m_refs is gone once the object deletes itself.
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// Derived classes test their own identifier and then fall back to this base.
void* ComObject::queryInterface(REFIID riid) {
  if (IsEqualIID(riid, IID_IUnknown)) return static_cast<IUnknown*>(this);
  if (IsEqualIID(riid, IID_IDispatch)) return static_cast<IDispatch*>(this);
  return nullptr;
}

// The text stays until the next ThrowComError or ClearLastComError, so after a failure that was
// only returned as an HRESULT it may belong to an earlier error.
std::wstring LastComErrorText() { return t_lastError; }
void ClearLastComError() { t_lastError.clear(); }

void ThrowComError(HRESULT hr, const std::wstring& text) {
  t_lastError = text;
  throw _com_error(hr);
}

}  // namespace kxp
