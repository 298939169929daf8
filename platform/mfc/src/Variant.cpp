/*
 * Implements the COM Automation functions for BSTR, SAFEARRAY and VARIANT on malloc memory, and
 * builds _bstr_t, _variant_t and COleVariant on them. Strings and arrays keep hidden data just
 * before the pointer handed out, so pointers from other allocators must not be passed in.
 * VariantChangeTypeEx strips one level of reference and convertScalar does the rest, mostly by
 * reading a Number and range-checking it. Copies and conversions are finished in a local before
 * the destination is cleared. _variant_t reports errors through _com_issue_error, COleVariant
 * through the AfxThrow functions.
 */
#include <mfc/Variant.h>

#include <mfc/Archive.h>
#include <mfc/DateTime.h>
#include <mfc/Exceptions.h>
#include <mfc/Utf16.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

// ====================================================================== BSTR

namespace {

// A BSTR is preceded by an 8-byte header whose last 4 bytes hold the length
// in characters, so the characters stay aligned and the length sits just
// before them.
constexpr size_t kBstrHeader = 8;
// Even if each character needs two UTF-16 units, or four bytes, the total of 0xFFFFFFC0 still fits
// the UINT that SysStringByteLen returns.
constexpr UINT kMaxBstrLength = 0x3FFFFFF0u;

UINT& bstrLength(BSTR b) { return *reinterpret_cast<UINT*>(reinterpret_cast<char*>(b) - 4); }

}  // namespace

// With a null strIn the string is ui zero characters, a buffer for the caller to fill, as
// _bstr_t::operator+ does. The caller owns the result and frees it with SysFreeString.
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > kMaxBstrLength) return nullptr;
  char* block = static_cast<char*>(std::malloc(kBstrHeader + (size_t(ui) + 1) * sizeof(OLECHAR)));
  if (!block) return nullptr;
  BSTR b = reinterpret_cast<BSTR>(block + kBstrHeader);
  std::memset(block, 0, kBstrHeader);
  bstrLength(b) = ui;
  if (strIn)
    std::wmemcpy(b, strIn, ui);
  else
    std::wmemset(b, 0, ui);
  // The terminator is extra and not part of the stored length, so the text may contain zeros of
  // its own.
  b[ui] = 0;
  return b;
}

// Null stays null, whereas an empty text gives an allocated string of length 0.
BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  size_t n = std::wcslen(psz);
  if (n > kMaxBstrLength) return nullptr;
  return SysAllocStringLen(psz, UINT(n));
}

// On failure the old string stays in place and still belongs to the caller.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(psz, len);  // psz may lie inside the old string
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  // A null source empties the target and counts as success; it is not an allocation failure.
  if (!psz) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  size_t n = std::wcslen(psz);
  if (n > kMaxBstrLength) return FALSE;
  return SysReAllocStringLen(pbstr, psz, UINT(n));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(reinterpret_cast<char*>(bstrString) - kBstrHeader);
}

UINT SysStringLen(BSTR pbstr) { return pbstr ? bstrLength(pbstr) : 0; }

// Counts the bytes of the text as UTF-16, whatever the size of OLECHAR in memory. Where one
// wchar_t holds U+1F600, SysStringLen says 1 and this says 4.
UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  return UINT(kxp::Utf16Length(std::wstring_view(bstr, bstrLength(bstr))) * 2);
}

namespace kxp {
BSTR AllocSysString(const CString& str) { return SysAllocStringLen(str.GetString(), UINT(str.GetLength())); }
}  // namespace kxp

// ====================================================================== SAFEARRAY

namespace {

// Lies just before the descriptor: the element type.
struct SafeArrayPrefix {
  // Decides how elements are copied and released; fFeatures is filled in from the same type but
  // not consulted here.
  VARTYPE vt;
  char pad[14];
};
// The descriptor starts 16 bytes into the block, so it keeps the alignment that calloc gave the
// block.
static_assert(sizeof(SafeArrayPrefix) == 16);

// Dimensions are stored in reverse: slot 0 is the rightmost one, and dimension n, counted from 1,
// is in slot cDims - n. The offset is used because the block holds cDims bounds, however many the
// struct declares.
SAFEARRAYBOUND* bounds(SAFEARRAY* psa) {
  return reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<char*>(psa) + offsetof(SAFEARRAY, rgsabound));
}

SafeArrayPrefix* prefix(SAFEARRAY* psa) {
  return reinterpret_cast<SafeArrayPrefix*>(reinterpret_cast<char*>(psa) - sizeof(SafeArrayPrefix));
}

// Zero means the type can't be an array element, which makes SafeArrayCreate refuse it.
ULONG elementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT featuresOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
      return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
      return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
      return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
      return FADF_HAVEVARTYPE;
  }
}

// Number of elements; false when the product overflows.
bool elementCount(SAFEARRAY* psa, size_t& count) {
  count = 1;
  SAFEARRAYBOUND* b = bounds(psa);
  for (USHORT i = 0; i < psa->cDims; ++i)
    if (__builtin_mul_overflow(count, size_t(b[i].cElements), &count)) return false;
  return true;
}

// Releases what the elements own.
void releaseElements(VARTYPE vt, void* data, size_t from, size_t to) {
  if (!data) return;
  // Works on the half-open range [from, to), so SafeArrayRedim can release just the tail it cuts
  // off. Strings and pointers are set to null, so a later pass finds nothing to free twice.
  for (size_t i = from; i < to; ++i) {
    switch (vt) {
      case VT_BSTR:
        SysFreeString(static_cast<BSTR*>(data)[i]);
        static_cast<BSTR*>(data)[i] = nullptr;
        break;
      case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(data) + i);
        break;
      case VT_UNKNOWN:
      case VT_DISPATCH: {
        IUnknown*& p = static_cast<IUnknown**>(data)[i];
        if (p) p->Release();
        p = nullptr;
        break;
      }
      default:
        // Other types own nothing, so the first element settles it for the whole range.
        return;
    }
  }
}

// Treats dst as raw memory: what it held is overwritten, not released. The copy owns its own
// string, reference or variant, which the receiver must release.
HRESULT copyElement(VARTYPE vt, ULONG cb, void* dst, const void* src) {
  switch (vt) {
    case VT_BSTR: {
      BSTR s = *static_cast<const BSTR*>(src);
      BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
      if (s && !copy) return E_OUTOFMEMORY;
      *static_cast<BSTR*>(dst) = copy;
      return S_OK;
    }
    case VT_VARIANT:
      VariantInit(static_cast<VARIANT*>(dst));
      return VariantCopy(static_cast<VARIANT*>(dst), static_cast<const VARIANT*>(src));
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      IUnknown* p = *static_cast<IUnknown* const*>(src);
      if (p) p->AddRef();
      *static_cast<IUnknown**>(dst) = p;
      return S_OK;
    }
    default:
      std::memcpy(dst, src, cb);
      return S_OK;
  }
}

// Turns one index per dimension, leftmost first, into an element number; the leftmost index varies
// fastest. With dimensions of 3 and 4 elements and lower bounds 0, indices {2, 1} give 2 + 1 * 3 =
// 5.
HRESULT cellOffset(SAFEARRAY* psa, const LONG* rgIndices, size_t& offset) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  SAFEARRAYBOUND* b = bounds(psa);
  size_t stride = 1;
  offset = 0;
  for (USHORT k = 0; k < psa->cDims; ++k) {
    const SAFEARRAYBOUND& bound = b[psa->cDims - 1 - k];  // dimension k + 1
    // Widened first, because the difference of two LONGs may not fit a LONG.
    long long rel = (long long)rgIndices[k] - bound.lLbound;
    if (rel < 0 || rel >= (long long)bound.cElements) return DISP_E_BADINDEX;
    offset += size_t(rel) * stride;
    stride *= bound.cElements;
  }
  return S_OK;
}

}  // namespace

// Makes two allocations: one zeroed block with prefix, descriptor and bounds, and one for the
// elements. SafeArrayDestroy frees both.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG cb = elementSize(vt);
  if (cb == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
  size_t descriptor = sizeof(SafeArrayPrefix) + offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
  char* block = static_cast<char*>(std::calloc(1, descriptor));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(SafeArrayPrefix));
  prefix(psa)->vt = vt;
  psa->cDims = USHORT(cDims);
  psa->fFeatures = featuresOf(vt);
  psa->cbElements = cb;
  psa->cLocks = 0;
  SAFEARRAYBOUND* b = bounds(psa);
  // Callers list the leftmost dimension first; storing them backwards puts the rightmost in slot
  // 0, the one SafeArrayRedim changes.
  for (UINT k = 0; k < cDims; ++k) b[cDims - 1 - k] = rgsabound[k];
  size_t count = 0, bytes = 0;
  // Checks the element count and the byte size for overflow, then caps the data at 2^40 bytes.
  if (!elementCount(psa, count) || __builtin_mul_overflow(count, size_t(cb), &bytes) || bytes > (size_t(1) << 40)) {
    std::free(block);
    return nullptr;
  }
  // Zeroed elements are valid empty ones: null strings, null pointers and VT_EMPTY variants. An
  // array can therefore be destroyed while partly filled. At least one byte is requested, so an
  // empty array still has a data pointer.
  psa->pvData = std::calloc(bytes ? bytes : 1, 1);
  if (!psa->pvData) {
    std::free(block);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

// Null counts as success. A locked array is refused and left whole, since someone may still hold
// its data pointer.
HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  size_t count = 0;
  // The result needs no test: creation and resizing keep only bounds whose product fits.
  elementCount(psa, count);
  releaseElements(prefix(psa)->vt, psa->pvData, 0, count);
  std::free(psa->pvData);
  // The block begins at the prefix, not at the descriptor, so this is the address calloc returned.
  std::free(prefix(psa));
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = prefix(psa)->vt;
  return S_OK;
}

