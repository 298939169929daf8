#include "Internal.h"

#include <win/SafeSave.h>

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

// Through the same safe save as drawings, pictures and workbooks: a
// temporary file beside the target, flushed and renamed over it; read-only
// targets refused, symbolic links written through, stale temporary files of
// the target removed, nothing left behind on failure.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::wstring& error) {
  kxp::SafeSaveFile file;
  int err = file.open(path);
  if (err == 0) err = file.write(bytes.data(), bytes.size());
  if (err == 0) err = file.commit();
  if (err != 0) {
    file.abandon();
    error = L"The file \"" + Widen(path) + L"\" cannot be written: " + Widen(std::strerror(err)) + L".";
    return false;
  }
  return true;
}

}  // namespace kxp::comimpl
