// COM automation values: BSTR, SAFEARRAY, VARIANT with its conversions, and
// the wrappers COleVariant (MFC), _variant_t and _bstr_t (compiler COM support).
//
// BSTR: a length-prefixed, NUL-terminated wchar_t buffer; a null BSTR is the
// empty string. SysStringByteLen reports the UTF-16 byte count (twice the
// length), as the byte formats store BSTR text in UTF-16LE.
//
// VariantChangeType converts between numbers, BOOL, BSTR, DATE and CY in the
// "C" locale. Floating values round to integers half to even; values out of
// the target's range give DISP_E_OVERFLOW, unconvertible ones
// DISP_E_TYPEMISMATCH, unsupported types DISP_E_BADVARTYPE. A BOOL becomes
// the text "-1"/"0" (or "True"/"False" with VARIANT_ALPHABOOL); text becomes
// BOOL from "True"/"False" (any case) or a number.
//
// On this platform `long` is 64-bit, while the Windows code this serves means
// a 32-bit value by it: the `long` constructors make VT_I4 as they do on
// Windows; use `long long` (or LONGLONG with VT_I8) for VT_I8.
#pragma once

#include <mfc/CString.h>
#include <mfc/ComError.h>
#include <mfc/Guid.h>

#include <memory>
#include <string>

class CArchive;
class COleDateTime;
class COleCurrency;

using LCID = DWORD;
using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;
using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// Currency: a 64-bit integer in units of 1/10000.
union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};
using CURRENCY = CY;

// The COM base interface. Only reference counting and interface queries are
// modelled; IDispatch adds no automation methods here.
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IDispatch : public IUnknown {
protected:
  ~IDispatch() = default;
};
using LPDISPATCH = IDispatch*;

enum VARENUM : unsigned short {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_PTR = 26,
  VT_SAFEARRAY = 27,
  VT_CARRAY = 28,
  VT_USERDEFINED = 29,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_RECORD = 36,
  VT_INT_PTR = 37,
  VT_UINT_PTR = 38,
  VT_FILETIME = 64,
  VT_BLOB = 65,
  VT_STREAM = 66,
  VT_STORAGE = 67,
  VT_STREAMED_OBJECT = 68,
  VT_STORED_OBJECT = 69,
  VT_BLOB_OBJECT = 70,
  VT_CF = 71,
  VT_CLSID = 72,
  VT_VERSIONED_STREAM = 73,
  VT_BSTR_BLOB = 0x0fff,
  VT_VECTOR = 0x1000,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_RESERVED = 0x8000,
  VT_ILLEGAL = 0xffff,
  VT_ILLEGALMASKED = 0x0fff,
  VT_TYPEMASK = 0x0fff,
};

// VariantChangeType flags.
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_LOCALBOOL 0x10

// ---------------------------------------------------------------- BSTR

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);  // null strIn: ui characters of zero
INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
void SysFreeString(BSTR bstrString);
UINT SysStringLen(BSTR pbstr);
UINT SysStringByteLen(BSTR bstr);

namespace kxp {
// The string as a new BSTR (CString::AllocSysString of the framework).
BSTR AllocSysString(const CString& str);
}  // namespace kxp

// ---------------------------------------------------------------- SAFEARRAY

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
using LPSAFEARRAYBOUND = SAFEARRAYBOUND*;

// Bounds are kept in reverse order of the dimensions (rgsabound[0] is the
// last dimension), as COM lays them out. Element indices are given as
// rgIndices[k] for dimension k + 1; the first dimension varies fastest in
// memory.
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

#define FADF_AUTO 0x0001
#define FADF_STATIC 0x0002
#define FADF_EMBEDDED 0x0004
#define FADF_FIXEDSIZE 0x0010
#define FADF_RECORD 0x0020
#define FADF_HAVEIID 0x0040
#define FADF_HAVEVARTYPE 0x0080
#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT,
// VT_I8, VT_UI8, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_BOOL, VT_ERROR,
// VT_VARIANT, VT_UNKNOWN, VT_DISPATCH. Null for another type, no dimensions,
// or a size that overflows.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);  // DISP_E_ARRAYISLOCKED while locked
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);  // nDim from 1
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Copies the element out (BSTR and VARIANT are deep copies, interfaces AddRef'd);
// DISP_E_BADINDEX for an index out of bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Copies the value in, releasing the element's old value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);  // E_UNEXPECTED when not locked
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Changes the bounds of the last dimension (rgsabound[0]).
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

// ---------------------------------------------------------------- VARIANT

struct tagVARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    LONGLONG* pllVal;
    FLOAT* pfltVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    CY* pcyVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    tagVARIANT* pvarVal;
    PVOID byref;
    CHAR cVal;
    USHORT uiVal;
    ULONG ulVal;
    ULONGLONG ullVal;
    INT intVal;
    UINT uintVal;
    CHAR* pcVal;
    USHORT* puiVal;
    ULONG* pulVal;
    ULONGLONG* pullVal;
    INT* pintVal;
    UINT* puintVal;
  };
};
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;
using LPVARIANT = VARIANT*;
using LPVARIANTARG = VARIANT*;
using LPCVARIANT = const VARIANT*;

