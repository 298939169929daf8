/*
 * Finds loaded modules by asking the dynamic loader, with an object's page-aligned base address
 * serving as its handle. GetModuleHandleW goes from a name to a handle and GetModuleFileNameW goes
 * back to a path, each working from a fresh LoadedObjects list when it needs one.
 * ModuleHandleFromAddress gives the same kind of handle for code or data inside a module. No
 * reference is taken, so a handle is meaningful only while its object stays loaded.
 */
#include <win/Module.h>

#include "Internal.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct LoadedObject {
  std::uintptr_t base = 0;  // lowest mapped address (page aligned)
  std::uintptr_t end = 0;
  std::string path;  // empty for the main program
  bool isMain = false;
};

std::vector<LoadedObject> LoadedObjects() {
  std::vector<LoadedObject> out;
  // The lambda captures nothing, so that it converts to the C callback type; the list travels
  // through `data` instead. Returning 0 keeps the iteration going.
  auto callback = [](struct dl_phdr_info* info, std::size_t, void* data) -> int {
    auto* list = static_cast<std::vector<LoadedObject>*>(data);
    LoadedObject o;
    std::uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
      const auto& ph = info->dlpi_phdr[i];
      if (ph.p_type != PT_LOAD) continue;
      std::uintptr_t a = info->dlpi_addr + ph.p_vaddr;
      lo = std::min<std::uintptr_t>(lo, a);
      hi = std::max<std::uintptr_t>(hi, a + ph.p_memsz);
    }
    if (lo == UINTPTR_MAX) return 0;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // A segment may start inside a page while the mapping starts at the page boundary: with
    // 4096-byte pages, 0x1234 becomes 0x1000. Handles are compared for equality, so this has to
    // match the base that dladdr reports.
    o.base = lo & ~(page - 1);
    o.end = hi;
    o.isMain = list->empty();  // the first object reported is the program
    if (info->dlpi_name) o.path = info->dlpi_name;
    list->push_back(std::move(o));
    return 0;
  };
  dl_iterate_phdr(callback, &out);
  return out;
}

std::string MainProgramPath() {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string FullPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  // A name that does not resolve to a file is kept as it is, as with objects the kernel provides.
  // A resolved one is allocated by realpath and has to be freed.
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

// The loader reports an empty name for the main program, so its path comes from /proc.
std::string PathOf(const LoadedObject& o) { return o.isMain ? MainProgramPath() : FullPath(o.path); }

}  // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::string path;
  if (module == nullptr) {
    path = MainProgramPath();
  } else {
    auto base = reinterpret_cast<std::uintptr_t>(module);
    for (const LoadedObject& o : LoadedObjects())
      if (o.base == base) {
        path = PathOf(o);
        break;
      }
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::wstring wide = kxp::win::FromUtf8(path);
  if (kxp::win::CopyOut(wide, buffer, size)) return static_cast<DWORD>(wide.size());
  // With a size of 10, nine characters and the null are stored and 10 is returned. A complete path
  // returns less than `size`, so the caller can tell the two apart.
  wide.resize(size - 1);
  kxp::win::CopyOut(wide, buffer, size);
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  std::vector<LoadedObject> objects = LoadedObjects();
  if (name == nullptr) {
    for (const LoadedObject& o : objects)
      if (o.isMain) return reinterpret_cast<HMODULE>(o.base);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::wstring wanted = name;
  for (wchar_t& c : wanted)
    if (c == L'\\') c = L'/';
  // A bare name is compared with the last path component, ignoring case. A name with a separator
  // is resolved first, symbolic links included, and has to match the full path exactly.
  const bool byPath = wanted.find(L'/') != std::wstring::npos;
  const std::wstring wantedFull = byPath ? kxp::win::FromUtf8(FullPath(kxp::win::NativePath(wanted))) : L"";
  for (const LoadedObject& o : objects) {
    std::string path = PathOf(o);
    if (path.empty()) continue;
    std::wstring candidate = kxp::win::FromUtf8(path);
    if (!byPath) {
      auto slash = candidate.rfind(L'/');
      if (slash != std::wstring::npos) candidate.erase(0, slash + 1);
    } else {
      if (wantedFull == candidate) return reinterpret_cast<HMODULE>(o.base);
      continue;
    }
    if (kxp::win::EqualNoCase(candidate, wanted)) return reinterpret_cast<HMODULE>(o.base);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

namespace kxp {

HINSTANCE ModuleHandleFromAddress(const void* addressInsideModule) {
  Dl_info info{};
  if (addressInsideModule == nullptr || ::dladdr(addressInsideModule, &info) == 0 || info.dli_fbase == nullptr)
    return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

}  // namespace kxp