// nDim counts from 1 at the leftmost dimension, hence slot cDims - nDim.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = bounds(psa)[psa->cDims - nDim].lLbound;
  return S_OK;
}

// An empty dimension ends one below its start: lower bound 0 with no elements gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = bounds(psa)[psa->cDims - nDim];
  *plUbound = LONG((long long)b.lLbound + (long long)b.cElements - 1);
  return S_OK;
}

// Hands out the address inside the array without taking a lock, so it holds only until the array
// is resized or destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!ppvData) return E_INVALIDARG;
  size_t offset = 0;
  HRESULT hr = cellOffset(psa, rgIndices, offset);
  if (FAILED(hr)) return hr;
  *ppvData = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

// pv receives a copy that the caller owns. Its old contents are not released, so it should hold
// nothing on entry.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* cell = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  return copyElement(prefix(psa)->vt, psa->cbElements, pv, cell);
}

// Copies the value in and releases what the cell held. What pv means depends on the type: for
// strings and interfaces it is the pointer itself, for the rest the address of a value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* cell = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &cell);
  if (FAILED(hr)) return hr;
  VARTYPE vt = prefix(psa)->vt;
  switch (vt) {
    case VT_BSTR: {  // pv is the BSTR itself
      BSTR s = static_cast<BSTR>(pv);
      // Copied before the old string is freed, so a failed allocation keeps the old element, and
      // pv may even be the string already in the cell.
      BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
      if (s && !copy) return E_OUTOFMEMORY;
      SysFreeString(*static_cast<BSTR*>(cell));
      *static_cast<BSTR*>(cell) = copy;
      return S_OK;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {  // pv is the interface pointer itself
      IUnknown* p = static_cast<IUnknown*>(pv);
      // AddRef comes before Release, or storing the pointer the cell already holds could destroy
      // the object.
      if (p) p->AddRef();
      IUnknown*& slot = *static_cast<IUnknown**>(cell);
      if (slot) slot->Release();
      slot = p;
      return S_OK;
    }
    case VT_VARIANT:
      if (!pv) return E_INVALIDARG;
      return VariantCopy(static_cast<VARIANT*>(cell), static_cast<const VARIANT*>(pv));
    default:
      if (!pv) return E_INVALIDARG;
      std::memcpy(cell, pv, psa->cbElements);
      return S_OK;
  }
}

// Locks nest, and while the count is above zero SafeArrayDestroy and SafeArrayRedim refuse the
// array.
HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks >= 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

// Each success holds one lock, which must be given back with SafeArrayUnaccessData.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

// Copies the elements deeply, while the lock count starts again at 0. A null source is a success
// with a null result.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  std::vector<SAFEARRAYBOUND> b(psa->cDims);
  // Turns the stored order back into the caller's order, because SafeArrayCreate reverses it
  // again.
  for (USHORT k = 0; k < psa->cDims; ++k) b[k] = bounds(psa)[psa->cDims - 1 - k];
  VARTYPE vt = prefix(psa)->vt;
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, b.data());
  if (!copy) return E_OUTOFMEMORY;
  size_t count = 0;
  elementCount(psa, count);
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = copyElement(vt, psa->cbElements, static_cast<char*>(copy->pvData) + i * psa->cbElements,
                             static_cast<char*>(psa->pvData) + i * psa->cbElements);
    if (FAILED(hr)) {
      // Works in mid-copy because the elements not yet reached are still zero.
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

// Changes the rightmost dimension alone. As that index varies slowest, elements join or leave at
// the end and the others keep their place: going from 3 by 4 to 3 by 5 appends elements 12 to 14.
HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  size_t oldCount = 0;
  elementCount(psa, oldCount);
  SAFEARRAYBOUND* b = bounds(psa);
  SAFEARRAYBOUND saved = b[0];
  // Stored before the checks because elementCount reads the descriptor; each failure path below
  // puts the old bound back.
  b[0] = *psaboundNew;
  size_t newCount = 0, bytes = 0;
  if (!elementCount(psa, newCount) || __builtin_mul_overflow(newCount, size_t(psa->cbElements), &bytes)) {
    b[0] = saved;
    return E_OUTOFMEMORY;
  }
  VARTYPE vt = prefix(psa)->vt;
  // Must precede realloc, which would drop the tail together with its only pointers to strings and
  // objects.
  if (newCount < oldCount) releaseElements(vt, psa->pvData, newCount, oldCount);
  void* data = std::realloc(psa->pvData, bytes ? bytes : 1);
  if (!data) {
    b[0] = saved;
    return E_OUTOFMEMORY;
  }
  if (newCount > oldCount)
    std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0, (newCount - oldCount) * psa->cbElements);
  psa->pvData = data;
  return S_OK;
}

// ====================================================================== VARIANT

void VariantInit(VARIANTARG* pvarg) {
  if (!pvarg) return;
  // Clears the whole union and not just the type, so the value reads as zero or null through its
  // other members too. The old content isn't released, so this is for memory that owns nothing.
  std::memset(static_cast<void*>(pvarg), 0, sizeof(VARIANT));
  pvarg->vt = VT_EMPTY;
}

// Releases what the variant owns and leaves it VT_EMPTY. A VT_BYREF variant owns nothing, so its
// target is left alone.
HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      // A locked array can't be destroyed; the variant then keeps it, and callers must expect this
      // failure.
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvarg->punkVal) {
      pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

namespace {

// A deep copy of `src` into `dst`, which holds nothing.
HRESULT copyInto(VARIANT& dst, const VARIANT& src) {
  VariantInit(&dst);
  VARTYPE vt = src.vt;
  if (vt & VT_BYREF) {
    // A reference is copied as a pointer, so both variants refer to the same outside value.
    dst = src;
    return S_OK;
  }
  if (vt & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(src.parray, &copy);
    if (FAILED(hr)) return hr;
    dst.vt = vt;
    dst.parray = copy;
    return S_OK;
  }
  if (vt == VT_BSTR) {
    // The type is set only after the allocation has succeeded; on failure dst is still VT_EMPTY
    // and needs no cleanup.
    BSTR copy = src.bstrVal ? SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal)) : nullptr;
    if (src.bstrVal && !copy) return E_OUTOFMEMORY;
    dst.vt = VT_BSTR;
    dst.bstrVal = copy;
    return S_OK;
  }
  dst = src;
  // The bitwise copy duplicated the pointer, so the second holder needs a reference of its own.
  if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && dst.punkVal) dst.punkVal->AddRef();
  return S_OK;
}

// The value a VT_BYREF variant refers to, as a plain variant (not yet owned).
HRESULT dereference(const VARIANT& src, VARIANT& out) {
  // The result shares strings, arrays and pointers with the target and must not be cleared;
  // callers pass it through copyInto or convertScalar to get an owned value.
  VariantInit(&out);
  VARTYPE base = VARTYPE(src.vt & ~VT_BYREF);
  if (!src.byref) return E_INVALIDARG;
  if (base == VT_VARIANT) {
    const VARIANT& inner = *src.pvarVal;
    // One level is followed; a reference to a variant that is itself a reference is refused.
    if (inner.vt & VT_BYREF) return E_INVALIDARG;
    out = inner;
    return S_OK;
  }
  out.vt = base;
  if (base & VT_ARRAY) {
    out.parray = *src.pparray;
    return S_OK;
  }
  // Types of one width share a branch because the union members overlap: reading a VT_UI2 through
  // iVal moves the same two bytes.
  switch (base) {
    case VT_I1:
    case VT_UI1:
      out.bVal = *src.pbVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      out.iVal = *src.piVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      out.lVal = *src.plVal;
      break;
    case VT_R4:
      out.fltVal = *src.pfltVal;
      break;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
    case VT_R8:
    case VT_DATE:
      std::memcpy(&out.llVal, src.byref, 8);
      break;
    case VT_BSTR:
      out.bstrVal = *src.pbstrVal;
      break;
    case VT_UNKNOWN:
    case VT_DISPATCH:
      out.punkVal = *src.ppunkVal;
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

}  // namespace

// Copies first and clears second, so a failed copy leaves the destination as it was. The order
// also matters when the source lies inside an array that the destination owns.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy;
  HRESULT hr = copyInto(copy, *pvargSrc);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // Reached when the destination holds a locked array; the finished copy would leak otherwise.
    VariantClear(&copy);
    return hr;
  }
  *pvargDest = copy;
  return S_OK;
}

