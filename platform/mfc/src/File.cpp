/*
 * Implements files on top of POSIX descriptors, buffered text files and files held in memory.
 * CFile keeps the descriptor inside its handle and turns failed system calls into file exceptions,
 * while Open reports failure through its result. CStdioFile reads ahead into a buffer, so the
 * descriptor usually stands further on than the logical position; its operations must account for
 * the unread bytes or give them back before they write or change the length. CMemFile keeps buffer
 * size, file size and position apart and grows its buffer on demand.
 */
#include <mfc/File.h>

#include <mfc/Utf16.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Descriptor 0 becomes a null handle and is valid; "not open" is INVALID_HANDLE_VALUE. Code must
// therefore compare with hFileNull and not test the handle for null.
HANDLE toHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(fd)); }

int toFd(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return -1;
  return static_cast<int>(reinterpret_cast<LONG_PTR>(h));
}

std::string osPath(LPCTSTR path) { return kxp::WideToUtf8(path ? path : L""); }

// The absolute, lexically normalised form of a path ("." and ".." removed).
CString fullPath(LPCTSTR path) {
  std::wstring p = path ? path : L"";
  if (p.empty()) return CString();
  // A relative path is put behind the current directory first: in /home/u, "../a/./b.txt" becomes
  // "/home/a/b.txt". If the directory cannot be read, the path is returned unchanged.
  if (p[0] != L'/') {
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) {
      std::wstring cwd = kxp::Utf8ToWide(buf);
      p = cwd + (cwd.empty() || cwd.back() != L'/' ? L"/" : L"") + p;
    } else {
      return CString(path);
    }
  }
  std::vector<std::wstring> parts;
  size_t i = 0;
  while (i <= p.size()) {
    size_t j = p.find(L'/', i);
    if (j == std::wstring::npos) j = p.size();
    std::wstring part = p.substr(i, j - i);
    if (part == L"..") {
      // At the root there is nothing left to remove, so a further ".." is ignored.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::wstring out;
  for (const std::wstring& part : parts) out += L"/" + part;
  if (out.empty()) out = L"/";
  return CString(out);
}

// Accepts both kinds of slash. The result -1 for a bare name makes GetFileName start at index 0
// and return the whole string.
int lastSeparator(const CString& path) {
  for (int i = path.GetLength() - 1; i >= 0; --i) {
    wchar_t c = path[i];
    if (c == L'/' || c == L'\\') return i;
  }
  return -1;
}

void fillStatus(const struct stat& st, CFileStatus& rStatus, const CString& name) {
  rStatus.m_ctime = LONGLONG(st.st_ctime);
  rStatus.m_mtime = LONGLONG(st.st_mtime);
  rStatus.m_atime = LONGLONG(st.st_atime);
  rStatus.m_size = ULONGLONG(st.st_size);
  BYTE attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= CFile::directory;
  // Read-only means that nobody has write permission, not that the current user lacks it.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= CFile::readOnly;
  // The normal attribute stands alone; it is set only when no other one applies.
  if (attr == 0) attr = CFile::normal;
  rStatus.m_attribute = attr;
  int n = name.GetLength();
  // Longer paths are cut so that the terminator fits into the fixed array.
  if (n > MAX_PATH - 1) n = MAX_PATH - 1;
  std::wmemcpy(rStatus.m_szFullName, name.GetString(), size_t(n));
  rStatus.m_szFullName[n] = 0;
}

}  // namespace

