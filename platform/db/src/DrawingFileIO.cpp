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
#include <mutex>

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

namespace {

// The guarded mappings, read by the SIGBUS handler without a lock: a slot is
// taken by setting its end last and given up by clearing its end first.
struct GuardedRange {
  std::atomic<std::uintptr_t> begin{0}, end{0};
  std::atomic<bool> lost{false};  // a page beyond the end of the file was replaced
};
constexpr int kGuardedRanges = 64;
GuardedRange gGuarded[kGuardedRanges];
std::atomic<bool> gGuardTaken[kGuardedRanges];
struct sigaction gPreviousBusAction;
std::atomic<bool> gBusHandlerSet{false};
std::uintptr_t gPageBytes = 4096;

void onBusError(int sig, siginfo_t* info, void* context) {
  const auto addr = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
  for (GuardedRange& r : gGuarded) {
    const std::uintptr_t end = r.end.load(std::memory_order_acquire);
    const std::uintptr_t begin = r.begin.load(std::memory_order_acquire);
    if (end == 0 || addr < begin || addr >= end) continue;
    // The file ends before this page: zeros from here to the end of the
    // mapping, so the read goes on to its end and fails there.
    const std::uintptr_t from = addr & ~(gPageBytes - 1);
    const int saved = errno;
    void* zeros = ::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                         -1, 0);
    errno = saved;
    if (zeros == MAP_FAILED) break;
    r.lost.store(true, std::memory_order_release);
    return;
  }
  // Not a guarded page: what the process did before.
  const struct sigaction& prev = gPreviousBusAction;
  if ((prev.sa_flags & SA_SIGINFO) != 0 && prev.sa_sigaction != nullptr) {
    prev.sa_sigaction(sig, info, context);
  } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler != nullptr) {
    prev.sa_handler(sig);
  } else {
    // The default action: the fault repeats once the handler returns.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void setBusHandler() {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (gBusHandlerSet.load()) return;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) gPageBytes = static_cast<std::uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGBUS, &action, &gPreviousBusAction) == 0) gBusHandlerSet.store(true);
}

// A slot for [begin, end); -1 when all are taken (the mapping is then not
// guarded).
int guardRange(const void* data, std::size_t size) {
  setBusHandler();
  for (int i = 0; i < kGuardedRanges; ++i) {
    bool taken = false;
    if (!gGuardTaken[i].compare_exchange_strong(taken, true)) continue;
    GuardedRange& r = gGuarded[i];
    r.lost.store(false);
    r.begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
    r.end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
    return i;
  }
  return -1;
}

void releaseRange(int slot) {
  if (slot < 0) return;
  gGuarded[slot].end.store(0, std::memory_order_release);
  gGuarded[slot].begin.store(0, std::memory_order_release);
  gGuardTaken[slot].store(false);
}

}  // namespace

MappedFile::~MappedFile() { unmap(); }

void MappedFile::unmap() {
  releaseRange(mGuard);
  mGuard = -1;
  if (mData != nullptr) ::munmap(mData, mSize);
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  mData = nullptr;
  mSize = 0;
}

bool MappedFile::intact() const {
  if (mData == nullptr) return true;
  if (mGuard >= 0 && gGuarded[mGuard].lost.load(std::memory_order_acquire)) return false;
  // A cut inside the last page reads as zeros without a fault.
  struct stat st {};
  return ::fstat(mFd, &st) == 0 && st.st_size >= 0 && static_cast<std::uint64_t>(st.st_size) >= mSize;
}

Zcad::ErrorStatus MappedFile::map(const wchar_t* path, std::uint64_t maxSize, bool populate) {
  unmap();
  FileHandle fd(-1);
  std::size_t size = 0;
  if (const Zcad::ErrorStatus es = OpenRegularFile(path, maxSize, fd, size); es != Zcad::eOk) return es;
  if (size == 0) return Zcad::eOk;
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return errno == ENOMEM ? Zcad::eOutOfMemory : statusOfErrno(errno, false);
  const int slot = guardRange(data, size);
  if (slot < 0) {
    // No slot left for the guard: the reader must not read unguarded.
    ::munmap(data, size);
    return Zcad::eOutOfMemory;
  }
  // Read ahead: the reader goes through the text from the start.
  ::madvise(data, size, MADV_SEQUENTIAL);
  ::madvise(data, size, MADV_WILLNEED);
  mData = data;
  mSize = size;
  mGuard = slot;
  mFd = fd.release();
  if (populate) ReadInMappedPages(text());
  return Zcad::eOk;
}

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

void ReadInMappedPages(std::string_view text) {
  if (text.empty()) return;
  // The pages mapped in one call rather than one fault at a time (advice
  // only: a system without it, or a file cut meanwhile, leaves the pages to
  // be faulted in as the reader goes, under the guard).
  ::madvise(const_cast<char*>(text.data()), text.size(), MADV_POPULATE_READ);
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

Zcad::ErrorStatus AtomicFileWriter::writeAt(std::size_t offset, const void* data, std::size_t size) {
  if (mStatus != Zcad::eOk) return mStatus;
  if (data == nullptr && size > 0) return mStatus = Zcad::eInvalidInput;
  if (const int err = mFile.writeAt(offset, data, size); err != 0) return fail(err);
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