// Like VariantCopy, but a reference is replaced by an owned copy of its target: a VT_BYREF | VT_I4
// source arrives as a plain VT_I4.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  VARIANT plain;
  HRESULT hr = dereference(*pvargSrc, plain);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  // plain only borrows from the target, hence it is copied here and never cleared.
  hr = copyInto(copy, plain);
  if (FAILED(hr)) return hr;
  VariantClear(pvarDest);
  *pvarDest = copy;
  return S_OK;
}

namespace {

// Screens both types in VariantChangeTypeEx. A type carrying VT_BYREF or VT_ARRAY fails too, since
// the flag bits make it match no case.
bool isScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

// A number read from a variant, in the most exact form at hand.
struct Number {
  // Tells which member below is valid. It starts as Int, so most branches of readNumber set just
  // i.
  enum Kind { Int, UInt, Real, Currency } kind = Int;
  long long i = 0;
  unsigned long long u = 0;
  double r = 0;
  long long cy = 0;  // 1/10000 units
  // Remembers that i came from a VT_BOOL, which convertScalar needs when the target is unsigned.
  bool fromBool = false;
};

// In a negative date the fraction still counts forward through the day, so all times on day
// -657434 lie between -657434 and -657435.
constexpr double kMinVariantDate = -657434.99999999;  // 0100-01-01, any time of that day
constexpr double kMaxVariantDate = 2958465.99999999;  // 9999-12-31 23:59:59.999

// Strips white space from both ends and narrows the rest. The first character above 0x7F sets ok
// to false and makes the returned text partial. A null string reads as empty.
std::string asciiTrimmed(BSTR s, bool& ok) {
  std::wstring_view v(s ? s : L"", SysStringLen(s));
  size_t a = 0, b = v.size();
  while (a < b && std::iswspace(wint_t(v[a]))) ++a;
  while (b > a && std::iswspace(wint_t(v[b - 1]))) --b;
  std::string out;
  ok = true;
  for (size_t i = a; i < b; ++i) {
    if (v[i] > 0x7F) {
      ok = false;
      return out;
    }
    out.push_back(char(v[i]));
  }
  return out;
}

// Parses a decimal number in the "C" locale: optional sign, digits with an
// optional fraction and exponent. Integers come back exact.
HRESULT parseNumber(BSTR s, Number& n) {
  bool ok = true;
  std::string text = asciiTrimmed(s, ok);
  if (!ok || text.empty()) return DISP_E_TYPEMISMATCH;
  // Filtering the characters first keeps out words such as "inf" and "nan", which from_chars would
  // accept.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return DISP_E_TYPEMISMATCH;
  bool negative = text[0] == '-';
  size_t start = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  // The sign has been handled by hand, and from_chars takes a minus of its own, so "--5" and "+-5"
  // have to be stopped here.
  if (start == text.size() || !((text[start] >= '0' && text[start] <= '9') || text[start] == '.'))
    return DISP_E_TYPEMISMATCH;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  bool allDigits = true;
  for (const char* p = first; p < last; ++p)
    if (*p < '0' || *p > '9') allDigits = false;
  // Plain digits are read as integers because a double holds them exactly only up to 2^53.
  // "18446744073709551615" comes back intact as UInt.
  if (allDigits) {
    unsigned long long u = 0;
    auto [p, ec] = std::from_chars(first, last, u);
    if (ec == std::errc() && p == last) {
      if (!negative) {
        n.kind = Number::UInt;
        n.u = u;
        return S_OK;
      }
      if (u <= 0x8000000000000000ull) {
        n.kind = Number::Int;
        // The magnitude 2^63 has no positive long long, so LLONG_MIN is written out instead of
        // being negated.
        n.i = u == 0x8000000000000000ull ? LLONG_MIN : -(long long)u;
        return S_OK;
      }
    }
  }
  // Takes fractions, exponents and integers too large for the exact path; "18446744073709551616"
  // is read as a double here.
  double d = 0;
  auto [p, ec] = std::from_chars(first, last, d);
  // Leftover characters make the text invalid: in "1e" or "1.2.3" parsing stops early.
  if (p != last) return DISP_E_TYPEMISMATCH;
  if (ec == std::errc::result_out_of_range) {
    // Tiny magnitudes read as zero; huge ones overflow.
    bool tiny = false;
    // from_chars reports both extremes alike, so a minus after the "e" tells them apart: "1e-400"
    // becomes 0, "1e400" overflows.
    for (const char* q = first; q < last; ++q)
      if (*q == '-' && q > first && (q[-1] == 'e' || q[-1] == 'E')) tiny = true;
    if (!tiny) return DISP_E_OVERFLOW;
    d = 0;
  } else if (ec != std::errc()) {
    return DISP_E_TYPEMISMATCH;
  }
  n.kind = Number::Real;
  n.r = negative ? -d : d;
  return S_OK;
}

// Expects a plain value and a freshly made n, whose kind the integer branches leave at Int.
// VT_EMPTY reads as 0, while null, errors and interface pointers are a type mismatch.
HRESULT readNumber(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n.kind = Number::Int;
      n.i = 0;
      return S_OK;
    case VT_I1:
      n.i = v.cVal;
      return S_OK;
    case VT_UI1:
      n.i = v.bVal;
      return S_OK;
    case VT_I2:
      n.i = v.iVal;
      return S_OK;
    case VT_UI2:
      n.i = v.uiVal;
      return S_OK;
    case VT_I4:
    case VT_INT:
      n.i = v.lVal;
      return S_OK;
    case VT_UI4:
    case VT_UINT:
      n.i = v.ulVal;
      return S_OK;
    case VT_I8:
      n.i = v.llVal;
      return S_OK;
    case VT_UI8:
      n.kind = Number::UInt;
      n.u = v.ullVal;
      return S_OK;
    case VT_BOOL:
      // COM's TRUE is -1, so TRUE converted to VT_I2 gives -1, not 1.
      n.i = v.boolVal ? -1 : 0;
      n.fromBool = true;
      return S_OK;
    case VT_R4:
      n.kind = Number::Real;
      n.r = v.fltVal;
      return S_OK;
    case VT_R8:
    case VT_DATE:
      n.kind = Number::Real;
      n.r = v.dblVal;
      return S_OK;
    case VT_CY:
      n.kind = Number::Currency;
      n.cy = v.cyVal.int64;
      return S_OK;
    case VT_BSTR:
      return parseNumber(v.bstrVal, n);
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

double toDouble(const Number& n) {
  switch (n.kind) {
    case Number::Int:
      return double(n.i);
    case Number::UInt:
      return double(n.u);
    case Number::Real:
      return n.r;
    case Number::Currency:
      // Currency counts in ten-thousandths: 12500 becomes 1.25.
      return double(n.cy) / 10000.0;
  }
  return 0;
}

// Rounds a currency value (1/10000 units) to an integer, half to even.
long long roundCurrency(long long cy) {
  long long q = cy / 10000, r = cy % 10000;
  long long ar = r < 0 ? -r : r;
  // The direction comes from cy because q loses the sign near zero: -7500 has q 0 and rounds to
  // -1. Halves go to the even neighbour: 25000 gives 2, 35000 gives 4, -15000 gives -2.
  if (ar > 5000 || (ar == 5000 && (q % 2 != 0))) q += (cy < 0 ? -1 : 1);
  return q;
}

// The value as an integer within [lo, hi]; reals round half to even.
HRESULT toInteger(const Number& n, long long lo, unsigned long long hi, bool& negative, unsigned long long& magnitude) {
  long long i = 0;
  switch (n.kind) {
    case Number::UInt:
      if (n.u > hi) return DISP_E_OVERFLOW;
      negative = false;
      magnitude = n.u;
      return S_OK;
    case Number::Int:
      i = n.i;
      break;
    case Number::Currency:
      i = roundCurrency(n.cy);
      break;
    case Number::Real: {
      if (std::isnan(n.r)) return DISP_E_OVERFLOW;
      // Under the default rounding mode halves go to even, 2.5 to 2 and 3.5 to 4.
      double r = std::nearbyint(n.r);
      // The limits are 2^64 and -2^63, which a double holds exactly. Converting a value outside
      // them to an integer would be undefined.
      if (r >= 18446744073709551616.0 || r < -9223372036854775808.0) return DISP_E_OVERFLOW;
      // From 2^63 up to 2^64 the value fits only an unsigned type, so it is finished here and
      // doesn't pass through i.
      if (r >= 9223372036854775808.0) {
        unsigned long long u = (unsigned long long)r;
        if (u > hi) return DISP_E_OVERFLOW;
        negative = false;
        magnitude = u;
        return S_OK;
      }
      i = (long long)r;
      break;
    }
  }
  // The sign is tested before the cast, since a negative i would turn into a huge unsigned number
  // and fail against hi.
  if (i < lo || (i > 0 && (unsigned long long)i > hi)) return DISP_E_OVERFLOW;
  negative = i < 0;
  // Unsigned subtraction also yields the right magnitude for LLONG_MIN, where -i would overflow.
  magnitude = negative ? 0ull - (unsigned long long)i : (unsigned long long)i;
  return S_OK;
}

HRESULT toCurrency(const Number& n, LONGLONG& cy) {
  switch (n.kind) {
    case Number::Currency:
      cy = n.cy;
      return S_OK;
    case Number::Int:
      if (__builtin_mul_overflow(n.i, 10000LL, &cy)) return DISP_E_OVERFLOW;
      return S_OK;
    case Number::UInt:
      // Compares with the quotient in advance, because the multiplication itself could already
      // overflow.
      if (n.u > (unsigned long long)LLONG_MAX / 10000) return DISP_E_OVERFLOW;
      cy = (long long)n.u * 10000;
      return S_OK;
    case Number::Real: {
      // Scales and then rounds to a whole ten-thousandth: 1.23456 becomes 12345.6 and then 12346.
      // The range test follows the scaling, so large inputs are caught as well.
      double r = std::nearbyint(n.r * 10000.0);
      if (std::isnan(r) || r >= 9223372036854775808.0 || r < -9223372036854775808.0) return DISP_E_OVERFLOW;
      cy = (long long)r;
      return S_OK;
    }
  }
  return DISP_E_TYPEMISMATCH;
}

BSTR allocText(const std::wstring& s) { return SysAllocStringLen(s.data(), UINT(s.size())); }

// Shortest-form decimal text with the given significant digits, as "%G"
// prints it ("1E+20", "0.1", "3").
std::wstring realText(double d, int digits) {
  // Covers negative zero, which would print as "-0".
  if (d == 0) return L"0";
  char buf[64];
  // The limited digits hide binary noise: with 15, the double sum of 0.1 and 0.2 prints as "0.3".
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, digits);
  if (ec != std::errc()) return L"0";
  std::wstring out;
  for (char* q = buf; q < p; ++q) out.push_back(*q == 'e' ? L'E' : wchar_t(*q));
  return out;
}

HRESULT toText(const VARIANT& v, USHORT wFlags, BSTR& out) {
  std::wstring s;
  switch (v.vt) {
    case VT_EMPTY:
      break;
    case VT_BOOL:
      // Without either flag a Boolean prints as its number, "-1" or "0".
      if (wFlags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        s = v.boolVal ? L"True" : L"False";
      else
        s = v.boolVal ? L"-1" : L"0";
      break;
    case VT_R4:
      s = realText(v.fltVal, 7);
      break;
    case VT_R8:
      s = realText(v.dblVal, 15);
      break;
    case VT_CY:
      s = kxp::CurrencyToText(v.cyVal.int64).GetString();
      break;
    case VT_DATE: {
      COleDateTime dt(v.date);
      // A date outside the valid range is an overflow, not an odd-looking text.
      if (!COleDateTime::IsValidDate(v.date)) return DISP_E_OVERFLOW;
      s = dt.Format(wFlags & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY)).GetString();
      break;
    }
    // Needs its own case because readNumber puts this type in u, while the default branch prints
    // i.
    case VT_UI8:
      s = std::to_wstring(v.ullVal);
      break;
    default: {
      Number n;
      HRESULT hr = readNumber(v, n);
      if (FAILED(hr)) return hr;
      s = std::to_wstring(n.i);
      break;
    }
  }
  out = allocText(s);
  return out || s.empty() ? S_OK : E_OUTOFMEMORY;
}

// Tries the words first, in any letter case and with or without "#", and then a number: "0.0" is
// false and "2" is true. Other text is a type mismatch.
HRESULT textToBool(BSTR s, VARIANT_BOOL& b) {
  bool ok = true;
  std::string t = asciiTrimmed(s, ok);
  for (char& c : t) c = char(std::tolower((unsigned char)c));
  if (ok && (t == "true" || t == "#true#")) {
    b = VARIANT_TRUE;
    return S_OK;
  }
  if (ok && (t == "false" || t == "#false#")) {
    b = VARIANT_FALSE;
    return S_OK;
  }
  Number n;
  HRESULT hr = parseNumber(s, n);
  if (FAILED(hr)) return hr;
  b = toDouble(n) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Converts a plain (not by-reference, not array) value to a scalar type.
HRESULT convertScalar(VARIANT& out, const VARIANT& in, USHORT wFlags, VARTYPE vt) {
  // out stays VT_EMPTY until a branch has its result, so the caller may clear it after a failure.
  // The order of the tests matters: equal types are copied first, so later ones see only real
  // conversions.
  VariantInit(&out);
  if (in.vt == vt) return copyInto(out, in);
  if (vt == VT_EMPTY) return S_OK;
  // Only an empty value turns into null; null to null was settled by the copy above.
  if (vt == VT_NULL) {
    if (in.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  // Null and error values have no number or text to offer. They pass only to their own type or to
  // VT_EMPTY, both handled earlier.
  if (in.vt == VT_NULL || in.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (in.vt == VT_UNKNOWN || in.vt == VT_DISPATCH) {
    if (vt != VT_UNKNOWN && vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    IUnknown* p = in.punkVal;
    void* q = nullptr;
    if (p) {
      // QueryInterface adds a reference for its caller, and that reference becomes the one out
      // owns. A null pointer skips this and converts to a null pointer of the other type.
      HRESULT hr = p->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &q);
      if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    }
    out.vt = vt;
    out.punkVal = static_cast<IUnknown*>(q);
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;

  if (vt == VT_BSTR) {
    BSTR text = nullptr;
    HRESULT hr = toText(in, wFlags, text);
    if (FAILED(hr)) return hr;
    out.vt = VT_BSTR;
    out.bstrVal = text;
    return S_OK;
  }
  if (vt == VT_BOOL) {
    VARIANT_BOOL b = VARIANT_FALSE;
    if (in.vt == VT_BSTR) {
      HRESULT hr = textToBool(in.bstrVal, b);
      if (FAILED(hr)) return hr;
    } else {
      Number n;
      HRESULT hr = readNumber(in, n);
      if (FAILED(hr)) return hr;
      b = (n.kind == Number::Currency ? n.cy != 0 : toDouble(n) != 0) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    out.vt = VT_BOOL;
    out.boolVal = b;
    return S_OK;
  }
  if (vt == VT_DATE) {
    double d = 0;
    if (in.vt == VT_BSTR) {
      COleDateTime dt;
      // Only the two date and time flags are passed on; other conversion flags mean nothing to the
      // parser.
      if (!dt.ParseDateTime(in.bstrVal, wFlags & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY))) return DISP_E_TYPEMISMATCH;
      d = dt.m_dt;
    } else {
      Number n;
      HRESULT hr = readNumber(in, n);
      if (FAILED(hr)) return hr;
      d = toDouble(n);
    }
    // Written as a negated range so that NaN, for which each comparison is false, is refused too.
    if (!(d >= kMinVariantDate && d <= kMaxVariantDate)) return DISP_E_OVERFLOW;
    out.vt = VT_DATE;
    out.date = d;
    return S_OK;
  }

  // Text meant as a currency is read exactly, without a detour through double.
  if (vt == VT_CY && in.vt == VT_BSTR) {
    LONGLONG cy = 0;
    // Text that TextToCurrency refuses gets a second chance as a general number, where a fraction
    // or exponent does go through double.
    if (!kxp::TextToCurrency(in.bstrVal ? in.bstrVal : L"", cy)) {
      Number n;
      HRESULT hr = parseNumber(in.bstrVal, n);
      if (FAILED(hr)) return hr;
      hr = toCurrency(n, cy);
      if (FAILED(hr)) return hr;
    }
    out.vt = VT_CY;
    out.cyVal.int64 = cy;
    return S_OK;
  }

  Number n;
  HRESULT hr = readNumber(in, n);
  if (FAILED(hr)) return hr;
  switch (vt) {
    case VT_R4: {
      double d = toDouble(n);
      // A finite value too large for a float is an overflow, while infinity and NaN are passed on
      // as they are.
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out.fltVal = float(d);
      break;
    }
    case VT_R8:
      out.dblVal = toDouble(n);
      break;
    case VT_CY: {
      LONGLONG cy = 0;
      hr = toCurrency(n, cy);
      if (FAILED(hr)) return hr;
      out.cyVal.int64 = cy;
      break;
    }
    default: {
      long long lo = 0;
      unsigned long long hi = 0;
      // Sets the limits that toInteger enforces: 300 overflows VT_UI1, and -1 overflows each
      // unsigned type unless it came from a Boolean.
      switch (vt) {
        case VT_I1:
          lo = -128, hi = 127;
          break;
        case VT_UI1:
          lo = 0, hi = 255;
          break;
        case VT_I2:
          lo = -32768, hi = 32767;
          break;
        case VT_UI2:
          lo = 0, hi = 65535;
          break;
        case VT_I4:
        case VT_INT:
          lo = INT_MIN, hi = INT_MAX;
          break;
        case VT_UI4:
        case VT_UINT:
          lo = 0, hi = UINT_MAX;
          break;
        case VT_I8:
          lo = LLONG_MIN, hi = LLONG_MAX;
          break;
        case VT_UI8:
          lo = 0, hi = ULLONG_MAX;
          break;
        default:
          return DISP_E_BADVARTYPE;
      }
      // TRUE (-1) keeps its bits in an unsigned type, as COM converts it.
      if (n.fromBool && lo == 0) {
        // Substituting the largest value sets all bits: TRUE becomes 255 in VT_UI1 and 65535 in
        // VT_UI2. As -1 it would fail the lower limit of 0.
        n.kind = Number::UInt;
        n.u = n.i ? hi : 0;
      }
      bool negative = false;
      unsigned long long magnitude = 0;
      hr = toInteger(n, lo, hi, negative, magnitude);
      if (FAILED(hr)) return hr;
      // Rebuilds the two's complement form, which the casts below cut to size: -2 for VT_I2 is cut
      // to 0xFFFE, and iVal reads that as -2.
      unsigned long long bits = negative ? 0ull - magnitude : magnitude;
      // Narrow results fill part of the union only; clearing it first gives the other bytes a
      // fixed value.
      out.ullVal = 0;
      switch (vt) {
        case VT_I1:
        case VT_UI1:
          out.bVal = BYTE(bits);
          break;
        case VT_I2:
        case VT_UI2:
          out.uiVal = USHORT(bits);
          break;
        case VT_I4:
        case VT_INT:
        case VT_UI4:
        case VT_UINT:
          out.ulVal = ULONG(bits);
          break;
        default:
          out.ullVal = bits;
          break;
      }
    }
  }
  out.vt = vt;
  return S_OK;
}

}  // namespace

// Converts into a local result and then replaces the destination, which may be the source itself.
// The locale parameter is unnamed and has no effect.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  VARIANT plain;
  VariantInit(&plain);
  if (pvarSrc->vt & VT_BYREF) {
    HRESULT hr = dereference(*pvarSrc, plain);
    if (FAILED(hr)) return hr;
  } else {
    // A bitwise copy that owns nothing; clearing it would free the source's string or array.
    plain = *pvarSrc;
  }
  VARIANT result;
  VariantInit(&result);
  if ((vt & VT_ARRAY) || (plain.vt & VT_ARRAY)) {
    // Arrays are not converted: the target type must equal the source type, and the result is a
    // deep copy.
    if (vt != plain.vt || (vt & VT_BYREF)) return DISP_E_TYPEMISMATCH;
    HRESULT hr = copyInto(result, plain);
    if (FAILED(hr)) return hr;
  } else {
    if (!isScalarType(VARTYPE(vt)) || !isScalarType(plain.vt)) return DISP_E_BADVARTYPE;
    HRESULT hr = convertScalar(result, plain, wFlags, vt);
    if (FAILED(hr)) {
      VariantClear(&result);
      return hr;
    }
  }
  // `plain` is borrowed from the source; the source is released only now,
  // after the result no longer needs it (the destination may be the source).
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // Clearing fails when the destination holds a locked array. The new value is dropped and the
    // destination keeps its array.
    VariantClear(&result);
    return hr;
  }
  *pvargDest = result;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, 0x0400, wFlags, vt);
}

namespace kxp {

// Compares without converting, so a VT_I2 of 5 and a VT_I4 of 5 differ. References are equal when
// they point to the same place, not when their targets match.
bool VariantEqual(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  VARTYPE vt = a.vt;
  if (vt & VT_BYREF) return a.byref == b.byref;
  if (vt & VT_ARRAY) {
    SAFEARRAY* x = a.parray;
    SAFEARRAY* y = b.parray;
    if (x == y) return true;
    // Shape must match as well as content: bounds that hold the same elements but start at another
    // index make the arrays unequal.
    if (!x || !y || x->cDims != y->cDims || x->cbElements != y->cbElements) return false;
    for (USHORT k = 0; k < x->cDims; ++k)
      if (bounds(x)[k].cElements != bounds(y)[k].cElements || bounds(x)[k].lLbound != bounds(y)[k].lLbound)
        return false;
    size_t count = 0;
    elementCount(x, count);
    VARTYPE et = prefix(x)->vt;
    for (size_t i = 0; i < count; ++i) {
      const char* p = static_cast<const char*>(x->pvData) + i * x->cbElements;
      const char* q = static_cast<const char*>(y->pvData) + i * y->cbElements;
      // Variants and strings are compared by content, other elements byte by byte. That differs
      // from the scalar case for reals: 0.0 and -0.0 are equal as scalars but not as array
      // elements.
      if (et == VT_VARIANT) {
        if (!VariantEqual(*reinterpret_cast<const VARIANT*>(p), *reinterpret_cast<const VARIANT*>(q))) return false;
      } else if (et == VT_BSTR) {
        BSTR s = *reinterpret_cast<const BSTR*>(p);
        BSTR t = *reinterpret_cast<const BSTR*>(q);
        if (SysStringLen(s) != SysStringLen(t) || (SysStringLen(s) && std::wmemcmp(s, t, SysStringLen(s)) != 0))
          return false;
      } else if (std::memcmp(p, q, x->cbElements) != 0) {
        return false;
      }
    }
    return true;
  }
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_I1:
    case VT_UI1:
      return a.bVal == b.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return a.iVal == b.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return a.lVal == b.lVal;
    case VT_R4:
      return a.fltVal == b.fltVal;
    case VT_R8:
    case VT_DATE:
      return a.dblVal == b.dblVal;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
      return a.llVal == b.llVal;
    case VT_BSTR: {
      UINT n = SysStringLen(a.bstrVal);
      // A null string equals an empty one; the test for 0 keeps null pointers away from wmemcmp.
      return n == SysStringLen(b.bstrVal) && (n == 0 || std::wmemcmp(a.bstrVal, b.bstrVal, n) == 0);
    }
    default:
      // For interface pointers this is identity: two references to the same pointer value are
      // equal.
      return a.byref == b.byref;
  }
}

}  // namespace kxp

// ====================================================================== _bstr_t

_bstr_t::Data::~Data() { SysFreeString(wstr); }

// Reads the text as UTF-8, with malformed parts replaced. Null leaves the object without Data,
// which differs from an empty string: its pointer conversions return null.
_bstr_t::_bstr_t(const char* s) {
  if (!s) return;
  std::wstring w = kxp::Utf8ToWide(s);
  m_data = std::make_shared<Data>();
  m_data->wstr = allocText(w);
  if (!m_data->wstr) _com_issue_error(E_OUTOFMEMORY);
}

_bstr_t::_bstr_t(const wchar_t* s) {
  if (!s) return;
  m_data = std::make_shared<Data>();
  m_data->wstr = SysAllocString(s);
  if (!m_data->wstr) _com_issue_error(E_OUTOFMEMORY);
}

_bstr_t::_bstr_t(const CString& s) {
  m_data = std::make_shared<Data>();
  m_data->wstr = kxp::AllocSysString(s);
  if (!m_data->wstr) _com_issue_error(E_OUTOFMEMORY);
}

_bstr_t::_bstr_t(const VARIANT& var) {
  // Copied directly so that the length counts: zeros inside the string survive, as they would not
  // through a plain wchar_t pointer.
  if (var.vt == VT_BSTR) {
    *this = _bstr_t(var.bstrVal, true);
    return;
  }
  VARIANT text;
  VariantInit(&text);
  // text isn't cleared afterwards, because the converted string passes to the new Data, which
  // frees it.
  HRESULT hr = VariantChangeType(&text, &var, 0, VT_BSTR);
  if (FAILED(hr)) _com_issue_error(hr);
  *this = _bstr_t(text.bstrVal, false);
}

// With fCopy false the object takes over bstr, and the caller must no longer free it. Data's
// destructor does that when its last holder goes.
_bstr_t::_bstr_t(BSTR bstr, bool fCopy) {
  m_data = std::make_shared<Data>();
  if (fCopy && bstr) {
    m_data->wstr = SysAllocStringLen(bstr, SysStringLen(bstr));
    if (!m_data->wstr) _com_issue_error(E_OUTOFMEMORY);
  } else {
    m_data->wstr = bstr;
  }
}

_bstr_t& _bstr_t::operator=(const char* s) { return *this = _bstr_t(s); }
_bstr_t& _bstr_t::operator=(const wchar_t* s) { return *this = _bstr_t(s); }
_bstr_t& _bstr_t::operator=(const VARIANT& var) { return *this = _bstr_t(var); }

// Makes a new string instead of growing the old one, so other objects that share the old Data keep
// their text.
_bstr_t& _bstr_t::operator+=(const _bstr_t& s) { return *this = *this + s; }

_bstr_t _bstr_t::operator+(const _bstr_t& s) const {
  UINT a = length(), b = s.length();
  // Two objects without Data add up to one without Data; otherwise the sum is an allocated string,
  // though perhaps an empty one.
  if (a + b == 0 && !m_data && !s.m_data) return _bstr_t();
  BSTR joined = SysAllocStringLen(nullptr, a + b);
  if (!joined) _com_issue_error(E_OUTOFMEMORY);
  // Empty sides are skipped since their m_data or wstr may be null. The allocation has already
  // written the terminator.
  if (a) std::wmemcpy(joined, m_data->wstr, a);
  if (b) std::wmemcpy(joined + a, s.m_data->wstr, b);
  return _bstr_t(joined, false);
}

_bstr_t operator+(const char* s1, const _bstr_t& s2) { return _bstr_t(s1) + s2; }
_bstr_t operator+(const wchar_t* s1, const _bstr_t& s2) { return _bstr_t(s1) + s2; }

// The pointer goes into Data that several objects may share, and holds as long as one of them
// keeps it.
_bstr_t::operator const wchar_t*() const noexcept { return m_data ? m_data->wstr : nullptr; }
_bstr_t::operator wchar_t*() const noexcept { return m_data ? m_data->wstr : nullptr; }

// Converts to UTF-8 on first use and keeps the result in the shared Data, so the returned pointer
// outlives the call. makeUnique drops the cached text before the wide string can change.
_bstr_t::operator const char*() const {
  if (!m_data || !m_data->wstr) return nullptr;
  if (!m_data->haveNarrow) {
    m_data->narrow = kxp::WideToUtf8(std::wstring_view(m_data->wstr, SysStringLen(m_data->wstr)));
    m_data->haveNarrow = true;
  }
  return m_data->narrow.c_str();
}

int _bstr_t::compare(const _bstr_t& s) const noexcept {
  UINT a = length(), b = s.length();
  // Settled first because an empty side may have no Data to read; null and empty compare equal.
  if (a == 0 || b == 0) return a == b ? 0 : (a == 0 ? -1 : 1);
  UINT n = a < b ? a : b;
  int c = std::wmemcmp(m_data->wstr, s.m_data->wstr, n);
  if (c != 0) return c < 0 ? -1 : 1;
  // With a common beginning the shorter string sorts first: "ab" comes before "abc".
  return a == b ? 0 : (a < b ? -1 : 1);
}

unsigned int _bstr_t::length() const noexcept { return m_data ? SysStringLen(m_data->wstr) : 0; }

// With fCopy false the result still belongs to this object and must not be freed; with true the
// caller owns it.
BSTR _bstr_t::copy(bool fCopy) const {
  if (!m_data || !m_data->wstr) return nullptr;
  if (!fCopy) return m_data->wstr;
  BSTR b = SysAllocStringLen(m_data->wstr, SysStringLen(m_data->wstr));
  if (!b) _com_issue_error(E_OUTOFMEMORY);
  return b;
}

// Gives this object a Data of its own before writable access is handed out, or a change would show
// in each object sharing it. Afterwards m_data is non-null, even if the object was empty before.
void _bstr_t::makeUnique() {
  if (m_data && m_data.use_count() == 1) {
    // The caller may be about to change the wide text, which would leave the cached UTF-8 out of
    // date.
    m_data->haveNarrow = false;
    return;
  }
  auto fresh = std::make_shared<Data>();
  if (m_data && m_data->wstr) {
    fresh->wstr = SysAllocStringLen(m_data->wstr, SysStringLen(m_data->wstr));
    if (!fresh->wstr) _com_issue_error(E_OUTOFMEMORY);
  }
  m_data = fresh;
}

void _bstr_t::Assign(BSTR s) { *this = _bstr_t(s, true); }

BSTR& _bstr_t::GetBSTR() {
  makeUnique();
  return m_data->wstr;
}

// Meant for a function that writes a new string through the pointer. The fresh Data lets go of the
// old text first, so it isn't overwritten and lost, and other holders keep theirs.
BSTR* _bstr_t::GetAddress() {
  m_data = std::make_shared<Data>();
  return &m_data->wstr;
}

// Takes ownership of s without copying, in contrast to Assign.
void _bstr_t::Attach(BSTR s) { *this = _bstr_t(s, false); }

BSTR _bstr_t::Detach() {
  // Needed because the string may be shared: the caller gets a copy that no other object will
  // free.
  makeUnique();
  BSTR b = m_data->wstr;
  // Cleared before the reset, or Data's destructor would free the string just handed to the
  // caller.
  m_data->wstr = nullptr;
  m_data.reset();
  return b;
}

// ====================================================================== _variant_t

namespace {

// Expects v to own nothing, as the old value is overwritten. A null s with length 0 still gives an
// empty string, not a null one.
void setText(VARIANT& v, const wchar_t* s, size_t n) {
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringLen(s, UINT(n));
  if (!v.bstrVal && s) {
    // Undone before the error is raised, so v doesn't claim a string it lacks.
    v.vt = VT_EMPTY;
    _com_issue_error(E_OUTOFMEMORY);
  }
}

}  // namespace

_variant_t::_variant_t(const VARIANT& varSrc) {
  // VariantCopy clears its destination, so the raw memory must first become a valid empty variant;
  // otherwise a chance type could make it free garbage.
  VariantInit(this);
  HRESULT hr = VariantCopy(this, &varSrc);
  if (FAILED(hr)) _com_issue_error(hr);
}

_variant_t::_variant_t(const VARIANT* pSrc) {
  VariantInit(this);
  // Null is an error here, whereas COleVariant takes it as an empty value.
  if (!pSrc) _com_issue_error(E_POINTER);
  HRESULT hr = VariantCopy(this, pSrc);
  if (FAILED(hr)) _com_issue_error(hr);
}

_variant_t::_variant_t(const _variant_t& varSrc) : _variant_t(static_cast<const VARIANT&>(varSrc)) {}

_variant_t::_variant_t(_variant_t&& varSrc) noexcept {
  static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(varSrc);
  // Both now hold the same pointers; emptying the source leaves one owner.
  VariantInit(&varSrc);
}

// With fCopy false the contents are taken over and varSrc is left empty, so its owner may still
// clear it.
_variant_t::_variant_t(VARIANT& varSrc, bool fCopy) {
  VariantInit(this);
  if (fCopy) {
    HRESULT hr = VariantCopy(this, &varSrc);
    if (FAILED(hr)) _com_issue_error(hr);
  } else {
    static_cast<VARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
  }
}

_variant_t::_variant_t(short sSrc, VARTYPE vtSrc) {
  VariantInit(this);
  // This overload serves two types; another vtSrc is refused while the object is still VT_EMPTY.
  if (vtSrc != VT_I2 && vtSrc != VT_BOOL) _com_issue_error(E_INVALIDARG);
  vt = vtSrc;
  if (vtSrc == VT_BOOL)
    boolVal = sSrc ? VARIANT_TRUE : VARIANT_FALSE;
  else
    iVal = sSrc;
}

// Where long is wider than LONG, VT_I8 alone keeps the whole value; the VT_I4 and VT_ERROR forms
// cut it.
_variant_t::_variant_t(long lSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc != VT_I4 && vtSrc != VT_ERROR && vtSrc != VT_BOOL && vtSrc != VT_I8) _com_issue_error(E_INVALIDARG);
  vt = vtSrc;
  if (vtSrc == VT_BOOL)
    boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
  else if (vtSrc == VT_I8)
    llVal = lSrc;
  else
    lVal = LONG(lSrc);
}