#define V_VT(X) ((X)->vt)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_UI1(X) ((X)->bVal)
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_UI2(X) ((X)->uiVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_I8(X) ((X)->llVal)
#define V_UI8(X) ((X)->ullVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_CY(X) ((X)->cyVal)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_ERROR(X) ((X)->scode)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_ARRAY(X) ((X)->parray)
#define V_BYREF(X) ((X)->byref)
#define V_VARIANTREF(X) ((X)->pvarVal)

void VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns (BSTR, array, interface reference) and makes it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* pvarg);
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// As VariantCopy, but a VT_BYREF source is copied as the value it refers to.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// The destination may be the source. On failure the destination is unchanged.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

namespace kxp {
// Same type and equal value (texts by content, arrays element by element,
// interfaces by pointer).
bool VariantEqual(const VARIANT& a, const VARIANT& b);
}  // namespace kxp

// ---------------------------------------------------------------- _bstr_t

// A shared, reference-counted BSTR. Copies share the string.
class _bstr_t {
public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& s) noexcept = default;
  _bstr_t(_bstr_t&& s) noexcept = default;
  _bstr_t(const char* s);  // UTF-8
  _bstr_t(const wchar_t* s);
  _bstr_t(const CString& s);
  _bstr_t(const VARIANT& var);  // converted to text; throws _com_error on failure
  // Takes the BSTR over (fCopy false) or copies it.
  _bstr_t(BSTR bstr, bool fCopy);
  ~_bstr_t() = default;

  _bstr_t& operator=(const _bstr_t& s) noexcept = default;
  _bstr_t& operator=(_bstr_t&& s) noexcept = default;
  _bstr_t& operator=(const char* s);
  _bstr_t& operator=(const wchar_t* s);
  _bstr_t& operator=(const VARIANT& var);

  _bstr_t& operator+=(const _bstr_t& s);
  _bstr_t operator+(const _bstr_t& s) const;
  friend _bstr_t operator+(const char* s1, const _bstr_t& s2);
  friend _bstr_t operator+(const wchar_t* s1, const _bstr_t& s2);

  // Null for an empty wrapper.
  operator const wchar_t*() const noexcept;
  operator wchar_t*() const noexcept;
  operator const char*() const;  // a UTF-8 copy kept with the string
  operator CString() const { return CString(static_cast<const wchar_t*>(*this)); }

  bool operator!() const noexcept { return !m_data || !m_data->wstr; }
  bool operator==(const _bstr_t& s) const noexcept { return compare(s) == 0; }
  bool operator!=(const _bstr_t& s) const noexcept { return compare(s) != 0; }
  bool operator<(const _bstr_t& s) const noexcept { return compare(s) < 0; }
  bool operator>(const _bstr_t& s) const noexcept { return compare(s) > 0; }
  bool operator<=(const _bstr_t& s) const noexcept { return compare(s) <= 0; }
  bool operator>=(const _bstr_t& s) const noexcept { return compare(s) >= 0; }

  BSTR copy(bool fCopy = true) const;  // a new BSTR the caller frees (or the shared one)
  unsigned int length() const noexcept;
  void Assign(BSTR s);  // copies s
  BSTR& GetBSTR();      // the wrapper's own BSTR (made unshared first)
  BSTR* GetAddress();   // frees the string and gives the slot to fill
  void Attach(BSTR s);  // takes s over
  BSTR Detach();        // gives the BSTR up to the caller

private:
  struct Data {
    BSTR wstr = nullptr;
    mutable std::string narrow;
    mutable bool haveNarrow = false;
    ~Data();
  };
  int compare(const _bstr_t& s) const noexcept;
  void makeUnique();
  std::shared_ptr<Data> m_data;
};

