#include "Internal.h"

#include <com/ComObject.h>
#include <mfc/Utf16.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxp::comimpl {

std::wstring NativePathW(const std::wstring& path) {
  std::wstring p = path;
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  return p;
}

std::string NativePath(const std::wstring& path) { return kxp::WideToUtf8(NativePathW(path)); }

std::wstring Widen(const std::string& utf8) { return kxp::Utf8ToWide(utf8); }
std::string Narrow(const std::wstring& wide) { return kxp::WideToUtf8(wide); }

std::wstring VariantText(const VARIANT& v) {
  if (v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND)) return {};
  if (v.vt == VT_BSTR) return v.bstrVal ? std::wstring(v.bstrVal) : std::wstring();
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeType(&t, &v, 0, VT_BSTR);
  if (FAILED(hr)) ThrowComError(DISP_E_TYPEMISMATCH, L"The argument is not a text.");
  std::wstring out = t.bstrVal ? std::wstring(t.bstrVal) : std::wstring();
  VariantClear(&t);
  return out;
}

bool ReadFileCapped(const std::string& path, std::uint64_t limit, std::string& out, std::wstring& error) {
  // Not blocking: a named pipe must not hold the caller until a writer comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = L"The file \"" + Widen(path) + L"\" cannot be opened: " + Widen(std::strerror(errno)) + L".";
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = L"\"" + Widen(path) + L"\" is not a file.";
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = L"The file \"" + Widen(path) + L"\" cannot be read: " + Widen(std::strerror(errno)) + L".";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      ::close(fd);
      error = L"The file \"" + Widen(path) + L"\" is larger than the " + std::to_wstring(limit >> 20) +
              L" MiB accepted.";
      out.clear();
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string TempNameBeside(const std::string& path) {
  std::string tmpl = path + ".tmp-XXXXXX";
  std::string buf = tmpl;
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return {};
  ::close(fd);
  return buf;
}

void ApplyDefaultPermissions(const std::string& path) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(path.c_str(), 0666 & ~mask);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::wstring& error) {
  std::string tmp = TempNameBeside(path);
  if (tmp.empty()) {
    error = L"The file \"" + Widen(path) + L"\" cannot be written: " + Widen(std::strerror(errno)) + L".";
    return false;
  }
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f) ok = (std::fflush(f) == 0) && ok, ok = (std::fclose(f) == 0) && ok;
  if (ok) {
    ApplyDefaultPermissions(tmp);
    ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    error = L"The file \"" + Widen(path) + L"\" cannot be written: " + Widen(std::strerror(errno)) + L".";
    std::remove(tmp.c_str());
  }
  return ok;
}

}  // namespace kxp::comimpl