_variant_t::_variant_t(float fltSrc) noexcept {
  VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

_variant_t::_variant_t(double dblSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc != VT_R8 && vtSrc != VT_DATE) _com_issue_error(E_INVALIDARG);
  vt = vtSrc;
  dblVal = dblSrc;
}

_variant_t::_variant_t(const CY& cySrc) noexcept {
  VariantInit(this);
  vt = VT_CY;
  cyVal = cySrc;
}

// A _bstr_t without Data arrives as null with length 0 and becomes an empty string.
_variant_t::_variant_t(const _bstr_t& bstrSrc) {
  VariantInit(this);
  setText(*this, static_cast<const wchar_t*>(bstrSrc), bstrSrc.length());
}

_variant_t::_variant_t(const wchar_t* pSrc) {
  VariantInit(this);
  setText(*this, pSrc, pSrc ? std::wcslen(pSrc) : 0);
}

_variant_t::_variant_t(const char* pSrc) {
  VariantInit(this);
  std::wstring w = kxp::Utf8ToWide(pSrc);
  setText(*this, pSrc ? w.c_str() : nullptr, w.size());
}

_variant_t::_variant_t(const CString& strSrc) {
  VariantInit(this);
  setText(*this, strSrc.GetString(), size_t(strSrc.GetLength()));
}

