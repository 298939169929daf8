/*
 * Converts text between wide strings, UTF-8 and little-endian UTF-16, folds case for name
 * comparison, and does whole-file work that reports errno values. Paths go through NativePath on
 * their way to a system call and come back through WidePath, and both rest on ToUtf8 and FromUtf8.
 * That pair has to change together, because a byte that one of them escapes is restored by the
 * other. The functions share no state.
 */
#include "Internal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kxp::win {

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    // Has to come before the surrogate check below, which would turn the same values into U+FFFD.
    // U+DCE9 gives back the single byte 0xE9.
    if (c >= 0xDC80 && c <= 0xDCFF) {  // escaped raw byte
      out.push_back(static_cast<char>(c - 0xDC00));
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // The other surrogates have no UTF-8 form, so they are replaced and do not round-trip.
      if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<wchar_t>(b0));
      ++i;
      continue;
    }
    std::size_t len = 0;
    // `min` is the smallest value that needs the given length, which exposes overlong forms: C0 80
    // decodes to 0, below 0x80, so both bytes are escaped.
    std::uint32_t c = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; min = 0x10000; }
    // A stray continuation byte leaves `len` at 0, and a sequence cut off by the end fails here
    // too, so the loop does not read past the text.
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (b & 0x3F);
    }
    // Encoded surrogates are refused because ED B2 80 would decode to U+DC80, which ToUtf8 writes
    // as the one byte 0x80.
    if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (ok) {
      out.push_back(static_cast<wchar_t>(c));
      i += len;
    } else {
      // Consumes one byte only, so decoding resumes at the next one, which may start a valid
      // sequence.
      out.push_back(static_cast<wchar_t>(0xDC00 + b0));
      ++i;
    }
  }
  return out;
}

void AppendUtf16(std::string& out, std::wstring_view text) {
  auto put = [&out](std::uint32_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
  };
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    if (c < 0x10000) {
      put(c);
    } else if (c < 0x110000) {
      // U+1F600 becomes 0xF600 here, which splits into the units D83D and DE00.
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(0xFFFD);
    }
  }
}

std::wstring FromUtf16(const std::uint8_t* bytes, std::size_t units) {
  std::wstring out;
  out.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
    // The bound keeps the second read inside the buffer of 2 * `units` bytes; a high surrogate at
    // the very end is kept as a single unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      std::uint32_t u2 = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
      if (u2 >= 0xDC00 && u2 <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00)));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<wchar_t>(u));
  }
  return out;
}

// Has to agree with AppendUtf16, which writes one unit for a value past U+10FFFF.
std::size_t Utf16Units(std::wstring_view text) {
  std::size_t n = 0;
  for (wchar_t wc : text) {
    auto c = static_cast<std::uint32_t>(wc);
    n += (c >= 0x10000 && c < 0x110000) ? 2 : 1;
  }
  return n;
}

// Folds to upper case, one character for one, so lengths never change; EqualNoCase relies on this
// when it compares sizes first.
wchar_t FoldCase(wchar_t wc) {
  auto c = static_cast<std::uint32_t>(wc);
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<wchar_t>(c - 32) : wc;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
  if (c == 0xFF) return static_cast<wchar_t>(0x178);
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x178 || c == 0x17F) return wc;
    // Capitals have odd codes in these two runs and even codes in the rest of the block: 0x13A
    // folds to 0x139, but 0x101 to 0x100.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (oddUpper) return (c % 2 == 0) ? static_cast<wchar_t>(c - 1) : wc;
    return (c % 2 == 1) ? static_cast<wchar_t>(c - 1) : wc;
  }
  // Final sigma (0x3C2) shares its capital with 0x3C3; subtracting 0x20 would give 0x3A2, which is
  // no letter.
  if (c >= 0x3B1 && c <= 0x3C9) return static_cast<wchar_t>(c == 0x3C2 ? 0x3A3 : c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
    return (c % 2 == 1) ? static_cast<wchar_t>(c - 1) : wc;
  return wc;
}

int CompareNoCase(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<std::uint32_t>(FoldCase(a[i]));
    auto cb = static_cast<std::uint32_t>(FoldCase(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string NativePath(std::wstring_view path) {
  std::string p = ToUtf8(path);
  // Replacing bytes cannot damage a character, since each byte of a multi-byte UTF-8 sequence is
  // 0x80 or above.
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::wstring WidePath(std::string_view nativePath) { return FromUtf8(nativePath); }

namespace {
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // A write may accept fewer bytes than asked, so the loop moves on by what was taken.
    ssize_t w = ::write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return 0;
}
}  // namespace

int WriteFileAtomic(const std::string& path, const std::string& bytes, unsigned mode) {
  std::string folder = ".";
  auto slash = path.rfind('/');
  // The folder of "/name" is "/", because cutting at the slash would leave an empty string.
  if (slash != std::string::npos) folder = slash == 0 ? "/" : path.substr(0, slash);
  std::string tmpl = path + ".tmp.XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes.data(), bytes.size());
  // mkstemp creates the file for its owner alone, so the mode is set explicitly, and fchmod does
  // not apply the umask.
  if (err == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) err = errno;
  // The data has to be on disk before the rename, or a crash could leave the new name with
  // incomplete contents.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(name.data(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(name.data());
    return err;
  }
  // The new file is already in place, so a failure to sync the folder is not reported.
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

int ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return e;
    }
    if (r == 0) break;
    // Counts the bytes really read instead of trusting `st_size`, which can be 0 for files under
    // /proc. Exactly `maxBytes` is still accepted.
    if (bytes.size() + static_cast<std::size_t>(r) > maxBytes) {
      ::close(fd);
      bytes.clear();
      return EFBIG;
    }
    bytes.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return 0;
}

int MakeFolders(const std::string& path) {
  if (path.empty()) return ENOENT;
  std::string cur;
  std::size_t i = 0;
  // "a/b/c" creates "a", "a/b" and "a/b/c" in turn; the empty prefix before a leading slash is
  // skipped.
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    cur = path.substr(0, j);
    if (!cur.empty() && cur != "/") {
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return errno;
    }
    i = j + 1;
  }
  struct stat st {};
  // mkdir also reports EEXIST for a plain file, so the final check tells a folder from a file.
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

bool CopyOut(std::wstring_view text, wchar_t* buffer, std::size_t size) {
  // Needs room for the null: four characters require a size of at least five. On failure the
  // buffer is left untouched.
  if (buffer == nullptr || size <= text.size()) return false;
  std::memcpy(buffer, text.data(), text.size() * sizeof(wchar_t));
  buffer[text.size()] = L'\0';
  return true;
}

}  // namespace kxp::win
