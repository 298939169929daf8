// File access, checksum, hexadecimal text and content hand-over shared by the
// drawing-file readers and writers.
#include "DrawingFileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <db/ObjectReactor.h>
#include <db/TempFiles.h>
#include <mfc/Utf16.h>
#include <rx/ZcRxClass.h>

#include "DbInternal.h"

namespace kxp {

std::string NativeFilePath(const wchar_t* path) {
  std::string p = WideToUtf8(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

namespace {

Zcad::ErrorStatus statusOfErrno(int err, bool writing) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return Zcad::eFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return Zcad::eFileAccessErr;
    // A loop of symbolic links is no matter of permissions.
    case ELOOP: return Zcad::eCannotOpenFile;
    case ENOSPC:
    case EDQUOT: return writing ? Zcad::eOutOfDisk : Zcad::eFileSystemErr;
    case EMFILE:
    case ENFILE: return Zcad::eFileTooManyOpen;
    case EFBIG: return Zcad::eFileTooLarge;
    default: return Zcad::eFileSystemErr;
  }
}

class FileHandle {
public:
  explicit FileHandle(int fd) : mFd(fd) {}
  ~FileHandle() {
    if (mFd >= 0) ::close(mFd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return mFd; }
  int release() {
    int fd = mFd;
    mFd = -1;
    return fd;
  }
  void reset(int fd) {
    if (mFd >= 0) ::close(mFd);
    mFd = fd;
  }

private:
  int mFd;
};

// Opens a regular file for reading and gives its size: eInvalidInput for a
// null or empty path, eFileAccessErr for a folder or another kind of file,
// eFileTooLarge above maxSize, and the status of a failed open or stat.
Zcad::ErrorStatus OpenRegularFile(const wchar_t* path, std::uint64_t maxSize, FileHandle& fd, std::size_t& size) {
  if (path == nullptr || *path == 0) return Zcad::eInvalidInput;
  const std::string native = NativeFilePath(path);
  FileHandle opened(::open(native.c_str(), O_RDONLY | O_CLOEXEC));
  if (opened.get() < 0) return statusOfErrno(errno, false);
  struct stat st {};
  if (::fstat(opened.get(), &st) != 0) return statusOfErrno(errno, false);
  if (!S_ISREG(st.st_mode)) return Zcad::eFileAccessErr;
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxSize) return Zcad::eFileTooLarge;
  size = static_cast<std::size_t>(st.st_size);
  fd.reset(opened.release());
  return Zcad::eOk;
}

}  // namespace

Zcad::ErrorStatus ReadWholeFile(const wchar_t* path, std::uint64_t maxSize, std::vector<std::uint8_t>& out) {
  out.clear();
  FileHandle fd(-1);
  std::size_t fileSize = 0;
  if (const Zcad::ErrorStatus es = OpenRegularFile(path, maxSize, fd, fileSize); es != Zcad::eOk) return es;
  std::vector<std::uint8_t> buf;
  buf.reserve(fileSize);
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusOfErrno(errno, false);
    }
    if (n == 0) break;
    if (buf.size() + static_cast<std::size_t>(n) > maxSize) return Zcad::eFileTooLarge;
    buf.insert(buf.end(), chunk, chunk + n);
  }
  out = std::move(buf);
  return Zcad::eOk;
}

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
  if (mData != nullptr) ::munmap(mData, mSize);
  mData = nullptr;
  mSize = 0;
}

Zcad::ErrorStatus MappedFile::map(const wchar_t* path, std::uint64_t maxSize) {
  unmap();
  FileHandle fd(-1);
  std::size_t size = 0;
  if (const Zcad::ErrorStatus es = OpenRegularFile(path, maxSize, fd, size); es != Zcad::eOk) return es;
  if (size == 0) return Zcad::eOk;
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return errno == ENOMEM ? Zcad::eOutOfMemory : statusOfErrno(errno, false);
  // Read ahead: the reader goes through the text from the start.
  ::madvise(data, size, MADV_SEQUENTIAL);
  ::madvise(data, size, MADV_WILLNEED);
  mData = data;
  mSize = size;
  return Zcad::eOk;
}