// With fAddRef false the caller's own reference passes to this object and must not be released by
// the caller.
_variant_t::_variant_t(IDispatch* pSrc, bool fAddRef) noexcept {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = pSrc;
  if (pSrc && fAddRef) pSrc->AddRef();
}

_variant_t::_variant_t(bool boolSrc) noexcept {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = boolSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(IUnknown* pSrc, bool fAddRef) noexcept {
  VariantInit(this);
  vt = VT_UNKNOWN;
  punkVal = pSrc;
  if (pSrc && fAddRef) pSrc->AddRef();
}

_variant_t::_variant_t(BYTE bSrc) noexcept {
  VariantInit(this);
  vt = VT_UI1;
  bVal = bSrc;
}

_variant_t::_variant_t(char cSrc) noexcept {
  VariantInit(this);
  vt = VT_I1;
  cVal = cSrc;
}

_variant_t::_variant_t(unsigned short usSrc) noexcept {
  VariantInit(this);
  vt = VT_UI2;
  uiVal = usSrc;
}

_variant_t::_variant_t(unsigned long ulSrc) noexcept {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = ULONG(ulSrc);
}

// An int is stored as VT_INT and a long as VT_I4; code that tests vt has to allow for both.
_variant_t::_variant_t(int iSrc) noexcept {
  VariantInit(this);
  vt = VT_INT;
  intVal = iSrc;
}

_variant_t::_variant_t(unsigned int uiSrc) noexcept {
  VariantInit(this);
  vt = VT_UINT;
  uintVal = uiSrc;
}

_variant_t::_variant_t(long long i8Src) noexcept {
  VariantInit(this);
  vt = VT_I8;
  llVal = i8Src;
}

_variant_t::_variant_t(unsigned long long ui8Src) noexcept {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = ui8Src;
}

// VariantCopy returns early on self-assignment, and on failure the old value is kept.
_variant_t& _variant_t::operator=(const VARIANT& varSrc) {
  HRESULT hr = VariantCopy(this, &varSrc);
  if (FAILED(hr)) _com_issue_error(hr);
  return *this;
}

_variant_t& _variant_t::operator=(const VARIANT* pSrc) {
  if (!pSrc) _com_issue_error(E_POINTER);
  return *this = *pSrc;
}

_variant_t& _variant_t::operator=(const _variant_t& varSrc) { return *this = static_cast<const VARIANT&>(varSrc); }

_variant_t& _variant_t::operator=(_variant_t&& varSrc) noexcept {
  // Without this test, clearing the target would also destroy the value about to be moved.
  if (this != &varSrc) {
    VariantClear(this);
    static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(varSrc);
    VariantInit(&varSrc);
  }
  return *this;
}

// Assignment from a value: build it, then take it over.
#define KXP_VARIANT_ASSIGN(Type)                  \
  _variant_t& _variant_t::operator=(Type value) { \
    _variant_t tmp(value);                        \
    return *this = std::move(tmp);                \
  }
// If building the temporary throws, the old value is untouched; the move then releases it. The
// same holds for each type in this list.
KXP_VARIANT_ASSIGN(short)
KXP_VARIANT_ASSIGN(long)
KXP_VARIANT_ASSIGN(float)
KXP_VARIANT_ASSIGN(double)
KXP_VARIANT_ASSIGN(const CY&)
KXP_VARIANT_ASSIGN(const _bstr_t&)
KXP_VARIANT_ASSIGN(const wchar_t*)
KXP_VARIANT_ASSIGN(const char*)
KXP_VARIANT_ASSIGN(const CString&)
KXP_VARIANT_ASSIGN(IDispatch*)
KXP_VARIANT_ASSIGN(bool)
KXP_VARIANT_ASSIGN(IUnknown*)
KXP_VARIANT_ASSIGN(BYTE)
KXP_VARIANT_ASSIGN(char)
KXP_VARIANT_ASSIGN(unsigned short)
KXP_VARIANT_ASSIGN(unsigned long)
KXP_VARIANT_ASSIGN(int)
KXP_VARIANT_ASSIGN(unsigned int)
KXP_VARIANT_ASSIGN(long long)
KXP_VARIANT_ASSIGN(unsigned long long)
#undef KXP_VARIANT_ASSIGN

_variant_t _variant_t::converted(VARTYPE target) const {
  // Leaves this object as it is and raises an error if the value doesn't convert.
  _variant_t out;
  HRESULT hr = VariantChangeType(&out, this, 0, target);
  if (FAILED(hr)) _com_issue_error(hr);
  return out;
}

// An exact type match is read directly, otherwise a temporary is converted and its member read
// before it goes away. A VT_R8 of 2.5 gives 2 here, and 40000 raises an overflow error.
_variant_t::operator short() const { return vt == VT_I2 ? iVal : converted(VT_I2).iVal; }
_variant_t::operator long() const { return vt == VT_I4 ? lVal : converted(VT_I4).lVal; }
_variant_t::operator float() const { return vt == VT_R4 ? fltVal : converted(VT_R4).fltVal; }
_variant_t::operator double() const { return vt == VT_R8 ? dblVal : converted(VT_R8).dblVal; }
_variant_t::operator CY() const { return vt == VT_CY ? cyVal : converted(VT_CY).cyVal; }
_variant_t::operator bool() const { return (vt == VT_BOOL ? boolVal : converted(VT_BOOL).boolVal) != 0; }
_variant_t::operator BYTE() const { return vt == VT_UI1 ? bVal : converted(VT_UI1).bVal; }
_variant_t::operator char() const { return vt == VT_I1 ? cVal : converted(VT_I1).cVal; }
_variant_t::operator unsigned short() const { return vt == VT_UI2 ? uiVal : converted(VT_UI2).uiVal; }
_variant_t::operator unsigned long() const { return vt == VT_UI4 ? ulVal : converted(VT_UI4).ulVal; }
_variant_t::operator int() const { return vt == VT_INT ? intVal : converted(VT_INT).intVal; }
_variant_t::operator unsigned int() const { return vt == VT_UINT ? uintVal : converted(VT_UINT).uintVal; }
_variant_t::operator long long() const { return vt == VT_I8 ? llVal : converted(VT_I8).llVal; }
_variant_t::operator unsigned long long() const { return vt == VT_UI8 ? ullVal : converted(VT_UI8).ullVal; }

_variant_t::operator _bstr_t() const {
  if (vt == VT_BSTR) return _bstr_t(bstrVal, true);
  _variant_t text = converted(VT_BSTR);
  // Copied because the temporary still owns its string.
  return _bstr_t(text.bstrVal, true);
}

_variant_t::operator IDispatch*() const {
  _variant_t d = vt == VT_DISPATCH ? *this : converted(VT_DISPATCH);
  IDispatch* p = d.pdispVal;
  // d releases its own reference on return, so without this one the pointer could already be dead.
  if (p) p->AddRef();  // the caller's reference
  return p;
}

// As with IDispatch, the caller receives a reference and must release it.
_variant_t::operator IUnknown*() const {
  _variant_t u = vt == VT_UNKNOWN ? *this : converted(VT_UNKNOWN);
  IUnknown* p = u.punkVal;
  if (p) p->AddRef();
  return p;
}

void _variant_t::Clear() {
  HRESULT hr = VariantClear(this);
  if (FAILED(hr)) _com_issue_error(hr);
}

void _variant_t::Attach(VARIANT& varSrc) {
  // If clearing fails it throws here, and varSrc still owns its value.
  Clear();
  static_cast<VARIANT&>(*this) = varSrc;
  VariantInit(&varSrc);
}

// Hands the contents over without copying; the caller must clear the returned variant.
VARIANT _variant_t::Detach() {
  VARIANT v = *this;
  VariantInit(this);
  return v;
}

// Cleared first because a function writing through the pointer won't release the old value.
VARIANT* _variant_t::GetAddress() {
  Clear();
  return this;
}

// Without a source the object is converted in place, which VariantChangeTypeEx allows. On failure
// the old value remains.
void _variant_t::ChangeType(VARTYPE vartype, const _variant_t* pSrc) {
  const VARIANT* src = pSrc ? static_cast<const VARIANT*>(pSrc) : this;
  if (src == this && vt == vartype) return;
  HRESULT hr = VariantChangeType(this, src, 0, vartype);
  if (FAILED(hr)) _com_issue_error(hr);
}

void _variant_t::SetString(const char* pSrc) { *this = pSrc; }

// ====================================================================== COleVariant

namespace {

// Running out of memory gets its own exception type, as MFC code expects; other failures carry
// their HRESULT.
void oleCheck(HRESULT hr) {
  if (FAILED(hr)) {
    if (hr == E_OUTOFMEMORY) AfxThrowMemoryException();
    AfxThrowOleException(hr);
  }
}

// Frees the old value before reading s, so s must not point into v's own string. The type is set
// last, and a failed allocation leaves v empty. Null becomes an empty string.
void oleSetText(VARIANT& v, const wchar_t* s, size_t n) {
  VariantClear(&v);
  v.bstrVal = SysAllocStringLen(s ? s : L"", UINT(n));
  if (!v.bstrVal) AfxThrowMemoryException();
  v.vt = VT_BSTR;
}

}  // namespace

COleVariant::COleVariant(const VARIANT& varSrc) {
  VariantInit(this);
  oleCheck(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(LPCVARIANT pSrc) {
  VariantInit(this);
  // Null leaves the object VT_EMPTY and raises no error.
  if (pSrc) oleCheck(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) {
  VariantInit(this);
  oleCheck(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(COleVariant&& varSrc) noexcept {
  static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(varSrc);
  VariantInit(&varSrc);
}

COleVariant::COleVariant(LPCTSTR lpszSrc) {
  VariantInit(this);
  oleSetText(*this, lpszSrc, lpszSrc ? std::wcslen(lpszSrc) : 0);
}

// The type argument accepts only VT_BSTR, as in SetString.
COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc != VT_BSTR) AfxThrowInvalidArgException();
  oleSetText(*this, lpszSrc, lpszSrc ? std::wcslen(lpszSrc) : 0);
}

COleVariant::COleVariant(const char* lpszSrc) {
  VariantInit(this);
  std::wstring w = kxp::Utf8ToWide(lpszSrc);
  oleSetText(*this, w.c_str(), w.size());
}

COleVariant::COleVariant(const CString& strSrc) {
  VariantInit(this);
  oleSetText(*this, strSrc.GetString(), size_t(strSrc.GetLength()));
}

COleVariant::COleVariant(BYTE nSrc) noexcept {
  VariantInit(this);
  vt = VT_UI1;
  bVal = nSrc;
}

// vt is set inside the accepted branches, so a refused type leaves the object empty.
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  if (vtSrc == VT_BOOL) {
    vt = VT_BOOL;
    boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (vtSrc == VT_I2) {
    vt = VT_I2;
    iVal = nSrc;
  } else {
    AfxThrowInvalidArgException();
  }
}

COleVariant::COleVariant(int nSrc, VARTYPE vtSrc) {
  VariantInit(this);
  switch (vtSrc) {
    case VT_BOOL:
      vt = VT_BOOL;
      boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    // The three types share one branch because their values occupy the same bytes of the union.
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      vt = vtSrc;
      lVal = nSrc;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}

COleVariant::COleVariant(long lSrc, VARTYPE vtSrc) {
  VariantInit(this);
  switch (vtSrc) {
    case VT_BOOL:
      vt = VT_BOOL;
      boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I4:
    case VT_ERROR:
      vt = vtSrc;
      lVal = LONG(lSrc);
      break;
    case VT_I8:
      vt = VT_I8;
      // Keeps the full width of long, which the LONG cast above may cut.
      llVal = lSrc;
      break;
    default:
      AfxThrowInvalidArgException();
  }
}

// Stored as VT_UI4, while _variant_t stores an unsigned int as VT_UINT.
COleVariant::COleVariant(unsigned int nSrc) noexcept {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = nSrc;
}

COleVariant::COleVariant(unsigned long nSrc) noexcept {
  VariantInit(this);
  vt = VT_UI4;
  ulVal = ULONG(nSrc);
}

COleVariant::COleVariant(long long nSrc) noexcept {
  VariantInit(this);
  vt = VT_I8;
  llVal = nSrc;
}

COleVariant::COleVariant(unsigned long long nSrc) noexcept {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = nSrc;
}

COleVariant::COleVariant(bool bSrc) noexcept {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

COleVariant::COleVariant(float fltSrc) noexcept {
  VariantInit(this);
  vt = VT_R4;
  fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc) noexcept {
  VariantInit(this);
  vt = VT_R8;
  dblVal = dblSrc;
}

COleVariant::COleVariant(const COleCurrency& curSrc) {
  VariantInit(this);
  vt = VT_CY;
  cyVal = curSrc.m_cur;
}

COleVariant::COleVariant(const COleDateTime& timeSrc) {
  VariantInit(this);
  vt = VT_DATE;
  // Only the day number is taken over from the date object.
  date = timeSrc.m_dt;
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
  oleCheck(VariantCopy(this, &varSrc));
  return *this;
}

// Null empties the object, in line with the constructor.
const COleVariant& COleVariant::operator=(LPCVARIANT pSrc) {
  if (!pSrc) {
    Clear();
    return *this;
  }
  return *this = *pSrc;
}

const COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
  return *this = static_cast<const VARIANT&>(varSrc);
}

const COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
  if (this != &varSrc) {
    VariantClear(this);
    static_cast<VARIANT&>(*this) = static_cast<VARIANT&>(varSrc);
    VariantInit(&varSrc);
  }
  return *this;
}

#define KXP_OLEVARIANT_ASSIGN(Type)                       \
  const COleVariant& COleVariant::operator=(Type value) { \
    COleVariant tmp(value);                               \
    return *this = std::move(tmp);                        \
  }
// As in _variant_t, the new value exists before the old one is released, so the argument may point
// into this object's own string.
KXP_OLEVARIANT_ASSIGN(LPCTSTR)
KXP_OLEVARIANT_ASSIGN(const char*)
KXP_OLEVARIANT_ASSIGN(const CString&)
KXP_OLEVARIANT_ASSIGN(BYTE)
KXP_OLEVARIANT_ASSIGN(short)
KXP_OLEVARIANT_ASSIGN(int)
KXP_OLEVARIANT_ASSIGN(long)
KXP_OLEVARIANT_ASSIGN(unsigned int)
KXP_OLEVARIANT_ASSIGN(unsigned long)
KXP_OLEVARIANT_ASSIGN(long long)
KXP_OLEVARIANT_ASSIGN(unsigned long long)
KXP_OLEVARIANT_ASSIGN(bool)
KXP_OLEVARIANT_ASSIGN(float)
KXP_OLEVARIANT_ASSIGN(double)
KXP_OLEVARIANT_ASSIGN(const COleCurrency&)
KXP_OLEVARIANT_ASSIGN(const COleDateTime&)
#undef KXP_OLEVARIANT_ASSIGN

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
  if (!pSrc) pSrc = this;
  // Nothing to do when converting in place to the type already held.
  if (pSrc == this && vt == vartype) return;
  oleCheck(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc) {
  // A locked array makes this throw before varSrc has been touched.
  oleCheck(VariantClear(this));
  static_cast<VARIANT&>(*this) = varSrc;
  VariantInit(&varSrc);
}

// Ownership goes to the caller, who must clear the result.
VARIANT COleVariant::Detach() {
  VARIANT v = *this;
  VariantInit(this);
  return v;
}

void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE vtSrc) {
  if (vtSrc != VT_BSTR) AfxThrowInvalidArgException();
  oleSetText(*this, lpszSrc, lpszSrc ? std::wcslen(lpszSrc) : 0);
}

// Writes the type as a WORD and then the value, in the layout operator>> reads; a change to one
// needs the same change in the other. Arrays, references and interface pointers throw before
// anything is written.
CArchive& operator<<(CArchive& ar, const COleVariant& varSrc) {
  const VARIANT& v = varSrc;
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      ar << WORD(v.vt);
      break;
    case VT_I1:
    case VT_UI1:
      ar << WORD(v.vt) << v.bVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      ar << WORD(v.vt) << v.uiVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      ar << WORD(v.vt) << v.ulVal;
      break;
    case VT_R4:
      ar << WORD(v.vt) << v.fltVal;
      break;
    case VT_R8:
    case VT_DATE:
      ar << WORD(v.vt) << v.dblVal;
      break;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
      ar << WORD(v.vt) << v.ullVal;
      break;
    case VT_BSTR: {
      // Stored as UTF-16LE whatever the size of wchar_t, behind a count in bytes: "A" is written
      // as count 2 and bytes 41 00.
      std::vector<std::uint8_t> bytes =
          kxp::WideToUtf16LE(std::wstring_view(v.bstrVal ? v.bstrVal : L"", SysStringLen(v.bstrVal)));
      if (bytes.size() > 0xFFFFFFF0u) AfxThrowNotSupportedException();
      ar << WORD(v.vt) << DWORD(bytes.size());
      ar.Write(bytes.data(), UINT(bytes.size()));
      break;
    }
    default:
      AfxThrowNotSupportedException();
  }
  return ar;
}

CArchive& operator>>(CArchive& ar, COleVariant& varSrc) {
  WORD type;
  ar >> type;
  // Collects the value so that varSrc changes only after a complete read. Its type stays VT_EMPTY
  // meanwhile, so an exception on the way finds nothing to release.
  COleVariant v;
  switch (type) {
    case VT_EMPTY:
    case VT_NULL:
      break;
    case VT_I1:
    case VT_UI1:
      ar >> v.bVal;
      break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      ar >> v.uiVal;
      break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      ar >> v.ulVal;
      break;
    case VT_R4:
      ar >> v.fltVal;
      break;
    case VT_R8:
    case VT_DATE:
      ar >> v.dblVal;
      break;
    case VT_I8:
    case VT_UI8:
    case VT_CY:
      ar >> v.ullVal;
      break;
    case VT_BSTR: {
      DWORD nBytes;
      ar >> nBytes;
      // UTF-16 comes in pairs of bytes, so an odd count shows a damaged archive.
      if (nBytes % 2 != 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      // Read in bounded chunks so a false count ends at the end of the data.
      std::vector<std::uint8_t> bytes;
      std::uint8_t chunk[8192];
      while (bytes.size() < nBytes) {
        // A count of 10000 is read as 8192 and then 1808 bytes; memory grows with the data
        // received, not with the count claimed.
        UINT take = UINT(std::min<size_t>(sizeof chunk, nBytes - bytes.size()));
        if (ar.Read(chunk, take) != take) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
        bytes.insert(bytes.end(), chunk, chunk + take);
      }
      std::wstring text;
      // Can't fail here: the count is even, and an empty vector passes as zero bytes.
      kxp::Utf16LEToWide(bytes.data(), bytes.size(), text);
      oleSetText(v, text.data(), text.size());
      break;
    }
    default:
      AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
  // Set last for the plain types; oleSetText has already marked the string.
  if (type != VT_BSTR) v.vt = type;
  varSrc = std::move(v);
  return ar;
}

// ====================================================================== _com_error

_bstr_t _com_error::Description() const { return _bstr_t(); }
// The result holds no Data, so its pointer conversions give null and callers must test before
// using them as text.
_bstr_t _com_error::Source() const { return _bstr_t(); }