// ---------------------------------------------------------------- _variant_t

// A VARIANT that owns its value. Conversion operators change a copy to the
// requested type and throw _com_error when that fails.
class _variant_t : public tagVARIANT {
public:
  _variant_t() noexcept { VariantInit(this); }
  _variant_t(const VARIANT& varSrc);
  _variant_t(const VARIANT* pSrc);
  _variant_t(const _variant_t& varSrc);
  _variant_t(_variant_t&& varSrc) noexcept;
  _variant_t(VARIANT& varSrc, bool fCopy);        // fCopy false: takes the value over
  _variant_t(short sSrc, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
  _variant_t(long lSrc, VARTYPE vtSrc = VT_I4);   // VT_I4, VT_ERROR, VT_BOOL or VT_I8
  _variant_t(float fltSrc) noexcept;
  _variant_t(double dblSrc, VARTYPE vtSrc = VT_R8);  // VT_R8 or VT_DATE
  _variant_t(const CY& cySrc) noexcept;
  _variant_t(const _bstr_t& bstrSrc);
  _variant_t(const wchar_t* pSrc);
  _variant_t(const char* pSrc);
  _variant_t(const CString& strSrc);
  _variant_t(IDispatch* pSrc, bool fAddRef = true) noexcept;
  _variant_t(bool boolSrc) noexcept;
  _variant_t(IUnknown* pSrc, bool fAddRef = true) noexcept;
  _variant_t(BYTE bSrc) noexcept;
  _variant_t(char cSrc) noexcept;
  _variant_t(unsigned short usSrc) noexcept;
  _variant_t(unsigned long ulSrc) noexcept;        // VT_UI4
  _variant_t(int iSrc) noexcept;                   // VT_INT
  _variant_t(unsigned int uiSrc) noexcept;         // VT_UINT
  _variant_t(long long i8Src) noexcept;            // VT_I8
  _variant_t(unsigned long long ui8Src) noexcept;  // VT_UI8
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const VARIANT& varSrc);
  _variant_t& operator=(const VARIANT* pSrc);
  _variant_t& operator=(const _variant_t& varSrc);
  _variant_t& operator=(_variant_t&& varSrc) noexcept;
  _variant_t& operator=(short sSrc);
  _variant_t& operator=(long lSrc);
  _variant_t& operator=(float fltSrc);
  _variant_t& operator=(double dblSrc);
  _variant_t& operator=(const CY& cySrc);
  _variant_t& operator=(const _bstr_t& bstrSrc);
  _variant_t& operator=(const wchar_t* pSrc);
  _variant_t& operator=(const char* pSrc);
  _variant_t& operator=(const CString& strSrc);
  _variant_t& operator=(IDispatch* pSrc);
  _variant_t& operator=(bool boolSrc);
  _variant_t& operator=(IUnknown* pSrc);
  _variant_t& operator=(BYTE bSrc);
  _variant_t& operator=(char cSrc);
  _variant_t& operator=(unsigned short usSrc);
  _variant_t& operator=(unsigned long ulSrc);
  _variant_t& operator=(int iSrc);
  _variant_t& operator=(unsigned int uiSrc);
  _variant_t& operator=(long long i8Src);
  _variant_t& operator=(unsigned long long ui8Src);

  bool operator==(const _variant_t& varSrc) const { return kxp::VariantEqual(*this, varSrc); }
  bool operator==(const VARIANT& varSrc) const { return kxp::VariantEqual(*this, varSrc); }
  bool operator==(const VARIANT* pSrc) const { return pSrc && kxp::VariantEqual(*this, *pSrc); }
  bool operator!=(const _variant_t& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const VARIANT* pSrc) const { return !(*this == pSrc); }

  operator short() const;
  operator long() const;
  operator float() const;
  operator double() const;
  operator CY() const;
  operator _bstr_t() const;
  operator IDispatch*() const;
  operator bool() const;
  operator IUnknown*() const;
  operator BYTE() const;
  operator char() const;
  operator unsigned short() const;
  operator unsigned long() const;
  operator int() const;
  operator unsigned int() const;
  operator long long() const;
  operator unsigned long long() const;

