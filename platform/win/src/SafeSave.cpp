// Saving a file through a temporary file renamed over it.
#include <win/SafeSave.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <win/TempFiles.h>

namespace kxp {

namespace {

constexpr int kMaxLinkHops = 40;

// Pieces from this size on are handed to the disk as they are written.
constexpr std::size_t kEarlyWritebackFrom = std::size_t(256) << 10;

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
// "<stem>.kxsave-<pid>-<n>.tmp"; pictures were once written through
// "<name>.kxtmp<pid>_<n>". The stem is the target's name, or for a name too
// long to take the suffix within the system's limit on a name, its first
// bytes, '~' and a hash of the whole name: the same for every write of the
// target and, but for a collision of the hash, no other target's.
constexpr std::size_t kMaxNameBytes = NAME_MAX;
// ".kxsave-", a pid and a count of ten digits at most each, '-', ".tmp".
constexpr std::size_t kMaxTempSuffixBytes = 8 + 10 + 1 + 10 + 4;

std::string tempStem(const std::string& name) {
  if (name.size() + kMaxTempSuffixBytes <= kMaxNameBytes) return name;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char tail[24];
  std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(hash));
  std::size_t keep = kMaxNameBytes - kMaxTempSuffixBytes - std::strlen(tail);
  // Cut between characters, so that the name stays UTF-8 when the target's is.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + tail;
}

// The pid of the process that wrote `entry`, a temporary file of the target
// `name` (of stem `stem`), or 0 when the entry is none.
long tempOwner(const std::string& entry, const std::string& name, const std::string& stem) {
  struct Form {
    const std::string* base;
    const char* prefix;
    char separator;
    const char* suffix;
  };
  // (A long name's temporary files bore the whole name before its stem.)
  for (const Form& form : {Form{&stem, ".kxsave-", '-', ".tmp"}, Form{&name, ".kxsave-", '-', ".tmp"},
                           Form{&name, ".kxtmp", '_', ""}}) {
    const std::string prefix = *form.base + form.prefix;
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
  const std::string stem = tempStem(name);
  while (const struct dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    const long pid = tempOwner(entry, name, stem);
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

SafeSaveFile::SafeSaveFile() = default;

SafeSaveFile::~SafeSaveFile() { abandon(); }

void SafeSaveFile::abandon() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  if (!mOpen) return;
  mOpen = false;
  ::unlink(mTemp.c_str());
  mNotice.reset();
}

int SafeSaveFile::open(const std::string& path) {
  abandon();
  if (path.empty() || path.back() == '/') return EINVAL;
  // A symbolic link keeps pointing at the file: the save replaces the file
  // the link names, not the link.
  if (const int err = resolveLinks(path, mTarget); err != 0) return err;
  struct stat existing {};
  const bool targetExists = ::stat(mTarget.c_str(), &existing) == 0;
  if (targetExists) {
    if (S_ISDIR(existing.st_mode)) return EISDIR;
    // A read-only file is not replaced (even by a user whose rights would
    // let the rename through).
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    if (::access(mTarget.c_str(), W_OK) != 0) return errno;
  }
  mFolder = folderOf(mTarget);
  removeStaleTemporaries(mFolder, baseNameOf(mTarget));

  // The temporary file sits beside the target so the rename stays within one
  // file system; its name is unique to this process and call, and fits the
  // limit on a name whatever the target's length (a target of the longest
  // name the system takes once failed here, its temporary name too long).
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".kxsave-%ld-%u.tmp", static_cast<long>(::getpid()), counter.fetch_add(1));
  mTemp = mTarget.substr(0, mTarget.size() - baseNameOf(mTarget).size()) + tempStem(baseNameOf(mTarget)) + suffix;
  mWritten = 0;
  mFd = ::open(mTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (mFd < 0) return errno;
  mOpen = true;
  mNotice = std::make_unique<TempFileNotice>(mTemp);  // until it is renamed or removed
  if (targetExists) ::fchmod(mFd, existing.st_mode & 07777);
  return 0;
}

namespace {

// Writes all size bytes at offset (at the file position when offset is
// negative), again after an interruption; 0 or the errno value.
int writeFully(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = offset < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
    if (offset >= 0) offset += n;
  }
  return 0;
}

}  // namespace

int SafeSaveFile::write(const void* data, std::size_t size) {
  if (mFd < 0 || (data == nullptr && size > 0)) return EINVAL;
  if (const int err = writeFully(mFd, data, size, -1); err != 0) {
    abandon();
    return err;
  }
  // A large piece starts on its way to the disk at once (without waiting for
  // it), so the flush at the commit waits for little more than the last
  // piece; the commit's fsync still makes it all durable.
  if (size >= kEarlyWritebackFrom)
    ::sync_file_range(mFd, static_cast<off_t>(mWritten), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
  mWritten += size;
  return 0;
}

int SafeSaveFile::writeAt(std::size_t offset, const void* data, std::size_t size) {
  if (mFd < 0 || (data == nullptr && size > 0) || offset > mWritten || size > mWritten - offset) return EINVAL;
  if (const int err = writeFully(mFd, data, size, static_cast<off_t>(offset)); err != 0) {
    abandon();
    return err;
  }
  return 0;
}

void SafeSaveFile::releaseHandle() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
}

int SafeSaveFile::commit() {
  if (!mOpen) return EINVAL;
  int fd = mFd;
  mFd = -1;
  if (fd < 0) fd = ::open(mTemp.c_str(), O_RDONLY | O_CLOEXEC);
  int err = fd < 0 ? errno : 0;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(mTemp.c_str(), mTarget.c_str()) != 0) err = errno;
  if (err != 0) {
    abandon();
    return err;
  }
  mOpen = false;
  mNotice.reset();
  syncFolder(mFolder);
  return 0;
}

}  // namespace kxp
