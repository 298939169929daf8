/*
 * Makes, compares, prints and parses GUIDs, and supplies the COM task allocator and a per-thread
 * initialisation count. CoCreateGuid takes 16 bytes from a seeded sequence or from getrandom() and
 * stamps version and variant bits over them. The CLSID and IID functions share one formatter and
 * one strict parser. Strings from StringFromCLSID and StringFromIID are allocated with
 * CoTaskMemAlloc, so the caller must release them with CoTaskMemFree.
 */
#include <mfc/Guid.h>
#include <mfc/SessionClock.h>

#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool operator<(REFGUID a, REFGUID b) noexcept {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
  return std::memcmp(a.Data4, b.Data4, 8) < 0;
}

namespace {

// The SplitMix64 finaliser: a bijection of 64-bit values that scatters
// neighbouring inputs.
std::uint64_t splitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Fills the buffer from getrandom(), retrying interrupted or short reads.
bool randomBytes(unsigned char* out, size_t n) {
  size_t done = 0;
  int attempts = 0;
  while (done < n) {
    ssize_t got = ::getrandom(out + done, n - done, 0);
    if (got < 0) {
      // The attempt count covers the whole call and is not reset by a successful read, so the
      // hundredth interruption fails.
      if (errno == EINTR && ++attempts < 100) continue;
      return false;
    }
    done += size_t(got);
  }
  return true;
}

int hexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads `digits` hexadecimal digits at `p`; false on any other character.
bool readHex(const wchar_t*& p, int digits, unsigned long long& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    int h = hexValue(p[i]);
    // The terminating zero is no hex digit either, so a short string stops here before anything
    // past its end is read. `p` does not move on failure.
    if (h < 0) return false;
    // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
    value = (value << 4) | unsigned(h);
  }
  p += digits;
  return true;
}

// Parses exactly "{8-4-4-4-12}" with nothing after the closing brace.
bool parseGuid(const wchar_t* s, GUID& g) {
  const wchar_t* p = s;
  if (*p++ != L'{') return false;
  unsigned long long v = 0;
  if (!readHex(p, 8, v)) return false;
  g.Data1 = DWORD(v);
  if (*p++ != L'-') return false;
  if (!readHex(p, 4, v)) return false;
  g.Data2 = WORD(v);
  if (*p++ != L'-') return false;
  if (!readHex(p, 4, v)) return false;
  g.Data3 = WORD(v);
  if (*p++ != L'-') return false;
  for (int i = 0; i < 2; ++i) {
    if (!readHex(p, 2, v)) return false;
    g.Data4[i] = BYTE(v);
  }
  if (*p++ != L'-') return false;
  for (int i = 2; i < 8; ++i) {
    if (!readHex(p, 2, v)) return false;
    g.Data4[i] = BYTE(v);
  }
  if (*p++ != L'}') return false;
  return *p == 0;
}

void formatGuid(REFGUID g, wchar_t* out) {
  static const wchar_t digits[] = L"0123456789ABCDEF";
  int k = 0;
  auto put = [&](unsigned long long v, int n) {
    // Writes the highest digit first: for 0x1A with n = 2, the shift by 4 gives '1' and the shift
    // by 0 gives 'A'.
    for (int i = n - 1; i >= 0; --i) out[k++] = digits[(v >> (4 * i)) & 0xF];
  };
  out[k++] = L'{';
  put(g.Data1, 8);
  out[k++] = L'-';
  put(g.Data2, 4);
  out[k++] = L'-';
  put(g.Data3, 4);
  out[k++] = L'-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out[k++] = L'-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  out[k++] = L'}';
  out[k] = 0;
}

// The buffer holds 39 characters: 32 digits, 4 hyphens, 2 braces and the terminator.
HRESULT stringFromGuid(REFGUID g, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  formatGuid(g, *out);
  return S_OK;
}

struct ComThreadState {
  int count = 0;
  DWORD model = 0;
};
thread_local ComThreadState tComState;

}  // namespace

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_POINTER;
  unsigned char bytes[16];
  std::int64_t seconds = 0;
  if (kxp::ReproducibleTime(seconds)) {
    // A session that fixed its clock (or SOURCE_DATE_EPOCH) gets the same
    // identifiers on every run: drawn from a source seeded by that time.
    // The count runs on through the whole process, so two identifiers of
    // one run never repeat a draw.
    static std::atomic<std::uint64_t> drawn{0};
    const std::uint64_t seed = splitMix(static_cast<std::uint64_t>(seconds) ^ 0x6B78475549440000ULL);
    const std::uint64_t n = drawn.fetch_add(1);
    // Each draw uses two inputs of its own: draw 0 mixes seed + 0 and seed + 1, draw 1 mixes seed
    // + 2 and seed + 3.
    const std::uint64_t hi = splitMix(seed + 2 * n), lo = splitMix(seed + 2 * n + 1);
    std::memcpy(bytes, &hi, 8);
    std::memcpy(bytes + 8, &lo, 8);
  } else if (!randomBytes(bytes, sizeof bytes)) {
    return E_FAIL;
  }
  GUID g;
  std::memcpy(&g.Data1, bytes, 4);
  std::memcpy(&g.Data2, bytes + 4, 2);
  std::memcpy(&g.Data3, bytes + 6, 2);
  std::memcpy(g.Data4, bytes + 8, 8);
  // Only the top four bits change: 0xABCD becomes 0x4BCD.
  g.Data3 = WORD((g.Data3 & 0x0FFF) | 0x4000);    // version 4: random
  // Only the top two bits change: 0xFF becomes 0xBF.
  g.Data4[0] = BYTE((g.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  *pguid = g;
  return S_OK;
}

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  if (!lpsz || cchMax < 39) return 0;
  formatGuid(rguid, lpsz);
  // The returned length includes the terminator; 0 means the buffer was missing or too small, and
  // nothing was written.
  return 39;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) { return stringFromGuid(rclsid, lplpsz); }
HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return stringFromGuid(riid, lplpsz); }

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  // A null string counts as the null identifier and succeeds, unlike malformed text, which also
  // stores the null identifier but reports an error.
  if (!lpsz) {
    *pclsid = CLSID_NULL;
    return S_OK;
  }
  GUID g;
  if (!parseGuid(lpsz, g)) {
    *pclsid = CLSID_NULL;
    return CO_E_CLASSSTRING;
  }
  *pclsid = g;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  if (!lpiid) return E_INVALIDARG;
  if (!lpsz) {
    *lpiid = IID_NULL;
    return S_OK;
  }
  GUID g;
  if (!parseGuid(lpsz, g)) {
    *lpiid = IID_NULL;
    // Malformed text gives E_INVALIDARG here, where CLSIDFromString gives CO_E_CLASSSTRING.
    return E_INVALIDARG;
  }
  *lpiid = g;
  return S_OK;
}

// A zero size is raised to one byte, so a null result means that the allocation failed.
LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) { return std::realloc(pv, cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  ComThreadState& s = tComState;
  // A refused call leaves the count alone, so it must not be matched by a CoUninitialize.
  if (s.count > 0 && s.model != model) return RPC_E_CHANGED_MODE;
  if (s.count++ == 0) {
    s.model = model;
    return S_OK;
  }
  // S_FALSE still counted, so this call does need its own CoUninitialize.
  return S_FALSE;
}

void CoUninitialize() {
  ComThreadState& s = tComState;
  if (s.count > 0) --s.count;
}

namespace kxp {
int ComInitCount() { return tComState.count; }
}  // namespace kxp