  void Clear();
  void Attach(VARIANT& varSrc);  // takes the value over; varSrc becomes VT_EMPTY
  VARIANT Detach();              // gives the value up; this becomes VT_EMPTY
  VARIANT& GetVARIANT() noexcept { return *this; }
  VARIANT* GetAddress();  // cleared first
  // Converts in place (or from pSrc); throws _com_error on failure.
  void ChangeType(VARTYPE vartype, const _variant_t* pSrc = nullptr);
  void SetString(const char* pSrc);

private:
  _variant_t converted(VARTYPE vt) const;
};

// ---------------------------------------------------------------- COleVariant

// MFC's owning VARIANT. ChangeType throws COleException on failure.
class COleVariant : public tagVARIANT {
public:
  COleVariant() noexcept { VariantInit(this); }
  COleVariant(const VARIANT& varSrc);
  COleVariant(LPCVARIANT pSrc);
  COleVariant(const COleVariant& varSrc);
  COleVariant(COleVariant&& varSrc) noexcept;
  COleVariant(LPCTSTR lpszSrc);
  COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);  // VT_BSTR
  COleVariant(const char* lpszSrc);             // UTF-8
  COleVariant(const CString& strSrc);
  COleVariant(BYTE nSrc) noexcept;
  COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);  // VT_I2 or VT_BOOL
  COleVariant(int nSrc, VARTYPE vtSrc = VT_I4);    // VT_I4, VT_INT, VT_ERROR or VT_BOOL
  COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);   // VT_I4, VT_ERROR, VT_BOOL or VT_I8
  COleVariant(unsigned int nSrc) noexcept;         // VT_UI4
  COleVariant(unsigned long nSrc) noexcept;        // VT_UI4
  COleVariant(long long nSrc) noexcept;            // VT_I8
  COleVariant(unsigned long long nSrc) noexcept;   // VT_UI8
  COleVariant(bool bSrc) noexcept;                 // VT_BOOL
  COleVariant(float fltSrc) noexcept;
  COleVariant(double dblSrc) noexcept;
  COleVariant(const COleCurrency& curSrc);
  COleVariant(const COleDateTime& timeSrc);
  ~COleVariant() { VariantClear(this); }

  const COleVariant& operator=(const VARIANT& varSrc);
  const COleVariant& operator=(LPCVARIANT pSrc);
  const COleVariant& operator=(const COleVariant& varSrc);
  const COleVariant& operator=(COleVariant&& varSrc) noexcept;
  const COleVariant& operator=(LPCTSTR lpszSrc);
  const COleVariant& operator=(const char* lpszSrc);
  const COleVariant& operator=(const CString& strSrc);
  const COleVariant& operator=(BYTE nSrc);
  const COleVariant& operator=(short nSrc);
  const COleVariant& operator=(int nSrc);
  const COleVariant& operator=(long lSrc);
  const COleVariant& operator=(unsigned int nSrc);
  const COleVariant& operator=(unsigned long nSrc);
  const COleVariant& operator=(long long nSrc);
  const COleVariant& operator=(unsigned long long nSrc);
  const COleVariant& operator=(bool bSrc);
  const COleVariant& operator=(float fltSrc);
  const COleVariant& operator=(double dblSrc);
  const COleVariant& operator=(const COleCurrency& curSrc);
  const COleVariant& operator=(const COleDateTime& dateSrc);

  bool operator==(const COleVariant& varSrc) const { return kxp::VariantEqual(*this, varSrc); }
  bool operator==(const VARIANT& varSrc) const { return kxp::VariantEqual(*this, varSrc); }
  bool operator==(LPCVARIANT pSrc) const { return pSrc && kxp::VariantEqual(*this, *pSrc); }
  bool operator!=(const COleVariant& varSrc) const { return !(*this == varSrc); }
  bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }
  bool operator!=(LPCVARIANT pSrc) const { return !(*this == pSrc); }

  operator LPVARIANT() noexcept { return this; }
  operator LPCVARIANT() const noexcept { return this; }

  void Clear() { VariantClear(this); }
  void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
  void Attach(VARIANT& varSrc);
  VARIANT Detach();
  void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);  // VT_BSTR
};

// Archive form: WORD type, then the value (1, 2, 4 or 8 bytes little-endian;
// BSTR as a DWORD byte count and UTF-16LE bytes; nothing for VT_EMPTY and
// VT_NULL). Other types (arrays, interfaces) are not supported; reading an
// unknown type throws CArchiveException::badSchema.
CArchive& operator<<(CArchive& ar, const COleVariant& varSrc);
CArchive& operator>>(CArchive& ar, COleVariant& varSrc);