// ---------------------------------------------------------------- CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle still belongs to the caller: the destructor does not close it unless m_bCloseOnDelete
// is set later.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Open fills a local exception object, and its fields go into the one that is thrown.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
  CFileException e;
  if (!CFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// An exception must not leave a destructor, so a failed close is dropped here. Callers who need to
// know about it must call Close themselves.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    try {
      Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

int CFile::GetDescriptor() const { return toFd(m_hFile); }

void CFile::ThrowErrno(int err) const { CFileException::ThrowOsError(err, m_strFileName); }

// Returns FALSE and fills pError, if given, instead of throwing. A file that is already open is
// closed first without reporting errors, so it is lost even if the new one cannot be opened.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  auto fail = [&](int cause, int err) {
    if (pError) {
      pError->m_cause = cause;
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName ? lpszFileName : L"";
    }
    return FALSE;
  };
  if (!lpszFileName || !*lpszFileName) return fail(CFileException::badPath, ENOENT);

  int flags = O_CLOEXEC;
  // The access mode is a number in the two lowest bits, not a set of flags; the one value left
  // over is rejected.
  switch (nOpenFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      break;
    case modeReadWrite:
      flags |= O_RDWR;
      break;
    default:
      return fail(CFileException::genericException, EINVAL);
  }
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    // modeNoTruncate matters only together with modeCreate, since without modeCreate nothing is
    // truncated at all.
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // Truncating a directory must fail before anything happens to it.
  std::string path = osPath(lpszFileName);
  struct stat st;
  // The test covers every mode, because POSIX would let a directory be opened for reading.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fail(CFileException::accessDenied, EISDIR);

  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int err = errno;
    return fail(CFileException::OsErrorToException(err), err);
  }
  m_hFile = toHandle(fd);
  m_bCloseOnDelete = TRUE;
  // Stored as an absolute path, so the name stays right if the current directory changes later.
  m_strFileName = fullPath(lpszFileName);
  return TRUE;
}

// Keeps reading until the count is reached or the file ends, so a result smaller than nCount means
// end of file. An error throws, even if some bytes have already been read.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT done = 0;
  auto* p = static_cast<char*>(lpBuf);
  while (done < nCount) {
    ssize_t got = ::read(fd, p + done, nCount - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (got == 0) break;
    done += UINT(got);
  }
  return done;
}

