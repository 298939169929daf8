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

namespace {

constexpr int kMaxLinkHops = 40;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once symbolic links are followed (a link whose
// target does not exist yet names that target). ELOOP beyond kMaxLinkHops.
int resolveLinks(std::string path, std::string& out) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = path;
      return 0;
    }
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty()) return ENOENT;
    path = target.front() == '/' ? target : folderOf(path) + "/" + target;
  }
  return ELOOP;
}

// The temporary files of writes to one target are named
// "<name>.kxsave-<pid>-<n>.tmp"; pictures were once written through
// "<name>.kxtmp<pid>_<n>". The pid of the process that wrote one, or 0 when
// the name is of neither form.
long tempOwner(const std::string& entry, const std::string& name) {
  struct Form {
    const char* prefix;
    char separator;
    const char* suffix;
  };
  for (const Form& form : {Form{".kxsave-", '-', ".tmp"}, Form{".kxtmp", '_', ""}}) {
    const std::string prefix = name + form.prefix;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const char* p = entry.c_str() + prefix.size();
    long pid = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) pid = pid * 10 + (*p - '0');
    if (digits == 0 || *p != form.separator) continue;
    ++p;
    digits = 0;
    for (; *p >= '0' && *p <= '9' && digits < 10; ++p) ++digits;
    if (digits == 0 || std::strcmp(p, form.suffix) != 0) continue;
    return pid;
  }
  return 0;
}

// Removes the temporary files that earlier saves of the same target left
// behind when their process died between writing and renaming. A file of a
// process that still runs (or of this one) may belong to a save in
// progress and is kept.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const long self = static_cast<long>(::getpid());
  while (const struct dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    const long pid = tempOwner(entry, name);
    if (pid <= 0 || pid == self) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string full = folder + "/" + entry;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
  ::closedir(dir);
}

// Makes a rename in the folder durable.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Pieces from this size on are handed to the disk as they are written.
constexpr std::size_t kEarlyWritebackFrom = std::size_t(256) << 10;

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

void AtomicFileWriter::abandon() {
  if (mFd < 0) return;
  ::close(mFd);
  mFd = -1;
  ::unlink(mTemp.c_str());
  mNotice.reset();
}

Zcad::ErrorStatus AtomicFileWriter::fail(int err) {
  abandon();
  mStatus = statusOfErrno(err, true);
  return mStatus;
}

Zcad::ErrorStatus AtomicFileWriter::open(const wchar_t* path) {
  abandon();
  mStatus = Zcad::eInvalidInput;
  if (path == nullptr || *path == 0) return mStatus;
  const std::string named = NativeFilePath(path);
  if (named.empty() || named.back() == '/') return mStatus;
  // A symbolic link keeps pointing at the drawing: the save replaces the
  // file the link names, not the link.
  if (const int err = resolveLinks(named, mTarget); err != 0) return mStatus = statusOfErrno(err, true);
  struct stat existing {};
  const bool targetExists = ::stat(mTarget.c_str(), &existing) == 0;
  if (targetExists) {
    if (S_ISDIR(existing.st_mode)) return mStatus = Zcad::eFileAccessErr;
    // A read-only file is not replaced (even by a user whose rights would
    // let the rename through).
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return mStatus = Zcad::eFileAccessErr;
    if (::access(mTarget.c_str(), W_OK) != 0) return mStatus = statusOfErrno(errno, true);
  }
  mFolder = folderOf(mTarget);
  removeStaleTemporaries(mFolder, baseNameOf(mTarget));

  // The temporary file sits beside the target so the rename stays within one
  // file system; its name is unique to this process and call.
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".kxsave-%ld-%u.tmp", static_cast<long>(::getpid()), counter.fetch_add(1));
  mTemp = mTarget + suffix;
  mWritten = 0;
  mFd = ::open(mTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (mFd < 0) return mStatus = statusOfErrno(errno, true);
  mNotice = std::make_unique<TempFileNotice>(mTemp);  // until it is renamed or removed
  if (targetExists) ::fchmod(mFd, existing.st_mode & 07777);
  return mStatus = Zcad::eOk;
}

Zcad::ErrorStatus AtomicFileWriter::write(const void* data, std::size_t size) {
  if (mStatus != Zcad::eOk) return mStatus;
  if (mFd < 0 || (data == nullptr && size > 0)) return mStatus = Zcad::eInvalidInput;
  const auto* p = static_cast<const std::uint8_t*>(data);
  const std::size_t piece = size;
  while (size > 0) {
    const ssize_t n = ::write(mFd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  // A large piece starts on its way to the disk at once (without waiting for
  // it), so the flush at the commit waits for little more than the last
  // piece; the commit's fsync still makes it all durable.
  if (piece >= kEarlyWritebackFrom) ::sync_file_range(mFd, static_cast<off_t>(mWritten), static_cast<off_t>(piece), SYNC_FILE_RANGE_WRITE);
  mWritten += piece;
  return Zcad::eOk;
}

Zcad::ErrorStatus AtomicFileWriter::commit() {
  if (mStatus != Zcad::eOk) return mStatus;
  if (mFd < 0) return mStatus = Zcad::eInvalidInput;
  if (::fsync(mFd) != 0) return fail(errno);
  const int fd = mFd;
  mFd = -1;
  if (::close(fd) != 0 || ::rename(mTemp.c_str(), mTarget.c_str()) != 0) {
    const int err = errno;
    ::unlink(mTemp.c_str());
    mNotice.reset();
    return mStatus = statusOfErrno(err, true);
  }
  mNotice.reset();
  syncFolder(mFolder);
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