AtomicFileWriter::~AtomicFileWriter() = default;

Zcad::ErrorStatus AtomicFileWriter::fail(int err) {
  mFile.abandon();
  mStatus = statusOfErrno(err, true);
  return mStatus;
}

Zcad::ErrorStatus AtomicFileWriter::open(const wchar_t* path) {
  mFile.abandon();
  mStatus = Zcad::eInvalidInput;
  if (path == nullptr || *path == 0) return mStatus;
  const std::string named = NativeFilePath(path);
  if (named.empty() || named.back() == '/') return mStatus;
  if (const int err = mFile.open(named); err != 0) return fail(err);
  return mStatus = Zcad::eOk;
}

Zcad::ErrorStatus AtomicFileWriter::write(const void* data, std::size_t size) {
  if (mStatus != Zcad::eOk) return mStatus;
  if (data == nullptr && size > 0) return mStatus = Zcad::eInvalidInput;
  if (const int err = mFile.write(data, size); err != 0) return fail(err);
  return Zcad::eOk;
}

Zcad::ErrorStatus AtomicFileWriter::commit() {
  if (mStatus != Zcad::eOk) return mStatus;
  if (const int err = mFile.commit(); err != 0) return fail(err);
  // Committed: nothing more is written.
  mStatus = Zcad::eNotApplicable;
  return Zcad::eOk;
}

Zcad::ErrorStatus WriteFileAtomically(const wchar_t* path, const void* data, std::size_t size) {
  if (path == nullptr || *path == 0 || (data == nullptr && size > 0)) return Zcad::eInvalidInput;
  AtomicFileWriter file;
  Zcad::ErrorStatus es = file.open(path);
  if (es == Zcad::eOk) es = file.write(data, size);
  if (es == Zcad::eOk) es = file.commit();
  return es;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  // zlib takes at most 4 GiB at a time.
  uLong c = crc;
  while (size > 0) {
    const uInt n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    c = crc32(c, data, n);
    data += n;
    size -= n;
  }
  return static_cast<std::uint32_t>(c);
}

std::string BytesToHex(const std::uint8_t* data, std::size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  s.resize(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    s[2 * i] = kDigits[data[i] >> 4];
    s[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  return s;
}

bool HexToBytes(std::string_view text, std::vector<std::uint8_t>& out) {
  out.clear();
  if (text.size() % 2 != 0) return false;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return true;
}

void ResetDrawingContents(ZcDbDatabase& db) {
  DatabaseImpl& t = db.impl();
  t.undo->clear();
  // The content goes the way a database's destructor sends it.
  std::vector<DbStub*> order;
  order.reserve(t.stubs.size());
  for (DbStub* st : t.stubs) order.push_back(st);
  std::sort(order.begin(), order.end(), [](DbStub* a, DbStub* b) { return a->handle < b->handle; });
  for (DbStub* st : order) {
    if (st->object == nullptr) continue;
    for (ZcDbObjectReactor* r : st->object->getTransientReactors()) r->goodbye(st->object);
  }
  for (DbStub* st : order) {
    ZcDbObject* obj = st->object;
    st->object = nullptr;
    if (obj != nullptr) {
      DatabaseAccess::attach(obj, nullptr);
      delete obj;
    }
  }
  t.stubs.clear();
  t.handseed = 1;
  for (auto& r : t.roots) r.setNull();
  t.header = DbHeader();
  t.undo->clear();
}

std::vector<std::wstring> ClassParentChain(const ZcRxClass* cls) {
  std::vector<std::wstring> chain;
  if (cls == nullptr) return chain;
  const ZcRxClass* c = cls;
  // A parent that is registered by name only (not linked) ends the chain with
  // its name.
  for (int guard = 0; guard < 256; ++guard) {
    const ZcRxClass* parent = c->myParent();
    if (parent == nullptr) {
      if (c->parentName() != nullptr && *c->parentName() != 0) chain.emplace_back(c->parentName());
      break;
    }
    chain.emplace_back(parent->name());
    c = parent;
  }
  return chain;
}

}  // namespace kxp
