/*
 * Fetches a module's file path, doubling the buffer until it fits.
 */
#include <rx/ModuleEntry.h>

#include <vector>

namespace kxp {

std::wstring ModuleFileNameFromHandle(HINSTANCE handle) {
  if (handle == nullptr) return {};
  std::vector<wchar_t> buffer(1024);
  while (true) {
    const DWORD n = GetModuleFileNameW(handle, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A result that fills the buffer may be cut off, so only a shorter one counts.
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kxp