// A single system call may accept only part of the data, so this loops until all of it is written.
// After an exception, a first part may already be in the file.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT done = 0;
  const auto* p = static_cast<const char*>(lpBuf);
  while (done < nCount) {
    ssize_t put = ::write(fd, p + done, nCount - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // No progress without an error is reported as a full disk; otherwise the loop would never end.
    if (put == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += UINT(put);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  // An unknown origin is refused before the system call.
  if (whence < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  off_t pos = ::lseek(fd, off_t(lOff), whence);
  if (pos < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const {
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const {
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno(errno);
  return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  int fd = toFd(m_hFile);
  if (fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  // The system takes a signed length, so larger values would turn negative.
  if (dwNewLen > ULONGLONG(LLONG_MAX)) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  int rc;
  do {
    rc = ::ftruncate(fd, off_t(dwNewLen));
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  int fd = toFd(m_hFile);
  if (fd < 0) return;
  // Descriptors that cannot be synchronised, such as pipes, report EINVAL; that and EROFS do not
  // count as failures.
  if (::fdatasync(fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

// The object is reset before an error is thrown, so it counts as closed either way and the
// destructor does not try again. The name is saved first because the exception needs it.
void CFile::Close() {
  int fd = toFd(m_hFile);
  int err = 0;
  // An interrupted close is not repeated: Linux has released the descriptor by then, and its
  // number might already belong to another file.
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) err = errno;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  CString name = m_strFileName;
  m_strFileName.Empty();
  if (err) CFileException::ThrowOsError(err, name);
}

// Closes like Close, but ignores errors and never throws.
void CFile::Abort() {
  int fd = toFd(m_hFile);
  if (fd >= 0) ::close(fd);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

// The copy has its own descriptor, which it closes itself, but shares the file position with the
// original: reading or seeking in one moves the other. Returns null if no file is open.
CFile* CFile::Duplicate() const {
  int fd = toFd(m_hFile);
  if (fd < 0) return nullptr;
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) ThrowErrno(errno);
  auto* f = new CFile(toHandle(copy));
  f->m_bCloseOnDelete = TRUE;
  f->m_strFileName = m_strFileName;
  return f;
}

// Does not wait: a range locked by another process fails at once as lockViolation. POSIX takes a
// count of 0 as "up to the end of the file", and a write lock needs a descriptor open for writing.
void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(dwPos);
  fl.l_len = off_t(dwCount);
  if (::fcntl(toFd(m_hFile), F_SETLK, &fl) != 0)
    AfxThrowFileException(CFileException::lockViolation, errno, m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off_t(dwPos);
  fl.l_len = off_t(dwCount);
  if (::fcntl(toFd(m_hFile), F_SETLK, &fl) != 0)
    AfxThrowFileException(CFileException::lockViolation, errno, m_strFileName);
}

CString CFile::GetFileName() const { return m_strFileName.Mid(lastSeparator(m_strFileName) + 1); }

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(L'.');
  // A dot at the very start does not begin an extension: ".profile" stays whole, while "a.tar.gz"
  // gives "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes only the recorded name; neither the open descriptor nor the file on disk is affected.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName ? lpszNewName : L""; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  // Cleared first, so a failed call leaves an empty status and no old values.
  rStatus = CFileStatus();
  int fd = toFd(m_hFile);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return FALSE;
  fillStatus(st, rStatus, m_strFileName);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  struct stat st;
  if (!lpszFileName || ::stat(osPath(lpszFileName).c_str(), &st) != 0) return FALSE;
  fillStatus(st, rStatus, fullPath(lpszFileName));
  return TRUE;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  std::string from = osPath(lpszOldName), to = osPath(lpszNewName);
  struct stat st;
  // As on Windows, an existing target is not replaced.
  if (::lstat(from.c_str(), &st) != 0) CFileException::ThrowOsError(errno, lpszOldName);
  // lstat does not follow links, so a symbolic link counts as an existing target even if it points
  // nowhere. The error names the old path.
  if (::lstat(to.c_str(), &st) == 0) CFileException::ThrowOsError(EEXIST, lpszOldName);
  if (::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  std::string path = osPath(lpszFileName);
  struct stat st;
  // Directories are refused here. A symbolic link to a directory is not one to lstat, so the link
  // itself is removed.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) CFileException::ThrowOsError(EACCES, lpszFileName);
  if (::unlink(path.c_str()) != 0) CFileException::ThrowOsError(errno, lpszFileName);
}

// ---------------------------------------------------------------- CStdioFile

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException e;
  if (!CStdioFile::Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Has to close here to use this class's Close; afterwards the handle is cleared and the base
// destructor finds nothing to do.
CStdioFile::~CStdioFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) {
    try {
      CStdioFile::Close();
    } catch (CException* e) {
      e->Delete();
    }
  }
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_readPos = m_readLen = 0;
  // The type flags mean something only to this class and are removed before the base class sees
  // them.
  if (!CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeUnicode | typeBinary), pError)) return FALSE;
  // Text is the default: only typeBinary turns off the line end conversion.
  m_bText = (nOpenFlags & typeBinary) ? FALSE : TRUE;
  m_bUnicode = (nOpenFlags & typeUnicode) ? TRUE : FALSE;
  bool readable = (nOpenFlags & 3) != modeWrite;
  bool writable = (nOpenFlags & 3) != modeRead;
  try {
    ULONGLONG length = CFile::GetLength();
    if (length == 0) {
      // A new or emptied Unicode file starts with the UTF-16 little-endian mark, which later makes
      // Open recognise the encoding by itself.
      if (m_bUnicode && writable) {
        static const unsigned char bom[2] = {0xFF, 0xFE};
        CFile::Write(bom, 2);
      }
    } else if (readable) {
      // The byte order mark tells the encoding and is not part of the text.
      UINT n = ensure(3);
      // A mark in the file overrides the typeUnicode flag in both directions; a file without one
      // is read as the flag says.
      if (n >= 2 && m_readBuf[0] == 0xFF && m_readBuf[1] == 0xFE) {
        m_bUnicode = TRUE;
        m_readPos = 2;
      } else if (n >= 3 && m_readBuf[0] == 0xEF && m_readBuf[1] == 0xBB && m_readBuf[2] == 0xBF) {
        m_bUnicode = FALSE;
        m_readPos = 3;
      }
    }
  } catch (CFileException* e) {
    // Reading the length or the mark can throw, but Open promises a FALSE result, so the error is
    // handed over in pError and the file is closed again.
    if (pError) {
      pError->m_cause = e->m_cause;
      pError->m_lOsError = e->m_lOsError;
      pError->m_strFileName = lpszFileName;
    }
    e->Delete();
    CFile::Abort();
    return FALSE;
  }
  return TRUE;
}

// Moves the descriptor back to the logical position. With 512 bytes buffered and 100 used, it
// stands 412 too far on. Without unread bytes there is no seek, so descriptors that cannot seek
// can still be written.
void CStdioFile::dropReadAhead() {
  UINT unread = m_readLen - m_readPos;
  m_readPos = m_readLen = 0;
  if (unread > 0) CFile::Seek(-LONGLONG(unread), current);
}

// Makes at least n unread bytes available if the file still has them, and returns how many there
// are, possibly more than n. Fewer than n means the file has ended. n must not exceed the buffer
// size.
UINT CStdioFile::ensure(UINT n) {
  UINT avail = m_readLen - m_readPos;
  if (avail >= n) return avail;
  // Unread bytes move to the front first, so that a character split across two reads ends up in
  // one piece.
  if (m_readPos > 0) {
    std::memmove(m_readBuf, m_readBuf + m_readPos, avail);
    m_readPos = 0;
    m_readLen = avail;
  }
  while (m_readLen < n) {
    UINT got = CFile::Read(m_readBuf + m_readLen, UINT(sizeof m_readBuf) - m_readLen);
    if (got == 0) break;
    m_readLen += got;
  }
  return m_readLen - m_readPos;
}

// Decodes one character and returns false only when no byte is left. With consume false the
// position stays, which lets the line readers look past a carriage return.
bool CStdioFile::nextChar(wchar_t& ch, bool consume) {
  // Four bytes are the longest character in either encoding; near the end of the file there may be
  // fewer.
  UINT avail = ensure(4);
  if (avail == 0) return false;
  const unsigned char* p = m_readBuf + m_readPos;
  UINT used = 1;
  if (m_bUnicode) {
    if (avail < 2) {
      ch = 0xFFFD;  // a stray last byte
    } else {
      char32_t u = char32_t(p[0] | (p[1] << 8));
      used = 2;
      if (u >= 0xD800 && u <= 0xDBFF && avail >= 4) {
        char32_t lo = char32_t(p[2] | (p[3] << 8));
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600, all in
          // hexadecimal. An unpaired surrogate is passed on as it is.
          u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
          used = 4;
        }
      }
      ch = wchar_t(u);
    }
  } else {
    unsigned char b = p[0];
    // Anything invalid stays U+FFFD with a single byte used, so decoding picks up again at the
    // next byte.
    char32_t u = 0xFFFD;
    UINT len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 1) {
      u = b;
    } else if (len > 1 && len <= avail) {
      // The shift removes the length bits of the first byte: for three bytes, 7F >> 3 leaves the
      // low four. E2 82 AC thus becomes 2, then 82, then 20AC.
      char32_t v = b & (0x7F >> len);
      bool ok = true;
      for (UINT i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        v = (v << 6) | (p[i] & 0x3F);
      }
      static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
      // Rejects values written with more bytes than they need, such as C0 80 for zero, as well as
      // surrogates and values beyond Unicode.
      if (ok && v >= minimum[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        u = v;
        used = len;
      }
    }
    ch = wchar_t(u);
  }
  if (consume) m_readPos += used;
  return true;
}

// Returns a line without its end. FALSE means that nothing was left to read; an empty line gives
// TRUE with an empty string.
BOOL CStdioFile::ReadString(CString& rString) {
  std::wstring line;
  wchar_t ch;
  bool any = false;
  while (nextChar(ch, true)) {
    any = true;
    if (ch == L'\n') break;
    if (ch == L'\r' && m_bText) {
      wchar_t next;
      // Only a carriage return directly followed by a line feed ends the line; one on its own
      // stays in the text.
      if (nextChar(next, false) && next == L'\n') {
        nextChar(next, true);
        break;
      }
    }
    line.push_back(ch);
  }
  rString = CString(line);
  return any ? TRUE : FALSE;
}

// Unlike the CString version, this keeps the line feed, turning CR LF into a single one. It stores
// at most nMax - 1 characters, and the rest of a longer line comes with the next call. Null means
// nothing was read.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
  if (!lpsz || nMax == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  wchar_t ch;
  bool any = false;
  while (n + 1 < nMax && nextChar(ch, true)) {
    any = true;
    if (ch == L'\r' && m_bText) {
      wchar_t next;
      if (nextChar(next, false) && next == L'\n') {
        nextChar(next, true);
        ch = L'\n';
      }
    }
    lpsz[n++] = ch;
    if (ch == L'\n') break;
  }
  lpsz[n] = 0;
  return any ? lpsz : nullptr;
}

void CStdioFile::writeText(const wchar_t* text, size_t n) {
  std::wstring expanded;
  std::wstring_view view(text, n);
  if (m_bText) {
    expanded.reserve(n + 8);
    for (wchar_t c : view) {
      // Every line feed gains a carriage return, so text that already contains CR LF ends up with
      // two carriage returns.
      if (c == L'\n') expanded.push_back(L'\r');
      expanded.push_back(c);
    }
    view = expanded;
  }
  if (m_bUnicode) {
    std::vector<std::uint8_t> bytes = kxp::WideToUtf16LE(view);
    Write(bytes.data(), UINT(bytes.size()));
  } else {
    std::string bytes = kxp::WideToUtf8(view);
    Write(bytes.data(), UINT(bytes.size()));
  }
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
  if (!lpsz) AfxThrowInvalidArgException();
  writeText(lpsz, std::wcslen(lpsz));
}

// Delivers raw bytes without conversion: first what the text functions have read ahead, then the
// rest directly from the file, so both kinds of reading can be mixed.
UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  UINT avail = m_readLen - m_readPos;
  UINT take = avail < nCount ? avail : nCount;
  std::memcpy(lpBuf, m_readBuf + m_readPos, take);
  m_readPos += take;
  if (take < nCount) take += CFile::Read(static_cast<char*>(lpBuf) + take, nCount - take);
  return take;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  // Without this, the data would land behind the bytes read ahead instead of at the logical
  // position.
  dropReadAhead();
  CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  // A relative offset counts from the logical position, but the descriptor is ahead of it: with
  // 412 unread bytes, moving on by 10 means seeking by -402.
  if (nFrom == current) lOff -= LONGLONG(m_readLen - m_readPos);
  m_readPos = m_readLen = 0;
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const { return CFile::GetPosition() - (m_readLen - m_readPos); }

ULONGLONG CStdioFile::GetLength() const { return CFile::GetLength(); }

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
  dropReadAhead();
  CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush() {
  dropReadAhead();
  CFile::Flush();
}

void CStdioFile::Close() {
  m_readPos = m_readLen = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_readPos = m_readLen = 0;
  CFile::Abort();
}

// ---------------------------------------------------------------- CMemFile

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer) CMemFile::Close();
}

// The buffer stays the caller's and is not freed by Close. If nGrowBytes is not zero, a write may
// pass it to Realloc, so it must come from the matching allocator.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer) CMemFile::Close();
  if (!lpBuffer && nBufferSize != 0) AfxThrowInvalidArgException();
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = nBufferSize;
  // A buffer that cannot grow is taken as finished contents to read; one that can grow starts out
  // as an empty file.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  m_bAutoDelete = FALSE;
}

// The caller takes over the buffer and must release it in the way Free does. The object is empty
// afterwards and can be used again.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nFileSize = m_nBufferSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return p;
}

// Asks for at least one byte, because malloc(0) may return null, which would look like a lack of
// memory.
BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  return static_cast<BYTE*>(std::realloc(lpMem, nBytes ? nBytes : 1));
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// Makes the buffer hold at least dwNewLen bytes, leaving file size and position alone. With a step
// of 1024, the sizes run 1024, 2048, 4096: one step at a time at first, then doubling. A step of 0
// means a fixed buffer and throws.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  SIZE_T newSize = m_nBufferSize;
  while (newSize < dwNewLen) {
    SIZE_T next = newSize + m_nGrowBytes;
    if (next < newSize) AfxThrowMemoryException();
    // Double once past the growth step so long writes stay linear.
    if (newSize > m_nGrowBytes && next < newSize * 2 && newSize * 2 > newSize) next = newSize * 2;
    newSize = next;
  }
  BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, newSize) : Alloc(newSize);
  // The member is replaced only after this test, so the old buffer and its contents survive a
  // failed Realloc.
  if (!p) AfxThrowMemoryException();
  m_lpBuffer = p;
  m_nBufferSize = newSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  // The position may lie beyond the end after a Seek; returning here also keeps the subtraction
  // below from wrapping around.
  if (m_nPosition >= m_nFileSize) return 0;
  SIZE_T avail = m_nFileSize - m_nPosition;
  UINT n = avail < nCount ? UINT(avail) : nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  SIZE_T end = m_nPosition + nCount;
  // Catches a sum that wrapped around, which would otherwise look like a small end position and
  // skip the growth.
  if (end < m_nPosition) AfxThrowFileException(CFileException::badSeek);
  if (end > m_nBufferSize) GrowFile(end);
  // Bytes between the old end and a position set past it read as zero.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == begin     ? 0
                  : nFrom == current ? LONGLONG(m_nPosition)
                  : nFrom == end     ? LONGLONG(m_nFileSize)
                                     : -1;
  if (base < 0) AfxThrowFileException(CFileException::badSeek);
  LONGLONG pos;
  // Moving past the end is allowed and allocates nothing; the next Write grows the buffer and
  // fills the gap. Negative positions and overflow are refused.
  if (__builtin_add_overflow(base, lOff, &pos) || pos < 0) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = SIZE_T(pos);
  return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > SIZE_T(-1) / 2) AfxThrowMemoryException();
  SIZE_T n = SIZE_T(dwNewLen);
  if (n > m_nBufferSize) GrowFile(n);
  // Added bytes read as zero. They need clearing because the buffer may still hold data from
  // before an earlier shortening.
  if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
  // Shortening pulls the position back to the new end; the buffer keeps its size.
  if (m_nPosition > n) m_nPosition = n;
  m_nFileSize = n;
}

void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  // A step of 0 from a fixed buffer is replaced, so the object can grow if it is written to after
  // closing.
  m_nGrowBytes = m_nGrowBytes ? m_nGrowBytes : 1024;
  m_nPosition = m_nBufferSize = m_nFileSize = 0;
  m_bAutoDelete = TRUE;
}

void CMemFile::Abort() { Close(); }

CFile* CMemFile::Duplicate() const { AfxThrowNotSupportedException(); }

void CMemFile::LockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }
void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) { AfxThrowNotSupportedException(); }

// There is no file behind it, so only size and attribute are filled in; times and name keep the
// values of an empty status.
BOOL CMemFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus();
  rStatus.m_size = m_nFileSize;
  rStatus.m_attribute = normal;
  return TRUE;
}
