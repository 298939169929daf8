// The COM smart pointer `_com_ptr_t<I>` (as the compiler's COM support
// declares it) and `vtMissing`, the variant that stands for an omitted
// optional argument.
//
// The pointer holds one reference. Constructing or assigning from a pointer
// or smart pointer of another interface asks the object for I
// (QueryInterface) and holds null when it lacks it; `->` on a null pointer
// raises _com_error(E_POINTER), the invalid-pointer result.
#pragma once

#include <com/ComObject.h>

#include <cstddef>
#include <memory>
#include <type_traits>

// Omitted optional argument: VT_ERROR with DISP_E_PARAMNOTFOUND.
extern const _variant_t vtMissing;

namespace kxp {
// True for the variant that stands for an omitted argument (and for VT_EMPTY).
bool IsMissing(const VARIANT& v);
}  // namespace kxp

template <class I>
class _com_ptr_t {
public:
  using Interface = I;

  _com_ptr_t() noexcept = default;
  _com_ptr_t(std::nullptr_t) noexcept {}
  _com_ptr_t(I* p, bool addRef = true) noexcept : m_p(p) {
    if (m_p && addRef) m_p->AddRef();
  }
  _com_ptr_t(const _com_ptr_t& o) noexcept : _com_ptr_t(o.m_p, true) {}
  _com_ptr_t(_com_ptr_t&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  template <class J, class = std::enable_if_t<!std::is_same_v<J, I>>>
  _com_ptr_t(const _com_ptr_t<J>& o) {
    query(o.GetInterfacePtr());
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<J, I> && std::is_base_of_v<IUnknown, J>>>
  _com_ptr_t(J* p) {
    query(p);
  }
  // A variant holding an interface (VT_DISPATCH or VT_UNKNOWN).
  _com_ptr_t(const _variant_t& v) {
    if (v.vt == VT_DISPATCH) query(v.pdispVal);
    else if (v.vt == VT_UNKNOWN) query(v.punkVal);
  }
  ~_com_ptr_t() { Release(); }

  _com_ptr_t& operator=(const _com_ptr_t& o) noexcept {
    if (o.m_p) o.m_p->AddRef();
    Release();
    m_p = o.m_p;
    return *this;
  }
  _com_ptr_t& operator=(_com_ptr_t&& o) noexcept {
    if (this != std::addressof(o)) {
      Release();
      m_p = o.m_p;
      o.m_p = nullptr;
    }
    return *this;
  }
  _com_ptr_t& operator=(I* p) noexcept {
    return *this = _com_ptr_t(p);
  }
  _com_ptr_t& operator=(std::nullptr_t) noexcept {
    Release();
    return *this;
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<J, I>>>
  _com_ptr_t& operator=(const _com_ptr_t<J>& o) {
    return *this = _com_ptr_t(o);
  }

  // Creates an object of a registered class (program identifier or class
  // identifier) and holds its interface I.
  HRESULT CreateInstance(LPCWSTR progId, IUnknown* outer = nullptr, DWORD clsContext = CLSCTX_ALL) {
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr)) return hr;
    return CreateInstance(clsid, outer, clsContext);
  }
  HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD clsContext = CLSCTX_ALL) {
    Release();
    void* out = nullptr;
    HRESULT hr = CoCreateInstance(clsid, outer, clsContext, kxp::IidOf<I>(), &out);
    if (SUCCEEDED(hr)) m_p = static_cast<I*>(out);
    return hr;
  }

  void Release() noexcept {
    if (m_p) {
      I* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  void AddRef() {
    if (!m_p) _com_issue_error(E_POINTER);
    m_p->AddRef();
  }
  void Attach(I* p) noexcept {
    Release();
    m_p = p;
  }
  I* Detach() noexcept {
    I* p = m_p;
    m_p = nullptr;
    return p;
  }
  I* GetInterfacePtr() const noexcept { return m_p; }
  I*& GetInterfacePtr() noexcept { return m_p; }

  template <class Q>
  HRESULT QueryInterface(REFIID iid, Q*& out) const {
    if (!m_p) return E_POINTER;
    return m_p->QueryInterface(iid, reinterpret_cast<void**>(&out));
  }

  I* operator->() const {
    if (!m_p) _com_issue_error(E_POINTER);
    return m_p;
  }
  I& operator*() const {
    if (!m_p) _com_issue_error(E_POINTER);
    return *m_p;
  }
  operator I*() const noexcept { return m_p; }
  explicit operator bool() const noexcept { return m_p != nullptr; }
  bool operator!() const noexcept { return m_p == nullptr; }
  // The slot to fill (the held reference is released first).
  I** operator&() noexcept {
    Release();
    return &m_p;
  }
  bool operator==(std::nullptr_t) const noexcept { return m_p == nullptr; }
  bool operator!=(std::nullptr_t) const noexcept { return m_p != nullptr; }
  template <class J>
  bool operator==(const _com_ptr_t<J>& o) const noexcept {
    return identity(m_p) == identity(o.GetInterfacePtr());
  }
  bool operator==(I* p) const noexcept { return identity(m_p) == identity(p); }

private:
  template <class J>
  static const void* identity(J* p) noexcept {
    if (!p) return nullptr;
    IUnknown* u = nullptr;
    if (FAILED(p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u))) || !u) return p;
    u->Release();
    return u;
  }
  template <class J>
  void query(J* p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<I, J>) {
      m_p = p;
      m_p->AddRef();
    } else {
      void* out = nullptr;
      if (SUCCEEDED(p->QueryInterface(kxp::IidOf<I>(), &out))) m_p = static_cast<I*>(out);
    }
  }

  I* m_p = nullptr;
};

// The "<Name>Ptr" smart pointer type of an interface.
#define KX_COM_SMARTPTR_TYPEDEF(Interface) using Interface##Ptr = ::_com_ptr_t<Interface>

KX_COM_SMARTPTR_TYPEDEF(IUnknown);
KX_COM_SMARTPTR_TYPEDEF(IDispatch);
